// The print layout: a run over a print job's range that sizes the columns and rows in
// units of 0.1 mm, fits them to the page, splits them into column bands and pages and
// draws the pages. Positions grow upwards from the page top (a position down the page is
// negative) and are mapped onto the pixels of whatever canvas draws the page.
// A map of this file, top to bottom:
// - Positions of the header and footer, RotatedStart, digests of fonts.
// - Layout, one run over a print job: the canvas font and text in units; what a cell shows
//   (CellText, GraphicSize, ChildIndent); measuring cells and keeping the sizes for the next
//   layout; the rows and columns printed and their heights; page set-up and the print units
//   (InPrintUnits); fitting the columns and making the column bands; the header and footer;
//   pages and their lines; rows and cells (PrintCell, DrawContent, DrawGraphic); Run.
// - TGridPrintLayout::Run, the entry point.
#include "widgets/grid/GridPrintLayout.h"

#include "base/Extent.h"
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/StringList.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"
#include "platform/system/Printer.h"
#include "widgets/grid/ExUtil.h"
#include "widgets/grid/PrintSettings.h"
#include "widgets/html/HtmlEngine.h"

using namespace platform;

namespace grid {
namespace {

bool IsLeft(TPrintPosition p) { return p == ppTopLeft || p == ppBottomLeft; }
bool IsTop(TPrintPosition p) { return p == ppTopLeft || p == ppTopRight || p == ppTopCenter; }
// A range test, so it relies on the bottom positions being declared one after another, from
// ppBottomLeft to ppBottomCenter.
bool IsBottom(TPrintPosition p) { return p >= ppBottomLeft && p <= ppBottomCenter; }

}  // namespace

// Works in canvas pixels with y growing downwards; e is the unrotated text extent. The turned text
// fills a box A + Bb wide and C + D high, which is aligned in R; o is the point in that box where
// the text starts. For a 100 x 20 text at 90 degrees the box is 20 x 100 and o is (0, 100), its
// bottom left; at 270 degrees o is (20, 0), its top right.
TPoint RotatedStart(const TRect& R, int angle, TSize e, TAlignment ha, TVAlignment va)
{
    const double a = angle * std::numbers::pi / 180.0;
    const int A = std::abs(int(std::cos(a) * e.cx)), Bb = std::abs(int(std::sin(a) * e.cy));
    const int C = std::abs(int(std::sin(a) * e.cx)), D = std::abs(int(std::cos(a) * e.cy));
    // Brings negative angles and full turns into 0 to 359, so that -90 picks the same corner as
    // 270.
    const int deg = ((angle % 360) + 360) % 360;
    TPoint o = deg <= 90 ? TPoint{0, C} : deg <= 180 ? TPoint{A, C + D} : deg <= 270 ? TPoint{A + Bb, D} : TPoint{Bb, 0};
    TPoint p{R.Left + o.X, R.Top + o.Y};
    // A box larger than R is not clipped: right-aligned it sticks out on the left, centred it
    // sticks out on both sides.
    if (ha == taRightJustify) p.X = R.Right - (A + Bb) + o.X;
    else if (ha == taCenter) p.X = R.Left + (R.Width() - A - Bb) / 2 + o.X;
    if (va == vtaBottom) p.Y = R.Bottom - (C + D) + o.Y;
    else if (va == vtaCenter) p.Y = R.Top + o.Y - (C + D - R.Height()) / 2;
    return p;
}

namespace {

// Folds v into h so that the order of the calls matters and two equal values do not cancel each
// other, as they would with a plain xor.
void Mix(std::size_t& h, std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }

// A font property that is not mixed in here can change without the kept cell sizes being dropped,
// so whatever alters the extent of a text has to be part of this digest.
void MixFont(std::size_t& h, const TFont& f)
{
    Mix(h, std::hash<std::string>()(f.Name()));
    Mix(h, std::size_t(f.Height()));
    Mix(h, std::size_t(f.Style()));
    Mix(h, std::size_t(f.Pitch()));
}

// One run over the job: the page geometry, the column bands and the drawing.
struct Layout {
    // The source, the job and its settings are held by reference and must outlive the layout; the
    // text rules and the range are copies taken at construction.
    TGridPrintSource& src;
    TGridPrintJob& job;
    const TExGridEvents& ev;
    TObject* sender;
    const TPrintTextRules rules;
    TPrintSettings& ps;
    TCanvas* cv;
    TPrintMethod method;
    int pages;
    bool selectedOnly;
    TGridRect range;
    double k = 96.0 / 254.0;  // canvas pixels per unit
    int ox = 0, oy = 0;       // canvas position of the page's top left
    // Stays at 96 pixels per inch whatever the canvas is, because it converts the grid's screen
    // sizes; k alone follows the canvas. Their product scales screen pixels to canvas pixels, 6.25
    // on a 600 dpi printer.
    double pf = 254.0 / 96.0; // units per screen pixel
    // W is the page width and B the page bottom, so B is negative: a page 2970 units high has B =
    // -2970.
    int W = 0, B = 0;
    // u is an eighth of a body text line and serves as the padding unit in row, header and footer
    // heights.
    int u = 0, headerLine = 0, footerLine = 0, bodyLine = 0;
    // cs is the spacing added to every column of non-zero width; Ht and Hb are the heights kept
    // free at the top and the bottom of a page, set for each band by PlaceBand.
    int cs = 0, Ht = 0, Hb = 0;
    // Both are indexed by the grid's column, not by the real column that RealCol gives. A width of
    // 0 means that the column is not printed and takes no spacing either.
    std::vector<int> width, xpos;
    std::vector<char> colOn, rowOn;
    std::vector<int> measured;  // measured row heights, -1 until asked
    // First and last column of each band, both included.
    std::vector<std::pair<int, int>> bands;
    std::vector<int> repeated;  // fixed columns repeated at the left of the current band
    // pageNr runs on through all bands and counts pages that are not drawn; pageInBand starts
    // again with each band.
    int band = 0, pageNr = 0, pageInBand = 0;
    bool anyPageDrawn = false;

    Layout(TGridPrintSource& source, TGridPrintJob& printJob, TCanvas* canvas, TPrintMethod m, int totalPages,
           bool selOnly)
        : src(source), job(printJob), ev(source.Events()), sender(source.Sender()), rules(source.TextRules()),
          ps(printJob.Settings()), cv(canvas), method(m), pages(totalPages), selectedOnly(selOnly), range(printJob.Range)
    {
    }

    bool Drawing() const { return method == prPreview || method == prPrint; }
    // Pages outside the job's page range still go through the whole layout, so their rows are used
    // up and the later pages keep their numbers and contents.
    bool PageDrawn() const { return Drawing() && job.PageInRange(pageNr); }

