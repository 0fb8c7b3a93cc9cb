// Circled and pie series.
// A map of this file, top to bottom:
// - Circled series (TCircledSeries): copying, the circle's settings and radii, the parent
//   chart's settings taken over and given back, angles and positions on the circle, the
//   circle's rectangle before the values are drawn.
// - Slice lists and the other slice (TSliceValueList, TPieOtherSlice with its legend).
// - Pie series (TPieSeries): copying, 3D options, counts and axis ranges, the biggest
//   slice exploded, lists cleared and points deleted or swapped, the legend's items, order
//   and sample values, the gallery; before and after drawing, angles and exploded slices,
//   drawing every slice and the other slice's legend, one slice (DrawValue, DrawPie), the
//   gradient, legend shapes, clicks, marks, the sub-gallery.
#include "widgets/chart/ChartPieSeries.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <typeinfo>

#include "base/Checked.h"
#include "base/ScopeGuard.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartAxisPanel.h"
#include "widgets/chart/ChartConst.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartPen.h"
#include "widgets/chart/ChartPointer.h"
#include "widgets/chart/ChartProcs.h"
#include "widgets/chart/ChartSeriesStream.h"

namespace chart {

using platform::TComponent;
using platform::TPersistent;

namespace {
// Lays out, draws and hit-tests series whose points are slices of an ellipse. Before the chart is
// drawn, small values may be grouped under one added point; then the ellipse is fitted into the
// chart's rectangle, less the room for marks; drawing turns values into SliceAngles, shrinks the
// ellipse for exploded slices and paints slice by slice. Marks and clicks reuse the centre, radii
// and angles left by that pass, so they depend on it having run. An attached series can also
// replace the chart's 3D view settings, holding the former ones in SavedView3D until they are
// given back.
constexpr double kPi = std::numbers::pi;

}  // namespace

const double PiDegree = kPi / 180;

TPieShadow::TPieShadow(platform::TNotifyEvent change) : TChartShadow(std::move(change))
{
    DefaultColor = 0xA0A0A0;
    SetColor(0xA0A0A0);
}

// ---------------------------------------------------------------- circled series

TCircledSeries::TCircledSeries(TComponent* owner) : TCircledSeries(owner, TKeepInDerived{}) { TStreamDefaults::Keep(*this); }

// The tagged constructor leaves the TStreamDefaults::Keep() call to the class being built. Keep()
// belongs at the end of the outermost constructor, once that class has set its own defaults, as
// TPieSeries does.
TCircledSeries::TCircledSeries(TComponent* owner, TKeepInDerived) : TChartSeries(owner, TKeepInDerived{})
{
    LimitToVisibleRange = false;
    XValues().Name = ChartMsg_ValuesAngle;
    gradient_ = std::make_unique<TChartGradient>([this](platform::TObject* s) { CanvasChanged(s); });
}

TCircledSeries::~TCircledSeries()
{
    SetParentProperties(true);
    SavedView3D.reset();
}

void TCircledSeries::Assign(const TPersistent& source)
{
    if (auto* c = dynamic_cast<const TCircledSeries*>(&source)) {
        circled_ = c->circled_;
        // The angle goes through its setter so that RotationRadians follows. The circled flag and
        // the radii are written directly, because their setters would also change other series of
        // the target's chart.
        SetRotationAngle(c->rotationAngle_);
        customXRadius_ = c->customXRadius_;
        customYRadius_ = c->customYRadius_;
        circleBackColor_ = c->circleBackColor_;
        gradient_->Assign(*c->gradient_);
    }
    TChartSeries::Assign(source);
}

// Kin means exactly the same class, or a plain TCircledSeries; a class merely derived from this
// one does not count. The relation is one-sided: a plain circled series is kin to a pie, but a pie
// is not kin to a plain one.
bool TCircledSeries::IsCircledKin(const TChartSeries* s) const
{
    return s && (typeid(*s) == typeid(*this) || typeid(*s) == typeid(TCircledSeries));
}

void TCircledSeries::SetCircled(bool v)
{
    SetBooleanProperty(circled_, v);
    if (!ParentChart()) return;
    for (TChartSeries* s : ParentChart()->SeriesList())
        if (s != this && IsCircledKin(s)) {
            auto* c = static_cast<TCircledSeries*>(s);
            // The field is set directly: calling SetCircled() here would make each kin series walk
            // the whole list again and call back into this one.
            c->circled_ = v;
            // A series still being read keeps the radii its stream gives it.
            if (!(c->ComponentState() & csLoading)) c->customXRadius_ = c->customYRadius_ = 0;
        }
}

std::function<void()> TCircledSeries::KeepBeyondSettings()
{
    using State = std::tuple<bool, int, int>;
    // Covers the three fields that the setters spread to kin series. They are read and written as
    // fields, so putting back the state of one series does not spread it to the others.
    return KeepKinSettings<TCircledSeries, State>(
        *this, [](const TCircledSeries& self, TChartSeries* s) { return self.IsCircledKin(s); },
        [](const TCircledSeries& c) { return State{c.circled_, c.customXRadius_, c.customYRadius_}; },
        [](TCircledSeries& c, const State& v) { std::tie(c.circled_, c.customXRadius_, c.customYRadius_) = v; },
        TChartSeries::KeepBeyondSettings());
}

void TCircledSeries::SetCustomXRadius(int v)
{
    CheckSetting(v, RadiusRange);
    SetIntegerProperty(customXRadius_, v);
    if (ParentChart())
        for (TChartSeries* s : ParentChart()->SeriesList())
            if (IsCircledKin(s)) static_cast<TCircledSeries*>(s)->customXRadius_ = v;
}

void TCircledSeries::SetCustomYRadius(int v)
{
    CheckSetting(v, RadiusRange);
    SetIntegerProperty(customYRadius_, v);
    if (ParentChart())
        for (TChartSeries* s : ParentChart()->SeriesList())
            if (IsCircledKin(s)) static_cast<TCircledSeries*>(s)->customYRadius_ = v;
}

void TCircledSeries::SetRotationAngle(int v)
{
    // The remainder keeps its sign: 450 is stored as 90, while -30 stays -30. RotationRadians has
    // to change with it, since the geometry below reads only the radians.
    rotationAngle_ = v % 360;
    RotationRadians = rotationAngle_ * PiDegree;
    Repaint();
}

void TCircledSeries::SetActive(bool v)
{
    // The base call comes first because SetParentProperties() tests Active(). Switching the series
    // off asks for the chart's view settings back, switching it on takes them over.
    TChartSeries::SetActive(v);
    SetParentProperties(!v);
}

void TCircledSeries::SetParentChart(TCustomAxisPanel* chart)
{
    // Must happen before the base call, while ParentChart() still returns the chart whose settings
    // are to be restored; afterwards SetBackupProperties() would find no chart and do nothing.
    if (!chart) SetBackupProperties();
    if (chart == ParentChart()) return;
    TChartSeries::SetParentChart(chart);
    if (chart) SetParentProperties(false);
}

void TCircledSeries::Removed()
{
    SetBackupProperties();
    TChartSeries::Removed();
}

void TCircledSeries::SetParentProperties(bool restore)
{
    TCustomAxisPanel* c = ParentChart();
    if (!c || c->Destroying() || c->ChartCanvas()->GetSupportsFullRotation()) return;
    // A request to restore is honoured only for a series that is inactive or being destroyed; an
    // active one keeps or takes over the settings whatever the argument says.
    if (!restore || (Active() && !Destroying())) {
        // A non-null SavedView3D marks the settings as already taken. Without this test a second
        // call would save the series' own view over the chart's, and the chart's could not be
        // brought back.
        if (!SavedView3D) {
            SavedView3D = std::make_unique<TView3DOptions>();
            SavedView3D->Assign(c->View3DOptions());
            InitCustom3DOptions();
        }
    } else {
        SetBackupProperties();
    }
}

void TCircledSeries::SetBackupProperties()
{
    if (!SavedView3D || !ParentChart()) return;
    ParentChart()->View3DOptions().Assign(*SavedView3D);
    SavedView3D.reset();
}

TColor TCircledSeries::CalcCircleBackColor()
{
    TColor c = circleBackColor_;
    if (c == clUseSeriesColor && ParentChart()) c = ParentChart()->IsPrinting ? platform::clWhite : ParentChart()->Color();
    return c;
}

void TCircledSeries::PrepareLegendCanvas(int, TColor& backColor, platform::TBrushStyle&) { backColor = CalcCircleBackColor(); }

// Angles grow counter-clockwise from the right while screen y grows downwards, hence the minus for
// y. With centre 100,100, both radii 50 and no rotation, an angle of pi/2 gives 100,50.
void TCircledSeries::AngleToPos(double angle, double xRadius, double yRadius, int& x, int& y) const
{
    x = CenterX + ChartRound(std::cos(angle + RotationRadians) * xRadius);
    y = CenterY - ChartRound(std::sin(angle + RotationRadians) * yRadius);
}

// Inverse of AngleToPos(). Dividing by the radii first undoes the stretching of the ellipse: with
// centre 100,100, radii 50 and 25 and no rotation, the point 150,75 becomes 1,1 and so pi/4.
// Points straight above or below the centre are settled before the division.
double TCircledSeries::PointToAngle(int x, int y) const
{
    double a;
    if (x == CenterX) a = y < CenterY ? kPi / 2 : -kPi / 2;
    else if (HorizRadius == 0 || VertRadius == 0) a = 0;
    else a = std::atan2(double(CenterY - y) / VertRadius, double(x - CenterX) / HorizRadius);
    if (a < 0) a += 2 * kPi;
    a -= RotationRadians;
    if (a < 0) a += 2 * kPi;
    return a;
}

// The centre stands for the vertical axis minimum and the ellipse's edge for its maximum. With an
// axis from 20 to 120 and a radius of 50, a point 25 pixels to the right gives 20 + 100 * 25 / 50
// = 70. A zero radius yields the minimum.
double TCircledSeries::PointToRadius(int x, int y)
{
    TChartAxis* v = ActiveVertAxis();
    const double m = v ? v->Minimum() : 0, r = v ? v->Maximum() - m : 0;
    if (HorizRadius == 0 || VertRadius == 0) return m;
    return m + std::hypot(r * (x - CenterX) / HorizRadius, r * (y - CenterY) / VertRadius);
}

// Makes both sides even, so that halving them in CalcRadius() loses nothing: a width of 101
// becomes 100. The floor of 4 also catches a rectangle turned inside out by large margins, which
// gets its right or bottom edge moved back past the other.
void TCircledSeries::AdjustCircleRect()
{
    TRect& r = CircleBounds;
    if ((r.Right - r.Left) % 2) --r.Right;
    if ((r.Bottom - r.Top) % 2) --r.Bottom;
    if (r.Right - r.Left < 4) r.Right = r.Left + 4;
    if (r.Bottom - r.Top < 4) r.Bottom = r.Top + 4;
    EllipseWidth = r.Right - r.Left;
    EllipseHeight = r.Bottom - r.Top;
    RectCenter(r, CenterX, CenterY);
}

// Needs the centre and ellipse size set by AdjustCircleRect(). Each radius is handled on its own,
// with 0 meaning automatic; a custom one overrides the fitted size, and the bounds are rebuilt
// around the unchanged centre.
void TCircledSeries::CalcRadius()
{
    if (customXRadius_ != 0) {
        HorizRadius = customXRadius_;
        EllipseWidth = 2 * customXRadius_;
    } else {
        HorizRadius = EllipseWidth / 2;
    }
    if (customYRadius_ != 0) {
        VertRadius = customYRadius_;
        EllipseHeight = 2 * customYRadius_;
    } else {
        VertRadius = EllipseHeight / 2;
    }
    CircleBounds = {CenterX - HorizRadius, CenterY - VertRadius, CenterX + HorizRadius, CenterY + VertRadius};
}

void TCircledSeries::DoBeforeDrawValues()
{
    TChartSeries::DoBeforeDrawValues();
    TCustomAxisPanel* chart = ParentChart();
    if (!chart) return;
    CircleBounds = chart->ChartRect;
    AdjustCircleRect();
    if (Marks().Visible()) {
        TCanvas3D& c = *chart->ChartCanvas();
        int l = Marks().CalloutLength();
        if (Marks().Frame().Visible()) l += 2 * Marks().Frame().Width();
        c.AssignFont(Marks().Font());
        const int h = c.GetFontHeight(), w = c.TextWidth("W") + chart->MaxMarkWidth() + l;
        // Room for the marks is taken from both opposite sides, which keeps the circle centred. A
        // callout of 8 with a visible frame of width 1 makes l 10, so a font height of 13 costs 23
        // pixels at the top and 23 at the bottom.
        CircleBounds.Top += l + h;
        CircleBounds.Bottom -= l + h;
        CircleBounds.Left += w;
        CircleBounds.Right -= w;
        AdjustCircleRect();
    } else {
        CheckOtherSeriesMarks();
    }
    CalcRadius();
    if (circled_) {
        // Pixels here are square: round on screen means equal radii.
        if (HorizRadius > VertRadius) {
            // The longer radius is cut down to the shorter: with 120 and 80, 40 pixels go from the
            // left and 40 from the right. Centre, size and radii must then be derived again from
            // the narrower rectangle.
            CircleBounds.Left += HorizRadius - VertRadius;
            CircleBounds.Right -= HorizRadius - VertRadius;
        } else {
            CircleBounds.Top += VertRadius - HorizRadius;
            CircleBounds.Bottom -= VertRadius - HorizRadius;
        }
        AdjustCircleRect();
        CalcRadius();
    }
}

// ---------------------------------------------------------------- slice lists and the other slice

void TSliceValueList::Put(int i, int v)
{
    base::CheckIndex(i, SparseIndexLimit(Count(), owner_));
    // The list is sparse and grows only to the highest index written, filling the gap with zeros:
    // putting 30 at index 3 of an empty list gives 0, 0, 0, 30. The index check has to come first,
    // as a negative index would turn into a huge size here.
    if (i >= int(items_.size())) items_.resize(std::size_t(i) + 1, 0);
    if (items_[std::size_t(i)] == v) return;
    items_[std::size_t(i)] = v;
    if (owner_) owner_->Repaint();
}

void TSliceValueList::Delete(int i)
{
    // An index past the stored entries stands for a zero that was never written, so there is
    // nothing to remove. Otherwise the later entries move down, in step with the points of the
    // series.
    if (i >= 0 && i < int(items_.size())) items_.erase(items_.begin() + i);
}

void TSliceValueList::Exchange(int a, int b, int count)
{
    if (items_.empty()) return;
    // An index past the points is refused; the list grows only as far as the swap needs.
    const int most = std::min(count, SparseIndexLimit(Count(), owner_));
    base::CheckIndex(a, most);
    base::CheckIndex(b, most);
    if (a == b) return;
    // Both entries must exist before the swap. With two entries stored, swapping 1 and 5 first
    // grows the list to six, and the value from 1 then ends up at 5.
    const int need = std::max(a, b) + 1;
    if (int(items_.size()) < need) items_.resize(std::size_t(need), 0);
    std::swap(items_[std::size_t(a)], items_[std::size_t(b)]);
}

TPieOtherSlice::TPieOtherSlice(TChartSeries* owner) : owner_(owner) {}

TPieOtherSlice::~TPieOtherSlice() = default;

std::string TPieOtherSlice::Text() const { return text_.empty() ? ChartMsg_PieOther : text_; }

// Creates the legend on first use, hidden and tied to the owner series. Code that only wants to
// know whether there is one must ask HasLegend() or IsLegend(), since calling this brings it into
// being.
TChartLegend& TPieOtherSlice::Legend()
{
    if (!legend_) {
        legend_ = std::make_unique<TChartLegend>(dynamic_cast<TCustomChart*>(owner_->ParentChart()));
        legend_->SetVisible(false);
        legend_->SetSeries(owner_);
        legend_->KeepSeries();
        TStreamDefaults::Keep(*legend_);
    }
    return *legend_;
}

bool TPieOtherSlice::IsLegend(const TCustomChartLegend* legend) const
{
    return legend_ && legend == legend_.get();
}

void TPieOtherSlice::SetLegend(const TChartLegend* legend)
{
    if (!legend) {
        legend_.reset();
    } else if (legend != legend_.get()) {
        // The contents are copied and the caller keeps its own legend. Passing the slice's own
        // legend skips the copy, and null removes the legend altogether.
        Legend().Assign(*legend);
    }
    owner_->Repaint();
}

void TPieOtherSlice::Assign(const TPersistent& source)
{
    auto* other = dynamic_cast<const TPieOtherSlice*>(&source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    const TPieOtherSlice& o = *other;
    Color = o.Color;
    SetLegend(o.legend_.get());
    Style = o.Style;
    Value = o.Value;
    text_ = o.text_;
}

// ---------------------------------------------------------------- pie series

TPieSeries::TPieSeries(TComponent* owner) : TCircledSeries(owner, TKeepInDerived{})
{
    shadow_ = std::make_unique<TPieShadow>([this](platform::TObject* s) { CanvasChanged(s); });
    YValues().Name = ChartMsg_ValuesPie;
    XValues().Name.clear();
    Marks().SetVisible(true);
    Marks().Callout().SetLength(8);
    Marks().Callout().DefaultLength = 8;
    SetColorEachPoint(true);
    // X values carry no user data in a pie: DoBeforeDrawChart() refills them before drawing and
    // uses them to mark the grouped points.
    StoresXValues = false;
    CircleGradient().SetStartColor(platform::clWhite);
    CircleGradient().SetDirection(gdRadial);
    TStreamDefaults::Keep(*this);
}

TPieSeries::~TPieSeries() = default;

void TPieSeries::Assign(const TPersistent& source)
{
    if (auto* p = dynamic_cast<const TPieSeries*>(&source)) {
        angleSize_ = p->angleSize_;
        autoMarkPosition_ = p->autoMarkPosition_;
        dark3D_ = p->dark3D_;
        darkPen_ = p->darkPen_;
        explodeBiggest_ = p->explodeBiggest_;
        SliceExplode.Assign(p->SliceExplode);
        SliceDepths.Assign(p->SliceDepths);
        usePatterns_ = p->usePatterns_;
        otherSlice_.Assign(p->otherSlice_);
        shadow_->Assign(*p->shadow_);
    }
    TCircledSeries::Assign(source);
    // Comes after the base copy, so that a pie ends up with a colour for each point whatever the
    // source series had.
    SetColorEachPoint(true);
}

void TPieSeries::SetParentChart(TCustomAxisPanel* chart)
{
    TCircledSeries::SetParentChart(chart);
    // HasLegend() is asked first because Legend() would create one just to give it a parent.
    if (!Destroying() && otherSlice_.HasLegend()) otherSlice_.Legend().SetParent(chart);
}

void TPieSeries::Removed()
{
    TCircledSeries::Removed();
    if (otherSlice_.HasLegend()) otherSlice_.Legend().SetParent(nullptr);
}

// Reached from SetParentProperties() once the chart's settings are saved, so a parent chart is
// taken for granted here.
void TPieSeries::InitCustom3DOptions()
{
    TView3DOptions& o = ParentChart()->View3DOptions();
    o.SetOrthogonal(false);
    o.SetRotation(360);
    o.SetElevation(315);
    o.SetPerspective(0);
    o.SetTilt(0);
}

bool TPieSeries::Is3D() const { return ParentChart() && ParentChart()->View3D(); }

int TPieSeries::PieCount() const
{
    if (!ParentChart()) return 0;
    int n = 0;
    // The exact class is compared, so active series of a class derived from this one are not
    // counted. DoBeforeDrawValues() uses the same test to find this pie's place and must stay in
    // line with it.
    for (TChartSeries* s : ParentChart()->SeriesList()) n += s->Active() && typeid(*s) == typeid(*this) ? 1 : 0;
    return n;
}

int TPieSeries::CalcXPos(int i) { return IsOtherSlicePoint(i) ? 0 : TChartSeries::CalcXPos(i); }

double TPieSeries::MaxXValue() { return ActiveHorizAxis() ? ActiveHorizAxis()->Maximum() : 0; }
double TPieSeries::MinXValue() { return ActiveHorizAxis() ? ActiveHorizAxis()->Minimum() : 0; }
double TPieSeries::MaxYValue() { return ActiveVertAxis() ? ActiveVertAxis()->Maximum() : 0; }
double TPieSeries::MinYValue() { return ActiveVertAxis() ? ActiveVertAxis()->Minimum() : 0; }

void TPieSeries::SetExplodeBiggest(int v)
{
    CheckSetting(v, ExplodeRange);
    SetIntegerProperty(explodeBiggest_, v);
    CalcExplodeBiggest();
}

void TPieSeries::ClearLists()
{
    TChartSeries::ClearLists();
    SliceExplode.Clear();
    SliceDepths.Clear();
}

void TPieSeries::Delete(int i)
{
    // Explosion and depth are held by index in lists beside the points. Deleting or swapping has
    // to touch all of them, or a slice would inherit its neighbour's explosion.
    TChartSeries::Delete(i);
    SliceExplode.Delete(i);
    SliceDepths.Delete(i);
}

void TPieSeries::SwapValueIndex(int a, int b)
{
    TChartSeries::SwapValueIndex(a, b);
    SliceExplode.Exchange(a, b, Count());
    SliceDepths.Exchange(a, b, Count());
}

bool TPieSeries::DrawingOtherLegend() const
{
    return CurrentLegend && otherSlice_.IsLegend(CurrentLegend);
}

// The other slice's legend lists the grouped points, any other legend the rest.
int TPieSeries::CountLegendItems()
{
    const bool grouped = DrawingOtherLegend();
    int n = 0;
    for (int i = 0; i < Count(); ++i) n += BelongsToOtherSlice(i) == grouped ? 1 : 0;
    return n;
}

// Counts only points of the group the current legend shows. If points 1 and 3 of five are grouped,
// entry 2 of an ordinary legend is point 4, and entry 1 of the other slice's legend is point 3. An
// entry past the end is returned unchanged.
int TPieSeries::LegendToValueIndex(int n)
{
    const bool grouped = DrawingOtherLegend();
    int k = -1;
    for (int i = 0; i < Count(); ++i)
        if (BelongsToOtherSlice(i) == grouped && ++k == n) return i;
    return n;
}

void TPieSeries::CalcFirstLastVisibleIndex()
{
    // Grouping works on the whole series, so paging is ignored while it is on. An empty series
    // gets -1 for both ends, which DrawAllValues() takes as nothing to draw.
    if (otherSlice_.Style != poNone) {
        FirstShownIndex = Count() > 0 ? 0 : -1;
        LastShownIndex = Count() - 1;
        return;
    }
    CalcFirstLastPage(FirstShownIndex, LastShownIndex);
    if (LastShownIndex < FirstShownIndex || FirstShownIndex < 0) {
        FirstShownIndex = Count() > 0 ? 0 : -1;
        LastShownIndex = Count() - 1;
    }
}

void TPieSeries::WriteData(std::vector<unsigned char>& out)
{
    // The other slice is computed, not data, so it is removed before writing; the next
    // DoBeforeDrawChart() builds it again. Going backwards keeps the indices still to be visited
    // valid after a deletion.
    for (int i = Count() - 1; i >= 0; --i)
        if (IsOtherSlicePoint(i)) TChartSeries::Delete(i);
    TChartSeries::WriteData(out);
}

void TPieSeries::CheckOrder()
{
    XValues().Order = loAscending;
    Repaint();
}

int TPieSeries::AddSampleValues(int n, bool)
{
    CheckSampleCount(n);
    const std::string* names[] = {&ChartMsg_PieSample1, &ChartMsg_PieSample2, &ChartMsg_PieSample3,
                                  &ChartMsg_PieSample4, &ChartMsg_PieSample5, &ChartMsg_PieSample6,
                                  &ChartMsg_PieSample7, &ChartMsg_PieSample8};
    int last = -1;
    for (int i = 0; i < n; ++i) last = Add(RandomValue(1000) + 1, *names[i % 8]);
    return last;
}

void TPieSeries::PrepareForGallery(bool enabled)
{
    TCircledSeries::PrepareForGallery(enabled);
    FillSampleValues(8);
    if (ParentChart()) ParentChart()->SetChart3DPercent(75);
    Marks().Callout().SetLength(0);
    Marks().SetDrawEvery(1);
    CircleGradient().SetVisible(true);
    DisableRotation();
    SetColorEachPoint(enabled);
}

void TPieSeries::DisableRotation()
{
    if (!ParentChart()) return;
    TView3DOptions& o = ParentChart()->View3DOptions();
    o.SetOrthogonal(false);
    o.SetRotation(0);
    o.SetElevation(305);
}

void TPieSeries::GalleryChanged3D(bool flag)
{
    TCircledSeries::GalleryChanged3D(flag);
    DisableRotation();
    // A flat pie is made round, while in 3D the ellipse may follow the chart's rectangle.
    SetCircled(!ParentChart() || !ParentChart()->View3D());
}

void TPieSeries::DoBeforeDrawChart()
{
    TCircledSeries::DoBeforeDrawChart();
    // Sorting comes before grouping, because the marks and the added point are tied to the order
    // of the points.
    if (GetPieValues().Order != loNone) GetPieValues().Sort();
    // The slice added by the previous drawing must go before the total is taken, or the grouped
    // values would count twice. FillSequence() then wipes the old -1 marks, so the grouping starts
    // afresh.
    for (int i = Count() - 1; i >= 0; --i)
        if (IsOtherSlicePoint(i)) TChartSeries::Delete(i);
    XValues().FillSequence();
    if (otherSlice_.Style == poNone) return;
    double total = 0;
    for (int i = 0; i < Count(); ++i) total += std::fabs(GetPieValues().Value(i));
    if (total <= 0) return;
    double s = 0;
    bool any = false;
    for (int i = 0; i < Count(); ++i) {
        const double a = std::fabs(GetPieValues().Value(i));
        // Percentages are taken of the sum of absolute values. With 120, 60, 12 and 8 and a limit
        // of 10 percent, the shares are 60, 30, 6 and 4, so the last two are marked and the added
        // slice gets 20. A zero total has already returned, which keeps this division valid.
        const double v = otherSlice_.Style == poBelowPercent ? a * 100 / total : a;
        if (v < otherSlice_.Value) {
            s += a;
            XValues().Put(i, -1);
            any = true;
        }
    }
    if (any) {
        BeginUpdate();
        AddXY(kOtherSliceX, s, otherSlice_.Text(), otherSlice_.Color);
        EndUpdate();
    }
}

void TPieSeries::DoBeforeDrawValues()
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart) return;
    SavedChartRect = chart->ChartRect;
    rectSaved_ = true;
    const int n = PieCount();
    if (multiPie_ == mpAutomatic && n >= 2) {
        int k = 0;
        for (TChartSeries* s : chart->SeriesList()) {
            if (s == this) break;
            k += s->Active() && typeid(*s) == typeid(*this) ? 1 : 0;
        }
        // Cells are filled row by row. Five pies give a root of 2.24, hence 2 columns and 3 rows;
        // the fourth pie has k = 3 and lands in the second column of the second row. Two pies give
        // one column and two rows.
        const int cols = ChartRound(std::sqrt(double(n))), rows = ChartRound(std::sqrt(double(n)) + 0.5);
        const TRect r = chart->ChartRect;
        const int w = (r.Right - r.Left) / cols, h = (r.Bottom - r.Top) / rows;
        const TRect cell{r.Left + (k % cols) * w, r.Top + (k / cols) * h, r.Left + (k % cols) * w + w,
                         r.Top + (k / cols) * h + h};
        chart->ChartRect = chart->ChartCanvas()->CalcRect3D(cell, 0);
    }
    // Runs after the cell is set, because the base class fits the circle into chart->ChartRect.
    TCircledSeries::DoBeforeDrawValues();
}

