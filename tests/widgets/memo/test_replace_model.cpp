// Replace All searches on past what it wrote, in both directions, and so ends also when the
// replacement holds the search text. The generator replaces at random against a model that
// scans each line left to right, going on after each replacement.
#include <gtest/gtest.h>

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
    void ReplaceAll(const std::string& find, const std::string& repl, TFindOptions options)
    {
        TExMemoFindReplaceDialog dlg(owner.get());
        dlg.SetExMemo(memo);
        dlg.SetFindText(find);
        dlg.SetReplaceText(repl);
        dlg.Execute();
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
