// Cases of the component stream, each a table:
// - a read into a series or a form that stands, refused by the series' Loaded (a data source
//   that is the series itself, a component that is no valid source) or taken where a name
//   finds nothing: after a refusal the form's stream, every getter and the order of children
//   are as before, with the trial on a stand-in and without it;
// - series on custom axes, an axis tool and a chart holding custom axes read back into
//   themselves, and their form read back whole;
// - page controls with no active page read back with none;
// - a form of an edit beside a flat combo box written again and again gives the same bytes,
//   whatever getter is asked between the writes;
// - a setting a themed component also takes from the theme travels as set;
// - a control the form owns with no parent reads back with none;
// - a form holding a picture or folder dialog is written and read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PublishedWalk.h"
#include "StreamTrip.h"
#include "platform/Streaming.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/PageControl.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartColorButton.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartSeries.h"
#include "widgets/chart/ChartTools.h"
#include "widgets/frame/ExMenuStylers.h"
#include "widgets/frame/ExPageControl.h"

using namespace platform;
using namespace streamtrip;

namespace {

// The trial read on a stand-in switched for one scope, on again after it.
struct StandInTrial {
    explicit StandInTrial(bool on) { SetStandInCheck(on); }
    ~StandInTrial() { SetStandInCheck(true); }
    StandInTrial(const StandInTrial&) = delete;
    StandInTrial& operator=(const StandInTrial&) = delete;
};

const char* TrialName(bool on) { return on ? "stand-in trial on" : "stand-in trial off"; }

// Every published getter of the root and of each component it owns, by "Name.path".
std::map<std::string, std::string> Getters(TComponent& root)
{
    std::map<std::string, std::string> all;
    const auto add = [&all](TComponent& c) {
        for (const auto& [k, v] : pubtest::Snapshot(c)) all[c.Name() + "." + k] = v;
    };
    add(root);
    for (int i = 0; i < root.ComponentCount(); ++i) add(*root.Components(i));
    return all;
}

// The children of the root and of each control it owns, in their order, and the series of
// each chart in theirs.
std::string ChildOrder(TComponent& root)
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

std::unique_ptr<TForm> ReadIntoEmptyForm(const std::string& bytes, std::string& said)
{
    auto form = NewForm();
    said = ReadInto(bytes, form.get());
    return form;
}

// A form's bytes read as a new form, or into an empty form that stands: none where refused, and
// why in why.
std::unique_ptr<TComponent> ReadFormBack(const std::string& bytes, bool intoStanding, std::string& why)
{
    if (!intoStanding) return ReadNew(bytes, why);
    std::unique_ptr<TComponent> form = ReadIntoEmptyForm(bytes, why);
    if (why != "taken") form.reset();
    return form;
}

// Form1: Edit1, Chart1 with two custom axes, S1 of the class asked (titled "T0", two points)
// and S2, a line series fed by S1.
struct SeriesForm {
    std::unique_ptr<TForm> form;
    TEdit* edit = nullptr;
    chart::TChart* chart = nullptr;
    chart::TChartSeries* s1 = nullptr;
    chart::TLineSeries* s2 = nullptr;
    explicit SeriesForm(const std::string& cls) : form(NewForm())
    {
        edit = new TEdit(form.get());
        edit->SetName("Edit1");
        edit->SetParent(form.get());
        edit->SetBounds(320, 8, 100, 21);
        chart = new chart::TChart(form.get());
        chart->SetName("Chart1");
        chart->SetParent(form.get());
        chart->SetBounds(0, 0, 300, 200);
        chart->CustomAxes().Add();
        chart->CustomAxes().Add();
        s1 = dynamic_cast<chart::TChartSeries*>(Make(cls, form.get()));
        s1->SetName("S1");
        s1->SetParentChart(chart);
        s1->SetTitle("T0");
        s1->AddXY(1, 2);
        s1->AddXY(2, 3);
        s2 = new chart::TLineSeries(form.get());
        s2->SetName("S2");
        s2->SetParentChart(chart);
        s2->SetDataSource(s1);
    }
    // A new line series beside the others, as a source of S1.
    chart::TLineSeries* Source(const std::string& name)
    {
        auto* src = new chart::TLineSeries(form.get());
        src->SetName(name);
        src->SetParentChart(chart);
        return src;
    }
};

const char* const kSeriesClasses[] = {"TLineSeries",      "TBarSeries",       "THorizBarSeries",
                                      "TPointSeries",     "TAreaSeries",      "TFastLineSeries",
                                      "THorizLineSeries", "THorizAreaSeries", "TPieSeries"};

bool OnCustomAxes(const std::string& cls) { return cls != "TPieSeries"; }

}  // namespace