void TPieSeries::DoAfterDrawValues()
{
    // Gives the chart its full rectangle back, so the next pie divides the whole area and not this
    // pie's cell. The flag prevents restoring a rectangle that was not saved in this pass.
    if (rectSaved_ && ParentChart()) ParentChart()->ChartRect = SavedChartRect;
    rectSaved_ = false;
    TCircledSeries::DoAfterDrawValues();
}

void TPieSeries::CalcAngles()
{
    SliceAngles.assign(std::size_t(Count()), TPieAngle{});
    double t = 0;
    const bool all = otherSlice_.Style != poNone || FirstShownIndex < 0;
    for (int i = 0; i < Count(); ++i)
        if ((all || (i >= FirstShownIndex && i <= LastShownIndex)) && !BelongsToOtherSlice(i))
            t += std::fabs(GetPieValues().Value(i));
    const double full = angleSize_ * kPi / 180, f = t == 0 ? 0 : full / t;
    double sum = 0, prevEnd = 0;
    bool first = true;
    for (int j = std::max(0, FirstShownIndex); j >= 0 && j <= LastShownIndex && j < Count(); ++j) {
        TPieAngle& a = SliceAngles[std::size_t(j)];
        a.StartAngle = first ? 0 : prevEnd;
        first = false;
        if (t == 0) {
            // When the values sum to zero, the first shown slice takes the full angle; those after
            // it start where it ended and are left with no width.
            a.EndAngle = full;
        } else {
            if (!BelongsToOtherSlice(j)) sum += std::fabs(GetPieValues().Value(j));
            // A grouped point adds nothing to sum and so gets an empty slice. Once sum reaches the
            // total, the exact full angle is used, leaving no gap from rounding.
            a.EndAngle = sum != t ? sum * f : full;
        }
        if (a.EndAngle > a.StartAngle + full) a.EndAngle = a.StartAngle + full;
        a.MidAngle = (a.StartAngle + a.EndAngle) / 2;
        prevEnd = a.EndAngle;
    }
}

