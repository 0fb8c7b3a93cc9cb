// Replace All searches on past what it wrote, in both directions, and so ends also when the
// replacement holds the search text. The generators replace at random against a model that
// scans each line left to right, going on after each replacement; the second also upward,
// without case, by whole words (a blank or the line's start or end on either side, never
// the edge of a selection or of a replacement) and from a selection the user made.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "MemoFixture.h"
#include "platform/forms/Dialogs.h"
#include "support/Generators.h"
#include "widgets/memo/MemoFind.h"

using namespace memo;
using namespace platform;
using memotest::MemoTest;

namespace {

struct ReplaceTest : MemoTest {
    // Replace All from the caret, or from a selection on one line made once the dialog shows
    // (opening it clears the selection): sel = {line, start, end}.
    void ReplaceAll(const std::string& find, const std::string& repl, TFindOptions options,
                    const std::vector<int>& sel = {})
    {
        TExMemoFindReplaceDialog dlg(owner.get());
        dlg.SetExMemo(memo);
        dlg.SetFindText(find);
        dlg.SetReplaceText(repl);
        dlg.Execute();
        if (sel.size() == 3) {
            memo->SetCursor(sel[2], sel[0]);
            memo->SetSelection(sel[1], sel[0], sel[2], sel[0]);
        }
        auto* rd = static_cast<TReplaceDialog*>(dlg.Dialog());
        rd->SetOptions(options | frReplaceAll);
        rd->ReplaceAll();
        dlg.Dialog()->CloseDialog();
    }
};

}  // namespace

TEST_F(ReplaceTest, AReplacementHoldingTheSearchAfterItsStartEnds)
{
    const struct {
        std::vector<std::string> lines;
        const char *find, *repl;
        TFindOptions options;
        const char* result;
    } cases[] = {
        {{"a"}, "a", "ba", frDown, "ba"},
        {{"a b a"}, "a", "aa", frDown, "aa b aa"},
        {{"a", "xa"}, "a", "ba", frDown, "ba|xba"},
        {{"aaa"}, "a", "", frDown, ""},
        {{"abab"}, "ab", "b", frDown, "bb"},
    };
    for (const auto& c : cases) {
        SetText(c.lines);
        memo->SetCursor(0, 0);
        ReplaceAll(c.find, c.repl, c.options);
        EXPECT_EQ(Text(), c.result) << c.find << " -> " << c.repl;
    }
    // Upwards from the end of the text.
    SetText({"a", "a a"});
    memo->SetCursor(3, 1);
    ReplaceAll("a", "ab", 0);
    EXPECT_EQ(Text(), "ab|ab ab");
}

TEST_F(ReplaceTest, RandomReplaceAllMatchesALineModel)
{
    const char* finds[] = {"a", "ab", "ba", "aa", "b a"};
    const char* repls[] = {"", "a", "ba", "aab", "x", "ab a", "bb"};
    const unsigned runs = testsupport::GeneratorRuns(200);
    for (unsigned seed = 0; seed < runs; ++seed) {
        testsupport::TRandom r(seed);
        std::vector<std::string> lines(std::size_t(r.Between(1, 4)));
        for (std::string& l : lines)
            for (int k = r.Below(12); k > 0; --k) l += "ab "[r.Below(3)];
        const std::string find = r.Pick(finds), repl = r.Pick(repls);
        // The model: on each line, the first match at or after the place reached is
        // replaced and the search goes on after the replacement.
        std::vector<std::string> want = lines;
        for (std::string& l : want) {
            // The editor keeps no trailing blanks of a line it has read in place.
            std::size_t at = 0;
            for (;;) {
                const std::size_t p = l.find(find, at);
                if (p == std::string::npos) break;
                l.replace(p, find.size(), repl);
                at = p + repl.size();
            }
        }
        SetText(lines);
        memo->SetCursor(0, 0);
        ReplaceAll(find, repl, frDown | frMatchCase);
        std::string expected;
        for (std::size_t k = 0; k < want.size(); ++k) {
            std::string l = want[k];
            while (!l.empty() && l.back() == ' ') l.pop_back();
            expected += (k ? "|" : "") + l;
        }
        std::string got = Text(), trimmed;
        // Compare with trailing blanks of each line left out on both sides.
        for (std::size_t i = 0, start = 0; i <= got.size(); ++i)
            if (i == got.size() || got[i] == '|') {
                std::string l = got.substr(start, i - start);
                while (!l.empty() && l.back() == ' ') l.pop_back();
                trimmed += (start ? "|" : "") + l;
                start = i + 1;
            }
        EXPECT_EQ(trimmed, expected) << "seed " << seed << ": " << find << " -> " << repl;
    }
}

