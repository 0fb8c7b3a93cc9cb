// The control a window will give the keyboard to when it is active again (its active control,
// which lost the keyboard to another window of the program without being left) is taken out
// of the window, freed, hidden or disabled while the other window is active. When the window
// has the keyboard back, through real X events with and without a window manager, another of
// its controls has it, with its enter notice: the keys typed reach that control. The control
// that went is left once then (a freed one hears nothing).
#include <gtest/gtest.h>

#include <string>

#include "platform/controls/Edit.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/TestRig.h"
#include "support/XCases.h"
#include "support/XInput.h"

using namespace platform;
using namespace xinput;

namespace {

class InactiveWindowsControl : public FormCase {
protected:
    InactiveWindowsControl() : FormCase("back again", Rect(100, 100, 420, 300)) {}
};

}  // namespace

TEST_P(InactiveWindowsControl, TheWindowActiveAgainGivesTheKeysToAControlItStillHas)
{
    enum Deed { Nothing, NoParent, FreeIt, HideIt, DisableIt, PanelNoParent };
    const struct {
        const char* name;
        Deed deed;
    } deeds[] = {{"nothing done", Nothing},
                 {"Parent := nil", NoParent},
                 {"freed", FreeIt},
                 {"hidden", HideIt},
                 {"disabled", DisableIt},
                 {"its panel's Parent := nil", PanelNoParent}};
    ShowForm();
    TForm* other = Construct<TForm>(form);
    other->SetBounds(600, 120, 260, 160);
    other->SetCaption("the other window");
    auto* there = new TEdit(other);
    there->SetParent(other);
    there->SetBounds(10, 10, 150, 24);
    for (const auto& d : deeds) {
        SCOPED_TRACE(d.name);
        auto* panel = new TPanel(form);
        panel->SetParent(form);
        panel->SetBounds(10, 10, 300, 60);
        auto* e = new TEdit(form);
        e->SetParent(d.deed == PanelNoParent ? static_cast<TWinControl*>(panel) : form);
        e->SetBounds(20, d.deed == PanelNoParent ? 20 : 100, 150, 24);
        auto* next = new TEdit(form);
        next->SetParent(form);
        next->SetBounds(20, 200, 150, 24);
        int exits = 0, nextEnters = 0;
        e->OnExit = [&](TObject*) { ++exits; };
        next->OnEnter = [&](TObject*) { ++nextEnters; };
        Application->ProcessMessages();
        ASSERT_TRUE(Click(e->ClientToScreen(Point(30, 12))));
        ASSERT_TRUE(Until([&] { return form->Active() && e->Focused(); }));
        ASSERT_TRUE(Type("q"));
        ASSERT_TRUE(Until([&] { return e->Text() == "q"; }));
        other->Show();
        ASSERT_TRUE(Until([&] { return other->Active() && there->Focused(); }));
        EXPECT_EQ(exits, 0) << "another window taking the keyboard left the edit";
        switch (d.deed) {
        case Nothing: break;
        case NoParent: e->SetParent(nullptr); break;
        case FreeIt: e->Free(); e = nullptr; break;
        case HideIt: e->SetVisible(false); break;
        case DisableIt: e->SetEnabled(false); break;
        case PanelNoParent: panel->SetParent(nullptr); break;
        }
        Application->ProcessMessages();
        // The other window hides: the first has the keyboard back.
        other->Hide();
        EXPECT_TRUE(Until([&] { return form->Active(); }));
        EXPECT_TRUE(Until([&] { return OtherProgram::FocusWindow() == WindowIdOf("back again"); }, 10));
        TEdit* heir = d.deed == Nothing ? e : next;
        EXPECT_TRUE(Until([&] { return heir->Focused(); })) << "the keyboard went to no control it still has";
        ASSERT_TRUE(Type("zz"));
        EXPECT_TRUE(Until([&] { return heir->Text() == (d.deed == Nothing ? "qzz" : "zz"); })) << heir->Text();
        if (e && d.deed != Nothing) {
            EXPECT_EQ(e->Text(), "q");
        }
        EXPECT_EQ(form->ActiveControl(), heir);
        // Left once when it could hold the keyboard no more; a freed edit hears nothing; one
        // that stayed was never left.
        EXPECT_EQ(exits, d.deed == FreeIt || d.deed == Nothing ? 0 : 1);
        EXPECT_EQ(nextEnters, d.deed == Nothing ? 0 : 1);
        next->OnEnter = nullptr;
        if (e) e->OnExit = nullptr;
        if (d.deed == NoParent) delete e;
        if (d.deed == PanelNoParent) delete panel;
        while (form->ControlCount() > 0) form->Controls(form->ControlCount() - 1)->Free();
        Application->ProcessMessages();
    }
    other->Free();
}

INSTANTIATE_TEST_SUITE_P(X, InactiveWindowsControl, ::testing::Bool(), WithOrWithout);
