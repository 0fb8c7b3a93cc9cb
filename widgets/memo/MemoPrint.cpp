// Printing page by page, and the text as an HTML document for files and the clipboard.
#include "widgets/memo/MemoPrint.h"

#include <cstdio>

#include "base/Exception.h"
#include "base/StringList.h"
#include "platform/graphics/Graphics.h"
#include "platform/system/Clipboard.h"
#include "platform/system/Printer.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoStrings.h"
#include "widgets/memo/Tokenizer.h"
#include "widgets/memo/MemoStyler.h"
#include "base/ScopeGuard.h"

namespace memo {

using namespace platform;

// Prints the editor's text page by page and turns it into an HTML document for files and the
// clipboard. Print opens a printer job, asks NumberOfPages for the count and calls PrintToCanvas
// for every page; both measure through LayOut, so their paging agrees. For HTML, OutputHTML fills
// html_ line by line: it tokenizes the paragraphs and hands the runs to DrawRun in dmHTML mode,
// and DrawHTML appends the marked-up text to the last entry. SaveToHTML and CopyHTMLToClipboard
// run OutputHTML first and then join html_, which stays filled afterwards.
void TExCustomMemo::SetPrintOptions(const TPrintOptions& o) { printOptions_->Assign(o); }

namespace {

// Measurements in canvas pixels. The area excludes the title and page number lines when those are
// switched on, so the number line starts at area.Bottom.
struct PageLayout {
    TRect area;  // the text lines' part of the page
    int lineHeight = 0;
    int linesPerPage = 0;
    int top = 0;  // the printable top (the title's line)
};

PageLayout LayOut(TCanvas* canvas, const TFont& font, const TPrintOptions& o, int pageWidth, int pageHeight)
{
    // The font has to be set before TextHeight, or the rows would be measured in whatever font the
    // canvas held.
    canvas->Font().Assign(font);
    PageLayout l;
    l.area = Rect(o.MarginLeft, o.MarginTop, pageWidth - o.MarginRight, pageHeight - o.MarginBottom);
    // Taken before the title moves area.Top down, so it still marks where the title line goes.
    l.top = l.area.Top;
    l.lineHeight = canvas->TextHeight("gh") + 2;
    if (o.PageNr) l.area.Bottom -= l.lineHeight;
    if (!o.Title.empty()) l.area.Top += l.lineHeight;
    // With a page height of 1000, margins of 50, a line height of 20 and both title and page
    // number, the area runs from 70 to 930 and holds 860 / 20 = 43 lines. Margins that leave no
    // space give zero or less, which the callers must test before dividing.
    l.linesPerPage = l.lineHeight > 0 ? (l.area.Bottom - l.area.Top) / l.lineHeight : 0;
    return l;
}

void DrawCentred(TCanvas* canvas, const TRect& r, const std::string& text)
{
    const int w = canvas->TextWidth(text);
    // Text of width 100 in a rectangle of width 400 starts 150 in. Text too wide to centre starts
    // at the left edge and runs on past the right one.
    const int x = w < r.Width() ? r.Left + (r.Width() - w) / 2 : r.Left;
    canvas->Brush().SetStyle(bsClear);
    canvas->TextOut(x, r.Top, text);
    canvas->Brush().SetStyle(bsSolid);
}

}  // namespace

// The result holds only for a canvas and page size equal to those later given to PrintToCanvas.
// Throws when not even one line fits.
int TExCustomMemo::NumberOfPages(TCanvas* canvas, int pageWidth, int pageHeight)
{
    LayOutRows(0, lines_->Count() - 1);
    const PageLayout l = LayOut(canvas, *Font(), *printOptions_, pageWidth, pageHeight);
    if (l.linesPerPage <= 0) throw base::EInvalidOperation("The page has no room for a line of text");
    // Rounds up without a spare page: at 43 lines a page, 86 lines give 85 / 43 + 1 = 2 pages and
    // 87 lines give 3.
    return (lines_->Count() - 1) / l.linesPerPage + 1;
}

// Draws one page, with pageNr counting from 1. A page past the end of the text still gets its
// title and number, but no lines.
void TExCustomMemo::PrintToCanvas(TCanvas* canvas, int pageWidth, int pageHeight, int pageNr)
{
    LayOutRows(0, lines_->Count() - 1);
    const PageLayout l = LayOut(canvas, *Font(), *printOptions_, pageWidth, pageHeight);
    if (l.linesPerPage <= 0) throw base::EInvalidOperation("The page has no room for a line of text");
    TRect line = Rect(l.area.Left, l.top, l.area.Right, l.top + l.lineHeight);
    if (!printOptions_->Title.empty()) {
        DrawCentred(canvas, line, printOptions_->Title);
        line.Top += l.lineHeight;
        line.Bottom += l.lineHeight;
    }
    // Line numbers here count from 1, hence the i - 1 below. With 100 lines at 43 a page, page 3
    // covers 87 to min(129, 100) = 100.
    const int first = (pageNr - 1) * l.linesPerPage + 1;
    const int last = std::min(pageNr * l.linesPerPage, lines_->Count());
    if (first <= lines_->Count()) {
        TStyle st;
        // The page can begin in the middle of the text, so the style state is fetched for its
        // first line and then passed on from line to line.
        GetUpStyle(first - 1, st);
        PrepareTokenizer();
        for (int i = first; i <= last; ++i) {
            DrawLine(canvas, i - 1, st, dmPrinter, line);
            line.Top += l.lineHeight;
            line.Bottom += l.lineHeight;
        }
    }
    if (printOptions_->PageNr) {
        const TRect r = Rect(l.area.Left, l.area.Bottom, l.area.Right, l.area.Bottom + l.lineHeight);
        // Drawing the lines can leave another font on the canvas, so the memo's own is set again
        // for the page number.
        canvas->Font().Assign(*Font());
        DrawCentred(canvas, r, printOptions_->PagePrefix + " " + std::to_string(pageNr));
    }
}

void TExCustomMemo::Print()
{
    TPrinter* p = Printer();
    p->Title = printOptions_->JobName.empty() ? "ExMemo print job" : printOptions_->JobName;
    p->BeginDoc();
    {
        // Any exception while pages are drawn aborts the job instead of leaving it open. EndDoc
        // stands outside this scope, so it is reached only after the last page succeeded.
        base::ScopeFail undo([&] { p->Abort(); });
        const int pages = NumberOfPages(p->Canvas(), p->PageWidth(), p->PageHeight());
        for (int page = 1; page <= pages; ++page) {
            // BeginDoc has already started the first page; a call here for page 1 would put out a
            // blank sheet.
            if (page > 1) p->NewPage();
            PrintToCanvas(p->Canvas(), p->PageWidth(), p->PageHeight(), page);
        }
    }
    p->EndDoc();
}

// ---------------------------------------------------------------- HTML

namespace {

std::string HtmlColor(TColor c)
{
    char buf[8];
    // The lowest byte of the colour is red, so 0x0000FF becomes "#FF0000". The buffer fits
    // exactly: a hash, six digits and the terminating null.
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", unsigned(c & 0xFF), unsigned((c >> 8) & 0xFF),
                  unsigned((c >> 16) & 0xFF));
    return buf;
}

// Code points of the 8-bit page's bytes 0x80 to 0x9F.
constexpr unsigned short kHighControls[32] = {
    0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021, 0x2C6,  0x2030, 0x160,
    0x2039, 0x152,  0x8D,   0x17D,  0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};

// Text and attribute values with markup characters escaped; bytes above 127 become
// character references, so the document reads the same under any declared encoding.
std::string EscapeHtml(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        // Plain char may be signed, and a negative value would miss the range test and index
        // outside the table.
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default:
            // Bytes from 0x80 to 0x9F go through the table; from 0xA0 on the byte is its own code
            // point, so 0xE9 becomes "&#233;".
            if (c >= 0x80)
                out += "&#" + std::to_string(c < 0xA0 ? kHighControls[c - 0x80] : c) + ";";
            else
                out += ch;
        }
    }
    return out;
}

}  // namespace

