// Keys typed ahead through the X server while the program is busy (a timer that blocks
// for a while, again and again) reach the editor in the order typed: typing onto a grid
// cell opens its editor with the first key and the others follow it, in the grid's text
// editor and editor controls, in a grid set up as the program's offsets table, and in the
// property tree's pop-up edit opened with Return.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <xcb/xcb.h>

#include "base/StrUtils.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WindowActivation.h"
#include "platform/system/Thread.h"
#include "platform/TestRig.h"
#include "EditorTree.h"
#include "support/XCases.h"
#include "support/XInput.h"
#include "widgets/edit/ParamTree.h"
#include "widgets/edit/PopupEditors.h"
#include "widgets/grid/ExGrid.h"

using namespace platform;
using namespace xinput;

namespace {

class TypeAhead : public ::testing::Test, public WithOrWithoutWindowManager {
protected:
    void SetUp() override
    {
        form = StartWithForm(460, 300, "type ahead");
        if (!form) return;
        // The program busy: the loop is held for `block` milliseconds, again 40 ms after.
        busy = std::make_unique<TTimer>(nullptr);
        busy->SetEnabled(false);
        busy->SetOnTimer([this](TObject*) { Block(); });
    }
    void TearDown() override
    {
        if (busy) busy->SetEnabled(false);
        if (form) form->Free();
        Application->ProcessMessages();
        StopWindowManager();
    }
    void ShowForm() { ShowActive(form); }
    // A grid of 4 x 9 cells with a fixed row and column, editing on.
    grid::TExStringGrid* AddGrid()
    {
        auto* g = new grid::TExStringGrid(form);
        g->SetParent(form);
        g->SetBounds(10, 10, 440, 280);
        g->SetColCount(4);
        g->SetRowCount(9);
        g->SetFixedCols(1);
        g->SetFixedRows(1);
        g->SetDefaultColWidth(100);
        g->SetOptions(g->Options() | goEditing);
        return g;
    }
    void Block() { std::this_thread::sleep_for(std::chrono::milliseconds(block)); }
    // A tree with the keyboard in the shown form, and a pop-up editor of it shown over the
    // form as the server shows it; the form's and the pop-up's window ids.
    struct TreeAndPopup {
        edit::TParamTree* tree = nullptr;
        edit::TPopupEdit* popup = nullptr;
        std::string formId, popupId;
    };
    void ShowTreeAndPopup(TreeAndPopup& t)
    {
        t.tree = new edit::TParamTree(form);
        t.tree->SetParent(form);
        t.tree->SetBounds(10, 10, 380, 240);
        ShowForm();
        t.tree->SetFocus();
        t.formId = WindowIdOf("type ahead");
        ASSERT_TRUE(Until([&] { return form->Active() && t.tree->Focused() && OtherProgram::FocusWindow() == t.formId; }));
        t.popup = new edit::TPopupEdit(form);
        t.popup->SetText("pop-up");
        t.popup->Link.Tree = t.tree;
        edit::PlacePopup(t.popup, form->Left() + 40, form->Top() + 60, 120, form->Top() + 60);
        t.popup->Show();
        const TPoint at = t.popup->ClientToScreen(Point(20, 5));
        ASSERT_TRUE(Until([&] { return ServerShowsTheProgramAt(at); }));
        // Under a window manager the pop-up's own window may be viewable a moment after that.
        ASSERT_TRUE(Until([&] { return !(t.popupId = WindowIdOf("pop-up")).empty(); }));
    }
    // The keys sent `delay` ms apart while the program is busy, from the first key on.
    void TypeBusy(const std::vector<std::string>& keys, int delay)
    {
        std::vector<std::string> args{"xdotool", "key", "--delay", std::to_string(delay)};
        args.insert(args.end(), keys.begin(), keys.end());
        const pid_t pid = Spawn(args);
        ASSERT_GT(pid, 0);
        Block();
        busy->SetInterval(UINT(block + 40));
        busy->SetEnabled(true);
        const bool sent = Pump([] { return true; }, pid);
        busy->SetEnabled(false);
        ASSERT_TRUE(sent);
        ASSERT_TRUE(SyncWithServer());
    }
    // The text as xdotool key names, one per character.
    static std::vector<std::string> KeyNames(const std::string& text)
    {
        std::vector<std::string> keys;
        for (char ch : text) keys.push_back(ch == '.' ? "period" : std::string(1, ch));
        return keys;
    }
    // Each case types onto another cell, so most edits come after an editor was shown.
    struct Pace {
        int delay, block;
    };
    static constexpr Pace kPaces[] = {{10, 60}, {40, 60}, {10, 150}, {40, 150}};
    TForm* form = nullptr;
    std::unique_ptr<TTimer> busy;
    int block = 60;
};

}  // namespace

