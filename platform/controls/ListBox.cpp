// The list box. A map of this file, top to bottom:
// - TListItems: the items with their objects, selection flags and heights; insert, delete,
//   move and clear tell the owner; sorting.
// - Drawing an item's text and finding the next item by its first letter.
// - TCustomListBox: items kept current through changes, selection, keys, mouse, scrolling
//   and painting.
#include "platform/controls/ListBox.h"

#include "base/Checked.h"
#include <algorithm>
#include <cctype>

#include "base/Exception.h"
#include "base/StrUtils.h"
#include "platform/controls/ControlsPrivate.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/TabbedText.h"

namespace platform {

// ---------------------------------------------------------------- TListItems

std::size_t TListItems::Check(int index) const
{
    // The check runs before the vector is touched, so a bad index throws and leaves the items as
    // they were. Valid indexes run from 0 to Count() - 1, which means an empty list rejects every
    // index.
    if (index < 0 || index >= Count())
        throw base::EStringListError("List index out of bounds (" + std::to_string(index) + ")");
    return std::size_t(index);
}

void TListItems::Changed()
{
    // While an update is open the notice is held back. The hooks for single inserts, deletes,
    // moves and clears are not held, because the owner must keep its indexes right at each step.
    if (UpdateCount() == 0 && OnChanged) OnChanged();
}

void TListItems::SetUpdateState(bool updating)
{
    // Closing the update sends one notice for the whole batch, so the owner refreshes once and not
    // for each item.
    if (!updating) Changed();
}

const std::string& TListItems::Get(int index) const { return items_[Check(index)].text; }

void TListItems::Put(int index, const std::string& s)
{
    items_[Check(index)].text = s;
    // New text may need another height, so the old measurement is dropped and RowHeight asks
    // again. The item keeps its place, its object and its selection flag, also in a sorted list.
    items_[std::size_t(index)].height = -1;
    Changed();
}

void* TListItems::GetObject(int index) const { return items_[Check(index)].object; }

void TListItems::PutObject(int index, void* obj)
{
    items_[Check(index)].object = obj;
    Changed();
}

void TListItems::Insert(int index, const std::string& s)
{
    // Unlike Check, this accepts index == Count(), which appends.
    if (index < 0 || index > Count())
        throw base::EStringListError("List index out of bounds (" + std::to_string(index) + ")");
    items_.insert(items_.begin() + index, Item{s});
    // The hook must run before Changed: it shifts the owner's indexes and notes the kind of
    // change, and OnChanged then uses both.
    if (OnInserted) OnInserted(index);
    Changed();
}

int TListItems::Add(const std::string& s)
{
    int index = Count();
    if (sorted_) {
        // The binary search relies on the items already standing in CompareText order. upper_bound
        // places a duplicate after its equals: adding "c" to "a", "c", "c" gives index 3.
        const auto it = std::upper_bound(items_.begin(), items_.end(), s, [](const std::string& a, const Item& b) {
            return base::CompareText(a, b.text) < 0;
        });
        index = int(it - items_.begin());
    }
    Insert(index, s);
    return index;
}

void TListItems::Delete(int index)
{
    items_.erase(items_.begin() + std::ptrdiff_t(Check(index)));
    // The item is already gone when the hook runs, so Count() as the owner sees it is the new one.
    // The list box needs that to work out its last top row.
    if (OnDeleted) OnDeleted(index);
    Changed();
}

void TListItems::Move(int from, int to)
{
    if (!OnMoved) {
        base::TStrings::Move(from, to);
        return;
    }
    if (from == to) return;
    // Both indexes are checked before anything is erased, so a bad one leaves the list whole. The
    // target counts as a position after the removal: in A B C D, moving 0 to 2 leaves B C D, then
    // gives B C A D.
    Check(to);
    // The copy carries the object, the selection flag and the measured height to the new place,
    // since the erase destroys the original.
    const Item item = items_[Check(from)];
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, item);
    OnMoved(from, to);
    Changed();
}

void TListItems::Clear()
{
    items_.clear();
    if (OnCleared) OnCleared();
    Changed();
}

int TListItems::IndexOf(const std::string& s) const
{
    // The search runs from the front even in a sorted list, so among duplicates the first one is
    // found.
    for (int i = 0; i < Count(); ++i)
        if (base::CompareText(items_[std::size_t(i)].text, s) == 0) return i;
    return -1;
}

