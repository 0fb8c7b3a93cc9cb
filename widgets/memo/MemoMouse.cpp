// Mouse, context menu, drag and drop, URLs, word queries and search.
#include <algorithm>
#include <cctype>

#include "base/StrUtils.h"
#include "platform/controls/Menus.h"
#include "platform/forms/Forms.h"
#include "platform/system/Clipboard.h"
#include "platform/system/Shell.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/Gutter.h"
#include "widgets/memo/MemoStrings.h"
#include "widgets/memo/MemoStyler.h"
#include "widgets/memo/Tokenizer.h"

namespace memo {

using namespace platform;

namespace {

bool InRectInclusive(const TRect& r, int x, int y) { return x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom; }

std::string LowerAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsHostChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.'; }

}  // namespace

// ---------------------------------------------------------------- URLs

bool TExCustomMemo::WordIsURL(std::string_view s)
{
    const std::string l = LowerAscii(s.substr(0, kUrlPrefixLength));
    for (const char* p : {"http://", "https://", "ftp://", "nntp://", "mailto:", "www."})
        if (l.rfind(p, 0) == 0) return true;
    return false;
}

bool TExCustomMemo::IsOpenableURL(std::string_view s, std::string& address)
{
    const std::string l = LowerAscii(s);
    std::size_t hostStart = 0;
    std::string prefix;
    if (l.rfind("www.", 0) == 0) {
        prefix = "http://";
        hostStart = 4;  // the name after "www." must itself be a domain
    } else {
        bool known = false;
        for (const char* p : {"http://", "https://", "ftp://", "nntp://", "mailto:"})
            if (l.rfind(p, 0) == 0) {
                hostStart = std::string_view(p).size();
                known = true;
                break;
            }
        if (!known) return false;
    }
    if (l.rfind("mailto:", 0) == 0) {
        // user@host.domain, nothing else.
        const std::string rest(s.substr(hostStart));
        const std::size_t at = rest.find('@');
        if (at == 0 || at == std::string::npos || rest.find('@', at + 1) != std::string::npos) return false;
        const std::string host = rest.substr(at + 1);
        if (host.find('.') == std::string::npos ||
            !std::all_of(host.begin(), host.end(), IsHostChar))
            return false;
        for (char c : rest.substr(0, at))
            if (!(std::isalnum(static_cast<unsigned char>(c)) || std::string_view("._%+-").find(c) != std::string_view::npos))
                return false;
        address = std::string(s);
        return true;
    }
    // The host: letters, digits, dots and hyphens with at least one dot, no empty label.
    std::size_t end = hostStart;
    while (end < s.size() && (IsHostChar(s[end]) || s[end] == ':')) ++end;
    const std::string_view host = s.substr(hostStart, end - hostStart);
    const std::string_view name = host.substr(0, host.find(':'));
    if (name.size() < 3 || name.find('.') == std::string_view::npos || name.front() == '.' || name.back() == '.' ||
        name.find("..") != std::string_view::npos)
        return false;
    if (end < s.size() && s[end] != '/' && s[end] != '?' && s[end] != '#') return false;
    for (char c : s.substr(end))
        if (static_cast<unsigned char>(c) <= 32 || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' ||
            c == '`' || static_cast<unsigned char>(c) >= 127)
            return false;
    address = prefix + std::string(s);
    return true;
}


std::vector<std::string> TExCustomMemo::ExtractURL(const std::string& s)
{
    if (!urlAware_) return {s};
    const char escape = styler_ && useStyler_ && !styler_->EscapeChar.empty() ? styler_->EscapeChar[0] : 0;
    std::vector<std::string> out;
    for (std::string_view r : SplitUrlRuns(s, escape)) out.emplace_back(r);
    return out;
}

void TExCustomMemo::OpenURL(const std::string& run)
{
    if (OnURLClick) {
        OnURLClick(this, run);
        return;
    }
    // Only an address goes to the desktop's handler: never a file or a command.
    std::string address;
    if (IsOpenableURL(run, address)) ShellExecute(HandleAllocated() ? Handle() : nullptr, "open", address, "", "", SW_SHOWNORMAL);
}

bool TExCustomMemo::TestforURLClick(const std::string& lineText)
{
    if (!urlAware_) return false;
    int col = 0;
    for (const std::string& r : ExtractURL(lineText)) {
        if (curX_ >= col && curX_ < col + int(r.size())) {
            if (!WordIsURL(r)) return false;
            OpenURL(r);
            return true;
        }
        col += int(r.size());
    }
    return false;
}

bool TExCustomMemo::TestforURLMove(const std::string& lineText, int column)
{
    if (!urlAware_) return false;
    int col = 0;
    for (const std::string& r : ExtractURL(lineText)) {
        if (column >= col && column < col + int(r.size())) return WordIsURL(r);
        col += int(r.size());
    }
    return false;
}

// ---------------------------------------------------------------- words

namespace {

// The word around column x of row y of lines, bounded by isBoundary, read in place: its
// start column in a, and the text (empty when x lies past the row's end).
template <class Boundary>
std::string WordAround(const TExMemoStrings& lines, int y, int x, Boundary isBoundary, int* a = nullptr)
{
    const int length = lines.LineLength(y);
    if (x < 0 || x > length) return {};
    int from = x, to = x;
    while (from > 0 && !isBoundary(lines.CharAt(y, std::size_t(from - 1)))) --from;
    while (to < length && !isBoundary(lines.CharAt(y, std::size_t(to)))) ++to;
    if (a) *a = from;
    return lines.Slice(y, std::size_t(from), std::size_t(to - from));
}

// Whether a run of URL delimiters or of other characters begins at column p > 0 of a line
// read by at(): the two sides differ, and no escape keeps p with the character before it
// (an odd run of escapes does).
template <class At>
bool RunStartsAt(At at, std::size_t p, char escape)
{
    if (IsUrlDelimiter(at(p)) == IsUrlDelimiter(at(p - 1))) return false;
    std::size_t escapes = 0;
    while (escape != 0 && escapes < p && at(p - 1 - escapes) == escape) ++escapes;
    return escapes % 2 == 0;
}

}  // namespace

void TExCustomMemo::CMHintShow(TCMHintShow& m)
{
    const THold hold(*this);
    THintInfo* info = HintInfoOf(m);
    const TPoint cell = CellFromPos(info->CursorPos.X, info->CursorPos.Y);
    FHintCell = Point(cell.X + leftCol_, cell.Y + topLine_);
    bool show = true;
    // The word there, else the token there, may give the hint.
    const struct {
        const std::function<void(TObject*, int, int, const std::string&, std::string&, bool&)>& handler;
        std::string text;
    } asks[] = {{OnHintForWord, OnHintForWord ? WordAtXY(FHintCell.X, FHintCell.Y) : std::string()},
                {OnHintForToken, OnHintForToken ? TokenAtXY(FHintCell.X, FHintCell.Y) : std::string()}};
    for (const auto& ask : asks) {
        if (!ask.handler || ask.text.empty()) continue;
        std::string hint = ask.text;
        ask.handler(this, FHintCell.X, FHintCell.Y, ask.text, hint, show);
        if (show) {
            info->HintStr = hint;
            info->CursorRect = CellRect(cell.X, cell.Y);
            m.Result = 0;
            return;
        }
        break;
    }
    m.Result = show ? 0 : 1;
}

std::string TExCustomMemo::WordAtXY(int x, int y)
{
    if (y < 0 || y >= lines_->Count()) return {};
    return WordAround(*lines_, y, x, [this](char c) { return IsWordBoundary(c); });
}

std::string TExCustomMemo::FullWordAtXY(int x, int y)
{
    if (y < 0 || y >= lines_->Count()) return {};
    return WordAround(*lines_, y, std::min(x, lines_->LineLength(y)), [](char c) { return c == ' '; });
}

std::string TExCustomMemo::TokenAtXY(int x, int y)
{
    if (y < 0 || y >= lines_->Count()) return {};
    return WordAround(*lines_, y, std::min(x, lines_->LineLength(y)), [this](char c) { return IsTokenBoundary(c); });
}

std::string TExCustomMemo::WordAtCursor()
{
    int start = 0;
    return WordAtCursorPos(start);
}

std::string TExCustomMemo::WordAtCursorPos(int& start)
{
    if (curY_ >= lines_->Count() && lines_->Count() > 0) curY_ = lines_->Count() - 1;
    if (lines_->Count() == 0) {
        start = 1;
        return {};
    }
    int a = 0;
    std::string word = WordAround(*lines_, curY_, std::min(curX_, lines_->LineLength(curY_)),
                                  [this](char c) { return IsWordBoundary(c); }, &a);
    start = a + 1;
    return word;
}

std::string TExCustomMemo::FullWordAtCursor()
{
    if (curY_ >= lines_->Count() && lines_->Count() > 0) curY_ = lines_->Count() - 1;
    if (lines_->Count() == 0) return {};
    return WordAround(*lines_, curY_, std::min(curX_, lines_->LineLength(curY_)),
                      [](char c) { return c == ' ' || c == '(' || c == ')'; });
}

std::string TExCustomMemo::WordTillCursor()
{
    if (curY_ >= lines_->Count() && lines_->Count() > 0) curY_ = lines_->Count() - 1;
    if (lines_->Count() == 0) return {};
    const int x = std::min(curX_, lines_->LineLength(curY_));
    int a = x;
    while (a > 0 && !IsWordBoundary(lines_->CharAt(curY_, std::size_t(a - 1)))) --a;
    return lines_->Slice(curY_, std::size_t(a), std::size_t(x - a));
}

bool TExCustomMemo::UrlRunAt(int y, int x, std::string& run)
{
    if (!urlAware_ || y < 0 || y >= lines_->Count()) return false;
    const std::size_t length = std::size_t(lines_->LineLength(y));
    if (x < 0 || std::size_t(x) >= length) return false;
    const char escape = styler_ && useStyler_ && !styler_->EscapeChar.empty() ? styler_->EscapeChar[0] : 0;
    auto at = [&](std::size_t p) { return lines_->CharAt(y, p); };
    // The run's start: where the painter found the run it drew there to begin, else back to
    // where one begins. Its end: on to where the next begins.
    std::size_t start = std::size_t(x);
    bool known = false;
    if (const TLineProp* p = lines_->GetLineProp(y))
        for (auto it = p->FMarks.marks.rbegin(); it != p->FMarks.marks.rend() && !known; ++it)
            if (it->inPiece && it->at <= std::size_t(x) && it->pieceKnown > std::size_t(x)) {
                start = it->piece;
                known = true;
            }
    while (!known && start > 0 && !RunStartsAt(at, start, escape)) --start;
    std::size_t end = std::size_t(x) + 1;
    while (end < length && !RunStartsAt(at, end, escape)) ++end;
    // Whether it is a URL hangs on its start, which WordIsURL reads.
    const std::size_t reads = std::min(WordIsURLReads(), end - start);
    if (!WordIsURL(lines_->Slice(y, start, reads))) return false;
    run = lines_->Slice(y, start, end - start);
    return true;
}

// ---------------------------------------------------------------- search

namespace {

// The first (down) or last (up) occurrence of s that lies in columns [from, to) of a line
// read through text (which holds a column more on either side), with the whole-word rule: a
// blank or the line's start before it, a blank or the line's end (column end) after it; the
// edge of the stretch searched (a selection's) is no boundary. Without matchCase s is lower
// case and the line is compared lower-cased. Only what the search passes is read; -1: none.
long long FindIn(const TLineText& text, std::size_t from, std::size_t to, std::size_t end, std::string_view s,
                 bool down, bool wholeWord, bool matchCase)
{
    const auto same = [matchCase](char a, char b) {
        return (matchCase ? a : char(std::tolower(static_cast<unsigned char>(a)))) == b;
    };
    const std::string_view view = text.substr(from, to - from);
    // With whole words, an occurrence inside a word is passed over for the next one.
    auto first = view.begin(), last = view.end();
    for (;;) {
        const auto it = down ? std::search(first, view.end(), s.begin(), s.end(), same)
                             : std::find_end(view.begin(), last, s.begin(), s.end(), same);
        if (it == (down ? view.end() : last)) return -1;
        const std::size_t q = from + std::size_t(it - view.begin());
        const bool before = q == 0 || text[q - 1] == ' ';
        const bool after = q + s.size() == end || text[q + s.size()] == ' ';
        if (!wholeWord || (before && after)) return (long long)q;
        if (down) {
            first = it + 1;
        } else {
            if (it == view.begin()) return -1;
            last = it + std::ptrdiff_t(s.size()) - 1;
        }
    }
}

}  // namespace

bool TExCustomMemo::FindInLines(const std::string& s, TFindOptions options, int& line, int& col)
{
    if (s.empty()) return false;
    const bool down = options & frDown, matchCase = options & frMatchCase, whole = options & frWholeWord;
    const std::string needle = matchCase ? s : LowerAscii(s);
    // Each row read is one of a fresh wrap: before a row in a paragraph that an edit left cut
    // short is read, its paragraph is cut again up to it (the caret and the selection keep
    // their places in the text).
    LayOutRows(curY_, curY_);
    int sx, sy, ex, ey;
    GetSelection(sx, sy, ex, ey);
    bool oneLineSel = HasSelection() && sy == ey;
    int clearFrom = lines_->Count();  // upward: rows from here to the last checked are none
    for (int y = curY_; y >= 0 && y < lines_->Count(); y += down ? 1 : -1) {
        bool cut = false;
        if (down) {
            cut = lines_->NextShortPiece(y) == y;
            if (cut) LayOutRows(y, y);
        } else if (y < clearFrom) {
            // Upward the paragraph is reached at its last row: a piece cut short above it in
            // the same paragraph, and the rows below that piece were left as they were.
            // Rows cut afresh after that piece, from a row at or above this one, are clear.
            const int m = lines_->PrevShortPiece(y + 1), fresh = std::max(m, lines_->PrevFreshStart(y + 1));
            int k = y;
            while (m >= 0 && k > fresh && lines_->IsWrapped(k)) --k;
            if (m < 0) {
                clearFrom = -1;
            } else if (k == m) {
                // The row after this one starts another paragraph, which the cut leaves as it is.
                const TPoint next = TextPos(0, y + 1);
                LayOutRows(y, y);
                y = StoredPos(next.X, next.Y).Y - 1;
                cut = true;
            } else {
                clearFrom = k;
            }
        }
        if (cut) {
            GetSelection(sx, sy, ex, ey);
            oneLineSel = HasSelection() && sy == ey;
        }
        // The line read in place, its trailing blanks left out unless a continuation follows;
        // on the line of a one-line selection only the text beyond it counts.
        const int length = TrimmedLength(y);
        int base = 0, end = length;
        if (oneLineSel && y == sy) {
            if (down) {
                if (ex >= length) continue;
                base = ex;
            } else {
                end = std::min(sx, length);
            }
        }
        // A stretch at a time, each overlapping the next by the text sought, so that a long
        // line is read in place only as far as the search goes.
        const std::size_t lo = std::size_t(base), hi = std::size_t(end), full = std::size_t(lines_->LineLength(y));
        constexpr std::size_t kStretch = 64 * 1024;
        auto search = [&](std::size_t from, std::size_t to) {
            bool all = true;
            const TLineText text = lines_->Stretch(y, from > 0 ? from - 1 : 0, std::min(full, to + 1), all);
            return FindIn(text, from, to, std::size_t(length), needle, down, whole, matchCase);
        };
        long long p = -1;
        if (down) {
            for (std::size_t c = lo; p < 0 && c < hi; c += kStretch) p = search(c, std::min(hi, c + kStretch + needle.size()));
        } else {
            for (std::size_t c = hi; p < 0 && c > lo;) {
                const std::size_t from = c > lo + kStretch ? c - kStretch : lo;
                p = search(from, std::min(hi, c + needle.size()));
                c = from;
            }
        }
        if (p >= 0) {
            line = y;
            col = int(p);
            return true;
        }
    }
    return false;
}

int TExCustomMemo::FindText(const std::string& s, TFindOptions options)
{
    const THold hold(*this);
    if (s.empty()) return -1;
    int line = 0, col = 0;
    if (!FindInLines(s, options, line, col)) {
        SetSelection(0, 0, 0, 0);
        return -1;
    }
    CaretTo(col, line);
    SetSelection(col, line, col + int(s.size()), line);
    MakeVisible();
    return SelStart();
}

int TExCustomMemo::FindTextPos(const std::string& s, TFindOptions options)
{
    const THold hold(*this);
    int line = 0, col = 0;
    return FindInLines(s, options, line, col) ? TextFromPos(col, line) : -1;
}

// ---------------------------------------------------------------- mouse

void TExCustomMemo::SelClickUpdate(int x, int y, bool mayDrag, TShiftState shift, TMouseButton button)
{
    const THold hold(*this);
    if (!InRectInclusive(EditorRect(), x, y)) return;
    const TPoint cell = CellFromPos(x, y);
    const int ax = cell.X + leftCol_, ay = cell.Y + topLine_;
    const int offset = TextFromPos(ax, ay);
    if (mayDrag && HasSelection()) {
        const int start = SelStart(), len = SelLength();
        if (offset > start && offset < start + len) {
            FDragPending = true;
            return;
        }
    }
    ShowCaret(false);
    const int line = std::clamp(ay, 0, std::max(0, lines_->Count() - 1));
    const int old = curY_;
    curY_ = line;
    caretMoved_ = true;
    ApplyCurX(std::max(0, ax));
    if (old != curY_) TrimLine(old);
    if (!(button == mbLeft && mayDrag)) {
        ShowCaret(true);
        return;
    }
    if ((shift & ssShift))
        ExpandSelection();
    else
        ClearSelection();
    FMouseSelecting = true;
    // The run under the caret, read in place: a URL there is opened.
    std::string run;
    if (UrlRunAt(curY_, curX_, run)) OpenURL(run);
}

void TExCustomMemo::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    const THold hold(*this);
    TCustomControl::MouseDown(button, shift, x, y);
    FDragPending = false;
    if (!Focused() && CanFocus()) SetFocus();
    const bool inGutter = gutter_->Visible() && PtInRect(gutter_->GetRect(), {x, y});
    const int line = CharFromPos(x, y).X;
    if (button == mbRight && inGutter && OnGutterRightClick && line < lines_->Count()) OnGutterRightClick(this, line);
    if (button == mbLeft) {
        SelClickUpdate(x, y, true, shift, button);
        if (OnGutterClick && inGutter && line < lines_->Count()) OnGutterClick(this, line);
    }
}

