// Tab controls and page controls: tab geometry on every side, switching by mouse and keys
// with the events in order, owner-drawn tabs, pages that show one at a time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LookAt.h"
#include "base/Exception.h"
#include "base/StringList.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/PageControl.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/GDI.h"
#include "platform/TestRig.h"

using namespace platform;

namespace {

// Builds a tab control and a page control, drives them with simulated clicks, keys and window
// messages, and checks geometry, selection and the exact sequence of events. Each fixture's
// handlers append to a shared log, and its refuse flag makes the changing event veto a switch, so
// one comparison of the log proves both what fired and in what order. Rectangles are asked from
// the control just before a click, since position, row and page changes move the tabs. The last
// test checks the index arithmetic that keeps a current item through a move, using a plain item
// list.
class TabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tabs = new TTabControl(owner.get());
        tabs->SetBounds(0, 0, 300, 120);
        for (const char* s : {"One", "Two", "Three"}) tabs->Tabs().Add(s);
        // Runs before the switch, so TabIndex still gives the old tab here: a click from tab 0 to
        // tab 2 logs "changing from 0".
        tabs->OnChanging = [this](TObject*, bool& allow) {
            log.push_back("changing from " + std::to_string(tabs->TabIndex()));
            allow = !refuse;
        };
        // Runs after the switch and therefore reads the new index; a refused change never gets
        // this far.
        tabs->OnChange = [this](TObject*) { log.push_back("change to " + std::to_string(tabs->TabIndex())); };
    }
    TPoint Middle(int i) const
    {
        // Asked afresh on each call, so the point stays right after the tabs change side, size or
        // row.
        const TRect r = tabs->TabRect(i);
        return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    std::unique_ptr<TComponent> owner = std::make_unique<TComponent>();
    TTabControl* tabs = nullptr;
    std::vector<std::string> log;
    bool refuse = false;
};

TEST_F(TabTest, TabsLieSideBySideAndAroundThePageOnEverySide)
{
    EXPECT_EQ(tabs->TabIndex(), 0);  // the first tab comes selected
    const TRect r0 = tabs->TabRect(0), r1 = tabs->TabRect(1), r2 = tabs->TabRect(2);
    EXPECT_EQ(r0.Right, r1.Left);
    EXPECT_EQ(r1.Right, r2.Left);
    EXPECT_GT(r2.Width(), r0.Width());  // sized by the text
    // An index just past the last tab gives an empty rectangle instead of an exception.
    EXPECT_EQ(tabs->TabRect(3), TRect{});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tabs->IndexOfTabAt(Middle(i).X, Middle(i).Y), i);
    EXPECT_EQ(tabs->IndexOfTabAt(r2.Right + 5, Middle(2).Y), -1);
    // Measured with the tabs on top. On the left and right sides this same value is the width of a
    // tab, and the text-dependent length runs downwards.
    const int thick = r0.Height();
    const TRect c = tabs->ClientRect();
    const struct {
        TTabPosition pos;
        // Expected rectangles keep 2 pixels between the strip and the client edge and 4 around the
        // page. With a thickness of 20, the page under top tabs would start at 2 + 20 + 4 = 26.
        TRect tab0, display;
    } sides[] = {
        {tpTop, Rect(2, 2, 2 + r0.Width(), 2 + thick), Rect(4, 2 + thick + 4, c.Right - 4, c.Bottom - 4)},
        {tpBottom, Rect(2, c.Bottom - 2 - thick, 2 + r0.Width(), c.Bottom - 2), Rect(4, 4, c.Right - 4, c.Bottom - 2 - thick - 4)},
        {tpLeft, Rect(2, 2, 2 + thick, 2 + r0.Width()), Rect(2 + thick + 4, 4, c.Right - 4, c.Bottom - 4)},
        {tpRight, Rect(c.Right - 2 - thick, 2, c.Right - 2, 2 + r0.Width()), Rect(4, 4, c.Right - 2 - thick - 4, c.Bottom - 4)},
    };
    // The order of the table matters: it ends with tpRight, and the fixed-size check after the
    // loop relies on the tabs still being on that side.
    for (const auto& s : sides) {
        tabs->SetTabPosition(s.pos);
        EXPECT_EQ(tabs->TabRect(0), s.tab0) << s.pos;
        EXPECT_EQ(tabs->DisplayRect(), s.display) << s.pos;
        TCHITTESTINFO hit;
        hit.pt = Middle(1);
        // The message returns the tab's index and fills in the flags through the pointer passed as
        // LPARAM.
        EXPECT_EQ(tabs->Perform(TCM_HITTEST, 0, LPARAM(&hit)), 1) << s.pos;
        EXPECT_EQ(hit.flags, UINT(TCHT_ONITEM));
    }
    tabs->SetTabWidth(50);
    tabs->SetTabHeight(30);
    // On the right side the width of 50 runs downwards and the height of 30 across. Tab 1 so spans
    // 2 + 50 = 52 to 102, and its left edge is 2 + 30 = 32 pixels from the client's right.
    EXPECT_EQ(tabs->TabRect(1), Rect(c.Right - 32, 52, c.Right - 2, 102));
}

