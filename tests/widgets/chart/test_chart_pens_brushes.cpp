// Chart pens and brushes on every primitive of the chart canvas, pixel by pixel, against
// rules worked out here rather than read from the drawing code: a small-dots pen lights
// every other pixel of an outline (every space + 1-th with a space), whatever its width;
// a brush image paints its dark pixels in the colour and its white ones in the back
// colour, tiled from the surface's origin; a clear brush leaves the inside alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ChartOnHost.h"
#include "ChartTestUtil.h"
#include "TestChart.h"
#include "support/PixelHash.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartBarSeries.h"
#include "widgets/chart/ChartBlend.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartPen.h"
#include "widgets/chart/ChartShape.h"
#include "widgets/chart/ChartTitles.h"

using namespace chart;
using namespace platform;
using charttest::Surface;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);

// The brush image: dark where (x + 2y) mod 5 is 0 or on the last column, white elsewhere.
bool ImageDark(int x, int y) { return (x + 2 * y) % 5 == 0 || x == 7; }

void FillImage(TChartBrush& brush)
{
    TBitmap b(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) b.Canvas()->SetPixel(x, y, ImageDark(x, y) ? clBlack : clWhite);
    brush.Image()->SetGraphic(&b);
}

enum class Prim { Line, Polyline, Rectangle, RoundRect, Ellipse, Polygon };
enum class PenKind { Solid, Dot, Dash, SmallDots, SpacedDots };
enum class BrushKind { Solid, Hatch, HatchNoBack, Image, Clear };

struct PenCase {
    const char* name;
    PenKind kind;
    int width;
};
struct BrushCase {
    const char* name;
    BrushKind kind;
};
struct PrimCase {
    const char* name;
    Prim prim;
};

// The shapes all lie in the box (30, 10)-(91, 71); the row checked along an outline and
// where it runs straight.
struct Run {
    int y, x0, x1;
};

Run RunOf(Prim p)
{
    switch (p) {
    case Prim::Line: return {40, 35, 85};
    case Prim::Polyline: return {20, 35, 85};
    case Prim::RoundRect: return {10, 45, 75};
    default: return {10, 35, 85};
    }
}

bool Closed(Prim p) { return p != Prim::Line && p != Prim::Polyline; }

void Draw(TChartCanvas3D& c, Prim p)
{
    switch (p) {
    case Prim::Line: c.Line(30, 40, 90, 40); break;
    case Prim::Polyline: {
        const TPoint pts[3] = {{30, 20}, {90, 20}, {90, 60}};
        c.Polyline(pts, 3);
        break;
    }
    case Prim::Rectangle: c.Rectangle(30, 10, 91, 71); break;
    case Prim::RoundRect: c.RoundRect(30, 10, 91, 71, 16, 16); break;
    case Prim::Ellipse: c.Ellipse(30, 10, 91, 71); break;
    case Prim::Polygon: {
        const TPoint pts[4] = {{30, 10}, {90, 10}, {90, 70}, {30, 70}};
        c.Polygon(pts, 4);
        break;
    }
    }
}

void SetPen(TChartPen& pen, const PenCase& pc)
{
    pen.SetColor(clBlack);
    pen.SetWidth(pc.width);
    pen.SetStyle(pc.kind == PenKind::Dot ? psDot : pc.kind == PenKind::Dash ? psDash : psSolid);
    pen.SetSmallDots(pc.kind == PenKind::SmallDots || pc.kind == PenKind::SpacedDots);
    pen.SetSmallSpace(pc.kind == PenKind::SpacedDots ? 3 : 0);
}

void SetBrush(TChartCanvas3D& c, TChartBrush& brush, BrushKind kind)
{
    switch (kind) {
    case BrushKind::Solid: brush.SetStyle(bsSolid); break;
    case BrushKind::Hatch:
    case BrushKind::HatchNoBack: brush.SetStyle(bsHorizontal); break;
    case BrushKind::Image: FillImage(brush); break;
    case BrushKind::Clear: brush.Clear(); break;
    }
    c.AssignBrushColor(brush, clRed, kind == BrushKind::HatchNoBack ? clNone : clBlue);
}