namespace {

void RunLoadedRefusals(bool open)
{
    struct Names {
        const char* what;
        std::vector<std::string> sources;  // the names S1's data sources are given in the stream
        const char* said;                  // nullptr: taken
        bool open = false;                 // not met by the present code
        const char* rename = nullptr;      // the name S1 is given in the stream
    };
    const Names names[] = {
        {"DataSource names S1 itself", {"S1"}, "No valid DataSource: S1"},
        {"DataSource names an edit", {"Edit1"}, "No valid DataSource: Edit1", true},
        {"DataSource names the chart", {"Chart1"}, "No valid DataSource: Chart1", true},
        {"DataSources name one found nowhere, then S1", {"NoSrc", "S1"}, "No valid DataSource: S1"},
        {"DataSources name an edit, then S1", {"Edit1", "S1"}, "No valid DataSource: Edit1", true},
        {"DataSource names one found nowhere", {"NoSrc"}, nullptr},
        {"S1 renamed S9, DataSource names S9", {"S9"}, "No valid DataSource: S9", false, "S9"},
    };
    for (const bool trial : {true, false})
        for (const char* cls : kSeriesClasses)
            for (const Names& n : names)
                for (const bool intoForm : {false, true})
                    [&] {
                        if (n.open != open) return;
                        StandInTrial on(trial);
                        SCOPED_TRACE(std::string(TrialName(trial)) + ", " + cls + ", " + n.what +
                                     (intoForm ? ", the form's stream into a form that stands" : ", into S1"));
                        // The written form: S1 changed and fed by QSrc0.., whose names the
                        // stream then gives as asked.
                        std::string bytes;
                        {
                            SeriesForm w(cls);
                            w.s1->SetTitle("CHANGED");
                            w.s1->SetDepth(7);
                            w.s1->SetShowInLegend(false);
                            w.s1->SetValueFormat("0.000");
                            w.s1->Marks().SetVisible(true);
                            if (OnCustomAxes(cls)) w.s1->SetCustomVertAxis(w.chart->CustomAxes().Get(1));
                            // S2 no longer fed by S1, so that S1 may name it.
                            w.s2->SetDataSource(nullptr);
                            for (std::size_t i = 0; i < n.sources.size(); ++i) {
                                chart::TLineSeries* src = w.Source("QSrc" + std::to_string(i));
                                if (i == 0)
                                    w.s1->SetDataSource(src);
                                else
                                    w.s1->AddDataSource(src);
                            }
                            bytes = Write(intoForm ? static_cast<TComponent&>(*w.form) : *w.s1);
                        }
                        if (n.rename) {
                            ASSERT_TRUE(ReplaceFirst(bytes, Short("S1"), Short(n.rename)));
                        }
                        for (std::size_t i = 0; i < n.sources.size(); ++i)
                            ASSERT_TRUE(ReplaceFirst(bytes, Short("QSrc" + std::to_string(i)), Short(n.sources[i])));
                        if (intoForm) {
                            auto form = NewForm();
                            form->SetCaption("Kept caption");
                            auto* keep = new TEdit(form.get());
                            keep->SetName("Keep1");
                            keep->SetParent(form.get());
                            keep->SetText("kept");
                            Deep(*form);
                            const std::string before = Deep(*form), stream = Write(*form), order = ChildOrder(*form);
                            const auto getters = Getters(*form);
                            const std::string said = ReadInto(bytes, form.get());
                            if (!n.said) {
                                ASSERT_EQ(said, "taken");
                                auto* s1 = dynamic_cast<chart::TChartSeries*>(form->FindComponent("S1"));
                                ASSERT_NE(s1, nullptr);
                                EXPECT_EQ(s1->Title(), "CHANGED");
                                EXPECT_EQ(s1->DataSources().size(), 0u);
                                return;
                            }
                            EXPECT_NE(said.find(n.said), std::string::npos) << said;
                            EXPECT_EQ(Changed(getters, Getters(*form)), "");
                            EXPECT_EQ(ChildOrder(*form), order);
                            EXPECT_EQ(form->ComponentCount(), 1);
                            const std::string again = Write(*form);
                            EXPECT_TRUE(again == stream) << FirstDifference(stream, again);
                            const std::string after = Deep(*form);
                            EXPECT_TRUE(after == before) << FirstDifference(before, after);
                            return;
                        }
                        SeriesForm f(cls);
                        if (OnCustomAxes(cls)) f.s1->SetCustomVertAxis(f.chart->CustomAxes().Get(0));
                        Deep(*f.form);  // parts made on first use are made before the picture is taken
                        const std::string before = Deep(*f.form), stream = Write(*f.form), order = ChildOrder(*f.form);
                        const auto getters = Getters(*f.form);
                        const int owned = f.form->ComponentCount();
                        const std::string said = ReadInto(bytes, f.s1);
                        if (!n.said) {
                            EXPECT_EQ(said, "taken");
                            EXPECT_EQ(f.s1->Title(), "CHANGED");
                            EXPECT_EQ(f.s1->DataSources().size(), 0u);
                            return;
                        }
                        EXPECT_NE(said.find(n.said), std::string::npos) << said;
                        EXPECT_EQ(f.s1->Name(), "S1");
                        EXPECT_EQ(f.s1->Title(), "T0");
                        EXPECT_EQ(f.s1->Depth(), -1);
                        EXPECT_TRUE(f.s1->ShowInLegend());
                        EXPECT_EQ(f.s1->DataSources().size(), 0u);
                        if (OnCustomAxes(cls)) {
                            EXPECT_EQ(f.s1->CustomVertAxis(), f.chart->CustomAxes().Get(0));
                        }
                        ASSERT_EQ(f.s2->DataSources().size(), 1u);
                        EXPECT_EQ(f.s2->DataSources().front(), f.s1);
                        EXPECT_EQ(f.form->ComponentCount(), owned);
                        EXPECT_EQ(Changed(getters, Getters(*f.form)), "");
                        EXPECT_EQ(ChildOrder(*f.form), order);
                        const std::string again = Write(*f.form);
                        EXPECT_TRUE(again == stream) << FirstDifference(stream, again);
                        const std::string after = Deep(*f.form);
                        EXPECT_TRUE(after == before) << FirstDifference(before, after);
                    }();
}

}  // namespace

