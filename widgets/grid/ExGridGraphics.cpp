// Cell graphics: attaching, querying and removing them, check boxes, buttons, markers,
// and node rows that fold the rows below them into the hidden-row store.
// A map of this file, top to bottom:
// - TCellGraphic: a picture's size and place in a cell, and one setter per kind (angle,
//   bitmap, icon, picture, image index, data image, multi-image, check box, buttons).
// - Cell graphics of the grid: made, read, freed; check boxes; progress bars and pies;
//   comments; bitmaps, pictures, file pictures and icons; image indexes, data images and
//   multi-images; radio groups; rotated text; error markers; buttons and bit buttons; the
//   predicates (HasButton, HasCheckBox ...), CheckAll, ToggleCheck, IsInCheckBox.
// - Nodes: node and summary rows, their span, state and level, expanding and contracting one
//   or all (the rows below a contracted node go to the hidden-row store), removing nodes,
//   child rows, the node's button.
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/ScopeGuard.h"
#include "base/StringList.h"
#include "platform/controls/Controls.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/ImageList.h"
#include "widgets/grid/ExObj.h"
#include "widgets/grid/CellGraphic.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/GridCellPainter.h"

namespace grid {

using namespace platform;

// Keeps a picture, button, check box or other graphic for a cell, and the nodes that fold rows. A
// TCellGraphic is a kind plus a few general fields whose meaning depends on CellType, so readers
// test the kind first. The Add methods hang a fresh graphic on a cell through CreateCellGraphic;
// CreateBitmap and its like also make the object shown and leave the cell owning it. Nodes are
// records in indexMap_ by real row: methods change a mark or span within a TRowsChange, and
// SettleHiddenRows works out from those records which rows to show or hide.
TSize TCellGraphic::GetPictureSize(int CellWidth, int CellHeight, bool) const
{
    // A missing object, or one of another type, leaves the natural size at 0 by 0. Stretch still
    // returns the full area then, while the default mode returns 0 by 0.
    int nw = 0, nh = 0;
    if (CellType == ctPicture) {
        if (auto* p = dynamic_cast<const TPicture*>(CellGraphicRef)) nw = p->Width(), nh = p->Height();
    } else if (CellType == ctFilePicture) {
        if (auto* p = dynamic_cast<const TFilePicture*>(CellGraphicRef)) nw = p->Width(), nh = p->Height();
    } else {
        return {0, 0};
    }
    // For pictures CellIndex is the padding, taken off once per axis and not once per side: a 100
    // by 50 cell with padding 4 leaves 96 by 46.
    const int rw = CellWidth - CellIndex, rh = CellHeight - CellIndex;
    const bool fits = nw <= rw && nh <= rh;
    // Scales by the smaller of the two ratios so that the whole picture fits. A 200 by 100 picture
    // in 96 by 46 has ratios 0.48 and 0.46, so it becomes 92 by 46. With limit set the ratios stop
    // at 1 and nothing is enlarged. A zero dimension gets ratio 1, which avoids dividing by zero.
    auto aspect = [&](bool limit) {
        double rx = nw < 1 ? 1 : double(rw) / nw, ry = nh < 1 ? 1 : double(rh) / nh;
        if (limit) rx = std::min(rx, 1.0), ry = std::min(ry, 1.0);
        if (rx >= ry) return TSize{int(std::lround(nw * ry)), limit ? int(std::lround(nh * ry)) : rh};
        return TSize{limit ? int(std::lround(nw * rx)) : rw, int(std::lround(nh * rx))};
    };
    // CellAngle holds the stretch mode here. The default returns the natural size even when the
    // picture is larger than the cell, and leaves the padding out of account.
    switch (TStretchMode(CellAngle)) {
    case Stretch: return {rw, rh};
    case StretchWithAspectRatio: return aspect(false);
    case Shrink: return fits ? TSize{nw, nh} : TSize{rw, rh};
    case ShrinkWithAspectRatio: return fits ? TSize{nw, nh} : aspect(true);
    default: return {nw, nh};
    }
}

// W and H are the graphic's size and t the room the text takes. A graphic too large to be centred
// starts one pixel inside the left or top edge instead, so its beginning stays in the cell.
TRect TCellGraphic::Place(const TRect& cell, int W, int H, int t, bool textLeft, bool textRight) const
{
    TRect r;
    switch (CellHAlign) {
    case haRight: r.Left = cell.Right - 1 - W; break;
    case haCenter: r.Left = W < cell.Width() ? cell.Left + (cell.Width() - W) / 2 : cell.Left + 1; break;
    // With the text on the right, the graphic ends where the text begins: in a cell from 0 to 100
    // with t 30 and W 16 it starts at 100 - 30 - 16 = 54. The max keeps it from starting left of
    // the cell when the text is too wide.
    case haBeforeText: r.Left = textLeft ? cell.Left + 1 : std::max(cell.Right - t - W, cell.Left + 1); break;
    case haAfterText: r.Left = textRight ? cell.Right - 1 - W : cell.Left + t; break;
    default: r.Left = cell.Left + 1; break;
    }
    r.Right = r.Left + W;
    switch (CellVAlign) {
    case vaBottom: r.Top = cell.Bottom - 1 - H; break;
    case vaCenter: r.Top = H < cell.Height() ? cell.Top + (cell.Height() - H) / 2 : cell.Top + 1; break;
    case vaUnderText: r.Top = cell.Bottom - H; break;
    default: r.Top = cell.Top + 1; break;
    }
    r.Bottom = r.Top + H;
    // The full alignments come last because they replace both edges found above and ignore W or H.
    // The axes are settled separately, so a graphic can fill the width and still sit at the
    // bottom.
    if (CellHAlign == haFull) r.Left = cell.Left, r.Right = cell.Right;
    if (CellVAlign == vaFull) r.Top = cell.Top, r.Bottom = cell.Bottom;
    return r;
}

void TCellGraphic::SetAngle(int Angle)
{
    CellType = ctRotated;
    // Whole turns are added or taken off until the angle lies in 0 to 360: -90 is stored as 270
    // and 450 as 90, while 360 stays 360 and does not become 0.
    Angle = short(Angle);
    while (Angle < 0) Angle += 360;
    while (Angle > 360) Angle -= 360;
    CellAngle = Angle;
}

// Stores the pointer without claiming the bitmap, since CellCreated is not touched. MadeForCell
// sets that flag when the cell is to own the object.
void TCellGraphic::SetBitmap(TBitmap* Bitmap, bool Transparent, TCellHAlign HAlign, TCellVAlign VAlign)
{
    CellType = ctBitmap;
    CellGraphicRef = Bitmap;
    CellTransparent = Transparent;
    CellHAlign = HAlign;
    CellVAlign = VAlign;
}

void TCellGraphic::SetIcon(TIcon* Icon, TCellHAlign HAlign, TCellVAlign VAlign)
{
    CellType = ctIcon;
    CellIconRef = Icon;
    CellHAlign = HAlign;
    CellVAlign = VAlign;
}

void TCellGraphic::SetPicture(TPicture* Picture, bool Transparent, TStretchMode StretchMode, int Padding,
                              TCellHAlign HAlign, TCellVAlign VAlign)
{
    CellType = ctPicture;
    CellGraphicRef = Picture;
    CellTransparent = Transparent;
    // CellAngle and CellIndex are reused for the stretch mode and the padding, and GetPictureSize
    // reads them back that way.
    CellAngle = StretchMode;
    CellIndex = Padding;
    CellHAlign = HAlign;
    CellVAlign = VAlign;
}

void TCellGraphic::SetFilePicture(TFilePicture* Picture, bool Transparent, TStretchMode StretchMode, int Padding,
                                  TCellHAlign HAlign, TCellVAlign VAlign)
{
    // SetPicture fills the shared fields and also sets the kind and the pointer, so the two lines
    // that correct those must come after it.
    SetPicture(nullptr, Transparent, StretchMode, Padding, HAlign, VAlign);
    CellType = ctFilePicture;
    CellGraphicRef = Picture;
}

void TCellGraphic::SetImageIdx(int Index, TCellHAlign HAlign, TCellVAlign VAlign)
{
    CellType = ctImageList;
    CellIndex = Index;
    CellHAlign = HAlign;
    CellVAlign = VAlign;
}

void TCellGraphic::SetDataImage(int Offset, TCellHAlign HAlign, TCellVAlign VAlign)
{
    // The offset goes into CellIndex, the field that otherwise holds an image index; the kind set
    // next tells the two apart.
    SetImageIdx(Offset, HAlign, VAlign);
    CellType = ctDataImage;
}

void TCellGraphic::SetMultiImage(int ACol, int ARow, int Direction, TCellHAlign HAlign, TCellVAlign VAlign,
                                 std::function<void(TIntList*, int, int)> OnChange)
{
    // A list from an earlier call is freed while CellType still describes what CellGraphicRef
    // holds. After the assignments below, the same test would match the new list and delete that
    // instead.
    if (CellType == ctImages) delete CellGraphicRef;
    auto* list = new TIntList(ACol, ARow);
    list->OnChange = std::move(OnChange);
    CellType = ctImages;
    CellGraphicRef = list;
    CellCreated = true;
    // True stands for Direction 0 here, the reverse of what AddRadio stores in the same field.
    CellBoolean = Direction == 0;
    CellHAlign = HAlign;
    CellVAlign = VAlign;
}

// State counts for a plain box. For a data box GetCheckBoxState compares the cell's text and does
// not look at CellBoolean.
void TCellGraphic::SetCheckBox(bool State, bool Data, bool Transparent, TCellHAlign HAlign, TCellVAlign VAlign)
{
    CellType = Data ? ctDataCheckBox : ctCheckBox;
    CellBoolean = State;
    CellTransparent = Transparent;
    CellHAlign = HAlign;
    CellVAlign = VAlign;
}

void TCellGraphic::SetButton(int Width, int Height, const std::string& Caption, TCellHAlign HAlign,
                             TCellVAlign VAlign)
{
    CellType = ctButton;
    // The width goes into the low 16 bits and the height above them, so 60 by 20 is stored as 20 *
    // 65536 + 60 = 1310780. TExStringGrid::AddButton packs the size the same way; change both
    // together with the code that unpacks it.
    CellIndex = (Width & 0xFFFF) | (Height << 16);
    CellText = Caption;
    CellHAlign = HAlign;
    CellVAlign = VAlign;
    CellBoolean = false;
}

void TCellGraphic::SetBitButton(int Width, int Height, const std::string& Caption, TBitmap* Glyph,
                                TCellHAlign HAlign, TCellVAlign VAlign)
{
    // SetButton writes ctButton and the pressed state, so the kind is changed after it and not
    // before.
    SetButton(Width, Height, Caption, HAlign, VAlign);
    CellType = ctBitButton;
    CellGraphicRef = Glyph;
}

// ---------------------------------------------------------------- cell graphics

namespace {

// An object made for a cell, handed to the cell by add: freed again when the cell is refused,
// owned by the cell's graphic once taken.
template <class T, class Add>
T* MadeForCell(TExStringGrid& grid, int ACol, int ARow, Add add)
{
    auto made = std::make_unique<T>();
    add(made.get());
    // The flag can be set once add has hung a graphic on the cell, as there is nothing to mark
    // earlier. The release comes last, so the unique_ptr holds the object until the cell has taken
    // it.
    grid.GetCellGraphic(ACol, ARow)->CellCreated = true;
    return made.release();
}

}  // namespace

TCellGraphic* TExStringGrid::CreateCellGraphic(int ACol, int ARow)
{
    auto* g = new TCellGraphic;
    SetGraphicObjectEx(ACol, ARow, g);
    // Graphics are stored by real column but repainted by shown column, so the column is mapped
    // back. The row is a shown row already and passes unchanged.
    const int d = RemapColInv(ACol);
    RepaintCell(d, ARow);
    return g;
}

TCellGraphic* TExStringGrid::GetCellGraphic(int ACol, int ARow) const { return GetGraphicObjectEx(ACol, ARow); }

// The cell's own graphic decides first, even one of kind ctEmpty that just carries an error
// marker. Without one, column 0 reports the row's node or summary, which RowRecordGraphic fills
// into a temporary graphic.
TCellType TExStringGrid::GetCellType(int ACol, int ARow) const
{
    if (ACol < 0 || ARow < 0) return ctEmpty;
    if (const TCellGraphic* g = GetCellGraphic(ACol, ARow)) return g->CellType;
    TCellGraphic row;
    return ACol == 0 && RowRecordGraphic(ARow, row) ? row.CellType : ctEmpty;
}

// The cell's own graphic goes first; on a cell without one, column 0's node goes as RemoveNode
// takes it (the rows it hid show, the levels follow) and a summary mark goes.
bool TExStringGrid::FreeCellGraphic(int ACol, int ARow)
{
    if (DropCellGraphic(ACol, ARow)) return true;
    if (ACol != 0) return false;
    if (IsNode(ARow)) {
        // IsNode takes a shown row and RemoveNode a real one. Mind the names: RemapRowInv turns a
        // shown row into a real one, whereas RemapColInv turns a real column into a shown one.
        RemoveNode(RemapRowInv(ARow));
        return true;
    }
    return IsSummary(ARow) && indexMap_.DropSummary(RemapRowInv(ARow));
}

// Just the graphic goes; the cell's TCellProperties stays, with its colours and font. The false
// returned for a cell without a graphic is what lets FreeCellGraphic go on to the node and the
// summary.
bool TExStringGrid::DropCellGraphic(int ACol, int ARow)
{
    TCellProperties* p = CellProps(ACol, ARow);
    if (!p || !p->Graphic()) return false;
    p->SetGraphic(nullptr);
    RepaintCell(RemapColInv(ACol), ARow);
    return true;
}

// The kind is tested through GetCellType, so a node or summary in column 0 can be removed this way
// too. A cell of another kind is left alone.
bool TExStringGrid::RemoveCellGraphic(int ACol, int ARow, TCellType CellType)
{
    return GetCellType(ACol, ARow) == CellType && FreeCellGraphic(ACol, ARow);
}

void TExStringGrid::AddCheckBox(int ACol, int ARow, bool State, bool Data)
{
    // A data check box reads its state from the cell's text, which it leaves as it is.
    const TCellVAlign va = VAlignment() == vtaCenter ? vaCenter : VAlignment() == vtaBottom ? vaBottom : vaTop;
    CreateCellGraphic(ACol, ARow)->SetCheckBox(State, Data, true, haBeforeText, va);
}

// A plain box keeps its state in the graphic. For the data and virtual kinds the cell's text is
// the state, and text other than exactly GetCheckTrue counts as unchecked. State is left untouched
// when the result is false.
bool TExStringGrid::GetCheckBoxState(int ACol, int ARow, bool& State)
{
    const TCellGraphic* g = GetCellGraphic(ACol, ARow);
    if (!g) return false;
    if (g->CellType == ctCheckBox) State = g->CellBoolean;
    else if (g->CellType == ctDataCheckBox || g->CellType == ctVirtCheckBox)
        State = GetCellEx(ACol, ARow) == GetCheckTrue(ACol, ARow);
    else return false;
    return true;
}

// Sets the state wherever GetCheckBoxState reads it: in the graphic for a plain box, in the cell's
// text for the other kinds. Read-only cells are not asked about here; ToggleCheck does that for
// changes made by the user.
bool TExStringGrid::SetCheckBoxState(int ACol, int ARow, bool State)
{
    TCellGraphic* g = GetCellGraphic(ACol, ARow);
    if (!g) return false;
    if (g->CellType == ctCheckBox) g->CellBoolean = State;
    else if (g->CellType == ctDataCheckBox || g->CellType == ctVirtCheckBox)
        SetCellEx(ACol, ARow, State ? GetCheckTrue(ACol, ARow) : GetCheckFalse(ACol, ARow));
    else return false;
    RepaintCell(RemapColInv(ACol), ARow);
    return true;
}

void TExStringGrid::AddProgress(int ACol, int ARow, TColor FGColor, TColor BKColor)
{
    TCellGraphic* g = CreateCellGraphic(ACol, ARow);
    g->CellType = ctProgress;
    g->CellColor = unsigned(FGColor);
    g->CellColor2 = unsigned(BKColor);
}

void TExStringGrid::AddProgressPie(int ACol, int ARow, TColor Color, int Value)
{
    TCellGraphic* g = CreateCellGraphic(ACol, ARow);
    g->CellType = ctProgressPie;
    g->CellColor = unsigned(Color);
    // The pie keeps its value in CellAngle, where SetProgressPie later changes it.
    g->CellAngle = Value;
}

void TExStringGrid::AddComment(int ACol, int ARow, const std::string& Comment)
{
    TCellGraphic* g = CreateCellGraphic(ACol, ARow);
    g->CellType = ctComment;
    g->CellText = Comment;
    // With clNone the comment has no colour of its own. AddColorComment calls this method first
    // and then puts its colour in the same field.
    g->CellAngle = int(clNone);
}

void TExStringGrid::AddBitmap(int ACol, int ARow, TBitmap* ABitmap, bool Transparent, TCellHAlign HAlign,
                              TCellVAlign VAlign)
{
    // AddPicture makes the graphic and fills the shared fields. It gets a null picture because a
    // bitmap is another type, and the kind and pointer are put right afterwards. AddFilePicture
    // works the same way.
    AddPicture(ACol, ARow, nullptr, Transparent, noStretch, 0, HAlign, VAlign);
    TCellGraphic* g = GetCellGraphic(ACol, ARow);
    g->CellType = ctBitmap;
    g->CellGraphicRef = ABitmap;
}

TBitmap* TExStringGrid::CreateBitmap(int ACol, int ARow, bool Transparent, TCellHAlign HAlign, TCellVAlign VAlign)
{
    return MadeForCell<TBitmap>(*this, ACol, ARow, [&](TBitmap* b) { AddBitmap(ACol, ARow, b, Transparent, HAlign, VAlign); });
}

TBitmap* TExStringGrid::GetBitmap(int ACol, int ARow) const
{
    const TCellGraphic* g = GetCellGraphic(ACol, ARow);
    // CellGraphicRef is shared by several kinds, so the kind is tested before the cast, and a cell
    // with another kind of graphic gives null.
    return g && g->CellType == ctBitmap ? dynamic_cast<TBitmap*>(g->CellGraphicRef) : nullptr;
}

void TExStringGrid::AddPicture(int ACol, int ARow, TPicture* APicture, bool Transparent, TStretchMode Mode,
                               int Padding, TCellHAlign HAlign, TCellVAlign VAlign)
{
    TCellGraphic* g = CreateCellGraphic(ACol, ARow);
    g->CellType = ctPicture;
    g->CellGraphicRef = APicture;
    g->CellTransparent = Transparent;
    g->CellAngle = Mode;
    g->CellIndex = Padding;
    g->CellHAlign = HAlign;
    g->CellVAlign = VAlign;
}

TPicture* TExStringGrid::CreatePicture(int ACol, int ARow, bool Transparent, TStretchMode Mode, int Padding,
                                       TCellHAlign HAlign, TCellVAlign VAlign)
{
    return MadeForCell<TPicture>(*this, ACol, ARow,
                                 [&](TPicture* p) { AddPicture(ACol, ARow, p, Transparent, Mode, Padding, HAlign, VAlign); });
}

void TExStringGrid::AddFilePicture(int ACol, int ARow, TFilePicture* APicture, bool Transparent, TStretchMode Mode,
                                   int Padding, TCellHAlign HAlign, TCellVAlign VAlign)
{
    AddPicture(ACol, ARow, nullptr, Transparent, Mode, Padding, HAlign, VAlign);
    TCellGraphic* g = GetCellGraphic(ACol, ARow);
    g->CellType = ctFilePicture;
    g->CellGraphicRef = APicture;
}

TFilePicture* TExStringGrid::CreateFilePicture(int ACol, int ARow, bool Transparent, TStretchMode Mode, int Padding,
                                               TCellHAlign HAlign, TCellVAlign VAlign)
{
    return MadeForCell<TFilePicture>(
        *this, ACol, ARow, [&](TFilePicture* p) { AddFilePicture(ACol, ARow, p, Transparent, Mode, Padding, HAlign, VAlign); });
}

TFilePicture* TExStringGrid::GetFilePicture(int ACol, int ARow) const
{
    const TCellGraphic* g = GetCellGraphic(ACol, ARow);
    return g && g->CellType == ctFilePicture ? dynamic_cast<TFilePicture*>(g->CellGraphicRef) : nullptr;
}

TPicture* TExStringGrid::GetPicture(int ACol, int ARow) const
{
    const TCellGraphic* g = GetCellGraphic(ACol, ARow);
    return g && g->CellType == ctPicture ? dynamic_cast<TPicture*>(g->CellGraphicRef) : nullptr;
}

void TExStringGrid::AddIcon(int ACol, int ARow, TIcon* AIcon, TCellHAlign HAlign, TCellVAlign VAlign)
{
    CreateCellGraphic(ACol, ARow)->SetIcon(AIcon, HAlign, VAlign);
}

TIcon* TExStringGrid::CreateIcon(int ACol, int ARow, TCellHAlign HAlign, TCellVAlign VAlign)
{
    return MadeForCell<TIcon>(*this, ACol, ARow, [&](TIcon* icon) { AddIcon(ACol, ARow, icon, HAlign, VAlign); });
}

TIcon* TExStringGrid::GetIcon(int ACol, int ARow) const
{
    const TCellGraphic* g = GetCellGraphic(ACol, ARow);
    return g && g->CellType == ctIcon ? dynamic_cast<TIcon*>(g->CellIconRef) : nullptr;
}

void TExStringGrid::SetImages(TImageList* Value)
{
    if (gridImages_ == Value) return;
    // Refer needs both the old and the new list, so it runs before the field is overwritten.
    Refer(gridImages_, Value);
    gridImages_ = Value;
}

void TExStringGrid::AddImageIdx(int ACol, int ARow, int Index, TCellHAlign HAlign, TCellVAlign VAlign)
{
    // Without an image list the call does nothing and gives no sign of it, so SetImages must come
    // first. The same holds for AddDataImage and AddMultiImage.
    if (!gridImages_) return;
    CreateCellGraphic(ACol, ARow)->SetImageIdx(Index, HAlign, VAlign);
}

bool TExStringGrid::GetImageIdx(int ACol, int ARow, int& Index) const
{
    const TCellGraphic* g = GetCellGraphic(ACol, ARow);
    // The result is also false when the grid has no image list now, although the cell may still
    // hold an index from earlier.
    if (!gridImages_ || !g || g->CellType != ctImageList) return false;
    Index = g->CellIndex;
    return true;
}

void TExStringGrid::AddDataImage(int ACol, int ARow, int Offset, TCellHAlign HAlign, TCellVAlign VAlign)
{
    if (!gridImages_) return;
    CreateCellGraphic(ACol, ARow)->SetDataImage(Offset, HAlign, VAlign);
}

bool TExStringGrid::HasDataImage(int ACol, int ARow) const
{
    // A cell covered by a merged block is answered from the block's base cell. GetImageIdx and
    // GetCellImages do not do this and look at the given cell itself.
    const TPoint b = BaseCell(ACol, ARow);
    return GetCellType(b.X, b.Y) == ctDataImage;
}

void TExStringGrid::AddMultiImage(int ACol, int ARow, int Direction, TCellHAlign HAlign, TCellVAlign VAlign)
{
    if (!gridImages_) return;
    // The list reports its changes through this lambda, which repaints the cell given at creation.
    // It captures the grid, so the list must not outlive the grid.
    CreateCellGraphic(ACol, ARow)->SetMultiImage(ACol, ARow, Direction, HAlign, VAlign,
                                                 [this](TIntList* l, int c, int r) { MultiImageChanged(l, c, r); });
}

bool TExStringGrid::RemoveMultiImage(int ACol, int ARow)
{
    if (!RemoveCellGraphic(ACol, ARow, ctImages)) return false;
    RepaintCell(RemapColInv(ACol), ARow);
    return true;
}

TIntList* TExStringGrid::GetCellImages(int ACol, int ARow) const
{
    const TCellGraphic* g = GetCellGraphic(ACol, ARow);
    return g && g->CellType == ctImages ? dynamic_cast<TIntList*>(g->CellGraphicRef) : nullptr;
}

void TExStringGrid::MultiImageChanged(TIntList*, int ACol, int ARow) { RepaintCell(RemapColInv(ACol), ARow); }

void TExStringGrid::AddRadio(int ACol, int ARow, int Direction, int Index, base::TStrings* Items)
{
    TCellGraphic* g = CreateCellGraphic(ACol, ARow);
    g->CellType = ctRadio;
    g->RadioItems = Items;
    // True stands for a nonzero Direction, the opposite of the multi-image setting in
    // SetMultiImage.
    g->CellBoolean = Direction != 0;
    g->CellIndex = Index;
}

base::TStrings* TExStringGrid::CreateRadio(int ACol, int ARow, int Direction, int Index)
{
    return MadeForCell<base::TStringList>(*this, ACol, ARow,
                                          [&](base::TStringList* items) { AddRadio(ACol, ARow, Direction, Index, items); });
}

bool TExStringGrid::GetRadioIdx(int ACol, int ARow, int& Index) const
{
    const TCellGraphic* g = GetCellGraphic(ACol, ARow);
    if (!g || g->CellType != ctRadio) return false;
    // The index can be negative, which means that the cell's text tells the choice; see
    // ToggleRadio.
    Index = g->CellIndex;
    return true;
}

// Changes the index alone and leaves the cell's text as it is, whereas ToggleRadio also writes the
// chosen item into the cell.
bool TExStringGrid::SetRadioIdx(int ACol, int ARow, int Index)
{
    TCellGraphic* g = GetCellGraphic(ACol, ARow);
    if (!g || g->CellType != ctRadio) return false;
    g->CellIndex = Index;
    RepaintCell(RemapColInv(ACol), ARow);
    return true;
}

base::TStrings* TExStringGrid::GetRadioStrings(int ACol, int ARow) const
{
    const TPoint b = BaseCell(ACol, ARow);
    const TCellGraphic* g = GetCellGraphic(b.X, b.Y);
    return g && g->CellType == ctRadio ? g->RadioItems : nullptr;
}

bool TExStringGrid::IsRadio(int ACol, int ARow) const { return GetRadioStrings(ACol, ARow) != nullptr; }

// Moves to the next item and wraps at the end. Nothing happens for a cell without radio items or
// with an empty list, which also keeps items[next] in range below.
bool TExStringGrid::ToggleRadio(int ACol, int ARow, bool FromUser)
{
    TCellGraphic* g = GetCellGraphic(ACol, ARow);
    if (!g || g->CellType != ctRadio || !g->RadioItems || g->RadioItems->Count() == 0) return false;
    // Read-only is asked about just for the user's own action; a change from code goes through.
    // canEdit starts as true, so the cell is editable unless GetCellReadOnly says otherwise.
    if (FromUser) {
        bool canEdit = true;
        GetCellReadOnly(ACol, ARow, canEdit);
        if (!canEdit) return false;
    }
    const base::TStrings& items = *g->RadioItems;
    int next = 0;
    // With a negative index the current item is found by the cell's text. For items A, B, C the
    // text B gives next = 2, so C follows; text that matches nothing leaves next at 0 and starts
    // with A. Of several equal items the last one decides, as the loop does not stop at a match.
    if (g->CellIndex < 0) {
        const std::string t = GetCellEx(ACol, ARow);
        for (int i = 0; i < items.Count(); ++i)
            if (items[i] == t) next = i + 1;
    } else {
        next = g->CellIndex + 1;
    }
    if (next >= items.Count()) next = 0;
    // A negative index stays negative, so the cell goes on being read by its text at the next
    // toggle.
    if (g->CellIndex >= 0) g->CellIndex = next;
    SetCellEx(ACol, ARow, items[next]);
    RepaintCell(RemapColInv(ACol), ARow);
    return true;
}

void TExStringGrid::AddProgressEx(int ACol, int ARow, TColor Color, TColor TextColor, TColor BackColor,
                                  TColor BackTextColor)
{
    // AddProgress puts a fresh graphic on the cell, so the extra fields are filled after it.
    // CellIndex and CellAngle hold the two text colours here, and CellBoolean tells this form from
    // a plain progress bar.
    AddProgress(ACol, ARow, Color, BackColor);
    TCellGraphic* g = GetCellGraphic(ACol, ARow);
    g->CellIndex = int(TextColor);
    g->CellAngle = int(BackTextColor);
    g->CellBoolean = true;
}

void TExStringGrid::SetProgressPie(int ACol, int ARow, int Value)
{
    TCellGraphic* g = GetCellGraphic(ACol, ARow);
    if (!g || g->CellType != ctProgressPie) return;
    g->CellAngle = Value;
    RepaintCell(RemapColInv(ACol), ARow);
}

void TExStringGrid::AddColorComment(int ACol, int ARow, const std::string& Comment, TColor Color)
{
    AddComment(ACol, ARow, Comment);
    GetCellGraphic(ACol, ARow)->CellAngle = int(Color);
}

bool TExStringGrid::IsComment(int ACol, int ARow, std::string& Comment) const
{
    const TCellGraphic* g = GetCellGraphic(ACol, ARow);
    if (!g || g->CellType != ctComment) return false;
    Comment = g->CellText;
    return true;
}

void TExStringGrid::AddRotated(int ACol, int ARow, int Angle, const std::string& Text)
{
    CreateCellGraphic(ACol, ARow)->SetAngle(Angle);
    SetCellEx(ACol, ARow, Text);
}

// Turns the graphic already on the cell into a rotated one, which leaves its other fields, such as
// an error marker, in place. AddRotated starts from a new graphic instead and also sets the text.
void TExStringGrid::SetRotated(int ACol, int ARow, int Angle)
{
    TCellGraphic* g = GetCellGraphic(ACol, ARow);
    (g ? g : CreateCellGraphic(ACol, ARow))->SetAngle(Angle);
    RepaintCell(RemapColInv(ACol), ARow);
}

bool TExStringGrid::IsRotated(int ACol, int ARow, int& Angle) const
{
    const TCellGraphic* g = GetCellGraphic(ACol, ARow);
    if (!g || g->CellType != ctRotated) return false;
    Angle = g->CellAngle;
    return true;
}

// A marker shares the graphic the cell already has, so a check box or picture can carry one too. A
// cell without a graphic gets one of kind ctEmpty as a mere carrier.
void TExStringGrid::AddMarker(int ACol, int ARow, int ErrPos, int ErrLen)
{
    TCellGraphic* g = GetCellGraphic(ACol, ARow);
    if (!g) {
        g = CreateCellGraphic(ACol, ARow);
        g->CellType = ctEmpty;
    }
    g->CellErrFrom = short(ErrPos);
    g->CellErrLen = short(ErrLen);
    RepaintCell(RemapColInv(ACol), ARow);
}

void TExStringGrid::RemoveMarker(int ACol, int ARow)
{
    TCellGraphic* g = GetCellGraphic(ACol, ARow);
    if (!g) return;
    // A ctEmpty graphic exists for the marker's sake and goes with it. Other kinds stay and lose
    // just their marked range.
    if (g->CellType == ctEmpty) {
        FreeCellGraphic(ACol, ARow);
        return;
    }
    g->CellErrFrom = g->CellErrLen = 0;
    RepaintCell(RemapColInv(ACol), ARow);
}

void TExStringGrid::GetMarker(int ACol, int ARow, int& ErrPos, int& ErrLen) const
{
    const TCellGraphic* g = GetCellGraphic(ACol, ARow);
    // A cell without a graphic reports 0 and 0, the same values RemoveMarker leaves behind.
    ErrPos = g ? g->CellErrFrom : 0;
    ErrLen = g ? g->CellErrLen : 0;
}

void TExStringGrid::AddButton(int ACol, int ARow, int AWidth, int AHeight, const std::string& Caption,
                              TCellHAlign HAlign, TCellVAlign VAlign)
{
    TCellGraphic* g = CreateCellGraphic(ACol, ARow);
    g->CellType = ctButton;
    g->CellIndex = (AWidth & 0xFFFF) | (AHeight << 16);
    g->CellText = Caption;
    g->CellHAlign = HAlign;
    g->CellVAlign = VAlign;
    g->CellBoolean = false;
}

void TExStringGrid::AddBitButton(int ACol, int ARow, int AWidth, int AHeight, const std::string& Caption,
                                 TBitmap* Glyph, TCellHAlign HAlign, TCellVAlign VAlign)
{
    // AddButton must run first, since it makes the graphic and sets the kind to ctButton.
    AddButton(ACol, ARow, AWidth, AHeight, Caption, HAlign, VAlign);
    TCellGraphic* g = GetCellGraphic(ACol, ARow);
    g->CellType = ctBitButton;
    g->CellGraphicRef = Glyph;
}

TBitmap* TExStringGrid::CreateBitButton(int ACol, int ARow, int AWidth, int AHeight, const std::string& Caption,
                                        TCellHAlign HAlign, TCellVAlign VAlign)
{
    return MadeForCell<TBitmap>(
        *this, ACol, ARow, [&](TBitmap* glyph) { AddBitButton(ACol, ARow, AWidth, AHeight, Caption, glyph, HAlign, VAlign); });
}

void TExStringGrid::SetButtonText(int ACol, int ARow, const std::string& Text)
{
    // ACol is a shown column here, unlike in AddButton, which takes a real one. It is mapped to
    // reach the graphic and used as it is for the repaint.
    const int c = RemapCol(ACol);
    if (TCellGraphic* g = GetCellGraphic(c, ARow)) {
        g->CellText = Text;
        RepaintCell(ACol, ARow);
    }
}

// Takes a shown column, like SetButtonText. Call it for button cells: CellBoolean is the pressed
// state there but the checked state of a check box.
void TExStringGrid::PushButton(int ACol, int ARow, bool Pushed)
{
    const int c = RemapCol(ACol);
    if (TCellGraphic* g = GetCellGraphic(c, ARow)) {
        g->CellBoolean = Pushed;
        RepaintCell(ACol, ARow);
    }
}

namespace {
// A null graphic matches no kind, so callers can pass the result of GetCellGraphic without testing
// it.
bool KindOf(const TCellGraphic* g, std::initializer_list<TCellType> kinds)
{
    return g && std::find(kinds.begin(), kinds.end(), g->CellType) != kinds.end();
}
}  // namespace

bool TExStringGrid::HasButton(int ACol, int ARow) const
{
    const TPoint b = BaseCell(ACol, ARow);
    return KindOf(GetCellGraphic(b.X, b.Y), {ctButton, ctBitButton});
}

bool TExStringGrid::HasCheckBox(int ACol, int ARow) const
{
    const TPoint b = BaseCell(ACol, ARow);
    return KindOf(GetCellGraphic(b.X, b.Y), {ctCheckBox, ctDataCheckBox, ctVirtCheckBox});
}

bool TExStringGrid::HasDataCheckBox(int ACol, int ARow) const
{
    const TPoint b = BaseCell(ACol, ARow);
    return KindOf(GetCellGraphic(b.X, b.Y), {ctDataCheckBox, ctVirtCheckBox});
}

bool TExStringGrid::HasStaticEdit(int ACol, int ARow) const
{
    const TPoint b = BaseCell(ACol, ARow);
    return KindOf(GetCellGraphic(b.X, b.Y), {ctCheckBox, ctDataCheckBox, ctRadio, ctButton, ctVirtCheckBox});
}

// The second kind is tried when the first removed nothing, and a cell holds one graphic at most. A
// ctVirtCheckBox is left in place.
bool TExStringGrid::RemoveCheckBox(int ACol, int ARow)
{
    return RemoveCellGraphic(ACol, ARow, ctCheckBox) || RemoveCellGraphic(ACol, ARow, ctDataCheckBox);
}

bool TExStringGrid::RemoveButton(int ACol, int ARow)
{
    return RemoveCellGraphic(ACol, ARow, ctButton) || RemoveCellGraphic(ACol, ARow, ctBitButton);
}

// Runs over the rows below the fixed ones. Rows without a check box in this column are passed
// over, because SetCheckBoxState does nothing for them.
void TExStringGrid::CheckAll(int ACol)
{
    for (int r = FixedRows(); r < RowCount(); ++r) SetCheckBoxState(ACol, r, true);
}

void TExStringGrid::UnCheckAll(int ACol)
{
    for (int r = FixedRows(); r < RowCount(); ++r) SetCheckBoxState(ACol, r, false);
}

// A user's toggle is refused on a read-only cell, one from code is not. For the data and virtual
// kinds, text that is neither the checked nor the unchecked value becomes checked, since it
// differs from GetCheckTrue.
bool TExStringGrid::ToggleCheck(int ACol, int ARow, bool FromUser)
{
    TCellGraphic* g = GetCellGraphic(ACol, ARow);
    if (!KindOf(g, {ctCheckBox, ctDataCheckBox, ctVirtCheckBox})) return false;
    if (FromUser) {
        bool canEdit = true;
        GetCellReadOnly(ACol, ARow, canEdit);
        if (!canEdit) return false;
    }
    if (g->CellType == ctCheckBox) g->CellBoolean = !g->CellBoolean;
    else
        SetCellEx(ACol, ARow,
                  GetCellEx(ACol, ARow) == GetCheckTrue(ACol, ARow) ? GetCheckFalse(ACol, ARow) : GetCheckTrue(ACol, ARow));
    RepaintCell(RemapColInv(ACol), ARow);
    return true;
}

bool TExStringGrid::IsInCheckBox(int ACol, int ARow, int X, int Y)
{
    // ACol and ARow are shown positions, so the graphic and text are looked up by the real column
    // c, while CellRect and IsFixed further down take ACol.
    const int c = RemapCol(ACol);
    if (!KindOf(GetCellGraphic(c, ARow), {ctCheckBox, ctDataCheckBox, ctVirtCheckBox})) return false;
    // Unless precise checking is on, a point anywhere in the cell counts as inside the box.
    if (!MouseActions.PreciseCheckBoxCheck) return true;
    // Where the box is drawn.
    TAlignment ha = taLeftJustify;
    TVAlignment va = vtaTop;
    GetCellAlignment(c, ARow, ha, va);
    const TCellGraphic* g = GetCellGraphic(c, ARow);
    // The text's width matters for a plain box with text beside it, and the offset at both sides
    // is taken off first. For the other kinds the text is the state itself, so the width stays
    // unset.
    std::optional<int> textWidth;
    if (g->CellType == ctCheckBox && !GetCellEx(c, ARow).empty())
        textWidth = std::max(0, GetCellTextSize(c, ARow, false).cx - 2 * XYOffset().X);
    // The cell's area inside its grid lines, as the cell is painted.
    TRect R = CellRect(ACol, ARow);
    if (ACol == 0 && ARow >= FixedRows()) R.Left += NodeIndent(ARow);
    const int shrink = IsFixed(ACol, ARow) ? 1 : GridLineWidth();
    R = {R.Left + shrink, R.Top + shrink, R.Right - shrink, R.Bottom - shrink};
    if (ACol == 0 && NodeIndent(ARow) > 0) R.Left += 4;
    const TRect box = CheckBoxPlace(R, ControlLook().CheckSize(), ha, textWidth);
    // The right and bottom edges are excluded: a box 13 wide starting at 10 takes X from 10 to 22.
    return X >= box.Left && X < box.Right && Y >= box.Top && Y < box.Bottom;
}

// ---------------------------------------------------------------- nodes

bool TExStringGrid::HasNodes() { return !indexMap_.Nodes().empty(); }

// Gives the indent in pixels as level times the indent of one level, so level 3 with a step of 12
// gives 36. It is 0 without nodes or for a row outside the shown ones.
int TExStringGrid::NodeIndent(int ARow)
{
    if (!HasNodes() || ARow < 0 || ARow >= RowCount()) return 0;
    return indexMap_.Level(RemapRowInv(ARow)) * CellNode().NodeIndent();
}

int TExStringGrid::GetCellImageIdx(int ACol, int ARow)
{
    const TCellGraphic* g = GetCellGraphic(ACol, ARow);
    if (!g) return -1;
    if (g->CellType == ctImageList) return g->CellIndex;
    if (g->CellType != ctBitmap && g->CellType != ctIcon) return -1;
    // A bitmap or icon has no list index, so its address is hashed into a number that is not
    // negative. Cells sharing one object give the same number, but it is no position in an image
    // list and should not be saved.
    const void* obj = g->CellGraphicRef ? static_cast<const void*>(g->CellGraphicRef) : g->CellIconRef;
    return obj ? int(std::hash<const void*>{}(obj) & 0x7FFFFFFF) : -1;
}

bool TExStringGrid::IsNode(int ARow) const
{
    return ARow >= 0 && ARow < RowCount() && !indexMap_.Nodes().empty() && indexMap_.FindNode(RemapRowInv(ARow));
}

bool TExStringGrid::IsSummary(int ARow) const
{
    return ARow >= 0 && ARow < RowCount() && indexMap_.HasSummaries() && indexMap_.IsSummary(RemapRowInv(ARow));
}

// Nodes are kept by the index map by real row, shown or hidden: the rows a contracted node
// hides and every row's level follow from them (SettleHiddenRows), never the other way round.

bool TExStringGrid::RowRecordGraphic(int ARow, TCellGraphic& G) const
{
    // Describes the row's node or summary as if it were a cell graphic, with the contracted mark
    // in CellBoolean and the span in CellIndex. A row that is both counts as a node. G stays
    // untouched when the result is false.
    if (ARow < 0 || ARow >= RowCount() || (indexMap_.Nodes().empty() && !indexMap_.HasSummaries())) return false;
    const int real = RemapRowInv(ARow);
    if (const TGridIndexMap::TNode* n = indexMap_.FindNode(real)) {
        G.CellType = ctNode;
        G.CellBoolean = n->Contracted;
        G.CellIndex = n->Span;
        G.CellHAlign = haBeforeText;
        G.CellVAlign = vaCenter;
        return true;
    }
    if (!indexMap_.IsSummary(real)) return false;
    G.CellType = ctSummary;
    return true;
}

int TExStringGrid::RowLevel(int ARow) const
{
    return ARow >= 0 && ARow < RowCount() && !indexMap_.Nodes().empty() ? indexMap_.Level(RemapRowInv(ARow)) : 0;
}

// Merges hidden and shown rows back into real order and passes item as null for a shown row. With
// real row 2 of 5 hidden, rows 0 and 1 are shown rows 0 and 1, row 2 comes from the store, and
// rows 3 and 4 are shown rows 2 and 3. This relies on the hidden rows being sorted by Idx. The
// callback must not hide or show rows, since that changes the list being walked.
void TExStringGrid::ForEachRealRow(const std::function<void(int, TCellProperties*, TGridItem*)>& f) const
{
    const auto& hidden = indexMap_.HiddenRows();
    const int all = GetAllRowCount();
    std::size_t k = 0;
    int d = 0;
    for (int r = 0; r < all; ++r) {
        if (k < hidden.size() && hidden[k]->Idx == r) {
            TGridItem* item = hidden[k++].get();
            base::TStringList& items = item->Items();
            f(r, items.Count() > 0 ? dynamic_cast<TCellProperties*>(static_cast<TObject*>(items.GetObject(0))) : nullptr, item);
        } else {
            f(r, CellProps(0, d++), nullptr);
        }
    }
}

// End is the first row after the node's range, limited to the row count. Among 20 rows a node at 3
// with span 4 ends at 7; a node at 10 with span 0 runs up to the next node, or to 20 if none
// follows.
std::vector<TExStringGrid::TNodeSpan> TExStringGrid::NodeSpans() const
{
    std::vector<TNodeSpan> nodes;
    const int all = GetAllRowCount();
    for (const TGridIndexMap::TNode& n : indexMap_.Nodes()) {
        // Nodes come in row order, so the rest lie past the last row as well.
        if (n.Row >= all) break;
        // The sum is made in a wider type because a very large span would overflow an int. The -1
        // marks an open end, which the second pass fills in once the next node is known.
        const int end = n.Span > 0 ? int(std::min<long long>(static_cast<long long>(n.Row) + n.Span, all)) : -1;
        nodes.push_back({n.Row, end, n.Span, n.Contracted});
    }
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].End < 0) nodes[i].End = i + 1 < nodes.size() ? nodes[i + 1].Row : all;
    return nodes;
}

