#pragma once
// The grid component: typed cells, real and display indices with hidden rows and
// columns, row and column operations, option objects and the per-cell query hooks.
// Cells(c, r) takes a real column and a real row; the store is addressed with a real
// column and a display row (GetCellEx, Ints, Floats, ...).
//
// Map of TExStringGrid below: its sections ("// ---- ...") in order. Which source file
// holds which part is in this folder's README (Units).
//   option objects; published settings and their setters
//   counts; version; cells by real index; per-cell attributes; typed cells; counts and
//     widths over real columns; sorted rows and column order; controls on cells
//   headers, merged columns, marks; repainting and selections
//   index mapping, hiding, moving; rows and columns; sizing
//   updates and change notices; per-cell queries
//   painting; cell graphics; node rows
//   aggregates, selection text, numbering, sizing, swaps; scroll bars, sizing zones, footer
//   grouping by a column
//   text files; HTML and XML; the grid text file and stream; column widths and order kept
//   printing and print preview
//   sorting, filtering and finding; clipboard
//   in-place editing, editing keys and cell validation (the state: GridEditState.h)
//   mouse buttons and clicks in cells, the fill drag, intelli-pan; mouse: hover, disjunct
//     cells, whole rows and columns, sizing and moving
//   in-cell editor controls, editor links and the fixed-cell editor
//   cell hints; dragging and drops; rich-text cells
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/DateTime.h"
#include "platform/Streaming.h"
#include "widgets/grid/BaseGrid.h"
#include "widgets/grid/CellGraphic.h"
#include "widgets/grid/ExGridEvents.h"
#include "widgets/grid/ExObj.h"
#include "widgets/grid/GridCellStore.h"
#include "widgets/grid/GridEditLink.h"
#include "widgets/grid/GridEditState.h"
#include "widgets/grid/GridEditorsFwd.h"
#include "widgets/grid/GridIndexMap.h"
#include "widgets/grid/GridMouseState.h"
#include "widgets/grid/GridOptions.h"
#include "widgets/grid/GridPrintJob.h"
#include "widgets/grid/GridSortState.h"
#include "widgets/grid/GridViewState.h"
#include "widgets/grid/GridWindows.h"
#include "widgets/grid/PrintSettings.h"

namespace base {
class TStrings;
class TStringList;
}

namespace html {
struct HTMLDrawParams;
struct HTMLDrawResult;
class TPictureContainer;
class THTMLPictureCache;
}

namespace platform {
class TComboBox;
class TMaskEdit;
class TCustomRichEdit;
class THintWindow;
class TPicture;
class TIcon;
class TImageList;
}

namespace grid {

// Whether date and time cells get the date picker; without it they open no editor.
extern bool DatePickerSupported;

class TExStringGrid;
class TFloatingFooter;
class THTMLHintWindow;
class TExGridUndoRedo;
class TExStringGridCheck;
class TExRichEdit;

enum TGridLook { glStandard, glSoft, glClassic, glStudio, glXP, glListView };
enum TGridImportState { isImportStart, isImportNewRow, isImportDone, isImportSelRow };
enum TClipOperation { coCut, coCopy };

class TExStringGrid : public TBaseGrid, public TExGridEvents, public TGridFileOptions {
public:
    explicit TExStringGrid(platform::TComponent* AOwner);
    ~TExStringGrid() override;

    // ---- option objects
    TBands& Bands() const { return *bands_; }
    TBackGround& BackGround() const { return *background_; }
    TControlLook& ControlLook() const { return *controlLook_; }
    TSortSettings& SortSettings() const { return *sortSettings_; }
    TFilter& Filter() const { return *filter_; }
    TCellNode& CellNode() const { return *cellNode_; }
    TColumnSize& ColumnSize() const { return *columnSize_; }
    TFloatingFooter& FloatingFooter() const { return *floatingFooter_; }
    TGrouping Grouping;
    TSizeWhileTyping SizeWhileTyping;
    TMouseActions MouseActions;
    TNavigation Navigation;
    TDragDropSettings DragDropSettings{this};
    platform::TFont& FixedFont() const { return *fixedFont_; }
    void SetFixedFont(const platform::TFont& f);
    platform::TFont& ActiveCellFont() const { return *activeCellFont_; }
    void SetActiveCellFont(const platform::TFont& f);

    // ---- published settings
    bool AutoNumAlign = false, EnhTextSize = false, SizeWithForm = false;
    bool EnhRowColMove = true, EnableWheel = true, EnableHTML = true, IntelliZoom = true;
    bool Multilinecells = false, EnableBlink = false;
    bool HintShowCells = false, HintShowLargeText = false, HintShowSizing = false;
    bool HideFocusRect = false, FixedAsButtons = false, AnchorHint = false;
    bool EditWithTags = false, ExcelStyleDecimalSeparator = false;
    bool HTMLHint = false, URLEdit = false;
    bool ScrollSynch = false, Lookup = false;
    bool LookupCaseSensitive = false, LookupHistory = false;
    platform::TColor HintColor = platform::clInfoBk;
    platform::TColor SelectionColorTo = platform::clNone;
    std::string FloatFormat = "%.2f";
    // Settings with one way in: read here, written through the setter, which stores and
    // repaints (some do more).
    platform::TColor ActiveCellColor() const { return activeCellColor_; }
    platform::TColor ActiveCellColorTo() const { return activeCellColorTo_; }
    bool ActiveCellShow() const { return activeCellShow_; }
    bool ShowSelection() const { return showSelection_; }
    bool Flat() const { return flat_; }
    bool ScrollProportional() const { return scrollProportional_; }
    bool SelectionRectangle() const { return selectionRectangle_; }
    bool SelectionResizer() const { return selectionResizer_; }
    bool AutoSize() const { return autoSize_; }
    bool AutoThemeAdapt() const { return autoThemeAdapt_; }
    bool Hovering() const { return hovering_; }
    bool URLShow() const { return urlShow_; }
    bool URLFull() const { return urlFull_; }
    bool IntegralHeight() const { return integralHeight_; }
    int MaxEditLength() const { return maxEditLength_; }
    platform::TColor SelectionColor() const { return selectionColor_; }
    platform::TColor SelectionTextColor() const { return selectionTextColor_; }
    platform::TColor URLColor() const { return urlColor_; }
    TVAlignment VAlignment() const { return vAlignment_; }
    TGridLook Look() const { return look_; }
    const platform::TPoint& XYOffset() const { return xyOffset_; }
    void SetAutoThemeAdapt(bool v);       // true adapts the colours at once
    void SetAutoSizeP(bool v);            // true sizes the columns to their contents
    void SetMaxEditLength(int v);         // also the open text editor's limit; no repaint
    void SetSelectionColor(platform::TColor v);
    void SetSelectionTextColor(platform::TColor v);
    void SetSelectionRectangle(bool v);
    void SetSelectionResizer(bool v);
    void SetShowSelection(bool v);
    void SetActiveCellShow(bool v);
    void SetActiveCellColor(platform::TColor v);
    void SetActiveCellColorTo(platform::TColor v);
    void SetHovering(bool v) { hovering_ = v; }
    void SetFlat(bool v);
    void SetIntegralHeight(bool v);       // refits the height to whole rows at once
    void SetVAlignment(TVAlignment v);    // no repaint inside BeginUpdate
    void SetLook(TGridLook v);            // also the floating footer
    void SetURLShow(bool v);
    void SetURLFull(bool v);              // URLFull and URLColor repaint only while URLShow
    void SetURLColor(platform::TColor v);
    void SetXYOffset(platform::TPoint APoint);  // the text margins inside cells
private:
    platform::TColor activeCellColor_ = platform::clGray, activeCellColorTo_ = platform::clNone;
    bool activeCellShow_ = false, showSelection_ = true, flat_ = false, selectionRectangle_ = false;
    bool scrollProportional_ = false;
    bool selectionResizer_ = false, autoSize_ = false, autoThemeAdapt_ = false, hovering_ = false;
    bool urlShow_ = false, urlFull_ = false, integralHeight_ = false;
    int askedHeight_ = 0;  // the height SetBounds was last asked for, before the integral fit
    int maxEditLength_ = 0;
    platform::TColor selectionColor_ = 0x00EACAB6, selectionTextColor_ = platform::clBlack;
    platform::TColor urlColor_ = 0x00FF0000;
    TVAlignment vAlignment_ = vtaTop;
    TGridLook look_ = glXP;
    platform::TPoint xyOffset_{2, 2};
public:
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    int FixedFooters() const { return fixed_.fixedFooters; }
    void SetFixedFooters(int v);
    int FixedRightCols() const { return fixed_.fixedRightCols; }
    void SetFixedRightCols(int v);
    bool FixedRowAlways() const { return fixed_.fixedRowAlways; }
    void SetFixedRowAlways(bool v) { fixed_.fixedRowAlways = v; }
    bool FixedColAlways() const { return fixed_.fixedColAlways; }
    void SetFixedColAlways(bool v) { fixed_.fixedColAlways = v; }
    char PasswordChar = '*';
    platform::TColor GradFrom() const { return gradFrom_; }
    platform::TColor GradTo() const { return gradTo_; }
    void SetStudioGradFrom(platform::TColor c);
    void SetStudioGradTo(platform::TColor c);

    // ---- counts (the platform's, with the fixed-always rules)
    int GetRowCountEx() const { return RowCount(); }
    void SetRowCountEx(int v);
    // Rows cut at the end take their nodes and summary marks along.
    void SetRowCount(int v)
    {
        if (v < RowCount()) DropRowRecords(std::max(v, 1), RowCount() - 1);
        SetRowCountEx(v);
    }
    int GetColCountEx() const { return ColCount(); }
    void SetColCountEx(int v);
    void SetColCount(int v) { SetColCountEx(v); }
    int GetFixedRowsEx() const;
    // The fixed rows and columns the grid was given, also those hidden ones push out of the
    // platform grid for a while.
    int OwnFixedRows() const { return std::max(TBaseGrid::FixedRows(), fixed_.fixedRowsHidden); }
    int OwnFixedCols() const { return std::max(TBaseGrid::FixedCols(), fixed_.fixedColsHidden); }
    void SetFixedRowsEx(int v);
    int FixedRows() const { return GetFixedRowsEx(); }
    void SetFixedRows(int v) { SetFixedRowsEx(v); }
    int GetFixedColsEx() const;
    void SetFixedColsEx(int v);
    int FixedCols() const { return GetFixedColsEx(); }
    void SetFixedCols(int v) { SetFixedColsEx(v); }
    int GetDefRowHeightEx() const { return TBaseGrid::DefaultRowHeight(); }
    // Also the floating footer's height.
    void SetDefRowHeightEx(int v);
    int DefaultRowHeight() const { return GetDefRowHeightEx(); }
    void SetDefaultRowHeight(int v) { SetDefRowHeightEx(v); }
    // Stored only: applying it to the fixed rows is a design-time act, and the grid has no
    // design mode.
    int GetFixedRowHeight() const { return fixed_.fixedRowHeight; }
    void SetFixedRowHeight(int v) { fixed_.fixedRowHeight = v; }
    int FixedRowHeight() const { return GetFixedRowHeight(); }
    // The width of column 0. Writing it widens the fixed columns only at design time, so at
    // run time it leaves the widths as they are.
    int GetFixedColWidth() const { return ColWidths(0); }
    void SetFixedColWidth(int v) { (void)v; }
    int FixedColWidth() const { return GetFixedColWidth(); }
    int StoreColCount() const override { return ColCount() + NumHiddenColumns(); }

    // ---- version
    virtual int GetVersionNr() const { return 0x02080702; }
    // Read as a form holds them: the counts before the fixed rows and columns they bound.
    void GetPublished(platform::TPropertyList& L) override;
    virtual std::string GetVersionString() const;
    std::string GetVersion() const;