// S1 read from a stream of itself changed (its title, settings at their defaults, its custom
// axis) whose data source names S1 itself, or a name found nowhere and then S1, or which
// renames S1 and names it so: refused with "No valid DataSource" and the name, and the form is
// as before: its stream, every getter of every component, the children of each control and
// the series of the chart in their order, S1 named S1, titled "T0", on its first custom axis
// and S2 fed by S1. The same for the form's stream read into a form that stands with a control
// of its own. A name found nowhere alone is skipped: the read is taken and S1 has no data
// source. Each with the trial on a stand-in and without it.
TEST(StreamIssueCases, ARefusedReadInLoadedLeavesEverythingAsBefore) { RunLoadedRefusals(false); }

// An edit or the chart named as data source is refused as when set, the first such name told.
TEST(StreamIssueCases, ADataSourceThatIsNoSeriesIsRefusedAndLeavesEverythingAsBefore)
{
    RunLoadedRefusals(true);
}

namespace {

// A panel whose Loaded refuses as often as it is told to, each time with its own message.
class TRefusingPanel : public TPanel {
public:
    using TPanel::TPanel;
    int refusals = 0;
    int loadedCalls = 0;

protected:
    void Loaded() override
    {
        TPanel::Loaded();
        ++loadedCalls;
        if (loadedCalls <= refusals) throw EReadError("refusal number " + std::to_string(loadedCalls));
    }
};

}  // namespace

