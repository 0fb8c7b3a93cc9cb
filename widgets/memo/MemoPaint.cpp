// Painting: the gutter, border and margins, and each line token by token into the line bitmap.
// A map of this file, top to bottom:
// - Styles at a line's start: PrepareTokenizer, GetUpStyle, ReadToLineEnd, ReadOn (from
//   the nearest resume point), KeptMarks.
// - Long lines read ahead of the paint: ReadsAhead, WantReadAhead, ReadLineAhead,
//   ReadVeryLongLine (where added), ReadAheadStep (in idle time).
// - Paint, FreshLineBitmap, DrawGutter, SwapColors, DrawMargin.
// - A line: RunColors, DrawRun, DrawLine.
// - Line numbers and the gutter's own drawing: FormatLineNumber, ExSyntaxMemoGutterDraw.
// - ThemeAdapt.
#include <algorithm>
#include <climits>

#include "base/Exception.h"
#include "widgets/html/ThemeApi.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/Gutter.h"
#include "platform/graphics/ImageList.h"
#include "platform/system/Thread.h"
#include "widgets/memo/MemoMarkers.h"
#include "widgets/memo/MemoPrint.h"
#include "widgets/memo/MemoStrings.h"
#include "widgets/memo/MemoStyler.h"
#include "widgets/memo/Tokenizer.h"

