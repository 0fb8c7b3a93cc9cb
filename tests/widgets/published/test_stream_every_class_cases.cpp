// Every class a user makes and places, written in a form (and alone) with a few settings
// changed, read back in another process as a new component: of the same class, the settings
// kept, written again the same bytes. A form holding a class no stream names writes a stream
// that is read, or refuses to write and leaves the stream as it was. Hidden tool buttons and a
// grid whose columns scale with it keep their places and widths on every trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PublishedWalk.h"
#include "SweptClasses.h"
#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "platform/controls/ActnList.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Controls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/controls/PageControl.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/Forms.h"
#include "support/ForkedCase.h"
#include "support/TestSupport.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartFunctions.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartSeries.h"
#include "widgets/chart/ChartTools.h"
#include "widgets/frame/ExPageControl.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/GridOptions.h"

using namespace platform;

namespace {

std::unique_ptr<TForm> NewForm()
{
    EnsurePlatform();
    auto form = std::make_unique<TForm>(nullptr);
    form->SetName("Form1");
    form->SetBounds(0, 0, 640, 480);
    return form;
}

using pubtest::Write;

// ---------------------------------------------------------------- every class, read elsewhere

const char* const kDirVar = "KORVELO_EVERY_CLASS_DIR";

// The settings a case changes, where the class publishes them.
const char* const kSettingNames[] = {"Visible", "Enabled", "Caption", "Text", "Title", "Color", "Tag"};

// The changed settings of c, as text by name.
std::map<std::string, std::string> SettingsOf(TComponent& c)
{
    std::map<std::string, std::string> m;
    const TPropertyList list = PublishedOf(c);
    for (const char* n : kSettingNames)
        if (const TPropInfo* p = list.Find(n); p && !pubtest::IsSubObject(*p)) m[n] = pubtest::ValueText(*p);
    return m;
}

// A caption (else a text, else a title), a colour, Visible and Enabled off, and a tag on what
// has none of these: the names of those the class publishes and its setters took.
std::vector<std::string> ChangeSettings(TComponent& c)
{
    std::vector<std::string> changed;
    const TPropertyList list = PublishedOf(c);
    const auto set = [&](const char* n, const std::function<void(const TPropInfo&)>& to) {
        const TPropInfo* p = list.Find(n);
        if (!p || pubtest::IsSubObject(*p)) return false;
        const std::string was = pubtest::ValueText(*p);
        try {
            to(*p);
        } catch (const std::exception&) {
            return false;
        }
        if (pubtest::ValueText(*p) == was) return false;
        changed.push_back(n);
        return true;
    };
    const auto off = [](const TPropInfo& p) {
        if (p.Kind == tkEnumeration && p.SetOrd) p.SetOrd(0);
    };
    const auto text = [](const TPropInfo& p) {
        if (p.Kind == tkString && p.SetStr && !p.IsReference) p.SetStr("X1 set");
    };
    // As a user does: the text and the colour first, then hidden and disabled (a disabled
    // edit shows its disabled colour, on reading too).
    if (!set("Caption", text) && !set("Text", text)) set("Title", text);
    set("Color", [](const TPropInfo& p) {
        if (p.IsColor && p.SetOrd) p.SetOrd(clYellow);
    });
    set("Visible", off);
    set("Enabled", off);
    if (changed.empty()) set("Tag", [](const TPropInfo& p) {
        if (p.Kind == tkInteger && p.SetOrd) p.SetOrd(7);
    });
    return changed;
}

// The component a user gets by placing cls on form: a series in a chart, a tool on a chart
// with a series, a function feeding a series, a menu item in a menu, a tool button on a tool
// bar, a tab sheet in its page control, an action in a list, any other control on the form
// with some bounds, the rest owned only. Null for a form, which no form holds.
TComponent* Place(TForm& form, const std::string& cls)
{
    TComponent* c = sweep::Factory(cls)(&form);
    if (!c) return nullptr;
    if (dynamic_cast<TCustomForm*>(c)) {
        delete c;
        return nullptr;
    }
    const auto newChart = [&form] {
        auto* ch = new chart::TChart(&form);
        ch->SetName("Chart1");
        ch->SetParent(&form);
        ch->SetBounds(0, 0, 300, 200);
        return ch;
    };
    const auto newPoints = [&form](chart::TChart* ch, const char* name) {
        auto* s = new chart::TLineSeries(&form);
        s->SetName(name);
        ch->AddSeries(s);
        for (int i = 0; i < 4; ++i) s->AddXY(i, 1 + i % 3);
        return s;
    };
    if (auto* s = dynamic_cast<chart::TChartSeries*>(c)) {
        newChart()->AddSeries(s);
        for (int i = 0; i < 4; ++i) s->AddXY(i, 2 + i % 3);
    } else if (auto* t = dynamic_cast<chart::TChartCustomTool*>(c)) {
        chart::TChart* ch = newChart();
        chart::TLineSeries* points = newPoints(ch, "Points1");
        t->SetParentChart(ch);
        if (auto* ts = dynamic_cast<chart::TChartCustomToolSeries*>(c)) ts->SetSeries(points);
        if (auto* ta = dynamic_cast<chart::TChartCustomToolAxis*>(c)) ta->SetAxis(&ch->LeftAxis());
    } else if (auto* e = dynamic_cast<chart::TCustomChartElement*>(c)) {
        e->SetParentChart(newChart());
    } else if (auto* f = dynamic_cast<chart::TChartFunction*>(c)) {
        chart::TChart* ch = newChart();
        chart::TLineSeries* points = newPoints(ch, "Points1");
        auto* fed = new chart::TLineSeries(&form);
        fed->SetName("Fed1");
        ch->AddSeries(fed);
        fed->SetDataSource(points);
        fed->SetFunction(f);
    } else if (auto* item = dynamic_cast<TMenuItem*>(c)) {
        auto* menu = new TMainMenu(&form);
        menu->SetName("Menu1");
        menu->Items()->Add(item);
    } else if (auto* a = dynamic_cast<TBasicAction*>(c)) {
        auto* list = new TActionList(&form);
        list->SetName("Actions1");
        list->Add(a);
    } else if (auto* b = dynamic_cast<TToolButton*>(c)) {
        auto* bar = new TToolBar(&form);
        bar->SetName("Bar1");
        bar->SetParent(&form);
        b->SetParent(bar);
    } else if (auto* sheet = dynamic_cast<TTabSheet*>(c)) {
        auto* pages = new TPageControl(&form);
        pages->SetName("Pages1");
        pages->SetParent(&form);
        pages->SetBounds(8, 8, 300, 200);
        sheet->SetPageControl(pages);
    } else if (auto* exSheet = dynamic_cast<frame::TExTabSheet*>(c)) {
        auto* pages = new frame::TExPageControl(&form);
        pages->SetName("Pages1");
        pages->SetParent(&form);
        pages->SetBounds(8, 8, 300, 200);
        exSheet->SetExPageControl(pages);
    } else if (auto* ctl = dynamic_cast<TControl*>(c)) {
        ctl->SetParent(&form);
        ctl->SetBounds(16, 24, 120, 48);
    }
    return c;
}

// One stream of a case: what was written and what its X1 must read back as.
struct Written {
    std::string what;   // "TBevel in a form"
    std::string want;   // "class=..." and the changed settings, a line each
};

// The child's part: each stream read into a new component, in a process of its own each; X1
// (the stream's top component when it is no form) reported by class and settings, and the
// whole written again.
void ReadEach(const std::string& dir)
{
    const int n = std::atoi(pubtest::Load(dir + "/count").c_str());
    for (int i = 0; i < n; ++i) {
        const std::string base = dir + "/" + std::to_string(i);
        const testsupport::ForkedResult r = testsupport::RunForked([&base]() -> std::string {
            std::string report;
            try {
                TMemoryStream m(pubtest::Load(base + ".stream"));
                std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
                TComponent* x = back->Name() == "X1" ? back.get() : back->FindComponent("X1");
                if (!x) {
                    report = "no X1";
                } else {
                    std::map<std::string, std::string> got = SettingsOf(*x);
                    got["class"] = x->ClassName();
                    report = pubtest::Join(got);
                }
                pubtest::Save(base + ".got", Write(*back));
            } catch (const std::exception& e) {
                report = std::string("refused: ") + e.what();
            }
            pubtest::Save(base + ".report", report);
            return "";
        }, 30);
        if (!r.ok()) pubtest::Save(base + ".report", "read " + r.Describe());
    }
}

// Writes each case's stream in a process of its own (make returns the component to write, X1
// in it), reads them all in another process of this binary, and lists what read back otherwise;
// unmade lists the classes whose making itself failed.
std::vector<std::string> WrittenAndReadElsewhere(const std::string& test, const std::vector<std::string>& classes,
                                                 const std::function<TComponent*(const std::string&, std::unique_ptr<TComponent>&)>& make,
                                                 const std::string& where, int& cases,
                                                 std::vector<std::string>& unmade)
{
    testsupport::TempDir dir("every-class");
    std::vector<std::string> problems;
    std::vector<Written> written;
    for (const std::string& cls : classes) {
        const std::string base = dir.file(std::to_string(written.size()));
        const testsupport::ForkedResult r = testsupport::RunForked([&]() -> std::string {
            std::unique_ptr<TComponent> keep;
            TComponent* top = nullptr;
            pubtest::Save(base + ".stage", "making");
            try {
                top = make(cls, keep);
            } catch (const std::exception&) {
                pubtest::Save(base + ".want", "skip");  // not made so: no case
                return "";
            }
            if (!top) {
                pubtest::Save(base + ".want", "skip");
                return "";
            }
            pubtest::Save(base + ".stage", "made");
            TComponent* x = top->Name() == "X1" ? top : top->FindComponent("X1");
            if (!x) return "no X1 made";
            ChangeSettings(*x);
            std::map<std::string, std::string> want = SettingsOf(*x);
            want["class"] = x->ClassName();
            std::string bytes;
            try {
                bytes = Write(*top);
            } catch (const std::exception& e) {
                return std::string("write refused: ") + e.what();
            }
            pubtest::Save(base + ".stream", bytes);
            pubtest::Save(base + ".want", pubtest::Join(want));
            return "";
        }, 30);
        if (!r.ok()) {
            if (pubtest::Load(base + ".stage") == "making") unmade.push_back(cls + ": " + r.Describe());
            else problems.push_back(cls + " " + where + ": " + r.Describe());
            continue;
        }
        const std::string want = pubtest::Load(base + ".want");
        if (want == "skip") continue;
        written.push_back({cls + " " + where, want});
    }
    // Only the streams written are numbered, in turn.
    pubtest::Save(dir.file("count"), std::to_string(written.size()));
    cases = int(written.size());
    if (!pubtest::InChild(test, kDirVar, dir.str())) problems.push_back("the reading process failed");
    for (std::size_t i = 0; i < written.size(); ++i) {
        const std::string base = dir.file(std::to_string(i));
        const std::string report = pubtest::Load(base + ".report");
        const Written& w = written[i];
        const auto want = pubtest::Parse(w.want), got = pubtest::Parse(report);
        if (got.empty() || !got.count("class")) {
            problems.push_back(w.what + ": " + (report.empty() ? std::string("nothing read") : report));
            continue;
        }
        std::string said;
        for (const auto& [k, v] : want)
            if (!got.count(k) || got.at(k) != v) said += " " + k + ": " + v + " -> " + (got.count(k) ? got.at(k) : "?");
        if (pubtest::Load(base + ".got") != pubtest::Load(base + ".stream")) said += " written otherwise once read";
        if (!said.empty()) problems.push_back(w.what + ":" + said);
    }
    return problems;
}

}  // namespace

