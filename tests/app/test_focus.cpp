// Clicks and focus around windows that close: the first click after a file dialog, a
// message box or a menu item chosen with the keys acts, and the keys come back to the
// window that had them; commands picked from menus and lists redraw what they change once.
// Real clicks and keys through the X server (xdotool), with and
// without a window manager.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "XAppFixture.h"
#include "base/ScopeGuard.h"
#include "app/PrefForm.h"
#include "app/ArrayDialog.h"
#include "app/HullTreeText.h"
#include "app/ListLines.h"
#include "app/OffsetsTable.h"
#include "app/RunPages.h"
#include "app/SplitDialog.h"
#include "app/TransformDialog.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "widgets/edit/ExToolBtn.h"
#include "platform/controls/Menus.h"
#include "platform/forms/WindowActivation.h"
#include "platform/graphics/GDI.h"
#include "support/Generators.h"
#include "support/XInput.h"
#include "widgets/flat/FlatCheckListBox.h"
#include "widgets/edit/ExCombo.h"
#include "widgets/edit/ExEdBtn.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/edit/MoneyEdit.h"
#include "widgets/edit/ParamTree.h"
#include "widgets/frame/ExMenus.h"
#include "widgets/edit/PopupEditors.h"
#include "widgets/grid/ExGrid.h"

using namespace platform;
using namespace xinput;

