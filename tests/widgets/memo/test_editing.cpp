// Typing, selection, clipboard, indenting and the key command table, through key messages.
#include <gtest/gtest.h>

#include "MemoFixture.h"
#include "platform/Streaming.h"
#include "platform/controls/Controls.h"
#include "platform/system/Clipboard.h"
#include "widgets/memo/Gutter.h"

using namespace memo;
using namespace platform;
using memotest::MemoTest;

// Checks how the editor changes its text, caret and selection, through keys and through direct
// calls, and what undo, word wrap and streaming make of the result. A test sets the lines with
// SetText, places the caret or a selection, acts, and compares Text, which joins the rows with
// "|". Positions are given as column, then line, both from zero. With word wrap on, a row is a
// piece of a line, so "|" then also marks the cuts and line numbers count rows.
TEST_F(MemoTest, ShiftArrowsSelectAndAPlainArrowDrops)
{
    SetText({"abcdefgh"});
    Focus();
    memo->SetCursor(2, 0);
    for (int i = 0; i < 3; ++i) Key(VK_RIGHT, ssShift);
    EXPECT_EQ(memo->SelText(), "cde");
    EXPECT_EQ(memo->SelStart(), 2);
    EXPECT_EQ(memo->SelLength(), 3);
    Key(VK_LEFT);
    EXPECT_FALSE(memo->HasSelection());
    // The plain arrow moves on from the caret's end of the selection, from 5 to 4, and does not
    // jump to the selection's start at 2.
    EXPECT_EQ(memo->CurX(), 4);
}

TEST_F(MemoTest, CtrlShiftEndSelectsTheWholeText)
{
    SetText({"one", "two", "three"});
    Focus();
    Key(VK_END, ssCtrl | ssShift);
    // SelText joins lines with a carriage return and line feed, unlike the "|" of the test helper.
    EXPECT_EQ(memo->SelText(), "one\r\ntwo\r\nthree");
}

TEST_F(MemoTest, TypingPastTheLineEndPadsWithBlanks)
{
    SetText({"abcdefgh"});
    Focus();
    memo->SetCursor(6, 0);
    // Shortening the line behind the caret's back leaves the caret at column 6, three columns past
    // the new end. Typing fills the gap with three blanks before the "x".
    memo->Lines()->Put(0, "abc");
    Type("x");
    EXPECT_EQ(Text(), "abc   x");
}

TEST_F(MemoTest, EnterKeepsTheIndentation)
{
    SetText({"    one two"});
    Focus();
    // Column 8 is just before "two". The blank left of the caret is dropped from the first line,
    // and undo has to bring it back.
    memo->SetCursor(8, 0);
    Key(VK_RETURN);
    EXPECT_EQ(Text(), "    one|    two");
    EXPECT_EQ(memo->CurX(), 4);
    EXPECT_EQ(memo->CurY(), 1);
    // The break and the four blanks of indentation form one undo entry, so a single undo takes
    // back both.
    EXPECT_EQ(memo->UndoList()->Get(0)->FText, "\r    ");
    Key(VK_BACK, ssAlt);  // Alt+Backspace undoes
    EXPECT_EQ(Text(), "    one two");
    Key(VK_BACK, ssAlt | ssShift);  // and with Shift redoes
    EXPECT_EQ(Text(), "    one|    two");
}

