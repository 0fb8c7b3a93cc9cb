// Edits with a drop-down calculator. A map of this file, top to bottom:
// - The extra buttons' captions and the calculator's form (TTabForm).
// - The calculator (TCalculator): the number shown, the operations and equals, percent,
//   clear, digits, sign and decimal point typed or clicked, keys, opening and closing the
//   drop-down, building its buttons, showing and hiding it; the drop button.
// - The edits' shared helpers: the drop button placed and made, keys filtered to a number,
//   the calculator's look copied, the form of a control.
// - TMoneyEdit: its value, focus and exit, the button, the edit's rectangle and size, keys,
//   cut and paste.
// - TExMoneyEdit, the same on the typed edit: value, focus, button caption and hint, rect,
//   keys, cut and paste.
#include "widgets/edit/MoneyEdit.h"

#include <algorithm>
#include <cmath>

#include "base/StrUtils.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/GDI.h"
#include "widgets/edit/EditLayout.h"
#include "widgets/edit/ExEditText.h"
#include "widgets/html/VersionText.h"

namespace edit {

using namespace platform;

namespace {

// Codes stored in Pending. The operator buttons' tags 10 to 13 run plus, minus, times and divide,
// an order different from these codes, so tag - 10 is not a code: tag 11 would give 1, which is
// multiply.
constexpr int kAdd = 0, kMultiply = 1, kSubtract = 2, kDivide = 3;
// TExMoneyEdit's SetText callback compares against the same word to show it as raw text, so the
// two spellings must stay equal.
const char* const kErrorText = "Error";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const std::string& TExtraButtons::Caption(int n) const
{
    // Returned by reference, so the empty caption has to outlive the call.
    static const std::string none;
    switch (n) {
    case 1: return Extra1;
    case 2: return Extra2;
    case 3: return Extra3;
    case 4: return Extra4;
    default: return none;
    }
}

void TTabForm::SetEx(int n, bool on)
{
    if (n >= 1 && n <= 4) ex_[std::size_t(n - 1)] = on;
}

bool TTabForm::GetEx(int n) const { return n >= 1 && n <= 4 && ex_[std::size_t(n - 1)]; }

// Draws the cells behind the buttons with the same arithmetic BuildCalculator uses to place them.
// With 24-pixel cells, column 2 spans 28 to 52 in both, so a change to the grid has to be made in
// both places.
void TTabForm::Paint()
{
    TForm::Paint();
    TCanvas* c = Canvas();
    c->Pen().SetColor(clBlack);
    c->Brush().SetColor(Color());
    c->Rectangle(ClientRect());
    c->Brush().SetColor(ButtonColor);
    c->Pen().SetColor(ButtonColor);
    for (int k = 1; k <= 6; ++k)
        for (int r = 1; r <= 4; ++r) {
            // Column 5 has no button in row 1, and column 6 has a cell only where an extra caption
            // exists.
            if ((k == 5 && r == 1) || (k == 6 && !GetEx(r))) continue;
            c->Rectangle((ButtonWidth + 2) * (k - 1) + 2, (ButtonHeight + 2) * (r - 1) + 2, (ButtonWidth + 2) * k,
                         (ButtonHeight + 2) * r);
        }
    c->Brush().SetColor(Color());
}

// ---------------------------------------------------------------- the calculator

TCalculator::TCalculator(Host host) : host_(std::move(host)) {}

// The window's handlers capture this calculator, so the window must not outlive it.
TCalculator::~TCalculator() { HideCalculator(); }

TSpeedButton* TCalculator::Button(int tag) const
{
    return form_ && tag >= 0 && tag < int(buttons_.size()) ? buttons_[std::size_t(tag)] : nullptr;
}

double TCalculator::Number() const
{
    double v = 0;
    if (!base::TryStrToFloat(StripThousandSeparators(host_.Text()), v)) return 0;  // "-", "Error", a word
    return v;
}

void TCalculator::EmptyToZero()
{
    if (host_.Text().empty()) host_.SetText("0");
}

// Combines the accumulator with the number shown and shows the result. Operators have no
// precedence: 2 + 3 * 4 = adds 2 to the initial 0, shows 5 at the *, and ends with 20. With
// Pending at -1 the number shown simply becomes the accumulator.
void TCalculator::docalc()
{
    EmptyToZero();
    const double a = Number();
    Error = false;
    switch (Pending) {
    case kAdd: Accumulator += a; break;
    case kMultiply: Accumulator *= a; break;
    case kSubtract: Accumulator -= a; break;
    case kDivide:
        if (a == 0) Error = true;
        else Accumulator /= a;
        break;
    default: Accumulator = a; break;
    }
    // An overflow to infinity or a NaN becomes a plain 0 and does not raise Error, which is kept
    // for division by zero.
    if (!std::isfinite(Accumulator)) Accumulator = 0;
    if (Error) {
        Accumulator = 0;
        host_.SetText(kErrorText);  // shown until the next entry
    } else {
        host_.ShowValue(Accumulator);
    }
    // The result stays on display, but the next digit replaces it instead of being appended.
    NewEntry = true;
}

// The operation already waiting must be worked out before op takes its place in Pending.
void TCalculator::Operator(int op)
{
    docalc();
    Pending = op;
    Chained = true;
}

void TCalculator::doplus() { Operator(kAdd); }
void TCalculator::domin() { Operator(kSubtract); }
void TCalculator::domul() { Operator(kMultiply); }
void TCalculator::dodiv() { Operator(kDivide); }

// Chained is dropped first, so a Finish call arriving while the result is being written finds
// nothing to do. Pending is cleared last because docalc still needs it.
void TCalculator::doeq()
{
    Chained = false;
    docalc();
    EmptyToZero();
    // The accumulator is read back from the text, so later steps continue from the number as
    // displayed, including the rounding its format applies.
    if (!Error) Accumulator = Number();
    Pending = -1;
}

// Takes the number shown as a percentage of the accumulator and leaves the waiting operation in
// place. For 200 + 10 % the text becomes 200 * 10 / 100 = 20, and equals then gives 220.
void TCalculator::doperc()
{
    EmptyToZero();
    const double x = Number();
    host_.SetText(FormatGeneral(Accumulator * x / 100));
}

void TCalculator::Clear()
{
    host_.SetText("0");
    Accumulator = 0;
    Pending = -1;
    Chained = false;
    Error = false;
}

// The accumulator can be left as it is because Pending is -1: the next docalc overwrites it with
// the number shown.
void TCalculator::ClearEntry()
{
    host_.SetText("0");
    NewEntry = true;
    Pending = -1;
    Chained = false;
    Error = false;
}

void TCalculator::EntryTyped()
{
    NewEntry = false;
    Error = false;
}

// With 5 + 3 on the way, NewEntry is false and doeq gives 8. With only 5 + entered, NewEntry is
// still true; running doeq would add the displayed 5 to itself, so the operator is dropped and 5
// stays.
void TCalculator::Finish()
{
    if (!Chained) return;
    if (!NewEntry) {
        doeq();
        return;
    }
    Chained = false;
    Pending = -1;
    Accumulator = Number();
}

void TCalculator::TypeDigit(char d)
{
    const std::string t = host_.Text();
    // A lone 0 is replaced too, so that typing 7 gives 7 and not 07.
    if (t == "0" || NewEntry || Error) {
        host_.SetText(std::string(1, d));
        NewEntry = false;
        Error = false;
    } else {
        host_.SetText(t + d);
    }
}

// A plain edit appends the digit to its text. A typed edit computes a new value and has it
// formatted again, since its text may carry formatting that a digit cannot just be added to.
void TCalculator::Digit(int d)
{
    if (!host_.Typed) {
        TypeDigit(char('0' + d));
        return;
    }
    double v = host_.Value();
    // A zero is replaced only while whole digits are being entered. After the decimal point
    // DecimalDivisor is above 0, and the value 0 must be kept for 0.5 to be built.
    if ((v == 0 && DecimalDivisor == 0) || NewEntry || Error) {
        host_.SetText(std::to_string(d));
        NewEntry = false;
        Error = false;
        return;
    }
    // DecimalDivisor is the weight of the next decimal digit. From 12 with the divisor at 10, a 5
    // adds 5 / 10 to give 12.5 and raises it to 100; a 3 then adds 3 / 100 to give 12.53.
    if (DecimalDivisor > 0) {
        v += double(d) / DecimalDivisor;
        DecimalDivisor *= 10;
    } else {
        v = v * 10 + d;
    }
    host_.ShowValue(v);
}

// Toggles a leading minus in the text: 12 becomes -12 and back. Accumulator, Pending and NewEntry
// are not touched.
void TCalculator::Sign()
{
    const std::string t = host_.Text();
    if (t.find('-') != std::string::npos) host_.SetText(t.substr(1));
    else host_.SetText("-" + t);
}

void TCalculator::Decimal()
{
    const char sep = base::DecimalSeparator();
    const std::string t = host_.Text();
    if (host_.Typed) {
        if (t.find(sep) == std::string::npos) host_.SetText(t + sep);
        // The next digit button counts as tenths.
        DecimalDivisor = 10;
        NewEntry = false;
        Error = false;
        return;
    }
    // A fresh entry starts as 0 and the separator, so the text begins with a digit.
    if (t == "0" || NewEntry || Error) {
        host_.SetText(std::string("0") + sep);
        NewEntry = false;
        Error = false;
    } else if (t.find(sep) == std::string::npos) {
        host_.SetText(t + sep);
    }
}

void TCalculator::NumButtonClick(int tag, TObject* Sender)
{
    if (host_.CalcChange) host_.CalcChange();
    // Only the digits and the decimal point continue a fraction. The other buttons end it, so the
    // next digit button counts as a whole digit again.
    if (host_.Typed && ((tag >= 10 && tag <= 14) || tag >= 16)) DecimalDivisor = 0;
    if (tag >= 0 && tag <= 9) Digit(tag);
    else if (tag == 10) doplus();
    else if (tag == 11) domin();
    else if (tag == 12) domul();
    else if (tag == 13) dodiv();
    else if (tag == 14) Sign();
    else if (tag == 15) Decimal();
    else if (tag == 16) Clear();
    else if (tag == 17) doeq();
    else if (tag == 18) doperc();
    else if (tag >= 19 && tag <= 22) {
        EmptyToZero();
        double value = Number();
        const double copy = value;
        // The handler gets the button number 1 to 4 and may change the value in place. The text is
        // rewritten only if it did, so an untouched number keeps its present form.
        if (host_.ExtraButtonClick) host_.ExtraButtonClick(Sender, tag - 18, value);
        if (value != copy) host_.SetText(FormatGeneral(value));
    }
    if (host_.AfterButton) host_.AfterButton();
}

void TCalculator::FormKeyPress(char key)
{
    if (host_.CalcChange) host_.CalcChange();
    const char sep = base::DecimalSeparator();
    // Either a point or a comma enters the configured separator, so the numeric keypad works under
    // both conventions. A second separator is ignored.
    if (key == sep || key == '.' || key == ',') {  // the separator's own key only
        if (host_.Text().find(sep) == std::string::npos) host_.SetText(host_.Text() + sep);
        return;
    }
    switch (key) {
    case 13:
        doeq();
        // Release rather than Free, because the form is still inside its own key handler. Its
        // OnDestroy clears form_ when it really goes.
        if (form_) form_->Release();
        break;
    case 27:
        if (form_) form_->Release();
        break;
    case '%': doperc(); break;
    case '*': domul(); break;
    case '+': doplus(); break;
    case '-': domin(); break;
    case '/': dodiv(); break;
    case '=': doeq(); break;
    case 'C':
    case 'c':
        host_.SetText("0");
        Accumulator = 0;
        NewEntry = true;
        Pending = -1;
        Chained = false;
        Error = false;
        break;
    default:
        if (IsDigit(key)) TypeDigit(key);
        break;
    }
}

void TCalculator::FormKeyDown(Word key)
{
    if ((key == VK_TAB || key == VK_F4) && form_) {
        // Tab and F4 close the window without calculating; a waiting operation is left for Finish
        // when the edit is left or read.
        form_->Release();
    } else if (key == VK_BACK) {
        std::string t = host_.Text();
        if (!t.empty()) t.pop_back();
        // Deleting the last remaining character leaves 0, never an empty text.
        host_.SetText(t.empty() ? "0" : t);
    }
}

bool TCalculator::ShouldOpen()
{
    const bool open = !reopenGuard_;
    // The guard works once: it stops the click that closed the window from reopening it, and the
    // following click opens again.
    reopenGuard_ = false;
    return open;
}

// Clicking the drop button while the window is open deactivates the window before the button's
// click arrives. The cursor position tells this case apart: if it lies in the last 16 pixels of
// the edit's client width, the coming click must not open the window again.
void TCalculator::FormDeactivate(TObject*)
{
    TPoint p;
    GetCursorPos(p);
    TWinControl* e = host_.Edit;
    const TPoint c = e->ScreenToClient(p);
    reopenGuard_ = c.X >= e->ClientWidth() - 16 && c.X < e->ClientWidth() && c.Y >= 0 && c.Y < e->ClientHeight();
    if (form_) form_->Release();
}

void TCalculator::BuildCalculator(TTabForm* form)
{
    const int w = form->ButtonWidth, h = form->ButtonHeight;
    // The sixth column takes up room only when some extra caption is set. With 24-pixel buttons
    // the client area is 26 * 5 + 4 = 134 wide, or 160 with extras, and 108 high.
    const int columns = Extra.Any() ? 6 : 5;
    form->SetClientWidth((w + 2) * columns + 4);
    form->SetClientHeight((h + 2) * 4 + 4);
    auto add = [&](int tag, const std::string& caption, int column, int row) {
        auto* b = new TSpeedButton(form);
        b->SetParent(form);
        b->SetBounds((w + 2) * (column - 1) + 2, (h + 2) * (row - 1) + 2, w, h);
        b->Font()->Assign(Look.Font);
        b->SetFlat(Look.Flat);
        b->SetCaption(caption);
        if (Look.ButtonBkg && !Look.ButtonBkg->Empty()) {
            b->SetGlyph(Look.ButtonBkg.get());
            b->SetMargin(0);
            // A negative spacing pulls the caption back over the picture. For a picture 24 wide
            // and font size 8 it is -12 - 4 = -16.
            b->SetSpacing(-(Look.ButtonBkg->Width() / 2) - Look.Font.Size() / 2);
        }
        b->OnClick = [this, tag](TObject* s) { NumButtonClick(tag, s); };
        // The form owns the button; this pointer is for lookup by tag and is cleared in OnDestroy.
        buttons_[std::size_t(tag)] = b;
    };
    static const struct {
        int tag;
        const char* caption;
        int column, row;
    } fixed[] = {{7, "7 ", 1, 1},   {8, "8 ", 2, 1},  {9, "9 ", 3, 1},    {10, "+ ", 4, 1},  {4, "4 ", 1, 2},
                 {5, "5 ", 2, 2},   {6, "6 ", 3, 2},  {11, "- ", 4, 2},   {18, "% ", 5, 2},  {1, "1 ", 1, 3},
                 {2, "2 ", 2, 3},   {3, "3 ", 3, 3},  {12, "* ", 4, 3},   {16, "C ", 5, 3},  {0, "0 ", 1, 4},
                 {14, "+/- ", 2, 4}, {15, ". ", 3, 4}, {13, "/ ", 4, 4},  {17, "= ", 5, 4}};
    for (const auto& f : fixed) add(f.tag, f.caption, f.column, f.row);
    // Extra button n gets tag 18 + n, which NumButtonClick turns back into n for the handler.
    for (int n = 1; n <= 4; ++n)
        if (!Extra.Caption(n).empty()) add(18 + n, Extra.Caption(n) + " ", 6, n);
}

void TCalculator::ShowCalculator()
{
    if (form_) return;
    TWinControl* e = host_.Edit;
    const TPoint origin = e->ClientToScreen(Point(0, 0));
    form_ = Construct<TTabForm>(e);
    form_->SetBorderStyle(bsNone);
    form_->ButtonWidth = Look.ButtonWidth;
    form_->ButtonHeight = Look.ButtonHeight;
    // With a button picture the cells are painted in the window's own colour, so no coloured
    // squares show around the pictures.
    form_->ButtonColor = Look.ButtonBkg && !Look.ButtonBkg->Empty() ? Look.Color : Look.ButtonColor;
    form_->SetFormStyle(fsStayOnTop);
    for (int n = 1; n <= 4; ++n) form_->SetEx(n, !Extra.Caption(n).empty());
    form_->SetColor(Look.Color);
    form_->KeyPreview = true;
    form_->OnDeactivate = [this](TObject* s) { FormDeactivate(s); };
    form_->OnKeyPress = [this](TObject*, char& k) {
        FormKeyPress(k);
        // The key has been handled in full, so it goes no further than the form.
        k = 0;
    };
    form_->OnKeyDown = [this](TObject*, Word& k, TShiftState) {
        FormKeyDown(k);
        if (k == VK_TAB || k == VK_LEFT || k == VK_RIGHT || k == VK_UP || k == VK_DOWN) k = 0;
    };
    // Runs however the window goes, by Release, Free or its owner, so Showing and Button never
    // work on a destroyed form.
    form_->OnDestroy = [this](TObject*) {
        form_ = nullptr;
        buttons_.fill(nullptr);
    };
    // A fraction left unfinished in an earlier opening must not continue in this one.
    DecimalDivisor = 0;
    // Sets the client size, so it has to come before the height is read for placement.
    BuildCalculator(form_);
    const int fh = form_->Height();
    int top = origin.Y + e->Height();
    // Opens upwards when the window would reach the screen's height and there is room above. On a
    // screen 1080 high, with the edit at 1000 and a window of 108, the top becomes 892.
    if (origin.Y + fh >= Screen->Height() && origin.Y - fh > 0) top = origin.Y - fh;
    form_->SetBounds(origin.X, top, form_->Width(), fh);
    form_->Show();
}

// Destroys the window at once, unlike the Release in the key and deactivation handlers. Harmless
// when none is open.
void TCalculator::HideCalculator()
{
    if (form_) form_->Free();
    form_ = nullptr;
}

void TDropCalculatorButton::Click()
{
    // A speed button does not take the focus itself. Focusing the edit first lets the control that
    // had it finish its exit before the calculator opens.
    if (FocusControl && FocusControl->CanFocus() && !FocusControl->Focused()) FocusControl->SetFocus();
    TSpeedButton::Click();
}

// ---------------------------------------------------------------- the edits

namespace {

// The drop button inside the right end of an edit of width w and height h.
void PlaceDropButton(TSpeedButton* b, int w, int h, bool border)
{
    // The button keeps its width and is only moved and stretched: in a client area 100 wide
    // without border, a 15-wide button starts at 83.
    const int d = border ? 5 : 2;
    b->SetBounds(w - b->Width() - d, 0, b->Width(), h - d);
}

// Keys typed into the edit itself: digits, backspace, the separator, the clipboard keys.
bool FilterEditKey(TCustomEdit* e, char& key, bool keepMinus, bool newEntry, int valueStart, const std::string& text,
                   const std::function<void(const std::string&)>& setText, bool& clearNewEntry)
{
    // Setting key to 0 swallows it; a key left as it is goes on to the edit's own typing. When
    // clearNewEntry comes back true, the caller has to end the new entry through EntryTyped.
    const char dec = base::DecimalSeparator();
    clearNewEntry = false;
    if (key == 1 || key == 3 || key == 22 || key == 24 || key == 26) return true;  // select all, copy, paste, cut, undo
    // With the editor off the text is the calculator's alone: no key writes it.
    if (e->ReadOnly()) {
        key = 0;
        return false;
    }
    if (!(key == 8 || IsDigit(key) || key == dec || (keepMinus && key == '-'))) {
        key = 0;
        return false;
    }
    if ((text == "0" || newEntry) && IsDigit(key)) {
        setText(std::string(1, key));
        // valueStart is where the number begins, past any prefix, so the caret lands right after
        // the digit just written.
        e->SetSelStart(valueStart + 1);
        clearNewEntry = true;
        key = 0;
        return false;
    }
    // Backspace on the last character writes 0, so the edit does not become empty.
    if (text.size() == 1 && key == 8) {
        setText("0");
        e->SetSelStart(valueStart + 1);
        key = 0;
        return false;
    }
    if (key == base::ThousandSeparator() || (key == dec && text.find(dec) != std::string::npos)) {
        key = 0;
        return false;
    }
    return true;
}

// The drop button opens the calculator, or closes the open one.
void DropClick(TCalculator& calc, const TNotifyEvent& onClick, TObject* sender)
{
    // ShouldOpen is asked first even when the window is showing, because the call also resets its
    // guard.
    if (calc.ShouldOpen() && !calc.Showing()) calc.ShowCalculator();
    else calc.HideCalculator();
    if (onClick) onClick(sender);
}

// A drop button for an edit, clicking into click.
TDropCalculatorButton* MakeDropButton(TWinControl* e, const std::function<void(TObject*)>& click)
{
    auto* b = new TDropCalculatorButton(e);
    b->SetSubComponent(true);
    b->SetBounds(0, 0, 15, 17);
    b->SetMargin(0);
    b->SetSpacing(0);
    b->SetParent(e);
    b->FocusControl = e;
    b->SetCursor(crArrow);
    b->OnClick = click;
    return b;
}

// The look copied, its picture too.
void CopyLook(TCalculatorLook& to, const TCalculatorLook& from)
{
    // Copying a look onto itself would drop the picture before it could be copied.
    if (&to == &from) return;
    to.ButtonBkg.reset();
    if (from.ButtonBkg) {
        // Each look gets a bitmap of its own, so later drawing on one does not change the other.
        to.ButtonBkg = std::make_shared<TBitmap>();
        to.ButtonBkg->Assign(*from.ButtonBkg);
    }
    to.ButtonWidth = from.ButtonWidth;
    to.ButtonHeight = from.ButtonHeight;
    to.ButtonColor = from.ButtonColor;
    to.Color = from.Color;
    to.Font.Assign(from.Font);
    to.Flat = from.Flat;
}

// Walks up the parents starting with the control itself; gives null for a null control or one with
// no form above it.
TCustomForm* NearestForm(TControl* c)
{
    while (c && !dynamic_cast<TCustomForm*>(c)) c = c->Parent();
    return static_cast<TCustomForm*>(c);
}

}  // namespace

TMoneyEdit::TMoneyEdit(TComponent* AOwner) : TCustomEdit(AOwner)
{
    TCalculator::Host host;
    host.Edit = this;
    host.Text = [this] { return Text(); };
    // What the calculator writes leaves the caret at its end, where typing goes on.
    host.SetText = [this](const std::string& s) {
        TCustomEdit::SetText(s);
        SetSelStart(int(Text().size()));
    };
    host.ShowValue = [this](double v) {
        TCustomEdit::SetText(FormatGeneral(v));
        SetSelStart(int(Text().size()));
    };
    host.CalcChange = [this] { CalcChange(); };
    host.ExtraButtonClick = [this](TObject* s, int idx, double& v) {
        if (OnExtraButtonClick) OnExtraButtonClick(s, idx, v);
    };
    calc_ = std::make_unique<TCalculator>(host);
    button_ = MakeDropButton(this, [this](TObject* s) { BtnClick(s); });
    TCustomEdit::SetText("0");
    // Without this the control's Name could be taken as its text, putting a word where the number
    // belongs.
    ControlStyle &= ~csSetCaption;
    SetAlignment(taRightJustify);
}

// Closed here while calc_ and the edit are still whole, since closing runs handlers that reach
// back into them.
TMoneyEdit::~TMoneyEdit() { calc_->HideCalculator(); }

void TMoneyEdit::SetCalculatorLook(const TCalculatorLook& look) { CopyLook(calc_->Look, look); }

TCustomForm* TMoneyEdit::GetParentForm(TControl* control) { return NearestForm(control); }

std::string TMoneyEdit::GetVersion() const { return html::VersionText(GetVersionNr()); }

double TMoneyEdit::GetValue() const
{
    // Reading is not passive: with 5 + 3 waiting, it writes 8 into the text and ends the chain.
    calc_->Finish();
    return calc_->Number();  // as the calculator reads it: an empty text is 0
}

// A waiting operation is dropped so that it is not applied to the new value. The old accumulator
// does no harm, as the next docalc replaces it when Pending is -1.
void TMoneyEdit::SetValue(double v)
{
    calc_->Chained = false;
    calc_->Pending = -1;
    TCustomEdit::SetText(FormatGeneral(v));
}

void TMoneyEdit::WMKillFocus(TWMKillFocus& m)
{
    // Focus that moves to the edit's own calculator does not leave it.
    if (!calc_->Showing()) calc_->Finish();
    TCustomEdit::WMKillFocus(m);
}

// Left from its open or closing calculator (the exit notice comes when another control takes
// the focus), the edit works out the waiting operation as when left directly.
void TMoneyEdit::CMExit(TMessage& m)
{
    calc_->Finish();
    TCustomEdit::CMExit(m);
}

void TMoneyEdit::SetEditorEnabled(bool v)
{
    editorEnabled_ = v;
    // Read-only stops typing only; the calculator still writes, since its results go through
    // SetText.
    SetReadOnly(!v);
}

void TMoneyEdit::BtnClick(TObject* Sender) { DropClick(*calc_, OnClickBtn, Sender); }

int TMoneyEdit::GetMinHeight() { return EditMinHeight(this); }

void TMoneyEdit::SetEditRect()
{
    const int m = BorderStyle() == bsNone ? 2 : 1;
    // Keeps the text clear of the drop button: 15 + 3 = 18 pixels for the button's initial width.
    SetTextArea(this, m, m, button_->Width() + 3LL);
}

void TMoneyEdit::CreateWnd()
{
    TCustomEdit::CreateWnd();
    // The text area belongs to the window, so it is set again whenever a new one is created.
    SetEditRect();
}

void TMoneyEdit::WMSize(TWMSize& m)
{
    TCustomEdit::WMSize(m);
    if (Height() < GetMinHeight()) {
        SetHeight(GetMinHeight());
        // The corrected height brings its own size message, and that one places the button and the
        // text area.
        return;
    }
    PlaceDropButton(button_, ClientWidth(), ClientHeight(), false);
    SetEditRect();
}

void TMoneyEdit::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomEdit::KeyDown(Key, Shift);
    // F4 takes the same path as a click on the button, so it both opens and closes the calculator.
    if (Key == VK_F4) BtnClick(button_);
    if (Key == VK_DELETE) calc_->EmptyToZero();
}

void TMoneyEdit::KeyPress(char& Key)
{
    TCustomEdit::KeyPress(Key);
    TCalculator& c = *calc_;
    // Operators act here even with the editor off. Their characters are then swallowed by
    // FilterEditKey, so they never appear in the text.
    switch (Key) {
    case 13:
    case '=': c.doeq(); break;
    case '%': c.doperc(); break;
    case '*': c.domul(); break;
    case '+': c.doplus(); break;
    case '-': {
        // Typed where the number starts, a minus is its sign (with the editor on).
        const std::string t = Text();
        if (editorEnabled_ && (t.empty() || t == "0" || SelLength() >= int(t.size()))) {
            TCustomEdit::SetText("-");
            SetSelStart(1);
            // Otherwise the next digit would replace the minus instead of following it.
            c.NewEntry = false;
            Key = 0;
            return;
        }
        c.domin();
        break;
    }
    case '/': c.dodiv(); break;
    case 'C':
    case 'c': c.ClearEntry(); break;
    default: break;
    }
    bool clear = false;
    // The minus is not kept here: the sign case above has already returned, and any other minus
    // was a subtraction.
    FilterEditKey(this, Key, false, c.NewEntry, 0, Text(), [this](const std::string& s) { TCustomEdit::SetText(s); },
                  clear);
    if (clear) c.EntryTyped();
}

void TMoneyEdit::WMCut(TMessage& m)
{
    // Cut and paste can also arrive without a key press, as from a context menu, so they are
    // stopped at the message too.
    if (editorEnabled_) TCustomEdit::WMCut(m);
}

void TMoneyEdit::WMPaste(TMessage& m)
{
    if (editorEnabled_) TCustomEdit::WMPaste(m);
}

// ---------------------------------------------------------------- on the typed edit

TExMoneyEdit::TExMoneyEdit(TComponent* AOwner) : TExEdit(AOwner)
{
    TCalculator::Host host;
    host.Edit = this;
    host.Typed = true;
    host.Text = [this] { return GetText(); };
    // What the calculator writes leaves the caret at the end of the value, where typing goes on.
    host.SetText = [this](const std::string& s) {
        if (s == "Error") SetRawText(Prefix() + s + Suffix());  // the error state, shown as text
        else TExEdit::SetText(s);
        // The caret goes before the suffix: with a two-character prefix and the text 12.5 it
        // stands at 6.
        SetSelStart(int(Prefix().size() + GetText().size()));
    };
    host.ShowValue = [this](double v) {
        // The result goes through the typed edit's own number formatting, not FormatGeneral as in
        // TMoneyEdit.
        SetFloat(v);
        SetSelStart(int(Prefix().size() + GetText().size()));
    };
    host.Value = [this] { return GetFloat(); };
    host.AfterButton = [this] { SetModified(true); };
    host.CalcChange = [this] { CalcChange(); };
    host.ExtraButtonClick = [this](TObject* s, int idx, double& v) {
        if (OnExtraButtonClick) OnExtraButtonClick(s, idx, v);
    };
    calc_ = std::make_unique<TCalculator>(host);
    button_ = MakeDropButton(this, [this](TObject* s) { BtnClick(s); });
    TExEdit::SetText("0");
    ControlStyle &= ~csSetCaption;
    RightReserve = 19;
    LeftReserve = 0;
}

TExMoneyEdit::~TExMoneyEdit() { calc_->HideCalculator(); }

void TExMoneyEdit::SetCalculatorLook(const TCalculatorLook& look) { CopyLook(calc_->Look, look); }

TCustomForm* TExMoneyEdit::GetParentForm(TControl* control) { return NearestForm(control); }

double TExMoneyEdit::GetValue()
{
    calc_->Finish();
    // Unlike TMoneyEdit, reading an empty edit also writes the 0 into it.
    calc_->EmptyToZero();
    return calc_->Number();
}

void TExMoneyEdit::SetValue(double v)
{
    calc_->Chained = false;
    calc_->Pending = -1;
    TExEdit::SetText(FormatGeneral(v));
}

void TExMoneyEdit::WMKillFocus(TWMKillFocus& m)
{
    // When the focus goes to the open calculator, the chain must stay alive, or the operation
    // could not be continued there.
    if (!calc_->Showing()) calc_->Finish();
    TExEdit::WMKillFocus(m);
}

void TExMoneyEdit::CMExit(TMessage& m)
{
    calc_->Finish();
    TExEdit::CMExit(m);
}

void TExMoneyEdit::SetEditorEnabled(bool v)
{
    editorEnabled_ = v;
    if (!Loading()) SetReadOnly(!v);  // a read leaves ReadOnly to Loaded
}

void TExMoneyEdit::LoadingChanged(bool Loading)
{
    TExEdit::LoadingChanged(Loading);
    // Reset at the start of each read, so that a ReadOnly from an earlier read does not count for
    // this one.
    if (Loading) readOnlyRead_ = false;
}

void TExMoneyEdit::Loaded()
{
    // ReadOnly is written only where it is not the negation of EditorEnabled.
    if (!readOnlyRead_) SetReadOnly(!editorEnabled_);
    readOnlyRead_ = false;
    TExEdit::Loaded();
}

void TExMoneyEdit::SetButtonCaption(const std::string& s) { button_->SetCaption(s); }

void TExMoneyEdit::SetButtonHint(const std::string& s)
{
    button_->SetHint(s);
    // An empty hint also turns hint display off for the button.
    button_->SetShowHint(!s.empty());
}

void TExMoneyEdit::BtnClick(TObject* Sender) { DropClick(*calc_, OnClickBtn, Sender); }

void TExMoneyEdit::SetEditRect()
{
    const int m = BorderStyle() == bsNone ? 2 : 1;
    SetTextArea(this, m, m, button_->Width() + 3LL);
}

void TExMoneyEdit::SetFlatRect(bool flat)
{
    // Only the flat state uses the inherited rectangle; otherwise the text area leaves room for
    // the drop button.
    if (flat) TExEdit::SetFlatRect(true);
    else SetEditRect();
}

void TExMoneyEdit::CreateWnd()
{
    TExEdit::CreateWnd();
    SetEditRect();
}

void TExMoneyEdit::WMSize(TWMSize& m)
{
    TExEdit::WMSize(m);
    PlaceDropButton(button_, ClientWidth(), ClientHeight(), false);
    SetEditRect();
}

void TExMoneyEdit::KeyDown(Word& Key, TShiftState Shift)
{
    TExEdit::KeyDown(Key, Shift);
    if (Key == VK_F4) BtnClick(button_);
    if (Key == VK_DELETE) calc_->EmptyToZero();
}

void TExMoneyEdit::KeyPress(char& Key)
{
    TExEdit::KeyPress(Key);
    bool clear = false;
    // No operator is run from this edit's own keys: + or * is swallowed, and a minus passes as a
    // character of the number. Calculations come from the calculator window.
    FilterEditKey(this, Key, true, calc_->NewEntry, int(Prefix().size()), GetText(),
                  [this](const std::string& s) { TExEdit::SetText(s); }, clear);
    if (clear) calc_->EntryTyped();
}

void TExMoneyEdit::WMCut(TMessage& m)
{
    if (editorEnabled_) TExEdit::WMCut(m);
}

void TExMoneyEdit::WMPaste(TMessage& m)
{
    if (editorEnabled_) TExEdit::WMPaste(m);
}

}  // namespace edit
