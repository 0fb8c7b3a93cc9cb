// Menus: short-cut texts, pop-up menus at a point, the menu bar with mouse and keys,
// short-cuts without an open menu, owner-drawn items, radio groups.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "LookAt.h"
#include "MenuFixture.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/TestRig.h"

using namespace platform;

namespace {

// Each row is checked both ways, so the written text and the parsed code must be exact inverses.
// The rows also fix the order of the modifiers: Shift before Ctrl, and Ctrl before Alt.
TEST(ShortCutText, RoundTrips)
{
    struct Case {
        TShortCut sc;
        const char* text;
    };
    const Case cases[] = {
        {TShortCut('N' | scCtrl), "Ctrl+N"},       {TShortCut(VK_F9), "F9"},
        {TShortCut('I' | scCtrl | scAlt), "Ctrl+Alt+I"}, {TShortCut(int(VK_DELETE) | scShift), "Shift+Del"},
        {TShortCut(int(VK_F12) | scAlt), "Alt+F12"},    {TShortCut('5' | scCtrl | scShift), "Shift+Ctrl+5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortCutToText(c.sc), c.text);
        EXPECT_EQ(TextToShortCut(c.text), c.sc) << c.text;
    }
    // Parsing ignores case, although the text written for the same code is "Ctrl+N".
    EXPECT_EQ(TextToShortCut("ctrl+n"), TShortCut('N' | scCtrl));
    // Text that names no key gives 0, the same value that stands for no short-cut and is written
    // as an empty string.
    EXPECT_EQ(TextToShortCut("Nonsense"), 0);
    EXPECT_EQ(ShortCutToText(0), "");
    // A single ampersand marks the hotkey and is dropped; a double one stands for one real
    // ampersand.
    EXPECT_EQ(StripHotkey("&File && Folders"), "File & Folders");
    // The hotkey comes back in upper case although the caption has a small "v", so it can be
    // compared with a key code directly.
    EXPECT_EQ(GetHotkey("Sa&ve"), 'V');
    EXPECT_EQ(GetHotkey("A && B"), 0);
}

using MenuFixture = MenuItemsFixture<ControlFixture>;

TEST_F(MenuFixture, PopupAtAPointRunsTheClickedItem)
{
    auto* menu = new TPopupMenu(form);
    Item(menu->Items(), "&Open");
    Item(menu->Items(), "-");
    Item(menu->Items(), "&Close");
    bool popped = false;
    menu->OnPopup = [&](TObject*) { popped = true; };
    menu->Popup(100, 80);
    EXPECT_TRUE(popped);
    TCustomControl* w = MenuWindowOf(menu->Items());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Visible());
    // Popup takes screen coordinates and puts the window's client corner exactly there, with no
    // shift for the frame.
    EXPECT_EQ(w->ClientOrigin(), Point(100, 80));
    // The separator counts as an item, so "Close" has index 2.
    const TRect close = GetMenuItemRect(menu->Items()->Items(2));
    ASSERT_FALSE(IsRectEmpty(close));
    // Item rectangles are in screen coordinates while SendMouse wants the window's own, hence the
    // conversion. The few pixels added keep the point off the item's edge.
    const TPoint p = w->ScreenToClient(Point(close.Left + 5, close.Top + 3));
    SendMouse(w, WM_MOUSEMOVE, p.X, p.Y);
    EXPECT_EQ(SelectedMenuItem(w), menu->Items()->Items(2));
    ClickAt(w, p.X, p.Y);
    // The log holds the caption as it was passed to Item, ampersand included. Comparing the whole
    // vector also proves that the click ran once.
    EXPECT_EQ(log, std::vector<std::string>{"&Close"});
    EXPECT_FALSE(MenuActive());
    EXPECT_EQ(MenuWindowOf(menu->Items()), nullptr);
}

TEST_F(MenuFixture, PressOutsideClosesWithoutAChoiceAndDisabledItemsDoNothing)
{
    auto* menu = new TPopupMenu(form);
    TMenuItem* off = Item(menu->Items(), "Off");
    off->SetEnabled(false);
    menu->Popup(10, 10);
    TCustomControl* w = MenuWindowOf(menu->Items());
    ASSERT_NE(w, nullptr);
    const TRect r = GetMenuItemRect(off);
    const TPoint p = w->ScreenToClient(Point(r.Left + 3, r.Top + 3));
    ClickAt(w, p.X, p.Y);
    EXPECT_TRUE(log.empty());
    // A click on a disabled item neither runs it nor closes the menu, so the same window can be
    // used for the press outside.
    EXPECT_TRUE(MenuActive());
    // The press goes to the menu window itself with an x 40 pixels past its width, so the window
    // has to recognise from the coordinates that it fell outside.
    SendMouse(w, WM_LBUTTONDOWN, w->Width() + 40, 5);
    EXPECT_FALSE(MenuActive());
    EXPECT_TRUE(log.empty());
}

TEST_F(MenuFixture, ShortCutRunsTheItemWithoutTheMenu)
{
    auto* menu = new TMainMenu(form);
    TMenuItem* file = Item(menu->Items(), "&File");
    Item(file, "&New", TShortCut('N' | scCtrl));
    TMenuItem* recent = Item(file, "&Recent");
    Item(recent, "First", TShortCut(VK_F9));
    // Despite its name this is a button; it is only a control on the form that can be sent keys.
    auto* edit = Add<TButton>(10, 40, 80, 24);
    EXPECT_EQ(FormMenu(form), menu);
    SendKey(edit, 'N', ssCtrl);
    // "First" sits two levels below the bar, so the search for a short-cut has to go down into
    // submenus.
    SendKey(edit, VK_F9);
    EXPECT_EQ(log, (std::vector<std::string>{"&New", "First"}));
    EXPECT_FALSE(MenuActive());
    // A disabled item's short-cut does nothing.
    file->Items(0)->SetEnabled(false);
    SendKey(edit, 'N', ssCtrl);
    // The two entries from before are still the only ones.
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(MenuFixture, MenuBarOpensByMouseAndKeys)
{
    auto* menu = new TMainMenu(form);
    TMenuItem* file = Item(menu->Items(), "&File");
    Item(file, "&New");
    Item(file, "&Save");
    TMenuItem* view = Item(menu->Items(), "&View");
    Item(view, "&Grid");
    // Keys are sent to this button throughout. While a menu is active they must steer the menu,
    // whichever control receives them.
    auto* button = Add<TButton>(10, 40, 80, 24);
    TCustomControl* bar = menu->Bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Parent(), form);
    EXPECT_EQ(bar->Top(), 0);
    EXPECT_GT(bar->Height(), 10);

    // A click on "View" opens its drop-down below it.
    const TRect viewRect = GetMenuItemRect(view);
    const TPoint vp = bar->ScreenToClient(Point(viewRect.Left + 4, viewRect.Top + 4));
    // The press alone opens the drop-down; no release is sent.
    SendMouse(bar, WM_LBUTTONDOWN, vp.X, vp.Y);
    TCustomControl* drop = MenuWindowOf(view);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->Left(), viewRect.Left);
    EXPECT_EQ(drop->Top(), viewRect.Bottom);
    // Keys: Down selects the first item, Left opens "File" with its first item selected,
    // Down Enter runs "Save".
    SendKey(button, VK_DOWN);
    EXPECT_EQ(SelectedMenuItem(drop), view->Items(0));
    // "View" is the second item of the bar, so Left moves to "File" and swaps the open drop-down.
    SendKey(button, VK_LEFT);
    TCustomControl* fileDrop = MenuWindowOf(file);
    ASSERT_NE(fileDrop, nullptr);
    EXPECT_EQ(SelectedMenuItem(fileDrop), file->Items(0));
    SendKey(button, VK_DOWN);
    SendKey(button, VK_RETURN);
    // Left had already selected "New", so one Down reaches "Save" and Enter runs it, which also
    // ends menu mode.
    EXPECT_EQ(log, std::vector<std::string>{"&Save"});
    EXPECT_FALSE(MenuActive());

