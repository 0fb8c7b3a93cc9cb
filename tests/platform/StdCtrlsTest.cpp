/*
 * Drives labels, buttons, check boxes, radio buttons and scroll bars with mouse and key messages
 * and checks their state, their events and their painted pixels. The fixture tests place controls
 * on a form with Add and compare properties, or counters and logs that event handlers fill. For
 * looks, the form is painted into a bitmap and the pixels of a colour are counted within a
 * rectangle. Focus, counters and positions carry over from step to step, so the order of the steps
 * in a test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/controls/Edit.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/TestRig.h"
#include "tests/platform/ControlFixture.h"

using namespace platform;

namespace {

using StdFixture = ControlFixture;

}  // namespace

TEST(Accelerators, AreFoundAfterASingleAmpersand)
{
    // The pair && stands for a plain ampersand and is passed over as one: in "A&&B &X" the X is
    // the accelerator, while "A&&B" has none. An ampersand at the end marks nothing, and upper and
    // lower case count as the same.
    const struct {
        Word key;
        const char* caption;
        bool accel;
    } cases[] = {{'S', "&Save", true}, {'S', "&save", true}, {'A', "S&ave", true}, {'S', "Save", false},
                 {'S', "&&Save", false}, {'X', "A&&B &X", true}, {'B', "A&&B", false}, {'Q', "Quit&", false}};
    for (const auto& c : cases) EXPECT_EQ(IsAccel(c.key, c.caption), c.accel) << c.caption;
    EXPECT_EQ(StripHotkey("A&&B &Xyz"), "A&B Xyz");
}

TEST_F(StdFixture, LabelSizesToItsCaptionAndItsAcceleratorFocusesTheControl)
{
    auto* label = Add<TLabel>(10, 10, 10, 10);
    label->SetCaption("&Draught");
    const int w = label->Width();
    EXPECT_GT(w, 30);
    EXPECT_GT(label->Height(), 8);
    label->SetCaption("&Draught and trim");
    EXPECT_GT(label->Width(), w);
    auto* edit = Add<TEdit>(10, 30, 100, 21);
    auto* other = Add<TEdit>(10, 60, 100, 21);
    label->SetFocusControl(edit);
    other->SetFocus();
    SendKey(other, 'D', ssAlt);
    EXPECT_TRUE(edit->Focused());
    other->SetFocus();
    SendKey(other, 'X', ssAlt);
    EXPECT_TRUE(other->Focused());
    edit->Free();
    // The label must drop its link when the edit dies, or the Alt+D below would reach for a freed
    // control.
    EXPECT_EQ(label->FocusControl(), nullptr);
    SendKey(other, 'D', ssAlt);  // nothing to focus, nothing breaks
    EXPECT_TRUE(other->Focused());
}

TEST_F(StdFixture, LabelDrawsItsTextOpaqueOrTransparent)
{
    form->SetColor(clWhite);
    auto* label = Add<TLabel>(10, 10, 10, 10);
    label->SetCaption("Label");
    label->SetColor(clYellow);
    auto b = PaintToBitmap(form);
    const TRect r = label->BoundsRect();
    EXPECT_GT(Count(*b, r, clYellow), r.Width() * r.Height() / 2);
    EXPECT_GT(Dark(*b, r), 5);
    label->SetTransparent(true);
    // The first bitmap keeps the old look, so the form is painted again after the change. The
    // letters cover less than half of the label, hence the limit of half its area for the
    // background.
    b = PaintToBitmap(form);
    EXPECT_EQ(Count(*b, r, clYellow), 0);
    EXPECT_GT(Count(*b, r, clWhite), r.Width() * r.Height() / 2);
}

TEST_F(StdFixture, ButtonsClickByMouseSpaceEnterAndAccelerator)
{
    auto* button = Add<TButton>(10, 10, 75, 25);
    button->SetCaption("&Run");
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    ClickAt(button, 10, 10);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button->Focused());
    SendMouse(button, WM_LBUTTONDOWN, 10, 10);  // released outside: no click
    EXPECT_TRUE(button->Pressed());
    // The button is 75 wide, so x = 200 lies outside. It stops looking pressed while the pointer
    // is away, and the release out there must not count as a click.
    SendMouse(button, WM_MOUSEMOVE, 200, 10, ssLeft);
    EXPECT_FALSE(button->Pressed());
    SendMouse(button, WM_LBUTTONUP, 200, 10);
    EXPECT_EQ(clicks, 1);
    SendKey(button, VK_SPACE);
    EXPECT_EQ(clicks, 2);
    SendKey(button, VK_RETURN);
    EXPECT_EQ(clicks, 3);
    auto* edit = Add<TEdit>(10, 50, 100, 21);
    SendKey(edit, 'R', ssAlt);
    EXPECT_EQ(clicks, 4);
    button->SetEnabled(false);  // the window gets no input
    HostMouse(button, hmPress, mbLeft, 10, 10);
    HostMouse(button, hmRelease, mbLeft, 10, 10);
    EXPECT_EQ(clicks, 4);
}

TEST_F(StdFixture, DefaultAndCancelButtonsAnswerEnterAndEscapeAndSetTheModalResult)
{
    auto* ok = Add<TButton>(10, 10, 75, 25);
    auto* cancel = Add<TButton>(100, 10, 75, 25);
    auto* edit = Add<TEdit>(10, 50, 100, 21);
    ok->SetDefault(true);
    ok->ModalResult = mrOk;
    cancel->Cancel = true;
    cancel->ModalResult = mrCancel;
    std::vector<std::string> log;
    ok->OnClick = [&](TObject*) { log.push_back("ok"); };
    cancel->OnClick = [&](TObject*) { log.push_back("cancel"); };
    edit->SetFocus();
    SendKey(edit, VK_RETURN);
    // A click passes the button's ModalResult on to the form, so the form's value tells which
    // button answered the key.
    EXPECT_EQ(form->ModalResult(), mrOk);
    SendKey(edit, VK_ESCAPE);
    EXPECT_EQ(form->ModalResult(), mrCancel);
    cancel->SetFocus();
    SendKey(cancel, VK_RETURN);  // the focused button, not the default
    EXPECT_EQ(log, (std::vector<std::string>{"ok", "cancel", "cancel"}));
}

TEST_F(StdFixture, CheckBoxesToggleAndRaiseOnClick)
{
    auto* box = Add<TCheckBox>(10, 10, 120, 17);
    box->SetCaption("Show Axis");
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };
    ClickAt(box, 5, 8);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(clicks, 1);
    SendKey(box, VK_SPACE);
    EXPECT_FALSE(box->Checked());
    box->SetChecked(true);  // as the user's click
    EXPECT_EQ(clicks, 3);
    box->SetChecked(true);
    EXPECT_EQ(clicks, 3);
    box->AllowGrayed = true;
    box->SetChecked(false);
    const TCheckBoxState cycle[] = {cbGrayed, cbChecked, cbUnchecked};
    for (TCheckBoxState s : cycle) {
        ClickAt(box, 5, 8);
        EXPECT_EQ(box->State(), s);
    }
    // The tick shows in the box only while checked.
    const TRect boxArea = Bounds(box->Left(), box->Top() + 2, 13, 13);
    auto b = PaintToBitmap(form);
    // The empty box may hold black pixels of its own, so the tick is measured as an increase over
    // this count.
    const int unchecked = Count(*b, boxArea, clBlack);
    box->SetChecked(true);
    b = PaintToBitmap(form);
    EXPECT_GT(Count(*b, boxArea, clBlack), unchecked + 10);

    // Two quick clicks (the second press comes as a double click) toggle twice.
    box->AllowGrayed = false;
    box->SetChecked(false);
    clicks = 0;
    ClickAt(box, 5, 8);
    SendMouse(box, WM_LBUTTONDBLCLK, 5, 8);
    SendMouse(box, WM_LBUTTONUP, 5, 8);
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(clicks, 2);
}

TEST_F(StdFixture, RadioButtonsExcludeTheirSiblingsOnly)
{
    auto* group = Add<TGroupBox>(10, 10, 150, 100);
    group->SetCaption("Clipboard");
    auto* a = Add<TRadioButton>(8, 20, 100, 17, group);
    auto* b = Add<TRadioButton>(8, 40, 100, 17, group);
    auto* outside = Add<TRadioButton>(170, 10, 100, 17);
    // Checked before anything in the group changes, so that an exclusion reaching beyond the group
    // would clear it and be noticed.
    outside->SetChecked(true);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    a->SetChecked(true);
    ClickAt(b, 5, 8);
    EXPECT_TRUE(b->Checked());
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(outside->Checked());
    EXPECT_EQ(clicks, 1);
    ClickAt(b, 5, 8);  // already checked: no second click
    EXPECT_EQ(clicks, 1);
    // Aligned children stay inside the frame, below the caption.
    auto* inner = Add<TEdit>(0, 0, 10, 10, group);
    inner->SetAlign(alClient);
    EXPECT_GT(inner->Top(), 8);
    EXPECT_GT(inner->Left(), 0);
    EXPECT_LT(inner->Left() + inner->Width(), group->ClientWidth());
}

// Any Min, Max, page and steps, up to the ends of the integers: keys, thumb and page stay
// within the range a 64-bit count gives.
TEST_F(StdFixture, ScrollBarRangesToTheEndsOfTheIntegers)
{
    const int lo = INT_MIN, hi = INT_MAX;
    struct Row {
        int min, max, page;
    };
    // Worked by the formulas below: lo..hi with page hi has 4294967296 values and a last position
    // of 2147483647 - 2147483646 = 1. For -5..5 with page hi the page is cut to 11 and the last
    // position is max(-5, 5 - 10) = -5, so that bar cannot move.
    const Row rows[] = {{lo, hi, 0}, {lo, hi, hi}, {0, hi, hi}, {lo, 0, 1}, {lo, hi, 1000}, {hi - 1, hi, 2}, {-5, 5, hi}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.min << ".." << row.max << " page " << row.page);
        auto* bar = Add<TScrollBar>(10, 10, 200, 17);
        bar->SetParams(row.min, row.min, row.max);
        bar->SetPageSize(row.page);
        // Widened before subtracting: for lo..hi the result is 4294967296, which a 32-bit int
        // cannot hold.
        const long long range = (long long)row.max - row.min + 1;
        const long long page = std::min<long long>(row.page, range);
        // A page of 0 counts like a page of 1, both letting the position reach max; the outer max
        // keeps the last position from falling below min.
        const long long last = std::max<long long>(row.min, row.max - std::max(page - 1, 0LL));
        EXPECT_EQ(bar->PageSize(), page);
        // A step this large overflows an int when added to a position above 0 or taken from one
        // below -1, yet the bar has to stop at its ends.
        bar->SmallChange = bar->LargeChange = hi;
        SendKey(bar, VK_END);
        EXPECT_EQ(bar->Position(), last);
        SendKey(bar, VK_NEXT);
        EXPECT_EQ(bar->Position(), last);
        SendKey(bar, VK_RIGHT);
        EXPECT_EQ(bar->Position(), last);
        SendKey(bar, VK_HOME);
        EXPECT_EQ(bar->Position(), row.min);
        SendKey(bar, VK_PRIOR);
        EXPECT_EQ(bar->Position(), row.min);
        SendKey(bar, VK_RIGHT);
        // From lo, one step of hi leads to -1 if the last position allows it; for lo..hi with page
        // 0 the bar then stands at -1.
        EXPECT_EQ(bar->Position(), std::min<long long>(last, (long long)row.min + hi));
        bar->SetPosition(row.min);
        TRect thumb = bar->ThumbRect();
        EXPECT_GE(thumb.Left, 0);
        EXPECT_LE(thumb.Left, thumb.Right);
        EXPECT_LE(thumb.Right, 200);
        // The arrows take 17 pixels at each end, which leaves a track of 166. A thumb that fills
        // it, or a bar whose last position is its min, has nothing to drag.
        if (thumb.Right - thumb.Left < 200 - 2 * 17 && last > row.min) {
            // The thumb dragged to the far end and back.
            SendMouse(bar, WM_LBUTTONDOWN, thumb.Left + 2, 8);
            SendMouse(bar, WM_MOUSEMOVE, 400, 8, ssLeft);
            EXPECT_EQ(bar->Position(), last);
            SendMouse(bar, WM_MOUSEMOVE, -400, 8, ssLeft);
            EXPECT_EQ(bar->Position(), row.min);
            SendMouse(bar, WM_LBUTTONUP, -400, 8);
            bar->SetPosition(row.max);
            thumb = bar->ThumbRect();
            EXPECT_EQ(thumb.Right, 200 - 17);  // the thumb at the end of its track
        }
        delete bar;
    }
}

TEST_F(StdFixture, ScrollBarStepsPagesAndTracksTheThumb)
{
    auto* bar = Add<TScrollBar>(10, 10, 200, 17);
    bar->SetParams(0, 0, 100);
    bar->SmallChange = 2;
    bar->LargeChange = 10;
    std::vector<std::string> log;
    bar->OnScroll = [&](TObject*, TScrollCode code, int& pos) {
        log.push_back(std::to_string(code) + ":" + std::to_string(pos));
    };
    int changes = 0;
    bar->OnChange = [&](TObject*) { ++changes; };
    // x = 195 falls in the right arrow, which begins at 183. The three clicks give 0 + 2 = 2, 2 +
    // 10 = 12 and 12 - 2 = 10.
    ClickAt(bar, 200 - 5, 8);  // the right arrow
    EXPECT_EQ(bar->Position(), 2);
    ClickAt(bar, 150, 8);  // the track right of the thumb
    EXPECT_EQ(bar->Position(), 12);
    ClickAt(bar, 3, 8);  // the left arrow
    EXPECT_EQ(bar->Position(), 10);
    EXPECT_EQ(changes, 3);
    // Drag the thumb to the end.
    const TRect thumb = bar->ThumbRect();
    SendMouse(bar, WM_LBUTTONDOWN, thumb.Left + 2, 8);
    SendMouse(bar, WM_MOUSEMOVE, 400, 8, ssLeft);
    EXPECT_EQ(bar->Position(), 100);
    SendMouse(bar, WM_LBUTTONUP, 400, 8);
    EXPECT_EQ(log.back(), "8:100");  // end of scrolling
    EXPECT_EQ(log[log.size() - 2], "4:100");  // the thumb's final position
    // A handler may change where the bar goes.
    bar->OnScroll = [](TObject*, TScrollCode, int& pos) { pos = 50; };
    // Home would ask for 0; the handler writes 50 through its reference, and the bar goes there.
    SendKey(bar, VK_HOME);
    EXPECT_EQ(bar->Position(), 50);
    EXPECT_THROW(bar->SetParams(0, 10, 5), base::EInvalidOperation);
    bar->SetPageSize(20);
    bar->SetPosition(100);
    // A page of 20 values that ends at 100 starts at 100 - 20 + 1 = 81.
    EXPECT_EQ(bar->Position(), 81);  // the page ends at Max
}

TEST_F(StdFixture, PictureOfTheStandardControls)
{
    auto* label = Add<TLabel>(10, 8, 10, 10);
    label->SetCaption("&Label");
    auto* button = Add<TButton>(10, 30, 75, 25);
    button->SetCaption("&Button");
    button->SetDefault(true);
    auto* box = Add<TCheckBox>(100, 34, 110, 17);
    box->SetCaption("&Check box");
    box->SetChecked(true);
    auto* group = Add<TGroupBox>(10, 65, 200, 80);
    group->SetCaption("Group");
    auto* r1 = Add<TRadioButton>(10, 20, 120, 17, group);
    r1->SetCaption("Radio one");
    auto* r2 = Add<TRadioButton>(10, 42, 120, 17, group);
    r2->SetCaption("Radio two");
    r2->SetChecked(true);
    auto* bar = Add<TScrollBar>(10, 160, 200, 17);
    bar->SetParams(30, 0, 100);
    auto* vbar = Add<TScrollBar>(230, 10, 150, 17);
    vbar->SetKind(sbVertical);  // turns the bar
    vbar->SetPageSize(50);
    auto* disabled = Add<TButton>(220, 180, 75, 25);
    disabled->SetCaption("Off");
    disabled->SetEnabled(false);
    auto b = PaintToBitmap(form);
    SaveSnapshot(*b, "stdctrls");
    // The group's caption interrupts its frame; the bar's thumb is a raised button.
    EXPECT_GT(Count(*b, group->BoundsRect(), TColor(ColorToRGB(clBtnShadow))), 100);
    // clBtnFace names a system colour, so it is turned into its RGB value before it can be
    // compared with pixels.
    EXPECT_GT(Count(*b, bar->ThumbRect(), TColor(ColorToRGB(clBtnFace))), 0);
}

TEST_F(StdFixture, LabelAlignmentWrappingAndLayout)
{
    auto* label = Add<TLabel>(100, 10, 10, 10);
    label->SetAlignment(taRightJustify);
    label->SetCaption("Right");
    // Noted while the text is short: a longer one must move Left and leave this edge where it is.
    const int right = label->Left() + label->Width();
    label->SetCaption("Right aligned text");
    EXPECT_EQ(label->Left() + label->Width(), right);  // grows to the left
    const int oneLine = label->Height();
    label->SetWordWrap(true);
    // Set before the caption, so that the new text is broken at 40 pixels; a height above two
    // lines then means at least three.
    label->SetWidth(40);
    label->SetCaption("several short words here");
    EXPECT_GT(label->Height(), 2 * oneLine);
    EXPECT_LE(label->Width(), 40);  // the widest line
    // Centred vertically in a label taller than its text.
    label->SetAutoSize(false);
    label->SetWordWrap(false);
    label->SetCaption("Mid");
    // With AutoSize off the label keeps these 60 rows, from 100 to 160. Centred text stands in the
    // middle third, 120 to 140, and the first 20 rows stay empty.
    label->SetBounds(10, 100, 60, 60);
    label->SetLayout(tlCenter);
    form->SetColor(clWhite);
    label->SetTransparent(true);
    auto b = PaintToBitmap(form);
    EXPECT_EQ(Dark(*b, Rect(10, 100, 70, 120)), 0);
    EXPECT_GT(Dark(*b, Rect(10, 120, 70, 140)), 5);
}