void TExStringGrid::SettleHiddenRows()
{
    if (destroying_) return;
    const bool nodes = HasNodes();
    // HiddenBy 0 marks rows that nodes hid. With no nodes and no such rows there is nothing to
    // settle, and rows hidden for another reason stay hidden.
    if (!nodes && std::none_of(indexMap_.HiddenRows().begin(), indexMap_.HiddenRows().end(),
                               [](const auto& h) { return h->HiddenBy == 0; }))
        return;
    // The rows to move are collected first and moved afterwards, because moving them changes the
    // store and the shown numbers the walk depends on.
    std::vector<int> show;
    TIntList hide;
    int d = 0;
    ForEachRealRow([&](int r, TCellProperties* p, TGridItem* item) {
        // a row with a level has properties in column 0, as the cell streams write them
        if (!p && nodes && indexMap_.Level(r) > 0) {
            // d is the shown number of the current row, so it is used before it is counted up
            // below.
            if (!item) GetCellProperties(0, d);
            else if (item->Items().Count() > 0) item->Items().PutObject(0, new TCellProperties(this, 0, d));
        }
        if (!item) ++d;
        // A row stays hidden while it has a reason of its own or a contracted node covers it, so
        // expanding a node does not show rows hidden otherwise.
        const bool hidden = (item && item->HiddenBy != 0) || indexMap_.Covered(r);
        if (item && !hidden) show.push_back(r);
        else if (!item && hidden) hide.Add(r);
    });
    if (show.empty() && hide.Count() == 0) return;
    const TRowsChange change(*this);
    const auto was = std::exchange(hidingFor_, static_cast<unsigned char>(0));
    const bool held = std::exchange(holdFooter_, true);
    {
        // Both fields get their former values back even when a call below throws. The inner block
        // ends before VisibleRowsChanged, which therefore sees them restored.
        base::ScopeExit back([this, was, held] {
            hidingFor_ = was;
            holdFooter_ = held;
        });
        // Neighbouring rows are shown in one call: 3, 4, 5 and 9 become the ranges 3 to 5 and 9 to
        // 9. The hide list holds real rows, so its numbers still fit after these calls.
        for (std::size_t i = 0; i < show.size();) {
            std::size_t j = i + 1;
            while (j < show.size() && show[j] == show[j - 1] + 1) ++j;
            ShowHiddenRows(show[i], show[j - 1]);
            i = j;
        }
        if (hide.Count() > 0) HideRowList(hide);
    }
    VisibleRowsChanged();
}