// The lit pixels of one row between x0 and x1, as a string of '#' and '.'.
std::string RowOf(Surface& s, int y, int x0, int x1)
{
    std::string r;
    for (int x = x0; x <= x1; ++x) r += s(x, y) == kBlack ? '#' : '.';
    return r;
}

// The row of the outline among y - 1, y and y + 1 with the most pen pixels (a wide pen
// lies across the edge).
std::string OutlineRow(Surface& s, const Run& run)
{
    std::string best;
    for (int y = run.y - 1; y <= run.y + 1; ++y) {
        const std::string r = RowOf(s, y, run.x0, run.x1);
        if (std::count(r.begin(), r.end(), '#') > std::count(best.begin(), best.end(), '#')) best = r;
    }
    return best;
}

std::vector<int> LitRuns(const std::string& row, char what)
{
    std::vector<int> runs;
    int n = 0;
    for (char ch : row + '|') {
        if (ch == what) {
            ++n;
        } else if (n) {
            runs.push_back(n);
            n = 0;
        }
    }
    return runs;
}

std::string CheckPen(const PenCase& pc, const std::string& row)
{
    const std::vector<int> on = LitRuns(row, '#'), off = LitRuns(row, '.');
    switch (pc.kind) {
    case PenKind::Solid:
        return row.find('.') == std::string::npos ? "" : "gaps in a solid outline";
    case PenKind::Dot:
    case PenKind::Dash:
        if (on.empty() || off.empty()) return "no dashes";
        if (pc.width == 1 && pc.kind == PenKind::Dot && *std::max_element(on.begin(), on.end()) > 3)
            return "dots longer than 3 pixels";
        if (pc.width == 1 && pc.kind == PenKind::Dash && *std::max_element(on.begin(), on.end()) < 10)
            return "no dash 10 pixels long";
        return "";
    case PenKind::SmallDots:
        for (std::size_t i = 1; i < row.size(); ++i)
            if (row[i] == row[i - 1]) return "not every other pixel at " + std::to_string(i);
        return "";
    case PenKind::SpacedDots: {
        std::vector<int> xs;
        for (std::size_t i = 0; i < row.size(); ++i)
            if (row[i] == '#') xs.push_back(int(i));
        if (xs.size() < 5) return "too few dots";
        for (std::size_t i = 1; i < xs.size(); ++i)
            if (xs[i] - xs[i - 1] != 4) return "dots not 4 pixels apart";
        return "";
    }
    }
    return "";
}

// The colour the brush gives the pixel (x, y), or 0xFFFFFFFF where any of two may show.
std::string CheckFill(BrushKind kind, Surface& s, const TRect& inside)
{
    bool sawRed = false, sawBlue = false;
    for (int y = inside.Top; y < inside.Bottom; ++y) {
        const COLORREF first = s(inside.Left, y);
        for (int x = inside.Left; x < inside.Right; ++x) {
            const COLORREF px = s(x, y);
            const std::string at = " at " + std::to_string(x) + "," + std::to_string(y);
            sawRed |= px == kRed;
            sawBlue |= px == kBlue;
            switch (kind) {
            case BrushKind::Solid:
                if (px != kRed) return "not the brush colour" + at;
                break;
            case BrushKind::Hatch:
                if (px != kRed && px != kBlue) return "neither the colour nor the back colour" + at;
                if (px != first) return "a horizontal hatch row of two colours" + at;
                break;
            case BrushKind::HatchNoBack:
                // No back colour: the gaps keep what was under them.
                if (px != kRed && px != kWhite) return "neither the colour nor the surface" + at;
                if (px != first) return "a horizontal hatch row of two colours" + at;
                break;
            case BrushKind::Image:
                if (px != (ImageDark(x % 8, y % 8) ? kRed : kBlue)) return "not the image's pattern" + at;
                break;
            case BrushKind::Clear:
                if (px != kWhite) return "a clear brush painted" + at;
                break;
            }
        }
    }
    if (kind == BrushKind::Hatch && !(sawRed && sawBlue)) return "a hatch of one colour";
    if (kind == BrushKind::HatchNoBack && (!sawRed || sawBlue)) return "gaps not left as they were";
    return "";
}

