// Stated cases of the main window: the offsets table's highlighted row is the current point
// after a page switch and is what Delete Point deletes; frames added to an appendage picked
// in the split window are what it splits; the reference image mapped with the rectangle shown straight after a
// zoom; snapped values are the nearest doubles to their decimals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "Hulls.h"
#include "app/SplitDialog.h"
#include "app/TransformDialog.h"
#include "core/Section.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/Graphics.h"
#include "widgets/edit/ExCombo.h"
#include "widgets/edit/ExEdBtn.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/edit/MoneyEdit.h"
#include "widgets/plot/PlotGraph.h"

namespace {

class AppStated : public AppTest {
protected:
    // Sets the index and then calls the handler itself, so that the window reacts as to a user's
    // pick. The list must have a handler.
    static void Pick(edit::TExComboBox* list, int index)
    {
        list->SetItemIndex(index);
        list->OnChange(list);
    }
    void ShowPage(int page)
    {
        // The page is set and its change handler called by hand, so that the window's own work on
        // a page switch is sure to run.
        main->ModelInspector->SetActivePageIndex(page);
        main->ModelInspectorChange(main->ModelInspector);
    }
};

}  // namespace

// ---------------------------------------------------------------- the offsets table

TEST_F(AppStated, AfterAPageSwitchTheHighlightedRowIsTheCurrentPointAndDeletePointDeletesIt)
{
    // Each round deletes a point, so each loads the hull anew.
    for (int row : {4, 2, 6}) {
        SCOPED_TRACE("row " + std::to_string(row));
        LoadHull(hulls::MakeWigley);
        ShowPage(2);
        (void)Model().Select(app::Focus::Frame, core::AppendageIndex{0}, core::FrameIndex{3});
        ASSERT_EQ(int(Model().FrameIndex().value), 3);
        main->OffsetGrid->SetRowEx(row);
        const core::OffsetIndex point = Model().PointIndex();
        // Row 0 holds no point: row 4 is point 3.
        ASSERT_EQ(int(point.value), row - 1);
        ShowPage(1);
        ShowPage(2);
        EXPECT_EQ(Model().PointIndex(), point);
        EXPECT_EQ(main->OffsetGrid->Row(), int(Model().PointIndex().value) + 1);
        // Delete Point deletes the highlighted row's point.
        const core::Section& f = Hull().At(core::AppendageIndex{0}).At(core::FrameIndex{3});
        const unsigned before = f.GetOffsetCount();
        std::vector<double> zs;
        // The heights are copied out before the deletion, and the frame is fetched again after it,
        // so the comparison does not rest on a reference taken before the hull changed.
        for (unsigned k = 0; k < before; ++k) zs.push_back(f.GetZ(core::OffsetIndex{k}));
        // Taken from the table and not from the model, so the deletion is judged by the row the
        // user sees.
        const int shown = main->OffsetGrid->Row() - 1;
        main->DeletePoint1Click(nullptr);
        const core::Section& after = Hull().At(core::AppendageIndex{0}).At(core::FrameIndex{3});
        ASSERT_EQ(after.GetOffsetCount(), before - 1);
        std::vector<double> left;
        for (unsigned k = 0; k < after.GetOffsetCount(); ++k) left.push_back(after.GetZ(core::OffsetIndex{k}));
        // Heights are enough to tell which point went: up the first side they rise by 0.25, so row
        // 4 must take away the 0.75 of point 3, and losing a neighbour would leave another list.
        std::vector<double> want = zs;
        want.erase(want.begin() + shown);
        EXPECT_EQ(left, want) << "deleted another point than row " << shown + 1 << " showed";
    }
}

// A click on the current frame's line in the frames list makes its first point current, as
// a click on any line does: the table's first row is highlighted and Delete Point deletes
// point 0.
TEST_F(AppStated, AClickOnTheCurrentFramesLineMakesItsFirstPointCurrent)
{
    LoadHull(hulls::MakeWigley);
    auto clickLine = [&](int line) {
        ShowPage(1);
        main->FramesListBox->SetItemIndex(line);
        main->FramesListBox->OnClick(main->FramesListBox);
    };
    clickLine(5);
    ShowPage(2);
    main->OffsetGrid->SetRowEx(3);
    ASSERT_EQ(Model().PointIndex(), core::OffsetIndex{2});
    // The line is already the current one, so neither the list's index nor the frame changes; the
    // click alone has to take the point from 2 back to 0.
    clickLine(5);
    EXPECT_EQ(Model().FrameIndex(), core::FrameIndex{5});
    EXPECT_EQ(Model().PointIndex(), core::OffsetIndex{0});
    ShowPage(2);
    EXPECT_EQ(main->OffsetGrid->Row(), 1);
    EXPECT_TRUE(ViewsShowTheSelection());
    const core::Section& f = Hull().At(core::AppendageIndex{0}).At(core::FrameIndex{5});
    std::vector<double> zs = f.Zs();
    main->DeletePoint1Click(nullptr);
    zs.erase(zs.begin());
    EXPECT_EQ(Hull().At(core::AppendageIndex{0}).At(core::FrameIndex{5}).Zs(), zs) << "another point than point 0 deleted";
}

