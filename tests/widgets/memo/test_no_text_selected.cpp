// A selection of no text (a row's end and the next row's start, or two columns past a line's
// end) is no selection: every key, command and dialog does what it does with the caret alone.
// Beside it, cases of the same edit with word wrap on and off, of Ctrl+Y undone, and of the
// view's top line.
#include <gtest/gtest.h>

#include <functional>

#include "MemoFixture.h"
#include "platform/forms/Dialogs.h"
#include "platform/system/Clipboard.h"
#include "widgets/memo/MemoActions.h"
#include "widgets/memo/MemoFind.h"

using namespace memo;
using namespace platform;
using memotest::MemoTest;

namespace {

// While it lives, the hook answers a message box with mrOk and keeps its text in shown, so a test
// need not wait for a click. The hook holds this object's address, so the destructor must put the
// former hook back before the object goes.
class NoMessages {
public:
    NoMessages()
    {
        old_ = SetMessageBoxHook([this](const TMessageBoxRequest& r) {
            shown.push_back(r.Text);
            return int(mrOk);
        });
    }
    ~NoMessages() { SetMessageBoxHook(old_); }
    std::vector<std::string> shown;

private:
    TMessageBoxHook old_;
};

// Joins the paragraphs with "|", whatever rows word wrap makes of them, so wrapped and unwrapped
// texts can be compared. The bar goes before each paragraph but the first: "ab" and an empty line
// give "ab|".
std::string Paragraphs(TExMemo& m)
{
    std::string s;
    for (int p = 0; p < m.ParagraphCount(); ++p) s += (p ? "|" : "") + m.ParagraphText(p);
    return s;
}

// TextPos turns the caret's row and column into a place in the text, so two runs are compared by
// that and not by their wrapped rows.
std::string CaretText(TExMemo& m)
{
    const TPoint t = m.TextPos(m.CurX(), m.CurY());
    return std::to_string(t.X) + "," + std::to_string(t.Y);
}

// The name only labels failures. A command may change the clipboard, as the test sets it anew
// before each run.
struct Command {
    const char* name;
    std::function<void(TExMemo&)> run;
};

// Every key and command that asks whether there is a selection.
std::vector<Command> Commands()
{
    return {
        {"Delete", [](TExMemo& m) { SendKey(&m, VK_DELETE); }},
        {"Backspace", [](TExMemo& m) { SendKey(&m, VK_BACK); }},
        {"Ctrl+Backspace", [](TExMemo& m) { SendKey(&m, VK_BACK, ssCtrl); }},
        {"a letter", [](TExMemo& m) { SendChar(&m, 'q'); }},
        {"a blank", [](TExMemo& m) { SendChar(&m, ' '); }},
        {"an 8-bit letter", [](TExMemo& m) { SendChar(&m, char(0xE9)); }},
        {"Enter", [](TExMemo& m) { SendKey(&m, VK_RETURN); }},
        {"Tab", [](TExMemo& m) { SendKey(&m, VK_TAB); }},
        {"Ctrl+V", [](TExMemo& m) { SendKey(&m, 'V', ssCtrl); }},
        {"Ctrl+X", [](TExMemo& m) { SendKey(&m, 'X', ssCtrl); }},
        {"Ctrl+C", [](TExMemo& m) { SendKey(&m, 'C', ssCtrl); }},
        {"Ctrl+Y", [](TExMemo& m) { SendChar(&m, char(25)); }},
        {"Shift+Delete", [](TExMemo& m) { SendKey(&m, VK_DELETE, ssShift); }},
        {"Shift+Insert", [](TExMemo& m) { SendKey(&m, VK_INSERT, ssShift); }},
        {"Ctrl+Insert", [](TExMemo& m) { SendKey(&m, VK_INSERT, ssCtrl); }},
        {"DeleteSelection", [](TExMemo& m) { m.DeleteSelection(); }},
        {"SelText", [](TExMemo& m) { m.SetSelText("Q"); }},
        {"SelText of two lines", [](TExMemo& m) { m.SetSelText("Q\r\nR"); }},
        {"cut", [](TExMemo& m) { m.CutToClipBoard(); }},
        {"copy", [](TExMemo& m) { m.CopyToClipBoard(); }},
        {"context menu Delete", [](TExMemo& m) { m.MenuCommand(7); }},
        {"find", [](TExMemo& m) { m.FindText("cc", TFindOptions(frDown)); }},
        {"replace", [](TExMemo& m) {
             // "zzz" is in none of the texts used here, so Replace has nothing to change in either
             // run.
             TExMemoFindReplaceDialog dlg(m.Owner());
             dlg.SetExMemo(&m);
             dlg.SetFindText("zzz");
             dlg.SetReplaceText("Q");
             // The dialog clears the selection when it opens: the selection is made again.
             int sx, sy, ex, ey, cx = m.CurX(), cy = m.CurY();
             m.GetSelection(sx, sy, ex, ey);
             dlg.Execute();
             // Both runs take these steps: the caret goes back first, then the corners read before
             // the dialog opened, so the dialog adds no difference between them.
             m.SetCursor(cx, cy);
             m.SetSelection(sx, sy, ex, ey);
             // A search that finds nothing shows a message box; the hook has to be in place before
             // Replace is called.
             NoMessages quiet;
             static_cast<TReplaceDialog*>(dlg.Dialog())->Replace();
         }},
    };
}

// The select step counts on a caret at 0,0 and on rows that are already wrapped.
struct NoText {
    const char* how;
    std::vector<std::string> text;
    int margin;  // 0: no wrap
    // Makes the selection of no text; the caret stays where it leaves it.
    std::function<void(TExMemo&)> select;
};

std::vector<NoText> Selections()
{
    return {
        {"Down, Shift+Left in wrapped rows", {"aaaa bbbb cccc dddd"}, 10,
         [](TExMemo& m) {
             // From 0,0 Down goes to the start of row 1, and Shift+Left steps back over the row
             // boundary to the end of row 0. That is the same place in the text, so no character
             // lies between.
             SendKey(&m, VK_DOWN);
             SendKey(&m, VK_LEFT, ssShift);
         }},
        {"a row's end to the next row's start", {"aaaa bbbb cccc dddd", "ee"}, 10,
         [](TExMemo& m) {
             m.SetCursor(0, 2);
             // The row's end is asked of LineLength, as its column depends on where the wrap
             // breaks the text. The caret already stands at the end of this selection.
             m.SetSelection(m.Lines()->LineLength(1), 1, 0, 2);
         }},
        {"the next row's start to a row's end", {"aaaa bbbb cccc dddd", "ee"}, 10,
         [](TExMemo& m) {
             // The opposite direction to the case before: the selection starts at the later place
             // and ends, with the caret, at the earlier one.
             m.SetCursor(m.Lines()->LineLength(0), 0);
             m.SetSelection(0, 1, m.Lines()->LineLength(0), 0);
         }},
        {"a drag from a row's end to the next row's start", {"aaaa bbbb cccc dddd"}, 10,
         [](TExMemo& m) {
             // The mouse positions are a pixel or two inside the cells' top left corners, so each
             // falls in the wanted cell. ssLeft tells the move that the button is held.
             const TRect a = m.CellRect(m.Lines()->LineLength(0), 0), b = m.CellRect(0, 1);
             SendMouse(&m, WM_LBUTTONDOWN, a.Left + 1, a.Top + 2);
             SendMouse(&m, WM_MOUSEMOVE, b.Left + 1, b.Top + 2, ssLeft);
             SendMouse(&m, WM_LBUTTONUP, b.Left + 1, b.Top + 2);
         }},
        {"a Shift+click from a row's end on the next row's start", {"aaaa bbbb cccc dddd"}, 10,
         [](TExMemo& m) {
             // The caret set here is the fixed end that the Shift+click extends from.
             m.SetCursor(m.Lines()->LineLength(0), 0);
             const TRect b = m.CellRect(0, 1);
             SendMouse(&m, WM_LBUTTONDOWN, b.Left + 1, b.Top + 2, ssShift);
             SendMouse(&m, WM_LBUTTONUP, b.Left + 1, b.Top + 2, ssShift);
         }},
        {"two columns past a line's end", {"abc", "def"}, 0,
         [](TExMemo& m) {
             // "abc" ends at column 3, so columns 3 to 5 hold no characters. The selection runs
             // backwards, from 5 to the caret at 3.
             m.SetCursor(3, 0);
             m.SetSelection(5, 0, 3, 0);
         }},
    };
}

}  // namespace