namespace {

class FocusTest : public XAppTest {
protected:
    void SetUp() override
    {
        XAppTest::SetUp();
        if (HasFatalFailure()) return;
        main->ModelInspector->SetActivePageIndex(0);
        main->ModelInspectorChange(main->ModelInspector);
        AwaitMainActive();
    }
    // The middle of the hull's name in the tree, on the screen.
    TPoint NamePoint()
    {
        edit::TParamTree* tree = main->HullTreeView;
        tree->SetSelected(tree->Items()->Item(0));
        tree->SetFocusIndex(0);
        TRect r;
        tree->GetParamRect("", r);
        return tree->ClientToScreen(Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    }
    // One click on the name opens its editor; Esc closes it again.
    void OneClickOpensTheNameEditor()
    {
        const TPoint at = NamePoint();
        ASSERT_TRUE(Click(at));
        edit::TPopupEdit* ed = main->HullTreeView->PopupEdit();
        EXPECT_TRUE(Until([&] { return ed->Visible() && ed->Focused(); })) << "the first click was lost";
        if (!ed->Visible()) return;
        ASSERT_TRUE(Keys({"Escape"}));
        EXPECT_TRUE(Until([&] { return !ed->Visible(); }));
    }
};

}  // namespace

// Each way a window of the program closes leaves the main window taking the very next click.
TEST_P(FocusTest, TheFirstClickAfterAWindowClosesActs)
{
    const std::string hull = std::string(KORVELO_SOURCE_DIR) + "/examples/wigley.hll";
    edit::TExToolButton* run = main->Runs->RunCrossCurvesButton;
    // One click on Run reaches it (the run itself is not started).
    auto oneClickRuns = [&] {
        int clicks = 0;
        const TNotifyEvent saved = run->OnClick;
        run->OnClick = [&](TObject*) { ++clicks; };
        ASSERT_TRUE(Click(run->ClientToScreen(Point(run->Width() / 2, run->Height() / 2))));
        EXPECT_TRUE(Until([&] { return clicks == 1; })) << "the first click on Run was lost";
        run->OnClick = saved;
    };
    struct Case {
        const char* name;
        std::function<void()> run;
        std::function<void()> probe;
    } cases[] = {
        {"file dialog, a typed name and Return",
         [&] {
             SetDialogHook({});  // the real dialog
             edit::TParamTree* tree = main->HullTreeView;
             tree->SetFocus();
             ASSERT_TRUE(Until([&] { return tree->Focused(); }));
             // The keys reach the dialog in the order sent: Return comes after the whole name.
             const pid_t user = UserAt("Open", "xdotool type --delay 20 '" + hull + "'; xdotool key Return");
             ASSERT_TRUE(Keys({"ctrl+o"}));  // its loop runs until the dialog closes
             ASSERT_TRUE(Pump([] { return true; }, user, 30));
             EXPECT_TRUE(Until([&] { return main->Model().Hull().name == "Wigley Hull" && !main->Modified(); }));
             EXPECT_EQ(main->Model().Hull().GetAppendageCount(), 1u);
             EXPECT_NE(tree->Items()->Item(0)->Text().find("Wigley Hull"), std::string::npos)
                 << tree->Items()->Item(0)->Text();
             ASSERT_NE(app::PrefForm, nullptr);
             EXPECT_EQ(app::PrefForm->RecentFiles.Item(0), hull);
             EXPECT_TRUE(Until([&] { return main->Active() && tree->Focused(); }));
         },
         [&] { OneClickOpensTheNameEditor(); }},
        {"message box closed with Return",
         [&] {
             SetMessageBoxHook({});  // the real box
             main->ViewControl->SetActivePage(main->CalculationsSheet);
             main->ExPageControl2->SetActivePage(main->CrossCurvesSheet);
             edit::TExEditBtn* angle = main->Runs->OtherAngleEdit;
             ASSERT_TRUE(Until([&] { return angle->CanFocus(); }));
             angle->SetFocus();
             angle->SetText("");
             ASSERT_TRUE(Type("5"));
             const std::size_t angles = main->AdditionalAngles.size();
             // Add: its message box's loop runs until the box closes.
             const TControl* add = angle->ButtonHolder()->Button();
             bool stuck = false;
             const pid_t user = AnsweredByUser("Korvelo", "xdotool key Return", stuck, [&] {
                 ASSERT_TRUE(Click(add->ClientToScreen(Point(add->Width() / 2, add->Height() / 2))));
             });
             ASSERT_TRUE(Pump([] { return true; }, user, 30));
             EXPECT_FALSE(stuck) << "the user's Return left the message box open";
             EXPECT_EQ(main->AdditionalAngles.size(), angles + 1);
         },
         oneClickRuns},
        {"menu item chosen with the keys",
         [&] {
             ASSERT_TRUE(Keys({"F10"}));
             ASSERT_TRUE(Until([&] { return MenuActive(); }));
             ASSERT_TRUE(Keys({"Down"}));
             // Opened from the keys, the menu has its first item selected.
             ASSERT_TRUE(Until([&] { return MenuWindowOf(main->File1) != nullptr; }));
             ASSERT_TRUE(Until([&] { return SelectedMenuItem(MenuWindowOf(main->File1)) == main->New1; }));
             (void)Model().SetHullName("Before");
             MarkSaved();
             ASSERT_TRUE(Keys({"Return"}));
             EXPECT_TRUE(Until([&] { return !MenuActive() && main->Model().Hull().name != "Before"; }));
         },
         [&] { OneClickOpensTheNameEditor(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
        main->ModelInspector->SetActivePageIndex(0);
        main->ModelInspectorChange(main->ModelInspector);
        c.probe();
    }
}

// One click on a window that is not the active one acts: the Transform window's Close
// button closes it while the main window has the keyboard.
TEST_P(FocusTest, OneClickOnAnInactiveWindowActs)
{
    main->Transform1->Click();
    app::TTransformDialog* transform = app::TransformDialog;
    ASSERT_NE(transform, nullptr);
    ASSERT_TRUE(Until([&] { return transform->Visible() && transform->Active(); }));
    // The user goes back to the main window with a click on its hull tree.
    ASSERT_TRUE(Click(main->HullTreeView->ClientToScreen(Point(150, 150))));
    ASSERT_TRUE(Until([&] { return main->Active() && !transform->Active(); }));
    TButton* close = transform->CloseBtn;
    ASSERT_TRUE(Click(close->ClientToScreen(Point(close->Width() / 2, close->Height() / 2))));
    EXPECT_TRUE(Until([&] { return !transform->Visible(); })) << "the first click on Close was lost";
}

// A modal window that ends gives the keyboard back to the window and the control that had it.
TEST_P(FocusTest, TheKeysComeBackToTheOwnerAfterAModalWindow)
{
    edit::TExEditBtn* angle = main->Runs->OtherAngleEdit;
    main->ViewControl->SetActivePage(main->CalculationsSheet);
    main->ExPageControl2->SetActivePage(main->CrossCurvesSheet);
    ASSERT_TRUE(Until([&] { return angle->CanFocus(); }));
    angle->SetFocus();
    ASSERT_TRUE(Until([&] { return angle->Focused() && main->Active(); }));
    TForm* dialog = Construct<TForm>(Application);
    dialog->SetCaption("modal");
    dialog->SetBounds(600, 500, 200, 100);
    auto* ok = new TButton(dialog);
    ok->SetParent(dialog);
    ok->SetCaption("OK");
    ok->SetDefault(true);
    ok->ModalResult = mrOk;
    ok->SetBounds(10, 10, 80, 26);
    const pid_t user = UserAt("modal", "xdotool key Return");
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    ASSERT_TRUE(Pump([] { return true; }, user, 30));
    dialog->Free();
    // The server's keyboard is the main window's and the edit has the focus again: typed
    // keys reach it wherever the pointer is.
    EXPECT_TRUE(Until([&] { return main->Active() && angle->Focused(); }));
    ASSERT_TRUE(MoveTo(Point(2, 2)));
    angle->SetText("");
    ASSERT_TRUE(Type("7"));
    EXPECT_TRUE(Until([&] { return angle->GetFloat() == 7; })) << angle->Text();
}

// The Transform window, closed by its Close button while it has the keyboard, leaves the
// keyboard to the main window; its calculator, closed by a key, to the field that opened it.
TEST_P(FocusTest, AClosingWindowLeavesTheKeyboardToItsOwner)
{
    main->SetCaption("korvelo-main");
    auto keyboardOn = [](const std::string& caption) {
        return Until([&] {
            const std::string id = WindowIdOf(caption);
            return !id.empty() && OtherProgram::FocusWindow() == id;
        });
    };
    app::TTransformDialog* transform = app::TransformDialog;
    ASSERT_NE(transform, nullptr);
    main->Transform1->Click();
    ASSERT_TRUE(Until([&] { return transform->Visible() && transform->Active(); }));
    edit::TMoneyEdit* x = transform->XEdit;
    x->SetFocus();
    ASSERT_TRUE(Until([&] { return x->Focused(); }));
    for (const char* key : {"Return", "Escape"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(Keys({"F4"}));
        ASSERT_TRUE(Until([&] { return x->Calculator().Showing() && x->Calculator().Form()->Active(); }));
        ASSERT_TRUE(Keys({key}));
        EXPECT_TRUE(Until([&] { return !x->Calculator().Showing(); }));
        EXPECT_TRUE(Until([&] { return transform->Active() && x->Focused(); }));
    }
    TButton* close = transform->CloseBtn;
    ASSERT_TRUE(Click(close->ClientToScreen(Point(close->Width() / 2, close->Height() / 2))));
    EXPECT_TRUE(Until([&] { return !transform->Visible(); }));
    EXPECT_TRUE(Until([&] { return main->Active(); }));
    EXPECT_TRUE(keyboardOn("korvelo-main"));
}

// A menu opened with Alt+F closes when another program takes the keyboard; the one click
// that comes back on Cross Curves' Add activates the main window and adds the angle once,
// and after its message box the keyboard is on the field that had it.
TEST_P(FocusTest, OneClickAfterAKeyOpenedMenuWasLeftActsOnce)
{
    main->SetCaption("korvelo-main");
    // A window manager gives the other program the keyboard as it appears; the user clicks
    // the field to come back.
    OtherProgram program;
    main->ViewControl->SetActivePage(main->CalculationsSheet);
    main->ExPageControl2->SetActivePage(main->CrossCurvesSheet);
    edit::TExEditBtn* angle = main->Runs->OtherAngleEdit;
    ASSERT_TRUE(Until([&] { return angle->CanFocus(); }));
    ASSERT_TRUE(Click(angle->ClientToScreen(Point(10, angle->Height() / 2))));
    ASSERT_TRUE(Until([&] {
        return angle->Focused() && main->Active() && OtherProgram::FocusWindow() == WindowIdOf("korvelo-main");
    }));
    main->AdditionalAngles.clear();
    ASSERT_TRUE(Keys({"alt+f"}));
    ASSERT_TRUE(Until([&] { return MenuWindowOf(main->File1) != nullptr; }));
    ASSERT_TRUE(program.TakeKeyboard(GetParam()));
    EXPECT_TRUE(Until([&] { return !MenuActive() && MenuWindowOf(main->File1) == nullptr; })) << "the menu stayed";
    EXPECT_TRUE(Until([&] { return !main->Active(); }));
    SetMessageBoxHook({});  // the real box, closed by the user's Return
    const TControl* add = angle->ButtonHolder()->Button();
    bool stuck = false;
    const pid_t user = AnsweredByUser("Korvelo", "xdotool key Return", stuck, [&] {
        ASSERT_TRUE(Click(add->ClientToScreen(Point(add->Width() / 2, add->Height() / 2))));
    });
    ASSERT_TRUE(Pump([] { return true; }, user, 30)) << "no message box";
    EXPECT_FALSE(stuck) << "the user's Return left the message box open";
    EXPECT_EQ(main->AdditionalAngles, std::vector<double>{0.0}) << "the click did not add the angle once";
    EXPECT_TRUE(Until([&] { return main->Active() && angle->Focused(); }));
    EXPECT_TRUE(Until([&] { return OtherProgram::FocusWindow() == WindowIdOf("korvelo-main"); }))
        << OtherProgram::FocusWindow();
}

// Shift+F10 on the hull tree opens its pop-up menu, where Add Appendage is reached from the
// keys and runs.
TEST_P(FocusTest, ShiftF10ReachesAddAppendageInTheTree)
{
    edit::TParamTree* tree = main->HullTreeView;
    ASSERT_TRUE(Click(tree->ClientToScreen(Point(150, 150))));
    ASSERT_TRUE(Until([&] { return tree->Focused(); }));
    const std::size_t before = main->Model().Hull().GetAppendageCount();
    ASSERT_TRUE(Keys({"shift+F10"}));
    ASSERT_TRUE(Until([&] { return MenuWindowOf(main->HullTreePopup->Items()) != nullptr; }));
    ASSERT_TRUE(Keys({"Down", "Down", "Down", "Down"}));
    ASSERT_TRUE(Until([&] {
        return SelectedMenuItem(MenuWindowOf(main->HullTreePopup->Items())) == main->AddAppendage1;
    }));
    ASSERT_TRUE(Keys({"Return"}));
    EXPECT_TRUE(Until([&] { return main->Model().Hull().GetAppendageCount() == before + 1; }));
}

// Expand All picked from the tree's pop-up menu with the keys (Shift+F10, Down to it,
// Return) on a hull of many one-frame appendages shows every node, laid out as once as the
// item's click lays it out.
TEST_P(FocusTest, ExpandAllPickedWithTheKeysShowsEveryNodeLaidOutOnce)
{
    constexpr int kAppendages = 4000;
    auto load = [&] {
        LoadHull([](core::Hullform& h) {
            core::Appendage& first = hulls::NewHull(h, "Many", "A0");
            for (int i = 0; i < kAppendages; ++i) {
                if (i > 0) h.AddAppendage("A" + std::to_string(i));
                core::Appendage& a = i == 0 ? first : modeltest::Appendages(h).back();
                modeltest::SetFrames(a, {});
                core::Section s = hulls::NewFrame(0, 1);
                for (auto [x, z] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}}) s.AddOffset(x, z);
                a.InsertSection(s);
            }
        });
    };
    edit::TParamTree* tree = main->HullTreeView;
    using Work = TTreeView::TLayoutWork;
    auto since = [&](const Work& before) {
        const Work& now = tree->LayoutWork();
        return Work{now.layouts - before.layouts, now.rowsListed - before.rowsListed,
                    now.rowsMeasured - before.rowsMeasured, now.textsMeasured - before.textsMeasured};
    };
    auto everyNodeShown = [&] {
        const int rows = 1 + 13 + 1 + kAppendages * (1 + 1 + 8 + 1 + 1);
        if (tree->Items()->Count() != rows) return false;
        for (TTreeNode* n = tree->Items()->GetFirstNode(); n; n = n->GetNext())
            if (n->HasChildren() && !n->Expanded()) return false;
        return true;
    };
    // The item's click, as the mouse picks it.
    load();
    Work before = tree->LayoutWork();
    main->ExpandAll1->Click();
    const Work clicked = since(before);
    ASSERT_TRUE(everyNodeShown());

    load();
    ASSERT_FALSE(everyNodeShown());
    tree->SetFocus();
    ASSERT_TRUE(Until([&] { return main->Active() && tree->Focused(); }));
    ASSERT_TRUE(Keys({"shift+F10"}));
    ASSERT_TRUE(Until([&] { return MenuWindowOf(main->HullTreePopup->Items()) != nullptr; }));
    ASSERT_TRUE(Until([&] { return SelectedMenuItem(MenuWindowOf(main->HullTreePopup->Items())) == main->AllowEditing1; }));
    for (TMenuItem* next : {main->WordWrap1, main->ExpandAll1}) {
        SCOPED_TRACE(next->Caption());
        ASSERT_TRUE(Keys({"Down"}));
        ASSERT_TRUE(Until([&] { return SelectedMenuItem(MenuWindowOf(main->HullTreePopup->Items())) == next; }));
    }
    before = tree->LayoutWork();
    ASSERT_TRUE(Keys({"Return"}));
    ASSERT_TRUE(Until([&] { return !MenuActive() && everyNodeShown(); }));
    const Work picked = since(before);
    EXPECT_EQ(picked.layouts, clicked.layouts);
    EXPECT_LE(picked.layouts, 2u);
    EXPECT_EQ(picked.rowsListed, clicked.rowsListed);
    EXPECT_EQ(picked.rowsMeasured, clicked.rowsMeasured);
    EXPECT_EQ(picked.textsMeasured, clicked.textsMeasured);
    // A layout lists the rows once.
    EXPECT_LE(picked.rowsListed, 2u * std::size_t(tree->Items()->Count()));
}

// The pointer on a hull name of megabytes in the tree: the hover over its anchor lays out
// and draws what the row shows, the same characters for twice the name; a hint the tree
// shows there holds what a hint window can.
TEST_P(FocusTest, HoverOnAHugeNameInTheTreeCostsWhatTheRowShows)
{
    edit::TParamTree* tree = main->HullTreeView;
    auto hover = [&](std::size_t length) {
        std::string name = "Keel ";
        while (name.size() < length) name += "Chine W ";
        (void)Model().SetHullName(name);
        // A point on the name's anchor, found by the tree's own hit test.
        TTreeNode* row = tree->Items()->Item(0);
        const TRect text = tree->NodeTextRect(row);
        TPoint at{-1, -1};
        for (int x = text.Left; x < std::min(text.Right, tree->ClientWidth()) && at.X < 0; x += 2) {
            edit::TParamHit hit;
            if (tree->IsParam(Point(x, (text.Top + text.Bottom) / 2), row, false, hit) && hit.Href == "hull name")
                at = tree->ClientToScreen(Point(x + 4, (text.Top + text.Bottom) / 2));
        }
        EXPECT_GE(at.X, 0);
        // First onto the next row's text, which holds no parameter: the pointer moves inside
        // the tree from there.
        const TRect info = tree->NodeTextRect(row->Item(0));
        EXPECT_TRUE(MoveTo(tree->ClientToScreen(Point(info.Left + 4, (info.Top + info.Bottom) / 2))));
        EXPECT_TRUE(Until([&] { return tree->HoverHref().empty() && tree->HoverNode() == nullptr; }));
        const std::uint64_t before = TextCharactersHandled();
        EXPECT_TRUE(MoveTo(at));
        EXPECT_TRUE(Until([&] { return base::SameText(tree->HoverHref(), "hull name"); }));
        tree->Update();  // the hovered anchor drawn
        const std::uint64_t work = TextCharactersHandled() - before;
        if (THintWindow* hint = Application->HintWindow(); hint && hint->Shown()) {
            EXPECT_LE(hint->Caption().size(), kShownWindowText + 3);
        }
        return work;
    };
    const std::uint64_t small = hover(std::size_t{1} << 20), large = hover(std::size_t{2} << 20);
    EXPECT_GT(small, 0u);
    EXPECT_LE(large, small + small / 10);
    EXPECT_LT(large, 4 * edit::kRowTextScan);
}

// The Menu key on a frame node opens the tree's pop-up menu at that node with its first item
// selected, not at the pointer; five Downs reach Add Frame, and Return adds one frame.
TEST_P(FocusTest, TheMenuKeyOnAFrameNodeOpensTheTreeMenuThereAndAddsOneFrame)
{
    edit::TParamTree* tree = main->HullTreeView;
    TTreeNode* frames = tree->Items()->Item(0)->Item(1)->Item(0)->Item(1);
    frames->Expand(false);
    TTreeNode* node = frames->Item(1);
    tree->SetSelected(node);
    tree->SetFocus();
    ASSERT_TRUE(Until([&] { return main->Active() && tree->Focused() && int(main->Model().FrameIndex().value) == 1; }));
    auto frameCount = [&] { return main->Model().Hull().Appendages()[std::size_t(int(main->Model().AppendageIndex().value))].Frames().size(); };
    const std::size_t before = frameCount();
    ASSERT_TRUE(MoveTo(Point(2, 2)));
    const TRect text = node->DisplayRect(true);
    const TPoint tl = tree->ClientToScreen(Point(text.Left, text.Top));
    const TPoint br = tree->ClientToScreen(Point(text.Right, text.Bottom));

    ASSERT_TRUE(Keys({"Menu"}));
    TCustomControl* menu = nullptr;
    ASSERT_TRUE(Until([&] { return (menu = MenuWindowOf(main->HullTreePopup->Items())) != nullptr; }));
    EXPECT_TRUE(Until([&] { return SelectedMenuItem(menu) == main->AllowEditing1; }));
    const TPoint at = menu->ClientToScreen(Point(0, 0));
    EXPECT_GE(at.X, tl.X - 2);
    EXPECT_LE(at.X, br.X);
    EXPECT_GE(at.Y, tl.Y - 2);
    EXPECT_LE(at.Y, br.Y + (br.Y - tl.Y));
    // Down walks the items in order, over the separator.
    for (TMenuItem* next : {main->WordWrap1, main->ExpandAll1, main->CollapseAll1, main->AddAppendage1, main->AddFrame1}) {
        SCOPED_TRACE(next->Caption());
        ASSERT_TRUE(Keys({"Down"}));
        ASSERT_TRUE(Until([&] { return SelectedMenuItem(MenuWindowOf(main->HullTreePopup->Items())) == next; }));
    }
    ASSERT_TRUE(Keys({"Return"}));
    EXPECT_TRUE(Until([&] { return !MenuActive() && frameCount() == before + 1; })) << frameCount() - before;
    ASSERT_TRUE(SyncWithServer());
    Application->ProcessMessages();
    EXPECT_EQ(frameCount(), before + 1);
    EXPECT_EQ(main->Model().Hull().GetAppendageCount(), 1u);
}

// Two presses on the Transform window's Execute, however close together, run it twice.
TEST_P(FocusTest, TwoPressesOnExecuteMoveTheFrameTwice)
{
    main->Transform1->Click();
    app::TTransformDialog* d = app::TransformDialog;
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(Until([&] { return d->Visible() && d->Active(); }));
    d->SelectionRadioGroup->SetItemIndex(0);  // Frame
    d->OperationRadioGroup->SetItemIndex(1);  // Move
    d->XEdit->SetValue(0.1);
    d->YEdit->SetValue(0);
    d->ZEdit->SetValue(0);
    auto maxX = [&] {
        return main->Model().Hull().Appendages()[std::size_t(int(main->Model().AppendageIndex().value))].Frames()[std::size_t(int(main->Model().FrameIndex().value))].GetMaxX();
    };
    TButton* execute = d->ExecuteBtn;
    for (int delay : {80, 200}) {
        SCOPED_TRACE(delay);
        const double before = maxX();
        const TPoint at = execute->ClientToScreen(Point(execute->Width() / 2, execute->Height() / 2));
        ASSERT_TRUE(Click(at, {"--repeat", "2", "--delay", std::to_string(delay), "1"}));
        EXPECT_TRUE(Until([&] { return std::abs(maxX() - (before + 0.2)) < 1e-9; })) << maxX() - before;
    }
    EXPECT_TRUE(d->Active());
    EXPECT_TRUE(execute->Focused());
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0]);
    d->Close();
}

// The README's hydrostatics steps typed into the fields and Run clicked fill the table with
// one row per draught and give the commands back.
TEST_P(FocusTest, AHydrostaticsRunTypedIntoTheFieldsFillsTheTable)
{
    app::TRunPages* r = main->Runs.get();
    main->ViewControl->SetActivePage(main->CalculationsSheet);
    main->ExPageControl2->SetActivePage(main->HydroSheet);
    ASSERT_TRUE(Until([&] { return r->StartDraftEdit->CanFocus(); }));
    ASSERT_TRUE(Click(r->StartDraftEdit->ClientToScreen(Point(5, r->StartDraftEdit->Height() / 2))));
    ASSERT_TRUE(Until([&] { return r->StartDraftEdit->Focused(); }));
    ASSERT_TRUE(Keys({"ctrl+a"}));
    ASSERT_TRUE(Type("0.5"));
    ASSERT_TRUE(Keys({"Tab"}));
    ASSERT_TRUE(Until([&] { return r->EndDraftEdit->Focused(); }));
    ASSERT_TRUE(Type("1.5"));
    ASSERT_TRUE(Keys({"Tab"}));
    ASSERT_TRUE(Until([&] { return r->DraftStepEdit->Focused(); }));
    ASSERT_TRUE(Type("0.5"));
    ASSERT_TRUE(Until([&] { return r->DraftStepEdit->Text().rfind("0.5", 0) == 0; })) << r->DraftStepEdit->Text();
    edit::TExToolButton* run = r->RunHydrosButton;
    ASSERT_TRUE(Click(run->ClientToScreen(Point(run->Width() / 2, run->Height() / 2))));
    EXPECT_TRUE(Until([&] { return main->ProgressLabel->Caption() == "Progress: Completed hydrostatic analysis run."; }, 60))
        << main->ProgressLabel->Caption();
    grid::TExStringGrid* g = r->HydroGrid;
    int head = -1;
    for (int row = 0; row < g->RowCount(); ++row)
        if (g->Cells(0, row) == "<B>Draught") head = row;
    ASSERT_GE(head, 0);
    ASSERT_EQ(g->RowCount(), head + 2 + 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g->Cells(0, head + 2 + i), base::FormatFloat("0.000", 0.5 + 0.5 * i));
    EXPECT_TRUE(Until([&] { return run->Enabled() && !main->StopButton->Enabled(); }));
    EXPECT_TRUE(main->Active());
}

// Another program taking the keyboard from Start Draught and giving it back (Alt+Tab both
// ways under a window manager) is no focus move: no OnEnter, no OnExit, nothing selected,
// and typing goes on; Tab then leaves and formats once. Shift+Tab back into it is a focus
// move inside the program: one more OnEnter, and its whole value selected so that a typed
// digit replaces it.
TEST_P(FocusTest, ShiftTabBackIntoStartDraughtEntersOnceAndSelectsTheValue)
{
    app::TRunPages* r = main->Runs.get();
    main->ViewControl->SetActivePage(main->CalculationsSheet);
    main->ExPageControl2->SetActivePage(main->HydroSheet);
    edit::TExEdit* start = r->StartDraftEdit;
    ASSERT_TRUE(Until([&] { return start->CanFocus(); }));
    main->SetCaption("korvelo-main");
    OtherProgram program;
    auto keyboardOnMain = [&] {
        return Until([&] {
            return main->Active() && OtherProgram::FocusWindow() == WindowIdOf("korvelo-main");
        });
    };
    int enters = 0, exits = 0;
    const TNotifyEvent onEnter = start->OnEnter, onExit = start->OnExit;
    start->OnEnter = [&](TObject* s) {
        ++enters;
        if (onEnter) onEnter(s);
    };
    start->OnExit = [&](TObject* s) {
        ++exits;
        if (onExit) onExit(s);
    };
    const base::ScopeExit restore([&] {
        start->OnEnter = onEnter;
        start->OnExit = onExit;
    });
    ASSERT_TRUE(Click(start->ClientToScreen(Point(5, start->Height() / 2))));
    ASSERT_TRUE(Until([&] { return start->Focused(); }));
    ASSERT_TRUE(keyboardOnMain());
    ASSERT_TRUE(SyncWithServer());
    Application->ProcessMessages();
    EXPECT_EQ(enters, 1);
    ASSERT_TRUE(Keys({"ctrl+a"}));
    ASSERT_TRUE(Type("0.7"));
    ASSERT_TRUE(Until([&] { return start->Text() == "0.7"; })) << start->Text();
    // Away to the other program and back: Alt+Tab under a window manager; without one the
    // other program takes the keyboard and the user clicks the status bar.
    if (GetParam()) {
        ASSERT_TRUE(Keys({"alt+Tab"}));
    } else {
        ASSERT_TRUE(program.TakeKeyboard(false));
    }
    ASSERT_TRUE(Until([&] { return program.HasKeyboard() && !main->Active(); })) << OtherProgram::FocusWindow();
    EXPECT_EQ(exits, 0);
    if (GetParam()) {
        ASSERT_TRUE(Keys({"alt+Tab"}));
    } else {
        TControl* bar = main->StatusBar;
        ASSERT_TRUE(Click(bar->ClientToScreen(Point(bar->Width() / 2, bar->Height() / 2))));
    }
    ASSERT_TRUE(keyboardOnMain()) << OtherProgram::FocusWindow();
    ASSERT_TRUE(Until([&] { return start->Focused(); }));
    ASSERT_TRUE(SyncWithServer());
    Application->ProcessMessages();
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(start->SelLength(), 0) << "the value was selected again";
    EXPECT_EQ(start->Text(), "0.7") << "formatted";
    ASSERT_TRUE(Type("5"));
    EXPECT_TRUE(Until([&] { return start->Text() == "0.75"; })) << start->Text();
    ASSERT_TRUE(Keys({"Tab"}));
    ASSERT_TRUE(Until([&] { return r->EndDraftEdit->Focused(); }));
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(Until([&] { return start->Text() == "0.750 m"; })) << start->Text();

    ASSERT_TRUE(Keys({"shift+Tab"}));
    ASSERT_TRUE(Until([&] { return start->Focused(); }));
    ASSERT_TRUE(SyncWithServer());
    Application->ProcessMessages();
    EXPECT_EQ(enters, 2);
    EXPECT_EQ(exits, 1);
    // The value without its unit.
    EXPECT_EQ(start->SelStart(), 0);
    EXPECT_EQ(start->SelText(), "0.750") << start->Text();
    ASSERT_TRUE(Type("2"));
    EXPECT_TRUE(Until([&] { return start->Text() == "2 m"; })) << start->Text();
}

namespace {
using View = app::TMainForm::HullView;
constexpr View kViews[] = {View::Tree, View::FramesList, View::Offsets, View::Views2D, View::View3D, View::StatusBar};
std::map<View, unsigned> RedrawCounts(const app::TMainForm* main)
{
    std::map<View, unsigned> counts;
    for (View v : kViews) counts[v] = main->Redraws(v);
    return counts;
}
}  // namespace

// Each command of the tree's pop-up menu, picked with the mouse (a right click on the node,
// a click on the item) and with the keys (Shift+F10, Down to it, Return), on a hull of three
// appendages: every view redraws exactly once.
TEST_P(FocusTest, EachTreeMenuCommandPickedRedrawsEachViewOnce)
{
    edit::TParamTree* tree = main->HullTreeView;
    using Count = std::function<std::size_t()>;
    const Count appendages = [&] { return std::size_t(Hull().GetAppendageCount()); };
    const Count frames = [&] { return Hull().Appendages()[std::size_t(Model().AppendageIndex().value)].Frames().size(); };
    struct Case {
        TMenuItem* item;
        Count count;
        int by;  // the count's change
    };
    const Case cases[] = {
        {main->AddAppendage1, appendages, +1},
        {main->DeleteAppendage1, appendages, -1},
        {main->AddFrame1, frames, +1},
        {main->DeleteFrame1, frames, -1},
    };
    // The items in the order Down walks them from the first.
    TMenuItem* const walk[] = {main->WordWrap1, main->ExpandAll1, main->CollapseAll1, main->AddAppendage1,
                               main->AddFrame1, main->DeleteAppendage1, main->DeleteFrame1};
    for (const bool byKeys : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.item->Caption() + (byKeys ? " by the keys" : " by the mouse"));
            LoadHull([](core::Hullform& h) {
                hulls::MakeBoxBarge(h);
                const core::Appendage barge = h.Appendages()[0];
                h.AppendAppendage(barge);
                h.AppendAppendage(barge);
            });
            ASSERT_EQ(Hull().GetAppendageCount(), 3u);
            // Frame 1 of appendage 1 selected in the tree.
            TTreeNode* framesNode = tree->Items()->Item(0)->Item(1)->Item(1)->Item(1);
            framesNode->Expand(false);
            TTreeNode* node = framesNode->Item(1);
            tree->SetSelected(node);
            tree->SetFocus();
            ASSERT_TRUE(Until([&] {
                return main->Active() && tree->Focused() && Model().AppendageIndex().value == 1 &&
                       Model().FrameIndex().value == 1;
            }));
            const std::size_t count = c.count();
            TCustomControl* menu = nullptr;
            if (byKeys) {
                ASSERT_TRUE(Keys({"shift+F10"}));
                ASSERT_TRUE(Until([&] { return (menu = MenuWindowOf(main->HullTreePopup->Items())) != nullptr; }));
                for (TMenuItem* next : walk) {
                    if (SelectedMenuItem(menu) == c.item) break;
                    ASSERT_TRUE(Keys({"Down"}));
                    ASSERT_TRUE(Until([&] { return SelectedMenuItem(MenuWindowOf(main->HullTreePopup->Items())) == next; }));
                }
            } else {
                const TRect r = node->DisplayRect(true);
                const TPoint at = tree->ClientToScreen(Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
                ASSERT_TRUE(XdoSynced({"mousemove", std::to_string(at.X), std::to_string(at.Y), "click", "3"}));
                ASSERT_TRUE(Until([&] { return (menu = MenuWindowOf(main->HullTreePopup->Items())) != nullptr; }));
                ASSERT_FALSE(IsRectEmpty(GetMenuItemRect(c.item)));
            }
            ASSERT_EQ(tree->Selected(), node);
            ASSERT_EQ(c.count(), count);
            const std::map<View, unsigned> before = RedrawCounts(main);
            if (byKeys) {
                ASSERT_TRUE(Keys({"Return"}));
            } else {
                const TRect r = GetMenuItemRect(c.item);
                ASSERT_TRUE(Click(Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)));
            }
            ASSERT_TRUE(Until([&] { return !MenuActive() && c.count() == std::size_t(std::ptrdiff_t(count) + c.by); }));
            ASSERT_TRUE(SyncWithServer());
            Application->ProcessMessages();
            EXPECT_EQ(c.count(), std::size_t(std::ptrdiff_t(count) + c.by));
            const std::map<View, unsigned> after = RedrawCounts(main);
            for (View v : kViews) EXPECT_EQ(after.at(v) - before.at(v), 1u) << int(v);
            if (c.item == main->AddAppendage1) {
                EXPECT_EQ(Hull().Appendages()[3].name, "New Appendage [3]");
                EXPECT_EQ(Model().AppendageIndex().value, 3u);
            }
            EXPECT_TRUE(boxes.empty()) << boxes.front();
        }
    }
}

