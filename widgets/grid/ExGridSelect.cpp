// The grid's own mouse selection: the disjunct cell list, whole rows and columns dragged
// over the fixed cells, the hover cell of the list-view look, fixed columns sized at their
// border, the sizing hint, and the drag image and arrows of a moved column or row.
#include <algorithm>
#include <utility>
#include <cstdlib>
#include <functional>
#include <string>

#include "base/Checked.h"
#include "base/ScopeGuard.h"
#include "platform/Messages.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/GDI.h"
#include "platform/system/Cursors.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExUtil.h"
#include "widgets/grid/FloatingFooter.h"
#include "widgets/grid/HTMLHintWindow.h"
#include "widgets/html/HtmlEngine.h"

using namespace platform;

namespace grid {

namespace {

bool operator!=(const TGridRect& a, const TGridRect& b) { return !(a == b); }

// A 32 x 32 two-colour cursor file: the shape in black with a white rim, the rest clear.
std::string CursorFile(const std::function<bool(int, int)>& ink, int hotX, int hotY)
{
    // The bounds test comes before ink is called, so the rim search below can probe neighbours at
    // -1 or 32 and simply get false.
    auto inked = [&](int x, int y) { return x >= 0 && y >= 0 && x < 32 && y < 32 && ink(x, y); };
    // Each mask is 32 rows of 4 bytes, one bit per pixel, hence 128 bytes.
    std::string xorBits(128, '\0'), andBits(128, '\0');
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool black = inked(x, y);
            bool rim = false;
            // A pixel that is not inked itself joins the rim as soon as one of its eight
            // neighbours is inked; for a black pixel the loop does not run.
            for (int dy = -1; dy <= 1 && !black; ++dy)
                for (int dx = -1; dx <= 1; ++dx) rim = rim || inked(x + dx, y + dy);
            // For x = 10, y = 0 this gives (31 - 0) * 4 + 1 = 125, and the bit is 0x80 >> 2 =
            // 0x20, since the leftmost pixel sits in the highest bit.
            const std::size_t at = std::size_t((31 - y) * 4 + x / 8);  // rows bottom-up
            const char bit = char(0x80 >> (x % 8));
            if (rim) xorBits[at] = char(xorBits[at] | bit);
            // The two masks work together: both bits clear give black, the XOR bit alone gives
            // white, and the AND bit alone leaves the screen as it is. A pixel in neither shape
            // nor rim therefore has to set its AND bit, or it would show black.
            if (!black && !rim) andBits[at] = char(andBits[at] | bit);
        }
    std::string f;
    auto u8 = [&](int v) { f += char(v & 0xFF); };
    // Low byte first, as the cursor format wants it: 0x0130 is written as 30 01.
    auto u16 = [&](int v) { u8(v); u8(v >> 8); };
    auto u32 = [&](int v) { u16(v & 0xFFFF); u16(v >> 16); };
    // The file header: a reserved zero, type 2 for a cursor, and one image.
    u16(0), u16(2), u16(1);
    // The directory entry. A cursor stores its hot spot where an icon has planes and bit depth.
    // The image takes 40 + 8 + 256 = 304 bytes and starts at 22, after the 6-byte header and this
    // 16-byte entry.
    u8(32), u8(32), u8(2), u8(0), u16(hotX), u16(hotY), u32(40 + 8 + 256), u32(22);
    // The bitmap header gives the height as 64, twice the real one, because the XOR and AND masks
    // are stacked in one image. The 256 bytes are both masks of 128.
    u32(40), u32(32), u32(64), u16(1), u16(1), u32(0), u32(256), u32(0), u32(0), u32(2), u32(0);
    // The palette: index 0 is black and index 1 white, which is why only the rim sets XOR bits.
    u32(0x000000), u32(0xFFFFFF);
    // The XOR mask has to come first; swapping the two would turn the clear area white.
    return f + xorBits + andBits;
}

// A downward arrow: a shaft, then a head narrowing to its tip at (15..16, 26).
bool ArrowInk(int x, int y)
{
    // The head loses one pixel on each side per row: at y = 18 the limit is 17, so x runs from 7
    // to 24, and at y = 26 the limit is 1, which leaves 15 and 16.
    return (x >= 14 && x <= 17 && y >= 4 && y < 18) || (y >= 18 && y <= 26 && std::abs(2 * x - 31) <= 2 * (26 - y) + 1);
}

// The grid's own cursors, made once: down arrow over a column, right arrow over a row,
// a diagonal arrow over the whole grid or the selection's corner.
HCURSOR SelectCursor(TExStringGrid::TMouseSelectMode mode)
{
    // All three statics are built on the first call, whatever the mode, and the handles are then
    // kept for the life of the program.
    static const HCURSOR column = LoadCursorFromData(CursorFile(
        [](int x, int y) { return ArrowInk(x, y); }, 16, 26));
    // Swapping x and y mirrors the down arrow on the diagonal so that it points right; the hot
    // spot is swapped along with it to stay on the tip.
    static const HCURSOR row = LoadCursorFromData(CursorFile(
        [](int x, int y) { return ArrowInk(y, x); }, 26, 16));
    // The shaft follows the diagonal from 6 to 19, and the head is the triangle with its corners
    // at (26, 14), (14, 26) and the tip (26, 26), where the hot spot lies.
    static const HCURSOR all = LoadCursorFromData(CursorFile(
        [](int x, int y) { return (std::abs(x - y) <= 1 && x >= 6 && x < 20) || (x <= 26 && y <= 26 && x + y >= 40); }, 26, 26));
    switch (mode) {
    case TExStringGrid::msColumn: return column;
    case TExStringGrid::msRow: return row;
    case TExStringGrid::msAll:
    case TExStringGrid::msResizer: return all;
    // Zero means no cursor of its own, and WMSetCursor then hands the message to the base class.
    default: return 0;
    }
}
}  // namespace

