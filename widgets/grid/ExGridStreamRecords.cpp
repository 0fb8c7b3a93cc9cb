// The records of the binary cell stream and the published properties of what they carry:
// a cell's properties, its graphic, and the file picture.
#include "widgets/grid/ExGridStreamRecords.h"

#include "base/StringList.h"
#include "platform/Streaming.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Icon.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExGridBinIO.h"

using namespace platform;

namespace grid {

using namespace binio;

// ---------------------------------------------------------------- published properties

void TCellProperties::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    L.Integer("OwnerCol", OwnerCol);
    L.Integer("OwnerRow", OwnerRow);
    // A name's place in the list is the enumerator's number, because the accessors exchange plain
    // ints: bsSolid is 0, bsCross 6. The list must keep the order of TBrushStyle, or a style comes
    // back as another one.
    L.Enumeration("BrushStyle",
                  {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross",
                   "bsDiagCross"},
                  [this] { return int(BrushStyle); }, [this](int v) { BrushStyle = TBrushStyle(v); })
        .SetDefault(bsSolid);
    // Reading sets the field directly, whereas CopyStreamed goes through SetBrushColor.
    L.Color("BrushColor", [this] { return std::int64_t(brushColor_); }, [this](std::int64_t v) { brushColor_ = TColor(v); });
    L.Color("BrushColorTo", [this] { return std::int64_t(brushColorTo_); },
            [this](std::int64_t v) { brushColorTo_ = TColor(v); });
    L.Integer("FontSize", FontSize);
    L.Color("FontColor", [this] { return std::int64_t(FontColor); }, [this](std::int64_t v) { FontColor = TColor(v); });
    // Each name stands for one bit in list order: fsBold 1, fsItalic 2, fsUnderline 4, fsStrikeOut
    // 8, so bold and underlined gives 5. The mask 15 keeps just these four bits, and any higher
    // bit in FontStyle is not handed to the stream.
    L.Set("FontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}, [this] { return FontStyle & 15u; },
          [this](std::uint32_t v) { FontStyle = v; });
    L.Integer("CellSpanY", CellSpanY);
    L.Integer("CellSpanX", CellSpanX);
    L.Integer("BorderWidth", BorderWidth);
    L.Color("BorderColor", [this] { return std::int64_t(BorderColor); }, [this](std::int64_t v) { BorderColor = TColor(v); });
    // The centre comes last here, so taCenter is 2, while in VAlignment below vtaCenter is 1. The
    // two lists cannot share an order.
    L.Enumeration("Alignment", {"taLeftJustify", "taRightJustify", "taCenter"}, [this] { return int(Alignment); },
                  [this](int v) { Alignment = TAlignment(v); });
    L.Enumeration("VAlignment", {"vtaTop", "vtaCenter", "vtaBottom"}, [this] { return int(vAlignment_); },
                  [this](int v) { vAlignment_ = TVAlignment(v); });
    L.Boolean("WordWrap", wordWrap_);
    L.Boolean("IsBaseCell", IsBaseCell);
    // The level has a field of its own, StreamedLevel, which CopyStreamed leaves out. A level read
    // from a stream therefore stays in the record and does not reach a cell through ApplyTo.
    L.Integer("NodeLevel", StreamedLevel);
    // The names follow the numbering of TEditorType, where edNormal is 0 and edNone is 27, not the
    // last. A new editor needs its name here at the place of its number.
    L.Enumeration("Editor",
                  {"edNormal", "edSpinEdit", "edComboEdit", "edComboList", "edEditBtn", "edCheckBox", "edDateEdit",
                   "edDateEditUpDown", "edTimeEdit", "edButton", "edDataCheckBox", "edNumeric", "edPositiveNumeric",
                   "edFloat", "edCapital", "edMixedCase", "edPassword", "edUnitEditBtn", "edLowerCase", "edUpperCase",
                   "edFloatSpinEdit", "edTimeSpinEdit", "edDateSpinEdit", "edNumericEditBtn", "edFloatEditBtn",
                   "edCustom", "edRichEdit", "edNone", "edUniEdit", "edUniComboEdit", "edUniComboList"},
                  [this] { return int(Editor); }, [this](int v) { Editor = TEditorType(v); });
    L.String("FontName", FontName);
    L.Boolean("ReadOnly", ReadOnly);
    // the footer's calculation of the cell
    L.Integer("CalcType", CalcType).SetDefault(0);
}

