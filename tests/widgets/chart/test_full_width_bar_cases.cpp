// Bar series at 100 % of their slot with side margins: each row gives the multi-bar mode and
// the point counts of the series; the bottom scale stays open and every series' colour shows
// on the picture (each bar series holds at least one point, so each draws at least one bar;
// each series is lower than the one before it, so that bars drawn over one another in the
// same slot leave the earlier one's top showing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChartOnHost.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartBarSeries.h"

namespace {

struct BarRow {
    const char* name;
    chart::TMultiBar mode;
    int widthPercent;
    std::vector<int> counts;
};

const std::vector<BarRow> kRows = {
    // The reproduction: series of 1 and 2 points.
    {"SideOneAndTwo", chart::mbSide, 100, {1, 2}},
    {"StackedOneAndTwo", chart::mbStacked, 100, {1, 2}},
    {"Stacked100OneAndTwo", chart::mbStacked100, 100, {1, 2}},
    {"SideAllOneAndTwo", chart::mbSideAll, 100, {1, 2}},
    {"NoneOneAndTwo", chart::mbNone, 100, {1, 2}},
    {"SelfStackOneAndTwo", chart::mbSelfStack, 100, {1, 2}},
    {"SideThreeSeries", chart::mbSide, 100, {1, 2, 3}},
    {"StackedThreeSeries", chart::mbStacked, 100, {1, 2, 3}},
    {"SideAllThreeSeries", chart::mbSideAll, 100, {1, 2, 3}},
    {"SideTwoAndTwo", chart::mbSide, 100, {2, 2}},
    {"SideOneAndTwoAt70", chart::mbSide, 70, {1, 2}},
};

const platform::TColor kColors[] = {0x0000FF, 0xFF0000, 0x00C000};

class FullWidthBarCases : public ::testing::TestWithParam<BarRow> {};

TEST_P(FullWidthBarCases, ScaleStaysOpenAndEverySeriesDraws)
{
    const BarRow& r = GetParam();
    charttest::ChartOnHost h;
    h.chart->Legend().SetVisible(false);
    std::vector<chart::TBarSeries*> series;
    for (std::size_t k = 0; k < r.counts.size(); ++k) {
        auto* s = charttest::NewSeries<chart::TBarSeries>(*h.chart, ("bars" + std::to_string(k)).c_str());
        s->SetSeriesColor(kColors[k]);
        s->Marks().SetVisible(false);
        for (int i = 0; i < r.counts[k]; ++i) s->AddBar(double(30 - 10 * int(k) + 2 * i), "", chart::clUseSeriesColor);
        series.push_back(s);
    }
    for (chart::TBarSeries* s : series) {
        s->SetBarWidthPercent(r.widthPercent);
        s->SetSideMargins(true);
    }
    series.front()->SetMultiBar(r.mode);
    const std::vector<platform::COLORREF> px = charttest::PixelsOf(*h.chart);
    const chart::TChartAxis& bottom = h.chart->BottomAxis();
    EXPECT_LT(bottom.ScaleMinimum, bottom.ScaleMaximum) << "bottom scale " << bottom.ScaleMinimum << ".." << bottom.ScaleMaximum;
    for (std::size_t k = 0; k < series.size(); ++k) {
        int n = 0;
        for (platform::COLORREF c : px) n += (c & 0xFFFFFF) == platform::COLORREF(kColors[k]);
        EXPECT_GT(n, 0) << "no pixel of series " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FullWidthBarCases, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<BarRow>& i) { return std::string(i.param.name); });

}  // namespace
