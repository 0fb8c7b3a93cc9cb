// The 3D view in the main window: drawn when the message queue empties, driven
// by the panel's mouse, reset by "Zoom All", switched by the preferences.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "ViewsFixture.h"
#include "app/ArrayDialog.h"
#include "app/SplitDialog.h"
#include "app/TransformDialog.h"
#include "app/View3D.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/Dialogs.h"
#include "widgets/edit/ExEdBtn.h"
#include "widgets/edit/MoneyEdit.h"
#include "app/OffsetsTable.h"
#include "widgets/edit/ParamTree.h"
#include "widgets/plot/PlotGraph.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"
#include "platform/system/Thread.h"
#include "widgets/edit/ExEdit.h"

using namespace platform;

namespace {

// Checks the 3D panel through its pictures and its draw counter. The tests act on the main window
// as a user or the model would, let an idle pass draw, then paint the panel to a bitmap and count
// coloured or differing pixels. Some tests call the idle pass by hand and so need no message
// queue, while the one about resting pumps real messages. The draw counter shows what pictures
// cannot: that a change costs one draw and a quiet pass none. Pictures are compared exactly, so
// each comparison depends on the view being reset or the hull restored first.
class Main3DTest : public HullViewsTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the check below reads the main window. A
        // fatal failure here makes GoogleTest skip the test body, so no test draws without a
        // rendering context.
        HullViewsTest::SetUp();
        ASSERT_NE(main->hRC, nullptr);
    }
    // The panel's picture after an idle pass.
    std::unique_ptr<TBitmap> Picture(const char* snapshot = nullptr)
    {
        // The idle handler takes this flag as an argument; its value afterwards is not looked at.
        bool done = true;
        main->RenderOnIdle(nullptr, done);
        auto bmp = PaintToBitmap(main->OpenGLPanel);
        // A picture is saved only when the variable names a directory and the caller gave a name.
        // The name becomes the file name as it stands, so "drag zoom" is saved as "drag zoom.bmp".
        if (const char* dir = std::getenv("KORVELO_SNAPSHOTS"); dir && snapshot)
            bmp->SaveToFile(std::string(dir) + "/" + snapshot + ".bmp");
        return bmp;
    }
    // Pixels whose channel (0 red, 1 green, 2 blue) stands clearly above the
    // other two: the lit lines are darker than their colour.
    static int Count(TBitmap& b, int channel)
    {
        int n = 0;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x) {
                const COLORREF c = ColorToRGB(b.Canvas()->Pixel(x, y));
                const int v[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
                // The modulo picks the two other channels: for blue (2) they are red (0) and green
                // (1). A pixel of red 10, green 20, blue 90 counts, as 90 is above both 70 and 80;
                // with blue 80 it does not, as 80 is not above 80. Greys and white never count.
                if (v[channel] > v[(channel + 1) % 3] + 60 && v[channel] > v[(channel + 2) % 3] + 60) ++n;
            }
        return n;
    }
    // Counts pixels that are not exactly equal, with no tolerance. The loops run over the size of
    // the first bitmap, so both must have the same size, as two pictures of an unresized panel do.
    static int Differing(TBitmap& a, TBitmap& b)
    {
        int n = 0;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                if (a.Canvas()->Pixel(x, y) != b.Canvas()->Pixel(x, y)) ++n;
        return n;
    }
    // Calls the panel's mouse handlers directly, from the centre of the panel, so no real pointer
    // is involved. With dx and dy both 0 this is a plain click. The shift state must name the held
    // button too, as the moves carry no button of their own.
    void Drag(TMouseButton button, TShiftState shift, int dx, int dy)
    {
        TPanel* p = main->OpenGLPanel;
        const int x = p->ClientWidth() / 2, y = p->ClientHeight() / 2;
        p->OnMouseDown(p, button, shift, x, y);
        // This move stays on the press point, so the next one carries the full displacement in a
        // single step.
        p->OnMouseMove(p, shift, x, y);
        p->OnMouseMove(p, shift, x + dx, y + dy);
        p->OnMouseUp(p, button, shift, x + dx, y + dy);
    }
};

}  // namespace

