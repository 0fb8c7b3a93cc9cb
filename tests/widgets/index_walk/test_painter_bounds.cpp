// Painters given a count of bands, rings, cells or marks far beyond their pixels: each paints
// what shows and its drawing calls stay within a fixed multiple of the pixels it can change.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/Extent.h"
#include "platform/TestRig.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Bands.h"
#include "widgets/chart/ChartCanvas3D.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartSeries.h"
#include "widgets/chart/TestChart.h"
#include "widgets/edit/ExToolBtn.h"
#include "widgets/flat/FlatUtils.h"
#include "widgets/flat/SelectorPanel.h"
#include "widgets/flat/TableSelector.h"
#include "widgets/frame/ExMenuUtil.h"
#include "widgets/frame/ExPageControl.h"
#include "widgets/frame/ExPanel.h"
#include "widgets/grid/GridDraw.h"
#include "widgets/html/HtmlLabel.h"
#include "widgets/index_walk/IndexWalk.h"

namespace {

using namespace platform;

// The recording canvas, the chart window and the controls painted below all use this size. The
// bound that follows comes to 8 * (200 + 100) + 256 = 2656 calls. It grows with the width plus the
// height, not with the area, so one call for each of the 20000 pixels would already break it.
constexpr int kWidth = 200, kHeight = 100;
// A painter may make a few calls per pixel row or column it changes, and a few more.
constexpr std::size_t kMostCalls = 8 * (kWidth + kHeight) + 256;

// One row of the table: paint is run once on its own canvas, and name identifies the row in
// failure messages and in the trace.
struct PainterCase {
    const char* name;
    std::function<void(TRecordingCanvas&)> paint;
};

// A 2D chart canvas drawing onto the recording canvas.
struct Chart2D {
    explicit Chart2D(TRecordingCanvas& rc)
    {
        // The test counts the calls that arrive on rc, so buffering is switched off before the
        // window is set up.
        canvas.SetUseBuffer(false);
        canvas.InitWindow(&rc, &options, clWhite, false, {0, 0, kWidth, kHeight});
    }
    // InitWindow is given the address of this member. Declared before canvas, it is constructed
    // first and destroyed last, so keep the order.
    chart::TView3DOptions options;
    chart::TChartCanvas3D canvas;
};

// 180 by 80 pixels, inset by 10 on each side. INT_MAX bands across it are each less than a
// ten-millionth of a pixel wide.
const TRect kArea{10, 10, 190, 90};

// Builds the table of painters. Each lambda captures nothing and creates the objects it needs, so
// the rows can be reordered or run alone. A count that is a plain parameter is passed as INT_MAX,
// while sizes and tick counts that go through a setter are handed to indexwalk::SetLargestTaken.
std::vector<PainterCase> Cases()
{
    return {
        {"tool button gradient", [](TRecordingCanvas& c) { edit::DrawButtonGradient(&c, clWhite, clNavy, INT_MAX, kArea, true, clNone); }},
        {"tool button gradient, vertical",
         [](TRecordingCanvas& c) { edit::DrawButtonGradient(&c, clWhite, clNavy, INT_MAX, kArea, false, clBlack); }},
        {"grid gradient", [](TRecordingCanvas& c) { grid::DrawGradient(c, clWhite, clNavy, INT_MAX, kArea, true); }},
        {"grid gradient, vertical", [](TRecordingCanvas& c) { grid::DrawGradient(c, clWhite, clNavy, INT_MAX, kArea, false); }},
        {"page control gradient",
         [](TRecordingCanvas& c) { frame::TExPageControl::DrawGradient(&c, clWhite, clNavy, true, kArea, INT_MAX); }},
        {"page control gradient, vertical",
         [](TRecordingCanvas& c) { frame::TExPageControl::DrawGradient(&c, clWhite, clNavy, false, kArea, INT_MAX); }},
        {"panel gradient", [](TRecordingCanvas& c) { frame::expanel::DrawGradient(&c, clWhite, clNavy, true, kArea, INT_MAX); }},
        {"panel gradient, vertical",
         [](TRecordingCanvas& c) { frame::expanel::DrawGradient(&c, clWhite, clNavy, false, kArea, INT_MAX); }},
        {"selector gradient", [](TRecordingCanvas& c) { flat::DrawGradient(&c, clWhite, clNavy, true, kArea, INT_MAX); }},
        {"selector gradient, vertical",
         [](TRecordingCanvas& c) { flat::DrawGradient(&c, clWhite, clNavy, false, kArea, INT_MAX); }},
        {"menu gradient over a rectangle far past the canvas",
         [](TRecordingCanvas& c) { frame::DrawGradient(&c, {0, -1000000000, 100, 1000000000}, clWhite, clNavy, frame::gdVertical); }},
        {"menu gradient across a rectangle far past the canvas",
         [](TRecordingCanvas& c) { frame::DrawGradient(&c, {-1000000000, 0, 1000000000, 50}, clWhite, clNavy, frame::gdHorizontal); }},
        {"platform frame", [](TRecordingCanvas& c) {
             // Frame3D shrinks the rectangle it is given, so it gets a copy of the constant kArea.
             TRect r = kArea;
             Frame3D(&c, r, clWhite, clGray, INT_MAX);
         }},
        {"flat frame", [](TRecordingCanvas& c) { flat::Frame3DBorder(&c, kArea, clWhite, clGray, INT_MAX); }},
        {"chart bevel", [](TRecordingCanvas& c) {
             Chart2D chart(c);
             TRect r = kArea;
             chart.canvas.Frame3D(r, clWhite, clGray, INT_MAX);
         }},
        {"smooth shadow below", [](TRecordingCanvas& c) {
             Chart2D chart(c);
             chart::TChartShadow shadow;
             shadow.SetColor(clGray);
             shadow.SetSmooth(true);
             // One direction stays at 3 pixels so that the other alone carries the huge size; the
             // next case swaps them.
             shadow.SetHorizSize(3);
             indexwalk::SetLargestTaken([&](int v) { shadow.SetVertSize(v); });
             shadow.Draw(chart.canvas, {10, 10, 100, 50});
         }},
        {"smooth shadow beside", [](TRecordingCanvas& c) {
             Chart2D chart(c);
             chart::TChartShadow shadow;
             shadow.SetColor(clGray);
             shadow.SetSmooth(true);
             indexwalk::SetLargestTaken([&](int v) { shadow.SetHorizSize(v); });
             shadow.SetVertSize(3);
             shadow.Draw(chart.canvas, {10, 10, 100, 50});
         }},
        {"label frames and bevels", [](TRecordingCanvas& c) {
             indexwalk::OnForm on;
             on.form->SetBounds(0, 0, kWidth, kHeight);
             auto* label = new html::THtmlLabel(on.form);
             label->SetParent(on.form);
             label->SetBounds(0, 0, kWidth, kHeight);
             label->SetBevelOuter(bvRaised);
             indexwalk::SetLargestTaken([&](int v) { label->SetBevelWidth(v); });
             indexwalk::SetLargestTaken([&](int v) { label->SetBorderWidth(v); });
             // The label is painted by way of its form, whereas the table picker below is painted
             // directly.
             on.form->PaintTo(&c, 0, 0);
         }},
        {"table picker", [](TRecordingCanvas& c) {
             indexwalk::OnForm on;
             auto* panel = new flat::TExTableSelectorPanel(on.form);
             panel->SetParent(on.form);
             // 100000 by 100000 is ten billion cells, more than an int can count, on 200 by 100
             // pixels. The bounds are set after the counts, so the panel is given its size last.
             panel->ColCount = 100000;
             panel->RowCount = 100000;
             panel->SetBounds(0, 0, kWidth, kHeight);
             panel->PaintTo(&c, 0, 0);
         }},
        {"axis minor ticks", [](TRecordingCanvas& c) {
             charttest::TestChart chart;
             chart.SetBounds(0, 0, kWidth, kHeight);
             // As with Chart2D, drawing has to reach the recording canvas directly to be counted.
             chart.SetBufferedDisplay(false);
             chart.SetView3D(false);
             auto* s = new chart::TChartSeries(nullptr);
             s->SetParentChart(&chart);
             for (int i = 0; i < 5; ++i) s->AddXY(i, i * i);
             indexwalk::SetLargestTaken([&](int v) { chart.LeftAxis().SetMinorTickCount(v); });
             indexwalk::SetLargestTaken([&](int v) { chart.BottomAxis().SetMinorTickCount(v); });
             chart.LeftAxis().MinorGrid().SetVisible(true);
             chart.Draw(&c, {0, 0, kWidth, kHeight});
         }},
        {"logarithmic axis minor ticks", [](TRecordingCanvas& c) {
             charttest::TestChart chart;
             chart.SetBounds(0, 0, kWidth, kHeight);
             chart.SetBufferedDisplay(false);
             chart.SetView3D(false);
             auto* s = new chart::TChartSeries(nullptr);
             s->SetParentChart(&chart);
             // The values run from 10 to 100000, all positive because a logarithm needs that, and
             // give the axis several decades to divide.
             for (int i = 1; i < 6; ++i) s->AddXY(i, std::pow(10.0, i));
             chart.LeftAxis().SetLogarithmic(true);
             indexwalk::SetLargestTaken([&](int v) { chart.LeftAxis().SetMinorTickCount(v); });
             chart.Draw(&c, {0, 0, kWidth, kHeight});
         }},
    };
}

TEST(PainterBounds, AHugeCountCostsWhatThePixelsShow)
{
    EnsurePlatform();
    for (const PainterCase& p : Cases()) {
        // A fresh canvas for each case keeps one painter's calls out of the next one's count.
        TRecordingCanvas rc(kWidth, kHeight);
        // Setting the variable to any value prints each name before its painter runs, so the last
        // name shown is the one that hung or crashed.
        if (std::getenv("KORVELO_PAINTER_TRACE")) std::fprintf(stderr, "%s\n", p.name);
        p.paint(rc);
        EXPECT_LE(rc.Calls().size(), kMostCalls) << p.name;
        // Without this lower bound, a painter that drew nothing would pass the limit above.
        EXPECT_GT(rc.Calls().size(), 0u) << p.name << " painted nothing";
    }
}

// A gradient with more bands than pixels paints what drawing every band would: the grid's
// gradient against every band of it drawn here by its rule.
TEST(PainterBounds, BandsBeyondThePixelsPaintWhatEveryBandWould)
{
    EnsurePlatform();
    // 37 pixels wide and 28 high, so the step counts 28 and 37 give bands of exactly one pixel
    // down and across, and 38 is the first count past the width.
    const TRect r{3, 2, 40, 30};
    // The three channels differ in both start and range (red 0x40 to 0xD0, green 0x30 to 0xE0,
    // blue 0x20 to 0xF0), so a mix-up between them shows.
    const COLORREF a = 0x203040, b = 0xF0E0D0;
    // In the default rounding mode nearbyint takes halves to the even neighbour: 0.5 gives 0 and
    // 1.5 gives 2. Another rounding would move band edges by a pixel.
    auto round = [](double v) { return int(std::nearbyint(v)); };
    for (const bool horizontal : {true, false})
        for (const int steps : {1, 7, 28, 37, 38, 64, 100, 1000, 12345}) {
            TBitmap fast(50, 40), every(50, 40);
            for (TBitmap* m : {&fast, &every}) {
                m->Canvas()->Brush().SetColor(clWhite);
                m->Canvas()->FillRect({0, 0, 50, 40});
            }
            grid::DrawGradient(*fast.Canvas(), a, b, steps, r, horizontal);
            TCanvas& c = *every.Canvas();
            // The cast keeps the division in floating point; 37 / 100 in int would be 0.
            const double band = double(horizontal ? r.Width() : r.Height()) / steps;
            // Bands overlap, so ascending order matters: the later band wins. With 7 steps across,
            // a band is 5.29 pixels, band 1 covers columns 8 to 13 and band 2 starts again at 14.
            for (int i = 0; i < steps; ++i) {
                // i stops at steps - 1, so the last band falls one step short of the end colour:
                // with 7 steps red ends at 187, not 208.
                auto ch = [&](int from, int to) { return round(from + i * (double(to - from) / steps)); };
                const TColor col = RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
                c.Pen().SetColor(col);
                c.Brush().SetColor(col);
                const int o = round(i * band), w = round(band);
                if (horizontal) c.Rectangle(r.Left + o, r.Top, r.Left + o + w + 1, r.Bottom);
                else c.Rectangle(r.Left, r.Top + o, r.Right, r.Top + o + w + 1);
            }
            // The whole bitmap is compared, not just r, because the extra pixel of a band can pass
            // its edge: with 100 steps across, the last band covers column 40 while r ends at 39.
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 50; ++x)
                    ASSERT_EQ(COLORREF(fast.Canvas()->Pixel(x, y)), COLORREF(every.Canvas()->Pixel(x, y)))
                        << steps << (horizontal ? " across" : " down") << " at " << x << "," << y;
        }
}

