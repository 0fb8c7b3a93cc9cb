// A state the setters made reads back as that state, whatever order it was made in:
// - random sequences of published settings (each class a form can hold, every setting of it and
//   its parts, values at their limits and beyond) set in random orders, written, read by another
//   process of this binary and compared getter by getter;
// - a table of states made through the components' own setters in an order the stream does not
//   keep, each read back in another process;
// - what a setter takes a stream's reader takes: chart settings set through their setters at
//   their limits and beyond, read back in another process, or refused by both.
// make test runs a fixed sample; KORVELO_SETTER_SEQUENCES=n runs n sequences a class,
// KORVELO_SETTER_SEQUENCE_FIRST=k starts at sequence k (tests/README.md).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FormClasses.h"
#include "PublishedWalk.h"
#include "StreamTrip.h"
#include "SweptClasses.h"
#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Menus.h"
#include "platform/controls/PageControl.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/Forms.h"
#include "support/ForkedCase.h"
#include "support/TestSupport.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartFunctions.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartSeries.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/edit/ExMaskEdit.h"
#include "widgets/edit/ExToolBtn.h"
#include "widgets/edit/MoneyEdit.h"
#include "widgets/frame/ExMenuStylers.h"
#include "widgets/frame/ExMenus.h"
#include "widgets/frame/ExPageControl.h"

