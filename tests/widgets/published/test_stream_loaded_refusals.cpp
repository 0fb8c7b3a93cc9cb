// A read into a series or a form that stands, refused by a series' Loaded (a data source that
// is the series itself or one it feeds, a component that is no series, a name found nowhere
// beside one of those) or by a panel's Loaded, once or again after the put back: every setting
// of every component (those at their defaults too), the form's stream, the order of children
// and the chart's series as before, the refusal told.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PublishedWalk.h"
#include "StreamForms.h"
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
using namespace streamforms;

namespace {

void RunSourceNameRefusals(bool open)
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
        for (const char* cls : kSeriesClasses)
            for (const Names& n : names)
                for (const bool intoForm : {false, true})
                    [&] {
                        if (n.open != open) return;
                        SCOPED_TRACE(std::string() + cls + ", " + n.what +
                                     (intoForm ? ", the form's stream into a form that stands" : ", into S1"));
                        // The written form: S1 changed and fed by QSrc0.., whose names the
                        // stream then gives as asked.
                        std::string bytes;
                        {
                            ChartForm w(cls, false, 2);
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
                        ChartForm f(cls, false, 2);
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
// source.
TEST(StreamLoadedRefusals, EachSeriesKindRefusedForTheDataSourceItNamesLeavesEverythingAsBefore) { RunSourceNameRefusals(false); }

// An edit or the chart named as data source is refused as when set, the first such name told.
TEST(StreamLoadedRefusals, ADataSourceThatIsNoSeriesIsRefusedAndLeavesEverythingAsBefore)
{
    RunSourceNameRefusals(true);
}

namespace {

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
    const auto defaultsChanged = [](chart::TChartSeries& s) {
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
                ChartForm w("TLineSeries", unlisted);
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
            ChartForm f("TLineSeries", unlisted);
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

TEST(StreamLoadedRefusals, ARefusedReadInLoadedLeavesTheFormAsBefore) { RunLoadedRefusals(false); }

// The same for series of a class no registry makes.
TEST(StreamLoadedRefusals, ARefusedReadInLoadedLeavesTheFormAsBeforeForAClassNoRegistryMakes) { RunLoadedRefusals(true); }

// A panel on a form beside an edit, read from a stream of it changed (colour, caption, bevel,
// alignment): taken with one Loaded where Loaded does not refuse; where it refuses once, or
// again after the put back, refused with Loaded run once more after the put back, the panel's
// settings, every getter of the form, its children's order, the panel's stream and the form
// as before, and both refusals reported where there are two.
TEST(StreamLoadedRefusals, ALoadedRefusalPutsBackAndRunsLoadedOnceMore)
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
            // The form holds a class no registry makes: it is not written, the panel is.
            const std::string before = Deep(*form), stream = Write(*p), order = ChildOrder(*form);
            const auto getters = Getters(*form);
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
            EXPECT_EQ(Changed(getters, Getters(*form)), "");
            EXPECT_EQ(ChildOrder(*form), order);
            const std::string again = Write(*p);
            EXPECT_TRUE(again == stream) << FirstDifference(stream, again);
            const std::string after = Deep(*form);
            EXPECT_TRUE(after == before) << FirstDifference(before, after);
        }();
}