void TExCustomMemo::MouseMove(TShiftState shift, int x, int y)
{
    const THold hold(*this);
    TCustomControl::MouseMove(shift, x, y);
    TPoint cell = CellFromPos(x, y);
    // A word hint belongs to its place: moved elsewhere, the hint goes and is asked again.
    if ((OnHintForWord || OnHintForToken) && Application && Application->HintControl() == this &&
        Application->HintWindow() && Application->HintWindow()->Shown() &&
        Point(cell.X + leftCol_, cell.Y + topLine_) != FHintCell)
        Application->CancelHint();
    cell.X = std::max(0, cell.X);
    cell.Y = std::max(0, cell.Y);
    if (FDragPending) {
        FDragging = true;
        FDragPending = false;
        BeginDrag(false, 2);
    }
    const int line = cell.Y + topLine_;
    // The hand over an address, the control's cursor over other text, the arrow elsewhere.
    TCursor want = FDefaultCursor;
    if (!InRectInclusive(EditorRect(), x, y))
        want = crArrow;
    else if (std::string run; line < lines_->Count() && UrlRunAt(line, cell.X + leftCol_, run))
        want = crHandPoint;
    if (Cursor() != want) TControl::SetCursor(want);
    if ((shift & ssLeft) && FMouseSelecting && !FDragPending && !FDragging) {
        const int sx = selEndX_, sy = selEndY_;
        const TRect r = EditorRect();
        if (x < r.Left) SetLeftCol(0);
        CaretTo(x < r.Left ? 0 : CellFromPos(x, y).X + leftCol_, CellFromPos(x, y).Y + topLine_);
        ExpandSelection();
        if (sx != selEndX_ || sy != selEndY_) Invalidate();
    }
}

