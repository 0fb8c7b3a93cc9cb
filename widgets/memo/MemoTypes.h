#pragma once
// Small value types shared by the editor's line store, painter and control.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace memo {

// A stretch of a line held in memory, read by the line's columns: the characters from column
// Base() on, up to Size(). A read that resumes past Base never looks back before it.
class TLineText {
public:
    static constexpr std::size_t npos = std::string_view::npos;
    TLineText() = default;
    TLineText(std::string_view text, std::size_t base = 0) : text_(text), base_(base) {}
    std::size_t Base() const { return base_; }
    std::size_t size() const { return base_ + text_.size(); }
    char operator[](std::size_t i) const { return text_[i - base_]; }
    std::string_view substr(std::size_t pos, std::size_t n = npos) const { return text_.substr(pos - base_, n); }
    std::size_t find(std::string_view s, std::size_t pos) const
    {
        const std::size_t p = text_.find(s, pos - base_);
        return p == npos ? npos : p + base_;
    }
    // The n characters from column pos on, read by columns counted from pos.
    TLineText sub(std::size_t pos, std::size_t n) const
    {
        if (pos >= base_) return {text_.substr(std::min(pos - base_, text_.size()), n), 0};
        const std::size_t skip = base_ - pos;
        return {text_.substr(0, n == npos ? npos : n > skip ? n - skip : 0), skip};
    }

private:
    std::string_view text_;
    std::size_t base_ = 0;
};

// The tokenizer state carried from line to line by the painter.
struct TStyle {
    std::uint8_t InComment = 0;
    std::uint8_t InBracket = 0;
    std::uint8_t IsNumber = 0;
    std::uint8_t IsKeyword = 0;
    std::uint8_t IsSymbol = 0;
    std::uint8_t IsURL = 0;
    char BracketEndChar = 0;
    char BracketStartChar = 0;
    std::int32_t StyleIndex = -1;
    friend bool operator==(const TStyle&, const TStyle&) = default;
};

// Where the tokenizer can resume inside a line: the state at the start of a piece, or
// inside one (inPiece) with the word-start flags the scan had there. Inside a piece URL
// detection cut, it also knows where that piece starts and how far it was found to go.
struct TTokenMark {
    std::size_t at = 0;
    TStyle state;
    bool lineComment = false;
    bool inPiece = false;
    bool wordStart = false, lastPlain = false;
    std::size_t piece = 0;       // the piece's first column
    std::size_t pieceKnown = 0;  // the piece goes on at least to here (a step boundary)
    bool pieceEnds = false;      // and ends there
    // The piece is the whole line (no URL detection): the point holds wherever the text after
    // it goes on, on this line or another, its piece that line's start.
    bool wholeLine = false;
    // The characters read to reach this point end before seen: an edit at or past it leaves
    // the point as it was.
    std::size_t seen = 0;
    // For a point waiting past an edit: the edit, so that a read settling on it takes no
    // point past a later edit further on.
    std::uint32_t chain = 0;
};