TEST_F(MemoTest, KeyCommandTable)
{
    // x and y are the caret before the key; cx and cy are the caret expected after it.
    struct Row {
        const char* name;
        std::vector<std::string> text;
        int x, y;
        Word key;
        TShiftState shift;
        const char* result;
        int cx, cy;
    };
    // Some rows show rules that are easy to break. Tab at column 1 inserts four blanks and ends at
    // 5, so it adds a fixed width and does not align to a stop. Shift+Tab moves from 6 to 2
    // without deleting. Down from column 2 onto "d" adds a blank so that the caret can stand
    // there.
    const std::vector<Row> rows = {
        {"backspace joins", {"a", "b", "c", "d", "e", "f"}, 0, 5, VK_BACK, 0, "a|b|c|d|ef", 1, 4},
        {"backspace deletes", {"abc"}, 2, 0, VK_BACK, 0, "ac", 1, 0},
        {"delete at the end of the last line", {"abc"}, 3, 0, VK_DELETE, 0, "abc", 3, 0},
        {"delete", {"abc"}, 0, 0, VK_DELETE, 0, "bc", 0, 0},
        {"tab", {"ab"}, 1, 0, VK_TAB, 0, "a    b", 5, 0},
        {"shift tab moves back", {"abcdefgh"}, 6, 0, VK_TAB, ssShift, "abcdefgh", 2, 0},
        {"ctrl tab does nothing", {"ab"}, 1, 0, VK_TAB, ssCtrl, "ab", 1, 0},
        {"ctrl Y deletes the line", {"a", "b", "c"}, 0, 1, 'Y', ssCtrl, "a|c", 0, 1},
        {"ctrl backspace deletes a word", {"one two"}, 7, 0, VK_BACK, ssCtrl, "one ", 4, 0},
        {"home", {"  abc"}, 4, 0, VK_HOME, 0, "  abc", 0, 0},
        {"end ignores trailing blanks", {"abc  "}, 0, 0, VK_END, 0, "abc  ", 3, 0},
        {"ctrl home", {"a", "bcd"}, 2, 1, VK_HOME, ssCtrl, "a|bcd", 0, 0},
        {"ctrl end", {"a", "bcd"}, 0, 0, VK_END, ssCtrl, "a|bcd", 3, 1},
        {"down", {"abc", "d"}, 2, 0, VK_DOWN, 0, "abc|d ", 2, 1},
        {"left at column 0", {"abc", "d"}, 0, 1, VK_LEFT, 0, "abc|d", 3, 0},
        {"ctrl right moves a word", {"one two"}, 0, 0, VK_RIGHT, ssCtrl, "one two", 4, 0},
        {"escape", {"abc"}, 1, 0, VK_ESCAPE, 0, "abc", 1, 0},
    };
    Focus();
    // Each row sets its own text and caret, so a failing row does not disturb the next. The row's
    // name is added to the message because the loop carries on after a failure.
    for (const Row& r : rows) {
        SetText(r.text);
        memo->SetCursor(r.x, r.y);
        Key(r.key, r.shift);
        EXPECT_EQ(Text(), r.result) << r.name;
        EXPECT_EQ(memo->CurX(), r.cx) << r.name;
        EXPECT_EQ(memo->CurY(), r.cy) << r.name;
    }
}

TEST_F(MemoTest, TypingOverASelectionReplacesItInTwoUndoSteps)
{
    SetText({"hello world"});
    Focus();
    memo->SetSelection(0, 0, 5, 0);
    Type("X");
    EXPECT_EQ(Text(), "X world");
    // The first undo takes out the typed "X", the second puts back the replaced text and selects
    // it again.
    memo->Undo();
    EXPECT_EQ(Text(), " world");
    memo->Undo();
    EXPECT_EQ(Text(), "hello world");
    EXPECT_EQ(memo->SelText(), "hello");
}

TEST_F(MemoTest, ClipboardKeys)
{
    SetText({"abc def"});
    Focus();
    memo->SetSelection(0, 0, 3, 0);
    // Copying keeps the selection, and the cut that follows relies on it.
    Key('C', ssCtrl);
    EXPECT_EQ(Clipboard()->AsText(), "abc");
    Key('X', ssCtrl);
    EXPECT_EQ(Text(), " def");
    Key(VK_END);
    Key('V', ssCtrl);
    EXPECT_EQ(Text(), " defabc");
    Key('A', ssCtrl);
    EXPECT_EQ(memo->SelText(), " defabc");
    Key(VK_INSERT, ssCtrl);
    EXPECT_EQ(Clipboard()->AsText(), " defabc");
}

TEST_F(MemoTest, PasteSplitsLinesAndNormalisesLineBreaks)
{
    SetText({"abcd"});
    Focus();
    memo->SetCursor(2, 0);
    // A lone line feed counts as a line break: "ab" + "a" ends the first line, and "b" + "cd"
    // makes the second.
    Clipboard()->SetAsText("a\nb");
    memo->PasteFromClipBoard();
    EXPECT_EQ(Text(), "aba|bcd");
    SetText({"abcd"});
    memo->SetCursor(2, 0);
    Clipboard()->SetAsText("1\r\n2\r\n3");
    Key(VK_INSERT, ssShift);
    EXPECT_EQ(Text(), "ab1|2|3cd");
    // The caret ends behind the pasted "3", with the old rest "cd" to its right.
    EXPECT_EQ(memo->CurX(), 1);
    EXPECT_EQ(memo->CurY(), 2);
}

TEST_F(MemoTest, ReadOnlyMovesAndCopiesButDoesNotEdit)
{
    SetText({"abc", "def"});
    Focus();
    memo->ReadOnly = true;
    Key(VK_RIGHT, ssShift);
    Key('C', ssCtrl);
    EXPECT_EQ(Clipboard()->AsText(), "a");
    // The "a" is still selected and also on the clipboard, so typing, deleting, pasting and
    // cutting would all have something to change if read-only did not refuse them.
    Type("zz");
    Key(VK_RETURN);
    Key(VK_DELETE);
    Key(VK_BACK);
    Key('V', ssCtrl);
    Key('X', ssCtrl);
    Key('Y', ssCtrl);
    memo->MenuCommand(7);
    EXPECT_EQ(Text(), "abc|def");
    Key(VK_DOWN);
    EXPECT_EQ(memo->CurY(), 1);
}

