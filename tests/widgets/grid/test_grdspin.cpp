// The spin button pair and the spin edit: repeating while held (on the timer), layout and
// glyphs, stepping integers, floats, dates and times by buttons and keys, and typing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Locale.h"
#include "platform/forms/Forms.h"
#include "platform/system/Beep.h"
#include "platform/system/Thread.h"
#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "tests/platform/ControlFixture.h"
#include "widgets/grid/GrdSpin.h"

using namespace platform;
using namespace grid;

namespace {

// Steps, types into and leaves spin edits, plain and masked, then compares their text, value,
// caret and beeps with what is expected. SetUp saves the global format settings and installs fixed
// ones, so date, time and float texts do not depend on the machine; TearDown puts the saved ones
// back, which lets a test change them midway. A beep hook counts refused input in a shared counter
// that runs on through a whole test. The masked tests derive from this fixture and reuse its
// helpers.
struct SpinTest : ControlFixture {
    void SetUp() override
    {
        EnsurePlatform();
        ControlFixture::SetUp();
        saved = base::FormatSettings();
        base::TFormatSettings s = saved;
        s.DecimalSeparator = '.';
        s.ThousandSeparator = ',';
        s.DateSeparator = '/';
        s.TimeSeparator = ':';
        s.ShortDateFormat = "m/d/yyyy";
        s.LongTimeFormat = "hh:nn:ss";
        base::SetFormatSettings(s);
        SetBeepHook([this](UINT) { ++beeps; });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it has to be removed before the fixture is destroyed,
        // or a later beep would write to a dead counter.
        SetBeepHook(nullptr);
        base::SetFormatSettings(saved);
        ControlFixture::TearDown();
    }
    TGrdSpinEdit* Spin(TGrdSpinType type = sptNormal)
    {
        // A test that makes several edits stacks them on the same spot; this does no harm, since
        // messages are sent to a control directly and not by screen position.
        auto* e = Add<TGrdSpinEdit>(10, 10, 100, 24);
        e->SetSpinType(type);
        return e;
    }
    // Presses the left button on the pair's up or down half.
    static void Press(TGrdSpinButton* pair, bool up, UINT msg = WM_LBUTTONDOWN)
    {
        // The message goes to the pair and not to the half, so the point is the half's centre in
        // the pair's coordinates. A second call with WM_LBUTTONUP ends the press.
        TExTimerSpeedButton* b = up ? pair->UpButton() : pair->DownButton();
        SendMouse(pair, msg, b->Left() + b->Width() / 2, b->Top() + b->Height() / 2);
    }
    // Each case: the text, the caret, a step up or down, and the text after it.
    struct StepCase {
        const char* from;
        int caret;
        bool up;
        const char* to;
    };
    static void RunSteps(TGrdSpinEdit* e, std::initializer_list<StepCase> cases)
    {
        for (const StepCase& c : cases) {
            // The caret is placed after the text, because setting a text can move it and the caret
            // decides which field steps.
            e->SetText(c.from);
            e->SetSelStart(c.caret);
            if (c.up) e->UpClick();
            else e->DownClick();
            EXPECT_EQ(e->Text(), c.to) << c.from << " caret " << c.caret;
            // The caret must stay put even when the text changes length, so that repeated clicks
            // go on stepping the same field.
            EXPECT_EQ(e->SelStart(), c.caret) << c.from;
        }
    }
    base::TFormatSettings saved;
    int beeps = 0;
};

}  // namespace

TEST_F(SpinTest, APressClicksAtOnceThenRepeatsOnTheTimerUntilTheRelease)
{
    auto* e = Spin();
    TGrdSpinButton* pair = e->Button();
    Press(pair, true);
    EXPECT_EQ(e->Text(), "1");  // on the press
    TTimer* timer = pair->UpButton()->RepeatTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->Enabled());
    // The wait before the first repeat is longer than the later gaps, which leaves time to release
    // after a single step.
    EXPECT_EQ(timer->Interval(), 400u);
    // Calling the handler directly checks the first repeat without waiting for it.
    timer->OnTimer(timer);  // the first repeat, then every 100 ms
    EXPECT_EQ(timer->Interval(), 100u);
    EXPECT_EQ(e->Text(), "2");
    // Left running on its own, the timer keeps stepping while the button is held.
    EXPECT_TRUE(ProcessUntil([&] { return e->Value() >= 4; }, 2000));
    Press(pair, true, WM_LBUTTONUP);
    EXPECT_FALSE(timer->Enabled());
    // How many steps the timer made depends on the machine's speed, so the value is read here and
    // the later checks are relative to it.
    const int held = e->Value();
    Application->ProcessMessages();
    EXPECT_EQ(e->Value(), held);  // the release adds no click

    // A short press and release: exactly one step.
    Press(pair, false);
    Press(pair, false, WM_LBUTTONUP);
    EXPECT_EQ(e->Value(), held - 1);
    EXPECT_TRUE(e->Focused());  // the pair hands the focus to its edit
}

