/*
 * Groups the grid's settings into small persistent objects, some of which repaint the grid when
 * they are set. The repainting groups share a base that holds a plain pointer to the control;
 * their setters write the field and then invalidate the control, in that order. Other groups
 * consist of plain fields that cause no repaint, or reach the grid through a callback or an owner
 * pointer. Bitmaps belong to their group, are made in its constructor and are handed out by
 * reference. The column filters form a collection whose items are looked up by column number.
 */
#pragma once
// The grid's option objects: each is made and owned by the grid and invalidates it where
// a change shows. Plain fields are settings that are only read when they are needed.
#include <functional>
#include "base/Extent.h"
#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/Streaming.h"
#include "platform/Types.h"
#include "widgets/grid/GridTypes.h"

namespace base {
class TStringList;
}
namespace platform {
class TDropTarget;
// A forward declaration is enough for references and smart pointers here, but destroying a
// unique_ptr needs the full type. That is why the classes that hold bitmaps declare their
// destructors here and define them in the source file.
class TBitmap;
class TControl;
class TFont;
}

namespace grid {

// A setting that repaints the grid when it changes.
class TGridOption : public platform::TPersistent {
public:
    // AGrid may be null: Changed tests it before use.
    explicit TGridOption(platform::TControl* AGrid) : grid_(AGrid) {}
    // Copies the published settings of another option of the same class.
    void Assign(const platform::TPersistent& source) override;
    // Callers must expect null when the option was made without a grid.
    platform::TControl* Grid() const { return grid_; }

protected:
    // Const because it touches the control and no field of the option, which lets the const
    // ChangedIfActive call it.
    void Changed() const;
    // Stores without comparing, so setting an equal value repaints too; setters that want to avoid
    // this compare first. T is deduced from both arguments, so the value must have exactly the
    // type of the field.
    template <class T>
    void Store(T& field, const T& v)
    {
        field = v;
        Changed();
    }

private:
    // Not owned; the control must still exist whenever a setter that repaints is called.
    platform::TControl* grid_;
};

enum TBackGroundDisplay { bdTile, bdFixed };
enum TBackGroundCells { bcNormal, bcFixed, bcAll };

// Every setter here repaints, whether or not the value differs, since all of them end in Changed.
class TBackGround : public TGridOption {
public:
    explicit TBackGround(platform::TControl* AGrid);
    ~TBackGround() override;
    int Top() const { return top_; }
    void SetTop(int v) { Store(top_, v); }
    int Left() const { return left_; }
    void SetLeft(int v) { Store(left_, v); }
    TBackGroundDisplay Display() const { return display_; }
    void SetDisplay(TBackGroundDisplay v) { Store(display_, v); }
    // Gives write access to the owned bitmap even from a const object. Drawing into it does not
    // pass through Changed, whereas SetBitmap copies a picture and repaints.
    platform::TBitmap& Bitmap() const { return *bitmap_; }
    void SetBitmap(const platform::TBitmap& b);
    TBackGroundCells Cells() const { return cells_; }
    void SetCells(TBackGroundCells v) { Store(cells_, v); }
    void GetPublished(platform::TPropertyList& L) override;

private:
    int top_ = 0, left_ = 0;
    TBackGroundDisplay display_ = bdTile;
    // Filled by the constructor and kept for the object's whole life, which Bitmap() relies on
    // when it dereferences it.
    std::unique_ptr<platform::TBitmap> bitmap_;
    TBackGroundCells cells_ = bcNormal;
};

// Alternating row colours: PrimaryLength rows of one colour, SecondaryLength of the other.
class TBands : public TGridOption {
public:
    using TGridOption::TGridOption;
    bool Active() const { return active_; }
    // Repaints in both directions, because switching the bands off must also remove them from the
    // screen. The colour and length setters repaint only while the bands are on.
    void SetActive(bool v) { Store(active_, v); }
    platform::TColor PrimaryColor() const { return primaryColor_; }
    void SetPrimaryColor(platform::TColor v);
    int PrimaryLength() const { return primaryLength_; }
    void SetPrimaryLength(int v);
    platform::TColor SecondaryColor() const { return secondaryColor_; }
    void SetSecondaryColor(platform::TColor v);
    int SecondaryLength() const { return secondaryLength_; }
    void SetSecondaryLength(int v);
    // Length of one full cycle, a primary run followed by a secondary one. It is worked out on
    // each call, so it cannot fall out of step with the two lengths.
    int TotalLength() const { return base::SumExtent(primaryLength_, secondaryLength_); }
    // A plain field: changing it leaves the screen alone.
    bool Print = false;
    void GetPublished(platform::TPropertyList& L) override;

private:
    // Common end of the colour and length setters, called after the field is written.
    void ChangedIfActive() const;
    bool active_ = false;
    platform::TColor primaryColor_ = platform::clInfoBk, secondaryColor_ = platform::clWindow;
    int primaryLength_ = 1, secondaryLength_ = 1;
};

enum TControlStyle { csClassic, csFlat, csWinXP, csBevel, csStudio, csGlyph, csTheme };

// The look of the controls drawn in cells.
class TControlLook : public TGridOption {
public:
    explicit TControlLook(platform::TControl* AGrid);
    ~TControlLook() override;
    platform::TColor Color() const { return color_; }
    void SetColor(platform::TColor v) { Store(color_, v); }
    platform::TColor CommentColor() const { return commentColor_; }
    void SetCommentColor(platform::TColor v) { Store(commentColor_, v); }
    // The slot numbers 0 to 3 in these getters must match those passed to SetGlyph by the setters
    // below, or a glyph would be stored under one name and read under another.
    platform::TBitmap& CheckedGlyph() const { return *glyphs_[0]; }
    platform::TBitmap& UnCheckedGlyph() const { return *glyphs_[1]; }
    platform::TBitmap& RadioOnGlyph() const { return *glyphs_[2]; }
    platform::TBitmap& RadioOffGlyph() const { return *glyphs_[3]; }
    void SetCheckedGlyph(const platform::TBitmap& b) { SetGlyph(0, b); }
    void SetUnCheckedGlyph(const platform::TBitmap& b) { SetGlyph(1, b); }
    void SetRadioOnGlyph(const platform::TBitmap& b) { SetGlyph(2, b); }
    void SetRadioOffGlyph(const platform::TBitmap& b) { SetGlyph(3, b); }
    int CheckSize() const { return checkSize_; }
    // Writes the field that CheckSize() returns, although the two names differ.
    void SetCheckBoxSize(int v) { Store(checkSize_, v); }
    int RadioSize() const { return radioSize_; }
    void SetRadioSize(int v) { Store(radioSize_, v); }
    TControlStyle ControlStyle() const { return controlStyle_; }
    void SetControlStyle(TControlStyle v) { Store(controlStyle_, v); }
    bool DropDownAlwaysVisible() const { return dropDownAlwaysVisible_; }
    void SetDropDownAlwaysVisible(bool v) { Store(dropDownAlwaysVisible_, v); }
    bool FlatButton() const { return flatButton_; }
    void SetFlatButton(bool v) { Store(flatButton_, v); }
    bool NoDisabledCheckRadioLook() const { return noDisabledCheckRadioLook_; }
    void SetNoDisabledCheckRadioLook(bool v) { Store(noDisabledCheckRadioLook_, v); }
    bool NoDisabledButtonLook() const { return noDisabledButtonLook_; }
    void SetNoDisabledButtonLook(bool v) { Store(noDisabledButtonLook_, v); }
    int ProgressMarginX() const { return progressMarginX_; }
    void SetProgressMarginX(int v) { Store(progressMarginX_, v); }
    int ProgressMarginY() const { return progressMarginY_; }
    void SetProgressMarginY(int v) { Store(progressMarginY_, v); }
    bool ProgressXP() const { return progressXP_; }
    void SetProgressXP(bool v) { Store(progressXP_, v); }
    void GetPublished(platform::TPropertyList& L) override;

private:
    // Shared route of the four glyph setters: copies into slot i, then repaints. i must be 0 to 3.
    void SetGlyph(int i, const platform::TBitmap& b);
    platform::TColor color_ = platform::clBlack, commentColor_ = platform::clRed;
    // In order: checked, unchecked, radio on, radio off. The constructor fills all four.
    std::unique_ptr<platform::TBitmap> glyphs_[4];
    int checkSize_ = 15, radioSize_ = 10;
    TControlStyle controlStyle_ = csWinXP;
    bool dropDownAlwaysVisible_ = false, flatButton_ = false, noDisabledCheckRadioLook_ = false,
         noDisabledButtonLook_ = false;
    int progressMarginX_ = 2, progressMarginY_ = 2;
    bool progressXP_ = false;
};

enum TSortBlankPosition { blFirst, blLast };
enum TSortDirection { sdAscending, sdDescending };

// Only SetShow repaints; the other settings are plain fields or, like Row, are stored without
// touching the screen. A change to them shows only when something else repaints or sorts the grid.
class TSortSettings : public TGridOption {
public:
    // The grid's fixed-row count, which bounds Row.
    TSortSettings(platform::TControl* AGrid, std::function<int()> fixedRows);
    ~TSortSettings() override;
    bool AutoSortForGrouping = true, AutoColumnMerge = false;
    int Column = 0;
    bool Show() const { return show_; }
    void SetShow(bool v);
    bool IndexShow = false;
    platform::TColor IndexColor = platform::clYellow;
    bool Full = true, SingleColumn = false, IgnoreBlanks = false;
    TSortBlankPosition BlankPos = blFirst;
    bool AutoFormat = true;
    TSortDirection Direction = sdAscending, InitSortDirection = sdAscending;
    // UpGlyph() and DownGlyph() forward to this pair, so both spellings give the same bitmap
    // object.
    platform::TBitmap& GetUpGlyph() const { return *glyphs_[0]; }
    platform::TBitmap& GetDownGlyph() const { return *glyphs_[1]; }
    platform::TBitmap& UpGlyph() const { return GetUpGlyph(); }
    platform::TBitmap& DownGlyph() const { return GetDownGlyph(); }
    platform::TBitmap& IndexUpGlyph() const { return *glyphs_[2]; }
    platform::TBitmap& IndexDownGlyph() const { return *glyphs_[3]; }
    bool FixedCols = false, NormalCellsOnly = false, UndoSort = false;
    // Starts at 0 without being checked; the bound against the fixed rows is applied only when
    // SetSortRow is called, not when the grid later loses fixed rows.
    int Row() const { return row_; }
    // Refuses a row that is not a fixed row: "Sort row should be smaller than number of fixed rows".
    void SetSortRow(int v);
    void GetPublished(platform::TPropertyList& L) override;

private:
    // May be empty, in which case SetSortRow accepts a row without comparing it. Otherwise
    // whatever it captures must live as long as it can be called.
    std::function<int()> fixedRows_;
    bool show_ = false;
    int row_ = 0;
    // In order: up, down, index up, index down. The getters above depend on this order.
    std::unique_ptr<platform::TBitmap> glyphs_[4];
};

// Holds no grid pointer and has no setters, so changing a colour or a switch here does not repaint
// by itself.
class TGrouping : public platform::TPersistent {
public:
    void Assign(const platform::TPersistent& source) override;
    void GetPublished(platform::TPropertyList& L) override;
    platform::TColor HeaderColor = platform::clNone, HeaderColorTo = platform::clNone,
                     HeaderTextColor = platform::clNone;
    bool MergeHeader = false, MergeSummary = false, Summary = false;
    platform::TColor SummaryColor = platform::clNone, SummaryColorTo = platform::clNone,
                     SummaryTextColor = platform::clNone;
};

enum TFilterOperation { foSHORT, foNONE, foAND, foXOR, foOR };

// One column's filter condition. A fresh item has Column 0, so until another number is set
// GetColFilter(0) will find it.
class TFilterData : public platform::TCollectionItem {
public:
    void Assign(const platform::TPersistent& source) override;
    void GetPublished(platform::TPropertyList& L) override;
    short Column = 0;
    std::string Condition;
    bool CaseSensitive = true;
    std::string Prefix, Suffix;
    TFilterOperation Operation = foSHORT;
};

// The list of filter items. It keeps the control only to hand it back through GetOwner; adding or
// changing items does not invalidate it.
class TFilter : public platform::TCollection {
public:
    explicit TFilter(platform::TControl* AGrid)
        : TCollection([] { return new TFilterData; }), grid_(AGrid)
    {
    }
    platform::TControl* GetOwner() const { return grid_; }
    // The cast holds because the factory given to the base constructor makes nothing but
    // TFilterData. The result refers to the item in the list, so writing to it edits the filter
    // directly.
    TFilterData& Add() { return *static_cast<TFilterData*>(TCollection::Add()); }
    TFilterData& Insert(int) { return Add(); }  // appends: the position is not used
    // EListError "List index out of bounds (n)" outside the list.
    TFilterData& Items(int Index) const;
    // Items checks the index first, so a bad one raises before anything is copied. The item itself
    // stays in place and only its settings are replaced.
    void SetItem(int Index, const TFilterData& Value) { Items(Index).Assign(Value); }
    // The first item of the column; one is added when there is none.
    TFilterData& GetColFilter(int Col);

private:
    platform::TControl* grid_;
};

// Hears of cell changes once it is registered with a grid.
class TGridChangeNotifier : public platform::TComponent {
public:
    using platform::TComponent::TComponent;
    // Does nothing by default, so a derived class overrides it only if it wants the news; the cast
    // to void keeps the unused parameter from raising a warning.
    virtual void CellsChanged(const platform::TRect& R) { (void)R; }
};

enum TFooterStyle { fsFixedLastRow, fsColumnPreview, fsCustomPreview };

// Mixes two kinds of setting: those with a setter repaint when their value really changes, while
// Color, NodeColor and ExpandOne are plain fields that do not.
class TCellNode : public TGridOption {
public:
    explicit TCellNode(platform::TControl* AGrid);
    ~TCellNode() override;
    enum TNodeType { cnFlat, cn3D, cnGlyph, cnLeaf, cnXP };
    platform::TColor Color = 0x00C0C0C0;
    TNodeType NodeType() const { return nodeType_; }
    void SetNodeType(TNodeType v);
    platform::TColor NodeColor = platform::clBlack;
    // There is no setter for the two glyphs; they are changed through these references, which does
    // not call Changed.
    platform::TBitmap& ExpandGlyph() const { return *expand_; }
    platform::TBitmap& ContractGlyph() const { return *contract_; }
    bool ExpandOne = false;
    bool ShowTree() const { return showTree_; }
    void SetShowTree(bool v);
    bool ShowTreeFull() const { return showTreeFull_; }
    void SetShowTreeFull(bool v);
    int NodeIndent() const { return nodeIndent_; }
    void SetNodeIndent(int v);
    platform::TColor TreeColor() const { return treeColor_; }
    void SetTreeColor(platform::TColor v);
    void GetPublished(platform::TPropertyList& L) override;

private:
    // Compares before storing, unlike Store alone. On a fresh object SetNodeIndent(12) does
    // nothing, since 12 is the default, while SetNodeIndent(16) stores and repaints.
    template <class T>
    void Update(T& f, const T& v)
    {
        if (f != v) Store(f, v);
    }
    TNodeType nodeType_ = cnXP;
    std::unique_ptr<platform::TBitmap> expand_, contract_;
    bool showTree_ = true, showTreeFull_ = true;
    int nodeIndent_ = 12;
    platform::TColor treeColor_ = 0x00C0C0C0;
};

// Two plain switches, both off at first; setting them triggers nothing.
class TSizeWhileTyping : public platform::TPersistent {
public:
    void Assign(const platform::TPersistent& source) override;
    void GetPublished(platform::TPropertyList& L) override;
    bool Height = false, Width = false;
};

enum TGridFixedCellEdit { fceNone, fceDblClick, fceLeftClick, fceRightClick };

// Plain fields without side effects. Every switch starts off and both edit modes start at fceNone,
// so mouse behaviour beyond the basics has to be asked for.
class TMouseActions : public platform::TPersistent {
public:
    void Assign(const platform::TPersistent& source) override;
    void GetPublished(platform::TPropertyList& L) override;
    bool ColSelect = false, RowSelect = false, AllSelect = false, DirectEdit = false, DirectComboDrop = false,
         DirectDateDrop = false, DisjunctRowSelect = false, DisjunctColSelect = false, AllColumnSize = false,
         AllRowSize = false, CaretPositioning = false, SizeFixedCol = false, DisjunctCellSelect = false;
    TGridFixedCellEdit FixedRowsEdit = fceNone, FixedColsEdit = fceNone;
    bool RangeSelectAndEdit = false, NoAutoRangeScroll = false, PreciseCheckBoxCheck = false,
         CheckAllCheck = false, NodeAllExpandContract = false, MoveRowOnNodeClick = false,
         RowSelectPersistent = false, SelectOnRigthClick = false;
};

enum TColumnSizeLocation { clRegistry, clIniFile };

// Knows the grid only through the callback, so it can restretch a column without depending on the
// grid's class. Only Stretch has a setter; changing StretchColumn does not run the callback.
class TColumnSize : public platform::TPersistent {
public:
    // onStretch stretches the grid's StretchColumn (when the grid has a parent).
    explicit TColumnSize(std::function<void()> onStretch) : onStretch_(std::move(onStretch)) {}
    void Assign(const platform::TPersistent& source) override;
    void GetPublished(platform::TPropertyList& L) override;
    bool Save = false;
    std::string Key, Section;
    bool Stretch() const { return stretch_; }
    // Runs the callback on every call, even with an unchanged value, so repeating SetStretch(true)
    // is a way to stretch again after StretchColumn was changed.
    void SetStretch(bool v);
    int StretchColumn = -1;
    bool SynchWithGrid = false;
    TColumnSizeLocation Location = clRegistry;

private:
    // May be empty; SetStretch tests it before the call.
    std::function<void()> onStretch_;
    bool stretch_ = false;
};

enum TAdvanceDirection { adLeftRight, adTopBottom };
enum TInsertPosition { pInsertBefore, pInsertAfter };
enum THomeEndAction { heFirstLastColumn, heFirstLastRow };

// Plain fields, most of them off. On from the start are clipboard growth of columns and rows,
// copying of HTML tags, EditSelectAll, SkipFixedCells and AllowCtrlEnter, so code that turns off a
// default must name these.
class TNavigation : public platform::TPersistent {
public:
    void Assign(const platform::TPersistent& source) override;
    void GetPublished(platform::TPropertyList& L) override;
    bool AllowInsertRow = false, AllowDeleteRow = false, AdvanceOnEnter = false, AdvanceInsert = false,
         AutoGotoWhenSorted = false, AutoGotoIncremental = false, AutoComboDropSize = false,
         AllowClipboardShortCuts = false, AllowRTFClipboard = false, AllowSmartClipboard = false,
         AllowClipboardAlways = false, AllowClipboardColGrow = true, AllowClipboardRowGrow = true,
         CopyHTMLTagsToClipboard = true;
    TAdvanceDirection AdvanceDirection = adLeftRight;
    bool AdvanceAuto = false, CursorWalkEditor = false, MoveRowOnSort = false, ImproveMaskSel = false,
         AlwaysEdit = false;
    TInsertPosition InsertPosition = pInsertBefore;
    bool LineFeedOnEnter = false;
    THomeEndAction HomeEndKey = heFirstLastColumn;
    bool KeepHorizScroll = false, AllowFmtClipboard = false, TabToNextAtEnd = false, EditSelectAll = true;
    TAdvanceDirection TabAdvanceDirection = adLeftRight;
    bool SkipFixedCells = true, AllowCtrlEnter = true, AppendOnArrowDown = false;
};

// Plain values with no link to the grid, so changing them neither repaints nor writes anything.
// ColWidths starts empty.
class THTMLSettings : public platform::TPersistent {
public:
    void Assign(const platform::TPersistent& source) override;
    void GetPublished(platform::TPropertyList& L) override;
    bool AutoPreview = false, ConvertSpecialChars = false, NonBreakingText = false, SaveColor = true,
         SaveFonts = true;
    std::string FooterFile, HeaderFile;
    int BorderSize = 1, CellSpacing = 0, CellPadding = 0;
    std::string TableStyle, PrefixTag, SuffixTag;
    int Width = 100;
    std::vector<int> ColWidths;
    bool XHTML = false;
};

class TExStringGrid;
class TGridDropTarget;

// How the grid drags its cells, rows and columns and takes drops (from the program's
// own windows).
class TDragDropSettings : public platform::TPersistent {
public:
    // The owner is kept as a plain pointer and is not owned.
    explicit TDragDropSettings(TExStringGrid* AOwner) : owner_(AOwner) {}
    void Assign(const platform::TPersistent& source) override;
    void GetPublished(platform::TPropertyList& L) override;
    ~TDragDropSettings();
    // A copy would share the drop target and repeat the registered flag of the original, so
    // copying is ruled out; settings are carried over with Assign.
    TDragDropSettings(const TDragDropSettings&) = delete;
    TDragDropSettings& operator=(const TDragDropSettings&) = delete;
    bool OleAcceptFiles = true, OleAcceptText = true, OleCopyAlways = false;
    // Kept apart from registered_, so the setting and the state given by Registered() are two
    // separate values.
    bool OleDropTarget() const { return dropTarget_; }
    // Registers the grid's window as a drop target, or revokes it.
    void SetOleDropTarget(bool Value);
    bool OleDropSource = false, OleEntireRows = false, OleInsertRows = false, OleRemoveRows = false;
    bool OleDropRTF() const { return dropRTF_; }
    // Sets the rich-text switch of every grid.
    void SetOleDropRTF(bool Value);
    bool OleColumnDragDrop = false;
    bool Registered() const { return registered_; }
    // The registered target (nullptr before the grid was first made one).
    platform::TDropTarget* DropTarget() const;

private:
    TExStringGrid* owner_;
    bool dropTarget_ = false, dropRTF_ = false, registered_ = false;
    // Shared ownership: the target lives on after this object for as long as another holder keeps
    // it.
    std::shared_ptr<TGridDropTarget> target_;
};

}  // namespace grid
