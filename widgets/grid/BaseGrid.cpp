// The grid's cell store: properties, merged blocks, display texts and the cell frame.
// A map of this file, top to bottom:
// - TCellGraphic: freeing, copying and cloning a cell's graphic.
// - TCellProperties: one cell's colours, alignment, word wrap and graphic; its base cell.
// - TBaseGrid's store: line width and colour, the per-cell properties (made, read, cleared
//   by cell, rectangle and row).
// - Texts and objects: GetCellEx/SetCellEx, cell objects and graphics, nil and copy of rows
//   and columns.
// - Merged cells: MergeCells, SplitCells, base cells, spans and extents, span comparisons.
// - Geometry: cell rectangles and sizes, fixed sizes, repaints, IsSelected, SelectBaseCell.
// - Hooks the component overrides: fixed cells, nodes, cell drawing, display texts, looks.
// - Painting: orientation (right to left), shown points and rectangles, DrawCell.
// - Input: SelectCell, KeyDown, the mouse wheel, TopLeftChanged.
#include "widgets/grid/BaseGrid.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "base/StringList.h"
#include "platform/graphics/GDI.h"
#include "widgets/grid/CellGraphic.h"
#include "widgets/grid/ExUtil.h"
#include "widgets/grid/GridDraw.h"

namespace grid {

using namespace platform;

namespace {
// Zero or negative width or height counts as empty, so {5, 0, 5, 10} is empty although it is 10
// high.
bool Empty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }
}  // namespace

// ---------------------------------------------------------------- TCellGraphic

TCellGraphic::~TCellGraphic()
{
    // CellCreated marks ownership: objects lent to the cell from outside are left alone here.
    if (CellCreated) {
        switch (CellType) {
        case ctBitmap: case ctRadio: case ctPicture: case ctFilePicture: case ctBitButton:
            delete CellGraphicRef;
            break;
        case ctIcon: delete CellIconRef; break;
        default: break;
        }
    }
    // This kind is deleted whatever CellCreated says. It has no case in the switch above, so
    // nothing is deleted twice.
    if (CellType == ctImages) delete CellGraphicRef;
    if (CellType == ctRadio && CellCreated) delete RadioItems;
}

// Copies the descriptive values. CellCreated and the pointers CellGraphicRef, CellIconRef and
// RadioItems are not carried over; Clone decides what happens to the pointers.
void TCellGraphic::Assign(const TPersistent& Source)
{
    auto* g = dynamic_cast<const TCellGraphic*>(&Source);
    if (!g) {
        TPersistent::Assign(Source);
        return;
    }
    CellType = g->CellType;
    CellColor = g->CellColor;
    CellColor2 = g->CellColor2;
    CellVAlign = g->CellVAlign;
    CellHAlign = g->CellHAlign;
    CellIndex = g->CellIndex;
    CellTransparent = g->CellTransparent;
    CellBoolean = g->CellBoolean;
    CellAngle = g->CellAngle;
    CellValue = g->CellValue;
    CellErrFrom = g->CellErrFrom;
    CellErrLen = g->CellErrLen;
    CellText = g->CellText;
}

TCellGraphic* TCellGraphic::Clone() const
{
    auto* g = new TCellGraphic;
    g->Assign(*this);
    // Objects the source owns stay with it; the copy shows the kind without them.
    if (!CellCreated && CellType != ctImages) {
        // These pointers are shared, not duplicated, so whoever owns the objects must keep them
        // alive for both graphics. ctImages is kept out because the destructor deletes its
        // CellGraphicRef even without CellCreated, and a shared one would be deleted twice.
        g->CellGraphicRef = CellGraphicRef;
        g->CellIconRef = CellIconRef;
        g->RadioItems = RadioItems;
    }
    return g;
}

// ---------------------------------------------------------------- TCellProperties

TCellProperties::TCellProperties(TBaseGrid* AOwner, int ACol, int ARow) : OwnerCol(ACol), OwnerRow(ARow), grid_(AOwner)
{
}

// Goes through the setter so that its exception for ctVirtCheckBox also holds here. CellObject and
// Control are not freed with the properties.
TCellProperties::~TCellProperties() { SetGraphic(nullptr); }

void TCellProperties::Repaint() const
{
    // The place repainted is the one recorded in OwnerCol and OwnerRow. Without a grid the setters
    // just store their value.
    if (grid_) grid_->RepaintCell(OwnerCol, OwnerRow);
}

void TCellProperties::SetBrushColor(TColor v)
{
    brushColor_ = v;
    Repaint();
}

void TCellProperties::SetBrushColorTo(TColor v)
{
    brushColorTo_ = v;
    Repaint();
}

void TCellProperties::SetVAlignment(TVAlignment v)
{
    vAlignment_ = v;
    Repaint();
}

void TCellProperties::SetWordWrap(bool v)
{
    wordWrap_ = v;
    Repaint();
}

// Takes ownership of the new graphic and frees the old one.
void TCellProperties::SetGraphic(TCellGraphic* g)
{
    // Without this test, setting the same graphic again would delete it and then store the
    // dangling pointer.
    if (graphic_ == g) return;
    // A ctVirtCheckBox graphic may be shared by several cells, since Clone copies its pointer, so
    // no cell deletes it.
    if (graphic_ && graphic_->CellType != ctVirtCheckBox) delete graphic_;
    graphic_ = g;
}

// Hands the graphic over to the caller, who now owns it; the cell forgets it, so neither a later
// SetGraphic nor the destructor will free it.
TCellGraphic* TCellProperties::ReleaseGraphic()
{
    TCellGraphic* g = graphic_;
    graphic_ = nullptr;
    return g;
}

