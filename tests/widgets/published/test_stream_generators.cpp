// The component stream over generated input, each way compared with another:
// - a random form (components of the registered classes placed under random parents, charts
//   and menus, every published link pointed at a random component, a few settings changed)
//   written, read and written again gives the same bytes;
// - every registered class written alone and inside a form and read by another process of
//   this binary writes the same bytes again;
// - hostile variants of each class's stream (cut short, bytes changed, a bad value type, a
//   name given twice) read into a component that exists, alone or standing among the
//   components of a form, linked and linked to (a value of another type, one beyond its
//   range, a bad Data payload and two children of one name too), are refused with the read
//   error and leave it and every component it touched as they were, or are read whole.
// make test runs a fixed sample; KORVELO_STREAM_FORMS=n and KORVELO_STREAM_VARIANTS=n run n
// forms, and n variants of each class (tests/README.md).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FormClasses.h"
#include "PublishedWalk.h"
#include "SweptClasses.h"
#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "support/ForkedCase.h"
#include "support/TestSupport.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartFunctions.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartPieSeries.h"
#include "widgets/chart/ChartSeries.h"
#include "widgets/chart/ChartTools.h"
#include "widgets/edit/ExCombo.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/edit/ExMaskEdit.h"
#include "widgets/frame/ExMenuStylers.h"
#include "widgets/frame/ExMenus.h"
#include "widgets/frame/ExPageControl.h"
#include "widgets/frame/ExPanel.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/memo/ExMemo.h"
#include "StreamTrip.h"

namespace {

using streamtrip::ReplaceFirst;
using streamtrip::Short;


using platform::TComponent;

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

// Classes a form cannot hold: forms themselves.
bool Placeable(const std::string& cls) { return cls.find("Form") == std::string::npos; }

std::vector<std::string> Classes()
{
    std::vector<std::string> out;
    for (const std::string& c : platform::RegisteredClassNames())
        if (Placeable(c)) out.push_back(c);
    return out;
}

// Where c goes in form: a chart element in a chart of the form (one made when there is
// none), a function on a series, a menu item in a menu, a control under a random container.
void Place(platform::TForm& form, TComponent* c, Rng& rng)
{
    std::vector<chart::TCustomAxisPanel*> charts;
    std::vector<chart::TChartSeries*> series;
    std::vector<platform::TMenu*> menus;
    std::vector<platform::TWinControl*> parents{&form};
    for (int i = 0; i < form.ComponentCount(); ++i) {
        TComponent* o = form.Components(i);
        if (o == c) continue;
        if (auto* ch = dynamic_cast<chart::TCustomAxisPanel*>(o)) charts.push_back(ch);
        if (auto* s = dynamic_cast<chart::TChartSeries*>(o)) series.push_back(s);
        if (auto* m = dynamic_cast<platform::TMenu*>(o)) menus.push_back(m);
        const std::string cls = o->ClassName();
        if (auto* w = dynamic_cast<platform::TWinControl*>(o))
            if (cls.find("Panel") != std::string::npos || cls.find("GroupBox") != std::string::npos)
                if (!dynamic_cast<chart::TCustomAxisPanel*>(o)) parents.push_back(w);
    }
    if (auto* e = dynamic_cast<chart::TCustomChartElement*>(c)) {
        if (charts.empty()) {
            auto* ch = new chart::TChart(&form);
            ch->SetName("PlacedChart" + std::to_string(form.ComponentCount()));
            ch->SetParent(&form);
            charts.push_back(ch);
        }
        chart::TCustomAxisPanel* ch = charts[rng.Next(std::uint32_t(charts.size()))];
        if (auto* s = dynamic_cast<chart::TChartSeries*>(e)) ch->AddSeries(s);
        else e->SetParentChart(ch);
        return;
    }
    if (auto* f = dynamic_cast<chart::TChartFunction*>(c)) {
        if (!series.empty()) series[rng.Next(std::uint32_t(series.size()))]->SetFunction(f);
        return;
    }
    if (auto* item = dynamic_cast<platform::TMenuItem*>(c)) {
        if (!menus.empty()) menus[rng.Next(std::uint32_t(menus.size()))]->Items()->Add(item);
        return;
    }
    if (auto* ctl = dynamic_cast<platform::TControl*>(c)) {
        platform::TWinControl* parent = parents[rng.Next(std::uint32_t(parents.size()))];
        ctl->SetParent(parent);
        ctl->SetBounds(int(rng.Next(300)), int(rng.Next(200)), 20 + int(rng.Next(200)), 10 + int(rng.Next(100)));
    }
}

// Makes a component of cls in form and places it; null where the class will not be made or
// placed so.
TComponent* AddOne(platform::TForm& form, const std::string& cls, const std::string& name, Rng& rng)
{
    TComponent* c = nullptr;
    try {
        c = sweep::Factory(cls)(&form);
        if (!c) return nullptr;
        c->SetName(name);
        Place(form, c, rng);
        return c;
    } catch (const std::exception&) {
        delete c;
        return nullptr;
    }
}

// Every published link of every component of form pointed at a random component of it (or
// at none), and a few settings changed; what a setter refuses is left as it was.
void Scramble(platform::TForm& form, Rng& rng)
{
    std::vector<TComponent*> all{&form};
    for (int i = 0; i < form.ComponentCount(); ++i) all.push_back(form.Components(i));
    for (TComponent* c : all) {
        const platform::TPropertyList list = platform::PublishedOf(*c);
        for (const platform::TPropInfo& p : list.Items()) {
            try {
                TComponent* target = rng.Next(4) ? all[rng.Next(std::uint32_t(all.size()))] : nullptr;
                if (p.SetComponent && p.GetComponent && p.Name != "Parent") {
                    p.SetComponent(target);
                } else if (p.IsReference && p.SetStr && p.Name != "ParentChart") {
                    p.SetStr(target ? target->Name() : std::string());
                } else if (!pubtest::IsSubObject(p) && rng.Next(8) == 0 && p.Name != "Name") {
                    const auto candidates = pubtest::Candidates(p);
                    if (!candidates.empty()) candidates[rng.Next(std::uint32_t(candidates.size()))](p);
                }
            } catch (const std::exception&) {
            }
        }
    }
}

// What reading decides for the circled series of each chart, set so before the first trip.
// Such a series sets the chart's 3D view as it joins the chart or is made active, and an
// inactive one puts back the view it found: read in order, the chart keeps the series' view
// whenever one of them is active. Series of one class share their custom radii: a setter
// copies its value to each of them in the chart, and Circled clears the others' radii, so the
// last radius set holds for all.
void PresetCircledSeries(platform::TForm& form)
{
    std::vector<chart::TCircledSeries*> circled;
    for (int i = 0; i < form.ComponentCount(); ++i)
        if (auto* s = dynamic_cast<chart::TCircledSeries*>(form.Components(i)); s && s->ParentChart())
            circled.push_back(s);
    for (chart::TCircledSeries* s : circled)
        if (s->Active()) {
            s->SetActive(false);
            s->SetActive(true);
        }
    std::set<std::pair<const void*, std::string>> doneX, doneY;
    for (auto it = circled.rbegin(); it != circled.rend(); ++it) {
        chart::TCircledSeries* s = *it;
        const std::pair<const void*, std::string> group{s->ParentChart(), s->ClassName()};
        if (s->CustomXRadius() && doneX.insert(group).second) s->SetCustomXRadius(s->CustomXRadius());
        if (s->CustomYRadius() && doneY.insert(group).second) s->SetCustomYRadius(s->CustomYRadius());
    }
}

// A component of Class named Into1 placed among the others at a place of its own, linked
// and linked to as they are; the form is left as made, not laid out by hand.
struct TargetAmong {
    std::string Class;
};

std::unique_ptr<platform::TForm> RandomForm(std::uint32_t seed, const TargetAmong* target = nullptr)
{
    static const std::vector<std::string> classes = Classes();
    Rng rng{seed};
    auto form = std::make_unique<platform::TForm>(nullptr);
    form->SetName("Form1");
    form->SetBounds(0, 0, 640, 480);
    const int n = 3 + int(rng.Next(12));
    Rng at{seed * 40503u + 7u};
    const int targetAt = target ? int(at.Next(std::uint32_t(n + 1))) : -1;
    for (int i = 0; i <= n; ++i) {
        if (i == targetAt) AddOne(*form, target->Class, "Into1", rng);
        if (i == n) break;
        const std::string& cls = classes[rng.Next(std::uint32_t(classes.size()))];
        AddOne(*form, cls, cls.substr(1) + std::to_string(i + 1), rng);
    }
    Scramble(*form, rng);
    if (target) {
        // Its window made or not, as a form may be when a stream is read into it.
        if (at.Next(2)) form->HandleNeeded();
        return form;
    }
    // A panel takes its styler's style when it is loaded, and a panel group places its panels
    // then: so done by hand, parents before their children as a stream holds them.
    const std::function<void(platform::TWinControl&)> loadPanels = [&](platform::TWinControl& parent) {
        for (int i = 0; i < parent.ControlCount(); ++i) {
            auto* w = dynamic_cast<platform::TWinControl*>(parent.Controls(i));
            if (!w) continue;
            if (auto* panel = dynamic_cast<frame::TCustomExPanel*>(w); panel && panel->Styler())
                panel->AssignStyle(panel->Styler()->Settings());
            if (auto* group = dynamic_cast<frame::TExPanelGroup*>(w)) {
                group->UpdateScrollbar();
                group->ArrangeControls();
            }
            loadPanels(*w);
        }
    };
    loadPanels(*form);
    // What Loaded decides is set so before the first trip: the menus' Loaded turns OwnerDraw
    // on, an office styler that adapts to the theme takes its Style from the theme, and a
    // memo that adapts to the theme its gutter colours (as on the theme-change message).
    for (int i = 0; i < form->ComponentCount(); ++i) {
        TComponent* c = form->Components(i);
        if (auto* m = dynamic_cast<frame::TExMainMenu*>(c)) m->SetOwnerDraw(true);
        if (auto* m = dynamic_cast<frame::TExPopupMenu*>(c)) m->SetOwnerDraw(true);
        if (auto* s = dynamic_cast<frame::TExMenuOfficeStyler*>(c)) s->ThemeChanged(s);
        if (auto* m = dynamic_cast<memo::TExCustomMemo*>(c); m && m->AutoThemeAdapt) m->Perform(0x031A, 0, 0);
        // The edits' Loaded applies Flat again (no border; with FlatParentColor the parent's
        // colour, also as FocusColor) and paints a disabled edit DisabledColor.
        if (dynamic_cast<edit::TExEdit*>(c) || dynamic_cast<edit::TExMaskEdit*>(c)) {
            const platform::TPropertyList list = platform::PublishedOf(*c);
            const auto find = [&](const std::string& n) -> const platform::TPropInfo* {
                for (const platform::TPropInfo& p : list.Items())
                    if (p.Name == n) return &p;
                return nullptr;
            };
            const auto *flat = find("Flat"), *border = find("BorderStyle"), *enabled = find("Enabled"),
                       *color = find("Color"), *disabled = find("DisabledColor"),
                       *parentColor = find("FlatParentColor"), *focusColor = find("FocusColor");
            if (flat && border && flat->GetOrd())
                for (std::size_t k = 0; k < border->Names.size(); ++k)
                    if (border->Names[k] == "bsNone") border->SetOrd(std::int64_t(k));
            auto* parent = dynamic_cast<platform::TControl*>(c)->Parent();
            if (flat && flat->GetOrd() && parentColor && parentColor->GetOrd() && parent && color) {
                color->SetOrd(parent->Color());
                if (focusColor) focusColor->SetOrd(parent->Color());
            }
            if (enabled && color && disabled && !enabled->GetOrd()) color->SetOrd(disabled->GetOrd());
        }
    }
    for (int i = 0; i < form->ComponentCount(); ++i) {
        TComponent* c = form->Components(i);
        // A sheet is hidden until its page control shows it; Visible True is not written.
        if (auto* sheet = dynamic_cast<frame::TExTabSheet*>(c); sheet && !sheet->ExPageControl()) sheet->SetVisible(false);
        // A flat combo takes its parent's colour while disabled, whichever of the two is set first.
        if (auto* combo = dynamic_cast<edit::TExCustomCombo*>(c); combo && combo->Flat() && !combo->Enabled())
            combo->SetParentColor(true);
        // The grid's column sizing on: its widths scale with its width, never on reading.
        if (auto* g = dynamic_cast<grid::TExStringGrid*>(c)) g->ColumnSize().SynchWithGrid = true;
        // A grid of integral height fits its height to whole rows whenever its bounds are set.
        if (auto* g = dynamic_cast<grid::TExStringGrid*>(c); g && g->IntegralHeight()) {
            g->SetBounds(g->Left(), g->Top(), g->Width(), g->Height());
            if (g->Parent()) g->Parent()->Realign();
        }
        // A parent's radio buttons have one tab stop, the checked one's (else the first's),
        // set again whenever one of them comes, goes or is checked.
        if (auto* r = dynamic_cast<platform::TRadioButton*>(c)) r->SetParent(r->Parent());
        // The grid's Loaded turns the editor always shown into Navigation.AlwaysEdit.
        if (auto* g = dynamic_cast<grid::TExStringGrid*>(c); g && (g->Options() & platform::goAlwaysShowEditor)) {
            g->Navigation.AlwaysEdit = true;
            g->SetOptions(g->Options() & ~platform::goAlwaysShowEditor);
        }
    }
    PresetCircledSeries(*form);
    // Writing or reading may make the form's window (a flat combo's DropDownWidth asks its
    // window, an HTML image's Loaded its canvas): the form has it before the first trip, and
    // each edit that sizes itself takes the height of its font, as it does when its window is
    // made.
    form->HandleNeeded();
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto* e = dynamic_cast<platform::TCustomEdit*>(form->Components(i)); e && e->AutoSize()) {
            e->SetAutoSize(false);
            e->SetAutoSize(true);
        }
    return form;
}

