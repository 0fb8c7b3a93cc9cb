// Selector items, the drop-down panel's layout and mouse, the selector button's faces and its drop-down.
#include <gtest/gtest.h>

#include "FlatTestUtil.h"
#include "platform/system/VisualStyles.h"
#include "widgets/flat/Selector.h"

using namespace flat;
using namespace flattest;

namespace {

// Holds one 40 by 23 selector and records what its OnSelect reports: the indexes in order in
// selects, the item of the last report in lastItem. An index of -1 is recorded too, so a report
// that chose nothing still counts.
class SelectorTest : public FlatTest {
protected:
    void SetUp() override
    {
        FlatTest::SetUp();
        sel = Make<TExToolSelector>();
        sel->SetBounds(20, 20, 40, 23);
        sel->OnSelect = [this](TObject*, int i, TExSelectorItem* item) {
            selects.push_back(i);
            lastItem = item;
        };
    }
    TExSelectorItem* AddTool(const std::string& caption, TSelectorItemType type = itAutoSizeButton)
    {
        TExSelectorItem* t = sel->Tools().Add();
        t->Caption = caption;
        t->ItemType = type;
        return t;
    }
    // DoDropDown toggles, so this is for a selector whose list is closed; called on an open one it
    // would close it. The result is null when the panel is not a TExSelectorPanel.
    TExSelectorPanel* OpenPanel()
    {
        sel->DoDropDown();
        return dynamic_cast<TExSelectorPanel*>(sel->Panel());
    }
    TExToolSelector* sel = nullptr;
    std::vector<int> selects;
    TExSelectorItem* lastItem = nullptr;
};

}  // namespace

// Assign copies caption, tag and colour but not Enable: b keeps its default of true although a is
// disabled. Inserting at 0 moves the item already there to index 1.
TEST(SelectorItems, AssignLeavesEnableAlone)
{
    TExSelectorItem a, b;
    a.Caption = "A";
    a.Enable = false;
    a.Tag = 7;
    a.BackGroundColor = clRed;
    b.Assign(a);
    EXPECT_EQ(b.Caption, "A");
    EXPECT_EQ(b.Tag, 7);
    EXPECT_EQ(b.BackGroundColor, clRed);
    EXPECT_TRUE(b.Enable);
    TExSelectorItems items;
    items.Add()->Caption = "1";
    items.Insert(0)->Caption = "0";
    EXPECT_EQ(items.Items(0)->Caption, "0");
    EXPECT_EQ(items.Count(), 2);
}

// Four steps over 40 pixels give stripes 10 wide. The last one, at x 30 to 39, stands at three
// quarters of the way, 255 * 3 / 4 = 191, so the end colour itself is not reached.
TEST(SelectorGradient, StripesRunFromOneColourToTheOther)
{
    EnsurePlatform();
    TBitmap b(40, 10);
    DrawGradient(b.Canvas(), clBlack, clWhite, true, Rect(0, 0, 40, 10), 4);
    EXPECT_EQ(At(b, 2, 5), COLORREF(clBlack));
    EXPECT_EQ(At(b, 38, 5), COLORREF(RGB(191, 191, 191)));
    DrawGradient(b.Canvas(), clRed, clBlue, false, Rect(0, 0, 40, 10), 0);  // 0 steps: one stripe
    EXPECT_EQ(At(b, 20, 9), COLORREF(clRed));
}

TEST_F(SelectorTest, AfterConstruction)
{
    EXPECT_EQ(sel->BorderHotColor, 0x000000);
    EXPECT_EQ(sel->AppearanceStyle(), esOffice2003Classic);
    EXPECT_EQ(sel->Version(), "1.2.0.0");
    EXPECT_EQ(sel->ButtonState(), absUp);
    ASSERT_NE(sel->DropDownWindow(), nullptr);
    EXPECT_FALSE(sel->DropDownWindow()->Visible());
}

// Numbers outside 1 to 16 are moved to the nearer limit rather than refused: -5 becomes 1 and 17
// becomes 16.
TEST_F(SelectorTest, ButtonsPerRowKeepToOneToSixteen)
{
    for (auto [set, kept] : {std::pair{0, 1}, {-5, 1}, {1, 1}, {16, 16}, {17, 16}, {8, 8}}) {
        sel->SetButtonsPerRow(set);
        EXPECT_EQ(sel->ButtonsPerRow(), kept) << set;
    }
}

