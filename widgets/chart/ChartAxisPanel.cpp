// The axis panel: series and axes container.
#include "widgets/chart/ChartAxisPanel.h"

#include "platform/system/Printer.h"

#include <algorithm>
#include <cmath>

#include "base/Checked.h"
#include "base/ScopeGuard.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartConst.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartPen.h"
#include "widgets/chart/ChartProcs.h"

namespace chart {

using namespace platform;

// The tagged constructor builds the axes first, so Keep sees a finished panel. A derived class
// that passes TKeepInDerived itself skips this call and can make it once its own part is built.
TCustomAxisPanel::TCustomAxisPanel(TComponent* owner) : TCustomAxisPanel(owner, TKeepInDerived{}) { TStreamDefaults::Keep(*this); }

TCustomAxisPanel::TCustomAxisPanel(TComponent* owner, TKeepInDerived) : TCustomChartPanelExtended(owner, TKeepInDerived{})
{
    // Repainting stays off until the axes exist, because the axis setters used below may ask for a
    // redraw of a half-built panel.
    SetRepaintEnabled(false);
    axisList_ = std::make_unique<TChartAxes>(this);
    customAxes_ = std::make_unique<TChartCustomAxes>(this);
    groups_ = std::make_unique<TSeriesGroups>(this);
    // The returned pointers are not kept here; the accessors such as BottomAxis() read the axes
    // back from axisList_.
    for (int i = 0; i < TChartAxes::kStandard; ++i) MakeStandardAxis(i);
    SetRepaintEnabled(true);
}

// Teardown runs tools, then series, then axes, so a series that is being detached can still reach
// its axes.
TCustomAxisPanel::~TCustomAxisPanel()
{
    SetRepaintEnabled(false);
    DestroyTools();
    FreeAllSeries();
    axisList_->FreeAll();
}

// Indices 0 and 1 are the horizontal axes, 2 and 3 the vertical ones, and 4 and up the depth axes.
// Indices 1, 3 and 4 sit on the other side.
TChartAxis* TCustomAxisPanel::MakeStandardAxis(int index)
{
    base::CheckIndex(index, TChartAxes::kStandard);
    TChartAxis* a = index >= 4 ? new TChartDepthAxis(this) : new TChartAxis(this);
    switch (index) {
    case 0: a->SetHorizontal(true); break;
    case 1:
    case 3:
        if (index == 1) a->SetHorizontal(true);
        a->SetOtherSide(true);
        a->SetZPosition(100);
        a->Grid().SetZ(100);
        // The default moves together with the value, so that 100 is the normal position for this
        // axis; the title angles below follow the same pattern.
        a->Grid().DefaultZPosition = 100;
        if (index == 3) {
            a->Title().SetAngle(270);
            a->Title().DefaultAngle = 270;
        }
        break;
    case 2:
        a->Title().SetAngle(90);
        a->Title().DefaultAngle = 90;
        break;
    case 4: a->SetOtherSide(true); break;
    default: break;
    }
    return a;
}

// Series are matched to axes by address, as in InternalMinMax, so after a swap each series has to
// look up its axes again before the next draw.
void TCustomAxisPanel::StandardAxisReplaced()
{
    for (TChartSeries* s : series_) s->RecalcGetAxis();
    Invalidate();
}

TChartAxis& TCustomAxisPanel::BottomAxis() { return *axisList_->GetBottomAxis(); }
TChartAxis& TCustomAxisPanel::TopAxis() { return *axisList_->GetTopAxis(); }
TChartAxis& TCustomAxisPanel::LeftAxis() { return *axisList_->GetLeftAxis(); }
TChartAxis& TCustomAxisPanel::RightAxis() { return *axisList_->GetRightAxis(); }
// The cast relies on MakeStandardAxis, which creates a TChartDepthAxis for index 4 and above.
TChartDepthAxis& TCustomAxisPanel::DepthAxis() { return static_cast<TChartDepthAxis&>(*axisList_->GetDepthAxis()); }
TChartDepthAxis& TCustomAxisPanel::DepthTopAxis()
{
    return static_cast<TChartDepthAxis&>(*axisList_->GetDepthTopAxis());
}

void TCustomAxisPanel::SetChart3DPercent(int v)
{
    // The check precedes the assignment, so a rejected value leaves the old percentage in place.
    // Both 1 and 100 are accepted.
    if (v < 1 || v > 100) throw base::Exception(ChartFormat(ChartMsg_3dPercent, 1, 100));
    SetIntegerProperty(chart3DPercent_, v);
}

// ---------------------------------------------------------------- series

int TCustomAxisPanel::CountActiveSeries() const
{
    return int(std::count_if(series_.begin(), series_.end(), [](TChartSeries* s) { return s->Active(); }));
}

// Goes through the series' own SetParentChart and does not touch series_ here. The same pointer
// comes back so that creation and adding can be written as one expression.
TChartSeries* TCustomAxisPanel::AddSeries(TChartSeries* s)
{
    s->SetParentChart(this);
    return s;
}

void TCustomAxisPanel::InternalAddSeries(TChartSeries* s)
{
    // A series already in the list is left alone, so it gets neither a second entry nor a second
    // seAdd event.
    if (std::find(series_.begin(), series_.end(), s) != series_.end()) return;
    // The qualified call runs the base element's version directly instead of the series' own
    // SetParentChart, which AddSeries uses.
    s->TCustomChartElement::SetParentChart(this);
    series_.push_back(s);
    s->Added();
    BroadcastSeriesEvent(s, seAdd);
    Invalidate();
}

// Takes the series out of the list without deleting it; an index out of range is ignored. The
// seRemove event goes out while the series is still listed, and the index is reused for the erase,
// so listeners and Removed() must not reorder the list.
void TCustomAxisPanel::RemoveSeries(int index)
{
    if (index < 0 || index >= SeriesCount()) return;
    TChartSeries* s = series_[std::size_t(index)];
    BroadcastSeriesEvent(s, seRemove);
    s->Removed();
    series_.erase(series_.begin() + index);
    groups_->Remove(s);
    SeriesRemoved(s);
    Invalidate();
}

void TCustomAxisPanel::RemoveSeries(TChartSeries* s)
{
    auto it = std::find(series_.begin(), series_.end(), s);
    if (it != series_.end()) RemoveSeries(int(it - series_.begin()));
}

// Deletes the series that the predicate picks, or all of them when it is empty.
void TCustomAxisPanel::FreeAllSeries(const std::function<bool(const TChartSeries&)>& which)
{
    std::size_t i = 0;
    while (i < series_.size()) {
        TChartSeries* s = series_[i];
        if (which && !which(*s)) {
            ++i;
            continue;
        }
        // Detaching must take the series out of series_, which is why i does not advance: the next
        // series slides into the same slot. With A, B, C and only B picked, B is deleted at index
        // 1 and C is then tested at index 1.
        s->SetParentChart(nullptr);
        delete s;
    }
}

void TCustomAxisPanel::ExchangeSeries(int a, int b)
{
    // Both indices go through CheckedAt before the swap. List order matters beyond drawing:
    // SeriesTitleOrName numbers untitled series by their position.
    std::swap(base::CheckedAt(series_, a), base::CheckedAt(series_, b));
    BroadcastSeriesEvent(nullptr, seSwap);
    Invalidate();
}

void TCustomAxisPanel::BroadcastSeriesEvent(TChartSeries* s, TChartSeriesEvent e)
{
    TChartSeriesMessage m;
    m.Event = e;
    m.Series = s;
    BroadcastChartEvent(m);
}

bool TCustomAxisPanel::CheckMouseSeries(int x, int y)
{
    bool any = false;
    // The walk does not stop at the first hit, so each active series gets its CheckMouse call,
    // starting from the last one in the list.
    for (int i = SeriesCount() - 1; i >= 0; --i)
        if (series_[std::size_t(i)]->Active() && series_[std::size_t(i)]->CheckMouse(x, y)) any = true;
    return any;
}

// ---------------------------------------------------------------- axes

void TCustomAxisPanel::FixAxisVisibility()
{
    // Takes a snapshot that IsAxisVisible then answers from, so later changes to the series do not
    // alter the result until the snapshot is rebuilt.
    axisVisibility_.clear();
    for (int i = 0; i < axisList_->Count(); ++i)
        axisVisibility_.push_back({axisList_->Get(i), CalcIsAxisVisible(*axisList_->Get(i))});
}

// Compares addresses only and never reads through the pointer. Dropping the entry keeps a later
// axis at the same address from inheriting an old answer.
void TCustomAxisPanel::ForgetAxis(const TChartAxis* a)
{
    std::erase_if(axisVisibility_, [a](const auto& e) { return e.first == a; });
}

bool TCustomAxisPanel::IsAxisVisible(const TChartAxis& a) const
{
    for (auto& e : axisVisibility_)
        if (e.first == &a) return e.second;
    // An axis that is not in the snapshot is worked out on the spot.
    return CalcIsAxisVisible(a);
}

// After the panel and axis switches, depth axes depend on 3D alone. For the others, the first
// active series that uses no axes hides the axis, and the first one tied to it shows it. With no
// active series at all the axis stays visible, so an empty chart still has its frame.
bool TCustomAxisPanel::CalcIsAxisVisible(const TChartAxis& a) const
{
    if (!axisVisible_ || !a.Visible()) return false;
    if (a.IsDepthAxis) return View3D();
    bool anyActive = false;
    for (TChartSeries* s : series_) {
        if (!s->Active()) continue;
        anyActive = true;
        if (!s->UseAxis()) return false;
        if (s->AssociatedToAxis(&a)) return true;
    }
    return !anyActive;
}

bool TCustomAxisPanel::NoActiveSeries(const TChartAxis& a) const
{
    return std::none_of(series_.begin(), series_.end(),
                        [&](TChartSeries* s) { return s->Active() && s->AssociatedToAxis(&a); });
}

// Prefers the first active series on the axis, falls back to the first inactive one, and gives
// null when none is tied to it.
TChartSeries* TCustomAxisPanel::GetAxisSeries(const TChartAxis& a) const
{
    TChartSeries* any = nullptr;
    for (TChartSeries* s : series_) {
        if (!s->AssociatedToAxis(&a)) continue;
        if (s->Active()) return s;
        if (!any) any = s;
    }
    return any;
}

TChartSeries* TCustomAxisPanel::GetAxisSeriesMaxPoints(const TChartAxis& a) const
{
    // Inactive series count only when the axis has no active one. Ties keep the earlier series,
    // since a later one must have strictly more points.
    const bool none = NoActiveSeries(a);
    TChartSeries* best = nullptr;
    for (TChartSeries* s : series_) {
        if (!s->AssociatedToAxis(&a) || (!none && !s->Active())) continue;
        if (!best || s->Count() > best->Count()) best = s;
    }
    return best;
}

// Finds one end of an axis range: depth axes by Z, the paged direction from the current page,
// anything else by scanning the series. When nothing contributes, the result is 0.
double TCustomAxisPanel::InternalMinMax(TChartAxis& a, bool isMin, bool isX)
{
    if (a.IsDepthAxis) {
        if (a.CalcLabelStyle() == talValue) {
            bool first = true;
            double r = 0;
            for (TChartSeries* s : series_) {
                if (!s->Active()) continue;
                const double v = isMin ? s->MinZValue() : s->MaxZValue();
                if (first || (isMin ? v < r : v > r)) r = v;
                first = false;
            }
            return r;
        }
        // Adds half a slot at each end so that series sit centred in theirs: with LastZOrder 2 the
        // range is -0.5 to 2.5.
        return isMin ? -0.5 : LastZOrder + 0.5;
    }
    TChartSeries* axisSeries = GetAxisSeries(a);
    // The condition groups as (no series or vertical values) ? isX : !isX. Paging therefore limits
    // X for vertical series and Y for horizontal ones.
    const bool independent = !axisSeries || axisSeries->ValuesVertical() ? isX : !isX;
    if (maxPointsPerPage_ > 0 && independent) {
        TChartSeries* s = GetAxisSeriesMaxPoints(a);
        if (!s || s->Count() == 0) return 0;
        int first, last;
        s->CalcFirstLastPage(first, last);
        TChartValueList& l = isX ? s->XValues() : s->YValues();
        // The page ends are read by index, not searched for, so this takes the values to be in
        // ascending order.
        if (isMin) return l.Value(first);
        double hi = l.Value(last);
        const int n = last - first + 1;
        if (!scaleLastPage_ && n < maxPointsPerPage_) {
            const double lo = l.Value(first);
            // Stretches a short last page to the scale of a full one. With 10 points per page and
            // 4 points from 20 to 23, the end becomes 20 + 3 * 10 / 4 = 27.5. When both ends are
            // equal there is no span to scale, so a single point at 5 gives 5 + 10 / 1 = 15.
            hi = hi == lo ? lo + double(maxPointsPerPage_) / n : lo + (hi - lo) * maxPointsPerPage_ / n;
        }
        return hi;
    }
    const bool none = NoActiveSeries(a);
    bool first = true;
    double r = 0;
    for (TChartSeries* s : series_) {
        // Hidden series set the range only when the axis has no active one; empty series never do,
        // as they have no real minimum or maximum.
        if ((!s->Active() && !none) || s->Count() == 0) continue;
        const bool bound = isX ? (s->HorizAxis() == aBothHorizAxis || s->ActiveHorizAxis() == &a)
                               : (s->VertAxis() == aBothVertAxis || s->ActiveVertAxis() == &a);
        if (!bound) continue;
        const double v = isX ? (isMin ? s->MinXValue() : s->MaxXValue()) : (isMin ? s->MinYValue() : s->MaxYValue());
        if (first || (isMin ? v < r : v > r)) r = v;
        first = false;
    }
    return r;
}

int TCustomAxisPanel::GetMaxValuesCount() const
{
    int n = 0;
    for (TChartSeries* s : series_)
        if (s->Active()) n = std::max(n, s->Count());
    return n;
}

// The result is at least 1, even with paging off or no points, and SetPage relies on that. The
// first series decides which pair of axes is counted.
int TCustomAxisPanel::NumPages()
{
    if (maxPointsPerPage_ < 1 || series_.empty()) return 1;
    const bool vertical = series_.front()->ValuesVertical();
    auto pages = [&](const TChartAxis& a) {
        int most = 0;
        for (TChartSeries* s : series_)
            if (s->Active() && s->AssociatedToAxis(&a)) most = std::max(most, s->Count());
        // Rounds up: 25 points at 10 per page give 34 / 10 = 3 pages, and 20 points give 29 / 10 =
        // 2. The 1LL makes the sum 64-bit, so a large page size cannot overflow it.
        return most == 0 ? 1 : int((most - 1LL + maxPointsPerPage_) / maxPointsPerPage_);
    };
    return vertical ? std::max(pages(TopAxis()), pages(BottomAxis())) : std::max(pages(LeftAxis()), pages(RightAxis()));
}

void TCustomAxisPanel::Assign(const TPersistent& source)
{
    if (auto* p = dynamic_cast<const TCustomAxisPanel*>(&source)) {
        // The axis accessors are not const, hence the cast; the source is only read from.
        auto& from = const_cast<TCustomAxisPanel&>(*p);
        chart3DPercent_ = from.chart3DPercent_;
        axisBehind_ = from.axisBehind_;
        axisVisible_ = from.axisVisible_;
        BottomAxis().Assign(from.BottomAxis());
        clipPoints_ = from.clipPoints_;
        ChartPalette = from.ChartPalette;
        CustomAxes().Assign(from.CustomAxes());
        LeftAxis().Assign(from.LeftAxis());
        DepthAxis().Assign(from.DepthAxis());
        DepthTopAxis().Assign(from.DepthTopAxis());
        maxPointsPerPage_ = from.maxPointsPerPage_;
        // Written straight to the field rather than through SetPage, so copying raises no page
        // event. The series themselves are not copied here.
        page_ = from.page_;
        RightAxis().Assign(from.RightAxis());
        scaleLastPage_ = from.scaleLastPage_;
        TopAxis().Assign(from.TopAxis());
        view3DWalls_ = from.view3DWalls_;
    }
    TCustomChartPanelExtended::Assign(source);
}

// A zero fromPage means the first page and a zero toPage the last, so (0, 0) on a three-page chart
// prints pages 1 to 3 with two NewPage calls.
void TCustomAxisPanel::PrintPages(int fromPage, int toPage)
{
    TPrinter* printer = Printer();
    if (!Name().empty()) printer->Title = Name();
    printer->BeginDoc();
    const int saved = page_;
    // Set up after BeginDoc, so it acts only on a document that was started. EndDoc follows only
    // if the printer still reports printing after the abort.
    base::ScopeFail abort([printer] {
        printer->Abort();
        if (printer->Printing()) printer->EndDoc();
    });
    {
        // The inner block puts the user's page back before EndDoc, and also before the abort
        // handler when printing throws.
        base::ScopeExit back([this, saved] { SetPage(saved); });
        if (toPage == 0) toPage = NumPages();
        if (fromPage == 0) fromPage = 1;
        // Only the chart's own pages print: a range reaching past them stops at them.
        toPage = std::min(toPage, NumPages());
        fromPage = std::max(fromPage, 1);
        const TRect r = ChartPrintRect();
        for (int page = fromPage; page <= toPage; ++page) {
            SetPage(page);
            PrintPartial(r);
            if (page < toPage) printer->NewPage();
        }
    }
    printer->EndDoc();
}

// Clamps to 1..NumPages() and stays silent when the page does not change, so listeners hear only
// of real moves.
void TCustomAxisPanel::SetPage(int v)
{
    v = std::min(v, NumPages());
    if (v < 1) v = 1;
    if (v == page_) return;
    page_ = v;
    Invalidate();
    TChartChangePage e;
    BroadcastChartEvent(e);
    if (OnPageChange) OnPageChange(this);
}

void TCustomAxisPanel::SetMaxPointsPerPage(int v)
{
    if (v < 0) throw ChartException(ChartMsg_MaxPointsPerPage);
    SetIntegerProperty(maxPointsPerPage_, v);
    // The new size must be stored first, since NumPages() depends on it. With 30 points on page 3
    // of 10 each, a size of 20 leaves two pages and moves the chart to page 2.
    if (NumPages() < page_) SetPage(NumPages());
    TChartChangePage e;
    // Sent even when the page number stays the same, because the points shown on that page may
    // differ. A size of 0 turns paging off.
    BroadcastChartEvent(e);
}

// ---------------------------------------------------------------- colours

TColor TCustomAxisPanel::GetDefaultColor(int index) const
{
    if (!ChartPalette.empty()) {
        const int n = int(ChartPalette.size());
        // The double remainder also wraps negative indices: with five colours, -1 gives 4 and 7
        // gives 2.
        return ChartPalette[std::size_t(((index % n) + n) % n)];
    }
    return chart::GetDefaultColor(index);
}

TColor TCustomAxisPanel::GetFreeSeriesColor(bool checkBackground, TChartSeries* series)
{
    const int n = ChartPalette.empty() ? int(ColorPalette.size()) : int(ChartPalette.size());
    // Tests all but the last colour; the last one is returned untested, so a caller gets a colour
    // even when all are taken.
    for (int i = 0; i < n - 1; ++i) {
        const TColor c = GetDefaultColor(i);
        if (IsFreeSeriesColor(c, checkBackground, series)) return c;
    }
    return GetDefaultColor(n - 1);
}

void TCustomAxisPanel::ColorPaletteChanged()
{
    // A series with a stored colour keeps it; only automatic colours follow the new palette.
    for (TChartSeries* s : series_)
        if (!s->IsColorStored()) s->ChangeInternalColor(GetFreeSeriesColor(true, s));
}

// ---------------------------------------------------------------- legend texts

TChartSeries* TCustomAxisPanel::SeriesLegend(int index, bool onlyActive) const
{
    int k = 0;
    for (TChartSeries* s : series_) {
        if (!s->ShowInLegend() || (onlyActive && !s->Active())) continue;
        if (k++ == index) return s;
    }
    return nullptr;
}

// Falls back from title to name to a number based on the list position, starting at 1. Without a
// parent chart there is no position, so the name is returned even if empty.
std::string SeriesTitleOrName(const TChartSeries& s)
{
    if (!s.Title().empty()) return s.Title();
    if (!s.Name().empty() || !s.ParentChart()) return s.Name();
    const auto& list = s.ParentChart()->SeriesList();
    const auto it = std::find(list.begin(), list.end(), &s);
    return ChartMsg_Series + std::to_string(it - list.begin() + 1);
}

std::string TCustomAxisPanel::SeriesTitleLegend(int index, bool onlyActive) const
{
    TChartSeries* s = SeriesLegend(index, onlyActive);
    return s ? SeriesTitleOrName(*s) : std::string();
}

// Returns the widest line and sets lineCount. Empty text counts as one line.
int TCustomAxisPanel::MultiLineTextWidth(const std::string& text, int& lineCount)
{
    lineCount = 0;
    int w = 0;
    std::size_t start = 0;
    TCanvas3D& c = *ChartCanvas();
    while (start <= text.size()) {
        const std::size_t at = text.find(ChartLineSeparator, start);
        const std::string piece = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
        // A separator at the very end opens no extra line, while an empty line between two
        // separators does count.
        if (at == std::string::npos && piece.empty() && lineCount > 0) break;
        w = std::max(w, c.TextWidth(piece));
        ++lineCount;
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return w;
}

// Inactive series are measured too, unlike in MaxMarkWidth, so hiding a series does not change
// this width.
int TCustomAxisPanel::MaxTextWidth()
{
    int w = 0, lines;
    for (TChartSeries* s : series_)
        for (int i = 0; i < s->Labels().Count(); ++i) w = std::max(w, MultiLineTextWidth(s->GetXLabel(i), lines));
    return w;
}

int TCustomAxisPanel::MaxMarkWidth()
{
    int w = 0;
    for (TChartSeries* s : series_)
        if (s->Active()) w = std::max(w, s->MaxMarkWidth());
    return w;
}

}  // namespace chart

// ---------------------------------------------------------------- drawing pipeline

namespace chart {

void TCustomAxisPanel::CalcInvertedRotation()
{
    if (!View3D()) {
        InvertedRotation = false;
        return;
    }
    TView3DOptions& o = View3DOptions();
    InvertedRotation = o.Orthogonal() ? o.OrthoAngle() > 90 : o.Rotation() < 180;
}

// Projects the chart rectangle at depth z and tests the facing of its first three corners. It
// needs the current ChartRect and projection, and DrawAxes and DrawAllSeries both order their work
// by it.
bool TCustomAxisPanel::DrawBackWallAfter(int z)
{
    const TFourPoints p = ChartCanvas()->FourPointsFromRect(ChartRect, z);
    return !ChartCull(p[0], p[1], p[2]);
}

void TCustomAxisPanel::DrawLegendShape(const TRect& r)
{
    TCanvas3D& c = *ChartCanvas();
    c.Rectangle(r);
    if (c.Brush().Color() != LegendColor) return;
    const TColor pen = c.Pen().Color();
    // A black outline on a black fill would vanish, so the second, unfilled rectangle is drawn in
    // white and the pen colour is then restored.
    if (c.Brush().Color() == clBlack) c.Pen().SetColor(clWhite);
    c.Brush().SetStyle(bsClear);
    c.Rectangle(r);
    c.Pen().SetColor(pen);
}

// Needs LastZOrder to be settled, as the total depth is one series' depth times the number of
// slots. At 15 percent, width 400 and an orthogonal ratio of 1, a series gets 400 * 0.015 = 6, and
// three slots give 18.
void TCustomAxisPanel::CalcSize3DWalls()
{
    if (!View3D()) {
        SeriesDepth = SeriesRise = Depth3D = Rise3D = 0;
        return;
    }
    double p = chart3DPercent_ * 0.001;
    if (!View3DOptions().Orthogonal()) p *= 2;
    SeriesDepth = ChartRound(ChartRectWidth * p);
    const double r = View3DOptions().CalcOrthoRatio();
    // For a ratio above 1 the depth shrinks instead of the rise growing: a depth of 6 at ratio 2
    // becomes 3, and the rise stays 6.
    if (r > 1) SeriesDepth = ChartRound(SeriesDepth / r);
    SeriesRise = ChartRound(SeriesDepth * r);
    const int c = SeparateDepths ? std::max(1, LastZOrder + 1) : 1;
    Rise3D = c * SeriesRise;
    Depth3D = c * SeriesDepth;
}

// Returns true only if a clip was set, and the caller must then undo it with exactly one
// UnClipRectangle.
bool TCustomAxisPanel::ClipSeries()
{
    if (!CanClip()) return false;
    const TRect r{ChartRect.Left, ChartRect.Top, ChartRect.Right, ChartRect.Bottom + 1};
    ChartCanvas()->ClipCube(r, 0, Depth3D);
    return true;
}

void TCustomAxisPanel::DrawSeriesMarks(TChartSeries& s)
{
    if (s.Count() == 0 || !s.Marks().Visible()) return;
    const bool clip = s.Marks().Clip() && ClipSeries();
    s.DrawMarks();
    if (clip) ChartCanvas()->UnClipRectangle();
}

void TCustomAxisPanel::DrawAxes()
{
    if (!axisVisible_) return;
    BroadcastToolEvent(cteBeforeDrawAxes);
    DoOnBeforeDrawAxes();
    const bool frontFaces = View3D() && DrawBackWallAfter(0);
    for (int i = 0; i < axisList_->Count(); ++i) {
        TChartAxis* a = axisList_->Get(i);
        if (!IsAxisVisible(*a)) continue;
        // In 3D, when the plane at depth 0 faces this way, the bottom axis is left out of this
        // pass.
        if (a == &BottomAxis() && frontFaces) continue;
        a->Draw(true);
    }
}

void TCustomAxisPanel::DrawAllSeries()
{
    std::vector<TChartSeries*> order;
    for (TChartSeries* s : series_)
        if (s->Active()) order.push_back(s);
    // The inequality works as an exclusive or: an inverted depth axis and a turned view each flip
    // the order, and both together cancel out.
    if (DepthAxis().Inverted() != (View3D() && DrawBackWallAfter(Depth3D))) std::reverse(order.begin(), order.end());
    for (TChartSeries* s : order) {
        if (!View3D() || !s->MoreSameZOrder()) {
            s->CalcFirstLastVisibleIndex();
            // No visible points means the before and after hooks are skipped as well.
            if (s->FirstShownIndex == -1) continue;
            s->DoBeforeDrawValues();
            const bool clipped = s->UseAxis() && clipPoints_ && ClipSeries();
            s->DrawAllValues();
            if (clipped) ChartCanvas()->UnClipRectangle();
            DrawSeriesMarks(*s);
            s->DoAfterDrawValues();
            continue;
        }
        // Series that share a Z slot are drawn together when the loop reaches the first of them;
        // the others are skipped here.
        if (!s->FirstInZOrder()) continue;
        const auto at = std::find(series_.begin(), series_.end(), s);
        std::vector<TChartSeries*> group;
        for (auto it = at; it != series_.end(); ++it)
            if ((*it)->Active() && (*it)->GetZOrder() == s->GetZOrder()) group.push_back(*it);
        int first = -1, last = -1;
        bool clipped = false;
        for (TChartSeries* g : group) {
            g->CalcFirstLastVisibleIndex();
            if (g->FirstShownIndex != -1) {
                first = first == -1 ? g->FirstShownIndex : std::max(first, g->FirstShownIndex);
                last = std::max(last, g->LastShownIndex);
            }
            g->DoBeforeDrawValues();
            if (clipPoints_ && !clipped) clipped = ClipSeries();
        }
        if (first != -1) {
            const bool forward = s->DrawValuesForward();
            // Draws value by value across the group instead of series by series, so that
            // neighbours at the same index overlap in the right order. The lead series picks the
            // direction, and series with fewer points drop out at the Count() test.
            for (int k = 0; k <= last - first; ++k) {
                const int v = forward ? first + k : last - k;
                const bool backwards = v < s->Count() && !s->DrawSeriesForward(v);
                for (std::size_t j = 0; j < group.size(); ++j) {
                    TChartSeries* g = group[backwards ? group.size() - 1 - j : j];
                    if (g->Count() > v) g->DrawValue(v);
                }
            }
        }
        // The clip ends before the marks, which set their own according to Marks().Clip().
        if (clipped) ChartCanvas()->UnClipRectangle();
        for (TChartSeries* g : group)
            if (g->FirstShownIndex != -1) {
                DrawSeriesMarks(*g);
                g->DoAfterDrawValues();
            }
    }
}

// Runs one frame in a fixed order: background, Z slots, axis scales, chart rectangle, margins,
// then walls, axes and series. Each stage reads what the earlier ones computed, so moving a step
// gives it stale sizes.
void TCustomAxisPanel::InternalDraw(const TRect& rect)
{
    const bool repaint = RepaintEnabled();
    // Setters called while drawing would otherwise request another repaint from inside this one.
    SetRepaintEnabled(false);
    // The repaint switch comes back however the drawing ends.
    struct Restore {
        TCustomAxisPanel& p;
        bool v;
        ~Restore() { p.SetRepaintEnabled(v); }
    } restore{*this, repaint};
    TCanvas3D& c = *ChartCanvas();
    CalcInvertedRotation();
    if (!c.GetSupportsFullRotation()) PanelPaint(rect);
    BroadcastToolEvent(cteBeforeDraw);
    DoOnBeforeDrawChart();
    for (TChartSeries* s : series_)
        if (s->Active()) s->DoBeforeDrawChart();
    if (!c.GetSupportsFullRotation()) DrawTitlesAndLegend(true);
    LastZOrder = 0;
    if (SeparateDepths && View3D()) {
        LastZOrder = -1;
        for (TChartSeries* s : series_)
            if (s->Active()) s->CalcZOrder();
    }
    if (!DepthAxis().Inverted())
        for (TChartSeries* s : series_)
            if (s->Active()) s->SetComputedZOrder(SeparateDepths && View3D() ? LastZOrder - s->GetZOrder() : 0);
    CalcWallsRect();
    axisVisibility_.clear();
    for (int i = 0; i < axisList_->Count(); ++i) {
        TChartAxis* a = axisList_->Get(i);
        // Visibility is fixed once per frame here, so the layout below and DrawAxes agree on which
        // axes take part.
        axisVisibility_.push_back({a, CalcIsAxisVisible(*a)});
        a->AdjustMaxMin();
    }
    for (int i = 0; i < axisList_->Count(); ++i) axisList_->Get(i)->InternalCalcPositions();
    TRect r = ChartRect;
    for (int i = 0; i < axisList_->Count(); ++i) {
        TChartAxis* a = axisList_->Get(i);
        if (!IsAxisVisible(*a)) continue;
        TRect t = r;
        a->CalcRect(t, i < 5);
        TRect both;
        // Each axis starts from the space its predecessors left, and the rectangle can only
        // shrink. An empty intersection is ignored, keeping the last usable rectangle.
        if (IntersectRect(both, r, t)) r = both;
    }
    ChartRect = r;
    ReCalcWidthHeight();
    // Positions are computed a second time because making room for the axes has changed the
    // rectangle they were based on.
    for (int i = 0; i < axisList_->Count(); ++i) axisList_->Get(i)->InternalCalcPositions();
    for (TChartSeries* s : series_)
        if (s->Active()) s->CalcDepthPositions();
    for (int i = 0; i < axisList_->Count(); ++i) {
        TChartAxis* a = axisList_->Get(i);
        TRect m{0, 0, 0, 0};
        for (TChartSeries* s : series_) {
            if (!s->Active() || !s->AssociatedToAxis(a)) continue;
            int lo = 0, hi = 0;
            if (a->Horizontal()) {
                s->CalcHorizMargins(lo, hi);
                // Only automatic ends make room for series margins; a fixed end stays where it was
                // set. The largest need among the series wins, not the sum.
                if (a->AutomaticMinimum()) m.Left = std::max(m.Left, lo);
                if (a->AutomaticMaximum()) m.Right = std::max(m.Right, hi);
            } else {
                s->CalcVerticalMargins(lo, hi);
                if (a->AutomaticMaximum()) m.Top = std::max(m.Top, lo);
                if (a->AutomaticMinimum()) m.Bottom = std::max(m.Bottom, hi);
            }
        }
        const bool offsets = a->MinimumOffset() != 0 || a->MaximumOffset() != 0;
        if (offsets) {
            int minSide = a->MinimumOffset(), maxSide = a->MaximumOffset();
            // Offsets belong to the value ends, so an inverted axis swaps sides: a minimum offset
            // of 10 on a horizontal axis then widens the right margin.
            if (a->Inverted()) std::swap(minSide, maxSide);
            if (a->Horizontal()) {
                m.Left += minSide;
                m.Right += maxSide;
            } else {
                m.Bottom += minSide;
                m.Top += maxSide;
            }
        }
        a->AdjustMaxMinRect(m);
        if (offsets) a->LabelsLinePos = a->InflateAxisPos(a->AxisLinePos, a->SizeTickAxis());
    }
    // Comes after the last change to ChartRect and Depth3D, since everything drawn from here on
    // uses this projection.
    c.Projection(Depth3D, DrawBounds, ChartRect);
    DrawWalls();
    if (axisBehind_) DrawAxes();
    BroadcastToolEvent(cteBeforeDrawSeries);
    DoOnBeforeDrawSeries();
    DrawAllSeries();
    BroadcastToolEvent(cteAfterDrawSeries);
    if (!axisBehind_) DrawAxes();
    DrawTitlesAndLegend(false);
    if (Zoom.Active) DrawZoomRectangle();
    // Tools and the after-draw handler start from a reset canvas rather than from the pen, brush
    // or clip the series left behind.
    c.ResetState();
    BroadcastToolEvent(cteAfterDraw);
    DoOnAfterDraw();
}

}  // namespace chart