TEST_F(SpinTest, ThePairsLayoutGlyphsAndWinXPFlag)
{
    auto* pair = Add<TGrdSpinButton>(10, 10, 10, 30);
    EXPECT_EQ(pair->Width(), 15);  // never narrower
    // Rectangles end before their right and bottom edges: the up half covers rows 0 to 14 and the
    // down half rows 14 to 29 of the 30.
    EXPECT_EQ(pair->UpButton()->BoundsRect(), Rect(0, 0, 15, 15));
    EXPECT_EQ(pair->DownButton()->BoundsRect(), Rect(0, 14, 15, 30));  // one shared row
    EXPECT_EQ(pair->UpButton()->Glyph()->Width(), 9);
    EXPECT_EQ(pair->UpButton()->Glyph()->Height(), 6);
    // Setting no glyph brings back the default arrow, which is a single image, so the count of 2
    // has to fall back to 1 with it.
    pair->SetDownNumGlyphs(2);
    pair->SetDownGlyph(nullptr);
    EXPECT_EQ(pair->DownNumGlyphs(), 1);
    // The default arrows: 7 pixels at the base, one at the tip.
    TBitmap* up = pair->UpButton()->Glyph();
    // Each comparison adds 0 or 1, so the sums count the black pixels in row 4, the arrow's base,
    // and row 1, its tip.
    int base = 0, tip = 0;
    for (int x = 0; x < 9; ++x) {
        base += up->Canvas()->Pixel(x, 4) == clBlack;
        tip += up->Canvas()->Pixel(x, 1) == clBlack;
    }
    EXPECT_EQ(base, 7);
    EXPECT_EQ(tip, 1);
    auto bmp = PaintToBitmap(pair);
    SaveSnapshot(*bmp, "spinpair");
    EXPECT_GT(Dark(*bmp, Rect(0, 0, 15, 14)), 8);
    EXPECT_GT(Dark(*bmp, Rect(0, 15, 15, 30)), 8);

    pair->SetTabStop(true);
    pair->SetFocus();
    // An arrow key on the focused pair moves the focus mark between the halves; the flag checked
    // below belongs to the half that now has it.
    SendKey(pair, VK_DOWN);
    EXPECT_EQ(pair->FocusedButton(), pair->DownButton());
    EXPECT_TRUE(pair->DownButton()->TimeBtnState & tbFocusRect);
    pair->SetIsWinXP(true);
    EXPECT_TRUE(pair->UpButton()->IsWinXP);
    EXPECT_TRUE(pair->DownButton()->IsWinXP);

    // Side by side, the down half comes first at the left and the up half points right.
    pair->SetDirection(spHorizontal);
    EXPECT_EQ(pair->Width(), 20);
    EXPECT_EQ(pair->DownButton()->Left(), 0);
    EXPECT_EQ(pair->UpButton()->Left(), 11);
    EXPECT_EQ(pair->UpButton()->Direction, bdRight);
    SaveSnapshot(*PaintToBitmap(pair), "spinpair-horizontal");
}

TEST_F(SpinTest, IntegersStepByKeysWithinTheirLimits)
{
    auto* e = Spin();
    EXPECT_EQ(e->Text(), "0");
    SendKey(e, VK_UP);
    EXPECT_EQ(e->Text(), "1");
    e->SetValue(99);
    // The first Page Up reaches the limit of 100 and the other two stay there. Page Down then
    // gives 99 at once, so the extra presses were not stored up.
    for (int i = 0; i < 3; ++i) SendKey(e, VK_PRIOR);
    EXPECT_EQ(e->Value(), 100);
    SendKey(e, VK_NEXT);
    EXPECT_EQ(e->Value(), 99);
    e->MinValue = e->MaxValue = 5;  // equal limits: none
    e->SetValue(500);
    EXPECT_EQ(e->Value(), 500);
    // Equal limits have just switched limiting off, yet the minimum still serves as the value of a
    // text that is no number.
    e->SetText("x");
    EXPECT_EQ(e->Value(), 5);  // unreadable: the minimum
    e->SetReadOnly(true);
    // A step on a read-only edit is refused with a beep before the text is touched: "x" is not
    // even replaced by the 5 it reads as.
    e->UpClick();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(e->Text(), "x");
    auto bmp = PaintToBitmap(e);
    SaveSnapshot(*bmp, "spinedit");
    // The text stops short of the buttons, also when they lie side by side.
    EXPECT_EQ(e->FormatRect().Right, e->ClientWidth() - 15 - 2);
    // Turning the pair widens it from 15 to 20 pixels, and the text area has to give up the same
    // 5.
    e->SetDirection(spHorizontal);
    EXPECT_EQ(e->Button()->Width(), 20);
    EXPECT_EQ(e->FormatRect().Right, e->ClientWidth() - 20 - 2);
    // One pixel is left free between the pair and the right edge of the client area.
    EXPECT_EQ(e->Button()->Left() + e->Button()->Width(), e->ClientWidth() - 1);
}

