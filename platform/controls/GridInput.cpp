// The base grid's keys, mouse, sizing and moving of rows and columns, and its editor.
#include <algorithm>
#include <cstdlib>

#include "platform/controls/Grids.h"
#include "platform/graphics/GDI.h"
#include "base/ScopeGuard.h"

namespace platform {

namespace {
constexpr int kSizingMargin = 3;  // pixels either side of an edge that start sizing
// Pixels the mouse has to travel from the press before a dragged column or row takes a new place;
// a smaller shake leaves the order alone.
constexpr int kMoveThreshold = 4;
}  // namespace

// ---------------------------------------------------------------- the editor

TInplaceEdit::TInplaceEdit(TComponent* AOwner) : TCustomEdit(AOwner)
{
    SetTabStop(false);
    SetBorderStyle(bsNone);
    SetAutoSize(false);
    // Starting hidden makes the first UpdateEdit see an invisible editor, so it loads the cell's
    // text and moves the editor into place.
    TControl::SetVisible(false);
    // Null when the owner is no grid; the methods below test grid_ and then behave as a plain
    // edit.
    grid_ = dynamic_cast<TCustomGrid*>(AOwner);
}

void TInplaceEdit::UpdateLoc(const TRect& r)
{
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
    BoundsChanged();
}

void TInplaceEdit::Move(const TRect& r)
{
    UpdateLoc(r);
    Show();
    Invalidate();
}

bool TInplaceEdit::PosEqual(const TRect& r) const { return BoundsRect() == r; }

// The focus is read before hiding, because a hidden window no longer holds it. It goes back to the
// grid only if the editor had it, so focus held by another control isn't taken away.
void TInplaceEdit::Hide()
{
    if (!Visible()) return;
    const bool hadFocus = Focused();
    TControl::Hide();
    if (hadFocus && grid_ && grid_->CanFocus()) grid_->SetFocus();
}

void TInplaceEdit::Deselect() { SetSelStart(int(Text().size())); }

void TInplaceEdit::BoundsChanged()
{
    // Leaves 2 pixels free at the left and right. The max keeps the right edge from passing the
    // left one: a client width of 3 gives max(2, 1) = 2, an empty rectangle and not an inverted
    // one.
    TRect r = Rect(2, 0, std::max(2, ClientWidth() - 2), ClientHeight());
    Perform(EM_SETRECTNP, 0, LPARAM(&r));
}

void TInplaceEdit::UpdateContents()
{
    if (!grid_) return;
    // Setting the mask or the text can raise Change, which would write the half-loaded contents
    // back to the cell through UpdateText. The flag blocks that, and the scope guard clears it
    // even when a grid call throws.
    updating_ = true;
    base::ScopeExit restore([&] { updating_ = false; });
    SetEditMask(grid_->GetEditMask(grid_->Col(), grid_->Row()));
    SetMaxLength(grid_->GetEditLimit());
    SetText(grid_->GetEditText(grid_->Col(), grid_->Row()));
}

void TInplaceEdit::Change()
{
    // Every edit made by the user goes to the grid at once, so the cell follows the typing and
    // Escape has to put the old text back (see TCustomGrid::KeyPress).
    TCustomEdit::Change();
    if (grid_ && !updating_) grid_->UpdateText();
}

// Decides for each key whether the editor or the grid acts on it. Keys given to the grid go
// through EditorKeyDown and are then zeroed, so the edit doesn't act on them as well.
void TInplaceEdit::KeyDown(Word& Key, TShiftState Shift)
{
    if (!grid_) {
        TCustomEdit::KeyDown(Key, Shift);
        return;
    }
    const int len = int(Text().size());
    const bool all = SelLength() == len && len > 0;
    // Only with goAlwaysShowEditor do Left, Right, Home and End leave the cell; otherwise they
    // stay caret keys while editing.
    const bool forward = grid_->Options() & goAlwaysShowEditor;
    bool toGrid = false;
    switch (Key) {
    case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT: toGrid = true; break;
    case VK_TAB: toGrid = !(Shift & ssAlt); break;
    // Left leaves the cell when all text is selected or the caret stands at the start; Right
    // mirrors this at the end. With "abc" and the caret at 3, Right goes to the grid, at 1 it
    // moves the caret. In an empty cell both leave at once, since position 0 is start and end.
    case VK_LEFT: toGrid = forward && (all || (SelLength() == 0 && SelStart() == 0)); break;
    case VK_RIGHT: toGrid = forward && (all || (SelLength() == 0 && SelStart() == len)); break;
    case VK_HOME: case VK_END: toGrid = forward && all; break;
    case VK_F2:
        Deselect();
        Key = 0;
        return;
    // Delete changes text without passing through KeyPress, so the grid's permission is asked
    // here.
    case VK_DELETE:
        if (!grid_->CanEditModify()) Key = 0;
        break;
    default: break;
    }
    if (toGrid) {
        TCustomGrid* g = grid_;
        g->EditorKeyDown(Key, Shift);
        Key = 0;
        return;
    }
    TCustomEdit::KeyDown(Key, Shift);
}

void TInplaceEdit::KeyPress(char& Key)
{
    if (!grid_) {
        TCustomEdit::KeyPress(Key);
        return;
    }
    // KeyDown has dealt with Tab already; its character must not end up in the text.
    if (Key == '\t') {
        Key = 0;
        return;
    }
    // Enter and Escape end or undo the edit, which is the grid's decision: its KeyPress hides the
    // editor or restores the text.
    if (Key == '\r' || Key == 27) {
        grid_->KeyPress(Key);
        Key = 0;
        return;
    }
    const bool clipboardKey = Key == 3 || Key == 22 || Key == 24;
    if (!clipboardKey && (!grid_->CanEditAcceptKey(Key) || !grid_->CanEditModify())) {
        Key = 0;
        return;
    }
    TCustomEdit::KeyPress(Key);
}

void TInplaceEdit::WMGetDlgCode(TWMGetDlgCode& m)
{
    TCustomEdit::WMGetDlgCode(m);
    m.Result |= DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
    // Without this flag a dialog keeps Tab for moving between controls, and the VK_TAB case in
    // KeyDown wouldn't see it.
    if (grid_ && (grid_->Options() & goTabs)) m.Result |= DLGC_WANTTAB;
}

void TInplaceEdit::WMKillFocus(TWMKillFocus& m)
{
    TCustomEdit::WMKillFocus(m);
    if (grid_) grid_->UpdateText();
}

// ---------------------------------------------------------------- the grid's editor protocol

bool TCustomGrid::CanEditShow()
{
    // Comparing both bits with goEditing alone means that goRowSelect rules out editing even when
    // goEditing is set. Unless goAlwaysShowEditor is on, the grid or its editor must also have the
    // focus.
    return (options_ & (goEditing | goRowSelect)) == goEditing && editorMode_ && HandleAllocated() &&
           ((options_ & goAlwaysShowEditor) || Focused() || (inplaceEdit_ && inplaceEdit_->Focused()));
}

// Defaults for a grid that holds no cell text: each key and change is accepted, reads give an
// empty string and writes are dropped.
bool TCustomGrid::CanEditAcceptKey(char) { return true; }
bool TCustomGrid::CanEditModify() { return true; }
std::string TCustomGrid::GetEditText(int, int) { return {}; }
void TCustomGrid::SetEditText(int, int, const std::string&) {}
std::string TCustomGrid::GetEditMask(int, int) { return {}; }
int TCustomGrid::GetEditLimit() { return 0; }

TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }

void TCustomGrid::SetEditorMode(bool v)
{
    if (v) ShowEditor();
    else HideEditor();
}

void TCustomGrid::ShowEditor()
{
    // Set before UpdateEdit, because CanEditShow tests it. The mode stays on even if the editor
    // can't be shown yet, so a later UpdateEdit, such as the one on gaining focus, can still show
    // it.
    editorMode_ = true;
    UpdateEdit();
}

void TCustomGrid::ShowEditorChar(char Ch)
{
    ShowEditor();
    // ShowEditor may have been refused by CanEditShow; the character is then dropped.
    if (inplaceEdit_ && inplaceEdit_->Visible()) {
        inplaceEdit_->SelectAll();  // the character replaces the text
        PostMessage(inplaceEdit_->Handle(), WM_CHAR, WPARAM((unsigned char)Ch), 0);
    }
}

void TCustomGrid::HideEditor()
{
    // Cleared before the editor hides: CanEditShow tests it, so an UpdateEdit that runs while it
    // is false does nothing.
    editorMode_ = false;
    if (inplaceEdit_ && inplaceEdit_->Visible()) {
        // Must come before Hide, since UpdateText ignores an invisible editor and the last text
        // would be lost.
        UpdateText();
        inplaceEdit_->Hide();
        InvalidateCell(current_.X, current_.Y);
    }
}

