// The line tokenizer with the log styler and a styler with comments and numbers.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/StrUtils.h"
#include "widgets/memo/MemoStyler.h"
#include "widgets/memo/Tokenizer.h"

using namespace memo;

namespace {

// Runs written as "text/kind": C comment, Bn bracket element n, Kn keyword, Sn symbol,
// N number, U address, P plain.
class Runs {
public:
    // Addresses are recognised unless urlAware is false. The setup keeps a pointer to the styler,
    // so the styler must outlive this object, and Prepare comes last, once the fields are filled
    // in.
    explicit Runs(TExCustomMemoStyler* styler, bool urlAware = true)
    {
        for (int i = 0; i < styler->AllStyles().Count(); ++i) styler->AllStyles().Items(i)->KeyWords().SetSorted(true);
        setup_.styler = styler;
        setup_.urlAware = urlAware;
        setup_.isURL = [](std::string_view s) {
            const std::string l = base::LowerCase(std::string(s));
            return l.rfind("http://", 0) == 0 || l.rfind("www.", 0) == 0;
        };
        setup_.Prepare();
    }
    std::string Line(const std::string& line)
    {
        std::string out;
        // The style is passed in and updated, so a quote or comment left open by one call is still
        // open in the next. Lines that must not affect each other need separate Runs objects.
        TLineTokenizer(setup_).Line(line, state, [&](std::string_view t, const TStyle& s, bool) {
            std::string kind = "P";
            // The first flag that holds names the run, so an address wins over a comment and a
            // number over a keyword.
            if (s.IsURL) kind = "U";
            else if (s.InComment) kind = "C";
            else if (s.InBracket) kind = "B" + std::to_string(s.StyleIndex);
            else if (s.IsNumber) kind = "N";
            else if (s.IsKeyword) kind = "K" + std::to_string(s.StyleIndex);
            else if (s.IsSymbol) kind = "S" + std::to_string(s.StyleIndex);
            out += (out.empty() ? "" : " ") + std::string(t) + "/" + kind;
        });
        return out;
    }
    TStyle state;

private:
    TTokenizerSetup setup_;
};

}  // namespace

TEST(Tokenizer, LogStylerColoursAsATable)
{
    TExHTMLMemoStyler styler;
    SetupLogStyler(styler);
    struct Row {
        const char* line;
        const char* runs;
    };
    // A doubled space in the expected runs is the separator followed by a run that is itself one
    // space. Neighbouring symbols share a run: in "ERROR: x" the colon and the space come out
    // together as ": /S3".
    const std::vector<Row> rows = {
        {"ERROR: x", "ERROR/K0 : /S3 x/P"},
        {"error: x", "error/K0 : /S3 x/P"},
        {"Error", "Error/K0"},
        {"xERROR", "xERROR/P"},
        {"a ERROR", "a/P  /S3 ERROR/K0"},
        {"NOTE it", "NOTE/K4  /S3 it/P"},
        {"WARNING", "WARNING/P"},
        {"say \"hi there\" ok", "say/P  /S3 \"hi there\"/B2  /S3 ok/P"},
        {"12ab", "12/N ab/P"},
        {"1.2.3", "1/N ./S3 2.3/N"},  // a symbol starts a word again
        {"1E5", "1E5/N"},
        {"see http://x.org/a now", "see/P  /S3 http://x.org/a/U  /S3 now/P"},
        {"a // rest", "a/P  /S3 // rest/C"},
    };
    for (const Row& r : rows) {
        // A fresh object for each row, so no row starts inside a quote or comment left by the row
        // before.
        Runs runs(&styler);
        EXPECT_EQ(runs.Line(r.line), r.runs) << r.line;
    }
}

TEST(Tokenizer, AQuoteInTheLogEndsWithItsLine)
{
    TExHTMLMemoStyler styler;
    SetupLogStyler(styler);
    Runs runs(&styler);
    EXPECT_EQ(runs.Line("it's here"), "it/P 's here/B1");
    // The bracket ran to the end of the line without a closing quote, yet the state is back to 0,
    // so the next line is read as ordinary words.
    EXPECT_EQ(runs.state.InBracket, 0);
    EXPECT_EQ(runs.Line("next line"), "next/P  /S3 line/P");
}

TEST(Tokenizer, OtherStylersCarryAQuoteToTheNextLine)
{
    TExHTMLMemoStyler styler;
    Runs runs(&styler);
    // Called only for the state it leaves behind; the runs themselves are not checked.
    runs.Line("it's here");
    EXPECT_EQ(runs.state.InBracket, 1);
    // The closing quote belongs to the bracket run. InBracket is 1 while the run is B3, so it is
    // not the element's index.
    EXPECT_EQ(runs.Line("more' x"), "more'/B3  /S5 x/P");
}

