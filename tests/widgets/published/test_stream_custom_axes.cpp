// Series of each kind on custom axes, an axis tool on one, and a chart holding custom axes:
// their own streams read back into them, and their form into an empty form that stands and as
// a new form, taken, on the same axes, writing the same bytes.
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

// A series of each kind on Chart1's custom axes (the second vertical, the first horizontal, or
// both), beside an axis tool on the second axis: the series' own stream read back into it, the
// tool's into it, the form's into an empty form that stands and as a new form: each is taken,
// the series and the tool stand on the same axes and the form writes the same bytes.
TEST(StreamCustomAxes, ASeriesOnACustomAxisReadsItsOwnStreamBack)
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
        for (const char* cls : kSeriesClasses)
            for (const Place& at : places)
                for (const Into to : {TheSeries, TheTool, AnEmptyForm, ANewForm})
                    [&] {
                        if (!OnCustomAxes(cls)) return;
                        SCOPED_TRACE(std::string() + cls + " " + at.what + ", " + intoNames[to]);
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
// its form read as a new form holds them too.
TEST(StreamCustomAxes, AStreamHoldingACustomAxisReadsBack)
{
    const std::vector<std::vector<bool>> cases = {{false}, {true}, {false, false}, {true, false, true}};
        for (const auto& horizontal : cases)
            [&] {
                SCOPED_TRACE(std::string() + std::to_string(horizontal.size()) + " axes");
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


// A series of each kind on Chart1's custom axes (two of them, a tool on the second): its own
// stream read back into it, and the form's (holding the axes) read into an empty form that
// stands and as a new form: each read is taken, the series stays on its axes and the form
// writes the same bytes.
TEST(StreamCustomAxes, SeriesOfEachKindOnACustomAxisReadBack)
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
TEST(StreamCustomAxes, AChartHoldingCustomAxesReadsItsOwnStreamBack)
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
