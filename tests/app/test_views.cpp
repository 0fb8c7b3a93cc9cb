// The 2D views: drawing the hull, zoom, point editing in the body plan, saving
// a view and the reference image under the body plan.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ViewsFixture.h"
#include "app/AppForms.h"
#include "app/ModelEdits.h"
#include "app/OffsetsTable.h"
#include "app/RefImageForm.h"
#include "app/SplitDialog.h"
#include "app/ViewGeometry.h"
#include "core/ModelText.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/Graphics.h"
#include "platform/system/Thread.h"
#include "widgets/edit/ExCombo.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/edit/MoneyEdit.h"
#include "widgets/plot/PlotGraph.h"

using namespace platform;

namespace {

constexpr TColor kRed = 0x0000FF, kGrey = 0x808080;

// Renders the view off screen; the number of pixels of colour c in it.
int Count(plot::TPlotGraph* v, TColor c)
{
    v->Render(nullptr);
    TBitmap& b = *v->Bitmap();
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Canvas()->Pixel(x, y) == c) ++n;
    return n;
}

// With KORVELO_SNAPSHOTS set, the view's picture goes there for a look.
void Snapshot(plot::TPlotGraph* v, const std::string& name)
{
    v->Render(nullptr);
    if (const char* dir = std::getenv("KORVELO_SNAPSHOTS"))
        v->Bitmap()->SaveToFile(std::string(dir) + "/" + name + ".bmp");
}

}  // namespace

TEST(ViewGeometry, ZoomBoxesKeepTheGeometryInside)
{
    struct Case {
        double lo, hi;
        bool all;
        double x1, x2;
    } cases[] = {
        {0, 2, true, -0.15, 2.15},  // positive minimums are no longer cut off
        {-4, -2, true, -4.15, -1.85},
        {1, 2, false, 0.975, 2.025},
        {-5, 5, false, -5.25, 5.25},
    };
    for (const Case& c : cases) {
        const plot::TRect2D r = c.all ? app::ZoomAllBox(c.lo, c.hi, c.lo, c.hi) : app::ZoomBox(c.lo, c.hi, c.lo, c.hi);
        EXPECT_NEAR(double(r.x1), c.x1, 1e-9) << c.lo << ".." << c.hi;
        EXPECT_NEAR(double(r.x2), c.x2, 1e-9) << c.lo << ".." << c.hi;
        EXPECT_LE(double(r.x1), c.lo);
        EXPECT_GE(double(r.x2), c.hi);
    }
    // All offsets at one point: 0.01 by 0.01 from the corner.
    const plot::TRect2D p = app::ZoomBox(3, 3, 1, 1);
    EXPECT_NEAR(double(p.x1), 3, 1e-12);
    EXPECT_NEAR(double(p.x2), 3.01, 1e-12);
    EXPECT_NEAR(double(p.y2), 1.01, 1e-12);
    // A centreline frame: only X is widened, Z still holds the frame.
    struct Flat {
        double minH, maxH, minV, maxV;
        double x1, x2, y1, y2;
    } flats[] = {
        {0, 0, -2, -1, 0, 0.01, -2.025, -0.975},
        {-3, 5, 4, 4, -3.2, 5.2, 4, 4.01},
    };
    for (const Flat& f : flats) {
        const plot::TRect2D r = app::ZoomBox(f.minH, f.maxH, f.minV, f.maxV);
        EXPECT_NEAR(double(r.x1), f.x1, 1e-9);
        EXPECT_NEAR(double(r.x2), f.x2, 1e-9);
        EXPECT_NEAR(double(r.y1), f.y1, 1e-9);
        EXPECT_NEAR(double(r.y2), f.y2, 1e-9);
    }
}

TEST(ViewGeometry, FileNamesTextsCornersAndSteps)
{
    EXPECT_EQ(app::ViewFileName("plan"), "plan.bmp");
    EXPECT_EQ(app::ViewFileName("plan.bmp"), "plan.bmp");
    EXPECT_EQ(app::ViewFileName("plan.BMP"), "plan.BMP");
    EXPECT_EQ(app::ViewFileName("plan.png"), "plan.png.bmp");
    EXPECT_EQ(app::CursorText(app::vkBodyPlan, true, 1.5, -2), "X: 1.500m, Y: 0.000m, Z: -2.000m");
    EXPECT_EQ(app::CursorText(app::vkSide, true, 12, 3.25), "X: 0.000m, Y: 12.000m, Z: 3.250m");
    EXPECT_EQ(app::CursorText(app::vkPlan, true, 12, 3.25), "X: 3.250m, Y: 12.000m, Z: 0.000m");
    EXPECT_EQ(app::CursorText(app::vkPlan, false, 12, 3.25), "X: 0.000m, Y: 0.000m, Z: 0.000m");
    const app::RefCorners c = app::ImportCorners(400, 300);
    EXPECT_EQ(c.x1, -10);
    EXPECT_EQ(c.x2, 10);
    EXPECT_EQ(c.z1, 0);
    EXPECT_EQ(c.z2, 15);
    double v = 7;
    for (const char* bad : {"0", "0.000", "", "abc", "-1"}) {
        EXPECT_FALSE(app::ReadPositive(bad, v)) << bad;
        EXPECT_EQ(v, 7);
    }
    EXPECT_TRUE(app::ReadPositive("0.25", v));
    EXPECT_EQ(v, 0.25);
}