// ---------------------------------------------------------------- the disjunct cell list

bool TExStringGrid::GetSelectedCells(int ACol, int ARow) const
{
    return select_.HasCell(ACol, ARow);
}

void TExStringGrid::SetSelectedCells(int ACol, int ARow, bool Value)
{
    // The cell is repainted only if MarkCell returns true, so a call that has no effect on the
    // list need not cause painting.
    if (select_.MarkCell(ACol, ARow, Value)) RepaintCell(ACol, ARow);
}

TPoint TExStringGrid::GetSelectedCell(int Index) const { return select_.CellAt(Index); }

// Asking for the count can change the list: a selection of more than one cell is first marked into
// it cell by cell. With 2 columns by 3 rows selected, those six cells are in the list afterwards.
// A one-cell selection is not added.
int TExStringGrid::GetSelectedCellsCount()
{
    const TGridRect s = Selection();
    if (s.Left == s.Right && s.Top == s.Bottom) return select_.CellCount();
    for (int c = s.Left; c <= s.Right; ++c)
        for (int r = s.Top; r <= s.Bottom; ++r) select_.MarkCell(c, r, true);
    return select_.CellCount();
}

// The selection shrinks to the first cell that is not fixed, but that cell is not put in the list,
// which ends up empty. The whole grid is repainted because the listed cells may lie anywhere.
void TExStringGrid::ClearSelectedCells()
{
    // A grid of fixed cells only has no cell to select.
    if (GetFixedColsEx() < ColCount() && GetFixedRowsEx() < RowCount())
        SetSelection({GetFixedColsEx(), GetFixedRowsEx(), GetFixedColsEx(), GetFixedRowsEx()});
    select_.selectedCells.clear();
    Invalidate();
}

void TExStringGrid::InvalidateGridRect(const TGridRect& ARect)
{
    if (!HandleAllocated()) return;
    const TRect a = CellRect(ARect.Left, ARect.Top), b = CellRect(ARect.Right, ARect.Bottom);
    // The union is taken with min and max over both corner cells, so it does not depend on which
    // of them lies further left or higher. ShownRect is applied afterwards, to the finished
    // rectangle.
    const TRect u{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                  std::max(a.Bottom, b.Bottom)};
    const TRect shown = ShownRect(u);
    platform::InvalidateRect(Handle(), &shown, false);
}

void TExStringGrid::SetCursorEx(TCursor Value)
{
    // The value is also kept as normalCursor, the one SelectMove goes back to when no zone, link
    // or drag claims the cursor. A plain SetCursor would be undone by the next mouse move.
    SetCursor(Value);
    select_.normalCursor = Value;
}

// ---------------------------------------------------------------- zones under the mouse

TExStringGrid::TMouseSelectMode TExStringGrid::SelectModeAt(int X, int Y, int ACol, int ARow, bool ScrolledUp)
{
    // Later tests override earlier ones: the resizer gives way to a header zone, and the row zone
    // at the end wins over both.
    TMouseSelectMode mode = msNone;
    if (InSelectionResizer(X, Y)) mode = msResizer;
    if (ARow >= 0 && ARow < FixedRows() && ACol >= 0) {
        if (ACol < FixedCols()) {
            if (MouseActions.AllSelect) mode = msAll;
        } else if (MouseActions.ColSelect && !InSizeZone(X, Y)) {
            mode = msColumn;
        }
    }
    // ScrolledUp lets the corner cell count as a row, overriding msAll. A row drag that has gone
    // up over the header thus keeps msRow, which SelectMove needs to carry on with it.
    if (ACol >= 0 && ACol < FixedCols() && ARow >= 0 && (ARow >= FixedRows() || ScrolledUp) && MouseActions.RowSelect &&
        !InSizeZone(X, Y) && !InNodeRect(ARow, X))
        mode = msRow;
    return mode;
}

// ---------------------------------------------------------------- press

