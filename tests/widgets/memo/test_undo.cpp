// The undo list: entries, merging, undo and redo of every kind of edit, and the limit.
#include <gtest/gtest.h>

#include "MemoFixture.h"
#include "widgets/memo/UndoList.h"

using namespace memo;
using namespace platform;
using memotest::MemoTest;

namespace {

// A row gives the starting lines and caret, the edit, and the text it must leave, with lines
// joined by "|" as Text() returns them.
struct Case {
    const char* name;
    std::vector<std::string> text;
    int x, y;
    std::function<void(TExMemo*)> edit;
    const char* edited;
    // Two for typing over a selection, where removing "ell" and inserting "X" are taken back as
    // separate steps.
    int undos;  // steps that take the text back
};

}  // namespace

// Each row goes through edit, undo and redo on the same memo. Options that a row's lambda switches
// on are not switched back in the loop, so mind the order when adding rows.
TEST_F(MemoTest, EditsUndoAndRedoAsATable)
{
    const std::vector<Case> cases = {
        {"typing merges", {"xy"}, 1, 0, [](TExMemo* m) { m->InsertChar('a'); m->InsertChar('b'); m->InsertChar('c'); }, "xabcy", 1},
        {"backspaces merge in reading order", {"abcdef"}, 5, 0,
         [](TExMemo* m) { m->BackSpace(); m->BackSpace(); m->BackSpace(); }, "abf", 1},
        {"forward deletes merge", {"abcdef"}, 1, 0,
         [](TExMemo* m) { m->DeleteChar(-1, 0); m->DeleteChar(-1, 0); m->DeleteChar(-1, 0); }, "aef", 1},
        {"backspace joins lines", {"ab", "cd"}, 0, 1, [](TExMemo* m) { m->BackSpace(); }, "abcd", 1},
        {"delete joins lines", {"ab", "cd"}, 2, 0, [](TExMemo* m) { m->DeleteChar(-1, 0); }, "abcd", 1},
        {"new line with indent", {"    one two"}, 8, 0, [](TExMemo* m) { m->NewLine(); }, "    one|    two", 1},
        {"delete middle line", {"a", "b", "c"}, 0, 1, [](TExMemo* m) { m->DeleteLine(); }, "a|c", 1},
        {"delete last line", {"a", "b", "c"}, 0, 2, [](TExMemo* m) { m->DeleteLine(); }, "a|b", 1},
        {"delete selection with line break", {"abc", "def"}, 0, 0,
         [](TExMemo* m) { m->SetSelection(0, 0, 0, 1); m->DeleteSelection(); }, "def", 1},
        {"paste lines", {"abcd"}, 2, 0, [](TExMemo* m) { m->InsertText("1\r\n2\r\n3"); }, "ab1|2|3cd", 1},
        {"typing over a selection", {"hello"}, 0, 0,
         [](TExMemo* m) { m->SetSelection(1, 0, 4, 0); m->SetSelText("X"); }, "hXo", 2},
        {"new line between blanks with auto-indent", {"ab   cd  "}, 3, 0,
         [](TExMemo* m) { m->AutoIndent = true; m->NewLine(); }, "ab|cd", 1},
        {"selection deleted with its line's end trimmed", {"ab xy  ", "cd"}, 0, 0,
         [](TExMemo* m) { m->TrimTrailingSpaces = true; m->SetSelection(3, 0, 5, 0); m->DeleteSelection(); }, "ab|cd", 1},
    };
    for (const Case& c : cases) {
        // The row before ended with its edit redone, so loading the new text has to leave the undo
        // list empty, or the CanUndo check below would see old entries.
        SetText(c.text);
        memo->SetCursor(c.x, c.y);
        // Read after the caret is placed, so that undo is compared with the text exactly as the
        // edit found it.
        std::string before = Text();
        c.edit(memo);
        EXPECT_EQ(Text(), c.edited) << c.name;
        for (int i = 0; i < c.undos; ++i) memo->Undo();
        EXPECT_EQ(Text(), before) << c.name;
        // This makes the undo count exact: had the three typed letters stayed separate entries,
        // one Undo would leave "xaby" and more to take back.
        EXPECT_FALSE(memo->CanUndo()) << c.name;
        for (int i = 0; i < c.undos; ++i) memo->Redo();
        EXPECT_EQ(Text(), c.edited) << c.name << " (redo)";
    }
}

TEST_F(MemoTest, TypingAfterUndoDropsTheRedo)
{
    SetText({""});
    Focus();
    Type("abc");
    // The three letters share one entry, so a single Undo empties the line.
    memo->Undo();
    EXPECT_EQ(Text(), "");
    EXPECT_TRUE(memo->CanRedo());
    Type("x");
    EXPECT_EQ(Text(), "x");
    EXPECT_FALSE(memo->CanRedo());
    // Only the entry for "x" remains; the undone "abc" entry is gone rather than kept behind it.
    EXPECT_EQ(memo->UndoList()->Count(), 1);
}

TEST_F(MemoTest, UndoOfADeletedSelectionSelectsItAgain)
{
    SetText({"abc", "def"});
    // The selection runs from column 1 of the first line to column 2 of the second, so the
    // deletion also joins the lines and undo has to split them again.
    memo->SetSelection(1, 0, 2, 1);
    memo->DeleteSelection();
    EXPECT_EQ(Text(), "af");
    memo->Undo();
    EXPECT_EQ(Text(), "abc|def");
    EXPECT_EQ(memo->SelText(), "bc\r\nde");
}