class ViewsTest : public HullViewsTest {
protected:
    const core::Section& Frame(int j) { return main->Model().Hull().Appendages()[0].Frames().at(unsigned(j)); }
    // Frame j scaled by f about the origin, as a transform does.
    void ScaleFrame(int j, double f)
    {
        (void)Model().EditFrame(core::AppendageIndex{0}, core::FrameIndex(unsigned(j)),
                          [&](core::SectionShape& s) { return s.Scale(f, f); });
    }
    // A press on the body plan at the world point (x, z).
    void Press(TMouseButton b, TShiftState s, double x, double z)
    {
        plot::TPlotGraph* v = main->SectionView;
        v->Render(nullptr);
        const int px = v->WorldToPixelX(x), py = v->WorldToPixelY(z);
        v->MouseDown(b, s, px, py);
        v->MouseUp(b, s, px, py);
    }
    void EditFrame(int j, int point)
    {
        main->ModelInspector->SetActivePageIndex(2);
        main->Model().Select(core::AppendageIndex(0), main->Model().FrameIndex(), main->Model().PointIndex());
        main->Model().Select(main->Model().AppendageIndex(), core::FrameIndex(j), main->Model().PointIndex());
        main->Model().SelectPoint(core::OffsetIndex(point));
        main->DrawBodyPlan();
        main->SectionView->SetVisRect(plot::Rect2D(-8, -2, 8, 6));
    }
};

TEST_F(ViewsTest, AllViewsDrawTheHullAndOneAppendageHasItsFrameRed)
{
    const TColor blue = 0xFF0000;
    main->DrawAllViews();
    main->ZoomAll1Click(nullptr);
    Snapshot(main->SideView, "all-side");
    // Red there is only that of the axes.
    int axisRed[3], k = 0;
    for (plot::TPlotGraph* v : {main->SectionView, main->SideView, main->PlanView}) {
        EXPECT_GT(Count(v, blue), 50) << v->Name();
        axisRed[k++] = Count(v, kRed);
    }
    EXPECT_EQ(main->SideView->Series().GetSeries(0).Count(), 2 * 11 + 2);

    main->ShowAppendageInViews(core::AppendageIndex(0), core::FrameIndex(3));
    Snapshot(main->SideView, "one-side");
    Snapshot(main->SectionView, "one-body");
    // The side and plan mark frame 3 (Y = 9 m) with a red line across the hull.
    k = 1;
    for (plot::TPlotGraph* v : {main->SideView, main->PlanView}) {
        ASSERT_EQ(v->Series().Count(), 2);
        EXPECT_GT(Count(v, kRed), axisRed[k++] + 10) << v->Name();
        const int col = v->WorldToPixelX(9);
        v->Render(nullptr);
        EXPECT_EQ(v->Bitmap()->Canvas()->Pixel(col, v->WorldToPixelY(v == main->SideView ? 2 : 0)), kRed);
    }
    // The body plan draws every frame on top of each other: the last drawn is
    // blue.
    EXPECT_EQ(main->SectionView->Series().GetSeries(3).Color(), kRed);
    EXPECT_EQ(main->SectionView->Series().GetSeries(2).Color(), blue);

    // Inactive appendages stay out of the drawing of all appendages.
    (void)Model().SetAppendageActive(core::AppendageIndex{0}, false);
    main->DrawAllViews();
    EXPECT_EQ(main->SectionView->Series().Count() + main->SideView->Series().Count(), 0);
}

// The views keep a frame's outline as the doubles it is made of, 16 bytes a point: a frame
// of 1,000 and one of 8,000 offsets fill the three views with about 16 bytes an offset,
// on all the appendages' views and on the body plan of the frame alone.
TEST_F(ViewsTest, OutlinesTakeSixteenBytesAPoint)
{
    auto bytes = [&](int n, bool bodyPlan) {
        LoadHull([n](core::Hullform& h) {
            core::Appendage& a = hulls::NewHull(h, "Long", "Long");
            core::Section s = hulls::NewFrame(0, 1);
            for (int k = 0; k < n; ++k) s.AddOffset(1 + k % 7 * 0.1, k * 0.01);
            a.InsertSection(s);
        });
        if (bodyPlan) main->DrawBodyPlan();
        else main->DrawAllViews();
        std::size_t total = 0;
        for (plot::TPlotGraph* v : {main->SectionView, main->SideView, main->PlanView})
            for (int i = 0; i < v->Series().Count(); ++i) {
                const plot::TPoints& s = v->Series().GetSeries(i);
                EXPECT_FALSE(s.Wide());
                total += s.ArrayBytes();
            }
        return total;
    };
    for (bool bodyPlan : {false, true}) {
        SCOPED_TRACE(bodyPlan);
        const std::size_t small = bytes(1000, bodyPlan), large = bytes(8000, bodyPlan);
        EXPECT_GE(small, 16u * 1001);
        EXPECT_LE(small, 16u * 1001 + 1024);
        EXPECT_LE(large, 16u * 8001 + 1024);
    }
}

TEST_F(ViewsTest, BodyPlanShowsTheCurrentFrameRedAndCheckedFramesGrey)
{
    // Frame 2 narrower, so that it shows beside frame 5.
    ScaleFrame(2, 0.5);
    std::vector<bool> marks(Hull().Appendages()[0].Frames().size());
    marks[2] = true;
    main->ModelInspector->SetActivePageIndex(1);
    main->Model().Select(core::AppendageIndex(0), core::FrameIndex(5));
    Model().MarkFrames(marks);
    main->ShowIndex1->SetChecked(false);
    main->DrawBodyPlan();
    main->SectionView->SetVisRect(plot::Rect2D(-8, -2, 8, 6));
    Snapshot(main->SectionView, "bodyplan");
    ASSERT_EQ(main->SectionView->Series().Count(), 2);
    EXPECT_GT(Count(main->SectionView, kGrey), 20);
    EXPECT_GT(Count(main->SectionView, kRed), 100);
    const auto& cur = main->SectionView->Series().GetSeries(1);
    EXPECT_EQ(cur.Count(), int(Frame(5).GetOffsetCount()) + 1);
    EXPECT_EQ(cur.DrawStyle(), plot::dsLines);
    // "Show Index" numbers the points of the current frame.
    main->ShowIndex1->Click();
    EXPECT_EQ(main->SectionView->Series().GetSeries(1).DrawStyle(), plot::dsNumber);
}