// A shape of its own without a shadow, drawn by its chart's canvas onto a picture of one colour.
struct ShapeOnPicture {
    charttest::TestChart tc;
    TChartShape shape{&tc};
    Surface s;
    explicit ShapeOnPicture(int w = 160, int h = 100, TColor under = clWhite) : s(w, h)
    {
        s.bmp.Canvas()->Brush().SetColor(under);
        s.bmp.Canvas()->FillRect({0, 0, w, h});
        tc.SetBufferedDisplay(false);
        tc.ChartCanvas()->InitWindow(s.bmp.Canvas(), nullptr, clWhite, false, {0, 0, w, h});
        tc.ChartCanvas()->ResetState();
        shape.Shadow()->SetSize(0);
    }
};

const PenCase kPens[] = {
    {"solid1", PenKind::Solid, 1},     {"solid2", PenKind::Solid, 2},         {"solid3", PenKind::Solid, 3},
    {"dot1", PenKind::Dot, 1},         {"dot2", PenKind::Dot, 2},             {"dash1", PenKind::Dash, 1},
    {"dash3", PenKind::Dash, 3},       {"smalldots1", PenKind::SmallDots, 1}, {"smalldots2", PenKind::SmallDots, 2},
    {"smalldots3", PenKind::SmallDots, 3}, {"spaceddots", PenKind::SpacedDots, 1},
};
const BrushCase kBrushes[] = {
    {"solid", BrushKind::Solid}, {"hatch", BrushKind::Hatch}, {"hatchnoback", BrushKind::HatchNoBack}, {"image", BrushKind::Image}, {"clear", BrushKind::Clear}};
const PrimCase kPrims[] = {{"line", Prim::Line},           {"polyline", Prim::Polyline}, {"rectangle", Prim::Rectangle},
                           {"roundrect", Prim::RoundRect}, {"ellipse", Prim::Ellipse},   {"polygon", Prim::Polygon}};

}  // namespace

TEST(ChartPensAndBrushes, EveryPrimitiveEveryPenEveryBrush)
{
    for (const PrimCase& prim : kPrims)
        for (const PenCase& pc : kPens)
            for (const BrushCase& bc : kBrushes) {
                const std::string name = std::string(prim.name) + "_" + pc.name + "_" + bc.name;
                Surface s(160, 100);
                TChartCanvas3D& c = s.canvas;
                TChartPen pen;
                SetPen(pen, pc);
                TChartBrush brush;
                SetBrush(c, brush, bc.kind);
                c.AssignVisiblePen(pen);
                Draw(c, prim.prim);
                s.Keep(name);
                // The ellipse has no straight run; its outline is checked below.
                if (prim.prim != Prim::Ellipse) {
                    EXPECT_EQ(CheckPen(pc, OutlineRow(s, RunOf(prim.prim))), "") << name;
                }
                if (Closed(prim.prim)) {
                    EXPECT_EQ(CheckFill(bc.kind, s, {45, 25, 76, 56}), "") << name;
                } else {
                    // Lines fill nothing, whatever the brush.
                    EXPECT_EQ(CheckFill(BrushKind::Clear, s, {45, 45, 76, 56}), "") << name;
                }
                // Nothing outside the box and the pen's reach.
                for (int y = 0; y < 100; ++y)
                    for (int x = 0; x < 160; ++x) {
                        if (x < 27 || x > 93 || y < 7 || y > 73) {
                            ASSERT_EQ(s(x, y), kWhite) << name << " " << x << "," << y;
                        }
                    }
            }
}

