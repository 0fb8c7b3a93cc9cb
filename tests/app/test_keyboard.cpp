// The program's windows take the keyboard from the X server: the property tree's pop-up
// editor and every dialog, driven by real clicks and keys (xdotool) sent to whatever window
// the server has given the keyboard, with and without a window manager.
#include <cstdlib>
#include <functional>
#include <vector>
#include <memory>
#include <string>

#include "XAppFixture.h"
#include "app/AboutForm.h"
#include "app/AppForms.h"
#include "app/OffsetsTable.h"
#include "app/ArrayDialog.h"
#include "app/LogForm.h"
#include "app/PrefForm.h"
#include "app/SplitDialog.h"
#include "app/TransformDialog.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/forms/WindowActivation.h"
#include "platform/system/Thread.h"
#include "support/XInput.h"
#include "widgets/edit/PopupEditors.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/edit/ParamTree.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/edit/ExToolBtn.h"
#include "app/RunPages.h"

using namespace platform;
using namespace xinput;

namespace {

class KeyboardTest : public XAppTest {
protected:
    void SetUp() override
    {
        XAppTest::SetUp();
        if (HasFatalFailure()) return;
        AwaitMainActive();
    }

    // The Wigley example (21 frames) open, with the inspector on its Hull page.
    void OpenWigleyOnTheHullPage()
    {
        ASSERT_TRUE(main->OpenHull(std::string(KORVELO_SOURCE_DIR) + "/examples/wigley.hll"));
        main->ModelInspector->SetActivePageIndex(0);
        main->ModelInspectorChange(main->ModelInspector);
        ASSERT_TRUE(Until([&] { return main->Active(); }));
        ASSERT_EQ(main->Model().Hull().Appendages().at(0).Frames().size(), 21u);
        boxes.clear();
    }

    // A click on the Add Frame tool button; the first appendage has one frame more.
    void ClickAddFrame()
    {
        const core::Appendage& a = main->Model().Hull().Appendages().at(0);
        const std::size_t count = a.Frames().size();
        TControl* button = main->ToolButton10;
        ASSERT_TRUE(Click(button->ClientToScreen(Point(button->Width() / 2, button->Height() / 2))));
        ASSERT_TRUE(Until([&] { return a.Frames().size() == count + 1; }));
    }

    // The tree node that lists the first appendage's frames.
    TTreeNode* FramesNode() { return main->HullTreeView->Items()->Item(0)->Item(1)->Item(0)->Item(1); }

    // Frame j's Y typed in the tree: its picture clicked, Right, Return, Ctrl+A, the Y and
    // Return.
    void TypeFrameY(int j, const std::string& y)
    {
        edit::TParamTree* tree = main->HullTreeView;
        TTreeNode* node = FramesNode()->Item(j);
        node->MakeVisible();
        ASSERT_TRUE(Until([&] { return tree->NodeTextRect(node).Bottom <= tree->ClientHeight(); }));
        const TRect text = tree->NodeTextRect(node);
        ASSERT_TRUE(Click(tree->ClientToScreen(Point(text.Left + 4, (text.Top + text.Bottom) / 2))));
        ASSERT_TRUE(Until([&] { return tree->Selected() == node; }));
        ASSERT_TRUE(Keys({"Right"}));
        ASSERT_TRUE(Until([&] { return tree->FocusIndex() == 1; }));
        ASSERT_TRUE(Keys({"Return"}));
        ASSERT_TRUE(Until([&] { return tree->PopupEdit()->Visible(); }));
        ASSERT_TRUE(Keys({"ctrl+a"}));
        ASSERT_TRUE(Type(y));
        ASSERT_TRUE(Keys({"Return"}));
        ASSERT_TRUE(Until([&] { return !tree->PopupEdit()->Visible(); }));
    }
};

}  // namespace

// A click on the hull's name, Ctrl+A, "Barge1", Return: the name changes, and the Ctrl+A
// goes to the editor, not to the menu short-cut of the main window.
TEST_P(KeyboardTest, TheHullNameIsTypedIntoItsPopupEditor)
{
    main->ModelInspector->SetActivePageIndex(0);
    main->ModelInspectorChange(main->ModelInspector);
    edit::TParamTree* tree = main->HullTreeView;
    TTreeNode* hull = tree->Items()->Item(0);
    tree->SetSelected(hull);
    tree->SetFocusIndex(0);
    TRect r;
    tree->GetParamRect("", r);
    ASSERT_TRUE(Click(tree->ClientToScreen(Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2))));
    ASSERT_TRUE(Until([&] { return tree->PopupEdit()->Visible(); }));
    const std::size_t appendages = main->Model().Hull().Appendages().size();
    ASSERT_TRUE(Keys({"ctrl+a"}));
    ASSERT_TRUE(Type("Barge1"));
    ASSERT_TRUE(Keys({"Return"}));
    EXPECT_TRUE(Until([&] { return main->Model().Hull().name == "Barge1"; }));
    EXPECT_EQ(main->Model().Hull().name, "Barge1");
    EXPECT_FALSE(tree->PopupEdit()->Visible());
    EXPECT_FALSE(app::ArrayDialog && app::ArrayDialog->Visible());
    EXPECT_EQ(main->Model().Hull().Appendages().size(), appendages);
    // The main window has the keyboard back.
    EXPECT_TRUE(Until([&] { return main->Active(); }));
}