void TCellGraphic::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    // Numbered by place like the lists above: ctBitmap is 0, ctNone 2 and ctEmpty 10, so a zero is
    // a bitmap and not the lack of a graphic.
    L.Enumeration("CellType",
                  {"ctBitmap", "ctIcon", "ctNone", "ctImageList", "ctCheckBox", "ctDataCheckBox", "ctRotated",
                   "ctDataImage", "ctNode", "ctRadio", "ctEmpty", "ctImages", "ctPicture", "ctFilePicture", "ctValue",
                   "ctProgress", "ctComment", "ctButton", "ctBitButton", "ctVirtCheckBox", "ctProgressPie",
                   "ctSummary"},
                  [this] { return int(CellType); }, [this](int v) { CellType = TCellType(v); });
    L.Enumeration("CellVAlign", {"vaTop", "vaBottom", "vaCenter", "vaUnderText", "vaAboveText", "vaFull"},
                  [this] { return int(CellVAlign); }, [this](int v) { CellVAlign = TCellVAlign(v); });
    L.Enumeration("CellHAlign", {"haLeft", "haRight", "haCenter", "haBeforeText", "haAfterText", "haFull"},
                  [this] { return int(CellHAlign); }, [this](int v) { CellHAlign = TCellHAlign(v); });
    L.Integer("CellIndex", CellIndex);
    L.Boolean("CellTransparent", CellTransparent);
    L.Boolean("CellCreated", CellCreated);
    L.Boolean("CellBoolean", CellBoolean);
    L.Integer("CellAngle", CellAngle);
    L.Float("CellValue", CellValue);
    // The field is a short. It is widened to 64 bits for the accessors and narrowed again on
    // reading, and otSWord declares the property as a signed 16-bit number. CellErrLen is handled
    // the same way.
    L.Integer("CellErrFrom", [this] { return std::int64_t(CellErrFrom); },
              [this](std::int64_t v) { CellErrFrom = short(v); }, otSWord);
    L.Integer("CellErrLen", [this] { return std::int64_t(CellErrLen); }, [this](std::int64_t v) { CellErrLen = short(v); },
              otSWord);
    L.String("CellText", CellText);
    // the colours of progress bars
    L.Color("CellColor", [this] { return std::int64_t(CellColor); }, [this](std::int64_t v) { CellColor = unsigned(v); })
        .SetDefault(0);
    L.Color("CellColor2", [this] { return std::int64_t(CellColor2); },
            [this](std::int64_t v) { CellColor2 = unsigned(v); })
        .SetDefault(0);
}

// Streams restore the name and the size it had without reading the file.
void TFilePicture::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    L.String("Filename", filename_);
    L.Integer("Width", width_);
    L.Integer("Height", height_);
}

// ---------------------------------------------------------------- records

void TGridPropIO::GetPublished(TPropertyList& L)
{
    TComponent::GetPublished(L);
    L.Integer("ColCount", ColCount);
    L.Integer("RowCount", RowCount);
    L.String("ColWidths", ColWidths);
    L.String("RowHeights", RowHeights);
    L.Boolean("FullGrid", FullGrid);
    L.Integer("ID", ID);
    // The default has to equal the initial value of the field. A position of -1 is left out of the
    // stream, so the reader ends up with -1 only because a new record already starts with it. Top
    // works alike.
    L.Integer("Left", Left).SetDefault(-1);
    L.Integer("Top", Top).SetDefault(-1);
}

void TGridCellIO::GetPublished(TPropertyList& L)
{
    TComponent::GetPublished(L);
    L.Integer("Col", Col);
    L.Integer("Row", Row);
    L.String("Cell", Cell);
    L.Boolean("HasProp", HasProp);
}

// The properties are created for cell 0, 0 as a placeholder; TakeFrom puts in the real owner cell.
// They exist from construction on, so streaming has an object to fill and CellProperties() can
// dereference the pointer without a test.
TGridCellPropIO::TGridCellPropIO(TExStringGrid* AOwner)
    : TComponent(AOwner), props_(std::make_unique<TCellProperties>(AOwner, 0, 0))
{
}

// Defined here because the header only forward-declares TCellProperties, and unique_ptr needs the
// complete type to delete it. The same holds for the destructors of the other records below.
TGridCellPropIO::~TGridCellPropIO() = default;

void TGridCellPropIO::GetPublished(TPropertyList& L)
{
    TComponent::GetPublished(L);
    // Hands out the record's own object, so its properties are read in place and the record keeps
    // ownership.
    L.Object("CellProperties", [this] { return props_.get(); });
    L.Boolean("HasGraphic", HasGraphic);
    L.Boolean("Summary", Summary).SetDefault(0);
}

// Neither TakeFrom nor ApplyTo calls this, so a reader has to call it after the record is read and
// before applying it. It changes nothing and throws at the first number out of range.
void TGridCellPropIO::Check() const
{
    const TCellProperties& p = *props_;
    // The limits themselves are allowed: a font size of 1000 passes and 1001 throws. Spans may go
    // down to -1, the other numbers only to 0.
    if (p.CellSpanX < -1 || p.CellSpanX > kMaxCols || p.CellSpanY < -1 || p.CellSpanY > kMaxRows || p.FontSize < 0 ||
        p.FontSize > 1000 || p.BorderWidth < 0 || p.BorderWidth > 1000 || p.StreamedLevel < 0 || p.StreamedLevel > kMaxRows)
        throw EExGridError("Grid stream holds bad cell properties");
}

