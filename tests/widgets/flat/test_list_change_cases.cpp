// Changes of the items of the flat check list and the flat list box: each row gives the list,
// what was done to it and what it then holds: its items in order, the marks on them, the top
// item, and which painted rows show an item.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "FlatTestUtil.h"
#include "base/Exception.h"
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
    int action;                        // 0: Sorted switched, 1: a line "beta" added,
                                       // 2: Items().Sort(), 3: Items().CustomSort, last first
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
    // The items sorted in place: a disabled list's marks stay with their items.
    {"DisabledItemsSortKeepsTheMarks", false, false, {"zeta", "alpha", "mid"}, {0}, 2, {"alpha", "mid", "zeta"},
     {false, false, true}},
    {"DisabledItemsSortTwoMarks", false, false, {"c", "b", "a", "d"}, {0, 2}, 2, {"a", "b", "c", "d"},
     {true, false, true, false}},
    {"DisabledItemsSortEqualLines", false, false, {"b", "a", "b"}, {2}, 2, {"a", "b", "b"}, {false, false, true}},
    {"DisabledCustomSortKeepsTheMarks", false, false, {"a", "b", "c"}, {0}, 3, {"c", "b", "a"}, {false, false, true}},
    {"EnabledItemsSortWipesTheMarks", true, false, {"zeta", "alpha"}, {0}, 2, {"alpha", "zeta"}, {false, false}},
    {"DisabledItemsSortInOrderKeepsTheMarks", false, false, {"a", "b"}, {1}, 2, {"a", "b"}, {false, true}},
};

// The change of a row.
void Act(base::TStringList& items, int action, bool sortedBefore, const std::function<void(bool)>& setSorted)
{
    switch (action) {
    case 0: setSorted(!sortedBefore); break;
    case 1: items.Add("beta"); break;
    case 2: items.Sort(); break;
    default: items.CustomSort([](const base::TStringList&, int a, int b) { return b - a; }); break;
    }
}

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
    Act(l->Items(), r.action, r.sortedBefore, [l](bool v) { l->SetSorted(v); });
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
    Act(l->Items(), r.action, r.sortedBefore, [l](bool v) { l->SetSorted(v); });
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

// ---- a disabled list's marks follow their items

struct ShiftRow {
    const char* name;
    bool checkList;
    int op;                           // 0: delete item at, 1: insert "x" at, 2: Items().Clear(), 3: move at to 0
    int at;
    std::vector<std::string> after;   // the items then
    std::vector<bool> marks;          // the mark of each item then
    int itemIndex;                    // ItemIndex then
};

// Items a b c d, "b" and "d" marked, ItemIndex on "b"; the list disabled, then the change.
const std::vector<ShiftRow> kShiftRows = {
    // The reproduction: item 0 deleted, "b" stays selected (not "c").
    {"ListBoxDeleteFirst", false, 0, 0, {"b", "c", "d"}, {true, false, true}, 0},
    {"ListBoxDeleteMarked", false, 0, 1, {"a", "c", "d"}, {false, false, true}, -1},
    {"ListBoxDeleteLast", false, 0, 3, {"a", "b", "c"}, {false, true, false}, 1},
    {"ListBoxInsertFirst", false, 1, 0, {"x", "a", "b", "c", "d"}, {false, false, true, false, true}, 2},
    {"ListBoxInsertAfter", false, 1, 2, {"a", "b", "x", "c", "d"}, {false, true, false, false, true}, 1},
    {"ListBoxClear", false, 2, 0, {}, {}, -1},
    {"ListBoxMoveToFront", false, 3, 3, {"d", "a", "b", "c"}, {true, false, true, false}, 2},
    {"CheckListDeleteFirst", true, 0, 0, {"b", "c", "d"}, {true, false, true}, 0},
    {"CheckListDeleteMarked", true, 0, 1, {"a", "c", "d"}, {false, false, true}, -1},
    {"CheckListInsertFirst", true, 1, 0, {"x", "a", "b", "c", "d"}, {false, false, true, false, true}, 2},
    {"CheckListClear", true, 2, 0, {}, {}, -1},
    {"CheckListMoveToFront", true, 3, 3, {"d", "a", "b", "c"}, {true, false, true, false}, 2},
};

