// Value lists, labels, series points and notices, visible range and pages, legend texts,
// marks, the panel's layout and listeners, and framed shapes.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "TestChart.h"
#include "platform/forms/Dialogs.h"
#include "widgets/chart/ChartConst.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartPen.h"
#include "widgets/chart/ChartSeries.h"
#include "widgets/chart/ChartShape.h"

using namespace chart;
using namespace platform;
using charttest::TestChart;

namespace {
// Exercises the chart's data lists, series, marks, panel layout and shapes: each test builds its
// own objects, acts on them and compares counts, texts, rectangles or pixels. Values copies a list
// out so that its whole order can be compared at once, and ErrorOf turns a thrown exception into
// its text, so refusals are checked by message. The message box hook and the default palette
// outlive a single test, so the tests that change them set them again before they end.
std::vector<double> Values(TChartValueList& l)
{
    std::vector<double> v;
    for (int i = 0; i < l.Count(); ++i) v.push_back(l[i]);
    return v;
}

// Gives "no error" when nothing is thrown, so a missing refusal shows as a text mismatch. Only
// base::Exception and its descendants are caught here.
std::string ErrorOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const base::Exception& e) {
        return e.what();
    }
    return "no error";
}
}  // namespace

TEST(ChartValueList, OrderedInsertion)
{
    // An equal value goes behind those already there: 3 added to 1, 3, 3, 5 lands at index 3, and
    // 3 added to 5, 3, 1 descending lands at 2. With loNone the value is appended.
    struct Case {
        TChartListOrder order;
        std::vector<double> start;
        double add;
        int index;
    } cases[] = {{loAscending, {1, 3, 3, 5}, 3, 3},  {loAscending, {1, 3, 3, 5}, 0, 0},
                 {loAscending, {1, 3, 3, 5}, 6, 4},  {loDescending, {5, 3, 1}, 3, 2},
                 {loDescending, {5, 3, 1}, 9, 0},    {loNone, {5, 3, 1}, 4, 3}};
    for (const Case& c : cases) {
        TChartValueList l(nullptr, "V");
        // The start values go in by index before Order is set, so they stand exactly as the case
        // lists them.
        for (double v : c.start) l.InsertChartValue(l.Count(), v);
        l.Order = c.order;
        EXPECT_EQ(l.AddChartValue(c.add), c.index) << c.add;
        EXPECT_EQ(l[c.index], c.add);
    }
}

TEST(ChartValueList, CapacityStatisticsAndChecks)
{
    TChartValueList l(nullptr, "V");
    for (int i = 0; i < 1000; ++i) l.AddChartValue(i);
    // A thousand values fill the capacity exactly and the next one takes it to 2000, so the list
    // grows in blocks and not by one.
    EXPECT_EQ(l.Capacity(), 1000);
    l.AddChartValue(1000);
    EXPECT_EQ(l.Capacity(), 2000);
    EXPECT_EQ(l.Count(), 1001);
    l.ClearValues();
    EXPECT_EQ(l.MinValue(), 0);
    EXPECT_EQ(l.MaxValue(), 0);
    EXPECT_EQ(l.Total(), 0);
    // The sum is -2 + 1 = -1, the absolute sum 2 + 1 = 3 and the range 1 - (-2) = 3. A maximum of
    // 1000 left from before the clear would make the range 1002.
    l.AddChartValue(-2);
    l.AddChartValue(1);
    EXPECT_EQ(l.Total(), -1);
    EXPECT_EQ(l.TotalABS(), 3);
    EXPECT_EQ(l.Range(), 3);
    TChartValueList r(nullptr, "R");
    for (double v : {1.0, 2.0, 3.0}) r.AddChartValue(v);
    // Scroll moves the first value to the end and shifts the others down.
    r.Scroll();
    EXPECT_EQ(Values(r), (std::vector<double>{2, 3, 1}));
    TChartValueList q(nullptr, "Q");
    q.AddChartValue(0.3);
    // In doubles 0.1 + 0.2 is slightly more than 0.3, so this shows that Locate compares exactly,
    // with no tolerance.
    EXPECT_EQ(q.Locate(0.1 + 0.2), -1);
    EXPECT_EQ(q.Locate(0.3), 0);
    // Reads and deletes outside the list are refused with the series' message.
    EXPECT_EQ(ErrorOf([&] { q.Value(5); }), "Series Delete: ValueIndex 5 out of bounds (0 to 0).");
    EXPECT_EQ(ErrorOf([&] { q.Delete(-1); }), "Series Delete: ValueIndex -1 out of bounds (0 to 0).");
    EXPECT_EQ(q.Count(), 1);
    TChartValueList src(nullptr, "S");
    src.Order = loDescending;
    src.SetDateTime(true);
    // Assign takes over the order and the date-time flag but neither the name nor the values: q
    // keeps its one value although src is empty.
    q.Assign(src);
    EXPECT_EQ(q.Order, loDescending);
    EXPECT_TRUE(q.DateTime());
    EXPECT_EQ(q.Name, "Q");
    EXPECT_EQ(q.Count(), 1);
}

