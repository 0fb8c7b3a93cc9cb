// A table of the main window's menu paths as a user walks them through the X server, and
// where the keys go after each: the bar opened by a click, by Alt with a letter, by a tap of
// Alt and by F10; drop-downs, sub-menus and the tree's and offsets table's pop-up menus; left
// by Esc once, twice or three times at several speeds, by Alt, by a click outside, by a
// command chosen, and by another program taking the keyboard. Each row names the situation,
// the user's steps and what the user then sees: the keys typed next reach the control that
// had them (or the one clicked), the server gives the main window the keyboard, no menu is
// open, no bar item is framed and the screen shows the bar as it was, and the command chosen
// ran. Bare, under openbox and under openbox with xcompmgr.
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <tuple>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "Hulls.h"
#include "app/AboutForm.h"
#include "app/AppForms.h"
#include "app/ArrayDialog.h"
#include "app/LogForm.h"
#include "app/PrefForm.h"
#include "app/RunPages.h"
#include "app/SplitDialog.h"
#include "app/TransformDialog.h"
#include "widgets/edit/MoneyEdit.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/Graphics.h"
#include "support/XCases.h"
#include "support/XInput.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/edit/ParamTree.h"
#include "widgets/frame/ExMenus.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoStrings.h"

using namespace platform;
using namespace xinput;

namespace {

enum Desk { Bare, Openbox, OpenboxWithCompositor };
const char* const kDeskNames[] = {"NoWindowManager", "WindowManager", "WindowManagerAndCompositor"};

// Where the keys are before the steps: the Start Draught field (holding "1", the caret after
// it), the property tree (its first line selected) or the offsets table.
enum Holder { Field, Tree, Grid };

std::string Gap(double s) { return " sleep " + std::to_string(s) + " "; }

struct PathRow;

class MenuKeyboard : public AppTest {
public:
    // The rows below read the window and its menus.
    using AppTest::dialogs;
    using AppTest::main;

    void StartDesk(Desk desk)
    {
        desk_ = desk;
        if (desk == OpenboxWithCompositor) {
            compositor_ = std::make_unique<Started>(std::vector<std::string>{"xcompmgr"});
            ASSERT_TRUE(compositor_->Running()) << "xcompmgr did not start";
        }
        if (desk != Bare) {
            wm_ = std::make_unique<WindowManager>(true);
            ASSERT_TRUE(wm_->Running()) << "openbox did not start";
        }
        AppTest::SetUp();
        LoadHull(hulls::MakeBoxBarge);
        MarkSaved();
        main->SetCaption("menu-keyboard-main");
        main->ModelInspector->SetActivePageIndex(0);
        main->ModelInspectorChange(main->ModelInspector);
        main->ViewControl->SetActivePage(main->CalculationsSheet);
        main->ExPageControl2->SetActivePage(main->HydroSheet);
        field = main->Runs->StartDraftEdit;
        ASSERT_TRUE(Until([&] { return main->Active() && field->CanFocus(); }));
        mainId_ = WindowIdOf("menu-keyboard-main");
        ASSERT_FALSE(mainId_.empty());
        // The bar at rest as the screen shows it, the pointer away from it.
        ASSERT_TRUE(MoveTo(Away()));
        ASSERT_TRUE(Until([&] { return !MenuActive(); }));
        restingBar_ = BarOnScreen();
    }
    void StopDesk()
    {
        CloseMenus();
        AppTest::TearDown();
        wm_.reset();
        compositor_.reset();
    }
    bool Managed() const { return desk_ != Bare; }

    static std::string At(TPoint p) { return std::to_string(p.X) + " " + std::to_string(p.Y); }
    static TPoint Mid(const TRect& r) { return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }
    std::string ItemPoint(TMenuItem* item) { return At(Mid(GetMenuItemRect(item))); }
    // The right end of the field's text area: a click there leaves the caret after the text.
    std::string FieldPoint() { return At(field->ClientToScreen(Point(field->Width() - 6, field->Height() / 2))); }
    std::string TreePoint() { return At(TreeLine()); }
    TPoint TreeLine()
    {
        TCustomTreeView* tree = main->HullTreeView;
        return tree->ClientToScreen(Point(tree->Width() - 40, 8));
    }
    std::string GridPoint()
    {
        TWinControl* grid = main->OffsetGrid;
        return At(grid->ClientToScreen(Point(grid->Width() / 2, grid->Height() / 2)));
    }
    // A place on the status bar: takes no focus and opens nothing.
    TPoint Away() { return main->StatusBar->ClientToScreen(Point(main->StatusBar->Width() - 20, 8)); }
    std::string AwayPoint() { return At(Away()); }

    TCustomControl* Bar() { return FormMenu(main)->Bar(); }
    std::vector<std::uint32_t> BarOnScreen()
    {
        std::vector<std::uint32_t> px;
        TCustomControl* bar = Bar();
        if (!bar) return px;
        const auto screen = GrabScreen();
        const TPoint o = bar->ClientToScreen(Point(0, 0));
        for (int y = 0; y < bar->Height(); ++y)
            for (int x = 0; x < bar->Width(); ++x) px.push_back(std::uint32_t(screen->Canvas()->Pixel(o.X + x, o.Y + y)));
        return px;
    }
    // Every drop-down of the bar and the two pop-up menus, with sub-menus.
    bool AnyDropDown() const
    {
        std::function<bool(TMenuItem*)> open = [&](TMenuItem* item) {
            if (!item) return false;
            if (MenuWindowOf(item)) return true;
            for (int k = 0; k < item->Count(); ++k)
                if (open(item->Items(k))) return true;
            return false;
        };
        return open(main->MainMenu1->Items()) || open(main->HullTreePopup->Items()) ||
               open(main->OffsetGridPopupMenu->Items());
    }
    TMenuItem* FramedBarItem() { return Bar() ? SelectedMenuItem(Bar()) : nullptr; }
    bool ServerKeyboardOnMain() { return OtherProgram::FocusWindow() == mainId_; }
    // No menu takes the keys, none is open and no bar item is framed.
    bool MenusAtRest() { return !MenuActive() && !AnyDropDown() && !FramedBarItem(); }
    std::string Seen()
    {
        TWinControl* f = FindFocusedControl();
        TMenuItem* framed = FramedBarItem();
        return "field \"" + field->Text() + "\", menu takes keys " + std::to_string(MenuActive()) + ", drop-down open " +
               std::to_string(AnyDropDown()) + ", framed bar item " + (framed ? "\"" + framed->Caption() + "\"" : "none") +
               ", focused control " + (f ? f->Name() + " (" + f->ClassName() + ")" : "none") + ", main active " +
               std::to_string(main->Active()) + ", server keyboard on main " + std::to_string(ServerKeyboardOnMain());
    }

    // The keys with holder, as a user puts them there with the mouse.
    void PutKeysIn(Holder h)
    {
        CloseMenus();
        if (h == Field) {
            ASSERT_TRUE(Click(field->ClientToScreen(Point(field->Width() - 6, field->Height() / 2))));
            ASSERT_TRUE(Until([&] { return field->Focused() && main->Active() && ServerKeyboardOnMain(); })) << Seen();
            ASSERT_TRUE(TypeOne());
        } else if (h == Tree) {
            main->ModelInspector->SetActivePageIndex(0);
            main->ModelInspectorChange(main->ModelInspector);
            TCustomTreeView* tree = main->HullTreeView;
            ASSERT_TRUE(Until([&] { return tree->CanFocus(); }));
            ASSERT_TRUE(Click(TreeLine()));
            ASSERT_TRUE(Until([&] { return tree->Focused() && main->Active() && ServerKeyboardOnMain(); })) << Seen();
            ASSERT_TRUE(Until([&] { return tree->Selected() == tree->Items()->GetFirstNode(); }))
                << "the tree's first line not selected by the click";
        } else {
            main->ModelInspector->SetActivePageIndex(2);
            main->ModelInspectorChange(main->ModelInspector);
            TWinControl* grid = main->OffsetGrid;
            ASSERT_TRUE(Until([&] { return grid->CanFocus(); }));
            ASSERT_TRUE(Click(grid->ClientToScreen(Point(grid->Width() / 2, grid->Height() / 2))));
            ASSERT_TRUE(Until([&] { return grid->Focused() && main->Active() && ServerKeyboardOnMain(); })) << Seen();
            ASSERT_TRUE(Keys({"ctrl+Home"}));
            ASSERT_TRUE(Until([&] { return main->OffsetGrid->Row() == 1; })) << main->OffsetGrid->Row();
        }
    }
    void Walk(const PathRow& row);
    // The field's value selected and "1" typed over it; what the field then shows with the
    // keys typed next in place of the "1".
    bool TypeOne()
    {
        if (!Keys({"End", "shift+Home"}) || !Type("1")) return false;
        const bool typed = Until([&] { return field->Text().find('1') != std::string::npos && field->Text().find('0') == std::string::npos; });
        withKeys_ = field->Text();
        if (typed) withKeys_.replace(withKeys_.find('1'), 1, "217");
        return typed;
    }
    // What the holder does with the keys a user types next, as the user sees it: the field
    // takes "7", then Home and "2" ("217"); the tree and the table move down a line.
    std::string NextKeys(Holder h) { return h == Field ? "key 7 Home 2" : "key Down"; }
    bool TookNextKeys(Holder h)
    {
        if (h == Field) return field->Text() == withKeys_;
        if (h == Tree) {
            TCustomTreeView* tree = main->HullTreeView;
            return tree->Selected() && tree->Selected() != tree->Items()->GetFirstNode() && tree->Focused();
        }
        return main->OffsetGrid->Row() == 2 && main->OffsetGrid->Focused();
    }
    // A user's run of xdotool commands, handed over whole (no wait for the program between).
    bool AsAUser(const std::string& script)
    {
        std::vector<std::string> args;
        std::string word;
        for (char c : script + " ") {
            if (c != ' ') {
                word += c;
            } else if (!word.empty()) {
                args.push_back(word);
                word.clear();
            }
        }
        return XdoSynced(args);
    }
    // What the user sees once the keys have gone: they reached holder, the main window has
    // the server's keyboard, the menus are at rest and the screen shows the bar as before.
    // A tool window shown over the main window may hide the bar: screen false skips the picture.
    void ExpectKeysWith(Holder h, bool screen = true)
    {
        EXPECT_TRUE(Until([&] { return TookNextKeys(h) && MenusAtRest() && ServerKeyboardOnMain(); })) << Seen();
        if (HasFailure() || !screen) return;
        ASSERT_TRUE(MoveTo(Away()));
        EXPECT_TRUE(Until([&] { return BarOnScreen() == restingBar_; }, 10)) << "the screen shows the bar otherwise";
    }

