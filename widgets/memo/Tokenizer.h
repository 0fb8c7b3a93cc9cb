#pragma once
// Splits an editor line into runs of equal style with a styler's rules, carrying the
// comment and bracket state from line to line. The painter draws the runs; the same
// scan without drawing gives the state at the start of any line.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/memo/MemoTypes.h"

namespace memo {

class TExCustomMemoStyler;
class TElementStyles;

// The URL delimiters: blank, double quote, single quote and comma.
bool IsUrlDelimiter(char c);
// Alternating runs of URL delimiters and other characters that joined give s back; an
// escape character (when escape is not 0) keeps the character after it in its run.
std::vector<std::string_view> SplitUrlRuns(std::string_view s, char escape);

struct TTokenizerSetup {
    const TExCustomMemoStyler* styler = nullptr;  // nullptr: every piece is one plain run
    bool urlAware = true;
    bool caseSensitive = false;
    std::function<bool(std::string_view)> isURL;
    // How many leading characters of a piece isURL looks at (npos: all of it).
    std::size_t urlReads = std::string_view::npos;
    std::string delimiters;  // Symbols of every symbol element, in element order
    std::string numberStart, numberChars, hexPrefix;  // upper case
    // What can carry a state past a line's end: the multi-line comment opener and, when a
    // bracket run may go on into the next line, the characters that open one.
    std::string carryOpener, carryChars;
    // The longest keyword: a longer word is none (npos: not known).
    std::size_t longestKeyword = std::string_view::npos;
    // No symbol, bracket, escape or comment marker is a letter or a digit, and every keyword
    // is made of them: letters and digits typed into a word change nothing past the word.
    bool lettersPlain = true;
    // The sets above and the styler's elements by character, for the scan's steps.
    // kPlainRun: a character that, after a plain one outside comments and bracket runs, is
    // plain again and changes nothing (no marker, bracket, symbol, number or keyword starts).
    // kOpener: a character that may open a comment or a bracket run where it begins a step.
    // kSync: a symbol no step begun before it runs over (no number character, marker
    // character or escape character): outside comments and bracket runs a step of its own
    // begins there, and the state after it is the same whatever came before.
    enum : std::uint8_t {
        kDelimiter = 1, kNumberStart = 2, kNumberChar = 4, kKeywordStart = 8, kPlainRun = 16, kOpener = 32, kSync = 64
    };
    std::array<std::uint8_t, 256> kinds{};
    // The keywords' upper-case forms by hash: a word whose bit is clear is no keyword.
    std::array<std::uint64_t, 64> keywordHashes{};
    static std::size_t KeywordHash(std::string_view word);
    bool MayBeKeyword(std::string_view word) const
    {
        const std::size_t h = KeywordHash(word);
        return (keywordHashes[h >> 6] >> (h & 63)) & 1;
    }
    // What the state takes from the bracket elements at a character: those of the element it
    // opens, or the last one's when it opens none.
    struct TBracketOpen {
        bool opens = false;
        std::int16_t element = -1;
        char end = 0, start = 0;
    };
    std::array<std::int16_t, 256> symbolElement{};  // the first symbol element holding it, or -1
    std::array<TBracketOpen, 256> bracketOpens{};
    bool hasBrackets = false;  // none: the state takes nothing
    bool Is(char c, std::uint8_t kind) const { return (kinds[static_cast<unsigned char>(c)] & kind) != 0; }

    // Fills the delimiters and number sets from the styler.
    void Prepare();
    // Everything the states read depend on, to tell whether saved resume points still hold.
    std::string Fingerprint() const;
};

// Where the scan of a line settles again after an edit at column editAt that put inserted
// where erased was (the line read by at(), length long, as it is now): from the column given
// on, every state and resume point read before the edit holds, moved by the change of length.
// npos when that is not known: the edit is more than letters and digits, or may have made a
// keyword, a number or a URL of what was none (or none of one), or its word runs on far.
std::size_t SettlesAt(const TTokenizerSetup& s, const std::function<char(std::size_t)>& at, std::size_t length,
                      std::size_t editAt, std::string_view erased, std::string_view inserted,
                      const std::vector<TTokenMark>& marks);

class TLineTokenizer {
public:
    // text, the state it is drawn in, and whether the styler draws it (a custom keyword).
    using TEmit = std::function<void(std::string_view text, const TStyle& style, bool customKeyword)>;

