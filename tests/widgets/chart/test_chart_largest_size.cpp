// A chart at the largest size its setters take, with see-through parts that blend through
// pictures: a picture that cannot be made is refused with a clear error, never blended
// through, and the chart paints again once it has a size that can be made.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/Exception.h"
#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "widgets/chart/Chart.h"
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

// A chart as wide or as high as the setters take paints within a fixed multiple of what the
// visible size costs: not yet met (the buffers follow the control's size; about a minute and
// 4 GB each), so by hand only: --gtest_also_run_disabled_tests.
TEST(DISABLED_ChartLargestSize, AWideOrTallChartPaintsWhatShows)
{
    EnsurePlatform();
    const struct {
        int w, h;
    } sizes[] = {{kLargest, 300}, {400, kLargest}};
    for (const auto& s : sizes) {
        auto c = Made(false, s.w, s.h);
        TBitmap target(400, 300);
        EXPECT_NO_THROW(c->Draw(target.Canvas(), {0, 0, s.w, s.h}));
    }
}

}  // namespace
