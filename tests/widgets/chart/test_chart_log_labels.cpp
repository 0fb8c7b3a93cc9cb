// Logarithmic label sequences: a replaced minimum starts the labels itself, and a power on
// an end of the scale counts as placed, so that no adding pass floods the axis. The
// generator draws random logarithmic axes and holds the labels to a model of the sequence
// worked out over values alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TestChart.h"
#include "support/Generators.h"
#include "widgets/chart/ChartSeries.h"

using namespace chart;
using charttest::ChartOnBitmap;

namespace {

std::vector<std::string> LogLabels(double min, double max, double base, bool onAxis, bool inverted = false,
                                   int* start = nullptr, int* end = nullptr)
{
    ChartOnBitmap f;
    TChartAxis& a = f.chart.LeftAxis();
    a.SetLabelStyle(talValue);
    a.SetMinMax(min, max);
    a.SetLogarithmicBase(base);
    a.SetLogarithmic(true);
    a.SetLabelsSeparation(0);
    a.SetLabelsOnAxis(onAxis);
    a.SetInverted(inverted);
    std::vector<std::string> labels = f.Labels(a);
    if (start) *start = a.StartPixel;
    if (end) *end = a.EndPixel;
    return labels;
}

}  // namespace

TEST(ChartLogLabels, AReplacedMinimumStartsTheLabels)
{
    for (double base : {2.0, std::exp(1.0)}) {
        const std::vector<std::string> labels = LogLabels(0, 10, base, true);
        ASSERT_GE(labels.size(), 3u) << base;
        EXPECT_EQ(labels[0], "0.1") << base;
        EXPECT_EQ(labels[1], base == 2 ? "0.2" : "0.272") << base;
    }
}

TEST(ChartLogLabels, APowerOnTheScaleStartCountsAsPlaced)
{
    // 1 .. 9 on base 10: the power 1 falls on the axis end, where no label is drawn with
    // LabelsOnAxis off; no adding pass of 0.1 steps follows.
    EXPECT_TRUE(LogLabels(1, 9, 10, false).empty());
    EXPECT_EQ(LogLabels(1, 9, 10, true), std::vector<std::string>{"1"});
    // Without any power within the scale the adding pass still labels it, in tenths of
    // the power below: 2, 2.1, .. 5.
    EXPECT_EQ(LogLabels(2, 5, 10, true).size(), 31u);
}

// The model: the start (the replaced minimum, or the power nearest the minimum), the
// multiplying pass over the values within the scale, and the adding pass only when that
// pass met no value within the scale; inverted or not, with the labels on the ends or not.
TEST(ChartLogLabels, RandomLogarithmicAxesFollowTheSequence)
{
    const double bases[] = {2, 10, std::exp(1.0), 3};
    const unsigned runs = testsupport::GeneratorRuns(60);
    for (unsigned seed = 0; seed < runs; ++seed) {
        testsupport::TRandom r(seed);
        const double base = r.Pick(bases);
        const double min = r.Chance(25) ? 0 : std::pow(10.0, r.Between(-20, 20) / 10.0) * (r.Chance(20) ? 1 : 1.37);
        const double max = min + std::pow(10.0, r.Between(-10, 30) / 10.0);
        // With LabelsOnAxis off only the values strictly inside the axis' pixels are drawn;
        // a vertical axis maps ln(value) from its bottom end (its top end when inverted),
        // counting an end of 0 as ln 0 = 0, and every value to the centre when the two
        // logarithms are equal.
        const bool onAxis = r.Chance(50);
        const bool inverted = r.Chance(50);
        int start = 0, end = 0;
        std::vector<std::string> drawn = LogLabels(min, max, base, onAxis, inverted, &start, &end);
        const double logMin = min > 0 ? std::log(min) : 0, logMax = std::log(max);
        auto inside = [&](double x) {
            const double t = inverted ? logMax - std::log(x) : std::log(x) - logMin;
            const int p = logMax == logMin ? (start + end) / 2
                                           : end - int(std::nearbyint((end - start) / (logMax - logMin) * t));
            return onAxis || (start < p && p < end);
        };
        const double lo = min == 0 ? 0.1 : min;
        // The nearest power, a half to the even exponent.
        double v = min == 0 ? 0.1 : std::pow(base, std::nearbyint(std::log(min) / std::log(base)));
        std::vector<double> want;
        bool placed = false;
        for (double x = v; x <= max * (1 + 1e-12); x *= base)
            if (x >= lo * (1 - 1e-12)) {
                placed = true;
                if (inside(x)) want.push_back(std::round(x * 1000) / 1000);
            }
        if (!placed) {
            const double d = std::pow(base, std::log(v) / std::log(base) - 1);
            for (double x = v; x <= max * (1 + 1e-12) && want.size() < 2000; x += d)
                if (x >= lo * (1 - 1e-12) && inside(x)) want.push_back(std::round(x * 1000) / 1000);
        }
        if (want.size() > 200) continue;  // more labels than the chart's pixels
        // The labels' texts carry up to three decimals and thousand separators.
        std::vector<double> got;
        for (std::string t : drawn) {
            t.erase(std::remove(t.begin(), t.end(), ','), t.end());
            got.push_back(std::stod(t));
        }
        EXPECT_EQ(got, want) << "seed " << seed << ": " << min << " .. " << max << " base " << base
                             << (onAxis ? "" : ", labels off the ends") << (inverted ? ", inverted" : "");
    }
}
