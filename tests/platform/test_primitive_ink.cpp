// Every box primitive inks only the pixels of its box, [l, r-1] x [t, b-1] (grown by half a
// wide pen), for flat and tall boxes as well as round ones. The generator draws random boxes
// with each primitive and reads the ink back; it also checks that a thin outline reaches
// each side of its box, so that holding the ink in is no cutting off.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>

#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"
#include "platform/TestRig.h"
#include "support/FilledBitmap.h"
#include "support/Generators.h"

using namespace platform;

namespace {

struct Ink {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    bool Any() const { return right >= 0; }
};

Ink InkOf(TBitmap& b)
{
    Ink k;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if ((ColorToRGB(b.Canvas()->Pixel(x, y)) & 0xFFFFFF) != 0xFFFFFF) {
                k.left = std::min(k.left, x);
                k.right = std::max(k.right, x);
                k.top = std::min(k.top, y);
                k.bottom = std::max(k.bottom, y);
            }
    return k;
}

struct Primitive {
    const char* name;
    std::function<void(TCanvas*, int, int, int, int)> draw;
    int reachW, reachH;  // from this size on a thin outline touches all four sides (0: never checked)
};

const Primitive kPrimitives[] = {
    {"Ellipse", [](TCanvas* c, int l, int t, int r, int b) { c->Ellipse(l, t, r, b); }, 8, 8},
    {"Rectangle", [](TCanvas* c, int l, int t, int r, int b) { c->Rectangle(l, t, r, b); }, 3, 3},
    {"RoundRect", [](TCanvas* c, int l, int t, int r, int b) { c->RoundRect(l, t, r, b, 12, 8); }, 16, 12},
    {"Pie", [](TCanvas* c, int l, int t, int r, int b) { c->Pie(l, t, r, b, r, t, l, b); }, 0, 0},
    {"Chord", [](TCanvas* c, int l, int t, int r, int b) { c->Chord(l, t, r, b, r, t, l, b); }, 0, 0},
    {"Arc", [](TCanvas* c, int l, int t, int r, int b) { c->Arc(l, t, r, b, r, (t + b) / 2, l, (t + b) / 2); }, 0, 0},
};

}  // namespace

TEST(PrimitiveInk, AFlatEllipseStaysInItsBox)
{
    for (bool pen : {true, false}) {
        auto bmp = testsupport::FilledBitmap(200, 30);
        bmp->Canvas()->Brush().SetColor(clRed);
        if (!pen) bmp->Canvas()->Pen().SetStyle(psClear);
        bmp->Canvas()->Ellipse(40, 10, 156, 14);
        const Ink k = InkOf(*bmp);
        ASSERT_TRUE(k.Any());
        EXPECT_GE(k.left, 40) << pen;
        EXPECT_LE(k.right, 155) << pen;
        EXPECT_GE(k.top, 10) << pen;
        EXPECT_LE(k.bottom, 13) << pen;
    }
}

