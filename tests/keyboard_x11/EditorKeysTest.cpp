// Keyboard input in real windows: the keys are sent through the X server (xdotool, XTest)
// to whatever window the server has given the keyboard, with and without a window manager.
// The property tree's pop-up editors, dialogs and the completion list must take them as
// soon as they open.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/ScopeGuard.h"
#include "base/StrUtils.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/system/Thread.h"
#include "platform/TestRig.h"
#include "CompletionMemo.h"
#include "EditorTree.h"
#include "support/XCases.h"
#include "support/XInput.h"
#include "widgets/memo/MemoFixture.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/edit/ExInputQuery.h"
#include "widgets/edit/ParamTree.h"
#include "widgets/edit/PopupEditors.h"
#include "widgets/memo/AutoCompletion.h"
#include "widgets/memo/Gutter.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoStrings.h"
#include "widgets/memo/MemoStyler.h"

using namespace platform;
using namespace xinput;

namespace {

// Run with and without a window manager (its name is the parameter's).
class Keyboard : public ::testing::Test, public WithOrWithoutWindowManager {
protected:
    void SetUp() override
    {
        StartWindowManager();
        if (HasFatalFailure()) return;
        EnsurePlatform();
        Application->ProcessMessages();  // the host learns what the manager supports
        base::SetDecimalSeparator('.');
        form = Construct<TForm>(Application);
        form->SetBounds(100, 100, 420, 300);
        form->SetCaption("keys");
    }
    void TearDown() override
    {
        form->Free();
        Application->ProcessMessages();
        StopWindowManager();
    }
    // Shows the form and waits until the server gives it the keyboard.
    void ShowForm()
    {
        form->Show();
        ASSERT_TRUE(Until([&] { return form->Active(); }));
    }
    // An editor on the form whose completion list offers "alert", "confirm" and "prompt".
    memo::TExMemo* CompletingMemo()
    {
        return AddCompletionMemo(form, 10, 10, 380, 200);
    }
    TForm* form = nullptr;
};

class TreeKeys : public Keyboard {
protected:
    void SetUp() override
    {
        Keyboard::SetUp();
        tree = new edit::TParamTree(form);
        tree->SetParent(form);
        tree->SetBounds(10, 10, 380, 240);
        const EditorNodes nodes = AddEditorNodes(tree);
        name = nodes.name;
        unit = nodes.unit;
        copies = nodes.copies;
        code = nodes.code;
        ShowForm();
    }
    // A real click on the middle of the node's anchor.
    void ClickAnchor(TTreeNode* node)
    {
        tree->SetSelected(node);
        tree->SetFocusIndex(0);
        TRect r;
        tree->GetParamRect("", r);
        ASSERT_TRUE(Click(tree->ClientToScreen(Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2))));
    }
    edit::TParamTree* tree = nullptr;
    TTreeNode *name = nullptr, *unit = nullptr, *copies = nullptr, *code = nullptr;
};

}  // namespace

TEST_P(TreeKeys, TheEditTakesTypingAndReturnCommits)
{
    ClickAnchor(name);
    ASSERT_TRUE(tree->PopupEdit()->Visible());
    ASSERT_TRUE(Keys({"ctrl+a"}));
    ASSERT_TRUE(Type("Barge1"));
    ASSERT_TRUE(Keys({"Return"}));
    EXPECT_TRUE(Until([&] { return !tree->PopupEdit()->Visible(); }));
    EXPECT_EQ(tree->GetNodeParameter(name, "name"), "Barge1");
    // The tree's window has the keyboard again.
    EXPECT_TRUE(Until([&] { return form->Active(); }));
}

TEST_P(TreeKeys, EscapeClosesTheEditWithNothingCommitted)
{
    ClickAnchor(name);
    ASSERT_TRUE(tree->PopupEdit()->Visible());
    ASSERT_TRUE(Type("zz"));  // over the value, which opens selected
    EXPECT_EQ(tree->PopupEdit()->Text(), "zz");
    ASSERT_TRUE(Keys({"Escape"}));
    EXPECT_TRUE(Until([&] { return !tree->PopupEdit()->Visible(); }));
    EXPECT_EQ(tree->GetNodeParameter(name, "name"), "Box");
    EXPECT_TRUE(Until([&] { return form->Active(); }));
}

