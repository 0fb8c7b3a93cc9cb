// Axis scale, mapping, label steps and texts, errors and drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "TestChart.h"
#include "widgets/chart/ChartConst.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartSeries.h"

using namespace chart;
using namespace platform;
using charttest::TestChart;

using Fixture = charttest::ChartOnBitmap;

// Each pair holds a step and the next one above it in the series 1, 2, 5 times a power of ten. A
// step already in the series still moves on, so 5 gives 10, while 4.9 stops at 5 and 37 at 50.
TEST(ChartAxisSteps, NextNiceStep)
{
    const double cases[][2] = {{1, 2}, {2, 5}, {4.9, 5}, {5, 10}, {0.3, 0.5}, {37, 50}, {100, 200}, {0.02, 0.05}};
    // The tolerance is there because steps such as 0.05 have no exact binary form.
    for (auto& c : cases) EXPECT_NEAR(NextNiceStep(c[0]), c[1], 1e-12) << c[0];
}

TEST(ChartAxisSteps, IncrementForLabelSize)
{
    Fixture f;
    TChartAxis& a = f.chart.BottomAxis();
    // The scale and the pixel ends are written straight into the fields, so what the axis derives
    // from them must be recalculated by hand before a step is asked for.
    a.ScaleMinimum = 0;
    a.ScaleMaximum = 100;
    a.StartPixel = 0;
    a.EndPixel = 300;
    a.RecalcSizeCenter();
    // With a separation the step is raised to one of the 1-2-5 series, here 10.
    EXPECT_DOUBLE_EQ(a.CalcXYIncrement(20), 10);
    a.SetLabelsSeparation(0);
    // 300 pixels hold 15 labels of 20 pixels, and the range is divided by one more than that: 100
    // / 16 = 6.25.
    EXPECT_NEAR(a.CalcXYIncrement(20), 100.0 / 16, 1e-12);  // not nice without separation
    a.SetLabelsSeparation(10);
    a.ScaleMaximum = 10;
    a.InternalCalcRange();
    // Over a range of 10 the desired 2.5 makes 4 steps, which 4 labels allow. For 3 labels it
    // moves to the next nice step, 5, and for 1 label on to 10, because 5 would still make 2
    // steps.
    a.SetDesiredIncrement(2.5);
    EXPECT_DOUBLE_EQ(a.CalcLabelsIncrement(4), 2.5);
    EXPECT_DOUBLE_EQ(a.CalcLabelsIncrement(3), 5);
    EXPECT_DOUBLE_EQ(a.CalcLabelsIncrement(1), 10);
    a.SetDesiredIncrement(0);
    // With no desired increment and no range there is nothing to divide, and the step must still
    // come out as a usable 1 and not 0.
    a.ScaleMaximum = 0;
    a.InternalCalcRange();
    EXPECT_DOUBLE_EQ(a.CalcLabelsIncrement(5), 1);  // zero range
}

// The most labels an int can ask for still gives the range's share, not a step that wrapped
// below zero.
TEST(ChartAxisSteps, IncrementForTheLargestLabelCount)
{
    const struct {
        int separation;
        // The divisor is the largest int plus one, 2147483648, which no int can hold. The plain
        // share is about 465.66, and with a separation it is raised to the nice step 500.
        double step;
    } cases[] = {{0, 1e12 / 2147483648.0}, {10, 500}};
    for (const auto& c : cases) {
        Fixture f;
        TChartAxis& a = f.chart.LeftAxis();
        a.ScaleMinimum = 0;
        a.ScaleMaximum = 1e12;
        a.SetLabelsSeparation(c.separation);
        a.InternalCalcRange();
        EXPECT_NEAR(a.CalcLabelsIncrement(std::numeric_limits<int>::max()), c.step, 1e-6) << c.separation;
    }
}

