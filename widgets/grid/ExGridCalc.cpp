// Aggregates, selection text, numbering, automatic sizing, swaps,
// footer totals, proportional scroll thumbs and the sizing zones. Map:
// - column and row sums, averages and extremes over real rows, headers skipped
// - the selection as text, automatic numbering and sizing to the cells' text
// - swaps of cells, columns and rows
// - footer totals and the floating footer
// - the flat scroll bars, proportional thumbs and scroll hints
// - size changes and the sizing zones
#include <algorithm>
#include <cmath>

#include "base/ScopeGuard.h"
#include "base/StrUtils.h"
#include "base/StringList.h"
#include "platform/controls/Controls.h"
#include "platform/controls/FlatScrollBar.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/GDI.h"
#include "widgets/grid/CellGraphic.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExUtil.h"
#include "widgets/grid/FloatingFooter.h"

namespace grid {

using namespace platform;

// ---------------------------------------------------------------- aggregates

double TExStringGrid::CellValue(int ACol, int ARow, bool realRow)
{
    // The read raises EExGridError for a cell that holds no number. The aggregate loops catch that
    // row by row, so one unreadable cell drops out without ending the whole calculation.
    return realRow ? GetAllFloats(ACol, ARow) : GetFloats(ACol, ARow);
}

// Finds a cell's properties by real row. A hidden row is held as its own string list, with the
// properties as the objects of its strings; a shown row is mapped to its display row first. The
// result is null for a negative index, a column past the end of the hidden row's list, or an
// object of another type.
const TCellProperties* TExStringGrid::RealCellProps(int ACol, int ARow) const
{
    if (ACol < 0 || ARow < 0) return nullptr;
    if (base::TStringList* h = HiddenRow(ARow))
        return ACol < h->Count() ? dynamic_cast<TCellProperties*>(static_cast<TObject*>(h->GetObject(ACol))) : nullptr;
    return CellProps(ACol, RemapRow(ARow));
}

// One test for display and real rows: a real row is judged by its own cells, hidden or not.
// Group headers and summaries are left out only while the grid is grouped; nodes made by
// hand count as any row.
bool TExStringGrid::SkipInAggregate(int ACol, int ARow, bool realRow)
{
    if (GroupColumn() >= 0 && (HasNodes() || indexMap_.HasSummaries())) {
        // Nodes and summaries are looked up by real row, so a display row is mapped first. One
        // outside the grid becomes -1 instead of being handed to RemapRowInv.
        const int real = realRow ? ARow : ARow >= 0 && ARow < RowCount() ? RemapRowInv(ARow) : -1;
        if (indexMap_.FindNode(real) || indexMap_.IsSummary(real)) return true;
    }
    // A cell without properties counts as an ordinary one; only a cell whose properties say it is
    // not a base cell is left out.
    const TCellProperties* p = realRow ? RealCellProps(ACol, ARow) : CellProps(ACol, ARow);
    return p && !p->IsBaseCell;
}

double TExStringGrid::ColumnSum(int ACol, int FromRow, int ToRow) { return SpanSum(ACol, SpanOf(FromRow, ToRow)); }

// The last row of a range that holds cells: rows past it read no number and count nothing.
int TExStringGrid::LastRowOf(TRowSpan span) const
{
    // In a grid of 10 rows a range that ends at 20 is cut to row 9. A real range is cut by the
    // count that includes the hidden rows.
    return std::min(span.To, (span.Real ? GetAllRowCount() : RowCount()) - 1);
}

// An empty or inverted range sums to 0, and so does one in which no cell reads as a number. A
// negative start is raised to row 0.
double TExStringGrid::SpanSum(int ACol, TRowSpan span)
{
    if (span.To < span.From) return 0;
    double sum = 0;
    for (int r = std::max(span.From, 0), last = LastRowOf(span); r <= last; ++r) {
        if (SkipInAggregate(ACol, r, span.Real)) continue;
        try {
            sum += CellValue(ACol, r, span.Real);
        } catch (const EExGridError&) {
        }
    }
    return sum;
}

// The divisor counts every row of the range, also the skipped and unreadable ones: callers'
// figures rely on that rule.
double TExStringGrid::ColumnAvg(int ACol, int FromRow, int ToRow) { return SpanAvg(ACol, SpanOf(FromRow, ToRow)); }

double TExStringGrid::SpanAvg(int ACol, TRowSpan span)
{
    // The count is taken in long long because a range from 0 to the largest int has one row more
    // than an int can hold. Rows 1 to 4 reading 10, 20, text and 30 give 60 / 4 = 15, not 20.
    const long long n = static_cast<long long>(span.To) - span.From + 1;
    return n > 0 ? SpanSum(ACol, span) / double(n) : 0;
}

// Starts from the first row the aggregates count (a group header is none of them): its
// value, which raises when it reads no number, as a range with no row counted does.
double TExStringGrid::SpanExtreme(int ACol, TRowSpan span, bool smallest)
{
    // The search stops at the last row of the range even if that row is skipped too, so the test
    // after it must look at the row once more before its value is used.
    int first = span.From;
    while (first < span.To && SkipInAggregate(ACol, first, span.Real)) ++first;
    if (span.To >= span.From && SkipInAggregate(ACol, first, span.Real))
        throw EExGridError("Cell does not contain a float value");
    // This read stands outside any try block on purpose: without a first number there is nothing
    // to compare with, and DoCalcFooter relies on the exception to blank the footer cell.
    double v = CellValue(ACol, first, span.Real);
    const int last = LastRowOf(span);
    // The scan goes on after the starting row: for rows 2 to 5 with 2 as the start it reads 3, 4
    // and 5. When the start is already the last row, r begins past the end and the loop does not
    // run, which also keeps first + 1 from being computed for the largest int.
    for (int r = first < last ? std::max(first + 1, 0) : last + 1; r <= last; ++r) {
        if (SkipInAggregate(ACol, r, span.Real)) continue;
        try {
            const double x = CellValue(ACol, r, span.Real);
            v = smallest ? std::min(v, x) : std::max(v, x);
        } catch (const EExGridError&) {
        }
    }
    return v;
}

double TExStringGrid::ColumnMin(int ACol, int FromRow, int ToRow) { return SpanExtreme(ACol, SpanOf(FromRow, ToRow), true); }
double TExStringGrid::ColumnMax(int ACol, int FromRow, int ToRow) { return SpanExtreme(ACol, SpanOf(FromRow, ToRow), false); }

// Works on display rows only. Columns outside the grid are cut off, cells that are not base cells
// are passed over, and those that read no number add nothing.
double TExStringGrid::RowSum(int ARow, int FromCol, int ToCol)
{
    double sum = 0;
    for (int c = std::max(FromCol, 0), last = std::min(ToCol, ColCount() - 1); c <= last; ++c) {
        if (!IsBaseCell(c, ARow)) continue;
        try {
            sum += GetFloats(c, ARow);
        } catch (const EExGridError&) {
        }
    }
    return sum;
}

// Divides by the full width of the requested range, as SpanAvg does for rows: columns 1 to 4 with
// a sum of 60 give 15 even if one of them holds no number.
double TExStringGrid::RowAvg(int ARow, int FromCol, int ToCol)
{
    const long long n = static_cast<long long>(ToCol) - FromCol + 1;
    return n > 0 ? RowSum(ARow, FromCol, ToCol) / double(n) : 0;
}

double TExStringGrid::RowExtreme(int ARow, int FromCol, int ToCol, bool smallest)
{
    // The first column supplies the starting value and is read outside the try block, so text
    // there raises to the caller, while text in a later column is just passed over. The loop reads
    // the first column again, which cannot change the result.
    double v = GetFloats(FromCol, ARow);
    for (int c = std::max(FromCol, 0), last = std::min(ToCol, ColCount() - 1); c <= last; ++c) {
        if (!IsBaseCell(c, ARow)) continue;
        try {
            const double x = GetFloats(c, ARow);
            v = smallest ? std::min(v, x) : std::max(v, x);
        } catch (const EExGridError&) {
        }
    }
    return v;
}

double TExStringGrid::RowMin(int ARow, int FromCol, int ToCol) { return RowExtreme(ARow, FromCol, ToCol, true); }
double TExStringGrid::RowMax(int ARow, int FromCol, int ToCol) { return RowExtreme(ARow, FromCol, ToCol, false); }

// ---------------------------------------------------------------- selection text and numbering

std::string TExStringGrid::SelectedText()
{
    TGridRect s = Selection();
    if ((Options() & goRowSelect) && DragDropSettings.OleEntireRows) {
        s.Left = 0;
        s.Right = ColCount() - 1;
    }
    std::vector<int> rows;
    // With disjunct selection the rows come from IsSelected, tested on the first normal column,
    // and may have gaps. The columns still come from the selection rectangle, so the same span of
    // columns is written for all the rows.
    if (MouseActions.DisjunctRowSelect) {
        for (int r = FixedRows(); r < RowCount(); ++r)
            if (IsSelected(FixedCols(), r)) rows.push_back(r);
    } else {
        for (int r = s.Top; r <= s.Bottom; ++r) rows.push_back(r);
    }
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (int c = s.Left; c <= s.Right; ++c) {
            if (c > s.Left) out += '\t';
            // The loop walks display columns, but the cell is read by its stored column, hence
            // RemapCol. The text therefore comes out in the order shown on screen.
            const std::string& t = GetGridCell(RemapCol(c), rows[i]);
            // Each cell as the copy writes it, so that the text pastes back.
            out += CopyField(t.find("{\\") == std::string::npos ? t : RichCellText(RemapCol(c), rows[i]), CopyBreaksAs11());
        }
        // Line breaks go between rows only, so the text does not end in one that could paste as an
        // extra empty row.
        if (i + 1 < rows.size()) out += "\r\n";
    }
    return out;
}

