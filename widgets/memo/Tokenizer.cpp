#include "widgets/memo/Tokenizer.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "base/StrUtils.h"
#include "widgets/memo/MemoStyler.h"

namespace memo {

namespace {

char Upper(char c) { return char(std::toupper(static_cast<unsigned char>(c))); }

bool Has(const std::string& set, char c) { return set.find(c) != std::string::npos; }

bool StartsAt(std::string_view s, std::size_t i, const std::string& marker)
{
    return !marker.empty() && s.substr(i, marker.size()) == marker;
}

bool StartsAtUpper(std::string_view s, std::size_t i, const std::string& upperMarker)
{
    if (upperMarker.empty() || i + upperMarker.size() > s.size()) return false;
    for (std::size_t k = 0; k < upperMarker.size(); ++k)
        if (Upper(s[i + k]) != upperMarker[k]) return false;
    return true;
}

std::string UpperString(const std::string& s)
{
    std::string out = s;
    for (char& c : out) c = Upper(c);
    return out;
}

}  // namespace

bool IsUrlDelimiter(char c) { return c == ' ' || c == '"' || c == '\'' || c == ','; }

// Steps over the run of URL delimiters or of other characters that goes on at from (that
// starts there unless continued), to where it ends or, short of that, to the first step
// boundary at or past limit; ended tells which.
std::size_t UrlRunScan(std::string_view s, std::size_t from, char escape, std::size_t limit, bool continued,
                       bool& ended)
{
    std::size_t i = from;
    ended = true;
    while (i < s.size()) {
        if ((i > from || continued) && IsUrlDelimiter(s[i]) != IsUrlDelimiter(s[i - 1])) return i;
        if (i >= limit) {
            ended = false;
            return i;
        }
        if (escape != 0 && s[i] == escape && i + 1 < s.size())
            i += 2;
        else
            ++i;
    }
    return s.size();
}

// Where the run of URL delimiters or of other characters that starts at start ends.
std::size_t UrlRunEnd(std::string_view s, std::size_t start, char escape)
{
    bool ended = false;
    return UrlRunScan(s, start, escape, std::string_view::npos, false, ended);
}

std::vector<std::string_view> SplitUrlRuns(std::string_view s, char escape)
{
    std::vector<std::string_view> runs;
    for (std::size_t start = 0, end; start < s.size(); start = end) {
        end = UrlRunEnd(s, start, escape);
        runs.push_back(s.substr(start, end - start));
    }
    return runs;
}

void TTokenizerSetup::Prepare()
{
    delimiters.clear();
    numberStart.clear();
    numberChars.clear();
    hexPrefix.clear();
    carryOpener.clear();
    carryChars.clear();
    longestKeyword = std::string_view::npos;
    if (!styler) return;
    longestKeyword = 0;
    const TElementStyles& all = styler->AllStyles();
    for (int i = 0; i < all.Count(); ++i) {
        const TElementStyle* e = all.Items(i);
        if (e->StyleType() == stKeyword)
            for (int k = 0; k < e->KeyWords().Count(); ++k)
                longestKeyword = std::max(longestKeyword, e->KeyWords().Get(k).size());
        if (e->StyleType() == stSymbol) delimiters += e->Symbols();
        if (e->StyleType() == stBracket && e->BracketEnd() != 0 && !styler->BracketEndsAtLineEnd)
            carryChars += e->BracketEnd();
    }
    if (!styler->MultiCommentLeft.empty() && !styler->MultiCommentRight.empty())
        carryOpener = styler->MultiCommentLeft;
    numberStart = UpperString(styler->NumericChars + styler->HexPrefix);
    numberChars = UpperString(styler->NumericChars) + "E";
    hexPrefix = UpperString(styler->HexPrefix);
}

// The run being collected: a stretch of the line in one state.
struct TLineTokenizer::Run {
    std::string_view line;
    std::size_t start = 0, end = 0;
    TStyle style;
    const TEmit* emit = nullptr;
    std::size_t stop = std::string_view::npos;