    // Alt+F opens "File"; the accelerator letter runs "New"; Esc twice closes all.
    SendKey(button, 'F', ssAlt);
    EXPECT_NE(MenuWindowOf(file), nullptr);
    // With the drop-down open the letter works without Alt.
    SendKey(button, 'N');
    EXPECT_EQ(log.back(), "&New");
    SendKey(button, 'F', ssAlt);
    SendKey(button, VK_ESCAPE);
    // The first Esc closes only the drop-down and leaves the bar active; it takes the second to
    // leave menu mode.
    EXPECT_TRUE(MenuActive());
    SendKey(button, VK_ESCAPE);
    EXPECT_FALSE(MenuActive());
    // F10 activates the bar without opening anything.
    SendKey(button, VK_F10);
    EXPECT_TRUE(MenuActive());
    EXPECT_EQ(SelectedMenuItem(bar), file);
    // Nothing is dropped down after F10, so here one Esc is enough.
    SendKey(button, VK_ESCAPE);
    EXPECT_FALSE(MenuActive());
}

TEST_F(MenuFixture, SubMenusOpenOnHoverAndRunTheirItems)
{
    auto* menu = new TPopupMenu(form);
    TMenuItem* more = Item(menu->Items(), "More");
    Item(more, "Deep");
    Item(menu->Items(), "Other");
    menu->Popup(20, 20);
    TCustomControl* w = MenuWindowOf(menu->Items());
    const TRect r = GetMenuItemRect(more);
    const TPoint p = w->ScreenToClient(Point(r.Left + 3, r.Top + 3));
    // Moving over the item is enough. The submenu is expected at once, with no click and no
    // messages processed in between.
    SendMouse(w, WM_MOUSEMOVE, p.X, p.Y);
    TCustomControl* sub = MenuWindowOf(more);
    ASSERT_NE(sub, nullptr);
    // The submenu opens to the right of its parent and may overlap it by up to 6 pixels.
    EXPECT_GE(sub->Left(), w->Left() + w->Width() - 6);
    const TRect d = GetMenuItemRect(more->Items(0));
    const TPoint dp = sub->ScreenToClient(Point(d.Left + 3, d.Top + 3));
    ClickAt(sub, dp.X, dp.Y);
    EXPECT_EQ(log, std::vector<std::string>{"Deep"});
}

