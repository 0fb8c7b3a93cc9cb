// Places the editor keeps (caret, selection, undo entries) against changes of the text it
// makes itself: tabs expanded in inserted text, blanks padded and trimmed at a line's end,
// overwrite over the rows of a wrapped paragraph, and a caret past a wrapped row's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MemoFixture.h"
#include "platform/system/Clipboard.h"

using namespace memo;
using namespace platform;
using memotest::Unwrapped;

namespace {

// The paragraphs without the blanks at their ends, which a caret past a line's end pads (a
// move of the caret, which no undo takes back).
std::vector<std::string> Trimmed(std::vector<std::string> lines)
{
    for (std::string& l : lines) l.erase(l.find_last_not_of(' ') + 1);
    return lines;
}

class KeptPlaces : public memotest::MemoTest {
protected:
    void Load(const std::vector<std::string>& lines, int margin, bool wrap)
    {
        memo->SetRightMargin(margin);
        memo->SetWordWrap(wrap ? wwRightMargin : wwNone);
        SetText(lines);
        if (wrap) memo->UpdateWrap();
        memo->SetCursor(0, 0);
    }
    // The caret put at a column of a paragraph.
    void CaretAt(int col, int paragraph)
    {
        const TPoint p = memo->StoredPos(col, paragraph);
        memo->SetCursor(p.X, p.Y);
    }
    TPoint Caret() const { return memo->TextPos(memo->CurX(), memo->CurY()); }
    TPoint At(int col, int row) const
    {
        const TRect r = memo->CellRect(col - memo->LeftCol(), row - memo->TopLine());
        return {r.Left + 1, r.Top + 2};
    }
    void Press(int col, int row) { SendMouse(memo, WM_LBUTTONDOWN, At(col, row).X, At(col, row).Y); }
    void Move(int col, int row) { SendMouse(memo, WM_MOUSEMOVE, At(col, row).X, At(col, row).Y, ssLeft); }
    void Release(int col, int row) { SendMouse(memo, WM_LBUTTONUP, At(col, row).X, At(col, row).Y); }
    void UndoAll()
    {
        while (memo->CanUndo()) memo->Undo();
    }
    void RedoAll()
    {
        while (memo->CanRedo()) memo->Redo();
    }
};

enum class Way { InsertText, Paste, SelText };

struct TabCase {
    Way way;
    bool wrap;
    int caretAfter;  // the caret's column in the paragraph after the insert
};

class TabsInInsertedText : public KeptPlaces, public ::testing::WithParamInterface<TabCase> {};

}  // namespace

// A tab in inserted text is blanks in the store: the caret, the undo entry and its redo count
// the blanks.
TEST_P(TabsInInsertedText, CaretUndoAndRedoCountTheBlanks)
{
    const TabCase c = GetParam();
    Load({"abc def", "ghi"}, 10, c.wrap);
    ASSERT_EQ(memo->TabSize(), 4);
    CaretAt(3, 0);
    switch (c.way) {
    case Way::InsertText: memo->InsertText("x\ty"); break;
    case Way::Paste:
        Clipboard()->SetAsText("x\ty");
        Key('V', ssCtrl);
        break;
    case Way::SelText: {
        // Over an empty selection at the caret.
        memo->SetSelText("x\ty");
        break;
    }
    }
    const std::vector<std::string> inserted = {"abcx    y def", "ghi"};
    EXPECT_EQ(Unwrapped(*memo), inserted);
    EXPECT_EQ(Caret(), (TPoint{c.caretAfter, 0}));
    memo->Undo();
    EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"abc def", "ghi"}));
    memo->Redo();
    EXPECT_EQ(Unwrapped(*memo), inserted);
    memo->Undo();
    EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"abc def", "ghi"}));
}