// A press that inserts and moves a point is one change of the hull: each view redraws once.
TEST_F(ViewsTest, APointEditOfThePressRedrawsEachViewOnce)
{
    using View = app::TMainForm::HullView;
    const View views[] = {View::Tree, View::FramesList, View::Offsets, View::Views2D, View::View3D, View::StatusBar};
    const TShiftState presses[] = {ssCtrl, ssShift, TShiftState(ssCtrl | ssShift)};
    for (TShiftState shift : presses) {
        SCOPED_TRACE(int(shift));
        EditFrame(4, 0);
        std::vector<unsigned> before;
        for (View v : views) before.push_back(main->Redraws(v));
        Press(mbLeft, shift, 2, 1);
        for (std::size_t k = 0; k < std::size(views); ++k)
            EXPECT_EQ(main->Redraws(views[k]) - before[k], 1u) << int(views[k]);
    }
}

TEST_F(ViewsTest, MouseEditsPointsInTheBodyPlan)
{
    EditFrame(4, 0);
    const unsigned n = Frame(4).GetOffsetCount();
    // Ctrl+left: a new point after the current one.
    Press(mbLeft, ssCtrl, 2, 1);
    ASSERT_EQ(Frame(4).GetOffsetCount(), n + 1);
    EXPECT_NEAR(Frame(4).GetX(core::OffsetIndex(1)), 2, 0.1);
    EXPECT_NEAR(Frame(4).GetZ(core::OffsetIndex(1)), 1, 0.1);
    EXPECT_EQ(int(main->Model().PointIndex().value), 1);  // the highlighted new point is the current one
    EXPECT_EQ(main->OffsetGrid->GetRowEx(), 2);  // the table's row of the new point
    EXPECT_TRUE(main->Modified());
    // With the last point current it is appended.
    main->Model().SelectPoint(core::OffsetIndex(int(n)));
    Press(mbLeft, ssCtrl, -3, 2);
    ASSERT_EQ(Frame(4).GetOffsetCount(), n + 2);
    EXPECT_NEAR(Frame(4).GetX(core::OffsetIndex(n + 1)), -3, 0.1);
    // Shift+left moves the current point; Ctrl+Shift does both.
    main->Model().SelectPoint(core::OffsetIndex(0));
    Press(mbLeft, ssShift, -1, 0.5);
    EXPECT_NEAR(Frame(4).GetX(core::OffsetIndex(0)), -1, 0.1);
    EXPECT_NEAR(Frame(4).GetZ(core::OffsetIndex(0)), 0.5, 0.1);
    EXPECT_EQ(Frame(4).GetOffsetCount(), n + 2);
    // Ctrl+right picks the nearest point.
    Press(mbRight, ssCtrl, 2.1, 1.1);
    EXPECT_EQ(int(main->Model().PointIndex().value), 1);
    EXPECT_EQ(main->OffsetGrid->GetRowEx(), 2);
    // The body plan shows the new outline and its first point again.
    EXPECT_EQ(main->SectionView->Series().GetSeries(main->SectionView->Series().Count() - 1).Count(), int(n) + 3);
    // A plain right click still zooms out on the Offsets page; an editing one does not.
    const plot::TRect2D before = main->SectionView->VisRect();
    Press(mbRight, ssCtrl, 2.1, 1.1);
    EXPECT_EQ(main->SectionView->VisRect().x1, before.x1);
    {
        // The zoom runs as an animation of its own, frame by frame on its timer.
        TestClock clock;
        Press(mbRight, 0, 2.1, 1.1);
        EXPECT_TRUE(ProcessUntil([&] { return main->SectionView->VisRect().x1 < before.x1; }));
    }
    // With the Frames page showing nothing is edited.
    main->ModelInspector->SetActivePageIndex(1);
    Press(mbLeft, ssCtrl, 1, 1);
    EXPECT_EQ(Frame(4).GetOffsetCount(), n + 2);
}

// After each edit with the mouse in the body plan every view names the current frame, with
// the values the edit left, and the table's current row is the current point's.
TEST_F(ViewsTest, EveryViewNamesTheFrameAPressEdited)
{
    struct Case {
        const char* what;
        TMouseButton button;
        TShiftState shift;
        double x, z;
    } cases[] = {
        {"Ctrl+left adds a point", mbLeft, ssCtrl, 2, 1},
        {"Shift+left moves the point", mbLeft, ssShift, -1, 0.5},
        {"Ctrl+Shift+left adds and moves", mbLeft, TShiftState(ssCtrl | ssShift), 3, 2},
        {"Ctrl+right picks the nearest", mbRight, ssCtrl, 2.1, 1.1},
        {"Shift+right picks the nearest", mbRight, ssShift, -1, 0.5},
    };
    EditFrame(4, 1);
    main->ModelInspectorChange(main->ModelInspector);
    ASSERT_TRUE(ViewsShowTheSelection());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Press(c.button, c.shift, c.x, c.z);
        EXPECT_TRUE(ViewsShowTheSelection());
        EXPECT_EQ(main->OffsetGrid->GetRowEx(), int(main->Model().PointIndex().value) + 1);
        EXPECT_EQ(main->Model().FrameIndex(), core::FrameIndex{4});
    }
}