// ---------------------------------------------------------------- a pick of an appendage emptied

// The split window's pick is the current element: frames added to the appendage picked and
// emptied make the new frame current, the lists show it and Split Y splits at it.
TEST_F(AppStated, FramesAddedToAnAppendagePickedInTheSplitWindowAreWhatItSplits)
{
    LoadHull(hulls::MakeBoxBarge);
    main->AddAppendage1Click(main->AddAppendage1);
    ASSERT_EQ(Hull().Appendages().size(), 2u);
    main->Split1->Click();
    auto* d = app::SplitDialog;
    // The pick makes the second appendage current, so the delete and add commands below, which
    // name no appendage, work on it.
    Pick(d->AppComboBox, 1);
    main->DeleteFrame1Click(main->DeleteFrame1);
    // A single delete has to empty the appendage, or the frames added next would not be its first.
    ASSERT_EQ(Hull().At(core::AppendageIndex{1}).GetFrameCount(), 0u);
    main->AddFrame1Click(main->AddFrame1);
    main->AddFrame1Click(main->AddFrame1);
    // Moves on through a second window, so the pick has to outlast the transform as well as the
    // added frames; the checks after it look at the model and at both lists of the split window.
    main->Transform1->Click();
    app::TTransformDialog* t = app::TransformDialog;
    t->SelectionRadioGroup->SetItemIndex(0);
    t->OperationRadioGroup->SetItemIndex(1);
    t->XEdit->SetValue(0);
    t->YEdit->SetValue(5);
    t->ZEdit->SetValue(0);
    t->CopyCheckBox->SetChecked(false);
    t->RangeCheckBox->SetChecked(false);
    t->ExecuteBtn->Click();
    ASSERT_EQ(Model().AppendageIndex(), core::AppendageIndex{1});
    ASSERT_TRUE(Model().HasFrame());
    EXPECT_EQ(d->AppComboBox->ItemIndex(), 1);
    EXPECT_EQ(d->FrameComboBox->ItemIndex(), int(Model().FrameIndex().value));
    EXPECT_EQ(d->FrameComboBox->Items().Count(), int(Hull().At(core::AppendageIndex{1}).GetFrameCount()));
    EXPECT_TRUE(ViewsShowTheSelection());
    std::optional<app::SplitRequest> split;
    const app::TSplitEvent was = d->OnSplit;
    // The handler is swapped for one that just records the request, so nothing is split. It refers
    // to a local variable, and the old handler is therefore put back before an assertion can leave
    // the test.
    d->OnSplit = [&](const app::SplitRequest& r) { split = r; };
    d->SplitYBtnClick(nullptr);
    d->OnSplit = was;
    ASSERT_TRUE(split.has_value());
    EXPECT_EQ(split->appendage, core::AppendageIndex{1});
    EXPECT_EQ(split->frame, Model().FrameIndex());
    d->Hide();
}

// ---------------------------------------------------------------- the reference image

namespace {

// Three distinct colours, so a single pixel tells whether it shows the upper half, the lower half
// or no picture at all.
constexpr platform::TColor kBg = 0xFFFFFF, kTop = platform::RGB(200, 0, 0), kBottom = platform::RGB(0, 0, 200);

// A picture of two colours: its upper half kTop, its lower half kBottom.
std::string TwoColourPicture(const testsupport::TempDir& dir)
{
    platform::TBitmap b(40, 30);
    b.Canvas()->Brush().SetColor(kTop);
    b.Canvas()->FillRect(platform::Rect(0, 0, 40, 15));
    b.Canvas()->Brush().SetColor(kBottom);
    b.Canvas()->FillRect(platform::Rect(0, 15, 40, 30));
    const std::string path = dir.file("two.bmp");
    b.SaveToFile(path);
    return path;
}

// Reads the view as the graph holds it at the call, which may differ from the one asked for when
// the ratio is maintained. For a plot from 0 to 200 and a view from 0 to 8, x = 3 falls on 75.
int MapX(const plot::TPlotGraph& g, long double x)
{
    const auto& p = g.PlotRect();
    const auto& v = g.VisRect();
    return p.Left + int(std::nearbyint((x - v.x1) * (p.Right - p.Left) / (v.x2 - v.x1)));
}
// Y grows upwards while pixel rows grow downwards, hence the subtraction from Bottom. For a plot
// from 0 to 100 and a view from 0 to 8, y = 1.5 is 18.75 up, rounded to 19, so row 81.
int MapY(const plot::TPlotGraph& g, long double y)
{
    const auto& p = g.PlotRect();
    const auto& v = g.VisRect();
    return p.Bottom - int(std::nearbyint((y - v.y1) * (p.Bottom - p.Top) / (v.y2 - v.y1)));
}

}  // namespace

