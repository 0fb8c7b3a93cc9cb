// The frame's gradient painters draw no more bands than the pixels they can change, whatever
// the count of steps or the rectangle's extent past the canvas.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "platform/TestRig.h"
#include "platform/graphics/Graphics.h"
#include "support/DrawingBudget.h"
#include "widgets/frame/ExMenuUtil.h"
#include "widgets/frame/ExPageControl.h"
#include "widgets/frame/ExPanel.h"

using namespace platform;

namespace {

// A 100 x 80 canvas: no painter on it needs more than a few calls per pixel of its edges.
constexpr int kW = 100, kH = 80;
// This comes to 4 * 180 + 64 = 784 calls, far below one for each of the canvas's 8000 pixels.
constexpr long kBudget = 4 * (kW + kH) + 64;

struct GradientCase {
    const char* name;
    std::function<void(TCanvas*)> paint;
};

}  // namespace

// Each painter draws on a canvas that counts its calls, and the case fails when the count passes
// kBudget. A loop over steps or over rows off the canvas would fail here by its count, without any
// timing.
TEST(FrameGradientWorkBounds, StepsAndExtentsBeyondThePixelsCostOnlyThePixels)
{
    EnsurePlatform();
    // This lies 10 pixels inside the canvas on every side, so in these cases only the step count
    // can drive up the work.
    const TRect in{10, 10, 90, 70};
    // Each side is 2,000,000,000 long, which still fits a 32-bit int, so right minus left does not
    // overflow. The canvas shows at most 100 columns and 80 rows of it.
    const TRect past{-1000000000, -1000000000, 1000000000, 1000000000};
    // The first three cases are ordinary drawings, which show that the budget leaves room for
    // normal work. The lambdas hold the rectangles by reference, so the array must not outlive
    // them.
    const GradientCase cases[] = {
        {"page control, steps 64", [&](TCanvas* c) { frame::TExPageControl::DrawGradient(c, clRed, clBlue, true, in, 64); }},
        {"panel, steps 64", [&](TCanvas* c) { frame::expanel::DrawGradient(c, clRed, clBlue, true, in, 64); }},
        {"menu, inside the canvas", [&](TCanvas* c) { frame::DrawGradient(c, in, clRed, clBlue, frame::gdVertical); }},
        {"page control, steps INT_MAX, horizontal",
         [&](TCanvas* c) { frame::TExPageControl::DrawGradient(c, clRed, clBlue, true, in, INT_MAX); }},
        {"page control, steps INT_MAX, vertical",
         [&](TCanvas* c) { frame::TExPageControl::DrawGradient(c, clRed, clBlue, false, in, INT_MAX); }},
        {"page control, steps 10,000,000",
         [&](TCanvas* c) { frame::TExPageControl::DrawGradient(c, clRed, clBlue, false, in, 10000000); }},
        {"panel, steps INT_MAX, horizontal", [&](TCanvas* c) { frame::expanel::DrawGradient(c, clRed, clBlue, true, in, INT_MAX); }},
        {"panel, steps INT_MAX, vertical", [&](TCanvas* c) { frame::expanel::DrawGradient(c, clRed, clBlue, false, in, INT_MAX); }},
        {"panel, steps 10,000,000", [&](TCanvas* c) { frame::expanel::DrawGradient(c, clRed, clBlue, true, in, 10000000); }},
        {"menu, rows far past the canvas",
         [&](TCanvas* c) { frame::DrawGradient(c, past, clRed, clBlue, frame::gdVertical); }},
        {"menu, columns far past the canvas",
         [&](TCanvas* c) { frame::DrawGradient(c, past, clRed, clBlue, frame::gdHorizontal); }},
    };
    for (const GradientCase& k : cases) {
        // A new bitmap and budget for each case keep one painter's calls out of the next one's
        // count. The budget is declared after the bitmap whose canvas it is given, so it is
        // destroyed first.
        TBitmap bmp(kW, kH);
        testsupport::DrawingBudget budget(*bmp.Canvas(), kBudget);
        // The message is built after the painter has run, so Count() gives the calls of this case.
        EXPECT_TRUE(budget.Within([&] { k.paint(bmp.Canvas()); })) << k.name << ": " << budget.Count() << " calls";
    }
}