// An edit the model refuses shows the model's reason and leaves the frame, the current
// point and the modified flag as they were.
// A frame picked in a dialog is current at once: the body plan shows it, and a press in it
// edits that frame.
TEST_F(ViewsTest, APressEditsTheFrameTheBodyPlanShows)
{
    EditFrame(4, 0);
    const unsigned n = Frame(7).GetOffsetCount();
    const unsigned other = Frame(4).GetOffsetCount();
    app::EnsureAppForms();
    app::SplitDialog->Show();
    app::SplitDialog->FrameComboBox->SetItemIndex(7);
    app::SplitDialog->FrameComboBoxChange(app::SplitDialog->FrameComboBox);
    ASSERT_EQ(main->Model().FrameIndex(), core::FrameIndex{7});
    ASSERT_TRUE(ViewsShowTheSelection());
    Press(mbLeft, ssCtrl, 2, 1);
    EXPECT_EQ(Frame(7).GetOffsetCount(), n + 1);
    EXPECT_EQ(Frame(4).GetOffsetCount(), other);
    app::SplitDialog->Hide();
}

TEST_F(ViewsTest, ARefusedPointEditShowsTheReasonAndChangesNothing)
{
    std::vector<app::PointEdit> asked;
    main->EditPoint = [&](core::SectionShape&, const app::PointEdit& e) {
        asked.push_back(e);
        return core::Result::Failure("The frame is locked");
    };
    EditFrame(4, 1);
    ASSERT_FALSE(main->Modified());
    const std::vector<double> xs = Frame(4).Xs(), zs = Frame(4).Zs();
    const std::string add = "Could not add a point at X=", move = "Could not move the point to X=";
    struct Case {
        const char* what;
        TShiftState shift;
        std::vector<app::PointEdit::Kind> kinds;
        std::vector<std::string> boxes;  // how each box starts
    };
    const Case cases[] = {
        {"add", ssCtrl, {app::PointEdit::kInsertAfter}, {add}},
        {"move", ssShift, {app::PointEdit::kMove}, {move}},
        {"add and move", ssCtrl | ssShift, {app::PointEdit::kInsertAfter, app::PointEdit::kMove}, {add, move}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        asked.clear();
        Press(mbLeft, c.shift, 2, 1);
        ASSERT_EQ(asked.size(), c.kinds.size());
        ASSERT_EQ(boxes.size(), c.boxes.size());
        for (std::size_t k = 0; k < asked.size(); ++k) {
            EXPECT_EQ(asked[k].kind, c.kinds[k]);
            EXPECT_EQ(asked[k].point, core::OffsetIndex{1});
            EXPECT_NEAR(asked[k].x, 2, 0.1);
            EXPECT_NEAR(asked[k].z, 1, 0.1);
            EXPECT_EQ(boxes[k].rfind(c.boxes[k], 0), 0u) << boxes[k];
            const std::string reason = ":\nThe frame is locked";
            ASSERT_GE(boxes[k].size(), reason.size());
            EXPECT_EQ(boxes[k].substr(boxes[k].size() - reason.size()), reason);
        }
        EXPECT_EQ(Frame(4).Xs(), xs);
        EXPECT_EQ(Frame(4).Zs(), zs);
        EXPECT_EQ(int(main->Model().PointIndex().value), 1);
        EXPECT_FALSE(main->Modified());
    }
}

// A press beside the plot, on its scales, is at no point of the frame's plane: it edits
// nothing.
TEST_F(ViewsTest, APressBesideThePlotEditsNothing)
{
    EditFrame(4, 0);
    const std::vector<double> xs = Frame(4).Xs(), zs = Frame(4).Zs();
    plot::TPlotGraph* v = main->SectionView;
    v->Render(nullptr);
    const TRect r = v->PlotRect();
    ASSERT_GT(r.Left, 2);
    for (TShiftState s : {TShiftState(ssCtrl), TShiftState(ssShift), TShiftState(ssCtrl | ssShift)}) {
        v->MouseDown(mbLeft, s, r.Left - 2, (r.Top + r.Bottom) / 2);
        v->MouseUp(mbLeft, s, r.Left - 2, (r.Top + r.Bottom) / 2);
    }
    EXPECT_EQ(Frame(4).Xs(), xs);
    EXPECT_EQ(Frame(4).Zs(), zs);
    EXPECT_FALSE(main->Modified());
    EXPECT_TRUE(boxes.empty());
}

// The body plan's edits on a frame: wholly made, or refused with the frame as it was.
TEST(PointEdits, MadeWhollyOrNotAtAll)
{
    const double nan = std::nan("");
    auto frame = [] {
        core::Section f;
        for (auto [x, z] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}}) f.AddOffset(x, z);
        return f;
    };
    auto edit = [](app::PointEdit::Kind kind, unsigned point, double x, double z, bool snap = false) {
        app::PointEdit e;
        e.kind = kind;
        e.point = core::OffsetIndex{point};
        e.x = x;
        e.z = z;
        e.snap = snap;
        e.xStep = 0.5;
        e.zStep = 0.25;
        return e;
    };
    using K = app::PointEdit;
    struct Case {
        const char* what;
        app::PointEdit e;
        bool done;
        std::vector<double> X, Z;
    };
    const Case cases[] = {
        {"insert after the first", edit(K::kInsertAfter, 0, 2, 3), true, {0, 2, 1, 1}, {0, 3, 0, 1}},
        {"after the last: added", edit(K::kInsertAfter, 2, 2, 3), true, {0, 1, 1, 2}, {0, 0, 1, 3}},
        {"insert snapped", edit(K::kInsertAfter, 0, 1.3, 0.62, true), true, {0, 1.5, 1, 1}, {0, 0.5, 0, 1}},
        {"move", edit(K::kMove, 1, 4, 5), true, {0, 4, 1}, {0, 5, 1}},
        {"move snapped", edit(K::kMove, 1, 1.3, 0.62, true), true, {0, 1.5, 1}, {0, 0.5, 1}},
        {"insert no number", edit(K::kInsertAfter, 0, nan, 1), false, {0, 1, 1}, {0, 0, 1}},
        {"add no number", edit(K::kInsertAfter, 2, 1, nan), false, {0, 1, 1}, {0, 0, 1}},
        {"move X no number", edit(K::kMove, 1, nan, 5), false, {0, 1, 1}, {0, 0, 1}},
        // Z refused after X was taken: the point is not left half moved.
        {"move Z no number", edit(K::kMove, 1, 4, nan), false, {0, 1, 1}, {0, 0, 1}},
        {"move no such point", edit(K::kMove, 3, 4, 5), false, {0, 1, 1}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::Section f = frame();
        EXPECT_EQ(bool(app::ApplyPointEdit(f, c.e)), c.done);
        EXPECT_EQ(f.Xs(), c.X);
        EXPECT_EQ(f.Zs(), c.Z);
        EXPECT_EQ(f.GetMaxX(), *std::max_element(c.X.begin(), c.X.end()));
        EXPECT_EQ(f.GetMaxZ(), *std::max_element(c.Z.begin(), c.Z.end()));
    }
}

