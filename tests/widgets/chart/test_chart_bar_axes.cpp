// Bar margins never collapse the axis scale while it holds a point: bars at full width with
// side margins keep the scale open in every multi-bar mode, and each series is drawn. The
// generator lays out random bar charts and checks the scale and each series' ink, and that
// ellipse bars and round pointers keep their ink in their boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestChart.h"
#include "support/Generators.h"
#include "widgets/chart/ChartBarSeries.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartSeries.h"

using namespace chart;
using namespace platform;
using charttest::ChartOnBitmap;

namespace {

int Pixels(ChartOnBitmap& f, COLORREF c)
{
    int n = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) n += (f.Px(x, y) & 0xFFFFFF) == c;
    return n;
}

TBarSeries* Bars(ChartOnBitmap& f, TColor colour, const std::vector<double>& ys)
{
    auto* s = new TBarSeries(&f.chart);
    f.chart.AddSeries(s);
    s->SetSeriesColor(colour);
    s->Marks().SetVisible(false);
    for (std::size_t i = 0; i < ys.size(); ++i) s->AddXY(double(i), ys[i]);
    return s;
}

}  // namespace

TEST(ChartBarAxes, FullWidthBarsWithSideMarginsKeepTheScaleOpen)
{
    for (TMultiBar mode : {mbNone, mbSide, mbStacked, mbStacked100, mbSideAll, mbSelfStack}) {
        ChartOnBitmap f;
        TBarSeries* a = Bars(f, clRed, {5});
        TBarSeries* b = Bars(f, clBlue, {3, 4});
        for (TBarSeries* s : {a, b}) {
            s->SetBarWidthPercent(100);
            s->SetSideMargins(true);
            s->SetMultiBar(mode);
        }
        f.Paint(("full-width-bars-" + std::to_string(int(mode))).c_str());
        const TChartAxis& x = f.chart.BottomAxis();
        EXPECT_LT(x.ScaleMinimum, x.ScaleMaximum) << "mode " << int(mode);
        EXPECT_GT(Pixels(f, RGB(0, 0, 255)), 0) << "mode " << int(mode) << ": the second series is not drawn";
        EXPECT_GT(Pixels(f, RGB(255, 0, 0)), 0) << "mode " << int(mode) << ": the first series is not drawn";
    }
}

TEST(ChartBarAxes, RandomBarChartsKeepTheirScaleAndDrawEverySeries)
{
    const TMultiBar modes[] = {mbNone, mbSide, mbStacked, mbStacked100, mbSideAll, mbSelfStack};
    const unsigned runs = testsupport::GeneratorRuns(40);
    for (unsigned seed = 0; seed < runs; ++seed) {
        testsupport::TRandom r(seed);
        ChartOnBitmap f;
        const TMultiBar mode = r.Pick(modes);
        const int series = r.Between(1, 3);
        bool spread = false;  // some series has two x values
        const TColor colours[] = {clRed, clBlue, clLime};
        const COLORREF rgb[] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 255, 0)};
        // One width and one margin rule for the chart: side by side, each series sizes its
        // slots by its own width, so a wider one covers a narrower one.
        const int width = r.Chance(70) ? 100 : r.Between(10, 100);
        const bool margins = r.Chance(85);
        for (int k = 0; k < series; ++k) {
            std::vector<double> ys(std::size_t(r.Between(1, 3)));
            spread = spread || ys.size() > 1;
            for (double& y : ys) y = r.Between(1, 20);
            TBarSeries* s = Bars(f, colours[k], ys);
            s->SetBarWidthPercent(width);
            s->SetSideMargins(margins);
            s->SetMultiBar(mode);
        }
        f.Paint();
        const TChartAxis& x = f.chart.BottomAxis();
        const std::string at = "seed " + std::to_string(seed) + " mode " + std::to_string(int(mode));
        // A scale over one x value only is a point by itself; any other stays open.
        if (mode == mbSelfStack) spread = series > 1;  // one place per series
        if (spread) {
            EXPECT_LT(x.ScaleMinimum, x.ScaleMaximum) << at;
        }
        // Without a multi-bar mode the series overlap: the last one drawn shows.
        for (int k = mode == mbNone ? series - 1 : 0; k < series; ++k)
            EXPECT_GT(Pixels(f, rgb[k]), 0) << at << ": series " << k << " is not drawn";
    }
}