TEST_F(SpinTest, FloatsStepByTheirIncrementAndRefuseAnExtraDecimal)
{
    auto* e = Spin(sptFloat);
    e->SetPrecision(2);
    e->SetFloatValue(1);
    EXPECT_EQ(e->Text(), "1.00");
    e->UpClick();  // IncrementFloat 0: nothing moves
    EXPECT_EQ(e->Text(), "1.00");
    e->IncrementFloat = 0.25;
    e->UpClick();
    EXPECT_EQ(e->Text(), "1.25");
    EXPECT_DOUBLE_EQ(e->FloatValue(), 1.25);
    e->SetFocus();
    // The caret stands behind the second decimal, so a '5' would make a third and is refused. It
    // is the only beep of the test: the earlier step by an increment of 0 was silent.
    e->SetSelStart(4);
    SendChar(e, '5');
    EXPECT_EQ(e->Text(), "1.25");
    EXPECT_EQ(beeps, 1);
    e->SetText("abc");
    EXPECT_DOUBLE_EQ(e->FloatValue(), e->MinFloatValue);
}

TEST_F(SpinTest, TypingIsFilteredByKind)
{
    auto* e = Spin();
    e->SetFocus();
    e->SetText("5");
    e->SetSelStart(1);
    SendChar(e, '-');  // only at the start
    EXPECT_EQ(e->Text(), "5");
    e->SetSelStart(0);
    SendChar(e, '-');
    EXPECT_EQ(e->Text(), "-5");
    SendChar(e, 'a');
    SendChar(e, '.');
    EXPECT_EQ(e->Text(), "-5");
    // One beep each for the '-' behind the digit, the 'a' and the '.'; the '-' at the start was
    // accepted silently.
    EXPECT_EQ(beeps, 3);

    auto* f = Spin(sptFloat);
    f->ExcelStyleDecimalSeparator = true;
    // The edit exists before the settings change and still follows them, so the separator is
    // looked up when the key arrives and not when the control is made.
    base::TFormatSettings s = base::FormatSettings();
    s.DecimalSeparator = ',';
    s.ThousandSeparator = '.';
    base::SetFormatSettings(s);
    f->SetFocus();
    f->SetText("3");
    f->SetSelStart(1);
    SendKey(f, VK_DECIMAL);  // the keypad's '.' types the locale's separator
    EXPECT_EQ(f->Text(), "3,");
    SendChar(f, ',');  // one separator only
    EXPECT_EQ(f->Text(), "3,");

    auto* t = Spin(sptTime);
    t->SetFocus();
    // The text already holds the two separators a time can have, so a third one at its end is
    // refused.
    t->SetText("1:2:");
    t->SetSelStart(4);
    SendChar(t, ':');
    EXPECT_EQ(t->Text(), "1:2:");
}

