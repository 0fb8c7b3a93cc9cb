// The grid component: construction, counts, per-cell queries, headers, marks, fills,
// repainting, selections and change notices.
// A map of this file, top to bottom:
// - Construction and destruction (the form's resize hook), version texts, the fonts and
//   looks' setters, Loaded, Resize.
// - Counts: rows, columns, fixed rows and columns, the default row height.
// - Per-cell queries that ask the application's events: hints, colours, borders,
//   alignment, column formats, editors, fixed and read-only cells, passwords, combos,
//   check texts.
// - Column and row headers, lookup items, merged columns.
// - Highlighting and marks of text in cells, columns, rows or the grid.
// - Fills (text, random, linear) and the print columns' widths and offsets.
// - Repainting a cell, a rectangle, a row or a column; selections of rows and columns.
// - Updates and change notices (BeginUpdate, CellsChanged, notifiers, SelectionChanged).
// - Column stretching, the clipboard format, the grid's resize, the arrow windows and popup
//   button, the row indicator.
#include "widgets/grid/ExGrid.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <random>

#include "base/Checked.h"
#include "base/StrUtils.h"
#include "base/StringList.h"
#include "platform/controls/Controls.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"
#include "platform/forms/Forms.h"
#include "platform/system/Clipboard.h"
#include "widgets/grid/ExUtil.h"
#include "widgets/html/PictureContainer.h"
#include "widgets/grid/FloatingFooter.h"
#include "widgets/html/HtmlText.h"

namespace grid {

using namespace platform;

namespace {
// Rectangles whose edges touch or cross count as empty: Left 10 with Right 10 is empty, as is a
// rectangle of all zeros. The repaint methods use it to see whether CellRect gave them an area.
bool Empty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }
}  // namespace

// The parts are built here in an order that matters: each font gets its defaults before its
// OnChange is set, so building it does not run FixedFontChanged on a half-built grid. Callbacks
// that capture this read the members when they run, not when they are made.
TExStringGrid::TExStringGrid(TComponent* AOwner) : TBaseGrid(AOwner)
{
    indexMap_.KeyMarksBy(&MouseActions.RowSelectPersistent);
    floatingFooter_ = std::make_unique<TFloatingFooter>(this);
    // The sort settings get a callback rather than a number, so a fixed row count changed later is
    // what they read.
    sortSettings_ = std::make_unique<TSortSettings>(this, [this] { return GetFixedRowsEx(); });
    controlLook_ = std::make_unique<TControlLook>(this);
    // The callback does nothing until the grid has a parent. It reaches columnSize_ through this,
    // which is filled by the time the callback can see it set.
    columnSize_ = std::make_unique<TColumnSize>([this] {
        if (Parent() && columnSize_->Stretch()) StretchColumn(columnSize_->StretchColumn);
    });
    cellNode_ = std::make_unique<TCellNode>(this);
    bands_ = std::make_unique<TBands>(this);
    columnHeaders_ = std::make_unique<base::TStringList>();
    columnHeaders_->OnChange = [this](base::TStringList&) { ColHeaderChanged(); };
    fixedFont_ = std::make_unique<TFont>();
    fixedFont_->SetName("Tahoma");
    fixedFont_->SetStyle(fsBold);
    fixedFont_->KeepAsDefault();
    fixedFont_->OnChange = [this](TObject*) { FixedFontChanged(); };
    activeCellFont_ = std::make_unique<TFont>();
    activeCellFont_->SetStyle(fsBold);
    activeCellFont_->KeepAsDefault();
    activeCellFont_->OnChange = [this](TObject*) { FixedFontChanged(); };
    rowHeaders_ = std::make_unique<base::TStringList>();
    rowHeaders_->OnChange = [this](base::TStringList&) { RowHeaderChanged(); };
    lookupItems_ = std::make_unique<base::TStringList>();
    mergedColumns_.OnChange = [this](TIntList*, int, int) { MergedColumnsChanged(); };
    background_ = std::make_unique<TBackGround>(this);
    rowIndicator_ = std::make_unique<TBitmap>();
    filter_ = std::make_unique<TFilter>(this);
    pictureCache_ = std::make_unique<html::THTMLPictureCache>();
    gradTo_ = TColor(ColorToRGB(clBtnFace));
    // The base setter is called directly, so the footer's height is left alone; SetDefRowHeightEx
    // is the one that sets both.
    TBaseGrid::SetDefaultRowHeight(21);
    flatScroll_.scrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    fixed_.fixedRowHeight = 21;
    // This is the count SetRowCountEx goes back to when fixedRowAlways is on. Loaded and
    // SetFixedRowsEx renew it.
    fixed_.rememberedFixedRows = TBaseGrid::FixedRows();
    DisplTextRowLimit = RowCount();
    CellsClipboardFormat();
    // The owning form's resize runs through the grid first (SizeWithForm).
    if (auto* form = dynamic_cast<TForm*>(AOwner)) {
        formFollow_.ownerForm = form;
        // The form's present handler must be saved before OnResize is overwritten, or GridResize
        // would have nothing to pass the event on to. With two grids on one form, the second saves
        // the first one's hook, which is how the chain arises.
        formFollow_.formResize = form->OnResize;
        formFollow_.Seen(form->Width(), form->Height());
        form->OnResize = TFormResizeHook{this};
    }
}

void TExStringGrid::UnhookFormResize()
{
    // A form that is being destroyed is left as it is, and a grid whose owner is no form never
    // hooked anything.
    if (!formFollow_.ownerForm || formFollow_.ownerForm->Destroying()) return;
    // The hooks form a chain: the form's handler, then the handler each grid saved.
    // Take this grid out wherever it stands, so no other grid is left calling into it.
    platform::TNotifyEvent* link = &formFollow_.ownerForm->OnResize;
    // target gives null once the link holds something other than a grid's hook, so the walk ends
    // at the form's own handler. With grids A and then B the chain is form, B, A, handler; taking
    // out A writes the handler into B's saved slot and leaves the form pointing at B.
    while (const auto* hook = link->target<TFormResizeHook>()) {
        if (hook->grid == this) {
            *link = formFollow_.formResize;
            return;
        }
        link = &hook->grid->formFollow_.formResize;
    }
}

