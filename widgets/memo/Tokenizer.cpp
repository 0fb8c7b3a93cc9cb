// The line tokenizer: the styler's tables and a line read token by token or by quick steps.
// A map of this file, top to bottom:
// - URL runs: UrlRunScan, UrlRunEnd and its plain and quick forms, SplitUrlRuns.
// - The setup's tables: TTokenizerSetup::Prepare, KeywordHash, SettlesAt, Fingerprint.
// - A line read step by step: Line, MeetsAhead, IsURLPiece.
// - What a scan recognises (tokenscan) and the quick steps: PieceScan, QuickPiece,
//   PassPieces.
// - One piece and the whole line: Piece, Line.
#include "widgets/memo/Tokenizer.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>

#include "base/StrUtils.h"
#include "widgets/memo/MemoStyler.h"

namespace memo {

using tokenscan::Has;
using tokenscan::Upper;

namespace {

template <class Text>
bool StartsAt(const Text& s, std::size_t i, const std::string& marker)
{
    return !marker.empty() && i < s.size() && s[i] == marker[0] && s.substr(i, marker.size()) == marker;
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
// The URL delimiters by character.
const std::array<bool, 256> kUrlDelimiter = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c) t[std::size_t(c)] = IsUrlDelimiter(char(c));
    return t;
}();

template <class Text>
std::size_t UrlRunScan(const Text& s, std::size_t from, char escape, std::size_t limit, bool continued, bool& ended)
{
    std::size_t i = from;
    ended = true;
    if (escape == 0) {
        // Every character is a step: the run goes on while the kind stays, by the table.
        const std::size_t size = s.size();
        if (i >= size) return size;
        if (!continued) {
            if (i >= limit) {
                ended = false;
                return i;
            }
            if (++i >= size) return size;
        }
        const std::array<bool, 256>& delimiter = kUrlDelimiter;
        const bool d = delimiter[static_cast<unsigned char>(s[i - 1])];
        const std::size_t stop = std::min(limit, size);
        while (i < stop && delimiter[static_cast<unsigned char>(s[i])] == d) ++i;
        if (i >= size) return size;
        if (delimiter[static_cast<unsigned char>(s[i])] == d) ended = false;
        return i;
    }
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

// The same without an escape character, a table look per character.
std::size_t UrlRunEndPlain(const TLineText& s, std::size_t from)
{
    const std::array<bool, 256>& delimiter = kUrlDelimiter;
    const std::string_view v = s.substr(from);
    if (v.empty()) return from;
    const bool d = delimiter[static_cast<unsigned char>(v[0])];
    std::size_t k = 1;
    while (k < v.size() && delimiter[static_cast<unsigned char>(v[k])] == d) ++k;
    return from + k;
}

// The start of the run of URL delimiters or of other characters that holds column at, no
// earlier than from (a run's start), without an escape character.
std::size_t UrlRunStartPlain(const TLineText& s, std::size_t from, std::size_t at)
{
    const bool d = IsUrlDelimiter(s[at]);
    while (at > from && IsUrlDelimiter(s[at - 1]) == d) --at;
    return at;
}

// Where the run that starts at from ends, with escape character escape (0: none); before a
// column at or before the next escape character at or past from (kept between calls, npos:
// none), the table alone tells.
std::size_t UrlRunEndQuick(const TLineText& s, std::size_t from, char escape, std::size_t& nextEscape)
{
    const std::size_t e = UrlRunEndPlain(s, from);
    if (escape == 0) return e;
    if (nextEscape < from) {
        const std::size_t k = s.substr(from).find(escape);
        nextEscape = k == std::string_view::npos ? std::string_view::npos : from + k;
    }
    if (nextEscape >= e) return e;
    bool ended = true;
    return UrlRunScan(s, from, escape, std::string_view::npos, false, ended);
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
    lettersPlain = true;
    delimiters.clear();
    numberStart.clear();
    numberChars.clear();
    hexPrefix.clear();
    carryOpener.clear();
    carryChars.clear();
    longestKeyword = std::string_view::npos;
    kinds.fill(0);
    symbolElement.fill(-1);
    bracketOpens.fill(TBracketOpen{});
    hasBrackets = false;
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
    auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    auto anyAlnum = [&](const std::string& t) { return std::any_of(t.begin(), t.end(), alnum); };
    lettersPlain = !anyAlnum(delimiters) && !anyAlnum(styler->MultiCommentLeft) &&
                   !anyAlnum(styler->MultiCommentRight) && !anyAlnum(styler->LineComment) &&
                   !anyAlnum(styler->EscapeChar);
    auto mark = [&](const std::string& set, std::uint8_t kind, bool upper) {
        for (int c = 0; c < 256; ++c)
            if (Has(set, upper ? Upper(char(c)) : char(c))) kinds[std::size_t(c)] |= kind;
    };
    mark(delimiters, kDelimiter, false);
    mark(numberStart, kNumberStart, true);
    mark(numberChars, kNumberChar, true);
    for (int i = all.Count() - 1; i >= 0; --i) {
        const TElementStyle* e = all.Items(i);
        if (e->StyleType() == stSymbol)
            for (char c : e->Symbols()) symbolElement[static_cast<unsigned char>(c)] = std::int16_t(i);
        if (e->StyleType() == stKeyword)
            for (int k = 0; k < e->KeyWords().Count(); ++k) {
                const std::string& w = e->KeyWords().Get(k);
                if (w.empty()) continue;
                for (char c : {w[0], Upper(w[0]), char(std::tolower(static_cast<unsigned char>(w[0])))})
                    kinds[static_cast<unsigned char>(c)] |= kKeywordStart;
            }
    }
    // The state takes each bracket element's characters in turn up to the one that opens
    // (the last when none does).
    for (int c = 0; c < 256; ++c) {
        TBracketOpen& b = bracketOpens[std::size_t(c)];
        for (int i = 0; i < all.Count() && !b.opens; ++i) {
            const TElementStyle* e = all.Items(i);
            if (e->StyleType() != stBracket) continue;
            hasBrackets = true;
            b = TBracketOpen{e->BracketEnd() != 0 && e->BracketEnd() == char(c), std::int16_t(i), e->BracketEnd(),
                             e->BracketStart()};
        }
    }
    keywordHashes.fill(0);
    for (int i = 0; i < all.Count(); ++i) {
        const TElementStyle* e = all.Items(i);
        if (e->StyleType() == stKeyword)
            for (int k = 0; k < e->KeyWords().Count(); ++k) {
                const std::size_t h = KeywordHash(e->KeyWords().Get(k));
                keywordHashes[h >> 6] |= std::uint64_t(1) << (h & 63);
            }
    }
    const std::string& mcl = styler->MultiCommentLeft;
    const bool comments = !mcl.empty() && !styler->MultiCommentRight.empty();
    for (int c = 0; c < 256; ++c) {
        const char ch = char(c);
        if ((comments && ch == mcl[0]) || (!styler->LineComment.empty() && ch == styler->LineComment[0]) ||
            bracketOpens[std::size_t(c)].opens || symbolElement[std::size_t(c)] >= 0)
            continue;
        const bool wordStart = ch == ' ' || delimiters.empty() || Is(ch, kDelimiter);
        if (wordStart && (Is(ch, kNumberStart) || Is(ch, kKeywordStart))) continue;
        kinds[std::size_t(c)] |= kPlainRun;
    }
    // The characters of the markers, the escape character and the hexadecimal prefix and digits.
    std::array<bool, 256> inSteps{};
    for (const std::string* t : {&mcl, &styler->MultiCommentRight, &styler->LineComment, &styler->EscapeChar})
        for (char ch : *t) inSteps[static_cast<unsigned char>(ch)] = true;
    for (int c = 0; c < 256; ++c)
        if (Has(hexPrefix, Upper(char(c))) || (!hexPrefix.empty() && std::isxdigit(c) && !std::isdigit(c)))
            inSteps[std::size_t(c)] = true;
    for (int c = 0; c < 256; ++c) {
        const char ch = char(c);
        if ((comments && ch == mcl[0]) || (!styler->LineComment.empty() && ch == styler->LineComment[0]) ||
            bracketOpens[std::size_t(c)].opens)
            kinds[std::size_t(c)] |= kOpener;
        if (symbolElement[std::size_t(c)] >= 0 && !Is(ch, kNumberChar) && !Is(ch, kOpener) && !inSteps[std::size_t(c)])
            kinds[std::size_t(c)] |= kSync;
    }
    for (int i = 0; i < all.Count() && lettersPlain; ++i) {
        const TElementStyle* e = all.Items(i);
        if (e->StyleType() == stBracket) lettersPlain = !alnum(e->BracketStart()) && !alnum(e->BracketEnd());
        if (e->StyleType() == stKeyword)
            for (int k = 0; k < e->KeyWords().Count() && lettersPlain; ++k) {
                const std::string& w = e->KeyWords().Get(k);
                lettersPlain = std::all_of(w.begin(), w.end(), alnum);
            }
    }
}

std::size_t TTokenizerSetup::KeywordHash(std::string_view word)
{
    // Upper case as the keyword lists compare, so that every spelling of a keyword meets its bit.
    std::uint64_t h = 0xcbf29ce484222325ull ^ word.size();
    for (char c : word) h = (h ^ static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c)) * 0x100000001b3ull;
    return std::size_t((h ^ (h >> 29)) & 4095);
}

std::size_t SettlesAt(const TTokenizerSetup& s, const std::function<char(std::size_t)>& at, std::size_t length,
                      std::size_t editAt, std::string_view erased, std::string_view inserted,
                      const std::vector<TTokenMark>& marks)
{
    constexpr std::size_t npos = std::string_view::npos;
    auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    if (!s.lettersPlain || !std::all_of(erased.begin(), erased.end(), alnum) ||
        !std::all_of(inserted.begin(), inserted.end(), alnum))
        return npos;
    const std::size_t end = editAt + inserted.size();
    // Inside a URL drawn whole, past what WordIsURL reads of it (no URL delimiter between the
    // resume point in it and the edit): only the run grows or shrinks.
    if (s.urlAware && s.urlReads != npos)
        for (auto it = marks.rbegin(); it != marks.rend(); ++it)
            if (it->at <= editAt) {
                if (it->inPiece && it->state.IsURL && it->piece + s.urlReads < editAt) {
                    std::size_t p = it->at;
                    while (p < editAt && !IsUrlDelimiter(at(p))) ++p;
                    if (p == editAt) return end;
                }
                break;
            }
    // The word holding the edit: letters and digits between blanks, quotes, commas or the
    // line's ends (with URL detection a piece of its own). Plain before the edit and after it,
    // it leaves the scan after it as it did.
    constexpr std::size_t kFar = 256;
    std::size_t a = editAt, b = end;
    while (a > 0 && alnum(at(a - 1)))
        if (editAt - --a > kFar) return npos;
    while (b < length && alnum(at(b)))
        if (++b - end > kFar) return npos;
    if ((a > 0 && !IsUrlDelimiter(at(a - 1))) || (b < length && !IsUrlDelimiter(at(b)))) return npos;
    std::string word;
    for (std::size_t p = a; p < b; ++p) word.push_back(at(p));
    std::string before = word;
    before.replace(editAt - a, inserted.size(), erased);
    for (const std::string* w : {&word, &before}) {
        if (w->empty()) continue;
        if (!s.numberStart.empty() && Has(s.numberStart, Upper((*w)[0]))) return npos;
        if (s.styler && w->size() <= s.longestKeyword &&
            tokenscan::KeywordElement(s.styler->AllStyles(), *w, s.caseSensitive) >= 0)
            return npos;
    }
    if (s.urlAware && s.isURL) {
        auto url = [&](const std::string& w) { return s.isURL(std::string_view(w).substr(0, s.urlReads)); };
        if (url(word) != url(before)) return npos;
    }
    // From the character after the word's end on (the step at that character may still
    // see the word's end).
    return std::min(b + 1, length);
}

// The run being collected: a stretch of the line in one state.
struct TLineTokenizer::Run {
    TLineText line;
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

bool TLineTokenizer::MeetsAhead(const TTokenMark& here, bool inPieceAlike) const
{
    const TTokenMark& a = (*ahead_)[aheadNext_];
    if (a.inPiece != here.inPiece || a.lineComment != here.lineComment || !(a.state == here.state)) return false;
    if (here.inPiece && (!inPieceAlike || a.piece != here.piece || a.lastPlain != here.lastPlain ||
                         (!here.lastPlain && a.wordStart != here.wordStart)))
        return false;
    settled_ = aheadNext_;
    return true;
}

bool TLineTokenizer::IsURLPiece(std::string_view prefix) const
{
    if (!s_.isURL) return false;
    if (prefix.size() > 8) return s_.isURL(prefix);
    std::uint64_t key = 0;
    for (std::size_t k = 0; k < prefix.size(); ++k) key |= std::uint64_t(static_cast<unsigned char>(prefix[k])) << (8 * k);
    if (!urlSeen_) urlSeen_ = std::make_unique<std::array<TUrlSeen, 1024>>();
    TUrlSeen& e = (*urlSeen_)[std::size_t(((key + prefix.size()) * 0x9E3779B97F4A7C15ull) >> 54)];
    if (!e.known || e.key != key || e.len != prefix.size()) {
        e.key = key;
        e.len = std::uint8_t(prefix.size());
        e.known = 1;
        e.url = s_.isURL(prefix) ? 1 : 0;
    }
    return e.url != 0;
}

// ---------------------------------------------------------------- what a scan recognises

namespace tokenscan {

int SymbolElement(const TElementStyles& all, char c)
{
    for (int k = 0; k < all.Count(); ++k) {
        const TElementStyle* e = all.Items(k);
        if (e->StyleType() == stSymbol && Has(e->Symbols(), c)) return k;
    }
    return -1;
}

bool OpensBracket(const TElementStyles& all, char c, TStyle& st)
{
    for (int k = 0; k < all.Count(); ++k) {
        const TElementStyle* e = all.Items(k);
        if (e->StyleType() != stBracket) continue;
        st.BracketEndChar = e->BracketEnd();
        st.BracketStartChar = e->BracketStart();
        st.StyleIndex = k;
        if (e->BracketEnd() != 0 && e->BracketEnd() == c) return true;
    }
    return false;
}

int KeywordElement(const TElementStyles& all, std::string_view word, bool caseSensitive)
{
    std::string key(word);
    if (!caseSensitive) key = base::LowerCase(key);
    for (int e = 0; e < all.Count(); ++e) {
        const TElementStyle* el = all.Items(e);
        if (el->StyleType() == stKeyword && el->HasKeyword(key)) return e;
    }
    return -1;
}

}  // namespace tokenscan

// A piece's scan: the piece as far as it is known, the column reached, and a step for each
// kind of run, each taking the characters it recognises at that column.
struct TLineTokenizer::PieceScan {
    static constexpr std::size_t npos = std::string_view::npos;
    PieceScan(const TLineTokenizer& t, const TLineText& l, TStyle& state, Run& r, bool& lc, std::size_t off,
              std::vector<TTokenMark>* m)
        : tok(t), s(t.s_), line(l), st(state), run(r), lineComment(lc), offset(off), marks(m)
    {
    }
    const TLineTokenizer& tok;
    const TTokenizerSetup& s;
    TLineText line;
    TStyle& st;
    Run& run;
    bool& lineComment;
    std::size_t offset;
    std::vector<TTokenMark>* marks;
    const bool urls = s.urlAware;
    const char escape = s.styler && !s.styler->EscapeChar.empty() ? s.styler->EscapeChar[0] : 0;
    // The piece as far as it is known: n characters, and whether it may go on past them.
    TLineText piece;
    std::size_t n = 0;
    bool more = false;
    std::size_t i = 0;        // the scan's column in the piece
    std::size_t urlSeen = 0;  // how far the URL test read
    std::size_t lastMark = 0;
    std::size_t seen = 0;     // how far the steps have read
    bool wordStart = true, lastPlain = true;