    // Whether the runs reach stop: what follows is not wanted.
    bool Stopped() const { return end >= stop; }
    void Flush()
    {
        if (end > start && emit && *emit) (*emit)(line.substr(start, end - start), style, false);
        start = end;
    }
    // Emits the next n characters of the line in state st, then clears the one-run flags.
    void Add(std::size_t n, TStyle& st)
    {
        if (!(st == style)) {
            Flush();
            style = st;
        }
        end += n;
        st.IsNumber = st.IsKeyword = st.IsSymbol = st.IsURL = 0;
    }
};

std::string TTokenizerSetup::Fingerprint() const
{
    std::string f;
    auto add = [&f](const std::string& s) {
        f += std::to_string(s.size());
        f += ':';
        f += s;
    };
    f += std::to_string(reinterpret_cast<std::uintptr_t>(styler));
    f += urlAware ? 'u' : '-';
    f += caseSensitive ? 'c' : '-';
    f += std::to_string(urlReads) + ':' + std::to_string(longestKeyword) + ':';
    add(delimiters);
    add(numberStart);
    add(numberChars);
    add(hexPrefix);
    add(carryOpener);
    add(carryChars);
    if (styler) {
        add(styler->MultiCommentLeft);
        add(styler->MultiCommentRight);
        add(styler->LineComment);
        add(styler->EscapeChar);
        f += styler->BracketEndsAtLineEnd ? 'b' : '-';
        f += styler->CustomDraw ? 'd' : '-';
    }
    return f;
}

bool TLineTokenizer::Line(std::string_view line, TStyle& state, const TEmit& emit, std::size_t stop) const
{
    TTokenMark from;
    from.state = state;
    return Line(line, state, emit, stop, from, nullptr);
}

bool TLineTokenizer::Line(std::string_view line, TStyle& state, const TEmit& emit, std::size_t stop,
                          const TTokenMark& from, std::vector<TTokenMark>* marks) const
{
    Run run;
    run.line = line;
    state = from.state;
    run.style = state;
    run.emit = &emit;
    run.stop = stop;
    run.start = run.end = std::min(from.at, line.size());
    bool lineComment = from.lineComment;
    if (s_.urlAware) {
        std::size_t start = run.end;
        if (from.inPiece && start < line.size()) start = Piece(line, state, run, lineComment, from.piece, &from, marks);
        while (start < line.size() && !run.Stopped()) {
            if (marks && start >= (marks->empty() ? 0 : marks->back().at) + kMarkEvery) {
                TTokenMark m{start, state, lineComment};
                m.seen = start + 1;  // where the piece starts depends on the character there
                marks->push_back(m);
            }
            start = Piece(line, state, run, lineComment, start, nullptr, marks);
        }
    } else {
        Piece(line, state, run, lineComment, from.inPiece ? 0 : run.end, from.inPiece ? &from : nullptr, marks);
    }
    run.Flush();
    if (run.Stopped() && run.end < line.size()) return false;
    if (lineComment) state.InComment = 0;
    if (s_.styler && s_.styler->BracketEndsAtLineEnd) state.InBracket = 0;
    state.IsNumber = state.IsKeyword = state.IsSymbol = state.IsURL = 0;
    if (!state.InBracket) {
        // Outside a bracket run these only decide where runs split; the next line starts clean.
        state.BracketEndChar = state.BracketStartChar = 0;
        state.StyleIndex = -1;
    }
    return true;
}

std::size_t TLineTokenizer::Piece(std::string_view line, TStyle& st, Run& run, bool& lineComment,
                                  std::size_t offset, const TTokenMark* resume, std::vector<TTokenMark>* marks) const
{
    constexpr std::size_t npos = std::string_view::npos;
    const bool urls = s_.urlAware;
    const TExCustomMemoStyler* sty = s_.styler;
    const char escape = sty && !sty->EscapeChar.empty() ? sty->EscapeChar[0] : 0;
    std::size_t i = resume ? resume->at - offset : 0;
    // The piece as far as it is known: n characters, and whether it may go on past them.
    // With URL detection it is found a stretch at a time, as the read needs it.
    std::string_view piece;
    std::size_t n = 0;
    bool more = false;
    if (!urls) {
        n = line.size() - offset;
    } else if (resume) {
        n = resume->pieceKnown - offset;
        more = !resume->pieceEnds;
    } else {
        more = true;
    }
    piece = line.substr(offset, n);
    auto grow = [&](std::size_t want) {
        bool ended = false;
        const std::size_t from = offset + n;
        const std::size_t limit = want == npos ? npos : offset + std::max(want, n + 1024);
        const std::size_t to = UrlRunScan(line, from, escape, limit, n > 0, ended);
        pieceScanned_ += to - from;
        n = to - offset;
        more = !ended;
        piece = line.substr(offset, n);
    };
    // Whether column p of the piece lies in it, finding more of it when needed.
    auto has = [&](std::size_t p) {
        if (p >= n && more) grow(p == npos ? npos : p + 1);
        while (p == npos && more) grow(npos);
        return p < n;
    };
    // Whether the piece is a URL: isURL reads its first urlReads characters.
    std::size_t urlSeen = 0;
    if (urls && !resume) {
        st.IsURL = 0;
        if (s_.isURL) {
            const std::size_t reads = s_.urlReads;
            has(reads == npos ? npos : reads);
            st.IsURL = s_.isURL(piece.substr(0, reads)) ? 1 : 0;
        }
    }
    if (urls) urlSeen = s_.urlReads == npos ? npos : s_.urlReads + 1;
    std::size_t lastMark = marks && !marks->empty() ? marks->back().at : offset + i;
    // A resume point at column i of the piece: what was read to reach it ends before seen.
    auto mark = [&](const TStyle& state, bool wordStart, bool lastPlain, std::size_t seen) {
        TTokenMark m{offset + i, state, lineComment, true, wordStart, lastPlain};
        m.piece = offset;
        m.pieceKnown = offset + n;
        m.pieceEnds = !more;
        if (urls) seen = std::max({seen, more ? n : n + 1, urlSeen == npos ? n + 1 : urlSeen});
        m.seen = offset + seen;
        marks->push_back(m);
        lastMark = offset + i;
    };
    if (!has(i)) return offset + i;
    // The rest of the piece in one run, read a stretch at a time up to the next resume point
    // or the stop.
    auto oneRun = [&]() -> std::size_t {
        const TStyle runState = st;
        for (;;) {
            std::size_t to = marks ? std::max(lastMark + kMarkEvery, offset + i + 1) - offset : npos;
            if (run.stop != npos) to = std::min(to, run.stop > offset ? run.stop - offset : 0);
            to = std::max(to, i + 1);
            has(to == npos ? npos : to - 1);
            // Without URL detection any column will do; with it, where a step of the
            // piece's scan ends.
            const std::size_t j = urls ? n : std::min(n, to);
            TStyle s = runState;
            run.Add(j - i, s);
            st = s;
            i = j;
            if (!has(i) || run.Stopped()) return offset + i;
            if (marks && offset + i >= lastMark + kMarkEvery) mark(runState, false, false, i);
        }
    };
    if (!sty || (st.IsURL && urls) || lineComment) {
        if (lineComment) st.InComment = 1;
        return oneRun();
    }
    const TElementStyles& all = sty->AllStyles();
    const std::string& mcl = sty->MultiCommentLeft;
    const std::string& mcr = sty->MultiCommentRight;
    const bool emitting = run.emit && *run.emit;
    bool wordStart = true, lastPlain = true;
    if (resume) {
        wordStart = resume->wordStart;
        lastPlain = resume->lastPlain;
    }
    // How far the scan has looked ahead: the markers are matched where they begin, so a
    // step reads up to the longest one past its own position.
    const std::size_t ahead =
        std::max({mcl.size(), mcr.size(), sty->LineComment.size(), s_.hexPrefix.size(), std::size_t(1)});
    std::size_t seen = i;
    while (has(i) && !run.Stopped()) {
        if (marks && offset + i >= lastMark + kMarkEvery) mark(st, wordStart, lastPlain, std::max(seen, i + ahead));
        has(i + ahead);
        char c = piece[i];
        if (lastPlain) wordStart = i == 0 || c == ' ' || s_.delimiters.empty() || Has(s_.delimiters, c);
        lastPlain = false;
        // Multi-line comments.
        if (!st.InBracket && !mcl.empty() && !mcr.empty()) {
            if (st.InComment) {
                const std::size_t pos = piece.find(mcr, i);
                if (pos == std::string_view::npos) {
                    if (more) {
                        // Not in what is known of the piece: that much is comment, all
                        // but where the closer may begin.
                        const std::size_t to = n - (mcr.size() - 1);
                        run.Add(to - i, st);
                        i = to;
                        continue;
                    }
                    run.Add(n - i, st);
                    return offset + n;
                }
                run.Add(pos + mcr.size() - i, st);
                st.InComment = 0;
                i = pos + mcr.size();
                if (!has(i)) return offset + i;
                has(i + ahead);
                c = piece[i];
            } else if (StartsAt(piece, i, mcl)) {
                st.InComment = 1;
                run.Add(mcl.size(), st);
                i += mcl.size();
                continue;
            }
        }
        // Line comment: the rest of the line.
        if (!st.InComment && !st.InBracket && StartsAt(piece, i, sty->LineComment)) {
            st.InComment = 1;
            lineComment = true;
            return oneRun();
        }
        if (!st.InComment) {
            // Inside a bracket run.
            if (st.InBracket && st.BracketStartChar != 0) {
                if (escape != 0 && c == escape) {
                    run.Add(std::min<std::size_t>(2, n - i), st);
                    i += 2;
                } else if (c == st.BracketEndChar) {
                    run.Add(1, st);
                    st.InBracket = 0;
                    wordStart = false;
                    ++i;
                } else {
                    run.Add(1, st);
                    ++i;
                }
                continue;
            }
            // A bracket run opens.
            if (!st.InBracket) {
                bool opened = false;
                for (int k = 0; k < all.Count() && !opened; ++k) {
                    const TElementStyle* e = all.Items(k);
                    if (e->StyleType() != stBracket) continue;
                    st.BracketEndChar = e->BracketEnd();
                    st.BracketStartChar = e->BracketStart();
                    st.StyleIndex = k;
                    if (e->BracketEnd() != 0 && e->BracketEnd() == c) {
                        st.InBracket = 1;
                        run.Add(1, st);
                        ++i;
                        opened = true;
                    }
                }
                if (opened) continue;
            }
            // Symbols.
            bool symbol = false;
            for (int k = 0; k < all.Count() && !symbol; ++k) {
                const TElementStyle* e = all.Items(k);
                if (e->StyleType() == stSymbol && Has(e->Symbols(), c)) {
                    st.IsSymbol = 1;
                    st.StyleIndex = k;
                    run.Add(1, st);
                    wordStart = true;
                    ++i;
                    symbol = true;
                }
            }
            if (symbol) continue;
            // Numbers.
            if (wordStart && Has(s_.numberStart, Upper(c))) {
                bool hexDigits = false;
                auto isDigit = [&](char ch) {
                    const char u = Upper(ch);
                    return Has(s_.numberChars, u) || (hexDigits && u >= 'A' && u <= 'F');
                };
                std::size_t j = i;
                const std::string& hex = s_.hexPrefix;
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
                if (j > i) {
                    st.IsSymbol = 0;
                    st.IsNumber = 1;
                    run.Add(j - i, st);
                    wordStart = false;
                    i = j;
                    continue;
                }
            }
            // Keywords.
            if (wordStart) {
                // A word longer than every keyword is none: it is read no further.
                const std::size_t longest = s_.longestKeyword == npos ? npos : i + s_.longestKeyword + 1;
                std::size_t k = i + 1;
                while (k < longest && has(k) && piece[k] != ' ' && piece[k] != ':' && piece[k] != ';' &&
                       !Has(s_.delimiters, piece[k]))
                    ++k;
                seen = std::max(seen, k + 1);
                const std::string_view word = piece.substr(i, k - i);
                std::string key(k < longest ? word : std::string_view());
                if (!s_.caseSensitive) key = base::LowerCase(key);
                bool found = false;
                for (int e = 0; e < all.Count() && !found && k < longest; ++e) {
                    const TElementStyle* el = all.Items(e);
                    if (el->StyleType() != stKeyword || !el->HasKeyword(key)) continue;
                    found = true;
                    st.IsKeyword = 1;
                    st.StyleIndex = e;
                    if (sty->CustomDraw && emitting) {
                        run.Flush();
                        (*run.emit)(word, st, true);
                        run.start = run.end = run.end + word.size();
                        run.style = st;
                        st.IsNumber = st.IsKeyword = st.IsSymbol = st.IsURL = 0;
                    } else {
                        run.Add(word.size(), st);
                    }
                }
                if (found) {
                    i = k;
                    continue;
                }
            }
        }
        // A plain character, in the comment or bracket style when one is in force.
        run.Add(1, st);
        lastPlain = true;
        ++i;
    }
    return offset + (more ? i : std::min(i, n));
}

}  // namespace memo
