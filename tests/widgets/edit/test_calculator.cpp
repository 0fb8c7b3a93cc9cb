// Calculator edits: key sequences on the buttons and the keys, the window's build and
// place, the drop button, the keys in the edit.
#include "EditFixture.h"

#include "platform/system/Clipboard.h"
#include "widgets/edit/MoneyEdit.h"

using namespace edit;
using namespace platform;
using edittest::EditTest;
using edittest::LookAt;

namespace {

// Holds two edits for each test, a plain one and a float one with two decimals. GoogleTest builds
// a new fixture per test, so no running value carries over from one test to the next.
class CalcTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        money = Placed<TMoneyEdit>(150, 40);
        typed = Placed<TExMoneyEdit>(150, 80);
        typed->SetEditType(etFloat);
        typed->SetPrecision(2);
    }
    // Clicks the calculator's buttons by their captions without the trailing blank.
    void Press(TCalculator& c, const std::string& keys)
    {
        // The position of a character is the tag to click, so "8/0=" gives tags 8, 13, 0 and 17.
        static const std::string order = "0123456789+-*/~.C=%";  // by tag; ~ is the sign
        for (char k : keys) {
            // A character missing from the table makes find return npos, which becomes -1 as an
            // int and fails the check below. That check leaves only this helper; the calling test
            // goes on.
            const int tag = int(order.find(k));
            ASSERT_GE(tag, 0) << k;
            // A tag without a button still goes to the click handler by number, so the sequence is
            // not cut short.
            if (TSpeedButton* b = c.Button(tag)) b->Click();
            else c.NumButtonClick(tag);
        }
    }
    TMoneyEdit* money = nullptr;
    TExMoneyEdit* typed = nullptr;
};

TEST_F(CalcTest, ButtonSequences)
{
    // In "200+10%" the percent is taken of the running value, 200 * 10 / 100 = 20, and replaces
    // the entry; the = then adds it to 200 for 220. In "9-4-1=" the second minus first works out
    // 5, from which 1 is taken. A digit after = or after an error starts a new number.
    const struct {
        const char* keys;
        const char* text;
    } cases[] = {
        {"12+3=", "15"}, {"8/0=", "Error"}, {"200+10%", "20"}, {"200+10%=", "220"}, {"5~", "-5"}, {"5~~", "5"},
        {"2*3=4", "4"},  {"1.5*2=", "3"},  {"9-4-1=", "4"},   {"C7", "7"},         {"8/0C", "0"},  {"8/0=3", "3"},
    };
    for (const auto& c : cases) {
        // Each case gets its own edit, because a running value, a waiting operator or an error
        // left by one sequence would change the result of the next.
        TMoneyEdit* fresh = new TMoneyEdit(form);
        fresh->SetParent(form);
        fresh->ShowCalculator();
        Press(fresh->Calculator(), c.keys);
        EXPECT_EQ(fresh->Text(), c.text) << c.keys;
        fresh->Free();
    }
}

TEST_F(CalcTest, TypedEditShowsItsPrecision)
{
    TCalculator& c = typed->Calculator();
    c.ShowCalculator();
    Press(c, "1.5");
    EXPECT_EQ(typed->Text(), "1.50");
    Press(c, "+2=");
    EXPECT_EQ(typed->Text(), "3.50");
    Press(c, "7");
    EXPECT_EQ(typed->Text(), "7.00");  // a digit after = replaces the result
    EXPECT_TRUE(typed->GetModified());
    EXPECT_EQ(typed->GetVersion(), "1.1.0.1");
    // A text that does not convert counts as zero; nothing escapes.
    typed->SetEditType(etString);
    // The + reads the lone minus as 0, so the sum is 0 + 3. The result shows no decimals here,
    // unlike the float results above.
    typed->SetText("-");
    Press(c, "+3=");
    EXPECT_EQ(typed->GetText(), "3");
}

TEST_F(CalcTest, KeysOnTheCalculator)
{
    TCalculator& c = money->Calculator();
    c.ShowCalculator();
    for (char k : std::string("12+3")) c.FormKeyPress(k);
    EXPECT_EQ(money->Text(), "3");  // no separator appended by other keys
    // Character 13 is Enter: it works out 12 + 3 as = does and also closes the window. The closing
    // is waited for below, since it need not be done when the call returns.
    c.FormKeyPress(13);
    EXPECT_EQ(money->Text(), "15");
    ProcessUntil([&] { return !c.Showing(); });
    EXPECT_FALSE(c.Showing());
    c.ShowCalculator();
    c.FormKeyPress('C');
    for (char k : std::string("2.5")) c.FormKeyPress(k);
    EXPECT_EQ(money->Text(), "2.5");
    // Three steps back go "2.", "2", "0": taking off the last character leaves a zero, not an
    // empty text.
    c.FormKeyDown(VK_BACK);
    c.FormKeyDown(VK_BACK);
    c.FormKeyDown(VK_BACK);
    EXPECT_EQ(money->Text(), "0");
}