    // ---- cells by real index
    std::string Cells(int ACol, int ARow) { return GetCellsEx(ACol, ARow); }
    void SetCells(int ACol, int ARow, const std::string& Value) { SetCellsEx(ACol, ARow, Value); }
    std::string GetCellsEx(int ACol, int ARow);
    void SetCellsEx(int ACol, int ARow, const std::string& Value);
    base::TStringList* HiddenRow(int ARow) const;
    platform::TObject* GetObjectsEx(int ACol, int ARow) const;
    void SetObjectsEx(int ACol, int ARow, platform::TObject* AObject);
    std::u16string GetWideCells(int ACol, int ARow);
    void SetWideCells(int ACol, int ARow, const std::u16string& Value);
    std::u16string WideCells(int ACol, int ARow) { return GetWideCells(ACol, ARow); }
    virtual std::string GetCurrentCell();
    virtual void SetCurrentCell(const std::string& Value);
    std::string GetStrippedCell(int ACol, int ARow);
    std::string GetEditText(int ACol, int ARow) override;
    // A cell text as an editor shows it: wide text on the 8-bit page, without its tags
    // unless EditWithTags.
    std::string EditTextOf(std::string s) const;
    void SetEditText(int ACol, int ARow, const std::string& Value) override;

    // ---- per-cell attributes (real column, display row)
    platform::TColor GetColors(int ACol, int ARow) const;
    void SetColors(int ACol, int ARow, platform::TColor v);
    platform::TColor GetColorsTo(int ACol, int ARow) const;
    void SetColorsTo(int ACol, int ARow, platform::TColor v);
    platform::TColor GetFontColors(int ACol, int ARow) const;
    void SetFontColors(int ACol, int ARow, platform::TColor v);
    platform::TFontStyles GetFontStyles(int ACol, int ARow) const;
    void SetFontStyles(int ACol, int ARow, platform::TFontStyles v);
    std::string GetFontNames(int ACol, int ARow) const;
    void SetFontNames(int ACol, int ARow, const std::string& v);
    int GetFontSizes(int ACol, int ARow) const;
    void SetFontSizes(int ACol, int ARow, int v);
    platform::TAlignment GetAlignments(int ACol, int ARow) const;
    void SetAlignments(int ACol, int ARow, platform::TAlignment v);
    bool GetReadOnly(int ACol, int ARow);
    void SetReadOnly(int ACol, int ARow, bool v);
    void SetRowColor(int ARow, platform::TColor AColor);
    void SetRowFontColor(int ARow, platform::TColor AColor);

    // ---- typed cells (real column, display row); errors are EExGridError
    void SetInts(int ACol, int ARow, int Value);
    int GetInts(int ACol, int ARow);
    void SetFloats(int ACol, int ARow, double Value);
    double GetFloats(int ACol, int ARow);
    void SetAllFloats(int ACol, int ARow, double Value);
    double GetAllFloats(int ACol, int ARow);
    void SetDates(int ACol, int ARow, base::TDateTime Value);
    base::TDateTime GetDates(int ACol, int ARow);
    void SetTimes(int ACol, int ARow, base::TDateTime Value);
    base::TDateTime GetTimes(int ACol, int ARow);
    std::string GetCtrlVal(int ACol, int ARow, const std::string& ControlID);
    void SetCtrlVal(int ACol, int ARow, const std::string& ControlID, const std::string& Value);
    bool AllowNegativeDates = true;
    // printf with one floating conversion only (flags, width, precision; "%%" allowed) and
    // the user's decimal separator; any other format raises EExGridError.
    static std::string FormatFloatCell(const std::string& fmt, double v);
    // The texts SetFloats and SetDates store for a value.
    std::string FloatCellText(double Value) const { return FormatFloatCell(FloatFormat, Value); }
    std::string DateCellText(base::TDateTime Value) const;

    // ---- counts and widths over real columns
    int GetAllColCount() const { return ColCount() + NumHiddenColumns(); }
    int GetAllRowCount() const { return RowsHeld() + NumHiddenRows(); }
    // The display rows that hold a real row: none when every row is hidden, though the
    // platform grid keeps one.
    int RowsHeld() const { return fixed_.noRowShown ? 0 : RowCount(); }
    // The shown columns' count after columns are hidden or shown again.
    void SetShownColCount(int n);
    int GetAllColWidths(int ACol) const;
    void SetAllColWidths(int ACol, int AWidth);

    // ---- sorted rows and column order
    // The sort cross-reference (row i shows original row entry i) and the sort keys.
    const TIntList& SortIndexList() const { return sort_.sortIndex; }
    void SetSortIndexList(const std::vector<int>& Rows);
    const TSortIndexList& SortIndexes() const { return sort_.sortKeys; }
    void SetSortIndexes(const TSortIndexList& Keys);
    int SortedRowIndex(int ARow) const;
    int UnSortedRowIndex(int ARow) const;
    std::string GetUnSortedCell(int ACol, int ARow);
    void SetUnSortedCell(int ACol, int ARow, const std::string& Value);
    const TIntList& ColumnOrder() const { return sort_.columnOrder; }
    void SetColumnOrder();
    void ResetColumnOrder();
    void ColumnMoved(int FromIndex, int ToIndex) override;

    // ---- controls on cells (real column, real row)
    platform::TControl* GetCellControls(int ACol, int ARow) const;
    void SetCellControls(int ACol, int ARow, platform::TControl* AControl);
    void CellControlsUpdate();
    int CellControlCount() const { return indexMap_.Placed().Count(); }

    // ---- headers, merged columns, marks
    base::TStringList& ColumnHeaders() const { return *columnHeaders_; }
    void SetColumnHeaders(const base::TStrings& v);
    void ClearColumnHeaders();
    void ShowColumnHeaders();
    base::TStringList& RowHeaders() const { return *rowHeaders_; }
    void SetRowHeaders(const base::TStrings& v);
    // Empties column 0 when there are fixed columns.
    void ClearRowHeaders();
    void ShowRowHeaders();
    base::TStringList& LookupItems() const { return *lookupItems_; }
    void SetLookupItems(const base::TStrings* v);
    // Writing the merged columns re-applies the merge.
    const TIntList& MergedColumns() const { return mergedColumns_; }
    void SetMergedColumns(const std::vector<int>& Cols);
    void ApplyColumnMerge();
    void UndoColumnMerge();
    std::string HilightText(bool DoCase, const std::string& Text, const std::string& HiText) const;
    std::string UnHilightText(const std::string& Text) const;
    std::string MarkText(bool DoCase, const std::string& Text, const std::string& HiText) const;
    std::string UnMarkText(const std::string& Text) const;
    void MarkCells(const std::string& Text, const std::string& Tag, bool DoCase, int FromCol, int FromRow, int ToCol,
                   int ToRow);
    void UnMarkCells(const std::string& Tag, int FromCol, int FromRow, int ToCol, int ToRow);
    void HilightInCell(bool DoCase, int ACol, int ARow, const std::string& Text);
    void HilightInCol(bool DoFixed, bool DoCase, int ACol, const std::string& Text);
    void HilightInRow(bool DoFixed, bool DoCase, int ARow, const std::string& Text);
    void HilightInGrid(bool DoFixed, bool DoCase, const std::string& Text);
    void UnHilightInCell(int ACol, int ARow);
    void UnHilightInCol(bool DoFixed, int ACol);
    void UnHilightInRow(bool DoFixed, int ARow);
    void UnHilightInGrid(bool DoFixed);
    void MarkInCell(bool DoCase, int ACol, int ARow, const std::string& Text);
    void MarkInCol(bool DoFixed, bool DoCase, int ACol, const std::string& Text);
    void MarkInRow(bool DoFixed, bool DoCase, int ARow, const std::string& Text);
    void MarkInGrid(bool DoFixed, bool DoCase, const std::string& Text);
    void UnMarkInCell(int ACol, int ARow);
    void UnMarkInCol(bool DoFixed, int ACol);
    void UnMarkInRow(bool DoFixed, int ARow);
    void UnMarkInGrid(bool DoFixed);
    // Pictures that <IMG> tags of cells name (not owned); forgotten when it is freed.
    html::TPictureContainer* PictureContainer() const { return pictureContainer_; }
    void SetPictureContainer(html::TPictureContainer* c);
    // Pictures <IMG> tags load from addresses; the grid owns them.
    html::THTMLPictureCache* PictureCache() const { return pictureCache_.get(); }
    // What a cell's HTML text is drawn and hit-tested with: the grid's images, pictures and
    // link colour and a shadow offset of 1; the caller sets the rectangle and what else differs.
    html::HTMLDrawParams HTMLCellParams(platform::TCanvas* Canvas, std::string_view Text) const;
    // The checker (not owned) that corrects or marks cell texts; forgotten when it is freed.
    TExStringGridCheck* CellChecker() const { return cellChecker_; }
    void SetCellChecker(TExStringGridCheck* c);
    bool CheckCell(int ACol, int ARow);
    bool CheckCells(int FromCol, int FromRow, int ToCol, int ToRow);
    bool CheckCol(bool DoFixed, int ACol);
    bool CheckRow(bool DoFixed, int ARow);
    bool CheckGrid(bool DoFixed);
    void Notification(platform::TComponent* AComponent, TOperation Operation) override;
    void TextFill(bool DoFixed, const std::string& Text);
    void RandomFill(bool DoFixed, int Max);
    void LinearFill(bool DoFixed);
    int GetPrintColWidth(int ACol) const;
    // Columns (rows) of all cells or of the normal cells, first and last.
    platform::TPoint ColSpan(bool DoFixed) const;
    platform::TPoint RowSpan(bool DoFixed) const;
    platform::TRect ColRect(bool DoFixed, int ACol) const;
    platform::TRect RowRect(bool DoFixed, int ARow) const;
    platform::TRect GridRect(bool DoFixed) const;
    int GetPrintColOffset(int ACol) const;

    // ---- repainting and selections
    void RepaintCell(int ACol, int ARow) override;
    void RepaintRect(const platform::TRect& R);
    void RepaintRow(int ARow);
    void RepaintCol(int ACol);
    void SelectRows(int ARow, int Count);
    void SelectCols(int ACol, int Count);
    void SelectRange(int FromCol, int ToCol, int FromRow, int ToRow);
    // Marks live in the index map by real row. GetRowSelect and SetRowSelect take a real row
    // while marks are persistent, else a display row: RowMark gives that index of a display
    // row, MarkedRealRow the real row of such an index.
    int RowMark(int ARow) const { return MouseActions.RowSelectPersistent ? RemapRowInv(ARow) : ARow; }
    int MarkedRealRow(int AIndex) const { return MouseActions.RowSelectPersistent ? AIndex : RemapRowInv(AIndex); }
    // The mark of a display row.
    bool RowMarked(int ARow) const { return indexMap_.Marked(RemapRowInv(ARow)); }
    bool GetRowSelect(int ARow);
    void SetRowSelect(int ARow, bool Selected);
    bool GetColSelect(int ACol);
    void SetColSelect(int ACol, bool Selected);
    void ClearRowSelect();
    void ClearColSelect();
    int GetRowSelectCount() const;
    int GetColSelectCount() const;
    void SelectToRowSelect(bool Replace);
    void SelectToColSelect(bool Replace);

