#pragma once
// Real and display indices of the grid: the one place that turns display rows into real
// rows and back. It owns the hidden rows (the records of their cells, ascending by real row,
// each with why it is hidden of its own: by the user, by the filter, or only because a
// contracted node covers it), the row marks, and the hidden-column map over the first
// kMappedColumns real columns, with the width each column had when it was hidden. Rows
// inserted, removed and moved are told here, and what is kept by row follows its rows.
#include <cstddef>
#include <memory>
#include <vector>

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
    // Real rows were inserted at Real: hidden rows and marks from there on move down by Count.
    void InsertedRows(int Real, int Count);
    // The real rows Removed (ascending, shown) leave the grid with their marks: hidden rows
    // and marks after them move up.
    void RemovedRows(const std::vector<int>& Removed);
    // Two shown real rows exchanged their contents; their marks go along when Marks holds.
    void SwappedRows(int RealA, int RealB, bool Marks = true);
    // The shown row at display row From moved to To, the shown rows between shifting by one:
    // the marks go along.
    void MovedShownRow(int From, int To);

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
    TRowRecords hiddenRows_;
    std::vector<bool> marks_;
    const bool* marksByReal_ = nullptr;
    int hiddenColCount_ = 0;
    bool visibleCols_[kColumnSlots];
    short savedWidths_[kColumnSlots] = {};
};

}  // namespace grid
