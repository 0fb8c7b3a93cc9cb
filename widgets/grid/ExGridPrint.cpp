// Printing and print preview: the print job's range, pages and printer around a run of
// the print layout, which sees the grid through TPrintView.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/StringList.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/ImageList.h"
#include "platform/system/Printer.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExUtil.h"
#include "widgets/grid/GridPrintLayout.h"
#include "widgets/html/HtmlEngine.h"

using namespace platform;

namespace grid {

// The grid as its print layout sees it.
class TExStringGrid::TPrintView final : public TGridPrintSource {
public:
    // The view only refers to the grid, so it must not outlive it; BuildPages makes one on the
    // stack for each run.
    explicit TPrintView(TExStringGrid& grid) : g(grid) {}

    int ColCount() const override { return g.ColCount(); }
    int RowCount() const override { return g.RowCount(); }
    int FixedCols() const override { return g.FixedCols(); }
    int FixedRows() const override { return g.FixedRows(); }
    int FixedFooters() const override { return g.FixedFooters(); }
    int ColWidth(int c) const override { return g.ColWidths(c); }
    int RowHeight(int r) const override { return g.RowHeights(r); }
    // Turns a shown column into its real one. Parameters called rc below are real columns, those
    // called c are shown ones.
    int RealCol(int c) const override { return g.RemapCol(c); }
    bool RowSelected(int r) override
    {
        // With disjunct selection the marked rows count, which need not be neighbours. Otherwise
        // the selection block decides with both edges included: Top 2 and Bottom 4 select rows 2,
        // 3 and 4.
        if (g.MouseActions.DisjunctRowSelect) return g.RowMarked(r);
        const TGridRect s = g.Selection();
        return r >= s.Top && r <= s.Bottom;
    }
    bool ColSelected(int c) override
    {
        if (g.MouseActions.DisjunctColSelect) return g.GetColSelect(c);
        const TGridRect s = g.Selection();
        return c >= s.Left && c <= s.Right;
    }
    bool IsMergedCell(int rc, int r) const override { return g.IsMergedCell(rc, r); }
    bool IsXMergedCell(int rc, int r) const override { return g.IsXMergedCell(rc, r); }
    bool IsYMergedCell(int rc, int r) const override { return g.IsYMergedCell(rc, r); }
    TPoint BaseCell(int rc, int r) const override { return g.BaseCell(rc, r); }
    TPoint CellSpan(int rc, int r) const override { return g.CellSpan(rc, r); }

