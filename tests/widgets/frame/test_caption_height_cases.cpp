// The panel at its largest values: a collapse with the largest step count ends; the inverted
// vertical shade of captions up to the largest height starts as a shorter one's; and a
// caption height set twice gives the picture of the last height set directly.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "CaptionShot.h"
#include "FrameFixture.h"
#include "platform/TestRig.h"
#include "support/ForkedCase.h"
#include "widgets/frame/ExPanel.h"

using namespace platform;
using namespace frame;

namespace {

struct PanelLargest : FrameFixture {};

// A form 400 x 300 with a panel 380 x 280 whose caption has the given height and shade.
std::unique_ptr<TBitmap> CaptionShown(int captionHeight, TShadeType shade)
{
    return CaptionShot({}, shade, {captionHeight});
}

// A form 220 x 120 with a panel of its size, its caption taller than the panel: the heights
// are set in turn, each shown and painted before the next.
std::unique_ptr<TBitmap> HeightsShown(std::initializer_list<int> heights, TShadeType shade)
{
    return CaptionShot({220, 120, 220, 120}, shade, heights);
}

int Differ(TBitmap& a, TBitmap& b, int w, int h)
{
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) n += a.Canvas()->Pixel(x, y) != b.Canvas()->Pixel(x, y);
    return n;
}

}  // namespace

// Collapsing in the largest number of steps, without a pause, ends; so does the expand.
TEST_F(PanelLargest, ACollapseInTheLargestStepCountEnds)
{
    for (int steps : {INT_MAX}) {
        const testsupport::ForkedResult r = testsupport::RunForked(
            [&]() -> std::string {
                auto* p = CaptionedPanel();
                p->CollapsDelay = 0;
                p->CollapsSteps = steps;
                return CollapseAndExpand(*p, 20, 100);
            },
            20);
        EXPECT_TRUE(r.ok()) << "CollapsSteps " << steps << ": " << r.Describe();
    }
}

// The top 30 rows of a caption 10,000 high are those of every taller one: the shade's
// fraction of the height does not wrap.
TEST(PanelLargestShade, InvertedVerticalShadeOfATallCaptionStartsAsAShorterOnes)
{
    EnsurePlatform();
    const auto base = CaptionShown(10000, stVShadeInv);
    for (int h : {8985287, 9000000, 100000000, INT_MAX}) {
        const auto tall = CaptionShown(h, stVShadeInv);
        EXPECT_EQ(Differ(*base, *tall, 200, 30), 0) << "caption " << h << " high";
    }
}

// Height 200 then 300 paints as 300 set at once, on a caption taller than what shows.
TEST(PanelLargestShade, AHeightSetTwiceGivesThePictureOfTheLastOne)
{
    EnsurePlatform();
    for (TShadeType st : {stDiagShade, stVShade, stVShadeInv, stVBump, stSoftBump, stHardBump, stIRadial, stORadial}) {
        const auto twice = HeightsShown({200, 300}, st);
        const auto once = HeightsShown({300}, st);
        EXPECT_EQ(Differ(*twice, *once, 220, 120), 0) << "shade " << int(st);
    }
}
