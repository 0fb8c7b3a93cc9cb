// Word wrap, the gutter and the active-line settings.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/ScopeGuard.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/Gutter.h"
#include "widgets/memo/MemoLimits.h"
#include "widgets/memo/MemoMarkers.h"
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

// Whether a mark found at or after row j (Count() for none) is in j's paragraph.
bool InParagraph(const TExMemoStrings& lines, int j, int mark)
{
    return mark < lines.Count() && lines.SameParagraph(j, mark);
}

}  // namespace


void TExCustomMemo::SetWordWrap(TWordWrap w)
{
    if (w == wordWrap_) return;
    wordWrap_ = w;
    RelayAll(w != wwNone && WrapWidthNow() > 0);
    ResizeScrollBars(true);
    Invalidate();
}

int TExCustomMemo::WrapWidthNow()
{
    int w = GetVisible(0) - 1;
    if (wordWrap_ == wwRightMargin) w = std::min(w, rightMargin_);
    return w;
}

void TExCustomMemo::DoWrap()
{
    if (lines_->Count() == 0 || wordWrap_ == wwNone || WrapWidthNow() <= 0) return;
    RelayAll(true);
    Invalidate();
}

void TExCustomMemo::UndoWrap()
{
    if (lines_->Count() == 0 || wordWrap_ == wwNone) return;
    RelayAll(false);
}

void TExCustomMemo::UpdateWrap()
{
    if (wordWrap_ != wwNone && lines_->Count() > 0) RelayAll(WrapWidthNow() > 0);
    ResizeScrollBars(true);
}

void TExCustomMemo::RelayAll(bool cut)
{
    if (wrapping_ || lines_->Count() == 0) return;
    const int w = cut ? WrapWidthNow() : 0;
    // Paragraph by paragraph: its pieces joined, then cut; the first piece keeps the line's
    // objects, as the line had them before it was cut.
    std::vector<TExMemoStrings::TWorkLine> in = lines_->WorkLines(), out;
    out.reserve(in.size());
    bool changed = false;
    for (std::size_t i = 0; i < in.size();) {
        std::size_t j = i + 1;
        while (j < in.size() && in[j].wrapped) ++j;
        std::string text = in[i].text;
        for (std::size_t k = i + 1; k < j; ++k) text += in[k].text;
        std::vector<std::string> pieces;
        if (w > 0 && int(text.size()) > w)
            pieces = WrapPieces(text, w, wrappedChars_);
        else
            pieces.push_back(std::move(text));
        if (!changed) {
            changed = pieces.size() != j - i;
            for (std::size_t k = 0; k < pieces.size() && !changed; ++k) changed = pieces[k] != in[i + k].text;
        }
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            TExMemoStrings::TWorkLine piece;
            if (k == 0) {
                piece.object = in[i].object;
                piece.prop = in[i].prop;
            }
            piece.wrapped = k > 0;
            piece.text = std::move(pieces[k]);
            out.push_back(std::move(piece));
        }
        i = j;
    }
    // The whole text is laid out: no edit is left to cut.
    lines_->UnmarkEdited(0, lines_->Count());
    if (!changed) return;
    {
        const TFlagFor quiet(FNotify, false), busy(wrapping_, true);
        lines_->AssignEx(std::move(out));
    }
    // The rows put whole, as AssignEx does: the longest line is the new rows' (the
    // horizontal bar of a text no longer wrapped reaches its long lines).
    FMaxLength = lines_->MaxLength();
    ClampTopLine();
    Invalidate();
}