// Pasted over two lines with a tab in each: the caret ends after the last line's blanks.
TEST_F(KeptPlaces, TabsInPastedLinesPutTheCaretAfterTheirBlanks)
{
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap);
        Load({"abc def", "ghi"}, 10, wrap);
        CaretAt(3, 0);
        memo->InsertText("\tx\r\ny\tz");
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"abc    x", "y    z def", "ghi"}));
        EXPECT_EQ(Caret(), (TPoint{6, 1}));
        UndoAll();
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"abc def", "ghi"}));
        RedoAll();
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"abc    x", "y    z def", "ghi"}));
    }
}

// (Ctrl+V with wrap puts the caret back where the paste began.)
INSTANTIATE_TEST_SUITE_P(Ways, TabsInInsertedText,
                         ::testing::Values(TabCase{Way::InsertText, false, 9}, TabCase{Way::InsertText, true, 9},
                                           TabCase{Way::Paste, false, 9}, TabCase{Way::Paste, true, 3},
                                           TabCase{Way::SelText, false, 9}, TabCase{Way::SelText, true, 9}));

// A press past a line's end pads it; the caret leaving the line trims it again, and the
// selection's anchor there goes to the line's end with the blank: typing over the selection
// and undoing it gives the text back as it was.
TEST_F(KeptPlaces, AnAnchorPastATrimmedEndStaysAtTheLinesEnd)
{
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap);
        memo->SetBounds(0, 0, 400, 200);
        Load({"first line here", "", "abc def ghi"}, 40, wrap);
        Focus();
        Press(16, 0);
        Move(0, 2);
        Release(0, 2);
        Type("g");
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"first line heregabc def ghi"}));
        memo->Undo();
        memo->Undo();
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"first line here", "", "abc def ghi"}));
        UndoAll();
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"first line here", "", "abc def ghi"}));
        RedoAll();
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"first line heregabc def ghi"}));
    }
}

// Every press and release over a grid of cells, in and past the lines, with a letter typed
// over what they select: undoing both gives the first text, redoing both the edited one.
TEST_F(KeptPlaces, EveryPressAndReleaseUndoesToTheFirstText)
{
    const std::vector<std::string> text = {"first line here", "", "abc def ghi"};
    const int cols[] = {0, 3, 11, 15, 16, 18};
    int wrong = 0;
    for (const bool wrap : {false, true}) {
        for (int pr = 0; pr < 3; ++pr)
            for (const int pc : cols)
                for (int rr = 0; rr < 3; ++rr)
                    for (const int rc : cols) {
                        Load(text, 12, wrap);
                        Focus();
                        // Rows, not paragraphs: with wrap the first line is two rows.
                        Press(pc, pr);
                        Move(rc, rr);
                        Release(rc, rr);
                        Type("g");
                        const std::vector<std::string> first = Trimmed(Unwrapped(*memo));
                        UndoAll();
                        const std::vector<std::string> back = Trimmed(Unwrapped(*memo));
                        RedoAll();
                        const std::vector<std::string> again = Trimmed(Unwrapped(*memo));
                        if (back != text || again != first) {
                            ++wrong;
                            if (wrong <= 5)
                                ADD_FAILURE() << "wrap " << wrap << ", press " << pc << "," << pr << ", release " << rc
                                              << "," << rr << ": undo " << ::testing::PrintToString(back) << ", redo "
                                              << ::testing::PrintToString(again) << " for "
                                              << ::testing::PrintToString(first);
                        }
                    }
    }
    EXPECT_EQ(wrong, 0);
}

// Through the keys: a caret put past a line's end, Shift+Down, a letter typed.
TEST_F(KeptPlaces, APaddedCaretExtendedDownUndoesToTheFirstText)
{
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap);
        Load({"first line here", "", "abc def ghi"}, 40, wrap);
        Focus();
        Press(17, 0);
        Release(17, 0);
        Key(VK_DOWN, ssShift);
        Key(VK_DOWN, ssShift);
        Type("g");
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"first line hereg"}));
        UndoAll();
        EXPECT_EQ(Trimmed(Unwrapped(*memo)), (std::vector<std::string>{"first line here", "", "abc def ghi"}));
        RedoAll();
        EXPECT_EQ(Trimmed(Unwrapped(*memo)), (std::vector<std::string>{"first line hereg"}));
    }
}