void TExCustomMemo::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    const THold hold(*this);
    TCustomControl::MouseUp(button, shift, x, y);
    if (button == mbLeft) ShowCaret(true);
    FMouseSelecting = false;
    if (FDragPending && !FDragging) {
        FDragPending = false;
        ClearSelection();
        SelClickUpdate(x, y, false, shift, button);
        ClearSelection();
    }
    if (!Dragging()) FDragging = false;
}

void TExCustomMemo::WMLButtonDblClk(TWMMouse& m)
{
    const THold hold(*this);
    // Handled here whole: the second press does not place the caret again.
    if (m.XPos() < gutter_->GutterWidth() || !InRectInclusive(EditorRect(), m.XPos(), m.YPos())) return;
    DblClick();
    // The word read in place around the caret.
    const int length = curY_ < lines_->Count() ? lines_->LineLength(curY_) : 0;
    auto at = [this](int i) { return lines_->CharAt(curY_, std::size_t(i)); };
    if (curX_ < length && !IsWordBoundary(at(curX_))) {
        int a = curX_, b = curX_;
        while (a > 0 && !IsWordBoundary(at(a - 1))) --a;
        while (b < length && !IsWordBoundary(at(b))) ++b;
        SetSelection(a, curY_, b, curY_);
        return;
    }
    SelectionChanged();
    Invalidate();
}

