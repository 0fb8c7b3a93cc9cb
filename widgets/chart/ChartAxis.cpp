// Axis scale, value-to-pixel mapping, label steps and label texts.
// A map of this file, top to bottom:
// - NextNiceStep; the axis made and told of changes.
// - Setters of the published settings: automatic range, minimum and maximum, increment,
//   logarithms, side, offsets and positions, labels and their formats and angle.
// - Scale: the range from the series (CalcMinMax, AdjustMaxMin, InternalCalcRange), positions
//   in the chart's rectangle, SetMinMax, Scroll, date-time and custom axes, the axis's edge
//   and depth position.
// - Mapping: value to pixel on plain and logarithmic axes (checked against overflow), pixel
//   to value (CalcPosPoint), sizes.
// - Label steps: the increment for a number of labels, on dates, by size; the label style;
//   label texts and sizes, the widest label.
// - Label sequences: stepped, logarithmic, custom and from the series' points or titles;
//   DrawLabels.
// - The depth axis.
#include "widgets/chart/ChartAxis.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/StrUtils.h"
#include "widgets/chart/ChartAxisPanel.h"
#include "widgets/chart/ChartConst.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartReferences.h"
#include "widgets/chart/ChartSeries.h"
#include "widgets/chart/ChartProcs.h"

