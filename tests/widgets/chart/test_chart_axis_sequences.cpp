// Date-time, inverted and linear axes whose labels may fall on or off the ends, drawn at
// random and held to a model of the label sequence worked out here over values alone: the
// step from the room the end labels need, the calendar start and steps, the pixel of each
// value and the labels kept strictly inside the axis when LabelsOnAxis is off. The model has
// its own calendar, step table and date texts; it measures text through the platform only.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "TestChart.h"
#include "support/Generators.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartSeries.h"

using namespace chart;
using charttest::ChartOnBitmap;

namespace {

// Step lengths in days, from one microsecond to one year.
const double kSteps[] = {1.0 / 86400e6, 1.0 / 86400e3, 1.0 / 86400, 5.0 / 86400, 10.0 / 86400, 15.0 / 86400,
                         30.0 / 86400,  1.0 / 1440,    5.0 / 1440,  10.0 / 1440, 15.0 / 1440,  30.0 / 1440,
                         1.0 / 24,      2.0 / 24,      6.0 / 24,    12.0 / 24,   1,            2,
                         3,             7,             15,          30,          60,           90,
                         120,           182,           365};
constexpr int kMicro = 0, kSecond = 2, kDay = 16, kHalfMonth = 20, kYear = 26, kNoStep = 27;

long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

const long long kDay0 = DaysFromCivil(1899, 12, 30);

double Serial(int y, int m, int d) { return double(DaysFromCivil(y, unsigned(m), unsigned(d)) - kDay0); }

// A serial date to whole milliseconds, as the platform splits it.
void Split(double t, int& y, int& mo, int& d, long long& ms)
{
    const long long total = std::llround(t * 86400000.0);
    ms = total % 86400000;
    CivilFromDays(total / 86400000 + kDay0, y, mo, d);
}

std::string Two(long long v)
{
    char b[24];
    std::snprintf(b, sizeof b, "%02lld", v);
    return b;
}

// The texts of the formats the generator uses.
std::string DateText(int format, double t)
{
    int y, mo, d;
    long long ms;
    Split(t, y, mo, d, ms);
    const long long s = ms / 1000;
    const std::string date = std::to_string(y) + "-" + Two(mo) + "-" + Two(d);
    const std::string time = Two(s / 3600) + ":" + Two(s / 60 % 60) + ":" + Two(s % 60);
    switch (format) {
    case 0: return date;
    case 1: return date + " " + time;
    default: return time + "." + std::to_string(ms % 1000 + 1000).substr(1);
    }
}
const char* const kFormats[] = {"yyyy-mm-dd", "yyyy-mm-dd hh:nn:ss", "hh:nn:ss.zzz"};

double NiceStep(double x)
{
    if (x >= 10) return NiceStep(x * 0.1) * 10;
    if (x < 1) return NiceStep(x * 10) * 0.1;
    return x < 2 ? 2 : x < 5 ? 5 : 10;
}

double NextTableStep(double s)
{
    for (int e = kYear - 1; e >= 0; --e)
        if (s >= kSteps[e]) return kSteps[e + 1];
    return kSteps[kYear];
}

int FindStep(double v)
{
    for (int e = kYear; e >= 0; --e)
        if (std::fabs(kSteps[e] - v) < kSteps[kMicro]) return e;
    return kNoStep;
}

double RoundDate(double t, int idx)
{
    if (t <= Serial(1900, 1, 1)) return t;
    int y, m, d;
    long long ms;
    Split(t, y, m, d, ms);
    if (idx == kHalfMonth) d = d >= 15 ? 15 : 1;
    else if (idx > kHalfMonth && idx < kYear) d = 1;
    else if (idx == kYear) d = m = 1;
    return Serial(y, m, d);
}

void MonthDown(int& y, int& m, int k)
{
    if (k < m) m -= k;
    else {
        --y;
        m = 12 - (k - m);
    }
}

// One step down, by the calendar where the step is a half month or longer.
double StepDown(double t, double s, int idx, bool exact)
{
    if (!exact || idx < kHalfMonth || idx > kYear) return t - s;
    int y, m, d;
    long long ms;
    Split(t, y, m, d, ms);
    if (idx == kHalfMonth) {
        if (d > 15) d = 15;
        else if (d > 1) d = 1;
        else {
            MonthDown(y, m, 1);
            d = 15;
        }
    } else if (idx < kYear) {
        const int k[] = {1, 2, 3, 4, 6};
        d = 1;
        MonthDown(y, m, k[idx - kHalfMonth - 1]);
    } else {
        --y;
    }
    return Serial(y, m, d);
}

std::string General(double v)
{
    char b[40];
    std::snprintf(b, sizeof b, "%.15g", v);
    return b;
}

struct Axis {
    double min = 0, max = 1;
    double increment = 0;
    bool dateTime = false, exact = true, roundFirst = true, onAxis = true, inverted = false, horizontal = true;
    int start = 0, end = 0;
};

int PixelOf(const Axis& a, double v)
{
    const double range = a.max - a.min;
    if (range == 0) return (a.start + a.end) / 2;
    const double d = (v - a.min) * ((a.end - a.start) / range);
    const double p = a.horizontal == a.inverted ? a.end - d : a.start + d;
    const double limit = 67108863;  // the clamp of the checked mappings
    return p > limit ? int(limit) : p < -limit ? -int(limit) : int(std::nearbyint(p));
}

// The values of the labels, top down, for a step s and a date step idx.
std::vector<double> Sequence(const Axis& a, double s, int idx)
{
    std::vector<double> out;
    if (!(s > 0 || (idx >= kHalfMonth && idx <= kYear)) || a.max < a.min) return out;
    const double range = a.max - a.min;
    if (std::fabs(range / s) >= 10000) return out;
    const bool exact = a.dateTime && a.exact;
    auto place = [&](double v) {
        const int p = PixelOf(a, v);
        if (p < std::min(a.start, a.end) || p > std::max(a.start, a.end)) return;
        if (a.onAxis || (a.start < p && p < a.end)) out.push_back(v);
    };
    double v;
    if (exact && idx >= kDay && idx <= kYear) v = RoundDate(a.max, idx);
    else if (General(a.min) == General(a.max) || !a.roundFirst) v = a.max;
    else v = std::trunc(a.max / s) * s;
    while (v > a.max) v = StepDown(v, s, idx, exact);
    if (range == 0 || std::fabs(range) < 1e-10 || General(v) == General(v - s)) {
        place(v);
        return out;
    }
    const double limit = a.min >= 0 ? (a.min - 1e-12) / (1 + 1e-12) : a.min;
    for (; v >= limit && out.size() < 20000; v = StepDown(v, s, idx, exact)) place(v);
    return out;
}

double StepFor(const Axis& a, int n)
{
    if (n < 1) return kSteps[kMicro];
    const double range = a.max - a.min;
    double s = std::max(kSteps[kMicro], a.increment);
    if (s > 0) {
        if (range / s > 1000000) s = range / 1000000;
        while (std::nearbyint(range / s) > n)
            s = s >= kSteps[kYear] ? s * 2 : s >= kSteps[kSecond] ? NextTableStep(s) : NiceStep(s);
    }
    return std::max(kSteps[kMicro], s);
}

struct Label {
    double value;
    std::string text;
    int x, y;
};

struct Drawn {
    std::vector<Label> labels;
    int start = 0, end = 0;
    double scaleMin = 0, scaleMax = 0;
};

Drawn Draw(ChartOnBitmap& f, TChartAxis& axis)
{
    Drawn d;
    axis.OnDrawLabel = [&](TChartAxis*, int& x, int& y, int&, std::string& t, bool&) { d.labels.push_back({0, t, x, y}); };
    f.Paint();
    axis.OnDrawLabel = nullptr;
    d.start = axis.StartPixel;
    d.end = axis.EndPixel;
    d.scaleMin = axis.ScaleMinimum;
    d.scaleMax = axis.ScaleMaximum;
    return d;
}

int TextWidth(const TChartFont& font, const std::string& text)
{
    platform::TBitmap b{8, 8};
    b.Canvas()->Font().SetName(font.Name());
    b.Canvas()->Font().SetHeight(font.Height());
    b.Canvas()->Font().SetStyle(font.Style());
    return b.Canvas()->TextWidth(text);
}

// Holds what the chart drew to the model's values: count, order, texts, and each label's
// place along the axis (its own pixel on a horizontal axis; on a vertical one the same
// distances between labels), never outside the axis and strictly inside with LabelsOnAxis off.
void Expect(const Axis& a, const Drawn& d, const std::vector<double>& want, const std::vector<std::string>& texts,
            const std::string& what)
{
    ASSERT_EQ(d.labels.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(d.labels[i].text, texts[i]) << what << " label " << i;
        const int p = PixelOf(a, want[i]);
        EXPECT_GE(p, a.start) << what << " label " << i;
        EXPECT_LE(p, a.end) << what << " label " << i;
        if (!a.onAxis) {
            EXPECT_TRUE(a.start < p && p < a.end) << what << " label " << i;
        }
        if (a.horizontal) {
            EXPECT_EQ(d.labels[i].x, p) << what << " label " << i;
        } else {
            EXPECT_EQ(d.labels[i].y - d.labels[0].y, p - PixelOf(a, want[0])) << what << " label " << i;
        }
    }
}

}  // namespace

