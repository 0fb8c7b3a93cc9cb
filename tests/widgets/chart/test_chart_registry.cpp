// Registries of series and tool types, changing a series' type, and chart tools.
#include <gtest/gtest.h>

#include <typeinfo>

#include "TestChart.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartPen.h"
#include "widgets/chart/ChartShape.h"
#include "platform/controls/Controls.h"
#include "platform/graphics/Graphics.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartBarSeries.h"
#include "widgets/chart/ChartConst.h"
#include "widgets/chart/ChartFastLine.h"
#include "widgets/chart/ChartFunctions.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartPieSeries.h"
#include "widgets/chart/ChartPointSeries.h"
#include "widgets/chart/ChartRegistry.h"
#include "widgets/chart/ChartTools.h"

using namespace chart;
using namespace platform;
using SeriesChart = charttest::ChartOnBitmap;
using charttest::TestChart;

namespace {
// Records what the chart sends it, in order of arrival, so that tests can compare whole sequences.
// With cancel set it writes to its parent chart, so the tool must belong to a chart before a mouse
// event reaches it.
class TCountingTool : public TChartCustomToolSeries {
public:
    using TChartCustomToolSeries::TChartCustomToolSeries;
    void ChartEvent(TChartToolEvent e) override { events.push_back(e); }
    void ChartMouseEvent(TChartMouseEvent kind, TMouseButton, TShiftState, int, int) override
    {
        ++mouse;
        kinds.push_back(kind);
        if (cancel) ParentChart()->MouseCancelled = true;
    }
    std::vector<TChartToolEvent> events;
    std::vector<TChartMouseEvent> kinds;
    int mouse = 0;
    bool cancel = false;
};
class TAxisTool : public TChartCustomToolAxis {
public:
    using TChartCustomToolAxis::TChartCustomToolAxis;
};
// Overrides nothing: the registry test needs only a function class of its own to pair with a
// series class.
class TSumAll : public TChartFunction {
public:
    using TChartFunction::TChartFunction;
};
}  // namespace

TEST(ChartRegistry, RegisteringFindingAndNames)
{
    // The registry is shared by the whole process, so it is emptied first; otherwise the counts
    // below would include whatever was registered earlier.
    ChartSeriesTypes().Clear();
    RegisterChartSeries(SeriesClass<TBarSeries>(), &ChartMsg_GalleryBar);
    // The same series class again, still without a function, adds no entry, so the count stays at
    // 1.
    RegisterChartSeries(SeriesClass<TBarSeries>(), &ChartMsg_GalleryBar);
    EXPECT_EQ(ChartSeriesTypes().Count(), 1);
    // An entry is told apart by its series class together with its function, so bars with TSumAll
    // make a second entry. Looking up the series class alone still gives the first, plain one.
    RegisterChartSeriesFunction(SeriesClass<TBarSeries>(), FunctionClass<TSumAll>(), &ChartMsg_GalleryBar,
                                &ChartMsg_GalleryFunctions, 1);
    EXPECT_EQ(ChartSeriesTypes().Count(), 2);
    EXPECT_EQ(ChartSeriesTypes().Find(SeriesClass<TBarSeries>()), ChartSeriesTypes().Get(0));
    EXPECT_EQ(*ChartSeriesTypes().Get(0)->GalleryTab, "Standard");
    TBarSeries bar;
    TLineSeries line;
    EXPECT_EQ(GetGallerySeriesName(bar), "Bar");
    // No entry exists for lines yet, so the class name stands in. Once the standard types are
    // registered below, the same series answers "Line".
    EXPECT_EQ(GetGallerySeriesName(line), "TLineSeries");
    // Unregistering goes by series class alone: both bar entries, with and without the function,
    // go at once, taking the count from 2 to 0.
    UnRegisterChartSeries({SeriesClass<TBarSeries>()});
    EXPECT_EQ(ChartSeriesTypes().Count(), 0);
    RegisterChartStandardSeries();
    ASSERT_EQ(ChartSeriesTypes().Count(), 9);
    EXPECT_EQ(ChartSeriesTypes().Get(2)->Description(), "Horizontal\rBar");
    EXPECT_EQ(ChartSeriesTypes().Get(5)->GallerySeriesCount, 1);
    EXPECT_EQ(GetGallerySeriesName(line), "Line");
    // The class is listed twice but registered once. This registry is not emptied beforehand, so
    // the count of 1 also depends on no other tool type being registered at this point.
    RegisterChartTools({ToolClass<TCountingTool>(), ToolClass<TCountingTool>()});
    EXPECT_EQ(ChartToolTypes().Count(), 1);
    UnRegisterChartTools({ToolClass<TCountingTool>()});
    EXPECT_EQ(ChartToolTypes().Count(), 0);
    TChartDragObject drag(TChartClickedPart{});
    EXPECT_EQ(drag.GetDragCursor(false, 0, 0), -13);
    EXPECT_EQ(drag.GetDragCursor(true, 0, 0), 2020);
}

