// The main window's menus and the keys typed after them, as a user types them: each menu
// opened (the bar by a click, by Alt with a letter, by a tap of Alt and by F10, a sub-menu,
// the tree's pop-up menu by a right click and by Shift+F10), left (Esc once and twice, quickly
// and slowly, a click outside, another program taking the keyboard), and a digit typed next.
// The whole sequence goes to the X server in one run of xdotool, with the pauses a hand
// makes and no wait for the program in between: on a busy machine the program may still be
// opening the menu when the first Esc comes. Bare, under openbox, and under openbox with a
// compositor (xcompmgr).
#include <signal.h>
#include <sys/wait.h>

#include <memory>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "Hulls.h"
#include "app/RunPages.h"
#include "base/ScopeGuard.h"
#include "platform/controls/Menus.h"
#include "support/XCases.h"
#include "support/XInput.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/edit/ParamTree.h"

using namespace platform;
using namespace xinput;

namespace {

enum Desk { Bare, Openbox, OpenboxWithCompositor };

class MenuKeys : public AppTest, public ::testing::WithParamInterface<Desk> {
protected:
    void SetUp() override
    {
        if (GetParam() == OpenboxWithCompositor) {
            compositor = std::make_unique<Started>(std::vector<std::string>{"xcompmgr"});
            ASSERT_TRUE(compositor->Running()) << "xcompmgr did not start";
        }
        if (GetParam() != Bare) {
            wm = std::make_unique<WindowManager>(true);
            ASSERT_TRUE(wm->Running()) << "openbox did not start";
        }
        AppTest::SetUp();
        LoadHull(hulls::MakeBoxBarge);
        MarkSaved();
        main->SetCaption("korvelo-main");
        main->ModelInspector->SetActivePageIndex(0);
        main->ModelInspectorChange(main->ModelInspector);
        main->ViewControl->SetActivePage(main->CalculationsSheet);
        main->ExPageControl2->SetActivePage(main->HydroSheet);
        field = main->Runs->StartDraftEdit;
        ASSERT_TRUE(Until([&] { return main->Active() && field->CanFocus(); }));
    }
    void TearDown() override
    {
        CloseMenus();
        AppTest::TearDown();
        wm.reset();
        compositor.reset();
    }
    bool Managed() const { return GetParam() != Bare; }
    static std::string At(TPoint p) { return std::to_string(p.X) + " " + std::to_string(p.Y); }
    static std::string Middle(const TRect& r) { return At(Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)); }
    std::string FilePoint() { return Middle(GetMenuItemRect(main->File1)); }
    std::string FieldPoint() { return At(field->ClientToScreen(Point(field->Width() - 6, field->Height() / 2))); }
    std::string TreePoint()
    {
        edit::TParamTree* tree = main->HullTreeView;
        return At(tree->ClientToScreen(Point(tree->Width() / 2, tree->Height() - 12)));
    }
    // The field has the keys and the keyboard, with "1" typed into it.
    void TypeOneIntoTheField()
    {
        ASSERT_TRUE(Click(field->ClientToScreen(Point(8, field->Height() / 2))));
        ASSERT_TRUE(Until([&] {
            return field->Focused() && main->Active() && OtherProgram::FocusWindow() == WindowIdOf("korvelo-main");
        }));
        ASSERT_TRUE(Keys({"ctrl+a"}));
        ASSERT_TRUE(Type("1"));
        ASSERT_TRUE(Until([&] { return field->Text() == "1"; })) << field->Text();
    }
    // A user's run of xdotool commands ("sh" words: "mousemove 10 20 click 1 sleep 0.3 key
    // Escape"), handed over whole.
    bool AsAUser(const std::string& script)
    {
        std::vector<std::string> args;
        std::string word;
        for (char c : script + " ") {
            if (c != ' ') {
                word += c;
            } else if (!word.empty()) {
                args.push_back(word);
                word.clear();
            }
        }
        return XdoSynced(args);
    }