    edit::TExEdit* field = nullptr;
    std::string withKeys_;

protected:
    std::unique_ptr<WindowManager> wm_;

private:
    Desk desk_ = Bare;
    std::unique_ptr<Started> compositor_;
    std::string mainId_;
    std::vector<std::uint32_t> restingBar_;
};

// ---------------------------------------------------------------------------------------
// Table 1: menu paths walked by the mouse and the keys.

// One stage of a row: the user's steps (computed when the stage starts, from what is shown
// then), then, when given, what the user sees before going on.
struct Stage {
    std::function<std::string(MenuKeyboard&)> steps;
    std::function<bool(MenuKeyboard&)> seen;  // may be empty
    const char* what = "";                    // what the user sees, for the failure
};

struct PathRow {
    PathRow(std::string n, Holder h, Holder a, std::vector<Stage> s)
        : name(std::move(n)), holder(h), after(a), stages(std::move(s))
    {
    }
    std::string name;
    Holder holder;  // who has the keys before
    Holder after;   // who takes the keys typed after the steps
    std::vector<Stage> stages;
    // The command a choice ran: a menu item whose check mark turned, or the file dialog
    // count that grew.
    enum Ran { Nothing, CheckTurned, FileDialogShown } ran = Nothing;
    std::function<TMenuItem*(app::TMainForm*)> checked;  // for CheckTurned
};

using M = MenuKeyboard;
const auto FileOpen = [](M& t) { return MenuWindowOf(t.main->File1) != nullptr; };
const auto ImportOpen = [](M& t) { return MenuWindowOf(t.main->Import1) != nullptr; };
const auto ModelOpen = [](M& t) { return MenuWindowOf(t.main->Model1) != nullptr; };
const auto TreeMenuOpen = [](M& t) { return MenuWindowOf(t.main->HullTreePopup->Items()) != nullptr; };
const auto GridMenuOpen = [](M& t) { return MenuWindowOf(t.main->OffsetGridPopupMenu->Items()) != nullptr; };
// The bar takes the keys with File framed, no drop-down open.
const auto BarFramedOnFile = [](M& t) {
    return MenuActive() && SelectedMenuItem(FormMenu(t.main)->Bar()) == t.main->File1 && !MenuWindowOf(t.main->File1);
};
// The drop-down closed, the sub-menu's parent still open.
const auto ImportClosedFileOpen = [](M& t) { return !MenuWindowOf(t.main->Import1) && MenuWindowOf(t.main->File1); };
const auto FileClosed = [](M& t) { return !MenuWindowOf(t.main->File1); };

bool MenusAtRestNow() { return !MenuActive(); }

std::string ClickFile(M& t) { return "mousemove " + t.ItemPoint(t.main->File1) + " click 1"; }

std::vector<PathRow> PathRows()
{
    std::vector<PathRow> rows;
    // The issue's own steps: the bar by a click, Esc twice at once and at a hand's pauses
    // (0.2 to 1.0 s), then keys: all reach the field.
    for (double first : {0.0, 0.3}) {
        for (double between : {0.0, 0.2, 0.5, 1.0}) {
            rows.push_back({"ClickFileEsc" + std::to_string(int(first * 10)) + "Esc" + std::to_string(int(between * 10)),
                            Field, Field,
                            {{[first, between](M& t) {
                                  return ClickFile(t) + Gap(first) + "key Escape" + Gap(between) + "key Escape" + Gap(0.2);
                              },
                              {},
                              ""}}});
        }
    }
    // Esc once after a click closes the drop-down; a second Esc later gives the keys back.
    rows.push_back({"ClickFileEscOnceThenEscLater", Field, Field,
                    {{[](M& t) { return ClickFile(t); }, FileOpen, "File's drop-down open"},
                     {[](M&) { return std::string("key Escape"); }, FileClosed, "File's drop-down closed"},
                     {[](M&) { return Gap(1.0) + "key Escape"; }, {}, ""}}});
    rows.push_back({"ClickFileClickFileAgain", Field, Field,
                    {{[](M& t) { return ClickFile(t); }, FileOpen, "File's drop-down open"},
                     {[](M& t) { return ClickFile(t); }, {}, ""}}});
    rows.push_back({"ClickFileClickField", Field, Field,
                    {{[](M& t) { return ClickFile(t); }, FileOpen, "File's drop-down open"},
                     {[](M& t) { return "mousemove " + t.FieldPoint() + " click 1"; }, {}, ""}}});
    rows.push_back({"ClickFileClickStatusBar", Field, Field,
                    {{[](M& t) { return ClickFile(t); }, FileOpen, "File's drop-down open"},
                     {[](M& t) { return "mousemove " + t.AwayPoint() + " click 1"; }, {}, ""}}});
    rows.push_back({"ClickFileHoverModelEscEsc", Field, Field,
                    {{[](M& t) { return ClickFile(t); }, FileOpen, "File's drop-down open"},
                     {[](M& t) { return "mousemove " + t.ItemPoint(t.main->Model1); }, ModelOpen,
                      "Model's drop-down open"},
                     {[](M&) { return "key Escape" + Gap(0.3) + "key Escape"; }, {}, ""}}});
    rows.push_back({"ClickFileClickImportEscThrice", Field, Field,
                    {{[](M& t) { return ClickFile(t); }, FileOpen, "File's drop-down open"},
                     {[](M& t) { return "mousemove " + t.ItemPoint(t.main->Import1) + " click 1"; }, ImportOpen,
                      "Import's sub-menu open"},
                     {[](M&) { return std::string("key Escape"); }, ImportClosedFileOpen,
                      "Import's sub-menu closed, File's open"},
                     {[](M&) { return "key Escape" + Gap(0.3) + "key Escape"; }, {}, ""}}});
    rows.push_back({"ClickFileClickImportClickField", Field, Field,
                    {{[](M& t) { return ClickFile(t); }, FileOpen, "File's drop-down open"},
                     {[](M& t) { return "mousemove " + t.ItemPoint(t.main->Import1) + " click 1"; }, ImportOpen,
                      "Import's sub-menu open"},
                     {[](M& t) { return "mousemove " + t.FieldPoint() + " click 1"; }, {}, ""}}});
    // By the keys.
    rows.push_back({"AltFEscEsc", Field, Field,
                    {{[](M&) { return "key alt+f" + Gap(0.2) + "key Escape" + Gap(0.2) + "key Escape"; }, {}, ""}}});
    rows.push_back({"AltFEscEscAtOnce", Field, Field,
                    {{[](M&) { return std::string("key alt+f key Escape key Escape"); }, {}, ""}}});
    rows.push_back({"AltFThenAlt", Field, Field,
                    {{[](M&) { return std::string("key alt+f"); }, FileOpen, "File's drop-down open"},
                     {[](M&) { return std::string("key alt"); }, {}, ""}}});
    rows.push_back({"AltTapThenEsc", Field, Field,
                    {{[](M&) { return std::string("key alt"); }, BarFramedOnFile, "the bar framed on File"},
                     {[](M&) { return std::string("key Escape"); }, {}, ""}}});
    rows.push_back({"AltTapTwice", Field, Field,
                    {{[](M&) { return std::string("key alt"); }, BarFramedOnFile, "the bar framed on File"},
                     {[](M&) { return std::string("key alt"); }, {}, ""}}});
    rows.push_back({"F10ThenEsc", Field, Field,
                    {{[](M&) { return std::string("key F10"); }, BarFramedOnFile, "the bar framed on File"},
                     {[](M&) { return std::string("key Escape"); }, {}, ""}}});
    rows.push_back({"F10DownEscEsc", Field, Field,
                    {{[](M&) { return std::string("key F10"); }, BarFramedOnFile, "the bar framed on File"},
                     {[](M&) { return std::string("key Down"); }, FileOpen, "File's drop-down open"},
                     {[](M&) { return "key Escape" + Gap(0.2) + "key Escape"; }, {}, ""}}});
    rows.push_back({"AltFRightToModelEscEsc", Field, Field,
                    {{[](M&) { return std::string("key alt+f"); }, FileOpen, "File's drop-down open"},
                     {[](M&) { return std::string("key Right"); }, ModelOpen, "Model's drop-down open"},
                     {[](M&) { return "key Escape" + Gap(0.2) + "key Escape"; }, {}, ""}}});
    rows.push_back({"KeysToImportEscThrice", Field, Field,
                    {{[](M&) { return std::string("key alt+f key Down key Down key Down key Right"); }, ImportOpen,
                      "Import's sub-menu open"},
                     {[](M&) { return std::string("key Escape"); }, ImportClosedFileOpen,
                      "Import's sub-menu closed, File's open"},
                     {[](M&) { return "key Escape" + Gap(0.2) + "key Escape"; }, {}, ""}}});
    rows.push_back({"KeysToImportThenAlt", Field, Field,
                    {{[](M&) { return std::string("key alt+f key Down key Down key Down key Right"); }, ImportOpen,
                      "Import's sub-menu open"},
                     {[](M&) { return std::string("key alt"); }, {}, ""}}});
    // A command chosen: it runs, and the keys come back.
    {
        PathRow r{"ClickFileClickOpen", Field, Field,
                  {{[](M& t) { return ClickFile(t); }, FileOpen, "File's drop-down open"},
                   {[](M& t) { return "mousemove " + t.ItemPoint(t.main->Open1) + " click 1"; }, {}, ""}}};
        r.ran = PathRow::FileDialogShown;
        rows.push_back(r);
        PathRow k{"AltFThenO", Field, Field, {{[](M&) { return std::string("key alt+f" + Gap(0.2) + "key o"); }, {}, ""}}};
        k.ran = PathRow::FileDialogShown;
        rows.push_back(k);
    }
    // The tree's pop-up menu.
    rows.push_back({"TreeRightClickEsc", Tree, Tree,
                    {{[](M& t) { return "mousemove " + t.TreePoint() + " click 3"; }, TreeMenuOpen, "the tree's menu open"},
                     {[](M&) { return std::string("key Escape"); }, {}, ""}}});
    rows.push_back({"TreeShiftF10Esc", Tree, Tree,
                    {{[](M&) { return std::string("key shift+F10"); }, TreeMenuOpen, "the tree's menu open"},
                     {[](M&) { return std::string("key Escape"); }, {}, ""}}});
    {
        PathRow r{"TreeRightClickWordWrap", Tree, Tree,
                  {{[](M& t) { return "mousemove " + t.TreePoint() + " click 3"; }, TreeMenuOpen, "the tree's menu open"},
                   {[](M& t) { return "mousemove " + t.ItemPoint(t.main->WordWrap1) + " click 1"; }, {}, ""}}};
        r.ran = PathRow::CheckTurned;
        r.checked = [](app::TMainForm* m) { return m->WordWrap1; };
        rows.push_back(r);
    }
    // The offsets table's pop-up menu.
    rows.push_back({"GridRightClickEsc", Grid, Grid,
                    {{[](M& t) { return "mousemove " + t.GridPoint() + " click 3"; }, GridMenuOpen, "the table's menu open"},
                     {[](M&) { return std::string("key Escape"); }, {}, ""}}});
    {
        PathRow r{"GridRightClickInsertAtMidpoint", Grid, Grid,
                  {{[](M& t) { return "mousemove " + t.GridPoint() + " click 3"; }, GridMenuOpen, "the table's menu open"},
                   {[](M& t) { return "mousemove " + t.ItemPoint(t.main->InsertAtMidpoint1) + " click 1"; }, {}, ""}}};
        r.ran = PathRow::CheckTurned;
        r.checked = [](app::TMainForm* m) { return m->InsertAtMidpoint1; };
        rows.push_back(r);
    }
    return rows;
}

// A click outside a menu on another control than the one with the keys: the menu closes and
// the control clicked takes the keys, as a click there does with no menu open. Seen instead:
// the menu closes, the click is dropped and the keys stay where they were (bare and under
// openbox, the bar's drop-down and the tree's pop-up alike).
std::vector<PathRow> ClickOutsideRows()
{
    std::vector<PathRow> rows;
    rows.push_back({"TreeKeysClickFileClickField", Tree, Field,
                    {{[](M& t) { return ClickFile(t); }, FileOpen, "File's drop-down open"},
                     {[](M& t) { return "mousemove " + t.FieldPoint() + " click 1"; },
                      [](M& t) { return t.field->Focused(); }, "the field focused"},
                     {[](M& t) {
                          EXPECT_TRUE(t.TypeOne());
                          return std::string();
                      },
                      {}, ""}}});
    rows.push_back({"TreeRightClickThenClickField", Tree, Field,
                    {{[](M& t) { return "mousemove " + t.TreePoint() + " click 3"; }, TreeMenuOpen, "the tree's menu open"},
                     {[](M& t) { return "mousemove " + t.FieldPoint() + " click 1"; },
                      [](M& t) { return t.field->Focused(); }, "the field focused"},
                     {[](M& t) {
                          EXPECT_TRUE(t.TypeOne());
                          return std::string();
                      },
                      {}, ""}}});
    return rows;
}

class MenuPaths : public MenuKeyboard, public ::testing::WithParamInterface<std::tuple<Desk, PathRow>> {
protected:
    void SetUp() override { StartDesk(std::get<0>(GetParam())); }
    void TearDown() override { StopDesk(); }
};

TEST_P(MenuPaths, KeysAfterTheMenuReachTheControlTheUserExpects) { Walk(std::get<1>(GetParam())); }

// The row's stages, then the keys typed after them, then what the user sees.
void MenuKeyboard::Walk(const PathRow& row)
{
    PutKeysIn(row.holder);
    if (HasFatalFailure()) return;
    const std::size_t dialogsBefore = dialogs.size();
    TMenuItem* check = row.checked ? row.checked(main) : nullptr;
    const bool checkedBefore = check && check->Checked();
    for (std::size_t k = 0; k < row.stages.size(); ++k) {
        const Stage& s = row.stages[k];
        const bool last = k + 1 == row.stages.size();
        // The last stage goes on, in the same run, to the keys typed after the menu.
        std::string steps = s.steps(*this);
        if (last) steps += Gap(0.2) + NextKeys(row.after);
        ASSERT_TRUE(AsAUser(steps)) << "stage " << k;
        if (s.seen) {
            ASSERT_TRUE(Until([&] { return s.seen(*this); })) << "stage " << k << ": not " << s.what << "; " << Seen();
        }
    }
    ExpectKeysWith(row.after);
    if (row.ran == PathRow::FileDialogShown) {
        EXPECT_EQ(dialogs.size(), dialogsBefore + 1) << "the Open command's dialog";
    }
    if (row.ran == PathRow::CheckTurned) {
        EXPECT_NE(check->Checked(), checkedBefore) << check->Caption() << " not turned";
    }
}

void PrintTo(const PathRow& row, std::ostream* os) { *os << row.name; }

std::string PathName(const ::testing::TestParamInfo<std::tuple<Desk, PathRow>>& p)
{
    return std::get<1>(p.param).name + "_" + kDeskNames[std::get<0>(p.param)];
}

INSTANTIATE_TEST_SUITE_P(X, MenuPaths,
                         ::testing::Combine(::testing::Values(Bare, Openbox, OpenboxWithCompositor),
                                            ::testing::ValuesIn(PathRows())),
                         PathName);

class MenuClickOutside : public MenuKeyboard, public ::testing::WithParamInterface<std::tuple<Desk, PathRow>> {
protected:
    void SetUp() override { StartDesk(std::get<0>(GetParam())); }
    void TearDown() override { StopDesk(); }
};

TEST_P(MenuClickOutside, DISABLED_TheControlClickedTakesTheKeys) { Walk(std::get<1>(GetParam())); }

INSTANTIATE_TEST_SUITE_P(X, MenuClickOutside,
                         ::testing::Combine(::testing::Values(Bare, Openbox, OpenboxWithCompositor),
                                            ::testing::ValuesIn(ClickOutsideRows())),
                         PathName);

// ---------------------------------------------------------------------------------------
// Table 2: another program takes the keyboard while a menu is open, and the user comes back.

enum Opened { DropDownByClick, DropDownByAltF, BarByAltTap, BarByF10, SubMenuByKeys, TreeMenuByRightClick };
const char* const kOpenedNames[] = {"DropDownByClick", "DropDownByAltF", "BarByAltTap",
                                    "BarByF10",        "SubMenuByKeys",  "TreeMenuByRightClick"};
enum Back { ClickOnField, Activation, OtherProgramCloses };
const char* const kBackNames[] = {"ClickOnField", "Activation", "OtherProgramCloses"};

class MenuAndOtherProgram : public MenuKeyboard,
                            public ::testing::WithParamInterface<std::tuple<Desk, Opened, Back>> {
protected:
    void SetUp() override { StartDesk(std::get<0>(GetParam())); }
    void TearDown() override { StopDesk(); }
};

TEST_P(MenuAndOtherProgram, TheMenuClosesAndTheKeysComeBack)
{
    const Opened opened = std::get<1>(GetParam());
    const Back back = std::get<2>(GetParam());
    if (back == OtherProgramCloses && !Managed()) GTEST_SKIP() << "without a window manager nobody gives the keyboard back";
    OtherProgram program;
    const Holder holder = opened == TreeMenuByRightClick ? Tree : Field;
    PutKeysIn(holder);
    if (HasFatalFailure()) return;
    switch (opened) {
    case DropDownByClick:
        ASSERT_TRUE(AsAUser(ClickFile(*this)));
        ASSERT_TRUE(Until([&] { return FileOpen(*this); })) << Seen();
        break;
    case DropDownByAltF:
        ASSERT_TRUE(Keys({"alt+f"}));
        ASSERT_TRUE(Until([&] { return FileOpen(*this); })) << Seen();
        break;
    case BarByAltTap:
    case BarByF10:
        ASSERT_TRUE(Keys({opened == BarByF10 ? "F10" : "alt"}));
        ASSERT_TRUE(Until([&] { return BarFramedOnFile(*this); })) << Seen();
        break;
    case SubMenuByKeys:
        ASSERT_TRUE(AsAUser("key alt+f key Down key Down key Down key Right"));
        ASSERT_TRUE(Until([&] { return ImportOpen(*this); })) << Seen();
        break;
    case TreeMenuByRightClick:
        ASSERT_TRUE(AsAUser("mousemove " + TreePoint() + " click 3"));
        ASSERT_TRUE(Until([&] { return TreeMenuOpen(*this); })) << Seen();
        break;
    }
    ASSERT_TRUE(program.TakeKeyboard(Managed()));
    // While the other program has the keyboard: every menu closed, no bar item framed.
    EXPECT_TRUE(Until([&] { return program.HasKeyboard() && MenusAtRest() && !main->Active(); }))
        << "the other program " << (program.HasKeyboard() ? "has" : "has not") << " the keyboard; " << Seen();
    Holder after = holder;
    switch (back) {
    case ClickOnField:
        ASSERT_TRUE(AsAUser("mousemove " + FieldPoint() + " click 1"));
        ASSERT_TRUE(Until([&] { return field->Focused() && main->Active(); })) << Seen();
        ASSERT_TRUE(TypeOne());
        after = Field;
        break;
    case Activation:
        ASSERT_TRUE(ComeBack(ByActivation, Managed(), program, WindowIdOf("menu-keyboard-main"), [] { return false; }));
        break;
    case OtherProgramCloses:
        ASSERT_TRUE(ComeBack(ByOtherProgramClosing, Managed(), program, "", [] { return false; }));
        break;
    }
    ASSERT_TRUE(Until([&] { return main->Active() && ServerKeyboardOnMain(); })) << Seen();
    ASSERT_TRUE(AsAUser(Gap(0.2) + NextKeys(after)));
    ExpectKeysWith(after);
}

std::string OtherName(const ::testing::TestParamInfo<std::tuple<Desk, Opened, Back>>& p)
{
    return std::string(kOpenedNames[std::get<1>(p.param)]) + "_" + kBackNames[std::get<2>(p.param)] + "_" +
           kDeskNames[std::get<0>(p.param)];
}

INSTANTIATE_TEST_SUITE_P(X, MenuAndOtherProgram,
                         ::testing::Combine(::testing::Values(Bare, Openbox, OpenboxWithCompositor),
                                            ::testing::Values(DropDownByClick, DropDownByAltF, BarByAltTap, BarByF10,
                                                              SubMenuByKeys, TreeMenuByRightClick),
                                            ::testing::Values(ClickOnField, Activation, OtherProgramCloses)),
                         OtherName);

// ---------------------------------------------------------------------------------------
// Table 3: a window manager given no time for a moment, as on a busy machine, holds the click
// on the bar while the first Esc goes on; the keys after the second Esc reach the field.

class BusyWindowManager : public MenuKeyboard, public ::testing::WithParamInterface<std::tuple<Desk, double>> {
protected:
    void SetUp() override { StartDesk(std::get<0>(GetParam())); }
    void TearDown() override
    {
        if (wm_) wm_->Busy(false);
        StopDesk();
    }
};

TEST_P(BusyWindowManager, ClickOnTheBarHeldThenEscEscGivesTheKeysBack)
{
    const double between = std::get<1>(GetParam());
    PutKeysIn(Field);
    if (HasFatalFailure()) return;
    const std::string file = ItemPoint(main->File1);
    ASSERT_TRUE(wm_->Busy(true));
    const bool typed = AsAUser("mousemove " + file + " click 1" + Gap(0.3) + "key Escape");
    ASSERT_TRUE(wm_->Busy(false));
    ASSERT_TRUE(typed);
    ASSERT_TRUE(AsAUser(Gap(between) + "key Escape" + Gap(0.2) + NextKeys(Field)));
    ExpectKeysWith(Field);
}

std::string BusyName(const ::testing::TestParamInfo<std::tuple<Desk, double>>& p)
{
    return std::string("EscEsc") + std::to_string(int(std::get<1>(p.param) * 10)) + "_" + kDeskNames[std::get<0>(p.param)];
}

INSTANTIATE_TEST_SUITE_P(X, BusyWindowManager,
                         ::testing::Combine(::testing::Values(Openbox, OpenboxWithCompositor),
                                            ::testing::Values(0.2, 0.6, 1.0)),
                         BusyName);

// ---------------------------------------------------------------------------------------
// Table 4: the main window's tool windows opened by their key and by a click on their
// button or menu item, left for another program while open and come back to: the control
// that had the keys in the window has them again, and a digit typed reaches it.

enum OpenedBy { CtrlT, TransformButton, CtrlA, ArrayButton, SplitButton, F9, PreferencesMenuItem };
const char* const kOpenedByNames[] = {"CtrlT", "TransformButton", "CtrlA", "ArrayButton", "SplitButton", "F9",
                                      "PreferencesMenuItem"};
enum DialogBack { DialogActivated, DialogTitleBarClicked, DialogOtherProgramCloses };
const char* const kDialogBackNames[] = {"Activation", "TitleBarClick", "OtherProgramCloses"};

class ToolWindowAndOtherProgram : public MenuKeyboard,
                                  public ::testing::WithParamInterface<std::tuple<Desk, OpenedBy, DialogBack>> {
protected:
    void SetUp() override { StartDesk(std::get<0>(GetParam())); }
    void TearDown() override
    {
        for (TForm* f : {Shown(CtrlT), Shown(CtrlA), Shown(SplitButton), Shown(F9)})
            if (f && f->Visible()) f->Hide();
        StopDesk();
    }
    static TForm* Shown(OpenedBy by)
    {
        switch (by) {
        case CtrlT:
        case TransformButton: return app::TransformDialog;
        case CtrlA:
        case ArrayButton: return app::ArrayDialog;
        case SplitButton: return app::SplitDialog;
        case F9:
        case PreferencesMenuItem: return app::PrefForm;
        }
        return nullptr;
    }
    std::string ButtonPoint(TControl* b) { return At(b->ClientToScreen(Point(b->Width() / 2, b->Height() / 2))); }
    void Walk();
};

void ToolWindowAndOtherProgram::Walk()
{
    const OpenedBy by = std::get<1>(GetParam());
    const DialogBack back = std::get<2>(GetParam());
    OtherProgram program;
    PutKeysIn(Field);
    if (HasFatalFailure()) return;
    switch (by) {
    case CtrlT: ASSERT_TRUE(Keys({"ctrl+t"})); break;
    case CtrlA: ASSERT_TRUE(Keys({"ctrl+a"})); break;
    case F9: ASSERT_TRUE(Keys({"F9"})); break;
    case TransformButton: ASSERT_TRUE(AsAUser("mousemove " + ButtonPoint(main->ToolButton14) + " click 1")); break;
    case ArrayButton: ASSERT_TRUE(AsAUser("mousemove " + ButtonPoint(main->ToolButton5) + " click 1")); break;
    case SplitButton: ASSERT_TRUE(AsAUser("mousemove " + ButtonPoint(main->ToolButton11) + " click 1")); break;
    case PreferencesMenuItem:
        ASSERT_TRUE(AsAUser(ClickFile(*this)));
        ASSERT_TRUE(Until([&] { return FileOpen(*this); })) << Seen();
        ASSERT_TRUE(AsAUser("mousemove " + ItemPoint(main->Preferences1) + " click 1"));
        break;
    }
    TForm* w = nullptr;
    ASSERT_TRUE(Until([&] { return (w = Shown(by)) && TakesKeys(w); })) << "the window did not take the keys; " << Seen();
    TWinControl* had = FindFocusedControl();
    const std::string wid = WindowIdOf(w->Caption());
    ASSERT_FALSE(wid.empty()) << w->Caption();
    ASSERT_TRUE(Until([&] { return OtherProgram::FocusWindow() == wid; })) << "the server's keyboard is elsewhere";

    ASSERT_TRUE(program.TakeKeyboard(Managed()));
    EXPECT_TRUE(Until([&] { return program.HasKeyboard() && !w->Active() && !main->Active() && MenusAtRest(); }))
        << Seen();
    switch (back) {
    case DialogActivated: ASSERT_TRUE(ComeBack(ByActivation, Managed(), program, wid, [] { return false; })); break;
    case DialogOtherProgramCloses:
        ASSERT_TRUE(ComeBack(ByOtherProgramClosing, Managed(), program, "", [] { return false; }));
        break;
    case DialogTitleBarClicked: {
        TPoint p;
        ASSERT_TRUE(TitleBarPoint(wid, p));
        ASSERT_TRUE(AsAUser("mousemove " + At(p) + " click 1"));
        break;
    }
    }
    // The window the server gave the keyboard to, and the control there that takes the keys.
    // When the other program closes, the window manager picks the window (openbox passes
    // over tool windows): then the main window's field, which had the keys there.
    auto backInWindow = [&] { return w->Active() && FindFocusedControl() == had && OtherProgram::FocusWindow() == wid; };
    auto backInMain = [&] { return main->Active() && field->Focused() && ServerKeyboardOnMain(); };
    const bool mainMayTake = back == DialogOtherProgramCloses;
    EXPECT_TRUE(Until([&] { return backInWindow() || (mainMayTake && backInMain()); }))
        << "the keys are with " << (FindFocusedControl() ? FindFocusedControl()->Name() : "nobody") << ", not "
        << had->Name() << "; " << Seen();
    if (HasFailure()) return;
    if (!backInWindow()) {
        ASSERT_TRUE(AsAUser(NextKeys(Field)));
        ExpectKeysWith(Field, false);
    } else if (auto* e = dynamic_cast<edit::TExEdit*>(had)) {
        const std::string before = e->Text();
        ASSERT_TRUE(AsAUser("key Home 5"));
        EXPECT_TRUE(Until([&] { return e->Text() != before; })) << had->Name() << " still shows " << before;
    }
}

TEST_P(ToolWindowAndOtherProgram, TheWindowsControlHasTheKeysAgain) { Walk(); }

// Rows the program does not meet yet, each group with what it expects:
// - Ctrl+A, the short-cut of "Create Element Array...", typed while the Start Draught field
//   has the keys opens the array window (seen: nothing opens, the field keeps the keys);
class ToolWindowNotYet : public ToolWindowAndOtherProgram {};
TEST_P(ToolWindowNotYet, DISABLED_TheWindowsControlHasTheKeysAgain) { Walk(); }

using ToolWindowRow = std::tuple<Desk, OpenedBy, DialogBack>;
bool NotYet(const ToolWindowRow& r)
{
    return std::get<1>(r) == CtrlA;
}
std::vector<ToolWindowRow> ToolWindowRows(bool notYet)
{
    std::vector<ToolWindowRow> rows;
    for (Desk d : {Bare, Openbox})
        for (OpenedBy by : {CtrlT, TransformButton, CtrlA, ArrayButton, SplitButton, F9, PreferencesMenuItem})
            for (DialogBack b : {DialogActivated, DialogTitleBarClicked, DialogOtherProgramCloses}) {
                if (d == Bare && b != DialogActivated) continue;
                if (NotYet({d, by, b}) == notYet) rows.push_back({d, by, b});
            }
    return rows;
}

std::string ToolWindowName(const ::testing::TestParamInfo<std::tuple<Desk, OpenedBy, DialogBack>>& p)
{
    return std::string(kOpenedByNames[std::get<1>(p.param)]) + "_" + kDialogBackNames[std::get<2>(p.param)] + "_" +
           kDeskNames[std::get<0>(p.param)];
}

INSTANTIATE_TEST_SUITE_P(X, ToolWindowAndOtherProgram, ::testing::ValuesIn(ToolWindowRows(false)), ToolWindowName);
INSTANTIATE_TEST_SUITE_P(X, ToolWindowNotYet, ::testing::ValuesIn(ToolWindowRows(true)), ToolWindowName);


// ---------------------------------------------------------------------------------------
// Table 5: another window of the program (About, Transform, Preferences, Array, Split) is
// activated while a menu of the main window is open, by the window manager (without one, the
// server's focus given to it), by a click in it, by a click on its title bar, by Alt+Tab, or by
// the program showing it: the menu closes and the keys typed next are that window's. About
// keeps Esc (no menu step) and takes Return (its Close button: it hides) and File > New does
// not run; the other windows' field takes a digit, Split's check box Space.

enum OtherWindow { About, Transform, Preferences, Array, Split };
const char* const kOtherWindowNames[] = {"About", "Transform", "Preferences", "Array", "Split"};
enum MenuOpened { FileByAltF, ImportByKeys, TreeMenu };
const char* const kMenuOpenedNames[] = {"FileByAltF", "ImportByKeys", "TreeMenu"};
enum ActivatedBy { ByManager, ByClickInIt, ByAltTabKey, ByTitleBar, ByShowing };
const char* const kActivatedByNames[] = {"ByManager", "ByClick", "ByAltTab", "ByTitleBar", "ByShowing"};

using OtherWindowRow = std::tuple<Desk, OtherWindow, MenuOpened, ActivatedBy>;

class MenuAndAnotherWindow : public MenuKeyboard, public ::testing::WithParamInterface<OtherWindowRow> {
protected:
    void SetUp() override { StartDesk(std::get<0>(GetParam())); }
    void TearDown() override
    {
        for (TForm* f : {static_cast<TForm*>(app::AboutForm), static_cast<TForm*>(app::TransformDialog),
                         static_cast<TForm*>(app::PrefForm), static_cast<TForm*>(app::ArrayDialog),
                         static_cast<TForm*>(app::SplitDialog)})
            if (f && f->Visible()) f->Hide();
        StopDesk();
    }
    static TForm* Window(OtherWindow which)
    {
        switch (which) {
        case About: return app::AboutForm;
        case Transform: return app::TransformDialog;
        case Preferences: return app::PrefForm;
        case Array: return app::ArrayDialog;
        case Split: return app::SplitDialog;
        }
        return nullptr;
    }
    // The control that takes the keys in the window (About: none, its Close button has them):
    // a field, or Split's check box.
    static TWinControl* FieldOf(OtherWindow which)
    {
        switch (which) {
        case Transform: return app::TransformDialog->XEdit;
        case Preferences: return app::PrefForm->OpenGLZoomFactorEdit;
        case Array: return app::ArrayDialog->CopyCountEdit;
        case Split: return app::SplitDialog->DeleteOriginalCheckBox;
        case About: break;
        }
        return nullptr;
    }
    // The window given the keyboard as by says (shown by the program for ByShowing).
    void Activate(OtherWindow which, ActivatedBy by)
    {
        TForm* w = Window(which);
        const std::string wid = w->Visible() ? WindowIdOf(w->Caption()) : "";
        switch (by) {
        case ByManager: ASSERT_TRUE(XdoSynced({Managed() ? "windowactivate" : "windowfocus", "--sync", wid})); break;
        case ByClickInIt: {
            // The window's own area, away from its controls.
            const TPoint p = w->ClientToScreen(Point(w->ClientWidth() - 4, w->ClientHeight() - 4));
            ASSERT_TRUE(AsAUser("mousemove " + At(p) + " click 1"));
            break;
        }
        case ByTitleBar: {
            TPoint p;
            ASSERT_TRUE(TitleBarPoint(wid, p));
            ASSERT_TRUE(AsAUser("mousemove " + At(p) + " click 1"));
            break;
        }
        case ByAltTabKey: ASSERT_TRUE(Keys({"alt+Tab"})); break;
        case ByShowing: ShowIt(which); break;
        }
    }
    // Shown by its command, the field given the keys.
    void ShowIt(OtherWindow which)
    {
        switch (which) {
        case About: main->About2Click(nullptr); break;
        case Transform: main->ToolButton14Click(nullptr); break;
        case Preferences: main->Preferences1Click(nullptr); break;
        case Array: main->ToolButton5Click(nullptr); break;
        case Split: main->Split1Click(nullptr); break;
        }
        TForm* w = Window(which);
        ASSERT_TRUE(Until([&] { return w->Visible() && w->Active(); })) << Seen();
        if (TWinControl* f = FieldOf(which)) {
            f->SetFocus();
            ASSERT_TRUE(Until([&] { return f->Focused(); }));
        }
    }
};

// Opens the menu as a user does, from where the keys are.
void OpenMenu(M& t, MenuOpened how)
{
    switch (how) {
    case FileByAltF:
        ASSERT_TRUE(Keys({"alt+f"}));
        ASSERT_TRUE(Until([&] { return FileOpen(t) && SelectedMenuItem(MenuWindowOf(t.main->File1)) == t.main->New1; }))
            << t.Seen();
        break;
    case ImportByKeys:
        ASSERT_TRUE(t.AsAUser("key alt+f key Down key Down key Down key Right"));
        ASSERT_TRUE(Until([&] { return ImportOpen(t); })) << t.Seen();
        break;
    case TreeMenu:
        ASSERT_TRUE(t.AsAUser("mousemove " + t.TreePoint() + " click 3"));
        ASSERT_TRUE(Until([&] { return TreeMenuOpen(t); })) << t.Seen();
        break;
    }
}

TEST_P(MenuAndAnotherWindow, TheMenuClosesAndTheKeysAreThatWindows)
{
    const auto [desk, which, opened, by] = GetParam();
    const Holder holder = opened == TreeMenu ? Tree : Field;
    // The other window beside the main window (shown first unless the program shows it while
    // the menu is open), then the main window given the keys back by a click.
    app::EnsureAppForms();
    TForm* w = Window(which);
    ASSERT_NE(w, nullptr);
    w->Position = poDesigned;
    w->SetBounds(main->Left() + main->Width() + 40, 100, w->Width(), w->Height());
    if (by != ByShowing) ShowIt(which);
    if (HasFatalFailure()) return;
    PutKeysIn(holder);
    if (HasFatalFailure()) return;
    const std::size_t frames = main->Model().Hull().GetAppendageCount();
    const std::string hullName = main->Model().Hull().name;
    OpenMenu(*this, opened);
    if (HasFatalFailure()) return;
    Activate(which, by);
    if (HasFatalFailure()) return;
    const std::string shownId = WindowIdOf(w->Caption());
    EXPECT_TRUE(Until([&] { return w->Active() && OtherProgram::FocusWindow() == shownId && MenusAtRest(); }))
        << "the " << kOtherWindowNames[which] << " window " << (w->Active() ? "is" : "is not") << " active; " << Seen();
    if (HasFailure()) return;
    if (which == About) {
        // Esc on its Close button is About's (it does nothing there), not a step of the menu.
        ASSERT_TRUE(AsAUser("key Escape"));
        for (int k = 0; k < 5; ++k) Application->ProcessMessages();
        EXPECT_TRUE(w->Visible() && w->Active() && MenusAtRest()) << "after Esc in About: " << Seen();
        ASSERT_TRUE(AsAUser("key Return"));
        EXPECT_TRUE(Until([&] { return !w->Visible(); })) << "About's Close button did not take Return";
    } else {
        TWinControl* e = FieldOf(which);
        EXPECT_TRUE(e->Focused()) << Seen();
        if (auto* box = dynamic_cast<TCheckBox*>(e)) {
            const bool was = box->Checked();
            ASSERT_TRUE(AsAUser("key space"));
            EXPECT_TRUE(Until([&] { return box->Checked() != was; })) << e->Name() << " not turned by Space";
        } else {
            const std::string before = e->Text();
            ASSERT_TRUE(AsAUser("key Home 5"));
            EXPECT_TRUE(Until([&] { return e->Text() != before; })) << e->Name() << " still shows " << before;
        }
    }
    EXPECT_TRUE(MenusAtRest()) << Seen();
    EXPECT_EQ(main->Model().Hull().GetAppendageCount(), frames) << "a command of the menu ran";
    EXPECT_EQ(main->Model().Hull().name, hullName) << "a command of the menu ran";
}

// Every window with every menu and every way in, bare (no title bar, no Alt+Tab) and under
// openbox; Preferences, Array and Split with the bar's drop-down only.
std::vector<OtherWindowRow> OtherWindowRows()
{
    std::vector<OtherWindowRow> rows;
    for (Desk d : {Bare, Openbox})
        for (OtherWindow w : {About, Transform, Preferences, Array, Split})
            for (MenuOpened m : {FileByAltF, ImportByKeys, TreeMenu})
                for (ActivatedBy b : {ByManager, ByClickInIt, ByAltTabKey, ByTitleBar, ByShowing}) {
                    if (d == Bare && (b == ByAltTabKey || b == ByTitleBar)) continue;
                    if (w != About && w != Transform && m != FileByAltF) continue;
                    rows.push_back({d, w, m, b});
                }
    return rows;
}

std::string OtherWindowName(const ::testing::TestParamInfo<OtherWindowRow>& p)
{
    const auto [d, w, m, b] = p.param;
    return std::string(kOtherWindowNames[w]) + "_" + kMenuOpenedNames[m] + "_" + kActivatedByNames[b] + "_" + kDeskNames[d];
}

INSTANTIATE_TEST_SUITE_P(X, MenuAndAnotherWindow, ::testing::ValuesIn(OtherWindowRows()), OtherWindowName);

// The main window's short-cuts (Ctrl+O: the Open dialog, F9: the Preferences window) act in
// the main window and not from About, which has no menu of its own: there they do nothing,
// and Return then reaches About's Close button.
enum ShortCutKey { CtrlO, F9Key };
using ShortCutRow = std::tuple<Desk, bool, ShortCutKey>;

class ShortCutsAndAbout : public MenuKeyboard, public ::testing::WithParamInterface<ShortCutRow> {
protected:
    void SetUp() override { StartDesk(std::get<0>(GetParam())); }
    void TearDown() override
    {
        for (TForm* f : {static_cast<TForm*>(app::AboutForm), static_cast<TForm*>(app::PrefForm)})
            if (f && f->Visible()) f->Hide();
        StopDesk();
    }
};

TEST_P(ShortCutsAndAbout, ActOnlyInTheMainWindow)
{
    const auto [desk, fromAbout, key] = GetParam();
    app::EnsureAppForms();
    TForm* about = app::AboutForm;
    about->Position = poDesigned;
    about->SetBounds(main->Left() + main->Width() + 40, 100, about->Width(), about->Height());
    if (app::PrefForm->Visible()) app::PrefForm->Hide();
    const std::size_t before = dialogs.size();
    const bool ctrlO = key == CtrlO;
    auto ran = [&] { return ctrlO ? dialogs.size() == before + 1 : app::PrefForm->Visible(); };
    const std::string keyName = key == CtrlO ? "ctrl+o" : "F9";
    if (fromAbout) {
        main->About2Click(nullptr);
        ASSERT_TRUE(Until([&] { return about->Active() && OtherProgram::FocusWindow() == WindowIdOf(about->Caption()); }))
            << Seen();
        ASSERT_TRUE(AsAUser("key " + keyName + " sleep 0.1 key Return"));
        EXPECT_TRUE(Until([&] { return !about->Visible(); })) << "About's Close button did not take Return";
        for (int k = 0; k < 5; ++k) Application->ProcessMessages();
        EXPECT_FALSE(ran()) << keyName << " from About ran the main window's command";
    } else {
        ASSERT_TRUE(AsAUser("key " + keyName));
        EXPECT_TRUE(Until(ran)) << keyName << " in the main window ran nothing; " << Seen();
    }
    EXPECT_TRUE(MenusAtRest()) << Seen();
}

std::string ShortCutName(const ::testing::TestParamInfo<ShortCutRow>& p)
{
    const auto [d, fromAbout, key] = p.param;
    return std::string(key == CtrlO ? "CtrlO" : "F9") + (fromAbout ? "FromAbout_" : "InTheMainWindow_") + kDeskNames[d];
}

INSTANTIATE_TEST_SUITE_P(X, ShortCutsAndAbout,
                         ::testing::Combine(::testing::Values(Bare, Openbox), ::testing::Bool(),
                                            ::testing::Values(CtrlO, F9Key)),
                         ShortCutName);

// ---------------------------------------------------------------------------------------
// Table 6: a sub-menu opened by hovering over its item and entered by Right or Down, and the
// same item reached by the keys and its sub-menu opened by Right, followed by the same keys,
// leave the same menus open with the same items selected and run the same commands. (Before
// it is entered, a sub-menu the mouse opened has nothing selected, as one opened by a click:
// Esc closes it alone, the paths table's ClickFileClickImportEscThrice.) The rows: the issue's
// own (Calculations, Hydrostatics hovered, Right: Report framed, with the pointer left on the
// item and moved away; View, Save View hovered, Right, Return: the body plan's save dialog),
// then a fixed sample of key runs over Left, Right, Up, Down, Home, End and Esc (Return first);
// KORVELO_MENU_HOVER_RUNS=n adds n random runs, KORVELO_MENU_HOVER_SEED their seed.

struct HoverRow {
    std::string name;
    std::function<TMenuItem*(app::TMainForm*)> bar, sub;
    std::string keys;                                   // xdotool key names, blank-separated
    std::function<bool(M&, std::size_t)> expected;      // also checked on the hover walk; may be empty
    bool pointerStays = false;                          // the pointer stays on the hovered item
    std::string enter = "Right";                        // the key that enters the hovered sub-menu
};

// The menus as the keys leave them: the framed bar item, each open drop-down by its item and
// its selected item.
std::string MenuState(M& t)
{
    std::string s = MenuActive() ? "menus take keys" : "menus at rest";
    if (TMenuItem* f = t.FramedBarItem()) s += "; bar on " + f->Caption();
    std::function<void(TMenuItem*)> walk = [&](TMenuItem* item) {
        for (int k = 0; k < item->Count(); ++k) {
            TMenuItem* c = item->Items(k);
            if (TCustomControl* w = MenuWindowOf(c)) {
                TMenuItem* sel = SelectedMenuItem(w);
                s += "; " + c->Caption() + " open, " + (sel ? sel->Caption() : std::string("nothing")) + " selected";
                walk(c);
            }
        }
    };
    walk(t.main->MainMenu1->Items());
    return s;
}

class MenuHoverAndKeys : public MenuKeyboard, public ::testing::WithParamInterface<std::tuple<Desk, HoverRow>> {
protected:
    void SetUp() override { StartDesk(std::get<0>(GetParam())); }
    void TearDown() override { StopDesk(); }
    // The bar item's drop-down opened by a click, then the item reached by hovering over it or
    // by Down; the pointer then away from the menus. What the keys then leave.
    std::string Walk(const HoverRow& row, bool hover, std::size_t& dialogsShown)
    {
        CloseMenus();
        PutKeysIn(Field);
        if (HasFatalFailure()) return "";
        TMenuItem* top = row.bar(main);
        TMenuItem* sub = row.sub(main);
        EXPECT_TRUE(AsAUser("mousemove " + ItemPoint(top) + " click 1"));
        EXPECT_TRUE(Until([&] { return MenuWindowOf(top) != nullptr; })) << Seen();
        TCustomControl* w = MenuWindowOf(top);
        if (!w) return "";
        if (hover) {
            EXPECT_TRUE(AsAUser("mousemove " + ItemPoint(sub)));
            EXPECT_TRUE(Until([&] { return (sub->Count() == 0 || MenuWindowOf(sub)) && SelectedMenuItem(w) == sub; }))
                << MenuState(*this);
        } else {
            for (int k = 0; k < 30 && SelectedMenuItem(w) != sub; ++k) EXPECT_TRUE(Keys({"Down"}));
            EXPECT_EQ(SelectedMenuItem(w), sub) << MenuState(*this);
        }
        if (!hover || !row.pointerStays) {
            EXPECT_TRUE(MoveTo(Away()));
        }
        const std::size_t before = dialogs.size();
        EXPECT_TRUE(AsAUser("key " + (hover ? row.enter : std::string("Right")) + (row.keys.empty() ? "" : " " + row.keys)));
        for (int k = 0; k < 5; ++k) Application->ProcessMessages();
        dialogsShown = dialogs.size() - before;
        if (row.expected) {
            EXPECT_TRUE(Until([&] { return row.expected(*this, dialogsShown = dialogs.size() - before); }, 10))
                << (hover ? "hovered: " : "by the keys: ") << MenuState(*this);
        }
        const std::string state = MenuState(*this) + "; dialogs " + std::to_string(dialogsShown);
        CloseMenus();
        return state;
    }
};

TEST_P(MenuHoverAndKeys, TheSameKeysLeaveTheSameMenus)
{
    const HoverRow& row = std::get<1>(GetParam());
    std::size_t byKeys = 0, byHover = 0;
    const std::string keys = Walk(row, false, byKeys);
    if (HasFatalFailure()) return;
    const std::string hover = Walk(row, true, byHover);
    EXPECT_EQ(hover, keys) << "keys \"" << row.keys << "\"";
}

std::vector<HoverRow> HoverRows()
{
    using F = std::function<TMenuItem*(app::TMainForm*)>;
    const F calc = [](app::TMainForm* m) { return m->Calculations1; };
    const F hydro = [](app::TMainForm* m) { return m->CalcMenu[0]; };
    const F view = [](app::TMainForm* m) { return m->View1; };
    const F saveView = [](app::TMainForm* m) { return m->SaveView1; };
    const F file = [](app::TMainForm* m) { return m->File1; };
    const F import = [](app::TMainForm* m) { return m->Import1; };
    const F cross = [](app::TMainForm* m) { return m->CalcMenu[1]; };
    std::vector<HoverRow> rows;
    rows.push_back({"HydrostaticsRightFramesReport", calc, hydro, "", [](M& t, std::size_t) {
                        TCustomControl* w = MenuWindowOf(t.main->CalcMenu[0]);
                        return w && SelectedMenuItem(w) == t.main->ReportMenu[0] && !MenuWindowOf(t.main->Help2);
                    }});
    {
        HoverRow r = rows.back();
        r.name = "HydrostaticsRightFramesReportPointerStays";
        r.pointerStays = true;
        rows.push_back(r);
    }
    // Right on a plain item of the last menu opens the first.
    rows.push_back({"AboutRightOpensFile", [](app::TMainForm* m) { return m->Help2; },
                    [](app::TMainForm* m) { return m->About2; }, "", [](M& t, std::size_t) {
                        return MenuWindowOf(t.main->File1) && t.FramedBarItem() == t.main->File1;
                    }});
    // A letter chooses in the sub-menu entered: Import has no item of "o", File's Open does not run.
    rows.push_back({"ImportThenO", file, import, "o", [](M& t, std::size_t shown) {
                        return shown == 0 && MenuWindowOf(t.main->Import1) && MenuActive();
                    }});
    {
        HoverRow r = rows[0];
        r.name = "HydrostaticsDownFramesReport";
        r.enter = "Down";
        rows.push_back(r);
    }
    rows.push_back({"SaveViewRightReturnSavesTheBodyPlan", view, saveView, "Return", [](M& t, std::size_t shown) {
                        return shown == 1 && !t.dialogs.empty() && t.dialogs.back() == "Save Section View" && MenusAtRestNow();
                    }});
    // The fixed sample and the long run's random runs.
    const std::vector<std::pair<F, F>> subs = {{calc, hydro}, {view, saveView}, {file, import}, {calc, cross}};
    const char* const moves[] = {"Left", "Right", "Up", "Down", "Home", "End", "Escape"};
    std::vector<std::string> runs = {"Down",        "Up",          "Left",       "Escape",     "Return",
                                     "Right Down",  "Right Right", "Right Left", "Right Escape", "Escape Escape",
                                     "Return Up",   "Home Right",  "End Right",  "Left Right"};
    unsigned seed = 135;
    if (const char* s = std::getenv("KORVELO_MENU_HOVER_SEED")) seed = unsigned(std::atoi(s));
    const int extra = std::getenv("KORVELO_MENU_HOVER_RUNS") ? std::atoi(std::getenv("KORVELO_MENU_HOVER_RUNS")) : 6;
    std::mt19937 rng(seed);
    for (int k = 0; k < extra; ++k) {
        std::string r = rng() % 4 == 0 ? "Return" : moves[rng() % 7];
        for (int n = 1 + int(rng() % 3); n > 0; --n) r += std::string(" ") + moves[rng() % 7];
        runs.push_back(r);
    }
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const auto& [bar, sub] = subs[k % subs.size()];
        std::string name = "Run" + std::to_string(k) + "_";
        for (char c : runs[k])
            if (c != ' ') name += c;
        HoverRow r{name, bar, sub, runs[k], {}};
        if (k % 3 == 1) r.enter = "Down";
        rows.push_back(r);
    }
    return rows;
}

