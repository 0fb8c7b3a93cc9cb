/*
 * Drives a plot control through its public calls and judges it by the pixels of its own bitmap. A
 * typical test builds a blank white graph, changes a few properties or adds series, paints, and
 * then reads single pixels or counts colours in a rectangle. Expected positions come from a second
 * copy of the world-to-pixel mapping, which reads the plot and visible rectangles left by the
 * latest render, so it has to be called after painting. Where no simple expectation exists, two
 * graphs or two bitmaps that should agree are compared pixel by pixel. One global environment
 * brings the platform up before the first test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sys/stat.h>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "base/StrUtils.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"
#include "platform/TestRig.h"
#include "../../base/FileSizeLimit.h"
#include "support/TestSupport.h"
#include "widgets/plot/PlotGraph.h"

using namespace plot;
using platform::RGB;
using platform::TBitmap;
using PColor = platform::TColor;

namespace {

// Registered with googletest below, so its SetUp runs once before the first test, whichever tests
// are selected.
class PlotEnvironment : public ::testing::Environment {
public:
    void SetUp() override { platform::EnsurePlatform(); }
};
// The call runs during static initialisation, ahead of main, and googletest takes ownership of the
// object, so nothing here deletes it. The variable exists to give the call a place to run; nothing
// reads it.
[[maybe_unused]] ::testing::Environment* const gEnv = ::testing::AddGlobalTestEnvironment(new PlotEnvironment);

// The colours are far enough apart for an exact compare to tell who drew a pixel. kNumb also has
// to stay apart under the blended test of CountText: it accepts red 120 to 255 and green 60 to
// 255, which shuts out the grid and the x-axis by their red of 0 and the y-axis and the series by
// their green of 0.
constexpr PColor kBg = 0xFFFFFF, kGrid = RGB(0, 200, 0), kXAxis = RGB(0, 0, 250), kYAxis = RGB(250, 0, 250),
                 kSeries = RGB(255, 0, 0), kNumb = RGB(120, 60, 0);

// A graph that shows its label texts.
class Graph : public TPlotGraph {
public:
    // The using lines below make these members callable from the tests whatever access the base
    // gives them, as long as a derived class may reach them.
    Graph() : TPlotGraph(nullptr) {}
    using TPlotGraph::Tick;
    using TPlotGraph::XLabel;
    using TPlotGraph::XTicks;
    using TPlotGraph::YLabel;
    using TPlotGraph::YTicks;
};

// A bare plot: white, no numbers, no borders, no grid, so pixels belong to what a test draws.
std::unique_ptr<Graph> Bare(int w, int h, const TRect2D& vis)
{
    // With everything switched off, the plot rectangle runs from 0 to w - 1 and from 0 to h - 1.
    // That is why many tests use odd sizes: 201 pixels over -10 to 10 give 200 / 20 = 10 pixels a
    // unit exactly.
    auto g = std::make_unique<Graph>();
    g->SetBounds(0, 0, w, h);
    g->SetColorBg(kBg);
    g->SetGridStyle(gsNone);
    g->SetNumbHoriz(false);
    g->SetNumbVert(false);
    g->SetGraphBorder(bstNone);
    // Set last because it renders at once, with the size and the styles chosen above. It also
    // means that PlotRect and VisRect are already usable on a graph from Bare that was not painted
    // since.
    g->SetVisRect(vis);
    return g;
}

// Bitmap() is null until the first render, so the graph must have rendered before a pixel is read.
PColor Px(Graph& g, int x, int y) { return g.Bitmap()->Canvas()->Pixel(x, y); }

// The rectangle is half open: l and t are included, r and b are not, so callers pass p.Right + 1
// and p.Bottom + 1 to take in the last column and row of the plot. An empty or reversed rectangle
// gives 0. The match is exact, which suits lines and fills but not antialiased text.
int CountColor(Graph& g, PColor c, int l, int t, int r, int b)
{
    int n = 0;
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x)
            if (Px(g, x, y) == c) ++n;
    return n;
}
int CountColor(Graph& g, PColor c) { return CountColor(g, c, 0, 0, g.Width(), g.Height()); }

// Pixels of text in colour c over the background: antialiased edges blend the two.
int CountText(Graph& g, PColor c, int l, int t, int r, int b)
{
    // The bounds are put in order first, since a text channel may lie below or above that of the
    // background.
    auto between = [](int v, int a, int z) { return v >= std::min(a, z) && v <= std::max(a, z); };
    int n = 0;
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x) {
            const PColor p = Px(g, x, y);
            // The plain background lies inside all three ranges and would count as text, so it is
            // dropped first. Negative values are no colour and must not be split into channels.
            if (p == kBg || p < 0) continue;
            if (between(platform::GetRValue(p), platform::GetRValue(c), platform::GetRValue(kBg)) &&
                between(platform::GetGValue(p), platform::GetGValue(c), platform::GetGValue(kBg)) &&
                between(platform::GetBValue(p), platform::GetBValue(c), platform::GetBValue(kBg)))
                ++n;
        }
    return n;
}
int CountText(Graph& g, PColor c) { return CountText(g, c, 0, 0, g.Width(), g.Height()); }

// Counts whatever is not exactly kBg, blended edges included. It says something useful just for
// graphs that keep the white background of Bare.
int CountNotBg(Graph& g, int l, int t, int r, int b) { return (r - l) * (b - t) - CountColor(g, kBg, l, t, r, b); }

// The world-to-pixel mapping written out independently: Round half to even.
long double RoundHalfEven(long double v) { return std::nearbyint(v); }
// Multiplies before it divides, so whole results stay whole: x = 5 in a view from -10 to 10 over
// columns 0 to 200 gives 15 * 200 / 20 = column 150. A later render may move either rectangle, so
// a column worked out before it can be stale.
int MapX(const Graph& g, long double x)
{
    const auto& p = g.PlotRect();
    const auto& v = g.VisRect();
    return p.Left + int(RoundHalfEven((x - v.x1) * (p.Right - p.Left) / (v.x2 - v.x1)));
}
// World y grows upwards and rows grow downwards, so the distance from the bottom is taken off: y =
// 2.5 in -5 to 5 over 100 rows gives 75, hence row 25. The distance is rounded before the
// subtraction, which matters on ties: with Bottom 149, a distance of 10.5 rounds to 10 and gives
// row 139, while rounding 138.5 would give 138.
int MapY(const Graph& g, long double y)
{
    const auto& p = g.PlotRect();
    const auto& v = g.VisRect();
    return p.Bottom - int(RoundHalfEven((y - v.y1) * (p.Bottom - p.Top) / (v.y2 - v.y1)));
}

// Returns the list's own series. Tests hold such references while they add more series and change
// the first one afterwards, so a series must keep its address as the list grows. Symbol 0 stands
// for no symbol.
TPoints& AddSeries(TPlotGraph& g, PColor color, TDrawStyle style = dsLines, char symbol = 0)
{
    g.Series().Add();
    TPoints& s = g.Series().GetSeries(g.Series().Count() - 1);
    s.SetColor(plot::TColor(color));
    s.SetDrawStyle(style);
    s.SetPointSymbol(symbol);
    return s;
}

}  // namespace

// ---------------------------------------------------------------- numbers and steps

TEST(PlotGraphMath, RoundIsHalfToEvenAndTruncTowardZero)
{
    // On ties the even neighbour wins, so 1.5 and 2.5 both round to 2 while truncation gives 1 and
    // 2. The last three rows hold values no int can take: huge ones stop at the int limits and NaN
    // becomes 0, where a plain cast would be undefined.
    const struct { long double v; int round, trunc; } cases[] = {
        {0.5L, 0, 0}, {1.5L, 2, 1}, {2.5L, 2, 2}, {-0.5L, 0, 0}, {-1.5L, -2, -1}, {2.4999L, 2, 2},
        {-2.6L, -3, -2}, {1e30L, INT_MAX, INT_MAX}, {-1e30L, INT_MIN, INT_MIN}, {NAN, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundEven(c.v), c.round) << double(c.v);
        EXPECT_EQ(TruncInt(c.v), c.trunc) << double(c.v);
    }
}

TEST(PlotGraphMath, TickStepRunsTwoAndFive)
{
    // The argument is the number of texts that fit in one world unit, times 10000. From 3 on, the
    // expected step is the finest one whose product with n is above 10000, so a tick gets more
    // room than its text: 3 * 5000 = 15000 passes, but 100000 * 0.1 is just equal to 10000 and the
    // step stays at 0.5. Below 3 the step stays at its largest, 10000.
    const struct { int n; long double step; } cases[] = {
        {0, 10000}, {1, 10000}, {2, 10000}, {3, 5000}, {11, 1000}, {30769, 0.5L}, {100000, 0.5L}, {100001, 0.1L},
    };
    for (const auto& c : cases) EXPECT_EQ(TickStep(c.n), c.step) << c.n;
}

TEST(PlotGraphMath, FirstTickLiesAboveOrJustBelowTheMinimum)
{
    // The cases fit lo / step truncated and then moved one step away from zero. For 0.3 that is 0
    // + 1 steps, or 0.5; for -2 with step 1 it is -3. A minimum that is itself a positive tick is
    // passed over, as 2 gives 2.5. A first tick below the minimum is left for the drawing to skip.
    const struct { long double lo, step, first; } cases[] = {
        {0.3L, 0.5L, 0.5L}, {2, 0.5L, 2.5L}, {0, 1, -1}, {-0.3L, 0.5L, -0.5L}, {-2, 1, -3},
    };
    for (const auto& c : cases) EXPECT_EQ(FirstTick(c.lo, c.step), c.first) << double(c.lo);
}

TEST(PlotGraphMath, NumbersGetTheDecimalsOfTheStep)
{
    // Three decimals are the least; a finer step adds as many as it takes to keep neighbouring
    // ticks apart, up to five in these cases.
    const struct { long double step; int decimals; } steps[] = {
        {10000, 3}, {0.5L, 3}, {0.001L, 3}, {0.0005L, 4}, {0.0001L, 4}, {0.00005L, 5}, {0.00002L, 5}, {1e-5L, 5},
    };
    for (const auto& c : steps) EXPECT_EQ(StepDecimals(c.step), c.decimals) << double(c.step);
    // Several values need extended precision. Doubles near 1e13 lie about 0.002 apart and would
    // lose the final 0.0001, and 9999999999999999 would become 1e16 as a double and so switch to
    // the exponent form. A tiny negative number that rounds to zero loses its minus sign.
    const struct { long double v; int decimals; const char* text; } numbers[] = {
        {0.4095L, 4, "0.4095"}, {0.4095L, 3, "0.410"}, {-1e-7L, 3, "0.000"}, {-12.25L, 3, "-12.250"},
        {1e13L + 0.0001L, 4, "10000000000000.0001"}, {9999999999999999.0L, 3, "9999999999999999.000"},
        {1e16L, 3, "1E16"}, {-2.5e17L, 3, "-2.5E17"}, {1.25e300L, 5, "1.25E300"},
    };
    for (const auto& c : numbers) EXPECT_EQ(AxisNumber(c.v, c.decimals), c.text) << double(c.v);
    // The separator is shared by the whole process, so it is saved here and put back below. The
    // check in between is an EXPECT, which lets the restoring line run even when it fails; an
    // ASSERT would leave the comma to later tests.
    const char sep = base::DecimalSeparator();
    base::SetDecimalSeparator(',');
    EXPECT_EQ(AxisNumber(0.5L, 4), "0,5000");
    base::SetDecimalSeparator(sep);
}

namespace {

// One layout to try: the control's size, the world rectangle, the border round the control and the
// one round the plot. Each of them changes how much room the numbers have.
struct NumbersCase {
    int w, h;
    TRect2D vis;
    TBorderStyle border, graphBorder;
};

// A plot with numbers on both axes, painted.
std::unique_ptr<Graph> Numbered(const NumbersCase& c)
{
    auto g = Bare(c.w, c.h, c.vis);
    g->SetNumbHoriz(true);
    g->SetNumbVert(true);
    g->SetGridStyle(gsFull);
    g->SetColorNumb(kNumb);
    g->SetBorderStyle(c.border);
    g->SetGraphBorder(c.graphBorder);
    // Numbers move the plot rectangle, so the graph is painted before it is handed out. Labels,
    // YRoom and XRoom then work from the rectangles the numbers were drawn with.
    g->Paint();
    return g;
}

// Where the numbers of each axis may go.
platform::TRect Area(const Graph& g)
{
    // A border of any style takes one pixel on each side. A control of 300 by 200 gives (0, 0,
    // 299, 199) without a border and (1, 1, 298, 198) with one.
    const int in = g.BorderStyle() == bstNone ? 0 : 1;
    return platform::Rect(in, in, g.Width() - 1 - in, g.Height() - 1 - in);
}
platform::TRect YRoom(const Graph& g)
{
    // Ends at the plot's bottom, while XRoom begins one row below it, so the two rooms share no
    // pixel and numbers of different axes cannot collide.
    return platform::Rect(Area(g).Left, Area(g).Top, g.PlotRect().Left, g.PlotRect().Bottom);
}
platform::TRect XRoom(const Graph& g)
{
    return platform::Rect(Area(g).Left, g.PlotRect().Bottom + 1, Area(g).Right, Area(g).Bottom);
}

// The rectangle is half open, like those of CountColor, and may stick out of the control: whether
// a number fits is settled later by Inside.
struct Label {
    std::string text;
    platform::TRect rect;
};

// Every number of both axes with the rectangle it takes when drawn.
std::vector<Label> Labels(Graph& g)
{
    // Serves for measuring text alone, so one pixel is enough. The sizes hold as long as the graph
    // draws its numbers in the default font of a new canvas.
    platform::TBitmap probe(1, 1);
    platform::TCanvas& m = *probe.Canvas();
    const int th = m.TextHeight("Xy");
    const auto& p = g.PlotRect();
    std::vector<Label> labels;
    for (const auto& k : g.YTicks(g.VisRect(), th)) {
        const auto sz = m.TextExtent(k.text);
        // Repeats the control's own placement: the right edge three pixels left of the plot, the
        // middle on the tick's row. For a plot starting at column 60, a text 40 wide goes from
        // column 17 to 57. If the control places numbers differently, the pixel comparison in
        // EachNumberIsDrawnWholeOrLeftOut fails.
        const int x = p.Left - sz.cx - 3, y = k.pos - th / 2;
        labels.push_back({k.text, platform::Rect(x, y, x + sz.cx, y + sz.cy)});
    }
    for (const auto& k : g.XTicks(m)) {
        const auto sz = m.TextExtent(k.text);
        // Numbers below the plot are centred on the tick's column and start four rows under the
        // plot's bottom.
        const int x = k.pos - sz.cx / 2, y = p.Bottom + 4;
        labels.push_back({k.text, platform::Rect(x, y, x + sz.cx, y + sz.cy)});
    }
    return labels;
}

bool Inside(const platform::TRect& r, const platform::TRect& room)
{
    return r.Left >= room.Left && r.Top >= room.Top && r.Right <= room.Right && r.Bottom <= room.Bottom;
}

// The first entry has a second job: RoomForTheWidestNumber takes it as the layout whose numbers
// are narrow. The others bring long numbers, many decimals at narrow ranges, borders on one or
// both frames, and values from 1e17 that need the exponent form.
const NumbersCase kNumbersCases[] = {
    {300, 200, {-10, -10, 10, 10}, bstNone, bstNone},
    {300, 200, {-5000, -5000, 5000, 5000}, bstNone, bstLowered},
    {250, 180, {-7, -3, 13, 9}, bstSingle, bstLowered},
    {400, 260, {0, -20000, 10, -14000}, bstNone, bstNone},
    {400, 260, {-1, -9999.5L, 9, -9990.5L}, bstRaised, bstSingle},
    {400, 260, {0.4L, 0.4L, 0.41L, 0.41L}, bstNone, bstLowered},
    {900, 160, {2.3L, 2.3L, 2.31L, 2.31L}, bstNone, bstNone},
    {400, 260, {1e17L, 1e17L, 1e17L + 5000, 1e17L + 5000}, bstNone, bstNone},
};

}  // namespace

TEST(PlotGraphNumbers, EachNumberIsDrawnWholeOrLeftOut)
{
    // Numbers left out are counted over all layouts and numbers drawn within each one. Both counts
    // are checked, because otherwise the test would pass with nothing drawn, or with no layout
    // tight enough to leave a number out.
    int left = 0;
    for (const auto& c : kNumbersCases) {
        auto g = Numbered(c);
        SCOPED_TRACE(double(c.vis.x1));
        // What each number looks like drawn alone, uncut, in the same place.
        platform::TBitmap ref(c.w, c.h);
        platform::TCanvas& r = *ref.Canvas();
        r.Brush().SetColor(kBg);
        r.FillRect(platform::Rect(0, 0, c.w, c.h));
        // With a clear brush the text leaves the white round its strokes as it is, so its box
        // cannot wipe out part of a neighbour in the reference picture.
        r.Brush().SetStyle(platform::bsClear);
        r.Font().SetColor(kNumb);
        int whole = 0;
        for (const Label& l : Labels(*g)) {
            SCOPED_TRACE(l.text);
            const bool fits = Inside(l.rect, YRoom(*g)) || Inside(l.rect, XRoom(*g));
            if (fits) {
                ++whole;
                r.TextOut(l.rect.Left, l.rect.Top, l.text);
                // An ASSERT stops at the first differing pixel instead of reporting each one of a
                // misplaced number.
                for (int y = l.rect.Top; y < l.rect.Bottom; ++y)
                    for (int x = l.rect.Left; x < l.rect.Right; ++x)
                        ASSERT_EQ(Px(*g, x, y), ref.Canvas()->Pixel(x, y)) << x << "," << y;
            } else {
                ++left;
                // Nothing of it, in either room.
                const auto& in = l.rect.Top > g->PlotRect().Bottom ? XRoom(*g) : YRoom(*g);
                // The number's box is cut to its room first, since the part outside may hold the
                // plot or a border. A cut that leaves nothing gives an empty rectangle and a count
                // of 0.
                EXPECT_EQ(CountText(*g, kNumb, std::max(l.rect.Left, in.Left), std::max(l.rect.Top, in.Top),
                                    std::min(l.rect.Right, in.Right), std::min(l.rect.Bottom, in.Bottom)),
                          0);
            }
        }
        EXPECT_GT(whole, 4);
    }
    EXPECT_GT(left, 5);
}

TEST(PlotGraphNumbers, RoomForTheWidestNumber)
{
    // Every number left of the plot whose rows fit is drawn: none lacks width.
    for (const auto& c : kNumbersCases) {
        auto g = Numbered(c);
        SCOPED_TRACE(double(c.vis.y1));
        const auto room = YRoom(*g);
        int drawn = 0;
        for (const Label& l : Labels(*g)) {
            // Skips the x-axis numbers and those cut off above or below, so whatever remains could
            // be missing through lack of width alone.
            if (l.rect.Top > g->PlotRect().Bottom || l.rect.Top < room.Top || l.rect.Bottom > room.Bottom) continue;
            EXPECT_GE(l.rect.Left, room.Left) << l.text;
            ++drawn;
        }
        EXPECT_GT(drawn, 2);
    }
    // Narrow numbers keep the usual room.
    auto g = Numbered(kNumbersCases[0]);
    platform::TBitmap probe(1, 1);
    // Numbers between -10.000 and 10.000 are shorter than this nine-character template, so the
    // template decides the room and four pixels are added. Longer numbers in the other layouts
    // need more, which the loop above checks.
    EXPECT_EQ(g->PlotRect().Left, 4 + probe.Canvas()->TextWidth("88888,888"));
}

TEST(PlotGraphNumbers, NeighbouringNumbersDiffer)
{
    for (const auto& c : kNumbersCases) {
        auto g = Numbered(c);
        SCOPED_TRACE(double(c.vis.x1));
        std::set<std::string> ys, xs;
        platform::TBitmap probe(1, 1);
        const auto yt = g->YTicks(g->VisRect(), probe.Canvas()->TextHeight("Xy"));
        const auto xt = g->XTicks(*probe.Canvas());
        // insert reports false for a text that is already there, so two ticks with the same text
        // fail. Each axis has a set of its own, as the same number may well stand on both.
        for (const auto& k : yt) EXPECT_TRUE(ys.insert(k.text).second) << k.text;
        for (const auto& k : xt) EXPECT_TRUE(xs.insert(k.text).second) << k.text;
        // From 1e16 on, the exponent form.
        for (const auto& k : yt) EXPECT_EQ(k.text.find('E') != std::string::npos, std::fabs(k.value) >= 1e16L);
    }
}

TEST(PlotGraph, DefaultLabelsHaveThreeDecimals)
{
    Graph g;
    EXPECT_EQ(g.XLabel(0.5L), "0.500");
    EXPECT_EQ(g.YLabel(-12.25L), "-12.250");
    // The handler receives an empty string and whatever it leaves there becomes the label, in
    // place of the default with three decimals.
    g.SetOnXLabeling([](platform::TObject*, Extended v, std::string& s) {
        EXPECT_TRUE(s.empty());
        s = "<" + std::to_string(int(v)) + ">";
    });
    EXPECT_EQ(g.XLabel(3), "<3>");
}

// ---------------------------------------------------------------- properties and state

TEST(PlotGraph, NewControlIsSixtyByFortyAndRendersOnFirstPaint)
{
    Graph g;
    EXPECT_EQ(g.Width(), 60);
    EXPECT_EQ(g.Height(), 40);
    EXPECT_TRUE(g.Dirty());
    EXPECT_EQ(g.Bitmap(), nullptr);
    g.Paint();
    EXPECT_FALSE(g.Dirty());
    ASSERT_NE(g.Bitmap(), nullptr);
    EXPECT_EQ(g.Bitmap()->Width(), 60);
    EXPECT_EQ(g.Bitmap()->Height(), 40);
    g.SetBounds(0, 0, 80, 50);
    g.Paint();  // a new size makes the next paint render
    EXPECT_EQ(g.Bitmap()->Width(), 80);
    EXPECT_EQ(g.Bitmap()->Height(), 50);
}

TEST(PlotGraph, SetVisRectIgnoresEmptyAndOrdersCorners)
{
    Graph g;
    g.Paint();
    int events = 0;
    g.OnVisChange = [&](platform::TObject*) { ++events; };
    // First a rectangle of no width, then one with a NaN corner. Both are refused without an
    // event, and the starting rectangle stays.
    g.SetVisRect(Rect2D(0, 5, 0, 7));
    g.SetVisRect(Rect2D(1, NAN, 2, 3));
    EXPECT_EQ(events, 0);
    EXPECT_EQ(double(g.VisRect().x1), -10);
    g.SetVisRect(Rect2D(4, 3, 1, 1));
    EXPECT_EQ(events, 1);
    // Ordered, then widened by the render that SetVisRect runs at once.
    EXPECT_FALSE(g.Dirty());
    EXPECT_EQ(double(g.VisRect().x1), 1);
    EXPECT_EQ(double(g.VisRect().y1), 1);
    EXPECT_EQ(double(g.VisRect().x2), 4);
    EXPECT_EQ(double(g.VisRect().y2), 3);
}

TEST(PlotGraph, SettersGiveNoticesOnlyOnChange)
{
    Graph g;
    int changes = 0;
    g.OnChange = [&](platform::TObject*) { ++changes; };
    // The four calls up to the first check change nothing: 1, grey and the full grid are the
    // values a new graph has, and a ratio of 0 is refused.
    g.SetAspectRatio(1);  // current value
    g.SetAspectRatio(0);  // refused
    g.SetColorGrid(platform::clGray);
    g.SetGridStyle(gsFull);
    EXPECT_EQ(changes, 0);
    g.SetAspectRatio(2);
    g.SetColorGrid(kGrid);
    g.SetQuadrant(egqAll);  // always
    g.SetQuadrant(egqAll);
    g.SetBgImage("x.bmp");  // raises OnChange even under the solid style
    // One notice each for the ratio, the grid colour and the image, and two for the quadrant,
    // whose setter does not compare with the current value.
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(double(g.AspectRatio()), 2);
}

TEST(PlotGraph, SetSeriesTakesOnlyAnotherList)
{
    Graph g;
    TSeries& own = g.Series();
    TSeries other;
    int changes = 0;
    g.OnChange = [&](platform::TObject*) { ++changes; };
    // Null and the list already in use are both ignored and raise no notice.
    g.SetSeries(nullptr);
    g.SetSeries(&own);
    EXPECT_EQ(changes, 0);
    g.SetSeries(&other);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(&g.Series(), &other);
    // The graph refers to the given list rather than copying it. `other` is declared after the
    // graph and is destroyed before it, so going back to the graph's own list leaves it with a
    // live one.
    g.SetSeries(&own);  // the control still owns its first list
    EXPECT_EQ(&g.Series(), &own);
}

TEST(PlotGraph, EndUpdateRepaintsOnlyAtTheOutermostLevel)
{
    Graph g;
    g.Paint();
    g.BeginUpdate();
    g.BeginUpdate();
    // Marks the graph dirty while two update levels are open. The first EndUpdate only lowers the
    // level to one; the second reaches zero and renders without a call to Paint.
    g.Series().Add();
    EXPECT_TRUE(g.Dirty());
    g.EndUpdate();
    EXPECT_TRUE(g.Dirty());
    g.EndUpdate();
    EXPECT_FALSE(g.Dirty());
}

TEST(PlotGraph, SeriesChangesMarkDirtyAndRaiseOnChange)
{
    Graph g;
    g.Paint();
    int changes = 0;
    g.OnChange = [&](platform::TObject*) { ++changes; };
    TPoints& s = AddSeries(g, kSeries);
    EXPECT_TRUE(g.Dirty());
    // Clears the dirty flag again, so the next check shows what AddSimple does by itself and not
    // what adding the series did.
    g.Paint();
    s.AddSimple(1, 1);
    EXPECT_TRUE(g.Dirty());
    EXPECT_GE(changes, 2);
}

TEST(PlotGraph, GetGraphCoordsInvertsTheMappingInsideThePlotOnly)
{
    auto g = Bare(201, 101, Rect2D(-10, -5, 10, 5));
    g->Paint();
    const auto p = g->PlotRect();
    EXPECT_EQ(p.Left, 0);
    EXPECT_EQ(p.Right, 200);
    EXPECT_EQ(p.Bottom, 100);
    // The outputs start at a value no conversion here would give, so the check for 99 proves that
    // a refused position leaves them alone.
    Extended wx = 99, wy = 99;
    EXPECT_FALSE(g->GetGraphCoords(p.Right, 50, wx, wy));
    EXPECT_FALSE(g->GetGraphCoords(50, p.Bottom, wx, wy));
    EXPECT_FALSE(g->GetGraphCoords(-1, 50, wx, wy));
    EXPECT_EQ(double(wx), 99);
    // Column 150 of 200 gives -10 + 150 * 20 / 200 = 5, and row 25 of 100 gives 5 - 25 * 10 / 100
    // = 2.5. The left and top edges belong to the plot; positions on Right or Bottom are refused
    // above.
    ASSERT_TRUE(g->GetGraphCoords(150, 25, wx, wy));
    EXPECT_DOUBLE_EQ(double(wx), 5);
    EXPECT_DOUBLE_EQ(double(wy), 2.5);
    ASSERT_TRUE(g->GetGraphCoords(0, 0, wx, wy));
    EXPECT_DOUBLE_EQ(double(wx), -10);
    EXPECT_DOUBLE_EQ(double(wy), 5);
}

// ---------------------------------------------------------------- zoom limits and aspect ratio

TEST(PlotGraph, AdjustZoomKeepsRatioAndRangeLimits)
{
    // The range asked for and the one the render should settle on. Each range that changes grows
    // or shrinks about its centre.
    struct Case {
        bool maintain;
        TRect2D in;
        TRect2D out;
    };
    // The plot is 200 by 100 pixels, so the kept ratio is 2. A range of 10 by 10 becomes 20 wide
    // about x = 5, hence -5 to 15; one of 40 by 10 becomes 20 high about y = 5. A width of 0.004
    // grows to 0.01 about 1.002, and a height of 30000 shrinks to 10000 about 15000.
    const Case cases[] = {
        {true, Rect2D(0, 0, 10, 10), Rect2D(-5, 0, 15, 10)},       // plot twice as wide as high
        {true, Rect2D(0, 0, 40, 10), Rect2D(0, -5, 40, 15)},       // too wide: taller
        {true, Rect2D(0, 0, 20, 10), Rect2D(0, 0, 20, 10)},        // already right
        {false, Rect2D(0, 0, 10, 10), Rect2D(0, 0, 10, 10)},       // ratio not kept
        {false, Rect2D(1, 0, 1.004L, 5), Rect2D(0.997L, 0, 1.007L, 5)},  // at least 0.01 wide
        {false, Rect2D(0, 0, 5, 30000), Rect2D(0, 10000, 5, 20000)},    // at most 10000 high
    };
    for (const Case& c : cases) {
        auto g = Bare(201, 101, c.in);
        g->SetMaintainRatio(c.maintain);  // stores only: render again
        // With a null canvas the render still adjusts the rectangles and fills the graph's own
        // bitmap. It is called directly because the setter above does not make the graph render.
        g->Render(static_cast<platform::TCanvas*>(nullptr));
        const TRect2D v = g->VisRect();
        EXPECT_NEAR(double(v.x1), double(c.out.x1), 1e-9);
        EXPECT_NEAR(double(v.y1), double(c.out.y1), 1e-9);
        EXPECT_NEAR(double(v.x2), double(c.out.x2), 1e-9);
        EXPECT_NEAR(double(v.y2), double(c.out.y2), 1e-9);
    }
}

// ---------------------------------------------------------------- backgrounds

TEST(PlotGraphBackground, SolidFillsTheControl)
{
    auto g = Bare(50, 30, Rect2D(-1, -1, 1, 1));
    g->SetColorBg(RGB(10, 20, 30));
    g->Paint();
    // The full area has to match, which also shows that a graph from Bare draws nothing of its own
    // over the background.
    EXPECT_EQ(CountColor(*g, RGB(10, 20, 30)), 50 * 30);
}

// Only a gradient or an image needs a background picture of the control's size; a solid
// background makes none, and one is made when the style changes.
TEST(PlotGraphBackground, OnlyGradientsAndImagesMakeABackgroundPicture)
{
    auto g = Bare(50, 30, Rect2D(-1, -1, 1, 1));
    g->SetColorBg(RGB(10, 20, 30));
    g->Paint();
    EXPECT_EQ(g->BackgroundBitmap(), nullptr);
    EXPECT_EQ(CountColor(*g, RGB(10, 20, 30)), 50 * 30);
    g->SetColorBg2(RGB(10, 20, 200));
    g->SetBgStyle(bgsLineHoriz);
    g->Paint();
    ASSERT_NE(g->BackgroundBitmap(), nullptr);
    EXPECT_EQ(g->BackgroundBitmap()->Width(), 50);
    EXPECT_EQ(g->BackgroundBitmap()->Height(), 30);
    // This style changes the colour from row to row, so the top and bottom rows of one column must
    // differ.
    EXPECT_NE(Px(*g, 5, 0), Px(*g, 5, 29));
}

TEST(PlotGraphBackground, DefaultColourIsTheButtonFace)
{
    // Built by hand rather than with Bare, which would replace the background colour under test.
    Graph g;
    g.SetGridStyle(gsNone);
    g.SetNumbHoriz(false);
    g.SetNumbVert(false);
    g.SetGraphBorder(bstNone);
    g.Paint();
    // clBtnFace names a system colour, so it is resolved to plain RGB before it is compared with a
    // pixel.
    EXPECT_EQ(Px(g, 5, 5), PColor(platform::ColorToRGB(platform::clBtnFace)));
}

TEST(PlotGraphBackground, GradientsStepInTwentyBitFixedPoint)
{
    // 256 lines from 0 to 255: step 255 * 2^20 / 256, so line i shows floor(i * 0.99609375).
    for (TBgStyle style : {bgsLineHoriz, bgsLineVert}) {
        const bool rows = style == bgsLineHoriz;
        // The gradient runs along the side of 256 pixels; the side of 20 is for checking that each
        // line has one colour from end to end.
        auto g = Bare(rows ? 20 : 256, rows ? 256 : 20, Rect2D(-1, -1, 1, 1));
        g->SetColorBg(RGB(0, 255, 10));
        g->SetColorBg2(RGB(255, 0, 10));
        g->SetBgStyle(style);
        g->Paint();
        for (int i : {0, 1, 128, 200, 255}) {
            // Rising channels round down and falling ones lose the fraction downwards too, which
            // means a ceiling on the amount taken off. At i = 128 the distance is 127.5, so red is
            // 127 and green is 255 - 128 = 127. At 255 it is 254.004, so red ends at 254 and green
            // at 0. Blue is 10 at both ends and must not drift.
            const int up = int(std::floor(i * 0.99609375));
            const PColor want = RGB(up, 255 - (i == 0 ? 0 : int(std::ceil(i * 0.99609375))), 10);
            const PColor got = rows ? Px(*g, 7, i) : Px(*g, i, 7);
            EXPECT_EQ(platform::GetRValue(got), platform::GetRValue(want)) << i;
            EXPECT_EQ(platform::GetGValue(got), platform::GetGValue(want)) << i;
            EXPECT_EQ(platform::GetBValue(got), 10) << i;
        }
        // Lines run across the whole control.
        EXPECT_EQ(rows ? Px(*g, 0, 128) : Px(*g, 128, 0), rows ? Px(*g, 19, 128) : Px(*g, 128, 19));
    }
}

TEST(PlotGraphBackground, GradientIsRebuiltWhenItsColourChanges)
{
    auto g = Bare(20, 64, Rect2D(-1, -1, 1, 1));
    g->SetColorBg(RGB(0, 0, 0));
    g->SetColorBg2(RGB(0, 0, 0));
    g->SetBgStyle(bgsLineHoriz);
    g->Paint();
    EXPECT_EQ(Px(*g, 3, 63), RGB(0, 0, 0));
    // The gradient picture is kept between paints, so a changed end colour has to make the graph
    // build it again.
    g->SetColorBg2(RGB(0, 0, 128));
    g->Paint();
    EXPECT_EQ(Px(*g, 3, 63), RGB(0, 0, 126));  // 63 * (128 * 2^20 div 64) >> 20
}

namespace {
// Writes a picture of one colour in the directory and returns its path. A second call with the
// same name replaces the file, which the changed-image test uses.
std::string WriteImage(const testsupport::TempDir& dir, const std::string& name, int w, int h, PColor c)
{
    TBitmap b(w, h);
    b.Canvas()->Brush().SetColor(c);
    b.Canvas()->FillRect(platform::Rect(0, 0, w, h));
    const std::string path = dir.file(name);
    b.SaveToFile(path);
    return path;
}
}  // namespace

TEST(PlotGraphBackground, ReferenceImageCoversItsWorldRectangle)
{
    testsupport::TempDir dir("plotctl");
    const std::string file = WriteImage(dir, "ref.bmp", 16, 16, RGB(0, 0, 200));
    auto g = Bare(201, 201, Rect2D(-10, -10, 10, 10));
    g->SetBgImageRect(Rect2D(0, 0, 5, 5));
    g->SetBgStyle(bgsImageMap);
    g->SetBgImage(file);
    g->Paint();
    g->SetVisRect(Rect2D(-10, -10, 10, 10));  // maps with the plot rectangle of the render before
    // With 10 pixels a unit, the rectangle from 0 to 5 covers columns 100 to 150 and rows 50 to
    // 100. The probes sit one pixel inside a corner and two pixels outside the edges, which leaves
    // the edge pixels themselves to the rounding of the image copy.
    const int l = MapX(*g, 0), r = MapX(*g, 5), t = MapY(*g, 5), b = MapY(*g, 0);
    EXPECT_EQ(Px(*g, (l + r) / 2, (t + b) / 2), RGB(0, 0, 200));
    EXPECT_EQ(Px(*g, l + 1, t + 1), RGB(0, 0, 200));
    EXPECT_EQ(Px(*g, l - 2, (t + b) / 2), kBg);
    EXPECT_EQ(Px(*g, (l + r) / 2, b + 2), kBg);
    EXPECT_EQ(Px(*g, MapX(*g, -5), MapY(*g, -5)), kBg);
}

namespace {
// A picture whose top half is one colour and bottom half another.
std::string WriteTwoColourImage(const testsupport::TempDir& dir, int w, int h, PColor top, PColor bottom)
{
    // For the height of 30 used below, rows 0 to 14 get the first colour and rows 15 to 29 the
    // second, so a flipped or shifted picture shows.
    TBitmap b(w, h);
    b.Canvas()->Brush().SetColor(top);
    b.Canvas()->FillRect(platform::Rect(0, 0, w, h / 2));
    b.Canvas()->Brush().SetColor(bottom);
    b.Canvas()->FillRect(platform::Rect(0, h / 2, w, h));
    const std::string path = dir.file("two.bmp");
    b.SaveToFile(path);
    return path;
}
}  // namespace

// The paint a new visible rectangle makes maps the image with the range it shows, widened
// for the kept ratio, and the plot rectangle of that paint: checked on that paint alone.
TEST(PlotGraphBackground, AnImageIsMappedWithTheRectangleThePaintShows)
{
    constexpr PColor kTop = RGB(0, 0, 200), kBottom = RGB(200, 0, 0);
    testsupport::TempDir dir("plotctl");
    const std::string file = WriteTwoColourImage(dir, 40, 30, kTop, kBottom);
    struct Case {
        int w, h;
        bool numbers;
        TRect2D vis;
    };
    // In the first case a plot of 300 by 100 needs a ratio of 3, so the range of 8 by 8 becomes 24
    // wide, -10 to 14, at 12.5 pixels a unit. The image of 4 by 3 units is then about 50 pixels
    // wide.
    const Case cases[] = {
        {301, 101, false, Rect2D(-2, -2, 6, 6)},     // widened across
        {101, 301, false, Rect2D(-2, -2, 6, 6)},     // widened upwards
        {301, 151, true, Rect2D(-12, -8, 12, 20)},   // numbers: the plot rectangle moves too
        {201, 201, true, Rect2D(-15, -1, 15, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        // The starting view is much wider than the one under test. An image still mapped with it
        // would be a few pixels wide and in the wrong place, so the probes below would miss it.
        auto g = Bare(c.w, c.h, Rect2D(-100, -100, 100, 100));
        g->SetMaintainRatio(true);
        g->SetAspectRatio(1);
        g->SetNumbHoriz(c.numbers);
        g->SetNumbVert(c.numbers);
        g->SetBgImageRect(Rect2D(0, 0, 4, 3));
        g->SetBgStyle(bgsImageMap);
        g->SetBgImage(file);
        g->Paint();
        g->SetVisRect(c.vis);  // paints
        const TRect2D& v = g->VisRect();
        // Shows that the view was really widened to the shape of the plot. Without that, the
        // probes could pass on a view that was taken over as given.
        ASSERT_NEAR(double((v.x2 - v.x1) / (v.y2 - v.y1)),
                    double(g->PlotRect().Right - g->PlotRect().Left) / (g->PlotRect().Bottom - g->PlotRect().Top), 0.02);
        // World 1.5 is half the image's height of 3 and so the border between the two colours; the
        // probes at (t + m) / 2 and (m + b) / 2 lie in the middle of each half.
        const int l = MapX(*g, 0), r = MapX(*g, 4), t = MapY(*g, 3), b = MapY(*g, 0), m = MapY(*g, 1.5);
        // The image has to be at least seven pixels each way, or the probes one and two pixels
        // inside its corners would mean little.
        ASSERT_GT(r - l, 6);
        ASSERT_GT(b - t, 6);
        EXPECT_EQ(Px(*g, (l + r) / 2, (t + m) / 2), kTop);
        EXPECT_EQ(Px(*g, (l + r) / 2, (m + b) / 2), kBottom);
        EXPECT_EQ(Px(*g, l + 1, t + 1), kTop);
        EXPECT_EQ(Px(*g, r - 2, b - 2), kBottom);
        EXPECT_EQ(Px(*g, l - 3, (t + b) / 2), kBg);
        EXPECT_EQ(Px(*g, r + 3, (t + b) / 2), kBg);
        EXPECT_EQ(Px(*g, (l + r) / 2, t - 3), kBg);
        EXPECT_EQ(Px(*g, (l + r) / 2, b + 3), kBg);
    }
}

TEST(PlotGraphBackground, StretchedAndTiledImagesCoverTheControl)
{
    testsupport::TempDir dir("plotctl");
    // A tile of 7 pixels does not divide the width of 40: five whole tiles cover 35 columns and
    // the sixth is cut at the edge, which must still be filled.
    const std::string file = WriteImage(dir, "tile.bmp", 7, 5, RGB(200, 100, 0));
    for (TBgStyle style : {bgsImageStretch, bgsImageTile}) {
        auto g = Bare(40, 30, Rect2D(-1, -1, 1, 1));
        g->SetBgImage(file);
        g->SetBgStyle(style);
        g->Paint();
        EXPECT_EQ(CountColor(*g, RGB(200, 100, 0)), 40 * 30) << int(style);
    }
}

TEST(PlotGraphBackground, MissingImageGivesThePlainColour)
{
    auto g = Bare(40, 30, Rect2D(-1, -1, 1, 1));
    // The graph is painted once in another colour before the change, so a picture left from that
    // render would be noticed when the missing image falls back to plain colour.
    g->SetColorBg(RGB(1, 2, 3));
    g->Paint();
    g->SetColorBg(RGB(9, 8, 7));
    testsupport::TempDir dir("plotctl");
    g->SetBgImage(dir.file("no-such-image.bmp"));
    g->SetBgStyle(bgsImageStretch);
    g->Paint();
    EXPECT_EQ(CountColor(*g, RGB(9, 8, 7)), 40 * 30);
    g->Series().Add();  // later renders too
    g->Paint();
    EXPECT_EQ(CountColor(*g, RGB(9, 8, 7)), 40 * 30);
}

namespace {
// A picture of one colour written by an outside tool in the format its extension names.
std::string ConvertImage(const testsupport::TempDir& dir, const std::string& name, const char* colour)
{
    const std::string path = dir.file(name);
    // The quotes keep the colour and the path one word each for the shell, so neither may contain
    // a single quote. The tool's own messages are dropped, and a failure shows through the exit
    // status, printed with the command.
    const std::string cmd = std::string("convert -size 12x10 xc:'") + colour + "' '" + path + "' 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return path;
}

bool Near(PColor a, PColor b)
{
    // Allows six levels in each channel, because lossy formats such as JPEG do not give back the
    // exact colour.
    auto d = [](int x, int y) { return std::abs(x - y) <= 6; };
    return d(platform::GetRValue(a), platform::GetRValue(b)) && d(platform::GetGValue(a), platform::GetGValue(b)) &&
           d(platform::GetBValue(a), platform::GetBValue(b));
}
}  // namespace

// Every format the import window offers shows in the body plan, not only BMP.
TEST(PlotGraphBackground, ReferenceImageOfEveryOfferedFormatShows)
{
    REQUIRE_TOOL("convert", "imagemagick");
    testsupport::TempDir dir("plotctl");
    for (const char* name : {"ref.png", "ref.jpg", "ref.jpeg", "ref.gif", "ref.bmp"}) {
        const std::string file = ConvertImage(dir, name, "#2040C0");
        auto g = Bare(40, 30, Rect2D(-1, -1, 1, 1));
        g->SetBgImage(file);
        g->SetBgStyle(bgsImageStretch);
        const base::Result<> shown = g->CheckBgImage();
        EXPECT_TRUE(shown) << name << ": " << shown.Reason();
        g->Paint();
        // One probe in the middle and one near the corner show that the picture of 12 by 10 was
        // stretched over the whole control, not just placed in it.
        EXPECT_TRUE(Near(Px(*g, 20, 15), RGB(0x20, 0x40, 0xC0))) << name << " " << std::hex << Px(*g, 20, 15);
        EXPECT_TRUE(Near(Px(*g, 1, 1), RGB(0x20, 0x40, 0xC0))) << name;
    }
}

// A picture that cannot be shown says why; the body plan keeps its plain colour.
TEST(PlotGraphBackground, UnreadableReferenceImageTellsWhy)
{
    testsupport::TempDir dir("plotctl");
    const std::string text = dir.file("text.png");
    { std::ofstream(text) << "not a picture"; }
    // Opening a pipe for reading would wait until somebody writes to it. The kind of file
    // therefore has to be checked before it is opened, or this test hangs instead of failing.
    const std::string fifo = dir.file("pipe.bmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string file;
        const char* reason;
    } cases[] = {
        {text, "Invalid graphic format"},
        {fifo, "not a regular file"},
        {dir.file("missing.png"), "No such file"},
    };
    for (const Case& c : cases) {
        auto g = Bare(40, 30, Rect2D(-1, -1, 1, 1));
        g->SetColorBg(RGB(9, 8, 7));
        g->SetBgImage(c.file);
        g->SetBgStyle(bgsImageStretch);
        g->Paint();
        EXPECT_EQ(CountColor(*g, RGB(9, 8, 7)), 40 * 30) << c.file;
        const base::Result<> shown = g->CheckBgImage();
        EXPECT_FALSE(shown);
        // The reason must name both the cause and the file, so that a user can tell which picture
        // is meant.
        EXPECT_NE(shown.Reason().find(c.reason), std::string::npos) << shown.Reason();
        EXPECT_NE(shown.Reason().find(c.file), std::string::npos) << shown.Reason();
    }
}

// The reference picture is read again when its file changes, so the body plan follows it.
TEST(PlotGraphBackground, ChangedReferenceImageShowsItsNewPicture)
{
    testsupport::TempDir dir("plotctl");
    const std::string file = WriteImage(dir, "ref.bmp", 8, 8, RGB(0, 0, 200));
    auto g = Bare(40, 30, Rect2D(-1, -1, 1, 1));
    g->SetBgImage(file);
    g->SetBgStyle(bgsImageStretch);
    g->Paint();
    EXPECT_EQ(Px(*g, 20, 15), RGB(0, 0, 200));
    // The new picture is one column wider as well as of another colour, so the file also changes
    // in length. The change can be seen even if both writes get the same time stamp.
    WriteImage(dir, "ref.bmp", 9, 8, RGB(0, 150, 0));
    g->Series().Add();  // a new render
    g->Paint();
    EXPECT_EQ(Px(*g, 20, 15), RGB(0, 150, 0));
}

// ---------------------------------------------------------------- borders, grid, axes, numbers

TEST(PlotGraphFrame, BordersFrameTheControlAndThePlot)
{
    auto g = Bare(60, 40, Rect2D(-1, -1, 1, 1));
    g->SetColorBorder(RGB(5, 5, 5));
    g->SetBorderStyle(bstSingle);
    g->SetGraphBorder(bstSingle);
    g->Paint();
    // Control border on (0, 0, 59, 39); the plot shrinks by one for each border.
    EXPECT_EQ(Px(*g, 0, 0), RGB(5, 5, 5));
    EXPECT_EQ(Px(*g, 59, 39), RGB(5, 5, 5));
    EXPECT_EQ(Px(*g, 30, 39), RGB(5, 5, 5));
    // Without borders the plot would run to 59 and 39. Each of the two borders takes one pixel on
    // every side: 0 + 2 = 2, 59 - 2 = 57 and 39 - 2 = 37.
    const auto p = g->PlotRect();
    EXPECT_EQ(p.Left, 2);
    EXPECT_EQ(p.Top, 2);
    EXPECT_EQ(p.Right, 57);
    EXPECT_EQ(p.Bottom, 37);
    EXPECT_EQ(Px(*g, 1, 20), RGB(5, 5, 5));   // graph border round the plot grown by one
    EXPECT_EQ(Px(*g, 58, 20), RGB(5, 5, 5));
    EXPECT_EQ(Px(*g, 2, 20), kBg);
    EXPECT_EQ(Px(*g, 30, 30), kBg);
}

TEST(PlotGraphFrame, LoweredBorderIsShadowTopLeftAndHighlightBottomRight)
{
    // The overrides give light and shadow two colours that cannot be mistaken for each other. They
    // hold for the whole process, so they are cleared at the end, before other tests look at
    // system colours.
    platform::SetSysColorOverride(platform::COLOR_BTNSHADOW, RGB(64, 64, 64));
    platform::SetSysColorOverride(platform::COLOR_BTNHIGHLIGHT, RGB(250, 250, 250));
    auto g = Bare(60, 40, Rect2D(-1, -1, 1, 1));
    g->SetBorderStyle(bstLowered);
    g->SetColorBg(RGB(0, 0, 0));
    g->Paint();
    EXPECT_EQ(Px(*g, 0, 20), RGB(64, 64, 64));
    EXPECT_EQ(Px(*g, 30, 0), RGB(64, 64, 64));
    EXPECT_EQ(Px(*g, 59, 20), RGB(250, 250, 250));
    EXPECT_EQ(Px(*g, 30, 39), RGB(250, 250, 250));
    g->SetBorderStyle(bstRaised);
    g->Paint();
    EXPECT_EQ(Px(*g, 0, 20), RGB(250, 250, 250));
    EXPECT_EQ(Px(*g, 59, 20), RGB(64, 64, 64));
    platform::ClearSysColorOverrides();
}

TEST(PlotGraphFrame, GridStylesDrawTheirLines)
{
    // A style and the lines it should show. In the table the horizontal grid comes with the x-axis
    // and the vertical one with the y-axis; the two axes can also be had without a grid.
    struct Case {
        TGridStyle style;
        bool xAxis, yAxis, hGrid, vGrid;
    };
    const Case cases[] = {
        {gsNone, false, false, false, false},  {gsXAxis, true, false, false, false},
        {gsYAxis, false, true, false, false},  {gsAxises, true, true, false, false},
        {gsXGrid, true, false, true, false},   {gsYGrid, false, true, false, true},
        {gsFull, true, true, true, true},
    };
    for (const Case& c : cases) {
        auto g = Bare(201, 201, Rect2D(-10, -10, 10, 10));
        g->SetColorGrid(kGrid);
        g->SetColorXAxis(kXAxis);
        g->SetColorYAxis(kYAxis);
        g->SetGridStyle(c.style);
        g->Paint();
        const auto p = g->PlotRect();
        // Grid rows and columns use Trunc of the scaled distance from the minimum.
        const int axisRow = p.Bottom - int(std::trunc(10.0L * (p.Bottom - p.Top) / 20));
        const int axisCol = p.Left + int(std::trunc(10.0L * (p.Right - p.Left) / 20));
        // Read ten pixels from the crossing, because at the crossing itself one axis lies over the
        // other.
        EXPECT_EQ(Px(*g, axisCol + 10, axisRow) == kXAxis, c.xAxis) << int(c.style);
        EXPECT_EQ(Px(*g, axisCol, axisRow + 10) == kYAxis, c.yAxis) << int(c.style);
        EXPECT_EQ(CountColor(*g, kGrid, p.Left, p.Top, p.Right + 1, p.Bottom + 1) > 0, c.hGrid || c.vGrid)
            << int(c.style);
        // Lines run from L to R + 1, the last pixel left out: the whole plot width.
        const int width = p.Right - p.Left + 1;
        if (c.xAxis) {
            EXPECT_EQ(CountNotBg(*g, p.Left, axisRow, p.Right + 1, axisRow + 1), width);
        }
        // Where the y-axis is drawn too, it may own the crossing pixel, so the exact colour count
        // is checked only without it. The check above accepts any drawn colour.
        if (c.xAxis && !c.yAxis) {
            EXPECT_EQ(CountColor(*g, kXAxis, p.Left, axisRow, p.Right + 1, axisRow + 1), width);
        }
        // Tells full horizontal grid lines from rows that vertical lines merely cross. One pixel
        // may be missing from a line, where the y-axis passes over it.
        int fullRows = 0;
        for (int y = p.Top; y <= p.Bottom; ++y)
            if (y != axisRow && CountColor(*g, kGrid, p.Left, y, p.Right + 1, y + 1) >= width - 1) ++fullRows;
        EXPECT_EQ(fullRows > 2, c.hGrid) << int(c.style);
    }
}

TEST(PlotGraphFrame, TicksFollowTheStepAndLabelsComeFromTheEvents)
{
    auto g = Bare(300, 400, Rect2D(0, 0, 10, 10));
    // Record each value the graph asks a label for, in order, so the tests below can read off the
    // tick positions.
    std::vector<long double> ys, xs;
    g->SetOnYLabeling([&](platform::TObject*, Extended v, std::string& s) {
        ys.push_back(v);
        s = "y";
    });
    g->SetOnXLabeling([&](platform::TObject*, Extended v, std::string& s) {
        xs.push_back(v);
        s = "1.5";
    });
    g->SetNumbVert(true);
    g->SetNumbHoriz(true);
    g->SetGridStyle(gsFull);
    g->Paint();
    const auto p = g->PlotRect();
    // The text height of "Xy" decides N; check the step against the rule.
    platform::TBitmap probe(1, 1);
    const int th = probe.Canvas()->TextHeight("Xy");
    // Pixels per unit, times 10000, divided by the text height. For example, a plot 380 high over
    // 10 units with text 13 high gives 38 * 10000 / 13, rounded to 29231, and so a step of 0.5:
    // one tick every 19 pixels.
    const long double stepY = TickStep(RoundEven((long double)(p.Bottom - p.Top) / 10 * 10000 / th));
    ASSERT_GE(ys.size(), 3u);
    // The first tick lies below the minimum and is skipped by its pixel row.
    EXPECT_EQ(FirstTick(0, stepY), -stepY);
    EXPECT_EQ(ys.front(), 0);
    for (std::size_t i = 1; i < ys.size(); ++i) EXPECT_NEAR(double(ys[i] - ys[i - 1]), double(stepY), 1e-12);
    EXPECT_LE(double(ys.back()), 10.0);
    // One more step would leave the view, so no tick was left out at the upper end.
    EXPECT_GT(double(ys.back() + stepY), 10.0);
    // The x events first give the template from x1 and x2 ("1.5" -> "8.8"), then one call per tick.
    ASSERT_GE(xs.size(), 4u);
    EXPECT_EQ(double(xs[0]), 0.0);
    EXPECT_EQ(double(xs[1]), 10.0);
    const long double stepX =
        TickStep(RoundEven((long double)(p.Right - p.Left) / 10 * 10000 / probe.Canvas()->TextWidth("8.8")));
    // Starts at 3 because the first two entries are the template calls: the first tick is entry 2,
    // and the first distance between ticks is entry 3 less entry 2.
    for (std::size_t i = 3; i < xs.size(); ++i) EXPECT_NEAR(double(xs[i] - xs[i - 1]), double(stepX), 1e-12);
}

TEST(PlotGraphFrame, NumbersAndAxisLabelsAreDrawnInTheirColours)
{
    auto g = Bare(300, 200, Rect2D(-10, -10, 10, 10));
    g->SetNumbVert(true);
    g->SetNumbHoriz(true);
    g->SetGridStyle(gsAxises);
    g->SetColorNumb(kNumb);
    g->SetColorXAxis(kXAxis);
    g->SetColorYAxis(kYAxis);
    g->Paint();
    const auto p = g->PlotRect();
    platform::TBitmap probe(1, 1);
    EXPECT_EQ(p.Bottom, 199 - probe.Canvas()->TextHeight("Xy") - 4);
    EXPECT_EQ(p.Left, 4 + probe.Canvas()->TextWidth("88888,888"));
    EXPECT_GT(CountText(*g, kNumb, 0, 0, p.Left, p.Bottom), 50);                 // left numbers
    EXPECT_GT(CountText(*g, kNumb, p.Left, p.Bottom + 1, 300, 200), 50);          // numbers below
    // Each pixel that is not background left of the plot must be a pixel of a number, so nothing
    // else strays into that margin. The next check is the reverse: no number reaches into the
    // plot.
    EXPECT_EQ(CountNotBg(*g, 0, 0, p.Left, p.Bottom + 1), CountText(*g, kNumb, 0, 0, p.Left, p.Bottom + 1));
    EXPECT_EQ(CountText(*g, kNumb, p.Left + 1, p.Top, p.Right + 1, p.Bottom + 1), 0);  // none inside
    g->SetAxisXLabel("XX");  // stores only
    g->SetAxisYLabel("ZZ");
    g->Render(static_cast<platform::TCanvas*>(nullptr));
    const int axisRow = p.Bottom - int(std::trunc(10.0L * (p.Bottom - p.Top) / 20));
    const int axisCol = p.Left + int(std::trunc(10.0L * (p.Right - p.Left) / 20));
    // Axis labels: above the right end of the x-axis, right of the top of the y-axis.
    EXPECT_GT(CountText(*g, kXAxis, p.Right - 40, axisRow - 30, p.Right, axisRow - 2), 10);
    EXPECT_GT(CountText(*g, kYAxis, axisCol + 3, p.Top + 3, axisCol + 40, p.Top + 30), 10);
}

TEST(PlotGraphFrame, NoGridNoNumbersStillDrawsTheGraphBorder)
{
    auto g = Bare(60, 40, Rect2D(-1, -1, 1, 1));
    g->SetColorBorder(RGB(1, 1, 1));
    g->SetGraphBorder(bstSingle);
    int calls = 0;
    g->SetOnYLabeling([&](platform::TObject*, Extended, std::string&) { ++calls; });
    g->Paint();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Px(*g, 0, 0), RGB(1, 1, 1));
    // The frame of a control of 60 by 40: two full rows of 60 and two columns of 38, so that the
    // corners count once.
    EXPECT_EQ(CountColor(*g, RGB(1, 1, 1)), 2 * 60 + 2 * 38);
}

// ---------------------------------------------------------------- series

TEST(PlotGraphSeries, PointsLandOnTheMappedPixels)
{
    auto g = Bare(241, 181, Rect2D(-3, -2, 9, 7));
    TPoints& s = AddSeries(*g, kSeries);
    s.AddSimple(-1.5L, 1.25L);
    s.AddSimple(6.3L, 1.25L);
    g->Paint();
    // The view gives 20 pixels a unit both ways, so the line lies on row 180 - 65 = 115 and runs
    // from column 30 to 186. The end column is left out, which makes 156 pixels.
    const int y = MapY(*g, 1.25L), xa = MapX(*g, -1.5L), xb = MapX(*g, 6.3L);
    EXPECT_EQ(Px(*g, xa, y), kSeries);
    EXPECT_EQ(Px(*g, xb - 1, y), kSeries);
    EXPECT_EQ(Px(*g, xb, y), kBg);  // the last pixel of a line is not drawn
    EXPECT_EQ(Px(*g, xa - 1, y), kBg);
    EXPECT_EQ(Px(*g, xa, y - 1), kBg);
    EXPECT_EQ(CountColor(*g, kSeries), xb - xa);
}

TEST(PlotGraphSeries, LinesAreClippedToThePlot)
{
    // The numbers switched on below push the plot in and leave margins at the left and the bottom.
    // Lines that were not clipped to the plot would show there.
    auto g = Bare(200, 150, Rect2D(-10, -10, 10, 10));
    g->SetNumbVert(true);
    g->SetNumbHoriz(true);
    TPoints& s = AddSeries(*g, kSeries);
    s.AddSimple(-1000, -3);
    s.AddSimple(1000, -3);
    s.AddSimple(1000, -1000);
    s.AddSimple(-1000, 1000);
    g->Paint();
    const auto p = g->PlotRect();
    EXPECT_GT(CountColor(*g, kSeries, p.Left, p.Top, p.Right + 1, p.Bottom + 1), 100);
    EXPECT_EQ(CountColor(*g, kSeries, 0, 0, p.Left, 150), 0);
    EXPECT_EQ(CountColor(*g, kSeries, 0, p.Bottom + 1, 200, 150), 0);
    EXPECT_EQ(Px(*g, MapX(*g, 0), MapY(*g, -3)), kSeries);
}

// Lines start and end on the pixels the mapping rounds to, also for points that lie on or
// a hair from a half pixel, where rounding may go either way.
TEST(PlotGraphSeries, LinesEndOnTheMappedPixelsNearHalfPixelsToo)
{
    // Needed just for the size of its plot rectangle, which the test divides by to find points on
    // half pixels. It is ready without a Paint because Bare renders.
    auto probe = Bare(241, 181, Rect2D(-3, -2, 9, 7));
    const auto& p = probe->PlotRect();
    const long double w = p.Right - p.Left, h = p.Bottom - p.Top;
    std::vector<std::pair<long double, long double>> points;
    for (int k = 10; k < 40; k += 3)
        for (long double nudge : {0.0L, 1e-9L, -1e-9L, 1e-15L, -1e-15L, 0.25L}) {
            // Without the nudge both coordinates lie k + 0.5 pixels from the edge. As k goes up by
            // 3, both even and odd values occur, so ties round down for some points (10.5 to 10)
            // and up for others (13.5 to 14). The nudges move the point to either side of the tie,
            // x and y in opposite directions.
            const long double x = -3 + (k + 0.5L) * 12 / w + nudge, y = -2 + (k + 0.5L) * 9 / h - nudge;
            points.push_back({x, y});
        }
    for (const auto& [x, y] : points) {
        auto g = Bare(241, 181, Rect2D(-3, -2, 9, 7));
        TPoints& s = AddSeries(*g, kSeries);
        s.AddSimple(x, y);
        s.AddSimple(x + 2, y);
        g->Paint();
        const int row = MapY(*g, y), from = MapX(*g, x), to = MapX(*g, x + 2);
        EXPECT_EQ(Px(*g, from, row), kSeries) << double(x) << ", " << double(y);
        EXPECT_EQ(Px(*g, from - 1, row), kBg) << double(x) << ", " << double(y);
        EXPECT_EQ(Px(*g, to - 1, row), kSeries) << double(x) << ", " << double(y);
        EXPECT_EQ(Px(*g, to, row), kBg) << double(x) << ", " << double(y);
        EXPECT_EQ(CountColor(*g, kSeries), to - from) << double(x) << ", " << double(y);
    }
}

// Points that fall on one pixel add nothing to a line: a series of many of them on a few
// pixels hands the canvas as many corners as a series of those pixels, and draws the same.
TEST(PlotGraphSeries, PointsOnOnePixelAreHandedOnce)
{
    auto drawn = [](int crowd) {
        auto g = Bare(200, 150, Rect2D(0, 0, 20, 15));
        TPoints& s = AddSeries(*g, kSeries);
        s.AddSimple(1, 1);
        // The crowd must stay on one pixel, and the margin is small. 8000 steps of 1e-7 add up to
        // 0.0008 units: the column moves from 102.485 to 102.493 and still rounds to 102, the row
        // distance from 72.513 to 72.505 and still rounds to 73. More points or a larger step
        // would cross the half and add a corner.
        for (int k = 0; k < crowd; ++k) s.AddSimple(10.3L + k * 1e-7L, 7.3L - k * 1e-7L);
        s.AddSimple(18, 2);
        s.AddSimple(18, 2);
        g->Paint();
        std::vector<PColor> pixels;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x) pixels.push_back(Px(*g, x, y));
        return std::pair{g->LineCornersDrawn(), pixels};
    };
    const auto one = drawn(1), some = drawn(1000), more = drawn(8000);
    // The start, the crowd as one corner, and the end, whose repeat adds nothing.
    EXPECT_EQ(one.first, 3u);
    EXPECT_EQ(some.first, 3u);
    EXPECT_EQ(more.first, 3u);
    EXPECT_EQ(some.second, one.second);
    EXPECT_EQ(more.second, one.second);
    // Guards against three equal but empty pictures.
    EXPECT_GT(std::count(one.second.begin(), one.second.end(), kSeries), 10);
}

namespace {

// Every pixel of a painted graph.
std::vector<PColor> AllPixels(Graph& g)
{
    // Row after row from the top, so the pixel at (x, y) is entry y * width + x.
    std::vector<PColor> pixels;
    for (int y = 0; y < g.Height(); ++y)
        for (int x = 0; x < g.Width(); ++x) pixels.push_back(Px(g, x, y));
    return pixels;
}

// A series kept as extended values whatever its points: one point no double holds, added
// and deleted again, turns its array extended for good.
void MakeWide(TPoints& s)
{
    // The divisor is 2 to the power 63, so the sum is the next extended value above 1, which
    // rounds to 1 as a double. Call this on an empty series: Delete(0) removes the first point,
    // which is the added one only if nothing was there before.
    s.AddSimple(1 + 1.0L / 9223372036854775808.0L, 0);
    s.Delete(0);
}

}  // namespace

// Points kept as doubles are drawn on the very pixels the extended mapping gives them:
// near half pixels, far outside the view, at huge coordinates, zoomed in and out, with
// lines, dots and numbered circles.
TEST(PlotGraphSeries, PointsKeptAsDoublesDrawTheSamePixelsAsExtendedOnes)
{
    std::vector<TDoublePoint> pts;
    unsigned seed = 12345;
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same points on
    // each run. Sixteen bits from the middle of the state make a value from 0 up to but not
    // including 1.
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) & 0xFFFF) / 65536.0;
    };
    for (int k = 0; k < 400; ++k) pts.push_back({next() * 20 - 10, next() * 14 - 7});
    // In the first view one pixel is 12 / 240 across and 9 / 180 up, so these points lie on half
    // pixels, where the two ways of mapping are most likely to round apart.
    for (int k = 0; k < 40; ++k) pts.push_back({-3 + (k + 0.5) * 12 / 240.0, -2 + (k + 0.5) * 9 / 180.0});
    const TDoublePoint far[] = {{1e12, 0}, {-1e12, 3}, {0, 1e300}, {1e300, -1e300}, {5, -1e15}, {1e22, 1e22},
                                {1e22 + 4096, 1e22 + 2048}, {-4, 1e-300}, {3, 2}, {-10, 7}, {10, -7},
                                {0.05, 0.1}, {0.05, std::nextafter(0.1, 0.0)}, {0.05, std::nextafter(0.1, 1.0)},
                                {-0.1, 0.05}, {std::nextafter(-0.1, 0.0), -0.1}, {-0.1, -0.1}};
    for (const TDoublePoint& q : far) pts.push_back(q);
    // A long walk in and out of every view, in runs the series bounds; one holds a NaN.
    for (int k = 0; k < 3000; ++k)
        pts.push_back({(k % 600 - 300) * 0.05 * (1 + k / 600.0), 20 * std::sin(k * 0.013) * (1 + k / 1000.0)});
    pts[1500].y = std::nan("");
    // The last two views look alike but are not: 0.1L and the double 0.1 are different numbers.
    // The points at exactly 0.1 and its double neighbours thus lie on the edge of one view and a
    // hair off the edge of the other.
    const TRect2D views[] = {Rect2D(-3, -2, 9, 7),          Rect2D(-10, -7, 10, 7),
                             Rect2D(-0.01L, -0.01L, 0.01L, 0.01L), Rect2D(1.234567L, 0.5L, 1.2346L, 0.50003L),
                             Rect2D(-1e6L, -1e6L, 1e6L, 1e6L), Rect2D(1e22L, 1e22L, 1e22L + 4096, 1e22L + 4096),
                             Rect2D(-1e300L, -1e300L, 1e300L, 1e300L), Rect2D(2.5L, -6.5L, 2.75L, -6.25L),
                             Rect2D(-0.1L, -0.1L, 0.1L, 0.1L),       Rect2D(-0.1, -0.1, 0.1, 0.1)};
    struct Style {
        TDrawStyle style;
        char symbol;
    };
    const Style styles[] = {{dsLines, 0}, {dsPoints, '+'}, {dsNumber, 'C'}};
    for (const TRect2D& v : views)
        for (const Style& st : styles) {
            SCOPED_TRACE(::testing::Message() << double(v.x1) << ".." << double(v.x2) << " style " << int(st.style));
            auto narrow = Bare(241, 181, v), wide = Bare(241, 181, v);
            TPoints& a = AddSeries(*narrow, kSeries, st.style, st.symbol);
            TPoints& b = AddSeries(*wide, kSeries, st.style, st.symbol);
            // Has to come before the points are added, both because it needs an empty series and
            // so that all of them are stored as extended values.
            MakeWide(b);
            a.AddPoints(int(pts.size()), [&](int k) { return pts[std::size_t(k)]; });
            b.AddPoints(int(pts.size()), [&](int k) { return pts[std::size_t(k)]; });
            // Without these three checks both graphs might take the same path and the comparison
            // would prove nothing. Just the full runs have bounds, which is why the count is a
            // whole division and leaves out the rest at the end.
            ASSERT_FALSE(a.Wide());
            ASSERT_TRUE(b.Wide());
            ASSERT_EQ(a.BoundedRuns(), int(pts.size()) / TPoints::kRunPoints);
            narrow->Paint();
            wide->Paint();
            EXPECT_EQ(narrow->LineCornersDrawn(), wide->LineCornersDrawn());
            EXPECT_EQ(AllPixels(*narrow), AllPixels(*wide));
        }
}

// Runs of a long series that lie off the view are passed over whole: a series of 10,000
// and one of 80,000 points, of which the view shows the first hundred or so, look at about
// as many points each, and draw what the same series kept extended draws.
TEST(PlotGraphSeries, RunsOffTheViewAreNotLookedAtPointByPoint)
{
    auto drawn = [](int n, bool wide) {
        auto g = Bare(200, 150, Rect2D(0, 0, 20, 15));
        TPoints& s = AddSeries(*g, kSeries, dsNumber, 'C');
        if (wide) MakeWide(s);
        // The curve climbs 0.1 units a point and the view ends at y = 15, so about 150 points can
        // be seen. Whatever follows lies above the view, however long the series is.
        s.AddPoints(n, [](int k) { return TDoublePoint{5 + 3 * std::sin(k * 0.1), k * 0.1}; });
        g->Paint();
        return std::pair{g->LinePointsMapped(), AllPixels(*g)};
    };
    const auto small = drawn(10000, false), large = drawn(80000, false), extended = drawn(80000, true);
    EXPECT_LT(small.first, 1000u);
    // Eight times the points may cost at most two more runs of mapping. The extended series below
    // looks at practically all of its 80,000 points, which shows that the counter would reveal a
    // walk through the whole series.
    EXPECT_LE(large.first, small.first + 2 * TPoints::kRunPoints);
    EXPECT_EQ(extended.first, 79999u);
    EXPECT_EQ(large.second, extended.second);
    EXPECT_EQ(small.second, extended.second);
}

// A series that repeats the points and colour of the one drawn just before it sets no pixel
// the first did not: its lines are left out, however many repeat, and the picture is the
// same. Anything drawn between them, or another colour, draws it again.
TEST(PlotGraphSeries, RepeatedLinesAreDrawnOnce)
{
    auto outline = [](TPoints& s) {
        // The five points are (2, 3), (2, 9), (8, 9), (8, 3) and (2, 3) again: a closed rectangle,
        // hence five corners for each copy drawn.
        s.AddPoints(5, [](int k) { return TDoublePoint{k % 4 < 2 ? 2.0 : 8.0, (k + 1) % 4 < 2 ? 3.0 : 9.0}; });
    };
    auto drawn = [&](int copies, PColor between, char symbol) {
        auto g = Bare(200, 150, Rect2D(0, 0, 20, 15));
        for (int k = 0; k < copies; ++k) {
            outline(AddSeries(*g, kSeries, dsLines, k == 0 ? symbol : 0));
            // The background colour as `between` means that no crossing line is wanted. The line
            // comes after the first copy, so it separates that copy from those that follow.
            if (between != kBg && k == 0) {
                TPoints& cross = AddSeries(*g, between);
                cross.AddSimple(0, 6);
                cross.AddSimple(20, 6);
            }
        }
        g->Paint();
        return std::pair{g->LineCornersDrawn(), AllPixels(*g)};
    };
    const auto one = drawn(1, kBg, 0), two = drawn(2, kBg, 0), many = drawn(300, kBg, 0);
    EXPECT_EQ(one.first, 5u);
    EXPECT_EQ(two.first, 5u);
    EXPECT_EQ(many.first, 5u);
    EXPECT_EQ(two.second, one.second);
    EXPECT_EQ(many.second, one.second);
    // A line across between the copies: the second copy is drawn over it again.
    const auto crossed = drawn(2, RGB(0, 0, 255), 0);
    // The first outline, the two ends of the crossing line, and the outline once more.
    EXPECT_EQ(crossed.first, 5u + 2u + 5u);
    // Serves just to map coordinates: it has the size and view of the graphs drawn above, so the
    // same pixels. At (2, 6) the crossing line meets the left side of the outline, and the colour
    // there tells which was drawn last.
    auto g = Bare(200, 150, Rect2D(0, 0, 20, 15));
    EXPECT_EQ(crossed.second[std::size_t(MapY(*g, 6) * 200 + MapX(*g, 2))], kSeries);
    // Symbols on the first copy: the second copy's lines go over them.
    const auto marked = drawn(2, kBg, '+');
    EXPECT_EQ(marked.first, 10u);
}

// Copies of a series kept as extended values are left out too, whichever way each copy
// got its points; so are copies that differ only in how NaNs are spelled or in the sign
// of a zero, which map to the same pixels.
TEST(PlotGraphSeries, RepeatedExtendedLinesAreDrawnOnceHoweverTheyWereAdded)
{
    const Extended third = 1.0L / 3;
    // The two NaNs differ in their sign bit, and point() below also varies the sign of a zero. A
    // comparison of raw bytes would call such copies different.
    const Extended nan1 = std::numeric_limits<Extended>::quiet_NaN(), nan2 = -nan1;
    auto point = [&](int k, int way) {
        if (k == 3) return TPoint2D{way % 2 ? -0.0L : 0.0L, 1 + third};
        if (k == 5) return TPoint2D{6 + third, way % 2 ? nan1 : nan2};
        return TPoint2D{k * (1 + third), (k % 3) * (2 + third)};
    };
    const int n = 12;
    auto drawn = [&](int copies) {
        auto g = Bare(200, 150, Rect2D(-1, -1, 19, 14));
        for (int c = 0; c < copies; ++c) {
            TPoints& s = AddSeries(*g, kSeries);
            // The ways of adding repeat every three copies and the spellings of NaN and zero every
            // two, so the six copies drawn below cover each combination once.
            switch (c % 3) {
            case 0:
                for (int k = 0; k < n; ++k) s.AddSimple(point(k, c).x, point(k, c).y);
                break;
            case 1:
                s.AddPoints(n, [&](int k) { return point(k, c); });
                break;
            default:
                s.AddPoints(4, [&](int k) { return point(k, c); });
                for (int k = 4; k < n; ++k) s.AddSimple(point(k, c).x, point(k, c).y);
            }
            // One third has no exact double, so the series turns extended through its own points,
            // without MakeWide.
            EXPECT_TRUE(s.Wide());
        }
        g->Paint();
        return std::pair{g->LineCornersDrawn(), AllPixels(*g)};
    };
    const auto one = drawn(1), many = drawn(6);
    EXPECT_GT(one.first, 0u);
    EXPECT_EQ(many.first, one.first);
    EXPECT_EQ(many.second, one.second);
}

// A picture of several series, as a user builds and changes them, is the one the same
// series give when kept as extended values and each drawn in full: copies of the series
// before, hidden series, functions and symbols between, points changed or refused after
// others arrived, long runs off the view, at plain, tiny and huge zooms.
TEST(PlotGraphSeries, ScenesDrawWhatEachSeriesDrawnInFullDraws)
{
    unsigned seed = 2024;
    // Gives 0 to m - 1 from a fixed seed, so a failing scene comes back under the same number. All
    // choices draw from one stream: an added or removed call changes every scene after it.
    auto next = [&](unsigned m) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % m);
    };
    auto unit = [&] { return next(1u << 20) / double(1u << 20); };
    const TRect2D views[] = {Rect2D(-10, -7, 10, 7), Rect2D(1.0L / 3, -1.0L / 7, 2.0L / 3, 1.0L / 7),
                             Rect2D(1e22L, 1e22L, 1e22L + 4096, 1e22L + 4096), Rect2D(-1e-300L, -1e-300L, 1e-300L, 1e-300L),
                             Rect2D(0, 0, 120, 90)};
    const PColor colors[] = {kSeries, RGB(0, 0, 255)};
    for (int scene = 0; scene < 120; ++scene) {
        SCOPED_TRACE(scene);
        const TRect2D v = views[next(5)];
        const double x1 = double(v.x1), w = double(v.x2 - v.x1), y1 = double(v.y1), h = double(v.y2 - v.y1);
        // `fast` may use whatever shortcuts the graph has, while `full` gets the same series in a
        // form that rules them out, and so serves as the reference.
        auto fast = Bare(121, 91, v), full = Bare(121, 91, v);
        std::vector<TDoublePoint> pts;
        for (int si = 0, ns = 1 + next(5); si < ns; ++si) {
            const PColor color = colors[next(2)];
            const TDrawStyle style = TDrawStyle(next(3));
            // Half of the series get no symbol, the others a circle or a plus in equal parts.
            const char symbol = "\0\0C+"[next(4)];
            const bool func = next(10) == 0, hidden = next(6) == 0;
            if (pts.empty() || next(2) == 0) {  // else a copy of the series before
                pts.clear();
                double x = x1 + w * unit(), y = y1 + h * unit();
                const int n = next(3) == 0 ? next(10) : next(1500);
                int off = 0;  // a run wholly left of, right of, below or above the view
                for (int k = 0; k < n; ++k) {
                    // At the start of each run, half of the time a side is chosen and the whole
                    // run stays beyond it, so that runs arise which can be passed over whole.
                    if (k % TPoints::kRunPoints == 0) {
                        off = next(2) == 0 ? 1 + next(4) : 0;
                        if (next(2) == 0) x = x1 + w * unit(), y = y1 + h * unit();
                    }
                    if (off != 0) {
                        const double far = 1.001 + unit() * (next(2) == 0 ? 0.05 : 5);
                        // `far` is at least 1.001, so the point clears the edge by a thousandth of
                        // the view or more. In a view from -10 to 10 the nearest such points are x
                        // = -10.02 on the left and 10.02 on the right.
                        pts.push_back({off == 1 ? x1 - w * far + w : off == 2 ? x1 + w * far : x,
                                       off == 3 ? y1 - h * far + h : off == 4 ? y1 + h * far : y});
                        continue;
                    }
                    // One time in sixty each, a point goes to the left edge or the top edge,
                    // becomes a NaN, or jumps somewhere else in the view. Otherwise it moves by up
                    // to a twentieth of the view. The continue in case 2 goes on with the for loop
                    // and skips the push below the switch.
                    switch (next(60)) {
                    case 0: x = x1; break;
                    case 1: y = y1 + h; break;
                    case 2: pts.push_back({x, std::nan("")}); continue;
                    case 3: x = x1 + w * unit(), y = y1 + h * unit(); break;
                    default: x += w * (unit() - 0.5) * 0.1, y += h * (unit() - 0.5) * 0.1;
                    }
                    pts.push_back({x, y});
                }
            }
            // Decides what happens after the points are in: 0 deletes one, 1 adds one, 2 runs a
            // bulk add that fails, and the rest change nothing. It is drawn once, ahead of the
            // loop, so that both graphs get the same change.
            const int change = next(6), at = pts.empty() ? 0 : next(unsigned(pts.size()));
            for (Graph* g : {fast.get(), full.get()}) {
                // Drawn in full: extended, and a symbol series that shows nothing before it.
                if (g == full.get()) AddSeries(*g, kSeries, dsPoints, '+').AddSimple(-HUGE_VALL, 0);
                TPoints& s = AddSeries(*g, color, style, symbol);
                if (g == full.get()) MakeWide(s);
                if (func) s.SetFunc("x/2");
                s.AddPoints(int(pts.size()), [&](int k) { return pts[std::size_t(k)]; });
                if (change == 0 && !pts.empty()) s.Delete(at);
                if (change == 1 && !pts.empty()) s.Add(pts[std::size_t(at)].x, pts[std::size_t(at)].y + h / 3);
                if (change == 2) {
                    try {
                        s.AddPoints(600, [&](int k) {
                            // The source throws after 500 of the 600 points, all of them far left
                            // of the view. The points added afterwards then have to be drawn as
                            // they would be without the failed call.
                            if (k == 500) throw base::Exception("no point");
                            return TDoublePoint{x1 - w * 5, y1};
                        });
                    } catch (const base::Exception&) {
                    }
                    s.AddPoints(int(pts.size()), [&](int k) { return pts[std::size_t(k)]; });
                }
                if (hidden) s.SetVisible(false);
            }
            if (change != 2) continue;
            // The series now holds its points twice, so the list is doubled to match and a
            // following copy repeats it exactly. The copy `once` is needed because a vector may
            // not insert a range of itself. Deleted and added points are not carried over, so a
            // copy after those differs a little from the series before it.
            const std::vector<TDoublePoint> once = pts;
            pts.insert(pts.end(), once.begin(), once.end());
        }
        fast->Paint();
        full->Paint();
        ASSERT_EQ(AllPixels(*fast), AllPixels(*full));
    }
}

TEST(PlotGraphSeries, HiddenSeriesAndOnePointLinesDrawNothing)
{
    auto g = Bare(100, 100, Rect2D(-10, -10, 10, 10));
    TPoints& a = AddSeries(*g, kSeries);
    a.AddSimple(0, 0);  // one point, no symbol
    TPoints& b = AddSeries(*g, kSeries, dsPoints);  // points without a symbol
    b.AddSimple(1, 1);
    b.AddSimple(2, 2);
    TPoints& c = AddSeries(*g, kSeries);
    c.AddSimple(-5, -5);
    c.AddSimple(5, 5);
    c.SetVisible(false);
    g->Paint();
    EXPECT_EQ(CountColor(*g, kSeries), 0);
    // The reference is used after two more series were added. The check below uses CountText,
    // since a symbol is drawn as text with blended edges.
    a.SetPointSymbol('+');  // with a symbol the one point shows
    g->Paint();
    EXPECT_GT(CountText(*g, kSeries), 0);
}

TEST(PlotGraphSeries, SymbolsAreCentredOnTheirPointsInsideTheYRange)
{
    auto g = Bare(200, 200, Rect2D(0, 0, 10, 10));
    TPoints& s = AddSeries(*g, kSeries, dsPoints, '+');
    s.AddSimple(5, 5);
    s.AddSimple(-1, 5);   // left of x1: no symbol
    s.AddSimple(5, 11);   // above y2: none
    s.AddSimple(10.5L, 2);  // right of x2: drawn, then clipped away
    g->Paint();
    platform::TBitmap probe(1, 1);
    const platform::TSize e = probe.Canvas()->TextExtent("+");
    const int x = MapX(*g, 5) - e.cx / 2, y = MapY(*g, 5) - e.cy / 2;
    const int inside = CountText(*g, kSeries, x, y, x + e.cx, y + e.cy);
    EXPECT_GT(inside, 0);
    // All that was drawn anywhere lies in the box of the first symbol, so the three points outside
    // the view left nothing, not even a cut edge.
    EXPECT_EQ(CountNotBg(*g, 0, 0, 200, 200), inside);
}

TEST(PlotGraphSeries, CircleSymbolsAndIndexNumbers)
{
    auto g = Bare(300, 300, Rect2D(0, 0, 30, 30));
    TPoints& s = AddSeries(*g, RGB(0, 0, 255), dsNumber, 'C');
    s.AddSimple(5, 5);
    s.AddSimple(15, 15);
    s.AddSimple(25, 5);
    g->Paint();
    // The symbols and the index numbers have colours of their own; the series itself is blue and
    // joins the points.
    const PColor green = RGB(0, 128, 0), red = RGB(255, 0, 0);
    for (int i = 0; i < 3; ++i) {
        const auto pt = s.GetPoints(i);
        const int x = MapX(*g, pt.x), y = MapY(*g, pt.y);
        EXPECT_GT(CountColor(*g, green, x - 2, y - 2, x + 2, y + 2), 0) << i;
        // The index is written at the point, except for the last one.
        const int digits = CountText(*g, red, x + 2, y + 2, x + 20, y + 20);
        if (i < 2) {
            EXPECT_GT(digits, 3) << i;
        } else {
            EXPECT_EQ(digits, 0);
        }
    }
    // With dsLines the circles come without numbers.
    s.SetDrawStyle(dsLines);
    g->Paint();
    EXPECT_EQ(CountText(*g, red), 0);
    EXPECT_GT(CountColor(*g, green), 0);
}

TEST(PlotGraphSeries, QuadrantsCutTheClip)
{
    struct Case {
        TEGQuadrant q;
        TRect2D vis;
        bool ul, ur, ll, lr;  // where a full-size cross of lines shows
    };
    // The quadrants are cut at the world's origin, not in the middle of the picture. In the first
    // seven rows both coincide at (100, 100). In the last three the origin is off the view, so
    // either nothing shows or, when the view lies wholly in the chosen quadrant, all of it.
    const Case cases[] = {
        {egqAll, Rect2D(-10, -10, 10, 10), true, true, true, true},
        {egqFirst, Rect2D(-10, -10, 10, 10), false, true, false, false},
        {egqSecond, Rect2D(-10, -10, 10, 10), true, false, false, false},
        {egqThird, Rect2D(-10, -10, 10, 10), false, false, true, false},
        {egqFourth, Rect2D(-10, -10, 10, 10), false, false, false, true},
        {egqRight, Rect2D(-10, -10, 10, 10), false, true, false, true},
        {egqLeft, Rect2D(-10, -10, 10, 10), true, false, true, false},
        {egqFirst, Rect2D(-10, -10, -1, 10), false, false, false, false},
        {egqLeft, Rect2D(1, 0, 5, 4), false, false, false, false},
        {egqFirst, Rect2D(1, 1, 5, 5), true, true, true, true},
    };
    for (const Case& c : cases) {
        auto g = Bare(201, 201, c.vis);
        g->SetQuadrant(c.q);
        // Two diagonals through the whole view.
        TPoints& a = AddSeries(*g, kSeries);
        // The diagonals start and end one unit beyond the view, so each reaches right into its two
        // corners and any missing part is due to the quadrant.
        a.AddSimple(c.vis.x1 - 1, c.vis.y1 - 1);
        a.AddSimple(c.vis.x2 + 1, c.vis.y2 + 1);
        TPoints& b = AddSeries(*g, kSeries);
        b.AddSimple(c.vis.x1 - 1, c.vis.y2 + 1);
        b.AddSimple(c.vis.x2 + 1, c.vis.y1 - 1);
        g->Paint();
        // The middle of the 201 pixels. The five pixels kept clear on both sides exclude the
        // crossing of the diagonals and the edge of the cut.
        const int m = 100;
        const bool ul = CountColor(*g, kSeries, 0, 0, m - 5, m - 5) > 0;
        const bool ur = CountColor(*g, kSeries, m + 5, 0, 201, m - 5) > 0;
        const bool ll = CountColor(*g, kSeries, 0, m + 5, m - 5, 201) > 0;
        const bool lr = CountColor(*g, kSeries, m + 5, m + 5, 201, 201) > 0;
        EXPECT_EQ(ul, c.ul) << int(c.q);
        EXPECT_EQ(ur, c.ur) << int(c.q);
        EXPECT_EQ(ll, c.ll) << int(c.q);
        EXPECT_EQ(lr, c.lr) << int(c.q);
    }
}

TEST(PlotGraphSeries, FunctionCurvesFollowTheirDomain)
{
    auto g = Bare(201, 201, Rect2D(-10, -10, 10, 10));
    TPoints& f = AddSeries(*g, kSeries);
    f.SetFunc("x / 2");
    g->Paint();
    const int y0 = MapY(*g, 0);
    EXPECT_EQ(Px(*g, MapX(*g, 0), y0), kSeries);
    EXPECT_EQ(Px(*g, MapX(*g, 4), MapY(*g, 2)), kSeries);
    EXPECT_GT(CountColor(*g, kSeries, 0, 0, MapX(*g, -1), 201), 0);
    f.SetFuncDomX1(0);
    g->Paint();
    EXPECT_EQ(CountColor(*g, kSeries, 0, 0, MapX(*g, 0) - 1, 201), 0);
    EXPECT_GT(CountColor(*g, kSeries, MapX(*g, 1), 0, 201, 201), 0);
    // Finite only as an extended value, far below any view, so it takes the lower limit of 0 away
    // again. The upper limit then cuts the other half.
    f.SetFuncDomX1(-1e4000L);
    f.SetFuncDomX2(0);
    g->Paint();
    EXPECT_EQ(CountColor(*g, kSeries, MapX(*g, 0) + 2, 0, 201, 201), 0);
    EXPECT_GT(CountColor(*g, kSeries, 0, 0, MapX(*g, -1), 201), 0);
}

TEST(PlotGraphSeries, FunctionJumpsAndBadTextsBreakTheCurve)
{
    auto g = Bare(201, 201, Rect2D(-10, -10, 10, 10));
    TPoints& bad = AddSeries(*g, RGB(0, 0, 255));
    bad.SetFunc("x +* (");  // does not compile: skipped
    TPoints& f = AddSeries(*g, kSeries);
    f.SetFunc("1 / x");  // jumps far outside the view at zero
    g->Paint();
    // The bad series comes first in the list, so the checks below also show that skipping it does
    // not stop those after it.
    EXPECT_EQ(CountColor(*g, RGB(0, 0, 255)), 0);
    // No near-vertical line joins the two branches across the x-axis.
    const int col = MapX(*g, 0);
    // A column is 0.1 units wide, so beside the y-axis the function is already at 10 or -10.
    // Between y = 5 and y = -5 these three columns can hold the colour only if the branches were
    // joined.
    EXPECT_EQ(CountColor(*g, kSeries, col - 1, MapY(*g, 5), col + 2, MapY(*g, -5)), 0);
    EXPECT_GT(CountColor(*g, kSeries, MapX(*g, 1), 0, 201, 201), 0);
}

TEST(PlotGraphSeries, FunctionDotsSetSinglePixels)
{
    auto g = Bare(201, 201, Rect2D(-10, -10, 10, 10));
    TPoints& f = AddSeries(*g, kSeries, dsPoints);
    f.SetFunc("3");
    g->Paint();
    const int row = MapY(*g, 3);
    EXPECT_EQ(CountColor(*g, kSeries), CountColor(*g, kSeries, 0, row, 201, row + 1));
    // One pixel for each of the 201 columns, the last included, unlike a line, which leaves out
    // its end pixel.
    EXPECT_EQ(CountColor(*g, kSeries), 201);
}

TEST(PlotGraphSeries, HugeWorldValuesNeitherHangNorOverflow)
{
    // Near 1e22 neighbouring values lie 1024 apart: a tick step of 500 no longer advances.
    auto g = Bare(120, 400, Rect2D(1e22L, 1e22L, 1e22L + 4096, 1e22L + 4096));
    g->SetGridStyle(gsFull);
    g->SetNumbVert(true);
    g->SetNumbHoriz(true);
    TPoints& s = AddSeries(*g, kSeries, dsLines, 'C');
    s.AddSimple(-1e300L, 0);
    s.AddSimple(1e300L, 1e22L + 2048);
    g->Paint();
    // Getting here at all is most of the test: a tick loop that no longer advances would not end.
    EXPECT_FALSE(g->Dirty());
    // A line to points billions of pixels away is cut, not walked.
    auto h = Bare(100, 100, Rect2D(-1, -1, 1, 1));
    TPoints& far = AddSeries(*h, kSeries);
    far.AddSimple(-1e12L, 0);
    far.AddSimple(1e12L, 0);
    h->Paint();
    // Both ends lie far outside, so the line fills the row from edge to edge, the last column
    // included.
    EXPECT_EQ(CountColor(*h, kSeries), 100);
}

// ---------------------------------------------------------------- files

TEST(PlotGraphExport, SavedBitmapHasTheControlsSize)
{
    auto g = Bare(123, 77, Rect2D(-10, -10, 10, 10));
    g->SetGridStyle(gsFull);
    REQUIRE_TOOL("identify", "imagemagick");
    testsupport::TempDir dir("plotctl");
    const std::string path = dir.file("save.bmp");
    g->SaveAsBmp(path);
    TBitmap back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.Width(), 123);
    EXPECT_EQ(back.Height(), 77);
    // Starts at a value other than success, so a command that was not run cannot pass for one that
    // worked.
    int rc = -1;
    const std::string out = testsupport::RunCapture("identify -format '%w %h %m' '" + path + "' 2>/dev/null", &rc);
    ASSERT_EQ(rc, 0);
    // Compares just the first ten characters, so whatever version the tool adds to the format name
    // does not matter.
    EXPECT_EQ(out.substr(0, 10), "123 77 BMP");  // BMP3: version 3 header
}

TEST(PlotGraphExport, SaveFailureReachesTheCaller)
{
    auto g = Bare(20, 20, Rect2D(-1, -1, 1, 1));
    testsupport::TempDir dir("plotctl");
    EXPECT_THROW(g->SaveAsBmp(dir.file("no/such/dir/x.bmp")), base::EInOutError);
    EXPECT_FALSE(g->Dirty());
}

// A view saved over a file that cannot be replaced, or onto a disk that fills up, keeps
// the old file whole and says why.
TEST(PlotGraphExport, FailedSaveKeepsTheOldFileAndSaysWhy)
{
    auto g = Bare(200, 100, Rect2D(-1, -1, 1, 1));
    testsupport::TempDir dir("plotctl");
    const std::string path = dir.file("view.bmp");
    { std::ofstream(path) << "old view"; }
    // Gives the text of the error, or a marker when the save went through. The marker holds none
    // of the expected phrases, so an unexpected success fails the checks and is shown in their
    // message.
    auto saveMessage = [&] {
        try {
            g->SaveAsBmp(path);
        } catch (const base::EInOutError& e) {
            return std::string(e.what());
        }
        return std::string("(saved)");
    };
    std::string msg;
    {
        // The limit lives in a block of its own, so that the second failure below comes from the
        // file's mode alone. A picture of 200 by 100 takes 2500 bytes even at one bit a pixel, so
        // it cannot fit into 1000.
        FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.Active());
        msg = saveMessage();
    }
    EXPECT_NE(msg.find("File too large"), std::string::npos) << msg;
    // The directory stays writable, and replacing a file by renaming needs no right to the file
    // itself. The save thus has to look at the file's own mode to refuse.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    msg = saveMessage();
    EXPECT_NE(msg.find("read-only"), std::string::npos) << msg;
    std::ifstream in(path);
    // The extra parentheses round the first argument keep the line from being read as the
    // declaration of a function.
    std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(back, "old view");
    // One entry means that neither failed save left a temporary file beside the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}


TEST(PlotGraph, PaintCopiesTheBitmapIntoItsWindow)
{
    platform::TWinControl parent(nullptr);
    parent.SetBounds(0, 0, 200, 150);
    auto g = Bare(120, 80, Rect2D(-10, -10, 10, 10));
    g->SetParent(&parent);
    // Placed at (30, 20) in the parent, so a pixel of the graph appears in the picture at its own
    // position plus this offset.
    g->SetBounds(30, 20, 120, 80);
    TPoints& s = AddSeries(*g, kSeries);
    s.AddSimple(-5, 2);
    s.AddSimple(5, 2);
    TBitmap shot(200, 150);
    // The graph was not painted by the test; painting the parent makes the dirty child render
    // first and then copies its bitmap.
    parent.PaintTo(shot.Canvas(), 0, 0);
    EXPECT_FALSE(g->Dirty());
    EXPECT_EQ(shot.Canvas()->Pixel(30 + MapX(*g, 0), 20 + MapY(*g, 2)), kSeries);
    EXPECT_EQ(shot.Canvas()->Pixel(30 + 3, 20 + 3), kBg);
    EXPECT_EQ(shot.Canvas()->Pixel(30 + MapX(*g, 0), 20 + MapY(*g, 2) + 1), kBg);
    // Takes the graph out of the parent while both are alive, because the unique_ptr owns it and
    // the parent should not keep a link to it.
    g->SetParent(nullptr);
}