// A panel read from a stream of it changed: taken with Loaded run once; refused by Loaded
// once or twice, Loaded runs once more after the settings are put back, the panel and the
// form are as before, and a second refusal is reported beside the first. Both trials.
TEST(StreamIssueCases, ALoadedRefusalPutsBackAndRunsLoadedOnceMore)
{
    std::string bytes;
    {
        auto other = NewForm("Other");
        auto* p = new TRefusingPanel(other.get());
        p->SetName("P1");
        p->SetParent(other.get());
        p->SetColor(clRed);
        p->SetCaption("changed");
        p->SetBevelWidth(4);
        p->SetAlign(alTop);
        bytes = Write(*p);
    }
    struct Case {
        int refusals;
        std::vector<const char*> said;  // empty: taken
        int loadedCalls;
    };
    const Case cases[] = {{0, {}, 1}, {1, {"refusal number 1"}, 2}, {2, {"refusal number 1", "refusal number 2"}, 2}};
    for (const bool trial : {true, false})
        for (const Case& k : cases)
            [&] {
                StandInTrial on(trial);
                SCOPED_TRACE(std::string(TrialName(trial)) + ", Loaded refuses " + std::to_string(k.refusals) +
                             " time(s)");
                auto form = NewForm();
                auto* e = new TEdit(form.get());
                e->SetName("Edit1");
                e->SetParent(form.get());
                auto* p = new TRefusingPanel(form.get());
                p->SetName("P1");
                p->SetParent(form.get());
                p->SetBounds(8, 40, 200, 100);
                Deep(*form);
                // The form holds a class no registry makes: it is not written, the panel is.
                const std::string before = Deep(*form), stream = Write(*p), order = ChildOrder(*form);
                const auto getters = Getters(*form);
                p->refusals = k.refusals;
                const std::string said = ReadInto(bytes, p);
                EXPECT_EQ(p->loadedCalls, k.loadedCalls);
                if (k.said.empty()) {
                    EXPECT_EQ(said, "taken");
                    EXPECT_EQ(p->Color(), clRed);
                    return;
                }
                for (const char* s : k.said) EXPECT_NE(said.find(s), std::string::npos) << said;
                EXPECT_EQ(p->Color(), clBtnFace);
                EXPECT_EQ(Changed(getters, Getters(*form)), "");
                EXPECT_EQ(ChildOrder(*form), order);
                const std::string again = Write(*p);
                EXPECT_TRUE(again == stream) << FirstDifference(stream, again);
                const std::string after = Deep(*form);
                EXPECT_TRUE(after == before) << FirstDifference(before, after);
            }();
}

// A series of each kind on Chart1's custom axes (the second vertical, the first horizontal, or
// both), beside an axis tool on the second axis: the series' own stream read back into it, the
// tool's into it, the form's into an empty form that stands and as a new form: each is taken,
// the series and the tool stand on the same axes and the form writes the same bytes. Both
// trials.
TEST(StreamIssueCases, ASeriesOnACustomAxisReadsItsOwnStreamBack)
{
    struct Place {
        const char* what;
        int horiz, vert;
    };
    const Place places[] = {{"on the second custom vertical axis", -1, 1},
                            {"on the first custom horizontal axis", 0, -1},
                            {"on custom axes both ways", 0, 1}};
    enum Into { TheSeries, TheTool, AnEmptyForm, ANewForm };
    const char* const intoNames[] = {"the series' stream into it", "the tool's stream into it",
                                     "the form's into an empty form that stands", "the form's as a new form"};
    for (const bool trial : {true, false})
        for (const char* cls : kSeriesClasses)
            for (const Place& at : places)
                for (const Into to : {TheSeries, TheTool, AnEmptyForm, ANewForm})
                    [&] {
                        if (!OnCustomAxes(cls)) return;
                        StandInTrial on(trial);
                        SCOPED_TRACE(std::string(TrialName(trial)) + ", " + cls + " " + at.what + ", " + intoNames[to]);
                        auto form = NewForm();
                        auto* c = new chart::TChart(form.get());
                        c->SetName("Chart1");
                        c->SetParent(form.get());
                        c->SetBounds(0, 0, 300, 200);
                        chart::TChartAxis* axes[] = {c->CustomAxes().Add(), c->CustomAxes().Add()};
                        axes[0]->SetHorizontal(true);
                        auto* s = dynamic_cast<chart::TChartSeries*>(Make(cls, form.get()));
                        ASSERT_NE(s, nullptr);
                        s->SetName("S1");
                        s->SetParentChart(c);
                        s->AddXY(1, 2);
                        s->AddXY(2, 5);
                        if (at.horiz >= 0) s->SetCustomHorizAxis(axes[at.horiz]);
                        if (at.vert >= 0) s->SetCustomVertAxis(axes[at.vert]);
                        auto* tool = new chart::TChartCustomToolAxis(form.get());
                        tool->SetName("Tool1");
                        tool->SetParentChart(c);
                        tool->SetAxis(axes[1]);
                        const std::string formBytes = Write(*form);
                        if (to == AnEmptyForm || to == ANewForm) {
                            std::string why;
                            std::unique_ptr<TComponent> back = ReadFormBack(formBytes, to == AnEmptyForm, why);
                            ASSERT_NE(back, nullptr) << "refused: " << why;
                            auto* rc = dynamic_cast<chart::TChart*>(back->FindComponent("Chart1"));
                            auto* rs = dynamic_cast<chart::TChartSeries*>(back->FindComponent("S1"));
                            auto* rt = dynamic_cast<chart::TChartCustomToolAxis*>(back->FindComponent("Tool1"));
                            ASSERT_NE(rc, nullptr);
                            ASSERT_NE(rs, nullptr);
                            ASSERT_NE(rt, nullptr);
                            ASSERT_EQ(rc->CustomAxes().Count(), 2);
                            EXPECT_EQ(rs->CustomHorizAxis(), at.horiz >= 0 ? rc->CustomAxes().Get(at.horiz) : nullptr);
                            EXPECT_EQ(rs->CustomVertAxis(), at.vert >= 0 ? rc->CustomAxes().Get(at.vert) : nullptr);
                            EXPECT_EQ(rt->Axis(), rc->CustomAxes().Get(1));
                            const std::string again = Write(*back);
                            EXPECT_TRUE(again == formBytes) << FirstDifference(formBytes, again);
                            return;
                        }
                        TComponent& x = to == TheSeries ? static_cast<TComponent&>(*s) : *tool;
                        EXPECT_EQ(ReadInto(Write(x), &x), "taken");
                        ASSERT_EQ(c->CustomAxes().Count(), 2);
                        EXPECT_EQ(c->CustomAxes().Get(0), axes[0]);
                        EXPECT_EQ(c->CustomAxes().Get(1), axes[1]);
                        EXPECT_EQ(s->CustomHorizAxis(), at.horiz >= 0 ? axes[at.horiz] : nullptr);
                        EXPECT_EQ(s->CustomVertAxis(), at.vert >= 0 ? axes[at.vert] : nullptr);
                        EXPECT_EQ(tool->Axis(), axes[1]);
                        const std::string again = Write(*form);
                        EXPECT_TRUE(again == formBytes) << FirstDifference(formBytes, again);
                    }();
}

