// The questions and messages of the tool dialogs (Transform, Create Element Array, Split
// Appendage), asked by real clicks on the X server with and without a window manager: each
// belongs to the stay-on-top dialog that asked it (transient for it), stands above it under
// the window manager, and is answered by a click on its button; the dialog then has the
// keyboard again.
#include <functional>
#include <string>
#include <vector>

#include "XAppFixture.h"
#include "app/AppForms.h"
#include "app/ArrayDialog.h"
#include "app/LogForm.h"
#include "app/SplitDialog.h"
#include "app/TransformDialog.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/WindowActivation.h"
#include "support/XDialogs.h"
#include "widgets/edit/ExEdBtn.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/edit/MoneyEdit.h"
#include "widgets/flat/FlatCheckListBox.h"

using namespace xinput;

namespace {

class ToolQuestions : public XAppTest {
protected:
    void SetUp() override
    {
        XAppTest::SetUp();
        if (HasFatalFailure()) return;
        // The boxes on the screen, not the test's answers.
        platform::SetMessageBoxHook({});
    }
    unsigned Frames() { return unsigned(Hull().Appendages()[0].GetFrameCount()); }
    void Select(unsigned frame)
    {
        Model().Select(core::AppendageIndex(0), core::FrameIndex(frame), Model().PointIndex());
    }
};

}  // namespace

TEST_P(ToolQuestions, EachQuestionStandsAboveItsDialogAndAClickAnswersIt)
{
    struct Case {
        const char* what;
        std::string dialog;                              // its caption
        std::function<platform::TWinControl*()> setUp;  // shows the dialog, fills it in; the button to click
        std::string title, button;                       // the question's caption and the button that answers it
        std::function<bool()> answered;                  // the answer took effect
        int questions = 1;                               // asked one after the other
    };
    auto transform = [&](int on, int op, double y, bool range, bool copy = true) {
        Select(0);
        main->Transform1->Click();
        app::TTransformDialog* d = app::TransformDialog;
        d->SelectionRadioGroup->SetItemIndex(on);
        d->OperationRadioGroup->SetItemIndex(op);
        d->XEdit->SetValue(op == 0 ? 1 : 0);
        d->YEdit->SetValue(y);
        d->ZEdit->SetValue(op == 0 ? 1 : 0);
        d->CopyCheckBox->SetChecked(copy);
        d->RangeCheckBox->SetChecked(range);
        if (range)
            for (int k : {1, 2}) d->CheckListBox->SetChecked(k, true);
        return d;
    };
    auto array = [&](unsigned frame, const char* count, double y) {
        Select(frame);
        main->ElementArray1->Click();
        app::TArrayDialog* d = app::ArrayDialog;
        d->SelectionRadioGroup->SetItemIndex(0);
        d->NewAppendageCheckBox->SetChecked(false);
        d->CopyCountEdit->SetText(count);
        for (edit::TExEditBtn* e : {d->XEdit, d->YEdit, d->ZEdit}) {
            e->SetCaption("pitch");
            e->SetFloat(0);
        }
        d->YEdit->SetFloat(y);
        return d;
    };
    const std::vector<Case> cases = {
        {"Transform: delete, cancelled", "Transform",
         [&] { return transform(0, 0, 1, true)->DeleteCheckedBtn; }, "Confirm Delete", "Cancel",
         [&] { return Frames() == 11; }},
        {"Transform: delete, confirmed", "Transform",
         [&] { return transform(0, 0, 1, true)->DeleteCheckedBtn; }, "Confirm Delete", "OK",
         [&] { return Frames() == 9; }},
        {"Transform: a move refused", "Transform", [&] { return transform(0, 1, 3, false)->ExecuteBtn; }, "Korvelo",
         "OK", [&] { return Frames() == 11; }},
        // A factor too small for either frame of the range: each refusal is told.
        {"Transform: two frames of a range refused", "Transform",
         [&] { return transform(0, 0, 1e-9, true, false)->ExecuteBtn; }, "Korvelo", "OK",
         [&] { return Frames() == 11; }, 2},
        {"Array: no such frame", "Create Element Array", [&] { return array(20, "1", 1)->ExecuteBtn; }, "Korvelo",
         "OK", [&] { return Frames() == 11; }},
        {"Array: many copies, cancelled", "Create Element Array", [&] { return array(0, "6000", 0.001)->ExecuteBtn; },
         "Confirm Copies", "Cancel", [&] { return Frames() == 11; }},
        {"Array: frames onto frames", "Create Element Array", [&] { return array(0, "3", 3)->ExecuteBtn; },
         "Korvelo", "OK", [&] { return Frames() == 11; }},
        {"Split: no such frame", "Split Appendage",
         [&] {
             main->Split1->Click();
             Select(20);
             return app::SplitDialog->SplitYBtn;
         },
         "Korvelo", "OK",
         [&] {
             return Hull().GetAppendageCount() == 1 &&
                    Model().Log().Lines().back() ==
                        "ERROR: In TSplitDialog::SplitYBtnClick(), appendage[0] or frame [20] found out of bounds";
         }},
    };
    AwaitMainActive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadHull(hulls::MakeBoxBarge);
        platform::TWinControl* button = c.setUp();
        platform::TCustomForm* dialog = platform::GetParentForm(button);
        ASSERT_TRUE(Until([&] { return dialog->Active(); }));
        const std::string dialogWindow = WindowIdOf(c.dialog);
        DialogAnswer user(c.title, DialogAnswer::ByButton, c.button, nullptr, c.questions);
        ASSERT_TRUE(Click(button->ClientToScreen(platform::Point(button->Width() / 2, button->Height() / 2))));
        EXPECT_TRUE(Until([&] {
            platform::THostDialog shown;
            return int(user.answered().size()) == c.questions && !(platform::ShownHostDialog(shown) && shown.title == c.title);
        }))
            << user.answered().size() << " of " << c.questions << " questions answered";
        for (const DialogAnswer::Seen& seen : user.answered()) {
            EXPECT_EQ(seen.owner, dialogWindow) << "the question does not belong to its dialog";
            if (GetParam()) {
                EXPECT_GE(seen.ownerPlace, 0);
                EXPECT_GT(seen.place, seen.ownerPlace) << "the question is below its dialog";
            } else {
                EXPECT_GE(seen.ownerRootPlace, 0);
                EXPECT_GT(seen.rootPlace, seen.ownerRootPlace) << "the question is below its dialog";
            }
        }
        EXPECT_TRUE(c.answered());
        EXPECT_TRUE(Until([&] { return dialog->Active() && OtherProgram::FocusWindow() == dialogWindow; }))
            << "the dialog did not get the keyboard back: " << OtherProgram::FocusWindow() << " has it";
        dialog->Hide();
    }
}