// Add Frame on the Wigley example appends "New Section" at Y 0 after the last frame, out
// of order; a click on its Y in the tree, the Y typed and Return put it in its place.
TEST_P(KeyboardTest, AddFrameAndATypedYPutTheNewFrameInPlace)
{
    ASSERT_NO_FATAL_FAILURE(OpenWigleyOnTheHullPage());
    const core::Appendage& a = main->Model().Hull().Appendages().at(0);
    const int count = int(a.Frames().size());
    ASSERT_NO_FATAL_FAILURE(ClickAddFrame());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(a.Frames().back().name, "New Section");
    EXPECT_EQ(a.Frames().back().GetY(), 0);
    EXPECT_FALSE(a.FramesAscend());

    edit::TParamTree* tree = main->HullTreeView;
    TTreeNode* frames = FramesNode();
    ASSERT_EQ(frames->Count(), count + 1);
    TTreeNode* node = frames->Item(count);
    node->MakeVisible();
    ASSERT_TRUE(Until([&] { return tree->NodeTextRect(node).Bottom <= tree->ClientHeight(); }));
    // In the window's first layout the tree is narrower than the frame's text and its Y
    // is out of sight: the user clicks the frame's picture, moves to the Y with the Right
    // key and opens its editor with Return.
    const TRect text = tree->NodeTextRect(node);
    edit::TParamHit hit;
    const TPoint picture = Point(text.Left + 4, (text.Top + text.Bottom) / 2);
    ASSERT_FALSE(tree->IsParam(picture, node, false, hit)) << hit.Href;
    ASSERT_TRUE(Click(tree->ClientToScreen(picture)));
    ASSERT_TRUE(Until([&] { return tree->Selected() == node; }));
    EXPECT_FALSE(tree->PopupEdit()->Visible());
    EXPECT_EQ(int(main->Model().FrameIndex().value), count);
    ASSERT_TRUE(Keys({"Right"}));
    ASSERT_TRUE(Until([&] { return tree->FocusIndex() == 1; }));
    ASSERT_TRUE(Keys({"Return"}));
    ASSERT_TRUE(Until([&] { return tree->PopupEdit()->Visible(); }));
    ASSERT_TRUE(Keys({"ctrl+a"}));
    ASSERT_TRUE(Type("5"));
    ASSERT_TRUE(Keys({"Return"}));
    // Between the frames at Y 4 and 6.
    EXPECT_TRUE(Until([&] { return a.Frames()[3].name == "New Section"; }));
    EXPECT_EQ(a.Frames()[3].GetY(), 5);
    EXPECT_TRUE(a.FramesAscend());
    EXPECT_EQ(int(a.Frames().size()), count + 1);
    EXPECT_EQ(Shown(frames->Item(3)), " New Section @ 5.000 m");
    EXPECT_EQ(Shown(frames->Item(count)), " Frame 20 @ 40.000 m");
    EXPECT_TRUE(boxes.empty());
}

// Add Frame twice leaves two frames at Y 0 after the last; each takes the Y typed for it,
// the last one first, and a Y another frame holds is refused with the reason.
TEST_P(KeyboardTest, FramesAddedInARowEachTakeTheirTypedY)
{
    ASSERT_NO_FATAL_FAILURE(OpenWigleyOnTheHullPage());
    const core::Appendage& a = main->Model().Hull().Appendages().at(0);
    const int count = int(a.Frames().size());
    // The tool button, then the tree's menu command (two clicks in a row on the button
    // would be one double click).
    ASSERT_NO_FATAL_FAILURE(ClickAddFrame());
    main->AddFrame1->Click();
    ASSERT_EQ(int(a.Frames().size()), count + 2);
    TTreeNode* frames = FramesNode();
    ASSERT_EQ(frames->Count(), count + 2);
    auto typeY = [&](int j, const std::string& y) { TypeFrameY(j, y); };
    typeY(count + 1, "5");
    // Between the frames at Y 4 and 6; the first one added is still last, at Y 0.
    EXPECT_TRUE(Until([&] { return a.Frames()[3].GetY() == 5; }));
    EXPECT_EQ(a.Frames()[3].name, "New Section");
    EXPECT_EQ(a.Frames().back().GetY(), 0);
    EXPECT_EQ(Shown(frames->Item(3)), " New Section @ 5.000 m");
    EXPECT_TRUE(boxes.empty());
    // A Y held by another frame is refused, and the user is told why.
    typeY(count + 1, "6");
    ASSERT_TRUE(Until([&] { return !boxes.empty(); }));
    EXPECT_EQ(boxes[0], "A frame of this appendage already lies at Y = 6.000 m.");
    EXPECT_EQ(a.Frames().back().GetY(), 0);
    EXPECT_EQ(Shown(frames->Item(count + 1)), " New Section @ 0.000 m");
    typeY(count + 1, "7");
    EXPECT_TRUE(Until([&] { return a.Frames()[5].GetY() == 7; }));
    EXPECT_EQ(a.Frames()[5].name, "New Section");
    EXPECT_TRUE(a.FramesAscend());
    EXPECT_EQ(int(a.Frames().size()), count + 2);
    EXPECT_EQ(Shown(frames->Item(count + 1)), " Frame 20 @ 40.000 m");
    EXPECT_EQ(boxes.size(), 1u);
}