TEST_F(Main3DTest, IdlePassDrawsTheHullBoxAndAxes)
{
    auto b = Picture("main3d-start");
    EXPECT_GT(Count(*b, 2), 300);  // the frames (and the Z arrow)
    EXPECT_GT(Count(*b, 0), 300);  // the hull box (and the X arrow)
    // Near the origin the green Y arrow shows, and goes without axes.
    main->View3D->Zoom = 200;
    // The zoom was written straight into the view, so the projection is set again before the next
    // picture.
    main->SetProjection3D();
    b = Picture("main3d-axes");
    EXPECT_GT(Count(*b, 1), 100);
    main->ShowAxis = false;
    b = Picture();
    // The limit tolerates up to two stray green pixels.
    EXPECT_LT(Count(*b, 1), 3);
}

TEST_F(Main3DTest, MouseTurnsPansAndZoomsAndZoomAllResets)
{
    // The reference for the whole loop: every case must get back to exactly this picture before
    // its own drag.
    auto start = Picture();
    app::TView3D& v = *main->View3D;
    struct Case {
        TMouseButton button;
        TShiftState shift;
        int dx, dy;
        const char* what;
    } cases[] = {
        {mbLeft, ssLeft, 40, 25, "rotate"},
        {mbRight, ssRight, 30, -20, "pan"},
        {mbLeft, ssLeft | ssShift, -20, 0, "drag zoom"},
        {mbLeft, ssLeft, 1, 0, "click zoom in"},
        {mbRight, ssRight, 0, 1, "click zoom out"},
    };
    for (const Case& c : cases) {
        main->FitViewsBtnClick(nullptr);
        auto before = Picture();
        // From the second case on, this proves that the reset undid the previous case's turn, pan
        // or zoom; without it a leftover could pass for the effect of the next drag.
        EXPECT_EQ(Differing(*start, *before), 0) << c.what;
        Drag(c.button, c.shift, c.dx, c.dy);
        auto after = Picture(c.what);
        EXPECT_GT(Differing(*before, *after), 100) << c.what;
    }
    // The last click zoomed out by the preferences' factor.
    EXPECT_NEAR(v.Zoom, 30 / 1.5, 1e-4);
    // No reset follows the last case, so the view is still zoomed out here and the button has
    // something to undo.
    main->FitViewsBtn->Click();
    EXPECT_EQ(v.Zoom, 30);
    EXPECT_EQ(v.RotationX, 300);
    EXPECT_EQ(v.RotationZ, 315);
    EXPECT_EQ(v.PanX, 0);
}

TEST_F(Main3DTest, AZoomFactorOfZeroIsRefusedAndTheOldOneKept)
{
    app::TView3D& v = *main->View3D;
    // Two kinds of bad input: "0" is a number but not a usable factor, "x" is not a number at all.
    for (const char* bad : {"0", "x"}) {
        boxes.clear();
        // The zoom starts again at 30 for each bad value, so both rounds expect the same result.
        v.Zoom = 30;
        app::PrefForm->OpenGLZoomFactorEdit->SetText(bad);
        Drag(mbLeft, ssLeft, 0, 0);
        // Fatal on purpose, since the next line reads the first box.
        ASSERT_EQ(boxes.size(), 1u) << bad;
        EXPECT_NE(boxes[0].find("3D Zoom Factor"), std::string::npos);
        EXPECT_DOUBLE_EQ(app::PrefForm->OpenGLZoomFactorEdit->GetFloat(), 1.5);
        // The click still zooms, by the restored factor: 30 * 1.5 = 45.
        EXPECT_NEAR(v.Zoom, 45, 1e-4) << bad;
    }
    // The zoom is not put back after the loop, so a valid factor of 2 takes it from 45 to 90.
    app::PrefForm->OpenGLZoomFactorEdit->SetText("2");
    Drag(mbLeft, ssLeft, 0, 0);
    EXPECT_NEAR(v.Zoom, 90, 1e-4);
}

TEST_F(Main3DTest, OneAppendageShowsItsBoxAllAppendagesTheHullBox)
{
    main->ShowAppendageInViews(core::AppendageIndex(0), core::FrameIndex(0));
    EXPECT_TRUE(main->View3D->SingleAppendageMode);
    EXPECT_FALSE(main->View3D->AllAppendagesMode);
    // The bitmap is not needed; the call makes the idle pass draw in single mode and can save a
    // snapshot.
    Picture("main3d-one");
    main->DrawAllViews();
    EXPECT_FALSE(main->View3D->SingleAppendageMode);
    EXPECT_TRUE(main->View3D->AllAppendagesMode);
}