// Leaves out brushColorTo_, CellObject, CalcType and the graphic. Clone adds those itself, so a
// new field has to be placed in one of the two methods or copies will lack it.
void TCellProperties::Assign(const TPersistent& Source)
{
    auto* p = dynamic_cast<const TCellProperties*>(&Source);
    if (!p) {
        TPersistent::Assign(Source);
        return;
    }
    IsBaseCell = p->IsBaseCell;
    CellSpanX = p->CellSpanX;
    CellSpanY = p->CellSpanY;
    OwnerRow = p->OwnerRow;
    OwnerCol = p->OwnerCol;
    Alignment = p->Alignment;
    BorderColor = p->BorderColor;
    BorderWidth = p->BorderWidth;
    brushColor_ = p->brushColor_;
    BrushStyle = p->BrushStyle;
    FontColor = p->FontColor;
    FontStyle = p->FontStyle;
    FontName = p->FontName;
    FontSize = p->FontSize;
    ReadOnly = p->ReadOnly;
    Editor = p->Editor;
    vAlignment_ = p->vAlignment_;
    // The setter is used here for its repaint: one call covers the colours, fonts and alignments
    // written directly to the fields above.
    SetWordWrap(p->wordWrap_);
    StreamedLevel = p->StreamedLevel;
    Control = p->Control;
}

TCellProperties* TCellProperties::Clone() const
{
    auto* p = new TCellProperties(grid_, OwnerCol, OwnerRow);
    p->Assign(*this);
    p->CellObject = CellObject;
    p->brushColorTo_ = brushColorTo_;
    p->CalcType = CalcType;
    // The virtual check box is shared by pointer, in step with SetGraphic, which never deletes it.
    // Other graphics get their own copy, because each cell frees its own.
    if (graphic_) p->graphic_ = graphic_->CellType == ctVirtCheckBox ? graphic_ : graphic_->Clone();
    return p;
}

// A covered cell stores its offset from the base cell in the span fields: at (5, 3) with spans 2
// and 1 the base is (3, 2). A span of -1 means the cell is in no block, and the cell is then its
// own base.
TPoint TCellProperties::GetBaseCell(int c, int r) const
{
    if (!IsBaseCell && CellSpanX != -1 && CellSpanY != -1) return {c - CellSpanX, r - CellSpanY};
    return {c, r};
}

// ---------------------------------------------------------------- TBaseGrid

TBaseGrid::TBaseGrid(TComponent* AOwner) : TStringGrid(AOwner)
{
    // The platform's own lines and default drawing are switched off, since DrawCell paints
    // background, lines and contents itself.
    TCustomGrid::SetGridLineWidth(0);
    TCustomGrid::SetDefaultDrawing(false);
    SetOptions(Options() | goDrawFocusSelected);
}

TBaseGrid::~TBaseGrid()
{
    destroying_ = true;
    // Every stored cell: hidden columns and columns cut off by a smaller count keep theirs.
    ClearPropRect(0, 0, INT_MAX, INT_MAX);
}

void TBaseGrid::SetDefaultDrawing(bool v)
{
    // The wish is remembered, but the platform's default drawing stays off whatever the caller
    // asks for.
    defaultDrawing_ = v;
    TCustomGrid::SetDefaultDrawing(false);
}

void TBaseGrid::SetGridLineWidth(int v)
{
    gridLineWidth_ = v;
    // The platform is kept at width 0, so cells adjoin without gaps. GetCellRect relies on this
    // when it adds up widths and heights, and DrawCell draws the lines inside the cells.
    TCustomGrid::SetGridLineWidth(0);
    Invalidate();
}

void TBaseGrid::SetGridLineColor(TColor v)
{
    gridLineColor_ = v;
    Invalidate();
}

bool TBaseGrid::InStore(int ACol, int ARow) const
{
    // Columns go up to the larger of the stored and the shown count, so a hidden column is still a
    // valid target. Rows have the one limit, RowCount.
    return ACol >= 0 && ARow >= 0 && ACol < std::max(StoreColCount(), ColCount()) && ARow < RowCount();
}

TCellProperties* TBaseGrid::CellProps(int ACol, int ARow) const
{
    if (ACol < 0 || ARow < 0) return nullptr;
    // The grid's object slot holds the cell's TCellProperties, and the cast is unchecked: nothing
    // of another type may be put in that slot. A caller's own object belongs in CellObject,
    // through SetObjectEx.
    return static_cast<TCellProperties*>(Objects(ACol, ARow));
}

bool TBaseGrid::HasCellProperties(int ACol, int ARow) const { return CellProps(ACol, ARow) != nullptr; }

// Creates the properties on first request, so even a read through this method fills the store.
// CellProps and HasCellProperties look without creating. Outside the store the result is null.
TCellProperties* TBaseGrid::GetCellProperties(int ACol, int ARow)
{
    if (TCellProperties* p = CellProps(ACol, ARow)) return p;
    if (!InStore(ACol, ARow)) return nullptr;
    auto* p = new TCellProperties(this, ACol, ARow);
    SetObjects(ACol, ARow, p);
    return p;
}

void TBaseGrid::SetCellProperties(int ACol, int ARow, TCellProperties* Props)
{
    if (!InStore(ACol, ARow)) {
        // The method owns Props from the moment of the call, so it is freed even when the index is
        // refused.
        delete Props;
        throw EExGridError("Cell index out of range");
    }
    TCellProperties* old = CellProps(ACol, ARow);
    // Storing the same object again must not reach the delete below, which would free what the
    // slot still points to.
    if (old == Props) return;
    SetObjects(ACol, ARow, Props);
    delete old;
}

void TBaseGrid::ClearPropCell(int ACol, int ARow)
{
    TCellProperties* p = CellProps(ACol, ARow);
    if (!p) return;
    // The slot is emptied before the delete, so it never points at a freed object.
    SetObjects(ACol, ARow, nullptr);
    delete p;
}

// Bounds are inclusive and may lie far outside the grid: they are clipped to the stored cells,
// which lets the destructor pass INT_MAX for "everything".
void TBaseGrid::ClearPropRect(int ACol1, int ARow1, int ACol2, int ARow2)
{
    if (ACol2 < ACol1 || ARow2 < ARow1) return;
    // only what the store holds: the cost is the cells written, not the grid's bounds
    const int lastRow = std::min(ARow2, StoredRowCount() - 1);
    for (int r = std::max(ARow1, 0); r <= lastRow; ++r) {
        // The stored width is asked row by row, because rows may hold different numbers of
        // columns.
        const int lastCol = std::min(ACol2, StoredColCount(r) - 1);
        for (int c = std::max(ACol1, 0); c <= lastCol; ++c) ClearPropCell(c, r);
    }
}

void TBaseGrid::ClearPropRow(int ARow) { ClearPropRect(0, ARow, StoreColCount() - 1, ARow); }