// An ellipse with a small-dots pen: its outline's pixels are among those a solid pen
// draws, half of them, and no two side by side along the curve's walk.
TEST(ChartPensAndBrushes, SmallDotsOnCurves)
{
    auto outline = [](const std::function<void(TChartCanvas3D&)>& draw, bool dots, int space, const std::string& name) {
        Surface s(160, 100);
        TChartPen pen;
        pen.SetColor(clBlack);
        pen.SetSmallDots(dots);
        pen.SetSmallSpace(space);
        s.canvas.Brush().SetStyle(bsClear);
        s.canvas.AssignVisiblePen(pen);
        draw(s.canvas);
        s.Keep(name);
        std::set<std::pair<int, int>> lit;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 160; ++x)
                if (s(x, y) == kBlack) lit.insert({x, y});
        return lit;
    };
    const std::function<void(TChartCanvas3D&)> shapes[] = {
        [](TChartCanvas3D& c) { c.Ellipse(30, 10, 91, 71); },
        [](TChartCanvas3D& c) { c.RoundRect(30, 10, 91, 71, 30, 30); },
        [](TChartCanvas3D& c) { c.Arc(30, 10, 91, 71, 90, 40, 30, 40); },
        [](TChartCanvas3D& c) { c.Pie(30, 10, 91, 71, 90, 40, 30, 40); },
    };
    int i = 0;
    for (const auto& draw : shapes) {
        const std::string name = "curve" + std::to_string(i);
        const auto solid = outline(draw, false, 0, name + "solid"), dots = outline(draw, true, 0, name + "dots"),
                   spaced = outline(draw, true, 3, name + "spaced");
        for (const auto& p : dots) EXPECT_TRUE(solid.count(p)) << i << " " << p.first << "," << p.second;
        EXPECT_GE(dots.size() * 100, solid.size() * 40) << i;
        EXPECT_LE(dots.size() * 100, solid.size() * 60) << i;
        EXPECT_GE(spaced.size() * 100, solid.size() * 18) << i;
        EXPECT_LE(spaced.size() * 100, solid.size() * 32) << i;
        int sideBySide = 0;
        for (const auto& [x, y] : dots) sideBySide += dots.count({x + 1, y}) + dots.count({x, y + 1});
        EXPECT_EQ(sideBySide, 0) << i;
        ++i;
    }
}

// A brush image drawn through the fill operations: FillRect, a polygon and a pie take the
// pattern in the colour over the back colour; an image with colours of its own paints
// every pixel that is not white in the colour.
TEST(ChartPensAndBrushes, ImageBrushThroughEveryFill)
{
    const std::function<void(TChartCanvas3D&)> fills[] = {
        [](TChartCanvas3D& c) { c.FillRect({30, 10, 91, 71}); },
        [](TChartCanvas3D& c) { c.EraseBackground({30, 10, 91, 71}); },
        [](TChartCanvas3D& c) { c.Pie(10, -10, 111, 91, 110, 40, 10, 40); },
        [](TChartCanvas3D& c) { c.Donut(60, 80, 70, 70, 0.1, 3.0, 10); },
        [](TChartCanvas3D& c) { c.Cube(30, 91, 10, 71, 0, 10, false); },
    };
    int i = 0;
    for (const auto& fill : fills) {
        Surface s(160, 100);
        TChartBrush brush;
        FillImage(brush);
        s.canvas.Pen().SetStyle(psClear);
        s.canvas.AssignBrushColor(brush, clRed, clBlue);
        fill(s.canvas);
        s.Keep("imagefill" + std::to_string(i));
        EXPECT_EQ(CheckFill(BrushKind::Image, s, {45, 25, 76, 40}), "") << i;
        ++i;
    }
    // Colours of the image's own: anything not white is the pattern.
    Surface s(40, 40);
    TChartBrush brush;
    TBitmap b(8, 8);
    b.Canvas()->Brush().SetColor(clWhite);
    b.Canvas()->FillRect({0, 0, 8, 8});
    b.Canvas()->SetPixel(1, 1, clYellow);
    b.Canvas()->SetPixel(2, 2, clGreen);
    brush.Image()->SetGraphic(&b);
    s.canvas.AssignBrushColor(brush, clRed, clBlue);
    s.canvas.FillRect({0, 0, 40, 40});
    EXPECT_EQ(s(9, 9), kRed);
    EXPECT_EQ(s(18, 18), kRed);
    EXPECT_EQ(s(3, 1), kBlue);
    // Back to a plain brush: the image is gone.
    TChartBrush plain;
    plain.SetStyle(bsSolid);
    s.canvas.AssignBrushColor(plain, clGreen, clWhite);
    s.canvas.FillRect({0, 0, 40, 40});
    EXPECT_EQ(s(9, 9), RGB(0, 128, 0));
    EXPECT_EQ(s(3, 1), RGB(0, 128, 0));
}

