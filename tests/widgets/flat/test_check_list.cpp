// The flat check list: layout, check marks for every item, keys, wheel, arrow strips and pixels.
#include <gtest/gtest.h>

#include "FlatTestUtil.h"
#include "platform/system/Thread.h"
#include "platform/graphics/GDI.h"
#include "widgets/flat/FlatCheckListBox.h"

using namespace flat;
using namespace flattest;

namespace {

// Fixture for the flat check list: an empty list, 120 by 137 at (10, 10), without arrow strips.
// With the row height it starts with, that shows exactly 7 rows, and many expected numbers below
// rest on this. Tests add their lines with Fill.
class CheckListTest : public FlatTest {
protected:
    void SetUp() override
    {
        FlatTest::SetUp();
        list = Make<TFlatCheckListBox>();
        list->SetBounds(10, 10, 120, 137);
    }
    // Appends, with the numbering starting at 0 again, so Fill(3) and then Fill(17) give 20 items.
    // Adding lines to an enabled list wipes its check marks, so fill first and check afterwards.
    void Fill(int n)
    {
        for (int i = 0; i < n; ++i) list->Items().Add("Frame " + std::to_string(i));
    }
    TFlatCheckListBox* list = nullptr;
};

}  // namespace

TEST_F(CheckListTest, RowsAndHeightSnapping)
{
    // Rows are 17 high with a gap of 2, a pitch of 19, and 4 pixels go to the edges: 7 * 19 + 4 =
    // 137, so the height needs no snapping.
    EXPECT_EQ(list->RowCount(), 7);
    EXPECT_EQ(list->Height(), 137);
    EXPECT_EQ(list->RowRect(0), Rect(3, 3, 117, 20));
    EXPECT_EQ(list->RowRect(1).Top, 22);
    list->SetScrollBars(true);
    // Switching the strips on keeps the 7 rows and grows the list instead: 7 * 19 + 24 = 157.
    EXPECT_EQ(list->Height(), 157);
    EXPECT_EQ(list->RowRect(0).Top, 13);
    // 137 high with strips: 5 rows, snapped to 119.
    list->SetBounds(10, 10, 120, 137);
    EXPECT_EQ(list->RowCount(), 5);
    EXPECT_EQ(list->Height(), 119);
    // A height of 0 is raised to 1. The pitch becomes 3 and the 5 rows stay, so the list shrinks
    // around them to 39.
    list->SetItemHeight(0);
    EXPECT_EQ(list->ItemHeight(), 1);
    EXPECT_EQ(list->Height(), 3 * 5 + 24);
}

TEST_F(CheckListTest, EveryItemCanBeChecked)
{
    Fill(300);
    // 255 and 256 lie on either side of the largest index a byte can hold, and 299 is the last
    // item; marks must work for all of them.
    for (int i : {0, 255, 256, 299}) list->SetChecked(i, true);
    for (int i : {0, 255, 256, 299}) EXPECT_TRUE(list->GetChecked(i)) << i;
    EXPECT_FALSE(list->GetChecked(1));
    // Indexes outside the list read as unchecked, and setting one is ignored, so the count below
    // stays at 4.
    EXPECT_FALSE(list->GetChecked(-1));
    EXPECT_FALSE(list->GetChecked(300));
    list->SetChecked(300, true);  // no such item
    EXPECT_FALSE(list->GetChecked(300));
    EXPECT_EQ(list->GetSelCount(), 4);
    list->SetChecked(256, false);
    EXPECT_EQ(list->GetSelCount(), 3);
    // Space on item 299 toggles it.
    list->SetItemIndex(299);
    SendKey(list, VK_SPACE);
    EXPECT_FALSE(list->GetChecked(299));
}

TEST_F(CheckListTest, ChangingTheLinesWipesTheMarks)
{
    Fill(3);
    list->SetChecked(1, true);
    list->Items().Add("more");
    EXPECT_FALSE(list->GetChecked(1));
    list->SetChecked(2, true);
    // A disabled list keeps its marks when a line is added, unlike the enabled one above. Clear
    // still drops them, though the list is disabled at that point too.
    list->SetEnabled(false);
    list->Items().Add("while disabled");
    EXPECT_TRUE(list->GetChecked(2));
    list->Clear();
    EXPECT_FALSE(list->GetChecked(2));
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(list->Items().Count(), 0);
}