// With three buttons per row, items 1 to 3 share the line at 24 and items 4 and 5 the line at 40.
// Buttons without a caption are 16 by 16, full-width ones 20 high. The full-width item 6 thus
// starts at 58, item 7 at 78, item 8 at 98, and the panel ends 4 below item 8, at 118.
TEST_F(SelectorTest, PanelLayout)
{
    AddTool("Wide full-width caption", itFullWidthButton);
    for (int i = 0; i < 5; ++i) AddTool("");
    AddTool("After", itFullWidthButton);
    AddTool("Next", itFullWidthButton);
    AddTool("");
    sel->SetButtonsPerRow(3);
    TExSelectorPanel* p = OpenPanel();
    ASSERT_NE(p, nullptr);
    auto rect = [&](int i) { return p->Items().Items(i)->ItemRect; };
    EXPECT_EQ(rect(0), Rect(4, 4, p->Width() - 4, 24));
    EXPECT_EQ(rect(1), Rect(4, 24, 20, 40));  // a row button right below a full-width one
    EXPECT_EQ(rect(3), Rect(36, 24, 52, 40));
    EXPECT_EQ(rect(4), Rect(4, 40, 20, 56));
    EXPECT_EQ(rect(6).Top, 40 + 16 + 2);  // 2 pixels below the row
    EXPECT_EQ(rect(7).Top, rect(6).Bottom);
    EXPECT_EQ(rect(8).Top, rect(7).Bottom);
    EXPECT_EQ(p->Height(), rect(8).Bottom + 4);
    EXPECT_GT(p->Width(), 2 * 4 + 16);
    EXPECT_EQ(sel->DropDownWindow()->Width(), p->Width());
    EXPECT_EQ(sel->DropDownWindow()->Height(), p->Height());
}

TEST_F(SelectorTest, PickClosesTheDropDown)
{
    AddTool("One");
    AddTool("Two");
    TExSelectorPanel* p = OpenPanel();
    EXPECT_TRUE(sel->DropDownWindow()->Visible());
    EXPECT_EQ(sel->ButtonState(), absDropDown);
    PickItem(p, 1);
    EXPECT_FALSE(sel->DropDownWindow()->Visible());
    EXPECT_EQ(sel->ButtonState(), absUp);
    EXPECT_EQ(sel->SelectedIndex(), 1);
    ASSERT_EQ(selects.size(), 1u);
    EXPECT_EQ(selects[0], 1);
    EXPECT_EQ(lastItem, sel->Tools().Items(1));
}

// The report carries the panel's selected index, not the item clicked. A disabled item doesn't
// change that index, so with nothing chosen before, the report is -1.
TEST_F(SelectorTest, DisabledItemIsReportedButNotChosen)
{
    AddTool("One");
    AddTool("Off")->Enable = false;
    TExSelectorPanel* p = OpenPanel();
    PickItem(p, 1);
    EXPECT_EQ(selects.size(), 1u);
    EXPECT_EQ(selects[0], -1);
    EXPECT_EQ(sel->SelectedIndex(), -1);
    // A release off the items closes it as well.
    p = OpenPanel();
    // This point lies in the 4-pixel margin at the lower right corner, outside the buttons, so the
    // list closes without a second report.
    ClickAt(p, p->Width() - 2, p->Height() - 2);
    EXPECT_FALSE(sel->DropDownWindow()->Visible());
    EXPECT_EQ(selects.size(), 1u);
}

// Escape closes the list whether it reaches the panel or the selector. A click on the selector
// opens the list and the next one closes it; F2 opens it from the keyboard.
TEST_F(SelectorTest, EscapeAndSecondPressClose)
{
    AddTool("One");
    TExSelectorPanel* p = OpenPanel();
    SendKey(p, VK_ESCAPE);
    EXPECT_FALSE(sel->DropDownWindow()->Visible());
    EXPECT_EQ(sel->ButtonState(), absUp);
    ClickAt(sel, 5, 5);
    EXPECT_TRUE(sel->DropDownWindow()->Visible());
    ClickAt(sel, 5, 5);
    EXPECT_FALSE(sel->DropDownWindow()->Visible());
    sel->SetFocus();
    SendKey(sel, VK_F2);
    EXPECT_TRUE(sel->DropDownWindow()->Visible());
    SendKey(sel, VK_ESCAPE);
    EXPECT_FALSE(sel->DropDownWindow()->Visible());
}

// The window must still show right after CM_DEACTIVATE, because hiding is put off. ProcessUntil
// lets messages run until it has happened, and the button must then be back up.
TEST_F(SelectorTest, LosingActivationHidesOneTickLater)
{
    AddTool("One");
    OpenPanel();
    sel->DropDownWindow()->Perform(CM_DEACTIVATE);
    EXPECT_TRUE(sel->DropDownWindow()->Visible());
    EXPECT_TRUE(ProcessUntil([&] { return !sel->DropDownWindow()->Visible(); }));
    EXPECT_EQ(sel->ButtonState(), absUp);
}

