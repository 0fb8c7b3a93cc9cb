// The grid's spin editor. A map of this file, top to bottom:
// - The repeating button (TExTimerSpeedButton): click, press and release, the repeat timer,
//   painting.
// - The pair of buttons (TGrdSpinButton): its arrow pictures, clicks and presses, the
//   focused button, direction and glyphs, size, keys and focus.
// - Dates and times in the locale's form, IncMonth.
// - The spin edit (TGrdSpinEdit): Loaded, its published settings, values checked against
//   its range as integers, floats, dates and times, the type and precision, the buttons'
//   settings, the window and its edit rectangle.
// - Stepping the value or the date field at the caret up and down.
// - Keys: the arrows, characters allowed by the spin type, paste and cut, enter and exit.
#include "widgets/grid/GrdSpin.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <sstream>
#include <vector>

#include "base/Locale.h"
#include "base/ScopeGuard.h"
#include "base/StrUtils.h"
#include "platform/Streaming.h"
#include "platform/controls/FrameControl.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"
#include "platform/system/Beep.h"
#include "platform/system/KeyState.h"
#include "platform/system/Resources.h"
#include "platform/system/Thread.h"
#include "widgets/grid/GrdEdit.h"
#include "widgets/grid/GridDraw.h"

namespace grid {

using namespace platform;

// ---------------------------------------------------------------- the repeating button

TExTimerSpeedButton::TExTimerSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) {}
TExTimerSpeedButton::~TExTimerSpeedButton() = default;  // the timer is an owned component

// MouseUp holds releasing_ true around the base handler, so a Click raised from inside it is
// dropped: a short press on a repeating button gives one click, not two.
void TExTimerSpeedButton::Click()
{
    if (releasing_) return;  // a repeating button clicked on the press already
    TSpeedButton::Click();
}

// With tbAllowTimer a left press clicks at once and starts the timer. The first repeat comes after
// 400 ms; TimerExpired then shortens the interval to 100 ms for as long as the button is held.
void TExTimerSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TSpeedButton::MouseDown(Button, Shift, X, Y);
    if ((TimeBtnState & tbAllowTimer) && Button == mbLeft && Enabled()) {
        // The timer is made at the first press and reused afterwards. It stays off until its
        // handler and interval are in place.
        if (!timer_) {
            timer_ = new TTimer(this);
            timer_->SetEnabled(false);
            timer_->OnTimer = [this](TObject*) { TimerExpired(); };
        }
        timer_->SetInterval(400);
        timer_->SetEnabled(true);
        Click();
    }
    // The parent is repainted, not just this button, because in a vertical pair the two buttons
    // share a pixel row.
    if (Parent()) Parent()->Invalidate();
}

void TExTimerSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Without tbAllowTimer the press did not click, so the flag stays false and the click raised
    // by the release goes through.
    releasing_ = (TimeBtnState & tbAllowTimer) != 0;
    TSpeedButton::MouseUp(Button, Shift, X, Y);
    releasing_ = false;
    if (timer_) timer_->SetEnabled(false);
    if (Parent()) Parent()->Invalidate();
}

// A tick that finds the button not drawn down, or the mouse not captured, does nothing but leaves
// the timer running. Repeating therefore goes on when both hold again, and MouseUp ends it.
void TExTimerSpeedButton::TimerExpired()
{
    timer_->SetInterval(100);
    if (State() != bsDown || !MouseCapture()) return;
    // If a click handler throws, the timer is stopped before the exception leaves, so the same
    // error does not come back every 100 ms.
    base::ScopeFail stop([this] { timer_->SetEnabled(false); });
    Click();
}

// Tries the themed drawing first when IsWinXP is set, and falls back to the classic look when
// DrawThemedPart answers false. A pressed down button asks for part 2 in state 3, and the same
// button with only the mouse over it for state 2.
void TExTimerSpeedButton::Paint()
{
    TCanvas* c = Canvas();
    HDC dc = c->Handle();
    TRect r = ClientRect();
    const bool down = State() == bsDown;
    if (IsWinXP) {
        const int part = Direction == bdUp ? 1 : Direction == bdDown ? 2 : Direction == bdRight ? 3 : 4;
        const HWND owner = Parent() && Parent()->HandleAllocated() ? Parent()->Handle() : nullptr;
        if (DrawThemedPart(dc, owner, L"spin", part, down ? 3 : MouseInControl() ? 2 : 1, r)) return;
    }
    // Left and right buttons get the system's scroll arrows, so their glyph is not drawn in this
    // branch; up and down buttons show their glyph through the base class.
    if (Direction == bdLeft || Direction == bdRight) {
        const UINT state = (Direction == bdLeft ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT) | (down ? UINT(DFCS_PUSHED) : 0u) |
                           (Flat() ? UINT(DFCS_FLAT) : 0u);
        DrawFrameControl(dc, &r, DFC_SCROLL, state);
    } else {
        TSpeedButton::Paint();
    }
    if (TimeBtnState & tbFocusRect) {
        TRect f = ClientRect();
        // The rectangle lies 3 pixels inside each edge. A button 6 pixels high or lower leaves
        // nothing to draw, hence the test for an empty rectangle.
        InflateRect(f, -3, -3);
        if (!IsRectEmpty(f)) DrawFocusRect(c->Handle(), f);
    }
}

// ---------------------------------------------------------------- the pair