TEST(ChartValueList, UserMessageIsBounded)
{
    EnsurePlatform();
    std::string shown;
    auto old = SetMessageBoxHook([&](const TMessageBoxRequest& r) {
        shown = r.Text;
        return 1;
    });
    ShowMessageUser(std::string(5000, 'x'));
    EXPECT_EQ(shown.size(), 1023u);
    TChartValueList l(nullptr, "V");
    shown.clear();
    // A multiplier of 1 passes in silence; another value, such as 2, brings up the notice.
    l.ReadMultiplier(1);
    EXPECT_TRUE(shown.empty());
    l.ReadMultiplier(2);
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // test.
    EXPECT_EQ(shown.rfind("Error: Multiplier property is obsolete.", 0), 0u);
    // The hook holds a reference to the local string shown, so it must be replaced before this
    // function returns.
    SetMessageBoxHook(old);
}

// Labels are kept sparsely up to the points of their series: an index past them is refused.
TEST(ChartLabels, SparseList)
{
    TChartSeries s;
    for (int i = 0; i < 4; ++i) s.AddXY(i, i);
    TLabelsList l(&s);
    // An empty label makes no entry, while a label at 3 fills the places before it with empty ones
    // and brings the count to 4.
    l.InsertLabel(0, "");
    EXPECT_EQ(l.Count(), 0);
    l.InsertLabel(3, "d");
    EXPECT_EQ(l.Count(), 4);
    EXPECT_EQ(l.GetLabel(3), "d");
    EXPECT_EQ(l.GetLabel(0), "");
    // Reading past the end gives an empty text, while writing there throws, even when the text
    // written is empty.
    EXPECT_EQ(l.GetLabel(99), "");
    EXPECT_THROW(l.SetLabel(10, ""), base::EListError);
    EXPECT_THROW(l.InsertLabel(INT_MAX, "x"), base::EListError);
    EXPECT_EQ(l.Count(), 4);
    l.SetLabel(1, "ABC");
    EXPECT_EQ(l.IndexOfLabel("abc", false), 1);
    EXPECT_EQ(l.IndexOfLabel("abc", true), -1);
}

