// The editor's line store (TExMemoStrings). A map of this file, top to bottom:
// - Line marks kept as sorted indexes: ReplaceMarks, NextMark, PrevMark.
// - Tabs expanded, change notices and update state; the longest line (Grew, Shrank, ResetMax).
// - Word wrap: wrapped flags, UnwrappedBefore, the column the caret retreats to, and the
//   conversion between stored and shown positions (TextPos, StoredPos).
// - Styles dropped from a touched line on; the lines that carry an open comment or string
//   on (RebuildCarry, MarkCarry, MarkCarrySpliced), and the short pieces of wrapped lines.
// - Reading lines (Get, CharAt, Prefix, Slice) and the gap kept in the edited line.
// - Changing lines: InsertLine, Add, Insert, Put, held texts put back, SplitLine and JoinNext,
//   Splice (an edit inside one line), ReplaceWrapped, Delete, Clear, Assign and the work lines.
// - Files: LoadFromFile, SaveToFile.
// - Line properties: CreateProp, GetLineProp, SetLineProp, RestoreObject, ClearLinesProp.
#include "widgets/memo/MemoStrings.h"

#include "base/Checked.h"
#include "base/Extent.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>

#include "base/Exception.h"
#include "base/FileUtils.h"
#include "base/StrUtils.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoMarkers.h"
#include "base/ScopeGuard.h"

namespace memo {

namespace {

[[noreturn]] void IndexError(int index)
{
    throw base::EStringListError(base::Format("List index out of bounds (%d)", index));
}

// A line's index, checked: the string list error of the lines.
int CheckedIndex(int index, int count)
{
    return base::CheckIndex<base::EStringListError>(index, count, [](int i) { return base::Format("List index out of bounds (%d)", i); });
}

// Line marks (ascending indexes) after count lines from from were replaced by added lines:
// the marks of the lines replaced go, those after them move. Returns where the first
// replaced line's mark would stand.
std::vector<int>::iterator ReplaceMarks(std::vector<int>& marks, int from, int count, int added)
{
    // With marks 2, 5, 9 and from 4, count 3, added 1, lo stops at 5 and hi at 9. The mark 9 moves
    // by 1 - 3 to 7, the mark 5 is erased, and 2, 7 remain with the iterator at 7. When count
    // equals added nothing moves and the range is just cleared, which the Unmark methods use.
    const auto lo = std::lower_bound(marks.begin(), marks.end(), from);
    const auto hi = std::lower_bound(lo, marks.end(), from + count);
    for (auto j = hi; j != marks.end(); ++j) *j += added - count;
    return marks.erase(lo, hi);
}

// Marks index (kept ascending, once).
void MarkAt(std::vector<int>& marks, int index)
{
    // The binary search relies on the ascending order and the insert keeps it. A line marked twice
    // keeps one entry, so a single erase is enough to unmark it.
    const auto it = std::lower_bound(marks.begin(), marks.end(), index);
    if (it == marks.end() || *it != index) marks.insert(it, index);
}

// The first mark at or after from (none when there is none), the last one before before (-1).
int NextMark(const std::vector<int>& marks, int from, int none)
{
    const auto it = std::lower_bound(marks.begin(), marks.end(), from);
    return it == marks.end() ? none : *it;
}

int PrevMark(const std::vector<int>& marks, int before)
{
    // lower_bound gives the first mark not before the asked line, so the entry in front of it is
    // the last one strictly before. With marks 2, 7 and before 7 the answer is 2; with before 2 it
    // is -1.
    const auto it = std::lower_bound(marks.begin(), marks.end(), before);
    return it == marks.begin() ? -1 : *(it - 1);
}

}  // namespace

// ---------------------------------------------------------------- a long line in parts

TExMemoStrings::TParts::TParts(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size(); pos += kPart)
        parts.push_back(std::make_shared<std::string>(text.substr(pos, kPart)));
    // Even an empty text keeps one empty part. Find returns parts.size() - 1 at the most and would
    // wrap around on an empty vector, so each method that removes parts puts an empty one back.
    if (parts.empty()) parts.push_back(std::make_shared<std::string>());
    Reindex();
}

// Parts are held by shared pointers and may belong to several lines or held texts at once. A part
// is therefore copied before its first change when someone else holds it, and every write to an
// existing part has to go through here, or the edit would show up in the other holders as well.
std::string& TExMemoStrings::TParts::Own(std::size_t k)
{
    if (parts[k].use_count() > 1) parts[k] = std::make_shared<std::string>(*parts[k]);
    return *parts[k];
}

// ends[k] is the offset just past part k, so parts of 4, 3 and 5 characters give 4, 7, 12. Entries
// from the given part on are summed again; those before it must still be right, since the sum
// starts from ends[from - 1].
void TExMemoStrings::TParts::Reindex(std::size_t from)
{
    ends.resize(parts.size());
    std::size_t end = from ? ends[from - 1] : 0;
    for (std::size_t k = from; k < parts.size(); ++k) ends[k] = end += parts[k]->size();
}

std::size_t TExMemoStrings::TParts::Find(std::size_t x) const
{
    // The first end greater than x names the part. With ends 4, 7, 12, position 4 belongs to part
    // 1, not to the end of part 0. Position 12, the end of the text, finds none and falls back to
    // the last part, so that text can be appended there.
    const std::size_t k = std::size_t(std::upper_bound(ends.begin(), ends.end(), x) - ends.begin());
    return std::min(k, parts.size() - 1);
}

char TExMemoStrings::TParts::At(std::size_t x) const
{
    const std::size_t k = Find(x);
    return Part(k)[x - Start(k)];
}

void TExMemoStrings::TParts::AppendTo(std::string& out, std::size_t from, std::size_t count) const
{
    // The start is clamped first, since the count is then measured from it. A range past the end
    // therefore yields less text or none instead of an error. The text is added to what out
    // already holds.
    from = std::min(from, Size());
    count = std::min(count, Size() - from);
    out.reserve(out.size() + count);
    for (std::size_t k = Find(from); count > 0 && k < parts.size(); ++k) {
        const std::size_t in = from - Start(k), take = std::min(count, Part(k).size() - in);
        out.append(Part(k), in, take);
        from += take;
        count -= take;
    }
}

// Replaces erase characters at at by text while touching just the parts in reach. The removed text
// is appended to erased, and moved is raised by the characters that had to shift, so the cost
// depends on the part size and not on the line's length. The caller keeps at and erase inside the
// line.
void TExMemoStrings::TParts::Splice(std::size_t at, std::size_t erase, std::string_view text, std::string& erased,
                                    long long& moved)
{
    std::size_t k = Find(at), in = at - Start(k);
    // What goes: from this part on into the next ones (up to part last).
    std::size_t last = k;
    // The erasure starts at in within part k and goes on at offset 0 of each following part. Parts
    // emptied on the way stay in the vector for now, so that k and last keep naming the same parts
    // until the clean-up below.
    for (std::size_t j = k, from = in, left = erase; left > 0 && j < parts.size(); ++j, from = 0) {
        const std::size_t take = std::min(left, Part(j).size() - from);
        erased.append(Part(j), from, take);
        moved += (long long)(Part(j).size() - from - take);
        Own(j).erase(from, take);
        left -= take;
        last = j;
    }
    moved += (long long)(Part(k).size() - in);
    if (!text.empty()) Own(k).insert(in, text);
    // Parts grown too long are cut; emptied parts go (one stays); short ones join the next.
    if (Part(k).size() > 2 * kPart) {
        std::vector<std::shared_ptr<std::string>> cut;
        for (std::size_t pos = 0; pos < Part(k).size(); pos += kPart)
            cut.push_back(std::make_shared<std::string>(Part(k).substr(pos, kPart)));
        parts.erase(parts.begin() + std::ptrdiff_t(k));
        parts.insert(parts.begin() + std::ptrdiff_t(k), cut.begin(), cut.end());
        // Cutting part k into several pushes the parts after it back by the number of pieces less
        // one. With k 3, last 4 and three pieces, last becomes 6, and the search for emptied parts
        // still covers all those the edit reached.
        last += cut.size() - 1;
    }
    // Only the parts this edit reached can be empty: the others are not read (a long line
    // holds thousands, and an edit near its end would touch them all).
    const auto touched = parts.begin() + std::ptrdiff_t(k), after = parts.begin() + std::ptrdiff_t(last + 1);
    parts.erase(std::remove_if(touched, after, [](const std::shared_ptr<std::string>& p) { return p->empty(); }), after);
    if (parts.empty()) parts.push_back(std::make_shared<std::string>());
    // At most one join is made, as each way through the body ends in break. The short part is put
    // in front of the next one, unless the two together would exceed twice the part size and soon
    // have to be cut again. k is clamped because the removal above may have taken the last part.
    for (std::size_t j = std::min(k, parts.size() - 1); j + 1 < parts.size() && Part(j).size() < kPart / 4; ++j) {
        if (Part(j).size() + Part(j + 1).size() > 2 * kPart) break;
        moved += (long long)Part(j).size();
        Own(j + 1).insert(0, Part(j));
        parts.erase(parts.begin() + std::ptrdiff_t(j));
        break;
    }
    // The parts before k are as they were, and so are their ends.
    Reindex(std::min(k, parts.size() - 1));
}

