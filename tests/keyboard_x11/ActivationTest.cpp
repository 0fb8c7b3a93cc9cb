// The program losing and regaining the activation, windows that close while they have the
// keyboard, and menus opened from the keys, through real clicks and keys on the X server,
// with and without a window manager. "Another program" is an xmessage window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include "base/ScopeGuard.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Mask.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/TreeView.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/system/Thread.h"
#include "platform/TestRig.h"
#include "CompletionMemo.h"
#include "EditorTree.h"
#include "support/XCases.h"
#include "support/XInput.h"
#include "ServerGrabs.h"
#include "widgets/edit/EditList.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/edit/ExMaskEdit.h"
#include "widgets/edit/MoneyEdit.h"
#include "widgets/edit/ParamTree.h"
#include "widgets/edit/PopupEditors.h"
#include "widgets/memo/AutoCompletion.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoStrings.h"
#include "widgets/memo/MemoStyler.h"

using namespace platform;
using namespace xinput;

namespace {

class Activation : public FormCase {
protected:
    Activation() : FormCase("activation", Rect(100, 100, 560, 440)) {}
    void SetUp() override
    {
        FormCase::SetUp();
        if (HasFatalFailure()) return;
        base::SetDecimalSeparator('.');
        boxes = 0;
        SetMessageBoxHook([this](const TMessageBoxRequest&) {
            ++boxes;
            return int(mrOk);
        });
    }
    void TearDown() override
    {
        CloseMenus();
        SetMessageBoxHook({});
        FormCase::TearDown();
    }
    template <class T> T* Add(int l, int t, int w, int h)
    {
        auto* c = new T(form);
        c->SetParent(form);
        c->SetBounds(l, t, w, h);
        return c;
    }
    TMenuItem* Item(TMenuItem* parent, const std::string& caption, bool enabled = true)
    {
        auto* item = new TMenuItem(form);
        item->SetCaption(caption);
        item->SetEnabled(enabled);
        item->OnClick = [this, caption](TObject*) { chosen.push_back(caption); };
        parent->Add(item);
        return item;
    }
    // "&File" (a disabled first item, then "&New" and "&Open") and "&Calc" ("&Hydro" with
    // "&Run" under it, then "&Other") on the form's menu bar.
    TMainMenu* MenuBar()
    {
        auto* menu = new TMainMenu(form);
        file = Item(menu->Items(), "&File");
        Item(file, "&Gone", false);
        newItem = Item(file, "&New");
        Item(file, "&Open");
        calc = Item(menu->Items(), "&Calc");
        hydro = Item(calc, "&Hydro");
        Item(hydro, "&Run");
        Item(calc, "&Other");
        return menu;
    }
    // On the bar's "File".
    TPoint BarPoint()
    {
        const TRect r = GetMenuItemRect(file);
        return Point(r.Left + 5, r.Top + 5);
    }
    TPoint Middle(TControl* c) { return c->ClientToScreen(Point(c->Width() / 2, c->Height() / 2)); }
    // A blank part of the form: no control there.
    TPoint Blank() { return form->ClientToScreen(Point(form->ClientWidth() - 20, form->ClientHeight() - 20)); }
    // The user comes back, with a click on the form's blank part unless how says otherwise.
    void Back(Comeback how = ByClick)
    {
        ASSERT_TRUE(ComeBack(how, GetParam(), program, WindowIdOf("activation"), [&] { return Click(Blank()); }));
        ASSERT_TRUE(Until([&] { return form->Active(); }));
    }
    // The server's keyboard is on the window captioned caption.
    bool KeyboardOn(const std::string& caption)
    {
        return Until([&] {
            const std::string id = WindowIdOf(caption);
            return !id.empty() && OtherProgram::FocusWindow() == id;
        });
    }

    OtherProgram program;
    int boxes = 0;
    std::vector<std::string> chosen;
    TMenuItem *file = nullptr, *newItem = nullptr, *calc = nullptr, *hydro = nullptr;
};

}  // namespace

// A menu open in the program closes when another program takes the keyboard; the next
// click on a button then clicks it, in a window that takes the keyboard.
TEST_P(Activation, AnOpenMenuClosesWhenAnotherProgramTakesTheKeyboard)
{
    MenuBar();
    auto* button = Add<TButton>(20, 60, 90, 28);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    auto* popup = new TPopupMenu(form);
    Item(popup->Items(), "&Cut");
    ShowForm();
    button->SetFocus();
    const char* const ways[] = {"a click on the bar", "Alt+F", "a pop-up menu"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(Until([&] { return form->Active(); }));
        if (way == ways[0]) {
            ASSERT_TRUE(Click(BarPoint()));
        } else if (way == ways[1]) {
            ASSERT_TRUE(Keys({"alt+f"}));
        } else {
            const TPoint at = button->ClientToScreen(Point(0, 40));
            popup->Popup(at.X, at.Y);
        }
        ASSERT_TRUE(Until([&] { return MenuWindowOf(way == ways[2] ? popup->Items() : file) != nullptr; }));
        ASSERT_TRUE(program.TakeKeyboard(GetParam()));
        EXPECT_TRUE(Until([&] { return !MenuActive(); })) << "the menu stayed open";
        clicks = 0;
        ASSERT_TRUE(Click(Middle(button)));
        EXPECT_TRUE(Until([&] { return clicks == 1; })) << "the click only closed the menu";
        EXPECT_TRUE(Until([&] { return form->Active(); }));
    }
    EXPECT_TRUE(chosen.empty());
}