int TExCustomMemo::RewrapParagraph(int y, int last, int w, int cutTo, bool& aligned, bool exact)
{
    // The pieces above y hold unless the edit lets a word move up into them; two pieces
    // up are always enough, as a piece reads no further than the start of the one after next.
    int a = y;
    for (int k = 0; k < 2 && !exact && a > 0 && lines_->IsWrapped(a); ++k) --a;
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
        // No cut lines up above a row whose text is not where its cut puts it.
        if (line < starts.size() && starts[line] == pos && a + int(line) > last &&
            !InParagraph(*lines_, a + int(line), lines_->NextUneven(a + int(line)))) {
            aligned = true;
            break;
        }
        // Past cutTo the rest of the stored line the cut fell in becomes a piece cut short,
        // and the stored pieces after it stay: in a text where the cuts never meet the stored
        // ones again, an edit would otherwise cut every piece after it. Not before a row cut
        // afresh further on: the cuts go on up to it.
        if (a + int(ends.size()) > cutTo && a + int(line) > last && (line < starts.size() || more()) &&
            !InParagraph(*lines_, a + int(line), lines_->NextFreshStart(a + int(line)))) {
            ends.push_back(starts[line]);
            aligned = cutShort = true;
            break;
        }
    }
    wrappedChars_ += (long long)buf.size();
    const int have = (aligned ? a + int(line) : next) - a, need = int(ends.size());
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
    lines_->UnmarkUneven(a, a + have);
    lines_->UnmarkFreshStarts(a, a + have + 1);
    if (head < need || head < have) {
        pieces.erase(pieces.end() - tail, pieces.end());
        pieces.erase(pieces.begin(), pieces.begin() + head);
        lines_->ReplaceWrapped(a + head, have - head - tail, std::move(pieces));
    }
    if (cutShort) lines_->MarkShortPiece(a + need - 1);
    return a + need;
}

TExCustomMemo::THold::~THold()
{
    if (--m_.holds_ > 0) return;
    if (m_.lines_->HasEdited()) m_.LayOutRows(-1, -1);
    // The rows cut anew may have moved the caret's row (a row padded past the wrap width, text
    // put in by an undo): after a move of the caret its row is in view.
    if (m_.caretMoved_) {
        m_.caretMoved_ = false;
        const THold again(m_);
        m_.MakeVisible();
    }
}

void TExCustomMemo::LayOutRows(int from, int to)
{
    if (wrapping_) return;
    const int w = wordWrap_ == wwNone ? 0 : WrapWidthNow();
    if (w <= 0 || lines_->Count() == 0) {
        // Nothing is cut: an edit leaves nothing to do.
        lines_->UnmarkEdited(0, lines_->Count());
        return;
    }
    const int count = lines_->Count();
    long long cuts = 0;
    {
        const TFlagFor quiet(FNotify, false), busy(wrapping_, true);
        const THold hold(*this);
        // The paragraphs edited, from a little above each edit on until the new pieces meet
        // the stored ones again; pieces past the view are cut only a little way on.
        const int view = topLine_ + GetVisible(1);
        for (int m; (m = lines_->NextEdited(0)) < lines_->Count();) {
            // The edits further on in the same paragraph are cut with it.
            int last = m;
            for (int k = lines_->NextEdited(m + 1); k < lines_->Count(); k = lines_->NextEdited(k + 1)) {
                bool same = true;
                for (int i = last + 1; i <= k && same; ++i) same = lines_->IsWrapped(i);
                if (!same) break;
                last = k;
            }
            lines_->UnmarkEdited(m, last + 1);
            // Rows cut afresh below the edit's cuts no longer start where a fresh wrap puts them.
            int a = m;
            for (int k = 0; k < 2 && a > 0 && lines_->IsWrapped(a); ++k) --a;
            for (int r; InParagraph(*lines_, a, r = lines_->NextFreshStart(a));) lines_->UnmarkFreshStarts(r, r + 1);
            // A line of its own that fits is its one row.
            if (m == last && !lines_->IsWrapped(m) && !HasContinuation(m) && lines_->LineLength(m) <= w) continue;
            bool aligned = false;
            RewrapParagraph(m, last, w, std::max(last, view) + kCutAhead, aligned);
            ++cuts;
        }
        // A row lies where a fresh wrap puts it only when each paragraph above its own holds a
        // fresh wrap's count of rows: one cut short with no row cut afresh after its last piece
        // cut short is cut on to its end first. The rows from from on stay as they are.
        if (from >= 0) {
            const int below = lines_->Count() - from;
            for (int r = lines_->NextShortPiece(0);
                 r < lines_->Count() && r < lines_->ParagraphFirst(lines_->Count() - below);) {
                const int first = lines_->ParagraphFirst(r);
                for (int last; (last = lines_->ParagraphLast(first)), CutShortReaching(last, last, w);) ++cuts;
                r = lines_->NextShortPiece(lines_->ParagraphLast(first) + 1);
            }
            from = lines_->Count() - below;
            to = std::max(from, to);
        }
        // The paragraphs cut short that reach the rows asked.
        while (from >= 0 && CutShortReaching(from, to, w)) ++cuts;
    }
    if (cuts == 0) return;
    if (lines_->Count() != count) {
        ClampTopLine();
        ResizeScrollBars(true);
    }
    Invalidate();
}