// A refused edit says why, for the box that shows it to the user.
TEST(PointEdits, RefusalsSayWhy)
{
    const double nan = std::nan("");
    struct Case {
        app::PointEdit::Kind kind;
        unsigned point;
        double x, z;
        bool snap;
        const char* reason;
    };
    using K = app::PointEdit;
    const Case cases[] = {
        {K::kInsertAfter, 0, nan, 1, false, "The value of X is not a finite number"},
        {K::kInsertAfter, 2, 1, nan, false, "The value of Z is not a finite number"},
        {K::kInsertAfter, 0, 1, nan, true, "The value of Z is not a finite number"},
        {K::kMove, 1, nan, 5, false, "The value of X is not a finite number"},
        {K::kMove, 1, 4, nan, true, "The value of Z is not a finite number"},
        {K::kMove, 3, 4, 5, false, "Frame Mid has no point 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        core::Section f;
        f.name = "Mid";
        for (auto [x, z] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}}) f.AddOffset(x, z);
        app::PointEdit e;
        e.kind = c.kind;
        e.point = core::OffsetIndex{c.point};
        e.x = c.x;
        e.z = c.z;
        e.snap = c.snap;
        e.xStep = 0.5;
        e.zStep = 0.25;
        const core::Result r = app::ApplyPointEdit(f, e);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.Reason(), c.reason);
    }
}

// A refusal names a frame of megabytes by the start of its name, the same at both sizes.
TEST(PointEdits, ARefusalNamesAHugeFrameByItsStart)
{
    auto refuse = [](std::size_t length) {
        core::Section f;
        while (f.name.size() < length) f.name += "Mid ";
        for (auto [x, z] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}}) f.AddOffset(x, z);
        app::PointEdit e;
        e.kind = app::PointEdit::kMove;
        e.point = core::OffsetIndex{3};
        e.x = 4;
        e.z = 5;
        const core::Result r = app::ApplyPointEdit(f, e);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.Reason(), "Frame " + core::CutForLog(f.name) + " has no point 3");
        return r.Reason();
    };
    const std::string small = refuse(std::size_t{1} << 20), large = refuse(std::size_t{2} << 20);
    EXPECT_EQ(large, small);
    EXPECT_LT(large.size(), 1000u);
}

// The point highlighted after Ctrl+click is the one Shift+click moves; Ctrl+Shift inserts
// after the current point and moves that point itself.
TEST_F(ViewsTest, ShiftClickMovesThePointAddedLast)
{
    EditFrame(4, 0);
    const unsigned n = Frame(4).GetOffsetCount();
    const double x0 = Frame(4).GetX(core::OffsetIndex(0)), z0 = Frame(4).GetZ(core::OffsetIndex(0));
    Press(mbLeft, ssCtrl, 2, 1);
    Press(mbLeft, ssShift, 2.5, 1.5);
    ASSERT_EQ(Frame(4).GetOffsetCount(), n + 1);
    EXPECT_NEAR(Frame(4).GetX(core::OffsetIndex(1)), 2.5, 0.1);
    EXPECT_NEAR(Frame(4).GetZ(core::OffsetIndex(1)), 1.5, 0.1);
    EXPECT_DOUBLE_EQ(Frame(4).GetX(core::OffsetIndex(0)), x0);
    EXPECT_DOUBLE_EQ(Frame(4).GetZ(core::OffsetIndex(0)), z0);
    EXPECT_EQ(main->OffsetGrid->GetRowEx(), 2);
    // Ctrl+Shift: a point after point 1, then point 1 moved to the click.
    Press(mbLeft, ssCtrl | ssShift, 3, 2);
    ASSERT_EQ(Frame(4).GetOffsetCount(), n + 2);
    EXPECT_NEAR(Frame(4).GetX(core::OffsetIndex(1)), 3, 0.1);
    EXPECT_NEAR(Frame(4).GetX(core::OffsetIndex(2)), 3, 0.1);
    EXPECT_EQ(int(main->Model().PointIndex().value), 1);
    EXPECT_EQ(main->OffsetGrid->GetRowEx(), 2);
}