// Write, read into a new component, write again: "" when both writes agree.
std::string SecondTripDiffers(TComponent& c)
{
    std::string first;
    try {
        first = pubtest::Write(c);
    } catch (const platform::EWriteError&) {
        return "";  // a form that cannot be written is no case
    }
    platform::TMemoryStream m(first);
    std::unique_ptr<TComponent> back;
    try {
        back.reset(m.ReadComponent(nullptr));
    } catch (const std::exception& e) {
        return std::string("refused: ") + e.what();
    }
    const std::string second = pubtest::Write(*back);
    if (second == first) return "";
    std::size_t at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
    std::string children;
    for (const std::string& n : pubtest::WrittenRecords(first)) children += n + ",";
    std::string again;
    for (const std::string& n : pubtest::WrittenRecords(second)) again += n + ",";
    // The settings of each component the form owns that read back otherwise.
    std::string settings;
    for (int i = 0; i < c.ComponentCount(); ++i) {
        TComponent* was = c.Components(i);
        TComponent* got = back->FindComponent(was->Name());
        if (!got) continue;
        const auto a = pubtest::Snapshot(*was), b = pubtest::Snapshot(*got);
        for (const auto& [k, v] : a)
            if (!b.count(k) || b.at(k) != v)
                settings += " " + was->Name() + "." + k + ": " + v + " -> " + (b.count(k) ? b.at(k) : "?");
    }
    return "bytes differ from " + std::to_string(at) + " (" + std::to_string(first.size()) + " and " +
           std::to_string(second.size()) + " bytes); settings" + settings + "; records " + children + " then " +
           again;
}

}  // namespace