bool TExStringGrid::SelectPress(TShiftState Shift, int X, int Y)
{
    // The state of the last press is reset before any early return, so that the moves and the
    // release that follow never see an old anchor or move index.
    select_.leftDown = true;
    MovedSinceDown = ColSizedSinceDown = RowSizedSinceDown = false;
    select_.pressPoint = {X, Y};
    select_.pressLeftCol = LeftCol();
    select_.selectAnchor = -1;
    select_.moveIndex = -1;
    int c = -1, r = -1;
    MouseToCell(X, Y, c, r);
    // The cell whose far edge a sizing drag moves, and the press's offset to its corner.
    int sc = -1, sr = -1;
    // A border can be grabbed from a few pixels beyond it, so the probe steps back. With a column
    // edge at x = 100, a press at 102 probes 97 and finds the column left of the border. In row 0
    // only x is shifted, and in column 0 only y, so the probe does not leave the header.
    if (r == 0) MouseToCell(X - 5, Y, sc, sr);
    else if (c == 0) MouseToCell(X, Y - 4, sc, sr);
    else MouseToCell(X - 5, Y - 4, sc, sr);
    select_.sizingStartCell = {sc, sr};
    if (sc >= 0 && sr >= 0) {
        const TRect rc = CellRect(sc, sr);
        // ShowSizingHint subtracts this offset, so the size shown does not jump by the distance
        // between the pointer and the border.
        select_.sizingOfs = {X - rc.Right, Y - rc.Bottom};
    } else {
        select_.sizingOfs = {0, 0};
    }
    if (c < 0 || r < 0) return false;
    // The flag and the column index come from the last SelectMove, so the press relies on the
    // pointer having been tracked over the border.
    if (select_.fixedColSizing) {
        select_.fixedColSizingActive = true;
        select_.fixedColSizingX = X;
        // The line is inverted onto the screen, so from here on each position drawn must be drawn
        // once more to remove it.
        DrawFixedSizingLine(X);
        return true;
    }
    // Without Ctrl the earlier rows are dropped. With Ctrl the row's state at the press is
    // remembered, so that SelectRelease can deselect a row that was already selected.
    if (MouseActions.DisjunctRowSelect && r >= FixedRows()) {
        if (!(Shift & ssCtrl)) ClearRowSelect();
        else select_.disjunctToggle = GetRowSelect(RowMark(r));
    }
    if (MouseActions.DisjunctColSelect && c >= FixedCols()) {
        if (!(Shift & ssCtrl)) ClearColSelect();
        else select_.disjunctToggle = GetColSelect(c);
    }
    // Passing false for ScrolledUp keeps a press in the corner cell from starting a row drag.
    cursorZone_ = SelectModeAt(X, Y, c, r, false);
    if (r < FixedRows() && c >= FixedCols()) {
        select_.moveIndex = c;
        // Where inside the cell it was grabbed; MoveFeedback uses this to keep the drag image at
        // the same place under the pointer.
        select_.grabOfs = {X - CellRect(c, r).Left, Y - CellRect(c, r).Top};
    } else if (c < FixedCols() && r >= FixedRows()) {
        select_.moveIndex = r;
        select_.grabOfs = {X - CellRect(c, r).Left, Y - CellRect(c, r).Top};
    }
    // Selecting whole rows or columns needs range selection and at least one cell that is not
    // fixed. Otherwise the rectangles below would be empty or turned inside out.
    if (!(Options() & goRangeSelect) || ColCount() <= FixedCols() || RowCount() <= FixedRows()) return false;
    // A Left of -1 stands for no whole selection; the branches below replace it if the zone found
    // above matches the cell.
    TGridRect whole{-1, -1, -1, -1};
    if (MouseActions.AllSelect && c < FixedCols() && r < FixedRows() && cursorZone_ == msAll) {
        whole = {FixedCols(), FixedRows(), ColCount() - 1, RowCount() - 1};
    } else if (MouseActions.RowSelect && c < FixedCols() && r >= FixedRows() && cursorZone_ == msRow) {
        select_.selectAnchor = r;
        whole = {FixedCols(), r, ColCount() - 1, r};
    } else if (MouseActions.ColSelect && r < FixedRows() && c >= FixedCols() && cursorZone_ == msColumn) {
        select_.selectAnchor = c;
        whole = {c, FixedRows(), c, RowCount() - 1};
    }
    if (whole.Left < 0) return false;
    HideInplaceEdit();
    if (CanFocus() && !Focused()) SetFocus();
    // The scroll position is saved and put back around SetSelection, so that selecting up to the
    // last column or row does not leave the view moved.
    const int left = LeftCol(), top = TopRow();
    SetSelection(whole);
    SetLeftCol(left);
    SetTopRow(top);
    // The press has become a selection, so it must no longer count as the start of a column or row
    // move.
    select_.moveIndex = -1;
    return true;
}

void TExStringGrid::AfterSelectPress(int X, int Y)
{
    (void)X;
    (void)Y;
    // SelectPress sets the move index for header presses on suspicion; it is kept only if the grid
    // has really entered a moving state, so this has to run after that state is set.
    if (GridState() != gsColMoving && GridState() != gsRowMoving) select_.moveIndex = -1;
    select_.dropTarget = {-1, -1};
}

// ---------------------------------------------------------------- fixed-column sizing

void TExStringGrid::DrawFixedSizingLine(int X)
{
    if (!HandleAllocated()) return;
    int bottom = 0;
    // The line reaches down to the lowest row or the client height, whichever is further, so it
    // does not stop short when a few rows leave empty space below.
    for (int r = 0; r < RowCount(); ++r) bottom = std::max(bottom, CellRect(0, r).Bottom);
    bottom = std::max(bottom, ClientHeight());
    HDC dc = Canvas()->Handle();
    // R2_NOT inverts what is on the screen: the first call at an X draws the line and a second at
    // the same X restores the pixels. Callers must therefore pass the very X they last drew.
    const int old = SetROP2(dc, R2_NOT);
    MoveToEx(dc, X, 0, nullptr);
    LineTo(dc, X, bottom);
    SetROP2(dc, old);
}

// ---------------------------------------------------------------- moving: drag image and arrows

void TExStringGrid::HideMoveFeedback()
{
    // The arrows and the popup button may not have been made yet, hence the null tests.
    // SelectRelease calls this even when nothing was dragged.
    for (TArrowDirection d : {arrUp, arrDown, arrLeft, arrRight})
        if (arrows_[d]) arrows_[d]->SetVisible(false);
    if (popupButton_) popupButton_->SetVisible(false);
}

