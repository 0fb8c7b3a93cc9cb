// The coloured progress bar, the tool button and the labelled combo box.
#include <gtest/gtest.h>

#include "EditFixture.h"
#include "platform/graphics/Graphics.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/system/VisualStyles.h"
#include "widgets/edit/ExCombo.h"
#include "widgets/edit/ExProgr.h"
#include "widgets/edit/ExToolBtn.h"

using namespace edit;
using namespace platform;
using edittest::EditTest;
using edittest::LookAt;

namespace {

// The bar has a BarColor of its own over the one in TProgressBar, so the test reads both. The
// bar's getter gives the colour as it was set, while the qualified base call gives the value held
// by the platform control. Until a colour is set the two differ, clHighlight against CLR_DEFAULT.
TEST_F(EditTest, ProgressBarShowsItsColours)
{
    auto* bar = new TExProgress(form);
    bar->SetParent(form);
    bar->SetBounds(10, 250, 200, 16);
    EXPECT_EQ(bar->BarColor(), clHighlight);
    EXPECT_EQ(bar->BkColor(), clWindow);
    EXPECT_EQ(bar->TProgressBar::BarColor(), CLR_DEFAULT);  // nothing sent yet
    EXPECT_EQ(bar->GetVersion(), "1.2.0.0");
    bar->SetProBarColor(clRed);
    bar->SetProBkColor(clYellow);
    EXPECT_EQ(bar->TProgressBar::BarColor(), COLORREF(ColorToRGB(clRed)));
    EXPECT_EQ(bar->BackColor(), COLORREF(ColorToRGB(clYellow)));
    // A smooth fill has no gaps between blocks, so a single pixel is enough to probe it. At
    // position 50 the fill ends near the middle of the 200 pixels: x 40 lies in the bar colour, x
    // 160 in the background.
    bar->SetSmooth(true);
    bar->SetPosition(50);
    auto bmp = PaintToBitmap(bar);
    LookAt(*bmp, "progress");
    EXPECT_EQ(bmp->Canvas()->Pixel(40, 8), clRed);
    EXPECT_EQ(bmp->Canvas()->Pixel(160, 8), clYellow);
    // A system colour goes over as its RGB value of the moment.
    bar->SetProBarColor(clHighlight);
    EXPECT_EQ(bar->TProgressBar::BarColor(), COLORREF(ColorToRGB(clHighlight)));
    // The bar's own getter still gives the symbolic constant, not the RGB value it was resolved
    // to.
    EXPECT_EQ(bar->BarColor(), clHighlight);
}

// Mouse messages go to the form and the form is what gets painted, so the helpers add the button's
// Left and Top to each position. The base SetUp has to run first, as the lines after it use form.
class ToolButtonTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        form->SetColor(clWhite);
        b = Button(200, 10);
        b->SetCaption("Run");
        b->OnClick = [this](TObject*) { ++clicks; };
    }
    // The 60 by 22 size matters to the tests: an x offset of 5 is on the main part, 55 on the
    // drop-down part when there is one, and 90 is outside.
    TExToolButton* Button(int x, int y)
    {
        auto* t = new TExToolButton(form);
        t->SetParent(form);
        t->SetBounds(x, y, 60, 22);
        return t;
    }
    // The colour of the button's face near its top-left corner.
    TColor Face(TExToolButton* t)
    {
        // For b at (200, 10) the pixel read is (204, 13) of the form's bitmap.
        auto bmp = PaintToBitmap(form);
        return bmp->Canvas()->Pixel(t->Left() + 4, t->Top() + 3);
    }
    void Press(TExToolButton* t) { SendMouse(form, WM_LBUTTONDOWN, t->Left() + 5, t->Top() + 5); }
    // Pass a dx of 60 or more to let go beyond the right edge of the button.
    void Release(TExToolButton* t, int dx = 5) { SendMouse(form, WM_LBUTTONUP, t->Left() + dx, t->Top() + 5); }
    TExToolButton* b = nullptr;
    int clicks = 0;
};