// On a hidden row too: the node waits there with its mark, as under a contracted parent.
void TExStringGrid::AddNode(int ARow, int Span)
{
    // ARow is a real row here, unlike in SetNodeState and GetNodeSpan, which take shown rows.
    if (ARow < 0 || ARow >= GetAllRowCount()) return;
    const TRowsChange change(*this);
    if (TGridItem* item = indexMap_.FindHiddenRow(ARow)) {
        base::TStringList& items = item->Items();
        if (items.Count() == 0) return;
        if (!items.GetObject(0)) items.PutObject(0, new TCellProperties(this, 0, RemapRow(ARow)));
    } else {
        const int d = RemapRow(ARow);
        if (d >= RowCount()) return;
        GetCellProperties(0, d);
        RepaintCell(RemapColInv(0), d);
    }
    // The first node affects the whole grid, so all of it is redrawn. The test must precede
    // PutNode, after which HasNodes would be true.
    if (!HasNodes()) Invalidate();
    indexMap_.PutNode(ARow, Span);
    if (Col() == 0 && ColCount() > 1) SetCol(1);
}

// Takes a real row and does nothing while that row is hidden, where AddNode would still record its
// node.
void TExStringGrid::AddSummary(int ARow)
{
    const int d = ShownRow(ARow);
    if (d < 0 || d >= RowCount()) return;
    GetCellProperties(0, d);
    indexMap_.PutSummary(ARow);
}