TEST_P(TypeAhead, KeysTypedOntoAGridCellArriveInOrderInEveryEditor)
{
    grid::TExStringGrid* g = AddGrid();
    g->GridCombo();
    g->OnGetEditorType = [](TObject*, int c, int, grid::TEditorType& t) {
        const grid::TEditorType kinds[] = {grid::edNormal, grid::edNormal, grid::edComboEdit, grid::edEditBtn};
        t = kinds[c];
    };
    ShowForm();
    g->SetFocus();
    ASSERT_TRUE(Until([&] { return g->Focused(); }));
    int row = 1;
    for (int col = 1; col <= 3; ++col)
        for (const Pace& p : kPaces) {
            SCOPED_TRACE("column " + std::to_string(col) + ", keys " + std::to_string(p.delay) + " ms apart, busy " +
                         std::to_string(p.block) + " ms");
            block = p.block;
            g->SetCol(col);
            g->SetRow(row);
            std::vector<std::string> keys = KeyNames("abcd");
            keys.push_back("Return");
            TypeBusy(keys, p.delay);
            EXPECT_TRUE(Until([&] { return !g->EditActive() && !g->EditorMode() && !g->Cells(col, row).empty(); }));
            EXPECT_EQ(g->Cells(col, row), "abcd");
            row = row % 8 + 1;
            if (HasFailure()) return;
        }
}

// The offsets table: the text editor only, numbers judged by the cell check.
TEST_P(TypeAhead, KeysTypedIntoTheOffsetsTableArriveInOrder)
{
    grid::TExStringGrid* g = AddGrid();
    std::vector<std::string> judged;
    g->OnCellValidate = [&](TObject*, int, int, std::string& v, bool&) { judged.push_back(v); };
    ShowForm();
    g->SetFocus();
    ASSERT_TRUE(Until([&] { return g->Focused(); }));
    int row = 1;
    for (const Pace& p : kPaces) {
        SCOPED_TRACE("keys " + std::to_string(p.delay) + " ms apart, busy " + std::to_string(p.block) + " ms");
        block = p.block;
        g->SetCol(2);
        g->SetRow(row);
        std::vector<std::string> keys = KeyNames("12.375");
        keys.push_back("Return");
        TypeBusy(keys, p.delay);
        EXPECT_TRUE(Until([&] { return !g->EditorMode() && !g->Cells(2, row).empty(); }));
        EXPECT_EQ(g->Cells(2, row), "12.375");
        ++row;
    }
    EXPECT_EQ(judged, std::vector<std::string>(4, "12.375"));
}

TEST_P(TypeAhead, KeysTypedAfterReturnOpensTheTreesEditArriveInOrder)
{
    auto* tree = new edit::TParamTree(form);
    tree->SetParent(form);
    tree->SetBounds(10, 10, 380, 240);
    const EditorNodes nodes = AddEditorNodes(tree);
    ShowForm();
    tree->SetFocus();
    ASSERT_TRUE(Until([&] { return tree->Focused(); }));
    int n = 0;
    for (const Pace& p : kPaces) {
        SCOPED_TRACE("keys " + std::to_string(p.delay) + " ms apart, busy " + std::to_string(p.block) + " ms");
        block = p.block;
        tree->SetSelected(nodes.name);
        tree->SetFocusIndex(0);
        const std::string text = std::string("abc") + "vwxyz"[n++ % 5];  // another value each time
        std::vector<std::string> keys{"Return"};
        for (const std::string& k : KeyNames(text)) keys.push_back(k);
        keys.push_back("Return");
        TypeBusy(keys, p.delay);
        EXPECT_TRUE(Until([&] { return !tree->PopupEdit()->Visible() && tree->GetNodeParameter(nodes.name, "name") == text; }));
        EXPECT_EQ(tree->GetNodeParameter(nodes.name, "name"), text);
        ASSERT_TRUE(Until([&] { return form->Active() && tree->Focused(); }))
            << "active " << form->Active() << ", focused "
            << (FindFocusedControl() ? FindFocusedControl()->ClassName() : "none") << ", editor shown "
            << tree->PopupEdit()->Visible() << ", keyboard on " << OtherProgram::FocusWindow() << ", form "
            << WindowIdOf("type ahead");
    }
}