TEST_F(SpinTest, DatesStepTheFieldUnderTheCaret)
{
    auto* e = Spin();
    e->SetSpinType(sptDate);  // "0" reads as today
    // Rounding down drops the time of day and leaves the whole day.
    EXPECT_EQ(e->Text(), base::DateToStr(std::floor(base::Now())));
    // Fields are found by the separators and not by fixed columns: in "3/31/2008" caret 1 is still
    // in the month. A month or year step keeps the day where it can and otherwise takes the last
    // day of the month, so 1/31 becomes 2/28. A day step carries over: 1/31 becomes 2/1, and
    // 1/1/2005 goes back to 12/31/2004.
    RunSteps(e, {
                    {"1/31/2005", 0, true, "2/28/2005"},
                    {"1/31/2005", 2, true, "2/1/2005"},
                    {"1/31/2005", 6, true, "1/31/2006"},
                    {"2/29/2008", 6, true, "2/28/2009"},  // no 29 February in 2009
                    {"2/29/2008", 6, false, "2/28/2007"},
                    {"3/31/2008", 1, false, "2/29/2008"},
                    {"1/1/2005", 3, false, "12/31/2004"},
                });
    // Limits apply to dates.
    e->MinDateValue = base::EncodeDate(2005, 1, 1);
    e->MaxDateValue = base::EncodeDate(2005, 12, 31);
    e->SetText("12/31/2005");
    // Caret 3 is in the day, so the step would give 1/1/2006, past the maximum, and the text
    // stays.
    e->SetSelStart(3);
    e->UpClick();
    EXPECT_EQ(e->Text(), "12/31/2005");
}

TEST_F(SpinTest, TimesStepTheirFieldAndWrapBelowMidnight)
{
    auto* e = Spin(sptTime);
    // A step carries into the larger fields, as 10:59:59 plus a minute gives 11:00:59, and there
    // is no date to carry into: an hour below 00:00:30 is 23:00:30, and an hour past 23:30:00 is
    // 00:30:00.
    RunSteps(e, {
                    {"00:00:30", 0, false, "23:00:30"},
                    {"10:59:59", 4, true, "11:00:59"},
                    {"10:00:00", 7, false, "09:59:59"},
                    {"23:30:00", 1, true, "00:30:00"},
                });
}

TEST_F(SpinTest, ReturnIsTabTurnsEnterIntoTabAndPostsATabToItself)
{
    auto* e = Spin();
    auto* next = Add<TEdit>(10, 60, 80, 22);
    // The Tab needs another tab stop to move to.
    next->SetTabStop(true);
    e->ReturnIsTab = true;
    std::vector<Word> keys;
    e->OnKeyDown = [&](TObject*, Word& k, TShiftState) { keys.push_back(k); };
    e->SetFocus();
    SendKey(e, VK_RETURN);
    // The handler sees one key, already turned into Tab, and never the Enter itself.
    EXPECT_EQ(keys, std::vector<Word>{VK_TAB});
    // The Tab is posted and not handled on the spot, so the focus moves only once the message
    // queue runs.
    EXPECT_TRUE(e->Focused());
    Application->ProcessMessages();  // the posted Tab moves on
    EXPECT_TRUE(next->Focused());
}

TEST_F(SpinTest, ThemedAndFlatButtonsStillShowTheirArrows)
{
    auto* e = Spin();
    e->SetIsWinXP(true);
    auto themed = PaintToBitmap(e->Button());
    SaveSnapshot(*themed, "spinpair-themed");
    // The halves are counted apart, since a count over the whole pair could hide a missing arrow.
    const int w = e->Button()->Width(), h = e->Button()->Height();
    EXPECT_GT(Dark(*themed, Rect(0, 0, w, h / 2)), 0);  // the style's arrows
    EXPECT_GT(Dark(*themed, Rect(0, h / 2, w, h)), 2);
    e->SetIsWinXP(false);
    e->SetSpinFlat(true);
    auto flat = PaintToBitmap(e->Button());
    SaveSnapshot(*flat, "spinpair-flat");
    EXPECT_GT(Dark(*flat, Rect(0, 0, w, h / 2)), 2);
}

TEST_F(SpinTest, LeavingWritesAValueOutsideItsLimitsBackLimited)
{
    auto* e = Spin();
    auto* other = Add<TEdit>(10, 60, 80, 22);
    e->SetFocus();
    // Setting the text does not limit it; only losing the focus does, which is why each case first
    // takes the focus and then hands it to the other edit.
    e->SetText("250");
    other->SetFocus();
    EXPECT_EQ(e->Text(), "100");
    auto* f = Spin(sptFloat);
    f->SetFocus();
    f->SetText("-3.5");
    other->SetFocus();
    EXPECT_EQ(f->Text(), "0");
    // Texts past 32 and 64 bits and a lone minus (limits 0 to 100; an emptied edit and a
    // text that is no number stay, a text inside the limits stays as typed).
    const struct {
        TGrdSpinType type;
        const char* typed;
        const char* left;
    } cases[] = {{sptNormal, "99999999999", "100"},
                 {sptNormal, "2147483648", "100"},
                 {sptNormal, "4294967296", "100"},
                 {sptNormal, "-2147483649", "0"},
                 {sptNormal, "99999999999999999999999", "100"},
                 {sptNormal, "-99999999999999999999999", "0"},
                 {sptNormal, "-", "0"},
                 {sptNormal, "", ""},
                 {sptNormal, "007", "007"},
                 {sptFloat, "-", "0"},
                 {sptNormal, "x1", "x1"},
                 {sptFloat, "99999999999", "100"},
                 {sptFloat, "", ""}};
    // The large numbers would go wrong if cut to 32 bits before the comparison: 4294967296 would
    // become 0 and look valid, and 2147483648 would turn negative and end at 0 instead of 100.
    // "007" is inside the limits, so it is not rewritten as "7".
    for (const auto& k : cases) {
        auto* s = Spin(k.type);
        s->SetFocus();
        s->SetText(k.typed);
        other->SetFocus();
        EXPECT_EQ(s->Text(), k.left) << "typed " << k.typed << (k.type == sptFloat ? " (float)" : "");
    }
}