    // Finds more of the piece: with URL detection it is found a stretch at a time.
    void Grow(std::size_t want)
    {
        bool ended = false;
        const std::size_t from = offset + n;
        const std::size_t limit = want == npos ? npos : offset + std::max(want, n + 1024);
        const std::size_t to = UrlRunScan(line, from, escape, limit, n > 0, ended);
        tok.pieceScanned_ += to - from;
        n = to - offset;
        more = !ended;
        piece = line.sub(offset, n);
    }
    // Whether column p lies in the piece, finding more of it when needed.
    bool Contains(std::size_t p)
    {
        if (p >= n && more) Grow(p == npos ? npos : p + 1);
        while (p == npos && more) Grow(npos);
        return p < n;
    }
    // A resume point at column i: what was read to reach it ends before read.
    void Mark(const TStyle& state, bool ws, bool lp, std::size_t read)
    {
        TTokenMark m{offset + i, state, lineComment, true, ws, lp};
        m.piece = offset;
        m.pieceKnown = offset + n;
        m.pieceEnds = !more;
        m.wholeLine = !urls;
        if (urls) read = std::max({read, more ? n : n + 1, urlSeen == npos ? n + 1 : urlSeen});
        m.seen = offset + read;
        marks->push_back(m);
        lastMark = offset + i;
    }
    bool MarkDue() const { return marks && offset + i >= lastMark + kMarkEvery; }