// The labels run from the maximum down. With the first label rounded, -3.5..7 in steps of 2 starts
// at 6, the highest multiple of 2 within the range; unrounded it starts at 7 itself. Both stop
// before passing the minimum: after -2 would come -4, after -3 would come -5.
TEST(ChartAxisLabels, ValueSequences)
{
    struct Case {
        double min, max, inc;
        bool roundFirst;
        std::vector<std::string> texts;
    } cases[] = {
        {-3.5, 7, 2, true, {"6", "4", "2", "0", "-2"}},
        {-3.5, 7, 2, false, {"7", "5", "3", "1", "-1", "-3"}},
        {0, 1000, 250, true, {"1,000", "750", "500", "250", "0"}},
    };
    for (const Case& c : cases) {
        Fixture f;
        TChartAxis& a = f.chart.LeftAxis();
        // The chart has no series, and with the default style such an axis has no labels, as
        // AxisWithoutActiveSeriesHasNoLabels shows. Asking for values makes the labels come from
        // the scale alone.
        a.SetLabelStyle(talValue);
        a.SetMinMax(c.min, c.max);
        a.SetDesiredIncrement(c.inc);
        a.SetRoundFirstLabel(c.roundFirst);
        EXPECT_EQ(f.Labels(a), c.texts) << c.min << ".." << c.max;
    }
}

// The expected width is worked out here from the texts actually drawn, so a measurement that looks
// just at the two ends of the scale fails on the first row.
TEST(ChartAxisLabels, MaxLabelsWidthMeasuresEveryLabelDrawn)
{
    struct Case {
        double min, max, inc;
    } cases[] = {
        {0, 1, 0.05},     // "0.55" is wider than "0" and "1"
        {0, 1000, 250},   // "1,000" is the widest: the ends decide
        {-3.5, 7, 0.5},   // "-3.5" against "7"
    };
    for (const Case& c : cases) {
        Fixture f;
        TChartAxis& a = f.chart.LeftAxis();
        a.SetLabelStyle(talValue);
        a.SetMinMax(c.min, c.max);
        a.SetDesiredIncrement(c.inc);
        const std::vector<std::string> labels = f.Labels(a);
        ASSERT_FALSE(labels.empty());
        TCanvas3D& cv = *f.chart.ChartCanvas();
        // The canvas measures with its current font, so the labels' font has to be set before the
        // widths are taken.
        cv.AssignFont(a.GetLabelsFont());
        int widest = 0;
        for (const std::string& t : labels) widest = std::max(widest, cv.TextWidth(t));
        // The tick positions are left over from the drawing. Their count must be the same after
        // MaxLabelsWidth, which walks the labels but may not add ticks of its own.
        const std::size_t ticks = a.TickPixels.size();
        // The axis adds the width of one space to the widest label.
        EXPECT_EQ(a.MaxLabelsWidth(), widest + cv.TextWidth(" ")) << c.min << ".." << c.max;
        EXPECT_EQ(a.TickPixels.size(), ticks);
    }
}

TEST(ChartAxisLabels, ZeroRangeGivesOneCentredLabel)
{
    Fixture f;
    TChartAxis& a = f.chart.LeftAxis();
    a.SetLabelStyle(talValue);
    // SetMinMax pushes equal ends 1e-10 apart, so this call alone leaves a tiny range. The maximum
    // is therefore set again past that widening, and the order of the two calls matters.
    a.SetMinMax(5, 5);
    a.InternalSetMaximum(5);  // an exact zero range
    std::vector<int> ys;
    // The handler is used as a probe: it runs for each label drawn and changes none of its
    // arguments, so the size of ys is the number of labels.
    a.OnDrawLabel = [&](TChartAxis*, int&, int& y, int&, std::string&, bool&) { ys.push_back(y); };
    f.Paint();
    ASSERT_EQ(ys.size(), 1u);
    EXPECT_EQ(a.TickPixels.front(), a.CenterPixel);
}

// A range of several decades is labelled at the powers of ten. 20..25 holds no power of ten, so
// the labels fall back to even steps, here of 1. Unlike the linear sequences these run upwards
// from the minimum.
TEST(ChartAxisLabels, LogarithmicSequences)
{
    struct Case {
        double min, max;
        std::vector<std::string> texts;
    } cases[] = {{1, 1000, {"1", "10", "100", "1,000"}}, {20, 25, {"20", "21", "22", "23", "24", "25"}}};
    for (const Case& c : cases) {
        Fixture f;
        TChartAxis& a = f.chart.LeftAxis();
        a.SetLabelStyle(talValue);
        a.SetMinMax(c.min, c.max);
        a.SetLogarithmic(true);
        a.SetLabelsSeparation(0);
        EXPECT_EQ(f.Labels(a), c.texts) << c.min;
    }
}