TEST_F(MenuFixture, RightClickOnAControlShowsItsPopupMenu)
{
    auto* menu = new TPopupMenu(form);
    Item(menu->Items(), "Copy");
    auto* button = Add<TButton>(10, 40, 80, 24);
    SetPopupMenu(button, menu);
    SendMouse(button, WM_RBUTTONDOWN, 5, 5);
    SendMouse(button, WM_RBUTTONUP, 5, 5);
    TCustomControl* w = MenuWindowOf(menu->Items());
    ASSERT_NE(w, nullptr);
    // The menu appears at the click point, converted from the button's coordinates to the
    // screen's.
    EXPECT_EQ(w->ClientOrigin(), button->ClientToScreen(Point(5, 5)));
    EXPECT_EQ(menu->PopupComponent, button);
    // The first menu must be closed here, or the check that nothing opens would find it still
    // active.
    CloseMenus();
    menu->AutoPopup = false;
    // With AutoPopup off the menu stays assigned to the button, but a right click no longer shows
    // it.
    SendMouse(button, WM_RBUTTONUP, 5, 5);
    EXPECT_FALSE(MenuActive());
}

TEST_F(MenuFixture, ContextPopupEventComesFirstAndMayKeepTheMenuClosed)
{
    auto* menu = new TPopupMenu(form);
    Item(menu->Items(), "Copy");
    auto* button = Add<TButton>(10, 40, 80, 24);
    SetPopupMenu(button, menu);
    std::vector<TPoint> asked;
    bool handle = true;
    button->OnContextPopup = [&](TObject* sender, TPoint pos, bool& handled) {
        EXPECT_EQ(sender, button);
        EXPECT_FALSE(MenuActive());  // before the menu
        asked.push_back(pos);
        // True tells the button that the event is dealt with, so the menu stays closed; false lets
        // it open afterwards.
        handled = handle;
    };
    SendMouse(button, WM_RBUTTONUP, 5, 6);
    EXPECT_FALSE(MenuActive());
    handle = false;
    SendMouse(button, WM_RBUTTONUP, 7, 8);
    EXPECT_TRUE(MenuActive());
    // The menu opened by the second click has to go before the key is tried, or MenuActive would
    // report that one.
    CloseMenus();
    button->SetFocus();
    handle = true;
    // The key has no mouse position, so the handler is given (-1, -1) instead of a point.
    SendKey(button, VK_APPS);
    EXPECT_FALSE(MenuActive());
    EXPECT_EQ(asked, (std::vector<TPoint>{Point(5, 6), Point(7, 8), Point(-1, -1)}));
}