namespace {

struct MaskSpinTest : SpinTest {
    TExMaskSpinEdit* MaskSpin(const std::string& mask, TGrdSpinType type)
    {
        auto* e = Add<TExMaskSpinEdit>(10, 10, 120, 24);
        // Setting the type can rewrite the text, as "0" becomes today's date, so the mask is in
        // place first and that text already goes through it.
        e->SetEditMask(mask);
        e->SetSpinType(type);
        return e;
    }
    // Types the characters one by one at the caret.
    static void Type(TWinControl* e, const std::string& s)
    {
        // Each character is a message of its own, so a refused one does not stop those after it.
        for (char c : s) SendChar(e, c);
    }
};

}  // namespace

TEST_F(MaskSpinTest, IntegersTakeOnlyWhatTheMaskTakesAndStepWithinTheirLimits)
{
    // Each 9 is a place for an optional digit, the 0 keeps the mask's literals out of the text,
    // and '_' marks an empty place. That is why Text gives "0" while EditText gives "0__".
    auto* e = MaskSpin("999;0;_", sptNormal);
    int changes = 0, completes = 0;
    e->OnChange = [&](TObject*) { ++changes; };
    e->OnEditComplete = [&](TObject*) { ++completes; };
    EXPECT_EQ(e->Text(), "0");
    EXPECT_EQ(e->EditText(), "0__");
    e->SetFocus();
    // With everything selected, the '4' replaces the "0" instead of being added to it.
    e->SelectAll();
    Type(e, "4x2");  // the letter is refused with a beep
    EXPECT_EQ(e->Text(), "42");
    EXPECT_EQ(beeps, 1);
    Type(e, "7");
    EXPECT_EQ(e->Text(), "427");
    EXPECT_EQ(completes, 1);  // every place filled
    Type(e, "1");  // no place left
    EXPECT_EQ(e->Text(), "427");
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(e->Value(), 427);  // read as typed; limited when set, stepped or left
    e->SetValue(98);
    // The typing and SetValue above may have raised the event too, so the count restarts for the
    // steps alone: 98 to 99 and 99 to 100 make two changes, and the last two Page Ups make none.
    changes = 0;
    SendKey(e, VK_UP);
    EXPECT_EQ(e->Text(), "99");
    for (int i = 0; i < 3; ++i) SendKey(e, VK_PRIOR);
    EXPECT_EQ(e->Text(), "100");
    EXPECT_EQ(changes, 2);  // a step to the same text changes nothing
    // The first press steps from 1 to 0, and the second finds the minimum and leaves it.
    e->SetValue(1);
    Press(e->Button(), false);
    Press(e->Button(), false, WM_LBUTTONUP);
    Press(e->Button(), false);
    Press(e->Button(), false, WM_LBUTTONUP);
    EXPECT_EQ(e->Text(), "0");  // the minimum holds
    EXPECT_EQ(e->EditText(), "0__");
}