void TPieSeries::CalcExplodeBiggest()
{
    if (explodeBiggest_ <= 0 || Count() == 0) return;
    int best = -1;
    const bool paged = ParentChart() && ParentChart()->MaxPointsPerPage() > 0;
    const int from = paged ? std::max(0, FirstShownIndex) : 0, to = paged ? LastShownIndex : Count() - 1;
    for (int i = from; i <= to && i < Count(); ++i)
        if (best < 0 || GetPieValues().Value(i) > GetPieValues().Value(best)) best = i;
    // Put() ignores an unchanged value, so calling this from DrawAllValues() does not ask for
    // another repaint on every drawing. Among equal values the first one is exploded.
    if (best >= 0) SliceExplode.Put(best, explodeBiggest_);
}

void TPieSeries::CalcExplodedRadius(int i, int& rx, int& ry) const
{
    const double f = 1 + SliceExplode.Get(i) / 100.0;
    rx = ChartRound(HorizRadius * f);
    ry = ChartRound(VertRadius * f);
}

// The shift runs along the slice's middle angle, as a percentage of the radius: 30 percent of
// radius 100 at angle 0 gives dx 30 and dy 0. A positive dy points up, so callers subtract it.
// Exploded and SliceAngles must be set beforehand.
void TPieSeries::CalcExplodedOffset(int i, int& dx, int& dy) const
{
    dx = dy = 0;
    const int e = SliceExplode.Get(i);
    if (!Exploded || SliceExplode.Empty() || e <= 0 || i >= int(SliceAngles.size())) return;
    double a = SliceAngles[std::size_t(i)].MidAngle;
    if (ParentChart() && ParentChart()->ChartCanvas()->GetSupportsFullRotation()) a += angleSize_ * kPi / 45 + kPi;
    a += RotationRadians;
    dx = ChartRound(std::cos(a) * HorizRadius * e / 100);
    dy = ChartRound(std::sin(a) * e / 100 * VertRadius);
}

