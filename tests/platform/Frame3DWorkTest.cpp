// The 3D frame routine stops when the rectangle is empty: its rings are bounded by the pixels.
#include <gtest/gtest.h>

#include <climits>

#include "platform/TestRig.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/graphics/Graphics.h"
#include "support/DrawingBudget.h"

using namespace platform;

TEST(Frame3DWork, WidthsBeyondTheRectangleCostOnlyItsPixels)
{
    EnsurePlatform();
    for (int width : {3, 10000000, INT_MAX}) {
        TBitmap bmp(100, 80);
        TRect r{10, 10, 90, 70};
        testsupport::DrawingBudget budget(*bmp.Canvas(), 4 * (100 + 80) + 64);
        EXPECT_TRUE(budget.Within([&] { Frame3D(bmp.Canvas(), r, clWhite, clGray, width); }))
            << "width " << width << ": " << budget.Count() << " calls";
    }
}
