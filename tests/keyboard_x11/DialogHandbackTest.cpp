// Every dialog the platform opens, through real clicks and keys on the X server, with and
// without a window manager: it belongs to the window active when it opens (transient for it,
// and above it in the stacking order under a window manager, a stay-on-top window too), and
// when it closes, by Esc, by a button or by the window's close, the control that had the
// keyboard has it back: keys typed at once reach it, and it was not left.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/Edit.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FindDialog.h"
#include "platform/forms/Forms.h"
#include "platform/system/Thread.h"
#include "platform/TestRig.h"
#include "support/XCases.h"
#include "support/XDialogs.h"
#include "support/XInput.h"
#include "widgets/edit/ExInputQuery.h"
#include "widgets/flat/FlatColorComboBox.h"

using namespace platform;
using namespace xinput;

namespace {

// A focus-out of the window, as the server sends when another window takes the keyboard, while
// the server's keyboard stays where it is: what the toolkit hears when the focus-in of the
// window of the program that took the keyboard comes late on a busy machine.
bool TellFocusOut(const std::string& id)
{
    return SendEventTo(id, [](xcb_connection_t*, xcb_window_t window) {
        xcb_focus_out_event_t e{};
        e.response_type = XCB_FOCUS_OUT;
        e.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
        e.event = window;
        e.mode = XCB_NOTIFY_MODE_NORMAL;
        return e;
    });
}

// The dialogs a user opens: each with the caption it shows and the button that closes it as
// Esc does.
struct UserDialogs {
    struct Dialog {
        const char* name;
        std::string title, button;
        std::function<void()> open;
    };
    UserDialogs()
    {
        opener.Title = "Open a hull";
        saver.Title = "Save the hull";
        folders.Title = "Pick a folder";
    }
    TColorDialog colours{nullptr};
    TOpenDialog opener{nullptr};
    TSaveDialog saver{nullptr};
    TBrowseFolderDialog folders{nullptr};
    std::string value = "1";
    const std::vector<Dialog> list = {
        {"message box", "Korvelo", "OK", [] { ShowMessage("Something to read."); }},
        {"question", "Confirm", "Cancel", [] { MessageDlg("Go on?", mtConfirmation, mbOKCancel); }},
        {"colour dialog", "Select Color", "Cancel", [this] { colours.Execute(); }},
        {"open dialog", "Open a hull", "Cancel", [this] { opener.Execute(); }},
        {"save dialog", "Save the hull", "Cancel", [this] { saver.Execute(); }},
        {"folder browser", "Pick a folder", "Cancel", [this] { folders.Execute(); }},
        {"input box", "Draught", "Cancel",
         [this] { edit::ExInputQuery(edit::etString, nullptr, "Draught", "Value:", value); }},
    };
};

class Handback : public FormCase, protected CountedFieldAndCombo {
protected:
    Handback() : FormCase("handback", Rect(100, 100, 520, 360)) {}
    void SetUp() override
    {
        FormCase::SetUp();
        if (HasFatalFailure()) return;
        PlaceFieldAndCombo(form);
    }
    void TearDown() override
    {
        UnhookFieldAndCombo();
        FormCase::TearDown();
    }

    // A stay-on-top tool window captioned "Tools", not yet shown, and a button on it.
    static TForm* StayOnTopTool()
    {
        TForm* tool = Construct<TForm>(Application);
        tool->SetBorderStyle(bsToolWindow);
        tool->SetFormStyle(fsStayOnTop);
        tool->SetCaption("Tools");
        tool->SetBounds(300, 200, 320, 200);
        return tool;
    }
    static TButton* AskButton(TForm* tool, const char* caption)
    {
        auto* ask = new TButton(tool);
        ask->SetParent(tool);
        ask->SetBounds(20, 20, 120, 28);
        ask->SetCaption(caption);
        return ask;
    }

