#pragma once
// Splits an editor line into runs of equal style with a styler's rules, carrying the
// comment and bracket state from line to line. The painter draws the runs; the same
// scan without drawing gives the state at the start of any line.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/memo/MemoTypes.h"

namespace memo {

class TExCustomMemoStyler;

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

    // Fills the delimiters and number sets from the styler.
    void Prepare();
    // Everything the states read depend on, to tell whether saved resume points still hold.
    std::string Fingerprint() const;
};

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
              std::vector<TTokenMark>* marks) const;
    static constexpr std::size_t kMarkEvery = 4096;
    // The same without runs: only the carried state.
    void Scan(std::string_view line, TStyle& state) const { Line(line, state, nullptr); }
    // Characters looked at to find where pieces end, over every read so far.
    std::size_t PieceScanned() const { return pieceScanned_; }

private:
    struct Run;
    // Tokenizes the piece of line that starts at column offset: with URL detection the run
    // of URL delimiters or of other characters there, found as far as the read needs it;
    // without, the rest of the line. With resume, from that point inside it; with marks,
    // adding resume points inside it as it goes. Gives the column where it stopped, the
    // piece's end unless the run reached its stop.
    std::size_t Piece(std::string_view line, TStyle& state, Run& run, bool& lineComment, std::size_t offset,
                      const TTokenMark* resume, std::vector<TTokenMark>* marks) const;
    const TTokenizerSetup& s_;
    mutable std::size_t pieceScanned_ = 0;
};

}  // namespace memo