// The skipping rule itself: the bands shown are those whose successor starts elsewhere, and
// drawing only them leaves every pixel as drawing every band does.
TEST(PainterBounds, ShownBandsLeaveEveryPixelAsAllBandsDo)
{
    for (const int extent : {0, 1, 2, 5, 37, 100})
        for (const int steps : {1, 2, 3, 10, 37, 64, 99, 100, 101, 1000, 77777}) {
            const double band = double(extent) / steps;
            // Every band has the same size, so a band whose successor starts at the same offset is
            // covered completely by it.
            const int size = int(std::nearbyint(band)) + 1;
            // -1 marks a pixel no band touched. Offsets do not exceed extent, so the highest index
            // written is extent + size - 1, within the vector.
            std::vector<int> all(std::size_t(extent + size + 2), -1), shown(all.size(), -1);
            auto offset = [&](int i) { return std::nearbyint(i * band); };
            auto paint = [&](std::vector<int>& px, int i) {
                // Storing the band's index rather than a colour makes the comparison tell which
                // band ended on top.
                for (int x = int(offset(i)); x < int(offset(i)) + size; ++x) px[std::size_t(x)] = i;
            };
            for (int i = 0; i < steps; ++i) paint(all, i);
            long long painted = 0;
            // For 5 pixels and 10 steps the offsets are 0,0,1,2,2,2,3,4,4,4, so bands 1, 2, 5, 6
            // and 9 suffice. The last band must be among those shown, since nothing paints over
            // it.
            ForEachShownBand(steps, offset, [&](int i) {
                paint(shown, i);
                ++painted;
            });
            EXPECT_EQ(shown, all) << extent << " px, " << steps << " steps";
            // Rounded offsets lie between 0 and extent, which allows at most extent + 1 different
            // starts.
            EXPECT_LE(painted, std::min<long long>(steps, extent + 1LL)) << extent << " px, " << steps << " steps";
        }
}

