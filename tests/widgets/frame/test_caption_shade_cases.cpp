// Caption shades at their largest heights and after a change of height. The inverted
// vertical shade gives row y of a caption H high the vertical shade of row H - y:
// v = 239 * (H - y) / H + 8, intensity L - v / 4, each channel c * I / 255; its rows are
// compared with that at sampled rows, for a height that shows whole and for heights up to
// the largest, where a small caption scaled up gives the same first rows. A caption height
// set to 200 and then 300 paints as 300 set at once, for every shade type the clock does not
// seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "CaptionShot.h"
#include "FrameFixture.h"
#include "platform/TestRig.h"
#include "widgets/frame/ExPanel.h"

using namespace platform;
using namespace frame;

namespace {

constexpr TColor kShadeColour = TColor(0x00C08040);  // red 0x40, green 0x80, blue 0xC0
constexpr int kLight = 200;                           // ShadeLight as the panel starts

// The colour of row y of an inverted vertical shade H high.
TColor InvertedRowColour(long long H, long long y)
{
    const long long v = 239 * (H - y) / H + 8;
    const long long I = kLight - v / 4;
    auto channel = [I](int c) { return int((c * I / 255) & 0xFF); };
    return TColor(RGB(channel(0x40), channel(0x80), channel(0xC0)));
}

std::string Hex(TColor c)
{
    char b[16];
    std::snprintf(b, sizeof b, "%06X", unsigned(c) & 0xFFFFFF);
    return b;
}

struct CaptionShade : FrameFixture {
    // A panel 380 x 280 whose caption is `height` high, shown and painted.
    TExPanel* Shaded(int height)
    {
        auto* p = Add<TExPanel>(0, 0, 380, 280);
        p->Caption().SetVisible(true);
        p->Caption().SetColor(kShadeColour);
        p->Caption().SetShadeType(stVShadeInv);
        p->Caption().SetHeight(height);
        form->Repaint();
        Application->ProcessMessages();
        return p;
    }
};

const int kSampledRows[] = {0, 1, 2, 3, 10, 33, 64, 100, 150, 199, 240, 270};

}  // namespace

// Row by row, the rendered shade is the formula's, at every height: the bitmap's rows that
// exist, and the painted bar inside its outline (the bitmap may sit a pixel or two lower).
TEST_F(CaptionShade, InvertedVerticalShadeFollowsItsFormulaUpToTheLargestHeight)
{
    for (int H : {200, 8985287, 9000000, 100000000, INT_MAX}) {
        TExPanel* p = Shaded(H);
        TBitmap* shade = p->ShadeBitmap();
        ASSERT_NE(shade, nullptr) << H;
        EXPECT_GT(shade->Height(), 0) << H;
        for (int y : kSampledRows) {
            if (y >= shade->Height() || y >= H) continue;
            for (int x : {0, 5, 190, 379}) {
                if (x >= shade->Width()) continue;
                EXPECT_EQ(Hex(shade->Canvas()->Pixel(x, y)), Hex(InvertedRowColour(H, y)))
                    << "caption " << H << " high, shade pixel " << x << ", " << y;
            }
        }
        const auto shot = GrabWindow(form);
        for (int y : kSampledRows) {
            if (y < 4 || y > std::min(H, 280) - 4) continue;
            const TColor seen = shot->Canvas()->Pixel(190, y);
            bool found = false;
            for (int lower = 0; lower <= 3 && !found; ++lower) found = seen == InvertedRowColour(H, y - lower);
            EXPECT_TRUE(found) << "caption " << H << " high, painted row " << y << " is " << Hex(seen) << ", the shade's "
                               << Hex(InvertedRowColour(H, y));
        }
        p->Free();
    }
}

// A tall caption's first rows are a small caption's first row scaled: all rows a window
// shows lie in its first 1/30,000 of the height.
TEST_F(CaptionShade, ATallCaptionShowsTheFirstRowOfASmallOneScaled)
{
    TExPanel* small = Shaded(100);
    const TColor first = small->ShadeBitmap()->Canvas()->Pixel(190, 0);
    EXPECT_EQ(Hex(first), Hex(InvertedRowColour(100, 0)));
    small->Free();
    for (int H : {9000000, 100000000, INT_MAX}) {
        TExPanel* p = Shaded(H);
        TBitmap* shade = p->ShadeBitmap();
        // Rows 1 on have v = 246 where row 0 has 247; both give intensity L - 61.
        for (int y = 0; y < std::min(shade->Height(), 280); y += 7)
            EXPECT_EQ(Hex(shade->Canvas()->Pixel(190, y)), Hex(first)) << "caption " << H << " high, row " << y;
        p->Free();
    }
}

namespace {

struct ShadeName {
    TShadeType type;
    const char* name;
};

// Every type but stNoise, stLMetal and stRMetal, which the clock seeds anew at each render.
const ShadeName kShades[] = {
    {stNormal, "stNormal"},       {stDiagShade, "stDiagShade"},
    {stHShade, "stHShade"},       {stVShade, "stVShade"},
    {stHBump, "stHBump"},         {stVBump, "stVBump"},
    {stSoftBump, "stSoftBump"},   {stHardBump, "stHardBump"},
    {stIRadial, "stIRadial"},     {stORadial, "stORadial"},
    {stHShadeInv, "stHShadeInv"}, {stVShadeInv, "stVShadeInv"},
    {stXPCaption, "stXPCaption"}, {stBitmap, "stBitmap"},
    {stBitmapRStretch, "stBitmapRStretch"}, {stBitmapLStretch, "stBitmapLStretch"},
};

int Differing(TBitmap& a, TBitmap& b)
{
    int n = 0;
    for (int y = 0; y < std::min(a.Height(), b.Height()); ++y)
        for (int x = 0; x < std::min(a.Width(), b.Width()); ++x) n += a.Canvas()->Pixel(x, y) != b.Canvas()->Pixel(x, y);
    return n;
}

}  // namespace

// The panel 220 x 120 shows less than either caption height, so only the shade itself can
// tell the two apart; a caption that shows whole is checked alike.
TEST(CaptionShadeHeights, AHeightSetTwiceGivesTheLastHeightsPicture)
{
    EnsurePlatform();
    const struct {
        const char* name;
        CaptionShotSetup setup;
        std::vector<int> first, then;
    } sizes[] = {
        {"taller than the panel", {220, 120, 220, 120}, {200, 300}, {300}},
        {"shown whole", {400, 300, 380, 280}, {60, 90}, {90}},
        {"shrinking", {220, 120, 220, 120}, {300, 200}, {200}},
    };
    for (const auto& s : sizes)
        for (const ShadeName& st : kShades) {
            const auto twice = CaptionShot(s.setup, st.type, s.first);
            const auto once = CaptionShot(s.setup, st.type, s.then);
            EXPECT_EQ(Differing(*twice, *once), 0) << st.name << ", " << s.name;
        }
}
