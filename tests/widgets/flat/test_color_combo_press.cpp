// The flat colour combo box's list closed by a key while the button is held on a colour:
// the release that follows, over the form where the colour was, chooses nothing.
#include <gtest/gtest.h>

#include "FlatTestUtil.h"
#include "widgets/flat/FlatColorComboBox.h"

using namespace flat;
using namespace flattest;

TEST_F(FlatTest, AKeyThatClosesTheColourListUnderAHeldButtonLeavesTheReleaseNothingToChoose)
{
    struct Row {
        Word key;
        TShiftState shift;
        int index;  // chosen once the key closed the list and the button is let go
    };
    // The release over the form, or, as the host sends it, on the hidden list that had the press.
    for (const bool toHidden : {false, true})
    for (const Row r : {Row{VK_ESCAPE, 0, 0}, Row{VK_RETURN, 0, 12}, Row{VK_UP, ssAlt, 0}, Row{VK_F4, 0, 0}}) {
        SCOPED_TRACE(std::to_string(r.key) + (r.shift ? " with Alt" : "") + (toHidden ? ", on the list" : ""));
        auto* combo = Make<TFlatColorComboBox>();
        combo->SetBounds(10, 10, 120, 20);
        combo->SetDropDownCount(20);
        combo->SetFocus();
        int changes = 0;
        combo->OnChange = [&](TObject*) { ++changes; };
        SendKey(combo, VK_F4);
        ASSERT_TRUE(combo->DroppedDown());
        TCustomListBox* list = combo->ListControl();
        const TRect row = list->ItemRect(12);
        const TPoint at = Point(row.Left + 20, (row.Top + row.Bottom) / 2);
        const TPoint screen = list->ClientToScreen(at);
        HostMouse(list, hmMove, mbLeft, at.X, at.Y);
        HostMouse(list, hmPress, mbLeft, at.X, at.Y);
        SendKey(combo, r.key, r.shift);
        EXPECT_FALSE(combo->DroppedDown());
        const int byKey = changes;
        const TPoint p = form->ScreenToClient(screen);
        if (toHidden) HostMouse(list, hmRelease, mbLeft, at.X, at.Y);
        else HostMouse(form, hmRelease, mbLeft, p.X, p.Y);
        EXPECT_EQ(combo->ItemIndex(), r.index);
        EXPECT_EQ(changes, byKey) << "the release chose";
        EXPECT_EQ(GetCaptureControl(), nullptr);
        // Opened again, the list shows the chosen colour, not the one pressed.
        SendKey(combo, VK_F4);
        ASSERT_TRUE(combo->DroppedDown());
        EXPECT_EQ(list->ItemIndex(), r.index);
        combo->SetDroppedDown(false);
        delete combo;
    }
}