// Each way to select no text meets each command twice, in a new memo: run 0 has the caret alone
// and is the reference, run 1 keeps the selection. Text, caret, clipboard, undo and redo must then
// agree.
TEST_F(MemoTest, ASelectionOfNoTextIsNoSelectionForEveryCommand)
{
    for (const NoText& how : Selections()) {
        for (const Command& c : Commands()) {
            std::string result[2], undone[2], redone[2], clip[2];
            for (int withSel = 0; withSel < 2; ++withSel) {
                // The owner frees the memo at the end of each run, so no undo list or selection
                // passes from one run to the next.
                auto o = std::make_unique<TComponent>(nullptr);
                TExMemo& m = *new TExMemo(o.get());
                m.SetBounds(0, 0, 400, 200);
                m.HandleNeeded();
                m.SetHideSelection(false);
                if (how.margin) {
                    m.SetRightMargin(how.margin);
                    m.SetWordWrap(wwRightMargin);
                }
                m.Lines()->Clear();
                for (const std::string& l : how.text) m.Lines()->Add(l);
                // Without this the undo loop below would go on to take back the lines just added.
                m.ClearUndoList();
                m.SetCursor(0, 0);
                // A known text gives the paste commands something to insert and shows whether a
                // cut or copy replaced it.
                Clipboard()->SetAsText("clip");
                how.select(m);
                if (withSel == 0) {
                    // The same caret with nothing selected.
                    const int x = m.CurX(), y = m.CurY();
                    // The selection was made in this run too, so the caret is where run 1 has it;
                    // only then is the selection closed up on the caret.
                    m.SetSelection(x, y, x, y);
                } else {
                    EXPECT_FALSE(m.HasSelection()) << how.how;
                    EXPECT_FALSE(m.CanCopy()) << how.how;
                    EXPECT_EQ(m.SelLength(), 0) << how.how;
                }
                c.run(m);
                // A command may itself leave a selection, so its text is added to the result when
                // there is one.
                result[withSel] = Paragraphs(m) + " caret " + CaretText(m) + (m.HasSelection() ? " selected " + m.SelText() : "");
                clip[withSel] = Clipboard()->AsText();
                while (m.CanUndo()) m.Undo();
                undone[withSel] = Paragraphs(m);
                while (m.CanRedo()) m.Redo();
                redone[withSel] = Paragraphs(m);
            }
            // Run 1 is held against run 0, not against a fixed text, so a command needs no
            // expected result of its own.
            EXPECT_EQ(result[1], result[0]) << how.how << ", " << c.name;
            EXPECT_EQ(clip[1], clip[0]) << how.how << ", " << c.name;
            EXPECT_EQ(undone[1], undone[0]) << how.how << ", " << c.name;
            EXPECT_EQ(redone[1], redone[0]) << how.how << ", " << c.name;
        }
    }
}