namespace {

// The default arrows: 9 x 6, a black triangle with a base of 7 and 4 rows high on a light
// background with a one-pixel margin.
std::string ArrowBmp(bool up)
{
    TBitmap b(9, 6);
    TCanvas& c = *b.Canvas();
    c.Brush().SetColor(clSilver);
    c.FillRect(Rect(0, 0, 9, 6));
    for (int row = 0; row < 4; ++row) {
        // The rows are 7, 5, 3 and 1 pixels wide. For the up arrow row 0 is at y = 4 from x = 1 to
        // 7 and the tip, row 3, is the single pixel x = 4, y = 1; the down arrow runs from y = 1
        // to y = 4 instead.
        const int y = up ? 4 - row : 1 + row;  // the base first
        for (int x = 1 + row; x <= 7 - row; ++x) c.SetPixel(x, y, clBlack);
    }
    std::ostringstream out;
    b.SaveToStream(out);
    return out.str();
}

void LoadArrow(TSpeedButton& button, const char* name)
{
    // The static initializer runs once, on the first call, and registers both pictures together,
    // so either name can be loaded from then on, whichever button asks first.
    static const bool registered = [] {
        RegisterResource(HInstance(), RT_BITMAP, "GrdSpinUp", ArrowBmp(true));
        RegisterResource(HInstance(), RT_BITMAP, "GrdSpinDown", ArrowBmp(false));
        return true;
    }();
    (void)registered;
    TBitmap glyph;
    std::istringstream in(LoadResourceData(HInstance(), RT_BITMAP, name));
    glyph.LoadFromStream(in);
    button.SetGlyph(&glyph);
    button.SetNumGlyphs(1);
    button.Invalidate();
}

}  // namespace

// Both buttons have to exist before SetBounds, which lays them out. From here on focused_ points
// at one of them, so the key and focus handlers use it without a null test.
TGrdSpinButton::TGrdSpinButton(TComponent* AOwner) : TButtonWindow(AOwner)
{
    up_ = CreateButton();
    down_ = CreateButton();
    SetUpGlyph(nullptr);
    SetDownGlyph(nullptr);
    up_->Direction = bdUp;
    down_->Direction = bdDown;
    focused_ = up_;
    SetBounds(0, 0, 15, 25);
}

// Clicks and presses of both buttons go to the same two handlers, which tell them apart by the
// sender. The base MouseDown raises OnMouseDown before the button's own Click, so the focus has
// moved by the time the first click is reported.
TExTimerSpeedButton* TGrdSpinButton::CreateButton()
{
    auto* b = new TExTimerSpeedButton(this);
    b->SetSubComponent(true);
    b->TimeBtnState = tbAllowTimer;
    b->SetParent(this);
    b->OnClick = [this](TObject* s) { ButtonClick(s); };
    b->OnMouseDown = [this](TObject* s, TMouseButton mb, TShiftState, int, int) { ButtonMouseDown(s, mb); };
    return b;
}

void TGrdSpinButton::ButtonClick(TObject* Sender)
{
    if (Sender == up_) {
        if (OnUpClick) OnUpClick(this);
    } else if (Sender == down_) {
        if (OnDownClick) OnDownClick(this);
    }
}

// The cast is valid because CreateButton attaches this handler to TExTimerSpeedButton objects
// alone. focused_ is set before the focus moves, so that WMSetFocus, if the pair itself gets the
// focus, marks the button just pressed.
void TGrdSpinButton::ButtonMouseDown(TObject* Sender, TMouseButton Button)
{
    if (Button != mbLeft) return;
    SetFocusBtn(static_cast<TExTimerSpeedButton*>(Sender));
    TakeFocusAfterPress();
}

// Moves the focus rectangle from one button to the other. A pair without a tab stop, or one that
// cannot take the focus, keeps its current focused button.
void TGrdSpinButton::SetFocusBtn(TExTimerSpeedButton* Button)
{
    if (!TabStop() || !CanFocus() || Button == focused_) return;
    focused_->TimeBtnState &= ~unsigned(tbFocusRect);
    focused_->Invalidate();
    focused_ = Button;
    // While the pair is not focused, the flag is left off and WMSetFocus adds it later to
    // whichever button focused_ then names.
    if (Focused()) focused_->TimeBtnState |= tbFocusRect;
    Invalidate();
}

// The up button becomes the right one and the down button the left one, so their events keep their
// meaning. direction_ is stored before SetWidth because the layout that follows from the new width
// reads it.
void TGrdSpinButton::SetDirection(TSpinDirection Value)
{
    if (Value == direction_) return;
    direction_ = Value;
    const bool h = Value == spHorizontal;
    up_->Direction = h ? bdRight : bdUp;
    down_->Direction = h ? bdLeft : bdDown;
    RecreateWnd();
    SetWidth(h ? 20 : 15);
}

// A null glyph brings back the default arrow, which is how the constructor sets the first
// pictures.
void TGrdSpinButton::SetUpGlyph(const TBitmap* Value)
{
    if (Value) up_->SetGlyph(Value);
    else LoadArrow(*up_, "GrdSpinUp");
}

void TGrdSpinButton::SetDownGlyph(const TBitmap* Value)
{
    if (Value) down_->SetGlyph(Value);
    else LoadArrow(*down_, "GrdSpinDown");
}

