// The base grid: layout, scrolling, painting, the current cell and the selection.
// Keys, the mouse and the editor are in GridInput.cpp.
// A map of this file, top to bottom:
// - Layout of one direction (Axis): fixed extent, a line's start, the line at a position,
//   the last full and first showing lines.
// - Construction and properties: counts, fixed lines, default and own sizes, tab stops,
//   line width, options, colours, scroll bars, border, font.
// - Position and geometry: the current cell, the selection, the top left, visible counts,
//   CellRect, MouseToCell.
// - Moving the current cell and the view (MoveCurrent, ClampInView, MoveTopLeft) and
//   invalidating cells, rows, columns and selections.
// - The virtual protocol's defaults (SelectCell, TopLeftChanged ...), moving and deleting
//   rows and columns.
// - Scroll bars: ranges, scroll messages, positions.
// - Painting: PaintCell, Paint, WMSize.
#include <algorithm>

#include "base/Checked.h"
#include "platform/controls/Grids.h"
#include "platform/graphics/GDI.h"

namespace platform {

// ---------------------------------------------------------------- layout of one direction

int TCustomGrid::Axis::FixedExtent() const
{
    // Each fixed line brings its grid line with it: one fixed column of 64 with lines of 1 gives
    // 65, which is where the scrolling part begins.
    int x = 0;
    for (int i = 0; i < fixed; ++i) x += Size(i) + line;
    return x;
}

// Gives -1 for a line that does not show, whether scrolled away or beyond the edge. With one fixed
// column, widths of 64, lines of 1 and first at 5, Start(5) is 65, Start(6) is 130 and Start(3) is
// -1.
int TCustomGrid::Axis::Start(int i) const
{
    if (i < 0 || i >= count) return -1;
    int x = 0;
    if (i < fixed) {
        for (int k = 0; k < i; ++k) x += Size(k) + line;
        return x < extent ? x : -1;
    }
    if (i < first) return -1;
    x = FixedExtent();
    for (int k = first; k < i; ++k) {
        x += Size(k) + line;
        if (x >= extent) return -1;
    }
    return x < extent ? x : -1;
}

// The reverse of Start. The grid line after a cell counts as part of that cell, so with a fixed
// column of 64 and a line of 1, position 64 is still column 0 and 65 belongs to the first
// scrolling one. Lines with no extent are never hit.
int TCustomGrid::Axis::At(int pos) const
{
    if (pos < 0) return -1;
    int x = 0;
    for (int i = 0; i < fixed; ++i) {
        x += Size(i) + line;
        if (pos < x) return i;
    }
    for (int i = first; i < count && x < extent; ++i) {
        x += Size(i) + line;
        if (pos < x) return i;
    }
    return -1;
}

int TCustomGrid::Axis::LastFull() const
{
    // Starts at first - 1, which is the answer when not even the first scrolling line fits whole.
    // A line counts as full without its trailing grid line. With an extent of 200, a fixed part of
    // 65 and widths of 64, the second column ends at 194, so two are full.
    int x = FixedExtent(), last = first - 1;
    for (int i = first; i < count; ++i) {
        x += Size(i);
        if (x > extent) break;
        last = i;
        x += line;
    }
    return last;
}

// The furthest the view may scroll: it walks back from the last line for as long as whole lines
// fit. Ten columns of 64 with lines of 1 and a room of 135 use 64, then 129, and the next would
// make 194, so the result is 8.
int TCustomGrid::Axis::MaxFirst() const
{
    const int room = extent - FixedExtent();
    int used = 0, f = count;
    while (f > fixed) {
        // The very last line needs no grid line after it, so only those before it add one.
        const int add = Size(f - 1) + (f < count ? line : 0);
        if (used + add > room) break;
        used += add;
        --f;
    }
    // At least the last line stays in view even if it is larger than the room, and the result
    // never falls inside the fixed part.
    return std::max(fixed, std::min(f, count - 1));
}

int TCustomGrid::Axis::FirstShowing(int i) const
{
    const int room = extent - FixedExtent();
    int used = Size(i), f = i;
    while (f > fixed && used + line + Size(f - 1) <= room) {
        used += line + Size(f - 1);
        --f;
    }
    return f;
}

// A snapshot of one direction: the scroll position, counts and client size are copied, the sizes
// are only pointed to. Take a new one after anything that scrolls, resizes or changes the number
// of lines.
TCustomGrid::Axis TCustomGrid::Layout(bool vertical) const
{
    const TRect c = ClientRect();
    if (vertical) return {&rowHeights_, rowCount_, fixedRows_, topLeft_.Y, c.Height(), LineWidth(true)};
    return {&colWidths_, colCount_, fixedCols_, topLeft_.X, c.Width(), LineWidth(false)};
}

// Space is kept for all cells as soon as either the fixed or the normal lines are on, so that both
// parts share one layout. Paint fills the gap with the background where the cell's own kind is
// off.
int TCustomGrid::LineWidth(bool vertical) const
{
    const TGridOptions lines = vertical ? (goFixedHorzLine | goHorzLine) : (goFixedVertLine | goVertLine);
    return (options_ & lines) ? gridLineWidth_ : 0;
}

// ---------------------------------------------------------------- construction and properties

TCustomGrid::TCustomGrid(TComponent* AOwner)
    : TCustomControl(AOwner),
      options_(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect)
{
    ControlStyle |= csOpaque | csDoubleClicks;
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 320, 120);
    // The counts come before the fixed lines and the current cell, which must lie inside them. The
    // cell {1, 1} is the first one past the fixed row and column.
    ChangeSize(5, 5);
    fixedCols_ = fixedRows_ = 1;
    current_ = anchor_ = topLeft_ = {1, 1};
}

