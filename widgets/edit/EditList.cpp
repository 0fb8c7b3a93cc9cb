// The editable list box. A map of this file, top to bottom:
// - The in-place edit (TSizeEdit): change, finish (commit or drop), focus, keys.
// - Tab positions: an item and the collection of them.
// - The list (TEditListBox): the window, Loaded, tab stops set and optimised, editing an
//   item in place (ShowEdit, CommitEdit, the edit mode), updates, text extents, index and
//   scroll.
// - Scroll bars: flat or standard, colour, width, the horizontal extent, ranges and
//   positions.
// - Keys and mouse: editing keys, incremental lookup, presses, focus, hover on a timer,
//   the selection, hints.
// - Stored items: the INI file, loading and saving the items.
#include "widgets/edit/EditList.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "base/FileUtils.h"
#include "base/IniFile.h"
#include "base/ScopeGuard.h"
#include "base/StringList.h"
#include "base/StrUtils.h"
#include "platform/controls/FlatScrollBar.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/TabbedText.h"
#include "widgets/html/VersionText.h"

namespace edit {

using namespace platform;

namespace {

// Tells the hover timer from the other timers whose messages reach WMTimer.
constexpr UINT kHoverTimer = 111;

}  // namespace

// ---------------------------------------------------------------- the in-place edit

TSizeEdit::TSizeEdit(TEditListBox* list) : TEdit(list), list_(list)
{
    SetVisible(false);
    SetCtl3D(false);
    SetParent(list);
    SetBounds(0, 0, Width(), Height());
}

// The edit grows and shrinks with its text: 60 pixels of text give a width of 75, up to one pixel
// more than the list's client area. The canvas must have the edit's font before it measures.
void TSizeEdit::Change()
{
    TEdit::Change();
    Canvas()->Font().Assign(*Font());
    SetWidth(std::min(Canvas()->TextWidth(Text()) + 15, list_->ClientWidth() + 1));
}

// Ends the edit, and does nothing when none runs. CommitEdit comes first because it still needs
// index_. index_ is then reset before Hide and SetFocus, since the loss of focus they cause would
// otherwise call Finish again from WMKillFocus. The row to select is clamped: Up on row 0 asks for
// -1 and gets 0.
void TSizeEdit::Finish(int select)
{
    if (index_ < 0) return;
    list_->CommitEdit();
    const int count = list_->Items().Count();
    index_ = -1;
    saved_.clear();
    if (MouseCapture()) SetMouseCapture(false);
    Hide();
    if (list_->CanFocus()) list_->SetFocus();
    if (count > 0) list_->SetItemIndex(std::clamp(select, 0, count - 1));
}

void TSizeEdit::WndProc(TMessage& m)
{
    const bool press = m.Msg == WM_LBUTTONDOWN || m.Msg == WM_RBUTTONDOWN || m.Msg == WM_MBUTTONDOWN ||
                       m.Msg == WM_LBUTTONDBLCLK || m.Msg == WM_RBUTTONDBLCLK || m.Msg == WM_MBUTTONDBLCLK;
    // The edit holds the mouse, so presses elsewhere arrive here too, with a position outside its
    // client area. Such a press ends the edit and goes no further.
    if (press && index_ >= 0 && !PtInRect(ClientRect(), m.Pos())) {
        Finish(index_);
        return;
    }
    TEdit::WndProc(m);
    // A click inside lets the mouse go when its button comes up: the edit takes it again.
    if (index_ >= 0 && Showing() && !MouseCapture() &&
        (m.Msg == WM_LBUTTONUP || m.Msg == WM_RBUTTONUP || m.Msg == WM_MBUTTONUP))
        SetMouseCapture(true);
}

void TSizeEdit::WMSetFocus(TWMSetFocus& m)
{
    TEdit::WMSetFocus(m);
    // Back from another program, still editing: the mouse is held again.
    if (index_ >= 0 && !MouseCapture()) SetMouseCapture(true);
}

void TSizeEdit::WMKillFocus(TWMKillFocus& m)
{
    TEdit::WMKillFocus(m);
    // Another program taking the keyboard does not end the edit.
    if (index_ >= 0 && m.LParam != FOCUS_PROGRAM_SWITCH) Finish(index_);
}

void TSizeEdit::KeyDown(Word& Key, TShiftState Shift)
{
    TEdit::KeyDown(Key, Shift);
    // Kept before the switch because Finish resets index_. From row 3, Up finishes and selects row
    // 2, Down row 4.
    const int i = index_;
    switch (Key) {
    case VK_RETURN: Finish(i); Key = 0; break;
    case VK_UP: Finish(i - 1); Key = 0; break;
    case VK_DOWN: Finish(i + 1); Key = 0; break;
    case VK_ESCAPE:
        SetText(saved_);  // the item keeps its text; OnEditDone still hears of it
        Finish(i);
        Key = 0;
        break;
    default: break;
    }
}

void TSizeEdit::KeyPress(char& Key)
{
    // KeyDown has already acted on Enter and Escape, so their characters are cleared before the
    // base class sees them.
    if (Key == 13 || Key == 27) Key = 0;
    TEdit::KeyPress(Key);
}

void TSizeEdit::CMWantSpecialKey(TCMWantSpecialKey& m)
{
    // Claims these keys for KeyDown; otherwise the form could use them for its default button, its
    // cancel button or moving the focus.
    if (m.WParam == VK_RETURN || m.WParam == VK_ESCAPE || m.WParam == VK_UP || m.WParam == VK_DOWN) m.Result = 1;
    else TEdit::CMWantSpecialKey(m);
}

// ---------------------------------------------------------------- the list

// ---------------------------------------------------------------- tab positions

void TTabPositionItem::SetTabPosition(int v)
{
    position_ = v;
    owner_->Changed();
}

void TTabPositionItem::SetTabType(TTabType v)
{
    type_ = v;
    owner_->Changed();
}

void TTabPositionCollection::Delete(int i)
{
    // An index outside the collection is ignored, with no update.
    if (i < 0 || i >= Count()) return;
    TCollection::Delete(i);
    Changed();
}

void TTabPositionCollection::Clear()
{
    TCollection::Clear();
    Changed();
}

// Stops affect the window, the measured widths and the drawing, so all three are brought up to
// date: the window gets the stops, the horizontal bar is worked out again and the rows are
// repainted.
void TTabPositionCollection::Changed()
{
    list_->SetTabStops();
    list_->UpdateHScrollBar();
    list_->Invalidate();
}

// ---------------------------------------------------------------- the list

TEditListBox::TEditListBox(TComponent* AOwner)
    : TListBox(AOwner), scrollWidth_(GetSystemMetrics(SM_CXVSCROLL))
{
    edit_ = new TSizeEdit(this);
    edit_->SetSubComponent(true);
    // Every change of the items is seen before the list box hears of it, so that the widest
    // extent is kept by measuring only the item an add brings.
    TListItems& items = Items();
    // Each handler keeps the one it replaces in next and calls it after taking its note; without
    // that call the earlier handler would no longer hear of the change.
    items.OnInserted = [this, next = items.OnInserted](int index) {
        ++insertsSeen_;
        lastInserted_ = index;
        if (next) next(index);
    };
    items.OnDeleted = [this, next = items.OnDeleted](int index) {
        otherChangeSeen_ = true;
        if (next) next(index);
    };
    items.OnMoved = [this, next = items.OnMoved](int from, int to) {
        otherChangeSeen_ = true;
        if (next) next(from, to);
    };
    items.OnCleared = [this, next = items.OnCleared] {
        otherChangeSeen_ = true;
        if (next) next();
    };
    // Closes a round of changes: the notes taken by the handlers above are used and reset before
    // the earlier handler runs, which may already ask for the widest extent.
    items.OnChanged = [this, next = items.OnChanged] {
        ItemsAboutToNotify();
        if (next) next();
    };
}

// Keeps or drops the cached widest extent. With 120 cached, one added item of 150 raises it to 150
// and one of 80 leaves it. The key must still match, because a width measured with another font or
// other stops can't be compared.
void TEditListBox::ItemsAboutToNotify()
{
    // One add and nothing else: the new item alone may widen the list. A text put in place,
    // a delete, a move or several changes at once: measured again when asked.
    const bool oneAdd = insertsSeen_ == 1 && !otherChangeSeen_ && lastInserted_ >= 0 && lastInserted_ < Items().Count();
    if (widestKnown_ && oneAdd && MeasureKey() == widestKey_) {
        widest_ = std::max(widest_, ItemExtent(Items().Get(lastInserted_), MeasureStops()));
    } else {
        widestKnown_ = false;
    }
    insertsSeen_ = 0;
    lastInserted_ = -1;
    otherChangeSeen_ = false;
}

void TEditListBox::CreateParams(TCreateParams& params)
{
    TListBox::CreateParams(params);
    // Without this style the list box does not expand tabs, and the stops sent by SetTabStops
    // would have no effect.
    params.Style |= LBS_USETABSTOPS;
}

// Flat bars and tab stops belong to the window, not to this object, so each newly created window
// is given them again.
void TEditListBox::CreateWnd()
{
    TListBox::CreateWnd();
    if (scrollStyle_ != ssNormal) InitializeFlatSB(Handle());
    SetTabStops();
}

void TEditListBox::Loaded()
{
    UpdateWidth();
    UpdateStyle();
    UpdateColor();
    UpdateVScrollBar();
    UpdateHScrollBar();
    // A size change lays the list out; it ends at the height read, whatever that is.
    const int h = Height();
    // Setting the height it already has would change nothing, so it goes one pixel off and back. A
    // height of 0 goes up to 1 instead of below zero.
    SetHeight(h > 0 ? h - 1 : h + 1);
    SetHeight(h);
}

// ---------------------------------------------------------------- tab stops

void TEditListBox::SetTabStops()
{
    const int n = tabs_.Count();
    // Only 1 to 19 stops are sent, and only to an existing window; CreateWnd calls again once
    // there is one.
    if (n < 1 || n > 19 || !HandleAllocated()) return;
    Canvas()->Font().Assign(*Font());
    const int unit = std::max(1, Canvas()->TextWidth("x"));
    std::vector<int> du;
    for (int i = 0; i < n; ++i) {
        const TTabPositionItem* t = tabs_.Items(i);
        // The list box counts stops in quarters of an average character width, for which the width
        // of "x" stands here. Position 120 with an "x" of 6 pixels becomes 80. A right-aligned
        // stop is sent as a negative number, -80. The minimum unit of 1 keeps the division valid.
        const int v = t->TabPosition() * 4 / unit;
        du.push_back(t->TabType() == tabright ? -v : v);
    }
    SendMessage(Handle(), LB_SETTABSTOPS, WPARAM(du.size()), LPARAM(du.data()));
}

// Sets the stops from the widest text in each column. The first pass splits the items at their
// tabs and measures the pieces, the second places the stops. With spacing 10 and columns 40 and 60
// wide, the first stop lands at 50 and the second at 120.
void TEditListBox::OptimizeTabs(int spacing)
{
    Canvas()->Font().Assign(*Font());
    std::vector<int> widths;  // widest text of each column
    int columns = 0;
    for (int i = 0; i < Items().Count(); ++i) {
        const std::string& item = Items().Get(i);
        std::size_t start = 0;
        int col = 0;
        for (;;) {
            // After 20 tabs the rest of the item counts as one last piece, further tabs included.
            const std::size_t tab = col < 20 ? item.find('\t', start) : std::string::npos;
            const std::string part = item.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
            if (int(widths.size()) <= col) widths.push_back(0);
            widths[std::size_t(col)] = std::max(widths[std::size_t(col)], Canvas()->TextWidth(part));
            ++col;
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        columns = std::max(columns, col);
    }
    int x = spacing;
    for (int i = 1; i <= columns; ++i) {
        // Missing stops are added, while those beyond the last column stay as they are.
        if (tabs_.Count() < i) tabs_.Add();
        TTabPositionItem* t = tabs_.Items(i - 1);
        const int prev = widths[std::size_t(i - 1)];
        const int own = i < int(widths.size()) ? widths[std::size_t(i)] : 0;
        int pos = x + prev;
        // A right-aligned stop marks where its column's text ends, so that column's own width is
        // added: 110 instead of 50 in the example above.
        if (t->TabType() == tabright) pos += own;
        t->SetTabPosition(pos);
        x += prev + spacing;
    }
    Invalidate();
}

TEditListBox::~TEditListBox() = default;

std::string TEditListBox::GetVersion() const { return html::VersionText(GetVersionNr()); }

bool TEditListBox::Editing() const { return edit_->index_ >= 0; }

// Opens the edit over the selected row. It does nothing without a selection, with an edit already
// open or when OnEditStart refuses.
void TEditListBox::ShowEdit()
{
    const int i = ItemIndex();
    if (i < 0 || Items().Count() == 0 || Editing()) return;
    bool allow = true;
    if (OnEditStart) OnEditStart(this, i, allow);
    if (!allow) return;
    // The edit is placed at x 0, so the list is first scrolled fully to the left to match.
    Perform(WM_HSCROLL, MakeWParam(SB_LEFT, 0), 0);
    // Holds UpdateBars back while the item is emptied below, as that is no real change to the
    // list.
    editingFlag_ = true;
    edit_->SetBounds(0, (i - TopIndex()) * ItemHeight(), edit_->Width(), ItemHeight());
    edit_->SetText(Items().Get(i));
    edit_->Show();
    edit_->SetFocus();
    edit_->SetMouseCapture(true);
    // From here Editing() is true and the edit's focus and mouse handlers act. It is set after
    // SetFocus and SetMouseCapture, so those two calls run with no edit under way.
    edit_->index_ = i;
    edit_->count_ = Items().Count();
    // Must be taken before the item is emptied on the next line, or a cancelled edit would have no
    // text to put back.
    edit_->saved_ = Items().Get(i);
    Items().Put(i, "");
    SetItemIndex(-1);
    edit_->SelectAll();
    editingFlag_ = false;
}

// Writes the edit's text to its item but leaves the edit open; Finish does the closing. An index
// past the end, as after items were removed during the edit, writes nothing.
void TEditListBox::CommitEdit()
{
    const int i = edit_->index_;
    if (i < 0 || i >= Items().Count()) return;
    editingFlag_ = true;
    std::string s = edit_->Text();
    // The text goes in before OnEditDone, so a handler that looks at the items finds it there.
    // Afterwards the item is put once more, with the accepted text or, if refused, the saved one.
    Items().Put(i, s);
    bool allow = true;
    if (OnEditDone) OnEditDone(this, s, allow);
    Items().Put(i, allow ? s : edit_->saved_);
    if (MultiSelect()) SetSelected(i, true);
    editingFlag_ = false;
}

// Switching on opens the edit only if ShowEdit's conditions hold, though editMode_ is set either
// way. Switching off commits the text and keeps the row selected.
void TEditListBox::SetEditMode(bool on)
{
    editMode_ = on;
    if (on) ShowEdit();
    else if (Editing()) edit_->Finish(edit_->index_);
}

void TEditListBox::SetAllowEdit(bool v)
{
    allowEdit_ = v;
    if (!v && Editing()) edit_->Finish(edit_->index_);
}

void TEditListBox::EndUpdate()
{
    // Only the call that brings the count down to 0 updates the bar, so nested updates cost one
    // measurement. A call at 0 is ignored.
    if (updateCount_ > 0 && --updateCount_ == 0) UpdateHScrollBar();
}

// Counts whole rows only: a height of 100 with rows of 16 gives 6. A row height of 0 gives 0
// rather than a division by zero.
int TEditListBox::VisibleItems() const { return ItemHeight() > 0 ? Height() / ItemHeight() : 0; }

int TEditListBox::GetStringExtent(const std::string& s)
{
    Canvas()->Font().Assign(*Font());
    return std::int16_t(Canvas()->TextWidth(s) + Canvas()->TextWidth("x"));
}

// What an item's extent depends on besides its text: the font and the tab stops in use.
std::string TEditListBox::MeasureKey()
{
    const TFont& f = *Font();
    std::string key = f.Name() + "/" + std::to_string(f.Height()) + "/" + std::to_string(f.Style()) + "/" +
                      std::to_string(int(f.Pitch()));
    // The stops join the key, so moving one makes the cached extent stale just as a new font does.
    for (int stop : MeasureStops()) key += "/" + std::to_string(stop);
    return key;
}

std::vector<int> TEditListBox::MeasureStops()
{
    // An empty result tells ItemExtent to measure the item as plain text.
    const int n = tabs_.Count();
    return n >= 1 && n <= 19 ? TabStopPixels() : std::vector<int>();
}

// An item's extent: tabbed with 1 to 19 tab stops, else its text and an "x".
int TEditListBox::ItemExtent(const std::string& s, const std::vector<int>& stops)
{
    if (stops.empty()) return GetStringExtent(s);
    Canvas()->Font().Assign(*Font());
    // The low word of the result is the width, the high word the height.
    const DWORD e = GetTabbedTextExtent(Canvas()->Handle(), s, -1, int(stops.size()), stops.data());
    return int(std::int16_t(e & 0xFFFF));
}

// Measures all items only when the cache can't answer. The key is compared here as well, because a
// font or stop may change without any change of the items. An empty list gives 0.
int TEditListBox::GetMaxStringExtent()
{
    const std::string key = MeasureKey();
    if (widestKnown_ && key == widestKey_) return widest_;
    int widest = 0;
    const std::vector<int> stops = MeasureStops();
    for (int i = 0; i < Items().Count(); ++i) widest = std::max(widest, ItemExtent(Items().Get(i), stops));
    widest_ = widest;
    widestKey_ = key;
    widestKnown_ = true;
    return widest;
}

void TEditListBox::SetIndexAndScroll(int index)
{
    // Sent as a message so that it passes through WndProc, which reports the new index to
    // OnSelChange. The flat bar then takes over the scroll position.
    Perform(LB_SETCURSEL, WPARAM(index), 0);
    UpdateVScrollBar();
}

void TEditListBox::WndProc(TMessage& m)
{
    TListBox::WndProc(m);
    // An index set through the message is a selection change too.
    if (m.Msg == LB_SETCURSEL && !inNotify_) {
        // A handler that sets the index itself comes back here; the flag keeps that from calling
        // it again. SelectionChanged sets the same flag, as it does its own reporting.
        inNotify_ = true;
        if (OnSelChange) OnSelChange(this, ItemIndex());
        inNotify_ = false;
    }
}

// ---------------------------------------------------------------- scroll bars

void TEditListBox::SetScrollStyle(TScrollStyle v)
{
    if (v == scrollStyle_) return;
    scrollStyle_ = v;
    // Without a window there is nothing to convert yet; CreateWnd starts the flat bars later from
    // scrollStyle_.
    if (HandleAllocated()) {
        if (v != ssNormal) InitializeFlatSB(Handle());
        else UninitializeFlatSB(Handle());
    }
    UpdateStyle();
}

void TEditListBox::SetScrollColor(TColor v)
{
    scrollColor_ = v;
    UpdateColor();
}

void TEditListBox::SetScrollWidth(int v)
{
    scrollWidth_ = v;
    UpdateWidth();
}

void TEditListBox::SetScrollHorizontal(bool v)
{
    scrollHorizontal_ = v;
    UpdateHScrollBar();
}

int TEditListBox::FlatSetScrollPos(int code, int pos, bool redraw)
{
    return HandleAllocated() ? FlatSB_SetScrollPos(Handle(), code, pos, redraw) : 0;
}

int TEditListBox::FlatSetScrollInfo(int code, const SCROLLINFO& info, bool redraw)
{
    return HandleAllocated() ? FlatSB_SetScrollInfo(Handle(), code, info, redraw) : 0;
}

bool TEditListBox::FlatSetScrollProp(unsigned index, LPARAM value, bool redraw)
{
    return HandleAllocated() && FlatSB_SetScrollProp(Handle(), index, value, redraw);
}

bool TEditListBox::FlatShowScrollBar(int code, bool show)
{
    return HandleAllocated() && FlatSB_ShowScrollBar(Handle(), code, show);
}

void TEditListBox::UpdateStyle()
{
    // Indexed by scrollStyle_, so the order must follow the values of TScrollStyle.
    static const int modes[] = {FSB_REGULAR_MODE, FSB_FLAT_MODE, FSB_ENCARTA_MODE};
    FlatSetScrollProp(WSB_PROP_VSTYLE, modes[scrollStyle_], false);
    FlatSetScrollProp(WSB_PROP_HSTYLE, modes[scrollStyle_], false);
}

void TEditListBox::UpdateColor()
{
    // The value 0x1FFFFFFF is passed on unchanged; other colours are turned into RGB first.
    const LPARAM c = scrollColor_ == 0x1FFFFFFF ? LPARAM(0x1FFFFFFF) : LPARAM(ColorToRGB(scrollColor_));
    FlatSetScrollProp(WSB_PROP_VBKGCOLOR, c, true);
    FlatSetScrollProp(WSB_PROP_HBKGCOLOR, c, true);
}

void TEditListBox::UpdateWidth()
{
    FlatSetScrollProp(WSB_PROP_CXVSCROLL, scrollWidth_, false);
    FlatSetScrollProp(WSB_PROP_CYHSCROLL, scrollWidth_, false);
}

// Shows the horizontal bar only when the widest item exceeds the client width: with 200 pixels, an
// extent of 200 hides it and 201 shows it. Items are not measured when the bar is switched off or
// the list is empty.
void TEditListBox::UpdateHScrollExtent()
{
    if (updateCount_ > 0) return;
    const int widest = Items().Count() > 0 && scrollHorizontal_ ? GetMaxStringExtent() : 0;
    if (Items().Count() == 0 || !scrollHorizontal_ || ClientWidth() >= widest) {
        SetHorizontalExtent(0);
        // Scrolled back first, since a list left shifted would have no bar to return with.
        Perform(WM_HSCROLL, MakeWParam(SB_LEFT, 0), 0);
        if (HandleAllocated()) ShowScrollBar(Handle(), SB_HORZ, false);
        FlatShowScrollBar(SB_HORZ, false);
        return;
    }
    // The extent first: the sizes the bar's showing sends find why it shows, or the list box
    // takes its rows as fitting, hides its bars and is sized again without end.
    SetHorizontalExtent(widest);
    FlatShowScrollBar(SB_HORZ, true);
}

// Settles the extent first, then copies the range and position the window holds for its standard
// bar to the flat one.
void TEditListBox::UpdateHScrollBar()
{
    UpdateHScrollExtent();
    if (!HandleAllocated()) return;
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    if (GetScrollInfo(Handle(), SB_HORZ, si)) FlatSetScrollInfo(SB_HORZ, si, true);
}

void TEditListBox::UpdateVScrollBar()
{
    if (!HandleAllocated()) return;
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    if (GetScrollInfo(Handle(), SB_VERT, si)) FlatSetScrollInfo(SB_VERT, si, true);
}

void TEditListBox::UpdateBars()
{
    // During a bulk update or while ShowEdit and CommitEdit swap an item's text, the bars stay as
    // they are.
    if (editingFlag_ || updateCount_ > 0) return;
    if (Items().Count() > VisibleItems()) FlatShowScrollBar(SB_VERT, true);
    UpdateVScrollBar();
    UpdateHScrollBar();
    UpdateWidth();
    UpdateStyle();
    UpdateColor();
}

void TEditListBox::ItemsChanged(bool Reset)
{
    UpdateBars();
    // After a reset the vertical bar ends up hidden even if UpdateBars has just shown it, under
    // the same conditions in which UpdateBars works.
    if (Reset && !editingFlag_ && updateCount_ == 0) FlatShowScrollBar(SB_VERT, false);
}

void TEditListBox::WMSize(TWMSize& m)
{
    // The base class goes first, so the row count and client width used for the bars are the new
    // ones.
    TListBox::WMSize(m);
    UpdateBars();
}

void TEditListBox::WMHScroll(TWMHScroll& m)
{
    // The list scrolls first; the flat bar then takes the position reached.
    TListBox::WMHScroll(m);
    if (HandleAllocated()) FlatSetScrollPos(SB_HORZ, GetScrollPos(Handle(), SB_HORZ), true);
}

void TEditListBox::WMVScroll(TWMVScroll& m)
{
    TListBox::WMVScroll(m);
    if (HandleAllocated()) FlatSetScrollPos(SB_VERT, GetScrollPos(Handle(), SB_VERT), true);
}

// ---------------------------------------------------------------- keys and mouse

void TEditListBox::WMGetDlgCode(TWMGetDlgCode& m)
{
    TListBox::WMGetDlgCode(m);
    // Asks for all keys, so that Enter reaches KeyDown instead of being used up by the dialog's
    // own key handling.
    if (ReturnIsClick || ReturnIsDblClick) m.Result |= DLGC_WANTALLKEYS;
}

void TEditListBox::KeyDown(Word& Key, TShiftState Shift)
{
    switch (Key) {
    // Moving through the list or pressing Escape ends the lookup, so the next typed letter starts
    // a new word.
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_UP:
    case VK_DOWN: lookup_.clear(); break;
    case VK_INSERT:
        if (AutoInsert) {
            std::string value;
            if (OnAutoInsert) OnAutoInsert(this, value);
            // The new item is selected before ShowEdit, which edits the selected row. An empty
            // value is fine, as the user types the text next.
            const int i = Items().Add(value);
            if (MultiSelect()) SetSelected(i, true);
            SetItemIndex(i);
            ShowEdit();
            Key = 0;
            return;
        }
        break;
    case VK_DELETE:
        if (AutoDelete && ItemIndex() >= 0) {
            const int i = ItemIndex();
            std::string value = Items().Get(i);
            bool allow = true;
            if (OnAutoDelete) OnAutoDelete(this, value, allow);
            if (allow) {
                Items().Delete(i);
                // The item that moved up into the gap is selected. Deleting row 4 of 5 selects row
                // 3, now the last; deleting the only item leaves no selection.
                SetItemIndex(Items().Count() == 0 ? -1 : std::min(i, Items().Count() - 1));
            }
            Key = 0;
            return;
        }
        break;
    case VK_RETURN:
        if (ReturnIsTab) {
            // Posted as a message, so the Tab passes through the message loop, where focus
            // movement is handled, as if it had been typed.
            PostMessage(Handle(), WM_KEYDOWN, VK_TAB, KeyDataOf(VK_TAB));
            Key = 0;
            return;
        }
        if (ReturnIsClick && OnClick) OnClick(this);
        if (ReturnIsDblClick && OnDblClick) OnDblClick(this);
        break;
    default: break;
    }
    TListBox::KeyDown(Key, Shift);
}

void TEditListBox::KeyUp(Word& Key, TShiftState Shift)
{
    TListBox::KeyUp(Key, Shift);
    // The search waits for a key to come up, so letters pressed in quick succession are looked up
    // together.
    if (!lookup_.empty()) Lookup();
}

void TEditListBox::KeyPress(char& Key)
{
    if (Key == ' ' && allowEdit_) {
        ShowEdit();
        Key = 0;
        return;
    }
    // Digits, the colon and letters build the lookup word; the second range also takes in the six
    // characters between Z and a. Other characters go to the base class. The word is kept in upper
    // case to match the comparison in Lookup.
    if ((Key >= '0' && Key <= ':') || (Key >= 'A' && Key <= 'z')) {
        lookup_ += base::UpperCase(std::string(1, Key));
        Key = 0;
        return;
    }
    TListBox::KeyPress(Key);
}

// Items starting with the word win over items merely containing it. For "AN" in Banana, Andes,
// LookupIncr finds Andes, while LookupFull alone finds Banana. With no match the word is dropped
// and the next key starts afresh.
void TEditListBox::Lookup()
{
    if (lookup_.empty()) return;
    int found = -1;
    for (int i = 0; i < Items().Count() && LookupIncr && found < 0; ++i)
        if (base::UpperCase(Items().Get(i)).rfind(lookup_, 0) == 0) found = i;
    for (int i = 0; i < Items().Count() && LookupFull && found < 0; ++i)
        if (base::UpperCase(Items().Get(i)).find(lookup_) != std::string::npos) found = i;
    if (found >= 0) SetItemIndex(found);
    else lookup_.clear();
}

void TEditListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    lookup_.clear();
    if (!allowEdit_ || Button != mbLeft) {
        TListBox::MouseDown(Button, Shift, X, Y);
        return;
    }
    const int row = ItemHeight() > 0 ? Y / ItemHeight() + TopIndex() : -1;
    if (Editing() && row == edit_->index_) return;
    // Read before the base class moves the selection: only a click on a row that was already
    // selected opens the edit, while the first click on a row just selects it.
    const int before = ItemIndex();
    TListBox::MouseDown(Button, Shift, X, Y);
    if (before >= 0 && before == row && row == ItemIndex()) {
        ShowEdit();
    } else if (Editing()) {
        // Another row: the edit's text, or its saved text when empty, stays in its item.
        if (edit_->Text().empty()) edit_->SetText(edit_->saved_);
        edit_->Finish(ItemIndex());
    }
}

void TEditListBox::WMSetFocus(TWMSetFocus& m)
{
    TListBox::WMSetFocus(m);
    lookup_.clear();
    // Saved each time the focus arrives, so a colour set while the list had no focus is the one
    // WMKillFocus restores.
    savedColor_ = Color();
    SetColor(FocusColor);
}

void TEditListBox::WMKillFocus(TWMKillFocus& m)
{
    TListBox::WMKillFocus(m);
    SetColor(savedColor_);
}

void TEditListBox::SetHovering(bool v)
{
    hovering_ = v;
    if (v) SetTimer(kHoverTimer, 1000);
    else if (HandleAllocated()) KillTimer(kHoverTimer);
}

void TEditListBox::WMTimer(TWMTimer& m)
{
    if (m.TimerID() != kHoverTimer) {
        TListBox::WMTimer(m);
        return;
    }
    TPoint p;
    GetCursorPos(p);
    p = ScreenToClient(p);
    // The selection follows the pointer only while the list has the focus and the pointer is over
    // it, and not while a selection change is still being reported.
    if (Focused() && !inNotify_ && PtInRect(ClientRect(), p)) {
        const int i = ItemAtPos(p, true);
        if (i >= 0 && i != ItemIndex()) {
            SetItemIndex(i);
            SelectionChanged();
        }
    }
}

void TEditListBox::SelectionChanged()
{
    inNotify_ = true;
    TListBox::SelectionChanged();
    if (OnSelChange) OnSelChange(this, ItemIndex());
    // Without this, an arrow key's selection would be undone by the next timer tick, which selects
    // the row under the pointer. A row from 32 to 48 puts the pointer at y 40 with x unchanged; a
    // pointer outside the list is left alone.
    if (hovering_ && ItemIndex() >= 0) {
        // The pointer follows the selection to the middle of its row.
        TPoint p;
        GetCursorPos(p);
        const TPoint c = ScreenToClient(p);
        if (PtInRect(ClientRect(), c)) {
            const TRect r = ItemRect(ItemIndex());
            const TPoint to = ClientToScreen(Point(c.X, (r.Top + r.Bottom) / 2));
            SetCursorPos(to.X, to.Y);
        }
    }
    inNotify_ = false;
}

void TEditListBox::CMHintShow(TCMHintShow& m)
{
    THintInfo* info = HintInfoOf(m);
    if (info) {
        info->HintColor = HintColor;
        const int i = ItemAtPos(info->CursorPos, true);
        // An item too wide to be read in full gets its own text as the hint, laid over its row.
        // With a width of 200 and scrollWidth_ 17 that means an extent above 183. Other items keep
        // the ordinary hint.
        if (i >= 0 && GetStringExtent(Items().Get(i)) > Width() - scrollWidth_) {
            info->HintStr = Items().Get(i);
            info->HintPos = ClientToScreen(Point(0, (i - TopIndex()) * ItemHeight() - 2));
            return;
        }
    }
    TListBox::CMHintShow(m);
}

void TEditListBox::DestroyWnd()
{
    // Done while the window still exists, as the timer belongs to it.
    if (hovering_) KillTimer(kHoverTimer);
    TListBox::DestroyWnd();
}

// ---------------------------------------------------------------- stored items

std::string TEditListBox::IniFileName() const
{
    // With stInifile the key is itself the file name; otherwise a file in the user's configuration
    // is derived from it.
    if (Persist.Storage == stInifile) return Persist.Key;
    return base::UserConfigFile(Persist.Key);
}

void TEditListBox::LoadPersist()
{
    if (!Persist.Enable) return;
    const base::TIniFile ini(IniFileName());
    // The section read once, each item then found by its key.
    base::TStringList lines;
    ini.ReadSectionValues(Persist.Section, lines);
    std::unordered_map<std::string, std::string> values;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string& line = lines.Get(i);
        const std::size_t eq = line.find('=');
        // Keys are stored in upper case, so the lookup below ignores how the file spells them. Of
        // duplicate keys the first one counts.
        values.emplace(base::UpperCase(line.substr(0, eq)), line.substr(eq + 1));
    }
    auto item = [&values](long long i) {
        const auto it = values.find("ITEM" + std::to_string(i));
        return it == values.end() ? std::string() : it->second;
    };
    // With a stored count every item comes back, empty ones too; older files end at the first
    // empty item. Each item was written as a key of the section: a count beyond them is
    // damaged and reads as none.
    const long long count = ini.ReadInteger(Persist.Section, "ItemCount", -1, 0, lines.Count());
    Items().Clear();
    BeginUpdate();
    {
        // The update ends even if an Add throws. The block closes before UpdateBars, which does
        // nothing while an update is open.
        base::ScopeExit done([this] { EndUpdate(); });
        for (long long i = 1; count >= 0 ? i <= count : !item(i).empty(); ++i) Items().Add(item(i));
    }
    UpdateBars();
}

