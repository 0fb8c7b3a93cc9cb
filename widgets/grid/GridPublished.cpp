// The published properties of the grid, its option objects and the grid's editor controls,
// and the grid classes a form may hold.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/StringList.h"
#include "platform/PublishedFields.h"
#include "widgets/grid/Classes.h"
#include "platform/controls/Published.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImageList.h"
#include "widgets/grid/BaseGrid.h"
#include "widgets/grid/GrdEdit.h"
#include "widgets/grid/GrdSpin.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExGridCheck.h"
#include "widgets/grid/ExGridUndo.h"
#include "widgets/grid/FloatingFooter.h"
#include "widgets/grid/GrdCombo.h"
#include "widgets/grid/GrdUni.h"
#include "widgets/grid/GridOptions.h"
#include "widgets/grid/PrintSettings.h"
#include "widgets/html/PictureContainer.h"

namespace grid {

using platform::TPropertyList;
using platform::TPropInfo;
using namespace platform::published;

namespace {

// Describes the state of the grid, its option objects and its editor controls as named properties,
// so that a form can be written, read back and copied by name. A GetPublished lets its base class
// fill the list first, then adds its own entries, bound to a member or to a getter and setter,
// with a default or a stored test that marks values not worth writing. The entries refer to the
// live object, so a list must not be used after its object is gone. The Assign methods copy
// through the same lists, which makes an unlisted member one that has to be copied by hand. The
// order of the entries matters where one property bounds or overwrites another. At program start
// the control classes are registered by type.
std::int64_t ColorValue(platform::TColor c) { return std::int64_t(std::int32_t(c)); }

// Only the names are given, so a name's position is what ties it to an enumeration value: ppNone
// is 0, ppTopRight 2, ppBottomCenter 6. The order has to follow the enumeration, with the centre
// after left and right. The time, date, page number and title of TPrintSettings all share this
// list.
const std::vector<std::string> kPrintPositions{"ppNone",       "ppTopLeft",     "ppTopRight",      "ppTopCenter",
                                               "ppBottomLeft", "ppBottomRight", "ppBottomCenter"};

}  // namespace

// ---------------------------------------------------------------- option objects

void TGridOption::Assign(const platform::TPersistent& source)
{
    // The exact type is compared because this one method serves several option classes. A cast to
    // TGridOption would also accept a TBands as the source of a TBackGround, whose property list
    // is a different one. With equal types both lists hold the same names.
    if (typeid(source) == typeid(*this)) return platform::CopyPublished(source, *this);
    TPersistent::Assign(source);
}

// Top, Left, Display and Cells are read through their setters, so a value from a form takes the
// same path as one set in code.
void TBackGround::GetPublished(TPropertyList& L)
{
    TGridOption::GetPublished(L);
    Int(L, "Top", this, &TBackGround::Top, &TBackGround::SetTop).SetDefault(0);
    Int(L, "Left", this, &TBackGround::Left, &TBackGround::SetLeft).SetDefault(0);
    Enum(L, "Display", {"bdTile", "bdFixed"}, this, &TBackGround::Display, &TBackGround::SetDisplay).SetDefault(bdTile);
    // An object property gets only a getter. The address is that of the bitmap this option already
    // holds, so reading fills that bitmap and does not put another one in its place.
    L.Object("Bitmap", [this] { return &Bitmap(); });
    Enum(L, "Cells", {"bcNormal", "bcFixed", "bcAll"}, this, &TBackGround::Cells, &TBackGround::SetCells)
        .SetDefault(bcNormal);
}

void TBands::GetPublished(TPropertyList& L)
{
    TGridOption::GetPublished(L);
    Bool(L, "Active", this, &TBands::Active, &TBands::SetActive).SetDefault(0);
    // The default goes through ColorValue, which takes the colour as a signed 32-bit number before
    // widening it. A colour with the top bit set, say 0x80000005, becomes -2147483643 and not
    // 2147483653. The default has to be in the same form as the property's own value, or the two
    // would not compare equal.
    platform::published::Col(L, "PrimaryColor", this, &TBands::PrimaryColor, &TBands::SetPrimaryColor).SetDefault(ColorValue(platform::clInfoBk));
    Int(L, "PrimaryLength", this, &TBands::PrimaryLength, &TBands::SetPrimaryLength).SetDefault(1);
    platform::published::Col(L, "SecondaryColor", this, &TBands::SecondaryColor, &TBands::SetSecondaryColor)
        .SetDefault(ColorValue(platform::clWindow));
    Int(L, "SecondaryLength", this, &TBands::SecondaryLength, &TBands::SetSecondaryLength).SetDefault(1);
    // Print is bound as a plain member, unlike the entries above, so reading it runs no setter.
    L.Boolean("Print", Print).SetDefault(0);
}

void TControlLook::GetPublished(TPropertyList& L)
{
    TGridOption::GetPublished(L);
    // A colour whose top bit is clear has the same value signed and unsigned, so such a default
    // can be given as it is, without ColorValue.
    platform::published::Col(L, "Color", this, &TControlLook::Color, &TControlLook::SetColor).SetDefault(platform::clBlack);
    platform::published::Col(L, "CommentColor", this, &TControlLook::CommentColor, &TControlLook::SetCommentColor).SetDefault(platform::clRed);
    // The four glyphs are handed out through accessors and, like other object properties, have no
    // default here: what they hold is described by their own properties.
    L.Object("CheckedGlyph", [this] { return &CheckedGlyph(); });
    L.Object("UnCheckedGlyph", [this] { return &UnCheckedGlyph(); });
    L.Object("RadioOnGlyph", [this] { return &RadioOnGlyph(); });
    L.Object("RadioOffGlyph", [this] { return &RadioOffGlyph(); });
    // The published name, the getter and the setter need not agree: CheckSize is set through
    // SetCheckBoxSize. The string is what a form stores, so it is the one that must not change.
    Int(L, "CheckSize", this, &TControlLook::CheckSize, &TControlLook::SetCheckBoxSize).SetDefault(15);
    Int(L, "RadioSize", this, &TControlLook::RadioSize, &TControlLook::SetRadioSize).SetDefault(10);
    Enum(L, "ControlStyle", {"csClassic", "csFlat", "csWinXP", "csBevel", "csStudio", "csGlyph", "csTheme"}, this,
         &TControlLook::ControlStyle, &TControlLook::SetControlStyle)
        .SetDefault(csWinXP);
    Bool(L, "DropDownAlwaysVisible", this, &TControlLook::DropDownAlwaysVisible, &TControlLook::SetDropDownAlwaysVisible)
        .SetDefault(0);
    Bool(L, "FlatButton", this, &TControlLook::FlatButton, &TControlLook::SetFlatButton).SetDefault(0);
    Bool(L, "NoDisabledCheckRadioLook", this, &TControlLook::NoDisabledCheckRadioLook,
         &TControlLook::SetNoDisabledCheckRadioLook)
        .SetDefault(0);
    Bool(L, "NoDisabledButtonLook", this, &TControlLook::NoDisabledButtonLook, &TControlLook::SetNoDisabledButtonLook)
        .SetDefault(0);
    Int(L, "ProgressMarginX", this, &TControlLook::ProgressMarginX, &TControlLook::SetProgressMarginX).SetDefault(2);
    Int(L, "ProgressMarginY", this, &TControlLook::ProgressMarginY, &TControlLook::SetProgressMarginY).SetDefault(2);
    Bool(L, "ProgressXP", this, &TControlLook::ProgressXP, &TControlLook::SetProgressXP).SetDefault(0);
}

void TSortSettings::GetPublished(TPropertyList& L)
{
    TGridOption::GetPublished(L);
    // Direction and InitSortDirection use the same names, so one list keeps the two from drifting
    // apart.
    const std::vector<std::string> directions{"sdAscending", "sdDescending"};
    L.Boolean("AutoSortForGrouping", AutoSortForGrouping).SetDefault(1);
    L.Boolean("AutoColumnMerge", AutoColumnMerge).SetDefault(0);
    L.Integer("Column", Column).SetDefault(0);
    // Show and Row are the two plain values here that go through setters. The others are bound to
    // their members, and changing one by way of the list has no further effect at that moment.
    Bool(L, "Show", this, &TSortSettings::Show, &TSortSettings::SetShow).SetDefault(0);
    L.Boolean("IndexShow", IndexShow).SetDefault(0);
    // ColField binds a colour member directly, where Col takes a getter and a setter. A colour
    // whose change must be acted on at once needs Col.
    ColField(L, "IndexColor", IndexColor).SetDefault(platform::clYellow);
    L.Boolean("Full", Full).SetDefault(1);
    L.Boolean("SingleColumn", SingleColumn).SetDefault(0);
    L.Boolean("IgnoreBlanks", IgnoreBlanks).SetDefault(0);
    EnumField(L, "BlankPos", {"blFirst", "blLast"}, BlankPos).SetDefault(blFirst);
    L.Boolean("AutoFormat", AutoFormat).SetDefault(1);
    EnumField(L, "Direction", directions, Direction).SetDefault(sdAscending);
    L.Object("UpGlyph", [this] { return &UpGlyph(); });
    L.Object("DownGlyph", [this] { return &DownGlyph(); });
    L.Object("IndexUpGlyph", [this] { return &IndexUpGlyph(); });
    L.Object("IndexDownGlyph", [this] { return &IndexDownGlyph(); });
    EnumField(L, "InitSortDirection", directions, InitSortDirection).SetDefault(sdAscending);
    L.Boolean("FixedCols", FixedCols).SetDefault(0);
    L.Boolean("NormalCellsOnly", NormalCellsOnly).SetDefault(0);
    Int(L, "Row", this, &TSortSettings::Row, &TSortSettings::SetSortRow).SetDefault(0);
    L.Boolean("UndoSort", UndoSort).SetDefault(0);
}

void TGrouping::Assign(const platform::TPersistent& source)
{
    // TGrouping takes its property list straight from TPersistent and so needs its own Assign. The
    // cast also accepts a class derived from TGrouping, which has at least these properties. A
    // source of another kind is left to the base class.
    if (dynamic_cast<const TGrouping*>(&source)) return platform::CopyPublished(source, *this);
    TPersistent::Assign(source);
}

void TGrouping::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    ColField(L, "HeaderColor", HeaderColor).SetDefault(platform::clNone);
    ColField(L, "HeaderColorTo", HeaderColorTo).SetDefault(platform::clNone);
    ColField(L, "HeaderTextColor", HeaderTextColor).SetDefault(platform::clNone);
    L.Boolean("MergeHeader", MergeHeader).SetDefault(0);
    L.Boolean("MergeSummary", MergeSummary).SetDefault(0);
    L.Boolean("Summary", Summary).SetDefault(0);
    ColField(L, "SummaryColor", SummaryColor).SetDefault(platform::clNone);
    ColField(L, "SummaryColorTo", SummaryColorTo).SetDefault(platform::clNone);
    ColField(L, "SummaryTextColor", SummaryTextColor).SetDefault(platform::clNone);
}

