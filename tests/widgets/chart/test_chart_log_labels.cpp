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

struct LogDrawn {
    std::vector<std::string> texts;
    std::vector<int> at;  // each label's pixel along a horizontal axis
    int start = 0, end = 0;
};

LogDrawn DrawLog(double min, double max, double base, bool onAxis, bool inverted = false, bool horizontal = false)
{
    ChartOnBitmap f;
    TChartAxis& a = horizontal ? f.chart.BottomAxis() : f.chart.LeftAxis();
    a.SetLabelStyle(talValue);
    a.SetMinMax(min, max);
    a.SetLogarithmicBase(base);
    a.SetLogarithmic(true);
    a.SetLabelsSeparation(0);
    a.SetLabelsOnAxis(onAxis);
    a.SetInverted(inverted);
    LogDrawn d;
    a.OnDrawLabel = [&](TChartAxis*, int& x, int&, int&, std::string& t, bool&) {
        d.texts.push_back(t);
        d.at.push_back(x);
    };
    f.Paint();
    a.OnDrawLabel = nullptr;
    d.start = a.StartPixel;
    d.end = a.EndPixel;
    return d;
}

std::vector<std::string> LogLabels(double min, double max, double base, bool onAxis, bool inverted = false,
                                   int* start = nullptr, int* end = nullptr)
{
    LogDrawn d = DrawLog(min, max, base, onAxis, inverted);
    if (start) *start = d.start;
    if (end) *end = d.end;
    return d.texts;
}

}  // namespace

// The labels run from the replaced minimum 0.1 by the base (0.1, 0.2, 0.4 ..), not from the
// rounded power 0.125. The scale still maps from ln 0 = 0, so 1 lies on the axis' end and the
// labels below it past that end: only 1.6, 3.2 and 6.4 (base 2) land on the axis.
TEST(ChartLogLabels, AReplacedMinimumStartsTheLabels)
{
    EXPECT_EQ(LogLabels(0, 10, 2, true), (std::vector<std::string>{"1.6", "3.2", "6.4"}));
    EXPECT_EQ(LogLabels(0, 10, std::exp(1.0), true), (std::vector<std::string>{"2.009", "5.46"}));
    EXPECT_EQ(LogLabels(0, 10, 2, false), (std::vector<std::string>{"1.6", "3.2", "6.4"}));
}

// With LabelsOnAxis on, 0.1 .. 0.8 were drawn below the axis' end, the lowest a whole axis'
// length past it. No label of any value sequence lies past either end, horizontal or
// vertical, inverted or not.
TEST(ChartLogLabels, AReplacedMinimumDrawsNoLabelPastTheAxisEnds)
{
    for (bool horizontal : {false, true})
        for (bool inverted : {false, true})
            for (bool onAxis : {true, false}) {
                const LogDrawn d = DrawLog(0, 10, 2, onAxis, inverted, horizontal);
                const std::string what = std::string(horizontal ? "bottom" : "left") + (inverted ? " inverted" : "") +
                                         (onAxis ? "" : ", labels off the ends");
                std::vector<std::string> sorted = d.texts;
                std::sort(sorted.begin(), sorted.end());
                EXPECT_EQ(sorted, (std::vector<std::string>{"1.6", "3.2", "6.4"})) << what;
                if (horizontal)
                    for (int x : d.at) {
                        EXPECT_GE(x, d.start) << what;
                        EXPECT_LE(x, d.end) << what;
                    }
            }
}

