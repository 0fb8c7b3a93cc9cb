// Selection, character offsets, caret movement, editing commands, clipboard and keys.
// A map of this file, top to bottom:
// - Helpers: SplitLines (CRLF, CR or LF), TextLength (a line break counts 2).
// - Selection: getting, setting, clearing and expanding it; SelectAll; character offsets and
//   positions (TextFromPos, PosFromText, TextPos, StoredPos); SelStart, SelLength, SelText;
//   deleting and replacing the selected text.
// - Movement: MoveCursor, MovePage, GoHome, GoEnd, with Shift extending the selection.
// - Editing: InsertChar, NewLine, DeleteChar, BackSpace, BackWord, DeleteLine, TabLine;
//   find and replace hand-offs; AddString, InsertString, InsertTemplate, text put or
//   deleted at a position, BlockIndent.
// - Clipboard: copy, cut and paste.
// - Keys: DoCommand (the key table), KeyDown, KeyUp, KeyPress; then RunChecker.
#include <algorithm>
#include <limits>

#include "platform/system/Clipboard.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/AutoCompletion.h"
#include "widgets/memo/MemoMarkers.h"
#include "widgets/memo/MemoSource.h"
#include "widgets/memo/MemoStrings.h"
#include "widgets/memo/UndoList.h"

namespace memo {

using namespace platform;

namespace {

const std::string kCrLf = "\r\n";

// Splits at CRLF, lone CR or lone LF.
std::vector<std::string> SplitLines(const std::string& s)
{
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') {
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            parts.emplace_back();
        } else {
            parts.back().push_back(s[i]);
        }
    }
    return parts;
}

int TextLength(const std::string& s)
{
    // CRLF counts 2 as in offsets; a lone CR or LF also stands for a break of 2.
    int n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
            n += 2;
            ++i;
        } else if (s[i] == '\r' || s[i] == '\n') {
            n += 2;
        } else {
            ++n;
        }
    }
    return n;
}

}  // namespace

// ---------------------------------------------------------------- selection

void TExCustomMemo::GetSelection(int& sx, int& sy, int& ex, int& ey) const
{
    sx = selStartX_;
    sy = selStartY_;
    ex = selEndX_;
    ey = selEndY_;
    if (ey < sy || (ey == sy && ex < sx)) {
        std::swap(sx, ex);
        std::swap(sy, ey);
    }
}

bool TExCustomMemo::HasSelection() const
{
    if (selStartX_ == selEndX_ && selStartY_ == selEndY_) return false;
    int sx, sy, ex, ey;
    GetSelection(sx, sy, ex, ey);
    // Outside the lines: deleting it resets it.
    if (sy < 0 || ey >= lines_->Count()) return true;
    // A column past a row's end is its end. The rows are read as they stand: asking cuts none.
    sx = std::clamp(sx, 0, lines_->StandingLength(sy));
    ex = std::clamp(ex, 0, lines_->StandingLength(ey));
    if (sy == ey) return sx < ex;
    return TextPos(sx, sy) != TextPos(ex, ey);
}

void TExCustomMemo::SetSelection(int sx, int sy, int ex, int ey)
{
    selStartX_ = sx;
    selStartY_ = sy;
    selEndX_ = ex;
    selEndY_ = ey;
    FSelCaretX = curX_;
    FSelCaretY = curY_;
    SelectionChanged();
    Invalidate();
}

void TExCustomMemo::ClearSelection()
{
    const bool had = selStartX_ != selEndX_ || selStartY_ != selEndY_;
    selStartX_ = selEndX_ = FSelCaretX = curX_;
    selStartY_ = selEndY_ = FSelCaretY = curY_;
    if (had) {
        SelectionChanged();
        Invalidate();
    }
}

void TExCustomMemo::ExpandSelection() { SetSelection(selStartX_, selStartY_, curX_, curY_); }

void TExCustomMemo::SelectAll()
{
    selStartX_ = selStartY_ = 0;
    if (lines_->Count() > 0) {
        selEndY_ = lines_->Count() - 1;
        selEndX_ = lines_->LineLength(selEndY_);
    }
    Invalidate();
    SelectionChanged();
}

int TExCustomMemo::TextFromPos(int x, int y) const
{
    int offset = 0;
    const int n = lines_->Count();
    for (int i = 0; i < y && i < n; ++i) offset += lines_->LineLength(i) + (HasContinuation(i) ? 0 : 2);
    if (y >= 0 && y < n) offset += std::min(x, lines_->LineLength(y));
    return offset;
}

TPoint TExCustomMemo::PosFromText(int offset) const
{
    int acc = 0;
    for (int i = 0; i < lines_->Count(); ++i) {
        const int len = lines_->LineLength(i);
        const int end = acc + len + (HasContinuation(i) ? 0 : 2);
        if (end > offset) return {std::min(offset - acc, len), i};
        acc = end;
    }
    return {0, 0};
}

TPoint TExCustomMemo::TextPos(int x, int y) const
{
    if (!lines_->HasWrapped()) return {x, y};
    TPoint p;
    lines_->TextPos(x, y, p.X, p.Y);
    return p;
}

TPoint TExCustomMemo::StoredPos(int col, int paragraph) const
{
    if (!lines_->HasWrapped()) return {col, paragraph};
    TPoint p;
    lines_->StoredPos(col, paragraph, p.X, p.Y);
    return p;
}

int TExCustomMemo::ParagraphLength(int paragraph) const
{
    // The paragraph's last piece: a column past every piece lands in it.
    const TPoint end = StoredPos(std::numeric_limits<int>::max() / 2, paragraph);
    if (end.Y < 0 || end.Y >= lines_->Count()) return 0;
    return TextPos(lines_->LineLength(end.Y), end.Y).X;
}

int TExCustomMemo::ParagraphCount() const { return lines_->UnwrappedBefore(lines_->Count()); }

std::string TExCustomMemo::ParagraphText(int paragraph) const
{
    std::string s;
    for (int y = StoredPos(0, paragraph).Y; y >= 0 && y < lines_->Count(); ++y) {
        s += lines_->Slice(y, 0, std::string::npos);
        if (!HasContinuation(y)) break;
    }
    return s;
}