void TGrdSpinButton::SetIsWinXP(bool Value)
{
    isWinXP_ = Value;
    up_->IsWinXP = Value;
    down_->IsWinXP = Value;
    Invalidate();
}

// Raises w to the minimum of the direction, 15 or 20, and places both buttons in the result. The
// caller gets the corrected width back through w and must apply it to the window. Until both
// buttons exist it changes nothing.
void TGrdSpinButton::AdjustSize(int& w, int h)
{
    if (!up_ || !down_) return;
    if (direction_ == spVertical) {
        w = std::max(w, 15);
        const int upHeight = h / 2;
        up_->SetBounds(0, 0, w, upHeight);
        // With a height of 25 the up button takes rows 0 to 11 and the down button starts at row
        // 11 with a height of 14, so it ends exactly at 25. An odd height gives the extra row to
        // the down button.
        down_->SetBounds(0, upHeight - 1, w, h - upHeight + 1);  // the two share a pixel row
    } else {
        w = std::max(w, 20);
        down_->SetBounds(0, 0, w / 2, h);
        up_->SetBounds(w / 2 + 1, 0, w / 2, h);
    }
}

// The width is corrected before the window receives it: a vertical pair asked to be 10 wide
// becomes 15.
void TGrdSpinButton::SetBounds(int l, int t, int w, int h)
{
    AdjustSize(w, h);
    TButtonWindow::SetBounds(l, t, w, h);
}

void TGrdSpinButton::WMSize(TWMSize& m)
{
    TButtonWindow::WMSize(m);
    int w = Width();
    AdjustSize(w, Height());
    // Resizes again only when the width was below the minimum. The size message this causes finds
    // the width already correct, so the recursion ends there.
    if (w != Width()) SetBounds(Left(), Top(), w, Height());
    m.Result = 0;
}

void TGrdSpinButton::Loaded()
{
    TButtonWindow::Loaded();
    SetBounds(Left(), Top(), Width(), Height());
}

// The keys click directly, without the repeat timer. Up and down click their button even where
// SetFocusBtn refuses to move the focus.
void TGrdSpinButton::KeyDown(Word& Key, TShiftState Shift)
{
    TButtonWindow::KeyDown(Key, Shift);
    switch (Key) {
    case VK_SPACE: focused_->Click(); break;
    case VK_UP:
        SetFocusBtn(up_);
        up_->Click();
        break;
    case VK_DOWN:
        SetFocusBtn(down_);
        down_->Click();
        break;
    default: break;
    }
}

// Asks the dialog code for the arrow keys; otherwise it would use them to move between controls
// and KeyDown would not see them.
void TGrdSpinButton::WMGetDlgCode(TWMGetDlgCode& m) { m.Result = DLGC_WANTARROWS; }

void TGrdSpinButton::WMSetFocus(TWMSetFocus& m)
{
    TButtonWindow::WMSetFocus(m);
    focused_->TimeBtnState |= tbFocusRect;
    focused_->Invalidate();
}

void TGrdSpinButton::WMKillFocus(TWMKillFocus& m)
{
    TButtonWindow::WMKillFocus(m);
    focused_->TimeBtnState &= ~unsigned(tbFocusRect);
    focused_->Invalidate();
}

// ---------------------------------------------------------------- dates and times in the locale's form

bool TryStrToDateLocale(const std::string& s, base::TDateTime& out) { return base::TryStrToDate(s, out); }

bool TryStrToTimeLocale(const std::string& s, base::TDateTime& out) { return base::TryStrToTime(s, out); }

// Moves a date by whole months, forwards or back, and keeps the time of day. The day is cut to the
// length of the target month: 31 January 2023 plus 1 gives 28 February 2023.
base::TDateTime IncMonth(base::TDateTime d, int months)
{
    int y = 0, m = 0, day = 0;
    base::DecodeDate(d, y, m, day);
    // Months are counted from 0 here so that the division splits them cleanly. January 2023 minus
    // 1 gives 2023 * 12 - 1 = 24275, which is year 2022 with remainder 11, thus December.
    const int total = y * 12 + (m - 1) + months;
    y = total / 12;
    m = total % 12 + 1;
    day = std::min(day, base::DaysInAMonth(y, m));
    base::TDateTime out = 0;
    // A result outside the range of valid dates leaves the date as it was.
    if (!base::TryEncodeDate(y, m, day, out)) return d;
    return out + (d - std::floor(d));
}

// ---------------------------------------------------------------- the spin edit

TGrdSpinEdit::TGrdSpinEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner)
{
    button_ = new TGrdSpinButton(this);
    button_->SetSubComponent(true);
    button_->SetBounds(0, 0, 15, 17);
    button_->SetParent(this);
    // A press on a button hands the focus back to the edit, so the caret stays available for
    // choosing the date or time field to step.
    button_->SetFocusControl(this);
    button_->OnUpClick = [this](TObject*) { UpClick(); };
    button_->OnDownClick = [this](TObject*) { DownClick(); };
    TCustomMaskEdit::SetText("0");
    // Without this style flag the component's name is not copied into the text, which here is the
    // value.
    ControlStyle &= ~csSetCaption;
}

TGrdSpinEdit::~TGrdSpinEdit() = default;  // the component tree frees the pair

