// The page control: pages and tabs, switching by mouse and keys with the events in order,
// the painted tabs in both looks on every side, close buttons and closed tabs.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <random>
#include <limits>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "base/Exception.h"
#include "base/StringList.h"
#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/graphics/ImageList.h"
#include "widgets/frame/ExPageControl.h"

using namespace platform;
using namespace frame;

namespace {

struct PageFixture : FrameFixture {
    TExPageControl* pc = nullptr;
    std::vector<TExTabSheet*> sheets;
    std::vector<std::string> log;
    void SetUp() override
    {
        FrameFixture::SetUp();
        pc = Add<TExPageControl>(10, 10, 300, 200);
        for (const char* caption : {"Hull", "Frames", "Offsets"}) {
            auto* s = new TExTabSheet(form);
            s->SetName(std::string("Sheet") + caption);
            s->SetCaption(caption);
            s->SetExPageControl(pc);
            sheets.push_back(s);
        }
        pc->Loaded();
        pc->OnCanChange = [this](TObject*, int from, int, bool& allow) {
            log.push_back("canchange from " + std::to_string(from));
            (void)allow;
        };
        pc->OnChanging = [this](TObject*, bool&) { log.push_back("changing"); };
        pc->OnChange = [this](TObject*) { log.push_back("change " + std::to_string(pc->GetActivePageIndex())); };
    }
    TPoint Middle(int page) const
    {
        const TRect r = pc->TabRectEx(page);
        return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
};

TEST_F(PageFixture, PagesTabsAndMeasuringTexts)
{
    EXPECT_EQ(pc->GetPageCount(), 3);
    EXPECT_EQ(pc->GetActivePageIndex(), 0);
    EXPECT_TRUE(sheets[0]->Visible());
    EXPECT_FALSE(sheets[1]->Visible());
    EXPECT_EQ(pc->Tabs().Get(1), "Fram");  // the caption without its last two characters
    sheets[2]->SetCaption("Of");
    EXPECT_EQ(pc->Tabs().Get(2), "");
    sheets[2]->SetShowClose(true);
    EXPECT_EQ(pc->Tabs().Get(2), "Of ");
    // A hidden tab before the active page: page indexes count it, tab indexes do not.
    pc->SetActivePage(sheets[2]);
    sheets[1]->SetTabVisible(false);
    EXPECT_EQ(pc->GetActivePageIndex(), 2);
    EXPECT_EQ(sheets[2]->GetTabIndex(), 1);
    EXPECT_EQ(pc->Tabs().Count(), 2);
    EXPECT_EQ(pc->Version(), "1.4.0.2");
}

TEST_F(PageFixture, MouseAndKeysSwitchPagesWithTheEventsInOrder)
{
    SendMouse(pc, WM_LBUTTONDOWN, Middle(1).X, Middle(1).Y);
    SendMouse(pc, WM_LBUTTONUP, Middle(1).X, Middle(1).Y);
    EXPECT_EQ(log, (std::vector<std::string>{"canchange from 0", "changing", "change 1"}));
    EXPECT_EQ(pc->ActivePage(), sheets[1]);
    EXPECT_TRUE(sheets[1]->Visible());
    EXPECT_FALSE(sheets[0]->Visible());
    log.clear();
    SendKey(pc, VK_RIGHT);
    EXPECT_EQ(log, (std::vector<std::string>{"canchange from 1", "changing", "change 2"}));
    // Ctrl+Tab wraps to the first page, Ctrl+Shift+Tab back to the last.
    log.clear();
    pc->SetFocus();
    SetSimulatedShiftState(ssCtrl);
    TCMDialogKey m;
    m.Msg = CM_DIALOGKEY;
    m.WParam = VK_TAB;
    pc->Perform(CM_DIALOGKEY, VK_TAB, 0);
    EXPECT_EQ(pc->GetActivePageIndex(), 0);
    SetSimulatedShiftState(ssCtrl | ssShift);
    pc->Perform(CM_DIALOGKEY, VK_TAB, 0);
    SetSimulatedShiftState(-1);
    EXPECT_EQ(pc->GetActivePageIndex(), 2);
    EXPECT_EQ(log.back(), "change 2");
    // A veto keeps the page.
    pc->OnCanChange = [](TObject*, int, int, bool& allow) { allow = false; };
    SendMouse(pc, WM_LBUTTONDOWN, Middle(0).X, Middle(0).Y);
    EXPECT_EQ(pc->GetActivePageIndex(), 2);
}

// Every page has the place of the page shown, and what a page holds its size, before the
// page first shows: also a page added after the control last laid its pages out, with no
// resize since, and what is put on it after.
TEST_F(PageFixture, APageAddedLaterHasThePlaceOfTheShownOneBeforeItShows)
{
    pc->SetActivePageIndex(0);
    const TRect shown = sheets[0]->BoundsRect();
    ASSERT_GT(shown.Width(), 100);
    auto* later = new TExTabSheet(form);
    later->SetName("SheetLater");
    later->SetCaption("Later");
    later->SetExPageControl(pc);
    auto* held = new TPanel(form);
    held->SetParent(later);
    held->SetAlign(alClient);
    ASSERT_FALSE(later->Visible());
    for (TExTabSheet* page : {sheets[1], sheets[2], later}) {
        SCOPED_TRACE(page->Name());
        EXPECT_EQ(page->BoundsRect(), sheets[0]->BoundsRect());
    }
    EXPECT_EQ(held->Width(), later->ClientWidth());
    EXPECT_EQ(held->Height(), later->ClientHeight());
    EXPECT_GT(held->Width(), 100);
}

TEST_F(PageFixture, DisabledTabCannotBecomeActive)
{
    sheets[1]->SetTabEnable(false);
    SendMouse(pc, WM_LBUTTONDOWN, Middle(1).X, Middle(1).Y);
    EXPECT_EQ(pc->GetActivePageIndex(), 0);
    EXPECT_EQ(pc->TabIndex(), 1);  // the platform's selection moved
    EXPECT_TRUE(sheets[0]->Visible());
    EXPECT_EQ(log.back(), "change 0");
    pc->SetActivePage(sheets[1]);
    EXPECT_EQ(pc->GetActivePageIndex(), 0);
    EXPECT_THROW(sheets[0]->SetTabEnable(false), base::Exception);
    pc->SetTabStyle(tsDotNet);
    EXPECT_THROW(pc->SetTabSplitLine(true), base::Exception);
    try {
        sheets[0]->SetPageIndex(5);
        FAIL();
    } catch (const base::Exception& e) {
        EXPECT_STREQ(e.what(), "5 is an invalid PageIndex value.  PageIndex must be between 0 and 2");
    }
    sheets[0]->SetPageIndex(2);
    EXPECT_EQ(pc->GetPage(2), sheets[0]);
    EXPECT_EQ(pc->Tabs().Get(2), "Hu");
}

TEST_F(PageFixture, ShowControlAndChildOrderWorkOnThisControlsSheets)
{
    pc->ShowControl(sheets[2]);
    EXPECT_EQ(pc->ActivePage(), sheets[2]);
    auto* other = new TExTabSheet(form);
    pc->ShowControl(other);
    pc->ShowControl(pc);
    EXPECT_EQ(pc->ActivePage(), sheets[2]);
    // The order moves the page and its tab; the selection follows the active page.
    pc->SetChildOrder(sheets[2], 0);
    EXPECT_EQ(pc->GetPage(0), sheets[2]);
    EXPECT_EQ(pc->GetPage(1), sheets[0]);
    EXPECT_EQ(pc->Tabs().Get(0), "Offse");
    EXPECT_EQ(pc->Tabs().GetObject(0), sheets[2]);
    EXPECT_EQ(pc->GetActivePageIndex(), 0);
    pc->SetChildOrder(pc, 1);  // not a sheet: nothing
    EXPECT_EQ(pc->GetPage(1), sheets[0]);
    delete other;
}

TEST_F(PageFixture, MarginsAndTabOverlapKeepToTheirRanges)
{
    pc->SetTabOverlap(20);
    EXPECT_EQ(pc->TabOverlap(), 15);
    pc->SetTabOverlap(-3);
    EXPECT_EQ(pc->TabOverlap(), 0);
    pc->SetTabOverlap(7);
    EXPECT_EQ(pc->TabOverlap(), 7);
    pc->TabMargin().SetLeftMargin(std::numeric_limits<int>::min());
    EXPECT_EQ(pc->TabMargin().LeftMargin(), -2147483647);
    pc->TabMargin().SetRightMargin(-4);
    EXPECT_EQ(pc->TabMargin().RightMargin(), -4);
}

TEST_F(PageFixture, RemovingPagesAndDefaultColours)
{
    pc->SetActivePage(sheets[1]);
    delete sheets[1];
    EXPECT_EQ(pc->ActivePage(), sheets[2]);
    sheets[2]->SetExPageControl(nullptr);
    EXPECT_EQ(pc->ActivePage(), sheets[0]);
    sheets[0]->SetExPageControl(nullptr);
    EXPECT_EQ(pc->ActivePage(), nullptr);
    EXPECT_EQ(pc->TabIndex(), -1);
    sheets[0]->SetExPageControl(pc);
    sheets[2]->SetExPageControl(pc);
    sheets[2]->SetTabColor(clRed);
    pc->SetDefaultTabColor(clYellow);
    EXPECT_EQ(sheets[0]->TabColor(), clYellow);
    EXPECT_EQ(sheets[2]->TabColor(), clRed);
}

TEST_F(PageFixture, CloseButtonClosesAndNamesReopen)
{
    sheets[0]->SetShowClose(true);
    bool closed = false;
    sheets[0]->OnClose = [&](TObject*) { closed = true; };
    const TRect r = pc->TabRectEx(0);
    ASSERT_TRUE(pc->IsOnButton(0, r.Left + 5, r.Top + 5));
    EXPECT_FALSE(pc->IsOnButton(0, r.Right - 2, r.Top + 5));
    SendMouse(pc, WM_LBUTTONDOWN, r.Left + 5, r.Top + 5);
    SendMouse(pc, WM_LBUTTONUP, r.Left + 5, r.Top + 5);
    EXPECT_TRUE(closed);
    EXPECT_EQ(pc->GetPageCount(), 2);
    EXPECT_EQ(pc->ActivePage(), sheets[1]);
    ASSERT_EQ(pc->ClosedTabs().size(), 1u);
    EXPECT_FALSE(pc->OpenClosedTab("nothing"));
    EXPECT_TRUE(pc->OpenClosedTab("SHEETHULL"));
    EXPECT_EQ(pc->GetPageCount(), 3);
    EXPECT_EQ(pc->GetPage(2), sheets[0]);
    EXPECT_TRUE(pc->OpenClosedTab("sheethull"));  // listed still, not attached twice
    EXPECT_EQ(pc->GetPageCount(), 3);
    // With FreeOnClose the sheet goes and nothing is listed.
    pc->FreeOnClose = true;
    pc->SetActivePage(sheets[0]);
    const TRect r2 = pc->TabRectEx(2);
    SendMouse(pc, WM_LBUTTONDOWN, r2.Left + 5, r2.Top + 5);
    SendMouse(pc, WM_LBUTTONUP, r2.Left + 5, r2.Top + 5);
    EXPECT_EQ(pc->GetPageCount(), 2);
    EXPECT_TRUE(pc->ClosedTabs().empty());
}

TEST(PageGradient, StepsAndBands)
{
    TBitmap b(40, 10);
    TExPageControl::DrawGradient(b.Canvas(), TColor(0x0000FF), TColor(0xFF0000), true, Rect(0, 0, 40, 10), 0);
    EXPECT_EQ(b.Canvas()->Pixel(39, 5), TColor(0x0000FF));
    TExPageControl::DrawGradient(b.Canvas(), TColor(0x000000), TColor(0x000040), true, Rect(0, 0, 40, 10), 4);
    EXPECT_EQ(b.Canvas()->Pixel(0, 5), TColor(0));
    EXPECT_EQ(b.Canvas()->Pixel(15, 5), TColor(0x10));
    EXPECT_EQ(b.Canvas()->Pixel(35, 5), TColor(0x30));
}

// Each look on each side: the active tab in ActiveColor, an inactive one in its own
// colour, the tab row in TabBackGroundColor, the page frame in TabSheetBorderColor, the
// caption drawn.
struct LookCase {
    TTabStyle style;
    TTabPosition position;
    const char* name;
};

class TabLook : public PageFixture, public ::testing::WithParamInterface<LookCase> {};

TEST_P(TabLook, PaintsTabsRowAndFrame)
{
    const LookCase& lc = GetParam();
    pc->SetTabStyle(lc.style);
    pc->SetExTabPosition(lc.position);
    pc->SetActiveColor(clWhite);
    pc->SetTabBackGroundColor(TColor(0xE0E0E0));
    pc->SetTabSheetBorderColor(TColor(0x0000C0));
    pc->SetTabBorderColor(TColor(0x008000));
    sheets[2]->SetTabColor(TColor(0x00FFFF));
    pc->SetActivePage(sheets[1]);
    auto bmp = PaintToBitmap(pc);
    LookAt(*bmp, std::string("tabs_") + lc.name);
    const TRect active = pc->TabRectEx(1), other = pc->TabRectEx(2);
    const bool vertical = lc.position == tpLeft || lc.position == tpRight;
    // Inside the tabs, away from the caption.
    (void)vertical;
    // Mostly filled in their colours (the caption and the outline take the rest).
    const int area = active.Width() * active.Height();
    EXPECT_GT(Count(*bmp, active, clWhite), area / 2) << lc.name;
    EXPECT_GT(Count(*bmp, other, TColor(0x00FFFF)), other.Width() * other.Height() / 2) << lc.name;
    // The tab row's free end and the page frame's far side.
    const int W = pc->Width(), H = pc->Height();
    switch (lc.position) {
    case tpTop:
        EXPECT_EQ(At(*bmp, W / 2 + 60, 1), TColor(0xE0E0E0)) << lc.name;
        EXPECT_EQ(At(*bmp, W / 2, H - 1), TColor(0x0000C0)) << lc.name;
        EXPECT_EQ(At(*bmp, 0, H / 2), TColor(0x0000C0)) << lc.name;
        break;
    case tpBottom:
        EXPECT_EQ(At(*bmp, W / 2 + 60, H - 2), TColor(0xE0E0E0)) << lc.name;
        EXPECT_EQ(At(*bmp, W / 2, 0), TColor(0x0000C0)) << lc.name;
        break;
    case tpLeft:
        EXPECT_EQ(At(*bmp, 1, H - 20), TColor(0xE0E0E0)) << lc.name;
        EXPECT_EQ(At(*bmp, W - 2, H / 2), TColor(0x0000C0)) << lc.name;
        break;
    case tpRight:
        EXPECT_EQ(At(*bmp, W - 2, H - 20), TColor(0xE0E0E0)) << lc.name;
        EXPECT_EQ(At(*bmp, 0, H / 2), TColor(0x0000C0)) << lc.name;
        break;
    }
    EXPECT_GT(Black(*bmp, active), 5) << lc.name;
    // The outline colour appears round the tabs.
    TRect around = active;
    InflateRect(around, 2, 2);
    EXPECT_GT(Count(*bmp, around, TColor(0x008000)), 10) << lc.name;
}

INSTANTIATE_TEST_SUITE_P(Looks, TabLook,
                         ::testing::Values(LookCase{tsClassic, tpTop, "classic_top"}, LookCase{tsClassic, tpBottom, "classic_bottom"},
                                           LookCase{tsClassic, tpLeft, "classic_left"}, LookCase{tsClassic, tpRight, "classic_right"},
                                           LookCase{tsDotNet, tpTop, "dotnet_top"}, LookCase{tsDotNet, tpBottom, "dotnet_bottom"},
                                           LookCase{tsDotNet, tpLeft, "dotnet_left"}, LookCase{tsDotNet, tpRight, "dotnet_right"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageFixture, DotNetSeparatorsAndDisabledCaptions)
{
    pc->SetTabStyle(tsDotNet);
    pc->SetActiveColor(TColor(0xFFFFFF));
    pc->SetActivePage(sheets[1]);
    sheets[2]->SetTabEnable(false);
    sheets[2]->SetTextColor(clBlack);
    auto bmp = PaintToBitmap(pc);
    LookAt(*bmp, "tabs_dotnet_separators");
    const TRect first = pc->TabRectEx(0), third = pc->TabRectEx(2);
    // The first tab's next tab is the active one: no separator; the third has one.
    EXPECT_NE(At(*bmp, first.Right - 2, (first.Top + first.Bottom) / 2), TColor(0xFFFFFF));
    EXPECT_EQ(At(*bmp, third.Right - 2, (third.Top + third.Bottom) / 2), TColor(0xFFFFFF));
    // A disabled tab's caption is grey whatever its text colour.
    EXPECT_EQ(Black(*bmp, third), 0);
}

TEST_F(PageFixture, HoverColoursFollowTheMouse)
{
    pc->TabHoverColor = TColor(0x00FF00);
    pc->TabHoverBorder = TColor(0xFF0000);
    const TPoint p = Middle(2);
    SendMouse(pc, WM_MOUSEMOVE, p.X, p.Y);
    EXPECT_EQ(pc->HoverTab(), 2);
    auto bmp = PaintToBitmap(pc);
    LookAt(*bmp, "tabs_hover");
    const TRect r = pc->TabRectEx(2);
    EXPECT_EQ(At(*bmp, r.Right - 4, r.Bottom - 3), TColor(0x00FF00));
    EXPECT_EQ(At(*bmp, r.Left, r.Top + 3), TColor(0xFF0000));
    pc->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(pc->HoverTab(), -1);
}

}  // namespace

namespace {

TEST_F(PageFixture, TabPicturesAndMarginsWidenTheTabs)
{
    const int plain = pc->TabRectEx(0).Width() - 1;  // the margin list starts 1 pixel wide
    TImageList images(16, 16);
    TBitmap pic(16, 16);
    pic.Canvas()->Brush().SetColor(TColor(0x0000FF));
    pic.Canvas()->FillRect(Rect(0, 0, 16, 16));
    images.Add(&pic);
    pc->SetExImages(&images);
    EXPECT_EQ(pc->TabRectEx(0).Width(), plain + 16);
    pc->TabMargin().SetLeftMargin(5);
    EXPECT_EQ(pc->TabRectEx(0).Width(), plain + 21);
    pc->TabMargin().SetRightMargin(3);
    EXPECT_EQ(pc->TabRectEx(0).Width(), plain + 24);
    sheets[0]->SetImageIndex(0);
    auto bmp = PaintToBitmap(pc);
    LookAt(*bmp, "tabs_pictures");
    EXPECT_GT(Count(*bmp, pc->TabRectEx(0), TColor(0x0000FF)), 100);
    sheets[1]->SetImageIndex(-1);  // none
    bmp = PaintToBitmap(pc);
    EXPECT_EQ(Count(*bmp, pc->TabRectEx(1), TColor(0x0000FF)), 0);
    pc->SetExImages(nullptr);
}

}  // namespace

namespace {

TEST_F(PageFixture, DockedControlsGetPagesOfTheirOwn)
{
    auto* panel = new TPanel(form);
    EXPECT_EQ(pc->DockClient(panel), nullptr);  // not a dock site
    pc->DockSite = true;
    TExTabSheet* page = pc->DockClient(panel);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(pc->ActivePage(), page);
    EXPECT_EQ(panel->Parent(), page);
    EXPECT_EQ(panel->Align(), alClient);
    EXPECT_EQ(pc->GetPageFromDockClient(panel), page);
    // The page follows the control's text (up to a line break) and visibility.
    panel->SetCaption("Results\nof the run");
    EXPECT_EQ(page->Caption(), "Results");
    panel->SetVisible(false);
    EXPECT_FALSE(page->TabVisible());
    panel->SetVisible(true);
    EXPECT_TRUE(page->TabVisible());
    const TRect r = pc->TabRectEx(page->GetPageIndex());
    EXPECT_EQ(pc->GetDockClientFromMousePos(Point(r.Left + 3, r.Top + 3)), panel);
    // Taken out: the page goes, the next page forward shows.
    pc->SetActivePage(page);
    pc->UndockClient(panel);
    EXPECT_EQ(pc->GetPageCount(), 3);
    EXPECT_EQ(pc->ActivePage(), sheets[0]);
    EXPECT_EQ(panel->Parent(), nullptr);
    // A docked control that is freed takes its page along.
    auto* other = new TPanel(form);
    pc->DockClient(other);
    EXPECT_EQ(pc->GetPageCount(), 4);
    delete other;
    EXPECT_EQ(pc->GetPageCount(), 3);
    delete panel;
}

}  // namespace

namespace {

TEST_F(PageFixture, ControlsDraggedOnTheControlBecomePagesAndTabsDragThemOut)
{
    pc->DockSite = true;
    std::vector<std::string> dock;
    TRect dockRect;
    pc->OnGetSiteInfo = [&](TObject*, TControl*, TRect&, TPoint, bool&) { dock.push_back("info"); };
    pc->OnDockOver = [&](TObject*, TDragDockObject* src, int, int, TDragState, bool&) {
        dockRect = src->DockRect;
        dock.push_back("over");
    };
    auto* tool = Add<TPanel>(320, 220, 70, 60);
    tool->SetColor(TColor(0x0000FF));
    tool->DragKind = dkDock;
    tool->DragMode = dmAutomatic;
    // The user drags with the left button from one control to a screen point.
    auto drag = [](TWinControl* from, TPoint at, TPoint screen) {
        HostMouse(from, hmPress, mbLeft, at.X, at.Y);
        const TPoint start = from->ClientToScreen(at);
        for (int i = 1; i <= 3; ++i) {
            const TPoint p = from->ScreenToClient(
                Point(start.X + (screen.X - start.X) * i / 3, start.Y + (screen.Y - start.Y) * i / 3));
            HostMouse(from, hmMove, mbLeft, p.X, p.Y);
        }
        const TPoint p = from->ScreenToClient(screen);
        HostMouse(from, hmRelease, mbLeft, p.X, p.Y);
    };
    const TPoint onPages = pc->ClientToScreen(Point(150, 120));
    const TPoint open = form->ClientToScreen(Point(700, 100));

    drag(tool, Point(5, 5), onPages);
    ASSERT_EQ(pc->GetPageCount(), 4);
    TExTabSheet* page = pc->GetPageFromDockClient(tool);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(pc->ActivePage(), page);
    EXPECT_EQ(tool->HostDockSite(), pc);
    EXPECT_EQ(tool->Parent(), page);
    EXPECT_EQ(tool->Align(), alClient);
    EXPECT_EQ(dock.front(), "info");
    EXPECT_EQ(dock.back(), "over");
    EXPECT_EQ(dockRect, Bounds(pc->ClientOrigin().X - pc->FrameWidth(), pc->ClientOrigin().Y - pc->FrameWidth(),
                               pc->Width(), pc->Height()));
    auto bmp = PaintToBitmap(pc);
    LookAt(*bmp, "pages_docked");
    EXPECT_EQ(At(*bmp, 150, 120), TColor(0x0000FF));
    tool->SetCaption("Lines\r\nof the hull");
    EXPECT_EQ(page->Caption(), "Lines");

    // Its tab dragged into the open: the control floats there in a tool form, its page goes.
    const int tab = page->GetPageIndex();
    drag(pc, Middle(tab), open);
    EXPECT_EQ(pc->GetPageCount(), 3);
    EXPECT_EQ(pc->GetPageFromDockClient(tool), nullptr);
    EXPECT_TRUE(tool->Floating());
    auto* floating = dynamic_cast<TCustomDockForm*>(tool->HostDockSite());
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(floating->Visible());
    EXPECT_EQ(floating->Caption(), "Lines\r\nof the hull");
    EXPECT_EQ(tool->Width(), 70);  // the size it had before it was docked
    bmp = PaintToBitmap(floating);
    EXPECT_EQ(At(*bmp, 4, 4), TColor(0x0000FF));

    // Dragged from its floating form back onto the pages: a page again, the form goes.
    drag(tool, Point(5, 5), onPages);
    page = pc->GetPageFromDockClient(tool);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(pc->GetPageCount(), 4);
    Application->ProcessMessages();
    for (int i = 0; i < Screen->FormCount(); ++i) EXPECT_EQ(dynamic_cast<TCustomDockForm*>(Screen->Forms(i)), nullptr);

    // The page control does not take a control it already holds: dropped on it, it floats.
    bool canDock = true;
    pc->OnGetSiteInfo = [&](TObject*, TControl*, TRect&, TPoint, bool& can) { canDock = can; };
    drag(pc, Middle(page->GetPageIndex()), pc->ClientToScreen(Point(150, 150)));
    EXPECT_FALSE(canDock);
    EXPECT_TRUE(tool->Floating());
    ASSERT_TRUE(tool->ManualDock(pc));
    page = pc->GetPageFromDockClient(tool);
    ASSERT_NE(page, nullptr);

    // A double click on its tab floats it where it is; docked back by the program.
    const TPoint m = Middle(page->GetPageIndex());
    HostMouse(pc, hmPress, mbLeft, m.X, m.Y);
    HostMouse(pc, hmRelease, mbLeft, m.X, m.Y);
    HostMouse(pc, hmDoubleClick, mbLeft, m.X, m.Y);
    HostMouse(pc, hmRelease, mbLeft, m.X, m.Y);
    EXPECT_TRUE(tool->Floating());
    EXPECT_TRUE(tool->Showing());
    EXPECT_EQ(pc->GetPageCount(), 3);
    EXPECT_EQ(pc->ActivePage(), sheets[0]);
    ASSERT_TRUE(tool->ManualDock(pc));
    EXPECT_EQ(pc->GetPageCount(), 4);
    Application->ProcessMessages();
}

TEST_F(PageFixture, ADockedFormNamesItsPageAndAFailedDockLeavesNoPage)
{
    pc->DockSite = true;
    auto* f = Construct<TForm>(Application);
    f->SetCaption("Results\nof the run");
    f->Show();
    ASSERT_TRUE(f->ManualDock(pc));
    TExTabSheet* page = pc->GetPageFromDockClient(f);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Caption(), "Results");
    EXPECT_EQ(f->Parent(), page);
    // Floated, a form is a window of its own again.
    ASSERT_TRUE(f->ManualDock(nullptr));
    EXPECT_EQ(f->Parent(), nullptr);
    EXPECT_TRUE(f->Floating());
    EXPECT_EQ(pc->GetPageCount(), 3);
    f->Free();

    // A control that cannot go where it is docked: the new page is freed, the error passed on.
    struct Stubborn : TPanel {
        using TPanel::TPanel;
        void SetParent(TWinControl* p) override
        {
            if (p && dynamic_cast<TExTabSheet*>(p)) throw base::EInvalidOperation("stays");
            TPanel::SetParent(p);
        }
    };
    auto* s = new Stubborn(form);
    s->SetParent(form);
    EXPECT_THROW(s->ManualDock(pc), base::EInvalidOperation);
    EXPECT_EQ(pc->GetPageCount(), 3);
    EXPECT_EQ(s->Parent(), form);
    EXPECT_EQ(s->HostDockSite(), nullptr);
}

TEST_F(PageFixture, ColouredPagesPicturesAndRoundEdges)
{
    sheets[0]->SetSheetColor(TColor(0x80FF80));
    pc->SetRoundEdges(true);
    auto bmp = PaintToBitmap(pc);
    LookAt(*bmp, "tabs_coloured");
    const int W = pc->Width(), H = pc->Height();
    const int SB = pc->TabRectEx(0).Bottom;
    // The ring round the page in the page's colour, the frame outside it.
    EXPECT_EQ(At(*bmp, 2, SB + 20), TColor(0x80FF80));
    EXPECT_EQ(At(*bmp, W - 3, H - 3), TColor(0x80FF80));
    EXPECT_EQ(At(*bmp, W / 2, H - 1), TColor(0x808080));
    // The bevelled corner away from the tabs: the frame's corner pixel is the control's colour.
    EXPECT_EQ(At(*bmp, 0, H - 1), Sys(pc->Color()));
    // Tab pictures replace the painted shapes.
    TBitmap tab(20, 16);
    tab.Canvas()->Brush().SetColor(TColor(0x4040C0));
    tab.Canvas()->FillRect(Rect(0, 0, 20, 16));
    tab.Canvas()->SetPixel(0, 15, clWhite);  // the transparent colour
    pc->SetTabBackGround(&tab);
    bmp = PaintToBitmap(pc);
    LookAt(*bmp, "tabs_pictures_back");
    const TRect r = pc->TabRectEx(2);
    EXPECT_GT(Count(*bmp, r, TColor(0x4040C0)), r.Width() * r.Height() / 3);
}

}  // namespace

namespace {

// The bounding box of the pixels of one colour inside r (empty when there are none).
TRect BoxOf(TBitmap& b, const TRect& r, TColor c)
{
    TRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = std::max(0, r.Top); y < std::min(b.Height(), r.Bottom); ++y)
        for (int x = std::max(0, r.Left); x < std::min(b.Width(), r.Right); ++x)
            if (b.Canvas()->Pixel(x, y) == c) {
                box.Left = std::min(box.Left, x), box.Top = std::min(box.Top, y);
                box.Right = std::max(box.Right, x + 1), box.Bottom = std::max(box.Bottom, y + 1);
            }
    return box.Left == INT_MAX ? TRect{} : box;
}

// Tab pictures for every tab and one of its own for the active tab (the bottom-left pixel
// is the transparent colour), captions in green.
struct PictureTabs {
    TBitmap back{20, 16}, active{20, 16};
    TFont green;
    PictureTabs(TExPageControl* pc, const std::vector<TExTabSheet*>& sheets)
    {
        back.Canvas()->Brush().SetColor(TColor(0x4040C0));
        back.Canvas()->FillRect(Rect(0, 0, 20, 16));
        active.Canvas()->Brush().SetColor(TColor(0x40C040));
        active.Canvas()->FillRect(Rect(0, 0, 20, 16));
        back.Canvas()->SetPixel(0, 15, clWhite);
        active.Canvas()->SetPixel(0, 15, clWhite);
        pc->SetTabBackGround(&back);
        pc->SetTabBackGroundActive(&active);
        pc->SetTabOverlap(4);
        pc->SetTabSheetBorderColor(TColor(0x808080));
        green.Assign(pc->ActiveFont());
        green.SetColor(TColor(0x008000));
        pc->SetActiveFont(green);
        for (TExTabSheet* s : sheets) s->SetTextColor(TColor(0x008000));
    }
};

// The active tab drawn with a picture of its own: its tab picture where a tab of its side
// has it, and its focus mark, the far edge in by the overlap. The origin of each side, from
// the tab's rectangle: the caption's place, moved for the tab picture and the margins.
TEST_F(PageFixture, ActivePictureTabHasItsPictureAndFocusMarkOnEverySide)
{
    const TColor blue = TColor(0xFF0000);
    TImageList images(16, 16);
    TBitmap pic(16, 16);
    pic.Canvas()->Brush().SetColor(blue);
    pic.Canvas()->FillRect(Rect(0, 0, 16, 16));
    images.Add(&pic);
    PictureTabs pictures(pc, sheets);
    pc->SetExImages(&images);
    for (TExTabSheet* s : sheets) s->SetImageIndex(-1);
    sheets[1]->SetImageIndex(0);
    pc->SetActivePage(sheets[1]);
    pc->ShowFocus = true;
    for (TTabPosition pos : {tpTop, tpBottom, tpLeft, tpRight}) {
        pc->SetExTabPosition(pos);
        pc->SetFocus();
        ASSERT_TRUE(pc->Focused());
        auto bmp = PaintToBitmap(pc);
        LookAt(*bmp, "tabs_active_picture_" + std::to_string(int(pos)));
        const TRect r = pc->TabRectEx(1);
        const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom, low = pc->LowerActive(), over = pc->TabOverlap();
        TPoint image;
        switch (pos) {
        case tpTop: image = Point(L + 4 - 2, T + 1 + low); break;
        case tpBottom: image = Point(L + 4 - 2, T + low + 1 + 3); break;
        case tpLeft: image = Point(L + 1 + low - 2, B - 4 - 3 + over + 3 - 14); break;
        case tpRight: image = Point(R - 1 - low - pc->TabHeight() / 3 - 14, T + 4 - 3); break;
        default: break;
        }
        const std::string side = std::to_string(int(pos));
        // What of the picture lies on the control.
        TRect want = Rect(image.X, image.Y, image.X + 16, image.Y + 16);
        want = Rect(std::max(0, want.Left), std::max(0, want.Top), std::min(bmp->Width(), want.Right),
                    std::min(bmp->Height(), want.Bottom));
        EXPECT_EQ(BoxOf(*bmp, Rect(0, 0, bmp->Width(), bmp->Height()), blue), want) << side;
        const bool vertical = pos == tpLeft || pos == tpRight;
        const TRect focus = Rect(L + 5, T + 3, R - 5 - (vertical ? 0 : over), B - 3 - (vertical ? over : 0));
        EXPECT_EQ(BoxOf(*bmp, r, clBlack), focus) << side;
    }
    pc->SetExImages(nullptr);
}

}  // namespace

namespace {

// The active tab with a picture of its own gets no focus mark while ShowFocus is off or
// the control has not the focus.
TEST_F(PageFixture, ActivePictureTabWithoutFocusHasNoFocusMark)
{
    PictureTabs pictures(pc, sheets);
    pc->SetActivePage(sheets[1]);
    for (TTabPosition pos : {tpTop, tpBottom, tpLeft, tpRight}) {
        pc->SetExTabPosition(pos);
        const std::string side = std::to_string(int(pos));
        // Focused but ShowFocus off.
        pc->ShowFocus = false;
        pc->SetFocus();
        auto off = PaintToBitmap(pc);
        EXPECT_EQ(BoxOf(*off, pc->TabRectEx(1), clBlack), TRect{}) << side;
        // ShowFocus on: the mark shows, so the check above sees black when there is some.
        pc->ShowFocus = true;
        auto on = PaintToBitmap(pc);
        EXPECT_NE(BoxOf(*on, pc->TabRectEx(1), clBlack), TRect{}) << side;
    }
    pc->ShowFocus = false;
}

}  // namespace

// A closed tab's sheet freed leaves the closed list, whatever holds it then; a freed control
// leaves its closed sheets.
TEST_F(PageFixture, AFreedClosedSheetLeavesTheClosedList)
{
    struct Row {
        const char* name;
        int then;  // 0 freed detached, 1 reopened then freed, 2 moved to another control then freed, 3 control freed first
    };
    for (const Row r : {Row{"detached", 0}, Row{"reopened", 1}, Row{"elsewhere", 2}, Row{"control first", 3}}) {
        SCOPED_TRACE(r.name);
        auto* c = Add<TExPageControl>(10, 10, 300, 200);
        auto* other = Add<TExPageControl>(10, 220, 300, 100);
        auto* keep = new TExTabSheet(form);
        keep->SetName("Keep");
        keep->SetExPageControl(c);
        auto* s = new TExTabSheet(form);
        s->SetName("Gone");
        s->SetExPageControl(c);
        c->Loaded();
        s->SetShowClose(true);
        c->SetActivePage(s);
        const TRect t = c->TabRectEx(1);
        SendMouse(c, WM_LBUTTONDOWN, t.Left + 5, t.Top + 5);
        SendMouse(c, WM_LBUTTONUP, t.Left + 5, t.Top + 5);
        ASSERT_EQ(c->ClosedTabs().size(), 1u);
        ASSERT_EQ(s->ExPageControl(), nullptr);
        if (r.then == 1) {
            ASSERT_TRUE(c->OpenClosedTab("Gone"));
        }
        if (r.then == 2) s->SetExPageControl(other);
        if (r.then == 3) {
            delete keep;
            delete c;
            delete s;
            delete other;
            continue;
        }
        delete s;
        EXPECT_TRUE(c->ClosedTabs().empty());
        EXPECT_FALSE(c->OpenClosedTab("Gone"));
        c->OpenAllClosedTabs();
        EXPECT_EQ(c->GetPageCount(), 1);
        EXPECT_EQ(other->GetPageCount(), 0);
        delete keep;
        delete c;
        delete other;
    }
}

namespace {

// The margin picture list's size by its rule: the picture (none here) and the margins along
// the tab, at least 1, and 1 across.
TSize MarginListByRule(const TExPageControl& pc)
{
    const TTabMargin& m = const_cast<TExPageControl&>(pc).TabMargin();
    const bool vertical = pc.TabPosition() == tpLeft || pc.TabPosition() == tpRight;
    const long long along = (long long)m.RightMargin() + (vertical ? m.TopMargin() : m.LeftMargin());
    const int extent = int(std::clamp(along, 1LL, (long long)INT_MAX));
    return vertical ? TSize{1, extent} : TSize{extent, 1};
}

TSize ListSize(const TExPageControl& pc) { return TSize{pc.Images()->Width(), pc.Images()->Height()}; }

}  // namespace

// Margins set in any order, repeated, negative or huge, and the tabs moved: the list is what
// its rule gives and what a copy read from the control's stream works out; a top tab is as
// wide as its caption and the list.
TEST_F(PageFixture, MarginSequencesMatchACopyReadFromTheStream)
{
    const int plain = pc->TabRectEx(0).Width() - 1;
    const char* env = std::getenv("KORVELO_PAGE_MARGIN_RUNS");
    const int runs = env ? std::max(1, std::atoi(env)) : 6;
    const int values[] = {0, 1, -5, 3, 12, -1, 40, INT_MAX, -2147483647, 7};
    const TTabPosition positions[] = {tpTop, tpBottom, tpLeft, tpRight};
    std::mt19937 rng(175);
    // The same steps on a control without pages, whose stream a fresh control reads.
    auto* bare = Add<TExPageControl>(10, 220, 300, 100);
    bare->Loaded();
    for (int run = 0; run < runs; ++run) {
        for (TExPageControl* c : {pc, bare}) {
            c->TabMargin().SetLeftMargin(0);
            c->TabMargin().SetTopMargin(0);
            c->TabMargin().SetRightMargin(0);
            c->SetExTabPosition(tpTop);
        }
        std::string steps;
        for (int step = 0; step < 25; ++step) {
            const int kind = int(rng() % 5);
            const int v = values[rng() % std::size(values)];
            const TTabPosition p = positions[rng() % 4];
            const int index = kind % 3;
            for (TExPageControl* c : {pc, bare}) {
                if (kind == 4) c->SetExTabPosition(p);
                else c->TabMargin().SetMargin(index, v);
            }
            steps += kind == 4 ? " pos" + std::to_string(p) : " m" + std::to_string(index) + "=" + std::to_string(v);
            const TSize want = MarginListByRule(*pc);
            ASSERT_EQ(ListSize(*pc).cx, want.cx) << steps;
            ASSERT_EQ(ListSize(*pc).cy, want.cy) << steps;
            TMemoryStream m;
            m.WriteComponent(bare);
            m.SetPosition(0);
            auto* copy = new TExPageControl(nullptr);
            m.ReadComponent(copy);
            EXPECT_EQ(copy->TabMargin().LeftMargin(), pc->TabMargin().LeftMargin()) << steps;
            EXPECT_EQ(copy->TabMargin().RightMargin(), pc->TabMargin().RightMargin()) << steps;
            EXPECT_EQ(copy->TabPosition(), pc->TabPosition()) << steps;
            EXPECT_EQ(ListSize(*copy).cx, want.cx) << steps;
            EXPECT_EQ(ListSize(*copy).cy, want.cy) << steps;
            EXPECT_EQ(ListSize(*bare).cx, want.cx) << steps;
            EXPECT_EQ(ListSize(*bare).cy, want.cy) << steps;
            delete copy;
            if (pc->TabPosition() == tpTop && want.cx < 1000) {
                EXPECT_EQ(pc->TabRectEx(0).Width(), plain + want.cx) << steps;
            }
        }
    }
}

// The cases as a user meets them.
TEST_F(PageFixture, MarginListCases)
{
    const int plain = pc->TabRectEx(0).Width() - 1;
    pc->TabMargin().SetRightMargin(1);
    EXPECT_EQ(ListSize(*pc).cx, 1);
    EXPECT_EQ(pc->TabRectEx(0).Width(), plain + 1);
    pc->TabMargin().SetRightMargin(-5);
    pc->TabMargin().SetRightMargin(1);
    EXPECT_EQ(ListSize(*pc).cx, 1);
    EXPECT_EQ(pc->TabRectEx(0).Width(), plain + 1);
    pc->TabMargin().SetLeftMargin(3);
    pc->TabMargin().SetRightMargin(12);
    EXPECT_EQ(ListSize(*pc).cx, 15);
    EXPECT_EQ(pc->TabRectEx(0).Width(), plain + 15);
    pc->SetExTabPosition(tpLeft);
    EXPECT_EQ(ListSize(*pc).cx, 1);
    EXPECT_EQ(ListSize(*pc).cy, 12);
    // Pictures count along the tab, whichever side it is on, and also while the tabs are 3D.
    TImageList images(16, 20);
    pc->SetExImages(&images);
    EXPECT_EQ(ListSize(*pc).cy, 32);
    pc->SetExTabPosition(tpTop);
    EXPECT_EQ(ListSize(*pc).cx, 31);
    pc->SetTabBorder3D(true);
    EXPECT_EQ(pc->Images(), &images);
    pc->SetExImages(nullptr);
    pc->TabMargin().SetLeftMargin(4);
    pc->SetTabBorder3D(false);
    EXPECT_EQ(ListSize(*pc).cx, 16);
    EXPECT_EQ(pc->TabRectEx(0).Width(), plain + 16);
}
