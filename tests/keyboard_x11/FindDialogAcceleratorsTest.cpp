// The find and replace dialogs of the text editor through real keys on the X server, with
// and without a window manager: Alt with each underlined letter acts as the user reads it.
// A field's label moves the keys to that field (the text typed next is the field's, and
// Return then presses the default button), a check box toggles, a direction is chosen, a
// button is pressed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/StrUtils.h"
#include "platform/forms/FindDialog.h"
#include "platform/forms/Forms.h"
#include "platform/TestRig.h"
#include "support/XCases.h"
#include "support/XInput.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoFind.h"
#include "widgets/memo/MemoStrings.h"

using namespace platform;
using namespace xinput;

namespace {

class FindDialogKeys : public ::testing::Test, public WithOrWithoutWindowManager {
protected:
    void SetUp() override
    {
        StartWindowManager();
        if (HasFatalFailure()) return;
        EnsurePlatform();
        Application->ProcessMessages();
        form = Construct<TForm>(Application);
        form->SetBounds(100, 100, 420, 300);
        form->SetCaption("text");
        m = new memo::TExMemo(form);
        m->SetParent(form);
        m->SetBounds(10, 10, 380, 200);
        m->Lines()->Clear();
        m->Lines()->Add("one two one two");
        form->Show();
        ASSERT_TRUE(Until([&] { return form->Active(); }));
        m->SetFocus();
        ASSERT_TRUE(Until([&] { return m->Focused(); }));
    }
    void TearDown() override
    {
        if (form) form->Free();
        Application->ProcessMessages();
        StopWindowManager();
    }
    // Opens d and waits until its window has the keyboard.
    void Open(memo::TExMemoFindDialog& d, const std::function<bool()>& execute)
    {
        ASSERT_TRUE(execute());
        ASSERT_TRUE(Until([&] { return d.Dialog()->Form()->Active(); }));
        ASSERT_TRUE(SyncWithServer());
    }
    // A found text gives the editor the focus: a click on a blank part of the dialog gives
    // the dialog the keyboard again, as the user does.
    void BackTo(memo::TExMemoFindDialog& d)
    {
        TForm* f = d.Dialog()->Form();
        ASSERT_TRUE(Click(f->ClientToScreen(Point(240, f->ClientHeight() - 12))));
        ASSERT_TRUE(Until([&] { return f->Active(); }));
    }
    std::string Selected() const
    {
        int sx, sy, ex, ey;
        m->GetSelection(sx, sy, ex, ey);
        return std::to_string(sx) + ".." + std::to_string(ex);
    }

    TForm* form = nullptr;
    memo::TExMemo* m = nullptr;
};

}  // namespace

TEST_P(FindDialogKeys, AltWithEachAcceleratorOfTheFindDialogActs)
{
    memo::TExMemoFindDialog d(form);
    d.SetExMemo(m);
    d.SetFindText("old");
    d.DisplayMessage = false;
    Open(d, [&] { return d.Execute(); });
    TFindDialog* fd = d.Dialog();
    const TFindOptions start = fd->Options();
    // The switches, each by its letter, twice.
    struct Switch {
        const char* key;
        TFindOptions flag;
    };
    for (const Switch& s : {Switch{"alt+w", frWholeWord}, Switch{"alt+c", frMatchCase}}) {
        SCOPED_TRACE(s.key);
        ASSERT_TRUE(Keys({s.key}));
        EXPECT_TRUE(Until([&] { return (fd->Options() & s.flag) != (start & s.flag); }));
        ASSERT_TRUE(Keys({s.key}));
        EXPECT_TRUE(Until([&] { return (fd->Options() & s.flag) == (start & s.flag); }));
    }
    ASSERT_TRUE(Keys({"alt+u"}));
    EXPECT_TRUE(Until([&] { return !(fd->Options() & frDown); })) << "Alt+U";
    ASSERT_TRUE(Keys({"alt+d"}));
    EXPECT_TRUE(Until([&] { return (fd->Options() & frDown) != 0; })) << "Alt+D";
    // The keys on a check box now: Alt+N takes them to the search field.
    ASSERT_TRUE(Keys({"alt+w"}));
    ASSERT_TRUE(Keys({"alt+w"}));
    ASSERT_TRUE(Keys({"alt+n", "ctrl+a"}));
    ASSERT_TRUE(Type("two"));
    EXPECT_TRUE(Until([&] { return fd->FindText() == "two"; })) << fd->FindText();
    // Return then presses Find Next: the first "two" found.
    ASSERT_TRUE(Keys({"Return"}));
    EXPECT_TRUE(Until([&] { return Selected() == "4..7"; })) << Selected();
    // Alt+F presses Find Next again: the second.
    BackTo(d);
    ASSERT_TRUE(Keys({"alt+f"}));
    EXPECT_TRUE(Until([&] { return Selected() == "12..15"; })) << Selected();
    fd->CloseDialog();
}