// Appends one run to the current line of html_. A FONT element stays open until a run with a
// different tag arrives, even across lines, so neighbouring runs of the same look share one;
// OutputHTML closes the last.
void TExCustomMemo::DrawHTML(std::string_view text, const TStyle& st, int /*lineNo*/)
{
    if (html_.empty() || text.empty()) return;
    TColor font, brush;
    TFontStyles style;
    RunColors(st, font, style, brush);
    const std::string escaped = EscapeHtml(text);
    // A link's text is also its target. Escaping covers quotes, so the text cannot end the href
    // attribute early.
    const std::string t = st.IsURL ? "<a href=\"" + escaped + "\">" + escaped + "</a>" : escaped;
    std::string s;
    if (style & fsBold) s = "bold";
    if (style & fsItalic) s += s.empty() ? "italic" : ",italic";
    if (!s.empty()) s = "font:" + s + ";";
    if (style & fsUnderline) s += "text-decoration:'underline';";
    const std::string tag =
        "<FONT style=\"background-color: " + HtmlColor(brush) + ";color:" + HtmlColor(font) + ";" + s + "\">";
    std::string& out = html_.back();
    if (tag == htmlTag_)
        out += t;
    else if (!htmlTag_.empty())
        out += "</FONT>" + tag + t;
    else
        out += tag + t;
    htmlTag_ = tag;
}