void PrintTo(const HoverRow& row, std::ostream* os) { *os << row.name << " (" << row.keys << ")"; }

std::string HoverName(const ::testing::TestParamInfo<std::tuple<Desk, HoverRow>>& p)
{
    return std::get<1>(p.param).name + "_" + kDeskNames[std::get<0>(p.param)];
}

INSTANTIATE_TEST_SUITE_P(X, MenuHoverAndKeys,
                         ::testing::Combine(::testing::Values(Bare, Openbox), ::testing::ValuesIn(HoverRows())),
                         HoverName);

// ---------------------------------------------------------------------------------------
// Table 7: random menu runs. Each sequence starts with the keys in the Start Draught field and
// takes random steps: Alt with a bar letter, a tap of Alt, F10, arrows and Esc at gaps of 0 to
// 0.5 s, clicks on bar items, the pointer hovering over an item of the open drop-down, and
// another window of the program (About, Transform, Preferences) shown by the program or
// activated by the window manager, a click in it, its title bar or Alt+Tab in the middle of
// the sequence, which then has the menus closed and takes a digit typed into its field; and
// the modal log window opened and closed (LogStep). No
// menu takes keys while another window is active, no command runs, and at the end a click
// away and on the field gives it the keys typed next. Two sequences a desk in the normal run;
// KORVELO_MENU_RUN_SEQUENCES=n runs n, KORVELO_MENU_RUN_SEED=s starts from seed s.