// Resume points of a long line, valid for the start state and tokenizer setup they were
// read with; an edit of the line drops those that read what it changed.
struct TTokenMarks {
    bool valid = false;
    TStyle start;
    std::string setup;
    std::vector<TTokenMark> marks;
    bool hasEnd = false;
    TStyle end;  // the state at the line's end, once read
    // What a cut of the line at column at took from it: the points that read past at, and
    // the end state, given back if the rest joins it again as it was (the store's edit stamp,
    // the line's start state and setup and both lengths unchanged).
    struct TCut {
        std::vector<TTokenMark> marks;
        std::size_t at = 0, rest = 0;
        long long stamp = 0;
        TStyle start, end;
        std::string setup;
        bool hasEnd = false;
    };
    std::optional<TCut> cut;
    // Points past the edits made since the line was last read through, moved with the text
    // (and the state at the line's end then, when known): the text from each of them to the
    // line's end is as it was when it was read. A read from before them that arrives at one
    // in the same state settles there: that point and all after it hold again.
    std::vector<TTokenMark> ahead;
    bool aheadEnd = false;
    TStyle aheadEndState;
    std::uint32_t chains = 0, endChain = 0;  // edits counted, and the one the end state is of
    void Drop() { *this = TTokenMarks{}; }
    // The line's start state may change (a line above was edited): the points read wait ahead,
    // with the end state, and each holds again only where a read arrives at it in the same state.
    void StartMayChange()
    {
        if (!valid) return;
        if (hasEnd || ahead.empty() || (!marks.empty() && marks.back().at < ahead.front().at)) {
            const std::uint32_t chain = ++chains;
            for (TTokenMark& m : marks) m.chain = chain;
            if (hasEnd) {
                ahead.clear();
                aheadEnd = true;
                aheadEndState = end;
                endChain = chain;
            }
            marks.insert(marks.end(), ahead.begin(), ahead.end());
            ahead = std::move(marks);
        }
        if (ahead.empty()) aheadEnd = false;
        marks.clear();
        valid = hasEnd = false;
        cut.reset();
    }
    // To be read from start state st with tokenizer setup set: the points read before go, but
    // those waiting ahead stay under the same setup (each holds again only where a read
    // arrives at it in the same state).
    void Restart(const TStyle& st, std::string set)
    {
        if (set != setup) {
            Drop();
        } else {
            marks.clear();
            hasEnd = false;
            cut.reset();
        }
        valid = true;
        start = st;
        setup = std::move(set);
    }
    // The text of other from its column from on goes on from column by of this line (the
    // other line's rest cut to a new line, or a line joined to the end of this one): its points
    // there and those waiting ahead, with its end state when known, wait ahead here after those
    // waiting now, each edit's points apart. A point inside a piece begun before from is left
    // out, but for one whose piece is the whole line.
    void TakeAhead(const TTokenMarks& other, std::size_t from, std::size_t by)
    {
        auto move = [&](std::size_t& p, std::size_t otherwise) { p = p >= from ? p - from + by : otherwise; };
        auto put = [&](TTokenMark m, std::uint32_t chain) {
            if (m.at < from || (m.inPiece && m.piece < from && !m.wholeLine)) return;
            move(m.at, 0);
            move(m.seen, m.at);
            if (m.wholeLine)
                m.piece = 0;
            else
                move(m.piece, m.at);
            move(m.pieceKnown, m.at);
            m.chain = chain;
            if (ahead.empty() || ahead.back().at < m.at) ahead.push_back(m);
        };
        aheadEnd = false;
        const std::uint32_t own = ++chains;
        if (other.valid)
            for (const TTokenMark& m : other.marks) put(m, own);
        // The other line's edits stay apart, counted here.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> chainOf;
        auto mapped = [&](std::uint32_t c) {
            for (const auto& [was, is] : chainOf)
                if (was == c) return is;
            chainOf.emplace_back(c, ++chains);
            return chains;
        };
        for (const TTokenMark& m : other.ahead) put(m, mapped(m.chain));
        if (other.valid && other.hasEnd && other.ahead.empty()) {
            aheadEnd = true;
            aheadEndState = other.end;
            endChain = own;
        } else if (other.aheadEnd) {
            aheadEnd = true;
            aheadEndState = other.aheadEndState;
            endChain = mapped(other.endChain);
        }
        if (ahead.empty()) aheadEnd = false;
    }
    // After the line changed at column at: the points that read nothing from there on stay.
    void DropFrom(std::size_t at)
    {
        while (!marks.empty() && marks.back().seen > at) marks.pop_back();
        while (!ahead.empty() && ahead.back().seen > at) ahead.pop_back();
        hasEnd = aheadEnd = false;
        cut.reset();
    }
    // After erase characters at column at gave way to inserted ones: the points that read
    // nothing from there on stay, those that start past the change wait ahead, moved.
    void Edited(std::size_t at, std::size_t erase, std::size_t inserted)
    {
        const std::size_t after = at + erase;
        auto move = [&](TTokenMark& m) {
            m.at = m.at - erase + inserted;
            m.seen = m.seen - erase + inserted;
            if (m.piece >= after)
                m.piece = m.piece - erase + inserted;
            else if (m.piece > at)
                m.piece = at;  // a piece begun inside what went: never met again as it was
            if (m.pieceKnown >= after) m.pieceKnown = m.pieceKnown - erase + inserted;
        };
        auto first = marks.end();
        while (first != marks.begin() && (first - 1)->seen > at) --first;
        // Points ahead before the change stay (each holds where a read arrives at it in the same
        // state), those of their edit past it keep apart from them now; those in what went go.
        auto a = ahead.begin();
        while (a != ahead.end() && a->at < at) ++a;
        auto b = a;
        while (b != ahead.end() && b->at < after) ++b;
        const std::size_t stay = std::size_t(a - ahead.begin());
        if (stay > 0) {
            const std::uint32_t spanning = ahead[stay - 1].chain, split = ++chains;
            for (auto it = b; it != ahead.end() && it->chain == spanning; ++it) it->chain = split;
            if (endChain == spanning) endChain = split;
        }
        ahead.erase(a, b);
        // Points are moved, not copied to a fresh block, where the line holds many.
        const std::size_t keep = std::size_t(first - marks.begin()), moved = marks.size() - keep;
        const std::uint32_t chain = ++chains;
        if (ahead.empty() && keep < moved) {
            std::vector<TTokenMark> head(marks.begin(), first);
            ahead = std::move(marks);
            ahead.erase(ahead.begin(), ahead.begin() + std::ptrdiff_t(keep));
            marks = std::move(head);
        } else {
            ahead.insert(ahead.begin() + std::ptrdiff_t(stay), first, marks.end());
            marks.erase(first, marks.end());
        }
        const auto past = ahead.begin() + std::ptrdiff_t(stay);
        for (std::size_t i = 0; i < moved; ++i) past[std::ptrdiff_t(i)].chain = chain;
        ahead.erase(std::remove_if(past, ahead.end(), [&](const TTokenMark& m) { return m.at < after; }), ahead.end());
        auto byColumn = [](const TTokenMark& x, const TTokenMark& y) { return x.at < y.at; };
        const auto from = ahead.begin() + std::ptrdiff_t(stay);
        if (!std::is_sorted(from, ahead.end(), byColumn)) {
            std::stable_sort(from, ahead.end(), byColumn);
            ahead.erase(std::unique(ahead.begin() + std::ptrdiff_t(stay), ahead.end(),
                                    [](const TTokenMark& x, const TTokenMark& y) { return x.at == y.at; }),
                        ahead.end());
        }
        for (auto it = ahead.begin() + std::ptrdiff_t(stay); it != ahead.end(); ++it) move(*it);
        if (hasEnd) {
            aheadEnd = true;
            aheadEndState = end;
            endChain = chain;
        }
        if (ahead.empty()) aheadEnd = false;
        hasEnd = false;
        cut.reset();
    }
    // A read from the last point settled at ahead[k]: it and those after it up to the next
    // edit further on hold again (and the end state, when no edit lies further on).
    void SettledAt(std::size_t k)
    {
        const std::uint32_t chain = ahead[k].chain;
        std::size_t i = k;
        for (; i < ahead.size() && ahead[i].chain == chain; ++i)
            if (marks.empty() || ahead[i].at > marks.back().at) marks.push_back(ahead[i]);
        ahead.erase(ahead.begin(), ahead.begin() + std::ptrdiff_t(i));
        if (ahead.empty()) {
            if (aheadEnd && endChain == chain) {
                hasEnd = true;
                end = aheadEndState;
            }
            aheadEnd = false;
        }
    }
    // A read got to column reached without settling: the points it passed are gone.
    void PassedTo(std::size_t reached)
    {
        auto it = ahead.begin();
        while (it != ahead.end() && it->at < reached) ++it;
        ahead.erase(ahead.begin(), it);
        if (ahead.empty()) aheadEnd = false;
    }
    // The line is cut at column at, rest characters going to a new line: what is dropped is kept aside.
    void CutAt(std::size_t at, std::size_t rest)
    {
        ahead.clear();
        aheadEnd = false;
        TCut c{{}, at, rest, 0, start, end, setup, hasEnd};
        auto first = marks.end();
        while (first != marks.begin() && (first - 1)->seen > at) --first;
        c.marks.assign(first, marks.end());
        DropFrom(at);
        if (valid) cut = std::move(c);
    }
    // The rest cut at column at joins the line again, nothing edited since the cut made at
    // stamp: the points it took come back.
    bool JoinedBack(std::size_t at, std::size_t rest, long long stamp, const TCut& c)
    {
        if (!valid || c.stamp != stamp || c.at != at || c.rest != rest || !(c.start == start) || c.setup != setup)
            return false;
        if (!c.marks.empty())
            while (!marks.empty() && marks.back().at >= c.marks.front().at) marks.pop_back();
        marks.insert(marks.end(), c.marks.begin(), c.marks.end());
        hasEnd = c.hasEnd;
        end = c.end;
        return true;
    }
    // After erase characters at column at gave way to inserted ones, and the scan settles
    // again at column keep of the new text: the points before the edit that read nothing of
    // it stay, those from keep on move with the text (the line's end state holds), the rest go.
    void Shift(std::size_t at, std::size_t erase, std::size_t inserted, std::size_t keep)
    {
        cut.reset();
        const std::size_t oldKeep = keep - inserted + erase;
        auto move = [&](std::size_t& p) { p = p - erase + inserted; };
        // In place: a long line holds many points, and a copy of them all would cost a
        // keystroke a fresh block the size of the line's points.
        std::size_t kept = 0;
        for (TTokenMark& m : marks) {
            if (m.seen <= at) {
                marks[kept++] = m;
            } else if (m.at >= oldKeep) {
                move(m.at);
                move(m.seen);
                if (m.piece >= at + erase) move(m.piece);
                if (m.pieceKnown >= at + erase) move(m.pieceKnown);
                marks[kept++] = m;
            }
        }
        marks.resize(kept);
        kept = 0;
        for (TTokenMark& m : ahead) {
            if (m.at < at) {
                ahead[kept++] = m;  // before the change: as it was
            } else if (m.at >= oldKeep) {
                move(m.at);
                move(m.seen);
                if (m.piece >= at + erase) move(m.piece);
                if (m.pieceKnown >= at + erase) move(m.pieceKnown);
                ahead[kept++] = m;
            }
        }
        ahead.resize(kept);
        if (ahead.empty()) aheadEnd = false;
    }
};

// Per-line properties, made on demand and owned by the line store.
class TLineProp {
public:
    void* FObject = nullptr;  // the caller's object of the line
    std::vector<int> FErrorPos;
    std::vector<int> FErrorLen;
    bool FBreakPoint = false;
    bool FExecutable = false;
    bool FBookmark = false;
    unsigned FBookmarkIndices = 0;  // bit i: numbered bookmark i is on this line
    TStyle FStyle;
    bool FHasStyle = false;
    TTokenMarks FMarks;
};

}  // namespace memo
