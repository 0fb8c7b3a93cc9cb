// The flat components' gradient and 3D frame draw no more than the pixels they can change,
// whatever the count of steps or the frame's width.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "platform/TestRig.h"
#include "platform/graphics/Graphics.h"
#include "support/DrawingBudget.h"
#include "widgets/flat/FlatUtils.h"
#include "widgets/flat/SelectorPanel.h"

using namespace platform;

// Paints a gradient and a 3D frame into a fresh bitmap for each case and counts the drawing calls.
// Ordinary and huge step counts and widths get the same limit, so work that grows with the number
// passed in, and not with the pixels, fails the case.
TEST(FlatPaintWorkBounds, StepsAndWidthsBeyondThePixelsCostOnlyThePixels)
{
    EnsurePlatform();
    const TRect in{10, 10, 90, 70};
    const struct {
        const char* name;
        std::function<void(TCanvas*)> paint;
    } cases[] = {
        {"gradient, 16 steps", [&](TCanvas* c) { flat::DrawGradient(c, clRed, clBlue, true, in, 16); }},
        {"gradient, INT_MAX steps, horizontal", [&](TCanvas* c) { flat::DrawGradient(c, clRed, clBlue, true, in, INT_MAX); }},
        {"gradient, INT_MAX steps, vertical", [&](TCanvas* c) { flat::DrawGradient(c, clRed, clBlue, false, in, INT_MAX); }},
        {"gradient, 10,000,000 steps", [&](TCanvas* c) { flat::DrawGradient(c, clRed, clBlue, false, in, 10000000); }},
        {"frame 3 wide", [&](TCanvas* c) { flat::Frame3DBorder(c, in, clWhite, clGray, 3); }},
        {"frame INT_MAX wide", [&](TCanvas* c) { flat::Frame3DBorder(c, in, clWhite, clGray, INT_MAX); }},
        {"frame 10,000,000 wide", [&](TCanvas* c) { flat::Frame3DBorder(c, in, clWhite, clGray, 10000000); }},
    };
    for (const auto& k : cases) {
        TBitmap bmp(100, 80);
        // The limit is 4 * 180 + 64 = 784 calls, a few for each row and column of the bitmap. The
        // painted rectangle is 80 by 60, so one call per step of 10,000,000 would go far beyond
        // it.
        testsupport::DrawingBudget budget(*bmp.Canvas(), 4 * (100 + 80) + 64);
        EXPECT_TRUE(budget.Within([&] { k.paint(bmp.Canvas()); })) << k.name << ": " << budget.Count() << " calls";
    }
}