TEST(ChartAxisLabels, AxisWithoutActiveSeriesHasNoLabels)
{
    Fixture f;
    EXPECT_TRUE(f.Labels(f.chart.LeftAxis()).empty());
    TChartSeries* s = new TChartSeries();
    f.chart.AddSeries(s);
    s->AddXY(0, 10);
    s->AddXY(1, 20);
    EXPECT_FALSE(f.Labels(f.chart.LeftAxis()).empty());
    // The series keeps its points and stays on the chart, yet an inactive series counts for the
    // labels as if there were none.
    s->SetActive(false);
    EXPECT_TRUE(f.Labels(f.chart.LeftAxis()).empty());
}

TEST(ChartAxisLabels, TextsFormatsAndMultiLine)
{
    Fixture f;
    TChartAxis& a = f.chart.LeftAxis();
    // The default format keeps at most three decimals and rounds the last one, so .5678 becomes
    // .568.
    EXPECT_EQ(a.LabelValue(1234.5678), "1,234.568");
    EXPECT_FALSE(a.IsAxisValuesFormatStored());
    a.SetValuesFormat("0.0");
    EXPECT_EQ(a.LabelValue(2), "2.0");
    EXPECT_TRUE(a.IsAxisValuesFormatStored());
    // Writing the default format back makes it count as not stored again: what decides is the
    // format's value, not whether the setter was called.
    a.SetValuesFormat("#,##0.###");
    EXPECT_FALSE(a.IsAxisValuesFormatStored());
    a.SetLabelsMultiLine(true);
    // Multi-line labels break at spaces, and this text has none, so it comes back unchanged.
    EXPECT_EQ(a.LabelValue(1000), "1,000");
    // The handler's text is split too, which shows that the break is made after the event has had
    // its say.
    f.chart.OnGetAxisLabel = [](TChartAxis*, TChartSeries*, int, std::string& t) { t = "1 000"; };
    EXPECT_EQ(a.LabelValue(1000), std::string("1\r000"));
}

// 10 units lie on 200 pixels, 20 pixels to the unit. The value 2.5 is 50 pixels from the minimum:
// 100 + 50 = 150, or 300 - 50 = 250 when the axis is inverted.
TEST(ChartAxisScale, MappingTable)
{
    Fixture f;
    TChartAxis& a = f.chart.BottomAxis();
    a.ScaleMinimum = 0;
    a.ScaleMaximum = 10;
    a.StartPixel = 100;
    a.EndPixel = 300;
    a.RecalcSizeCenter();
    struct Case {
        double v;
        int px, inverted;
    } cases[] = {{5, 200, 200}, {2.5, 150, 250}, {0, 100, 300}, {10, 300, 100}};
    for (const Case& c : cases) {
        a.InternalSetInverted(false);
        EXPECT_EQ(a.ValueToPixel(c.v), c.px) << c.v;
        a.InternalSetInverted(true);
        EXPECT_EQ(a.ValueToPixel(c.v), c.inverted) << c.v;
    }
    a.InternalSetInverted(false);
    EXPECT_DOUBLE_EQ(a.CalcPosPoint(150), 2.5);
    // A result too large for a pixel is held at the limit with its sign kept, where a plain
    // conversion to int would be undefined.
    EXPECT_EQ(a.ValueToPixel(1e300), MaxPixelCoordinate);
    EXPECT_EQ(a.ValueToPixel(-1e300), -MaxPixelCoordinate);
    // A size is a distance, so the start pixel is not added: 2.5 * 20 = 50.
    EXPECT_EQ(a.CalcSizeValue(2.5), 50);
    // The fast calculation must map a value to the same pixel as the ordinary one. It is switched
    // off again so that the left axis below is tested the ordinary way.
    f.chart.AxisList().SetFastCalc(true);
    EXPECT_EQ(a.ValueToPixel(2.5), 150);
    f.chart.AxisList().SetFastCalc(false);

    TChartAxis& v = f.chart.LeftAxis();
    v.ScaleMinimum = 0;
    v.ScaleMaximum = 10;
    v.StartPixel = 100;
    v.EndPixel = 300;
    v.RecalcSizeCenter();
    // Pixels count downwards, so a vertical axis has its minimum at EndPixel: 300 - 50 = 250.
    EXPECT_EQ(v.ValueToPixel(2.5), 250);
    EXPECT_DOUBLE_EQ(v.CalcPosPoint(250), 2.5);
    v.ScaleMaximum = 0;
    v.InternalCalcRange();
    // With no range a value has no share of the axis, so 7 lands in the centre although it lies
    // outside 0..0.
    EXPECT_EQ(v.ValueToPixel(7), v.CenterPixel);  // zero range
}