    // ---- index mapping, hiding, moving
    int RemapRow(int ARow) const;
    // The display row of a shown real row; -1 for a hidden one.
    int ShownRow(int ARow) const { return IsHiddenRow(ARow) ? -1 : RemapRow(ARow); }
    int RemapRowInv(int ARow) const;
    int RemapCol(int ACol) const;
    int RemapColInv(int ACol) const;
    int StoreCol(int ACol) const override { return RemapCol(ACol); }
    int ShownCol(int ACol) const override { return RemapColInv(ACol); }
    int RealRowIndex(int ARow) const { return RemapRowInv(ARow); }
    int DisplRowIndex(int ARow) const { return RemapRow(ARow); }
    int RealColIndex(int ACol) const { return RemapCol(ACol); }
    int DisplColIndex(int ACol) const { return RemapColInv(ACol); }
    int GetRealCol() const { return RemapCol(Col()); }
    int GetRealRow() const { return RemapRowInv(Row()); }
    bool IsHiddenColumn(int ACol) const;
    bool IsHiddenRow(int ARow) const;
    int NumHiddenColumns() const { return indexMap_.HiddenColCount(); }
    int NumHiddenRows() const { return indexMap_.HiddenRowCount(); }
    bool GetVisibleCol(int ACol) const;
    void SetVisibleCol(int ACol, bool Visible);
    int GetRowEx() const { return Row(); }
    void SetRowEx(int ARow);
    void HideColumn(int ACol) { HideColumns(ACol, ACol); }
    void HideColumns(int FromCol, int ToCol);
    void UnHideColumn(int ACol) { UnHideColumns(ACol, ACol); }
    void UnHideColumns(int FromCol, int ToCol);
    void UnHideColumnsAll();
    void HideRow(int ARow) { HideRows(ARow, ARow); }
    void HideRows(int FromRow, int ToRow);
    void HideRowsEx(int FromRow, int ToRow);
    void HideRowList(const TIntList& List);
    void UnHideRow(int ARow);
    void UnHideRows(int FromRow, int ToRow);
    void UnHideRowsAll();
    void UnHideRowList();
    void HideSelection();
    void UnHideSelection();
    bool SelectionHidden() const { return selectionHidden_; }
    void ScrollInView(int ACol, int ARow);
    void MoveColumn(int FromIndex, int ToIndex) override;
    void MoveRow(int FromIndex, int ToIndex) override;
    int GetSaveStartCol() const;
    int GetSaveStartRow() const;
    int GetSaveEndCol() const;
    int GetSaveEndRow() const;
    int GetSaveColCount() const;
    int GetSaveRowCount() const;

    // ---- rows and columns
    virtual void InsertRows(int ARow, int Count);
    void AddRow();
    virtual void InsertCols(int ACol, int Count);
    void AddColumn() { InsertCols(ColCount(), 1); }
    virtual void RemoveRows(int ARow, int Count);
    virtual void RemoveRowsInternal(int ARow, int Count);
    virtual void RemoveRowsEx(int ARow, int Count);
    void IRemoveRows(int ARow, int Count, bool AdjustHidden);
    virtual void RemoveCols(int ACol, int Count);
    void MergeCols(int ACol1, int ACol2);
    void RemoveDuplicates(int ACol, bool CaseFlag);
    void RemoveSelectedRows();
    void RemoveUnSelectedRows();
    void HideSelectedRows();
    void HideUnSelectedRows();
    virtual void ClearRect(int ACol1, int ARow1, int ACol2, int ARow2);
    void ClearRows(int ARow, int Count);
    void ClearCols(int ACol, int Count);
    void ClearNormalRows(int ARow, int Count);
    void ClearNormalCols(int ACol, int Count);
    void ClearNormalCells();
    void Clear();
    void ClearSelection();
    void MergeColumnCells(int ACol, bool First);
    void MergeRowCells(int ARow, bool First);
    void SplitColumnCells(int ACol);
    void SplitRowCells(int ARow);
    void SplitAllCells();
    bool IsWideCell(int ACol, int ARow);
    bool IsCell(const std::string& Text, int& ACol, int& ARow) const;

    // ---- sizing
    // With ColumnSize.Stretch: column ACol (-1: the last) takes the rest of the client width.
    void StretchColumn(int ACol);
    void StretchRightColumn() { StretchColumn(-1); }
    void ColWidthsChanged() override;
    void Invalidate() override;

    // ---- updates and change notices
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }
    void StartUpdate() { ++updateCount_; }
    void ResetUpdate() { updateCount_ = 0; }
    bool GetLockFlag() const { return updateCount_ > 0; }
    void SetLockFlag(bool Value) { Value ? BeginUpdate() : EndUpdate(); }
    virtual void CellsChanged(const platform::TRect& R);
    virtual void CellsLoaded() {}
    // A cell whose value the footer may total changed: its column's footer is recalculated.
    virtual void UpdateCell(int ACol, int ARow) { (void)ARow, CalcFooter(ACol); }
    // The column header list changed; ShowColumnHeaders follows.
    virtual void UpdateColHeaders() {}
    // Change events of the header lists, the fonts and the merged columns.
    void ColHeaderChanged();
    void RowHeaderChanged() { ShowRowHeaders(); }
    void FixedFontChanged() { Invalidate(); }
    void MergedColumnsChanged();
    // Whether a row may be inserted at ARow (OnCanInsertRow) or added at the end (OnCanAddRow).
    virtual bool QueryInsertRow(int ARow)
    {
        bool can = true;
        if (OnCanInsertRow) OnCanInsertRow(this, ARow, can);
        return can;
    }
    virtual bool QueryAddRow()
    {
        bool can = true;
        if (OnCanAddRow) OnCanAddRow(this, can);
        return can;
    }
    virtual void CalcFooter(int ACol) { DoCalcFooter(ACol); }
    virtual void UpdateFooter();
    // The canvas of the floating footer's panel.
    platform::TCanvas* GetFooterCanvas() const;
    // One more normal row at the end, above the fixed footers.
    virtual void DoAppendRow() { InsertRows(RowCount() - FixedFooters(), 1); }
    void RegisterNotifier(TGridChangeNotifier* ANotifier);
    void UnRegisterNotifier(TGridChangeNotifier* ANotifier);
    virtual void SelectionChanged(int ALeft, int ATop, int ARight, int ABottom);

    // ---- per-cell queries
    virtual void GetCellHint(int ACol, int ARow, std::string& Hint);
    virtual void GetCellColor(int ACol, int ARow, platform::TGridDrawState State, platform::TBrush& ABrush,
                              platform::TFont& AFont);
    virtual void GetCellPrintColor(int ACol, int ARow, platform::TGridDrawState State, platform::TBrush& ABrush,
                                   platform::TFont& AFont);
    virtual void GetCellBorder(int ACol, int ARow, platform::TPen& APen, TCellBorders& Borders);
    virtual void GetCellPrintBorder(int ACol, int ARow, platform::TPen& APen, TCellBorders& Borders);
    virtual void GetCellAlign(int ACol, int ARow, platform::TAlignment& HAlign, TVAlignment& VAlign);
    virtual void GetColFormat(int ACol, TSortStyle& AStyle, std::string& APrefix, std::string& ASuffix);
    virtual void GetCellEditor(int ACol, int ARow, TEditorType& AEditor);
    virtual void GetCellFixed(int ACol, int ARow, bool& IsFixed);
    virtual void GetCellReadOnly(int ACol, int ARow, bool& CanEdit);
    virtual void GetCellPassword(int ACol, int ARow, bool& IsPassword);
    virtual bool HasCombo(int ACol, int ARow);
    virtual std::string GetCheckTrue(int ACol, int ARow);
    virtual std::string GetCheckFalse(int ACol, int ARow);
    virtual bool GetFilter(int ACol) { (void)ACol; return false; }
    bool IsFixed(int ACol, int ARow) override;
    // The keys stay inside the normal cells: left of the fixed right columns, above the footers.
    platform::TGridCoord LastKeyCell() const override
    {
        return {fixed_.NormalColEnd(ColCount()) - 1, fixed_.NormalRowEnd(RowCount()) - 1};
    }
    std::string CheckTrueText = "Y", CheckFalseText = "N";

    platform::TNotifyEvent OnResize;

    void Resize() override;
    // After the form has set the properties: headers shown, sizing limits set.
    void Loaded() override;
    // The floating footer's panel goes off the grid again where a refused read put it there.
    std::function<void()> KeepBeyondSettings() override;
    void LoadingChanged(bool loading) override
    {
        TBaseGrid::LoadingChanged(loading);
        themed_.LoadingChanged(loading);
    }

    // ---- painting (display column, display row)
    void GetVisualProperties(int ACol, int ARow, platform::TGridDrawState& State, bool Print, bool Select, bool Remap,
                             platform::TBrush& ABrush, platform::TColor& AColorTo, platform::TFont& AFont,
                             platform::TAlignment& HAlign, TVAlignment& VAlign, bool& AWordWrap) override;
    void DrawGridCell(platform::TCanvas* Canvas, int ACol, int ARow, platform::TRect ARect,
                      platform::TGridDrawState AState) override;
    // DrawGridCell with SelectionText in place of SelectionTextColor for this cell.
    void DrawGridCellAs(platform::TCanvas* Canvas, int ACol, int ARow, platform::TRect ARect,
                        platform::TGridDrawState AState, platform::TColor SelectionText);
    void Paint() override;
    // Real column, display row: horizontal and vertical alignment of a cell.
    void GetCellAlignment(int ACol, int ARow, platform::TAlignment& HAlign, TVAlignment& VAlign);
    virtual std::string GetFormattedCell(int ACol, int ARow);
    virtual void CalcCell(int ACol, int ARow, std::string& Text) { (void)ACol; (void)ARow; (void)Text; }
    virtual std::string SaveCell(int ACol, int ARow);
    virtual void LoadCell(int ACol, int ARow, const std::string& Text) { SetCellEx(ACol, ARow, Text); }
    // The size the content of a cell needs (real column, display row); a rotated cell's
    // turned by its angle.
    platform::TSize GetCellTextSize(int ACol, int ARow, bool WordWrapWidth);
    // User text (names from a file) made safe to place inside a mini-HTML cell.
    static std::string FixMarkup(const std::string& Text);
    bool IsSelected(int ACol, int ARow) const;
    // Drawn at the left of the current row's cell in real column 0 (with fixed columns).
    platform::TBitmap& RowIndicator() const { return *rowIndicator_; }
    platform::TBitmap& GetRowIndicator() const { return *rowIndicator_; }
    void SetRowIndicator(const platform::TBitmap& b);

