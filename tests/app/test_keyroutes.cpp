// Where keys and window sizes go in the program's real windows: Alt with a letter, the arrow
// keys in menus and radio groups, the focus a dialog opens with, the size hints the X server
// gets, and inputs that stay on their pages. Real clicks and keys through the X server
// (xdotool), with and without a window manager.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "XAppFixture.h"
#include "base/StrUtils.h"
#include "app/AboutForm.h"
#include "app/AppForms.h"
#include "app/ArrayDialog.h"
#include "app/LogForm.h"
#include "app/OffsetsTable.h"
#include "app/PrefForm.h"
#include "app/RefImageForm.h"
#include "app/RunPages.h"
#include "app/SplitDialog.h"
#include "app/TransformDialog.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/controls/Splitter.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/WindowActivation.h"
#include "support/XInput.h"
#include "widgets/edit/ExEdBtn.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/edit/ExToolBtn.h"
#include "widgets/edit/ParamTree.h"
#include "widgets/frame/ExMenus.h"
#include "widgets/frame/ExPanel.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartCanvas.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartTitles.h"
#include "widgets/frame/ExPageControl.h"
#include "widgets/grid/ExGrid.h"

using namespace platform;
using namespace xinput;

namespace {

class KeyRoutes : public XAppTest {
protected:
    void SetUp() override
    {
        XAppTest::SetUp();
        if (HasFatalFailure()) return;
        AwaitMainActive();
    }
    void TearDown() override
    {
        CloseMenus();
        XAppTest::TearDown();
    }
    static TPoint Middle(TControl* c) { return c->ClientToScreen(Point(c->Width() / 2, c->Height() / 2)); }
    // Leaves menu mode with Esc as a user does (a drop-down first, then the bar).
    static void LeaveMenus()
    {
        for (int k = 0; k < 3 && MenuActive(); ++k) {
            Keys({"Escape"});
            Until([] { return !MenuActive(); }, 1);
        }
    }
    void ShowOffsets(int frame)
    {
        TTreeNode* frames = main->HullTreeView->Items()->Item(0)->Item(1)->Item(0)->Item(1);
        frames->Expand(false);
        main->HullTreeView->SetSelected(frames->Item(frame));
        main->ModelInspector->SetActivePageIndex(2);
        main->ModelInspectorChange(main->ModelInspector);
        Application->ProcessMessages();
    }
    // Drags the inspector's splitter past the window's right or left edge through the X
    // server, each step handled by the program before the next: the press on the splitter,
    // then the drag past the middle and past the end, then the release.
    void DragSplitterTo(const std::string& end)
    {
        TSplitter* splitter = main->MainFormSplitter;
        const TPoint from = Middle(splitter);
        const int to = end == "right" ? main->ClientToScreen(Point(main->ClientWidth() + 40, 0)).X
                                      : main->ClientToScreen(Point(-40, 0)).X;
        const int width = main->ModelInspector->Width();
        const std::string y = std::to_string(from.Y);
        ASSERT_TRUE(XdoSynced({"mousemove", "--sync", std::to_string(from.X), y}));
        ASSERT_TRUE(XdoSynced({"mousedown", "1"}));
        ASSERT_TRUE(XdoSynced({"mousemove", "--sync", std::to_string((from.X + to) / 2), y}));
        ASSERT_TRUE(XdoSynced({"mousemove", "--sync", std::to_string(to), y}));
        ASSERT_TRUE(XdoSynced({"mouseup", "1"}));
        ASSERT_TRUE(Until([&] { return main->ModelInspector->Width() != width; })) << end;
    }
    void ShowCalculation(TWinControl* sheet)
    {
        main->ViewControl->SetActivePage(main->CalculationsSheet);
        main->ExPageControl2->SetActivePage(dynamic_cast<frame::TExTabSheet*>(sheet));
        Application->ProcessMessages();
    }
};

// The rows of a table that show whole, from its top row.
int WholeRows(grid::TExStringGrid* g)
{
    int rows = 0;
    for (int r = g->TopRow(); r < g->RowCount(); ++r) {
        const TRect cell = g->CellRect(0, r);
        if (cell.Bottom <= cell.Top || cell.Bottom > g->ClientHeight()) break;
        ++rows;
    }
    return rows;
}

// The last item of a drop-down that the keys can select.
TMenuItem* LastUsable(TMenuItem* menu)
{
    for (int i = menu->Count() - 1; i >= 0; --i)
        if (menu->Items(i)->Visible() && !menu->Items(i)->IsLine()) return menu->Items(i);
    return nullptr;
}

}  // namespace