    TPrintTextRules TextRules() const override
    {
        TPrintTextRules t;
        t.enableHTML = g.EnableHTML;
        t.wordWrap = g.WordWrap();
        t.multiline = g.Multilinecells;
        t.enhTextSize = g.EnhTextSize;
        // Links print shortened only when the grid shows URLs at all and does not show them in
        // full.
        t.shortURLs = g.URLShow() && !g.URLFull();
        t.passwordChar = g.PasswordChar;
        t.xyOffset = g.XYOffset();
        return t;
    }
    std::string CellText(int rc, int r, TTextType& kind) override
    {
        // The kind is set before the first return, so a cell without text still reports plain
        // text.
        kind = TTextType::ttText;
        const TCellType t = g.GetCellType(rc, r);
        // Check box and data image cells give no text, whatever their cell holds.
        if (t == ctDataCheckBox || t == ctDataImage || t == ctVirtCheckBox) return {};
        std::string s = g.GetFormattedCell(rc, r);
        if (s.empty()) return s;
        kind = TextType(s, g.EnableHTML);
        // The kind was read from the stored text, so it stays ttFormula for the caller after
        // CalcCell has run.
        if (kind == TTextType::ttFormula) g.CalcCell(rc, r, s);
        return s;
    }
    bool IsPassword(int rc, int r) override
    {
        bool password = false;
        g.GetCellPassword(rc, r, password);
        return password;
    }
    void CellLook(int c, int r, TPrintCellLook& l) override
    {
        // An empty draw state is passed, so the look is asked for without selected or focused
        // flags.
        TGridDrawState st{};
        g.GetVisualProperties(c, r, st, true, false, true, l.brush, l.colorTo, l.font, l.ha, l.va, l.wrap);
    }
    int Rotation(int rc, int r) override
    {
        int angle = 0;
        // The angle counts only when IsRotated says yes; otherwise it is 0.
        return g.IsRotated(rc, r, angle) ? angle : 0;
    }
    // Word wrap is off and the width is 0, which RichTextSize raises to 1, so the measure is that
    // of unwrapped lines.
    TSize RichTextSize(int rc, int r) override { return g.RichTextSize(rc, r, false, 0); }
    // Selected is false, so RTFPaint forces no selection colour on the text, even for a cell
    // inside the selection.
    void DrawRichText(int rc, int r, TCanvas* cv, const TRect& R) override { g.RTFPaint(rc, r, cv, R, false); }
    void HTMLSources(html::HTMLDrawParams& p) override
    {
        p.PictureCache = g.PictureCache();
        p.PictureContainer = g.PictureContainer();
        p.Images = g.GridImages();
        p.LinkColor = g.URLColor();
    }
    // Column 0 of a node or summary row without a graphic of its own prints its record.
    TCellGraphic* CellGraphic(int rc, int r) override
    {
        // A graphic of the cell itself wins over the row's record. The record comes back as a
        // pointer to the single record_ member, so a caller must be done with it before the next
        // call that may fill it; GraphicSize and ChildIndent make such calls too.
        if (TCellGraphic* own = g.GetCellGraphic(rc, r)) return own;
        return rc == 0 && g.RowRecordGraphic(r, record_) ? &record_ : nullptr;
    }
    TSize GraphicSize(int rc, int r) override
    {
        const TCellGraphic* gr = CellGraphic(rc, r);
        // A node's width grows with its level, and level 0 counts as 1: level 3 with an indent of
        // 10 gives 30 wide, 9 high.
        if (gr && gr->CellType == ctNode) return {std::max(g.GetNodeLevel(r), 1) * g.CellNode().NodeIndent(), 9};
        // CellSize takes a shown column, so the real one is mapped back first.
        const TPoint cs = g.CellSize(g.RemapColInv(rc), r);
        return g.GetPrintGraphicSize(rc, r, cs.X, cs.Y, 1.0);
    }
    int ChildIndent(int r) override
    {
        // A row whose column 0 has a graphic, node rows included, gets no child indent; neither do
        // fixed rows or a grid without nodes.
        if (!g.HasNodes() || r < g.FixedRows() || CellGraphic(0, r)) return 0;
        return g.NodeIndent(r);
    }
    void DrawGraphic(TCanvas* cv, TCellGraphic& gr, int rc, int r, const TRect& R, TAlignment ha,
                     double scale) override
    {
        g.DrawCellGraphic(cv, gr, rc, r, R, ha, false, scale);
    }
    // The result tells the caller whether lines were drawn; fixed rows and grids with the tree
    // switched off give false and leave the canvas alone.
    bool DrawTreeLines(TCanvas* cv, int r, const TRect& R) override
    {
        if (!g.HasNodes() || r < g.FixedRows() || !g.CellNode().ShowTree()) return false;
        g.DrawTreeLines(cv, r, R);
        return true;
    }
    void CellBorder(int rc, int r, TPen& pen, TCellBorders& sides) override { g.GetCellPrintBorder(rc, r, pen, sides); }

    unsigned long long ContentVersion() const override { return g.ContentVersion(); }
    unsigned long long LookVersion() const override { return g.lookVersion_; }

