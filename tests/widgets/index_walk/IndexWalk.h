// The walk's pieces shared by its files: an object made empty or filled, and the calls made on
// it with one int probed.
#pragma once
#include "support/LargestTaken.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/TestRig.h"
#include "platform/forms/Forms.h"

namespace indexwalk {

// A form that owns what a subject puts on it.
struct OnForm {
    OnForm()
    {
        platform::EnsurePlatform();
        form = platform::Construct<platform::TForm>(platform::Application);
        form->SetBounds(0, 0, 500, 400);
    }
    ~OnForm() { form->Free(); }
    platform::TForm* form;
};

// An object made empty or filled: its count, and a picture of everything a call may change.
struct Subject {
    virtual ~Subject() = default;
    virtual int Count() = 0;
    virtual std::string State() = 0;
};

// One call with the probed int; its kind, when given, overrides the table's for this call
// (a function taking an index and a count probes each).
struct Call {
    std::function<void(Subject&, int)> run;
    std::string kind;
};

// Each call is made on a fresh object.
struct Walker {
    std::function<std::unique_ptr<Subject>(bool)> make;
    std::vector<Call> calls;
};

// A call probing a count (refused or done, never a hang).
template <class F>
struct CountProbe {
    F f;
};
template <class F>
CountProbe<F> AsCount(F f)
{
    return {f};
}
// A call probing an insertion point, 0 .. Count.
template <class F>
struct InsertProbe {
    F f;
};
template <class F>
InsertProbe<F> AsInsert(F f)
{
    return {f};
}

template <class S, class F>
Call MakeCall(F f)
{
    return {[f](Subject& s, int i) { f(static_cast<S&>(s), i); }, ""};
}
template <class S, class F>
Call MakeCall(CountProbe<F> c)
{
    return {[f = c.f](Subject& s, int i) { f(static_cast<S&>(s), i); }, "count"};
}
template <class S, class F>
Call MakeCall(InsertProbe<F> c)
{
    return {[f = c.f](Subject& s, int i) { f(static_cast<S&>(s), i); }, "insert"};
}

template <class S, class... F>
Walker W(F... f)
{
    return {[](bool filled) { return std::unique_ptr<Subject>(std::make_unique<S>(filled)); }, {MakeCall<S>(f)...}};
}

using Walkers = std::map<std::string, Walker>;

// The grid's cell, row and column functions.
void AddGridWalkers(Walkers& w);
// The frame's panels and pages, the flat lists, the edit's lists and the chart's panel.
void AddControlWalkers(Walkers& w);
// The grid's helpers, the chart series' hooks, marks and legend, the menu stylers, the flat
// controls' colours and the edit's numbered parts.
void AddPartWalkers(Walkers& w);

using testsupport::SetLargestTaken;

}  // namespace indexwalk