// The flag goes up first because Resize and StretchColumn test it and leave the columns alone
// while the parts are taken down. The form is unhooked while formFollow_ still holds the saved
// handler.
TExStringGrid::~TExStringGrid()
{
    destroying_ = true;
    FreeEditControls();
    FreeRichEdits();
    UnhookFormResize();
    // Hidden rows hold properties of their own; the records free them.
    indexMap_.ClearHiddenRows();
}

std::string TExStringGrid::GetVersionString() const
{
    return GetVersion() + " Jan, 2005";
}

std::string TExStringGrid::GetVersion() const
{
    const unsigned v = unsigned(GetVersionNr());
    return std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 0xFF) + "." + std::to_string((v >> 8) & 0xFF) +
           "." + std::to_string(v & 0xFF);
}

void TExStringGrid::SetFixedFont(const TFont& f)
{
    fixedFont_->Assign(f);
    Invalidate();
}

void TExStringGrid::SetWordWrap(bool v)
{
    wordWrap_ = v;
    // Inside an update the repaint is left to EndUpdate, which invalidates the grid once the
    // outermost update closes.
    if (updateCount_ == 0) Invalidate();
}

void TExStringGrid::SetFixedFooters(int v)
{
    fixed_.fixedFooters = v;
    Invalidate();
}

void TExStringGrid::SetFixedRightCols(int v)
{
    fixed_.fixedRightCols = v;
    Invalidate();
}

void TExStringGrid::SetStudioGradFrom(TColor c)
{
    // A system colour is turned into its RGB value at this moment, so the gradient does not follow
    // a later change of the system's colours.
    gradFrom_ = TColor(ColorToRGB(c));
    Invalidate();
}

void TExStringGrid::SetStudioGradTo(TColor c)
{
    gradTo_ = TColor(ColorToRGB(c));
    Invalidate();
}

// Work that needs every streamed property in place waits until here: headers need the final
// counts, and the filter needs the rows. The base class finishes its own loading first.
void TExStringGrid::Loaded()
{
    TBaseGrid::Loaded();
    select_.normalCursor = Cursor();
    ShowColumnHeaders();
    ShowRowHeaders();
    // The studio look starts from these two colours whatever gradient was set or streamed before.
    if (Look() == glStudio) {
        gradFrom_ = 0x00C0C0C0;
        gradTo_ = clWhite;
    }
    // SetFixedRowsEx does not record the count while the form loads, so it is taken here, when
    // rows and fixed rows are both final.
    fixed_.rememberedFixedRows = TBaseGrid::FixedRows();
    MinRowHeight = DefaultRowHeight();
    MinColWidth = 10;
    // The platform option is traded for the grid's own AlwaysEdit flag and then removed, so only
    // one of the two mechanisms keeps the editor open.
    if (Options() & goAlwaysShowEditor) {
        Navigation.AlwaysEdit = true;
        SetOptions(Options() & ~goAlwaysShowEditor);
    }
    themed_.Adapt([this] { ThemeAdapt(); }, {this});
    // The bounds are set to their present values on purpose: passing through SetBounds again lets
    // the height be fitted to whole rows, now that the row heights are known.
    if (IntegralHeight()) SetBounds(Left(), Top(), Width(), Height());
    if (filterState_.activeOnLoad) {
        // The flag is cleared before the filter is switched on, so the request is used up even if
        // activating the filter leads back here.
        filterState_.activeOnLoad = false;
        SetFilterActive(true);
    }
    // The widths read are those of the width read: later sizes scale from here.
    lastWidth_ = ClientWidth();
}

std::function<void()> TExStringGrid::KeepBeyondSettings()
{
    // Both captures are evaluated now, so the state is taken at this call and put back when the
    // returned function runs. The base part may be an empty function, and calling that would
    // throw, hence the tests.
    return [then = TBaseGrid::KeepBeyondSettings(), panel = floatingFooter_->KeepUnplaced()] {
        if (then) then();
        if (panel) panel();
    };
}

void TExStringGrid::Resize()
{
    // The stretched column fills the new client width first.
    if (Parent() && columnSize_->Stretch() && ColCount() > 0 && !destroying_) StretchColumn(columnSize_->StretchColumn);
    TBaseGrid::Resize();
    SynchColumns();
    UpdateHScroller();
    UpdateVScroller();
    // The application's handler runs last, so it sees the stretched column and the updated
    // scrollers.
    if (OnResize) OnResize(this);
}

// ---------------------------------------------------------------- counts

void TExStringGrid::SetRowCountEx(int v)
{
    // Fewer rows take records away; more leave every record where it is, and the new rows
    // a contracted node's span reaches hide as the change ends.
    std::optional<TRowsChange> change;
    // The change object lives to the end of the method, so the change closes only after the fixed
    // rows, footer and scrollers are settled. Setting the same count again opens none.
    if (v < RowCount() || (v > RowCount() && HasNodes())) change.emplace(*this);
    if (RowCount() == TBaseGrid::FixedRows() && fixed_.fixedRowAlways) UnHideSelection();
    // This is read before the count changes because the platform grid may lower its fixed rows to
    // fit fewer rows. KeepFixed needs both values to tell what was lost.
    const int fixedBefore = TBaseGrid::FixedRows();
    // The platform grid keeps at least one row, so 0 and negative counts become 1. When rows are
    // hidden, noRowShown then records that this single row stands for none.
    TBaseGrid::SetRowCount(std::max(v, 1));
    edit_.RowsCut(RowCount());
    // Rows hidden take no fixed rows and leave no row behind: both come back with the rows.
    const bool hiding = NumHiddenRows() > 0;
    fixed_.noRowShown = hiding && v < 1;
    const int fixedNow = TFixedLayout::KeepFixed(fixed_.fixedRowsHidden, fixedBefore, TBaseGrid::FixedRows(), RowCount(), hiding);
    if (fixedNow != TBaseGrid::FixedRows()) TBaseGrid::SetFixedRows(fixedNow);
    // The remembered count returns only when it leaves at least one normal row: with 2 remembered,
    // a count of 2 changes nothing, while a count of 5 brings both fixed rows back.
    if (fixed_.rememberedFixedRows < RowCount() && fixed_.fixedRowAlways && TBaseGrid::FixedRows() != fixed_.rememberedFixedRows)
        TBaseGrid::SetFixedRows(fixed_.rememberedFixedRows);
    DisplTextRowLimit = RowCount();
    UpdateFooter();
    UpdateHScroller();
    UpdateVScroller();
}