// Counts from 1 at the first row below the fixed ones: with two fixed rows, row 2 gets 1 and row 3
// gets 2. Rows from NormalRowEnd on keep their contents.
void TExStringGrid::AutoNumberCol(int ACol)
{
    const TRowsChange change(*this);
    for (int r = FixedRows(); r < fixed_.NormalRowEnd(RowCount()); ++r) SetInts(ACol, r, r - FixedRows() + 1);
}

void TExStringGrid::AutoNumberRow(int ARow)
{
    const TRowsChange change(*this);
    for (int c = FixedCols(); c < fixed_.NormalColEnd(ColCount()); ++c) SetInts(c, ARow, c - FixedCols() + 1);
}

// ---------------------------------------------------------------- automatic sizing

void TExStringGrid::UpdateAutoColSize(int ACol, int& AWidth)
{
    if (OnUpdateColumnSize) OnUpdateColumnSize(this, ACol, AWidth);
}

void TExStringGrid::UpdateColSize(int ACol, int& AWidth)
{
    if (OnUpdateColumnSize) OnUpdateColumnSize(this, ACol, AWidth);
}

namespace {
// Puts the canvas in the font a cell is measured with.
void MeasureFont(TExStringGrid& g, int c, int r)
{
    // The order matters: first the font for a fixed or normal cell, then whatever GetCellColor
    // changes in it, and the zoom last so that it applies to the final size. A size of 8 with an
    // offset of -10 ends at 1, not below. The canvas keeps this font and brush afterwards.
    TCanvas* cv = g.Canvas();
    const bool fixed = c < g.FixedCols() || r < g.FixedRows();
    cv->Font().Assign(fixed ? g.FixedFont() : *g.Font());
    TGridDrawState st = 0;
    g.GetCellColor(c, r, st, cv->Brush(), cv->Font());
    if (g.ZoomOffset()) cv->Font().SetSize(std::max(1, cv->Font().Size() + g.ZoomOffset()));
}
}  // namespace