void TBaseGrid::ClearProps() { ClearPropRect(0, 0, StoreColCount() - 1, RowCount() - 1); }

// Called when RowCount has already dropped, so the rows to free fail InStore. ClearPropRect still
// reaches them because it goes by the stored rows.
void TBaseGrid::FreeRowsFrom(int FromRow, int ToRow) { ClearPropRect(0, FromRow, std::max(StoreColCount(), ColCount()) - 1, ToRow); }

void TBaseGrid::SizeChanged(int OldColCount, int OldRowCount)
{
    // The platform drops the rows beyond the new count: their properties go with them.
    if (RowCount() < OldRowCount) FreeRowsFrom(RowCount(), OldRowCount - 1);
    TStringGrid::SizeChanged(OldColCount, OldRowCount);
}

// ---------------------------------------------------------------- texts and objects

std::string TBaseGrid::GetCellEx(int ACol, int ARow)
{
    if (ACol < 0 || ARow < 0) return {};
    const TPoint b = BaseCell(ACol, ARow);
    std::string s = Cells(b.X, b.Y);
    // Rows from DisplTextRowLimit on skip the hooks and return the stored text.
    if (b.Y < DisplTextRowLimit) {
        GetDisplText(b.X, b.Y, s);
        // Tested here although GetDisplWideText tests it too: without a handler the text is spared
        // the decoding and encoding.
        if (OnGetDisplWideText) {
            std::u16string w = DecodeWideStr(s);
            GetDisplWideText(b.X, b.Y, w);
            s = EncodeWideStr(w);
        }
    }
    return s;
}

void TBaseGrid::SetCellEx(int ACol, int ARow, const std::string& Value)
{
    CellWriting(ACol, ARow);  // may run a judgement: the store is checked after it
    if (!InStore(ACol, ARow)) throw EExGridError("Cell index out of range");
    if (HasCellProperties(ACol, ARow)) {
        // A write to a covered cell goes to its base cell, matching what GetCellEx reads back. The
        // base is looked up after CellWriting, which may have changed the blocks.
        const TPoint b = BaseCell(ACol, ARow);
        SetCells(b.X, b.Y, Value);
        if (Parent()) RepaintCell(b.X, b.Y);
    } else {
        SetCells(ACol, ARow, Value);
    }
    // The covered last row is shown by the floating footer, which has to be refreshed when that
    // row's text changes.
    if (FooterRowCovered && ARow == RowCount() - 1) FloatFooterUpdate();
}

void TBaseGrid::SetGridCell(int ACol, int ARow, const std::string& Value)
{
    CellWriting(ACol, ARow);  // may run a judgement: the store is checked after it
    if (!InStore(ACol, ARow)) throw EExGridError("Cell index out of range");
    // Unlike SetCellEx, this writes to the very cell addressed, even a covered one, and leaves
    // base cell and footer alone.
    SetCells(ACol, ARow, Value);
}

void TBaseGrid::SetGridObject(int ACol, int ARow, TObject* Obj)
{
    if (!InStore(ACol, ARow)) throw EExGridError("Cell index out of range");
    // Replaces the raw slot and does not free what was there. CellProps will read the new object
    // as TCellProperties.
    SetObjects(ACol, ARow, Obj);
}

TObject* TBaseGrid::GetObjectEx(int ACol, int ARow) const
{
    // Asking for an object never creates properties; a cell without them has no object.
    const TCellProperties* p = CellProps(ACol, ARow);
    return p ? p->CellObject : nullptr;
}

void TBaseGrid::SetObjectEx(int ACol, int ARow, TObject* Obj)
{
    TCellProperties* p = GetCellProperties(ACol, ARow);
    if (!p) throw EExGridError("Cell index out of range");
    // The grid does not own this object: an earlier one is simply replaced, and clearing the
    // cell's properties does not delete it.
    p->CellObject = Obj;
}

TCellGraphic* TBaseGrid::GetGraphicObjectEx(int ACol, int ARow) const
{
    const TCellProperties* p = CellProps(ACol, ARow);
    return p ? p->Graphic() : nullptr;
}

void TBaseGrid::SetGraphicObjectEx(int ACol, int ARow, TCellGraphic* Obj)
{
    TCellProperties* p = GetCellProperties(ACol, ARow);
    if (!p) {
        // Ownership passes with the call, as in SetCellProperties, so the graphic is freed before
        // the throw.
        delete Obj;
        throw EExGridError("Cell index out of range");
    }
    p->SetGraphic(Obj);
}

// Empties the cell without freeing its properties, for a caller that has already handed the
// pointer on to another cell or keeps it itself. ClearPropCell is the one that deletes.
void TBaseGrid::NilCell(int ACol, int ARow)
{
    CellWriting(ACol, ARow);
    if (!InStore(ACol, ARow)) return;
    SetObjects(ACol, ARow, nullptr);
    SetCells(ACol, ARow, std::string());
}

void TBaseGrid::NilRow(int ARow)
{
    // The count is read anew at each step, since CellWriting inside NilCell may change the store.
    for (int c = 0; c < StoreColCount(); ++c) NilCell(c, ARow);
}

void TBaseGrid::NilCol(int ACol)
{
    for (int r = 0; r < RowCount(); ++r) NilCell(ACol, r);
}

void TBaseGrid::CopyRows(int ToRow, int FromRow)
{
    if (ToRow == FromRow || !InStore(0, ToRow) || !InStore(0, FromRow)) return;
    // Told first, for the whole row: a judgement may change the store.
    for (int c = 0; c < StoreColCount(); ++c) CellWriting(c, ToRow);
    // The rows are checked again because the notifications above may have removed one of them.
    if (!InStore(0, ToRow) || !InStore(0, FromRow)) return;
    for (int c = 0; c < StoreColCount(); ++c) {
        // The text is taken as shown, with base cell and display hooks applied, whereas CopyCols
        // takes the stored text.
        const std::string s = GetCellEx(c, FromRow);
        ClearPropCell(c, ToRow);
        const TCellProperties* p = CellProps(c, FromRow);
        // The clone brings the block offsets along unchanged. They are relative, so a block lying
        // within one row works in the new row too: a cell with offset 2, 0 in row 7 finds its base
        // two columns to the left in row 7.
        if (p) SetObjects(c, ToRow, p->Clone());
        SetCells(c, ToRow, s);
    }
}