TEST(StreamGenerators, ARandomFormWrittenReadAndWrittenAgainGivesTheSameBytes)
{
    platform::EnsurePlatform();
    // One form in this process, for a debugger: KORVELO_STREAM_FORM_SEED=n.
    if (const int one = FromEnv("KORVELO_STREAM_FORM_SEED", -1); one >= 0) {
        std::unique_ptr<platform::TForm> form = RandomForm(std::uint32_t(one));
        const auto show = [](platform::TWinControl& f) {
            std::string s;
            for (int i = 0; i < f.ControlCount(); ++i) {
                platform::TControl* c = f.Controls(i);
                auto* w = dynamic_cast<platform::TWinControl*>(c);
                s += c->ClassName() + " " + c->Name() + (w ? " tab " + std::to_string(w->TabOrder()) : "") + "; ";
            }
            return s;
        };
        std::printf("written: %s\n", show(*form).c_str());
        const std::string first = pubtest::Write(*form);
        platform::TMemoryStream m(first);
        std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
        std::printf("read:    %s\n", show(dynamic_cast<platform::TForm&>(*back)).c_str());
        if (const char* dir = std::getenv("KORVELO_STREAM_FORM_DUMP")) {
            pubtest::Save(std::string(dir) + "/first.bin", first);
            pubtest::Save(std::string(dir) + "/second.bin", pubtest::Write(*back));
        }
        EXPECT_EQ(SecondTripDiffers(*form), "");
        return;
    }
    const int forms = FromEnv("KORVELO_STREAM_FORMS", 16);
    // KORVELO_STREAM_FORM_FIRST: the first seed of a long run (1000).
    const std::uint32_t first = std::uint32_t(FromEnv("KORVELO_STREAM_FORM_FIRST", 1000));
    std::vector<std::string> problems;
    std::vector<std::uint32_t> seeds;
    for (int i = 0; i < forms; ++i) seeds.push_back(first + std::uint32_t(i));
    // Forms that once failed: grids whose column widths a read, or the window made after it,
    // scaled; hidden aligned splitters, graphs and status bars in collapsed panels read shown; a
    // float spin at its default value read in the integer's form; tab controls with no tab
    // chosen read with the first; a mask's literals in an upper-case edit read in the mask's case; a
    // spin edit below the height its parent's font needs; a mask edit's length read before its
    // mask; a partnered splitter hidden in a collapsed panel read shown; a control's own font at
    // its built value under a parent of another font read with the parent's; a left-to-right
    // control not following its right-to-left parent read with the parent's mode; an editor's
    // UseStyler at its default, given up when its document source was attached.
    for (std::uint32_t once : {1033u, 1269u, 1281u, 1374u, 1404u, 1461u, 2086u, 2097u, 3304u, 3351u, 3583u, 2356u,
                               2564u, 3311u, 4792u, 5754u, 7127u, 7569u, 7802u, 10685u, 1529u, 1922u, 4019u, 1220u,
                               4867u, 10994u, 37322u, 1065u, 5040u, 20084u, 75216u})
        if (once < first || once >= first + std::uint32_t(forms)) seeds.push_back(once);
    for (const std::uint32_t seed : seeds) {
        const testsupport::ForkedResult r = testsupport::RunForked([seed] {
            std::unique_ptr<platform::TForm> form = RandomForm(seed);
            return SecondTripDiffers(*form);
        }, 30);
        if (!r.ok()) problems.push_back("seed " + std::to_string(seed) + ": " + r.Describe());
    }
    EXPECT_TRUE(problems.empty()) << problems.size() << " of " << seeds.size() << " forms:\n" << pubtest::Listed(problems);
}

// ---- random forms written, read and written again in three processes

namespace {

const char* const kTripsVar = "KORVELO_STREAM_TRIPS";

// Every published getter of the form and each component it owns, asked ("asked"), or none.
void AskAll(TComponent& form, bool asked);

}  // namespace

// Each random form written here, read and written by a second process, that read and written
// by a third: the same bytes from the first rewrite on, with no getter asked and with every
// getter asked before each write.
TEST(StreamGenerators, ARandomFormReadByTwoOtherProcessesWritesTheSameBytes)
{
    platform::EnsurePlatform();
    if (const char* v = std::getenv(kTripsVar)) {
        // "dir stage asked": read stage's streams, write the next stage's.
        const std::string arg = v;
        const std::size_t a = arg.find(' '), b = arg.rfind(' ');
        const std::string dir = arg.substr(0, a), stage = arg.substr(a + 1, b - a - 1);
        const bool asked = arg.substr(b + 1) == "1";
        for (int i = 0;; ++i) {
            const std::string base = dir + "/" + std::to_string(i);
            if (!std::ifstream(base + "." + stage)) break;
            std::string got;
            try {
                platform::TMemoryStream m(pubtest::Load(base + "." + stage));
                std::unique_ptr<TComponent> c(m.ReadComponent(nullptr));
                AskAll(*c, asked);
                got = pubtest::Write(*c);
            } catch (const std::exception& e) {
                got = std::string("refused: ") + e.what();
            }
            pubtest::Save(base + "." + stage + "+", got);
        }
        return;
    }
    const int forms = FromEnv("KORVELO_STREAM_TRIP_FORMS", 6);
    std::vector<std::string> problems;
    for (const bool asked : {false, true}) {
        testsupport::TempDir dir("stream-trips");
        int n = 0;
        for (int i = 0; i < forms; ++i) {
            const std::uint32_t seed = 5000u + std::uint32_t(i);
            const std::string file = dir.file(std::to_string(n) + ".s");
            const testsupport::ForkedResult r = testsupport::RunForked([seed, asked, file] {
                std::unique_ptr<platform::TForm> form = RandomForm(seed);
                AskAll(*form, asked);
                std::string first;
                try {
                    first = pubtest::Write(*form);
                } catch (const platform::EWriteError&) {
                    return std::string();  // no case
                }
                pubtest::Save(file, first);
                return std::string();
            }, 30);
            if (!r.ok()) problems.push_back("seed " + std::to_string(seed) + ": " + r.Describe());
            else if (std::ifstream(file)) ++n;
        }
        for (const char* stage : {"s", "s+"})
            ASSERT_TRUE(pubtest::InChild("StreamGenerators.ARandomFormReadByTwoOtherProcessesWritesTheSameBytes", kTripsVar,
                                         dir.str() + " " + stage + " " + (asked ? "1" : "0")));
        for (int i = 0; i < n; ++i) {
            const std::string base = dir.file(std::to_string(i));
            const std::string first = pubtest::Load(base + ".s"), second = pubtest::Load(base + ".s+"),
                              third = pubtest::Load(base + ".s++");
            const std::string what = "form " + std::to_string(i) + (asked ? " (getters asked)" : "") + ": ";
            if (second.rfind("refused: ", 0) == 0) problems.push_back(what + second);
            else if (third != second) problems.push_back(what + "the second and third writes differ");
            else if (second != first) problems.push_back(what + "the first and second writes differ");
        }
    }
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems:\n" << pubtest::Listed(problems);
}