TEST(AppStatedImage, ReferenceImageLiesWhereItBelongsStraightAfterEachZoom)
{
    platform::EnsurePlatform();
    testsupport::TempDir dir("refimage");
    const std::string file = TwoColourPicture(dir);
    plot::TPlotGraph g(nullptr);
    g.SetBounds(0, 0, 201, 101);
    g.SetColorBg(kBg);
    g.SetGridStyle(plot::gsNone);
    g.SetNumbHoriz(false);
    g.SetNumbVert(false);
    g.SetGraphBorder(plot::bstNone);
    g.SetMaintainRatio(true);
    g.SetVisRect(plot::Rect2D(-10, -2, 20, 12));
    // The picture covers X 1 to 5 and Y 1 to 4, so its two colours meet at Y 2.5.
    g.SetBgImageRect(plot::Rect2D(1, 1, 5, 4));
    g.SetBgStyle(plot::bgsImageMap);
    g.SetBgImage(file);
    // Painted once for the first view and not again in the loop, so the bitmap has to be right
    // straight after SetVisRect.
    g.Paint();
    // Each rectangle takes in X 0.4 to 5.6 and Y 0.4 to 3.5, the span of the points sampled below.
    const plot::TRect2D zooms[] = {plot::Rect2D(0, 0, 8, 8), plot::Rect2D(-2, -1, 10, 6), plot::Rect2D(0, 0, 20, 5),
                                   plot::Rect2D(-4, 0, 12, 8), plot::Rect2D(0, 0, 6, 6)};
    for (const plot::TRect2D& z : zooms) {
        SCOPED_TRACE(std::to_string(double(z.x1)) + ", " + std::to_string(double(z.y1)) + ", " +
                     std::to_string(double(z.x2)) + ", " + std::to_string(double(z.y2)));
        g.SetVisRect(z);
        auto px = [&](long double x, long double y) { return g.Bitmap()->Canvas()->Pixel(MapX(g, x), MapY(g, y)); };
        // Three points inside the picture, on both sides of its middle, then one each just below,
        // left and right of it. A picture left at an earlier zoom's place or size would put a
        // wrong colour at some of them.
        EXPECT_EQ(px(3, 1.5), kBottom);
        EXPECT_EQ(px(3, 3.5), kTop);
        EXPECT_EQ(px(4.5, 1.2), kBottom);
        EXPECT_EQ(px(3, 0.4), kBg);
        EXPECT_EQ(px(0.4, 2.5), kBg);
        EXPECT_EQ(px(5.6, 2.5), kBg);
    }
}

// ---------------------------------------------------------------- snapped values

std::string Exact(double v)
{
    char buf[64];
    // 17 significant digits tell any two doubles apart, so a failure shows a difference that
    // shorter output would hide.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

TEST(AppStatedSnap, ASnappedValueIsTheNearestDoubleToItsDecimal)
{
    const struct {
        double v, step;
        const char* text;
    } cases[] = {
        {3.013, 0.01, "3.01"}, {3.0149, 0.01, "3.01"}, {0.3, 0.1, "0.3"},    {0.71, 0.1, "0.7"},
        {-3.013, 0.01, "-3.01"}, {1.234, 0.001, "1.234"}, {2.6, 0.5, "2.5"}, {7.0, 1.0, "7"},
        {0.29, 0.05, "0.3"},
    };
    for (const auto& k : cases) {
        // Compared exactly, as a plain product can miss by the last bit: 3 * 0.1 gives
        // 0.30000000000000004, which is not the double nearest to 0.3.
        const double got = core::SectionShape::Snap(k.v, k.step);
        EXPECT_EQ(got, std::stod(k.text)) << k.v << " by " << k.step << ": %.17g gives " << Exact(got);
    }
}

// ---------------------------------------------------------------- a rebuilt tree

TEST_F(AppStated, ARebuiltTreeKeepsTheHullsNodeSelected)
{
    // Counts the node expansions let through before one throws: 0 fails the first, 2 the third.
    // The counter goes on below zero, so at most one fails in a round.
    for (int fail : {0, 1, 2, 3}) {
        SCOPED_TRACE("the tree's allocation " + std::to_string(fail) + " fails");
        LoadHull(hulls::MakeBoxBarge);
        ShowPage(0);
        Model().ShowWholeHull();
        platform::TTreeNode* before = main->HullTreeView->Selected();
        ASSERT_NE(before, nullptr);
        // The line and the text are taken now, since a rebuild may replace the node; afterwards
        // the line is compared, not the pointer.
        const int line = before->AbsoluteIndex();
        const std::string text = Shown(before);
        int left = fail;
        const auto expanding = main->HullTreeView->OnExpanding;
        main->HullTreeView->OnExpanding = [&](platform::TObject* s, platform::TTreeNode* n, bool& allow) {
            if (left-- == 0) throw std::bad_alloc();
            if (expanding) expanding(s, n, allow);
        };
        app::ShownIfFailed(Model().SetHullName("Renamed"));
        // The old handler is back before the idle step is run by hand, so that step can finish
        // what the failure left undone without failing again.
        main->HullTreeView->OnExpanding = expanding;
        bool idle = true;
        main->RenderOnIdle(nullptr, idle);
        platform::TTreeNode* after = main->HullTreeView->Selected();
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->AbsoluteIndex(), line) << "selected " << Shown(after) << ", was " << text;
    }
}