void TExStringGrid::SizeToWidth(int ACol, bool OnlyGrow)
{
    if (ACol < 0 || ACol >= ColCount()) return;
    // Cell contents are addressed by the stored column and widths by the display column, so both
    // numbers are needed here and must not be mixed up.
    const int c = RemapCol(ACol);
    int widest = 0;
    for (int r = 0; r < RowCount(); ++r) {
        // Text in a horizontally merged cell has more than this one column to spread over, so it
        // must not widen the column.
        if (IsXMergedCell(c, r)) continue;
        MeasureFont(*this, c, r);
        const TSize t = GetCellTextSize(c, r, false);
        const TSize gsz = GetCellGraphicSize(c, r);
        widest = std::max(widest, t.cx + gsz.cx);
    }
    // With a grid line of 1, a widest cell of 40 and an offset of 2 the width is 2 + 40 + 2 + 2 =
    // 46.
    int w = 2 * GridLineWidth() + widest + XYOffset().X + 2;
    if (!OnlyGrow || ColWidths(ACol) < w) {
        // The handler may change the width through the reference. The limits are applied after it,
        // so they hold whatever it sets.
        UpdateAutoColSize(c, w);
        SetColWidths(ACol, CheckLimits(w, MinColWidth, MaxColWidth));
    }
}

void TExStringGrid::SizeToHeight(int ARow, bool OnlyGrow)
{
    if (ARow < 0 || ARow >= RowCount()) return;
    int tallest = 0;
    for (int d = 0; d < ColCount(); ++d) {
        const int c = RemapCol(d);
        if (IsYMergedCell(c, ARow) || !IsBaseCell(c, ARow)) continue;
        const TCellType t = GetCellType(c, ARow);
        // A check box cell has no text worth measuring; it asks for the default row height
        // instead.
        if (t == ctCheckBox || t == ctDataCheckBox) {
            tallest = std::max(tallest, DefaultRowHeight());
            continue;
        }
        MeasureFont(*this, c, ARow);
        const TSize s = GetCellTextSize(c, ARow, wordWrap_);
        tallest = std::max(tallest, s.cy + GetCellGraphicSize(c, ARow).cy);
    }
    const int h = 2 * GridLineWidth() + tallest + XYOffset().Y;
    if (!OnlyGrow || RowHeights(ARow) < h) SetRowHeights(ARow, CheckLimits(h, MinRowHeight, MaxRowHeight));
}

void TExStringGrid::SizeToLines(int ARow, int Lines, int Space)
{
    // The two letters reach above and below the line, so their height covers a full line of text.
    // An eighth is added as spacing: height 16, 3 lines and Space 4 give 4 + 3 * (16 + 2) = 58.
    const int h = Canvas()->TextHeight("gh");
    SetRowHeights(ARow, CheckLimits(Space + Lines * (h + h / 8), MinRowHeight, MaxRowHeight));
}

void TExStringGrid::AutoSizeColumns(bool DoFixedCols, int Space)
{
    for (int c = DoFixedCols ? 0 : FixedCols(); c < ColCount(); ++c) {
        AutoSizeCol(c);
        if (Space) SetColWidths(c, CheckLimits(ColWidths(c) + Space, MinColWidth, MaxColWidth));
    }
}