// Alt with a letter goes to the menu bar or to the dialog's mnemonic from every kind of
// field, and is never typed into it.
TEST_P(KeyRoutes, AltWithALetterGoesToTheMenuBarOrTheDialogNeverIntoTheField)
{
    ShowOffsets(2);
    app::TOffsetGrid* grid = main->OffsetGrid;
    ASSERT_EQ(grid->Cells(1, 2), "5.000");
    // A cell selected by a click, then one with its editor open and a digit typed.
    ASSERT_TRUE(Click(grid->ClientToScreen(Point(grid->CellRect(1, 2).Left + 10, grid->CellRect(1, 2).Top + 8))));
    ASSERT_TRUE(Until([&] { return grid->Focused() && grid->Row() == 2 && grid->Col() == 1; }));
    ASSERT_TRUE(Keys({"alt+f"}));
    EXPECT_TRUE(Until([&] { return MenuWindowOf(main->File1) != nullptr; })) << "from a grid cell";
    LeaveMenus();
    EXPECT_EQ(grid->Cells(1, 2), "5.000");
    EXPECT_FALSE(grid->InplaceEditor() && grid->InplaceEditor()->Visible() &&
                 grid->InplaceEditor()->Text().find('f') != std::string::npos);

    ASSERT_TRUE(Type("6"));  // a digit opens the cell's editor with itself
    ASSERT_TRUE(Until([&] { return grid->InplaceEditor() && grid->InplaceEditor()->Text() == "6"; }));
    ASSERT_TRUE(Keys({"alt+f"}));
    EXPECT_TRUE(Until([&] { return MenuWindowOf(main->File1) != nullptr; })) << "from a cell's editor";
    LeaveMenus();
    EXPECT_EQ(grid->InplaceEditor()->Text(), "6");
    ASSERT_TRUE(Keys({"Escape"}));
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0]);

    // A number field of the Cross Curves page.
    ShowCalculation(main->CrossCurvesSheet);
    edit::TExEdit* start = main->Runs->StartAngleEdit;
    const std::string before = start->Text();
    ASSERT_TRUE(Click(Middle(start)));
    ASSERT_TRUE(Until([&] { return start->Focused(); }));
    ASSERT_TRUE(Keys({"alt+c"}));
    EXPECT_TRUE(Until([&] { return MenuWindowOf(main->Calculations1) != nullptr; })) << "from a number field";
    LeaveMenus();
    EXPECT_EQ(start->Text(), before);

    // The array dialog's pitch field: Alt+C is its Close button.
    main->ElementArray1->Click();
    ASSERT_NE(app::ArrayDialog, nullptr);
    ASSERT_TRUE(Until([&] { return TakesKeys(app::ArrayDialog); }));
    edit::TExEditBtn* pitch = app::ArrayDialog->XEdit;
    ASSERT_TRUE(Click(pitch->ClientToScreen(Point(10, pitch->Height() / 2))));
    ASSERT_TRUE(Until([&] { return pitch->Focused(); }));
    const std::string pitchBefore = pitch->Text();
    ASSERT_TRUE(Keys({"alt+c"}));
    EXPECT_TRUE(Until([&] { return !app::ArrayDialog->Visible(); })) << "from a pitch field";
    EXPECT_EQ(pitch->Text(), pitchBefore);
    if (app::ArrayDialog->Visible()) app::ArrayDialog->Close();
}

