// The transform, array and split dialogs driven on the real program.
#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "AppFixture.h"
#include "Hulls.h"
#include "app/AppForms.h"
#include "app/ArrayDialog.h"
#include "app/HullTreeText.h"
#include "app/ModelEdits.h"
#include "app/SplitDialog.h"
#include "app/RunPages.h"
#include "app/TransformDialog.h"
#include "platform/TestRig.h"
#include "platform/system/Clipboard.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/GDI.h"
#include "widgets/edit/ExCombo.h"
#include "widgets/edit/ExEdBtn.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/frame/ExPageControl.h"
#include "widgets/edit/MoneyEdit.h"
#include "widgets/flat/FlatCheckListBox.h"

namespace {

using Ys = std::vector<double>;

class DialogTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        LoadHull(hulls::MakeBoxBarge);  // frames "Frame 0".."Frame 10" at Y 0, 3, .. 30
    }
    void TearDown() override
    {
        ExpectSoundHull();
        AppTest::TearDown();
    }
    const core::Appendage& Barge() { return main->Model().Hull().Appendages()[0]; }
    Ys FrameYs(unsigned i = 0)
    {
        Ys ys;
        for (const auto& s : main->Model().Hull().Appendages()[i].Frames()) ys.push_back(s.GetY());
        return ys;
    }
    // The model's own checks: frames in ascending order, every name kept.
    void ExpectSoundHull()
    {
        for (const core::Appendage& a : main->Model().Hull().Appendages()) {
            EXPECT_TRUE(a.FramesAscend()) << a.name;
            for (const core::Section& s : a.Frames()) EXPECT_FALSE(s.name.empty());
        }
    }
    app::TTransformDialog* Transform()
    {
        main->Transform1->Click();
        return app::TransformDialog;
    }
    // Operate on and operation chosen, values entered, range lines checked.
    void FillIn(app::TTransformDialog* d, int on, int op, double x, double y, double z, bool copy,
               const std::vector<int>& lines)
    {
        d->SelectionRadioGroup->SetItemIndex(on);
        d->OperationRadioGroup->SetItemIndex(op);
        d->XEdit->SetValue(x);
        d->YEdit->SetValue(y);
        d->ZEdit->SetValue(z);
        d->CopyCheckBox->SetChecked(copy);
        d->RangeCheckBox->SetChecked(!lines.empty());
        for (int k : lines) d->CheckListBox->SetChecked(k, true);
    }
};

TEST_F(DialogTest, MovingACheckedRangeMovesEachFrameOnceThoughTheyReorder)
{
    auto* d = Transform();
    ASSERT_TRUE(d->Visible());
    EXPECT_EQ(d->SelectedLabel->Caption(), "App = Barge, Fr = Frame 0");
    FillIn(d, 0, 1, 0.5, 4, 0, false, {0, 1, 2});
    EXPECT_EQ(d->ClientHeight(), 400);
    d->ExecuteBtn->Click();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(FrameYs(), (Ys{4, 7, 9, 10, 12, 15, 18, 21, 24, 27, 30}));
    EXPECT_EQ(Barge().Frames()[0].name, "Frame 0");
    EXPECT_EQ(Barge().Frames()[0].GetMaxX(), 5.5);
    EXPECT_EQ(Barge().Frames()[3].name, "Frame 2");
    EXPECT_TRUE(main->Modified());
    for (int k = 0; k < 11; ++k) EXPECT_FALSE(d->CheckListBox->GetChecked(k));  // cleared after Execute
}

TEST_F(DialogTest, FramesMovingUpTogetherDoNotStopEachOther)
{
    auto* d = Transform();
    FillIn(d, 0, 1, 0, 3, 0, false, {0, 1, 2});  // frame 2 would land on unchecked frame 3
    d->ExecuteBtn->Click();
    EXPECT_EQ(boxes, (std::vector<std::string>{"Moving Y location for Frame[2] Failed. Already a frame at Y=9 m...",
                                               "Moving Y location for Frame[1] Failed. Already a frame at Y=6 m...",
                                               "Moving Y location for Frame[0] Failed. Already a frame at Y=3 m..."}));
    EXPECT_EQ(FrameYs(), (Ys{0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30}));
    boxes.clear();
    FillIn(d, 0, 1, 0, 1.5, 0, false, {0, 1, 2});
    d->ExecuteBtn->Click();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(FrameYs(), (Ys{1.5, 4.5, 7.5, 9, 12, 15, 18, 21, 24, 27, 30}));
}

TEST_F(DialogTest, RefusedFramesAreReportedOneBoxEachAndTheOthersGoOn)
{
    struct Case {
        int op;
        double y;
        bool copy;
        std::vector<int> lines;
        std::vector<std::string> messages;
        Ys ys;
    };
    const Case cases[] = {
        {1, 3, true, {}, {"Move Single Frame Failed. Already a frame at Y=3 m..."}, {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30}},
        {0, 2, true, {}, {"Scale Single Frame Failed. Already a frame at Y=0 m..."}, {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30}},
        // the last frame's Y is refused too
        {1, 30, true, {}, {"Move Single Frame Failed. Already a frame at Y=30 m..."}, {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30}},
        {1, 1, true, {1, 2, 10}, {}, {0, 3, 4, 6, 7, 9, 12, 15, 18, 21, 24, 27, 30, 31}},
        {1, 3, true, {1, 9}, {"Moving Frame[0] Failed. Already a frame at Y=6 m...", "Moving Frame[1] Failed. Already a frame at Y=30 m..."}, {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30}},
        {0, 2, true, {1, 3, 10}, {"Scaling Frame[0] Failed. Already a frame at Y=6 m...", "Scaling Frame[1] Failed. Already a frame at Y=18 m..."}, {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 60}},
        {0, 1e-9, false, {1}, {"Scaling Y location for Frame[1] Failed. Scaling frame [1] of appendage[0] by factor less than 0.000001 on Y axis"}, {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30}},
    };
    for (const Case& c : cases) {
        LoadHull(hulls::MakeBoxBarge);
        main->Model().Select(main->Model().AppendageIndex(), core::FrameIndex(0), main->Model().PointIndex());
        boxes.clear();
        auto* d = Transform();
        FillIn(d, 0, c.op, 1, c.y, 1, c.copy, c.lines);
        d->ExecuteBtn->Click();
        EXPECT_EQ(boxes, c.messages) << c.y;
        EXPECT_EQ(FrameYs(), c.ys) << c.y;
        ExpectSoundHull();
    }
}