void TExCustomMemo::OutputHTML(bool withFontSize)
{
    // The document holds the paragraphs (a line with its word-wrap continuations), each read
    // whole as the rows lie, which it leaves as they are.
    {
        const TColor u = urlStyle_->TextColor;
        html_ = {"<!-- saved from TExMemo -->", "<HTML>",
                 "<BODY bgColor=" + HtmlColor(bkColor_) + " LINK=" + HtmlColor(u) + " VLINK=" + HtmlColor(u) +
                     " ALINK=" + HtmlColor(u) + ">",
                 "<PRE>"};
        const std::string family = EscapeHtml(Font()->Name());
        html_.push_back(withFontSize
                            ? "<FONT style=\"font-family:" + family + "; font-size:" + std::to_string(Font()->Size()) + "\">"
                            : "<FONT style=\"font-family:" + family + ";\">");
        // A tag left from an earlier export would make the first run think its FONT element is
        // already open.
        htmlTag_.clear();
        // Declared outside the loop, so each paragraph is tokenized from the state the one before
        // left in it.
        TStyle st;
        PrepareTokenizer();
        const TLineTokenizer tok(*tokenizer_);
        for (int p = 0, n = ParagraphCount(); p < n; ++p) {
            html_.emplace_back();
            int counter = 0, x = 0;
            tok.Line(ParagraphText(p), st, [&](std::string_view run, const TStyle& runStyle, bool custom) {
                DrawRun(run, runStyle, p, counter, x, Canvas(), 0, dmHTML, custom, TRect{});
            });
            tokenizedChars_ += counter;
        }
        // Closes the last run's element, if there was a run; the "</FONT>" in the list below
        // closes the outer one with the font family.
        if (!htmlTag_.empty()) html_.push_back("</FONT>");
        htmlTag_.clear();
        for (const char* s : {"</FONT>", "</PRE>", "</BODY>", "</HTML>"}) html_.emplace_back(s);
    }
}

// Returns false with the reason in htmlSaveError_ when the file cannot be written. Errors from
// building the document are not caught here and reach the caller.
bool TExCustomMemo::SaveToHTML(const std::string& fileName, bool withFontSize)
{
    OutputHTML(withFontSize);
    base::TStringList out;
    for (const std::string& s : html_) out.Add(s);
    htmlSaveError_.clear();
    try {
        out.SaveToFile(fileName);
    } catch (const base::Exception& e) {
        htmlSaveError_ = std::string("Cannot create file ") + fileName + ". " + e.what();
        return false;
    }
    return true;
}

void TExCustomMemo::CopyHTMLToClipboard()
{
    TStyle st;
    GetUpStyle(0, st);
    OutputHTML(false);
    std::string f;
    for (const std::string& s : html_) f += s + "\r\n";
    const std::string head = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">"
                             "<html><head><META http-equiv=Content-Type content=\"text/html; charset=utf-8\">"
                             "</head><body><!--StartFragment-->";
    const std::string tail = "<!--EndFragment--></body></html>";
    auto field = [](const char* label, std::size_t n) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%s%.8d\r\n", label, int(n));
        return std::string(buf);
    };
    // The header's own length, needed before it is built: 13 for the version line plus 20, 18, 24
    // and 22 for the four fields. It stays fixed because field pads numbers to eight digits;
    // changing a label or adding a field means recounting.
    const std::size_t header = 97;
    std::string data = "Version:1.0\r\n" + field("StartHTML:", header) +
                       field("EndHTML:", header + head.size() + f.size() + tail.size()) +
                       field("StartFragment:", header + head.size()) +
                       field("EndFragment:", header + head.size() + f.size());
    data += head + f + tail;
    TClipboard* cb = Clipboard();
    cb->Open();
    base::ScopeExit restore([&] { cb->Close(); });
    cb->SetFormatData(RegisterClipboardFormat("HTML Format"), data);
    // The plain text format receives the HTML source too, without the head and tail wrapped around
    // it for the HTML format.
    cb->SetAsText(f);
}

}  // namespace memo
