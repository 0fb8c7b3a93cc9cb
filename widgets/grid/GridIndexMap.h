#pragma once
// Real and display indices of the grid: the one place that turns display rows into real
// rows and back. It owns the hidden rows (the records of their cells, ascending by real row,
// each with the reasons the user and the filter hid it), the row marks, the controls placed
// on cells, the hidden-column map over the first kMappedColumns real columns with the width
// each column had when it was hidden, and the rows' own records: the nodes (span and
// contracted mark) and the summary rows. Which rows the contracted nodes cover and each
// row's level are worked out from the nodes when asked (kept as a cache that every change of
// nodes or rows here drops). Rows inserted, removed, swapped and moved are told here, and
// what is kept by row follows its rows.
#include <climits>
#include <cstddef>
#include <memory>
#include <vector>

#include "widgets/grid/ExObj.h"
#include "widgets/grid/GridLimits.h"

namespace grid {

class TGridItem;

class TGridIndexMap {
public:
    using TRowRecords = std::vector<std::unique_ptr<TGridItem>>;

    TGridIndexMap();
    ~TGridIndexMap();
    TGridIndexMap(const TGridIndexMap&) = delete;
    TGridIndexMap& operator=(const TGridIndexMap&) = delete;

    // ---- rows
    // Reasons a row is hidden of its own.
    enum : unsigned char { kHiddenByUser = 1, kHiddenByFilter = 2 };
    const TRowRecords& HiddenRows() const { return hiddenRows_; }
    int HiddenRowCount() const { return int(hiddenRows_.size()); }
    // Real row to display row (a hidden row maps to the display row after it), and back.
    int RemapRow(int ARow) const;
    int RemapRowInv(int ARow) const;
    // The record of a hidden real row; null when the row is shown.
    TGridItem* FindHiddenRow(int ARow) const;
    // Keeps the records ascending; a record with an index already present goes after it.
    // The row's mark goes when marks are kept by display row.
    void InsertHidden(std::unique_ptr<TGridItem> Item);
    // Takes the record at position Index out of the list.
    std::unique_ptr<TGridItem> TakeHidden(std::size_t Index);
    void ClearHiddenRows() { hiddenRows_.clear(); }
    // The hidden real rows From..To take the reasons Why besides their own, or lose them.
    void AddReason(int From, int To, unsigned char Why);
    void DropReason(int From, int To, unsigned char Why);
    // A row is hidden exactly when the user or the filter hid it or a contracted node covers
    // it: whether real row Real should be.
    bool Hides(int Real) const;
    // Real rows were inserted at Real: hidden rows, marks, nodes, summary marks and placed
    // controls from there on move down by Count.
    void InsertedRows(int Real, int Count);
    // The real rows Removed (ascending, shown) leave the grid with their marks, nodes,
    // summary marks and placed controls: what is kept of the rows after them moves up.
    void RemovedRows(const std::vector<int>& Removed);
    // Two shown real rows exchanged their contents; their marks go along when Marks holds.
    // The rows' nodes, summary marks and placed controls go along always.
    void SwappedRows(int RealA, int RealB, bool Marks = true);
    // The shown row at display row From moved to To, the shown rows between shifting by one:
    // the marks, nodes, summary marks and placed controls go along.
    void MovedShownRow(int From, int To);

    // ---- nodes and summary rows, by real row
    // A node covers its own row and the Span - 1 rows below it; a span of 0 or less reaches
    // up to the next node and raises no level.
    struct TNode {
        int Row, Span;
        bool Contracted;
    };
    // Ascending by real row.
    const std::vector<TNode>& Nodes() const { return nodes_; }
    const TNode* FindNode(int Real) const;
    // A new node, expanded, in place of any node the row held.
    void PutNode(int Real, int Span);
    void SetNodeSpan(int Real, int Span);
    void SetContracted(int Real, bool Contracted);
    bool DropNode(int Real);
    void ClearNodes();
    // The nodes with a span above 0 covering real row Real.
    int Level(int Real) const;
    // Whether a contracted node covers real row Real below its own row.
    bool Covered(int Real) const;
    bool IsSummary(int Real) const;
    const std::vector<int>& Summaries() const { return summaries_; }
    bool HasSummaries() const { return !summaries_.empty(); }
    void PutSummary(int Real);
    bool DropSummary(int Real);

    // ---- row marks
    // One flag a real row, whatever index the grid's callers give; the rows' inserts, removes,
    // swaps and moves above carry the flags along. Marks kept by display row (while
    // *ByRealRow does not hold) are marks of shown rows: a row that hides loses its own.
    void KeyMarksBy(const bool* ByRealRow) { marksByReal_ = ByRealRow; }
    bool Marked(int Real) const { return Real >= 0 && Real < int(marks_.size()) && marks_[std::size_t(Real)]; }
    void SetMarked(int Real, bool Marked);
    int MarkCount() const;
    // The marked real rows, ascending.
    std::vector<int> MarkedRows() const;

    // ---- controls placed on cells, by real column and real row
    TControlList& Placed() { return placed_; }
    const TControlList& Placed() const { return placed_; }

    // ---- columns
    int HiddenColCount() const { return hiddenColCount_; }
    // Display column to real column, and back.
    int RemapCol(int ACol) const;
    int RemapColInv(int ACol) const;
    bool IsHiddenColumn(int ACol) const { return ACol >= 0 && ACol < kMappedColumns && !visibleCols_[ACol]; }
    // The map's own flag (true outside it); setting it does not count the column hidden.
    bool Visible(int ACol) const { return ACol >= 0 && ACol < kColumnSlots ? visibleCols_[ACol] : true; }
    void SetVisible(int ACol, bool Visible);
    // The width kept for a real column (0 outside the map).
    int SavedWidth(int ACol) const { return ACol >= 0 && ACol < kColumnSlots ? savedWidths_[ACol] : 0; }
    void SetSavedWidth(int ACol, int Width);
    // Counts a mapped, shown column hidden with its width; false when it cannot be.
    bool HideColumn(int ACol, int Width);
    // Counts a hidden column shown again; false when it was not hidden.
    bool ShowColumn(int ACol);
    // Count real columns were inserted at ACol of All real columns: the flags and the hidden
    // rows' cells after it move along and the new ones are shown.
    void InsertedColumns(int ACol, int Count, int All);
    // Count real columns at ACol were removed with the hidden rows' cells there; End is the
    // first column not refilled.
    void RemovedColumns(int ACol, int Count, int End);
    // A real column moved from From to To: its flag and kept width move along.
    void MovedColumn(int From, int To);

private:
    // Every change of nodes or rows drops what was worked out from the nodes.
    void NodesChanged() { tree_.reset(); }
    TNode* NodeAt(int Real);
    void SortRecords();
    // The levels and the rows contracted nodes cover, summed down the rows up to the last
    // row a span reaches; from coveredFrom on every row is covered (a contracted node of
    // span 0 or less after every other node).
    struct TTree {
        std::vector<int> levels, covers;
        long long coveredFrom = LLONG_MAX;
    };
    const TTree& Tree() const;
    TRowRecords hiddenRows_;
    std::vector<TNode> nodes_;
    std::vector<int> summaries_;
    mutable std::unique_ptr<TTree> tree_;
    std::vector<bool> marks_;
    const bool* marksByReal_ = nullptr;
    TControlList placed_;
    int hiddenColCount_ = 0;
    bool visibleCols_[kColumnSlots];
    int savedWidths_[kColumnSlots] = {};
};

}  // namespace grid