bool TExCustomMemo::CutShortReaching(int from, int to, int w)
{
    // From the last piece cut short at or above from, when its paragraph reaches from; else
    // the first one below it up to to.
    int m = lines_->PrevShortPiece(from + 1);
    if (m >= 0 && !lines_->SameParagraph(m, from)) m = -1;
    // Rows cut afresh after the piece cut short, from a row at or above from.
    const int fresh = lines_->PrevFreshStart(from + 1);
    if (m >= 0 && fresh > m) m = -1;
    // The rows above the first piece cut short in the paragraph (after the last row cut afresh
    // above it) are a fresh wrap's.
    int first = m;
    for (int q; first >= 0 && (q = lines_->PrevShortPiece(first)) > fresh && lines_->SameParagraph(q, first);) first = q;
    if (first >= 0 && from - first > kFarRows && CutAfreshNear(first, from, to, w)) return true;
    if (m < 0) m = lines_->NextShortPiece(from);
    if (m > to || m >= lines_->Count()) return false;
    bool aligned = false;
    RewrapParagraph(m, m, w, std::max(m, to) + kCutAhead, aligned);
    return true;
}

bool TExCustomMemo::CutAfreshNear(int s, int from, int to, int w)
{
    // Row k starts where a fresh wrap puts it when every cut from a row whose start is one of
    // a fresh wrap up to it is a hard cut: no blank in the text between. Such a row is two
    // above the paragraph's first piece cut short, as a cut again from that piece starts there.
    for (int up = 0; up < 2 && s > 0 && lines_->IsWrapped(s); ++up) --s;
    // Rows cut afresh further on are reached by cutting on from s (once, up to them).
    if (InParagraph(*lines_, from, lines_->NextFreshStart(from))) return false;
    // Row k is two above the row a fresh wrap puts the start of row from in, so that the text
    // there (the view's top) stays in the rows cut afresh.
    int at0 = 0, atFrom = 0, p0 = 0, pFrom = 0;
    lines_->TextPos(0, s, at0, p0);
    lines_->TextPos(0, from, atFrom, pFrom);
    const int k = s + (atFrom - at0) / w - 2;
    if (p0 != pFrom || k <= s + 1) return false;
    const std::size_t target = std::size_t(k - s) * std::size_t(w);
    int y = -1;
    std::size_t x = 0;
    if (!lines_->RunWithoutBlank(s, target, y, x) || std::abs(y - k) > kCutAhead) return false;
    // The rows from lo to hi are put again so that row k starts there: the characters before
    // it shared among the rows above it from lo (not where their cuts put them, so no cut lines
    // up above them), the rest of row hi in row k.
    const int lo = std::min(y, k - 1), hi = std::max(y, k);
    std::string run;
    std::size_t at = 0;
    for (int i = lo; i <= hi; ++i) {
        if (i == y) at = run.size() + x;
        run += lines_->Get(i);
    }
    const std::size_t rows = std::size_t(k - lo);
    if (at < rows || at >= run.size()) return false;
    std::vector<std::string> texts;
    for (std::size_t r = 0, b = 0; r < rows; ++r) {
        const std::size_t e = r + 1 == rows ? at : b + at / rows;
        texts.push_back(run.substr(b, e - b));
        b = e;
    }
    texts.push_back(run.substr(at));
    lines_->ReplaceWrapped(lo, hi - lo + 1, std::move(texts));
    lines_->MarkUneven(k - 1);
    bool aligned = false;
    RewrapParagraph(k, k, w, std::max(k, to) + kCutAhead, aligned, true);
    lines_->MarkFreshStart(k);
    return true;
}

