// Bar series: slot layout, stacking, the thirteen bar shapes and their click tests.
// A map of this file, top to bottom:
// - The bar gradient's copy.
// - Settings (TCustomBarSeries): copying, the other bars of the chart and how they share
//   the slot (SetOtherBars, SetMultiBar), side margins, each point's bar style.
// - Layout: before the chart is drawn, the bar's margin, offset and edges, where a point's
//   bar starts and ends (stacked or not), the value and position ranges, z order and depth,
//   the visible points, sample values, the gallery.
// - Drawing: pen and brush, the bar's rectangle, DrawValue, gradients, bevels, tick lines,
//   DrawBar (each of the bar shapes), click tests, marks, the legend's shape, sub-galleries.
// - Vertical bars (TBarSeries) and horizontal bars (THorizBarSeries): their width or
//   height, margins, mark lengths, drawing order, marks and tick lines.
#include "widgets/chart/ChartBarSeries.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartAxisPanel.h"
#include "widgets/chart/ChartBlend.h"
#include "widgets/chart/ChartConst.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartPen.h"
#include "widgets/chart/ChartPointer.h"
#include "widgets/chart/ChartProcs.h"

namespace chart {

using platform::TComponent;
using platform::TPersistent;

// Turns the gradient on from the start; whether a bar shows it still depends on its style, since
// DrawBar calls BarGradient for bsRectGradient alone.
TBarSeriesGradient::TBarSeriesGradient(platform::TNotifyEvent change) : TChartGradient(std::move(change))
{
    SetVisible(true);
}

void TBarSeriesGradient::Assign(const TPersistent& source)
{
    // A plain TChartGradient is accepted too: relative_ then keeps its value and the base copies
    // the rest.
    if (auto* g = dynamic_cast<const TBarSeriesGradient*>(&source)) relative_ = g->relative_;
    TChartGradient::Assign(source);
}

// ---------------------------------------------------------------- settings

TCustomBarSeries::TCustomBarSeries(TComponent* owner) : TCustomBarSeries(owner, TKeepInDerived{}) { TStreamDefaults::Keep(*this); }

// Derived bar classes come through here so that they can set their own defaults first and then
// call TStreamDefaults::Keep themselves. The public constructor delegates here and calls it at
// once.
TCustomBarSeries::TCustomBarSeries(TComponent* owner, TKeepInDerived) : TChartSeries(owner, TKeepInDerived{})
{
    // The callback captures this. The gradient and the pen that hold it belong to this series, so
    // their changes are reported to the series that draws them.
    auto change = [this](platform::TObject* s) { CanvasChanged(s); };
    gradient_ = std::make_unique<TBarSeriesGradient>(change);
    tickLines_ = std::make_unique<TChartHiddenPen>(change);
    Marks().SetVisible(true);
    Marks().Callout().SetLength(20);
    Marks().Callout().DefaultLength = 20;
    MandatoryValues().Name = ChartMsg_ValuesBar;
}

TCustomBarSeries::~TCustomBarSeries() = default;

// Copies the fields directly instead of through the setters, so writing multiBar_ and sideMargins_
// here does not spread them to the other bars as SetMultiBar and SetSideMargins do. The gradient
// and tick pen are copied into this series' own objects, never shared. A source that is not a bar
// series skips the block and goes straight to the base.
void TCustomBarSeries::Assign(const TPersistent& source)
{
    if (auto* b = dynamic_cast<const TCustomBarSeries*>(&source)) {
        autoMarkPosition_ = b->autoMarkPosition_;
        barWidthPercent_ = b->barWidthPercent_;
        barStyle_ = b->barStyle_;
        bevelSize_ = b->bevelSize_;
        CustomBarSize = b->CustomBarSize;
        dark3D_ = b->dark3D_;
        depthPercent_ = b->depthPercent_;
        gradient_->Assign(*b->gradient_);
        multiBar_ = b->multiBar_;
        offsetPercent_ = b->offsetPercent_;
        yOrigin_ = b->yOrigin_;
        sideMargins_ = b->sideMargins_;
        stackGroup_ = b->stackGroup_;
        tickLines_->Assign(*b->tickLines_);
        Transparency = b->Transparency;
        useYOrigin_ = b->useYOrigin_;
    }
    TChartSeries::Assign(source);
}

// Compares the exact dynamic type, so vertical and horizontal bars in one chart never share slots
// or stacks, and a class derived from either forms its own set. The static_casts to
// TCustomBarSeries in this file rest on this test. Null gives false.
bool TCustomBarSeries::SameClass(const TChartSeries* s) const { return s && typeid(*s) == typeid(*this); }

// Needs a parent chart, as the pointer is dereferenced unchecked; code that can run without a
// chart tests ParentChart() before calling.
TCanvas3D& TCustomBarSeries::Canvas() const { return *ParentChart()->ChartCanvas(); }
bool TCustomBarSeries::Is3D() const { return ParentChart() && ParentChart()->View3D(); }

// The place in the chart's list, which mbSelfStack uses as the series' position on the axis.
// Without a chart it is 0; a series not in the list gets the list's size.
int TCustomBarSeries::SeriesIndex() const
{
    if (!ParentChart()) return 0;
    const auto& l = ParentChart()->SeriesList();
    return int(std::find(l.begin(), l.end(), this) - l.begin());
}

// With copy, pushes this series' mode and side margins to the bars of the same class in the chart;
// without it, takes them from the first such bar in the list. They must agree because
// DoBeforeDrawChart counts the slots of all these bars by the mode of the one being laid out.
void TCustomBarSeries::SetOtherBars(bool copy)
{
    if (!ParentChart()) return;
    if (copy) {
        for (TChartSeries* s : ParentChart()->SeriesList())
            if (SameClass(s)) {
                auto* b = static_cast<TCustomBarSeries*>(s);
                b->multiBar_ = multiBar_;
                b->sideMargins_ = sideMargins_;
                // A running total draws every point on one position.
                b->LimitToVisibleRange = multiBar_ != mbSelfStack;
            }
        return;
    }
    for (TChartSeries* s : ParentChart()->SeriesList())
        if (SameClass(s)) {
            auto* b = static_cast<TCustomBarSeries*>(s);
            multiBar_ = b->multiBar_;
            sideMargins_ = b->sideMargins_;
            return;
        }
}

void TCustomBarSeries::SetMultiBar(TMultiBar v)
{
    if (v == multiBar_) return;
    multiBar_ = v;
    SetOtherBars(true);
    Repaint();
}

void TCustomBarSeries::SetSideMargins(bool v)
{
    SetBooleanProperty(sideMargins_, v);
    SetOtherBars(true);
}

// The base runs first so that ParentChart() is already the new chart when the series adopts the
// mode of the bars there. On leaving (null), SetOtherBars returns at once and the settings stay.
void TCustomBarSeries::SetParentChart(TCustomAxisPanel* chart)
{
    TChartSeries::SetParentChart(chart);
    SetOtherBars(false);
}

// The handler may replace the style for one point; barStyle_ itself is untouched. Both DrawBar and
// InternalClicked ask here, so a handler has to answer the same for the same point, or clicks will
// not match the drawn shape.
TBarStyle TCustomBarSeries::GetBarStyle(int i)
{
    TBarStyle s = barStyle_;
    if (OnGetBarStyle) OnGetBarStyle(this, i, s);
    return s;
}

// ---------------------------------------------------------------- layout

void TCustomBarSeries::DoBeforeDrawChart()
{
    // Recounts from scratch what the layout below shares: how many slots stand at one position,
    // which of them is this bar's (from 1), the points of the bars before it, and the largest
    // point count. With three mbSide bars, the second gets SlotCount 3 and SlotIndex 2.
    // InternalApplyBarMargin and BarEdge rely on these values.
    SlotIndex = 1;
    PointsBefore = 0;
    SlotCount = 0;
    MaxBarPoints = -1;
    if (!ParentChart()) return;
    std::vector<int> groups;
    bool found = false;
    for (TChartSeries* s : ParentChart()->SeriesList()) {
        if (!s->Active() || !SameClass(s)) continue;
        // Becomes true at this series and stays so, which means the !found tests below count just
        // the bars that come earlier in the list.
        found = found || s == this;
        const int n = s->Count();
        // Side margins add the room of one more point: a single series of 6 points is laid out as
        // if it had 7, making the bars thinner. The starting -1 lets an empty series set the value
        // too.
        if (MaxBarPoints == -1 || MaxBarPoints < n) MaxBarPoints = n + (sideMargins_ ? 1 : 0);
        switch (multiBar_) {
        case mbNone:
        // These modes put no bars beside each other, so the whole width is one slot however many
        // series there are.
        case mbSelfStack: SlotCount = 1; break;
        case mbSide:
        case mbSideAll:
            ++SlotCount;
            if (!found) ++SlotIndex;
            break;
        case mbStacked:
        case mbStacked100: {
            // Stacked bars share a slot per stack group, so a slot is added just when a group
            // number is seen for the first time.
            const int g = static_cast<TCustomBarSeries*>(s)->stackGroup_;
            if (std::find(groups.begin(), groups.end(), g) == groups.end()) {
                groups.push_back(g);
                ++SlotCount;
                if (!found) ++SlotIndex;
            }
            break;
        }
        }
        // Used by mbSideAll, where this bar's points continue after those of the earlier bars.
        if (!found) PointsBefore += n;
    }
    if (multiBar_ == mbStacked || multiBar_ == mbStacked100) {
        // The loop's SlotIndex counts groups seen before this series, which is wrong when its own
        // group was among them. With groups 0, 1, 0 the third series would end at slot 3; its
        // group is first in the list, so it gets slot 1.
        const auto it = std::find(groups.begin(), groups.end(), stackGroup_);
        if (it != groups.end()) SlotIndex = int(it - groups.begin()) + 1;
    }
    // With pages the size follows the page's capacity, so a page holding fewer points keeps the
    // same bar width.
    if (ParentChart()->MaxPointsPerPage() > 0) MaxBarPoints = ParentChart()->MaxPointsPerPage();
}

// Computes BarSize as well as adding the margin to both ends, so the margin calculation has to run
// after DoBeforeDrawChart and before anything that places, draws or tests a bar.
void TCustomBarSeries::InternalApplyBarMargin(int& a, int& b)
{
    TChartAxis* axis = PositionAxis();
    if (CustomBarSize != 0) {
        BarSize = CustomBarSize;
    } else if (MaxBarPoints <= 0 || SlotCount <= 0 || !axis) {
        // No slot to share: no bar size (and no division by a zero slot count).
        BarSize = 0;
    } else {
        const int p = axis->PixelSize;
        // Example without automatic size: 600 pixels for 6 points give 100 each; at 70 percent and
        // 2 slots that is 70 / 2 = 35, made even below as 36. With automatic size the axis range
        // decides instead: from 0 to 5, 600 / 7 gives 86.
        const int w = autoBarSize_ ? ChartRound(p / (2 + axis->Maximum() - axis->Minimum())) : p / MaxBarPoints;
        BarSize = ChartRound(barWidthPercent_ * 0.01 * w) / SlotCount;
        // An even size splits exactly in two, so BarSize / 2 on either side of the position
        // centres the bar.
        if (BarSize % 2 == 1) ++BarSize;
    }
    const int margin = BarMargin();
    a += margin;
    b += margin;
}

// Half a group sticks out beyond the first and last positions, so half its width is the least
// margin; side margins give the full width. Three slots of 20 pixels need 30, or 60 with side
// margins. In mbSideAll a position holds a single bar, so one slot counts.
int TCustomBarSeries::BarMargin() const
{
    const int margin = BarSize * (multiBar_ == mbSideAll ? 1 : SlotCount);
    return sideMargins_ ? margin : margin / 2;
}

// The offset is a percentage of the bar's own size: 25 percent of a 40 pixel bar moves it 10
// pixels towards larger pixels, and a negative value moves it back.
int TCustomBarSeries::ApplyBarOffset(int p) const { return offsetPercent_ != 0 ? p + ChartRound(offsetPercent_ * BarSize * 0.01) : p; }

// Gives the bar's smaller pixel across its length: the left edge of a vertical bar, the top of a
// horizontal one. BarSize and the slot values must be up to date.
int TCustomBarSeries::BarEdge(int i)
{
    int p;
    switch (multiBar_) {
    // Positions are running numbers here, not the points' own values: with 4 points before this
    // series, its point 0 stands at 4.
    case mbSideAll: p = PosPixel(i + PointsBefore) - BarSize / 2; break;
    case mbSelfStack: p = PosPixel(SeriesIndex()) - BarSize / 2; break;
    default:
        p = PosPixel(NotMandatoryValues().Value(i));
        if (multiBar_ == mbNone) p -= BarSize / 2;
        else p += ChartRound((SlotIndex - SlotCount * 0.5 - 1) * BarSize);
        break;
    }
    return ApplyBarOffset(p);
}

// The value at which bar i starts. Stacked modes add up the earlier bars of the same group; with
// sumAll the loop goes through the whole list, giving the total that the 100 percent mode divides
// by. Unstacked bars start at yOrigin_.
double TCustomBarSeries::PointOrigin(int i, bool sumAll)
{
    // Here the bar starts where the previous points' total ends: with values 3, 4, 2 the last one
    // starts at 7. The sumAll argument has no effect in this mode.
    if (multiBar_ == mbSelfStack) {
        double r = 0;
        for (int k = 0; k < i; ++k) r += MandatoryValues().Value(k);
        return r;
    }
    if ((multiBar_ != mbStacked && multiBar_ != mbStacked100) || !ParentChart()) return yOrigin_;
    double r = 0;
    const double own = MandatoryValues().Value(i);
    for (TChartSeries* s : ParentChart()->SeriesList()) {
        if (!sumAll && s == this) break;
        // A series with fewer points adds nothing at the missing indexes instead of being read
        // past its end.
        if (!s->Active() || !SameClass(s) || s->Count() <= i) continue;
        if (static_cast<TCustomBarSeries*>(s)->stackGroup_ != stackGroup_) continue;
        const double v = s->MandatoryValues().Value(i);
        // Positive and negative values stack apart, away from zero in both directions. For series
        // values 5, -3, 4 the second starts at 0, the third at 5, and the third's total is 9. An
        // own value of zero goes with the positive ones.
        if (own >= 0 ? v > 0 : v < 0) r += v;
    }
    return r;
}

// The pixel where the bar's value ends, the counterpart of GetOriginPos. Both must scale alike, or
// stacked pieces would no longer meet.
int TCustomBarSeries::ValueEnd(int i)
{
    if (multiBar_ == mbNone || multiBar_ == mbSide || multiBar_ == mbSideAll)
        return CalcPosValue(MandatoryValues().Value(i));
    double t = PointOrigin(i, false) + MandatoryValues().Value(i);
    if (multiBar_ == mbStacked100) {
        const double s = PointOrigin(i, true);
        // All values zero: an empty bar at the axis' zero.
        if (s == 0) return CalcPosValue(0);
        // With 5 and 4 stacked, the first ends at 55.6 and the second at 100. A negative value is
        // divided by a negative total and so also comes out positive, which fits the range of 0 to
        // 100 that ValueMin and ValueMax report.
        t = t * 100 / s;
    }
    return CalcPosValue(t);
}

// Picks the pixel to start from when no origin is used: the end of the vertical axis or the start
// of the horizontal one, and 0 without an axis.
int TCustomBarSeries::GetOriginPos(int i)
{
    int edge = 0;
    if (ValuesVertical()) edge = ActiveVertAxis() ? ActiveVertAxis()->EndPixel : 0;
    else edge = ActiveHorizAxis() ? ActiveHorizAxis()->StartPixel : 0;
    return InternalGetOriginPos(i, edge);
}

// Stacked modes ignore both useYOrigin_ and defaultPixel, because their start follows from the
// other values. A zero total gives the same pixel as in ValueEnd, so such a bar has no length.
int TCustomBarSeries::InternalGetOriginPos(int i, int defaultPixel)
{
    const double t = PointOrigin(i, false);
    switch (multiBar_) {
    case mbStacked:
    case mbSelfStack: return CalcPosValue(t);
    case mbStacked100: {
        const double s = PointOrigin(i, true);
        return s == 0 ? CalcPosValue(0) : CalcPosValue(t * 100 / s);
    }
    default: break;
    }
    return useYOrigin_ ? CalcPosValue(t) : defaultPixel;
}

// Widens the plain data maximum m to what the bars really reach on the axis. A used origin is
// taken in as well, so that the bars' starting line stays within the automatic range.
double TCustomBarSeries::ValueMax(double m)
{
    if (multiBar_ == mbStacked100) m = 100;
    else if (multiBar_ == mbSelfStack) m = MandatoryValues().Total();
    else if (multiBar_ == mbStacked)
        for (int i = 0; i < Count(); ++i) m = std::max(m, PointOrigin(i, false) + MandatoryValues().Value(i));
    return useYOrigin_ ? std::max(m, yOrigin_) : m;
}

// Self-stacked bars look at each running total, as a negative value can pull it down midway: 5,
// -8, 2 gives 5, -3, -1, so the minimum is -3.
double TCustomBarSeries::ValueMin(double m)
{
    if (multiBar_ == mbStacked100) m = 0;
    else if (multiBar_ == mbStacked || multiBar_ == mbSelfStack)
        for (int i = 0; i < Count(); ++i) m = std::min(m, PointOrigin(i, false) + MandatoryValues().Value(i));
    return useYOrigin_ ? std::min(m, yOrigin_) : m;
}

double TCustomBarSeries::PositionMax(double m)
{
    // The last running number of this series: 3 points after 4 earlier ones end at 6. It depends
    // on PointsBefore from DoBeforeDrawChart.
    if (multiBar_ == mbSideAll) return Count() + PointsBefore - 1;
    if (multiBar_ == mbSelfStack) return SeriesIndex();
    return m;
}

double TCustomBarSeries::PositionMin(double m) { return multiBar_ == mbSelfStack ? SeriesIndex() : m; }

// Bars that share slots must lie at one depth, so the series takes over the z order of the first
// active bar of its class ahead of it; the first one gets its own from the base. The earlier
// series' order must therefore be computed before this one's.
void TCustomBarSeries::CalcZOrder()
{
    if (multiBar_ != mbNone && ParentChart())
        for (TChartSeries* s : ParentChart()->SeriesList()) {
            if (s == this) break;
            if (s->Active() && SameClass(s)) {
                SetComputedZOrder(s->GetZOrder());
                return;
            }
        }
    TChartSeries::CalcZOrder();
}

void TCustomBarSeries::CalcDepthPositions()
{
    TChartSeries::CalcDepthPositions();
    if (depthPercent_ == 0) return;
    // Trims half of the unused depth from front and back. For a depth of 0 to 20 at 60 percent, d
    // is 4 and the bar spans 4 to 16. The base has to set StartZ and EndZ first; 0 percent leaves
    // the full depth.
    const int d = ChartRound((100 - depthPercent_) * (EndZ - StartZ) * 0.005);
    StartZ += d;
    EndZ -= d;
}

void TCustomBarSeries::CalcFirstLastVisibleIndex()
{
    // With one point per page the page number names the point directly: page 3 shows index 2. Past
    // the last point both indexes are -1, which Clicked takes as nothing shown.
    if (ParentChart() && ParentChart()->MaxPointsPerPage() == 1) {
        const int i = ParentChart()->Page() - 1;
        FirstShownIndex = LastShownIndex = i < Count() ? i : -1;
        return;
    }
    TChartSeries::CalcFirstLastVisibleIndex();
}

// Follows the length of another filled bar series, so that sample bars line up with it point for
// point. Any bar class counts here, unlike the SameClass tests elsewhere.
int TCustomBarSeries::NumSampleValues()
{
    if (ParentChart() && ParentChart()->SeriesCount() > 1)
        for (TChartSeries* s : ParentChart()->SeriesList())
            if (s != this && dynamic_cast<TCustomBarSeries*>(s) && s->Count() > 0) return s->Count();
    return 6;
}

void TCustomBarSeries::PrepareForGallery(bool enabled)
{
    TChartSeries::PrepareForGallery(enabled);
    barWidthPercent_ = 85;
    barStyle_ = bsRectGradient;
    gradient_->SetVisible(true);
    SetMultiBar(mbNone);
}

// ---------------------------------------------------------------- drawing

void TCustomBarSeries::SetPenBrushBar(TColor c)
{
    TCanvas3D& canvas = Canvas();
    canvas.AssignVisiblePen(BarPen());
    // clUseSeriesColor as the brush colour means that the chart's background shows through the
    // gaps of a pattern; the bar's own colour arrives as c.
    const TColor back = BarBrush().Color() == clUseSeriesColor ? ParentChart()->Color() : BarBrush().Color();
    ParentChart()->SetBrushCanvas(c, BarBrush(), back);
}

void TCustomBarSeries::BarRectangle(TColor c, int left, int top, int right, int bottom)
{
    TCanvas3D& canvas = Canvas();
    if (canvas.Brush().Style() == platform::bsSolid) {
        // A hidden pen counts as width 0, so the thin-bar test below can then never hold.
        const int w = BarPen().Visible() ? BarPen().Width() : 0;
        auto usePenOfBrush = [&] {
            canvas.Pen().SetColor(c);
            if (canvas.Pen().Style() == platform::psClear) canvas.Pen().SetStyle(platform::psSolid);
        };
        // A bar without width or length, such as a zero value, is drawn as a line in the bar's
        // colour, with a cleared pen made solid, so that something remains to be seen.
        if (left == right || top == bottom) {
            usePenOfBrush();
            canvas.Line(left, top, right, bottom);
            return;
        }
        // A bar thinner than its outline would be covered by the pen's colour, so the outline
        // itself takes the bar's colour and the fill is dropped.
        if (std::abs(right - left) < w || std::abs(bottom - top) < w) {
            usePenOfBrush();
            canvas.Brush().SetStyle(platform::bsClear);
        }
    }
    canvas.Rectangle(left, top, right, bottom);
}

void TCustomBarSeries::DrawValue(int i)
{
    // BarColor and BarRect are members that DrawBar, BarGradient, DrawBevel and DrawTickLine read,
    // so they must be set for this point before drawing. A point of colour clNone is left out, and
    // InternalClicked skips it likewise.
    BarColor = GetValueColor(i);
    if (BarColor == platform::clNone) return;
    // At 100 percent without a custom size, a bar reaches to its neighbour's edge instead of
    // adding BarSize, so rounding leaves no gaps between them.
    const bool fixedSize = barWidthPercent_ != 100 || CustomBarSize != 0;
    TRect& r = BarRect;
    const bool penHidden = !BarPen().Visible();
    if (ValuesVertical()) {
        r.Left = CalcXPos(i);
        const bool inv = ActiveHorizAxis() && ActiveHorizAxis()->Inverted();
        // On an inverted axis the neighbour to the right is the point before. The outermost bar
        // has none and falls back to its own size.
        const int next = inv ? i - 1 : i + 1;
        r.Right = fixedSize || next < 0 || next >= Count() ? r.Left + BarSize + 1 : CalcXPos(next);
        r.Top = CalcYPos(i);
        r.Bottom = GetOriginPos(i);
        if (penHidden) {
            // The rectangle is not sorted: for a bar that runs down from its origin, Top is the
            // lower pixel. Either way it is the lower edge that moves one pixel on.
            if (r.Top >= r.Bottom) ++r.Top;
            else ++r.Bottom;
            ++r.Right;
        }
    } else {
        r.Top = CalcYPos(i);
        const bool inv = ActiveVertAxis() && ActiveVertAxis()->Inverted();
        // Pixels grow downwards while values grow upwards, so the bar below is the previous point,
        // or the next one on an inverted axis.
        const int prev = inv ? i + 1 : i - 1;
        r.Bottom = fixedSize || prev < 0 || prev >= Count() ? r.Top + BarSize + 1 : CalcYPos(prev);
        r.Right = CalcXPos(i);
        r.Left = GetOriginPos(i);
        if (penHidden) {
            if (r.Left >= r.Right) {
                ++r.Left;
                --r.Right;
            } else {
                ++r.Right;
            }
            ++r.Bottom;
        }
    }
    // Value and origin can be either way round, by sign or by an inverted axis; DrawBar and
    // DrawTickLines expect the smaller pixel first.
    const int a = ValuesVertical() ? r.Top : r.Left, b = ValuesVertical() ? r.Bottom : r.Right;
    TChartBlend* blend = nullptr;
    if (Transparency > 0) {
        TRect br = r;
        // In 3D the blended area has to hold both the front and the back face of the bar, hence
        // the union of the two.
        if (Is3D()) UnionRect(br, Canvas().CalcRect3D(r, StartZ), Canvas().CalcRect3D(r, EndZ));
        blend = Canvas().BeginBlending(br, Transparency);
    }
    DrawBar(i, std::min(a, b), std::max(a, b));
    if (Transparency > 0) Canvas().EndBlending(blend);
}

// For a relative gradient the end colour moves from the start colour towards the bar's colour as
// the value grows. With origin 0, maximum 200 and value 50, r is 0.25, so a channel going from 0
// to 200 ends at 50.
TColor TCustomBarSeries::CalcGradientColor(int i)
{
    if (!gradient_->Relative()) return BarColor;
    TChartValueList& l = MandatoryValues();
    const double lo = useYOrigin_ ? yOrigin_ : l.MinValue(), hi = l.MaxValue();
    // Equal bounds would divide by zero; the bar then gets its full colour. Values below the
    // origin make r negative, which is why mix clamps each channel to 0 to 255.
    const double r = hi == lo ? 1 : (l.Value(i) - lo) / (hi - lo);
    const TColor s = gradient_->StartColor(), e = BarColor;
    auto mix = [&](int shift) {
        const int a = int((s >> shift) & 0xFF), b = int((e >> shift) & 0xFF);
        return TColor(std::clamp(a + ChartRound(r * (b - a)), 0, 255)) << shift;
    };
    return mix(0) | mix(8) | mix(16);
}

void TCustomBarSeries::BarGradient(int i, TRect r)
{
    // This overwrites the end colour stored in the gradient for each bar, so after a drawing it
    // holds the colour of the last bar drawn.
    gradient_->SetEndColor(CalcGradientColor(i));
    const int w = BarPen().Visible() ? BarPen().Width() : 0;
    TCanvas3D& c = Canvas();
    // In free 3D rotation the front face is no upright rectangle, so its four projected corners
    // are filled, each pulled in by the pen width to keep the outline visible.
    if (Is3D() && !ParentChart()->View3DOptions().Orthogonal()) {
        TFourPoints p = c.FourPointsFromRect(r, StartZ);
        if (w) {
            p[0].X += w, p[0].Y += w;
            p[1].X -= w, p[1].Y += w;
            p[2].X -= w, p[2].Y -= w;
            p[3].X += w, p[3].Y -= w;
        }
        gradient_->Draw(c, p);
        return;
    }
    if (w) r = {r.Left + 1, r.Top + 1, r.Right - (Is3D() ? w - 1 : w), r.Bottom - (Is3D() ? w - 1 : w)};
    if (Is3D()) r = c.CalcRect3D(r, StartZ);
    gradient_->Draw(c, r, 0);
}

void TCustomBarSeries::DrawBevel()
{
    // The bevel is a frame on an upright rectangle, which the front face is not under free
    // rotation, so it is left out there.
    if (Is3D() && !ParentChart()->View3DOptions().Orthogonal()) return;
    TRect r = BarRect;
    if (BarPen().Visible()) {
        const int w = BarPen().Width();
        r = {r.Left + w, r.Top + w, r.Right - w, r.Bottom - w};
        if (Is3D()) ++r.Right, ++r.Bottom;
    }
    Canvas().Frame3D(r, ApplyBright(BarColor, DarkerColorQuantity), ApplyDark(BarColor, DarkColorQuantity), bevelSize_);
}

void TCustomBarSeries::DrawTickLines(int start, int end, TBarStyle style)
{
    if (!tickLines_->Visible()) return;
    TChartAxis* a = MandatoryAxis();
    if (!a) return;
    Canvas().AssignVisiblePen(*tickLines_);
    // Ticks are taken from the value axis, and those exactly on an end of the bar are skipped, as
    // its edge is already there.
    for (int t : a->TickPixels)
        if (start < t && t < end) DrawTickLine(t, style);
}

// Draws the body in the point's style, then the gradient or bevel over it, and the tick lines last
// so that nothing covers them. The arguments start and end are value pixels in ascending order;
// the edges across the bar come from BarRect.
void TCustomBarSeries::DrawBar(int i, int start, int end)
{
    SetPenBrushBar(BarColor);
    const TBarStyle style = GetBarStyle(i);
    TCanvas3D& c = Canvas();
    const TRect r = BarRect;
    const bool vertical = ValuesVertical(), is3D = Is3D();
    // One drawing for both orientations: (position, value) to pixels.
    auto at = [vertical](int pos, int val) { return vertical ? TPoint{pos, val} : TPoint{val, pos}; };
    const int p0 = vertical ? r.Left : r.Top, p1 = vertical ? r.Right : r.Bottom, mid = (p0 + p1) / 2;
    const int vmid = (start + end) / 2;
    // The value end of the bar: the top of a vertical bar, the right of a horizontal one.
    const int tip = vertical ? start : end, foot = vertical ? end : start;
    const TPoint a = at(p0, start), b = at(p1, end);
    const TRect box{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
    switch (style) {
    case bsRectangle:
    case bsRectGradient:
    case bsBevel:
    case bsCilinder:
    case bsSlantCube:
        if (is3D && style != bsCilinder && style != bsSlantCube) {
            c.Cube(box.Left, box.Right, box.Top, box.Bottom, StartZ, EndZ, dark3D_);
        } else if (is3D) {
            // A slanted cube is a cylinder with 4 sides. The side count is a global shared with
            // other cylinders, so it is put back right after the call.
            const int keep = ChartNumCylinderSides;
            if (style == bsSlantCube) ChartNumCylinderSides = 4;
            c.Cylinder(vertical, box.Left, box.Top, box.Right, box.Bottom, StartZ, EndZ, dark3D_);
            ChartNumCylinderSides = keep;
        } else {
            BarRectangle(BarColor, box.Left, box.Top, box.Right, box.Bottom);
            if (style == bsSlantCube) {
                if (vertical) c.DoVertLine(mid, start, end);
                else c.DoHorizLine(start, end, mid);
            }
        }
        break;
    case bsPyramid:
    case bsCone:
    case bsInvPyramid:
    case bsInvCone: {
        const bool inv = style == bsInvPyramid || style == bsInvCone;
        // Inverted shapes swap the two ends and are otherwise drawn by the same code.
        const int apex = inv ? foot : tip, base = inv ? tip : foot;
        if (!is3D) {
            const TPoint t[3] = {at(p0, base), at(mid, apex), at(p1, base)};
            c.Polygon(t, 3);
            break;
        }
        // The corners follow pixel order for an upright shape: apex first when vertical, base
        // first when horizontal. An inverted shape arrives with these coordinates reversed.
        const TPoint u = vertical ? at(p0, apex) : at(p0, base), v = vertical ? at(p1, base) : at(p1, apex);
        if (style == bsCone || style == bsInvCone)
            c.Cone(vertical, u.X, u.Y, v.X, v.Y, StartZ, EndZ, dark3D_, conePercent_);
        else
            c.Pyramid(vertical, u.X, u.Y, v.X, v.Y, StartZ, EndZ, dark3D_);
        break;
    }
    case bsEllipse:
        // Ellipse, arrow and diamond are flat, so in 3D they stand at the middle of the bar's
        // depth.
        if (is3D) c.EllipseWithZ(box.Left, box.Top, box.Right, box.Bottom, MiddleZ);
        else c.Ellipse(box.Left, box.Top, box.Right, box.Bottom);
        break;
    case bsArrow:
    case bsInvArrow: {
        const bool inv = style == bsInvArrow;
        c.Arrow(true, at(mid, inv ? tip : foot), at(mid, inv ? foot : tip), p1 - p0, (p1 - p0) / 2, MiddleZ);
        break;
    }
    case bsDiamond: {
        const TPoint d[4] = {at(mid, start), at(p1, vmid), at(mid, end), at(p0, vmid)};
        if (is3D) c.PolygonWithZ(d, 4, MiddleZ);
        else c.Polygon(d, 4);
        break;
    }
    }
    if (style == bsRectGradient) BarGradient(i, box);
    else if (style == bsBevel) DrawBevel();
    DrawTickLines(start, end, style);
}

int TCustomBarSeries::Clicked(int x, int y)
{
    // A range of -1 means that no point is shown. The loop also stops at the current count, so it
    // stays within the points if fewer remain than when the range was set; the first hit wins.
    if (FirstShownIndex < 0 || LastShownIndex < 0) return -1;
    for (int i = FirstShownIndex; i <= std::min(LastShownIndex, Count() - 1); ++i)
        if (InternalClicked(i, {x, y})) return i;
    return -1;
}

bool TCustomBarSeries::InternalClicked(int i, TPoint p)
{
    if (GetValueColor(i) == platform::clNone) return false;
    // Projects the mouse point onto the front plane, so in 3D the front face is what gets tested,
    // not the sides or the top.
    if (Is3D()) Canvas().Calculate2DPosition(p.X, p.Y, StartZ);
    // Work in (position, value) coordinates so both orientations share the tests.
    const bool vertical = ValuesVertical();
    const TPoint q = vertical ? p : TPoint{p.Y, p.X};
    const int p0 = BarEdge(i), p1 = p0 + BarSize;
    if (q.X < p0 || q.X > p1) return false;
    int v0 = ValueEnd(i), v1 = GetOriginPos(i);
    // Sorted because a bar may run either way from its origin; the ellipse and rectangle tests
    // rely on v0 being the smaller pixel.
    if (v0 > v1) std::swap(v0, v1);
    const TBarStyle style = GetBarStyle(i);
    // Where the apex is: the smaller value pixel for vertical bars, the larger for horizontal.
    const int lowEnd = vertical ? v0 : v1, highEnd = vertical ? v1 : v0;
    switch (style) {
    case bsPyramid:
    case bsCone: return PointInTriangle(q, p0, p1, highEnd, lowEnd);
    case bsInvPyramid:
    case bsInvCone: return PointInTriangle(q, p0, p1, lowEnd, highEnd);
    case bsEllipse: return PointInEllipse(q, p0, v0, p1, v1);
    case bsDiamond: {
        const int x = (p0 + p1) / 2, mid = (v0 + v1) / 2;
        const TPoint d[4] = {{x, v0}, {p1, mid}, {x, v1}, {p0, mid}};
        return PointInPolygon(q, d, 3);
    }
    // The remaining styles are tested as their whole rectangle, arrows included, so a click beside
    // an arrow's shaft still counts.
    default: return v0 <= q.Y && q.Y <= v1;
    }
}

// The room a mark needs beyond the bar's end: text, callout and the frame on both sides. A text of
// 13, a callout of 20 and a frame of 1 give 35. The font must be set on the canvas first, as the
// text is measured with it.
int TCustomBarSeries::CalcMarkLength(int i)
{
    if (Count() == 0 || !Marks().Visible() || !ParentChart()) return 0;
    Canvas().AssignFont(Marks().Font());
    int l = InternalCalcMarkLength(i) + Marks().CalloutLength();
    if (Marks().Frame().Visible()) l += 2 * Marks().Frame().Width();
    return l;
}

void TCustomBarSeries::PrepareLegendCanvas(int, TColor& backColor, platform::TBrushStyle& brushStyle)
{
    if (!ParentChart()) return;
    Canvas().AssignVisiblePen(BarPen());
    brushStyle = BarBrush().Style();
    backColor = BarBrush().Color() == clUseSeriesColor ? ParentChart()->Color() : BarBrush().Color();
}

void TCustomBarSeries::DrawLegendShape(int index, const TRect& r)
{
    if (BarBrush().HasImage() && BarBrush().Image()->Graphic() && ParentChart()) {
        // The pattern only: it keeps the colours the legend prepared, which taking a new
        // brush would reset.
        TCanvas3D& c = Canvas();
        const TColor back = c.GetBackColor();
        c.Brush().SetBitmap(BarBrush().Pattern());
        c.SetBackColor(back);
    }
    TChartSeries::DrawLegendShape(index, r);
}

// The order of the names is the index that SetSubGallery understands; change both together.
std::vector<std::string> TCustomBarSeries::CreateSubGallery(bool stack)
{
    std::vector<std::string> n{ChartMsg_Normal, ChartMsg_Colors, ChartMsg_Pyramid,
                               ChartMsg_Ellipse, ChartMsg_InvPyramid, ChartMsg_Gradient};
    if (stack) n.insert(n.end(), {ChartMsg_Stack, ChartMsg_Stack100, ChartMsg_SelfStack});
    n.insert(n.end(), {ChartMsg_Sides, ChartMsg_SideAll});
    return n;
}

void TCustomBarSeries::SetSubGallery(int index, bool stack)
{
    // Without the three stacking names the later entries move up, so index 6 (the sides) becomes 9
    // again. Index 0 changes nothing.
    if (index >= 6 && !stack) index += 3;
    switch (index) {
    case 1: SetColorEachPoint(true); break;
    case 2: barStyle_ = bsPyramid; break;
    case 3: barStyle_ = bsEllipse; break;
    case 4: barStyle_ = bsInvPyramid; break;
    case 5: barStyle_ = bsRectGradient; break;
    case 6: SetMultiBar(mbStacked); break;
    case 7: SetMultiBar(mbStacked100); break;
    case 8: SetMultiBar(mbSelfStack); break;
    case 9: SetMultiBar(mbSide); break;
    case 10: SetMultiBar(mbSideAll); break;
    default: break;
    }
    Repaint();
}

// ---------------------------------------------------------------- vertical bars

void TBarSeries::SetCustomBarWidth(int v)
{
    // A non-zero size replaces the computed one in InternalApplyBarMargin. It holds for a single
    // bar, is not divided among the slots and is not made even.
    CheckSetting(v, BarSizeRange);
    if (v == CustomBarSize) return;
    CustomBarSize = v;
    Repaint();
}

void THorizBarSeries::SetCustomBarHeight(int v)
{
    CheckSetting(v, BarSizeRange);
    if (v == CustomBarSize) return;
    CustomBarSize = v;
    Repaint();
}

TBarSeries::TBarSeries(TComponent* owner) : TCustomBarSeries(owner, TKeepInDerived{})
{
    Gradient().SetDirection(gdTopBottom);
    // Comes last so that the gradient direction set above belongs to the kept defaults.
    TStreamDefaults::Keep(*this);
}

void TBarSeries::CalcHorizMargins(int& left, int& right)
{
    left = right = 0;
    // Besides the margins this sets BarSize for the drawing that follows.
    InternalApplyBarMargin(left, right);
}

void TBarSeries::CalcVerticalMargins(int& top, int& bottom)
{
    top = bottom = 0;
    int l = CalcMarkLength(0);
    if (l <= 0) return;
    ++l;
    const bool inv = ActiveVertAxis() && ActiveVertAxis()->Inverted();
    // Marks sit beyond the end of the bar, so values below the origin need room underneath and
    // values above it need room on top; data on both sides reserves both. An inverted axis swaps
    // the sides.
    if (UseYOrigin() && TChartSeries::MinYValue() < YOrigin()) (inv ? top : bottom) += l;
    if (!UseYOrigin() || TChartSeries::MaxYValue() > YOrigin()) (inv ? bottom : top) += l;
}

int TBarSeries::InternalCalcMarkLength(int) { return Canvas().GetFontHeight(); }

bool TBarSeries::DrawSeriesForward(int i)
{
    const bool inv = ActiveVertAxis() && ActiveVertAxis()->Inverted();
    switch (MultiBar()) {
    case mbStacked:
    // Positive pieces pile upwards in series order and negative ones downwards, so the order is
    // turned for negatives to lay the pieces from the bottom of the screen up in both cases. An
    // inverted axis turns it again.
    case mbSelfStack: return (YValues().Value(i) >= YOrigin()) != inv;
    case mbStacked100: return !inv;
    default: return TCustomBarSeries::DrawSeriesForward(i);
    }
}

// In mbSideAll each point has a place of its own, so the series do not meet at one position
// although CalcZOrder gives them the same z order.
bool TBarSeries::MoreSameZOrder() { return MultiBar() == mbSideAll ? false : TCustomBarSeries::MoreSameZOrder(); }

void TBarSeries::DrawMark(int i, const std::string& text, TSeriesMarkPosition& p)
{
    const int distance = Marks().CalloutDistance();
    int l = Marks().CalloutLength() + distance;
    const int h = BarSize / 2;
    // The origin lies above the value, so the bar hangs down and its mark goes below. The shift
    // then also has to cover the box: with length 20, distance 0 and a box 15 high it is 35 down,
    // against 20 up.
    if (GetOriginPos(i) < p.ArrowStart.Y) {
        p.ArrowStart.Y += distance;
        l = -l - p.BoxHeight;
    } else {
        p.ArrowStart.Y -= distance;
    }
    p.BoxTopLeft.X += h;
    p.ArrowEnd.X += h;
    p.ArrowStart.X += h;
    p.BoxTopLeft.Y -= l;
    p.ArrowEnd.Y -= l;
    // Runs after the shifts, because overlaps can be judged only at the mark's final place.
    if (AutoMarkPosition()) Marks().AntiOverlap(FirstShownIndex, i, p);
    TCustomBarSeries::DrawMark(i, text, p);
}

void TBarSeries::DrawTickLine(int t, TBarStyle style)
{
    const TRect& r = BarRect;
    TCanvas3D& c = Canvas();
    const int w = r.Right - r.Left;
    if (style == bsArrow) {
        // An arrow's line spans the middle half of the bar: at a width of 40 it runs from 10 to
        // 30.
        c.HorizLine3D(r.Left + w / 4, r.Right - w / 4, t, MiddleZ);
        return;
    }
    if (style != bsRectangle && style != bsRectGradient && style != bsBevel) return;
    c.HorizLine3D(r.Left, r.Right, t, StartZ);
    if (!Is3D()) return;
    // Three corners describe each side face, listed in opposite turning directions so that both
    // faces point outwards for ChartCull. The tick line then continues along one side at most.
    const TPoint right[3] = {c.Calculate3DPosition(r.Right, r.Top, StartZ), c.Calculate3DPosition(r.Right, r.Top, EndZ),
                             c.Calculate3DPosition(r.Right, r.Bottom, EndZ)};
    const TPoint left[3] = {c.Calculate3DPosition(r.Left, r.Bottom, StartZ), c.Calculate3DPosition(r.Left, r.Bottom, EndZ),
                            c.Calculate3DPosition(r.Left, r.Top, EndZ)};
    if (!ChartCull(right)) c.ZLine3D(r.Right, t, StartZ, EndZ);
    else if (!ChartCull(left)) c.ZLine3D(r.Left, t, StartZ, EndZ);
}

// ---------------------------------------------------------------- horizontal bars

THorizBarSeries::THorizBarSeries(TComponent* owner) : TCustomBarSeries(owner, TKeepInDerived{})
{
    Gradient().SetDirection(gdLeftRight);
    SetHorizontal();
    // Bar lengths are the X values now and must keep their given order, while the positions in Y
    // are sorted.
    XValues().Order = loNone;
    YValues().Order = loAscending;
    // The base constructor named the list that was mandatory before SetHorizontal, so the name is
    // set again for the current one.
    MandatoryValues().Name = ChartMsg_ValuesBar;
    TStreamDefaults::Keep(*this);
}

void THorizBarSeries::CalcVerticalMargins(int& top, int& bottom)
{
    top = bottom = 0;
    InternalApplyBarMargin(top, bottom);
}

void THorizBarSeries::CalcHorizMargins(int& left, int& right)
{
    left = right = 0;
    // Text widths differ from point to point, so -1 asks for the widest mark. Vertical bars need
    // just the font height and ignore the index.
    int l = CalcMarkLength(-1);
    if (l > 0) ++l;
    const bool inv = ActiveHorizAxis() && ActiveHorizAxis()->Inverted();
    if (UseYOrigin() && TChartSeries::MinXValue() < YOrigin()) (inv ? right : left) += l;
    if (!UseYOrigin() || TChartSeries::MaxXValue() > YOrigin()) (inv ? left : right) += l;
}

int THorizBarSeries::InternalCalcMarkLength(int i) { return i == -1 ? MaxMarkWidth() : Marks().TextWidth(i); }

bool THorizBarSeries::DrawSeriesForward(int i)
{
    const bool inv = ActiveHorizAxis() && ActiveHorizAxis()->Inverted();
    switch (MultiBar()) {
    case mbNone: return TCustomBarSeries::DrawSeriesForward(i);
    case mbSide:
    // Slots follow each other downwards (BarEdge adds pixels), so the reverse order draws the
    // lowest bar first.
    case mbSideAll: return false;
    case mbStacked:
    // Compared with 0 and not with the origin, because stacks start at zero whatever the origin
    // is. The pieces are laid from left to right for either sign.
    case mbSelfStack: return (MandatoryValues().Value(i) >= 0) != inv;
    case mbStacked100: return !inv;
    }
    return true;
}

void THorizBarSeries::DrawMark(int i, const std::string& text, TSeriesMarkPosition& p)
{
    const int distance = Marks().CalloutDistance();
    int l = Marks().CalloutLength() + distance;
    const int h = BarSize / 2;
    const bool leftOfOrigin = CalcXPos(i) < GetOriginPos(i);
    // To the left the shift includes the box: with length 20, distance 0 and a box 30 wide, l
    // becomes -50, which leaves the box's right edge 20 pixels from the bar's end.
    if (leftOfOrigin) l = -l - p.BoxWidth;
    // The position arrives for a box centred above the point; the half width and half height turn
    // that into a box beside the bar's end, level with its middle.
    p.BoxTopLeft.X += l + p.BoxWidth / 2;
    p.BoxTopLeft.Y += h + p.BoxHeight / 2;
    p.ArrowEnd.X += l;
    p.ArrowEnd.Y += h;
    p.ArrowStart.Y += h;
    p.ArrowStart.X += leftOfOrigin ? -distance : distance;
    TCustomBarSeries::DrawMark(i, text, p);
}

void THorizBarSeries::DrawTickLine(int t, TBarStyle style)
{
    const TRect& r = BarRect;
    const int h = r.Bottom - r.Top;
    // The arrow's line again covers the middle half, at middle depth; the flat-sided styles get a
    // line across the front face and the other styles none.
    if (style == bsArrow) Canvas().VertLine3D(t, r.Top + h / 4, r.Bottom - h / 4, MiddleZ);
    else if (style == bsRectangle || style == bsRectGradient || style == bsBevel) Canvas().VertLine3D(t, r.Top, r.Bottom, StartZ);
}

}  // namespace chart
