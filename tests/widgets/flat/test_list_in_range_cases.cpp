// Flat lists brought into range by every way a size or a row height reaches them: each row
// is a list of sixty lines 137 high wheeled to its end, one way of making it 327 high or
// giving it other rows, and what it must then show: its rows and top item, and the same
// top item and pixels as a fresh list of that size scrolled as far by the keys.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FlatTestUtil.h"
#include "platform/controls/ExtCtrls.h"
#include "widgets/flat/FlatCheckListBox.h"
#include "widgets/flat/FlatListBox.h"

using namespace platform;
using namespace flattest;

namespace {

struct WayRow {
    const char* name;
    bool checkList;
    int itemsCount;
    // Sets up the list (already holding the items, on a panel 137 high): bounds, alignment.
    std::function<void(flat::TFlatRowList&, TPanel&)> before;
    // The change made once the list is at its end.
    std::function<void(flat::TFlatRowList&, TPanel&)> change;
    int rows, top;  // what the list then has
};

void Standalone(flat::TFlatRowList& l, TPanel&) { l.SetBounds(10, 10, 150, 137); }
void Filling(flat::TFlatRowList& l, TPanel&) { l.SetAlign(alClient); }

const WayRow kWays[] = {
    // The reproduction: 60 lines, 7 rows, top 53; 327 high is 17 rows and top 43.
    {"SetBounds", true, 60, Standalone, [](flat::TFlatRowList& l, TPanel&) { l.SetBounds(10, 10, 150, 327); }, 17, 43},
    {"SizeMessage", true, 60, Standalone,
     [](flat::TFlatRowList& l, TPanel&) {
         l.SetBounds(10, 10, 150, 327);
         l.Perform(WM_SIZE, 0, MakeLParam(150, 327));
     },
     17, 43},
    {"AlignedInAParentMadeTaller", true, 60, Filling, [](flat::TFlatRowList&, TPanel& p) { p.SetBounds(0, 0, 150, 327); }, 17, 43},
    // The parent holds the height: strips take two rows' room (the top stays, in range),
    // lower rows give more.
    {"StripsWhileTheParentHoldsTheHeight", true, 60, Filling,
     [](flat::TFlatRowList& l, TPanel&) { l.SetScrollBars(true); }, 5, 53},
    {"StripsOffWhileTheParentHoldsTheHeight", true, 60,
     [](flat::TFlatRowList& l, TPanel& p) {
         Filling(l, p);
         l.SetScrollBars(true);
     },
     [](flat::TFlatRowList& l, TPanel&) { l.SetScrollBars(false); }, 7, 53},
    {"LowerRowsWhileTheParentHoldsTheHeight", true, 60, Filling,
     [](flat::TFlatRowList& l, TPanel&) { l.SetItemHeight(8); }, 13, 47},
    // The list box: 99 high is 5 rows; five rows more is 10, top 30.
    {"ListBoxTaller", false, 40, [](flat::TFlatRowList& l, TPanel&) { l.SetBounds(10, 10, 150, 99); },
     [](flat::TFlatRowList& l, TPanel&) { l.SetBounds(10, 10, 150, 99 + 19 * 5); }, 10, 30},
};

class ListInRangeCases : public FlatTest, public ::testing::WithParamInterface<WayRow> {
protected:
    flat::TFlatRowList* MakeList(bool checkList, int items, TWinControl* parent)
    {
        flat::TFlatRowList* l = checkList ? static_cast<flat::TFlatRowList*>(new flat::TFlatCheckListBox(form))
                                          : static_cast<flat::TFlatRowList*>(new flat::TFlatListBox(form));
        l->SetParent(parent);
        for (int i = 0; i < items; ++i) l->Items().Add("Frame " + std::to_string(i));
        return l;
    }
    TPanel* MakePanel()
    {
        auto* p = new TPanel(form);
        p->SetParent(form);
        p->SetBevelOuter(bvNone);
        p->SetBounds(0, 0, 150, 137);
        return p;
    }
};

TEST_P(ListInRangeCases, TheListAtItsEndEqualsAFreshListPagedToItsEnd)
{
    const WayRow& r = GetParam();
    TPanel* panel = MakePanel();
    flat::TFlatRowList* l = MakeList(r.checkList, r.itemsCount, panel);
    r.before(*l, *panel);
    for (int k = 0; k < 30; ++k) l->Perform(WM_MOUSEWHEEL, MakeWParam(0, -120), 0);
    ASSERT_EQ(l->TopIndex(), l->LastTopIndex());
    ASSERT_GT(l->TopIndex(), 0);
    const int scrolled = l->TopIndex();
    r.change(*l, *panel);
    EXPECT_EQ(l->RowCount(), r.rows);
    EXPECT_EQ(l->TopIndex(), r.top);
    EXPECT_LE(l->TopIndex(), l->LastTopIndex());
    // A fresh list of that size and rows, scrolled as far.
    TPanel* other = MakePanel();
    other->SetBounds(0, 0, 150, panel->Height());
    flat::TFlatRowList* fresh = MakeList(r.checkList, r.itemsCount, other);
    fresh->SetItemHeight(l->ItemHeight());
    fresh->SetScrollBars(l->ScrollBars());
    fresh->SetBounds(l->Left(), l->Top(), l->Width(), l->Height());
    for (int k = 0; k < scrolled && fresh->TopIndex() < scrolled; ++k) {
        Word key = VK_DOWN;
        fresh->KeyDown(key, 0);
    }
    EXPECT_EQ(fresh->Height(), l->Height());
    EXPECT_EQ(fresh->TopIndex(), l->TopIndex());
    auto a = PaintToBitmap(l);
    auto b = PaintToBitmap(fresh);
    EXPECT_EQ(CountDifferent(*a, *b), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, ListInRangeCases, ::testing::ValuesIn(kWays),
                         [](const ::testing::TestParamInfo<WayRow>& i) { return std::string(i.param.name); });

// Fewer lines than rows: Page Down and the wheel leave the top at 0.
TEST_F(FlatTest, FewerLinesThanRowsStayAtTheTop)
{
    for (const bool checkList : {true, false}) {
        SCOPED_TRACE(checkList);
        flat::TFlatRowList* l = checkList ? static_cast<flat::TFlatRowList*>(Make<flat::TFlatCheckListBox>())
                                          : static_cast<flat::TFlatRowList*>(Make<flat::TFlatListBox>());
        l->SetBounds(10, 10, 150, 99);
        for (const char* s : {"a", "b", "c"}) l->Items().Add(s);
        ASSERT_EQ(l->RowCount(), 5);
        Word key = VK_NEXT;
        l->KeyDown(key, 0);
        EXPECT_EQ(l->TopIndex(), 0);
        l->Perform(WM_MOUSEWHEEL, MakeWParam(0, -120), 0);
        EXPECT_EQ(l->TopIndex(), 0);
    }
}

}  // namespace