// A chart holding custom axes (one to three, each way) and nothing else: its own stream read
// back into it is taken, it keeps the same axes with their settings and writes the same bytes;
// its form read as a new form holds them too. Both trials.
TEST(StreamIssueCases, AStreamHoldingACustomAxisReadsBack)
{
    const std::vector<std::vector<bool>> cases = {{false}, {true}, {false, false}, {true, false, true}};
    for (const bool trial : {true, false})
        for (const auto& horizontal : cases)
            [&] {
                StandInTrial on(trial);
                SCOPED_TRACE(std::string(TrialName(trial)) + ", " + std::to_string(horizontal.size()) + " axes");
                auto form = NewForm();
                auto* c = new chart::TChart(form.get());
                c->SetName("Chart1");
                c->SetParent(form.get());
                c->SetBounds(0, 0, 300, 200);
                for (std::size_t i = 0; i < horizontal.size(); ++i) {
                    chart::TChartAxis* a = c->CustomAxes().Add();
                    a->SetHorizontal(horizontal[i]);
                    PublishedOf(*a).Find("PositionPercent")->SetFloat(20.0 + 15.0 * double(i));
                }
                const std::string formBytes = Write(*form);
                EXPECT_EQ(ReadInto(Write(*c), c), "taken");
                ASSERT_EQ(c->CustomAxes().Count(), int(horizontal.size()));
                for (std::size_t i = 0; i < horizontal.size(); ++i) {
                    EXPECT_EQ(c->CustomAxes().Get(int(i))->Horizontal(), horizontal[i]);
                    EXPECT_EQ(PublishedOf(*c->CustomAxes().Get(int(i))).Find("PositionPercent")->GetFloat(),
                              20.0 + 15.0 * double(i));
                }
                const std::string again = Write(*form);
                EXPECT_TRUE(again == formBytes) << FirstDifference(formBytes, again);
                std::string why;
                std::unique_ptr<TComponent> back = ReadNew(formBytes, why);
                ASSERT_NE(back, nullptr) << "refused: " << why;
                auto* rc = dynamic_cast<chart::TChart*>(back->FindComponent("Chart1"));
                ASSERT_NE(rc, nullptr);
                EXPECT_EQ(rc->CustomAxes().Count(), int(horizontal.size()));
            }();
}