void TExStringGrid::AutoSizeRows(bool DoFixedRows, int Space)
{
    for (int r = DoFixedRows ? 0 : FixedRows(); r < RowCount(); ++r) {
        // With word wrap the row is sized by AutoSizeRow. Without it the height follows from the
        // largest number of text lines in the row, looked for in all stored columns and not just
        // the ColCount() displayed ones; a row of empty cells still gets one line.
        if (wordWrap_) {
            AutoSizeRow(r);
            if (Space) SetRowHeights(r, CheckLimits(RowHeights(r) + Space, MinRowHeight, MaxRowHeight));
        } else {
            int lines = 1;
            for (int c = 0; c < StoreColCount(); ++c) lines = std::max(lines, LinesInText(GetCellEx(c, r), Multilinecells));
            SizeToLines(r, lines, Space);
        }
    }
}

void TExStringGrid::AutoSizeCells(bool DoFixedCells, int SpaceX, int SpaceY)
{
    BeginUpdate();
    const int c0 = DoFixedCells ? 0 : FixedCols(), r0 = DoFixedCells ? 0 : FixedRows();
    for (int d = c0; d < ColCount(); ++d) {
        const int c = RemapCol(d);
        // Starting from 0 lets a column shrink: cells needing 30, 50 and 40 set it to 30, then 50,
        // and the third changes nothing. With onlyGrow_ the start is the present width. Row
        // heights have no such reset and only grow here.
        int running = onlyGrow_ ? ColWidths(d) : 0;
        for (int r = r0; r < RowCount(); ++r) {
            MeasureFont(*this, c, r);
            const TSize t = GetCellTextSize(c, r, false), gs = GetCellGraphicSize(c, r);
            const int w = t.cx + gs.cx + SpaceX, h = t.cy + gs.cy + SpaceY;
            if (!IsXMergedCell(c, r) && w > running) {
                const int lw = CheckLimits(w, MinColWidth, MaxColWidth);
                // Compared again after the limits: once the column stands at MaxColWidth, a wider
                // cell does not set the same width a second time.
                if (lw > running) {
                    SetColWidths(d, lw);
                    running = lw;
                }
            }
            if (!IsYMergedCell(c, r) && h > RowHeights(r)) {
                const int lh = CheckLimits(h, MinRowHeight, MaxRowHeight);
                if (lh > RowHeights(r)) SetRowHeights(r, lh);
            }
        }
    }
    EndUpdate();
}

// ---------------------------------------------------------------- swaps

void TExStringGrid::SwapCells(int c1, int r1, int c2, int r2)
{
    // Both texts and both objects are fetched before anything is written, since the first write
    // would otherwise destroy what the second needs. The qualified TStringGrid calls go straight
    // to the base class and bypass this grid's own setters. The objects must move too, as they can
    // carry the cells' properties.
    const std::string a = GetGridCell(c1, r1), b = GetGridCell(c2, r2);
    TObject* oa = GetGridObject(c1, r1);
    TObject* ob = GetGridObject(c2, r2);
    TStringGrid::SetCells(c1, r1, b);
    TStringGrid::SetCells(c2, r2, a);
    TStringGrid::SetObjects(c1, r1, ob);
    TStringGrid::SetObjects(c2, r2, oa);
}

void TExStringGrid::SwapColumns(int ACol1, int ACol2)
{
    const TRowsChange change(*this);
    if (ACol1 == ACol2 || ACol1 < 0 || ACol2 < 0 || ACol1 >= StoreColCount() || ACol2 >= StoreColCount()) return;
    edit_.ColsSwapped(ACol1, ACol2);
    for (int r = 0; r < RowCount(); ++r) SwapCells(ACol1, r, ACol2, r);
    // The columns are stored ones and may lie past ColCount(), where there is no display width to
    // exchange. The cells are swapped in either case.
    if (ACol1 < ColCount() && ACol2 < ColCount()) {
        const int w = ColWidths(ACol1);
        SetColWidths(ACol1, ColWidths(ACol2));
        SetColWidths(ACol2, w);
    }
    // The sort column follows its data: if column 2 was sorted and is swapped with 5, the setting
    // becomes 5.
    if (SortSettings().Column == ACol1) SortSettings().Column = ACol2;
    else if (SortSettings().Column == ACol2) SortSettings().Column = ACol1;
    Invalidate();
}

void TExStringGrid::SwapRows(int ARow1, int ARow2)
{
    const TRowsChange change(*this);
    if (ARow1 == ARow2 || ARow1 < 0 || ARow2 < 0 || ARow1 >= RowCount() || ARow2 >= RowCount()) return;
    edit_.RowsSwapped(ARow1, ARow2);
    for (int c = 0; c < StoreColCount(); ++c) SwapCells(c, ARow1, c, ARow2);
    const int h = RowHeights(ARow1);
    SetRowHeights(ARow1, RowHeights(ARow2));
    SetRowHeights(ARow2, h);
    // The index map works with real rows, so the display rows are mapped back first.
    indexMap_.SwappedRows(RemapRowInv(ARow1), RemapRowInv(ARow2));
    Invalidate();
}