// A click on another window of the program while a menu is open, however it was opened,
// closes the menu and acts there as on a window without a menu: that window takes the
// keyboard and the clicked control the focus. No item runs and nothing holds the pointer.
TEST_P(Activation, AClickOnAnotherWindowClosesTheMenuAndActsThere)
{
    MenuBar();
    auto* button = Add<TButton>(20, 60, 90, 28);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    auto* popup = new TPopupMenu(form);
    Item(popup->Items(), "&Cut");
    Item(popup->Items(), "C&opy");
    SetPopupMenu(button, popup);
    TForm* second = Construct<TForm>(Application);
    second->SetBounds(640, 100, 220, 120);
    second->SetCaption("second");
    auto* first = new TEdit(second);
    first->SetParent(second);
    first->SetBounds(10, 10, 150, 24);
    auto* clicked = new TEdit(second);
    clicked->SetParent(second);
    clicked->SetBounds(10, 50, 150, 24);
    int enters = 0, exits = 0;
    clicked->OnEnter = [&](TObject*) { ++enters; };
    clicked->OnExit = [&](TObject*) { ++exits; };
    second->Show();
    ShowForm();
    struct Way {
        const char* name;
        std::vector<std::string> keys;  // none: the click or the right click below
        TMenuItem* opened;  // the drop-down that shows; none for the bar alone
        bool rightClick;
    } ways[] = {
        {"a click on the bar", {}, file, false},
        {"Alt+F", {"alt+f"}, file, false},
        {"F10 Down", {"F10", "Down"}, file, false},
        {"F10 (the bar alone)", {"F10"}, nullptr, false},
        {"Alt+C Right (a submenu)", {"alt+c", "Right"}, hydro, false},
        {"Shift+F10 (a pop-up menu)", {"shift+F10"}, popup->Items(), false},
        {"a right click (a pop-up menu)", {}, popup->Items(), true},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        button->SetFocus();
        ASSERT_TRUE(Until([&] { return form->Active() && button->Focused(); }));
        if (w.rightClick) {
            const TPoint at = Middle(button);
            ASSERT_TRUE(Click(at, {"3"}));
        } else if (w.keys.empty()) {
            ASSERT_TRUE(Click(BarPoint()));
        } else {
            ASSERT_TRUE(Keys(w.keys));
        }
        ASSERT_TRUE(Until([&] { return w.opened ? MenuWindowOf(w.opened) != nullptr : MenuActive(); }));
        clicks = enters = exits = 0;
        ASSERT_TRUE(Click(Middle(clicked)));
        EXPECT_TRUE(Until([&] { return !MenuActive(); })) << "the menu stayed open";
        EXPECT_TRUE(Until([&] { return second->Active() && clicked->Focused(); })) << "the click was eaten";
        EXPECT_TRUE(KeyboardOn("second"));
        EXPECT_FALSE(PointerGrabbed());
        // The second window keeps the clicked edit as its active control: entered once.
        EXPECT_EQ(enters, &w == &ways[0] ? 1 : 0);
        EXPECT_EQ(exits, 0);
        EXPECT_EQ(clicks, 0);
        // The keys reach the clicked edit, and the next click on the first window acts there.
        clicked->SetText("");
        ASSERT_TRUE(Type("q"));
        EXPECT_TRUE(Until([&] { return clicked->Text() == "q"; })) << clicked->Text();
        ASSERT_TRUE(Click(Middle(button)));
        EXPECT_TRUE(Until([&] { return clicks == 1 && form->Active(); })) << "the click back was lost";
        EXPECT_TRUE(KeyboardOn("activation"));
    }
    EXPECT_TRUE(chosen.empty());
    second->Free();
}

// Another program taking the keyboard is not the field being left: the mask edit (the
// platform's and the typed one) neither checks its text nor tells its exit, and coming back
// does not enter it again nor select anything. Its exit notice comes once, when another
// control of the program takes the focus, by a click or by Tab.
TEST_P(Activation, LeavingTheProgramIsNotLeavingTheField)
{
    struct Case {
        const char* name;
        bool typed;  // the typed mask edit, else the platform's
        bool byTab;  // left for the next control by Tab, else by a click on it
    };
    for (const Case c : {Case{"mask edit, click", false, false}, Case{"mask edit, Tab", false, true},
                         Case{"typed mask edit, click", true, false}, Case{"typed mask edit, Tab", true, true}})
    for (const Comeback how : Comebacks(GetParam())) {
        SCOPED_TRACE(std::string(c.name) + ", back by " + kComebackNames[how]);
        TMaskEdit* mask = nullptr;
        if (c.typed) {
            auto* typed = Add<edit::TExMaskEdit>(20, 20, 120, 24);
            typed->AutoTab = false;  // the user's Tab or click leaves it
            mask = typed;
        } else {
            mask = Add<TMaskEdit>(20, 20, 120, 24);
        }
        mask->SetEditMask("00-00;1;_");
        TCustomEdit* other = c.typed ? static_cast<TCustomEdit*>(Add<edit::TExEdit>(20, 70, 120, 24))
                                     : static_cast<TCustomEdit*>(Add<TEdit>(20, 70, 120, 24));
        TCustomEdit* next = Add<edit::TExEdit>(20, 120, 120, 24);
        int enters = 0, exits = 0, otherEnters = 0, otherExits = 0;
        const base::ScopeExit cleanup([&] {
            for (TCustomEdit* x : {static_cast<TCustomEdit*>(mask), other, next}) {
                x->OnEnter = nullptr;
                x->OnExit = nullptr;
                x->Free();
            }
        });
        boxes = 0;
        mask->OnEnter = [&](TObject*) { ++enters; };
        mask->OnExit = [&](TObject*) { ++exits; };
        other->OnEnter = [&](TObject*) { ++otherEnters; };
        if (!form->Visible()) ShowForm();
        Application->ProcessMessages();
        ASSERT_TRUE(SyncWithServer());
        // Away from the previous case's last click, which a click on the same place would
        // make a double click.
        ASSERT_TRUE(Click(mask->ClientToScreen(Point(30, 12))));
        ASSERT_TRUE(Until([&] { return mask->Focused(); }));
        ASSERT_EQ(enters, 1);
        ASSERT_TRUE(Keys({"Home"}));
        ASSERT_TRUE(Type("12"));
        ASSERT_TRUE(Until([&] { return mask->EditText() == "12-__"; })) << mask->EditText();
        ASSERT_TRUE(program.TakeKeyboard(GetParam()));
        ASSERT_TRUE(Until([&] { return !form->Active(); }));
        EXPECT_TRUE(Until([&] { return program.HasKeyboard(); }));
        EXPECT_EQ(boxes, 0) << "the text was checked";
        EXPECT_EQ(exits, 0);
        EXPECT_EQ(form->ActiveControl(), mask);
        EXPECT_EQ(mask->EditText(), "12-__");
        Back(how);
        EXPECT_TRUE(Until([&] { return mask->Focused(); }));
        EXPECT_EQ(enters, 1);
        EXPECT_EQ(exits, 0);
        EXPECT_EQ(mask->SelStart(), 3) << "the caret moved";
        EXPECT_EQ(mask->SelLength(), 0) << "the text was selected again";
        // Typing goes on where it stopped.
        ASSERT_TRUE(Type("34"));
        EXPECT_TRUE(Until([&] { return mask->EditText() == "12-34"; })) << mask->EditText();
        // Another control: the exit notice comes now, once.
        if (c.byTab) {
            ASSERT_TRUE(Keys({"Tab"}));
        } else {
            ASSERT_TRUE(Click(Middle(other)));
        }
        EXPECT_TRUE(Until([&] { return other->Focused(); }));
        EXPECT_TRUE(KeyboardOn("activation"));
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(otherEnters, 1);
        EXPECT_EQ(boxes, 0);
        EXPECT_EQ(mask->EditText(), "12-34");
        // Left for another program from the other edit and back by a click on the mask edit:
        // the other edit's exit and the mask edit's enter, once each.
        other->OnExit = [&](TObject*) { ++otherExits; };
        ASSERT_TRUE(program.TakeKeyboard(GetParam()));
        ASSERT_TRUE(Until([&] { return !form->Active(); }));
        EXPECT_EQ(otherExits, 0);
        const int entersBefore = enters;
        ASSERT_TRUE(Click(Middle(mask)));
        EXPECT_TRUE(Until([&] { return form->Active() && mask->Focused(); }));
        EXPECT_EQ(otherExits, 1);
        EXPECT_EQ(enters, entersBefore + 1);
    }
}