void TExStringGrid::ShowDragImage()
{
    TPopupButton* b = PopupButton();
    if (Look() == glStudio) {
        SetStudioGradFrom(0xC0C0C0);
        SetStudioGradTo(clWhite);
    }
    b->GradFrom = Look() == glStudio || Look() == glXP ? gradFrom_ : clNone;
    b->GradTo = Look() == glStudio || Look() == glXP ? gradTo_ : clNone;
    b->Images = gridImages_;
    b->SetVisible(true);
}

void TExStringGrid::MoveFeedback(int X, int Y, int ACol, int ARow)
{
    const bool cols = GridState() == gsColMoving;
    // Small jitter does not start the feedback: the horizontal and vertical distances are added,
    // so a move by 1 and 1 gives 2 and is ignored, while 2 and 1 is enough.
    if (std::abs(X - select_.pressPoint.X) + std::abs(Y - select_.pressPoint.Y) < 3) return;
    TPopupButton* b = PopupButton();
    if (cols && select_.moveIndex >= FixedCols()) {
        b->Caption = GetCellEx(RemapCol(select_.moveIndex), 0);
        b->SetWidth(ColWidths(select_.moveIndex));
        b->SetHeight(RowHeights(0));
    } else if (!cols && select_.moveIndex >= FixedRows()) {
        b->Caption = GetCellEx(RemapCol(0), select_.moveIndex);
        b->SetWidth(ColWidths(0));
        b->SetHeight(RowHeights(select_.moveIndex));
    }
    // With a column at 100 pressed at 130 the grab offset is 30, so a pointer at 200 puts the
    // image's left edge at 170. The result is turned into screen coordinates for the popup button.
    const TRect image = ShownRect({X - select_.grabOfs.X, Y - select_.grabOfs.Y, X - select_.grabOfs.X + b->Width(), Y - select_.grabOfs.Y + b->Height()});
    const TPoint at = ClientToScreen({image.Left, image.Top});
    b->SetBounds(at.X, at.Y, b->Width(), b->Height());
    if (!b->Visible()) ShowDragImage();
    b->Invalidate();
    // The cursor is set for the whole screen, so each way out of a move has to put crDefault back:
    // the release, the cancel and a refusal by the move events.
    if (Screen && Screen->Cursor() != crDrag) Screen->SetCursor(crDrag);

    // The arrows mark where the column or row lands.
    if (cols) {
        // With the pointer off the cells ACol is negative and the last target stays, so the arrows
        // do not vanish at the edge.
        if (ACol >= 0) select_.dropTarget = {ACol, ARow};
        const int t = select_.dropTarget.X;
        // The upper bound is inclusive and so admits one column beyond the visible count, such as
        // one that is partly cut off.
        const bool shown = t >= FixedCols() && t >= LeftCol() && t <= LeftCol() + VisibleColCount();
        TArrowWindow* up = ArrowWindow(arrUp);
        TArrowWindow* down = ArrowWindow(arrDown);
        if (shown) {
            const TRect rc = CellRect(t, 0);
            // A column moved left lands before the target and one moved right lands after it.
            // Moving 4 onto 2 with its left edge at 80 gives x = 75, and the 11-pixel arrow is
            // centred on that edge.
            const int x = t < select_.moveIndex ? rc.Left - 5 : rc.Right - 5;
            // (a right-to-left grid shows them at the mirrored edge)
            const TRect ub = ShownRect({x, rc.Bottom, x + 11, rc.Bottom + 10}), db = ShownRect({x, rc.Top - 8, x + 10, rc.Top + 1});
            const TPoint u = ClientToScreen({ub.Left, ub.Top}), d = ClientToScreen({db.Left, db.Top});
            up->SetBounds(u.X, u.Y, 11, 10);
            down->SetBounds(d.X, d.Y, 10, 9);
        }
        up->SetVisible(shown);
        down->SetVisible(shown);
    } else if (!(FloatingFooter().Active() && ARow == RowCount() - 1)) {
        if (ARow >= 0) select_.dropTarget = {ACol, ARow};
        const int t = select_.dropTarget.Y;
        const bool shown = t >= FixedRows() && t >= TopRow() && t <= TopRow() + VisibleRowCount();
        TArrowWindow* left = ArrowWindow(arrLeft);
        TArrowWindow* right = ArrowWindow(arrRight);
        if (shown) {
            const TRect first = CellRect(0, t);
            const int lastCol = std::min(ColCount() - 1, LeftCol() + VisibleColCount());
            // The right-hand arrow sits at the end of the last column shown, but never beyond the
            // client area.
            const int rightEdge = std::min(ClientWidth(), CellRect(lastCol, t).Right);
            // The same rule as for columns: the arrows mark the target's upper edge when the row
            // moves up and its lower edge when it moves down.
            const int y = t < select_.moveIndex ? first.Top - 5 : first.Bottom - 5;
            // Mirrored right to left: the arrow pointing left is then at the row's start.
            TRect lb = ShownRect({first.Left - 10, y, first.Left - 1, y + 11}), rb = ShownRect({rightEdge, y, rightEdge + 9, y + 11});
            if (GridRightToLeft()) std::swap(lb, rb);
            const TPoint l = ClientToScreen({lb.Left, lb.Top}), r = ClientToScreen({rb.Left, rb.Top});
            left->SetBounds(l.X, l.Y, 9, 11);
            right->SetBounds(r.X, r.Y, 9, 11);
        }
        left->SetVisible(shown);
        right->SetVisible(shown);
    }

    // Past the fixed part or the far edge the view scrolls by one column or row.
    if (cols) {
        // Each call scrolls by one step at most, and the lower bound keeps the fixed columns from
        // becoming the scroll position.
        if (X < FixedColsWidth() && LeftCol() > FixedCols()) {
            SetLeftCol(LeftCol() - 1);
            Invalidate();
        } else if (X > ClientWidth() && LeftCol() + VisibleColCount() < ColCount()) {
            SetLeftCol(LeftCol() + 1);
            Invalidate();
        }
    } else {
        if (Y < FixedRowsHeight() && TopRow() > FixedRows()) {
            SetTopRow(TopRow() - 1);
            Invalidate();
        } else if (Y > ClientHeight() && TopRow() + VisibleRowCount() < RowCount()) {
            SetTopRow(TopRow() + 1);
            Invalidate();
        }
    }
}