void TExStringGrid::SortSwapRows(int ARow1, int ARow2)
{
    const TRowsChange change(*this);
    // The sorter hears of the swap before the range check, so it also learns of calls that return
    // early and move nothing.
    sort_.Swapped(ARow1, ARow2);
    if (ARow1 == ARow2 || ARow1 < 0 || ARow2 < 0 || ARow1 >= RowCount() || ARow2 >= RowCount()) return;
    edit_.RowsSwapped(ARow1, ARow2);
    // A single-column sort moves just that column's cells. The rows themselves stay, so heights,
    // index map and RowsMoved are left out.
    if (SortSettings().SingleColumn) {
        SwapCells(SortSettings().Column, ARow1, SortSettings().Column, ARow2);
        return;
    }
    for (int c = 0; c < StoreColCount(); ++c) SwapCells(c, ARow1, c, ARow2);
    if (RowHeights(ARow1) != RowHeights(ARow2)) {
        const int h = RowHeights(ARow1);
        SetRowHeights(ARow1, RowHeights(ARow2));
        SetRowHeights(ARow2, h);
    }
    // Persistent marks keep to their rows; marks by display row move with MoveRowOnSort.
    indexMap_.SwappedRows(RemapRowInv(ARow1), RemapRowInv(ARow2),
                          MouseActions.RowSelectPersistent || (MouseActions.DisjunctRowSelect && Navigation.MoveRowOnSort));
    sort_.RowsMoved(ARow1, ARow2);
}

// ---------------------------------------------------------------- footer totals

void TExStringGrid::DoCalcFooter(int ACol)
{
    // The flag turns away a nested call, for instance from an OnCalcFooter handler or a write to
    // the footer cell. The scope guard clears it even when an exception leaves the method;
    // otherwise the footer would stop updating for good.
    if (!FloatingFooter().Visible() || FloatingFooter().FooterStyle() != fsFixedLastRow || calculatingFooter_) return;
    calculatingFooter_ = true;
    base::ScopeExit done([this] { calculatingFooter_ = false; });
    const int R = RowCount() - 1;
    // Example with 20 displayed rows, 1 fixed and 5 hidden: R is 19. With hidden rows counted the
    // range is real rows 1 to 23 and acCOUNT gives 19 + 5 - 1 = 23; without them it is rows 1 to
    // 18 and the count is 18.
    const int h = FloatingFooter().CalculateHiddenRows ? NumHiddenRows() : 0;
    const int from = ACol < 0 ? 0 : ACol, to = ACol < 0 ? StoreColCount() - 1 : ACol;
    for (int c = from; c <= to; ++c) {
        const TCellProperties* p = CellProps(c, R);
        // A column whose footer cell has no properties has no calculation type, and its text is
        // left alone.
        if (!p) continue;
        const int first = FixedRows();
        // With hidden rows counted the rows are real ones, however few are hidden.
        const TRowSpan rows{first, R + h - 1, FloatingFooter().CalculateHiddenRows};
        auto put = [&](double v) { SetFloats(c, R, v); };
        switch (TColumnCalcType(p->CalcType)) {
        case acNONE: SetCellEx(c, R, std::string()); break;
        case acSUM: put(SpanSum(c, rows)); break;
        case acAVG: put(SpanAvg(c, rows)); break;
        case acCOUNT: put(double(R + h - first)); break;
        case acMIN:
        case acMAX:
            try {
                put(SpanExtreme(c, rows, p->CalcType == acMIN));
            } catch (const EExGridError&) {
                SetCellEx(c, R, std::string());  // no number to start from
            }
            break;
        case acSPREAD: break;
        case acCUSTOM: {
            std::string v;
            // The handler is given the footer's row with the hidden rows added. With no handler
            // the text stays empty and the cell is cleared.
            if (FloatingFooter().OnCalcFooter) FloatingFooter().OnCalcFooter(this, c, R + h, v);
            SetCellEx(c, R, v);
            break;
        }
        }
    }
}

void TExStringGrid::FloatFooterUpdate()
{
    TBaseGrid::FloatFooterUpdate();
    UpdateFooter();
}

void TExStringGrid::UpdateFooter() { FloatingFooter().Invalidate(); }

void TExStringGrid::TopLeftChanged()
{
    TBaseGrid::TopLeftChanged();
    // Only the plain text editor rides along with a scroll; every other editor ends here.
    if (EditActive() && ActiveEditorType() != edNormal && !Validating() && !hidingControl_) HideInplaceEdit();
    UpdateFooter();
    CellControlsUpdate();
}

void TExStringGrid::ScreenToCell(TPoint Pt, int& ACol, int& ARow) const
{
    const TPoint p = ShownPoint(ScreenToClient(Pt));
    MouseToCell(p.X, p.Y, ACol, ARow);
}

