// Dialogs opened from a control of a second window of the program (not the first one shown),
// through real keys and clicks on the X server, with and without a window manager: each
// belongs to that window, and when it closes, by Esc, by a button or by the window's close,
// the keyboard is that control's again, not the first window's. And the colour combo box's
// "Custom" entry: a dialog cancelled changes nothing and tells no click; one accepted gives its
// colour to the entry and to the value, with one click.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/Edit.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FindDialog.h"
#include "platform/forms/Forms.h"
#include "platform/TestRig.h"
#include "support/XCases.h"
#include "support/XDialogs.h"
#include "support/XInput.h"
#include "widgets/edit/ExInputQuery.h"
#include "widgets/flat/FlatColorComboBox.h"

using namespace platform;
using namespace xinput;

namespace {

class SecondWindowDialogs : public FormCase, protected CountedFieldAndCombo {
protected:
    SecondWindowDialogs() : FormCase("first window", Rect(100, 100, 360, 200)) {}
    void SetUp() override
    {
        FormCase::SetUp();
        if (HasFatalFailure()) return;
        mine = new TEdit(form);
        mine->SetParent(form);
        mine->SetBounds(20, 20, 200, 24);
        second = Construct<TForm>(form);
        second->SetBounds(560, 140, 420, 260);
        second->SetCaption("second window");
        PlaceFieldAndCombo(second);
        combo->OnClick = [this](TObject*) { ++clicks; };
    }
    void TearDown() override
    {
        UnhookFieldAndCombo();
        SetDialogHook({});
        FormCase::TearDown();
    }
    void ShowBoth()
    {
        ShowForm();
        second->Show();
        ASSERT_TRUE(Until([&] { return second->Active(); }));
    }
    // With the pointer away from every window (no window under it to take the keys), the
    // server's keyboard is the second window's and a key typed now reaches control.
    void ExpectKeysReach(TWinControl* control, const std::function<bool()>& reached)
    {
        ASSERT_TRUE(MoveTo(Point(1250, 1000)));
        EXPECT_TRUE(Until([&] { return OtherProgram::FocusWindow() == WindowIdOf("second window"); }, 10))
            << OtherProgram::FocusWindow() << " has the keyboard";
        EXPECT_TRUE(Until([&] { return second->Active() && control->Focused(); }));
        EXPECT_FALSE(form->Active());
        ASSERT_TRUE(Type("k"));
        EXPECT_TRUE(Until(reached));
    }

    TEdit* mine = nullptr;
    TForm* second = nullptr;
    int clicks = 0;
};

}  // namespace

TEST_P(SecondWindowDialogs, EachDialogGivesTheKeyboardBackToTheSecondWindowsControl)
{
    struct Dialog {
        const char* name;
        std::string title;
        std::string button;  // the button that closes it as Esc does
        std::function<void()> open;
        bool modeless = false;
    };
    TColorDialog colours(nullptr);
    TSaveDialog saver(nullptr);
    saver.Title = "Save the hull";
    TFindDialog finder(nullptr);
    finder.SetOwnerControl(field);
    std::string value = "1";
    const std::vector<Dialog> dialogs = {
        {"message box", "Korvelo", "OK", [] { ShowMessage("Something to read."); }},
        {"colour dialog", "Select Color", "Cancel", [&] { colours.Execute(); }},
        {"save dialog", "Save the hull", "Cancel", [&] { saver.Execute(); }},
        {"input box", "Draught", "Cancel", [&] { edit::ExInputQuery(edit::etString, nullptr, "Draught", "Value:", value); }},
        {"find dialog", "Find", "Cancel", [&] { finder.Execute(); }, true},
    };
    Application->SetTitle("Korvelo");
    ShowBoth();
    ASSERT_TRUE(Click(field->ClientToScreen(Point(20, 12))));
    ASSERT_TRUE(Until([&] { return field->Focused(); }));
    const std::string secondWindow = WindowIdOf("second window");
    std::string typed;
    for (const Dialog& d : dialogs)
        for (How how : kCloses) {
            SCOPED_TRACE(std::string(d.name) + " closed by " + kCloseNames[how]);
            std::optional<DialogAnswer> user(std::in_place, d.title, how, d.button, AskToClose);
            d.open();
            if (d.modeless) {
                EXPECT_TRUE(Until([&] { return user->seen().done && !finder.Visible(); }));
            }
            const DialogAnswer::Seen seen = user->seen();
            user.reset();
            EXPECT_TRUE(seen.done) << "the dialog never had the keyboard";
            EXPECT_EQ(seen.owner, secondWindow) << "the dialog does not belong to the second window";
            typed += "k";
            ExpectKeysReach(field, [&] { return field->Text() == typed; });
            EXPECT_EQ(field->Text(), typed);
            EXPECT_EQ(mine->Text(), "") << "keys went to the first window";
            EXPECT_EQ(enters, 1);
            EXPECT_EQ(exits, 0);
        }
}