// Two pie series in one chart, one of them inactive, in both orders and with radii of their
// own: with what a read decides set first, the form is written, read and written twice with the
// same bytes, and the chart shows the pies' 3D view whenever one is active.
TEST(StreamGenerators, TwoPieSeriesOneInactiveWriteTheSameBytesInEitherOrder)
{
    platform::EnsurePlatform();
    struct Row {
        bool firstActive, secondActive;
        int firstRadius, secondRadius;
        bool circled;
    };
    const Row rows[] = {
        {false, true, 0, 0, false}, {true, false, 0, 0, false},  {false, false, 0, 0, false},
        {true, true, 0, 0, false},  {false, true, 0, 100, true}, {true, false, 100, 0, true},
        {false, true, 60, 0, false}, {true, false, 0, 60, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.firstActive) + std::to_string(r.secondActive) + " radii " +
                     std::to_string(r.firstRadius) + "/" + std::to_string(r.secondRadius) + " circled " +
                     std::to_string(r.circled));
        auto form = std::make_unique<platform::TForm>(nullptr);
        form->SetName("Form1");
        auto* ch = new chart::TChart(form.get());
        ch->SetName("Chart1");
        ch->SetParent(form.get());
        chart::TPieSeries* pies[2];
        for (int k = 0; k < 2; ++k) {
            pies[k] = new chart::TPieSeries(form.get());
            pies[k]->SetName("Pie" + std::to_string(k + 1));
            ch->AddSeries(pies[k]);
            pies[k]->Add(10 + k);
        }
        pies[1]->SetCustomXRadius(r.secondRadius);
        pies[0]->SetCustomXRadius(r.firstRadius);
        if (r.circled) pies[1]->SetCircled(true);
        pies[0]->SetActive(r.firstActive);
        pies[1]->SetActive(r.secondActive);
        PresetCircledSeries(*form);
        const std::string first = pubtest::Write(*form);
        platform::TMemoryStream m1(first);
        std::unique_ptr<TComponent> back(m1.ReadComponent(nullptr));
        const std::string second = pubtest::Write(*back);
        EXPECT_EQ(second, first);
        platform::TMemoryStream m2(second);
        std::unique_ptr<TComponent> again(m2.ReadComponent(nullptr));
        EXPECT_EQ(pubtest::Write(*again), first);
        auto* read = dynamic_cast<chart::TCustomAxisPanel*>(again->FindComponent("Chart1"));
        ASSERT_NE(read, nullptr);
        if (r.firstActive || r.secondActive) {
            EXPECT_EQ(read->View3DOptions().Elevation(), 315);
        }
    }
}

// ---- every class alone and inside a form, read by another process

namespace {

const char* const kDirVar = "KORVELO_STREAM_CLASSES_DIR";

}  // namespace

// Every class a form can hold (the table of the headers, not the registry) written alone, and
// in a form with its window not made and made before the write, is read by another process,
// which writes the same bytes again.
TEST(StreamGenerators, EveryClassAFormCanHoldReadsBackInAnotherProcessAloneAndInAForm)
{
    platform::EnsurePlatform();
    if (const char* dir = std::getenv(kDirVar)) {
        pubtest::ReadEachStream(dir, [](TComponent& c, const std::string&) { return pubtest::Write(c); });
        return;
    }
    const std::vector<std::string>& table = formclasses::Names();
    for (const std::string& cls : Classes())
        if (std::find(table.begin(), table.end(), cls) == table.end())
            ADD_FAILURE() << cls << " is registered: the table of classes a form can hold lists it too";
    testsupport::TempDir dir("stream-classes");
    std::vector<std::string> names, streams;
    for (const std::string& cls : table) {
        // Some classes are made only with an owner (the visual-styles marker only by a form).
        std::unique_ptr<TComponent> alone;
        try {
            alone.reset(sweep::Factory(cls)(nullptr));
        } catch (const std::exception&) {
        }
        const auto write = [&](TComponent& c, const std::string& how) {
            try {
                streams.push_back(pubtest::Write(c));
                names.push_back(cls + " " + how);
            } catch (const std::exception& e) {
                ADD_FAILURE() << cls << " " << how << ": refused at the write: " << e.what();
            }
        };
        if (alone) {
            alone->SetName("Alone1");
            write(*alone, "alone");
        }
        for (const bool window : {false, true}) {
            Rng rng{7};
            auto form = std::make_unique<platform::TForm>(nullptr);
            form->SetName("Form1");
            if (!AddOne(*form, cls, "Placed1", rng)) {
                ADD_FAILURE() << cls << " cannot be placed in a form";
                break;
            }
            if (window) form->HandleNeeded();
            write(*form, window ? "in a form with its window" : "in a form");
        }
    }
    for (std::size_t i = 0; i < streams.size(); ++i) pubtest::Save(dir.file(std::to_string(i) + ".stream"), streams[i]);
    ASSERT_TRUE(pubtest::InChild("StreamGenerators.EveryClassAFormCanHoldReadsBackInAnotherProcessAloneAndInAForm",
                                 kDirVar, dir.str()));
    std::vector<std::string> problems;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        const std::string got = pubtest::Load(dir.file(std::to_string(i) + ".got"));
        if (got != streams[i])
            problems.push_back(names[i] + ": " + (got.rfind("refused: ", 0) == 0 ? got : "written otherwise once read"));
    }
    EXPECT_TRUE(problems.empty()) << problems.size() << " of " << streams.size() << ":\n" << pubtest::Listed(problems);
}

// ---- hostile variants read into a component that exists

namespace {

// Everything a component holds: its settings (parts walked), its stream, and each component
// it owns with its own, depth first.
std::string Deep(TComponent& c)
{
    std::string s = c.ClassName() + " " + c.Name() + "\n" + pubtest::Join(pubtest::Snapshot(c));
    try {
        s += pubtest::Write(c);
    } catch (const std::exception& e) {
        s += std::string("unwritable: ") + e.what();
    }
    if (auto* w = dynamic_cast<platform::TWinControl*>(&c)) {
        s += "\ncontrols " + std::to_string(w->ControlCount()) + ":";
        for (int i = 0; i < w->ControlCount(); ++i) {
            platform::TControl* k = w->Controls(i);
            s += " " + (k->Name().empty() ? k->ClassName() : k->Name()) + "@" + std::to_string(k->Left()) + "," +
                 std::to_string(k->Top()) + "," + std::to_string(k->Width()) + "," + std::to_string(k->Height());
        }
    }
    for (int i = 0; i < c.ComponentCount(); ++i) s += "\n{" + Deep(*c.Components(i)) + "}";
    return s;
}

// Where two deep texts first part: the component it is in and the line before and after.
std::string Parted(const std::string& before, const std::string& after)
{
    std::size_t at = 0;
    while (at < after.size() && at < before.size() && after[at] == before[at]) ++at;
    const std::size_t from = before.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t start = from == std::string::npos ? 0 : from + 1;
    const auto line = [start](const std::string& s) { return s.substr(start, s.find('\n', start) - start); };
    const std::size_t open = before.rfind('{', start);
    const std::string in = open == std::string::npos ? before.substr(0, before.find('\n'))
                                                     : before.substr(open + 1, before.find('\n', open) - open - 1);
    return "in " + pubtest::Escape(in) + ": " + pubtest::Escape(line(before).substr(0, 160)) + " -> " +
           pubtest::Escape(line(after).substr(0, 160));
}

// A long run's counts of one class, for its report: KORVELO_STREAM_VARIANTS or
// KORVELO_STREAM_OWNED_VARIANTS set prints them.
void ReportCounts(const std::string& cls, int refused, int whole)
{
    if (!std::getenv("KORVELO_STREAM_VARIANTS") && !std::getenv("KORVELO_STREAM_OWNED_VARIANTS")) return;
    std::printf("VARIANTS %s refused %d whole %d\n", cls.c_str(), refused, whole);
    std::fflush(stdout);
}

// Variant k of bytes: cut short, a byte changed, a value type no stream has, or the first
// name of a child given to the next one.
std::string Variant(const std::string& bytes, std::uint32_t k)
{
    Rng rng{k * 2654435761u + 17u};
    std::string v = bytes;
    const std::uint32_t size = std::uint32_t(bytes.size());
    switch (k % 4) {
    case 0: v.resize(4 + rng.Next(size - 4)); break;
    case 1: v[4 + rng.Next(size - 4)] = char(rng.Next(256)); break;
    case 2: v[4 + rng.Next(size - 4)] = char(0x7F); break;
    default: {
        const std::size_t at = 4 + rng.Next(size - 4);
        v.insert(at, bytes.substr(at, 1 + rng.Next(16)));
        break;
    }
    }
    return v;
}

// The class's stream with its settings changed, and its variants read into one made from
// it: "" when each is refused with the read error leaving it as it was, or read whole.
std::string HostileVariants(const std::string& cls, int first, int count)
{
    std::unique_ptr<TComponent> specimen;
    try {
        specimen.reset(platform::FindClass(cls)(nullptr));
    } catch (const std::exception&) {
        return "";  // made only with an owner: its forms' variants cover it
    }
    specimen->SetName("Specimen");
    std::set<std::string> changed;
    std::set<platform::TPersistent*> seen;
    pubtest::SetAllOther(*specimen, "", changed, seen);
    const std::string bytes = pubtest::Write(*specimen);
    const auto existing = [&] {
        std::unique_ptr<TComponent> c(platform::FindClass(cls)(nullptr));
        platform::TMemoryStream m(bytes);
        m.ReadComponent(c.get());
        return c;
    };
    std::unique_ptr<TComponent> into = existing();
    std::string problems;
    int refused = 0;
    for (int k = first; k < first + count; ++k) {
        const std::string v = Variant(bytes, std::uint32_t(k));
        const std::string before = Deep(*into);
        platform::TMemoryStream m(v);
        try {
            m.ReadComponent(into.get());
            into = existing();
            continue;
        } catch (const platform::EReadError&) {
            ++refused;
        } catch (const std::exception& e) {
            problems += " variant " + std::to_string(k) + " raised another error: " + e.what() + ";";
        }
        if (const std::string after = Deep(*into); after != before) {
            problems += " variant " + std::to_string(k) + " changed the component " + Parted(before, after) + ";";
            into = existing();
        }
    }
    ReportCounts(cls, refused, count - refused);
    return problems;
}

}  // namespace