TEST_F(MemoTest, ASelectionOfNoTextEnablesNoCutOrCopy)
{
    SetText({"aaaa bbbb cccc dddd"});
    memo->SetRightMargin(10);
    memo->SetWordWrap(wwRightMargin);
    memo->SetCursor(0, 0);
    Key(VK_DOWN);
    Key(VK_LEFT, ssShift);
    EXPECT_FALSE(memo->HasSelection());
    TExMemoCopy copy(owner.get());
    // The action's Enabled is worked out in UpdateTarget, so it is called again after the
    // selection changes below.
    copy.UpdateTarget(memo);
    EXPECT_FALSE(copy.Enabled());
    for (const TMemoMenuItem& item : memo->ContextMenuItems()) {
        if (item.Caption == "Copy" || item.Caption == "Cut" || item.Caption == "Delete") {
            EXPECT_FALSE(item.Enabled) << item.Caption;
        }
    }
    // The first Shift+Left only crossed the row boundary; this one passes the blank that ends the
    // row above, so one character is selected.
    Key(VK_LEFT, ssShift);
    EXPECT_TRUE(memo->HasSelection());
    EXPECT_EQ(memo->SelText(), " ");
    copy.UpdateTarget(memo);
    EXPECT_TRUE(copy.Enabled());
}