void TFilterData::Assign(const platform::TPersistent& source)
{
    // A filter condition is a collection item, so a source of another kind goes to
    // TCollectionItem::Assign, not directly to TPersistent.
    if (dynamic_cast<const TFilterData*>(&source)) return platform::CopyPublished(source, *this);
    TCollectionItem::Assign(source);
}

void TFilterData::GetPublished(TPropertyList& L)
{
    TCollectionItem::GetPublished(L);
    // Column is a short, which cannot be bound as an int member, so a pair of functions converts
    // it: widened to 64 bits when read from the object, narrowed when set. otSWord declares the
    // signed 16-bit range, -32768 to 32767, for the property.
    L.Integer("Column", [this] { return std::int64_t(Column); }, [this](std::int64_t v) { Column = short(v); },
              platform::otSWord)
        .SetDefault(0);
    L.String("Condition", Condition);
    // The default is True, so a condition that compares without case is the one that gets written.
    // The default has to agree with the value a new condition starts with, or an omitted value
    // would come back as something else.
    L.Boolean("CaseSensitive", CaseSensitive).SetDefault(1);
    L.String("Prefix", Prefix);
    L.String("Suffix", Suffix);
    EnumField(L, "Operation", {"foSHORT", "foNONE", "foAND", "foXOR", "foOR"}, Operation).SetDefault(foSHORT);
}

void TCellNode::GetPublished(TPropertyList& L)
{
    TGridOption::GetPublished(L);
    ColField(L, "Color", Color).SetDefault(0x00C0C0C0);
    // The node type goes through SetNodeType, while ExpandOne and the two node colours are plain
    // members. ShowTree, ShowTreeFull, NodeIndent and TreeColor have setters as well.
    Enum(L, "NodeType", {"cnFlat", "cn3D", "cnGlyph", "cnLeaf", "cnXP"}, this, &TCellNode::NodeType,
         &TCellNode::SetNodeType)
        .SetDefault(cnXP);
    ColField(L, "NodeColor", NodeColor).SetDefault(platform::clBlack);
    L.Object("ExpandGlyph", [this] { return &ExpandGlyph(); });
    L.Boolean("ExpandOne", ExpandOne).SetDefault(0);
    L.Object("ContractGlyph", [this] { return &ContractGlyph(); });
    Bool(L, "ShowTree", this, &TCellNode::ShowTree, &TCellNode::SetShowTree).SetDefault(1);
    Bool(L, "ShowTreeFull", this, &TCellNode::ShowTreeFull, &TCellNode::SetShowTreeFull).SetDefault(1);
    Int(L, "NodeIndent", this, &TCellNode::NodeIndent, &TCellNode::SetNodeIndent).SetDefault(12);
    platform::published::Col(L, "TreeColor", this, &TCellNode::TreeColor, &TCellNode::SetTreeColor).SetDefault(0x00C0C0C0);
}

void TSizeWhileTyping::Assign(const platform::TPersistent& source)
{
    if (dynamic_cast<const TSizeWhileTyping*>(&source)) return platform::CopyPublished(source, *this);
    TPersistent::Assign(source);
}