bool TExStringGrid::GetNodeState(int ARow) const
{
    const TGridIndexMap::TNode* n = IsNode(ARow) ? indexMap_.FindNode(RemapRowInv(ARow)) : nullptr;
    return n && n->Contracted;
}

void TExStringGrid::SetNodeState(int ARow, bool Contracted)
{
    if (!IsNode(ARow) || GetNodeState(ARow) == Contracted) return;
    if (Contracted) ContractNode(RemapRowInv(ARow));
    else ExpandNode(RemapRowInv(ARow));
}

// Returns -1 for a row that is no node. A stored span of 0 or less means the range runs to the
// next node, so callers should not take it as a count.
int TExStringGrid::GetNodeSpan(int ARow) const
{
    return IsNode(ARow) ? indexMap_.FindNode(RemapRowInv(ARow))->Span : -1;
}

void TExStringGrid::SetNodeSpan(int ARow, int Span)
{
    if (!IsNode(ARow)) return;
    const TRowsChange change(*this);
    indexMap_.SetNodeSpan(RemapRowInv(ARow), Span);
}

int TExStringGrid::GetNodeLevel(int ARow) const { return IsNode(ARow) ? RowLevel(ARow) : -1; }

// A node keeps its own mark under a contracted parent: expanding the parent shows what the
// nested nodes leave shown.
void TExStringGrid::ExpandNode(int ARow)
{
    const TRowsChange change(*this);
    bool changed = false;
    // With ExpandOne the other open nodes outside the fixed rows are contracted. NodeSpans returns
    // a copy, so the marks can change during the loop.
    if (CellNode().ExpandOne)
        for (const TNodeSpan& n : NodeSpans())
            if (n.Row >= FixedRows() && !n.Contracted && n.Row != ARow) {
                indexMap_.SetContracted(n.Row, true);
                changed = true;
            }
    if (const TGridIndexMap::TNode* n = indexMap_.FindNode(ARow); n && n->Contracted) {
        indexMap_.SetContracted(ARow, false);
        changed = true;
    }
    if (!changed) return;
    NodeMarkChanged(ARow);
    CalcFooter(-1);
}

