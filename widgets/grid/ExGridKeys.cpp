// The grid's keyboard beyond moving and editing: check boxes, radio items and buttons by
// key, Home and End, select-all, the clipboard short-cuts, type-to-find, the characters
// typed on the grid, and the per-cell editing switch of the current cell.
#include <algorithm>
#include <cctype>

#include "base/Locale.h"
#include "platform/system/KeyState.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/FloatingFooter.h"
#include "widgets/html/HtmlText.h"

using namespace platform;

namespace grid {

// Handles keys and typed characters around the base grid's own handling. KeyDownFirst returns true
// when it has used a key up, and KeyDownAfter compares the current cell with its place before the
// key to extend row and column marks, then runs the clipboard keys and select-all. WMChar filters
// or replaces a character before handing it to the base grid, and TypeToFind uses characters as a
// search while the grid is not editing. They share goEditing in Options(): F2 or typing can switch
// it on under RangeSelectAndEdit, and SwitchEditing turns it off and on with the cell.
bool TExStringGrid::KeyDownFirst(Word& Key, TShiftState Shift)
{
    const bool ctrl = Shift & ssCtrl, shift = Shift & ssShift, alt = Shift & ssAlt;
    edit_.DropMouseCaret();  // a key opens editors with their own caret
    if (Key == VK_F2 && MouseActions.RangeSelectAndEdit && !(Options() & goEditing)) SetOptions(Options() | goEditing);
    const int rc = GetRealCol();
    // F2 on a cell with form controls goes to its first control.
    if (Key == VK_F2 && !shift && !ctrl && !alt && EnableHTML && !html::GetNextControlID(GetCellEx(rc, Row()), "").empty()) {
        AdvanceHTMLEdit(Col(), Row(), "");
        Key = 0;
        return true;
    }
    const TPoint b = BaseCell(rc, Row());
    if ((Key == VK_RETURN || Key == VK_SPACE) && HasStaticEdit(b.X, b.Y)) {
        // Goes in as what the grid allows and comes back as what the cell allows: despite the name
        // GetCellReadOnly, true means that the cell may be changed.
        bool can = (Options() & goEditing) || MouseActions.RangeSelectAndEdit;
        if (can) GetCellReadOnly(b.X, b.Y, can);
        if (can) {
            TCellGraphic* g = GetCellGraphic(b.X, b.Y);
            // Space toggles, and the state is read back afterwards so that the event reports the
            // new one. Enter toggles nothing and can only press a button.
            if (Key == VK_SPACE && HasCheckBox(b.X, b.Y) && ToggleCheck(b.X, b.Y, true)) {
                bool state = false;
                GetCheckBoxState(b.X, b.Y, state);
                if (OnCheckBoxClick) OnCheckBoxClick(this, Col(), Row(), state);
            } else if (Key == VK_SPACE && IsRadio(b.X, b.Y) && ToggleRadio(b.X, b.Y, true)) {
                int idx = -1;
                GetRadioIdx(b.X, b.Y, idx);
                if (OnRadioClick) OnRadioClick(this, Col(), Row(), idx);
            } else if (HasButton(b.X, b.Y) && OnButtonClick) OnButtonClick(this, Col(), Row());
            (void)g;
            RepaintCell(Col(), Row());
        }
    }
    // Home and End to the first and last row or column.
    if ((Key == VK_HOME || Key == VK_END) && !ctrl && !alt && !(FixedRowAlways() && RowCount() == 1)) {
        const bool home = Key == VK_HOME;
        if (Navigation.HomeEndKey == heFirstLastRow) {
            int r = FixedRows();
            if (!home) {
                r = RowCount() - 1 - FixedFooters();
                // End stops one row short of a visible floating footer, but not above the first
                // normal row: with 20 rows and no fixed footers it goes to row 18.
                if (FloatingFooter().Visible() && RowCount() > 2) r = std::max(FixedRows(), r - 1);
            }
            if (r >= FixedRows() && r < RowCount()) {
                const TRect base = ShownBlock(Col(), r);
                FocusCell(base.Left, base.Top, !(shift && (Options() & goRangeSelect)));
                if (MouseActions.DisjunctRowSelect) {
                    ClearRowSelect();
                    SetRowSelect(Row(), true);
                }
            }
            // The key is used up here, so OnKeyDown is called by hand, and before Key is cleared
            // so that the handler still sees it.
            if (OnKeyDown) OnKeyDown(this, Key, Shift);
            Key = 0;
            return true;
        }
        if (Options() & goRowSelect) {
            const int c = home ? FixedCols() : ColCount() - 1 - FixedRightCols();
            if (c >= FixedCols()) {
                // End brings the last normal column to the right of the view: column 29 with eight
                // visible makes 22 the leftmost.
                SetLeftCol(home ? FixedCols() : std::max(FixedCols(), c - VisibleColCount() + 1));
                const TRect b = ShownBlock(c, Row());
                FocusCell(b.Left, b.Top, true);
            }
            Key = 0;
            return true;
        }
    }
    return false;
}

void TExStringGrid::KeyDownAfter(Word Key, TShiftState Shift, TPoint CellBefore, int LeftBefore)
{
    const bool ctrl = Shift & ssCtrl, shift = Shift & ssShift, alt = Shift & ssAlt;
    // Disjunct row (column) selection follows the navigation keys; Space toggles.
    const bool nav = Key >= VK_PRIOR && Key <= VK_DOWN;
    if (MouseActions.DisjunctRowSelect && (nav || Key == VK_SPACE)) {
        if (Key == VK_SPACE) SetRowSelect(Row(), !GetRowSelect(Row()));
        else {
            if (!shift && !ctrl) ClearRowSelect();
            // With Shift the marks made earlier stay and the whole way is added: Page Down from
            // row 4 to row 9 marks 4 to 9, both ends included.
            if (shift)
                for (int r = std::min(CellBefore.Y, Row()); r <= std::max(CellBefore.Y, Row()); ++r) SetRowSelect(r, true);
            else SetRowSelect(Row(), true);
        }
        Invalidate();
    }
    if (MouseActions.DisjunctColSelect && (nav || Key == VK_SPACE)) {
        if (Key == VK_SPACE) SetColSelect(Col(), !GetColSelect(Col()));
        else {
            if (!shift && !ctrl) ClearColSelect();
            if (shift)
                for (int c = std::min(CellBefore.X, Col()); c <= std::max(CellBefore.X, Col()); ++c) SetColSelect(c, true);
            else SetColSelect(Col(), true);
        }
        Invalidate();
    }
    // Moving up or down with whole rows selected may scroll sideways, so the left column from
    // before the key is put back.
    if ((Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN) && (Options() & goRowSelect) &&
        Navigation.KeepHorizScroll)
        SetLeftCol(LeftBefore);
    if (Navigation.AllowClipboardShortCuts && !EditorMode()) {
        // Without a handler the action is allowed; a handler can refuse it by clearing the flag.
        auto ask = [&](const std::function<void(TObject*, bool&)>& ev) {
            bool allow = true;
            if (ev) ev(this, allow);
            return allow;
        };
        if ((ctrl && Key == 'X') || (shift && Key == VK_DELETE)) {
            if (ask(OnClipboardCut)) CutSelectionToClipboard();
        } else if ((ctrl && Key == 'V') || (shift && Key == VK_INSERT)) {
            if (ask(OnClipboardPaste)) PasteSelectionFromClipboard();
        } else if (ctrl && (Key == 'C' || Key == VK_INSERT)) {
            if (ask(OnClipboardCopy)) CopySelectionToClipboard();
        }
    }
    if (ctrl && !alt && Key == 'A' && (Options() & (goRowSelect | goRangeSelect))) {
        const int right = ColCount() - 1 - FixedRightCols(), bottom = RowCount() - 1 - FixedFooters();
        // In a grid without normal cells the far corner would lie before the first one, so nothing
        // is selected then.
        if (right >= FixedCols() && bottom >= FixedRows()) SetSelection(TGridRect{FixedCols(), FixedRows(), right, bottom});
    }
}

void TExStringGrid::WMChar(TWMChar& m)
{
    // A character the 8-bit page lacks comes as '?' with its UTF-16 code beside it: a wide
    // editor it opens takes that code.
    typedWide_ = char16_t(m.WParamHi());
    unsigned char ch = (unsigned char)m.CharCode();
    // These are the control characters that Ctrl+C, Ctrl+V and Ctrl+X produce. KeyDownAfter deals
    // with those keys, so the characters must not reach an editor as text.
    if (Navigation.AllowClipboardShortCuts && GetKeyState(VK_CONTROL) < 0 && (ch == 3 || ch == 22 || ch == 24)) return;
    if (ExcelStyleDecimalSeparator && ch == '.' && (m.LParam & (LPARAM(1) << 22)))
        ch = (unsigned char)base::FormatSettings().DecimalSeparator;
    const int rc = GetRealCol();
    const TPoint b = BaseCell(rc, Row());
    // Cells edited by key and mouse take no characters but Enter.
    if (HasStaticEdit(b.X, b.Y) && ch != 13) return;
    if (MouseActions.RangeSelectAndEdit && ch != 9 && IsEditable(rc, Row()) && !(Options() & goEditing))
        SetOptions(Options() | goEditing);
    // OnKeyPress sees Backspace and the printable characters. The handler may put another
    // character in its place, which is written back into the message below, or set zero to swallow
    // it.
    if ((Options() & goEditing) && (ch == 8 || ch >= 32)) {
        char k = char(ch);
        if (OnKeyPress) OnKeyPress(this, k);
        if (!k) return;
        ch = (unsigned char)k;
    }
    m.SetCharCode(ch);
    TBaseGrid::WMChar(m);
}

// The result says whether the key was taken, not whether a row was found. In incremental mode "a"
// and then "b" looks for rows beginning with AB; otherwise the last key alone counts. When nothing
// matches, SearchText is cleared, so the next key starts a new search.
bool TExStringGrid::TypeToFind(char Key)
{
    if ((Options() & goEditing) || !Navigation.AutoGotoWhenSorted) return false;
    if (Navigation.AutoGotoIncremental) {
        if (Key == 8) {
            if (!SearchText.empty()) SearchText.pop_back();
        } else SearchText += Key;
    } else SearchText = std::string(1, Key);
    std::string key = SearchText;
    std::transform(key.begin(), key.end(), key.begin(), [](char c) { return char(std::toupper((unsigned char)c)); });
    // An empty key would match the first row it is compared with, so Backspace on the last
    // character leaves the current row alone.
    if (key.empty()) return true;
    const int c = RemapColInv(SortSettings().Column);
    for (int r = FixedRows(); r < RowCount() - FixedFooters(); ++r) {
        // A sort column without a display place gives a negative c, and the current column is
        // searched instead.
        std::string t = GetCellEx(RemapCol(c >= 0 ? c : Col()), r);
        std::transform(t.begin(), t.end(), t.begin(), [](char ch) { return char(std::toupper((unsigned char)ch)); });
        if (t.compare(0, key.size(), key) == 0) {
            SetRowEx(r);
            return true;
        }
    }
    SearchText.clear();
    return true;
}

// Repaints the header cells of the old and the new position, because IsActiveHeader colours them
// by the current cell.
void TExStringGrid::UpdateActiveCells(int OldCol, int OldRow, int NewCol, int NewRow)
{
    RepaintCell(OldCol, 0);
    RepaintCell(0, OldRow);
    RepaintCell(NewCol, 0);
    RepaintCell(0, NewRow);
}

bool TExStringGrid::SwitchEditing(int ACol, int ARow)
{
    // goEditing follows the target: off on a read-only cell, back on an editable one.
    const int rc = RemapCol(ACol);
    const TPoint b = BaseCell(rc, ARow);
    if (HasStaticEdit(b.X, b.Y)) {
        bool can = true;
        GetCellReadOnly(b.X, b.Y, can);
        EditingSwitchedOff = false;
        if (!(Options() & goEditing) && can) SetOptions(Options() | goEditing);
        return can;
    }
    // EditingSwitchedOff records that goEditing was on and was taken away below for a read-only
    // cell. Without that record a grid that does not allow editing would look the same, and it
    // must not be switched on here.
    bool can = (Options() & goEditing) || EditingSwitchedOff;
    if (!can) return false;
    GetCellReadOnly(b.X, b.Y, can);
    if (can) {
        const bool was = EditingSwitchedOff;
        EditingSwitchedOff = false;
        if (was && !(Options() & goEditing)) {
            if (!ValidatePending()) InitValidate(ACol, ARow);
            SetOptions(Options() | goEditing);
        }
    } else if (Options() & goEditing) {
        EditingSwitchedOff = true;
        SetOptions(Options() & ~goEditing);
    }
    return can;
}

}  // namespace grid