// ---------------------------------------------------------------- the sizing hint

void TExStringGrid::ShowSizingHint(int X, int Y)
{
    std::string text;
    TPoint at;
    if (select_.fixedColSizingActive) {
        text = "cw=<b>" + std::to_string(select_.fixedColSizingX) + "</b>";
        const TRect rc = CellRect(0, 0);
        at = {rc.Left, rc.Top};
    } else if (GridState() == gsColSizing) {
        // A negative column means the probe at the press hit no cell, so the last column is taken
        // as the one being sized.
        const TPoint cell = select_.sizingStartCell.X < 0 ? TPoint{ColCount() - 1, 0} : select_.sizingStartCell;
        const TRect rc = CellRect(cell.X, cell.Y);
        // With the column's left edge at 40, its border at 100 and a press at 102, the offset is
        // 2. A pointer at 122 then shows 122 - 40 - 2 = 80.
        text = "cw=<b>" + std::to_string(X - rc.Left - select_.sizingOfs.X) + "</b>";
        at = {rc.Left, rc.Top};
    } else {
        const TPoint cell = select_.sizingStartCell.Y < 0 ? TPoint{0, RowCount() - 1} : select_.sizingStartCell;
        const TRect rc = CellRect(cell.X, cell.Y);
        text = "rh=<b>" + std::to_string(Y - rc.Top - select_.sizingOfs.Y) + "</b>";
        at = {rc.Left, rc.Top};
    }
    // The window is made on first use and reused after that; HideSizingHint releases its handle
    // but keeps the object.
    if (!select_.sizingHint) select_.sizingHint = new THTMLHintWindow(this);
    const TPoint s = ClientToScreen(at);
    TRect r = select_.sizingHint->CalcHintRect(200, text, nullptr);
    r = {s.X, s.Y, s.X + r.Width(), s.Y + r.Height()};
    select_.sizingHint->SetColor(HintColor);
    select_.sizingHint->ActivateHint(r, text);
    select_.sizingHintShown = true;
}

void TExStringGrid::HideSizingHint()
{
    // The flag keeps ReleaseHandle from being called again when no hint has been shown since the
    // last time.
    if (select_.sizingHint && select_.sizingHintShown) select_.sizingHint->ReleaseHandle();
    select_.sizingHintShown = false;
}

// ---------------------------------------------------------------- links under the mouse

void TExStringGrid::TrackAnchor(int X, int Y, int ACol, int ARow, bool& CursorSet)
{
    std::string anchor;
    if (ACol >= 0 && ARow >= 0) {
        const std::string text = TBaseGrid::Cells(RemapCol(ACol), ARow);
        const TTextType kind = TextType(text, EnableHTML);
        // A bare address in a plain cell changes the cursor but leaves the anchor empty, so it
        // raises no OnAnchorEnter.
        if (URLShow() && kind != TTextType::ttHTML && IsURL(text)) {
            SetCursor(crHandPoint);
            CursorSet = true;
        }
        html::HTMLDrawResult res;
        if (kind == TTextType::ttHTML && HTMLHitTest(ACol, ARow, X, Y, res)) anchor = res.AnchorValue;
    }
    if (!anchor.empty()) {
        SetCursor(crHandPoint);
        CursorSet = true;
        // The remembered anchor makes the event fire on arrival at a link and not on each move
        // within it.
        if (anchor != select_.currentAnchor) {
            select_.currentAnchor = anchor;
            if (OnAnchorEnter) OnAnchorEnter(this, ARow, ACol, anchor);
        }
    } else if (!select_.currentAnchor.empty()) {
        select_.currentAnchor.clear();
        if (OnAnchorExit) OnAnchorExit(this, ARow, ACol, "");
    }
}

// ---------------------------------------------------------------- move