TEST_F(ToolButtonTest, HotPressedAndCheckedLooks)
{
    EXPECT_EQ(b->GetVersion(), "1.2.0.1");
    EXPECT_EQ(Face(b), ColorToRGB(clBtnFace));
    b->Perform(CM_MOUSEENTER);
    EXPECT_TRUE(b->MouseInside());
    EXPECT_EQ(Face(b), 0x00CAC7C7);
    Press(b);
    // The pressed look exists only between Press and Release, so the state and the bitmap are
    // taken before the release.
    EXPECT_EQ(b->State(), bsDown);
    auto pressed = PaintToBitmap(form);
    LookAt(*pressed, "toolbutton-pressed");
    EXPECT_EQ(pressed->Canvas()->Pixel(b->Left() + 4, b->Top() + 3), 0x00D8D3D2);
    Release(b);
    EXPECT_EQ(clicks, 1);
    b->Perform(CM_MOUSELEAVE);
    // With tasCheck a full click flips Down: the first press and release set it, the second pair
    // below clears it again.
    b->SetStyle(tasCheck);
    Press(b);
    Release(b);
    EXPECT_TRUE(b->Down());
    // The hover is ended first, so that the colour read is that of a checked button without the
    // mouse over it.
    b->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(Face(b), clGray);  // checked
    Press(b);
    Release(b);
    EXPECT_FALSE(b->Down());
    // A gradient face runs from Color at the top to ColorTo at the bottom.
    b->SetColorTo(clBlue);
    b->SetColor(clWhite);
    b->Perform(CM_MOUSELEAVE);
    auto grad = PaintToBitmap(form);
    LookAt(*grad, "toolbutton-gradient");
    const TColor top = grad->Canvas()->Pixel(b->Left() + 3, b->Top() + 1);
    const TColor bottom = grad->Canvas()->Pixel(b->Left() + 3, b->Top() + 20);
    // The low byte of a TColor is red. White has 255 there and blue 0, so red must fall from row 1
    // to row 20 of the 22.
    EXPECT_GT(top & 0xFF, bottom & 0xFF);
    // Not flat: the platform's push-button frame.
    b->SetFlat(false);
    auto frame = PaintToBitmap(form);
    LookAt(*frame, "toolbutton-3d");
    EXPECT_EQ(frame->Canvas()->Pixel(b->Left(), b->Top() + 10), ColorToRGB(cl3DLight));
    EXPECT_EQ(frame->Canvas()->Pixel(b->Left() + b->Width() - 1, b->Top() + 10), ColorToRGB(cl3DDkShadow));
}

// Three buttons share group index 1. Clicking one raises the one that was down, and clicking the
// button that is already down leaves it down until AllowAllUp is set.
TEST_F(ToolButtonTest, GroupsAreExclusive)
{
    TExToolButton* second = Button(200, 40);
    TExToolButton* third = Button(200, 70);
    for (TExToolButton* t : {b, second, third}) t->SetGroupIndex(1);
    Press(b);
    Release(b);
    EXPECT_TRUE(b->Down());
    Press(second);
    Release(second);
    EXPECT_TRUE(second->Down());
    EXPECT_FALSE(b->Down());
    Press(second);
    Release(second);
    EXPECT_TRUE(second->Down());  // AllowAllUp off
    // Set on third, yet it is second that can now be clicked up: the setting holds for the whole
    // group.
    third->SetAllowAllUp(true);
    Press(second);
    Release(second);
    EXPECT_FALSE(second->Down());
    TExToolButton* alone = Button(200, 100);
    // This button was given no group index, and SetDown(true) leaves it up.
    alone->SetDown(true);
    EXPECT_FALSE(alone->Down());
    // A release outside does not click.
    Press(alone);
    Release(alone, 90);
    EXPECT_EQ(alone->State(), bsUp);
}

