// What the main window's menus, lists, tree editors and tool windows do when something else
// takes over: the menu keys never reach the field that had the keyboard, an open list or
// editor closes, and a closed window gives the keyboard back. Real clicks and keys through
// the X server (xdotool), with and without a window manager.
#include <functional>
#include <string>
#include <vector>

#include "XAppFixture.h"
#include "app/AboutForm.h"
#include "app/ArrayDialog.h"
#include "app/PrefForm.h"
#include "app/RunPages.h"
#include "app/TransformDialog.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "support/XInput.h"
#include "widgets/edit/ExCombo.h"
#include "widgets/edit/ExEdBtn.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/edit/ParamTree.h"
#include "widgets/edit/PopupEditors.h"

using namespace platform;
using namespace xinput;

namespace {

class Leaving : public XAppTest {
protected:
    void SetUp() override
    {
        XAppTest::SetUp();
        if (HasFatalFailure()) return;
        main->SetCaption("korvelo-main");
        AwaitMainActive();
    }
    void TearDown() override
    {
        CloseMenus();
        XAppTest::TearDown();
    }
    static TPoint Middle(const TControl* c) { return c->ClientToScreen(Point(c->Width() / 2, c->Height() / 2)); }
    static void LeaveMenus()
    {
        for (int k = 0; k < 3 && MenuActive(); ++k) {
            Keys({"Escape"});
            Until([] { return !MenuActive(); }, 1);
        }
    }
    void ShowHydrostatics()
    {
        main->ViewControl->SetActivePage(main->CalculationsSheet);
        main->ExPageControl2->SetActivePage(main->HydroSheet);
        Application->ProcessMessages();
    }
    // The X server's keyboard is on the main window and the control has the focus.
    bool KeyboardBackOn(TWinControl* c)
    {
        return Until([&] {
            return main->Active() && c->Focused() && OtherProgram::FocusWindow() == WindowIdOf("korvelo-main");
        });
    }
};

}  // namespace

// With Draught Step clicked at the end of its value, the keys of an Alt-opened Calculations
// menu walk the menu and its submenus only: the field's value and caret stay as they were.
TEST_P(Leaving, TheMenuKeysNeverReachTheDraughtStep)
{
    ShowHydrostatics();
    edit::TExEdit* step = main->Runs->DraftStepEdit;
    ASSERT_TRUE(Until([&] { return step->CanFocus(); }));
    ASSERT_TRUE(Click(step->ClientToScreen(Point(step->Width() - 4, step->Height() / 2))));
    ASSERT_TRUE(Until([&] { return step->Focused() && main->Active(); }));
    ASSERT_TRUE(SyncWithServer());
    Application->ProcessMessages();
    const std::string value = step->Text();
    EXPECT_EQ(value, "0.000 m");
    const int caret = step->SelStart(), selected = step->SelLength();

    TMenuItem** calc = main->CalcMenu;
    TMenuItem** report = main->ReportMenu;
    struct Step {
        const char* key;
        TMenuItem* open;      // the drop-down then open
        TMenuItem* selected;  // its selected item
        TMenuItem* closed;    // a drop-down then closed
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"Alt+C Right Esc Esc",
         {{"alt+c", main->Calculations1, calc[0], nullptr},
          {"Right", calc[0], report[0], nullptr},
          {"Escape", main->Calculations1, calc[0], calc[0]},
          {"Escape", nullptr, nullptr, main->Calculations1}}},
        {"Alt+C Down Right",
         {{"alt+c", main->Calculations1, calc[0], nullptr},
          {"Down", main->Calculations1, calc[1], nullptr},
          {"Right", calc[1], report[1], nullptr}}},
        {"Alt+C End Delete Home Esc",
         {{"alt+c", main->Calculations1, calc[0], nullptr},
          {"End", main->Calculations1, calc[2], nullptr},
          {"Delete", main->Calculations1, calc[2], nullptr},
          {"Home", main->Calculations1, calc[0], nullptr},
          {"Escape", nullptr, nullptr, main->Calculations1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Until([&] { return !MenuActive() && step->Focused() && main->Active(); }));
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.key);
            ASSERT_TRUE(Keys({s.key}));
            if (s.closed) {
                EXPECT_TRUE(Until([&] { return MenuWindowOf(s.closed) == nullptr; }));
            }
            if (!s.open) continue;
            EXPECT_TRUE(Until([&] {
                TCustomControl* w = MenuWindowOf(s.open);
                return w && SelectedMenuItem(w) == s.selected;
            }));
            TCustomControl* w = MenuWindowOf(s.open);
            TMenuItem* got = w ? SelectedMenuItem(w) : nullptr;
            ASSERT_EQ(got ? got->Caption() : "(none)", s.selected->Caption());
        }
        LeaveMenus();
        EXPECT_TRUE(KeyboardBackOn(step));
        ASSERT_TRUE(SyncWithServer());
        Application->ProcessMessages();
        EXPECT_EQ(step->Text(), value);
        EXPECT_EQ(step->SelStart(), caret);
        EXPECT_EQ(step->SelLength(), selected);
    }
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0]);
}