// Overwrite at the end of a wrapped row types over the first characters of the next row.
TEST_F(KeptPlaces, OverwriteCountsColumnsInTheParagraph)
{
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap);
        Load({std::string(30, 'h')}, 12, wrap);
        if (wrap) {
            ASSERT_GT(memo->Lines()->Count(), 1);
        }
        Focus();
        CaretAt(10, 0);
        Key(VK_INSERT);
        Type("XYZ");
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{std::string(10, 'h') + "XYZ" + std::string(17, 'h')}));
        EXPECT_EQ(Caret(), (TPoint{13, 0}));
        // A tab over the text moves the caret a tab on in the paragraph, into a later row.
        CaretAt(9, 0);
        Key(VK_TAB);
        EXPECT_EQ(Caret(), (TPoint{13, 0}));
        EXPECT_EQ(memo->Lines()->Count() > 1, wrap);
        Key(VK_INSERT);
    }
}

// A click past the end of a wrapped paragraph's last row in view pads it: the row is cut anew
// and the view shows the caret wherever it lands.
TEST_F(KeptPlaces, AClickPastAWrappedRowsEndLeavesTheCaretInView)
{
    const std::vector<std::string> text(6, "aaaa bbbb cccc dddd eeee ffff z");
    int wrong = 0, positions = 0;
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 24; col += 2) {
            memo->SetBounds(0, 0, 368, 160);
            memo->SetScrollBars(ssNone);
            Load(text, 17, true);
            memo->SetTopLine(0);
            Focus();
            ASSERT_EQ(memo->GetVisible(1), 10);
            Press(col, row);
            Release(col, row);
            ++positions;
            if (memo->CurY() < memo->TopLine() || memo->CurY() > memo->GetVisible(3)) {
                ++wrong;
                ADD_FAILURE() << "click at " << col << ", " << row << ": caret row " << memo->CurY() << ", top line "
                              << memo->TopLine();
            }
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(positions, 120);
}

// Undo of letters typed in overwrite mode gives back what they typed over; redo types over it
// again.
TEST_F(KeptPlaces, UndoOfOverwriteGivesTheCharactersBack)
{
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap);
        Load({"abcdefghij klmnopqrst"}, 12, wrap);
        Focus();
        CaretAt(9, 0);
        Key(VK_INSERT);
        Type("XYZ");
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"abcdefghiXYZlmnopqrst"}));
        memo->Undo();
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"abcdefghij klmnopqrst"}));
        memo->Redo();
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"abcdefghiXYZlmnopqrst"}));
        Key(VK_INSERT);
    }
}

// Smart backspace and Ctrl+Backspace count columns in the paragraph, with wrap as without; the
// undo of a smart backspace gives its blanks back.
TEST_F(KeptPlaces, SmartBackspaceAndCtrlBackspaceCountParagraphColumns)
{
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap);
        memo->SmartTabs = true;
        Load({"ab  cd", "", "      z"}, 40, wrap);
        Focus();
        CaretAt(6, 2);
        Key(VK_BACK);
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"ab  cd", "", "    z"}));
        EXPECT_EQ(Caret(), (TPoint{4, 2}));
        memo->Undo();
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"ab  cd", "", "      z"}));
        memo->Redo();
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"ab  cd", "", "    z"}));
        memo->SmartTabs = false;
        // A word over two rows goes whole.
        Load({"aaaa " + std::string(18, 'b') + " cc"}, 10, wrap);
        if (wrap) {
            ASSERT_GT(memo->Lines()->Count(), 2);
        }
        CaretAt(23, 0);
        Key(VK_BACK, ssCtrl);
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"aaaa  cc"}));
        UndoAll();
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"aaaa " + std::string(18, 'b') + " cc"}));
    }
}