namespace {

// What the stream carries of a cell's properties; the owner cell, user object, control
// and graphic stay, and so does the level, which the grid works out from its nodes.
void CopyStreamed(const TCellProperties& s, TCellProperties& P)
{
    // Serves both directions, TakeFrom for writing and ApplyTo for reading. A new streamed
    // property must be added here as well as in TCellProperties::GetPublished, otherwise it is
    // published but never leaves or reaches a cell.
    P.BrushStyle = s.BrushStyle;
    P.SetBrushColor(s.BrushColor());
    P.SetBrushColorTo(s.BrushColorTo());
    P.FontSize = s.FontSize;
    P.FontColor = s.FontColor;
    P.FontStyle = s.FontStyle;
    P.CellSpanX = s.CellSpanX;
    P.CellSpanY = s.CellSpanY;
    P.BorderWidth = s.BorderWidth;
    P.BorderColor = s.BorderColor;
    P.Alignment = s.Alignment;
    P.SetVAlignment(s.VAlignment());
    P.SetWordWrap(s.WordWrap());
    P.IsBaseCell = s.IsBaseCell;
    P.Editor = s.Editor;
    P.ReadOnly = s.ReadOnly;
    P.CalcType = s.CalcType;
    P.FontName = s.FontName;
}

}  // namespace

void TGridCellPropIO::TakeFrom(const TCellProperties& P)
{
    CopyStreamed(P, *props_);
    // CopyStreamed does not touch the level, so without this a reused record would keep the one it
    // held before.
    props_->StreamedLevel = 0;
    // The owner cell goes into the record but not back: properties taken from column 2, row 5 and
    // applied to column 4, row 7 leave the target's owner at 4, 7.
    props_->OwnerCol = P.OwnerCol;
    props_->OwnerRow = P.OwnerRow;
}

// The same copy the other way round; the target keeps its owner cell and its level.
void TGridCellPropIO::ApplyTo(TCellProperties& P) const { CopyStreamed(*props_, P); }

TGridGraphicIO::TGridGraphicIO(TComponent* AOwner) : TComponent(AOwner), graphic_(std::make_unique<TCellGraphic>()) {}

TGridGraphicIO::~TGridGraphicIO() = default;

void TGridGraphicIO::GetPublished(TPropertyList& L)
{
    TComponent::GetPublished(L);
    // The nested properties are those TCellGraphic::GetPublished lists above, so a setting added
    // there is carried by this record without a change here.
    L.Object("CellGraphic", [this] { return graphic_.get(); });
}

// The bitmap is created empty with the record, since reading fills an existing object and Bitmap()
// returns a reference to it.
TGridBMPIO::TGridBMPIO(TComponent* AOwner) : TComponent(AOwner), bitmap_(std::make_unique<TBitmap>()) {}

TGridBMPIO::~TGridBMPIO() = default;

void TGridBMPIO::GetPublished(TPropertyList& L)
{
    TComponent::GetPublished(L);
    L.Object("Bitmap", [this] { return bitmap_.get(); });
}

TGridIconIO::TGridIconIO(TComponent* AOwner) : TComponent(AOwner), icon_(std::make_unique<TIcon>()) {}

TGridIconIO::~TGridIconIO() = default;

void TGridIconIO::GetPublished(TPropertyList& L)
{
    TComponent::GetPublished(L);
    L.Object("Icon", [this] { return icon_.get(); });
}

TGridPicIO::TGridPicIO(TComponent* AOwner) : TComponent(AOwner), picture_(std::make_unique<TPicture>()) {}

TGridPicIO::~TGridPicIO() = default;

void TGridPicIO::GetPublished(TPropertyList& L)
{
    TComponent::GetPublished(L);
    L.Object("Picture", [this] { return picture_.get(); });
}

TGridFilePicIO::TGridFilePicIO(TComponent* AOwner) : TComponent(AOwner), picture_(std::make_unique<TFilePicture>()) {}

TGridFilePicIO::~TGridFilePicIO() = default;

void TGridFilePicIO::GetPublished(TPropertyList& L)
{
    TComponent::GetPublished(L);
    // Same property name as in TGridPicIO, but the object is a TFilePicture, so its published part
    // is the file name, width and height. The class of the record tells the two apart.
    L.Object("Picture", [this] { return picture_.get(); });
}

TGridSLIO::TGridSLIO(TComponent* AOwner) : TComponent(AOwner), strings_(std::make_unique<base::TStringList>()) {}

TGridSLIO::~TGridSLIO() = default;

void TGridSLIO::GetPublished(TPropertyList& L)
{
    TComponent::GetPublished(L);
    // A string list is published through Strings rather than Object, unlike the contents of the
    // other records; it too is filled in place and stays owned by the record.
    L.Strings("Strings", [this] { return strings_.get(); });
}

}  // namespace grid