// Esc in a mask edit with an incomplete text gives back the text it had when entered;
// leaving it then checks nothing and gives the exit notice once.
TEST_P(Activation, EscInAnIncompleteMaskRestoresItAndLeavesQuietly)
{
    auto* mask = Add<edit::TExMaskEdit>(20, 20, 120, 24);
    mask->SetEditMask("00-00;1;_");
    auto* range = Add<edit::TExEdit>(20, 70, 120, 24);
    Add<edit::TExEdit>(20, 120, 120, 24);
    int exits = 0;
    mask->OnExit = [&](TObject*) { ++exits; };
    ShowForm();
    mask->SetFocus();
    ASSERT_TRUE(Until([&] { return mask->Focused(); }));
    ASSERT_TRUE(Keys({"Home"}));
    ASSERT_TRUE(Type("12"));
    ASSERT_TRUE(Until([&] { return mask->EditText() == "12-__"; })) << mask->EditText();
    ASSERT_TRUE(Keys({"Escape"}));
    EXPECT_TRUE(Until([&] { return mask->EditText() == "__-__"; })) << mask->EditText();
    EXPECT_TRUE(mask->Focused());
    ASSERT_TRUE(Keys({"Tab"}));
    EXPECT_TRUE(Until([&] { return range->Focused(); }));
    EXPECT_EQ(mask->EditText(), "__-__");
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(exits, 1);
}

namespace {

// Each message box shows on the display and the user answers it with Return. A box that the
// key does not close (one shown inside another among them) is closed after a while and
// noted in stuck, for the case to fail instead of hang. The hook that calls this is set aside
// while the box shows, so nothing of it is used after.
int AnsweredWithReturn(const TMessageBoxRequest& request, bool& stuck)
{
    int answer = 0;
    TMessageBoxHook hook = SetMessageBoxHook({});
    const pid_t user = AnsweredByUser(request.Caption, "xdotool key Return", stuck, [&] { answer = AskMessageBox(request); });
    SetMessageBoxHook(std::move(hook));
    Pump([] { return true; }, user, 30);
    return answer;
}

// The message boxes shown while it lives, on the display, each answered with Return; their
// texts are kept.
struct RealBoxes {
    RealBoxes()
    {
        SetMessageBoxHook([this](const TMessageBoxRequest& r) {
            texts.push_back(r.Text);
            return AnsweredWithReturn(r, stuck);
        });
    }
    RealBoxes(const RealBoxes&) = delete;
    RealBoxes& operator=(const RealBoxes&) = delete;
    std::vector<std::string> texts;
    bool stuck = false;
};

}  // namespace

// A mask edit with an incomplete text refuses to be left for another control of its window,
// by Tab or by a click: the check's message shows once, and after it the edit still has the
// keyboard, without an exit notice, and the other control had no enter notice. Once the
// text is complete, the edit is left.
TEST_P(Activation, AnIncompleteMaskRefusesToBeLeftForAnotherControl)
{
    auto* mask = Add<edit::TExMaskEdit>(20, 20, 120, 24);
    mask->SetEditMask("00-00;1;_");
    auto* range = Add<edit::TExEdit>(20, 70, 120, 24);
    auto* next = Add<edit::TExEdit>(20, 120, 120, 24);
    int exits = 0, enters = 0;
    mask->OnExit = [&](TObject*) { ++exits; };
    for (auto* e : {range, next}) e->OnEnter = [&](TObject*) { ++enters; };
    RealBoxes shown;
    // Where the presses went, should the click show no message.
    int nextPresses = 0, maskPresses = 0;
    next->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++nextPresses; };
    mask->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++maskPresses; };
    ShowForm();
    mask->SetFocus();
    ASSERT_TRUE(Until([&] { return mask->Focused(); }));
    ASSERT_TRUE(Keys({"Home"}));
    ASSERT_TRUE(Type("12"));
    ASSERT_TRUE(Until([&] { return mask->EditText() == "12-__"; })) << mask->EditText();
    exits = enters = 0;
    for (const char* way : {"Tab", "a click on Next"}) {
        SCOPED_TRACE(way);
        shown.texts.clear();
        if (std::string(way) == "Tab") {
            ASSERT_TRUE(Keys({"Tab"}));
        } else {
            ASSERT_TRUE(Click(Middle(next)));
        }
        EXPECT_TRUE(Until([&] { return !shown.texts.empty(); }))
            << "no message; presses on Next " << nextPresses << ", on the mask " << maskPresses;
        EXPECT_TRUE(KeyboardOn("activation"));
        EXPECT_TRUE(Until([&] { return mask->Focused(); }));
        ASSERT_TRUE(SyncWithServer());
        EXPECT_EQ(shown.texts, std::vector<std::string>{"Invalid input value. Use escape key to abandon changes."});
        EXPECT_FALSE(shown.stuck) << "a message box stayed";
        EXPECT_EQ(exits, 0);
        EXPECT_EQ(enters, 0);
        EXPECT_EQ(form->ActiveControl(), mask);
        EXPECT_TRUE(mask->Focused());
        EXPECT_EQ(mask->EditText(), "12-__");
    }
    // Typing goes on at the place to fill; complete, the edit moves on by itself (AutoTab),
    // once.
    shown.texts.clear();
    ASSERT_TRUE(Type("34"));
    EXPECT_TRUE(Until([&] { return range->Focused(); }));
    EXPECT_EQ(mask->EditText(), "12-34");
    EXPECT_TRUE(shown.texts.empty());
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(enters, 1);
}