TEST_F(ToolButtonTest, MarginsGlyphsAndDropDown)
{
    b->SetMargin(-2);
    EXPECT_EQ(b->Margin(), -1);
    TBitmap glyph(4, 4);
    // One black pixel on white tests both ends of the grey range in one bitmap. No disabled glyph
    // is assigned; it is derived from this one.
    glyph.Canvas()->Brush().SetColor(clWhite);
    glyph.Canvas()->FillRect(Rect(0, 0, 4, 4));
    glyph.Canvas()->SetPixel(1, 1, clBlack);
    b->SetGlyph(&glyph);
    EXPECT_EQ(b->GlyphDisabled()->Canvas()->Pixel(0, 0), 0x00DFDFDF);  // white to grey 223
    EXPECT_EQ(b->GlyphDisabled()->Canvas()->Pixel(1, 1), 0x00606060);  // black to grey 96
    int drops = 0;
    b->OnDropDown = [&](TObject*) { ++drops; };
    b->SetDropDownButton(true);
    // x 55 of 60 hits the drop-down part, which fires OnDropDown and not OnClick. The Press
    // further down, at x 5, does the reverse.
    SendMouse(form, WM_LBUTTONDOWN, b->Left() + 55, b->Top() + 5);
    SendMouse(form, WM_LBUTTONUP, b->Left() + 55, b->Top() + 5);
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(clicks, 0);
    Press(b);
    Release(b);
    EXPECT_EQ(clicks, 1);
    // The drop-down part shows its menu under the button; a freed menu is forgotten.
    auto* menu = new TPopupMenu(nullptr);
    auto* item = new TMenuItem(menu);
    item->SetCaption("Stop after this run");
    menu->Items()->Add(item);
    b->SetDropDownMenu(menu);
    SendMouse(form, WM_LBUTTONDOWN, b->Left() + 55, b->Top() + 5);
    SendMouse(form, WM_LBUTTONUP, b->Left() + 55, b->Top() + 5);
    EXPECT_TRUE(MenuActive());
    // Client y equal to the button's height is its lower edge. The first item starts one menu
    // frame below that.
    EXPECT_EQ(GetMenuItemRect(item).Top, b->ClientToScreen(Point(0, b->Height())).Y + MenuWindowFrame);
    CloseMenus();
    menu->Free();
    EXPECT_EQ(b->DropDownMenu(), nullptr);
    b->SetLook(6);
    EXPECT_EQ(b->Color(), TColor(0x00CAFFFF));
    b->SetLook(7);
    EXPECT_EQ(b->Color(), TColor(0x00CAFFFF));
}

TEST_F(ToolButtonTest, RepeatButtonClicksWhileHeld)
{
    TestClock clock;
    auto* r = new TExRepeatButton(form);
    r->SetParent(form);
    r->SetBounds(300, 10, 40, 22);
    r->InitRepeatPause = 40;
    // Both pauses are set before the button is pressed: the first delay is 40, then 10 between
    // repeats.
    r->RepeatPause = 10;
    int n = 0;
    r->OnClick = [&](TObject*) { ++n; };
    SendMouse(form, WM_LBUTTONDOWN, 305, 15);
    EXPECT_TRUE(ProcessUntil([&] { return n >= 3; }));
    SendMouse(r->Parent(), WM_LBUTTONUP, 305, 15);
    // The count is taken after the release, so that only clicks made later can break the
    // comparison. The 200 that follows is twenty repeat pauses, enough for a repeat still running
    // to show.
    const int after = n;
    AdvanceClock(200);
    EXPECT_EQ(n, after);
}

class ComboTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        form->SetColor(clBtnFace);
        combo = new TExComboBox(form);
        combo->SetParent(form);
        // The height passed is 0; tests that need the real one ask combo->Height().
        combo->SetBounds(200, 60, 150, 0);
        for (const char* s : {"Y Origin", "Aft Draught Mark", "Mid Draught Mark", "Fwd Draught Mark"})
            combo->Items().Add(s);
        combo->SetStyle(csDropDownList);
    }
    TExComboBox* combo = nullptr;
};