namespace {

// The model of Replace All over lines, from line `from` (the caret's): downward each line from
// its start (the caret's line from the selection's end), upward each from its end (the
// caret's line from the selection's start); each match is replaced and the search goes on
// beyond the replacement, reading the line as it now is.
std::vector<std::string> ReplaceAllModel(std::vector<std::string> lines, const std::string& find,
                                         const std::string& repl, bool down, bool matchCase, bool whole, int from,
                                         int selStart, int selEnd)
{
    auto low = [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); };
    for (int y = from; y >= 0 && y < int(lines.size()); y += down ? 1 : -1) {
        std::string& l = lines[std::size_t(y)];
        while (!l.empty() && l.back() == ' ') l.pop_back();
        auto matches = [&](int q) {
            if (q < 0 || q + int(find.size()) > int(l.size())) return false;
            for (std::size_t k = 0; k < find.size(); ++k)
                if (matchCase ? l[std::size_t(q) + k] != find[k] : low(l[std::size_t(q) + k]) != low(find[k]))
                    return false;
            if (!whole) return true;
            const std::size_t e = std::size_t(q) + find.size();
            return (q == 0 || l[std::size_t(q) - 1] == ' ') && (e == l.size() || l[e] == ' ');
        };
        if (down) {
            int pos = y == from && selStart >= 0 ? selEnd : 0;
            for (int q = pos; q + int(find.size()) <= int(l.size());) {
                if (!matches(q)) {
                    ++q;
                    continue;
                }
                l.replace(std::size_t(q), find.size(), repl);
                q += int(repl.size());
            }
        } else {
            int end = y == from && selStart >= 0 ? std::min(selStart, int(l.size())) : int(l.size());
            for (int q = end - int(find.size()); q >= 0;) {
                if (!matches(q)) {
                    --q;
                    continue;
                }
                l.replace(std::size_t(q), find.size(), repl);
                q -= int(find.size());
            }
        }
    }
    return lines;
}

std::string Trimmed(const std::vector<std::string>& lines)
{
    std::string out;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        std::string l = lines[k];
        while (!l.empty() && l.back() == ' ') l.pop_back();
        out += (k ? "|" : "") + l;
    }
    return out;
}

}  // namespace

