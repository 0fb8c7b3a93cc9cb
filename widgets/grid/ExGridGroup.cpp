// Grouping by a column: a node row heads each run of equal values (with an optional
// summary row), the column leaves the grid and comes back when the grouping is undone.
#include <algorithm>

#include "widgets/grid/ExGrid.h"

namespace grid {

using namespace platform;

namespace {
// Colours a header or summary row: the merged cell from column h, or the whole row.
void ColourGroupRow(TExStringGrid& g, int row, int h, bool merge, TColor color, TColor colorTo, TColor text)
{
    if (merge) {
        g.MergeCells(h, row, std::max(g.ColCount() - h, 1), 1);
        if (color != clNone) g.SetColors(h, row, color);
        if (colorTo != clNone) g.SetColorsTo(h, row, colorTo);
        if (text != clNone) g.SetFontColors(h, row, text);
        return;
    }
    if (color != clNone) g.SetRowColor(row, color);
    if (text != clNone) g.SetRowFontColor(row, text);
}
}  // namespace

void TExStringGrid::Group(int ACol)
{
    const TRowsChange change(*this);
    if (ACol < FixedCols() || ACol >= ColCount()) return;
    // The header column must exist once a present grouping is undone (it brings its column
    // back) wherever there is a data row to head: refused before anything changes.
    const int h = ACol == 1 ? 2 : 1;
    const int cols = std::max(StoreColCount(), ColCount()) + (groupColumn_ >= 0 ? 1 : 0);
    if (h >= cols && FixedRows() < fixed_.NormalRowEnd(RowCount())) throw EExGridError("Cell index out of range");
    if (groupColumn_ >= 0) UnGroup();
    BeginUpdate();
    groupColumn_ = ACol;
    groupWidth_ = ColWidths(ACol);
    groupHeader_ = FixedRows() > 0 ? GetCellEx(ACol, 0) : std::string();
    // Equal values come together before the runs are found.
    if (SortSettings().AutoSortForGrouping) {
        SortSettings().Column = ACol;
        QSort(ACol);
    }
    std::vector<int> headers, summaries;
    std::string prev;
    int header = -1;
    // Ends the open group before display row end: its summary row, then its node.
    auto close = [&](int end) {
        if (header < 0) return;
        if (Grouping.Summary) {
            InsertRows(end, 1);
            AddSummary(RemapRowInv(end));
            summaries.push_back(end);
        }
        AddNode(RemapRowInv(header), end - header);
    };
    for (int j = FixedRows(); j <= fixed_.NormalRowEnd(RowCount()) - 1;) {
        const std::string t = GetCellEx(ACol, j);
        if (header >= 0 && t == prev) {
            ++j;
            continue;
        }
        close(j);
        if (header >= 0 && Grouping.Summary) ++j;
        InsertRows(j, 1);
        SetCellEx(h, j, t);
        headers.push_back(j);
        header = j;
        prev = t;
        j += 2;
    }
    close(fixed_.NormalRowEnd(RowCount()));
    RemoveCols(ACol, 1);
    for (int r : headers)
        ColourGroupRow(*this, r, h == 2 ? 1 : h, Grouping.MergeHeader, Grouping.HeaderColor, Grouping.HeaderColorTo,
                       Grouping.HeaderTextColor);
    for (int r : summaries)
        ColourGroupRow(*this, r, h == 2 ? 1 : h, Grouping.MergeSummary, Grouping.SummaryColor,
                       Grouping.SummaryColorTo, Grouping.SummaryTextColor);
    if (RowCount() > FixedRows()) SetRowEx(FixedRows());
    EndUpdate();
}

void TExStringGrid::UnGroup()
{
    const TRowsChange change(*this);
    if (groupColumn_ < 0) return;
    ExpandAll();
    const int h = groupColumn_ == 1 ? 2 : 1;
    BeginUpdate();
    InsertCols(groupColumn_, 1);
    SetColWidths(groupColumn_, groupWidth_);
    if (FixedRows() > 0) SetCellEx(groupColumn_, 0, groupHeader_);
    std::string value;
    for (int i = FixedRows(); i <= fixed_.NormalRowEnd(RowCount()) - 1;) {
        if (!IsNode(i)) {
            SetCellEx(groupColumn_, i, value);
            ++i;
            continue;
        }
        const int span = std::max(GetNodeSpan(i), 1);
        if (Grouping.Summary && IsSummary(i + span)) RemoveRowsInternal(i + span, 1);
        value = GetCellEx(h, i);
        indexMap_.DropNode(RemapRowInv(i));
        ClearRect(0, i, StoreColCount() - 1, i);
        RemoveRowsInternal(i, 1);
    }
    groupColumn_ = -1;
    EndUpdate();
}

void TExStringGrid::SetGroupColumn(int ACol)
{
    if (ACol == -1) UnGroup();
    else if (ACol > 0) Group(ACol);
}

// Over real rows: a contracted group's rows count as well, and its total goes to its own row.
void TExStringGrid::GroupCalc(int ACol, int Kind)
{
    const TRowsChange change(*this);
    const int all = GetAllRowCount();
    int next = FixedRows();
    for (const TNodeSpan& n : NodeSpans()) {
        if (n.Row < next) continue;  // inside the group before
        const int b = n.Row, s = std::max(n.Span, 1);
        const int target = Grouping.Summary ? b + s : b;
        const TRowSpan rows{b + 1, std::min(b + s, all) - 1, true};
        double v = 0;
        bool ok = true;
        switch (Kind) {
        case 1: v = SpanSum(ACol, rows); break;
        case 2: v = SpanAvg(ACol, rows); break;
        case 3:
        case 4:
            try {
                v = SpanExtreme(ACol, rows, Kind == 3);
            } catch (const EExGridError&) {
                ok = false;
            }
            break;
        case 5: v = s - 1; break;
        default: ok = false; break;
        }
        if (ok && target < all) SetAllFloats(ACol, target, v);
        next = b + s;
    }
}

}  // namespace grid
