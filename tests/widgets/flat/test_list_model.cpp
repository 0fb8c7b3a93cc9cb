// Both flat lists against a model of their items, their top item and their marks: after any
// change of the items the top item lies within 0 .. count - rows, so that no row that could
// show an item stays blank; a change of order drops the marks also while disabled. The
// generator checks the model and the painted rows after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FlatTestUtil.h"
#include "base/StrUtils.h"
#include "support/Generators.h"
#include "widgets/flat/FlatCheckListBox.h"
#include "widgets/flat/FlatListBox.h"

using namespace flat;
using namespace flattest;

namespace {

// Runs the same test bodies over both flat lists; the Mark and SetMark overloads hide that one
// list calls its mark checked and the other selected. A test drives the real list through its
// items, setters and sent keys, and holds what it expects either as literals or in plain vectors
// changed in the same step. The two random tests build their generator from the seed number and
// put seed and step or block into the failure message, so a failing run can be repeated. Seeds of
// one test share one list, which is why a seed begins by putting it back to enabled, unsorted and
// empty.
bool Mark(TFlatCheckListBox* l, int i) { return l->GetChecked(i); }
bool Mark(TFlatListBox* l, int i) { return l->GetSelected(i); }
void SetMark(TFlatCheckListBox* l, int i) { l->SetChecked(i, true); }
void SetMark(TFlatListBox* l, int i) { l->SetSelected(i, true); }

template <class List>
class ListModelTest : public FlatTest {
protected:
    void SetUp() override
    {
        FlatTest::SetUp();
        list = Make<List>();
        // The literal top indexes in the first test follow from these 7 rows: 40 items give 40 - 7
        // = 33, 35 give 28 and 25 give 18. Another height needs new numbers there.
        list->SetBounds(10, 10, 120, 137);  // 7 rows
    }
    List* list = nullptr;
};

using Lists = ::testing::Types<TFlatCheckListBox, TFlatListBox>;
TYPED_TEST_SUITE(ListModelTest, Lists);

}  // namespace

TYPED_TEST(ListModelTest, ClearingAScrolledListBringsItsTopBack)
{
    // The fixture depends on the type parameter, so its members are reached through this->; a bare
    // list would not be looked up in the base class.
    auto* l = this->list;
    for (int i = 0; i < 40; ++i) l->Items().Add("line " + std::to_string(i));
    // The first 33 presses scroll one row each; the last 7 change nothing, since with top 33 the
    // seventh row already shows item 39.
    for (int i = 0; i < 40; ++i) SendKey(l, VK_DOWN);
    ASSERT_EQ(l->TopIndex(), 33);
    l->Items().Clear();
    for (int i = 0; i < 5; ++i) l->Items().Add("short " + std::to_string(i));
    // A top left at 33 would put the five new items above the first row and paint seven blank
    // rows, so the index and the painted rows are both checked.
    EXPECT_EQ(l->TopIndex(), 0);
    auto b = PaintToBitmap(l);
    for (int r = 0; r < 5; ++r) EXPECT_GT(CountOther(*b, l->RowRect(r), clWhite), 0) << "row " << r << " is blank";
    // Fewer lines at the end keep the top no further than the last full page.
    for (int i = 0; i < 30; ++i) l->Items().Add("more " + std::to_string(i));
    for (int i = 0; i < 40; ++i) SendKey(l, VK_DOWN);
    ASSERT_EQ(l->TopIndex(), 28);
    // Deleting from the end takes the count from 35 to 25 while the list is scrolled to its last
    // page, so the top has to come down with it, to 25 - 7 = 18.
    for (int i = 0; i < 10; ++i) l->Items().Delete(l->Items().Count() - 1);
    EXPECT_EQ(l->TopIndex(), 18);
}

