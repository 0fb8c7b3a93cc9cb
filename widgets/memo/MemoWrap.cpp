// Word wrap, the gutter and the active-line settings.
#include <algorithm>
#include <cmath>

#include "base/ScopeGuard.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/Gutter.h"
#include "widgets/memo/MemoStrings.h"

namespace memo {

using namespace platform;

namespace {

// Where the piece of text that starts at start ends: whole words (each with its trailing
// blank) while they fit below w, else a hard cut at w. A rest of w or less is one piece.
// Only the w characters from start are read, so a piece costs its width.
std::size_t PieceEnd(std::string_view text, std::size_t start, std::size_t w)
{
    if (text.size() - start <= w) return text.size();
    // A word ending in a blank at b fits while b + 1 - start < w.
    const std::string_view window = text.substr(0, start + w - 1);
    std::size_t pos = start;
    for (std::size_t blank; (blank = window.find(' ', pos)) != std::string_view::npos;) pos = blank + 1;
    return pos == start ? start + w : pos;
}

// Cuts a line into pieces no longer than w where blanks allow (see PieceEnd).
std::vector<std::string> WrapPieces(const std::string& text, int w, long long& read)
{
    std::vector<std::string> pieces;
    std::size_t pos = 0;
    do {
        const std::size_t end = PieceEnd(text, pos, std::size_t(w));
        pieces.push_back(text.substr(pos, end - pos));
        pos = end;
    } while (pos < text.size());
    read += (long long)text.size();
    return pieces;
}

}  // namespace


void TExCustomMemo::SetWordWrap(TWordWrap w)
{
    if (w == wordWrap_) return;
    if (w == wwNone) {
        UndoWrap();
        wordWrap_ = w;
    } else {
        if (wordWrap_ != wwNone) UndoWrap();
        wordWrap_ = w;
        DoWrap();
    }
    ResizeScrollBars(true);
    Invalidate();
}

static int WrapWidth(TExCustomMemo& m, TWordWrap mode, int rightMargin)
{
    int w = m.GetVisible(0) - 1;
    if (mode == wwRightMargin) w = std::min(w, rightMargin);
    return w;
}

void TExCustomMemo::DoWrap()
{
    if (lines_->Count() == 0 || wordWrap_ == wwNone) return;
    const int w = WrapWidth(*this, wordWrap_, rightMargin_);
    if (w <= 0) return;
    std::vector<TExMemoStrings::TWorkLine> out;
    out.reserve(std::size_t(lines_->Count()));
    bool changed = false;
    for (TExMemoStrings::TWorkLine& l : lines_->WorkLines()) {
        if (int(l.text.size()) <= w) {
            out.push_back(std::move(l));
            continue;
        }
        changed = true;
        std::vector<std::string> pieces = WrapPieces(l.text, w, wrappedChars_);
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            TExMemoStrings::TWorkLine piece;
            piece.text = std::move(pieces[k]);
            if (k == 0) {
                // The first piece keeps the line's objects, so that unwrapping gives them back.
                piece.object = l.object;
                piece.prop = l.prop;
                piece.wrapped = l.wrapped;
            } else {
                piece.wrapped = true;
            }
            out.push_back(std::move(piece));
        }
    }
    if (!changed) return;
    wrapping_ = true;
    lines_->AssignEx(std::move(out));
    wrapping_ = false;
    Invalidate();
}

void TExCustomMemo::DoWrapLines(int first, int last)
{
    const int w = WrapWidth(*this, wordWrap_, rightMargin_);
    if (w <= 0) return;
    wrapping_ = true;
    for (int i = std::max(0, first); i < last && i < lines_->Count(); ++i) {
        if (lines_->LineLength(i) <= w) continue;
        std::vector<std::string> pieces = WrapPieces(lines_->Get(i), w, wrappedChars_);
        const int added = int(pieces.size()) - 1;
        lines_->ReplaceWrapped(i, 1, std::move(pieces));
        i += added;
        last += added;
    }
    wrapping_ = false;
}