// Shift+F10 and the Menu key on a cell of the offsets table open its pop-up menu at that
// cell with the first item selected; Esc closes it and nothing runs.
TEST_P(KeyRoutes, TheMenuKeysOpenTheOffsetsMenuAtTheFocusedCell)
{
    ShowOffsets(2);
    app::TOffsetGrid* grid = main->OffsetGrid;
    const TRect cell = grid->CellRect(1, 1);
    // Point 2 by a click (the selected cell would open its editor), then point 1 by Up.
    ASSERT_TRUE(Click(grid->ClientToScreen(Point(grid->CellRect(1, 2).Left + 10, grid->CellRect(1, 2).Top + 8))));
    ASSERT_TRUE(Until([&] { return grid->Focused() && grid->Row() == 2 && grid->Col() == 1; }));
    ASSERT_TRUE(Keys({"Up"}));
    ASSERT_TRUE(Until([&] { return grid->Focused() && grid->Row() == 1 && grid->Col() == 1; }));
    const std::string value = grid->Cells(1, 1);
    const int rows = grid->RowCount();
    // The pointer away from the cell: the menu goes to the cell, not to the pointer.
    ASSERT_TRUE(MoveTo(Point(2, 2)));
    const TPoint tl = grid->ClientToScreen(Point(cell.Left, cell.Top));
    const TPoint br = grid->ClientToScreen(Point(cell.Right, cell.Bottom));
    for (const char* key : {"shift+F10", "Menu"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(Keys({key}));
        TCustomControl* menu = nullptr;
        ASSERT_TRUE(Until([&] { return (menu = MenuWindowOf(main->OffsetGridPopupMenu->Items())) != nullptr; }));
        EXPECT_TRUE(Until([&] { return SelectedMenuItem(menu) == main->InsertPoint1; }));
        // Within a grid line or the menu's frame of the cell, below it at most one row.
        const TPoint at = menu->ClientToScreen(Point(0, 0));
        EXPECT_GE(at.X, tl.X - 2);
        EXPECT_LE(at.X, br.X);
        EXPECT_GE(at.Y, tl.Y - 2);
        EXPECT_LE(at.Y, br.Y + (br.Y - tl.Y));
        ASSERT_TRUE(Keys({"Escape"}));
        EXPECT_TRUE(Until([&] { return MenuWindowOf(main->OffsetGridPopupMenu->Items()) == nullptr && !MenuActive(); }));
        EXPECT_TRUE(Until([&] { return grid->Focused() && main->Active(); }));
        EXPECT_EQ(grid->RowCount(), rows);
        EXPECT_EQ(grid->Cells(1, 1), value);
    }
}

// Up on a menu that has just opened, by a click or by its Alt letter, selects its last item.
TEST_P(KeyRoutes, UpOnAFreshlyOpenedMenuSelectsItsLastItem)
{
    struct Case {
        const char* name;
        TMenuItem* menu;
        const char* alt;  // the menu opened by its letter, else by a click
    } cases[] = {
        {"Model by a click", main->Model1, nullptr},
        {"Calculations by a click", main->Calculations1, nullptr},
        {"Model by Alt+M", main->Model1, "alt+m"},
        {"Calculations by Alt+C", main->Calculations1, "alt+c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Until([&] { return main->Active(); }));
        if (c.alt) {
            ASSERT_TRUE(Keys({c.alt}));
        } else {
            const TRect r = GetMenuItemRect(c.menu);
            ASSERT_FALSE(IsRectEmpty(r));
            ASSERT_TRUE(Click(Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)));
        }
        ASSERT_TRUE(Until([&] { return MenuWindowOf(c.menu) != nullptr; }));
        ASSERT_TRUE(Keys({"Up"}));
        TMenuItem* last = LastUsable(c.menu);
        ASSERT_NE(last, nullptr);
        EXPECT_TRUE(Until([&] { return SelectedMenuItem(MenuWindowOf(c.menu)) == last; }));
        TMenuItem* got = MenuWindowOf(c.menu) ? SelectedMenuItem(MenuWindowOf(c.menu)) : nullptr;
        EXPECT_EQ(got ? got->Caption() : "(none)", last->Caption());
        LeaveMenus();
    }
}

namespace {
// How many times the program showed a file dialog; the real dialog is shown the first time
// only, so that a second one cannot wait for a user who is not there.
int fileDialogs = 0;
bool CountedFileDialog(platform::TCommonDialog& d)
{
    if (++fileDialogs > 1) return false;
    TDialogHook fixture = SetDialogHook({});
    const bool confirmed = d.Execute();
    SetDialogHook(std::move(fixture));
    return confirmed;
}
}  // namespace

// A menu opened from the keys walks from its first item: Return chooses the selected item
// once (the open dialog, the Transform window), and Esc Esc gives the keyboard back to the
// control that had it with nothing run.
TEST_P(KeyRoutes, TheKeysWalkAMenuFromItsFirstItemAndChooseOnce)
{
    main->SetCaption("korvelo-main");
    app::TTransformDialog* transform = app::TransformDialog;
    ASSERT_NE(transform, nullptr);
    int transformShown = 0;
    const TNotifyEvent onShow = transform->OnShow;
    transform->OnShow = [&](TObject* s) {
        ++transformShown;
        if (onShow) onShow(s);
    };
    enum End { OpenDialog, Transform, EscEsc };
    struct Step {
        const char* key;
        TMenuItem* menu;  // the drop-down then open, none for the bar alone
        TMenuItem* selected;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        End end;
    } cases[] = {
        {"F10 Down Down Return",
         {{"F10", nullptr, nullptr}, {"Down", main->File1, main->New1}, {"Down", main->File1, main->Open1}},
         OpenDialog},
        {"Alt+M Return", {{"alt+m", main->Model1, main->Transform1}}, Transform},
        {"Alt+M Down Esc Esc",
         {{"alt+m", main->Model1, main->Transform1}, {"Down", main->Model1, main->ElementArray1}},
         EscEsc},
    };
    edit::TParamTree* tree = main->HullTreeView;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree->SetFocus();
        ASSERT_TRUE(Until([&] { return main->Active() && tree->Focused() && !MenuActive(); }));
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.key);
            ASSERT_TRUE(Keys({step.key}));
            if (!step.menu) {
                ASSERT_TRUE(Until([] { return MenuActive(); }));
                continue;
            }
            EXPECT_TRUE(Until([&] {
                TCustomControl* window = MenuWindowOf(step.menu);
                return window && SelectedMenuItem(window) == step.selected;
            }));
            TCustomControl* window = MenuWindowOf(step.menu);
            TMenuItem* got = window ? SelectedMenuItem(window) : nullptr;
            ASSERT_EQ(got ? got->Caption() : "(none)", step.selected->Caption());
        }
        switch (c.end) {
            case OpenDialog: {
                fileDialogs = 0;
                SetDialogHook(CountedFileDialog);
                const pid_t user = UserAt("Open", "xdotool key Escape");
                ASSERT_TRUE(Keys({"Return"}));  // the dialog's loop runs until the user's Esc
                EXPECT_TRUE(Pump([] { return true; }, user, 30)) << "no open dialog took the keyboard";
                EXPECT_EQ(fileDialogs, 1);
                EXPECT_TRUE(Until([&] { return !MenuActive() && main->Active(); }));
                break;
            }
            case Transform:
                ASSERT_TRUE(Keys({"Return"}));
                EXPECT_TRUE(Until([&] { return transform->Visible() && transform->Active(); }));
                ASSERT_TRUE(SyncWithServer());
                Application->ProcessMessages();
                EXPECT_EQ(transformShown, 1);
                EXPECT_FALSE(MenuActive());
                transform->Close();
                ASSERT_TRUE(Until([&] { return !transform->Visible() && main->Active(); }));
                break;
            case EscEsc:
                ASSERT_TRUE(Keys({"Escape"}));
                EXPECT_TRUE(Until([&] { return MenuWindowOf(main->Model1) == nullptr; }));
                ASSERT_TRUE(Keys({"Escape"}));
                EXPECT_TRUE(Until([&] {
                    return !MenuActive() && main->Active() && tree->Focused() &&
                           OtherProgram::FocusWindow() == WindowIdOf("korvelo-main");
                })) << OtherProgram::FocusWindow();
                EXPECT_FALSE(transform->Visible());
                EXPECT_FALSE(app::ArrayDialog && app::ArrayDialog->Visible());
                break;
        }
    }
    EXPECT_EQ(transformShown, 1);
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0]);
    transform->OnShow = onShow;
}