// Keeps the text before at and returns the rest. With parts of 4, 3 and 5 characters and at 5,
// part 1 is cut after its first character: the ends here become 4, 5 and those of the tail 2, 7.
// Just the cut part is copied; whole parts behind it change hands by pointer.
std::unique_ptr<TExMemoStrings::TParts> TExMemoStrings::TParts::Split(std::size_t at)
{
    auto tail = std::make_unique<TParts>(std::string_view());
    tail->parts.clear();
    at = std::min(at, Size());
    std::size_t k = Find(at);
    const std::size_t in = at - Start(k);
    // A cut at offset 0 of a part moves that part whole, and a cut at the end of the text moves
    // nothing. The copy for the tail is made before Own erases, and Own leaves the part intact for
    // other holders.
    if (in > 0 && in < Part(k).size()) {
        tail->parts.push_back(std::make_shared<std::string>(Part(k).substr(in)));
        Own(k).erase(in);
        ++k;
    } else if (in > 0) {
        ++k;
    }
    tail->parts.insert(tail->parts.end(), std::make_move_iterator(parts.begin() + std::ptrdiff_t(k)),
                       std::make_move_iterator(parts.end()));
    parts.erase(parts.begin() + std::ptrdiff_t(k), parts.end());
    if (parts.empty()) parts.push_back(std::make_shared<std::string>());
    if (tail->parts.empty()) tail->parts.push_back(std::make_shared<std::string>());
    // k is now the number of parts kept, so the last kept part, the one that may have been
    // shortened, is the first whose end has to be summed again. When everything went to the tail,
    // the sum starts at 0 with the empty part put back above.
    Reindex(std::min(k, parts.size()) > 0 ? std::min(k, parts.size()) - 1 : 0);
    tail->Reindex();
    return tail;
}

// Adds the other line's parts by sharing their pointers, so the text is not copied and other stays
// as it was. Both lines then hold the same parts until one of them writes to a part through Own.
void TExMemoStrings::TParts::Append(const TParts& other)
{
    if (other.Size() == 0) return;
    // An empty line's one part gives way; a short last part takes the first one added in.
    if (Size() == 0) parts.clear();
    // from is the first part whose end must be summed again. It normally names the first part
    // added, and steps back by one when the old last part takes in text, because that part's end
    // moves too.
    std::size_t from = parts.size();
    auto next = other.parts.begin();
    if (from > 0 && Part(from - 1).size() + (*next)->size() <= 2 * kPart &&
        (Part(from - 1).size() < kPart / 4 || (*next)->size() < kPart / 4)) {
        Own(from - 1).append(**next);
        ++next;
        --from;
    }
    parts.insert(parts.end(), next, other.parts.end());
    Reindex(from);
}

TExMemoStrings::Line::Line(std::string t, bool wrap)
{
    wrapped = wrap;
    // A line is held either in text or in parts, never in both, and text stays empty while parts
    // is set. Code that reads text directly must therefore look at parts first.
    if (t.size() > kLongLine) {
        parts = std::make_unique<TParts>(t);
    } else {
        text = std::move(t);
        blank = text.find(' ') != std::string::npos ? 1 : 0;
    }
}

// blank remembers the answer: negative means not looked up yet, 0 none, 1 at least one. One blank
// is a single character, so it cannot straddle two parts and the parts can be searched one by one.
bool TExMemoStrings::Line::HoldsBlank() const
{
    if (blank < 0) {
        bool found = text.find(' ') != std::string::npos;
        if (parts)
            for (const auto& p : parts->parts) found = found || p->find(' ') != std::string::npos;
        blank = found ? 1 : 0;
    }
    return blank > 0;
}

// Exchanges the text together with its remembered blank answer. The wrapped flag, the object and
// the property record stay with the row, which is what lets a row receive new text and keep its
// identity.
void TExMemoStrings::Line::SwapText(Line& other)
{
    std::swap(text, other.text);
    std::swap(parts, other.parts);
    std::swap(blank, other.blank);
}

TExMemoStrings::Line::Line(TWorkLine w) : Line(std::move(w.text), w.wrapped)
{
    object = w.object;
    prop = w.prop;
}

// ---------------------------------------------------------------- the lines in blocks

std::size_t TExMemoStrings::TRows::Block(std::size_t i) const
{
    // Finds the block holding line i, trying the last one found and its neighbours before a binary
    // search, so walks along the lines stay cheap. There must be at least one block. The line
    // count itself is accepted and falls into the last block.
    const std::size_t last = blocks_.size() - 1;
    auto holds = [&](std::size_t b) {
        return i >= blocks_[b].first && (i < blocks_[b].first + blocks_[b].lines.size() || b == last);
    };
    if (hint_ <= last && holds(hint_)) return hint_;
    if (hint_ < last && holds(hint_ + 1)) return ++hint_;
    if (hint_ > 0 && hint_ <= last && holds(hint_ - 1)) return --hint_;
    const auto it = std::upper_bound(blocks_.begin(), blocks_.end(), i,
                                     [](std::size_t v, const TBlock& b) { return v < b.first; });
    hint_ = std::size_t(it - blocks_.begin()) - 1;
    return hint_;
}

// Each block's first line number follows from the block before, so after a change in length
// everything from the changed place on must be summed again. Block from - 1 must already be right.
void TExMemoStrings::TRows::Restart(std::size_t from)
{
    for (std::size_t b = from; b < blocks_.size(); ++b)
        blocks_[b].first = b ? blocks_[b - 1].first + blocks_[b - 1].lines.size() : 0;
}

void TExMemoStrings::TRows::push_back(Line line)
{
    if (blocks_.empty() || blocks_.back().lines.size() >= kBlock) {
        blocks_.emplace_back();
        blocks_.back().lines.reserve(kBlock);
        blocks_.back().first = size_;
    }
    // The flag is read from the line before the line is moved away. It can stay set after the line
    // with the record has gone; it says that a block may hold records, not that it does.
    blocks_.back().styled = blocks_.back().styled || line.prop;
    blocks_.back().lines.push_back(std::move(line));
    blocks_.back().known = false;
    ++size_;
}

void TExMemoStrings::TRows::insert(std::size_t at, Line line)
{
    if (at == size_) {
        push_back(std::move(line));
        return;
    }
    const std::size_t b = Block(at);
    std::vector<Line>& block = blocks_[b].lines;
    blocks_[b].styled = blocks_[b].styled || line.prop;
    block.insert(block.begin() + std::ptrdiff_t(at - blocks_[b].first), std::move(line));
    blocks_[b].known = false;
    ++size_;
    // A block that outgrows twice kBlock is cut after kBlock lines, leaving both halves room to
    // grow. The reference block must not be used after blocks_.insert, which may move the blocks
    // in memory.
    if (block.size() > 2 * kBlock) {
        TBlock right;
        right.styled = blocks_[b].styled;
        right.lines.assign(std::make_move_iterator(block.begin() + std::ptrdiff_t(kBlock)),
                           std::make_move_iterator(block.end()));
        block.erase(block.begin() + std::ptrdiff_t(kBlock), block.end());
        blocks_.insert(blocks_.begin() + std::ptrdiff_t(b + 1), std::move(right));
    }
    Restart(b + 1);
}

void TExMemoStrings::TRows::insert(std::size_t at, std::vector<Line>& lines)
{
    // Small batches go in singly and fill the existing blocks; larger ones get blocks of their
    // own, so the lines behind them are not shifted once per new line. Either way the lines are
    // moved out of the caller's vector.
    if (lines.size() < kBlock) {
        for (std::size_t k = 0; k < lines.size(); ++k) insert(at + k, std::move(lines[k]));
        return;
    }
    // The block there is cut in two and the lines go between, in blocks of their own.
    std::vector<TBlock> made;
    // Appending at the end leaves b at the block count and right empty. Otherwise the block at the
    // place is cut, and b steps to the position behind its left half, where the new blocks go.
    std::size_t b = blocks_.size();
    TBlock right;
    if (at < size_) {
        b = Block(at);
        std::vector<Line>& block = blocks_[b].lines;
        const std::size_t in = at - blocks_[b].first;
        right.lines.assign(std::make_move_iterator(block.begin() + std::ptrdiff_t(in)),
                           std::make_move_iterator(block.end()));
        block.erase(block.begin() + std::ptrdiff_t(in), block.end());
        blocks_[b].known = false;
        right.styled = blocks_[b].styled;
        ++b;
    }
    for (std::size_t k = 0; k < lines.size(); k += kBlock) {
        made.emplace_back();
        made.back().lines.assign(
            std::make_move_iterator(lines.begin() + std::ptrdiff_t(k)),
            std::make_move_iterator(lines.begin() + std::ptrdiff_t(std::min(lines.size(), k + kBlock))));
        for (const Line& l : made.back().lines) made.back().styled = made.back().styled || l.prop;
    }
    if (!right.lines.empty()) made.push_back(std::move(right));
    blocks_.insert(blocks_.begin() + std::ptrdiff_t(b), std::make_move_iterator(made.begin()),
                   std::make_move_iterator(made.end()));
    size_ += lines.size();
    // A cut at a block's first line leaves its left half empty, so the clean-up starts one block
    // before the new ones. The numbering restarts there too, since an erased block changes which
    // one comes first.
    const std::size_t from = b > 0 ? b - 1 : 0;
    blocks_.erase(std::remove_if(blocks_.begin() + std::ptrdiff_t(from), blocks_.end(),
                                 [](const TBlock& v) { return v.lines.empty(); }),
                  blocks_.end());
    hint_ = 0;
    Restart(from);
}