void TBaseGrid::CopyCols(int ToCol, int FromCol)
{
    if (ToCol == FromCol || !InStore(ToCol, 0) || !InStore(FromCol, 0)) return;
    for (int r = 0; r < RowCount(); ++r) CellWriting(ToCol, r);
    // Same second check as in CopyRows, after the whole column has been announced.
    if (!InStore(ToCol, 0) || !InStore(FromCol, 0)) return;
    for (int r = 0; r < RowCount(); ++r) {
        // The old properties are freed first; SetObjects alone would drop the pointer without
        // deleting them.
        ClearPropCell(ToCol, r);
        const TCellProperties* p = CellProps(FromCol, r);
        if (p) SetObjects(ToCol, r, p->Clone());
        SetCells(ToCol, r, Cells(FromCol, r));
    }
}

// ---------------------------------------------------------------- merged cells

void TBaseGrid::MergeCells(int ACol, int ARow, int NCols, int NRows)
{
    if (NCols < 1 || NRows < 1) return;
    // The store is a rectangle, so checking two opposite corners covers the cells between them.
    if (!InStore(ACol, ARow) || !InStore(ACol + NCols - 1, ARow + NRows - 1))
        throw EExGridError("Cell index out of range");
    // An edit open on a cell the block will cover ends first, its value written to that cell
    // (covered, a write would reach the base cell). It may run a judgement: checked again after.
    for (int r = ARow; r < ARow + NRows; ++r)
        for (int c = ACol; c < ACol + NCols; ++c)
            if (c != ACol || r != ARow) CellWriting(c, r);
    if (!InStore(ACol, ARow) || !InStore(ACol + NCols - 1, ARow + NRows - 1))
        throw EExGridError("Cell index out of range");
    // Tells MendBlocks that there may be something to check; as long as it is false that method
    // returns at once.
    hasBlocks_ = true;
    for (int r = ARow; r < ARow + NRows; ++r)
        for (int c = ACol; c < ACol + NCols; ++c) {
            TCellProperties* p = GetCellProperties(c, r);
            const bool base = c == ACol && r == ARow;
            p->IsBaseCell = base;
            p->CellSpanX = base ? NCols - 1 : c - ACol;
            p->CellSpanY = base ? NRows - 1 : r - ARow;
        }
    // Repainting waits until the whole block is marked, because CellRect derives the block's area
    // from the base cell's finished spans.
    for (int r = ARow; r < ARow + NRows; ++r)
        for (int c = ACol; c < ACol + NCols; ++c) RepaintCell(c, r);
}

// Brings spans back in line after the store has changed. The first pass trims each base cell's
// block to the covered cells that still agree with it; the second frees covered cells whose base
// no longer reaches them. The order matters, as the second pass relies on the trimmed spans.
void TBaseGrid::MendBlocks()
{
    if (!hasBlocks_) return;
    const int cols = StoreColCount(), rows = RowCount();
    bool any = false, changed = false;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            TCellProperties* p = CellProps(c, r);
            if (!p || !p->IsBaseCell || (p->CellSpanX <= 0 && p->CellSpanY <= 0)) continue;
            // True when the cell at this offset is marked as covered and its own offsets point
            // back to this base cell.
            auto covers = [&](int x, int y) {
                const TCellProperties* q = CellProps(c + x, r + y);
                return q && !q->IsBaseCell && q->CellSpanX == x && q->CellSpanY == y;
            };
            // Clipped to the store first: with 10 columns, a base in column 8 with span 3 is cut
            // to span 1, and the loops below never look past the last cell.
            int sx = std::min(std::max(p->CellSpanX, 0), cols - 1 - c), sy = std::min(std::max(p->CellSpanY, 0), rows - 1 - r);
            // Rows are tested at full width and the block ends above the first broken one;
            // lowering sy also ends the loop. With spans 2, 2 and a broken cell at offset (1, 2),
            // sy becomes 1 and the width is kept.
            for (int y = 1; y <= sy; ++y) {
                bool whole = true;
                for (int x = 0; x <= sx && whole; ++x) whole = covers(x, y);
                if (!whole) sy = y - 1;
            }
            // Columns are tested over the height that is left, this time including the base's own
            // row, which the row loop skipped. A broken cell at offset (1, 0) cuts sx to 0.
            for (int x = 1; x <= sx; ++x) {
                bool whole = true;
                for (int y = 0; y <= sy && whole; ++y) whole = covers(x, y);
                if (!whole) sx = x - 1;
            }
            if (sx != p->CellSpanX || sy != p->CellSpanY) changed = true;
            p->CellSpanX = sx;
            p->CellSpanY = sy;
            any = any || sx > 0 || sy > 0;
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            TCellProperties* q = CellProps(c, r);
            if (!q || q->IsBaseCell) continue;
            const int bx = c - q->CellSpanX, by = r - q->CellSpanY;
            // The computed base may lie outside the current store, so its position is checked
            // before it is looked up.
            const TCellProperties* b = bx >= 0 && by >= 0 && bx < cols && by < rows ? CellProps(bx, by) : nullptr;
            // A base cell alone is not enough: it must still reach this far. A cell at offset 2
            // whose base was trimmed to span 1 is freed below.
            if (b && b->IsBaseCell && b->CellSpanX >= q->CellSpanX && b->CellSpanY >= q->CellSpanY) continue;
            q->IsBaseCell = true;
            // Span 0 on a base cell means a block of one cell, which the span methods treat like
            // the -1 left by SplitCells.
            q->CellSpanX = q->CellSpanY = 0;
            changed = true;
        }
    // Set from what was found, so after the last block is gone later calls return at once.
    // SplitCells leaves the flag as it is.
    hasBlocks_ = any;
    if (changed && Parent()) Invalidate();
}