// A blank typed at a line's end is trimmed when the caret leaves the line; the Delete after it
// joins the lines. Redone, the blank is trimmed again before the Delete, which joins them again.
TEST_F(KeptPlaces, BlanksTrimmedBetweenEditsAreTrimmedAgainOnRedo)
{
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap);
        Load({"abc", "def"}, 10, wrap);
        Focus();
        CaretAt(3, 0);
        Type(" ");
        CaretAt(1, 1);
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"abc", "def"}));
        CaretAt(3, 0);
        Key(VK_DELETE);
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"abcdef"}));
        UndoAll();
        EXPECT_EQ(Trimmed(Unwrapped(*memo)), (std::vector<std::string>{"abc", "def"}));
        RedoAll();
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"abcdef"}));
        // Undone and redone one at a time, with the caret moved between.
        memo->Undo();
        CaretAt(0, 1);
        memo->Undo();
        memo->Redo();
        CaretAt(2, 1);
        memo->Redo();
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"abcdef"}));
    }
}

// The undo of a smart tab takes the blanks it put in, not those a smart backspace would take.
TEST_F(KeptPlaces, UndoOfASmartTabTakesOnlyItsBlanks)
{
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap);
        memo->SmartTabs = true;
        Load({"kjdzu yrb", "t ya mi rq gmuxb a    slp", "    aaikbfxmy"}, 18, wrap);
        Focus();
        CaretAt(4, 2);
        Key(VK_TAB);
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"kjdzu yrb", "t ya mi rq gmuxb a    slp", "     aaikbfxmy"}));
        EXPECT_EQ(Caret(), (TPoint{5, 2}));
        memo->Undo();
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"kjdzu yrb", "t ya mi rq gmuxb a    slp", "    aaikbfxmy"}));
        memo->Redo();
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"kjdzu yrb", "t ya mi rq gmuxb a    slp", "     aaikbfxmy"}));
        memo->SmartTabs = false;
    }
}

// A smart tab trims the blanks at its paragraph's end; a Delete at the new end joins the next
// line. Redone, the tab trims them again, so that the Delete joins the lines again.
TEST_F(KeptPlaces, TheBlanksASmartTabTrimsAreTrimmedAgainOnRedo)
{
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap);
        memo->SmartTabs = true;
        Load({"ab  cd ef", "", "x  yz    ", "q"}, 30, wrap);
        Focus();
        CaretAt(1, 2);
        Key(VK_TAB);
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"ab  cd ef", "", "x     yz", "q"}));
        CaretAt(8, 2);
        Key(VK_DELETE);
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"ab  cd ef", "", "x     yzq"}));
        UndoAll();
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"ab  cd ef", "", "x  yz    ", "q"}));
        RedoAll();
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"ab  cd ef", "", "x     yzq"}));
        memo->SmartTabs = false;
    }
}

// The undo of a Backspace or Delete that joined two lines breaks them where they were joined,
// the blanks before the break kept.
TEST_F(KeptPlaces, UndoOfAJoinKeepsTheBlanksBeforeTheBreak)
{
    for (const bool wrap : {false, true}) {
        for (const bool backspace : {false, true}) {
            SCOPED_TRACE(testing::Message() << "wrap " << wrap << ", backspace " << backspace);
            const std::vector<std::string> text{"xyz", "abc  ", "def"};
            Load(text, 30, wrap);
            Focus();
            if (backspace) {
                CaretAt(0, 2);
                Key(VK_BACK);
            } else {
                CaretAt(1, 1);
                CaretAt(5, 1);
                Key(VK_DELETE);
            }
            EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"xyz", "abc  def"}));
            memo->Undo();
            EXPECT_EQ(Unwrapped(*memo), text);
            memo->Redo();
            EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"xyz", "abc  def"}));
        }
    }
}

// A new line with auto-indent takes the blanks that begin the part moved down; with wrap they
// fill several rows, and redo takes them all again.
TEST_F(KeptPlaces, RedoOfANewLineTakesLeadingBlanksOverSeveralRows)
{
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap);
        ASSERT_TRUE(memo->AutoIndent);
        const std::vector<std::string> text{"abc" + std::string(45, ' ') + "def", "x"};
        Load(text, 20, wrap);
        Focus();
        CaretAt(3, 0);
        Key(VK_RETURN);
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"abc", "def", "x"}));
        UndoAll();
        EXPECT_EQ(Unwrapped(*memo), text);
        RedoAll();
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"abc", "def", "x"}));
    }
}

