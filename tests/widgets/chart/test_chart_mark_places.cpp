// Where the marks of fresh line, area, horizontal line and horizontal area series go: found in
// the pixels drawn (each box a solid magenta block, each point a blue symbol), against the
// places the callout a series makes on first use gives them (length 8, distance 0), on normal
// and inverted axes. Drawing makes no callout.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ChartOnHost.h"
#include "support/PixelHash.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartPointSeries.h"

using namespace chart;
using namespace platform;
using namespace charttest;

namespace {

const COLORREF kBox = RGB(255, 0, 255), kSymbol = RGB(0, 0, 255), kBack = RGB(192, 192, 192);

struct Block {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // pixels, inclusive
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    int CentreX() const { return (left + right) / 2; }
    int CentreY() const { return (top + bottom) / 2; }
};

// The 4-connected blocks of one colour in a bitmap.
std::vector<Block> BlocksOf(TBitmap& b, COLORREF colour)
{
    const int w = b.Width(), h = b.Height();
    std::vector<char> seen(std::size_t(w * h), 0);
    std::vector<Block> blocks;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (seen[std::size_t(y * w + x)] || COLORREF(b.Canvas()->Pixel(x, y)) != colour) continue;
            Block k;
            std::vector<std::pair<int, int>> todo{{x, y}};
            seen[std::size_t(y * w + x)] = 1;
            while (!todo.empty()) {
                const auto [px, py] = todo.back();
                todo.pop_back();
                k.left = std::min(k.left, px);
                k.right = std::max(k.right, px);
                k.top = std::min(k.top, py);
                k.bottom = std::max(k.bottom, py);
                const int next[4][2] = {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
                for (const auto& n : next) {
                    if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
                    char& s = seen[std::size_t(n[1] * w + n[0])];
                    if (s || COLORREF(b.Canvas()->Pixel(n[0], n[1])) != colour) continue;
                    s = 1;
                    todo.push_back({n[0], n[1]});
                }
            }
            blocks.push_back(k);
        }
    return blocks;
}

enum Kind { kLine, kArea, kHorizLine, kHorizArea };
const char* const kKindNames[] = {"line", "area", "horizontal line", "horizontal area"};

TCustomSeries* Make(TChart& c, Kind k)
{
    TCustomSeries* s = nullptr;
    switch (k) {
    case kLine: s = new TLineSeries(&c); break;
    case kArea: s = new TAreaSeries(&c); break;
    case kHorizLine: s = new THorizLineSeries(&c); break;
    case kHorizArea: s = new THorizAreaSeries(&c); break;
    }
    c.AddSeries(s);
    const double values[] = {2, 5, 3};
    for (int i = 0; i < 3; ++i) {
        if (s->ValuesVertical()) s->AddXY(1 + i, values[i]);
        else s->AddXY(values[i], 1 + i);
    }
    // Only the symbols and the marks show, each in a colour of its own.
    s->SetSeriesColor(kSymbol);
    s->Pointer().SetVisible(true);
    s->Pointer().SetSize(3);
    s->Pointer().Pen().SetColor(kSymbol);
    s->LinePen().SetVisible(false);
    if (auto* a = dynamic_cast<TAreaSeries*>(s)) {
        a->SetAreaBrushStyle(bsClear);
        a->AreaLinesPen().SetVisible(false);
    }
    TSeriesMarks& m = s->Marks();
    m.SetVisible(true);
    m.SetStyle(smsValue);
    m.SetColor(kBox);
    m.Font().SetColor(kBox);
    m.Pen().SetVisible(false);
    m.SetShadowSize(0);
    return s;
}

struct Drawing {
    Drawing(Kind k, bool inverted, bool marks = true)
    {
        c.Legend().SetVisible(false);
        c.SetColor(kBack);  // so that the white arrow shows
        s = Make(c, k);
        s->Marks().SetVisible(marks);
        (s->ValuesVertical() ? c.LeftAxis() : c.BottomAxis()).SetInverted(inverted);
        bmp.Canvas()->Brush().SetColor(clWhite);
        bmp.Canvas()->FillRect({0, 0, 400, 300});
        c.Draw(bmp.Canvas(), {0, 0, 400, 300});
        testsupport::KeepPicture(bmp, std::string("mark-places-") + kKindNames[k] + (inverted ? "-inverted" : "") +
                                          (marks ? "" : "-without"));
        boxes = BlocksOf(bmp, kBox);
        symbols = BlocksOf(bmp, kSymbol);
    }
    ChartOnHost h;
    TChart& c = *h.chart;
    TCustomSeries* s = nullptr;
    TBitmap bmp{400, 300};
    std::vector<Block> boxes, symbols;
};

}  // namespace