// Add Frame on the Wigley example makes a frame of the one offset (0, 0); given Y 21 in the
// tree it pinches the hull between the frames at Y 20 and 22. The hydrostatics run's volume
// at 1 m, from the Run button, is lower than without it, never higher.
TEST_P(KeyboardTest, AFrameAddedInsideTheWigleyTakesVolumeAway)
{
    ASSERT_NO_FATAL_FAILURE(OpenWigleyOnTheHullPage());
    app::TRunPages* r = main->Runs.get();
    auto volumeAtOneMetre = [&] {
        main->ViewControl->SetActivePage(main->CalculationsSheet);
        main->ExPageControl2->SetActivePage(main->HydroSheet);
        r->StartDraftEdit->SetText("1");
        r->EndDraftEdit->SetText("1");
        r->DraftStepEdit->SetText("1");
        edit::TExToolButton* run = r->RunHydrosButton;
        EXPECT_TRUE(Until([&] { return run->Enabled() && r->StartDraftEdit->CanFocus(); }));
        main->ProgressLabel->SetCaption("");
        EXPECT_TRUE(Click(run->ClientToScreen(Point(run->Width() / 2, run->Height() / 2))));
        EXPECT_TRUE(Until([&] { return main->ProgressLabel->Caption() == "Progress: Completed hydrostatic analysis run."; }, 60))
            << main->ProgressLabel->Caption();
        grid::TExStringGrid* g = r->HydroGrid;
        for (int row = 0; row + 2 < g->RowCount(); ++row)
            if (g->Cells(0, row) == "<B>Draught" && g->Cells(1, row) == "<B>Volume" && g->Cells(0, row + 2) == "1.000")
                return std::stod(g->Cells(1, row + 2));
        ADD_FAILURE() << "no volume at 1 m";
        return 0.0;
    };
    const double without = volumeAtOneMetre();
    EXPECT_NEAR(without, 36.71, 0.005);

    main->ViewControl->SetActivePage(main->ModelViewSheet);
    const core::Appendage& a = main->Model().Hull().Appendages().at(0);
    const int count = int(a.Frames().size());
    ASSERT_NO_FATAL_FAILURE(ClickAddFrame());
    ASSERT_NO_FATAL_FAILURE(TypeFrameY(count, "21"));
    ASSERT_TRUE(Until([&] { return a.FramesAscend() && a.Frames()[11].GetY() == 21; }));
    ASSERT_EQ(a.Frames()[11].GetOffsetCount(), 1u);
    const double with = volumeAtOneMetre();
    EXPECT_LT(with, without - 0.1);
    EXPECT_TRUE(boxes.empty());
}

