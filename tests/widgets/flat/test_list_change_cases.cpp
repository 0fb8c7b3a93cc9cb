// Changes of the items of the flat check list and the flat list box: each row gives the list,
// what was done to it and what it then holds: its items in order, the marks on them, the top
// item, and which painted rows show an item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlatTestUtil.h"
#include "widgets/flat/FlatCheckListBox.h"
#include "widgets/flat/FlatListBox.h"

namespace {

using namespace flattest;

// ---- check marks and the order of the items

struct SortRow {
    const char* name;
    bool enabled;
    bool sortedBefore;                 // Sorted set before the lines are added
    std::vector<std::string> lines;    // added in this order
    std::vector<int> checked;          // marks set after adding
    int action;                        // 0: Sorted switched, 1: a line "beta" added
    std::vector<std::string> after;    // the items then
    std::vector<bool> marks;           // the mark of each item then
};

const std::vector<SortRow> kSortRows = {
    // The reproduction: "zeta" checked, the list sorted while disabled.
    {"DisabledSortedClearsTheMarks", false, false, {"zeta", "alpha"}, {0}, 0, {"alpha", "zeta"}, {false, false}},
    {"EnabledSortedClearsTheMarks", true, false, {"zeta", "alpha"}, {0}, 0, {"alpha", "zeta"}, {false, false}},
    {"DisabledSortedBothChecked", false, false, {"zeta", "alpha"}, {0, 1}, 0, {"alpha", "zeta"}, {false, false}},
    {"DisabledUnsortedClearsTheMarks", false, true, {"zeta", "alpha"}, {1}, 0, {"alpha", "zeta"}, {false, false}},
    {"EnabledUnsortedClearsTheMarks", true, true, {"zeta", "alpha"}, {1}, 0, {"alpha", "zeta"}, {false, false}},
    {"DisabledSortedThreeLines", false, false, {"b", "c", "a"}, {2}, 0, {"a", "b", "c"}, {false, false, false}},
    // A line added keeps the marks only while the list is disabled.
    {"DisabledAddKeepsTheMarks", false, false, {"zeta", "alpha"}, {0}, 1, {"zeta", "alpha", "beta"}, {true, false, false}},
    {"EnabledAddWipesTheMarks", true, false, {"zeta", "alpha"}, {0}, 1, {"zeta", "alpha", "beta"}, {false, false, false}},
};

class CheckListOrderCases : public FlatTest, public ::testing::WithParamInterface<SortRow> {};

TEST_P(CheckListOrderCases, MarksAfterTheChange)
{
    const SortRow& r = GetParam();
    auto* l = Make<flat::TFlatCheckListBox>();
    l->SetBounds(10, 10, 150, 137);
    if (r.sortedBefore) l->SetSorted(true);
    for (const std::string& s : r.lines) l->Items().Add(s);
    for (int i : r.checked) l->SetChecked(i, true);
    l->SetEnabled(r.enabled);
    if (r.action == 0)
        l->SetSorted(!r.sortedBefore);
    else
        l->Items().Add("beta");
    ASSERT_EQ(l->Items().Count(), int(r.after.size()));
    for (int i = 0; i < l->Items().Count(); ++i) {
        EXPECT_EQ(l->Items().Get(i), r.after[std::size_t(i)]) << "item " << i;
        EXPECT_EQ(l->GetChecked(i), bool(r.marks[std::size_t(i)])) << "mark of " << r.after[std::size_t(i)];
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CheckListOrderCases, ::testing::ValuesIn(kSortRows),
                         [](const ::testing::TestParamInfo<SortRow>& i) { return std::string(i.param.name); });

// The flat list box's selection under the same changes, with MultiSelect.
class ListBoxOrderCases : public FlatTest, public ::testing::WithParamInterface<SortRow> {};

TEST_P(ListBoxOrderCases, SelectionAfterTheChange)
{
    const SortRow& r = GetParam();
    auto* l = Make<flat::TFlatListBox>();
    l->SetBounds(10, 10, 150, 137);
    l->SetMultiSelect(true);
    if (r.sortedBefore) l->SetSorted(true);
    for (const std::string& s : r.lines) l->Items().Add(s);
    for (int i = 0; i < l->Items().Count(); ++i) l->SetSelected(i, false);
    for (int i : r.checked) l->SetSelected(i, true);
    l->SetEnabled(r.enabled);
    if (r.action == 0)
        l->SetSorted(!r.sortedBefore);
    else
        l->Items().Add("beta");
    ASSERT_EQ(l->Items().Count(), int(r.after.size()));
    for (int i = 0; i < l->Items().Count(); ++i) {
        EXPECT_EQ(l->Items().Get(i), r.after[std::size_t(i)]) << "item " << i;
        EXPECT_EQ(l->Selected(i), bool(r.marks[std::size_t(i)])) << "selection of " << r.after[std::size_t(i)];
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ListBoxOrderCases, ::testing::ValuesIn(kSortRows),
                         [](const ::testing::TestParamInfo<SortRow>& i) { return std::string(i.param.name); });

// ---- the top item after the items change

struct TopRow {
    const char* name;
    bool checkList;     // the flat check list, else the flat list box
    bool enabled;
    int before;         // lines first
    int pageDowns;      // Page Down pressed so many times
    int topBefore;      // the top item then
    int change;         // 0: cleared and refilled, 1: lines deleted from the end
    int after;          // lines after the change
    int topLow, topHigh;  // the top item then lies in this range
};

// 7 rows fit in 137 pixels. Page Down from 0 over 40 lines: 7, 14, 21, 28, then 40 - 7 = 33.
const std::vector<TopRow> kTopRows = {
    // The reproduction: scrolled to 33, cleared, five lines: the top goes back to 0.
    {"CheckListClearedFive", true, true, 40, 5, 33, 0, 5, 0, 0},
    {"CheckListClearedFiveDisabled", true, false, 40, 5, 33, 0, 5, 0, 0},
    {"CheckListClearedTen", true, true, 40, 5, 33, 0, 10, 0, 0},
    {"CheckListClearedEmpty", true, true, 40, 5, 33, 0, 0, 0, 0},
    {"CheckListClearedForty", true, true, 40, 5, 33, 0, 40, 0, 0},
    {"CheckListDeletedToTen", true, true, 40, 5, 33, 1, 10, 0, 3},
    {"CheckListDeletedToThree", true, true, 40, 5, 33, 1, 3, 0, 0},
    {"CheckListScrolledOnceClearedFive", true, true, 20, 1, 7, 0, 5, 0, 0},
    {"ListBoxClearedFive", false, true, 40, 5, 33, 0, 5, 0, 0},
    {"ListBoxClearedFiveDisabled", false, false, 40, 5, 33, 0, 5, 0, 0},
    {"ListBoxClearedTen", false, true, 40, 5, 33, 0, 10, 0, 0},
    {"ListBoxDeletedToTen", false, true, 40, 5, 33, 1, 10, 0, 3},
    {"ListBoxDeletedToThree", false, true, 40, 5, 33, 1, 3, 0, 0},
};

class ListTopCases : public FlatTest, public ::testing::WithParamInterface<TopRow> {};

TEST_P(ListTopCases, EveryRowThatCanShowAnItemDoes)
{
    const TopRow& r = GetParam();
    flat::TFlatRowList* l = r.checkList ? static_cast<flat::TFlatRowList*>(Make<flat::TFlatCheckListBox>())
                                        : static_cast<flat::TFlatRowList*>(Make<flat::TFlatListBox>());
    l->SetBounds(10, 10, 150, 137);
    ASSERT_EQ(l->RowCount(), 7);
    for (int i = 0; i < r.before; ++i) l->Items().Add("line " + std::to_string(i));
    for (int k = 0; k < r.pageDowns; ++k) {
        Word key = VK_NEXT;
        l->KeyDown(key, 0);
    }
    ASSERT_EQ(l->TopIndex(), r.topBefore);
    l->SetEnabled(r.enabled);
    if (r.change == 0) {
        if (r.checkList)
            static_cast<flat::TFlatCheckListBox*>(l)->Clear();
        else
            l->Items().Clear();
        for (int i = 0; i < r.after; ++i) l->Items().Add("new " + std::to_string(i));
    } else {
        while (l->Items().Count() > r.after) l->Items().Delete(l->Items().Count() - 1);
    }
    const int top = l->TopIndex();
    EXPECT_GE(top, r.topLow);
    EXPECT_LE(top, r.topHigh);
    const int shown = std::min(l->RowCount(), r.after - top);
    auto bmp = PaintToBitmap(l);
    Snapshot(*bmp, std::string("list-top-") + r.name);
    for (int row = 0; row < l->RowCount(); ++row) {
        const TRect rr = l->RowRect(row);
        const int ink = CountOther(*bmp, rr, l->ColorItemsRect());
        if (row < shown)
            EXPECT_GT(ink, 0) << "row " << row << " shows no item";
        else
            EXPECT_EQ(ink, 0) << "row " << row << " shows something below the last item";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ListTopCases, ::testing::ValuesIn(kTopRows),
                         [](const ::testing::TestParamInfo<TopRow>& i) { return std::string(i.param.name); });

}  // namespace