// A caret padded a line after one edit and before a join at its end; undone, the caret pads
// the line further and leaves it (trimmed). Redo gives back the blanks changed since the
// undo, no more, and joins the lines again.
TEST_F(KeptPlaces, BlanksChangedWhileUndoneGoBackBeforeRedoOnly)
{
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap);
        Load({"xwx", "f   wx", "rrwhk"}, 26, wrap);
        Focus();
        CaretAt(0, 2);
        Type("q");
        Press(7, 0);
        Release(7, 0);
        Key(VK_DELETE);
        EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"xwx    f   wx", "qrrwhk"}));
        memo->Undo();
        Press(8, 0);
        Release(8, 0);
        Press(9, 1);
        Release(9, 1);
        memo->Redo();
        EXPECT_EQ(Trimmed(Unwrapped(*memo)), (std::vector<std::string>{"xwx    f   wx", "qrrwhk"}));
        UndoAll();
        EXPECT_EQ(Trimmed(Unwrapped(*memo)), (std::vector<std::string>{"xwx", "f   wx", "rrwhk"}));
        RedoAll();
        EXPECT_EQ(Trimmed(Unwrapped(*memo)), (std::vector<std::string>{"xwx    f   wx", "qrrwhk"}));
    }
}

// A deleted selection whose line end was trimmed (trimming on) is redone with the same trim
// after trimming was switched off, and the other way round: the Delete after it joins the
// lines again.
TEST_F(KeptPlaces, RedoOfADeletedSelectionTrimsAsTheEditDid)
{
    for (const bool wrap : {false, true}) {
        for (const bool trimWhenMade : {true, false}) {
            SCOPED_TRACE(testing::Message() << "wrap " << wrap << ", trim when made " << trimWhenMade);
            const std::vector<std::string> text{"abc   def", "x"};
            Load(text, 30, wrap);
            Focus();
            memo->TrimTrailingSpaces = trimWhenMade;
            memo->SetSelection(6, 0, 9, 0);
            memo->DeleteSelection();
            const std::vector<std::string> deleted{trimWhenMade ? "abc" : "abc   ", "x"};
            EXPECT_EQ(Unwrapped(*memo), deleted);
            CaretAt(trimWhenMade ? 3 : 6, 0);
            Key(VK_DELETE);
            const std::vector<std::string> joined{trimWhenMade ? "abcx" : "abc   x"};
            EXPECT_EQ(Unwrapped(*memo), joined);
            UndoAll();
            EXPECT_EQ(Unwrapped(*memo), text);
            memo->TrimTrailingSpaces = !trimWhenMade;
            memo->Redo();
            EXPECT_EQ(Unwrapped(*memo), deleted);
            memo->Redo();
            EXPECT_EQ(Unwrapped(*memo), joined);
            memo->TrimTrailingSpaces = false;
        }
    }
}

// A selection from a wrapped row's end to the start of the next row holds no text: a letter
// typed over it is one edit, and one undo takes it back.
TEST_F(KeptPlaces, ASelectionOfNoTextRecordsNoUndo)
{
    Load({"aaaa bbbb cccc"}, 6, true);
    ASSERT_GT(memo->Lines()->Count(), 1);
    Focus();
    const int end = memo->Lines()->LineLength(0);
    memo->SetCursor(0, 1);
    memo->SetSelection(end, 0, 0, 1);
    EXPECT_EQ(memo->SelText(), "");
    Type("x");
    EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"aaaa xbbbb cccc"}));
    memo->Undo();
    EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"aaaa bbbb cccc"}));
    EXPECT_FALSE(memo->CanUndo());
    memo->Redo();
    EXPECT_EQ(Unwrapped(*memo), (std::vector<std::string>{"aaaa xbbbb cccc"}));
}
