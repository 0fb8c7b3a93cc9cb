// The grid's mouse buttons: presses on check boxes, radio items, buttons, nodes and links
// in cells, double clicks, right clicks, the header click that sorts, and the drag of the
// selection's corner that fills cells.
#include <algorithm>
#include <vector>

#include "base/StrUtils.h"
#include "platform/graphics/GDI.h"
#include "platform/system/Shell.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExGridUndo.h"
#include "widgets/grid/GridEditors.h"
#include "widgets/grid/FloatingFooter.h"
#include "widgets/grid/ExUtil.h"
#include "widgets/html/HtmlEngine.h"
#include "widgets/html/HtmlText.h"

using namespace platform;

namespace grid {

namespace {

// The drawn button of a cell (its place is kept by the painting), in client pixels.
TRect CellButtonRect(const TCellGraphic& g, const TRect& cell)
{
    // Two numbers are packed in each field: CellValue holds the offset from the cell's corner,
    // left in the low 16 bits and top in the high ones, and CellIndex holds width and height the
    // same way. A CellValue of 0x00030005 puts the button 5 pixels right of the corner and 3 below
    // it.
    const int v = int(g.CellValue);
    const int left = cell.Left + (v & 0xFFFF), top = cell.Top + ((v >> 16) & 0xFFFF);
    return TRect{left, top, left + (g.CellIndex & 0xFFFF), top + ((g.CellIndex >> 16) & 0xFFFF)};
}

// Pixel rectangles leave out their right and bottom edge, so in one from 10 to 20 an X of 20 is
// outside. InGridRect below counts cells and includes both ends.
bool Inside(const TRect& r, int X, int Y) { return X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom; }

bool InGridRect(const TGridRect& r, int c, int row) { return c >= r.Left && c <= r.Right && row >= r.Top && row <= r.Bottom; }

}  // namespace

// Gathers the settings that HTML cells share. The caller still has to set the text rectangle, the
// word wrap and, for a hit test, the point.
html::HTMLDrawParams TExStringGrid::HTMLCellParams(TCanvas* Canvas, std::string_view Text) const
{
    html::HTMLDrawParams p;
    p.Canvas = Canvas;
    p.Text = Text;
    p.Images = gridImages_;
    p.ShadowOffset = 1;
    p.LinkColor = URLColor();
    p.PictureCache = pictureCache_.get();
    p.PictureContainer = pictureContainer_;
    return p;
}

bool TExStringGrid::HTMLHitTest(int ACol, int ARow, int X, int Y, html::HTMLDrawResult& Result)
{
    // ACol is a shown column, which is what CellRect wants; texts and check boxes are looked up by
    // the real column in rc.
    const TRect R = CellRect(ACol, ARow);
    const int rc = RemapCol(ACol);
    const std::string text = TBaseGrid::Cells(rc, ARow);
    // Laid out as painted: mirrored in a right-to-left grid.
    if (GridRightToLeft()) ApplyOrientation();
    html::HTMLDrawParams hp = HTMLCellParams(Canvas(), text);
    hp.TextRect = TRect{R.Left + XYOffset().X - 1, R.Top + XYOffset().Y, R.Right - XYOffset().X, R.Bottom};
    // The text begins right of a check box, so the rectangle must shift by its size or links would
    // be found beside the place where they are drawn.
    if (HasCheckBox(rc, ARow)) hp.TextRect.Left += ControlLook().CheckSize();
    hp.HitX = X;
    hp.HitY = Y;
    hp.HitTestOnly = true;
    hp.WordWrap = wordWrap_;
    return html::HTMLDrawEx(hp, Result);
}

bool TExStringGrid::InSelectionResizer(int X, int Y) const
{
    if (!SelectionResizer()) return false;
    const TGridRect s = Selection();
    const TRect r = CellRect(s.Right, s.Bottom);
    // An empty rectangle means the corner cell has no area on view, so there is no handle to hit.
    if (r.Right <= r.Left || r.Bottom <= r.Top) return false;
    // The handle reaches 4 pixels inside the corner and 2 beyond it: with r.Right at 100, X counts
    // from 96 to 102.
    return X >= r.Right - 4 && X <= r.Right + 2 && Y >= r.Bottom - 4 && Y <= r.Bottom + 2;
}

// ---------------------------------------------------------------- presses

void TExStringGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // A press on the grid leaves the fixed-cell editor: a refused value keeps it open and
    // focused, and the press does nothing more.
    if (TGridTransEdit* e = editControls_.transEdit; e && e->Visible() && !e->StopEdit()) return;
    if (EditPress(Button, Shift, X, Y)) return;
    // A press on another cell judges the open editor's value first; a refused one stays.
    if (Button == mbLeft && (EditActive() || (InplaceEditor() && InplaceEditor()->Visible()))) {
        const TGridCoord cell = MouseCoord(X, Y);
        // The value is not judged here for a press on the current cell or on a fixed one.
        if (cell.X >= FixedCols() && cell.Y >= FixedRows() && !(cell.X == Col() && cell.Y == Row()) && !CommitEdit())
            return;
    }
    if (Button == mbRight) {
        TBaseGrid::MouseDown(Button, Shift, X, Y);
        RightPress(X, Y);
        return;
    }
    if (Button != mbLeft) {
        TBaseGrid::MouseDown(Button, Shift, X, Y);
        return;
    }
    if (Shift & ssDouble) {
        if (!DoubleClickCell(Shift, X, Y)) TBaseGrid::MouseDown(Button, Shift, X, Y);
        return;
    }
    if (OleDragArm(Button, Shift, X, Y)) return;
    // Kept from before the press, so that reportSelection raises SelectionChanged only when the
    // press really altered the selection.
    const TGridRect before = Selection();
    auto reportSelection = [&] {
        const TGridRect s = Selection();
        if (!(s == before)) SelectionChanged(s.Left, s.Top, s.Right, s.Bottom);
    };
    if (SelectPress(Shift, X, Y)) {
        reportSelection();
        return;
    }
    // ClickPress answers true when the press is used up by a button, node, link, check box or the
    // fill handle. Otherwise the base grid gets it below and selects.
    if (ClickPress(Shift, X, Y)) return;
    const TGridCoord cell = MouseCoord(X, Y);
    const TRect R = CellRect(cell.X, cell.Y);
    const TPoint base = cell.X >= 0 && cell.Y >= 0 ? BaseCell(RemapCol(cell.X), cell.Y) : TPoint{-1, -1};
    const int baseCol = RemapColInv(base.X);
    // Must be worked out before the base MouseDown, which can move the current cell. Taken
    // afterwards, the first press on a merged block would look like a second one and open the
    // editor at once.
    const bool pressedOnCurrent = baseCol == Col() && base.Y == Row() && Selection() == TGridRect{Col(), Row(), Col(), Row()};
    const int left = LeftCol();
    const bool pastView = cell.X >= LeftCol() + VisibleColCount() || cell.Y >= TopRow() + VisibleRowCount();
    TBaseGrid::MouseDown(Button, Shift, X, Y);
    if (MouseActions.NoAutoRangeScroll && pastView && GridState() == gsSelecting) {
        // A range begun on the cell just past the view does not run on with the view.
        SetGridState(gsNormal);
        KillTimer(1);
    }
    // With whole rows selected, the press can scroll the view sideways; the left column from
    // before the press is put back.
    if ((Options() & goRowSelect) && Navigation.KeepHorizScroll && LeftCol() != left) SetLeftCol(left);
    AfterSelectPress(X, Y);
    reportSelection();
    if (cell.X < 0 || cell.Y < 0) return;
    if (OnClickCell) OnClickCell(this, cell.Y, cell.X);
    if (IsMergedCell(base.X, base.Y) && cell.X >= FixedCols() && cell.Y >= FixedRows() && !IsFixed(baseCol, base.Y)) {
        // A press anywhere on a merged block makes its base cell current; a second one edits it.
        // With Shift the selection runs on from its anchor, as onto any other cell.
        const bool extend = (Shift & ssShift) && (Options() & goRangeSelect);
        if (!(Options() & goRowSelect) && (baseCol != Col() || base.Y != Row()) && SelectCell(baseCol, base.Y))
            FocusCell(baseCol, base.Y, !extend);
        if (pressedOnCurrent && IsEditable(base.X, base.Y) && !HasStaticEdit(base.X, base.Y) && !EditorMode())
            ShowEditor();
    }
    // Presses within 3 pixels of the cell's sides only select: in a cell from 100 to 160, X must
    // lie between 104 and 156 for the editor to open.
    if (MouseActions.DirectEdit && cell.X >= FixedCols() && cell.Y >= FixedRows() && X > R.Left + 3 &&
        X < R.Right - 3) {
        const int rc = RemapCol(cell.X);
        // Compared after the base press, so a cell that did not become current opens no editor.
        if (cell.X == Col() && cell.Y == Row() && IsEditable(rc, cell.Y) && !HasStaticEdit(rc, cell.Y) && !EditorMode())
            ShowEditor();
    }
}