void TExCustomMemo::InsertBlanksAt(int col, int paragraph, int count)
{
    if (count <= 0) return;
    const THold hold(*this);
    const TPoint caret = TextPos(curX_, curY_), at = StoredPos(col, paragraph);
    if (at.Y < 0 || at.Y >= lines_->Count()) return;
    const int length = lines_->LineLength(at.Y), x = std::min(at.X, length);
    {
        const TFlagFor quiet(FNotify, false);
        lines_->Splice(at.Y, std::size_t(x), 0, std::string(std::size_t(at.X - x + count), ' '));
    }
    LayOutRows(-1, -1);
    // The caret keeps its column in the text.
    const TPoint p = StoredPos(caret.X, caret.Y);
    curX_ = p.X;
    curY_ = p.Y;
}

void TExCustomMemo::PadParagraph(int paragraph, int length)
{
    InsertBlanksAt(ParagraphLength(paragraph), paragraph, length - ParagraphLength(paragraph));
}

void TExCustomMemo::TakeEndBlanks(int paragraph, int count)
{
    if (count <= 0) return;
    const THold hold(*this);
    const TPoint caret = TextPos(curX_, curY_), at = StoredPos(0, paragraph);
    if (at.Y < 0 || at.Y >= lines_->Count()) return;
    TrimParagraphEnd(at.Y, count);
    LayOutRows(-1, -1);
    // The caret keeps its column in the text.
    const TPoint p = StoredPos(caret.X, caret.Y);
    curX_ = p.X;
    curY_ = p.Y;
}

int TExCustomMemo::SelStart()
{
    int sx, sy, ex, ey;
    GetSelection(sx, sy, ex, ey);
    return TextFromPos(sx, sy);
}

void TExCustomMemo::SetSelStart(int v)
{
    const int len = SelLength();
    const TPoint a = PosFromText(v), b = PosFromText(v + len);
    selStartX_ = a.X;
    selStartY_ = a.Y;
    selEndX_ = b.X;
    selEndY_ = b.Y;
    Invalidate();
}

int TExCustomMemo::SelLength() { return TextLength(SelText()); }

void TExCustomMemo::SetSelLength(int n)
{
    const TPoint b = PosFromText(SelStart() + n);
    int sx, sy, ex, ey;
    GetSelection(sx, sy, ex, ey);
    selStartX_ = sx;
    selStartY_ = sy;
    selEndX_ = b.X;
    selEndY_ = b.Y;
    Invalidate();
}

std::string TExCustomMemo::SelText()
{
    // Each line read in place, only as far as the selection goes.
    const THold hold(*this);
    int sx, sy, ex, ey;
    GetSelection(sx, sy, ex, ey);
    if (sx == ex && sy == ey) return {};
    auto part = [this](int y, int from, int to) {
        if (y < 0 || y >= lines_->Count()) return std::string();
        const int length = lines_->LineLength(y);
        from = std::clamp(from, 0, length);
        to = std::clamp(to, from, length);
        return lines_->Slice(y, std::size_t(from), std::size_t(to - from));
    };
    if (sy == ey) return part(sy, sx, ex);
    std::string out = part(sy, sx, std::numeric_limits<int>::max());
    for (int y = sy + 1; y < ey; ++y) {
        if (!Wrapped(y)) out += kCrLf;
        out += part(y, 0, std::numeric_limits<int>::max());
    }
    if (!Wrapped(ey)) out += kCrLf;
    out += part(ey, 0, ex);
    return out;
}

void TExCustomMemo::DeleteSelectionInt(bool repaint, bool replacing)
{
    if (!EditCanModify() || !HasSelection()) return;
    const THold hold(*this);
    int sx, sy, ex, ey;
    GetSelection(sx, sy, ex, ey);
    if (sy < 0 || ey >= lines_->Count()) {
        selStartX_ = selStartY_ = selEndX_ = selEndY_ = 0;
        return;
    }
    const TPoint before = TextPos(curX_, curY_), from = TextPos(sx, sy), to = TextPos(ex, ey);
    const std::string text = SelText();
    int joinedLength = 0;
    {
        const TFlagFor quiet(FNotify, false);
        // The start line keeps its text before the start column and takes the end line's text
        // after the end column, edited in place.
        const int length = lines_->LineLength(sy);
        const int head = std::clamp(sx, 0, length);
        // Inside a wrapped paragraph (not up to its end) the pieces after the first are emptied
        // instead: the rewrap then puts the new pieces in their place in one move of the lines.
        bool emptied = wordWrap_ != wwNone && sy != ey && HasContinuation(ey);
        for (int y = sy + 1; emptied && y <= ey; ++y) emptied = Wrapped(y);
        if (sy == ey) {
            lines_->Splice(sy, std::size_t(head), std::size_t(std::max(0, std::min(ex, length) - head)), {});
        } else if (emptied) {
            lines_->Splice(sy, std::size_t(head), std::size_t(length - head), {});
            for (int y = sy + 1; y < ey; ++y) lines_->Splice(y, 0, std::size_t(lines_->LineLength(y)), {});
            lines_->Splice(ey, 0, std::size_t(std::clamp(ex, 0, lines_->LineLength(ey))), {});
        } else {
            // The end line keeps its text after the end column and joins the start line in place.
            lines_->Splice(ey, 0, std::size_t(std::clamp(ex, 0, lines_->LineLength(ey))), {});
            lines_->Splice(sy, std::size_t(head), std::size_t(length - head), {});
        }
        for (int y = ey; y > sy; --y) ClearLineErrors(y);
        if (!emptied && sy != ey) {
            lines_->DoDelete(sy + 1, ey - sy - 1);
            lines_->JoinNext(sy);
        }
        // The joined line is the paragraph: its trailing blanks go, wherever its end lies.
        if (TrimTrailingSpaces) {
            const int length = ParagraphLength(from.Y);
            if (TrimParagraphEnd(StoredPos(0, from.Y).Y) > 0) joinedLength = length;
        }
    }
    // The caret goes where the selection began in the text; past the end the trim cut off only
    // when text replaces the selection (it pads up to there), else at that end.
    const TPoint at = StoredPos(replacing ? from.X : std::min(from.X, ParagraphLength(from.Y)), from.Y);
    curX_ = at.X;
    curY_ = at.Y;
    ClearSelection();
    SelectionChanged();
    if (repaint) Invalidate();
    LayOutRows(-1, -1);
    LinesChanged();
    // Recorded where the text ends at most: a redo that put the caret past a trimmed end would
    // pad the line with blanks the edit never held (the insert that follows pads on its own).
    TPoint after = TextPos(curX_, curY_);
    after.X = std::min(after.X, ParagraphLength(after.Y));
    auto entry = std::make_unique<TDeleteBufUndo>(before.X, before.Y, after.X, after.Y, text, from.X, from.Y, to.X, to.Y);
    entry->FJoinedLength = joinedLength;
    RecordUndo(std::move(entry));
    ClearSelection();
    ClearLineErrors(curY_);
    MakeVisible();
}