// The refusal against a button and a check box, with the real message box that the user
// answers with Return: the press that the refusal stopped clicks nothing (the button is not
// clicked, the check box not checked), neither has an enter notice, and the mask edit keeps
// the focus and the keyboard. Tab to the button is refused the same way.
TEST_P(Activation, AnIncompleteMaskRefusesAButtonAndACheckBoxWithTheRealBox)
{
    auto* mask = Add<edit::TExMaskEdit>(20, 20, 120, 24);
    mask->SetEditMask("00-00;1;_");
    mask->AutoTab = false;
    auto* button = Add<TButton>(20, 70, 100, 28);
    button->SetCaption("Go");
    auto* check = Add<TCheckBox>(20, 120, 140, 24);
    check->SetCaption("Check");
    int exits = 0, enters = 0, clicks = 0, checkClicks = 0;
    mask->OnExit = [&](TObject*) { ++exits; };
    button->OnEnter = [&](TObject*) { ++enters; };
    check->OnEnter = [&](TObject*) { ++enters; };
    button->OnClick = [&](TObject*) { ++clicks; };
    check->OnClick = [&](TObject*) { ++checkClicks; };
    RealBoxes shown;
    ShowForm();
    ASSERT_TRUE(Click(mask->ClientToScreen(Point(30, 12))));
    ASSERT_TRUE(Until([&] { return mask->Focused(); }));
    ASSERT_TRUE(Keys({"Home"}));
    ASSERT_TRUE(Type("12"));
    ASSERT_TRUE(Until([&] { return mask->EditText() == "12-__"; })) << mask->EditText();
    for (const char* way : {"a click on the button", "a click on the check box", "Tab"}) {
        SCOPED_TRACE(way);
        shown.texts.clear();
        if (std::string(way) == "Tab") {
            ASSERT_TRUE(Keys({"Tab"}));
        } else {
            ASSERT_TRUE(Click(Middle(std::string(way) == "a click on the button" ? static_cast<TControl*>(button) : check)));
        }
        EXPECT_TRUE(Until([&] { return shown.texts.size() == 1; })) << "no message";
        EXPECT_TRUE(KeyboardOn("activation"));
        EXPECT_TRUE(Until([&] { return mask->Focused(); }));
        // The pointer moves over the button and the check box after the box: still nothing.
        ASSERT_TRUE(MoveTo(Middle(check)));
        ASSERT_TRUE(MoveTo(Middle(button)));
        ASSERT_TRUE(SyncWithServer());
        Application->ProcessMessages();
        EXPECT_EQ(shown.texts.size(), 1u);
        EXPECT_FALSE(shown.stuck) << "a message box stayed";
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(checkClicks, 0);
        EXPECT_FALSE(check->Checked());
        EXPECT_EQ(exits, 0);
        EXPECT_EQ(enters, 0);
        EXPECT_TRUE(mask->Focused());
        EXPECT_EQ(mask->EditText(), "12-__");
    }
    // Completed, a click on the button leaves the edit and clicks it once.
    ASSERT_TRUE(Type("34"));
    ASSERT_TRUE(Until([&] { return mask->EditText() == "12-34"; })) << mask->EditText();
    shown.texts.clear();
    ASSERT_TRUE(Click(Middle(button)));
    EXPECT_TRUE(Until([&] { return clicks == 1 && button->Focused(); }));
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(shown.texts.empty());
    for (TWinControl* c : std::vector<TWinControl*>{mask, button, check}) {
        c->OnEnter = nullptr;
        c->OnExit = nullptr;
    }
    button->OnClick = nullptr;
    check->OnClick = nullptr;
}

// Another window of the program taking the keyboard is not leaving the mask edit: its text is
// not checked, no exit notice, the form keeps it as its active control; the other window's
// edit has the keyboard and its enter notice. Back in the form, the edit has the focus again
// with no enter notice, nothing selected and the caret where it was.
TEST_P(Activation, AnIncompleteMaskIsNotLeftForAnotherWindowOfTheProgram)
{
    auto* mask = Add<edit::TExMaskEdit>(20, 20, 120, 24);
    mask->SetEditMask("00-00;1;_");
    auto* range = Add<edit::TExEdit>(20, 70, 120, 24);
    TForm* second = Construct<TForm>(Application);
    const base::ScopeExit freeSecond([&] { second->Free(); });  // also when a check stops the case
    second->SetBounds(620, 100, 200, 150);
    second->SetCaption("second-window");
    auto* qedit = new edit::TExEdit(second);
    qedit->SetParent(second);
    qedit->SetBounds(10, 10, 120, 24);
    int exits = 0, enters = 0, qenters = 0, rangeEnters = 0;
    mask->OnExit = [&](TObject*) { ++exits; };
    mask->OnEnter = [&](TObject*) { ++enters; };
    qedit->OnEnter = [&](TObject*) { ++qenters; };
    range->OnEnter = [&](TObject*) { ++rangeEnters; };
    std::vector<std::string> texts;
    bool stuck = false;
    SetMessageBoxHook([&](const TMessageBoxRequest& r) {
        texts.push_back(r.Text);
        return AnsweredWithReturn(r, stuck);
    });
    second->Show();
    ShowForm();
    mask->SetFocus();
    ASSERT_TRUE(Until([&] { return mask->Focused() && form->Active(); }));
    ASSERT_TRUE(Keys({"Home"}));
    ASSERT_TRUE(Type("12"));
    ASSERT_TRUE(Until([&] { return mask->EditText() == "12-__"; })) << mask->EditText();
    exits = enters = 0;
    ASSERT_TRUE(Click(Middle(qedit)));
    EXPECT_TRUE(Until([&] { return second->Active() && qedit->Focused(); }));
    EXPECT_TRUE(KeyboardOn("second-window"));
    ASSERT_TRUE(SyncWithServer());
    EXPECT_TRUE(texts.empty()) << texts.size() << " message boxes";
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(qenters, 1);
    EXPECT_EQ(form->ActiveControl(), mask);
    EXPECT_EQ(mask->EditText(), "12-__");
    ASSERT_TRUE(Type("7"));
    EXPECT_TRUE(Until([&] { return qedit->Text() == "7"; })) << qedit->Text();
    Back();
    EXPECT_TRUE(Until([&] { return mask->Focused(); }));
    EXPECT_TRUE(KeyboardOn("activation"));
    ASSERT_TRUE(SyncWithServer());
    EXPECT_TRUE(texts.empty()) << texts.size() << " message boxes";
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(enters, 0);
    EXPECT_EQ(mask->SelLength(), 0) << "the text was selected again";
    EXPECT_EQ(mask->SelStart(), 3) << "the caret moved";
    // Typing goes on after "12-"; complete, the edit moves on by itself, left once.
    ASSERT_TRUE(Type("34"));
    EXPECT_TRUE(Until([&] { return range->Focused(); }));
    EXPECT_EQ(mask->EditText(), "12-34");
    EXPECT_TRUE(texts.empty());
    EXPECT_FALSE(stuck) << "a message box stayed";
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(rangeEnters, 1);
}