bool TExStringGrid::ClickPress(TShiftState Shift, int X, int Y)
{
    // A hold left over from an earlier press is dropped before this press is judged, or the next
    // release would click the wrong button.
    click_.ReleaseButton();
    // The selection's corner handle: a drag from it fills cells; the selection stays.
    if (InSelectionResizer(X, Y)) {
        HideInplaceEdit();
        click_.BeginFill(Selection());
        if (CanFocus() && !Focused()) SetFocus();
        return true;
    }
    int c = -1, r = -1;
    MouseToCell(X, Y, c, r);
    // MouseUp takes this cell back and sorts only when press and release fall on the same header.
    click_.pressCell = TPoint{c, r};
    if (c < 0 || r < 0) {
        HideInplaceEdit();
        return FixedRowAlways();
    }
    const TPoint base = BaseCell(RemapCol(c), r);
    // From here on rc is the real column for contents and events, dc the shown one for places and
    // focus. For a merged block both belong to its base cell, whichever part was pressed.
    const int rc = base.X, dc = RemapColInv(base.X), dr = base.Y;
    const TRect R = CellRect(dc, dr);
    // fixedArea goes by position alone; fixed also takes in cells inside the normal area that
    // IsFixed reports. Links are still followed in the latter, and the end of the method treats
    // them separately.
    const bool fixedArea = dc < FixedCols() || dr < FixedRows();
    const bool fixed = fixedArea || IsFixed(dc, dr);
    if (fixed) HideInplaceEdit();
    // There is no return in this branch: a fixed cell held as a button can still act as a node or
    // a header check box, or go on to the base press.
    if (fixed && FixedAsButtons && (Options() & goFixedVertLine) && (Options() & goFixedHorzLine)) {
        // A fixed cell drawn as a button goes down until the release.
        TRect e{R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1};
        if (HandleAllocated()) DrawEdge(Canvas()->Handle(), e, EDGE_SUNKEN, BF_RECT);
        click_.HoldButton(TPoint{dc, dr}, true);
    }

    // Nodes: the fixed row's node expands or contracts all, a row's node its own rows.
    if (dc == 0 && IsNode(dr) && InNodeRect(dr, X - (R.Left + 4 - GridLineWidth()))) {
        if (dr < FixedRows()) {
            // With the option off, the press counts as one on a plain header cell and goes on to
            // the base grid.
            if (!MouseActions.NodeAllExpandContract) return false;
            {
                const TRowsChange change(*this);
                // GetNodeState answers true for a contracted node. It is read once, because
                // ExpandAll and ContractAll may change it before the node's own mark is set.
                const bool contracted = GetNodeState(dr);
                if (contracted) ExpandAll();
                else ContractAll();
                // its own rows, if it covers any, follow its mark as any node's do
                indexMap_.SetContracted(RemapRowInv(dr), !contracted);
            }
            RepaintCell(0, dr);
            return true;
        }
        // The handlers and the node calls get the real row, since contracted rows make it differ
        // from the shown dr. A before-handler that clears allow leaves the node as it is, but the
        // press is still used up.
        const int real = RemapRowInv(dr);
        bool allow = true;
        if (GetNodeState(dr)) {
            if (OnBeforeExpandNode) OnBeforeExpandNode(this, dr, real, allow);
            if (allow) {
                ExpandNode(real);
                if (OnExpandNode) OnExpandNode(this, dr, real);
            }
        } else {
            if (OnBeforeContractNode) OnBeforeContractNode(this, dr, real, allow);
            if (allow) {
                ContractNode(real);
                if (OnContractNode) OnContractNode(this, dr, real);
            }
        }
        // Contracting takes rows off the view, so dr may no longer exist and is compared with the
        // new RowCount.
        if (MouseActions.MoveRowOnNodeClick && dr < RowCount()) SetRowEx(dr);
        Invalidate();
        return true;
    }
    if (!fixed && IsRadio(rc, dr) && IsEditable(rc, dr)) {
        HideInplaceEdit();
        HandleRadioClick(rc, dr, X - R.Left, Y - R.Top);
        return true;
    }
    // A button drawn in the cell: held down until the release.
    if (HasButton(rc, dr)) {
        HideInplaceEdit();
        if (!fixed && (dc != Col() || dr != Row()) && SelectCell(dc, dr)) FocusCell(dc, dr, true);
        if (const TCellGraphic* g = GetCellGraphic(rc, dr); g && Inside(CellButtonRect(*g, R), X, Y)) {
            PushButton(dc, dr, true);
            click_.HoldButton(TPoint{dc, dr}, false);
            // With the mouse captured, the release arrives here even when it happens outside the
            // grid, and the button can rise again.
            SetMouseCapture(true);
            if (OnClickCell) OnClickCell(this, dr, dc);
        }
        // A press beside the button is used up as well: it has moved the focus, and nothing else
        // follows from it.
        return true;
    }
    if (dc >= ColCount() || dr >= RowCount()) return false;
    if (!fixedArea && (URLShow() || (EnableHTML && TextType(TBaseGrid::Cells(rc, dr), true) == TTextType::ttHTML)) &&
        ClickLink(dc, dr, X, Y))
        return true;
    // Check boxes: a normal cell's, or a header's that checks its whole column.
    bool canEdit = (Options() & goEditing) || MouseActions.RangeSelectAndEdit;
    // canEdit goes in with the grid's own answer, and GetCellReadOnly may change it for this cell.
    GetCellReadOnly(rc, dr, canEdit);
    const bool headerCheck = dr < FixedRows() && MouseActions.CheckAllCheck;
    if ((!fixed || headerCheck) && canEdit && HasCheckBox(rc, dr) && IsInCheckBox(dc, dr, X, Y)) {
        HideInplaceEdit();
        if (CanFocus() && !Focused()) SetFocus();
        ToggleCheck(rc, dr, false);
        // The state is read back after the toggle instead of being assumed, so OnCheckBoxClick and
        // the column check below get what the cell now holds.
        bool state = false;
        GetCheckBoxState(rc, dr, state);
        if (!fixed && !Navigation.AlwaysEdit && (dc != Col() || dr != Row()) && SelectCell(dc, dr))
            FocusCell(dc, dr, true);
        if (OnCheckBoxClick) OnCheckBoxClick(this, rc, dr, state);
        RepaintCell(dc, dr);
        if (headerCheck) {
            if (state) CheckAll(rc);
            else UnCheckAll(rc);
        }
        // Returning true keeps this press from the base MouseDown, so both events are raised here.
        if (OnMouseDown) OnMouseDown(this, mbLeft, Shift, X, Y);
        if (OnClick) OnClick(this);
        return true;
    }
    // A cell that answers fixed inside the normal area is only reported (not a fixed footer).
    if (fixed && !fixedArea) {
        const bool footer = FloatingFooter().Visible() && FloatingFooter().FooterStyle() == fsFixedLastRow &&
                            dr == RowCount() - 1;
        if (OnClickCell && !footer) OnClickCell(this, dr, dc);
        return true;
    }
    return false;
}