void TExCustomMemo::InsertNoUndo(const std::string& s)
{
    // Inserts s at the caret, into the line in place; the caret ends after it.
    if (lines_->Count() == 0) lines_->DoAdd("");
    const int length = lines_->LineLength(curY_);
    const std::string pad(std::size_t(std::max(0, curX_ - length)), ' ');
    const std::size_t at = std::size_t(std::min(curX_, length));
    const std::vector<std::string> parts = SplitLines(s);
    const TFlagFor quiet(FNotify, false);
    // The caret goes after the text as the store holds it (a tab there is blanks).
    if (parts.size() == 1) {
        lines_->Splice(curY_, at, 0, pad + parts[0]);
        curX_ = int(at) + lines_->LineLength(curY_) - length;
    } else {
        // The rest of the line moves down in place, after the last part.
        const int after = length - int(at);
        lines_->SplitLine(curY_, at);
        lines_->Splice(curY_, at, 0, pad + parts[0]);
        for (std::size_t i = 1; i + 1 < parts.size(); ++i) lines_->DoInsert(curY_ + int(i), parts[i]);
        curY_ += int(parts.size()) - 1;
        lines_->Splice(curY_, 0, 0, parts.back());
        curX_ = lines_->LineLength(curY_) - after;
    }
}

void TExCustomMemo::SetSelText(const std::string& s)
{
    if (!EditCanModify()) return;
    const THold hold(*this);
    DeleteSelectionInt(false, true);
    // Where the text goes and where it ends, in text coordinates, which the rewrap keeps: the
    // end and the text recorded are what the store holds after the insert.
    const TPoint a = TextPos(curX_, curY_);
    const bool multi = SplitLines(s).size() > 1;
    InsertNoUndo(s);
    const TPoint b = TextPos(curX_, curY_);
    LayOutRows(-1, -1);
    RecordUndo(std::make_unique<TPasteUndo>(a.X, a.Y, b.X, b.Y, lines_->ExpandTabs(s)));
    if (wordWrap_ != wwNone) {
        // The inserted text of one line becomes the selection.
        const TPoint pa = StoredPos(a.X, a.Y), pb = StoredPos(b.X, b.Y);
        curX_ = pb.X;
        curY_ = pb.Y;
        leftCol_ = 0;
        if (!multi) {
            selStartX_ = pa.X;
            selStartY_ = pa.Y;
            selEndX_ = pb.X;
            selEndY_ = pb.Y;
        } else {
            ClearSelection();
        }
    } else {
        ClearSelection();
    }
    LinesChanged();
    MakeVisible();
    Invalidate();
}

// ---------------------------------------------------------------- movement

bool TExCustomMemo::NoteShift(TShiftState shift) const
{
    return (shift & ssShift) && curX_ == FSelCaretX && curY_ == FSelCaretY;
}

void TExCustomMemo::FinishMove(bool extend)
{
    if (extend)
        ExpandSelection();
    else
        ClearSelection();
}

void TExCustomMemo::MoveCursor(int dx, int dy, TShiftState shift)
{
    const THold hold(*this);
    const bool extend = NoteShift(shift);
    if (!(shift & ssCtrl)) {
        if (dy) LayOutRowsTo(curY_ + dy);
        if (dy) SetCurY(curY_ + dy);
        if (dx) StepColumn(dx);
    } else if (dx > 0) {
        // The line read in place, its trailing blanks left out unless a continuation follows.
        const int length = TrimmedLength(curY_);
        auto at = [this](int i) { return lines_->CharAt(curY_, std::size_t(i)); };
        int x = curX_ + 1;
        while (x < length && (!IsDelimiter(at(x - 1)) || at(x) == ' ')) ++x;
        if (x > length && curY_ + 1 < lines_->Count()) {
            CaretTo(0, curY_ + 1);
        } else {
            SetCurX(x);
        }
    } else if (dx < 0) {
        SetCurX(curX_ - 1);
        const int length = TrimmedLength(curY_);
        auto at = [this](int i) { return lines_->CharAt(curY_, std::size_t(i)); };
        int x = curX_;
        while (x > 0 && x <= length && !(IsDelimiter(at(x - 1)) && (x == length || at(x) != ' '))) --x;
        SetCurX(x);
    }
    FinishMove(extend);
}

void TExCustomMemo::MovePage(int direction, TShiftState shift)
{
    const THold hold(*this);
    if (FCharHeight == 0) return;
    const bool extend = NoteShift(shift);
    const TRect r = EditorRect();
    const int rows = r.Height() / FCharHeight - 1;
    LayOutRowsTo((shift & ssCtrl) && direction > 0 ? lines_->Count() - 1 : curY_ + direction * rows);
    // With Ctrl, to the text's start or end; the line a page away is passed, not padded.
    if (!(shift & ssCtrl))
        CaretTo(curX_, curY_ + direction * rows);
    else if (direction <= 0)
        CaretTo(0, 0);
    else
        CaretTo(lines_->Count() > 0 ? lines_->LineLength(lines_->Count() - 1) : 0, lines_->Count() - 1);
    FinishMove(extend);
}

void TExCustomMemo::GoHome(TShiftState shift)
{
    const THold hold(*this);
    if (shift & ssCtrl) CaretTo(0, 0);
    const bool extend = NoteShift(shift);
    if (EnhancedHomeKey && curX_ > 0) {
        const std::string& line = LineText(curY_);
        int p = curX_ - 1;
        auto at = [&](int i) { return i >= 0 && i < int(line.size()) ? line[std::size_t(i)] : ' '; };
        while (p >= 1 && !(at(p - 1) == ' ' && at(p) != ' ')) --p;
        SetCurX(p);
        if (curX_ < leftCol_) SetLeftCol(curX_);
    } else {
        SetCurX(0);
        SetLeftCol(0);
    }
    FinishMove(extend);
}