TEST_F(ViewsTest, SnapRoundsToTheStepsAndRefusesAStepOfZero)
{
    EditFrame(4, 0);
    const unsigned n = Frame(4).GetOffsetCount();
    app::PrefForm->XSnapEdit->SetFloat(0.5);
    app::PrefForm->ZSnapEdit->SetFloat(0.25);
    main->SnapOffset1->Click();
    ASSERT_TRUE(main->SnapOffset1->Checked());
    Press(mbLeft, ssShift, 1.37, 0.62);
    EXPECT_DOUBLE_EQ(Frame(4).GetX(core::OffsetIndex(0)), 1.5);
    EXPECT_DOUBLE_EQ(Frame(4).GetZ(core::OffsetIndex(0)), 0.5);
    EXPECT_TRUE(boxes.empty());
    // A step of 0 (or no number) is refused and the last good one kept; no NaN
    // offsets.
    app::PrefForm->XSnapEdit->SetText("0");
    Press(mbLeft, ssCtrl, 2.2, 1.1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("X Snap"), std::string::npos);
    EXPECT_DOUBLE_EQ(app::PrefForm->XSnapEdit->GetFloat(), 0.5);
    ASSERT_EQ(Frame(4).GetOffsetCount(), n + 1);
    for (unsigned k = 0; k < Frame(4).GetOffsetCount(); ++k) EXPECT_TRUE(std::isfinite(Frame(4).GetX(core::OffsetIndex(k))));
    EXPECT_DOUBLE_EQ(Frame(4).GetX(core::OffsetIndex(1)), 2.0);
    EXPECT_DOUBLE_EQ(Frame(4).GetZ(core::OffsetIndex(1)), 1.0);
    app::PrefForm->ZSnapEdit->SetText("none");
    Press(mbLeft, ssShift, 0.9, 0.9);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].find("Z Snap"), std::string::npos);
    // The point added by the Ctrl+click is the current one: it is the one moved.
    EXPECT_DOUBLE_EQ(Frame(4).GetX(core::OffsetIndex(1)), 1.0);
    EXPECT_DOUBLE_EQ(Frame(4).GetZ(core::OffsetIndex(1)), 1.0);
}

// A snap step the field cannot show (0.0004 reads 0.000 there) is refused at its use as at
// OK: the step kept is the one the field shows and the file would get.
TEST_F(ViewsTest, ASnapStepBelowWhatItsFieldShowsIsRefusedAtItsUse)
{
    EditFrame(4, 0);
    app::PrefForm->XSnapEdit->SetFloat(0.5);
    app::PrefForm->ZSnapEdit->SetFloat(0.25);
    main->SnapOffset1->Click();
    ASSERT_TRUE(main->SnapOffset1->Checked());
    Press(mbLeft, ssShift, 1.37, 0.62);
    EXPECT_TRUE(boxes.empty());
    EXPECT_DOUBLE_EQ(Frame(4).GetZ(core::OffsetIndex(0)), 0.5);
    app::PrefForm->ZSnapEdit->SetText("0.0004");
    Press(mbLeft, ssShift, 0.9, 0.9);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Z Snap"), std::string::npos) << boxes[0];
    EXPECT_EQ(app::PrefForm->ZSnapEdit->GetText(), "0.250");
    EXPECT_DOUBLE_EQ(Frame(4).GetX(core::OffsetIndex(0)), 1.0);
    EXPECT_DOUBLE_EQ(Frame(4).GetZ(core::OffsetIndex(0)), 1.0);
}

TEST_F(ViewsTest, ZoomCommands)
{
    main->DrawAllViews();
    main->ZoomAll1Click(nullptr);
    // Box barge: X -5..5, Y 0..30, Z 0..4; the whole hull is in every view.
    auto inside = [](plot::TPlotGraph* v, double h1, double h2, double v1, double v2) {
        const plot::TRect2D& r = v->VisRect();
        EXPECT_LT(double(r.x1), h1) << v->Name();
        EXPECT_GT(double(r.x2), h2) << v->Name();
        EXPECT_LT(double(r.y1), v1) << v->Name();
        EXPECT_GT(double(r.y2), v2) << v->Name();
    };
    inside(main->SectionView, -5, 5, 0, 4);
    inside(main->SideView, 0, 30, 0, 4);
    inside(main->PlanView, 0, 30, -5, 5);
    Snapshot(main->PlanView, "zoomall-plan");

    ScaleFrame(6, 0.2);
    main->Model().Select(main->Model().AppendageIndex(), core::FrameIndex(6), main->Model().PointIndex());
    main->ZoomActiveFrame1Click(nullptr);
    const plot::TRect2D f = main->SectionView->VisRect();
    EXPECT_LT(double(f.x2 - f.x1), 3);
    EXPECT_GE(double(f.x2), 1);
    main->ZoomActiveAppendage1Click(nullptr);
    inside(main->SectionView, -5, 5, 0, 4);
    // The tool button follows the inspector's page.
    main->ModelInspector->SetActivePageIndex(2);
    main->FitViewsBtn->Click();
    EXPECT_LT(double(main->SectionView->VisRect().x2 - main->SectionView->VisRect().x1), 3);
}

TEST_F(ViewsTest, CursorPositionInTheStatusBar)
{
    main->SectionView->SetVisRect(plot::Rect2D(-8, -2, 8, 6));
    plot::TPlotGraph* v = main->SectionView;
    v->Render(nullptr);
    v->MouseMove(0, v->WorldToPixelX(2), v->WorldToPixelY(1));
    const std::string text = main->StatusBar->Panels().Items(4)->Text();
    EXPECT_EQ(text.substr(0, 3), "X: ");
    EXPECT_NE(text.find("m, Y: 0.000m, Z: "), std::string::npos) << text;
    v->MouseMove(0, 0, 0);
    EXPECT_EQ(main->StatusBar->Panels().Items(4)->Text(), "X: 0.000m, Y: 0.000m, Z: 0.000m");
}