    explicit TLineTokenizer(const TTokenizerSetup& setup) : s_(setup) {}
    // Emits the runs of line starting from state, which becomes the state at the line's end.
    // With a stop, the runs end once they reach that column, the last one perhaps cut
    // short; false when that left part of the line unread, and state is then unknown.
    bool Line(std::string_view line, TStyle& state, const TEmit& emit,
              std::size_t stop = std::string_view::npos) const;
    // The same, starting at a resume point from a read of the same line with the same start
    // state; with marks, resume points are added every kMarkEvery characters past the last
    // (at piece starts, and inside a piece that runs on).
    bool Line(std::string_view line, TStyle& state, const TEmit& emit, std::size_t stop, const TTokenMark& from,
              std::vector<TTokenMark>* marks) const
    {
        return Line(TLineText(line), state, emit, stop, from, marks);
    }
    // The same on a stretch of the line that holds the resume point's column (from.at) and
    // what follows it; its end counts as the line's end.
    bool Line(const TLineText& line, TStyle& state, const TEmit& emit, std::size_t stop, const TTokenMark& from,
              std::vector<TTokenMark>* marks) const;
    static constexpr std::size_t kMarkEvery = 4096;
    // The same without runs: only the carried state.
    void Scan(std::string_view line, TStyle& state) const { Line(line, state, nullptr); }
    // Characters looked at to find where pieces end, over every read so far.
    std::size_t PieceScanned() const { return pieceScanned_; }
    // Points further on, by column, that a read may meet (nullptr: none): a read that
    // arrives at one of them as a point it could resume from, in the same state, stops
    // there, and Settled gives its index (npos when none was met).
    void SettleOn(const std::vector<TTokenMark>* ahead) const
    {
        ahead_ = ahead;
        aheadNext_ = 0;
        settled_ = std::string_view::npos;
    }
    std::size_t Settled() const { return settled_; }
    // The column the last read got to.
    std::size_t Reached() const { return reached_; }
    // Without runs to emit, a read goes by quick steps that give the same states and resume
    // points (off: step by step, as a read that emits does).
    void SetQuick(bool on) { quick_ = on; }

private:
    struct Run;
    struct PieceScan;
    // Tokenizes the piece of line that starts at column offset: with URL detection the run
    // of URL delimiters or of other characters there, found as far as the read needs it;
    // without, the rest of the line. With resume, from that point inside it; with marks,
    // adding resume points inside it as it goes. Gives the column where it stopped, the
    // piece's end unless the run reached its stop.
    std::size_t Piece(const TLineText& line, TStyle& state, Run& run, bool& lineComment, std::size_t offset,
                      const TTokenMark* resume, std::vector<TTokenMark>* marks) const;
    // Whether a point ahead lies at column col, and whether here, a point a read could
    // resume from at that column, is the same (inside a piece only when its end is found
    // alike: no escape character with URL detection).
    bool AheadAt(std::size_t col) const
    {
        if (!ahead_) return false;
        while (aheadNext_ < ahead_->size() && (*ahead_)[aheadNext_].at < col) ++aheadNext_;
        return aheadNext_ < ahead_->size() && (*ahead_)[aheadNext_].at == col;
    }
    std::size_t NextAhead() const
    {
        return ahead_ && aheadNext_ < ahead_->size() ? (*ahead_)[aheadNext_].at : std::string_view::npos;
    }
    bool MeetsAhead(const TTokenMark& here, bool inPieceAlike) const;
    // With URL detection, the state after the whole piece from offset to end (nothing emitted,
    // no point to make or meet inside it).
    void QuickPiece(PieceScan& scan, std::size_t offset, std::size_t end) const;
    // With URL detection, from the piece at start on: the start of
    // the first piece before limit whose scan may change more than what the last step left
    // (start itself when that is the first), the state there taken as its scan leaves it.
    std::size_t PassPieces(PieceScan& scan, std::size_t start, std::size_t limit) const;
    // Whether the piece that starts with prefix (its first urlReads characters) is a URL,
    // remembered by prefix.
    bool IsURLPiece(std::string_view prefix) const;
    const TTokenizerSetup& s_;
    bool quick_ = true;
    struct TUrlSeen {
        std::uint64_t key = 0;
        std::uint8_t len = 0, known = 0, url = 0;
    };
    mutable std::unique_ptr<std::array<TUrlSeen, 1024>> urlSeen_;
    mutable std::size_t pieceScanned_ = 0;
    mutable const std::vector<TTokenMark>* ahead_ = nullptr;
    mutable std::size_t aheadNext_ = 0, settled_ = std::string_view::npos, reached_ = 0;
};

// What the styled scan of a piece recognises at a column, each on its own. has(p) tells
// whether column p lies in the piece, and may find more of it (piece then grows); seen
// grows to the last column a step read.
namespace tokenscan {

inline char Upper(char c) { return char(std::toupper(static_cast<unsigned char>(c))); }
inline bool Has(const std::string& set, char c) { return set.find(c) != std::string::npos; }
template <class Text>
bool StartsAtUpper(const Text& s, std::size_t i, const std::string& upperMarker)
{
    if (upperMarker.empty() || i + upperMarker.size() > s.size()) return false;
    for (std::size_t k = 0; k < upperMarker.size(); ++k)
        if (Upper(s[i + k]) != upperMarker[k]) return false;
    return true;
}

// The element of the first symbol set holding c, or -1.
int SymbolElement(const TElementStyles& all, char c);
// Whether a bracket element's closing character c opens a bracket run: the state takes
// each bracket element's characters and index in turn up to the one that opens (the last
// when none does).
bool OpensBracket(const TElementStyles& all, char c, TStyle& st);
// The keyword element holding word (lower-cased unless caseSensitive), or -1.
int KeywordElement(const TElementStyles& all, std::string_view word, bool caseSensitive);

// Where the number that begins at column i ends (i: none begins there): a number-start
// character, then number characters (hexadecimal digits after the prefix), one dot at most;
// at a second dot it ends before the first.
template <class Text, class HasFn>
std::size_t NumberEnd(const Text& piece, std::size_t i, const TTokenizerSetup& s, HasFn&& has, std::size_t& seen)
{
    if (!s.Is(piece[i], TTokenizerSetup::kNumberStart)) return i;
    bool hexDigits = false;
    auto isDigit = [&](char ch) {
        if (s.Is(ch, TTokenizerSetup::kNumberChar)) return true;
        const char u = Upper(ch);
        return hexDigits && u >= 'A' && u <= 'F';
    };
    std::size_t j = i;
    const std::string& hex = s.hexPrefix;
    if (StartsAtUpper(piece, i, hex)) {
        hexDigits = true;
        j = i + hex.size();
    }
    bool dot = false;
    std::size_t firstDot = 0;
    while (has(j) && isDigit(piece[j])) {
        if (piece[j] == '.') {
            if (dot) {
                seen = std::max(seen, j + 1);
                j = firstDot;
                break;
            }
            dot = true;
            firstDot = j;
        }
        ++j;
        if (!hex.empty() && j - i == hex.size() && StartsAtUpper(piece, i, hex)) hexDigits = true;
    }
    seen = std::max(seen, j + 1);
    return j;
}

// Where the word that may be a keyword, begun at column i, ends: before a blank, ':', ';'
// or a delimiter. A word longer than every keyword is none: it is read no further, and
// the answer is npos.
template <class Text, class HasFn>
std::size_t WordEnd(const Text& piece, std::size_t i, const TTokenizerSetup& s, HasFn&& has, std::size_t& seen)
{
    const std::size_t longest =
        s.longestKeyword == std::string_view::npos ? std::string_view::npos : i + s.longestKeyword + 1;
    std::size_t k = i + 1;
    while (k < longest && has(k) && piece[k] != ' ' && piece[k] != ':' && piece[k] != ';' &&
           !s.Is(piece[k], TTokenizerSetup::kDelimiter))
        ++k;
    seen = std::max(seen, k + 1);
    return k < longest ? k : std::string_view::npos;
}

}  // namespace tokenscan

}  // namespace memo
