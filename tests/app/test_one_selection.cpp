// One selection: a pick in the split or array dialog's list makes that element the current
// one at once, every view of the main window and every open dialog showing it, and Split Y
// and Execute act on it (read back from the file saved afterwards); a pick that names
// nothing changes nothing; the dialogs' lists follow the hull and the selection while they
// show. A click on a frames-list line sets the current point to the frame's first, the
// current frame's line too. After "delete checked frames" with an allocation failing, the
// tree selects the current element.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "NoticeViews.h"
#include "app/AppForms.h"
#include "app/ArrayDialog.h"
#include "app/HullTreeText.h"
#include "app/ListLines.h"
#include "app/SplitDialog.h"
#include "app/TransformDialog.h"
#include "platform/TestRig.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "support/TestSupport.h"
#include "widgets/edit/ExCombo.h"
#include "widgets/edit/ExEdBtn.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/flat/FlatCheckListBox.h"

namespace {

using namespace noticeviews;

// A hull as a file holds it: each appendage's name and its frames' Y and points.
struct FrameShape {
    double y;
    std::vector<double> xs, zs;
    bool operator==(const FrameShape&) const = default;
};
struct AppendageShape {
    std::string name;
    std::vector<FrameShape> frames;
    bool operator==(const AppendageShape&) const = default;
};
using HullShape = std::vector<AppendageShape>;

HullShape ShapeOf(const core::Hullform& h)
{
    HullShape shape;
    for (const core::Appendage& a : h.Appendages()) {
        AppendageShape s{a.name, {}};
        for (const core::Section& f : a.Frames()) s.frames.push_back({f.GetY(), f.Xs(), f.Zs()});
        shape.push_back(std::move(s));
    }
    return shape;
}

std::string Text(const HullShape& shape)
{
    std::ostringstream out;
    for (const AppendageShape& a : shape) {
        out << a.name << ":";
        for (const FrameShape& f : a.frames) out << " " << f.y << "(" << f.xs.size() << ")";
        out << "\n";
    }
    return out.str();
}

class OneSelection : public NoticeViews {
protected:
    static void Pick(edit::TExComboBox* list, int line)
    {
        list->SetItemIndex(line);
        list->OnChange(list);
    }
    void ShowPage(int page)
    {
        main->ModelInspector->SetActivePageIndex(page);
        main->ModelInspectorChange(main->ModelInspector);
    }
    // The barge and keel, the barge's frame 3 current, the inspector on page, the split and
    // the array dialog open, the array's list of frames (0) or appendages (1).
    void Start(int page, int arrayOf)
    {
        LoadHull(hulls::BargeAndKeel);
        ShowPage(page);
        Model().Select(app::Focus::Frame, A(0), F(3));
        main->Split1->Click();
        main->ElementArray1->Click();
        app::ArrayDialog->SelectionRadioGroup->SetItemIndex(arrayOf);
        app::ArrayDialog->SelectionRadioGroupClick(app::ArrayDialog->SelectionRadioGroup);
        boxes.clear();
        told.clear();
    }
    std::vector<unsigned> RedrawCounts() const
    {
        std::vector<unsigned> counts;
        for (int v = 0; v < int(View::Count); ++v) counts.push_back(main->Redraws(View(v)));
        return counts;
    }
    // The open dialogs' lists are views of the hull and the selection: the split dialog's the
    // appendages and the current appendage's frames, the array dialog's the current
    // appendage's frames or the appendages; each highlights the current element (no line
    // when there is none).
    ::testing::AssertionResult DialogsShowTheSelection()
    {
        const app::THullModel& m = Model();
        auto fail = [](const std::string& what) { return ::testing::AssertionFailure() << what; };
        std::vector<std::string> appendages, frames;
        for (const core::Appendage& a : Hull().Appendages()) appendages.push_back(app::ShownName(a.name));
        if (const core::Appendage* a = m.Appendage())
            for (const core::Section& f : a->Frames()) frames.push_back(app::ShownName(f.name));
        const int appendage = m.Appendage() ? app::ListLine(m.AppendageIndex()) : -1;
        const int frame = m.HasFrame() ? app::ListLine(m.FrameIndex()) : -1;
        auto same = [&](const char* what, edit::TExComboBox* list, const std::vector<std::string>& lines,
                        int highlighted) -> ::testing::AssertionResult {
            std::vector<std::string> shown;
            for (int k = 0; k < list->Items().Count(); ++k) shown.push_back(list->Items().Get(k));
            if (shown != lines)
                return fail(std::string(what) + " lists " + std::to_string(shown.size()) + " lines against " +
                            std::to_string(lines.size()) + (shown.empty() ? "" : ", the first " + shown.front()));
            if (list->ItemIndex() != highlighted)
                return fail(std::string(what) + " highlights line " + std::to_string(list->ItemIndex()) + " against " +
                            std::to_string(highlighted));
            return ::testing::AssertionSuccess();
        };
        if (app::SplitDialog && app::SplitDialog->Visible()) {
            if (auto r = same("the split dialog's appendage list", app::SplitDialog->AppComboBox, appendages, appendage); !r)
                return r;
            if (auto r = same("the split dialog's frame list", app::SplitDialog->FrameComboBox, frames, frame); !r) return r;
        }
        if (app::ArrayDialog && app::ArrayDialog->Visible()) {
            const bool ofFrames = app::ArrayDialog->SelectionRadioGroup->ItemIndex() == 0;
            if (auto r = same("the array dialog's list", app::ArrayDialog->ElementComboBox, ofFrames ? frames : appendages,
                              ofFrames ? frame : appendage);
                !r)
                return r;
        }
        return ::testing::AssertionSuccess();
    }
    // Saved with File > Save to a new file, and read back.
    HullShape Saved()
    {
        static int n = 0;
        const std::string path = dir.file("picked" + std::to_string(++n) + ".hll");
        AnswerDialog(path);
        main->Save1->Click();
        core::Hullform read("");
        EXPECT_TRUE(read.OpenHullFile(path)) << path;
        return ShapeOf(read);
    }
};

// ---------------------------------------------------------------- a pick makes it current

// Each pick on each page of the inspector: the element picked is current straight after the
// pick, with no further request; every view of the main window and both dialogs show it, as
// a fresh window given that selection shows it.
TEST_F(OneSelection, APickInADialogsListMakesTheElementCurrentAtOnce)
{
    struct Case {
        const char* what;
        int arrayOf;  // the array dialog's list: frames (0) or appendages (1)
        std::function<void()> pick;
        unsigned appendage;
        int frame;  // -1: any frame of the appendage, or none
    };
    const Case cases[] = {
        {"split: frame 5 of the barge", 0, [] { Pick(app::SplitDialog->FrameComboBox, 5); }, 0, 5},
        {"split: frame 0 of the barge", 1, [] { Pick(app::SplitDialog->FrameComboBox, 0); }, 0, 0},
        {"split: the keel", 0, [] { Pick(app::SplitDialog->AppComboBox, 1); }, 1, -1},
        {"split: the keel, then its frame 2", 1,
         [] {
             Pick(app::SplitDialog->AppComboBox, 1);
             Pick(app::SplitDialog->FrameComboBox, 2);
         },
         1, 2},
        {"array: frame 7 of the barge", 0, [] { Pick(app::ArrayDialog->ElementComboBox, 7); }, 0, 7},
        {"array: the keel", 1, [] { Pick(app::ArrayDialog->ElementComboBox, 1); }, 1, -1},
    };
    for (int page : {0, 1, 2})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", inspector page " + std::to_string(page));
            Start(page, c.arrayOf);
            ASSERT_TRUE(ViewsShowTheSelection());
            ASSERT_TRUE(DialogsShowTheSelection());
            const bool modified = Model().Modified();
            c.pick();
            EXPECT_EQ(Model().AppendageIndex(), A(c.appendage));
            if (c.frame >= 0) {
                EXPECT_TRUE(Model().HasFrame());
                EXPECT_EQ(Model().FrameIndex(), F(unsigned(c.frame)));
            }
            EXPECT_EQ(Model().PointIndex(), core::OffsetIndex{0});
            EXPECT_EQ(Model().Modified(), modified) << "a pick modified the hull";
            EXPECT_TRUE(ViewsShowTheSelection());
            EXPECT_TRUE(DialogsShowTheSelection());
            EXPECT_TRUE(SameAsFresh());
            EXPECT_TRUE(boxes.empty()) << boxes.front();
        }
}