void TExStringGrid::SelectMove(TShiftState Shift, int X, int Y)
{
    // The cursors set here keep the zone; a change from outside clears it.
    select_.CursorSetInternally = true;
    // The flag is cleared on each way out, even if one of the event handlers called below throws.
    // Left set, it would keep CMCursorChanged from clearing the zone.
    base::ScopeExit internal([this] { select_.CursorSetInternally = false; });
    if (select_.leftDown && MouseActions.RangeSelectAndEdit) SetOptions(Options() & ~TGridOptions(goEditing));
    // Taken before anything below can alter the selection, so that the test at the end reports the
    // change once for the whole move.
    const TGridRect before = Selection();
    int c = -1, r = -1;
    MouseToCell(X, Y, c, r);

    // Only fixed cells are repainted, the one left and the one entered, and a move within the same
    // cell costs nothing.
    if (Look() == glListView && !(select_.hoverCell == TPoint{c, r})) {
        if (select_.hoverCell.X >= 0 && select_.hoverCell.Y >= 0 && IsFixed(select_.hoverCell.X, select_.hoverCell.Y))
            RepaintCell(select_.hoverCell.X, select_.hoverCell.Y);
        select_.hoverCell = {c, r};
        if (c >= 0 && r >= 0 && IsFixed(c, r)) RepaintCell(c, r);
    }

    // Whole rows or columns dragged over the fixed cells.
    select_.scrolledUp = false;
    // The zone tested here is still that of the press or the previous move, since it is worked out
    // anew further down.
    if (select_.selectAnchor >= 0 && MouseActions.RowSelect && cursorZone_ == msRow) {
        if (r >= FixedRows() && r < RowCount() - FixedFooters()) {
            const int to = std::max(FixedRows(), r), left = LeftCol(), top = TopRow();
            // The anchor stays one end of the range whichever way the mouse goes: from anchor 5,
            // row 2 selects rows 2 to 5 and row 8 selects 5 to 8.
            SetSelection({FixedCols(), std::min(select_.selectAnchor, to), ColCount() - 1, std::max(select_.selectAnchor, to)});
            SetLeftCol(left);
            SetTopRow(top);
        }
        if (Y > ClientHeight() - 4 && TopRow() + VisibleRowCount() < RowCount()) {
            SetTopRow(TopRow() + 1);
        } else if (FixedRows() > 0 && RowCount() > 0 && Y < RowHeights(0) && TopRow() > FixedRows()) {
            SetTopRow(TopRow() - 1);
            // SelectModeAt below needs this to keep msRow while the pointer is over the header;
            // without it the drag would stop after one step.
            select_.scrolledUp = true;
        }
    }
    if (select_.selectAnchor >= 0 && MouseActions.ColSelect && cursorZone_ == msColumn && c >= 0) {
        // A pointer over the fixed columns counts as the first free column, so the selection never
        // takes in a fixed one.
        const int to = std::max(FixedCols(), c), left = LeftCol(), top = TopRow();
        SetSelection({std::min(select_.selectAnchor, to), FixedRows(), std::max(select_.selectAnchor, to), RowCount() - 1});
        SetLeftCol(left);
        SetTopRow(top);
    }

    // The border of a fixed column, where it can be sized.
    select_.fixedColSizing = false;
    {
        // With widths 60 and 40 and a line of 1 the borders are tested at 60 and 101, so an X from
        // 58 to 62 hits the first. If two borders are in reach, the later one wins.
        int x = 0;
        const int line = TStringGrid::GridLineWidth();
        for (int i = 0; i < FixedCols(); ++i) {
            if (std::abs(x + ColWidths(i) - X) < 3 && c >= 0 && r >= 0) {
                select_.fixedColSizingIndex = i;
                select_.fixedColSizing = MouseActions.SizeFixedCol;
            }
            x += ColWidths(i) + line;
        }
    }
    if (select_.fixedColSizingActive) {
        // The old line must be removed before its X is overwritten, as drawing it again at that X
        // is what erases it.
        DrawFixedSizingLine(select_.fixedColSizingX);
        select_.fixedColSizingX = X;
        DrawFixedSizingLine(X);
    }

    bool cursorSet = false;
    const TGridState st = GridState();
    if (st == gsColSizing) ColSizedSinceDown = true;
    if (st == gsRowSizing) RowSizedSinceDown = true;
    if ((st == gsColMoving || st == gsRowMoving) && select_.moveIndex >= 0) {
        bool allow = true;
        // The handler is asked on each mouse move of the drag, not just at its start, and may
        // refuse at any point.
        if (st == gsColMoving && OnColumnMove) OnColumnMove(this, select_.moveIndex, allow);
        if (st == gsRowMoving && OnRowMove) OnRowMove(this, select_.moveIndex, allow);
        if (!allow) {
            // With the state back to normal, SelectRelease finds no move in progress and moves
            // nothing.
            SetGridState(gsNormal);
            KillTimer(1);
            HideMoveFeedback();
            if (Screen && Screen->Cursor() == crDrag) Screen->SetCursor(crDefault);
        } else if (EnhRowColMove && !select_.fixedColSizingActive) {
            MoveFeedback(X, Y, c, r);
            cursorSet = true;
        }
    }
    // Worked out after the drags above have used the old zone; WMSetCursor picks the cursor from
    // it.
    cursorZone_ = SelectModeAt(X, Y, c, r, select_.scrolledUp);
    if (cursorZone_ != msNone) cursorSet = true;

    // Panning shows cursors of its own.
    if (pan_.panning) cursorSet = true;
    else TrackAnchor(X, Y, c, r, cursorSet);

    // Nothing has claimed the cursor, so the normal one returns; the comparison avoids setting it
    // on each move.
    if (!cursorSet && Cursor() != select_.normalCursor) SetCursor(select_.normalCursor);

    if (hint_.hintCell.X >= 0 && !(hint_.hintCell == TPoint{c, r})) {
        if (Application) Application->CancelHint();
        hint_.hintCell = {-1, -1};
    }

    if (GridState() == gsSelecting && SelectionRectangle() && Selection() != select_.lastSelRect) {
        // Both the old and the new rectangle are invalidated, since the selection may have shrunk
        // as well as grown. A negative Left means there is no old one yet.
        if (select_.lastSelRect.Left >= 0) InvalidateGridRect(select_.lastSelRect);
        InvalidateGridRect(Selection());
        select_.lastSelRect = Selection();
    }

    // The base class may change the selection, the scroll position and the grid state, so the
    // steps below read them afresh.
    TBaseGrid::MouseMove(Shift, X, Y);

    // Puts the view back to the column it had at the press if the drag has scrolled it sideways;
    // moving a column is exempt because it needs that scrolling.
    if (Navigation.KeepHorizScroll && select_.leftDown && GridState() != gsColMoving && LeftCol() != select_.pressLeftCol) {
        StartUpdate();
        SetLeftCol(select_.pressLeftCol);
        ResetUpdate();
    }

    if (HintShowSizing && (GridState() == gsColSizing || GridState() == gsRowSizing || select_.fixedColSizingActive))
        ShowSizingHint(X, Y);

    if (EnhRowColMove) Update();
    if (Selection() != before) {
        const TGridRect s = Selection();
        SelectionChanged(s.Left, s.Top, s.Right, s.Bottom);
    }
}