// Appendage 1 picked in the split window's appendage list, with the mouse and with the keys
// (F4, Down, Return), is current at once: every view names it and its frame, each redrawn
// once, and a drop-down open while the dialog's lists follow stays open and whole. "Split
// Y", clicked, splits appendage 1, which is then current, every view naming it.
TEST_P(FocusTest, AnAppendagePickedInTheSplitWindowIsCurrentAtOnce)
{
    for (const bool byKeys : {false, true}) {
        SCOPED_TRACE(byKeys ? "by the keys" : "by the mouse");
        LoadHull([](core::Hullform& h) {
            hulls::MakeBoxBarge(h);
            const core::Appendage barge = h.Appendages()[0];
            h.AppendAppendage(barge);
            h.AppendAppendage(barge);
        });
        Model().Select(core::AppendageIndex{0}, core::FrameIndex{2});
        main->Split1->Click();
        app::TSplitDialog* d = app::SplitDialog;
        ASSERT_NE(d, nullptr);
        edit::TExComboBox* combo = d->AppComboBox;
        ASSERT_TRUE(Until([&] { return d->Visible() && d->Active(); }));
        ASSERT_EQ(combo->Items().Count(), 3);
        ASSERT_EQ(combo->ItemIndex(), 0);
        if (byKeys) {
            combo->SetFocus();
            ASSERT_TRUE(Until([&] { return d->Active() && combo->ComboFocused(); }));
            ASSERT_TRUE(Keys({"F4"}));
        } else {
            ASSERT_TRUE(Click(combo->ClientToScreen(Point(combo->Width() - 6, combo->Height() / 2))));
        }
        ASSERT_TRUE(Until([&] { return combo->DroppedDown() && combo->ListControl() && combo->ListControl()->Showing(); }));
        const std::map<View, unsigned> before = RedrawCounts(main);
        if (byKeys) {
            // Down in the open list picks the line: the element is current while the list
            // stays open with its three lines, the picked one highlighted.
            ASSERT_TRUE(Keys({"Down"}));
            EXPECT_TRUE(Until([&] { return Model().AppendageIndex() == core::AppendageIndex{1}; }));
            EXPECT_TRUE(combo->DroppedDown() && combo->ListControl()->Showing());
            EXPECT_EQ(combo->Items().Count(), 3);
            EXPECT_EQ(combo->ListControl()->ItemIndex(), 1);
            ASSERT_TRUE(Keys({"Return"}));
        } else {
            TCustomListBox* list = combo->ListControl();
            const TRect r = list->ItemRect(1);
            ASSERT_TRUE(Click(list->ClientToScreen(Point(r.Left + 10, (r.Top + r.Bottom) / 2))));
        }
        EXPECT_TRUE(Until([&] { return !combo->DroppedDown() && Model().AppendageIndex() == core::AppendageIndex{1}; }));
        ASSERT_TRUE(SyncWithServer());
        Application->ProcessMessages();
        EXPECT_EQ(combo->ItemIndex(), 1);
        EXPECT_EQ(Model().AppendageIndex(), core::AppendageIndex{1});
        EXPECT_EQ(Model().FrameIndex(), core::FrameIndex{2});
        EXPECT_EQ(d->FrameComboBox->ItemIndex(), 2);
        const std::map<View, unsigned> after = RedrawCounts(main);
        for (View v : {View::FramesList, View::Offsets, View::Views2D, View::StatusBar})
            EXPECT_EQ(after.at(v) - before.at(v), 1u) << int(v);
        EXPECT_TRUE(ViewsShowTheSelection());
        // Split Y acts on the appendage picked.
        const TPoint at = d->SplitYBtn->ClientToScreen(Point(d->SplitYBtn->Width() / 2, d->SplitYBtn->Height() / 2));
        ASSERT_TRUE(Click(at));
        EXPECT_TRUE(Until([&] { return Hull().GetAppendageCount() == 5u; }));
        ASSERT_TRUE(SyncWithServer());
        Application->ProcessMessages();
        EXPECT_EQ(Hull().Appendages()[3].name, "Barge-Aft");
        EXPECT_EQ(Model().AppendageIndex(), core::AppendageIndex{1});
        EXPECT_EQ(Model().FrameIndex(), core::FrameIndex{2});
        EXPECT_TRUE(ViewsShowTheSelection());
        d->Hide();
        ASSERT_TRUE(Until([&] { return !d->Visible() && main->Active(); }));
    }
}