TEST_F(ComboTest, LabelFollowsAndPropertiesKeepTheirLimits)
{
    EXPECT_EQ(combo->GetVersion(), "1.1.0.0");
    combo->SetLabelCaption("Take Draughts From");
    combo->SetLabelPosition(lpTopLeft);
    combo->SetLabelMargin(2);
    TLabel* l = combo->Label();
    EXPECT_EQ(l->Left(), 200);
    // The label's lower edge plus the margin of 2 meets the combo's top, so it ends at 58 here and
    // at 88 after the move.
    EXPECT_EQ(l->Top() + l->Height() + 2, 60);
    combo->SetBounds(220, 90, 150, combo->Height());
    EXPECT_EQ(l->Left(), 220);
    EXPECT_EQ(l->Top() + l->Height() + 2, 90);
    combo->SetEnabled(false);
    EXPECT_FALSE(l->Enabled());
    // The label is put out of step by hand, so that a repeated SetEnabled(false) would show if it
    // reached the label again.
    l->SetEnabled(true);
    combo->SetEnabled(false);  // unchanged: the label is left alone
    EXPECT_TRUE(l->Enabled());
    combo->SetEnabled(true);
    combo->SetLabelAlwaysEnabled(true);
    combo->SetEnabled(false);
    EXPECT_TRUE(l->Enabled());
    const struct {
        int asked, kept;
    } widths[] = {{13, 19}, {14, 14}, {32, 32}, {33, 32}};
    // The rows run in order on one combo, each starting from the width left before it. The 19 set
    // here is what remains when 13 is refused.
    combo->SetButtonWidth(19);
    for (const auto& w : widths) {
        combo->SetButtonWidth(w.asked);
        EXPECT_EQ(combo->ButtonWidth(), w.kept) << w.asked;
    }
    combo->SetDropWidth(-5);
    // The property keeps the negative value as asked, while the width in effect is 0.
    EXPECT_EQ(combo->DropWidth(), -5);
    EXPECT_EQ(combo->DroppedWidth(), 0);
    combo->SetDropWidth(240);
    EXPECT_EQ(combo->DroppedWidth(), 240);
}

TEST_F(ComboTest, AccessorsOfColourStateLabelAndVersion)
{
    EXPECT_EQ(combo->GetVersionEx(), "1.1.0.0");
    combo->SetLabelCaption("Draught");
    EXPECT_EQ(combo->GetLabelCaption(), "Draught");
    // Read before the font grows, to show that the label resizes itself to its font.
    const int before = combo->Label()->Height();
    TFont big;
    big.SetSize(20);
    combo->SetLabelFont(big);
    EXPECT_EQ(combo->LabelFont()->Size(), 20);
    EXPECT_EQ(combo->Label()->Font()->Size(), 20);
    EXPECT_GT(combo->Label()->Height(), before);
    combo->SetColorEx(clYellow);
    EXPECT_EQ(combo->GetColorEx(), clYellow);
    combo->SetEnabledEx(false);
    EXPECT_FALSE(combo->GetEnabledEx());
    EXPECT_FALSE(combo->Label()->Enabled());
    combo->SetEnabledEx(true);
    EXPECT_TRUE(combo->Label()->Enabled());
}

TEST_F(ComboTest, FlatLookOnPixels)
{
    combo->SetFlatLineColor(clRed);
    auto flat = PaintToBitmap(combo);
    LookAt(*flat, "combo-flat");
    // The flat line runs along the last pixel row; x 40 is well clear of the button.
    const int bottom = combo->Height() - 1;
    EXPECT_EQ(flat->Canvas()->Pixel(40, bottom), clRed);
    // The button stays flat until the mouse comes in; then it is raised.
    SetVisualStylesActiveOverride(0);  // the classic button
    // Both bitmaps are taken with visual styles overridden, so the mouse entering is the only
    // difference between them.
    auto classic = PaintToBitmap(combo);
    combo->Perform(CM_MOUSEENTER);
    EXPECT_TRUE(combo->MouseInside());
    auto raised = PaintToBitmap(combo);
    LookAt(*raised, "combo-flat-hot");
    // Counts the differing pixels in the button's strip, with 4 more columns to its left.
    int changed = 0;
    for (int y = 0; y < combo->Height(); ++y)
        for (int x = combo->Width() - combo->ButtonWidth() - 4; x < combo->Width(); ++x)
            changed += classic->Canvas()->Pixel(x, y) != raised->Canvas()->Pixel(x, y);
    EXPECT_GT(changed, 10);
    // The override is not tied to this combo, so it is put back to -1 before the test goes on.
    SetVisualStylesActiveOverride(-1);
    combo->Perform(CM_MOUSELEAVE);
    combo->SetFlatLineColor(clNone);
    auto noLine = PaintToBitmap(combo);
    EXPECT_NE(noLine->Canvas()->Pixel(40, bottom), clRed);
    // Not flat: the platform's own look.
    combo->SetFlat(false);
    EXPECT_TRUE(combo->Ctl3D());
    EXPECT_EQ(combo->Color(), clWindow);
}

}  // namespace