void TExStringGrid::ScrollHint(TMessage& m, bool vertical)
{
    if (ScrollHints != shBoth && ScrollHints != (vertical ? shVertical : shHorizontal)) return;
    if (m.ScrollCode() == SB_ENDSCROLL) {
        // Only the window handle is released; the hint object is kept and used again for the next
        // drag.
        if (flatScroll_.scrollHint) flatScroll_.scrollHint->ReleaseHandle();
        return;
    }
    if (m.ScrollCode() != SB_THUMBTRACK) return;
    const int count = vertical ? RowCount() : ColCount(), fixed = vertical ? FixedRows() : FixedCols();
    const int visible = vertical ? VisibleRowCount() : VisibleColCount();
    // The thumb position runs from 0 to 127 over the rows that can scroll. With 100 rows, 1 fixed,
    // 19 visible and position 64 this is 1 + 80 * 64 / 127 = 41.
    const int under = fixed + int(long(m.ScrollPos()) * (count - visible - fixed) / 127);
    std::string text = (vertical ? "Row : " : "Col : ") + std::to_string(under);
    // The handler runs before the hint is measured, so the window fits the text that the handler
    // leaves.
    if (OnScrollHint) OnScrollHint(const_cast<TExStringGrid*>(this), under, text);
    if (!flatScroll_.scrollHint) flatScroll_.scrollHint = new THintWindow(this);
    TRect r = flatScroll_.scrollHint->CalcHintRect(100, text, nullptr);
    TPoint at{0, 0};
    GetCursorPos(at);
    r = {at.X + 10, at.Y, at.X + 10 + r.Width(), at.Y + r.Height()};
    flatScroll_.scrollHint->SetColor(HintColor);
    flatScroll_.scrollHint->ActivateHint(r, text);
}

void TExStringGrid::ScrollMessage(TMessage& m, bool vertical)
{
    ScrollHint(m, vertical);
    // With ScrollSynch the grid follows the thumb during the drag, using the same 0 to 127 scale
    // as the hint. Other scroll codes go to the base class.
    if (ScrollSynch && m.ScrollCode() == SB_THUMBTRACK) {
        const int count = vertical ? RowCount() : ColCount(), fixed = vertical ? FixedRows() : FixedCols();
        const int span = count - (vertical ? VisibleRowCount() : VisibleColCount()) - fixed;
        const int first = std::clamp(fixed + int(long(m.ScrollPos()) * span / 127), fixed, count - 1);
        if (vertical) SetTopRow(first);
        else SetLeftCol(first);
    } else if (vertical) {
        TBaseGrid::WMVScroll(m);
    } else {
        TBaseGrid::WMHScroll(m);
    }
    // The flat bars hold their own copy of the scroll state, so they are refreshed after the grid
    // has moved.
    UpdateVScrollBar();
    UpdateHScrollBar();
    if (HasCheckBox(RemapCol(Col()), Row()) && EditorMode()) HideEditor();
}

// ---------------------------------------------------------------- flat scroll bars

void TExStringGrid::SetScrollType(TScrollType v)
{
    if (v != scrollType_) {
        scrollType_ = v;
        if (v == ssNormal) {
            FlatDone();
        } else {
            FlatInit();
            FlatUpdate();
        }
    }
    UpdateType();
}

void TExStringGrid::SetScrollWidth(int v)
{
    flatScroll_.scrollWidth = v;
    UpdateWidth();
}

void TExStringGrid::SetScrollColor(TColor v)
{
    flatScroll_.scrollColor = v;
    UpdateColor();
}

void TExStringGrid::FlatInit()
{
    if (HandleAllocated()) flatScroll_.flatActive = InitializeFlatSB(Handle());
}

void TExStringGrid::FlatDone()
{
    if (!flatScroll_.flatActive) return;
    // Cleared before the handle test, so that the flag goes down even when the window is already
    // gone and the other flat calls become no-ops.
    flatScroll_.flatActive = false;
    if (HandleAllocated()) UninitializeFlatSB(Handle());
}

void TExStringGrid::FlatSetScrollInfo(int Bar, const SCROLLINFO& Info, bool Redraw)
{
    if (flatScroll_.flatActive && HandleAllocated()) FlatSB_SetScrollInfo(Handle(), Bar, Info, Redraw);
}

void TExStringGrid::FlatSetScrollProp(unsigned Index, long Value, bool Redraw)
{
    if (flatScroll_.flatActive && HandleAllocated()) FlatSB_SetScrollProp(Handle(), Index, LPARAM(Value), Redraw);
}

void TExStringGrid::FlatShowScrollBar(int Bar, bool Show)
{
    if (!flatScroll_.flatActive || !HandleAllocated()) return;
    const TScrollStyle bars = ScrollBars();
    if (Bar == SB_HORZ && bars != ssHorizontal && bars != ssBoth) return;
    if (Bar == SB_VERT && bars != ssVertical && bars != ssBoth) return;
    FlatSB_ShowScrollBar(Handle(), Bar, Show);
}