void TExCustomMemo::DragOver(TObject* source, int x, int y, TDragState state, bool& accept)
{
    TCustomControl::DragOver(source, x, y, state, accept);
    if (!OnDragOver && source == this) accept = true;
}

void TExCustomMemo::DragDrop(TObject* source, int x, int y)
{
    const THold hold(*this);
    if (source == this || (dynamic_cast<TDragObject*>(source) && static_cast<TDragObject*>(source)->Control == this)) {
        const std::string text = SelText();
        int sx, sy, ex, ey;
        GetSelection(sx, sy, ex, ey);
        TPoint cell = CellFromPos(x, y);
        int dx = cell.X + leftCol_, dy = cell.Y + topLine_;
        const bool copy = GetKeyState(VK_CONTROL) < 0;
        if (!copy) {
            // The drop point moves up with the text taken out before it (in text coordinates,
            // which the rewrap after the delete leaves as they are).
            const TPoint drop = TextPos(dx, dy), start = TextPos(sx, sy), end = TextPos(ex, ey);
            auto before = [](const TPoint& a, const TPoint& b) { return a.Y < b.Y || (a.Y == b.Y && a.X < b.X); };
            TPoint to = drop;
            if (!before(drop, end))
                to = drop.Y == end.Y ? TPoint{start.X + drop.X - end.X, start.Y} : TPoint{drop.X, drop.Y - (end.Y - start.Y)};
            else if (before(start, drop))
                to = start;
            DeleteSelectionInt(false, true);
            const TPoint p = StoredPos(to.X, to.Y);
            dx = p.X;
            dy = p.Y;
        }
        dy = std::clamp(dy, 0, std::max(0, lines_->Count() - 1));
        SetCursor(dx, dy);
        SetSelText(text);
    }
    FDragging = false;
    TCustomControl::DragDrop(source, x, y);
}