// A class not made so (a form, which no form holds) is no case.
TEST(StreamEveryClassCases, EveryClassPlacedInAFormReadsBackWithItsSettings)
{
    EnsurePlatform();
    if (const char* dir = std::getenv(kDirVar)) {
        ReadEach(dir);
        return;
    }
    int cases = 0;
    std::vector<std::string> unmade;
    const std::vector<std::string> problems = WrittenAndReadElsewhere(
        "StreamEveryClassCases.EveryClassPlacedInAFormReadsBackWithItsSettings", sweep::ClassNames(),
        [](const std::string& cls, std::unique_ptr<TComponent>& keep) -> TComponent* {
            auto form = NewForm();
            TComponent* x = Place(*form, cls);
            if (!x) return nullptr;
            x->SetName("X1");
            keep = std::move(form);
            return keep.get();
        },
        "in a form", cases, unmade);
    EXPECT_TRUE(unmade.empty()) << "not placed:\n" << pubtest::Listed(unmade);
    EXPECT_GT(cases, 100);
    EXPECT_TRUE(problems.empty()) << problems.size() << " of " << cases << " classes:\n" << pubtest::Listed(problems);
}

// A class made only with an owner is no case.
TEST(StreamEveryClassCases, EveryClassMadeWithoutAnOwnerReadsBackWithItsSettings)
{
    EnsurePlatform();
    if (const char* dir = std::getenv(kDirVar)) {
        ReadEach(dir);
        return;
    }
    int cases = 0;
    std::vector<std::string> unmade;
    const std::vector<std::string> problems = WrittenAndReadElsewhere(
        "StreamEveryClassCases.EveryClassMadeWithoutAnOwnerReadsBackWithItsSettings", sweep::ClassNames(),
        [](const std::string& cls, std::unique_ptr<TComponent>& keep) -> TComponent* {
            if (sweep::NeedsAFormOfItsOwn(cls)) return nullptr;
            keep.reset(sweep::Factory(cls)(nullptr));
            if (!keep) return nullptr;
            keep->SetName("X1");
            return keep.get();
        },
        "alone", cases, unmade);
    // Made only with an owner: no case.
    if (!unmade.empty()) std::printf("not made without an owner:\n%s", pubtest::Listed(unmade).c_str());
    EXPECT_GT(cases, 100);
    EXPECT_TRUE(problems.empty()) << problems.size() << " of " << cases << " classes:\n" << pubtest::Listed(problems);
}

