#pragma once
// Forms the stream's tables share: a chart form of two series, S2 fed by S1; a panel whose
// Loaded refuses; every getter of a form and the order of its children; a form's bytes read
// into an empty form that stands.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "PublishedWalk.h"
#include "StreamTrip.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartSeries.h"

namespace streamforms {

using namespace platform;
using namespace streamtrip;

// A chart named Chart1 on the form.
inline chart::TChart* AddChart(TForm& form)
{
    auto* c = new chart::TChart(&form);
    c->SetName("Chart1");
    c->SetParent(&form);
    c->SetBounds(0, 0, 300, 200);
    return c;
}

// A line series of two points on the chart.
inline chart::TLineSeries* AddLine(TForm& form, chart::TChart* c, const std::string& name)
{
    auto* s = new chart::TLineSeries(&form);
    s->SetName(name);
    s->SetParentChart(c);
    s->AddXY(1, 2);
    s->AddXY(2, 3);
    return s;
}

// Every published getter of the root and of each component it owns, by "Name.path".
inline std::map<std::string, std::string> Getters(TComponent& root)
{
    std::map<std::string, std::string> all;
    const auto add = [&all](TComponent& c) {
        for (const auto& [k, v] : pubtest::Snapshot(c)) all[c.Name() + "." + k] = v;
    };
    add(root);
    for (int i = 0; i < root.ComponentCount(); ++i) add(*root.Components(i));
    return all;
}

// Every published getter of every component the form owns asked, the form's own included.
inline void AskEveryGetter(TComponent& form) { (void)Getters(form); }

// The children of the root and of each control it owns, in their order, and the series of
// each chart in theirs.
inline std::string ChildOrder(TComponent& root)
{
    std::string s;
    const auto add = [&s](TComponent& c) {
        if (auto* w = dynamic_cast<TWinControl*>(&c)) {
            s += c.Name() + ":";
            for (int i = 0; i < w->ControlCount(); ++i) s += " " + w->Controls(i)->Name();
            s += ";";
        }
        if (auto* ch = dynamic_cast<chart::TChart*>(&c)) {
            s += c.Name() + " series:";
            for (chart::TChartSeries* x : ch->SeriesList()) s += " " + x->Name();
            s += ";";
        }
    };
    add(root);
    for (int i = 0; i < root.ComponentCount(); ++i) add(*root.Components(i));
    return s;
}

// The bytes of a form read into an empty form that stands (as a form is built from its
// stream); what the read said in said.
inline std::unique_ptr<TForm> ReadIntoEmptyForm(const std::string& bytes, std::string& said)
{
    auto form = NewForm();
    said = ReadInto(bytes, form.get());
    return form;
}

// A form's bytes read as a new form, or into an empty form that stands: none where refused, and
// why in why.
inline std::unique_ptr<TComponent> ReadFormBack(const std::string& bytes, bool intoStanding, std::string& why)
{
    if (!intoStanding) return ReadNew(bytes, why);
    std::unique_ptr<TComponent> form = ReadIntoEmptyForm(bytes, why);
    if (why != "taken") form.reset();
    return form;
}

// A line series of a class no registry makes: a read goes into it, and a form holding it is
// not written.
class TUnlistedLineSeries : public chart::TLineSeries {
public:
    using chart::TLineSeries::TLineSeries;
};

// Form1: Edit1, Chart1 with the custom axes asked, S1 of the class asked (the unlisted line
// series where asked; titled "T0", two points) and S2, a line series (unlisted too where asked)
// fed by S1.
struct ChartForm {
    std::unique_ptr<TForm> form;
    TEdit* edit = nullptr;
    chart::TChart* chart = nullptr;
    chart::TChartSeries* s1 = nullptr;
    chart::TLineSeries* s2 = nullptr;
    explicit ChartForm(const std::string& cls = "TLineSeries", bool unlisted = false, int customAxes = 0)
        : form(NewForm())
    {
        edit = new TEdit(form.get());
        edit->SetName("Edit1");
        edit->SetParent(form.get());
        edit->SetBounds(320, 8, 100, 21);
        chart = new chart::TChart(form.get());
        chart->SetName("Chart1");
        chart->SetParent(form.get());
        chart->SetBounds(0, 0, 300, 200);
        for (int i = 0; i < customAxes; ++i) chart->CustomAxes().Add();
        s1 = unlisted ? new TUnlistedLineSeries(form.get()) : dynamic_cast<chart::TChartSeries*>(Make(cls, form.get()));
        s1->SetName("S1");
        s1->SetParentChart(chart);
        s1->SetTitle("T0");
        s1->AddXY(1, 2);
        s1->AddXY(2, 3);
        s2 = unlisted ? new TUnlistedLineSeries(form.get()) : new chart::TLineSeries(form.get());
        s2->SetName("S2");
        s2->SetParentChart(chart);
        s2->SetDataSource(s1);
    }
    // A new line series beside the others.
    chart::TLineSeries* Source(const std::string& name)
    {
        auto* src = new chart::TLineSeries(form.get());
        src->SetName(name);
        src->SetParentChart(chart);
        return src;
    }
    // A new line series QSrcA as fed's source (its name replaced in the bytes after the write).
    chart::TLineSeries* Source(chart::TChartSeries& fed)
    {
        chart::TLineSeries* src = Source("QSrcA");
        fed.SetDataSource(src);
        return src;
    }
};

// A panel whose Loaded refuses as often as it is told to, each time with its own message.
class TRefusingPanel : public TPanel {
public:
    using TPanel::TPanel;
    int refusals = 0;  // the first this many calls of Loaded refuse
    int loadedCalls = 0;

protected:
    void Loaded() override
    {
        TPanel::Loaded();
        ++loadedCalls;
        if (loadedCalls <= refusals) throw EReadError("refusal number " + std::to_string(loadedCalls));
    }
};

inline const char* const kSeriesClasses[] = {"TLineSeries",      "TBarSeries",       "THorizBarSeries",
                                             "TPointSeries",     "TAreaSeries",      "TFastLineSeries",
                                             "THorizLineSeries", "THorizAreaSeries", "TPieSeries"};

inline bool OnCustomAxes(const std::string& cls) { return cls != "TPieSeries"; }

}  // namespace streamforms