TYPED_TEST(ListModelTest, SortingADisabledListDropsItsMarks)
{
    auto* l = this->list;
    for (const char* s : {"zeta", "beta", "alpha"}) l->Items().Add(s);
    SetMark(l, 0);  // zeta
    ASSERT_TRUE(Mark(l, 0));
    l->SetEnabled(false);
    l->SetSorted(true);
    ASSERT_EQ(l->Items().Get(0), "alpha");
    EXPECT_FALSE(Mark(l, 0)) << "alpha took zeta's mark";
    // Zeta now stands at 2. Checking 0 and 2 shows that the mark neither stayed at its index nor
    // went along with its item.
    EXPECT_FALSE(Mark(l, 2));
    // Changes other than the order keep the marks of a disabled list on their items.
    SetMark(l, 1);
    // The order is alpha, beta, zeta with beta marked. Gamma sorts in at 2, behind beta, so the
    // mark stays at 1; the "a" added next sorts in at 0 and pushes beta, with its mark, to 2.
    l->Items().Add("gamma");
    EXPECT_TRUE(Mark(l, 1));
    l->Items().Add("a");
    EXPECT_FALSE(Mark(l, 1));
    EXPECT_TRUE(Mark(l, 2)) << l->Items().Get(2);
}

TYPED_TEST(ListModelTest, RandomChangesMatchAListModel)
{
    const unsigned runs = testsupport::GeneratorRuns(40);
    long steps = 0;
    for (unsigned seed = 0; seed < runs; ++seed) {
        testsupport::TRandom r(seed);
        auto* l = this->list;
        l->SetEnabled(true);
        l->SetSorted(false);
        l->Items().Add("x");  // a change while enabled: no mark of the last seed stays
        l->Items().Clear();
        while (l->TopIndex() > 0) SendKey(l, VK_UP);
        const int rows = l->RowCount();
        std::vector<std::string> items;
        std::vector<bool> marks(256, false);  // for items 0..255; a disabled list's follow their items
        int top = 0, next = 0;
        bool enabled = true, sorted = false;
        // Items inserted (delta 1) or deleted (delta -1) at index at while disabled.
        auto follow = [&](int at, int delta) {
            // An enabled list loses its marks on a change anyway, so there is nothing to shift;
            // itemsChanged clears them. Indexes from 256 up lie outside the model.
            if (enabled || at >= 256) return;
            if (delta > 0)
                marks.insert(marks.begin() + at, false);
            else
                marks.erase(marks.begin() + at);
            // An insertion leaves 257 entries and a deletion 255. Cutting or filling back to 256
            // means that a mark pushed past 255 is forgotten, and an item that moves down to 255
            // is expected to be unmarked.
            marks.resize(256, false);
        };
        auto last = [&] { return std::max(0, int(items.size()) - rows); };
        auto itemsChanged = [&] {
            // A change of the items can only lower the top. With 5 items in 7 rows last() raises
            // -2 to 0; with a top of 3 and 40 items the top stays 3.
            top = std::min(top, last());
            if (enabled) marks.assign(256, false);
        };
        auto sortModel = [&] {
            std::stable_sort(items.begin(), items.end(),
                             [](const std::string& a, const std::string& b) { return base::CompareText(a, b) < 0; });
        };
        for (int step = 0; step < 60; ++step, ++steps) {
            // Values 8 to 11 are keys, and 3 and 7 join them while the list is empty, so the
            // delete and mark branches can count on n > 0.
            const int op = r.Below(12);
            const int n = int(items.size());
            std::string what;
            if (op <= 2) {  // add lines
                const int k = r.Between(1, 25);
                for (int i = 0; i < k; ++i) {
                    // The running number makes each text of a seed different, so a sorted order is
                    // never ambiguous and the model cannot differ from the list over equal items.
                    const std::string s = std::string(1, char('a' + r.Below(26))) + std::to_string(next++);
                    l->Items().Add(s);
                    if (sorted) {
                        auto at = std::upper_bound(items.begin(), items.end(), s, [](const std::string& a, const std::string& b) {
                            return base::CompareText(a, b) < 0;
                        });
                        // The index is taken before the insertion, which invalidates the iterator.
                        // An unsorted add needs no follow: it goes to the end and shifts no other
                        // item.
                        follow(int(at - items.begin()), 1);
                        items.insert(at, s);
                    } else {
                        items.push_back(s);
                    }
                    itemsChanged();
                }
                what = "add";
            } else if (op == 3 && n > 0) {  // delete some
                const int k = r.Between(1, n);
                for (int i = 0; i < k; ++i) {
                    const int at = r.Below(int(items.size()));
                    l->Items().Delete(at);
                    follow(at, -1);
                    items.erase(items.begin() + at);
                    itemsChanged();
                }
                what = "delete";
            } else if (op == 4) {
                l->Items().Clear();
                // Clearing an empty list changes nothing, so the model leaves its state alone.
                // Otherwise the marks go even while disabled, because their items are gone.
                if (!items.empty()) {
                    items.clear();
                    marks.assign(256, false);
                    itemsChanged();
                }
                what = "clear";
            } else if (op == 5) {
                sorted = !sorted;
                l->SetSorted(sorted);
                if (sorted) {
                    sortModel();
                    itemsChanged();
                }
                // Turning sorting off leaves the items where they are but drops the marks just the
                // same, enabled or not, so this stands outside the if.
                marks.assign(256, false);
                what = "sort";
            } else if (op == 6) {
                enabled = !enabled;
                l->SetEnabled(enabled);
                what = "enable";
            } else if (op == 7 && n > 0) {
                const int i = r.Below(std::min(n, 256));
                SetMark(l, i);
                // Multiple selection is not turned on in this test, so selecting an item in the
                // list box takes the selection from the others, while check marks add up.
                if (std::is_same_v<TypeParam, TFlatListBox>) marks.assign(256, false);
                marks[std::size_t(i)] = true;
                what = "mark";
            } else {  // the view keys
                const platform::Word keys[] = {VK_DOWN, VK_UP, VK_NEXT, VK_PRIOR};
                const platform::Word key = r.Pick(keys);
                SendKey(l, key);
                // Down scrolls while an item lies below the last row: with 7 rows and top 0, 8
                // items give top 1 and 7 items leave it at 0. Page down with top 5 and 18 items
                // would pass the end (18 < 19) and stops at 11. The keys scroll a disabled list
                // too and leave the marks alone.
                if (key == VK_DOWN && n >= top + rows + 1) ++top;
                if (key == VK_UP) top = std::max(0, top - 1);
                if (key == VK_NEXT) top = n < top + 2 * rows ? std::max(0, n - rows) : top + rows;
                if (key == VK_PRIOR) top = std::max(0, top - rows);
                what = "key";
            }
            const std::string at = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " (" + what + ")";
            ASSERT_EQ(l->Items().Count(), int(items.size())) << at;
            for (int i = 0; i < int(items.size()); ++i) ASSERT_EQ(l->Items().Get(i), items[std::size_t(i)]) << at;
            ASSERT_EQ(l->TopIndex(), top) << at;
            for (int i = 0; i < int(items.size()) && i < 256; ++i) ASSERT_EQ(Mark(l, i), bool(marks[std::size_t(i)])) << at << " mark " << i;
            // Painting is done on every sixth step, ten times a seed. Rows past the last item must
            // be wholly white, so remains of deleted items show up too.
            if (step % 6 == 5) {
                auto b = PaintToBitmap(l);
                for (int row = 0; row < rows; ++row) {
                    const bool filled = top + row < int(items.size());
                    const int ink = CountOther(*b, l->RowRect(row), clWhite);
                    if (filled) ASSERT_GT(ink, 0) << at << ": row " << row << " is blank";
                    else ASSERT_EQ(ink, 0) << at << ": row " << row << " shows something";
                }
            }
        }
    }
    // Keeps the test from passing without having done a single step, should the number of runs
    // come out as 0.
    EXPECT_GT(steps, 0);
}