// ---------------------------------------------------------------- a class no stream names

namespace {

// A panel of the test's own: no stream names its class.
class TLocalPanel : public TPanel {
public:
    using TPanel::TPanel;
};

}  // namespace

// The form holding it is written and read, or its write is refused and the stream written into
// holds what it held before: nothing half written reaches the caller.
TEST(StreamEveryClassCases, AClassNoStreamNamesIsWrittenReadablyOrNotAtAll)
{
    const struct {
        const char* what;
        std::function<TComponent*(TForm&)> make;  // the component to write
    } cases[] = {
        {"on the form",
         [](TForm& f) -> TComponent* {
             auto* p = new TLocalPanel(&f);
             p->SetName("Local1");
             p->SetParent(&f);
             p->SetBounds(8, 8, 100, 60);
             p->SetCaption("local");
             return &f;
         }},
        {"in a panel of the form, after a registered control",
         [](TForm& f) -> TComponent* {
             auto* e = new TEdit(&f);
             e->SetName("Edit1");
             e->SetParent(&f);
             auto* outer = new TPanel(&f);
             outer->SetName("Panel1");
             outer->SetParent(&f);
             outer->SetBounds(8, 40, 200, 120);
             auto* p = new TLocalPanel(&f);
             p->SetName("Local1");
             p->SetParent(outer);
             p->SetBounds(4, 4, 80, 40);
             return &f;
         }},
        {"holding a registered control",
         [](TForm& f) -> TComponent* {
             auto* p = new TLocalPanel(&f);
             p->SetName("Local1");
             p->SetParent(&f);
             p->SetBounds(8, 8, 200, 100);
             auto* e = new TEdit(&f);
             e->SetName("Edit1");
             e->SetParent(p);
             return &f;
         }},
        {"written alone",
         [](TForm& f) -> TComponent* {
             auto* p = new TLocalPanel(&f);
             p->SetName("Local1");
             p->SetParent(&f);
             p->SetColor(clAqua);
             return p;
         }},
    };
    const std::string before = std::string("kept") + std::string(3, '\0') + "bytes";
    for (const auto& k : cases) {
        for (const std::int64_t at : {std::int64_t(0), std::int64_t(4), std::int64_t(before.size())}) {
            SCOPED_TRACE(std::string(k.what) + ", written at " + std::to_string(at));
            auto form = NewForm();
            TComponent* top = k.make(*form);
            TMemoryStream m(before);
            m.SetPosition(at);
            std::string refused;
            try {
                m.WriteComponent(top);
            } catch (const std::exception& e) {
                refused = e.what();
            }
            if (!refused.empty()) {
                EXPECT_EQ(m.DataString(), before) << "refused (" << refused << ") with bytes left behind";
                EXPECT_EQ(m.Size(), std::int64_t(before.size()));
                EXPECT_EQ(m.Position(), at);
                continue;
            }
            const std::string bytes = m.DataString().substr(std::size_t(at));
            const bool alone = top != form.get();
            form.reset();
            std::unique_ptr<TComponent> back;
            TComponent* root = nullptr;
            try {
                TMemoryStream in(bytes);
                // The stream's root is read into a component its reader makes and places as
                // it stood; only what it holds is made by class name.
                if (alone) {
                    auto holder = NewForm();
                    auto* p = new TLocalPanel(holder.get());
                    p->SetParent(holder.get());
                    back = std::move(holder);
                    root = in.ReadComponent(p);
                } else {
                    back.reset(in.ReadComponent(nullptr));
                    root = back.get();
                }
            } catch (const std::exception& e) {
                ADD_FAILURE() << "written, then refused: " << e.what();
                continue;
            }
            TComponent* local = root->Name() == "Local1" ? root : root->FindComponent("Local1");
            ASSERT_NE(local, nullptr);
            EXPECT_NE(dynamic_cast<TPanel*>(local), nullptr) << local->ClassName();
            EXPECT_EQ(Write(*root), bytes);
        }
    }
}