// A walk through the X server with the split and array windows open beside the main window:
// picks in their lists (the mouse in the drop-down, or the keys), clicks on lines of the
// frames list and rows of the offsets table, Add and Delete Frame and Appendage from the tool
// bar, transforms, saves and opens, "Split Y" and "&Execute" clicked. After every step the
// line highlighted in each dialog's lists, the frames list's line, the table's row, the
// tree's node and the status bar name the one current element; Split Y and Execute act on
// it, the file saved after them the oracle. A fixed sample of steps here;
// KORVELO_DIALOG_WALK_STEPS=n walks n, KORVELO_DIALOG_WALK_SEED=s from seed s.
TEST_P(FocusTest, AWalkWithTheSplitAndArrayWindowsOpenShowsOneSelection)
{
    auto envOr = [](const char* name, int otherwise) {
        const char* v = std::getenv(name);
        return v && *v ? std::atoi(v) : otherwise;
    };
    const int steps = envOr("KORVELO_DIALOG_WALK_STEPS", 30);
    testsupport::TRandom r(unsigned(envOr("KORVELO_DIALOG_WALK_SEED", 1)) + (GetParam() ? 1000u : 0u));
    LoadHull([](core::Hullform& h) {
        hulls::MakeBoxBarge(h);
        core::Appendage keel;
        keel.name = "Keel";
        for (int k = 0; k < 4; ++k) {
            core::Section s = hulls::NewFrame(k, 1.0 + 2 * k);
            s.name = "Keel " + std::to_string(k);
            for (auto [x, z] : {std::pair{-1.0, 0.0}, {1.0, 0.0}, {0.5, -1.0}, {0.0, -2.0}}) s.AddOffset(x, z);
            keel.InsertSection(s);
        }
        h.AppendAppendage(keel);
    });
    const std::string file = dir.file("walk.hll");
    main->Split1->Click();
    main->ElementArray1->Click();
    app::TSplitDialog* split = app::SplitDialog;
    app::TArrayDialog* array = app::ArrayDialog;
    ASSERT_TRUE(split && array);
    array->SelectionRadioGroup->SetItemIndex(0);
    array->FillElementCombo(true);
    array->CopyCountEdit->SetText("1");
    array->NewAppendageCheckBox->SetChecked(false);
    for (edit::TExEditBtn* e : {array->XEdit, array->YEdit, array->ZEdit}) {
        e->SetCaption("pitch");
        e->SetFloat(0);
    }
    // Beside the main window's inspector, over its views.
    const int right = main->Left() + main->Width();
    split->SetBounds(right - split->Width() - 20, main->Top() + 60, split->Width(), split->Height());
    array->SetBounds(right - array->Width() - 20, split->Top() + split->Height() + 40, array->Width(), array->Height());
    ASSERT_TRUE(Until([&] { return split->Showing() && array->Showing(); }));
    // A window manager moves them after the request: the first click waits until the
    // server has them where they were put.
    ASSERT_TRUE(SyncWithServer());
    (void)Until([] { return false; }, 1);
    auto page = [&](int k) {
        if (main->ModelInspector->GetActivePageIndex() == k) return;
        main->ModelInspector->SetActivePageIndex(k);
        main->ModelInspectorChange(main->ModelInspector);
    };
    auto centre = [](platform::TControl* c, const TRect& rc) {
        return c->ClientToScreen(Point((rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2));
    };
    auto settle = [&] {
        ASSERT_TRUE(SyncWithServer());
        Application->ProcessMessages();
    };
    // Line k of a dialog's list picked: in the open drop-down when it shows there, else by
    // the keys on the closed list.
    auto pick = [&](edit::TExComboBox* combo, int k) -> std::string {
        EXPECT_TRUE(Click(combo->ClientToScreen(Point(combo->Width() - 6, combo->Height() / 2))));
        EXPECT_TRUE(Until([&] { return combo->DroppedDown() && combo->ListControl() && combo->ListControl()->Showing(); }));
        TCustomListBox* list = combo->ListControl();
        if (!combo->DroppedDown() || !list) return "no drop-down";
        const TRect rc = list->ItemRect(k);
        if (rc.Top >= 0 && rc.Bottom <= list->ClientHeight() && r.Chance(70)) {
            EXPECT_TRUE(Click(centre(list, rc)));
            EXPECT_TRUE(Until([&] { return !combo->DroppedDown(); }));
            return "clicked";
        }
        EXPECT_TRUE(Keys({"Escape"}));
        EXPECT_TRUE(Until([&] { return !combo->DroppedDown(); }));
        std::vector<std::string> keys{"Home"};
        for (int n = 0; n < k; ++n) keys.push_back("Down");
        EXPECT_TRUE(Keys(keys));
        EXPECT_TRUE(Until([&] { return combo->ItemIndex() == k; }));
        return "keys";
    };
    auto clickButton = [&](platform::TControl* b) { ASSERT_TRUE(Click(centre(b, b->ClientRect()))); };
    // The hull saved and read back into h.
    auto saved = [&](core::Hullform& h) {
        EXPECT_TRUE(main->SaveHull(file));
        EXPECT_TRUE(h.OpenHullFile(file));
    };
    auto shown = [](edit::TExComboBox* c) { return c->ItemIndex() < 0 ? std::string() : c->Items().Get(c->ItemIndex()); };
    std::string trail;
    unsigned splits = 0, arrays = 0, picks = 0;
    for (int step = 0; step < steps; ++step) {
        SCOPED_TRACE("after " + trail);
        boxes.clear();
        const int kind = r.Below(100);
        const app::THullModel& m = Model();
        const unsigned apps = Hull().GetAppendageCount();
        std::string what;
        if (kind < 12 && apps > 0) {
            const int k = r.Below(int(apps));
            what = "split: appendage " + std::to_string(k) + " " + pick(split->AppComboBox, k);
            ++picks;
        } else if (kind < 24 && split->FrameComboBox->Items().Count() > 0) {
            const int k = r.Below(split->FrameComboBox->Items().Count());
            what = "split: frame " + std::to_string(k) + " " + pick(split->FrameComboBox, k);
            ++picks;
        } else if (kind < 36 && array->ElementComboBox->Items().Count() > 0) {
            const int k = r.Below(array->ElementComboBox->Items().Count());
            what = "array: frame " + std::to_string(k) + " " + pick(array->ElementComboBox, k);
            ++picks;
        } else if (kind < 44 && m.Appendage() && m.Appendage()->GetFrameCount() > 0) {
            page(1);
            settle();
            flat::TFlatCheckListBox* list = main->FramesListBox;
            const int rows = std::min(list->RowCount(), list->Items().Count() - list->TopIndex());
            const int row = r.Below(rows);
            const TRect rc = list->RowRect(row);
            what = "frames list: line " + std::to_string(list->TopIndex() + row);
            ASSERT_TRUE(Click(list->ClientToScreen(Point(list->CheckRect(row).Right + 12, (rc.Top + rc.Bottom) / 2))));
        } else if (kind < 52 && m.Frame() && m.Frame()->GetOffsetCount() > 0) {
            page(2);
            settle();
            app::TOffsetGrid* g = main->OffsetGrid;
            const int last = std::min(g->RowCount() - 1, g->TopRow() + g->VisibleRowCount() - 1);
            const int row = g->TopRow() + r.Below(last - g->TopRow() + 1);
            what = "table: row " + std::to_string(row);
            ASSERT_TRUE(Click(centre(g, g->CellRect(0, row))));
            ASSERT_TRUE(Click(centre(g, g->CellRect(1, row))));
        } else if (kind < 57) {
            what = "Add Frame";
            clickButton(main->ToolButton10);
        } else if (kind < 61 && apps > 0) {
            what = "Delete Frame";
            clickButton(main->ToolButton12);
        } else if (kind < 64 && apps < 8) {
            what = "Add Appendage";
            clickButton(main->ToolButton7);
        } else if (kind < 67 && apps > 1) {
            what = "Delete Appendage";
            clickButton(main->ToolButton9);
        } else if (kind < 72) {
            what = "transform: the current frame moved in Y";
            main->Transform1->Click();
            app::TTransformDialog* t = app::TransformDialog;
            t->SelectionRadioGroup->SetItemIndex(0);
            t->RangeCheckBox->SetChecked(false);
            t->UpdateSelectionInfo();
            t->OperationRadioGroup->SetItemIndex(1);
            t->XEdit->SetValue(0);
            t->YEdit->SetValue(0.125 * r.Between(1, 20));
            t->ZEdit->SetValue(0);
            t->CopyCheckBox->SetChecked(false);
            t->ExecuteBtnClick(nullptr);
            t->Hide();
        } else if (kind < 76) {
            what = "saved and opened";
            core::Hullform h("");
            saved(h);
            ASSERT_TRUE(main->OpenHull(file));
        } else if (kind < 88 && apps < 8) {
            // Split Y at the current frame: the file after holds its two parts, meeting there.
            what = "Split Y";
            const core::Appendage* a = m.Appendage();
            const core::Section* f = m.Frame();
            const std::string name = a ? a->name : "";
            const double y = f ? f->GetY() : 0;
            const unsigned frames = a ? a->GetFrameCount() : 0;
            clickButton(split->SplitYBtn);
            settle();
            core::Hullform h("");
            saved(h);
            if (f && boxes.empty()) {
                // Both parts hold the frame split at, and between them every frame once more.
                ASSERT_EQ(h.GetAppendageCount(), apps + 2) << trail << what;
                const core::Appendage &aft = h.Appendages()[apps], &fwd = h.Appendages()[apps + 1];
                EXPECT_EQ(aft.name, name + "-Aft") << trail << what;
                EXPECT_EQ(aft.GetFrameCount() + fwd.GetFrameCount(), frames + 1) << trail << what;
                for (const core::Appendage* part : {&aft, &fwd}) {
                    bool at = false;
                    for (const core::Section& s : part->Frames()) at = at || s.GetY() == y;
                    EXPECT_TRUE(at) << trail << what << ": " << part->name << " has no frame at Y " << y;
                }
                ++splits;
            } else {
                EXPECT_EQ(h.GetAppendageCount(), apps) << trail << what;
            }
        } else {
            // Execute: one copy of the current frame, pitch Y in the same appendage.
            what = "Execute";
            array->SelectionRadioGroup->SetItemIndex(0);
            array->FillElementCombo(true);
            const double pitch = 0.125 * r.Between(1, 8);  // as the edit's three decimals show it
            array->YEdit->SetFloat(pitch);
            const core::Appendage* a = m.Appendage();
            const core::Section* f = m.Frame();
            const unsigned i = m.AppendageIndex().value;
            const unsigned frames = a ? a->GetFrameCount() : 0;
            const double y = f ? f->GetY() : 0;
            const std::vector<double> xs = f ? f->Xs() : std::vector<double>{};
            clickButton(array->ExecuteBtn);
            settle();
            core::Hullform h("");
            saved(h);
            if (a && f && boxes.empty()) {
                const core::Appendage& after = h.Appendages()[i];
                ASSERT_EQ(after.GetFrameCount(), frames + 1) << trail << what;
                bool copied = false;
                for (const core::Section& s : after.Frames())
                    copied = copied || (std::abs(s.GetY() - (y + pitch)) < 1e-9 && s.Xs() == xs);
                EXPECT_TRUE(copied) << trail << what << ": no copy at Y " << y + pitch;
                ++arrays;
            } else if (a) {
                EXPECT_EQ(h.Appendages()[i].GetFrameCount(), frames) << trail << what;
            }
        }
        settle();
        trail += what + "; ";
        SCOPED_TRACE(trail);
        // Every view and both dialogs' lists name the current element.
        ASSERT_TRUE(ViewsShowTheSelection());
        const core::Appendage* a = m.Appendage();
        const core::Section* f = m.Frame();
        ASSERT_EQ(shown(split->AppComboBox), a ? app::ShownName(a->name) : "");
        ASSERT_EQ(shown(split->FrameComboBox), f ? app::ShownName(f->name) : "");
        ASSERT_EQ(split->FrameComboBox->Items().Count(), a ? int(a->GetFrameCount()) : 0);
        ASSERT_EQ(shown(array->ElementComboBox), f ? app::ShownName(f->name) : "");
        if (f && m.PointIndex().Below(f->GetOffsetCount())) {
            ASSERT_EQ(main->OffsetGrid->Row(), app::RowOfPoint(m.PointIndex()));
        }
    }
    std::printf("[ walk ] %d steps: %u picks, %u splits, %u arrays checked in the file\n", steps, picks, splits, arrays);
    split->Hide();
    array->Hide();
}

INSTANTIATE_TEST_SUITE_P(X, FocusTest, ::testing::Bool(), WithOrWithout);