    // The keys go back to the form at once: keys typed now, away from the form (the server
    // sends keys to the window under the pointer when no window has the keyboard), reach
    // control, which was not left.
    void ExpectKeysReach(TWinControl* control, const std::function<std::string()>& text, const std::string& want)
    {
        ASSERT_TRUE(MoveTo(Point(1250, 1000)));
        EXPECT_TRUE(Until([&] { return OtherProgram::FocusWindow() == WindowIdOf("handback"); }, 10))
            << OtherProgram::FocusWindow() << " has the keyboard";
        ASSERT_TRUE(Type("k"));
        EXPECT_TRUE(Until([&] { return text() == want; })) << text();
        EXPECT_TRUE(Until([&] { return form->Active() && control->Focused(); }));
    }
};

}  // namespace

// Each dialog opened while the field has the keyboard, closed each way; then keys typed at
// once reach the field, the dialog belonged to the form and, under a window manager, stood
// above it.
TEST_P(Handback, EveryDialogGivesTheKeyboardBackToTheControlThatHadIt)
{
    struct Dialog {
        const char* name;
        std::string title;   // the caption it shows
        std::string button;  // the button that closes it as Esc does
        std::function<void()> open;
        bool modeless = false;
    };
    TColorDialog colours(nullptr);
    TOpenDialog opener(nullptr);
    opener.Title = "Open a hull";
    TSaveDialog saver(nullptr);
    saver.Title = "Save the hull";
    TBrowseFolderDialog folders(nullptr);
    folders.Title = "Pick a folder";
    TFindDialog finder(nullptr);
    TReplaceDialog replacer(nullptr);
    finder.SetOwnerControl(field);
    replacer.SetOwnerControl(field);
    std::string value = "1";
    const std::vector<Dialog> dialogs = {
        {"message box", "Korvelo", "OK", [] { ShowMessage("Something to read."); }},
        {"question", "Confirm", "Cancel", [] { MessageDlg("Go on?", mtConfirmation, mbOKCancel); }},
        {"message box with a caption", "Confirm Delete", "Cancel",
         [] { ShowMessageBox("This will permanently delete selected items. Are you sure?", "Confirm Delete", MB_OKCANCEL); }},
        {"colour dialog", "Select Color", "Cancel", [&] { colours.Execute(); }},
        {"open dialog", "Open a hull", "Cancel", [&] { opener.Execute(); }},
        {"save dialog", "Save the hull", "Cancel", [&] { saver.Execute(); }},
        {"folder browser", "Pick a folder", "Cancel", [&] { folders.Execute(); }},
        {"input box", "Draught", "Cancel", [&] { edit::ExInputQuery(edit::etString, nullptr, "Draught", "Value:", value); }},
        {"find dialog", "Find", "Cancel", [&] { finder.Execute(); }, true},
        {"replace dialog", "Replace", "Cancel", [&] { replacer.Execute(); }, true},
    };
    Application->SetTitle("Korvelo");
    ShowForm();
    ASSERT_TRUE(Click(field->ClientToScreen(Point(20, 12))));
    ASSERT_TRUE(Until([&] { return field->Focused(); }));
    const std::string formWindow = WindowIdOf("handback");
    std::string typed;
    field->SetName("field");
    for (const Dialog& d : dialogs)
        for (How how : kCloses) {
            SCOPED_TRACE(std::string(d.name) + " closed by " + kCloseNames[how]);
            std::optional<DialogAnswer> user(std::in_place, d.title, how, d.button, AskToClose);
            d.open();
            if (d.modeless) {
                EXPECT_TRUE(Until([&] { return user->seen().done && !finder.Visible() && !replacer.Visible(); }));
            }
            const DialogAnswer::Seen seen = user->seen();
            user.reset();
            EXPECT_TRUE(seen.done) << "the dialog never had the keyboard";
            EXPECT_EQ(seen.owner, formWindow) << "the dialog does not belong to the form";
            if (GetParam()) {
                EXPECT_GT(seen.place, seen.ownerPlace) << "the dialog is below the form";
            }
            typed += "k";
            ExpectKeysReach(field, [&] { return field->Text(); }, typed);
            EXPECT_EQ(enters, 1);
            EXPECT_EQ(exits, 0);
        }
}