// Leaving the program and coming back neither checks nor formats the typed edit's value, nor
// tells its exit or enter, nor selects it again: the next digit goes on after what was
// typed. Tab then formats (a change of the text, checked), checks once more, tells the exit
// once and moves on, a value out of range included.
TEST_P(Activation, ATypedEditKeepsItsTypingWhenTheProgramComesBack)
{
    struct Case {
        const char* name;
        const char* before;    // typed before another program takes the keyboard
        const char* after;     // typed after coming back
        const char* typed;     // the text before Tab
        const char* leftWith;  // the value formatted by Tab
        int checksTyping;      // checks while typing
        bool wrong;            // out of range: shown in the error colours
    };
    for (const Case c : {Case{"a value in range", "0.7", "5", "0.75", "0.750", 4, false},
                         Case{"a value out of range", "12", "", "12", "12.000", 2, true}})
    for (const Comeback how : Comebacks(GetParam())) {
        SCOPED_TRACE(std::string(c.name) + ", back by " + kComebackNames[how]);
        auto* field = Add<edit::TExEdit>(20, 20, 140, 24);
        field->SetEditType(edit::etFloat);
        field->SetPrecision(3);
        field->SetSuffix(" m");
        field->SetFloat(0);
        field->ShowError = true;
        auto* next = Add<edit::TExEdit>(20, 70, 140, 24);
        int enters = 0, exits = 0, nextEnters = 0;
        std::vector<std::string> checked;
        const base::ScopeExit cleanup([&] {
            for (edit::TExEdit* x : {field, next}) {
                x->OnEnter = nullptr;
                x->OnExit = nullptr;
                x->OnValueValidate = nullptr;
                x->Free();
            }
        });
        field->OnEnter = [&](TObject*) { ++enters; };
        field->OnExit = [&](TObject*) { ++exits; };
        field->OnValueValidate = [&](TObject*, const std::string& value, bool& valid) {
            checked.push_back(value);
            const double v = std::stod(value);
            valid = v >= 0 && v <= 10;
        };
        next->OnEnter = [&](TObject*) { ++nextEnters; };
        if (!form->Visible()) ShowForm();
        Application->ProcessMessages();
        ASSERT_TRUE(SyncWithServer());
        ASSERT_TRUE(Click(field->ClientToScreen(Point(30, 12))));
        ASSERT_TRUE(Until([&] { return field->Focused(); }));
        ASSERT_EQ(enters, 1);
        ASSERT_TRUE(Keys({"ctrl+a"}));
        ASSERT_TRUE(Type(c.before));
        ASSERT_TRUE(Until([&] { return field->GetFloat() == std::stod(c.before); })) << field->Text();
        const std::size_t typingChecks = checked.size();
        ASSERT_TRUE(program.TakeKeyboard(GetParam()));
        ASSERT_TRUE(Until([&] { return !form->Active(); }));
        EXPECT_TRUE(Until([&] { return program.HasKeyboard(); }));
        Back(how);
        ASSERT_TRUE(Until([&] { return field->Focused(); }));
        EXPECT_TRUE(KeyboardOn("activation"));
        EXPECT_EQ(checked.size(), typingChecks) << "checked on leaving or coming back";
        EXPECT_EQ(enters, 1);
        EXPECT_EQ(exits, 0);
        EXPECT_EQ(field->Text(), c.before) << "formatted";
        EXPECT_EQ(field->SelLength(), 0) << "the value was selected again";
        ASSERT_TRUE(Type(c.after));
        EXPECT_TRUE(Until([&] { return field->Text() == c.typed; })) << field->Text();
        ASSERT_TRUE(SyncWithServer());
        ASSERT_EQ(checked.size(), std::size_t(c.checksTyping));
        EXPECT_EQ(field->GetError(), c.wrong);
        ASSERT_TRUE(Keys({"Tab"}));
        EXPECT_TRUE(Until([&] { return next->Focused(); }));
        const std::vector<std::string> onTab(checked.begin() + c.checksTyping, checked.end());
        EXPECT_EQ(onTab, (std::vector<std::string>{c.leftWith, c.leftWith})) << "the format's change, then the exit";
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(nextEnters, 1);
        EXPECT_EQ(enters, 1);
        EXPECT_EQ(field->Text(), std::string(c.leftWith) + " m");
    }
}

// The completion list left for another window closes and leaves that window the keyboard:
// another window of the program (and, under a window manager, another program's window
// clicked).
TEST_P(Activation, TheCompletionListLeftForAnotherWindowLeavesItTheKeyboard)
{
    auto* m = AddCompletionMemo(form, 10, 10, 380, 200);
    TForm* second = Construct<TForm>(Application);
    const base::ScopeExit freeSecond([&] { second->Free(); });  // also when a check stops the case
    second->SetBounds(620, 100, 200, 150);
    second->SetCaption("second-window");
    second->Show();
    ShowForm();
    m->SetFocus();
    ASSERT_TRUE(Until([&] { return m->Focused() && form->Active(); }));
    ASSERT_TRUE(Type("a"));
    ASSERT_TRUE(Until([&] { return m->Lines()->Count() == 1 && m->Lines()->Get(0) == "a"; }));
    std::vector<std::string> targets{"second-window"};
    if (GetParam()) targets.push_back("other program");
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        if (!form->Active()) Back();
        m->SetFocus();
        ASSERT_TRUE(Until([&] { return m->Focused(); }));
        ASSERT_TRUE(Keys({"ctrl+space"}));
        ASSERT_TRUE(Until([&] { return m->CompletionVisible(); }));
        if (target == "second-window") {
            ASSERT_TRUE(Click(second->ClientToScreen(Point(100, 75))));
        } else {
            const std::string id = program.Id();
            ASSERT_TRUE(XdoSynced({"mousemove", "--window", id, "20", "10", "click", "1"}));
        }
        EXPECT_TRUE(Until([&] { return !m->CompletionVisible(); }));
        if (target == "second-window") {
            EXPECT_TRUE(Until([&] { return second->Active(); }));
            EXPECT_TRUE(KeyboardOn("second-window"));
        } else {
            EXPECT_TRUE(Until([&] { return program.HasKeyboard(); }));
        }
        // Nothing typed now reaches the editor.
        ASSERT_TRUE(Type("z"));
        ASSERT_TRUE(SyncWithServer());
        EXPECT_FALSE(form->Active());
        EXPECT_EQ(m->Lines()->Get(0), "a");
    }
}

// Windows shown one after the other leave the keyboard to the last: the earlier one does not
// take it back once the window manager has handled every request, and what is typed reaches
// the last one only.
TEST_P(Activation, TheLastOfWindowsShownInARowKeepsTheKeyboard)
{
    auto* edit = Add<TEdit>(20, 20, 120, 24);
    TForm* first = Construct<TForm>(Application);
    const base::ScopeExit freeFirst([&] { first->Free(); });
    first->SetBounds(620, 100, 200, 150);
    first->SetCaption("first-window");
    auto* firstEdit = new TEdit(first);
    firstEdit->SetParent(first);
    firstEdit->SetBounds(10, 10, 100, 24);
    int firstActivations = 0;
    first->OnActivate = [&](TObject*) { ++firstActivations; };
    first->Show();
    ShowForm();
    ASSERT_TRUE(Until([&] { return edit->Focused() && KeyboardOn("activation"); }));
    firstActivations = 0;
    // Every request made so far has reached the manager and come back.
    if (GetParam()) {
        ASSERT_TRUE(WindowManagerAnswers());
    }
    ASSERT_TRUE(SyncWithServer());
    ASSERT_TRUE(Type("xy"));
    EXPECT_TRUE(Until([&] { return edit->Text() == "xy"; })) << edit->Text();
    EXPECT_EQ(firstEdit->Text(), "");
    EXPECT_EQ(firstActivations, 0);
    EXPECT_TRUE(form->Active());
}