TEST_F(CalcTest, WindowSizePlaceAndLook)
{
    TCalculator& c = money->Calculator();
    c.ShowCalculator();
    ASSERT_TRUE(c.Showing());
    EXPECT_EQ(c.Form()->ClientWidth(), 134);
    EXPECT_EQ(c.Form()->ClientHeight(), 108);
    EXPECT_EQ(c.Form()->FormStyle(), fsStayOnTop);
    EXPECT_EQ(c.Form()->Top(), money->ClientToScreen(Point(0, 0)).Y + money->Height());
    EXPECT_EQ(c.Button(14)->Caption(), "+/- ");
    // The extra buttons follow the eighteen-numbered percent button, Extra1 at tag 19 and Extra3
    // at tag 21. One without a caption is not made.
    EXPECT_EQ(c.Button(19), nullptr);
    auto bmp = PaintToBitmap(c.Form());
    LookAt(*bmp, "calculator");
    EXPECT_EQ(bmp->Canvas()->Pixel(0, 0), clBlack);
    EXPECT_EQ(bmp->Canvas()->Pixel(4 * 26 + 10, 5), clWhite);  // no button in row 1, column 5
    c.HideCalculator();
    money->ExtraButtons().Extra3 = "+ x";
    money->OnExtraButtonClick = [&](TObject*, int idx, double& v) {
        EXPECT_EQ(idx, 3);
        // The text must end at 5 + 10 = 15. Writing the untouched v back after the handler would
        // put the 5 back.
        money->SetValue(v + 10);  // sets the value itself and leaves v alone
    };
    c.ShowCalculator();
    // An extra caption adds one more column of 26 pixels, taking the width from 134 to 160.
    EXPECT_EQ(c.Form()->ClientWidth(), 26 * 6 + 4);
    ASSERT_NE(c.Button(21), nullptr);
    EXPECT_EQ(c.Button(21)->Caption(), "+ x ");
    TCustomEdit* e = money;
    e->SetText("5");
    c.Button(21)->Click();
    EXPECT_EQ(money->Text(), "15");
    // Near the bottom of the screen it opens above.
    c.HideCalculator();
    // With at most 60 pixels left below the form's top, a calculator 108 pixels high has no room
    // under the edit.
    form->SetTop(Screen->Height() - 60);
    c.ShowCalculator();
    EXPECT_EQ(c.Form()->Top(), money->ClientToScreen(Point(0, 0)).Y - c.Form()->Height());
}

// Records each run of the change hook with the text it saw.
template <class Edit>
class Hooked : public Edit {
public:
    using Edit::Edit;
    std::vector<std::string> seen;
    // Reads the text at the moment of the call, which shows whether the hook ran before or after
    // the button's action. The this-> is needed because the base class depends on the template
    // parameter.
    void CalcChange() override { seen.push_back(this->Text()); }
};

TEST_F(CalcTest, ChangeHookRunsFirstOncePerButtonAndKey)
{
    auto check = [&](auto* e, const char* name) {
        e->SetParent(form);
        e->ShowCalculator();
        TCalculator& c = e->Calculator();
        ASSERT_NE(c.Button(7), nullptr) << name;
        c.Button(7)->Click();
        c.NumButtonClick(10);
        c.FormKeyPress('8');
        c.FormKeyDown(VK_BACK);  // a key down is no key press
        c.FormKeyPress('=');
        // The hook sees 0 before the 7, 7 before the + (tag 10) and 7 before the key 8. Backspace
        // then turns 8 into 0 without a call, so = sees 0.
        const std::vector<std::string> want = {"0", "7", "7", "0"};  // each before its action
        EXPECT_EQ(e->seen, want) << name;
        e->Free();
    };
    check(new Hooked<TMoneyEdit>(form), "plain");
    check(new Hooked<TExMoneyEdit>(form), "typed");
}