void TGrdSpinEdit::Loaded()
{
    TCustomMaskEdit::Loaded();
    // The flag is cleared before the early return, so it speaks for this one read and does not
    // affect a later one.
    const bool textRead = textRead_;
    textRead_ = false;
    // The text as read, or the date or time read written in the kind's form; nothing limited.
    if (textRead) return;
    if (spinType_ == sptDate) TCustomMaskEdit::SetText(base::DateToStr(date_));
    else if (spinType_ == sptTime) TCustomMaskEdit::SetText(base::TimeToStr(time_));
    // A value at its default is not written: its text takes the kind's form here.
    else if (!TextIsKindText()) TCustomMaskEdit::SetText(KindText());
}

// Precision 0 means no fixed number of decimals, not none: 1.5 stays 1.5, while precision 2 pads
// it to two decimals.
std::string TGrdSpinEdit::FloatText(double v) const
{
    return precision_ == 0 ? base::FloatToStr(v) : base::FloatToStrFixed(v, precision_);
}

// Reads the text as a value of the current kind and writes that value back. The text "007" in an
// integer edit gives "7", and a text that is no integer gives MinValue.
std::string TGrdSpinEdit::KindText() const
{
    switch (spinType_) {
    case sptNormal: return base::IntToStr(Value());
    case sptFloat: return FloatText(FloatValue());
    case sptDate: return base::DateToStr(DateValue());
    case sptTime: return base::TimeToStr(TimeValue());
    }
    return Text();
}

bool TGrdSpinEdit::TextIsKindText() const { return Text() == KindText(); }

void TGrdSpinEdit::GetPublished(TPropertyList& L)
{
    TCustomMaskEdit::GetPublished(L);
    // A property at its default is not written, so each default given here must equal the value a
    // newly constructed edit has; otherwise that value is lost on the next read.
    L.Enumeration("Direction", {"spVertical", "spHorizontal"}, [this] { return int(direction_); },
                  [this](int v) { SetDirection(TSpinDirection(v)); })
        .SetDefault(spVertical);
    L.Enumeration("EditAlign", {"eaLeft", "eaRight", "eaCenter"}, [this] { return int(editAlign_); },
                  [this](int v) { SetEditAlign(TEditAlign(v)); })
        .SetDefault(eaLeft);
    L.Boolean("EditorEnabled", EditorEnabled).SetDefault(1);
    L.Boolean("ExcelStyleDecimalSeparator", ExcelStyleDecimalSeparator).SetDefault(0);
    L.Integer("Increment", Increment).SetDefault(1);
    L.Float("IncrementFloat", IncrementFloat);
    L.Boolean("IsWinXP", [this] { return isWinXP_; }, [this](bool v) { SetIsWinXP(v); }).SetDefault(0);
    L.Float("MaxDateValue", MaxDateValue, ftDouble);
    L.Float("MaxFloatValue", MaxFloatValue).SetFloatDefault(100);
    L.Integer("MaxValue", MaxValue).SetDefault(100);
    L.Float("MinDateValue", MinDateValue, ftDouble);
    L.Float("MinFloatValue", MinFloatValue);
    L.Integer("MinValue", MinValue).SetDefault(0);
    // The setter stores the field directly. SetPrecision would rewrite a float text in the middle
    // of a read, before all the properties are in.
    L.Integer("Precision", [this] { return precision_; }, [this](std::int64_t v) { precision_ = int(v); })
        .SetDefault(0);
    L.Boolean("ReturnIsTab", ReturnIsTab).SetDefault(0);
    L.Boolean("SpinFlat", [this] { return spinFlat_; }, [this](bool v) { SetSpinFlat(v); }).SetDefault(0);
    L.Boolean("SpinTransparent", [this] { return spinTransparent_; }, [this](bool v) { SetSpinTransparent(v); })
        .SetDefault(0);
    // Loaded writes a date or time read in the kind's form once every property is in.
    L.Enumeration("SpinType", {"sptNormal", "sptFloat", "sptDate", "sptTime"}, [this] { return int(spinType_); },
                  [this](int v) { spinType_ = TGrdSpinType(v); })
        .SetDefault(sptNormal);
    // The text is the value: the kind's value is written when it writes the text back as it
    // is, else the text itself (one of the two, never both). The date and the time of another
    // kind are the fields last set, apart from the text.
    L.Integer("Value", [this] { return Value(); }, [this](std::int64_t v) { SetValue(int(v)); })
        .SetStored([this] { return spinType_ == sptNormal && TextIsKindText(); });
    L.Float("FloatValue", [this] { return FloatValue(); }, [this](double v) { SetFloatValue(v); })
        .SetStored([this] { return spinType_ == sptFloat && TextIsKindText(); });
    L.Float("DateValue", [this] { return spinType_ == sptDate ? DateValue() : date_; },
            [this](double v) { SetDateValue(v); }, ftDouble)
        .SetStored([this] { return spinType_ == sptDate ? TextIsKindText() : date_ != 0; });
    L.Float("TimeValue", [this] { return spinType_ == sptTime ? TimeValue() : time_; },
            [this](double v) { SetTimeValue(v); }, ftDouble)
        .SetStored([this] { return spinType_ == sptTime ? TextIsKindText() : time_ != 0; });
    L.String("Text", [this] { return Text(); },
             [this](const std::string& v) {
                 // Tells Loaded that a text was read and has to stay exactly as it is.
                 if (ComponentState() & csLoading) textRead_ = true;
                 TCustomMaskEdit::SetText(v);
             })
        .SetStored([this] { return !TextIsKindText(); });
}

