// Series: points, colours, labels, notices, axes, visible range, depth and legend.
// A map of this file, top to bottom:
// - TCustomChartElement: copying, active, parent chart, repaint, the setters that store a
//   value and repaint.
// - TCustomChartSeries: copying, active, title.
// - TChartSeries: its chart (added, removed); values added (AddXY .. AddArray), deleted and
//   cleared; values and colours set; colour ranges, value lists, swaps, horizontal lists;
//   the series colour; notices of changed values.
// - Copying values and formats from another series.
// - Axes: the active axes, the custom ones, value-to-pixel positions and back, cursor values,
//   value texts.
// - Range and order: the first and last visible points and pages, drawing forward or back,
//   drawing all values, z order and depth positions.
// - Legend and mouse: legend strings and shapes, CheckMouse.
#include "widgets/chart/ChartSeries.h"

#include <algorithm>
#include <cmath>

#include "base/StrUtils.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartAxisPanel.h"
#include "widgets/chart/ChartConst.h"
#include "widgets/chart/ChartFunctions.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartPen.h"

namespace chart {

using namespace platform;

// LegendString puts this character between the two columns of a legend text; with an empty label
// it is left out of the value and percent styles.
char ChartColumnSeparator = 6;

// ---------------------------------------------------------------- TCustomChartElement

TCustomChartElement::TCustomChartElement(TComponent* owner) : TComponent(owner)
{
    // Both callbacks capture this, so the brush and pen must not outlive the element.
    brush_ = std::make_unique<TChartBrush>([this](TObject* s) { CanvasChanged(s); });
    pen_ = std::make_unique<TChartPen>([this](TObject* s) { CanvasChanged(s); });
}

// The pen and brush go first because their callbacks point back here. The last call then ends the
// watch on the chart, so that no callback arrives for a destroyed element.
TCustomChartElement::~TCustomChartElement()
{
    pen_.reset();
    brush_.reset();
    TCustomChartElement::SetParentChart(nullptr);
}

// Writes active_ directly instead of through SetActive, so the flag itself causes no repaint and,
// for a series, no seChangeActive broadcast. Brush and pen are assigned into the existing objects,
// which keeps each element the owner of its own pair. The parent chart is not taken over.
void TCustomChartElement::Assign(const TPersistent& source)
{
    auto* e = dynamic_cast<const TCustomChartElement*>(&source);
    if (!e) {
        TComponent::Assign(source);
        return;
    }
    active_ = e->active_;
    brush_->Assign(*e->brush_);
    pen_->Assign(*e->pen_);
}

void TCustomChartElement::SetActive(bool v) { SetBooleanProperty(active_, v); }
// Keeps a plain pointer to a chart it does not own, and watches that chart so the pointer can be
// cleared when the chart goes away. The watch object is created with the first chart.
void TCustomChartElement::SetParentChart(TCustomAxisPanel* chart)
{
    if (chartWatch_ && parentChart_ && parentChart_ != chart)
        chartWatch_->Unwatch(static_cast<const TComponent*>(parentChart_));
    parentChart_ = chart;
    if (!chart) return;
    if (!chartWatch_)
        chartWatch_ = std::make_unique<TChartReferences>([this](const void* c) {
            // The callback gets a bare address, so it is compared with the same TComponent base
            // pointer that was passed to Watch. A pointer to another base could hold a different
            // address for the same chart.
            if (parentChart_ && c == static_cast<const TComponent*>(parentChart_)) parentChart_ = nullptr;
        });
    chartWatch_->Watch(static_cast<TComponent*>(chart));
}
TComponent* TCustomChartElement::GetParentComponent() const { return parentChart_; }

// View3D belongs to the chart, so this changes the look of the other series in it as well.
void TCustomChartSeries::GalleryChanged3D(bool flag)
{
    if (parentChart_) parentChart_->SetView3D(flag);
}

void TCustomChartElement::Repaint()
{
    if (parentChart_) parentChart_->Invalidate();
}

// The field comes in by reference, so one helper serves many setters; the repaint depends on
// StoreChanged returning true. The colour, integer, double and string versions work the same way.
void TCustomChartElement::SetBooleanProperty(bool& field, bool v)
{
    if (StoreChanged(field, v)) Repaint();
}
void TCustomChartElement::SetColorProperty(TColor& field, TColor v)
{
    if (StoreChanged(field, v)) Repaint();
}
void TCustomChartElement::SetIntegerProperty(int& field, int v)
{
    if (StoreChanged(field, v)) Repaint();
}
void TCustomChartElement::SetDoubleProperty(double& field, double v)
{
    if (StoreChanged(field, v)) Repaint();
}
void TCustomChartElement::SetStringProperty(std::string& field, const std::string& v)
{
    if (StoreChanged(field, v)) Repaint();
}

// ---------------------------------------------------------------- TCustomChartSeries

void TCustomChartSeries::Assign(const TPersistent& source)
{
    // A source that is a chart element but not a series skips this block and still hands over its
    // active flag, brush and pen through the base call. The title is written directly, without the
    // broadcast SetTitle makes.
    if (auto* s = dynamic_cast<const TCustomChartSeries*>(&source)) {
        showInLegend_ = s->showInLegend_;
        title_ = s->title_;
        Style = s->Style;
        Identifier = s->Identifier;
    }
    TCustomChartElement::Assign(source);
}

// The base call stores the value first, so whoever receives the broadcast already sees the new
// state. The broadcast goes out even when the value did not change.
void TCustomChartSeries::SetActive(bool v)
{
    TCustomChartElement::SetActive(v);
    if (parentChart_) parentChart_->BroadcastSeriesEvent(dynamic_cast<TChartSeries*>(this), seChangeActive);
}

// Same order as SetActive: store and repaint, then tell the chart.
void TCustomChartSeries::SetTitle(const std::string& v)
{
    SetStringProperty(title_, v);
    if (parentChart_) parentChart_->BroadcastSeriesEvent(dynamic_cast<TChartSeries*>(this), seChangeTitle);
}

// ---------------------------------------------------------------- TChartSeries

TChartSeries::TChartSeries(TComponent* owner) : TChartSeries(owner, TKeepInDerived{}) { TStreamDefaults::Keep(*this); }

// Does the real construction. The public constructor delegates here and calls
// TStreamDefaults::Keep afterwards, when the members have their defaults; a class that picks this
// overload does not get that call from here.
TChartSeries::TChartSeries(TComponent* owner, TKeepInDerived) : TCustomChartSeries(owner)
{
    // Loops over the extra lists start at lists_[2], so X and Y must occupy the first two places.
    // Create them before any other list.
    xValues_ = new TChartValueList(this, ChartMsg_ValuesX);
    xValues_->Order = loAscending;
    yValues_ = new TChartValueList(this, ChartMsg_ValuesY);
    // By default Y holds the values and X the positions. SetHorizontal exchanges the two roles, so
    // code that means "the value" or "the position" should go through mandatory_ and
    // notMandatory_.
    notMandatory_ = xValues_;
    mandatory_ = yValues_;
    valueFormat_ = ChartMsg_DefValueFormat;
    percentFormat_ = ChartMsg_DefPercentFormat;
    marks_ = std::make_unique<TSeriesMarks>(this);
}

TChartSeries::~TChartSeries()
{
    // Leaves the chart first, while the lists, marks and function still exist for whatever the
    // removal calls.
    if (parentChart_) parentChart_->RemoveSeries(this);
    // Series fed by this one drop it as a removed source (losing their points from it), also
    // where a list took it in without watching it; sources forget this dependant.
    const std::vector<TChartSeries*> linked = LinkedSeries;
    // Walks the copy because removing a source may make the linked series edit LinkedSeries, which
    // would break iteration over the member itself.
    for (TChartSeries* l : linked) l->dataSources_.Remove(this);
    LinkedSeries.clear();
    RemoveAllLinkedSeries();
    dataSources_.InheritedClear();
    // function_ is cleared and the function told to forget its parent before the delete, so its
    // destructor does not run while the two are still tied together.
    if (TChartFunction* f = function_) {
        function_ = nullptr;
        f->ForgetParent();
        delete f;
    }
}

// The old chart is left while parentChart_ still names it, and the new one is stored before
// InternalAddSeries, so code run by that call already finds the series' chart set. Passing the
// current chart does nothing, which also ends any call back with the same chart.
void TChartSeries::SetParentChart(TCustomAxisPanel* chart)
{
    if (chart == parentChart_) return;
    if (parentChart_) parentChart_->RemoveSeries(this);
    parentChart_ = chart;
    marks_->SetParent(chart);
    if (chart) chart->InternalAddSeries(this);
}

void TChartSeries::Added()
{
    // A series whose colour is automatic gets a free one from the chart; a colour set explicitly
    // is kept.
    if (StoredColor == clUseSeriesColor && parentChart_) {
        ChangeInternalColor(parentChart_->GetFreeSeriesColor(true, this));
        // Needed here because ChangeInternalColor stays silent for an automatic colour: it sets
        // CurrentColor first, and SetSeriesColor then returns before its own broadcast.
        parentChart_->BroadcastSeriesEvent(this, seChangeColor);
    }
    RecalcGetAxis();
}

void TChartSeries::Removed()
{
    // The chart shows its own cursor again when it showed this series'.
    if (parentChart_ && !parentChart_->Destroying() && Cursor != 0 && parentChart_->Cursor() == Cursor)
        parentChart_->SetCursor(parentChart_->SavedCursor);
    // Without this, a series moved to another chart under the mouse would count as already entered
    // and OnMouseEnter would not run.
    MouseInside = false;
    // These pointers lead to axes of the chart being left. RecalcGetAxis sets them again when the
    // series is added to a chart.
    activeHorizAxis_ = activeVertAxis_ = nullptr;
    // The marks would otherwise repaint a chart that may be gone when the series goes.
    marks_->SetParent(nullptr);
    TCustomChartSeries::Removed();
}

// Adds one point to the parallel lists and returns its index, or -1 if OnBeforeAdd refuses it. The
// returned index depends on where the X list places the point, so it need not be the last one.
int TChartSeries::AddXY(double x, double y, const std::string& label, TColor color)
{
    // Set before OnBeforeAdd so the handler can look at the coming point. A refusal leaves the
    // lists without a new entry, though the pending values stay set.
    xValues_->PendingValue = x;
    yValues_->PendingValue = y;
    if (OnBeforeAdd && !OnBeforeAdd(this)) return -1;
    // The X list decides the index and the rest follow it. If x = 4 lands at index 2 among 1, 3,
    // 5, then y, the extra values, the colour and the label must go in at 2 as well, or the points
    // would mix up.
    const int index = xValues_->AddChartValue();
    yValues_->InsertChartValue(index, y);
    // Extra lists take their value from PendingValue, so a caller has to fill it before calling
    // AddXY.
    for (int i = 2; i < lists_.Count(); ++i) lists_[i]->InsertChartValue(index, lists_[i]->PendingValue);
    if (hasColorList_) {
        // ColorList may be shorter than the point lists, so the position is limited to its end.
        ColorList.insert(ColorList.begin() + std::min(index, int(ColorList.size())), color);
    } else if (color != clUseSeriesColor) {
        // The colour list is created with the first point that has its own colour. Count() already
        // includes that point, so the fourth point gives three placeholders and the insert makes
        // it four.
        ColorList.assign(std::size_t(Count() - 1), clUseSeriesColor);
        ColorList.insert(ColorList.begin() + index, color);
        hasColorList_ = true;
    }
    // Once one label exists, empty ones are inserted too; otherwise later labels would slide to
    // the wrong points.
    if (!label.empty() || LabelList.Count() > 0) LabelList.InsertLabel(index, label);
    // Inside an update both the notice and OnAfterAdd are skipped here; the outermost EndUpdate
    // sends one refresh instead.
    if (updateCount_ == 0) NotifyNewValue(this, index);
    return index;
}

// The missing coordinate is the current count, so the fifth value gets position 4. After deletions
// this can repeat a position already in use.
int TChartSeries::Add(double value, const std::string& label, TColor color)
{
    if (valuesVertical_) return AddXY(xValues_->Count(), value, label, color);
    return AddXY(value, yValues_->Count(), label, color);
}

int TChartSeries::AddX(double x, const std::string& label, TColor color) { return AddXY(x, xValues_->Count(), label, color); }
int TChartSeries::AddY(double y, const std::string& label, TColor color) { return AddXY(xValues_->Count(), y, label, color); }
// A null point is an ordinary entry with colour clNone. It takes an index, and AddNull stores 0 as
// its value, so code that reads values should test IsNull first.
int TChartSeries::AddNull(const std::string& label) { return Add(0, label, clNone); }
int TChartSeries::AddNullXY(double x, double y, const std::string& label) { return AddXY(x, y, label, clNone); }

// Adds the values inside one update, so linked series and the chart are refreshed once rather than
// per value. The local struct ends the update even if an Add throws, which would otherwise leave
// notices muted.
int TChartSeries::AddArray(const std::vector<double>& values)
{
    BeginUpdate();
    struct End {
        TChartSeries* s;
        ~End() { s->EndUpdate(); }
    } end{this};
    for (double v : values) Add(v);
    return int(values.size());
}

// Throws on a bad index, unlike the range version below, which ignores it.
void TChartSeries::Delete(int index)
{
    if (index < 0 || index >= Count())
        throw ChartException(ChartFormat(ChartMsg_SeriesDelete, index, Count() - 1));
    for (int i = 0; i < lists_.Count(); ++i) lists_[i]->Delete(index);
    if (hasColorList_ && index < int(ColorList.size())) ColorList.erase(ColorList.begin() + index);
    LabelList.DeleteLabel(index);
    marks_->Positions.Delete(index);
    marks_->Items.Delete(index);
    // Sent after the removal, with the index the point used to have, so a linked series can drop
    // its own copy at that index.
    NotifyValue(veDelete, index);
    if (active_) Repaint();
}

// Does nothing for a start outside the points or a quantity of zero or less.
void TChartSeries::Delete(int start, int quantity, bool removeGap)
{
    if (start >= Count() || start < 0 || quantity <= 0) return;
    // Clips at the end: with 10 points, start 7 and quantity 5 remove the three points 7 to 9.
    quantity = std::min(quantity, Count() - start);
    for (int i = 0; i < lists_.Count(); ++i) lists_[i]->Delete(start, quantity);
    if (hasColorList_ && start < int(ColorList.size())) {
        ColorList.erase(ColorList.begin() + start, ColorList.begin() + std::min(int(ColorList.size()), start + quantity));
        // Back to the state without own colours, so the next coloured point builds the list anew.
        if (ColorList.empty()) hasColorList_ = false;
    }
    LabelList.DeleteLabels(start, quantity);
    marks_->Positions.Delete(start, quantity);
    // Index -1 stands for several points. NotifyValue then makes linked series reload everything
    // instead of deleting one entry.
    NotifyValue(veDelete, -1);
    if (active_) Repaint();
    if (removeGap) notMandatory_->FillSequence();
}

// Empties the data without sending notices; Clear adds the event, the notice and the repaint.
void TChartSeries::ClearLists()
{
    for (int i = 0; i < lists_.Count(); ++i) lists_[i]->ClearValues();
    ColorList.clear();
    hasColorList_ = false;
    LabelList.Clear();
    marks_->Clear();
}

void TChartSeries::Clear()
{
    // Old indexes would point past the emptied lists; with -1 DrawAllValues draws nothing.
    FirstShownIndex = LastShownIndex = -1;
    ClearLists();
    if (OnClearValues) OnClearValues(this);
    NotifyValue(veClear, 0);
    if (active_ && parentChart_) Repaint();
}

void TChartSeries::SetXValue(int i, double v)
{
    xValues_->Put(i, v);
    Repaint();
}

void TChartSeries::SetYValue(int i, double v)
{
    yValues_->Put(i, v);
    Repaint();
}

// Returns clUseSeriesColor for a point without its own colour, and also for an index outside the
// colour list, so callers need no bounds check.
TColor TChartSeries::InternalColor(int i) const
{
    return hasColorList_ && i >= 0 && i < int(ColorList.size()) ? ColorList[std::size_t(i)] : clUseSeriesColor;
}

// A point's own colour wins, including clNone. Failing that, the series colour is used, or with
// colorEachPoint_ a default colour chosen by index, from the chart if there is one.
TColor TChartSeries::GetValueColor(int i) const
{
    const TColor c = InternalColor(i);
    if (c != clUseSeriesColor) return c;
    if (!colorEachPoint_) return SeriesColor();
    return parentChart_ ? parentChart_->GetDefaultColor(i) : chart::GetDefaultColor(i);
}

void TChartSeries::SetValueColor(int i, TColor c)
{
    base::CheckIndex(i, Count());
    // The point already has the default, so there is no need to build a colour list for it.
    if (!hasColorList_ && c == clUseSeriesColor) return;
    if (!hasColorList_) {
        ColorList.assign(std::size_t(Count()), clUseSeriesColor);
        hasColorList_ = true;
    }
    // The list can lag behind the number of points; it is filled with placeholders up to this
    // index.
    if (i >= int(ColorList.size())) ColorList.resize(std::size_t(i) + 1, clUseSeriesColor);
    ColorList[std::size_t(i)] = c;
    Repaint();
}

// Colours the points whose value in the given list lies in the range, both ends included. Values
// 5, 10, 20, 25 with the range 10 to 20 colour indexes 1 and 2. Null points keep their colour,
// since overwriting clNone would make them ordinary points. If fromValue is above toValue, nothing
// matches.
void TChartSeries::ColorRange(TChartValueList& list, double fromValue, double toValue, TColor color)
{
    for (int i = 0; i < list.Count(); ++i) {
        const double v = list.Value(i);
        if (!IsNull(i) && v >= fromValue && v <= toValue) {
            if (!hasColorList_) {
                ColorList.assign(std::size_t(Count()), clUseSeriesColor);
                hasColorList_ = true;
            }
            ColorList[std::size_t(i)] = color;
        }
    }
    Repaint();
}

// Finds an extra list by name, ignoring case. An unknown name gives the Y list, so a misspelt name
// is not reported.
TChartValueList* TChartSeries::GetYValueList(const std::string& name)
{
    auto upper = [](std::string s) {
        // The cast matters: toupper is undefined for negative values, which a plain char can hold
        // for non-ASCII text.
        for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    for (int i = 2; i < lists_.Count(); ++i)
        if (upper(lists_[i]->Name) == upper(name)) return lists_[i];
    return yValues_;
}

// Exchanges two whole points, with values, colours and labels kept together. It sends no notice
// and no repaint, which is left to the caller.
void TChartSeries::SwapValueIndex(int a, int b)
{
    for (int i = 0; i < lists_.Count(); ++i) lists_[i]->Exchange(a, b);
    if (hasColorList_) {
        // Both indexes must exist before the swap: exchanging 2 and 5 needs at least six entries.
        const int n = std::max(a, b) + 1;
        if (n > int(ColorList.size())) ColorList.resize(std::size_t(n), clUseSeriesColor);
        std::swap(ColorList[std::size_t(a)], ColorList[std::size_t(b)]);
    }
    if (LabelList.Count() > 0) LabelList.Exchange(a, b);
}

// Makes X the values and Y the positions, which changes what Add, DrawValuesForward and the
// visible range work on. It moves no data and leaves the Order of both lists as it was, so call it
// before adding points.
void TChartSeries::SetHorizontal()
{
    mandatory_ = xValues_;
    notMandatory_ = yValues_;
    valuesVertical_ = false;
}

// Puts newList in the slot of oldList and deletes oldList, so callers must not keep pointers to
// it. The slot matters because lists are matched by position when points are copied between
// series.
void TChartSeries::ReplaceList(TChartValueList* oldList, TChartValueList* newList)
{
    // Taken out first so that the list does not stand in lists_ twice after the Put below. This
    // happens even when oldList turns out not to be found.
    lists_.Remove(newList);
    const int i = lists_.IndexOf(oldList);
    if (i < 0) return;
    newList->Name = oldList->Name;
    // The role pointers are moved as well, since they would otherwise dangle after the delete.
    if (oldList == xValues_) {
        xValues_ = newList;
        if (notMandatory_ == oldList) notMandatory_ = newList;
        if (mandatory_ == oldList) mandatory_ = newList;
    } else if (oldList == yValues_) {
        yValues_ = newList;
        if (mandatory_ == oldList) mandatory_ = newList;
        if (notMandatory_ == oldList) notMandatory_ = newList;
    }
    lists_.Put(i, newList);
    delete oldList;
}

void TChartSeries::SetSeriesColor(TColor c)
{
    // Setting the colour an automatic series already shows keeps it automatic, so StoredColor
    // remains clUseSeriesColor.
    if (StoredColor == clUseSeriesColor && c == CurrentColor) return;
    SetColorProperty(StoredColor, c);
    CurrentColor = StoredColor;
    NotifyColorChanged();
}

void TChartSeries::NotifyColorChanged()
{
    if (parentChart_) parentChart_->BroadcastSeriesEvent(this, seChangeColor);
}

// Sets the shown colour before calling SetSeriesColor. For an automatic series that call then
// returns at once and StoredColor stays automatic; otherwise the colour is stored as an explicit
// one.
void TChartSeries::ChangeInternalColor(TColor c)
{
    CurrentColor = c;
    SetSeriesColor(c);
}

// Updates may nest: after two BeginUpdate calls the first EndUpdate is silent and the second
// refreshes. A surplus call is ignored.
void TChartSeries::EndUpdate()
{
    if (updateCount_ == 0) return;
    if (--updateCount_ == 0) RefreshSeries();
}

// Linked series reload first, so they are up to date when the chart hears of the change.
void TChartSeries::RefreshSeries()
{
    NotifyValue(veRefresh, 0);
    if (parentChart_) parentChart_->BroadcastSeriesEvent(this, seDataChanged);
}

// AddedValue calls this in the middle of an update too. OnAfterAdd still runs then, while
// NotifyValue returns without doing anything.
void TChartSeries::NotifyNewValue(TChartSeries* sender, int index)
{
    if (OnAfterAdd) OnAfterAdd(sender, index);
    NotifyValue(veAdd, index);
    if (active_) Repaint();
}

// Passes a change on to the series fed by this one, each reacting as its RecalcOn flags allow;
// veRefresh ignores the flags. Muted during an update.
void TChartSeries::NotifyValue(TValueEvent event, int index)
{
    if (updateCount_ > 0) return;
    // Iterates the member itself, so a linked series must not attach to or detach from this one
    // while it handles the notice.
    for (TChartSeries* l : LinkedSeries) {
        switch (event) {
        case veClear:
            if (l->RecalcOn & rOnClear) l->Clear();
            break;
        case veAdd:
            if (l->RecalcOn & rOnInsert) l->AddedValue(*this, index);
            break;
        case veDelete:
            if (l->RecalcOn & rOnDelete) {
                if (index >= 0) l->DeletedValue(*this, index);
                else l->AddValues(*this);
            }
            break;
        case veModify:
            if (l->RecalcOn & rOnModify) l->AddValues(*this);
            break;
        case veRefresh: l->AddValues(*this); break;
        }
    }
}

// ---------------------------------------------------------------- copying

int TChartSeries::AddChartValue(TChartSeries& source, int index)
{
    // Where one series is vertical and the other horizontal, the coordinates are exchanged so that
    // a value stays a value: the point (2, 50) of a vertical source becomes x = 50, y = 2.
    double x = source.XValues().Value(index), y = source.YValues().Value(index);
    if (source.ValuesVertical() != valuesVertical_) std::swap(x, y);
    const int i = xValues_->AddChartValue(x);
    yValues_->InsertChartValue(i, y);
    // Extra lists are paired by position, not by name; one the source does not have is filled with
    // 0 to keep the lengths equal.
    for (int k = 2; k < lists_.Count(); ++k)
        lists_[k]->InsertChartValue(i, k < source.lists_.Count() ? source.lists_[k]->Value(index) : 0);
    return i;
}

// Copies one new point from a source. With a function a single point can change the whole result,
// so everything is recalculated through AddValues.
void TChartSeries::AddedValue(TChartSeries& source, int index)
{
    if (function_) {
        AddValues(source);
        return;
    }
    const int i = AddChartValue(source, index);
    if (source.hasColorList_ && index < int(source.ColorList.size())) {
        if (!hasColorList_) {
            ColorList.assign(std::size_t(Count() - 1), clUseSeriesColor);
            hasColorList_ = true;
        }
        ColorList.insert(ColorList.begin() + std::min(i, int(ColorList.size())), source.ColorList[std::size_t(index)]);
    } else if (hasColorList_) {
        // The source gives no colour, but this series has a colour list, so a placeholder keeps it
        // in step.
        ColorList.insert(ColorList.begin() + std::min(i, int(ColorList.size())), clUseSeriesColor);
    }
    if (source.LabelList.Count() > index || LabelList.Count() > 0) LabelList.InsertLabel(i, source.LabelList.GetLabel(index));
    NotifyNewValue(this, i);
}

// Rebuilds this series from the source, either through its function or point by point. Notices
// stay muted until the update ends; the single refresh then reaches the series linked to this one,
// so changes travel down a chain.
void TChartSeries::AddValues(TChartSeries& source)
{
    BeginUpdate();
    struct End {
        TChartSeries* s;
        ~End() { s->EndUpdate(); }
    } end{this};
    Clear();
    // The series has already been cleared here, so a source that IsValidSourceOf rejects leaves it
    // empty.
    if (function_) function_->AddPoints(&source);
    else if (IsValidSourceOf(source))
        for (int i = 0; i < source.Count(); ++i) AddedValue(source, i);
}

void TChartSeries::AssignFormat(TChartSeries& s)
{
    ClearDataSources();
    // With different orientations the lists are assigned crosswise, as AddChartValue does for
    // points.
    if (s.ValuesVertical() == valuesVertical_) {
        xValues_->Assign(s.XValues());
        yValues_->Assign(s.YValues());
    } else {
        xValues_->Assign(s.YValues());
        yValues_->Assign(s.XValues());
    }
    for (int k = 2; k < std::min(lists_.Count(), s.lists_.Count()); ++k) lists_[k]->Assign(*s.lists_[k]);
    xLabelsSource_ = s.xLabelsSource_;
    colorSource_ = s.colorSource_;
    marks_->Assign(*s.marks_);
    // Must come before ChangeInternalColor, which looks at StoredColor: an automatic colour then
    // stays automatic while the source's current colour is shown.
    StoredColor = s.StoredColor;
    ChangeInternalColor(s.CurrentColor);
    colorEachPoint_ = s.colorEachPoint_;
    valueFormat_ = s.valueFormat_;
    percentFormat_ = s.percentFormat_;
    // Remembered before the fields are overwritten, since WatchAxes needs the old axes to stop
    // watching them.
    TChartAxis* const oldHoriz = customHorizAxis_;
    TChartAxis* const oldVert = customVertAxis_;
    customHorizAxis_ = s.customHorizAxis_;
    horizAxis_ = s.horizAxis_;
    customVertAxis_ = s.customVertAxis_;
    vertAxis_ = s.vertAxis_;
    WatchAxes(oldHoriz, oldVert);
    RecalcOn = s.RecalcOn;
    Cursor = s.Cursor;
    depth_ = s.depth_;
    // The active axes are worked out from the copied choice and this series' own chart, so a
    // built-in axis of the source's chart is not taken over.
    RecalcGetAxis();
}

void TChartSeries::Assign(const TPersistent& source)
{
    auto* s = dynamic_cast<const TChartSeries*>(&source);
    TCustomChartSeries::Assign(source);
    if (!s) return;
    // The cast is needed because AssignFormat takes a non-const series, and because moving the
    // function below changes the source. Assigning can therefore leave the source without its
    // function.
    auto& src = const_cast<TChartSeries&>(*s);
    AssignFormat(src);
    // The source's function moves here when this series has none.
    if (src.SeriesFunction() && !SeriesFunction()) src.SeriesFunction()->SetParentSeries(this);
    OwnData = src.OwnData;
    // A series without sources, or one that owns its data, has its points copied. Otherwise this
    // series is attached to the same sources.
    if (src.DataSources().empty() || src.OwnData) {
        AssignValues(src);
    } else {
        // Fed by the same sources as the source.
        for (platform::TComponent* c : src.DataSources()) InternalAddDataSource(c);
        OwnData = false;
    }
    CheckDataSource();
}

// ---------------------------------------------------------------- axes

void TChartSeries::RecalcGetAxis()
{
    if (!parentChart_) {
        activeHorizAxis_ = activeVertAxis_ = nullptr;
        return;
    }
    TCustomAxisPanel& c = *parentChart_;
    // Bottom is the starting choice and stays for the values not tested below, such as
    // aBothHorizAxis, and for a custom choice with no axis set. The left axis plays the same part
    // for the vertical direction.
    activeHorizAxis_ = &c.BottomAxis();
    if (horizAxis_ == aTopAxis) activeHorizAxis_ = &c.TopAxis();
    else if (horizAxis_ == aCustomHorizAxis && customHorizAxis_) activeHorizAxis_ = customHorizAxis_;
    activeVertAxis_ = &c.LeftAxis();
    if (vertAxis_ == aRightAxis) activeVertAxis_ = &c.RightAxis();
    else if (vertAxis_ == aCustomVertAxis && customVertAxis_) activeVertAxis_ = customVertAxis_;
}

void TChartSeries::SetHorizAxis(THorizAxis v)
{
    if (horizAxis_ == v) return;
    horizAxis_ = v;
    TChartAxis* const old = customHorizAxis_;
    // Leaving the custom choice drops the custom axis. Choosing aCustomHorizAxis without one keeps
    // the bottom axis active until SetCustomHorizAxis supplies it.
    if (v != aCustomHorizAxis) customHorizAxis_ = nullptr;
    WatchAxes(old, customVertAxis_);
    RecalcGetAxis();
    Repaint();
}

// Mirrors SetHorizAxis, with the left axis as the fallback.
void TChartSeries::SetVertAxis(TVertAxis v)
{
    if (vertAxis_ == v) return;
    vertAxis_ = v;
    TChartAxis* const old = customVertAxis_;
    if (v != aCustomVertAxis) customVertAxis_ = nullptr;
    WatchAxes(customHorizAxis_, old);
    RecalcGetAxis();
    Repaint();
}

// Sets the axis and the matching choice together; null returns to the bottom axis.
void TChartSeries::SetCustomHorizAxis(TChartAxis* a)
{
    TChartAxis* const old = customHorizAxis_;
    customHorizAxis_ = a;
    horizAxis_ = a ? aCustomHorizAxis : aBottomAxis;
    WatchAxes(old, customVertAxis_);
    RecalcGetAxis();
    Repaint();
}

void TChartSeries::SetCustomVertAxis(TChartAxis* a)
{
    TChartAxis* const old = customVertAxis_;
    customVertAxis_ = a;
    vertAxis_ = a ? aCustomVertAxis : aLeftAxis;
    WatchAxes(customHorizAxis_, old);
    RecalcGetAxis();
    Repaint();
}

// Call it after the custom axis fields hold their new values, passing the old ones. An old axis
// still used in either field stays watched.
void TChartSeries::WatchAxes(TChartAxis* oldHoriz, TChartAxis* oldVert)
{
    for (TChartAxis* old : {oldHoriz, oldVert})
        if (old && old != customHorizAxis_ && old != customVertAxis_) axisWatch_.Unwatch(old);
    axisWatch_.Watch(customHorizAxis_);
    axisWatch_.Watch(customVertAxis_);
}

// A custom axis was freed, by its chart or any other: the series falls back on the built-in one.
void TChartSeries::AxisFreed(const void* a)
{
    // The axis is already gone, so its address is compared but must not be followed.
    if (a == customHorizAxis_) {
        customHorizAxis_ = nullptr;
        horizAxis_ = aBottomAxis;
    }
    if (a == customVertAxis_) {
        customVertAxis_ = nullptr;
        vertAxis_ = aLeftAxis;
    }
    // Also replaces the active pointers, which may still lead to the freed axis.
    RecalcGetAxis();
    Repaint();
}

bool TChartSeries::AssociatedToAxis(const TChartAxis* axis) const
{
    // With aBothHorizAxis or aBothVertAxis any axis of that direction counts, not just the active
    // one.
    if (!UseAxis() || !axis) return false;
    if (axis->Horizontal()) return horizAxis_ == aBothHorizAxis || axis == activeHorizAxis_;
    return vertAxis_ == aBothVertAxis || axis == activeVertAxis_;
}

// Goes by the direction of the axis, not by which list holds the values, so horizontal series need
// no special case. Null means the series does not use the axis.
TChartValueList* TChartSeries::ValueListOfAxis(const TChartAxis* axis)
{
    if (!AssociatedToAxis(axis)) return nullptr;
    return axis->Horizontal() ? xValues_ : yValues_;
}

// This and the conversions below return 0 without an active axis, so a result of 0 can also be a
// real position.
int TChartSeries::CalcXPos(int i) { return activeHorizAxis_ ? activeHorizAxis_->ValueToXPixel(GetxValue(i)) : 0; }
int TChartSeries::CalcYPos(int i) { return activeVertAxis_ ? activeVertAxis_->ValueToYPixel(GetyValue(i)) : 0; }
int TChartSeries::CalcXPosValue(double v) const { return activeHorizAxis_ ? activeHorizAxis_->ValueToXPixel(v) : 0; }
int TChartSeries::CalcYPosValue(double v) const { return activeVertAxis_ ? activeVertAxis_->ValueToYPixel(v) : 0; }
int TChartSeries::CalcXSizeValue(double v) const { return activeHorizAxis_ ? activeHorizAxis_->CalcSizeValue(v) : 0; }
int TChartSeries::CalcYSizeValue(double v) const { return activeVertAxis_ ? activeVertAxis_->CalcSizeValue(v) : 0; }
void TChartSeries::GetCursorValues(double& x, double& y)
{
    const TPoint p = parentChart_ ? parentChart_->GetCursorPos() : TPoint{};
    x = XScreenToValue(p.X);
    y = YScreenToValue(p.Y);
}

// Index of the point under the cursor; -1 when there is no chart or Clicked finds no point.
int TChartSeries::GetCursorValueIndex() { return parentChart_ ? Clicked(parentChart_->GetCursorPos()) : -1; }

double TChartSeries::XScreenToValue(int p) const { return activeHorizAxis_ ? activeHorizAxis_->CalcPosPoint(p) : 0; }
double TChartSeries::YScreenToValue(int p) const { return activeVertAxis_ ? activeVertAxis_->CalcPosPoint(p) : 0; }
// Uses the axis' label format so that the text matches the axis; without an axis the series' own
// valueFormat_ applies.
std::string TChartSeries::XValueToText(double v) const
{
    return activeHorizAxis_ ? activeHorizAxis_->LabelValue(v) : base::FormatFloat(valueFormat_, v);
}
std::string TChartSeries::YValueToText(double v) const
{
    return activeVertAxis_ ? activeVertAxis_->LabelValue(v) : base::FormatFloat(valueFormat_, v);
}

// ---------------------------------------------------------------- range and order

bool TChartSeries::InvertedRotation() const { return parentChart_ && parentChart_->InvertedRotation; }

void TChartSeries::CalcFirstLastVisibleIndex()
{
    // Stays -1 for an empty series and when all points lie before the visible range.
    FirstShownIndex = LastShownIndex = -1;
    const int n = Count();
    if (n == 0) return;
    // The scan below relies on sorted positions. Without an order, all points count as shown.
    if (!LimitToVisibleRange || notMandatory_->Order == loNone || !parentChart_) {
        FirstShownIndex = 0;
        LastShownIndex = n - 1;
        return;
    }
    TChartAxis* axis = valuesVertical_ ? activeHorizAxis_ : activeVertAxis_;
    if (!axis) {
        FirstShownIndex = 0;
        LastShownIndex = n - 1;
        return;
    }
    const TRect& r = parentChart_->ChartRect;
    double lo, hi;
    if (axis->Horizontal()) {
        // On an inverted axis the low end lies at the right, so the edges are exchanged to keep lo
        // below hi. The vertical case does the same with top and bottom.
        lo = axis->CalcPosPoint(axis->Inverted() ? r.Right : r.Left);
        hi = axis->CalcPosPoint(axis->Inverted() ? r.Left : r.Right);
    } else {
        lo = axis->CalcPosPoint(axis->Inverted() ? r.Top : r.Bottom);
        hi = axis->CalcPosPoint(axis->Inverted() ? r.Bottom : r.Top);
    }
    TChartValueList& v = *notMandatory_;
    int first = 0;
    while (first < n && v.Value(first) < lo) ++first;
    if (first == n) return;
    FirstShownIndex = first;
    // Nothing lies beyond the far edge, so the second scan can be skipped.
    if (v.Value(n - 1) <= hi) {
        LastShownIndex = n - 1;
        return;
    }
    int last = first;
    while (last < n - 1 && v.Value(last) < hi) ++last;
    // The scan stops at the first position not below hi. With positions 1 to 10 and a range of 2.5
    // to 6.5, first is index 2 and last is index 6 (position 7); KeepPointBeyondEdge keeps it,
    // otherwise last becomes 5. If no point falls inside the range, last can end up below first,
    // which DrawAllValues treats as nothing to draw.
    if (!KeepPointBeyondEdge && v.Value(last) > hi) --last;
    LastShownIndex = last;
}

void TChartSeries::CalcFirstLastPage(int& first, int& last)
{
    const int n = Count();
    if (n == 0) {
        first = last = -1;
        return;
    }
    const int p = parentChart_ ? parentChart_->MaxPointsPerPage() : 0;
    // Zero points per page means no paging, so all points form one page.
    if (p <= 0) {
        first = 0;
        last = n - 1;
        return;
    }
    const int g = parentChart_->Page();
    // Pages count from 1. With 25 points, 10 per page, page 3 covers 20 to 24; page 5 would start
    // at 40 and is brought back to 10 * (24 / 10) = 20.
    first = p * (g - 1);
    // A page past the end shows the last page, which may be short.
    if (first >= n) first = p * ((n - 1) / p);
    last = std::min(n - 1, first + p - 1);
}

// Chooses the direction of drawing, which decides which of two overlapping points ends up on top.
// InvertedRotation reverses the choice for vertical series and is not consulted for horizontal
// ones.
bool TChartSeries::DrawValuesForward()
{
    if (valuesVertical_) {
        const bool inv = activeHorizAxis_ && activeHorizAxis_->Inverted();
        return InvertedRotation() ? inv : !inv;
    }
    return !(activeVertAxis_ && activeVertAxis_->Inverted());
}

void TChartSeries::DrawAllValues()
{
    // Covers the -1 of an empty range as well as a range whose last index fell below the first.
    if (FirstShownIndex < 0 || LastShownIndex < FirstShownIndex) return;
    if (DrawValuesForward())
        for (int i = FirstShownIndex; i <= LastShownIndex; ++i) DrawValue(i);
    else
        for (int i = LastShownIndex; i >= FirstShownIndex; --i) DrawValue(i);
}

void TChartSeries::DoBeforeDrawValues()
{
    if (BeforeDrawValues) BeforeDrawValues(this);
}

void TChartSeries::DoAfterDrawValues()
{
    if (AfterDrawValues) AfterDrawValues(this);
}

void TChartSeries::SetZOrder(int v)
{
    SetIntegerProperty(zOrder_, v);
    // -1 means automatic; 0 serves until CalcZOrder assigns a place.
    ComputedZOrder = v == -1 ? 0 : v;
}

// Hands out places from a counter shared through the chart, so the order in which series are
// called decides their depth. A fixed order raises the counter: after a fixed 4 the next automatic
// series gets 5. In 2D automatic series share place 0.
void TChartSeries::CalcZOrder()
{
    if (!parentChart_) return;
    if (zOrder_ == -1) {
        if (parentChart_->View3D()) ComputedZOrder = ++parentChart_->LastZOrder;
        else ComputedZOrder = 0;
    } else {
        parentChart_->LastZOrder = std::max(parentChart_->LastZOrder, zOrder_);
    }
}

// Needs ComputedZOrder, so it has to run after CalcZOrder. With a SeriesDepth of 20, place 2 and
// automatic depth (-1), the series spans 40 to 60 with its middle at 50; a depth_ of 10 gives 40
// to 50 and 45.
void TChartSeries::CalcDepthPositions()
{
    const int d = parentChart_ ? parentChart_->SeriesDepth : 0;
    StartZ = d * ComputedZOrder;
    EndZ = StartZ + (depth_ == -1 ? d : depth_);
    MiddleZ = (StartZ + EndZ) / 2;
    marks_->ZPosition = MiddleZ;
}

bool TChartSeries::MoreSameZOrder()
{
    if (!parentChart_) return false;
    for (TChartSeries* s : parentChart_->SeriesList())
        if (s != this && s->Active() && s->GetZOrder() == GetZOrder()) return true;
    return false;
}

// True for the first active series in chart order among those sharing this z order. The walk stops
// at this series, so later ones do not matter.
bool TChartSeries::FirstInZOrder()
{
    if (!active_ || !parentChart_) return false;
    for (TChartSeries* s : parentChart_->SeriesList()) {
        if (s == this) return true;
        if (s->Active() && s->GetZOrder() == GetZOrder()) return false;
    }
    return true;
}

// ---------------------------------------------------------------- legend and mouse

std::string TChartSeries::LegendString(int index, TLegendTextStyle style)
{
    const int i = LegendToValueIndex(index);
    const std::string label = GetXLabel(i);
    // Returns early, so the plain style needs no number formatting.
    if (style == ltsPlain) return label;
    const double v = GetMarkValue(i);
    const std::string value = mandatory_->DateTime() ? base::FormatDateTime(DateTimeDefaultFormat(v), v)
                                                     : base::FormatFloat(valueFormat_, v);
    const double total = mandatory_->TotalABS();
    // The zero test avoids a division by zero and shows 100 instead. Otherwise a value of 25 in a
    // total of 200 gives 12.5.
    const std::string percent = base::FormatFloat(percentFormat_, total == 0 ? 100 : v * 100 / total);
    const double x = notMandatory_ == xValues_ ? GetxValue(i) : GetyValue(i);
    const std::string xText = activeHorizAxis_ ? activeHorizAxis_->LabelValue(GetxValue(i))
                                               : base::FormatFloat(valueFormat_, x);
    const std::string sep(1, ChartColumnSeparator);
    switch (style) {
    case ltsLeftValue: return value + (label.empty() ? "" : sep + label);
    case ltsRightValue: return (label.empty() ? "" : label + sep) + value;
    case ltsLeftPercent: return percent + (label.empty() ? "" : sep + label);
    case ltsRightPercent: return (label.empty() ? "" : label + sep) + percent;
    case ltsXValue: return xText;
    case ltsValue: return value;
    case ltsPercent: return percent;
    case ltsXAndValue: return xText + sep + value;
    case ltsXAndPercent: return xText + sep + percent;
    default: return label;
    }
}

void TChartSeries::DrawLegendShape(int, const TRect& r)
{
    if (parentChart_) parentChart_->DrawLegendShape(r);
}

void TChartSeries::DrawLegend(int index, const TRect& r)
{
    // Index -1 means the entry for the whole series, which has no single colour when each point
    // has its own.
    if (index == -1 && colorEachPoint_) return;
    if (!parentChart_) return;
    TCustomAxisPanel& c = *parentChart_;
    const bool keep = c.RepaintEnabled();
    // The brush and pen work below could otherwise ask for a repaint while the chart is being
    // painted. Restore puts the former setting back on each way out, including the early return
    // for clNone.
    c.SetRepaintEnabled(false);
    struct Restore {
        TCustomAxisPanel& c;
        bool keep;
        ~Restore() { c.SetRepaintEnabled(keep); }
    } restore{c, keep};
    TCanvas3D& cv = *c.ChartCanvas();
    const TColor color = index == -1 ? SeriesColor() : LegendItemColor(index);
    cv.Brush().SetColor(color);
    if (color == clNone) return;
    TColor back = c.LegendColor;
    TBrushStyle style = Brush().Style();
    cv.AssignVisiblePen(Pen());
    // Lets the series adjust the background and brush style for this item; the code after it works
    // with the adjusted values.
    PrepareLegendCanvas(index, back, style);
    if (c.LegendPen) cv.AssignVisiblePen(*c.LegendPen);
    if (back == clUseSeriesColor) back = c.LegendColor == clUseSeriesColor ? c.Color() : c.LegendColor;
    const TBrushStyle oldStyle = Brush().Style();
    // A brush with a non-empty bitmap keeps its style, so the bitmap goes on being used.
    const bool change = style != oldStyle && !(Brush().Bitmap() && !Brush().Bitmap()->Empty());
    // The style is changed for a moment on the series' own brush. Taking the handler away keeps
    // that change and its undoing from being reported as an edit.
    TNotifyEvent keepChange = std::move(Brush().OnChange);
    if (change) Brush().SetStyle(style);
    c.SetBrushCanvas(color, Brush(), back);
    if (change) Brush().SetStyle(oldStyle);
    Brush().OnChange = std::move(keepChange);
    DrawLegendShape(index, r);
}

bool TChartSeries::CheckMouse(int x, int y)
{
    // With no cursor and no handlers the hit test would have no effect, so it is skipped.
    if (Cursor == 0 && !OnMouseEnter && !OnMouseLeave) return false;
    if (Clicked(x, y) == -1) {
        if (MouseInside) {
            // The flag changes before the handler runs, so a nested call does not report leaving
            // twice. Entering below follows the same rule.
            MouseInside = false;
            if (OnMouseLeave) OnMouseLeave(this);
        }
        return false;
    }
    // Set again on each call over the series, not just on entering. Leaving does not restore the
    // chart's cursor here.
    if (Cursor != 0 && parentChart_) parentChart_->SetCursor(Cursor);
    if (!MouseInside) {
        MouseInside = true;
        if (OnMouseEnter) OnMouseEnter(this);
    }
    return true;
}

}  // namespace chart