// A page control with no active page: the frame's with its only sheet's tab disabled or
// enabled, or with two sheets both disabled, and the platform's with one sheet. The form is
// written and read as a new form, into an empty form that stands, and the page control's own
// stream into it: each taken, with no active page still, and the form writes the same bytes.
TEST(StreamIssueCases, APageControlWithNoActivePageReadsBackWithNone)
{
    struct Case {
        const char* what;
        bool ex;
        std::vector<bool> tabEnable;  // one per sheet
    };
    const Case cases[] = {
        {"the frame's page control, its only tab disabled", true, {false}},
        {"the frame's page control, its only tab enabled", true, {true}},
        {"the frame's page control, two tabs disabled", true, {false, false}},
        {"the platform's page control, one sheet", false, {true}},
        {"the platform's page control, two sheets", false, {true, true}},
    };
    enum Into { ANewForm, AnEmptyForm, Itself };
    const char* const intoNames[] = {"as a new form", "into an empty form that stands", "its own stream into it"};
    const auto active = [](TComponent& form) -> std::string {
        TComponent* pc = form.FindComponent("Pages1");
        if (auto* ex = dynamic_cast<frame::TExPageControl*>(pc))
            return ex->ActivePage() ? ex->ActivePage()->Name() : "none";
        if (auto* p = dynamic_cast<TPageControl*>(pc)) return p->ActivePage() ? p->ActivePage()->Name() : "none";
        return "no Pages1";
    };
    for (const Case& k : cases)
        for (const Into to : {ANewForm, AnEmptyForm, Itself})
            [&] {
                SCOPED_TRACE(std::string(k.what) + ", " + intoNames[to]);
                auto form = NewForm();
                TWinControl* pc = nullptr;
                if (k.ex) {
                    auto* ex = new frame::TExPageControl(form.get());
                    ex->SetName("Pages1");
                    ex->SetParent(form.get());
                    ex->SetBounds(8, 8, 300, 200);
                    std::vector<frame::TExTabSheet*> sheets;
                    for (std::size_t i = 0; i < k.tabEnable.size(); ++i) {
                        auto* sheet = new frame::TExTabSheet(form.get());
                        sheet->SetName("Sheet" + std::to_string(i + 1));
                        sheet->SetExPageControl(ex);
                        sheets.push_back(sheet);
                    }
                    ex->SetActivePage(nullptr);
                    for (std::size_t i = 0; i < sheets.size(); ++i) sheets[i]->SetTabEnable(k.tabEnable[i]);
                    pc = ex;
                } else {
                    auto* p = new TPageControl(form.get());
                    p->SetName("Pages1");
                    p->SetParent(form.get());
                    p->SetBounds(8, 8, 300, 200);
                    for (std::size_t i = 0; i < k.tabEnable.size(); ++i) {
                        auto* sheet = new TTabSheet(form.get());
                        sheet->SetName("Sheet" + std::to_string(i + 1));
                        sheet->SetPageControl(p);
                    }
                    p->SetActivePage(nullptr);
                    pc = p;
                }
                ASSERT_EQ(active(*form), "none");
                const std::string formBytes = Write(*form);
                std::unique_ptr<TComponent> back;
                std::string said;
                if (to == Itself) {
                    ASSERT_EQ(ReadInto(Write(*pc), pc), "taken");
                    back = std::move(form);
                } else {
                    back = ReadFormBack(formBytes, to == AnEmptyForm, said);
                    ASSERT_NE(back, nullptr) << "refused: " << said;
                }
                EXPECT_EQ(active(*back), "none");
                const std::string again = Write(*back);
                EXPECT_TRUE(again == formBytes) << FirstDifference(formBytes, again);
            }();
}

// An edit 48 high beside a flat combo box on a panel: the form written three times gives the
// same bytes whether nothing is asked between the writes, the combo's drop-down width is
// asked, or every getter of every component is, with the form's window made first or not;
// where it is not, the edit stays 48 high.
TEST(StreamIssueCases, WritingAFormChangesNothingWhateverGetterIsAsked)
{
    enum Ask { Nothing, DropDownWidth, EveryGetter };
    const char* const askNames[] = {"nothing asked", "the drop-down width asked", "every getter asked"};
    for (const char* cls : {"TEdit", "TExEdit", "TMaskEdit", "TGrdSpinEdit", "TExMaskSpinEdit"})
        for (const Ask ask : {Nothing, DropDownWidth, EveryGetter})
            for (const bool made : {false, true})
                [&] {
                    SCOPED_TRACE(std::string(cls) + ", " + askNames[ask] + (made ? ", the window made first" : ""));
                    auto form = NewForm();
                    auto* panel = new TPanel(form.get());
                    panel->SetName("Panel1");
                    panel->SetParent(form.get());
                    panel->SetBounds(8, 8, 400, 200);
                    auto* edit = dynamic_cast<TControl*>(Make(cls, form.get()));
                    ASSERT_NE(edit, nullptr);
                    edit->SetName("Edit1");
                    edit->SetParent(panel);
                    edit->SetBounds(8, 8, 120, 48);
                    auto* combo = new chart::TComboFlat(form.get());
                    combo->SetName("Combo1");
                    combo->SetParent(panel);
                    combo->SetBounds(8, 80, 120, 21);
                    if (made) form->HandleNeeded();
                    std::string first;
                    for (int n = 1; n <= 3; ++n) {
                        SCOPED_TRACE("write " + std::to_string(n));
                        if (ask == DropDownWidth) combo->DropDownWidth();
                        if (ask == EveryGetter) Getters(*form);
                        const std::string bytes = Write(*form);
                        if (n == 1) first = bytes;
                        EXPECT_TRUE(bytes == first) << FirstDifference(first, bytes);
                        // A window made fits an edit that sizes itself to its font.
                        if (!made) {
                            EXPECT_EQ(edit->Height(), 48);
                        }
                    }
                }();
}

