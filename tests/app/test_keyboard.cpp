// The program's windows take the keyboard from the X server: the property tree's pop-up
// editor and every dialog, driven by real clicks and keys (xdotool) sent to whatever window
// the server has given the keyboard, with and without a window manager.
#include <functional>
#include <memory>
#include <string>

#include "AppFixture.h"
#include "Hulls.h"
#include "app/AboutForm.h"
#include "app/AppForms.h"
#include "app/ArrayDialog.h"
#include "app/LogForm.h"
#include "app/PrefForm.h"
#include "app/SplitDialog.h"
#include "app/TransformDialog.h"
#include "platform/controls/Menus.h"
#include "platform/forms/WindowActivation.h"
#include "platform/system/Thread.h"
#include "support/XInput.h"
#include "widgets/edit/PopupEditors.h"

using namespace platform;
using namespace xinput;

namespace {

class KeyboardTest : public AppTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        wm = std::make_unique<WindowManager>(GetParam());
        if (GetParam()) {
            ASSERT_TRUE(wm->Running());
        }
        AppTest::SetUp();
        hulls::MakeBoxBarge(main->Hull);
        main->RefreshAll();
        main->SetModified(false);
        ASSERT_TRUE(Until([&] { return main->Active(); }));
    }
    void TearDown() override
    {
        AppTest::TearDown();
        wm.reset();
    }
    // True when the window has the server's keyboard and the focus is on a control in it.
    static bool TakesKeys(TCustomForm* f)
    {
        TWinControl* c = FindFocusedControl();
        return f->Visible() && f->Active() && c && c != f && f->ContainsControl(c);
    }
    std::unique_ptr<WindowManager> wm;
};

std::string WithOrWithout(const ::testing::TestParamInfo<bool>& p) { return p.param ? "WindowManager" : "NoWindowManager"; }

}  // namespace

// A click on the hull's name, Ctrl+A, "Barge1", Return: the name changes, and the Ctrl+A
// goes to the editor, not to the menu short-cut of the main window.
TEST_P(KeyboardTest, TheHullNameIsTypedIntoItsPopupEditor)
{
    main->ModelInspector->SetActivePageIndex(0);
    main->ModelInspectorChange(main->ModelInspector);
    edit::TParamTree* tree = main->HullTreeView;
    TTreeNode* hull = tree->Items()->Item(0);
    tree->SetSelected(hull);
    tree->SetFocusIndex(0);
    TRect r;
    tree->GetParamRect("", r);
    ASSERT_TRUE(Click(tree->ClientToScreen(Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2))));
    ASSERT_TRUE(Until([&] { return tree->PopupEdit()->Visible(); }));
    const std::size_t appendages = main->Hull.appendages.size();
    ASSERT_TRUE(Keys({"ctrl+a"}));
    ASSERT_TRUE(Type("Barge1"));
    ASSERT_TRUE(Keys({"Return"}));
    EXPECT_TRUE(Until([&] { return main->Hull.name == "Barge1"; }));
    EXPECT_EQ(main->Hull.name, "Barge1");
    EXPECT_FALSE(tree->PopupEdit()->Visible());
    EXPECT_FALSE(app::ArrayDialog && app::ArrayDialog->Visible());
    EXPECT_EQ(main->Hull.appendages.size(), appendages);
    // The main window has the keyboard back.
    EXPECT_TRUE(Until([&] { return main->Active(); }));
}

// Every dialog of the program takes the keys once it shows: its focused control is one of
// its own, and Tab sent through the server moves the focus on inside it.
TEST_P(KeyboardTest, EveryDialogTakesTheKeysWhenItShows)
{
    struct Case {
        const char* name;
        TMenuItem* item;
        std::function<TCustomForm*()> form;
        bool tab;  // Tab moves the focus (not a control that takes Tab itself)
    } cases[] = {
        {"transform", main->Transform1, [] { return app::TransformDialog; }, true},
        {"array", main->ElementArray1, [] { return app::ArrayDialog; }, true},
        {"split", main->Split1, [] { return app::SplitDialog; }, true},
        {"preferences", main->Preferences1, [] { return app::PrefForm; }, true},
        {"about", main->About2, [] { return app::AboutForm; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.item->Click();
        TCustomForm* f = c.form();
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(Until([&] { return TakesKeys(f); }));
        if (c.tab) {
            TWinControl* first = FindFocusedControl();
            ASSERT_TRUE(Keys({"Tab"}));
            EXPECT_TRUE(Until([&] { return FindFocusedControl() != first; }));
            EXPECT_TRUE(TakesKeys(f));
        }
        f->Close();
        ASSERT_TRUE(Until([&] { return !f->Visible(); }));
        ActivateWindowOf(main);
        ASSERT_TRUE(Until([&] { return main->Active(); }));
    }
    // The modal log window has the keys too (Esc is sent to it; the test closes it at last).
    bool took = false;
    TTimer check(nullptr);
    check.SetInterval(200);
    check.SetOnTimer([&](TObject*) {
        if (!app::LogForm || !app::LogForm->Visible()) return;
        took = took || TakesKeys(app::LogForm);
        if (took) {
            check.SetEnabled(false);
            Spawn({"xdotool", "key", "Escape"});
        }
    });
    TTimer stop(nullptr);
    stop.SetInterval(8000);
    stop.SetOnTimer([&](TObject*) {
        if (app::LogForm) app::LogForm->Close();
    });
    main->ShowLogFile1->Click();
    EXPECT_TRUE(took);
}

INSTANTIATE_TEST_SUITE_P(X, KeyboardTest, ::testing::Bool(), WithOrWithout);