TEST(ChartAxisScale, FixedScaleAndAutomaticEnds)
{
    Fixture f;
    TChartAxis& a = f.chart.LeftAxis();
    // Ends given the wrong way round are swapped, not refused, and setting them turns off the
    // automatic scale at both ends.
    a.SetMinMax(10, 2);
    EXPECT_EQ(a.Minimum(), 2);
    EXPECT_EQ(a.Maximum(), 10);
    EXPECT_FALSE(a.Automatic() || a.AutomaticMinimum() || a.AutomaticMaximum());
    a.SetMinMax(3, 3);
    // Equal ends set by hand are moved apart by 1e-10, so the fixed range does not become zero.
    EXPECT_DOUBLE_EQ(a.Maximum(), 3 + 1e-10);
    a.SetZPosition(0);
    // A Z position of 0 is not kept either; the axis holds 0.01 instead.
    EXPECT_DOUBLE_EQ(a.ZPosition(), 0.01);

    TChartAxis& b = f.chart.BottomAxis();
    b.AdjustMaxMin();  // no series: 0..0
    EXPECT_TRUE(b.ScaleRangeIsZero);
    TChartSeries* s = new TChartSeries();
    f.chart.AddSeries(s);
    // The x values differ while y stays at 5, so one series gives the bottom axis a real range and
    // the left axis a constant one.
    for (double x : {1.0, 4.0, 9.0}) s->AddXY(x, 5);
    f.chart.LeftAxis().SetAutomatic(true);
    f.chart.LeftAxis().AdjustMaxMin();
    // An automatic scale over equal values stays at 5..5, without the widening that SetMinMax
    // applies.
    EXPECT_EQ(f.chart.LeftAxis().Minimum(), 5);
    EXPECT_EQ(f.chart.LeftAxis().Maximum(), 5);
    b.AdjustMaxMin();
    EXPECT_EQ(b.Minimum(), 1);
    EXPECT_EQ(b.Maximum(), 9);
    b.SetMinMax(1, 9);
    b.Scroll(5, true);  // the series ends at the maximum: no move
    EXPECT_EQ(b.Maximum(), 9);
    // Without the check against the series the same scroll goes through: 9 + 5 = 14.
    b.Scroll(5, false);
    EXPECT_EQ(b.Maximum(), 14);
}

// The spread is weighed against both the format's last digit and the size of the values.
// 20.0002..20.0004 spreads 0.0002, less than the 0.001 the format can show, and counts as
// constant. 0.0001..0.0005 is also below 0.001, but there the spread is as large as the values
// themselves, so the range is kept.
TEST(ChartAxisScale, AnAutomaticRangeBelowWhatTheLabelsShowIsConstant)
{
    struct Case {
        double lo, hi;
        const char* format;
        bool constant;
    } cases[] = {
        {20 - 1e-12, 20 + 1e-12, "#,##0.###", true},  // rounding noise
        {20.0002, 20.0004, "#,##0.###", true},       // every label would read 20
        {-20.0004, -20.0002, "#,##0.###", true},
        {20, 21, "#,##0.###", false},
        {0.0001, 0.0005, "#,##0.###", false},  // small values: the spread is their size
        {20 - 1e-5, 20 + 1e-5, "0.000000", false},  // labels show millionths
        {20 - 1e-5, 20 + 1e-5, "", false},          // general format: 15 digits
        {20 - 1e-14, 20 + 1e-14, "", true},
        {5, 5, "#,##0.###", true},
    };
    for (const Case& c : cases) {
        Fixture f;
        TChartSeries* s = new TChartSeries();
        f.chart.AddSeries(s);
        // The points alternate between the two ends in x, the direction that the bottom axis
        // scales.
        for (int i = 0; i < 10; ++i) s->AddXY(i % 2 ? c.lo : c.hi, i);
        TChartAxis& b = f.chart.BottomAxis();
        b.SetValuesFormat(c.format);
        b.AdjustMaxMin();
        EXPECT_EQ(b.ScaleRangeIsZero, c.constant) << c.lo << " " << c.hi << " " << c.format;
        if (c.constant) {
            // A constant range sits at the middle of the two ends, so neither end is preferred.
            EXPECT_NEAR(b.Minimum(), (c.lo + c.hi) / 2, 1e-9);
            EXPECT_EQ(b.ValueToPixel(c.lo), b.ValueToPixel(c.hi));  // one vertical line
        } else {
            EXPECT_EQ(b.Minimum(), c.lo);
            EXPECT_EQ(b.Maximum(), c.hi);
        }
        // A range set by hand is kept as it is.
        b.SetMinMax(c.lo, c.hi);
        b.AdjustMaxMin();
        // The check applies to spreads above 1e-10. Closer ends, such as the 2e-12 of the first
        // row, may still count as zero.
        EXPECT_FALSE(b.ScaleRangeIsZero && c.hi - c.lo > 1e-10) << c.lo;
    }
}

