// One selection through the X server, with and without a window manager: a frame picked
// with the mouse or the keys in the split dialog's or the array dialog's drop-down list is
// current as soon as the list closes, every view showing it; Split Y or Execute, clicked,
// acts on it (read back from the file saved afterwards).
#include <functional>
#include <string>
#include <vector>

#include "XAppFixture.h"
#include "app/ArrayDialog.h"
#include "app/HullTreeText.h"
#include "app/SplitDialog.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "support/XInput.h"
#include "widgets/edit/ExCombo.h"
#include "widgets/edit/ExEdBtn.h"
#include "widgets/edit/ExEdit.h"

using namespace platform;
using namespace xinput;

namespace {

// Drives the split and array dialogs with real X input and checks that a frame picked in a
// drop-down list becomes current before any button is pressed. One parameterised test walks a
// table of cases, each reloading the hull, opening its dialog, picking by mouse or keys, comparing
// the model with the main window, then clicking the action button. The hull is saved and read back
// through a helper that reduces it to Y values, which are compared with the table. Input reaches
// the program asynchronously, so each step waits for its visible effect before the next.
class OneSelectionX : public XAppTest {};

// Each frame's Y of each appendage, as a file saved with File > Save holds them.
std::vector<std::vector<double>> SavedYs(const std::string& path)
{
    // A failed open is reported without stopping, so the caller's comparison still runs on
    // whatever was read.
    core::Hullform read("");
    EXPECT_TRUE(read.OpenHullFile(path)) << path;
    std::vector<std::vector<double>> ys;
    for (const core::Appendage& a : read.Appendages()) {
        ys.emplace_back();
        for (const core::Section& f : a.Frames()) ys.back().push_back(f.GetY());
    }
    return ys;
}

}  // namespace

TEST_P(OneSelectionX, AFramePickedInADropDownListIsCurrentAndActedOn)
{
    using Ys = std::vector<double>;
    // The expected Ys tell the picked frame from the old one. Frame 3 lies at Y 9, so a split
    // keeps the original and adds 0 to 9 and 9 to 30, with 9 in both parts; the array adds 9 + 100
    // = 109. Had frame 2 stayed current, the split would fall at 6 and the copy at 106.
    struct Case {
        const char* what;
        bool split;   // else the array dialog
        bool byKeys;  // else the mouse
        std::vector<Ys> saved;
    };
    // The barge's frames at Y 0, 3, .. 30; frame 2 current, frame 3 picked (one line down).
    const Case cases[] = {
        {"split, by the mouse", true, false,
         {{0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30}, {0, 3, 6, 9}, {9, 12, 15, 18, 21, 24, 27, 30}}},
        {"split, by the keys", true, true,
         {{0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30}, {0, 3, 6, 9}, {9, 12, 15, 18, 21, 24, 27, 30}}},
        {"array, by the mouse", false, false, {{0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 109}}},
        {"array, by the keys", false, true, {{0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 109}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadHull(hulls::MakeBoxBarge);
        main->ModelInspector->SetActivePageIndex(1);
        main->ModelInspectorChange(main->ModelInspector);
        Model().Select(app::Focus::Frame, core::AppendageIndex{0}, core::FrameIndex{2});
        // These three pointers let the steps after the branch serve both dialogs.
        TForm* dialog = nullptr;
        edit::TExComboBox* combo = nullptr;
        TButton* act = nullptr;
        if (c.split) {
            main->Split1->Click();
            dialog = app::SplitDialog;
            combo = app::SplitDialog->FrameComboBox;
            act = app::SplitDialog->SplitYBtn;
        } else {
            main->ElementArray1->Click();
            auto* d = app::ArrayDialog;
            d->SelectionRadioGroup->SetItemIndex(0);
            // Unchecked, so the copy joins the barge's own frames and the file holds one appendage
            // of 12 frames.
            d->NewAppendageCheckBox->SetChecked(false);
            d->CopyCountEdit->SetText("1");
            d->YEdit->SetCaption("pitch");
            d->YEdit->SetFloat(100);
            dialog = d;
            combo = d->ElementComboBox;
            act = d->ExecuteBtn;
        }
        // Keys go to the window holding the focus, so being visible is not enough.
        ASSERT_TRUE(Until([&] { return dialog->Visible() && dialog->Active(); }));
        ASSERT_EQ(combo->ItemIndex(), 2);
        if (c.byKeys) {
            combo->SetFocus();
            ASSERT_TRUE(Until([&] { return dialog->Active() && combo->ComboFocused(); }));
            ASSERT_TRUE(Keys({"F4"}));
        } else {
            ASSERT_TRUE(Click(combo->ClientToScreen(Point(combo->Width() - 6, combo->Height() / 2))));
        }
        // The null check on the list control precedes its use, as the condition may be tried
        // before the list exists.
        ASSERT_TRUE(Until([&] { return combo->DroppedDown() && combo->ListControl() && combo->ListControl()->Showing(); }));
        if (c.byKeys) {
            ASSERT_TRUE(Keys({"Down", "Return"}));
        } else {
            TCustomListBox* list = combo->ListControl();
            const TRect r = list->ItemRect(3);
            ASSERT_TRUE(Click(list->ClientToScreen(Point(r.Left + 10, (r.Top + r.Bottom) / 2))));
        }
        ASSERT_TRUE(Until([&] { return !combo->DroppedDown(); }));
        ASSERT_TRUE(SyncWithServer());
        Application->ProcessMessages();
        EXPECT_EQ(combo->ItemIndex(), 3);
        EXPECT_EQ(Model().FrameIndex(), core::FrameIndex{3}) << "the frame picked is not current";
        EXPECT_EQ(main->FramesListBox->ItemIndex(), 3);
        EXPECT_EQ(main->StatusBar->Panels().Items(3)->Text(), "Frame 3");
        EXPECT_TRUE(ViewsShowTheSelection());
        ASSERT_TRUE(Click(act->ClientToScreen(Point(act->Width() / 2, act->Height() / 2))));
        // Both counts are needed: a split raises the appendages from 1 to 3, while the array
        // leaves 1 appendage and raises its frames from 11 to 12.
        EXPECT_TRUE(Until([&] {
            return Hull().GetAppendageCount() != 1u || Hull().Appendages()[0].GetFrameCount() != 11u;
        })) << "the click acted on nothing";
        ASSERT_TRUE(SyncWithServer());
        Application->ProcessMessages();
        EXPECT_TRUE(ViewsShowTheSelection());
        const std::string path = dir.file("x" + std::to_string(++n) + ".hll");
        AnswerDialog(path);
        main->Save1->Click();
        EXPECT_EQ(SavedYs(path), c.saved);
        // The next case may open the same dialog, and its wait would pass at once if this one were
        // still showing.
        dialog->Hide();
        ASSERT_TRUE(Until([&] { return !dialog->Visible() && main->Active(); }));
    }
}

// Bool gives two instances, so the whole table runs twice.
INSTANTIATE_TEST_SUITE_P(X, OneSelectionX, ::testing::Bool(), WithOrWithout);