TEST(ChartMarkPlaces, FreshSeriesLiftTheirMarksByANewCallout)
{
    const int L = 8;  // Length + Distance of a callout made on first use
    for (Kind k : {kLine, kArea, kHorizLine, kHorizArea})
        for (bool inverted : {false, true}) {
            Drawing d(k, inverted);
            const std::string what = std::string(kKindNames[k]) + (inverted ? ", value axis inverted" : "");
            ASSERT_EQ(d.symbols.size(), 3u) << what;
            ASSERT_EQ(d.boxes.size(), 3u) << what;
            EXPECT_FALSE(d.s->Marks().HasCallout()) << what;
            // The room the marks take beside the plot: L above a vertical series, L right of a
            // horizontal area (a horizontal line takes its widest mark's width instead).
            auto room = [](Drawing& x) {
                int top = 1 << 30, right = -1;
                for (const Block& p : x.symbols) {
                    top = std::min(top, p.CentreY());
                    right = std::max(right, p.CentreX());
                }
                return std::make_pair(top - x.c.ChartRect.Top, x.c.ChartRect.Right - right);
            };
            Drawing hidden(k, inverted, false);
            const int symbol = d.s->Pointer().HorizSize() + 1;
            EXPECT_EQ(room(hidden), std::make_pair(symbol, symbol)) << what << ": without marks";
            if (k == kLine || k == kArea) {
                EXPECT_EQ(room(d), std::make_pair(L, symbol)) << what;
            } else if (k == kHorizArea) {
                EXPECT_EQ(room(d), std::make_pair(symbol, L)) << what;
            }
            // Every box has one size (one-digit values); one cut at the edge shows less of it.
            int W = 0, H = 0;
            for (const Block& b : d.boxes) {
                W = std::max(W, b.Width() + 1);  // filled without its last column and row
                H = std::max(H, b.Height() + 1);
            }
            for (const Block& p : d.symbols) {
                EXPECT_EQ(p.Width(), 7) << what << ": a symbol";
                const int px = p.CentreX(), py = p.CentreY();
                // The box of this point: the nearest one.
                const Block* box = nullptr;
                for (const Block& b : d.boxes) {
                    const int dist = std::abs(b.CentreX() - px) + std::abs(b.CentreY() - py);
                    if (!box || dist < std::abs(box->CentreX() - px) + std::abs(box->CentreY() - py)) box = &b;
                }
                // The arrow of a new callout, white, from the point's symbol to the box.
                const int dx = k == kHorizLine && inverted ? -1 : 1;
                for (int t = 4; t < L; ++t) {
                    const bool vertical = k == kLine || k == kArea;
                    const int x = vertical ? px : px + dx * t, y = vertical ? py - t : py;
                    EXPECT_EQ(COLORREF(d.bmp.Canvas()->Pixel(x, y)), RGB(255, 255, 255)) << what << ": arrow at " << t;
                }
                switch (k) {
                case kLine:
                case kArea:
                    // Centred above the point, its last row L above it.
                    EXPECT_EQ(box->left, px - W / 2) << what;
                    EXPECT_EQ(box->top, py - H + 1 - L) << what;
                    break;
                case kHorizLine:
                    // Beside the point, L away, on the side away from the origin.
                    EXPECT_EQ(box->left, inverted ? px - L - W : px + L) << what;
                    EXPECT_EQ(box->top, py - H + 1 + H / 2) << what;
                    break;
                case kHorizArea:
                    // Always right of the point, L away, centred on it.
                    EXPECT_EQ(box->left, px + L) << what;
                    EXPECT_EQ(box->top, py - H / 2) << what;
                    break;
                }
            }
        }
}