    int DX(int x) const { return ox + int(std::lround(x * k)); }
    // The sign flips here: positions grow upwards, pixels downwards. At 600 dpi (k about 2.362) y
    // = -100 lands 236 pixels below oy.
    int DY(int y) const { return oy - int(std::lround(y * k)); }
    // Takes the top before the bottom, and in units the top is the larger number: callers pass y
    // and then y - h.
    TRect DR(int x1, int yTop, int x2, int yBottom) const { return {DX(x1), DY(yTop), DX(x2), DY(yBottom)}; }
    int Units(int px) const { return int(std::lround(px / k)); }

    // The canvas font: f at its size in units (times the font scale), in canvas pixels.
    void UseFont(const TFont& f)
    {
        cv->Font().Assign(f);
        // The lower limit of one pixel matters because GDI takes a height of 0 as a request for
        // its default size. The negative sign asks for the character height, without the internal
        // leading.
        const int h = std::max(1, int(std::lround(std::abs(job.MapFontHeight(f.Size())) * k)));
        cv->Font().SetHeight(-h);
    }
    // Measures in the font the canvas has now, so UseFont has to come first. While a wide cell is
    // being handled, the text is measured with its own characters.
    TSize Extent(const std::string& s)
    {
        const TSize e = wideText.empty() ? cv->TextExtent(s) : cv->TextExtentW(Shown(s));
        return {Units(e.cx), Units(e.cy)};
    }

    // A wide cell is laid out on its 8-bit stand-in (one character per code unit, "?" for
    // those beyond it) and measured and drawn with its own characters: the part of the
    // wide text that t stands for, looked for from *at on (which then moves past it).
    std::u16string wideText;
    // Both strings belong to the cell that CellText read last. A non-empty wideText switches
    // Extent, Out and DrawTextIn to wide output, so the measuring and drawing of a cell clear it
    // when they finish; left set, it would affect the next text.
    std::string wideStandIn;
    std::u16string Shown(const std::string& t, std::size_t* at = nullptr) const
    {
        if (!wideText.empty()) {
            const std::size_t p = wideStandIn.find(t, at ? *at : 0);
            if (p != std::string::npos) {
                if (at) *at = p + t.size();
                return wideText.substr(p, t.size());
            }
        }
        return AnsiToWide(t);
    }
    void Out(int x, int y, const std::string& s, std::size_t* at = nullptr)
    {
        if (wideText.empty()) cv->TextOut(x, y, s);
        else cv->TextOutW(x, y, Shown(s, at));
    }
    void DrawTextIn(const std::string& s, TRect* r, UINT flags)
    {
        if (wideText.empty()) platform::DrawText(cv->Handle(), s, -1, r, flags);
        else DrawTextW(cv->Handle(), Shown(s), -1, r, flags);
    }

    // ---- what a cell shows
    std::string CellText(int rc, int r, TTextType& kind)
    {
        // The source may change the kind; the early return for an empty text leaves it as the
        // source set it.
        kind = TTextType::ttText;
        std::string s = src.CellText(rc, r, kind);
        if (s.empty()) return s;
        // Cleared before the kind is tested, so that an 8-bit cell does not inherit the wide text
        // of an earlier one.
        wideText.clear();
        wideStandIn.clear();
        if (kind == TTextType::ttUnicode) {
            wideText = DecodeWideStr(s);
            s = wideStandIn = WideStandIn(wideText);
        }
        if (src.IsPassword(rc, r)) {
            StringToPassword(s, rules.passwordChar);
            // The masked string is no longer RTF. As plain text it goes through the normal text
            // branch instead of DrawRichText, which takes the cell's coordinates and not this
            // string.
            if (kind == TTextType::ttRTF) kind = TTextType::ttText;
        }
        if (kind != TTextType::ttHTML && rules.shortURLs && IsURL(s)) StripURLProtocol(s);
        return s;
    }

    // The graphic's size on the page in units: as on screen, except that bitmaps and buttons
    // always take their own size and a node takes its row's indentation.
    TSize GraphicSize(int rc, int r)
    {
        const TCellGraphic* gr = ps.PrintGraphics ? src.CellGraphic(rc, r) : nullptr;
        if (!gr) return {0, 0};
        const TSize s = src.GraphicSize(rc, r);
        // Screen pixels become units: 16 pixels give 16 * 254 / 96 = 42 units.
        return {int(std::lround(s.cx * pf)), int(std::lround(s.cy * pf))};
    }

    // Column 0 of a node's other rows is indented as on screen (a node row's own graphic
    // takes the indentation); units.
    int ChildIndent(int rc, int r)
    {
        if (rc != 0 || !ps.PrintGraphics) return 0;
        return int(std::lround(src.ChildIndent(r) * pf));
    }