// On a busy machine the server may give a pop-up editor the keyboard while the program still
// has the tree's window as the one with it (the pop-up's focus-in is not read yet), and the
// editor then closes: the tree's window takes the keyboard back before the editor hides, so
// that the keyboard does not go back to the root with it. The program's loop does not run
// between the steps here, which holds the program's view behind the server's.
TEST_P(TypeAhead, APopupClosingBeforeTheProgramHeardItHadTheKeyboardLeavesItToTheTree)
{
    // With a window manager the server's keyboard moves only once the manager acts.
    if (GetParam()) GTEST_SKIP() << "the server's keyboard moves at once only without a window manager";
    TreeAndPopup t;
    ASSERT_NO_FATAL_FAILURE(ShowTreeAndPopup(t));
    auto* tree = t.tree;
    auto* popup = t.popup;
    const std::string& formId = t.formId;
    // Shown, and the program has read that it is.
    ASSERT_TRUE(SyncWithServer());
    ASSERT_TRUE(Until([&] { return form->Active() && OtherProgram::FocusWindow() == formId; }));
    const std::string& popupId = t.popupId;
    // The server gives the pop-up the keyboard; the program hears nothing of it yet.
    ActivateWindowOf(popup);
    ASSERT_EQ(OtherProgram::FocusWindow(), popupId);
    ASSERT_TRUE(form->Active());
    // The editor closes as it does on Return: the focus back to the tree, the editor hidden.
    tree->SetFocus();
    popup->Hide();
    EXPECT_EQ(OtherProgram::FocusWindow(), formId) << "the keyboard went with the pop-up";
    EXPECT_TRUE(Until([&] { return form->Active() && tree->Focused() && OtherProgram::FocusWindow() == formId; }))
        << "keyboard on " << OtherProgram::FocusWindow() << ", form " << formId;
}