void TExStringGrid::SetColCountEx(int v)
{
    std::optional<TRowsChange> change;
    // Only a smaller count takes cells away, so growing the grid opens no change.
    if (v < ColCount()) change.emplace(*this);
    TBaseGrid::SetColCount(std::max(v, 1));
    // One fixed column comes back as soon as there is a second column to stay scrollable; a single
    // column cannot be fixed alone.
    if (ColCount() > 1 && fixed_.fixedColAlways) TBaseGrid::SetFixedCols(1);
    UpdateFooter();
    // A bar the new columns show or take away: the height asked last fits the rows again,
    // as on a grid built with these columns.
    if (IntegralHeight()) SetBounds(Left(), Top(), Width(), askedHeight_ > 0 ? askedHeight_ : Height());
    UpdateHScroller();
    UpdateVScroller();
}

int TExStringGrid::GetFixedRowsEx() const
{
    return fixed_.RowsShown(OwnFixedRows());
}

void TExStringGrid::SetFixedRowsEx(int v)
{
    // A count set explicitly replaces the one held back while rows were hidden, so the old value
    // is dropped and cannot come back later.
    fixed_.fixedRowsHidden = 0;
    TBaseGrid::SetFixedRows(v);
    // Loaded remembers the count a form sets, once the row count is in too.
    if (!(ComponentState() & csLoading)) fixed_.rememberedFixedRows = v;
}

int TExStringGrid::GetFixedColsEx() const
{
    return fixed_.ColsShown(OwnFixedCols());
}

void TExStringGrid::SetFixedColsEx(int v)
{
    fixed_.fixedColsHidden = 0;
    TBaseGrid::SetFixedCols(v);
}

void TExStringGrid::SetShownColCount(int n)
{
    // As in SetRowCountEx, the fixed count is read before the platform can lower it. Unlike
    // SetColCountEx, this neither raises n to 1 nor updates the footer, the height or the
    // scrollers.
    const int fixedBefore = TBaseGrid::FixedCols();
    TBaseGrid::SetColCount(n);
    const int fixedNow =
        TFixedLayout::KeepFixed(fixed_.fixedColsHidden, fixedBefore, TBaseGrid::FixedCols(), ColCount(), NumHiddenColumns() > 0);
    if (fixedNow != TBaseGrid::FixedCols()) TBaseGrid::SetFixedCols(fixedNow);
}

void TExStringGrid::SetDefRowHeightEx(int v)
{
    TBaseGrid::SetDefaultRowHeight(v);
    floatingFooter_->SetHeight(v);
}

// ---------------------------------------------------------------- per-cell queries

void TExStringGrid::GetCellHint(int ACol, int ARow, std::string& Hint)
{
    // This event takes the row before the column, the reverse of the method's own parameters. Most
    // cell events below do the same, but the editor, combo and check text events take the column
    // first, so check the order when adding a call.
    if (OnGridHint) OnGridHint(this, ARow, ACol, Hint);
}

// The look is built in layers, each overriding the one before: the active cell's header look, the
// cell's own properties, then the application's event, which has the last word.
void TExStringGrid::GetCellColor(int ACol, int ARow, TGridDrawState State, TBrush& ABrush, TFont& AFont)
{
    if (ActiveCellShow()) {
        // ACol is a real column while Col() counts shown ones, so it is mapped before comparing.
        // With the current cell at shown column 3, row 5, the headers lit are column 0 of row 5
        // and row 0 of column 3.
        const int d = RemapColInv(ACol);
        if ((ARow == Row() && d == 0 && FixedCols() > 0) || (d == Col() && ARow == 0 && FixedRows() > 0)) {
            AFont.Assign(*activeCellFont_);
            ABrush.SetColor(ActiveCellColor());
        }
    }
    // CellProps never creates properties, so asking for a colour does not fill the store. clNone,
    // 0 and an empty name mean "not set": a FontStyle of 0 keeps the style the font came with
    // rather than clearing it.
    if (const TCellProperties* p = CellProps(ACol, ARow)) {
        if (p->BrushColor() != clNone) ABrush.SetColor(p->BrushColor());
        if (p->FontColor != clNone) AFont.SetColor(p->FontColor);
        if (p->FontStyle) AFont.SetStyle(p->FontStyle);
        if (p->FontSize) AFont.SetSize(p->FontSize);
        if (!p->FontName.empty()) AFont.SetName(p->FontName);
    }
    if (OnGetCellColor) OnGetCellColor(this, ARow, ACol, State, ABrush, AFont);
}

void TExStringGrid::GetCellPrintColor(int ACol, int ARow, TGridDrawState State, TBrush& ABrush, TFont& AFont)
{
    if (OnGetCellPrintColor) OnGetCellPrintColor(this, ARow, ACol, State, ABrush, AFont);
}

void TExStringGrid::GetCellBorder(int ACol, int ARow, TPen& APen, TCellBorders& Borders)
{
    if (OnGetCellBorder) OnGetCellBorder(this, ARow, ACol, APen, Borders);
}