    // ---- cell graphics (real column, display row)
    TCellGraphic* CreateCellGraphic(int ACol, int ARow);
    virtual TCellGraphic* GetCellGraphic(int ACol, int ARow) const;
    virtual TCellType GetCellType(int ACol, int ARow) const;
    bool FreeCellGraphic(int ACol, int ARow);
    bool RemoveCellGraphic(int ACol, int ARow, TCellType CellType);
    void AddCheckBox(int ACol, int ARow, bool State, bool Data);
    bool GetCheckBoxState(int ACol, int ARow, bool& State);
    bool SetCheckBoxState(int ACol, int ARow, bool State);
    // The value is the cell's integer text, in per cent.
    void AddProgress(int ACol, int ARow, platform::TColor FGColor, platform::TColor BKColor);
    void AddProgressPie(int ACol, int ARow, platform::TColor Color, int Value);
    void AddComment(int ACol, int ARow, const std::string& Comment);
    platform::TSize GetCellGraphicSize(int ACol, int ARow);
    // The cell's graphic: its size, whether the cell's text is drawn with it, and its
    // alignment. Without a graphic: 0 x 0, text drawn, left and top.
    void GetGraphicDetails(int ACol, int ARow, int& W, int& H, bool& DrawText, TCellHAlign& HA, TCellVAlign& VA);
    // The size a graphic takes on the page: bitmaps, icons and buttons at their own size,
    // pictures fitted into CellWidth x CellHeight and divided by Factor.
    virtual platform::TSize GetPrintGraphicSize(int ACol, int ARow, int CellWidth, int CellHeight, double Factor);
    void AddBitmap(int ACol, int ARow, platform::TBitmap* ABitmap, bool Transparent, TCellHAlign HAlign,
                   TCellVAlign VAlign);
    // A bitmap the cell owns.
    platform::TBitmap* CreateBitmap(int ACol, int ARow, bool Transparent, TCellHAlign HAlign, TCellVAlign VAlign);
    platform::TBitmap* GetBitmap(int ACol, int ARow) const;
    bool RemoveBitmap(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctBitmap); }
    void AddPicture(int ACol, int ARow, platform::TPicture* APicture, bool Transparent, TStretchMode Mode,
                    int Padding, TCellHAlign HAlign, TCellVAlign VAlign);
    platform::TPicture* CreatePicture(int ACol, int ARow, bool Transparent, TStretchMode Mode, int Padding,
                                      TCellHAlign HAlign, TCellVAlign VAlign);
    void AddFilePicture(int ACol, int ARow, TFilePicture* APicture, bool Transparent, TStretchMode Mode,
                        int Padding, TCellHAlign HAlign, TCellVAlign VAlign);
    // A file picture the cell owns.
    TFilePicture* CreateFilePicture(int ACol, int ARow, bool Transparent, TStretchMode Mode, int Padding,
                                    TCellHAlign HAlign, TCellVAlign VAlign);
    TFilePicture* GetFilePicture(int ACol, int ARow) const;
    platform::TPicture* GetPicture(int ACol, int ARow) const;
    bool RemovePicture(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctPicture); }
    bool RemoveFilePicture(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctFilePicture); }
    // Icons: the caller's, or one the cell owns.
    void AddIcon(int ACol, int ARow, platform::TIcon* AIcon, TCellHAlign HAlign, TCellVAlign VAlign);
    platform::TIcon* CreateIcon(int ACol, int ARow, TCellHAlign HAlign, TCellVAlign VAlign);
    platform::TIcon* GetIcon(int ACol, int ARow) const;
    bool RemoveIcon(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctIcon); }
    // Images of GridImages; nothing happens while the grid has no image list.
    void AddImageIdx(int ACol, int ARow, int Index, TCellHAlign HAlign, TCellVAlign VAlign);
    bool GetImageIdx(int ACol, int ARow, int& Index) const;
    bool RemoveImageIdx(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctImageList); }
    // The image shown is the cell's integer value plus Offset.
    void AddDataImage(int ACol, int ARow, int Offset, TCellHAlign HAlign, TCellVAlign VAlign);
    bool RemoveDataImage(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctDataImage); }
    bool HasDataImage(int ACol, int ARow) const;
    // Several images: Direction 0 side by side, else one above the other. The cell owns
    // the (empty) index list; its changes repaint the cell.
    void AddMultiImage(int ACol, int ARow, int Direction, TCellHAlign HAlign, TCellVAlign VAlign);
    bool RemoveMultiImage(int ACol, int ARow);
    TIntList* GetCellImages(int ACol, int ARow) const;
    void MultiImageChanged(TIntList* Sender, int ACol, int ARow);
    // The image list of image cells, <IMG src="idx:n"> and the drag image (not owned);
    // forgotten when it is freed.
    platform::TImageList* GridImages() const { return gridImages_; }
    void SetImages(platform::TImageList* Value);
    // A radio group: Direction 0 one item per line, else side by side; Index -1 takes the
    // selection from the cell text. AddRadio keeps the caller's list, CreateRadio owns one.
    void AddRadio(int ACol, int ARow, int Direction, int Index, base::TStrings* Items);
    base::TStrings* CreateRadio(int ACol, int ARow, int Direction, int Index);
    bool GetRadioIdx(int ACol, int ARow, int& Index) const;
    bool SetRadioIdx(int ACol, int ARow, int Index);
    base::TStrings* GetRadioStrings(int ACol, int ARow) const;
    bool IsRadio(int ACol, int ARow) const;
    bool ToggleRadio(int ACol, int ARow, bool FromUser);
    bool RemoveRadio(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctRadio); }
    void AddProgressEx(int ACol, int ARow, platform::TColor Color, platform::TColor TextColor,
                       platform::TColor BackColor, platform::TColor BackTextColor);
    void SetProgressPie(int ACol, int ARow, int Value);
    void AddColorComment(int ACol, int ARow, const std::string& Comment, platform::TColor Color);
    bool IsComment(int ACol, int ARow, std::string& Comment) const;
    void AddRotated(int ACol, int ARow, int Angle, const std::string& Text);
    void SetRotated(int ACol, int ARow, int Angle);
    bool IsRotated(int ACol, int ARow, int& Angle) const;
    void AddMarker(int ACol, int ARow, int ErrPos, int ErrLen);
    void RemoveMarker(int ACol, int ARow);
    void GetMarker(int ACol, int ARow, int& ErrPos, int& ErrLen) const;
    void AddButton(int ACol, int ARow, int AWidth, int AHeight, const std::string& Caption, TCellHAlign HAlign,
                   TCellVAlign VAlign);
    // A button with a glyph drawn left of its caption: the caller's glyph, or one the cell owns.
    void AddBitButton(int ACol, int ARow, int AWidth, int AHeight, const std::string& Caption,
                      platform::TBitmap* Glyph, TCellHAlign HAlign, TCellVAlign VAlign);
    platform::TBitmap* CreateBitButton(int ACol, int ARow, int AWidth, int AHeight, const std::string& Caption,
                                       TCellHAlign HAlign, TCellVAlign VAlign);
    void SetButtonText(int ACol, int ARow, const std::string& Text);  // display column
    void PushButton(int ACol, int ARow, bool Pushed);                 // display column
    bool HasButton(int ACol, int ARow) const;
    bool HasCheckBox(int ACol, int ARow) const;
    bool HasDataCheckBox(int ACol, int ARow) const;
    bool HasStaticEdit(int ACol, int ARow) const;
    bool RemoveCheckBox(int ACol, int ARow);
    bool RemoveButton(int ACol, int ARow);
    bool RemoveProgress(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctProgress); }
    bool RemoveProgressPie(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctProgressPie); }
    bool RemoveComment(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctComment); }
    bool RemoveRotated(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctRotated); }
    void CheckAll(int ACol);
    void UnCheckAll(int ACol);
    virtual bool ToggleCheck(int ACol, int ARow, bool FromUser);
    bool ToggleCheckBox(int ACol, int ARow) { return ToggleCheck(ACol, ARow, false); }
    // Display column; the whole cell unless MouseActions.PreciseCheckBoxCheck.
    bool IsInCheckBox(int ACol, int ARow, int X, int Y);

    // ---- node rows (AddNode, RemoveNode, ExpandNode, ContractNode take real rows)
    bool HasNodes() override;
    int NodeIndent(int ARow) override;
    void AddNode(int ARow, int Span);
    void AddSummary(int ARow);
    void RemoveNode(int ARow);
    void RemoveAllNodes();
    bool IsNode(int ARow) const;
    bool IsSummary(int ARow) const;
    bool GetNodeState(int ARow) const;  // true while contracted
    void SetNodeState(int ARow, bool Contracted);
    int GetNodeSpan(int ARow) const;
    void SetNodeSpan(int ARow, int Span);
    int GetNodeLevel(int ARow) const;
    void ExpandNode(int ARow);
    void ContractNode(int ARow);
    void ExpandAll();
    void ContractAll();
    int GetParentRow(int ARow) const;
    // A row added under (removed from) a node, the spans of its nodes following (real rows).
    void InsertChildRow(int ARow);
    void RemoveChildRow(int ARow);
    int GetNodeSpanType(int ARow) const;
    bool InNodeRect(int ARow, int X) const;

    // ---- aggregates, selection text, numbering, sizing, swaps
    double ColumnSum(int ACol, int FromRow, int ToRow);
    double ColumnAvg(int ACol, int FromRow, int ToRow);
    double ColumnMin(int ACol, int FromRow, int ToRow);
    double ColumnMax(int ACol, int FromRow, int ToRow);
    double RowSum(int ARow, int FromCol, int ToCol);
    double RowAvg(int ARow, int FromCol, int ToCol);
    double RowMin(int ARow, int FromCol, int ToCol);
    double RowMax(int ARow, int FromCol, int ToCol);
    std::string SelectedText();
    void AutoNumberCol(int ACol);
    void AutoNumberRow(int ARow);
    void SizeToWidth(int ACol, bool OnlyGrow);
    void SizeToHeight(int ARow, bool OnlyGrow);
    void SizeToLines(int ARow, int Lines, int Space);
    void AutoSizeCol(int ACol) { SizeToWidth(ACol, onlyGrow_); }
    void AutoSizeRow(int ARow) { SizeToHeight(ARow, onlyGrow_); }
    void AutoSizeColumns(bool DoFixedCols, int Space);
    void AutoSizeRows(bool DoFixedRows, int Space);
    void SwapColumns(int ACol1, int ACol2);
    // The sort's row swap: counted, kept in the pre-sort order, row marks and the followed row moved along.
    virtual void SortSwapRows(int ARow1, int ARow2);
    int SwapCount() const { return sort_.swapCount; }
    const TIntList& PreSortOrder() const { return sort_.preSortOrder; }
    void SwapRows(int ARow1, int ARow2);
    int MinColWidth = 0, MaxColWidth = 0, MinRowHeight = 0, MaxRowHeight = 0;
    virtual void UpdateAutoColSize(int ACol, int& AWidth);
    // A column sized by the mouse; both hooks raise OnUpdateColumnSize.
    virtual void UpdateColSize(int ACol, int& AWidth);

    // ---- scroll bars, sizing zones, footer
    // Proportional thumbs (with ScrollProportional): the bars' page follows the part in view.
    void UpdateHScroller() { UpdateScroller(false); }
    void UpdateVScroller() { UpdateScroller(true); }
    void UpdateScroller(bool vertical);
    // Off: the thumbs return to the grid's own scale; flat bars kept only for a flat ScrollType.
    void SetScrollProportional(bool v);
    // Which bars the grid has; flat bars follow.
    void SetScrollBarsEx(platform::TScrollStyle v);
    platform::TScrollStyle GetScrollBarsEx() const { return ScrollBars(); }
    bool InSizeZone(int X, int Y);
    virtual void DoCalcFooter(int ACol);
    void FloatFooterUpdate() override;
    void TopLeftChanged() override;
    // With ScrollSynch the view follows a dragged thumb; the footer follows the columns.
    void WMHScroll(platform::TWMHScroll& m) override;
    void WMVScroll(platform::TWMVScroll& m) override;
    void SizeChanged(int OldColCount, int OldRowCount) override;
    void ScrollMessage(platform::TMessage& m, bool vertical);
    // The grid's own frame for the soft, studio, XP and list-view looks.
    void WMNCPaint(platform::TMessage& m) override;
    void NCPaintProc(platform::HDC dc);
    // With IntegralHeight the height is trimmed to whole rows.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    // The header gradients after the desktop colour scheme.
    void ThemeAdapt();
    void DoInsertRow(int ARow);
    void DoDeleteRow(int ARow);

    // The four arrows that mark where a moved column or row lands, and the drag image;
    // made on first use, hidden.
    TArrowWindow* ArrowWindow(TArrowDirection ADirection);
    TPopupButton* PopupButton();
    platform::TColor GetArrowColor() { return ArrowWindow(arrUp)->Color(); }
    void SetArrowColor(platform::TColor c);
    // The clipboard format of the grid's cells, registered once per process.
    static unsigned CellsClipboardFormat();
    // Size of every cell's content: columns widen and rows grow to fit (plus the spaces).
    void AutoSizeCells(bool DoFixedCells, int SpaceX, int SpaceY);
    enum TScrollType { ssNormal, ssFlat, ssEncarta };
    // ssFlat and ssEncarta switch the window's bars to flat bars in that style.
    TScrollType ScrollType() const { return scrollType_; }
    void SetScrollType(TScrollType v);
    // The flat bars' thickness.
    int ScrollWidth() const { return flatScroll_.scrollWidth; }
    void SetScrollWidth(int v);
    // Background of both flat bars; clNone leaves the system's.
    platform::TColor ScrollColor() const { return flatScroll_.scrollColor; }
    void SetScrollColor(platform::TColor v);
    // Push ScrollType, ScrollColor and ScrollWidth to the flat bars.
    void UpdateType();
    void UpdateColor();
    void UpdateWidth();
    void FlatInit();
    void FlatDone();
    // The three settings, then each flat bar shown when its rows or columns overflow.
    void FlatUpdate();
    bool FlatActive() const { return flatScroll_.flatActive; }
    // These act only while flat bars are active.
    void FlatSetScrollInfo(int Bar, const platform::SCROLLINFO& Info, bool Redraw);
    void FlatSetScrollProp(unsigned Index, long Value, bool Redraw);
    void FlatShowScrollBar(int Bar, bool Show);
    // Copy the window's own bar state to the flat bar.
    void UpdateVScrollBar();
    void UpdateHScrollBar();
    // A hint with the column or row under a dragged thumb.
    enum TScrollHintType { shNone, shVertical, shHorizontal, shBoth };
    TScrollHintType ScrollHints = shNone;
    platform::THintWindow* ScrollHintWindow() const { return flatScroll_.scrollHint; }
    // The display cell under a screen point; -1 outside the cells.
    void ScreenToCell(platform::TPoint Pt, int& ACol, int& ARow) const;
    // The owning form's resize: with SizeWithForm the grid follows the form's size change,
    // then the form's earlier handler runs and the stretch column is stretched.
    void GridResize(platform::TObject* Sender);

    // ---- grouping by a column (a node row heads each run of equal values)
    virtual void Group(int ACol);
    virtual void UnGroup();
    void SetGroupColumn(int ACol);
    int GroupColumn() const { return groupColumn_; }
    void GroupSum(int ACol) { GroupCalc(ACol, 1); }
    void GroupAvg(int ACol) { GroupCalc(ACol, 2); }
    void GroupMin(int ACol) { GroupCalc(ACol, 3); }
    void GroupMax(int ACol) { GroupCalc(ACol, 4); }
    void GroupCount(int ACol) { GroupCalc(ACol, 5); }
    void GroupCalc(int ACol, int Kind);

    // ---- text files: CSV, plain text, fixed width (errors are EExGridError); their
    // options (Delimiter, TildeCSV, SaveFixedCells, ...) are TGridFileOptions'
    void SaveToCSV(const std::string& FileName) { OutputToCSV(FileName, false); }
    void AppendToCSV(const std::string& FileName) { OutputToCSV(FileName, true); }
    void LoadFromCSV(const std::string& FileName) { InputFromCSV(FileName, false); }
    void InsertFromCSV(const std::string& FileName) { InputFromCSV(FileName, true); }
    void SaveToASCII(const std::string& FileName);
    void SaveToFixed(const std::string& FileName, TIntList& Widths);
    void LoadFromFixed(const std::string& FileName, TIntList& Positions);
    // The CSV text of the save range, as SaveToCSV writes it.
    std::string CSVText();
    virtual void ExportNotification(TGridExportState State, int ARow) { (void)State; (void)ARow; }
    virtual void ImportNotification(TGridImportState State, int ARow) { (void)State; (void)ARow; }

    // ---- HTML and XML; office exchange (no automation server here: those raise)
    void SaveToHTML(const std::string& FileName) { OutputToHTML(FileName, false); }
    void AppendToHTML(const std::string& FileName) { OutputToHTML(FileName, true); }
    std::string SaveToHTMLString();
    void SaveToXML(const std::string& FileName, const std::string& ListDescr, const std::string& RecordDescr,
                   const base::TStrings* FieldDescr);
    base::TStringList* GetXLSSheets(const std::string& FileName);
    void LoadFromXLS(const std::string& FileName);
    void LoadFromXLSSheet(const std::string& FileName, const std::string& SheetName);
    void SaveToXLS(const std::string& FileName, bool CreateNew);
    void SaveToXLSSheet(const std::string& FileName, const std::string& SheetName);
    void SaveToDOC(const std::string& FileName, bool ActiveDoc);
    // A query's result from an Access database file through the MDB Tools ODBC driver: the
    // field names in the last fixed row, one row per record. EExGridError when the file or
    // the driver is missing or the query fails; the grid is then unchanged.
    void LoadFromMDBSQL(const std::string& FileName, const std::string& SQL);
    void LoadFromMDBTable(const std::string& FileName, const std::string& Table);

    // ---- the grid text file and stream ("n,m", "cw c,w" and "c,r,text" lines); a bad
    // file raises EExGridError and leaves the grid as it was
    void SaveToFile(const std::string& FileName);
    void LoadFromFile(const std::string& FileName);
    void SaveToStream(std::ostream& Stream);
    void LoadFromStream(std::istream& Stream);
    // The binary grid stream of a block of cells: texts, properties, spans, check boxes.
    std::string SaveRectToBinStream(const platform::TRect& R);
    void SaveRectToBinStream(const platform::TRect& R, std::ostream& Stream) { Stream << SaveRectToBinStream(R); }
    // A block goes with its top-left cell to P. A whole-grid stream read at the first cell
    // of the save range replaces the grid from there; read anywhere else it is a block.
    void LoadAtPointFromBinStream(platform::TPoint P, const std::string& Data);
    std::string SaveToBinStream();
    void LoadFromBinStream(const std::string& Data);
    void SaveToBinFile(const std::string& FileName);
    void LoadFromBinFile(const std::string& FileName);
    // The column and row counts of a binary grid stream's header; false when it is none.
    static bool BinStreamSize(const std::string& Data, int& Cols, int& Rows);

    // ---- column widths and order kept under ColumnSize.Key / Section ("Col" i, "Pos" k)
    void SaveColSizes();
    void LoadColSizes();
    void SaveColPositions();
    void LoadColPositions();

    // ---- printing and print preview (sizes in 0.1 mm; grid rectangles in display indices)
    TPrintSettings& PrintSettings() const { return printJob_.Settings(); }
    void SetPrintSettings(const TPrintSettings& v);
    // Always an INI file; a file that cannot be written raises EExGridError.
    void SavePrintSettings(const std::string& FileName, const std::string& Section);
    void LoadPrintSettings(const std::string& FileName, const std::string& Section);
    void Print();
    void PrintSelection();
    void PrintRect(const platform::TGridRect& GridRect);
    void PrintSelectedRows();
    void PrintSelectedCols();
    void PrintPreview(platform::TCanvas* Canvas, const platform::TRect& Rect);
    void PrintPreviewRect(platform::TCanvas* Canvas, const platform::TRect& Rect, const platform::TGridRect& GridRect);
    void PrintPreviewSelection(platform::TCanvas* Canvas, const platform::TRect& Rect);
    void PrintPreviewSelectedRows(platform::TCanvas* Canvas, const platform::TRect& Rect);
    void PrintPreviewSelectedCols(platform::TCanvas* Canvas, const platform::TRect& Rect);
    void PrintDraw(platform::TCanvas* Canvas, const platform::TRect& Rect);
    void PrintDrawRect(platform::TCanvas* Canvas, const platform::TRect& Rect, const platform::TGridRect& GridRect);
    void SetPreviewPage(int Page);
    int PrintFromPage() const { return printJob_.FromPage; }
    int PrintToPage() const { return printJob_.ToPage; }
    int PrintPageCount() const { return printJob_.PageCount; }
    // Lays out (and for prPreview and prPrint draws) the print range; Pages is the total
    // shown in page numbers (-1 while counting). Returns the number of pages.
    int BuildPages(platform::TCanvas* Canvas, TPrintMethod Method, int Pages, bool SelectedOnly);
    int MaxLinesInGrid();
    int MaxLinesInRow(int ARow);
    int MaxCharsInCol(int ACol);
    void CalcTextPos(platform::TRect& R, int Angle, const std::string& Text, platform::TAlignment HAlign,
                     TVAlignment VAlign);
    int MapFontHeight(int Size) const;
    int MapFontSize(int Height) const;

    // ---- sorting, filtering and finding
    enum TFindParameter : unsigned {
        fnMatchCase = 1, fnMatchFull = 2, fnMatchRegular = 4, fnDirectionLeftRight = 8, fnMatchStart = 16,
        fnFindInCurrentRow = 32, fnFindInCurrentCol = 64, fnIncludeFixed = 128, fnAutoGoto = 256,
        fnIgnoreHTMLTags = 512, fnBackward = 1024, fnIncludeHiddenColumns = 2048
    };
    using TFindParameters = unsigned;
    int Compare(int ACol, int ARow1, int ARow2, TSortDirection Direction);
    int CompareLine(int ACol, int ARow1, int ARow2);
    virtual void QSort();
    virtual void QUnSort();
    // Sorts by the columns of SortIndexes in turn, each in its own direction;
    // EExGridError when there are none.
    virtual void QSortIndexed();
    // Sorts the rows under each expanded node by SortSettings().Column, each block apart.
    virtual void QSortGroup();
    // Compares by the sort index list from entry Index on (further entries only with Full).
    int CompareLineIndexed(int Index, int ARow1, int ARow2);
    // Sort a range of rows, without the bookkeeping of QSort.
    void QuickSort(int ACol, int FromRow, int ToRow);
    void QuickSortIndexed(int FromRow, int ToRow);
    // The sorts behind them, stable: rows that compare equal keep their order. The Ref
    // sort puts rows back in their order before sorting (ACol is not used).
    void QuickSortRows(int ACol, int FromRow, int ToRow);
    void QuickSortRowsIndexed(int Index, int FromRow, int ToRow);
    void QuickSortRowsRef(int ACol, int FromRow, int ToRow);
    // Swaps the two rows when they are out of the order the last sort set; true when it did.
    bool SortLine(int ACol, int ARow1, int ARow2);
    // The first normal row whose lookup column starts with Text (upper case); -1 when none.
    int Search(const std::string& Text);
    // A sort key of image cells: the image index, or the same number for cells sharing
    // one bitmap or icon; -1 for other cells.
    int GetCellImageIdx(int ACol, int ARow);
    void InitSortXRef();
    // a plain exchange sort of the normal rows by one column: ties keep their order, no events
    void SortByColumn(int ACol);
    virtual bool MatchFilter(int ARow);
    void FilterRow(int ARow);
    void ApplyFilter();
    // Switching on hides the rows that fail the filter; switching off shows every hidden row.
    bool FilterActive() const { return filterState_.filterActive; }
    void SetFilterActive(bool v);
    platform::TPoint FindFirst(const std::string& Text, TFindParameters Params);
    platform::TPoint FindNext();
    platform::TPoint Find(platform::TPoint StartCell, const std::string& Text, TFindParameters Params);
    platform::TPoint FindWide(platform::TPoint StartCell, const std::u16string& WideText, TFindParameters Params);
    // Whether a cell (display column unless fnIncludeHiddenColumns) matches the last search.
    bool MatchCell(int ACol, int ARow, bool Wide = false);

    // ---- clipboard
    // With Multilinecells, a copied cell's line breaks go as character 11 (else as LF).
    bool QuoteMultilineCopies = false;
    bool CopyBreaksAs11() const { return Multilinecells && QuoteMultilineCopies; }
    platform::TPoint ClipboardOrigin{0, 0};
    TClipOperation LastClipOperation = coCopy;
    bool PasteWholeGrid = false;
    void CopySelectionToClipboard();
    void CopyToClipBoard();
    void CutToClipboard();
    void CutSelectionToClipboard();
    void PasteFromClipboard();
    void PasteSelectionFromClipboard();
    int PasteFunc(int ACol, int ARow);
    int PasteText(int ACol, int ARow, const std::string& Text);
    void PasteSize(const std::string& Text, platform::TPoint& Size);
    void CorrectSelection();
    // The TAB-separated text of a block of display columns and rows, as the copy puts it.
    std::string CopyText(const platform::TGridRect& R, bool Disjunct);
    virtual void PasteNotify(platform::TPoint Origin, const platform::TGridRect& PasteArea, TClipOperation Op)
    {
        (void)Origin; (void)PasteArea; (void)Op;
    }
    virtual void PasteInCell(int ACol, int ARow, const std::string& Value);

    // ---- in-place editing, editing keys and cell validation
    // The cell keeps its text while the editor is open; the typed value reaches the cell
    // only through ValidateCell, when the editor is left.