void TExStringGrid::ContractNode(int ARow)
{
    const TRowsChange change(*this);
    // The editor is closed before the mark changes, since its cell may be on a row the node is
    // about to hide.
    HideEditorNow();
    const TGridIndexMap::TNode* n = indexMap_.FindNode(ARow);
    if (!n || n->Contracted || ARow >= GetAllRowCount()) return;
    indexMap_.SetContracted(ARow, true);
    NodeMarkChanged(ARow);
    CalcFooter(-1);
}

void TExStringGrid::NodeMarkChanged(int ARow)
{
    // A hidden row has no shown cell to repaint.
    if (!IsHiddenRow(ARow)) RepaintCell(RemapColInv(0), RemapRow(ARow));
}

// Nodes in fixed rows keep their own marks here: they stand for all nodes.
void TExStringGrid::ExpandAll()
{
    const TRowsChange change(*this);
    for (const TNodeSpan& n : NodeSpans())
        if (n.Row >= FixedRows()) indexMap_.SetContracted(n.Row, false);
    CalcFooter(-1);
}

// The outermost nodes from the first normal row contracted, the nodes inside them expanded.
void TExStringGrid::ContractAll()
{
    const TRowsChange change(*this);
    BeginUpdate();
    // next is the first row not covered by a node contracted so far. With one fixed row and nodes
    // covering 1 to 9, 4 to 5 and 10 to 14, the node at 1 is contracted and next becomes 10; the
    // one at 4 lies before that and is expanded; the one at 10 is contracted.
    int next = FixedRows();
    for (const TNodeSpan& n : NodeSpans()) {
        if (n.Row < FixedRows()) continue;
        indexMap_.SetContracted(n.Row, n.Row >= next);
        if (n.Row >= next) next = std::max(n.End, n.Row + 1);
    }
    EndUpdate();
    CellControlsUpdate();
    CalcFooter(-1);
}