TEST_F(CheckListTest, SetItemsTrimsTheGivenLines)
{
    base::TStringList lines;
    for (int i = 0; i < 300; ++i) lines.Add("  line\t");
    list->SetItems(lines);
    EXPECT_EQ(list->Items().Count(), 300);
    EXPECT_EQ(list->Items().Get(299), "line");
    // The trimming is done in the caller's own list, which is changed by the call.
    EXPECT_EQ(lines.Get(0), "line");
}

TEST_F(CheckListTest, MouseChecksAndSelects)
{
    Fill(3);
    int checks = 0, clicks = 0;
    list->OnClickCheck = [&](TObject*) { ++checks; };
    list->OnClick = [&](TObject*) { ++clicks; };
    const TRect box = list->CheckRect(1);
    ClickAt(list, box.Left + 5, box.Top + 5);
    EXPECT_TRUE(list->GetChecked(1));
    EXPECT_EQ(checks, 1);
    // A click on the square toggles the mark without selecting the row; a click on the text
    // selects without toggling. OnClick counts both.
    EXPECT_EQ(list->ItemIndex(), -1);
    ClickAt(list, 60, list->RowRect(2).Top + 5);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(list->GetItemIndex(), 2);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(clicks, 2);
    // An empty row reacts to nothing.
    ClickAt(list, 60, list->RowRect(5).Top + 5);
    ClickAt(list, list->CheckRect(5).Left + 5, list->RowRect(5).Top + 5);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(list->GetSelCount(), 1);
    EXPECT_TRUE(list->Focused());
    // Losing the focus drops the selection.
    auto* other = Make<TFlatCheckListBox>();
    other->SetFocus();
    EXPECT_EQ(list->ItemIndex(), -1);
}

TEST_F(CheckListTest, KeysAndWheelMoveTheView)
{
    Fill(3);
    // With 3 items in 7 rows there is nothing to scroll to, so the top stays at 0.
    SendKey(list, VK_NEXT);
    EXPECT_EQ(list->TopIndex(), 0);
    Fill(17);  // 20 items, 7 rows
    struct Step {
        Word key;
        // The top item expected after the key. It runs from 0 to 20 - 7 = 13 and a page is 7 rows:
        // page down goes 1, 8, then 13 instead of 15; page up goes 12, 5, then 0 instead of -2.
        int top;
    } steps[] = {{VK_DOWN, 1}, {VK_NEXT, 8}, {VK_NEXT, 13}, {VK_DOWN, 13}, {VK_UP, 12}, {VK_PRIOR, 5},
                 {VK_PRIOR, 0}, {VK_UP, 0}};
    for (const Step& s : steps) {
        SendKey(list, s.key);
        EXPECT_EQ(list->TopIndex(), s.top) << s.key;
    }
    const int lines = WheelScrollLines();
    list->Perform(WM_MOUSEWHEEL, MakeWParam(0, -120), 0);
    // One notch moves by the system's line setting, or by a page of 7 when that is not positive;
    // with 3 lines the top becomes 3.
    EXPECT_EQ(list->TopIndex(), std::min(lines > 0 ? lines : 7, 13));
    list->Perform(WM_MOUSEWHEEL, MakeWParam(0, -60), 0);  // not a whole notch
    EXPECT_EQ(list->TopIndex(), std::min(lines > 0 ? lines : 7, 13));
    for (int i = 0; i < 10; ++i) list->Perform(WM_MOUSEWHEEL, MakeWParam(0, -120), 0);
    EXPECT_EQ(list->TopIndex(), 13);
    // The registered wheel message scrolls like WM_MOUSEWHEEL. A positive delta goes up, so with 3
    // lines the top becomes 10.
    list->Perform(RegisterWindowMessage("MSWHEEL_ROLLMSG"), MakeWParam(0, 120), 0);
    EXPECT_EQ(list->TopIndex(), std::max(0, 13 - (lines > 0 ? lines : 7)));
}

