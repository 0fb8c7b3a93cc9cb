// Axis lists, custom axes, axis pens, the axis title, custom labels and copying an axis.
#include <algorithm>

#include "base/Checked.h"
#include "base/Exception.h"
#include "base/StrUtils.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartAxisPanel.h"
#include "widgets/chart/ChartFont.h"

namespace chart {

using namespace platform;

TChartAxisPen::TChartAxisPen(TNotifyEvent change) : TChartPen(std::move(change))
{
    // The handler is set aside while the default width goes in, so making a pen raises no OnChange
    // on an axis that is still being built.
    TNotifyEvent keep = std::move(OnChange);
    SetWidth(2);
    OnChange = std::move(keep);
}

void TAxisGridPen::Assign(const TPersistent& source)
{
    // The grid's own two fields come only from another grid pen; whatever the source is, the base
    // class then takes its share.
    if (auto* g = dynamic_cast<const TAxisGridPen*>(&source)) {
        zPosition_ = g->zPosition_;
        centered_ = g->centered_;
    }
    TDottedGrayPen::Assign(source);
}

void TAxisGridPen::SetZ(double v) { Change(zPosition_, v); }
void TAxisGridPen::SetCentered(bool v) { Change(centered_, v); }

TChartAxisTitle::TChartAxisTitle(TCustomChartPanel* parent) : TChartCustomShape(parent)
{
    // A title is plain text unless a frame is asked for.
    DefaultTransparent = true;
    TCustomChartPanel* p = parent_;
    // With no parent for the moment, SetTransparent cannot reach the chart through parent_ while
    // the title is being made.
    parent_ = nullptr;
    SetTransparent(true);
    parent_ = p;
}

void TChartAxisTitle::Assign(const TPersistent& source)
{
    if (auto* t = dynamic_cast<const TChartAxisTitle*>(&source)) {
        angle_ = t->angle_;
        caption_ = t->caption_;
    }
    TChartCustomShape::Assign(source);
}

void TChartAxisTitle::SetAngle(int v)
{
    // The remainder keeps its sign: 450 is stored as 90, and -90 stays -90. With a chart, its
    // property setter does the storing.
    if (parent_) parent_->SetIntegerProperty(angle_, v % 360);
    else angle_ = v % 360;
}

void TChartAxisTitle::SetCaption(const std::string& v)
{
    if (parent_) parent_->SetStringProperty(caption_, v);
    else caption_ = v;
}

// ---------------------------------------------------------------- items

TAxisItem::TAxisItem(TAxisItems* owner, TCustomChartPanel* parent) : TChartCustomShape(parent), owner_(owner)
{
    SetColor(clWhite);
    DefaultTransparent = true;
    SetTransparent(true);
}

TAxisItem::~TAxisItem()
{
    // An item deleted on its own leaves its list here, so the list never keeps a dead pointer.
    // FreeItems clears owner_ first and so skips this.
    if (owner_) owner_->Forget(this);
}

void TAxisItem::RepaintAxis()
{
    if (owner_ && owner_->Axis()->ParentChart()) owner_->Axis()->ParentChart()->Invalidate();
}

void TAxisItem::SetValue(double v)
{
    if (value_ == v) return;
    value_ = v;
    RepaintAxis();
}

void TAxisItem::SetText(const std::string& v)
{
    if (text_ == v) return;
    text_ = v;
    RepaintAxis();
}

TAxisItems::TAxisItems(TChartAxis* axis) : axis_(axis)
{
    format_ = std::make_unique<TChartShape>(axis->ParentChart());
    format_->DefaultTransparent = true;
    TCustomChartPanel* p = format_->Parent();
    format_->SetParent(nullptr);
    format_->SetTransparent(true);
    format_->SetParent(p);
}

TAxisItems::~TAxisItems() { FreeItems(); }

void TAxisItems::FreeItems()
{
    std::vector<TAxisItem*> items;
    // The list is emptied before the first delete and each item loses its owner, so no destructor
    // calls back into Forget to search the list and repaint once per item.
    items.swap(items_);
    for (TAxisItem* i : items) {
        i->owner_ = nullptr;
        delete i;
    }
}

void TAxisItems::Forget(TAxisItem* item)
{
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    items_.erase(it);
    if (axis_->ParentChart()) axis_->ParentChart()->Invalidate();
}

TAxisItem* TAxisItems::Get(int i) const
{
    return base::CheckedAt(items_, i);
}

TAxisItem* TAxisItems::Add(double value)
{
    // The item stays in the unique_ptr until push_back has succeeded, so a failed insertion frees
    // it. Value and text are written straight to the fields, so Add asks for no repaint.
    auto item = std::make_unique<TAxisItem>(this, axis_->ParentChart());
    item->value_ = value;
    items_.push_back(item.get());
    return item.release();
}

TAxisItem* TAxisItems::Add(double value, const std::string& text)
{
    TAxisItem* item = Add(value);
    item->text_ = text;
    return item;
}

void TAxisItems::CopyFrom(const TAxisItems& source)
{
    format_->Assign(*source.format_);
    Clear();
    for (const TAxisItem* i : source.items_) Add(i->Value(), i->Text());
}

void TAxisItems::Clear()
{
    FreeItems();
    if (axis_->ParentChart()) axis_->ParentChart()->Invalidate();
}

// ---------------------------------------------------------------- lists

TChartAxis* TChartAxes::Get(int i) const
{
    return base::CheckedAt(items_, i);
}

int TChartAxes::IndexOf(const TChartAxis* a) const
{
    auto it = std::find(items_.begin(), items_.end(), a);
    return it == items_.end() ? -1 : int(it - items_.begin());
}

void TChartAxes::Add(TChartAxis* a)
{
    // The list frees what it holds: an axis held already, or another chart's, would be freed twice.
    if (!a || a->ParentChart() != chart_) throw base::EListError("The axis belongs to another chart");
    if (IndexOf(a) >= 0) throw base::EListError("The axis is in the list already");
    items_.push_back(a);
}

void TChartAxes::Remove(TChartAxis* a)
{
    auto it = std::find(items_.begin(), items_.end(), a);
    if (it == items_.end()) return;
    const auto index = it - items_.begin();
    items_.erase(it);
    // A custom axis simply leaves, and while FreeAll is closing the list, a standard one does too.
    if (index >= kStandard || closing_) return;
    // The chart keeps its six standard axes: a fresh one takes the freed one's place.
    TChartAxis* fresh = chart_->MakeStandardAxis(int(index));
    // The constructor keeps defaults only when the list has grown past kStandard, and does so
    // before a derived constructor has finished; here the new axis is complete.
    TStreamDefaults::Keep(*fresh);
    // The new axis has put itself at the end of the list, so it is moved to the freed place. Of 8
    // axes with number 2 deleted, 7 remain, the new one lands at 7 and goes back to 2.
    items_.pop_back();
    items_.insert(items_.begin() + index, fresh);
    chart_->StandardAxisReplaced();
}

TChartAxis* TChartAxes::TakeOut(int Index)
{
    // A standard index becomes -1 and so fails the range check. With 8 axes, 7 is checked as 1 of
    // 2, while 5 is refused. The caller owns the axis taken out.
    base::CheckIndex(Index < kStandard ? -1 : Index - kStandard, Count() - kStandard);
    TChartAxis* a = items_[std::size_t(Index)];
    items_.erase(items_.begin() + Index);
    return a;
}

void TChartAxes::PutIn(int Index, TChartAxis* a)
{
    // One more than the count is allowed, so an axis can go back at the very end. The checks come
    // before the insertion, so on an exception the caller still owns the axis.
    base::CheckIndex(Index < kStandard ? -1 : Index - kStandard, Count() - kStandard + 1);
    if (!a || a->ParentChart() != chart_) throw base::EListError("The axis belongs to another chart");
    if (IndexOf(a) >= 0) throw base::EListError("The axis is in the list already");
    items_.insert(items_.begin() + Index, a);
}

void TChartAxes::Clear()
{
    // Each removes itself; each standard one is made again in its place.
    while (int(items_.size()) > kStandard) delete items_.back();
    // Remove puts the replacement at index i before the delete returns, so the count holds and the
    // loop meets each standard place once.
    for (int i = 0; i < kStandard && i < Count(); ++i) delete items_[std::size_t(i)];
}

void TChartAxes::FreeAll()
{
    // Without this flag, Remove would make a new standard axis for each one freed, and the loop
    // below would never end.
    closing_ = true;
    while (!items_.empty()) delete items_.back();
}

void TChartAxes::SetFastCalc(bool v)
{
    fastCalc_ = v;
    // Each axis stores which mapping it uses, so a new flag has no effect until every axis has
    // chosen again.
    for (TChartAxis* a : items_) a->SetCalcPosValue();
}

void TChartAxes::Reset()
{
    for (TChartAxis* a : items_) a->SetAutomatic(true);
}

bool TChartAxes::GetBehind() const { return chart_->AxisBehind(); }
void TChartAxes::SetBehind(bool v) { chart_->SetAxisBehind(v); }
bool TChartAxes::GetVisible() const { return chart_->AxisVisible(); }
void TChartAxes::SetVisible(bool v) { chart_->SetAxisVisible(v); }

// The axis's constructor enters it in the chart's list, which owns it; the pointer returned is for
// use, not for keeping alive.
TChartAxis* TChartCustomAxes::Add() { return new TChartAxis(chart_); }

// The list can hold fewer than the standard axes while they are being made or freed, hence the
// floor of 0.
int TChartCustomAxes::Count() const { return std::max(0, chart_->AxisList().Count() - TChartAxes::kStandard); }

TChartAxis* TChartCustomAxes::Get(int i) const
{
    base::CheckIndex(i, Count());
    return chart_->AxisList().Get(TChartAxes::kStandard + i);
}

void TChartCustomAxes::Delete(int i) { delete Get(i); }

std::unique_ptr<TChartAxis> TChartCustomAxes::TakeOut(int i)
{
    base::CheckIndex(i, Count());  // before the standard axes are counted in, which could overflow
    return std::unique_ptr<TChartAxis>(chart_->AxisList().TakeOut(TChartAxes::kStandard + i));
}

void TChartCustomAxes::GiveBack(int i, std::unique_ptr<TChartAxis>&& a)
{
    base::CheckIndex(i, Count() + 1);
    // PutIn may throw, so the pointer is released only once the list has the axis; until then the
    // caller's unique_ptr still owns it.
    chart_->AxisList().PutIn(TChartAxes::kStandard + i, a.get());
    a.release();
}

void TChartCustomAxes::Clear()
{
    while (Count() > 0) delete Get(Count() - 1);
}

void TChartCustomAxes::ResetScales(const TChartAxis& axis)
{
    // SetMinMax calls this again for each axis it changes, so a custom axis whose master is itself
    // a follower is reached too.
    for (int i = 0; i < Count(); ++i)
        if (TChartAxis* a = Get(i); a->MasterAxis() == &axis) a->SetMinMax(axis.Minimum(), axis.Maximum());
}

void TChartCustomAxes::Assign(const TChartCustomAxes& source)
{
    Clear();
    for (int i = 0; i < source.Count(); ++i) Add()->Assign(*source.Get(i));
}

// ---------------------------------------------------------------- copying

void TChartAxis::Assign(const TChartAxis& s)
{
    axisPen_->Assign(*s.axisPen_);
    items_->CopyFrom(*s.items_);
    labelsAlign_ = s.labelsAlign_;
    labelsAlternate_ = s.labelsAlternate_;
    labelsAngle_ = s.labelsAngle_;
    labelsExponent_ = s.labelsExponent_;
    labelsMultiLine_ = s.labelsMultiLine_;
    labelsSeparation_ = s.labelsSeparation_;
    labelsSize_ = s.labelsSize_;
    labelStyle_ = s.labelStyle_;
    labelsOnAxis_ = s.labelsOnAxis_;
    ticks_->Assign(*s.ticks_);
    ticksInner_->Assign(*s.ticksInner_);
    titleSize_ = s.titleSize_;
    grid_->Assign(*s.grid_);
    minorTicks_->Assign(*s.minorTicks_);
    minorGrid_->Assign(*s.minorGrid_);
    tickLength_ = s.tickLength_;
    minorTickLength_ = s.minorTickLength_;
    minorTickCount_ = s.minorTickCount_;
    tickInnerLength_ = s.tickInnerLength_;
    valuesFormat_ = s.valuesFormat_;
    increment_ = s.increment_;
    // The limits are copied as fields because the setters check each against the other: going from
    // 0..10 to 20..30, SetMinimum(20) would throw while the maximum is still 10.
    maximum_ = s.maximum_;
    maximumOffset_ = s.maximumOffset_;
    minimum_ = s.minimum_;
    minimumOffset_ = s.minimumOffset_;
    // SetAutomatic would overwrite the two separate flags, so an axis with only one automatic end
    // would not survive the copy if setters were used.
    automatic_ = s.automatic_;
    automaticMaximum_ = s.automaticMaximum_;
    automaticMinimum_ = s.automaticMinimum_;
    title_->Assign(*s.title_);
    dateTimeFormat_ = s.dateTimeFormat_;
    grid_->SetCentered(s.grid_->Centered());
    logarithmic_ = s.logarithmic_;
    logBase_ = s.logBase_;
    inverted_ = s.inverted_;
    exactDateTime_ = s.exactDateTime_;
    roundFirstLabel_ = s.roundFirstLabel_;
    tickOnLabelsOnly_ = s.tickOnLabelsOnly_;
    IsDepthAxis = s.IsDepthAxis;
    startPosition_ = s.startPosition_;
    endPosition_ = s.endPosition_;
    positionPercent_ = s.positionPercent_;
    positionUnits_ = s.positionUnits_;
    visible_ = s.visible_;
    horizontal_ = s.horizontal_;
    otherSide_ = s.otherSide_;
    // The mapping follows the copied kind at once.
    SetCalcPosValue();
}

}  // namespace chart
