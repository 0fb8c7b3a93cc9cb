// Dragging the grid's cells, rows and columns to the program's windows, and what the grid
// does with text, rich text, columns and files dropped on it.
#include <algorithm>
#include <cstdlib>

#include "base/FileUtils.h"
#include "base/ScopeGuard.h"
#include "base/StrUtils.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExUtil.h"
#include "widgets/grid/GrdDD.h"

using namespace platform;

namespace grid {

namespace {

// Lines of dropped text as the paste writes them: a final line break ends the last line.
int LineCount(const std::string& text) { return int(PasteLines(text).size()); }

// All four edges belong to the rectangle, as in the selection and drop rectangles used here, where
// Right and Bottom name the last cell.
bool Inside(const TRect& r, int c, int y) { return c >= r.Left && c <= r.Right && y >= r.Top && y <= r.Bottom; }

}  // namespace

// ---------------------------------------------------------------- drop source and target

class TGridDropSource : public TGRDDropSource {
public:
    explicit TGridDropSource(TExStringGrid* AGrid) : grid_(AGrid) {}

protected:
    // The drag image follows the mouse: its left edge at the mouse, its bottom there too.
    void QueryDrag(TPoint screen) override
    {
        TPopupButton* image = grid_->PopupButton();
        // Moved only while visible; OleDragStart fills and shows the image for a column drag.
        if (image->Visible()) image->SetBounds(screen.X, screen.Y - image->Height(), image->Width(), image->Height());
    }

private:
    TExStringGrid* grid_;
};

// Receives what is dragged over the grid. DragMouseMove decides whether a drop is allowed and
// marks the place with arrow windows; the Drop methods hide the marks, ask the program's handlers
// and then change the grid or call Refuse.
class TGridDropTarget : public TGRDDropTarget {
public:
    explicit TGridDropTarget(TExStringGrid* AGrid) : grid_(AGrid) { AcceptCols = true; }
    void DragMouseEnter() override;
    void DragMouseMove(TPoint screen, bool& allow, TDropFormats formats) override;
    // The drag goes on outside the grid, so its image stays.
    void DragMouseLeave() override { HideArrows(true, true, false); }
    void DropCol(TPoint screen, int colIndex) override;
    void DropText(TPoint screen, const std::string& text) override;
    void DropRTF(TPoint screen, const std::string& rtf) override;
    void DropFiles(TPoint screen, const std::vector<std::string>& files) override;

private:
    TGridCoord CellAt(TPoint screen) const
    {
        // ShownPoint comes between the two steps because MouseCoord works on the layout, which a
        // right-to-left grid shows mirrored. A point outside the cells gives negative coordinates,
        // which the callers test for.
        const TPoint p = grid_->ShownPoint(grid_->ScreenToClient(screen));
        return grid_->MouseCoord(p.X, p.Y);
    }
    // The arrow's top-left corner at (x, y) of the grid's client area as laid out; a
    // right-to-left grid shows it mirrored, a row's arrow pointing the other way.
    void ShowArrow(TArrowDirection d, int x, int y) const
    {
        // Width and height of each arrow: 9 by 11 for left and right, 11 by 10 for up, 10 by 9 for
        // down. Left and right share a size, so swapping them below does not alter the bounds.
        const int w = d == arrLeft || d == arrRight ? 9 : d == arrUp ? 11 : 10;
        const int h = d == arrLeft || d == arrRight ? 11 : d == arrUp ? 10 : 9;
        const TRect shown = grid_->ShownRect(TRect{x, y, x + w, y + h});
        if (grid_->GridRightToLeft() && (d == arrLeft || d == arrRight)) d = d == arrLeft ? arrRight : arrLeft;
        TArrowWindow* a = grid_->ArrowWindow(d);
        const TPoint at = grid_->ClientToScreen(TPoint{shown.Left, shown.Top});
        a->SetBounds(at.X, at.Y, w, h);
        a->SetVisible(true);
    }
    void HideArrows(bool row, bool cols, bool image) const
    {
        if (row) {
            grid_->ArrowWindow(arrLeft)->SetVisible(false);
            // ShowArrow turns a row's left arrow into the right one in a right-to-left grid, so
            // that window has to go as well.
            if (grid_->GridRightToLeft()) grid_->ArrowWindow(arrRight)->SetVisible(false);
        }
        if (cols) {
            grid_->ArrowWindow(arrDown)->SetVisible(false);
            grid_->ArrowWindow(arrUp)->SetVisible(false);
        }
        if (image) grid_->PopupButton()->SetVisible(false);
    }
    TExStringGrid* grid_;
};

TDragDropSettings::~TDragDropSettings()
{
    // The registration must not outlive the grid it refers to.
    if (registered_) RevokeDragDrop(owner_);
}

// Turns dropping on or off. The target object is made once and kept when dropping is turned off;
// registered_ holds whether the registration stands, so a second call with true only refreshes the
// accepted kinds.
void TDragDropSettings::SetOleDropTarget(bool Value)
{
    dropTarget_ = Value;
    if (Value) {
        if (!target_) target_ = std::make_shared<TGridDropTarget>(owner_);
        target_->AcceptText = OleAcceptText;
        target_->AcceptFiles = OleAcceptFiles;
        if (!registered_) registered_ = RegisterDragDrop(owner_, target_);
    } else if (registered_) {
        RevokeDragDrop(owner_);
        registered_ = false;
    }
}

TDropTarget* TDragDropSettings::DropTarget() const { return target_.get(); }

void TDragDropSettings::SetOleDropRTF(bool Value)
{
    SetRTFAware(Value);
    dropRTF_ = Value;
}

void TGridDropTarget::DragMouseEnter()
{
    // Read again at each entry, so that settings changed after SetOleDropTarget take effect with
    // the next drag.
    AcceptText = grid_->DragDropSettings.OleAcceptText;
    AcceptFiles = grid_->DragDropSettings.OleAcceptFiles;
}

// Narrows allow step by step, lets OnOleDragOver decide last, and then shows the arrows for a
// column or a row, or none. It runs for each mouse move, so the view scrolls by one row per move.
void TGridDropTarget::DragMouseMove(TPoint screen, bool& allow, TDropFormats formats)
{
    TExStringGrid& g = *grid_;
    const TGridCoord cell = CellAt(screen);
    const bool column = formats & dfCol;
    allow = allow && cell.X >= 0 && cell.Y >= 0;
    if (!column && allow) {
        // over the header or the part-shown row below the view, the view follows the mouse
        if (cell.Y == 0 && g.TopRow() > g.FixedRows()) g.SetTopRow(g.TopRow() - 1);
        else if (cell.Y == g.TopRow() + g.VisibleRowCount() && cell.Y < g.RowCount()) g.SetTopRow(g.TopRow() + 1);
    }
    // Rows may not be dropped on the header, unless the header is the only row there is; otherwise
    // an empty grid could take nothing.
    if (!column && cell.Y < g.FixedRows() && !(g.RowCount() == 1 && g.FixedRowAlways())) allow = false;
    // Columns are the reverse: they may be dropped only on the header, and not on the fixed
    // columns.
    if (column && (cell.Y >= g.FixedRows() || cell.X < g.FixedCols())) allow = false;
    if (g.OnOleDragOver) g.OnOleDragOver(&g, cell.Y, cell.X, allow);
    if (allow && column) {
        const TRect r = g.CellRect(cell.X, cell.Y);
        // The two arrows stand above and below the header cell at its left edge, where the column
        // would go in. With that edge at x = 100 the 10 wide down arrow covers 95 to 105.
        ShowArrow(arrDown, r.Left - 5, r.Top - 8);
        ShowArrow(arrUp, r.Left - 5, r.Bottom);
        HideArrows(true, false, false);
    } else if (allow) {
        // On a header that is always there the mark moves to row 1, but not past the last row, so
        // a lone header is marked itself.
        const int row = std::min(cell.Y == 0 && g.FixedRowAlways() ? 1 : cell.Y, g.RowCount() - 1);
        const int col = g.DragDropSettings.OleEntireRows ? g.FixedCols() : cell.X;
        const TRect r = g.CellRect(col, row);
        // The arrow is 11 high and starts 5 above the row, which centres it on the row's top edge:
        // for a top of 40 it covers 35 to 46.
        ShowArrow(arrLeft, r.Left - 10, r.Top - 5);
        HideArrows(false, true, false);
    } else {
        HideArrows(true, true, false);
    }
}

// Moves no column itself: it reports the target cell and the dragged column to OnOleDropCol and
// leaves the rest to the handler.
void TGridDropTarget::DropCol(TPoint screen, int colIndex)
{
    HideArrows(false, true, true);
    const TGridCoord cell = CellAt(screen);
    if (grid_->OnOleDropCol) grid_->OnOleDropCol(grid_, cell.Y, cell.X, colIndex);
}

// Pastes dropped text at the cell under the mouse, then selects what was written. The program can
// turn it down through OnOleDrop, which is asked before any row is inserted or cell changed.
void TGridDropTarget::DropText(TPoint screen, const std::string& text)
{
    TExStringGrid& g = *grid_;
    HideArrows(true, true, true);
    const TGridCoord cell = CellAt(screen);
    int ACol = cell.X, ARow = cell.Y;
    if (ACol < 0 || ARow < 0) {
        Refuse();
        return;
    }
    TPoint size;
    g.PasteSize(text, size);
    // Counted apart from size.Y, which counts line breaks: "a\r\nb" has one break but fills two
    // rows.
    const int lines = LineCount(text);
    const TDragDropSettings& dd = g.DragDropSettings;
    // With row selection the text starts at the left whatever column was hit: at column 0 for
    // entire rows, else after the fixed columns.
    if (g.Options() & goRowSelect) ACol = dd.OleEntireRows ? 0 : g.FixedCols();
    bool allow = true;
    if (g.OnOleDrop) g.OnOleDrop(&g, ARow, ACol, text, allow);
    if (!allow) {
        Refuse();
        return;
    }
    // A grid with nothing but its header takes the drop below it, as row 1.
    if (ARow == 0 && g.FixedRowAlways() && g.RowCount() == 1) ARow = 1;
    g.OleDropPaste(ACol, ARow, text, size.X, lines);
    const int left = std::max(ACol, g.FixedCols());
    const int width = (g.Options() & goRowSelect) ? size.X - g.FixedCols() : size.X - 1;
    const TRect sel{left, ARow, std::min(left + width, g.ColCount() - 1), std::min(ARow + lines - 1, g.RowCount() - 1)};
    // The rectangle was cut to the grid. It is empty when the text fell outside, for example where
    // no row could be added, and then the selection stays as it was.
    if (sel.Left <= sel.Right && sel.Top <= sel.Bottom) g.SetSelection(TGridRect{sel.Left, sel.Top, sel.Right, sel.Bottom});
    if (g.OnOleDropped) g.OnOleDropped(&g, sel);
}

// Inserts rows if asked for, pastes, and records the filled area. Cols and Lines are the size of
// the text as DropText measured it.
void TExStringGrid::OleDropPaste(int ACol, int ARow, const std::string& Text, int Cols, int Lines)
{
    if (DragDropSettings.OleInsertRows) {
        int top = TopRow();
        if (top > FixedRows()) ++top;
        // rows inserted above the cells this grid is dragging move them down
        oleDrag_.RowsInserted(ARow, Lines);
        InsertRows(ARow, Lines);
        if (top > 0) SetTopRow(std::min(top, RowCount() - 1));
    }
    // While this is set, PasteText and ClipEditable let the drop into a grid that is not open for
    // editing. The guard clears it even if PasteText throws on a text that is too large.
    oleDrag_.oleDropping = true;
    {
        base::ScopeExit done([this] { oleDrag_.oleDropping = false; });
        PasteText(ACol, ARow, Text);
    }
    // Tells OleDragMoved where the text landed if the drag came from this same grid. A drop of 3
    // columns and 2 lines at (2, 5) covers columns 2 to 4 and rows 5 to 6.
    oleDrag_.oleDropRect = TRect{ACol, ARow, ACol + Cols - 1, ARow + Lines - 1};
}

// The whole rich text goes into the one cell under the mouse; it is not split into fields.
void TGridDropTarget::DropRTF(TPoint screen, const std::string& rtf)
{
    TExStringGrid& g = *grid_;
    HideArrows(true, true, false);
    const TGridCoord cell = CellAt(screen);
    bool allow = cell.X >= 0 && cell.Y >= 0;
    if (allow && g.OnOleDrop) g.OnOleDrop(&g, cell.Y, cell.X, rtf, allow);
    if (!allow) {
        Refuse();
        return;
    }
    g.SetCellEx(g.RemapCol(cell.X), cell.Y, rtf);
}

// Loads a single CSV or Excel file, told by its extension in any case. More than one file, another
// type or a handler's no is refused.
void TGridDropTarget::DropFiles(TPoint screen, const std::vector<std::string>& files)
{
    TExStringGrid& g = *grid_;
    HideArrows(true, true, false);
    if (files.size() != 1) {
        Refuse();
        return;
    }
    const std::string& name = files.front();
    const TGridCoord cell = CellAt(screen);
    bool allow = true;
    if (g.OnOleDropFile) g.OnOleDropFile(&g, cell.Y, cell.X, name, allow);
    const std::string ext = base::AnsiUpperCase(base::ExtractFileExt(name));
    const bool csv = ext == ".CSV", sheet = ext == ".XLS" || ext == ".XLSX";
    // A second question, asked only for files the grid would load itself. Cell -1, -1 shows that
    // no particular cell is meant, while OnOleDropFile above gets the cell and sees other file
    // types too.
    if (allow && (csv || sheet) && g.OnOleDrop) g.OnOleDrop(&g, -1, -1, name, allow);
    if (!allow || !(csv || sheet)) {
        Refuse();
        return;
    }
    if (csv) g.LoadFromCSV(name);
    else g.LoadFromXLS(name);
}

// ---------------------------------------------------------------- the drag from the grid

bool TExStringGrid::OleDragArm(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Returns true when the press may become a drag and is held back from the normal handling.
    // OleDragStart later starts the drag, or OleDragPressLate makes up for the press.
    oleDrag_.oleArmed = false;
    // olePressLate marks a press that is being replayed; arming on it would hold it back once
    // more.
    if (oleDrag_.olePressLate || Button != mbLeft || (Shift & ssDouble) || !DragDropSettings.OleDropSource) return false;
    TGridState state = gsNormal;
    int index = -1, pos = 0, ofs = 0;
    CalcSizingState(X, Y, state, index, pos, ofs);
    // A press on a sizing border or on the selection's handle belongs to those actions.
    if (state != gsNormal || InSelectionResizer(X, Y)) return false;
    const TGridCoord cell = MouseCoord(X, Y);
    if (cell.X < 0 || cell.Y < 0) return false;
    const bool header = DragDropSettings.OleColumnDragDrop && cell.Y < FixedRows() && cell.X >= FixedCols();
    // Only selected cells can be dragged, or a header outside the fixed columns if column dragging
    // is on. Other presses go on to select as usual.
    if (!header && !IsSelected(cell.X, cell.Y)) return false;
    oleDrag_.Arm(TPoint{X, Y}, Shift);
    if (CanFocus() && !Focused()) SetFocus();
    // Calls the base control directly, past the grid's own handling, which would drop the
    // selection that is about to be dragged.
    TCustomControl::MouseDown(Button, Shift, X, Y);
    return true;
}

// Does the press that OleDragArm held back, at its original point and with its original keys.
void TExStringGrid::OleDragPressLate()
{
    oleDrag_.oleArmed = false;
    // the user's press handler has seen this press already
    TMouseEvent handler = std::move(OnMouseDown);
    // Cleared by hand, since a moved-from handler is not sure to be empty. The guard below puts it
    // back even if MouseDown throws.
    OnMouseDown = nullptr;
    oleDrag_.olePressLate = true;
    base::ScopeExit back([&] {
        oleDrag_.olePressLate = false;
        OnMouseDown = std::move(handler);
    });
    MouseDown(mbLeft, oleDrag_.olePressShift, oleDrag_.olePress.X, oleDrag_.olePress.Y);
}

// Returns true while the move belongs to a drag, be it waiting, running or done, and false when
// the program refused and the move should go on as a selection.
bool TExStringGrid::OleDragStart(int X, int Y)
{
    // A quick move may be past the grid by the time it counts as a drag: the drag is then
    // the pressed cell's, as a header drag always is (it carries the pressed column).
    const TGridCoord pressed = MouseCoord(oleDrag_.olePress.X, oleDrag_.olePress.Y);
    TGridCoord cell = MouseCoord(X, Y);
    if (cell.X < 0 || cell.Y < 0 ||
        (pressed.X >= 0 && pressed.Y >= 0 && pressed.Y < FixedRows() && DragDropSettings.OleColumnDragDrop))
        cell = pressed;
    if (cell.X < 0 || cell.Y < 0 || !oleDrag_.LeftPress(X, Y) ||
        !DragDropSettings.OleDropSource || GridState() == gsColSizing)
        return true;  // still waiting
    oleDrag_.oleArmed = false;
    // ACol is the real column from here on; cell.X remains the shown one and is still needed for
    // the column width.
    const int ARow = cell.Y, ACol = RemapCol(cell.X);
    bool allow = true;
    if (OnOleDrag) OnOleDrag(this, ARow, ACol, GetCellEx(ACol, ARow), allow);
    if (!allow) {
        // the move goes on as a range selection from the press
        OleDragPressLate();
        // The replayed press may leave the state normal; without gsSelecting the moves that follow
        // would not extend the range.
        if (GridState() == gsNormal) SetGridState(gsSelecting);
        return false;
    }
    TGridDropSource source(this);
    if (OnOleDragStart) OnOleDragStart(this, ARow, ACol);
    int effect = DROPEFFECT_NONE;
    oleDrag_.oleDragging = true;
    // Stands for no drop on this grid; OleDropPaste overwrites it if the text lands here.
    oleDrag_.oleDropRect = TRect{-1, -1, -1, -1};
    // Clears the flag on each way out, exceptions included.
    struct Done {
        bool& dragging;
        ~Done() { dragging = false; }
    } done{oleDrag_.oleDragging};
    if (ARow < FixedRows() && ACol >= 0 && DragDropSettings.OleColumnDragDrop) {
        TPopupButton* image = PopupButton();
        image->Caption = GetCellEx(ACol, ARow);
        const TPoint at = ClientToScreen(TPoint{X, Y});
        // The image has the size of the header cell and sits with its bottom-left corner at the
        // mouse, the same place QueryDrag keeps it.
        image->SetBounds(at.X, at.Y - RowHeights(0), ColWidths(cell.X), RowHeights(0));
        ShowDragImage();
        const HRESULT r = StartColDoDragDrop(this, source, ACol, DROPEFFECT_COPY | DROPEFFECT_MOVE, effect);
        // A cancelled drag raises no stop event. The image and arrows are hidden in either case,
        // as the drag may have ended away from the grid.
        if (r != DRAGDROP_S_CANCEL && OnOleDragStop) OnOleDragStop(this, effect);
        image->SetVisible(false);
        ArrowWindow(arrDown)->SetVisible(false);
        ArrowWindow(arrUp)->SetVisible(false);
        return true;
    }
    // the dragged text is the clipboard's text of the selection
    CorrectSelection();
    const bool disjunct = MouseActions.DisjunctRowSelect || MouseActions.DisjunctColSelect;
    const TGridRect s = Selection();
    // Kept in oleDrag_ and not only here, because a drop on this grid may insert rows above, and
    // RowsInserted then has to move this rectangle down.
    oleDrag_.oleDragSel = TRect{s.Left, s.Top, s.Right, s.Bottom};
    // disjunct marks: the marked rows (columns) of the selection's columns (rows)
    const bool rows = MouseActions.DisjunctRowSelect, cols = MouseActions.DisjunctColSelect;
    const TGridRect copied{cols ? FixedCols() : s.Left, rows ? FixedRows() : s.Top, cols ? ColCount() - 1 : s.Right,
                           rows ? RowCount() - 1 : s.Bottom};
    const std::string text = CopyText(copied, disjunct);
    const HRESULT r =
        StartTextDoDragDrop(this, source, text, GetCellEx(ACol, ARow), DROPEFFECT_COPY | DROPEFFECT_MOVE, effect);
    if (r != DRAGDROP_S_CANCEL) {
        // The source is emptied only after a move, not a copy, and before the stop event, so the
        // handler sees the final cells.
        if (effect == DROPEFFECT_MOVE) OleDragMoved(oleDrag_.oleDropRect);
        if (OnOleDragStop) OnOleDragStop(this, effect);
    }
    Invalidate();
    return true;
}

// Removes or clears the source of a finished move. The dropped area matters because text moved
// within one grid may land partly on its own source, and those cells now hold new values.
void TExStringGrid::OleDragMoved(const TRect& dropped)
{
    const TRect s = oleDrag_.oleDragSel;
    // Two ranges meet when each starts no later than the other ends. The test on Top rules out the
    // -1 rectangle of a drop elsewhere.
    const bool overlap = dropped.Left <= s.Right && dropped.Right >= s.Left && dropped.Top <= s.Bottom &&
                         dropped.Bottom >= s.Top && dropped.Top >= 0;
    if (DragDropSettings.OleRemoveRows && (Options() & goRowSelect)) {
        if (MouseActions.DisjunctRowSelect) {
            RemoveSelectedRows();
        } else if (!overlap) {
            RemoveRowsInternal(s.Top, s.Bottom - s.Top + 1);
        } else {
            // From the bottom up, so that a removed row does not shift those still to be visited.
            // With rows 3 to 5 dragged and 5 to 7 written, row 5 stays and then 4 and 3 go.
            for (int r = s.Bottom; r >= s.Top; --r)
                if (r < dropped.Top || r > dropped.Bottom) RemoveRowsInternal(r, 1);
        }
        return;
    }
    if (DragDropSettings.OleCopyAlways) return;
    // Without hidden columns or overlap the rectangle can be cleared in one call. Otherwise each
    // cell is mapped on its own: with columns 1 to 2 and rows 1 to 2 dragged onto 2 to 3 and 2 to
    // 3, three cells are cleared and (2, 2) stays.
    if (!overlap && NumHiddenColumns() == 0) {
        ClearRect(s.Left, s.Top, s.Right, s.Bottom);
        return;
    }
    // cells the drop wrote over stay
    for (int r = s.Top; r <= s.Bottom; ++r)
        for (int c = s.Left; c <= s.Right; ++c)
            if (!overlap || !Inside(dropped, c, r)) ClearRect(RemapCol(c), r, RemapCol(c), r);
}

}  // namespace grid