TEST_P(TreeKeys, TheListTakesItsArrowsAndTheSpinItsUpAndDown)
{
    struct Case {
        const char* name;
        TTreeNode* node;
        TWinControl* editor;
        const char* href;
        std::vector<std::string> keys;
        std::string value;
    } cases[] = {
        {"list down", unit, tree->PopupList(), "u", {"Down", "Down", "Return"}, "ft"},
        {"list up", unit, tree->PopupList(), "u", {"Up", "Return"}, "mm"},
        {"spin up", copies, tree->PopupSpin(), "n", {"Up", "Up", "Up", "Return"}, "7"},
        {"spin down", copies, tree->PopupSpin(), "n", {"Down", "Return"}, "6"},
        {"mask", code, tree->PopupMask(), "c", {"Home", "5", "6", "Return"}, "56-34"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickAnchor(c.node);
        ASSERT_TRUE(Until([&] { return c.editor->Visible(); }));
        ASSERT_TRUE(Keys(c.keys));
        EXPECT_TRUE(Until([&] { return !c.editor->Visible(); }));
        EXPECT_EQ(tree->GetNodeParameter(c.node, c.href), c.value);
        ASSERT_TRUE(Until([&] { return form->Active(); }));
    }
}

INSTANTIATE_TEST_SUITE_P(X, TreeKeys, ::testing::Bool(), WithOrWithout);

// A dialog takes the keys at once: its active control (or its first tab stop) has the
// focus when it shows; Return presses the default button and Esc the cancel button.
TEST_P(Keyboard, AModalDialogTakesTheKeysAtOnce)
{
    ShowForm();
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        bool ok;
        std::string value;
    } cases[] = {
        {"typed and Return", {"ctrl+a", "4", "2", "Return"}, true, "42"},
        {"Escape", {"ctrl+a", "7", "Escape"}, false, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The query box of the edits, with its edit chosen before it shows.
        std::string value = "5";
        // The keys come from the dialog's loop once it shows with the focus on its field.
        TTimer start(nullptr);
        start.SetInterval(50);
        start.SetOnTimer([&](TObject*) {
            start.SetEnabled(false);
            EXPECT_TRUE(Until([&] {
                for (int i = 0; i < Screen->FormCount(); ++i)
                    if (Screen->Forms(i)->Caption() == "Query" && TakesKeys(Screen->Forms(i))) return true;
                return false;
            }));
            EXPECT_TRUE(Keys(c.keys));
        });
        // A dialog that never gets the keys is closed after a while.
        TTimer stop(nullptr);
        stop.SetInterval(5000);
        stop.SetOnTimer([&](TObject*) {
            for (int i = 0; i < Screen->FormCount(); ++i)
                if (Screen->Forms(i)->Caption() == "Query") Screen->Forms(i)->Close();
        });
        const bool ok = edit::ExInputQuery(edit::etString, nullptr, "Query", "Value:", value);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(value, c.value);
    }
}

TEST_P(Keyboard, APlainDialogFocusesItsFirstTabStop)
{
    ShowForm();
    TForm* dialog = Construct<TForm>(Application);
    dialog->SetBorderStyle(bsDialog);
    dialog->SetBounds(150, 150, 300, 140);
    auto* label = new TLabel(dialog);
    label->SetParent(dialog);
    label->SetCaption("Name:");
    auto* edit = new TEdit(dialog);
    edit->SetParent(dialog);
    edit->SetBounds(10, 30, 200, 22);
    auto* ok = new TButton(dialog);
    ok->SetParent(dialog);
    ok->SetCaption("OK");
    ok->SetDefault(true);
    ok->ModalResult = mrOk;
    ok->SetBounds(10, 80, 80, 26);
    const base::ScopeExit freeDialog([&] { dialog->Free(); });
    // The user types once the dialog has the keyboard, from its loop, and closes it.
    TTimer user(nullptr);
    user.SetInterval(50);
    user.SetOnTimer([&](TObject*) {
        user.SetEnabled(false);
        EXPECT_TRUE(Until([&] { return TakesKeys(dialog) && edit->Focused(); }));
        EXPECT_TRUE(Type("hull"));
        EXPECT_TRUE(Until([&] { return edit->Text() == "hull"; })) << edit->Text();
        dialog->Close();
    });
    user.SetEnabled(true);
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_EQ(edit->Text(), "hull");
}

TEST_P(Keyboard, TheCompletionListTakesItsArrowsAndReturn)
{
    memo::TExMemo* m = CompletingMemo();
    ShowForm();
    m->SetFocus();
    ASSERT_TRUE(Keys({"ctrl+space"}));
    ASSERT_TRUE(Until([&] { return m->CompletionVisible(); }));
    ASSERT_TRUE(Keys({"Down", "Down", "Return"}));
    EXPECT_TRUE(Until([&] { return !m->CompletionVisible(); }));
    ASSERT_EQ(m->Lines()->Count(), 1);
    EXPECT_EQ(m->Lines()->Get(0), "prompt");
    // The editor has the keyboard again.
    ASSERT_TRUE(Type("X"));
    EXPECT_EQ(m->Lines()->Get(0), "promptX");
}



// In a modal dialog the completion list is the editor's own pop-up, not a window the
// dialog blocks: it takes its arrows and Return, and the editor has the keyboard after.
TEST_P(Keyboard, TheCompletionListWorksInAModalDialog)
{
    ShowForm();
    TForm* dialog = Construct<TForm>(Application);
    dialog->SetBorderStyle(bsDialog);
    dialog->SetBounds(150, 150, 320, 160);
    memo::TExMemo* m = AddCompletionMemo(dialog, 10, 10, 290, 100);
    const base::ScopeExit freeDialog([&] { dialog->Free(); });
    TTimer user(nullptr);
    user.SetInterval(50);
    user.SetOnTimer([&](TObject*) {
        user.SetEnabled(false);
        EXPECT_TRUE(Until([&] { return TakesKeys(dialog) && m->Focused(); }));
        EXPECT_TRUE(Keys({"ctrl+space"}));
        EXPECT_TRUE(Until([&] { return m->CompletionVisible(); }));
        EXPECT_TRUE(Keys({"Down", "Down", "Return"}));
        EXPECT_TRUE(Until([&] { return !m->CompletionVisible(); }));
        EXPECT_TRUE(Until([&] { return m->Lines()->Count() == 1 && m->Lines()->Get(0) == "prompt"; }))
            << m->Lines()->Text();
        EXPECT_TRUE(Until([&] { return TakesKeys(dialog); }));
        EXPECT_TRUE(Type("X"));
        EXPECT_TRUE(Until([&] { return m->Lines()->Get(0) == "promptX"; })) << m->Lines()->Text();
        dialog->Close();
    });
    user.SetEnabled(true);
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
}

// Ctrl+Space through the server brings no blank with it: the list that it opened, closed by
// Esc or by Tab, leaves the next blank typed to the text. Tab closes the list without
// taking an entry.
TEST_P(Keyboard, TheCompletionListClosesWithEscOrTabAndTheNextBlankIsTyped)
{
    memo::TExMemo* m = CompletingMemo();
    ShowForm();
    m->SetFocus();
    std::string text;
    for (const char* close : {"Escape", "Tab"}) {
        SCOPED_TRACE(close);
        ASSERT_TRUE(Type("w "));  // the list offers every entry after a blank
        text += "w ";
        ASSERT_TRUE(Until([&] { return m->Lines()->Count() == 1 && m->Lines()->Get(0) == text; }));
        ASSERT_TRUE(Keys({"ctrl+space"}));
        ASSERT_TRUE(Until([&] { return m->CompletionVisible(); }));
        ASSERT_TRUE(Keys({close}));
        EXPECT_TRUE(Until([&] { return !m->CompletionVisible(); }));
        EXPECT_EQ(m->Lines()->Get(0), text);
        ASSERT_TRUE(Type(" y"));
        text += " y";
        EXPECT_TRUE(Until([&] { return m->Lines()->Get(0) == text; }));
        EXPECT_EQ(m->Lines()->Get(0), text);
        text = m->Lines()->Get(0);
    }
}

// A click back in the editor, or on another window of the program, closes the completion
// list as Esc does: the text stays as it was and the cancel is told.
TEST_P(Keyboard, TheCompletionListClosesWhenLeftOrDeactivated)
{
    memo::TExMemo* m = CompletingMemo();
    int cancels = 0;
    m->OnCancelAutoCompletion = [&](TObject*) { ++cancels; };
    TForm* other = Construct<TForm>(Application);
    const base::ScopeExit freeOther([&] { other->Free(); });  // also when a check stops the case
    other->SetBounds(600, 100, 200, 150);
    other->SetCaption("other");
    other->Show();
    ShowForm();
    m->SetFocus();
    ASSERT_TRUE(Until([&] { return m->Focused() && TakesKeys(GetParentForm(m)); }));
    ASSERT_TRUE(Type("a"));  // the list offers "alert" for the word at the caret
    ASSERT_TRUE(Until([&] { return m->Lines()->Count() == 1 && m->Lines()->Get(0) == "a"; }));
    // On the text (a click past the end of a line fills the line up to the caret).
    const int gutter = m->Gutter()->Visible() ? m->Gutter()->GutterWidth() : 0;
    const TPoint inEditor = m->ClientToScreen(Point(gutter + m->CharWidth(), m->CharHeight() / 2));
    const TPoint inOther = other->ClientToScreen(Point(100, 75));
    for (const TPoint& at : {inEditor, inOther}) {
        SCOPED_TRACE(at.X == inEditor.X ? "click in the editor" : "click on another window");
        ASSERT_TRUE(Until([&] { return form->Active(); }));
        m->SetFocus();
        const int before = cancels;
        ASSERT_TRUE(Keys({"ctrl+space"}));
        ASSERT_TRUE(Until([&] { return m->CompletionVisible(); }));
        ASSERT_TRUE(Click(at));
        EXPECT_TRUE(Until([&] { return !m->CompletionVisible(); }));
        EXPECT_EQ(cancels, before + 1);
        EXPECT_EQ(m->Lines()->Get(0), "a");
        if (at.X == inOther.X) {
            ASSERT_TRUE(Click(inEditor));
        }
    }
}

// Delete in a wrapped paragraph lets a word move up a piece; Alt+Backspace puts the letter
// back where it was and Alt+Shift+Backspace takes it out again, as real keys.
TEST_P(Keyboard, UndoOfADeleteInAWrappedParagraphPutsTheLetterBack)
{
    auto* m = new memo::TExMemo(form);
    m->SetParent(form);
    m->SetBounds(10, 10, 380, 200);
    m->SetRightMargin(20);
    m->SetWordWrap(memo::wwRightMargin);
    const std::string line = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii";
    m->Lines()->Add(line);
    ShowForm();
    m->SetFocus();
    ASSERT_TRUE(Until([&] { return m->Focused(); }));
    ASSERT_GT(m->Lines()->Count(), 2);
    m->SetCursor(2, 1);
    std::string deleted = line;
    deleted.erase(std::size_t(m->Lines()->LineLength(0) + 2), 1);
    auto text = [m] {
        std::string s;
        for (int i = 0; i < m->Lines()->Count(); ++i) s += m->Lines()->Get(i);
        return s;
    };
    ASSERT_TRUE(Keys({"Delete"}));
    ASSERT_TRUE(Until([&] { return text() == deleted; }));
    ASSERT_TRUE(Keys({"alt+BackSpace"}));
    EXPECT_TRUE(Until([&] { return text() == line; })) << text();
    ASSERT_TRUE(Keys({"alt+shift+BackSpace"}));
    EXPECT_TRUE(Until([&] { return text() == deleted; })) << text();
}

// A selection deleted and a letter typed on the next line, by real keys, in an editor that
// wraps at its width; then the window is made narrower through the server, so the editor
// wraps again: undo and redo still give back each text exactly, line by line.
TEST_P(Keyboard, UndoAndRedoHoldAcrossAResizeOfAWrappedEditor)
{
    auto* m = new memo::TExMemo(form);
    m->SetParent(form);
    m->SetAlign(alClient);
    m->SetWordWrap(memo::wwClientWidth);
    const std::vector<std::string> text = {"v n lrybmdv kph reym ", "qw lufsa"};
    m->Lines()->Clear();
    for (const auto& line : text) m->Lines()->Add(line);
    auto paragraphs = [m] { return memotest::Unwrapped(*m); };
    ShowForm();
    m->SetFocus();
    ASSERT_TRUE(Until([&] { return m->Focused(); }));
    // "ym" selected, then Delete.
    const TPoint a = m->StoredPos(18, 0), b = m->StoredPos(20, 0);
    m->SetSelection(a.X, a.Y, b.X, b.Y);
    ASSERT_TRUE(Keys({"Delete"}));
    ASSERT_TRUE(Until([&] { return paragraphs()[0].rfind("v n lrybmdv kph re", 0) == 0 && paragraphs()[0].size() <= 19; }))
        << "[" << paragraphs()[0] << "] " << m->SelText();
    const TPoint at = m->StoredPos(3, 1);
    m->SetCursor(at.X, at.Y);
    ASSERT_TRUE(Type("B"));
    ASSERT_TRUE(Until([&] { return paragraphs().size() == 2 && paragraphs()[1] == "qw Blufsa"; }));
    const std::vector<std::string> edited = paragraphs();
    // The window made narrow: the editor's rows are cut again.
    const int rowsBefore = m->Lines()->Count();
    const std::string id = WindowIdOf("keys");
    ASSERT_FALSE(id.empty());
    const int narrow = form->Width() - (m->GetVisible(0) - 12) * m->CharWidth();  // twelve columns shown
    ASSERT_TRUE(XdoSynced({"windowsize", id, std::to_string(narrow), "300"}));
    ASSERT_TRUE(Until([&] { return m->Lines()->Count() > rowsBefore; })) << m->Lines()->Count() << " " << m->GetVisible(0);
    ASSERT_EQ(paragraphs(), edited);
    ASSERT_TRUE(Keys({"alt+BackSpace", "alt+BackSpace"}));
    EXPECT_TRUE(Until([&] { return paragraphs() == text; })) << paragraphs()[0] << "|" << paragraphs().back();
    ASSERT_TRUE(Keys({"alt+shift+BackSpace", "alt+shift+BackSpace"}));
    EXPECT_TRUE(Until([&] { return paragraphs() == edited; })) << paragraphs()[0] << "|" << paragraphs().back();
}

// A hundred characters near the end of a 16 MB line dragged with the mouse, through the
// server, fifty columns to the left: the text moves exactly; undo puts it back and redo
// moves it again, by real keys.
TEST_P(Keyboard, TextDraggedWithTheMouseInALongLineMovesExactly)
{
    form->SetBounds(100, 100, 820, 300);
    auto* m = new memo::TExMemo(form);
    m->SetParent(form);
    m->SetBounds(10, 10, 780, 200);
    std::string line;
    line.reserve(16u << 20);
    while (line.size() < (16u << 20)) line += "abcd ";
    m->Lines()->Clear();
    m->Lines()->Add(line);
    ShowForm();
    m->SetFocus();
    ASSERT_TRUE(Until([&] { return m->Focused(); }));
    const int from = int(line.size()) - 150, to = from - 50;
    m->SetSelection(from, 0, from + 100, 0);
    m->SetLeftCol(to - 10);
    ASSERT_TRUE(Until([&] { return m->LeftCol() == to - 10; }));
    ASSERT_GT(m->GetVisible(0), 80);
    auto screenAt = [&](int col) {
        const TRect r = m->CellRect(col - m->LeftCol(), 0);
        return m->ClientToScreen(Point(r.Left + 1, (r.Top + r.Bottom) / 2));
    };
    const TPoint press = screenAt(from + 10), drop = screenAt(to + 10);
    const TPoint mid{(press.X + drop.X) / 2, press.Y};
    WaitForTheWindowAt(press);
    ASSERT_TRUE(XdoSynced({"mousemove", std::to_string(press.X), std::to_string(press.Y), "mousedown", "1"}));
    ASSERT_TRUE(XdoSynced({"mousemove", std::to_string(mid.X), std::to_string(mid.Y)}));
    ASSERT_TRUE(XdoSynced({"mousemove", std::to_string(drop.X), std::to_string(drop.Y)}));
    ASSERT_TRUE(XdoSynced({"mouseup", "1"}));
    std::string moved = line;
    const std::string piece = moved.substr(std::size_t(from), 100);
    moved.erase(std::size_t(from), 100);
    moved.insert(std::size_t(to), piece);
    auto whole = [m] { return m->Lines()->Count() == 1 ? m->Lines()->Get(0) : std::string(); };
    EXPECT_TRUE(Until([&] { return whole() == moved; })) << m->Lines()->Count();
    // The move is a delete and an insertion: two steps back, two again.
    ASSERT_TRUE(Keys({"alt+BackSpace", "alt+BackSpace"}));
    EXPECT_TRUE(Until([&] { return whole() == line; }));
    ASSERT_TRUE(Keys({"alt+shift+BackSpace", "alt+shift+BackSpace"}));
    EXPECT_TRUE(Until([&] { return whole() == moved; }));
}

INSTANTIATE_TEST_SUITE_P(X, Keyboard, ::testing::Bool(), WithOrWithout);