class MenuRandomRun : public MenuAndAnotherWindow {
protected:
    // The modal log window opened in the middle of a sequence, by the program or by its item
    // on the Model menu clicked. While it is up, the main window's keys and clicks (Alt with
    // letters, Alt, F10, a click on the bar) open no menu and leave it the keyboard, and a
    // number typed into its text arrives whole; it is closed by the program or, under a
    // window manager, by Alt+F4. The main window then has the keyboard again.
    void LogStep(std::mt19937& rng, std::string& log)
    {
        TForm* w = app::LogForm;
        const bool byMenu = rng() % 2 == 0;
        const bool byManager = Managed() && rng() % 2 == 0;
        const char* const mainKeys[] = {"alt+f", "alt+m", "alt+c", "alt", "F10", "Down"};
        std::string inside;
        for (int n = int(rng() % 4); n > 0; --n) {
            const double gap = double(rng() % 4) / 10;
            if (rng() % 3 == 0) {
                TMenuItem* item = main->MainMenu1->Items()->Items(int(rng() % 5));
                inside += Gap(gap) + "mousemove " + ItemPoint(item) + " click 1";
            } else {
                inside += Gap(gap) + "key " + mainKeys[rng() % std::size(mainKeys)];
            }
        }
        std::string marker = std::to_string(1000 + rng() % 9000);
        log += std::string(" Log ") + (byMenu ? "by its item" : "shown") + " [" + inside + " ] types " + marker +
               (byManager ? " closed by Alt+F4" : " closed");
        memo::TExMemo* text = app::LogForm->LogMemo;
        // The number alone on the last line.
        auto holds = [&] { return text->Lines()->Count() > 0 && text->Lines()->Get(text->Lines()->Count() - 1) == marker; };
        auto hasKeys = [&] {
            return w->Active() && text->Focused() && OtherProgram::FocusWindow() == WindowIdOf(w->Caption()) && MenusAtRest();
        };
        bool ran = false;
        TTimer inModal(nullptr);
        inModal.SetInterval(50);
        inModal.OnTimer = [&](TObject*) {
            if (!w->Visible()) return;
            inModal.SetEnabled(false);
            ran = true;
            EXPECT_TRUE(Until(hasKeys)) << log << "; " << Seen();
            if (!HasFailure() && !inside.empty()) {
                EXPECT_TRUE(AsAUser(inside));
                EXPECT_TRUE(Until(hasKeys)) << log << ": a key or click for the main window took the keyboard; " << Seen();
            }
            if (!HasFailure()) {
                std::string keys = "key ctrl+End Return";
                for (char c : marker) keys += std::string(" ") + c;
                EXPECT_TRUE(AsAUser(keys));
                EXPECT_TRUE(Until(holds, 10)) << log << ": the log's last line is not " << marker << " but \""
                                              << (text->Lines()->Count() ? text->Lines()->Get(text->Lines()->Count() - 1) : "")
                                              << "\"";
            }
            // The modal loop, once this returns, hides the window it was asked to close.
            if (!HasFailure() && byManager) {
                EXPECT_TRUE(Keys({"alt+F4"}));
                EXPECT_TRUE(Until([&] { return w->ModalResult() != mrNone; }))
                    << log << ": Alt+F4 did not close the log (" << WindowIdOf(w->Caption()) << "); the manager's "
                    << testsupport::RunCapture("xprop -root _NET_ACTIVE_WINDOW") << "; " << Seen();
            }
            if (w->ModalResult() == mrNone) w->Close();
        };
        inModal.SetEnabled(true);
        if (byMenu) {
            // Over the bar while a drop-down is open, the pointer opens Model's; a click on the
            // bar item of the drop-down open would close it.
            EXPECT_TRUE(AsAUser("mousemove " + ItemPoint(main->Model1)));
            for (int k = 0; k < 5; ++k) Application->ProcessMessages();
            if (!MenuWindowOf(main->Model1)) {
                EXPECT_TRUE(AsAUser("click 1"));
            }
            EXPECT_TRUE(Until([&] { return MenuWindowOf(main->Model1) != nullptr; })) << log << "; " << Seen();
            if (!HasFailure()) {
                EXPECT_TRUE(AsAUser("mousemove " + ItemPoint(main->ShowLogFile1) + " click 1"));
            }
        } else {
            main->ShowLogFile1Click(nullptr);
        }
        if (!HasFailure()) {
            EXPECT_TRUE(Until([&] { return ran && !w->Visible(); })) << log << ": the log never shown";
        }
        inModal.SetEnabled(false);
        if (w->Visible()) w->Close();
        EXPECT_TRUE(Until([&] { return !w->Visible() && main->Active() && ServerKeyboardOnMain(); }))
            << log << ": the main window has not the keyboard again; " << Seen();
    }
};