TEST(ChartAxisSequences, ModelCalendarAndSteps)
{
    // The model's own calendar and steps against dates worked out by hand.
    EXPECT_EQ(Serial(1899, 12, 30), 0);
    EXPECT_EQ(Serial(2004, 3, 20), 38066);
    EXPECT_EQ(RoundDate(Serial(2004, 3, 20) + 14.5 / 24, kHalfMonth), Serial(2004, 3, 15));
    EXPECT_EQ(StepDown(Serial(2004, 3, 1), 15, kHalfMonth, true), Serial(2004, 2, 15));
    EXPECT_EQ(StepDown(Serial(2004, 2, 10), 90, kHalfMonth + 3, true), Serial(2003, 11, 1));
    EXPECT_EQ(NextTableStep(1.5), 2);
    EXPECT_EQ(FindStep(7), kHalfMonth - 1);
    EXPECT_EQ(DateText(1, Serial(2004, 3, 20) + 0.5), "2004-03-20 12:00:00");
    EXPECT_EQ(DateText(2, 0.25 + 0.012 / 86400), "06:00:00.012");
}

TEST(ChartAxisSequences, RandomDateTimeAxesFollowTheSequence)
{
    const unsigned runs = testsupport::GeneratorRuns(40);
    for (unsigned seed = 0; seed < runs; ++seed) {
        testsupport::TRandom r(seed);
        Axis a;
        a.dateTime = true;
        a.horizontal = r.Chance(60);
        a.inverted = r.Chance(40);
        a.onAxis = r.Chance(50);
        a.exact = r.Chance(80);
        a.roundFirst = r.Chance(80);
        // Spans from seconds to decades, starting anywhere from 1990 to 2030.
        const double spans[] = {30.0 / 86400, 0.01, 0.3, 1, 3, 10, 45, 100, 400, 1000, 5000};
        const double span = r.Pick(spans) * (1 + r.Below(1000) / 1000.0);
        a.min = Serial(1990 + r.Below(40), 1 + r.Below(12), 1 + r.Below(28)) +
                (r.Chance(30) ? 0 : r.Below(86400) / 86400.0);
        a.max = a.min + span;
        if (r.Chance(50)) a.increment = kSteps[r.Below(kYear + 1)];
        else if (r.Chance(20)) a.increment = r.Between(1, 40);
        const int format = span < 0.2 ? 2 : span < 5 ? 1 : r.Below(2);
        const int separation = r.Pick({0, 10, 10, 40});

        ChartOnBitmap f;
        TChartSeries* s = new TChartSeries();
        f.chart.AddSeries(s);
        s->AddXY(a.min, a.min);
        s->AddXY(a.max, a.max);
        s->XValues().SetDateTime(true);
        s->YValues().SetDateTime(true);
        TChartAxis& axis = a.horizontal ? f.chart.BottomAxis() : f.chart.LeftAxis();
        axis.SetLabelStyle(talValue);
        axis.SetMinMax(a.min, a.max);
        axis.SetInverted(a.inverted);
        axis.SetLabelsOnAxis(a.onAxis);
        axis.SetExactDateTime(a.exact);
        axis.SetRoundFirstLabel(a.roundFirst);
        axis.SetDesiredIncrement(a.increment);
        axis.SetLabelsSeparation(separation);
        axis.SetDateTimeFormat(kFormats[format]);
        const Drawn d = Draw(f, axis);
        const std::string what = "seed " + std::to_string(seed) + ": " + DateText(1, a.min) + " .. " +
                                 DateText(1, a.max) + " increment " + std::to_string(a.increment);
        ASSERT_EQ(d.scaleMin, a.min) << what;
        ASSERT_EQ(d.scaleMax, a.max) << what;
        a.start = d.start;
        a.end = d.end;

        // The step: the room of the wider end label, grown by the separation.
        int size;
        if (a.horizontal) {
            size = std::max(TextWidth(axis.GetLabelsFont(), DateText(format, a.max)),
                            TextWidth(axis.GetLabelsFont(), DateText(format, a.min)));
        } else {
            platform::TBitmap b{8, 8};
            b.Canvas()->Font().SetName(axis.GetLabelsFont().Name());
            b.Canvas()->Font().SetHeight(axis.GetLabelsFont().Height());
            b.Canvas()->Font().SetStyle(axis.GetLabelsFont().Style());
            size = b.Canvas()->TextHeight("W");
        }
        if (separation > 0) size += int(std::nearbyint(separation * 0.01 * size));
        const int n = size > 0 ? int(std::nearbyint(double(a.end - a.start) / size)) : 1;
        const double step = StepFor(a, n);
        int idx = kNoStep;
        if (a.exact && a.increment != 0) {
            idx = FindStep(a.increment);
            if (idx != kNoStep)
                while (step > kSteps[idx] && idx < kYear) ++idx;
        }
        const std::vector<double> want = Sequence(a, step, idx);
        std::vector<std::string> texts;
        for (double v : want) texts.push_back(DateText(format, v));
        Expect(a, d, want, texts, what + " step " + std::to_string(step * 86400) + " s");
        if (HasFatalFailure()) return;
    }
}