// The checker is a component of its own, so its list starts from TComponent and not from
// TGridOption. The grid refers to it through its CellChecker property and does not publish these
// switches itself.
void TExStringGridCheck::GetPublished(TPropertyList& L)
{
    TComponent::GetPublished(L);
    L.Boolean("GotoCell", GotoCell).SetDefault(0);
    L.Boolean("AutoCorrect", AutoCorrect).SetDefault(0);
    L.Boolean("AutoMarkError", AutoMarkError).SetDefault(0);
    L.Boolean("UseCorrect", UseCorrect).SetDefault(0);
    L.Boolean("UseMarkError", UseMarkError).SetDefault(0);
}

// Only the depth limit is published. The link to a grid is written from the other side, as the
// grid's UndoRedo property.
void TExGridUndoRedo::GetPublished(TPropertyList& L)
{
    TComponent::GetPublished(L);
    L.Integer("MaxLevel", MaxLevel).SetDefault(0);
}

void TSizeWhileTyping::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    L.Boolean("Height", Height).SetDefault(0);
    L.Boolean("Width", Width).SetDefault(0);
}

void TMouseActions::Assign(const platform::TPersistent& source)
{
    if (dynamic_cast<const TMouseActions*>(&source)) return platform::CopyPublished(source, *this);
    TPersistent::Assign(source);
}

void TMouseActions::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    const std::vector<std::string> edits{"fceNone", "fceDblClick", "fceLeftClick", "fceRightClick"};
    // The pairs hold pointers because the loop variable is a copy: dereferencing gives the member
    // itself, which outlives the loop. Only the first pair spells out its type, and the braces
    // after it are converted to that type. A switch added here starts out with False as its
    // default, so one that begins as True does not belong in this loop.
    for (auto [name, field] : {std::pair<const char*, bool*>{"ColSelect", &ColSelect},
                               {"RowSelect", &RowSelect},
                               {"AllSelect", &AllSelect},
                               {"DirectEdit", &DirectEdit},
                               {"DirectComboDrop", &DirectComboDrop},
                               {"DirectDateDrop", &DirectDateDrop},
                               {"DisjunctRowSelect", &DisjunctRowSelect},
                               {"DisjunctColSelect", &DisjunctColSelect},
                               {"AllColumnSize", &AllColumnSize},
                               {"AllRowSize", &AllRowSize},
                               {"CaretPositioning", &CaretPositioning},
                               {"SizeFixedCol", &SizeFixedCol},
                               {"DisjunctCellSelect", &DisjunctCellSelect}})
        L.Boolean(name, *field).SetDefault(0);
    // The two edit choices are added between the loops, which keeps them at this place in the
    // order of the list.
    EnumField(L, "FixedRowsEdit", edits, FixedRowsEdit).SetDefault(fceNone);
    EnumField(L, "FixedColsEdit", edits, FixedColsEdit).SetDefault(fceNone);
    // The strings are the names that values are stored and looked up under, so they have to stay
    // letter for letter as they are, or saved forms no longer match. The member behind a name may
    // be renamed freely.
    for (auto [name, field] : {std::pair<const char*, bool*>{"RangeSelectAndEdit", &RangeSelectAndEdit},
                               {"NoAutoRangeScroll", &NoAutoRangeScroll},
                               {"PreciseCheckBoxCheck", &PreciseCheckBoxCheck},
                               {"CheckAllCheck", &CheckAllCheck},
                               {"NodeAllExpandContract", &NodeAllExpandContract},
                               {"MoveRowOnNodeClick", &MoveRowOnNodeClick},
                               {"RowSelectPersistent", &RowSelectPersistent},
                               {"SelectOnRigthClick", &SelectOnRigthClick}})
        L.Boolean(name, *field).SetDefault(0);
}

void TColumnSize::Assign(const platform::TPersistent& source)
{
    // Stretch is published with a setter and the other entries as plain members, so a copy made
    // through the list can do more than move values where Stretch is concerned.
    if (dynamic_cast<const TColumnSize*>(&source)) return platform::CopyPublished(source, *this);
    TPersistent::Assign(source);
}

void TColumnSize::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    L.Boolean("Save", Save).SetDefault(0);
    L.String("Key", Key);
    L.String("Section", Section);
    Bool(L, "Stretch", this, &TColumnSize::Stretch, &TColumnSize::SetStretch).SetDefault(0);
    // The default is -1, so column 0 counts as a real choice and is written.
    L.Integer("StretchColumn", StretchColumn).SetDefault(-1);
    L.Boolean("SynchWithGrid", SynchWithGrid).SetDefault(0);
    EnumField(L, "Location", {"clRegistry", "clIniFile"}, Location).SetDefault(clRegistry);
}

void TNavigation::Assign(const platform::TPersistent& source)
{
    if (dynamic_cast<const TNavigation*>(&source)) return platform::CopyPublished(source, *this);
    TPersistent::Assign(source);
}

void TNavigation::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    // AdvanceDirection and TabAdvanceDirection share these names; adLeftRight is the default of
    // both.
    const std::vector<std::string> directions{"adLeftRight", "adTopBottom"};
    // The field comes in by reference so that the property is bound to the member. Passed by value
    // it would be bound to a parameter that is gone when the call returns. The third argument is
    // the default and has to match the member's starting value.
    auto flag = [&L](const char* name, bool& field, bool def) { L.Boolean(name, field).SetDefault(def); };
    flag("AllowInsertRow", AllowInsertRow, false);
    flag("AllowDeleteRow", AllowDeleteRow, false);
    flag("AdvanceOnEnter", AdvanceOnEnter, false);
    flag("AdvanceInsert", AdvanceInsert, false);
    flag("AutoGotoWhenSorted", AutoGotoWhenSorted, false);
    flag("AutoGotoIncremental", AutoGotoIncremental, false);
    flag("AutoComboDropSize", AutoComboDropSize, false);
    flag("AllowClipboardShortCuts", AllowClipboardShortCuts, false);
    flag("AllowRTFClipboard", AllowRTFClipboard, false);
    flag("AllowSmartClipboard", AllowSmartClipboard, false);
    flag("AllowClipboardAlways", AllowClipboardAlways, false);
    // This flag and the two after it default to True, so for them it is False that gets written.
    // EditSelectAll, SkipFixedCells and AllowCtrlEnter further down work the same way.
    flag("AllowClipboardColGrow", AllowClipboardColGrow, true);
    flag("AllowClipboardRowGrow", AllowClipboardRowGrow, true);
    flag("CopyHTMLTagsToClipboard", CopyHTMLTagsToClipboard, true);
    EnumField(L, "AdvanceDirection", directions, AdvanceDirection).SetDefault(adLeftRight);
    flag("AdvanceAuto", AdvanceAuto, false);
    flag("CursorWalkEditor", CursorWalkEditor, false);
    flag("MoveRowOnSort", MoveRowOnSort, false);
    flag("ImproveMaskSel", ImproveMaskSel, false);
    flag("AlwaysEdit", AlwaysEdit, false);
    // Position 0 is pInsertBefore, the default, so only pInsertAfter is written.
    EnumField(L, "InsertPosition", {"pInsertBefore", "pInsertAfter"}, InsertPosition).SetDefault(pInsertBefore);
    flag("LineFeedOnEnter", LineFeedOnEnter, false);
    EnumField(L, "HomeEndKey", {"heFirstLastColumn", "heFirstLastRow"}, HomeEndKey).SetDefault(heFirstLastColumn);
    flag("KeepHorizScroll", KeepHorizScroll, false);
    flag("AllowFmtClipboard", AllowFmtClipboard, false);
    flag("TabToNextAtEnd", TabToNextAtEnd, false);
    flag("EditSelectAll", EditSelectAll, true);
    EnumField(L, "TabAdvanceDirection", directions, TabAdvanceDirection).SetDefault(adLeftRight);
    flag("SkipFixedCells", SkipFixedCells, true);
    flag("AllowCtrlEnter", AllowCtrlEnter, true);
    flag("AppendOnArrowDown", AppendOnArrowDown, false);
}