namespace {

std::string Row(TBitmap& b, int y, int x0, int x1, COLORREF pen)
{
    std::string r;
    for (int x = x0; x <= x1; ++x) r += COLORREF(b.Canvas()->Pixel(x, y)) == pen ? '#' : '.';
    return r;
}

bool EveryOther(const std::string& row)
{
    if (row.size() < 4) return false;
    for (std::size_t i = 1; i < row.size(); ++i)
        if (row[i] == row[i - 1]) return false;
    return true;
}

}  // namespace

// Frames of the chart's boxes and the panel's border with a small-dots pen: every other
// pixel along their top edges.
TEST(ChartPensAndBrushes, SmallDotsFramesOfShapesLegendTitleAndBorder)
{
    charttest::ChartOnHost on;
    TChart& c = *on.chart;
    auto* s = charttest::NewSeries<TLineSeries>(c, "S");
    s->SetTitle("Curve");
    for (int i = 0; i < 5; ++i) s->AddXY(i, i * i);
    c.Title().SetCaption("Small dots");
    c.Title().SetTransparent(false);
    c.Title().SetColor(clWhite);
    c.Title().Frame().SetColor(clNavy);
    c.Title().Frame().Show();
    c.Title().Frame().SetSmallDots(true);
    c.Legend().Frame().SetColor(clNavy);
    c.Legend().Frame().SetSmallDots(true);
    c.Legend().Shadow()->SetSize(0);
    c.Border().SetColor(clMaroon);
    c.Border().Show();
    c.Border().SetSmallDots(true);
    TBitmap bmp(400, 300);
    bmp.Canvas()->Brush().SetColor(clWhite);
    bmp.Canvas()->FillRect({0, 0, 400, 300});
    c.Draw(bmp.Canvas(), {0, 0, 400, 300});
    testsupport::KeepPicture(bmp, "smalldots_frames");
    const TRect t = c.Title().GetShapeBounds(), l = c.Legend().GetRectLegend();
    const COLORREF navy = RGB(0, 0, 128), maroon = RGB(128, 0, 0);
    EXPECT_TRUE(EveryOther(Row(bmp, t.Top, t.Left, t.Right - 1, navy))) << Row(bmp, t.Top, t.Left, t.Right - 1, navy);
    EXPECT_TRUE(EveryOther(Row(bmp, l.Top, l.Left, l.Right - 1, navy))) << Row(bmp, l.Top, l.Left, l.Right - 1, navy);
    EXPECT_TRUE(EveryOther(Row(bmp, 0, 0, 399, maroon))) << Row(bmp, 0, 0, 399, maroon);

    // A shape of its own, rounded too.
    ShapeOnPicture own(120, 80);
    TChartShape& shape = own.shape;
    TBitmap& sb = own.s.bmp;
    shape.Frame().SetSmallDots(true);
    shape.ShapeBounds = {10, 10, 100, 60};
    shape.Draw();
    EXPECT_TRUE(EveryOther(Row(sb, 10, 10, 99, RGB(0, 0, 0)))) << Row(sb, 10, 10, 99, RGB(0, 0, 0));
    shape.SetShapeStyle(fosRoundRectangle);
    sb.Canvas()->FillRect({0, 0, 120, 80});
    shape.Draw();
    EXPECT_TRUE(EveryOther(Row(sb, 10, 30, 80, RGB(0, 0, 0)))) << Row(sb, 10, 30, 80, RGB(0, 0, 0));
}