bool TExStringGrid::ClickLink(int ACol, int ARow, int X, int Y)
{
    const int rc = RemapCol(ACol);
    std::string text = TBaseGrid::Cells(rc, ARow);
    std::string link;
    html::HTMLDrawResult res;
    if (EnableHTML && TextType(text, true) == TTextType::ttHTML) {
        // In an HTML cell only a hit on an anchor or control counts, and the rest of the text
        // leaves the press to the caller. A plain URL cell is a link over its whole area.
        if (!HTMLHitTest(ACol, ARow, X, Y, res)) return false;
        link = res.AnchorValue;
    } else if (URLShow() && IsURL(text)) {
        link = text;
    }
    if (!res.ControlID.empty()) {
        if (htmlControl_.htmlControlActive) {
            // The control being edited gives its value back first.
            ControlExit(this);
            // ControlExit may have written a value into this same cell. Without reading it again,
            // the check box branch would put the old text back over that value.
            text = TBaseGrid::Cells(rc, ARow);
        }
        const std::string type = base::UpperCase(res.ControlType);
        if (type == "BUTTON") {
            // The real column is stored. RaiseHTMLButton, called from MouseUp, maps it back to a
            // shown one to repaint the cell.
            htmlControl_.htmlButtonDown = true;
            htmlControl_.htmlButtonCell = TPoint{rc, ARow};
            htmlControl_.htmlButtonPoint = TPoint{X, Y};
            RepaintCell(ACol, ARow);
        } else if (type == "CHECK") {
            // Any value other than TRUE, an empty one included, counts as unchecked and turns into
            // TRUE. The handler and ControlEnter below get the flipped value.
            const std::string flipped = base::UpperCase(res.ControlValue) == "TRUE" ? "FALSE" : "TRUE";
            if (html::SetControlValue(text, res.ControlID, flipped)) {
                SetCellEx(rc, ARow, text);
                RepaintCell(ACol, ARow);
            }
            res.ControlValue = flipped;
        }
        if (OnControlClick) OnControlClick(this, ARow, rc, res.ControlID, res.ControlType, res.ControlValue);
        ControlEnter(text, type, res.ControlID, res.ControlValue, res.ControlRect, ACol, rc, ARow);
        return true;
    }
    if (link.empty()) return false;
    bool autoHandle = true;
    // The handler can clear autoHandle to deal with the link itself; the press is used up either
    // way.
    if (OnAnchorClick) OnAnchorClick(this, ARow, rc, link, autoHandle);
    if (autoHandle) FollowLink(link);
    return true;
}