// A File menu opened by a click closes when another program takes the keyboard; back in the
// main window, one click on Cross Curves' Add adds the angle and shows it once.
TEST_P(Leaving, OneClickOnAddAfterAClickOpenedMenuWasLeftShowsTheAnglesOnce)
{
    OtherProgram program;
    main->ViewControl->SetActivePage(main->CalculationsSheet);
    main->ExPageControl2->SetActivePage(main->CrossCurvesSheet);
    edit::TExEditBtn* angle = main->Runs->OtherAngleEdit;
    ASSERT_TRUE(Until([&] { return angle->CanFocus(); }));
    ASSERT_TRUE(Click(angle->ClientToScreen(Point(10, angle->Height() / 2))));
    ASSERT_TRUE(KeyboardBackOn(angle));
    main->AdditionalAngles.clear();
    const TRect file = GetMenuItemRect(main->File1);
    ASSERT_FALSE(IsRectEmpty(file));
    ASSERT_TRUE(Click(Point((file.Left + file.Right) / 2, (file.Top + file.Bottom) / 2)));
    ASSERT_TRUE(Until([&] { return MenuWindowOf(main->File1) != nullptr; }));
    ASSERT_TRUE(program.TakeKeyboard(GetParam()));
    EXPECT_TRUE(Until([&] { return !MenuActive() && MenuWindowOf(main->File1) == nullptr; })) << "the menu stayed";
    EXPECT_TRUE(Until([&] { return !main->Active(); }));
    // Back by the title bar, or without a manager by the status bar.
    TPoint back = Middle(main->StatusBar);
    if (GetParam()) {
        ASSERT_TRUE(TitleBarPoint(WindowIdOf("korvelo-main"), back));
    }
    ASSERT_TRUE(Click(back));
    ASSERT_TRUE(Until([&] { return main->Active() && OtherProgram::FocusWindow() == WindowIdOf("korvelo-main"); }))
        << OtherProgram::FocusWindow();
    // The box answered at once; the control focused as it showed.
    TWinControl* before = nullptr;
    std::vector<std::string> shown;
    SetMessageBoxHook([&](const TMessageBoxRequest& r) {
        shown.push_back(r.Text);
        before = FindFocusedControl();
        return int(mrOk);
    });
    const TControl* add = angle->ButtonHolder()->Button();
    ASSERT_TRUE(Click(Middle(add)));
    EXPECT_TRUE(Until([&] { return !shown.empty(); })) << "the click on Add was lost";
    ASSERT_TRUE(SyncWithServer());
    Application->ProcessMessages();
    EXPECT_EQ(shown, std::vector<std::string>{"Additional Angles = 0"});
    EXPECT_EQ(main->AdditionalAngles, std::vector<double>{0.0});
    EXPECT_EQ(before, angle);
    EXPECT_TRUE(KeyboardBackOn(angle))
        << " focused " << (FindFocusedControl() ? FindFocusedControl()->Name() : "none") << " active "
        << main->Active() << " server " << OtherProgram::FocusWindow() << " main " << WindowIdOf("korvelo-main");
}

// A dropped-down list closes when Alt+C opens Calculations, which drops down with its first
// item selected; the list keeps its choice.
TEST_P(Leaving, AltCClosesTheDroppedDraughtList)
{
    ShowHydrostatics();
    edit::TExComboBox* combo = main->DraughtMarkComboBox;
    ASSERT_TRUE(Until([&] { return combo->CanFocus(); }));
    const std::string text = combo->Text();
    EXPECT_EQ(text, "Y Origin");
    ASSERT_TRUE(Click(combo->ClientToScreen(Point(combo->Width() - 6, combo->Height() / 2))));
    ASSERT_TRUE(Until([&] { return combo->DroppedDown(); }));
    ASSERT_TRUE(Keys({"alt+c"}));
    EXPECT_TRUE(Until([&] { return !combo->DroppedDown(); })) << "the list stayed";
    EXPECT_TRUE(Until([&] {
        TCustomControl* w = MenuWindowOf(main->Calculations1);
        return w && SelectedMenuItem(w) == main->CalcMenu[0];
    }));
    LeaveMenus();
    EXPECT_EQ(combo->Text(), text);
}