    // Whether the piece is a URL: isURL reads its first urlReads characters.
    void TestUrl()
    {
        st.IsURL = 0;
        if (!s.isURL) return;
        Contains(s.urlReads == npos ? npos : s.urlReads);
        st.IsURL = s.isURL(piece.substr(0, s.urlReads)) ? 1 : 0;
    }

    // The rest of the piece in one run, read a stretch at a time up to the next resume point
    // or the stop.
    std::size_t OneRun()
    {
        const TStyle runState = st;
        for (;;) {
            std::size_t to = marks ? std::max(lastMark + kMarkEvery, offset + i + 1) - offset : npos;
            if (run.stop != npos) to = std::min(to, run.stop > offset ? run.stop - offset : 0);
            // Where a point ahead may be met.
            const std::size_t meet = tok.NextAhead();
            if (meet != npos && meet > offset + i) to = std::min(to, meet - offset);
            to = std::max(to, i + 1);
            Contains(to == npos ? npos : to - 1);
            // Without URL detection any column will do; with it, where a step of the
            // piece's scan ends (any column too without an escape character).
            const std::size_t j = urls && (escape != 0 || meet == npos) ? n : std::min(n, to);
            TStyle t = runState;
            run.Add(j - i, t);
            st = t;
            i = j;
            if (!Contains(i) || run.Stopped()) return offset + i;
            if (tok.AheadAt(offset + i)) {
                TTokenMark here{offset + i, runState, lineComment, true, false, false};
                here.piece = offset;
                if (tok.MeetsAhead(here, !urls || escape == 0)) {
                    run.stop = run.end;
                    return offset + i;
                }
            }
            if (MarkDue()) Mark(runState, false, false, i);
        }
    }

