#pragma once
// The offsets table: a grid whose in-place edits are checked when they end, before the
// cell keeps them.
#include <functional>
#include <string>
#include <vector>

#include "core/Quantities.h"
#include "widgets/grid/ExGrid.h"

namespace app {

// The offsets table's grid: a typed value reaches a cell only after OnCellValidate
// accepted it; a refused one leaves the cell's text as it was.
class TOffsetGrid : public grid::TExStringGrid {
public:
    using grid::TExStringGrid::TExStringGrid;

    // Ends an edit in progress: checked and kept, or dropped.
    void EndEdit();
    // Drops an edit in progress: the cell keeps its text.
    void CancelEdit() { CancelInplaceEdit(); }

    // Rows 1 to count show points 0 to count - 1: the index, X and Z that point gives. A
    // row is filled when it first shows, is edited or selected (the first kFirstRows at
    // once), so a frame of millions of points costs the table the rows that show.
    using TPointSource = std::function<bool(int i, double& x, double& z)>;
    static constexpr int kFirstRows = 1000;
    void ShowPoints(int count, TPointSource point);
    // The number of points the rows show.
    int PointCount() const { return point_ ? int(filled_.size()) - 1 : 0; }
    // The rows filled so far read their points again: the values changed, not their count.
    void RefreshPoints();
    // The same source giving count points now: the rows kept, those past count gone, new
    // ones filled as they show (the first kFirstRows at once).
    void ResizePoints(int count);
    // The rows filled from points since the table was made.
    std::size_t RowsFilled() const { return rowsFilled_; }

    void Paint() override;
    void TopLeftChanged() override;
    std::string GetEditText(int ACol, int ARow) override;
    void SelectionChanged(int ALeft, int ATop, int ARight, int ABottom) override;

private:
    void FillRows(int first, int last);
    TPointSource point_;
    std::vector<bool> filled_;  // by row
    std::size_t rowsFilled_ = 0;
};

// Where "Insert Point" puts a new point in a frame of n points whose current point is p:
// the index it takes and its offsets. With midpoint, the point halves the segment before
// p (after it for the first point); otherwise it is (0, 0) before p. False when n is 0
// and nothing can be said of neighbours; the caller then adds a first point.
struct TNewPoint {
    core::OffsetIndex index{0};
    double x = 0, z = 0;
};
bool PlaceNewPoint(const std::vector<double>& X, const std::vector<double>& Z, core::OffsetIndex p, bool midpoint,
                   TNewPoint& out);

}  // namespace app