TEST_F(MemoTest, InsertTogglesOverwriteUnlessRefused)
{
    SetText({"abc"});
    Focus();
    Key(VK_INSERT);
    EXPECT_TRUE(memo->Overwrite());
    Type("X");
    EXPECT_EQ(Text(), "Xbc");
    // The handler can veto the switch through its reference argument. Without the veto, this
    // second Insert would turn overwrite off.
    memo->OnOverwriteToggle = [](TObject*, bool& allow) { allow = false; };
    Key(VK_INSERT);
    EXPECT_TRUE(memo->Overwrite());
}

TEST_F(MemoTest, BlockIndentAddsAndRemovesBlanks)
{
    SetText({"a", "  b", "c"});
    // The first two arguments are the lines, accepted here in reverse order, and the third is the
    // number of blanks to add.
    memo->BlockIndent(2, 0, 2);
    EXPECT_EQ(Text(), "  a|    b|  c");
    memo->BlockIndent(0, 1, -3);
    EXPECT_EQ(Text(), "a| b|  c");
    // BlockIndent leaves no undo entry of its own.
    EXPECT_FALSE(memo->CanUndo());
}

TEST_F(MemoTest, SmartTabGoesToTheNextWordAbove)
{
    SetText({"x", "alpha   beta", ""});
    memo->SmartTabs = true;
    Focus();
    // The caret is on the empty last line. The next word in the line above is "beta", which begins
    // at 5 + 3 = 8.
    memo->SetCursor(0, 2);
    Key(VK_TAB);
    EXPECT_EQ(memo->CurX(), 8);
}

TEST_F(MemoTest, TheDesktopCaretBlinkTimeIsLeftAlone)
{
    SetCaretBlinkTime(700);
    SetText({"abc"});
    Focus();
    // The key-up message is held back until after the check, so the blink time is read while the
    // key counts as pressed.
    SendMessage(memo->Handle(), WM_KEYDOWN, 'X', 0);  // held down
    EXPECT_EQ(GetCaretBlinkTime(), 700u);
    SendMessage(memo->Handle(), WM_KEYUP, 'X', 0);
    // The editor leaves its owner before it is freed by hand below, so the owner will not free it
    // a second time.
    owner->RemoveComponent(memo);
    auto* other = new TExMemo(owner.get());
    other->SetBounds(0, 0, 100, 50);
    other->SetFocus();
    EXPECT_EQ(GetCaretBlinkTime(), 700u);
    memo->Free();
    // The fixture's pointer must name a living editor when the test ends.
    memo = other;
    // The blink time belongs to the whole desktop, so it must not stay at 700 for the tests that
    // follow.
    SetCaretBlinkTime(530);
}

TEST_F(MemoTest, OffsetsCountNoLineBreakInsideAWrappedLine)
{
    memo->SetWordWrap(wwRightMargin);
    memo->SetRightMargin(10);
    memo->Lines()->Clear();
    // Wraps as it is added: with wrap on there is no horizontal bar to reach its end.
    memo->Lines()->Add("aaaa bbbb cccc");
    ASSERT_EQ(memo->Lines()->Count(), 2);
    EXPECT_EQ(Text(), "aaaa |bbbb cccc");
    EXPECT_TRUE(memo->Wrapped(1));
    // The first row "aaaa " holds 5 characters and its end adds none, so column 2 of the second
    // row is offset 7. A real line break would have been counted too.
    EXPECT_EQ(memo->TextFromPos(2, 1), 7);
    memo->SetSelection(4, 1, 4, 1);
    EXPECT_EQ(memo->SelStart(), 9);
    memo->SetSelLength(0);
    EXPECT_FALSE(memo->HasSelection());
    EXPECT_EQ(memo->SelText(), "");
    memo->SetSelection(0, 0, 4, 1);
    // The selection crosses the wrap cut, yet no line break appears in the copied text.
    EXPECT_EQ(memo->SelText(), "aaaa bbbb");
}