// The expected count is the width, limited to half the shorter side rounded up, and 0 when the
// width or a side is not positive. A side of 3 allows 2 rings, the second being the single middle
// line.
TEST(PainterBounds, FrameRingsStopAtTheMiddle)
{
    struct Row {
        int width;
        // Sides are long long so that the 1LL << 32 row fits; half of that side exceeds INT_MAX,
        // leaving the width as the limit.
        long long w, h;
        int rings;
    };
    for (const Row& r : std::vector<Row>{{0, 10, 10, 0},
                                         {-5, 10, 10, 0},
                                         {1, 10, 10, 1},
                                         {3, 10, 10, 3},
                                         {INT_MAX, 10, 10, 5},
                                         {INT_MAX, 3, 100, 2},
                                         {INT_MAX, 100, 4, 2},
                                         {INT_MAX, 0, 100, 0},
                                         {INT_MAX, -5, 100, 0},
                                         {INT_MAX, 1LL << 32, 1LL << 32, INT_MAX},
                                         {INT_MIN, 10, 10, 0}})
        EXPECT_EQ(FrameRings(r.width, r.w, r.h), r.rings) << r.width << " " << r.w << "x" << r.h;
}

// A frame wider than half its rectangle fills it in the colours of its rings and leaves the
// rectangle it hands back shrunk by the whole width, held within int.
TEST(PainterBounds, AFrameWiderThanItsRectangleShrinksItByTheWholeWidth)
{
    EnsurePlatform();
    TBitmap b(40, 40);
    b.Canvas()->Brush().SetColor(clWhite);
    b.Canvas()->FillRect({0, 0, 40, 40});
    // 10 by 20 pixels, so five rings already fill it.
    TRect r{5, 5, 15, 25};
    Frame3D(b.Canvas(), r, clRed, clBlue, INT_MAX);
    // 5 + INT_MAX does not fit in an int and is held at INT_MAX, while 15 - INT_MAX on the right
    // edge fits as it is. Left therefore ends up greater than Right.
    EXPECT_EQ(r.Left, base::SumExtent(5, INT_MAX));
    EXPECT_EQ(r.Right, 15 - INT_MAX);
    for (int y = 5; y < 25; ++y)
        for (int x = 5; x < 15; ++x) EXPECT_NE(COLORREF(b.Canvas()->Pixel(x, y)), COLORREF(clWhite)) << x << "," << y;
    // Right and bottom are exclusive, so (4,4) and (15,25) are the nearest diagonal pixels outside
    // the frame and must stay white.
    EXPECT_EQ(COLORREF(b.Canvas()->Pixel(4, 4)), COLORREF(clWhite));
    EXPECT_EQ(COLORREF(b.Canvas()->Pixel(15, 25)), COLORREF(clWhite));
}

// A logarithmic axis of any base the setter takes finds its label step.
TEST(PainterBounds, ALogarithmicAxisOfAnyBaseFindsItsLabelStep)
{
    EnsurePlatform();
    // Bases below 1 have a negative logarithm, and that of 1.0000001 is about 1e-7, so climbing to
    // 100000 by powers of it would take some 115 million steps.
    for (const double base : {0.5, 1e-300, 1.0000001, 1.5, 2.0, 10.0}) {
        charttest::ChartOnBitmap host;
        auto* s = new chart::TChartSeries(nullptr);
        s->SetParentChart(&host.chart);
        for (int i = 1; i < 6; ++i) s->AddXY(i, std::pow(10.0, i));
        host.chart.LeftAxis().SetLogarithmic(true);
        host.chart.LeftAxis().SetLogarithmicBase(base);
        // Painting before asking for the step runs the drawing path with each base as well.
        host.Paint();
        const double step = host.chart.LeftAxis().CalcLabelsIncrement(3);
        EXPECT_GT(step, 0) << base;
    }
}

}  // namespace