TEST_F(MenuFixture, OwnerDrawnItemsAreMeasuredAndDrawnByTheirHandlers)
{
    auto* menu = new TPopupMenu(form);
    menu->SetOwnerDraw(true);
    TMenuItem* a = Item(menu->Items(), "A");
    TMenuItem* b = Item(menu->Items(), "B");
    std::vector<std::string> calls;
    for (TMenuItem* item : {a, b}) {
        // The item is captured by value because the handlers run long after the loop variable is
        // gone.
        item->OnMeasureItem = [&, item](TObject*, TCanvas*, int& w, int& h) {
            calls.push_back("measure " + item->Caption());
            w = 120;
            h = item == a ? 30 : 20;
        };
        item->OnAdvancedDrawItem = [&, item](TObject*, TCanvas* c, TRect r, TOwnerDrawState s) {
            calls.push_back("draw " + item->Caption() + ((s & odSelected) ? " selected" : "") +
                            ((s & odDisabled) ? " disabled" : ""));
            c->Brush().SetColor(item == a ? clRed : clBlue);
            c->FillRect(r);
        };
    }
    b->SetEnabled(false);
    menu->Popup(0, 0);
    auto* w = MenuWindowOf(menu->Items());
    ASSERT_NE(w, nullptr);
    // The frame adds 3 pixels on each side: 120 + 6 wide, and 30 + 20 + 6 = 56 high.
    EXPECT_EQ(w->Width(), 120 + 6);
    EXPECT_EQ(w->Height(), 50 + 6);
    const TRect ra = GetMenuItemRect(a);
    // Below the 3-pixel frame "A" covers y 3 to 32, so y 10 selects it.
    SendMouse(w, WM_MOUSEMOVE, 10, 10);
    // Drops the measuring calls made by Popup, so that the list compared below holds painting
    // alone.
    calls.clear();
    auto bmp = PaintToBitmap(w);
    LookAt(*bmp, "menu_ownerdraw");
    EXPECT_EQ(calls, (std::vector<std::string>{"draw A selected", "draw B disabled"}));
    EXPECT_EQ(bmp->Canvas()->Pixel(60, 3 + 15), clRed);  // inside the 3-pixel frame
    // "B" covers y 33 to 52, so y 43 is in its middle.
    EXPECT_EQ(bmp->Canvas()->Pixel(60, 3 + 40), clBlue);
    EXPECT_EQ(ra.Height(), 30);
    // A run-time change of a caption is measured again.
    calls.clear();
    a->SetCaption("AA");
    // Looks only for the changed item, as the other one may be measured again too.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "measure AA"), calls.end());
}

TEST_F(MenuFixture, DefaultLookShowsChecksShortCutsAndDisabledText)
{
    auto* menu = new TPopupMenu(form);
    TMenuItem* grid = Item(menu->Items(), "&Grid", TShortCut('G' | scCtrl));
    grid->SetChecked(true);
    Item(menu->Items(), "-");
    Item(menu->Items(), "Gone")->SetEnabled(false);
    menu->Popup(0, 0);
    auto* w = MenuWindowOf(menu->Items());
    auto bmp = PaintToBitmap(w);
    LookAt(*bmp, "menu_default");
    // The menu was opened at (0, 0), so its screen rectangles serve as bitmap coordinates without
    // conversion.
    const TRect g = GetMenuItemRect(grid);
    // A tick in the check column, the caption and the short-cut at the right.
    EXPECT_GT(Dark(*bmp, Rect(g.Left, g.Top, g.Left + 16, g.Bottom)), 5);
    EXPECT_GT(Dark(*bmp, Rect(g.Left + 22, g.Top, g.Left + 60, g.Bottom)), 5);
    EXPECT_GT(Dark(*bmp, Rect(g.Right - 60, g.Top, g.Right - 14, g.Bottom)), 5);
    const TRect gone = GetMenuItemRect(menu->Items()->Items(2));
    EXPECT_EQ(Dark(*bmp, gone), 0);  // grey text only
    int grey = 0;
    for (int y = gone.Top; y < gone.Bottom; ++y)
        for (int x = gone.Left; x < gone.Right; ++x) {
            const int red = bmp->Canvas()->Pixel(x, y) & 0xFF;
            // Only the red byte is tested: 0x60 to 0xCF counts as grey, which leaves out both
            // black text and a light background.
            grey += red >= 0x60 && red < 0xD0;
        }
    EXPECT_GT(grey, 20);
}