// Where the wrap cuts, at a width of 10: whole words with their blank while they stay
// below the width, a hard cut in a word longer than a line, a rest of the width not cut.
TEST_F(MemoTest, WrapCutsAtWordsBelowTheWidthAndHardInLongWords)
{
    memo->SetTabSize(4);
    memo->SetWordWrap(wwRightMargin);
    memo->SetRightMargin(10);
    // A word's trailing blank counts towards the width. "aaaa bbbb " makes 10, which is not below
    // 10, so the cut falls after "aaaa "; "aa bbbbb " makes 9 and stays together. A tab becomes
    // four blanks whatever its column: "aaa" and the tab make 7, and "bbbb" no longer fits.
    const struct {
        const char* line;
        const char* pieces;
    } cases[] = {
        {"", ""},
        {"abcdefghij", "abcdefghij"},
        {"abcdefghijk", "abcdefghij|k"},
        {"abcdefghijklmnopqrstuvwxy", "abcdefghij|klmnopqrst|uvwxy"},
        {"aaaa bbbb ccc", "aaaa |bbbb ccc"},
        {"aaa bbbbb cc", "aaa |bbbbb cc"},
        {"aa bbbbb cccc", "aa bbbbb |cccc"},
        {"aaaa     bbbb", "aaaa     |bbbb"},
        {"aaa\tbbbb ccc", "aaa    |bbbb ccc"},
        {"ab cdefghijklmno", "ab |cdefghijkl|mno"},
        {"a b c d e f g h i j k", "a b c d |e f g h |i j k"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        memo->Lines()->Clear();
        memo->Lines()->Add(c.line);
        EXPECT_EQ(Text(), c.pieces);
        // Wrapped is true for a row that continues the one above, so the first row is the one
        // exception.
        for (int i = 0; i < memo->Lines()->Count(); ++i) EXPECT_EQ(memo->Wrapped(i), i > 0) << i;
    }
}

TEST_F(MemoTest, TypingInAWrappedLineRewrapsIt)
{
    memo->SetWordWrap(wwRightMargin);
    memo->SetRightMargin(10);
    SetText({"aaaa bbbb"});
    Focus();
    memo->SetCursor(9, 0);
    Type(" cc");
    EXPECT_EQ(Text(), "aaaa |bbbb cc");
    EXPECT_EQ(memo->CurY(), 1);
    EXPECT_EQ(memo->CurX(), 7);
    // One undo takes back all three typed characters and joins the rows again.
    memo->Undo();
    EXPECT_EQ(Text(), "aaaa bbbb");
    memo->SetWordWrap(wwNone);
    EXPECT_EQ(Text(), "aaaa bbbb");
}

TEST_F(MemoTest, EditsRewrapTheirParagraphAsAWholeRewrapWould)
{
    memo->SetWordWrap(wwRightMargin);
    memo->SetRightMargin(12);
    SetText({"one two three four five", "short", "six seven eight nine ten"});
    Focus();
    // Compares the rows an edit left behind with those of a complete rewrap. If they differ, the
    // edit did not recut all the rows it affected.
    auto check = [&](const char* what) {
        const std::string now = Text();
        memo->UpdateWrap();
        EXPECT_EQ(Text(), now) << what;
    };
    memo->SetCursor(4, 0);
    Type("xxxxxx ");
    check("typing");
    Key(VK_BACK);
    Key(VK_BACK);
    check("backspace");
    // These line numbers count wrapped rows, so the selection runs from the second row to the
    // fourth, and removing it forces the remaining text to be cut anew.
    memo->SetSelection(2, 1, 3, 3);
    memo->DeleteSelection();
    check("selection across paragraphs");
    memo->InsertText("a b c d e f g h i j k\r\nl m n o p q r s t");
    check("pasted lines");
    memo->Undo();
    check("undo");
    memo->SetWordWrap(wwNone);
    // The undo removed the pasted line break and the cuts vanish with wrap off, so the three lines
    // given at the start are counted again.
    EXPECT_EQ(memo->Lines()->Count(), 3);
}

TEST_F(MemoTest, PagesHomeAndWordMoves)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 60; ++i) lines.push_back("word" + std::to_string(i) + " next");
    SetText(lines);
    Focus();
    // A page is one row less than the editor shows.
    const int rows = memo->EditorRect().Height() / memo->CharHeight() - 1;
    Key(VK_NEXT);
    EXPECT_EQ(memo->CurY(), rows);
    Key(VK_NEXT, ssShift);
    EXPECT_EQ(memo->CurY(), 2 * rows);
    // The selection is anchored where the first, plain page down left the caret.
    EXPECT_EQ(memo->SelStart(), memo->TextFromPos(0, rows));
    Key(VK_PRIOR, ssCtrl);
    EXPECT_EQ(memo->CurY(), 0);
    EXPECT_FALSE(memo->HasSelection());
    memo->SetCursor(9, 3);
    Key(VK_LEFT, ssCtrl);
    // In "word3 next" the second word begins at column 6; the caret at 9 is inside it.
    EXPECT_EQ(memo->CurX(), 6);
    memo->EnhancedHomeKey = true;
    memo->SetCursor(9, 3);
    Key(VK_HOME);
    // With EnhancedHomeKey on, Home stops at the start of "next" and does not go straight to
    // column 0.
    EXPECT_EQ(memo->CurX(), 6);
}

