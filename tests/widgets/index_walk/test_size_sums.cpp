// Sizes and steps at the ends of int, set through published settings and public calls: each
// sum they reach is held within int (no wrap, which the undefined-behaviour sanitizer reports),
// and what is drawn or laid out follows the size asked.
#include <gtest/gtest.h>

#include <algorithm>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/Extent.h"
#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "widgets/chart/ChartAxisPanel.h"
#include "widgets/chart/ChartCanvas3D.h"
#include "widgets/chart/ChartPointer.h"
#include "widgets/chart/ChartProcs.h"
#include "widgets/chart/ChartSeries.h"
#include "widgets/chart/TestChart.h"
#include "widgets/edit/ExEdBtn.h"
#include "widgets/flat/FlatColorComboBox.h"
#include "widgets/flat/FlatListBox.h"
#include "widgets/flat/HslUtils.h"
#include "widgets/flat/SelectorPanel.h"
#include "widgets/flat/TableSelector.h"
#include "widgets/frame/ExPanel.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/GridDraw.h"
#include "widgets/grid/GridOptions.h"
#include "widgets/index_walk/IndexWalk.h"

namespace {

using namespace platform;

TEST(SizeSums, SumExtentHoldsTheSumWithinInt)
{
    struct Row {
        long long a, b, c;
        int sum;
    };
    for (const Row& r : std::vector<Row>{{1, 2, 3, 6},
                                         {INT_MAX, 1, 0, INT_MAX},
                                         {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
                                         {INT_MIN, -1, 0, INT_MIN},
                                         {INT_MIN, INT_MAX, 1, 0},
                                         {INT_MAX, INT_MIN, 0, -1},
                                         {2LL * INT_MAX, -INT_MAX, 0, INT_MAX}})
        EXPECT_EQ(base::SumExtent(r.a, r.b, r.c), r.sum) << r.a << " + " << r.b << " + " << r.c;
}

// Each case sets a size or step at an end of int through the component's own call and lays
// out or paints; the check is the value that comes out, held within int.
TEST(SizeSums, SizesAtTheEndsOfIntLayOutAndPaintWithoutWrapping)
{
    EnsurePlatform();
    for (const int v : {INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1}) {
        SCOPED_TRACE(v);
        {
            indexwalk::OnForm on;
            auto* edit = new edit::TUnitExEditBtn(on.form);
            edit->SetParent(on.form);
            edit->SetUnitID("mm");
            edit->SetUnitSize(v);
            TBitmap b(200, 40);
            edit->PaintTo(b.Canvas(), 0, 0);
        }
        {
            indexwalk::OnForm on;
            auto* rows = new flat::TFlatListBox(on.form);
            rows->SetParent(on.form);
            rows->SetItemHeight(v);
            EXPECT_GE(rows->Height(), 0);
        }
        {
            indexwalk::OnForm on;
            auto* combo = new flat::TFlatColorComboBox(on.form);
            combo->SetParent(on.form);
            combo->SetBoxWidth(v);
            if (combo->Items().Count() > 0) combo->DrawItem(0, {0, 0, 100, 16}, {});
        }
        {
            indexwalk::OnForm on;
            auto* table = new flat::TExTableSelectorPanel(on.form);
            table->SetParent(on.form);
            table->CellSize = v;
            table->SetPanelSize();
            EXPECT_GE(table->Width(), 0);
        }
        {
            indexwalk::OnForm on;
            auto* panel = new flat::TExSelectorPanel(on.form);
            panel->SetParent(on.form);
            panel->MinButtonWidth = v;
            const int width = panel->GetMaxWidth();
            if (v > 0) {
                EXPECT_EQ(width, base::SumExtent(8, v)) << "two margins and the button";
            }
        }
        if (v > 0) {  // a pointer's size is refused below 1
            chart::TSeriesPointer pointer(nullptr);
            pointer.SetVisible(true);
            indexwalk::SetLargestTaken([&](int n) { pointer.SetSize(std::min(n, v)); });
            int left = 0, right = 0, top = 0, bottom = 0;
            pointer.CalcHorizMargins(left, right);
            pointer.CalcVerticalMargins(top, bottom);
            EXPECT_EQ(left, base::SumExtent(pointer.HorizSize(), 1));
            EXPECT_EQ(bottom, base::SumExtent(pointer.VertSize(), 1));
        }
        if (v > 0) {  // refused below 0
            charttest::ChartOnBitmap host;
            auto* s = new chart::TChartSeries(nullptr);
            s->SetParentChart(&host.chart);
            for (int i = 0; i < 5; ++i) s->AddXY(i, i);
            host.chart.SetMaxPointsPerPage(v);
            EXPECT_EQ(host.chart.NumPages(), 1);
        }
        {
            TBitmap b(100, 40);
            grid::DrawErrorLines(nullptr, *b.Canvas(), "abc def", {0, 0, 100, 40}, v, 1, v);
            grid::DrawErrorLines(nullptr, *b.Canvas(), "abc def", {0, 0, 100, 40}, 0, v, -1);
        }
        {
            grid::TBands bands(nullptr);
            bands.SetPrimaryLength(v);
            bands.SetSecondaryLength(v);
            EXPECT_EQ(bands.TotalLength(), base::SumExtent(bands.PrimaryLength(), bands.SecondaryLength()));
        }
    }
}

// Far points of a polygon are compared in floating point, not in a wrapped int product.
TEST(SizeSums, APolygonOfFarPointsHoldsItsInside)
{
    const TPoint square[] = {{-2000000000, -2000000000}, {2000000000, -2000000000}, {2000000000, 2000000000}, {-2000000000, 2000000000}};
    EXPECT_TRUE(chart::PointInPolygon({0, 0}, square, 3));
    EXPECT_TRUE(chart::PointInPolygon({1999999999, -1999999999}, square, 3));
    EXPECT_FALSE(chart::PointInPolygon({2100000000, 0}, square, 3));
}

// The panel's gradient over more steps than 8,421,504 still runs from its first colour to its
// last: black to white ends nearly white.
TEST(SizeSums, APanelGradientOfManyStepsEndsAtItsLastColour)
{
    EnsurePlatform();
    for (const int steps : {1000, 10000000, INT_MAX}) {
        TBitmap b(100, 10);
        frame::expanel::DrawGradient(b.Canvas(), clBlack, clWhite, true, {0, 0, 100, 10}, steps);
        const COLORREF last = COLORREF(b.Canvas()->Pixel(99, 5)), first = COLORREF(b.Canvas()->Pixel(0, 5));
        EXPECT_GE(GetRValue(last), 0xF0) << steps;
        EXPECT_EQ(GetRValue(last), GetBValue(last)) << steps;
        EXPECT_LE(GetRValue(first), 0x0F) << steps;
    }
}

// A scale of one step or none has no fractions to divide by.
TEST(SizeSums, AnHslScaleOfOneStepGivesColours)
{
    const int kept = flat::HSLRange;
    for (const int range : {1, 0, -1, INT_MIN, INT_MAX}) {
        flat::HSLRange = range;
        EXPECT_EQ(COLORREF(flat::HSLRangeToRGB(0, 0, 0)), COLORREF(0)) << range;
        int h, s, l;
        flat::RGBtoHSLRange(clWhite, h, s, l);
        flat::HSLRangeToRGB(h, s, l);
    }
    flat::HSLRange = kept;
}

// A label turned by any angle is drawn, turned back into one turn at once.
TEST(SizeSums, ALabelTurnedByAnyAngleIsDrawn)
{
    EnsurePlatform();
    for (const double angle : {45.0, 405.0, 720.0, 1e12, 1e20, HUGE_VAL, std::nan("")}) {
        TRecordingCanvas rc(200, 100);
        chart::TView3DOptions options;
        chart::TChartCanvas3D canvas;
        canvas.SetUseBuffer(false);
        canvas.InitWindow(&rc, &options, clWhite, false, {0, 0, 200, 100});
        canvas.RotateLabel(50, 50, "turned", angle);
        bool drawn = false;
        for (const std::string& c : rc.Calls()) drawn = drawn || c.find("turned") != std::string::npos;
        EXPECT_TRUE(drawn) << angle;
    }
}

// Disjunct rows selected from 2 on for INT_MAX rows: the grid's rows from 2, no error.
TEST(SizeSums, DisjunctRowsSelectedToTheEndOfIntStopAtTheGridsRows)
{
    indexwalk::OnForm on;
    auto* g = new grid::TExStringGrid(on.form);
    g->SetParent(on.form);
    g->SetRowCount(10);
    g->MouseActions.DisjunctRowSelect = true;
    g->SelectRows(2, INT_MAX);
    for (int r = 0; r < 10; ++r) EXPECT_EQ(g->GetRowSelect(r), r >= 2) << r;
}

}  // namespace