void TExStringGrid::FollowLink(const std::string& Link)
{
    if (base::UpperCase(Link).rfind("CELL://", 0) == 0) {
        TPoint cell;
        if (!NameToCell(Link.substr(7), cell)) return;
        if (cell.X < FixedCols() || cell.Y < FixedRows() || cell.X >= ColCount() || cell.Y >= RowCount()) return;
        if (SelectCell(cell.X, cell.Y)) FocusCell(cell.X, cell.Y, true);
        ScrollInView(cell.X, cell.Y);
        return;
    }
    // Cell texts may come from files: only web and mail addresses, and only when asked for.
    if (OpenLinks && IsWebLink(Link)) ShellExecute(HandleAllocated() ? Handle() : nullptr, "open", Link, "", "", SW_SHOWNORMAL);
}

void TExStringGrid::RaiseHTMLButton()
{
    if (!htmlControl_.htmlButtonDown) return;
    // Cleared before the repaint, so that the cell is painted with the button no longer down.
    htmlControl_.htmlButtonDown = false;
    RepaintCell(RemapColInv(htmlControl_.htmlButtonCell.X), htmlControl_.htmlButtonCell.Y);
}

// X and Y count from the cell's top left corner, and ACol is a real column. The item is found by
// walking the list with the sizes the painting uses.
void TExStringGrid::HandleRadioClick(int ACol, int ARow, int X, int Y)
{
    const TPoint b = BaseCell(ACol, ARow);
    TCellGraphic* g = GetCellGraphic(b.X, b.Y);
    if (!g || g->CellType != ctRadio || !g->RadioItems) return;
    const int dc = RemapColInv(b.X);
    if ((dc != Col() || b.Y != Row()) && SelectCell(dc, b.Y)) FocusCell(dc, b.Y, true);
    TCanvas* cv = Canvas();
    TGridDrawState state = 0;
    TBrush brush;
    TColor colorTo = clNone;
    TAlignment ha = taLeftJustify;
    TVAlignment va = vtaTop;
    bool wrap = false;
    // Sets up the canvas font for this cell. TextWidth and TextHeight below depend on it, so it
    // has to come before the measuring, as does the zoom.
    GetVisualProperties(dc, b.Y, state, false, false, true, brush, colorTo, cv->Font(), ha, va, wrap);
    if (zoom_) cv->Font().SetSize(std::max(1, cv->Font().Size() + zoom_));
    // The items as the painting lays them out from 1 pixel inside the cell.
    const base::TStrings& items = *g->RadioItems;
    const int n = ControlLook().RadioSize(), line = std::max(cv->TextHeight("gh"), 16);
    int at = -1, pos = 1;
    for (int i = 0; i < items.Count() && at < 0; ++i) {
        // CellBoolean lays the items side by side, each as wide as its text, the button and 12
        // pixels; otherwise they stand in lines of equal height. With 16-pixel lines, a Y of 20 is
        // past the first item (1 to 17) and falls in the second (17 to 33).
        const int span = g->CellBoolean ? cv->TextWidth(items[i]) + 12 + n : line;
        const int p = g->CellBoolean ? X : Y;
        if (p > pos && p < pos + span) at = i;
        pos += span;
    }
    // A press beyond the last item keeps the choice and raises no event.
    if (at < 0) return;
    // A negative CellIndex means that the choice is kept as the cell's text; otherwise the field
    // itself holds the chosen item's number.
    if (g->CellIndex < 0) SetCellEx(b.X, b.Y, items[at]);
    else g->CellIndex = at;
    RepaintCell(dc, b.Y);
    if (OnRadioClick) OnRadioClick(this, b.X, b.Y, at);
}

