// The editor's line store (TExMemoStrings). A map of this file, top to bottom:
// - Line marks kept as sorted indexes: ReplaceMarks, NextMark, PrevMark.
// - Tabs expanded, change notices and update state; the longest line (Grew, Shrank, ResetMax).
// - Word wrap: wrapped flags, UnwrappedBefore, the column the caret retreats to, and the
//   conversion between stored and shown positions (TextPos, StoredPos).
// - Styles dropped from a touched line on; the lines that carry an open comment or string
//   on (RebuildCarry, MarkCarry, MarkCarrySpliced), and the short pieces of wrapped lines.
// - Reading lines (Get, CharAt, Prefix, Slice) and the gap kept in the edited line.
// - Changing lines: InsertLine, Add, Insert, Put, Splice (an edit inside one line),
//   ReplaceWrapped, Delete, Clear, Assign and the work lines the undo list keeps.
// - Files: LoadFromFile, SaveToFile.
// - Line properties: CreateProp, GetLineProp, SetLineProp, RestoreObject, ClearLinesProp.
#include "widgets/memo/MemoStrings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "base/Exception.h"
#include "base/FileUtils.h"
#include "base/StrUtils.h"
#include "widgets/memo/ExMemo.h"
#include "base/ScopeGuard.h"

namespace memo {

namespace {

[[noreturn]] void IndexError(int index)
{
    throw base::EStringListError(base::Format("List index out of bounds (%d)", index));
}

// Line marks (ascending indexes) after count lines from from were replaced by added lines:
// the marks of the lines replaced go, those after them move. Returns where the first
// replaced line's mark would stand.
std::vector<int>::iterator ReplaceMarks(std::vector<int>& marks, int from, int count, int added)
{
    const auto lo = std::lower_bound(marks.begin(), marks.end(), from);
    const auto hi = std::lower_bound(lo, marks.end(), from + count);
    for (auto j = hi; j != marks.end(); ++j) *j += added - count;
    return marks.erase(lo, hi);
}

// The first mark at or after from (none when there is none), the last one before before (-1).
int NextMark(const std::vector<int>& marks, int from, int none)
{
    const auto it = std::lower_bound(marks.begin(), marks.end(), from);
    return it == marks.end() ? none : *it;
}

int PrevMark(const std::vector<int>& marks, int before)
{
    const auto it = std::lower_bound(marks.begin(), marks.end(), before);
    return it == marks.begin() ? -1 : *(it - 1);
}

}  // namespace

TExMemoStrings::TExMemoStrings(TExCustomMemo* memo) : memo_(memo) {}

TExMemoStrings::~TExMemoStrings() = default;

std::string TExMemoStrings::ExpandTabs(const std::string& s) const
{
    if (s.size() > 2 * kSpliceCopyLimit && (!memo_ || s.find('\t') == std::string::npos)) {
        // A long line gets room to grow, so that typing at its end does not copy it.
        std::string out;
        out.reserve(s.size() + kSpliceCopyLimit);
        out.append(s);
        return out;
    }
    if (!memo_ || s.find('\t') == std::string::npos) return s;
    const std::string blanks(std::size_t(std::max(0, memo_->TabSize())), ' ');
    std::string out;
    out.reserve(s.size() + blanks.size() * 4);
    for (char c : s) {
        if (c == '\t')
            out += blanks;
        else
            out.push_back(c);
    }
    return out;
}

void TExMemoStrings::Changed()
{
    if (UpdateCount() == 0 && OnChange) OnChange();
}

void TExMemoStrings::SetUpdateState(bool updating)
{
    if (!updating) Changed();
}

void TExMemoStrings::Grew(int length)
{
    ++lengthCount_[length];
    maxLen_ = std::max(maxLen_, length);
}

void TExMemoStrings::Shrank(int length)
{
    const auto it = lengthCount_.find(length);
    if (it == lengthCount_.end()) return;
    if (--it->second == 0) lengthCount_.erase(it);
    maxLen_ = lengthCount_.empty() ? 0 : lengthCount_.rbegin()->first;
}

void TExMemoStrings::ResetMax()
{
    CloseGap();
    lengthCount_.clear();
    maxLen_ = 0;
    wrappedCount_ = 0;
    shortPieces_.clear();
    styledTo_ = Count();
    for (const Line& l : lines_) {
        Grew(int(l.text.size()));
        if (l.wrapped) ++wrappedCount_;
    }
    askedIndex_ = -1;
    colIndex_ = -1;
}

void TExMemoStrings::SetWrapped(int index, bool v)
{
    if (index < 0 || index >= Count() || lines_[std::size_t(index)].wrapped == v) return;
    lines_[std::size_t(index)].wrapped = v;
    wrappedCount_ += v ? 1 : -1;
    askedIndex_ = -1;
    ForgetColumn(index);
}

int TExMemoStrings::UnwrappedBefore(int index) const
{
    index = std::clamp(index, 0, Count());
    auto wrappedIn = [this](int from, int to) {
        int n = 0;
        for (int i = from; i < to; ++i) n += lines_[std::size_t(i)].wrapped;
        return n;
    };
    int unwrapped;
    const int fromEnd = Count() - index;
    if (askedIndex_ >= 0 && std::abs(index - askedIndex_) < std::min(index, fromEnd)) {
        unwrapped = index >= askedIndex_ ? askedUnwrapped_ + (index - askedIndex_) - wrappedIn(askedIndex_, index)
                                         : askedUnwrapped_ - (askedIndex_ - index) + wrappedIn(index, askedIndex_);
    } else if (index <= fromEnd) {
        unwrapped = index - wrappedIn(0, index);
    } else {
        unwrapped = index - (wrappedCount_ - wrappedIn(index, Count()));
    }
    askedIndex_ = index;
    askedUnwrapped_ = unwrapped;
    return unwrapped;
}

void TExMemoStrings::RetreatColumn(int index) const
{
    if (colIndex_ < 0 || index >= colIndex_) return;
    index = std::max(index, 0);
    // Far back, or in another paragraph, the place is simply forgotten.
    int v = colValue_;
    for (int k = colIndex_; k > index; --k) {
        if (colIndex_ - k > kNear || !lines_[std::size_t(k)].wrapped) {
            colIndex_ = -1;
            return;
        }
        v -= int(Len(std::size_t(k - 1)));
    }
    colIndex_ = index;
    colValue_ = v;
}

void TExMemoStrings::RetreatAsked(int index) const
{
    if (askedIndex_ < 0 || index >= askedIndex_) return;
    index = std::max(index, 0);
    if (askedIndex_ - index > kNear) {
        askedIndex_ = -1;
        return;
    }
    for (int k = index; k < askedIndex_; ++k) askedUnwrapped_ -= lines_[std::size_t(k)].wrapped ? 0 : 1;
    askedIndex_ = index;
}

void TExMemoStrings::TextPos(int x, int y, int& col, int& paragraph) const
{
    if (y < 0 || y >= Count()) {
        col = x;
        paragraph = y < 0 ? y : UnwrappedBefore(Count()) + (y - Count());
        return;
    }
    RetreatColumn(y);
    int acc = 0;
    for (int k = y;; --k) {
        if (k == colIndex_) {
            acc += colValue_;
            paragraph = colPara_;
            break;
        }
        if (k == 0 || !lines_[std::size_t(k)].wrapped) {
            paragraph = UnwrappedBefore(k);
            break;
        }
        acc += int(Len(std::size_t(k - 1)));
    }
    colIndex_ = y;
    colValue_ = acc;
    colPara_ = paragraph;
    col = acc + x;
}

void TExMemoStrings::StoredPos(int col, int paragraph, int& x, int& y) const
{
    const int n = Count();
    int k = 0, c0 = 0;
    if (colIndex_ >= 0 && colIndex_ < n && colPara_ == paragraph) {
        k = colIndex_;
        c0 = colValue_;
    } else {
        // The paragraph's first line, counted from the last place asked or from an end.
        const int total = UnwrappedBefore(n);
        if (paragraph >= total || paragraph < 0) {
            x = col;
            y = paragraph < 0 ? 0 : n + (paragraph - total);
            return;
        }
        int p;
        if (colIndex_ >= 0 && colIndex_ < n) {
            k = colIndex_;
            p = colPara_;
        } else if (paragraph < total / 2) {
            k = 0;
            p = 0;
        } else {
            k = n - 1;
            p = total - 1;
        }
        while (k > 0 && lines_[std::size_t(k)].wrapped) --k;
        while (p < paragraph)
            if (!lines_[std::size_t(++k)].wrapped) ++p;
        while (p > paragraph) {
            --k;
            while (k > 0 && lines_[std::size_t(k)].wrapped) --k;
            --p;
        }
    }
    if (col >= c0) {
        // An empty piece keeps a column at its start (the start of a paragraph stays there).
        auto past = [&] {
            const int len = int(Len(std::size_t(k)));
            return col - c0 > len || (col - c0 == len && len > 0);
        };
        while (k + 1 < n && lines_[std::size_t(k + 1)].wrapped && past()) {
            c0 += int(Len(std::size_t(k)));
            ++k;
        }
    } else {
        while (c0 > col && k > 0 && lines_[std::size_t(k)].wrapped) {
            --k;
            c0 -= int(Len(std::size_t(k)));
        }
    }
    x = col - c0;
    y = k;
    colIndex_ = k;
    colValue_ = c0;
    colPara_ = paragraph;
}

void TExMemoStrings::Touched(int index)
{
    // A line's start state depends on the lines above it, so a change stales those below.
    DropStylesFrom(index);
    if (memo_) memo_->LinesTouched(index);
}

void TExMemoStrings::DropStylesFrom(int index)
{
    // The resume points inside a line hold for its start state, which may change too.
    index = std::max(0, index);
    for (std::size_t i = std::size_t(index); i < std::min(lines_.size(), std::size_t(styledTo_)); ++i)
        if (lines_[i].prop) {
            lines_[i].prop->FHasStyle = false;
            lines_[i].prop->FMarks.Drop();
        }
    styledTo_ = std::min(styledTo_, index);
}

bool TExMemoStrings::Carries(const std::string& text) const
{
    if (!carryOpener_.empty() && text.find(carryOpener_) != std::string::npos) return true;
    return !carryChars_.empty() && text.find_first_of(carryChars_) != std::string::npos;
}

void TExMemoStrings::RebuildCarry()
{
    CloseGap();
    carry_.clear();
    if (carryOpener_.empty() && carryChars_.empty()) return;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (Carries(lines_[i].text)) carry_.push_back(int(i));
}

void TExMemoStrings::SetCarryMarks(const std::string& opener, const std::string& chars)
{
    if (opener == carryOpener_ && chars == carryChars_) return;
    carryOpener_ = opener;
    carryChars_ = chars;
    RebuildCarry();
}

void TExMemoStrings::MarkCarry(int index)
{
    CloseGap();
    const auto it = std::lower_bound(carry_.begin(), carry_.end(), index);
    const bool marked = it != carry_.end() && *it == index;
    const bool carries = Carries(lines_[std::size_t(index)].text);
    if (carries && !marked) carry_.insert(it, index);
    if (!carries && marked) carry_.erase(it);
}

void TExMemoStrings::MarkCarrySpliced(int index, std::size_t at, std::string_view erased, std::size_t inserted)
{
    if (carryOpener_.empty() && carryChars_.empty()) return;
    const bool marked = IsCarryLine(index);
    // An opener can begin up to its length before the splice and end as far past it.
    const std::size_t reach = carryOpener_.empty() ? 0 : carryOpener_.size() - 1;
    const std::size_t from = at - std::min(at, reach);
    if (!marked) {
        if (Carries(Slice(index, from, at - from + inserted + reach))) MarkCarry(index);
        return;
    }
    // A marked line stays marked unless the splice took a carrying character or went into
    // an opener; only then is the whole line looked at again.
    const bool tookChar = !carryChars_.empty() && erased.find_first_of(carryChars_) != std::string_view::npos;
    bool brokeOpener = false;
    if (!carryOpener_.empty()) {
        const std::string was = Slice(index, from, at - from) + std::string(erased) + Slice(index, at + inserted, reach);
        brokeOpener = was.find(carryOpener_) != std::string::npos;
    }
    if (tookChar || brokeOpener) MarkCarry(index);
}

int TExMemoStrings::NextCarryLine(int from) const { return NextMark(carry_, from, Count()); }

int TExMemoStrings::PrevCarryLine(int before) const { return PrevMark(carry_, before); }

bool TExMemoStrings::IsCarryLine(int index) const
{
    return std::binary_search(carry_.begin(), carry_.end(), index);
}

void TExMemoStrings::MarkShortPiece(int index)
{
    const auto it = std::lower_bound(shortPieces_.begin(), shortPieces_.end(), index);
    if (it == shortPieces_.end() || *it != index) shortPieces_.insert(it, index);
}

void TExMemoStrings::UnmarkShortPieces(int from, int to)
{
    ReplaceMarks(shortPieces_, from, std::max(0, to - from), std::max(0, to - from));
}

int TExMemoStrings::NextShortPiece(int from) const { return NextMark(shortPieces_, from, Count()); }

int TExMemoStrings::PrevShortPiece(int before) const { return PrevMark(shortPieces_, before); }

const std::string& TExMemoStrings::Get(int index) const
{
    if (index < 0 || index >= Count()) IndexError(index);
    CloseGap();
    return lines_[std::size_t(index)].text;
}

char TExMemoStrings::CharAt(int index, std::size_t x) const
{
    const std::size_t k = std::size_t(index);
    return lines_[k].text[int(k) == gapLine_ && x >= gapAt_ ? x + gapLen_ : x];
}

std::string_view TExMemoStrings::Prefix(int index, std::size_t upTo, bool& whole) const
{
    if (index < 0 || index >= Count()) IndexError(index);
    const std::size_t len = Len(std::size_t(index));
    if (index == gapLine_ && gapAt_ < std::min(upTo, len)) MoveGap(std::min(upTo, len));
    whole = index != gapLine_ || gapAt_ >= len;
    return std::string_view(lines_[std::size_t(index)].text).substr(0, whole ? len : gapAt_);
}

std::string TExMemoStrings::Slice(int index, std::size_t from, std::size_t count) const
{
    const std::string& t = lines_[std::size_t(index)].text;
    const std::size_t len = Len(std::size_t(index));
    from = std::min(from, len);
    count = std::min(count, len - from);
    if (index != gapLine_ || from + count <= gapAt_) return t.substr(from, count);
    if (from >= gapAt_) return t.substr(from + gapLen_, count);
    return t.substr(from, gapAt_ - from) + t.substr(gapAt_ + gapLen_, from + count - gapAt_);
}

void TExMemoStrings::CloseGap() const
{
    if (gapLine_ < 0) return;
    auto& t = const_cast<std::string&>(lines_[std::size_t(gapLine_)].text);
    charsMoved_ += (long long)(t.size() - gapAt_ - gapLen_);
    t.erase(gapAt_, gapLen_);
    gapLine_ = -1;
    gapAt_ = gapLen_ = 0;
}

void TExMemoStrings::MoveGap(std::size_t to) const
{
    char* d = const_cast<std::string&>(lines_[std::size_t(gapLine_)].text).data();
    if (to < gapAt_)
        std::memmove(d + to + gapLen_, d + to, gapAt_ - to);
    else if (to > gapAt_)
        std::memmove(d + gapAt_, d + gapAt_ + gapLen_, to - gapAt_);
    charsMoved_ += (long long)(to < gapAt_ ? gapAt_ - to : to - gapAt_);
    gapAt_ = to;
}

void TExMemoStrings::InsertLine(int index, std::string text)
{
    CloseGap();
    const int len = int(text.size());
    const bool carries = Carries(text);
    ForgetColumn(index);
    RetreatAsked(index);
    lines_.insert(lines_.begin() + index, Line{std::move(text), nullptr, nullptr, false});
    const auto it = ReplaceMarks(carry_, index, 0, 1);
    if (carries) carry_.insert(it, index);
    ReplaceMarks(shortPieces_, index, 0, 1);
    if (index < styledTo_) ++styledTo_;
    Grew(len);
    Touched(index);
    Changed();
}

int TExMemoStrings::DoAdd(const std::string& s)
{
    const int index = Count();
    InsertLine(index, s);
    return index;
}

int TExMemoStrings::Add(const std::string& s)
{
    const int index = Count();
    InsertLine(index, ExpandTabs(s));
    if (memo_) memo_->LinesAdded(index);
    return index;
}

void TExMemoStrings::DoInsert(int index, const std::string& s)
{
    if (index < 0 || index > Count()) IndexError(index);
    InsertLine(index, ExpandTabs(s));
}

void TExMemoStrings::Insert(int index, const std::string& s)
{
    if (!memo_) {
        DoInsert(index, s);
        return;
    }
    memo_->ClearSelection();
    DoInsert(index, s);
    memo_->RevalidateCaret();
    memo_->Invalidate();
}

namespace {

// True when a and b differ only in blanks at their ends, as the caret's padding and
// trimming make them.
bool SameButTrailingBlanks(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    if (a.compare(0, n, b, 0, n) != 0) return false;
    const std::string& longer = a.size() > b.size() ? a : b;
    return longer.find_first_not_of(' ', n) == std::string::npos;
}

}  // namespace

void TExMemoStrings::DoPut(int index, const std::string& s)
{
    if (index < 0 || index >= Count()) IndexError(index);
    CloseGap();
    RetreatColumn(index);
    Line& l = lines_[std::size_t(index)];
    const int old = int(l.text.size());
    std::string text = ExpandTabs(s);
    // A line whose scan ends as it did keeps the style states below it.
    const bool keepStyles = memo_ && SameButTrailingBlanks(l.text, text) &&
                            (l.text == text || memo_->LineEndsAsBefore(index, l.text, text));
    std::swap(l.text, text);
    charsWritten_ += (long long)l.text.size();
    if (l.prop) l.prop->FMarks.Drop();
    MarkCarry(index);
    Shrank(old);
    Grew(int(l.text.size()));
    if (!keepStyles) Touched(index);
    Changed();
}

void TExMemoStrings::Splice(int index, std::size_t at, std::size_t erase, std::string_view text)
{
    if (index < 0 || index >= Count()) IndexError(index);
    Line& l = lines_[std::size_t(index)];
    const std::size_t len = Len(std::size_t(index));
    at = std::min(at, len);
    erase = std::min(erase, len - at);
    const std::string put = ExpandTabs(std::string(text));
    if (erase == 0 && put.empty()) return;
    RetreatColumn(index);
    const bool shortLine = len <= 2 * kSpliceCopyLimit;
    // A long line edited before its end keeps a gap there: the next edit near it moves
    // what lies between, not the line's tail.
    const bool gap = !shortLine && (index == gapLine_ || (len > kGapLine && at + erase < len));
    if (!gap || index != gapLine_) CloseGap();
    const std::string before = shortLine ? l.text : std::string();
    std::string erased;
    if (gap) {
        if (gapLine_ != index) {
            // Opened at the edit, with the one move of the tail a plain edit makes.
            gapLine_ = index;
            gapAt_ = at;
            gapLen_ = 0;
        }
        MoveGap(at);
        erased = l.text.substr(gapAt_ + gapLen_, erase);
        gapLen_ += erase;
        if (put.size() > gapLen_) {
            const std::size_t grow = put.size() - gapLen_ + kGapRoom;
            if (l.text.size() + grow > l.text.capacity()) l.text.reserve(l.text.size() + grow + kSpliceCopyLimit);
            charsMoved_ += (long long)(l.text.size() - gapAt_);
            l.text.insert(gapAt_, grow, ' ');
            gapLen_ += grow;
        }
        std::copy(put.begin(), put.end(), l.text.begin() + std::ptrdiff_t(gapAt_));
        gapAt_ += put.size();
        gapLen_ -= put.size();
        // A gap that reached the end is the string's own room.
        if (gapAt_ + gapLen_ == l.text.size()) {
            l.text.resize(gapAt_);
            gapLine_ = -1;
            gapAt_ = gapLen_ = 0;
        }
    } else {
        erased = l.text.substr(at, erase);
        // A line that must grow grows by a little, not by half its length again.
        const std::size_t need = l.text.size() - erase + put.size();
        if (need > l.text.capacity()) l.text.reserve(need + kSpliceCopyLimit);
        if (put.size() != erase) charsMoved_ += (long long)(len - at - erase);
        l.text.replace(at, erase, put);
    }
    charsWritten_ += (long long)put.size();
    if (l.prop) l.prop->FMarks.DropFrom(at);
    MarkCarrySpliced(index, at, erased, put.size());
    Shrank(int(len));
    Grew(LineLength(index));
    // Blanks changed at the end of a short line may leave the scan as it was (as in DoPut).
    const bool blanksAtEnd = shortLine && erased.find_first_not_of(' ') == std::string::npos &&
                             put.find_first_not_of(' ') == std::string::npos &&
                             l.text.find_first_not_of(' ', at + put.size()) == std::string::npos;
    const bool keepStyles = memo_ && shortLine && blanksAtEnd && memo_->LineEndsAsBefore(index, before, l.text);
    if (!keepStyles) {
        // The line's own start state does not depend on it: only the states below go.
        DropStylesFrom(index + 1);
        if (memo_) memo_->LinesTouched(index);
    }
    Changed();
}

void TExMemoStrings::Put(int index, const std::string& s) { DoPut(index, s); }

void TExMemoStrings::ReplaceWrapped(int from, int count, std::vector<std::string> texts)
{
    if (from < 0 || from > Count()) IndexError(from);
    CloseGap();
    count = std::clamp(count, 0, Count() - from);
    const int added = int(texts.size());
    const int keep = std::min(count, added);
    RetreatColumn(from);
    RetreatAsked(from);
    if (from < styledTo_) styledTo_ += std::max(0, added - count);
    for (int k = 0; k < count; ++k) {
        const Line& l = lines_[std::size_t(from + k)];
        Shrank(int(l.text.size()));
        if (l.wrapped) --wrappedCount_;
    }
    const auto at = ReplaceMarks(carry_, from, count, added) - carry_.begin();
    ReplaceMarks(shortPieces_, from, count, added);
    std::vector<int> carrying;
    for (int k = 0; k < added; ++k)
        if (Carries(texts[std::size_t(k)])) carrying.push_back(from + k);
    carry_.insert(carry_.begin() + at, carrying.begin(), carrying.end());
    for (int k = 0; k < keep; ++k) {
        Line& l = lines_[std::size_t(from + k)];
        l.text = std::move(texts[std::size_t(k)]);
        if (l.prop) l.prop->FMarks.Drop();
    }
    if (added > count) {
        std::vector<Line> more;
        more.reserve(std::size_t(added - count));
        for (int k = count; k < added; ++k) more.push_back(Line{std::move(texts[std::size_t(k)]), nullptr, nullptr, true});
        lines_.insert(lines_.begin() + from + count, std::make_move_iterator(more.begin()),
                      std::make_move_iterator(more.end()));
    } else {
        lines_.erase(lines_.begin() + from + added, lines_.begin() + from + count);
    }
    for (int k = 0; k < added; ++k) {
        const Line& l = lines_[std::size_t(from + k)];
        Grew(int(l.text.size()));
        if (l.wrapped) ++wrappedCount_;
        charsWritten_ += (long long)l.text.size();
    }
    if (colIndex_ == from && (from >= Count() || (colValue_ != 0 && !lines_[std::size_t(from)].wrapped)))
        colIndex_ = -1;
    Touched(from);
    Changed();
}

void* TExMemoStrings::GetObject(int index) const
{
    if (index < 0 || index >= Count()) return nullptr;
    const Line& l = lines_[std::size_t(index)];
    return l.prop ? l.prop->FObject : l.object;
}

void TExMemoStrings::PutObject(int index, void* obj)
{
    if (index < 0 || index >= Count()) return;
    Line& l = lines_[std::size_t(index)];
    if (l.prop)
        l.prop->FObject = obj;
    else
        l.object = obj;
}

void TExMemoStrings::DoDelete(int index, int count)
{
    if (index < 0 || index >= Count()) return;
    count = std::clamp(count, 0, Count() - index);
    if (count == 0) return;
    CloseGap();
    for (int k = index; k < index + count; ++k) {
        Shrank(int(lines_[std::size_t(k)].text.size()));
        if (lines_[std::size_t(k)].wrapped) --wrappedCount_;
    }
    RetreatAsked(index);
    ForgetColumn(index);
    lines_.erase(lines_.begin() + index, lines_.begin() + index + count);
    ReplaceMarks(carry_, index, count, 0);
    ReplaceMarks(shortPieces_, index, count, 0);
    Touched(index);
    Changed();
}

void TExMemoStrings::Delete(int index)
{
    if (index < 0 || index >= Count()) return;
    if (!memo_ || deleting_) {
        DoDelete(index);
        return;
    }
    // Through the editor, so that the deletion can be undone.
    deleting_ = true;
    base::ScopeExit restore([&] { deleting_ = false; });
    memo_->DeleteStoreLine(index);
}

void TExMemoStrings::ClearStrings()
{
    CloseGap();
    lines_.clear();
    carry_.clear();
    ResetMax();
    Touched(0);
    Changed();
}

void TExMemoStrings::Clear()
{
    CloseGap();
    ClearLinesProp();
    lines_.clear();
    carry_.clear();
    ResetMax();
    // The editor's caret goes home before anyone hears of the change.
    if (memo_) memo_->LinesCleared();
    Touched(0);
    Changed();
}

void TExMemoStrings::Assign(const base::TStrings& source)
{
    if (&source == this) return;
    if (!memo_) {
        base::TStrings::Assign(source);
        return;
    }
    memo_->SetLines(source);
}

std::vector<TExMemoStrings::TWorkLine> TExMemoStrings::WorkLines() const
{
    CloseGap();
    return lines_;
}

void TExMemoStrings::AssignEx(std::vector<TWorkLine> lines)
{
    BeginUpdate();
    CloseGap();
    lines_ = std::move(lines);
    RebuildCarry();
    ResetMax();
    Touched(0);
    EndUpdate();
}

bool TExMemoStrings::LoadFromFile(const std::string& path)
{
    base::TStringList loaded;
    loaded.SetText(base::ReadTextFile(path));
    if (!memo_) {
        base::TStrings::Assign(loaded);
        return true;
    }
    memo_->BeforeLoad();
    CloseGap();
    ClearLinesProp();
    lines_.clear();
    for (int i = 0; i < loaded.Count(); ++i) lines_.push_back(Line{ExpandTabs(loaded.Get(i)), nullptr, nullptr, false});
    RebuildCarry();
    ResetMax();
    Touched(0);
    memo_->AfterLoad();
    return true;
}

void TExMemoStrings::SaveToFile(const std::string& path)
{
    // The file holds the paragraphs.
    if (memo_ && memo_->WordWrap() != wwNone)
        memo_->RewrapKeepingPlaces([&] { base::TStrings::SaveToFile(path); });
    else
        base::TStrings::SaveToFile(path);
}

TLineProp* TExMemoStrings::CreateProp(int index)
{
    if (index < 0 || index >= Count()) IndexError(index);
    Line& l = lines_[std::size_t(index)];
    auto p = std::make_unique<TLineProp>();
    p->FObject = l.prop ? l.prop->FObject : l.object;
    l.prop = p.get();
    l.object = nullptr;
    Styled(index);
    linesProp_.push_back(std::move(p));
    return l.prop;
}

TLineProp* TExMemoStrings::GetLineProp(int index) const
{
    if (index < 0 || index >= Count()) return nullptr;
    Styled(index);
    return lines_[std::size_t(index)].prop;
}

void TExMemoStrings::SetLineProp(int index, TLineProp* prop)
{
    if (index < 0 || index >= Count()) return;
    lines_[std::size_t(index)].prop = prop;
    if (prop) prop->FMarks.Drop();
    Styled(index);
}

void TExMemoStrings::RestoreObject(int index, TLineProp* prop)
{
    if (index < 0 || index >= Count()) return;
    lines_[std::size_t(index)].prop = prop;
    if (prop) prop->FMarks.Drop();
    Styled(index);
}

void TExMemoStrings::ClearLinesProp()
{
    for (Line& l : lines_) {
        if (l.prop) l.object = l.prop->FObject;
        l.prop = nullptr;
    }
    linesProp_.clear();
}

int TExMemoStrings::GetRealCount() const
{
    if (lines_.empty() || (lines_.size() == 1 && Len(0) == 0)) return 0;
    return Count();
}

}  // namespace memo