    std::unique_ptr<Started> compositor;
    std::unique_ptr<WindowManager> wm;
    edit::TExEdit* field = nullptr;
};

std::string Gap(double s) { return " sleep " + std::to_string(s) + " "; }

}  // namespace

// The bar opened by a click and left by Esc twice, at several speeds: the digit typed next
// reaches the field, and no menu is left holding the keys.
TEST_P(MenuKeys, EscTwiceAfterAClickOnTheBarGivesTheKeysBack)
{
    for (double afterClick : {0.2, 0.6})
        for (double betweenEscs : {0.05, 0.2, 0.5, 1.0}) {
            SCOPED_TRACE("Esc " + std::to_string(afterClick) + " s after the click, " + std::to_string(betweenEscs) +
                         " s between the Escs");
            TypeOneIntoTheField();
            ASSERT_TRUE(AsAUser("mousemove " + FilePoint() + " click 1" + Gap(afterClick) + "key Escape" +
                                Gap(betweenEscs) + "key Escape" + Gap(0.2) + "type 7"));
            EXPECT_TRUE(Until([&] { return field->Text() == "17" && !MenuActive(); }))
                << "field " << field->Text() << ", menu still active " << MenuActive();
            CloseMenus();
            if (HasFailure()) return;
        }
}

// The same with a window manager that is given no time for a moment, as on a busy machine:
// it holds the click on the bar (it takes each click to focus and raise the window) while the
// first Esc goes on to the program, and hands the click on only after it. The keys typed after
// the click wait for it: the first Esc closes the drop-down, the second the bar, and the digit
// reaches the field.
TEST_P(MenuKeys, EscTwiceAfterAClickThatTheWindowManagerHandsOnLateGivesTheKeysBack)
{
    if (GetParam() == Bare) GTEST_SKIP() << "no window manager to hold the click";
    for (double betweenEscs : {0.2, 0.6}) {
        SCOPED_TRACE(std::to_string(betweenEscs) + " s between the Escs");
        TypeOneIntoTheField();
        const std::string file = FilePoint();
        ASSERT_TRUE(wm->Busy(true));
        const bool typed = AsAUser("mousemove " + file + " click 1" + Gap(0.3) + "key Escape");
        ASSERT_TRUE(wm->Busy(false));
        ASSERT_TRUE(typed);
        ASSERT_TRUE(AsAUser(Gap(betweenEscs) + "key Escape" + Gap(0.2) + "type 7"));
        EXPECT_TRUE(Until([&] { return field->Text() == "17" && !MenuActive(); }))
            << "field " << field->Text() << ", menu still active " << MenuActive();
        CloseMenus();
        if (HasFailure()) return;
    }
}