// Left alone with the 3D view showing, the program rests: the idle pass draws once each
// time the queue empties and its drawing puts nothing back in the queue. A change of the
// model still shows at the next idle pass.
TEST_F(Main3DTest, AnIdleProgramRestsAndTheViewFollowsTheModel)
{
    // The 3D sheet has to be the one showing, or a low idle count would say nothing about the 3D
    // drawing.
    ASSERT_EQ(main->ViewControl->ActivePage(), main->ModelViewSheet);
    RestartLoop();
    // Pumps messages for about the given time. The timer's own event ends the loop, so it finishes
    // even when nothing else arrives in the queue.
    auto runFor = [](unsigned ms) {
        bool over = false;
        TTimer timer(nullptr);
        timer.SetInterval(ms);
        timer.SetOnTimer([&](TObject*) { over = true; });
        while (!over) Application->HandleMessage();
    };
    // Lets the work left from start-up drain, so that it is not counted in the second measured
    // below.
    runFor(200);
    const int before = Application->IdleCount();
    runFor(1000);
    // A drawing that put a message back in the queue would keep the idle count climbing; fewer
    // than 20 in a second leaves room for a few ordinary wake-ups.
    EXPECT_LT(Application->IdleCount() - before, 20);

    // The model tells the view of each change of the hull; the test calls no redraw, and the
    // view draws each change once.
    auto first = PaintToBitmap(main->OpenGLPanel);
    // The baseline for both edits: drawsAfter returns the total since this point, hence 1 after
    // the first edit and 2 after the second.
    const unsigned long drawn = main->SceneDraws3D();
    // Until the view has drawn (a loaded machine may take long), then a while longer for a
    // second draw that must not come.
    auto drawsAfter = [&](unsigned long want) {
        bool over = false;
        TTimer bound(nullptr);
        // Keeps the test from hanging when no draw comes: after ten seconds the loop ends, the
        // returned count falls short and the expectation fails.
        bound.SetInterval(10000);
        bound.SetOnTimer([&](TObject*) { over = true; });
        while (!over && main->SceneDraws3D() - drawn < want) Application->HandleMessage();
        runFor(200);
        return main->SceneDraws3D() - drawn;
    };
    ASSERT_TRUE(EditHull([](core::Hullform& h) { return h.EditAppendage(core::AppendageIndex{0}).MoveZ(1.5); }));
    EXPECT_EQ(drawsAfter(1), 1u);
    // Painted without calling the idle pass by hand, so the picture shows what the message loop
    // drew by itself.
    auto moved = PaintToBitmap(main->OpenGLPanel);
    EXPECT_GT(Differing(*first, *moved), 200);
    // The opposite move brings the hull back, which allows the exact comparison with the first
    // picture at the end.
    ASSERT_TRUE(EditHull([](core::Hullform& h) { return h.EditAppendage(core::AppendageIndex{0}).MoveZ(-1.5); }));
    EXPECT_EQ(drawsAfter(2), 2u);
    auto back = PaintToBitmap(main->OpenGLPanel);
    EXPECT_EQ(Differing(*first, *back), 0);
}