void TListItems::SetSorted(bool v)
{
    if (v == sorted_) return;
    sorted_ = v;
    // Turning sorting off leaves the items in the order they have, so there is nothing to report.
    if (!v) return;
    // A stable sort keeps equal texts in their earlier order, which agrees with Add placing a
    // duplicate last. Whole items move, so objects, flags and heights stay with their texts.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const Item& a, const Item& b) { return base::CompareText(a.text, b.text) < 0; });
    Changed();
}

bool TListItems::Selected(int index) const { return items_[Check(index)].selected; }

void TListItems::SetSelected(int index, bool v) { items_[Check(index)].selected = v; }

void TListItems::ForgetHeights()
{
    for (Item& i : items_) i.height = -1;
}

void DrawItemText(TCanvas* Canvas, const TRect& Item, const std::u16string& Text)
{
    // The text starts two pixels in, and the right edge is kept from falling left of that. An item
    // from 0 to 1 gives an empty rectangle from 2 to 2, not an inverted one.
    TRect r = Rect(Item.Left + 2, Item.Top, std::max(Item.Right, Item.Left + 2), Item.Bottom);
    // DT_NOPREFIX draws an ampersand as it stands; without it the character would vanish and
    // underline the next one.
    DrawTextW(Canvas->Handle(), Text, -1, &r, DT_SINGLELINE | DT_NOPREFIX);
}

int NextItemStartingWith(char Key, int From, int Count, const std::function<std::string(int)>& TextOf)
{
    // The cast matters for characters above 127: where char is signed they would reach toupper as
    // negative numbers, for which it is undefined.
    const int want = std::toupper(static_cast<unsigned char>(Key));
    // Steps run from 1 to Count, so From itself is tried last and is found again when it is the
    // sole match. With Count at 0 the loop is skipped, and with it the division by zero.
    for (int step = 1; step <= Count; ++step) {
        // Adding Count before the second remainder keeps a negative sum in range: From -3, step 1
        // and Count 5 give -2, then 3. From -1, no current row, starts at row 0.
        const int i = ((From + step) % Count + Count) % Count;
        const std::string s = TextOf(i);
        if (!s.empty() && std::toupper(static_cast<unsigned char>(s[0])) == want) return i;
    }
    return -1;
}

// ---------------------------------------------------------------- TCustomListBox

TCustomListBox::TCustomListBox(TComponent* AOwner) : TCustomControl(AOwner), items_(std::make_unique<TListItems>())
{
    ControlStyle &= ~csClickEvents;  // a click is a change of selection by the user
    SetBounds(0, 0, 121, 97);
    SetColor(clWindow);
    SetTabStop(true);
    // Rows keep their selection as rows come and go.
    items_->OnInserted = [this](int index) {
        // A row inserted at or before the current one pushes it down: with row 2 current, an
        // insert at 2 makes it row 3. An index of -1 stays, as inserted indexes start at 0.
        if (itemIndex_ >= index) ++itemIndex_;
        if (anchor_ >= index) ++anchor_;
        // Taking the maximum keeps a 2 noted by a clear when rows are added later in the same
        // update, so the change is still reported as a reset.
        pendingChange_ = std::max(pendingChange_, 1);
    };
    items_->OnDeleted = [this](int index) {
        // Losing the current row leaves none current, while the anchor steps back to the row
        // before: anchor 3 becomes 2 when row 3 goes, and anchor 0 becomes -1, which MoveTo treats
        // as no anchor.
        if (itemIndex_ == index) itemIndex_ = -1;
        else if (itemIndex_ > index) --itemIndex_;
        if (anchor_ >= index) --anchor_;
        topIndex_ = std::clamp(topIndex_, 0, LastTopIndex());
        pendingChange_ = std::max(pendingChange_, 1);
    };
    items_->OnMoved = [this](int from, int to) {
        // The current row follows its item. For a move from 1 to 3, index 1 becomes 3, 2 becomes
        // 1, 3 becomes 2, and 4 stays.
        itemIndex_ = MovedIndex(itemIndex_, from, to);
        anchor_ = MovedIndex(anchor_, from, to);
        pendingChange_ = std::max(pendingChange_, 1);
    };
    items_->OnCleared = [this] {
        itemIndex_ = anchor_ = -1;
        topIndex_ = 0;
        pendingChange_ = 2;
    };
    items_->OnChanged = [this] {
        UpdateScrollBar();
        Invalidate();
        // The note is copied and reset before ItemsChanged is called, so an override that changes
        // the items again starts a fresh one. A changed text or object leaves it 0: the list
        // repaints but ItemsChanged is not called.
        const int change = pendingChange_;
        pendingChange_ = 0;
        if (change) ItemsChanged(change == 2);
    };
}