void TExStringGrid::RemoveNode(int ARow)
{
    // Takes a real row, shown or hidden, and does nothing when it holds no node.
    if (ARow >= GetAllRowCount() || !indexMap_.FindNode(ARow)) return;
    const TRowsChange change(*this);
    indexMap_.DropNode(ARow);
    NodeMarkChanged(ARow);
    CalcFooter(-1);
}

void TExStringGrid::RemoveAllNodes()
{
    const TRowsChange change(*this);
    if (!HasNodes()) return;
    indexMap_.ClearNodes();
    RepaintCol(RemapColInv(0));
    CalcFooter(-1);
}

int TExStringGrid::ParentOf(int ARow) const
{
    // Searching from the last node upwards finds the innermost one first. With nodes at 2 spanning
    // 10 and at 5 spanning 3, row 6 gives 5 and row 9 gives 2. A node's own row gives that node,
    // and nodes with an open end are passed over.
    const std::vector<TNodeSpan> nodes = NodeSpans();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (it->Row <= ARow && it->Row >= FixedRows() && it->Span > 0 &&
            ARow < static_cast<long long>(it->Row) + it->Span)
            return it->Row;
    return -1;
}

int TExStringGrid::GetParentRow(int ARow) const
{
    if (indexMap_.Nodes().empty() || ARow < 0) return -1;
    const int p = ParentOf(RemapRowInv(ARow));
    return p < 0 ? -1 : ShownRow(p);
}