// Reports no children, so the pair, which the constructor creates itself, is not streamed as a
// separate component.
void TGrdSpinEdit::GetChildren(const std::function<void(TComponent*)>&, TComponent*) {}

void TExMaskSpinEdit::GetPublished(TPropertyList& L)
{
    // The mask first, so that the value read after it is put into the mask's places.
    L.String("EditMask", [this] { return EditMask(); }, [this](const std::string& m) { SetEditMask(m); });
    TGrdSpinEdit::GetPublished(L);
}

// Equal limits mean that there is no range at all, and the float and date checks follow the same
// rule. With 0 and 100, a value of 150 becomes 100; with 0 and 0 it stays 150.
int TGrdSpinEdit::CheckValue(int v) const
{
    if (MaxValue == MinValue) return v;
    if (v < MinValue) return MinValue;
    if (v > MaxValue) return MaxValue;
    return v;
}

double TGrdSpinEdit::CheckFloatValue(double x) const
{
    if (MaxFloatValue == MinFloatValue) return x;
    if (x <= MinFloatValue) return MinFloatValue;
    if (x >= MaxFloatValue) return MaxFloatValue;
    return x;
}

// The comparison includes the time of day: when MaxDateValue is a date at midnight, noon of that
// day already exceeds it and is set back.
base::TDateTime TGrdSpinEdit::CheckDateValue(base::TDateTime x) const
{
    if (MaxDateValue == MinDateValue) return x;
    if (x < MinDateValue) return MinDateValue;
    if (x > MaxDateValue) return MaxDateValue;
    return x;
}

// Does not fail on any text: an empty text, letters or a number beyond 32 bits such as 3000000000
// all read as MinValue. LimitValue therefore parses the text itself to tell these cases apart.
int TGrdSpinEdit::Value() const
{
    long long v = 0;
    if (!base::TryStrToInt(base::Trim(Text()), v) || v < INT_MIN || v > INT_MAX) return MinValue;
    return int(v);
}

void TGrdSpinEdit::SetValue(int v)
{
    // A read leaves the value as written: the limits may not be in yet, or may not hold it.
    if (!(ComponentState() & csLoading)) v = CheckValue(v);
    TCustomMaskEdit::SetText(base::IntToStr(v));
    // Where typing is off the text serves as a display, and the whole value is shown selected
    // after each change.
    if (!EditorEnabled) SelectAll();
}

double TGrdSpinEdit::FloatValue() const
{
    double v = 0;
    return base::TryStrToFloat(base::Trim(Text()), v) ? v : MinFloatValue;
}

// The text is the only store of the value, so precision also rounds what is read back: after
// setting 1.234 with precision 2, FloatValue gives 1.23.
void TGrdSpinEdit::SetFloatValue(double v)
{
    if (!(ComponentState() & csLoading)) v = CheckFloatValue(v);
    TCustomMaskEdit::SetText(FloatText(v));
}

base::TDateTime TGrdSpinEdit::DateValue() const
{
    const std::string t = base::Trim(Text());
    // Empty text and "0", which the constructor sets, stand for today without a time of day, so a
    // new date edit starts stepping from today instead of from MinDateValue.
    if (t.empty() || t == "0") return std::floor(base::Now());
    base::TDateTime d = 0;
    return TryStrToDateLocale(t, d) ? d : MinDateValue;
}

// Step picks the date or time field by the caret, so the caret has to survive the rewriting of the
// text or repeated steps would change fields. It is cut to the new length when the text gets
// shorter.
void TGrdSpinEdit::SetTextKeepCaret(const std::string& s)
{
    const int caret = SelStart();
    TCustomMaskEdit::SetText(s);
    SetSelStart(std::min(caret, int(s.size())));
}

void TGrdSpinEdit::SetDateValue(base::TDateTime v)
{
    // During a read the date is kept unlimited, because the limits may come in after it.
    date_ = v;
    if (ComponentState() & csLoading) return;  // Loaded writes the text
    date_ = CheckDateValue(v);
    SetTextKeepCaret(base::DateToStr(date_));
}

// A text that reads as no time counts as 0, which is midnight.
base::TDateTime TGrdSpinEdit::TimeValue() const
{
    base::TDateTime t = 0;
    return TryStrToTimeLocale(base::Trim(Text()), t) ? t : 0;
}

// Applies no limits itself; LimitValue checks the time when the edit is left.
void TGrdSpinEdit::SetTimeValue(base::TDateTime v)
{
    time_ = v;
    if (ComponentState() & csLoading) return;
    SetTextKeepCaret(base::TimeToStr(v));
}

// Reads the present text as the new kind and writes it back in that kind's form. Going from float
// to integer, "12.5" is no integer and so becomes MinValue.
void TGrdSpinEdit::SetSpinType(TGrdSpinType Value)
{
    spinType_ = Value;
    switch (Value) {
    case sptNormal: SetValue(this->Value()); break;
    case sptFloat: SetFloatValue(FloatValue()); break;
    case sptDate: SetDateValue(DateValue()); break;
    case sptTime: SetTimeValue(TimeValue()); break;
    }
}

void TGrdSpinEdit::SetPrecision(int Value)
{
    precision_ = Value;
    if (spinType_ == sptFloat) SetFloatValue(FloatValue());
}