namespace {

void AllowManyMarks(TFlatCheckListBox*) {}
// Without multiple selection the list box could not hold the several marks the batch tests set;
// the check list needs no such switch.
void AllowManyMarks(TFlatListBox* l) { l->SetMultiSelect(true); }

}  // namespace

// The case as a user meets it: a disabled list's marks and current item stay on their items
// through an update block that adds and sorts.
TYPED_TEST(ListModelTest, ABatchThatAddsAndSortsKeepsADisabledListsMarksOnTheirItems)
{
    auto* l = this->list;
    AllowManyMarks(l);
    for (const char* s : {"a", "b", "c", "d", "e"}) l->Items().Add(s);
    l->SetItemIndex(0);
    SetMark(l, 1);
    SetMark(l, 3);
    l->SetItemIndex(0);  // the list box marks its current item too
    // The marks are read from the list instead of written as a literal because the two lists
    // differ here: the check list has b and d, the list box also its current item a.
    std::string marked;
    for (int i = 0; i < l->Items().Count(); ++i)
        if (Mark(l, i)) marked += l->Items()[i];
    l->SetEnabled(false);
    l->Items().BeginUpdate();
    l->Items().Add("f");
    l->Items().CustomSort([](const base::TStringList& s, int a, int b) { return base::CompareText(s[b], s[a]); });
    l->Items().EndUpdate();
    std::string order, after;
    for (int i = 0; i < l->Items().Count(); ++i) {
        order += l->Items()[i];
        // The order is now reversed, so each marked item goes in front of those found before it;
        // that brings the text back to the order in which marked was built.
        if (Mark(l, i)) after = l->Items()[i] + after;
    }
    EXPECT_EQ(order, "fedcba");
    EXPECT_EQ(after, marked);
    EXPECT_TRUE(Mark(l, 2));  // d
    EXPECT_TRUE(Mark(l, 4));  // b
    EXPECT_EQ(l->ItemIndex(), 5);
}