// Writes the editor's text to the current cell, and only if it differs, so that leaving a cell
// unchanged doesn't call SetEditText. The Visible test keeps old text in a hidden editor from
// overwriting whichever cell is current now.
void TCustomGrid::UpdateText()
{
    if (inplaceEdit_ && inplaceEdit_->Visible() && inplaceEdit_->Text() != GetEditText(current_.X, current_.Y))
        SetEditText(current_.X, current_.Y, inplaceEdit_->Text());
}

// Creates the editor on first use and brings it to the current cell. It relies on current_ being
// up to date, as both the place and the text come from there.
void TCustomGrid::UpdateEdit()
{
    if (!CanEditShow()) return;
    if (!inplaceEdit_) {
        inplaceEdit_ = CreateEditor();
        inplaceEdit_->SetSubComponent(true);
        inplaceEdit_->SetGrid(this);
        inplaceEdit_->SetParent(this);
        inplaceEdit_->Font()->Assign(*Font());
    }
    const TRect r = EditorRect(current_.X, current_.Y);
    // Text is reloaded only when the editor was hidden or its rectangle changed. Otherwise a
    // repeated call would reset the caret and replace editStartText_, the text Escape goes back
    // to.
    if (!inplaceEdit_->Visible() || !inplaceEdit_->PosEqual(r)) {
        editStartText_ = GetEditText(current_.X, current_.Y);
        inplaceEdit_->UpdateContents();
        if (IsRectEmpty(r)) inplaceEdit_->UpdateLoc(r);
        else inplaceEdit_->Move(r);
        InvalidateCell(current_.X, current_.Y);
    }
    // Hands the focus on only if the grid itself has it, so showing the editor doesn't pull focus
    // from another control.
    if (Focused() && inplaceEdit_->Visible()) inplaceEdit_->SetFocus();
}

// Follows the cell's rectangle without reloading the text, unlike UpdateEdit, so an edit in
// progress and its Escape text survive. An empty rectangle leaves the editor visible but without
// area.
void TCustomGrid::InvalidateEditor()
{
    if (!inplaceEdit_ || !inplaceEdit_->Visible()) return;
    const TRect r = EditorRect(current_.X, current_.Y);
    if (IsRectEmpty(r)) {
        inplaceEdit_->UpdateLoc(r);
        return;
    }
    if (!inplaceEdit_->PosEqual(r)) inplaceEdit_->UpdateLoc(r);
}

// ---------------------------------------------------------------- keys

void TCustomGrid::WMGetDlgCode(TWMGetDlgCode& m)
{
    m.Result = DLGC_WANTARROWS;
    if (options_ & goTabs) m.Result |= DLGC_WANTTAB;
    if (options_ & goEditing) m.Result |= DLGC_WANTCHARS | DLGC_WANTALLKEYS;
}

void TCustomGrid::WMChar(TWMChar& m)
{
    // The unsigned cast matters: characters from 128 up would be negative in a signed char and
    // fail the test against 32.
    const unsigned char ch = (unsigned char)m.CharCode();
    // Backspace and printable characters start editing. Other control characters, such as Enter
    // (13) and Escape (27), take the normal path.
    if ((options_ & goEditing) && (ch == 8 || ch >= 32)) {
        ShowEditorChar(char(ch));
        return;
    }
    TCustomControl::WMChar(m);
}