void TEditListBox::SavePersist()
{
    if (!Persist.Enable) return;
    if (Persist.Storage != stInifile) base::MakeParentFolder(IniFileName());
    base::TIniWriteBatch ini(IniFileName());
    const int total = Items().Count();
    // Empty slots past the items clear what an earlier save left there, and no more: a count
    // beyond the items and the section's keys writes what they hold.
    base::TStringList stored;
    base::TIniFile(IniFileName()).ReadSection(Persist.Section, stored);
    // With MaxCount and Count 10, 12 items skip the first 2 and save the last 10 as Item1 to
    // Item10. With 3 items and 6 keys stored, 6 slots are written, the last 3 empty. A negative
    // Count saves none.
    const long long n = Persist.MaxCount ? std::min<long long>(std::max(0, Persist.Count), std::max(total, stored.Count()))
                                         : total;
    const int skip = Persist.MaxCount && total > Persist.Count ? total - std::max(0, Persist.Count) : 0;
    int saved = 0;
    for (long long i = 1; i <= n; ++i) {
        const long long k = skip + i - 1;
        const bool have = k < total;
        if (have) ++saved;
        ini.WriteString(Persist.Section, "Item" + std::to_string(i), have ? Items().Get(int(k)) : "");
    }
    // An empty item ends the list for a load that finds no ItemCount.
    ini.WriteString(Persist.Section, "Item" + std::to_string(n + 1), "");
    // Counts the real items only, not the emptied slots, so those don't come back as blank rows.
    ini.WriteInteger(Persist.Section, "ItemCount", saved);
    ini.Save();
}

}  // namespace edit