bool TExStringGrid::DoubleClickCell(TShiftState Shift, int X, int Y)
{
    (void)Shift;
    int c = -1, r = -1;
    MouseToCell(X, Y, c, r);
    if (c < 0 || r < 0) {
        if (FixedRowAlways()) return true;
        // Outside the cells the last header cell is assumed. Right of the last column R.Right - X
        // is negative, so the edge test below sizes that column.
        c = ColCount() - 1;
        r = 0;
    }
    if (r < FixedRows() && (Options() & goColSizing)) {
        // On a header edge the column left of it is sized to its contents.
        const TRect R = CellRect(c, r);
        int col = -1;
        // In a header from 100 to 160, an X of 102 picks the column before it and 158 the column
        // itself. Fixed columns are left out in both cases.
        if (X - R.Left < 4 && c - 1 >= FixedCols()) col = c - 1;
        else if (R.Right - X < 4 && c >= FixedCols()) col = c;
        if (col >= 0) {
            // The release that ends this double click would otherwise reach the sorting in
            // MouseUp.
            click_.skipNextUp = true;
            bool allow = true;
            if (OnColumnSize) OnColumnSize(this, col, allow);
            if (allow) {
                SizeToWidth(col, false);
                if (OnEndColumnSize) OnEndColumnSize(this, col);
            }
            return true;
        }
    }
    TBaseGrid::MouseDown(mbLeft, Shift, X, Y);
    if (OnDblClickCell) OnDblClickCell(this, r, c);
    const TPoint b = BaseCell(RemapCol(c), r);
    if (MouseActions.RangeSelectAndEdit && c >= FixedCols() && r >= FixedRows() && IsEditable(b.X, b.Y) &&
        !HasStaticEdit(b.X, b.Y)) {
        // The editor needs goEditing, which this mode may run without; it is not switched off
        // again here.
        SetOptions(Options() | goEditing);
        const int dc = RemapColInv(b.X);
        if ((dc != Col() || b.Y != Row()) && SelectCell(dc, b.Y)) FocusCell(dc, b.Y, true);
        ShowEditor();
    }
    return true;
}

