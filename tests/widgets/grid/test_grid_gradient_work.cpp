// The grid's gradient draws no more bands than the pixels it can change.
#include <gtest/gtest.h>

#include <climits>

#include "platform/TestRig.h"
#include "platform/graphics/Graphics.h"
#include "support/DrawingBudget.h"
#include "widgets/grid/GridDraw.h"

using namespace platform;

// Draws red to blue over an 80 by 60 rectangle and counts the canvas calls, with step counts up to
// INT_MAX in both directions.
TEST(GridGradientWork, StepsBeyondThePixelsCostOnlyThePixels)
{
    EnsurePlatform();
    const TRect in{10, 10, 90, 70};
    const struct {
        int steps;
        bool horizontal;
    } cases[] = {{16, true}, {INT_MAX, true}, {INT_MAX, false}, {10000000, true}};
    for (const auto& k : cases) {
        TBitmap bmp(100, 80);
        // The limit is 4 * 180 + 64 = 784 calls: ample for 16 bands, far too few for one call per
        // requested step.
        testsupport::DrawingBudget budget(*bmp.Canvas(), 4 * (100 + 80) + 64);
        EXPECT_TRUE(budget.Within([&] { grid::DrawGradient(*bmp.Canvas(), clRed, clBlue, k.steps, in, k.horizontal); }))
            << k.steps << (k.horizontal ? " horizontal" : " vertical") << ": " << budget.Count() << " calls";
    }
}