    enum class Took { kNothing, kRun, kPieceEnd };
    // Multi-line comments: the rest of an open comment up to its closer, or an opener. After
    // a closer the scan goes on at the character after it with the next steps (c follows).
    Took MultiComment(char& c)
    {
        const std::string& mcl = s.styler->MultiCommentLeft;
        const std::string& mcr = s.styler->MultiCommentRight;
        if (st.InBracket || mcl.empty() || mcr.empty()) return Took::kNothing;
        if (!st.InComment) {
            if (!StartsAt(piece, i, mcl)) return Took::kNothing;
            st.InComment = 1;
            run.Add(mcl.size(), st);
            i += mcl.size();
            return Took::kRun;
        }
        const std::size_t pos = piece.find(mcr, i);
        if (pos == std::string_view::npos) {
            if (more) {
                // Not in what is known of the piece: that much is comment, all but where the
                // closer may begin.
                const std::size_t to = n - (mcr.size() - 1);
                run.Add(to - i, st);
                i = to;
                return Took::kRun;
            }
            run.Add(n - i, st);
            i = n;
            return Took::kPieceEnd;
        }
        run.Add(pos + mcr.size() - i, st);
        st.InComment = 0;
        i = pos + mcr.size();
        if (!Contains(i)) return Took::kPieceEnd;
        Contains(i + Ahead());
        c = piece[i];
        return Took::kNothing;
    }
    // A line comment: the rest of the line is comment.
    bool LineComment()
    {
        if (st.InComment || st.InBracket || !StartsAt(piece, i, s.styler->LineComment)) return false;
        st.InComment = 1;
        lineComment = true;
        return true;
    }
    // Inside a bracket run: an escaped pair, the closing character or any other.
    bool InBracket(char c)
    {
        if (!st.InBracket || st.BracketStartChar == 0) return false;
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
        return true;
    }
    bool OpenBracket(char c)
    {
        if (st.InBracket || !s.hasBrackets) return false;
        const TTokenizerSetup::TBracketOpen& b = s.bracketOpens[static_cast<unsigned char>(c)];
        st.BracketEndChar = b.end;
        st.BracketStartChar = b.start;
        st.StyleIndex = b.element;
        if (!b.opens) return false;
        st.InBracket = 1;
        run.Add(1, st);
        ++i;
        return true;
    }
    bool Symbol(char c)
    {
        const int k = s.symbolElement[static_cast<unsigned char>(c)];
        if (k < 0) return false;
        st.IsSymbol = 1;
        st.StyleIndex = k;
        run.Add(1, st);
        wordStart = true;
        ++i;
        return true;
    }
    bool Number()
    {
        if (!wordStart) return false;
        const std::size_t j =
            tokenscan::NumberEnd(piece, i, s, [this](std::size_t p) { return Contains(p); }, seen);
        if (j == i) return false;
        st.IsSymbol = 0;
        st.IsNumber = 1;
        run.Add(j - i, st);
        wordStart = false;
        i = j;
        return true;
    }
    bool Keyword()
    {
        // A word whose first character begins no keyword is none, whatever follows.
        if (!wordStart || !s.Is(piece[i], TTokenizerSetup::kKeywordStart)) return false;
        const std::size_t k = tokenscan::WordEnd(piece, i, s, [this](std::size_t p) { return Contains(p); }, seen);
        if (k == npos) return false;
        const std::string_view word = piece.substr(i, k - i);
        const int e = tokenscan::KeywordElement(s.styler->AllStyles(), word, s.caseSensitive);
        if (e < 0) return false;
        st.IsKeyword = 1;
        st.StyleIndex = e;
        if (s.styler->CustomDraw && run.emit && *run.emit) {
            run.Flush();
            (*run.emit)(word, st, true);
            run.start = run.end = run.end + word.size();
            run.style = st;
            st.IsNumber = st.IsKeyword = st.IsSymbol = st.IsURL = 0;
        } else {
            run.Add(word.size(), st);
        }
        i = k;
        return true;
    }
    // A plain character, in the comment or bracket style when one is in force.
    void Plain()
    {
        run.Add(1, st);
        lastPlain = true;
        ++i;
    }
    // How far a step reads past its column: the markers are matched where they begin.
    std::size_t Ahead() const
    {
        const TExCustomMemoStyler* sty = s.styler;
        return std::max({sty->MultiCommentLeft.size(), sty->MultiCommentRight.size(), sty->LineComment.size(),
                         s.hexPrefix.size(), std::size_t(1)});
    }