namespace {

// The classes whose variants read into one of them alone are not refused cleanly.
std::vector<std::string> RefusedAlone()
{
    const int count = FromEnv("KORVELO_STREAM_VARIANTS", 6);
    // KORVELO_STREAM_VARIANT_FIRST: the first variant of a long run (0), so that runs go on.
    const int from = FromEnv("KORVELO_STREAM_VARIANT_FIRST", 0);
    // KORVELO_STREAM_CLASS=name runs the variants of that class only.
    const char* only = std::getenv("KORVELO_STREAM_CLASS");
    std::vector<std::string> problems;
    for (const std::string& cls : Classes()) {
        if (only && *only && cls != only) continue;
        const testsupport::ForkedResult r =
            // A guard against a hang: a grid's variant takes near a second on a loaded machine.
            testsupport::RunForked([&cls, from, count] { return HostileVariants(cls, from, count); }, 60 + 3 * count);
        if (!r.ok()) problems.push_back(cls + ": " + r.Describe());
    }
    return problems;
}

}  // namespace

TEST(StreamGenerators, ARefusedReadIntoAComponentLeavesItAsItWas)
{
    platform::EnsurePlatform();
    const std::vector<std::string> problems = RefusedAlone();
    EXPECT_TRUE(problems.empty()) << problems.size() << " classes:\n" << pubtest::Listed(problems);
}

// ---- refused reads into a component that has an owner

