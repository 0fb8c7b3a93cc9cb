/*
 * Holds what the flat lists share: row layout, scrolling, buffered painting, and a string list
 * that remembers where its items went. An edit of TRowItems first fires OnChanging, then records
 * moves in origin_; the closing OnChange turns that record into a map from old to new index, by
 * which a disabled list moves its marks. Row r shows item topIndex_ + r, and SetItemsRect has to
 * run after a change of size or item height so that painting and hit tests use the new rows.
 */
#include "widgets/flat/FlatRows.h"

#include "base/Extent.h"
#include <algorithm>
#include <deque>
#include <map>

#include "base/Checked.h"
#include "base/Exception.h"
#include "base/ScopeGuard.h"
#include "base/StrUtils.h"
#include "platform/graphics/GDI.h"
#include "platform/system/Thread.h"

namespace flat {

using namespace platform;

namespace {
constexpr int kStrip = 11;  // height of an arrow strip
}

// Returns false just for an index that cannot be held. Clearing one past the end succeeds without
// growing, while marking 9 in a set of 3 extends it to 10, with 3 to 8 unmarked.
bool TItemMarks::Set(int i, bool v)
{
    if (!CanHold(i)) return false;
    if (i >= int(bits_.size())) {
        if (!v) return true;
        bits_.resize(std::size_t(i) + 1, false);
    }
    bits_[std::size_t(i)] = v;
    return true;
}

void TItemMarks::Remap(const std::function<int(int)>& where)
{
    // The old bits are moved out first, so a mark written to its new place is not read again as an
    // old one. A lost item maps to -1, which Set has to refuse.
    std::vector<bool> old;
    old.swap(bits_);
    for (int i = 0; i < int(old.size()); ++i)
        if (old[std::size_t(i)]) Set(where(i), true);
}

// Starts the record at the first edit that can shift items. origin_[k] is the index item k had
// when the change began, or -1 if it is new: 3 items plus 2 appended give 0, 1, 2, -1, -1. It has
// to run before the list itself changes length.
void TRowItems::Track()
{
    if (tracking_) return;
    tracking_ = true;
    // Items added at the end since the change began are new.
    origin_.resize(std::size_t(Count()));
    for (int i = 0; i < Count(); ++i) origin_[std::size_t(i)] = i < firstCount_ ? i : -1;
}

void TRowItems::Inserted(int at)
{
    // During Move the record is already adjusted, so inserts and deletes made by the base must not
    // touch it.
    if (moving_) return;
    if (!tracking_ && at >= Count()) return;  // an item added at the end moves none
    Track();
    origin_.insert(origin_.begin() + at, -1);
}

void TRowItems::ChangeBegins()
{
    firstCount_ = Count();
    tracking_ = false;
    origin_.clear();
}

// Turns the record around, into the new index of each old item or -1 if it is gone. Four items
// with number 1 deleted have origin_ 0, 2, 3 and give where 0, -1, 1, 2. The result is false if no
// old item changed its index, so marks can then stay as they are.
bool TRowItems::ChangeEnds(std::vector<int>& where)
{
    where.clear();
    if (!tracking_) return false;
    tracking_ = false;
    where.assign(std::size_t(firstCount_), -1);
    // Out of step with the items (a change that bypassed these hooks), every item is lost.
    if (int(origin_.size()) == Count())
        for (int k = 0; k < Count(); ++k)
            if (const int o = origin_[std::size_t(k)]; o >= 0 && o < firstCount_) where[std::size_t(o)] = k;
    bool moved = false;
    for (int i = 0; i < firstCount_ && !moved; ++i) moved = where[std::size_t(i)] != i;
    origin_.clear();
    firstCount_ = Count();
    return moved;
}

void TRowItems::Move(int from, int to)
{
    if (from == to || from < 0 || from >= Count() || to < 0 || to >= Count()) {
        base::TStringList::Move(from, to);
        return;
    }
    // Has to come before Track: the OnChanging it fires makes ChangeBegins wipe the record. Inside
    // an outer update it fires nothing, and the record goes on from the earlier edits.
    BeginUpdate();
    base::ScopeExit end([&] { EndUpdate(); });
    Track();
    const int o = origin_[std::size_t(from)];
    origin_.erase(origin_.begin() + from);
    origin_.insert(origin_.begin() + to, o);
    moving_ = true;
    // Declared after end and so destroyed before it: moving_ is off again when EndUpdate runs the
    // change handler.
    base::ScopeExit done([&] { moving_ = false; });
    base::TStringList::Move(from, to);
}

void TRowItems::Exchange(int a, int b)
{
    if (a == b || a < 0 || a >= Count() || b < 0 || b >= Count()) {
        base::TStringList::Exchange(a, b);
        return;
    }
    BeginUpdate();
    base::ScopeExit end([&] { EndUpdate(); });
    Track();
    std::swap(origin_[std::size_t(a)], origin_[std::size_t(b)]);
    base::TStringList::Exchange(a, b);
}

void TRowItems::Insert(int index, const std::string& s)
{
    if (Sorted() || index < 0 || index > Count()) {
        base::TStringList::Insert(index, s);  // refused
        return;
    }
    BeginUpdate();
    base::ScopeExit end([&] { EndUpdate(); });
    Inserted(index);
    base::TStringList::Insert(index, s);
}

void TRowItems::Delete(int index)
{
    if (index < 0 || index >= Count()) {
        base::TStringList::Delete(index);  // refused
        return;
    }
    BeginUpdate();
    base::ScopeExit end([&] { EndUpdate(); });
    if (!moving_) {
        Track();
        origin_.erase(origin_.begin() + index);
    }
    base::TStringList::Delete(index);
}

void TRowItems::Clear()
{
    if (Count() == 0) return;
    BeginUpdate();
    base::ScopeExit end([&] { EndUpdate(); });
    // An empty record with tracking on means that the earlier items are lost, and items added
    // later in the same update count as new.
    tracking_ = true;
    origin_.clear();
    base::TStringList::Clear();
}

int TRowItems::Add(const std::string& s)
{
    // In a sorted list Find puts the insertion point into at, even when the string is not there:
    // adding b to a, c gives 1 and the record 0, -1, 1.
    int at = Count();
    if (Sorted() && Find(s, at) && Duplicates() != base::TDuplicates::dupAccept)
        return base::TStringList::Add(s);  // ignored or refused
    BeginUpdate();
    base::ScopeExit end([&] { EndUpdate(); });
    Inserted(at);
    return base::TStringList::Add(s);
}

std::vector<std::pair<std::string, void*>> TRowItems::Snapshot() const
{
    std::vector<std::pair<std::string, void*>> items;
    items.reserve(std::size_t(Count()));
    for (int i = 0; i < Count(); ++i) items.emplace_back(Get(i), GetObject(i));
    return items;
}

void TRowItems::Reordered(const std::vector<std::pair<std::string, void*>>& before)
{
    // Equal items keep their order among themselves (the sorts are stable).
    std::map<std::pair<std::string, void*>, std::deque<int>> at;
    // Items are matched by text and object, since the sort does not tell where they went. With b,
    // a, b before and a, b, b after, the queues are a: 1 and b: 0, 2, so the origins read 1, 0, 2.
    for (int i = 0; i < int(before.size()); ++i) at[before[std::size_t(i)]].push_back(i);
    Track();
    if (int(origin_.size()) != Count()) return;  // out of step: ChangeEnds drops every item
    std::vector<int> origin(origin_.size(), -1);
    for (int k = 0; k < Count() && k < int(origin.size()); ++k) {
        auto it = at.find({Get(k), GetObject(k)});
        if (it == at.end() || it->second.empty()) continue;
        // Looks up through the existing record, so moves made earlier in the same update are kept.
        origin[std::size_t(k)] = origin_[std::size_t(it->second.front())];
        it->second.pop_front();
    }
    origin_.swap(origin);
}

void TRowItems::Sort()
{
    if (Count() < 2) {
        base::TStringList::Sort();
        return;
    }
    BeginUpdate();
    base::ScopeExit end([&] { EndUpdate(); });
    const auto before = Snapshot();
    base::TStringList::Sort();
    Reordered(before);
}

void TRowItems::CustomSort(const std::function<int(const TStringList&, int, int)>& compare)
{
    if (Sorted() || Count() < 2) {
        base::TStringList::CustomSort(compare);
        return;
    }
    BeginUpdate();
    base::ScopeExit end([&] { EndUpdate(); });
    const auto before = Snapshot();
    base::TStringList::CustomSort(compare);
    Reordered(before);
}

int TItemMarks::Count() const { return int(std::count(bits_.begin(), bits_.end(), true)); }

TRepeatTimer::TRepeatTimer() : timer(std::make_unique<TTimer>(nullptr))
{
    timer->SetEnabled(false);
    timer->SetInterval(600);
    timer->SetOnTimer([this](TObject*) {
        if (target) target->ScrollTimerHandler();
    });
}

TRepeatTimer::~TRepeatTimer() = default;

TFlatRowList::TFlatRowList(TComponent* AOwner, TRepeatTimer* repeat) : TCustomControl(AOwner), repeat_(repeat)
{
    ControlStyle |= csOpaque;
    SetTabStop(true);
    SetColor(0xE1EAEB);
    SetParentColor(true);
    items_.OnChanging = [this](base::TStringList&) { items_.ChangeBegins(); };
    // A disabled list's marks follow their items through the whole change.
    items_.OnChange = [this](base::TStringList&) {
        std::vector<int> where;
        // ChangeEnds is called first so that the record is closed for an enabled list as well.
        if (items_.ChangeEnds(where) && !Enabled())
            FollowItems([&where](int i) { return i >= 0 && i < int(where.size()) ? where[std::size_t(i)] : -1; });
        KeepTopInRange();
        ItemsChanged();
    };
    wheelMessage_ = RegisterWindowMessage("MSWHEEL_ROLLMSG");
}

TFlatRowList::~TFlatRowList()
{
    // Unhooked first, so that nothing done to items_ during destruction calls into an object half
    // taken apart.
    items_.OnChange = nullptr;
    items_.OnChanging = nullptr;
    ReleaseRepeat();
}

void TFlatRowList::ReleaseRepeat()
{
    // The timer is stopped only if this list is its current target. The pointer is cleared in
    // either case, so a second call does nothing.
    if (repeat_ && repeat_->target == this) {
        repeat_->timer->SetEnabled(false);
        repeat_->target = nullptr;
    }
    repeat_ = nullptr;
}

void TFlatRowList::Loaded()
{
    TCustomControl::Loaded();
    SetItemsRect();
}

void TFlatRowList::SetItemsRect()
{
    // A row takes its height plus a gap of 2. At height 99, without strips and with items of 17,
    // that is (99 - 4) / 19 = 5 rows, with tops at 3, 22, 41, 60 and 79.
    const int pitch = itemHeight_ + 2;
    const int count = std::max(0, (Height() - (scrollBars_ ? 24 : 4)) / pitch);
    const TRect client = ClientRect();
    rows_.clear();
    int y = client.Top + (scrollBars_ ? 13 : 3);
    for (int r = 0; r < count; ++r, y += pitch) rows_.push_back(Rect(client.Left + 3, y, client.Right - 3, y + itemHeight_));
    KeepTopInRange();
    Invalidate();
}

void TFlatRowList::KeepTopInRange() { topIndex_ = std::clamp(topIndex_, 0, LastTopIndex()); }

void TFlatRowList::SnapHeight()
{
    const int pitch = itemHeight_ + 2;
    const int extra = scrollBars_ ? 24 : 4;
    const int count = std::max(0, (Height() - extra) / pitch);
    const int height = pitch * count + extra;
    // Trims the height to whole rows: 110 becomes 19 * 5 + 4 = 99. SetBounds can lead back here
    // through WMSize, and snapping_ stops that second round.
    if (height != Height() && !snapping_) {
        snapping_ = true;
        SetBounds(Left(), Top(), Width(), height);
        snapping_ = false;
    }
}

void TFlatRowList::WMSize(TWMSize& m)
{
    TCustomControl::WMSize(m);
    // A read keeps the height it reads.
    if (!(ComponentState() & csLoading)) SnapHeight();
    SetItemsRect();
}

void TFlatRowList::WMMove(TWMMove& m)
{
    TCustomControl::WMMove(m);
    if (transparentMode_ != tmNone) Invalidate();
}

void TFlatRowList::SetItemHeight(int v)
{
    v = std::max(1, v);
    if (v == itemHeight_) return;
    // Taken before the layout changes, because the control is resized to keep its number of rows:
    // 5 rows of 20 need 22 * 5 + 4 = 114.
    const int count = RowCount();
    itemHeight_ = v;
    // A read keeps the height it reads; Loaded lays the rows out.
    if (ComponentState() & csLoading) return;
    SetBounds(Left(), Top(), Width(), base::SumExtent((v + 2LL) * count, scrollBars_ ? 24 : 4));
    SetItemsRect();
}

void TFlatRowList::SetScrollBars(bool v)
{
    if (v == scrollBars_) return;
    scrollBars_ = v;
    if (ComponentState() & csLoading) return;
    // 20 is the difference between the 24 and 4 pixels reserved with and without strips, so the
    // row count stays the same.
    SetBounds(Left(), Top(), Width(), Height() + (v ? 20 : -20));
    SetItemsRect();
}

void TFlatRowList::SetSorted(bool v)
{
    if (v == items_.Sorted()) return;
    items_.SetSorted(v);
    ClearMarks();
    Invalidate();
}

void TFlatRowList::SetTransparent(TTransparentMode m)
{
    transparentMode_ = m;
    Invalidate();
}

void TFlatRowList::SetBiDiMode(TFlatBiDiMode m)
{
    biDiMode_ = m;
    Invalidate();
}

void TFlatRowList::SetColorAt(TColor& field, TColor value)
{
    field = value;
    Invalidate();
}

void TFlatRowList::SetColors(int index, TColor value)
{
    TColor* fields[] = {&colorArrow_, &colorBorder_, &colorItemsRect_, &colorItemsSelect_};
    if (index >= 0 && index < 4) SetColorAt(*fields[index], value);
}

void TFlatRowList::SetItems(base::TStrings& list)
{
    // A list over the limit is refused whole; a limit of 0 means none. The trimming is done in the
    // caller's own list, before the copy.
    if (ItemLimit() > 0 && list.Count() > ItemLimit()) return;
    for (int i = 0; i < list.Count(); ++i) list.Put(i, base::Trim(list.Get(i)));
    items_.Assign(list);
    Invalidate();
}

void TFlatRowList::SetUseExColors(bool v)
{
    if (v == useExColors_) return;
    useExColors_ = v;
    // A read keeps the colours it reads.
    if (ComponentState() & csLoading) return;
    SetParentColor(v);
    CalcExColors();
    Invalidate();
}

void TFlatRowList::SetExColors(int index, TExColors amount)
{
    if (index != 0) return;
    exColorBorder_ = std::clamp(amount, 0, 100);
    if (ComponentState() & csLoading) return;
    CalcExColors();
    Invalidate();
}

void TFlatRowList::CalcExColors()
{
    if (useExColors_) colorBorder_ = CalcAdvancedColor(Color(), colorBorder_, exColorBorder_, darken);
}

void TFlatRowList::CMParentColorChanged(TMessage& m)
{
    TCustomControl::CMParentColorChanged(m);
    // Comes after the inherited handler, so that Color() can follow the parent before the border
    // is derived from it.
    if (useExColors_) {
        SetParentColor(true);
        CalcExColors();
    }
    Invalidate();
}

void TFlatRowList::WndProc(TMessage& m)
{
    // RegisterWindowMessage returns 0 on failure, and 0 is also WM_NULL, so the second test keeps
    // null messages from scrolling.
    if (m.Msg == wheelMessage_ && wheelMessage_ != 0) Perform(WM_MOUSEWHEEL, m.WParam, m.LParam);
    if (m.Msg == CM_SYSCOLORCHANGE) {
        if (useExColors_) {
            SetParentColor(true);
            CalcExColors();
        }
        Invalidate();
    }
    TCustomControl::WndProc(m);
}

void TFlatRowList::SetTopIndex(int v)
{
    topIndex_ = std::max(0, v);
    Invalidate();
}

void TFlatRowList::ShowItem(int i)
{
    if (i < 0 || i >= items_.Count()) return;
    // Scrolls no further than needed: with 5 rows from 0, item 7 gives 7 - 5 + 1 = 3, which puts
    // it in the last row.
    if (i < topIndex_) SetTopIndex(i);
    else if (RowCount() > 0 && i >= topIndex_ + RowCount()) SetTopIndex(i - RowCount() + 1);
}

TRect TFlatRowList::RowRect(int r) const
{
    return rows_[std::size_t(base::CheckIndex(r, RowCount()))];
}

int TFlatRowList::RowAt(int x, int y) const
{
    // The gaps between rows belong to none, so a point there gives -1.
    for (int r = 0; r < RowCount(); ++r)
        if (PtInRect(rows_[std::size_t(r)], Point(x, y))) return r;
    return -1;
}

void TFlatRowList::KeyDown(Word& Key, TShiftState Shift)
{
    const int rows = RowCount(), count = items_.Count();
    switch (Key) {
    case VK_PRIOR: SetTopIndex(topIndex_ - rows); break;
    case VK_NEXT:
        // Stops at the last full page: 12 items, 5 rows and top 4 give 7, because 12 < 14. With
        // fewer items than rows the difference is negative and SetTopIndex makes it 0.
        SetTopIndex(count < topIndex_ + 2 * rows ? count - rows : topIndex_ + rows);
        break;
    case VK_UP: SetTopIndex(topIndex_ - 1); break;
    case VK_DOWN:
        if (CanScrollDown()) SetTopIndex(topIndex_ + 1);
        break;
    default: TCustomControl::KeyDown(Key, Shift); break;
    }
    Invalidate();
}

void TFlatRowList::WMMouseWheel(TWMMouseWheel& m)
{
    const int delta = m.WheelDelta();
    const int rows = RowCount(), count = items_.Count();
    int step = WheelScrollLines();
    // 0 and the page-at-a-time setting both scroll a page.
    if (step <= 0 || step > 100000) step = rows;
    if (delta == -120)
        SetTopIndex(count < topIndex_ + rows + step ? count - rows : topIndex_ + step);
    else if (delta == 120)
        SetTopIndex(topIndex_ - step);
    m.Result = 1;
    Invalidate();
}

bool TFlatRowList::StripPress(int x, int y)
{
    if (!scrollBars_) return false;
    const TRect client = ClientRect();
    const TPoint p = Point(x, y);
    bool down;
    if (PtInRect(Rect(client.Left, client.Top, client.Right, client.Top + kStrip), p)) {
        SetTopIndex(topIndex_ - 1);
        down = false;
    } else if (PtInRect(Rect(client.Left, client.Bottom - kStrip, client.Right, client.Bottom), p)) {
        if (CanScrollDown()) SetTopIndex(topIndex_ + 1);
        down = true;
    } else {
        return false;
    }
    if (CanFocus()) SetFocus();
    Invalidate();
    scrollingDown_ = down;
    // Switching the timer off and on restarts its wait, and the target changes while it is off.
    // The first step was made above, so a short click scrolls by one; holding on repeats after 600
    // ms and then at every 100.
    repeat_->timer->SetEnabled(false);
    repeat_->target = this;
    repeat_->timer->SetEnabled(true);
    return true;
}

void TFlatRowList::ScrollTimerHandler()
{
    repeat_->timer->SetInterval(100);
    if (scrollingDown_) {
        if (!CanScrollDown())
            StopRepeat();
        else
            SetTopIndex(topIndex_ + 1);
    } else {
        if (topIndex_ <= 0)
            StopRepeat();
        else
            SetTopIndex(topIndex_ - 1);
    }
    Invalidate();
}

void TFlatRowList::StopRepeat()
{
    repeat_->timer->SetEnabled(false);
    repeat_->timer->SetInterval(600);
}

void TFlatRowList::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    StopRepeat();
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TFlatRowList::Paint()
{
    // The buffer holds what this paint shows: the clip box within the client area.
    const TRect client = ClientRect();
    TRect clip, held;
    if (GetClipBox(Canvas()->Handle(), &clip) == NULLREGION || !IntersectRect(held, client, clip)) return;
    TBitmap image(held.Width(), held.Height());
    TCanvas* c = image.Canvas();
    // Shifts the origin so that drawing keeps to client coordinates although the bitmap covers
    // only held. It is put back before Draw, so that the copy starts at the bitmap's own corner.
    SetWindowOrgEx(c->Handle(), held.Left, held.Top, nullptr);
    c->Font().Assign(*Font());
    PaintFrame(c);
    // Only the rows that reach into it: they lie in order from the top.
    const auto first = std::partition_point(rows_.begin(), rows_.end(), [&](const TRect& r) { return r.Bottom <= held.Top; });
    const auto end = std::partition_point(first, rows_.end(), [&](const TRect& r) { return r.Top < held.Bottom; });
    for (auto r = first; r != end; ++r) {
        const int row = int(r - rows_.begin()), item = topIndex_ + row;
        if (item >= items_.Count()) break;
        PaintRow(c, row, item);
    }
    SetWindowOrgEx(c->Handle(), 0, 0, nullptr);
    Canvas()->Draw(held.Left, held.Top, &image);
}

void TFlatRowList::PaintFrame(TCanvas* c)
{
    const TRect client = ClientRect();
    // With tmNotFocused the background depends on the focus, which is why a change of focus has to
    // repaint.
    const bool parentImage = transparentMode_ == tmAlways || (transparentMode_ == tmNotFocused && !Focused());
    if (parentImage) {
        DrawParentImage(this, c);
    } else {
        c->Brush().SetColor(colorItemsRect_);
        c->FillRect(client);
    }
    c->Brush().SetColor(colorBorder_);
    c->FrameRect(client);
    if (scrollBars_) DrawScrollBar(c);
}

void TFlatRowList::DrawScrollBar(TCanvas* c)
{
    const TRect client = ClientRect();
    const TRect strips[] = {Rect(client.Left, client.Top, client.Right, client.Top + kStrip),
                            Rect(client.Left, client.Bottom - kStrip, client.Right, client.Bottom)};
    for (const TRect& s : strips) {
        c->Brush().SetColor(Color());
        c->FillRect(s);
        c->Brush().SetColor(colorBorder_);
        c->FrameRect(s);
    }
    const int x = client.Width() / 2 - 6;
    DrawFlatArrow(c, x, client.Top + 4, true, topIndex_ > 0 && Enabled(), colorArrow_);
    DrawFlatArrow(c, x, client.Bottom - 7, false, CanScrollDown() && Enabled(), colorArrow_);
    // Leaves a solid brush for the rows, which are painted next on the same canvas.
    c->Brush().SetStyle(bsSolid);
}

void TFlatRowList::DrawRowText(TCanvas* c, TRect r, const std::string& text)
{
    // DT_VCENTER works only together with DT_SINGLELINE. DT_NOPREFIX shows an ampersand as it is
    // instead of underlining the next letter.
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (biDiMode_ == bdRightToLeft) flags |= DT_RIGHT | DT_RTLREADING;
    DrawFlatText(c, r, text, flags, Enabled());
}

}  // namespace flat