TEST(Tokenizer, MultiLineCommentsAndLineComments)
{
    TExHTMLMemoStyler styler;
    // These lines share one object on purpose: the second is a comment up to "-->" only because
    // the first left InComment at 1.
    Runs runs(&styler, false);
    EXPECT_EQ(runs.Line("z <!-- b"), "z/P  /S5 <!-- b/C");
    EXPECT_EQ(runs.state.InComment, 1);
    EXPECT_EQ(runs.Line("c --> d"), "c -->/C  /S5 d/P");
    EXPECT_EQ(runs.state.InComment, 0);
    EXPECT_EQ(runs.Line("x // y"), "x/P  /S5 // y/C");
    EXPECT_EQ(runs.state.InComment, 0);  // a line comment ends with its line
}

TEST(Tokenizer, ASecondDotEndsANumberBeforeTheFirst)
{
    TExCustomMemoStyler styler;
    // The only symbols here are the comma and the space, so the dot is no symbol, unlike in the
    // log styler, where "1.2.3" gives "1/N ./S3 2.3/N". Here the number falls back to "1" and the
    // rest, ".2.3", stays one plain word; "0.5" has a single dot and is kept whole.
    TElementStyle* comma = styler.AllStyles().Add();
    comma->SetStyleType(stSymbol);
    comma->SetSymbols(", ");
    Runs runs(&styler, false);
    EXPECT_EQ(runs.Line("1.2.3"), "1/N .2.3/P");
    EXPECT_EQ(runs.Line("0.5"), "0.5/N");
}

TEST(Tokenizer, MinusIsASymbolBeforeADigit)
{
    TExHTMLMemoStyler styler;
    Runs runs(&styler, false);
    // Taken alone, the number step can accept the sign: with the log styler NumberEnd reads "-5"
    // as a number ending at 2. In a whole line with this styler the minus is drawn as a symbol
    // first.
    EXPECT_EQ(runs.Line("-5"), "-/S5 5/N");
}

TEST(Tokenizer, WithoutAStylerAPieceIsOnePlainRun)
{
    TTokenizerSetup setup;
    setup.urlAware = false;
    std::string out;
    TStyle st;
    // One bar at the very end shows that the callback came once, with the whole text; without a
    // styler neither the space nor the quote splits it.
    TLineTokenizer(setup).Line("ERROR 'x", st, [&](std::string_view t, const TStyle&, bool) { out += std::string(t) + "|"; });
    EXPECT_EQ(out, "ERROR 'x|");
}

TEST(Tokenizer, UrlRunsAlternateDelimitersAndText)
{
    std::vector<std::string> runs;
    // An escape of 0 means there is none. The comma and the quote are both delimiters, so they
    // stay together in one run.
    for (auto r : SplitUrlRuns("a,\"b\"", 0)) runs.emplace_back(r);
    EXPECT_EQ(runs, (std::vector<std::string>{"a", ",\"", "b", "\""}));
}

// On random text, with and without an escape character: the runs split where the kind of
// character changes (an escaped pair counted as its first character's kind), and a read
// with resume points draws exactly the runs that begin with an address as one, however
// long, wherever the points fall.
TEST(Tokenizer, UrlRunsSplitWhereTheKindChangesOnRandomText)
{
    TExHTMLMemoStyler styler;
    SetupLogStyler(styler);
    for (int run = 0; run < 40; ++run) {
        SCOPED_TRACE("seed " + std::to_string(run));
        std::mt19937 rnd(unsigned(run) * 2654435761u + 5u);
        // Odd runs use the backslash as escape. The 20000-character texts come at runs 3, 7, 11
        // and so on, so they all have an escape.
        const char escape = run % 2 ? '\\' : 0;
        static const char* const kBits[] = {"a", "bc", " ", ",", "\"", "'", "\\", "http://x", "  ,"};
        std::string s;
        const std::size_t size = run % 4 == 3 ? 20000 : 200;
        while (s.size() < size) {
            // Now and then one character is repeated up to 8999 times, which gives runs far longer
            // than the short bits could.
            if (rnd() % 50 == 0) s.append(rnd() % 9000, "a.b/"[rnd() % 4]);
            s += kBits[rnd() % (sizeof kBits / sizeof *kBits)];
        }
        std::vector<std::string_view> expected;
        for (std::size_t start = 0, i = 0; start < s.size(); start = i) {
            i = start;
            // The reference split, worked out independently of SplitUrlRuns. An escape takes the
            // next character along without looking at its kind; an escape at the very end advances
            // by one, so i never passes the end of the text.
            do i += escape != 0 && s[i] == escape && i + 1 < s.size() ? 2 : 1;
            while (i < s.size() && IsUrlDelimiter(s[i]) == IsUrlDelimiter(s[i - 1]));
            expected.push_back(std::string_view(s).substr(start, i - start));
        }
        EXPECT_EQ(SplitUrlRuns(s, escape), expected);

        // The styler must have the same escape character as the reference split, or the two would
        // cut the text at different places.
        styler.EscapeChar = escape ? "\\" : "";
        TTokenizerSetup setup;
        setup.styler = &styler;
        setup.isURL = [](std::string_view w) { return w.substr(0, 7) == "http://"; };
        // The test above looks at the first seven characters at most, which is the count given
        // here.
        setup.urlReads = 7;
        setup.Prepare();
        // One mark per character of the text, U inside an address and a dash elsewhere. Comparing
        // these masks checks which characters are drawn as an address, not how many callbacks
        // delivered them.
        std::string shown(s.size(), '-'), url(s.size(), '-');
        for (std::string_view r : expected)
            if (r.substr(0, 7) == "http://") url.replace(std::size_t(r.data() - s.data()), r.size(), r.size(), 'U');
        const TLineTokenizer tok(setup);
        std::vector<TTokenMark> marks;
        TStyle st;
        std::size_t at = 0;
        tok.Line(s, st,
                 [&](std::string_view text, const TStyle& style, bool) {
                     if (style.IsURL) shown.replace(at, text.size(), text.size(), 'U');
                     at += text.size();
                 },
                 std::string_view::npos, TTokenMark{}, &marks);
        // The lengths of the drawn runs add up to the text, so none was dropped or drawn twice.
        EXPECT_EQ(at, s.size());
        EXPECT_EQ(shown, url);
    }
}