TEST_F(CalcTest, CaptionsAndLookAreCopiedAndColumnFlagsKeepToOneToFour)
{
    TExtraButtons captions;
    captions.Extra3 = "+ x";
    money->SetExtraButtons(captions);
    captions.Extra3 = "changed";
    captions.Extra1 = "changed";
    EXPECT_EQ(money->ExtraButtons().Extra3, "+ x");
    EXPECT_EQ(money->ExtraButtons().Extra1, "");
    TCalculatorLook look;
    look.ButtonBkg = std::make_shared<TBitmap>(8, 8);
    look.ButtonWidth = 30;
    money->SetCalculatorLook(look);
    // The look holds its bitmap by shared pointer, so copying the struct alone would let this
    // change reach the edit. The width staying 8 shows that the bitmap itself was copied.
    look.ButtonBkg->SetWidth(20);
    EXPECT_EQ(money->CalculatorLook().ButtonBkg->Width(), 8);
    EXPECT_EQ(money->CalculatorLook().ButtonWidth, 30);

    money->ShowCalculator();
    TTabForm* t = money->Calculator().Form();
    ASSERT_NE(t, nullptr);
    // Only column 3 is flagged, from the Extra3 caption. Numbers outside 1 to 4 read as false, and
    // setting them below changes nothing.
    for (int n : {-1, 0, 1, 2, 3, 4, 5}) EXPECT_EQ(t->GetEx(n), n == 3) << n;
    t->SetEx(0, true);
    t->SetEx(5, true);
    t->SetEx(2, true);
    for (int n : {0, 1, 2, 3, 4, 5}) EXPECT_EQ(t->GetEx(n), n == 2 || n == 3) << n;
    EXPECT_EQ(money->GetParentForm(money), form);
    EXPECT_EQ(money->GetParentForm(t), t);
    EXPECT_EQ(money->GetParentForm(nullptr), nullptr);
}

TEST_F(CalcTest, DropButtonOpensAndClosesAndKeysInTheEdit)
{
    int clicks = 0;
    money->OnClickBtn = [&](TObject*) { ++clicks; };
    money->DropButton()->Click();
    EXPECT_TRUE(money->Calculator().Showing());
    money->DropButton()->Click();
    EXPECT_FALSE(money->Calculator().Showing());
    EXPECT_EQ(clicks, 2);
    SendKey(money, VK_F4);
    EXPECT_TRUE(money->Calculator().Showing());
    money->HideCalculator();
    money->SetFocus();
    TCustomEdit* e = money;
    e->SetText("7");
    e->SetSelStart(1);
    // Backspace on a single character leaves 0, and the next digit replaces that 0. The letter and
    // the comma typed after it are dropped.
    SendChar(money, 8);
    EXPECT_EQ(money->Text(), "0");
    for (char k : std::string("12a,")) SendChar(money, k);
    EXPECT_EQ(money->Text(), "12");
    SendChar(money, '-');
    EXPECT_EQ(money->Text(), "12");  // runs subtract, inserts nothing
    // The minus is still waiting with no second number, so reading the value gives the 12 shown
    // and not 12 - 12.
    EXPECT_DOUBLE_EQ(money->GetValue(), 12);
    // The clipboard keys pass.
    money->SelectAll();
    SetSimulatedShiftState(ssCtrl);
    // Character 3 is what Ctrl+C types; it must get past the key filter that dropped the letter
    // above.
    SendChar(money, 3);
    SetSimulatedShiftState(-1);
    EXPECT_EQ(Clipboard()->AsText(), "12");
}

TEST_F(CalcTest, ClearTypedInTheEditLeavesTheCaretAtTheEnd)
{
    money->SetFocus();
    for (char k : std::string("5C")) SendChar(money, k);
    EXPECT_EQ(money->Text(), "0");
    EXPECT_EQ(money->SelStart(), 1);
    SendChar(money, '.');
    EXPECT_EQ(money->Text(), "0.");  // not ".0"
}

TEST_F(CalcTest, AnEntryTypedAfterADivisionByZeroEndsTheError)
{
    money->SetFocus();
    money->ShowCalculator();
    Press(money->Calculator(), "8/0=");
    EXPECT_EQ(money->Text(), "Error");
    money->HideCalculator();
    SendChar(money, '5');
    money->ShowCalculator();
    // The 5 typed in the edit must have ended the error, or this 3 would replace it and show "3"
    // instead of "53".
    Press(money->Calculator(), "3");
    EXPECT_EQ(money->Text(), "53");
    // The edit's C ends it too.
    Press(money->Calculator(), "/0=");
    SendChar(money, 'C');
    Press(money->Calculator(), "4");
    EXPECT_EQ(money->Text(), "4");
    Press(money->Calculator(), "2");
    EXPECT_EQ(money->Text(), "42");
}

TEST_F(CalcTest, TheErrorStateOfTheTypedEditKeepsTheCaretAtItsEndAndAPointStartsAFraction)
{
    TCalculator& c = typed->Calculator();
    c.ShowCalculator();
    typed->SetSuffix(" m");
    Press(c, "8/0=");
    EXPECT_EQ(typed->Text(), "Error m");
    EXPECT_EQ(typed->SelStart(), 5);  // the caret at the end of the value, as after every write
    // The error text counts as no number, so the point starts from 0. The 5 pressed next is then
    // the first decimal, 5 / 10, shown as 0.50.
    Press(c, ".");
    EXPECT_EQ(typed->Text(), "0.00 m");
    Press(c, "5");
    EXPECT_EQ(typed->Text(), "0.50 m");
}