void THTMLSettings::Assign(const platform::TPersistent& source)
{
    // The cast result is kept, unlike in the other Assign methods, because one member has to be
    // taken from the source directly.
    if (auto* s = dynamic_cast<const THTMLSettings*>(&source)) {
        platform::CopyPublished(source, *this);
        // ColWidths is not in the list GetPublished builds, so CopyPublished does not carry it
        // over. Another member left out of that list would need a line here too.
        ColWidths = s->ColWidths;
        return;
    }
    TPersistent::Assign(source);
}

void THTMLSettings::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    L.Boolean("AutoPreview", AutoPreview).SetDefault(0);
    L.Boolean("ConvertSpecialChars", ConvertSpecialChars).SetDefault(0);
    L.Boolean("NonBreakingText", NonBreakingText).SetDefault(0);
    // SaveColor and SaveFonts default to True, the other switches of this list to False.
    L.Boolean("SaveColor", SaveColor).SetDefault(1);
    L.Boolean("SaveFonts", SaveFonts).SetDefault(1);
    L.String("FooterFile", FooterFile);
    L.String("HeaderFile", HeaderFile);
    L.Integer("BorderSize", BorderSize).SetDefault(1);
    L.Integer("CellSpacing", CellSpacing).SetDefault(0);
    L.Integer("CellPadding", CellPadding).SetDefault(0);
    L.String("TableStyle", TableStyle);
    L.String("PrefixTag", PrefixTag);
    L.String("SuffixTag", SuffixTag);
    // 100 is left out when the settings are written, any other width is stored.
    L.Integer("Width", Width).SetDefault(100);
    L.Boolean("XHTML", XHTML).SetDefault(0);
}

void TDragDropSettings::Assign(const platform::TPersistent& source)
{
    if (dynamic_cast<const TDragDropSettings*>(&source)) return platform::CopyPublished(source, *this);
    TPersistent::Assign(source);
}

void TDragDropSettings::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    // Both start True: written when False, so that a False read comes back False.
    L.Boolean("OleAcceptFiles", OleAcceptFiles).SetDefault(1);
    L.Boolean("OleAcceptText", OleAcceptText).SetDefault(1);
    L.Boolean("OleCopyAlways", OleCopyAlways).SetDefault(0);
    // OleDropTarget and OleDropRTF have setters, the other switches here are plain members.
    // Binding these two as members would skip whatever their setters do.
    Bool(L, "OleDropTarget", this, &TDragDropSettings::OleDropTarget, &TDragDropSettings::SetOleDropTarget)
        .SetDefault(0);
    L.Boolean("OleDropSource", OleDropSource).SetDefault(0);
    L.Boolean("OleEntireRows", OleEntireRows).SetDefault(0);
    L.Boolean("OleInsertRows", OleInsertRows).SetDefault(0);
    L.Boolean("OleRemoveRows", OleRemoveRows).SetDefault(0);
    Bool(L, "OleDropRTF", this, &TDragDropSettings::OleDropRTF, &TDragDropSettings::SetOleDropRTF).SetDefault(0);
    L.Boolean("OleColumnDragDrop", OleColumnDragDrop).SetDefault(0);
}

void TFloatingFooter::Assign(const platform::TPersistent& source)
{
    // The footer is a persistent object with its own Assign. The copy follows the list below,
    // where everything but CalculateHiddenRows is published with a setter.
    if (dynamic_cast<const TFloatingFooter*>(&source)) return platform::CopyPublished(source, *this);
    TPersistent::Assign(source);
}

void TFloatingFooter::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    Bool(L, "Visible", this, &TFloatingFooter::Visible, &TFloatingFooter::SetVisible).SetDefault(0);
    // The button face colour is a system colour, so its default goes through ColorValue like those
    // of the bands.
    platform::published::Col(L, "Color", this, &TFloatingFooter::Color, &TFloatingFooter::SetColor).SetDefault(ColorValue(platform::clBtnFace));
    Int(L, "Column", this, &TFloatingFooter::Column, &TFloatingFooter::SetColumn).SetDefault(0);
    Enum(L, "FooterStyle", {"fsFixedLastRow", "fsColumnPreview", "fsCustomPreview"}, this, &TFloatingFooter::FooterStyle,
         &TFloatingFooter::SetFooterStyle)
        .SetDefault(fsFixedLastRow);
    Str(L, "CustomTemplate", this, &TFloatingFooter::CustomTemplate, &TFloatingFooter::SetCustomTemplate);
    L.Boolean("CalculateHiddenRows", CalculateHiddenRows).SetDefault(0);
}