// ---------------------------------------------------------------- release

void TExStringGrid::SelectRelease(TShiftState Shift, int X, int Y)
{
    (void)Shift;
    select_.leftDown = false;
    cursorZone_ = msNone;
    HideMoveFeedback();
    int c = -1, r = -1;
    MouseToCell(X, Y, c, r);
    if (select_.fixedColSizingActive) {
        select_.fixedColSizingActive = false;
        // Drawing the line a second time at its last place removes it before the column changes
        // width.
        DrawFixedSizingLine(select_.fixedColSizingX);
        const int i = select_.fixedColSizingIndex;
        int before = 0;
        // The width runs from the column's own left edge. For index 2 after widths 60 and 40 with
        // a line of 1, before is 102, so a release at 150 gives 48; one at 90 gives 0 and not a
        // negative width.
        for (int k = 0; k < i; ++k) before += ColWidths(k) + TStringGrid::GridLineWidth();
        int w = std::max(0, X - before);
        SetColWidths(i, w);
        if (OnEndColumnSize) OnEndColumnSize(this, i);
        const int old = w;
        UpdateColSize(i, w);
        // UpdateColSize may alter w, and the width is then set a second time, again not below
        // zero.
        if (w != old) SetColWidths(i, std::max(0, w));
    }
    HideSizingHint();

    if (MouseActions.DisjunctRowSelect && c >= 0 && r >= FixedRows() && !(c == 0 && IsNode(r))) {
        const TGridRect s = Selection();
        // The last row counts too, so a selection of rows 3 to 5 passes a count of 3.
        SelectRows(s.Top, s.Bottom - s.Top + 1);
        // Has to follow SelectRows, which would otherwise select again the row that the Ctrl press
        // was meant to switch off.
        if (select_.disjunctToggle) SetRowSelect(RowMark(r), false);
    }
    if (MouseActions.DisjunctColSelect && c >= FixedCols() && r >= 0) {
        const TGridRect s = Selection();
        SelectCols(s.Left, s.Right - s.Left + 1);
        if (select_.disjunctToggle) SetColSelect(c, false);
    }
    select_.disjunctToggle = false;

    const TGridState st = GridState();
    if (EnhRowColMove && (st == gsColMoving || st == gsRowMoving) && select_.moveIndex >= 0) {
        if (Screen && Screen->Cursor() == crDrag) Screen->SetCursor(crDefault);
        KillTimer(1);
        // The move is carried out here, so the state is made normal first; st still holds which
        // kind of move it was.
        SetGridState(gsNormal);
        // A drop on a fixed column, outside the cells or on the column itself changes nothing.
        if (st == gsColMoving && c >= FixedCols() && c != select_.moveIndex) MoveColumn(select_.moveIndex, c);
        if (st == gsRowMoving && r >= FixedRows() && r != select_.moveIndex) MoveRow(select_.moveIndex, r);
    }
    select_.selectAnchor = -1;
    select_.moveIndex = -1;
    select_.dropTarget = {-1, -1};
}