// Any cell of the block will do: the split starts from its base cell. As GetCellProperties is
// used, a cell without properties gets them here.
void TBaseGrid::SplitCells(int ACol, int ARow)
{
    TCellProperties* p = GetCellProperties(ACol, ARow);
    if (!p) return;
    const TPoint b = p->GetBaseCell(ACol, ARow);
    TCellProperties* bp = CellProps(b.X, b.Y);
    if (!bp) return;
    // Read before the loop, which overwrites the base cell's spans too. A cell in no block has -1,
    // raised to 0 so that the loops visit just that cell.
    const int sx = std::max(bp->CellSpanX, 0), sy = std::max(bp->CellSpanY, 0);
    for (int r = b.Y; r <= b.Y + sy; ++r)
        for (int c = b.X; c <= b.X + sx; ++c)
            if (TCellProperties* q = CellProps(c, r)) {
                q->IsBaseCell = true;
                q->CellSpanX = q->CellSpanY = -1;
            }
    for (int r = b.Y; r <= b.Y + sy; ++r)
        for (int c = b.X; c <= b.X + sx; ++c) RepaintCell(c, r);
}

TPoint TBaseGrid::BaseCell(int ACol, int ARow) const
{
    const TCellProperties* p = CellProps(ACol, ARow);
    // A cell without properties is in no block and so is its own base.
    return p ? p->GetBaseCell(ACol, ARow) : TPoint{ACol, ARow};
}

bool TBaseGrid::IsBaseCell(int ACol, int ARow) const
{
    const TCellProperties* p = CellProps(ACol, ARow);
    return !p || p->IsBaseCell;
}

bool TBaseGrid::IsBaseCellEx(int ACol, int ARow, int& BCol, int& BRow) const
{
    const TPoint b = BaseCell(ACol, ARow);
    BCol = b.X;
    BRow = b.Y;
    return IsBaseCell(ACol, ARow);
}

bool TBaseGrid::IsMergedCell(int ACol, int ARow) const
{
    const TCellProperties* p = CellProps(ACol, ARow);
    // Holds for covered cells as well as the base: a covered cell has at least one offset above 0.
    // A block of one cell does not count as merged.
    return p && (p->CellSpanX > 0 || p->CellSpanY > 0);
}

bool TBaseGrid::IsXMergedCell(int ACol, int ARow) const
{
    if (!HasCellProperties(ACol, ARow)) return false;
    // The base's span is asked because the cell's own offset can be 0 inside a wide block: after
    // MergeCells(2, 3, 3, 2) the covered cell (2, 4) has X offset 0 yet lies in a block three
    // columns wide.
    const TPoint b = BaseCell(ACol, ARow);
    const TCellProperties* p = CellProps(b.X, b.Y);
    return p && p->CellSpanX > 0;
}

bool TBaseGrid::IsYMergedCell(int ACol, int ARow) const
{
    if (!HasCellProperties(ACol, ARow)) return false;
    const TPoint b = BaseCell(ACol, ARow);
    const TCellProperties* p = CellProps(b.X, b.Y);
    return p && p->CellSpanY > 0;
}

// Gives the block's extra columns and rows for any of its cells, not just the base: a block of 3
// by 2 gives {2, 1}, a lone cell {0, 0}.
TPoint TBaseGrid::CellSpan(int ACol, int ARow) const
{
    const TCellProperties* p = CellProps(ACol, ARow);
    if (!p || p->CellSpanX == -1 || p->CellSpanY == -1) return {0, 0};
    const TPoint b = p->GetBaseCell(ACol, ARow);
    const TCellProperties* bp = CellProps(b.X, b.Y);
    if (!bp) return {0, 0};
    return {std::max(bp->CellSpanX, 0), std::max(bp->CellSpanY, 0)};
}

// Counts the block's cells still to the right of and below this one. In the block (2, 3) to (4,
// 4), cell (3, 3) gives {1, 1} and the far corner {0, 0}.
TPoint TBaseGrid::CellExt(int ACol, int ARow) const
{
    const TCellProperties* p = CellProps(ACol, ARow);
    if (!p || p->CellSpanX == -1 || p->CellSpanY == -1) return {0, 0};
    const TPoint b = p->GetBaseCell(ACol, ARow);
    const TPoint s = CellSpan(ACol, ARow);
    return {b.X + s.X - ACol, b.Y + s.Y - ARow};
}

TRect TBaseGrid::FullCell(int ACol, int ARow) const
{
    const TPoint b = BaseCell(ACol, ARow), s = CellSpan(ACol, ARow);
    // Right and Bottom name the last column and row of the block, not one past them as in a pixel
    // rectangle.
    return {b.X, b.Y, b.X + s.X, b.Y + s.Y};
}

// Spans are counted without the base row, so a block three rows high counts as 2. With no vertical
// block in the row the result is RowCount.
int TBaseGrid::MinRowSpan(int ARow) const
{
    int m = RowCount();
    for (int c = 0; c < ColCount(); ++c) {
        const int s = CellSpan(c, ARow).Y;
        if (s > 0 && s < m) m = s;
    }
    return m;
}

int TBaseGrid::MaxRowSpan(int ARow) const
{
    int m = 0;
    for (int c = 0; c < ColCount(); ++c) m = std::max(m, CellSpan(c, ARow).Y);
    return m;
}

// True when the rows share their vertical blocks. Columns where one of the two rows is in no such
// block are passed over, but at least one shared block is needed: two plain rows give false.
bool TBaseGrid::RowSpanIdentical(int ARow1, int ARow2) const
{
    bool any = false;
    for (int c = 0; c < ColCount(); ++c) {
        if (CellSpan(c, ARow1).Y > 0 && CellSpan(c, ARow2).Y > 0) {
            any = true;
            if (BaseCell(c, ARow1).Y != BaseCell(c, ARow2).Y) return false;
        }
    }
    return any;
}

