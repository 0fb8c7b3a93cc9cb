// Sheets of the page control moved to another index: each row gives the sheets, the active
// one, a sheet whose tab is hidden, which sheet moves where, and the page order, the active
// page, the selected tab and what a click on each tab then makes active.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameFixture.h"
#include "base/StringList.h"
#include "platform/TestRig.h"
#include "widgets/frame/ExPageControl.h"

using namespace platform;
using namespace frame;

namespace {

struct MoveRow {
    const char* name;
    int sheets;         // sheets "S0", "S1", ... in this order
    int active;         // the active sheet
    int hiddenTab;      // a sheet without a tab, -1 for none
    int moved, to;      // sheet moved, new page index
    const char* order;  // the sheets' numbers in page order after the move
    int activeIndex;    // GetActivePageIndex then
    int tabIndex;       // the selected tab then
};

const std::vector<MoveRow> kRows = {
    // The reproduction: A and B, A active, A moved to index 1.
    {"TwoActiveMovedRight", 2, 0, -1, 0, 1, "10", 1, 1},
    {"TwoActiveMovedLeft", 2, 1, -1, 1, 0, "10", 0, 0},
    {"TwoOtherMoved", 2, 0, -1, 1, 0, "10", 1, 1},
    {"ThreeActiveFirstToFirst", 3, 0, -1, 0, 0, "012", 0, 0},
    {"ThreeActiveFirstToMiddle", 3, 0, -1, 0, 1, "102", 1, 1},
    {"ThreeActiveFirstToLast", 3, 0, -1, 0, 2, "120", 2, 2},
    {"ThreeActiveMiddleToFirst", 3, 1, -1, 1, 0, "102", 0, 0},
    {"ThreeActiveMiddleToLast", 3, 1, -1, 1, 2, "021", 2, 2},
    {"ThreeActiveLastToFirst", 3, 2, -1, 2, 0, "201", 0, 0},
    {"ThreeActiveLastToMiddle", 3, 2, -1, 2, 1, "021", 1, 1},
    {"ThreeOtherMovedBeforeActive", 3, 0, -1, 2, 0, "201", 1, 1},
    {"ThreeOtherMovedAfterActive", 3, 1, -1, 0, 2, "120", 0, 0},
    // A sheet without a tab counts among the pages, not among the tabs.
    {"HiddenTabActiveToLast", 3, 0, 1, 0, 2, "120", 2, 1},
    {"HiddenTabActiveToMiddle", 3, 2, 0, 2, 1, "021", 1, 0},
};

struct MovedTabCases : FrameFixture, ::testing::WithParamInterface<MoveRow> {
    TExPageControl* pc = nullptr;
    std::vector<TExTabSheet*> sheets;
    TPoint Middle(int page) const
    {
        const TRect r = pc->TabRectEx(page);
        return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
};

TEST_P(MovedTabCases, TheSelectedTabIsTheActiveSheets)
{
    const MoveRow& r = GetParam();
    pc = Add<TExPageControl>(10, 10, 360, 200);
    for (int i = 0; i < r.sheets; ++i) {
        auto* s = new TExTabSheet(form);
        s->SetName("S" + std::to_string(i));
        s->SetCaption("Sheet " + std::to_string(i));
        s->SetExPageControl(pc);
        sheets.push_back(s);
    }
    pc->Loaded();
    if (r.hiddenTab >= 0) sheets[std::size_t(r.hiddenTab)]->SetTabVisible(false);
    pc->SetActivePage(sheets[std::size_t(r.active)]);
    ASSERT_EQ(pc->ActivePage(), sheets[std::size_t(r.active)]);

    sheets[std::size_t(r.moved)]->SetPageIndex(r.to);

    std::string order;
    for (int i = 0; i < pc->GetPageCount(); ++i)
        for (int k = 0; k < r.sheets; ++k)
            if (pc->GetPage(i) == sheets[std::size_t(k)]) order += char('0' + k);
    EXPECT_EQ(order, r.order);
    EXPECT_EQ(pc->ActivePage(), sheets[std::size_t(r.active)]);
    EXPECT_EQ(pc->GetActivePageIndex(), r.activeIndex);
    EXPECT_EQ(pc->TabIndex(), r.tabIndex);
    EXPECT_EQ(sheets[std::size_t(r.active)]->GetTabIndex(), r.tabIndex);
    // One tab for each sheet that shows one.
    int tabs = 0;
    for (int i = 0; i < pc->GetPageCount(); ++i) tabs += pc->GetPage(i)->TabVisible();
    EXPECT_EQ(pc->Tabs().Count(), tabs);
    // A click on each tab makes its sheet active and selects that tab.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < pc->GetPageCount(); ++i) {
            TExTabSheet* s = pc->GetPage(i);
            if (!s->TabVisible()) continue;
            const TPoint p = Middle(i);
            SendMouse(pc, WM_LBUTTONDOWN, p.X, p.Y);
            SendMouse(pc, WM_LBUTTONUP, p.X, p.Y);
            EXPECT_EQ(pc->ActivePage(), s) << "after a click on the tab of page " << i;
            EXPECT_EQ(pc->TabIndex(), s->GetTabIndex()) << "after a click on the tab of page " << i;
        }
}

INSTANTIATE_TEST_SUITE_P(Rows, MovedTabCases, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<MoveRow>& i) { return std::string(i.param.name); });

}  // namespace
