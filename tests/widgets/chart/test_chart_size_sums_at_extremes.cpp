// Chart settings at the ends of int paint without overflowing their sums (the
// undefined-behaviour sanitizer shows a sum that does), and a point test on a polygon with
// far corners gives the plain answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "support/LargestTaken.h"

#include <climits>
#include <functional>
#include <memory>
#include <string>

#include "ChartOnHost.h"
#include "platform/TestRig.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartPointer.h"
#include "widgets/chart/ChartProcs.h"

using namespace chart;
using namespace platform;

// Drives the largest settings through a full paint and tests points against a polygon whose sides
// are longer than int can hold. The paint test checks only that the whole picture comes out; a sum
// that overflows on the way is left for the sanitizer to report.
TEST(ChartSizeSumsAtExtremes, ExtremeSettingsPaint)
{
    const struct {
        const char* name;
        std::function<void(TChart&, TLineSeries&)> set;
    } cases[] = {
        {"pointer INT_MAX, margins inflated",
         [](TChart&, TLineSeries& s) {
             s.Pointer().SetVisible(true);
             s.Pointer().SetInflate(true);
             testsupport::SetLargestTaken([&](int n) { s.Pointer().SetSize(n); });
         }},
        {"points per page INT_MAX", [](TChart& c, TLineSeries&) { testsupport::SetLargestTaken([&](int n) { c.SetMaxPointsPerPage(n); }); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        charttest::ChartOnHost on;
        auto* s = new TLineSeries(on.host.get());
        on.chart->AddSeries(s);
        for (int i = 0; i < 10; ++i) s->AddXY(i, i * i);
        k.set(*on.chart, *s);
        const std::vector<COLORREF> px = charttest::PixelsOf(*on.chart);
        EXPECT_EQ(px.size(), 400u * 300u);
    }
}

TEST(ChartSizeSumsAtExtremes, APolygonWithFarCornersHoldsItsInside)
{
    // A side is 4000000000 long, more than a 32-bit int holds, so plain int differences between
    // corners would overflow.
    const TPoint square[] = {{-2000000000, -2000000000}, {2000000000, -2000000000}, {2000000000, 2000000000},
                             {-2000000000, 2000000000}};
    // The last argument is the index of the last corner, 3 for four corners, and not their number.
    EXPECT_TRUE(PointInPolygon({0, 0}, square, 3));
    EXPECT_TRUE(PointInPolygon({1999999999, 1999999999}, square, 3));
    // One past the right side is already outside.
    EXPECT_FALSE(PointInPolygon({2000000001, 0}, square, 3));
}