    // Width and height the cell needs, in units; each cell is measured once per layout.
    std::vector<TSize> sizes;
    TSize MeasureCell(int c, int r)
    {
        const size_t i = size_t(r) * width.size() + size_t(c);
        if (i < sizes.size() && sizes[i].cx >= 0) return sizes[i];
        const TSize s = MeasureCellNow(c, r);
        if (i < sizes.size()) sizes[i] = s;
        return s;
    }
    // The order of the branches (HTML, RTF, rotation, word wrap, plain lines) has to agree with
    // PrintText, or a cell is sized for one kind of output and drawn as another.
    TSize MeasureCellNow(int c, int r)
    {
        const int rc = src.RealCol(c);
        TPrintCellLook l;
        src.CellLook(c, r, l);
        // The font is set before anything is measured, since every branch that uses Extent or
        // DrawTextIn depends on it.
        UseFont(l.font);
        TTextType kind;
        const std::string s = CellText(rc, r, kind);
        const TSize graphic = GraphicSize(rc, r);
        TSize size;
        int angle = 0;
        if (kind == TTextType::ttHTML) {
            // The rectangle is far larger than a page and wrapping is off, so the result is the
            // natural size of the text.
            const html::HTMLDrawResult res = DrawHTML(s, {0, 0, 100000, 100000}, false, true);
            // The 8 units are the margins of 4 that PrintText leaves to the left and right of the
            // text.
            size = {Units(res.MeasuredWidth) + 8, Units(res.MeasuredHeight)};
        } else if (kind == TTextType::ttRTF) {
            const TSize rs = src.RichTextSize(rc, r);
            size = {Units(rs.cx + 2 * rules.xyOffset.X) + 8, Units(rs.cy + 2 * rules.xyOffset.Y)};
        } else if ((angle = src.Rotation(rc, r)) != 0) {
            // Escapement is given in tenths of a degree. It is put back to 0 at once so that the
            // canvas font does not stay turned.
            cv->Font().SetEscapement(angle * 10);
            // An empty rotated cell is measured as "gh", which keeps its size from dropping to
            // zero.
            const TSize e = Extent(s.empty() ? std::string("gh") : s);
            cv->Font().SetEscapement(0);
            const double a = angle * std::numbers::pi / 180.0;
            // The box around the turned text: 100 x 20 becomes 20 x 100 at 90 degrees and 84 x 84
            // at 45 degrees (0.7071 * 120, cut to a whole number).
            size = {int(std::abs(std::cos(a)) * e.cx + std::abs(std::sin(a)) * e.cy),
                    int(std::abs(std::sin(a)) * e.cx + std::abs(std::cos(a)) * e.cy)};
        } else if (rules.wordWrap && ps.NoAutoSize && !s.empty()) {
            // Screen pixels go to units by pf and on to canvas pixels by k, since DrawText works
            // in pixels. A very narrow column still gets a width of 1.
            const int w = std::max(1, int(std::lround((src.ColWidth(c) - 8) * pf * k)));
            TRect m{0, 0, w, 0};
            // DT_CALCRECT draws nothing; it extends m downwards to the height that the wrapped
            // text needs.
            DrawTextIn(s, &m, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
            size = {Units(m.Width()) + 8, Units(m.Height())};
        } else {
            const TSize gh = Extent("gh");
            if (s.empty()) {
                size = gh;
            } else {
                const std::vector<std::string> lines = TextLines(s, rules.multiline);
                int wide = 0;
                for (const std::string& line : lines) wide = std::max(wide, Extent(line).cx);
                // The graphic stands beside plain text, so its width is added here. In the other
                // branches it only sets a minimum, through the max further down.
                size = {wide + 8 + graphic.cx, gh.cy * int(lines.size())};
            }
        }
        size.cx += ChildIndent(rc, r);
        size.cx = std::max(size.cx, graphic.cx);
        size.cy = std::max(size.cy, graphic.cy);
        // The handler comes last and its answer replaces the size. The answer is stored with the
        // other sizes and may serve a later layout, so a handler is not asked again for a cell
        // while its stored size holds.
        if (ev.OnCustomCellSize) {
            TPoint p{size.cx, size.cy};
            ev.OnCustomCellSize(sender, cv, rc, r, p, true);
            size = {p.X, p.Y};
        }
        wideText.clear();
        return size;
    }

    // The width of a cell of no text: "gh" in its font.
    int EmptyWidth(int c, int r)
    {
        TPrintCellLook l;
        src.CellLook(c, r, l);
        UseFont(l.font);
        return Extent("gh").cx;
    }

    // What the kept sizes depend on besides the cells and the grid's look.
    std::size_t MeasureSettings() const
    {
        std::size_t h = 0;
        MixFont(h, ps.Font());
        MixFont(h, ps.FixedFont());
        // Three flags packed into separate bits, so that any change in one of them changes the
        // value mixed in.
        Mix(h, std::size_t(ps.UseDisplayFont) | std::size_t(ps.PrintGraphics) << 1 | std::size_t(ps.NoAutoSize) << 2);
        return h;
    }
    bool MeasuresMatch(const PrintMeasures& m) const
    {
        // k is compared exactly because sizes come from whole canvas pixels: the same text can
        // round to other units on a screen than on a printer.
        return m.content == src.ContentVersion() && m.look == src.LookVersion() && m.settings == MeasureSettings() &&
               m.cols == src.ColCount() && m.rows == src.RowCount() && m.k == k;
    }
    // Takes the sizes measured by an earlier layout when they still hold.
    bool TakeMeasures()
    {
        std::shared_ptr<PrintMeasures> m = job.TakeMeasures();
        if (!m || !MeasuresMatch(*m) || m->sizes.size() != size_t(src.RowCount()) * size_t(src.ColCount())) {
            // Sizes that do not fit this layout go back to the job, so asking for them does not
            // lose them. The pointer may be null here.
            job.KeepMeasures(std::move(m));
            return false;
        }
        // The sizes are moved out, not copied. The job has them again once KeepMeasures runs at
        // the end.
        sizes = std::move(m->sizes);
        return true;
    }
    // Keeps this layout's sizes for the next one.
    void KeepMeasures()
    {
        // Nothing was stored for a table above the cell limit, so whatever the job holds is left
        // in place.
        if (sizes.empty()) return;
        auto m = std::make_shared<PrintMeasures>();
        m->content = src.ContentVersion();
        m->look = src.LookVersion();
        m->settings = MeasureSettings();
        m->cols = src.ColCount();
        m->rows = src.RowCount();
        m->k = k;
        // This empties the layout's own store, so KeepMeasures belongs after the last use of the
        // sizes.
        m->sizes = std::move(sizes);
        job.KeepMeasures(std::move(m));
    }

    // ---- rows and columns that are printed
    bool RowOn(int r) const { return r >= 0 && r < int(rowOn.size()) && rowOn[size_t(r)]; }

    // The text height of row r before padding, worked out once per layout. The first setting that
    // applies wins: the grid's own height, the fixed height, the handler, then the tallest cell.
    int MeasuredHeight(int r)
    {
        if (r < 0 || r >= int(measured.size())) return 0;
        int& m = measured[size_t(r)];
        if (m >= 0) return m;
        if (ps.NoAutoSizeRow) {
            // A screen row of 24 pixels gives (24 - 4) * 254 / 96 = 53 units.
            m = int(std::lround((src.RowHeight(r) - 4) * pf));
        } else if (ps.UseFixedHeight) {
            m = ps.FixedHeight;
        } else if (ev.OnPrintSetRowHeight) {
            // The handler starts from the fixed height and can leave it or replace it.
            m = ps.FixedHeight;
            ev.OnPrintSetRowHeight(sender, r, m);
        } else {
            m = 0;
            auto measure = [&](int c) {
                // Columns of width 0 are not printed and must not make the row taller.
                if (width[size_t(c)] <= 0) return;
                const int rc = src.RealCol(c);
                // A cell in a block across rows does not count: its text has several rows to
                // spread over and would otherwise stretch this one.
                if (src.IsYMergedCell(rc, r)) return;
                m = std::max(m, MeasureCell(c, r).cy);
            };
            for (int c = 0; c < int(width.size()); ++c) measure(c);
        }
        // A negative result from a setting or a handler becomes 0; besides, -1 would read as not
        // yet measured.
        m = std::max(m, 0);
        return m;
    }
    int RowHeight(int r)
    {
        const int m = MeasuredHeight(r);
        // Adds an eighth for the gaps between lines, 2u of padding and the row spacing: with m =
        // 40, u = 5 and no spacing the row is 40 + 5 + 10 = 55 units high.
        return base::SumExtent(m, m / 8, 2LL * u, ps.RowSpacing);
    }

    // ---- page set-up
    void SetUp()
    {
        // The job may still carry the scale of an earlier run. The line heights and column widths
        // below have to be measured at full size, because FitColumns derives the new scale from
        // them.
        job.FontScale = 1.0;
        ApplyPen();
        UseFont(ps.HeaderFont());
        // The letters of "gh" rise above and fall below the middle of the line, so they stand for
        // a full line in each font.
        headerLine = Extent("gh").cy;
        UseFont(ps.FooterFont());
        footerLine = Extent("gh").cy;
        UseFont(ps.Font());
        bodyLine = Extent("gh").cy;
        u = bodyLine / 8;
        if (method == prCalcPrint) {
            // Here PageRect is taken as units already; the other methods convert the pixels of
            // DeviceRect.
            W = job.PageRect.Width();
            B = -job.PageRect.Height();
        } else {
            W = Units(job.DeviceRect.Width());
            B = -Units(job.DeviceRect.Height());
        }
        // With fixed widths the spacing is dropped, so each column takes up just the width that
        // was set.
        cs = ps.UseFixedWidth ? 0 : base::SumExtent(ps.ColumnSpacing, 20);

        const int cols = src.ColCount(), rows = src.RowCount();
        colOn.assign(size_t(cols), 0);
        rowOn.assign(size_t(rows), 0);
        // The range is used as an index without a check, so it has to lie within the table.
        for (int c = range.Left; c <= range.Right; ++c) colOn[size_t(c)] = !selectedOnly || src.ColSelected(c);
        for (int r = range.Top; r <= range.Bottom; ++r) rowOn[size_t(r)] = !selectedOnly || src.RowSelected(r);
        // Repeated fixed columns are switched on even when they lie outside the range or the
        // selection; bands after the first need their widths.
        for (int c = 0; c < std::min(src.FixedCols(), cols); ++c)
            if (ps.RepeatFixedCols) colOn[size_t(c)] = 1;
        measured.assign(size_t(rows), -1);
        width.assign(size_t(cols), 0);
        const size_t cells = size_t(rows) * size_t(cols);
        // Above 2^22 (4,194,304) cells nothing is stored, which limits the memory at the price of
        // measuring cells again.
        if (!TakeMeasures()) sizes.assign(cells <= (size_t(1) << 22) ? cells : 0, TSize{-1, -1});
        xpos.assign(size_t(cols), 0);

        // column widths over the rows that may print (the fixed rows when they repeat)
        std::vector<int> rowsMeasured;
        // Fixed rows inside the range come with the next loop, so only those above it are added
        // here.
        if (ps.RepeatFixedRows)
            for (int r = 0; r < std::min(src.FixedRows(), rows); ++r)
                if (r < range.Top) rowsMeasured.push_back(r);
        for (int r = range.Top; r <= range.Bottom; ++r) rowsMeasured.push_back(r);
        for (int c = 0; c < cols; ++c) {
            if (!colOn[size_t(c)]) continue;
            int w = 0;
            if (ps.NoAutoSize) {
                // A screen column of 64 pixels gives (64 - 4) * 254 / 96 = 159 units.
                w = int(std::lround((src.ColWidth(c) - 4) * pf));
            } else if (ps.UseFixedWidth) {
                w = ps.FixedWidth;
            } else {
                const int rc = src.RealCol(c);
                bool counted = false;
                for (int r : rowsMeasured)
                    if (!src.IsXMergedCell(rc, r)) {
                        w = std::max(w, MeasureCell(c, r).cx);
                        counted = true;
                    }
                // a column whose cells all lie in blocks across columns is as wide as its
                // cells would be empty: it keeps its place, and its blocks print
                if (!counted)
                    for (int r : rowsMeasured) w = std::max(w, EmptyWidth(c, r));
            }
            width[size_t(c)] = std::max(w, 0);
        }
        FitColumns();
        // Called after the fitting, so the handler sees the fitted widths and has the last word on
        // them.
        if (ev.OnPrintSetColumnWidth)
            for (int c = range.Left; c <= range.Right; ++c) ev.OnPrintSetColumnWidth(sender, c, width[size_t(c)]);
        // The handler is also asked about columns of the range that are switched off; this takes
        // back any width it gave them.
        for (int c = 0; c < cols; ++c)
            if (!colOn[size_t(c)]) width[size_t(c)] = 0;
        // The job has room for kColumnSlots columns; further ones are laid out but not reported to
        // it.
        for (int c = 0; c < std::min(cols, kColumnSlots); ++c) job.SetColWidth(c, width[size_t(c)]);
        // Has to come after the last change to a width, because the bands are cut by the final
        // widths.
        MakeBands();
    }

    // Runs a handler with the canvas in print units: 0.1 mm, y growing upwards, the page's
    // top left at the origin (ox, oy); the canvas's mapping and objects come back after it.
    template <class Fn>
    void InPrintUnits(Fn handler)
    {
        HDC dc = cv->Handle();
        // The returned level is passed to RestoreDC, so this state comes back even if the handler
        // leaves saves of its own on the stack.
        const int saved = SaveDC(dc);
        SetMapMode(dc, MM_LOMETRIC);  // the canvas's pixels per inch, as k is
        SetWindowOrgEx(dc, 0, 0, nullptr);
        // The viewport origin is in device pixels, which is why ox and oy are passed as they are.
        SetViewportOrgEx(dc, ox, oy, nullptr);
        // A destructor does the restoring, so the device context also comes back when the handler
        // throws.
        struct Back {
            TCanvas* cv;
            HDC dc;
            int saved;
            ~Back()
            {
                RestoreDC(dc, saved);
                // RestoreDC changes the selected objects without going through the canvas, so the
                // canvas has to be refreshed after it.
                cv->Refresh();
            }
        } back{cv, dc, saved};
        handler();
    }

    void ApplyPen()
    {
        cv->Pen().SetColor(clBlack);
        cv->Pen().SetStyle(ps.BorderStyle);
        // Border lines are 2 units thick, or 10 for pbDouble: 5 and 24 pixels at 600 dpi. The
        // minimum of 1 keeps them visible at low resolutions.
        cv->Pen().SetWidth(std::max(1, int(std::lround((ps.Borders == pbDouble ? 10 : 2) * k))));
    }

    void FitColumns()
    {
        if (ps.FitToPage == fpNever) return;
        long long T = 0;
        int n = 0;
        for (int c = range.Left; c <= range.Right; ++c) {
            ++n;
            if (colOn[size_t(c)]) T += width[size_t(c)] + cs;
        }
        const long long S = (long long)n * cs;
        // With no width besides the spacing there is nothing to scale, and the division below
        // would be by zero.
        if (T == S) return;
        // Only the widths scale, the spacing does not. With W = 1900, margins of 100 each, cs = 20
        // and four printed columns of 500: T = 2080, S = 80, and the scale is 1620 / 2000 = 0.81.
        // Each column becomes 405, and 4 * 425 = 1700 fills the space between the margins.
        double scale = double(W - ps.RightSize - ps.LeftSize - S) / double(T - S);
        switch (ps.FitToPage) {
        case fpShrink: scale = std::min(scale, 1.0); break;
        case fpGrow: scale = std::max(scale, 1.0); break;
        case fpCustom:
            if (scale != 1.0 && ev.OnFitToPage) {
                bool allow = true;
                ev.OnFitToPage(sender, scale, allow);
                // A refusal by the handler leaves the columns at their measured widths.
                if (!allow) scale = 1.0;
            }
            break;
        default: break;
        }
        // A scale of 0 or less means that margins and spacing alone use up the page; the columns
        // then keep their widths and are split into bands.
        if (scale == 1.0 || scale <= 0) return;
        for (int c = range.Left; c <= range.Right; ++c) width[size_t(c)] = int(width[size_t(c)] * scale);
        // The text has to shrink or grow with its columns; UseFont picks the scale up through the
        // job's MapFontHeight.
        job.FontScale = scale;
    }

    int FixedBlockWidth() const
    {
        int f = 0;
        for (int c = 0; c < std::min(src.FixedCols(), int(width.size())); ++c)
            if (width[size_t(c)]) f += width[size_t(c)] + cs;
        return f;
    }

    // Bands of columns that fit the page width; each holds at least one column. A block
    // that starts at the left margin has that much less room.
    void MakeBands()
    {
        bands.clear();
        const int room = W - ps.RightSize - (ps.Centered ? 0 : ps.LeftSize);
        int first = range.Left;
        while (first <= range.Right) {
            // The same condition as in PlaceBand, where band > 0 stands for the bands after the
            // first. The two must agree, or the repeated columns would push the band past the room
            // it was given.
            const bool rep = !bands.empty() && src.FixedCols() > 0 && ps.RepeatFixedCols;
            int total = rep ? FixedBlockWidth() : 0;
            int last = first;
            // The first column is taken without a test, so a column wider than the page gets a
            // band to itself and the loop moves on. With room for 1000 and three columns of 400
            // plus 20 spacing, two fit (840) and the third starts a new band.
            total += width[size_t(first)] + cs;
            while (last + 1 <= range.Right && total + width[size_t(last + 1)] + cs <= room) {
                ++last;
                total += width[size_t(last)] + cs;
            }
            bands.emplace_back(first, last);
            first = last + 1;
        }
    }

    // Reads the member band, so Run has to set it first. Besides the column positions it works out
    // Ht and Hb, which the page loop needs for where rows start and stop.
    void PlaceBand(int first, int last)
    {
        repeated.clear();
        if (band > 0 && src.FixedCols() > 0 && ps.RepeatFixedCols)
            for (int c = 0; c < std::min(src.FixedCols(), int(width.size())); ++c) repeated.push_back(c);
        int block = 0;
        for (int c : repeated) block += width[size_t(c)] ? width[size_t(c)] + cs : 0;
        for (int c = first; c <= last; ++c) block += width[size_t(c)] ? width[size_t(c)] + cs : 0;
        int x = ps.LeftSize;
        // A block as wide as the page or wider starts at the page edge instead of at a negative
        // position.
        if (ps.Centered) x = block < W ? (W - block) / 2 : 0;
        auto place = [&](int c) {
            // A column of width 0 gets a position too, but does not move x on.
            xpos[size_t(c)] = x;
            job.SetColOffset(c, x);
            if (width[size_t(c)]) x = base::SumExtent(x, width[size_t(c)], cs);
        };
        for (int c : repeated) place(c);
        for (int c = first; c <= last; ++c) place(c);

        const int titleLines = std::max(ps.TitleLines().Count(), 1);
        // TitleText takes precedence: when it is set, the title lines are neither printed nor
        // given room.
        const bool lines = ps.TitleText.empty() && ps.TitleLines().Count() > 0;
        const bool top = IsTop(ps.Time) || IsTop(ps.Date) || IsTop(ps.PageNr) || IsTop(ps.Title);
        const bool bottom = IsBottom(ps.Time) || IsBottom(ps.Date) || IsBottom(ps.PageNr) || IsBottom(ps.Title);
        // With u = 5, headerLine = 40 and HeaderSize = 50 the header takes 95 units; a title of
        // three lines adds two more lines and makes it 175.
        Ht = top ? base::SumExtent(u, headerLine, ps.HeaderSize) : ps.HeaderSize;
        if (top && IsTop(ps.Title) && lines) Ht = base::SumExtent(Ht, (titleLines - 1LL) * headerLine);
        Hb = bottom ? base::SumExtent(2LL * u, 2LL * footerLine, ps.FooterSize) : base::SumExtent(u, footerLine, ps.FooterSize);
        if (bottom && IsBottom(ps.Title) && lines) Hb = base::SumExtent(Hb, (titleLines - 1LL) * footerLine);
    }

    // ---- header and footer
    std::string PageText() const
    {
        std::string num;
        if (bands.size() > 1) {
            // With several bands the number is the page within the band and then the band: the
            // second page of the third band is "2-3".
            num = std::to_string(pageInBand) + "-" + std::to_string(band + 1);
        } else {
            num = std::to_string(pageNr + ps.PageNumberOffset);
            // The total comes from the caller. Page 2 of 10 with both offsets at 3 and "/" as
            // separator reads "5/13".
            if (!ps.PageNumSep.empty() && pages > 1) num += ps.PageNumSep + std::to_string(pages + ps.MaxPagesOffset);
        }
        std::string s = ps.PagePrefix;
        s += (s.empty() ? "" : " ") + num;
        if (!ps.PageSuffix.empty()) s += " " + ps.PageSuffix;
        return s;
    }

    void DrawHeaderFooter()
    {
        std::string texts[7];
        auto add = [&](TPrintPosition p, const std::string& item) {
            // Keeps ppNone and anything beyond ppBottomCenter away from the array, which is
            // indexed by the position itself.
            if (p == ppNone || p > ppBottomCenter) return;
            std::string& t = texts[p];
            if (t.empty()) t = item;
            else t = IsLeft(p) ? item + " " + t : t + " " + item;
        };
        // Read once, so that time and date belong to the same moment even around midnight.
        const base::TDateTime now = base::Now();
        add(ps.Time, base::FormatDateTime("hh:nn", now));
        add(ps.Date, base::FormatDateTime(ps.DateFormat, now));
        add(ps.PageNr, PageText());
        std::vector<std::string> more;
        std::string htmlTitle;
        if (!ps.TitleText.empty()) {
            add(ps.Title, ps.TitleText);
        } else if (ps.TitleLines().Count() > 0 && ps.Title != ppNone) {
            const std::string all = ps.TitleLines().Text();
            if (TextType(all, true) == TTextType::ttHTML) {
                // HTML may run across line ends, so the title is kept whole and drawn as one block
                // instead of line by line.
                htmlTitle = all;
            } else {
                // The first line shares its position with the time, date or page number; the
                // others go beneath it on lines of their own.
                add(ps.Title, ps.TitleLines().Get(0));
                for (int i = 1; i < ps.TitleLines().Count(); ++i) more.push_back(ps.TitleLines().Get(i));
            }
        }
        // Text is written without a background of its own; the solid style is set again at the
        // end.
        cv->Brush().SetStyle(bsClear);
        auto xFor = [&](TPrintPosition p, int tw) {
            if (IsLeft(p)) return ps.LeftSize;
            if (p == ppTopRight || p == ppBottomRight) return W - tw - ps.RightSize - 20;
            return (W - tw) / 2;
        };
        auto put = [&](TPrintPosition p, int y, const std::string& s) {
            if (s.empty()) return;
            cv->TextOut(DX(xFor(p, Extent(s).cx)), DY(y), s);
        };
        UseFont(ps.HeaderFont());
        for (TPrintPosition p : {ppTopLeft, ppTopRight, ppTopCenter}) put(p, -ps.HeaderSize, texts[p]);
        if (IsTop(ps.Title)) {
            for (size_t i = 0; i < more.size(); ++i) put(ps.Title, -ps.HeaderSize - int(i + 1) * headerLine, more[i]);
            if (!htmlTitle.empty())
                DrawHTML(htmlTitle, DR(ps.LeftSize, -ps.HeaderSize, W, -ps.HeaderSize - ps.TitleLines().Count() * headerLine));
        }
        UseFont(ps.FooterFont());
        // The top of the footer text, measured up from the page bottom: with B = -2970, footerLine
        // = 40, u = 5 and FooterSize = 50 it is -2875.
        const int yb = B + footerLine + u + ps.FooterSize;
        for (TPrintPosition p : {ppBottomLeft, ppBottomRight, ppBottomCenter}) put(p, yb, texts[p]);
        if (IsBottom(ps.Title)) {
            for (size_t i = 0; i < more.size(); ++i) put(ps.Title, yb - int(i + 1) * footerLine, more[i]);
            if (!htmlTitle.empty()) DrawHTML(htmlTitle, DR(ps.LeftSize, B + ps.FooterSize, W, B));
        }
        cv->Brush().SetStyle(bsSolid);
    }

    // Mini-HTML in r as printed, or (measureOnly) only laid out to be measured.
    html::HTMLDrawResult DrawHTML(const std::string& s, const TRect& r, bool wrap = false, bool measureOnly = false)
    {
        html::HTMLDrawParams p;
        p.Canvas = cv;
        p.Text = s;
        // Called before the fields below are set, so the rectangle and the flags of this layout
        // stand whatever the source fills in.
        src.HTMLSources(p);
        p.TextRect = r;
        p.MeasureOnly = measureOnly;
        p.Printing = true;
        p.WordWrap = wrap;
        html::HTMLDrawResult res;
        html::HTMLDrawEx(p, res);
        return res;
    }

    // ---- pages
    void BeginPage()
    {
        // Counted before PageDrawn is asked, since that tests pageNr, and counted for undrawn
        // pages too, since Run returns it as the number of pages.
        ++pageNr;
        ++pageInBand;
        if (!PageDrawn()) return;
        // A new sheet is started only between drawn pages, so neither the first one nor skipped
        // pages put out a blank sheet.
        if (method == prPrint && job.Target && anyPageDrawn) job.Target->NewPage();
        anyPageDrawn = true;
        ApplyPen();
        // The handler draws first; the header and footer go on top of it.
        if (ev.OnPrintPage) InPrintUnits([&] { ev.OnPrintPage(sender, cv, pageNr, W, B); });
        DrawHeaderFooter();
    }

    // Called once the page's rows are done, with y at the bottom of the last one, because the
    // frame's height is not known before.
    void PageLines(int y)
    {
        if (!PageDrawn()) return;
        ApplyPen();
        const int first = bands[size_t(band)].first, last = bands[size_t(band)].second;
        const int x0 = repeated.empty() ? xpos[size_t(first)] : xpos[size_t(repeated.front())];
        const int x1 = xpos[size_t(last)] + (width[size_t(last)] ? width[size_t(last)] + cs : 0);
        // yt is where Run starts the first row; yb lies half a u above y, as positions grow
        // upwards.
        const int yt = -Ht - ps.TitleSpacing, yb = y + u / 2;
        const TPrintBorders b = ps.Borders;
        if (b == pbAround || b == pbAroundVertical || b == pbAroundHorizontal) {
            Line(x0, yt, x1, yt);
            Line(x1, yt, x1, yb);
            Line(x1, yb, x0, yb);
            Line(x0, yb, x0, yt);
        }
        if (b == pbDouble || b == pbHorizontal || b == pbAroundHorizontal) Line(x0, yb, x1, yb);
        if (b == pbDouble || b == pbVertical || b == pbAroundVertical)
            for (int c : repeated) Line(xpos[size_t(c)], yt, xpos[size_t(c)], yb);
    }

    void Line(int x1, int y1, int x2, int y2)
    {
        const int a = DX(x1), b = DY(y1), c = DX(x2), d = DY(y2);
        cv->MoveTo(a, b);
        cv->LineTo(c, d);
        // LineTo leaves out its end pixel, so the line goes one pixel further in its own direction
        // and corners close: from 10 to 50 the first call ends at 49 and this one adds 50.
        cv->LineTo(c + (c > a ? 1 : c < a ? -1 : 0), d + (d > b ? 1 : d < b ? -1 : 0));
    }

    // ---- rows
    // Prints the repeated fixed columns and the band's part of row r with its top at y;
    // returns the printed row height.
    int PrintRow(int r, int y)
    {
        const int h = RowHeight(r);
        // The height is returned for undrawn pages as well, so that counting, skipping and drawing
        // break the pages at the same rows.
        if (!PageDrawn()) return h;
        for (int c : repeated) PrintCell(c, r, y, h);
        for (int c = bands[size_t(band)].first; c <= bands[size_t(band)].second; ++c) PrintCell(c, r, y, h);
        return h;
    }

    void PrintCell(int c, int r, int y, int rowH)
    {
        if (!width[size_t(c)]) return;
        const int rc = src.RealCol(c);
        const bool merged = src.IsMergedCell(rc, r);
        const TPoint base = src.BaseCell(rc, r);
        // Only the base cell of a merged block draws its content; the others add just their part
        // of the outline.
        const bool isBase = !merged || (base.X == rc && base.Y == r);
        const TPoint span = merged ? src.CellSpan(base.X, base.Y) : TPoint{0, 0};
        const int x = xpos[size_t(c)];
        int w = width[size_t(c)] + cs, h = rowH;
        if (isBase && merged) {
            w = 0;
            // A span counts the cells beyond the base, so span.X = 1 means two columns. It is cut
            // off at the table's last column.
            const int lastCol = std::min(c + span.X, int(width.size()) - 1);
            for (int cc = c; cc <= lastCol; ++cc) w += width[size_t(cc)] ? width[size_t(cc)] + cs : 0;
            if (ps.NoAutoSizeRow) {
                h = 0;
                for (int rr = r; rr <= std::min(r + span.Y, src.RowCount() - 1); ++rr) h += RowHeight(rr);
            } else {
                // With automatic heights every row of the block is taken to be as high as this
                // one; with the grid's own heights the real ones are added up.
                h = (span.Y + 1) * rowH;
            }
        }
        bool cut = false;
        // A block that would run into the footer margin is cut to one row and loses its bottom
        // line. With B = -2970 and FooterSize = 50 the limit is -2920: a block of 165 at y = -2800
        // would end at -2965 and is cut.
        if (y - h < B + ps.FooterSize) {
            h = rowH;
            cut = true;
        }
        if (isBase) {
            TPrintCellLook l;
            src.CellLook(c, r, l);
            DrawContent(rc, r, x, y, w, h, rowH, l);
        }

        // sides: the outline of the cell's block
        TCellBorders sides = 0;
        switch (ps.Borders) {
        case pbSingle:
        case pbDouble: sides = cbTop | cbLeft | cbRight | cbBottom; break;
        case pbHorizontal:
        case pbAroundHorizontal: sides = cbTop | cbBottom; break;
        case pbVertical:
        case pbAroundVertical: sides = cbLeft | cbRight; break;
        default: break;
        }
        // a merged block's cells each draw their part of the block's outline
        int bw = w, bh = h;
        if (merged) {
            const TPoint full = src.CellSpan(base.X, base.Y);
            bw = width[size_t(c)] + cs;
            bh = rowH;
            // Lines inside the block are dropped: in a block of two columns the base cell keeps
            // its left side and the other cell its right side.
            if (rc != base.X) sides &= ~unsigned(cbLeft);
            if (rc != base.X + full.X) sides &= ~unsigned(cbRight);
            if (r != base.Y) sides &= ~unsigned(cbTop);
            if (r != base.Y + full.Y) sides &= ~unsigned(cbBottom);
        }
        if (cut) sides &= ~unsigned(cbBottom);
        TPen pen;
        pen.Assign(cv->Pen());
        // The source works on a copy of the pen, so a cell without sides can return without
        // touching the canvas; after drawing, ApplyPen brings the page's pen back.
        src.CellBorder(rc, r, pen, sides);
        if (!sides) return;
        cv->Pen().Assign(pen);
        const int x2 = x + bw, y2 = y - bh;
        if (sides & cbTop) Line(x, y, x2, y);
        if (sides & cbBottom) Line(x, y2, x2, y2);
        if (sides & cbLeft) Line(x, y, x, y2);
        if (sides & cbRight) Line(x2, y, x2, y2);
        ApplyPen();
    }

    void DrawContent(int rc, int r, int x, int y, int w, int h, int rowH, TPrintCellLook& l)
    {
        const TRect cell = DR(x, y, x + w, y - h);
        cv->Brush().SetStyle(bsSolid);
        cv->Brush().SetColor(l.brush.Color());
        // For a base cell this covers the whole block, so it has to come before the text, the tree
        // lines and the graphic.
        cv->FillRect(cell);
        UseFont(l.font);
        TTextType kind;
        const std::string s = CellText(rc, r, kind);
        TCellGraphic* graphic = ps.PrintGraphics ? src.CellGraphic(rc, r) : nullptr;
        const TSize gs = graphic ? GraphicSize(rc, r) : TSize{0, 0};
        int textLeft = x + ChildIndent(rc, r), textRight = x + w;
        TRect graphicRect;
        // The same call as in measuring, so the graphic gets the room that was counted for it.
        if (graphic && (gs.cx <= 0 || gs.cy <= 0)) {
            graphicRect = cell;  // a graphic without a size of its own fills the cell
        } else if (graphic) {
            // int(pf) is 2 units, about one screen pixel, kept between the graphic and the cell's
            // edge.
            int gx = x + int(pf);
            switch (graphic->CellHAlign) {
            case haRight:
            case haAfterText:
                gx = x + w - gs.cx - int(pf);
                // The text ends where the graphic begins. By default the graphic stands on the
                // left and the text starts after it; centred and full graphics leave the text area
                // alone.
                textRight = gx;
                break;
            case haCenter: gx = x + (w - gs.cx) / 2; break;
            case haFull: gx = x; break;
            default: textLeft = gx + gs.cx; break;
            }
            // A check box without text beside it follows the cell's text alignment instead of its
            // own.
            if (graphic->CellType == ctCheckBox && s.empty()) {
                if (l.ha == taRightJustify) gx = x + w - gs.cx - int(pf);
                else if (l.ha == taCenter) gx = x + (w - gs.cx) / 2;
            }
            int gy = y;
            // gy is the top edge of the graphic. With y = -100, h = 60 and a graphic 40 high it is
            // -120 at the bottom and -110 when centred.
            if (graphic->CellVAlign == vaBottom || graphic->CellVAlign == vaUnderText) gy = y - h + gs.cy;
            else if (graphic->CellVAlign == vaCenter) gy = y - (h - gs.cy) / 2;
            graphicRect = DR(gx, gy, gx + gs.cx, gy - gs.cy);
            if (graphic->CellHAlign == haFull) graphicRect.Right = DX(x + w);
            if (graphic->CellVAlign == vaFull) {
                graphicRect.Top = cell.Top;
                graphicRect.Bottom = cell.Bottom;
            }
        }
        if (!s.empty()) PrintText(rc, r, s, kind, textLeft, textRight, y, h, rowH, l);
        // Tree lines may leave another pen on the canvas, so the page's pen is set again when the
        // source reports that it drew some.
        if (rc == 0 && ps.PrintGraphics && src.DrawTreeLines(cv, r, DR(x + int(pf), y, x + w, y - h))) ApplyPen();
        if (graphic && graphicRect.Width() > 0 && graphicRect.Height() > 0) DrawGraphic(*graphic, rc, r, graphicRect, l.ha);
        // Runs after everything else in the cell, so a handler can draw over it. Its rectangle is
        // in units and one row high, even for a merged block.
        if (ev.OnCustomCellDraw)
            InPrintUnits([&] { ev.OnCustomCellDraw(sender, cv, rc, r, TGridDrawState{}, TRect{x, y, x + w, y - rowH}, true); });
        // Ends the wide cell; the texts drawn after it, such as the next page's header, are 8-bit
        // again.
        wideText.clear();
    }

    void PrintText(int rc, int r, const std::string& s, TTextType kind, int left, int right, int y, int h,
                   int rowH, TPrintCellLook& l)
    {
        // The cell's background is already filled, so the text must not paint one of its own.
        cv->Brush().SetStyle(bsClear);
        int angle = 0;
        if (kind == TTextType::ttHTML) {
            DrawHTML(s, DR(left + 4, y, right - 4, y - h), rules.wordWrap);
        } else if (kind == TTextType::ttRTF) {
            src.DrawRichText(rc, r, cv, DR(left, y, right, y - h));
        } else if ((angle = src.Rotation(rc, r)) != 0) {
            TRect rr = DR(left, y, right, y - h);
            cv->Font().SetEscapement(angle * 10);
            // Stays in canvas pixels, without Units, because RotatedStart works in pixels.
            const TSize e = wideText.empty() ? cv->TextExtent(s) : cv->TextExtentW(Shown(s));
            cv->Font().SetEscapement(0);
            const TPoint p = RotatedStart(rr, angle, e, l.ha, l.va);
            cv->Font().SetEscapement(angle * 10);
            Out(p.X, p.Y, s);
            // Leaves the canvas font upright for whatever is drawn next.
            cv->Font().SetEscapement(0);
        } else if (rules.wordWrap && ps.NoAutoSize) {
            TRect rr = DR(left + 4, y, right - 4, y - h);
            UINT flags = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS;
            flags |= l.ha == taRightJustify ? DT_RIGHT : l.ha == taCenter ? DT_CENTER : DT_LEFT;
            DrawTextIn(s, &rr, flags);
        } else {
            const std::vector<std::string> lines = TextLines(s, rules.multiline);
            auto xOf = [&](int tw) {
                if (l.ha == taRightJustify) return right - 4 - tw;
                if (l.ha == taCenter) return left + (right - left - tw) / 2;
                return left + 4;
            };
            if (lines.size() == 1) {
                if (rules.enhTextSize && ps.NoAutoSize) {
                    // An overlong line ends in an ellipsis at the cell's right edge here; the
                    // branch below writes it at full length.
                    TRect rr = DR(left + Units(rules.xyOffset.X), y - Units(rules.xyOffset.Y), right, y - h);
                    UINT flags = DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;
                    flags |= l.ha == taRightJustify ? DT_RIGHT : l.ha == taCenter ? DT_CENTER : DT_LEFT;
                    DrawTextIn(s, &rr, flags);
                } else {
                    Out(DX(xOf(Extent(s).cx)), DY(y), s);
                }
            } else {
                const int lh = Extent("gh").cy;
                // Agrees with the padding in RowHeight: with lh = 40 and no row spacing the pitch
                // is 45, and three lines take 135, which is 120 plus an eighth.
                const int pitch = lh + (lh + ps.RowSpacing) / 8;
                const int n = int(lines.size());
                int top = y;
                const bool inMerged = src.IsMergedCell(rc, r);
                // Centres the lines within the row: with rowH = 145 and three lines at a pitch of
                // 45 they start 5 units down. Blocks of merged cells keep their lines at the top.
                if (!inMerged && l.va == vtaCenter) top = y - (rowH - n * pitch) / 2;
                else if (!inMerged && l.va == vtaBottom) top = y - (rowH - n * pitch);
                std::size_t at = 0;
                for (int i = 0; i < n; ++i) {
                    const std::string& line = lines[size_t(i)];
                    // Measuring uses a copy of the position, so that Out, which moves at on, looks
                    // up the same line from the same place.
                    std::size_t from = at;
                    const int tw = wideText.empty() ? Extent(line).cx : Units(cv->TextExtentW(Shown(line, &from)).cx);
                    Out(DX(xOf(tw)), DY(top - i * pitch), line, &at);
                }
            }
        }
        cv->Brush().SetStyle(bsSolid);
    }

    // The screen's drawing, into the rectangle the layout gave the graphic, at the page's scale.
    void DrawGraphic(TCellGraphic& gr, int rc, int r, const TRect& R, TAlignment ha)
    {
        src.DrawGraphic(cv, gr, rc, r, R, ha, pf * k);
        // The source may have changed the pen, and the cell borders that follow need the page's
        // own.
        ApplyPen();
    }

    // ---- the whole layout
    int Run()
    {
        // Widths, bands and heights come from here, so nothing below works without it.
        SetUp();
        const bool partial = range.Top > src.FixedRows() || range.Bottom < src.RowCount() - 1 - src.FixedFooters();
        for (band = 0; band < int(bands.size()); ++band) {
            pageInBand = 0;
            PlaceBand(bands[size_t(band)].first, bands[size_t(band)].second);
            // n = 0 means that the next row opens a page.
            int n = 0, y = 0;
            bool pageOpen = false;
            for (int r = range.Top; r <= range.Bottom;) {
                src.RowNotice(r, partial);
                if (n == 0) {
                    BeginPage();
                    pageOpen = true;
                    // Rows start below the header that PlaceBand sized for this band, the same
                    // place PageLines takes as its top edge.
                    y = base::SumExtent(-1LL * Ht, -1LL * ps.TitleSpacing);
                    // On the first page the fixed rows are printed as ordinary rows if the range
                    // includes them; otherwise they are repeated. If a page starts at row 1 with
                    // two fixed rows, just row 0 is repeated above it.
                    if (r != 0 && ps.RepeatFixedRows && src.FixedRows() > 0 &&
                        (pageNr > 1 || range.Top >= src.FixedRows())) {
                        // the fixed rows above the page's first row: a page that begins
                        // among them prints none of them twice
                        for (int fr = 0; fr < std::min({src.FixedRows(), src.RowCount(), r}); ++fr)
                            y = base::SumExtent(y, -1LL * PrintRow(fr, y));
                        ++n;
                    }
                }
                // The row is printed before the page is tested for room, so a row taller than the
                // page still gets printed and the loop moves on.
                if (RowOn(r)) y = base::SumExtent(y, -1LL * PrintRow(r, y));
                // Moved on before the handlers run, so they are given the row after the one just
                // printed; at the end that is range.Bottom + 1.
                ++r;
                ++n;
                bool newPage = false;
                if (ev.OnPrintNewPage) ev.OnPrintNewPage(sender, r, newPage);
                const int h = r <= range.Bottom && RowOn(r) ? RowHeight(r) : 0;
                // Looks ahead to the next row: with B = -2970 and Hb = 140 rows may reach down to
                // -2830, so at y = -2800 a row of 55 goes to the next page. The 0LL makes the sums
                // 64 bits wide, so large heights do not overflow.
                const bool full = 0LL + y - h < 0LL + B + Hb;
                if (Drawing() && (full || r > range.Bottom || newPage)) {
                    if (ev.OnPrintPageDone) InPrintUnits([&] { ev.OnPrintPageDone(sender, cv, r, y, pageNr, W, B); });
                    bool cancel = false;
                    if (ev.OnPrintCancel) ev.OnPrintCancel(sender, pageNr, cancel);
                    if (cancel) {
                        // The page is finished with its lines before stopping; the pages counted
                        // so far are returned.
                        PageLines(y);
                        return pageNr;
                    }
                }
                // After the last row a new page needs a handler's request; without one the page
                // stays open and gets its lines below.
                if ((r <= range.Bottom && full) || newPage) {
                    PageLines(y);
                    n = 0;
                    pageOpen = false;
                }
            }
            // Pages closed inside the loop already have their lines, so this finishes just the one
            // still open.
            if (pageOpen) PageLines(y);
        }
        return pageNr;
    }
};
}  // namespace

int TGridPrintLayout::Run(TGridPrintSource& Source, TGridPrintJob& Job, TCanvas* Canvas, TPrintMethod Method,
                          int Pages, bool SelectedOnly)
{
    Layout layout(Source, Job, Canvas, Method, Pages, SelectedOnly);
    // Has to be set before the run, as every conversion between units and pixels uses it: 600 dpi
    // gives 2.362 pixels per unit. The horizontal resolution serves both directions.
    layout.k = GetDeviceCaps(Canvas->Handle(), LOGPIXELSX) / 254.0;
    // A device that reports no resolution is treated as a 96 dpi screen, since Units divides by k.
    if (layout.k <= 0) layout.k = 96.0 / 254.0;
    layout.ox = Job.DeviceRect.Left;
    layout.oy = Job.DeviceRect.Top;
    const int pages = layout.Run();
    // Also reached after a cancelled run, so the sizes measured up to then are kept.
    layout.KeepMeasures();
    return pages;
}

}  // namespace grid