TEST_F(TabTest, ManyTabsWrapIntoRowsWithTheSelectedRowAtThePage)
{
    // Taken before MultiLine goes on, because filled rows stretch their tabs and the natural
    // widths are needed again for the RaggedRight check.
    const int w0 = tabs->TabRect(0).Width(), w1 = tabs->TabRect(1).Width(), thick = tabs->TabRect(0).Height();
    tabs->SetBounds(0, 0, w0 + w1 + 10, 120);  // "Three" no longer fits beside them
    EXPECT_EQ(tabs->RowCount(), 1);             // one row while MultiLine is off
    tabs->SetMultiLine(true);
    ASSERT_EQ(tabs->RowCount(), 2);
    // Tab 0 is selected: its row (0 and 1) lies at the page, "Three" behind it.
    EXPECT_EQ(tabs->TabRect(0).Top, 2 + thick);
    EXPECT_EQ(tabs->TabRect(2).Top, 2);
    EXPECT_EQ(tabs->DisplayRect().Top, 2 + 2 * thick + 4);
    // Rows fill the width unless RaggedRight.
    const int room = tabs->ClientWidth() - 4;
    // The row starts at 2 and room leaves out 2 pixels on both sides, so a filled row ends at 2 +
    // room.
    EXPECT_EQ(tabs->TabRect(1).Right, 2 + room);
    EXPECT_EQ(tabs->TabRect(2).Width(), room);
    tabs->SetRaggedRight(true);
    EXPECT_EQ(tabs->TabRect(1).Right, 2 + w0 + w1);
    // Choosing "Three" brings its row to the page.
    ClickAt(tabs, tabs->TabRect(2).Left + 5, 5);
    // The click at y = 5 lands in the outer row, which starts at 2; that is where "Three" lay
    // before it was chosen.
    EXPECT_EQ(tabs->TabIndex(), 2);
    EXPECT_EQ(tabs->TabRect(2).Top, 2 + thick);
    EXPECT_EQ(tabs->TabRect(0).Top, 2);
    tabs->SetTabPosition(tpBottom);
    // With the page above the strip, the row next to the page is the upper one, so the selected
    // row starts two thicknesses above the bottom margin and the other row ends at that margin.
    EXPECT_EQ(tabs->TabRect(2).Top, tabs->ClientHeight() - 2 - 2 * thick);
    EXPECT_EQ(tabs->TabRect(0).Bottom, tabs->ClientHeight() - 2);
    LookAt(*PaintToBitmap(tabs), "tabs-multiline");
}