TCustomListBox::~TCustomListBox() = default;

TListItems& TCustomListBox::Items() { return *items_; }
int TCustomListBox::Count() const { return items_->Count(); }
void TCustomListBox::Clear() { items_->Clear(); }
bool TCustomListBox::Sorted() const { return items_->Sorted(); }
void TCustomListBox::SetSorted(bool Value) { items_->SetSorted(Value); }

void TCustomListBox::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    // The edge is part of the window's creation parameters, which is why SetBorderStyle recreates
    // the window.
    if (borderStyle_ == lbsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListBox::CreateWnd()
{
    TCustomControl::CreateWnd();
    // The parameters are built a second time to read the final style bits, including those a
    // derived CreateParams adds.
    TCreateParams p;
    CreateParams(p);
    useTabStops_ = (p.Style & LBS_USETABSTOPS) != 0;
    // Both scroll bar updates need a window handle, so settings made before the window existed
    // reach the bars here.
    UpdateScrollBar();
    UpdateHorzScrollBar();
}

void TCustomListBox::SetTabStops(const std::vector<int>& DialogUnits)
{
    tabStops_ = DialogUnits;
    Invalidate();
}

std::vector<int> TCustomListBox::TabStopPixels()
{
    // Painting may have left another font in the canvas, so the list's own font is set before
    // measuring.
    Canvas()->Font().Assign(*Font());
    const int unit = std::max(1, Canvas()->TextWidth("x"));
    std::vector<int> px;
    // A dialog unit is a quarter of the width of "x": with "x" 8 pixels wide, a stop at 32 units
    // lies at 64 pixels. Negative stops keep their sign and so their right alignment.
    for (int du : tabStops_) px.push_back(du * unit / 4);
    if (px.empty()) px.push_back(32 * unit / 4);
    return px;
}

void TCustomListBox::SetHorizontalExtent(int Value)
{
    Value = std::max(0, Value);
    if (Value == hExtent_) return;
    hExtent_ = Value;
    UpdateHorzScrollBar();
    Invalidate();
}

void TCustomListBox::SetScrollLeft(int Value)
{
    // The limit is the part of the extent that does not fit: an extent of 300 in a client width of
    // 100 allows 0 to 200. When all of it fits, the inner maximum makes the range 0 to 0.
    Value = std::clamp(Value, 0, std::max(0, hExtent_ - ClientWidth()));
    if (Value == hPos_) return;
    hPos_ = Value;
    UpdateHorzScrollBar();
    Invalidate();
}

void TCustomListBox::UpdateHorzScrollBar()
{
    // The position is brought into range before the handle test, so it is right without a window
    // too. A wider client area or a smaller extent can leave it too far right.
    hPos_ = std::clamp(hPos_, 0, std::max(0, hExtent_ - ClientWidth()));
    if (!HandleAllocated()) return;
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // With a page size set, Windows lets the thumb reach nMax - nPage + 1. For extent 300 and
    // width 100 that is 299 - 100 + 1 = 200, the same limit as in SetScrollLeft.
    si.nMax = std::max(0, hExtent_ - 1);
    si.nPage = UINT(std::max(1, ClientWidth()));
    si.nPos = hPos_;
    const int clientHeight = ClientHeight();
    SetScrollInfo(Handle(), SB_HORZ, si, true);
    // The bar shown or hidden changes the rows there is room for.
    if (ClientHeight() != clientHeight) UpdateScrollBar();
}

void TCustomListBox::WMHScroll(TWMHScroll& m)
{
    const int line = std::max(1, Canvas()->TextWidth("x"));
    switch (m.ScrollCode()) {
    case SB_LINELEFT: SetScrollLeft(hPos_ - line); break;
    case SB_LINERIGHT: SetScrollLeft(hPos_ + line); break;
    case SB_PAGELEFT: SetScrollLeft(hPos_ - ClientWidth()); break;
    case SB_PAGERIGHT: SetScrollLeft(hPos_ + ClientWidth()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: SetScrollLeft(m.ScrollPos()); break;
    case SB_LEFT: SetScrollLeft(0); break;
    // The extent lies beyond the last position, and SetScrollLeft clamps it to that.
    case SB_RIGHT: SetScrollLeft(hExtent_); break;
    default: break;
    }
    m.Result = 0;
}

void TCustomListBox::SetBorderStyle(TListBorderStyle Value)
{
    if (Value == borderStyle_) return;
    borderStyle_ = Value;
    RecreateWnd();
}

void TCustomListBox::SetItemIndex(int Value)
{
    // An index out of range is taken as "no row" and raises no error.
    if (Value < -1 || Value >= Count()) Value = -1;
    // With single selection the item flags mirror itemIndex_. They are set before the test for an
    // unchanged index, so a flag that was lost comes back. With MultiSelect the flags are left
    // alone and just the current row moves.
    if (!multiSelect_) {
        if (itemIndex_ >= 0 && itemIndex_ < Count()) items_->SetSelected(itemIndex_, false);
        if (Value >= 0) items_->SetSelected(Value, true);
    }
    if (Value == itemIndex_) return;
    itemIndex_ = Value;
    anchor_ = Value;
    if (Value >= 0) ScrollIntoView(Value);
    Invalidate();
}

void TCustomListBox::SetItemHeight(int Value)
{
    // Heights below 1 are refused because itemHeight_ is a divisor in the row counts and in
    // ItemAtPos.
    if (Value < 1 || Value == itemHeight_) return;
    itemHeight_ = Value;
    // A measurement starts from itemHeight_ as its proposal, so heights measured from the old
    // value no longer hold.
    items_->ForgetHeights();
    UpdateScrollBar();
    Invalidate();
}

void TCustomListBox::SetTopIndex(int Value)
{
    Value = std::clamp(Value, 0, LastTopIndex());
    if (Value == topIndex_) return;
    topIndex_ = Value;
    UpdateScrollBar();
    Invalidate();
}

void TCustomListBox::SetStyle(TListBoxStyle Value)
{
    if (Value == style_) return;
    style_ = Value;
    items_->ForgetHeights();
    UpdateScrollBar();
    Invalidate();
}

void TCustomListBox::SetMultiSelect(bool Value)
{
    if (Value == multiSelect_) return;
    multiSelect_ = Value;
    ClearSelection();
    if (!Value && itemIndex_ >= 0) items_->SetSelected(itemIndex_, true);
}

bool TCustomListBox::Selected(int Index) const
{
    base::CheckIndex(Index, Count());
    return items_->Selected(Index);
}

void TCustomListBox::SetSelected(int Index, bool Value)
{
    base::CheckIndex(Index, Count());
    // A single selection goes through SetItemIndex to keep flag and index together. Deselecting a
    // row that is not current changes nothing.
    if (!multiSelect_) {
        if (Value) SetItemIndex(Index);
        else if (Index == itemIndex_) SetItemIndex(-1);
        return;
    }
    items_->SetSelected(Index, Value);
    Invalidate();
}

int TCustomListBox::SelCount() const
{
    // Without MultiSelect there is no count to give; -1 is the error value that LB_GETSELCOUNT
    // passes on.
    if (!multiSelect_) return -1;
    int n = 0;
    for (int i = 0; i < Count(); ++i) n += items_->Selected(i) ? 1 : 0;
    return n;
}

void TCustomListBox::ClearSelection()
{
    for (int i = 0; i < Count(); ++i) items_->SetSelected(i, false);
    if (!multiSelect_) itemIndex_ = -1;
    Invalidate();
}

void TCustomListBox::SelectAll()
{
    if (!multiSelect_) return;
    for (int i = 0; i < Count(); ++i) items_->SetSelected(i, true);
    Invalidate();
}

int TCustomListBox::RowHeight(int Index) const
{
    // Just the variable style measures rows. Each row is measured when first needed and the result
    // is stored in the item, where -1 means not yet measured.
    if (style_ != lbOwnerDrawVariable) return itemHeight_;
    int h = items_->ItemHeight(Index);
    if (h < 0) {
        h = itemHeight_;
        const_cast<TCustomListBox*>(this)->MeasureItem(Index, h);
        // A handler may return 0 or less; at least 1 keeps the sums over rows moving forward.
        h = std::max(1, h);
        items_->SetItemHeight(Index, h);
    }
    return h;
}

void TCustomListBox::MeasureItem(int Index, int& Height)
{
    if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

int TCustomListBox::VisibleRows() const
{
    const int h = ClientHeight();
    // A row cut off at the bottom is not counted: 100 pixels of 16-pixel rows give 6.
    if (style_ != lbOwnerDrawVariable) return std::max(1, h / itemHeight_);
    int rows = 0, y = 0;
    // With heights 20, 30 and 60 in 100 pixels, the sums are 20, 50 and 110, so two rows fit. With
    // just the first two rows, the 50 pixels left add 50 / 16 = 3 rows of the default height.
    for (int i = topIndex_; i < Count(); ++i) {
        y += RowHeight(i);
        if (y > h) break;
        ++rows;
    }
    if (y <= h) rows += (h - y) / itemHeight_;  // room below the last row
    return std::max(1, rows);
}

int TCustomListBox::LastTopIndex() const { return LastTopIndexIn(ClientHeight()); }

int TCustomListBox::LastTopIndexIn(int height) const
{
    const int n = Count();
    if (n == 0) return 0;
    // The last top row is the one that puts the last item at the bottom: 10 rows with room for 6
    // give 4.
    if (style_ != lbOwnerDrawVariable) return std::max(0, n - std::max(1, height / itemHeight_));
    // Heights are summed from the last row upward until they overflow. For 20, 30 and 60 in 100
    // pixels, the sums 60 and 90 fit and 110 does not, so row 1 is the last top.
    int y = 0, i = n - 1;
    for (; i >= 0; --i) {
        y += RowHeight(i);
        if (y > height) break;
    }
    // When everything fits, i ends at -1 and the result is 0. When the last row alone is too tall,
    // i + 1 would be Count(), so the minimum keeps it on that row.
    return std::min(n - 1, i + 1);
}

TRect TCustomListBox::ItemRect(int Index) const
{
    int top = 0;
    if (style_ != lbOwnerDrawVariable) {
        // Rows above the top one get a negative top. The horizontal scroll is not in this
        // rectangle; Paint applies it.
        top = (Index - topIndex_) * itemHeight_;
    } else if (Index >= topIndex_) {
        for (int i = topIndex_; i < Index && i < Count(); ++i) top += RowHeight(i);
    } else {
        for (int i = Index; i < topIndex_; ++i) top -= RowHeight(i);
    }
    const int h = Index >= 0 && Index < Count() ? RowHeight(Index) : itemHeight_;
    return Rect(0, top, ClientWidth(), top + h);
}

int TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) const
{
    if (PtInRect(ClientRect(), Pos)) {
        if (style_ != lbOwnerDrawVariable) {
            // With top row 3 and 16-pixel rows, Y = 40 gives 3 + 2 = row 5. An index past the last
            // row falls through to the common result below.
            const int index = topIndex_ + Pos.Y / itemHeight_;
            if (index < Count()) return index;
        } else {
            int y = 0;
            for (int i = topIndex_; i < Count() && y <= Pos.Y; ++i) {
                y += RowHeight(i);
                if (Pos.Y < y) return i;
            }
        }
    }
    return Existing ? -1 : Count();
}

void TCustomListBox::ScrollIntoView(int Index)
{
    // A row above the view becomes the top row. One below it moves the top down just until its
    // bottom shows, and a row taller than the client area ends up as the top row.
    if (Index < topIndex_) {
        SetTopIndex(Index);
        return;
    }
    while (topIndex_ < Index && ItemRect(Index).Bottom > ClientHeight()) ++topIndex_;
    // The loop changes topIndex_ directly and not through SetTopIndex, so the repaint and the
    // scroll bar are seen to here.
    Invalidate();
    UpdateScrollBar();
}

void TCustomListBox::UpdateScrollBar()
{
    if (!HandleAllocated()) return;
    // Rows and an extent that fit the room without bars need neither, whatever showed before.
    // A bar shown whatever its range stays, and its strip is not room: else rows it makes
    // overflow are taken as fitting, and each size its other bar sends hides that bar again.
    const int f = FrameWidth();
    const int roomHigh = Height() - 2 * f - ForcedScrollBarThickness(Handle(), SB_HORZ);
    const int roomWide = Width() - 2 * f - ForcedScrollBarThickness(Handle(), SB_VERT);
    // The bars go before the values below are worked out, because hiding them enlarges the client
    // area that LastTopIndex measures.
    if (LastTopIndexIn(roomHigh) == 0 && hExtent_ <= roomWide) HideScrollBars(Handle());
    // Every change of the items, the size, the rows' heights or the bars comes here: the top
    // item is brought back into range, so that no rows below the last item stay blank.
    const int top = std::clamp(topIndex_, 0, LastTopIndex());
    if (top != topIndex_) {
        topIndex_ = top;
        Invalidate();
    }
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = std::max(0, Count() - 1);
    // The page is chosen so that the thumb ends at the last top row: 10 rows with last top 4 give
    // page 6, and 9 - 6 + 1 = 4. When all rows fit, Count() + 1 exceeds the range, so Windows has
    // nothing to scroll.
    si.nPage = UINT(LastTopIndex() > 0 ? std::max(1, Count() - LastTopIndex()) : Count() + 1);
    si.nPos = topIndex_;
    SetScrollInfo(Handle(), SB_VERT, si, true);
}

void TCustomListBox::WMSize(TWMSize& m)
{
    TCustomControl::WMSize(m);
    UpdateScrollBar();
    UpdateHorzScrollBar();
}

void TCustomListBox::Paint()
{
    TCanvas* c = Canvas();
    c->Brush().SetColor(Color());
    c->Brush().SetStyle(bsSolid);
    c->FillRect(ClientRect());
    const bool focused = Focused();
    for (int i = topIndex_; i < Count(); ++i) {
        TRect r = ItemRect(i);
        if (r.Top >= ClientHeight()) break;
        r.Left -= hPos_;
        // The row spans the extent or the client width, whichever is wider, moved left by the
        // scroll. With width 100, extent 300 and scroll 50 it runs from -50 to 250, so a highlight
        // fills the whole view.
        r.Right = std::max(r.Right, hExtent_) - hPos_;
        TOwnerDrawState state = 0;
        if (items_->Selected(i)) state |= odSelected;
        if (i == itemIndex_ && focused) state |= odFocused;
        if (!Enabled()) state |= odDisabled;
        // The font is set anew for each row, because a selected row or an owner's drawing may have
        // changed it.
        c->Font().Assign(*Font());
        if (state & odSelected) {
            c->Brush().SetColor(clHighlight);
            c->Font().SetColor(clHighlightText);
        } else {
            c->Brush().SetColor(Color());
        }
        c->Brush().SetStyle(bsSolid);
        DrawItem(i, r, state);
        // The focus rectangle comes after DrawItem, whose background fill would otherwise cover
        // it.
        if (state & odFocused) c->DrawFocusRect(r);
    }
}

void TCustomListBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State)
{
    // With lbStandard the event is not raised even when assigned.
    if (OnDrawItem && style_ != lbStandard) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    Canvas()->FillRect(Rect);
    if (useTabStops_) {
        const std::vector<int> stops = TabStopPixels();
        // The last argument makes the stops count from where the text starts and not from the
        // window's edge, so columns stay aligned while the list is scrolled sideways.
        TabbedTextOut(Canvas()->Handle(), Rect.Left + 2, Rect.Top, items_->Get(Index), -1, int(stops.size()),
                      stops.data(), Rect.Left + 2);
    } else {
        DrawItemText(Canvas(), Rect, ShownItemText(Index));
    }
}

std::u16string TCustomListBox::ShownItemText(int Index) const { return AnsiToWide(items_->Get(Index)); }

void TCustomListBox::SelectionChanged() { Click(); }

void TCustomListBox::SelectRange(int from, int to)
{
    // Every flag is written, so rows outside the range lose their selection. The ends may come in
    // either order; the repaint is left to the caller.
    for (int i = 0; i < Count(); ++i) items_->SetSelected(i, i >= std::min(from, to) && i <= std::max(from, to));
}

// Moves the current row to Index as the user does; Shift and Ctrl as with the mouse.
void TCustomListBox::MoveTo(int Index, TShiftState Shift, bool byMouse)
{
    // A click below the last row arrives as -1 and changes nothing.
    if (Index < 0 || Index >= Count()) return;
    if (!multiSelect_) {
        // This is read before SetItemIndex overwrites the current row. A mouse click counts even
        // on the row already selected, while a key or a drag must reach another row.
        const bool changed = Index != itemIndex_;
        SetItemIndex(Index);
        if (changed || byMouse) SelectionChanged();
        return;
    }
    const int anchor = anchor_ >= 0 ? anchor_ : Index;
    if (!extendedSelect_) {
        if (byMouse) items_->SetSelected(Index, !items_->Selected(Index));
    } else if (Shift & ssShift) {
        SelectRange(anchor, Index);
    } else if (Shift & ssCtrl) {
        if (byMouse) items_->SetSelected(Index, !items_->Selected(Index));
    } else {
        SelectRange(Index, Index);
    }
    // The fields are set directly because SetItemIndex would move the anchor to the new row.
    itemIndex_ = Index;
    // A Shift range keeps its start so that it can grow and shrink: from anchor 2, Shift to row 5
    // selects 2 to 5, and Shift to row 3 then leaves 2 to 3.
    anchor_ = (Shift & ssShift) && extendedSelect_ ? anchor : Index;
    ScrollIntoView(Index);
    Invalidate();
    SelectionChanged();
}

void TCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        if (CanFocus()) SetFocus();
        if (Shift & ssDouble) {
            // The first press selected the row already.
            DblClick();
        } else {
            MoveTo(ItemAtPos(Point(X, Y), true), Shift, true);
            tracking_ = !multiSelect_;
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomListBox::MouseMove(TShiftState Shift, int X, int Y)
{
    // Dragging with the button down moves a single selection along.
    if (tracking_ && (Shift & ssLeft)) {
        // Clamping Y lets a drag above or below the list pick the first or last row in view. A
        // pointer beside the list still gives -1, and the selection stays.
        const int i = ItemAtPos(Point(X, std::clamp(Y, 0, std::max(0, ClientHeight() - 1))), true);
        if (i >= 0 && i != itemIndex_) MoveTo(i, 0, false);
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) tracking_ = false;
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomListBox::KeyDown(Word& Key, TShiftState Shift)
{
    // The inherited handler goes first and gets Key by reference, so a change it makes to the key
    // decides what happens below.
    TCustomControl::KeyDown(Key, Shift);
    const int last = Count() - 1;
    if (last < 0) return;
    // A page is one row less than is visible, so one row stays in view as a guide: 6 visible rows
    // move by 5.
    const int page = std::max(1, VisibleRows() - 1);
    int to = -1;
    switch (Key) {
    case VK_UP: to = std::max(0, itemIndex_ - 1); break;
    case VK_DOWN: to = std::min(last, itemIndex_ + 1); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = last; break;
    case VK_PRIOR: to = std::max(0, itemIndex_ - page); break;
    // With no current row, -1 is raised to 0 first, so a page of 5 leads to row 5. The arrow keys
    // lead from -1 to row 0.
    case VK_NEXT: to = std::min(last, std::max(0, itemIndex_) + page); break;
    case VK_SPACE:
        if (multiSelect_ && itemIndex_ >= 0) {
            items_->SetSelected(itemIndex_, !items_->Selected(itemIndex_));
            Invalidate();
            SelectionChanged();
        }
        return;
    default: return;
    }
    // Without Ctrl an extended list selects the row it moves to; a plain multi-select
    // list only moves the focus.
    if (multiSelect_ && (!extendedSelect_ || ((Shift & ssCtrl) && !(Shift & ssShift)))) {
        // Just the focus moves here: no flag changes and SelectionChanged is not raised. With
        // Shift held the anchor stays where it was.
        itemIndex_ = to;
        if (!(Shift & ssShift)) anchor_ = to;
        ScrollIntoView(to);
        Invalidate();
        return;
    }
    // Ctrl is left out of what is passed on, so Ctrl with Shift selects a range just as Shift
    // alone does.
    MoveTo(to, Shift & ssShift, false);
}

void TCustomListBox::KeyPress(char& Key)
{
    TCustomControl::KeyPress(Key);
    // Space and control characters are not searched for; KeyDown already uses space to toggle a
    // row. The cast keeps letters above 127 from comparing as negative.
    if (static_cast<unsigned char>(Key) <= ' ') return;
    const int i = NextItemStartingWith(Key, itemIndex_, Count(), [this](int k) { return items_->Get(k); });
    if (i >= 0) MoveTo(i, 0, false);
}

bool TCustomListBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    // One wheel notch is 120, and turning towards the user is negative: -120 at three lines a
    // notch moves the top row down by 3. SetTopIndex stops it at either end.
    SetTopIndex(topIndex_ - WheelDelta / 120 * WheelScrollLines());
    return true;
}

void TCustomListBox::WMVScroll(TWMVScroll& m)
{
    switch (m.WParamLo()) {
    case SB_LINEUP: SetTopIndex(topIndex_ - 1); break;
    case SB_LINEDOWN: SetTopIndex(topIndex_ + 1); break;
    case SB_PAGEUP: SetTopIndex(topIndex_ - std::max(1, VisibleRows() - 1)); break;
    case SB_PAGEDOWN: SetTopIndex(topIndex_ + std::max(1, VisibleRows() - 1)); break;
    case SB_TOP: SetTopIndex(0); break;
    case SB_BOTTOM: SetTopIndex(Count()); break;
    case SB_THUMBTRACK:
    // The scroll range counts rows, so the thumb position is itself a top row index.
    case SB_THUMBPOSITION: SetTopIndex(m.WParamHi()); break;
    default: break;
    }
    m.Result = 0;
}

void TCustomListBox::DefaultHandler(TMessage& m)
{
    switch (m.Msg) {
    // LParam must point to a null-terminated 8-bit text. The reply is the index the item got,
    // which in a sorted list need not be the last.
    case LB_ADDSTRING: m.Result = items_->Add(reinterpret_cast<const char*>(m.LParam)); return;
    case LB_DELETESTRING:
        // An index out of range deletes nothing, and the reply is still the number of rows.
        if (int(m.WParam) >= 0 && int(m.WParam) < Count()) items_->Delete(int(m.WParam));
        m.Result = Count();
        return;
    case LB_RESETCONTENT: items_->Clear(); return;
    case LB_GETCOUNT: m.Result = Count(); return;
    case LB_GETCURSEL: m.Result = itemIndex_; return;
    case LB_SETCURSEL: SetItemIndex(int(m.WParam)); m.Result = itemIndex_; return;
    case LB_GETSEL: m.Result = int(m.WParam) >= 0 && int(m.WParam) < Count() && items_->Selected(int(m.WParam)); return;
    case LB_SETSEL:
        // An LParam of -1 addresses all rows, with a single repaint after the loop.
        if (int(m.LParam) == -1) {
            for (int i = 0; i < Count(); ++i) items_->SetSelected(i, m.WParam != 0);
            Invalidate();
        } else if (int(m.LParam) >= 0 && int(m.LParam) < Count()) {
            SetSelected(int(m.LParam), m.WParam != 0);
        }
        return;
    case LB_GETSELCOUNT: m.Result = SelCount(); return;
    case LB_GETTOPINDEX: m.Result = topIndex_; return;
    case LB_SETTOPINDEX: SetTopIndex(int(m.WParam)); return;
    case LB_GETITEMHEIGHT: m.Result = int(m.WParam) >= 0 && int(m.WParam) < Count() ? RowHeight(int(m.WParam)) : itemHeight_; return;
    case LB_SETITEMHEIGHT:
        // In the variable style the height belongs to one row and stands in for a measurement
        // until heights are forgotten. In the other styles the row number is ignored and all rows
        // change.
        if (style_ == lbOwnerDrawVariable && int(m.WParam) >= 0 && int(m.WParam) < Count()) {
            items_->SetItemHeight(int(m.WParam), std::max(1, int(m.LParam)));
            UpdateScrollBar();
            Invalidate();
        } else {
            SetItemHeight(int(m.LParam));
        }
        return;
    case LB_GETITEMRECT:
        if (auto* r = reinterpret_cast<TRect*>(m.LParam)) *r = ItemRect(int(m.WParam));
        m.Result = 1;
        return;
    case LB_SETTABSTOPS: {
        const int* du = reinterpret_cast<const int*>(m.LParam);
        std::vector<int> stops;
        if (du && int(m.WParam) == 1) stops.push_back(du[0]);
        // The stops are copied, so the sender's array is needed just during the call. A null
        // pointer or a count of 0 leaves the list empty, which brings back the default stops.
        for (int i = 0; du && int(m.WParam) > 1 && i < int(m.WParam); ++i) stops.push_back(du[i]);
        SetTabStops(stops);
        m.Result = 1;
        return;
    }
    case LB_GETHORIZONTALEXTENT: m.Result = hExtent_; return;
    case LB_SETHORIZONTALEXTENT: SetHorizontalExtent(int(m.WParam)); return;
    case LB_ITEMFROMPOINT: {
        const int i = ItemAtPos(Point(m.LParamLo(), m.LParamHi()), true);
        // The low word holds the row and the high word tells whether the point missed. In a list
        // of 5 rows, a point below them gives row 4 with a high word of 1.
        m.Result = i >= 0 ? i : MakeLParam(std::max(0, Count() - 1), 1);
        return;
    }
    default: break;
    }
    TCustomControl::DefaultHandler(m);
}

}  // namespace platform