void TExCustomMemo::UndoWrap()
{
    if (lines_->Count() == 0 || wordWrap_ == wwNone) return;
    std::vector<TExMemoStrings::TWorkLine> out;
    out.reserve(std::size_t(lines_->Count()));
    bool changed = false;
    for (TExMemoStrings::TWorkLine& l : lines_->WorkLines()) {
        if (l.wrapped && !out.empty()) {
            out.back().text += l.text;
            changed = true;
        } else {
            l.wrapped = false;
            out.push_back(std::move(l));
        }
    }
    if (!changed) return;
    wrapping_ = true;
    lines_->AssignEx(std::move(out));
    wrapping_ = false;
}

int TExCustomMemo::RewrapParagraph(int y, int last, int w, int cutTo, TPoint* caret, bool& aligned)
{
    // The pieces above y hold unless the edit lets a word move up into them; two pieces
    // up are always enough, as a piece reads no further than the start of the one after next.
    int a = y;
    for (int k = 0; k < 2 && a > 0 && lines_->IsWrapped(a); ++k) --a;
    std::string buf;
    std::vector<std::size_t> starts;  // where stored lines a, a + 1, ... begin in buf
    int next = a;                     // the next stored line to read
    auto more = [&] {
        if (next >= lines_->Count() || (next > a && !lines_->IsWrapped(next))) return false;
        starts.push_back(buf.size());
        buf += lines_->Get(next++);
        return true;
    };
    more();
    // New pieces from the start of line a, until one ends where a stored line after last
    // begins: from there on the text and so its pieces are as they were.
    std::vector<std::size_t> ends;
    std::size_t pos = 0, line = 0;
    aligned = false;
    bool cutShort = false;
    for (;;) {
        while (buf.size() < pos + std::size_t(w) + 1 && more()) {}
        pos = PieceEnd(buf, pos, std::size_t(w));
        ends.push_back(pos);
        if (pos == buf.size() && !more()) break;
        while (line < starts.size() && starts[line] < pos) ++line;
        if (line < starts.size() && starts[line] == pos && a + int(line) > last) {
            aligned = true;
            break;
        }
        // Past cutTo the rest of the stored line the cut fell in becomes a piece cut short,
        // and the stored pieces after it stay: in a text where the cuts never meet the stored
        // ones again, an edit would otherwise cut every piece after it.
        if (a + int(ends.size()) > cutTo && a + int(line) > last && (line < starts.size() || more())) {
            ends.push_back(starts[line]);
            aligned = cutShort = true;
            break;
        }
    }
    wrappedChars_ += (long long)buf.size();
    const int have = (aligned ? a + int(line) : next) - a, need = int(ends.size());
    // The caret, as an offset into the paragraph, goes to the piece that holds it.
    if (caret && caret->Y >= a) {
        if (caret->Y >= a + have) {
            caret->Y += need - have;
        } else {
            const std::size_t stored = std::size_t(caret->Y - a);
            const std::size_t off = starts[stored] + std::size_t(std::clamp(caret->X, 0, lines_->LineLength(caret->Y)));
            const auto k = std::size_t(std::upper_bound(ends.begin(), ends.end(), off) - ends.begin());
            if (k < ends.size()) {
                caret->X = int(off - (k ? ends[k - 1] : 0));
                caret->Y = a + int(k);
            } else if (aligned) {
                caret->X = 0;
                caret->Y = a + need;
            } else {
                caret->X = int(off - (need > 1 ? ends[std::size_t(need - 2)] : 0));
                caret->Y = a + need - 1;
            }
        }
    }
    // Only the pieces that differ from the stored lines are written.
    std::vector<std::string> pieces;
    pieces.reserve(ends.size());
    for (std::size_t k = 0; k < ends.size(); ++k) {
        const std::size_t b = k ? ends[k - 1] : 0;
        pieces.push_back(buf.substr(b, ends[k] - b));
    }
    int head = 0, tail = 0;
    while (head < std::min(have, need) && lines_->Get(a + head) == pieces[std::size_t(head)]) ++head;
    // The line that starts the range keeps its place (and so whether it starts the paragraph).
    const int room = std::min(have, need) - head - (head == 0 ? 1 : 0);
    while (tail < room &&
           lines_->Get(a + have - 1 - tail) == pieces[std::size_t(need - 1 - tail)])
        ++tail;
    lines_->UnmarkShortPieces(a, a + have);
    if (head < need || head < have) {
        pieces.erase(pieces.end() - tail, pieces.end());
        pieces.erase(pieces.begin(), pieces.begin() + head);
        lines_->ReplaceWrapped(a + head, have - head - tail, std::move(pieces));
    }
    if (cutShort) lines_->MarkShortPiece(a + need - 1);
    return a + need;
}