bool TExStringGrid::SelectUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Read before SelectRelease, which may set the state back to normal.
    const TGridState st = GridState();
    if (Button == mbLeft) SelectRelease(Shift, X, Y);
    int c = -1, r = -1;
    MouseToCell(X, Y, c, r);
    if ((st == gsColSizing && X > ClientWidth()) || (st == gsRowSizing && Y > ClientHeight())) {
        // Let go outside the grid: the sizing is abandoned.
        TWMCancelMode m{};
        // The qualified call goes straight to TCustomGrid and does not pass through the
        // WMCancelMode of this class.
        TCustomGrid::WMCancelMode(m);
        return true;
    }
    if (MouseActions.DisjunctCellSelect && Button == mbLeft && c >= 0 && r >= 0) {
        const TPoint B = BaseCell(c, r);
        if (!IsFixed(B.X, B.Y)) {
            bool canSelect = true;
            if (OnSelectCell) OnSelectCell(this, B.X, B.Y, canSelect);
            // A refusal leaves the list as it was, with or without Ctrl.
            if (!canSelect) return true;
            if (Shift & ssCtrl) {
                SetSelectedCells(B.X, B.Y, !GetSelectedCells(B.X, B.Y));
            } else {
                // The old cells are repainted while the list still names them; once it is cleared
                // their places are lost.
                for (int i = 0; i < select_.CellCount(); ++i) RepaintCell(GetSelectedCell(i).X, GetSelectedCell(i).Y);
                select_.selectedCells.clear();
                select_.MarkCell(B.X, B.Y, true);
            }
            const TGridRect s = Selection();
            if (s.Left != s.Right || s.Top != s.Bottom) {
                for (int cc = s.Left; cc <= s.Right; ++cc)
                    for (int rr = s.Top; rr <= s.Bottom; ++rr)
                        if (!(cc == B.X && rr == B.Y)) select_.MarkCell(cc, rr, true);
                for (int i = 0; i < select_.CellCount(); ++i) RepaintCell(GetSelectedCell(i).X, GetSelectedCell(i).Y);
            }
            RepaintCell(c, r);
        }
    }
    // A right button does not run SelectRelease, so a column move can still be in progress here,
    // and the result is then true.
    return GridState() == gsColMoving && Button == mbRight;
}

void TExStringGrid::CMMouseLeave(TMessage& m)
{
    TBaseGrid::CMMouseLeave(m);
    if (Look() == glListView && select_.hoverCell.X >= 0 && select_.hoverCell.Y >= 0 && IsFixed(select_.hoverCell.X, select_.hoverCell.Y))
        RepaintCell(select_.hoverCell.X, select_.hoverCell.Y);
}

void TExStringGrid::WMCancelMode(TWMCancelMode& m)
{
    const TGridState st = GridState();
    // Cancelling ends the move without calling MoveColumn or MoveRow, so the order stays as it
    // was.
    if (EnhRowColMove && (st == gsColMoving || st == gsRowMoving)) {
        if (Screen && Screen->Cursor() == crDrag) Screen->SetCursor(crDefault);
        HideMoveFeedback();
        KillTimer(1);
        SetGridState(gsNormal);
        select_.moveIndex = -1;
    }
    if (select_.fixedColSizingActive) {
        // The line is erased and no width is set, so an interrupted sizing leaves the column
        // unchanged.
        select_.fixedColSizingActive = false;
        DrawFixedSizingLine(select_.fixedColSizingX);
    }
    HideSizingHint();
    TBaseGrid::WMCancelMode(m);
}

void TExStringGrid::CMCursorChanged(TMessage& m)
{
    // SelectMove raises the flag while it sets cursors itself. Without this test, its own changes
    // would wipe the zone and with it the cursor and the drag that depend on it.
    if (!select_.CursorSetInternally) cursorZone_ = msNone;
    TBaseGrid::CMCursorChanged(m);
}

void TExStringGrid::WMSetCursor(TWMSetCursor& m)
{
    // The border of a fixed column takes precedence over the zone cursors.
    const HCURSOR c = select_.fixedColSizing ? CursorHandle(crHSplit) : SelectCursor(cursorZone_);
    // The low word of LParam is the hit-test code, so scroll bars and window borders keep their
    // usual cursors.
    if (c && (m.LParam & 0xFFFF) == HTCLIENT) {
        platform::SetCursor(c);
        // A nonzero result tells Windows that the cursor is settled, so it is not replaced
        // afterwards.
        m.Result = 1;
        return;
    }
    TBaseGrid::WMSetCursor(m);
}

// ---------------------------------------------------------------- sizing

void TExStringGrid::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs)
{
    // The base class decides first, and the events can then only take the sizing away by setting
    // State to gsNormal.
    TBaseGrid::CalcSizingState(X, Y, State, Index, SizingPos, SizingOfs);
    int c = -1, r = -1;
    // Probing 6 pixels to the left asks about the column whose right border is near the pointer,
    // not the one after it. State is not tested, so the handler is also asked elsewhere over the
    // header.
    MouseToCell(X - 6, Y, c, r);
    if (c >= 0 && r >= 0 && r < FixedRows() && OnColumnSize) {
        bool allow = true;
        OnColumnSize(this, c, allow);
        if (!allow) State = gsNormal;
    }
    // Likewise the probe goes 6 pixels up, to name the row above the border.
    MouseToCell(X, Y - 6, c, r);
    if (c >= 0 && r >= 0 && c < FixedCols() && OnRowSize) {
        bool allow = true;
        OnRowSize(this, r, allow);
        if (!allow) State = gsNormal;
    }
}

void TExStringGrid::RowMoved(int FromIndex, int ToIndex)
{
    // Both indexes are checked before anything is changed, so that a bad one cannot leave the
    // grid, the edit state and the index map out of step.
    base::CheckIndex(FromIndex, RowCount());
    base::CheckIndex(ToIndex, RowCount());
    TBaseGrid::RowMoved(FromIndex, ToIndex);
    edit_.RowShifted(FromIndex, ToIndex);
    // The edit state and the index map must both follow the same move as the base class, or they
    // would go on referring to the old row positions.
    indexMap_.MovedShownRow(FromIndex, ToIndex);
    if (EnhRowColMove) MovedSinceDown = true;
}

}  // namespace grid