// The new row follows real row ARow inside every node that covers ARow; those open.
void TExStringGrid::InsertChildRow(int ARow)
{
    if (ShownRow(ARow) < 0 || ShownRow(ARow) >= RowCount()) return;
    const TRowsChange change(*this);
    // Spans grow before the row goes in. A node at 4 with span 3 covers 4 to 6; a row added after
    // 6 makes the span 4, so the new row 7 belongs to it.
    for (const TNodeSpan& n : NodeSpans())
        if (n.Row >= FixedRows() && n.Span > 0 && n.Row <= ARow && ARow < static_cast<long long>(n.Row) + n.Span) {
            indexMap_.SetNodeSpan(n.Row, n.Span + 1);
            indexMap_.SetContracted(n.Row, false);
        }
    const int d = RemapRow(ARow) + 1;
    // The last column's width is noted before the insertion and set again after it.
    const int width = LastShownWidth();
    // The index map is told the real row and InsertRowsAt the shown one; the two differ when rows
    // above are hidden.
    indexMap_.InsertedRows(ARow + 1, 1);
    InsertRowsAt(d, 1, false);
    if (ColCount() > 0) SetColWidths(ColCount() - 1, width);
    if (!destroying_) CellsChanged({0, d, ColCount() - 1, RowCount() + d});
}

