/*
 * Fills a grid's rows from a point source only when they are needed, and works out where an
 * inserted point goes. The paint, scroll, edit and selection overrides call FillRows before the
 * base class acts, so the base class finds the cell text in place. filled_ has one flag per row,
 * the header at 0 included, so row r shows point r - 1.
 */
#include "app/OffsetsTable.h"

#include <algorithm>

#include "platform/controls/Grids.h"

namespace app {

void TOffsetGrid::EndEdit()
{
    if (EditorMode()) HideEditor();
}

void TOffsetGrid::ShowPoints(int count, TPointSource point)
{
    point_ = std::move(point);
    filled_.assign(std::size_t(std::max(count, 0)) + 1, false);
    FillRows(1, kFirstRows);
    FillRows(TopRow(), TopRow() + VisibleRowCount());
}

void TOffsetGrid::ResizePoints(int count)
{
    // Flags of the rows that stay are kept, so only rows not yet filled ask the source for their
    // points.
    filled_.resize(std::size_t(std::max(count, 0)) + 1, false);
    SetRowCountEx(int(filled_.size()));
    FillRows(1, kFirstRows);
    FillRows(TopRow(), TopRow() + VisibleRowCount());
}

void TOffsetGrid::RefreshPoints()
{
    if (!point_) return;
    for (std::size_t row = 1; row < filled_.size(); ++row) {
        double x = 0, z = 0;
        if (!filled_[row] || !point_(int(row) - 1, x, z)) continue;
        SetFloats(1, int(row), x);
        SetFloats(2, int(row), z);
    }
}

void TOffsetGrid::FillRows(int first, int last)
{
    if (!point_) return;
    first = std::max(first, 1);
    last = std::min(last, int(filled_.size()) - 1);
    for (int row = first; row <= last; ++row) {
        if (filled_[std::size_t(row)]) continue;
        // Set before the source is asked: a row whose point it refuses is not asked for again
        // here, only by RefreshPoints.
        filled_[std::size_t(row)] = true;
        double x = 0, z = 0;
        if (!point_(row - 1, x, z)) continue;
        ++rowsFilled_;
        SetInts(0, row, row - 1);
        SetFloats(1, row, x);
        SetFloats(2, row, z);
    }
}

void TOffsetGrid::Paint()
{
    FillRows(TopRow(), TopRow() + VisibleRowCount());
    grid::TExStringGrid::Paint();
}

void TOffsetGrid::TopLeftChanged()
{
    FillRows(TopRow(), TopRow() + VisibleRowCount());
    grid::TExStringGrid::TopLeftChanged();
}

std::string TOffsetGrid::GetEditText(int ACol, int ARow)
{
    FillRows(ARow, ARow);
    return grid::TExStringGrid::GetEditText(ACol, ARow);
}

void TOffsetGrid::SelectionChanged(int ALeft, int ATop, int ARight, int ABottom)
{
    FillRows(std::min(ATop, ABottom), std::max(ATop, ABottom));
    grid::TExStringGrid::SelectionChanged(ALeft, ATop, ARight, ABottom);
}

bool PlaceNewPoint(const std::vector<double>& X, const std::vector<double>& Z, core::OffsetIndex current, bool midpoint,
                   TNewPoint& out)
{
    const std::size_t n = std::min(X.size(), Z.size());
    if (n == 0) return false;
    // A current point past the end counts as the last one.
    const core::OffsetIndex p = std::min(current, core::OffsetIndex(unsigned(n - 1)));
    if (!midpoint) {
        out = {p, 0, 0};
        return true;
    }
    // The segment before p; the first point has none, so the one after it.
    const std::size_t a = p == core::OffsetIndex{0} ? 0 : p.value - 1, b = std::min(a + 1, n - 1);
    // With 4 points and p 2, the segment is 1 to 2 and the new point takes index 2; with p 0 it is
    // 0 to 1 and index 1. A single point makes a equal b, so the new point lands on top of it with
    // index 1, the end.
    out.index = core::OffsetIndex(unsigned(a == b ? n : b));
    out.x = (X[a] + X[b]) / 2;
    out.z = (Z[a] + Z[b]) / 2;
    return true;
}

}  // namespace app