private:
    TGridEditState edit_;  // before the views below, which bind to it
public:
    // The editing state as callers read it; only the state's transitions write it.
    TEditPhase EditPhase() const { return edit_.Phase(); }
    TEditorType ActiveEditorType() const { return edit_.EditorType(); }
    bool EditActive() const { return edit_.Active(); }
    bool ValidatePending() const { return edit_.Pending(); }
    bool Validating() const { return edit_.Judging(); }
    // The edited (or armed) cell, following its record when rows move; -1 once it is gone.
    int ValidateCol() const { return edit_.Col(); }  // display column
    int ValidateRow() const { return edit_.Row(); }
    bool EditStarted() const { return edit_.Started(); }
    const std::string& ValidateOldText() const { return edit_.OldText(); }
    const std::string& EditStartText() const { return edit_.StartText(); }
    static bool IsTextEditorType(TEditorType t);
    bool IsEditable(int ACol, int ARow);  // real column
    bool IsPassword(int ACol, int ARow);
    virtual bool ValidateCell(const std::string& Value);
    virtual void UpdateEditingCell(int ACol, int ARow, const std::string& Value);
    virtual void RestoreCache();
    void AdvanceEdit(int ACol, int ARow, bool Force, bool OpenEditor, bool Forward, bool Recursive);
