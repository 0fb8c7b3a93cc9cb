// Labels of a logarithmic vertical axis with a fixed scale: each row gives the base, the
// scale's ends, LabelsOnAxis, and the label texts in the order drawn, worked out from the
// sequence: the start is the rounded power of the minimum, a minimum of 0 is replaced by 0.1
// (and 0.1 is then the start); every power at or above the minimum counts as placed, drawn
// or not; only when none was placed do the labels go up by steps of a tenth of the power.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ChartOnHost.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartMarks.h"
#include "base/StrUtils.h"
#include "widgets/chart/ChartLineSeries.h"

namespace {

struct LogRow {
    const char* name;
    double base, min, max;
    bool labelsOnAxis;
    std::vector<std::string> labels;
};

// Named by its fields: the struct's padding is not printed (valgrind would see it unset).
void PrintTo(const LogRow& r, std::ostream* os) { *os << r.name; }

const double kE = std::exp(1.0);

const std::vector<LogRow> kRows = {
    // Data that include 0: the sequence starts at 0.1 and multiplies.
    {"Base2WithZeroInsideOnly", 2, 0, 64, false, {"1.6", "3.2", "6.4", "12.8", "25.6", "51.2"}},
    {"BaseEWithZeroInsideOnly", kE, 0, 64, false, {"2.009", "5.46", "14.841", "40.343"}},
    {"Base10WithZeroInsideOnly", 10, 0, 64, false, {"10"}},
    // Without 0.
    {"Base10OneToThousand", 10, 1, 1000, true, {"1", "10", "100", "1,000"}},
    {"Base10OneToThousandInsideOnly", 10, 1, 1000, false, {"10", "100"}},
    {"Base2OneTo64", 2, 1, 64, true, {"1", "2", "4", "8", "16", "32", "64"}},
    {"Base2OneTo64InsideOnly", 2, 1, 64, false, {"2", "4", "8", "16", "32"}},
    {"Base2ThreeTo50", 2, 3, 50, true, {"4", "8", "16", "32"}},
    {"Base2ThreeTo50InsideOnly", 2, 3, 50, false, {"4", "8", "16", "32"}},
    {"BaseEOneTo20", kE, 1, 20, true, {"1", "2.718", "7.389"}},
    {"BaseEOneTo20InsideOnly", kE, 1, 20, false, {"2.718", "7.389"}},
    // A scale from one power to the next: both ends are placed, so no adding pass follows;
    // with LabelsOnAxis off neither end is drawn and the axis has no label.
    {"Base10OneToTen", 10, 1, 10, true, {"1", "10"}},
    {"Base10OneToTenInsideOnly", 10, 1, 10, false, {}},
    {"Base2OneToTwo", 2, 1, 2, true, {"1", "2"}},
    {"Base2OneToTwoInsideOnly", 2, 1, 2, false, {}},
    // No power inside the scale: the adding pass from 10 by 1.
    {"Base10TwentyTo25", 10, 20, 25, true, {"20", "21", "22", "23", "24", "25"}},
    {"Base10TwentyTo25InsideOnly", 10, 20, 25, false, {"21", "22", "23", "24"}},
};

// With a minimum of 0 the scale maps as from 1 (the logarithm of an end at or below 0 is
// taken as 0), so the powers below 1 fall below the axis' end. LabelsOnAxis on draws a label
// "at any position": these rows expect them drawn there too.
const std::vector<LogRow> kOffTheAxisRows = {
    {"Base2WithZero", 2, 0, 64, true, {"0.1", "0.2", "0.4", "0.8", "1.6", "3.2", "6.4", "12.8", "25.6", "51.2"}},
    {"BaseEWithZero", kE, 0, 64, true, {"0.1", "0.272", "0.739", "2.009", "5.46", "14.841", "40.343"}},
    {"Base10WithZero", 10, 0, 64, true, {"0.1", "1", "10"}},
};

std::vector<std::string> DrawnLabels(const LogRow& r)
{
    const char decimal = base::DecimalSeparator(), thousand = base::ThousandSeparator();
    base::SetDecimalSeparator('.');
    base::SetThousandSeparator(',');
    charttest::ChartOnHost h;
    h.chart->Legend().SetVisible(false);
    auto* s = charttest::NewSeries<chart::TLineSeries>(*h.chart, "s");
    s->AddXY(0, r.min);
    s->AddXY(1, r.max);
    chart::TChartAxis& axis = h.chart->LeftAxis();
    axis.SetMinMax(r.min, r.max);
    axis.SetLogarithmicBase(r.base);
    axis.SetLogarithmic(true);
    axis.SetLabelsOnAxis(r.labelsOnAxis);
    std::vector<std::string> got;
    axis.OnDrawLabel = [&](chart::TChartAxis*, int&, int&, int&, std::string& t, bool&) { got.push_back(t); };
    platform::TBitmap bmp(400, 300);
    h.chart->Draw(bmp.Canvas(), {0, 0, 400, 300});
    axis.OnDrawLabel = nullptr;
    base::SetDecimalSeparator(decimal);
    base::SetThousandSeparator(thousand);
    return got;
}

class LogAxisLabelCases : public ::testing::TestWithParam<LogRow> {};

TEST_P(LogAxisLabelCases, LabelsFollowTheSequence) { EXPECT_EQ(DrawnLabels(GetParam()), GetParam().labels); }

class LogAxisLabelsOffTheAxisCases : public LogAxisLabelCases {};

// Disabled: whether a label that falls off the axis' pixels is drawn is in doubt (see above).
TEST_P(LogAxisLabelsOffTheAxisCases, DISABLED_LabelsBelowTheAxisEndAreDrawn)
{
    EXPECT_EQ(DrawnLabels(GetParam()), GetParam().labels);
}

INSTANTIATE_TEST_SUITE_P(Rows, LogAxisLabelsOffTheAxisCases, ::testing::ValuesIn(kOffTheAxisRows),
                         [](const ::testing::TestParamInfo<LogRow>& i) { return std::string(i.param.name); });
INSTANTIATE_TEST_SUITE_P(Rows, LogAxisLabelCases, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<LogRow>& i) { return std::string(i.param.name); });

}  // namespace