// Replace with a selection of no text replaces nothing: it searches, and finds nothing.
TEST_F(MemoTest, ReplaceWithASelectionOfNoTextOnlySearches)
{
    SetText({"aaaa bbbb cccc dddd"});
    memo->SetRightMargin(10);
    memo->SetWordWrap(wwRightMargin);
    TExMemoFindReplaceDialog dlg(owner.get());
    dlg.SetExMemo(memo);
    dlg.SetFindText("zzz");
    dlg.SetReplaceText("Q");
    // Opening the dialog clears the selection, so the dialog is opened first and the selection
    // made afterwards.
    dlg.Execute();
    memo->SetCursor(0, 0);
    Key(VK_DOWN);
    Key(VK_LEFT, ssShift);
    NoMessages msgs;
    static_cast<TReplaceDialog*>(dlg.Dialog())->Replace();
    EXPECT_EQ(Paragraphs(*memo), "aaaa bbbb cccc dddd");
    // The one message shows that Replace went on to search for "zzz"; with no undo step either,
    // nothing was replaced.
    EXPECT_EQ(msgs.shown.size(), 1u);
    EXPECT_FALSE(memo->CanUndo());
    // Replace all changes nothing and says nothing.
    memo->SetCursor(0, 0);
    Key(VK_DOWN);
    Key(VK_LEFT, ssShift);
    static_cast<TReplaceDialog*>(dlg.Dialog())->ReplaceAll();
    EXPECT_EQ(Paragraphs(*memo), "aaaa bbbb cccc dddd");
    // The count runs on from the Replace above, so 1 means that Replace all added no message.
    EXPECT_EQ(msgs.shown.size(), 1u);
    // A selection of text is replaced.
    dlg.Dialog()->SetFindText("bbbb");
    memo->SetCursor(0, 0);
    // StoredPos turns a column and line of the text into a row and column of the wrapped rows.
    // "bbbb" fills columns 5 to 8, so 9 is the end just past it.
    const TPoint a = memo->StoredPos(5, 0), b = memo->StoredPos(9, 0);
    memo->SetSelection(a.X, a.Y, b.X, b.Y);
    ASSERT_EQ(memo->SelText(), "bbbb");
    static_cast<TReplaceDialog*>(dlg.Dialog())->Replace();
    EXPECT_EQ(Paragraphs(*memo), "aaaa Q cccc dddd");
}

// Ctrl+Y and its undo give back exactly the lines there were.
TEST_F(MemoTest, UndoOfCtrlYGivesBackTheLinesThereWere)
{
    struct Case {
        std::vector<std::string> text;
        int line;
        std::string after, undone;
    };
    const Case cases[] = {
        {{"ab", ""}, 0, "", "ab|"},
        {{"", ""}, 0, "", "|"},
        {{"ab", "", ""}, 1, "ab|", "ab||"},
        {{"ab", "cd"}, 1, "ab", "ab|cd"},
        {{"ab"}, 0, "", "ab"},
        {{""}, 0, "", ""},
    };
    for (const Case& c : cases) {
        SetText(c.text);
        // (A caret past the line's end would pad it when undo puts it back.)
        memo->SetCursor(std::min(1, int(c.text[std::size_t(c.line)].size())), c.line);
        // Ctrl+Y comes as the character 25, the code of 'Y' (89) less 64.
        SendChar(memo, char(25));
        EXPECT_EQ(Text(), c.after) << c.undone << " line " << c.line;
        memo->Undo();
        EXPECT_EQ(Text(), c.undone) << "line " << c.line;
        memo->Redo();
        EXPECT_EQ(Text(), c.after) << c.undone << " line " << c.line;
        // The second undo checks that redo left a step that can be undone in full again.
        memo->Undo();
        EXPECT_EQ(Text(), c.undone) << "line " << c.line;
    }
}