// Removes the lines from from up to but not including to. to must not exceed the line count, as
// the loop goes on until that many lines are gone.
void TExMemoStrings::TRows::erase(std::size_t from, std::size_t to)
{
    if (from >= to) return;
    std::size_t b = Block(from);
    const std::size_t first = b;
    for (std::size_t left = to - from; left > 0; ++b) {
        std::vector<Line>& block = blocks_[b].lines;
        // The blocks' first numbers are still the old ones during this loop, so the first block is
        // entered in its middle and each later one, starting after from, at 0. They are put right
        // by Restart at the end.
        const std::size_t in = from > blocks_[b].first ? from - blocks_[b].first : 0;
        const std::size_t take = std::min(left, block.size() - in);
        block.erase(block.begin() + std::ptrdiff_t(in), block.begin() + std::ptrdiff_t(in + take));
        blocks_[b].known = false;
        left -= take;
    }
    size_ -= to - from;
    // Emptied blocks go; a block left small joins the next.
    blocks_.erase(std::remove_if(blocks_.begin() + std::ptrdiff_t(first), blocks_.begin() + std::ptrdiff_t(b),
                                 [](const TBlock& v) { return v.lines.empty(); }),
                  blocks_.begin() + std::ptrdiff_t(b));
    // first names the block the erasure began in, or the one that moved into its place if it was
    // emptied. Joining small blocks keeps many deletions from leaving a long row of tiny ones, and
    // the size check keeps the result from needing a cut at once.
    if (first + 1 < blocks_.size() && blocks_[first].lines.size() < kBlock / 4 &&
        blocks_[first].lines.size() + blocks_[first + 1].lines.size() <= 2 * kBlock) {
        std::vector<Line>& next = blocks_[first + 1].lines;
        next.insert(next.begin(), std::make_move_iterator(blocks_[first].lines.begin()),
                    std::make_move_iterator(blocks_[first].lines.end()));
        blocks_[first + 1].known = false;
        blocks_[first + 1].styled = blocks_[first + 1].styled || blocks_[first].styled;
        blocks_.erase(blocks_.begin() + std::ptrdiff_t(first));
    }
    hint_ = 0;
    Restart(first > 0 ? first - 1 : 0);
}

void TExMemoStrings::TRows::clear()
{
    blocks_.clear();
    size_ = 0;
    hint_ = 0;
}

// Turns a line held in parts back into one string, for callers that need a reference to the whole
// text. The characters stay the same, which is why a const method may do it. The next Splice of a
// line still over kLongLine puts it into parts again.
void TExMemoStrings::Join(std::size_t k) const
{
    Line& l = const_cast<Line&>(lines_[k]);
    if (!l.parts) return;
    std::string whole;
    l.parts->AppendTo(whole, 0, l.parts->Size());
    charsMoved_ += (long long)whole.size();
    l.text = std::move(whole);
    l.parts.reset();
}

// ---------------------------------------------------------------- the store

TExMemoStrings::TExMemoStrings(TExCustomMemo* memo) : memo_(memo) {}

TExMemoStrings::~TExMemoStrings() = default;

// Each tab becomes TabSize blanks wherever it stands, without regard to tab stops: with size 4, a,
// tab, b comes out as 6 characters. A size of zero or less drops the tabs. Without an editor there
// is no size to go by, and tabs are kept.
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
    // Nothing is announced while an update is open. SetUpdateState calls here again when one ends,
    // so a batch of edits between BeginUpdate and EndUpdate is not announced line by line.
    if (UpdateCount() == 0 && OnChange) OnChange();
}

void TExMemoStrings::SetUpdateState(bool updating)
{
    if (!updating) Changed();
}

// lengthCount_ holds how many lines have each length, so the longest is known without reading the
// lines. Each change of a line must pair Shrank with the old length and Grew with the new one, or
// the maximum drifts.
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
    // The map is ordered, so its last key is the longest length left. With lengths 3, 7, 7 the
    // first Shrank(7) lowers a count and the maximum stays 7; the second removes the key and it
    // falls to 3.
    maxLen_ = lengthCount_.empty() ? 0 : lengthCount_.rbegin()->first;
}

// Rebuilds the length counts and the wrapped count from the rows and forgets the marks and places
// tied to old row numbers. It belongs after any wholesale replacement of lines_. The carry marks
// are not among them: callers clear or rebuild those themselves.
void TExMemoStrings::ResetMax()
{
    lengthCount_.clear();
    maxLen_ = 0;
    wrappedCount_ = 0;
    shortPieces_.clear();
    freshStarts_.clear();
    uneven_.clear();
    edited_.clear();
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        Grew(int(Len(k)));
        if (Row(k).wrapped) ++wrappedCount_;
    }
    askedIndex_ = -1;
    colIndex_ = -1;
}

void TExMemoStrings::SetWrapped(int index, bool v)
{
    if (index < 0 || index >= Count() || lines_[std::size_t(index)].wrapped == v) return;
    lines_[std::size_t(index)].wrapped = v;
    // A row that becomes a continuation takes one paragraph away, and one that stops being one
    // adds a paragraph. The remembered counts go first, because ParagraphsMoved asks
    // UnwrappedBefore, which would otherwise count on from a stale value.
    wrappedCount_ += v ? 1 : -1;
    askedIndex_ = -1;
    ForgetColumn(index);
    ParagraphsMoved(index, v ? -1 : 1);
}

void TExMemoStrings::ParagraphsMoved(int row, int delta)
{
    // Counting the paragraphs costs a walk, so it is done just when the editor has markers to
    // move.
    if (memo_ && delta != 0 && memo_->HoldsMarkers()) memo_->ParagraphsMoved(UnwrappedBefore(row), delta);
}

// Counts the paragraph starts above index, which is also the paragraph number when index is itself
// a start. With wrapped flags 0, 1, 1, 0, 1 and index 4, two of the four rows above are
// continuations, so the answer is 2. The count runs from the nearest of the last place asked, the
// top and the bottom.
int TExMemoStrings::UnwrappedBefore(int index) const
{
    index = std::clamp(index, 0, Count());
    auto wrappedIn = [this](int from, int to) { return WrappedIn(from, to); };
    int unwrapped;
    const int fromEnd = Count() - index;
    if (askedIndex_ >= 0 && std::abs(index - askedIndex_) < std::min(index, fromEnd)) {
        unwrapped = index >= askedIndex_ ? askedUnwrapped_ + (index - askedIndex_) - wrappedIn(askedIndex_, index)
                                         : askedUnwrapped_ - (askedIndex_ - index) + wrappedIn(index, askedIndex_);
    } else if (index <= fromEnd) {
        unwrapped = index - wrappedIn(0, index);
    } else {
        // From the bottom, the continuations above index are all of them less those from index on.
        // In the same five rows that is 3 - 1 = 2, and 4 - 2 gives 2 again.
        unwrapped = index - (wrappedCount_ - wrappedIn(index, Count()));
    }
    askedIndex_ = index;
    askedUnwrapped_ = unwrapped;
    return unwrapped;
}

// colIndex_ is a row whose place is remembered, with colValue_ characters of its paragraph before
// it. An edit at index would make a place further down wrong, so the place is moved up to index
// first. This has to run before the edit, as it subtracts the old row lengths.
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
        // With rows of 10, 8 and 5 characters and the place at the third, colValue_ is 18; going
        // back one row leaves 10. A row that is not a continuation ends the walk, because the row
        // above it belongs to another paragraph.
        v -= int(Len(std::size_t(k - 1)));
    }
    colIndex_ = index;
    colValue_ = v;
}

// Does for the remembered paragraph count what RetreatColumn does for the column: each paragraph
// start between index and the old place is subtracted. It must also run before rows are inserted
// or erased, while the wrapped flags are still the old ones.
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

// Counts the continuations from from up to but not including to. Blocks wholly inside the range
// answer with their own count, and just the rows at the two ends are looked at singly. to must not
// exceed the row count.
int TExMemoStrings::WrappedIn(int from, int to) const
{
    int n = 0;
    for (std::size_t i = std::size_t(std::max(0, from)); i < std::size_t(std::max(0, to));) {
        const std::size_t b = lines_.BlockOf(i);
        if (i == lines_.First(b) && lines_.End(b) <= std::size_t(to)) {
            n += int(lines_.Wrapped(b, LineLen));
            i = lines_.End(b);
            continue;
        }
        for (const std::size_t end = std::min(std::size_t(to), lines_.End(b)); i < end; ++i)
            n += lines_[i].wrapped ? 1 : 0;
    }
    return n;
}

bool TExMemoStrings::AllContinued(std::size_t b) const
{
    const std::size_t first = lines_.First(b);
    // The block's first row is left out of the test, so it may start a paragraph. Four rows
    // flagged 0, 1, 1, 1 pass with 3 - 0 = 3; flags 1, 1, 0, 1 fail with 3 - 1 = 2 against 3.
    return lines_.Wrapped(b, LineLen) - (lines_[first].wrapped ? 1 : 0) == lines_.End(b) - first - 1;
}

int TExMemoStrings::ParagraphFirst(int y) const
{
    y = std::clamp(y, 0, std::max(0, Count() - 1));
    while (y > 0 && lines_[std::size_t(y)].wrapped) {
        const std::size_t b = lines_.BlockOf(std::size_t(y));
        // When y opens a block and the block before holds continuations after its first row, the
        // walk jumps to that first row. The loop then tests that row itself, since AllContinued
        // says nothing about it.
        if (std::size_t(y) == lines_.First(b) && b > 0 && AllContinued(b - 1)) {
            y = int(lines_.First(b - 1));
            continue;
        }
        --y;
    }
    return y;
}