// As a split button the selector has two zones. The main part repeats the last choice through
// OnSelect and also fires OnClick; the arrow part at the right opens the list and leaves the click
// count alone.
TEST_F(SelectorTest, SplitButton)
{
    AddTool("One");
    sel->SetDropDownButton(true);
    int clicks = 0;
    sel->OnClick = [&](TObject*) { ++clicks; };
    ClickAt(sel, 5, 5);  // the main part: the last choice, none yet
    ASSERT_EQ(selects.size(), 1u);
    EXPECT_EQ(selects[0], -1);
    EXPECT_EQ(lastItem, nullptr);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(sel->DropDownWindow()->Visible());
    ClickAt(sel, sel->Width() - 3, 5);  // the arrow part opens the list
    EXPECT_TRUE(sel->DropDownWindow()->Visible());
    EXPECT_EQ(clicks, 1);
}

// An index set before its tools exist is held back and reads as -1. Loaded applies it once the
// three tools are there, as happens when properties are read in before their items.
TEST_F(SelectorTest, SelectedIndexWaitsForItsTools)
{
    sel->SetSelectedIndex(2);
    EXPECT_EQ(sel->SelectedIndex(), -1);
    AddTool("a");
    AddTool("b");
    AddTool("c");
    sel->Loaded();
    EXPECT_EQ(sel->SelectedIndex(), 2);
}

TEST_F(SelectorTest, OpensAboveNearTheBottomOfTheWorkArea)
{
    AddTool("One");
    const TRect work = Screen->WorkAreaRect();
    // The form is 40 high at the bottom of the work area and the selector ends 33 below its top.
    // The two-item panel needs at least 16 + 2 + 20 + 8 = 46 pixels, so it can't fit below.
    form->SetBounds(0, work.Bottom - 40, 200, 40);
    sel->SetBounds(0, 10, 22, 23);
    AddTool("A longer caption", itFullWidthButton);
    TExSelectorPanel* p = OpenPanel();
    // The panel has to reach well past the 22-pixel selector, or the last check would sample the
    // open part of the edge instead of its frame.
    ASSERT_GT(p->Width(), 30);
    EXPECT_TRUE(sel->DropDownWindow()->ShownAbove);
    EXPECT_LT(sel->DropDownWindow()->Top(), sel->ClientToScreen(Point(0, 0)).Y);
    auto b = PaintToBitmap(p);
    Snapshot(*b, "selector_above");
    // The bottom edge stays open over the selector's width.
    EXPECT_EQ(At(*b, 5, p->Height() - 1), COLORREF(0xF7F8F9));
    EXPECT_EQ(At(*b, p->Width() - 3, p->Height() - 1), COLORREF(0x808080));
}

TEST_F(SelectorTest, Faces)
{
    sel->SetCaption("Tools");
    auto b = PaintToBitmap(sel);
    Snapshot(*b, "selector_face");
    EXPECT_EQ(At(*b, 1, 1), ColorToRGB(clBtnFace));
    SendMouse(sel, WM_MOUSEMOVE, 5, 5);
    b = PaintToBitmap(sel);
    Snapshot(*b, "selector_hot");
    EXPECT_EQ(At(*b, 0, 5), COLORREF(clBlack));
    EXPECT_EQ(At(*b, 2, 2), COLORREF(0xD6BEB5));
    sel->SetFlat(false);
    b = PaintToBitmap(sel);
    EXPECT_NE(At(*b, 2, 2), COLORREF(0xD6BEB5));
    sel->SetFlat(true);
    sel->SetStyle(ssCombo);
    sel->SetCaption("");
    b = PaintToBitmap(sel);
    Snapshot(*b, "selector_combo");
    EXPECT_EQ(At(*b, 3, 3), COLORREF(clWhite));
    // The arrow in the 12-pixel button: 5, 3 and 1 pixels.
    const int x = sel->Width() - 13 + 4, y = 11;
    // The three arrow lines add up to 5 + 3 + 1 = 9 black pixels. With a width of 40 the arrow
    // starts at x 31, so its tip is at 33, 13.
    EXPECT_EQ(Count(*b, Rect(x, y, x + 5, y + 3), clBlack), 9);
    EXPECT_EQ(At(*b, x + 2, y + 2), COLORREF(clBlack));
}

TEST_F(SelectorTest, FollowsTheColourScheme)
{
    SetVisualStylesColorScheme(L"NormalColor");
    sel->SetAutoThemeAdapt(true);
    const TExAppearanceStyle got = sel->AppearanceStyle();
    // The scheme is set back before the skip below can leave the test, so the override does not
    // outlast it.
    SetVisualStylesColorScheme(L"");
    if (got != esOffice2003Blue) GTEST_SKIP() << "visual styles report no scheme here";
    EXPECT_EQ(sel->Color(), 0xFDEADA);
    EXPECT_EQ(sel->ColorHotTo, 0x5BC0F7);
}