TEST_F(MemoTest, ProgrammaticInsertion)
{
    SetText({""});
    // A text of one empty line counts as empty: the first string fills that line and returns 0
    // where appending would return 1.
    EXPECT_EQ(memo->AddString("first"), 0);
    EXPECT_EQ(memo->AddString("second"), 1);
    EXPECT_EQ(Text(), "first|second");
    memo->InsertString(1, "middle");
    EXPECT_EQ(Text(), "first|middle|second");
    SetText({"  x"});
    memo->SetCursor(2, 0);
    // The character 7 marks where the caret goes and is itself not inserted. Each "\r" starts a
    // line that takes over the two blanks of indentation, and the "x" that stood at the caret ends
    // up behind the last bracket. The caret lands at 6, between the round brackets.
    memo->InsertTemplate(std::string("if (") + char(7) + ")\r{\r}");
    EXPECT_EQ(Text(), "  if ()|  {|  }x");
    EXPECT_EQ(memo->CurX(), 6);
    EXPECT_EQ(memo->CurY(), 0);
}

TEST_F(MemoTest, AutoCorrectReplacesAWordWhenItEnds)
{
    SetText({""});
    Focus();
    // The two lists belong together by index: OldValue[0] is replaced by NewValue[0].
    memo->AutoCorrect().OldValue = {"teh"};
    memo->AutoCorrect().NewValue = {"the"};
    Type("teh cat");
    EXPECT_EQ(Text(), "the cat");
    std::string seen;
    // Set after "cat" was typed but before anything ended that word, so the next blank is what
    // reports it. Whatever the handler leaves in repl takes the word's place.
    memo->OnWordComplete = [&](TObject*, const std::string& word, std::string& repl) {
        seen = word;
        if (word == "cat") repl = "dog";
    };
    Type(" ");
    EXPECT_EQ(seen, "cat");
    EXPECT_EQ(Text(), "the dog ");
}

TEST_F(MemoTest, ThemeAdaptWithoutASchemeUsesWhiteToButtonFace)
{
    memo->ThemeAdapt();
    EXPECT_EQ(memo->Gutter()->GutterColor(), clWhite);
    EXPECT_EQ(memo->Gutter()->GutterColorTo(), clBtnFace);
}

// The stream holds the text's lines, not the rows word wrap cut: written with wrap on and
// read into an editor wrapped or not, the lines are the same, and the second trip writes the
// first's bytes.
TEST_F(MemoTest, AWrappedTextIsWrittenAsItsLines)
{
    const std::vector<std::string> lines{"aaaa bbbb cccc", "dd", "", "one two three four five"};
    for (const TWordWrap wrap : {wwNone, wwRightMargin, wwClientWidth}) {
        SCOPED_TRACE(int(wrap));
        memo->SetWordWrap(wrap);
        memo->SetRightMargin(10);
        // Wrapping at the client width depends on pixels, so that pass uses a narrow editor in
        // which the longer lines have to be cut.
        memo->SetBounds(0, 0, wrap == wwClientWidth ? 60 : 400, 200);
        SetText(lines);
        // Confirms that the text is intact before it is written, so that a later difference points
        // at the streaming.
        ASSERT_EQ(memotest::Unwrapped(*memo), lines);
        TMemoryStream first;
        first.WriteComponent(memo);
        for (const TWordWrap readWrap : {wwNone, wwRightMargin}) {
            auto* back = new TExMemo(owner.get());
            back->SetBounds(0, 0, 400, 200);
            back->SetWordWrap(readWrap);
            back->SetRightMargin(10);
            // Reads from a stream of its own made from the bytes, which leaves first unchanged for
            // the next pass.
            TMemoryStream in(first.DataString());
            in.ReadComponent(back);
            EXPECT_EQ(memotest::Unwrapped(*back), lines);
            TMemoryStream second;
            second.WriteComponent(back);
            // The bytes are compared where the reading editor had the wrap of a new one; the other
            // pass checks the lines alone.
            if (readWrap == wwNone) {  // a fresh editor's wrap
                EXPECT_EQ(second.DataString(), first.DataString());
            }
            back->Free();
        }
    }
}
