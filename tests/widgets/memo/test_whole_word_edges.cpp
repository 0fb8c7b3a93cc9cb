// A whole word is bounded by a blank or the line's start or end, never by the edge of a
// selection or of the text a replacement just wrote.
#include <gtest/gtest.h>

#include "MemoFixture.h"
#include "platform/forms/Dialogs.h"
#include "widgets/memo/MemoFind.h"

using namespace memo;
using namespace platform;
using memotest::MemoTest;

// A search starts at the edge of the selection, down from its end and up from its start, but the
// characters beyond that edge still decide whether a match is a whole word. In "xab b" with "xa"
// selected, the "b" at column 2 follows the selection directly yet has "a" before it, so the match
// is at column 4.
TEST_F(MemoTest, AWholeWordSearchTakesNoSelectionEdgeForABoundary)
{
    struct Case {
        const char* what;
        std::string line, search;
        TFindOptions options;
        int selFrom, selTo;  // the user's selection on line 0
        int col;             // -1: not found
    } cases[] = {
        {"down from a selection ending inside a word", "xab b", "b", frDown | frWholeWord | frMatchCase, 0, 2, 4},
        {"up from a selection starting inside a word", "ab a", "a", frWholeWord | frMatchCase, 1, 2, -1},
        {"down, the word right after the selection", "xa b", "b", frDown | frWholeWord | frMatchCase, 0, 2, 3},
        {"up, the word right before the selection", "a bc", "a", frWholeWord | frMatchCase, 2, 4, 0},
        {"down, case-insensitive", "XAB b", "B", frDown | frWholeWord, 0, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetText({c.line});
        memo->SetSelection(c.selFrom, 0, c.selTo, 0);
        const int at = memo->FindText(c.search, c.options);
        if (c.col < 0) {
            EXPECT_EQ(at, -1);
            continue;
        }
        // FindText returns an offset in the whole text, so the expected column is converted before
        // comparing.
        EXPECT_EQ(at, memo->TextFromPos(c.col, 0));
    }
}

// In " A a A" the first " A" stands at the line's start and becomes "x". The next " a" then
// follows that "x", which is no blank, so it stays. In "aa a" the second letter is bounded by the
// first and stays too.
TEST_F(MemoTest, AWholeWordReplaceAllTakesNoReplacementEdgeForABoundary)
{
    struct Case {
        std::string line, search, replacement;
        TFindOptions options;
        std::string result;
    } cases[] = {
        {" A a A", " a", "x", frDown | frWholeWord, "x a A"},
        {"a a a", "a", "b c", frDown | frWholeWord | frMatchCase, "b c b c b c"},
        {"aa a", "a", "x", frDown | frWholeWord | frMatchCase, "aa x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + " / " + c.search);
        SetText({c.line});
        TExMemoFindReplaceDialog dlg(owner.get());
        dlg.SetExMemo(memo);
        dlg.SetFindText(c.search);
        dlg.SetReplaceText(c.replacement);
        ASSERT_TRUE(dlg.Execute());
        auto* rd = static_cast<TReplaceDialog*>(dlg.Dialog());
        // The options go to the dialog that Execute opened, and must be set before ReplaceAll,
        // which searches with them.
        rd->SetOptions(c.options);
        rd->ReplaceAll();
        EXPECT_EQ(Text(), c.result);
        dlg.Dialog()->CloseDialog();
    }
}
