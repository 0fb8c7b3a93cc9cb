// Replace All through the replace dialog: each row gives the lines, the search text, the
// replacement and the lines afterwards, worked out by scanning each line from left to right
// and going on after each replacement (what a replacement wrote is never searched again).
// Each row runs in a child process with a time limit, so that a loop that never ends is one
// failed row.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <string>
#include <vector>

#include "MemoFixture.h"
#include "support/ForkedCase.h"
#include "widgets/memo/MemoFind.h"

namespace {

struct ReplaceRow {
    const char* name;
    std::vector<std::string> lines;
    const char* find;
    const char* replace;
    const char* after;  // the lines joined by "|"
};

const std::vector<ReplaceRow> kRows = {
    // The reproduction: the replacement holds the search text after its first character.
    {"HeldAtTheEnd", {"a"}, "a", "ba", "ba"},
    {"HeldAtTheStart", {"a"}, "a", "ab", "ab"},
    {"HeldTwice", {"a"}, "a", "aa", "aa"},
    {"HeldInTheMiddle", {"aXa"}, "a", "bab", "babXbab"},
    {"EveryCharacterReplaced", {"aaa"}, "a", "ba", "bababa"},
    {"TwoLines", {"a", "a"}, "a", "ba", "ba|ba"},
    {"LongerSearchText", {"ab ab"}, "ab", "xaby", "xaby xaby"},
    {"ReplacementWithoutTheSearchText", {"cat", "bat"}, "a", "o", "cot|bot"},
    {"NothingMatches", {"cat"}, "q", "z", "cat"},
    // What a replacement leaves in front of the text after it is not searched again.
    {"ShorterReplacementMakesANewMatch", {"aab"}, "ab", "b", "ab"},
    {"PairsLeftToRight", {"aaaa"}, "aa", "a", "aa"},
    {"EmptyReplacement", {"banana"}, "a", "", "bnn"},
};

class ReplaceAllCases : public memotest::MemoTest, public ::testing::WithParamInterface<ReplaceRow> {};

TEST_P(ReplaceAllCases, EachLineScannedOnce)
{
    const ReplaceRow& r = GetParam();
    SetText(r.lines);
    const testsupport::ForkedResult res = testsupport::RunForked(
        [&]() -> std::string {
#if !defined(__SANITIZE_ADDRESS__)
            // A line that grows without end stops at a bounded size, not at the machine's.
            rlimit lim{std::size_t(1) << 31, std::size_t(1) << 31};
            setrlimit(RLIMIT_DATA, &lim);
#endif
            auto* d = new memo::TExMemoFindReplaceDialog(owner.get());
            d->DisplayMessage = false;
            d->SetExMemo(memo);
            d->SetFindText(r.find);
            d->SetReplaceText(r.replace);
            d->Execute();
            auto* dialog = static_cast<platform::TReplaceDialog*>(d->Dialog());
            dialog->SetOptions(platform::frDown);
            dialog->ReplaceAll();
            const std::string got = Text();
            return got == r.after ? std::string() : "lines \"" + got + "\", expected \"" + r.after + "\"";
        },
        5);
    EXPECT_TRUE(res.ok()) << res.Describe();
}

INSTANTIATE_TEST_SUITE_P(Rows, ReplaceAllCases, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<ReplaceRow>& i) { return std::string(i.param.name); });

}  // namespace