void TExCustomMemo::GoEnd(TShiftState shift)
{
    const THold hold(*this);
    if ((shift & ssCtrl) && lines_->Count() > 0) {
        LayOutRowsTo(lines_->Count() - 1);
        CaretTo(lines_->LineLength(lines_->Count() - 1), lines_->Count() - 1);
    }
    const bool extend = NoteShift(shift);
    // The end of the caret's row, its end blanks ignored; on a paragraph's last row that holds
    // only blanks (the end blanks cut onto rows of their own), in the row above that they follow.
    int y = curY_, x = TrimmedLength(y);
    while (x == 0 && y > 0 && y < lines_->Count() && Wrapped(y) && !HasContinuation(curY_)) {
        x = lines_->LineLength(--y);
        while (x > 0 && lines_->CharAt(y, std::size_t(x - 1)) == ' ') --x;
    }
    CaretTo(x, y);
    FinishMove(extend);
}

// ---------------------------------------------------------------- editing

std::string TExCustomMemo::IndentCurrLine() const
{
    if (!AutoIndent) return {};
    // The blanks that begin the caret's paragraph, up to the caret's column in it.
    // The paragraph's first row: a long run of continuations is passed by blocks.
    const int y = curY_ > 0 && Wrapped(curY_) ? lines_->ParagraphFirst(curY_) : curY_;
    const int col = y == curY_ ? curX_ : TextPos(curX_, curY_).X;
    // Through the paragraph's rows while they hold blanks only.
    int n = 0;
    for (int row = y, x = 0; n < col && row < lines_->Count() && (row == y || Wrapped(row));) {
        if (x == lines_->LineLength(row)) {
            ++row;
            x = 0;
        } else if (lines_->CharAt(row, std::size_t(x)) == ' ') {
            ++n;
            ++x;
        } else {
            break;
        }
    }
    return std::string(std::size_t(n), ' ');
}

void TExCustomMemo::InsertChar(char ch)
{
    const THold hold(*this);
    if (lines_->Count() == 0) lines_->DoAdd("");
    const TPoint before = TextPos(curX_, curY_);
    TPoint at = before;  // where the text goes in
    std::string text;
    const bool overwrite = FOverwrite && !undo_->Performing();
    // Overwrite counts columns in the paragraph: its rows may go on in continuations.
    auto paragraphLength = [this, &before] {
        const int length = lines_->LineLength(curY_);
        return HasContinuation(curY_) || Wrapped(curY_) ? ParagraphLength(before.Y) : length;
    };
    if (ch != '\t') {
        text = std::string(1, ch);
    } else if (!overwrite) {
        text = std::string(std::size_t(tabSize_), ' ');
    } else {
        const int target = before.X + tabSize_;
        const int end = curX_ + tabSize_ < lines_->LineLength(curY_) ? target + 1 : paragraphLength();
        if (target < end) {
            // Over the text the caret moves a tab on, perhaps into a later row. Nothing goes in;
            // the entry holds the move, and what is typed on from there merges into it.
            KeyCaretTo(target, before.Y);
            const TPoint after = TextPos(curX_, curY_);
            auto entry = std::make_unique<TInsertCharUndo>(before.X, before.Y, after.X, after.Y, std::string());
            entry->FAtX = after.X;
            entry->FAtY = after.Y;
            RecordUndo(std::move(entry));
            return;
        }
        // Past the paragraph's end the tab pads it: the blanks go in (and are recorded) there.
        const TPoint p = StoredPos(end, before.Y);
        curX_ = p.X;
        curY_ = p.Y;
        text = std::string(std::size_t(std::max(0, target - end)), ' ');
        at = TextPos(curX_, curY_);
    }
    const int length = lines_->LineLength(curY_);
    // The line is edited in place: past its end the gap is filled with blanks first.
    const std::string pad(std::size_t(std::max(0, curX_ - length)), ' ');
    const bool replace = overwrite && ch != '\t' && curX_ < length;
    char replaced = replace ? lines_->CharAt(curY_, std::size_t(curX_)) : 0;
    {
        const TFlagFor quiet(FNotify, false);
        // At the end of a row that a continuation follows, the character typed over is the
        // first of the rows after it.
        if (overwrite && ch != '\t' && !replace && HasContinuation(curY_)) {
            const TPoint next = StoredPos(at.X, at.Y);
            if (next.Y > curY_ && next.Y < lines_->Count() && next.X < lines_->LineLength(next.Y)) {
                replaced = lines_->CharAt(next.Y, std::size_t(next.X));
                lines_->Splice(next.Y, std::size_t(next.X), 1, {});
            }
        }
        lines_->Splice(curY_, std::size_t(std::min(curX_, length)), replace ? 1 : 0, pad + text);
    }
    if (wordWrap_ != wwNone) {
        curX_ += int(text.size());
        LayOutRows(-1, -1);
        leftCol_ = 0;
        MakeVisible();
        if (caretShown_) ShowCaret(true);
    } else {
        SetCurX(curX_ + int(text.size()));
    }
    ClearSelection();
    const TPoint after = TextPos(curX_, curY_);
    auto entry = std::make_unique<TInsertCharUndo>(before.X, before.Y, after.X, after.Y, text);
    // What was typed over comes back with the undo.
    if (replaced != 0) entry->FReplaced = std::string(1, replaced);
    if (at != before) {
        entry->FAtX = at.X;
        entry->FAtY = at.Y;
    }
    RecordUndo(std::move(entry));
}

