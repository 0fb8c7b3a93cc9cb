// The questions and messages of the tool dialogs (Transform, Create Element Array, Split
// Appendage), asked by real clicks on the X server with and without a window manager: each
// belongs to the stay-on-top dialog that asked it (transient for it), stands above it under
// the window manager, and is answered by a click on its button; the dialog then has the
// keyboard again.
#include <functional>
#include <string>
#include <vector>

#include "XAppFixture.h"
#include "app/ArrayDialog.h"
#include "app/SplitDialog.h"
#include "app/TransformDialog.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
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
    };
    auto transform = [&](int on, int op, double y, bool range) {
        Select(0);
        main->Transform1->Click();
        app::TTransformDialog* d = app::TransformDialog;
        d->SelectionRadioGroup->SetItemIndex(on);
        d->OperationRadioGroup->SetItemIndex(op);
        d->XEdit->SetValue(op == 0 ? 1 : 0);
        d->YEdit->SetValue(y);
        d->ZEdit->SetValue(op == 0 ? 1 : 0);
        d->CopyCheckBox->SetChecked(true);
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
         "Korvelo", "OK", [&] { return Hull().GetAppendageCount() == 1; }},
    };
    AwaitMainActive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadHull(hulls::MakeBoxBarge);
        platform::TWinControl* button = c.setUp();
        platform::TCustomForm* dialog = platform::GetParentForm(button);
        ASSERT_TRUE(Until([&] { return dialog->Active(); }));
        const std::string dialogWindow = WindowIdOf(c.dialog);
        DialogAnswer user(c.title, DialogAnswer::ByButton, c.button);
        ASSERT_TRUE(Click(button->ClientToScreen(platform::Point(button->Width() / 2, button->Height() / 2))));
        EXPECT_TRUE(Until([&] {
            platform::THostDialog shown;
            return user.seen().done && !(platform::ShownHostDialog(shown) && shown.title == c.title);
        }))
            << "the question was not answered";
        EXPECT_EQ(user.seen().owner, dialogWindow) << "the question does not belong to its dialog";
        if (GetParam()) {
            EXPECT_GE(user.seen().ownerPlace, 0);
            EXPECT_GT(user.seen().place, user.seen().ownerPlace) << "the question is below its dialog";
        } else {
            EXPECT_GE(user.seen().ownerRootPlace, 0);
            EXPECT_GT(user.seen().rootPlace, user.seen().ownerRootPlace) << "the question is below its dialog";
        }
        EXPECT_TRUE(c.answered());
        EXPECT_TRUE(Until([&] { return dialog->Active(); })) << "the dialog did not get the keyboard back";
        dialog->Hide();
    }
}

INSTANTIATE_TEST_SUITE_P(X, ToolQuestions, ::testing::Bool(), WithOrWithout);