// On a busy machine the activation a pop-up editor asked for can come back to the program
// after the editor has closed, while the server's keyboard stayed on the form: the form stays
// the active window, with the tree focused.
TEST_P(TypeAhead, AnActivationComingBackAfterThePopupClosedLeavesTheFormActive)
{
    TreeAndPopup t;
    ASSERT_NO_FATAL_FAILURE(ShowTreeAndPopup(t));
    auto* tree = t.tree;
    auto* popup = t.popup;
    const std::string& formId = t.formId;
    const std::string& popupId = t.popupId;
    tree->SetFocus();
    popup->Hide();
    ASSERT_TRUE(Until([&] { return form->Active() && tree->Focused() && OtherProgram::FocusWindow() == formId; }));
    // The activation message about the pop-up, as it comes back late.
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    const char name[] = "_NET_ACTIVE_WINDOW";
    auto* atom = xcb_intern_atom_reply(other, xcb_intern_atom(other, 0, sizeof name - 1, name), nullptr);
    ASSERT_NE(atom, nullptr);
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = xcb_window_t(std::stoul(popupId));
    m.type = atom->atom;
    m.data.data32[0] = 1;  // a program asking for its own window
    std::free(atom);
    xcb_send_event(other, 0, m.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    xcb_disconnect(other);
    ASSERT_TRUE(SyncWithServer());
    EXPECT_TRUE(form->Active());
    EXPECT_TRUE(tree->Focused());
    EXPECT_EQ(OtherProgram::FocusWindow(), formId);
}

// A spin editor and a combo that completes from its items: the keys typed ahead onto their
// cells arrive in order, and the completion follows the letters as typed.
TEST_P(TypeAhead, KeysTypedOntoASpinAndACompletingComboArriveInOrder)
{
    grid::TExStringGrid* g = AddGrid();
    g->Lookup = true;
    for (const char* item : {"alpine", "beta"}) g->AddComboString(item);
    g->OnGetEditorType = [](TObject*, int c, int, grid::TEditorType& t) {
        t = c == 1 ? grid::edSpinEdit : c == 2 ? grid::edComboEdit : grid::edNormal;
    };
    int judged = 0;
    g->OnCellValidate = [&](TObject*, int, int, std::string&, bool&) { ++judged; };
    ShowForm();
    g->SetFocus();
    ASSERT_TRUE(Until([&] { return g->Focused(); }));
    int row = 1;
    for (const Pace& p : kPaces)
        for (int col : {1, 2}) {
            SCOPED_TRACE("column " + std::to_string(col) + ", keys " + std::to_string(p.delay) + " ms apart, busy " +
                         std::to_string(p.block) + " ms");
            block = p.block;
            g->SetCol(col);
            g->SetRow(row);
            std::vector<std::string> keys = KeyNames(col == 1 ? "12" : "al");
            keys.push_back("Return");
            TypeBusy(keys, p.delay);
            const std::string want = col == 1 ? "12" : "alpine";
            EXPECT_TRUE(Until([&] { return !g->EditActive() && g->Cells(col, row) == want; }));
            EXPECT_EQ(g->Cells(col, row), want);
            row = row % 8 + 1;
            if (HasFailure()) return;
        }
    EXPECT_EQ(judged, 8);
}

// Typing, another program takes the keyboard, it comes back, typing goes on: the editor
// closed on the focus loss judged what was typed once, and no key was lost or reordered.
TEST_P(TypeAhead, KeysTypedAroundAnotherProgramTakingTheKeyboardArriveInOrder)
{
    OtherProgram program;
    grid::TExStringGrid* g = AddGrid();
    g->OnGetEditorType = [](TObject*, int c, int, grid::TEditorType& t) {
        t = c == 2 ? grid::edSpinEdit : grid::edNormal;
    };
    std::vector<std::string> judged;
    g->OnCellValidate = [&](TObject*, int, int, std::string& v, bool&) { judged.push_back(v); };
    ShowForm();
    g->SetFocus();
    ASSERT_TRUE(Until([&] { return g->Focused(); }));
    block = 150;
    // The text editor goes on after its value (F2, End); the spin takes a new value typed over.
    struct Then {
        int col;
        std::vector<std::string> keys;
        const char* want;
    };
    const Then thens[] = {{1, {"F2", "End", "3", "4", "Return"}, "1234"}, {2, {"3", "4", "Return"}, "34"}};
    for (const Then& then : thens) {
        const int col = then.col;
        SCOPED_TRACE("column " + std::to_string(col));
        judged.clear();
        g->SetCol(col);
        g->SetRow(col);
        TypeBusy(KeyNames("12"), 40);
        ASSERT_TRUE(Until([&] {
            auto* ed = dynamic_cast<TCustomEdit*>(FindFocusedControl());
            return ed && ed != static_cast<TWinControl*>(g) && ed->Text() == "12";
        }));
        ASSERT_TRUE(program.TakeKeyboard(GetParam()));
        EXPECT_TRUE(Until([&] { return !g->EditActive() && !g->EditorMode(); }));
        EXPECT_EQ(judged, std::vector<std::string>{"12"});
        EXPECT_EQ(g->Cells(col, col), "12");
        // Back with a click on another cell; the keys go on on the same cell.
        const TRect other = g->CellRect(3, 8);
        ASSERT_TRUE(Click(g->ClientToScreen(Point((other.Left + other.Right) / 2, (other.Top + other.Bottom) / 2))));
        ASSERT_TRUE(Until([&] { return form->Active() && g->Focused() && g->Row() == 8; }));
        g->SetCol(col);
        g->SetRow(col);
        TypeBusy(then.keys, 40);
        EXPECT_TRUE(Until([&] { return !g->EditActive() && !g->EditorMode() && g->Cells(col, col) == then.want; }));
        EXPECT_EQ(g->Cells(col, col), then.want);
        EXPECT_EQ(judged, (std::vector<std::string>{"12", then.want}));
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(X, TypeAhead, ::testing::Bool(), WithOrWithout);