TEST(ChartAxisScale, ErrorsCarryTheirMessages)
{
    Fixture f;
    TChartAxis& a = f.chart.LeftAxis();
    a.SetMinMax(0, 10);
    // Returns the error's text, or "no error" when nothing is thrown, so a call that wrongly
    // succeeds shows up as a plain text mismatch.
    auto message = [](auto&& fn) {
        try {
            fn();
        } catch (const base::Exception& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { a.SetMinimum(11); }), "Axis Minimum Value must be <= Maximum");
    EXPECT_EQ(message([&] { a.SetMaximum(-1); }), "Axis Maximum Value must be >= Minimum");
    EXPECT_EQ(message([&] { a.SetDesiredIncrement(-1); }), "Axis increment must be >= 0");
    EXPECT_EQ(message([&] { a.SetLogarithmicBase(1); }), "Axis Logarithmic Base should be <> 1 and > 0");
    EXPECT_EQ(message([&] { a.SetLogarithmicBase(-2); }), "Axis Logarithmic Base should be <> 1 and > 0");
    EXPECT_EQ(message([&] { a.SetLabelsSeparation(-1); }), "Labels Separation % must be greater than 0");
    EXPECT_EQ(message([&] { f.chart.SetMaxPointsPerPage(-1); }), "MaxPointsPerPage must be >= 0");
    EXPECT_EQ(message([&] { f.chart.SetChart3DPercent(0); }), "3D effect percent must be between 1 and 100");
    // The refused calls above must have left the old values in place, not stored them before
    // throwing.
    EXPECT_EQ(a.Minimum(), 0);
    EXPECT_EQ(a.Maximum(), 10);
    EXPECT_EQ(a.LogarithmicBase(), 10);
    TChartSeries* s = new TChartSeries();
    f.chart.AddSeries(s);
    s->AddXY(0, -5);
    s->AddXY(1, 5);
    // With the automatic scale the axis takes its range from the points, and the -5 is what a
    // logarithmic axis refuses.
    a.SetAutomatic(true);
    EXPECT_EQ(message([&] { a.SetLogarithmic(true); }), "Logarithmic Axis Min and Max values should be >= 0");
    EXPECT_FALSE(a.Logarithmic());
    // The -5 is still there, so this also fixes the order of the checks: the date-time error comes
    // before the one about the range.
    s->YValues().SetDateTime(true);
    EXPECT_EQ(message([&] { a.SetLogarithmic(true); }), "DateTime Axis cannot be Logarithmic");
    // The message is a variable read at the moment of the error, so a program can replace it. It
    // is shared by the whole test program and has to be put back for the tests that follow.
    const std::string keep = ChartMsg_AxisLogBase;
    ChartMsg_AxisLogBase = "replaced";
    EXPECT_EQ(message([&] { a.SetLogarithmicBase(0); }), "replaced");
    ChartMsg_AxisLogBase = keep;
    // With Loading set, a minimum of 20 above the maximum of 10 is taken, though the same kind of
    // call threw at the top of this test.
    f.chart.Loading = true;
    a.SetMinMax(0, 10);
    a.SetMinimum(20);  // accepted while reading
    EXPECT_EQ(a.Minimum(), 20);
}