// A themed component (AutoThemeAdapt on) given a setting the theme also gives: written in a
// form and read as a new form, into an empty form that stands, and its own stream into one
// that stands following the theme: the setting is the value set, and the forms write the same
// bytes.
TEST(StreamIssueCases, ASettingAThemeAlsoGivesTravelsAsSet)
{
    const struct {
        const char* cls;
        const char* setting;
        std::int64_t value;
    } cases[] = {
        {"TExTextColorSelector", "ColorTo", 0x00654321},
        {"TExTextColorSelector", "ColorSelectedTo", 0x00123456},
        {"TExTextColorSelector", "BorderColor", 0x00345678},
        {"TExColorSelector", "ColorHotTo", 0x00654321},
        {"TExTableSelector", "ColorTo", 0x00654321},
        {"TExMenuOfficeStyler", "Style", frame::osOffice2003Blue},
        {"TExMenuOfficeStyler", "Style", frame::osOffice2003Olive},
        {"TExMenuOfficeStyler", "Style", frame::osOffice2003Silver},
    };
    enum Into { ANewForm, AnEmptyForm, OneThatStands };
    const char* const intoNames[] = {"as a new form", "into an empty form that stands",
                                     "its own stream into one that stands following the theme"};
    for (const auto& k : cases)
        for (const Into to : {ANewForm, AnEmptyForm, OneThatStands})
            [&] {
                SCOPED_TRACE(std::string(k.cls) + "." + k.setting + " = " + std::to_string(k.value) + ", " +
                             intoNames[to]);
                const auto place = [&](TForm& f) {
                    TComponent* c = Make(k.cls, &f);
                    c->SetName("Themed1");
                    if (auto* w = dynamic_cast<TControl*>(c)) {
                        w->SetParent(&f);
                        w->SetBounds(8, 8, 100, 24);
                    }
                    EXPECT_TRUE(pubtest::SetAt(*c, "AutoThemeAdapt", 1));
                    return c;
                };
                auto form = NewForm();
                TComponent* c = place(*form);
                ASSERT_TRUE(pubtest::SetAt(*c, k.setting, k.value));
                ASSERT_EQ(pubtest::ValueAt(*c, k.setting), std::to_string(k.value));
                const std::string bytes = Write(*form);
                std::unique_ptr<TComponent> back;
                std::string said;
                if (to == OneThatStands) {
                    auto standing = NewForm();
                    ASSERT_EQ(ReadInto(Write(*c), place(*standing)), "taken");
                    back = std::move(standing);
                } else {
                    back = ReadFormBack(bytes, to == AnEmptyForm, said);
                    ASSERT_NE(back, nullptr) << "refused: " << said;
                }
                TComponent* into = back->FindComponent("Themed1");
                ASSERT_NE(into, nullptr);
                EXPECT_EQ(pubtest::ValueAt(*into, k.setting), std::to_string(k.value));
                const std::string again = Write(*back);
                EXPECT_TRUE(again == bytes) << FirstDifference(bytes, again);
            }();
}