// Whole words at the edge of a selection or of a replacement: the cases found, each against
// the model too.
TEST_F(ReplaceTest, WholeWordsEndAtBlanksAndTheLinesEdgesOnly)
{
    // Find: the selection's edge is no word boundary.
    SetText({"xab b"});
    TExMemoFindReplaceDialog dlg(owner.get());
    dlg.SetExMemo(memo);
    dlg.Execute();
    memo->SetCursor(2, 0);
    memo->SetSelection(0, 0, 2, 0);
    EXPECT_EQ(memo->FindText("b", frDown | frWholeWord | frMatchCase), 4);
    SetText({"ab a"});
    memo->SetCursor(2, 0);
    memo->SetSelection(1, 0, 2, 0);
    EXPECT_EQ(memo->FindText("a", frWholeWord | frMatchCase), -1);
    dlg.Dialog()->CloseDialog();
    // Replace All: the replacement's edge is no word boundary either.
    const struct {
        std::vector<std::string> lines;
        const char *find, *repl;
        TFindOptions options;
        std::vector<int> sel;
        const char* result;
    } cases[] = {
        {{" A a A"}, " a", "x", frDown | frWholeWord, {}, "x a A"},
        {{" A a A"}, " a", "x", frWholeWord, {}, "x a A"},
        {{"A a A"}, "a", "x", frWholeWord, {}, "x x x"},
        {{"a a a"}, "a", "xa", frDown | frWholeWord | frMatchCase, {}, "xa xa xa"},
        {{"b a b"}, "a b", "c", frDown | frWholeWord, {}, "b c"},
        {{"xab b ab"}, "b", "c", frDown | frWholeWord | frMatchCase, {0, 0, 2}, "xab c ab"},
        {{"ab a ab"}, "a", "c", frWholeWord | frMatchCase, {0, 5, 6}, "ab c ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.find) + " -> " + c.repl);
        SetText(c.lines);
        memo->SetCursor(c.sel.empty() ? 0 : c.sel[2], c.sel.empty() ? 0 : c.sel[0]);
        ReplaceAll(c.find, c.repl, c.options, c.sel);
        EXPECT_EQ(Text(), c.result);
        EXPECT_EQ(Trimmed(ReplaceAllModel(c.lines, c.find, c.repl, c.options & frDown, c.options & frMatchCase,
                                          c.options & frWholeWord, c.sel.empty() ? 0 : c.sel[0],
                                          c.sel.empty() ? -1 : c.sel[1], c.sel.empty() ? -1 : c.sel[2])),
                  c.result);
    }
}

TEST_F(ReplaceTest, RandomReplaceAllInEveryDirectionAndModeMatchesALineModel)
{
    const char* finds[] = {"a", "ab", "ba", "aa", "b a", " a", "A", "aB", "b"};
    const char* repls[] = {"", "a", "ba", "aab", "x", "ab a", "bb", " a", "A", "a "};
    const unsigned runs = testsupport::GeneratorRuns(300);
    for (unsigned seed = 0; seed < runs; ++seed) {
        testsupport::TRandom r(seed + 1000);
        std::vector<std::string> lines(std::size_t(r.Between(1, 4)));
        for (std::string& l : lines)
            for (int k = r.Below(12); k > 0; --k) l += "abAB  x"[r.Below(7)];
        const std::string find = r.Pick(finds), repl = r.Pick(repls);
        const bool down = r.Chance(50), matchCase = r.Chance(50), whole = r.Chance(60);
        // The caret's line, and a selection on it beside a word or anywhere, or none.
        const int y = r.Below(int(lines.size()));
        const std::string& l = lines[std::size_t(y)];
        std::vector<int> sel;
        if (r.Chance(60) && !l.empty()) {
            int a = r.Below(int(l.size())), b = r.Between(a + 1, int(l.size()));
            sel = {y, a, b};
        }
        memo->SetCursor(0, 0);
        SetText(lines);
        memo->SetCursor(sel.empty() ? 0 : sel[2], y);
        TFindOptions options = (down ? frDown : 0u) | (matchCase ? frMatchCase : 0u) | (whole ? frWholeWord : 0u);
        ReplaceAll(find, repl, options, sel);
        const std::string want = Trimmed(ReplaceAllModel(lines, find, repl, down, matchCase, whole, y,
                                                         sel.empty() ? -1 : sel[1], sel.empty() ? -1 : sel[2]));
        std::vector<std::string> got;
        for (int k = 0; k < memo->Lines()->Count(); ++k) got.push_back(memo->Lines()->Get(k));
        EXPECT_EQ(Trimmed(got), want) << "seed " << seed << ": \"" << find << "\" -> \"" << repl << "\" "
                                      << (down ? "down" : "up") << (matchCase ? ", match case" : "")
                                      << (whole ? ", whole word" : "") << ", line " << y
                                      << (sel.empty() ? std::string()
                                                      : ", selection " + std::to_string(sel[1]) + ".." + std::to_string(sel[2]))
                                      << " of \"" << Trimmed(lines) << "\"";
    }
}