// Linear axes with a fixed step and no separation, so that the step is the increment itself.
TEST(ChartAxisSequences, RandomInvertedAndLinearAxesFollowTheSequence)
{
    const unsigned runs = testsupport::GeneratorRuns(60);
    for (unsigned seed = 0; seed < runs; ++seed) {
        testsupport::TRandom r(seed);
        Axis a;
        a.horizontal = r.Chance(50);
        a.inverted = r.Chance(50);
        a.onAxis = r.Chance(50);
        a.roundFirst = r.Chance(70);
        const double units[] = {0.001, 0.01, 0.25, 1, 2.5, 10, 100, 1000};
        const double unit = r.Pick(units);
        a.increment = unit * r.Pick({1, 1, 2, 5, 3});
        // Ends on a multiple of the step, beside one or anywhere.
        auto end = [&](int k) {
            const int kind = r.Below(3);
            return kind == 0 ? k * a.increment : kind == 1 ? k * a.increment + unit * 1e-9 : (k + r.Below(1000) / 1000.0) * a.increment;
        };
        const int lo = r.Between(-30, 20);
        a.min = end(lo);
        a.max = std::max(a.min, end(lo + r.Between(0, 25)));
        if (a.max - a.min < 1e-10) a.max = a.min + 1e-10;

        ChartOnBitmap f;
        TChartSeries* s = new TChartSeries();
        f.chart.AddSeries(s);
        s->AddXY(a.min, a.min);
        s->AddXY(a.max, a.max);
        TChartAxis& axis = a.horizontal ? f.chart.BottomAxis() : f.chart.LeftAxis();
        axis.SetLabelStyle(talValue);
        axis.SetMinMax(a.min, a.max);
        a.max = axis.Maximum();
        axis.SetInverted(a.inverted);
        axis.SetLabelsOnAxis(a.onAxis);
        axis.SetRoundFirstLabel(a.roundFirst);
        axis.SetDesiredIncrement(a.increment);
        axis.SetLabelsSeparation(0);
        const Drawn d = Draw(f, axis);
        const std::string what = "seed " + std::to_string(seed) + ": " + General(a.min) + " .. " + General(a.max) +
                                 " step " + General(a.increment);
        // The scale goes through pixels and back once, which may move it by a rounding.
        ASSERT_NEAR(d.scaleMin, a.min, 1e-9 * (a.max - a.min)) << what;
        ASSERT_NEAR(d.scaleMax, a.max, 1e-9 * (a.max - a.min)) << what;
        a.min = d.scaleMin;
        a.max = d.scaleMax;
        a.start = d.start;
        a.end = d.end;
        const std::vector<double> want = Sequence(a, a.increment, kNoStep);
        // The default picture: up to three decimals, thousands separated by commas.
        std::vector<std::string> texts;
        for (double v : want) {
            // Rounded on the value's shortest decimal digits, a half away from zero.
            char b[400];
            const auto end = std::to_chars(b, b + sizeof b - 8, std::fabs(v), std::chars_format::fixed).ptr;
            std::string digits(b, end);
            if (digits.find('.') == std::string::npos) digits += ".";
            digits += "00000";
            const std::size_t dot = digits.find('.');
            long long units = std::stoll(digits.substr(0, dot)) * 1000 + std::stoll(digits.substr(dot + 1, 3));
            if (digits[dot + 4] >= '5') ++units;
            const bool negative = v < 0 && units > 0;
            const long long whole = units / 1000, frac = units % 1000;
            std::string w = std::to_string(whole);
            for (int i = int(w.size()) - 3; i > 0; i -= 3) w.insert(std::size_t(i), ",");
            std::string t = (negative ? "-" : "") + w;
            if (frac) {
                std::string fs = std::to_string(frac + 1000).substr(1);
                while (fs.back() == '0') fs.pop_back();
                t += "." + fs;
            }
            texts.push_back(t);
        }
        Expect(a, d, want, texts, what);
        if (HasFatalFailure()) return;
    }
}

// Found by the generator above: a scale narrower than 1e-10 placed one label at the first
// step below its maximum, which may lie far outside the scale (250.05 .. 250.05 + 1e-10 with
// a step of 30 drew "240" at the pixel clamp); on a scale of about 1e-10 the lower limit's
// tolerance of 1e-12 admitted a value pixels before the axis.
TEST(ChartAxisSequences, ATinyRangeDrawsNoLabelOffTheAxis)
{
    ChartOnBitmap f;
    TChartSeries* s = new TChartSeries();
    f.chart.AddSeries(s);
    s->AddXY(250.05, 1);
    TChartAxis& axis = f.chart.BottomAxis();
    axis.SetLabelStyle(talValue);
    axis.SetMinMax(250.05, 250.05);
    axis.SetDesiredIncrement(30);
    axis.SetLabelsSeparation(0);
    const Drawn d = Draw(f, axis);
    for (const Label& l : d.labels) {
        EXPECT_GE(l.x, d.start) << l.text;
        EXPECT_LE(l.x, d.end) << l.text;
    }
}