TEST_F(CalcTest, WithTheEditorOffNoKeyWritesTheText)
{
    money->SetFocus();
    money->SetEditorEnabled(false);
    SendChar(money, '5');
    EXPECT_EQ(money->Text(), "0");  // a read-only edit: the digit does not replace the 0
    money->ShowCalculator();
    // Turning the editor off stops typing in the edit, but the calculator's buttons still write
    // the text.
    Press(money->Calculator(), "7");
    money->HideCalculator();
    SendChar(money, 8);
    SendChar(money, '-');  // the subtract key, not a sign
    EXPECT_EQ(money->Text(), "7");
    SendChar(money, '2');
    EXPECT_EQ(money->Text(), "7");
    money->ShowCalculator();
    // The minus typed in the edit took 7 as the running value and the 2 was refused, so this works
    // out 7 - 3 = 4.
    Press(money->Calculator(), "3=");
    EXPECT_EQ(money->Text(), "4");
}

TEST_F(CalcTest, TheValueReadsThousandSeparatorsAsTheCalculatorDoes)
{
    money->SetFocus();
    money->SelectAll();
    Clipboard()->SetAsText("17,000");
    money->PasteFromClipboard();
    EXPECT_EQ(money->Text(), "17,000");
    EXPECT_DOUBLE_EQ(money->GetValue(), 17000);
    money->ShowCalculator();
    Press(money->Calculator(), "+1=");
    EXPECT_EQ(money->Text(), "17001");
}

TEST_F(CalcTest, DeleteOnAnEmptyTextShowsZeroAndKeepsTheCalculation)
{
    money->SetFocus();
    money->ShowCalculator();
    Press(money->Calculator(), "5+");
    money->HideCalculator();
    money->SelectAll();
    // Cutting empties the text but leaves the running 5 and its waiting + alone, which is why 3
    // and = give 8 at the end.
    money->CutToClipboard();
    EXPECT_EQ(money->Text(), "");
    SendKey(money, VK_DELETE);
    EXPECT_EQ(money->Text(), "0");
    SendChar(money, '3');
    SendChar(money, '=');
    EXPECT_EQ(money->Text(), "8");
}

TEST_F(CalcTest, TheTypedValueReadOnAnEmptyTextLeavesTheCaretAfterTheZero)
{
    typed->SetPrecision(0);
    typed->SetFocus();
    // Two characters are needed here: Backspace on a one-character text writes 0 at once and would
    // never leave the text empty.
    typed->SetText("13");
    typed->SelectAll();
    SendChar(typed, 8);
    EXPECT_EQ(typed->Text(), "");
    // Reading the value is not free of effects: on an empty text it also writes the 0 checked
    // next.
    EXPECT_DOUBLE_EQ(typed->GetValue(), 0);
    EXPECT_EQ(typed->Text(), "0");
    EXPECT_EQ(typed->SelStart(), 1);  // typing goes on after the 0, as after every calculator write
}

}  // namespace

// A calculator button held while a key closes the calculator: the release that follows,
// over the form where the button was, clicks nothing.
TEST_F(CalcTest, AReleaseAfterTheCalculatorClosedClicksNothing)
{
    // Escape just closes, while Enter also works out the result. With 0 and no waiting operator
    // that result is 0 again, so both keys must leave "0".
    for (Word key : {Word(VK_ESCAPE), Word(VK_RETURN)}) {
        money->SetText("0");
        TCalculator& c = money->Calculator();
        c.ShowCalculator();
        ASSERT_TRUE(c.Showing());
        TSpeedButton* seven = c.Button(7);
        ASSERT_NE(seven, nullptr);
        const TPoint at = Point(seven->Left() + 4, seven->Top() + 4);
        // Worked out while the calculator is still open, since its window is needed to turn the
        // button's point into the form's coordinates.
        const TPoint p = form->ScreenToClient(c.Form()->ClientToScreen(at));
        HostMouse(c.Form(), hmMove, mbLeft, at.X, at.Y);
        HostMouse(c.Form(), hmPress, mbLeft, at.X, at.Y);
        SendKey(c.Form(), key);
        Application->ProcessMessages();  // the window goes once its key is handled
        EXPECT_FALSE(c.Showing()) << key;
        HostMouse(form, hmRelease, mbLeft, p.X, p.Y);
        EXPECT_EQ(money->Text(), "0") << key;
        // The press on the button must not leave the mouse captured once its window has gone.
        EXPECT_EQ(GetCaptureControl(), nullptr) << key;
    }
}