// Enter, typing and their undo at the same places in the text give the same text with word
// wrap on (at several margins) and off.
TEST_F(MemoTest, EnterInBlanksGivesTheSameTextWrappedOrNot)
{
    struct Case {
        std::vector<std::string> text;
        int col, line;
        std::string typed, after;
    };
    const std::string ten(10, ' ');
    // Enter leaves no blanks at the end of the line above, and drops those right of the caret. The
    // new line is indented as far as the old one, but no further than the caret: 12 blanks and
    // "cd" split at column 5 give an empty line and 5 blanks with "cd".
    const Case cases[] = {
        {{"ab", ten}, 4, 1, "x", "ab||    x"},
        {{"ab", ten}, 10, 1, "", "ab||" + ten},
        {{"ab", "  " + ten + "cd"}, 5, 1, "", "ab||     cd"},
        {{"  ab cd ef", "x"}, 5, 0, "", "  ab|  cd ef|x"},
        {{ten + "ab"}, 3, 0, "y", "|   yab"},
    };
    for (const Case& c : cases) {
        // Margin 0 stands for no wrap. The other margins break the lines at different places,
        // while the expected text stays the same.
        for (int margin : {0, 4, 6, 7}) {
            SetText(c.text);
            memo->AutoIndent = true;
            memo->SetRightMargin(margin ? margin : 80);
            memo->SetWordWrap(margin ? wwRightMargin : wwNone);
            // The place is given in the text, so its row and column are worked out anew for each
            // margin.
            const TPoint r = memo->StoredPos(c.col, c.line);
            memo->SetCursor(r.X, r.Y);
            Key(VK_RETURN);
            for (char ch : c.typed) SendChar(memo, ch);
            EXPECT_EQ(Paragraphs(*memo), c.after) << "margin " << margin << " at " << c.col << "," << c.line;
            while (memo->CanUndo()) memo->Undo();
            std::string first;
            // The first line is told by its address, not by the joined string being empty, so an
            // empty first line would still be followed by its bar.
            for (const std::string& l : c.text) first += (first.empty() && &l == &c.text[0] ? "" : "|") + l;
            EXPECT_EQ(Paragraphs(*memo), first) << "undone, margin " << margin;
            while (memo->CanRedo()) memo->Redo();
            EXPECT_EQ(Paragraphs(*memo), c.after) << "redone, margin " << margin;
        }
    }
}

// The top line asked for stays in view: lines that all fit show from the first, and near the
// end the view keeps half a page of text but starts no lower than asked.
TEST_F(MemoTest, TopLineAskedForStaysInView)
{
    struct Case {
        int lines, asked, top;
    };
    std::vector<std::string> text;
    for (int i = 0; i < 100; ++i) text.push_back("line " + std::to_string(i));
    const int vis = memo->GetVisible(1);
    ASSERT_GT(vis, 4);
    // With 20 visible rows, a text of 20 lines or fewer starts at 0. Longer ones start at the
    // asked line or at lines less 10, whichever is smaller: 24 lines asked for 20 give 14, and 100
    // asked for 95 give 90.
    const Case cases[] = {
        {vis / 2, 0, 0},  // fewer lines than half a view
        {vis - 1, 0, 0},  // fewer lines than the view: all show
        {vis - 1, 3, 0},
        {vis - 1, vis - 2, 0},
        {vis, 2, 0},
        {vis + 1, 2, 2},
        {vis + 4, vis, std::min(vis, vis + 4 - vis / 2)},
        {100, 50, 50},
        {100, 95, 100 - vis / 2},
        {100, 100 - vis, 100 - vis},
        {100, -1, 0},
    };
    for (const Case& c : cases) {
        SetText(std::vector<std::string>(text.begin(), text.begin() + c.lines));
        memo->SetTopLine(c.asked);
        EXPECT_EQ(memo->TopLine(), c.top) << c.lines << " lines, asked " << c.asked;
        // A negative line is left out, as the top is then 0 and so greater than what was asked.
        if (c.asked >= 0) {
            EXPECT_LE(memo->TopLine(), c.asked);
        }
    }
}