// A control of each kind the form owns and no control holds, beside an edit on the form and
// holding a button where it takes controls: read as a new form and into an empty form that
// stands, with the form's window made before the write or not, it has no parent, the button
// is still inside it, and the form writes the same bytes.
TEST(StreamIssueCases, AControlWithNoParentReadsBackWithNone)
{
    const char* const classes[] = {"TPanel",    "TEdit",       "TButton",    "TLabel",         "TCheckBox",
                                   "TGroupBox", "TChart",      "TComboFlat", "TExPageControl", "TExStringGrid",
                                   "TExMemo",   "TExPanel",    "TFlatPanel", "TImage",         "TSplitter",
                                   "TTabSheet", "TExTabSheet", "TToolBar",   "TStatusBar",     "TExEdit"};
    for (const char* cls : classes)
        for (const bool intoStanding : {false, true})
            for (const bool made : {false, true})
                [&] {
                    SCOPED_TRACE(std::string(cls) +
                                 (intoStanding ? ", into an empty form that stands" : ", as a new form") +
                                 (made ? ", the window made" : ""));
                    auto form = NewForm();
                    auto* beside = new TEdit(form.get());
                    beside->SetName("Beside1");
                    beside->SetParent(form.get());
                    auto* x = dynamic_cast<TControl*>(Make(cls, form.get()));
                    ASSERT_NE(x, nullptr);
                    x->SetName("Loose1");
                    x->SetBounds(20, 30, 90, 40);
                    // A control inside it, where it holds controls (a page control holds only its sheets).
                    const bool holds = dynamic_cast<TWinControl*>(x) && (x->ControlStyle & csAcceptsControls) != 0 &&
                                       std::string(cls) != "TExPageControl";
                    if (holds) {
                        auto* inner = new TButton(form.get());
                        inner->SetName("Inner1");
                        inner->SetParent(dynamic_cast<TWinControl*>(x));
                    }
                    if (made) form->HandleNeeded();
                    ASSERT_EQ(x->Parent(), nullptr);
                    const std::string bytes = Write(*form);
                    std::string said;
                    std::unique_ptr<TComponent> back = ReadFormBack(bytes, intoStanding, said);
                    ASSERT_NE(back, nullptr) << "refused: " << said;
                    auto* rx = dynamic_cast<TControl*>(back->FindComponent("Loose1"));
                    ASSERT_NE(rx, nullptr);
                    EXPECT_EQ(rx->Parent() ? rx->Parent()->Name() : "none", "none");
                    if (holds) {
                        auto* inner = dynamic_cast<TControl*>(back->FindComponent("Inner1"));
                        ASSERT_NE(inner, nullptr);
                        EXPECT_EQ(inner->Parent(), rx);
                    }
                    const std::string again = Write(*back);
                    EXPECT_TRUE(again == bytes) << FirstDifference(bytes, again);
                }();
}

// Each of the picture and folder dialogs alone on a form beside a button, and all three
// together: its class is registered, the form is written, and read as a new form and into an
// empty form that stands it holds the dialog of its class and writes the same bytes.
TEST(StreamIssueCases, AFormHoldingAPictureOrFolderDialogIsWrittenAndReadBack)
{
    const std::vector<std::vector<std::string>> cases = {
        {"TOpenPictureDialog"},
        {"TSavePictureDialog"},
        {"TBrowseFolderDialog"},
        {"TOpenPictureDialog", "TSavePictureDialog", "TBrowseFolderDialog"}};
    for (const auto& classes : cases)
        for (const bool intoStanding : {false, true})
            [&] {
                std::string what;
                for (const std::string& c : classes) what += c + " ";
                SCOPED_TRACE(what + (intoStanding ? "into an empty form that stands" : "as a new form"));
                for (const std::string& c : classes) ASSERT_NO_THROW(FindClass(c)) << c << " not registered";
                auto form = NewForm();
                auto* b = new TButton(form.get());
                b->SetName("Button1");
                b->SetParent(form.get());
                for (std::size_t i = 0; i < classes.size(); ++i) {
                    TComponent* d = Make(classes[i], form.get());
                    ASSERT_NE(d, nullptr);
                    d->SetName("Dialog" + std::to_string(i + 1));
                }
                std::string bytes;
                try {
                    bytes = Write(*form);
                } catch (const std::exception& e) {
                    FAIL() << "refused at the write: " << e.what();
                }
                std::string said;
                std::unique_ptr<TComponent> back = ReadFormBack(bytes, intoStanding, said);
                ASSERT_NE(back, nullptr) << "refused: " << said;
                EXPECT_EQ(back->ComponentCount(), int(classes.size()) + 1);
                for (std::size_t i = 0; i < classes.size(); ++i) {
                    TComponent* d = back->FindComponent("Dialog" + std::to_string(i + 1));
                    ASSERT_NE(d, nullptr);
                    EXPECT_EQ(d->ClassName(), classes[i]);
                }
                const std::string again = Write(*back);
                EXPECT_TRUE(again == bytes) << FirstDifference(bytes, again);
            }();
}