TEST_F(MaskSpinTest, DatesAndTimesStepTheMasksFieldUnderTheCaret)
{
    base::TFormatSettings s = base::FormatSettings();
    // Two-digit months and days give every date ten characters, which is what the mask's fixed
    // places need.
    s.ShortDateFormat = "mm/dd/yyyy";
    base::SetFormatSettings(s);
    // The 1 in the mask keeps the separators in the text, so the steps read and write complete
    // dates.
    auto* d = MaskSpin("!99/99/0000;1;_", sptDate);
    RunSteps(d, {
                    {"01/31/2005", 0, true, "02/28/2005"},
                    {"01/31/2005", 4, true, "02/01/2005"},
                    {"01/31/2005", 8, true, "01/31/2006"},
                    {"01/01/2005", 3, false, "12/31/2004"},
                });
    d->SetFocus();
    d->SetText("01/31/2005");
    d->SetSelStart(0);
    // The '1' and the '2' overwrite the month's digits, turning 01 into 12. The caret then passes
    // the slash into the day, so the press below steps 12/31/2005 to 01/01/2006.
    Type(d, "1a2");  // the letter is refused; typing steps over the separator
    EXPECT_EQ(d->Text(), "12/31/2005");
    EXPECT_EQ(beeps, 1);
    Press(d->Button(), true);  // the caret stands in the day now
    Press(d->Button(), true, WM_LBUTTONUP);
    EXPECT_EQ(d->Text(), "01/01/2006");

    auto* t = MaskSpin("!90:00:00;1;_", sptTime);
    // In the third case a single second carries through two fields, from 10:59:59 to 11:00:00.
    RunSteps(t, {
                    {"10:59:59", 0, false, "09:59:59"},
                    {"10:59:59", 4, true, "11:00:59"},
                    {"10:59:59", 7, true, "11:00:00"},
                    {"00:00:30", 1, false, "23:00:30"},
                });
    t->SetFocus();
    t->SetText("10:20:30");
    // Caret 3 is before the tens of the minutes, so the '4' turns 20 into 40 and leaves the caret
    // inside that field for the Down key, which gives 39.
    t->SetSelStart(3);
    Type(t, "4:");  // a digit goes in, a third separator beeps
    EXPECT_EQ(t->Text(), "10:40:30");
    // The count still includes the beep for the letter typed into the date.
    EXPECT_EQ(beeps, 2);
    SendKey(t, VK_DOWN);  // the caret is in the minutes still
    EXPECT_EQ(t->Text(), "10:39:30");
}

TEST_F(MaskSpinTest, TheMaskAndTheValueStreamWithoutTheButtonPair)
{
    auto* e = MaskSpin("!90:00:00;1;_", sptTime);
    // These values differ from the usual limits of 0 and 100 and the step of 1, so a property lost
    // on the way would show after reading.
    e->MinValue = 3;
    e->MaxValue = 9;
    e->Increment = 2;
    e->SetDirection(spHorizontal);
    e->SetText("07:08:09");
    TMemoryStream stream;
    stream.WriteComponent(e);
    auto* back = Add<TExMaskSpinEdit>(10, 40, 120, 24);
    // The pair is a component owned by the edit. Were it written to the stream as well, reading
    // would add a second one and raise this count.
    const int parts = back->ComponentCount();
    // Writing leaves the position at the end, so it goes back to the start before the read.
    stream.SetPosition(0);
    stream.ReadComponent(back);
    EXPECT_EQ(back->ComponentCount(), parts);  // still its own pair only
    EXPECT_EQ(back->EditMask(), "!90:00:00;1;_");
    EXPECT_EQ(back->SpinType(), sptTime);
    EXPECT_EQ(back->Text(), "07:08:09");
    EXPECT_EQ(back->Direction(), spHorizontal);
    EXPECT_EQ(back->MinValue, 3);
    EXPECT_EQ(back->MaxValue, 9);
    EXPECT_EQ(back->Increment, 2);
}

TEST_F(SpinTest, FloatLimitsStreamEvenAtZero)
{
    struct Case {
        double min, max;
        bool maxWritten;
    } cases[] = {{0, 100, false}, {-5, 0, true}, {0, 0, true}, {1.5, 2.5, true}};
    // A maximum of 100 is the default and is left out of the stream. A maximum of 0 has to be
    // written, because a reader that does not find it would keep 100.
    for (const Case& c : cases) {
        auto* e = Spin(sptFloat);
        e->MinFloatValue = c.min;
        e->MaxFloatValue = c.max;
        TMemoryStream stream;
        stream.WriteComponent(e);
        // Property names stand in the stream as plain text, so a search for the name tells whether
        // the value was written.
        EXPECT_EQ(stream.DataString().find("MaxFloatValue") != std::string::npos, c.maxWritten) << c.max;
        // The second edit is new and holds the defaults, so other limits found in it can only come
        // from the stream.
        auto* back = Spin(sptFloat);
        stream.SetPosition(0);
        stream.ReadComponent(back);
        EXPECT_EQ(back->MinFloatValue, c.min);
        EXPECT_EQ(back->MaxFloatValue, c.max);
    }
}