// Each dialog opened by a user: by a key in the field (F2) and by a click on a button of the
// form, some of them left for another program while open and come back to; closed each way,
// the control that opened it has the keyboard back (the field, or the button the click
// focused): keys typed at once reach it.
TEST_P(Handback, EveryDialogOpenedByAKeyOrAClickGivesTheKeyboardBack)
{
    UserDialogs all;
    using Dialog = UserDialogs::Dialog;
    const std::vector<Dialog>& dialogs = all.list;
    Application->SetTitle("Korvelo");
    auto* ask = new TButton(form);
    ask->SetParent(form);
    ask->SetBounds(260, 20, 100, 28);
    ask->SetCaption("Ask");
    const Dialog* asking = nullptr;
    int opened = 0, buttonKeys = 0;
    ask->OnClick = [&](TObject*) {
        ++opened;
        asking->open();
    };
    ask->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
        if (key == 'K') ++buttonKeys;
    };
    field->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
        if (key != VK_F2) return;
        key = 0;
        ++opened;
        asking->open();
    };
    ShowForm();
    const std::string formWindow = WindowIdOf("handback");
    std::string typed;
    for (std::size_t i = 0; i < dialogs.size(); ++i) {
        const Dialog& d = dialogs[i];
        asking = &d;
        const struct {
            bool byKey, leave;
            How how;
        } rounds[] = {{true, true, kCloses[i % 3]}, {false, i % 2 == 0, kCloses[(i + 1) % 3]}};
        for (auto r : rounds) {
            SCOPED_TRACE(std::string(d.name) + (r.byKey ? " opened by F2" : " opened by a click") +
                         (r.leave ? ", left for another program," : "") + " closed by " + kCloseNames[r.how]);
            const int before = opened;
            if (r.byKey) {
                ASSERT_TRUE(Click(field->ClientToScreen(Point(20, 12))));
                ASSERT_TRUE(Until([&] { return field->Focused() && form->Active(); }));
            }
            std::optional<DialogAnswer> user(std::in_place, d.title, r.how, d.button, AskToClose);
            if (r.leave) user->LeaveFirst(GetParam());
            // The click focuses the button and opens the dialog.
            if (r.byKey) ASSERT_TRUE(Keys({"F2"}));
            else ASSERT_TRUE(Click(ask->ClientToScreen(Point(30, 14))));
            EXPECT_TRUE(Until([&] { return user->seen().done && opened == before + 1; })) << "the dialog never opened";
            const DialogAnswer::Seen seen = user->seen();
            user.reset();
            EXPECT_EQ(seen.owner, formWindow) << "the dialog does not belong to the form";
            if (r.byKey) {
                typed += "k";
                ExpectKeysReach(field, [&] { return field->Text(); }, typed);
            } else {
                const int keysBefore = buttonKeys;
                ExpectKeysReach(ask, [&] { return std::to_string(buttonKeys - keysBefore); }, "1");
            }
            if (HasFatalFailure()) return;
        }
    }
    field->OnKeyDown = nullptr;
}

// A dialog of the host's own taking the keyboard and giving it back is no leaving of the
// control that had it, however often it comes: message boxes and save dialogs opened and closed
// by Esc one after the other, with the keys typed after each reaching the field.
TEST_P(Handback, DialogsClosedByEscOneAfterTheOtherNeverLeaveTheField)
{
    TSaveDialog saver(nullptr);
    saver.Title = "Save the hull";
    const struct {
        const char* name;
        std::string title;
        std::function<void()> open;
    } dialogs[] = {
        {"message box", "Korvelo", [] { ShowMessage("Something to read."); }},
        {"save dialog", "Save the hull", [&] { saver.Execute(); }},
    };
    constexpr int kRounds = 30;
    Application->SetTitle("Korvelo");
    ShowForm();
    ASSERT_TRUE(Click(field->ClientToScreen(Point(20, 12))));
    ASSERT_TRUE(Until([&] { return field->Focused(); }));
    std::string typed;
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        std::vector<int> leftIn;  // the rounds after which the field had been left
        for (int round = 0; round < kRounds; ++round) {
            const int exitsBefore = exits;
            {
                DialogAnswer user(d.title, DialogAnswer::ByEsc);
                d.open();
                EXPECT_TRUE(user.seen().done) << "round " << round << ": the dialog never had the keyboard";
            }
            // Keys typed now, with the pointer away from the form, reach the field.
            typed += "k";
            ExpectKeysReach(field, [&] { return field->Text(); }, typed);
            if (exits != exitsBefore) leftIn.push_back(round);
            // Once lost, every later round would wait for the lost keys in vain.
            ASSERT_FALSE(HasFailure()) << "keys lost after round " << round << ": " << enters << " enters, " << exits
                                       << " exits";
        }
        EXPECT_TRUE(leftIn.empty()) << "left in " << leftIn.size() << " of " << kRounds << " rounds, first "
                                    << (leftIn.empty() ? -1 : leftIn.front());
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);
}