// One wheel notch over the tree while the density editor is open commits the typed value
// once and hides the editor.
TEST_P(Leaving, TheWheelOverTheTreeCommitsTheDensityOnce)
{
    main->ModelInspector->SetActivePageIndex(0);
    main->ModelInspectorChange(main->ModelInspector);
    ASSERT_TRUE(main->AllowEditing1->Checked());
    edit::TParamTree* tree = main->HullTreeView;
    auto info = [&] { return tree->Items()->Item(0)->Item(0)->Item(0); };
    int changed = 0;
    const edit::TParamTreeChangedEvent onChanged = tree->OnParamChanged;
    tree->OnParamChanged = [&](TObject* s, TTreeNode* n, const std::string& h, const std::string& o,
                               const std::string& v) {
        ++changed;
        if (onChanged) onChanged(s, n, h, o, v);
    };
    tree->SetSelected(info());
    tree->SetFocusIndex(0);
    TRect r;
    tree->GetParamRect("density", r);
    ASSERT_FALSE(IsRectEmpty(r));
    ASSERT_TRUE(Click(tree->ClientToScreen(Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2))));
    edit::TPopupEdit* ed = tree->PopupEdit();
    ASSERT_TRUE(Until([&] { return ed->Visible() && ed->Focused(); }));
    ASSERT_TRUE(Keys({"ctrl+a"}));
    ASSERT_TRUE(Type("1.1"));
    ASSERT_TRUE(Until([&] { return ed->Text() == "1.1"; })) << ed->Text();
    const TPoint over = tree->ClientToScreen(Point(tree->ClientWidth() / 2, tree->ClientHeight() - 20));
    ASSERT_TRUE(Click(over, {"5"}));
    EXPECT_TRUE(Until([&] { return !ed->Visible(); })) << "the editor stayed";
    EXPECT_TRUE(Until([&] { return changed > 0; }));
    ASSERT_TRUE(SyncWithServer());
    Application->ProcessMessages();
    EXPECT_EQ(changed, 1);
    EXPECT_DOUBLE_EQ(main->Model().Hull().waterDensity, 1.1);
    // A value taken keeps the text as typed.
    EXPECT_NE(info()->Text().find(">1.1</A>"), std::string::npos) << info()->Text();
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0]);
    tree->OnParamChanged = onChanged;
}

// Transform, About, Preferences and the array window, each opened from the main window and
// closed by its button or its Alt letter, give the keyboard back to the control that had it.
TEST_P(Leaving, AClosedToolWindowGivesTheKeyboardBackToTheControlBefore)
{
    edit::TParamTree* tree = main->HullTreeView;
    edit::TExEdit* start = main->Runs->StartDraftEdit;
    struct Case {
        const char* name;
        TWinControl* before;
        std::function<void()> open;
        TCustomForm* form;
        TButton* close;     // clicked, else the key
        const char* key;
    } cases[] = {
        {"Ctrl+T, click Close", tree, [] { ASSERT_TRUE(Keys({"ctrl+t"})); }, app::TransformDialog,
         app::TransformDialog->CloseBtn, nullptr},
        {"Ctrl+T, Alt+C", tree, [] { ASSERT_TRUE(Keys({"ctrl+t"})); }, app::TransformDialog, nullptr, "alt+c"},
        {"Help > About, click Close", start, [] { ASSERT_TRUE(Keys({"alt+h", "Return"})); }, app::AboutForm,
         app::AboutForm->Button1, nullptr},
        {"F9, click OK", start, [] { ASSERT_TRUE(Keys({"F9"})); }, app::PrefForm, app::PrefForm->OKButton, nullptr},
        {"Ctrl+A, click Close", tree, [] { ASSERT_TRUE(Keys({"ctrl+a"})); }, app::ArrayDialog,
         app::ArrayDialog->CloseBtn, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.form, nullptr);
        if (c.before == start) ShowHydrostatics();
        ASSERT_TRUE(Until([&] { return c.before->CanFocus(); }));
        ASSERT_TRUE(Click(c.before == tree ? tree->ClientToScreen(Point(150, 150))
                                           : start->ClientToScreen(Point(5, start->Height() / 2))));
        ASSERT_TRUE(KeyboardBackOn(c.before));
        c.open();
        ASSERT_TRUE(Until([&] { return TakesKeys(c.form); })) << "the window did not take the keyboard";
        if (c.close) {
            ASSERT_TRUE(Click(Middle(c.close)));
        } else {
            ASSERT_TRUE(Keys({c.key}));
        }
        EXPECT_TRUE(Until([&] { return !c.form->Visible(); })) << "the window stayed";
        EXPECT_TRUE(KeyboardBackOn(c.before))
            << OtherProgram::FocusWindow() << " focused " << (FindFocusedControl() ? FindFocusedControl()->Name() : "none");
        if (c.form->Visible()) c.form->Hide();
    }
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0]);
}

INSTANTIATE_TEST_SUITE_P(X, Leaving, ::testing::Bool(), WithOrWithout);
