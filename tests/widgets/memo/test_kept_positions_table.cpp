// A table of edits that move the kept positions of the editor (caret, selection ends, undo
// records, markers) through trimming, padding, tab expansion, wrap, join and split. Every
// expected value is worked out by hand from the editor's documented behaviour.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MemoFixture.h"
#include "platform/system/Clipboard.h"
#include "widgets/memo/MemoMarkers.h"

using namespace memo;
using namespace platform;
using memotest::MemoTest;

namespace {

class KeptPositionsTable : public MemoTest {
public:
    using MemoTest::Focus;
    using MemoTest::Key;
    using MemoTest::memo;
    using MemoTest::SetText;
    using MemoTest::SetUp;
    using MemoTest::TearDown;
    using MemoTest::Type;
    TPoint At(int col, int row)
    {
        const TRect c = memo->CellRect(col, row);
        return {c.Left + 1, c.Top + 2};
    }
    void Press(int col, int row) { SendMouse(memo, WM_LBUTTONDOWN, At(col, row).X, At(col, row).Y, 0); }
    void Move(int col, int row) { SendMouse(memo, WM_MOUSEMOVE, At(col, row).X, At(col, row).Y, ssLeft); }
    void Release(int col, int row) { SendMouse(memo, WM_LBUTTONUP, At(col, row).X, At(col, row).Y); }
    void Wrap(int margin)
    {
        memo->SetRightMargin(margin);
        memo->SetWordWrap(wwRightMargin);
    }
    // The paragraphs joined by "|", wrap or no wrap.
    std::string Paras()
    {
        std::string out;
        const std::vector<std::string> p = memotest::Unwrapped(*memo);
        for (std::size_t i = 0; i < p.size(); ++i) out += (i ? "|" : "") + p[i];
        return out;
    }
    TPoint Caret() { return memo->TextPos(memo->CurX(), memo->CurY()); }
    int UndoAll()
    {
        int n = 0;
        while (memo->CanUndo() && n < 1000) memo->Undo(), ++n;
        return n;
    }
    // Undo everything, then take the caret off its line: the caret stands where the first
    // edit began, and the blanks that pad its line to it go when it leaves.
    void UndoAllAndLeave()
    {
        UndoAll();
        memo->SetCursor(0, memo->CurY() == 0 ? 1 : 0);
    }
    int RedoAll()
    {
        int n = 0;
        while (memo->CanRedo() && n < 1000) memo->Redo(), ++n;
        return n;
    }
    void TestBody() override {}
};

struct Row {
    const char* name;
    std::vector<std::string> lines;
    std::function<void(KeptPositionsTable&)> setup;  // settings before the text is given
    std::function<void(KeptPositionsTable&)> steps;
    std::string after;              // paragraphs after the steps
    int caretCol = -1, caretPara = -1;  // caret as (column, paragraph); -1 = not checked
    std::string firstUndo = {};     // after one undo ("" = not checked)
    std::string secondUndo = {};    // after a second undo ("" = not checked)
    std::function<void(KeptPositionsTable&)> extra = {};  // further checks
};

const std::string k30(30, 'h');
const std::string kOver = std::string(10, 'h') + "XYZ" + std::string(17, 'h');
const std::string kSix = "aaaa bbbb cccc dddd eeee ffff z";

void ClickPastWrappedEnd(KeptPositionsTable& t, int col)
{
    t.memo->SetScrollBars(ssNone);
    t.memo->SetBounds(0, 0, 368, 160);
    t.Wrap(17);
    t.Press(col, 9);
    t.Release(col, 9);
}

void CaretInView(KeptPositionsTable& t)
{
    const int top = t.memo->TopLine();
    const int y = t.memo->CurY();
    EXPECT_GE(y, top);
    // The caret row's cell lies wholly inside the client area.
    const TRect cell = t.memo->CellRect(0, y - top);
    EXPECT_LE(cell.Bottom, t.memo->EditorRect().Bottom) << "caret row " << y << " top line " << top;
}

std::vector<Row> Rows()
{
    std::vector<Row> r;
    // 1. The first reproduction: a tab in inserted text.
    r.push_back({"TabInInsertedText", {"abc def", "ghi"}, nullptr,
                 [](KeptPositionsTable& t) {
                     t.memo->SetCursor(3, 0);
                     t.memo->InsertText("x\ty");
                 },
                 "abcx    y def|ghi", 9, 0, "abc def|ghi", "",
                 [](KeptPositionsTable& t) {
                     t.memo->Redo();
                     EXPECT_EQ(t.Paras(), "abcx    y def|ghi");
                     EXPECT_EQ(t.Caret(), (TPoint{9, 0}));
                 }});
    // 2. The same with wrap on: the inserted text becomes the selection.
    r.push_back({"TabInInsertedTextWrapped", {"abc def", "ghi"}, [](KeptPositionsTable& t) { t.Wrap(40); },
                 [](KeptPositionsTable& t) {
                     t.memo->SetCursor(3, 0);
                     t.memo->SetSelText("x\ty");
                 },
                 "abcx    y def|ghi", 9, 0, "abc def|ghi", "",
                 [](KeptPositionsTable& t) {
                     t.memo->Redo();
                     EXPECT_EQ(t.Paras(), "abcx    y def|ghi");
                 }});
    // 3. Pasted from the clipboard.
    r.push_back({"TabInPastedText", {"abc def", "ghi"}, nullptr,
                 [](KeptPositionsTable& t) {
                     Clipboard()->SetAsText("x\ty");
                     t.memo->SetCursor(3, 0);
                     t.memo->PasteFromClipBoard();
                 },
                 "abcx    y def|ghi", 9, 0, "abc def|ghi", "",
                 [](KeptPositionsTable& t) {
                     t.memo->Redo();
                     EXPECT_EQ(t.Paras(), "abcx    y def|ghi");
                     EXPECT_EQ(t.Caret(), (TPoint{9, 0}));
                 }});
    // 4. Tabs in a text of two lines: the caret ends after the last part.
    r.push_back({"TabsInInsertedLines", {"abc def"}, nullptr,
                 [](KeptPositionsTable& t) {
                     t.memo->SetCursor(3, 0);
                     t.memo->InsertText("a\tb\r\nc\td");
                 },
                 "abca    b|c    d def", 6, 1, "abc def", "",
                 [](KeptPositionsTable& t) {
                     EXPECT_EQ(t.RedoAll(), 1);
                     EXPECT_EQ(t.Paras(), "abca    b|c    d def");
                 }});
    // 5. A tab typed in insert mode is TabSize blanks.
    r.push_back({"TabTyped", {"abc"}, nullptr,
                 [](KeptPositionsTable& t) {
                     t.memo->SetCursor(3, 0);
                     t.Key(VK_TAB);
                     t.Type("z");
                 },
                 "abc    z", 8, 0, "", "",
                 [](KeptPositionsTable& t) {
                     t.UndoAll();
                     EXPECT_EQ(t.Paras(), "abc");
                     t.RedoAll();
                     EXPECT_EQ(t.Paras(), "abc    z");
                 }});
    // 6. The second reproduction: a selection anchored past a trimmed line end. The
    // padding goes when the caret leaves the line and the anchor goes with the line's end.
    r.push_back({"AnchorPastTrimmedEndByMouse", {"first line here", "", "abc def ghi"}, nullptr,
                 [](KeptPositionsTable& t) {
                     t.Press(16, 0);
                     t.Move(0, 2);
                     t.Release(0, 2);
                     t.Type("g");
                 },
                 "first line heregabc def ghi", 16, 0, "", "first line here||abc def ghi",
                 [](KeptPositionsTable& t) {
                     t.RedoAll();
                     EXPECT_EQ(t.Paras(), "first line heregabc def ghi");
                 }});
    // 7. The same by the keyboard: a padded caret, Shift+Down, typing.
    r.push_back({"AnchorPastTrimmedEndByKeys", {"first line here", "", "abc def ghi"}, nullptr,
                 [](KeptPositionsTable& t) {
                     t.Focus();
                     t.memo->SetCursor(16, 0);
                     t.Key(VK_DOWN, ssShift);
                     t.Type("g");
                 },
                 "first line hereg|abc def ghi", 16, 0, "", "",
                 [](KeptPositionsTable& t) {
                     t.UndoAllAndLeave();
                     EXPECT_EQ(t.Paras(), "first line here||abc def ghi");
                     t.RedoAll();
                     EXPECT_EQ(t.Paras(), "first line hereg|abc def ghi");
                 }});
    // 8. A pad then a trim with TrimTrailingSpaces: typing far right, leaving the line.
    r.push_back({"PadTypeLeaveTrimmed", {"abc", "def"}, [](KeptPositionsTable& t) { t.memo->TrimTrailingSpaces = true; },
                 [](KeptPositionsTable& t) {
                     t.memo->SetCursor(6, 0);
                     t.Type("x");
                     t.memo->SetCursor(9, 1);
                     t.memo->SetCursor(0, 0);
                 },
                 "abc   x|def", 0, 0, "", "",
                 [](KeptPositionsTable& t) {
                     t.UndoAllAndLeave();
                     EXPECT_EQ(t.Paras(), "abc|def");
                     t.RedoAll();
                     EXPECT_EQ(t.Paras(), "abc   x|def");
                 }});
    // 9. The third reproduction: overwrite at a wrapped row's end.
    r.push_back({"OverwriteAtWrappedRowEnd", {k30}, [](KeptPositionsTable& t) { t.Wrap(12); },
                 [](KeptPositionsTable& t) {
                     t.memo->CaretToText(10, 0);
                     t.Key(VK_INSERT);
                     t.Type("XYZ");
                 },
                 kOver, 13, 0, "", "",
                 [](KeptPositionsTable& t) {
                     EXPECT_EQ(t.memo->ParagraphLength(0), 30);
                     t.UndoAll();
                     EXPECT_EQ(t.Paras(), k30);
                     t.RedoAll();
                     EXPECT_EQ(t.Paras(), kOver);
                 }});
    // 10. The same without wrap.
    r.push_back({"OverwriteUnwrapped", {k30}, nullptr,
                 [](KeptPositionsTable& t) {
                     t.memo->SetCursor(10, 0);
                     t.Key(VK_INSERT);
                     t.Type("XYZ");
                 },
                 kOver, 13, 0});
    // 11. Overwrite past the paragraph's end extends it.
    r.push_back({"OverwritePastParagraphEnd", {"abc"}, nullptr,
                 [](KeptPositionsTable& t) {
                     t.memo->SetCursor(2, 0);
                     t.Key(VK_INSERT);
                     t.Type("XY");
                 },
                 "abXY", 4, 0, "", "",
                 [](KeptPositionsTable& t) {
                     t.UndoAll();
                     EXPECT_EQ(t.Paras(), "abc");
                 }});
    // 12. A tab in overwrite mode past the line's end: blanks up to caret + TabSize.
    r.push_back({"OverwriteTabPastEnd", {"abc"}, nullptr,
                 [](KeptPositionsTable& t) {
                     t.memo->SetCursor(1, 0);
                     t.Key(VK_INSERT);
                     t.Key(VK_TAB);
                     t.Type("x");
                 },
                 "abc  x", 6, 0, "", "",
                 [](KeptPositionsTable& t) {
                     t.UndoAll();
                     EXPECT_EQ(t.Paras(), "abc");
                 }});
    // 13. Overwrite at a wrapped row's end, crossing into the next row, then wrap switched off.
    r.push_back({"OverwriteAcrossRowsThenUnwrap", {"abcdefghijklmnop"}, [](KeptPositionsTable& t) { t.Wrap(8); },
                 [](KeptPositionsTable& t) {
                     t.memo->CaretToText(6, 0);
                     t.Key(VK_INSERT);
                     t.Type("1234");
                     t.memo->SetWordWrap(wwNone);
                 },
                 "abcdef1234klmnop", 10, 0, "", "",
                 [](KeptPositionsTable& t) {
                     t.UndoAll();
                     EXPECT_EQ(t.Paras(), "abcdefghijklmnop");
                 }});
    // 14. Ctrl+Backspace takes the word left of the caret, one undo entry.
    r.push_back({"CtrlBackspace", {"abc def"}, nullptr,
                 [](KeptPositionsTable& t) {
                     t.Focus();
                     t.memo->SetCursor(7, 0);
                     t.Key(VK_BACK, ssCtrl);
                 },
                 "abc ", 4, 0, "abc def"});
    // 15. Ctrl+Backspace at the end of a wrapped paragraph.
    r.push_back({"CtrlBackspaceWrapped", {"abc def ghi"}, [](KeptPositionsTable& t) { t.Wrap(5); },
                 [](KeptPositionsTable& t) {
                     t.Focus();
                     t.memo->CaretToText(11, 0);
                     t.Key(VK_BACK, ssCtrl);
                 },
                 "abc def ", 8, 0, "abc def ghi"});
    // 16. Smart tab: to the start of the next word of the line above.
    r.push_back({"SmartTab", {"    foo bar", "", "x"}, [](KeptPositionsTable& t) { t.memo->SmartTabs = true; },
                 [](KeptPositionsTable& t) {
                     t.memo->SetCursor(1, 2);
                     t.Key(VK_TAB);
                     t.Type("y");
                 },
                 "    foo bar||x   y", 5, 2, "", "",
                 [](KeptPositionsTable& t) {
                     t.UndoAll();
                     EXPECT_EQ(t.Paras(), "    foo bar||x");
                     t.RedoAll();
                     EXPECT_EQ(t.Paras(), "    foo bar||x   y");
                 }});
    // 17. Smart backspace: to the start of the word above.
    r.push_back({"SmartBackspace", {"ab", "cd", "      e"}, [](KeptPositionsTable& t) { t.memo->SmartTabs = true; },
                 [](KeptPositionsTable& t) {
                     t.Focus();
                     t.memo->SetCursor(6, 2);
                     t.Key(VK_BACK);
                 },
                 "ab|cd|e", 0, 2, "", "",
                 [](KeptPositionsTable& t) {
                     t.UndoAll();
                     EXPECT_EQ(t.Paras(), "ab|cd|      e");
                 }});
    // 18. Wrap and trimming switched between steps; undo-all gives the first text, redo-all the last.
    r.push_back({"WrapAndTrimSwitchedBetweenSteps", {"abc", "def"}, nullptr,
                 [](KeptPositionsTable& t) {
                     t.memo->TrimTrailingSpaces = true;
                     t.memo->SetCursor(6, 0);
                     t.Type("x");
                     t.memo->SetCursor(3, 1);
                     t.Type("y");
                     t.Wrap(5);
                     t.memo->CaretToText(0, 0);
                     t.Type("z");
                     t.memo->TrimTrailingSpaces = false;
                     t.memo->SetWordWrap(wwNone);
                     t.memo->SetCursor(4, 1);
                     t.Key(VK_TAB);
                 },
                 "zabc   x|defy    ", 8, 1, "", "",
                 [](KeptPositionsTable& t) {
                     t.UndoAllAndLeave();
                     EXPECT_EQ(t.Paras(), "abc|def");
                     t.RedoAll();
                     EXPECT_EQ(t.Paras(), "zabc   x|defy    ");
                 }});
    // 19. A line split in a wrapped paragraph, then joined again by Backspace.
    r.push_back({"SplitAndJoinWrapped", {"aaaa bbbb cccc"}, [](KeptPositionsTable& t) { t.Wrap(6); },
                 [](KeptPositionsTable& t) {
                     t.Focus();
                     t.memo->CaretToText(4, 0);
                     t.Key(VK_RETURN);
                 },
                 "aaaa|bbbb cccc", 0, 1, "aaaa bbbb cccc", "",
                 [](KeptPositionsTable& t) {
                     t.RedoAll();
                     EXPECT_EQ(t.Paras(), "aaaa|bbbb cccc");
                     t.memo->CaretToText(0, 1);
                     t.Key(VK_BACK);
                     EXPECT_EQ(t.Paras(), "aaaabbbb cccc");
                     EXPECT_EQ(t.Caret(), (TPoint{4, 0}));
                 }});
    // 20. The caret keeps its place in the text when wrap is switched on and off.
    r.push_back({"CaretThroughWrapOnOff", {"aaaa bbbb cccc", "dd"}, nullptr,
                 [](KeptPositionsTable& t) {
                     t.memo->SetCursor(12, 0);
                     t.Wrap(6);
                     EXPECT_EQ(t.Caret(), (TPoint{12, 0}));
                     t.memo->SetWordWrap(wwNone);
                 },
                 "aaaa bbbb cccc|dd", 12, 0});
    // 21. A marker below a joined line moves up with its line.
    r.push_back({"MarkerThroughJoin", {"a", "b", "c"}, nullptr,
                 [](KeptPositionsTable& t) {
                     t.Focus();
                     t.memo->AddMarker(2, 0, "m");
                     t.memo->SetCursor(0, 1);
                     t.Key(VK_BACK);
                 },
                 "ab|c", 1, 0, "", "",
                 [](KeptPositionsTable& t) {
                     const TExMarkers& m = t.memo->MarkerList()->Markers();
                     ASSERT_EQ(m.Count(), 1);
                     EXPECT_EQ(m.Items(0)->LineNumber, 1);
                 }});
    // A bookmark on a line below a join goes up with its line.
    r.push_back({"BookmarkThroughJoin", {"a", "b", "c"}, nullptr,
                 [](KeptPositionsTable& t) {
                     t.memo->SetBookmarks(0, 2);
                     t.memo->SetCursor(0, 1);
                     t.Key(VK_BACK);
                 },
                 "ab|c", 1, 0, "", "",
                 [](KeptPositionsTable& t) {
                     EXPECT_EQ(t.memo->GetBookmarks(0), 1);
                     EXPECT_TRUE(t.memo->Bookmark(1));
                 }});
    // Text with a tab inserted unwrapped, undone wrapped and redone unwrapped again.
    r.push_back({"TabInsertUndoneUnderOtherWrap", {"abc def", "ghi"}, nullptr,
                 [](KeptPositionsTable& t) {
                     t.memo->SetCursor(3, 0);
                     t.memo->InsertText("x\ty");
                     t.Wrap(6);
                 },
                 "abcx    y def|ghi", -1, -1, "abc def|ghi", "",
                 [](KeptPositionsTable& t) {
                     t.memo->SetWordWrap(wwNone);
                     t.memo->Redo();
                     EXPECT_EQ(t.Paras(), "abcx    y def|ghi");
                     EXPECT_EQ(t.Caret(), (TPoint{9, 0}));
                 }});
    // 22. A selection made by the program past a line's end, then text typed over it.
    r.push_back({"SelectionPastEndReplaced", {"ab", "cd"}, [](KeptPositionsTable& t) { t.memo->TrimTrailingSpaces = true; },
                 [](KeptPositionsTable& t) {
                     t.memo->SetCursor(5, 0);
                     t.memo->SetCursor(1, 1);
                     t.memo->SetSelection(2, 0, 1, 1);
                     t.Type("Q");
                 },
                 "abQd", 3, 0, "", "",
                 [](KeptPositionsTable& t) {
                     t.UndoAll();
                     EXPECT_EQ(t.Paras(), "ab|cd");
                     t.RedoAll();
                     EXPECT_EQ(t.Paras(), "abQd");
                 }});
    // 23, 24. The fourth reproduction: a click past the end of a wrapped paragraph's
    // last visible row keeps the caret row in view.
    // With the vertical scroll bar on.
    {
        Row row{"ClickPastWrappedEndScrollBar", {kSix, kSix, kSix, kSix, kSix, kSix}, nullptr,
                [](KeptPositionsTable& t) {
                    t.Wrap(17);
                    t.memo->SetScrollBars(ssVertical);
                    t.memo->SetBounds(0, 0, 368, 160);
                    t.Press(20, 9);
                    t.Release(20, 9);
                },
                kSix + "|" + kSix + "|" + kSix + "|" + kSix + "|" + kSix + std::string(4, ' ') + "|" + kSix};
        row.extra = [](KeptPositionsTable& t) { CaretInView(t); };
        r.push_back(row);
    }
    for (int col : {18, 25}) {
        Row row{col == 18 ? "ClickPastWrappedEndCol18" : "ClickPastWrappedEndCol25",
                {kSix, kSix, kSix, kSix, kSix, kSix},
                nullptr,
                [col](KeptPositionsTable& t) { ClickPastWrappedEnd(t, col); },
                // the click pads the fifth paragraph's last row up to the clicked column
                kSix + "|" + kSix + "|" + kSix + "|" + kSix + "|" + kSix + std::string(col - 16, ' ') + "|" + kSix};
        row.extra = [](KeptPositionsTable& t) { CaretInView(t); };
        r.push_back(row);
    }
    return r;
}

}  // namespace

TEST(KeptPositionsCases, Table)
{
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        KeptPositionsTable t;
        t.SetUp();
        if (row.setup) row.setup(t);
        t.SetText(row.lines);
        t.Focus();
        row.steps(t);
        EXPECT_EQ(t.Paras(), row.after);
        if (row.caretCol >= 0) {
            EXPECT_EQ(t.Caret(), (TPoint{row.caretCol, row.caretPara}));
        }
        if (!row.firstUndo.empty()) {
            t.memo->Undo();
            EXPECT_EQ(t.Paras(), row.firstUndo);
        }
        if (!row.secondUndo.empty()) {
            if (row.firstUndo.empty()) t.memo->Undo();
            t.memo->Undo();
            EXPECT_EQ(t.Paras(), row.secondUndo);
        }
        if (row.extra) row.extra(t);
        t.TearDown();
    }
}