TEST(ChartSeriesCore, PointsColoursAndLabels)
{
    EnsurePlatform();
    TChartSeries s;
    EXPECT_EQ(s.AddXY(1, 10), 0);
    EXPECT_EQ(s.AddXY(3, 30), 1);
    // The point with X = 2 goes between 1 and 3, so the returned index is 1, and its Y value of 20
    // moves to the same place.
    EXPECT_EQ(s.AddXY(2, 20), 1);
    EXPECT_EQ(Values(s.XValues()), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(s.YValues()[1], 20);
    EXPECT_FALSE(s.HasColorList());
    s.SetSeriesColor(clNavy);
    EXPECT_EQ(s.GetValueColor(2), clNavy);
    s.SetColorEachPoint(true);
    EXPECT_EQ(s.GetValueColor(1), GetDefaultColor(1));
    s.SetColorEachPoint(false);
    // The first point with a colour of its own brings the colour list into being; the points
    // before it still show the series colour.
    s.AddXY(4, 40, "", clRed);
    EXPECT_TRUE(s.HasColorList());
    EXPECT_EQ(s.GetValueColor(3), clRed);
    EXPECT_EQ(s.GetValueColor(0), clNavy);
    s.AddNullXY(5, 0);
    EXPECT_TRUE(s.IsNull(4));
    s.SetNull(4, false);
    EXPECT_FALSE(s.IsNull(4));
    s.AddXY(6, 60, "A");
    EXPECT_EQ(s.GetXLabel(5), "A");
    EXPECT_EQ(s.GetXLabel(0), "");
    // Both indices lie just outside the valid range of 0 to Count() - 1.
    for (int bad : {s.Count(), -1}) {
        const std::string want = ChartFormat(ChartMsg_SeriesDelete, bad, s.Count() - 1);
        EXPECT_EQ(ErrorOf([&] { s.Delete(bad); }), want);
    }
    EXPECT_EQ(s.Count(), 6);
    s.Delete(0);
    EXPECT_EQ(s.Count(), 5);
    // The red point was at index 3 before the first one was deleted, so colours move down together
    // with their points.
    EXPECT_EQ(s.GetValueColor(2), clRed);
    // A handler that returns false stops the add: AddXY gives -1 and the count stays.
    s.OnBeforeAdd = [](TChartSeries*) { return false; };
    EXPECT_EQ(s.AddXY(9, 9), -1);
    EXPECT_EQ(s.Count(), 5);
    int cleared = 0;
    s.OnClearValues = [&](TObject*) { ++cleared; };
    s.Clear();
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(s.Count(), 0);
    EXPECT_EQ(s.FirstShownIndex, -1);
    EXPECT_EQ(s.LastShownIndex, -1);
}

TEST(ChartSeriesCore, BatchesAndLinkedSeries)
{
    EnsurePlatform();
    TChartSeries source, linked;
    source.LinkedSeries.push_back(&linked);
    int added = 0;
    source.OnAfterAdd = [&](TChartSeries*, int) { ++added; };
    source.BeginUpdate();
    for (int i = 0; i < 100; ++i) source.AddXY(i, i);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(linked.Count(), 0);
    // Points added in a batch reach the linked series only here. OnAfterAdd is not called for them
    // even now: added is still 0 until the single add below makes it 1.
    source.EndUpdate();
    EXPECT_EQ(linked.Count(), 100);
    source.AddXY(100, 1, "", clRed);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(linked.Count(), 101);
    EXPECT_EQ(linked.GetValueColor(100), clRed);
    source.Delete(0);
    EXPECT_EQ(linked.Count(), 100);
    TChartSeries copy;
    copy.SetHorizontal();
    copy.AddValues(source);
    EXPECT_EQ(copy.XValues()[0], source.YValues()[0]);  // vertical into horizontal swaps X and Y
}

TEST(ChartSeriesDisplay, ChartColoursRangeAndPages)
{
    TestChart chart;
    chart.SetBounds(0, 0, 400, 300);
    TChartSeries* a = new TChartSeries();
    TChartSeries* b = new TChartSeries();
    chart.AddSeries(a);
    chart.AddSeries(b);
    // Adding a series that the chart already holds does nothing, so the count stays 2.
    chart.AddSeries(a);
    EXPECT_EQ(chart.SeriesCount(), 2);
    EXPECT_EQ(a->SeriesColor(), clRed);  // first free palette colours
    EXPECT_EQ(b->SeriesColor(), clGreen);
    // A colour handed out by the chart does not count as one to store.
    EXPECT_FALSE(a->IsColorStored());
    for (int i = 0; i < 10; ++i) a->AddXY(i, i);
    // The visible range follows the horizontal axis.
    TChartAxis& x = chart.BottomAxis();
    // Nothing is painted in this test, so the rectangle and the axis positions are worked out by
    // hand before the visible range is asked for.
    chart.ChartRect = {0, 0, 400, 300};
    x.SetMinMax(2.5, 6.5);
    x.AdjustMaxMin();
    x.InternalCalcPositions();
    a->CalcFirstLastVisibleIndex();
    // Between 2.5 and 6.5 lie the points 3 to 6. KeepPointBeyondEdge then adds the next one, 7.
    EXPECT_EQ(a->FirstShownIndex, 3);
    EXPECT_EQ(a->LastShownIndex, 6);
    a->KeepPointBeyondEdge = true;
    a->CalcFirstLastVisibleIndex();
    EXPECT_EQ(a->LastShownIndex, 7);
    // Pages: 10 points, 4 per page.
    chart.SetMaxPointsPerPage(4);
    EXPECT_EQ(chart.NumPages(), 3);
    int first, last;
    chart.SetPage(3);
    // Page 3 starts at (3 - 1) * 4 = 8 and ends at the last point, 9, with two points instead of
    // four.
    a->CalcFirstLastPage(first, last);
    EXPECT_EQ(first, 8);
    EXPECT_EQ(last, 9);
    chart.SetPage(99);
    EXPECT_EQ(chart.Page(), 3);
    // A page that outlived its points shows the last page.
    for (int i = 10; i < 20; ++i) a->AddXY(i, i);
    // Twenty points make five pages. Deleting ten leaves three, yet Page() still says 5, and only
    // the page calculation falls back to the last real page.
    chart.SetPage(5);
    a->Delete(10, 10);
    EXPECT_EQ(chart.Page(), 5);
    a->CalcFirstLastPage(first, last);
    EXPECT_EQ(first, 8);
    EXPECT_EQ(last, 9);
    chart.SetMaxPointsPerPage(0);
    chart.FreeAllSeries();
    EXPECT_EQ(chart.SeriesCount(), 0);
}

TEST(ChartSeriesDisplay, LegendTexts)
{
    TChartSeries s;
    s.AddXY(0, 5, "Mon");
    s.AddXY(1, 15);
    const std::string sep(1, ChartColumnSeparator);
    EXPECT_EQ(s.LegendString(0, ltsRightValue), "Mon" + sep + "5");
    EXPECT_EQ(s.LegendString(0, ltsLeftValue), "5" + sep + "Mon");
    // The total is 5 + 15 = 20, so 5 is a quarter of it.
    EXPECT_EQ(s.LegendString(0, ltsPercent), "25 %");
    EXPECT_EQ(s.LegendString(0, ltsPlain), "Mon");
    TChartSeries zero;
    zero.AddXY(0, 0);
    // With a total of zero there is nothing to divide by, and the share reads as 100 %.
    EXPECT_EQ(zero.LegendString(0, ltsPercent), "100 %");
}

TEST(ChartMarks, TextsAndOverlap)
{
    EnsurePlatform();
    TChartSeries s;
    s.AddXY(0, 5);
    s.AddXY(1, 15, "B");
    // By default a mark shows the point's label, or its value when it has none.
    EXPECT_EQ(s.GetMarkText(0), "5");
    EXPECT_EQ(s.GetMarkText(1), "B");
    s.Marks().SetStyle(smsPercent);
    EXPECT_EQ(s.GetMarkText(0), "25 %");
    EXPECT_EQ(s.GetMarkText(1), "75 %");
    s.Marks().SetStyle(smsLabelPercentTotal);
    s.Marks().SetMultiline(true);
    EXPECT_EQ(s.GetMarkText(1), std::string("B\r75 %\rof 20"));
    s.Marks().Items.Get(0)->HasText = true;
    // A text set on the item replaces the one made from the style. The line break at its end is
    // dropped, the one inside is kept.
    s.Marks().Items.Get(0)->Text = "one\r\ntwo\r\n";
    EXPECT_EQ(s.GetMarkText(0), "one\r\ntwo");

    TSeriesMarks& m = s.Marks();
    TSeriesMarkPosition p0;
    p0.BoxTopLeft = {10, 100};
    p0.BoxWidth = 40;
    p0.BoxHeight = 20;
    // AntiOverlap compares the new box with the stored positions, so the first mark's box has to
    // be in the list beforehand.
    m.Positions.Ensure(0).Assign(p0);
    TSeriesMarkPosition p1 = p0;
    p1.BoxTopLeft = {30, 110};
    p1.ArrowEnd = {50, 130};
    m.AntiOverlap(0, 1, p1);
    // Boxes count their 1-pixel frame and 1-pixel shadow: the first reaches down to 122,
    // so the second, starting at 110, moves down by 12.
    EXPECT_EQ(p1.BoxTopLeft.Y, 122);
    // This box starts above the first, so it moves up: it reaches 90 + 20 + 2 = 112, which is 12
    // past the first box's top at 100. It ends at 78, and its arrow end goes from 110 to 98.
    TSeriesMarkPosition p2 = p0;
    p2.BoxTopLeft = {30, 90};
    p2.ArrowEnd = {50, 110};
    m.AntiOverlap(0, 1, p2);
    EXPECT_EQ(p2.BoxTopLeft.Y, 90 - (112 - 100));  // moved up by the overlap
    EXPECT_EQ(p2.ArrowEnd.Y, 110 - 12);
    m.Positions.Put(1, p0);
    EXPECT_TRUE(m.Positions.ExistCustom());
    m.ResetPositions();
    EXPECT_FALSE(m.Positions.ExistCustom());
}

TEST(ChartPanel, ChartRectFromMarginsAndBorder)
{
    EnsurePlatform();
    TestChart c;
    c.SetBounds(0, 0, 400, 250);
    c.SetBufferedDisplay(false);
    c.SetBevelOuter(bvNone);
    for (int i = 0; i < 4; ++i) c.SetMargin(i, 10);
    TBitmap bmp(400, 250);
    c.SetAxisVisible(false);
    c.Draw(bmp.Canvas(), {0, 0, 400, 250});
    // The margins count as percent here: 10 % of 400 is 40 and 10 % of 250 is 25, taken off on
    // both sides.
    EXPECT_EQ(c.ChartRect, (TRect{40, 25, 360, 225}));
    c.SetMarginUnits(muPixels);
    for (int i = 0; i < 4; ++i) c.SetMargin(i, 0);
    c.Border().SetVisible(true);
    c.Border().SetWidth(7);
    c.SetBevelOuter(bvRaised);
    c.Draw(bmp.Canvas(), {0, 0, 400, 250});
    // The border of 7 and the raised bevel take 8 pixels together on each side: 400 - 8 = 392 and
    // 250 - 8 = 242.
    EXPECT_EQ(c.ChartRect, (TRect{8, 8, 392, 242}));
    c.Border().SetVisible(false);
    c.SetBevelOuter(bvNone);
    c.SetMargin(1, 30);
    c.SetMargin(3, 100);
    TBitmap small(400, 120);
    c.Draw(small.Canvas(), {0, 0, 400, 120});
    // Margins of 30 and 100 pixels do not fit into a height of 120, and the height is held at 1
    // instead of going negative.
    EXPECT_EQ(c.ChartRectHeight, 1);
}

TEST(ChartPanel, ListenersAndPalette)
{
    EnsurePlatform();
    TestChart c;
    struct L : IChartEventListener {
        int got = 0;
        bool cancel = false;
        TCustomChartPanel* panel = nullptr;
        void ReceiveChartEvent(TChartEvent&) override
        {
            ++got;
            if (cancel) panel->MouseCancelled = true;
        }
    } l1, l2, l3;
    l2.cancel = true;
    l2.panel = &c;
    EXPECT_EQ(c.Listeners.Add(&l1), 0);
    c.Listeners.Add(&l2);
    c.Listeners.Add(&l3);
    // Adding a listener twice gives back its existing index, so it does not hear an event twice.
    EXPECT_EQ(c.Listeners.Add(&l1), 0);
    // The second listener cancels the mouse, which keeps the event from the third.
    c.BroadcastMouseEvent(meDown, mbLeft, 0, 1, 1);
    EXPECT_EQ(l3.got, 0);
    c.MouseCancelled = false;
    TChartView3DEvent e;
    // The second listener sets the cancel flag here as well, but a plain chart event still reaches
    // the third.
    c.BroadcastChartEvent(e);
    EXPECT_EQ(l3.got, 1);
    c.SetView3D(c.View3D());
    EXPECT_EQ(l3.got, 1);  // no change, no event
    // The listeners are locals that are destroyed before the chart, so they are taken out of its
    // list first.
    c.RemoveListener(&l1);
    c.RemoveListener(&l2);
    c.RemoveListener(&l3);
    SetDefaultColorPalette({clBlack});
    // A palette of a single colour is not used, so green still comes back. Two colours are used,
    // and the index wraps: 3 mod 2 = 1, white.
    EXPECT_EQ(GetDefaultColor(21), clGreen);
    SetDefaultColorPalette({clBlack, clWhite});
    EXPECT_EQ(GetDefaultColor(3), clWhite);
    // Other tests expect red and green as the first colours, so the two-colour palette must not
    // stay.
    SetDefaultColorPalette();
}

TEST(ChartShapes, RotatedCornersAndDrawing)
{
    // The corners turn about the centre (50, 25). The top left one, 50 left and 25 above, ends up
    // 25 left and 50 below, at (25, 75).
    const TFourPoints p = RectToFourPoints({0, 0, 100, 50}, 90);
    EXPECT_EQ(p[0], (TPoint{25, 75}));
    EXPECT_EQ(p[1], (TPoint{25, -25}));
    EXPECT_EQ(p[2], (TPoint{75, -25}));
    EXPECT_EQ(p[3], (TPoint{75, 75}));
    EnsurePlatform();
    TestChart c;
    c.SetBufferedDisplay(false);
    TChartShape s(&c);
    s.ShapeBounds = {10, 10, 19, 19};
    // The right edge belongs to the shape: 10 to 19 is 10 wide, and a width of 20 puts it at 10 +
    // 20 - 1 = 29.
    EXPECT_EQ(s.Width(), 10);
    s.SetWidth(20);
    EXPECT_EQ(s.ShapeBounds.Right, 29);
    TBitmap bmp(100, 100);
    bmp.Canvas()->Brush().SetColor(clWhite);
    bmp.Canvas()->FillRect({0, 0, 100, 100});
    // The shape paints through the chart's canvas, which has to be bound to the bitmap because the
    // chart itself is not drawn.
    c.ChartCanvas()->InitWindow(bmp.Canvas(), nullptr, clWhite, false, {0, 0, 100, 100});
    c.ChartCanvas()->ResetState();
    s.SetColor(clYellow);
    s.ShapeBounds = {10, 10, 50, 40};
    s.Draw();
    EXPECT_EQ(COLORREF(bmp.Canvas()->Pixel(30, 25)), RGB(255, 255, 0));
    EXPECT_EQ(COLORREF(bmp.Canvas()->Pixel(10, 25)), RGB(0, 0, 0));       // the frame
    // The shadow fades over its 3 pixels: black, then 85 and 170 levels brighter.
    EXPECT_EQ(COLORREF(bmp.Canvas()->Pixel(50, 30)), RGB(0, 0, 0));
    EXPECT_EQ(COLORREF(bmp.Canvas()->Pixel(51, 30)), RGB(85, 85, 85));
    EXPECT_EQ(COLORREF(bmp.Canvas()->Pixel(53, 30)), RGB(255, 255, 255));
    s.SetTransparent(true);
    // The bitmap is wiped first, since yellow left from the first drawing would hide whether the
    // transparent shape fills its middle.
    bmp.Canvas()->Brush().SetColor(clWhite);
    bmp.Canvas()->Brush().SetStyle(bsSolid);
    bmp.Canvas()->FillRect({0, 0, 100, 100});
    s.Draw();
    EXPECT_EQ(COLORREF(bmp.Canvas()->Pixel(30, 25)), RGB(255, 255, 255));
}