// A bar series whose brush has an image: the bar shows the pattern in the series' colour
// over the chart's colour, lined up with the picture's origin.
TEST(ChartPensAndBrushes, BarBrushImage)
{
    charttest::ChartOnHost on;
    TChart& c = *on.chart;
    c.Legend().SetVisible(false);
    auto* bars = charttest::NewSeries<TBarSeries>(c, "B");
    bars->SetSeriesColor(clRed);
    bars->BarPen().Hide();
    bars->SetBarStyle(bsRectangle);
    FillImage(bars->BarBrush());
    bars->Marks().SetVisible(false);
    for (int i = 0; i < 3; ++i) bars->AddXY(i, 10 + i);
    TBitmap bmp(400, 300);
    bmp.Canvas()->Brush().SetColor(clWhite);
    bmp.Canvas()->FillRect({0, 0, 400, 300});
    c.Draw(bmp.Canvas(), {0, 0, 400, 300});
    testsupport::KeepPicture(bmp, "bar_image");
    // The red pixels' box is the bars' area; inside a bar every pixel follows the image.
    int red = 0, x0 = 400, y0 = 300, x1 = -1, y1 = -1;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            if (COLORREF(bmp.Canvas()->Pixel(x, y)) == kRed) {
                ++red;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    ASSERT_GT(red, 500);
    // The last bar is the tallest: a column near its middle runs down its height.
    int column = -1;
    for (int x = x1; x > x0 && column < 0; --x)
        if (COLORREF(bmp.Canvas()->Pixel(x, y0 + 2)) == kRed) column = x - 4;
    ASSERT_GT(column, 0);
    for (int y = y0 + 4; y < y1 - 4; ++y) {
        const COLORREF want = ImageDark(column % 8, y % 8) ? kRed : kWhite;
        EXPECT_EQ(COLORREF(bmp.Canvas()->Pixel(column, y)), want) << column << "," << y;
    }
}

// The legend symbol of that bar series: the same pattern in the series' colour over the
// chart's colour. The pattern stays with the bars: what is drawn after them (the legend's
// frame and text, the walls, the grid) is as in the same chart with plain bars.
TEST(ChartPensAndBrushes, BarBrushImageInTheLegend)
{
    auto draw = [](bool image, TBitmap& bmp, TRect& legend) {
        charttest::ChartOnHost on;
        TChart& c = *on.chart;
        c.SetColor(clYellow);
        c.Legend().SetColor(clWhite);
        auto* bars = charttest::NewSeries<TBarSeries>(c, "B");
        bars->SetSeriesColor(clRed);
        bars->BarPen().Hide();
        if (image) FillImage(bars->BarBrush());
        bars->Marks().SetVisible(false);
        for (int i = 0; i < 3; ++i) bars->AddXY(i, 10 + i);
        c.Draw(bmp.Canvas(), {0, 0, 400, 300});
        legend = c.Legend().GetRectLegend();
    };
    TBitmap bmp(400, 300), plain(400, 300);
    TRect l, unused;
    draw(true, bmp, l);
    draw(false, plain, unused);
    testsupport::KeepPicture(bmp, "bar_image_legend");
    int differ = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            if (COLORREF(plain.Canvas()->Pixel(x, y)) != kRed && plain.Canvas()->Pixel(x, y) != bmp.Canvas()->Pixel(x, y))
                ++differ;
    EXPECT_EQ(differ, 0);
    int x0 = l.Right, y0 = l.Bottom, x1 = l.Left - 1, y1 = l.Top - 1;
    for (int y = l.Top; y < l.Bottom; ++y)
        for (int x = l.Left; x < l.Right; ++x)
            if (COLORREF(bmp.Canvas()->Pixel(x, y)) == kRed) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    ASSERT_GE(x1 - x0, 2);
    // Rows of the symbols (the rows between the items stay white): each pixel the image's.
    int rows = 0, yellow = 0;
    for (int y = y0; y <= y1; ++y) {
        std::string got, want;
        for (int x = x0; x <= x1; ++x) {
            const COLORREF p = COLORREF(bmp.Canvas()->Pixel(x, y));
            got += p == kRed ? 'R' : p == RGB(255, 255, 0) ? 'Y' : p == kWhite ? '.' : '?';
            want += ImageDark(x % 8, y % 8) ? 'R' : 'Y';
        }
        if (got.find_first_not_of('.') == std::string::npos) continue;
        ++rows;
        yellow += int(std::count(got.begin(), got.end(), 'Y'));
        EXPECT_EQ(got, want) << y;
    }
    EXPECT_GE(rows, 12);
    EXPECT_GT(yellow, 0);
}

// Translucent boxes: each blend mixes at its own transparency, also when another blend
// begins and ends inside it (a box's shadow, an offset copy, a text shadow).
TEST(ChartPensAndBrushes, NestedBlendsKeepTheirOwnTransparency)
{
    // The result a blend gives one channel: drawn pixels keep (100 - t) %, the background t %.
    auto mix = [](int drawn, int under, int t) { return drawn + (under - drawn) * t / 100; };
    auto mixed = [&](COLORREF drawn, COLORREF under, int t) {
        return RGB(mix(GetRValue(drawn), GetRValue(under), t), mix(GetGValue(drawn), GetGValue(under), t),
                   mix(GetBValue(drawn), GetBValue(under), t));
    };
    // On the canvas itself: an outer blend at 30 with an inner one at 80 inside it.
    {
        Surface s(100, 60);
        s.canvas.Brush().SetColor(clBlue);
        s.canvas.FillRect({0, 0, 100, 60});
        TChartBlend* outer = s.canvas.BeginBlending({0, 0, 50, 60}, 30);
        TChartBlend* inner = s.canvas.BeginBlending({50, 0, 100, 60}, 80);
        s.canvas.Brush().SetColor(clRed);
        s.canvas.FillRect({50, 0, 100, 60});
        s.canvas.EndBlending(inner);
        s.canvas.FillRect({0, 0, 50, 60});
        s.canvas.EndBlending(outer);
        EXPECT_EQ(s(20, 30), mixed(kRed, kBlue, 30));
        EXPECT_EQ(s(80, 30), mixed(kRed, kBlue, 80));
    }
    // A red box over blue: its transparency alone, and with a shadow translucent too.
    struct Case {
        int box, shadow, shadowSize;
    } cases[] = {{30, 50, 3}, {30, 0, 3}, {30, 50, 0}, {60, 20, 5}, {0, 50, 3}};
    for (const Case& k : cases) {
        ShapeOnPicture on(120, 80, clBlue);
        TChartShape& shape = on.shape;
        TBitmap& b = on.s.bmp;
        shape.SetColor(clRed);
        shape.Frame().Hide();
        shape.SetTransparency(k.box);
        shape.Shadow()->SetSize(k.shadowSize);
        shape.Shadow()->SetTransparency(k.shadow);
        shape.ShapeBounds = {10, 10, 70, 50};
        shape.Draw();
        const std::string name = std::to_string(k.box) + "/" + std::to_string(k.shadow);
        EXPECT_EQ(COLORREF(b.Canvas()->Pixel(40, 30)), mixed(kRed, kBlue, k.box)) << name;
    }
    // A text shadow blended inside a translucent box.
    {
        Surface s(200, 80);
        s.canvas.Brush().SetColor(clBlue);
        s.canvas.FillRect({0, 0, 200, 80});
        TChartFont font;
        font.SetSize(20);
        font.Shadow()->SetSize(2);
        font.Shadow()->SetTransparency(90);
        TChartBlend* box = s.canvas.BeginBlending({0, 0, 200, 80}, 30);
        s.canvas.Brush().SetColor(clRed);
        s.canvas.FillRect({0, 0, 200, 80});
        s.canvas.AssignFont(font);
        s.canvas.TextOut(150, 40, "x");
        s.canvas.EndBlending(box);
        EXPECT_EQ(s(10, 10), mixed(kRed, kBlue, 30));
    }
}

// The frame of a shape with every pen and its brush of every kind: the outline as the pen
// draws it and the inside as the brush paints it, the shape's colour over the brush's own
// colour (the back colour behind hatches and images).
TEST(ChartPensAndBrushes, ShapeFrameEveryPenEveryBrush)
{
    for (TChartObjectShapeStyle style : {fosRectangle, fosRoundRectangle})
        for (const PenCase& pc : kPens)
            for (const BrushCase& bc : kBrushes) {
                const std::string name = std::string(style == fosRectangle ? "shape_" : "roundshape_") + pc.name + "_" + bc.name;
                ShapeOnPicture on;
                TChartShape& shape = on.shape;
                shape.SetShapeStyle(style);
                SetPen(shape.Frame(), pc);
                TChartBrush& brush = shape.Brush();
                // The colour first: a colour given to a clear brush makes it solid.
                brush.SetColor(bc.kind == BrushKind::HatchNoBack ? clNone : clBlue);
                switch (bc.kind) {
                case BrushKind::Solid: brush.SetStyle(bsSolid); break;
                case BrushKind::Hatch:
                case BrushKind::HatchNoBack: brush.SetStyle(bsHorizontal); break;
                case BrushKind::Image: FillImage(brush); break;
                case BrushKind::Clear: brush.Clear(); break;
                }
                shape.SetColor(clRed);
                shape.ShapeBounds = {30, 10, 91, 71};
                shape.Draw();
                on.s.Keep(name);
                const ::Run run = style == fosRectangle ? RunOf(Prim::Rectangle) : RunOf(Prim::RoundRect);
                EXPECT_EQ(CheckPen(pc, OutlineRow(on.s, run)), "") << name;
                EXPECT_EQ(CheckFill(bc.kind, on.s, {45, 25, 76, 56}), "") << name;
            }
}

// The frames of the chart's title and legend with every pen: their top edges as the pen
// draws a line.
TEST(ChartPensAndBrushes, TitleAndLegendFramesEveryPen)
{
    for (const PenCase& pc : kPens) {
        charttest::ChartOnHost on;
        TChart& c = *on.chart;
        auto* s = charttest::NewSeries<TLineSeries>(c, "S");
        s->SetTitle("A curve with a long title");
        for (int i = 0; i < 5; ++i) s->AddXY(i, i * i);
        // Two series: the legend lists their titles.
        auto* s2 = charttest::NewSeries<TLineSeries>(c, "S2");
        s2->SetTitle("Another curve, long too");
        for (int i = 0; i < 5; ++i) s2->AddXY(i, 2 * i);
        c.Title().SetCaption("The frames of the title and the legend");
        c.Title().SetTransparent(false);
        c.Title().SetColor(clWhite);
        c.Title().Frame().Show();
        SetPen(c.Title().Frame(), pc);
        SetPen(c.Legend().Frame(), pc);
        c.Legend().SetColor(clWhite);
        c.Legend().Shadow()->SetSize(0);
        Surface out(400, 300);
        c.Draw(out.bmp.Canvas(), {0, 0, 400, 300});
        out.Keep(std::string("frames_") + pc.name);
        const TRect t = c.Title().GetShapeBounds(), l = c.Legend().GetRectLegend();
        ASSERT_GT(t.Right - t.Left, 60) << pc.name;
        ASSERT_GT(l.Right - l.Left, 60) << pc.name;
        EXPECT_EQ(CheckPen(pc, OutlineRow(out, {t.Top, t.Left + 6, t.Right - 7})), "") << "title " << pc.name;
        EXPECT_EQ(CheckPen(pc, OutlineRow(out, {l.Top, l.Left + 6, l.Right - 7})), "") << "legend " << pc.name;
    }
}

// The shadow (plain, black) of a box over blue, beside the box: a shadow of transparency 50 lets half the
// blue through; with the box translucent too, the offset copy darkens it once more at 50.
TEST(ChartPensAndBrushes, TranslucentShadowBesideTheBox)
{
    struct Case {
        int box, shadow, blue;  // the blue left beside the box, worked out by hand
    } cases[] = {{0, 50, 127}, {0, 0, 0}, {30, 50, 63}, {30, 0, 0}};
    for (const Case& k : cases) {
        ShapeOnPicture on(160, 100, clBlue);
        on.shape.SetColor(clRed);
        on.shape.Frame().Hide();
        on.shape.SetTransparency(k.box);
        on.shape.Shadow()->SetSize(3);
        on.shape.Shadow()->SetSmooth(false);
        on.shape.Shadow()->SetColor(clBlack);
        on.shape.Shadow()->SetTransparency(k.shadow);
        on.shape.ShapeBounds = {10, 10, 70, 50};
        on.shape.Draw();
        const std::string name = std::to_string(k.box) + "/" + std::to_string(k.shadow);
        on.s.Keep("shadow_beside_" + std::to_string(k.box) + "_" + std::to_string(k.shadow));
        const COLORREF beside = on.s(71, 30);
        EXPECT_EQ(GetRValue(beside), 0) << name;
        EXPECT_EQ(GetGValue(beside), 0) << name;
        EXPECT_NEAR(GetBValue(beside), k.blue, 1) << name;
        // Past the shadow the background is untouched.
        EXPECT_EQ(on.s(80, 30), kBlue) << name;
    }
}