// The main window's own question belongs to it and stands above it, and a click answers it:
// Cancel keeps the changed hull, "Don't Save" lets New empty it. A modal form opened from the
// main window while the stay-on-top Transform window shows belongs to the main window and is
// not hidden beneath Transform: it stands above both.
TEST_P(ToolQuestions, TheMainWindowsQuestionsStandAboveIt)
{
    AwaitMainActive();
    const std::string mainWindow = WindowIdOf(main->Caption());
    auto above = [&](const DialogAnswer::Seen& seen, const std::string& other) {
        return GetParam() ? seen.place > StackingPlace(other) && StackingPlace(other) >= 0
                          : seen.rootPlace > RootChildPlace(other) && RootChildPlace(other) >= 0;
    };
    for (const char* button : {"Cancel", "Don't Save"}) {
        SCOPED_TRACE(button);
        LoadHull(hulls::MakeBoxBarge);
        MarkModified();
        ASSERT_TRUE(Until([&] { return main->Active(); }));
        DialogAnswer user("Confirm Lose Changes", DialogAnswer::ByButton, button);
        ASSERT_TRUE(Keys({"ctrl+n"}));
        EXPECT_TRUE(Until([&] {
            platform::THostDialog shown;
            return user.seen().done && !(platform::ShownHostDialog(shown) && shown.title == "Confirm Lose Changes");
        })) << "the question was not answered";
        EXPECT_EQ(user.seen().owner, mainWindow) << "the question does not belong to the main window";
        EXPECT_TRUE(above(user.seen(), mainWindow)) << "the question is below the main window";
        if (std::string(button) == "Cancel") {
            EXPECT_EQ(Hull().GetAppendageCount(), 1u);
            EXPECT_TRUE(Model().Modified());
        } else {
            EXPECT_EQ(Hull().GetAppendageCount(), 0u);
        }
        EXPECT_TRUE(Until([&] { return main->Active() && OtherProgram::FocusWindow() == mainWindow; }))
            << "the main window did not get the keyboard back: " << OtherProgram::FocusWindow() << " has it";
    }
    // The log, a modal form, opened from the main window while Transform shows.
    LoadHull(hulls::MakeBoxBarge);
    main->Transform1->Click();
    ASSERT_TRUE(Until([&] { return app::TransformDialog->Active(); }));
    const std::string transformWindow = WindowIdOf("Transform");
    platform::ActivateWindowOf(main);
    // The manager has done the activation (and the raise that comes with it) once the server's
    // keyboard is on the main window: a raise it does later would restack the windows under test.
    ASSERT_TRUE(Until([&] { return main->Active() && OtherProgram::FocusWindow() == mainWindow; }));
    bool aboveTransform = false;
    int logPlace = -1, transformPlace = -1;
    DialogAnswer user("Log", DialogAnswer::ByWindowClose, "", [&](const std::string&) {
        DialogAnswer::Seen log;
        log.place = StackingPlace(WindowIdOf("Log"));
        log.rootPlace = RootChildPlace(WindowIdOf("Log"));
        aboveTransform = above(log, transformWindow);
        logPlace = GetParam() ? log.place : log.rootPlace;
        transformPlace = GetParam() ? StackingPlace(transformWindow) : RootChildPlace(transformWindow);
        app::LogForm->Close();
        return true;
    });
    main->ShowLogFile1->Click();
    EXPECT_TRUE(user.seen().done) << "the log never had the keyboard";
    EXPECT_EQ(user.seen().owner, mainWindow) << "the log does not belong to the main window";
    EXPECT_TRUE(above(user.seen(), mainWindow)) << "the log is below the main window";
    EXPECT_TRUE(aboveTransform) << "the log is hidden beneath Transform: " << logPlace << " under " << transformPlace;
    EXPECT_TRUE(Until([&] { return main->Active(); })) << "the main window did not get the keyboard back";
    app::TransformDialog->Hide();
}

INSTANTIATE_TEST_SUITE_P(X, ToolQuestions, ::testing::Bool(), WithOrWithout);
