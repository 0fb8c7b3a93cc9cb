// Stated cases: Right and Shift+Right across wrapped rows, an overwrite Tab ending the
// selection, and undo giving back the exact text and caret of its entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MemoFixture.h"

using namespace memo;
using namespace platform;

namespace {

// Drives the memo with key presses and reads back the caret as "x,y", the text and the selection.
// The tests on wrapped rows call Wrap and Focus, place the caret, and then measure progress with
// ParagraphOffset or compare the row and column reached. Overwrite mode is entered with the Insert
// key, which toggles, so a test has to know the mode it starts from.
struct StatedMemo : memotest::MemoTest {
    void Wrap(const std::string& text, int margin)
    {
        memo->SetRightMargin(margin);
        memo->SetWordWrap(wwRightMargin);
        SetText({text});
    }
    // The caret's offset in its paragraph (rows of a wrapped line joined without a break).
    int ParagraphOffset() const
    {
        // Walks up while the row continues the one above, adding the length of each row passed.
        // With rows of 6 and 3 characters above it, a caret at column 2 gives 2 + 3 + 6 = 11.
        int y = memo->CurY(), off = memo->CurX();
        while (y > 0 && memo->Lines()->IsWrapped(y)) {
            --y;
            off += int(memo->Lines()->Get(y).size());
        }
        return off;
    }
    std::string Caret() const { return std::to_string(memo->CurX()) + "," + std::to_string(memo->CurY()); }
};

}  // namespace

TEST_F(StatedMemo, RightCrossesEveryWrappedRowToTheParagraphsEnd)
{
    for (int margin : {6, 5, 4, 9}) {
        SCOPED_TRACE("margin " + std::to_string(margin));
        Wrap("ab cd ef gh ij", margin);
        Focus();
        ASSERT_GT(memo->Lines()->Count(), 1);
        memo->SetCursor(0, 0);
        int last = 0, presses = 0;
        std::string trail = Caret();
        // The text has 14 characters. The limit of 40 leaves room for extra stops at row
        // boundaries and still ends the loop if the offset never gets there.
        while (ParagraphOffset() < 14 && presses < 40) {
            const std::string before = Caret();
            Key(VK_RIGHT);
            ++presses;
            trail += " " + Caret();
            ASSERT_NE(Caret(), before) << "Right stays at " << before << ": " << trail;
            // Equal is allowed: the end of one row and the start of the next are two carets with
            // one offset, so a press between them changes Caret() alone.
            ASSERT_GE(ParagraphOffset(), last) << trail;
            last = ParagraphOffset();
        }
        EXPECT_EQ(ParagraphOffset(), 14) << trail;
        EXPECT_EQ(memo->CurY(), memo->Lines()->Count() - 1) << trail;
    }
}

TEST_F(StatedMemo, ShiftRightSelectsAcrossWrappedRows)
{
    Wrap("ab cd ef gh ij", 6);
    Focus();
    memo->SetCursor(0, 0);
    for (int i = 0; i < 40 && ParagraphOffset() < 14; ++i) Key(VK_RIGHT, ssShift);
    EXPECT_EQ(memo->SelText(), "ab cd ef gh ij");
}

TEST_F(StatedMemo, RightThenLeftAcrossARowBoundaryComesBack)
{
    Wrap("ab cd ef gh ij", 6);
    Focus();
    const int row0 = int(memo->Lines()->Get(0).size());
    memo->SetCursor(row0 - 1, 0);
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    EXPECT_EQ(memo->CurY(), 1);
    Key(VK_LEFT);
    Key(VK_LEFT);
    EXPECT_EQ(Caret(), std::to_string(row0 - 1) + ",0");
}

TEST_F(StatedMemo, OverwriteTabInsideTheTextEndsTheSelection)
{
    SetText({"abcdefghij"});
    Focus();
    Key(VK_INSERT);
    ASSERT_TRUE(memo->Overwrite());
    Key(VK_RIGHT, ssShift);
    Key(VK_RIGHT, ssShift);
    ASSERT_EQ(memo->SelText(), "ab");
    Key(VK_TAB);
    EXPECT_EQ(Caret(), "6,0");
    EXPECT_EQ(memo->SelLength(), 0);
    EXPECT_EQ(memo->SelText(), "");
    // With the selection gone, Delete takes the letter at the caret, "g"; a selection still held
    // would have lost "ab" instead.
    Key(VK_DELETE);
    EXPECT_EQ(Text(), "abcdefhij");
    EXPECT_EQ(Caret(), "6,0");
    Key(VK_RIGHT, ssShift);
    EXPECT_EQ(memo->SelText(), "h");
}

TEST_F(StatedMemo, TypedKeysEndAHeldSelectionInBothModes)
{
    struct Case {
        bool overwrite;
        char typed;
        std::string text, caret;
    };
    // DelErase: the selection goes first; overwrite then types over the letter at the caret.
    const Case cases[] = {
        {false, 'X', "Xcdefghij", "1,0"},
        {true, 'X', "Xdefghij", "1,0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.overwrite ? "overwrite " : "insert ") + k.typed);
        SetText({"abcdefghij"});
        Focus();
        if (memo->Overwrite() != k.overwrite) Key(VK_INSERT);
        Key(VK_RIGHT, ssShift);
        Key(VK_RIGHT, ssShift);
        Type(std::string(1, k.typed));
        EXPECT_EQ(Text(), k.text);
        EXPECT_EQ(Caret(), k.caret);
        EXPECT_EQ(memo->SelLength(), 0);
        // The caret goes from 1 to 2. An anchor left at 0 by the old selection would give a length
        // of 2.
        Key(VK_RIGHT, ssShift);
        EXPECT_EQ(memo->SelLength(), 1);
        if (memo->Overwrite()) Key(VK_INSERT);
    }
}

TEST_F(StatedMemo, UndoOfAJoinGivesBackTheTrailingBlanks)
{
    SetText({"cd  ", "ef"});
    // Makes sure the blanks survived loading; without them the undo below would prove nothing.
    ASSERT_EQ(memo->Lines()->Get(0), "cd  ");
    Focus();
    memo->SetCursor(0, 1);
    Key(VK_BACK);
    ASSERT_EQ(memo->Lines()->Count(), 1);
    memo->Undo();
    EXPECT_EQ(Text(), "cd  |ef");
    EXPECT_EQ(Caret(), "0,1");
}

TEST_F(StatedMemo, UndoOfAnOverwriteTabPutsTheCaretWhereItWas)
{
    SetText({"abcdefghij"});
    Focus();
    memo->SetCursor(2, 0);
    Key(VK_INSERT);
    Key(VK_TAB);
    ASSERT_EQ(Caret(), "6,0");
    Type("X");
    ASSERT_EQ(Text(), "abcdefXhij");
    // The Tab and the letter are separate undo steps. This one brings back "g" with the caret at
    // 6; the next changes no text and only takes the caret from 6 to 2.
    memo->Undo();
    EXPECT_EQ(Text(), "abcdefghij");
    EXPECT_EQ(Caret(), "6,0");
    memo->Undo();
    EXPECT_EQ(Text(), "abcdefghij");
    EXPECT_EQ(Caret(), "2,0");
}