// Hull, appendage and frame-rotation steps the model refuses: the box gives its reason
// and the hull stays as the refused step found it.
TEST_F(DialogTest, RefusedStepsShowTheModelsReason)
{
    const std::string beyond = " would take an offset or a frame position beyond the range of numbers";
    struct Case {
        const char* what;
        int on, op;
        double x, y, z;
        bool huge;   // the barge is first made nearly as wide and deep as numbers go
        int repeat;  // Execute pressed this many times; only the last is refused
        std::string message;
    };
    const Case cases[] = {
        {"scale hull", 2, 0, 1e-9, 1, 1, false, 1,
         "Scale Hull Failed. Scaling Hull by factor less than 0.000001 on X axis"},
        {"scale hull beyond", 2, 0, 1e308, 1, 1, false, 1, "Scale Hull Failed. Scaling Hull" + beyond},
        {"move hull beyond", 2, 1, 1e308, 0, 0, false, 2, "Move Hull Failed. Moving Hullform" + beyond},
        {"rotate hull", 2, 2, 0, 45, 0, true, 1, "Rotate Hull Failed. Rotating Hullform" + beyond},
        {"scale appendage", 1, 0, 1, 1, 1e-9, false, 1,
         "Scaling Appendage[0] Failed. Scaling appendage[0] by factor less than 0.000001 on Z axis"},
        {"move appendage beyond", 1, 1, 0, 0, 1e308, false, 2,
         "Moving Appendage[0] Failed. Moving appendage[0]" + beyond},
        {"rotate appendage", 1, 2, 0, 45, 0, true, 1, "Rotating Appendage[0] Failed. Rotating appendage[0]" + beyond},
        {"rotate frame", 0, 2, 0, 45, 0, true, 1,
         "Rotating Frame[0] Failed. Rotating frame [0] of appendage[0]" + beyond},
    };
    // Every number of the appendages, frame by frame.
    auto numbers = [](const std::vector<core::Appendage>& as) {
        std::vector<double> v;
        for (const core::Appendage& a : as)
            for (const core::Section& f : a.Frames()) {
                v.push_back(f.GetY());
                v.insert(v.end(), f.Xs().begin(), f.Xs().end());
                v.insert(v.end(), f.Zs().begin(), f.Zs().end());
            }
        return v;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadHull(hulls::MakeBoxBarge);
        if (c.huge) {
            ASSERT_TRUE(EditHull([](core::Hullform& h) { return h.Scale(3e307, 1, 4e307); }));
        }
        main->Model().Select(core::AppendageIndex(0), core::FrameIndex(0), main->Model().PointIndex());
        auto* d = Transform();
        std::vector<core::Appendage> kept;
        for (int k = 0; k < c.repeat; ++k) {
            boxes.clear();
            kept = main->Model().Hull().Appendages();
            FillIn(d, c.on, c.op, c.x, c.y, c.z, false, {});
            d->ExecuteBtn->Click();
        }
        EXPECT_EQ(boxes, std::vector<std::string>{c.message});
        EXPECT_EQ(main->Model().Hull().Appendages().size(), kept.size());
        EXPECT_EQ(numbers(main->Model().Hull().Appendages()), numbers(kept));
    }
}

TEST_F(DialogTest, DeleteAsksFirstAndRemovesEveryCheckedItem)
{
    auto* d = Transform();
    FillIn(d, 0, 0, 1, 1, 1, false, {1, 2, 10});
    boxAnswers = {platform::mrCancel};
    d->DeleteCheckedBtn->Click();
    EXPECT_EQ(boxes, std::vector<std::string>{"This will permanently delete selected items. Are you sure?"});
    EXPECT_EQ(captions, std::vector<std::string>{"Confirm Delete"});
    EXPECT_EQ(Barge().GetFrameCount(), 11u);
    d->DeleteCheckedBtn->Click();  // answered OK
    EXPECT_EQ(FrameYs(), (Ys{0, 9, 12, 15, 18, 21, 24, 27}));
    EXPECT_EQ(d->CheckListBox->Items().Count(), 8);

    (void)EditHull([&](core::Hullform& h) { h.AddAppendage("Keel"); });
    FillIn(d, 1, 0, 1, 1, 1, false, {0});
    EXPECT_EQ(d->CheckListBox->Items().Count(), 2);
    d->DeleteCheckedBtn->Click();
    ASSERT_EQ(main->Model().Hull().GetAppendageCount(), 1u);
    EXPECT_EQ(main->Model().Hull().Appendages()[0].name, "Keel");
}

// A frame inserted in the main window moves the checked frame's line: the check goes with
// its frame, which is the one deleted.
TEST_F(DialogTest, ACheckFollowsItsFrameThroughAChangeMadeElsewhere)
{
    auto* d = Transform();
    FillIn(d, 0, 1, 0, 1, 0, false, {3});
    (void)EditHull([](core::Hullform& h) { h.EditAppendage(core::AppendageIndex{0}).InsertSection(hulls::NewFrame(99, 1)); });  // behind the dialog's back
    EXPECT_TRUE(d->CheckListBox->GetChecked(4));
    EXPECT_FALSE(d->CheckListBox->GetChecked(3));
    d->DeleteCheckedBtn->Click();
    EXPECT_EQ(Barge().GetFrameCount(), 11u);
    EXPECT_EQ(FrameYs()[4], 12);  // the checked "Frame 3" went
    d->CheckListBox->SetChecked(4, true);
    d->DeleteCheckedBtn->Click();
    EXPECT_EQ(Barge().GetFrameCount(), 10u);
    EXPECT_EQ(FrameYs()[4], 15);
}

TEST_F(DialogTest, TheSelectionFollowsAMovedFrame)
{
    main->Model().Select(main->Model().AppendageIndex(), core::FrameIndex(1), main->Model().PointIndex());
    auto* d = Transform();
    FillIn(d, 0, 1, 0, 4, 0, false, {});
    d->ExecuteBtn->Click();
    EXPECT_EQ(int(main->Model().FrameIndex().value), 2);
    EXPECT_EQ(d->SelectedLabel->Caption(), "App = Barge, Fr = Frame 1");
    EXPECT_EQ(d->Extents[1], 7);
}

// The transform dialog's targets and operations are types of their own: neither is a
// number, and one cannot be compared with the other.
using Target = app::TTransformDialog::Target;
using Operation = app::TTransformDialog::Operation;
static_assert(!std::is_convertible_v<Target, int> && !std::is_convertible_v<Operation, int>);
static_assert(!std::is_convertible_v<Target, Operation> && !std::is_convertible_v<Operation, Target>);
static_assert(!std::equality_comparable_with<Target, Operation>);

