// Grey scale by weights: the sum 0.30 R + 0.59 G + 0.11 B taken in extended precision and
// rounded once, halves to even.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <random>

#include "ChartTestUtil.h"
#include "platform/graphics/Graphics.h"
#include "widgets/chart/ChartBlend.h"

using namespace chart;
using namespace platform;

namespace {

int Weighted(int r, int g, int b)
{
    const long double sum = 0.30L * r + 0.59L * g + 0.11L * b;
    // nearbyintl follows the current rounding mode, so it is set explicitly; it stays set after
    // the return.
    std::fesetround(FE_TONEAREST);
    return int(std::nearbyintl(sum));
}

}  // namespace

TEST(ChartGrayScaleRounding, TheWeightedSumIsRoundedOnceHalvesToEven)
{
    struct Colour {
        int r, g, b;
    };
    // The first two colours sum to 179.5 and 189.5 in exact arithmetic, where an extra rounding
    // step could change the result.
    std::vector<Colour> colours = {{253, 159, 89}, {93, 245, 155}, {255, 0, 0}, {0, 0, 0}, {255, 255, 255}};
    // The fixed seed gives the same colours on every run.
    std::mt19937 random(178);
    for (int i = 0; i < 3000; ++i) colours.push_back({int(random() % 256), int(random() % 256), int(random() % 256)});
    TBitmap plain(int(colours.size()), 1), inverted(int(colours.size()), 1);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const Colour& c = colours[i];
        // Pixels are packed with red above green above blue, under an opaque top byte.
        const std::uint32_t px = 0xFF000000u | std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | std::uint32_t(c.b);
        plain.ScanLine(0)[i] = px;
        inverted.ScanLine(0)[i] = px;
    }
    ChartGrayScale(&plain, false, 1);
    ChartGrayScale(&inverted, true, 1);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const Colour& c = colours[i];
        const int v = Weighted(c.r, c.g, c.b);
        SCOPED_TRACE(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
        EXPECT_EQ(charttest::Px(plain, int(i), 0), RGB(v, v, v));
        // The inverse is taken from the rounded grey: 179.5 becomes 180, then 75, whereas rounding
        // 75.5 itself would give 76.
        EXPECT_EQ(charttest::Px(inverted, int(i), 0), RGB(255 - v, 255 - v, 255 - v));
    }
}