    // The styled scan's steps with nothing to emit, on a piece known to its end, from column
    // i while they start before limit: the same steps as below, each in a few looks at tables,
    // with runs of characters that change nothing passed at once (plain text, the inside of a
    // bracket run, of a comment). Stops at the limit, the piece's end, or a line comment (its
    // rest is then one run).
    enum class Quick { kLimit, kPieceEnd, kLineComment };
    Quick Steps(std::size_t limit)
    {
        const TExCustomMemoStyler& sty = *s.styler;
        const std::string& mcl = sty.MultiCommentLeft;
        const std::string& mcr = sty.MultiCommentRight;
        const std::string& lc = sty.LineComment;
        const bool comments = !mcl.empty() && !mcr.empty();
        const bool noDelimiters = s.delimiters.empty();
        const std::size_t lim = std::min(limit, n);
        auto has = [this](std::size_t p) { return p < n; };
        auto rest = [&](std::size_t from) { return piece.substr(from, lim - from); };
        // Where the last look for an opener found no symbol to go on from before it.
        std::size_t noJumpBefore = 0;
        while (i < lim) {
            char c = piece[i];
            if (!st.InComment && !st.InBracket && i >= noJumpBefore && !s.Is(c, TTokenizerSetup::kOpener)) {
                // Up to the next opener that opens, only what the last step before it left
                // counts: go on from the last symbol that begins a step whatever came before.
                const std::string_view r = rest(i + 1);
                std::size_t k = 0;
                for (;; ++k) {
                    while (k < r.size() && !s.Is(r[k], TTokenizerSetup::kOpener)) ++k;
                    if (k == r.size()) break;
                    const char d = r[k];
                    if (s.bracketOpens[static_cast<unsigned char>(d)].opens ||
                        (comments && d == mcl[0] && StartsAt(piece, i + 1 + k, mcl)) ||
                        (!lc.empty() && d == lc[0] && StartsAt(piece, i + 1 + k, lc)))
                        break;
                }
                std::size_t sync = k;
                while (sync > 0 && !s.Is(r[sync - 1], TTokenizerSetup::kSync)) --sync;
                if (sync == 0) {
                    noJumpBefore = i + 1 + k;
                } else {
                    const char y = r[sync - 1];
                    if (s.hasBrackets) {
                        const TTokenizerSetup::TBracketOpen& b = s.bracketOpens[static_cast<unsigned char>(y)];
                        st.BracketEndChar = b.end;
                        st.BracketStartChar = b.start;
                    }
                    st.StyleIndex = s.symbolElement[static_cast<unsigned char>(y)];
                    wordStart = true;
                    lastPlain = false;
                    i += 1 + sync;
                    continue;
                }
            }
            if (lastPlain) wordStart = i == 0 || c == ' ' || noDelimiters || s.Is(c, TTokenizerSetup::kDelimiter);
            lastPlain = false;
            if (comments && !st.InBracket) {
                if (!st.InComment) {
                    if (c == mcl[0] && StartsAt(piece, i, mcl)) {
                        st.InComment = 1;
                        i += mcl.size();
                        continue;
                    }
                } else {
                    const std::size_t pos = piece.find(mcr, i);
                    if (pos == std::string_view::npos) {
                        i = n;
                        return Quick::kPieceEnd;
                    }
                    st.InComment = 0;
                    i = pos + mcr.size();
                    if (i >= n) return Quick::kPieceEnd;
                    c = piece[i];
                }
            }
            if (!st.InComment && !st.InBracket && !lc.empty() && c == lc[0] && StartsAt(piece, i, lc)) {
                st.InComment = 1;
                lineComment = true;
                return Quick::kLineComment;
            }
            if (!st.InComment) {
                if (st.InBracket && st.BracketStartChar != 0) {
                    if (escape != 0 && c == escape) {
                        i += 2;
                    } else if (c == st.BracketEndChar) {
                        st.InBracket = 0;
                        wordStart = false;
                        ++i;
                    } else {
                        // On to the run's closing character or the escape character.
                        const std::string_view r = rest(++i);
                        std::size_t k = r.find(st.BracketEndChar);
                        if (escape != 0) k = std::min(k, r.find(escape));
                        i = k == std::string_view::npos ? lim : i + k;
                    }
                    continue;
                }
                if (!st.InBracket && s.hasBrackets) {
                    const TTokenizerSetup::TBracketOpen& b = s.bracketOpens[static_cast<unsigned char>(c)];
                    st.BracketEndChar = b.end;
                    st.BracketStartChar = b.start;
                    st.StyleIndex = b.element;
                    if (b.opens) {
                        st.InBracket = 1;
                        ++i;
                        continue;
                    }
                }
                const int k = s.symbolElement[static_cast<unsigned char>(c)];
                if (k >= 0) {
                    st.StyleIndex = k;
                    wordStart = true;
                    ++i;
                    continue;
                }
                if (wordStart) {
                    const std::size_t j = tokenscan::NumberEnd(piece, i, s, has, seen);
                    if (j != i) {
                        wordStart = false;
                        i = j;
                        continue;
                    }
                    if (s.Is(c, TTokenizerSetup::kKeywordStart)) {
                        const std::size_t e = tokenscan::WordEnd(piece, i, s, has, seen);
                        if (e != std::string_view::npos) {
                            const std::string_view word = piece.substr(i, e - i);
                            const int el = s.MayBeKeyword(word)
                                               ? tokenscan::KeywordElement(sty.AllStyles(), word, s.caseSensitive)
                                               : -1;
                            if (el >= 0) {
                                st.StyleIndex = el;
                                i = e;
                                continue;
                            }
                        }
                    }
                }
            }
            // A plain character, and those after it that are plain too and change nothing.
            lastPlain = true;
            ++i;
            if (!st.InComment && !st.InBracket && i < lim) {
                const std::string_view r = rest(i);
                std::size_t k = 0;
                while (k < r.size() && s.Is(r[k], TTokenizerSetup::kPlainRun)) ++k;
                if (k > 0) {
                    const char last = r[k - 1];
                    wordStart = last == ' ' || noDelimiters;
                    i += k;
                }
            }
        }
        return Quick::kLimit;
    }