int TPieSeries::SliceEndZ(int i) const
{
    // Slices beyond the stored depths use the full depth. Otherwise the depth is a percentage: 50
    // between 0 and 40 ends at 20.
    if (i >= SliceDepths.Count()) return EndZ;
    return StartZ + ChartRound(SliceDepths.Get(i) * (EndZ - StartZ) * 0.01);
}

platform::TBrushStyle TPieSeries::SliceBrushStyle(int i) const
{
    static const platform::TBrushStyle hatches[6] = {platform::bsHorizontal, platform::bsVertical,
                                                     platform::bsFDiagonal,  platform::bsBDiagonal,
                                                     platform::bsCross,      platform::bsDiagCross};
    // On a monochrome chart DrawValue() paints every slice black, so the hatch is what tells them
    // apart. The six hatches repeat, giving slice 6 the same one as slice 0.
    if (usePatterns_ || (ParentChart() && ParentChart()->Monochrome())) return hatches[i % 6];
    return platform::bsSolid;
}

void TPieSeries::DrawAllValues()
{
    if (!ParentChart() || FirstShownIndex < 0) return;
    if (explodeBiggest_ > 0) CalcExplodeBiggest();
    int biggest = -1;
    for (int i = FirstShownIndex; i <= LastShownIndex; ++i)
        if (SliceExplode.Get(i) > 0 && (biggest < 0 || SliceExplode.Get(i) > SliceExplode.Get(biggest))) biggest = i;
    // Angles and the Exploded flag must be ready before CalcExplodedOffset() is called, as it
    // returns no shift without them.
    CalcAngles();
    Exploded = biggest >= 0 || !SliceDepths.Empty();
    if (biggest >= 0) {
        int dx, dy;
        CalcExplodedOffset(biggest, dx, dy);
        // The whole offset on each side, so the moved slice stays inside the chart.
        CircleBounds.Left += std::abs(dx);
        CircleBounds.Right -= std::abs(dx);
        CircleBounds.Top += std::abs(dy);
        CircleBounds.Bottom -= std::abs(dy);
        AdjustCircleRect();
        CalcRadius();
    }
    // The starting edge is taken only now that the radii are final. In a flat pie DrawPie()
    // carries this edge from slice to slice, which is why that case must be drawn in index order.
    AngleToPos(0, HorizRadius, VertRadius, FirstEdgeX, FirstEdgeY);
    shadow_->DrawEllipse(*ParentChart()->ChartCanvas(), CircleBounds, EndZ - 10);
    if (!Is3D() || (!Exploded && donutPercent_ <= 0) || ParentChart()->ChartCanvas()->GetSupportsFullRotation()) {
        for (int i = FirstShownIndex; i <= LastShownIndex; ++i) DrawValue(i);
    } else {
        // Slices far from the viewer first.
        SortedSlices.clear();
        for (int i = FirstShownIndex; i <= LastShownIndex; ++i) SortedSlices.push_back(i);
        std::stable_sort(SortedSlices.begin(), SortedSlices.end(),
                         [&](int a, int b) { return CompareSlice(a, b) < 0; });
        for (int i : SortedSlices) DrawValue(i);
    }
    DrawOtherSliceLegend();
}