// Every dialog of the program takes the keys once it shows: its focused control is one of
// its own, and Tab sent through the server moves the focus on inside it.
TEST_P(KeyboardTest, EveryDialogTakesTheKeysWhenItShows)
{
    struct Case {
        const char* name;
        TMenuItem* item;
        std::function<TCustomForm*()> form;
        bool tab;  // Tab moves the focus (not a control that takes Tab itself)
    } cases[] = {
        {"transform", main->Transform1, [] { return app::TransformDialog; }, true},
        {"array", main->ElementArray1, [] { return app::ArrayDialog; }, true},
        {"split", main->Split1, [] { return app::SplitDialog; }, true},
        {"preferences", main->Preferences1, [] { return app::PrefForm; }, true},
        {"about", main->About2, [] { return app::AboutForm; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.item->Click();
        TCustomForm* f = c.form();
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(Until([&] { return TakesKeys(f); }));
        if (c.tab) {
            TWinControl* first = FindFocusedControl();
            ASSERT_TRUE(Keys({"Tab"}));
            EXPECT_TRUE(Until([&] { return FindFocusedControl() != first; }));
            EXPECT_TRUE(TakesKeys(f));
        }
        f->Close();
        ASSERT_TRUE(Until([&] { return !f->Visible(); }));
        ActivateWindowOf(main);
        ASSERT_TRUE(Until([&] { return main->Active(); }));
    }
    // The modal log window has the keys too (Esc is sent to it; the test closes it at last).
    bool took = false;
    TTimer check(nullptr);
    check.SetInterval(200);
    check.SetOnTimer([&](TObject*) {
        if (!app::LogForm || !app::LogForm->Visible()) return;
        took = took || TakesKeys(app::LogForm);
        if (took) {
            check.SetEnabled(false);
            Spawn({"xdotool", "key", "Escape"});
        }
    });
    TTimer stop(nullptr);
    stop.SetInterval(8000);
    stop.SetOnTimer([&](TObject*) {
        if (app::LogForm) app::LogForm->Close();
    });
    main->ShowLogFile1->Click();
    EXPECT_TRUE(took);
}

// The offsets table with the keyboard while File > Open reads a hull of fewer points: it
// shows what a fresh window shows of that hull, with no row of the frame before.
TEST_P(KeyboardTest, TheFocusedOffsetsTableShowsOnlyTheOpenedHullsRows)
{
    const std::string wigley = std::string(KORVELO_SOURCE_DIR) + "/examples/wigley.hll";
    const std::string barge = std::string(KORVELO_SOURCE_DIR) + "/examples/box-barge.hll";
    app::TOffsetGrid* grid = main->OffsetGrid;
    // The box barge on the Offsets page with the table's keyboard, its first row current.
    auto grab = [&] {
        EXPECT_TRUE(Until([&] { return main->Active() && grid->Focused() && grid->Showing(); }));
        // The pointer away from the table, which a hover would paint.
        EXPECT_TRUE(MoveTo(main->ClientToScreen(Point(main->ClientWidth() - 5, 5))));
        platform::Application->ProcessMessages();
        // What the server shows where the table is: a part the table left unpainted shows there.
        const std::unique_ptr<TBitmap> screen = GrabScreen();
        const TPoint at = grid->ClientToScreen(Point(0, 0));
        std::vector<TColor> pixels;
        for (int y = 0; y < grid->ClientHeight(); ++y)
            for (int x = 0; x < grid->ClientWidth(); ++x) pixels.push_back(screen->Canvas()->Pixel(at.X + x, at.Y + y));
        return pixels;
    };
    auto showOffsets = [&] {
        main->ModelInspector->SetActivePageIndex(2);
        main->ModelInspectorChange(main->ModelInspector);
        ASSERT_TRUE(Until([&] { return grid->Showing(); }));
    };
    // What a fresh window shows: the barge opened, then the table given the keyboard.
    ASSERT_TRUE(main->OpenHull(barge));
    showOffsets();
    grid->SetFocus();
    const std::vector<TColor> fresh = grab();
    ASSERT_EQ(grid->RowCount(), 5);

    ASSERT_TRUE(main->OpenHull(wigley));
    ASSERT_EQ(grid->RowCount(), 24);
    // A cell of a row that the barge lacks clicked: the table has the keyboard.
    const int row = 10;
    ASSERT_TRUE(Until([&] { return grid->CellRect(1, row).Bottom <= grid->ClientHeight(); }));
    const TRect cell = grid->CellRect(1, row);
    ASSERT_TRUE(Click(grid->ClientToScreen(Point((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2))));
    ASSERT_TRUE(Until([&] { return grid->Focused() && grid->Row() == row; }));
    // The real file dialog, which takes the keyboard and gives it back.
    platform::SetDialogHook({});
    const pid_t user = UserAt("Open", "xdotool type --delay 20 '" + barge + "'; xdotool key Return");
    ASSERT_TRUE(Keys({"ctrl+o"}));  // its loop runs until the dialog closes
    ASSERT_TRUE(Pump([] { return true; }, user, 30));
    ASSERT_TRUE(Until([&] { return main->Model().Hull().name != "Wigley Hull"; }));
    ASSERT_EQ(grid->RowCount(), 5);
    const std::vector<TColor> opened = grab();
    ASSERT_EQ(opened.size(), fresh.size());
    long differ = 0;
    for (std::size_t k = 0; k < fresh.size(); ++k) differ += opened[k] != fresh[k];
    EXPECT_EQ(differ, 0);
    if (const char* dir = std::getenv("KORVELO_SNAPSHOTS")) GrabScreen()->SaveToFile(std::string(dir) + "/offsets-opened.bmp");
}

INSTANTIATE_TEST_SUITE_P(X, KeyboardTest, ::testing::Bool(), WithOrWithout);