namespace memo {

using namespace platform;

void TExCustomMemo::PrepareTokenizer()
{
    TTokenizerSetup& t = *tokenizer_;
    t.styler = styler_ && useStyler_ ? styler_ : nullptr;
    t.urlAware = urlAware_;
    t.caseSensitive = caseSensitive_;
    if (!t.isURL) t.isURL = [this](std::string_view s) { return WordIsURL(s); };
    t.urlReads = WordIsURLReads();
    t.Prepare();
    lines_->SetCarryMarks(t.carryOpener, t.carryChars);
}

void TExCustomMemo::GetUpStyle(int lineNo, TStyle& style)
{
    style = TStyle{};
    if (lines_->Count() == 0) return;
    PrepareTokenizer();
    if (!tokenizer_->styler) return;
    lineNo = std::min(lineNo, lines_->Count());
    const TStyle clean;
    // Only marked lines can leave a state to the lines below them: above the first one
    // every line starts clean, and from a clean state so does every line up to the next.
    const int last = lines_->PrevCarryLine(lineNo);
    if (last < 0) return;
    TStyle st;
    int start = lineNo;
    if (GetLineStyle(last + 1, st)) {
        // The state after the last marked line is known: clean down to lineNo, or a run
        // that was scanned, with a known state every 20 lines.
        if (!(st == clean))
            while (!GetLineStyle(start, st)) --start;
    } else {
        // The nearest marked line above with a known state, else the first from clean.
        for (start = last; start >= 0 && !GetLineStyle(start, st); start = lines_->PrevCarryLine(start)) {}
        if (start < 0) {
            start = lines_->NextCarryLine(0);
            st = clean;
        }
    }
    const TLineTokenizer tok(*tokenizer_);
    int marked = 0, lastScanned = -1;
    TStyle afterLast;
    for (int l = start; l < lineNo; ++l) {
        if (st == clean && (l = lines_->NextCarryLine(l)) >= lineNo) break;
        const bool carry = lines_->IsCarryLine(l);
        if (l % 20 == 0 || (carry && marked++ % 20 == 0)) SetLineStyle(l, st);
        ++upStyleScans_;
        // A long line read on screen before keeps resume points: the read goes on from the
        // last one (an edit of the line keeps those before it).
        if (TTokenMarks* marks = KeptMarks(l, st)) {
            if (marks->hasEnd) {
                st = marks->end;
            } else {
                TTokenMark from;
                from.state = st;
                ReadToLineEnd(l, st, tok, marks, from);
            }
        } else {
            bool all = true;
            tok.Scan(lines_->Stretch(l, 0, std::string_view::npos, all).substr(0), st);
        }
        if (carry) {
            lastScanned = l;
            afterLast = st;
        }
    }
    if (lastScanned >= 0) SetLineStyle(lastScanned + 1, afterLast);
    if (lineNo < lines_->Count()) SetLineStyle(lineNo, st);
    style = st;
}

void TExCustomMemo::ReadToLineEnd(int lineNo, TStyle& style, const TLineTokenizer& tok, TTokenMarks* marks,
                                  TTokenMark from)
{
    if (!marks) {
        bool all = true;
        const TLineText rest = lines_->Stretch(lineNo, from.at > 0 ? from.at - 1 : 0, std::string_view::npos, all);
        tok.Line(rest, style, nullptr, std::string_view::npos, from, nullptr);
        tokenizedChars_ += (long long)(rest.size() - from.at);
        return;
    }
    ReadOn(lineNo, tok, *marks, from, std::string_view::npos);
    style = marks->end;
}

namespace {
// How much of a long line a read that makes resume points reads at a time, and how far past
// that it is handed over.
constexpr std::size_t kReadOnStretch = std::size_t(1) << 20;
constexpr std::size_t kReadOnPast = 64 * 1024;
}  // namespace

bool TExCustomMemo::ReadOn(int lineNo, const TLineTokenizer& tok, TTokenMarks& marks, const TTokenMark& start,
                           std::size_t goal)
{
    const std::size_t len = std::size_t(lines_->LineLength(lineNo));
    for (;;) {
        if (marks.hasEnd) return true;
        TTokenMark from = start;
        if (!marks.marks.empty() && marks.marks.back().at > from.at) from = marks.marks.back();
        if (goal != std::string_view::npos && from.at + TLineTokenizer::kMarkEvery > goal) return false;
        // A stretch at a time, up to well past where this read stops (the end of what was
        // handed over tells nothing of the line's end), or the rest of the line.
        const std::size_t stop = std::min(from.at + kReadOnStretch, goal);
        bool entire = true;
        const TLineText text = lines_->Stretch(lineNo, from.at > 0 ? from.at - 1 : 0,
                                               stop + kReadOnPast < len ? stop + kReadOnPast : std::string_view::npos,
                                               entire);
        const std::size_t kept = marks.marks.size();
        const std::size_t lastAt = kept ? marks.marks.back().at : 0;
        TStyle st = from.state;
        tok.SettleOn(marks.ahead.empty() ? nullptr : &marks.ahead);
        const bool whole =
            tok.Line(text, st, nullptr, entire ? std::string_view::npos : stop, from, &marks.marks) && entire;
        const std::size_t settled = tok.Settled();
        tok.SettleOn(nullptr);
        tokenizedChars_ += (long long)(tok.Reached() - std::min(tok.Reached(), from.at));
        if (settled != std::string_view::npos) {
            marks.SettledAt(settled);
            continue;
        }
        if (!entire)
            while (marks.marks.size() > kept && marks.marks.back().seen >= text.size()) marks.marks.pop_back();
        marks.PassedTo(tok.Reached());
        if (whole) {
            marks.ahead.clear();
            marks.aheadEnd = false;
            marks.hasEnd = true;
            marks.end = st;
            return true;
        }
        const bool moved = !marks.marks.empty() && marks.marks.back().at > lastAt;
        if (goal != std::string_view::npos && tok.Reached() >= goal) return false;
        if (!moved) {
            // No point made in a whole stretch: read the rest at once.
            bool all = true;
            const TLineText rest = lines_->Stretch(lineNo, from.at > 0 ? from.at - 1 : 0, std::string_view::npos, all);
            st = from.state;
            tok.Line(rest, st, nullptr, std::string_view::npos, from, &marks.marks);
            tokenizedChars_ += (long long)(rest.size() - from.at);
            marks.ahead.clear();
            marks.aheadEnd = false;
            marks.hasEnd = true;
            marks.end = st;
            return true;
        }
    }
}

TTokenMarks* TExCustomMemo::KeptMarks(int lineNo, const TStyle& start) const
{
    TLineProp* p = lines_->GetLineProp(lineNo);
    if (!p || !p->FMarks.valid || !(p->FMarks.start == start) || p->FMarks.setup != tokenizer_->Fingerprint()) return nullptr;
    return &p->FMarks;
}

bool TExCustomMemo::ReadsAhead() const { return readAhead_ && readAhead_->Enabled(); }

void TExCustomMemo::WantReadAhead()
{
    // Only lines the painter keeps resume points for are read ahead.
    if (std::size_t(lines_->MaxLength()) <= 2 * TLineTokenizer::kMarkEvery) return;
    if (!readAhead_) {
        readAhead_ = std::make_unique<TTimer>(nullptr);
        readAhead_->SetEnabled(false);
        readAhead_->SetInterval(1);
        readAhead_->SetOnTimer([this](TObject*) { ReadAheadStep(); });
    }
    readAheadLine_ = 0;
    readAheadSetup_ = tokenizer_->Fingerprint();
    readAhead_->SetEnabled(true);
}

bool TExCustomMemo::ReadLineAhead(int l, std::size_t slice)
{
    // The line's resume points as the painter keeps them: for its start state, read on
    // from the last.
    TStyle start;
    GetUpStyle(l, start);
    TLineProp* p = lines_->GetLineProp(l);
    if (!p) p = lines_->CreateProp(l);
    TTokenMarks& marks = p->FMarks;
    std::string setup = tokenizer_->Fingerprint();
    if (!marks.valid || !(marks.start == start) || marks.setup != setup) marks.Restart(start, std::move(setup));
    if (marks.hasEnd) return false;
    const std::size_t len = std::size_t(lines_->LineLength(l));
    const std::size_t last = marks.marks.empty() ? 0 : marks.marks.back().at;
    TTokenMark from;
    from.state = start;
    const TLineTokenizer tok(*tokenizer_);
    const bool sliced = slice != std::string_view::npos && last + slice < len;
    ReadOn(l, tok, marks, from, sliced ? last + slice : std::string_view::npos);
    // A slice that made no point further on reads the rest, so that every tick gets on.
    if (!marks.hasEnd && (marks.marks.empty() || marks.marks.back().at <= last))
        ReadOn(l, tok, marks, from, std::string_view::npos);
    return true;
}

void TExCustomMemo::ReadVeryLongLine(int l)
{
    constexpr std::size_t kThinnedTo = 2;
    // Wrapped, the line is shown row by row and a move reads no further than the rows it
    // passes; the points kept would only weigh on its edits.
    if (wordWrap_ != wwNone || l < 0 || l >= lines_->Count() || lines_->LockCount() > 0) return;
    if (std::size_t(lines_->LineLength(l)) < kReadWhereAdded) return;
    if (FCharHeight == 0) ApplyFont();
    PrepareTokenizer();
    if (FCharWidth <= 0 || !tokenizer_->styler) return;
    // Counted as read ahead: no paint asked for it.
    const long long counted = tokenizedChars_;
    ReadLineAhead(l, std::string_view::npos);
    // Every other point still lets a paint read near the view; every point kept weighs on
    // the line's cuts and joins.
    if (TLineProp* p = lines_->GetLineProp(l); p && p->FMarks.hasEnd) {
        std::vector<TTokenMark>& m = p->FMarks.marks;
        std::size_t kept = 0;
        for (std::size_t k = 0; k < m.size(); ++k)
            if (k % kThinnedTo == kThinnedTo - 1 || k + 1 == m.size()) m[kept++] = m[k];
        m.resize(kept);
        m.shrink_to_fit();
    }
    readAheadChars_ += tokenizedChars_ - counted;
    tokenizedChars_ = counted;
}

void TExCustomMemo::ReadAheadStep()
{
    // Lines looked at per tick for one to read.
    constexpr int kLinesLooked = 4096;
    if (lines_->LockCount() > 0) return;
    if (FCharHeight == 0) ApplyFont();
    const long long counted = tokenizedChars_;
    for (int looked = 0; looked < kLinesLooked && readAheadLine_ < lines_->Count(); ++looked) {
        const int l = readAheadLine_;
        const std::size_t len = std::size_t(lines_->LineLength(l));
        if (FCharWidth <= 0 || len <= 2 * TLineTokenizer::kMarkEvery || !ReadLineAhead(l, kReadAheadSlice)) {
            ++readAheadLine_;
            continue;
        }
        readAheadChars_ += tokenizedChars_ - counted;
        tokenizedChars_ = counted;
        return;
    }
    readAheadChars_ += tokenizedChars_ - counted;
    tokenizedChars_ = counted;
    if (readAheadLine_ >= lines_->Count()) readAhead_->SetEnabled(false);
}

void TExCustomMemo::Paint()
{
    const THold hold(*this);
    if (lines_->LockCount() > 0) return;
    if (FCharHeight == 0) ApplyFont();
    LayOutRows(topLine_, topLine_ + GetVisible(1));
    TCanvas* c = Canvas();
    const TRect r = EditorRect();
    FreshLineBitmap();
    DrawGutter();
    DrawMargin();
    if (topLine_ != upStyleLine_) {
        GetUpStyle(topLine_, upStyle_);
        upStyleLine_ = topLine_;
    }
    PrepareTokenizer();
    // A change of the styler or its settings changes the states: the lines are read anew.
    if (readAheadSetup_ != tokenizer_->Fingerprint()) WantReadAhead();
    TStyle st = upStyle_;
    const int last = topLine_ + GetVisible(1);
    int drawnBottom = CellRect(0, 0).Top;
    for (int line = topLine_; line <= last && line < lines_->Count(); ++line) {
        DrawLine(c, line, st, dmScreen, r, line == last || line + 1 == lines_->Count());
        drawnBottom = CellRect(0, line - topLine_).Bottom;
    }
    if (drawnBottom < r.Bottom) {
        c->Brush().SetStyle(bsSolid);
        c->Brush().SetColor(bkColor_);
        c->FillRect(Rect(r.Left, drawnBottom, r.Right, r.Bottom));
    }
    if (rightMargin_ > 0 && ShowRightMargin) {
        const int x = r.Left + lineBitmap_->Canvas()->TextWidth("w") * (rightMargin_ - leftCol_);
        if (x >= r.Left && x < r.Right) {
            c->Pen().SetColor(rightMarginColor_);
            c->Pen().SetWidth(1);
            for (int dx = 0; dx < 2; ++dx) {
                c->MoveTo(x + dx, r.Top);
                c->LineTo(x + dx, r.Bottom);
            }
            c->Pen().SetColor(clGray);
        }
    }
}

void TExCustomMemo::FreshLineBitmap()
{
    // As wide as what shows of the text area, one line high.
    const TRect r = EditorRect();
    const TRect shown = ShownRect();
    const int left = std::clamp(shown.Left - r.Left, 0, std::max(0, r.Width()));
    const int right = std::clamp(shown.Right - r.Left, left, std::max(0, r.Width()));
    const int bw = std::max(1, right - left), bh = std::max(1, FCharHeight);
    if (lineBitmap_->Width() != bw || lineBitmap_->Height() != bh) lineBitmap_->SetSize(bw, bh);
    lineLeft_ = left;
    SetWindowOrgEx(lineBitmap_->Canvas()->Handle(), lineLeft_, 0, nullptr);
    lineBitmap_->Canvas()->Font().Assign(*Font());
}

void TExCustomMemo::DrawGutter()
{
    if (!gutter_->Visible() || gutter_->GutterWidth() < 2) return;
    UpdateGutter();
    gutter_->PaintTo(Canvas());
}

void TExCustomMemo::SwapColors(TCanvas* canvas)
{
    TCanvas* c = canvas ? canvas : lineBitmap_->Canvas();
    const TColor font = c->Font().Color();
    c->Font().SetColor(c->Brush().Color());
    c->Brush().SetColor(font);
}

void TExCustomMemo::DrawMargin()
{
    TCanvas* c = Canvas();
    const TRect r = EditorRect();
    const int w = ClientWidth(), h = ClientHeight();
    c->Brush().SetStyle(bsSolid);
    c->Brush().SetColor(bkColor_);
    // The strip above the first line, the text indent and the strips right of and below the text.
    c->FillRect(Rect(r.Left - FTextMargin, std::max(0, r.Top - 2), w, r.Top + 1));
    c->FillRect(Rect(r.Left - FTextMargin, r.Top, r.Left, r.Bottom));
    c->FillRect(Rect(r.Right, r.Top, w, h));
    c->FillRect(Rect(r.Left - FTextMargin, r.Bottom, w, h));
    if (borderStyle_ == bsNone) return;
    if (ctl3D_) {
        c->Pen().SetColor(clWhite);
        c->MoveTo(w - 1, 0);
        c->LineTo(w - 1, h - 1);
        c->LineTo(-1, h - 1);
        c->Pen().SetColor(TColor(0xD0D0D0));
        c->MoveTo(w - 2, 0);
        c->LineTo(w - 2, h - 2);
        c->LineTo(-1, h - 2);
    } else {
        c->Pen().SetColor(clGray);
        c->Brush().SetStyle(bsClear);
        c->Rectangle(0, 0, w, h);
        c->Brush().SetStyle(bsSolid);
    }
}

namespace {

// Columns drawn on either side of those in view, for glyphs that reach past their cells.
constexpr int kOverhangColumns = 4;
// How far past the view a line is handed to the read that draws it.
constexpr std::size_t kReadPastView = 64 * 1024;

// The columns of a run starting at x whose cells of width charW may show between
// 0 and right, as offsets into the run: [first, last).
void ColumnsInView(int x, int charW, int right, int& first, int& last)
{
    first = x < 0 ? -x / charW - kOverhangColumns : -kOverhangColumns;
    last = right > x ? (right - x + charW - 1) / charW + kOverhangColumns : 0;
}

void ApplyCharStyle(const TCharStyle& s, TColor bk, TColor& font, TFontStyles& style, TColor& brush)
{
    font = s.TextColor;
    style = s.Style;
    brush = s.BkColor == clNone ? bk : s.BkColor;
}

}  // namespace

void TExCustomMemo::RunColors(const TStyle& st, TColor& font, TFontStyles& style, TColor& brush)
{
    font = Font()->Color();
    brush = bkColor_;
    style = Font()->Style();
    const TElementStyles* all = styler_ && useStyler_ ? &styler_->AllStyles() : nullptr;
    auto element = [&] {
        if (all && st.StyleIndex >= 0 && st.StyleIndex < all->Count()) {
            const TElementStyle* e = all->Items(st.StyleIndex);
            font = e->Font().Color();
            style = e->Font().Style();
            brush = e->BGColor() == clNone ? bkColor_ : e->BGColor();
        } else {
            font = Font()->Color();
            style = Font()->Style();
            brush = bkColor_;
        }
    };
    if (st.InComment && !st.IsURL) {
        if (styler_) ApplyCharStyle(*styler_->CommentStyle(), bkColor_, font, style, brush);
    } else if (!st.InBracket || st.IsURL) {
        if (st.IsNumber && styler_) ApplyCharStyle(*styler_->NumberStyle(), bkColor_, font, style, brush);
        if (st.IsSymbol || st.IsKeyword) element();
        if (st.IsURL) ApplyCharStyle(*urlStyle_, bkColor_, font, style, brush);
    } else {
        element();
    }
}

void TExCustomMemo::DrawRun(std::string_view text, const TStyle& st, int lineNo, int& counter, int& x, TCanvas* c,
                            int charW, TDrawMode mode, bool customKeyword, const TRect& textRect)
{
    const int len = int(text.size());
    if (mode == dmHTML) {
        DrawHTML(text, st, lineNo);
        counter += len;
        return;
    }
    TColor font, brush;
    TFontStyles style;
    RunColors(st, font, style, brush);
    const bool active = activeLineSettings_->ShowActiveLine() && lineNo == activeLine_;
    const bool breakpoint = BreakPoint(lineNo);
    if (active) {
        font = activeLineSettings_->ActiveLineTextColor();
        brush = activeLineSettings_->ActiveLineColor();
    }
    if (breakpoint) {
        font = breakpointTextColor_;
        brush = breakpointColor_;
    }
    if (BlockShow && ((lineNo == blockStart_.Line && counter == blockStart_.Col) ||
                      (lineNo == blockEnd_.Line && counter == blockEnd_.Col)))
        brush = BlockColor;

    // The run split by the selection into before, selected and after.
    int a = len, b = len;
    int sx, sy, ex, ey;
    GetSelection(sx, sy, ex, ey);
    const bool hidden = hideSelection_ && !Focused() && !FindDialogOpen;
    if (!hidden && (sx != ex || sy != ey) && lineNo >= sy && lineNo <= ey) {
        const int from = lineNo == sy ? sx : 0, to = lineNo == ey ? ex : INT_MAX;
        a = std::clamp(from - counter, 0, len);
        b = std::clamp(to == INT_MAX ? len : to - counter, a, len);
    }
    c->Font().SetStyle(style);
    c->Brush().SetStyle(bsSolid);
    auto part = [&](int from, int to, bool selected) {
        if (to <= from) return;
        // A selection on the active or a breakpoint line shows that line's colours swapped.
        const bool swapped = selected && (active || breakpoint);
        const bool plainSelection = selected && !swapped;
        c->Font().SetColor(plainSelection ? selColor_ : font);
        c->Brush().SetColor(plainSelection ? selBkColor_ : brush);
        if (swapped) SwapColors(c);
        const bool keyword = customKeyword && styler_ && !selected;
        // On screen only the columns that can show are drawn: a line may be far longer
        // than the view. A keyword the styler draws is drawn whole or not at all.
        int a = from, b = to;
        if (mode == dmScreen && charW > 0) {
            int first = 0, last = 0;
            ColumnsInView(x - lineLeft_, charW, lineBitmap_->Width(), first, last);
            a = std::clamp(from + first, from, to);
            b = std::clamp(from + last, a, to);
            if (keyword && a < b) a = from, b = to;
        }
        if (a < b) {
            const int at = x + (a - from) * charW;
            const std::string s(text.substr(std::size_t(a), std::size_t(b - a)));
            if (keyword) {
                TRect kr = Rect(at, textRect.Top, at + (b - a) * charW, textRect.Top + FCharHeight);
                const_cast<TExCustomMemoStyler*>(styler_)->DrawKeyword(c, s, kr);
            } else {
                c->TextOut(at, textRect.Top, s);
            }
        }
        x += (to - from) * charW;
    };
    part(0, a, false);
    part(a, b, true);
    part(b, len, false);
    counter += len;
}

void TExCustomMemo::DrawLine(TCanvas* canvas, int lineNo, TStyle& style, TDrawMode mode, const TRect& rect,
                             bool lastDrawn)
{
    const TRect er = EditorRect();
    TRect lineRect = CellRect(0, lineNo - topLine_);
    lineRect.Left = er.Left;
    lineRect.Right = er.Right;
    TCanvas* c = canvas;
    TRect textRect = rect;
    if (mode == dmScreen || mode == dmPrintPreview) c = lineBitmap_->Canvas();
    if (mode == dmScreen) textRect = Rect(-leftCol_ * FCharWidth, 0, lineRect.Width(), FCharHeight);
    if (lineNo >= lines_->Count()) {
        canvas->Brush().SetStyle(bsSolid);
        canvas->Brush().SetColor(bkColor_);
        canvas->FillRect(mode == dmPrinter ? rect : lineRect);
        return;
    }
    const int charW = mode == dmScreen ? FCharWidth : c->TextWidth("w");
    if ((mode == dmPrinter || mode == dmPrintPreview) && printOptions_->PrintLineNumbers) {
        int unused = 0;
        const std::string number = FormatLineNumber(unused, (long long)lineNo + gutter_->LineNumberStart()) + gutter_->NumberSuffix();
        const int digits = int(std::to_string(lines_->Count()).size() + gutter_->NumberSuffix().size());
        const TFontStyles keep = c->Font().Style();
        const TColor keepColor = c->Font().Color();
        c->Font().SetStyle(0);
        c->Font().SetColor(clBlack);
        c->Brush().SetStyle(bsClear);
        c->TextOut(textRect.Left + digits * charW - c->TextWidth(number), textRect.Top, number);
        c->Brush().SetStyle(bsSolid);
        c->Font().SetStyle(keep);
        c->Font().SetColor(keepColor);
        textRect.Left += digits * charW;
    }
    int counter = 0, x = textRect.Left;
    const TLineTokenizer tok(*tokenizer_);
    // On screen the runs end past the last column in view.
    std::size_t stop = std::string_view::npos;
    if (mode == dmScreen && charW > 0) {
        int first = 0, last = 0;
        ColumnsInView(textRect.Left - lineLeft_, charW, lineBitmap_->Width(), first, last);
        stop = std::size_t(std::max(0, last));
    }
    const TStyle start = style;
    // A long line keeps resume points, so that a paint scrolled far into it reads from the
    // nearest one before the view instead of from the line's start.
    TTokenMarks* marks = nullptr;
    TTokenMark from;
    from.state = start;
    if (mode == dmScreen && charW > 0 && std::size_t(lines_->LineLength(lineNo)) > 2 * TLineTokenizer::kMarkEvery) {
        TLineProp* p = lines_->GetLineProp(lineNo);
        if (!p) p = lines_->CreateProp(lineNo);
        marks = &p->FMarks;
        std::string setup = tokenizer_->Fingerprint();
        if (!marks->valid || !(marks->start == start) || marks->setup != setup) marks->Restart(start, std::move(setup));
        const int firstCol = textRect.Left < 0 ? -textRect.Left / charW - kOverhangColumns : 0;
        // Resume points up to the view, read without drawing: after an edit before the view
        // the read settles where the scan goes on as before it.
        if (firstCol > 0) ReadOn(lineNo, tok, *marks, from, std::size_t(firstCol));
        // A run that starts at a block mark is drawn in the block colour: resume where the
        // whole read would not start a run of its own only by resuming.
        auto blockAt = [&](std::size_t at) {
            return BlockShow && ((lineNo == blockStart_.Line && int(at) == blockStart_.Col) ||
                                 (lineNo == blockEnd_.Line && int(at) == blockEnd_.Col));
        };
        for (auto it = marks->marks.rbegin(); it != marks->marks.rend(); ++it)
            if (int(it->at) <= firstCol && !blockAt(it->at)) {
                from = *it;
                break;
            }
        counter = int(from.at);
        x = textRect.Left + counter * charW;
    }
    // A read that stops at the view looks a little past it at most (a word, a step of a piece),
    // so a line hands over only the stretch from the resume point up to well beyond the view:
    // a long line is read, or copied out of its parts, no further. A read that reaches the end
    // of what was handed over learns nothing of the line's end.
    bool entire = true;
    const std::size_t upTo =
        stop != std::string_view::npos && tokenizer_->urlReads != std::string_view::npos ? stop + kReadPastView
                                                                                          : std::string_view::npos;
    const TLineText text = lines_->Stretch(lineNo, from.at > 0 ? from.at - 1 : 0, upTo, entire);
    const std::size_t marksKept = marks ? marks->marks.size() : 0;
    const bool whole = tok.Line(text, style,
                                [&](std::string_view run, const TStyle& st, bool custom) {
                                    DrawRun(run, st, lineNo, counter, x, c, charW, mode, custom, textRect);
                                },
                                stop, from, marks ? &marks->marks : nullptr) && entire;
    // Resume points this read made that looked as far as the end handed over hold nothing
    // about the line (those of reads before, further on, stay).
    if (!entire && marks)
        while (marks->marks.size() > marksKept && marks->marks.back().seen >= text.size()) marks->marks.pop_back();
    // Points waiting past an edit that this read passed are not met again.
    if (marks && !marks->marks.empty()) marks->PassedTo(marks->marks.back().at + 1);
    tokenizedChars_ += counter - int(from.at);
    if (!whole && !lastDrawn) {
        // The state at the line's end, for the line below: a line without a mark that
        // carries a state on starts and ends clean.
        style = start;
        if (!lines_->IsCarryLine(lineNo) && start == TStyle{}) {
            style = TStyle{};
        } else if (marks && marks->hasEnd) {
            style = marks->end;
        } else {
            ReadToLineEnd(lineNo, style, tok, marks, from);
        }
    }
    pieceScannedChars_ += (long long)tok.PieceScanned();
    if (mode == dmHTML) return;
    TColor fill = bkColor_;
    if (BreakPoint(lineNo))
        fill = breakpointColor_;
    else if (activeLineSettings_->ShowActiveLine() && lineNo == activeLine_)
        fill = activeLineSettings_->ActiveLineColor();
    c->Brush().SetStyle(bsSolid);
    c->Brush().SetColor(fill);
    const int right = mode == dmScreen ? lineLeft_ + lineBitmap_->Width() : textRect.Right;
    if (x < right) c->FillRect(Rect(std::max(x, textRect.Left), textRect.Top, right, textRect.Top + FCharHeight));
    if (mode == dmScreen || mode == dmPrintPreview) {
        const int h = FCharHeight;
        if (const TLineProp* p = lines_->GetLineProp(lineNo)) {
            for (std::size_t i = 0; i < p->FErrorPos.size() && i < p->FErrorLen.size(); ++i) {
                const int x1 = std::max(0, p->FErrorPos[i] - leftCol_) * charW;
                const int x2 = std::max(0, p->FErrorPos[i] + p->FErrorLen[i] - leftCol_) * charW;
                if (x1 == x2) continue;
                std::vector<TPoint> pts;
                for (int px = x1 - (x1 % 2 + 2) % 2; px <= x2; px += 2) pts.push_back({px, px % 4 == 0 ? h - 1 : h - 3});
                c->Pen().SetColor(clRed);
                c->Pen().SetWidth(1);
                c->Polyline(pts);
            }
        }
        if (BlockShow && BlockLineColor != clNone) {
            for (const TBlockMark* m : {&blockStart_, &blockEnd_}) {
                if (m->Line != lineNo || m->Col < 0) continue;
                c->Pen().SetColor(BlockLineColor);
                c->MoveTo((m->Col - leftCol_) * charW, h - 2);
                c->LineTo((m->Col + m->Len - leftCol_) * charW, h - 2);
            }
        }
        const int from = mode == dmScreen ? lineLeft_ : 0;
        const int to = mode == dmScreen ? std::min(lineRect.Width(), from + lineBitmap_->Width()) : lineRect.Width();
        canvas->CopyRect(Rect(lineRect.Left + from, lineRect.Top, lineRect.Left + to, lineRect.Bottom),
                         lineBitmap_->Canvas(), Rect(from, 0, to, FCharHeight));
    }
}

std::string TExCustomMemo::FormatLineNumber(int& x, long long number) const
{
    std::string s = std::to_string(number);
    if (gutter_->ShowLeadingZeros() && int(s.size()) < gutter_->DigitCount())
        s = std::string(std::size_t(gutter_->DigitCount()) - s.size(), '0') + s;
    x = platform::HoldFar(static_cast<long long>(gutter_->GutterWidth()) - gutter_->GutterMargin());
    if (s.size() == 1) x += 24;
    if (s.size() == 2) x += 16;
    if (s.size() == 3) x += 8;
    return s;
}

void TExMemo::ExSyntaxMemoGutterDraw(TObject*, TCanvas* c, int line, const TRect& r)
{
    int left = r.Left;
    const TExMarkers& markers = markerList_->Markers();
    if (const TExMarker* m = markers.HasMarkers() ? markers.GetMarkerAtLine(line) : nullptr) {
        const int index = markerList_->UseDefaultMarkerImageIndex() ? markerList_->DefaultMarkerImageIndex()
                                                                      : m->ImageIndex;
        if (index >= 0 && markerList_->MarkerImageList()) markerList_->MarkerImageList()->Draw(c, left + 1, r.Top + 2, index);
        left += 16;
    }
    // The logical line number is also the line index when nothing is wrapped.
    if (Bookmark(line)) {
        c->Pen().SetColor(clNavy);
        c->Brush().SetStyle(bsSolid);
        c->Brush().SetColor(clBlue);
        const TPoint flag[] = {{left + 2, r.Top + 2}, {left + 10, r.Top + 5}, {left + 2, r.Top + 8}};
        c->Polygon(flag, 3);
        c->MoveTo(left + 2, r.Top + 2);
        c->LineTo(left + 2, r.Top + 13);
    }
    if (gutter_->ShowLineNumbers()) {
        const TBrushStyle old = c->Brush().Style();
        c->Brush().SetStyle(bsClear);
        c->Font().Assign(gutter_->Font());
        c->Font().SetColor(gutter_->LineNumberTextColor());
        int x = 0;
        const std::string s = FormatLineNumber(x, (long long)line + gutter_->LineNumberStart()) + gutter_->NumberSuffix();
        c->TextOut(x, r.Top, s);
        c->Brush().SetStyle(old);
        c->Font().Assign(*Font());
    }
    if (line >= lines_->Count()) return;
    if (Executable(line)) {
        c->Pen().SetColor(clNavy);
        c->Brush().SetStyle(bsSolid);
        c->Brush().SetColor(clBlue);
        c->Ellipse(left + 5, r.Top + 8, left + 9, r.Top + 12);
        c->Pen().SetColor(clAqua);
        c->MoveTo(left + 6, r.Top + 8);
        c->LineTo(left + 4, r.Top + 10);
    }
    if (BreakPoint(line)) {
        c->Pen().SetColor(clBlack);
        c->Brush().SetStyle(bsSolid);
        c->Brush().SetColor(clRed);
        c->Ellipse(left + 2, r.Top + 4, left + 12, r.Top + 14);
    }
    if (activeLineSettings_->ShowActiveLineIndicator() && line == activeLine_) {
        c->Pen().SetColor(TColor(0x808080));
        c->Brush().SetStyle(bsSolid);
        c->Brush().SetColor(clLime);
        const TPoint arrow[] = {{left + 13, r.Top + 7},  {left + 13, r.Top + 11}, {left + 16, r.Top + 11},
                                {left + 16, r.Top + 14}, {left + 21, r.Top + 9},  {left + 16, r.Top + 4},
                                {left + 16, r.Top + 7}};
        c->Polygon(arrow, 7);
    }
}

void TExCustomMemo::ThemeAdapt()
{
    int scheme = 0;
    try {
        scheme = html::GetXPColorScheme();
    } catch (const base::Exception&) {
        scheme = 0;
    }
    switch (scheme) {
    case 1:
        gutter_->SetGutterColor(TColor(0xE0A57D));
        gutter_->SetGutterColorTo(TColor(0xFCE1CB));
        break;
    case 2:
        gutter_->SetGutterColor(TColor(0x8CC0B1));
        gutter_->SetGutterColorTo(TColor(0xCFF0EA));
        break;
    case 3:
        gutter_->SetGutterColor(TColor(0xB39698));
        gutter_->SetGutterColorTo(TColor(0xECE2E1));
        break;
    default:
        gutter_->SetGutterColor(clWhite);
        gutter_->SetGutterColorTo(clBtnFace);
        break;
    }
}

}  // namespace memo