void TCustomGrid::KeyPress(char& Key)
{
    TCustomControl::KeyPress(Key);
    // Enter toggles the editor. With goAlwaysShowEditor there is nothing to toggle, so the key is
    // left as it is.
    if (Key == '\r' && (options_ & goEditing) && !(options_ & goAlwaysShowEditor)) {
        if (editorMode_) HideEditor();
        else ShowEditor();
        Key = 0;
    } else if (Key == 27 && editorMode_) {
        if (inplaceEdit_ && inplaceEdit_->Visible() && inplaceEdit_->Text() != editStartText_) {
            // Typing has already reached the cell through UpdateText, so hiding alone would undo
            // nothing. The start text is written to the cell first, because UpdateContents reads
            // it back from there.
            SetEditText(current_.X, current_.Y, editStartText_);
            inplaceEdit_->UpdateContents();
        }
        if (!(options_ & goAlwaysShowEditor)) HideEditor();
        Key = 0;
    }
}

void TCustomGrid::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    // The inherited handler can swallow a key by zeroing it.
    if (!Key) return;
    const bool ctrl = Shift & ssCtrl;
    TGridCoord cur = current_, tl = topLeft_;
    // At least 1, so the page keys still move when no whole row or column fits the view.
    const int pageRows = std::max(1, VisibleRowCount()), pageCols = std::max(1, VisibleColCount());
    const bool rowSelect = options_ & goRowSelect;
    const TGridCoord last = LastKeyCell();
    bool handled = true;
    switch (Key) {
    case VK_UP:
        if (ctrl) --tl.Y;
        else --cur.Y;
        break;
    case VK_DOWN:
        if (ctrl) ++tl.Y;
        else ++cur.Y;
        break;
    case VK_LEFT:
        // With goRowSelect the arrows scroll the view by one column and leave the current cell
        // alone; Ctrl scrolls by a page of columns with or without it.
        if (rowSelect || ctrl) tl.X -= ctrl ? pageCols : 1;
        else --cur.X;
        break;
    case VK_RIGHT:
        if (rowSelect || ctrl) tl.X += ctrl ? pageCols : 1;
        else ++cur.X;
        break;
    case VK_NEXT:
        if (ctrl) cur.Y = Layout(true).LastFull();
        else {
            // Cell and view move by the same amount, so the cell keeps its place on screen: with a
            // page of 10, top row 1 and current row 3 become 11 and 13.
            cur.Y += pageRows;
            tl.Y += pageRows;
        }
        break;
    case VK_PRIOR:
        if (ctrl) cur.Y = topLeft_.Y;
        else {
            cur.Y -= pageRows;
            tl.Y -= pageRows;
        }
        break;
    case VK_HOME:
        if (rowSelect || ctrl) cur.Y = fixedRows_;
        if (!rowSelect) cur.X = fixedCols_;
        break;
    case VK_END:
        if (rowSelect || ctrl) cur.Y = last.Y;
        if (!rowSelect) cur.X = last.X;
        break;
    case VK_TAB: {
        if (!(options_ & goTabs) || (Shift & ssAlt)) {
            handled = false;
            break;
        }
        // The next column with a tab stop, across rows.
        const bool back = Shift & ssShift;
        int c = cur.X, r = cur.Y;
        // The bound ends the search when no column has a tab stop. With 5 columns, 1 fixed, and 6
        // rows, 1 fixed, Tab from column 4 of row 2 wraps to column 1 of row 3; Shift+Tab from
        // column 1 of row 1 wraps to column 4 of row 5.
        for (int guard = 0; guard < colCount_ * 2; ++guard) {
            c += back ? -1 : 1;
            if (c >= colCount_) {
                c = fixedCols_;
                r = r + 1 < rowCount_ ? r + 1 : fixedRows_;
            } else if (c < fixedCols_) {
                c = colCount_ - 1;
                r = r - 1 >= fixedRows_ ? r - 1 : rowCount_ - 1;
            }
            if (TabStops(c)) break;
        }
        cur = {c, r};
        // Here Shift only meant backwards; left set, it would extend the selection at the
        // FocusCell call below.
        Shift &= ~unsigned(ssShift);
        break;
    }
    case VK_F2:
        EditorMode() ? void() : ShowEditor();
        break;
    default: handled = false; break;
    }
    if (!handled) return;
    // The inner max is needed because std::clamp requires its upper bound not to lie below the
    // lower one, which could happen if the last reachable cell came before the first unfixed one.
    cur.X = std::clamp(cur.X, fixedCols_, std::max(fixedCols_, last.X));
    cur.Y = std::clamp(cur.Y, fixedRows_, std::max(fixedRows_, last.Y));
    if (!(tl == topLeft_)) MoveTopLeft(tl.X, tl.Y);
    if (!(cur == current_)) {
        const bool extend = (Shift & ssShift) && (options_ & goRangeSelect);
        FocusCell(cur.X, cur.Y, !extend);
    }
    // The view, moved by a page, comes back to a current cell that refused the move or stayed
    // at the end; the keys that only scroll leave it.
    const bool scrollOnly = (ctrl && (Key == VK_UP || Key == VK_DOWN || Key == VK_LEFT || Key == VK_RIGHT)) ||
                            (rowSelect && (Key == VK_LEFT || Key == VK_RIGHT));
    if (!scrollOnly) ClampInView();
    Key = 0;
}