    // The styled scan, step by step.
    std::size_t Styled()
    {
        const std::size_t ahead = Ahead();
        seen = i;
        const bool quick = tok.quick_ && !urls && !(run.emit && *run.emit) && s.styler;
        while (Contains(i) && !run.Stopped()) {
            if (quick) {
                // Quick steps up to the next point to make or meet, or the stop.
                tok.AheadAt(offset + i);
                std::size_t limit = std::min(tok.NextAhead(), run.stop);
                if (marks) limit = std::min(limit, lastMark + kMarkEvery);
                const Quick q = Steps(limit > offset ? limit - offset : 0);
                run.start = run.end = offset + std::min(i, n);
                run.style = st;
                if (q == Quick::kLineComment) return OneRun();
                if (q == Quick::kPieceEnd) return offset + std::min(i, n);
                if (!Contains(i) || run.Stopped()) break;
            }
            if (tok.AheadAt(offset + i)) {
                TTokenMark here{offset + i, st, lineComment, true, wordStart, lastPlain};
                here.piece = offset;
                if (tok.MeetsAhead(here, !urls || escape == 0)) {
                    run.stop = run.end;
                    return offset + i;
                }
            }
            if (MarkDue()) Mark(st, wordStart, lastPlain, std::max(seen, i + ahead));
            Contains(i + ahead);
            char c = piece[i];
            if (lastPlain)
                wordStart = i == 0 || c == ' ' || s.delimiters.empty() || s.Is(c, TTokenizerSetup::kDelimiter);
            lastPlain = false;
            const Took comment = MultiComment(c);
            if (comment == Took::kPieceEnd) return offset + i;
            if (comment == Took::kRun) continue;
            if (LineComment()) return OneRun();
            if (!st.InComment && (InBracket(c) || OpenBracket(c) || Symbol(c) || Number() || Keyword())) continue;
            Plain();
        }
        return offset + (more ? i : std::min(i, n));
    }
};

void TLineTokenizer::QuickPiece(PieceScan& p, std::size_t offset, std::size_t end) const
{
    // As Piece does: a URL, a line comment's rest or a piece without a styler is one run.
    TStyle& st = p.st;
    const bool styled = s_.styler && !p.lineComment;
    st.IsURL = 0;
    if (styled && s_.isURL)
        st.IsURL = IsURLPiece(p.line.substr(offset, std::min(end - offset, s_.urlReads))) ? 1 : 0;
    if (!styled || st.IsURL) {
        if (p.lineComment) st.InComment = 1;
        st.IsURL = 0;
        return;
    }
    p.offset = offset;
    p.n = end - offset;
    p.piece = p.line.sub(offset, p.n);
    p.i = 0;
    p.seen = 0;
    p.wordStart = p.lastPlain = true;
    p.Steps(std::string_view::npos);
}

std::size_t TLineTokenizer::PassPieces(PieceScan& p, std::size_t start, std::size_t limit) const
{
    constexpr std::size_t npos = std::string_view::npos;
    const TLineText& line = p.line;
    TStyle& st = p.st;
    if (limit <= start) return start;
    const TExCustomMemoStyler* sty = s_.styler;
    // Up to where the pieces between change nothing: with no styler or in a line comment's
    // rest none does; in a comment, those before the closer; in a bracket run, those before
    // its closing character; else those before an opener that opens.
    std::size_t to = npos;
    bool normal = false;
    if (!sty || p.lineComment) {
        to = limit;
    } else if (st.InComment && !st.InBracket && !sty->MultiCommentLeft.empty() && !sty->MultiCommentRight.empty()) {
        const std::string& mcr = sty->MultiCommentRight;
        const std::size_t k = line.substr(start, limit - start + mcr.size() - 1).find(mcr);
        to = k == npos ? limit : start + k;
    } else if (st.InBracket && st.BracketStartChar != 0 && !st.InComment) {
        const std::string_view r = line.substr(start, limit - start);
        const std::size_t k = r.find(st.BracketEndChar);
        to = k == npos ? limit : start + k;
    } else if (!st.InComment && !st.InBracket) {
        normal = true;
        const std::string& mcl = sty->MultiCommentLeft;
        const std::string& lc = sty->LineComment;
        const bool comments = !mcl.empty() && !sty->MultiCommentRight.empty();
        const std::string_view r = line.substr(start, limit - start);
        std::size_t k = 0;
        for (;; ++k) {
            while (k < r.size() && !s_.Is(r[k], TTokenizerSetup::kOpener)) ++k;
            if (k == r.size()) break;
            const char d = r[k];
            if (s_.bracketOpens[static_cast<unsigned char>(d)].opens ||
                (comments && d == mcl[0] && StartsAt(line, start + k, mcl)) ||
                (!lc.empty() && d == lc[0] && StartsAt(line, start + k, lc)))
                break;
        }
        to = start + k;
    }
    if (to == npos) return start;
    to = std::min(to, limit);
    // With an escape character where pieces end hangs on the pairs from a piece's start: the
    // pieces are walked from start, the last starts kept for the walk back.
    const char escape = p.escape;
    constexpr std::size_t kKept = 64;
    std::array<std::size_t, kKept> starts{};
    std::size_t walked = 0;
    if (escape != 0) {
        // A piece ends where a character reached (not the second of an escaped pair) is of
        // the other kind than the one before it.
        std::size_t b = start;
        const std::size_t size = line.size();
        const std::string_view v = line.substr(start, std::min(to + 1, size) - start);
        bool kind = !v.empty() && kUrlDelimiter[static_cast<unsigned char>(v[0])];
        for (std::size_t k = 0; k < v.size();) {
            const bool d = kUrlDelimiter[static_cast<unsigned char>(v[k])];
            if (d != kind) {
                starts[walked++ % kKept] = b;
                b = start + k;
            }
            if (v[k] == escape && start + k + 1 < size) {
                kind = k + 1 < v.size() && kUrlDelimiter[static_cast<unsigned char>(v[k + 1])];
                k += 2;
            } else {
                kind = d;
                ++k;
            }
        }
        if (to >= size) {
            starts[walked++ % kKept] = b;
            b = size;
        }
        to = b;
    } else if (to < line.size()) {
        to = UrlRunStartPlain(line, start, to);
    }
    if (to <= start) return start;
    if (normal) {
        // The state there is what the last piece before it that is no URL left: its first
        // step takes the bracket fields anew, whatever came before. Without bracket elements
        // only a symbol or a keyword sets the element in force: the last piece with one.
        const TStyle was = st;
        constexpr std::int32_t kUnset = INT32_MIN;
        std::size_t back = 0;
        bool found = false;
        for (std::size_t e = to; e > start && !found;) {
            std::size_t b = 0;
            if (escape == 0 && back < kKept) {
                b = UrlRunStartPlain(line, start, e - 1);
                ++back;
            } else if (escape != 0 && back < std::min(walked, kKept)) {
                b = starts[(walked - 1 - back++) % kKept];
            } else {
                st = was;  // more pieces back than kept
                return start;
            }
            if (!(s_.isURL && IsURLPiece(line.substr(b, std::min(e - b, s_.urlReads))))) {
                if (!s_.hasBrackets) st.StyleIndex = kUnset;
                p.offset = b;
                p.n = e - b;
                p.piece = line.sub(b, p.n);
                p.i = 0;
                p.seen = 0;
                p.wordStart = p.lastPlain = true;
                p.Steps(npos);
                found = s_.hasBrackets || st.StyleIndex != kUnset;
            }
            e = b;
        }
        if (!found) st.StyleIndex = was.StyleIndex;
        st.IsNumber = st.IsKeyword = st.IsSymbol = st.IsURL = 0;
    }
    return to;
}

std::size_t TLineTokenizer::Piece(const TLineText& line, TStyle& st, Run& run, bool& lineComment,
                                  std::size_t offset, const TTokenMark* resume, std::vector<TTokenMark>* marks) const
{
    PieceScan p(*this, line, st, run, lineComment, offset, marks);
    p.i = resume ? resume->at - offset : 0;
    if (!p.urls) {
        p.n = line.size() - offset;
    } else if (resume) {
        p.n = resume->pieceKnown - offset;
        p.more = !resume->pieceEnds;
    } else {
        p.more = true;
    }
    p.piece = line.sub(offset, p.n);
    if (p.urls && !resume) p.TestUrl();
    if (p.urls) p.urlSeen = s_.urlReads == PieceScan::npos ? PieceScan::npos : s_.urlReads + 1;
    p.lastMark = marks && !marks->empty() ? marks->back().at : offset + p.i;
    if (!p.Contains(p.i)) return offset + p.i;
    if (!s_.styler || (st.IsURL && p.urls) || lineComment) {
        if (lineComment) st.InComment = 1;
        return p.OneRun();
    }
    if (resume) {
        p.wordStart = resume->wordStart;
        p.lastPlain = resume->lastPlain;
    }
    return p.Styled();
}

bool TLineTokenizer::Line(const TLineText& line, TStyle& state, const TEmit& emit, std::size_t stop,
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
        const bool quick = quick_ && !emit;
        const char escape = s_.styler && !s_.styler->EscapeChar.empty() ? s_.styler->EscapeChar[0] : 0;
        PieceScan scan(*this, line, state, run, lineComment, 0, nullptr);
        std::size_t nextEscape = 0;
        std::size_t start = run.end;
        if (from.inPiece && start < line.size()) start = Piece(line, state, run, lineComment, from.piece, &from, marks);
        while (start < line.size() && !run.Stopped()) {
            if (AheadAt(start) && MeetsAhead(TTokenMark{start, state, lineComment}, false)) {
                run.stop = run.end;
                break;
            }
            if (marks && start >= (marks->empty() ? 0 : marks->back().at) + kMarkEvery) {
                TTokenMark m{start, state, lineComment};
                m.seen = start + 1;  // where the piece starts depends on the character there
                marks->push_back(m);
            }
            if (quick) {
                // The pieces up to the next one that may open something pass at once, then a
                // piece with nothing to make, meet or stop at inside it goes by quick steps.
                const std::size_t due =
                    marks ? (marks->empty() ? 0 : marks->back().at) + kMarkEvery : std::string_view::npos;
                const std::size_t to = PassPieces(scan, start, std::min({due, NextAhead(), run.stop, line.size()}));
                if (to > start) {
                    pieceScanned_ += to - start;
                    run.start = run.end = start = to;
                    run.style = state;
                    continue;
                }
                const std::size_t end = UrlRunEndQuick(line, start, escape, nextEscape);
                if (due >= end && run.stop >= end && NextAhead() >= end) {
                    QuickPiece(scan, start, end);
                    pieceScanned_ += end - start;
                    run.start = run.end = start = end;
                    run.style = state;
                    continue;
                }
            }
            start = Piece(line, state, run, lineComment, start, nullptr, marks);
        }
    } else {
        Piece(line, state, run, lineComment, from.inPiece ? 0 : run.end, from.inPiece ? &from : nullptr, marks);
    }
    run.Flush();
    reached_ = run.end;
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

}  // namespace memo
