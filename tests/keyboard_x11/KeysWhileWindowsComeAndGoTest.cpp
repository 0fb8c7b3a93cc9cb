// A thousand keys typed through the X server into an edit, in rounds of a hundred: before each
// round another program takes the keyboard and the form is given it back, and the user types
// at once, at about a key every 12 ms, while a tool tip of the program shows and hides again
// and again. Every key reaches the edit, none lost, none twice and in the order typed, with
// and without a window manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/controls/Edit.h"
#include "platform/forms/Forms.h"
#include "platform/system/Thread.h"
#include "platform/TestRig.h"
#include "support/XCases.h"
#include "support/XInput.h"

using namespace platform;
using namespace xinput;

namespace {

class KeysWhileWindowsComeAndGo : public FormCase {
protected:
    KeysWhileWindowsComeAndGo() : FormCase("keys", Rect(100, 100, 460, 200)) {}
    void SetUp() override
    {
        FormCase::SetUp();
        if (HasFatalFailure()) return;
        field = new TEdit(form);
        field->SetParent(form);
        field->SetBounds(20, 20, 420, 24);
        field->OnEnter = [this](TObject*) { ++enters; };
        field->OnExit = [this](TObject*) { ++exits; };
        tip = new THintWindow(form);
        flicker = std::make_unique<TTimer>(nullptr);
        flicker->SetEnabled(false);
        flicker->SetInterval(30);
        flicker->SetOnTimer([this](TObject*) {
            if (tip->Shown()) {
                tip->ReleaseHandle();
            } else {
                const TPoint at = form->ClientToScreen(Point(40 + 13 * (shows++ % 20), 80));
                tip->ActivateHint(Rect(at.X, at.Y, at.X + 120, at.Y + 20), "a tip");
            }
        });
    }
    void TearDown() override
    {
        if (flicker) flicker->SetEnabled(false);
        if (field) {
            field->OnEnter = nullptr;
            field->OnExit = nullptr;
        }
        FormCase::TearDown();
    }

    TEdit* field = nullptr;
    THintWindow* tip = nullptr;
    std::unique_ptr<TTimer> flicker;
    int shows = 0, enters = 0, exits = 0;
};

}  // namespace

TEST_P(KeysWhileWindowsComeAndGo, EveryKeyReachesTheEditInOrder)
{
    constexpr int kRounds = 10, kKeys = 100;
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    ShowForm();
    ASSERT_TRUE(Click(field->ClientToScreen(Point(20, 12))));
    ASSERT_TRUE(Until([&] { return field->Focused(); }));
    const std::string formWindow = WindowIdOf("keys");
    OtherProgram other;
    flicker->SetEnabled(true);
    std::string typed;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(other.TakeKeyboard(GetParam()));
        ASSERT_TRUE(Until([&] { return other.HasKeyboard(); }));
        // The form is given the keyboard back and the user types at once: no wait for the
        // program to notice.
        ASSERT_TRUE(ComeBack(ByActivation, GetParam(), other, formWindow, [] { return false; }));
        ASSERT_TRUE(Until([&] { return OtherProgram::FocusWindow() == formWindow; }, 10));
        std::string keys;
        for (int k = 0; k < kKeys; ++k) keys += alphabet[(round * 7 + k) % alphabet.size()];
        typed += keys;
        ASSERT_TRUE(XdoSynced({"type", "--delay", "12", keys}));
        EXPECT_TRUE(Until([&] { return field->Text().size() >= typed.size(); }, 20));
        ASSERT_EQ(field->Text(), typed) << "keys lost, doubled or out of order";
    }
    flicker->SetEnabled(false);
    EXPECT_GT(shows, kRounds);
    EXPECT_EQ(field->Text().size(), std::size_t(kRounds * kKeys));
    // Another program taking the keyboard is no leaving of the edit.
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);
}

INSTANTIATE_TEST_SUITE_P(X, KeysWhileWindowsComeAndGo, ::testing::Bool(), WithOrWithout);