// ---------------------------------------------------------------- mouse

void TCustomGrid::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs)
{
    State = gsNormal;
    Index = -1;
    const TGridCoord cell = MouseCoord(X, Y);
    if (cell.X < 0) return;
    // Edges of columns in the fixed rows, edges of rows in the fixed columns.
    auto near = [&](const Axis& a, int pos, int& index, int& edge) {
        for (int i = 0; i < a.count; ++i) {
            const int s = a.Start(i);
            if (s < 0) continue;
            // A column starting at 64 with size 64 and a line of 1 has its edge at 64 + 64 + 0 =
            // 128, so X from 125 to 131 hits it. If two edges are that close together, the lower
            // index wins.
            const int e = s + a.Size(i) + a.line / 2;
            if (std::abs(pos - e) <= kSizingMargin) {
                index = i;
                edge = e;
                return true;
            }
            if (s > pos + kSizingMargin) break;
        }
        return false;
    };
    int edge = 0;
    if ((options_ & goColSizing) && cell.Y < fixedRows_ && near(Layout(false), X, Index, edge)) {
        State = gsColSizing;
        SizingPos = edge;
        // The distance from the mouse to the edge, added back during the drag so that the line
        // doesn't jump to the pointer: pressed at 126 on edge 128, it is 2.
        SizingOfs = edge - X;
    } else if ((options_ & goRowSizing) && cell.X < fixedCols_ && near(Layout(true), Y, Index, edge)) {
        State = gsRowSizing;
        SizingPos = edge;
        SizingOfs = edge - Y;
    }
}