    const TExGridEvents& Events() const override { return g; }
    TObject* Sender() override { return &g; }
    void RowNotice(int r, bool partOfGrid) override { g.ExportNotification(partOfGrid ? esExportSelRow : esExportNewRow, r); }

private:
    TExStringGrid& g;
    TCellGraphic record_;
};

// ---------------------------------------------------------------- grid operations

void TExStringGrid::SetPrintSettings(const TPrintSettings& v) { printJob_.Settings().Assign(v); }

int TExStringGrid::MapFontHeight(int Size) const { return printJob_.MapFontHeight(Size); }

int TExStringGrid::MapFontSize(int Height) const { return TGridPrintJob::MapFontSize(Height); }

namespace {

bool InGrid(const TGridRect& r, int cols, int rows)
{
    // Both edges are inclusive, so the far ones must lie below the counts. A grid with no columns
    // gives Right -1 for its whole range, which fails as Left 0 is greater.
    return r.Left >= 0 && r.Top >= 0 && r.Right < cols && r.Bottom < rows && r.Left <= r.Right && r.Top <= r.Bottom;
}

void CheckRange(const TGridRect& r, int cols, int rows)
{
    // The callers check before they write to the print job, so a refused range leaves the job as
    // it was.
    if (!InGrid(r, cols, rows)) throw EExGridError("Print range is outside the grid");
}

}  // namespace

int TExStringGrid::BuildPages(TCanvas* Canvas, TPrintMethod Method, int Pages, bool SelectedOnly)
{
    // The range is tested again against the grid's present size, because OnPrintStart runs between
    // the two passes of a print. Here a bad range gives 0 pages instead of an exception.
    if (!Canvas || !InGrid(printJob_.Range, ColCount(), RowCount())) return 0;
    const int saved = SaveDC(Canvas->Handle());
    struct Restore {
        TExStringGrid& g;
        HDC dc;
        int saved;
        ~Restore()
        {
            // Runs on each way out, exceptions included: the font scale goes back to 1 and the
            // canvas gets back its saved state, with the clipping set below undone.
            g.printJob_.FontScale = 1.0;
            RestoreDC(dc, saved);
        }
    } restore{*this, Canvas->Handle(), saved};
    // Only the drawing passes are clipped to the device area; the measuring passes run on the
    // canvas as it comes.
    if (Method == prPreview || Method == prPrint)
        IntersectClipRect(Canvas->Handle(), printJob_.DeviceRect.Left, printJob_.DeviceRect.Top, printJob_.DeviceRect.Right,
                          printJob_.DeviceRect.Bottom);
    TPrintView view(*this);
    return TGridPrintLayout::Run(view, printJob_, Canvas, Method, Pages, SelectedOnly);
}

// Prints in two passes: the first measures on a scrap bitmap and yields the page count, the second
// draws to the printer once the page range has been accepted.
void TExStringGrid::PrivatePrintRect(const TGridRect& GridRect, bool SelectedOnly)
{
    CheckRange(GridRect, ColCount(), RowCount());
    ExportNotification(esExportStart, -1);
    printJob_.Range = GridRect;
    TPrinter* printer = Printer();
    const TPrinterOrientation oldOrientation = printer->Orientation();
    // Set before the page size is read below, since the orientation decides which side of the
    // paper is the width.
    printer->SetOrientation(PrintSettings().Orientation);
    struct Reset {
        TPrinter* p;
        TPrinterOrientation o;
        TExStringGrid& g;
        ~Reset()
        {
            // only a job this print began is ended here
            if (g.printJob_.Target && p->Printing()) p->Abort();
            // After a normal end Target is already null, so the job is not aborted. The
            // orientation goes back only when no document is open on the printer.
            g.printJob_.Target = nullptr;
            if (!p->Printing()) p->SetOrientation(o);
        }
    } reset{printer, oldOrientation, *this};
    const int ppi = printer->PixelsPerInch();
    const int pw = printer->PageWidth(), ph = printer->PageHeight();
    // The page in tenths of a millimetre, 254 to the inch: 4800 pixels at 600 per inch give 254 /
    // 600 * 4800 = 2032, or 203.2 mm.
    printJob_.PageRect = {0, 0, int(std::lround(254.0 / ppi * pw)), int(std::lround(254.0 / ppi * ph))};
    printJob_.DeviceRect = {0, 0, pw, ph};
    // Measuring needs a canvas but no page, so one pixel is enough and no document has to be open
    // yet.
    TBitmap measure(1, 1);
    const int n = BuildPages(measure.Canvas(), prCalcPrint, -1, SelectedOnly);
    // The handler is told the full range, 1 to n; PagesValid then decides, and a refusal returns
    // before a document is begun.
    printJob_.FromPage = 1;
    printJob_.ToPage = n;
    if (OnPrintStart) OnPrintStart(this, n, printJob_.FromPage, printJob_.ToPage);
    if (!printJob_.PagesValid(n)) return;
    // The count follows the last page to print, not the measured number: with ToPage 3 of 5
    // measured pages it is 3, while the run below still gets 5.
    printJob_.PageCount = printJob_.ToPage;
    printer->Title = PrintSettings().JobName;
    printer->BeginDoc();
    printJob_.Target = printer;  // from here on a failure aborts the job
    BuildPages(printer->Canvas(), prPrint, n, SelectedOnly);
    printer->EndDoc();
    // Cleared once the document has ended, so that Reset finds nothing to abort.
    printJob_.Target = nullptr;
    ExportNotification(esExportDone, -1);
}

void TExStringGrid::Print() { PrivatePrintRect({0, 0, ColCount() - 1, RowCount() - 1}, false); }
void TExStringGrid::PrintSelection() { PrivatePrintRect(Selection(), false); }
void TExStringGrid::PrintRect(const TGridRect& GridRect) { PrivatePrintRect(GridRect, false); }
// The range stays the whole grid and SelectedOnly goes on to the layout, unlike PrintSelection,
// which narrows the range itself.
void TExStringGrid::PrintSelectedRows() { PrivatePrintRect({0, 0, ColCount() - 1, RowCount() - 1}, true); }
void TExStringGrid::PrintSelectedCols() { PrivatePrintRect({0, 0, ColCount() - 1, RowCount() - 1}, true); }

void TExStringGrid::PrivatePrintPreviewRect(TCanvas* Canvas, const TRect& Rect, const TGridRect& GridRect,
                                            bool SelectedOnly)
{
    CheckRange(GridRect, ColCount(), RowCount());
    printJob_.Range = GridRect;
    printJob_.DeviceRect = Rect;
    // The page range is held over the measuring pass, so the drawing pass works with the pages
    // chosen before the call, whatever measuring left there.
    const int from = printJob_.FromPage, to = printJob_.ToPage;
    printJob_.PageCount = BuildPages(Canvas, prCalcPreview, -1, SelectedOnly);
    printJob_.FromPage = from;
    printJob_.ToPage = to;
    BuildPages(Canvas, prPreview, printJob_.PageCount, SelectedOnly);
}

void TExStringGrid::PrintPreview(TCanvas* Canvas, const TRect& Rect)
{
    PrivatePrintPreviewRect(Canvas, Rect, {0, 0, ColCount() - 1, RowCount() - 1}, false);
}
void TExStringGrid::PrintPreviewRect(TCanvas* Canvas, const TRect& Rect, const TGridRect& GridRect)
{
    PrivatePrintPreviewRect(Canvas, Rect, GridRect, false);
}
void TExStringGrid::PrintPreviewSelection(TCanvas* Canvas, const TRect& Rect)
{
    PrivatePrintPreviewRect(Canvas, Rect, Selection(), false);
}
void TExStringGrid::PrintPreviewSelectedRows(TCanvas* Canvas, const TRect& Rect)
{
    PrivatePrintPreviewRect(Canvas, Rect, {0, 0, ColCount() - 1, RowCount() - 1}, true);
}
void TExStringGrid::PrintPreviewSelectedCols(TCanvas* Canvas, const TRect& Rect)
{
    PrivatePrintPreviewRect(Canvas, Rect, {0, 0, ColCount() - 1, RowCount() - 1}, true);
}

void TExStringGrid::SetPreviewPage(int Page)
{
    // No pass runs here; the choice waits in the print job for a later preview call.
    printJob_.SetPreviewPage(Page);
}

void TExStringGrid::PrintDrawRect(TCanvas* Canvas, const TRect& Rect, const TGridRect& GridRect)
{
    CheckRange(GridRect, ColCount(), RowCount());
    printJob_.Range = GridRect;
    const TRect clip = Canvas->ClipRect();
    // Left and top stay where the caller put them, and only the far edges are cut to the canvas: a
    // Rect ending at 800 on a canvas clipped at 500 ends at 500.
    printJob_.DeviceRect = {Rect.Left, Rect.Top, std::min(Rect.Right, clip.Right), std::min(Rect.Bottom, clip.Bottom)};
    // The drawing counts as page 1 of 1, with no measuring pass, printer document or export
    // notices around it.
    printJob_.FromPage = printJob_.ToPage = printJob_.PageCount = 1;
    BuildPages(Canvas, prPrint, 1, false);
}

void TExStringGrid::PrintDraw(TCanvas* Canvas, const TRect& Rect)
{
    PrintDrawRect(Canvas, Rect, {0, 0, ColCount() - 1, RowCount() - 1});
}

// ---------------------------------------------------------------- text measurement

int TExStringGrid::MaxLinesInRow(int ARow)
{
    // An empty cell still takes one line, so the result is never below 1.
    int most = 1;
    if (!Multilinecells) return most;
    for (int c = 0; c < ColCount(); ++c) {
        const std::string s = GetCellEx(RemapCol(c), ARow);
        // Lines are counted by carriage returns: "a\r\nb" makes 2, while a line feed alone adds
        // none.
        most = std::max(most, 1 + int(std::count(s.begin(), s.end(), '\r')));
    }
    return most;
}

int TExStringGrid::MaxLinesInGrid()
{
    int most = 1;
    if (!Multilinecells) return most;
    for (int r = 0; r < RowCount(); ++r) most = std::max(most, MaxLinesInRow(r));
    return most;
}

// The longest single line of the column, counted in bytes, so a character stored in several bytes
// counts several times. A grid without rows gives 0.
int TExStringGrid::MaxCharsInCol(int ACol)
{
    int most = 0;
    for (int r = 0; r < RowCount(); ++r)
        for (const std::string& line : TextLines(SaveCell(ACol, r), Multilinecells))
            most = std::max(most, int(line.size()));
    return most;
}

void TExStringGrid::CalcTextPos(TRect& R, int Angle, const std::string& Text, TAlignment HAlign, TVAlignment VAlign)
{
    // Measured with the font now on the grid's canvas, so the caller must have set the cell's font
    // before.
    const TSize e = Canvas()->TextExtent(Text);
    R = {R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2};
    const TPoint p = RotatedStart(R, Angle, e, HAlign, VAlign);
    // Only Left and Top become the text's start; Right and Bottom stay those of the box shrunk by
    // 2. A box of 10, 20, 110, 60 comes back with 108 and 58 as its far edges.
    R.Left = p.X;
    R.Top = p.Y;
}

}  // namespace grid