namespace {

// Every component of root's tree, root first.
void Tree(TComponent& root, std::vector<TComponent*>& out)
{
    out.push_back(&root);
    for (int i = 0; i < root.ComponentCount(); ++i) Tree(*root.Components(i), out);
}

// A child owned by c, written as its child, where c can hold one: "" where none.
std::string GiveAChild(TComponent& c, const std::string& name = "Qkid01")
{
    try {
        if (auto* ch = dynamic_cast<chart::TCustomAxisPanel*>(&c)) {
            auto* s = new chart::TLineSeries(&c);
            s->SetName(name);
            ch->AddSeries(s);
            return s->ClassName();
        }
        if (auto* m = dynamic_cast<platform::TMenu*>(&c)) {
            auto* item = new platform::TMenuItem(&c);
            item->SetName(name);
            m->Items()->Add(item);
            return item->ClassName();
        }
        if (auto* w = dynamic_cast<platform::TWinControl*>(&c)) {
            auto* e = new platform::TEdit(&c);
            e->SetName(name);
            e->SetParent(w);
            return e->ClassName();
        }
    } catch (const std::exception&) {
    }
    return "";
}

// The entries of the top component of a stream: each name with where its value starts and
// ends and the value's type.
struct TEntryAt {
    std::string name;
    std::size_t value, end;
    platform::TValueType type;
};

std::vector<TEntryAt> TopEntries(const std::string& bytes)
{
    std::vector<TEntryAt> out;
    platform::TMemoryStream m(bytes);
    platform::TReader r(m);
    try {
        r.ReadSignature();
        r.ReadStr();
        r.ReadStr();
        while (!r.EndOfList()) {
            std::string name = r.ReadStr();
            const std::size_t value = std::size_t(m.Position());
            const platform::TValueType type = r.NextValue();
            r.SkipValue();
            out.push_back({std::move(name), value, std::size_t(m.Position()), type});
        }
    } catch (const std::exception&) {
    }
    return out;
}

bool IsText(platform::TValueType t)
{
    return t == platform::vaString || t == platform::vaLString || t == platform::vaWString ||
           t == platform::vaUTF8String;
}

bool IsWhole(platform::TValueType t)
{
    return t == platform::vaInt8 || t == platform::vaInt16 || t == platform::vaInt32 || t == platform::vaInt64;
}

// A value of another type than the entry's that a stream may hold: a number for a text, a
// text for anything else.
std::string OtherType(platform::TValueType t)
{
    return IsText(t) ? std::string("\x02\x07", 2) : std::string("\x06\x03" "abc", 5);
}

// A value of the entry's own kind beyond what a setting takes.
std::string OutOfRange(platform::TValueType t, Rng& pick)
{
    std::string v;
    if (IsWhole(t)) {
        const std::int64_t values[] = {std::int64_t(1) << 40, -1, INT32_MAX, INT32_MIN, 70000, -70000};
        const std::int64_t x = values[pick.Next(6)];
        v = "\x13";
        for (int b = 0; b < 8; ++b) v += char(std::uint8_t(std::uint64_t(x) >> (8 * b)));
        return v;
    }
    if (t == platform::vaIdent) return "\x07" + Short("xxBeyond9");
    if (t == platform::vaSet) return "\x0B" + Short("xxBeyond9") + std::string(1, '\0');
    if (t == platform::vaExtended || t == platform::vaDouble || t == platform::vaSingle) {
        unsigned char e[10];
        platform::DoubleToExtended(pick.Next(2) ? 1e300 : -1e300, e);
        return "\x05" + std::string(reinterpret_cast<const char*>(e), 10);
    }
    return OtherType(t);
}

// The first binary value of the stream past From whose length fits: its payload's start and
// size; npos where there is none.
std::pair<std::size_t, std::size_t> BinaryAt(const std::string& bytes, std::size_t From)
{
    for (std::size_t at = bytes.find("Data\x0A", From); at != std::string::npos; at = bytes.find("Data\x0A", at + 1)) {
        const std::size_t len = at + 5;
        if (len + 4 > bytes.size()) break;
        std::uint32_t n = 0;
        for (int b = 0; b < 4; ++b) n |= std::uint32_t(std::uint8_t(bytes[len + b])) << (8 * b);
        if (n > 0 && len + 4 + n <= bytes.size()) return {len + 4, n};
    }
    return {std::string::npos, 0};
}

// Gives each picture of o a small bitmap, so that its stream holds a Data payload.
void GivePictures(platform::TPersistent& o)
{
    const platform::TPropertyList list = platform::PublishedOf(o);
    for (const platform::TPropInfo& p : list.Items())
        if (p.Kind == platform::tkClass && p.GetObject && !p.MakeObject && (!p.Exists || p.Exists())) try {
                if (auto* pic = dynamic_cast<platform::TPicture*>(p.GetObject())) {
                    platform::TBitmap b(4, 3);
                    b.Canvas()->Brush().SetColor(platform::clRed);
                    b.Canvas()->FillRect(platform::Rect(0, 0, 4, 3));
                    pic->SetGraphic(&b);
                }
            } catch (const std::exception&) {
            }
}

// Variant k of the component Into1 of cls on the random form of seed, read into the same
// component of that form made again: its settings changed, a child renamed in the bytes to a
// name the owner's tree holds, a link re-pointed at a component of the owner whose class it
// refuses, or the bytes damaged. "" when it is refused with the read error leaving the whole
// form as it was, or read whole. Among: Into1 stands among the form's components, linked and
// linked to, the form not laid out by hand, and the damage takes four kinds more (a value of
// another type, a value beyond the setting's range, a bad Data payload, two children of one
// name); else Into1 is added last to a form laid out by hand.
std::string OwnedVariant(const std::string& cls, std::uint32_t seed, std::uint32_t k, int& read, int& refused,
                         bool among = true)
{
    Rng pick{seed * 7919u + k};
    std::unique_ptr<platform::TForm> there, copy;
    TComponent *into = nullptr, *from = nullptr;
    const TargetAmong target{cls};
    if (among) {
        there = RandomForm(seed, &target);
        copy = RandomForm(seed, &target);
        std::vector<TComponent*> a, b;
        Tree(*there, a);
        Tree(*copy, b);
        for (TComponent* c : a)
            if (c->Name() == "Into1") into = c;
        for (TComponent* c : b)
            if (c->Name() == "Into1") from = c;
    } else {
        there = RandomForm(seed);
        copy = RandomForm(seed);
        Rng r1{seed}, r2{seed};
        into = AddOne(*there, cls, "Into1", r1);
        from = AddOne(*copy, cls, "Into1", r2);
    }
    if (!into || !from) return "";
    const std::uint32_t kind = among ? k % 9 : k % 5;
    // A series stands on a custom axis of its chart in both forms.
    for (TComponent* c : {into, from})
        if (auto* s = dynamic_cast<chart::TChartSeries*>(c); s && s->ParentChart() && k % 2 == 0) {
            chart::TChartAxis* axis = s->ParentChart()->CustomAxes().Add();
            s->SetCustomVertAxis(axis);
        }
    const std::string kidClass = GiveAChild(*from);
    if (kind == 8 && !kidClass.empty()) GiveAChild(*from, "Qkid02");
    if (kind == 7) GivePictures(*from);
    std::set<std::string> changed;
    std::set<platform::TPersistent*> seen;
    pubtest::SetAllOther(*from, "", changed, seen);
    std::vector<TComponent*> names;
    Tree(*there, names);
    std::erase_if(names, [&](TComponent* c) { return c == into || c->Name().empty(); });
    // Each link of the copy pointed at a component it takes, to be re-pointed in the bytes at
    // one of the same tree it refuses.
    std::vector<std::pair<std::string, std::string>> relinks;
    // By name: a setter may free what it replaces (a menu's own styler).
    const auto named = [&](const std::string& name) -> TComponent* {
        std::vector<TComponent*> now;
        Tree(*copy, now);
        for (TComponent* c : now)
            if (c->Name() == name) return c;
        return nullptr;
    };
    std::vector<std::string> all;
    {
        std::vector<TComponent*> now;
        Tree(*copy, now);
        for (TComponent* c : now)
            if (c != from && !c->Name().empty()) all.push_back(c->Name());
    }
    const platform::TPropertyList links = platform::PublishedOf(*from);
    // Each name the component holds (a data source, found in Loaded) given one of the tree.
    for (const platform::TPropInfo& p : links.Items())
        if (p.IsReference && p.SetStr && !p.SetComponent && p.Name != "ParentChart" && !all.empty()) try {
                p.SetStr(all[pick.Next(std::uint32_t(all.size()))]);
            } catch (const std::exception&) {
            }
    for (const platform::TPropInfo& p : links.Items()) {
        if (!p.SetComponent || !p.GetComponent || p.Name == "Parent" || all.empty()) continue;
        std::string taken, refused;
        for (std::size_t n = 0; n < all.size() && (taken.empty() || refused.empty()); ++n) {
            TComponent* c = named(all[(n + pick.Next(std::uint32_t(all.size()))) % all.size()]);
            if (!c) continue;
            try {
                p.SetComponent(c);
                if (p.GetComponent() == c && taken.empty()) taken = c->Name();
            } catch (const std::exception&) {
                if (refused.empty()) refused = c->Name();
            }
        }
        if (!taken.empty() && !refused.empty()) {
            try {
                p.SetComponent(named(taken));
                relinks.push_back({taken, refused});
            } catch (const std::exception&) {
            }
        }
    }
    std::string bytes;
    try {
        bytes = pubtest::Write(*from);
    } catch (const std::exception&) {
        return "";
    }
    if ((kind == 0 || kind == 2) && !kidClass.empty() && !names.empty())
        ReplaceFirst(bytes, Short(kidClass) + Short("Qkid01"),
                     Short(kidClass) + Short(names[pick.Next(std::uint32_t(names.size()))]->Name()));
    if (kind == 1 || kind == 2)
        for (const auto& [taken, refused] : relinks) ReplaceFirst(bytes, "\x07" + Short(taken), "\x07" + Short(refused));
    if (kind == 3) bytes = Variant(bytes, k);
    if (kind == 4) {
        // A name the stream holds after the component's own (a link, a data source, a name read
        // in Loaded), or a custom axis's index, given to another component of the tree, to the
        // component itself or to none there is.
        std::vector<std::string> held;
        const std::size_t own = 4 + 1 + cls.size() + 1 + 5;
        for (const std::string& n : all)
            if (bytes.find(Short(n), own) != std::string::npos) held.push_back(n);
        std::vector<std::string> to = all;
        to.push_back("Into1");
        to.push_back("Nowhere1");
        if (!held.empty()) {
            const std::string& n = held[pick.Next(std::uint32_t(held.size()))];
            const std::size_t at = bytes.find(Short(n), own);
            bytes.replace(at, n.size() + 1, Short(to[pick.Next(std::uint32_t(to.size()))]));
        }
        for (const char* axis : {"CustomVertAxis", "CustomHorizAxis"})
            if (const std::size_t at = bytes.find(Short(axis)); at != std::string::npos && pick.Next(2))
                bytes.replace(at + Short(axis).size(), 2, "\x02" + std::string(1, char(1 + pick.Next(3))));
    }
    if (kind >= 5 && kind <= 7) {
        const std::vector<TEntryAt> entries = TopEntries(bytes);
        const std::pair<std::size_t, std::size_t> data = BinaryAt(bytes, 0);
        if (kind == 7 && data.first != std::string::npos) {
            // The payload's header or a byte inside it changed, its length kept.
            const std::size_t n = std::min<std::size_t>(data.second, 1 + pick.Next(16));
            const std::size_t at = pick.Next(2) ? data.first : data.first + pick.Next(std::uint32_t(data.second));
            for (std::size_t b = 0; b < n && at + b < data.first + data.second; ++b) bytes[at + b] = char(pick.Next(256));
        } else if (!entries.empty()) {
            // The entry's value replaced: of another type (kind 5, and 7 where no Data is),
            // or beyond its range (6), a whole number or a choice preferred.
            std::vector<const TEntryAt*> ranged;
            for (const TEntryAt& e : entries)
                if (IsWhole(e.type) || e.type == platform::vaIdent || e.type == platform::vaSet) ranged.push_back(&e);
            const TEntryAt& e = kind == 6 && !ranged.empty() ? *ranged[pick.Next(std::uint32_t(ranged.size()))]
                                                             : entries[pick.Next(std::uint32_t(entries.size()))];
            bytes.replace(e.value, e.end - e.value, kind == 6 ? OutOfRange(e.type, pick) : OtherType(e.type));
        }
    }
    if (kind == 8 && !kidClass.empty())
        ReplaceFirst(bytes, Short(kidClass) + Short("Qkid02"), Short(kidClass) + Short("Qkid01"));
    // Walking the settings makes the parts made on first use (a marks' callout): walked once first.
    Deep(*there);
    const std::string before = Deep(*there);
    platform::TMemoryStream m(bytes);
    std::string reason;
    ++read;
    try {
        m.ReadComponent(into);
        return "";
    } catch (const platform::EReadError& e) {
        reason = e.what();
    } catch (const std::exception& e) {
        return std::string("another error: ") + e.what();
    }
    ++refused;
    const std::string after = Deep(*there);
    if (after == before) return "";
    return "refused (" + reason + "), yet the form changed " + Parted(before, after);
}

}  // namespace