void TExCustomMemo::NewLine()
{
    if (!EditCanModify()) return;
    const THold hold(*this);
    if (lines_->Count() == 0) lines_->DoAdd("");
    if (curY_ >= lines_->Count()) curY_ = lines_->Count() - 1;
    const TPoint before = TextPos(curX_, curY_);
    int trimmed = 0;
    std::size_t endBlanks = 0, leadBlanks = 0;
    std::string indent;
    {
        const TFlagFor quiet(FNotify, false);
        indent = IndentCurrLine();
        // At a continuation's start the line breaks at the end of the piece before.
        if (curX_ == 0 && curY_ > 0 && Wrapped(curY_)) curX_ = lines_->LineLength(--curY_);
        const std::size_t length = std::size_t(lines_->LineLength(curY_));
        const std::size_t cut = std::min(std::size_t(curX_), length);
        // The part moved down, read at its ends only: it moves in place.
        auto blank = [this](std::size_t x) {
            const char c = lines_->CharAt(curY_, x);
            return c == ' ' || c == '\t';
        };
        // Blanks at a piece's end are inside the paragraph when a continuation follows.
        const bool continued = HasContinuation(curY_);
        if (!continued)
            while (endBlanks < length - cut && blank(length - 1 - endBlanks)) ++endBlanks;
        const std::size_t kept = length - cut - endBlanks;
        std::size_t pieceBlanks = 0;
        if (AutoIndent) {
            while (pieceBlanks < kept && lines_->CharAt(curY_, cut + pieceBlanks) == ' ') ++pieceBlanks;
            leadBlanks = pieceBlanks;
            // Nothing but blanks left of the piece: those that begin its continuations go too.
            for (int k = curY_ + 1; pieceBlanks == kept && continued && k < lines_->Count() && Wrapped(k); ++k) {
                const std::size_t n = std::size_t(lines_->LineLength(k));
                std::size_t b = 0;
                while (b < n && lines_->CharAt(k, b) == ' ') ++b;
                if (b > 0) lines_->Splice(k, 0, b, {});
                leadBlanks += b;
                if (b < n) break;
            }
        }
        // The line is cut in place; the part left behind loses its trailing blanks, as any line
        // the caret leaves does, also those that end the pieces before it (its continuations go
        // with the part moved down).
        lines_->SplitLine(curY_, cut);
        if (endBlanks > 0) lines_->Splice(curY_ + 1, kept, endBlanks, {});
        lines_->Splice(curY_ + 1, 0, pieceBlanks, indent);
        trimmed = TrimParagraphEnd(curY_);
        // The part moved down ends its paragraph in its last continuation: blanks there go too,
        // but not the indentation it starts with, as when the line has no continuation.
        if (continued) {
            const int moved = ParagraphLength(TextPos(0, curY_ + 1).Y) - int(indent.size());
            endBlanks += std::size_t(TrimParagraphEnd(curY_ + 1, std::max(0, moved)));
        }
        curY_ += 1;
        curX_ = int(indent.size());
        ClearSelection();
    }
    // The new paragraph is laid out at once (its first row was cut where the caret stood).
    LayOutRows(-1, -1);
    const TPoint after = TextPos(curX_, curY_);
    auto entry = std::make_unique<TInsertCharUndo>(before.X, before.Y, after.X, after.Y, "\r" + indent);
    entry->FTrimmed = trimmed;
    entry->FLeadBlanks = int(leadBlanks);
    entry->FTrimmedEnd = int(endBlanks);
    RecordUndo(std::move(entry));
    LinesChanged();
    MakeVisible();
    if (caretShown_) ShowCaret(true);
    HintAfterCaretMove();  // the caret is on another line
}

void TExCustomMemo::DeleteChar(int x, int y) { DeleteCharAt(x, y, 0); }

void TExCustomMemo::DeleteCharAt(int x, int y, int leftBlanks)
{
    if (!EditCanModify()) return;
    const THold hold(*this);
    const bool atCaret = x < 0;
    const TPoint before = atCaret ? TextPos(curX_, curY_) : TextPos(x, y);
    ClearSelection();
    if (curY_ >= lines_->Count()) return;
    // The line is read in place: its length and the one character that goes.
    const int length = lines_->LineLength(curY_);
    std::string text;
    {
        const TFlagFor quiet(FNotify, false);
        if (curX_ < length) {
            text = std::string(1, lines_->CharAt(curY_, std::size_t(curX_)));
            lines_->Splice(curY_, std::size_t(curX_), 1, {});
        } else if (curY_ + 1 < lines_->Count()) {
            if (HasContinuation(curY_)) {
                // No line break of its own: the first character of the continuation goes.
                if (lines_->LineLength(curY_ + 1) == 0) return;
                text = std::string(1, lines_->CharAt(curY_ + 1, 0));
                lines_->Splice(curY_ + 1, 0, 1, {});
            } else {
                text.assign(1, '\r');
                lines_->JoinNext(curY_, std::size_t(std::max(0, curX_ - length)));
            }
        } else {
            return;
        }
    }
    LayOutRows(-1, -1);
    LinesChanged();
    const TPoint after = TextPos(curX_, curY_);
    auto entry = std::make_unique<TDeleteCharUndo>(before.X, before.Y, after.X, after.Y, text, !atCaret);
    if (text == "\r") entry->FLeftBlanks = leftBlanks;
    RecordUndo(std::move(entry));
}

void TExCustomMemo::BackSpace()
{
    if (!EditCanModify()) return;
    const THold hold(*this);
    const TPoint at = TextPos(curX_, curY_);
    if (SmartTabs && lines_->Count() > 0 && at.X > 0) {
        // Columns in the paragraph, whose rows may go on in continuations.
        const std::string line = ParagraphText(at.Y);
        bool blanks = true;
        for (int i = 0; i < at.X && i < int(line.size()); ++i)
            if (line[std::size_t(i)] != ' ') blanks = false;
        if (blanks) {
            const int target = std::max(0, SmartTarget(false));
            if (target < at.X) {
                const int taken = std::max(0, std::min(at.X, int(line.size())) - target);
                DeleteTextAt(target, at.Y, taken);
                KeyCaretTo(target, at.Y);
                const TPoint after = TextPos(curX_, curY_);
                auto entry = std::make_unique<TInsertCharUndo>(at.X, at.Y, after.X, after.Y, "");
                entry->FBlanksTaken = taken;
                RecordUndo(std::move(entry));
                LinesChanged();
                return;
            }
        }
    }
    const int bx = curX_, by = curY_;
    int leftBlanks = 0;
    if (curX_ == 0 && curY_ > 0 && Wrapped(curY_)) {
        // At the start of a continuation: the last character of the piece before goes.
        CaretTo(std::max(0, lines_->LineLength(curY_ - 1) - 1), curY_ - 1);
        ClearSelection();
    } else {
        // From a paragraph's start the caret goes to the end of the one above, and the blanks
        // at the end of the one it left go: this edit took them, so its undo gives them back.
        const bool joins = curX_ == 0 && curY_ > 0;
        const int length = joins ? ParagraphLength(at.Y) : 0;
        MoveCursor(-1, 0, 0);
        if (joins && curY_ != by) {
            leftBlanks = length - ParagraphLength(at.Y);
            undo_->NoteEndBlanks(at.Y, -leftBlanks);  // not noted on the entry before
        }
    }
    if (curX_ == bx && curY_ == by) return;
    DeleteCharAt(bx, by, leftBlanks);
}