void TExStringGrid::GetCellPrintBorder(int ACol, int ARow, TPen& APen, TCellBorders& Borders)
{
    if (OnGetCellPrintBorder) OnGetCellPrintBorder(this, ARow, ACol, APen, Borders);
}

void TExStringGrid::GetCellAlign(int ACol, int ARow, TAlignment& HAlign, TVAlignment& VAlign)
{
    if (OnGetAlignment) OnGetAlignment(this, ARow, ACol, HAlign, VAlign);
}

void TExStringGrid::GetColFormat(int ACol, TSortStyle& AStyle, std::string& APrefix, std::string& ASuffix)
{
    if (OnGetFormat) OnGetFormat(this, ACol, AStyle, APrefix, ASuffix);
}

void TExStringGrid::GetCellEditor(int ACol, int ARow, TEditorType& AEditor)
{
    // The editor event takes the column before the row, unlike the colour and alignment events.
    if (OnGetEditorType) OnGetEditorType(this, ACol, ARow, AEditor);
}

void TExStringGrid::GetCellFixed(int ACol, int ARow, bool& IsFixed)
{
    // The answer can only go from false to true. A value the caller passes as true stays, and the
    // event is asked only about cells not yet fixed, so a handler can add fixed cells but cannot
    // free one.
    IsFixed = IsFixed || fixed_.AlwaysFixed(ACol, ARow, ColCount(), RowCount()) || ACol < FixedCols() || ARow < FixedRows();
    if (!IsFixed && OnIsFixedCell) OnIsFixedCell(this, ARow, ACol, IsFixed);
}

void TExStringGrid::GetCellReadOnly(int ACol, int ARow, bool& CanEdit)
{
    // A merged block has one answer, that of its base cell, so the properties and the event are
    // both asked about that cell.
    const TPoint b = BaseCell(ACol, ARow);
    // CanEdit is the opposite of the method's name: true means the cell may be edited. A cell
    // without properties keeps the caller's value, and a false one is not raised here. The event
    // can still change the result either way.
    if (HasCellProperties(b.X, b.Y) && CanEdit) {
        CanEdit = !GetReadOnly(b.X, b.Y);
        // Editing switched off for a read-only cell is only held back, not taken away.
        if (!(Options() & goEditing) && !MouseActions.RangeSelectAndEdit && !EditingSwitchedOff) CanEdit = false;
    }
    if (OnCanEditCell) OnCanEditCell(this, b.Y, b.X, CanEdit);
}

void TExStringGrid::GetCellPassword(int ACol, int ARow, bool& IsPassword)
{
    if (OnIsPasswordCell) OnIsPasswordCell(this, ARow, ACol, IsPassword);
}

bool TExStringGrid::HasCombo(int ACol, int ARow)
{
    bool has = false;
    if (OnHasComboBox) OnHasComboBox(this, ACol, ARow, has);
    return has;
}

std::string TExStringGrid::GetCheckTrue(int ACol, int ARow)
{
    // The handler receives the grid-wide text as a starting value, so one that leaves it untouched
    // keeps the default.
    std::string v = CheckTrueText;
    if (OnGetCheckTrue) OnGetCheckTrue(this, ACol, ARow, v);
    return v;
}

std::string TExStringGrid::GetCheckFalse(int ACol, int ARow)
{
    std::string v = CheckFalseText;
    if (OnGetCheckFalse) OnGetCheckFalse(this, ACol, ARow, v);
    return v;
}

bool TExStringGrid::IsFixed(int ACol, int ARow)
{
    // ACol is a shown column; the merge lookup needs the real one. The block's base row decides,
    // so every cell of a block gives the same answer for its row.
    const TPoint b = BaseCell(RemapCol(ACol), ARow);
    // The normal ends are exclusive: they name the first fixed footer row and the first fixed
    // right column. The column test uses the shown index because ColCount counts shown columns.
    if (b.Y >= fixed_.NormalRowEnd(RowCount()) || ACol >= fixed_.NormalColEnd(ColCount())) return true;
    bool fixed = false;
    GetCellFixed(b.X, b.Y, fixed);  // the query takes the real column, as every cell query
    return fixed;
}

// ---------------------------------------------------------------- headers and lookup

void TExStringGrid::SetColumnHeaders(const base::TStrings& v)
{
    columnHeaders_->BeginUpdate();
    columnHeaders_->Assign(v);
    // The old captions are wiped before EndUpdate lets the change notice write the new ones. With
    // five columns and two new captions, the last three end up blank instead of keeping old text.
    ClearColumnHeaders();
    columnHeaders_->EndUpdate();
}

void TExStringGrid::ClearColumnHeaders()
{
    // Without a fixed row, row 0 holds data, so it must not be cleared.
    if (FixedRows() > 0)
        for (int c = 0; c < ColCount(); ++c) SetCellEx(c, 0, std::string());
}

void TExStringGrid::ShowColumnHeaders()
{
    if (FixedRows() <= 0) return;
    // The loop stops at the shorter of captions and columns; spare captions stay in the list, and
    // columns without one keep their text.
    for (int i = 0; i < columnHeaders_->Count() && i < ColCount(); ++i) SetCellEx(i, 0, CLFToLF((*columnHeaders_)[i]));
}

void TExStringGrid::SetRowHeaders(const base::TStrings& v) { rowHeaders_->Assign(v); }

void TExStringGrid::ClearRowHeaders()
{
    if (FixedCols() > 0)
        for (int r = 0; r < RowCount(); ++r) SetCellEx(0, r, std::string());
}

void TExStringGrid::ColHeaderChanged()
{
    UpdateColHeaders();
    ShowColumnHeaders();
}

void TExStringGrid::MergedColumnsChanged()
{
    // Everything is split before merging again, since a column just taken off the list would
    // otherwise stay merged.
    UndoColumnMerge();
    ApplyColumnMerge();
}