TEST_F(ViewsTest, SaveViewWritesBmpFilesThatImageMagickReads)
{
    REQUIRE_TOOL("identify", "imagemagick");
    main->DrawAllViews();
    main->ZoomAll1Click(nullptr);
    struct Case {
        TMenuItem* item;
        std::string chosen, written, title;
    } cases[] = {
        {main->SaveBodyPlan1, dir.file("body"), dir.file("body.bmp"), "Save Section View"},
        {main->SavePlan1, dir.file("plan.bmp"), dir.file("plan.bmp"), "Save Plan View"},
        {main->SaveSide1, dir.file("side"), dir.file("side.bmp"), "Save Side View"},
    };
    for (const Case& c : cases) {
        AnswerDialog(c.chosen);
        c.item->Click();
        ASSERT_FALSE(dialogs.empty());
        EXPECT_EQ(dialogs.back(), c.title);
        ASSERT_TRUE(std::filesystem::exists(c.written)) << c.written;
        EXPECT_FALSE(std::filesystem::exists(c.written + ".bmp"));
        int rc = -1;
        const std::string out = testsupport::RunCapture("identify -format '%m %w' '" + c.written + "'", &rc);
        EXPECT_EQ(rc, 0) << out;
        EXPECT_EQ(out.substr(0, 4), "BMP3") << out;
    }
    // Another file type, or a cancel, writes nothing.
    AnswerDialog(dir.file("other"), 2);
    main->SaveSide1->Click();
    CancelDialog();
    main->SaveSide1->Click();
    EXPECT_FALSE(std::filesystem::exists(dir.file("other.bmp")));
}