// The toolkit hears that the form lost the keyboard and then of no window taking it, so it
// names no window active for a moment, while the server still gives the keyboard to a window of
// the program (the form itself here, a dialog whose focus-in comes late on a busy machine): the
// field is not left, and keys typed next reach it.
TEST_P(Handback, TheToolkitLosingTheActiveWindowWhileTheProgramHasTheKeyboardDoesNotLeaveTheField)
{
    int deactivations = 0;
    form->OnDeactivate = [&](TObject*) { ++deactivations; };
    ShowForm();
    ASSERT_TRUE(Click(field->ClientToScreen(Point(20, 12))));
    ASSERT_TRUE(Until([&] { return field->Focused(); }));
    ASSERT_TRUE(TellFocusOut(WindowIdOf("handback")));
    // The toolkit gives up its active window, then has it back from the server's word.
    EXPECT_TRUE(Until([&] { return deactivations == 1 && form->Active() && field->Focused(); }))
        << deactivations << " deactivations";
    ExpectKeysReach(field, [&] { return field->Text(); }, "k");
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);
    form->OnDeactivate = nullptr;
}

// The colour combo box's "Custom" entry, picked with the mouse, opens the colour dialog; closed
// each way, the keyboard is the combo box's again: a key typed at once reaches it.
TEST_P(Handback, TheColourComboBoxsCustomDialogGivesTheKeyboardBack)
{
    ShowForm();
    ASSERT_TRUE(Click(combo->ClientToScreen(Point(20, 10))));
    ASSERT_TRUE(Until([&] { return combo->ComboFocused(); }));
    if (combo->DroppedDown()) {
        ASSERT_TRUE(Keys({"Escape"}));
    }
    // "Custom" picked with the mouse, and with the keys: End in the list moves the selection
    // onto it, which opens the dialog at once.
    for (bool byKeys : {false, true}) {
        for (How how : kCloses) {
            SCOPED_TRACE(std::string(kCloseNames[how]) +
                         (byKeys ? ", picked with the keys" : ", picked with the mouse"));
            ASSERT_TRUE(Keys({"Home"}));
            ASSERT_TRUE(Until([&] { return combo->ItemIndex() == 0; }));
            ASSERT_TRUE(Keys({"F4"}));
            ASSERT_TRUE(Until([&] { return combo->DroppedDown() && combo->ListControl()->Showing(); }));
            TCustomListBox* list = combo->ListControl();
            const int custom = combo->Items().Count() - 1;
            const TRect r = list->ItemRect(custom);
            DialogAnswer user("Select Color", how, "Cancel", AskToClose);
            if (byKeys) ASSERT_TRUE(Keys({"End"}));
            else ASSERT_TRUE(Click(list->ClientToScreen(Point(r.Left + 20, (r.Top + r.Bottom) / 2))));
            EXPECT_TRUE(Until([&] { return user.seen().done; }));
            EXPECT_EQ(user.seen().owner, WindowIdOf("handback"));
            // Home moves the combo box back to its first colour.
            ASSERT_TRUE(MoveTo(Point(1250, 1000)));
            EXPECT_TRUE(Until([&] { return OtherProgram::FocusWindow() == WindowIdOf("handback"); }, 10))
                << OtherProgram::FocusWindow() << " has the keyboard";
            ASSERT_TRUE(Keys({"Home"}));
            EXPECT_TRUE(Until([&] { return combo->ItemIndex() == 0; })) << combo->ItemIndex();
            EXPECT_TRUE(Until([&] { return form->Active() && combo->ComboFocused(); }));
        }
    }
}