void TExStringGrid::RightPress(int X, int Y)
{
    int c = -1, r = -1;
    MouseToCell(X, Y, c, r);
    if (c < 0 || r < 0) return;
    const bool normal = c >= FixedCols() && r >= FixedRows();
    if (MouseActions.SelectOnRigthClick && normal && !(c == Col() && r == Row()) && SelectCell(c, r))
        FocusCell(c, r, true);
    if (OnRightClickCell) OnRightClickCell(this, r, c);
    // A link cell is edited from the right button: the left one follows the link.
    const int rc = RemapCol(c);
    if (URLShow() && URLEdit && normal && IsURL(GetCellEx(rc, r)) && IsEditable(rc, r)) {
        if (!(c == Col() && r == Row()) && SelectCell(c, r)) FocusCell(c, r, true);
        // SelectCell may have refused the move, and the editor would then open on another cell, so
        // the current cell is compared once more.
        if (c == Col() && r == Row()) ShowEditor();
    }
}

// ---------------------------------------------------------------- moves and releases

void TExStringGrid::MouseMove(TShiftState Shift, int X, int Y)
{
    if (oleDrag_.oleArmed && (Shift & ssLeft) && OleDragStart(X, Y)) return;
    if (pan_.panning) pan_.panMouse = TPoint{X, Y};
    if (click_.fillDrag) {
        // The selection grows from the one the drag began with to the cell under the mouse.
        int c = -1, r = -1;
        MouseToCell(X, Y, c, r);
        if (c >= 0 && r >= 0) {
            // Keeps the fill out of the fixed rows and columns, even with the mouse over them.
            c = std::clamp(c, FixedCols(), ColCount() - 1);
            r = std::clamp(r, FixedRows(), RowCount() - 1);
            const TGridRect o = click_.fillOrigin;
            // The union starts from the drag's first selection, not the current one, so it shrinks
            // again as the mouse comes back. From columns 2 to 3, a mouse on column 5 gives 2 to
            // 5, and back on column 3 it gives 2 to 3.
            const TGridRect s{std::min(o.Left, c), std::min(o.Top, r), std::max(o.Right, c), std::max(o.Bottom, r)};
            if (!(s == Selection())) SetSelection(s);
        }
        // Goes past TBaseGrid on purpose: its own handling of a move must not work on the
        // selection while a fill drag sets it.
        TCustomControl::MouseMove(Shift, X, Y);
        return;
    }
    SelectMove(Shift, X, Y);
}

void TExStringGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (oleDrag_.oleArmed && Button == mbLeft) OleDragPressLate();  // a click on the selection after all
    const TGridRect before = Selection();
    auto reportSelection = [&] {
        const TGridRect s = Selection();
        if (!(s == before)) SelectionChanged(s.Left, s.Top, s.Right, s.Bottom);
    };
    if (Button != mbLeft) {
        if (!SelectUp(Button, Shift, X, Y)) TBaseGrid::MouseUp(Button, Shift, X, Y);
        reportSelection();
        return;
    }
    // Taken before any of the returns below, so the mark cannot outlive its own release and
    // swallow a later click.
    const bool skip = click_.TakeSkipUp();
    RaiseHTMLButton();
    if (click_.ButtonHeld()) {
        // The held button rises and is clicked wherever the release lands.
        const TPoint held = click_.pressedButton;
        const bool fixedHeld = click_.ReleaseButton();
        const int rc = RemapCol(held.X);
        bool canEdit = true;
        // A read-only cell's button rises without OnButtonClick, unless the look draws no disabled
        // buttons; then the cell is not asked and the click counts.
        if (!ControlLook().NoDisabledButtonLook()) GetCellReadOnly(rc, held.Y, canEdit);
        SelectRelease(Shift, X, Y);
        if (fixedHeld) RepaintCell(held.X, held.Y);
        else PushButton(held.X, held.Y, false);
        SetMouseCapture(false);
        if (canEdit && OnButtonClick) OnButtonClick(this, rc, held.Y);
        TBaseGrid::MouseUp(Button, Shift, X, Y);
        return;
    }
    // Read before the base MouseUp, which ends a move or sizing. Afterwards the release could not
    // be told from a plain click, and a dragged column would be sorted too.
    const TGridState state = GridState();
    const TPoint press = click_.TakePressCell();
    if (SelectUp(Button, Shift, X, Y)) return;
    TBaseGrid::MouseUp(Button, Shift, X, Y);
    reportSelection();
    if (click_.fillDrag) {
        EndFillDrag();
        return;
    }
    int c = -1, r = -1;
    MouseToCell(X, Y, c, r);
    if (c >= 0 && r >= 0) {
        // A release on a cell's button belongs to that button.
        const TPoint b = BaseCell(RemapCol(c), r);
        const TCellGraphic* g = HasButton(b.X, b.Y) ? GetCellGraphic(b.X, b.Y) : nullptr;
        if (g && Inside(CellButtonRect(*g, CellRect(RemapColInv(b.X), b.Y)), X, Y)) return;
    }
    // A move that ends on the cell where it began is still a click and can sort.
    const bool moved = (state == gsColMoving || state == gsRowMoving) && !(press.X == c && press.Y == r);
    if (skip || moved || state == gsColSizing || state == gsRowSizing || c < 0 || r < 0) return;
    if (c < FixedCols() && !SortSettings().FixedCols) return;
    const int rc = RemapCol(c);
    bool checked = false;
    int idx = -1;
    if (HasCheckBox(rc, r) && GetCheckBoxState(rc, r, checked)) {
        if (OnCheckBoxMouseUp) OnCheckBoxMouseUp(this, rc, r, checked);
    } else if (IsRadio(rc, r) && GetRadioIdx(rc, r, idx)) {
        if (OnRadioMouseUp) OnRadioMouseUp(this, rc, r, idx);
    }
    const TRect R = CellRect(c, r);
    // The same 4 pixels at each edge that DoubleClickCell uses for sizing do not sort, nor do the
    // last 16 of a column with a filter.
    if (r == 0 && (Options() & goColSizing) && (X - R.Left < 4 || R.Right - X < 4)) return;
    if (GetFilter(rc) && R.Right - X < 16) return;
    if (press.Y == SortSettings().Row() && r == SortSettings().Row() && press.X == c && FixedRows() > 0 &&
        RowCount() > 2 && SortSettings().Show())
        ClickSort(c, Shift);
}

// Node blocks stay together: a grid with nodes sorts inside each node.
void TExStringGrid::SortByClick(int ARealCol)
{
    if (HasNodes()) {
        // QSortGroup takes no column, so it has to be set first.
        SortSettings().Column = ARealCol;
        QSortGroup();
    }
    else QSort(ARealCol);
}