// An element the user picks in the array or split dialog is current at once: every view
// names it, each redrawn at most once (the status bar and the 2D views once). The request
// the dialog then hands over names it, and applied, it stays current, every view naming it.
TEST_F(DialogTest, APickInADialogIsCurrentAtOnceAndWhatItActsOn)
{
    using View = app::TMainForm::HullView;
    app::EnsureAppForms();
    // An item picked in one of the dialogs' lists, as the user picks it.
    auto pick = [](edit::TExComboBox* list, int index) {
        list->SetItemIndex(index);
        list->OnChange(list);
    };
    // The array dialog's list of frames (of 0) or appendages (of 1), item index picked; one
    // copy 100 m further along Y.
    auto pickInArray = [&](int of, int index) {
        app::ArrayDialog->SelectionRadioGroup->SetItemIndex(of);
        app::ArrayDialog->FillElementCombo();
        pick(app::ArrayDialog->ElementComboBox, index);
    };
    auto makeArray = [] {
        app::ArrayDialog->CopyCountEdit->SetText("1");
        app::ArrayDialog->YEdit->SetFloat(100);
        app::ArrayDialog->ExecuteBtnClick(nullptr);
    };
    struct Case {
        const char* what;
        std::function<void()> show, choose, act;
        unsigned appendage, frame;  // the element picked
    } cases[] = {
        {"array: a frame", [&] { main->ElementArray1->Click(); }, [&] { pickInArray(0, 7); }, makeArray, 0, 7},
        {"array: an appendage without the frame", [&] { main->ElementArray1->Click(); }, [&] { pickInArray(1, 1); },
         makeArray, 1, 0},
        {"split: an appendage", [&] { main->Split1->Click(); }, [&] { pick(app::SplitDialog->AppComboBox, 1); },
         [&] { app::SplitDialog->SplitYBtnClick(nullptr); }, 1, 0},
        {"split: a frame", [&] { main->Split1->Click(); }, [&] { pick(app::SplitDialog->FrameComboBox, 5); },
         [&] { app::SplitDialog->SplitYBtnClick(nullptr); }, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadHull(hulls::BargeAndKeel);
        main->ModelInspector->SetActivePageIndex(2);
        Model().Select(core::AppendageIndex(0), core::FrameIndex(3));
        c.show();
        ASSERT_TRUE(ViewsShowTheSelection());
        std::vector<unsigned> before;
        for (int v = 0; v < int(View::Count); ++v) before.push_back(main->Redraws(View(v)));
        c.choose();
        EXPECT_EQ(Model().AppendageIndex(), core::AppendageIndex{c.appendage});
        EXPECT_EQ(Model().FrameIndex(), core::FrameIndex{c.frame});
        EXPECT_EQ(Model().Focus(), app::Focus::Frame);
        for (int v = 0; v < int(View::Count); ++v) EXPECT_LE(main->Redraws(View(v)), before[std::size_t(v)] + 1) << v;
        for (View v : {View::Views2D, View::StatusBar})
            EXPECT_EQ(main->Redraws(v), before[std::size_t(v)] + 1) << int(v);
        EXPECT_TRUE(ViewsShowTheSelection());
        // What the dialog asks for names the element picked.
        std::vector<std::pair<unsigned, unsigned>> asked;
        const app::TArrayEvent array = app::ArrayDialog->OnExecute;
        const app::TSplitEvent split = app::SplitDialog->OnSplit;
        app::ArrayDialog->OnExecute = [&](const app::ArrayRequest& r) {
            asked.emplace_back(r.appendage.value, r.frame.value);
            array(r);
        };
        app::SplitDialog->OnSplit = [&](const app::SplitRequest& r) {
            asked.emplace_back(r.appendage.value, r.frame.value);
            split(r);
        };
        const std::size_t appendages = Hull().GetAppendageCount(), frames = Hull().Appendages()[0].Frames().size();
        c.act();
        app::ArrayDialog->OnExecute = array;
        app::SplitDialog->OnSplit = split;
        EXPECT_EQ(asked, (std::vector<std::pair<unsigned, unsigned>>{{c.appendage, c.frame}}));
        EXPECT_TRUE(Hull().GetAppendageCount() != appendages || Hull().Appendages()[0].Frames().size() != frames);
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        // The element acted on became current; the split appends two parts after it.
        EXPECT_EQ(Model().AppendageIndex(), core::AppendageIndex{c.appendage});
        EXPECT_TRUE(Model().HasFrame());
        EXPECT_TRUE(ViewsShowTheSelection());
        app::ArrayDialog->Hide();
        app::SplitDialog->Hide();
    }
}

// The transform dialog hands what its user asked for to its owner, which makes the change:
// with another receiver, the hull stays as it was and is not modified.
TEST_F(DialogTest, TransformHandsTheRequestToItsOwner)
{
    auto* d = Transform();
    main->Model().Select(core::AppendageIndex(0), core::FrameIndex(2));
    std::vector<app::TransformRequest> asked;
    std::vector<app::DeleteRequest> deletes;
    const app::TTransformEvent owner = d->OnExecute;
    const app::TDeleteEvent ownerDelete = d->OnDelete;
    d->OnExecute = [&](const app::TransformRequest& r) { asked.push_back(r); };
    d->OnDelete = [&](const app::DeleteRequest& r) { deletes.push_back(r); };
    const Ys ys = FrameYs();
    FillIn(d, 0, 2, 0.5, 4, 3, true, {1, 4});
    d->ExecuteBtn->Click();
    boxAnswers = {platform::mrOk};
    FillIn(d, 1, 0, 1, 1, 1, false, {0});
    d->DeleteCheckedBtn->Click();
    d->OnExecute = owner;
    d->OnDelete = ownerDelete;
    EXPECT_EQ(FrameYs(), ys);
    EXPECT_EQ(main->Model().Hull().GetAppendageCount(), 1u);
    EXPECT_FALSE(main->Modified());
    ASSERT_EQ(asked.size(), 1u);
    const app::TransformRequest& r = asked[0];
    EXPECT_EQ(r.target, app::TransformRequest::Target::Frame);
    EXPECT_EQ(r.operation, app::TransformRequest::Operation::Rotate);
    EXPECT_EQ(r.angle.value, 4);
    EXPECT_FALSE(r.copy);  // no copies of a rotated frame
    EXPECT_TRUE(r.range);
    ASSERT_EQ(r.checked.frames.size(), 2u);
    EXPECT_EQ(r.checked.frames[0].value, 1u);
    EXPECT_EQ(r.checked.frames[1].value, 4u);
    EXPECT_TRUE(r.checked.appendages.empty());
    EXPECT_EQ(r.appendage.value, 0u);
    EXPECT_EQ(r.frame.value, 2u);
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].target, app::TransformRequest::Target::Appendage);
    ASSERT_EQ(deletes[0].checked.appendages.size(), 1u);
    EXPECT_EQ(deletes[0].checked.appendages[0].value, 0u);
    EXPECT_TRUE(deletes[0].checked.frames.empty());
}