// A radio group is one Tab stop: Tab comes in at the checked button, the arrow keys move
// the focus and the check, and Tab and Shift+Tab leave and come back at the new choice.
TEST_P(KeyRoutes, TabEntersARadioGroupAtItsCheckedButtonAndTheArrowsMoveTheChoice)
{
    main->Transform1->Click();
    TCustomForm* f = app::TransformDialog;
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(Until([&] { return TakesKeys(f); }));
    TRadioGroup* group = app::TransformDialog->OperationRadioGroup;
    auto inGroup = [&] {
        TWinControl* c = FindFocusedControl();
        return c && c->Parent() == group;
    };
    for (int k = 0; k < 20 && !inGroup(); ++k) {
        TWinControl* was = FindFocusedControl();
        ASSERT_TRUE(Keys({"Tab"}));
        ASSERT_TRUE(Until([&] { return FindFocusedControl() != was; }));
    }
    ASSERT_TRUE(inGroup());
    const int first = group->ItemIndex();
    EXPECT_EQ(FindFocusedControl(), group->Buttons(first)) << "Tab came in at another button than the checked one";

    ASSERT_TRUE(Keys({"Down"}));
    EXPECT_TRUE(Until([&] { return group->ItemIndex() == first + 1; }));
    EXPECT_EQ(FindFocusedControl(), group->Buttons(first + 1));
    EXPECT_TRUE(group->Buttons(first + 1)->Checked());
    EXPECT_FALSE(group->Buttons(first)->Checked());
    ASSERT_TRUE(Keys({"Up"}));
    EXPECT_TRUE(Until([&] { return group->ItemIndex() == first; }));
    ASSERT_TRUE(Keys({"Right"}));
    EXPECT_TRUE(Until([&] { return group->ItemIndex() == first + 1; }));

    ASSERT_TRUE(Keys({"Tab"}));
    EXPECT_TRUE(Until([&] { return !inGroup(); })) << "Tab stayed inside the group";
    ASSERT_TRUE(Keys({"shift+Tab"}));
    EXPECT_TRUE(Until([&] { return FindFocusedControl() == group->Buttons(first + 1); }))
        << "Shift+Tab came back elsewhere than at the checked button";
    EXPECT_EQ(group->ItemIndex(), first + 1);
    f->Close();
    ASSERT_TRUE(Until([&] { return !f->Visible(); }));
}