void TExStringGrid::ClickSort(int ACol, TShiftState Shift)
{
    TSortSettings& s = SortSettings();
    const int rc = RemapCol(ACol);
    bool doSort = true;
    if (OnCanSort) OnCanSort(this, rc, doSort);
    if (!doSort) {
        RepaintCell(ACol, s.Row());
        return;
    }
    HideInplaceEdit();
    // The order before sorting is rebuilt when its length no longer fits the rows; QUnSort further
    // down relies on it.
    if (PreSortOrder().Count() != RowCount()) InitSortXRef();
    // Merged cells are separated before the rows move and merged anew at the end, over the sorted
    // order.
    if (s.AutoColumnMerge) UndoColumnMerge();
    const int left = LeftCol();
    BeginUpdate();
    if (s.IndexShow) {
        // Several sort columns: Shift adds this one or turns it round, a plain click makes
        // it the only one (turned round when it was among them).
        TSortIndexList& keys = sort_.sortKeys;
        const int at = keys.FindIndex(rc);
        const bool ascending = s.InitSortDirection == sdAscending;
        if (Shift & ssShift) {
            if (at >= 0) keys.ToggleIndex(rc);
            else keys.AddIndex(rc, ascending);
        } else {
            // SortDirections answers true for a descending key, as its use below shows, while
            // AddIndex takes true for ascending. Passing the answer straight on therefore turns
            // the direction round.
            const bool up = at >= 0 ? keys.SortDirections(at) : ascending;
            keys.Clear();
            keys.AddIndex(rc, up);
        }
        // The first key is copied to the settings, so that Column and Direction describe the
        // leading sort.
        s.Column = keys.SortColumns(0);
        s.Direction = keys.SortDirections(0) ? sdDescending : sdAscending;
        QSortIndexed();
    } else if (s.Column == rc) {
        const bool wasInit = s.Direction == s.InitSortDirection;
        // With UndoSort, clicks on one header go round in three steps. If the first direction is
        // ascending, they give ascending, descending, then the unsorted order with Column at -1,
        // and the fourth starts over. Without it the direction just flips.
        if (s.UndoSort && !wasInit) {
            QUnSort();
            s.Column = -1;
            s.Direction = s.InitSortDirection;
        } else {
            s.Direction = s.Direction == sdAscending ? sdDescending : sdAscending;
            SortByClick(rc);
        }
    } else {
        s.Column = rc;
        s.Direction = s.InitSortDirection;
        SortByClick(rc);
    }
    EndUpdate();
    if ((Options() & goRowSelect) && Navigation.KeepHorizScroll) SetLeftCol(left);
    if (s.AutoColumnMerge) ApplyColumnMerge();
    Invalidate();
    if (OnClickSort) OnClickSort(this, s.Column);
}

void TExStringGrid::EndFillDrag()
{
    click_.fillDrag = false;
    const TGridRect from = click_.fillOrigin, to = Selection();
    // The handler hears of the new range before any cell is filled; both ranges are already
    // copied.
    if (OnSelectionResize) OnSelectionResize(this, from, to);
    // The first selection's cells repeat over the new one; the clipboard is not used, and
    // every cell is judged as a typed value would be.
    const int w = from.Right - from.Left + 1, h = from.Bottom - from.Top + 1;
    if (w <= 0 || h <= 0) return;
    std::vector<std::string> block(std::size_t(w) * std::size_t(h));
    for (int r = from.Top; r <= from.Bottom; ++r)
        for (int c = from.Left; c <= from.Right; ++c)
            block[std::size_t((r - from.Top) * w + (c - from.Left))] = GetCellEx(RemapCol(c), r);
    bool changed = false;
    for (int r = to.Top; r <= to.Bottom; ++r)
        for (int c = to.Left; c <= to.Right; ++c) {
            if (InGridRect(from, c, r)) continue;
            const int rc = RemapCol(c);
            // Cells that may not be edited and the covered parts of merged blocks are passed over,
            // and the pattern does not shift because of them.
            if (!ClipEditable(rc, r) || !IsBaseCell(rc, r)) continue;
            // In C++ the remainder of a negative number is negative, so w is added and the
            // remainder taken again for cells left of or above the block. With from.Left 3 and w
            // 2, column 2 gives -1, then 1, the block's second column.
            const int sc = ((c - from.Left) % w + w) % w, sr = ((r - from.Top) % h + h) % h;
            // A copy, because OnCellValidate may alter the value; the block must stay as it was
            // for the cells still to come.
            std::string v = block[std::size_t(sr * w + sc)];
            bool valid = true;
            if (OnCellValidate) OnCellValidate(this, rc, r, v, valid);
            if (!valid) continue;
            const std::string before = GetCellEx(rc, r);
            // A cell that already holds the value is not written and leaves no entry in the undo
            // list.
            if (before == v) continue;
            PasteInCell(c, r, v);
            if (UndoRedo) UndoRedo->RegisterChange(rc, RemapRowInv(r), before, v);
            changed = true;
        }
    // Reported once for the whole range instead of once per cell, and not at all when no cell
    // changed.
    if (changed) CellsChanged(TRect{RemapCol(to.Left), to.Top, RemapCol(to.Right), to.Bottom});
    Invalidate();
}

}  // namespace grid