namespace {

// The classes whose variants read into one of them on a form are not refused cleanly.
std::vector<std::string> RefusedOnForms()
{
    const int count = FromEnv("KORVELO_STREAM_OWNED_VARIANTS", 2);
    const char* only = std::getenv("KORVELO_STREAM_CLASS");
    std::vector<std::string> problems;
    // Each class starts at another kind of variant, past KORVELO_STREAM_VARIANT_FIRST (0).
    std::uint32_t first = std::uint32_t(FromEnv("KORVELO_STREAM_VARIANT_FIRST", 0));
    for (const std::string& cls : Classes()) {
        ++first;
        if (only && *only && cls != only) continue;
        const testsupport::ForkedResult r = testsupport::RunForked(
            [&cls, count, first] {
                std::string out;
                int read = 0, refused = 0;
                for (std::uint32_t k = first; k < first + std::uint32_t(count); ++k)
                    if (const std::string p = OwnedVariant(cls, 2000u + k / 4u, k, read, refused); !p.empty())
                        out += " variant " + std::to_string(k) + ": " + p + ";";
                ReportCounts(cls, refused, read - refused);
                return out;
            },
            60 + 3 * count);
        if (!r.ok()) problems.push_back(cls + ": " + r.Describe());
    }
    return problems;
}

}  // namespace

TEST(StreamGenerators, ARefusedReadIntoAComponentOnAFormLeavesTheFormAsItWas)
{
    platform::EnsurePlatform();
    const std::vector<std::string> problems = RefusedOnForms();
    EXPECT_TRUE(problems.empty()) << problems.size() << " classes:\n" << pubtest::Listed(problems);
}

// Variants of the component added last to a form laid out by hand, once refused with the
// form left changed where the read's own undo alone gave back what it touched: stylers
// whose elements their second Loaded emptied, controls whose read re-laid out a neighbour,
// Parent flags and radio buttons, series whose stacking moved their neighbours', panels whose
// group set its hidden scroll bar.
TEST(StreamGenerators, RefusedVariantsOnAFormOnceNotUndoneAreUndone)
{
    platform::EnsurePlatform();
    const struct {
        const char* cls;
        std::uint32_t k;
    } once[] = {
        {"TExHTMLMemoStyler", 78}, {"TExHTMLMemoStyler", 88}, {"TExJSMemoStyler", 58}, {"TExWebMemoStyler", 108},
        {"TStatusBar", 152}, {"TFlatPanel", 157}, {"TFlatPanel", 189}, {"TRadioButton", 268}, {"TLineSeries", 383},
        {"TExPanel", 337},   {"TExPanel", 339},
    };
    std::vector<std::string> problems;
    for (const auto& [cls, k] : once) {
        const std::string name = cls;
        const std::uint32_t variant = k;
        const testsupport::ForkedResult r = testsupport::RunForked(
            [name, variant] {
                int read = 0, refused = 0;
                const std::string p = OwnedVariant(name, 2000u + variant / 4u, variant, read, refused, false);
                if (p.empty() && refused == 0) return std::string("read whole, no longer refused");
                return p;
            },
            60);
        if (!r.ok()) problems.push_back(name + " variant " + std::to_string(k) + ": " + r.Describe());
    }
    EXPECT_TRUE(problems.empty()) << pubtest::Listed(problems);
}