TEST_F(MemoTest, UndoChangeReportsBothStates)
{
    SetText({""});
    std::vector<std::pair<bool, bool>> seen;
    // The two flags are whether undo and whether redo is possible after the change.
    memo->OnUndoChange = [&](TObject*, bool u, bool r) { seen.emplace_back(u, r); };
    memo->InsertChar('a');
    memo->Undo();
    memo->Redo();
    // Exactly one report for each of the three calls; the assertion stops the test before the
    // indexing below could run past the end.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(true, false));
    EXPECT_EQ(seen[1], std::make_pair(false, true));
    EXPECT_EQ(seen[2], std::make_pair(true, false));
}

TEST_F(MemoTest, TheLimitDropsTheOldestEntry)
{
    SetText({"", "", ""});
    // 101 separate edits are one more than the limit of 100, so the count must stop growing at the
    // last one.
    for (int i = 0; i < 101; ++i) {
        memo->SetCursor(0, i % 3);  // a caret jump keeps entries apart
        memo->InsertChar('a');
    }
    EXPECT_EQ(memo->UndoList()->Count(), 100);
}

TEST(UndoList, LimitIsClampedAndANewLimitClearsTheList)
{
    struct Row {
        int set, expected;
    };
    for (const Row& r : std::vector<Row>{{0, 10}, {-5, 10}, {500, 100}, {40, 40}}) {
        TExUndoList list;
        // An entry is added before the limit changes, so that there is something for the new limit
        // to clear.
        list.Add(std::make_unique<TPasteUndo>(0, 0, 1, 0, "a"));
        list.SetLimit(r.set);
        EXPECT_EQ(list.Limit(), r.expected) << r.set;
        EXPECT_EQ(list.Count(), r.expected == 100 && r.set == 500 ? 0 : 0);
    }
}

// Add returns 0 when the entry becomes the newest, at index 0, and -1 when it was merged into the
// newest one. To merge, an entry has to start where the newest one ended and be of the same kind
// and direction.
TEST(UndoList, MergingFollowsTheCaretAndTheKind)
{
    TExUndoList list;
    EXPECT_EQ(list.Add(std::make_unique<TInsertCharUndo>(0, 0, 1, 0, "a")), 0);
    EXPECT_EQ(list.Add(std::make_unique<TInsertCharUndo>(1, 0, 2, 0, "b")), -1);  // merged
    EXPECT_EQ(list.Add(std::make_unique<TInsertCharUndo>(5, 0, 6, 0, "c")), 0);   // elsewhere
    // Starts at column 6, where the insertion ended, but a deletion never joins an insertion.
    EXPECT_EQ(list.Add(std::make_unique<TDeleteCharUndo>(6, 0, 5, 0, "c", true)), 0);
    EXPECT_EQ(list.Add(std::make_unique<TDeleteCharUndo>(5, 0, 4, 0, "x", false)), 0);  // other direction
    EXPECT_EQ(list.Add(std::make_unique<TDeleteCharUndo>(4, 0, 3, 0, "y", false)), -1);
    EXPECT_EQ(list.Count(), 4);
    // Index 3 is the oldest of the four entries; typed text is appended, "a" then "b".
    EXPECT_EQ(list.Get(3)->FText, "ab");
    // Deleting toward the line's start meets "x" first and "y" second, so the merged text puts "y"
    // in front to keep reading order.
    EXPECT_EQ(list.Get(0)->FText, "yx");
}

// The memo's property has a lower bound of 1, while SetLimit on the list itself turns 0 into 10.
TEST_F(MemoTest, UndoLimitPropertyClampsToOneThroughAHundred)
{
    memo->SetUndoLimit(0);
    EXPECT_EQ(memo->UndoLimit(), 1);
    memo->SetUndoLimit(500);
    EXPECT_EQ(memo->UndoLimit(), 100);
}

TEST_F(MemoTest, ModifiedFollowsTheUndoList)
{
    SetText({""});
    EXPECT_FALSE(memo->Modified());
    memo->InsertChar('a');
    EXPECT_TRUE(memo->Modified());
    // Clearing the flag empties the undo list as well, so the typed letter can no longer be
    // undone.
    memo->SetModified(false);
    EXPECT_FALSE(memo->Modified());
    EXPECT_FALSE(memo->CanUndo());
}

TEST_F(MemoTest, UndoGivesBackBlanksTheCaretTrimmedAndNoneItPadded)
{
    // Without the trim option the deleted selection leaves a blank at the line's end, which
    // the caret leaving the line takes (and going back pads nothing).
    memo->AutoExpand = false;
    SetText({"ab xy", "cd"});
    memo->SetSelection(3, 0, 5, 0);
    memo->DeleteSelection();
    memo->SetCursor(0, 1);
    EXPECT_EQ(Text(), "ab|cd");
    // The entry holds "xy" taken from column 3, but the line is now only two characters long. Undo
    // has to put back the trimmed blank first, or the text would come back as "abxy".
    memo->Undo();
    EXPECT_EQ(Text(), "ab xy|cd");
    memo->Redo();
    // Leaving the line after a redo trims the blank a second time, and the second undo must
    // restore it just the same.
    memo->SetCursor(0, 1);
    EXPECT_EQ(Text(), "ab|cd");
    memo->Undo();
    EXPECT_EQ(Text(), "ab xy|cd");
    // Blanks the caret put past a line's end and took again were never text.
    SetText({"ab", "cd"});
    memo->AutoExpand = true;
    memo->SetCursor(0, 1);
    memo->InsertChar('x');
    // Column 5 pads "ab" with three blanks, and the next caret move takes them off again.
    memo->SetCursor(5, 0);
    memo->SetCursor(0, 1);
    EXPECT_EQ(Text(), "ab|xcd");
    memo->Undo();
    EXPECT_EQ(Text(), "ab|cd");
    // Neither the padding nor the trimming counted as a step of its own; the typed "x" was the
    // only one.
    EXPECT_FALSE(memo->CanUndo());
}
