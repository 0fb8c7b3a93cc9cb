// A chart at the largest size its setters take, with see-through parts that blend through
// pictures: a picture that cannot be made is refused with a clear error, never blended
// through, and the chart paints again once it has a size that can be made.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/Exception.h"
#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "platform/graphics/GDI.h"
#include "widgets/chart/SeeThroughChart.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartCanvas3D.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartTitles.h"

using namespace chart;
using namespace platform;

namespace {

constexpr int kLargest = 1000000;

// Made directly, or read from the stream of a chart made so.
std::unique_ptr<TChart> Made(bool read, int w, int h)
{
    auto c = std::make_unique<TChart>();
    c->SetBounds(0, 0, w, h);
    c->BackWall().SetTransparency(50);
    c->SetView3DWalls(true);
    if (!read) return c;
    TMemoryStream m;
    m.WriteComponent(c.get());
    m.SetPosition(0);
    auto back = std::make_unique<TChart>();
    m.ReadComponent(back.get());
    return back;
}

TEST(ChartLargestSize, APictureThatCannotBeMadeIsRefusedAndTheChartPaintsAgain)
{
    EnsurePlatform();
    const struct {
        int w, h;
    } sizes[] = {{kLargest, kLargest}};
    for (bool read : {false, true})
        for (const auto& s : sizes) {
            SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h) + (read ? " read" : " made"));
            auto c = Made(read, s.w, s.h);
            ASSERT_EQ(c->Width(), s.w);
            ASSERT_EQ(c->Height(), s.h);
            TBitmap target(400, 300);
            try {
                c->Draw(target.Canvas(), {0, 0, s.w, s.h});
            } catch (const base::EOutOfMemory& e) {
                EXPECT_NE(std::string(e.what()).find("cannot be made"), std::string::npos);
            }
            c->SetBounds(0, 0, 400, 300);
            TBitmap fresh(400, 300);
            EXPECT_NO_THROW(c->Draw(fresh.Canvas(), {0, 0, 400, 300}));
        }
}

// Pixels of the buffer a chart painted last.
long long BufferPixels(TChart& c)
{
    auto* g = dynamic_cast<TChartCanvas3D*>(c.ChartCanvas());
    return g && g->Bitmap() ? (long long)g->Bitmap()->Width() * g->Bitmap()->Height() : 0;
}

using charttest::SeeThrough;

// A chart as wide or as high as the setters take paints into a 400 x 300 surface with a
// buffer no larger than that surface: the same as a chart of the visible size.
TEST(ChartLargestSize, AWideOrTallChartPaintsWhatShows)
{
    EnsurePlatform();
    TChart visible;
    visible.SetBounds(0, 0, 400, 300);
    SeeThrough(visible);
    TBitmap first(400, 300);
    visible.Draw(first.Canvas(), {0, 0, 400, 300});
    const long long seen = BufferPixels(visible);
    ASSERT_EQ(seen, 400LL * 300);
    const struct {
        int w, h;
    } sizes[] = {{kLargest, 300}, {400, kLargest}, {kLargest, kLargest}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
        TChart c;
        c.SetBounds(0, 0, s.w, s.h);
        SeeThrough(c);
        TBitmap target(400, 300);
        EXPECT_NO_THROW(c.Draw(target.Canvas(), {0, 0, s.w, s.h}));
        EXPECT_LE(BufferPixels(c), seen);
    }
}

// Equivalence: the part of a chart that shows through a clip is the same pixels as that
// part of the chart painted whole; the buffer holds only the clipped part.
TEST(ChartLargestSize, AClippedPaintIsThePartOfTheWholePaint)
{
    EnsurePlatform();
    TChart c;
    c.SetBounds(0, 0, 640, 480);
    SeeThrough(c);
    TBitmap whole(640, 480);
    c.Draw(whole.Canvas(), {0, 0, 640, 480});
    const struct {
        int l, t, r, b;
    } clips[] = {{0, 0, 320, 240}, {200, 150, 600, 450}, {0, 400, 640, 480}, {630, 0, 640, 480}};
    for (const auto& k : clips) {
        SCOPED_TRACE(std::to_string(k.l) + "," + std::to_string(k.t) + "," + std::to_string(k.r) + "," +
                     std::to_string(k.b));
        TBitmap part(640, 480);
        IntersectClipRect(part.Canvas()->Handle(), k.l, k.t, k.r, k.b);
        c.Invalidate();
        c.Draw(part.Canvas(), {0, 0, 640, 480});
        EXPECT_EQ(BufferPixels(c), (long long)(k.r - k.l) * (k.b - k.t));
        int differ = 0;
        for (int y = k.t; y < k.b; ++y)
            for (int x = k.l; x < k.r; ++x) differ += part.Canvas()->Pixel(x, y) != whole.Canvas()->Pixel(x, y);
        EXPECT_EQ(differ, 0);
    }
}

// A frame that holds only part of the chart is not copied where more of the chart shows.
TEST(ChartLargestSize, APartFrameIsNotCopiedWhereMoreShows)
{
    EnsurePlatform();
    TBitmap window(100, 80);
    TChartCanvas3D c;
    HDC dc = window.Canvas()->Handle();
    IntersectClipRect(dc, 0, 0, 30, 20);
    c.InitWindow(window.Canvas(), nullptr, clWhite, false, {0, 0, 60, 50});
    EXPECT_EQ(c.Shown(), (TRect{0, 0, 30, 20}));
    c.ShowImage(window.Canvas(), window.Canvas(), {0, 0, 60, 50});
    EXPECT_TRUE(c.ReDrawBitmap());
    SelectClipRgn(dc, nullptr);
    EXPECT_FALSE(c.ReDrawBitmap());
}

}  // namespace