TEST(ChartAxisScale, CustomAxisBelowTheBottomEdge)
{
    Fixture f;
    TChartAxis* c = f.chart.CustomAxes().Add();
    c->SetHorizontal(true);
    c->SetPosUnits(muPixels);
    // A positive position moves the axis into the chart and a negative one out of it: the bottom
    // edge at 200 plus 70 pixels gives 270.
    c->SetPositionPercent(-70);
    EXPECT_TRUE(c->IsCustom());
    TRect r{10, 10, 390, 200};
    c->CalcRect(r, false);
    EXPECT_EQ(c->AxisLinePos, 270);
    EXPECT_EQ(r, (TRect{10, 10, 390, 200}));  // custom axes take no room
    TChartSeries* s = new TChartSeries();
    f.chart.AddSeries(s);
    s->SetCustomHorizAxis(c);
    EXPECT_EQ(s->ActiveHorizAxis(), c);
    // The series still points at the axis being freed. It must let go of it and return to the
    // bottom axis, or its next use would follow a dangling pointer.
    f.chart.CustomAxes().Clear();
    EXPECT_EQ(s->HorizAxis(), aBottomAxis);
    EXPECT_EQ(s->ActiveHorizAxis(), &f.chart.BottomAxis());
}

// Positions far beyond the chart, infinite or not a number: the axis lies where the setting
// points, not on the far side of the integers.
TEST(ChartAxisScale, AnAxisSetFarBeyondItsChartLiesOnTheSideItsSettingSays)
{
    // Even 1e12 is beyond what an int holds, so the three values reach the conversion to pixels as
    // too large, as the largest double and as infinity.
    const double big[] = {1e12, std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity()};
    for (const double v : big)
        for (const int sign : {1, -1}) {
            SCOPED_TRACE(testing::Message() << "value " << sign * v);
            {
                Fixture f;  // the start moved
                f.chart.BottomAxis().SetStartPosition(sign * v);
                f.Paint();
                const TChartAxis& b = f.chart.BottomAxis();
                if (sign > 0) {
                    // A start pushed far to the right passes the end, so the axis length turns
                    // negative. PixelSize is checked besides the two ends because a difference
                    // between far-off pixels could itself wrap to the wrong sign.
                    EXPECT_GT(b.StartPixel, b.EndPixel);
                    EXPECT_LT(b.PixelSize, 0);
                } else {
                    EXPECT_LT(b.StartPixel, f.chart.ChartRect.Left);
                    EXPECT_GT(b.PixelSize, 0);
                }
            }
            {
                Fixture f;  // the end moved
                f.chart.LeftAxis().SetEndPosition(sign * v);
                f.Paint();
                const TChartAxis& l = f.chart.LeftAxis();
                if (sign > 0) {
                    // On the vertical axis a large end lies below the chart, since pixels count
                    // downwards, and a negative one lies above the start.
                    EXPECT_GT(l.EndPixel, f.chart.ChartRect.Bottom);
                    EXPECT_GT(l.PixelSize, 0);
                } else {
                    EXPECT_LT(l.EndPixel, l.StartPixel);
                    EXPECT_LT(l.PixelSize, 0);
                }
            }
            {
                Fixture f;  // a custom axis moved in pixels, as below the bottom edge
                TChartAxis* c = f.chart.CustomAxes().Add();
                c->SetHorizontal(true);
                c->SetPosUnits(muPixels);
                // The sign is turned round because a negative position is the one that leads below
                // the bottom edge, as -70 led to 270.
                c->SetPositionPercent(-sign * v);
                TRect r{10, 10, 390, 200};
                c->CalcRect(r, false);
                if (sign > 0)
                    EXPECT_GT(c->AxisLinePos, 200);
                else
                    EXPECT_LT(c->AxisLinePos, 10);
            }
        }
    // Not a number counts as 0: the start where a fresh chart has it, the line not moved.
    Fixture fresh, f;
    // The untouched chart gives the pixels to compare with, so no layout numbers are fixed here.
    fresh.Paint();
    f.chart.BottomAxis().SetStartPosition(std::nan(""));
    f.Paint();
    EXPECT_EQ(f.chart.BottomAxis().StartPixel, fresh.chart.BottomAxis().StartPixel);
    EXPECT_EQ(f.chart.BottomAxis().EndPixel, fresh.chart.BottomAxis().EndPixel);
    TChartAxis* c = f.chart.CustomAxes().Add();
    c->SetHorizontal(true);
    c->SetPosUnits(muPixels);
    c->SetPositionPercent(std::nan(""));
    TRect r{10, 10, 390, 200};
    c->CalcRect(r, false);
    // 200 is the bottom of the rectangle, where the line lies with an offset of 0.
    EXPECT_EQ(c->AxisLinePos, 200);
}