// Widening by one pixel and back ends at the old width but sends size messages, and these place
// the pair and the edit rectangle anew.
void TGrdSpinEdit::Relayout()
{
    SetWidth(Width() + 1);
    SetWidth(Width() - 1);
}

// The pair changes its own width first, since the layout in the edit is computed from that width.
void TGrdSpinEdit::SetDirection(TSpinDirection Value)
{
    if (Value == direction_) return;
    direction_ = Value;
    button_->SetDirection(Value);
    Relayout();
}

void TGrdSpinEdit::SetSpinFlat(bool Value)
{
    spinFlat_ = Value;
    button_->UpButton()->SetFlat(Value);
    button_->DownButton()->SetFlat(Value);
}

void TGrdSpinEdit::SetSpinTransparent(bool Value)
{
    spinTransparent_ = Value;
    button_->UpButton()->SetTransparent(Value);
    button_->DownButton()->SetTransparent(Value);
    Relayout();
}

void TGrdSpinEdit::SetIsWinXP(bool Value)
{
    isWinXP_ = Value;
    button_->SetIsWinXP(Value);
}

void TGrdSpinEdit::SetEditAlign(TEditAlign Value)
{
    // The alignment is a window style read by CreateParams, so it takes effect through a new
    // window.
    editAlign_ = Value;
    RecreateWnd();
}

void TGrdSpinEdit::CreateParams(TCreateParams& params)
{
    TCustomMaskEdit::CreateParams(params);
    // Keeps the edit from painting over the pair's window, which is its child.
    params.Style |= WS_CLIPCHILDREN;
    if (editAlign_ == eaRight) params.Style |= ES_RIGHT;
    else if (editAlign_ == eaCenter) params.Style |= ES_CENTER;
}

void TGrdSpinEdit::CreateWnd()
{
    TCustomMaskEdit::CreateWnd();
    // The edit rectangle belongs to the window and is lost with it, so it is set again for every
    // new one.
    SetEditRect();
}