TCustomGrid::~TCustomGrid() = default;

void TCustomGrid::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    if (borderStyle_ == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
    if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) params.Style |= WS_VSCROLL;
    if (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) params.Style |= WS_HSCROLL;
}

void TCustomGrid::CreateWnd()
{
    TCustomControl::CreateWnd();
    // UpdateScrollRange does nothing without a window handle, so changes made before this point
    // reach the bars here.
    UpdateScrollRange();
}

void TCustomGrid::ChangeSize(int newCols, int newRows)
{
    const int oldCols = colCount_, oldRows = rowCount_;
    // Lines that remain keep their own sizes and new ones get the default. Callers must pass
    // counts of at least 1 that are larger than the fixed counts.
    colWidths_.resize(std::size_t(newCols), defaultColWidth_);
    tabStops_.resize(std::size_t(newCols), true);
    rowHeights_.resize(std::size_t(newRows), defaultRowHeight_);
    colCount_ = newCols;
    rowCount_ = newRows;
    // The setters never let a count fall below 1, so 0 can only come from the constructor, where
    // the cell positions are not set yet.
    if (oldCols == 0) return;  // construction
    // The current cell, the anchor and the view stay inside.
    auto clampCell = [&](TGridCoord& p) {
        // The upper bound is raised to the fixed count because std::clamp needs its bounds in
        // order. Going from 5 columns to 3 takes a current column of 4 to 2.
        p.X = std::clamp(p.X, fixedCols_, std::max(fixedCols_, colCount_ - 1));
        p.Y = std::clamp(p.Y, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
    };
    clampCell(current_);
    clampCell(anchor_);
    clampCell(topLeft_);
    // Called after the clamping, so an override already sees the new counts and valid positions.
    SizeChanged(oldCols, oldRows);
    UpdateScrollRange();  // fewer cells may leave room above
    Invalidate();
    InvalidateEditor();
}

namespace {
void CheckLines(int v, const char* what)
{
    if (v > TCustomGrid::MaxLines)
        throw EInvalidGridOperation("Grid too large: " + std::to_string(v) + " " + what + " asked for, a grid holds at most " +
                                    std::to_string(TCustomGrid::MaxLines) + " (it keeps a size for each)");
}
}  // namespace

void TCustomGrid::SetColCount(int v)
{
    // Tested before anything is changed, so a refused count leaves the grid as it was.
    CheckLines(v, "columns");
    v = std::max(1, v);
    if (v == colCount_) return;
    // One scrolling column must remain: 3 fixed columns and a new count of 2 leave 1 fixed.
    // SetFixedCols, in contrast, throws rather than adjust the other count.
    if (fixedCols_ >= v) fixedCols_ = v - 1;
    ChangeSize(v, rowCount_);
}

void TCustomGrid::SetRowCount(int v)
{
    CheckLines(v, "rows");
    v = std::max(1, v);
    if (v == rowCount_) return;
    if (fixedRows_ >= v) fixedRows_ = v - 1;
    ChangeSize(colCount_, v);
}

void TCustomGrid::SetFixedCols(int v)
{
    if (v < 0) throw EInvalidGridOperation("Fixed column count cannot be negative");
    if (v >= colCount_) throw EInvalidGridOperation("Fixed column count must be less than column count");
    if (v == fixedCols_) return;
    fixedCols_ = v;
    FixedChanged();
}

void TCustomGrid::SetFixedRows(int v)
{
    if (v < 0) throw EInvalidGridOperation("Fixed row count cannot be negative");
    if (v >= rowCount_) throw EInvalidGridOperation("Fixed row count must be less than row count");
    if (v == fixedRows_) return;
    fixedRows_ = v;
    FixedChanged();
}

void TCustomGrid::FixedChanged()
{
    // The current cell and the view start after the fixed part.
    auto clampCell = [&](TGridCoord& p) {
        p.X = std::clamp(p.X, fixedCols_, std::max(fixedCols_, colCount_ - 1));
        p.Y = std::clamp(p.Y, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
    };
    clampCell(current_);
    clampCell(anchor_);
    // The view goes back to its start rather than being clamped, since its old first line may now
    // be a fixed one.
    topLeft_ = {fixedCols_, fixedRows_};
    UpdateScrollRange();
    Invalidate();
    InvalidateEditor();
}

void TCustomGrid::SetDefaultColWidth(int v)
{
    defaultColWidth_ = std::max(0, v);
    // This also overwrites widths set one by one, and it does so even when the default stays the
    // same.
    std::fill(colWidths_.begin(), colWidths_.end(), defaultColWidth_);
    ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(int v)
{
    defaultRowHeight_ = std::max(0, v);
    std::fill(rowHeights_.begin(), rowHeights_.end(), defaultRowHeight_);
    RowHeightsChanged();
}

int TCustomGrid::ColWidths(int i) const
{
    // Reading outside the range gives the default width, whereas SetColWidths throws for the same
    // index.
    return i >= 0 && i < colCount_ ? colWidths_[std::size_t(i)] : defaultColWidth_;
}

void TCustomGrid::SetColWidths(int i, int w)
{
    base::CheckIndex<EInvalidGridOperation>(i, colCount_, [&](int) { return std::string("Grid index out of range"); });
    w = std::max(0, w);
    if (colWidths_[std::size_t(i)] == w) return;
    colWidths_[std::size_t(i)] = w;
    ColWidthsChanged();
}

int TCustomGrid::RowHeights(int i) const
{
    return i >= 0 && i < rowCount_ ? rowHeights_[std::size_t(i)] : defaultRowHeight_;
}

void TCustomGrid::SetRowHeights(int i, int h)
{
    base::CheckIndex<EInvalidGridOperation>(i, rowCount_, [&](int) { return std::string("Grid index out of range"); });
    h = std::max(0, h);
    if (rowHeights_[std::size_t(i)] == h) return;
    rowHeights_[std::size_t(i)] = h;
    RowHeightsChanged();
}

bool TCustomGrid::TabStops(int i) const { return i >= 0 && i < colCount_ && tabStops_[std::size_t(i)]; }

void TCustomGrid::SetTabStops(int i, bool v)
{
    base::CheckIndex<EInvalidGridOperation>(i, colCount_, [&](int) { return std::string("Grid index out of range"); });
    tabStops_[std::size_t(i)] = v;
}

void TCustomGrid::SetGridLineWidth(int v)
{
    v = std::max(0, v);
    if (v == gridLineWidth_) return;
    gridLineWidth_ = v;
    ColWidthsChanged();
    RowHeightsChanged();
}

void TCustomGrid::SetOptions(TGridOptions v)
{
    if (v == options_) return;
    options_ = v;
    // Row selection rules the editor out even with goEditing set. Only when neither condition
    // hides it can goAlwaysShowEditor bring it up.
    if (!(v & goEditing) || (v & goRowSelect)) HideEditor();
    else if (v & goAlwaysShowEditor) ShowEditor();
    if (v & goRowSelect) anchor_.X = current_.X;
    // The line options decide how much room LineWidth gives, so a change of options can change
    // what fits.
    UpdateScrollRange();
    Invalidate();
}

void TCustomGrid::SetFixedColor(TColor c)
{
    if (c == fixedColor_) return;
    fixedColor_ = c;
    Invalidate();
}

void TCustomGrid::SetDefaultDrawing(bool v)
{
    if (v == defaultDrawing_) return;
    defaultDrawing_ = v;
    Invalidate();
}

void TCustomGrid::SetScrollBars(TScrollStyle s)
{
    if (s == scrollBars_) return;
    scrollBars_ = s;
    if (HandleAllocated()) {
        // Both bars start again from nothing, so that a bar kept shows again; the resizes
        // this causes do not set them up half way.
        updatingScroll_ = true;
        // With range and position back at 0, UpdateScrollRange finds a difference for each bar
        // that is needed and sets it anew.
        SCROLLINFO none{};
        none.fMask = SIF_RANGE | SIF_POS;
        for (int bar : {SB_VERT, SB_HORZ}) {
            SetScrollInfo(Handle(), bar, none, false);
            ShowScrollBar(Handle(), bar, false);
        }
        updatingScroll_ = false;
    }
    // Must come after updatingScroll_ is cleared, or it would return at once and leave both bars
    // hidden.
    UpdateScrollRange();
}

void TCustomGrid::SetBorderStyle(TBorderStyle s)
{
    if (s == borderStyle_) return;
    borderStyle_ = s;
    // The border is a window style set in CreateParams, so it takes a new window to show.
    RecreateWnd();
}

void TCustomGrid::CMFontChanged(TMessage& m)
{
    TCustomControl::CMFontChanged(m);
    if (inplaceEdit_) inplaceEdit_->Font()->Assign(*Font());
}

// ---------------------------------------------------------------- position and geometry

void TCustomGrid::SetCol(int v)
{
    if (v != current_.X) FocusCell(v, current_.Y, true);
}

void TCustomGrid::SetRow(int v)
{
    if (v != current_.Y) FocusCell(current_.X, v, true);
}

TGridRect TCustomGrid::ClampedSelection(const TGridRect& r) const
{
    // The anchor may lie on any side of the current cell, so the corners are sorted: anchor (4, 5)
    // and current (2, 3) give columns 2 to 4 and rows 3 to 5.
    TGridRect s{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                std::max(r.Top, r.Bottom)};
    if (options_ & goRowSelect) {
        s.Left = fixedCols_;
        s.Right = colCount_ - 1;
    }
    return s;
}

TGridRect TCustomGrid::Selection() const
{
    return ClampedSelection({anchor_.X, anchor_.Y, current_.X, current_.Y});
}

void TCustomGrid::SetSelection(const TGridRect& r)
{
    const TGridRect old = Selection();
    const TGridRect n = ClampedSelection(r);
    auto inside = [&](int c, int rr) { return c >= fixedCols_ && c < colCount_ && rr >= fixedRows_ && rr < rowCount_; };
    if (!inside(n.Left, n.Top) || !inside(n.Right, n.Bottom))
        throw EInvalidGridOperation("Grid index out of range");
    // The corners are stored as passed, not sorted: Right and Bottom name the current cell, so the
    // caller chooses which end moves when the selection is extended. SelectCell is not asked.
    anchor_ = {r.Left, r.Top};
    current_ = {r.Right, r.Bottom};
    if (!(options_ & goRangeSelect)) anchor_ = current_;
    ClampInView();
    // Both blocks are repainted, because ClampInView invalidates only when the view really
    // scrolls.
    InvalidateSelection(old);
    InvalidateSelection(Selection());
}

void TCustomGrid::SetLeftCol(int v) { MoveTopLeft(v, topLeft_.Y); }
void TCustomGrid::SetTopRow(int v) { MoveTopLeft(topLeft_.X, v); }

int TCustomGrid::VisibleColCount() const
{
    const Axis a = Layout(false);
    if (a.first >= a.count || a.Start(a.first) < 0) return 0;
    // A single line too large for the client area still counts as one visible, which also keeps
    // page scrolling moving.
    return std::max(1, a.LastFull() - a.first + 1);
}

int TCustomGrid::VisibleRowCount() const
{
    const Axis a = Layout(true);
    if (a.first >= a.count || a.Start(a.first) < 0) return 0;
    return std::max(1, a.LastFull() - a.first + 1);
}

TRect TCustomGrid::CellRect(int ACol, int ARow) const
{
    const Axis h = Layout(false), v = Layout(true);
    const int x = h.Start(ACol), y = v.Start(ARow);
    // A cell that does not show gives an empty rectangle, and one that is partly in view is cut at
    // the client edge.
    if (x < 0 || y < 0) return {};
    return {x, y, std::min(x + h.Size(ACol), h.extent), std::min(y + v.Size(ARow), v.extent)};
}

void TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const
{
    const TGridCoord c = MouseCoord(X, Y);
    ACol = c.X;
    ARow = c.Y;
}

TGridCoord TCustomGrid::MouseCoord(int X, int Y) const
{
    const Axis h = Layout(false), v = Layout(true);
    TGridCoord c{h.At(X), v.At(Y)};
    // At does not test the fixed lines against the extent, so positions past the client edge are
    // turned away here. Either direction failing makes both coordinates -1.
    if (X >= h.extent || Y >= v.extent || c.X < 0 || c.Y < 0) return {-1, -1};
    return c;
}

int TCustomGrid::MaxTopLeft(bool vertical) const { return Layout(vertical).MaxFirst(); }

// ---------------------------------------------------------------- moving the current cell and the view

void TCustomGrid::FocusCell(int ACol, int ARow, bool MoveAnchor) { MoveCurrent(ACol, ARow, MoveAnchor, true); }

void TCustomGrid::MoveCurrent(int ACol, int ARow, bool MoveAnchor, bool Show)
{
    if (ACol < 0 || ARow < 0 || ACol >= colCount_ || ARow >= rowCount_)
        throw EInvalidGridOperation("Grid index out of range");
    // This runs while current_ still names the old cell, and before SelectCell, which may refuse
    // the move.
    if (editorMode_) UpdateText();
    if (!SelectCell(ACol, ARow)) return;
    // Taken before current_ and anchor_ change, so the block that loses its highlight can be
    // repainted below.
    const TGridRect old = Selection();
    const bool moved = ACol != current_.X || ARow != current_.Y;
    // The editor's text belongs to the cell it was opened on: it goes before the move.
    if (moved && !(options_ & goAlwaysShowEditor)) HideEditor();
    current_ = {ACol, ARow};
    // Without range selection the anchor follows the current cell, which keeps the selection to a
    // single cell.
    if (MoveAnchor || !(options_ & goRangeSelect)) anchor_ = current_;
    if (options_ & goRowSelect) anchor_.X = current_.X;
    if (Show) ClampInView();
    InvalidateSelection(old);
    InvalidateSelection(Selection());
    InvalidateCell(current_.X, current_.Y);
    if (moved && (options_ & goAlwaysShowEditor)) ShowEditor();
    else InvalidateEditor();
}

// Moves the current cell without asking SelectCell and without calling UpdateText, unlike
// MoveCurrent. The anchor goes along, so any range selection collapses.
void TCustomGrid::PlaceCurrent(int ACol, int ARow)
{
    if (ACol < 0 || ARow < 0 || ACol >= colCount_ || ARow >= rowCount_)
        throw EInvalidGridOperation("Grid index out of range");
    const TGridRect old = Selection();
    current_ = anchor_ = {ACol, ARow};
    ClampInView();
    InvalidateSelection(old);
    InvalidateSelection(Selection());
    InvalidateEditor();
}

void TCustomGrid::ClampInView()
{
    // Without a window there is no client size to judge visibility by.
    if (!HandleAllocated()) return;
    const Axis h = Layout(false), v = Layout(true);
    int left = topLeft_.X, top = topLeft_.Y;
    // A current cell in the fixed part is in view anyway and does not scroll its direction. A cell
    // before the view becomes the first one, and a cell past the last full one scrolls in just far
    // enough.
    if (current_.X >= fixedCols_) {
        if (current_.X < left) left = current_.X;
        else if (current_.X > h.LastFull()) left = h.FirstShowing(current_.X);
    }
    if (current_.Y >= fixedRows_) {
        if (current_.Y < top) top = current_.Y;
        else if (current_.Y > v.LastFull()) top = v.FirstShowing(current_.Y);
    }
    MoveTopLeft(left, top);
}

void TCustomGrid::MoveTopLeft(int ALeft, int ATop)
{
    // Callers may pass any value, such as one line before the start, and rely on this clamp to
    // bring it into range.
    ALeft = std::clamp(ALeft, fixedCols_, std::max(fixedCols_, MaxTopLeft(false)));
    ATop = std::clamp(ATop, fixedRows_, std::max(fixedRows_, MaxTopLeft(true)));
    // Leaving here when nothing moved keeps TopLeftChanged from being raised for a scroll that did
    // not happen.
    if (ALeft == topLeft_.X && ATop == topLeft_.Y) return;
    topLeft_ = {ALeft, ATop};
    Invalidate();
    UpdateScrollPos();
    TopLeftChanged();
    InvalidateEditor();
}

void TCustomGrid::InvalidateSelection(const TGridRect& r)
{
    if (!HandleAllocated()) return;
    const Axis h = Layout(false), v = Layout(true);
    // Only the part in view: from the first shown cell of the block to its last.
    auto span = [](const Axis& a, int lo, int hi, int& from, int& to) {
        from = -1;
        to = -1;
        for (int i = lo; i <= hi && i < a.count; ++i) {
            // A block may run from the fixed part into the scrolling one with hidden lines
            // between. With one fixed column and first at 5, columns 1 to 4 give -1 and are
            // skipped, while a -1 from column 5 on means the far edge is passed and ends the loop.
            const int s = a.Start(i);
            if (s < 0) {
                if (i >= a.first && from >= 0) break;
                continue;
            }
            if (from < 0) from = s;
            // The grid line after the cell is included, so its colour is repainted with the cell.
            to = std::min(s + a.Size(i) + a.line, a.extent);
        }
    };
    int x0, x1, y0, y1;
    span(h, r.Left, r.Right, x0, x1);
    span(v, r.Top, r.Bottom, y0, y1);
    // If no line of the block shows in one direction, its start stays -1 and nothing is
    // invalidated.
    if (x0 >= 0 && y0 >= 0) InvalidateRect(Rect(x0, y0, x1, y1));
}

void TCustomGrid::InvalidateCell(int ACol, int ARow)
{
    if (!HandleAllocated()) return;
    InvalidateSelection({ACol, ARow, ACol, ARow});
}

void TCustomGrid::InvalidateCol(int ACol)
{
    if (HandleAllocated()) InvalidateSelection({ACol, 0, ACol, rowCount_ - 1});
}

void TCustomGrid::InvalidateRow(int ARow)
{
    if (HandleAllocated()) InvalidateSelection({0, ARow, colCount_ - 1, ARow});
}

// ---------------------------------------------------------------- the virtual protocol's defaults

bool TCustomGrid::SelectCell(int, int) { return true; }

void TCustomGrid::TopLeftChanged() {}

void TCustomGrid::SizeChanged(int, int) {}

void TCustomGrid::ColWidthsChanged()
{
    // Other sizes change how many lines fit, so the range is set first, and this may also move the
    // view.
    UpdateScrollRange();
    Invalidate();
    InvalidateEditor();
}

void TCustomGrid::RowHeightsChanged()
{
    UpdateScrollRange();
    Invalidate();
    InvalidateEditor();
}

void TCustomGrid::ColumnMoved(int, int) {}
void TCustomGrid::RowMoved(int, int) {}

void TCustomGrid::MoveAdjust(int& v, int from, int to)
{
    // Keeps an index on the same line after a move. Moving 2 to 5 turns 2 into 5 and 3, 4, 5 into
    // 2, 3, 4; moving 5 to 2 turns 5 into 2 and 2, 3, 4 into 3, 4, 5.
    if (v == from) v = to;
    else if (from < to && v > from && v <= to) --v;
    else if (from > to && v >= to && v < from) ++v;
}

void TCustomGrid::MoveColumn(int FromIndex, int ToIndex)
{
    if (FromIndex == ToIndex) return;
    if (FromIndex < 0 || ToIndex < 0 || FromIndex >= colCount_ || ToIndex >= colCount_)
        throw EInvalidGridOperation("Grid index out of range");
    // The editor is hidden while the column numbers still match the cell it was opened on.
    HideEditor();
    auto moveIn = [&](auto& v) {
        auto item = v[std::size_t(FromIndex)];
        v.erase(v.begin() + FromIndex);
        v.insert(v.begin() + ToIndex, item);
    };
    moveIn(colWidths_);
    moveIn(tabStops_);
    MoveAdjust(current_.X, FromIndex, ToIndex);
    MoveAdjust(anchor_.X, FromIndex, ToIndex);
    // Called once the current cell and the anchor have their new numbers, and before the layout is
    // brought up to date.
    ColumnMoved(FromIndex, ToIndex);
    ColWidthsChanged();
}

void TCustomGrid::MoveRow(int FromIndex, int ToIndex)
{
    if (FromIndex == ToIndex) return;
    if (FromIndex < 0 || ToIndex < 0 || FromIndex >= rowCount_ || ToIndex >= rowCount_)
        throw EInvalidGridOperation("Grid index out of range");
    HideEditor();
    const int h = rowHeights_[std::size_t(FromIndex)];
    rowHeights_.erase(rowHeights_.begin() + FromIndex);
    // ToIndex counts in the list after the removal, so the row ends up exactly there in both
    // directions: heights a, b, c, d with 0 moved to 2 become b, c, a, d.
    rowHeights_.insert(rowHeights_.begin() + ToIndex, h);
    MoveAdjust(current_.Y, FromIndex, ToIndex);
    MoveAdjust(anchor_.Y, FromIndex, ToIndex);
    RowMoved(FromIndex, ToIndex);
    RowHeightsChanged();
}

void TCustomGrid::DeleteColumn(int ACol)
{
    // The column first goes to the end and is then cut off, so descendants see a ColumnMoved
    // followed by a SizeChanged. Deleting the last column skips the move, and a grid with one
    // column keeps it, because SetColCount does not go below 1.
    MoveColumn(ACol, colCount_ - 1);
    SetColCount(colCount_ - 1);
}

void TCustomGrid::DeleteRow(int ARow)
{
    MoveRow(ARow, rowCount_ - 1);
    SetRowCount(rowCount_ - 1);
}

// ---------------------------------------------------------------- scroll bars

void TCustomGrid::UpdateScrollRange()
{
    // Setting a bar can resize the client area, and WMSize then calls back into this method; the
    // flag stops that nested call.
    if (!HandleAllocated() || updatingScroll_) return;
    updatingScroll_ = true;
    // Cells that fit the room without bars need none, whatever showed before.
    auto fits = [this](bool vertical) {
        Axis a = Layout(vertical);
        // The extent is replaced by the room the grid would have with no bars showing, which is
        // its outer size less the frame on both sides.
        a.extent = (vertical ? Height() : Width()) - 2 * FrameWidth();
        return a.MaxFirst() <= a.fixed;
    };
    // Without this step two bars could keep each other up, each taking the room whose loss makes
    // the other one necessary.
    if (fits(true) && fits(false)) HideScrollBars(Handle());
    // A bar that shows narrows the client area, which may call for the other bar.
    for (int pass = 0; pass < 3; ++pass) {
        bool changed = false;
        for (int vertical = 0; vertical < 2; ++vertical) {
            const bool wanted = vertical ? (scrollBars_ == ssVertical || scrollBars_ == ssBoth)
                                         : (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth);
            const int bar = vertical ? SB_VERT : SB_HORZ;
            // Read again for each bar, since the one set just before may have narrowed the client
            // area.
            const Axis a = Layout(vertical != 0);
            const int maxFirst = a.MaxFirst();
            SCROLLINFO old;
            old.fMask = SIF_ALL;
            GetScrollInfo(Handle(), bar, old);
            SCROLLINFO si;
            si.fMask = SIF_RANGE | SIF_POS;
            if (wanted && maxFirst > a.fixed) {
                // Positions 0..127 stand for the first scrolling cell from fixed to maxFirst.
                si.nMin = 0;
                si.nMax = 127;
                // With 1 fixed line, maxFirst 11 and first 6 this is 5 * 127 / 10 = 63. The
                // product is taken in long long so that large counts cannot overflow. The view may
                // still lie past maxFirst here, as it is only clamped at the end, hence the
                // std::min.
                si.nPos = int((long long)(std::min(a.first, maxFirst) - a.fixed) * 127 / (maxFirst - a.fixed));
            } else {
                // An empty range means that no bar is needed, and UpdateScrollPos recognises the
                // absence of a bar by it.
                si.nMin = si.nMax = si.nPos = 0;
            }
            // Bars that are already right are left alone, which avoids needless redrawing and
            // resizing.
            if (old.nMin != si.nMin || old.nMax != si.nMax || old.nPos != si.nPos) {
                const TRect before = ClientRect();
                SetScrollInfo(Handle(), bar, si, true);
                // Only a change of the client area calls for another pass. The loop is limited to
                // three, so it ends even if the bars do not settle.
                if (!(ClientRect() == before)) changed = true;
            }
        }
        if (!changed) break;
    }
    updatingScroll_ = false;
    // Every change of the cells, their sizes, the client area or the bars comes here: the
    // view is brought back into range, so that no room below the last row or right of the
    // last column stays blank while cells are scrolled away.
    MoveTopLeft(topLeft_.X, topLeft_.Y);
}

void TCustomGrid::WMHScroll(TWMHScroll& m) { ScrollMessage(false, m.ScrollCode(), m.ScrollPos()); }
void TCustomGrid::WMVScroll(TWMVScroll& m) { ScrollMessage(true, m.ScrollCode(), m.ScrollPos()); }

void TCustomGrid::ScrollMessage(bool vertical, int code, int pos)
{
    const Axis a = Layout(vertical);
    // A page is the number of lines that fit whole at the present position, so it varies with the
    // sizes of the lines in view.
    const int page = std::max(1, vertical ? VisibleRowCount() : VisibleColCount());
    const int maxFirst = a.MaxFirst();
    int first = a.first;
    switch (code) {
    // The line and page steps may leave the range; MoveTopLeft brings them back.
    case SB_LINEUP: --first; break;
    case SB_LINEDOWN: ++first; break;
    case SB_PAGEUP: first -= page; break;
    case SB_PAGEDOWN: first += page; break;
    case SB_TOP: first = a.fixed; break;
    case SB_BOTTOM: first = maxFirst; break;
    case SB_THUMBTRACK:
        // Without goThumbTracking the view stays put during the drag and moves once, when the
        // thumb is released.
        if (!(options_ & goThumbTracking)) return;
        [[fallthrough]];
    case SB_THUMBPOSITION: {
        // Turns a position on the 0..127 scale back into a line: with 1 fixed line and maxFirst
        // 11, 64 gives 6 and 127 gives 11.
        first = a.fixed + int((long long)std::clamp(pos, 0, 127) * (maxFirst - a.fixed) / 127);
        break;
    }
    default: return;
    }
    if (vertical) MoveTopLeft(topLeft_.X, first);
    else MoveTopLeft(first, topLeft_.Y);
    // MoveTopLeft returns early when the view does not move. This call then puts a thumb dropped
    // between two lines back on the position of the current one.
    UpdateScrollPos();
}

void TCustomGrid::UpdateScrollPos()
{
    if (!HandleAllocated() || updatingScroll_) return;
    for (int vertical = 0; vertical < 2; ++vertical) {
        const int bar = vertical ? SB_VERT : SB_HORZ;
        SCROLLINFO si;
        si.fMask = SIF_RANGE;
        GetScrollInfo(Handle(), bar, si);
        if (si.nMax <= si.nMin) continue;  // no bar
        const Axis a = Layout(vertical != 0);
        const int maxFirst = a.MaxFirst();
        const int pos = maxFirst > a.fixed ? int((long long)(std::min(a.first, maxFirst) - a.fixed) * 127 / (maxFirst - a.fixed)) : 0;
        // The position is written only when it differs, so a thumb in place is not redrawn.
        if (GetScrollPos(Handle(), bar) != pos) SetScrollPos(Handle(), bar, pos, true);
    }
}

// ---------------------------------------------------------------- painting

void TCustomGrid::PaintCell(int ACol, int ARow, const TRect& r, TGridDrawState state)
{
    TCanvas* c = Canvas();
    const bool fixed = state & gdFixed;
    const bool focused = state & gdFocused;
    // The focused cell keeps the normal background within a selection, unless goDrawFocusSelected
    // or row selection is on.
    const bool highlight =
        !fixed && (state & gdSelected) && (!focused || (options_ & (goDrawFocusSelected | goRowSelect)));
    if (defaultDrawing_) {
        // Brush and font are prepared before DrawCell, so an override can write its text in the
        // right colours without setting them. With DefaultDrawing off, the background is left to
        // DrawCell as well.
        c->Brush().SetStyle(bsSolid);
        c->Brush().SetColor(fixed ? fixedColor_ : highlight ? TColor(clHighlight) : Color());
        c->Font().Assign(*Font());
        if (highlight) c->Font().SetColor(clHighlightText);
        c->FillRect(r);
    }
    DrawCell(ACol, ARow, r, state);
    if (!defaultDrawing_) return;
    // The raised edge needs both kinds of fixed lines; with only one of them the cell stays flat.
    if (fixed && (options_ & (goFixedVertLine | goFixedHorzLine)) == (goFixedVertLine | goFixedHorzLine)) {
        TRect e = r;
        DrawEdge(c->Handle(), e, BDR_RAISEDINNER, BF_RECT);
    }
    // Drawn after DrawCell, which could otherwise paint over it. An open editor or row selection
    // does without it.
    if (focused && !editorMode_ && !(options_ & goRowSelect)) c->DrawFocusRect(r);
}

void TCustomGrid::Paint()
{
    TCanvas* c = Canvas();
    const Axis h = Layout(false), v = Layout(true);
    TRect clip;
    // Only cells touching the clip box are painted, so a small invalidation costs little even in a
    // large grid.
    GetClipBox(c->Handle(), &clip);
    const TGridRect sel = Selection();
    // Focus in the inplace editor counts as focus in the grid, so the current cell keeps its
    // gdFocused state while it is edited.
    const bool hasFocus = Focused() || (inplaceEdit_ && inplaceEdit_->Focused());
    c->Font().Assign(*Font());
    int gridRight = 0, gridBottom = 0;
    // Rows: the fixed ones, then from TopRow while they show.
    auto walk = [](const Axis& a, auto&& each) {
        // Follows the same layout as Axis::Start, but keeps a running position instead of adding
        // up the sizes again for each line. It returns where the lines end, at most the extent.
        int pos = 0;
        for (int i = 0; i < a.fixed && pos < a.extent; ++i) {
            each(i, pos);
            pos += a.Size(i) + a.line;
        }
        for (int i = a.first; i < a.count && pos < a.extent; ++i) {
            each(i, pos);
            pos += a.Size(i) + a.line;
        }
        return std::min(pos, a.extent);
    };
    const TColor lineColor = clSilver, fixedLineColor = clBlack;
    gridBottom = walk(v, [&](int row, int y) {
        const int rh = v.Size(row);
        // Leaving here skips just this row's painting, while walk still advances past it, so later
        // rows land in the right place.
        if (y + rh + v.line <= clip.Top || y >= clip.Bottom) return;
        gridRight = walk(h, [&](int col, int x) {
            const int cw = h.Size(col);
            if (x + cw + h.line <= clip.Left || x >= clip.Right) return;
            const bool fixed = col < fixedCols_ || row < fixedRows_;
            TGridDrawState state = 0;
            if (fixed) state |= gdFixed;
            else {
                if (col >= sel.Left && col <= sel.Right && row >= sel.Top && row <= sel.Bottom) state |= gdSelected;
                if (col == current_.X && row == current_.Y && hasFocus) state |= gdFocused;
            }
            const TRect r = Rect(x, y, x + cw, y + rh);
            PaintCell(col, row, r, state);
            // The lines right of and below the cell.
            const TColor cellBack = fixed ? fixedColor_ : Color();
            if (h.line > 0) {
                const bool drawn = (options_ & (fixed ? goFixedVertLine : goVertLine)) != 0;
                c->Brush().SetStyle(bsSolid);
                // When this kind of line is off but the gap exists for the other kind, the gap
                // takes the cell's background. Left unpainted, it would show old pixels.
                c->Brush().SetColor(drawn ? (fixed ? fixedLineColor : lineColor) : cellBack);
                // The vertical strip runs down through the horizontal gap as well, so it fills the
                // corner; the horizontal strip below covers the cell's width only.
                c->FillRect(Rect(x + cw, y, x + cw + h.line, y + rh + v.line));
            }
            if (v.line > 0) {
                const bool drawn = (options_ & (fixed ? goFixedHorzLine : goHorzLine)) != 0;
                c->Brush().SetStyle(bsSolid);
                c->Brush().SetColor(drawn ? (fixed ? fixedLineColor : lineColor) : cellBack);
                c->FillRect(Rect(x, y + rh, x + cw, y + rh + v.line));
            }
        });
    });
    // If no row touched the clip box, the columns were never walked, so their right end is
    // measured here without painting.
    if (gridRight == 0) gridRight = walk(h, [](int, int) {});
    // What lies beyond the last column and row.
    c->Brush().SetStyle(bsSolid);
    c->Brush().SetColor(Color());
    // The right part takes the full height and the bottom part stops at gridRight, so the two do
    // not overlap.
    if (gridRight < h.extent) c->FillRect(Rect(gridRight, 0, h.extent, v.extent));
    if (gridBottom < v.extent) c->FillRect(Rect(0, gridBottom, gridRight, v.extent));
    // The paint covered the sizing line; it shows again while sizing goes on.
    if (sizingLineShown_) {
        sizingLineShown_ = false;
        if (gridState_ == gsColSizing || gridState_ == gsRowSizing) DrawSizingLine(sizingPos_);
    }
}

void TCustomGrid::WMSize(TWMSize& m)
{
    // The inherited handling comes first; the range is then worked out for the new client size,
    // which may also scroll the view back to fill freed room.
    TCustomControl::WMSize(m);
    UpdateScrollRange();
    InvalidateEditor();
}

}  // namespace platform