// Preferences opens with the keys in the first field of the page in front; typed digits
// land there. The tabs, once they have the focus, show it on the active tab.
TEST_P(KeyRoutes, PreferencesOpenWithTheFocusInTheFirstFieldAndFocusedTabsShowIt)
{
    main->Preferences1->Click();
    TCustomForm* f = app::PrefForm;
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(Until([&] { return TakesKeys(f); }));
    EXPECT_EQ(FindFocusedControl(), app::PrefForm->OpenGLZoomFactorEdit);
    ASSERT_TRUE(Keys({"ctrl+a"}));
    ASSERT_TRUE(Type("2.5"));
    EXPECT_TRUE(Until([&] { return app::PrefForm->OpenGLZoomFactorEdit->Text().rfind("2.5", 0) == 0; }))
        << app::PrefForm->OpenGLZoomFactorEdit->Text();

    // A dotted mark on the active tab while the tabs have the focus, none after.
    frame::TExPageControl* pages = app::PrefForm->PrefPages;
    auto dots = [&] {
        std::unique_ptr<TBitmap> b = PaintToBitmap(pages);
        const TRect tab = pages->TabRect(pages->GetActivePageIndex());
        int n = 0;
        for (int y = tab.Top; y < tab.Bottom; ++y)
            for (int x = tab.Left; x < tab.Right; ++x)
                if (b->Canvas()->Pixel(x, y) == clBlack) ++n;
        return n;
    };
    const int unfocused = dots();
    const TRect tab = pages->TabRect(pages->GetActivePageIndex());
    ASSERT_TRUE(Click(pages->ClientToScreen(Point((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2))));
    ASSERT_TRUE(Until([&] { return pages->Focused(); }));
    EXPECT_GT(dots(), unfocused + 20);
    f->Close();
    ASSERT_TRUE(Until([&] { return !f->Visible(); }));
}

// A form's smallest and largest size reach the X server in its WM_NORMAL_HINTS, so that a
// window manager keeps the user from making it smaller.
TEST_P(KeyRoutes, TheServerHasTheSizeLimitsOfEveryFormWithConstraints)
{
    auto hints = [](const std::string& caption) { return SizeHintsOf(WindowIdOf(caption)); };
    main->SetCaption("korvelo-size-hints");
    ServerSizeHints h;
    EXPECT_TRUE(Until([&] {
        h = hints("korvelo-size-hints");
        return h.minimum == std::make_pair(700, 500);
    }))
        << h.text;

    TForm* other = Construct<TForm>(Application);
    other->SetCaption("korvelo-limited-form");
    other->Constraints.MinWidth = 240;
    other->Constraints.MinHeight = 160;
    other->Constraints.MaxWidth = 600;
    other->Constraints.MaxHeight = 420;
    other->SetBounds(60, 60, 300, 200);
    other->Show();
    EXPECT_TRUE(Until([&] {
        h = hints("korvelo-limited-form");
        return h.minimum == std::make_pair(240, 160) && h.maximum == std::make_pair(600, 420);
    }))
        << h.text;
    other->Free();

    // The sizeable windows: the log has no smallest size and a window manager gives it any
    // size asked; the reference image import window no less than its smallest.
    app::EnsureAppForms();
    std::unique_ptr<app::TImportRefForm> import(new app::TImportRefForm(nullptr, main->SectionView));
    struct Sizeable {
        const char* name;
        TCustomForm* form;
        std::pair<int, int> minimum;  // {-1, -1}: none
        std::pair<int, int> small;    // what a 150 x 100 request gives
    } sizeables[] = {
        {"korvelo-log", app::LogForm, {-1, -1}, {150, 100}},
        {"korvelo-import-ref", import.get(), {440, 400}, {440, 400}},
    };
    for (const Sizeable& w : sizeables) {
        SCOPED_TRACE(w.name);
        ASSERT_NE(w.form, nullptr);
        w.form->SetCaption(w.name);
        w.form->Show();
        ASSERT_TRUE(Until([&] { return w.form->Visible() && !WindowIdOf(w.name).empty(); }));
        const std::string id = WindowIdOf(w.name);
        EXPECT_TRUE(Until([&] {
            h = SizeHintsOf(id);
            return h.resizable && h.minimum == w.minimum && (h.minimum == std::make_pair(-1, -1) || h.maximum != h.minimum);
        }))
            << h.text;
        if (GetParam()) {
            for (const std::pair<int, int>& ask : {std::make_pair(150, 100), std::make_pair(800, 600)}) {
                const std::pair<int, int> want = ask.first == 150 ? w.small : ask;
                ASSERT_TRUE(Xdo({"windowsize", id, std::to_string(ask.first), std::to_string(ask.second)}));
                EXPECT_TRUE(Until([&] { return std::make_pair(w.form->Width(), w.form->Height()) == want; }))
                    << ask.first << " x " << ask.second << " gave " << w.form->Width() << " x " << w.form->Height();
            }
        }
        w.form->Hide();
        ASSERT_TRUE(Until([&] { return !w.form->Visible(); }));
    }
}

// The fixed-size windows (preferences, Transform, about, array and split): the server holds
// their size as their smallest and largest, their Motif functions offer no resizing, and a
// window manager refuses to resize them. Transform's hints follow its own change of height.
TEST_P(KeyRoutes, TheFixedWindowsTellTheServerTheirSize)
{
    // The size of the X window as the server has it.
    auto serverSize = [](const std::string& id) {
        const std::string g = testsupport::RunCapture("xdotool getwindowgeometry --shell " + id + " 2>&1");
        auto field = [&](const std::string& name) {
            const std::size_t at = g.find("\n" + name + "=");
            return at == std::string::npos ? -1 : std::atoi(g.c_str() + at + name.size() + 2);
        };
        return std::make_pair(field("WIDTH"), field("HEIGHT"));
    };
    auto fixedAt = [&](TCustomForm* f, const std::string& id) {
        const std::pair<int, int> size{f->Width(), f->Height()};
        ServerSizeHints h = SizeHintsOf(id);
        return h.minimum == size && h.maximum == size && !h.resizable && serverSize(id) == size;
    };
    struct Window {
        const char* name;
        TCustomForm* form;
        std::function<void()> open;
        std::pair<int, int> client;  // {-1, -1}: not checked
    } windows[] = {
        {"korvelo-preferences", app::PrefForm, [] { app::PrefForm->Show(); }, {-1, -1}},
        {"korvelo-transform", app::TransformDialog, [] { ASSERT_TRUE(Keys({"ctrl+t"})); }, {329, 171}},
        {"korvelo-about", app::AboutForm, [this] { main->About2->Click(); }, {315, 147}},
        {"korvelo-array", app::ArrayDialog, [] { ASSERT_TRUE(Keys({"ctrl+a"})); }, {-1, -1}},
        {"korvelo-split", app::SplitDialog, [this] { main->Split1->Click(); }, {-1, -1}},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        ASSERT_NE(w.form, nullptr);
        ASSERT_TRUE(Until([&] { return main->Active(); }));
        w.form->SetCaption(w.name);
        w.open();
        ASSERT_TRUE(Until([&] { return w.form->Visible() && !WindowIdOf(w.name).empty(); }));
        const std::string id = WindowIdOf(w.name);
        if (w.client.first >= 0) {
            EXPECT_EQ(w.form->ClientWidth(), w.client.first);
            EXPECT_EQ(w.form->ClientHeight(), w.client.second);
        }
        EXPECT_TRUE(Until([&] { return fixedAt(w.form, id); })) << SizeHintsOf(id).text;
        if (GetParam()) {
            const std::pair<int, int> size{w.form->Width(), w.form->Height()};
            ASSERT_TRUE(Xdo({"windowsize", id, "150", "100"}));
            // The manager handles requests in order: once it answers a later one, it has
            // dealt with the resize, and the barrier brings what it did here.
            ASSERT_TRUE(WindowManagerAnswers(5));
            ASSERT_TRUE(SyncWithServer());
            EXPECT_EQ(std::make_pair(w.form->Width(), w.form->Height()), size);
            EXPECT_EQ(serverSize(id), size);
        }
        if (w.form == app::TransformDialog) {
            // "Select Range" makes the client 400 high and back; the hints follow each time.
            TCheckBox* range = app::TransformDialog->RangeCheckBox;
            ASSERT_TRUE(range->Enabled());
            for (int height : {400, 171}) {
                SCOPED_TRACE(height);
                ASSERT_TRUE(Click(Middle(range)));
                ASSERT_TRUE(Until([&] { return w.form->ClientHeight() == height; }))
                    << "client " << w.form->ClientHeight() << " checked " << range->Checked();
                EXPECT_EQ(range->Checked(), height == 400);
                EXPECT_TRUE(Until([&] { return fixedAt(w.form, id); })) << SizeHintsOf(id).text;
            }
        }
        w.form->Hide();
        ASSERT_TRUE(Until([&] { return !w.form->Visible(); }));
    }
}

// In the smallest window, with the inspector's splitter dragged to either end, every input
// of every calculation page and of the panel below them lies inside its page, and the
// results above the inputs keep a usable size.
TEST_P(KeyRoutes, EveryInputStaysOnItsPageWithTheSplitterAtEitherEnd)
{
    main->SetBounds(main->Left(), main->Top(), 700, 500);
    ASSERT_TRUE(Until([&] { return main->Width() == 700 && main->Height() == 500; }));
    ShowCalculation(main->HydroSheet);
    for (const char* end : {"right", "left"}) {
        ASSERT_NO_FATAL_FAILURE(DragSplitterTo(end));
        for (frame::TExTabSheet* sheet : {main->HydroSheet, main->CrossCurvesSheet, main->LongCurvesSheet}) {
            ShowCalculation(sheet);
            if (const char* dir = std::getenv("KORVELO_SNAPSHOTS"))
                PaintToBitmap(main)->SaveToFile(std::string(dir) + "/splitter-" + end + "-" + sheet->Name() + ".bmp");
            std::vector<TWinControl*> panels{main->HydroPanel};
            for (int i = 0; i < sheet->ControlCount(); ++i)
                if (auto* p = dynamic_cast<TWinControl*>(sheet->Controls(i)); p && p->Align() == alBottom)
                    panels.push_back(p);
            ASSERT_EQ(panels.size(), 2u) << sheet->Name();
            // The results (the table and graph pages) keep room for their tabs, one column
            // and three whole rows: the cross curves' default column is 100 wide, the others' 90.
            const int columnWidth = sheet == main->CrossCurvesSheet ? 100 : 90;
            for (int i = 0; i < sheet->ControlCount(); ++i) {
                auto* results = dynamic_cast<TWinControl*>(sheet->Controls(i));
                if (results && results->Align() == alClient) {
                    EXPECT_GE(results->Height(), 63) << end << " " << sheet->Name() << "/" << results->Name();
                    EXPECT_GE(results->Width(), columnWidth) << end << " " << sheet->Name() << "/" << results->Name();
                }
            }
            const app::TRunKind kind = sheet == main->HydroSheet        ? app::rkHydros
                                       : sheet == main->CrossCurvesSheet ? app::rkCrossCurves
                                                                         : app::rkLongCurves;
            EXPECT_GE(WholeRows(main->Runs->Grid(kind)), 3) << end << " " << sheet->Name();
            for (TWinControl* panel : panels) {
                TWinControl* page = panel == main->HydroPanel ? main->CalculationsSheet : sheet;
                for (int i = 0; i < panel->ControlCount(); ++i) {
                    TControl* c = panel->Controls(i);
                    if (!c->Visible() || c == main->ProgressLabel) continue;
                    const TPoint tl = page->ScreenToClient(panel->ClientToScreen({c->Left(), c->Top()}));
                    const std::string what = std::string(end) + " " + sheet->Name() + "/" + c->Name();
                    EXPECT_GE(tl.X, 0) << what;
                    EXPECT_GE(tl.Y, 0) << what;
                    EXPECT_LE(tl.X + c->Width(), page->ClientWidth()) << what << " page " << page->ClientWidth();
                    EXPECT_LE(tl.Y + c->Height(), page->ClientHeight()) << what << " page " << page->ClientHeight();
                }
            }
        }
    }
    // With the splitter at the left, one click on the cross curves' Run makes one run.
    ShowCalculation(main->CrossCurvesSheet);
    app::TRunPages& runs = *main->Runs;
    runs.StartDisp->SetText("0");
    runs.EndDisp->SetText("1000");
    runs.DispStep->SetText("500");
    runs.AngleStepEdit->SetText("10");
    runs.EndAngleEdit->SetText("20");
    int completed = 0;
    runs.OnProgress = [&](int, const std::string& text) {
        if (text == "Progress: Completed cross curves analysis run.") ++completed;
    };
    ASSERT_TRUE(Click(Middle(runs.RunCrossCurvesButton)));
    EXPECT_TRUE(Until([&] { return completed > 0 && !runs.Running(); }, 60)) << main->ProgressLabel->Caption();
    ASSERT_TRUE(SyncWithServer());
    EXPECT_EQ(completed, 1);
    runs.OnProgress = {};
}

INSTANTIATE_TEST_SUITE_P(X, KeyRoutes, ::testing::Bool(), WithOrWithout);


namespace {
// What a drawn graph shows wrongly: an axis title beyond the graph's edge or over another
// axis's title, legend entries left out, a plot area too small to read.
std::vector<std::string> GraphFaults(chart::TChart* c)
{
    std::vector<std::string> faults;
    if (c->Legend().Visible() && c->Legend().LastItem + 1 < c->Legend().ItemCount)
        faults.push_back("the legend shows " + std::to_string(c->Legend().LastItem + 1) + " of " +
                         std::to_string(c->Legend().ItemCount) + " entries");
    if (c->ChartRect.Bottom - c->ChartRect.Top < 40 || c->ChartRect.Right - c->ChartRect.Left < 100)
        faults.push_back("the plot is " + std::to_string(c->ChartRect.Right - c->ChartRect.Left) + " x " +
                         std::to_string(c->ChartRect.Bottom - c->ChartRect.Top));
    struct Title {
        std::string text;
        bool horizontal;
        int from, to, line, height;  // along the axis; across it
    };
    std::vector<Title> titles;
    std::vector<chart::TChartAxis*> axes{&c->LeftAxis(), &c->RightAxis(), &c->TopAxis(), &c->BottomAxis()};
    for (int i = 0; i < c->CustomAxes().Count(); ++i) axes.push_back(c->CustomAxes().Get(i));
    for (chart::TChartAxis* a : axes) {
        const std::string& text = a->Title().Caption();
        if (!a->Visible() || text.empty()) continue;
        chart::TCanvas3D& canvas = *c->ChartCanvas();
        canvas.AssignFont(a->Title().Font());
        const int w = canvas.TextWidth(text), h = canvas.GetFontHeight();
        titles.push_back({text, a->Horizontal(), a->CenterPixel - w / 2, a->CenterPixel + w / 2, a->TitleLinePos, h});
        const int edge = a->Horizontal() ? c->Width() : c->Height();
        if (titles.back().from < 0 || titles.back().to > edge) faults.push_back("\"" + text + "\" falls off the graph");
    }
    for (std::size_t i = 0; i < titles.size(); ++i)
        for (std::size_t j = i + 1; j < titles.size(); ++j) {
            const Title &a = titles[i], &b = titles[j];
            if (a.horizontal != b.horizontal || std::abs(a.line - b.line) >= std::max(a.height, b.height)) continue;
            if (a.from < b.to && b.from < a.to) faults.push_back("\"" + a.text + "\" overlaps \"" + b.text + "\"");
        }
    return faults;
}
}  // namespace

// In the smallest window, with the inspector's splitter dragged to either end, each result
// page keeps at least three whole table rows, and its graph shows every title, axis title
// and legend entry apart and inside it (a page too small for it scrolls it).
TEST_P(KeyRoutes, TheResultsStayReadableWithTheSplitterAtEitherEnd)
{
    main->SetBounds(main->Left(), main->Top(), 700, 500);
    ASSERT_TRUE(Until([&] { return main->Width() == 700 && main->Height() == 500; }));
    app::TRunPages& runs = *main->Runs;
    runs.StartDraftEdit->SetText("0.5");
    runs.EndDraftEdit->SetText("3");
    runs.DraftStepEdit->SetText("0.25");
    runs.StartDisp->SetText("100");
    runs.EndDisp->SetText("1000");
    runs.DispStep->SetText("100");
    runs.AngleStepEdit->SetText("10");
    runs.EndAngleEdit->SetText("40");
    runs.CurveDraughtEdit->SetText("1");
    for (app::TRunKind kind : {app::rkHydros, app::rkCrossCurves, app::rkLongCurves}) {
        runs.RunClick(kind);
        runs.WaitForHandoff();
        Application->ProcessMessages();
        ASSERT_GT(runs.Grid(kind)->RowCount(), 8) << kind;
    }
    for (const char* end : {"right", "left"}) {
        ShowCalculation(main->HydroSheet);
        ASSERT_NO_FATAL_FAILURE(DragSplitterTo(end));
        for (app::TRunKind kind : {app::rkHydros, app::rkCrossCurves, app::rkLongCurves}) {
            TWinControl* sheet = kind == app::rkHydros        ? main->HydroSheet
                                 : kind == app::rkCrossCurves ? main->CrossCurvesSheet
                                                              : main->LongCurvesSheet;
            SCOPED_TRACE(std::string(end) + " " + sheet->Name());
            ShowCalculation(sheet);
            grid::TExStringGrid* g = runs.Grid(kind);
            chart::TChart* c = runs.Chart(kind);
            auto* pages = dynamic_cast<frame::TExPageControl*>(g->Parent()->Parent());
            ASSERT_NE(pages, nullptr);
            pages->SetActivePageIndex(0);
            Application->ProcessMessages();
            EXPECT_GE(WholeRows(g), 3) << "table " << g->ClientWidth() << " x " << g->ClientHeight();
            pages->SetActivePageIndex(1);
            Application->ProcessMessages();
            const std::unique_ptr<TBitmap> shown = PaintToBitmap(main);
            if (const char* dir = std::getenv("KORVELO_SNAPSHOTS"))
                shown->SaveToFile(std::string(dir) + "/results-" + end + "-" + sheet->Name() +
                                  (GetParam() ? "-wm" : "") + ".bmp");
            EXPECT_EQ(GraphFaults(c), std::vector<std::string>{}) << "graph " << c->Width() << " x " << c->Height();
            // The graph is seen whole or its page scrolls it.
            auto* page = dynamic_cast<TWinControl*>(c->Parent());
            for (int i = 0; i < page->ControlCount(); ++i) {
                if (auto* bar = dynamic_cast<TScrollBar*>(page->Controls(i))) {
                    EXPECT_EQ(bar->Visible(), bar->Kind() == sbVertical ? c->Height() > page->ClientHeight()
                                                                          : c->Width() > page->ClientWidth());
                }
            }
            pages->SetActivePageIndex(0);
        }
    }
}

// Up on the first offset row judges the typed offset once: a number is stored with no
// message; text is refused with the message once and the editor stays on the cell.
TEST_P(KeyRoutes, UpOnTheFirstOffsetRowJudgesTheValueOnce)
{
    ShowOffsets(2);
    app::TOffsetGrid* grid = main->OffsetGrid;
    const int first = grid->FixedRows();
    int judged = 0;
    const auto judge = grid->OnCellValidate;
    grid->OnCellValidate = [&](TObject* s, int c, int r, std::string& v, bool& ok) {
        ++judged;
        judge(s, c, r, v, ok);
    };
    auto editing = [&](const std::string& text) {
        return grid->InplaceEditor() && grid->InplaceEditor()->Visible() && grid->InplaceEditor()->Text() == text;
    };
    grid->SetRow(first + 1);
    const TRect cell = grid->CellRect(1, first);
    ASSERT_TRUE(Click(grid->ClientToScreen(Point(cell.Left + 10, cell.Top + 8))));
    ASSERT_TRUE(Until([&] { return grid->Focused() && grid->Row() == first && grid->Col() == 1; }));
    ASSERT_TRUE(Type("0.5"));
    ASSERT_TRUE(Until([&] { return editing("0.5"); }));
    ASSERT_TRUE(Keys({"Up"}));
    EXPECT_TRUE(Until([&] { return judged == 1 && !grid->EditorMode(); }));
    EXPECT_EQ(judged, 1);
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0]);
    EXPECT_EQ(grid->Row(), first);
    EXPECT_DOUBLE_EQ(base::StrToFloat(grid->Cells(1, first)), 0.5);
    const std::string kept = grid->Cells(1, first);
    ASSERT_TRUE(Until([&] { return grid->Focused(); }));
    ASSERT_TRUE(Type("abc"));
    ASSERT_TRUE(Until([&] { return editing("abc"); }));
    ASSERT_TRUE(Keys({"Up"}));
    EXPECT_TRUE(Until([&] { return boxes.size() == 1 && editing("abc") && grid->InplaceEditor()->Focused(); }));
    EXPECT_EQ(boxes, std::vector<std::string>{"You must enter valid decimal numbers."});
    EXPECT_EQ(judged, 2);
    EXPECT_EQ(grid->Cells(1, first), kept);
    ASSERT_TRUE(Keys({"Escape"}));
    EXPECT_TRUE(Until([&] { return grid->Focused() && !grid->EditActive(); }));
    EXPECT_EQ(grid->Cells(1, first), kept);
    EXPECT_EQ(judged, 2);
}
