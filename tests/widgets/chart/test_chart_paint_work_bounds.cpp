// A chart's paint costs what its pixels allow, whatever a count, width or size it is given:
// the panel's bevel, a smooth legend shadow, an axis' minor ticks; and a logarithmic axis
// ends its paint whatever its base.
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
#include "support/DrawingBudget.h"
#include "support/ForkedCase.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartLineSeries.h"

using namespace chart;
using namespace platform;

namespace {

struct PaintCase {
    const char* name;
    std::function<void(TChart&)> set;
};

// A 400 x 300 chart with two line series of 20 points and its legend.
std::unique_ptr<charttest::ChartOnHost> TwoLines()
{
    auto on = std::make_unique<charttest::ChartOnHost>();
    for (int k = 0; k < 2; ++k) {
        auto* s = new TLineSeries(on->host.get());
        s->SetTitle("Curve " + std::to_string(k));
        on->chart->AddSeries(s);
        for (int i = 0; i < 20; ++i) s->AddXY(i + 1, (k + 1) * (i + 1));
    }
    return on;
}

// Drawing calls for the plain chart, counted once: each case may add a few per pixel of the
// chart's edges on top of it.
long PlainCount()
{
    auto on = TwoLines();
    TBitmap bmp(400, 300);
    testsupport::DrawingBudget count(*bmp.Canvas(), LONG_MAX);
    count.Within([&] { on->chart->Draw(bmp.Canvas(), {0, 0, 400, 300}); });
    return count.Count();
}

}  // namespace

TEST(ChartPaintWorkBounds, CountsWidthsAndSizesCostOnlyThePixels)
{
    const long budget = 2 * PlainCount() + 4 * (400 + 300);
    const PaintCase cases[] = {
        {"as it is", [](TChart&) {}},
        {"bevel 3 wide",
         [](TChart& c) {
             c.SetBevelOuter(bvRaised);
             c.SetBevelWidth(3);
         }},
        {"bevel 20,000,000 wide",
         [](TChart& c) {
             c.SetBevelOuter(bvRaised);
             testsupport::SetLargestTaken([&](int n) { c.SetBevelWidth(std::min(n, 20000000)); });
         }},
        {"bevel INT_MAX wide",
         [](TChart& c) {
             c.SetBevelOuter(bvLowered);
             testsupport::SetLargestTaken([&](int n) { c.SetBevelWidth(n); });
         }},
        {"smooth legend shadow 20,000,000 down",
         [](TChart& c) {
             c.Legend().Shadow()->SetSmooth(true);
             testsupport::SetLargestTaken([&](int n) { c.Legend().Shadow()->SetVertSize(std::min(n, 20000000)); });
         }},
        {"smooth legend shadow 20,000,000 across",
         [](TChart& c) {
             c.Legend().Shadow()->SetSmooth(true);
             testsupport::SetLargestTaken([&](int n) { c.Legend().Shadow()->SetHorizSize(std::min(n, 20000000)); });
         }},
        {"minor ticks 10,000,000", [](TChart& c) { testsupport::SetLargestTaken([&](int n) { c.LeftAxis().SetMinorTickCount(std::min(n, 10000000)); }); }},
        {"minor ticks INT_MAX", [](TChart& c) { testsupport::SetLargestTaken([&](int n) { c.BottomAxis().SetMinorTickCount(n); }); }},
    };
    for (const PaintCase& k : cases) {
        auto on = TwoLines();
        k.set(*on->chart);
        TBitmap bmp(400, 300);
        testsupport::DrawingBudget count(*bmp.Canvas(), budget);
        EXPECT_TRUE(count.Within([&] { on->chart->Draw(bmp.Canvas(), {0, 0, 400, 300}); }))
            << k.name << ": " << count.Count() << " calls";
    }
}

// The guard only keeps a paint that never ends from holding the suite: a paint takes milliseconds.
TEST(ChartPaintWorkBounds, ALogarithmicAxisEndsItsPaintWhateverItsBase)
{
    for (double base : {10.0, 0.5, 1e-300, 1.0000001}) {
        const testsupport::ForkedResult r = testsupport::RunForked(
            [base]() -> std::string {
                auto on = TwoLines();
                for (TChartAxis* a : {&on->chart->LeftAxis(), &on->chart->BottomAxis()}) {
                    a->SetLogarithmic(true);
                    a->SetLogarithmicBase(base);
                }
                TBitmap bmp(400, 300);
                on->chart->Draw(bmp.Canvas(), {0, 0, 400, 300});
                return "";
            },
            15);
        EXPECT_TRUE(r.ok()) << "base " << base << ": " << r.Describe();
    }
}
