// Row and column operations: insert, remove, clear, merge and split along rows and
// columns. Texts and properties travel together; hidden rows keep their real indices.
#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

#include "base/Checked.h"
#include "base/ScopeGuard.h"
#include "base/StrUtils.h"
#include "base/StringList.h"
#include "widgets/grid/CellGraphic.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/FloatingFooter.h"

namespace grid {

using namespace platform;

// ---------------------------------------------------------------- inserting

void TExStringGrid::InsertRowsAt(int ARow, int Count, bool adjustHidden)
{
    // The real index is looked up before the row count grows, while the mapping still describes
    // the old rows.
    if (adjustHidden) indexMap_.InsertedRows(RemapRowInv(ARow), Count);
    const int oldCount = RowsHeld();
    SetRowCountEx(oldCount + Count);
    // From the bottom up, so that no row is overwritten before it has been moved. Inserting 2 rows
    // at 1 into 5 moves 4 to 6, 3 to 5, 2 to 4 and 1 to 3, which leaves rows 1 and 2 for the new
    // ones.
    for (int r = RowCount() - 1; r >= ARow + Count; --r) MoveRowCells(r - Count, r);
    for (int r = ARow; r < ARow + Count; ++r) {
        SetRowHeights(r, DefaultRowHeight());
        NilRow(r);
    }
}

void TExStringGrid::InsertRows(int ARow, int Count)
{
    const TRowsChange change(*this);
    // A row can go before any row or after the last one; counts below 1 do nothing, counts
    // past what the grid holds raise the list error.
    if (ARow < 0 || ARow > RowCount() || Count < 1) return;
    base::CheckCount(Count, platform::TCustomGrid::MaxLines - RowsHeld());
    // The last column's width is noted before the row count changes and put back afterwards.
    const int width = LastShownWidth();
    // Rows inserted below a node's row and above its end join the node.
    const int real = RemapRowInv(ARow);
    // A copy taken before the insertion. The nodes widened below lie above the insertion point, so
    // their row numbers still hold after it.
    const std::vector<TNodeSpan> nodes = HasNodes() ? NodeSpans() : std::vector<TNodeSpan>();
    InsertRowsAt(ARow, Count, true);
    // A node at row 4 with span 3 covers rows 4 to 6: inserting at 5 or 6 widens it, inserting at
    // 4 or 7 does not. The sum is made in 64 bits because row plus span may pass the range of int.
    for (const TNodeSpan& n : nodes)
        if (n.Span > 0 && n.Row < real && real < static_cast<long long>(n.Row) + n.Span)
            indexMap_.SetNodeSpan(n.Row, n.Span + Count);
    if (ColCount() > 0) SetColWidths(ColCount() - 1, width);
    if (!destroying_) CellsChanged({0, ARow, ColCount() - 1, RowCount() + ARow});
}

void TExStringGrid::AddRow()
{
    // A visible floating footer takes the last row, so the new row goes before it: with 10 rows it
    // becomes row 9 and the footer moves to 10.
    if (FloatingFooter().Visible()) InsertRows(RowCount() - 1, 1);
    else InsertRows(RowCount(), 1);
}

int TExStringGrid::LastShownWidth() const { return ColCount() > 0 ? ColWidths(ColCount() - 1) : 0; }

void TExStringGrid::InsertCols(int ACol, int Count)
{
    const TRowsChange change(*this);
    if (ACol < 0 || ACol > ColCount() || Count < 1) return;
    // Hidden columns count towards the limit as well, since the store holds them too.
    base::CheckCount(Count, platform::TCustomGrid::MaxLines - GetAllColCount());
    const int oldCols = ColCount();
    SetColCountEx(oldCols + Count);
    const int all = ColCount() + NumHiddenColumns();
    // Right to left over all columns, hidden ones included, so each source is read before it is
    // overwritten: one column inserted at 2 into 4 moves 3 to 4, then 2 to 3.
    for (int i = all - 1; i >= ACol + Count; --i) {
        for (int r = 0; r < RowCount(); ++r) {
            // The target's own properties are cleared before it takes the source's text and
            // object. NilCell comes last, as the source would otherwise go on holding the same
            // object.
            ClearPropCell(i, r);
            TStringGrid::SetCells(i, r, GetGridCell(i - Count, r));
            TStringGrid::SetObjects(i, r, GetGridObject(i - Count, r));
            NilCell(i - Count, r);
        }
        // Only shown columns have a width to carry along.
        if (i < ColCount()) SetColWidths(i, ColWidths(i - Count));
    }
    indexMap_.InsertedColumns(ACol, Count, all);
    edit_.ColsInserted(ACol, Count);
    for (int c = ACol; c < ACol + Count; ++c) {
        if (c < ColCount()) SetColWidths(c, DefaultColWidth());
        NilCol(c);
    }
}

// ---------------------------------------------------------------- removing

void TExStringGrid::RenumberHiddenForRemoval(int ARow, int Count)
{
    // Real indices of the rows to go. The binary search below relies on their rising order.
    std::vector<int> removed;
    for (int i = 0; i < Count; ++i) removed.push_back(RemapRowInv(ARow + i));
    // a control placed on a removed row leaves the grid's cells with it
    TControlList& placed = indexMap_.Placed();
    for (int i = 0; i < placed.Count(); ++i)
        if (const TControlItem& it = placed.GetControl(i);
            it.Control && std::binary_search(removed.begin(), removed.end(), it.Row))
            it.Control->SetVisible(false);
    // Comes after the loop, which compares the controls' rows by their old indices.
    indexMap_.RemovedRows(removed);
}

// Rows removed from below a node's row leave the node; a node row removed takes its node.
void TExStringGrid::RemoveRows(int ARow, int Count)
{
    if (ARow < 0 || ARow >= RowCount() || Count < 1) return;
    // A count past the end is cut to the rows there are: 10 rows from row 3 of 5 become 2.
    Count = std::min(Count, RowCount() - ARow);
    if (!HasNodes()) {
        RemoveRowsKeepingSpans(ARow, Count);
        return;
    }
    const TRowsChange change(*this);
    const std::vector<TNodeSpan> nodes = NodeSpans();
    // The platform keeps one row: the last is emptied, not removed.
    const int removed = RowCount() - Count < 1 ? std::max(RowCount() - 1 - ARow, 0) : Count;
    // Both lists hold real indices: gone for rows that leave, freed for the one that stays but
    // loses its contents.
    std::vector<int> gone, freed;
    for (int i = 0; i < Count; ++i) (i < removed ? gone : freed).push_back(RemapRowInv(ARow + i));
    for (const TNodeSpan& n : nodes) {
        if (std::binary_search(gone.begin(), gone.end(), n.Row)) continue;  // it goes with its row
        // The emptied row remains, so its node would remain too unless it is dropped here.
        if (std::binary_search(freed.begin(), freed.end(), n.Row)) {
            indexMap_.DropNode(n.Row);
            continue;
        }
        if (n.Span <= 0) continue;
        // Counts the removed rows below the node's own row and before its end. Node row 2 with
        // span 5 ends before 7; of the removed rows 4, 5 and 8 two lie inside, so the span becomes
        // 3.
        const auto from = std::upper_bound(gone.begin(), gone.end(), n.Row);
        const auto to = std::lower_bound(gone.begin(), gone.end(), static_cast<long long>(n.Row) + n.Span,
                                         [](int r, long long end) { return r < end; });
        // A node keeps at least its own row. The new span is set before the removal, while the
        // node's row number is still the old one.
        if (from < to) indexMap_.SetNodeSpan(n.Row, std::max(n.Span - int(to - from), 1));
    }
    for (int r : freed) indexMap_.DropSummary(r);
    RemoveRowsKeepingSpans(ARow, Count);
}

void TExStringGrid::RemoveRowsKeepingSpans(int ARow, int Count)
{
    // Clears the properties across the stored columns, hidden ones too, before other rows move
    // into these places.
    ClearPropRect(0, ARow, StoreColCount() - 1, ARow + Count - 1);
    IRemoveRows(ARow, Count, true);
}

// The qualified call stays with this class's RemoveRows even where a derived class overrides it.
void TExStringGrid::RemoveRowsInternal(int ARow, int Count) { TExStringGrid::RemoveRows(ARow, Count); }

void TExStringGrid::IRemoveRows(int ARow, int Count, bool AdjustHidden)
{
    const TRowsChange change(*this);
    if (ARow < 0 || ARow >= RowCount() || Count < 1) return;
    Count = std::min(Count, RowCount() - ARow);
    bool noneLeft = false;
    if (RowCount() - Count < 1) {
        // The platform keeps one row: empty the last one instead of removing it. Once every
        // row is hidden it stands for none (its cells have gone to their records, and the
        // rows' nodes stay).
        {
            // While the rows are being hidden, ClearRect must not drop their nodes and summary
            // marks. A flag already set by a caller stays set, and the old value returns at the
            // end of the block, even after an exception.
            const bool keep = std::exchange(keepRowRecords_, keepRowRecords_ || !AdjustHidden);
            base::ScopeExit back([this, keep] { keepRowRecords_ = keep; });
            ClearRect(0, ARow, StoreColCount() - 1, ARow + Count - 1);
        }
        noneLeft = !AdjustHidden && NumHiddenRows() > 0;
        // The last row has been emptied, so only those before it are left to remove: all of 4 rows
        // gives 3, and a grid of one row gives 0 and ends here.
        Count = RowCount() - 1 - ARow;
        if (Count < 1) {
            fixed_.noRowShown = noneLeft;
            return;
        }
    }
    const int width = LastShownWidth();
    const int curRow = Row(), top = TopRow();
    BeginUpdate();
    // Done while shown rows still map to their old real indices; the moves below would be too
    // late.
    if (AdjustHidden) RenumberHiddenForRemoval(ARow, Count);
    // Heights are kept aside because the cells move separately: of 20, 30, 40, 25 with rows 1 and
    // 2 removed, 20 and 25 are set again after the count shrinks.
    std::vector<int> heights;
    for (int r = 0; r < RowCount(); ++r) heights.push_back(RowHeights(r));
    // From the top down, so that each row is moved before its place is filled: removing 2 rows at
    // 1 from 6 moves 3 to 1, 4 to 2 and 5 to 3, and the last two are then cut off.
    for (int r = ARow + Count; r < RowCount(); ++r) MoveRowCells(r, r - Count);
    heights.erase(heights.begin() + ARow, heights.begin() + ARow + Count);
    SetRowCountEx(RowCount() - Count);
    if (noneLeft) fixed_.noRowShown = true;
    for (int r = 0; r < RowCount(); ++r) SetRowHeights(r, heights[std::size_t(r)]);
    // The current row keeps its number if that is still a normal row, else the last normal row
    // takes over. With no normal row left the selection is hidden.
    if (curRow < fixed_.NormalRowEnd(RowCount())) {
        if (curRow >= FixedRows()) SetRow(curRow);
        SetTopRow(std::min(top, RowCount() - 1));
    } else if (FixedRows() < fixed_.NormalRowEnd(RowCount())) {
        SetRow(fixed_.NormalRowEnd(RowCount()) - 1);
    } else {
        HideSelection();
    }
    if (ColCount() > 0) SetColWidths(ColCount() - 1, width);
    EndUpdate();
    CellsChanged({0, ARow, ColCount() - 1, ARow + Count});
    // A view that starts at or past the last row is set to that row, unless the last row is a
    // fixed one.
    if (TopRow() >= RowCount() - 1 && RowCount() - 1 >= FixedRows()) SetTopRow(RowCount() - 1);
}

void TExStringGrid::RemoveRowsEx(int ARow, int Count)
{
    // The rows' cells have moved elsewhere (hidden rows): their indices stay real.
    IRemoveRows(ARow, Count, false);
}

void TExStringGrid::RemoveCols(int ACol, int Count)
{
    const TRowsChange change(*this);
    if (ACol < 0 || ACol >= ColCount() || Count < 1) return;
    Count = std::min(Count, ColCount() - ACol);
    if (Count >= ColCount()) Count = ColCount() - 1;  // the platform keeps one column
    // With a single column there is nothing that may be removed.
    if (Count < 1) return;
    edit_.ColsRemoved(ACol, Count);
    {
        // the columns go, the rows' nodes and summary marks stay
        const bool keep = std::exchange(keepRowRecords_, true);
        base::ScopeExit back([this, keep] { keepRowRecords_ = keep; });
        // Clears the columns' contents while they still stand at their old places; the shift below
        // then fills the gap.
        ClearCols(ACol, Count);
    }
    indexMap_.RemovedColumns(ACol, Count, ColCount() - Count);
    // Left to right, so each source is read before it is overwritten: removing 2 columns at 1 from
    // 5 moves 3 to 1 and 4 to 2.
    for (int i = ACol; i < ColCount() - Count; ++i) {
        for (int r = 0; r < RowCount(); ++r) {
            ClearPropCell(i, r);
            TStringGrid::SetCells(i, r, GetGridCell(i + Count, r));
            TStringGrid::SetObjects(i, r, GetGridObject(i + Count, r));
            NilCell(i + Count, r);
        }
        SetColWidths(i, ColWidths(i + Count));
    }
    SetColCountEx(ColCount() - Count);
    CellsChanged({ACol, 0, ACol + Count, RowCount() - 1});
}

void TExStringGrid::MergeCols(int ACol1, int ACol2)
{
    const TRowsChange change(*this);
    // Fixed rows keep the first column's text. Trimming drops the joining blank when one side is
    // empty, along with blanks at either end of the joined text.
    for (int r = FixedRows(); r < RowCount(); ++r)
        SetCellEx(ACol1, r, base::Trim(GetCellEx(ACol1, r) + " " + GetCellEx(ACol2, r)));
    RemoveCols(ACol2, 1);
}

void TExStringGrid::RemoveDuplicates(int ACol, bool)
{
    base::CheckIndex(ACol, ColCount());  // a column outside holds only empty texts, all alike
    const TRowsChange change(*this);
    const int c = RemapCol(ACol);
    BeginUpdate();
    std::vector<std::string> kept;
    // The first row with a text stays and later ones go, ignoring case: of "Red", "blue", "RED"
    // the third is removed. The end is read anew each time because the row count falls.
    for (int r = FixedRows(); r < fixed_.NormalRowEnd(RowCount());) {
        const std::string s = base::LowerCase(GetCellEx(c, r));
        // A lone row would only be emptied, not removed, so the count is checked first.
        if (std::find(kept.begin(), kept.end(), s) != kept.end() && RowCount() > 1) {
            // The index stays, since the next row has moved up into this place.
            RemoveRowsInternal(r, 1);
        } else {
            kept.push_back(s);
            ++r;
        }
    }
    EndUpdate();
}

void TExStringGrid::RemoveSelectedRows()
{
    const TRowsChange change(*this);
    BeginUpdate();
    // Turns a block selection into row marks, which the loop below goes by.
    if (!MouseActions.DisjunctRowSelect) SelectToRowSelect(true);
    for (int r = FixedRows(); r < fixed_.NormalRowEnd(RowCount());) {
        if (RowMarked(r) && RowCount() > 1) {
            RemoveRowsInternal(r, 1);
        } else {
            ++r;
        }
    }
    EndUpdate();
}

void TExStringGrid::RemoveUnSelectedRows()
{
    const TRowsChange change(*this);
    BeginUpdate();
    for (int r = FixedRows(); r < fixed_.NormalRowEnd(RowCount());) {
        // Without the count check an unmarked last row would be emptied again and again, as its
        // removal leaves the row there and the index does not advance.
        if (!RowMarked(r) && RowCount() > 1) {
            RemoveRowsInternal(r, 1);
        } else {
            ++r;
        }
    }
    EndUpdate();
}

void TExStringGrid::HideSelectedRows()
{
    const TRowsChange change(*this);
    BeginUpdate();
    for (int r = FixedRows(); r < RowCount();) {
        // HideRows takes real indices, so the shown row is mapped anew each time. The next row
        // then slides into r, which therefore stays.
        if (RowMarked(r) && RowCount() > 1) HideRows(RemapRowInv(r), RemapRowInv(r));
        else ++r;
    }
    EndUpdate();
}

void TExStringGrid::HideUnSelectedRows()
{
    const TRowsChange change(*this);
    BeginUpdate();
    for (int r = FixedRows(); r < RowCount();) {
        if (!RowMarked(r) && RowCount() > 1) HideRows(RemapRowInv(r), RemapRowInv(r));
        else ++r;
    }
    EndUpdate();
}

// ---------------------------------------------------------------- clearing

void TExStringGrid::ClearRect(int ACol1, int ARow1, int ACol2, int ARow2)
{
    if (ACol2 < ACol1 || ARow2 < ARow1) return;
    // An edit open on a cell being cleared ends first; elsewhere it goes on.
    const TCellsChange change(*this, TRect{ACol1, ARow1, ACol2, ARow2});
    // The rectangle is cut to the grid. One lying wholly outside ends up with its edges crossed,
    // and the loops below find nothing.
    ARow1 = std::max(ARow1, 0);
    ACol1 = std::max(ACol1, 0);
    ARow2 = std::min(ARow2, RowCount() - 1);
    ACol2 = std::min(ACol2, StoreColCount() - 1);
    // A node or summary mark cleared with column 0 goes as RemoveNode takes it: the rows it
    // covered and the levels of the rows cleared come back from the nodes as the change ends.
    bool nodes = false;
    // Nodes and summary marks belong to column 0, so other columns skip the search, as do callers
    // that asked to keep the records.
    if (!destroying_ && !keepRowRecords_ && ACol1 == 0 && ACol2 >= 0) {
        for (int r = ARow1; r <= ARow2 && !nodes && HasNodes(); ++r) nodes = CellProps(0, r) && RowLevel(r) > 0;
        if (!nodes) nodes = RecordsIn(ARow1, ARow2);
    }
    std::optional<TRowsChange> rows;
    // The change is opened only when records go, before the first is dropped, and it lasts until
    // the method returns.
    if (nodes) {
        rows.emplace(*this);
        DropRowRecords(ARow1, ARow2);
    }
    // only the cells the store holds: the rest are empty already
    for (int r = ARow1; r <= std::min(ARow2, StoredRowCount() - 1); ++r)
        for (int c = ACol1; c <= std::min(ACol2, StoredColCount(r) - 1); ++c) {
            ClearPropCell(c, r);
            // Texts are written only where there is one to remove; properties are cleared for
            // empty cells as well.
            if (!destroying_ && !GetGridCell(c, r).empty()) TStringGrid::SetCells(c, r, std::string());
        }
    if (!destroying_) CellsChanged({RemapColInv(ACol1), ARow1, RemapColInv(ACol2), ARow2});
    if (nodes) CalcFooter(-1);
}

bool TExStringGrid::RecordsIn(int From, int To) const
{
    // From and To are shown rows while the records hold real ones, so each is mapped before it is
    // compared.
    for (const TGridIndexMap::TNode& n : indexMap_.Nodes())
        if (const int d = ShownRow(n.Row); d >= From && d <= To) return true;
    for (int r : indexMap_.Summaries())
        if (const int d = ShownRow(r); d >= From && d <= To) return true;
    return false;
}

bool TExStringGrid::DropRowRecords(int From, int To)
{
    if (indexMap_.Nodes().empty() && !indexMap_.HasSummaries()) return false;
    // The rows are gathered first and dropped afterwards, because dropping changes the very lists
    // being walked.
    std::vector<int> nodes, summaries;
    for (const TGridIndexMap::TNode& n : indexMap_.Nodes())
        if (const int d = ShownRow(n.Row); d >= From && d <= To) nodes.push_back(n.Row);
    for (int r : indexMap_.Summaries())
        if (const int d = ShownRow(r); d >= From && d <= To) summaries.push_back(r);
    for (int r : nodes) indexMap_.DropNode(r);
    for (int r : summaries) indexMap_.DropSummary(r);
    return !nodes.empty() || !summaries.empty();
}

void TExStringGrid::ClearRows(int ARow, int Count)
{
    // The width is that of the store, so cells in hidden columns are cleared too.
    if (RowCount() > 0 && ColCount() > 0 && Count > 0) ClearRect(0, ARow, StoreColCount() - 1, base::LastOf(ARow, Count));
}

void TExStringGrid::ClearCols(int ACol, int Count)
{
    if (RowCount() > 0 && ColCount() > 0 && Count > 0) ClearRect(ACol, 0, base::LastOf(ACol, Count), RowCount() - 1);
}

void TExStringGrid::ClearNormalRows(int ARow, int Count)
{
    // Fixed columns on both sides keep their contents.
    if (RowCount() > 0 && ColCount() > 0 && Count > 0)
        ClearRect(FixedCols(), ARow, fixed_.NormalColEnd(StoreColCount()) - 1, base::LastOf(ARow, Count));
}

void TExStringGrid::ClearNormalCols(int ACol, int Count)
{
    if (RowCount() > 0 && ColCount() > 0 && Count > 0)
        ClearRect(ACol, FixedRows(), base::LastOf(ACol, Count), fixed_.NormalRowEnd(RowCount()) - 1);
}

void TExStringGrid::ClearNormalCells()
{
    // With no fixed column, column 0 is among the cells cleared, so the nodes go first.
    if (FixedCols() == 0 && HasNodes()) RemoveAllNodes();
    if (RowCount() > 0 && ColCount() > 0)
        ClearRect(FixedCols(), FixedRows(), fixed_.NormalColEnd(StoreColCount()) - 1, fixed_.NormalRowEnd(RowCount()) - 1);
}

void TExStringGrid::Clear()
{
    // Nodes go before the cells. The numbers of rows and columns stay as they are.
    if (!destroying_ && HasNodes()) RemoveAllNodes();
    if (RowCount() > 0 && ColCount() > 0) ClearRect(0, 0, StoreColCount() - 1, RowCount() - 1);
}

void TExStringGrid::ClearSelection()
{
    if (MouseActions.DisjunctRowSelect) {
        for (int r = FixedRows(); r < RowCount(); ++r) {
            if (RowMarked(r)) ClearRows(r, 1);
        }
    } else if (MouseActions.DisjunctColSelect) {
        // The list of selected columns may be shorter than the grid; columns past its end count as
        // not selected.
        for (int c = FixedCols(); c < ColCount(); ++c)
            if (c < int(colSelect_.size()) && colSelect_[std::size_t(c)]) ClearCols(c, 1);
    } else {
        const TGridRect s = Selection();
        ClearRect(s.Left, s.Top, s.Right, s.Bottom);
    }
}

// ---------------------------------------------------------------- merging along a column or a row

void TExStringGrid::MergeColumnCells(int ACol, bool First)
{
    const TRowsChange change(*this);
    const int last = fixed_.NormalRowEnd(RowCount()) - 1;
    int start = FixedRows();
    // Goes one past the last normal row so that the final run is closed too. With rows 1 to 3
    // holding A, A, B, row 3 ends the first run and rows 1 and 2 merge; B alone at the end is left
    // as it is.
    for (int r = FixedRows() + 1; r <= last + 1; ++r) {
        // The bound is tested first, so the row past the end is not read. With First false, equal
        // texts are not enough: the two rows must also pass RowSpanIdentical.
        const bool same = r <= last && GetCellEx(ACol, r) == GetCellEx(ACol, r - 1) &&
                          (First || RowSpanIdentical(r, r - 1));
        if (same) continue;
        if (start <= last && (r - start > 1 || r <= last)) MergeCells(ACol, start, 1, r - start);
        start = r;
    }
}

void TExStringGrid::MergeRowCells(int ARow, bool First)
{
    const TRowsChange change(*this);
    const int last = fixed_.NormalColEnd(ColCount()) - 1;
    int start = FixedCols();
    // The same walk as in MergeColumnCells, turned along the row: a run of equal neighbours
    // becomes one cell, and the step past the end closes the last run.
    for (int c = FixedCols() + 1; c <= last + 1; ++c) {
        const bool same = c <= last && GetCellEx(c, ARow) == GetCellEx(c - 1, ARow) &&
                          (First || ColSpanIdentical(c, c - 1));
        if (same) continue;
        if (start <= last && (c - start > 1 || c <= last)) MergeCells(start, ARow, c - start, 1);
        start = c;
    }
}

void TExStringGrid::SplitColumnCells(int ACol)
{
    const TRowsChange change(*this);
    for (int r = 0; r < fixed_.NormalRowEnd(RowCount());) {
        if (IsMergedCell(ACol, r)) {
            // The block's extent is read before the split, which takes it away. A block over rows
            // 2 to 4 then sends the walk on to row 5.
            const TRect f = FullCell(ACol, r);
            SplitCells(ACol, r);
            r = f.Bottom + 1;
        } else {
            ++r;
        }
    }
}

void TExStringGrid::SplitRowCells(int ARow)
{
    const TRowsChange change(*this);
    for (int c = 0; c < fixed_.NormalColEnd(ColCount());) {
        if (IsMergedCell(c, ARow)) {
            const TRect f = FullCell(c, ARow);
            SplitCells(c, ARow);
            // Continues after the block's right edge, noted before the split.
            c = f.Right + 1;
        } else {
            ++c;
        }
    }
}

void TExStringGrid::SplitAllCells()
{
    const TRowsChange change(*this);
    // Walks the stored columns, so merged cells in hidden columns are split as well.
    for (int r = 0; r < RowCount(); ++r)
        for (int c = 0; c < StoreColCount(); ++c)
            if (IsMergedCell(c, r)) SplitCells(c, r);
}

// ---------------------------------------------------------------- queries

bool TExStringGrid::IsWideCell(int ACol, int ARow) { return GetCellEx(ACol, ARow).rfind("|\\", 0) == 0; }

bool TExStringGrid::IsCell(const std::string& Text, int& ACol, int& ARow) const
{
    // Searches row by row and stops at the first exact match, so an empty Text finds the first
    // empty cell. ACol is a column of the store, and both results stay untouched when nothing
    // matches.
    for (int r = 0; r < RowCount(); ++r)
        for (int c = 0; c < StoreColCount(); ++c)
            if (GetGridCell(c, r) == Text) {
                ACol = c;
                ARow = r;
                return true;
            }
    return false;
}

}  // namespace grid