// The grouped points' own legend, drawn over the laid-out chart: the room it takes
// is given back so that the series after this one keep their rectangle.
void TPieSeries::DrawOtherSliceLegend()
{
    if (!otherSlice_.HasLegend()) return;
    TChartLegend& legend = otherSlice_.Legend();
    auto* chart = dynamic_cast<TCustomChart*>(ParentChart());
    if (!chart || legend.Parent() != chart || !legend.Visible()) return;
    const TRect rect = chart->ChartRect;
    // While this is set, CountLegendItems() and LegendToValueIndex() deal in grouped points. The
    // scope guard resets it even if drawing throws; otherwise ordinary legends would go on listing
    // the group.
    CurrentLegend = &legend;
    base::ScopeExit restore([&] {
        CurrentLegend = nullptr;
        chart->ChartRect = rect;
        chart->ReCalcWidthHeight();
    });
    legend.DrawLegend();
}

int TPieSeries::CompareSlice(int a, int b) const
{
    const double full = angleSize_ * PiDegree, quarter = full / 4;
    // Measures how far a slice's middle lies from the quarter angle, the back of a full pie; the
    // nearest is drawn first. In a full circle a middle at 80 degrees is 10 away, and one at 350
    // is 260 away, which becomes 100 the short way round.
    auto distance = [&](int i) {
        double v = base::CheckedAt(SliceAngles, i).MidAngle + RotationRadians;
        if (v > full) v -= full;
        double d = v <= quarter ? quarter - v : v - quarter;
        if (d > kPi) d = full - d;
        return d;
    };
    const double da = distance(a), db = distance(b);
    return da < db ? -1 : da > db ? 1 : 0;
}