// A question opened from a stay-on-top tool window belongs to it and stands above it; a click
// on its button answers it and the tool window has the keyboard back.
TEST_P(Handback, AQuestionFromAStayOnTopWindowStandsAboveIt)
{
    ShowForm();
    TForm* tool = StayOnTopTool();
    TButton* ask = AskButton(tool, "Delete");
    int answer = 0;
    ask->OnClick = [&](TObject*) {
        answer = ShowMessageBox("This will permanently delete selected items. Are you sure?", "Confirm Delete",
                                MB_OKCANCEL);
    };
    tool->Show();
    ASSERT_TRUE(Until([&] { return tool->Active(); }));
    const std::string toolWindow = WindowIdOf("Tools");
    for (const char* button : {"OK", "Cancel"}) {
        SCOPED_TRACE(button);
        DialogAnswer user("Confirm Delete", DialogAnswer::ByButton, button);
        ASSERT_TRUE(Click(ask->ClientToScreen(Point(30, 14))));
        EXPECT_TRUE(Until([&] { return user.seen().done && answer != 0; }));
        EXPECT_EQ(answer, std::string(button) == "OK" ? IDOK : IDCANCEL);
        EXPECT_EQ(user.seen().owner, toolWindow);
        if (GetParam()) {
            EXPECT_GT(user.seen().place, user.seen().ownerPlace) << "the question is below the tool window";
        } else {
            EXPECT_GT(user.seen().rootPlace, user.seen().ownerRootPlace) << "the question is below the tool window";
        }
        EXPECT_TRUE(Until([&] { return tool->Active() && ask->Focused(); }));
        answer = 0;
    }
    tool->Free();
}

// Every kind of question a stay-on-top tool window can open (message box, question, common
// dialogs, input box) belongs to it and stands above it, bare and under a window manager; a
// click on its button answers it and the tool window has the keyboard back.
TEST_P(Handback, EveryQuestionFromAStayOnTopWindowStandsAboveIt)
{
    ShowForm();
    TForm* tool = StayOnTopTool();
    TButton* ask = AskButton(tool, "Ask");
    UserDialogs all;
    using Question = UserDialogs::Dialog;
    const std::vector<Question>& questions = all.list;
    Application->SetTitle("Korvelo");
    const Question* asking = nullptr;
    bool answered = false;
    ask->OnClick = [&](TObject*) {
        asking->open();
        answered = true;
    };
    tool->Show();
    ASSERT_TRUE(Until([&] { return tool->Active(); }));
    const std::string toolWindow = WindowIdOf("Tools");
    for (const Question& q : questions) {
        SCOPED_TRACE(q.name);
        asking = &q;
        answered = false;
        DialogAnswer user(q.title, DialogAnswer::ByButton, q.button);
        ASSERT_TRUE(Click(ask->ClientToScreen(Point(30, 14))));
        EXPECT_TRUE(Until([&] { return user.seen().done && answered; })) << "not answered by the click";
        EXPECT_EQ(user.seen().owner, toolWindow) << "it does not belong to the tool window";
        if (GetParam()) {
            EXPECT_GE(user.seen().ownerPlace, 0);
            EXPECT_GT(user.seen().place, user.seen().ownerPlace) << "it is below the tool window";
        } else {
            EXPECT_GE(user.seen().ownerRootPlace, 0);
            EXPECT_GT(user.seen().rootPlace, user.seen().ownerRootPlace) << "it is below the tool window";
        }
        EXPECT_TRUE(Until([&] { return tool->Active() && ask->Focused() && OtherProgram::FocusWindow() == toolWindow; }))
            << "the keyboard did not come back: " << OtherProgram::FocusWindow() << " has it";
    }
    ask->OnClick = nullptr;
    tool->Free();
}

INSTANTIATE_TEST_SUITE_P(X, Handback, ::testing::Bool(), WithOrWithout);