TEST_P(MenuRandomRun, KeysReachTheWindowThatHasTheKeyboard)
{
    const Desk desk = std::get<0>(GetParam());
    const int sequences =
        std::getenv("KORVELO_MENU_RUN_SEQUENCES") ? std::atoi(std::getenv("KORVELO_MENU_RUN_SEQUENCES")) : 2;
    unsigned seed = 1350 + unsigned(desk);
    if (const char* s = std::getenv("KORVELO_MENU_RUN_SEED")) seed = unsigned(std::atoi(s));
    app::EnsureAppForms();
    // Beside the main window, one below another with room for their frames.
    const int x = main->Left() + main->Width() + 20;
    int y = 30;
    for (OtherWindow o : {About, Transform, Preferences}) {
        TForm* w = Window(o);
        w->Position = poDesigned;
        w->SetBounds(std::min(x, 1280 - w->Width() - 10), y, w->Width(), w->Height());
        y += w->Height() + 50;
    }
    // The log over the lower half of the main window, clear of its bar.
    app::LogForm->Position = poDesigned;
    app::LogForm->SetBounds(main->Left() + 40, main->Top() + main->Height() / 2, app::LogForm->Width(),
                            std::min(app::LogForm->Height(), main->Height() / 2 - 40));
    const std::size_t frames = main->Model().Hull().GetAppendageCount();
    const std::size_t dialogsBefore = dialogs.size();
    const char* const keys[] = {"alt+f", "alt+m", "alt+c", "alt+h", "alt", "F10", "Left", "Right", "Up", "Down", "Escape"};
    int done = 0, logSteps = 0;
    for (int n = 0; n < sequences; ++n) {
        std::mt19937 rng(seed + unsigned(n));
        std::string log;  // the steps, for a failure
        PutKeysIn(Field);
        if (HasFatalFailure()) return;
        std::string script;
        auto flush = [&] {
            if (!script.empty()) {
                EXPECT_TRUE(AsAUser(script)) << log;
            }
            script.clear();
        };
        for (int k = 0; k < 12 && !HasFailure(); ++k) {
            const unsigned kind = rng() % 11;
            const double gap = double(rng() % 6) / 10;
            if (kind < 6) {
                const char* key = keys[rng() % std::size(keys)];
                script += Gap(gap) + "key " + key;
                log += std::string(" ") + key;
            } else if (kind == 6) {
                TMenuItem* item = main->MainMenu1->Items()->Items(int(rng() % 5));
                script += Gap(gap) + "mousemove " + ItemPoint(item) + " click 1";
                log += " click " + item->Caption();
            } else if (kind < 9) {
                // Over an item of the innermost drop-down open now.
                flush();
                std::vector<TMenuItem*> open;
                std::function<void(TMenuItem*)> walk = [&](TMenuItem* i) {
                    for (int c = 0; c < i->Count(); ++c)
                        if (MenuWindowOf(i->Items(c))) {
                            open.push_back(i->Items(c));
                            walk(i->Items(c));
                        }
                };
                walk(main->MainMenu1->Items());
                if (open.empty()) continue;
                TMenuItem* parent = open.back();
                TMenuItem* item = parent->Items(int(rng() % unsigned(parent->Count())));
                if (!item->Visible() || item->IsLine()) continue;
                script = "mousemove " + ItemPoint(item);
                log += " hover " + item->Caption();
                flush();
            } else if (kind == 10) {
                flush();
                LogStep(rng, log);
                ++logSteps;
                if (HasFailure()) break;
                PutKeysIn(Field);
                if (HasFatalFailure()) return;
            } else if (kind == 9) {
                // Another window takes the keyboard in the middle of the sequence.
                flush();
                const OtherWindow which = OtherWindow(rng() % 3);
                TForm* w = Window(which);
                std::vector<ActivatedBy> ways = {ByManager, ByClickInIt, ByShowing};
                if (Managed()) ways.insert(ways.end(), {ByTitleBar});
                const ActivatedBy by = w->Visible() ? ways[rng() % ways.size()] : ByShowing;
                log += std::string(" ") + kOtherWindowNames[which] + " " + kActivatedByNames[by];
                Activate(which, by);
                EXPECT_TRUE(Until([&] { return w->Active() && MenusAtRest(); })) << log << "; " << Seen();
                if (TWinControl* f = FieldOf(which); f && !HasFailure()) {
                    if (!f->Focused()) f->SetFocus();
                    const std::string before = f->Text();
                    EXPECT_TRUE(AsAUser("key Home 5"));
                    EXPECT_TRUE(Until([&] { return f->Text() != before; })) << log << ": " << f->Name() << " kept " << before;
                }
                if (HasFailure()) break;
                // Back to the main window's field.
                PutKeysIn(Field);
                if (HasFatalFailure()) return;
            }
            EXPECT_TRUE(!MenuActive() || main->Active()) << log << ": a menu takes keys while another window is active";
        }
        flush();
        EXPECT_TRUE(Until([&] { return !MenuActive() || main->Active(); })) << log;
        // The user leaves the menus by a click away, then types into the field.
        EXPECT_TRUE(AsAUser("mousemove " + AwayPoint() + " click 1"));
        EXPECT_TRUE(Until([&] { return !MenuActive(); })) << log << "; " << Seen();
        PutKeysIn(Field);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(AsAUser(NextKeys(Field)));
        ExpectKeysWith(Field, false);
        EXPECT_EQ(main->Model().Hull().GetAppendageCount(), frames) << log << ": a command ran";
        EXPECT_EQ(dialogs.size(), dialogsBefore) << log << ": a command ran";
        if (HasFailure()) {
            ADD_FAILURE() << "sequence " << n << " (seed " << seed + unsigned(n) << "):" << log;
            break;
        }
        ++done;
        if (sequences > 2)
            std::fprintf(stderr, "[menu run] %s: sequence %d (seed %u) passed\n", kDeskNames[desk], n, seed + unsigned(n));
    }
    std::printf("[menu run] %s: %d sequences passed, %d steps in the log window\n", kDeskNames[desk], done, logSteps);
}

INSTANTIATE_TEST_SUITE_P(X, MenuRandomRun,
                         ::testing::Values(OtherWindowRow{Bare, About, FileByAltF, ByManager},
                                           OtherWindowRow{Openbox, About, FileByAltF, ByManager}),
                         [](const ::testing::TestParamInfo<OtherWindowRow>& p) {
                             return std::string(kDeskNames[std::get<0>(p.param)]);
                         });

}  // namespace