// The Custom entry's dialog starts at the entry's colour: cancelled each way it leaves the
// value and tells no click; accepted (OK) it gives the entry and the value its colour, with
// one click. The keyboard is the combo box's again each time.
TEST_P(SecondWindowDialogs, TheCustomColourIsTakenOnlyWhenTheDialogIsAccepted)
{
    constexpr TColor kMine = 0x123456;
    ShowBoth();
    const int custom = combo->Items().Count() - 1;
    ASSERT_EQ(combo->Items().Get(custom), "Custom");
    // The entry's colour set beforehand, as an earlier accepted dialog leaves it.
    SetDialogHook([](TCommonDialog& d) {
        static_cast<TColorDialog&>(d).Color = kMine;
        return true;
    });
    ASSERT_TRUE(Click(combo->ClientToScreen(Point(20, 10))));
    ASSERT_TRUE(Until([&] { return combo->ComboFocused(); }));
    if (combo->DroppedDown()) {
        ASSERT_TRUE(Keys({"Escape"}));
    }
    ASSERT_TRUE(Keys({"End"}));
    ASSERT_TRUE(Until([&] { return combo->ItemColor(custom) == kMine; })) << combo->ItemColor(custom);
    SetDialogHook({});
    const How ways[] = {DialogAnswer::ByEsc, DialogAnswer::ByWindowClose, DialogAnswer::ByButton,
                        DialogAnswer::ByButton};
    for (int k = 0; k < 4; ++k) {
        const bool accept = k == 3;
        SCOPED_TRACE(accept ? "OK" : kCloseNames[ways[k]]);
        // From Black, whose colour is the value.
        ASSERT_TRUE(Keys({"Home"}));
        ASSERT_TRUE(Until([&] { return combo->ItemIndex() == 0 && combo->Value() == 0; })) << combo->Value();
        clicks = 0;
        ASSERT_TRUE(Keys({"F4"}));
        ASSERT_TRUE(Until([&] { return combo->DroppedDown() && combo->ListControl()->Showing(); }));
        TCustomListBox* list = combo->ListControl();
        const TRect r = list->ItemRect(custom);
        DialogAnswer user("Select Color", ways[k], accept ? "OK" : "Cancel", AskToClose);
        ASSERT_TRUE(Click(list->ClientToScreen(Point(r.Left + 20, (r.Top + r.Bottom) / 2))));
        EXPECT_TRUE(Until([&] { return user.seen().done; }));
        EXPECT_TRUE(Until([&] { return !ShownForm("Select Color") && second->Active() && combo->ComboFocused(); }));
        ASSERT_TRUE(SyncWithServer());
        Application->ProcessMessages();
        if (accept) {
            EXPECT_EQ(clicks, 1);
            EXPECT_EQ(combo->Value(), kMine);
            EXPECT_EQ(combo->ItemIndex(), custom);
        } else {
            EXPECT_EQ(clicks, 0) << "a cancelled dialog told a click";
            EXPECT_EQ(combo->Value(), 0) << "a cancelled dialog changed the value";
        }
        EXPECT_EQ(combo->ItemColor(custom), kMine);
        // The keyboard is the combo box's: Home goes back to Black.
        ASSERT_TRUE(MoveTo(Point(1250, 1000)));
        EXPECT_TRUE(Until([&] { return OtherProgram::FocusWindow() == WindowIdOf("second window"); }, 10));
    }
    ASSERT_TRUE(Keys({"Home"}));
    EXPECT_TRUE(Until([&] { return combo->ItemIndex() == 0; })) << combo->ItemIndex();
}

INSTANTIATE_TEST_SUITE_P(X, SecondWindowDialogs, ::testing::Bool(), WithOrWithout);