protected:
    // Arms the judgement for a cell (display column): its text now is the one a value is
    // judged against. Refused while an editor is open: its cell is the judged one.
    virtual void InitValidate(int ACol, int ARow);
private:
    // The judged cell now (real column, display row); false once its row is gone.
    bool JudgedCell(int& c, int& r) const;
    // The one judgement of a typed value, narrow or wide (Value then holds its encoded
    // form): the handlers, then the cell, the hidden record or nothing, as they leave it.
    bool JudgeValue(const std::string& Value, bool Wide);
    // The judged cell's text as stored now, the one the next value is judged against.
    void JudgedText(const std::string& Stored);
    // A valid value whose record a judge hid goes into the hidden row, when its cell still holds the judged text.
    void KeepInHiddenRecord(const std::string& judgedText, const std::string& value);
    // Judges the text editor's value and, when kept, closes the editor over the current cell
    // (true); a refused value keeps it open (false).
    bool CloseTextEditorHere();
    // Held by every operation that moves, inserts, removes, sorts or hides rows or columns,
    // and by those that write many cells (merge, split, fill, number, group totals, cut,
    // paste, every load). The outermost one ends an open edit before anything changes: its
    // value is judged for its own cell and the editor closes (a refused value goes with
    // it). Only while a value is being judged does the edit stay; its cell then follows
    // its record and its column (the state's row and column transitions), the current cell
    // and the open editor go with it, and an operation that rewrites the judged cell has the
    // last word.
    friend class TExGridFileCells;  // a file reader's first change ends an open edit
    friend class TExGridUndoRedo;   // an undo of the edited cell ends its edit first
    class TRowsChange {
    public:
        explicit TRowsChange(TExStringGrid& g);
        ~TRowsChange();
        TRowsChange(const TRowsChange&) = delete;
        TRowsChange& operator=(const TRowsChange&) = delete;

    private:
        TExStringGrid& g_;
    };
    // Held by an operation that writes the cells of R (real columns, display rows) and
    // no others: an edit open on one of them ends first, as for a rows change; an edit
    // elsewhere goes on over its own cell.
    class TCellsChange {
    public:
        TCellsChange(TExStringGrid& g, const platform::TRect& R);

    private:
        std::optional<TRowsChange> change_;
    };
    // An edit is open (or the text editor shows) on a cell of R, and no rows change holds it.
    bool EditOpenIn(const platform::TRect& R);
    // Every write of the store's cells that does not come from the editing itself is one
    // of the edited cell's or another's.
    void CellWriting(int ACol, int ARow) override;
    bool editorWriting_ = false;  // the editing writes the edited cell itself
    bool focusBackLater_ = false;  // a refusal while the focus moves gives it back afterwards
    int rowsChanging_ = 0;
    void EndEditForRows();
    // While judging: the current cell, and the editor open over it, onto the judged cell.
    void FollowJudgedCell();
    // The text editor has closed: its last text as progress, then OnEditingDone.
    void TextEditorClosed(const std::string& Text);
    // AdvanceEdit along the given direction, whatever Navigation.AdvanceDirection says.
    void AdvanceEditAlong(TAdvanceDirection Direction, int ACol, int ARow, bool Force, bool OpenEditor, bool Forward,
                          bool Recursive);
    // The text editor's reports when it loses the focus: first (a key held for an editor
    // is dropped), and once it has closed.
    friend class TExInplaceEdit;
    void InplaceEditLeaving() { edit_.TakeKey(); }
    void InplaceEditLeft() { edit_.FocusLost(); }
    // Judges the open editor's value as the focus goes to another control of the grid's
    // form: a refused one keeps the editor, which takes the focus back afterwards (false).
    // Any other new focus (none, the grid, another window) is left to the caller (true).
    bool CommitEditLeaving(TWinControl* NewFocus);
public:
    // A link's pop-up form closed (its link host reports it); the focus change it brings
    // is taken once, by the grid or the rich-text editor.
    void LinkFormLeft() { edit_.LinkFormLeft(); }
    bool TakeLinkFormClosed() { return edit_.TakeLinkFormClosed(); }
    // An edit link is going away: the grid forgets it when it is its own.
    void EditLinkGone(TEditLink* Link) { edit_.LinkGone(Link); }
    // The fixed columns as the editing moves see them (the node column counts as one), and
    // the fixed right columns that are not hidden.
    int FixedColsVis() const;
    int NumFixedRightVis() const;
    void TabEdit(bool Backward);
    void ShowInplaceEdit();
    void HideInplaceEdit();
    // The platform grid's in-place editor; nullptr until it is first made.
    platform::TInplaceEdit* GetInplaceEditor() const { return InplaceEditor(); }
    void DoneEditing();
    // Validates the open text editor's value; false (editor kept open) when it is refused.
    bool CommitEdit();
    // Every validated edit is registered here when set (TExGridUndoRedo::SetGrid sets it).
    TExGridUndoRedo* UndoRedo = nullptr;
    // Closes the text editor without judging or keeping its value.
    void CancelInplaceEdit();
    bool CanEditShow() override;
    bool SelectCell(int ACol, int ARow) override;
    void UpdateText() override;
    void HideEditor() override;
    // Editor mode only while an editor can stand over the cell.
    void ShowEditor() override;
    platform::TInplaceEdit* CreateEditor() override;
    int GetEditLimit() override { return MaxEditLength(); }
    void KeyDown(platform::Word& Key, platform::TShiftState Shift) override;
    void KeyPress(char& Key) override;
    // One notch moves the current row by the wheel step once; with Ctrl it zooms.
    bool DoMouseWheel(platform::TShiftState Shift, int WheelDelta, platform::TPoint MousePos) override;

    // ---- mouse buttons and clicks in cells; the fill drag; intelli-pan (ExGridClick.cpp)
    // Opens the editor of an HTML form control of a cell over the control's rectangle
    // (ACol display, ARealCol real column); leaving it writes the value into the cell.
    void ControlEnter(const std::string& CellText, const std::string& CtrlType, const std::string& CtrlID,
                      const std::string& CtrlValue, const platform::TRect& CtrlRect, int ACol, int ARealCol, int ARow);
    void ControlExit(platform::TObject* Sender);
    // Enter or Tab in a form control's editor: the value kept, then the focus to the grid
    // (Enter) or on to the cell's next control (Tab).
    void ControlEditKey(platform::TObject* Sender, char Key);
    // Opens the form control after CurrentID in the cell (the first for an empty ID); with
    // none left the grid takes the focus.
    void AdvanceHTMLEdit(int ACol, int ARow, const std::string& CurrentID);
    bool HTMLControlActive() const { return htmlControl_.htmlControlActive; }
    bool HTMLButtonDown() const { return htmlControl_.htmlButtonDown; }
    platform::TMaskEdit* ControlEdit();
    platform::TComboBox* ControlCombo();
    // A click on a link whose handling is left to the grid opens it with the desktop's
    // handler only with this on, and only for http, https and mailto addresses.
    bool OpenLinks = false;
    enum TIntelliPan { ipNone, ipVertical, ipHorizontal, ipBoth };
    TIntelliPan IntelliPan = ipVertical;
    // Selects the radio item under (X, Y), relative to the cell's top-left corner (real column).
    void HandleRadioClick(int ACol, int ARow, int X, int Y);
    // The selection's corner handle (with SelectionResizer) lies under the client point.
    bool InSelectionResizer(int X, int Y) const;
    bool FillDragActive() const { return click_.fillDrag; }
    bool Panning() const { return pan_.panning; }
    platform::TPoint PanFocusPoint() const { return pan_.panFocus; }
    void DrawIntelliFocusPoint();
    void EraseIntelliFocusPoint();
    // Grows every column width, then every row height, by Delta pixels and the font zoom
    // by Delta; nothing when the zoom level would leave -10..10.
    void Zoom(int Delta);
    int ZoomOffset() const { return zoom_; }
    void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y) override;
    void MouseMove(platform::TShiftState Shift, int X, int Y) override;
    void MouseUp(platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y) override;
    void WndProc(platform::TMessage& m) override;
    void WMTimer(platform::TWMTimer& m) override;

private:
    // What a left press handles itself (nothing more then happens); false leaves it to the grid.
    bool ClickPress(platform::TShiftState Shift, int X, int Y);
    bool DoubleClickCell(platform::TShiftState Shift, int X, int Y);
    void RightPress(int X, int Y);
    bool ClickLink(int ACol, int ARow, int X, int Y);
    // Lays an HTML cell out at its place and finds the link or form control under (X, Y).
    bool HTMLHitTest(int ACol, int ARow, int X, int Y, html::HTMLDrawResult& Result);
    void FollowLink(const std::string& Link);
    // A pressed HTML form button rises (and is drawn so); nothing when none is down.
    void RaiseHTMLButton();
    void ClickSort(int ACol, platform::TShiftState Shift);
    void EndFillDrag();
    void StartPan(int X, int Y);
    void StopPan();
    void PanStep();
    TClickState click_;
    TPanState pan_;
    THTMLControlState htmlControl_;