// Each way the user changes the hull draws the 3D view again at the next idle pass, as a
// drawing forced afresh draws it; an idle pass after it, with nothing changed, draws nothing.
TEST_F(Main3DTest, EveryChangeOfTheHullRedrawsTheViewAndAQuietIdlePassDrawsNothing)
{
    auto idle = [&] {
        bool done = true;
        main->RenderOnIdle(nullptr, done);
    };
    auto appNode = [&](int i) { return main->HullTreeView->Items()->Item(0)->Item(1)->Item(i); };
    auto frameNode = [&](int i, int j) {
        TTreeNode* frames = appNode(i)->Item(1);
        frames->Expand(false);
        return frames->Item(j);
    };
    // Selects the node, then hands the tree the finished edit, as if the user had typed the value.
    // The href names the item to change, so it has to agree with the node: "frame 10 ycoord" goes
    // with frameNode(0, 10).
    auto edit = [&](TTreeNode* node, const std::string& href, const std::string& value) {
        main->HullTreeView->SetSelected(node);
        main->HullTreeView->ControlUpdate(main->HullTreeView, href, value);
    };
    auto offsetsPage = [&] {
        main->ModelInspector->SetActivePageIndex(2);
        main->ModelInspectorChange(main->ModelInspector);
        main->DrawBodyPlan();
        // A fixed visible area, so that the points the body plan cases press, (9, 10) and (-9,
        // 10), lie inside the view when they are converted to pixels.
        main->SectionView->SetVisRect(plot::Rect2D(-12, -4, 12, 12));
        main->SectionView->Render(nullptr);
    };
    auto press = [&](TMouseButton b, TShiftState shift, double x, double z) {
        plot::TPlotGraph* v = main->SectionView;
        const int px = v->WorldToPixelX(x), py = v->WorldToPixelY(z);
        v->MouseDown(b, shift, px, py);
        v->MouseUp(b, shift, px, py);
    };
    auto write = [&](const char* name, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is returned. Binary mode keeps the line ends as written.
        std::ofstream(dir.file(name), std::ios::binary) << text;
        return dir.file(name);
    };
    // A wider hull saved as a hull file and a moved barge appendage as an appendage file.
    {
        core::Hullform other("");
        hulls::MakeWigley(other);
        ASSERT_TRUE(other.SaveHullFile(dir.file("wigley.hll")));
        core::Hullform barge("");
        hulls::MakeBoxBarge(barge);
        ASSERT_TRUE(barge.EditAppendage(core::AppendageIndex{0}).MoveX(12));
        ASSERT_TRUE(barge.Appendages()[0].SaveAppFile(dir.file("moved.app")));
    }
    struct Case {
        const char* what;
        std::function<void()> change;
        bool shows;  // what the view shows changes
    };
    // The table is built before the loop loads a hull, so the steps look up tree nodes, dialogs
    // and the selection only when they run.
    const Case cases[] = {
        {"tree: a frame's Y", [&] { edit(frameNode(0, 10), "frame 10 ycoord", "40"); }, true},
        {"tree: the colour",
         [&] {
             // The answer is queued before the edit starts, because the edit opens the colour
             // dialog. The colour differs from the one the loop gives the appendage, so the
             // picture has to change.
             dialogAnswers.push_back([](TCommonDialog& d) {
                 dynamic_cast<TColorDialog&>(d).Color = 0x0000FF00;
                 return true;
             });
             main->HullTreeView->SetSelected(appNode(0)->Item(0)->Item(7));
             main->HullTreeView->StartParamEdit("appendage 0 colour", appNode(0)->Item(0)->Item(7), TRect{});
         },
         true},
        {"tree: Active", [&] { main->HullTreeView->StartParamEdit("appendage 0 active", appNode(0)->Item(0)->Item(6), TRect{}); },
         false},
        {"tree: Add Appendage", [&] { main->AddAppendage1Click(nullptr); }, false},
        {"tree: Add Frame", [&] { main->AddFrame1Click(nullptr); }, false},
        {"tree: Delete Frame",
         [&] {
             // The command works on the current selection, so the frame is chosen first while the
             // appendage and point stay as they are.
             main->Model().Select(main->Model().AppendageIndex(), core::FrameIndex(10), main->Model().PointIndex());
             main->DeleteFrame1Click(nullptr);
         },
         true},
        {"tree: Delete Appendage", [&] { main->DeleteAppendage1Click(nullptr); }, true},
        {"offsets table: a typed X",
         [&] {
             offsetsPage();
             std::string value = "9";
             bool valid = true;
             main->OffsetGridCellValidate(main->OffsetGrid, 1, 2, value, valid);
             // A fatal check inside a lambda leaves only the lambda; the loop below still goes on
             // with its own checks for this case.
             ASSERT_TRUE(valid);
         },
         true},
        {"offsets table: Insert Point",
         [&] {
             offsetsPage();
             main->InsertPoint1Click(nullptr);
         },
         false},
        {"offsets table: Delete Point",
         [&] {
             offsetsPage();
             main->Model().SelectPoint(core::OffsetIndex(2));
             main->DeletePoint1Click(nullptr);
         },
         true},
        {"body plan: Ctrl+click adds a point",
         [&] {
             offsetsPage();
             press(mbLeft, ssCtrl, 9, 10);
         },
         true},
        {"body plan: Shift+click moves a point",
         [&] {
             offsetsPage();
             press(mbLeft, ssShift, -9, 10);
         },
         true},
        {"transform: move the hull",
         [&] {
             main->Transform1->Click();
             app::TTransformDialog* d = app::TransformDialog;
             d->SelectionRadioGroup->SetItemIndex(2);
             d->OperationRadioGroup->SetItemIndex(1);
             d->XEdit->SetValue(0);
             d->YEdit->SetValue(0);
             // Only Z is non-zero, so the hull moves along one axis.
             d->ZEdit->SetValue(3);
             d->ExecuteBtn->Click();
             // The dialog stays open after Execute, so it is hidden here and does not stand over
             // the next case.
             d->Hide();
         },
         true},
        {"array: copies of the last frame",
         [&] {
             main->Model().Select(main->Model().AppendageIndex(), core::FrameIndex(10), main->Model().PointIndex());
             main->ElementArray1->Click();
             app::TArrayDialog* d = app::ArrayDialog;
             d->CopyCountEdit->SetText("3");
             d->YEdit->SetCaption("pitch");
             d->YEdit->SetFloat(6);
             d->ExecuteBtn->Click();
             d->Hide();
         },
         true},
        {"split at a frame",
         [&] {
             main->Model().Select(main->Model().AppendageIndex(), core::FrameIndex(4), main->Model().PointIndex());
             main->Split1->Click();
             app::SplitDialog->SplitYBtn->Click();
             app::SplitDialog->Hide();
         },
         false},
        {"file: Open", [&] { ASSERT_TRUE(main->OpenHull(dir.file("wigley.hll"))); }, true},
        {"file: Import Appendage",
         [&] {
             AnswerDialog(dir.file("moved.app"));
             main->Appendage1Click(nullptr);
         },
         true},
        {"file: GF import",
         [&] {
             AnswerDialog(write("g.gf", "G\n* S 2\n0,3\n20,0\n20,20\n0,20\n60,3\n20,0\n20,20\n0,20\n"));
             main->GFFile1Click(nullptr);
         },
         true},
        {"file: DFH import",
         [&] {
             // The same menu command as for the GF file; what differs is the file and the second
             // argument of the dialog's answer.
             AnswerDialog(write("d.dfh", "T\n1,0\n1200,3\n0,0\n9000,200\n400,8000\n"), 2);
             main->GFFile1Click(nullptr);
         },
         true},
        {"file: New", [&] { main->N1Click(nullptr); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadHull(hulls::MakeBoxBarge);
        (void)Model().SetAppendageColour(core::AppendageIndex{0}, 0x00FF0000);
        // Earlier cases leave other frames and points selected, and several commands act on the
        // selection, so each case starts from the first of each.
        main->Model().Select(core::AppendageIndex(0), core::FrameIndex(0), core::OffsetIndex(0));
        main->ModelInspector->SetActivePageIndex(0);
        MarkSaved();
        // Draws the freshly loaded hull, so the load itself is not counted as the case's redraw.
        idle();
        auto before = PaintToBitmap(main->OpenGLPanel);
        const unsigned long draws = main->SceneDraws3D();
        idle();
        EXPECT_EQ(main->SceneDraws3D(), draws) << "nothing changed";

        boxes.clear();
        // Replaces what the previous case left over, so each case starts with the same four OK
        // answers for any message boxes.
        boxAnswers.assign(4, int(mrOk));
        c.change();
        idle();
        // Exactly one draw, even where a step changes several things or a command reports more
        // than once; a case whose picture stays the same has to redraw as well.
        EXPECT_EQ(main->SceneDraws3D(), draws + 1);
        auto shown = PaintToBitmap(main->OpenGLPanel);
        if (c.shows) {
            EXPECT_GT(Differing(*before, *shown), 20);
        }
        idle();
        EXPECT_EQ(main->SceneDraws3D(), draws + 1) << "nothing changed since";
        // What the view shows is what drawing the hull afresh shows.
        main->SceneChanged3D();
        idle();
        auto fresh = PaintToBitmap(main->OpenGLPanel);
        // Catches a redraw that came too early or used old data: the counter would be right, but
        // the picture would differ from one drawn afresh.
        EXPECT_EQ(Differing(*shown, *fresh), 0);
    }
}
