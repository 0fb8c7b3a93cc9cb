// Ellipse-shaped bars against rectangle bars of the same series: both shapes fill the same
// bar rectangle, so every pixel an ellipse bar inks is a pixel the rectangle bar inks too.
// Each row gives the bars' values and width; flat, tall and round bars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChartOnHost.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartBarSeries.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartMarks.h"

namespace {

struct EllipseBarRow {
    const char* name;
    std::vector<double> values;  // on a fixed vertical scale 0..100
    int widthPercent;
};

// Named by its fields: the struct's padding is not printed (valgrind would see it unset).
void PrintTo(const EllipseBarRow& r, std::ostream* os) { *os << r.name; }

const std::vector<EllipseBarRow> kRows = {
    {"FlatAndTallTwoBars", {1, 100}, 100},
    {"FlatWide", {2, 3}, 100},
    {"FlatNarrow", {2, 3, 2, 3, 2, 3, 2, 3}, 30},
    {"TallNarrow", {90, 80, 95, 85, 90, 80, 95, 85, 90, 80}, 40},
    {"Mixed", {1, 50, 4, 99, 10}, 70},
    {"OneBar", {5}, 100},
};

constexpr platform::TColor kBar = 0x0000FF;

std::vector<platform::COLORREF> Picture(const EllipseBarRow& r, chart::TBarStyle style)
{
    charttest::ChartOnHost h;
    h.chart->Legend().SetVisible(false);
    auto* s = charttest::NewSeries<chart::TBarSeries>(*h.chart, "bars");
    s->SetSeriesColor(kBar);
    s->BarPen().SetColor(kBar);
    s->Marks().SetVisible(false);
    s->SetBarWidthPercent(r.widthPercent);
    s->SetBarStyle(style);
    for (double v : r.values) s->AddBar(v, "", chart::clUseSeriesColor);
    h.chart->LeftAxis().SetMinMax(0, 100);
    return charttest::PixelsOf(*h.chart);
}

class EllipseBarCases : public ::testing::TestWithParam<EllipseBarRow> {};

TEST_P(EllipseBarCases, EllipseInkLiesInsideTheRectangleBar)
{
    const EllipseBarRow& r = GetParam();
    const std::vector<platform::COLORREF> rect = Picture(r, chart::bsRectangle);
    const std::vector<platform::COLORREF> ell = Picture(r, chart::bsEllipse);
    ASSERT_EQ(rect.size(), ell.size());
    int inked = 0, outside = 0, firstOutside = -1;
    for (std::size_t i = 0; i < ell.size(); ++i) {
        if ((ell[i] & 0xFFFFFF) != platform::COLORREF(kBar)) continue;
        ++inked;
        if ((rect[i] & 0xFFFFFF) != platform::COLORREF(kBar)) {
            if (firstOutside < 0) firstOutside = int(i);
            ++outside;
        }
    }
    EXPECT_GT(inked, 0);
    EXPECT_EQ(outside, 0) << "first at x " << firstOutside % 400 << ", y " << firstOutside / 400;
}

INSTANTIATE_TEST_SUITE_P(Rows, EllipseBarCases, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<EllipseBarRow>& i) { return std::string(i.param.name); });

}  // namespace