void TExStringGrid::ShowRowHeaders()
{
    if (FixedCols() <= 0) return;
    for (int i = 0; i < rowHeaders_->Count() && i < RowCount(); ++i) SetCellEx(0, i, CLFToLF((*rowHeaders_)[i]));
}

void TExStringGrid::SetLookupItems(const base::TStrings* v)
{
    // A null list leaves the present items as they are.
    if (v) lookupItems_->Assign(*v);
}

void TExStringGrid::ApplyColumnMerge()
{
    for (int i = 0; i < mergedColumns_.Count(); ++i) MergeColumnCells(mergedColumns_.Items(i), i == 0);
}

void TExStringGrid::SetMergedColumns(const std::vector<int>& Cols)
{
    mergedColumns_.Clear();
    // Inserting at the end keeps the caller's order, which matters because ApplyColumnMerge passes
    // a different flag for the first column listed.
    for (int c : Cols) mergedColumns_.Insert(mergedColumns_.Count(), c);
    MergedColumnsChanged();
}

void TExStringGrid::UndoColumnMerge()
{
    // Every column is split, not just the listed ones: by the time a change is reported, the list
    // already holds the new columns and no longer tells which were merged.
    for (int c = 0; c < ColCount(); ++c) SplitColumnCells(c);
}

// ---------------------------------------------------------------- highlighting and marks

std::string TExStringGrid::HilightText(bool DoCase, const std::string& Text, const std::string& HiText) const
{
    // Highlights use the tag "hi" and marks use "e", so either kind can be removed from a text
    // without touching the other.
    return html::HiLight(Text, HiText, "hi", DoCase);
}

std::string TExStringGrid::UnHilightText(const std::string& Text) const { return html::UnHiLight(Text, "hi"); }

std::string TExStringGrid::MarkText(bool DoCase, const std::string& Text, const std::string& HiText) const
{
    return html::HiLight(Text, HiText, "e", DoCase);
}

std::string TExStringGrid::UnMarkText(const std::string& Text) const { return html::UnHiLight(Text, "e"); }

void TExStringGrid::MarkCells(const std::string& Text, const std::string& Tag, bool DoCase, int FromCol, int FromRow,
                              int ToCol, int ToRow)
{
    // The change object covers the whole loop and closes when the method returns. Both corners of
    // the range belong to it, and a range whose end lies before its start writes nothing.
    const TCellsChange change(*this, TRect{FromCol, FromRow, ToCol, ToRow});
    for (int r = FromRow; r <= ToRow; ++r)
        for (int c = FromCol; c <= ToCol; ++c) SetCellEx(c, r, html::HiLight(GetCellEx(c, r), Text, Tag, DoCase));
}

void TExStringGrid::UnMarkCells(const std::string& Tag, int FromCol, int FromRow, int ToCol, int ToRow)
{
    const TCellsChange change(*this, TRect{FromCol, FromRow, ToCol, ToRow});
    for (int r = FromRow; r <= ToRow; ++r)
        for (int c = FromCol; c <= ToCol; ++c) SetCellEx(c, r, html::UnHiLight(GetCellEx(c, r), Tag));
}

platform::TPoint TExStringGrid::ColSpan(bool DoFixed) const
{
    // The point is a range, not a position: X is the first column and Y the last, both included.
    // With 10 columns, DoFixed gives 0 to 9; without it the range skips the fixed columns on both
    // sides.
    return DoFixed ? platform::TPoint{0, ColCount() - 1} : platform::TPoint{FixedCols(), fixed_.NormalColEnd(ColCount()) - 1};
}

platform::TPoint TExStringGrid::RowSpan(bool DoFixed) const
{
    return DoFixed ? platform::TPoint{0, RowCount() - 1} : platform::TPoint{FixedRows(), fixed_.NormalRowEnd(RowCount()) - 1};
}

void TExStringGrid::TagCells(const std::string& Tag, const std::string* Text, bool DoCase, const TRect& R)
{
    // A null Text means the tags are to be removed, and DoCase is then unused.
    if (Text) MarkCells(*Text, Tag, DoCase, R.Left, R.Top, R.Right, R.Bottom);
    else UnMarkCells(Tag, R.Left, R.Top, R.Right, R.Bottom);
}

TRect TExStringGrid::ColRect(bool DoFixed, int ACol) const
{
    const TPoint r = RowSpan(DoFixed);
    // These rectangles hold cell indexes with the right and bottom cell included, so a single
    // column has Left equal to Right. They must not be tested with Empty, which is for pixels.
    return {ACol, r.X, ACol, r.Y};
}

TRect TExStringGrid::RowRect(bool DoFixed, int ARow) const
{
    const TPoint c = ColSpan(DoFixed);
    return {c.X, ARow, c.Y, ARow};
}

TRect TExStringGrid::GridRect(bool DoFixed) const
{
    const TPoint c = ColSpan(DoFixed), r = RowSpan(DoFixed);
    return {c.X, r.X, c.Y, r.Y};
}