class DisabledListShiftCases : public FlatTest, public ::testing::WithParamInterface<ShiftRow> {};

TEST_P(DisabledListShiftCases, MarksStayOnTheirItems)
{
    const ShiftRow& r = GetParam();
    flat::TFlatCheckListBox* check = nullptr;
    flat::TFlatListBox* box = nullptr;
    flat::TFlatRowList* l;
    if (r.checkList)
        l = check = Make<flat::TFlatCheckListBox>();
    else
        l = box = Make<flat::TFlatListBox>();
    l->SetBounds(10, 10, 150, 137);
    for (const char* s : {"a", "b", "c", "d"}) l->Items().Add(s);
    if (check) {
        check->SetChecked(1, true);
        check->SetChecked(3, true);
        check->SetItemIndex(1);
    } else {
        box->SetMultiSelect(true);
        box->SetSelected(0, false);
        box->SetSelected(3, true);
        box->SetSelected(1, true);
    }
    l->SetEnabled(false);
    switch (r.op) {
    case 0: l->Items().Delete(r.at); break;
    case 1: l->Items().Insert(r.at, "x"); break;
    case 2: l->Items().Clear(); break;
    default: l->Items().Move(r.at, 0); break;
    }
    ASSERT_EQ(l->Items().Count(), int(r.after.size()));
    int marked = 0;
    for (int i = 0; i < l->Items().Count(); ++i) {
        EXPECT_EQ(l->Items().Get(i), r.after[std::size_t(i)]) << "item " << i;
        const bool mark = check ? check->GetChecked(i) : box->Selected(i);
        EXPECT_EQ(mark, bool(r.marks[std::size_t(i)])) << "mark of " << r.after[std::size_t(i)];
        marked += mark;
    }
    EXPECT_EQ(check ? check->ItemIndex() : box->ItemIndex(), r.itemIndex);
    EXPECT_EQ(check ? check->GetSelCount() : box->SelCount(), marked);
    // Nothing past the items keeps a mark.
    for (int i = l->Items().Count(); i < 8; ++i) EXPECT_FALSE(check ? check->GetChecked(i) : box->Selected(i)) << i;
}

INSTANTIATE_TEST_SUITE_P(Rows, DisabledListShiftCases, ::testing::ValuesIn(kShiftRows),
                         [](const ::testing::TestParamInfo<ShiftRow>& i) { return std::string(i.param.name); });

// A row that is not there is the list index error.
TEST_F(FlatTest, RowsOutsideTheListAreTheListIndexError)
{
    auto* l = Make<flat::TFlatCheckListBox>();
    l->SetBounds(10, 10, 150, 137);
    ASSERT_EQ(l->RowCount(), 7);
    for (int r : {-1, 7, 100000000}) EXPECT_THROW(l->RowRect(r), base::EListError) << r;
    EXPECT_NO_THROW(l->RowRect(6));
}

// The single-selection list box cleared while disabled has nothing selected.
TEST_F(FlatTest, DisabledListBoxClearedHasNoSelection)
{
    auto* l = Make<flat::TFlatListBox>();
    for (const char* s : {"a", "b", "c"}) l->Items().Add(s);
    l->SetItemIndex(1);
    l->SetEnabled(false);
    l->Items().Clear();
    EXPECT_EQ(l->ItemIndex(), -1);
    EXPECT_EQ(l->SelCount(), 0);
}

// ---- a list whose geometry changes equals a fresh list of that geometry scrolled as far

struct Geometry {
    int height;
    int itemHeight;
    bool scrollBars;
};

class ListGeometry : public FlatTest {
protected:
    template <class L>
    L* MakeList(const Geometry& g, int items);
    template <class L>
    void CheckGeometryChanges(unsigned seed, int runs);
};

template <class L>
L* ListGeometry::MakeList(const Geometry& g, int items)
{
    auto* l = Make<L>();
    l->SetBounds(10, 10, 150, 137);
    l->SetItemHeight(g.itemHeight);
    l->SetScrollBars(g.scrollBars);
    l->SetBounds(10, 10, 150, g.height);
    for (int i = 0; i < items; ++i) l->Items().Add("line " + std::to_string(i));
    return l;
}

