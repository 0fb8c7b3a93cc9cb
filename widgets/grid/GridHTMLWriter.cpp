// The grid's HTML table over a cell store (see GridHTMLWriter.h).
#include "widgets/grid/GridHTMLWriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>

#include "base/FileUtils.h"
#include "base/StrUtils.h"
#include "base/StringList.h"
#include "platform/graphics/Graphics.h"
#include "widgets/grid/ExUtil.h"
#include "widgets/html/HtmlText.h"

using namespace platform;

namespace grid {

namespace {

// Marks a colour nobody has set: look() seeds with it and writes only what CellLook changed.
constexpr TColor kUnset = TColor(0x7FFFFFFF);

std::string Hex(TColor c) { return HTMLColor(ColorToRGB(c)); }

// Lines of a file, CR LF each; nothing when it does not open. One that opens but is over
// the cap of a text file is refused with its size.
std::string FileLines(const std::string& name)
{
    std::string out;
    if (name.empty()) return out;
    const base::Result<std::string> read = base::ReadFileLimited(name, base::kMaxTextFileSize);
    if (!read) {
        // Asks the size only after a failed read, to tell an oversized regular file, which throws,
        // from every other failure, which yields no text.
        struct stat st {};
        if (::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<std::uintmax_t>(st.st_size) > base::kMaxTextFileSize)
            throw EExGridError(read.Reason());
        return out;
    }
    base::TStringList list;
    list.SetText(*read);
    for (int i = 0; i < list.Count(); ++i) out += list[i] + "\r\n";
    return out;
}

}  // namespace

// Builds the table in one string: optional XHTML prologue, header row, body rows, closing tags.
// Loops run over display columns; RealCol gives the column for text, spans and alignment, while
// widths and the fixed-area tests keep the display index.
std::string WriteGridHTML(TGridCellStore& cells, const TGridFileOptions& o)
{
    const THTMLSettings& hs = o.HTMLSettings;
    const bool x = hs.XHTML;
    const std::string br = x ? "<br/>" : "<br>";
    // First column and row to write: 0 when fixed cells are saved, otherwise just past them.
    const int fc = o.SaveFixedCells ? 0 : cells.FixedCols();
    const int fr = o.SaveFixedCells ? 0 : cells.FixedRows();
    std::string out;
    auto line = [&](const std::string& l) { out += l + "\r\n"; };
    if (x) {
        line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        line("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"");
        line("\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">");
        line("<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">");
    }
    if (!hs.PrefixTag.empty()) line(hs.PrefixTag);
    line("<table border=\"" + std::to_string(hs.BorderSize) + "\" cellspacing=\"" + std::to_string(hs.CellSpacing) +
         "\" cellpadding=\"" + std::to_string(hs.CellPadding) + "\" " +
         (hs.TableStyle.empty() ? std::string() : " " + hs.TableStyle + " ") + " width=\"" + std::to_string(hs.Width) +
         "%\">");

    const std::string nowrap = cells.WordWrap() ? "" : (x ? " nowrap=\"nowrap\"" : " nowrap");
    // Span counts the cells added to the base cell, so an X of 2 becomes a colspan of 3 and 0
    // writes nothing.
    auto span = [&](int rc, int r) {
        const TPoint sp = cells.Span(rc, r);
        std::string s;
        if (sp.X > 0) s += " colspan=\"" + std::to_string(sp.X + 1) + "\"";
        if (sp.Y > 0) s += " rowspan=\"" + std::to_string(sp.Y + 1) + "\"";
        return s;
    };
    auto aligns = [&](int rc, int r, const std::string& t, std::string& a, std::string& v) {
        a.clear();
        v.clear();
        if (t.empty()) return;
        TAlignment ha = taLeftJustify;
        TVAlignment va = vtaTop;
        cells.Alignment(rc, r, ha, va);
        if (ha == taRightJustify) a = " align=\"right\"";
        else if (ha == taCenter) a = " align=\"center\"";
        // Top is written out because HTML centres cells vertically by default; centre therefore
        // needs no attribute.
        if (va == vtaTop) v = " valign=\"top\"";
        else if (va == vtaBottom) v = " valign=\"bottom\"";
    };
    // Cell text goes to the page as it stands (cells hold mini-HTML meant for it); body text is
    // escaped with ConvertSpecialChars, and in XHTML, which must be well-formed XML, the header
    // too, with no control characters and the non-breaking blank as a character reference.
    // Links are quoted.
    auto cellText = [&](std::string raw, bool body) {
        // The unsigned cast keeps bytes from 0x80 up, which would be negative, and so removed,
        // where char is signed.
        if (x) raw.erase(std::remove_if(raw.begin(), raw.end(),
                                        [](char ch) { return (unsigned char)ch < 0x20 && ch != '\t' && ch != '\r' && ch != '\n'; }),
                         raw.end());
        // A closing tag marks the cell as carrying its own markup, so it is not wrapped in a link.
        const bool markup = raw.find("</") != std::string::npos;
        std::string t;
        const size_t proto = raw.find("://"), mail = raw.find("mailto:");
        if (cells.ShowURLs() && !markup && (proto != std::string::npos || mail != std::string::npos)) {
            std::string shown = raw;
            // Shortens only the visible text; the href keeps the whole cell. The offsets skip the
            // 7 characters of "mailto:" or the 3 of "://", and mailto wins when both occur.
            if (!cells.FullURLs()) shown = mail != std::string::npos ? raw.substr(mail + 7) : raw.substr(proto + 3, 255);
            t = "<a href=\"" + html::FixMarkup(raw) + "\">" + html::FixMarkup(shown) + "</a>";
        } else {
            t = (body || x) && hs.ConvertSpecialChars ? html::FixMarkup(raw) : raw;
            // Runs after the escaping, or the ampersands it inserts would be escaped themselves.
            if (body && hs.NonBreakingText) t = x ? base::StringReplaceAll(t, " ", "&#160;") : html::FixNonBreaking(t);
        }
        // The pair goes before the lone CR, which would otherwise leave a stray LF behind each
        // break. Both follow the escaping so that the break tags survive it.
        t = base::StringReplaceAll(t, "\r\n", br);
        t = base::StringReplaceAll(t, "\r", br);
        return t;
    };
    // The colours, styles and face a cell sets of its own.
    struct Look {
        std::string fontOpen, fontClose, styleOpen, styleClose;
        TColor brush = kUnset;
    };
    // Seeds a brush and a font with neutral values, lets CellLook overwrite them, and turns only
    // the differences into tags. Cells in the fixed area start from the fixed colour instead of
    // kUnset, so their brush counts as set even when CellLook leaves it alone.
    auto look = [&](int d, int r, bool body) {
        Look l;
        const int rc = cells.RealCol(d);
        TBrush b;
        TFont f;
        f.SetColor(kUnset);
        f.SetStyle(0);
        f.SetName(cells.FontName());  // a face is written only where a cell sets its own
        b.SetColor(body && r >= cells.FixedRows() && d >= cells.FixedCols() ? kUnset : cells.FixedColor());
        cells.CellLook(rc, r, b, f);
        l.brush = b.Color();
        const bool color = hs.SaveColor && f.Color() != kUnset && f.Color() != clNone;
        const std::string colorPart = color ? "color=\"#" + Hex(f.Color()) + "\"" : "";
        const std::string facePart =
            body && hs.SaveFonts && !f.Name().empty() && f.Name() != cells.FontName() ? "face=\"" + html::FixMarkup(f.Name()) + "\"" : "";
        if (!colorPart.empty() || !facePart.empty()) {
            l.fontOpen = "<font" + (colorPart.empty() ? "" : " " + colorPart) + (facePart.empty() ? "" : " " + facePart) + ">";
            l.fontClose = "</font>";
        }
        if (hs.SaveFonts) {
            const TFontStyles st = f.Style();
            if (st & fsBold) { l.styleOpen += "<b>"; }
            if (st & fsItalic) { l.styleOpen += "<i>"; }
            if (st & fsUnderline) { l.styleOpen += "<u>"; }
            // Closes in the reverse of the opening order, so that the tags nest properly.
            if (st & fsUnderline) l.styleClose += "</u>";
            if (st & fsItalic) l.styleClose += "</i>";
            if (st & fsBold) l.styleClose += "</b>";
        }
        return l;
    };
    auto width = [&](int k) {
        return k >= 0 && k < int(hs.ColWidths.size()) ? " width=\"" + std::to_string(hs.ColWidths[size_t(k)]) + "\""
                                                        : std::string();
    };

    // Only row 0 becomes the header. With two fixed rows, the second is written by the body loop,
    // which then starts at 1.
    const bool header = cells.FixedRows() > 0 && o.SaveFixedCells;
    if (header) {
        line("<tr>");
        for (int c = 0; c < cells.ColCount(); ++c) {
            const int rc = cells.RealCol(c);
            // A cell covered by a span is left out, since the base cell's colspan or rowspan
            // already fills its place; writing it would push the row's later cells aside.
            if (!cells.IsBaseCell(rc, 0)) continue;
            const std::string raw = cells.CellText(rc, 0);
            std::string a, v;
            aligns(rc, 0, raw, a, v);
            std::string t = cellText(raw, false);
            if (t.empty()) t = br;
            const Look l = look(c, 0, false);
            line("<td" + nowrap + a + " bgcolor=\"#" + Hex(cells.FixedColor()) + "\"" + v + width(c) + span(rc, 0) + ">" +
                 l.styleOpen + l.fontOpen + t + l.fontClose + l.styleClose + "</td>");
        }
        line("</tr>");
    }
    // Sent after the header row is out, so the header gets no row notice. Start and done pass -1
    // as the row; each body row is announced before its cells are read.
    cells.ExportNotification(esExportStart, -1);
    for (int r = header ? 1 : fr; r < cells.RowCount(); ++r) {
        cells.ExportNotification(esExportNewRow, r);
        line("<tr>");
        for (int j = fc; j < cells.ColCount(); ++j) {
            const int rc = cells.RealCol(j);
            if (!cells.IsBaseCell(rc, r)) continue;
            const std::string raw = cells.CellText(rc, r);
            std::string t = cellText(raw, true);
            std::string a, v;
            aligns(rc, r, t, a, v);  // blanks only still align; the text becomes a break below
            // Also true for an empty string. In XHTML with NonBreakingText, blanks are already
            // character references here, so a cell of two blanks keeps them instead of becoming a
            // break.
            if (t.find_first_not_of(' ') == std::string::npos) t = br;
            const Look l = look(j, r, true);
            std::string bg;
            if (cells.IsFixedCell(j, r) || j < cells.FixedCols() || r < cells.FixedRows()) bg = " bgcolor=\"#" + Hex(cells.FixedColor()) + "\"";
            // Comes second so that a cell's own brush replaces the fixed colour. Without
            // SaveColor, fixed cells still keep the colour set above.
            if (hs.SaveColor && l.brush != kUnset && l.brush != clNone) bg = " bgcolor=\"#" + Hex(l.brush) + "\"";
            // Widths go on the header row if there is one, otherwise on every body row. They count
            // from the first column written: with fc at 1, display column 1 takes ColWidths[0].
            line("<td" + span(rc, r) + nowrap + a + v + bg + (header ? std::string() : width(j - fc)) + ">" +
                 l.fontOpen + l.styleOpen + t + l.styleClose + l.fontClose + "</td>");
        }
        line("</tr>");
    }
    cells.ExportNotification(esExportDone, -1);
    line("</table>");
    if (!hs.SuffixTag.empty()) line(hs.SuffixTag);
    if (x) line("</html>");
    // The XML declaration promises UTF-8, so the finished text is converted once, here; plain HTML
    // keeps the cells' own bytes.
    return x ? AnsiToUtf8(out) : out;
}


std::string GridHTMLFile(TGridCellStore& cells, const TGridFileOptions& o)
{
    // Read before the table is built, so an oversized header file throws before any export
    // notification is sent.
    std::string data = FileLines(o.HTMLSettings.HeaderFile);
    data += WriteGridHTML(cells, o) + "\r\n";
    data += FileLines(o.HTMLSettings.FooterFile);
    return data;
}

}  // namespace grid