// A window that is not modal, closed while it has the keyboard, leaves it to its owner: a
// plain window to the window that owns it, a floating tool window docked back to the main
// window, the calculator to the edit that opened it (closed by Enter, Tab, F4 or Esc).
TEST_P(Activation, AWindowThatClosesWhileActiveLeavesTheKeyboardToItsOwner)
{
    auto* edit = Add<TEdit>(20, 20, 120, 24);
    auto* money = Add<edit::TExMoneyEdit>(20, 70, 120, 24);
    ShowForm();
    edit->SetFocus();
    ASSERT_TRUE(Until([&] { return edit->Focused(); }));
    TForm* owned = Construct<TForm>(form);
    owned->SetBounds(620, 100, 200, 150);
    owned->SetCaption("owned-window");
    auto* inner = new TEdit(owned);
    inner->SetParent(owned);
    inner->SetBounds(10, 10, 100, 24);
    for (const char* how : {"Hide", "Close"}) {
        SCOPED_TRACE(how);
        owned->Show();
        ASSERT_TRUE(Until([&] { return owned->Active() && inner->Focused(); }));
        ASSERT_TRUE(KeyboardOn("owned-window"));
        if (std::string(how) == "Hide") owned->Hide();
        else owned->Close();
        EXPECT_TRUE(Until([&] { return form->Active() && edit->Focused(); }));
        EXPECT_TRUE(KeyboardOn("activation"));
    }
    // A floating tool docked back: its floating window goes.
    auto* tool = Add<TPanel>(200, 20, 120, 80);
    tool->DragKind = dkDock;
    auto* toolEdit = new TEdit(tool);
    toolEdit->SetParent(tool);
    toolEdit->SetBounds(10, 10, 90, 24);
    form->DockSite = true;
    ASSERT_TRUE(tool->ManualDock(nullptr));
    ASSERT_NE(tool->HostDockSite(), nullptr);
    // The floating window shows (and takes the keyboard) before the click on it.
    ASSERT_TRUE(Until([&] {
        auto* floating = dynamic_cast<TCustomForm*>(tool->HostDockSite());
        return floating && floating->Active();
    }));
    ASSERT_TRUE(Click(toolEdit->ClientToScreen(Point(20, 10))));
    ASSERT_TRUE(Until([&] { return toolEdit->Focused() && !form->Active(); }));
    ASSERT_TRUE(tool->ManualDock(form));
    EXPECT_TRUE(Until([&] { return form->Active(); }));
    EXPECT_TRUE(KeyboardOn("activation"));
    money->SetFocus();
    ASSERT_TRUE(Until([&] { return money->Focused(); }));
    for (const char* key : {"Return", "Tab", "F4", "Escape"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(Keys({"F4"}));
        ASSERT_TRUE(Until([&] { return money->Calculator().Showing() && money->Calculator().Form()->Active(); }));
        ASSERT_TRUE(Keys({key}));
        EXPECT_TRUE(Until([&] { return !money->Calculator().Showing(); }));
        EXPECT_TRUE(Until([&] { return form->Active() && money->Focused(); }));
        EXPECT_TRUE(KeyboardOn("activation"));
    }
}

// A pop-up window of a control that hides itself when the focus leaves it for another window
// of the program (the completion list does) leaves the keyboard to that window, not to its
// owner.
TEST_P(Activation, AWindowHiddenAsItsFocusLeavesLeavesTheKeyboardWhereItWent)
{
    auto* edit = Add<TEdit>(20, 20, 120, 24);
    ShowForm();
    TForm* second = Construct<TForm>(Application);
    second->SetBounds(620, 360, 200, 120);
    second->SetCaption("second-window");
    auto* secondEdit = new TEdit(second);
    secondEdit->SetParent(second);
    secondEdit->SetBounds(10, 10, 100, 24);
    second->Show();
    ASSERT_TRUE(Until([&] { return second->Active(); }));
    TForm* owned = Construct<TForm>(edit);
    owned->SetBounds(620, 100, 200, 150);
    owned->SetCaption("owned-window");
    auto* inner = new TEdit(owned);
    inner->SetParent(owned);
    inner->SetBounds(10, 10, 100, 24);
    inner->OnExit = [&](TObject*) { owned->Hide(); };
    owned->Show();
    ASSERT_TRUE(Until([&] { return owned->Active() && inner->Focused(); }));
    ASSERT_TRUE(Click(Middle(secondEdit)));
    EXPECT_TRUE(Until([&] { return !owned->Visible(); }));
    EXPECT_TRUE(Until([&] { return second->Active() && secondEdit->Focused(); }));
    EXPECT_TRUE(KeyboardOn("second-window"));
    second->Free();
}

// A menu opened from the keys has its first enabled item selected; opened by a click, none.
TEST_P(Activation, AMenuOpenedFromTheKeysSelectsItsFirstEnabledItem)
{
    MenuBar();
    auto* button = Add<TButton>(20, 60, 90, 28);
    ShowForm();
    button->SetFocus();
    struct Way {
        const char* name;
        std::vector<std::string> keys;
        TMenuItem* opened;
        TMenuItem* selected;
    } ways[] = {
        {"F10 Down", {"F10", "Down"}, file, newItem},
        {"F10 Return", {"F10", "Return"}, file, newItem},
        {"Alt+F", {"alt+f"}, file, newItem},
        {"Alt+C Right", {"alt+c", "Right"}, hydro, hydro->Items(0)},
        {"Alt+F Right", {"alt+f", "Right"}, calc, hydro},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        ASSERT_TRUE(Keys(w.keys));
        EXPECT_TRUE(Until([&] {
            TCustomControl* window = MenuWindowOf(w.opened);
            return window && SelectedMenuItem(window) == w.selected;
        }));
        CloseMenus();
        ASSERT_TRUE(Until([&] { return !MenuActive() && form->Active(); }));
    }
    ASSERT_TRUE(Click(BarPoint()));
    ASSERT_TRUE(Until([&] { return MenuWindowOf(file) != nullptr; }));
    EXPECT_EQ(SelectedMenuItem(MenuWindowOf(file)), nullptr);
    EXPECT_TRUE(chosen.empty());
}

// Two presses on a push button are two clicks, however close together.
TEST_P(Activation, TwoPressesOnAButtonAreTwoClicks)
{
    auto* button = Add<TButton>(20, 60, 90, 28);
    int clicks = 0;
    std::string seen;
    button->OnClick = [&](TObject*) { ++clicks; };
    button->OnMouseDown = [&](TObject*, TMouseButton, TShiftState s, int, int) { seen += s & ssDouble ? "D" : "d"; };
    button->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { seen += "u"; };
    ShowForm();
    for (int delay : {80, 200}) {
        SCOPED_TRACE(delay);
        clicks = 0;
        seen.clear();
        const TPoint at = Middle(button);
        ASSERT_TRUE(Click(at, {"--repeat", "2", "--delay", std::to_string(delay), "1"}));
        EXPECT_TRUE(Until([&] { return clicks == 2; })) << clicks << " " << seen;
    }
}

// The editable list box's item editor holds the mouse: a press outside it ends the edit and
// gives the item its text back. Another program taking the keyboard meanwhile is no end.
TEST_P(Activation, APressOutsideTheItemEditorEndsTheEdit)
{
    auto* list = Add<edit::TEditListBox>(20, 20, 160, 120);
    list->SetAllowEdit(true);
    for (const char* s : {"one", "two", "three"}) list->Items().Add(s);
    ShowForm();
    list->SetFocus();
    list->SetItemIndex(1);
    ASSERT_TRUE(Keys({"space"}));
    ASSERT_TRUE(Until([&] { return list->Editor()->Visible() && list->Editor()->Focused(); }));
    ASSERT_TRUE(Type("X"));
    // Another program taking the keyboard does not end the edit: back with a click in the
    // editor, the typing goes on.
    ASSERT_TRUE(program.TakeKeyboard(GetParam()));
    ASSERT_TRUE(Until([&] { return !form->Active(); }));
    EXPECT_TRUE(list->Editor()->Visible());
    ASSERT_TRUE(Click(Middle(list->Editor())));
    ASSERT_TRUE(Until([&] { return form->Active() && list->Editor()->Focused(); }));
    ASSERT_TRUE(Keys({"End"}));
    ASSERT_TRUE(Type("Y"));
    ASSERT_TRUE(Click(Blank()));
    EXPECT_TRUE(Until([&] { return !list->Editor()->Visible(); })) << "the editor stayed open";
    EXPECT_EQ(list->Items().Get(1), "XY");
    EXPECT_TRUE(Until([&] { return list->Focused(); }));
    EXPECT_EQ(list->ItemIndex(), 1);
}

// An item edit started by a second click on the selected item ends with one done notice
// either way: a press on a push button of the form, which the held mouse brings to the
// editor and nothing else (the button is not clicked), keeps the typed text; Esc gives
// the item its text back.
TEST_P(Activation, TheItemEditorEndsOnceOnAPressOnAButtonOrEsc)
{
    auto* list = Add<edit::TEditListBox>(20, 20, 160, 120);
    list->SetAllowEdit(true);
    auto* button = Add<TButton>(220, 20, 90, 28);
    int clicks = 0, done = 0;
    std::vector<std::string> doneWith;
    button->OnClick = [&](TObject*) { ++clicks; };
    list->OnEditDone = [&](TObject*, std::string& s, bool&) {
        ++done;
        doneWith.push_back(s);
    };
    ShowForm();
    struct Way {
        const char* name;
        std::string item;
    } ways[] = {{"a press on the button", "zz"}, {"Esc", "two"}};
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        list->Items().Clear();
        for (const char* s : {"one", "two", "three"}) list->Items().Add(s);
        list->SetItemIndex(-1);
        const TRect r = list->ItemRect(1);
        const TPoint two = list->ClientToScreen(Point(r.Left + 20, (r.Top + r.Bottom) / 2));
        ASSERT_TRUE(Click(two));
        ASSERT_TRUE(Until([&] { return list->Focused() && list->ItemIndex() == 1; }));
        ASSERT_FALSE(list->Editor()->Visible()) << "the first click only selects";
        ASSERT_TRUE(Click(two));
        ASSERT_TRUE(Until([&] { return list->Editor()->Visible() && list->Editor()->Focused(); }));
        ASSERT_EQ(list->Editor()->Text(), "two");
        ASSERT_TRUE(Type("zz"));  // over the whole text, which the edit starts with selected
        ASSERT_TRUE(Until([&] { return list->Editor()->Text() == "zz"; })) << list->Editor()->Text();
        clicks = done = 0;
        doneWith.clear();
        if (w.item == "zz") {
            ASSERT_TRUE(Click(Middle(button)));
        } else {
            ASSERT_TRUE(Keys({"Escape"}));
        }
        EXPECT_TRUE(Until([&] { return !list->Editor()->Visible(); })) << "the editor stayed open";
        EXPECT_EQ(done, 1);
        EXPECT_EQ(doneWith, std::vector<std::string>{w.item});
        EXPECT_EQ(list->Items().Get(1), w.item);
        EXPECT_EQ(list->ItemIndex(), 1);
        EXPECT_TRUE(Until([&] { return list->Focused(); }));
        ASSERT_TRUE(SyncWithServer());
        EXPECT_EQ(clicks, 0) << "the press reached the button";
    }
}