void TExStringGrid::RemoveChildRow(int ARow)
{
    // a node row is not a child row: RemoveNode first
    if (ShownRow(ARow) < 0 || ShownRow(ARow) >= RowCount() || indexMap_.FindNode(ARow)) return;
    const TRowsChange change(*this);
    // Spans of covering nodes shrink by one here, so the removal below is the variant that leaves
    // spans alone. A span of 1 is the node's own row and has no child to lose.
    for (const TNodeSpan& n : NodeSpans())
        if (n.Row >= FixedRows() && n.Span > 1 && n.Row < ARow && ARow < static_cast<long long>(n.Row) + n.Span)
            indexMap_.SetNodeSpan(n.Row, n.Span - 1);
    RemoveRowsKeepingSpans(RemapRow(ARow), 1);
}

// Returns 0 for a node row, 1 for a row that ends its group and 2 for one whose group goes on
// below. A group ends at the last normal row, before a row without properties in column 0, or
// where the next level is lower. The INT_MAX test keeps ARow + 1 from overflowing.
int TExStringGrid::GetNodeSpanType(int ARow) const
{
    if (IsNode(ARow)) return 0;
    const TCellProperties* next = ARow < INT_MAX ? CellProps(0, ARow + 1) : nullptr;
    if (ARow >= fixed_.NormalRowEnd(RowCount()) - 1 || !next || RowLevel(ARow + 1) < RowLevel(ARow)) return 1;
    return 2;
}

// The node's strip is the last indent step of its level, without its borders: at level 2 with a
// step of 12, X must lie between 12 and 24. A row without a node has level -1, which puts the
// strip at negative X.
bool TExStringGrid::InNodeRect(int ARow, int X) const
{
    const int L = GetNodeLevel(ARow), I = CellNode().NodeIndent();
    return (L - 1) * I < X && X < L * I;
}

}  // namespace grid