TEST_F(CheckListTest, ArrowStripsScrollAndRepeat)
{
    TestClock clock;
    list->SetScrollBars(true);
    Fill(12);  // 7 rows: the top item runs 0..5
    // Read after SetScrollBars, which grows the list from 137 to 157. Taken earlier, the point
    // would fall on the last row instead of the lower strip.
    const int bottom = list->ClientHeight() - 5;
    SendMouse(list, WM_LBUTTONDOWN, 50, bottom);
    EXPECT_EQ(list->TopIndex(), 1);
    // Held down, the strip repeats until the end and then stops.
    EXPECT_TRUE(ProcessUntil([&] { return list->TopIndex() == 5; }, 20000));
    // The press is ended before the upper strip is tried, so that the single step from 5 to 4
    // comes from that strip alone.
    SendMouse(list, WM_LBUTTONUP, 50, bottom);
    SendMouse(list, WM_LBUTTONDOWN, 50, 5);
    SendMouse(list, WM_LBUTTONUP, 50, 5);
    EXPECT_EQ(list->TopIndex(), 4);
    // Released, nothing moves any more: by the time a timer longer than the strip's first
    // repeat delay has fired, a repeat still running would have moved the list.
    ASSERT_TRUE(AfterTimerOf(700));
    EXPECT_EQ(list->TopIndex(), 4);
}

TEST_F(CheckListTest, PaintsRowsMarksAndStrips)
{
    list->SetScrollBars(true);
    Fill(10);
    list->SetChecked(0, true);
    list->SetChecked(1, true);
    list->SetItemIndex(1);
    auto b = PaintToBitmap(list);
    Snapshot(*b, "checklist");
    const TRect box0 = list->CheckRect(0), box2 = list->CheckRect(2);
    // The frame, the strips and the rows.
    EXPECT_EQ(At(*b, 0, 60), COLORREF(0x8396A0));
    EXPECT_EQ(At(*b, 40, 5), COLORREF(0xE1EAEB));
    // Nothing above the first row: the up arrow is grey; the down arrow is black.
    EXPECT_GT(Count(*b, Rect(list->Width() / 2 - 2, 4, list->Width() / 2 + 3, 7), clGray), 0);
    EXPECT_EQ(Count(*b, Rect(0, 0, list->Width(), 11), clBlack), 0);
    // 10 items in 7 rows leave three below, so the down arrow is live and black.
    EXPECT_GT(Count(*b, Rect(0, list->Height() - 11, list->Width(), list->Height()), clBlack), 0);
    // Row 1 is the selected one and has the selection colour; row 2 keeps the white background.
    EXPECT_EQ(At(*b, 100, list->RowRect(1).Top + 2), COLORREF(0x9CDEF7));
    EXPECT_EQ(At(*b, 100, list->RowRect(2).Top + 2), COLORREF(clWhite));
    // Marks: black in the checked squares, none in the others.
    EXPECT_GT(Count(*b, box0, clBlack), 10);
    EXPECT_EQ(Count(*b, box2, clBlack), 0);
    EXPECT_EQ(At(*b, box2.Left, box2.Top + 5), COLORREF(0x8396A0));
    // Text: dark pixels right of the square.
    EXPECT_GT(CountOther(*b, Rect(box2.Right + 8, list->RowRect(2).Top, 100, list->RowRect(2).Bottom), clWhite), 5);
}

TEST_F(CheckListTest, DisabledTextIsEmbossedAndArrowsGrey)
{
    list->SetScrollBars(true);
    Fill(10);
    list->SetEnabled(false);
    auto b = PaintToBitmap(list);
    Snapshot(*b, "checklist_disabled");
    const TRect row = list->RowRect(0);
    // Starts 19 pixels into the row, past the check square, so that only the caption is counted.
    const TRect text = Rect(row.Left + 19, row.Top, row.Right, row.Bottom);
    EXPECT_GT(CountOther(*b, text, clWhite), 5);
    EXPECT_EQ(Count(*b, text, clBlack), 0);
    // The same 10 items give a black down arrow in an enabled list; here it is grey because the
    // list is disabled, not because the end is reached.
    EXPECT_GT(Count(*b, Rect(0, list->Height() - 11, list->Width(), list->Height()), clGray), 0);
    EXPECT_EQ(Count(*b, Rect(0, list->Height() - 11, list->Width(), list->Height()), clBlack), 0);
}