void TExStringGrid::UpdateType()
{
    const long mode = scrollType_ == ssFlat ? FSB_FLAT_MODE : scrollType_ == ssEncarta ? FSB_ENCARTA_MODE : FSB_REGULAR_MODE;
    FlatSetScrollProp(WSB_PROP_VSTYLE, mode, true);
    FlatSetScrollProp(WSB_PROP_HSTYLE, mode, true);
}

void TExStringGrid::UpdateColor()
{
    // clNone stands for no colour of its own: the bars keep the background they have.
    if (flatScroll_.scrollColor == clNone) return;
    FlatSetScrollProp(WSB_PROP_VBKGCOLOR, long(flatScroll_.scrollColor), true);
    FlatSetScrollProp(WSB_PROP_HBKGCOLOR, long(flatScroll_.scrollColor), true);
}

void TExStringGrid::UpdateWidth()
{
    FlatSetScrollProp(WSB_PROP_CXVSCROLL, flatScroll_.scrollWidth, true);
    FlatSetScrollProp(WSB_PROP_CYHSCROLL, flatScroll_.scrollWidth, true);
}

void TExStringGrid::FlatUpdate()
{
    UpdateType();
    UpdateColor();
    UpdateWidth();
    // A bar is shown only if rows remain outside the view: 10 visible and 1 fixed of 50 rows show
    // it, of 11 rows they do not. The position is copied after the bar's visibility is settled.
    FlatShowScrollBar(SB_VERT, VisibleRowCount() + FixedRows() < RowCount());
    UpdateVScrollBar();
    FlatShowScrollBar(SB_HORZ, VisibleColCount() + FixedCols() < ColCount());
    UpdateHScrollBar();
}

// Copies range, page and position from the window's standard bar to the flat one. The standard bar
// is thus the source of truth, and any change to it must be followed by this call.
void TExStringGrid::UpdateVScrollBar()
{
    const TScrollStyle bars = ScrollBars();
    if (!flatScroll_.flatActive || (bars != ssVertical && bars != ssBoth)) return;
    SCROLLINFO si{};
    si.fMask = SIF_ALL;
    if (GetScrollInfo(Handle(), SB_VERT, si)) FlatSetScrollInfo(SB_VERT, si, true);
}

void TExStringGrid::UpdateHScrollBar()
{
    const TScrollStyle bars = ScrollBars();
    if (!flatScroll_.flatActive || (bars != ssHorizontal && bars != ssBoth)) return;
    SCROLLINFO si{};
    si.fMask = SIF_ALL;
    if (GetScrollInfo(Handle(), SB_HORZ, si)) FlatSetScrollInfo(SB_HORZ, si, true);
}

void TExStringGrid::WMHScroll(TWMHScroll& m)
{
    if (flatScroll_.flatActive && m.ScrollCode() == SB_THUMBPOSITION && ColCount() > 0) {
        // the flat bar's thumb runs on the proportional scale
        const int p = int(std::lround(VisibleColCount() * 128.0 / ColCount()));
        // With 20 of 80 columns in view p is 32, so the thumb travels from 0 to 96, and 96 is
        // stretched to 127, the end of the grid's scale. At p = 128 the division below would be by
        // zero, so the message stays as it is.
        if (p < 128) {
            const int pos = int(std::lround(m.ScrollPos() * 127.0 / (128 - p)));
            // The new position goes back into the high word and the code into the low word, where
            // ScrollMessage reads them.
            m.WParam = WPARAM((unsigned(pos) & 0xFFFF) << 16 | (unsigned(m.ScrollCode()) & 0xFFFF));
        }
    }
    ScrollMessage(m, false);
    UpdateFooter();
}

void TExStringGrid::WMVScroll(TWMVScroll& m) { ScrollMessage(m, true); }

void TExStringGrid::SizeChanged(int OldColCount, int OldRowCount)
{
    ++lookVersion_;
    TBaseGrid::SizeChanged(OldColCount, OldRowCount);
    if (flatScroll_.flatActive && Parent()) {
        FlatShowScrollBar(SB_VERT, VisibleRowCount() + FixedRows() < RowCount());
        UpdateVScrollBar();
        FlatShowScrollBar(SB_HORZ, VisibleColCount() + FixedCols() < ColCount());
        UpdateHScrollBar();
    }
    if (Parent() && columnSize_ && columnSize_->Stretch() && ColCount() > 0 && !destroying_)
        StretchColumn(columnSize_->StretchColumn);
    if (fixed_.fixedFooters > 0 || fixed_.fixedRightCols > 0) Invalidate();
}

// ---------------------------------------------------------------- proportional thumbs