// ---------------------------------------------------------------- hidden tool buttons

TEST(StreamEveryClassCases, HiddenToolButtonsReadBackHiddenWhereTheyWere)
{
    const struct {
        const char* what;
        int buttons;
        std::vector<int> hidden;
        bool hideFirst;  // hidden before it goes on the bar
        TAlign align;
    } cases[] = {
        {"one button, hidden", 1, {0}, false, alTop},
        {"the middle one of three hidden", 3, {1}, false, alTop},
        {"the middle one of three hidden before it is placed", 3, {1}, true, alTop},
        {"the first and the last of three hidden", 3, {0, 2}, false, alTop},
        {"the middle one of three hidden, the bar not aligned", 3, {1}, false, alNone},
        {"two of four hidden, side by side between shown ones", 4, {1, 2}, false, alTop},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        auto form = NewForm();
        auto* bar = new TToolBar(form.get());
        bar->SetName("Bar1");
        bar->SetParent(form.get());
        bar->SetAlign(k.align);
        bar->SetBounds(4, 4, 300, 30);
        std::vector<std::string> names;
        for (int i = 0; i < k.buttons; ++i) {
            auto* b = new TToolButton(form.get());
            b->SetName("Button" + std::to_string(i + 1));
            names.push_back(b->Name());
            const bool hide = std::find(k.hidden.begin(), k.hidden.end(), i) != k.hidden.end();
            if (hide && k.hideFirst) b->SetVisible(false);
            b->SetParent(bar);
            if (hide && !k.hideFirst) b->SetVisible(false);
        }
        struct Was {
            bool visible;
            TRect bounds;
            int index;
        };
        std::map<std::string, Was> was;
        for (const std::string& n : names) {
            auto* b = dynamic_cast<TToolButton*>(form->FindComponent(n));
            was[n] = Was{b->Visible(), b->BoundsRect(), b->Index()};
        }
        std::string bytes = Write(*form);
        form.reset();
        const std::string first = bytes;
        for (int trip = 1; trip <= 2; ++trip) {
            TMemoryStream m(bytes);
            std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
            auto* rbar = dynamic_cast<TToolBar*>(back->FindComponent("Bar1"));
            ASSERT_NE(rbar, nullptr);
            EXPECT_EQ(rbar->ButtonCount(), k.buttons) << "trip " << trip;
            for (const std::string& n : names) {
                auto* b = dynamic_cast<TToolButton*>(back->FindComponent(n));
                ASSERT_NE(b, nullptr) << n;
                EXPECT_EQ(b->Parent(), rbar) << n;
                EXPECT_EQ(b->Visible(), was[n].visible) << n << ", trip " << trip;
                EXPECT_EQ(b->BoundsRect(), was[n].bounds) << n << ", trip " << trip;
                EXPECT_EQ(b->Index(), was[n].index) << n << ", trip " << trip;
            }
            bytes = Write(*back);
            EXPECT_EQ(bytes, first) << "trip " << trip;
        }
    }
}