protected:
    double CellValue(int ACol, int ARow, bool realRow);
    // Whether a column aggregate leaves out row ARow (a display row, or a real one).
    bool SkipInAggregate(int ACol, int ARow, bool realRow);
    // The properties of a cell by real row, hidden or shown.
    const TCellProperties* RealCellProps(int ACol, int ARow) const;
    // Texts and properties of two store cells change places.
    void SwapCells(int c1, int r1, int c2, int r2);
    // A node by real row: the rows it covers below it are Row + 1 .. End - 1 (its span, or
    // up to the next node for a span of 0 or less, capped at the real row count).
    struct TNodeSpan {
        int Row, End, Span;
        bool Contracted;
    };
    // Every node, shown or hidden, ascending by real row.
    std::vector<TNodeSpan> NodeSpans() const;
    // The column-0 properties of each real row in order, with its hidden record (null when shown).
    void ForEachRealRow(const std::function<void(int, TCellProperties*, TGridItem*)>& f) const;
    // Puts the display store in step with the rule the index map works out (a row is hidden
    // exactly when the user or the filter hid it or a contracted node covers it), and gives
    // a row with a level properties in column 0; the outermost rows change runs it as it ends.
    void SettleHiddenRows();
    // The node or summary record of display row ARow in the form of a column-0 graphic, as
    // painting, printing and the cell streams see it; false when the row holds none.
    bool RowRecordGraphic(int ARow, TCellGraphic& G) const;
    int WrittenSpan(int ARow, int Span, int Bottom) const;
    // The level of display row ARow: the nodes covering it.
    int RowLevel(int ARow) const;
    // Repaints the node's cell of real row ARow when the row shows.
    void NodeMarkChanged(int ARow);
    // Drops the nodes and summary marks of the shown display rows From..To; true when any went.
    // ClearRect leaves them while keepRowRecords_ holds (a column removed, rows hidden).
    bool DropRowRecords(int From, int To);
    bool RecordsIn(int From, int To) const;
    bool keepRowRecords_ = false;
    // Frees the cell's own graphic, nothing else.
    bool DropCellGraphic(int ACol, int ARow);
    // The nearest node at or above real row ARow (not above the first normal row) whose
    // span covers it; -1 when none.
    int ParentOf(int ARow) const;
    // Rows FromRow..ToRow of one kind: display rows, or real rows (hidden ones included).
    // The kind goes with the span, whatever its numbers.
    struct TRowSpan {
        int From, To;
        bool Real;
    };
    // The kind the public aggregates read from a range's end: a last row beyond the shown
    // ones names real rows.
    TRowSpan SpanOf(int FromRow, int ToRow) const { return {FromRow, ToRow, ToRow >= RowCount()}; }
    double SpanSum(int ACol, TRowSpan span);
    int LastRowOf(TRowSpan span) const;
    double SpanAvg(int ACol, TRowSpan span);
    double SpanExtreme(int ACol, TRowSpan span, bool smallest);
    double RowExtreme(int ARow, int FromCol, int ToCol, bool smallest);
    // A selected cell's text takes selText (clNone: its own colour).
    void DrawCellText(platform::TCanvas* Canvas, int c, int ARow, platform::TRect R, platform::TAlignment ha,
                      TVAlignment va, bool selected, platform::TColor selText);
    // On screen R is the cell's content area. Printing passes the graphic's own rectangle on the
    // page and Scale, the page pixels per screen pixel; nothing is recorded for hit tests then.
    void DrawCellGraphic(platform::TCanvas* Canvas, TCellGraphic& g, int c, int ARow, const platform::TRect& R,
                         platform::TAlignment ha, bool selected, double Scale = 0);
    // DrawCellGraphic with selText in place of SelectionTextColor.
    void DrawCellGraphicAs(platform::TCanvas* Canvas, TCellGraphic& g, int c, int ARow, const platform::TRect& R,
                           platform::TAlignment ha, bool selected, platform::TColor selText, double Scale);
    bool SortMarkShown(int c, int ARow) const;
    // The sort mark centred on (X, Y): the glyph when one is set, else a drawn triangle.
    void DrawSortIndicator(platform::TCanvas* Canvas, int ACol, int X, int Y);
    void DrawBackGround(platform::TCanvas* Canvas, int ACol, int ARow, const platform::TRect& cell, bool fixed);
    void DrawTreeLines(platform::TCanvas* Canvas, int ARow, const platform::TRect& cell);
    void DrawFixedLook(platform::TCanvas* Canvas, int ACol, int ARow, platform::TRect R, bool after);

    // Every row's cells over all real columns while rows move into or out of the store.
    struct AllColumns;
    void HideEditorNow();
    // Sets an attribute in the cell's properties (made when missing) and repaints the cell.
    template <class Set>
    void SetProp(int ACol, int ARow, Set set);
    // Wraps Text in Tag in the cells of R, or (no Text) removes the tag.
    void TagCells(const std::string& Tag, const std::string* Text, bool DoCase, const platform::TRect& R);
    void FillCells(bool DoFixed, const std::function<void(int, int)>& fill);
    // A display row's cells over all real columns into a list (texts, properties) and
    // back; the source is left empty, nothing is freed.
    void RowToStrings(int ARow, base::TStringList& list);
    void StringsToRow(base::TStringList& list, int ARow);
    // Moves display row ADisplayRow's cells and height into the hidden-row store as real
    // row ARealRow, and a stored row's back into a display row (the default height when
    // it kept none).
    void StoreHiddenRow(int ARealRow, int ADisplayRow);
    void RestoreHiddenRow(TGridItem& Item, int ADisplayRow);
    // Shows the hidden real rows FromRow..ToRow, whatever hid them.
    void ShowHiddenRows(int FromRow, int ToRow);
    // Shows every hidden row, whatever hid it.
    void ShowAllHiddenRows();
    // The reason rows hidden now get (TGridIndexMap's; 0 while nodes hide them).
    unsigned char hidingFor_ = TGridIndexMap::kHiddenByUser;
    void MoveRowCells(int From, int To);
    // Inserts empty rows at display row ARow; with adjustHidden the hidden rows after
    // the insertion point are renumbered.
    void InsertRowsAt(int ARow, int Count, bool adjustHidden);
    // RemoveRows without the nodes' spans told: the rows' properties freed, the rows gone.
    void RemoveRowsKeepingSpans(int ARow, int Count);
    // Renumbers the hidden rows for display rows about to be removed.
    void RenumberHiddenForRemoval(int ARow, int Count);
    void OutputToCSV(const std::string& FileName, bool Append);
    void InputFromCSV(const std::string& FileName, bool Insert);
    void OutputToHTML(const std::string& FileName, bool Append);
    // Saved text of a cell for the exports; a cell covered by a merged block gives nothing.
    std::string ExportCell(int ACol, int ARow);
    bool ClipEditable(int ACol, int ARow);
    void CopyFunc(const platform::TGridRect& R, bool Disjunct);
    void QSort(int ACol);
    // The bookkeeping around a whole-grid sort: Work moves the rows; the current row then
    // follows its row (MoveRowOnSort or FollowRow) or keeps its index, OnRowUpdate is raised
    // when RaiseRowUpdate, and with NormalCellsOnly fixed column 0 keeps its texts.
    enum class TSortKind { Rows, Indexed, Group };
    // Reads a binary grid stream at P, growing the grid where allowed; the stream is read
    // and checked whole before anything changes. Gives the pasted size in Size.
    void LoadBinStreamAt(platform::TPoint P, const std::string& Data, bool GrowCols, bool GrowRows,
                         platform::TPoint* Size);
    // After rows were hidden or shown: the cell controls follow and the footer totals are
    // recalculated (unless a caller holds them for one recalculation at its end).
    void VisibleRowsChanged();
    bool holdFooter_ = false;
    void SortRows(const std::function<void()>& Work, TSortKind Kind);
    // Sorts rows from..to stably into the order Before gives, moving the rows' content along.
    void SortRange(int from, int to, const std::function<bool(int, int)>& Before);
    // Rows from on take the contents that were at order's rows, by swaps.
    void PermuteRows(int from, const std::vector<int>& order);
    void SortByClick(int ARealCol);
    TFindState find_;
    platform::TPoint FindInternal(platform::TPoint StartCell, TFindParameters Params, bool Wide);
    int LastShownWidth() const;

private:
    class TGraphicView;  // what the cell graphic painter sees of the grid
    std::unique_ptr<TBands> bands_;
    std::unique_ptr<TBackGround> background_;
    std::unique_ptr<TControlLook> controlLook_;
    std::unique_ptr<TSortSettings> sortSettings_;
    std::unique_ptr<TFilter> filter_;
    TExStringGridCheck* cellChecker_ = nullptr;
    html::TPictureContainer* pictureContainer_ = nullptr;
    platform::TImageList* gridImages_ = nullptr;
    std::unique_ptr<html::THTMLPictureCache> pictureCache_;
    TFilterState filterState_;
    std::unique_ptr<TCellNode> cellNode_;
    std::unique_ptr<TColumnSize> columnSize_;
    std::unique_ptr<TFloatingFooter> floatingFooter_;
    std::unique_ptr<platform::TFont> fixedFont_, activeCellFont_;
    std::unique_ptr<base::TStringList> columnHeaders_, rowHeaders_, lookupItems_;
    TSortState sort_;
    TIntList mergedColumns_;
    std::vector<bool> colSelect_;
    std::vector<TGridChangeNotifier*> notifiers_;
    TGridIndexMap indexMap_;
    class TPrintView;  // what the print layout sees of the grid
    TGridPrintJob printJob_;
    unsigned long long lookVersion_ = 0;  // grows with every change of how the grid looks
    void PrivatePrintRect(const platform::TGridRect& GridRect, bool SelectedOnly);
    void PrivatePrintPreviewRect(platform::TCanvas* Canvas, const platform::TRect& Rect,
                                 const platform::TGridRect& GridRect, bool SelectedOnly);
    platform::TGridRect savedSelection_;
    bool selectionHidden_ = false;
    int lastReportedRow_ = -1;
    int updateCount_ = 0;
    TFixedLayout fixed_;
    bool wordWrap_ = true;
    platform::TColor gradFrom_ = platform::clWhite, gradTo_;
    platform::TThemedSettings themed_{[this] { return autoThemeAdapt_; }};
    bool destroying_ = false;
    bool stretching_ = false;
    int zoom_ = 0;
    int groupColumn_ = -1, groupWidth_ = 0;
    TScrollType scrollType_ = ssNormal;
    TFlatScrollState flatScroll_;
    void ScrollHint(platform::TMessage& m, bool vertical);
    // What a grid puts into its form's OnResize; known again when the grid is unhooked.
    struct TFormResizeHook {
        TExStringGrid* grid;
        void operator()(platform::TObject* sender) const { grid->GridResize(sender); }
    };
    void UnhookFormResize();
    TFormFollowState formFollow_;
    TArrowWindow* arrows_[4] = {};
    TPopupButton* popupButton_ = nullptr;
    std::unique_ptr<platform::TBitmap> rowIndicator_;
    std::string groupHeader_;
    bool onlyGrow_ = false;
    bool calculatingFooter_ = false;
    TAdvanceState advance_;

    // ---- mouse: hover, disjunct cells, whole rows and columns, sizing and moving
public:
    // The disjunct cell list (display cells), used with MouseActions.DisjunctCellSelect.
    bool GetSelectedCells(int ACol, int ARow) const;
    void SetSelectedCells(int ACol, int ARow, bool Value);
    platform::TPoint GetSelectedCell(int Index) const;  // X column, Y row
    // Adds the cells of a selection of more than one cell to the list first.
    int GetSelectedCellsCount();
    void ClearSelectedCells();
    void InvalidateGridRect(const platform::TGridRect& ARect);
    // The published cursor: what is shown when nothing special lies under the mouse.
    platform::TCursor GetCursorEx() const { return Cursor(); }
    void SetCursorEx(platform::TCursor Value);
    enum TMouseSelectMode { msNone = 0, msColumn = 1, msRow = 2, msAll = 3, msResizer = 5 };
    // The selection zone under the mouse, which picks the cursor; 0 outside them.
    TMouseSelectMode CursorZone() const { return cursorZone_; }
    using TCustomGrid::GridState;
    platform::TPoint HoverCell() const { return select_.hoverCell; }
    bool SizingHintShown() const { return select_.sizingHintShown; }
    THTMLHintWindow* SizingHintWindow() const { return select_.sizingHint; }
    std::string CurrentAnchor() const { return select_.currentAnchor; }
    // Set by a row or column move with EnhRowColMove, and by a sizing drag, until the next press.
    bool MovedSinceDown = false, ColSizedSinceDown = false, RowSizedSinceDown = false;
    void CMMouseLeave(platform::TMessage& m) override;
    // Cancelled while a column or row is dragged: the drag image and arrows go, nothing moves.
    void WMCancelMode(platform::TWMCancelMode& m) override;
    // The grid's cursors by what the mouse would select: a column, a row, all, the
    // selection's corner; the split cursor on a fixed column's border.
    void WMSetCursor(platform::TWMSetCursor& m) override;
    // A cursor set from outside the mouse-move handling clears the zone.
    void CMCursorChanged(platform::TMessage& m) override;
    void CalcSizingState(int X, int Y, platform::TGridState& State, int& Index, int& SizingPos,
                         int& SizingOfs) override;
    void RowMoved(int FromIndex, int ToIndex) override;

protected:
    // The press as the grid's own selection sees it: whole rows, columns or the grid from
    // the fixed cells, disjunct rows and columns, fixed-column sizing. True when the
    // platform's press must not run.
    bool SelectPress(platform::TShiftState Shift, int X, int Y);
    // After the platform's press: the moved column or row with its grab offset.
    void AfterSelectPress(int X, int Y);
    // The move as the selection sees it; runs the platform's move.
    void SelectMove(platform::TShiftState Shift, int X, int Y);
    // The release as the selection sees it; true when the platform's release must not run.
    bool SelectUp(platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y);
    TMouseSelectMode SelectModeAt(int X, int Y, int ACol, int ARow, bool ScrolledUp);