namespace {
// Sets range, page and position of one bar so that the thumb shows the part in view.
void ProportionalThumb(TWinControl& w, int bar, int outer, int F, int T, int L, bool vertical)
{
    if (T <= 0) {
        // Nothing scrolls: a full thumb, no division.
        SCROLLINFO si{};
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        si.nMax = 127;
        // The range 0 to 127 has 128 steps, so a page of 128 fills the bar.
        si.nPage = 128;
        si.nPos = 0;
        SetScrollInfo(w.Handle(), bar, si, true);
        return;
    }
    // The share of the scrolling cells that fits beside the fixed ones. Close to 1 it would make 1
    // - r vanish in the division below, so the method ends first.
    const double r = double(outer - F) / T;
    if (r >= 0.9999) return;
    SCROLLINFO si{};
    si.fMask = SIF_POS;
    GetScrollInfo(w.Handle(), bar, si);
    // Example: outer 220, F 20 and T 800 give r = 0.25, a range end of 169 and a page of 43. The
    // thumb then covers about a quarter of the bar, and its last position is 169 - 43 + 1 = 127,
    // which keeps the grid's scale.
    const int maxv = int((r + 127) / (1 - r));
    int pos = si.nPos;
    // Scales the size scrolled out of view to the bar: 290 of a possible 580 gives 64. If the
    // cells would fit but for the fixed ones, a vertical thumb goes to the end and a horizontal
    // one keeps its place.
    if (outer < T) pos = int(double(L) / (T - outer) * 128);
    else if (vertical) pos = 127;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = std::max(maxv, 0);
    si.nPage = unsigned(std::max(maxv - 126, 1));
    si.nPos = pos;
    SetScrollInfo(w.Handle(), bar, si, true);
}
}  // namespace

void TExStringGrid::UpdateScroller(bool vertical)
{
    if (!scrollProportional_ || !HandleAllocated()) return;
    const int g = GridLineWidth();
    const int fixed = vertical ? FixedRows() : FixedCols(), count = vertical ? RowCount() : ColCount();
    const int first = vertical ? TopRow() : LeftCol();
    // Sizes in pixels, grid lines included: F adds up the fixed cells, T the scrolling ones and L
    // those scrolled out before the first one in view.
    int F = g, T = g, L = g;
    for (int i = 0; i < count; ++i) {
        const int size = (vertical ? RowHeights(i) : ColWidths(i)) + g;
        if (i < fixed) F += size;
        else T += size;
        if (i >= fixed && i < first) L += size;
    }
    // With fixed cells only, T would still hold its starting grid line; 0 selects the full thumb.
    if (count <= fixed) T = 0;
    ProportionalThumb(*this, vertical ? SB_VERT : SB_HORZ, vertical ? Height() : Width(), F, T, L, vertical);
    if (vertical) UpdateVScrollBar();
    else UpdateHScrollBar();
}

void TExStringGrid::SetScrollProportional(bool v)
{
    const bool was = scrollProportional_;
    scrollProportional_ = v;
    if (v) {
        UpdateHScroller();
        UpdateVScroller();
        return;
    }
    if (flatScroll_.flatActive && scrollType_ == ssNormal) FlatDone();
    // Only bars that had been proportional carry a page to take back, and without a window there
    // are none to reset.
    if (!was || !HandleAllocated()) return;
    // a proportional page left on the bars would no longer fit the grid's positions 0..127
    for (int bar : {SB_HORZ, SB_VERT}) {
        SCROLLINFO si{};
        si.fMask = SIF_PAGE;
        si.nPage = 0;
        SetScrollInfo(Handle(), bar, si, true);
    }
    UpdateScrollRange();
    UpdateVScrollBar();
    UpdateHScrollBar();
}

void TExStringGrid::SetScrollBarsEx(TScrollStyle v)
{
    SetScrollBars(v);
    if (!flatScroll_.flatActive) return;
    // a bar that goes away hides its flat bar too
    const bool h = v == ssHorizontal || v == ssBoth, vert = v == ssVertical || v == ssBoth;
    // Calls the library directly because FlatShowScrollBar returns early for a bar that the new
    // style no longer includes, and this one would stay visible.
    if (!h && HandleAllocated()) FlatSB_ShowScrollBar(Handle(), SB_HORZ, false);
    if (!vert && HandleAllocated()) FlatSB_ShowScrollBar(Handle(), SB_VERT, false);
    FlatUpdate();
}

// ---------------------------------------------------------------- sizing zones

bool TExStringGrid::InSizeZone(int X, int Y)
{
    int c = -1, r = -1;
    MouseToCell(X, Y, c, r);
    if (c < 0 || r < 0) return false;
    const TRect rc = CellRect(c, r);
    bool in = false;
    // A border can be gripped less than 4 pixels away: for a cell from 100 to 180 that is X up to
    // 103 or from 177. The <= also takes in the first row below the fixed ones, so a grid without
    // fixed rows can still be sized in row 0.
    if (r <= FixedRows() && (Options() & goColSizing)) in = X - rc.Left < 4 || rc.Right - X < 4;
    if (c <= FixedCols() && (Options() & goRowSizing)) in = Y - rc.Top < 4 || rc.Bottom - Y < 4;
    return in;
}

}  // namespace grid