// While a menu is open every key goes to it, also those a typed edit keeps for itself at
// the end of its value (Right, End, Delete).
TEST_P(Activation, EveryKeyGoesToAnOpenMenu)
{
    MenuBar();
    auto* step = Add<edit::TExEdit>(20, 20, 140, 24);
    step->SetEditType(edit::etFloat);
    step->SetPrecision(3);
    step->SetSuffix(" m");
    step->SetFloat(1.5);
    ShowForm();
    ASSERT_TRUE(Click(Middle(step)));
    ASSERT_TRUE(Until([&] { return step->Focused(); }));
    ASSERT_TRUE(Keys({"End"}));
    const std::string text = step->Text();
    ASSERT_TRUE(Keys({"alt+c", "Right"}));
    EXPECT_TRUE(Until([&] { return MenuWindowOf(hydro) != nullptr; })) << "Right did not reach the menu";
    ASSERT_TRUE(Keys({"Escape", "Escape", "alt+c", "Down", "End", "Delete"}));
    EXPECT_TRUE(Until([&] {
        TCustomControl* window = MenuWindowOf(calc);
        return window && SelectedMenuItem(window) && SelectedMenuItem(window)->Caption() == "&Other";
    }));
    EXPECT_EQ(step->Text(), text);
}

// Shift+F10 and the Menu key open the focused control's pop-up menu below its selected
// item, with the first enabled item selected; Return runs it.
TEST_P(Activation, ShiftF10AndTheMenuKeyOpenThePopupMenu)
{
    auto* tree = Add<TTreeView>(20, 20, 200, 200);
    TTreeNode* top = tree->Items()->Add(nullptr, "top");
    tree->Items()->AddChild(top, "first");
    TTreeNode* second = tree->Items()->AddChild(top, "second");
    top->Expand(false);
    auto* popup = new TPopupMenu(form);
    Item(popup->Items(), "&Gone", false);
    Item(popup->Items(), "Add &Appendage");
    Item(popup->Items(), "Add &Frame");
    SetPopupMenu(tree, popup);
    ShowForm();
    tree->SetFocus();
    tree->SetSelected(second);
    ASSERT_TRUE(Until([&] { return tree->Focused(); }));
    const TRect node = second->DisplayRect(true);
    const TPoint below = tree->ClientToScreen(Point(node.Left, node.Bottom));
    for (const char* key : {"shift+F10", "Menu"}) {
        SCOPED_TRACE(key);
        chosen.clear();
        ASSERT_TRUE(Keys({key}));
        ASSERT_TRUE(Until([&] { return MenuWindowOf(popup->Items()) != nullptr; }));
        TCustomControl* window = MenuWindowOf(popup->Items());
        EXPECT_EQ(SelectedMenuItem(window), popup->Items()->Items(1));
        const TPoint at = window->ClientToScreen(Point(0, 0));
        EXPECT_NEAR(at.X, below.X, 8);
        EXPECT_NEAR(at.Y, below.Y, 8);
        ASSERT_TRUE(Keys({"Return"}));
        EXPECT_TRUE(Until([&] { return chosen == std::vector<std::string>{"Add &Appendage"}; }));
        EXPECT_TRUE(Until([&] { return !MenuActive() && tree->Focused(); }));
    }
}