void TPieSeries::PreparePiePen(int i)
{
    TCanvas3D& c = *ParentChart()->ChartCanvas();
    if (darkPen_ <= 0) c.AssignVisiblePen(PiePen());
    else c.AssignVisiblePenColor(PiePen(), ApplyDark(GetValueColor(i), 255 - darkPen_));
}

void TPieSeries::DrawValue(int i)
{
    if (EllipseWidth < 5 || EllipseHeight < 5 || BelongsToOtherSlice(i) || i >= int(SliceAngles.size())) return;
    TCustomAxisPanel& chart = *ParentChart();
    TCanvas3D& c = *chart.ChartCanvas();
    const TColor color = chart.Monochrome() ? platform::clBlack : GetValueColor(i);
    if (color == platform::clNone) {
        c.Brush().SetStyle(platform::bsClear);
    } else {
        chart.SetBrushCanvas(color, Brush(), CalcCircleBackColor());
        c.Brush().SetStyle(SliceBrushStyle(i));
        // The gradient object is shared by the slices, so its end colour has to be set just before
        // each one is drawn.
        if (CircleGradient().Visible()) CircleGradient().SetEndColor(color);
    }
    PreparePiePen(i);
    DrawPie(i);
}

void TPieSeries::DrawPie(int i)
{
    TCanvas3D& c = *ParentChart()->ChartCanvas();
    int dx, dy;
    CalcExplodedOffset(i, dx, dy);
    const TPieAngle& a = SliceAngles[std::size_t(i)];
    if (Is3D()) {
        c.Pie3D(CenterX + dx, CenterY - dy, HorizRadius, VertRadius, StartZ, SliceEndZ(i), a.StartAngle + RotationRadians,
                a.EndAngle + RotationRadians, dark3D_, Exploded, donutPercent_,
                CircleGradient().Visible() ? &CircleGradient() : nullptr);
    } else if (donutPercent_ <= 0) {
        AngleToPos(a.EndAngle, HorizRadius, VertRadius, LastEdgeX, LastEdgeY);
        // A sliver whose two edges fall on the same pixel is skipped, since equal end points do
        // not tell an empty slice from a whole ellipse. A single point or an angle above one
        // radian is drawn all the same. The edge advances only after drawing, so the next slice
        // covers the skipped sliver.
        if (LastEdgeX != FirstEdgeX || LastEdgeY != FirstEdgeY || Count() == 1 || a.EndAngle - a.StartAngle > 1) {
            const TRect& r = CircleBounds;
            c.Pie(r.Left + dx, r.Top - dy, r.Right + dx, r.Bottom - dy, FirstEdgeX + dx, FirstEdgeY - dy, LastEdgeX + dx,
                  LastEdgeY - dy);
            FirstEdgeX = LastEdgeX;
            FirstEdgeY = LastEdgeY;
        }
    } else {
        c.Donut(CenterX + dx, CenterY - dy, HorizRadius, VertRadius, a.StartAngle + RotationRadians,
                a.EndAngle + RotationRadians, donutPercent_);
    }
}