void TExCustomMemo::UpdateWrapLines(int first, int last, TPoint* caret)
{
    if (wordWrap_ == wwNone || wrapping_ || lines_->Count() == 0) return;
    const int w = WrapWidth(*this, wordWrap_, rightMargin_);
    if (w > 0) {
        const bool n = notify_;
        notify_ = false;
        wrapping_ = true;
        first = std::clamp(first, 0, lines_->Count() - 1);
        last = std::clamp(last, first, lines_->Count() - 1);
        // Paragraph by paragraph; the one that meets its stored pieces again ends the range.
        // Pieces past the view are cut only a little way on.
        const int view = topLine_ + GetVisible(1);
        for (int y = first; y <= last && y < lines_->Count();) {
            const int count = lines_->Count();
            bool aligned = false;
            const int after = RewrapParagraph(y, last, w, std::max(last, view) + kCutAhead, caret, aligned);
            if (aligned) break;
            last += lines_->Count() - count;
            y = after;
        }
        wrapping_ = false;
        notify_ = n;
    }
    // A scroll bar shown or hidden can cut every piece anew: the caret given keeps its place
    // in the text.
    const TPoint text = caret ? TextPos(caret->X, caret->Y) : TPoint{};
    ResizeScrollBars(true);
    if (caret) *caret = StoredPos(text.X, text.Y);
}

void TExCustomMemo::CutShortPieces(int from, int to)
{
    if (wordWrap_ == wwNone || wrapping_ || !lines_->HasShortPieces()) return;
    const int w = WrapWidth(*this, wordWrap_, rightMargin_);
    if (w <= 0) return;
    const int count = lines_->Count(), bottom = BarMaxPos(SB_VERT);
    for (;;) {
        // The last piece cut short at or above from, when its paragraph reaches from; else
        // the first one below it up to to.
        int m = lines_->PrevShortPiece(from + 1);
        for (int i = m + 1; m >= 0 && i <= from; ++i)
            if (!lines_->IsWrapped(i)) m = -1;
        if (m < 0) m = lines_->NextShortPiece(from);
        if (m > to || m >= lines_->Count()) break;
        // The caret and the selection keep their places in the text.
        int* const points[][2] = {{&curX_, &curY_}, {&selStartX_, &selStartY_}, {&selEndX_, &selEndY_},
                                  {&selCaretX_, &selCaretY_}};
        TPoint text[4];
        for (int k = 0; k < 4; ++k)
            if (*points[k][1] >= m) text[k] = TextPos(*points[k][0], *points[k][1]);
        const bool n = notify_;
        notify_ = false;
        wrapping_ = true;
        bool aligned = false;
        RewrapParagraph(m, m, w, std::max(m, to) + kCutAhead, nullptr, aligned);
        wrapping_ = false;
        notify_ = n;
        for (int k = 0; k < 4; ++k)
            if (*points[k][1] >= m) {
                const TPoint p = StoredPos(text[k].X, text[k].Y);
                *points[k][0] = p.X;
                *points[k][1] = std::clamp(p.Y, 0, lines_->Count() - 1);
            }
    }
    if (lines_->Count() != count) {
        // A view scrolled to the end stays there: its last page, as over a fresh wrap.
        topLine_ = topLine_ == bottom ? BarMaxPos(SB_VERT) : std::clamp(topLine_, 0, lines_->Count() - 1);
        ResizeScrollBars(true);
    }
}