void TExCustomMemo::DropText(int x, int y, const std::string& s)
{
    const THold hold(*this);
    const TPoint cell = CellFromPos(x, y);
    SetCursor(cell.X + leftCol_, cell.Y + topLine_);
    SetSelText(s);
}

// ---------------------------------------------------------------- context menu

std::vector<TMemoMenuItem> TExCustomMemo::ContextMenuItems()
{
    const bool sel = HasSelection();
    return {
        {"Undo", 5, CanUndo() && !ReadOnly},
        {"Redo", 6, CanRedo() && !ReadOnly},
        {"-", 0, true},
        {"Copy\tCtrl-C", 1, sel},
        {"Cut\tCtrl-X", 2, sel},
        {"Paste\tCtrl-V", 3, !Clipboard()->AsText().empty() && !ReadOnly},
        {"Delete", 7, sel},
        {"-", 0, true},
        {"Select All\tCtrl-A", 4, true},
    };
}

void TExCustomMemo::WMRButtonUp(TWMMouse& m)
{
    // With a pop-up menu of its own the platform shows that one.
    if (GetPopupMenu(this) || m.XPos() <= gutter_->GutterWidth()) {
        TCustomControl::WMRButtonUp(m);
        return;
    }
    if (CanFocus()) SetFocus();
    TCustomControl::WMRButtonUp(m);
    if (!contextMenu_) contextMenu_ = std::make_unique<TPopupMenu>(nullptr);
    TMenuItem* root = contextMenu_->Items();
    while (root->Count() > 0) delete root->Items(0);
    for (const TMemoMenuItem& it : ContextMenuItems()) {
        auto* item = new TMenuItem(contextMenu_.get());
        item->SetCaption(it.Caption);
        item->SetEnabled(it.Enabled);
        const int id = it.Command;
        if (id) item->OnClick = [this, id](TObject*) { MenuCommand(id); };
        root->Add(item);
    }
    const TCursor keep = Cursor();
    TControl::SetCursor(crDefault);
    contextMenu_->PopupComponent = this;
    const TPoint at = ClientToScreen(m.Pos());
    contextMenu_->Popup(at.X, at.Y);
    TControl::SetCursor(keep);
}

void TExCustomMemo::MenuCommand(int id)
{
    const THold hold(*this);
    // Only copy and select all work in a read-only editor.
    if (ReadOnly && id != 1 && id != 4) return;
    switch (id) {
    case 1: CopyToClipBoard(); break;
    case 2: CutToClipBoard(); break;
    case 3: PasteFromClipBoard(); break;
    case 4: SelectAll(); break;
    case 5: Undo(); break;
    case 6: Redo(); break;
    case 7: DeleteSelection(); break;
    default: break;
    }
}

}  // namespace memo