void TExCustomMemo::BackWord()
{
    const THold hold(*this);
    // By columns in the paragraph: a row's start inside it is no word's start.
    auto leftOf = [this](const TPoint& t) -> char {
        if (t.X <= 0) return 0;
        const TPoint p = StoredPos(t.X - 1, t.Y);
        return p.Y >= 0 && p.Y < lines_->Count() && p.X < lines_->LineLength(p.Y) ? lines_->CharAt(p.Y, std::size_t(p.X)) : 0;
    };
    for (;;) {
        const int bx = curX_, by = curY_;
        const char left = leftOf(TextPos(curX_, curY_));
        BackSpace();
        const TPoint now = TextPos(curX_, curY_);
        if ((curX_ == bx && curY_ == by) || left == ' ' || now.X == 0) break;
        if (leftOf(now) == ' ') break;
    }
}

void TExCustomMemo::DeleteLine()
{
    if (!EditCanModify()) return;
    if (lines_->Count() == 0) return;
    const THold hold(*this);
    ClearLineErrors(curY_);
    const TPoint before = TextPos(curX_, curY_), start = TextPos(0, curY_);
    // The row goes: a line of its own, or a piece of a paragraph, whose other pieces stay.
    const bool whole = !Wrapped(curY_) && !HasContinuation(curY_);
    // Joins may have left several markers on the line: all go with it.
    while (whole && markerList_->Markers().MarkerAtLine(before.Y)) markerList_->Markers().RemoveMarker(before.Y);
    // A whole line is held as it is stored (a long one's parts shared), a piece as its text.
    const TExMemoStrings::THeldText held = whole ? lines_->TakeHeld(curY_) : TExMemoStrings::THeldText();
    const std::string text = whole ? std::string() : LineText(curY_);
    const bool only = lines_->Count() == 1;
    curX_ = 0;
    {
        const TFlagFor quiet(FNotify, false);
        if (lines_->Count() == 1) {
            lines_->DoPut(0, "");
        } else if (curY_ == lines_->Count() - 1) {
            curY_ -= 1;
            lines_->DoDelete(curY_ + 1);
        } else {
            // A paragraph's first piece: the next one moves into its row, which keeps the
            // paragraph (and what is held on it).
            if (!Wrapped(curY_) && Wrapped(curY_ + 1)) {
                lines_->DoPut(curY_, lines_->Get(curY_ + 1));
                lines_->DoDelete(curY_ + 1);
            } else {
                lines_->DoDelete(curY_);
            }
        }
    }
    ClearSelection();
    LayOutRows(-1, -1);
    LinesChanged();
    const TPoint after = TextPos(curX_, curY_);
    auto entry = std::make_unique<TDeleteLineUndo>(before.X, before.Y, after.X, after.Y, text);
    entry->FLine = held;
    entry->FPieceAt = whole ? -1 : start.X;
    entry->FOnlyLine = only;
    RecordUndo(std::move(entry));
    MakeVisible();
}

void TExCustomMemo::CaretToText(int col, int paragraph)
{
    const TPoint p = StoredPos(col, paragraph);
    CaretTo(p.X, p.Y);
}

void TExCustomMemo::KeyCaretTo(int col, int paragraph)
{
    CaretToText(col, paragraph);
    ClearSelection();
}

void TExCustomMemo::DeleteTextAt(int col, int paragraph, int count)
{
    // One character at a time: the characters may lie in several rows of the paragraph.
    for (int k = 0; k < count; ++k) {
        TPoint p = StoredPos(col, paragraph);
        // Past a piece's end (one emptied before) the character is the next piece's first.
        while (p.Y >= 0 && p.Y < lines_->Count() && p.X >= lines_->LineLength(p.Y) && HasContinuation(p.Y)) p = {0, p.Y + 1};
        if (p.Y < 0 || p.Y >= lines_->Count() || p.X >= lines_->LineLength(p.Y)) break;
        const TFlagFor quiet(FNotify, false);
        lines_->Splice(p.Y, std::size_t(p.X), 1, {});
    }
}

int TExCustomMemo::SmartTarget(bool forTab) const
{
    // In text coordinates: the caret's column in its paragraph, the paragraphs above.
    const TPoint caret = TextPos(curX_, curY_);
    const int curX_ = caret.X;
    if (caret.Y < 2) return forTab ? -1 : curX_ - 1;
    for (int y = caret.Y - 1; y >= 0; --y) {
        const std::string s = ParagraphText(y);
        if (forTab) {
            if (int(s.size()) < curX_ + 1) continue;
            int i = curX_;
            while (i < int(s.size()) && s[std::size_t(i)] != ' ') ++i;
            while (i < int(s.size()) && s[std::size_t(i)] == ' ') ++i;
            if (i < int(s.size())) return i;
        } else {
            int i = std::min(curX_ - 2, int(s.size()) - 1);
            while (i >= 0 && s[std::size_t(i)] == ' ') --i;
            if (i < 0) continue;
            while (i > 0 && s[std::size_t(i - 1)] != ' ') --i;
            return i;
        }
    }
    return forTab ? -1 : curX_ - 1;
}

void TExCustomMemo::TabLine(TShiftState shift)
{
    const THold hold(*this);
    if (!EditCanModify()) return;
    if (SmartTabs && lines_->Count() > 0) {
        const int target = SmartTarget(true);
        const TPoint before = TextPos(curX_, curY_);
        if (target > before.X) {
            // The blanks go in at the caret (a gap past the row's end filled first), and the
            // paragraph's end loses its blanks.
            const std::string blanks(std::size_t(target - before.X), ' ');
            int trimmed = 0;
            {
                const TFlagFor quiet(FNotify, false);
                const int length = lines_->LineLength(curY_);
                lines_->Splice(curY_, std::size_t(std::min(curX_, length)),
                               0, std::string(std::size_t(std::max(0, curX_ - length)), ' ') + blanks);
                trimmed = TrimParagraphEnd(curY_);
            }
            LayOutRows(-1, -1);
            // The trim, and a pad of the caret past the trimmed end, come after the entry's
            // edit: undo gives them back first, redo takes them again.
            RecordUndo(std::make_unique<TInsertCharUndo>(before.X, before.Y, target, before.Y, blanks));
            undo_->NoteEndBlanks(before.Y, trimmed);
            KeyCaretTo(target, before.Y);
        } else {
            InsertChar('\t');
            LineRefresh();
        }
        LinesChanged();
        return;
    }
    if (shift & ssCtrl) return;
    if (shift & ssShift) {
        SetCurX(std::max(0, curX_ - tabSize_));
        ClearSelection();
        return;
    }
    InsertChar('\t');
    LineRefresh();
}