// Split Y and Execute act on the element picked: the file saved afterwards holds the hull
// as the action on that element leaves it, worked out here from the hull before.
TEST_F(OneSelection, SplitAndExecuteActOnTheElementPicked)
{
    // The frames of a with Y at most y (aft) or at least y (forward).
    auto part = [](const AppendageShape& a, double y, bool aft, const char* suffix) {
        AppendageShape p{a.name + suffix, {}};
        for (const FrameShape& f : a.frames)
            if (aft ? f.y <= y : f.y >= y) p.frames.push_back(f);
        return p;
    };
    auto split = [&](unsigned i, unsigned j) {
        return [=](HullShape h) {
            const AppendageShape a = h[i];
            h.push_back(part(a, a.frames[j].y, true, "-Aft"));
            h.push_back(part(a, a.frames[j].y, false, "-Fwd"));
            return h;
        };
    };
    // One copy 100 m along Y: of frame j in its appendage, or of appendage i as a new one.
    auto frameCopy = [](unsigned i, unsigned j) {
        return [=](HullShape h) {
            FrameShape copy = h[i].frames[j];
            copy.y += 100;
            h[i].frames.push_back(copy);  // beyond every other frame: the last
            return h;
        };
    };
    auto appendageCopy = [](unsigned i) {
        return [=](HullShape h) {
            AppendageShape copy = h[i];
            for (FrameShape& f : copy.frames) f.y += 100;
            h.push_back(copy);
            return h;
        };
    };
    auto splitY = [] { app::SplitDialog->SplitYBtn->Click(); };
    auto execute = [] {
        auto* d = app::ArrayDialog;
        d->NewAppendageCheckBox->SetChecked(false);
        d->CopyCountEdit->SetText("1");
        d->XEdit->SetCaption("pitch");
        d->YEdit->SetCaption("pitch");
        d->ZEdit->SetCaption("pitch");
        d->XEdit->SetFloat(0);
        d->YEdit->SetFloat(100);
        d->ZEdit->SetFloat(0);
        d->ExecuteBtn->Click();
    };
    struct Case {
        const char* what;
        int arrayOf;
        std::function<void()> pick, act;
        std::function<HullShape(HullShape)> expected;
    };
    const Case cases[] = {
        {"split at frame 5 of the barge", 0, [] { Pick(app::SplitDialog->FrameComboBox, 5); }, splitY, split(0, 5)},
        {"split at frame 8 of the barge", 0, [] { Pick(app::SplitDialog->FrameComboBox, 8); }, splitY, split(0, 8)},
        {"split the keel at its frame 1", 0,
         [] {
             Pick(app::SplitDialog->AppComboBox, 1);
             Pick(app::SplitDialog->FrameComboBox, 1);
         },
         splitY, split(1, 1)},
        {"a copy of frame 7 of the barge", 0, [] { Pick(app::ArrayDialog->ElementComboBox, 7); }, execute, frameCopy(0, 7)},
        {"a copy of frame 7 picked in the split dialog", 0, [] { Pick(app::SplitDialog->FrameComboBox, 7); }, execute,
         frameCopy(0, 7)},
        {"a copy of the keel", 1, [] { Pick(app::ArrayDialog->ElementComboBox, 1); }, execute, appendageCopy(1)},
        {"a copy of the keel picked in the split dialog", 1, [] { Pick(app::SplitDialog->AppComboBox, 1); }, execute,
         appendageCopy(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(2, c.arrayOf);
        const HullShape before = Saved();
        c.pick();
        c.act();
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        const HullShape after = Saved();
        const HullShape want = c.expected(before);
        EXPECT_TRUE(after == want) << "saved:\n" << Text(after) << "expected:\n" << Text(want);
        EXPECT_TRUE(ViewsShowTheSelection());
        EXPECT_TRUE(DialogsShowTheSelection());
    }
}

// A pick that names no element (no line of the list) changes nothing: the selection, the
// hull and every view stay as they were.
TEST_F(OneSelection, APickThatNamesNothingChangesNothing)
{
    struct Case {
        const char* what;
        int arrayOf;
        std::function<void()> pick;
    };
    const Case cases[] = {
        {"the split dialog's frame list, no line", 0, [] { Pick(app::SplitDialog->FrameComboBox, -1); }},
        {"the split dialog's appendage list, no line", 0, [] { Pick(app::SplitDialog->AppComboBox, -1); }},
        {"the array dialog's list of frames, no line", 0, [] { Pick(app::ArrayDialog->ElementComboBox, -1); }},
        {"the array dialog's list of appendages, no line", 1, [] { Pick(app::ArrayDialog->ElementComboBox, -1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(2, c.arrayOf);
        main->OffsetGrid->SetRowEx(app::RowOfPoint(core::OffsetIndex{2}));
        ASSERT_EQ(Model().PointIndex(), core::OffsetIndex{2});
        const HullShape hull = ShapeOf(Hull());
        const bool modified = Model().Modified();
        const std::vector<unsigned> redraws = RedrawCounts();
        c.pick();
        EXPECT_EQ(Model().AppendageIndex(), A(0));
        EXPECT_EQ(Model().FrameIndex(), F(3));
        EXPECT_EQ(Model().PointIndex(), core::OffsetIndex{2});
        EXPECT_EQ(Model().Focus(), app::Focus::Frame);
        EXPECT_TRUE(ShapeOf(Hull()) == hull);
        EXPECT_EQ(Model().Modified(), modified);
        EXPECT_TRUE(told.empty()) << "the model told its views of a change";
        EXPECT_EQ(RedrawCounts(), redraws) << "a view was drawn again";
        EXPECT_TRUE(ViewsShowTheSelection());
        EXPECT_TRUE(boxes.empty()) << boxes.front();
    }
}

// ---------------------------------------------------------------- the lists follow

// While both dialogs show, their lists follow the hull and the selection as the main window
// changes them, after a pick in a dialog too.
TEST_F(OneSelection, TheDialogsListsFollowTheHullAndTheSelection)
{
    auto clickLine = [this](int line) {
        main->FramesListBox->SetItemIndex(line);
        main->FramesListBox->OnClick(main->FramesListBox);
    };
    struct Case {
        const char* what;
        std::function<void()> steps;
        unsigned appendage;  // current afterwards
    };
    const Case cases[] = {
        {"a frame added", [this] { main->AddFrame1Click(main->AddFrame1); }, 0},
        {"the current frame deleted", [this] { main->DeleteFrame1Click(main->DeleteFrame1); }, 0},
        {"an appendage added", [this] { main->AddAppendage1Click(main->AddAppendage1); }, 2},
        {"the current appendage deleted", [this] { main->DeleteAppendage1Click(main->DeleteAppendage1); }, 0},
        {"another frame clicked in the frames list", [=] { clickLine(8); }, 0},
        {"the keel chosen in the tree", [this] { main->HullTreeView->SetSelected(main->AppendagesNode->Item(1)); }, 1},
        {"a keel frame chosen in the tree",
         [this] { main->HullTreeView->SetSelected(ExpandedFrames(A(1))->Item(2)); }, 1},
        {"frame 5 picked in the split dialog, then frame 8 clicked in the frames list",
         [=] {
             Pick(app::SplitDialog->FrameComboBox, 5);
             clickLine(8);
         },
         0},
        {"the keel picked in the split dialog, then a frame added",
         [this] {
             Pick(app::SplitDialog->AppComboBox, 1);
             main->AddFrame1Click(main->AddFrame1);
         },
         1},
        {"the array dialog on frames, frame 5 picked in it, then the current frame deleted",
         [this] {
             app::ArrayDialog->SelectionRadioGroup->SetItemIndex(0);
             app::ArrayDialog->SelectionRadioGroupClick(app::ArrayDialog->SelectionRadioGroup);
             Pick(app::ArrayDialog->ElementComboBox, 5);
             main->DeleteFrame1Click(main->DeleteFrame1);
         },
         0},
        {"the keel picked in the split dialog, then the barge chosen in the tree",
         [this] {
             Pick(app::SplitDialog->AppComboBox, 1);
             main->HullTreeView->SetSelected(main->AppendagesNode->Item(0));
         },
         0},
    };
    for (int arrayOf : {0, 1})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (arrayOf ? ", the array dialog on appendages" : ""));
            Start(1, arrayOf);
            c.steps();
            EXPECT_EQ(Model().AppendageIndex(), A(c.appendage));
            EXPECT_TRUE(DialogsShowTheSelection());
            EXPECT_TRUE(ViewsShowTheSelection());
        }
}

// ---------------------------------------------------------------- a frames-list click

// The Wigley hull, frame 5 clicked in the frames list, the row of point 3 in the offsets
// table, then a frames-list line clicked, Frame 5's own again among them: the current
// point is the first, its row highlighted, and Delete Point removes it (read back from the
// file saved afterwards). Clicks of the mouse on the list and the table.
TEST_F(OneSelection, AClickOnAFramesLineMakesItsFirstPointCurrent)
{
    const std::string wigley = std::string(KORVELO_SOURCE_DIR) + "/examples/wigley.hll";
    auto clickLine = [this](int line) {
        flat::TFlatCheckListBox* list = main->FramesListBox;
        platform::Application->ProcessMessages();
        list->ShowItem(line);
        const platform::TRect r = list->RowRect(line - list->TopIndex());
        const int x = (r.Left + 3 * r.Right) / 4, y = (r.Top + r.Bottom) / 2;  // clear of the check box
        platform::HostMouse(list, platform::hmPress, platform::mbLeft, x, y);
        platform::HostMouse(list, platform::hmRelease, platform::mbLeft, x, y);
        platform::Application->ProcessMessages();
    };
    auto clickRow = [this](int row) {
        app::TOffsetGrid* grid = main->OffsetGrid;
        platform::Application->ProcessMessages();
        const platform::TRect r = grid->CellRect(1, row);
        const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
        platform::HostMouse(grid, platform::hmPress, platform::mbLeft, x, y);
        platform::HostMouse(grid, platform::hmRelease, platform::mbLeft, x, y);
        platform::Application->ProcessMessages();
    };
    struct Case {
        const char* what;
        int again;  // the line clicked after the table's row
    };
    const Case cases[] = {{"Frame 5's line again", 5}, {"Frame 6's line", 6}, {"Frame 4's line", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(main->OpenHull(wigley));
        core::Hullform original("");
        ASSERT_TRUE(original.OpenHullFile(wigley));
        ShowPage(1);
        clickLine(5);
        ASSERT_EQ(Model().FrameIndex(), F(5));
        ShowPage(2);
        clickRow(app::RowOfPoint(core::OffsetIndex{3}));
        ASSERT_EQ(Model().PointIndex(), core::OffsetIndex{3});
        ASSERT_EQ(main->OffsetGrid->Row(), app::RowOfPoint(core::OffsetIndex{3}));
        ShowPage(1);
        clickLine(c.again);
        EXPECT_EQ(Model().FrameIndex(), F(unsigned(c.again)));
        EXPECT_EQ(Model().PointIndex(), core::OffsetIndex{0});
        EXPECT_TRUE(ViewsShowTheSelection());
        // The list, which the click gave the keyboard, highlights no line once it loses it.
        ShowPage(2);
        EXPECT_EQ(Model().PointIndex(), core::OffsetIndex{0});
        EXPECT_EQ(main->OffsetGrid->Row(), app::RowOfPoint(core::OffsetIndex{0})) << "the highlighted row";
        main->DeletePoint1Click(main->DeletePoint1);
        HullShape want = ShapeOf(original);
        FrameShape& f = want[0].frames[std::size_t(c.again)];
        f.xs.erase(f.xs.begin());
        f.zs.erase(f.zs.begin());
        const HullShape saved = Saved();
        ASSERT_EQ(saved.size(), 1u);
        ASSERT_GT(saved[0].frames.size(), std::size_t(c.again));
        const FrameShape& left = saved[0].frames[std::size_t(c.again)];
        EXPECT_EQ(left.xs.size() + 1, ShapeOf(original)[0].frames[std::size_t(c.again)].xs.size());
        EXPECT_TRUE(left == f) << "Delete Point removed another point than the first";
        EXPECT_TRUE(saved == want);
    }
}

// ---------------------------------------------------------------- a fault in delete checked frames

// "delete checked frames" (frames 1, 4 and 5 checked in the transform dialog) with one
// allocation failing, each in a process of its own (the window fault run's case): whatever
// the command left, the tree's selected node is of the current element, and every view as a
// fresh window shows the hull. The allocations where the tree kept another frame, and those
// around them.
TEST(OneSelectionFaults, DeleteCheckedFramesWithAnAllocationFailingSelectsTheCurrentElement)
{
    const std::vector<long> allocations = {290, 295, 299, 300, 301, 305, 310};
    char self[4096];
    const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(len, 0);
    testsupport::TempDir dir("korvelo-one-selection");
    std::string list;
    for (long k : allocations) list += (list.empty() ? "" : ",") + std::to_string(k);
    const std::string out = dir.file("child.txt");
    const std::string command =
        "env -u DISPLAY -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX -u GTEST_SHARD_STATUS_FILE -u KORVELO_WINDOW_FAULTS "
        "QT_QPA_PLATFORM=offscreen 'KORVELO_WINDOW_FAULT_CASE=delete checked frames:" +
        list + "' timeout 900 '" + std::string(self, std::size_t(len)) +
        "' --gtest_also_run_disabled_tests --gtest_filter=WindowFaults.DISABLED_OneCommandWithOneAllocationFailing > '" +
        out + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    const std::string output = text.str();
    for (long k : allocations) {
        SCOPED_TRACE("allocation " + std::to_string(k));
        EXPECT_NE(output.find("allocation " + std::to_string(k) + " passed"), std::string::npos);
    }
    const std::size_t tree = output.find("the tree's selected node is");
    EXPECT_EQ(tree, std::string::npos) << output.substr(tree - std::min<std::size_t>(tree, 400), 800);
    EXPECT_EQ(status, 0) << output.substr(output.size() > 3000 ? output.size() - 3000 : 0);
}


// ---------------------------------------------------------------- a tree that fails, repaired

// The tree made to fail as it moves its selected node to the new current element (its
// selection's change throws once, as an allocation failing there does), in each command that
// moves the selection: the change stands, the tree is left to the repair, and once the loop
// idles the rebuilt tree selects the current element's node, every view as a fresh window.
TEST_F(OneSelection, ATreeThatFailsWhileTheSelectionMovesIsRepairedAtTheCurrentElement)
{
    auto transformDelete = [this](const std::vector<int>& checked) {
        main->Transform1->Click();
        auto* d = app::TransformDialog;
        d->SelectionRadioGroup->SetItemIndex(0);
        d->RangeCheckBox->SetChecked(true);
        d->UpdateSelectionInfo();
        d->UnCheckAllBtnClick(nullptr);
        for (int line : checked) d->CheckListBox->SetChecked(line, true);
        boxAnswers.push_back(platform::mrOk);
        d->DeleteCheckedBtnClick(nullptr);
    };
    struct Case {
        const char* what;
        std::function<void()> command;
    };
    const Case cases[] = {
        {"delete checked frames, the current one among them", [&] { transformDelete({1, 3, 5}); }},
        {"delete checked frames before the current one", [&] { transformDelete({0, 1}); }},
        {"Add Appendage", [&] { main->AddAppendage1Click(nullptr); }},
        {"the other appendage picked in the split dialog", [&] { Pick(app::SplitDialog->AppComboBox, 1); }},
        {"a frame picked in the split dialog", [&] { Pick(app::SplitDialog->FrameComboBox, 7); }},
        {"another frame chosen", [&] { Model().Select(app::Focus::Frame, A(0), F(8)); }},
    };
    for (int page : {0, 1})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", page " + std::to_string(page));
            Start(page, 0);
            // The frame's own node selected, as a click on it selects it.
            main->HullTreeView->SetSelected(main->AppendagesNode->Item(0));
            Model().Select(app::Focus::Frame, A(0), F(3));
            ASSERT_TRUE(ViewsShowTheSelection());
            bool armed = true;
            const auto changing = main->HullTreeView->OnChanging;
            main->HullTreeView->OnChanging = [&](platform::TObject* s, TTreeNode* n, bool& allow) {
                if (std::exchange(armed, false)) throw std::bad_alloc();
                if (changing) changing(s, n, allow);
            };
            c.command();
            main->HullTreeView->OnChanging = changing;
            ASSERT_FALSE(armed) << "the tree's selection did not change";
            EXPECT_TRUE(main->ViewsToRepair()) << "the tree's failure was not left to the repair";
            bool done = true;
            main->RenderOnIdle(nullptr, done);
            EXPECT_FALSE(main->ViewsToRepair());
            EXPECT_TRUE(ViewsShowTheSelection());
            EXPECT_TRUE(SameAsFresh());
            app::SplitDialog->Hide();
            app::ArrayDialog->Hide();
            if (app::TransformDialog) app::TransformDialog->Hide();
        }
}

}  // namespace
