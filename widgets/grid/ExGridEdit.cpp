// The grid's in-place editing: when the editor may open, validation of the typed value,
// the editing keys, and the moves after Enter and Tab.
#include <algorithm>
#include <utility>

#include "base/Checked.h"
#include "base/ScopeGuard.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExGridCheck.h"
#include "widgets/grid/ExGridUndo.h"
#include "widgets/grid/ExInplaceEdit.h"
#include "widgets/grid/ExUtil.h"
#include "widgets/html/HtmlText.h"

using namespace platform;

namespace grid {

namespace {

// One cell back along a line, or to the end of the line before (the last line from the first).
void StepBack(int& along, int& across, int firstAlong, int endAlong, int firstAcross, int endAcross)
{
    if (along > firstAlong) {
        --along;
        return;
    }
    along = endAlong - 1;
    across = across > firstAcross ? across - 1 : endAcross - 1;
}

// Past a cell of the given extra span, or to the start of the next line; true when it
// wrapped past the last line to the first.
bool StepOn(int& along, int& across, int span, int firstAlong, int endAlong, int firstAcross, int endAcross)
{
    if (along + span + 1 < endAlong) {
        along += span + 1;
        return false;
    }
    along = firstAlong;
    if (across + 1 < endAcross) {
        ++across;
        return false;
    }
    across = firstAcross;
    return true;
}

}  // namespace

bool TExStringGrid::IsTextEditorType(TEditorType t)
{
    switch (t) {
    case edNormal: case edNumeric: case edPositiveNumeric: case edFloat: case edCapital: case edMixedCase:
    case edPassword: case edLowerCase: case edUpperCase: return true;
    default: return false;
    }
}

bool TExStringGrid::IsEditable(int ACol, int ARow)
{
    if (!(Options() & goEditing) && !MouseActions.RangeSelectAndEdit && !EditingSwitchedOff) return false;
    const TPoint b = BaseCell(ACol, ARow);
    bool can = true, fixed = false;
    GetCellReadOnly(b.X, b.Y, can);
    if (!can) return false;
    GetCellFixed(b.X, b.Y, fixed);
    return !fixed;
}

bool TExStringGrid::IsPassword(int ACol, int ARow)
{
    bool pw = false;
    GetCellPassword(ACol, ARow, pw);
    return pw;
}

TInplaceEdit* TExStringGrid::CreateEditor() { return new TExInplaceEdit(this); }

bool TExStringGrid::CanEditShow()
{
    if (Validating() || hidingControl_) return false;
    if (EditActive() && !IsTextEditorType(ActiveEditorType())) return false;  // a control is open
    if (!TBaseGrid::CanEditShow()) return false;
    const int c = RemapCol(Col());
    const TPoint b = BaseCell(c, Row());
    if (!EditActive()) {
        if (HasStaticEdit(b.X, b.Y) || !IsEditable(c, Row())) return false;
        TEditorType t = edNormal;
        GetCellEditor(b.X, b.Y, t);
        if (!IsTextEditorType(t)) {
            // An editor control over the cell; the text editor stays hidden.
            if (!HasEditControl(t)) return false;
            edit_.Choose(t, GetCurrentCell());
            InitValidate(Col(), Row());
            edit_.Begin();
            ShowEditControl(RemapColInv(b.X), b.Y);
            return false;
        }
        edit_.Choose(t, GetCurrentCell());
        InitValidate(Col(), Row());
    }
    edit_.Begin();
    return true;
}

void TExStringGrid::InitValidate(int ACol, int ARow)
{
    std::string text = GetCellEx(RemapCol(ACol), ARow);
    std::u16string wide = DecodeWideStr(text);
    edit_.Target(ACol, ARow, std::move(text), std::move(wide));
}

bool TExStringGrid::Validate(const std::function<void(int c, int r, bool& valid)>& judge)
{
    return edit_.Commit([&] {
        bool valid = true;
        // A record whose row went while it was edited has nothing left to judge.
        if (ValidateRow() >= 0 && ValidateCol() >= 0) judge(RemapCol(ValidateCol()), ValidateRow(), valid);
        return valid;
    });
}

bool TExStringGrid::JudgedCell(int& c, int& r) const
{
    if (ValidateRow() < 0) return false;
    if (ValidateCol() >= 0) c = RemapCol(ValidateCol());
    else if (edit_.HiddenCol() >= 0) c = edit_.HiddenCol();  // hidden meanwhile: its real column
    else return false;
    r = ValidateRow();
    return true;
}

bool TExStringGrid::ValidateCell(const std::string& Value) { return JudgeValue(Value, false); }

bool TExStringGrid::ValidateCellWide(const std::u16string& Value) { return JudgeValue(EncodeWideStr(Value), true); }

bool TExStringGrid::JudgeValue(const std::string& Value, bool Wide)
{
    return Validate([&](int c, int r, bool& valid) {
        if (Wide ? DecodeWideStr(Value) == ValidateOldWideText() : Value == ValidateOldText()) return;
        std::string v = Value;
        if (!Wide && cellChecker_ && cellChecker_->AutoCorrect) v = cellChecker_->Correct(c, r, v);
        const std::string judgedText = GetCellEx(c, r);
        if (!Wide) {
            if (OnCellValidate) OnCellValidate(this, c, r, v, valid);
        } else {
            std::u16string w = DecodeWideStr(v);
            if (OnCellValidateWide) OnCellValidateWide(this, c, r, w, valid);
            if (OnCellValidate && JudgedCell(c, r)) {
                // The narrow handler sees the text on the 8-bit page; a change it makes is taken.
                const std::string narrow = WideToAnsi(w);
                std::string s = narrow;
                OnCellValidate(this, c, r, s, valid);
                if (s != narrow) w = AnsiToWide(s);
            }
            if (w != DecodeWideStr(Value)) v = EncodeWideStr(w);
        }
        if (!JudgedCell(c, r)) {
            // The handlers' operations took the record or its column away, or hid the record.
            if (valid) KeepInHiddenRecord(judgedText, v);
            return;
        }
        if (GetCellEx(c, r) != judgedText) {
            JudgedText(GetCellEx(c, r));  // the handler's own operation wrote the cell last
            return;
        }
        if (!Wide && cellChecker_ && cellChecker_->AutoMarkError) v = cellChecker_->MarkError(c, r, v);
        const std::string before = GetCellEx(c, r);
        // Refused as typed, the cell keeps its text; refused with the handler's text, it takes that.
        if (valid || v != Value) {
            if (Wide) SetWideCells(c, r, DecodeWideStr(v));
            else if (valid) UpdateEditingCell(c, r, v);
            else SetCellEx(c, r, v);
        }
        if (valid && UndoRedo && before != v) UndoRedo->RegisterChange(c, RemapRowInv(r), before, v);
        CellsChanged(TRect{c, r, c, r});
        JudgedText(GetCellEx(c, r));
    });
}

void TExStringGrid::JudgedText(const std::string& Stored)
{
    edit_.Judged(Stored);
    edit_.JudgedWide(DecodeWideStr(Stored));
}

void TExStringGrid::KeepInHiddenRecord(const std::string& judgedText, const std::string& value)
{
    const int col = ValidateCol();
    if (col < 0 || !edit_.HiddenRecord()) return;
    const int c = RemapCol(col);
    for (const auto& h : indexMap_.HiddenRows())
        if (h.get() == edit_.HiddenRecord() && c < h->Items().Count() && h->Items()[c] == judgedText)
            h->Items().Put(c, value);
}

void TExStringGrid::UpdateEditingCell(int ACol, int ARow, const std::string& Value)
{
    if (!InStore(ACol, ARow)) throw EExGridError("Cell index out of range");
    const bool was = std::exchange(editorWriting_, true);
    base::ScopeExit back([&] { editorWriting_ = was; });
    if (!IsHiddenColumn(ACol)) SetEditText(RemapColInv(ACol), ARow, Value);
    SetCellEx(ACol, ARow, Value);
}

void TExStringGrid::RestoreCache()
{
    const bool was = std::exchange(editorWriting_, true);
    base::ScopeExit back([&] { editorWriting_ = was; });
    SetCellEx(GetRealCol(), Row(), EditStartText());
    RepaintCell(Col(), Row());
}

bool TExStringGrid::CommitEdit()
{
    if (EditActive() && !IsTextEditorType(ActiveEditorType())) return CommitEditControl();
    TInplaceEdit* ed = InplaceEditor();
    if (!ed || !ed->Visible() || advance_.discarding) return true;
    if (Validating()) return false;
    if (!EditActive()) {
        // Shown without an editing of its own: it edits the current cell.
        InitValidate(Col(), Row());
        edit_.Begin();
    }
    // The edited cell, wherever rows have carried its record since the editor opened.
    int c = ValidateCol(), r = ValidateRow();
    if (c < 0 || r < 0) return true;  // its record is gone: nothing to judge
    const std::string text = ed->Text();
    if (text == GetEditText(c, r)) return true;  // unchanged: nothing to judge
    const std::string before = GetCellEx(RemapCol(c), r);
    edit_.Offer();
    const bool kept = ValidateCell(text);
    c = ValidateCol();
    r = ValidateRow();
    const bool there = c >= 0 && r >= 0;
    if (kept) {
        if (there && ed->Text() != GetEditText(c, r)) ed->SetText(GetEditText(c, r));
        return true;
    }
    // Refused: the cell keeps its text; the editor keeps the value (or the handler's) to mend.
    if (there && GetCellEx(RemapCol(c), r) != before) ed->SetText(GetEditText(c, r));
    if (HandleAllocated() && CanFocus() && ed->Visible() && !focusBackLater_) ed->SetFocus();
    return false;
}

void TExStringGrid::TextEditorClosed(const std::string& Text)
{
    if (destroying_) return;
    EditProgress(Text, TPoint{-1, -1}, -1);
    DoneEditing();
}

void TExStringGrid::CancelInplaceEdit()
{
    TInplaceEdit* ed = InplaceEditor();
    if (!ed || !ed->Visible()) return;
    // The editor closes without judging anything; the cell, never written while it was
    // open, keeps its text: nothing is restored, so nothing can land on another record.
    const bool hadFocus = ed->Focused();
    advance_.discarding = true;
    {
        base::ScopeExit done([this] { advance_.discarding = false; });
        if (ValidateCol() >= 0 && ValidateRow() >= 0) ed->SetText(GetEditText(ValidateCol(), ValidateRow()));
        TBaseGrid::HideEditor();
    }
    edit_.Cancel();
    if (hadFocus && CanFocus()) SetFocus();
    TextEditorClosed(ed->Text());
}

TExStringGrid::TRowsChange::TRowsChange(TExStringGrid& g) : g_(g)
{
    if (g_.rowsChanging_++ == 0) g_.EndEditForRows();
}

TExStringGrid::TRowsChange::~TRowsChange()
{
    // the rows the nodes cover, the user's and the filter's hide; the others show
    if (g_.rowsChanging_ == 1) g_.SettleHiddenRows();
    if (--g_.rowsChanging_ != 0) return;
    g_.MendBlocks();  // rows or columns that went, moved or hid may have cut a merged block
    if (g_.Validating()) g_.FollowJudgedCell();
}

TExStringGrid::TCellsChange::TCellsChange(TExStringGrid& g, const TRect& R)
{
    if (g.EditOpenIn(R)) change_.emplace(g);
}

bool TExStringGrid::EditOpenIn(const TRect& R)
{
    if (rowsChanging_ > 0 || Validating() || destroying_) return false;
    int c = 0, r = 0;
    TInplaceEdit* ed = InplaceEditor();
    if (EditActive()) {
        if (!JudgedCell(c, r)) return false;
    } else if (ed && ed->Visible()) {
        c = GetRealCol();
        r = Row();
    } else {
        return false;
    }
    // The edited cell with the block it heads.
    const TPoint b = BaseCell(c, r), span = CellSpan(b.X, b.Y);
    return b.X <= R.Right && b.X + std::max(0, span.X) >= R.Left && b.Y <= R.Bottom && b.Y + std::max(0, span.Y) >= R.Top;
}

void TExStringGrid::CellWriting(int ACol, int ARow)
{
    if (editorWriting_) return;
    const TCellsChange change(*this, TRect{ACol, ARow, ACol, ARow});
}

void TExStringGrid::FollowJudgedCell()
{
    const int c = ValidateCol(), r = ValidateRow();
    if (c < 0 || r < 0 || c >= ColCount() || r >= RowCount()) return;
    // An editor control stays where it was put: over the cell under its corner.
    TWinControl* ctl = EditActive() && !IsTextEditorType(ActiveEditorType()) ? EditorControl() : nullptr;
    if (ctl && !ctl->Visible()) ctl = nullptr;
    int oc = -1, orow = -1;
    if (ctl) MouseToCell(ctl->Left() + 2, ctl->Top() + 2, oc, orow);
    const TRect was = oc >= 0 && orow >= 0 ? CellRect(oc, orow) : TRect{};
    if (c != Col() || r != Row()) PlaceCurrent(c, r);
    const TRect now = CellRect(c, r);
    if (!ctl || IsRectEmpty(was) || IsRectEmpty(now) || (oc == c && orow == r)) return;
    ctl->SetBounds(ctl->Left() + now.Left - was.Left, ctl->Top() + now.Top - was.Top,
                   ctl->Width() + now.Width() - was.Width(), ctl->Height() + now.Height() - was.Height());
}

void TExStringGrid::EndEditForRows()
{
    if (Validating()) return;  // the judge's own operation: the edited cell follows its record
    TInplaceEdit* ed = InplaceEditor();
    const bool textShown = ed && ed->Visible();
    if (!textShown && !EditActive()) return;
    const bool hadFocus = textShown && ed->Focused();
    if (EditorMode()) HideInplaceEdit();
    else if (EditActive() && !IsTextEditorType(ActiveEditorType())) HideEditControl(Col(), Row());
    if (ed && ed->Visible()) CancelInplaceEdit();
    if (hadFocus && CanFocus()) SetFocus();
}

void TExStringGrid::UpdateText()
{
    // The cell is written only by validation; the editor's changes are reported.
    TInplaceEdit* ed = InplaceEditor();
    if (ed && ed->Visible() && OnEditChange) OnEditChange(this, GetRealCol(), Row(), ed->Text());
}

void TExStringGrid::HideEditor()
{
    // The judge's own operation: the editor stays, to follow the judged cell.
    if (Validating() && rowsChanging_ > 0) return;
    TInplaceEdit* ed = InplaceEditor();
    const bool textShown = ed && ed->Visible();
    if (EditActive() && !IsTextEditorType(ActiveEditorType())) HideEditControl(Col(), Row());
    else CommitEdit();
    TBaseGrid::HideEditor();
    // A value still due (refused) goes with the editor.
    edit_.Close();
    if (textShown && !ed->Visible()) TextEditorClosed(ed->Text());
}

void TExStringGrid::ShowEditor()
{
    TBaseGrid::ShowEditor();
    // A check box, a radio group, a button or a read-only cell opens no editor: the mode goes too.
    const int c = RemapCol(Col());
    const TPoint b = BaseCell(c, Row());
    if (EditorMode() && !EditActive() && (HasStaticEdit(b.X, b.Y) || !IsEditable(c, Row()))) TBaseGrid::HideEditor();
}

bool TExStringGrid::CloseTextEditorHere()
{
    // A refused value keeps the editor open to be mended.
    if (!CommitEdit()) return false;
    HideInplaceEdit();
    if (CanFocus()) SetFocus();
    return true;
}

void TExStringGrid::ShowInplaceEdit()
{
    const TPoint b = BaseCell(GetRealCol(), Row());
    if (!HasStaticEdit(b.X, b.Y)) ShowEditor();
}

void TExStringGrid::HideInplaceEdit()
{
    if (!EditorMode()) return;
    HideEditor();
    SelectCell(Col(), Row());
}

void TExStringGrid::DoneEditing()
{
    if (OnEditingDone) OnEditingDone(this);
}

bool TExStringGrid::SelectCell(int ACol, int ARow)
{
    if (ACol < 0 || ARow < 0) return false;
    const bool moving = ACol != Col() || ARow != Row();
    if (moving && !CommitEdit()) return false;
    bool allow = true;
    if (ARow != Row() && OnRowChanging) OnRowChanging(this, Row(), ARow, allow);
    if (ACol != Col() && OnColChanging) OnColChanging(this, Col(), ACol, allow);
    if (moving && !advance_.Advancing && OnCellChanging) OnCellChanging(this, Row(), Col(), ARow, ACol, allow);
    if (!allow || (ACol == 0 && !indexMap_.Nodes().empty() && !(Options() & goRowSelect))) return false;
    const int oldCol = Col(), oldRow = Row();
    // Editing follows the cell that becomes current: a refused target leaves it as it is.
    if (moving && IsFixed(ACol, ARow)) return false;
    if (moving) SwitchEditing(ACol, ARow);
    if (!TBaseGrid::SelectCell(ACol, ARow)) {
        if (moving) SwitchEditing(oldCol, oldRow);
        return false;
    }
    if (moving && !RowIndicator().Empty() && FixedCols() > 0) {
        RepaintCell(0, oldRow);
        RepaintCell(0, ARow);
    }
    if (ActiveCellShow() && moving) UpdateActiveCells(oldCol, oldRow, ACol, ARow);
    if (ARow != lastReportedRow_ && OnRowUpdate && updateCount_ == 0 && moving) {
        const int last = lastReportedRow_;
        lastReportedRow_ = ARow;
        OnRowUpdate(this, last, ARow);
    }
    if (moving) edit_.Entered(GetCellEx(RemapCol(ACol), ARow));
    return true;
}

// ---------------------------------------------------------------- keys

void TExStringGrid::KeyDown(Word& Key, TShiftState Shift)
{
    const int leftBefore = LeftCol();
    const TPoint before{Col(), Row()};
    if (KeyDownFirst(Key, Shift)) return;
    const Word key = Key;
    GridKeyDown(Key, Shift);
    KeyDownAfter(key, Shift, before, leftBefore);
}

void TExStringGrid::GridKeyDown(Word& Key, TShiftState Shift)
{
    if (Key == VK_TAB && (Options() & goTabs) && !(Shift & ssAlt)) {
        TabEdit(Shift & ssShift);
        Key = 0;
        return;
    }
    const bool plainArrow = (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN) && !(Shift & ssCtrl);
    const int endCol = ColCount() - FixedRightCols(), endRow = RowCount() - FixedFooters();
    const bool upDown = plainArrow && (Key == VK_UP || Key == VK_DOWN) && !(Shift & (ssShift | ssAlt));
    if (upDown && EditorMode()) {
        // Up on the first normal row, Down on the last: no cell to go to, yet the text
        // editor's value is judged and the editor closes as on the rows between. With
        // AppendOnArrowDown, Down on the last one goes on to the row it appends.
        const int r = Row() + (Key == VK_UP ? -1 : 1);
        const bool append = Key == VK_DOWN && Navigation.AppendOnArrowDown && r == endRow;
        if ((r < FixedRows() || r >= endRow) && (!CloseTextEditorHere() || !append)) {
            Key = 0;
            return;
        }
    }
    // In row-select mode Left and Right scroll: no cell to skip to.
    const bool scrolls = (Options() & goRowSelect) && (Key == VK_LEFT || Key == VK_RIGHT);
    if (Navigation.SkipFixedCells && plainArrow && !scrolls) {
        // Over neighbours that answer fixed to the next cell that does not, or nowhere.
        const int dx = Key == VK_LEFT ? -1 : Key == VK_RIGHT ? 1 : 0, dy = Key == VK_UP ? -1 : Key == VK_DOWN ? 1 : 0;
        const TRect from = ShownBlock(Col(), Row());  // the neighbour is past the current block
        int c = dx > 0 ? from.Right + 1 : dx < 0 ? from.Left - 1 : Col();
        int r = dy > 0 ? from.Bottom + 1 : dy < 0 ? from.Top - 1 : Row();
        if (c >= FixedCols() && c < endCol && r >= FixedRows() && r < endRow && IsFixed(c, r)) {
            while (c >= FixedCols() && c < endCol && r >= FixedRows() && r < endRow && IsFixed(c, r)) {
                c += dx;
                r += dy;
            }
            if (c >= FixedCols() && c < endCol && r >= FixedRows() && r < endRow) {
                const TRect b = ShownBlock(c, r);
                FocusCell(b.Left, b.Top, !((Shift & ssShift) && (Options() & goRangeSelect)));
            }
            else if (upDown && EditorMode()) CloseTextEditorHere();
            Key = 0;
            return;
        }
    }
    if (Key == VK_F2 && !EditorMode() && html::HasHTMLControl(GetCellEx(GetRealCol(), Row()))) {
        // F2 on a cell with form controls goes to its first control.
        AdvanceHTMLEdit(Col(), Row(), "");
        Key = 0;
        return;
    }
    const bool plain = !(Shift & (ssCtrl | ssShift | ssAlt));
    const int lastNormal = RowCount() - 1 - FixedFooters();
    // On the last normal row, also from a merged block that reaches down to it.
    if (Key == VK_DOWN && plain && Navigation.AppendOnArrowDown && ShownBlock(Col(), Row()).Bottom == lastNormal &&
        !EditorMode())
        DoAppendRow();
    if (Key == VK_INSERT && plain && Navigation.AllowInsertRow && !EditorMode()) {
        if (QueryInsertRow(Row())) {
            if (fixed_.fixedRowAlways && lastNormal < FixedRows()) {
                // Only the kept fixed row: the new row goes under it, never above the header.
                DoInsertRow(RowCount() - FixedFooters());
                SetRow(FixedRows());
            } else if (Navigation.InsertPosition == pInsertBefore) DoInsertRow(Row());
            else {
                DoInsertRow(Row() + 1);
                SetRow(Row() + 1);
            }
            CalcFooter(-1);
        }
        Key = 0;
        return;
    }
    if (Key == VK_DELETE && !(Shift & ssAlt) && Navigation.AllowDeleteRow && !EditorMode() &&
        lastNormal >= FixedRows()) {
        bool allow = true;
        if (OnCanDeleteRow) OnCanDeleteRow(this, Row(), allow);
        if (allow) {
            DoDeleteRow(Row());
            InitValidate(Col(), Row());
            CalcFooter(-1);
        }
        Key = 0;
        return;
    }
    TBaseGrid::KeyDown(Key, Shift);
}

void TExStringGrid::KeyPress(char& Key)
{
    TInplaceEdit* ed = InplaceEditor();
    const bool editing = ed && ed->Visible();
    if (Key == 27) {
        if (editing) CancelInplaceEdit();
        Key = 0;
        return;
    }
    if (!editing && ((unsigned char)Key >= 32 || Key == 8) && TypeToFind(Key)) {
        Key = 0;
        return;
    }
    const TPoint b = BaseCell(GetRealCol(), Row());
    if (Key == '\r' && !editing && Focused() && HasStaticEdit(b.X, b.Y)) {
        AdvanceEdit(Col(), Row(), false, false, true, false);
        Key = 0;
        return;
    }
    if (Key == '\r' && editing) {
        if (!CommitEdit()) {
            Key = 0;
            return;
        }
        HideEditor();
        AdvanceEdit(Col(), Row(), false, false, !(GetKeyState(VK_SHIFT) < 0), false);
        Key = 0;
        return;
    }
    TBaseGrid::KeyPress(Key);
}

// ---------------------------------------------------------------- moving the editing cell

int TExStringGrid::FixedColsVis() const { return FixedCols() == 0 && !indexMap_.Nodes().empty() ? 1 : FixedCols(); }

int TExStringGrid::NumFixedRightVis() const
{
    if (NumHiddenColumns() == 0) return FixedRightCols();
    int n = 0;
    const int all = ColCount() + NumHiddenColumns();
    for (int c = all - FixedRightCols(); c < all; ++c) n += !IsHiddenColumn(c);
    return n;
}

void TExStringGrid::AdvanceEdit(int ACol, int ARow, bool Force, bool OpenEditor, bool Forward, bool Recursive)
{
    AdvanceEditAlong(Navigation.AdvanceDirection, ACol, ARow, Force, OpenEditor, Forward, Recursive);
}

void TExStringGrid::AdvanceEditAlong(TAdvanceDirection Direction, int ACol, int ARow, bool Force, bool OpenEditor,
                                     bool Forward, bool Recursive)
{
    if (!Navigation.AdvanceOnEnter && !Force) return;
    if (MouseActions.RangeSelectAndEdit) SetOptions(Options() | goEditing);
    if (!Recursive) advance_.AdvanceOrigin = {ACol, ARow};
    const int firstCol = FixedColsVis(), firstRow = FixedRows();
    const int endCol = ColCount() - NumFixedRightVis(), endRow = RowCount() - FixedFooters();
    if (firstCol >= endCol || firstRow >= endRow) return;
    const bool lr = Direction == adLeftRight;
    int c = ACol, r = ARow;
    // One pass over the normal cells at most: a grid without an editable cell stays put.
    const int cells = (endCol - firstCol) * (endRow - firstRow);
    for (int step = 0; step < cells; ++step) {
        // Past the block the cell belongs to, also from a covered cell of it.
        const TRect blk = ShownBlock(c, r);
        if (Forward && lr) {
            if (blk.Right + 1 >= endCol) {
                c = firstCol;
                if (r + 1 < endRow) ++r;
                else {
                    const bool add = Navigation.AdvanceInsert && QueryAddRow();
                    if (!add) r = firstRow;  // round to the first normal row
                    else {
                        AddRow();
                        r = RowCount() - 1 - FixedFooters();
                        if (OnAutoAddRow) OnAutoAddRow(this, r);
                        // A new row with nothing to edit: the current cell goes down to it and stays.
                        bool editable = false;
                        for (int k = firstCol; k < ColCount() && !editable; ++k) editable = IsEditable(RemapCol(k), r);
                        if (!editable) {
                            FocusCell(c, r, true);
                            return;
                        }
                    }
                }
            } else c = blk.Right + 1;
        } else if (Forward) {
            if (blk.Bottom + 1 >= endRow) {
                r = firstRow;
                // On to the column after the block, round to the first one past the last.
                if (c + 1 < endCol) c = blk.Right + 1 < endCol ? blk.Right + 1 : firstCol;
                else if (Navigation.AdvanceInsert) {
                    SetColCount(ColCount() + 1);
                    c = ColCount() - 1 - FixedRightCols();
                    if (OnAutoInsertCol) OnAutoInsertCol(this, c);
                } else c = firstCol;
                Invalidate();
            } else r = blk.Bottom + 1;
        } else if (lr) StepBack(c, r, firstCol, endCol, firstRow, endRow);
        else StepBack(r, c, firstRow, endRow, firstCol, endCol);
        if (!IsEditable(RemapCol(c), r)) continue;
        // A cell of a merged block stands for the block: its first cell becomes current.
        const TRect b = ShownBlock(c, r);
        bool allow = true;
        if (OnCellChanging) OnCellChanging(this, advance_.AdvanceOrigin.Y, advance_.AdvanceOrigin.X, b.Top, b.Left, allow);
        if (!allow) return;
        advance_.Advancing = true;
        {
            base::ScopeExit done([this] { advance_.Advancing = false; });
            FocusCell(b.Left, b.Top, true);
        }
        if (OpenEditor && Col() == b.Left && Row() == b.Top) ShowEditor();
        return;
    }
}

void TExStringGrid::TabEdit(bool Backward)
{
    if (OnKeyDown) {
        Word k = VK_TAB;
        OnKeyDown(this, k, Backward ? TShiftState(ssShift) : TShiftState(0));
        if (k != VK_TAB) return;
    }
    const int firstCol = FixedColsVis(), firstRow = FixedRows();
    const int endCol = ColCount() - NumFixedRightVis(), endRow = RowCount() - FixedFooters();
    if (firstCol >= endCol || firstRow >= endRow) return;
    int c = Col(), r = Row();
    const TPoint span = CellSpan(RemapCol(c), r);
    bool leave = false;
    if (Navigation.TabAdvanceDirection == adLeftRight) {
        if (Backward) StepBack(c, r, firstCol, endCol, firstRow, endRow);
        else leave = StepOn(c, r, std::max(0, span.X), firstCol, endCol, firstRow, endRow);
    } else {
        if (Backward) StepBack(r, c, firstRow, endRow, firstCol, endCol);
        else leave = StepOn(r, c, std::max(0, span.Y), firstRow, endRow, firstCol, endCol);
    }
    leave = leave && Navigation.TabToNextAtEnd;
    const TRect b = ShownBlock(c, r);
    FocusCell(b.Left, b.Top, true);
    if (leave && Parent() && Parent()->HandleAllocated()) PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_TAB, 0);
    if (Navigation.AlwaysEdit && CanFocus()) SetFocus();
}

}  // namespace grid