TEST_F(TabTest, TheMouseSwitchesTabsThroughTheVeto)
{
    ClickAt(tabs, Middle(2).X, Middle(2).Y);
    EXPECT_EQ(tabs->TabIndex(), 2);
    refuse = true;
    ClickAt(tabs, Middle(1).X, Middle(1).Y);
    EXPECT_EQ(tabs->TabIndex(), 2);
    refuse = false;
    ClickAt(tabs, Middle(2).X, Middle(2).Y);  // the selected tab: nothing
    // The refused click leaves its question without a following "change to", and the click on the
    // selected tab adds no entry at all.
    EXPECT_EQ(log, (std::vector<std::string>{"changing from 0", "change to 2", "changing from 2"}));
    log.clear();
    tabs->SetTabIndex(0);  // from code: no events
    EXPECT_TRUE(log.empty());
    tabs->SetFocus();
    // From tab 0 the four keys lead to 1, 2, 2 and 1. The press that cannot move asks nothing, so
    // the log holds three pairs, not four.
    SendKey(tabs, VK_RIGHT);
    SendKey(tabs, VK_RIGHT);
    SendKey(tabs, VK_RIGHT);  // stays on the last
    SendKey(tabs, VK_LEFT);
    EXPECT_EQ(tabs->TabIndex(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"changing from 0", "change to 1", "changing from 1", "change to 2",
                                             "changing from 2", "change to 1"}));
}

TEST_F(TabTest, OwnerDrawnTabsAreDrawnInsideTheirFrames)
{
    tabs->SetOwnerDraw(true);
    std::vector<std::string> drawn;
    tabs->OnDrawTab = [&](TCustomTabControl* control, int index, const TRect& r, bool active) {
        drawn.push_back(std::to_string(index) + (active ? " active" : ""));
        // An inactive tab's drawing rectangle must lie strictly inside its tab from left to right;
        // the selected tab is exempt from this check.
        EXPECT_TRUE(index == control->TabIndex() || (r.Left > control->TabRect(index).Left && r.Right < control->TabRect(index).Right));
        control->Canvas()->Brush().SetColor(active ? clRed : clYellow);
        control->Canvas()->FillRect(r);
    };
    tabs->Perform(TCM_HIGHLIGHTITEM, 2, 1);
    EXPECT_TRUE(tabs->Highlighted(2));
    auto bmp = PaintToBitmap(tabs);
    LookAt(*bmp, "tabs-ownerdraw");
    // The selected tab is painted last, after the others in index order, although its index is the
    // lowest.
    EXPECT_EQ(drawn, (std::vector<std::string>{"1", "2", "0 active"}));
    // The handler's colour still being there shows that nothing was painted over the middle of the
    // tab after the event.
    EXPECT_EQ(bmp->Canvas()->Pixel(Middle(0).X, Middle(0).Y), clRed);
    EXPECT_EQ(bmp->Canvas()->Pixel(Middle(1).X, Middle(1).Y), clYellow);
    tabs->SetOwnerDraw(false);
    for (TTabPosition p : {tpBottom, tpLeft, tpRight}) {
        tabs->SetTabPosition(p);
        LookAt(*PaintToBitmap(tabs), "tabs-side" + std::to_string(p));
    }
}

// ---- page controls

class PageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The form owns the page control and the sheets created below, so freeing it in TearDown
        // disposes of them too.
        form = Construct<TForm>(Application);
        form->SetBounds(0, 0, 320, 200);
        pages = new TPageControl(form);
        pages->SetParent(form);
        pages->SetBounds(10, 10, 300, 150);
        for (const char* name : {"Hull", "Frames", "Offsets"}) {
            auto* sheet = new TTabSheet(form);
            sheet->SetPageControl(pages);
            sheet->SetCaption(name);
            // Capturing name by value copies just a pointer, which stays valid after the loop
            // because it points to a string literal.
            sheet->OnShow = [this, name](TObject*) { log.push_back(std::string("show ") + name); };
            sheet->OnHide = [this, name](TObject*) { log.push_back(std::string("hide ") + name); };
            sheets.push_back(sheet);
        }
        pages->OnChanging = [this](TObject*, bool& allow) {
            log.push_back("changing");
            allow = !refuse;
        };
        pages->OnChange = [this](TObject*) { log.push_back("change " + std::to_string(pages->ActivePageIndex())); };
    }
    void TearDown() override { form->Free(); }
    // Takes a tab index, not a page index; the two differ once a page before it has its tab
    // hidden.
    void ClickTab(int tab)
    {
        const TRect r = pages->TabRect(tab);
        ClickAt(pages, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    void CtrlTab(TWinControl* from, bool back)
    {
        const TShiftState s = ssCtrl | (back ? ssShift : 0u);
        SendKey(from, VK_TAB, s);
    }
    TForm* form = nullptr;
    TPageControl* pages = nullptr;
    // Kept in order of creation, whatever order the pages are moved into later. A test that
    // deletes a sheet must not use its entry again.
    std::vector<TTabSheet*> sheets;
    std::vector<std::string> log;
    bool refuse = false;
};

TEST_F(PageTest, OnePageShowsAndFillsThePageArea)
{
    EXPECT_EQ(pages->ActivePage(), sheets[0]);
    EXPECT_EQ(pages->Tabs().Text(), "Hull\r\nFrames\r\nOffsets\r\n");
    EXPECT_TRUE(sheets[0]->Visible());
    EXPECT_FALSE(sheets[1]->Visible());
    EXPECT_EQ(sheets[0]->BoundsRect(), pages->DisplayRect());
    pages->SetTabPosition(tpBottom);
    // The page is laid out again as soon as the tabs change side, with no call from the test.
    EXPECT_EQ(sheets[0]->BoundsRect(), pages->DisplayRect());
    auto bmp = PaintToBitmap(pages);
    LookAt(*bmp, "pages-bottom");
}

TEST_F(PageTest, AClickOnATabShowsItsPageWithTheEventsInOrder)
{
    log.clear();
    ClickTab(2);
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    // The new page is shown before the old one is hidden, and the change event comes last, when
    // ActivePageIndex already gives 2.
    EXPECT_EQ(log, (std::vector<std::string>{"changing", "show Offsets", "hide Hull", "change 2"}));
    log.clear();
    refuse = true;
    ClickTab(1);
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    EXPECT_EQ(log, std::vector<std::string>{"changing"});
}

TEST_F(PageTest, CtrlTabTurnsThePagesFromInsideAPageAndWraps)
{
    auto* inner = new TPageControl(form);  // any focusable control on the page
    inner->SetParent(sheets[0]);
    inner->SetBounds(5, 5, 50, 30);
    // With this tab hidden, a step forward from page 0 must land on page 2, and the next one must
    // wrap.
    sheets[1]->SetTabVisible(false);  // skipped
    form->Show();
    inner->SetFocus();
    log.clear();
    CtrlTab(inner, false);
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    EXPECT_EQ(FindFocusedControl(), sheets[2]);  // the focus left the hidden page for the shown one
    CtrlTab(pages, false);           // wraps to the first
    EXPECT_EQ(pages->ActivePage(), sheets[0]);
    CtrlTab(pages, true);            // and back
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    // The numbers logged are page indexes: Offsets stays 2 even though the hidden Frames tab
    // leaves it second in the strip.
    EXPECT_EQ(log, (std::vector<std::string>{"changing", "show Offsets", "hide Hull", "change 2", "changing",
                                             "show Hull", "hide Offsets", "change 0", "changing", "show Offsets",
                                             "hide Hull", "change 2"}));
    SendKey(pages, VK_TAB);  // plain Tab moves the focus, not the page
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    EXPECT_TRUE(pages->Focused());
    form->Hide();
}

TEST_F(PageTest, TabsFollowThePagesThatShowThem)
{
    sheets[1]->SetTabVisible(false);
    EXPECT_EQ(pages->Tabs().Count(), 2);
    // TabIndex counts the tabs on show, while PageIndex counts the hidden page as well, hence 1
    // and 2 for the same sheet.
    EXPECT_EQ(sheets[2]->TabIndex(), 1);
    EXPECT_EQ(sheets[2]->PageIndex(), 2);
    pages->SetActivePage(sheets[2]);
    EXPECT_EQ(pages->TabIndex(), 1);
    sheets[1]->SetTabVisible(true);
    // The Frames tab comes back in front of the active one, so the selected index has to rise from
    // 1 to 2.
    EXPECT_EQ(pages->TabIndex(), 2);  // the active page keeps its tab
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    sheets[0]->SetPageIndex(2);
    EXPECT_EQ(pages->Tabs().Text(), "Frames\r\nOffsets\r\nHull\r\n");
    // With three pages the valid positions are 0 to 2; a position equal to the count is refused,
    // not taken as "append".
    EXPECT_THROW(sheets[0]->SetPageIndex(3), base::EListError);
    sheets[1]->SetCaption("Stations");
    EXPECT_EQ(pages->Tabs()[0], "Stations");
    // The active page going shows the next one; others leave the active page alone.
    delete sheets[2];
    // The order was Stations, Offsets, Hull, so the page after the deleted Offsets is Hull, which
    // is sheets[0].
    EXPECT_EQ(pages->ActivePage(), sheets[0]);
    delete sheets[1];
    EXPECT_EQ(pages->ActivePage(), sheets[0]);
    // Deleting Stations in front of the active page moves that page's tab from 1 to 0 without
    // changing which page is active.
    EXPECT_EQ(pages->TabIndex(), 0);
    delete sheets[0];
    EXPECT_EQ(pages->ActivePage(), nullptr);
    EXPECT_EQ(pages->TabIndex(), -1);
}

TEST_F(PageTest, AMovedActivePageKeepsTheTabSelection)
{
    pages->SetActivePage(sheets[0]);
    sheets[0]->SetPageIndex(1);
    EXPECT_EQ(pages->Tabs().Text(), "Frames\r\nHull\r\nOffsets\r\n");
    EXPECT_EQ(pages->TabIndex(), 1);
    EXPECT_EQ(pages->ActivePage(), sheets[0]);
    // The page that now has the first tab comes with a click on it.
    ClickTab(0);
    // After the move the first tab belongs to Frames. Were tabs matched to pages by creation
    // order, this click would bring up Hull.
    EXPECT_EQ(pages->ActivePage(), sheets[1]);
    EXPECT_EQ(pages->TabIndex(), 0);
    // A page moved past the active one leaves the selection on the active page's tab.
    sheets[2]->SetPageIndex(0);
    // Offsets goes in front and pushes Frames from 0 to 1; the index changes so that the page need
    // not.
    EXPECT_EQ(pages->TabIndex(), 1);
    EXPECT_EQ(pages->ActivePage(), sheets[1]);
}

// The platform's lists carry their current item through a move of items.
TEST(ListItemsMove, ListsAndTabsKeepTheirCurrentItem)
{
    TListItems items;
    int current = 1;
    // The list reports each move, and MovedIndex turns the old current index into the one the same
    // item has afterwards.
    items.OnMoved = [&](int from, int to) { current = MovedIndex(current, from, to); };
    for (const char* s : {"a", "b", "c", "d"}) items.Add(s);
    items.Move(1, 3);
    EXPECT_EQ(items.Text(), "a\r\nc\r\nd\r\nb\r\n");
    // The target is the item's index in the finished list: "b" leaves 1 and ends at 3, and current
    // goes with it.
    EXPECT_EQ(current, 3);
    items.Move(0, 3);
    // Here another item moves: "a" goes from 0 to 3, so "b" slides down from 3 to 2. The move back
    // raises it to 3 again.
    EXPECT_EQ(current, 2);
    items.Move(3, 0);
    EXPECT_EQ(current, 3);
    // Four items allow targets 0 to 3, and the failed move loses no item.
    EXPECT_THROW(items.Move(0, 4), base::EStringListError);
    EXPECT_EQ(items.Count(), 4);
}

}  // namespace