int TExMemoStrings::ParagraphLast(int y) const
{
    const int n = Count();
    y = std::clamp(y, 0, std::max(0, n - 1));
    while (y + 1 < n && lines_[std::size_t(y + 1)].wrapped) {
        const std::size_t b = lines_.BlockOf(std::size_t(y + 1));
        // Going down, a block may be skipped when all its rows are continuations, the first
        // included, because the walk enters it through that first row.
        if (std::size_t(y + 1) == lines_.First(b) && lines_.Wrapped(b, LineLen) == lines_.End(b) - lines_.First(b)) {
            y = int(lines_.End(b)) - 1;
            continue;
        }
        ++y;
    }
    return y;
}

bool TExMemoStrings::SameParagraph(int a, int b) const
{
    if (a > b) std::swap(a, b);
    // Rows a and b share a paragraph when each row after a, up to and including b, is a
    // continuation. For rows 2 and 5 that means all three of rows 3, 4 and 5.
    return WrappedIn(a + 1, b + 1) == b - a;
}

// Turns a place in the shown rows into a column of the whole paragraph and the paragraph's number.
// With rows of 10, 8 and 5 characters, x 3 on the third row is column 21. StoredPos goes the other
// way, and both share the remembered place.
void TExMemoStrings::TextPos(int x, int y, int& col, int& paragraph) const
{
    if (y < 0 || y >= Count()) {
        col = x;
        // Rows below the last one each count as a further paragraph, and rows above the first keep
        // their negative number, so a place outside the text still gets an answer.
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
        // A block before of continuations only (but its first line) is passed at once.
        const std::size_t b = lines_.BlockOf(std::size_t(k));
        // The jump is not made when the remembered place lies inside that block, because the walk
        // can end there with its known column and paragraph.
        if (std::size_t(k) == lines_.First(b) && b > 0 && AllContinued(b - 1) &&
            !(colIndex_ > int(lines_.First(b - 1)) && colIndex_ < k)) {
            acc += int(lines_.Chars(b - 1, LineLen));
            // The whole block has been added to acc, so the walk goes on at its first row. k is
            // set one higher because continue still runs the loop's own step down.
            k = int(lines_.First(b - 1)) + 1;
            continue;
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
    // Asked again about the same paragraph, the search starts from the remembered row and its
    // column, so following a caret along a very long paragraph does not begin at its first row
    // each time.
    if (colIndex_ >= 0 && colIndex_ < n && colPara_ == paragraph) {
        k = colIndex_;
        c0 = colValue_;
    } else {
        // The paragraph's first line, counted from the last place asked or from an end.
        const int total = UnwrappedBefore(n);
        // This mirrors TextPos: a paragraph past the last one becomes a row below the text with
        // the column unchanged. A negative paragraph gives row 0.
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
        // From here on k is kept at the first row of paragraph p, which the backward walk relies
        // on. The remembered row, or the last row of the text, may lie in the middle of its
        // paragraph.
        k = ParagraphFirst(k);
        while (p < paragraph) {
            // A block after whose paragraph starts all come before the one asked is passed.
            const std::size_t next = std::size_t(k + 1), b = lines_.BlockOf(next);
            if (next == lines_.First(b)) {
                const int starts = int(lines_.End(b) - next - lines_.Wrapped(b, LineLen));
                // The comparison is strict because the paragraph asked may start in this very
                // block. With p 4 and three starts in the block, paragraph 6 or 7 has to be looked
                // for row by row, while for 8 the block is skipped and p becomes 7.
                if (p + starts < paragraph) {
                    p += starts;
                    k = int(lines_.End(b)) - 1;
                    continue;
                }
            }
            if (!lines_[std::size_t(++k)].wrapped) ++p;
        }
        while (p > paragraph) {
            // k is paragraph p's first line; a block before whose starts all come after the
            // one asked is passed.
            const std::size_t b = lines_.BlockOf(std::size_t(k));
            if (std::size_t(k) == lines_.First(b) && b > 0) {
                const std::size_t q = b - 1;
                const int starts = int(lines_.End(q) - lines_.First(q) - lines_.Wrapped(q, LineLen));
                // p less the starts in the block is the number of the first paragraph starting
                // there. With p 9, three starts and paragraph 5 asked, 6 is still too far down, so
                // the whole block is passed.
                if (p - starts > paragraph) {
                    k = int(lines_.First(q));
                    p -= starts;
                    // The block's first row may continue a paragraph that began further up. That
                    // paragraph comes one before the first start counted, so p drops by one and k
                    // goes up to where it begins.
                    if (lines_[std::size_t(k)].wrapped) {
                        k = ParagraphFirst(k);
                        --p;
                    }
                    continue;
                }
            }
            k = ParagraphFirst(k - 1);
            --p;
        }
    }
    if (col >= c0) {
        // An empty piece keeps a column at its start (the start of a paragraph stays there).
        auto past = [&] {
            const int len = int(Len(std::size_t(k)));
            // A column exactly at a row's end goes to the start of the next continuation. With
            // rows of 10, 8 and 5 characters, column 10 is x 0 of the second row, while column 23
            // stays at x 5 of the third, as no row follows it.
            return col - c0 > len || (col - c0 == len && len > 0);
        };
        while (k + 1 < n && lines_[std::size_t(k + 1)].wrapped && past()) {
            // A block of continuations (but its first line) that the column lies past.
            const std::size_t b = lines_.BlockOf(std::size_t(k));
            // The block may be passed when its rows continue one another and the row after it
            // continues them too. The column must lie beyond its characters, not just at their
            // end, so the row-by-row test still decides the edge.
            if (std::size_t(k) == lines_.First(b) && int(lines_.End(b)) < n && AllContinued(b) &&
                lines_[lines_.End(b)].wrapped && col - c0 > int(lines_.Chars(b, LineLen))) {
                c0 += int(lines_.Chars(b, LineLen));
                k = int(lines_.End(b));
                continue;
            }
            c0 += int(Len(std::size_t(k)));
            ++k;
        }
    } else {
        while (c0 > col && k > 0 && lines_[std::size_t(k)].wrapped) {
            // A block before of continuations (but its first line) that the column lies before.
            const std::size_t b = lines_.BlockOf(std::size_t(k));
            if (std::size_t(k) == lines_.First(b) && b > 0 && AllContinued(b - 1) &&
                c0 - int(lines_.Chars(b - 1, LineLen)) > col) {
                c0 -= int(lines_.Chars(b - 1, LineLen));
                k = int(lines_.First(b - 1));
                continue;
            }
            --k;
            c0 -= int(Len(std::size_t(k)));
        }
    }
    // x is not held to the row's length: column 30 in a paragraph of 10, 8 and 5 characters gives
    // x 12 on its last row. Callers that need a place within the text must clamp it.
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
    lines_.DropStyled(std::size_t(std::max(0, index)), [](const Line& l) {
        if (l.prop) {
            l.prop->FHasStyle = false;
            l.prop->FMarks.StartMayChange();
        }
    });
}

// Tells whether a text holds something that can leave a comment or string open for the lines
// below. The opener is tested for emptiness first because find reports an empty string in every
// text.
bool TExMemoStrings::Carries(const std::string& text) const
{
    if (!carryOpener_.empty() && text.find(carryOpener_) != std::string::npos) return true;
    return !carryChars_.empty() && text.find_first_of(carryChars_) != std::string::npos;
}

void TExMemoStrings::RebuildCarry()
{
    carry_.clear();
    if (carryOpener_.empty() && carryChars_.empty()) return;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (CarriesLine(Row(i))) carry_.push_back(int(i));
}

void TExMemoStrings::SetCarryMarks(const std::string& opener, const std::string& chars)
{
    if (opener == carryOpener_ && chars == carryChars_) return;
    carryOpener_ = opener;
    carryChars_ = chars;
    // Held texts note this stamp beside their answer about carrying, so an answer found under
    // other marks can be told from a current one.
    ++carryStamp_;
    RebuildCarry();
}

void TExMemoStrings::MarkCarry(int index) { SetCarryMark(index, CarriesLine(Row(std::size_t(index)))); }

// The list stays ascending without duplicates, as IsCarryLine, NextCarryLine and PrevCarryLine
// search it by halving.
void TExMemoStrings::SetCarryMark(int index, bool carries)
{
    const auto it = std::lower_bound(carry_.begin(), carry_.end(), index);
    const bool marked = it != carry_.end() && *it == index;
    if (carries && !marked) carry_.insert(it, index);
    if (!carries && marked) carry_.erase(it);
}

bool TExMemoStrings::CarriesLine(const Line& l) const
{
    if (carryOpener_.empty() && carryChars_.empty()) return false;
    if (!l.parts) return Carries(l.text);
    const TParts& p = *l.parts;
    const std::size_t reach = carryOpener_.empty() ? 0 : carryOpener_.size() - 1;
    for (std::size_t k = 0; k < p.parts.size(); ++k) {
        const std::string& part = p.Part(k);
        if (Carries(part)) return true;
        // An opener across the part's end.
        if (reach > 0 && k + 1 < p.parts.size()) {
            // The seam is the end of this part and the start of what follows, each one character
            // shorter than the opener, so just an opener that crosses the border is newly found.
            // For a two-character opener it is one character from each side. AppendTo reads on
            // into later parts when the next one is very short.
            std::string seam = part.substr(part.size() - std::min(reach, part.size()));
            p.AppendTo(seam, p.ends[k], reach);
            if (Carries(seam)) return true;
        }
    }
    return false;
}

void TExMemoStrings::MarkCarrySpliced(int index, std::size_t at, std::string_view erased, std::size_t inserted)
{
    if (carryOpener_.empty() && carryChars_.empty()) return;
    const bool marked = IsCarryLine(index);
    // An opener can begin up to its length before the splice and end as far past it.
    const std::size_t reach = carryOpener_.empty() ? 0 : carryOpener_.size() - 1;
    const std::size_t from = at - std::min(at, reach);
    if (!marked) {
        // Runs after the text has changed. For a two-character opener and one character put in at
        // 10, it reads three characters from 9 on, enough for an opener ending or beginning with
        // the new character.
        if (Carries(Copy(index, from, at - from + inserted + reach))) MarkCarry(index);
        return;
    }
    // A marked line stays marked unless the splice took a carrying character or went into
    // an opener; only then is the whole line looked at again.
    const bool tookChar = !carryChars_.empty() && erased.find_first_of(carryChars_) != std::string_view::npos;
    bool brokeOpener = false;
    if (!carryOpener_.empty()) {
        // This puts the old text around the splice together again: what stands before it, what was
        // erased, and what now follows the inserted text. An insertion between two characters of
        // an opener is noticed too, with erased empty.
        const std::string was = Copy(index, from, at - from) + std::string(erased) + Copy(index, at + inserted, reach);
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

void TExMemoStrings::MarkShortPiece(int index) { MarkAt(shortPieces_, index); }

// Clears the marks from from up to but not including to. Count and added are passed as the same
// number, so the marks further down keep their places.
void TExMemoStrings::UnmarkShortPieces(int from, int to)
{
    ReplaceMarks(shortPieces_, from, std::max(0, to - from), std::max(0, to - from));
}

int TExMemoStrings::NextShortPiece(int from) const { return NextMark(shortPieces_, from, Count()); }

int TExMemoStrings::PrevShortPiece(int before) const { return PrevMark(shortPieces_, before); }

void TExMemoStrings::MarkFreshStart(int index) { MarkAt(freshStarts_, index); }

void TExMemoStrings::UnmarkFreshStarts(int from, int to)
{
    ReplaceMarks(freshStarts_, from, std::max(0, to - from), std::max(0, to - from));
}

int TExMemoStrings::PrevFreshStart(int before) const { return PrevMark(freshStarts_, before); }

int TExMemoStrings::NextFreshStart(int from) const { return NextMark(freshStarts_, from, Count()); }

void TExMemoStrings::MarkUneven(int index) { MarkAt(uneven_, index); }

void TExMemoStrings::UnmarkUneven(int from, int to)
{
    ReplaceMarks(uneven_, from, std::max(0, to - from), std::max(0, to - from));
}

int TExMemoStrings::NextUneven(int from) const { return NextMark(uneven_, from, Count()); }

// Fresh comes before the check because laying out may change the number of rows. The count is
// clamped, so npos reads to the end of the line, and a line in parts is read without being joined.
std::string TExMemoStrings::Slice(int index, std::size_t from, std::size_t count) const
{
    Fresh(index);
    CheckedIndex(index, Count());
    return Copy(index, from, count);
}

void TExMemoStrings::MarkEdited(int index)
{
    // The stamp moves even for an index outside the rows, which DoDelete passes when it removes
    // the first or the last row. Without an editor nothing is wrapped, so no row is marked for
    // cutting.
    ++editStamp_;
    if (index >= 0 && index < Count()) lines_.Stale(std::size_t(index));
    if (!memo_ || index < 0 || index >= Count()) return;
    MarkAt(edited_, index);
}

void TExMemoStrings::UnmarkEdited(int from, int to)
{
    ReplaceMarks(edited_, from, std::max(0, to - from), std::max(0, to - from));
}

int TExMemoStrings::NextEdited(int from) const { return NextMark(edited_, from, Count()); }

void TExMemoStrings::Fresh(int index) const
{
    // Rows read from outside the editor's own work are those of a fresh wrap: a paragraph an
    // edit left to cut, or cut short at or above the row, is cut first.
    if (!memo_ || (edited_.empty() && (shortPieces_.empty() || index < shortPieces_.front()))) return;
    // While the editor holds its rows, the row is read as it stands and no layout is started from
    // inside the editor's own work.
    if (memo_->HoldsRows()) return;
    memo_->LayOutRows(index, index);
}

// Add, Insert and Put end with this call. Their Do counterparts leave it out, so a caller making
// several of those edits decides itself when the rows are laid out.
void TExMemoStrings::EditDone() const
{
    if (memo_ && !memo_->HoldsRows()) memo_->LayOutRows(-1, -1);
}

const std::string& TExMemoStrings::Get(int index) const
{
    Fresh(index);
    CheckedIndex(index, Count());
    // Returning a reference needs the whole text in one string, so a long line is joined here and
    // loses its parts. CharAt, Slice and Stretch read the same line without that cost.
    Join(std::size_t(index));
    return lines_[std::size_t(index)].text;
}

// Neither the row nor the position is checked here; both must lie inside the text.
char TExMemoStrings::CharAt(int index, std::size_t x) const
{
    Fresh(index);
    const Line& l = lines_[std::size_t(index)];
    return l.parts ? l.parts->At(x) : l.text[x];
}

TLineText TExMemoStrings::Stretch(int index, std::size_t from, std::size_t to, bool& whole) const
{
    Fresh(index);
    CheckedIndex(index, Count());
    const Line& l = lines_[std::size_t(index)];
    // A short line is given complete whatever range was asked for. A long one gives just the
    // range, and whole then tells that the range reaches the line's end, not that it began at the
    // start.
    if (!l.parts) {
        whole = true;
        return TLineText(l.text);
    }
    const std::size_t len = l.parts->Size();
    // from is clamped first because it serves as the lower bound for to, and std::clamp needs that
    // bound to be no greater than the upper one.
    from = std::min(from, len);
    to = std::clamp(to, from, len);
    whole = to == len;
    // window_ is one buffer for the whole store, filled anew for each stretch of a line held in
    // parts.
    window_.clear();
    l.parts->AppendTo(window_, from, to - from);
    return TLineText(window_, from);
}

// Walks count characters on from the start of row y and reports the place reached. It fails when a
// blank comes first or the paragraph ends too soon. With rows of 10 and 8 characters and count 12,
// the first row uses up 10 and the answer is x 2 on the second.
bool TExMemoStrings::RunWithoutBlank(int y, std::size_t count, int& row, std::size_t& x) const
{
    const std::size_t n = lines_.size();
    for (std::size_t i = std::size_t(std::max(0, y)); i < n;) {
        // A block of continuations from here, without a blank and inside the walk, is passed whole.
        const std::size_t b = lines_.BlockOf(i);
        // AllContinued does not vouch for the block's first row, so that row must be y itself or a
        // continuation. Otherwise the walk would run on into another paragraph.
        if (i == lines_.First(b) && (int(i) == y || lines_[i].wrapped) && AllContinued(b) &&
            lines_.Chars(b, LineLen) <= count && lines_.Blanks(b, LineLen) == 0) {
            count -= lines_.Chars(b, LineLen);
            i = lines_.End(b);
            continue;
        }
        for (const std::size_t end = lines_.End(b); i < end; ++i) {
            const Line& l = lines_[i];
            if (int(i) != y && !l.wrapped) return false;
            // Just the characters inside the walk are searched, so a blank at the place reached or
            // behind it does not matter.
            const std::size_t len = LineLen(l), take = std::min(len, count);
            if (l.parts ? Copy(int(i), 0, take).find(' ') != std::string::npos
                        : std::memchr(l.text.data(), ' ', take) != nullptr)
                return false;
            if (len > count) {
                row = int(i);
                x = count;
                return true;
            }
            count -= len;
        }
    }
    return false;
}

std::string TExMemoStrings::Copy(int index, std::size_t from, std::size_t count) const
{
    // Reads the row as it stands, with neither Fresh nor an index check. Edits use it halfway
    // through their work, when a layout would change the rows under them.
    const Line& l = lines_[std::size_t(index)];
    const std::size_t len = Len(std::size_t(index));
    from = std::min(from, len);
    count = std::min(count, len - from);
    if (!l.parts) return l.text.substr(from, count);
    std::string out;
    l.parts->AppendTo(out, from, count);
    return out;
}

void TExMemoStrings::InsertLine(int index, std::string text)
{
    charsWritten_ += (long long)text.size();
    InsertLine(index, Line(std::move(text), false));
}

// The central insertion, used by the adding, inserting and splitting methods. A caller that
// already knows whether the line carries passes the answer in known, which spares searching the
// text. index may equal the row count.
void TExMemoStrings::InsertLine(int index, Line line, std::optional<bool> known)
{
    // Length and carrying are read before the line is moved into the store, after which the
    // argument no longer holds its text. The remembered places are likewise drawn back before the
    // rows shift.
    const int len = int(LineLen(line));
    const bool carries = known ? *known : CarriesLine(line);
    ForgetColumn(index);
    RetreatAsked(index);
    // A new line always starts a paragraph of its own, so wrappedCount_ stays as it is.
    line.wrapped = false;
    lines_.insert(std::size_t(index), std::move(line));
    // All five lists of marks must move along with the rows. With carry marks 3 and 5 and a line
    // inserted at 4, they become 3 and 6, and the returned place is where 4 belongs if the new
    // line carries.
    const auto it = ReplaceMarks(carry_, index, 0, 1);
    if (carries) carry_.insert(it, index);
    ReplaceMarks(shortPieces_, index, 0, 1);
    ReplaceMarks(freshStarts_, index, 0, 1);
    ReplaceMarks(uneven_, index, 0, 1);
    ReplaceMarks(edited_, index, 0, 1);
    MarkEdited(index);
    Grew(len);
    // A line added after the last one moves none.
    if (index + 1 < Count()) ParagraphsMoved(index, 1);
    Touched(index);
    Changed();
}

// Unlike Add, this stores the text as given, tabs included, and neither tells the editor of an
// added line nor finishes the edit.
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
    EditDone();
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
    // The rows are brought up to date before index is used. The selection is cleared before the
    // insertion and the caret checked after it, so neither is left referring to rows as they were.
    Fresh(index);
    memo_->ClearSelection();
    DoInsert(index, s);
    memo_->RevalidateCaret();
    EditDone();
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
    // The texts agree over the shorter length, so just the surplus of the longer one is searched.
    // "ab" and "ab" followed by two blanks count as the same; "ab" and "ab c" do not. For equal
    // texts the surplus is empty and the answer is true.
    return longer.find_first_not_of(' ', n) == std::string::npos;
}

}  // namespace

void TExMemoStrings::DoPut(int index, const std::string& s)
{
    CheckedIndex(index, Count());
    PutLine(index, Line(ExpandTabs(s), false));
}

void TExMemoStrings::PutLine(int index, Line put, std::optional<bool> carries)
{
    // The remembered column is drawn back, and the old length and text are compared, before
    // SwapText; afterwards put holds the old text and l the new one.
    RetreatColumn(index);
    Line& l = lines_[std::size_t(index)];
    const int old = int(Len(std::size_t(index)));
    // A line whose scan ends as it did keeps the style states below it.
    const bool keepStyles = memo_ && !l.parts && !put.parts && SameButTrailingBlanks(l.text, put.text) &&
                            (l.text == put.text || memo_->LineEndsAsBefore(index, l.text, put.text));
    charsWritten_ += (long long)LineLen(put);
    put.wrapped = l.wrapped;
    l.SwapText(put);
    // The resume points describe positions in the old text, so they go even when the style states
    // below are kept.
    if (l.prop) l.prop->FMarks.Drop();
    if (carries)
        SetCarryMark(index, *carries);
    else
        MarkCarry(index);
    // A shorter line leaves no place kept past its end.
    const int now = int(Len(std::size_t(index)));
    // Reported as a removal at the end: a line going from 12 to 9 characters passes position 9, 3
    // removed, 0 inserted and the old length 12.
    if (memo_ && now < old) memo_->RowSpliced(index, now, old - now, 0, old);
    Shrank(old);
    Grew(int(Len(std::size_t(index))));
    if (!keepStyles) Touched(index);
    MarkEdited(index);
    Changed();
}

std::size_t TExMemoStrings::THeldText::Size() const { return parts_ ? parts_->Size() : text_.size(); }

// Takes a copy of the line that can be put back later. For a long line just the pointers to its
// parts are copied, and later edits of the line go through Own, so the held text does not change
// with them.
TExMemoStrings::THeldText TExMemoStrings::Held(int index) const
{
    Fresh(index);
    CheckedIndex(index, Count());
    const Line& l = Row(std::size_t(index));
    THeldText held;
    if (l.parts)
        held.parts_ = std::make_shared<const TParts>(*l.parts);
    else
        held.text_ = l.text;
    held.carries_ = IsCarryLine(index);
    held.carryStamp_ = carryStamp_;
    if (l.prop && l.prop->FMarks.valid) {
        auto marks = std::make_shared<TTokenMarks>(l.prop->FMarks);
        // cut remembers a division of this particular row for joining it back, so it does not
        // travel with the text.
        marks->cut.reset();
        held.marks_ = std::move(marks);
    }
    return held;
}

TExMemoStrings::THeldText TExMemoStrings::TakeHeld(int index)
{
    Fresh(index);
    CheckedIndex(index, Count());
    TLineProp* prop = Row(std::size_t(index)).prop;
    if (!prop || !prop->FMarks.valid) return Held(index);
    // The marks are moved out instead of copied, so the line loses them; this suits a line about
    // to be replaced or removed. The emptied marks are dropped before Held looks at the line, and
    // the taken ones are added to the result afterwards.
    auto marks = std::make_shared<TTokenMarks>(std::move(prop->FMarks));
    prop->FMarks.Drop();
    marks->cut.reset();
    THeldText held = Held(index);
    held.marks_ = std::move(marks);
    return held;
}

void TExMemoStrings::PutHeldMarks(int index, const THeldText& held)
{
    if (!held.marks_) return;
    // Must follow the insertion or replacement of the text, because PutLine drops the row's marks.
    TLineProp* prop = GetLineProp(index);
    if (!prop) prop = CreateProp(index);
    // They hold for the state the line starts in, which the painter checks.
    prop->FMarks = *held.marks_;
}

TExMemoStrings::Line TExMemoStrings::LineOf(const THeldText& held)
{
    if (!held.parts_) return Line(held.text_, false);
    Line line;
    line.parts = std::make_unique<TParts>(*held.parts_);
    return line;
}

void TExMemoStrings::DoInsertHeld(int index, const THeldText& held)
{
    if (index < 0 || index > Count()) IndexError(index);
    // Tabs are not expanded here, as the text was taken from the store. The carrying answer kept
    // with it goes along, which can spare a search through a long line.
    InsertLine(index, LineOf(held), HeldCarries(held));
    PutHeldMarks(index, held);
}

void TExMemoStrings::DoPutHeld(int index, const THeldText& held)
{
    CheckedIndex(index, Count());
    PutLine(index, LineOf(held), HeldCarries(held));
    PutHeldMarks(index, held);
}

// Cuts row index at at and makes the rest a new row below it. A cut at or past the end leaves the
// row untouched and inserts an empty one. Cutting an 11-character line at 5 keeps 5 characters and
// puts 6 on the next row.
void TExMemoStrings::SplitLine(int index, std::size_t at)
{
    CheckedIndex(index, Count());
    const std::size_t len = Len(std::size_t(index));
    at = std::min(at, len);
    const bool marked = IsCarryLine(index);
    Line tail;
    // The points read past the cut wait ahead on the new line: a read there that arrives at
    // one in the same state goes no further (nor does one of the line joined back).
    TTokenMarks tailMarks;
    if (const TLineProp* prop = lines_[std::size_t(index)].prop; prop && at < len) {
        // Taken before the text is cut, because CutAt below changes the marks of the head.
        // Positions are counted from the cut, so they fit the new line.
        tailMarks.TakeAhead(prop->FMarks, at, 0);
        tailMarks.setup = prop->FMarks.setup;
    }
    if (at < len) {
        RetreatColumn(index);
        Line& l = lines_[std::size_t(index)];
        if (l.parts) {
            charsMoved_ += (long long)std::min(len - at, 2 * TParts::kPart);
            tail.parts = l.parts->Split(at);
        } else {
            charsMoved_ += (long long)(len - at);
            tail = Line(l.text.substr(at), false);
            l.text.erase(at);
        }
        // CutAt is told where the line was cut and how much went, which JoinNext can use to
        // recognise the two halves.
        if (l.prop) l.prop->FMarks.CutAt(at, len - at);
        if (memo_) memo_->RowSpliced(index, int(at), int(len - at), 0, int(len));
        Shrank(int(len));
        Grew(int(at));
        DropStylesFrom(index + 1);
        if (memo_) memo_->LinesTouched(index);
        // Parts of a line that carried nothing carry nothing.
        if (marked) MarkCarry(index);
        MarkEdited(index);
        Changed();
    } else {
        tail = Line(std::string(), false);
    }
    // A head that was not marked means its tail carries nothing, so false is passed and no search
    // is made. Otherwise the tail is searched, since the opener or character may have gone with
    // it.
    InsertLine(index + 1, std::move(tail), marked ? std::nullopt : std::optional<bool>(false));
    if (!tailMarks.ahead.empty()) {
        TLineProp* prop = GetLineProp(index + 1);
        if (!prop) prop = CreateProp(index + 1);
        prop->FMarks = std::move(tailMarks);
    }
    // Any edit from now on moves the stamp: the join back then finds the text as it was cut.
    if (TLineProp* prop = lines_[std::size_t(index)].prop; prop && prop->FMarks.cut) prop->FMarks.cut->stamp = editStamp_;
}

// Appends row index + 1 to row index with the given number of blanks between, then deletes the
// lower row. It needs a following row and reports an index error without one.
void TExMemoStrings::JoinNext(int index, std::size_t blanks)
{
    if (index < 0 || index >= Count() - 1) IndexError(base::SumExtent(index, 1));
    const std::string pad(blanks, ' ');
    // A line cut and joined back, nothing edited between, gets back what was read of it.
    std::optional<TTokenMarks::TCut> cut;
    const std::size_t headLength = Len(std::size_t(index)), restLength = Len(std::size_t(index + 1));
    // The stamp is read before anything changes, because the edits below move it. Blanks put
    // between the halves make a different text, so the remembered cut is used just when there are
    // none.
    const long long stamp = editStamp_;
    if (const TLineProp* prop = Row(std::size_t(index)).prop; prop && blanks == 0) cut = prop->FMarks.cut;
    // Else what was read of the line joined waits ahead (edits since the cut, or a line that
    // was never part of this one): a read that arrives at a point of it in the same state
    // goes no further.
    TTokenMarks rest;
    if (const TLineProp* prop = Row(std::size_t(index + 1)).prop; prop && (prop->FMarks.valid || !prop->FMarks.ahead.empty())) {
        rest.TakeAhead(prop->FMarks, 0, 0);
        rest.setup = prop->FMarks.setup;
    }
    // Runs on leaving, after either way of joining has put the text in place. The remembered cut
    // is tried first; failing that, the points read of the lower line are taken over, shifted by
    // the head's length and the blanks.
    const base::ScopeExit joinedBack([&] {
        TLineProp* prop = Row(std::size_t(index)).prop;
        if (cut && prop && prop->FMarks.JoinedBack(headLength, restLength, stamp, *cut)) return;
        if (rest.ahead.empty()) return;
        if (!prop) prop = CreateProp(index);
        TTokenMarks& marks = prop->FMarks;
        if (!marks.valid && marks.ahead.empty()) marks.setup = rest.setup;
        if (marks.setup == rest.setup) marks.TakeAhead(rest, 0, headLength + blanks);
    });
    if (!Row(std::size_t(index + 1)).parts) {
        // The lower row's text is copied into the argument before DoDelete removes that row, and
        // Splice does all the bookkeeping for the joined one.
        Splice(index, Len(std::size_t(index)), 0, pad + Row(std::size_t(index + 1)).text);
        DoDelete(index + 1);
        return;
    }
    // A long line's parts are shared by the joined line, not copied.
    const std::size_t len = Len(std::size_t(index)), added = pad.size() + Len(std::size_t(index + 1));
    bool carries = IsCarryLine(index) || IsCarryLine(index + 1);
    if (!carries && !carryOpener_.empty()) {
        const std::size_t reach = carryOpener_.size() - 1;
        // Neither row carried, but an opener may arise where they meet. The end of the head, the
        // blanks and the start of the lower row are searched together, each side one character
        // shorter than the opener.
        carries = Carries(Copy(index, len - std::min(len, reach), reach) + pad + Copy(index + 1, 0, reach));
    }
    RetreatColumn(index);
    {
        Line& l = lines_[std::size_t(index)];
        if (!l.parts) {
            l.parts = std::make_unique<TParts>(l.text);
            charsMoved_ += (long long)len;
            l.text = std::string();
        }
        std::string erased;
        if (!pad.empty()) l.parts->Splice(len, 0, pad, erased, charsMoved_);
        // The joined row now shares the parts, so the text outlives the deletion of the lower row
        // below.
        l.parts->Append(*Row(std::size_t(index + 1)).parts);
        if (l.prop) l.prop->FMarks.DropFrom(len);
    }
    charsWritten_ += (long long)pad.size();
    if (memo_) memo_->RowSpliced(index, int(len), 0, int(added), int(len));
    Shrank(int(len));
    Grew(int(len + added));
    SetCarryMark(index, carries);
    DropStylesFrom(index + 1);
    if (memo_) memo_->LinesTouched(index);
    MarkEdited(index);
    Changed();
    DoDelete(index + 1);
}

// The usual way to edit inside a line: clamps the range, changes the text, then brings marks,
// lengths, editor and styles up to date. The order matters, since the later steps need the erased
// text, the inserted length and the old line length. A line in parts stays in parts here, however
// short it becomes.
void TExMemoStrings::Splice(int index, std::size_t at, std::size_t erase, std::string_view text)
{
    CheckedIndex(index, Count());
    Line& l = lines_[std::size_t(index)];
    const std::size_t len = Len(std::size_t(index));
    at = std::min(at, len);
    erase = std::min(erase, len - at);
    // What goes in can be longer than text once tabs are expanded, so all later steps count with
    // put. When nothing is erased or inserted the method returns without a stamp or a notice.
    const std::string put = ExpandTabs(std::string(text));
    if (erase == 0 && put.empty()) return;
    RetreatColumn(index);
    const bool shortLine = len <= 2 * kSpliceCopyLimit;
    // The old text is copied for short lines only, where LineEndsAsBefore may need it for
    // comparison; a long line is spared the copy.
    const std::string before = shortLine && !l.parts ? l.text : std::string();
    std::string erased;
    // A line grown long is held in parts from now on; a long one moves only the part edited.
    if (!l.parts && len - erase + put.size() > kLongLine) {
        l.parts = std::make_unique<TParts>(l.text);
        charsMoved_ += (long long)len;
        l.text = std::string();
    }
    if (l.parts) {
        l.parts->Splice(at, erase, put, erased, charsMoved_);
    } else {
        erased = l.text.substr(at, erase);
        // A line that must grow grows by a little, not by half its length again.
        const std::size_t need = l.text.size() - erase + put.size();
        // Room for further typing is reserved along with the need, so the next few characters at
        // this place find the string large enough.
        if (need > l.text.capacity()) l.text.reserve(need + kSpliceCopyLimit);
        if (put.size() != erase) charsMoved_ += (long long)(len - at - erase);
        l.text.replace(at, erase, put);
    }
    charsWritten_ += (long long)put.size();
    // Letters typed into a word leave the scan past the word as it was: the resume points
    // there move with the text, and the states of the lines below hold.
    std::size_t settle = std::string::npos;
    if (memo_) {
        static const std::vector<TTokenMark> none;
        const Line& line = l;
        settle = memo_->ScanSettlesAt([&line](std::size_t x) { return line.parts ? line.parts->At(x) : line.text[x]; },
                                      Len(std::size_t(index)), at, erased, put, l.prop ? l.prop->FMarks.marks : none);
    }
    // npos means that the scan past the edit may have changed. Then the points are handled by
    // Edited; otherwise Shift moves those behind the edit with the text.
    if (l.prop) {
        if (settle != std::string::npos)
            l.prop->FMarks.Shift(at, erased.size(), put.size(), settle);
        else
            l.prop->FMarks.Edited(at, erased.size(), put.size());
    }
    MarkCarrySpliced(index, at, erased, put.size());
    if (memo_) memo_->RowSpliced(index, int(at), int(erased.size()), int(put.size()), int(len));
    Shrank(int(len));
    Grew(int(Len(std::size_t(index))));
    // Blanks changed at the end of a short line may leave the scan as it was (as in DoPut).
    const bool blanksAtEnd = shortLine && !l.parts && erased.find_first_not_of(' ') == std::string::npos &&
                             put.find_first_not_of(' ') == std::string::npos &&
                             l.text.find_first_not_of(' ', at + put.size()) == std::string::npos;
    const bool keepStyles = memo_ && (settle != std::string::npos ||
                                      (shortLine && blanksAtEnd && memo_->LineEndsAsBefore(index, before, l.text)));
    if (!keepStyles) {
        // The line's own start state does not depend on it: only the states below go.
        DropStylesFrom(index + 1);
        if (memo_) memo_->LinesTouched(index);
    }
    MarkEdited(index);
    Changed();
}

void TExMemoStrings::Put(int index, const std::string& s)
{
    Fresh(index);
    DoPut(index, s);
    EditDone();
}

// Replaces count rows by the pieces of a new wrap. Rows that remain keep their wrapped flag,
// object and record; pieces beyond count are added as continuations. Two rows replaced by three
// pieces keep two rows and gain one; three replaced by one lose the last two.
void TExMemoStrings::ReplaceWrapped(int from, int count, std::vector<std::string> texts)
{
    if (from < 0 || from > Count()) IndexError(from);
    count = std::clamp(count, 0, Count() - from);
    const int added = int(texts.size());
    // The editor keeps its places in the text over the new rows.
    if (memo_) memo_->RowsRelaying(from, count);
    const int keep = std::min(count, added);
    RetreatColumn(from);
    RetreatAsked(from);
    // Rows past the new ones go, each a paragraph's first taking that paragraph.
    int paragraphsGone = 0;
    // Every old row is taken out of the length and wrapped counts here, and every new one is
    // counted again below, so rows that stay are not counted twice.
    for (int k = 0; k < count; ++k) {
        Shrank(int(Len(std::size_t(from + k))));
        if (Row(std::size_t(from + k)).wrapped)
            --wrappedCount_;
        else if (k >= added)
            ++paragraphsGone;
    }
    // An offset is kept instead of an iterator, and the marks of the new rows are inserted there
    // in one go. They are collected from the top down, so the list stays ascending.
    const auto at = ReplaceMarks(carry_, from, count, added) - carry_.begin();
    ReplaceMarks(shortPieces_, from, count, added);
    ReplaceMarks(freshStarts_, from, count, added);
    ReplaceMarks(uneven_, from, count, added);
    ReplaceMarks(edited_, from, count, added);
    std::vector<int> carrying;
    for (int k = 0; k < added; ++k)
        if (Carries(texts[std::size_t(k)])) carrying.push_back(from + k);
    carry_.insert(carry_.begin() + at, carrying.begin(), carrying.end());
    for (int k = 0; k < keep; ++k) {
        Line& l = lines_[std::size_t(from + k)];
        Line piece(std::move(texts[std::size_t(k)]), l.wrapped);
        l.SwapText(piece);
        if (l.prop) l.prop->FMarks.Drop();
    }
    if (added > count) {
        std::vector<Line> more;
        more.reserve(std::size_t(added - count));
        for (int k = count; k < added; ++k) more.emplace_back(std::move(texts[std::size_t(k)]), true);
        lines_.insert(std::size_t(from + count), more);
    } else {
        lines_.erase(std::size_t(from + added), std::size_t(from + count));
    }
    for (int k = 0; k < added; ++k) {
        const std::size_t length = Len(std::size_t(from + k));
        Grew(int(length));
        if (Row(std::size_t(from + k)).wrapped) ++wrappedCount_;
        charsWritten_ += (long long)length;
    }
    // The place asked stays where the row at from is the one it named (put again), in its paragraph.
    if (colIndex_ == from && (from >= Count() || added == 0 || (colValue_ != 0 && !Row(std::size_t(from)).wrapped)))
        colIndex_ = -1;
    // Called once the rows and wrappedCount_ agree again, because finding the paragraph number
    // counts wrapped rows.
    ParagraphsMoved(from + added, -paragraphsGone);
    if (memo_) memo_->RowsRelaid(from, count, added);
    Touched(from);
    Changed();
}

void* TExMemoStrings::GetObject(int index) const
{
    Fresh(index);
    if (index < 0 || index >= Count()) return nullptr;
    const Line& l = lines_[std::size_t(index)];
    // The object lives in the property record when the row has one and in the row itself
    // otherwise. CreateProp and ClearLinesProp carry it from one to the other.
    return l.prop ? l.prop->FObject : l.object;
}

void TExMemoStrings::PutObject(int index, void* obj)
{
    Fresh(index);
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
    // A count past the end removes the rows there are, and an index outside the rows or a count of
    // zero or less does nothing.
    count = std::clamp(count, 0, Count() - index);
    if (count == 0) return;
    int paragraphs = 0;
    for (int k = index; k < index + count; ++k) {
        // Lengths, continuations and paragraph starts are tallied while the rows still exist. The
        // remembered places are also drawn back before the erase.
        Shrank(int(Len(std::size_t(k))));
        if (Row(std::size_t(k)).wrapped)
            --wrappedCount_;
        else
            ++paragraphs;
    }
    RetreatAsked(index);
    ForgetColumn(index);
    lines_.erase(std::size_t(index), std::size_t(index + count));
    ReplaceMarks(carry_, index, count, 0);
    ReplaceMarks(shortPieces_, index, count, 0);
    ReplaceMarks(freshStarts_, index, count, 0);
    ReplaceMarks(uneven_, index, count, 0);
    ReplaceMarks(edited_, index, count, 0);
    // The paragraphs on either side are cut again.
    MarkEdited(index - 1);
    MarkEdited(index);
    ParagraphsMoved(index, -paragraphs);
    Touched(index);
    Changed();
}

void TExMemoStrings::Delete(int index)
{
    Fresh(index);
    if (index < 0 || index >= Count()) return;
    // With FDeleting set, a call that comes back here from the editor removes the row directly
    // instead of asking the editor again. The guard resets the flag even if DeleteStoreLine
    // throws.
    if (!memo_ || FDeleting) {
        DoDelete(index);
        return;
    }
    // Through the editor, so that the deletion can be undone.
    FDeleting = true;
    base::ScopeExit restore([&] { FDeleting = false; });
    memo_->DeleteStoreLine(index);
}

void TExMemoStrings::Move(int from, int to)
{
    if (from == to) return;
    // Both places are checked before anything moves.
    Get(from);
    Get(to);
    std::optional<TLineProp> kept;
    if (const TLineProp* p = GetLineProp(from)) kept = *p;
    std::vector<TExMarker> markers;
    // Markers go by paragraph, so they follow the row just when it is a paragraph by itself,
    // neither continuing the row above nor continued below.
    const bool whole = !IsWrapped(from) && !IsWrapped(from + 1);
    TExMarkers* list = memo_ && memo_->MarkerList() ? &memo_->MarkerList()->Markers() : nullptr;
    if (list && whole) {
        const int paragraph = UnwrappedBefore(from);
        for (int i = 0; i < list->Count(); ++i)
            if (list->Items(i)->LineNumber == paragraph) markers.push_back(*list->Items(i));
    }
    base::TStrings::Move(from, to);
    if (kept) {
        TLineProp* p = GetLineProp(to);
        if (!p) p = CreateProp(to);
        // The resume points are not taken along, since the line may start in another state at its
        // new place.
        kept->FMarks.Drop();
        *p = std::move(*kept);
        Styled(to);
    }
    if (list && !markers.empty()) {
        // The paragraph number is asked after the move, when the rows stand in their new order,
        // and each copied marker is added again under it.
        const int paragraph = UnwrappedBefore(to);
        for (TExMarker& m : markers) {
            m.LineNumber = paragraph;
            list->Add()->Assign(m);
        }
    }
    if (memo_) memo_->Invalidate();
}

// Empties the rows but leaves the property records alive in FLinesProp, so pointers to them held
// elsewhere stay usable. Clear frees the records as well and tells the editor that the lines are
// gone.
void TExMemoStrings::ClearStrings()
{
    ++editStamp_;
    lines_.clear();
    carry_.clear();
    ResetMax();
    Touched(0);
    Changed();
}

void TExMemoStrings::Clear()
{
    ++editStamp_;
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

// Copies the rows with their text joined. The record pointers still belong to FLinesProp, so the
// result must not be used after ClearLinesProp. AssignEx takes such a list back and leaves the
// records alone.
std::vector<TExMemoStrings::TWorkLine> TExMemoStrings::WorkLines() const
{
    std::vector<TWorkLine> out;
    out.reserve(lines_.size());
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        const Line& l = lines_[k];
        out.push_back(TWorkLine{l.parts ? Copy(int(k), 0, std::string::npos) : l.text, l.object, l.prop, l.wrapped});
    }
    return out;
}

void TExMemoStrings::AssignEx(std::vector<TWorkLine> lines)
{
    // The update holds back the notices, so the exchange of all rows is announced when it ends.
    // The editor is told before and after, with both row counts.
    BeginUpdate();
    const int count = Count();
    if (memo_) memo_->RowsRelaying(0, count);
    lines_.clear();
    for (TWorkLine& l : lines) lines_.push_back(Line(std::move(l)));
    RebuildCarry();
    ResetMax();
    if (memo_) memo_->RowsRelaid(0, count, Count());
    Touched(0);
    EndUpdate();
}

bool TExMemoStrings::LoadFromFile(const std::string& path)
{
    base::TStringList loaded;
    // The file is read and split into lines before the store is touched. Without an editor the
    // lines are assigned with their tabs kept.
    loaded.SetText(base::ReadTextFile(path));
    if (!memo_) {
        base::TStrings::Assign(loaded);
        return true;
    }
    memo_->BeforeLoad();
    {
        // The editor takes its notices back whatever happens.
        const base::ScopeExit after([this] { memo_->AfterLoad(); });
        ++editStamp_;
        ClearLinesProp();
        lines_.clear();
        // Every line comes in as a paragraph of its own with its tabs expanded. As rows go
        // straight into lines_, the carry marks, lengths and styles are rebuilt for all of them
        // afterwards.
        for (int i = 0; i < loaded.Count(); ++i) lines_.push_back(Line(ExpandTabs(loaded.Get(i)), false));
        RebuildCarry();
        ResetMax();
        Touched(0);
    }
    return true;
}

std::vector<std::string> TExMemoStrings::Paragraphs() const
{
    std::vector<std::string> paragraphs;
    std::string text;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        text += Copy(int(i), 0, std::string::npos);
        // A paragraph ends where the next row is not a continuation or there is none. Rows "foo ",
        // "bar" and "baz", the second one wrapped, give "foo bar" and "baz".
        if (i + 1 == lines_.size() || !Row(i + 1).wrapped) {
            paragraphs.push_back(std::move(text));
            text.clear();
        }
    }
    return paragraphs;
}

void TExMemoStrings::SaveToFile(const std::string& path)
{
    // With rows wrapped, whole paragraphs are written, so the breaks made by wrapping do not reach
    // the file.
    if (wrappedCount_ == 0) {
        base::TStrings::SaveToFile(path);
        return;
    }
    base::TStringList paragraphs;
    for (std::string& p : Paragraphs()) paragraphs.Add(p);
    paragraphs.SaveToFile(path);
}

TLineProp* TExMemoStrings::CreateProp(int index)
{
    Fresh(index);
    CheckedIndex(index, Count());
    Line& l = lines_[std::size_t(index)];
    auto p = std::make_unique<TLineProp>();
    // The row's object moves into the record, where GetObject looks from now on. FLinesProp owns
    // the record and the row just points to it. A record the row had before is replaced on the row
    // but stays alive in the list.
    p->FObject = l.prop ? l.prop->FObject : l.object;
    l.prop = p.get();
    l.object = nullptr;
    Styled(index);
    FLinesProp.push_back(std::move(p));
    return l.prop;
}

TLineProp* TExMemoStrings::GetLineProp(int index) const
{
    Fresh(index);
    if (index < 0 || index >= Count()) return nullptr;
    // Styled is called even for a read, as the pointer returned lets the caller write a style into
    // the record.
    Styled(index);
    return lines_[std::size_t(index)].prop;
}

void TExMemoStrings::SetLineProp(int index, TLineProp* prop)
{
    if (index < 0 || index >= Count()) return;
    // The pointer is stored without passing ownership to FLinesProp, so the record must outlive
    // its use by the row. Null detaches the record, and GetObject then falls back on the object
    // kept in the row.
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
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        Line& l = lines_[i];
        // The object is brought back into the row before its record goes. All rows are detached
        // first and the records freed last, so no row points to a freed one; pointers kept
        // elsewhere become invalid.
        if (l.prop) l.object = l.prop->FObject;
        l.prop = nullptr;
    }
    FLinesProp.clear();
}

int TExMemoStrings::GetRealCount() const
{
    // A store with a single empty line counts as empty, which tells a blank document from one with
    // text; two empty lines already count as 2.
    if (lines_.empty() || (lines_.size() == 1 && Len(0) == 0)) return 0;
    return Count();
}

}  // namespace memo
