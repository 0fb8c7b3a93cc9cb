// Stated cases of the component stream, each a table:
// - a read whose Loaded refuses, into a series (fed by another or feeding one) or into a form
//   that stands, with settings of every component changed before the refusal in the stream:
//   every setting (those at their defaults too), the form's stream and the order of its
//   controls as before; a Loaded that refuses again after the put back reports both refusals;
// - series of each kind on custom axes read back into themselves, and their form into an
//   empty form and as a new one; a chart holding custom axes read back into itself;
// - page controls with no active page read back into themselves and into an empty form;
// - a form written three times gives the same bytes, with every getter asked before each write;
// - themed settings through an empty form that stands and a component following the theme;
// - controls the form owns with no parent, and the picture and folder dialogs, read back into
//   an empty form that stands.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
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
#include "widgets/chart/ChartFunctions.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartSeries.h"
#include "widgets/chart/ChartTools.h"
#include "widgets/frame/ExMenuStylers.h"
#include "widgets/frame/ExPageControl.h"

using namespace platform;
using namespace streamtrip;

namespace {

// Every published getter of every component the form owns asked, the form's own included.
void AskEveryGetter(TComponent& form)
{
    pubtest::Snapshot(form);
    for (int i = 0; i < form.ComponentCount(); ++i) pubtest::Snapshot(*form.Components(i));
}

// The bytes of a form read into an empty form that stands (as a form is built from its
// stream); what the read said in said.
std::unique_ptr<TForm> ReadIntoEmptyForm(const std::string& bytes, std::string& said)
{
    auto form = NewForm();
    said = ReadInto(bytes, form.get());
    return form;
}

// A line series of a class no registry makes: nothing can stand in for it, so a read goes
// into it directly.
class TUnlistedLineSeries : public chart::TLineSeries {
public:
    using chart::TLineSeries::TLineSeries;
};

// Form1: Edit1, Chart1 with S1 (titled "T0", two points) and S2, which takes its data from S1,
// both of the unlisted class where asked. Source gives a series a new series QSrcA as its
// source (in the form written, its name replaced in the bytes after the write).
struct ChartForm {
    std::unique_ptr<TForm> form;
    TEdit* edit = nullptr;
    chart::TChart* chart = nullptr;
    chart::TLineSeries* s1 = nullptr;
    chart::TLineSeries* s2 = nullptr;
    explicit ChartForm(bool unlisted = false) : form(NewForm())
    {
        edit = new TEdit(form.get());
        edit->SetName("Edit1");
        edit->SetParent(form.get());
        edit->SetBounds(320, 8, 100, 21);
        chart = new chart::TChart(form.get());
        chart->SetName("Chart1");
        chart->SetParent(form.get());
        chart->SetBounds(0, 0, 300, 200);
        s1 = unlisted ? new TUnlistedLineSeries(form.get()) : new chart::TLineSeries(form.get());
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
    chart::TLineSeries* Source(chart::TLineSeries& fed)
    {
        auto* src = new chart::TLineSeries(form.get());
        src->SetName("QSrcA");
        src->SetParentChart(chart);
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

// ---------------------------------------------------------------- a read refused in Loaded

// The stream of a component of the chart form changed, written and named so that a series'
// Loaded refuses it. Read into the series of that name in a chart form that stands, or the
// form's stream into a form that stands with an edit of its own: refused with the reason, and
// the form is as before (every setting of every component, those at their defaults among them,
// the form's stream and the order of its controls), the chart with its two series and S2 fed
// by S1, the form gaining nothing.
void RunLoadedRefusals(bool unlisted)
{
    struct Case {
        const char* what;
        const char* into;                                        // the component read into
        std::function<void(ChartForm&)> change;                  // on the written form, QSrcA made by it
        std::vector<std::pair<std::string, std::string>> names;  // replaced in the bytes, first only
        const char* said;
        // On the form written and the one that stands, before the change.
        std::function<void(ChartForm&)> stand = nullptr;
    };
    const auto defaultsChanged = [](chart::TLineSeries& s) {
        s.SetDepth(7);
        s.SetShowInLegend(false);
        s.SetValueFormat("0.000");
        s.Marks().SetVisible(true);
        s.SetVertAxis(chart::aRightAxis);
    };
    const auto everyComponentChanged = [defaultsChanged](ChartForm& f) {
        f.form->SetCaption("Changed caption");
        f.edit->SetText("changed text");
        f.edit->SetBounds(330, 40, 60, 25);
        pubtest::SetAt(*f.chart, "View3D", 0);
        pubtest::SetAt(*f.chart, "Legend.Visible", 0);
        pubtest::SetAt(*f.chart, "Color", 0x123456);
        f.s1->SetTitle("CHANGED");
        defaultsChanged(*f.s1);
        f.s2->SetTitle("S2 CHANGED");
    };
    const Case cases[] = {
        {"into S1: Title and settings at their defaults changed, DataSource S1",
         "S1",
         [defaultsChanged](ChartForm& f) {
             f.s1->SetTitle("CHANGED");
             defaultsChanged(*f.s1);
             f.Source(*f.s1);
         },
         {{"QSrcA", "S1"}},
         "No valid DataSource: S1"},
        {"into S1: DataSources a name found nowhere, then S1",
         "S1",
         [](ChartForm& f) {
             f.s1->SetTitle("CHANGED");
             f.Source(*f.s1);
             auto* b = new chart::TLineSeries(f.form.get());
             b->SetName("QSrcB");
             b->SetParentChart(f.chart);
             f.s1->AddDataSource(b);
         },
         {{"QSrcA", "NoSrc"}, {"QSrcB", "S1"}},
         "No valid DataSource: S1"},
        {"into S2: DataSource S2, its title changed",
         "S2",
         [](ChartForm& f) {
             f.s2->SetTitle("S2 CHANGED");
             f.s2->SetDepth(9);
             f.Source(*f.s2);
         },
         {{"QSrcA", "S2"}},
         "No valid DataSource: S2"},
        {"into S2: a function made by the read, DataSource S2",
         "S2",
         [](ChartForm& f) {
             auto* fn = new chart::TChartMovingFunction(f.form.get());
             fn->SetName("FnNew");
             f.s2->SetFunction(fn);
             fn->SetPeriod(3);
             f.s2->SetTitle("S2 CHANGED");
             f.Source(*f.s2);
         },
         {{"QSrcA", "S2"}},
         "No valid DataSource: S2"},
        {"into S1 on the first of two custom axes: on the second in the stream, DataSource S1",
         "S1",
         [](ChartForm& f) {
             f.s1->SetTitle("CHANGED");
             f.s1->SetCustomVertAxis(f.chart->CustomAxes().Get(1));
             f.Source(*f.s1);
         },
         {{"QSrcA", "S1"}},
         "No valid DataSource: S1",
         [](ChartForm& f) {
             f.chart->CustomAxes().Add();
             f.chart->CustomAxes().Add();
             f.s1->SetCustomVertAxis(f.chart->CustomAxes().Get(0));
         }},
        {"into S1: on a second chart in the stream, DataSource S1",
         "S1",
         [](ChartForm& f) {
             f.s1->SetTitle("CHANGED");
             f.s1->SetParentChart(dynamic_cast<chart::TChart*>(f.form->FindComponent("Chart2")));
             f.Source(*f.s1);
         },
         {{"QSrcA", "S1"}},
         "No valid DataSource: S1",
         [](ChartForm& f) {
             auto* c2 = new chart::TChart(f.form.get());
             c2->SetName("Chart2");
             c2->SetParent(f.form.get());
             c2->SetBounds(0, 210, 300, 200);
         }},
        {"into S1: DataSource Edit1, no source a chart takes",
         "S1",
         [defaultsChanged](ChartForm& f) {
             f.s1->SetTitle("CHANGED");
             defaultsChanged(*f.s1);
             f.Source(*f.s1);
         },
         {{"QSrcA", "Edit1"}},
         "No valid DataSource: Edit1"},
        {"into Form1: every component changed, S2's DataSource Edit1",
         "Form1",
         [everyComponentChanged](ChartForm& f) {
             everyComponentChanged(f);
             f.Source(*f.s2);
         },
         {{"QSrcA", "Edit1"}},
         "No valid DataSource: Edit1"},
        {"into S1: DataSource S2, which S1 feeds",
         "S1",
         [](ChartForm& f) {
             f.s1->SetTitle("CHANGED");
             f.Source(*f.s1);
         },
         {{"QSrcA", "S2"}},
         "Circular Series dependences are not allowed"},
        {"into Form1: every component changed, S1's DataSource S1",
         "Form1",
         [everyComponentChanged](ChartForm& f) {
             everyComponentChanged(f);
             f.Source(*f.s1);
         },
         {{"QSrcA", "S1"}},
         "No valid DataSource: S1"},
        {"into Form1: every component changed, S2 fed by nothing, S1's DataSource S1",
         "Form1",
         [everyComponentChanged](ChartForm& f) {
             everyComponentChanged(f);
             f.s2->SetDataSource(nullptr);
             f.Source(*f.s1);
         },
         {{"QSrcA", "S1"}},
         "No valid DataSource: S1"},
        {"into Form1: every component changed, S1 on a custom axis, S2's DataSource S2",
         "Form1",
         [everyComponentChanged](ChartForm& f) {
             everyComponentChanged(f);
             f.s1->SetCustomVertAxis(f.chart->CustomAxes().Add());
             f.Source(*f.s2);
         },
         {{"QSrcA", "S2"}},
         "No valid DataSource: S2"},
        {"into Form1: every component changed, S1's DataSource S2, which S1 feeds",
         "Form1",
         [everyComponentChanged](ChartForm& f) {
             everyComponentChanged(f);
             f.Source(*f.s1);
         },
         {{"QSrcA", "S2"}},
         "Circular Series dependences are not allowed"},
    };
    for (const Case& k : cases)
        [&] {
            SCOPED_TRACE(k.what);
            // A form's stream naming a class no registry makes is refused for that alone.
            if (unlisted && std::string(k.into) == "Form1") return;
            std::string bytes;
            {
                ChartForm w(unlisted);
                if (k.stand) k.stand(w);
                k.change(w);
                TComponent* from = std::string(k.into) == "Form1" ? w.form.get() : w.form->FindComponent(k.into);
                ASSERT_NE(from, nullptr);
                bytes = Write(*from);
            }
            for (const auto& [from, to] : k.names)
                ASSERT_TRUE(ReplaceFirst(bytes, Short(from), Short(to))) << from << " not in the stream";
            if (std::string(k.into) == "Form1") {
                // A form that stands with an edit of its own and a caption: it gains nothing.
                auto form = NewForm();
                form->SetCaption("Kept caption");
                auto* keep = new TEdit(form.get());
                keep->SetName("Keep1");
                keep->SetParent(form.get());
                keep->SetText("kept");
                Deep(*form);
                const std::string before = Deep(*form);
                const std::string formBytes = Write(*form);
                const auto settings = pubtest::Snapshot(*form);
                const std::string said = ReadInto(bytes, form.get());
                EXPECT_NE(said.find(k.said), std::string::npos) << said;
                EXPECT_EQ(Changed(settings, pubtest::Snapshot(*form)), "");
                EXPECT_EQ(form->ComponentCount(), 1);
                EXPECT_EQ(form->ControlCount(), 1);
                const std::string after = Deep(*form);
                EXPECT_TRUE(after == before) << FirstDifference(before, after);
                const std::string again = Write(*form);
                EXPECT_TRUE(again == formBytes) << FirstDifference(formBytes, again);
                return;
            }
            ChartForm f(unlisted);
            if (k.stand) k.stand(f);
            const int owned = f.form->ComponentCount();
            const std::vector<chart::TChartSeries*> onChart = f.chart->SeriesList();
            chart::TChartAxis* const vertAxis = f.s1->CustomVertAxis();
            TComponent* into = f.form->FindComponent(k.into);
            ASSERT_NE(into, nullptr);
            Deep(*f.form);  // parts made on first use are made before the picture is taken
            const std::string before = Deep(*f.form);
            // A form holding a class no registry makes is not written.
            const std::string formBytes = unlisted ? std::string() : Write(*f.form);
            const auto settings = pubtest::Snapshot(*into);
            const std::string said = ReadInto(bytes, into);
            EXPECT_NE(said.find(k.said), std::string::npos) << said;
            EXPECT_EQ(Changed(settings, pubtest::Snapshot(*into)), "");
            EXPECT_EQ(f.s1->Title(), "T0");
            EXPECT_EQ(f.s1->Depth(), -1);
            EXPECT_TRUE(f.s1->ShowInLegend());
            EXPECT_EQ(f.form->ComponentCount(), owned);
            EXPECT_TRUE(f.chart->SeriesList() == onChart) << "the chart's series or their order changed";
            EXPECT_EQ(f.s1->ParentChart(), f.chart);
            EXPECT_EQ(f.s1->CustomVertAxis(), vertAxis);
            ASSERT_EQ(f.s2->DataSources().size(), 1u);
            EXPECT_EQ(f.s2->DataSources().front(), f.s1);
            EXPECT_EQ(f.s2->SeriesFunction(), nullptr);
            const std::string after = Deep(*f.form);
            EXPECT_TRUE(after == before) << FirstDifference(before, after);
            if (unlisted) return;
            const std::string again = Write(*f.form);
            EXPECT_TRUE(again == formBytes) << FirstDifference(formBytes, again);
        }();
}

}  // namespace

TEST(StreamStatedCases, ARefusedReadInLoadedLeavesTheFormAsBefore) { RunLoadedRefusals(false); }

// The same where nothing stands in for the series read into.
TEST(StreamStatedCases, ARefusedReadInLoadedLeavesTheFormAsBeforeWhereNothingStandsIn) { RunLoadedRefusals(true); }

// A panel on a form beside an edit, read from a stream of it changed (colour, caption, bevel,
// alignment): taken with one Loaded where Loaded does not refuse; where it refuses once,
// or again after the put back, refused with Loaded run once more after the put back, the
// panel's settings and the form as before, and both refusals reported where there are two.
TEST(StreamStatedCases, ALoadedThatRefusesAgainAfterThePutBackReportsBoth)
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
    const Case cases[] = {
        {0, {}, 1},
        {1, {"refusal number 1"}, 2},
        {2, {"refusal number 1", "refusal number 2"}, 2},
    };
    for (const Case& k : cases)
        [&] {
            SCOPED_TRACE("Loaded refuses " + std::to_string(k.refusals) + " time(s)");
            auto form = NewForm();
            auto* e = new TEdit(form.get());
            e->SetName("Edit1");
            e->SetParent(form.get());
            auto* p = new TRefusingPanel(form.get());
            p->SetName("P1");
            p->SetParent(form.get());
            p->SetBounds(8, 40, 200, 100);
            Deep(*form);
            const std::string before = Deep(*form);
            const auto settings = pubtest::Snapshot(*p);
            p->refusals = k.refusals;
            const std::string said = ReadInto(bytes, p);
            EXPECT_EQ(p->loadedCalls, k.loadedCalls);
            if (k.said.empty()) {
                EXPECT_EQ(said, "taken");
                EXPECT_EQ(p->Color(), clRed);
                return;
            }
            EXPECT_NE(said, "taken");
            for (const char* s : k.said)
                EXPECT_NE(said.find(s), std::string::npos) << "missing \"" << s << "\" in: " << said;
            EXPECT_EQ(Changed(settings, pubtest::Snapshot(*p)), "");
            EXPECT_EQ(p->Color(), clBtnFace);
            const std::string after = Deep(*form);
            EXPECT_TRUE(after == before) << FirstDifference(before, after);
        }();
}

// ---------------------------------------------------------------- custom axes

// A series of each kind on Chart1's custom axes (two of them, a tool on the second): its own
// stream read back into it, and the form's (holding the axes) read into an empty form that
// stands and as a new form: each read is taken, the series stays on its axes and the form
// writes the same bytes.
TEST(StreamStatedCases, SeriesOfEachKindOnACustomAxisReadBack)
{
    const char* const classes[] = {"TLineSeries", "TBarSeries",      "THorizBarSeries", "TPointSeries",
                                   "TAreaSeries", "TFastLineSeries", "THorizLineSeries"};
    struct Place {
        const char* what;
        int horiz, vert;
    };
    const Place places[] = {{"on the second custom vertical axis", -1, 1},
                            {"on a custom horizontal axis", 0, -1},
                            {"on custom axes both ways", 1, 0}};
    enum Into { Itself, AnEmptyForm, ANewForm };
    for (const char* cls : classes)
        for (const Place& at : places)
            for (const Into to : {Itself, AnEmptyForm, ANewForm})
                [&] {
                    SCOPED_TRACE(std::string(cls) + " " + at.what +
                                 (to == Itself        ? ", its stream into it"
                                  : to == AnEmptyForm ? ", the form's into an empty form that stands"
                                                      : ", the form's as a new form"));
                    auto form = NewForm();
                    auto* c = new chart::TChart(form.get());
                    c->SetName("Chart1");
                    c->SetParent(form.get());
                    c->SetBounds(0, 0, 300, 200);
                    chart::TChartAxis* axes[] = {c->CustomAxes().Add(), c->CustomAxes().Add()};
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
                    if (to != Itself) {
                        std::string why;
                        std::unique_ptr<TComponent> back;
                        if (to == ANewForm)
                            back = ReadNew(formBytes, why);
                        else if (back = ReadIntoEmptyForm(formBytes, why); why != "taken")
                            back.reset();
                        ASSERT_NE(back, nullptr) << "refused: " << why;
                        auto* rc = dynamic_cast<chart::TChart*>(back->FindComponent("Chart1"));
                        auto* rs = dynamic_cast<chart::TChartSeries*>(back->FindComponent("S1"));
                        ASSERT_NE(rc, nullptr);
                        ASSERT_NE(rs, nullptr);
                        ASSERT_EQ(rc->CustomAxes().Count(), 2);
                        EXPECT_EQ(rs->CustomHorizAxis(), at.horiz >= 0 ? rc->CustomAxes().Get(at.horiz) : nullptr);
                        EXPECT_EQ(rs->CustomVertAxis(), at.vert >= 0 ? rc->CustomAxes().Get(at.vert) : nullptr);
                        const std::string again = Write(*back);
                        EXPECT_TRUE(again == formBytes) << FirstDifference(formBytes, again);
                        return;
                    }
                    EXPECT_EQ(ReadInto(Write(*s), s), "taken");
                    ASSERT_EQ(c->CustomAxes().Count(), 2);
                    EXPECT_EQ(s->CustomHorizAxis(), at.horiz >= 0 ? c->CustomAxes().Get(at.horiz) : nullptr);
                    EXPECT_EQ(s->CustomVertAxis(), at.vert >= 0 ? c->CustomAxes().Get(at.vert) : nullptr);
                    EXPECT_EQ(tool->Axis(), c->CustomAxes().Get(1));
                    const std::string again = Write(*form);
                    EXPECT_TRUE(again == formBytes) << FirstDifference(formBytes, again);
                }();
}

// A chart holding custom axes (and no series or tools, which its stream would make again
// beside the form's), each axis with settings of its own: its own stream read back into it is
// taken, it holds the same axes with the same settings, and it writes the same bytes.
TEST(StreamStatedCases, AChartHoldingCustomAxesReadsItsOwnStreamBack)
{
    const struct {
        const char* what;
        std::vector<std::pair<bool, int>> axes;  // horizontal, position percent
    } cases[] = {
        {"one vertical axis", {{false, 30}}},
        {"two vertical axes", {{false, 10}, {false, 60}}},
        {"a horizontal and a vertical axis", {{true, 20}, {false, 70}}},
        {"three axes", {{true, 15}, {false, 35}, {true, 55}}},
    };
    for (const auto& k : cases)
        [&] {
            SCOPED_TRACE(k.what);
            auto form = NewForm();
            auto* c = new chart::TChart(form.get());
            c->SetName("Chart1");
            c->SetParent(form.get());
            c->SetBounds(0, 0, 300, 200);
            for (const auto& [horizontal, percent] : k.axes) {
                chart::TChartAxis* a = c->CustomAxes().Add();
                ASSERT_TRUE(pubtest::SetAt(*a, "Horizontal", horizontal ? 1 : 0));
                TPropertyList list = PublishedOf(*a);
                ASSERT_NE(list.Find("PositionPercent"), nullptr);
                list.Find("PositionPercent")->SetFloat(percent);
            }
            const std::string bytes = Write(*c);
            const std::string formBytes = Write(*form);
            EXPECT_EQ(ReadInto(bytes, c), "taken");
            ASSERT_EQ(c->CustomAxes().Count(), int(k.axes.size()));
            for (std::size_t i = 0; i < k.axes.size(); ++i) {
                EXPECT_EQ(pubtest::ValueAt(*c->CustomAxes().Get(int(i)), "Horizontal"), k.axes[i].first ? "1" : "0");
                EXPECT_EQ(PublishedOf(*c->CustomAxes().Get(int(i))).Find("PositionPercent")->GetFloat(),
                          k.axes[i].second);
            }
            const std::string again = Write(*form);
            EXPECT_TRUE(again == formBytes) << FirstDifference(formBytes, again);
        }();
}

// ---------------------------------------------------------------- page controls with no active page

// A page control with no active page (the frame's with its only sheet's tab disabled or
// enabled, the platform's with one sheet): its own stream read back into it, and the form's
// read into an empty form that stands, are taken; it still has no active page, the form
// writes the same bytes, and those read again give no active page either.
TEST(StreamStatedCases, APageControlWithNoActivePageReadsBackIntoAFormThatStands)
{
    struct Case {
        const char* what;
        bool ex;
        bool tabEnable;
        bool intoForm;  // else its own stream into it
    };
    const Case cases[] = {
        {"TExPageControl, its only tab disabled, the form's stream", true, false, true},
        {"TExPageControl, its only tab disabled, its own stream", true, false, false},
        {"TExPageControl, its only tab enabled, the form's stream", true, true, true},
        {"the platform's page control, one sheet, the form's stream", false, true, true},
        {"the platform's page control, one sheet, its own stream", false, true, false},
    };
    // The name of the active page of Pages1 in form, "none" for none.
    const auto active = [](TComponent& form) -> std::string {
        TComponent* pc = form.FindComponent("Pages1");
        if (auto* ex = dynamic_cast<frame::TExPageControl*>(pc))
            return ex->ActivePage() ? ex->ActivePage()->Name() : "none";
        if (auto* p = dynamic_cast<TPageControl*>(pc)) return p->ActivePage() ? p->ActivePage()->Name() : "none";
        return "no Pages1";
    };
    for (const Case& k : cases)
        [&] {
            SCOPED_TRACE(k.what);
            auto form = NewForm();
            TWinControl* pc = nullptr;
            if (k.ex) {
                auto* ex = new frame::TExPageControl(form.get());
                ex->SetName("Pages1");
                ex->SetParent(form.get());
                ex->SetBounds(8, 8, 300, 200);
                auto* sheet = new frame::TExTabSheet(form.get());
                sheet->SetName("Sheet1");
                sheet->SetExPageControl(ex);
                ex->SetActivePage(nullptr);
                sheet->SetTabEnable(k.tabEnable);
                pc = ex;
            } else {
                auto* p = new TPageControl(form.get());
                p->SetName("Pages1");
                p->SetParent(form.get());
                p->SetBounds(8, 8, 300, 200);
                auto* sheet = new TTabSheet(form.get());
                sheet->SetName("Sheet1");
                sheet->SetPageControl(p);
                p->SetActivePage(nullptr);
                pc = p;
            }
            ASSERT_EQ(active(*form), "none");
            const std::string formBytes = Write(*form);
            std::unique_ptr<TForm> back;
            if (k.intoForm) {
                std::string said;
                back = ReadIntoEmptyForm(formBytes, said);
                EXPECT_EQ(said, "taken");
            } else {
                EXPECT_EQ(ReadInto(Write(*pc), pc), "taken");
                back = std::move(form);
            }
            EXPECT_EQ(active(*back), "none");
            const std::string again = Write(*back);
            EXPECT_TRUE(again == formBytes) << FirstDifference(formBytes, again);
            // A second trip, from what the first one wrote.
            std::string said;
            std::unique_ptr<TForm> second = ReadIntoEmptyForm(again, said);
            EXPECT_EQ(said, "taken");
            EXPECT_EQ(active(*second), "none") << "after a second trip";
        }();
}

// ---------------------------------------------------------------- writing changes nothing

// An edit 48 high beside a flat combo on a panel: the form written three times gives the same
// bytes, with no getter asked and with every getter of every component asked before each
// write, and those bytes are the ones written with none asked; the edit stays 48 high. With
// the form's window made before the first write, the three writes agree.
TEST(StreamStatedCases, AFormWrittenThreeTimesGivesTheSameBytesWithEveryGetterAsked)
{
    struct Built {
        std::unique_ptr<TForm> form;
        TControl* edit = nullptr;
    };
    // Where the combo stands: beside the edit on the panel, the same with a drop-down width of
    // its own, or on the form.
    enum Combo { OnThePanel, WithAWidth, OnTheForm };
    const auto build = [](const char* cls, Combo at) {
        Built b{NewForm()};
        auto* panel = new TPanel(b.form.get());
        panel->SetName("Panel1");
        panel->SetParent(b.form.get());
        panel->SetBounds(8, 8, 400, 200);
        b.edit = dynamic_cast<TControl*>(Make(cls, b.form.get()));
        b.edit->SetName("Edit1");
        b.edit->SetParent(panel);
        b.edit->SetBounds(8, 8, 120, 48);
        auto* combo = new chart::TComboFlat(b.form.get());
        combo->SetName("Combo1");
        combo->SetParent(at == OnTheForm ? static_cast<TWinControl*>(b.form.get()) : panel);
        combo->SetBounds(8, at == OnTheForm ? 280 : 80, 120, 21);
        if (at == WithAWidth) combo->SetDropDownWidth(200);
        return b;
    };
    for (const char* cls : {"TEdit", "TExEdit", "TMaskEdit", "TGrdSpinEdit", "TExMaskSpinEdit"})
        for (const Combo at : {OnThePanel, WithAWidth, OnTheForm})
            for (const bool ask : {false, true})
                for (const bool made : {false, true})
                    [&] {
                        SCOPED_TRACE(std::string(cls) +
                                     (at == OnThePanel   ? ""
                                      : at == WithAWidth ? ", the combo's drop-down width set"
                                                         : ", the combo on the form") +
                                     (ask ? ", every getter asked before each write" : ", nothing asked") +
                                     (made ? ", the window made" : ""));
                        std::string first;
                        if (!made) {
                            Built plain = build(cls, at);
                            first = Write(*plain.form);
                        }
                        Built b = build(cls, at);
                        if (made) {
                            b.form->HandleNeeded();
                            if (ask) AskEveryGetter(*b.form);
                            first = Write(*b.form);
                        }
                        for (int n = 1; n <= 3; ++n) {
                            SCOPED_TRACE("write " + std::to_string(n));
                            if (ask) AskEveryGetter(*b.form);
                            const std::string bytes = Write(*b.form);
                            EXPECT_TRUE(bytes == first) << FirstDifference(first, bytes);
                            // A window made fits an edit that sizes itself to its font.
                            if (!made) {
                                EXPECT_EQ(b.edit->Height(), 48);
                            }
                        }
                    }();
}

// ---------------------------------------------------------------- themed settings

// A themed component (AutoThemeAdapt on) given a setting the theme also gives: the form's
// stream read into an empty form that stands, and that form written and read as a new one;
// the component's own stream read into one that stands following the theme: the setting is
// the value set each time, and the bytes agree.
TEST(StreamStatedCases, ThemedSettingsSurviveTripsThroughAFormThatStands)
{
    const struct {
        const char* cls;
        const char* setting;
        std::int64_t value;
    } cases[] = {
        {"TExTextColorSelector", "ColorTo", 0x00654321},
        {"TExTextColorSelector", "ColorSelectedTo", 0x00654321},
        {"TExTextColorSelector", "BorderColor", 0x00654321},
        {"TExColorSelector", "ColorHotTo", 0x00654321},
        {"TExTableSelector", "ColorTo", 0x00654321},
        {"TExTextColorSelector", "ColorTo", clNone},
        {"TExTextColorSelector", "ColorSelectedTo", clNone},
        {"TExTextColorSelector", "BorderColor", clNone},
        {"TExColorSelector", "ColorHotTo", clNone},
        {"TExTableSelector", "ColorTo", clNone},
        {"TExMenuOfficeStyler", "Style", frame::osOffice2003Olive},
        {"TExMenuOfficeStyler", "Style", frame::osOffice2003Silver},
        {"TExMenuOfficeStyler", "Style", frame::osOffice2003Blue},
    };
    for (const auto& k : cases)
        [&] {
            SCOPED_TRACE(std::string(k.cls) + "." + k.setting + " = " + std::to_string(k.value));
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
            {
                SCOPED_TRACE("the form's stream into an empty form, then as a new form");
                std::string said;
                std::unique_ptr<TForm> standing = ReadIntoEmptyForm(bytes, said);
                ASSERT_EQ(said, "taken");
                TComponent* into = standing->FindComponent("Themed1");
                ASSERT_NE(into, nullptr);
                EXPECT_EQ(pubtest::ValueAt(*into, k.setting), std::to_string(k.value));
                const std::string second = Write(*standing);
                EXPECT_TRUE(second == bytes) << FirstDifference(bytes, second);
                ExpectReadsBackWith(second, "Themed1", k.setting, k.value);
            }
            {
                SCOPED_TRACE("its own stream into one that stands following the theme");
                auto standing = NewForm();
                TComponent* into = place(*standing);
                EXPECT_EQ(ReadInto(Write(*c), into), "taken");
                EXPECT_EQ(pubtest::ValueAt(*into, k.setting), std::to_string(k.value));
                const std::string second = Write(*standing);
                EXPECT_TRUE(second == bytes) << FirstDifference(bytes, second);
            }
        }();
}

// ---------------------------------------------------------------- a control with no parent

// A control of each kind the form owns and no control holds, beside one on the form: read as
// a new form and into an empty form that stands, it has no parent and the bytes agree.
TEST(StreamStatedCases, AControlWithNoParentReadsBackWithNoneIntoAFormThatStands)
{
    const char* const classes[] = {"TPanel",     "TGroupBox",  "TChart",    "TExPageControl", "TExStringGrid",
                                   "TComboFlat", "TExMemo",    "TCheckBox", "TTabSheet",      "TExTabSheet",
                                   "TExPanel",   "TFlatPanel", "TToolBar",  "TStatusBar",     "TSplitter"};
    for (const char* cls : classes)
        for (const bool intoStanding : {false, true})
            for (const bool made : {false, true})
                [&] {
                    SCOPED_TRACE(std::string(cls) +
                                 (intoStanding ? ", into an empty form that stands" : ", as a new form") +
                                 (made ? ", the form's window made before the write" : ""));
                    auto form = NewForm();
                    auto* beside = new TEdit(form.get());
                    beside->SetName("Beside1");
                    beside->SetParent(form.get());
                    auto* x = dynamic_cast<TControl*>(Make(cls, form.get()));
                    ASSERT_NE(x, nullptr);
                    x->SetName("Loose1");
                    x->SetBounds(20, 30, 90, 40);
                    if (made) form->HandleNeeded();
                    ASSERT_EQ(x->Parent(), nullptr);
                    const std::string bytes = Write(*form);
                    std::unique_ptr<TComponent> back;
                    if (intoStanding) {
                        std::string said;
                        back = ReadIntoEmptyForm(bytes, said);
                        EXPECT_EQ(said, "taken");
                    } else {
                        std::string why;
                        back = ReadNew(bytes, why);
                        ASSERT_NE(back, nullptr) << "refused: " << why;
                    }
                    auto* rx = dynamic_cast<TControl*>(back->FindComponent("Loose1"));
                    ASSERT_NE(rx, nullptr);
                    EXPECT_EQ(rx->Parent() ? rx->Parent()->Name() : "none", "none");
                    if (made) dynamic_cast<TForm&>(*back).HandleNeeded();
                    const std::string again = Write(*back);
                    EXPECT_TRUE(again == bytes) << FirstDifference(bytes, again);
                }();
}

// ---------------------------------------------------------------- the picture and folder dialogs

// A form holding each of the picture and folder dialogs beside an open dialog: the class of
// each name is registered, and the form is written, read into an empty form that stands and
// as a new form, holding each of them of its class, and writes the same bytes.
TEST(StreamStatedCases, AFormHoldingThePictureAndFolderDialogsReadsBack)
{
    const char* const classes[] = {"TOpenPictureDialog", "TSavePictureDialog", "TBrowseFolderDialog"};
    for (const char* cls : classes) EXPECT_NO_THROW(FindClass(cls)) << cls << " not registered";
    const auto build = []() {
        auto form = NewForm();
        (new TOpenDialog(form.get()))->SetName("Open1");
        (new TOpenPictureDialog(form.get()))->SetName("OpenPicture1");
        (new TSavePictureDialog(form.get()))->SetName("SavePicture1");
        (new TBrowseFolderDialog(form.get()))->SetName("Folder1");
        return form;
    };
    auto form = build();
    std::string bytes;
    try {
        bytes = Write(*form);
    } catch (const std::exception& e) {
        FAIL() << "refused at the write: " << e.what();
    }
    for (const bool intoStanding : {false, true})
        [&] {
            SCOPED_TRACE(intoStanding ? "into an empty form that stands" : "as a new form");
            std::unique_ptr<TComponent> back;
            if (intoStanding) {
                std::string said;
                back = ReadIntoEmptyForm(bytes, said);
                EXPECT_EQ(said, "taken");
            } else {
                std::string why;
                back = ReadNew(bytes, why);
                ASSERT_NE(back, nullptr) << "refused: " << why;
            }
            EXPECT_EQ(back->ComponentCount(), 4);
            const std::pair<const char*, const char*> held[] = {{"Open1", "TOpenDialog"},
                                                                {"OpenPicture1", "TOpenPictureDialog"},
                                                                {"SavePicture1", "TSavePictureDialog"},
                                                                {"Folder1", "TBrowseFolderDialog"}};
            for (const auto& [name, cls] : held) {
                TComponent* d = back->FindComponent(name);
                ASSERT_NE(d, nullptr) << name;
                EXPECT_EQ(d->ClassName(), cls);
            }
            const std::string again = Write(*back);
            EXPECT_TRUE(again == bytes) << FirstDifference(bytes, again);
        }();
}
