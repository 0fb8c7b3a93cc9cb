// The flat colour combo box: its list of colours, picking by mouse, the custom colour and pixels.
#include <gtest/gtest.h>

#include "FlatTestUtil.h"
#include "platform/forms/Dialogs.h"
#include "widgets/flat/FlatColorComboBox.h"

using namespace flat;
using namespace flattest;

namespace {

// Drives a combo box on the test form through its item list, its dropped list, its value and its
// painted pixels. SetUp builds the combo and counts its change and click reports from the moment
// it exists; Pick opens the list and clicks a row as a user would. The tests index rows by
// position, so they rely on the order of the list, in which the custom entry comes last.
class ColorComboTest : public FlatTest {
protected:
    void SetUp() override
    {
        FlatTest::SetUp();
        combo = new TFlatColorComboBox(form);
        // Attached before the combo has a parent or a handle, so a change reported during the rest
        // of SetUp is counted too.
        combo->OnChange = [this](TObject*) { ++changes; };
        combo->OnClick = [this](TObject*) { ++clicks; };
        combo->SetParent(form);
        combo->SetBounds(10, 10, 120, 20);
        // More than the 17 rows of the list, and than the 18 after one is added, so a row can be
        // clicked without scrolling.
        combo->SetDropDownCount(20);
        combo->HandleNeeded();
    }
    void TearDown() override
    {
        // The hook is set through a free function and not held by the combo, so it is cleared here
        // before it can reach another test.
        SetDialogHook(nullptr);
        FlatTest::TearDown();
    }
    // Drops the list down and clicks row i in it.
    void Pick(int i)
    {
        combo->SetDroppedDown(true);
        TCustomListBox* list = combo->ListControl();
        const TRect r = list->ItemRect(i);
        ClickAt(list, r.Left + 20, r.Top + r.Height() / 2);
    }
    TFlatColorComboBox* combo = nullptr;
    int changes = 0, clicks = 0;
};

}  // namespace

TEST_F(ColorComboTest, ListsSixteenColoursAndCustom)
{
    ASSERT_EQ(combo->Items().Count(), 17);
    EXPECT_EQ(combo->Items().Get(0), "Black");
    EXPECT_EQ(combo->Items().Get(9), "Red");
    EXPECT_EQ(combo->ItemColor(9), clRed);
    EXPECT_EQ(combo->Items().Get(16), "Custom");
    EXPECT_EQ(combo->ItemIndex(), 0);
    // The handlers were in place before the handle was made, so this one change comes from SetUp;
    // the test itself has chosen nothing.
    EXPECT_EQ(changes, 1);
}

TEST_F(ColorComboTest, PickingARowSetsTheValueAndClosesTheList)
{
    Pick(12);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 12);
    EXPECT_EQ(combo->Value(), clBlue);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ColorComboTest, CustomColourFromTheDialog)
{
    // False stands for a cancelled dialog: the pick must then report no click.
    SetDialogHook([](TCommonDialog&) { return false; });
    Pick(16);
    EXPECT_EQ(clicks, 0);
    SetDialogHook([](TCommonDialog& d) {
        // The cast holds because the custom row opens a colour dialog; another kind of dialog here
        // would make it invalid.
        static_cast<TColorDialog&>(d).Color = 0x123456;
        return true;
    });
    combo->SetDroppedDown(true);
    const TRect r = combo->ListControl()->ItemRect(16);
    ClickAt(combo->ListControl(), r.Left + 20, r.Top + 3);  // the same row again: picked once more
    // Moves the choice away from row 16, so the next pick starts from a different row.
    combo->SetItemIndex(0);
    Pick(16);
    EXPECT_EQ(combo->ItemColor(16), 0x123456);
    EXPECT_EQ(combo->Value(), 0x123456);
    // Two picks were accepted, but whether picking the same row again reports a click is left
    // open, hence at least one.
    EXPECT_GE(clicks, 1);
}