// Stricter than RowSpanIdentical: a row where just one of the columns is in a wide block gives
// false. Two columns without wide blocks count as identical.
bool TBaseGrid::ColSpanIdentical(int ACol1, int ACol2) const
{
    for (int r = 0; r < RowCount(); ++r) {
        const int s1 = CellSpan(ACol1, r).X, s2 = CellSpan(ACol2, r).X;
        if (s1 > 0 && s2 > 0) {
            if (BaseCell(ACol1, r).X != BaseCell(ACol2, r).X) return false;
        } else if (s1 != s2) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- geometry

TRect TBaseGrid::GetCellRect(int ACol, int ARow) const
{
    int x = 0, y = 0;
    for (int c = 0; c < ACol && c < ColCount(); ++c) x += ColWidths(c);
    for (int r = 0; r < ARow && r < RowCount(); ++r) y += RowHeights(r);
    const int w = ACol < ColCount() ? ColWidths(ACol) : 0, h = ARow < RowCount() ? RowHeights(ARow) : 0;
    // Fixed columns stay put; the others move left by what has been scrolled off. With widths of
    // 50, one fixed column and LeftCol 3, column 4 starts at 200 - 100 = 100.
    if (ACol >= FixedCols())
        for (int c = FixedCols(); c < LeftCol(); ++c) x -= ColWidths(c);
    if (ARow >= FixedRows())
        for (int r = FixedRows(); r < TopRow(); ++r) y -= RowHeights(r);
    return {x, y, x + w, y + h};
}

TRect TBaseGrid::CellRect(int ACol, int ARow) const
{
    // For a block, the area runs from the base cell's top left to the last cell's bottom right,
    // whichever of its cells was asked for.
    if (IsMergedCell(ACol, ARow)) {
        const TRect f = FullCell(ACol, ARow);
        const TRect a = GetCellRect(f.Left, f.Top), b = GetCellRect(f.Right, f.Bottom);
        return {a.Left, a.Top, b.Right, b.Bottom};
    }
    const TCellProperties* p = CellProps(ACol, ARow);
    // A cell with a control takes the computed rectangle, which is there even when the cell is out
    // of view.
    if (p && p->Control) return GetCellRect(ACol, ARow);
    TRect r = TStringGrid::CellRect(ACol, ARow);
    if (Empty(r)) return {};
    // The position is the platform's; the size is set again from the full column width and row
    // height.
    r.Right = r.Left + (ACol < ColCount() ? ColWidths(ACol) : 0);
    r.Bottom = r.Top + (ARow < RowCount() ? RowHeights(ARow) : 0);
    return r;
}

TPoint TBaseGrid::CellSize(int ACol, int ARow) const
{
    // GetCellRect is used for a single cell because CellRect may be empty for one out of view, and
    // the size is wanted regardless.
    const TRect r = IsMergedCell(ACol, ARow) ? CellRect(ACol, ARow) : GetCellRect(ACol, ARow);
    return {r.Width(), r.Height()};
}

int TBaseGrid::FixedColsWidth() const
{
    int w = 0;
    for (int c = 0; c < FixedCols(); ++c) w += ColWidths(c);
    return w;
}

int TBaseGrid::FixedRowsHeight() const
{
    int h = 0;
    for (int r = 0; r < FixedRows(); ++r) h += RowHeights(r);
    return h;
}

void TBaseGrid::RepaintCell(int ACol, int ARow)
{
    if (!HandleAllocated()) return;
    // CellRect makes this repaint the whole block when the cell is part of one.
    const TRect r = CellRect(ACol, ARow);
    if (!Empty(r)) InvalidateRect(r);
}

void TBaseGrid::RepaintFixedMergedCols()
{
    if (FixedRows() <= 0) return;
    // Runs one column past VisibleColCount, so that a last column showing only in part is
    // included.
    for (int c = LeftCol(); c <= LeftCol() + VisibleColCount() && c < ColCount(); ++c)
        for (int r = 0; r < FixedRows(); ++r)
            if (IsMergedCell(c, r)) RepaintCell(c, r);
}

void TBaseGrid::RepaintFixedMergedRows()
{
    if (FixedCols() <= 0) return;
    for (int r = TopRow(); r <= TopRow() + VisibleRowCount() && r < RowCount(); ++r)
        for (int c = 0; c < FixedCols(); ++c)
            if (IsMergedCell(c, r)) RepaintCell(c, r);
}

bool TBaseGrid::IsSelected(int ACol, int ARow) const
{
    const TGridRect s = Selection();
    if (ACol >= s.Left && ACol <= s.Right && ARow >= s.Top && ARow <= s.Bottom) return true;
    // A cell of the current cell's block shows selected with it.
    const TRect b = ShownBlock(ACol, ARow);
    if (b.Left == b.Right && b.Top == b.Bottom) return false;
    // Compares with the current cell, not the selection, so the whole block lights up whichever of
    // its cells has the focus.
    return Col() >= b.Left && Col() <= b.Right && Row() >= b.Top && Row() <= b.Bottom;
}

void TBaseGrid::SelectBaseCell(bool MoveAnchor)
{
    const TRect b = ShownBlock(Col(), Row());
    // The test avoids a focus change when the current cell is already the block's top left.
    // MoveAnchor false keeps the selection's anchor, for a range being extended.
    if (b.Left != Col() || b.Top != Row()) FocusCell(b.Left, b.Top, MoveAnchor);
}

TRect TBaseGrid::ShownBlock(int ACol, int ARow) const
{
    // Properties and spans are kept by stored column, while the caller counts shown ones. The
    // column is translated for the lookup, and both ends of the block are translated back.
    const int sc = StoreCol(ACol);
    if (!HasCellProperties(sc, ARow)) return {ACol, ARow, ACol, ARow};
    const TPoint b = BaseCell(sc, ARow), s = CellSpan(sc, ARow);
    return {ShownCol(b.X), b.Y, ShownCol(b.X + std::max(0, s.X)), b.Y + std::max(0, s.Y)};
}

// ---------------------------------------------------------------- hooks

bool TBaseGrid::IsFixed(int, int) { return false; }
// Without nodes, DrawCell indents column 0 by nothing and gives it its horizontal line like other
// columns.
int TBaseGrid::NodeIndent(int) { return 0; }
bool TBaseGrid::HasNodes() { return false; }

void TBaseGrid::DrawGridCell(TCanvas* Canvas, int ACol, int ARow, TRect R, TGridDrawState)
{
    // The brush is cleared so that the text leaves the background painted by DrawCell visible, and
    // is set back to solid afterwards.
    Canvas->Brush().SetStyle(bsClear);
    DrawText(Canvas->Handle(), GetCellEx(ACol, ARow), -1, &R, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    Canvas->Brush().SetStyle(bsSolid);
}

void TBaseGrid::GetDisplText(int ACol, int ARow, std::string& Value)
{
    if (OnGetDisplText) OnGetDisplText(this, ACol, ARow, Value);
}

void TBaseGrid::GetDisplWideText(int ACol, int ARow, std::u16string& Value)
{
    if (OnGetDisplWideText) OnGetDisplWideText(this, ACol, ARow, Value);
}

// Does nothing here, so the font, alignment and other values DrawCell prepares before the call
// stand unless a descendant changes them.
void TBaseGrid::GetVisualProperties(int, int, TGridDrawState&, bool, bool, bool, TBrush&, TColor&, TFont&,
                                    TAlignment&, TVAlignment&, bool&)
{
}

// ---------------------------------------------------------------- painting

void TBaseGrid::Paint()
{
    // The mapping belongs to the device context, so it is set again before the cells are drawn.
    if (rightToLeft_) ApplyOrientation();
    TStringGrid::Paint();
    // Raised after the drawing, so the number stays the same throughout one paint. DrawCell
    // compares it with a block's PaintStamp to draw the block once.
    ++paintCount_;
}

void TBaseGrid::SetGridOrientation(bool RightToLeft)
{
    const bool changed = rightToLeft_ != RightToLeft;
    rightToLeft_ = RightToLeft;
    // Needed for switching back as well: Paint applies the mapping just for right to left, so the
    // normal one is restored here.
    if (Canvas()->HandleAllocated()) ApplyOrientation();
    if (changed && HandleAllocated()) Invalidate();
}

void TBaseGrid::ApplyOrientation()
{
    HDC dc = Canvas()->Handle();
    // An extent of 0 is not valid for the mapping, hence at least 1.
    const int w = std::max(1, ClientWidth()), h = std::max(1, ClientHeight());
    // This mode has to come first: Windows ignores the extent calls in the fixed mapping modes,
    // and this one allows an axis to be flipped.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetViewportExtEx(dc, w, h, nullptr);
    // Origin w with extent -w mirrors x: at a width of 300, x = 0 lands at 300 and x = 300 at 0.
    // Left to right gives the plain 1:1 mapping.
    SetWindowOrgEx(dc, rightToLeft_ ? w : 0, 0, nullptr);
    SetWindowExtEx(dc, rightToLeft_ ? -w : w, h, nullptr);
}

TPoint TBaseGrid::ShownPoint(const TPoint& p) const
{
    // A point names a pixel, so the last one is width - 1: with width 300, x = 0 becomes 299.
    // Applied twice it gives the point back.
    return rightToLeft_ ? TPoint{ClientWidth() - 1 - p.X, p.Y} : p;
}

TRect TBaseGrid::ShownRect(const TRect& r) const
{
    if (!rightToLeft_) return r;
    const int w = ClientWidth();
    // The edges swap so that Left stays below Right. Right is exclusive, so no 1 is subtracted:
    // with width 300, 10 to 60 becomes 240 to 290.
    return {w - r.Right, r.Top, w - r.Left, r.Bottom};
}

// Callers pass rectangles in the grid's own left-to-right layout; the mirroring happens here,
// once, so they must not do it themselves.
void TBaseGrid::InvalidateRect(const TRect& r) { TStringGrid::InvalidateRect(ShownRect(r)); }

// The canvas mapping affects drawing alone, so the editor's place is mirrored explicitly.
TRect TBaseGrid::EditorRect(int ACol, int ARow) const { return ShownRect(TStringGrid::EditorRect(ACol, ARow)); }

void TBaseGrid::WndProc(TMessage& m)
{
    // The grid lays its columns out from the left; a right-to-left grid shows them from the
    // right, so the mouse's x is mirrored before any handler sees it.
    if (rightToLeft_ && m.Msg >= WM_MOUSEMOVE && m.Msg <= WM_MBUTTONDBLCLK) {
        const int x = ShownPoint(m.Pos()).X;
        // Replaces the low word, x, and keeps y in the high word. Going through 16 bits keeps a
        // negative x, as with the mouse dragged outside, from spilling into y: -5 becomes 0xFFFB.
        m.LParam = (m.LParam & ~LPARAM(0xFFFF)) | LPARAM(Word(std::int16_t(x)));
        // What the mouse draws at once (the sizing line) is drawn mirrored too.
        if (HandleAllocated()) ApplyOrientation();
    }
    TStringGrid::WndProc(m);
}

void TBaseGrid::DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState)
{
    TCanvas* canvas = Canvas();
    // The floating footer stands in for this row, so it is just filled with the grid's colour.
    if (FooterRowCovered && ARow == RowCount() - 1) {
        canvas->Brush().SetStyle(bsSolid);
        canvas->Brush().SetColor(Color());
        canvas->Pen().SetColor(Color());
        canvas->FillRect(ARect);
        return;
    }
    int bc = ACol, br = ARow;
    if (!IsBaseCellEx(ACol, ARow, bc, br)) {
        // A covered cell draws its whole block, once per paint.
        TCellProperties* bp = CellProps(bc, br);
        // Several covered cells may be drawn in one paint while their base is out of view; the
        // stamp lets the first of them draw the block and the rest return.
        if (!bp || bp->PaintStamp == paintCount_) return;
        bp->PaintStamp = paintCount_;
        // Goes one level deep at most, since the cell passed is a base cell. ARect serves only if
        // CellRect finds no area.
        DrawCell(bc, br, ARect, AState);
        return;
    }
    // Cells declared fixed by the hook are drawn like fixed ones and never as selected, even
    // outside the platform's fixed area.
    if (IsFixed(ACol, ARow)) AState = (AState & ~gdSelected) | gdFixed;
    TRect R = CellRect(ACol, ARow);
    if (Empty(R)) R = ARect;
    const int W = ACol >= FixedCols() ? FixedColsWidth() : 0;
    const int H = ARow >= FixedRows() ? FixedRowsHeight() : 0;
    HDC dc = canvas->Handle();
    bool clipped = false;
    // A block scrolled partly off starts left of or above the scrolling area. Clipping keeps it
    // from painting over the fixed cells: with R.Left at -50 and W at 50, drawing begins at 50.
    if ((ACol >= FixedCols() && FixedCols() > 0 && R.Left < W) || (ARow >= FixedRows() && FixedRows() > 0 && R.Top < H)) {
        SaveDC(dc);
        IntersectClipRect(dc, W, H, Width(), Height());
        clipped = true;
    }
    canvas->Pen().SetWidth(1);
    // The canvas is shared by all cells, so the font is reset before the hook changes it;
    // otherwise one cell's font would carry over to the next.
    canvas->Font().Assign(*Font());
    TColor colorTo = clNone;
    TAlignment ha = taLeftJustify;
    TVAlignment va = vtaTop;
    bool wrap = false;
    GetVisualProperties(ACol, ARow, AState, false, true, true, canvas->Brush(), colorTo, canvas->Font(), ha, va, wrap);
    // Rectangle outlines with the pen, so the pen takes the background colour and no border shows.
    canvas->Pen().SetColor(canvas->Brush().Color());
    if (colorTo == clNone) {
        canvas->Brush().SetStyle(bsSolid);
        canvas->Rectangle(R);
    } else {
        DrawGradient(*canvas, canvas->Brush().Color(), colorTo, 64, R, true);
    }
    const bool fixed = AState & gdFixed;
    int L = 0;
    bool lines = true;
    if (fixed) {
        canvas->Pen().SetColor(clGray);
        canvas->Pen().SetWidth(1);
        L = 1;
    } else if (gridLineWidth_ > 0) {
        canvas->Pen().SetColor(gridLineColor_);
        canvas->Pen().SetWidth(gridLineWidth_);
        // Half the width, rounded up, keeps the line inside the cell: widths 1, 2 and 3 give 1, 1
        // and 2.
        L = (gridLineWidth_ + 1) / 2;
    } else {
        lines = false;
    }
    // Moved after the background is painted, so the indent is filled with the cell's colour while
    // lines and text start to its right.
    if (ACol == 0 && ARow >= FixedRows()) R.Left += NodeIndent(ARow);
    const TGridOptions o = Options();
    if (lines) {
        if (!(ACol == 0 && HasNodes()) && ((o & goHorzLine && !fixed) || (o & goFixedHorzLine && fixed))) {
            // LineTo leaves out its end point, hence the + 1: with L = 1 the line covers R.Left up
            // to R.Right - 1.
            canvas->MoveTo(R.Left - L + 1, R.Bottom - L);
            canvas->LineTo(R.Right - L + 1, R.Bottom - L);
        }
        if ((o & goVertLine && !fixed) || (o & goFixedVertLine && fixed)) {
            canvas->MoveTo(R.Right - L, R.Bottom - L);
            canvas->LineTo(R.Right - L, R.Top - L);
        }
    }
    const int shrink = fixed ? 1 : gridLineWidth_;
    // The contents get what remains inside the lines, so DrawGridCell cannot run over them when it
    // stays within R.
    R = {R.Left + shrink, R.Top + shrink, R.Right - shrink, R.Bottom - shrink};
    DrawGridCell(canvas, ACol, ARow, R, AState);
    // Undoes the clipping for the next cell; it must stay paired with the SaveDC above, so no
    // return may be added between them.
    if (clipped) RestoreDC(dc, -1);
}

// ---------------------------------------------------------------- input

bool TBaseGrid::SelectCell(int ACol, int ARow)
{
    // The old current cell is repainted before the change and the new one after it. Through
    // RepaintCell this covers their whole blocks, which IsSelected shows as selected.
    RepaintCell(Col(), Row());
    const bool ok = TStringGrid::SelectCell(ACol, ARow);
    RepaintCell(ACol, ARow);
    return ok;
}

void TBaseGrid::KeyDown(Word& Key, TShiftState Shift)
{
    // From the block's far edge, so that the move lands past the block. Keys that only
    // scroll (Ctrl with an arrow, Left and Right in row-select mode) keep the view's own step.
    const bool extend = (Shift & ssShift) && (Options() & goRangeSelect);
    const TRect b = ShownBlock(Col(), Row());
    const bool scrolls = (Shift & ssCtrl) || ((Options() & goRowSelect) && (Key == VK_LEFT || Key == VK_RIGHT));
    // 0 matches no case, so keys that scroll leave the current cell where it is.
    switch (scrolls ? 0 : Key) {
    case VK_RIGHT:
        // In a block over columns 2 to 4 the focus goes to 4 first, and the platform's own step
        // below then reaches 5 instead of the covered 3.
        if (b.Right > Col() && b.Left < ColCount() - 1) FocusCell(std::min(b.Right, ColCount() - 1), Row(), !extend);
        break;
    case VK_DOWN:
        if (b.Bottom > Row() && b.Top < RowCount() - 1) FocusCell(Col(), std::min(b.Bottom, RowCount() - 1), !extend);
        break;
    case VK_LEFT:
        // The mirror case: from inside a block the focus goes to its left edge, so that the step
        // leaves the block.
        if (Col() > b.Left && Col() > FixedCols() && b.Left > 0) FocusCell(b.Left, Row(), !extend);
        break;
    case VK_UP:
        if (Row() > b.Top && Row() > FixedRows() && b.Top > 0) FocusCell(Col(), b.Top, !extend);
        break;
    default: break;
    }
    // When the view already ends just above the covered last row, Page Down puts the current row
    // on the last one not covered: row 18 of 20 rows, counted from 0.
    if (Key == VK_NEXT && VisibleRowCount() + TopRow() - FixedRows() == RowCount() - 1 && FooterRowCovered &&
        RowCount() > 1)
        SetRow(RowCount() - 2);
    TStringGrid::KeyDown(Key, Shift);
    // The step may have landed inside another block, so the focus moves to that block's base cell.
    SelectBaseCell(!extend);
}

bool TBaseGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    const bool r = TStringGrid::DoMouseWheelDown(Shift, MousePos);
    // Lets the view follow the current row by one when it has gone too far down: with 10 visible
    // rows, TopRow 5 and Row 16, TopRow becomes 6.
    if (VisibleRowCount() < Row() - TopRow() && Row() < RowCount() - 1 && FooterRowCovered) SetTopRow(TopRow() + 1);
    SelectBaseCell();
    return r;
}

bool TBaseGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    const bool r = TStringGrid::DoMouseWheelUp(Shift, MousePos);
    SelectBaseCell();
    return r;
}

void TBaseGrid::TopLeftChanged()
{
    TStringGrid::TopLeftChanged();
    // Blocks that reach into the fixed rows or columns change their area when the view scrolls, so
    // they are repainted whole.
    RepaintFixedMergedRows();
    RepaintFixedMergedCols();
}

}  // namespace grid
