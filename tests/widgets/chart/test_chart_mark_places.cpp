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

enum Kind { kLine, kArea, kHorizLine, kHorizArea, kPoint };
const char* const kKindNames[] = {"line", "area", "horizontal line", "horizontal area", "point"};

TCustomSeries* Make(TChart& c, Kind k)
{
    TCustomSeries* s = nullptr;
    switch (k) {
    case kLine: s = new TLineSeries(&c); break;
    case kArea: s = new TAreaSeries(&c); break;
    case kHorizLine: s = new THorizLineSeries(&c); break;
    case kHorizArea: s = new THorizAreaSeries(&c); break;
    case kPoint: s = new TPointSeries(&c); break;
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
    Drawing(Kind k, bool inverted, bool marks = true, const std::function<void(TCustomSeries&)>& also = {})
    {
        c.Legend().SetVisible(false);
        c.SetColor(kBack);  // so that the white arrow shows
        s = Make(c, k);
        s->Marks().SetVisible(marks);
        if (also) also(*s);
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
                case kPoint: break;  // not in this loop
                }
            }
        }
}

namespace {

// The room between the plot's edge and the outermost symbol: above, and to the right.
std::pair<int, int> RoomBeside(Drawing& x)
{
    int top = 1 << 30, right = -1;
    for (const Block& p : x.symbols) {
        top = std::min(top, p.CentreY());
        right = std::max(right, p.CentreX());
    }
    return {top - x.c.ChartRect.Top, x.c.ChartRect.Right - right};
}

// The box nearest a symbol.
const Block& BoxOf(const Drawing& d, const Block& p)
{
    const Block* box = &d.boxes.front();
    auto dist = [&p](const Block& b) { return std::abs(b.CentreX() - p.CentreX()) + std::abs(b.CentreY() - p.CentreY()); };
    for (const Block& b : d.boxes)
        if (dist(b) < dist(*box)) box = &b;
    return *box;
}

}  // namespace

// What marks of series without a callout are placed by: the length and distance of a callout
// made on first use, read without making one; the room a horizontal line keeps for its widest
// mark; a callout's distance adding to its length; a point series, whose callout has length 0,
// keeping its boxes on the points.
TEST(ChartMarkPlaces, WhatPlacesTheMarksOfEachKind)
{
    for (Kind k : {kLine, kArea, kHorizLine, kHorizArea}) {
        Drawing d(k, false);
        const std::string what = kKindNames[k];
        const TSeriesMarks& m = d.s->Marks();
        EXPECT_EQ(m.CalloutLength(), 8) << what;
        EXPECT_EQ(m.CalloutDistance(), 0) << what;
        EXPECT_EQ(m.StoredArrowLength(), 8) << what;
        EXPECT_FALSE(m.HasCallout()) << what << ": reading them makes none";
    }
    // A horizontal line keeps room on the right for its widest mark text, on either axis.
    for (bool inverted : {false, true}) {
        Drawing d(kHorizLine, inverted);
        const int symbol = d.s->Pointer().HorizSize() + 1;
        const int widest = d.s->MaxMarkWidth();
        EXPECT_GT(widest, 0);
        EXPECT_EQ(RoomBeside(d).second, std::max(symbol, widest)) << (inverted ? "inverted" : "normal");
    }
    // A callout of length 8 and distance 2: the box 10 above the point, the arrow from 2 above it.
    for (Kind k : {kLine, kArea}) {
        Drawing d(k, false, true, [](TCustomSeries& s) { s.Marks().Callout().SetDistance(2); });
        const std::string what = std::string(kKindNames[k]) + ", distance 2";
        ASSERT_EQ(d.boxes.size(), 3u) << what;
        EXPECT_EQ(RoomBeside(d).first, 10) << what;
        int W = 0, H = 0;
        for (const Block& b : d.boxes) {
            W = std::max(W, b.Width() + 1);
            H = std::max(H, b.Height() + 1);
        }
        for (const Block& p : d.symbols) {
            const Block& box = BoxOf(d, p);
            EXPECT_EQ(box.left, p.CentreX() - W / 2) << what;
            EXPECT_EQ(box.top, p.CentreY() - H + 1 - 10) << what;
            // The white arrow runs from 2 above the point's centre up to the box.
            EXPECT_EQ(COLORREF(d.bmp.Canvas()->Pixel(p.CentreX(), p.CentreY() - 9)), RGB(255, 255, 255)) << what;
        }
    }
    // A point series: callout length 0, so each box stands on its point. The box covers the
    // symbol's upper rows, so the point is read from the axes, not from the symbol's pixels.
    for (bool inverted : {false, true}) {
        Drawing d(kPoint, inverted);
        const std::string what = std::string("point") + (inverted ? ", inverted" : "");
        ASSERT_EQ(d.boxes.size(), 3u) << what;
        EXPECT_EQ(d.s->Marks().CalloutLength(), 0) << what;
        int H = 0;
        for (const Block& b : d.boxes) H = std::max(H, b.Height() + 1);
        int highest = 1 << 30;
        for (int i = 0; i < 3; ++i) {
            const int px = d.s->CalcXPos(i), py = d.s->CalcYPos(i);
            highest = std::min(highest, py);
            const Block* box = nullptr;
            for (const Block& b : d.boxes)
                if (b.left <= px && px <= b.right) box = &b;
            ASSERT_NE(box, nullptr) << what << " point " << i;
            EXPECT_EQ(box->top, py - H + 1) << what << " point " << i;
        }
        // The room above the highest point is the symbol's, not a callout's.
        EXPECT_EQ(highest - d.c.ChartRect.Top, d.s->Pointer().VertSize() + 1) << what;
    }
}