// Random update blocks of every kind of change (and single changes) on enabled and disabled
// lists, sorted or not: after each block the items are the model's, and a disabled list's
// marks and current item are on the items they were on before it (none when that item went);
// an enabled list's marks are gone. KORVELO_GENERATOR_RUNS=n runs n seeds.
TYPED_TEST(ListModelTest, RandomBatchesKeepADisabledListsMarksOnTheirItems)
{
    struct Item {
        std::string text;
        // Identity apart from the text: it stays when the item moves or gets another text, so
        // marks can be traced through a block. Ids start at 0, which leaves -1 free for no item.
        int id;
    };
    const unsigned runs = testsupport::GeneratorRuns(30);
    long blocks = 0;
    auto less = [](const Item& a, const Item& b) { return base::CompareText(a.text, b.text) < 0; };
    for (unsigned seed = 0; seed < runs; ++seed) {
        // The message prints the seed without the 1000, so a generator built by hand to repeat a
        // failure needs it added.
        testsupport::TRandom r(seed + 1000);
        auto* l = this->list;
        AllowManyMarks(l);
        l->SetEnabled(true);
        l->SetSorted(false);
        l->Items().Clear();
        std::vector<Item> items;
        int next = 0;
        bool sorted = false;
        auto fresh = [&] { return std::string(1, char('a' + r.Below(26))) + std::to_string(next++); };
        auto addModel = [&](const std::string& s) {
            const Item it{s, next++};
            if (sorted) items.insert(std::upper_bound(items.begin(), items.end(), it, less), it);
            else items.push_back(it);
        };
        for (int block = 0; block < 25; ++block, ++blocks) {
            const int n0 = int(items.size());
            // Between blocks: the list enabled or not, sorted or not, marks and the current item.
            if (r.Chance(40)) l->SetEnabled(!l->Enabled());
            if (r.Chance(10)) {
                sorted = !sorted;
                l->SetSorted(sorted);
                if (sorted) std::stable_sort(items.begin(), items.end(), less);
            }
            const bool wasEnabled = l->Enabled();
            for (int k = r.Below(4); k > 0 && n0 > 0; --k) SetMark(l, r.Below(n0));
            if (n0 > 0 && r.Chance(70)) l->SetItemIndex(r.Below(n0));
            // Marks are read back after the setters above have run, not modelled, so the checks
            // depend only on what the following block does to them.
            std::vector<int> markedIds;
            for (int i = 0; i < n0; ++i)
                if (Mark(l, i)) markedIds.push_back(items[std::size_t(i)].id);
            // An index left past the items by an earlier change names no item to follow.
            const bool currentKnown = l->ItemIndex() >= -1 && l->ItemIndex() < n0;
            const int currentId = l->ItemIndex() >= 0 && l->ItemIndex() < n0 ? items[std::size_t(l->ItemIndex())].id : -1;
            const bool batch = r.Chance(75);
            if (batch) l->Items().BeginUpdate();
            std::string what;
            bool noticed = batch;  // an update block tells its end even when nothing changed
            for (int op = batch ? r.Between(1, 6) : 1; op > 0; --op) {
                const int n = int(items.size());
                int kind = r.Below(11);
                // These four kinds (insert, move, exchange, put) would break the order of a sorted
                // list, so an add takes their place; an empty list gets an add whatever was drawn.
                if (n == 0 || (sorted && (kind == 1 || kind == 3 || kind == 4 || kind == 7))) kind = 0;  // add
                auto& li = l->Items();
                // What changes nothing tells nothing.
                noticed = noticed || !((kind == 5 && (sorted || n < 2)) || (kind == 6 && n < 2));
                if (kind == 0) {
                    const std::string s = fresh();
                    li.Add(s);
                    // fresh used one number for the text; stepping back lets addModel take the
                    // same one as the id, so text "k7" belongs to id 7.
                    --next;
                    addModel(s);
                    what += " add";
                } else if (kind == 1) {
                    const int at = r.Below(n + 1);
                    const std::string s = fresh();
                    li.Insert(at, s);
                    items.insert(items.begin() + at, Item{s, next++});
                    what += " insert" + std::to_string(at);
                } else if (kind == 2) {
                    const int at = r.Below(n);
                    li.Delete(at);
                    items.erase(items.begin() + at);
                    what += " delete" + std::to_string(at);
                } else if (kind == 3) {
                    const int a = r.Below(n), b = r.Below(n);
                    li.Move(a, b);
                    // A single move onto its own place changes nothing and tells nothing, which is
                    // known only once both indexes are drawn, so the notice assumed above is taken
                    // back.
                    if (a == b && !batch) noticed = false;
                    const Item it = items[std::size_t(a)];
                    items.erase(items.begin() + a);
                    // The target index counts in the list without the item: moving 1 to 3 in p q r
                    // s gives p r s q.
                    items.insert(items.begin() + b, it);
                    what += " move" + std::to_string(a) + ">" + std::to_string(b);
                } else if (kind == 4) {
                    const int a = r.Below(n), b = r.Below(n);
                    li.Exchange(a, b);
                    std::swap(items[std::size_t(a)], items[std::size_t(b)]);
                    what += " exchange";
                } else if (kind == 5) {
                    li.CustomSort([](const base::TStringList& s, int a, int b) { return base::CompareText(s[b], s[a]); });
                    // A sorted list ignores a custom order, so the model keeps its own; the notice
                    // rule above treats that case as no change.
                    if (!sorted) std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) { return less(b, a); });
                    what += " customsort";
                } else if (kind == 6) {
                    li.Sort();
                    std::stable_sort(items.begin(), items.end(), less);
                    what += " sort";
                } else if (kind == 7) {
                    const int at = r.Below(n);
                    const std::string s = fresh();
                    li.Put(at, s);
                    items[std::size_t(at)].text = s;  // the same item, another text
                    what += " put";
                } else if (kind == 8) {
                    base::TStringList other;
                    // The assigned items get new ids even where a text might look familiar, so no
                    // earlier mark or current item is expected to survive.
                    items.clear();
                    for (int k = r.Below(6); k > 0; --k) {
                        const std::string s = fresh();
                        other.Add(s);
                        --next;
                        addModel(s);
                    }
                    li.Assign(other);
                    what += " assign";
                } else if (kind == 9) {
                    std::string text;
                    items.clear();
                    for (int k = r.Below(5); k > 0; --k) {
                        const std::string s = fresh();
                        text += s + "\r\n";
                        --next;
                        addModel(s);
                    }
                    li.SetText(text);
                    what += " settext";
                } else {
                    li.Clear();
                    items.clear();
                    what += " clear";
                }
            }
            if (batch) l->Items().EndUpdate();
            const std::string at = "seed " + std::to_string(seed) + " block " + std::to_string(block) +
                                   (wasEnabled ? " enabled" : " disabled") + (sorted ? " sorted" : "") + ":" + what;
            ASSERT_EQ(l->Items().Count(), int(items.size())) << at;
            for (int i = 0; i < int(items.size()); ++i) ASSERT_EQ(l->Items()[i], items[std::size_t(i)].text) << at;
            const bool changed = noticed;
            for (int i = 0; i < int(items.size()); ++i) {
                const int id = items[std::size_t(i)].id;
                const bool kept = !wasEnabled && std::find(markedIds.begin(), markedIds.end(), id) != markedIds.end();
                // An enabled list that was told of no change may keep its marks, so they are not
                // compared then. A disabled list is compared in each case, with marks expected on
                // the ids noted before the block.
                if (changed || !wasEnabled) {
                    ASSERT_EQ(Mark(l, i), kept) << at << ": mark " << i;
                }
            }
            if (!wasEnabled && currentKnown) {
                // Stays -1 both when the current item was removed and when there was none, since
                // no item has the id -1.
                int want = -1;
                for (int i = 0; i < int(items.size()); ++i)
                    if (items[std::size_t(i)].id == currentId) want = i;
                ASSERT_EQ(l->ItemIndex(), want) << at;
            }
        }
    }
    EXPECT_GT(blocks, 0);
}