TEST_F(CheckListTest, HostInputReachesTheList)
{
    Fill(20);
    list->HandleNeeded();
    const TRect box = list->CheckRect(2);
    HostMouse(list, hmPress, mbLeft, box.Left + 4, box.Top + 4);
    HostMouse(list, hmRelease, mbLeft, box.Left + 4, box.Top + 4);
    EXPECT_TRUE(list->GetChecked(2));
    HostWheel(list, 30, 30, -120);
    // How far a notch scrolls depends on the system setting, so only the direction is checked.
    EXPECT_GT(list->TopIndex(), 0);
    HostKey(list, VK_PRIOR);
    EXPECT_EQ(list->TopIndex(), 0);
}

TEST_F(CheckListTest, TransparentModesShowTheParent)
{
    form->OnPaint = [this](TObject*) {
        form->Canvas()->Brush().SetColor(clRed);
        form->Canvas()->FillRect(Rect(40, 60, 60, 80));
    };
    list->SetTransparent(tmAlways);
    auto b = PaintToBitmap(list);
    Snapshot(*b, "checklist_transparent");
    EXPECT_EQ(At(*b, 40, 60), COLORREF(clRed));  // the form's (50, 70)
    // The form's (30, 50), outside the red square, so the form's plain colour shows.
    EXPECT_EQ(At(*b, 20, 40), COLORREF(0xE1EAEB));
    list->SetTransparent(tmNotFocused);
    // The focus makes this mode opaque, so the red square disappears behind white.
    list->SetFocus();
    b = PaintToBitmap(list);
    EXPECT_EQ(At(*b, 40, 60), COLORREF(clWhite));
    list->SetTransparent(tmNone);
    b = PaintToBitmap(list);
    EXPECT_EQ(At(*b, 40, 60), COLORREF(clWhite));
}

TEST_F(CheckListTest, RightToLeftPutsTheSquaresOnTheRight)
{
    Fill(3);
    list->SetBiDiMode(flat::bdRightToLeft);
    const TRect row = list->RowRect(0);
    // The same 11 pixel square, 3 pixels in from the right end of the row: with the row at (3, 3,
    // 117, 20) it is (103, 6, 114, 17).
    EXPECT_EQ(list->CheckRect(0), Rect(row.Right - 14, row.Top + 3, row.Right - 3, row.Top + 14));
    ClickAt(list, row.Right - 8, row.Top + 8);
    EXPECT_TRUE(list->GetChecked(0));
    list->SetChecked(1, true);
    auto b = PaintToBitmap(list);
    Snapshot(*b, "checklist_rtl");
    EXPECT_GT(Count(*b, list->CheckRect(1), clBlack), 10);
    EXPECT_EQ(Count(*b, Rect(row.Left, list->RowRect(1).Top, row.Left + 14, list->RowRect(1).Bottom), clBlack), 0);
}

// A line of megabytes costs a paint what shows of it: four times the length measures and
// draws the same characters, enabled or embossed, left to right or right to left.
TEST_F(CheckListTest, AHugeLineCostsAPaintWhatShows)
{
    for (bool enabled : {true, false})
        for (TFlatBiDiMode mode : {flat::bdLeftToRight, flat::bdRightToLeft}) {
            SCOPED_TRACE(std::to_string(enabled) + " " + std::to_string(int(mode)));
            list->SetEnabled(enabled);
            list->SetBiDiMode(mode);
            auto paint = [&](std::size_t length) {
                std::string line = "Keel ";
                while (line.size() < length) line += "Chine W ";
                list->Items().Clear();
                list->Items().Add("Frame 0");
                list->Items().Add(line);
                // Read after the lines are in place, so that the difference counts only the text
                // handled by the paint.
                const std::uint64_t before = TextCharactersHandled();
                auto b = PaintToBitmap(list);
                return std::make_pair(std::move(b), TextCharactersHandled() - before);
            };
            const auto [small, smallWork] = paint(std::size_t{1} << 20);
            const auto [large, largeWork] = paint(std::size_t{4} << 20);
            // The shorter line already has over a million characters, so a single full pass over
            // it would break this limit. The equality below then shows that the work does not grow
            // with the length.
            EXPECT_LT(largeWork, 20000u);
            EXPECT_EQ(largeWork, smallWork);
            const TRect row = list->RowRect(1);
            // Leaves out 19 pixels at both ends, since the square is on the left or the right
            // depending on the mode.
            EXPECT_GT(CountOther(*large, Rect(row.Left + 19, row.Top, row.Right - 19, row.Bottom), clWhite), 5);
        }
}
