#pragma once
// Helpers of the stream's tables: a form, a component written and read (as a new one or
// into one that stands), bytes edited by name, and everything a component holds as one text,
// with where two such texts part and which settings changed.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "PublishedWalk.h"
#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "platform/controls/Controls.h"
#include "platform/forms/Forms.h"

namespace streamtrip {

using namespace platform;

inline std::unique_ptr<TForm> NewForm(const std::string& name = "Form1")
{
    EnsurePlatform();
    auto form = std::make_unique<TForm>(nullptr);
    form->SetName(name);
    form->SetBounds(0, 0, 640, 480);
    return form;
}

inline std::string Write(TComponent& c)
{
    TMemoryStream m;
    m.WriteComponent(&c);
    return m.DataString();
}

// The stream read as a new component; null with why when refused.
inline std::unique_ptr<TComponent> ReadNew(const std::string& bytes, std::string& why)
{
    try {
        TMemoryStream m(bytes);
        return std::unique_ptr<TComponent>(m.ReadComponent(nullptr));
    } catch (const std::exception& e) {
        why = e.what();
    }
    return nullptr;
}

// What a read into a component said; "taken" when it was not refused.
inline std::string ReadInto(const std::string& bytes, TComponent* into)
{
    TMemoryStream m(bytes);
    try {
        m.ReadComponent(into);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "taken";
}

inline std::string Short(const std::string& s) { return std::string(1, char(s.size())) + s; }

inline bool ReplaceFirst(std::string& s, const std::string& from, const std::string& to)
{
    const std::size_t at = s.find(from);
    if (at == std::string::npos) return false;
    s.replace(at, from.size(), to);
    return true;
}

// Everything a component holds: its settings (parts walked), its stream, its controls in
// their order, and each component it owns with its own, depth first.
inline std::string Deep(TComponent& c)
{
    std::string s = c.ClassName() + " " + c.Name() + "\n" + pubtest::Join(pubtest::Snapshot(c));
    try {
        s += pubtest::Write(c);
    } catch (const std::exception& e) {
        s += std::string("unwritable: ") + e.what();
    }
    if (auto* w = dynamic_cast<TWinControl*>(&c)) {
        s += "\ncontrols:";
        for (int i = 0; i < w->ControlCount(); ++i) s += " " + w->Controls(i)->Name();
    }
    for (int i = 0; i < c.ComponentCount(); ++i) s += "\n{" + Deep(*c.Components(i)) + "}";
    return s;
}

// Where two deep texts first part, for a failure message.
inline std::string FirstDifference(const std::string& before, const std::string& after)
{
    std::size_t at = 0;
    while (at < before.size() && at < after.size() && before[at] == after[at]) ++at;
    const std::size_t head = at > 60 ? at - 60 : 0;
    return pubtest::Escape(before.substr(head, 120)) + "\n  ->\n" + pubtest::Escape(after.substr(head, 120));
}

// The settings of a snapshot that differ from another, as " path: was -> now".
inline std::string Changed(const std::map<std::string, std::string>& was, const std::map<std::string, std::string>& now)
{
    std::string out;
    for (const auto& [k, v] : was)
        if (!now.count(k) || now.at(k) != v)
            out += " " + k + ": " + v + " -> " + (now.count(k) ? now.at(k) : "?") + ";";
    return out;
}

inline TComponent* Make(const std::string& cls, TComponent* owner) { return FindClass(cls)(owner); }

// A setting by its path, as ValueText shows it.
inline std::string Shown(TPersistent& o, const std::string& path)
{
    TPropertyList list;
    const TPropInfo* p = pubtest::InfoAt(o, path, list);
    return p ? pubtest::ValueText(*p) : "(no such setting)";
}

// The bytes read as a new form hold `name` with `setting` at `value`, and that form writes the
// same bytes.
inline void ExpectReadsBackWith(const std::string& bytes, const char* name, const char* setting, long long value)
{
    std::string why;
    std::unique_ptr<TComponent> back = ReadNew(bytes, why);
    ASSERT_NE(back, nullptr) << "refused: " << why;
    TComponent* rc = back->FindComponent(name);
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(pubtest::ValueAt(*rc, setting), std::to_string(value));
    const std::string again = Write(*back);
    EXPECT_TRUE(again == bytes) << FirstDifference(bytes, again);
}

}  // namespace streamtrip