void TPieSeries::DrawCircleGradient()
{
    if (!CircleGradient().Visible() || !ParentChart()) return;
    if (Is3D() && !ParentChart()->View3DOptions().Orthogonal()) return;
    TCanvas3D& c = *ParentChart()->ChartCanvas();
    TRect r{CenterX - EllipseWidth / 2, CenterY - EllipseHeight / 2, CenterX + EllipseWidth / 2, CenterY + EllipseHeight / 2};
    if (Is3D()) r = c.CalcRect3D(r, EndZ);
    // The gradient is drawn over a rectangle, so the clip is what confines it to the ellipse; it
    // must be lifted again before anything else is drawn.
    c.ClipEllipse(r);
    CircleGradient().Draw(c, r);
    c.UnClipRectangle();
}

void TPieSeries::DrawLegendShape(int index, const TRect& r)
{
    TCanvas3D* c = ParentChart() ? ParentChart()->ChartCanvas() : nullptr;
    const TColor color = ParentChart() && ParentChart()->Monochrome() ? platform::clBlack : GetValueColor(index);
    if (c && CircleGradient().Visible() && color != platform::clNone) {
        CircleGradient().SetEndColor(color);
        CircleGradient().Draw(*c, r);
        PreparePiePen(index);
        // A clear brush lets the rectangle add only its outline, leaving the gradient beneath
        // visible.
        c->Brush().SetStyle(platform::bsClear);
        c->Rectangle(r);
        return;
    }
    TCircledSeries::DrawLegendShape(index, r);
}

