// Two presses in quick succession through the X server, with and without a window manager: a
// double click is two presses on the same control; a second press on a control that the
// first press put in the place of the one it pressed is a plain press of the new control.
// The presses follow each other with no pause (xdotool's delay 0), so that no machine is slow
// enough to split them.
#include <gtest/gtest.h>

#include <string>

#include "platform/controls/Edit.h"
#include "platform/forms/Forms.h"
#include "platform/TestRig.h"
#include "support/XCases.h"
#include "support/XInput.h"

using namespace platform;
using namespace xinput;

namespace {

class QuickPresses : public FormCase {
protected:
    QuickPresses() : FormCase("presses", Rect(100, 100, 420, 300)) {}
    TEdit* Add(int top, const char* name)
    {
        auto* e = new TEdit(form);
        e->SetParent(form);
        e->SetBounds(20, top, 160, 24);
        e->SetName(name);
        return e;
    }
    // What a control was told of the presses on it.
    struct Told {
        int presses = 0, doublePresses = 0, doubleClicks = 0;
    };
    void Watch(TEdit* e, Told& told)
    {
        e->OnMouseDown = [&told](TObject*, TMouseButton, TShiftState shift, int, int) {
            ++told.presses;
            if (shift & ssDouble) ++told.doublePresses;
        };
        e->OnDblClick = [&told](TObject*) { ++told.doubleClicks; };
    }
    // Two clicks as quick as a hand makes them: 60 ms between a release and the next press,
    // well within the double-click time. (A press a millisecond after the release is sometimes
    // kept by openbox, whose passive grab of the button is still being let go.)
    static bool TwoQuickClicks(TPoint at)
    {
        WaitForTheWindowAt(at);
        return XdoSynced({"mousemove", std::to_string(at.X), std::to_string(at.Y), "click", "--repeat", "2", "--delay",
                          "60", "1"});
    }
};

}  // namespace

// The first press hides the pressed edit and shows another in its place; the second press,
// at once, on the same point is the new edit's first press: no double click for either, the
// new edit has the focus and the keys.
TEST_P(QuickPresses, ASecondPressOnAReplacingControlIsAPlainPress)
{
    TEdit* first = Add(20, "first");
    TEdit* second = Add(20, "second");
    second->SetVisible(false);
    TEdit* start = Add(200, "start");
    Told a, b;
    Watch(first, a);
    Watch(second, b);
    first->OnMouseDown = [&](TObject*, TMouseButton, TShiftState shift, int, int) {
        ++a.presses;
        if (shift & ssDouble) ++a.doublePresses;
        first->SetVisible(false);
        second->SetVisible(true);
    };
    ShowForm();
    start->SetFocus();
    ASSERT_TRUE(Until([&] { return start->Focused(); }));
    ASSERT_TRUE(TwoQuickClicks(first->ClientToScreen(Point(40, 12))));
    EXPECT_TRUE(Until([&] { return b.presses == 1; })) << "the second press was lost";
    EXPECT_TRUE(Until([&] { return second->Focused(); }));
    ASSERT_TRUE(SyncWithServer());
    Application->ProcessMessages();
    EXPECT_EQ(a.presses, 1);
    EXPECT_EQ(b.doublePresses, 0) << "the new edit was told a double click";
    EXPECT_EQ(a.doubleClicks + b.doubleClicks, 0);
    ASSERT_TRUE(Type("ab"));
    EXPECT_TRUE(Until([&] { return second->Text() == "ab"; })) << second->Text();
    EXPECT_EQ(first->Text(), "");
    for (TEdit* e : {first, second}) {
        e->OnMouseDown = nullptr;
        e->OnDblClick = nullptr;
    }
}

// Two quick presses on one edit are its double click, told once, the second press with
// ssDouble; the edit keeps the focus and the keys.
TEST_P(QuickPresses, TwoQuickPressesOnOneControlAreADoubleClick)
{
    TEdit* e = Add(20, "one");
    TEdit* start = Add(200, "start");
    Told told;
    Watch(e, told);
    ShowForm();
    start->SetFocus();
    ASSERT_TRUE(Until([&] { return start->Focused(); }));
    ASSERT_TRUE(TwoQuickClicks(e->ClientToScreen(Point(40, 12))));
    EXPECT_TRUE(Until([&] { return told.doubleClicks == 1; })) << told.doubleClicks << " double clicks";
    ASSERT_TRUE(SyncWithServer());
    Application->ProcessMessages();
    EXPECT_EQ(told.presses, 2);
    EXPECT_EQ(told.doublePresses, 1);
    EXPECT_EQ(told.doubleClicks, 1);
    EXPECT_TRUE(e->Focused());
    ASSERT_TRUE(Keys({"End"}));
    ASSERT_TRUE(Type("cd"));
    EXPECT_TRUE(Until([&] { return e->Text() == "cd"; })) << e->Text();
    e->OnMouseDown = nullptr;
    e->OnDblClick = nullptr;
}

INSTANTIATE_TEST_SUITE_P(X, QuickPresses, ::testing::Bool(), WithOrWithout);