void TExCustomMemo::RowsRelaying(int from, int count)
{
    // Each place inside the rows cut anew is taken to the text; those after them keep how far
    // past them they are. A place at the end of a row that a continuation follows stays at a
    // row's end where it can (unless an edit just put it there).
    kept_.clear();
    if (topShown_ != topLine_ || topStamp_ != lines_->EditStamp()) topText_ = TextPos(0, topLine_);
    for (const auto& [px, py] : KeptPoints()) {
        const int x = *px, y = *py;
        if (y < from || x < 0) continue;
        TKeptPlace k{px, py, {}};
        if (y >= from + count) {
            k.after = y - (from + count);
        } else {
            k.text = TextPos(x, y);
            k.rowEnd = x > 0 && y + 1 < from + count && x == lines_->LineLength(y) && lines_->IsWrapped(y + 1) &&
                       lines_->NextEdited(y) != y;
        }
        kept_.push_back(k);
    }
    if (activeLine_ >= from) {
        TKeptPlace k{nullptr, &activeLine_, {}};
        if (activeLine_ >= from + count)
            k.after = activeLine_ - (from + count);
        else
            k.text = TextPos(0, activeLine_);
        kept_.push_back(k);
    }
}

std::vector<std::pair<int*, int*>> TExCustomMemo::KeptPoints()
{
    return {{&curX_, &curY_},           {&selStartX_, &selStartY_},          {&selEndX_, &selEndY_},
            {&FSelCaretX, &FSelCaretY}, {&blockStart_.Col, &blockStart_.Line}, {&blockEnd_.Col, &blockEnd_.Line}};
}

void TExCustomMemo::RowSpliced(int y, int at, int erased, int put, int length)
{
    const int now = length - erased + put;
    const bool endCut = now < length && at + erased >= length;
    for (const auto& [px, py] : KeptPoints()) {
        if (*py != y || px == &curX_ || *px <= at) continue;
        *px = *px < at + erased ? at : *px + put - erased;
        if (endCut) *px = std::min(*px, now);
    }
}

bool TExCustomMemo::HoldsMarkers() const { return markerList_ && markerList_->Markers().HasMarkers(); }

void TExCustomMemo::ParagraphsMoved(int paragraph, int delta)
{
    if (!HoldsMarkers()) return;
    TExMarkers& markers = markerList_->Markers();
    for (int i = 0; i < markers.Count(); ++i) {
        int& line = markers.Items(i)->LineNumber;
        if (line < paragraph) continue;
        if (delta > 0)
            line += delta;
        else
            line = line < paragraph - delta ? std::max(0, paragraph - 1) : line + delta;
    }
}

void TExCustomMemo::RowsRelaid(int from, int, int added)
{
    for (const TKeptPlace& k : kept_) {
        if (k.after >= 0) {
            *k.y = from + added + k.after;
            continue;
        }
        TPoint p = StoredPos(k.text.X, k.text.Y);
        if (k.rowEnd && p.X == 0 && p.Y > 0 && lines_->IsWrapped(p.Y)) p = {lines_->LineLength(p.Y - 1), p.Y - 1};
        if (k.x) *k.x = p.X;
        *k.y = p.Y;
    }
    kept_.clear();
    blockStart_.Shown = blockStart_.Line;
    blockEnd_.Shown = blockEnd_.Line;
    // Cut rows fit the view: a column scrolled to for a longer row before goes with it.
    if (wordWrap_ != wwNone && leftCol_ > 0 && curX_ < GetVisible(0) - 1) leftCol_ = 0;
    // The view: the text at its top stays at the top, no further than the last page.
    topLine_ = std::max(0, StoredPos(topText_.X, topText_.Y).Y);
    ClampTopLine();
    topShown_ = topLine_;
    topStamp_ = lines_->EditStamp();
}

void TExCustomMemo::ClampTopLine() { topLine_ = std::clamp(topLine_, 0, BarMaxPos(SB_VERT)); }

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
        gutter_->SetParams(2, platform::HoldFar(gutter_->GutterWidth() + 2LL));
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
    font_.KeepAsDefault();
}

void TExGutter::SetVisible(bool v)
{
    const bool changed = v != visible_;
    visible_ = v;
    if (!memo_) return;
    // The text area widens or narrows with it: laid out as a change of width is.
    if (changed) memo_->ResizeEditor();
    memo_->Invalidate();
}

void TExGutter::SetGutterWidth(int w)
{
    w = kGutterWidthRange.Clamp(w);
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
    digitCount_ = kDigitCountRange.Clamp(v);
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
