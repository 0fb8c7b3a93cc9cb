// An edit that is made is told to every view and given as made, whatever a view does after
// it; the hull and its file name change together; the dialogs' own choices follow their
// elements through changes made in the main window; what a change refused is shown once it
// has ended.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Faults.h"
#include "NoticeViews.h"
#include "app/AppForms.h"
#include "app/ArrayDialog.h"
#include "app/Failure.h"
#include "app/SplitDialog.h"
#include "app/TransformDialog.h"
#include "platform/controls/Menus.h"
#include "platform/forms/Dialogs.h"
#include "widgets/edit/ExCombo.h"
#include "widgets/edit/ExEdBtn.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/flat/FlatCheckListBox.h"

namespace {

using namespace noticeviews;

class EditsTold : public NoticeViews {
protected:
    // A pick in one of a dialog's lists, as the user makes it.
    static void Pick(edit::TExComboBox* list, int index)
    {
        list->SetItemIndex(index);
        list->OnChange(list);
    }
    // An array of three copies of the barge's first frame 1.5 m apart: the second collides.
    void ArrayOfCollidingCopies()
    {
        main->ElementArray1->Click();
        auto* d = app::ArrayDialog;
        d->SelectionRadioGroup->SetItemIndex(0);
        d->NewAppendageCheckBox->SetChecked(false);
        d->CopyCountEdit->SetText("3");
        d->YEdit->SetCaption("pitch");
        d->YEdit->SetFloat(1.5);
        d->ExecuteBtn->Click();
    }
    // The boxes noted again as the fixture notes them.
    void NoteBoxes()
    {
        platform::SetMessageBoxHook([this](const platform::TMessageBoxRequest& r) {
            boxes.push_back(r.Text);
            return int(platform::mrOk);
        });
    }
    std::string Saved(const std::string& name)
    {
        const std::string path = dir.file(name);
        EXPECT_TRUE(Hull().SaveHullFile(path));
        return FileBytes(path);
    }
};

// A view that fails after the change is made (memory runs out in it): the edit is given as
// made, the hull modified, the other views told, no failure shown; the main window's own
// views, failing, are drawn again whole when the loop idles.
TEST_F(EditsTold, AnEditMadeIsGivenAsMadeThoughAViewFailsAfterIt)
{
    LoadCaseHull(2, 6);
    Model().Select(app::Focus::Frame, A(1), F(2));
    int failing = 1;
    Model().AddView([&](const app::HullNotice&) {
        if (failing-- > 0) throw std::bad_alloc();
    });
    told.clear();
    const core::Result r = Model().SetAppendageName(A(1), "Skeg");
    app::ShownIfFailed(r);
    EXPECT_TRUE(r.Ok()) << r.Reason();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(Hull().At(A(1)).name, "Skeg");
    EXPECT_TRUE(Model().Modified());
    ASSERT_EQ(told.size(), 1u);  // the view added before the failing one
    EXPECT_TRUE(SameAsFresh());
    EXPECT_NE(main->StatusBar->Panels().Items(1)->Text().find("Skeg"), std::string::npos);
    // The model goes on: the next change is told to every view.
    told.clear();
    EXPECT_TRUE(Model().SetAppendageName(A(1), "Keel").Ok());
    EXPECT_EQ(told.size(), 1u);
    EXPECT_TRUE(SameAsFresh());
}

// The model's name setters refuse, for every caller, a name the hull and appendage files
// could not give back: nothing changes and no view is told.
TEST_F(EditsTold, ANameTheFilesCouldNotGiveBackIsRefusedByTheModel)
{
    LoadCaseHull(2, 6);
    const std::string frame = Hull().At(A(1)).At(F(2)).name, appendage = Hull().At(A(1)).name, hull = Hull().name;
    told.clear();
    const struct {
        const char* what;
        std::function<core::Result()> set;
        const char* word;
    } cases[] = {
        {"frame", [&] { return Model().SetFrameName(A(1), F(2), "a </SECTION_NAME> b"); }, "</SECTION_NAME>"},
        {"frame", [&] { return Model().SetFrameName(A(1), F(2), "</HULL_NAME>"); }, "</HULL_NAME>"},
        {"appendage", [&] { return Model().SetAppendageName(A(1), "x\n</APPENDAGE_NAME>"); }, "</APPENDAGE_NAME>"},
        {"hull", [&] { return Model().SetHullName("H </HULL_NAME>"); }, "</HULL_NAME>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const core::Result r = c.set();
        EXPECT_FALSE(r.Ok());
        EXPECT_NE(r.Reason().find(c.word), std::string::npos) << r.Reason();
    }
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(Hull().At(A(1)).At(F(2)).name, frame);
    EXPECT_EQ(Hull().At(A(1)).name, appendage);
    EXPECT_EQ(Hull().name, hull);
    EXPECT_FALSE(Model().Modified());
}

// A main window view that fails (here the tree, made to throw while it is rebuilt) is
// rebuilt whole when the loop idles; the edit stands and the others show it at once.
TEST_F(EditsTold, AWindowViewThatFailsIsRebuiltWholeWhenTheLoopIdles)
{
    LoadCaseHull(2, 6);
    Model().Select(app::Focus::Frame, A(0), F(3));
    // The allocation after the tree's first allocation of the rebuild fails: the model's
    // change itself has allocated all it needs by then.
    bool armed = true;
    const auto expanding = main->HullTreeView->OnExpanding;
    main->HullTreeView->OnExpanding = [&](platform::TObject* s, TTreeNode* n, bool& allow) {
        if (std::exchange(armed, false)) throw std::bad_alloc();
        if (expanding) expanding(s, n, allow);
    };
    core::Hullform read(core::ErrorLog::Into{Model().Log()});
    MakeHull(read, 3, 4);
    const core::Result r = Model().Replace(std::move(read));
    main->HullTreeView->OnExpanding = expanding;
    EXPECT_TRUE(r.Ok()) << r.Reason();
    EXPECT_EQ(Hull().GetAppendageCount(), 3u);
    if (!armed) {
        EXPECT_TRUE(main->ViewsToRepair());
    }
    bool done = true;
    main->RenderOnIdle(nullptr, done);
    EXPECT_FALSE(main->ViewsToRepair());
    EXPECT_TRUE(SameAsFresh());
}

// A failed Open, failing at any allocation, leaves the hull and its file name together: the
// old hull under its name, or the new one under its own. Save offers the name of the hull it
// writes.
TEST_F(EditsTold, AFailedOpenLeavesTheHullAndItsNameTogether)
{
    core::Hullform mine("");
    MakeHull(mine, 2, 5);
    mine.name = "Mine";
    const std::string minePath = dir.file("mine.hll"), bargePath = dir.file("box-barge.hll");
    ASSERT_TRUE(mine.SaveHullFile(minePath));
    core::Hullform barge("");
    hulls::MakeBoxBarge(barge);
    barge.name = "Box Barge";
    ASSERT_TRUE(barge.SaveHullFile(bargePath));
    const std::string mineBytes = FileBytes(minePath);

    long failures = 0;
    for (long k = 0;; ++k) {
        SCOPED_TRACE("allocation " + std::to_string(k));
        ASSERT_TRUE(main->OpenHull(minePath));
        boxes.clear();
        told.clear();
        std::optional<core::Result> opened;
        faults::left = k;
        try {
            opened.emplace(Model().Open(bargePath));
        } catch (...) {
        }
        faults::left = -1;
        ASSERT_TRUE(opened) << "Open let an exception out";
        const core::Result r = *opened;
        bool idle = true;
        main->RenderOnIdle(nullptr, idle);
        if (r) {
            EXPECT_EQ(Model().Path(), bargePath);
            EXPECT_EQ(Hull().name, "Box Barge");
            EXPECT_FALSE(Model().Modified());
            EXPECT_TRUE(SameAsFresh());
            break;
        }
        ++failures;
        EXPECT_EQ(r.Reason(), std::bad_alloc().what());
        EXPECT_EQ(Model().Path(), minePath);
        EXPECT_EQ(Hull().name, "Mine");
        EXPECT_TRUE(told.empty());
        // Saved under the name the dialog offers: the file keeps its own hull.
        dialogAnswers.push_back([](platform::TCommonDialog&) { return true; });
        main->Save1->Click();
        EXPECT_EQ(FileBytes(minePath), mineBytes);
        if (HasFailure()) break;
    }
    EXPECT_GT(failures, 10);
    // The barge saved offers its own file.
    std::string offered;
    dialogAnswers.push_back([&](platform::TCommonDialog& d) {
        offered = dynamic_cast<platform::TSaveDialog&>(d).FileName;
        return false;
    });
    main->Save1->Click();
    EXPECT_EQ(offered, bargePath);
    EXPECT_EQ(FileBytes(minePath), mineBytes);
}

// An element picked in the split or array dialog's lists is current at once, every view
// showing it; through a change in the main window it stays current wherever it goes, and
// the dialog's lists show it there.
TEST_F(EditsTold, APickInADialogIsCurrentAndFollowsItsElementThroughAChange)
{
    struct Case {
        const char* what;
        bool split;
        A picked;
        F pickedFrame;
        std::function<void(EditsTold&)> change;
        F after;  // the picked frame's index after the change
    };
    const Case cases[] = {
        {"split dialog, a frame of another appendage deleted", true, A(2), F(4),
         [](EditsTold& t) { (void)t.Model().DeleteFrame(A(0), F(5)); }, F(4)},
        {"split dialog, a frame before the picked one deleted", true, A(0), F(6),
         [](EditsTold& t) { (void)t.Model().DeleteFrame(A(0), F(2)); }, F(5)},
        {"array dialog, a frame of another appendage deleted", false, A(0), F(7),
         [](EditsTold& t) { (void)t.Model().DeleteFrame(A(1), F(1)); }, F(7)},
        {"array dialog, a frame before it in its appendage deleted", false, A(1), F(7),
         [](EditsTold& t) { (void)t.Model().DeleteFrame(A(1), F(1)); }, F(6)},
        {"array dialog, an appendage added", false, A(1), F(3),
         [](EditsTold& t) { (void)t.Model().AddAppendage("Added"); }, F(3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadCaseHull(3, 9);
        app::EnsureAppForms();
        Model().Select(app::Focus::Hull, A(0), F(1));
        const core::ElementTag appendage = Hull().At(c.picked).Tag();
        const core::ElementTag frame = Hull().At(c.picked).At(c.pickedFrame).Tag();
        if (c.split) {
            main->Split1->Click();
            Pick(app::SplitDialog->AppComboBox, int(c.picked.value));
            Pick(app::SplitDialog->FrameComboBox, int(c.pickedFrame.value));
        } else {
            // Its appendage picked among the appendages, then its frame among that one's frames.
            main->ElementArray1->Click();
            auto* d = app::ArrayDialog;
            d->SelectionRadioGroup->SetItemIndex(1);
            d->FillElementCombo();
            Pick(d->ElementComboBox, int(c.picked.value));
            d->SelectionRadioGroup->SetItemIndex(0);
            d->FillElementCombo();
            Pick(d->ElementComboBox, int(c.pickedFrame.value));
        }
        ASSERT_EQ(Model().AppendageIndex(), c.picked);
        ASSERT_EQ(Model().FrameIndex(), c.pickedFrame);
        EXPECT_EQ(Model().Focus(), app::Focus::Frame);
        EXPECT_TRUE(ViewsShowTheSelection());
        c.change(*this);
        ASSERT_TRUE(Hull().AppendageOf(appendage));
        const A at = *Hull().AppendageOf(appendage);
        EXPECT_EQ(Model().AppendageIndex(), at);
        EXPECT_EQ(Model().FrameIndex(), c.after);
        EXPECT_EQ(Hull().At(at).FrameOf(frame), std::optional<F>(c.after));
        EXPECT_TRUE(ViewsShowTheSelection());
        // The dialog's lists show it.
        if (c.split) {
            EXPECT_EQ(app::SplitDialog->AppComboBox->ItemIndex(), int(at.value));
            EXPECT_EQ(app::SplitDialog->FrameComboBox->ItemIndex(), int(c.after.value));
            EXPECT_EQ(app::SplitDialog->FrameComboBox->Items().Get(int(c.after.value)), Hull().At(at).At(c.after).name);
        } else {
            EXPECT_EQ(app::ArrayDialog->ElementComboBox->ItemIndex(), int(c.after.value));
            EXPECT_EQ(app::ArrayDialog->ElementComboBox->Items().Get(int(c.after.value)),
                      Hull().At(at).At(c.after).name);
        }
        EXPECT_TRUE(boxes.empty());
        app::SplitDialog->Hide();
        app::ArrayDialog->Hide();
    }
}

// An element picked in a dialog that goes: the dialog's lists show the element current then.
TEST_F(EditsTold, APickedElementThatGoesGivesTheListsTheCurrentOne)
{
    LoadCaseHull(3, 9);
    app::EnsureAppForms();
    Model().Select(app::Focus::Frame, A(0), F(1));
    main->Split1->Click();
    Pick(app::SplitDialog->AppComboBox, 2);
    Pick(app::SplitDialog->FrameComboBox, 4);
    ASSERT_EQ(Model().AppendageIndex(), A(2));
    (void)Model().DeleteAppendage(A(2));
    ASSERT_TRUE(Model().HasFrame());
    EXPECT_EQ(app::SplitDialog->AppComboBox->ItemIndex(), int(Model().AppendageIndex().value));
    EXPECT_EQ(app::SplitDialog->FrameComboBox->ItemIndex(), int(Model().FrameIndex().value));
    EXPECT_EQ(app::SplitDialog->AppComboBox->Items().Count(), 2);
    EXPECT_TRUE(ViewsShowTheSelection());
    app::SplitDialog->Hide();
}

// An array whose second copy collides keeps the first copy; the refusal is shown once, after
// the change has ended and every view shows the copy.
TEST_F(EditsTold, AnArraysRefusalIsShownOnceAfterTheChange)
{
    LoadHull(hulls::MakeBoxBarge);  // frames at Y 0, 3 .. 30
    app::EnsureAppForms();
    Model().Select(app::Focus::Frame, A(0), F(0));
    main->ModelInspector->SetActivePageIndex(1);
    std::vector<std::string> whenShown;
    platform::SetMessageBoxHook([&](const platform::TMessageBoxRequest& r) {
        boxes.push_back(r.Text);
        whenShown.push_back(std::to_string(main->FramesListBox->Items().Count()) + " lines for " +
                            std::to_string(Hull().At(A(0)).GetFrameCount()) + " frames" +
                            (SameAsFresh() ? "" : ", views behind"));
        return int(platform::mrOk);
    });
    ArrayOfCollidingCopies();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Frame Array Failed. ", 0), 0u) << boxes[0];
    const std::string frames = std::to_string(Hull().At(A(0)).GetFrameCount());
    EXPECT_GT(Hull().At(A(0)).GetFrameCount(), 11u);
    EXPECT_EQ(whenShown, std::vector<std::string>{frames + " lines for " + frames + " frames"});
    EXPECT_TRUE(Model().Modified());
    app::ArrayDialog->Hide();
    NoteBoxes();
    MarkSaved();
}

// The array's refusal, its box failing for want of memory when the change ends, is not lost:
// the array stands, and the refusal is shown once, when the loop idles.
TEST_F(EditsTold, AnArraysRefusalThatCouldNotBeShownIsShownWhenTheLoopIdles)
{
    LoadHull(hulls::MakeBoxBarge);
    app::EnsureAppForms();
    Model().Select(app::Focus::Frame, A(0), F(0));
    bool fail = true;
    platform::SetMessageBoxHook([this, &fail](const platform::TMessageBoxRequest& r) {
        if (std::exchange(fail, false)) throw std::bad_alloc();
        boxes.push_back(r.Text);
        return int(platform::mrOk);
    });
    boxes.clear();
    ArrayOfCollidingCopies();
    EXPECT_FALSE(fail) << "no box was asked for";
    EXPECT_TRUE(boxes.empty());
    EXPECT_GT(Hull().At(A(0)).GetFrameCount(), 11u);
    EXPECT_TRUE(Model().Modified());
    bool done = true;
    main->RenderOnIdle(nullptr, done);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Frame Array Failed. ", 0), 0u) << boxes[0];
    main->RenderOnIdle(nullptr, done);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(SameAsFresh());
    app::ArrayDialog->Hide();
    NoteBoxes();
    MarkSaved();
}

// An edit whose tree fails after it was made (an allocation failing at any step) has the
// tree rebuilt whole when the loop idles, as it was: every appendage's nodes expanded as
// before, the selection on the same node and the current point where a run without a
// failure leaves them.
TEST_F(EditsTold, ATreeRebuiltAfterAFailureKeepsItsExpansionSelectionAndPoint)
{
    struct Command {
        const char* name;
        std::function<void()> run;
        std::function<void()> before = {};  // the user's steps before it, which do not fail
    };
    const std::vector<Command> commands = {
        {"Add Frame", [&] { main->AddFrame1Click(nullptr); }},
        {"Delete Frame", [&] { main->DeleteFrame1Click(nullptr); }},
        {"rename an appendage", [&] { app::ShownIfFailed(Model().SetAppendageName(A(1), "Renamed")); }},
        {"a frame's Y typed", [&] { TypeY(A(1), F(4), 40.25); }},
        // The whole hull in focus: the hull's node stays selected.
        {"the hull's name typed",
         [&] { main->HullTreeView->ControlUpdate(main->HullTreeView, "hull name", "A renamed hull"); },
         [&] { main->HullTreeView->SetSelected(main->HullNode); }},
        {"the density typed",
         [&] { main->HullTreeView->ControlUpdate(main->HullTreeView, "density", "1.0125"); },
         [&] { main->HullTreeView->SetSelected(main->InfoNode->Item(0)); }},
    };
    struct Shown {
        std::string bytes;
        std::vector<bool> open;  // each appendage's node, properties and frames
        std::string selected;
        int line = -1;
        unsigned point = 0;
        bool operator==(const Shown&) const = default;
    };
    auto now = [&] {
        Shown s;
        s.bytes = Saved("now.hll");
        for (int i = 0; i < main->AppendagesNode->Count(); ++i) {
            TTreeNode* an = main->AppendagesNode->Item(i);
            s.open.insert(s.open.end(), {an->Expanded(), an->Item(0)->Expanded(), an->Item(1)->Expanded()});
        }
        s.open.insert(s.open.end(), {main->InfoNode->Expanded(), main->AppendagesNode->Expanded()});
        TTreeNode* selected = main->HullTreeView->Selected();
        s.selected = selected ? selected->Text() : "";
        s.line = selected ? selected->AbsoluteIndex() : -1;
        s.point = Model().PointIndex().value;
        return s;
    };
    auto begin = [&] {
        LoadCaseHull(3, 7);
        main->InfoNode->Expand(false);
        main->AppendagesNode->Item(0)->Item(0)->Expand(false);
        ExpandedFrames(A(0));
        ExpandedFrames(A(2));
        Model().Select(app::Focus::Frame, A(1), F(4));
        main->OffsetGrid->SetRowEx(3);
        ASSERT_EQ(Model().PointIndex(), core::OffsetIndex{2});
        boxes.clear();
    };
    long left = 0;  // the allocations the command left
    auto run = [&](const std::function<void()>& command) {
        try {
            command();
        } catch (...) {
        }
        left = std::exchange(faults::left, -1);
        // Whether the idle rebuilt the tree.
        const unsigned rebuilds = main->Rebuilds(View::Tree);
        bool idle = true;
        main->RenderOnIdle(nullptr, idle);
        return main->Rebuilds(View::Tree) != rebuilds;
    };
    // KORVELO_TREE_FAULTS=all: every allocation; else every 7th.
    const char* every = std::getenv("KORVELO_TREE_FAULTS");
    const long step = every && std::string(every) == "all" ? 1 : 7;
    for (const auto& [name, command, before_] : commands) {
        SCOPED_TRACE(name);
        const auto start = [&, before_ = before_] {
            begin();
            if (before_) before_();
        };
        start();
        const Shown before = now();
        faults::left = LONG_MAX / 2;
        run(command);
        const long allocations = LONG_MAX / 2 - left;
        const Shown made = now();
        ASSERT_NE(made.bytes, before.bytes);
        std::printf("%s: %ld allocations\n", name, allocations);
        unsigned repaired = 0;
        for (long k = 0; k < allocations; k += step) {
            SCOPED_TRACE("allocation " + std::to_string(k));
            start();
            faults::left = k;
            const bool rebuilt = run(command);
            const Shown after = now();
            if (after.bytes != made.bytes) continue;
            repaired += rebuilt;
            EXPECT_TRUE(after == made) << "selected " << after.selected << " against " << made.selected << ", point "
                                       << after.point << " against " << made.point
                                       << (after.open == made.open ? "" : ", nodes expanded otherwise");
            EXPECT_TRUE(SameAsFresh());
            if (HasFailure()) break;
        }
        EXPECT_GT(repaired, 0u) << "no failure had the tree rebuilt";
    }
}

// A delete of checked frames reports each frame it could not delete and deletes the others;
// the reports come once the change has ended, the views showing it.
TEST_F(EditsTold, ADeleteOfCheckedFramesReportsEachRefusalAfterTheChange)
{
    LoadHull(hulls::MakeBoxBarge);  // frames 0 to 10
    Model().Select(app::Focus::Frame, A(0), F(4));
    main->ModelInspector->SetActivePageIndex(1);
    std::vector<std::string> whenShown;
    platform::SetMessageBoxHook([&](const platform::TMessageBoxRequest& r) {
        boxes.push_back(r.Text);
        whenShown.push_back(std::to_string(main->FramesListBox->Items().Count()) + " lines for " +
                            std::to_string(Hull().At(A(0)).GetFrameCount()) + " frames");
        return int(platform::mrOk);
    });
    main->Apply(app::DeleteRequest{app::TransformRequest::Target::Frame, A(0), {{F(2), F(50), F(51)}, {}}});
    EXPECT_EQ(Hull().At(A(0)).GetFrameCount(), 10u);
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "Delete Failed. Tried deleting frame [51] of appendage[0] but found out of bounds",
                         "Delete Failed. Tried deleting frame [50] of appendage[0] but found out of bounds"}));
    EXPECT_EQ(whenShown, (std::vector<std::string>{"10 lines for 10 frames", "10 lines for 10 frames"}));
    platform::SetMessageBoxHook([this](const platform::TMessageBoxRequest& r) {
        boxes.push_back(r.Text);
        return int(platform::mrOk);
    });
    MarkSaved();
}

// The transform dialog's checked frames are the frames checked, wherever a change in the main
// window moves their lines; a checked frame that goes takes its check with it.
TEST_F(EditsTold, TheTransformDialogsChecksFollowTheirFrames)
{
    LoadHull(hulls::MakeBoxBarge);  // frames "Frame 0" to "Frame 10"
    Model().Select(app::Focus::Frame, A(0), F(1));
    main->Transform1->Click();
    auto* d = app::TransformDialog;
    d->SelectionRadioGroup->SetItemIndex(0);
    d->RangeCheckBox->SetChecked(true);
    for (int k : {2, 5, 7, 9}) d->CheckListBox->SetChecked(k, true);
    auto checked = [&] {
        std::vector<std::string> names;
        for (int k = 0; k < d->CheckListBox->Items().Count(); ++k)
            if (d->CheckListBox->GetChecked(k)) names.push_back(d->CheckListBox->Items().Get(k));
        return names;
    };
    ASSERT_EQ(checked(), (std::vector<std::string>{"Frame 2", "Frame 5", "Frame 7", "Frame 9"}));
    (void)Model().DeleteFrame(A(0), F(3));
    EXPECT_EQ(checked(), (std::vector<std::string>{"Frame 2", "Frame 5", "Frame 7", "Frame 9"}));
    (void)Model().DeleteFrame(A(0), F(6));  // "Frame 7"
    EXPECT_EQ(checked(), (std::vector<std::string>{"Frame 2", "Frame 5", "Frame 9"}));
    (void)Model().SetFrameName(A(0), F(1), "Renamed");
    EXPECT_EQ(checked(), (std::vector<std::string>{"Frame 2", "Frame 5", "Frame 9"}));
    d->Hide();
}

// A command made inside a change that is put back leaves every view as it was: nothing is
// told, and what the command does beside its change (the appendage taking a deleted one's
// place opened in the tree, the file opened added to the recent lists) waits for a change
// that is made.
TEST_F(EditsTold, ACommandInsideAChangePutBackLeavesTheViewsAsTheyWere)
{
    const struct {
        const char* name;
        void (app::TMainForm::*command)(platform::TObject*);
    } cases[] = {
        {"Delete Appendage", &app::TMainForm::DeleteAppendage1Click},
        {"Delete Frame", &app::TMainForm::DeleteFrame1Click},
        {"Add Appendage", &app::TMainForm::AddAppendage1Click},
        {"Add Frame", &app::TMainForm::AddFrame1Click},
        {"Insert Point", &app::TMainForm::InsertPoint1Click},
        {"Delete Point", &app::TMainForm::DeletePoint1Click},
        {"Open", nullptr},
    };
    const std::string other = dir.file("other.hll");
    {
        core::Hullform h("");
        MakeHull(h, 2, 4);
        ASSERT_TRUE(h.SaveHullFile(other));
    }
    app::EnsureAppForms();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadCaseHull(3, 7);
        main->ModelInspector->SetActivePageIndex(2);
        main->ModelInspectorChange(main->ModelInspector);
        ExpandedFrames(A(2));
        Model().Select(app::Focus::Frame, A(1), F(4));
        main->OffsetGrid->SetRowEx(3);
        ASSERT_EQ(Model().PointIndex(), core::OffsetIndex{2});
        TTreeNode* selected = main->HullTreeView->Selected();
        const int row = main->OffsetGrid->Row(), line = main->FramesListBox->ItemIndex();
        const std::string before = Saved("before.hll");
        const std::vector<std::string> recent = app::PrefForm->RecentFiles.Items();
        told.clear();
        try {
            Model().AsOne([&] {
                if (c.command) (main->*c.command)(nullptr);
                else EXPECT_TRUE(main->OpenHull(other));
                throw Rollback{};
            });
        } catch (const Rollback&) {
        }
        bool idle = true;
        main->RenderOnIdle(nullptr, idle);
        EXPECT_EQ(Saved("after.hll"), before);
        EXPECT_TRUE(told.empty());
        EXPECT_EQ(main->HullTreeView->Selected(), selected) << main->HullTreeView->Selected()->Text();
        EXPECT_EQ(main->OffsetGrid->Row(), row);
        EXPECT_EQ(main->FramesListBox->ItemIndex(), line);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(app::PrefForm->RecentFiles.Items(), recent);
        EXPECT_TRUE(SameAsFresh());
        // Made alone, the delete opens the appendage that took the deleted one's place.
        if (c.command == &app::TMainForm::DeleteAppendage1Click) {
            main->DeleteAppendage1Click(nullptr);
            TTreeNode* now = main->HullTreeView->Selected();
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(now, main->AppendagesNode->Item(1));
            EXPECT_TRUE(now->Expanded());
            EXPECT_TRUE(SameAsFresh());
        }
    }
}

}  // namespace