void TExCustomMemo::UpdateWrap()
{
    if (wordWrap_ != wwNone && !wrapping_ && lines_->Count() > 0) RewrapKeepingPlaces({});
    ResizeScrollBars(true);
}

void TExCustomMemo::RewrapKeepingPlaces(const std::function<void()>& use)
{
    const bool n = notify_;
    notify_ = false;
    // The caret and the selection stay at their places in the text, wherever the new
    // pieces put them.
    const TPoint caret = TextPos(curX_, curY_), a = TextPos(selStartX_, selStartY_),
                 b = TextPos(selEndX_, selEndY_), c = TextPos(selCaretX_, selCaretY_);
    UndoWrap();
    const base::ScopeExit rewrap([&] {
        DoWrap();
        auto place = [this](const TPoint& t, int& x, int& y) {
            const TPoint p = StoredPos(t.X, t.Y);
            x = p.X;
            y = std::max(0, std::min(p.Y, lines_->Count() - 1));  // an empty text has line 0
        };
        place(caret, curX_, curY_);
        place(a, selStartX_, selStartY_);
        place(b, selEndX_, selEndY_);
        place(c, selCaretX_, selCaretY_);
        notify_ = n;
    });
    if (use) use();
}

void TExCustomMemo::UpdateGutter()
{
    if (borderStyle_ == bsSingle) {
        const int p = ctl3D_ ? 2 : 1;
        gutter_->SetParams(0, p);
        gutter_->SetParams(1, p);
        gutter_->SetParams(2, gutter_->GutterWidth());
    } else {
        gutter_->SetParams(0, 0);
        gutter_->SetParams(1, 0);
        gutter_->SetParams(2, gutter_->GutterWidth() + 2);
    }
    ResizeGutter();
}

void TExCustomMemo::ResizeGutter() { gutter_->SetParams(3, EditorRect().Height()); }

void TExCustomMemo::SetActiveLine(int line)
{
    activeLine_ = line;
    if (activeLineSettings_->ShowActiveLineIndicator() && !activeLineSettings_->ShowActiveLine() &&
        gutter_->Visible()) {
        if (HandleAllocated()) InvalidateRect(Rect(0, 0, gutter_->GutterWidth(), Height()));
    }
    if (activeLineSettings_->ShowActiveLine()) {
        MakeVisible();
        Invalidate();
    }
}

// ---------------------------------------------------------------- gutter

TExGutter::TExGutter(TExCustomMemo* memo) : memo_(memo)
{
    font_.SetName("Courier New");
    font_.SetSize(10);
}

void TExGutter::SetVisible(bool v)
{
    visible_ = v;
    if (memo_) memo_->Invalidate();
}

void TExGutter::SetGutterWidth(int w)
{
    width_ = w;
    gw_ = w;
    if (memo_) {
        memo_->UpdateGutter();
        memo_->ResizeEditor();
        memo_->Invalidate();
    }
}

void TExGutter::SetGutterMargin(int m)
{
    margin_ = std::max(45, m);
    Invalidate();
}

void TExGutter::SetGutterColor(TColor c)
{
    color_ = c;
    Invalidate();
}

void TExGutter::SetGutterColorTo(TColor c)
{
    colorTo_ = c;
    Invalidate();
}

void TExGutter::SetShowLineNumbers(bool v)
{
    showLineNumbers_ = v;
    Invalidate();
}