namespace {

// A component of the class named, named so, where it is a T and passes also; else none, and
// nothing made is kept.
template <class T>
T* MakeAs(const std::string& cls, TComponent* owner, const std::string& name,
          const std::function<bool(TComponent&)>& also = {})
{
    try {
        std::unique_ptr<TComponent> c(platform::FindClass(cls)(owner));
        auto* t = dynamic_cast<T*>(c.get());
        if (!t || (also && !also(*c))) return nullptr;
        t->SetName(name);
        c.release();
        return t;
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

// Two buttons of one group on a form, the first down (or checked): a read into the second that
// sets its Down (Checked) and is refused gives the first its Down back. Every registered kind
// of grouped button, radio buttons too.
TEST(StreamGenerators, ARefusedReadIntoAGroupedButtonGivesTheGroupBackItsDownButton)
{
    platform::EnsurePlatform();
    const auto set = [](TComponent& c, const std::string& prop, std::int64_t v) {
        const platform::TPropertyList list = platform::PublishedOf(c);
        if (const platform::TPropInfo* p = list.Find(prop); p && p->SetOrd) p->SetOrd(v);
    };
    const auto get = [](TComponent& c, const std::string& prop) {
        const platform::TPropertyList list = platform::PublishedOf(c);
        const platform::TPropInfo* p = list.Find(prop);
        return p && p->GetOrd && p->GetOrd() != 0;
    };
    std::vector<std::string> problems;
    int kinds = 0;
    for (const std::string& cls : Classes()) {
        auto form = std::make_unique<platform::TForm>(nullptr);
        form->SetName("Form1");
        const auto make = [&](TComponent* owner, const char* name) {
            return MakeAs<platform::TControl>(cls, owner, name, [](TComponent& c) {
                return dynamic_cast<platform::IGroupedButton*>(&c) != nullptr;
            });
        };
        platform::TControl* first = make(form.get(), "Down1");
        if (!first) continue;
        // Down in a group by GroupIndex, else Checked among the parent's; a grouped button that
        // publishes neither (a part of an edit) is not read so.
        const platform::TPropertyList published = platform::PublishedOf(*first);
        const bool indexed = published.Find("Down") && published.Find("GroupIndex");
        if (!indexed && !published.Find("Checked")) continue;
        const std::string down = indexed ? "Down" : "Checked";
        ++kinds;
        platform::TControl* second = make(form.get(), "Up1");
        for (platform::TControl* b : {first, second}) {
            b->SetParent(form.get());
            set(*b, "GroupIndex", 1);
        }
        set(*first, down, 1);
        // The second's stream with Down set, cut short before its end.
        std::unique_ptr<platform::TControl> alone(make(nullptr, "Up1"));
        set(*alone, "GroupIndex", 1);
        set(*alone, down, 1);
        std::string bytes = pubtest::Write(*alone);
        bytes.resize(bytes.size() - 2);
        if (!get(*first, down) || !get(*alone, down)) {
            problems.push_back(cls + ": not " + down + " as set");
            continue;
        }
        const std::string before = Deep(*form);
        platform::TMemoryStream m(bytes);
        try {
            m.ReadComponent(second);
            problems.push_back(cls + ": a stream cut short was read");
            continue;
        } catch (const platform::EReadError&) {
        }
        if (!get(*first, down) || get(*second, down)) problems.push_back(cls + ": the group's " + down + " moved");
        if (const std::string after = Deep(*form); after != before) problems.push_back(cls + ": " + Parted(before, after));
    }
    EXPECT_GE(kinds, 5);
    EXPECT_TRUE(problems.empty()) << pubtest::Listed(problems);
}

// Two series of one class in a chart, the first given a setting while alone there: a read into
// the second that sets that setting to another value and is refused leaves the first as it
// was, though the setter writes it into the chart's series of its kind (stacking, a circle and
// its radii, a bar's slot). Every registered series, every published number and choice.
TEST(StreamGenerators, ARefusedReadIntoASeriesGivesTheChartsOtherSeriesTheirSettingsBack)
{
    platform::EnsurePlatform();
    std::vector<std::string> problems;
    int series = 0, settings = 0;
    for (const std::string& cls : Classes()) {
        const auto make = [&cls](TComponent* owner, const char* name) {
            return MakeAs<chart::TChartSeries>(cls, owner, name);
        };
        std::unique_ptr<chart::TChartSeries> probe(make(nullptr, "B1"));
        if (!probe) continue;
        ++series;
        std::vector<std::string> names;
        const platform::TPropertyList own = platform::PublishedOf(*probe);
        for (const platform::TPropInfo& p : own.Items())
            if ((p.Kind == platform::tkEnumeration || p.Kind == platform::tkInteger || p.Kind == platform::tkSet) &&
                p.SetOrd && p.GetOrd)
                names.push_back(p.Name);
        for (const std::string& name : names) {
            auto form = std::make_unique<platform::TForm>(nullptr);
            form->SetName("Form1");
            auto* ch = new chart::TChart(form.get());
            ch->SetName("Chart1");
            ch->SetParent(form.get());
            chart::TChartSeries* first = make(form.get(), "A1");
            first->SetParentChart(ch);
            // Changes the setting to the first value that takes; false where none does.
            const auto change = [&name](chart::TChartSeries& s, const std::string& from) {
                const platform::TPropertyList list = platform::PublishedOf(s);
                const platform::TPropInfo* p = list.Find(name);
                for (auto& set : pubtest::Candidates(*p)) {
                    try {
                        set(*p);
                    } catch (const std::exception&) {
                        continue;
                    }
                    if (std::to_string(p->GetOrd()) != from) return true;
                }
                return false;
            };
            if (!change(*first, pubtest::ValueAt(*first, name))) continue;
            chart::TChartSeries* second = make(form.get(), "B1");
            second->SetParentChart(ch);
            // The second's stream with the setting another than its own, cut short.
            std::unique_ptr<chart::TChartSeries> alone(make(nullptr, "B1"));
            if (!change(*alone, pubtest::ValueAt(*second, name))) continue;
            std::string bytes = pubtest::Write(*alone);
            bytes.resize(bytes.size() - 2);
            ++settings;
            const std::string before = Deep(*form);
            platform::TMemoryStream m(bytes);
            try {
                m.ReadComponent(second);
                problems.push_back(cls + "." + name + ": a stream cut short was read");
                continue;
            } catch (const platform::EReadError&) {
            }
            if (const std::string after = Deep(*form); after != before)
                problems.push_back(cls + "." + name + ": " + Parted(before, after));
        }
    }
    EXPECT_GE(series, 10);
    EXPECT_GE(settings, 100);
    EXPECT_TRUE(problems.empty()) << pubtest::Listed(problems);
}

// A number at -0 that a refused read set to 0 is given back as -0, bit for bit: every
// number of every registered class that holds -0 and writes 0 (one whose default is not 0).
TEST(StreamGenerators, ARefusedReadThatSetZeroGivesBackMinusZero)
{
    platform::EnsurePlatform();
    std::vector<std::string> problems;
    int checked = 0;
    const auto make = [](const std::string& cls) -> std::unique_ptr<TComponent> {
        try {
            std::unique_ptr<TComponent> c(platform::FindClass(cls)(nullptr));
            if (c) c->SetName("Zero1");
            return c;
        } catch (const std::exception&) {
            return nullptr;
        }
    };
    for (const std::string& cls : Classes()) {
        std::unique_ptr<TComponent> probe = make(cls);
        if (!probe) continue;
        const platform::TPropertyList list = platform::PublishedOf(*probe);
        for (const platform::TPropInfo& p : list.Items()) {
            if (p.Kind != platform::tkFloat || !p.SetFloat || !p.GetFloat || !p.FloatDefault || *p.FloatDefault == 0 ||
                (p.Stored && !p.Stored()))
                continue;
            std::unique_ptr<TComponent> into = make(cls), alone = make(cls);
            const platform::TPropertyList in = platform::PublishedOf(*into), other = platform::PublishedOf(*alone);
            try {
                in.Find(p.Name)->SetFloat(-0.0);
                other.Find(p.Name)->SetFloat(0.0);
            } catch (const std::exception&) {
                continue;
            }
            const double was = in.Find(p.Name)->GetFloat();
            if (was != 0 || !std::signbit(was) || other.Find(p.Name)->GetFloat() != 0) continue;
            std::string bytes = pubtest::Write(*alone);
            bytes.resize(bytes.size() - 2);
            platform::TMemoryStream m(bytes);
            try {
                m.ReadComponent(into.get());
                continue;
            } catch (const std::exception&) {
            }
            ++checked;
            const double now = platform::PublishedOf(*into).Find(p.Name)->GetFloat();
            if (now != 0 || !std::signbit(now)) problems.push_back(cls + "." + p.Name + ": " + std::to_string(now));
        }
    }
    EXPECT_GE(checked, 1);
    EXPECT_TRUE(problems.empty()) << pubtest::Listed(problems);
}

namespace {

// Calls every published getter of o, sub-objects walked (absent ones asked for too).
void AskEveryGetter(platform::TPersistent& o, std::set<platform::TPersistent*>& seen)
{
    if (!seen.insert(&o).second) return;
    const platform::TPropertyList list = platform::PublishedOf(o);
    for (const platform::TPropInfo& p : list.Items()) {
        if (p.Exists) (void)p.Exists();
        if (p.Stored) (void)p.Stored();
        if (p.GetComponent) (void)p.GetComponent();
        if (p.GetOrd) (void)p.GetOrd();
        if (p.GetFloat) (void)p.GetFloat();
        if (p.GetStr) (void)p.GetStr();
        if (p.GetWStr) (void)p.GetWStr();
        if (p.GetLines) (void)p.GetLines();
        if (p.GetStrings) (void)p.GetStrings();
        if (p.GetObject) {
            platform::TPersistent* sub = p.GetObject();
            if (!sub || dynamic_cast<TComponent*>(sub)) continue;
            if (auto* c = dynamic_cast<platform::TCollection*>(sub)) {
                for (int i = 0; i < c->Count(); ++i) AskEveryGetter(*c->Items(i), seen);
                continue;
            }
            AskEveryGetter(*sub, seen);
        }
    }
}
void AskAll(TComponent& form, bool asked)
{
    if (!asked) return;
    std::set<platform::TPersistent*> seen;
    for (int i = 0; i < form.ComponentCount(); ++i) AskEveryGetter(*form.Components(i), seen);
    AskEveryGetter(form, seen);
}

}  // namespace

// Every registered class placed in a form: every published getter of it and its parts asked
// (parts absent asked for too) changes nothing the form writes.
TEST(StreamGenerators, AskingEveryGetterOfEveryClassChangesNothingWritten)
{
    platform::EnsurePlatform();
    std::vector<std::string> problems;
    for (const std::string& cls : Classes()) {
        Rng rng{7};
        auto form = std::make_unique<platform::TForm>(nullptr);
        form->SetName("Form1");
        if (!AddOne(*form, cls, "Placed1", rng)) continue;
        const std::string before = pubtest::Write(*form);
        std::set<platform::TPersistent*> seen;
        for (int i = 0; i < form->ComponentCount(); ++i) AskEveryGetter(*form->Components(i), seen);
        AskEveryGetter(*form, seen);
        const std::string after = pubtest::Write(*form);
        if (after != before) {
            std::size_t at = 0;
            while (at < before.size() && at < after.size() && before[at] == after[at]) ++at;
            problems.push_back(cls + ": " + std::to_string(before.size()) + " -> " + std::to_string(after.size()) +
                               " bytes, from byte " + std::to_string(at) + ": " +
                               pubtest::Escape(after.substr(at > 20 ? at - 20 : 0, 60)));
        }
    }
    EXPECT_TRUE(problems.empty()) << pubtest::Listed(problems);
}