TEST(ChartAxisDrawing, AxesLabelsTicksGridAndTitlesOnPixels)
{
    Fixture f;
    TChartSeries* s = new TChartSeries();
    f.chart.AddSeries(s);
    for (int i = 0; i <= 10; ++i) s->AddXY(i, i * 10);
    f.chart.LeftAxis().Title().SetCaption("Displacement");
    f.chart.BottomAxis().Title().SetCaption("Draught");
    f.chart.BottomAxis().Grid().SetColor(clRed);
    f.chart.BottomAxis().Grid().SetStyle(psSolid);
    f.chart.LeftAxis().Axis().SetColor(clBlue);
    f.Paint("axes");
    TChartAxis& b = f.chart.BottomAxis();
    TChartAxis& l = f.chart.LeftAxis();
    // The left axis line: 2 pixels of blue at the chart rectangle's left edge.
    const int midY = (f.chart.ChartRect.Top + f.chart.ChartRect.Bottom) / 2 + 5;
    EXPECT_EQ(f.Px(l.AxisLinePos, midY), RGB(0, 0, 255));
    // This must stop the test when it fails, because TickPixels[1] is read straight after.
    ASSERT_GE(b.TickPixels.size(), 3u);
    // Bottom ticks hang below the axis line; grid lines are red inside the plot.
    const int tick = b.TickPixels[1];
    EXPECT_EQ(f.Px(tick, b.AxisLinePos + 3), RGB(128, 128, 128));
    // The same column is gray below the axis and red inside the plot, so the tick and its grid
    // line are shown to share one position.
    EXPECT_EQ(f.Px(tick, midY), RGB(255, 0, 0));
    // The labels sit below the ticks, the title below them; the left title reads upwards.
    int labelInk = 0, titleInk = 0, leftTitleInk = 0;
    // Anything not white counts as ink, over the band from the labels' line to the title's line.
    for (int y = b.LabelsLinePos; y < b.TitleLinePos; ++y)
        for (int x = 0; x < 400; ++x) labelInk += f.Px(x, y) != RGB(255, 255, 255);
    // The title is looked for in the middle columns 150 to 249.
    for (int y = b.TitleLinePos; y < 300; ++y)
        for (int x = 150; x < 250; ++x) titleInk += f.Px(x, y) != RGB(255, 255, 255);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < l.TitleLinePos; ++x) leftTitleInk += f.Px(x, y) != RGB(255, 255, 255);
    EXPECT_GT(labelInk, 50);
    EXPECT_GT(titleInk, 20);
    EXPECT_GT(leftTitleInk, 30);
    // The rotated title is taller than wide.
    int minY = 300, maxY = 0, minX = 400, maxX = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < l.TitleLinePos; ++x)
            if (f.Px(x, y) != RGB(255, 255, 255)) {
                // The box starts inside out, so the first inked pixel sets its four sides. With no
                // ink at all the comparison below would hold for the start values, which is why
                // the ink count above has to pass as well.
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    EXPECT_GT(maxY - minY, 3 * (maxX - minX));
}

TEST(ChartAxisDrawing, GridCentredAndEdges)
{
    Fixture f;
    TChartAxis& b = f.chart.BottomAxis();
    b.SetMinMax(0, 4);
    b.SetDesiredIncrement(1);
    b.SetLabelStyle(talValue);
    b.SetGridCentered(true);
    b.Grid().SetStyle(psSolid);
    b.Grid().SetColor(clRed);
    f.Paint();
    // The scale 0..4 in steps of 1 has five ticks but four gaps between them, and centred grid
    // lines stand in the gaps.
    ASSERT_EQ(b.TickPixels.size(), 5u);
    const int midY = (f.chart.ChartRect.Top + f.chart.ChartRect.Bottom) / 2 + 5;
    int lines = 0;
    // One row is scanned across the whole bitmap, so a vertical line one pixel wide adds 1 to the
    // count.
    for (int x = 0; x < 400; ++x) lines += f.Px(x, midY) == RGB(255, 0, 0);
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(f.Px(b.TickPixels[1], midY), RGB(255, 255, 255));  // between, not on the ticks
}