// The wheel over the tree leaves an open editor as a click elsewhere does: it commits and
// hides, instead of staying over a row that moved.
TEST_P(Activation, TheWheelOverTheTreeLeavesAnOpenEditor)
{
    auto* tree = new edit::TParamTree(form);
    tree->SetParent(form);
    tree->SetBounds(10, 10, 280, 120);
    const EditorNodes nodes = AddEditorNodes(tree);
    for (int i = 0; i < 20; ++i) tree->Items()->Add(nullptr, "row " + std::to_string(i));
    ShowForm();
    tree->SetFocus();
    tree->SetSelected(nodes.name);
    tree->SetFocusIndex(0);
    TRect r;
    tree->GetParamRect("", r);
    ASSERT_TRUE(Click(tree->ClientToScreen(Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2))));
    edit::TPopupEdit* ed = tree->PopupEdit();
    ASSERT_TRUE(Until([&] { return ed->Visible() && ed->Focused(); }));
    ASSERT_TRUE(Keys({"ctrl+a"}));
    ASSERT_TRUE(Type("Barge"));
    const TPoint over = tree->ClientToScreen(Point(150, 60));
    ASSERT_TRUE(Click(over, {"5"}));
    EXPECT_TRUE(Until([&] { return !ed->Visible(); })) << "the editor stayed";
    EXPECT_EQ(tree->GetNodeParameter(nodes.name, "name"), "Barge");
}

// A menu opened with a list dropped down closes the list.
TEST_P(Activation, AMenuOpenedWithAListDroppedDownClosesTheList)
{
    MenuBar();
    auto* combo = Add<TComboBox>(20, 20, 140, 24);
    combo->SetStyle(csDropDownList);
    for (const char* s : {"Y Origin", "Aft Draught Mark", "Mid Draught Mark"}) combo->Items().Add(s);
    combo->SetItemIndex(0);
    ShowForm();
    combo->SetFocus();
    ASSERT_TRUE(Until([&] { return combo->Focused() || FindFocusedControl() == combo; }));
    for (const char* key : {"alt+c", "F10"}) {
        SCOPED_TRACE(key);
        combo->SetDroppedDown(true);
        ASSERT_TRUE(Until([&] { return combo->DroppedDown(); }));
        ASSERT_TRUE(Keys({key}));
        EXPECT_TRUE(Until([&] { return MenuActive() && !combo->DroppedDown(); }));
        CloseMenus();
    }
    // Another program taking the keyboard closes it too.
    combo->SetDroppedDown(true);
    ASSERT_TRUE(Until([&] { return combo->DroppedDown(); }));
    ASSERT_TRUE(program.TakeKeyboard(GetParam()));
    EXPECT_TRUE(Until([&] { return !combo->DroppedDown(); }));
}

// A window of a fixed border style tells the X server one size as its smallest and largest
// and offers no resizing in its Motif functions; a window manager keeps its size.
TEST_P(Activation, AFixedBorderStyleFixesTheSizeHints)
{
    struct Style {
        const char* name;
        TFormBorderStyle style;
    } styles[] = {{"dialog", bsDialog}, {"single", bsSingle}, {"toolwindow", bsToolWindow}, {"sizeable", bsSizeable}};
    for (const Style& s : styles) {
        SCOPED_TRACE(s.name);
        TForm* f = Construct<TForm>(Application);
        const base::ScopeExit freeForm([&] {
            f->Free();
            Application->ProcessMessages();
        });
        const std::string caption = std::string("fixed-") + s.name;
        f->SetCaption(caption);
        f->SetBorderStyle(s.style);
        f->SetBounds(200, 150, 320, 240);
        f->Show();
        ASSERT_TRUE(Until([&] { return !WindowIdOf(caption).empty(); }));
        const std::string id = WindowIdOf(caption);
        const bool fixed = s.style != bsSizeable;
        const std::pair<int, int> size{320, 240};
        ServerSizeHints hints;
        EXPECT_TRUE(Until([&] {
            hints = SizeHintsOf(id);
            return (hints.minimum == size && hints.maximum == size) == fixed && hints.resizable == !fixed;
        })) << hints.text;
        if (GetParam() && fixed) {
            ASSERT_TRUE(Xdo({"windowsize", id, "150", "100"}));
            // The manager handles requests in order: once it answers a later one, it has
            // dealt with the resize, and the barrier brings what it did here.
            ASSERT_TRUE(WindowManagerAnswers(5));
            ASSERT_TRUE(SyncWithServer());
            EXPECT_EQ(f->Width(), 320);
            EXPECT_EQ(f->Height(), 240);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(X, Activation, ::testing::Bool(), WithOrWithout);

// While another program holds the keyboard grabbed, as its open menu does, the input focus
// stays on the program's window but no key reaches it: the window stays inactive until the
// grab ends, and is active again then.
TEST_P(Activation, AKeyboardGrabOfAnotherProgramLeavesTheWindowInactiveUntilItEnds)
{
    auto* button = Add<TButton>(20, 60, 90, 28);
    ShowForm();
    button->SetFocus();
    ASSERT_TRUE(Until([&] { return form->Active(); }));
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    auto* grab = xcb_grab_keyboard_reply(
        other, xcb_grab_keyboard(other, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
    ASSERT_TRUE(grab && grab->status == XCB_GRAB_STATUS_SUCCESS);
    std::free(grab);
    EXPECT_TRUE(Until([&] { return !form->Active(); })) << "the grab left the window active";
    EXPECT_FALSE(Until([&] { return form->Active(); }, 2)) << "activated while another program had the keyboard";
    xcb_ungrab_keyboard(other, XCB_CURRENT_TIME);
    xcb_flush(other);
    xcb_disconnect(other);
    EXPECT_TRUE(Until([&] { return form->Active(); }));
    EXPECT_TRUE(button->Focused());
}