void TExCustomMemo::LineRefresh() { Invalidate(); }

void TExCustomMemo::DoFind()
{
    if (OnFind) OnFind(this);
}

void TExCustomMemo::DoReplace()
{
    if (OnReplace) OnReplace(this);
}

int TExCustomMemo::AddString(const std::string& s)
{
    const THold hold(*this);
    if (lines_->Count() == 0) lines_->DoAdd("");
    MovePage(1, ssCtrl);
    if (FCharHeight == 0) CaretTo(lines_->LineLength(lines_->Count() - 1), lines_->Count() - 1);
    if (!(lines_->Count() == 1 && lines_->LineLength(0) == 0)) {
        lines_->DoAdd("");
        curY_ = lines_->Count() - 1;
        curX_ = 0;
        ClearSelection();
    }
    SetSelText(s);
    return lines_->Count() - 1;
}

void TExCustomMemo::InsertString(int line, const std::string& s)
{
    const THold hold(*this);
    CaretTo(0, line);
    ClearSelection();
    const bool single = lines_->Count() == 1 && lines_->LineLength(0) == 0;
    SetSelText(single ? s : s + kCrLf);
}

void TExCustomMemo::InsertTemplate(const std::string& s)
{
    const THold hold(*this);
    const std::string indent = IndentCurrLine();
    std::string out;
    int line = curY_, col = curX_, targetX = -1, targetY = -1;
    bool bel = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\r') {
            out += "\r\n";
            ++line;
            col = int(indent.size());
            if (i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
            out += indent;
        } else if (c == 7 && !bel) {
            bel = true;
            targetX = col;
            targetY = line;
        } else if (static_cast<unsigned char>(c) >= 32) {
            out.push_back(c);
            ++col;
        }
    }
    SetSelText(out);
    if (targetY >= 0) SetCursor(targetX, targetY);
    if (CanFocus()) SetFocus();
}

void TExCustomMemo::ReplaceInLine(int y, int x, std::size_t count, const std::string& s)
{
    const TFlagFor quiet(FNotify, false);
    lines_->Splice(y, std::size_t(x), count, s);
}

void TExCustomMemo::InsertTextAtXY(const std::string& s, int x, int y)
{
    const THold hold(*this);
    if (y < 0 || y >= lines_->Count()) return;
    x = std::max(0, x);
    const int length = lines_->LineLength(y);
    const std::string pad(std::size_t(std::max(0, x - length)), ' ');
    lines_->Splice(y, std::size_t(std::min(x, length)), 0, pad + s);
}

void TExCustomMemo::DeleteTextAtXY(int x, int y, int count)
{
    const THold hold(*this);
    if (y < 0 || y >= lines_->Count() || x < 0 || count <= 0) return;
    if (x >= lines_->LineLength(y)) return;
    lines_->Splice(y, std::size_t(x), std::size_t(count), {});
}

void TExCustomMemo::BlockIndent(int from, int to, int amount)
{
    if (from > to) std::swap(from, to);
    const THold hold(*this);
    {
        const TFlagFor quiet(FNotify, false);
        // Each line is edited in place at its start.
        for (int y = std::max(0, from); y <= to && y < lines_->Count(); ++y) {
            if (amount > 0) {
                lines_->Splice(y, 0, 0, std::string(std::size_t(amount), ' '));
            } else {
                const std::size_t length = std::size_t(lines_->LineLength(y));
                std::size_t k = 0;
                while (k < length && int(k) < -amount && lines_->CharAt(y, k) == ' ') ++k;
                lines_->Splice(y, 0, k, {});
            }
        }
    }
    LayOutRows(-1, -1);
    LinesChanged();
    Invalidate();
}

// ---------------------------------------------------------------- clipboard

void TExCustomMemo::CopyToClipBoard()
{
    const std::string s = SelText();
    if (!s.empty()) Clipboard()->SetAsText(s);
}

void TExCustomMemo::CutToClipBoard()
{
    const THold hold(*this);
    if (ReadOnly || !EditCanModify()) return;
    CopyToClipBoard();
    DeleteSelectionInt(true);
}

void TExCustomMemo::PasteFromClipBoard()
{
    const THold hold(*this);
    if (ReadOnly || !EditCanModify()) return;
    std::string text = Clipboard()->AsText();
    if (text.empty()) return;
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    const std::vector<std::string> parts = SplitLines(text);
    std::string norm;
    for (std::size_t i = 0; i < parts.size(); ++i) norm += (i ? kCrLf : std::string()) + parts[i];
    int sx, sy, ex, ey;
    GetSelection(sx, sy, ex, ey);
    const TPoint start = HasSelection() ? TextPos(sx, sy) : TextPos(curX_, curY_);
    SetSelText(norm);
    if (wordWrap_ != wwNone) {
        // The caret goes back to where the paste began: it leaves the line of the pasted
        // text's end, whose trailing blanks go as when any caret move leaves a line.
        const TPoint p = StoredPos(start.X, start.Y);
        CaretTo(p.X, p.Y);
        leftCol_ = 0;
        ClearSelection();
        MakeVisible();
    } else {
        ClearSelection();
        Invalidate();
    }
    if (caretShown_) ShowCaret(true);
}

// ---------------------------------------------------------------- keys