TEST(ChartAxisDrawing, ClickNearTheAxisLine)
{
    Fixture f;
    f.chart.SetView3D(false);
    TChartSeries* s = new TChartSeries();
    f.chart.AddSeries(s);
    s->AddXY(0, 0);
    s->AddXY(10, 10);
    f.Paint();
    TChartAxis& b = f.chart.BottomAxis();
    const int x = (b.StartPixel + b.EndPixel) / 2;
    // A click counts up to 3 pixels above the line and no longer at 4. The labels below belong to
    // the axis as well.
    EXPECT_TRUE(b.Clicked(x, b.AxisLinePos - 3));
    EXPECT_FALSE(b.Clicked(x, b.AxisLinePos - 4));
    EXPECT_TRUE(b.Clicked(x, b.LabelsLinePos));
}

TEST(ChartAxisSettings, SettersCopyIntoTheAxisOwnObjects)
{
    Fixture f;
    TChartAxis& a = f.chart.LeftAxis();
    TChartPen pen;
    pen.SetColor(clRed);
    pen.SetWidth(3);
    // Pairs a pen's setter with its getter, so that the six pens go through the same checks. The
    // lambdas capture nothing and so convert to plain function pointers.
    struct Case {
        const char* what;
        void (TChartAxis::*set)(const TChartPen&);
        TChartPen& (*get)(TChartAxis&);
    };
    const Case cases[] = {
        {"Axis", &TChartAxis::SetAxis, [](TChartAxis& x) -> TChartPen& { return x.Axis(); }},
        {"Ticks", &TChartAxis::SetTicks, [](TChartAxis& x) -> TChartPen& { return x.Ticks(); }},
        {"TicksInner", &TChartAxis::SetTicksInner, [](TChartAxis& x) -> TChartPen& { return x.TicksInner(); }},
        {"MinorTicks", &TChartAxis::SetMinorTicks, [](TChartAxis& x) -> TChartPen& { return x.MinorTicks(); }},
        {"Grid", &TChartAxis::SetGrid, [](TChartAxis& x) -> TChartPen& { return x.Grid(); }},
        {"MinorGrid", &TChartAxis::SetMinorGrid, [](TChartAxis& x) -> TChartPen& { return x.MinorGrid(); }},
    };
    for (const Case& c : cases) {
        // The address is taken before the setter runs. The setter must copy the values into this
        // same object, because the pen passed in is a local of the test and references to the
        // axis's own pen have to stay valid.
        TChartPen* own = &c.get(a);
        (a.*c.set)(pen);
        EXPECT_EQ(&c.get(a), own) << c.what;
        EXPECT_EQ(own->Color(), clRed) << c.what;
        EXPECT_EQ(own->Width(), 3) << c.what;
    }
    // The title is likewise a local: its caption and angle are copied, and the axis keeps its own
    // title object.
    TChartAxisTitle title(&f.chart);
    title.SetCaption("Heel");
    title.SetAngle(45);
    TChartAxisTitle* own = &a.Title();
    a.SetAxisTitle(title);
    EXPECT_EQ(&a.Title(), own);
    EXPECT_EQ(a.Title().Caption(), "Heel");
    EXPECT_EQ(a.Title().Angle(), 45);

    a.SetGridCentered(true);
    // The centring is one setting seen from two sides: set on the axis, it also shows on the grid
    // pen.
    EXPECT_TRUE(a.GetGridCentered());
    EXPECT_TRUE(a.Grid().Centered());
}

TEST(ChartAxisSettings, TheAxisListReadsAndWritesTheChartSettings)
{
    Fixture f;
    TChartAxes& l = f.chart.AxisList();
    // The list returns the chart's own axes, compared by address, not copies of them.
    EXPECT_EQ(l.GetBottomAxis(), &f.chart.BottomAxis());
    EXPECT_EQ(l.GetLeftAxis(), &f.chart.LeftAxis());
    EXPECT_EQ(l.GetDepthTopAxis(), &f.chart.DepthTopAxis());
    EXPECT_TRUE(l.GetBehind());
    // Written through the list and read from the chart: were the two to hold separate values, a
    // change on one side would not show on the other.
    l.SetBehind(false);
    EXPECT_FALSE(f.chart.AxisBehind());
    EXPECT_TRUE(l.GetVisible());
    // Hide has the effect of SetVisible(false) on the chart, and SetVisible(true) undoes it.
    l.Hide();
    EXPECT_FALSE(f.chart.AxisVisible());
    l.SetVisible(true);
    EXPECT_TRUE(f.chart.AxisVisible());
}