// R2_NOT inverts the pixels, so drawing a second time at the same place and in the same direction
// erases the line. sizingLineShown_ flips with each call to record whether it is on screen.
void TCustomGrid::DrawSizingLine(int pos)
{
    if (!HandleAllocated()) return;
    HDC dc = Canvas()->Handle();
    const int old = SetROP2(dc, R2_NOT);
    const TRect c = ClientRect();
    if (gridState_ == gsColSizing) {
        MoveToEx(dc, pos, 0, nullptr);
        LineTo(dc, pos, c.Bottom);
    } else {
        MoveToEx(dc, 0, pos, nullptr);
        LineTo(dc, c.Right, pos);
    }
    SetROP2(dc, old);
    sizingLineShown_ = !sizingLineShown_;
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    clickedCurrent_ = false;
    // Focus in the editor counts as focus in the grid; taking it back here would disturb an edit
    // in progress.
    if (CanFocus() && !Focused() && !(inplaceEdit_ && inplaceEdit_->Focused())) {
        SetFocus();
        if (!Focused() && !(inplaceEdit_ && inplaceEdit_->Focused())) {  // the focus went elsewhere
            TCustomControl::MouseDown(Button, Shift, X, Y);
            return;
        }
    }
    if (Button == mbLeft && !(Shift & ssDouble)) {
        pressPos_ = {X, Y};
        TGridState st;
        int index, pos, ofs;
        CalcSizingState(X, Y, st, index, pos, ofs);
        if (st != gsNormal) {
            // Set before DrawSizingLine, which takes the line's direction from it.
            gridState_ = st;
            sizingIndex_ = index;
            sizingPos_ = pos;
            sizingOfs_ = ofs;
            DrawSizingLine(sizingPos_);
        } else {
            const TGridCoord cell = MouseCoord(X, Y);
            if (cell.X >= 0) {
                if (cell.Y < fixedRows_ && cell.X >= fixedCols_ && (options_ & goColMoving)) {
                    gridState_ = gsColMoving;
                    moveIndex_ = movePos_ = cell.X;
                } else if (cell.X < fixedCols_ && cell.Y >= fixedRows_ && (options_ & goRowMoving)) {
                    gridState_ = gsRowMoving;
                    moveIndex_ = movePos_ = cell.Y;
                } else if (cell.X >= fixedCols_ && cell.Y >= fixedRows_) {
                    // Compared before MoveCurrent changes current_. MouseUp uses the answer to
                    // open the editor only on a click on a cell that was current already.
                    clickedCurrent_ = cell == current_;
                    // Has to precede MoveCurrent: HideEditor stores the text in the cell at
                    // current_, which must still be the edited one.
                    if (!clickedCurrent_) HideEditor();
                    const bool extend = (Shift & ssShift) && (options_ & goRangeSelect);
                    MoveCurrent(cell.X, cell.Y, !extend, true);
                    gridState_ = gsSelecting;
                }
            }
        }
    }
    lastMouse_ = {X, Y};
    // A mouse held still outside the view sends no moves, so the timer keeps the scrolling going.
    // Sizing doesn't scroll and needs none.
    if (gridState_ == gsSelecting || gridState_ == gsColMoving || gridState_ == gsRowMoving) SetTimer(1, 60);
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::WMTimer(TWMTimer& m)
{
    if (m.TimerID() != 1) {
        TCustomControl::WMTimer(m);
        return;
    }
    const int X = lastMouse_.X, Y = lastMouse_.Y;
    const TRect c = ClientRect();
    const bool outside = X < 0 || Y < 0 || X >= c.Right || Y >= c.Bottom;
    switch (gridState_) {
    case gsSelecting:
        // Inside the client area MouseMove does the work; outside, each tick repeats the last
        // position and so reaches one cell further.
        if (outside) MouseMoveCell(X, Y);
        break;
    case gsColMoving:
    case gsRowMoving: {
        const bool cols = gridState_ == gsColMoving;
        const Axis a = Layout(!cols);
        const int pos = cols ? X : Y;
        int first = a.first;
        if (pos >= a.extent) ++first;
        else if (pos < a.FixedExtent()) --first;
        else break;
        if (cols) MoveTopLeft(first, topLeft_.Y);
        else MoveTopLeft(topLeft_.X, first);
        // The layout is taken again because MoveTopLeft may have changed the first visible index;
        // the drop target then sits at the edge the view scrolled towards.
        const Axis now = Layout(!cols);
        movePos_ = pos >= a.extent ? now.LastFull() : now.first;
        break;
    }
    default: KillTimer(1); break;
    }
}

void TCustomGrid::MouseMoveCell(int X, int Y)
{
    // Past an edge of the view the selection reaches one cell further, which scrolls.
    auto beyond = [](const Axis& a, int pos) {
        // With 20 rows, 1 fixed, first visible 5 and last full 12, a position past the far edge
        // gives 13 and one over the fixed row gives 4. Once the view is at its start, the fixed
        // row gives the first row; a place with no cell gives -1, which ends the move below.
        if (pos >= a.extent) return std::min(a.count - 1, a.LastFull() + 1);
        if (pos < a.FixedExtent() && a.first > a.fixed) return a.first - 1;
        const int at = a.At(pos);
        return at >= a.fixed ? at : (at >= 0 ? a.first : -1);
    };
    const TGridCoord cell{beyond(Layout(false), X), beyond(Layout(true), Y)};
    if (cell.X < fixedCols_ || cell.Y < fixedRows_) return;
    // Without goRangeSelect the drag carries the current cell along. With it, the last call passes
    // false, as MouseDown does when extending, so the selection grows instead. Staying on the
    // current cell does nothing.
    if (!(options_ & goRangeSelect) || (cell == current_)) {
        if (!(options_ & goRangeSelect) && !(cell == current_)) MoveCurrent(cell.X, cell.Y, true, true);
        return;
    }
    MoveCurrent(cell.X, cell.Y, false, true);
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y)
{
    lastMouse_ = {X, Y};
    switch (gridState_) {
    case gsSelecting:
        if (Shift & ssLeft) MouseMoveCell(X, Y);
        break;
    case gsColSizing:
    case gsRowSizing: {
        const int pos = (gridState_ == gsColSizing ? X : Y) + sizingOfs_;
        if (pos != sizingPos_) {
            // The line must be erased at its old position before sizingPos_ changes, or that
            // stroke would stay on screen.
            DrawSizingLine(sizingPos_);  // off
            sizingPos_ = pos;
            DrawSizingLine(sizingPos_);
        }
        break;
    }
    case gsColMoving:
    case gsRowMoving: {
        const bool cols = gridState_ == gsColMoving;
        // The threshold counts only while the target is still the starting place; after that small
        // moves are followed too.
        if (std::abs((cols ? X - pressPos_.X : Y - pressPos_.Y)) < kMoveThreshold && movePos_ == moveIndex_) break;
        const Axis a = Layout(!cols);
        const int at = a.At(cols ? X : Y);
        // Over a fixed cell or no cell, the last valid target is kept.
        if (at >= a.fixed) movePos_ = at;
        break;
    }
    default: break;
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    const TGridState st = gridState_;
    gridState_ = gsNormal;
    KillTimer(1);
    switch (st) {
    case gsColSizing:
    case gsRowSizing: {
        if (sizingLineShown_) DrawSizingLine(sizingPos_);
        const bool cols = st == gsColSizing;
        sizingPos_ = (cols ? X : Y) + sizingOfs_;
        const Axis a = Layout(!cols);
        const int start = a.Start(sizingIndex_);
        if (start >= 0) {
            // Reverses the edge sum in CalcSizingState. With the column at 64, pressed at 126 and
            // released at 146, the edge is 148 and the size 148 - 64 - 0 = 84, 20 more than
            // before. Dragging past the start gives 0, not a negative size.
            const int size = std::max(0, sizingPos_ - start - a.line / 2);
            if (cols) SetColWidths(sizingIndex_, size);
            else SetRowHeights(sizingIndex_, size);
        }
        break;
    }
    case gsColMoving:
        if (movePos_ >= 0 && movePos_ != moveIndex_) MoveColumn(moveIndex_, movePos_);
        break;
    case gsRowMoving:
        if (movePos_ >= 0 && movePos_ != moveIndex_) MoveRow(moveIndex_, movePos_);
        break;
    case gsSelecting:
        // A click on the current cell opens the editor.
        if (clickedCurrent_ && Button == mbLeft && (options_ & goEditing) && MouseCoord(X, Y) == current_)
            ShowEditor();
        break;
    default: break;
    }
    clickedCurrent_ = false;
    moveIndex_ = movePos_ = sizingIndex_ = -1;
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomGrid::WMCancelMode(TWMCancelMode& m)
{
    // Erased while gridState_ still names the sizing direction, which DrawSizingLine reads.
    if (sizingLineShown_) DrawSizingLine(sizingPos_);
    gridState_ = gsNormal;
    KillTimer(1);
    TCustomControl::WMCancelMode(m);
}

bool TCustomGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    if (TCustomControl::DoMouseWheelDown(Shift, MousePos)) return true;
    // The wheel moves the current row, not just the view. At the last row nothing moves, yet the
    // result is still true, so the wheel counts as handled.
    if (current_.Y < rowCount_ - 1) SetRow(current_.Y + 1);
    return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    if (TCustomControl::DoMouseWheelUp(Shift, MousePos)) return true;
    if (current_.Y > fixedRows_) SetRow(current_.Y - 1);
    return true;
}

// ---------------------------------------------------------------- focus

void TCustomGrid::WMSetFocus(TWMSetFocus& m)
{
    TCustomControl::WMSetFocus(m);
    InvalidateSelection(Selection());
    if (!inplaceEdit_ || WPARAM(inplaceEdit_) != m.WParam) {
        // Turned on before UpdateEdit, because CanEditShow refuses without it; this is how the
        // editor appears as soon as the grid gets the focus.
        if (options_ & goAlwaysShowEditor) editorMode_ = true;
        UpdateEdit();
    }
}

void TCustomGrid::WMKillFocus(TWMKillFocus& m)
{
    TCustomControl::WMKillFocus(m);
    InvalidateSelection(Selection());
}

}  // namespace platform
