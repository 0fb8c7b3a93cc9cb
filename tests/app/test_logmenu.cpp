// The log window's text editor menu in the program: the window is modal, and its menu takes
// the mouse as in any window, with and without a window manager.
#include <string>

#include "XAppFixture.h"
#include "app/AppForms.h"
#include "app/LogForm.h"
#include "base/ScopeGuard.h"
#include "platform/controls/Menus.h"
#include "platform/system/Thread.h"
#include "support/XInput.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoStrings.h"

using namespace platform;
using namespace xinput;

namespace {

class LogMenuTest : public XAppTest {};

}  // namespace

// Model > View Log File..., a right click on the text: "Select All" clicked selects the whole
// log; opened again, a click elsewhere in the text closes the menu, and the next click moves
// the caret; Esc closes it too, and so does another program taking the keyboard, with
// nothing chosen. The log window keeps the keyboard throughout, and has it again after.
TEST_P(LogMenuTest, TheLogWindowsMenuTakesTheMouse)
{
    AwaitMainActive();
    bool done = false;
    TTimer user(nullptr);
    user.SetInterval(100);
    user.SetOnTimer([&](TObject*) {
        if (!app::LogForm || !app::LogForm->Visible()) return;
        user.SetEnabled(false);
        const base::ScopeExit close([&] {
            CloseMenus();
            done = true;
            if (app::LogForm) app::LogForm->Close();
        });
        memo::TExMemo* m = app::LogForm->LogMemo;
        ASSERT_TRUE(Until([&] { return TakesKeys(app::LogForm); }));
        m->Lines()->Clear();
        m->Lines()->Add("first line of the log");
        m->Lines()->Add("second line of the log");
        auto rightClick = [](TPoint p) { return Click(p, {"3"}); };
        auto menuShown = [&] { return m->ContextMenu() && MenuWindowOf(m->ContextMenu()->Items()) != nullptr; };
        const TPoint text = m->ClientToScreen(Point(m->ClientWidth() / 2, 8));
        ASSERT_TRUE(rightClick(text));
        ASSERT_TRUE(Until(menuShown));
        TMenuItem* all = m->ContextMenu()->Items()->Items(m->ContextMenu()->Items()->Count() - 1);
        ASSERT_EQ(all->Caption().rfind("Select All", 0), 0u) << all->Caption();
        const TRect r = GetMenuItemRect(all);
        ASSERT_TRUE(Click(Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)));
        EXPECT_TRUE(Until([&] { return !MenuActive(); })) << "the menu stayed open";
        EXPECT_TRUE(Until([&] { return m->SelText().rfind("first line of the log", 0) == 0 && m->SelLength() > 40; }))
            << m->SelText();
        EXPECT_TRUE(Until([&] { return TakesKeys(app::LogForm); }));
        // Again, then a click elsewhere in the text: the menu closes; the next click moves the
        // caret there.
        ASSERT_TRUE(rightClick(text));
        ASSERT_TRUE(Until(menuShown));
        ASSERT_TRUE(Click(m->ClientToScreen(Point(m->ClientWidth() - 30, m->ClientHeight() - 30))));
        EXPECT_TRUE(Until([&] { return !MenuActive(); })) << "the menu stayed open";
        ASSERT_TRUE(Click(m->ClientToScreen(Point(m->ClientWidth() / 3, 8))));
        EXPECT_TRUE(Until([&] { return m->SelLength() == 0 && m->SelStart() > 0; }))
            << m->SelStart() << "+" << m->SelLength();
        EXPECT_TRUE(Until([&] { return TakesKeys(app::LogForm) && m->Focused(); }));
        // Esc closes it as well.
        ASSERT_TRUE(rightClick(text));
        ASSERT_TRUE(Until(menuShown));
        ASSERT_TRUE(Keys({"Escape"}));
        EXPECT_TRUE(Until([&] { return !MenuActive(); })) << "the menu stayed open";
        EXPECT_TRUE(Until([&] { return TakesKeys(app::LogForm) && app::LogForm->Visible(); }));
        // Open when another program takes the keyboard, it closes with nothing chosen; back
        // with a click on the text, the log window has the keyboard and no menu is open.
        const int caret = m->SelStart();
        ASSERT_TRUE(rightClick(text));
        ASSERT_TRUE(Until(menuShown));
        OtherProgram program;
        ASSERT_TRUE(program.TakeKeyboard(GetParam()));
        EXPECT_TRUE(Until([&] { return !MenuActive() && !menuShown(); })) << "the menu stayed open";
        EXPECT_EQ(m->SelLength(), 0) << "an item was chosen";
        EXPECT_EQ(m->SelStart(), caret);
        EXPECT_EQ(m->Lines()->Count(), 2);
        ASSERT_TRUE(Click(m->ClientToScreen(Point(m->ClientWidth() / 3, 8))));
        EXPECT_TRUE(Until([&] { return TakesKeys(app::LogForm) && m->Focused(); }));
        EXPECT_FALSE(MenuActive());
        EXPECT_EQ(m->SelLength(), 0);
    });
    user.SetEnabled(true);
    main->ShowLogFile1->Click();
    EXPECT_TRUE(done);
}

INSTANTIATE_TEST_SUITE_P(X, LogMenuTest, ::testing::Bool(), WithOrWithout);