// Labels handed in by OnGetNextAxisLabel are placed as the sequences' own: on the axis,
// strictly inside it with LabelsOnAxis off, never past an end the mapping puts them beyond.
TEST(ChartLogLabels, HandedInLabelsArePlacedAsTheSequencesOwn)
{
    struct Case {
        bool logarithmic, onAxis;
        std::vector<double> values;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {false, true, {0, 5, 10}, {"0", "5", "10"}},
        {false, false, {0, 5, 10}, {"5"}},
        {true, true, {0.5, 1, 2, 10}, {"1", "2", "10"}},
        {true, false, {0.5, 1, 2, 10}, {"2"}},
    };
    for (const Case& c : cases) {
        ChartOnBitmap f;
        TChartAxis& a = f.chart.BottomAxis();
        a.SetLabelStyle(talValue);
        a.SetMinMax(0, 10);
        if (c.logarithmic) a.SetLogarithmic(true);
        a.SetLabelsOnAxis(c.onAxis);
        f.chart.OnGetNextAxisLabel = [&](TChartAxis* sender, int i, double& v, bool& stop) {
            if (sender != &a) return;
            stop = i >= int(c.values.size());
            if (!stop) v = c.values[std::size_t(i)];
        };
        EXPECT_EQ(f.Labels(a), c.want) << (c.logarithmic ? "log" : "linear") << (c.onAxis ? "" : ", labels off the ends");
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
// pass met no value within the scale; vertical or horizontal, inverted or not, with the
// labels on the ends or not, and never a label past either end of the axis.
TEST(ChartLogLabels, RandomLogarithmicAxesFollowTheSequence)
{
    const double bases[] = {2, 10, std::exp(1.0), 3};
    const unsigned runs = testsupport::GeneratorRuns(60);
    for (unsigned seed = 0; seed < runs; ++seed) {
        testsupport::TRandom r(seed);
        const double base = r.Pick(bases);
        const double min = r.Chance(25) ? 0 : std::pow(10.0, r.Between(-20, 20) / 10.0) * (r.Chance(20) ? 1 : 1.37);
        const double max = min + std::pow(10.0, r.Between(-10, 30) / 10.0);
        // A vertical axis maps ln(value) from its bottom end (its top end when inverted), a
        // horizontal one from its left end (its right end when inverted), counting an end of
        // 0 as ln 0 = 0, and every value to the centre when the two logarithms are equal.
        // Labels are drawn on the axis' pixels, the ends included, and only strictly inside
        // them with LabelsOnAxis off.
        const bool onAxis = r.Chance(50);
        const bool inverted = r.Chance(50);
        const bool horizontal = r.Chance(30);
        const LogDrawn drawn = DrawLog(min, max, base, onAxis, inverted, horizontal);
        const int start = drawn.start, end = drawn.end;
        const double logMin = min > 0 ? std::log(min) : 0, logMax = std::log(max);
        auto pixel = [&](double x) {
            if (logMax == logMin) return (start + end) / 2;
            const double t = inverted ? logMax - std::log(x) : std::log(x) - logMin;
            const int d = int(std::nearbyint((end - start) / (logMax - logMin) * t));
            return horizontal ? start + d : end - d;
        };
        auto inside = [&](double x) {
            const int p = pixel(x);
            return onAxis ? start <= p && p <= end : start < p && p < end;
        };
        const double lo = min == 0 ? 0.1 : min;
        // The nearest power, a half to the even exponent.
        double v = min == 0 ? 0.1 : std::pow(base, std::nearbyint(std::log(min) / std::log(base)));
        std::vector<double> want;
        bool placed = false;
        for (double x = v; x <= max * (1 + 1e-12); x *= base)
            if (x >= lo * (1 - 1e-12)) {
                placed = true;
                if (inside(x)) want.push_back(x);
            }
        if (!placed) {
            const double d = std::pow(base, std::log(v) / std::log(base) - 1);
            for (double x = v; x <= max * (1 + 1e-12) && want.size() < 2000; x += d)
                if (x >= lo * (1 - 1e-12) && inside(x)) want.push_back(x);
        }
        if (want.size() > 200) continue;  // more labels than the chart's pixels
        const std::string what = "seed " + std::to_string(seed) + ": " + std::to_string(min) + " .. " +
                                 std::to_string(max) + " base " + std::to_string(base) +
                                 (horizontal ? ", horizontal" : "") + (onAxis ? "" : ", labels off the ends") +
                                 (inverted ? ", inverted" : "");
        // The labels' texts carry up to three decimals and thousand separators.
        std::vector<double> got, wantText;
        for (std::string t : drawn.texts) {
            t.erase(std::remove(t.begin(), t.end(), ','), t.end());
            got.push_back(std::stod(t));
        }
        for (double x : want) wantText.push_back(std::round(x * 1000) / 1000);
        EXPECT_EQ(got, wantText) << what;
        if (horizontal && got.size() == want.size())
            for (std::size_t i = 0; i < want.size(); ++i) {
                EXPECT_EQ(drawn.at[i], pixel(want[i])) << what << " label " << i;
                EXPECT_TRUE(start <= drawn.at[i] && drawn.at[i] <= end) << what << " label " << i;
            }
    }
}