// A view that cannot be written (its folder is not there, or is a file) is a failure that
// says why, turned from the platform's file error; the user is told and nothing is written.
TEST_F(ViewsTest, SaveViewThatCannotBeWrittenSaysWhy)
{
    main->DrawAllViews();
    std::ofstream(dir.file("plain")) << "x";
    for (const std::string& file : {dir.file("missing/body.bmp"), dir.file("plain/body.bmp")}) {
        SCOPED_TRACE(file);
        const base::Result<> saved = app::SaveViewBitmap(*main->SectionView, file);
        ASSERT_FALSE(saved);
        EXPECT_NE(saved.Reason().find("\"" + file + "\""), std::string::npos) << saved.Reason();
        boxes.clear();
        AnswerDialog(file);
        main->SaveBodyPlan1->Click();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Unable to save the view to " + file + ": " + saved.Reason());
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

// A PNG (as JPEG and GIF, which the import window offers too) shows under the body plan;
// a picture that cannot be shown any more says why at Update.
TEST_F(ViewsTest, PngReferenceImageShowsAndAFailureSaysWhy)
{
    REQUIRE_TOOL("convert", "imagemagick");
    const std::string file = dir.file("ref.png");
    ASSERT_EQ(std::system(("convert -size 400x300 xc:'#00FF00' '" + file + "'").c_str()), 0);
    TTimer closer(nullptr);
    closer.SetInterval(50);
    closer.OnTimer = [&closer](TObject*) {
        closer.SetEnabled(false);
        app::MainForm->ImportRefForm->CloseBtn->Click();
    };
    closer.SetEnabled(true);
    main->ImportRefImage1->Click();
    app::TImportRefForm* f = main->ImportRefForm;
    ASSERT_NE(f, nullptr);
    AnswerDialog(file);
    f->ImportBtn->Click();
    ASSERT_TRUE(f->PictureLoaded());
    f->UpdateBtn->Click();
    EXPECT_TRUE(boxes.empty());
    plot::TPlotGraph* v = main->SectionView;
    v->SetVisRect(plot::Rect2D(-20, -5, 20, 25));
    v->Render(nullptr);
    EXPECT_EQ(v->Bitmap()->Canvas()->Pixel(v->WorldToPixelX(2), v->WorldToPixelY(7)), clLime);

    { std::ofstream(file, std::ios::trunc) << "no longer a picture"; }
    f->UpdateBtn->Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("The reference image cannot be shown."), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("Invalid graphic format"), std::string::npos) << boxes[0];
    v->Render(nullptr);
    EXPECT_NE(v->Bitmap()->Canvas()->Pixel(v->WorldToPixelX(2), v->WorldToPixelY(7)), clLime);
}

// Each zoom command paints the body plan once with its new rectangle: the reference image
// of that paint lies where the rectangle shown puts it, read straight after the command.
TEST_F(ViewsTest, TheReferenceImageIsInPlaceStraightAfterEachZoomCommand)
{
    // A 400 x 300 picture: green above, yellow below.
    TBitmap pic;
    pic.SetSize(400, 300);
    pic.Canvas()->Brush().SetColor(clLime);
    pic.Canvas()->FillRect(TRect{0, 0, 400, 150});
    pic.Canvas()->Brush().SetColor(clYellow);
    pic.Canvas()->FillRect(TRect{0, 150, 400, 300});
    const std::string file = dir.file("ref.bmp");
    pic.SaveToFile(file);
    TTimer closer(nullptr);
    closer.SetInterval(50);
    closer.OnTimer = [&closer, &file, this](TObject*) {
        closer.SetEnabled(false);
        app::TImportRefForm* f = app::MainForm->ImportRefForm;
        AnswerDialog(file);
        f->ImportBtn->Click();
        f->UpdateBtn->Click();
        f->CloseBtn->Click();
    };
    closer.SetEnabled(true);
    main->ImportRefImage1->Click();
    plot::TPlotGraph* v = main->SectionView;
    ASSERT_EQ(v->BgStyle(), plot::bgsImageMap);
    ASSERT_NEAR(double(v->BgImageRect().y2), 15, 1e-6);  // -10, 10, 0, 15
    main->HullTreeView->SetSelected(main->HullTreeView->Items()->Item(0)->Item(1)->Item(0));
    ASSERT_NE(main->Model().Frame(), nullptr);

    // Every tenth pixel of the plot away from the image's edges, its middle and the
    // barge's outline (X -5 and 5, Z 0 and 4) and its corners: the picture's colour inside,
    // neither outside.
    auto inPlace = [&](const std::string& after) {
        SCOPED_TRACE(after);
        const TRect p = v->PlotRect();
        TCanvas& c = *v->Bitmap()->Canvas();
        int inside = 0, wrong = 0;
        auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
        for (int y = p.Top + 2; y < p.Bottom - 2; y += 10)
            for (int x = p.Left + 2; x < p.Right - 2; x += 10) {
                const int l = v->WorldToPixelX(-10), r = v->WorldToPixelX(10), t = v->WorldToPixelY(15),
                          b = v->WorldToPixelY(0), m = v->WorldToPixelY(7.5);
                if (near(x, l) || near(x, r) || near(y, t) || near(y, b) || near(y, m)) continue;
                if (near(x, v->WorldToPixelX(-5)) || near(x, v->WorldToPixelX(5)) || near(y, v->WorldToPixelY(4)))
                    continue;
                // The points' numbers on the Offsets page, beside the corners.
                bool numbered = false;
                for (double cx : {-5.0, 5.0})
                    for (double cz : {0.0, 4.0})
                        numbered = numbered || (std::abs(x - v->WorldToPixelX(cx)) < 24 && std::abs(y - v->WorldToPixelY(cz)) < 24);
                if (numbered) continue;
                const bool in = x > l && x < r && y > t && y < b;
                const TColor want = !in ? clNone : y < m ? clLime : clYellow;
                const TColor got = c.Pixel(x, y);
                // The grid and the axes are drawn over the picture.
                if (got == v->ColorGrid() || got == clRed || got == clBlue) continue;
                if (in) ++inside;
                if (in ? got != want : got == clLime || got == clYellow) {
                    if (++wrong <= 3) ADD_FAILURE() << "pixel " << x << ", " << y << " reads " << got;
                }
            }
        EXPECT_GT(inside, 0);
        EXPECT_EQ(wrong, 0);
    };
    const std::vector<std::pair<const char*, std::function<void()>>> zooms = {
        {"Zoom Active Frame", [&] { main->ZoomActiveFrame1Click(nullptr); }},
        {"Zoom All", [&] { main->ZoomAll1Click(nullptr); }},
        {"Zoom Active Appendage", [&] { main->ZoomActiveAppendage1Click(nullptr); }},
        {"the tool bar's Zoom All, on the tree's page", [&] { main->FitViewsBtnClick(nullptr); }},
        {"the tool bar's Zoom All, on the offsets page",
         [&] {
             main->ModelInspector->SetActivePageIndex(2);
             main->ModelInspectorChange(main->ModelInspector);
             v->SetVisRect(plot::Rect2D(-40, -20, 40, 40));
             main->FitViewsBtnClick(nullptr);
         }},
    };
    for (const auto& [name, zoom] : zooms) {
        // Zoomed out first, as a right click does.
        v->SetVisRect(plot::Rect2D(-30, -10, 30, 30));
        zoom();
        inPlace(name);
    }
}

TEST_F(ViewsTest, ReferenceImageLiesUnderTheBodyPlan)
{
    // A 400 x 300 picture, all green.
    TBitmap pic;
    pic.SetSize(400, 300);
    pic.Canvas()->Brush().SetColor(clLime);
    pic.Canvas()->FillRect(TRect{0, 0, 400, 300});
    const std::string file = dir.file("ref.bmp");
    pic.SaveToFile(file);

    TTimer closer(nullptr);
    closer.SetInterval(50);
    closer.OnTimer = [&closer](TObject*) {
        closer.SetEnabled(false);
        app::TImportRefForm* f = app::MainForm->ImportRefForm;
        f->CloseBtn->Click();
    };
    closer.SetEnabled(true);
    main->ImportRefImage1->Click();
    app::TImportRefForm* f = main->ImportRefForm;
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Caption(), "Import Reference Graphic");
    EXPECT_FALSE(f->PictureLoaded());
    // "Update" before a picture is loaded does nothing.
    f->UpdateBtn->Click();
    EXPECT_EQ(main->SectionView->BgStyle(), plot::bgsSolid);

    AnswerDialog(file);
    f->ImportBtn->Click();
    EXPECT_TRUE(f->PictureLoaded());
    EXPECT_EQ(f->X1Edit->Text(), "-10.00 m");
    EXPECT_EQ(f->X2Edit->Text(), "10.00 m");
    EXPECT_EQ(f->Y1Edit->Text(), "0.00 m");
    EXPECT_EQ(f->Y2Edit->Text(), "15.00 m");
    f->UpdateBtn->Click();
    plot::TPlotGraph* v = main->SectionView;
    EXPECT_EQ(v->BgStyle(), plot::bgsImageMap);
    EXPECT_NEAR(double(v->BgImageRect().x1), -10, 1e-6);
    EXPECT_NEAR(double(v->BgImageRect().y2), 15, 1e-6);
    v->SetVisRect(plot::Rect2D(-20, -5, 20, 25));
    Snapshot(v, "refimage");
    v->Render(nullptr);
    TCanvas& c = *v->Bitmap()->Canvas();
    EXPECT_EQ(c.Pixel(v->WorldToPixelX(2), v->WorldToPixelY(7)), clLime);
    EXPECT_NE(c.Pixel(v->WorldToPixelX(15), v->WorldToPixelY(7)), clLime);
    EXPECT_NE(c.Pixel(v->WorldToPixelX(2), v->WorldToPixelY(20)), clLime);

    // A corner edit left with "Dynamic Update" moves the picture at once.
    f->X2Edit->SetFloat(18);
    f->X1EditExit(f->X2Edit);
    EXPECT_NEAR(double(v->BgImageRect().x2), 18, 1e-6);
    v->Render(nullptr);
    EXPECT_EQ(v->Bitmap()->Canvas()->Pixel(v->WorldToPixelX(15), v->WorldToPixelY(7)), clLime);

    main->ClearRefImage1->Click();
    EXPECT_EQ(v->BgStyle(), plot::bgsSolid);
    v->Render(nullptr);
    EXPECT_NE(v->Bitmap()->Canvas()->Pixel(v->WorldToPixelX(2), v->WorldToPixelY(7)), clLime);
}
