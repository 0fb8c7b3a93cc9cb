// A click on the legend finds the item painted where it lands, in every position, inverted or
// not, with and without check boxes; a click on a check box toggles the series painted beside it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ChartOnHost.h"
#include "platform/TestRig.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartLineSeries.h"

using namespace chart;
using namespace platform;

namespace {

struct Place {
    int x, y, symbolX;
};

struct LegendLayout {
    const char* name;
    TLegendAlignment alignment;
    bool inverted;
    bool boxes;
    int series;
};

struct LegendClickPlaces : ::testing::TestWithParam<LegendLayout> {
    std::unique_ptr<charttest::ChartOnHost> on;
    TChart* chart = nullptr;
    std::vector<TLineSeries*> series;
    std::map<int, Place> painted;  // item index -> the text's place as painted

    void SetUp() override
    {
        const LegendLayout& p = GetParam();
        on = std::make_unique<charttest::ChartOnHost>();
        chart = on->chart;
        for (int k = 0; k < p.series; ++k) {
            auto* s = new TLineSeries(on->host.get());
            s->SetTitle("Displacement curve " + std::to_string(k));  // wide: rows of a few columns
            chart->AddSeries(s);
            for (int i = 0; i < 5; ++i) s->AddXY(i, k + i);
            series.push_back(s);
        }
        chart->Legend().SetAlignment(p.alignment);
        chart->Legend().SetInverted(p.inverted);
        chart->Legend().SetCheckBoxes(p.boxes);
        chart->OnGetLegendPos = [this](TCustomChart*, int i, int& x, int& y, int& xc) { painted[i] = {x, y, xc}; };
    }
    void TearDown() override { on.reset(); }

    void Paint()
    {
        painted.clear();
        TBitmap bmp(400, 300);
        bmp.Canvas()->Brush().SetColor(clWhite);
        bmp.Canvas()->FillRect({0, 0, 400, 300});
        chart->Draw(bmp.Canvas(), {0, 0, 400, 300});
    }
};

TEST_P(LegendClickPlaces, TheItemClickedIsTheItemPaintedThere)
{
    const LegendLayout& p = GetParam();
    Paint();
    TCustomChartLegend& L = chart->Legend();
    ASSERT_EQ(int(painted.size()), p.series);
    for (const auto& [item, at] : painted) {
        SCOPED_TRACE("item " + std::to_string(item));
        // A point inside the item's text, just right of and below where it starts.
        EXPECT_EQ(L.Clicked(at.x + 3, at.y + 3), item);
    }
}

TEST_P(LegendClickPlaces, AClickOnACheckBoxTogglesTheSeriesPaintedBesideIt)
{
    const LegendLayout& p = GetParam();
    if (!p.boxes) GTEST_SKIP() << "no check boxes";
    Paint();
    const std::map<int, Place> places = painted;
    const int h = chart->Legend().CalcItemHeight(), gap = chart->Legend().VertSpacing();
    for (const auto& [item, at] : places) {
        SCOPED_TRACE("item " + std::to_string(item));
        for (TLineSeries* s : series) s->SetActive(true);
        Paint();
        // The 11 px box ends 6 px left of the symbol, centred on the row.
        const int bx = at.symbolX - 12, by = at.y - 1 + (h - gap - 11) / 2 + 5;
        chart->MouseDown(mbLeft, {}, bx, by);
        chart->MouseUp(mbLeft, {}, bx, by);
        for (int k = 0; k < p.series; ++k) EXPECT_EQ(series[std::size_t(k)]->Active(), k != item) << "series " << k;
    }
}

const LegendLayout kLayouts[] = {
    {"Right", laRight, false, false, 6},        {"RightInverted", laRight, true, false, 6},
    {"LeftBoxes", laLeft, false, true, 5},      {"LeftInvertedBoxes", laLeft, true, true, 5},
    {"Bottom", laBottom, false, false, 6},      {"BottomInverted", laBottom, true, false, 6},
    {"TopBoxes", laTop, false, true, 7},        {"TopInvertedBoxes", laTop, true, true, 7},
    {"BottomInvertedBoxes", laBottom, true, true, 6}, {"TopInverted", laTop, true, false, 7},
    {"BottomInvertedFive", laBottom, true, false, 5}, {"TopBoxesFive", laTop, false, true, 5},
    {"BottomInvertedBoxesFive", laBottom, true, true, 5},
};

INSTANTIATE_TEST_SUITE_P(Layouts, LegendClickPlaces, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<LegendLayout>& i) { return std::string(i.param.name); });

}  // namespace