// Each other way of opening a menu and leaving it: the digit typed next reaches the field.
TEST_P(MenuKeys, EachMenuPathLeavesTheKeysWithTheField)
{
    struct Path {
        const char* name;
        std::string script;  // after "1" was typed into the field
    };
    const std::vector<Path> paths{
        {"the bar by a click, Esc once, then Esc again", "mousemove " + FilePoint() + " click 1" + Gap(0.3) +
                                                             "key Escape" + Gap(0.8) + "key Escape"},
        {"the bar by Alt+F, Esc twice", "key alt+f" + Gap(0.2) + "key Escape" + Gap(0.2) + "key Escape"},
        {"the bar by Alt+F, Esc twice at once", "key alt+f key Escape key Escape"},
        {"the bar by a tap of Alt, Esc", "key alt" + Gap(0.2) + "key Escape"},
        {"the bar by F10, Esc", "key F10" + Gap(0.2) + "key Escape"},
        {"the bar by F10 and Down, Esc twice", "key F10 key Down" + Gap(0.2) + "key Escape" + Gap(0.2) + "key Escape"},
        {"a sub-menu by the keys, Esc three times",
         "key alt+f key Down key Down key Down key Right" + Gap(0.2) + "key Escape" + Gap(0.1) + "key Escape" +
             Gap(0.1) + "key Escape"},
        {"a sub-menu by the keys, Alt", "key alt+f key Down key Down key Down key Right" + Gap(0.2) + "key alt"},
        {"the bar by a click, a click on the field", "mousemove " + FilePoint() + " click 1" + Gap(0.3) +
                                                         "mousemove " + FieldPoint() + " click 1"},
        {"the bar by a click, a second click on File", "mousemove " + FilePoint() + " click 1" + Gap(0.3) + "click 1"},
        {"the tree's menu by a right click, Esc, a click on the field",
         "mousemove " + TreePoint() + " click 3" + Gap(0.3) + "key Escape" + Gap(0.2) + "mousemove " + FieldPoint() +
             " click 1"},
        {"the tree's menu by a right click, a click on the field",
         "mousemove " + TreePoint() + " click 3" + Gap(0.3) + "mousemove " + FieldPoint() + " click 1"},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        TypeOneIntoTheField();
        ASSERT_TRUE(AsAUser(p.script + Gap(0.2) + "type 7"));
        EXPECT_TRUE(Until([&] { return field->Text() == "17" && !MenuActive(); }))
            << "field " << field->Text() << ", menu still active " << MenuActive();
        CloseMenus();
        if (HasFailure()) return;
    }
}

// The tree's pop-up menu by Shift+F10 and Esc: the tree has the keys again (a key moves its
// selection). The bar's menu open while another program takes the keyboard: the menu closes,
// and a click on the field gives it the keys.
TEST_P(MenuKeys, ThePopupMenuAndAnotherProgramLeaveTheKeysWhereTheUserExpects)
{
    edit::TParamTree* tree = main->HullTreeView;
    int treeKeys = 0;
    const TKeyEvent old = tree->OnKeyDown;
    tree->OnKeyDown = [&](TObject* s, Word& k, TShiftState sh) {
        if (k == '7') ++treeKeys;
        if (old) old(s, k, sh);
    };
    const base::ScopeExit restore([&] { tree->OnKeyDown = old; });
    ASSERT_TRUE(Click(tree->ClientToScreen(Point(tree->Width() / 2, tree->Height() - 12))));
    ASSERT_TRUE(Until([&] { return tree->Focused() && main->Active(); }));
    ASSERT_TRUE(AsAUser("key shift+F10" + Gap(0.3) + "key Escape" + Gap(0.2) + "key 7"));
    EXPECT_TRUE(Until([&] { return treeKeys == 1 && !MenuActive(); })) << treeKeys << " " << MenuActive();

    OtherProgram program;
    for (const char* open : {"click", "alt+f"}) {
        SCOPED_TRACE(open);
        TypeOneIntoTheField();
        ASSERT_TRUE(std::string(open) == "click" ? AsAUser("mousemove " + FilePoint() + " click 1") : Keys({"alt+f"}));
        ASSERT_TRUE(Until([&] { return MenuWindowOf(main->File1) != nullptr; }));
        ASSERT_TRUE(program.TakeKeyboard(Managed()));
        EXPECT_TRUE(Until([&] { return !MenuActive() && !main->Active(); })) << "the menu stayed";
        ASSERT_TRUE(AsAUser("mousemove " + FieldPoint() + " click 1" + Gap(0.2) + "type 7"));
        EXPECT_TRUE(Until([&] { return field->Text() == "17" && !MenuActive() && main->Active(); }))
            << "field " << field->Text();
        CloseMenus();
    }
}

std::string DeskName(const ::testing::TestParamInfo<Desk>& p)
{
    const char* const names[] = {"NoWindowManager", "WindowManager", "WindowManagerAndCompositor"};
    return names[p.param];
}

INSTANTIATE_TEST_SUITE_P(X, MenuKeys, ::testing::Values(Bare, Openbox, OpenboxWithCompositor), DeskName);