// ---------------------------------------------------------------- a grid's columns scaled

// Columns that scale with the grid, scaled by a ratio their widths do not divide by: the widths
// the grid holds come back on every trip, none scaled again by reading, and the bytes agree.
TEST(StreamEveryClassCases, GridColumnsScaledUnevenlyKeepTheirWidthsOnEveryTrip)
{
    const struct {
        const char* what;
        std::vector<int> widths;
        int width;
        std::function<void(TForm&, grid::TExStringGrid*)> after;  // once the columns follow the grid
        bool stretch;
        bool window;
    } cases[] = {
        {"widened by 317/220", {64, 55, 40, 90, 33}, 220,
         [](TForm&, grid::TExStringGrid* g) { g->SetBounds(8, 8, 317, 160); }, false, false},
        {"narrowed to about a third", {50, 51, 52}, 200,
         [](TForm&, grid::TExStringGrid* g) { g->SetBounds(8, 8, 67, 160); }, false, false},
        {"seven odd columns widened, the window made", {13, 17, 19, 23, 29, 31, 37}, 203,
         [](TForm&, grid::TExStringGrid* g) { g->SetBounds(8, 8, 250, 160); }, false, true},
        {"the last column stretched, then narrowed", {40, 41, 43}, 180,
         [](TForm&, grid::TExStringGrid* g) { g->SetBounds(8, 8, 151, 160); }, true, false},
        {"client aligned in a form made narrower", {61, 62, 63, 64}, 260,
         [](TForm& f, grid::TExStringGrid* g) {
             g->SetAlign(alClient);
             f.SetBounds(0, 0, 517, 480);
         },
         false, false},
        {"resized three times", {30, 45, 60}, 150,
         [](TForm&, grid::TExStringGrid* g) {
             g->SetBounds(8, 8, 173, 160);
             g->SetBounds(8, 8, 121, 160);
             g->SetBounds(8, 8, 199, 160);
         },
         false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        auto form = NewForm();
        auto* g = new grid::TExStringGrid(form.get());
        g->SetName("Grid1");
        g->SetParent(form.get());
        g->SetBounds(8, 8, k.width, 160);
        g->SetColCount(int(k.widths.size()));
        g->SetRowCount(12);
        for (std::size_t c = 0; c < k.widths.size(); ++c) g->SetColWidths(int(c), k.widths[c]);
        if (k.stretch) g->ColumnSize().SetStretch(true);
        g->ColumnSize().SynchWithGrid = true;
        k.after(*form, g);
        if (k.window) form->HandleNeeded();
        std::vector<int> widths;
        for (int c = 0; c < g->ColCount(); ++c) widths.push_back(g->ColWidths(c));
        std::string bytes = Write(*form);
        form.reset();
        const std::string first = bytes;
        for (int trip = 1; trip <= 3; ++trip) {
            TMemoryStream m(bytes);
            std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
            if (k.window) dynamic_cast<TForm&>(*back).HandleNeeded();
            auto* rg = dynamic_cast<grid::TExStringGrid*>(back->FindComponent("Grid1"));
            ASSERT_NE(rg, nullptr);
            ASSERT_EQ(rg->ColCount(), int(widths.size()));
            for (std::size_t c = 0; c < widths.size(); ++c)
                EXPECT_EQ(rg->ColWidths(int(c)), widths[c]) << "trip " << trip << ", column " << c;
            bytes = Write(*back);
            EXPECT_EQ(bytes, first) << "trip " << trip;
        }
    }
}