// Requests the model refuses whole change nothing: the hull is not modified and no view is
// redrawn; the box says why.
TEST_F(DialogTest, RefusedRequestsDoNotModifyTheHull)
{
    using View = app::TMainForm::HullView;
    struct Case {
        const char* what;
        std::function<void()> request;
        std::string box;
    };
    // Operate on and operation chosen in the transform dialog, values entered, Execute.
    auto execute = [&](int on, int op, double x, double y, double z) {
        auto* d = Transform();
        FillIn(d, on, op, x, y, z, false, {});
        d->ExecuteBtn->Click();
    };
    const Case cases[] = {
        {"the hull scaled by 0", [&] { execute(2, 0, 0, 1, 1); },
         "Scale Hull Failed. Scaling Hull by factor less than 0.000001 on X axis"},
        {"a frame moved onto another", [&] { execute(0, 1, 0, 3, 0); },
         "Move Single Frame Failed. Already a frame at Y=3 m..."},
        {"copies of a frame onto frames",
         [&] {
             main->ElementArray1->Click();
             auto* d = app::ArrayDialog;
             d->SelectionRadioGroup->SetItemIndex(0);
             d->NewAppendageCheckBox->SetChecked(false);
             d->CopyCountEdit->SetText("3");
             d->XEdit->SetFloat(0);
             d->YEdit->SetFloat(3);
             d->ZEdit->SetFloat(0);
             d->ExecuteBtn->Click();
             d->Hide();
         },
         "Frame Array Failed. Creating copy 3 of frame [0] of appendage[0] at Y=9. During frame copy -1 index "
         "returned"},
        {"a frame that is not there deleted",
         [&] { main->Apply(app::DeleteRequest{app::TransformRequest::Target::Frame, core::AppendageIndex{0}, {{core::FrameIndex{50}}, {}}}); },
         "Delete Failed. Tried deleting frame [50] of appendage[0] but found out of bounds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadHull(hulls::MakeBoxBarge);
        main->Model().Select(core::AppendageIndex{0}, core::FrameIndex{0});
        boxes.clear();
        const unsigned tree = main->Redraws(View::Tree), offsets = main->Redraws(View::Offsets);
        c.request();
        EXPECT_FALSE(main->Modified());
        EXPECT_EQ(main->Redraws(View::Tree), tree);
        EXPECT_EQ(main->Redraws(View::Offsets), offsets);
        EXPECT_EQ(boxes, std::vector<std::string>{c.box});
    }
}

// A request built elsewhere than in the dialog, naming frames that are not there, reads
// nothing beyond the hull: the frame it names is refused, the lines past the frames are
// passed over.
TEST_F(DialogTest, ARequestNamingFramesThatAreNotThereIsRefused)
{
    app::TransformRequest r;
    r.target = app::TransformRequest::Target::Frame;
    r.operation = app::TransformRequest::Operation::Move;
    r.y = 1;
    r.frame = core::FrameIndex{50};
    main->Apply(r);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Move Single Frame Failed. ", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("[50]"), std::string::npos) << boxes[0];
    EXPECT_FALSE(main->Modified());
    r.range = true;
    r.checked.frames = {core::FrameIndex{3}, core::FrameIndex{50}, core::FrameIndex{4000000}};
    main->Apply(r);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(FrameYs(), (Ys{0, 3, 6, 10, 12, 15, 18, 21, 24, 27, 30}));
    r.appendage = core::AppendageIndex{7};
    r.checked.frames = {core::FrameIndex{0}};
    main->Apply(r);
    EXPECT_EQ(Barge().Frames()[0].GetY(), 0);
}

// Frames deleted in the transform dialog, the current one among them: the frame before
// them becomes current, and the views and the dialogs show it.
TEST_F(DialogTest, DeletingTheCurrentFrameMakesAFrameThatIsThereCurrent)
{
    main->Model().Select(core::AppendageIndex{0}, core::FrameIndex{10});
    auto* d = Transform();
    FillIn(d, 0, 0, 1, 1, 1, false, {9, 10});
    main->Split1->Click();
    const std::size_t logged = main->Model().Log().Lines().size();
    boxAnswers = {platform::mrOk};
    d->DeleteCheckedBtn->Click();
    ASSERT_EQ(Barge().GetFrameCount(), 9u);
    EXPECT_EQ(int(main->Model().FrameIndex().value), 8);
    EXPECT_EQ(main->FramesListBox->ItemIndex(), 8);
    EXPECT_EQ(main->StatusBar->Panels()[3]->Text(), "Frame 8");
    EXPECT_EQ(d->SelectedLabel->Caption(), "App = Barge, Fr = Frame 8");
    EXPECT_EQ(app::SplitDialog->FrameComboBox->ItemIndex(), 8);
    EXPECT_EQ(main->Model().Log().Lines().size(), logged);
    // The whole hull deleted: the first element, which is not there.
    FillIn(d, 2, 0, 1, 1, 1, false, {});
    boxAnswers = {platform::mrOk};
    d->DeleteCheckedBtn->Click();
    EXPECT_EQ(int(main->Model().AppendageIndex().value), 0);
    EXPECT_EQ(int(main->Model().FrameIndex().value), 0);
}

TEST_F(DialogTest, AnyNumberOfFramesCanBeChecked)
{
    (void)EditHull([](core::Hullform& h) {
        for (int k = 11; k < 300; ++k) h.EditAppendage(core::AppendageIndex{0}).InsertSection(hulls::NewFrame(k, 3.0 * k));
    });
    const core::Appendage& a = Barge();
    auto* d = Transform();
    FillIn(d, 0, 1, 0, 1, 0, false, {280});
    EXPECT_TRUE(d->CheckListBox->GetChecked(280));
    d->ExecuteBtn->Click();
    EXPECT_EQ(a.Frames()[280].GetY(), 841);
    EXPECT_EQ(a.Frames()[279].GetY(), 837);
    EXPECT_EQ(a.Frames()[280].name, "Frame 280");
}

TEST_F(DialogTest, OpenDialogsFollowTheSelection)
{
    auto* d = Transform();
    FillIn(d, 0, 0, 1, 1, 1, false, {3});
    main->Model().Select(main->Model().AppendageIndex(), core::FrameIndex(4), main->Model().PointIndex());
    EXPECT_EQ(d->SelectedLabel->Caption(), "App = Barge, Fr = Frame 4");
    EXPECT_TRUE(d->CheckListBox->GetChecked(3));  // same list: marks kept
    EXPECT_EQ(d->Extents[1], 12);
    main->Model().Select(core::AppendageIndex(3), main->Model().FrameIndex(), main->Model().PointIndex());
    EXPECT_EQ(d->SelectedLabel->Caption(), "No Frame Selected...");
    EXPECT_FALSE(d->ExecuteBtn->Enabled());
    EXPECT_EQ(d->CheckListBox->Items().Count(), 0);

    main->Model().Select(core::AppendageIndex(0), main->Model().FrameIndex(), main->Model().PointIndex());
    main->Split1->Click();
    main->Model().Select(main->Model().AppendageIndex(), core::FrameIndex(6), main->Model().PointIndex());
    EXPECT_EQ(app::SplitDialog->FrameComboBox->ItemIndex(), 6);
}

TEST_F(DialogTest, ExtraCalculatorButtonsTakeTheExtents)
{
    auto* d = Transform();
    main->Model().Select(main->Model().AppendageIndex(), core::FrameIndex(2), main->Model().PointIndex());
    d->SelectionRadioGroup->SetItemIndex(0);
    d->UpdateSelectionInfo();
    struct Case {
        int axis, idx;
        double want;
    };
    for (const Case& c : {Case{0, 1, 5}, Case{0, 2, -5}, Case{1, 1, 6}, Case{1, 2, 6}, Case{2, 1, 4}, Case{2, 2, 0}}) {
        double v = 99;
        d->EditExtraButtonClick(c.axis, c.idx, v);
        EXPECT_EQ(v, c.want) << c.axis << " " << c.idx;
    }
    // Through the calculator's own extra buttons ("+ x" is the first of them).
    d->XEdit->Calculator().NumButtonClick(19);
    EXPECT_EQ(d->XEdit->GetValue(), 5);
    d->XEdit->Calculator().NumButtonClick(20);
    EXPECT_EQ(d->XEdit->GetValue(), -5);
    // Each axis edit's buttons take its own axis.
    d->YEdit->Calculator().NumButtonClick(19);
    EXPECT_EQ(d->YEdit->GetValue(), 6);
    d->ZEdit->Calculator().NumButtonClick(20);
    EXPECT_EQ(d->ZEdit->GetValue(), 0);
    d->ZEdit->Calculator().NumButtonClick(19);
    EXPECT_EQ(d->ZEdit->GetValue(), 4);
}

TEST_F(DialogTest, RotateAppendageAndHullOperations)
{
    auto* d = Transform();
    d->SelectionRadioGroup->SetItemIndex(0);
    d->OperationRadioGroup->SetItemIndex(2);
    EXPECT_FALSE(d->CopyCheckBox->Enabled());
    EXPECT_FALSE(d->XEdit->Enabled());
    d->SelectionRadioGroup->SetItemIndex(1);
    EXPECT_TRUE(d->CopyCheckBox->Enabled());

    FillIn(d, 1, 1, 0, 10, 0, true, {});  // a moved copy of the barge
    d->ExecuteBtn->Click();
    ASSERT_EQ(main->Model().Hull().GetAppendageCount(), 2u);
    EXPECT_EQ(FrameYs(1).front(), 10);
    FillIn(d, 1, 0, 2, 1, 1, false, {0, 1});  // both appendages twice as wide
    d->ExecuteBtn->Click();
    EXPECT_EQ(main->Model().Hull().Appendages()[0].GetMaxX(), 10);
    EXPECT_EQ(main->Model().Hull().Appendages()[1].GetMaxX(), 10);
    FillIn(d, 0, 2, 0, 90, 0, false, {0, 10});  // frames 0 and 10 turned on their side
    d->ExecuteBtn->Click();
    EXPECT_NEAR(Barge().Frames()[0].GetMaxZ(), 10, 1e-9);
    EXPECT_NEAR(Barge().Frames()[5].GetMaxZ(), 4, 1e-9);
    FillIn(d, 2, 0, 1, 1, 0.5, false, {});
    EXPECT_FALSE(d->RangeCheckBox->Checked());
    EXPECT_FALSE(d->RangeCheckBox->Enabled());
    EXPECT_EQ(d->SelectedLabel->Caption(), "Hull = Box Barge");
    d->ExecuteBtn->Click();
    EXPECT_NEAR(main->Model().Hull().Appendages()[1].GetMaxZ(), 2, 1e-9);
    boxAnswers = {platform::mrOk};
    d->DeleteCheckedBtn->Click();
    EXPECT_EQ(main->Model().Hull().GetAppendageCount(), 0u);
    EXPECT_TRUE(boxes.size() == 1u && captions.back() == "Confirm Delete");
}

// --- Array dialog ---

TEST_F(DialogTest, PitchAndTotalToggle)
{
    main->ElementArray1->Click();
    auto* d = app::ArrayDialog;
    d->CopyCountEdit->SetText("3");
    d->XEdit->SetFloat(1.5);
    d->EditClickBtn(d->XEdit);
    EXPECT_EQ(d->XEdit->GetCaption(), "total");
    EXPECT_DOUBLE_EQ(d->XEdit->GetFloat(), 4.5);
    d->EditClickBtn(d->XEdit);
    EXPECT_EQ(d->XEdit->GetCaption(), "pitch");
    EXPECT_DOUBLE_EQ(d->XEdit->GetFloat(), 1.5);
    d->CopyCountEdit->SetText("0");
    d->XEdit->SetCaption("total");
    d->EditClickBtn(d->XEdit);
    EXPECT_EQ(d->XEdit->GetCaption(), "pitch");
    EXPECT_EQ(d->XEdit->GetFloat(), 0);
    // Each edit's button toggles that edit only.
    d->CopyCountEdit->SetText("2");
    d->YEdit->SetFloat(1);
    d->ZEdit->SetFloat(3);
    d->YEdit->OnClickBtn(d->YEdit);
    EXPECT_EQ(d->YEdit->GetCaption(), "total");
    EXPECT_DOUBLE_EQ(d->YEdit->GetFloat(), 2);
    EXPECT_EQ(d->ZEdit->GetCaption(), "pitch");
    d->ZEdit->OnClickBtn(d->ZEdit);
    EXPECT_EQ(d->ZEdit->GetCaption(), "total");
    EXPECT_DOUBLE_EQ(d->ZEdit->GetFloat(), 6);
    EXPECT_EQ(d->XEdit->GetCaption(), "pitch");
}

TEST_F(DialogTest, ArrayOfFramesAndOfAppendages)
{
    main->Model().Select(main->Model().AppendageIndex(), core::FrameIndex(10), main->Model().PointIndex());
    main->ElementArray1->Click();
    auto* d = app::ArrayDialog;
    EXPECT_EQ(d->ElementComboBox->ItemIndex(), 10);
    d->CopyCountEdit->SetText("3");
    d->YEdit->SetFloat(4.5);
    d->YEdit->SetCaption("total");
    d->ExecuteBtn->Click();
    EXPECT_EQ(FrameYs(), (Ys{0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 31.5, 33, 34.5}));
    // The frame picked in the list is current at once, every view showing it, and is the
    // one copied.
    d->ElementComboBox->SetItemIndex(0);
    d->ElementComboBox->OnChange(d->ElementComboBox);
    EXPECT_EQ(main->Model().FrameIndex(), core::FrameIndex{0});
    EXPECT_EQ(main->Model().Focus(), app::Focus::Frame);
    EXPECT_EQ(d->ElementComboBox->ItemIndex(), 0);
    EXPECT_TRUE(ViewsShowTheSelection());
    d->CopyCountEdit->SetText("1");
    d->YEdit->SetCaption("pitch");
    d->YEdit->SetFloat(-2);
    d->ExecuteBtn->Click();
    EXPECT_EQ(FrameYs().front(), -2);
    EXPECT_EQ(FrameYs()[1], 0);
    // The frame copied stays current where the copy before it moved it.
    EXPECT_EQ(main->Model().FrameIndex(), core::FrameIndex{1});

    d->SelectionRadioGroup->SetItemIndex(1);
    EXPECT_FALSE(d->NewAppendageCheckBox->Enabled());
    d->CopyCountEdit->SetText("2");
    d->YEdit->SetFloat(5);
    d->ExecuteBtn->Click();
    ASSERT_EQ(main->Model().Hull().GetAppendageCount(), 3u);
    EXPECT_EQ(FrameYs(1).front(), 3);
    EXPECT_EQ(FrameYs(2).front(), 8);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DialogTest, ArrayRefusesWhatItCannotDo)
{
    main->ElementArray1->Click();
    auto* d = app::ArrayDialog;
    main->Model().Select(main->Model().AppendageIndex(), core::FrameIndex(11), main->Model().PointIndex());
    d->ExecuteBtn->Click();
    main->Model().Select(core::AppendageIndex(2), main->Model().FrameIndex(), main->Model().PointIndex());
    d->ExecuteBtn->Click();
    EXPECT_EQ(boxes, (std::vector<std::string>{"Invalid Frame Index - 11", "Invalid Appendage Index - 2"}));
    main->Model().Select(core::AppendageIndex(0), main->Model().FrameIndex(), main->Model().PointIndex());
    main->Model().Select(main->Model().AppendageIndex(), core::FrameIndex(0), main->Model().PointIndex());
    boxes.clear();
    d->YEdit->SetFloat(0.001);
    d->CopyCountEdit->SetText("200000");
    d->ExecuteBtn->Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("100000"), std::string::npos);
    d->CopyCountEdit->SetText("6000");
    boxAnswers = {platform::mrCancel};
    d->ExecuteBtn->Click();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(captions.back(), "Confirm Copies");
    EXPECT_EQ(Barge().GetFrameCount(), 11u);

    (void)EditHull([&](core::Hullform& h) { h.Clear(); });
    boxes.clear();
    d->Hide();
    main->ElementArray1->Click();
    EXPECT_EQ(boxes, std::vector<std::string>{"Invalid Appendage Index - 0"});
}