private:
    void SelectRelease(platform::TShiftState Shift, int X, int Y);
    void DrawFixedSizingLine(int X);
    void MoveFeedback(int X, int Y, int ACol, int ARow);
    void HideMoveFeedback();
    // Shows the drag image (hidden) with the look's gradient.
    void ShowDragImage();
    void ShowSizingHint(int X, int Y);
    void HideSizingHint();
    void TrackAnchor(int X, int Y, int ACol, int ARow, bool& CursorSet);
    TSelectState select_;
    TMouseSelectMode cursorZone_ = msNone;
    // What the control shows after a kept value was loaded back into it: a list combo
    // cannot show a cell text that is not among its items, and that is no new value.
    std::optional<std::string> keptControlText_;
    // The UTF-16 code of the character being typed when the 8-bit page lacks it, else 0.
    char16_t typedWide_ = 0;
public:
    // ---- in-cell editor controls, editor links and the fixed-cell editor
    // The controls are made on first use, owned by the grid and hidden between editings.
    int ComboDefaultIndex() const { return edit_.ComboDefault(); }
    char PendingEditChar() const { return edit_.Key(); }
    const std::u16string& ValidateOldWideText() const { return edit_.OldWideText(); }
    platform::TWinControl* ActiveEditControl() const { return edit_.Control(); }
    // The application's link for edCustom cells (not owned).
    TEditLink* EditLink() const { return edit_.Link(); }
    void SetEditLink(TEditLink* Link) { edit_.SetLink(Link); }
    // What an edit link sees of the grid; a link gets it each time its editing starts.
    TEditLinkHost& LinkHost() { return linkHost_; }
    // Set when a link's pop-up form closed, until the focus change it brings is taken.
    bool LinkFormClosed() const { return edit_.LinkFormClosed(); }
    bool InDoneInplaceEdit() const { return inDoneInplaceEdit_; }
    // With MouseActions.CaretPositioning a left press asks the editor that gets the focus
    // next to put its caret under the press point (grid client coordinates).
    bool CaretFromMouse() const { return edit_.CaretFromMouse(); }
    platform::TPoint CaretPoint() const { return caretPoint_; }
    // Puts the caret of edit (a child of the grid or of a control on it) under the press
    // point when one is asked for and it lies inside; the request is then done.
    void PlaceCaretFromMouse(platform::TCustomEdit* edit);
    TGridSpin* GridSpin();
    TGridCombo* GridCombo();
    TGridUniCombo* GridUniCombo();
    TGridUniEdit* GridUniEdit();
    TGridEditBtn* GridEditBtn();
    TGridUnitEditBtn* GridUnitEditBtn();
    TGridCheckBox* GridCheckBox();
    TGridButton* GridButton();
    TGridDatePicker* GetDateTimePicker();
    TGridTransEdit* FixedCellEditor();
    // The control of ActiveEditorType over the cell (display column), loaded and focused.
    void ShowEditControl(int ACol, int ARow);
    // Takes the control's value into the cell (validated) and hides it.
    void HideEditControl(int ACol, int ARow);
    void ShowCellEdit();
    void HideCellEdit();
    // The commit of an open control: its value validated as the cell's new text; false
    // when refused (the cell keeps its text, the control its value or the handler's).
    bool CommitEditControl();
    // The control's value as the cell text it stands for, and the control loaded from the cell.
    std::string EditControlText();
    void LoadEditControl();
    // A key that ended editing in a control: hide, move for Tab and the arrows, advance for Enter.
    void DoneInplaceEdit(platform::Word Key, platform::TShiftState Shift);
    // Escape in a control: the control shows the cell's text again and closes writing nothing.
    void CancelEditControl(platform::TShiftState Shift);
    // A control (or a link's control) lost the focus to NewFocus.
    void EditControlExit(platform::TWinControl* Control, platform::TWinControl* NewFocus);
    virtual bool ValidateCellWide(const std::u16string& Value);
    virtual std::string EllipsClick(const std::string& S);
    void ComboChange(platform::TObject* Sender);
    void ComboCloseUp();
    void ComboEditChange(const std::string& Text);
    void ClearComboString();
    void AddComboString(const std::string& S);
    void AddComboStringObject(const std::string& S, platform::TObject* AObject);
    bool RemoveComboString(const std::string& S);
    bool SetComboSelectionString(const std::string& S);
    void SetComboSelection(int Index) { edit_.SetComboDefault(Index); }
    int GetComboCount();
    // Opens the fixed-cell editor on (ACol, ARow) (display column).
    void StartFixedEdit(int ACol, int ARow);
    // The window procedure a link's control gets while it edits: Tab and the arrows
    // are wanted with goTabs.
    void SubclassProc(platform::TMessage& Message);
    // Hooks for descendants: the text editor's progress after each key, and whether its
    // text is a formula that picks cells.
    virtual void EditProgress(const std::string& Text, platform::TPoint CaretPoint, int CaretPos)
    {
        (void)Text; (void)CaretPoint; (void)CaretPos;
    }
    virtual void SetCellSelectMode(bool On) { (void)On; }
    virtual void CellSelect(int ACol, int ARow) { (void)ACol, (void)ARow; }
    void ShowEditorChar(char Ch) override;
    void KeyUp(platform::Word& Key, platform::TShiftState Shift) override;
    void Dispatch(platform::TMessage& m) override;
    void WMChar(platform::TWMChar& m) override;
    // goEditing was taken off because the current cell is read-only.
    bool EditingSwitchedOff = false;
    // The typed prefix of type-to-find.
    std::string SearchText;
    // Repaints the header cells of the old and the new current cell.
    void UpdateActiveCells(int OldCol, int OldRow, int NewCol, int NewRow);
    // Flips at every timer tick with EnableBlink; blinking text shows while it is set.
    bool BlinkPhase = false;
    // Whether blinking text shows now.
    bool BlinkVisible() const { return !EnableBlink || BlinkPhase; }
    void WMSetFocus(platform::TWMSetFocus& m) override;
    void DoEnter() override;

protected:
    void CreateWnd() override;

private:
    // The hover and blink timer's tick; false for other timers.
    bool HoverTimerTick(platform::UINT id);
    // With ColumnSize.SynchWithGrid the columns scale with the client width.
    void SynchColumns();
    int lastWidth_ = 0;
    // While the window is made: the scroll bars it shows take the width without scaling.
    bool makingWindow_ = false;

public:
    // The identifier of the hover and blink timer, which runs while the window exists.
    static constexpr platform::UINT HoverTimer = 111;
    // The client width at the previous resize; 0 before the first.
    int LastWidth() const { return lastWidth_; }

private:
    // Steps of the key handling before and after the platform's; true when the key was used.
    bool KeyDownFirst(platform::Word& Key, platform::TShiftState Shift);
    void KeyDownAfter(platform::Word Key, platform::TShiftState Shift, platform::TPoint CellBefore, int LeftBefore);
    bool TypeToFind(char Key);
    void GridKeyDown(platform::Word& Key, platform::TShiftState Shift);
    // Puts goEditing on or off for the target cell; false when it cannot be edited.
    bool SwitchEditing(int ACol, int ARow);
    // A press, for editing: notes where the caret goes with CaretPositioning, and opens the
    // fixed-cell editor when asked to; true when it did.
    bool EditPress(platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y);
    platform::TPoint caretPoint_{-1, -1};
    bool HasEditControl(TEditorType t);
    platform::TWinControl* EditorControl();
    bool hidingControl_ = false;
    void FreeEditControls();
    bool Validate(const std::function<void(int c, int r, bool& valid)>& judge);
    class TEditorView;  // what the editor setup sees of the grid
    struct EditControlSet {
        TGridSpin* spin = nullptr;
        TGridCombo* combo = nullptr;
        TGridUniCombo* uniCombo = nullptr;
        TGridUniEdit* uniEdit = nullptr;
        TGridEditBtn* editBtn = nullptr;
        TGridUnitEditBtn* unitEditBtn = nullptr;
        TGridCheckBox* checkBox = nullptr;
        TGridButton* button = nullptr;
        TGridDatePicker* datePicker = nullptr;
        TGridTransEdit* transEdit = nullptr;
    } editControls_;
    bool inDoneInplaceEdit_ = false;
    friend class TGridLinkHost;  // reports a link's pop-up closing and a link going away
    TGridLinkHost linkHost_{*this};  // what the edit link sees of the grid

    // ---- cell hints
public:
    // Fills the hint for the cell under HintInfo.CursorPos (client coordinates).
    void ShowHintProc(std::string& HintStr, bool& CanShow, platform::THintInfo& HintInfo);
    // The display cell of the last hint, (-1, -1) before any.
    platform::TPoint HintCell() const { return hint_.hintCell; }
    // Every hint of the application is drawn as HTML (true) or as plain text (false).
    void SetUseHTMLHints(bool Value);
    bool UseHTMLHints() const { return hint_.useHTMLHints; }

protected:
    void CMHintShow(platform::TCMHintShow& m) override;

private:
    THintState hint_;

    // ---- dragging cells, rows and columns to the program's windows, and drops on the grid
    // (DragDropSettings). Cells of the events are display columns and rows; OnOleDrag's
    // column is real.
private:
    friend class TGridDropTarget;
    // A press on a selected cell (or a header with OleColumnDragDrop) arms the drag; true
    // when it did, and the press then waits for the move or the release.
    bool OleDragArm(platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y);
    // Starts the armed drag once the mouse has left the press point; true when the move
    // was taken by it.
    bool OleDragStart(int X, int Y);
    // The press that arming held back, run as an ordinary press.
    void OleDragPressLate();
    // Clears (or removes the rows of) what a drag moved away, but not where it was dropped.
    void OleDragMoved(const platform::TRect& dropped);
    // Text dropped at (ACol, ARow), Cols wide and Lines high: rows made for it first with
    // OleInsertRows, then pasted as a drop writes (into every cell that is not read-only);
    // the block is kept as where the drag landed.
    void OleDropPaste(int ACol, int ARow, const std::string& Text, int Cols, int Lines);
    TOleDragState oleDrag_;

    // ---- rich-text cells (ExGridRich.cpp)
public:
    // The cell's RTF into a rich edit (a cell that is not RTF shows as plain text; an
    // empty cell clears it), the rich edit's content as RTF, and that into a cell.
    void CellToRich(int ACol, int ARow, platform::TCustomRichEdit* ARichEdit);
    std::string RichToString(platform::TCustomRichEdit* ARichEdit);
    void RichToCell(int ACol, int ARow, platform::TCustomRichEdit* ARichEdit);
    // The hidden control that measures, paints and copies rich-text cells, and the editor;
    // each is made when first asked for (none while the grid is being destroyed).
    TExRichEdit* RichEdit();
    TExRichEdit* RichEditor();
    // Draws a rich-text cell (real column) into ARect; a selected cell's text takes the
    // selection text colour unless SelectionRTFKeep.
    void RTFPaint(int ACol, int ARow, platform::TCanvas* Canvas, const platform::TRect& ARect, bool Selected);
    // The plain text of a rich-text cell (real column).
    std::string RichCellText(int ACol, int ARow);
    // Lays the rich-text editor over Box (client coordinates) with the cell's text, and
    // takes its text back into the cell.
    void ShowRichEditor(int ACol, int ARow, const platform::TRect& Box);
    void HideRichEditor(int ACol, int ARow);
    bool SelectionRTFKeep = false;
    void RichSelChange(platform::TObject* Sender);
    // The pixel size a rich-text cell's content asks for, wrapped at Width or not.
    platform::TSize RichTextSize(int ACol, int ARow, bool WordWrapWidth, int Width);
    // GetCellTextSize before a rotated cell's turn.
    platform::TSize ContentSize(int ACol, int ARow, bool WordWrapWidth);

private:
    friend class TExRichEdit;
    void FreeRichEdits();
    // RTFPaint with the text colour forced to Force (clNone: the cell's own colours).
    void RTFPaintForced(int ACol, int ARow, platform::TCanvas* Canvas, const platform::TRect& ARect,
                        platform::TColor Force);
    TExRichEdit* richEdit_ = nullptr;
    TExRichEdit* richEditor_ = nullptr;
};

}  // namespace grid