void TExCustomMemo::DoCommand(Word key, TShiftState shift)
{
    const THold hold(*this);
    const bool ctrl = shift & ssCtrl, sh = shift & ssShift;
    switch (key) {
    case 3: CopyToClipBoard(); return;
    case VK_ESCAPE: return;
    case VK_PRIOR: MovePage(-1, shift); return;
    case VK_NEXT: MovePage(1, shift); return;
    case VK_END:
    case VK_HOME:
        if (lines_->Count() == 0) {
            curX_ = 0;
            return;
        }
        if (key == VK_END)
            GoEnd(shift);
        else
            GoHome(shift);
        if (ctrl && sh) SelectAll();
        return;
    case VK_INSERT:
        if (ctrl) {
            CopyToClipBoard();
            return;
        }
        break;
    default: break;
    }
    if (ReadOnly) return;
    switch (key) {
    case 1: SelectAll(); return;
    case VK_BACK:
        if (ctrl) {
            if (lines_->Count() > 0 && EditCanModify()) BackWord();
        } else if (DelErase && HasSelection()) {
            DeleteSelectionInt(true);
        } else if (lines_->Count() > 0 && EditCanModify()) {
            BackSpace();
        }
        return;
    case VK_TAB: TabLine(shift); return;
    case VK_RETURN: NewLine(); return;
    case 22: PasteFromClipBoard(); return;
    case 24: CutToClipBoard(); return;
    case 25: DeleteLine(); return;
    case VK_INSERT:
        if (sh) {
            PasteFromClipBoard();
        } else {
            bool allow = true;
            if (OnOverwriteToggle) OnOverwriteToggle(this, allow);
            if (allow) FOverwrite = !FOverwrite;
        }
        return;
    case VK_DELETE:
        if (sh) {
            if (lines_->Count() > 0) CutToClipBoard();
        } else if (DelErase && HasSelection()) {
            DeleteSelectionInt(true);
        } else if (lines_->Count() > 0) {
            DeleteChar(-1, 0);
        }
        return;
    default: return;
    }
}

void TExCustomMemo::KeyDown(Word& key, TShiftState shift)
{
    const THold hold(*this);
    if (OnKeyDown) OnKeyDown(this, key, shift);
    if (key == 0) return;
    StopCompletionTimer();
    lastKeyCtrl_ = shift & ssCtrl;
    // The caret stays solid while keys are typed: moving it restarts its blink. The
    // desktop's blink time is never changed.
    switch (key) {
    case VK_BACK:
        if (shift & ssAlt) {
            if (shift & ssShift)
                Redo();
            else
                Undo();
        } else {
            DoCommand(key, shift);
        }
        break;
    case VK_TAB:
    case VK_ESCAPE:
    case VK_END:
    case VK_HOME:
    case VK_DELETE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_INSERT: DoCommand(key, shift); break;
    case VK_LEFT: MoveCursor(-1, 0, shift); break;
    case VK_UP: MoveCursor(0, -1, shift); break;
    case VK_RIGHT: MoveCursor(1, 0, shift); break;
    case VK_DOWN: MoveCursor(0, 1, shift); break;
    case VK_SPACE:
        if ((shift & ssCtrl) && (shift & ssShift)) {
            if (autoHintParameters_ != hpNone) PrepareShowHint();
        } else if ((shift & ssCtrl) && autoCompletion_->Active) {
            ShowForm();
            swallowSpace_ = CompletionVisible();
        }
        break;
    case 'F':
        if (shift & ssCtrl) DoFind();
        break;
    case 'H':
        if (shift & ssCtrl) DoReplace();
        break;
    default: break;
    }
    if (caretShown_) ShowCaret(true);
}

void TExCustomMemo::KeyUp(Word& key, TShiftState shift)
{
    TCustomControl::KeyUp(key, shift);
    // A Ctrl+Space that brings no blank (X11 sends none) must not eat the next one typed.
    if (key == VK_SPACE) swallowSpace_ = false;
    if (!hiddenCaret_) ShowCaret(true);
}

void TExCustomMemo::KeyPress(char& key)
{
    const THold hold(*this);
    if (OnKeyPress) OnKeyPress(this, key);
    if (key == 3) {
        CopyToClipBoard();
        return;
    }
    if (ReadOnly || !EditCanModify()) return;
    if (swallowSpace_ && key == ' ') {
        swallowSpace_ = false;
        return;
    }
    swallowSpace_ = false;
    const unsigned char k = static_cast<unsigned char>(key);
    if (checker_ && (key == '\t' || key == '\r' || key == ' ')) RunChecker(key);
    if ((key == '\t' || key == '\r' || key == ' ') && (OnWordComplete || (autoCorrect_.Active && !autoCorrect_.OldValue.empty()))) {
        int start = 0;
        const std::string word = WordAtCursorPos(start);
        std::string repl = word;
        if (!word.empty()) {
            for (std::size_t i = 0; i < autoCorrect_.OldValue.size(); ++i)
                if (autoCorrect_.OldValue[i] == word && i < autoCorrect_.NewValue.size()) {
                    repl = autoCorrect_.NewValue[i];
                    break;
                }
            if (OnWordComplete) OnWordComplete(this, word, repl);
            if (repl != word) {
                const int from = curX_ - int(word.size());
                if (from >= 0) {
                    ReplaceInLine(curY_, from, word.size(), repl);
                    SetCurX(curX_ + int(repl.size()) - int(word.size()));
                }
            }
        }
    }
    if ((k >= 32 && k <= 126) || k >= 128) {
        if (DelErase && HasSelection()) DeleteSelectionInt(false, true);
        InsertChar(key);
        Invalidate();
        if (OnChange) OnChange(this);
        if (key == '(' || key == '.') StartCompletionTimer();
        return;
    }
    if (key != 8 && key != 9) DoCommand(Word(k), 0);
}

}  // namespace memo

namespace memo {

void TExCustomMemo::RunChecker(char key)
{
    const THold hold(*this);
    const TAutoCorrectType type = checker_->AutoCorrectType;
    if (key == '\r') {
        if (type == acLineCorrect) {
            checker_->CorrectLine(curY_);
            SetCurX(lines_->LineLength(curY_));
        } else if (type == acLineCheck) {
            checker_->CheckLine(curY_);
        } else if (type == acWordCheck) {
            checker_->CheckWord(curY_, curX_, WordTillCursor());
        }
        return;
    }
    const std::string word = WordTillCursor();
    if (word.empty()) return;
    if (type == acWordCorrect) {
        std::string changed = word;
        checker_->CorrectWord(curY_, curX_, changed);
        const int from = curX_ - int(word.size());
        if (changed != word && from >= 0) {
            ReplaceInLine(curY_, from, word.size(), changed);
            SetCurX(curX_ + int(changed.size()) - int(word.size()));
        }
    } else if (type == acWordCheck) {
        checker_->CheckWord(curY_, curX_, word);
    }
}

}  // namespace memo