// Scrolls down one item at a time, as far as the list goes, to want.
void ScrollTo(flat::TFlatRowList* l, int want)
{
    for (int k = 0; k < want && l->TopIndex() < l->LastTopIndex(); ++k) {
        Word key = VK_DOWN;
        l->KeyDown(key, 0);
    }
}

template <class L>
void ListGeometry::CheckGeometryChanges(unsigned seed, int runs)
{
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto geometry = [&] { return Geometry{pick(20, 700), pick(1, 40), pick(0, 1) == 1}; };
    for (int run = 0; run < runs; ++run) {
        const int items = pick(0, 80);
        const Geometry first = geometry();
        L* l = MakeList<L>(first, items);
        // Scrolled to the end by the wheel or the keys, or part of the way.
        if (pick(0, 1)) {
            for (int k = pick(1, 30); k > 0; --k) l->Perform(WM_MOUSEWHEEL, MakeWParam(0, -120), 0);
        } else {
            ScrollTo(l, pick(0, items));
        }
        std::string trail = std::to_string(items) + " items";
        Geometry now = first;
        // After each change the list equals a fresh list of its new geometry scrolled as far
        // as it was, or as far as that list goes.
        for (int step = pick(1, 4); step > 0; --step) {
            const int scrolled = l->TopIndex();
            trail += ", top " + std::to_string(scrolled);
            switch (pick(0, 2)) {
            case 0: now.height = pick(20, 900); l->SetBounds(10, 10, 150, now.height); trail += " height " + std::to_string(now.height); break;
            case 1: now.itemHeight = pick(1, 40); l->SetItemHeight(now.itemHeight); trail += " item " + std::to_string(now.itemHeight); break;
            default: now.scrollBars = !now.scrollBars; l->SetScrollBars(now.scrollBars); trail += now.scrollBars ? " strips" : " no strips"; break;
            }
            now.height = l->Height();
            L* fresh = MakeList<L>(now, items);
            ScrollTo(fresh, scrolled);
            const std::string what = "run " + std::to_string(run) + ": " + trail;
            ASSERT_EQ(fresh->Height(), l->Height()) << what;
            ASSERT_EQ(l->RowCount(), fresh->RowCount()) << what;
            ASSERT_GE(l->TopIndex(), 0) << what;
            ASSERT_LE(l->TopIndex(), l->LastTopIndex()) << what;
            ASSERT_EQ(l->TopIndex(), fresh->TopIndex()) << what;
            auto a = PaintToBitmap(l);
            auto b = PaintToBitmap(fresh);
            ASSERT_EQ(CountDifferent(*a, *b), 0) << what;
            delete fresh;
        }
        delete l;
    }
}

int GeometryRuns()
{
    const char* n = std::getenv("KORVELO_LIST_GEOMETRY_RUNS");
    return n ? std::atoi(n) : 60;
}

TEST_F(ListGeometry, CheckListResizedEqualsAFreshListScrolledAsFar) { CheckGeometryChanges<flat::TFlatCheckListBox>(1, GeometryRuns()); }
TEST_F(ListGeometry, ListBoxResizedEqualsAFreshListScrolledAsFar) { CheckGeometryChanges<flat::TFlatListBox>(2, GeometryRuns()); }

// The reproduction: sixty lines wheeled to the end, the list made taller.
TEST_F(ListGeometry, ListMadeTallerShowsItsLastRowsFull)
{
    auto* l = Make<flat::TFlatCheckListBox>();
    l->SetBounds(10, 10, 150, 137);
    for (int i = 0; i < 60; ++i) l->Items().Add("Frame " + std::to_string(i));
    for (int k = 0; k < 20; ++k) l->Perform(WM_MOUSEWHEEL, MakeWParam(0, -120), 0);
    ASSERT_EQ(l->TopIndex(), 53);
    l->SetBounds(10, 10, 150, 900);
    EXPECT_EQ(l->TopIndex(), l->LastTopIndex());
    EXPECT_EQ(l->TopIndex() + l->RowCount(), std::max(60, l->RowCount()));
}

}  // namespace