void TPieSeries::PrepareLegendCanvas(int index, TColor& backColor, platform::TBrushStyle& brushStyle)
{
    backColor = CalcCircleBackColor();
    if (ParentChart()) PreparePiePen(index);
    brushStyle = SliceBrushStyle(index);
}

int TPieSeries::Clicked(int x, int y)
{
    const int inherited = TCircledSeries::Clicked(x, y);
    return inherited != -1 ? inherited : CalcClickedPie(x, y);
}

int TPieSeries::CalcClickedPie(int x, int y)
{
    if (SliceAngles.empty() || HorizRadius <= 0 || VertRadius <= 0) return -1;
    if (ParentChart()) ParentChart()->ChartCanvas()->Calculate2DPosition(x, y, StartZ);
    for (int i = 0; i < int(SliceAngles.size()); ++i) {
        if (BelongsToOtherSlice(i)) continue;
        const TPieAngle& a = SliceAngles[std::size_t(i)];
        if (a.EndAngle <= a.StartAngle) continue;
        // Only inside the slice's own (possibly exploded) ellipse, not its bounding box.
        int dx, dy;
        CalcExplodedOffset(i, dx, dy);
        // Scales the point to a unit circle around the shifted centre; dy is added because the
        // centre moved up by it. With centre 100,100, radii 50 and 25 and no shift, the point
        // 100,85 gives u = 0 and v = -0.6, inside the slice's ellipse at angle pi/2.
        const double u = double(x - CenterX - dx) / HorizRadius, v = double(y - CenterY + dy) / VertRadius;
        if (u * u + v * v > 1) continue;
        double angle = std::atan2(-v, u);
        if (angle < 0) angle += 2 * kPi;
        // Stored angles leave out the rotation, so it is taken off and the result brought back to
        // zero or above before comparing. On a shared border the slice with the lower index wins.
        angle -= RotationRadians;
        while (angle < 0) angle += 2 * kPi;
        if (a.StartAngle <= angle && angle <= a.EndAngle) return i;
    }
    return -1;
}

void TPieSeries::DrawMark(int i, const std::string& text, TSeriesMarkPosition& p)
{
    if (BelongsToOtherSlice(i) || i >= int(SliceAngles.size())) return;
    int rx, ry;
    CalcExplodedRadius(i, rx, ry);
    double angle = SliceAngles[std::size_t(i)].MidAngle;
    const bool full = ParentChart()->ChartCanvas()->GetSupportsFullRotation();
    if (full) angle += 3 * kPi / 2;
    Marks().ZPosition = full ? StartZ : SliceEndZ(i);
    p.ArrowStartFixed = true;
    const int distance = Marks().CalloutDistance(), l = Marks().CalloutLength() + distance;
    AngleToPos(angle, rx + l, ry + l, p.ArrowEnd.X, p.ArrowEnd.Y);
    AngleToPos(angle, rx + distance, ry + distance, p.ArrowStart.X, p.ArrowStart.Y);
    // The box grows away from the pie. With the arrow ending at x = 40, left of the centre, a box
    // 30 wide spans 10 to 40; on the right it would start at the arrow's end.
    p.BoxTopLeft.X = p.ArrowEnd.X > CenterX ? p.ArrowEnd.X : p.ArrowEnd.X - p.BoxWidth;
    p.BoxTopLeft.Y = p.ArrowEnd.Y > CenterY ? p.ArrowEnd.Y : p.ArrowEnd.Y - p.BoxHeight;
    // Overlaps are resolved before the base class draws the mark, while its position can still be
    // changed.
    if (autoMarkPosition_) Marks().AntiOverlap(FirstShownIndex, i, p);
    TCircledSeries::DrawMark(i, text, p);
}

std::vector<std::string> TPieSeries::CreateSubGallery()
{
    return {ChartMsg_Normal, ChartMsg_Patterns, ChartMsg_Exploded, ChartMsg_Shadow,
            ChartMsg_Marks,  ChartMsg_SemiPie,  ChartMsg_NoBorder, ChartMsg_DarkPen};
}

void TPieSeries::SetSubGallery(int index)
{
    // The cases follow the order of the names in CreateSubGallery(), so both have to be changed
    // together. Index 0, the normal pie, changes no setting and only repaints.
    switch (index) {
    case 1: usePatterns_ = true; break;
    case 2: SetExplodeBiggest(30); break;
    case 3:
        Shadow().SetHorizSize(10);
        Shadow().SetVertSize(10);
        break;
    case 4:
        Marks().SetVisible(true);
        Clear();
        Add(30, "A");
        Add(70, "B");
        break;
    case 5: angleSize_ = 180; break;
    case 6: PiePen().SetVisible(false); break;
    case 7: darkPen_ = 32; break;
    default: break;
    }
    Repaint();
}

}  // namespace chart