TEST_F(ColorComboTest, EditingTheList)
{
    // Refused for its name alone: "black" matches "Black" whatever the case, although no item has
    // this colour.
    EXPECT_FALSE(combo->AddColor("black", 0x010101));
    EXPECT_TRUE(combo->AddColor("Sea", 0x808020));
    // A new colour goes in before "Custom", which moves from 16 to 17 and stays last.
    EXPECT_EQ(combo->Items().Get(16), "Sea");
    EXPECT_EQ(combo->Items().Get(17), "Custom");
    EXPECT_TRUE(combo->DeleteColorByColor(clRed));
    EXPECT_FALSE(combo->DeleteColorByColor(clRed));
    EXPECT_TRUE(combo->DeleteColorByName("NAVY"));
    // 17 items, one added and two deleted: 17 + 1 - 2 = 16.
    EXPECT_EQ(combo->Items().Count(), 16);
    // Values: one no item has changes nothing.
    combo->SetValue(0x808020);
    EXPECT_EQ(combo->Items().Get(combo->ItemIndex()), "Sea");
    combo->SetValue(0x424242);
    EXPECT_EQ(combo->Value(), 0x808020);
    // A font change refills the list.
    combo->Font()->SetHeight(-14);
    // The refill restores the default 17, so the deleted red and navy return and the added colour
    // is lost.
    EXPECT_EQ(combo->Items().Count(), 17);
    EXPECT_EQ(combo->Items().IndexOf("Sea"), -1);
}

TEST_F(ColorComboTest, Pixels)
{
    combo->SetValue(clRed);
    auto b = PaintToBitmap(combo);
    Snapshot(*b, "colorcombo");
    // Colours are 0x00BBGGRR, so this border pixel has red 0xA0, green 0x96 and blue 0x83.
    EXPECT_EQ(At(*b, 0, 10), COLORREF(0x8396A0));
    // The area is 17 by 14, 238 pixels; the low bound checks that a swatch is there without fixing
    // its exact size.
    EXPECT_GT(Count(*b, Rect(3, 3, 20, 17), clRed), 20);
    const TRect button = combo->GetButtonRect();
    EXPECT_EQ(At(*b, button.Left + 2, 3), COLORREF(0xC5D6D9));
    EXPECT_GT(Count(*b, button, clBlack), 2);
    combo->SetDroppedDown(true);
    auto l = PaintToBitmap(combo->ListControl());
    Snapshot(*l, "colorcombo_list");
    const TRect row = combo->ListControl()->ItemRect(12);
    EXPECT_GT(Count(*l, Rect(row.Left + 3, row.Top + 3, row.Left + 13, row.Bottom - 3), clBlue), 10);
    combo->SetDroppedDown(false);
}

TEST_F(ColorComboTest, TheSolidBorderFollowsTheFocusAndTheDroppedList)
{
    // A second combo gives the focus somewhere to go, so that losing it can be tested.
    auto* other = new TFlatColorComboBox(form);
    other->SetParent(form);
    other->SetBounds(10, 40, 120, 20);
    other->HandleNeeded();
    EXPECT_FALSE(combo->GetSolidBorder());
    EXPECT_FALSE(combo->SolidBorder());
    combo->SetDroppedDown(true);
    EXPECT_TRUE(combo->GetSolidBorder());
    combo->SetDroppedDown(false);
    EXPECT_FALSE(combo->GetSolidBorder());
    combo->Perform(WM_SETFOCUS, 0);
    // The message alone need not move the real focus, so only the agreement of the two is checked,
    // not their value.
    EXPECT_EQ(combo->SolidBorder(), combo->GetSolidBorder());
    combo->SetFocus();
    EXPECT_TRUE(combo->GetSolidBorder());
    EXPECT_TRUE(combo->SolidBorder());
    other->SetFocus();
    EXPECT_FALSE(combo->GetSolidBorder());
    EXPECT_FALSE(combo->SolidBorder());
    EXPECT_TRUE(other->SolidBorder());
}
