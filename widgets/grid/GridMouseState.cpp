// The mouse state's own rules: the way and step of intelli-pan, and when a press on the
// selection becomes a drag.
#include "base/Checked.h"
#include "widgets/grid/GridMouseState.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

using namespace platform;

namespace grid {

TPoint TPanState::Direction(bool horizontal, bool vertical) const
{
    const TPoint p = panMouse;
    // The edge of the dead zone still counts as inside: with the focus at 100, positions 95 to 105
    // give 0 and 106 gives 1.
    const int dx = p.X < panFocus.X - kDeadZone ? -1 : p.X > panFocus.X + kDeadZone ? 1 : 0;
    const int dy = p.Y < panFocus.Y - kDeadZone ? -1 : p.Y > panFocus.Y + kDeadZone ? 1 : 0;
    return {horizontal ? dx : 0, vertical ? dy : 0};
}

TPoint TPanState::Step(TPoint cell, TPoint d, const TRect& reach)
{
    // Needs Left <= Right and Top <= Bottom, as std::clamp requires. A cell brought inside may
    // still step: column 0 with a reach of 1 to 10 and d.X of 1 ends at 2.
    int col = std::clamp(cell.X, reach.Left, reach.Right), row = std::clamp(cell.Y, reach.Top, reach.Bottom);
    if ((d.X < 0 && col > reach.Left) || (d.X > 0 && col < reach.Right)) col += d.X;
    if ((d.Y < 0 && row > reach.Top) || (d.Y > 0 && row < reach.Bottom)) row += d.Y;
    return {col, row};
}

TCursor TPanState::CursorFor(TPoint d)
{
    static constexpr TCursor kCursors[3][3] = {{crSizeNWSE, crSizeNS, crSizeNESW},
                                               {crSizeWE, crSizeAll, crSizeWE},
                                               {crSizeNESW, crSizeNS, crSizeNWSE}};
    // d.Y picks the row and d.X the column, each shifted from -1..1 to 0..2; no direction gives
    // crSizeAll.
    return kCursors[std::clamp(d.Y, -1, 1) + 1][std::clamp(d.X, -1, 1) + 1];
}

bool TSelectState::HasCell(int c, int r) const
{
    return std::find(selectedCells.begin(), selectedCells.end(), TPoint{c, r}) != selectedCells.end();
}

bool TSelectState::MarkCell(int c, int r, bool on)
{
    const auto it = std::find(selectedCells.begin(), selectedCells.end(), TPoint{c, r});
    // Refusing a cell already present keeps duplicates out, so erasing one entry is enough to
    // unmark it.
    if (on == (it != selectedCells.end())) return false;
    if (on) selectedCells.push_back({c, r});
    else selectedCells.erase(it);
    return true;
}

TPoint TSelectState::CellAt(int i) const
{
    return base::CheckedAt(selectedCells, i);
}

// Exactly 3 pixels is still a press; 4 on either axis is a drag.
bool TOleDragState::LeftPress(int X, int Y) const { return std::abs(X - olePress.X) > 3 || std::abs(Y - olePress.Y) > 3; }

void TOleDragState::RowsInserted(int row, int count)
{
    if (!oleDragging || count < 1 || oleDragSel.Bottom < row) return;
    // Pushed down no further than a row number reaches.
    auto down = [count](int r) { return int(std::min<long long>(INT_MAX, static_cast<long long>(r) + count)); };
    // For rows 2 to 5 and 3 new rows, an insert at 2 gives 5 to 8, while one at 4 leaves Top alone
    // and gives 2 to 8.
    if (oleDragSel.Top >= row) oleDragSel.Top = down(oleDragSel.Top);
    oleDragSel.Bottom = down(oleDragSel.Bottom);
}

}  // namespace grid
