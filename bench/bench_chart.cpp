// Chart repaint cost: a result graph of 9 line series × 1,000 points with four axes
// (two of them custom) and a legend with check boxes, drawn into its off-screen buffer; and
// a chart whose left axis title is 30,000 letters turned a quarter, outlined and filled with
// a gradient, of which about 15 show, beside the same title straight on the bottom axis and
// turned by other angles.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "GuiBenchMain.h"
#include "platform/TestRig.h"
#include "platform/graphics/GDI.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartLineSeries.h"

namespace {

std::unique_ptr<chart::TChart> Graph()
{
    using namespace chart;
    auto c = std::make_unique<TChart>(nullptr);
    c->SetBounds(0, 0, 664, 420);
    c->SetView3D(false);
    c->SetColor(platform::clWhite);
    c->Title().SetCaption("Hydrostatics");
    c->Legend().SetCheckBoxes(true);
    c->SetMarginUnits(muPixels);
    c->SetMarginBottom(100);
    TChartAxis* extra[2];
    for (int k = 0; k < 2; ++k) {
        extra[k] = c->CustomAxes().Add();
        extra[k]->SetHorizontal(true);
        extra[k]->SetPosUnits(muPixels);
        extra[k]->SetPositionPercent(k == 0 ? -34 : -70);
    }
    for (int s = 0; s < 9; ++s) {
        auto* series = new THorizLineSeries(c.get());
        series->SetTitle("Curve " + std::to_string(s + 1));
        series->Pointer().SetVisible(std::getenv("NOPTR") == nullptr);
        series->Pointer().SetSize(2);
        c->AddSeries(series);
        if (s < 2) series->SetCustomHorizAxis(extra[s]);
        series->BeginUpdate();
        for (int i = 0; i < 1000; ++i) series->AddXY((s + 1) * 10 * std::sin(i * 0.003) + s, i * 0.01);
        series->EndUpdate();
    }
    return c;
}

void BM_ChartRepaint(benchmark::State& state)
{
    platform::EnsurePlatform();
    auto c = Graph();
    platform::TBitmap target(664, 420);
    for (auto _ : state) {
        c->ChartCanvas()->Invalidate();
        c->Draw(target.Canvas(), {0, 0, 664, 420});
    }
}
BENCHMARK(BM_ChartRepaint)->Unit(benchmark::kMillisecond);

// An axis title of 30,000 letters, outlined and filled with a gradient: the left axis's
// turned by angle, or the bottom axis's straight (angle 0), the gradient running in the given
// direction. "elements" counts the points and curve controls of the letters' paths per drawing.
void StyledTitle(benchmark::State& state, int angle, chart::TGradientDirection direction = chart::gdTopBottom)
{
    const bool turned = angle != 0;
    using namespace chart;
    platform::EnsurePlatform();
    auto c = std::make_unique<TChart>(nullptr);
    c->SetBounds(0, 0, 400, 300);
    c->SetView3D(false);
    auto* series = new TLineSeries(c.get());
    c->AddSeries(series);
    for (int i = 0; i < 5; ++i) series->AddXY(i, i % 3);
    TChartAxisTitle& t = turned ? c->LeftAxis().Title() : c->BottomAxis().Title();
    t.SetCaption(std::string(30000, 'M'));
    t.SetAngle(angle);
    t.Font().SetHeight(-20);
    t.Font().Gradient()->SetVisible(true);
    t.Font().Gradient()->SetDirection(direction);
    t.Font().Gradient()->SetOutline(true);
    t.Font().OutLine()->SetVisible(true);
    platform::TBitmap target(400, 300);
    const std::uint64_t before = platform::PathElementsClosed();
    for (auto _ : state) {
        c->ChartCanvas()->Invalidate();
        c->Draw(target.Canvas(), {0, 0, 400, 300});
    }
    state.counters["elements"] = double(platform::PathElementsClosed() - before) / double(state.iterations());
}

void BM_ChartTurnedStyledTitle(benchmark::State& state) { StyledTitle(state, 90); }
BENCHMARK(BM_ChartTurnedStyledTitle)->Unit(benchmark::kMillisecond);

void BM_ChartStraightStyledTitle(benchmark::State& state) { StyledTitle(state, 0); }
BENCHMARK(BM_ChartStraightStyledTitle)->Unit(benchmark::kMillisecond);

// The same title at other angles.
void BM_ChartSlantedStyledTitle(benchmark::State& state) { StyledTitle(state, int(state.range(0))); }
BENCHMARK(BM_ChartSlantedStyledTitle)->Arg(270)->Arg(45)->Arg(30)->Unit(benchmark::kMillisecond);

// The straight title with its gradient from the centre, from a corner or along a diagonal,
// each over the rectangle of the whole line.
void BM_ChartStraightStyledTitleByDirection(benchmark::State& state)
{
    StyledTitle(state, 0, chart::TGradientDirection(state.range(0)));
}
BENCHMARK(BM_ChartStraightStyledTitleByDirection)
    ->Arg(chart::gdFromCenter)
    ->Arg(chart::gdFromTopLeft)
    ->Arg(chart::gdFromBottomLeft)
    ->Arg(chart::gdDiagonalUp)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv); }