void TExStringGrid::HilightInCell(bool DoCase, int ACol, int ARow, const std::string& Text)
{
    TagCells("hi", &Text, DoCase, {ACol, ARow, ACol, ARow});
}
void TExStringGrid::HilightInCol(bool DoFixed, bool DoCase, int ACol, const std::string& Text)
{
    TagCells("hi", &Text, DoCase, ColRect(DoFixed, ACol));
}
void TExStringGrid::HilightInRow(bool DoFixed, bool DoCase, int ARow, const std::string& Text)
{
    TagCells("hi", &Text, DoCase, RowRect(DoFixed, ARow));
}
void TExStringGrid::HilightInGrid(bool DoFixed, bool DoCase, const std::string& Text)
{
    TagCells("hi", &Text, DoCase, GridRect(DoFixed));
}
void TExStringGrid::UnHilightInCell(int ACol, int ARow) { TagCells("hi", nullptr, false, {ACol, ARow, ACol, ARow}); }
void TExStringGrid::UnHilightInCol(bool DoFixed, int ACol) { TagCells("hi", nullptr, false, ColRect(DoFixed, ACol)); }
void TExStringGrid::UnHilightInRow(bool DoFixed, int ARow) { TagCells("hi", nullptr, false, RowRect(DoFixed, ARow)); }
void TExStringGrid::UnHilightInGrid(bool DoFixed) { TagCells("hi", nullptr, false, GridRect(DoFixed)); }
void TExStringGrid::MarkInCell(bool DoCase, int ACol, int ARow, const std::string& Text)
{
    TagCells("e", &Text, DoCase, {ACol, ARow, ACol, ARow});
}
void TExStringGrid::MarkInCol(bool DoFixed, bool DoCase, int ACol, const std::string& Text)
{
    TagCells("e", &Text, DoCase, ColRect(DoFixed, ACol));
}
void TExStringGrid::MarkInRow(bool DoFixed, bool DoCase, int ARow, const std::string& Text)
{
    TagCells("e", &Text, DoCase, RowRect(DoFixed, ARow));
}
void TExStringGrid::MarkInGrid(bool DoFixed, bool DoCase, const std::string& Text)
{
    TagCells("e", &Text, DoCase, GridRect(DoFixed));
}
void TExStringGrid::UnMarkInCell(int ACol, int ARow) { TagCells("e", nullptr, false, {ACol, ARow, ACol, ARow}); }
void TExStringGrid::UnMarkInCol(bool DoFixed, int ACol) { TagCells("e", nullptr, false, ColRect(DoFixed, ACol)); }
void TExStringGrid::UnMarkInRow(bool DoFixed, int ARow) { TagCells("e", nullptr, false, RowRect(DoFixed, ARow)); }
void TExStringGrid::UnMarkInGrid(bool DoFixed) { TagCells("e", nullptr, false, GridRect(DoFixed)); }

// ---------------------------------------------------------------- fills

void TExStringGrid::FillCells(bool DoFixed, const std::function<void(int, int)>& fill)
{
    // The fill runs inside one change, and CellsLoaded is called before that change closes. Cells
    // are visited row by row, left to right.
    const TRowsChange change(*this);
    const TRect g = GridRect(DoFixed);
    for (int y = g.Top; y <= g.Bottom; ++y)
        for (int x = g.Left; x <= g.Right; ++x) fill(x, y);
    CellsLoaded();
}

void TExStringGrid::TextFill(bool DoFixed, const std::string& Text)
{
    FillCells(DoFixed, [&](int x, int y) { SetCellEx(x, y, Text); });
}

void TExStringGrid::RandomFill(bool DoFixed, int Max)
{
    // The seed is constant and the generator is shared by all grids, so a program's first fill
    // repeats from run to run while a second fill continues the sequence. Values run from 0 to Max
    // - 1; a Max of 0 or less writes zeros, which also avoids a division by zero.
    static std::mt19937 gen(12345);
    FillCells(DoFixed, [&](int x, int y) { SetInts(x, y, Max > 0 ? int(gen() % unsigned(Max)) : 0); });
}

void TExStringGrid::LinearFill(bool DoFixed)
{
    // The column comes first: column 3 of row 2 reads "3:2".
    FillCells(DoFixed, [&](int x, int y) { SetCellEx(x, y, std::to_string(x) + ":" + std::to_string(y)); });
}

int TExStringGrid::GetPrintColWidth(int ACol) const { return printJob_.ColWidth(ACol); }

int TExStringGrid::GetPrintColOffset(int ACol) const { return printJob_.ColOffset(ACol); }

// ---------------------------------------------------------------- repainting

void TExStringGrid::RepaintCell(int ACol, int ARow)
{
    // Nothing is lost by returning during an update, since EndUpdate repaints the whole grid.
    if (!HandleAllocated() || updateCount_ > 0) return;
    // VisibleRowCount counts rows shown in full, so the test lets one more through for a row cut
    // off at the bottom: with TopRow 5 and 10 visible, rows 5 to 15 pass. Fixed rows do not scroll
    // and always pass.
    if (ARow >= FixedRows() && (ARow < TopRow() || ARow > TopRow() + VisibleRowCount())) return;
    if (ACol >= FixedCols() && (ACol < LeftCol() || ACol > LeftCol() + VisibleColCount())) return;
    TBaseGrid::RepaintCell(ACol, ARow);
}

void TExStringGrid::RepaintRect(const TRect& R)
{
    if (!HandleAllocated() || R.Left < 0 || R.Top < 0 || R.Right < 0 || R.Bottom < 0) return;
    const TRect a = CellRect(R.Left, R.Top), b = CellRect(R.Right, R.Bottom);
    // If either corner has no area, the span between them cannot be worked out in pixels, so the
    // whole grid is repainted.
    if (Empty(a) || Empty(b)) {
        Invalidate();
        return;
    }
    // CellRect returns the pixels of a whole merged block, so either corner's rectangle may reach
    // past the other's; taking the outermost edges covers both blocks.
    InvalidateRect({std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)});
}

void TExStringGrid::RepaintRow(int ARow)
{
    if (!HandleAllocated()) return;
    // The strip runs one column past the fully visible ones to include a partly shown one, held to
    // the last column: LeftCol 2 with 5 visible in a grid of 7 gives column 6, not 7.
    const TRect a = CellRect(LeftCol(), ARow), b = CellRect(std::min(LeftCol() + VisibleColCount(), ColCount() - 1), ARow);
    if (!Empty(a) || !Empty(b)) InvalidateRect({a.Left, std::min(a.Top, b.Top), b.Right, std::max(a.Bottom, b.Bottom)});
}

void TExStringGrid::RepaintCol(int ACol)
{
    if (!HandleAllocated()) return;
    const TRect a = CellRect(ACol, TopRow()), b = CellRect(ACol, std::min(TopRow() + VisibleRowCount(), RowCount() - 1));
    if (!Empty(a) || !Empty(b)) InvalidateRect({std::min(a.Left, b.Left), a.Top, std::max(a.Right, b.Right), b.Bottom});
}