void TExGutter::SetLineNumberStart(int v)
{
    if (v < 0) return;
    lineNumberStart_ = v;
    Invalidate();
}

void TExGutter::SetLineNumberTextColor(TColor c)
{
    lineNumberTextColor_ = c;
    Invalidate();
}

void TExGutter::SetDigitCount(int v)
{
    digitCount_ = v;
    Invalidate();
}

void TExGutter::SetShowLeadingZeros(bool v)
{
    showLeadingZeros_ = v;
    Invalidate();
}

void TExGutter::SetNumberSuffix(const std::string& s)
{
    numberSuffix_ = s;
    Invalidate();
}

void TExGutter::SetParams(int index, int value)
{
    switch (index) {
    case 0: left_ = value; break;
    case 1: top_ = value; break;
    case 2: gw_ = value; break;
    default: gh_ = value; break;
    }
}

void TExGutter::Invalidate()
{
    if (memo_ && memo_->HandleAllocated()) memo_->InvalidateRect(GetRect());
}

void TExGutter::PaintTo(TCanvas* c)
{
    const int right = left_ + gw_;
    c->Pen().SetWidth(1);
    c->Pen().SetColor(clGray);
    c->MoveTo(right - 1, top_);
    c->LineTo(right - 1, top_ + gh_);
    c->Pen().SetColor(clWhite);
    c->MoveTo(right - 2, top_);
    c->LineTo(right - 2, top_ + gh_);
    c->Brush().SetStyle(bsSolid);
    if (colorTo_ == clNone) {
        c->Brush().SetColor(color_);
        c->FillRect(Rect(left_, top_, right - 2, top_ + gh_));
    } else {
        const COLORREF a = ColorToRGB(color_), b = ColorToRGB(colorTo_);
        const int span = gw_ - 1;
        for (int k = 0; k < 48; ++k) {
            auto ch = [&](int ca, int cb) { return ca + int(std::lround(double(k) * (cb - ca) / 48.0)); };
            c->Brush().SetColor(TColor(RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)),
                                           ch(GetBValue(a), GetBValue(b)))));
            const int x1 = left_ + span * k / 48, x2 = left_ + span * (k + 1) / 48;
            if (x2 > x1) c->FillRect(Rect(x1, top_, x2, top_ + gh_));
        }
    }
    if (!memo_ || !memo_->OnGutterDraw || memo_->CharHeight() <= 0) return;
    TExMemoStrings* lines = memo_->Lines();
    // Logical number of the top line: lines above it that are not continuations.
    int number = lines->UnwrappedBefore(memo_->TopLine());
    const int top = memo_->EditorRect().Top;
    for (int i = memo_->TopLine(), y = top; i < lines->Count() && y < top_ + gh_; ++i, y += memo_->CharHeight()) {
        if (lines->IsWrapped(i)) continue;
        memo_->OnGutterDraw(memo_, c, number, Rect(left_, y, right - 2, y + memo_->CharHeight()));
        ++number;
    }
}

// ---------------------------------------------------------------- active line

void TExActiveLineSettings::SetShowActiveLine(bool v)
{
    showActiveLine_ = v;
    if (memo_) memo_->Invalidate();
}

void TExActiveLineSettings::SetShowActiveLineIndicator(bool v)
{
    showIndicator_ = v;
    if (memo_) memo_->Invalidate();
}

void TExActiveLineSettings::SetActiveLineColor(TColor c)
{
    color_ = c;
    if (memo_) memo_->Invalidate();
}

void TExActiveLineSettings::SetActiveLineTextColor(TColor c)
{
    textColor_ = c;
    if (memo_) memo_->Invalidate();
}

void TExActiveLineSettings::SetActiveLineAtCursor(bool v)
{
    atCursor_ = v;
    if (memo_) {
        if (v) memo_->SetActiveLine(memo_->CurY());
        memo_->Invalidate();
    }
}

}  // namespace memo