void TGrdSpinEdit::SetEditRect()
{
    if (!HandleAllocated()) return;
    const bool border = BorderStyle() == bsSingle;
    const int inset = border ? 0 : 1;
    // The right side stays clear of the pair by 2 pixels: with a border, a client width of 100 and
    // a pair 15 wide, the text ends at 83.
    TRect r = Rect(inset, inset, ClientWidth() - button_->Width() - inset - 2, ClientHeight() + 1);
    Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

// With a border line of 1, a smaller height of 13 and a font height of 16 this gives 4 + 3 + 16 +
// 2 = 25; the quarter is rounded down.
int TGrdSpinEdit::MinHeight()
{
    int fontHeight = 0;
    const int smaller = SmallerTextHeight(Font(), fontHeight);
    const int border = BorderStyle() == bsSingle ? 4 * GetSystemMetrics(SM_CYBORDER) : 0;
    return border + smaller / 4 + fontHeight + 2;
}

void TGrdSpinEdit::WMSize(TWMSize& m)
{
    TCustomMaskEdit::WMSize(m);
    // A false answer means that the edit was too low and has grown. The size message from that
    // growth has already set the rectangle.
    if (SizeEdgeButton(*this, button_, button_ ? button_->Width() : 0, MinHeight())) SetEditRect();
}

void TGrdSpinEdit::CMFontChanged(TMessage& m)
{
    TCustomMaskEdit::CMFontChanged(m);
    // A taller font raises the minimum height without a size message, so the same check is made
    // here.
    if (SizeEdgeButton(*this, button_, button_ ? button_->Width() : 0, MinHeight())) SetEditRect();
}

// ---------------------------------------------------------------- stepping

int TGrdSpinEdit::FieldAtCaret(char separator) const
{
    // p1, p2: 1-based places of the first two separators (0: none); the caret counts from 0.
    // The window text, so that the places are the caret's also under a mask.
    const std::string& t = EditText();
    const std::size_t first = t.find(separator);
    const int p1 = first == std::string::npos ? 0 : int(first) + 1;
    const std::size_t second = first == std::string::npos ? first : t.find(separator, first + 1);
    const int p2 = second == std::string::npos ? 0 : int(second) + 1;
    const int caret = SelStart();
    // In "12/31/2023" the separators are at places 3 and 6, so carets 0 to 2 give field 0, carets
    // 3 to 5 field 1 and later ones field 2. A caret just before a separator still belongs to the
    // field on its left.
    return caret < p1 ? 0 : caret < p2 ? 1 : 2;
}

void TGrdSpinEdit::UpClick() { Step(+1); }
void TGrdSpinEdit::DownClick() { Step(-1); }

// Takes one step from the value that the text shows at this moment, so a number just typed counts
// at once. The setters called here write the new text.
void TGrdSpinEdit::Step(int sign)
{
    if (ReadOnly()) {
        MessageBeep(0);
        return;
    }
    switch (spinType_) {
    case sptNormal: {
        // The sum is formed in 64 bits and cut to the range of int, so a step up from 2147483647
        // stays there instead of wrapping to a negative number. SetValue then applies the edit's
        // own limits.
        const long long v = (long long)Value() + (long long)sign * Increment;
        SetValue(int(std::clamp<long long>(v, INT_MIN, INT_MAX)));
        break;
    }
    case sptFloat: SetFloatValue(FloatValue() + sign * IncrementFloat); break;
    case sptDate: {
        const std::string fmt = base::UpperCase(base::ShortDateFormat());
        const auto m = fmt.find('M'), d = fmt.find('D');
        // The locale's short date pattern decides the order: M/D/YYYY puts the month first,
        // D.M.YYYY the day. The pattern is put in upper case first because its letters may be in
        // either case.
        monthFirst_ = m != std::string::npos && (d == std::string::npos || m < d);
        base::TDateTime v = DateValue();
        const int field = FieldAtCaret(base::DateSeparator());
        if (field == 0) v = monthFirst_ ? IncMonth(v, sign) : v + sign;
        else if (field == 1) v = monthFirst_ ? v + sign : IncMonth(v, sign);
        else v = IncMonth(v, 12 * sign);  // 29 February goes to the 28th in a common year
        SetDateValue(v);
        break;
    }
    case sptTime: {
        const int field = FieldAtCaret(base::TimeSeparator());
        // Times are fractions of a day, so an hour is 1/24 and a minute 1/1440.
        const double step = field == 0 ? 1.0 / 24 : field == 1 ? 1.0 / (24 * 60) : 1.0 / (24 * 60 * 60);
        base::TDateTime v = TimeValue();
        if (sign > 0) {
            v += step;
        } else {
            // A whole day is added before subtracting, so that a step down from midnight does not
            // become negative: 0 less an hour gives 23/24, or 23:00. For 10:00 the result is
            // 33/24, above 1, and the day is taken off again to give 9:00.
            v = v + 1 - step;
            if (v > 1) v -= 1;
        }
        SetTimeValue(v);
        break;
    }
    }
}

// ---------------------------------------------------------------- keys

void TGrdSpinEdit::WMKeyDown(TWMKeyDown& m)
{
    // These keys return before the base class sees them; otherwise the edit would also move the
    // caret, which chooses the field to step.
    switch (m.CharCode()) {
    case VK_PRIOR:
    case VK_UP: UpClick(); m.Result = 0; return;
    case VK_NEXT:
    case VK_DOWN: DownClick(); m.Result = 0; return;
    default: TCustomMaskEdit::WMKeyDown(m);
    }
}

void TGrdSpinEdit::KeyDown(Word& Key, TShiftState Shift)
{
    if (Key == VK_RETURN && ReturnIsTab) {
        Key = VK_TAB;
        // The tab is posted as a key message of its own, so the message loop handles it like a
        // typed one and moves the focus.
        if (HandleAllocated()) PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
    }
    // Delete arrives as a key and not as a character, so the filter in KeyPress cannot stop it.
    if (Key == VK_DELETE && !EditorEnabled) Key = 0;
    TCustomMaskEdit::KeyDown(Key, Shift);
}

void TGrdSpinEdit::WMChar(TWMChar& m)
{
    constexpr LPARAM kKeypad = LPARAM(0x40) << 16;  // the keypad bit of the scan code
    // The scan code 0x53 of the keypad's point has this bit and 0x34 of the ordinary one has not,
    // so only the keypad types the locale's separator. The exchange comes before the base call, so
    // KeyPress already checks the new character.
    if (ExcelStyleDecimalSeparator && m.CharCode() == '.' && (m.LParam & kKeypad))
        m.SetCharCode(Word((unsigned char)base::DecimalSeparator()));
    TCustomMaskEdit::WMChar(m);
}

// A refused character is set to 0, which drops it, and neither the base class nor its handlers see
// it.
void TGrdSpinEdit::KeyPress(char& Key)
{
    if (Key && !IsValidChar(Key)) {
        Key = 0;
        MessageBeep(0);
    }
    if (Key) TCustomMaskEdit::KeyPress(Key);
}

bool TGrdSpinEdit::IsValidChar(char Key) const
{
    if (Key == 8) return true;
    const char dec = base::DecimalSeparator(), thou = base::ThousandSeparator();
    const char tsep = base::TimeSeparator(), dsep = base::DateSeparator();
    // Unsigned, because std::isdigit must not get a negative value and because a byte above 127
    // would otherwise pass as a control code below 32.
    const unsigned char code = (unsigned char)Key;
    // The window text (the caret's places), without the mask's empty places at its end.
    std::string t = EditText();
    if (IsMasked())
        while (!t.empty() && (t.back() == Mask().Blank() || t.back() == ' ')) t.pop_back();
    const int selStart = SelStart(), selLength = SelLength();
    // Selected characters are about to be replaced, so they do not count as present: in "-5" with
    // the minus selected, another minus may be typed. A text without c also answers true.
    const auto covered = [&](char c) {  // every c of the text lies in the selection
        for (int i = 0; i < int(t.size()); ++i)
            if (t[std::size_t(i)] == c && (i < selStart || i >= selStart + selLength)) return false;
        return true;
    };
    const bool sign = Key == '-' || Key == '+';
    // This is the widest set of accepted characters; the tests that follow can only take a
    // character out of it.
    bool valid = Key == dec || Key == thou || Key == tsep || Key == dsep || Key == '-' ||
                 std::isdigit(code) || (code < 32 && Key != 13);
    // A locale may use one character for two purposes, so a separator of another kind is not
    // refused here when it is also the decimal or thousands separator, or a sign.
    if (Key == tsep && spinType_ != sptTime) {
        if (!(Key == dec || Key == thou || sign) || spinType_ == sptDate) valid = false;
    }
    if (Key == dsep && spinType_ != sptDate) {
        if (!(Key == dec || Key == thou || sign) || spinType_ == sptTime) valid = false;
    }
    // A minus is accepted at the very start, and only if no other one would remain.
    if (Key == '-' && (selStart != 0 || !covered('-'))) valid = false;
    if (spinType_ == sptNormal && !(Key == '-' || std::isdigit(code))) valid = false;
    if (spinType_ == sptFloat && Key != 13 && Key != 27) {
        if (Key == thou) valid = false;
        if (Key == dec && !covered(dec)) valid = false;
        const int p = base::Pos(std::string(1, dec), t);
        // Refuses a further character once the decimals are full: with precision 2 and "1.25", p
        // is 2 and the length 4 reaches 2 + 2. Characters before the separator and those replacing
        // a selection are still accepted.
        if (precision_ > 0 && p > 0 && selStart >= p && selLength == 0 && int(t.size()) >= p + precision_)
            valid = false;
    }
    // Two separators already divide hours, minutes and seconds, so a third is refused.
    if (spinType_ == sptTime && Key == tsep && std::count(t.begin(), t.end(), tsep) >= 2) valid = false;
    if (!EditorEnabled && code >= 32) valid = false;
    return valid;
}

// Paste and cut come as messages of their own and not as typed characters, so EditorEnabled and
// ReadOnly are tested here as well.
void TGrdSpinEdit::WMPaste(TMessage& m)
{
    if (EditorEnabled && !ReadOnly()) TCustomMaskEdit::WMPaste(m);
}

void TGrdSpinEdit::WMCut(TMessage& m)
{
    if (EditorEnabled && !ReadOnly()) TCustomMaskEdit::WMCut(m);
}

void TGrdSpinEdit::CMEnter(TMessage& m)
{
    // GetKeyState is negative while the button is down. Entering by a mouse click thus keeps the
    // caret where the user clicked, unless typing is off.
    if (AutoSelect && (GetKeyState(VK_LBUTTON) >= 0 || !EditorEnabled)) SelectAll();
    TCustomMaskEdit::CMEnter(m);
}

void TGrdSpinEdit::CMExit(TMessage& m)
{
    TCustomMaskEdit::CMExit(m);
    // The limits wait until the edit is left, because a number being typed may pass through values
    // outside them: with a minimum of 10, the way to 15 leads over 1.
    LimitValue();
}

namespace {
bool IsLoneSign(const std::string& t) { return t == "-" || t == "+"; }
}  // namespace

// Rewrites the text only where the value has to change, so a value in range keeps the form in
// which it was typed, such as "007".
void TGrdSpinEdit::LimitValue()
{
    switch (spinType_) {
    case sptNormal: {
        // The text as a number, however many digits (past 64 bits as far as they go); a lone
        // sign is the fallback, as Value reads it. An emptied cell and other texts stay.
        const std::string t = base::Trim(Text());
        if (MaxValue == MinValue || t.empty()) break;
        if (IsLoneSign(t)) {
            SetValue(MinValue);
            break;
        }
        long long v = 0;
        // A failed conversion can also mean a number that is too long. Twenty nines count as
        // LLONG_MAX and end at MaxValue, whereas Value would have read them as MinValue; a text
        // with any other character in it is left alone.
        if (!base::TryStrToInt(t, v)) {
            const std::size_t first = t[0] == '-' || t[0] == '+' ? 1 : 0;
            if (!std::all_of(t.begin() + std::ptrdiff_t(first), t.end(), [](char c) { return c >= '0' && c <= '9'; })) break;
            v = t[0] == '-' ? LLONG_MIN : LLONG_MAX;
        }
        if (v < MinValue) SetValue(MinValue);
        else if (v > MaxValue) SetValue(MaxValue);
        break;
    }
    case sptFloat: {
        // A lone sign reads as MinFloatValue, which is in range and would pass the second test, so
        // it is handled first. Other unreadable texts and an empty one pass that test and stay.
        if (MaxFloatValue != MinFloatValue && IsLoneSign(base::Trim(Text()))) SetFloatValue(FloatValue());
        else if (CheckFloatValue(FloatValue()) != FloatValue()) SetFloatValue(FloatValue());
        break;
    }
    case sptDate: {
        // A text that reads as no date ends at the lowest date, as DateValue reads it.
        const std::string t = base::Trim(Text());
        base::TDateTime d = 0;
        // Empty text and "0" are not unread, since DateValue takes them as today. They are still
        // replaced by a limit when today lies outside the range.
        const bool unread = !t.empty() && t != "0" && !TryStrToDateLocale(t, d);
        if (CheckDateValue(DateValue()) != DateValue() || (unread && MaxDateValue != MinDateValue))
            SetDateValue(DateValue());
        break;
    }
    case sptTime: {
        const std::string t = base::Trim(Text());
        base::TDateTime d = 0;
        const bool unread = !t.empty() && !TryStrToTimeLocale(t, d);
        // The date limits serve for times too, as fractions of a day: with 0.25 and 0.75, a time
        // of 5:00 becomes 6:00. The limited value is passed in because SetTimeValue does not limit
        // it.
        if (CheckDateValue(TimeValue()) != TimeValue() || (unread && MaxDateValue != MinDateValue))
            SetTimeValue(CheckDateValue(TimeValue()));
        break;
    }
    }
}

}  // namespace grid