TEST(PrimitiveInk, RandomBoxesKeepTheirInkInside)
{
    const unsigned runs = testsupport::GeneratorRuns(400);
    int drawn = 0;
    for (unsigned seed = 0; seed < runs; ++seed) {
        testsupport::TRandom r(seed);
        const Primitive& p = r.Pick(kPrimitives);
        const int w = r.Between(2, 120), h = r.Between(2, 30);
        const int width = r.Chance(75) ? 1 : r.Between(2, 5);
        const bool tall = r.Chance(30);
        const int bw = tall ? h : w, bh = tall ? w : h;
        auto bmp = testsupport::FilledBitmap(bw + 40, bh + 40);
        TCanvas* c = bmp->Canvas();
        c->Pen().SetColor(clBlack);
        c->Pen().SetWidth(width);
        c->Brush().SetColor(r.Chance(50) ? clRed : clWhite);
        c->Brush().SetStyle(r.Chance(20) ? bsClear : bsSolid);
        const int l = 20, t = 20, right = l + bw, bottom = t + bh;
        p.draw(c, l, t, right, bottom);
        const Ink k = InkOf(*bmp);
        const std::string at = std::string(p.name) + " seed " + std::to_string(seed) + " box " + std::to_string(bw) +
                               " x " + std::to_string(bh) + " pen " + std::to_string(width);
        if (!k.Any()) continue;
        ++drawn;
        const int m = width > 1 ? (width + 1) / 2 : 0;
        EXPECT_GE(k.left, l - m) << at;
        EXPECT_GE(k.top, t - m) << at;
        EXPECT_LE(k.right, right - 1 + m) << at;
        EXPECT_LE(k.bottom, bottom - 1 + m) << at;
        // The painter's thin outline of a flat ellipse may end a pixel short of a side.
        const bool flatCurve = std::string(p.name) == "Ellipse" && std::max(bw, bh) > 5 * std::min(bw, bh);
        if (p.reachW > 0 && width == 1 && bw >= p.reachW && bh >= p.reachH && !flatCurve) {
            EXPECT_EQ(k.left, l) << at;
            EXPECT_EQ(k.top, t) << at;
            EXPECT_EQ(k.right, right - 1) << at;
            EXPECT_EQ(k.bottom, bottom - 1) << at;
        }
    }
    EXPECT_GT(drawn, 0);
}

// A box whose edges lie far beyond the surface, up to the ends of the integers, inks what a
// box with those edges just beyond the surface does.
TEST(PrimitiveInk, AFarBoxInksWhatABoxJustBeyondTheSurfaceDoes)
{
    struct Box {
        int l, t, r, b;
    };
    const int lo = INT_MIN, hi = INT_MAX;
    // Each far box and its stand-in just beyond the 100 x 80 surface.
    const std::pair<Box, Box> rows[] = {
        {{lo, lo, hi, hi}, {-300, -300, 400, 400}},
        {{10, 10, hi, hi}, {10, 10, 400, 400}},
        {{lo, lo, 50, 40}, {-300, -300, 50, 40}},
        {{lo + 1, 20, hi - 1, 30}, {-300, 20, 400, 30}},
        {{hi, hi, 10, 10}, {400, 400, 10, 10}},  // given the wrong way round
        {{30, lo, 60, hi}, {30, -300, 60, 400}},
    };
    const Primitive fill{"FillRect", [](TCanvas* c, int l, int t, int r, int b) { c->FillRect({l, t, r, b}); }, 0, 0};
    const Primitive* boxes[] = {&kPrimitives[1], &kPrimitives[2], &fill};  // Rectangle, RoundRect, FillRect
    for (const auto& [far, near] : rows)
        for (const Primitive* p : boxes)
            for (const int width : {1, 3}) {
                auto draw = [&](const Box& x) {
                    auto bmp = testsupport::FilledBitmap(100, 80);
                    TCanvas* c = bmp->Canvas();
                    c->Pen().SetColor(clBlack);
                    c->Pen().SetWidth(width);
                    c->Brush().SetColor(clRed);
                    p->draw(c, x.l, x.t, x.r, x.b);
                    std::vector<TColor> px;
                    for (int y = 0; y < 80; ++y)
                        for (int xx = 0; xx < 100; ++xx) px.push_back(c->Pixel(xx, y));
                    return px;
                };
                EXPECT_EQ(draw(far), draw(near)) << p->name << " pen " << width << " box " << far.l << " " << far.t
                                                 << " " << far.r << " " << far.b;
            }
    // An ellipse round the whole surface and far beyond it fills it.
    for (const Primitive* p : {&kPrimitives[0]}) {
        auto bmp = testsupport::FilledBitmap(100, 80);
        TCanvas* c = bmp->Canvas();
        c->Brush().SetColor(clRed);
        p->draw(c, lo, lo, hi, hi);
        int red = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x) red += ColorToRGB(c->Pixel(x, y)) == ColorToRGB(clRed);
        EXPECT_EQ(red, 100 * 80) << p->name;
    }
}
