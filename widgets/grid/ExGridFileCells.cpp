// The grid as a cell store for its file readers and writers.
#include "widgets/grid/ExGridFileCells.h"

#include "widgets/grid/ExGrid.h"
#include "widgets/grid/FloatingFooter.h"

using namespace platform;

namespace grid {

// Hands the grid to code that reads or writes files. Queries go straight to the grid and nothing
// is cached, so an answer reflects the grid at that moment. Calls that alter counts or texts first
// go through Changing, which opens a row change on first use and keeps it in change_ until this
// object is destroyed, so a whole load runs inside a single change. Loaded comes after the last
// cell and reports the full cell area to the grid.
int TExGridFileCells::ColCount() { return g_.ColCount(); }
int TExGridFileCells::RowCount() { return g_.RowCount(); }
int TExGridFileCells::FixedCols() { return g_.FixedCols(); }
int TExGridFileCells::FixedRows() { return g_.FixedRows(); }
int TExGridFileCells::HiddenCols() { return g_.NumHiddenColumns(); }
int TExGridFileCells::RealCol(int col) { return g_.RemapCol(col); }

TGridBlock TExGridFileCells::SaveBlock()
{
    return {g_.GetSaveStartCol(), g_.GetSaveStartRow(), g_.GetSaveEndCol(), g_.GetSaveEndRow()};
}

std::string TExGridFileCells::CellText(int col, int row)
{
    return g_.SaveCell(col, row);  // a covered cell gives its block's text
}

bool TExGridFileCells::IsBaseCell(int col, int row) { return g_.IsBaseCell(col, row); }
TPoint TExGridFileCells::Span(int col, int row) { return g_.CellSpan(col, row); }
bool TExGridFileCells::IsFixedCell(int col, int row) { return g_.IsFixed(col, row); }

void TExGridFileCells::Alignment(int col, int row, TAlignment& h, TVAlignment& v)
{
    g_.GetCellAlignment(col, row, h, v);
}

// Builds the look in layers on top of the brush and font the caller passes in. A property left at
// clNone, style 0 or an empty name keeps the caller's value, so a style of 0 cannot clear one
// already set. GetCellColor comes last, with a state of 0, and can override both.
void TExGridFileCells::CellLook(int col, int row, TBrush& brush, TFont& font)
{
    if (const TCellProperties* p = g_.CellProps(col, row)) {
        if (p->BrushColor() != clNone) brush.SetColor(p->BrushColor());
        if (p->FontColor != clNone) font.SetColor(p->FontColor);
        if (p->FontStyle) font.SetStyle(p->FontStyle);
        if (!p->FontName.empty()) font.SetName(p->FontName);
    }
    TGridDrawState state = 0;
    g_.GetCellColor(col, row, state, brush, font);
}

TColor TExGridFileCells::FixedColor() { return g_.FixedColor(); }
std::string TExGridFileCells::FontName() { return g_.Font()->Name(); }
bool TExGridFileCells::WordWrap() { return g_.WordWrap(); }
bool TExGridFileCells::ShowURLs() { return g_.URLShow(); }
bool TExGridFileCells::FullURLs() { return g_.URLFull(); }

void TExGridFileCells::ExportNotification(TGridExportState state, int row) { g_.ExportNotification(state, row); }

void TExGridFileCells::Progress(short percent)
{
    if (g_.OnFileProgress) g_.OnFileProgress(&g_, percent);
}

void TExGridFileCells::Changing()
{
    if (!change_) change_.emplace(g_);
}

void TExGridFileCells::SetColCount(int n)
{
    Changing();
    g_.SetColCount(n);
}

void TExGridFileCells::SetRowCount(int n)
{
    Changing();
    g_.SetRowCount(n);
}

void TExGridFileCells::LoadCell(int col, int row, const std::string& text)
{
    Changing();
    g_.LoadCell(col, row, text);
}
int TExGridFileCells::FooterRows() { return g_.FixedFooters(); }
bool TExGridFileCells::FloatingFooterRow() { return g_.FloatingFooter().Visible(); }

// The texts leave the last row and that row is blanked, so the row count can change before
// PutLastRow writes them to whichever row is last by then.
std::vector<std::string> TExGridFileCells::TakeLastRow()
{
    Changing();
    std::vector<std::string> texts;
    const int r = g_.RowCount() - 1;
    for (int c = 0; c < g_.GetAllColCount(); ++c) {
        texts.push_back(g_.TBaseGrid::Cells(c, r));
        g_.SetCellEx(c, r, "");
    }
    return texts;
}

void TExGridFileCells::PutLastRow(const std::vector<std::string>& texts)
{
    Changing();
    const int r = g_.RowCount() - 1;
    for (int c = 0; c < int(texts.size()); ++c) g_.SetCellEx(c, r, texts[size_t(c)]);
}

void TExGridFileCells::Loaded()
{
    Changing();
    g_.CellsChanged(TRect{0, 0, g_.ColCount(), g_.RowCount()});
    g_.CellsLoaded();
}

}  // namespace grid