// Copies the model refuses: the box gives its reason, the copies it could make stay.
TEST_F(DialogTest, RefusedArraysShowTheModelsReason)
{
    struct Case {
        const char* what;
        int on;  // frame or appendage
        const char* count;
        double x, y;
        std::string message;
        Ys ys;                // the barge's frames after
        unsigned appendages;  // after
    };
    const Case cases[] = {
        {"frames onto frames", 0, "3", 0, 3,
         "Frame Array Failed. Creating copy 3 of frame [0] of appendage[0] at Y=9. During frame copy -1 index returned",
         {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30}, 1},
        {"appendages beyond", 1, "3", 1e308, 0,
         "Appendage Array Failed. Moving appendage[0] by a distance that is not a finite number on X axis",
         {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadHull(hulls::MakeBoxBarge);
        main->Model().Select(core::AppendageIndex(0), core::FrameIndex(0), main->Model().PointIndex());
        boxes.clear();
        main->ElementArray1->Click();
        auto* d = app::ArrayDialog;
        d->SelectionRadioGroup->SetItemIndex(c.on);
        d->NewAppendageCheckBox->SetChecked(false);
        d->CopyCountEdit->SetText(c.count);
        d->XEdit->SetCaption("pitch");
        d->YEdit->SetCaption("pitch");
        d->ZEdit->SetCaption("pitch");
        d->XEdit->SetFloat(c.x);
        d->YEdit->SetFloat(c.y);
        d->ZEdit->SetFloat(0);
        d->ExecuteBtn->Click();
        EXPECT_EQ(boxes, std::vector<std::string>{c.message});
        EXPECT_EQ(FrameYs(), c.ys);
        EXPECT_EQ(main->Model().Hull().GetAppendageCount(), c.appendages);
        d->Hide();
    }
}

// --- Split dialog ---

TEST_F(DialogTest, SplitAtAFrame)
{
    main->Model().Select(main->Model().AppendageIndex(), core::FrameIndex(4), main->Model().PointIndex());
    main->Split1->Click();
    auto* d = app::SplitDialog;
    EXPECT_EQ(d->AppComboBox->Items().Count(), 1);
    EXPECT_EQ(d->FrameComboBox->ItemIndex(), 4);
    d->SplitYBtn->Click();
    ASSERT_EQ(main->Model().Hull().GetAppendageCount(), 3u);
    EXPECT_EQ(main->Model().Hull().Appendages()[1].name, "Barge-Aft");
    EXPECT_EQ(FrameYs(1), (Ys{0, 3, 6, 9, 12}));
    EXPECT_EQ(FrameYs(2), (Ys{12, 15, 18, 21, 24, 27, 30}));
    EXPECT_EQ(d->AppComboBox->Items().Count(), 3);

    // Another appendage picked is current at once with the frame of the current one's index,
    // which it has; the frame list and every view follow it. So does a frame picked.
    d->AppComboBox->SetItemIndex(1);
    d->AppComboBox->OnChange(d->AppComboBox);
    EXPECT_EQ(main->Model().AppendageIndex(), core::AppendageIndex{1});
    EXPECT_EQ(main->Model().FrameIndex(), core::FrameIndex{4});
    EXPECT_EQ(d->FrameComboBox->Items().Count(), 5);
    EXPECT_EQ(d->FrameComboBox->ItemIndex(), 4);
    EXPECT_TRUE(ViewsShowTheSelection());
    d->FrameComboBox->SetItemIndex(2);
    d->FrameComboBox->OnChange(d->FrameComboBox);
    EXPECT_EQ(main->Model().AppendageIndex(), core::AppendageIndex{1});
    EXPECT_EQ(main->Model().FrameIndex(), core::FrameIndex{2});
    EXPECT_TRUE(ViewsShowTheSelection());
    // A pick that names nothing changes nothing.
    d->FrameComboBox->SetItemIndex(-1);
    d->FrameComboBox->OnChange(d->FrameComboBox);
    EXPECT_EQ(main->Model().FrameIndex(), core::FrameIndex{2});
    EXPECT_EQ(d->FrameComboBox->ItemIndex(), 2);
    d->DeleteOriginalCheckBox->SetChecked(true);
    d->SplitYBtn->Click();
    ASSERT_EQ(main->Model().Hull().GetAppendageCount(), 4u);
    EXPECT_EQ(main->Model().Hull().Appendages()[2].name, "Barge-Aft-Aft");
    EXPECT_EQ(FrameYs(2), (Ys{0, 3, 6}));
    // The element split was current; deleted, its place holds the appendage after it.
    EXPECT_EQ(main->Model().AppendageIndex(), core::AppendageIndex{1});
    EXPECT_TRUE(boxes.empty());
}

// Browsing the appendages in the split window loses no check mark of the frames list: each
// appendage shows its own marks again when it is current again.
TEST_F(DialogTest, BrowsingAppendagesInTheSplitWindowKeepsEachOnesMarks)
{
    LoadHull(hulls::BargeAndKeel);
    main->ModelInspector->SetActivePageIndex(1);
    main->ModelInspectorChange(main->ModelInspector);
    Model().Select(core::AppendageIndex{0}, core::FrameIndex{5});
    for (int k : {2, 7}) ClickFramesBox(k);
    main->Split1->Click();
    auto* d = app::SplitDialog;
    auto pick = [](edit::TExComboBox* list, int index) {
        list->SetItemIndex(index);
        list->OnChange(list);
    };
    pick(d->AppComboBox, 1);
    ASSERT_EQ(Model().AppendageIndex(), core::AppendageIndex{1});
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(main->FramesListBox->GetChecked(k)) << k;
    ClickFramesBox(1);
    pick(d->AppComboBox, 0);
    ASSERT_EQ(Model().AppendageIndex(), core::AppendageIndex{0});
    for (int k = 0; k < 11; ++k) EXPECT_EQ(main->FramesListBox->GetChecked(k), k == 2 || k == 7) << k;
    EXPECT_TRUE(ViewsShowTheSelection());
    pick(d->AppComboBox, 1);
    EXPECT_TRUE(main->FramesListBox->GetChecked(1));
    EXPECT_TRUE(Model().Marked(core::FrameIndex{1}));
    EXPECT_TRUE(ViewsShowTheSelection());
    d->Hide();
}

// Whatever happens between a choice in the split window and Split Y, the window shows the
// appendage and frame it then splits at: the split's aft part ends at the Y of the frame
// shown, the other parts and the current element are the hull's own, and every view names
// the current frame afterwards.
TEST_F(DialogTest, TheSplitWindowSplitsAtTheFrameItShows)
{
    auto pick = [](edit::TExComboBox* list, int index) {
        list->SetItemIndex(index);
        list->OnChange(list);
    };
    auto shown = [](edit::TExComboBox* list) {
        return list->ItemIndex() < 0 ? std::string() : list->Items().Get(list->ItemIndex());
    };
    auto* d = app::SplitDialog;
    struct Case {
        const char* what;
        std::function<void()> between;
    } cases[] = {
        {"nothing", [] {}},
        {"a keel of three frames picked after frame 5", [&] { pick(d->AppComboBox, 1); }},
        {"a keel frame picked", [&] {
             pick(d->AppComboBox, 1);
             pick(d->FrameComboBox, 2);
         }},
        {"the barge picked again", [&] {
             pick(d->AppComboBox, 1);
             pick(d->AppComboBox, 0);
         }},
        {"an offset typed into the table", [&] {
             std::string value = "4.5";
             bool valid = true;
             main->OffsetGridCellValidate(main->OffsetGrid, 1, 1, value, valid);
         }},
        {"the current frame renamed", [&] { (void)Model().SetFrameName(core::AppendageIndex{0}, core::FrameIndex{3}, "Renamed"); }},
        {"the current frame deleted", [&] { main->DeleteFrame1Click(main->DeleteFrame1); }},
        {"another frame picked in the frames list", [&] {
             main->FramesListBox->SetItemIndex(8);
             main->FramesListBox->OnClick(main->FramesListBox);
         }},
        {"an appendage added", [&] { main->AddAppendage1Click(main->AddAppendage1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadHull(hulls::BargeAndKeel);
        main->ModelInspector->SetActivePageIndex(2);
        Model().Select(core::AppendageIndex(0), core::FrameIndex(3));
        main->Split1->Click();
        pick(d->FrameComboBox, 5);
        c.between();
        const std::string app = shown(d->AppComboBox), frame = shown(d->FrameComboBox);
        std::optional<app::SplitRequest> asked;
        const app::TSplitEvent split = d->OnSplit;
        d->OnSplit = [&](const app::SplitRequest& r) {
            asked = r;
            split(r);
        };
        const std::vector<core::Appendage> before = Hull().Appendages();
        d->SplitYBtnClick(nullptr);
        d->OnSplit = split;
        ASSERT_TRUE(asked.has_value()) << app << " / " << frame << ": " << (boxes.empty() ? "" : boxes.back());
        const core::Appendage& source = before[asked->appendage.value];
        const core::Section& at = source.Frames()[asked->frame.value];
        EXPECT_EQ(app::ShownName(source.name), app);
        EXPECT_EQ(app::ShownName(at.name), frame);
        // The aft part, appended after the others, ends at the frame shown.
        ASSERT_GT(Hull().GetAppendageCount(), before.size());
        const core::Appendage& aft = Hull().Appendages()[before.size()];
        EXPECT_EQ(aft.Frames().back().GetY(), at.GetY());
        EXPECT_EQ(aft.Frames().back().name, at.name);
        EXPECT_TRUE(ViewsShowTheSelection());
        d->Hide();
        boxes.clear();
    }
}

TEST_F(DialogTest, AFailedSplitIsShownAndLogged)
{
    main->Split1->Click();
    main->Model().Select(main->Model().AppendageIndex(), core::FrameIndex(20), main->Model().PointIndex());
    app::SplitDialog->SplitYBtn->Click();
    const std::string line = "ERROR: In TSplitDialog::SplitYBtnClick(), appendage[0] or frame [20] found out of bounds";
    EXPECT_EQ(main->Model().Log().Lines().back(), line);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(line.substr(7)), std::string::npos);
    EXPECT_EQ(main->Model().Hull().GetAppendageCount(), 1u);

    app::SplitDialog->Hide();
    main->Split1->Click();
    const auto& lines = main->Model().Log().Lines();
    EXPECT_EQ(lines[lines.size() - 2],
              "ERROR: In TSplitForm::UpdateAppListBox(), appendage[0] or frame [20] found out of bounds");
    EXPECT_EQ(lines.back(), "ERROR: In TSplitForm::UpdateFrameListBox(), appendage[0] or frame [20] found out of bounds");
}

}  // namespace

namespace {

// The dialogs laid out as shown: every control inside its window, the list under the
// range switch only in the enlarged transform dialog.
TEST_F(DialogTest, DialogsAreLaidOutInsideTheirWindows)
{
    auto* t = Transform();
    t->RangeCheckBox->SetChecked(true);
    main->ElementArray1->Click();
    main->Split1->Click();
    for (platform::TForm* f : std::vector<platform::TForm*>{t, app::ArrayDialog, app::SplitDialog}) {
        for (int k = 0; k < f->ControlCount(); ++k) {
            platform::TControl* c = f->Controls(k);
            EXPECT_LE(c->Left() + c->Width(), f->ClientWidth()) << f->Name() << " " << c->Name();
            EXPECT_LE(c->Top() + c->Height(), f->ClientHeight()) << f->Name() << " " << c->Name();
        }
        auto bmp = platform::PaintToBitmap(f);
        if (const char* dir = std::getenv("KORVELO_SNAPSHOTS"))
            bmp->SaveToFile(std::string(dir) + "/" + f->Name() + ".bmp");
    }
    t->RangeCheckBox->SetChecked(false);
    EXPECT_EQ(t->ClientHeight(), 171);
    EXPECT_LT(t->ClientHeight(), t->CheckListBox->Top());
}

}  // namespace

// --- Numbers typed as a user types them ---

namespace {

void ClickInto(platform::TWinControl* c)
{
    platform::HostMouse(c, platform::hmPress, platform::mbLeft, 4, c->Height() / 2);
    platform::HostMouse(c, platform::hmRelease, platform::mbLeft, 4, c->Height() / 2);
}

void Type(platform::TWinControl* c, const std::string& keys)
{
    for (char k : keys) {
        const platform::Word vk = k == '-'   ? platform::Word(0xBD)
                                  : k == '+' ? platform::Word(platform::VK_ADD)
                                  : k == '*' ? platform::Word(platform::VK_MULTIPLY)
                                  : k == '.' ? platform::Word(0xBE)
                                  : k == '\b' ? platform::Word(platform::VK_BACK)
                                             : platform::Word(k);
        platform::HostKey(c, vk);
    }
}

}  // namespace

// What the calculator edit shows is what the transform uses: a leading "-" is the number's
// sign, and leaving the field (or Execute reading it) finishes a pending operation.
TEST_F(DialogTest, TransformTakesTheNumberTypedIntoTheCalculatorEdit)
{
    struct Case {
        const char* keys;  // typed over the X field's whole text
        bool leaveByMouse;  // else Execute reads the field while it has the focus
        double moved;
        const char* shown;
    };
    const Case cases[] = {{"-3", true, -3, "-3"},   {"-3", false, -3, "-3"}, {"2+3", true, 5, "5"},
                          {"2*4", false, 8, "8"},   {"4-", true, 4, "4"},    {"4-1", true, 3, "3"},
                          {"-2.5", true, -2.5, "-2.5"}};
    auto* d = Transform();
    d->SelectionRadioGroup->SetItemIndex(2);
    d->OperationRadioGroup->SetItemIndex(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const double before = main->Model().Hull().GetMinX();
        d->YEdit->SetValue(0);
        d->ZEdit->SetValue(0);
        ClickInto(d->XEdit);
        ASSERT_TRUE(d->XEdit->Focused());
        platform::HostKey(d->XEdit, 'A', platform::ssCtrl);  // typing replaces the whole text
        Type(d->XEdit, c.keys);
        if (c.leaveByMouse) {
            ClickInto(d->YEdit);
            EXPECT_EQ(d->XEdit->Text(), c.shown);
        }
        d->ExecuteBtn->Click();
        EXPECT_EQ(d->XEdit->Text(), c.shown);
        EXPECT_NEAR(main->Model().Hull().GetMinX() - before, c.moved, 1e-9);
    }
}

// The array dialog's signed fields take a typed minus as well.
TEST_F(DialogTest, ArrayTakesANegativePitchTyped)
{
    main->Model().Select(main->Model().AppendageIndex(), core::FrameIndex(0), main->Model().PointIndex());
    main->ElementArray1->Click();
    auto* d = app::ArrayDialog;
    d->CopyCountEdit->SetText("1");
    ClickInto(d->YEdit);
    ASSERT_TRUE(d->YEdit->Focused());
    d->YEdit->SelectAll();
    Type(d->YEdit, "-2");
    ClickInto(d->ZEdit);
    d->ExecuteBtn->Click();
    EXPECT_EQ(FrameYs().front(), -2);
}

// Esc on the delete question, in the box on the screen, answers No: nothing is deleted.
TEST_F(DialogTest, EscOnTheDeleteQuestionDeletesNothing)
{
    auto* d = Transform();
    FillIn(d, 0, 0, 1, 1, 1, false, {1, 2});
    const platform::TMessageBoxHook answered = platform::SetMessageBoxHook({});
    platform::KeyToNextMessageBox(platform::VK_ESCAPE);
    d->DeleteCheckedBtn->Click();
    platform::SetMessageBoxHook(answered);
    EXPECT_EQ(Barge().GetFrameCount(), 11u);
}

// Ctrl+A, C, V, X and Z belong to the focused text field; with no field focused Ctrl+A
// opens the array dialog as the menu says.
TEST_F(DialogTest, EditingKeysGoToTheFocusedFieldFirst)
{
    main->ViewControl->SetActivePage(main->CalculationsSheet);
    edit::TExEdit* field = main->Runs->StartDraftEdit;
    field->SetText("1.250");
    field->SetFocus();
    ASSERT_TRUE(field->Focused());
    field->SetSelStart(0);
    platform::HostKey(field, 'A', platform::ssCtrl);
    EXPECT_FALSE(app::ArrayDialog->Visible());
    EXPECT_EQ(field->SelLength(), int(field->Text().size()));
    platform::Clipboard()->SetAsText("");
    platform::HostKey(field, 'C', platform::ssCtrl);
    EXPECT_EQ(platform::Clipboard()->AsText().rfind("1.250", 0), 0u);
    platform::HostKey(field, 'X', platform::ssCtrl);
    EXPECT_EQ(field->GetText(), "");
    platform::HostKey(field, 'Z', platform::ssCtrl);
    EXPECT_EQ(field->GetText(), "1.250");
    platform::Clipboard()->SetAsText("2.5");
    platform::HostKey(field, 'A', platform::ssCtrl);
    platform::HostKey(field, 'V', platform::ssCtrl);
    EXPECT_EQ(field->GetText(), "2.500");
    EXPECT_FALSE(app::ArrayDialog->Visible());
    EXPECT_FALSE(app::TransformDialog->Visible());
    // Another short-cut still works from the field.
    platform::HostKey(field, 'T', platform::ssCtrl);
    EXPECT_TRUE(app::TransformDialog->Visible());
    app::TransformDialog->Close();
    // Without a text field focused, Ctrl+A is the menu's.
    main->ViewControl->SetFocus();
    platform::HostKey(main->ViewControl, 'A', platform::ssCtrl);
    EXPECT_TRUE(app::ArrayDialog->Visible());
}

// Frame names of megabytes cost the dialogs' lists and labels a paint what shows: four
// times the names measure and draw the same characters in the transform dialog's list and
// label, and in the array and split dialogs' lists.
// The dialogs' lists hold what a row shows of a huge name, as the frames list and the tree
// do.
TEST_F(DialogTest, HugeNamesAreListedAsARowShowsThem)
{
    auto show = [&](std::size_t length) {
        std::string name = "Keel ";
        while (name.size() < length) name += "Chine W ";
        (void)Model().SetFrameName(core::AppendageIndex{0}, core::FrameIndex{4}, name);
        (void)Model().SetAppendageName(core::AppendageIndex{0}, name);
        main->Model().Select(core::AppendageIndex{0}, core::FrameIndex{4});
        auto* d = Transform();
        d->SelectionRadioGroup->SetItemIndex(0);
        d->UpdateSelectionInfo();
        main->ElementArray1->Click();
        main->Split1->Click();
        const std::string shown = app::ShownName(name);
        EXPECT_TRUE(d->CheckListBox->Items().Get(4) == shown) << "a whole name";
        EXPECT_TRUE(app::ArrayDialog->ElementComboBox->Items().Get(4) == shown) << "a whole name";
        EXPECT_TRUE(app::SplitDialog->FrameComboBox->Items().Get(4) == shown) << "a whole name";
        EXPECT_TRUE(app::SplitDialog->AppComboBox->Items().Get(0) == shown) << "a whole name";
    };
    show(std::size_t{1} << 20);
}

TEST_F(DialogTest, HugeFrameNamesCostTheDialogsWhatShows)
{
    auto paint = [&](std::size_t length) {
        std::string name = "Keel ";
        while (name.size() < length) name += "Chine W ";
        for (unsigned j : {2u, 4u}) (void)Model().SetFrameName(core::AppendageIndex{0}, core::FrameIndex{j}, name + std::to_string(j));
        main->Model().Select(core::AppendageIndex(0), main->Model().FrameIndex(), main->Model().PointIndex());
        main->Model().Select(main->Model().AppendageIndex(), core::FrameIndex(4), main->Model().PointIndex());
        auto* d = Transform();
        d->SelectionRadioGroup->SetItemIndex(0);
        main->ElementArray1->Click();
        main->Split1->Click();
        app::ArrayDialog->ElementComboBox->SetItemIndex(4);
        app::SplitDialog->FrameComboBox->SetItemIndex(4);
        const std::uint64_t before = platform::TextCharactersHandled();
        PaintToBitmap(d);
        PaintToBitmap(app::ArrayDialog->ElementComboBox);
        PaintToBitmap(app::SplitDialog->FrameComboBox);
        return platform::TextCharactersHandled() - before;
    };
    const std::uint64_t small = paint(std::size_t{1} << 20), large = paint(std::size_t{4} << 20);
    EXPECT_EQ(large, small);
    EXPECT_LT(large, 200000u);
}

// The whole refresh after a change of the hull's structure: every view is rebuilt once and
// shows the selection.
TEST_F(DialogTest, RefreshAllRebuildsEveryViewOnce)
{
    using View = app::TMainForm::HullView;
    LoadHull(hulls::BargeAndKeel);
    Model().Select(core::AppendageIndex(1), core::FrameIndex(1));
    std::vector<unsigned> before;
    for (int v = 0; v < int(View::Count); ++v) before.push_back(main->Redraws(View(v)));
    main->RefreshAll();
    for (int v = 0; v < int(View::Count); ++v) EXPECT_EQ(main->Redraws(View(v)), before[std::size_t(v)] + 1) << v;
    EXPECT_TRUE(ViewsShowTheSelection());
}