// The steps of a piece's scan, each on its own, with the log styler and a hexadecimal
// prefix: numbers, words that may be keywords, symbols, bracket runs opening, keywords.
TEST(Tokenizer, EachStepRecognisesItsOwnRun)
{
    TExHTMLMemoStyler styler;
    SetupLogStyler(styler);
    styler.HexPrefix = "0x";
    for (int i = 0; i < styler.AllStyles().Count(); ++i) styler.AllStyles().Items(i)->KeyWords().SetSorted(true);
    TTokenizerSetup setup;
    setup.styler = &styler;
    setup.Prepare();
    // Tells a step whether a column exists in the piece; here the whole text is at hand, so that
    // is a plain length check. It refers to the view it was given, which must outlive it.
    auto whole = [](const std::string_view& s) { return [&s](std::size_t p) { return p < s.size(); }; };
    struct Row {
        const char* text;
        std::size_t at;
        std::size_t number, word;  // ends; the column itself: none (npos for the word: too long)
    };
    const std::size_t none = std::string_view::npos;
    const Row rows[] = {
        {"12ab", 0, 2, 4},          {"1.2.3", 0, 1, 1},       {"1e5 x", 0, 3, 3},
        {"0x1F;", 0, 4, 4},         {"x12", 0, 0, 3},         {"ERROR: x", 0, 0, 5},
        {"a ERROR", 2, 2, 7},       {"abcdefgh", 0, 0, none}, {"-5", 0, 2, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        const std::string_view piece(r.text);
        std::size_t seen = 0;
        const std::size_t number = tokenscan::NumberEnd(piece, r.at, setup, whole(piece), seen);
        EXPECT_EQ(number, r.number == 0 ? r.at : r.number);
        // A number's end is known only after looking at the column behind it, so seen must lie
        // beyond the end: "12ab" ends at 2 and needs a seen of at least 3.
        EXPECT_TRUE(number == r.at || seen > number);
        // Reset so the bound below measures the word step alone.
        seen = 0;
        EXPECT_EQ(tokenscan::WordEnd(piece, r.at, setup, whole(piece), seen), r.word);
        // The word step gives up soon after the longest keyword's length, so a very long word is
        // not read to its end.
        EXPECT_LE(seen, r.at + setup.longestKeyword + 2);
    }
    const TElementStyles& all = styler.AllStyles();
    EXPECT_EQ(tokenscan::SymbolElement(all, ':'), 3);
    EXPECT_EQ(tokenscan::SymbolElement(all, 'x'), -1);
    EXPECT_EQ(tokenscan::KeywordElement(all, "ERROR", false), 0);
    // Lower case still finds NOTE, while "NOTES" finds nothing: the whole word has to match, not
    // just its beginning.
    EXPECT_EQ(tokenscan::KeywordElement(all, "note", false), 4);
    EXPECT_EQ(tokenscan::KeywordElement(all, "NOTES", false), -1);
    TStyle st;
    EXPECT_TRUE(tokenscan::OpensBracket(all, '"', st));
    EXPECT_EQ(st.StyleIndex, 2);
    EXPECT_EQ(st.BracketEndChar, '"');
    // Cleared so that the index checked below is not left over from the successful call. A failed
    // call still writes StyleIndex, so the return value, not the style, tells whether a bracket
    // opened.
    st = TStyle{};
    EXPECT_FALSE(tokenscan::OpensBracket(all, 'x', st));
    EXPECT_EQ(st.StyleIndex, 2);  // the last bracket element's, as the painter leaves it
}