// ---------------------------------------------------------------- selections

void TExStringGrid::SelectRows(int ARow, int Count)
{
    // Without disjunct selection the rows become the grid's ordinary single range; with it, each
    // row gets a mark of its own and existing marks stay.
    if (!MouseActions.DisjunctRowSelect) {
        SetSelection({FixedCols(), ARow, ColCount() - 1, base::LastOf(ARow, Count)});
        return;
    }
    // No row lies past the grid's rows, shown or hidden.
    const long long end = std::min<long long>(static_cast<long long>(ARow) + Count, std::max(RowCount(), GetAllRowCount()));
    // The sum and the counter are long long so that a huge Count, meant as "all the rest", cannot
    // overflow; the end is capped at the row count, so the cast back to int is exact.
    for (long long r = ARow; r < end; ++r) {
        const int i = RowMark(int(r));
        if (i < GetAllRowCount()) SetRowSelect(i, true);
    }
}

void TExStringGrid::SelectCols(int ACol, int Count)
{
    if (!MouseActions.DisjunctColSelect) {
        SetSelection({ACol, FixedRows(), base::LastOf(ACol, Count), RowCount() - 1});
        return;
    }
    // The end is capped in the same way: a Count of INT_MAX from column 2 selects column 2 through
    // the last one.
    for (long long c = ACol; c < std::min<long long>(static_cast<long long>(ACol) + Count, ColCount()); ++c) SetColSelect(int(c), true);
}

void TExStringGrid::SelectRange(int FromCol, int ToCol, int FromRow, int ToRow)
{
    // The current cell moves first, because moving it collapses the selection; setting the range
    // earlier would lose it.
    SetRowEx(ToRow);
    SetCol(ToCol);
    SetSelection({FromCol, FromRow, ToCol, ToRow});
}

bool TExStringGrid::GetRowSelect(int ARow)
{
    // Rows are counted over shown and hidden ones together, so an index beyond RowCount is valid
    // while rows are hidden.
    if (ARow < 0 || ARow >= RowCount() + NumHiddenRows()) throw EExGridError("Invalid row accessed");
    return indexMap_.Marked(MarkedRealRow(ARow));
}

void TExStringGrid::SetRowSelect(int ARow, bool Selected)
{
    // The query also checks the range, so a bad row throws before anything changes, and a row
    // already in the wanted state costs no repaint.
    if (GetRowSelect(ARow) == Selected) return;
    const int real = MarkedRealRow(ARow);
    indexMap_.SetMarked(real, Selected);
    // Marks are kept by real row while repainting works on shown rows, so the index is mapped
    // back.
    RepaintRow(RemapRow(real));
}

bool TExStringGrid::GetColSelect(int ACol)
{
    if (ACol < 0 || ACol >= ColCount()) throw EExGridError("Invalid column accessed");
    // The flags grow only when a column is first asked about, with new ones false. SetColSelect
    // relies on this: its query makes room before it writes.
    if (int(colSelect_.size()) <= ACol) colSelect_.resize(std::size_t(ACol) + 1);
    return colSelect_[std::size_t(ACol)];
}

void TExStringGrid::SetColSelect(int ACol, bool Selected)
{
    if (GetColSelect(ACol) == Selected) return;
    colSelect_[std::size_t(ACol)] = Selected;
    RepaintCol(ACol);
}

void TExStringGrid::ClearRowSelect()
{
    for (int r : indexMap_.MarkedRows()) {
        indexMap_.SetMarked(r, false);
        RepaintRow(RemapRow(r));
    }
}

void TExStringGrid::ClearColSelect()
{
    for (std::size_t i = 0; i < colSelect_.size(); ++i)
        if (colSelect_[i]) {
            colSelect_[i] = false;
            RepaintCol(int(i));
        }
}

int TExStringGrid::GetRowSelectCount() const { return indexMap_.MarkCount(); }
int TExStringGrid::GetColSelectCount() const { return int(std::count(colSelect_.begin(), colSelect_.end(), true)); }

void TExStringGrid::SelectToRowSelect(bool Replace)
{
    const TGridRect s = Selection();
    for (int r = FixedRows(); r < RowCount(); ++r) {
        const bool in = r >= s.Top && r <= s.Bottom;
        // Replace rewrites every normal row, otherwise rows are only added. With rows 3 to 5
        // selected and row 8 marked, Replace unmarks row 8; without it, row 8 stays marked.
        if (Replace || in) SetRowSelect(RowMark(r), in);
    }
}

void TExStringGrid::SelectToColSelect(bool Replace)
{
    const TGridRect s = Selection();
    for (int c = FixedCols(); c < ColCount(); ++c) {
        const bool in = c >= s.Left && c <= s.Right;
        if (Replace || in) SetColSelect(c, in);
    }
}

// ---------------------------------------------------------------- updates and notices

void TExStringGrid::BeginUpdate()
{
    // Redrawing stops for the window: many changes cost one repaint at the end.
    if (++updateCount_ == 1 && HandleAllocated()) Perform(WM_SETREDRAW, 0, 0);
}

void TExStringGrid::EndUpdate()
{
    // A call without a matching BeginUpdate does not take the counter below zero. In nested
    // updates only the outermost end goes on to repaint.
    if (updateCount_ > 0) --updateCount_;
    if (updateCount_ > 0) return;
    if (HandleAllocated()) {
        // Redrawing must be back on before anything is painted. The frame is drawn by its own
        // message because Invalidate covers only the client area.
        Perform(WM_SETREDRAW, 1, 0);
        Perform(WM_NCPAINT, 0, 0);
    }
    Invalidate();
}