TEST_P(FindDialogKeys, AltWithEachAcceleratorOfTheReplaceDialogActs)
{
    memo::TExMemoFindReplaceDialog d(form);
    d.SetExMemo(m);
    d.SetFindText("old");
    d.SetReplaceText("new");
    d.DisplayMessage = false;
    Open(d, [&] { return d.Execute(); });
    auto* rd = static_cast<TReplaceDialog*>(d.Dialog());
    const TFindOptions start = rd->Options();
    for (const char* key : {"alt+w", "alt+c"}) {
        SCOPED_TRACE(key);
        const TFindOptions flag = std::string(key) == "alt+w" ? frWholeWord : frMatchCase;
        ASSERT_TRUE(Keys({key}));
        EXPECT_TRUE(Until([&] { return (rd->Options() & flag) != (start & flag); }));
        ASSERT_TRUE(Keys({key}));
        EXPECT_TRUE(Until([&] { return (rd->Options() & flag) == (start & flag); }));
    }
    ASSERT_TRUE(Keys({"alt+u"}));
    EXPECT_TRUE(Until([&] { return !(rd->Options() & frDown); })) << "Alt+U";
    ASSERT_TRUE(Keys({"alt+d"}));
    EXPECT_TRUE(Until([&] { return (rd->Options() & frDown) != 0; })) << "Alt+D";
    // Alt+P: the replacement field; Alt+N: the search field.
    ASSERT_TRUE(Keys({"alt+p", "ctrl+a"}));
    ASSERT_TRUE(Type("2"));
    EXPECT_TRUE(Until([&] { return rd->ReplaceText() == "2"; })) << rd->ReplaceText();
    ASSERT_TRUE(Keys({"alt+n", "ctrl+a"}));
    ASSERT_TRUE(Type("two"));
    EXPECT_TRUE(Until([&] { return rd->FindText() == "two"; })) << rd->FindText();
    EXPECT_EQ(rd->ReplaceText(), "2");
    // Alt+F finds the first, Alt+R replaces it and finds the next, Alt+A replaces the rest.
    m->SetSelection(0, 0, 0, 0);
    m->SetCursor(0, 0);
    ASSERT_TRUE(Keys({"alt+f"}));
    EXPECT_TRUE(Until([&] { return Selected() == "4..7"; })) << Selected();
    BackTo(d);
    ASSERT_TRUE(Keys({"alt+r"}));
    EXPECT_TRUE(Until([&] { return m->Lines()->Get(0) == "one 2 one two"; })) << m->Lines()->Get(0);
    BackTo(d);
    ASSERT_TRUE(Keys({"alt+n", "ctrl+a"}));
    ASSERT_TRUE(Type("one"));
    m->SetSelection(0, 0, 0, 0);
    m->SetCursor(0, 0);
    ASSERT_TRUE(Keys({"alt+a"}));
    EXPECT_TRUE(Until([&] { return m->Lines()->Get(0) == "2 2 2 two"; })) << m->Lines()->Get(0);
    rd->CloseDialog();
}

INSTANTIATE_TEST_SUITE_P(X, FindDialogKeys, ::testing::Bool(), WithOrWithout);