void TPrintSettings::GetPublished(TPropertyList& L)
{
    TPersistent::GetPublished(L);
    // The four position properties start at ppNone, which leaves a form with no entry for an item
    // that is not placed.
    EnumField(L, "Time", kPrintPositions, Time).SetDefault(ppNone);
    EnumField(L, "Date", kPrintPositions, Date).SetDefault(ppNone);
    EnumField(L, "PageNr", kPrintPositions, PageNr).SetDefault(ppNone);
    // A default is an ordinal number, so a text uses a stored test for the same purpose. The
    // separator "/" is skipped, while "-" or an empty text is written. The literal has to equal
    // the text a new object starts with, or "/" would be lost on the way through a form.
    L.String("PageNumSep", PageNumSep).SetStored([this] { return PageNumSep != "/"; });
    // The same test as for the separator: "dd/mm/yyyy" is left out, "yyyy-mm-dd" is written.
    L.String("DateFormat", DateFormat).SetStored([this] { return DateFormat != "dd/mm/yyyy"; });
    EnumField(L, "Title", kPrintPositions, Title).SetDefault(ppNone);
    // The fonts are objects the settings hold, reached through accessors, and their own properties
    // are written below this name.
    L.Object("Font", [this] { return &Font(); });
    L.Object("HeaderFont", [this] { return &HeaderFont(); });
    L.Object("FooterFont", [this] { return &FooterFont(); });
    EnumField(L, "Borders",
              {"pbNoborder", "pbSingle", "pbDouble", "pbVertical", "pbHorizontal", "pbAround", "pbAroundVertical",
               "pbAroundHorizontal", "pbCustom"},
              Borders)
        .SetDefault(pbSingle);
    // The names are those of the platform's pen styles and have to follow their order, from
    // psSolid at 0 to psInsideFrame at 6.
    EnumField(L, "BorderStyle",
              {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"}, BorderStyle)
        .SetDefault(platform::psSolid);
    L.String("TitleText", TitleText);
    // The cast sets the lambda's return type to the base class TStrings, which is the form a
    // string list property takes here. The concrete list type behind TitleLines may then change
    // without touching the property.
    L.Strings("TitleLines", [this] { return static_cast<base::TStrings*>(&TitleLines()); });
    L.Boolean("Centered", Centered).SetDefault(1);
    L.Boolean("RepeatFixedRows", RepeatFixedRows).SetDefault(0);
    L.Boolean("RepeatFixedCols", RepeatFixedCols).SetDefault(0);
    L.Integer("FooterSize", FooterSize).SetDefault(0);
    L.Integer("HeaderSize", HeaderSize).SetDefault(0);
    L.Integer("LeftSize", LeftSize).SetDefault(0);
    L.Integer("RightSize", RightSize).SetDefault(0);
    L.Integer("ColumnSpacing", ColumnSpacing).SetDefault(0);
    L.Integer("RowSpacing", RowSpacing).SetDefault(0);
    L.Integer("TitleSpacing", TitleSpacing).SetDefault(0);
    EnumField(L, "Orientation", {"poPortrait", "poLandscape"}, Orientation).SetDefault(platform::poPortrait);
    L.String("PagePrefix", PagePrefix);
    L.String("PageSuffix", PageSuffix);
    // The size and the switch that puts it to use are separate properties, so a height can be
    // stored while UseFixedHeight is False. The width works the same way.
    L.Integer("FixedHeight", FixedHeight).SetDefault(0);
    L.Boolean("UseFixedHeight", UseFixedHeight).SetDefault(0);
    L.Integer("FixedWidth", FixedWidth).SetDefault(0);
    L.Boolean("UseFixedWidth", UseFixedWidth).SetDefault(0);
    EnumField(L, "FitToPage", {"fpNever", "fpGrow", "fpShrink", "fpAlways", "fpCustom"}, FitToPage).SetDefault(fpNever);
    L.Boolean("NoAutoSize", NoAutoSize).SetDefault(0);
    L.Boolean("PrintGraphics", PrintGraphics).SetDefault(0);
    L.String("JobName", JobName);
    L.Boolean("NoAutoSizeRow", NoAutoSizeRow).SetDefault(0);
    L.Integer("PageNumberOffset", PageNumberOffset).SetDefault(0);
    L.Integer("MaxPagesOffset", MaxPagesOffset).SetDefault(0);
    L.Object("FixedFont", [this] { return &FixedFont(); });
    L.Boolean("UseDisplayFont", UseDisplayFont).SetDefault(1);
}

// ---------------------------------------------------------------- the grid

void TBaseGrid::GetPublished(TPropertyList& L)
{
    platform::TCustomGrid::GetPublished(L);  // its own list, not the string grid's
    // The default is False here, so a grid that leaves the cells to DefaultDrawing has that
    // written.
    Bool(L, "DefaultDrawing", this, &TBaseGrid::DefaultDrawing, &TBaseGrid::SetDefaultDrawing).SetDefault(0);
    Int(L, "GridLineWidth", this, &TBaseGrid::GridLineWidth, &TBaseGrid::SetGridLineWidth).SetDefault(1);
    platform::published::Col(L, "GridLineColor", this, &TBaseGrid::GridLineColor, &TBaseGrid::SetGridLineColor).SetDefault(0x00C0C0C0);
}

// Builds the longest list, in three stages: the shape of the grid, its own properties and option
// objects, then the properties taken over from the platform by name. The corrections at the end
// look up entries already added, so they have to stay last.
void TExStringGrid::GetPublished(TPropertyList& L)
{
    TBaseGrid::GetPublished(L);
    // The grid publishes the undo component as a reference, so a form stores the link and not the
    // component's contents. Reading goes through the component's SetGrid and does not assign the
    // member here.
    L.Component("UndoRedo", [this] { return static_cast<platform::TComponent*>(UndoRedo); },
                [this](platform::TComponent* c) {
                    // Three cases: an undo component is linked to this grid, null unlinks the
                    // current one if there is one, and a component of another class changes
                    // nothing. Without the test for null, that last case would also drop the
                    // existing link.
                    if (auto* u = dynamic_cast<TExGridUndoRedo*>(c)) u->SetGrid(this);
                    else if (!c && UndoRedo) UndoRedo->SetGrid(nullptr);
                });
    // The counts first, then the fixed rows and columns that they bound. The rows are all the
    // grid's, hidden ones too, and the fixed rows those it had before a filter hid rows: a
    // filter read is applied again once the grid is loaded.
    Int(L, "ColCount", this, &TExStringGrid::GetColCountEx, &TExStringGrid::SetColCountEx).SetDefault(5);
    // A worked case for the order: a form stores 20 rows, 6 of them fixed. Read the other way
    // round, the 6 would reach a grid that still has its starting 5 rows.
    Int(L, "RowCount", this, &TExStringGrid::GetAllRowCount, &TExStringGrid::SetRowCountEx).SetDefault(5);
    // The qualified call asks the base grid for its count, whatever TExStringGrid declares under
    // the same name. Setting goes through SetFixedColsEx, so both directions have to speak of the
    // same columns.
    L.Integer("FixedCols", [this] { return std::int64_t(TBaseGrid::FixedCols()); },
              [this](std::int64_t v) { SetFixedColsEx(int(v)); })
        .SetDefault(1);
    L.Integer("FixedRows",
              [this] { return std::int64_t(FilterActive() ? filterState_.filterFixedRows : OwnFixedRows()); },
              [this](std::int64_t v) { SetFixedRowsEx(int(v)); })
        .SetDefault(1);
    L.Integer("DefaultColWidth", [this] { return std::int64_t(DefaultColWidth()); },
              [this](std::int64_t v) { SetDefaultColWidth(int(v)); })
        .SetDefault(64);
    // Row heights use the Ex pair of functions, while the column width above uses the plain one.
    // Getter and setter have to be exchanged together, or a height would not come back as it was
    // written.
    Int(L, "DefaultRowHeight", this, &TExStringGrid::GetDefRowHeightEx, &TExStringGrid::SetDefRowHeightEx)
        .SetDefault(21);
    Int(L, "FixedRowHeight", this, &TExStringGrid::GetFixedRowHeight, &TExStringGrid::SetFixedRowHeight).SetDefault(21);
    // Set only at design time: the widths travel with the column widths.
    Int(L, "FixedColWidth", this, &TExStringGrid::GetFixedColWidth, &TExStringGrid::SetFixedColWidth)
        .SetStored([] { return false; });
    // The active cell's colours the theme gives a grid that follows it.
    themed_.Govern(platform::published::Col(L, "ActiveCellColor", this, &TExStringGrid::ActiveCellColor,
                                            &TExStringGrid::SetActiveCellColor)
                       .SetDefault(ColorValue(platform::clGray)));
    // SetDefault runs first and returns the property, so Govern receives it with its default in
    // place. Setting the default after the call would turn that order round.
    themed_.Govern(platform::published::Col(L, "ActiveCellColorTo", this, &TExStringGrid::ActiveCellColorTo,
                                            &TExStringGrid::SetActiveCellColorTo)
                       .SetDefault(platform::clNone));
    L.Object("ActiveCellFont", [this] { return &ActiveCellFont(); });
    Bool(L, "ActiveCellShow", this, &TExStringGrid::ActiveCellShow, &TExStringGrid::SetActiveCellShow).SetDefault(0);
    L.Boolean("AnchorHint", AnchorHint).SetDefault(0);
    L.Boolean("AutoNumAlign", AutoNumAlign).SetDefault(0);
    Bool(L, "AutoSize", this, &TExStringGrid::AutoSize, &TExStringGrid::SetAutoSizeP).SetDefault(0);
    Bool(L, "AutoThemeAdapt", this, &TExStringGrid::AutoThemeAdapt, &TExStringGrid::SetAutoThemeAdapt).SetDefault(0);
    L.Object("BackGround", [this] { return &BackGround(); });
    L.Object("Bands", [this] { return &Bands(); });
    // A component that is not a TExStringGridCheck turns into null in the cast, so it clears the
    // link, just as null itself does. GridImages and PictureContainer behave the same way;
    // UndoRedo does not, as it ignores a component of another class.
    L.Component("CellChecker", [this] { return static_cast<platform::TComponent*>(CellChecker()); },
                [this](platform::TComponent* c) { SetCellChecker(dynamic_cast<TExStringGridCheck*>(c)); });
    L.Object("CellNode", [this] { return &CellNode(); });
    L.Strings("ColumnHeaders", [this] { return static_cast<base::TStrings*>(&ColumnHeaders()); });
    L.Object("ColumnSize", [this] { return &ColumnSize(); });
    L.Object("ControlLook", [this] { return &ControlLook(); });
    L.Object("DragDropSettings", [this] { return &DragDropSettings; });
    L.Boolean("EditWithTags", EditWithTags).SetDefault(0);
    L.Boolean("EnableBlink", EnableBlink).SetDefault(0);
    // Several switches from here on default to True, among them EnableWheel, EnhRowColMove and
    // IntelliZoom. They are written when turned off.
    L.Boolean("EnableHTML", EnableHTML).SetDefault(1);
    L.Boolean("EnableWheel", EnableWheel).SetDefault(1);
    L.Boolean("EnhRowColMove", EnhRowColMove).SetDefault(1);
    L.Boolean("EnhTextSize", EnhTextSize).SetDefault(0);
    L.Boolean("ExcelStyleDecimalSeparator", ExcelStyleDecimalSeparator).SetDefault(0);
    // Written once it holds a condition.
    L.Object("Filter", [this] { return &Filter(); }).SetStored([this] { return Filter().Count() > 0; });
    // While a stream is read, the value Loaded is to apply.
    L.Boolean("FilterActive", [this] { return ComponentState() & csLoading ? filterState_.activeOnLoad : FilterActive(); },
              [this](bool v) { SetFilterActive(v); })
        .SetDefault(0);
    L.Boolean("FixedAsButtons", FixedAsButtons).SetDefault(0);
    L.Boolean("FixedColAlways", [this] { return FixedColAlways(); }, [this](bool v) { SetFixedColAlways(v); })
        .SetDefault(0);
    L.Object("FixedFont", [this] { return &FixedFont(); });
    Int(L, "FixedFooters", this, &TExStringGrid::FixedFooters, &TExStringGrid::SetFixedFooters).SetDefault(0);
    Int(L, "FixedRightCols", this, &TExStringGrid::FixedRightCols, &TExStringGrid::SetFixedRightCols).SetDefault(0);
    L.Boolean("FixedRowAlways", [this] { return FixedRowAlways(); }, [this](bool v) { SetFixedRowAlways(v); })
        .SetDefault(0);
    Bool(L, "Flat", this, &TExStringGrid::Flat, &TExStringGrid::SetFlat).SetDefault(0);
    L.Object("FloatingFooter", [this] { return &FloatingFooter(); });
    // The usual two decimals are left out of the form; "%.3f" is written. With the default format
    // 3.14159 reads 3.14.
    L.String("FloatFormat", FloatFormat).SetStored([this] { return FloatFormat != "%.2f"; });
    L.Component("GridImages", [this] { return static_cast<platform::TComponent*>(GridImages()); },
                [this](platform::TComponent* c) { SetImages(dynamic_cast<platform::TImageList*>(c)); });
    // Grouping is a direct member, so its address is taken as it is, where other option objects
    // are reached through an accessor that returns a reference.
    L.Object("Grouping", [this] { return &Grouping; });
    L.Boolean("HideFocusRect", HideFocusRect).SetDefault(0);
    ColField(L, "HintColor", HintColor).SetDefault(ColorValue(platform::clInfoBk));
    L.Boolean("HintShowCells", HintShowCells).SetDefault(0);
    L.Boolean("HintShowLargeText", HintShowLargeText).SetDefault(0);
    L.Boolean("HintShowSizing", HintShowSizing).SetDefault(0);
    Bool(L, "Hovering", this, &TExStringGrid::Hovering, &TExStringGrid::SetHovering).SetDefault(0);
    L.Boolean("HTMLHint", HTMLHint).SetDefault(0);
    L.Object("HTMLSettings", [this] { return &HTMLSettings; });
    Bool(L, "IntegralHeight", this, &TExStringGrid::IntegralHeight, &TExStringGrid::SetIntegralHeight).SetDefault(0);
    EnumField(L, "IntelliPan", {"ipNone", "ipVertical", "ipHorizontal", "ipBoth"}, IntelliPan).SetDefault(ipVertical);
    L.Boolean("IntelliZoom", IntelliZoom).SetDefault(1);
    Enum(L, "Look", {"glStandard", "glSoft", "glClassic", "glStudio", "glXP", "glListView"}, this, &TExStringGrid::Look,
         &TExStringGrid::SetLook)
        .SetDefault(glXP);
    L.Boolean("Lookup", Lookup).SetDefault(0);
    L.Boolean("LookupCaseSensitive", LookupCaseSensitive).SetDefault(0);
    L.Boolean("LookupHistory", LookupHistory).SetDefault(0);
    L.Strings("LookupItems", [this] { return static_cast<base::TStrings*>(&LookupItems()); });
    Int(L, "MaxEditLength", this, &TExStringGrid::MaxEditLength, &TExStringGrid::SetMaxEditLength).SetDefault(0);
    L.Object("MouseActions", [this] { return &MouseActions; });
    L.Boolean("Multilinecells", Multilinecells).SetDefault(0);
    L.Object("Navigation", [this] { return &Navigation; });
    L.Component("PictureContainer", [this] { return static_cast<platform::TComponent*>(PictureContainer()); },
                [this](platform::TComponent* c) { SetPictureContainer(dynamic_cast<html::TPictureContainer*>(c)); });
    L.Object("PrintSettings", [this] { return &PrintSettings(); });
    L.Strings("RowHeaders", [this] { return static_cast<base::TStrings*>(&RowHeaders()); });
    platform::published::Col(L, "ScrollColor", this, &TExStringGrid::ScrollColor, &TExStringGrid::SetScrollColor).SetDefault(platform::clNone);
    EnumField(L, "ScrollHints", {"shNone", "shVertical", "shHorizontal", "shBoth"}, ScrollHints).SetDefault(shNone);
    Bool(L, "ScrollProportional", this, &TExStringGrid::ScrollProportional, &TExStringGrid::SetScrollProportional)
        .SetDefault(0);
    L.Boolean("ScrollSynch", ScrollSynch).SetDefault(0);
    Enum(L, "ScrollType", {"ssNormal", "ssFlat", "ssEncarta"}, this, &TExStringGrid::ScrollType,
         &TExStringGrid::SetScrollType)
        .SetDefault(ssNormal);
    // The default is asked of the system while the list is built, so it depends on the machine.
    // Where a scroll bar is 17 pixels wide, a ScrollWidth of 17 equals the default and one of 20
    // is written.
    Int(L, "ScrollWidth", this, &TExStringGrid::ScrollWidth, &TExStringGrid::SetScrollWidth)
        .SetDefault(platform::GetSystemMetrics(platform::SM_CXVSCROLL));
    platform::published::Col(L, "SelectionColor", this, &TExStringGrid::SelectionColor, &TExStringGrid::SetSelectionColor)
        .SetDefault(0x00EACAB6);
    Bool(L, "SelectionRectangle", this, &TExStringGrid::SelectionRectangle, &TExStringGrid::SetSelectionRectangle)
        .SetDefault(0);
    Bool(L, "SelectionResizer", this, &TExStringGrid::SelectionResizer, &TExStringGrid::SetSelectionResizer)
        .SetDefault(0);
    L.Boolean("SelectionRTFKeep", SelectionRTFKeep).SetDefault(0);
    platform::published::Col(L, "SelectionTextColor", this, &TExStringGrid::SelectionTextColor, &TExStringGrid::SetSelectionTextColor)
        .SetDefault(platform::clBlack);
    Bool(L, "ShowSelection", this, &TExStringGrid::ShowSelection, &TExStringGrid::SetShowSelection).SetDefault(1);
    L.Object("SizeWhileTyping", [this] { return &SizeWhileTyping; });
    L.Boolean("SizeWithForm", SizeWithForm).SetDefault(0);
    L.Object("SortSettings", [this] { return &SortSettings(); });
    platform::published::Col(L, "URLColor", this, &TExStringGrid::URLColor, &TExStringGrid::SetURLColor).SetDefault(0x00FF0000);
    L.Boolean("URLEdit", URLEdit).SetDefault(0);
    Bool(L, "URLFull", this, &TExStringGrid::URLFull, &TExStringGrid::SetURLFull).SetDefault(0);
    Bool(L, "URLShow", this, &TExStringGrid::URLShow, &TExStringGrid::SetURLShow).SetDefault(0);
    Enum(L, "VAlignment", {"vtaTop", "vtaCenter", "vtaBottom"}, this, &TExStringGrid::VAlignment,
         &TExStringGrid::SetVAlignment)
        .SetDefault(vtaTop);
    Bool(L, "WordWrap", this, &TExStringGrid::WordWrap, &TExStringGrid::SetWordWrap).SetDefault(1);
    // Version is given only the result of GetVersion and no setter, so a version found in a form
    // has no way into the grid from here.
    Version(L, GetVersion());
    // These properties belong to the platform's control classes and are picked by name, which
    // brings their accessors and defaults along. A property of the base classes that is not named
    // here is not added by this call.
    platform::PublishProperties(L, *this, {"Align", "Anchors", "BiDiMode", "BorderStyle", "Color", "Constraints",
                                           "Ctl3D", "Cursor", "DragCursor", "DragKind", "DragMode", "Enabled",
                                           "FixedColor", "Font", "Options", "ParentBiDiMode", "ParentColor",
                                           "ParentCtl3D", "ParentFont", "ParentShowHint", "PopupMenu", "ScrollBars",
                                           "ShowHint", "TabOrder", "TabStop", "Visible"});
    // Find is used without a test for null, so a name looked up here has to be in the list above.
    // A grid takes part in tabbing from the start, so it is False that gets written.
    L.Find("TabStop")->SetDefault(1);
    // The base grid draws the focused cell selected.
    L.Find("Options")->SetDefault(platform::goFixedVertLine | platform::goFixedHorzLine | platform::goVertLine |
                                  platform::goHorzLine | platform::goRangeSelect | platform::goDrawFocusSelected);
    // Replaces only the setter of the entry the platform supplied: the value is still read the
    // platform's way, but setting it goes through the grid's SetScrollBarsEx.
    L.Find("ScrollBars")->SetOrd = [this](std::int64_t v) { SetScrollBarsEx(platform::TScrollStyle(v)); };
}

// ---------------------------------------------------------------- wide and flat editors

void TGrdUniEdit::GetPublished(TPropertyList& L)
{
    TCustomUNIEdit::GetPublished(L);
    platform::PublishEditProperties(L, *this);
    // PublishEditProperties has added a Text of its own. It is taken out before the wide one goes
    // in, so the name occurs once and characters outside the narrow code page are not lost. Taking
    // it out afterwards could remove the wrong entry.
    L.Take("Text");
    L.WideString("Text", [this] { return Text(); }, [this](const WideString& v) { SetText(v); });
}

namespace {

// What the two flat combo boxes publish beside their items, text and version.
template <class C>
void FlatComboSettings(TPropertyList& L, C* c)
{
    // Being a template, this works for both combo classes without a common base: each has to offer
    // the members used here. The lambdas copy the pointer c, not the control, so they act on the
    // live control as long as it exists.
    L.Boolean("AutoFocus", c->AutoFocus).SetDefault(0);
    // The default is the system's scroll bar width plus 4, so 21 where the scroll bar is 17 wide.
    // It follows the machine the list is built on.
    L.Integer("ButtonWidth", [c] { return std::int64_t(c->ButtonWidth()); },
              [c](std::int64_t v) { c->SetButtonWidth(int(v)); })
        .SetDefault(platform::GetSystemMetrics(platform::SM_CXVSCROLL) + 4);
    // Style and DropDownCount are added one at a time, which places them among the control's own
    // settings and not in the group further down.
    platform::PublishProperty(L, *c, "Style");
    // Flat has to come before Ctl3D, which is added further down. Its setter changes Ctl3D, so if
    // it were read later it would overwrite a Ctl3D that the form had stored.
    L.Boolean("Flat", [c] { return c->Flat(); }, [c](bool v) { c->SetFlat(v); }).SetDefault(1);
    L.Boolean("Etched", [c] { return c->Etched(); }, [c](bool v) { c->SetEtched(v); }).SetDefault(0);
    L.Boolean("FocusBorder", c->FocusBorder).SetDefault(0);
    platform::PublishProperty(L, *c, "DropDownCount");
    L.Integer("DropWidth", [c] { return std::int64_t(c->DropWidth()); }, [c](std::int64_t v) { c->SetDropWidth(int(v)); })
        .SetDefault(0);
    platform::PublishProperties(L, *c, {"ItemHeight", "MaxLength", "Sorted", "Anchors", "BiDiMode", "Color",
                                        "Constraints", "Ctl3D", "DragCursor", "DragKind", "DragMode", "Enabled", "Font",
                                        "ImeMode", "ImeName", "ParentBiDiMode", "ParentColor", "ParentCtl3D",
                                        "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "TabOrder", "TabStop",
                                        "Visible"});
    L.Find("TabStop")->SetDefault(1);
    // Flat sets Ctl3D to its opposite: Ctl3D is written where it differs from that.
    TPropInfo* ctl3D = L.Find("Ctl3D");
    // The default inherited with Ctl3D has to go, because the value to leave out is not fixed but
    // depends on Flat. If it stayed, a value equal to it could be skipped although the test below
    // asks for it.
    ctl3D->Default.reset();
    // Traced: with Flat True, Ctl3D is normally False; the two differ and nothing is written. If
    // Ctl3D was then set to True, both are True and it is stored. With Flat False, it is a Ctl3D
    // of False that is stored.
    ctl3D->SetStored([c] { return c->Ctl3D() == c->Flat(); });
}

}  // namespace

void TGRDComboBox::GetPublished(TPropertyList& L)
{
    TGRDCustomCombo::GetPublished(L);
    FlatComboSettings(L, this);
    // The items come before ItemIndex, because an index can only select an item that is already
    // there. They also follow the shared settings, so Style and Sorted are known when the items
    // arrive.
    platform::PublishProperties(L, *this, {"Items", "ItemIndex", "Text"});
    // Inside this class the plain name Version stands for the function that gives the value passed
    // here, so the helper that adds the property is called by its full name.
    platform::published::Version(L, Version());
}

void TGRDUniComboBox::GetPublished(TPropertyList& L)
{
    TGRDUniCustomCombo::GetPublished(L);
    FlatComboSettings(L, this);
    // The wide combo publishes its items as an object of its own, not through the platform's list
    // of names, and again ahead of ItemIndex.
    L.Object("Items", [this] { return &Items(); });
    platform::PublishProperty(L, *this, "ItemIndex");
    // Text is published as a wide string, so it is left out of the names taken from the platform.
    // Unlike in TGrdUniEdit there is no narrow Text to remove first, since the shared settings do
    // not add one.
    L.WideString("Text", [this] { return Text(); }, [this](const WideString& v) { SetText(v); });
}

// ---------------------------------------------------------------- edits with a button

namespace {

// A width in pixels read from a stream: what lies outside a control's widths is refused.
std::function<void(std::int64_t)> PixelsWithin(std::function<void(int)> set)
{
    // The setter is captured by value, so the returned function owns its copy and stays usable
    // after PixelsWithin has returned. What that setter itself captured, the control, still has to
    // be alive.
    return [set](std::int64_t v) {
        // Both limits are allowed: 0 and 1000000 pass, -1 and 1000001 throw. The test is made on
        // the 64-bit value, before narrowing: 4294967297 would become 1 as an int and look like a
        // proper width. Since the throw comes before the setter, the control keeps the width it
        // had.
        if (v < 0 || v > 1000000) throw platform::EReadError("Invalid property value");
        set(int(v));
    };
}

}  // namespace

void TGrdEditBtn::GetPublished(TPropertyList& L)
{
    TCustomEdit::GetPublished(L);
    platform::PublishEditProperties(L, *this);
    // A new edit shows "0": that is not written, an empty text is.
    L.Find("Text")->SetStored([this] { return Text() != "0"; });
    // No default is set for the button width, so no particular width is treated as the one to
    // leave out. The range check applies to setting only.
    L.Integer("ButtonWidth", [this] { return std::int64_t(ButtonWidth()); },
              PixelsWithin([this](int v) { SetButtonWidth(v); }));
    L.Boolean("EditorEnabled", EditorEnabled).SetDefault(1);
    // Glyph returns a pointer here, where the glyphs of the option objects are returned by
    // reference, so no address is taken. The cast gives the type an object property is handed over
    // as.
    L.Object("Glyph", [this] { return static_cast<platform::TPersistent*>(Glyph()); });
    // This entry and the two after it are given no default, so no starting value for them is
    // promised here. Adding one calls for a look at what the constructor sets.
    Bool(L, "IsWinXP", this, &TGrdEditBtn::IsWinXP, &TGrdEditBtn::SetIsWinXP);
    Str(L, "ButtonCaption", this, &TGrdEditBtn::ButtonCaption, &TGrdEditBtn::SetButtonCaption);
    Bool(L, "RightAlign", this, &TGrdEditBtn::RightAlign, &TGrdEditBtn::SetRightAlign);
}

void TGrdUnitEditBtn::GetPublished(TPropertyList& L)
{
    // Everything of the plain button edit comes along, including the stored test on Text and the
    // range check on ButtonWidth. Only the unit entries are new.
    TGrdEditBtn::GetPublished(L);
    Str(L, "UnitID", this, &TGrdUnitEditBtn::UnitID, &TGrdUnitEditBtn::SetUnitID);
    L.Strings("Units", [this] { return static_cast<base::TStrings*>(&Units()); });
    // The space for the unit has the same limits as the button width, 0 to 1000000 pixels, and a
    // value outside them stops the read with the same error.
    L.Integer("UnitSpace", [this] { return std::int64_t(UnitSpace()); },
              PixelsWithin([this](int v) { SetUnitSpace(v); }));
}

// A form names its controls by class, and a reader can only create classes it knows. A new
// component class that forms should hold has to be added to this list; option objects are not in
// it, since their owners create them.
void RegisterClasses()
{
    platform::RegisterComponentClasses<TExStringGrid, TExGridUndoRedo, TExStringGridCheck, TCapitalCheck, TGrdUniEdit,
                                       TGRDComboBox, TGRDUniComboBox, TGrdSpinEdit, TExMaskSpinEdit,
                                       TExTimerSpeedButton, TGrdEditBtn, TGrdUnitEditBtn>();
}

// The constructor of this object receives RegisterClasses during static initialisation, so no
// caller has to remember it. Objects in one source file are set up from top to bottom, which makes
// kPrintPositions ready by then. The order between source files is not fixed, so RegisterClasses
// should not count on global objects elsewhere.
const platform::TRegisterAtStart registrar(RegisterClasses);

}  // namespace grid