TEST(ChartRegistry, EditorClassThroughTheElementInterface)
{
    TLineSeries line;
    THorizLineSeries hline;
    TPointSeries point;
    TAreaSeries area;
    THorizAreaSeries harea;
    TBarSeries bar;
    THorizBarSeries hbar;
    TPieSeries pie;
    TFastLineSeries fast;
    TCountingTool tool(nullptr);
    TAxisTool axisTool(nullptr);
    TCustomChartElement element(nullptr);
    const struct {
        const TCustomChartElement* e;
        const char* want;
    } cases[] = {
        {&line, "TCustomSeriesEditor"}, {&hline, "TCustomSeriesEditor"}, {&point, "TSeriesPointerEditor"},
        {&area, "TAreaSeriesEditor"},   {&harea, "TAreaSeriesEditor"},   {&bar, "TBarSeriesEditor"},
        {&hbar, "TBarSeriesEditor"},    {&pie, "TPieSeriesEditor"},      {&fast, "TFastLineSeriesEditor"},
        {&tool, "TSeriesToolEditor"},   {&axisTool, "TAxisToolEditor"},  {&element, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.e->GetEditorClass(), c.want) << c.want;
}

TEST(ChartRegistry, ChangeSeriesTypeKeepsNameDataColourAndPlace)
{
    TestChart chart;
    std::vector<TChartSeries*> s;
    // New series are named by number from 1, so the one at index 2 is "Series3".
    for (int i = 0; i < 5; ++i) s.push_back(CreateNewSeries(nullptr, &chart, SeriesClass<TLineSeries>()));
    EXPECT_EQ(s[2]->Name(), "Series3");
    s[2]->SetTitle("third");
    s[2]->SetSeriesColor(clRed);
    s[2]->AddXY(1, 4);
    s[2]->AddXY(2, 5);
    // The dependant series and the tool below both refer to the series about to be replaced; they
    // show that such references are moved to its successor.
    auto* dependant = chart.AddSeries(new TLineSeries());
    dependant->SetDataSource(s[2]);
    auto* tool = new TCountingTool();
    chart.ToolList().Add(tool);
    tool->SetSeries(s[2]);
    // ChangeSeriesType replaces the pointer it is given, so it gets a copy. Afterwards s[2] holds
    // only the old address, good for comparing but not for use.
    TChartSeries* changed = s[2];
    ChangeSeriesType(changed, SeriesClass<TBarSeries>());
    ASSERT_NE(changed, s[2]);
    EXPECT_NE(dynamic_cast<TBarSeries*>(changed), nullptr);
    EXPECT_EQ(chart.GetSeries(2), changed);
    EXPECT_EQ(changed->Name(), "Series3");
    EXPECT_EQ(changed->Title(), "third");
    EXPECT_EQ(changed->SeriesColor(), clRed);
    EXPECT_EQ(changed->Count(), 2);
    EXPECT_EQ(changed->YValues()[1], 5);
    EXPECT_EQ(dependant->GetDataSource(), changed);
    EXPECT_EQ(tool->Series(), changed);
    // Five lines and the dependant make six: the bar series took the old one's place instead of
    // being added at the end.
    EXPECT_EQ(chart.SeriesCount(), 6);
    // A clone is a second series of the same type and data.
    TChartSeries* clone = CloneChartSeries(*changed);
    EXPECT_NE(dynamic_cast<TBarSeries*>(clone), nullptr);
    EXPECT_EQ(clone->Count(), 2);
    EXPECT_EQ(chart.SeriesCount(), 7);
}

TEST(ChartTools, MembershipEventsAndMouse)
{
    SeriesChart a, b;
    auto* tool = new TCountingTool();
    a.chart.ToolList().Add(tool);
    EXPECT_EQ(a.chart.ToolList().Count(), 1);
    // Giving the tool another parent moves it: it leaves a's list and joins b's, so it is never in
    // both.
    tool->SetParentChart(&b.chart);
    EXPECT_EQ(a.chart.ToolList().Count(), 0);
    EXPECT_EQ(b.chart.ToolList().IndexOf(tool), 0);
    b.Paint();
    // One paint must give exactly these events in this order; the vectors are compared whole, so
    // an extra or repeated event fails too.
    const std::vector<TChartToolEvent> order{cteBeforeDraw, cteBeforeDrawAxes, cteBeforeDrawSeries, cteAfterDrawSeries,
                                             cteAfterDraw};
    EXPECT_EQ(tool->events, order);
    b.chart.BroadcastMouseEvent(meDown, mbLeft, 0, 5, 5);
    EXPECT_EQ(tool->mouse, 1);
    b.chart.BroadcastMouseEvent(meMove, mbLeft, 0, 6, 5);
    b.chart.BroadcastMouseEvent(meUp, mbLeft, 0, 6, 5);
    EXPECT_EQ(tool->kinds, (std::vector<TChartMouseEvent>{cmeDown, cmeMove, cmeUp}));
    // Three mouse events have been counted by now. Setting the count to 1 and clearing the events
    // gives known values that must stay unchanged while the tool is inactive.
    tool->mouse = 1;
    tool->SetActive(false);
    tool->events.clear();
    b.Paint();
    b.chart.BroadcastMouseEvent(meDown, mbLeft, 0, 5, 5);
    EXPECT_TRUE(tool->events.empty());
    EXPECT_EQ(tool->mouse, 1);
    // A series tool loses a destroyed series and falls back to the chart's axes.
    tool->SetActive(true);
    auto* s = b.chart.AddSeries(new TLineSeries());
    tool->SetSeries(s);
    // The series is deleted directly, not through the chart or the tool, so its own destruction
    // has to clear the tool's reference.
    delete s;
    EXPECT_EQ(tool->Series(), nullptr);
    EXPECT_EQ(tool->GetHorizAxis(), &b.chart.BottomAxis());
    EXPECT_EQ(tool->GetVertAxis(), &b.chart.LeftAxis());
    // A tool in a chart's list is freed with the chart. Taking it out first hands it back to the
    // test, which must then delete it.
    tool->SetParentChart(nullptr);
    EXPECT_EQ(b.chart.ToolList().Count(), 0);
    delete tool;
}

TEST(ChartTools, AxisToolStreamsItsAxisByPosition)
{
    TestChart a, b;
    // Each axis joins the chart passed to its constructor. Both charts get the same number, so a
    // position in one has a counterpart in the other.
    for (int i = 0; i < 3; ++i) {
        new TChartAxis(&a);
        new TChartAxis(&b);
    }
    auto* tool = new TAxisTool();
    // Setting the axis also brings the tool into that axis's chart, without a call to
    // ToolList().Add.
    tool->SetAxis(a.AxisList().Get(8));
    EXPECT_EQ(tool->ParentChart(), &a);
    EXPECT_EQ(tool->AxisID(), 8);
    auto* copy = new TAxisTool();
    // The copy must join b before it reads the ID: 8 is only a position, looked up in the axis
    // list of the tool's own chart, and so finds b's axis, not a's.
    b.ToolList().Add(copy);
    copy->ReadAxisID(tool->AxisID());
    EXPECT_EQ(copy->Axis(), b.AxisList().Get(8));
    // The chart's destruction frees its tools.
}

namespace {
class TMarkedBrush : public TChartBrush {
public:
    using TChartBrush::TChartBrush;
};
class TMarkedShape : public TChartShape {
public:
    using TChartShape::TChartShape;

protected:
    // Despite its name this makes a new brush and hands over ownership. The change callback has to
    // be passed on for the brush to report its changes.
    std::unique_ptr<TChartBrush> GetBrushClass(TNotifyEvent change) const override
    {
        return std::make_unique<TMarkedBrush>(std::move(change));
    }
};
}  // namespace

TEST(ChartClasses, ShapesTakeTheBrushClassTheyAnswer)
{
    TChartShape plain(nullptr);
    // typeid on the reference gives the exact class of the object, so a derived brush would fail
    // here where a dynamic_cast would accept it.
    const TChartBrush& plainBrush = plain.Brush();
    EXPECT_EQ(typeid(plainBrush), typeid(TChartBrush));
    TMarkedShape marked(nullptr);
    // This holds only if the brush is made after the base constructor has finished, since a
    // virtual call from that constructor would not reach the override in TMarkedShape.
    EXPECT_NE(dynamic_cast<TMarkedBrush*>(&marked.Brush()), nullptr);
    marked.Brush().SetColor(clRed);
    plain.Assign(marked);  // the brush's settings, not its class
    EXPECT_EQ(plain.Brush().Color(), clRed);
    const TChartBrush& assignedBrush = plain.Brush();
    EXPECT_EQ(typeid(assignedBrush), typeid(TChartBrush));
}

TEST(ChartClasses, PanelsShowNoCaptionAndRunTimeChartsCallNoDesignHook)
{
    int hooked = 0;
    ChartNewChartHook = [&](TCustomChart*) { ++hooked; };
    TChart chart(nullptr);
    EXPECT_EQ(chart.ControlStyle & csSetCaption, 0u);
    EXPECT_EQ(hooked, 0);
    // The hook is global and captures a local by reference, so it must be cleared before the test
    // returns.
    ChartNewChartHook = nullptr;
    EXPECT_FALSE(ChartThemeSelectorHook);
    EXPECT_EQ(ChartPageNumToolClass, nullptr);
    // The handler gets the rectangle by reference and changes the caller's: Left is 5, so Right
    // goes from 100 to 15. It never touches the canvas, which is why null will do below.
    TChartPrintEvent print = [](TCustomChartPanel*, TCanvas*, TRect& r) { r.Right = r.Left + 10; };
    chart.OnBeforePrint = print;
    TRect r{5, 5, 100, 100};
    chart.OnBeforePrint(&chart, nullptr, r);
    EXPECT_EQ(r.Right, 15);
}
