// Real and display indices: hidden columns stay in the store and leave the view, hidden
// rows move into the hidden-row store; moving, the current row and the export range.
#include <algorithm>

#include "base/Checked.h"
#include "base/ScopeGuard.h"
#include "base/StringList.h"
#include "platform/controls/Controls.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/FloatingFooter.h"

namespace grid {

using namespace platform;

// ---------------------------------------------------------------- mapping

int TExStringGrid::RemapRow(int ARow) const { return indexMap_.RemapRow(ARow); }
int TExStringGrid::RemapRowInv(int ARow) const { return indexMap_.RemapRowInv(ARow); }
// Mind the directions: RemapCol takes a display column to its real one and RemapColInv goes back,
// whereas HideRows uses RemapRow the other way round, from a real row to its display row.
int TExStringGrid::RemapCol(int ACol) const { return indexMap_.RemapCol(ACol); }
int TExStringGrid::RemapColInv(int ACol) const { return indexMap_.RemapColInv(ACol); }
bool TExStringGrid::IsHiddenColumn(int ACol) const { return indexMap_.IsHiddenColumn(ACol); }

// ARow is a real row. It counts as hidden for as long as the hidden-row store holds a record for
// it.
bool TExStringGrid::IsHiddenRow(int ARow) const { return HiddenRow(ARow) != nullptr; }

bool TExStringGrid::GetVisibleCol(int ACol) const { return indexMap_.Visible(ACol); }

void TExStringGrid::SetVisibleCol(int ACol, bool Visible) { indexMap_.SetVisible(ACol, Visible); }

// Moves the current row and reports it when it differs from the row last reported. While
// updateCount_ is above zero nothing is fired and lastReportedRow_ stays as it was, so a later
// call reports the whole jump: from 3 to 5 during an update and then to 9 is told as 3 to 9.
void TExStringGrid::SetRowEx(int ARow)
{
    SetRow(ARow);
    if (Row() != lastReportedRow_ && OnRowUpdate && updateCount_ == 0) {
        const int old = lastReportedRow_;
        // Set before the event runs, so that a handler calling SetRowEx for the same row does not
        // fire the event again.
        lastReportedRow_ = Row();
        OnRowUpdate(this, old, Row());
    }
}

void TExStringGrid::HideEditorNow()
{
    if (EditorMode()) HideEditor();
}

// ---------------------------------------------------------------- columns

void TExStringGrid::HideColumns(int FromCol, int ToCol)
{
    const TRowsChange change(*this);
    HideEditorNow();
    for (int c = std::max(FromCol, 0), last = std::min(ToCol, GetAllColCount() - 1); c <= last; ++c) {
        // ColCount() falls with each column hidden, so this is tested afresh every time round:
        // once a single column is left, the others of the range are skipped and the view keeps one
        // column.
        if (IsHiddenColumn(c) || c >= ColCount() + NumHiddenColumns() || ColCount() < 2) continue;
        // Taken before HideColumn changes the map, because the width to save and the widths to
        // shift are both found by this display place.
        const int d = RemapColInv(c);
        if (!indexMap_.HideColumn(c, ColWidths(d))) continue;
        edit_.ColHidden(d, c);
        // Closes the gap in the widths while the last column still exists: hiding display column 1
        // of the widths 40, 60, 80 gives 40, 80, 80, and the smaller count then drops the last.
        for (int k = d; k <= ColCount() - 2; ++k) SetColWidths(k, ColWidths(k + 1));
        SetShownColCount(ColCount() - 1);
    }
    Invalidate();
}

// Undoes HideColumns one real column at a time. Columns that ShowColumn refuses are passed over,
// so a range may mix shown and hidden ones. The map changes first, which is why RemapColInv(c) can
// give the new display place for everything after it.
void TExStringGrid::UnHideColumns(int FromCol, int ToCol)
{
    const TRowsChange change(*this);
    HideEditorNow();
    for (int c = std::max(FromCol, 0); c <= ToCol && c < kMappedColumns; ++c) {
        if (!indexMap_.ShowColumn(c)) continue;
        edit_.ColShown(RemapColInv(c), c);
        SetShownColCount(ColCount() + 1);
        // Runs from the end down so that a width is copied before it is overwritten. With widths
        // 40, 80 and column 1 coming back, the third place gets 80, and the saved 60 then goes
        // into the gap: 40, 60, 80.
        for (int k = ColCount() - 1; k >= RemapColInv(c + 1) && k > 0; --k) SetColWidths(k, ColWidths(k - 1));
        SetColWidths(RemapColInv(c), indexMap_.SavedWidth(c));
    }
    Invalidate();
}

void TExStringGrid::UnHideColumnsAll() { UnHideColumns(0, ColCount() + NumHiddenColumns()); }

// ---------------------------------------------------------------- moving cells of rows

void TExStringGrid::RowToStrings(int ARow, base::TStringList& list)
{
    list.Clear();
    const int n = StoreColCount();
    for (int c = 0; c < n; ++c) {
        list.AddObject(GetGridCell(c, ARow), GetGridObject(c, ARow));
        NilCell(c, ARow);
    }
}

// Puts back what RowToStrings took out: entry c goes to column c, so the list has to be in the
// column order of the store.
void TExStringGrid::StringsToRow(base::TStringList& list, int ARow)
{
    for (int c = 0; c < list.Count(); ++c) {
        ClearPropCell(c, ARow);
        TStringGrid::SetCells(c, ARow, list[c]);
        TStringGrid::SetObjects(c, ARow, static_cast<TObject*>(list.GetObject(c)));
        // The grid holds the object again, so the list lets go of its pointer and one object does
        // not have two holders.
        list.PutObject(c, nullptr);
    }
}

// Packs a display row into a record with its real index, the present reason, its height and its
// cells. The display row itself remains in the grid, so the caller has to take it out or fill it
// afterwards, as HideRows and HideRowList do. The record is complete before it is inserted, since
// the move gives it away.
void TExStringGrid::StoreHiddenRow(int ARealRow, int ADisplayRow)
{
    auto item = std::make_unique<TGridItem>();
    edit_.RowHidden(ADisplayRow, item.get());
    item->Idx = ARealRow;
    item->HiddenBy = hidingFor_;
    item->Height = RowHeights(ADisplayRow);
    RowToStrings(ADisplayRow, item->Items());
    indexMap_.InsertHidden(std::move(item));
}

void TExStringGrid::RestoreHiddenRow(TGridItem& Item, int ADisplayRow)
{
    edit_.RowShown(&Item, ADisplayRow);
    StringsToRow(Item.Items(), ADisplayRow);
    // A record without a height of its own gets the default one, so that its row does not come
    // back with no height.
    SetRowHeights(ADisplayRow, Item.Height > 0 ? Item.Height : DefaultRowHeight());
}

// Overwrites the target and empties the source, so callers must choose an order in which the
// target's old content has already been stored or moved: top down when closing gaps, as in
// HideRowList, and bottom up when opening them, as in ShowAllHiddenRows.
void TExStringGrid::MoveRowCells(int From, int To)
{
    // Moving a row onto itself must stop here, because the NilCell at the end of the loop would
    // empty the row.
    if (From == To) return;
    edit_.RowCopiedOver(From, To);
    const int n = StoreColCount();
    for (int c = 0; c < n; ++c) {
        ClearPropCell(c, To);
        TStringGrid::SetCells(c, To, GetGridCell(c, From));
        TStringGrid::SetObjects(c, To, GetGridObject(c, From));
        NilCell(c, From);
    }
    SetRowHeights(To, RowHeights(From));
}

// ---------------------------------------------------------------- hiding rows

void TExStringGrid::HideRows(int FromRow, int ToRow)
{
    const TRowsChange change(*this);
    ToRow = std::min(ToRow, GetAllRowCount() - 1);  // no rows past the last to hide
    if (FromRow < 0 || ToRow < FromRow) return;
    indexMap_.AddReason(FromRow, ToRow, hidingFor_);  // rows hidden already: for this reason too
    bool allHidden = true;
    for (int r = FromRow; r <= ToRow; ++r)
        if (!IsHiddenRow(r)) allHidden = false;
    if (allHidden) return;
    // Worked out once, before the loop: StoreHiddenRow changes the index map, while the display
    // rows keep their places until IRemoveRows.
    const int D = RemapRow(FromRow);
    int k = 0;
    for (int r = FromRow; r <= ToRow; ++r) {
        if (IsHiddenRow(r)) continue;
        // The shown rows of a real range lie side by side on display, so k counts the shown ones
        // alone. For real rows 4 to 7 with 5 already hidden, rows 4, 6 and 7 are taken from D, D +
        // 1 and D + 2.
        const int d = D + k;
        if (d >= RowCount()) break;  // beyond the last row
        StoreHiddenRow(r, d);
        ++k;
    }
    if (k == 0) return;
    if (TCellProperties* p = CellProps(1, D); p && p->Control) p->Control->SetVisible(false);
    IRemoveRows(D, k, false);
    VisibleRowsChanged();
}

// Hides one unbroken run, unlike HideRows, which skips over hidden rows. For rows 4 to 7 with 6
// already hidden, 4 and 5 are hidden and 7 stays in view; a hidden FromRow ends the call once the
// reason has been added.
void TExStringGrid::HideRowsEx(int FromRow, int ToRow)
{
    const TRowsChange change(*this);
    ToRow = std::min(ToRow, GetAllRowCount() - 1);
    if (FromRow < 0 || ToRow < FromRow) return;
    indexMap_.AddReason(FromRow, ToRow, hidingFor_);
    if (IsHiddenRow(FromRow)) return;
    const int D = RemapRow(FromRow);
    int n = 0;
    for (int r = FromRow; r <= ToRow && D + n < RowCount(); ++r, ++n) {
        if (IsHiddenRow(r)) break;  // the run ends at a row that is hidden already
        StoreHiddenRow(r, D + n);
    }
    if (n > 0) RemoveRowsEx(D, n);
    VisibleRowsChanged();
}

void TExStringGrid::HideRowList(const TIntList& List)
{
    const TRowsChange change(*this);
    if (List.Count() == 0) return;
    for (int i = 0; i < List.Count(); ++i) indexMap_.AddReason(List.Items(i), List.Items(i), hidingFor_);
    if (NumHiddenRows() > 0) {
        // Real and display rows differ: hide one by one, the totals once at the end.
        const bool held = holdFooter_;
        // While this is set, VisibleRowsChanged leaves out CalcFooter. The guard puts back the
        // earlier value and not plain false, so a caller that already holds the footer goes on
        // holding it, and it does so on an exception too.
        holdFooter_ = true;
        {
            base::ScopeExit back([this, held] { holdFooter_ = held; });
            for (int i = List.Count() - 1; i >= 0; --i) HideRows(List.Items(i), List.Items(i));
        }
        VisibleRowsChanged();
        return;
    }
    // With no row hidden, the list entries are display rows as they stand. The flags drop
    // duplicates and entries out of range: 2, 5, 2, 99 in a grid of ten rows gives n = 2, which is
    // what the row count must fall by.
    std::vector<bool> listed(std::size_t(RowCount()), false);
    int n = 0;
    for (int i = 0; i < List.Count(); ++i) {
        const int r = List.Items(i);
        if (r < 0 || r >= RowCount() || listed[std::size_t(r)]) continue;
        listed[std::size_t(r)] = true;
        ++n;
    }
    if (n == 0) return;
    BeginUpdate();
    for (int r = 0; r < RowCount(); ++r) {
        if (listed[std::size_t(r)]) StoreHiddenRow(r, r);
    }
    int to = 0;
    // The kept rows close up from the top. With rows 0 to 5 and 1 and 3 listed, row 2 goes to 1, 4
    // to 2 and 5 to 3. The target is at no time below the source, so its content was stored or
    // moved before.
    for (int r = 0; r < RowCount(); ++r) {
        if (listed[std::size_t(r)]) continue;
        MoveRowCells(r, to);
        ++to;
    }
    SetRowCountEx(RowCount() - n);
    EndUpdate();
    VisibleRowsChanged();
}

// ---------------------------------------------------------------- restoring rows

void TExStringGrid::UnHideRow(int ARow) { UnHideRows(ARow, ARow); }

// The user's and the filter's reasons go; a row a contracted node covers stays hidden.
void TExStringGrid::UnHideRows(int FromRow, int ToRow)
{
    const TRowsChange change(*this);
    // The range has to begin at a hidden row; with FromRow in view the call ends here.
    if (!IsHiddenRow(FromRow)) return;
    indexMap_.DropReason(FromRow, ToRow, TGridIndexMap::kHiddenByUser | TGridIndexMap::kHiddenByFilter);
}

void TExStringGrid::ShowHiddenRows(int FromRow, int ToRow)
{
    const TRowsChange change(*this);
    if (!IsHiddenRow(FromRow)) return;
    BeginUpdate();
    // Ascending, a run of consecutive real rows at a time: every record lands exactly where
    // its real index says, and the rows below move once a run.
    const auto& hidden = indexMap_.HiddenRows();
    for (std::size_t i = 0; i < hidden.size();) {
        if (hidden[i]->Idx < FromRow || hidden[i]->Idx > ToRow) {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < hidden.size() && hidden[j]->Idx == hidden[j - 1]->Idx + 1 && hidden[j]->Idx <= ToRow) ++j;
        // The i records in front are still hidden and belong above this one, so the display place
        // is the real index less i. With rows 3, 6 and 7 hidden and 6 to 7 asked for, i is 1, d is
        // 5 and n is 2.
        const int d = hidden[i]->Idx - int(i), n = int(j - i);
        InsertRowsAt(d, n, false);
        for (int k = 0; k < n; ++k) {
            // Taking the record out brings the next one of the run to place i, so i stays as it is
            // and the outer loop ends as the store shrinks.
            std::unique_ptr<TGridItem> item = indexMap_.TakeHidden(i);
            RestoreHiddenRow(*item, d + k);
            if (item->Idx == FromRow)
                if (TCellProperties* p = CellProps(1, d + k); p && p->Control) {
                    const TRect rc = CellRect(1, d + k);
                    p->Control->SetBounds(rc.Left, rc.Top, rc.Width(), rc.Height());
                    p->Control->SetVisible(true);
                }
        }
    }
    EndUpdate();
    VisibleRowsChanged();
}

void TExStringGrid::UnHideRowsAll() { UnHideRowList(); }

void TExStringGrid::UnHideRowList()
{
    const TRowsChange change(*this);
    if (NumHiddenRows() == 0) return;
    indexMap_.DropReason(0, GetAllRowCount(), TGridIndexMap::kHiddenByUser | TGridIndexMap::kHiddenByFilter);
}

void TExStringGrid::ShowAllHiddenRows()
{
    const TRowsChange change(*this);
    const int n = NumHiddenRows();
    if (n == 0) return;
    BeginUpdate();
    const int oldCount = RowsHeld();
    SetRowCountEx(oldCount + n);
    int s = oldCount - 1, k = n - 1;
    // Fills the final rows from the bottom: k walks the records and s the shown rows, both from
    // their ends. With three shown rows and real row 1 hidden, final row 3 takes shown row 2, row
    // 2 takes row 1, row 1 takes the record, and row 0 stays where it is.
    for (int d = RowCount() - 1; d >= 0; --d) {
        if (k >= 0 && indexMap_.HiddenRows()[std::size_t(k)]->Idx == d) {
            RestoreHiddenRow(*indexMap_.HiddenRows()[std::size_t(k)], d);
            --k;
        } else if (s >= 0 && s < d) {
            MoveRowCells(s, d);
            --s;
        } else {
            --s;
        }
    }
    // The loop finds the records by position, so they are dropped together once it is done.
    indexMap_.ClearHiddenRows();
    DisplTextRowLimit = RowCount();
    EndUpdate();
    VisibleRowsChanged();
}

void TExStringGrid::VisibleRowsChanged()
{
    CellControlsUpdate();
    if (!holdFooter_) CalcFooter(-1);
}

// ---------------------------------------------------------------- selection and view

void TExStringGrid::HideSelection()
{
    // The platform keeps its selection inside the grid: the painting shows none meanwhile.
    savedSelection_ = Selection();
    selectionHidden_ = true;
    Invalidate();
}

void TExStringGrid::UnHideSelection()
{
    selectionHidden_ = false;
    // The saved selection returns if its top left cell is still a normal cell of the grid;
    // otherwise one cell is selected, the first normal one where there is one.
    if (savedSelection_.Top >= FixedRows() && savedSelection_.Left >= FixedCols() && savedSelection_.Top < RowCount() &&
        savedSelection_.Left < ColCount()) {
        // Rows still hidden may leave fewer rows than the selection reached.
        TGridRect s = savedSelection_;
        s.Bottom = std::min(s.Bottom, RowCount() - 1);
        s.Right = std::min(s.Right, ColCount() - 1);
        SetSelection(s);
        return;
    }
    int c = FixedCols(), r = FixedRows();
    // When fixed columns are all there is, FixedCols() lies one past the last column, so the
    // selection goes to column 0. The rows below are treated alike.
    if (fixed_.fixedColAlways && TBaseGrid::FixedCols() == ColCount()) c = 0;
    if (fixed_.fixedRowAlways && TBaseGrid::FixedRows() == RowCount()) r = 0;
    c = std::min(c, ColCount() - 1);
    r = std::min(r, RowCount() - 1);
    SetSelection({c, r, c, r});
}

// Takes a display cell. The current column or row changes just along the direction in which the
// cell was out of view, so a cell already visible leaves the current cell alone.
void TExStringGrid::ScrollInView(int ACol, int ARow)
{
    if (ACol >= ColCount() || ARow >= RowCount() || ACol < 0 || ARow < 0) return;
    int left = LeftCol(), top = TopRow();
    if (ACol < LeftCol() || ACol >= LeftCol() + VisibleColCount()) {
        SetCol(ACol);
        left = std::max(ACol - VisibleColCount() / 2, FixedCols());
    }
    if (ARow < TopRow() || ARow >= TopRow() + VisibleRowCount()) {
        SetRowEx(ARow);
        top = std::max(ARow - VisibleRowCount() / 2, FixedRows());
    }
    // The cell was placed about mid-view and is now held to the grid's end: column 98 of 100, with
    // ten visible and one fixed, asks for 93 and gets 91.
    left = std::max(std::min(left, ColCount() - VisibleColCount() + FixedCols()), FixedCols());
    top = std::max(std::min(top, RowCount() - VisibleRowCount() + FixedRows()), FixedRows());
    SetLeftCol(std::min(left, ColCount() - 1));
    SetTopRow(std::min(top, RowCount() - 1));
}

void TExStringGrid::MoveColumn(int FromIndex, int ToIndex)
{
    const TRowsChange change(*this);
    TBaseGrid::MoveColumn(FromIndex, ToIndex);
}

void TExStringGrid::MoveRow(int FromIndex, int ToIndex)
{
    const TRowsChange change(*this);
    // The floating footer keeps the last row.
    if (FloatingFooter().Active() && ToIndex == RowCount() - 1) return;
    TBaseGrid::MoveRow(FromIndex, ToIndex);
}

// ---------------------------------------------------------------- export range

int TExStringGrid::GetSaveStartCol() const { return SaveFixedCells ? 0 : FixedCols(); }
int TExStringGrid::GetSaveStartRow() const { return SaveFixedCells ? 0 : FixedRows(); }
int TExStringGrid::GetSaveEndCol() const { return SaveFixedCells ? ColCount() - 1 : fixed_.NormalColEnd(ColCount()) - 1; }
int TExStringGrid::GetSaveEndRow() const { return SaveFixedCells ? RowCount() - 1 : fixed_.NormalRowEnd(RowCount()) - 1; }
// Without the fixed cells both sides come off: ten columns with one fixed on the left and two on
// the right leave 7.
int TExStringGrid::GetSaveColCount() const
{
    return SaveFixedCells ? ColCount() : ColCount() - FixedCols() - fixed_.fixedRightCols;
}
int TExStringGrid::GetSaveRowCount() const
{
    return SaveFixedCells ? RowCount() : RowCount() - FixedRows() - fixed_.fixedFooters;
}

}  // namespace grid