void TExStringGrid::CellsChanged(const TRect& R)
{
    if (OnCellsChanged) OnCellsChanged(this, R);
    // The loop runs over a copy, so a notifier may register or unregister during the call without
    // upsetting it. One unregistered midway is still called in this round and has to stay alive
    // until it ends.
    for (TGridChangeNotifier* n : std::vector<TGridChangeNotifier*>(notifiers_)) n->CellsChanged(R);
    CalcFooter(-1);
}

void TExStringGrid::RegisterNotifier(TGridChangeNotifier* ANotifier)
{
    // A notifier registered twice is kept once, so it hears of each change once. The list only
    // holds pointers: the notifier must unregister before it is destroyed.
    if (std::find(notifiers_.begin(), notifiers_.end(), ANotifier) == notifiers_.end()) notifiers_.push_back(ANotifier);
}

void TExStringGrid::UnRegisterNotifier(TGridChangeNotifier* ANotifier)
{
    notifiers_.erase(std::remove(notifiers_.begin(), notifiers_.end(), ANotifier), notifiers_.end());
}

void TExStringGrid::SelectionChanged(int ALeft, int ATop, int ARight, int ABottom)
{
    if (OnSelectionChanged) OnSelectionChanged(this, ALeft, ATop, ARight, ABottom);
}

}  // namespace grid

namespace grid {

void TExStringGrid::StretchColumn(int ACol)
{
    if (destroying_) return;
    if (ACol >= ColCount()) throw base::Exception("Stretch column index out of range");
    // A negative index stands for the last column. In a grid without columns it stays -1 and the
    // next test returns before it is used.
    if (ACol < 0) ACol = ColCount() - 1;
    if (ColCount() == 0 || !columnSize_->Stretch() || stretching_) return;
    // Setting a width calls ColWidthsChanged, which would stretch again; the flag stops that loop.
    stretching_ = true;
    const int client = ClientWidth();
    if (ColCount() == 1) {
        SetColWidths(0, client);
    } else {
        int s = 0;
        for (int c = 0; c < ColCount(); ++c)
            if (c != ACol) s += ColWidths(c);
        // The column takes what the others leave, less one pixel: with a client width of 500 and
        // 300 used, it becomes 199.
        if (s < client) SetColWidths(ACol, client - s - 1);
        else if (LeftCol() == FixedCols()) SetColWidths(ACol, DefaultColWidth());
    }
    stretching_ = false;
}

void TExStringGrid::Invalidate()
{
    // Each request to repaint counts as a new look, so anything remembered under an older version
    // number can be recognised as stale.
    ++lookVersion_;
    TBaseGrid::Invalidate();
}

void TExStringGrid::ColWidthsChanged()
{
    ++lookVersion_;
    TBaseGrid::ColWidthsChanged();
    // Widths can change before the constructor has made columnSize_, hence the pointer test.
    if (columnSize_ && columnSize_->Stretch() && !stretching_) StretchColumn(columnSize_->StretchColumn);
}

}  // namespace grid

namespace grid {

unsigned TExStringGrid::CellsClipboardFormat()
{
    // The format is registered once per process, at the first call. The system gives the same
    // number for the same name in other processes, so grids in two programs can exchange cells.
    static const unsigned format = platform::RegisterClipboardFormat("TExStringGrid Cells");
    return format;
}

void TExStringGrid::GridResize(TObject* Sender)
{
    // The hook may be run with another sender, and then the grid keeps its size; the form's
    // handler is still called.
    if (formFollow_.ownerForm && Sender == formFollow_.ownerForm && SizeWithForm) {
        const TPoint s = formFollow_.Follow(Width(), Height(), formFollow_.ownerForm->Width(), formFollow_.ownerForm->Height());
        if (s.X > 0 && s.Y > 0) SetBounds(Left(), Top(), s.X, s.Y);
    }
    // The form's size is recorded even when SizeWithForm is off, so switching it on later scales
    // from the present size rather than an old one. It must come after Follow, which compares with
    // the size seen before.
    if (formFollow_.ownerForm) formFollow_.Seen(formFollow_.ownerForm->Width(), formFollow_.ownerForm->Height());
    if (formFollow_.formResize) {
        // The form's own handler does not stop the grid's: its failure goes to the application.
        try {
            formFollow_.formResize(Sender);
        } catch (const std::exception& e) {
            if (Application) Application->HandleException(this, &e);
        } catch (...) {
            if (Application) Application->HandleException(this, nullptr);
        }
    }
    // Stretching comes last because the form's handler may have resized the grid.
    if (columnSize_->Stretch() && ColCount() > 0) StretchColumn(columnSize_->StretchColumn);
}

}  // namespace grid

namespace grid {

TArrowWindow* TExStringGrid::ArrowWindow(TArrowDirection ADirection)
{
    // The reference is to the array slot itself, so the window made below is stored there and
    // later calls return the same one.
    TArrowWindow*& a = arrows_[ADirection];
    if (!a) {
        a = new TArrowWindow(this, ADirection);
        a->SetSubComponent(true);
    }
    return a;
}

void TExStringGrid::SetArrowColor(TColor c)
{
    // Asking for each window creates it if needed, so all four exist afterwards and none keeps a
    // default colour.
    for (TArrowDirection d : {arrUp, arrDown, arrLeft, arrRight}) ArrowWindow(d)->SetColor(c);
}

TPopupButton* TExStringGrid::PopupButton()
{
    if (!popupButton_) {
        popupButton_ = new TPopupButton(this);
        popupButton_->SetSubComponent(true);
        popupButton_->SetVisible(false);
        // The gradient is copied once, when the button is made; the two gradient setters do not
        // pass later colours on to it.
        if (Look() == glStudio) {
            popupButton_->GradFrom = gradFrom_;
            popupButton_->GradTo = gradTo_;
        }
    }
    return popupButton_;
}

}  // namespace grid

namespace grid {

void TExStringGrid::SetRowIndicator(const TBitmap& b)
{
    rowIndicator_->Assign(b);
    // The indicator belongs to column 0 of the current row, so one cell is enough to repaint.
    RepaintCell(0, Row());
}

}  // namespace grid
