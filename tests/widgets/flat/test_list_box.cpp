// The flat list box: geometry, single and multiple selection, keys, strips and pixels.
#include <gtest/gtest.h>

#include "FlatTestUtil.h"
#include "widgets/flat/FlatListBox.h"

using namespace flat;
using namespace flattest;

namespace {

// Drives a flat list box through its calls and simulated mouse and key messages, then checks its
// rows, selection, scrolling and painted colours. SetUp gives each test an empty list, and the
// tests add the items they need. Clicks are aimed through RowRect, so the selection tests rely on
// the geometry that the first test pins down. The handler set in SetUp counts index changes.
class ListBoxTest : public FlatTest {
protected:
    void SetUp() override
    {
        FlatTest::SetUp();
        list = Make<TFlatListBox>();
        list->OnChangeIndex = [this](TObject*) { ++changes; };
    }
    void Fill(int n)
    {
        for (int i = 0; i < n; ++i) list->Items().Add("Item " + std::to_string(i));
    }
    TFlatListBox* list = nullptr;
    int changes = 0;
};

}  // namespace

TEST_F(ListBoxTest, Geometry)
{
    EXPECT_EQ(list->Width(), 137);
    EXPECT_EQ(list->Height(), 99);
    EXPECT_EQ(list->RowCount(), 5);
    // Rows are 17 high and start 19 apart: row 0 spans 3 to 20 and row 4 spans 79 to 96, leaving 3
    // pixels below it in a height of 99.
    for (int r = 0; r < 5; ++r) EXPECT_EQ(list->RowRect(r), Rect(3, 3 + 19 * r, 134, 20 + 19 * r));
    list->SetScrollBars(true);
    // The strips add 10 pixels at each end, so the height grows by 20 and row 0 moves from 3 to
    // 13.
    EXPECT_EQ(list->Height(), 119);
    EXPECT_EQ(list->RowRect(0).Top, 13);
    Fill(3);
    // Three items fit in five rows, so Page Down has nothing to scroll.
    SendKey(list, VK_NEXT);
    EXPECT_EQ(list->TopIndex(), 0);
}

TEST_F(ListBoxTest, SingleSelectionByMouse)
{
    Fill(3);
    ClickAt(list, 50, list->RowRect(1).Top + 4);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_TRUE(list->Selected(1));
    EXPECT_EQ(list->SelCount(), 1);
    ClickAt(list, 50, list->RowRect(2).Top + 4);
    EXPECT_FALSE(list->Selected(1));
    EXPECT_TRUE(list->Selected(2));
    // An empty row below the last item.
    ClickAt(list, 50, list->RowRect(4).Top + 4);
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(list->SelCount(), 0);
    // One notification per click, for the indexes 1, 2 and -1; clearing the selection counts as a
    // change too.
    EXPECT_EQ(changes, 3);
}

TEST_F(ListBoxTest, MultipleSelection)
{
    Fill(4);
    list->SetMultiSelect(true);
    EXPECT_EQ(list->ItemIndex(), 0);
    ClickAt(list, 50, list->RowRect(1).Top + 4);
    ClickAt(list, 50, list->RowRect(3).Top + 4);
    // Item 0 was the ItemIndex but is not counted as selected; only the clicked rows are.
    EXPECT_EQ(list->SelCount(), 2);
    // A second click on a selected row toggles it off, leaving only item 3.
    ClickAt(list, 50, list->RowRect(1).Top + 4);
    EXPECT_FALSE(list->Selected(1));
    EXPECT_EQ(list->SelCount(), 1);
    list->SetSelected(2, true);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(list->SelCount(), 2);
    EXPECT_EQ(list->GetSelCount(), 2);
    EXPECT_TRUE(list->GetSelected(2));
    EXPECT_FALSE(list->GetSelected(1));
    EXPECT_FALSE(list->GetSelected(-1));
    list->Items().Add("more");  // a change of the lines clears the selection
    EXPECT_EQ(list->SelCount(), 0);
}

TEST_F(ListBoxTest, EveryItemCanBeSelected)
{
    Fill(301);
    list->SetItemIndex(300);
    EXPECT_EQ(list->ItemIndex(), 300);
    EXPECT_TRUE(list->Selected(300));
    list->SetMultiSelect(true);
    list->SetSelected(255, true);
    list->SetSelected(299, true);
    EXPECT_TRUE(list->Selected(255));
    EXPECT_TRUE(list->Selected(299));
    // Valid indexes run 0 to 300, so 301 is the first one past the end and reads as unselected.
    EXPECT_FALSE(list->Selected(301));  // past the items
    base::TStringList lines;
    for (int i = 0; i < 1000; ++i) lines.Add(" x ");
    list->SetItems(lines);  // any length is taken
    EXPECT_EQ(list->Items().Count(), 1000);
    // The blanks around " x " are trimmed when the lines are taken.
    EXPECT_EQ(list->Items().Get(0), "x");
}

TEST_F(ListBoxTest, StripsRepeatAndTwoListsScrollApart)
{
    list->SetScrollBars(true);
    Fill(9);  // 5 rows: the top item runs 0..4
    auto* other = Make<TFlatListBox>();
    other->SetLeft(200);
    other->SetScrollBars(true);
    for (int i = 0; i < 9; ++i) other->Items().Add("x");
    // This is y 115 of 119, below the last row's end at 106 and so in the lower strip; both lists
    // have the same height.
    const int bottom = list->ClientHeight() - 4;
    SendMouse(list, WM_LBUTTONDOWN, 60, bottom);
    EXPECT_EQ(list->TopIndex(), 1);
    // No more messages are sent: holding the button repeats the scroll until the last top item, 9
    // - 5 = 4.
    EXPECT_TRUE(ProcessUntil([&] { return list->TopIndex() == 4; }, 20000));
    SendMouse(list, WM_LBUTTONUP, 60, bottom);
    EXPECT_EQ(other->TopIndex(), 0);
    delete list;
    list = nullptr;
    // The second list must still repeat after the first one is destroyed.
    SendMouse(other, WM_LBUTTONDOWN, 60, bottom);
    EXPECT_TRUE(ProcessUntil([&] { return other->TopIndex() == 4; }, 20000));
    SendMouse(other, WM_LBUTTONUP, 60, bottom);
}

TEST_F(ListBoxTest, Pixels)
{
    list->SetScrollBars(true);
    Fill(8);
    list->SetItemIndex(1);
    auto b = PaintToBitmap(list);
    Snapshot(*b, "listbox");
    const TRect row = list->RowRect(1);
    EXPECT_EQ(At(*b, row.Right - 3, row.Top + 2), COLORREF(0x9CDEF7));
    EXPECT_EQ(At(*b, row.Left, row.Top + 2), COLORREF(0x8396A0));
    EXPECT_EQ(At(*b, row.Right - 3, list->RowRect(2).Top + 2), COLORREF(clWhite));
    // Pixels other than the selection fill show that the text was drawn; the rectangle is inset to
    // miss the row's frame.
    EXPECT_GT(CountOther(*b, Rect(6, row.Top + 1, 60, row.Bottom - 1), 0x9CDEF7), 5);
    EXPECT_GT(Count(*b, Rect(0, list->Height() - 11, list->Width(), list->Height()), clBlack), 0);
}
