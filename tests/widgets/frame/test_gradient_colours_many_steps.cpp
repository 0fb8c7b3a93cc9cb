// A panel gradient of very many steps still runs from its first colour to its last.
#include <gtest/gtest.h>

#include "platform/TestRig.h"
#include "platform/graphics/Graphics.h"
#include "widgets/frame/ExPanel.h"

using namespace platform;

TEST(PanelGradientColours, ManyStepsRunFromTheFirstColourToTheLast)
{
    EnsurePlatform();
    TBitmap bmp(16, 1);
    frame::expanel::DrawGradient(bmp.Canvas(), clBlack, clWhite, true, TRect{0, 0, 16, 1}, 10000000);
    int last = -1;
    for (int x = 0; x < 16; ++x) {
        const COLORREF c = ColorToRGB(bmp.Canvas()->Pixel(x, 0));
        const int grey = int(c & 0xFF);
        EXPECT_EQ(c, COLORREF(RGB(grey, grey, grey))) << "x " << x;
        EXPECT_GE(grey, last) << "x " << x;
        last = grey;
    }
    EXPECT_GE(last, 0xE0);
}