TEST_F(MenuFixture, RadioItemsOfAGroupCheckOneAtATime)
{
    auto* menu = new TPopupMenu(form);
    TMenuItem* a = Item(menu->Items(), "A");
    TMenuItem* b = Item(menu->Items(), "B");
    TMenuItem* c = Item(menu->Items(), "C");
    for (TMenuItem* i : {a, b}) {
        i->SetRadioItem(true);
        i->SetGroupIndex(3);
        i->AutoCheck = true;
    }
    // "C" is a radio item too but keeps its default group, so it must not react to the other two.
    c->SetRadioItem(true);
    a->SetChecked(true);
    c->SetChecked(true);
    // AutoCheck lets the click set the mark by itself, and checking "B" clears "A" because both
    // are in group 3.
    b->Click();
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    EXPECT_TRUE(c->Checked());  // another group
    // For a top-level item the parent component is the menu, not the root item that Items()
    // returns.
    EXPECT_EQ(a->GetParentComponent(), menu);
    auto* sub = Item(a, "Sub");
    EXPECT_EQ(sub->GetParentComponent(), a);
    // The owning menu is found through any depth of parents.
    EXPECT_EQ(sub->GetParentMenu(), menu);
}

}  // namespace

TEST_F(MenuFixture, AfterEscTheBarShowsItsItemAndAPressElsewhereOrEscLeavesMenuMode)
{
    auto* menu = new TMainMenu(form);
    TMenuItem* file = Item(menu->Items(), "&File");
    Item(file, "&New");
    TMenuItem* view = Item(menu->Items(), "&View");
    Item(view, "&Grid");
    auto* edit = Add<TEdit>(10, 60, 120, 24);
    TCustomControl* bar = menu->Bar();
    const TRect fileRect = GetMenuItemRect(file);
    const TPoint fp = bar->ScreenToClient(Point(fileRect.Left + 4, fileRect.Top + 4));
    // The corners are brought into the bar's own coordinates, because they index a bitmap painted
    // from the bar alone.
    const TPoint tl = bar->ScreenToClient(Point(fileRect.Left, fileRect.Top)),
                 br = bar->ScreenToClient(Point(fileRect.Right, fileRect.Bottom));
    const TRect item = Rect(tl.X, tl.Y, br.X, br.Y);
    // Painted before any menu opens, as the picture to compare the marked bar with.
    auto idle = PaintToBitmap(bar);

    struct Case {
        const char* how;
        std::function<void()> leave;
    } cases[] = {
        {"second Esc", [&] { SendKey(edit, VK_ESCAPE); }},
        {"press on the edit", [&] { SendMouse(edit, WM_LBUTTONDOWN, 5, 5); SendMouse(edit, WM_LBUTTONUP, 5, 5); }},
        {"press through the window system",
         [&] {
             HostMouse(edit, hmPress, mbLeft, 5, 5);
             HostMouse(edit, hmRelease, mbLeft, 5, 5);
         }},
    };
    for (const Case& c : cases) {
        // Every round types the same two digits, so the field has to start empty each time.
        edit->SetText("");
        SendMouse(bar, WM_LBUTTONDOWN, fp.X, fp.Y);
        ASSERT_NE(MenuWindowOf(file), nullptr) << c.how;
        SendKey(edit, VK_ESCAPE);
        Application->ProcessMessages();
        // Menu mode: no drop-down, the bar holds the mouse and shows "File" marked.
        EXPECT_TRUE(MenuActive()) << c.how;
        EXPECT_EQ(MenuWindowOf(file), nullptr) << c.how;
        EXPECT_EQ(SelectedMenuItem(bar), file) << c.how;
        EXPECT_EQ(GetCaptureControl(), bar) << c.how;
        auto marked = PaintToBitmap(bar);
        int differing = 0;
        // Compares only the area of "File", so a change elsewhere on the bar cannot satisfy the
        // check.
        for (int y = item.Top; y < item.Bottom; ++y)
            for (int x = item.Left; x < item.Right; ++x)
                if (marked->Canvas()->Pixel(x, y) != idle->Canvas()->Pixel(x, y)) ++differing;
        EXPECT_GT(differing, 10) << c.how;
        c.leave();
        Application->ProcessMessages();
        EXPECT_FALSE(MenuActive()) << c.how;
        // If the bar kept the mouse capture, later clicks would go on reaching it instead of the
        // controls under them.
        EXPECT_NE(GetCaptureControl(), bar) << c.how;
        // Typing reaches the field again.
        edit->SetFocus();
        HostKey(edit, '4');
        HostKey(edit, '2');
        EXPECT_EQ(edit->Text(), "42") << c.how;
    }
    // None of the ways out may run an item.
    EXPECT_TRUE(log.empty());
}