namespace chart {

using namespace platform;

// CalcLabelsIncrement never returns a plain numeric step below this, and LabelSequence uses it as
// the tolerance at its lower limit.
const double MinAxisIncrement = 1e-12;
// SetMinMax widens a narrower range to this, and LogSequence derives its replacement for a
// negative minimum from it.
const double MinAxisRange = 1e-10;
const int ChartAxisClickGap = 3;
// LabelValue puts this in place of spaces when labels may take several lines.
const char ChartLineSeparator = 13;
// About 67 million: far outside any screen, yet small enough that adding an axis's start or end
// pixel to it stays within an int.
int MaxPixelCoordinate = 0x3FFFFFF;

// Gives the next larger step of the series 1, 2, 5, 10, scaled by powers of ten: the value is
// brought into 1..10, raised, and scaled back. So 30 becomes 3, then 5, then 50; 0.2 becomes 0.5.
double NextNiceStep(double x)
{
    // Zero, negative and infinite values can never be scaled into 1..10 and would recurse without
    // end; they come back unchanged, as does NaN. Callers that loop on this must stop by
    // themselves for such steps.
    if (!(x > 0) || std::isinf(x)) return x;
    if (x >= 10) return NextNiceStep(x * 0.1) * 10;
    if (x < 1) return NextNiceStep(x * 10) * 0.1;
    return x < 2 ? 2 : x < 5 ? 5 : 10;
}

// ---------------------------------------------------------------- life

TChartAxis::TChartAxis(TCustomAxisPanel* chart) : chart_(chart)
{
    auto change = [this](TObject*) { Changed(); };
    axisPen_ = std::make_unique<TChartAxisPen>(change);
    ticks_ = std::make_unique<TDarkGrayPen>(change);
    ticksInner_ = std::make_unique<TDarkGrayPen>(change);
    minorTicks_ = std::make_unique<TDarkGrayPen>(change);
    grid_ = std::make_unique<TAxisGridPen>(change);
    minorGrid_ = std::make_unique<TChartHiddenPen>(change);
    title_ = std::make_unique<TChartAxisTitle>(chart);
    items_ = std::make_unique<TAxisItems>(this);
    valuesFormat_ = ChartMsg_DefValueFormat;
    SetCalcPosValue();
    // From here the chart's list owns the axis. The list compares ParentChart() with its own
    // chart, so chart_ has to be set by now.
    chart_->AxisList().Add(this);
    // A custom axis, however made, streams against the defaults it was made with.
    if (chart_->AxisList().Count() > TChartAxes::kStandard) TStreamDefaults::Keep(*this);
}

TChartAxis::~TChartAxis()
{
    // What refers to the axis lets go while it is whole.
    delete notifier_;
    notifier_ = nullptr;
    // This comes before Remove, which may at once put a fresh standard axis in the freed place.
    chart_->ForgetAxis(this);
    chart_->AxisList().Remove(this);
}

TComponent& TChartAxis::FreeNotifier()
{
    // Made at the first request and freed at the start of the destructor, so whoever watches this
    // component learns of the axis's end while its members still exist.
    if (!notifier_) notifier_ = new TComponent(nullptr);
    return *notifier_;
}

void TChartAxis::SetMasterAxis(TChartAxis* a)
{
    if (a == masterAxis_) return;
    if (!masterWatch_)
        masterWatch_ = std::make_unique<TChartReferences>([this](const void* o) {
            if (o == masterAxis_) masterAxis_ = nullptr;
        });
    // The old master has to be unwatched before masterAxis_ is overwritten.
    masterWatch_->Unwatch(masterAxis_);
    masterAxis_ = a;
    masterWatch_->Watch(a);
}

void TChartAxis::Changed()
{
    if (chart_) chart_->Invalidate();
}

// ---------------------------------------------------------------- setters

void TChartAxis::SetAutomatic(bool v)
{
    automatic_ = v;
    // During loading the stream sets the two separate flags itself, and this setter must not
    // overwrite them, in whichever order the properties arrive.
    if (!chart_->Loading) {
        automaticMinimum_ = v;
        automaticMaximum_ = v;
    }
    Changed();
}

void TChartAxis::SetAutoMinMax(bool& flag, bool other, bool v)
{
    // automatic_ follows the two flags: switching either end off clears it, and switching one on
    // sets it only when the other end is automatic already.
    flag = v;
    if (!v) automatic_ = false;
    else if (other) automatic_ = true;
    Changed();
}

void TChartAxis::SetAutomaticMaximum(bool v) { SetAutoMinMax(automaticMaximum_, automaticMinimum_, v); }
void TChartAxis::SetAutomaticMinimum(bool v) { SetAutoMinMax(automaticMinimum_, automaticMaximum_, v); }

void TChartAxis::SetMinimum(double v)
{
    // The check is skipped during loading, when the new minimum may arrive before the maximum that
    // goes with it. Equal limits are accepted.
    if (!chart_->Loading && v > maximum_) throw AxisException(ChartMsg_AxisMinMax);
    Set(minimum_, v);
}

void TChartAxis::SetMaximum(double v)
{
    if (!chart_->Loading && v < minimum_) throw AxisException(ChartMsg_AxisMaxMin);
    Set(maximum_, v);
}

void TChartAxis::SetDesiredIncrement(double v)
{
    // Zero is accepted and leaves the choice of step to CalcLabelsIncrement.
    if (v < 0) throw AxisException(ChartMsg_AxisIncrementNeg);
    Set(increment_, v);
}

void TChartAxis::SetLogarithmicBase(double v)
{
    // The logarithm of 1 is zero, and RoundLogPower divides by it. Bases between 0 and 1 are
    // allowed, and the label code treats them apart.
    if (v == 1 || v <= 0) throw AxisException(ChartMsg_AxisLogBase);
    Set(logBase_, v);
}

void TChartAxis::SetLogarithmic(bool v)
{
    if (v && !logarithmic_) {
        if (IsDateTime()) throw AxisException(ChartMsg_AxisLogDateTime);
        // The scale is brought up to date first, because the test reads ScaleMinimum and
        // ScaleMaximum, not the settings. Zero passes; written as a negation, the test also
        // refuses NaN.
        AdjustMaxMin();
        if (!(ScaleMinimum >= 0 && ScaleMaximum >= 0)) throw AxisException(ChartMsg_AxisLogNotPositive);
    }
    Set(logarithmic_, v);
    SetCalcPosValue();
}

void TChartAxis::SetHorizontal(bool v)
{
    horizontal_ = v;
    SetCalcPosValue();
    Changed();
}

void TChartAxis::SetInverted(bool v) { Set(inverted_, v); }
void TChartAxis::SetOtherSide(bool v) { Set(otherSide_, v); }
void TChartAxis::SetMaximumOffset(int v) { CheckSetting(v, OffsetRange), Set(maximumOffset_, v); }
void TChartAxis::SetMinimumOffset(int v) { CheckSetting(v, OffsetRange), Set(minimumOffset_, v); }
void TChartAxis::SetStartPosition(double v) { Set(startPosition_, v); }
void TChartAxis::SetEndPosition(double v) { Set(endPosition_, v); }
void TChartAxis::SetPositionPercent(double v) { Set(positionPercent_, v); }
void TChartAxis::SetPosUnits(TChartUnits v) { Set(positionUnits_, v); }
void TChartAxis::SetVisible(bool v) { Set(visible_, v); }
// CalcZPos reads this as a percentage, so the 0.01 stored for zero is still pixel 0 at ordinary
// depths: 500 pixels give 0.05.
void TChartAxis::SetZPosition(double v) { Set(zPosition_, v == 0 ? 0.01 : v); }

void TChartAxis::SetLabelStyle(TAxisLabelStyle v) { Set(labelStyle_, v); }
// Visibility and font of the labels live in the shape shared by the custom items, not in fields of
// the axis.
bool TChartAxis::GetLabels() const { return items_->Format().Visible(); }
void TChartAxis::SetLabels(bool v) { items_->Format().SetVisible(v); }
TChartFont& TChartAxis::GetLabelsFont() { return items_->Format().Font(); }
void TChartAxis::SetLabelsFont(const TChartFont& font) { items_->Format().Font().Assign(font); }

void TChartAxis::SetLabelsSeparation(int v)
{
    // Zero is valid: CalcLabelsIncrement then does not enlarge the step to keep labels apart, and
    // SeriesSequence draws without testing for overlap.
    if (v < 0) throw AxisException(ChartMsg_AxisLabelSep);
    Set(labelsSeparation_, v);
}

void TChartAxis::SetValuesFormat(const std::string& v) { Set(valuesFormat_, v); }
bool TChartAxis::IsAxisValuesFormatStored() const { return valuesFormat_ != ChartMsg_DefValueFormat; }
void TChartAxis::SetDateTimeFormat(const std::string& v) { Set(dateTimeFormat_, v); }
void TChartAxis::SetLabelsAngle(int v) { Set(labelsAngle_, v % 360); }

// ---------------------------------------------------------------- scale

void TChartAxis::CalcMinMax(double& aMin, double& aMax)
{
    // An end that is not automatic keeps the value the caller passed in.
    if (automatic_ || automaticMaximum_) aMax = chart_->InternalMinMax(*this, false, horizontal_);
    if (automatic_ || automaticMinimum_) aMin = chart_->InternalMinMax(*this, true, horizontal_);
}

double TChartAxis::LabelResolution(double magnitude) const
{
    // The smallest step between two value labels that read differently.
    const std::string f = valuesFormat_.substr(0, valuesFormat_.find(';'));
    // No format means general number text, whose precision depends on the size of the value and
    // not on a fixed number of decimals.
    if (f.empty()) return magnitude * 1e-14;  // general format: about 15 digits
    int decimals = 0;
    const std::size_t dot = f.find('.');
    if (dot != std::string::npos)
        for (std::size_t i = dot + 1; i < f.size() && (f[i] == '0' || f[i] == '#'); ++i) ++decimals;
    // Only the digits right after the point count: "#,##0.###" has three, which gives 0.001.
    const double step = std::pow(10.0, -decimals);
    // With an exponent the decimals are relative to the value: "0.00E+0" at a magnitude of 5000
    // gives 50.
    return f.find_first_of("Ee") != std::string::npos ? magnitude * step : step;
}

void TChartAxis::AdjustMaxMin()
{
    // The fields go in by reference, so an automatic end also replaces the stored minimum or
    // maximum.
    CalcMinMax(minimum_, maximum_);
    // Values equal but for noise far below what the labels show (LCB of a symmetric hull)
    // are taken as one value: scaled to the noise, the axis would draw only zig-zags.
    if ((automatic_ || (automaticMinimum_ && automaticMaximum_)) && !logarithmic_ && !IsDepthAxis && !IsDateTime()) {
        const double range = maximum_ - minimum_,
                     magnitude = std::max(std::fabs(minimum_), std::fabs(maximum_));
        // Both tests are needed. 5 and 5.0000001 shown with three decimals meet them and become
        // one value. 0.0001 and 0.0004 also read alike, but they differ by far more than a
        // thousandth of their size and keep their range.
        if (range > 0 && range < LabelResolution(magnitude) && range < magnitude * 1e-3)
            minimum_ = maximum_ = minimum_ + range / 2;
    }
    ScaleMaximum = maximum_;
    ScaleMinimum = minimum_;
    InternalCalcRange();
}

void TChartAxis::InternalCalcRange()
{
    // Everything the mapping multiplies by is derived here from the scale limits and PixelSize, so
    // this must run again after either changes. A zero range gives a factor of 0, and the mappings
    // then answer CenterPixel.
    ScaleRange = ScaleMaximum - ScaleMinimum;
    ScaleRangeIsZero = ScaleRange == 0;
    PixelsPerUnit = ScaleRangeIsZero ? 0 : PixelSize / ScaleRange;
    if (logarithmic_) {
        // A limit of 0 or below has no logarithm; it is taken as if it were 1, whose logarithm is
        // 0.
        LogScaleMinimum = ScaleMinimum > 0 ? std::log(ScaleMinimum) : 0;
        LogScaleMaximum = ScaleMaximum > 0 ? std::log(ScaleMaximum) : 0;
        LogScaleRange = LogScaleMaximum - LogScaleMinimum;
        PixelsPerLogUnit = LogScaleRange == 0 ? 0 : PixelSize / LogScaleRange;
    }
    DepthPixel = CalcZPos();
}

void TChartAxis::InternalCalcPositions()
{
    int s, l;
    if (IsDepthAxis) {
        // The depth axis is measured from 0 along the chart's depth, not from an edge of the chart
        // rectangle.
        s = 0;
        l = chart_->Depth3D;
    } else if (horizontal_) {
        s = chart_->ChartRect.Left;
        l = chart_->ChartRect.Width();
    } else {
        s = chart_->ChartRect.Top;
        l = chart_->ChartRect.Height();
    }
    // Start and end positions are percentages of the side: with Left 50, width 400 and positions 0
    // and 50, the axis runs from pixel 50 to 250.
    StartPixel = s + ChartRound(l * 0.01 * startPosition_);
    EndPixel = s + ChartRound(l * 0.01 * endPosition_);
    RecalcSizeCenter();
}

void TChartAxis::RecalcSizeCenter()
{
    PixelSize = EndPixel - StartPixel;
    CenterPixel = (StartPixel + EndPixel) / 2;
    InternalCalcRange();
}

void TChartAxis::AdjustMaxMinRect(const TRect& r)
{
    // The rectangle holds margins in pixels, not coordinates.
    int a = horizontal_ ? r.Left : r.Top, b = horizontal_ ? r.Right : r.Bottom;
    // Margins that would leave the axis no pixel would collapse its scale to a point, and
    // what it holds would never be drawn: they are cut in proportion to half the axis.
    if (const int size = EndPixel - StartPixel; a + b > 0 && size - a - b < 1) {
        // A 10 pixel axis with margins 12 and 8 gives k = 0.25, so the margins become 3 and 2 and
        // 5 pixels remain.
        const double k = 0.5 * size / double(a + b);
        a = int(a * k);
        b = int(b * k);
    }
    const int oldStart = StartPixel, oldEnd = EndPixel;
    StartPixel += a;
    EndPixel -= b;
    PixelSize = EndPixel - StartPixel;
    // The old ends are read as values while the axis is shortened, then given to the full length.
    // For 0..100 on pixels 0..100 with margins of 10, the 80 pixels left carry 100 units, so the
    // ends read -12.5 and 112.5, and the old scale fits between the margins.
    const double v1 = CalcPosPoint(oldStart), v2 = CalcPosPoint(oldEnd);
    InternalCalcPositions();
    // On a vertical or an inverted axis the start pixel can hold the larger value, so the two are
    // put in order.
    ScaleMinimum = std::min(v1, v2);
    ScaleMaximum = std::max(v1, v2);
    InternalCalcRange();
}

void TChartAxis::SetMinMax(double aMin, double aMax)
{
    // Automatic ends would be replaced from the series at the next AdjustMaxMin, so fixed limits
    // need all three flags off.
    automatic_ = automaticMinimum_ = automaticMaximum_ = false;
    if (aMin > aMax) std::swap(aMin, aMax);
    minimum_ = aMin;
    maximum_ = aMax;
    // Equal or nearly equal limits would leave no scale: 5 and 5 become 5 and 5.0000000001.
    if (maximum_ - minimum_ < MinAxisRange) maximum_ = minimum_ + MinAxisRange;
    chart_->CustomAxes().ResetScales(*this);
    Changed();
}

void TChartAxis::Scroll(double offset, bool checkLimits)
{
    // With the check, the axis moves only while the series still have values beyond its end in
    // that direction. The offset is then applied whole, so a last step may pass the data. An
    // offset of zero does nothing.
    if (checkLimits) {
        if (offset > 0) {
            if (!(chart_->InternalMinMax(*this, false, horizontal_) > maximum_)) return;
        } else if (offset < 0) {
            if (!(chart_->InternalMinMax(*this, true, horizontal_) < minimum_)) return;
        } else {
            return;
        }
    }
    automatic_ = automaticMaximum_ = automaticMinimum_ = false;
    // Both ends move by the same amount, so the range shown keeps its width.
    maximum_ += offset;
    minimum_ += offset;
    Changed();
}

bool TChartAxis::IsDateTime() const
{
    for (TChartSeries* s : chart_->SeriesList()) {
        if (!s->Active()) continue;
        // The first active series with a value list on this axis decides; the rest are not asked.
        if (TChartValueList* l = s->ValueListOfAxis(this)) return l->DateTime();
    }
    return false;
}

// Positions 0 to 5 are the standard axes. An axis not in the list has index -1 and is not custom
// either.
bool TChartAxis::IsCustom() const { return chart_->AxisList().IndexOf(this) > 5; }

int TChartAxis::ApplyPosition(int pos, const TRect& r) const
{
    if (positionPercent_ == 0) return pos;
    int p = positionUnits_ == muPixels ? ChartRound(positionPercent_)
                                       : ChartRound(positionPercent_ * 0.01 * (horizontal_ ? r.Height() : r.Width()));
    // A positive position moves the axis inward from its own side. With 10 percent of a 400 pixel
    // width, a left axis at 50 goes to 90 and a right one at 450 goes to 410.
    if (otherSide_) p = -p;
    return horizontal_ ? pos - p : pos + p;
}

int TChartAxis::GetRectangleEdge(const TRect& r) const
{
    if (horizontal_) return otherSide_ ? r.Top : r.Bottom;
    return otherSide_ ? r.Right : r.Left;
}

int TChartAxis::CalcZPos() const
{
    // The percentage is taken of the chart's height for a depth axis and of its depth for the
    // others.
    const int d = IsDepthAxis ? chart_->ChartRect.Height() : chart_->Depth3D;
    return ChartRound(zPosition_ * d * 0.01);
}

// ---------------------------------------------------------------- mapping

int TChartAxis::XPosValue(double v) const
{
    if (ScaleRangeIsZero) return CenterPixel;
    // With 0..10 on pixels 100..300 there are 20 pixels per unit, so 2.5 lands on 150, or on 250
    // when inverted. The result is not clamped: the fast mapping expects values whose distance
    // fits an int.
    const int d = ChartRound((v - ScaleMinimum) * PixelsPerUnit);
    return inverted_ ? EndPixel - d : StartPixel + d;
}

int TChartAxis::YPosValue(double v) const
{
    if (ScaleRangeIsZero) return CenterPixel;
    // Pixels grow downwards, so the minimum sits at EndPixel unless the axis is inverted.
    const int d = ChartRound((v - ScaleMinimum) * PixelsPerUnit);
    return inverted_ ? StartPixel + d : EndPixel - d;
}

namespace {
int Clamp(double p)
{
    // NaN passes both comparisons below, so it has to be caught before the rounding to int.
    if (std::isnan(p)) return 0;
    if (p > MaxPixelCoordinate) return MaxPixelCoordinate;
    if (p < -MaxPixelCoordinate) return -MaxPixelCoordinate;
    return ChartRound(p);
}
}  // namespace

int TChartAxis::XPosValueCheck(double v) const
{
    if (ScaleRangeIsZero) return CenterPixel;
    // The distance stays a double until the end pixel has been added and Clamp has cut it, so a
    // value far off the scale cannot overflow.
    const double d = (v - ScaleMinimum) * PixelsPerUnit;
    return Clamp(inverted_ ? EndPixel - d : StartPixel + d);
}

int TChartAxis::YPosValueCheck(double v) const
{
    if (ScaleRangeIsZero) return CenterPixel;
    const double d = (v - ScaleMinimum) * PixelsPerUnit;
    return Clamp(inverted_ ? StartPixel + d : EndPixel - d);
}

int TChartAxis::LogXPosValue(double v) const
{
    if (LogScaleRange == 0) return CenterPixel;
    // Values without a logarithm go to the end of the axis that holds the minimum.
    if (v <= 0) return inverted_ ? EndPixel : StartPixel;
    const double t = inverted_ ? LogScaleMaximum - std::log(v) : std::log(v) - LogScaleMinimum;
    // On 1..1000 over 300 pixels each power of ten takes 100, so 10 lands 100 pixels from the
    // start.
    return StartPixel + Clamp(PixelsPerLogUnit * t);
}

int TChartAxis::LogYPosValue(double v) const
{
    if (LogScaleRange == 0) return CenterPixel;
    if (v <= 0) return inverted_ ? StartPixel : EndPixel;
    const double t = inverted_ ? LogScaleMaximum - std::log(v) : std::log(v) - LogScaleMinimum;
    return EndPixel - Clamp(PixelsPerLogUnit * t);
}

int TChartAxis::InternalCalcDepthPosValue(double v) const
{
    if (ScaleRangeIsZero) return CenterPixel;
    return inverted_ ? Clamp(PixelsPerUnit * (ScaleMaximum - v)) : Clamp((v - ScaleMinimum) * PixelsPerUnit);
}

void TChartAxis::SetCalcPosValue()
{
    // The choice is stored, so this must be called after a change of IsDepthAxis, logarithmic_ or
    // the list's fast flag. Depth comes before logarithmic, and a logarithmic axis ignores the
    // fast flag.
    if (IsDepthAxis) mapping_ = mapDepth;
    else if (logarithmic_) mapping_ = mapLog;
    else if (chart_ && chart_->HasAxisList() && chart_->AxisList().FastCalc()) mapping_ = mapFast;
    else mapping_ = mapChecked;
}

int TChartAxis::ValueToXPixel(double v) const
{
    switch (mapping_) {
    case mapDepth: return InternalCalcDepthPosValue(v);
    case mapLog: return LogXPosValue(v);
    case mapFast: return XPosValue(v);
    default: return XPosValueCheck(v);
    }
}

int TChartAxis::ValueToYPixel(double v) const
{
    switch (mapping_) {
    case mapDepth: return InternalCalcDepthPosValue(v);
    case mapLog: return LogYPosValue(v);
    case mapFast: return YPosValue(v);
    default: return YPosValueCheck(v);
    }
}

double TChartAxis::CalcPosPoint(int p) const
{
    if (!logarithmic_) {
        if (PixelSize < 1) return 0;
        // Undoes the pixel mapping: with 0..10 on pixels 100..300, pixel 150 reads 2.5 on a
        // horizontal axis and 7.5 on a vertical one.
        const double t = (inverted_ ? EndPixel - p : p - StartPixel) * ScaleRange / PixelSize;
        return horizontal_ ? ScaleMinimum + t : ScaleMaximum - t;
    }
    const bool startIsMax = (horizontal_ && inverted_) || (!horizontal_ && !inverted_);
    // The ends return the exact limits, which a trip through logarithm and exponential could miss
    // by a rounding error.
    if (p == StartPixel) return startIsMax ? ScaleMaximum : ScaleMinimum;
    if (p == EndPixel) return startIsMax ? ScaleMinimum : ScaleMaximum;
    if (LogScaleRange != 0 && PixelSize != 0) {
        const double t = (inverted_ ? EndPixel - p : p - StartPixel) * LogScaleRange / PixelSize;
        return horizontal_ ? std::exp(LogScaleMinimum + t) : std::exp(LogScaleMaximum - t);
    }
    return ScaleMinimum;
}

int TChartAxis::CalcSizeValue(double v) const
{
    if (v <= 0) return 0;
    // This is a length, not a position: on a logarithmic axis v counts as a ratio, so 10 gives the
    // pixels of one power of ten.
    if (logarithmic_) return LogScaleRange != 0 ? ChartRound(std::log(v) * PixelsPerLogUnit) : 0;
    return ScaleRange != 0 ? ChartRound(v * PixelsPerUnit) : 0;
}

// ---------------------------------------------------------------- label steps

double TChartAxis::RoundLogPower(double v) const
{
    // The exponent is rounded, not the value: in base 10, 30 goes to 10 but 40 goes to 100. The
    // value must be above zero.
    return std::pow(logBase_, std::nearbyint(std::log(v) / std::log(logBase_)));
}

double TChartAxis::CalcLabelsIncrement(int n)
{
    if (n < 1) return DateTimeMode ? DateTimeStep[dtOneMicroSecond] : MinAxisIncrement;
    if (DateTimeMode) return CalcDateTimeIncrement(n);
    double s;
    // A set increment is only the starting step: with a labels separation it still grows below
    // until at most n labels remain.
    if (increment_ > 0) {
        s = increment_;
    } else if (ScaleRange == 0) {
        s = 1;
    } else {
        // A range of 100 with n = 4 starts at 20. That makes 5 labels, one too many, so the loop
        // below raises it to 50, which makes 2.
        s = std::fabs(ScaleRange) / (n + 1.0);
        if (logarithmic_) s = RoundLogPower(s);
        // When a series has no more points than there is room for labels, its points are not
        // divided further: a step of 0.4 becomes 1.
        if (ScaleRange >= 1)
            for (TChartSeries* series : chart_->SeriesList())
                if (series->Active() && series->AssociatedToAxis(this) && series->ValuesVertical() == horizontal_ &&
                    series->Count() <= n) {
                    s = std::max(s, 1.0);
                    break;
                }
    }
    if (labelsSeparation_ > 0) {
        // A logarithmic step grows by the base; a base that cannot grow it (below 1) takes the
        // nice steps, and one that grows it slowly (below 2) jumps at once to the power that
        // leaves at most n labels, so the search always ends within a few rounds.
        auto enlarge = [&] {
            if (!logarithmic_ || !(logBase_ > 1)) {
                s = NextNiceStep(s);
            } else if (logBase_ < 2 && s > 0) {
                // The count of labels is rounded, so a quotient up to n + 0.5 still passes. With
                // range 100, n = 4, step 1 and base 1.5 this gives 8 powers, a step of about 25.6
                // and 4 labels.
                const double powers = std::ceil(std::log(std::fabs(ScaleRange) / ((n + 0.5) * s)) / std::log(logBase_));
                s *= std::pow(logBase_, std::max(1.0, powers));
            } else {
                s *= logBase_;
            }
        };
        double k = n + 1.0;
        do {
            const double q = ScaleRange / s;
            // A quotient too large to count leaves k at n + 1, so the step grows and the loop goes
            // on.
            if (std::fabs(q) < 2147483647.0) {
                k = std::nearbyint(q);
                if (k > n) enlarge();
            } else {
                enlarge();
            }
        } while (k > n && s > 0 && s <= ScaleRange && !std::isinf(s));
    }
    if (std::isinf(s)) return ScaleRange;
    return std::max(s, MinAxisIncrement);
}

double TChartAxis::CalcDateTimeIncrement(int n)
{
    double s = std::max(DateTimeStep[dtOneMicroSecond], increment_);
    if (s > 0 && n > 0) {
        // The search starts from at most a million steps, however small the increment is against
        // the range.
        if (ScaleRange / s > 1000000) s = ScaleRange / 1000000;
        // Below a second the step takes nice decimal values, from there to a year the table of
        // date steps, and beyond that it doubles: ten years with room for 4 labels go from 1 to 2
        // to 4 years.
        while (std::nearbyint(ScaleRange / s) > n) {
            if (s >= DateTimeStep[dtOneYear]) s *= 2;
            else if (s >= DateTimeStep[dtOneSecond]) s = NextDateTimeStep(s);
            else s = NextNiceStep(s);
        }
    }
    return std::max(DateTimeStep[dtOneMicroSecond], s);
}

double TChartAxis::CalcXYIncrement(int size)
{
    int n = 1;
    if (size > 0) {
        // The separation is a percentage of the label's size: 40 pixels with 10 percent count as
        // 44, so a 400 pixel axis has room for 9.
        if (labelsSeparation_ > 0) size += ChartRound(labelsSeparation_ * 0.01 * size);
        n = ChartRound(double(PixelSize) / size);
    }
    return CalcLabelsIncrement(n);
}

double TChartAxis::CalcIncrement()
{
    // The font must be on the canvas already, because both ends are measured as text.
    int size = std::max(InternalLabelSize(ScaleMaximum, horizontal_), InternalLabelSize(ScaleMinimum, horizontal_));
    double s = CalcXYIncrement(size);
    // Labels between the ends may be wider than the ends ("1.5" between "1" and "5"):
    // measure one of them too, so that the labels of the chosen step do not overlap.
    if (!DateTimeMode && !logarithmic_ && s > 0 && std::fabs(ScaleRange / s) < 10000) {
        // This measures the first multiple of the step past the minimum: from 1 with a step of 0.5
        // it is 1.5.
        const int inner = InternalLabelSize(std::trunc(ScaleMinimum / s) * s + s, horizontal_);
        if (inner > size) s = CalcXYIncrement(inner);
    }
    // Alternating labels leave twice the room, so the step is halved, or taken one power lower on
    // a logarithmic axis.
    if (labelsAlternate_) s = logarithmic_ ? s / logBase_ : s / 2;
    return s;
}

TAxisLabelStyle TChartAxis::CalcLabelStyle() { return labelStyle_ == talAuto ? InternalCalcLabelStyle() : labelStyle_; }

TAxisLabelStyle TChartAxis::InternalCalcLabelStyle()
{
    TAxisLabelStyle r = talNone;
    for (TChartSeries* s : chart_->SeriesList()) {
        if (!s->Active() || !s->AssociatedToAxis(this)) continue;
        r = talValue;
        // One series with texts is enough to make the whole axis show texts, and only its first
        // point is looked at.
        if (s->ValuesVertical() == horizontal_ && s->Labels().Count() > 0 && s->Labels().HasLabel(0)) return talText;
    }
    return r;
}

std::string TChartAxis::LabelValue(double v)
{
    std::string text;
    if (!DateTimeMode) text = base::FormatFloat(valuesFormat_, v);
    else if (v >= 0)
        text = base::FormatDateTime(dateTimeFormat_.empty() ? DateTimeDefaultFormat(ScaleRange) : dateTimeFormat_, v);
    // The handler sees the text before the spaces are replaced, so spaces it adds break lines too.
    if (chart_->OnGetAxisLabel) chart_->OnGetAxisLabel(this, nullptr, -1, text);
    if (labelsMultiLine_) std::replace(text.begin(), text.end(), ' ', ChartLineSeparator);
    return text;
}

int TChartAxis::InternalLabelSize(double v, bool isWidth)
{
    int lines = 0;
    const int w = chart_->MultiLineTextWidth(LabelValue(v), lines);
    const int a = labelsAngle_;
    // Text turned by a quarter lies across its own direction, so its width on the chart is the
    // font height times the number of lines.
    const bool across = isWidth ? (a == 90 || a == 270) : (a == 0 || a == 180);
    return across ? chart_->ChartCanvas()->GetFontHeight() * lines : w;
}

int TChartAxis::MaxLabelsWidth()
{
    int lines = 0;
    // Custom items replace the computed labels in DrawLabels, so they alone are measured, each in
    // its own font.
    if (items_->Count() > 0) {
        int w = 0;
        for (int i = 0; i < items_->Count(); ++i) {
            chart_->ChartCanvas()->AssignFont(items_->Get(i)->Font());
            w = std::max(w, chart_->MultiLineTextWidth(items_->Get(i)->Text(), lines));
        }
        return w;
    }
    switch (CalcLabelStyle()) {
    case talValue: {
        // Measuring must not raise the label event, so the handler is taken out here and put back
        // before this case returns. A new return in between would lose it.
        auto hook = std::move(chart_->OnGetAxisLabel);
        chart_->OnGetAxisLabel = nullptr;
        double lo = ScaleMinimum, hi = ScaleMaximum;
        if ((IsDateTime() && exactDateTime_) || roundFirstLabel_) {
            const double s = CalcIncrement();
            if (s > 0) {
                // The ends are moved to where labels really fall: with a step of 0.5, 1.3 is
                // measured as 1.
                lo = std::trunc(lo / s) * s;
                hi = std::trunc(hi / s) * s;
            }
        }
        TCanvas3D& c = *chart_->ChartCanvas();
        int w = std::max(c.TextWidth(LabelValue(lo)), c.TextWidth(LabelValue(hi)));
        // The labels between may be wider than the ends ("0.55" between "0" and "1"):
        // every label of the sequence is measured too, leaving the ticks as they were.
        const double s = CalcIncrement();
        // With a handler that supplies the label values, only the ends are measured, because
        // asking for the rest would raise its event.
        if (!chart_->OnGetNextAxisLabel && s > 0 && ScaleMaximum >= ScaleMinimum) {
            std::vector<int> ticks;
            ticks.swap(TickPixels);
            // LogSequence replaces a minimum of 0 or below in the field itself, which a mere
            // measurement must not leave behind.
            const double keepMinimum = ScaleMinimum;
            auto measure = [&](int, const std::string& text) {
                int lines = 0;
                w = std::max(w, chart_->MultiLineTextWidth(text, lines));
            };
            if (logarithmic_ && increment_ == 0) LogSequence(measure);
            else LabelSequence(s, LabelDateStep(s), measure);
            ScaleMinimum = keepMinimum;
            TickPixels.swap(ticks);
        }
        chart_->OnGetAxisLabel = std::move(hook);
        return w + c.TextWidth(" ");
    }
    case talMark: return chart_->MaxMarkWidth();
    case talText: return chart_->MaxTextWidth();
    default: return 0;
    }
}

void TChartAxis::IncDecDateTime(bool increment, double& value, double anIncrement, TDateTimeStep step)
{
    // Calendar steps apply only on an exact date axis and from half a month up, where months
    // differ in length; shorter steps are plain additions.
    ChartDateTimeIncrement(exactDateTime_ && DateTimeMode && step >= dtHalfMonth && step != dtNone, increment, value,
                           anIncrement, step);
}

// ---------------------------------------------------------------- label sequences

// A label lands on the axis or not at all. On a scale narrower than the step's rounding the
// value a sequence starts from, or the tolerance of its lower limit, may lie off the axis.
bool TChartAxis::OnAxisPixel(int p) const { return std::min(StartPixel, EndPixel) <= p && p <= std::max(StartPixel, EndPixel); }

// Every value sequence places its labels here: a label past either end of the axis is never
// drawn, also where a logarithmic scale maps its values from an end other than its minimum.
void TChartAxis::PlaceValueLabel(double v, const std::function<void(int, const std::string&)>& draw)
{
    const int p = ValueToPixel(v);
    if (!OnAxisPixel(p)) return;
    // With labelsOnAxis_ off, a label exactly on either end is dropped together with its tick.
    if (!labelsOnAxis_ && !(StartPixel < p && p < EndPixel)) return;
    // The tick is recorded even when labels are hidden, so ticks and grid do not depend on the
    // label texts.
    if (!tickOnLabelsOnly_) TickPixels.push_back(p);
    if (GetLabels()) draw(p, LabelValue(v));
}

void TChartAxis::LabelSequence(double s, TDateTimeStep idx, const std::function<void(int, const std::string&)>& draw)
{
    // A step that would give 10000 labels or more draws none at all.
    if (std::fabs(ScaleRange / s) >= 10000) return;
    auto place = [&](double v) { PlaceValueLabel(v, draw); };
    double v;
    // The sequence runs downwards from the maximum. With 0.3..9.7 and a step of 2 it starts at 8
    // and places 8, 6, 4 and 2.
    if (DateTimeMode && exactDateTime_ && idx >= dtOneDay && idx <= dtOneYear) v = ChartRoundDate(ScaleMaximum, idx);
    else if (base::FloatToStr(ScaleMinimum) == base::FloatToStr(ScaleMaximum) || !roundFirstLabel_) v = ScaleMaximum;
    else v = std::trunc(ScaleMaximum / s) * s;
    // Truncation goes towards zero, so a negative maximum starts too high: -3 with a step of 2
    // gives -2, and one step back makes it -4.
    for (int guard = 0; v > ScaleMaximum && guard < 100000; ++guard) IncDecDateTime(false, v, s, idx);
    // With no range, or a step too small to change the value's text, every label would read the
    // same, so a single one is placed.
    if (ScaleRange == 0 || std::fabs(ScaleMaximum - ScaleMinimum) < 1e-10 ||
        base::FloatToStr(v) == base::FloatToStr(v - s)) {
        place(v);
        return;
    }
    // Repeated subtraction can leave the last value a hair below the minimum; the limit lets it
    // through, and PlaceValueLabel still refuses it if its pixel is off the axis.
    const double limit = ScaleMinimum >= 0 ? (ScaleMinimum - MinAxisIncrement) / (1 + MinAxisIncrement) : ScaleMinimum;
    for (int guard = 0; v >= limit && guard < 10000; ++guard) {
        place(v);
        IncDecDateTime(false, v, s, idx);
    }
}

void TChartAxis::LogSequence(const std::function<void(int, const std::string&)>& draw)
{
    if (ScaleMinimum == ScaleMaximum) return;
    // A minimum of 0 or below is replaced, and the labels start at the replacement itself.
    double v;
    // The field changes, not just a local: 0 becomes 0.1, and a negative minimum becomes the power
    // of the base nearest to 1e-10.
    if (ScaleMinimum <= 0) v = ScaleMinimum = ScaleMinimum == 0 ? 0.1 : RoundLogPower(MinAxisRange);
    else v = RoundLogPower(ScaleMinimum);
    const double start = v;
    auto logb = [&](double x) { return std::log(x) / std::log(logBase_); };
    if (MinorGrid().Visible()) {
        double t = v;
        // One tick is recorded below the axis. In base 10 a minimum of 20 rounds to 10, which
        // serves; a minimum of 5 rounds up to 10, so a tenth of the minimum, 0.5, is used instead.
        if (t >= ScaleMinimum) t = std::pow(logBase_, logb(ScaleMinimum) - 1);
        if (t < ScaleMinimum) TickPixels.push_back(ValueToPixel(t));
    }
    // A value within the scale counts as placed, also where it falls on an end of the axis
    // and so draws no label: the adding pass is only for a scale that holds no power.
    bool placed = false;
    auto place = [&](double x) {
        placed = true;
        PlaceValueLabel(x, draw);
    };
    // No more labels than the axis has pixels: a base near 1 would step through millions.
    const long long most = std::llabs(0LL + EndPixel - StartPixel) + 2;
    long long n = 0;
    // The rounded start may lie below the minimum and is then passed over: 20..5000 starts at 10
    // and places 100 and 1000. The small factors absorb the rounding of repeated multiplication.
    if (logBase_ > 1)
        for (double x = v; x <= ScaleMaximum * (1 + 1e-12) && n < most; x *= logBase_, ++n)
            if (x >= ScaleMinimum * (1 - 1e-12)) place(x);
    if (!placed) {
        // 2..8 in base 10 holds no power, so values are added in steps one power below the start:
        // from 1 by 0.1. A base below 1 also comes here.
        const double d = std::pow(logBase_, logb(v) - 1);
        n = 0;
        if (d > 0)
            for (double x = v; x <= ScaleMaximum * (1 + 1e-12) && n < most; x += d, ++n)
                if (x >= ScaleMinimum * (1 - 1e-12)) place(x);
    }
    // When the start was rounded past the maximum, as 4..8 gives 10, its tick is recorded above
    // the axis too.
    if (MinorGrid().Visible() && start > ScaleMaximum) TickPixels.push_back(ValueToPixel(start));
}

void TChartAxis::CustomSequence(double s, TDateTimeStep idx, const std::function<void(int, const std::string&)>& draw)
{
    double v = ScaleMinimum;
    // A handler that leaves this true at the first call gets the default sequence. Both v and stop
    // keep their values from call to call, so a handler can simply add to v.
    bool stop = true;
    for (int i = 0; i <= 2000; ++i) {
        chart_->OnGetNextAxisLabel(this, i, v, stop);
        if (stop) {
            if (i == 0) {
                if (logarithmic_ && increment_ == 0) LogSequence(draw);
                else LabelSequence(s, idx, draw);
            }
            return;
        }
        // The first value off the scale ends the sequence; nothing after it is asked for.
        if (v < ScaleMinimum - 1e-7 || v > ScaleMaximum + 1e-7) return;
        PlaceValueLabel(v, draw);
    }
}

void TChartAxis::SeriesSequence(TAxisLabelStyle style, const std::function<void(int, const std::string&)>& draw)
{
    AxisSeries.clear();
    int first = -1, last = -1;
    for (TChartSeries* s : chart_->SeriesList()) {
        if (!s->Active() || !s->AssociatedToAxis(this)) continue;
        AxisSeries.push_back(s);
        s->CalcFirstLastVisibleIndex();
        // An index of -1 marks a series that shows no point. The loop below covers the widest span
        // that the others show.
        if (s->FirstShownIndex != -1 && (first == -1 || s->FirstShownIndex < first)) first = s->FirstShownIndex;
        last = std::max(last, s->LastShownIndex);
    }
    if (first == -1) {
        AxisSeries.clear();
        return;
    }
    bool byHeight = !horizontal_;
    // What counts is the label's extent along the axis: text height on a vertical axis, width on a
    // horizontal one, and the other way round for turned text.
    if (labelsAngle_ == 90 || labelsAngle_ == 270) byHeight = !byHeight;
    TCanvas3D& c = *chart_->ChartCanvas();
    bool drawnAny = false;
    int lastP = 0, lastHalf = 0;
    for (int i = first; i <= last; ++i) {
        std::string text;
        double value = 0;
        bool found = false;
        for (TChartSeries* s : AxisSeries) {
            if (i < s->FirstShownIndex || i > s->LastShownIndex) continue;
            text = style == talMark ? s->GetMarkText(i) : s->GetXLabel(i);
            if (chart_->OnGetAxisLabel) chart_->OnGetAxisLabel(this, s, i, text);
            // The first series with a text for this index supplies both text and position; the
            // later ones are not asked.
            if (!text.empty()) {
                value = horizontal_ ? s->GetxValue(i) : s->GetyValue(i);
                found = true;
                break;
            }
        }
        if (!found || value < ScaleMinimum || value > ScaleMaximum) continue;
        const int p = ValueToPixel(value);
        if (!tickOnLabelsOnly_) TickPixels.push_back(p);
        if (!GetLabels()) continue;
        int lines = 0;
        const int w = chart_->MultiLineTextWidth(text, lines);
        const int size = byHeight ? c.GetFontHeight() * lines : w;
        if (labelsSeparation_ != 0 && drawnAny) {
            // The separation widens each side by its percentage: 40 pixels with 10 percent give 24
            // instead of 20.
            const int half = (size + int(std::trunc(size * 0.02 * labelsSeparation_))) / 2;
            // Points need not run in one direction along the axis, so the gap is tested on the
            // side where the new label lies.
            const bool clear = p >= lastP ? p - half >= lastP + lastHalf : p + half <= lastP - lastHalf;
            // A skipped label leaves lastP alone, so the next one is compared with the last label
            // drawn. Its tick is recorded already.
            if (!clear) continue;
            draw(p, text);
            lastP = p;
            lastHalf = half;
        } else {
            draw(p, text);
            drawnAny = true;
            lastP = p;
            lastHalf = size / 2;
        }
    }
    AxisSeries.clear();
}

void TChartAxis::SeriesTitleSequence(const std::function<void(int, const std::string&)>& draw)
{
    if (chart_->CountActiveSeries() == 0) return;
    for (int i = int(std::trunc(ScaleMinimum)); i <= int(std::trunc(ScaleMaximum)); ++i) {
        // Each title sits in the middle of a slot one unit wide, counted down from the maximum: on
        // 0..3, slot 0 is drawn at 2.5.
        const int p = ValueToYPixel(ScaleMaximum - i - 0.5);
        if (!tickOnLabelsOnly_) TickPixels.push_back(p);
        if (!GetLabels()) continue;
        std::string text = chart_->SeriesTitleLegend(i, true);
        if (chart_->OnGetAxisLabel) chart_->OnGetAxisLabel(this, nullptr, i, text);
        draw(p, text);
    }
}

TDateTimeStep TChartAxis::LabelDateStep(double s) const
{
    TDateTimeStep idx = dtNone;
    if (DateTimeMode && exactDateTime_ && increment_ != 0) {
        idx = FindDateTimeStep(increment_);
        // The step chosen to fit may be longer than the increment, so the date step is raised
        // until it is no shorter, stopping at a year.
        if (idx != dtNone)
            while (s > DateTimeStep[idx] && idx < dtOneYear) idx = TDateTimeStep(idx + 1);
    }
    return idx;
}

void TChartAxis::DrawLabels(TAxisLabelStyle style)
{
    auto draw = [this](int p, const std::string& text) { LabelDrawer(p, text, nullptr); };
    if (items_->Count() > 0) {
        for (int i = 0; i < items_->Count(); ++i) {
            TAxisItem* item = items_->Get(i);
            if (item->Value() < minimum_ || item->Value() > maximum_) continue;
            const int p = ValueToPixel(item->Value());
            if (!tickOnLabelsOnly_) TickPixels.push_back(p);
            // An item without a text of its own shows its value in the axis's format. A hidden
            // item still leaves its tick.
            if (item->Visible()) LabelDrawer(p, item->Text().empty() ? LabelValue(item->Value()) : item->Text(), item);
        }
        return;
    }
    if (style == talNone) return;
    // The font goes on the canvas first, because CalcIncrement measures labels with it.
    chart_->ChartCanvas()->AssignFont(GetLabelsFont());
    const double s = CalcIncrement();
    const TDateTimeStep idx = LabelDateStep(s);
    drawStep_ = idx;
    if (!((s > 0 || (idx >= dtHalfMonth && idx <= dtOneYear)) && ScaleMaximum >= ScaleMinimum)) return;
    if (style == talValue) {
        if (chart_->OnGetNextAxisLabel) CustomSequence(s, idx, draw);
        else if (logarithmic_ && increment_ == 0) LogSequence(draw);
        else LabelSequence(s, idx, draw);
    } else if (style == talMark) {
        SeriesSequence(style, draw);
    } else if (style == talText) {
        // On the depth axis, texts are the titles of the series rather than the labels of their
        // points.
        if (IsDepthAxis) SeriesTitleSequence(draw);
        else SeriesSequence(style, draw);
    }
}

// ---------------------------------------------------------------- depth axis

TChartDepthAxis::TChartDepthAxis(TCustomAxisPanel* chart) : TChartAxis(chart)
{
    IsDepthAxis = true;
    // The base constructor chose the mapping while IsDepthAxis was still false, so it is chosen
    // again.
    SetCalcPosValue();
    SetVisible(false);
}

TAxisLabelStyle TChartDepthAxis::InternalCalcLabelStyle()
{
    for (TChartSeries* s : chart_->SeriesList())
        if (s->Active() && s->MinZValue() != s->MaxZValue()) return talValue;
    return talText;
}

void TChartDepthAxis::SetInverted(bool v)
{
    TChartAxis::SetInverted(v);
    TChartAxis& other = this == &chart_->DepthAxis() ? static_cast<TChartAxis&>(chart_->DepthTopAxis())
                                                    : static_cast<TChartAxis&>(chart_->DepthAxis());
    // The two depth axes stay inverted alike. The other one gets InternalSetInverted, since
    // calling SetInverted would send the two back and forth without end.
    if (&other != this) other.InternalSetInverted(v);
}

}  // namespace chart