namespace {

using platform::TComponent;
using platform::TPersistent;
using platform::TPropInfo;
using platform::TPropertyList;

int FromEnv(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

struct Rng {
    std::uint32_t s;
    std::uint32_t Next(std::uint32_t n)
    {
        s = s * 1664525u + 1013904223u;
        return n ? (s >> 8) % n : 0;
    }
};

std::uint32_t Hash(const std::string& text, std::uint32_t k)
{
    std::uint32_t h = 2166136261u ^ k;
    for (char c : text) h = (h ^ std::uint8_t(c)) * 16777619u;
    return h;
}

// A component of cls placed in form as a user places one: a chart element in a chart, a
// function on a series, a menu item in a menu, a control on the form. Null where the class is
// not made so.
TComponent* Place(platform::TForm& form, const std::string& cls)
{
    TComponent* c = nullptr;
    try {
        c = sweep::Factory(cls)(&form);
        if (!c) return nullptr;
        c->SetName("Placed1");
        if (auto* e = dynamic_cast<chart::TCustomChartElement*>(c)) {
            auto* ch = new chart::TChart(&form);
            ch->SetName("Chart1");
            ch->SetParent(&form);
            if (auto* s = dynamic_cast<chart::TChartSeries*>(e)) ch->AddSeries(s);
            else e->SetParentChart(ch);
        } else if (auto* f = dynamic_cast<chart::TChartFunction*>(c)) {
            auto* ch = new chart::TChart(&form);
            ch->SetName("Chart1");
            ch->SetParent(&form);
            auto* s = new chart::TLineSeries(&form);
            s->SetName("Series1");
            ch->AddSeries(s);
            s->SetFunction(f);
        } else if (auto* item = dynamic_cast<platform::TMenuItem*>(c)) {
            auto* menu = new platform::TMainMenu(&form);
            menu->SetName("Menu1");
            menu->Items()->Add(item);
        } else if (auto* sheet = dynamic_cast<frame::TExTabSheet*>(c)) {
            // A sheet shows in its page control only.
            auto* pages = new frame::TExPageControl(&form);
            pages->SetName("Pages1");
            pages->SetParent(&form);
            sheet->SetExPageControl(pages);
        } else if (auto* sheet = dynamic_cast<platform::TTabSheet*>(c)) {
            auto* pages = new platform::TPageControl(&form);
            pages->SetName("Pages1");
            pages->SetParent(&form);
            sheet->SetPageControl(pages);
        } else if (auto* ctl = dynamic_cast<platform::TControl*>(c)) {
            ctl->SetParent(&form);
            ctl->SetBounds(8, 8, 160, 90);
        }
        return c;
    } catch (const std::exception&) {
        delete c;
        return nullptr;
    }
}

// What reading and showing decide, as the Parts have it, made so on both sides of a trip: the
// menus' Loaded turns OwnerDraw on; a label that sizes itself takes its text's size when it is
// read (a width set after it is not kept); a parent lays out its aligned controls (a sheet
// whose least width was lowered again keeps it until then); the form's window is made and
// painted, which computes the ends of an automatic axis.
void DecidedByReading(platform::TForm& form)
{
    for (int i = 0; i < form.ComponentCount(); ++i) {
        TComponent* c = form.Components(i);
        if (auto* m = dynamic_cast<frame::TExMainMenu*>(c)) m->SetOwnerDraw(true);
        if (auto* m = dynamic_cast<frame::TExPopupMenu*>(c)) m->SetOwnerDraw(true);
        if (auto* l = dynamic_cast<platform::TCustomLabel*>(c); l && l->AutoSize()) {
            l->SetAutoSize(false);
            l->SetAutoSize(true);
        }
        if (auto* w = dynamic_cast<platform::TWinControl*>(c)) w->Realign();
    }
    form.HandleNeeded();
    platform::PaintToBitmap(&form);
}

// A setting a sequence may set: its owner's path and its entry's name.
struct Setting {
    std::string path;
    TPersistent* owner;
    std::string name;
};

// Every plain setting of o and of its parts (not the components it names, nor links, names or
// parents, which the stream's link rules hold).
void Settings(TPersistent& o, const std::string& prefix, std::vector<Setting>& out, std::set<TPersistent*>& seen)
{
    if (!seen.insert(&o).second) return;
    const TPropertyList list = platform::PublishedOf(o);
    for (const TPropInfo& p : list.Items()) {
        if (pubtest::IsSubObject(p)) {
            if (p.Exists && !p.Exists()) continue;
            TPersistent* sub = p.GetObject ? p.GetObject() : nullptr;
            if (sub && !dynamic_cast<TComponent*>(sub) && !dynamic_cast<platform::TCollection*>(sub))
                Settings(*sub, prefix + p.Name + ".", out, seen);
            continue;
        }
        if (p.Name == "Name" || p.Name == "Parent" || p.Name == "ParentChart" || p.GetComponent || p.IsReference)
            continue;
        if (!p.SetOrd && !p.SetFloat && !p.SetStr && !p.SetWStr && !p.GetStrings && !p.SetLines) continue;
        out.push_back({prefix + p.Name, &o, p.Name});
    }
}

// One value for p: one the walk would try, or one at a limit of its type or beyond a range a
// reader may check.
void SetOne(const TPropInfo& p, Rng& rng)
{
    if (p.Kind == platform::tkInteger && !p.IsColor && rng.Next(2)) {
        std::int64_t lo = INT32_MIN, hi = INT32_MAX;
        pubtest::DeclaredRange(p.OrdType, lo, hi);
        const std::int64_t values[] = {lo, hi, -1, 0, 1, 101, 200, 1001, 5000, 10001, 20000, 100001, 200000,
                                       1000000, 1000001, -101, -1001, -10001, -100001, -5000000};
        std::int64_t v = values[rng.Next(std::uint32_t(std::size(values)))];
        if (v < lo || v > hi) v = rng.Next(2) ? lo : hi;
        p.SetOrd(v);
        return;
    }
    if (p.Kind == platform::tkFloat && rng.Next(2)) {
        const double values[] = {0.001, -0.001, 0.0, 1e-9, 1e12, -1e12, 0.5, 1e300};
        p.SetFloat(values[rng.Next(std::uint32_t(std::size(values)))]);
        return;
    }
    const auto candidates = pubtest::Candidates(p);
    if (!candidates.empty()) candidates[rng.Next(std::uint32_t(candidates.size()))](p);
}

// The form of sequence k of cls: the class placed, then random settings set in a random order;
// its stream, and the settings of the placed component as its getters give them. "" for the
// stream where the class is no case.
struct Made {
    std::string bytes, settings, steps;
};

Made MakeSequence(const std::string& cls, std::uint32_t k)
{
    Made made;
    platform::EnsurePlatform();
    auto form = streamtrip::NewForm();
    TComponent* c = Place(*form, cls);
    if (!c) return made;
    Rng rng{Hash(cls, k)};
    const int steps = 4 + int(rng.Next(28));
    for (int i = 0; i < steps; ++i) {
        // The list again each step: a setting may make or remove a part.
        std::vector<Setting> all;
        std::set<TPersistent*> seen;
        Settings(*c, "", all, seen);
        if (all.empty()) break;
        const Setting& s = all[rng.Next(std::uint32_t(all.size()))];
        TPropertyList list = platform::PublishedOf(*s.owner);
        const TPropInfo* p = list.Find(s.name);
        if (!p) continue;
        try {
            SetOne(*p, rng);
            made.steps += " " + s.path + "=" + pubtest::ValueText(*p) + ";";
        } catch (const std::exception&) {
            made.steps += " " + s.path + " refused;";
        }
    }
    DecidedByReading(*form);
    try {
        made.bytes = pubtest::Write(*form);
    } catch (const std::exception&) {
        made.bytes.clear();  // a state no stream holds is no case
        return made;
    }
    made.settings = pubtest::Join(pubtest::Snapshot(*c));
    return made;
}

const char* const kDirVar = "KORVELO_SETTER_SEQUENCES_DIR";

// The other process: each form read, its window made as the writer's was, and the settings of
// its placed component.
std::string ReadBack(TComponent& read, const std::string&)
{
    if (auto* f = dynamic_cast<platform::TForm*>(&read)) DecidedByReading(*f);
    TComponent* c = read.FindComponent("Placed1");
    if (!c) return "refused: no Placed1";
    return pubtest::Join(pubtest::Snapshot(*c));
}

}  // namespace

// Each class a form can hold, random settings of it and its parts set in random orders
// (values at their limits and beyond included): read by another process, every getter gives
// what it gave before the write.
TEST(SetterSequences, ARandomSequenceOfSettersReadsBackInAnotherProcess)
{
    platform::EnsurePlatform();
    if (const char* dir = std::getenv(kDirVar)) {
        pubtest::ReadEachStream(dir, ReadBack);
        return;
    }
    const int count = FromEnv("KORVELO_SETTER_SEQUENCES", 2);
    const int first = FromEnv("KORVELO_SETTER_SEQUENCE_FIRST", 0);
    testsupport::TempDir dir("setter-sequences");
    std::vector<std::string> names, wants, steps;
    std::vector<std::string> problems;
    int run = 0;
    for (const std::string& cls : formclasses::Names()) {
        for (int k = first; k < first + count; ++k) {
            std::string bytes, settings, said;
            const auto r = testsupport::RunForked(
                [&] {
                    const Made m = MakeSequence(cls, std::uint32_t(k));
                    pubtest::Save(dir.file("made.stream"), m.bytes);
                    pubtest::Save(dir.file("made.want"), m.settings);
                    pubtest::Save(dir.file("made.steps"), m.steps);
                    return std::string();
                },
                30);
            if (!r.ok()) {
                problems.push_back(cls + " #" + std::to_string(k) + ": making it " + r.Describe());
                continue;
            }
            bytes = pubtest::Load(dir.file("made.stream"));
            if (bytes.empty()) continue;
            pubtest::Save(dir.file(std::to_string(names.size()) + ".stream"), bytes);
            names.push_back(cls + " #" + std::to_string(k));
            wants.push_back(pubtest::Load(dir.file("made.want")));
            steps.push_back(pubtest::Load(dir.file("made.steps")));
            ++run;
        }
    }
    ASSERT_TRUE(pubtest::InChild("SetterSequences.ARandomSequenceOfSettersReadsBackInAnotherProcess", kDirVar,
                                 dir.str()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string got = pubtest::Load(dir.file(std::to_string(i) + ".got"));
        if (got != wants[i])
            problems.push_back(names[i] + ":" + pubtest::Differences(wants[i], got) + "\n    after" +
                               steps[i].substr(0, 600));
    }
    std::printf("SETTERSEQUENCES | sequences %d | problems %zu\n", run, problems.size());
    EXPECT_TRUE(problems.empty()) << problems.size() << " of " << run << ":\n" << pubtest::Listed(problems);
}

// ---- states made through the components' own setters

namespace {

const char* const kCasesDirVar = "KORVELO_SETTER_CASES_DIR";

struct MadeBy {
    const char* what;
    const char* cls;
    std::function<void(TComponent&)> set;
};

// Each case: the class placed in a form, its setters called in an order the stream does not keep.
const std::vector<MadeBy>& StatesMadeOutOfOrder()
{
    using namespace edit;
    using namespace frame;
    static const std::vector<MadeBy> cases = {
        {"a check-style tool button down", "TExToolButton",
         [](TComponent& c) {
             auto& b = dynamic_cast<TExToolButton&>(c);
             b.SetStyle(tasCheck);
             b.SetDown(true);
         }},
        {"a plain tool button down as a check button, then plain again", "TExToolButton",
         [](TComponent& c) {
             auto& b = dynamic_cast<TExToolButton&>(c);
             b.SetStyle(tasCheck);
             b.SetDown(true);
             b.SetStyle(tasButton);
         }},
        {"a precision kept across a type without one", "TExEdit",
         [](TComponent& c) {
             auto& e = dynamic_cast<TExEdit&>(c);
             e.SetEditType(etFloat);
             e.SetPrecision(3);
             e.SetEditType(etNumeric);
         }},
        {"a float edit's precision, then its text", "TExEdit",
         [](TComponent& c) {
             auto& e = dynamic_cast<TExEdit&>(c);
             e.SetEditType(etFloat);
             e.SetPrecision(3);
             e.SetText("2.5");
         }},
        {"a password edit given another password character", "TExEdit",
         [](TComponent& c) {
             auto& e = dynamic_cast<TExEdit&>(c);
             e.SetEditType(etPassword);
             e.SetPasswordChar(0);
         }},
        {"a calculator edit with its editor and ReadOnly off", "TExMoneyEdit",
         [](TComponent& c) {
             auto& e = dynamic_cast<TExMoneyEdit&>(c);
             e.SetEditorEnabled(false);
             e.SetReadOnly(false);
         }},
        {"a calculator edit with its editor off", "TExMoneyEdit",
         [](TComponent& c) { dynamic_cast<TExMoneyEdit&>(c).SetEditorEnabled(false); }},
        {"a calculator edit read-only with its editor on", "TExMoneyEdit",
         [](TComponent& c) { dynamic_cast<TExMoneyEdit&>(c).SetReadOnly(true); }},
        {"a calculator's button picture made transparent before a picture is loaded", "TExMoneyEdit",
         [](TComponent& c) {
             auto& look = dynamic_cast<TExMoneyEdit&>(c).CalculatorLook();
             look.ButtonBkg = std::make_shared<platform::TBitmap>();
             look.ButtonBkg->SetTransparentColor(0x00FF00);
         }},
        {"a flat typed edit given a border, colours and the parent's colour after", "TExEdit",
         [](TComponent& c) {
             auto& e = dynamic_cast<TExEdit&>(c);
             e.SetFlat(true);
             e.SetBorderStyle(platform::bsSingle);
             e.SetColor(0x123456);
             e.FocusColor = 0x654321;
         }},
        {"a flat typed edit that takes its parent's colour", "TExEdit",
         [](TComponent& c) {
             auto& e = dynamic_cast<TExEdit&>(c);
             e.SetFlat(true);
             e.SetParentColor(true);
         }},
        {"a disabled typed edit given a colour", "TExEdit",
         [](TComponent& c) {
             auto& e = dynamic_cast<TExEdit&>(c);
             e.SetEnabled(false);
             e.SetColor(0x123456);
         }},
        {"a flat mask edit given a border and a colour", "TExMaskEdit",
         [](TComponent& c) {
             auto& e = dynamic_cast<TExMaskEdit&>(c);
             e.SetFlat(true);
             e.SetBorderStyle(platform::bsSingle);
             e.SetColor(0x123456);
         }},
        {"a disabled mask edit given a colour", "TExMaskEdit",
         [](TComponent& c) {
             auto& e = dynamic_cast<TExMaskEdit&>(c);
             e.SetEnabled(false);
             e.SetColor(0x123456);
         }},
        {"an office styler's parts changed after its style", "TExMenuOfficeStyler",
         [](TComponent& c) {
             auto& s = dynamic_cast<TExMenuOfficeStyler&>(c);
             s.SetStyle(osOfficeXP);
             s.IconBar().SetColor(0x123456);
             s.Separator().SetColor(0x0A0B0C);
             s.MenuBorderColor = 0x111111;
         }},
        {"a fantasy styler's parts changed after its style", "TExMenuFantasyStyler",
         [](TComponent& c) {
             auto& s = dynamic_cast<TExMenuFantasyStyler&>(c);
             s.SetStyle(fsMacOS);
             s.IconBar().SetColor(0x123456);
             s.Separator().SetColor(0x0A0B0C);
             s.MenuBorderColor = 0x111111;
         }},
        {"a page control's split line, then the style that refuses one", "TExPageControl",
         [](TComponent& c) {
             auto& p = dynamic_cast<TExPageControl&>(c);
             p.SetTabSplitLine(true);
             p.SetTabStyle(tsDotNet);
         }},
        {"a chart's back image placed before a picture is loaded", "TChart",
         [](TComponent& c) {
             auto& ch = dynamic_cast<chart::TChart&>(c);
             ch.BackImage().SetLeft(12);
             ch.BackImage().SetTop(-7);
             ch.SetBackImageMode(chart::pbmCustom);
             ch.SetBackImageInside(true);
         }},
    };
    return cases;
}

std::string MadeStream(const MadeBy& m, std::string& settings)
{
    auto form = streamtrip::NewForm();
    TComponent* c = Place(*form, m.cls);
    if (!c) throw std::runtime_error(std::string("cannot place ") + m.cls);
    m.set(*c);
    DecidedByReading(*form);
    const std::string bytes = pubtest::Write(*form);
    settings = pubtest::Join(pubtest::Snapshot(*c));
    return bytes;
}

}  // namespace

// Each state read by another process gives what every getter gave before the write, and the
// component's own stream read back into it is taken and changes nothing.
TEST(SetterSequences, StatesMadeInAnOrderTheStreamDoesNotKeepReadBack)
{
    platform::EnsurePlatform();
    if (const char* dir = std::getenv(kCasesDirVar)) {
        pubtest::ReadEachStream(dir, ReadBack);
        return;
    }
    const auto& cases = StatesMadeOutOfOrder();
    testsupport::TempDir dir("setter-cases");
    std::vector<std::string> wants;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        std::string settings;
        const std::string bytes = MadeStream(cases[i], settings);
        pubtest::Save(dir.file(std::to_string(i) + ".stream"), bytes);
        wants.push_back(settings);
        // Read into the very component that wrote it.
        auto form = streamtrip::NewForm();
        TComponent* c = Place(*form, cases[i].cls);
        cases[i].set(*c);
        DecidedByReading(*form);
        const std::string own = streamtrip::Write(*c);
        EXPECT_EQ(streamtrip::ReadInto(own, c), "taken");
        DecidedByReading(*form);
        EXPECT_EQ(pubtest::Join(pubtest::Snapshot(*c)), settings);
    }
    ASSERT_TRUE(pubtest::InChild("SetterSequences.StatesMadeInAnOrderTheStreamDoesNotKeepReadBack", kCasesDirVar,
                                 dir.str()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string got = pubtest::Load(dir.file(std::to_string(i) + ".got"));
        EXPECT_EQ(got, wants[i]) << cases[i].what << ":" << pubtest::Differences(wants[i], got);
    }
}

// ---- what a chart setting's setter takes, a stream's reader takes

namespace {

const char* const kRangesDirVar = "KORVELO_SETTER_RANGES_DIR";

struct ChartSetter {
    const char* path;
    std::function<void(chart::TChart&, int)> set;
};

const std::vector<ChartSetter>& ChartSetters()
{
    using chart::TChart;
    static const std::vector<ChartSetter> setters = {
        {"BevelWidth", [](TChart& c, int v) { c.SetBevelWidth(v); }},
        {"BorderWidth", [](TChart& c, int v) { c.SetBorderWidth(v); }},
        {"BorderRound", [](TChart& c, int v) { c.SetBorderRound(v); }},
        {"MarginLeft", [](TChart& c, int v) { c.SetMarginLeft(v); }},
        {"MarginBottom", [](TChart& c, int v) { c.SetMarginBottom(v); }},
        {"Border.Width", [](TChart& c, int v) { c.Border().SetWidth(v); }},
        {"Border.SmallSpace", [](TChart& c, int v) { c.Border().SetSmallSpace(v); }},
        {"Gradient.Balance", [](TChart& c, int v) { c.Gradient().SetBalance(v); }},
        {"Gradient.RadialX", [](TChart& c, int v) { c.Gradient().SetRadialX(v); }},
        {"Legend.Shadow.HorizSize", [](TChart& c, int v) { c.Legend().Shadow()->SetHorizSize(v); }},
        {"Legend.Shadow.VertSize", [](TChart& c, int v) { c.Legend().Shadow()->SetVertSize(v); }},
        {"Legend.Shadow.Transparency", [](TChart& c, int v) { c.Legend().Shadow()->SetTransparency(v); }},
        {"Legend.Transparency", [](TChart& c, int v) { c.Legend().SetTransparency(v); }},
        {"Legend.BevelWidth", [](TChart& c, int v) { c.Legend().SetBevelWidth(v); }},
        {"Title.Left", [](TChart& c, int v) { c.Title().SetLeft(v); }},
        {"Title.Top", [](TChart& c, int v) { c.Title().SetTop(v); }},
        {"BackWall.Size", [](TChart& c, int v) { c.BackWall().SetSize(v); }},
        {"LeftWall.Size", [](TChart& c, int v) { c.Walls().Left().SetSize(v); }},
        {"BackWall.Transparency", [](TChart& c, int v) { c.BackWall().SetTransparency(v); }},
        {"Title.Shadow.HorizSize", [](TChart& c, int v) { c.Title().Shadow()->SetHorizSize(v); }},
        {"Legend.Symbol.Width", [](TChart& c, int v) { c.Legend().Symbol().SetWidth(v); }},
        {"Legend.TopPos", [](TChart& c, int v) { c.Legend().SetTopPos(v); }},
        {"Legend.VertSpacing", [](TChart& c, int v) { c.Legend().SetVertSpacing(v); }},
        {"LeftAxis.TickLength", [](TChart& c, int v) { c.LeftAxis().SetTickLength(v); }},
        {"LeftAxis.MaximumOffset", [](TChart& c, int v) { c.LeftAxis().SetMaximumOffset(v); }},
        {"LeftAxis.MinorTickCount", [](TChart& c, int v) { c.LeftAxis().SetMinorTickCount(v); }},
        {"BottomAxis.TitleSize", [](TChart& c, int v) { c.BottomAxis().SetTitleSize(v); }},
    };
    return setters;
}

}  // namespace

// Each setter at its limits and beyond: a value it takes, written, reads back in another
// process; a value it refuses, the published entry a reader sets refuses too.
TEST(SetterSequences, WhatAChartSetterTakesAStreamReads)
{
    platform::EnsurePlatform();
    if (const char* dir = std::getenv(kRangesDirVar)) {
        pubtest::ReadEachStream(dir, [](TComponent& c, const std::string& base) {
            return pubtest::ValueAt(c, pubtest::Load(base + ".path"));
        });
        return;
    }
    const int values[] = {INT_MIN, -5000000, -200000, -100001, -100000, -10001, -10000, -1001, -1, 0, 1, 100, 101,
                          200, 500, 1000, 1001, 5000, 10000, 10001, 20000, 100000, 100001, 200000, INT_MAX};
    testsupport::TempDir dir("setter-ranges");
    std::vector<std::string> names, wants;
    for (const ChartSetter& s : ChartSetters()) {
        for (int v : values) {
            const std::string what = std::string(s.path) + " " + std::to_string(v);
            chart::TChart c(nullptr);
            c.SetName("Chart1");
            bool taken = true;
            try {
                s.set(c, v);
            } catch (const std::exception&) {
                taken = false;
            }
            if (!taken) {
                chart::TChart other(nullptr);
                TPropertyList list;
                const TPropInfo* p = pubtest::InfoAt(other, s.path, list);
                ASSERT_NE(p, nullptr) << s.path;
                EXPECT_ANY_THROW(p->SetOrd(v)) << what << ": refused by the setter, taken by the reader";
                continue;
            }
            const std::size_t i = names.size();
            pubtest::Save(dir.file(std::to_string(i) + ".stream"), pubtest::Write(c));
            pubtest::Save(dir.file(std::to_string(i) + ".path"), s.path);
            names.push_back(what);
            wants.push_back(pubtest::ValueAt(c, s.path));
        }
    }
    ASSERT_TRUE(pubtest::InChild("SetterSequences.WhatAChartSetterTakesAStreamReads", kRangesDirVar, dir.str()));
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(pubtest::Load(dir.file(std::to_string(i) + ".got")), wants[i]) << names[i];
}
