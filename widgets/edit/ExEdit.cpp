// The typed edit. A map of this file, top to bottom:
// - Value and text: the text without prefix and suffix, SetText, the float and integer
//   values, thousand separators, modified and error states, validation, Change, selecting
//   all or the parts before and after the decimal point, the settings' setters.
// - Focus: WMSetFocus (the value shown for editing) and WMKillFocus (formatted again,
//   validated, stored).
// - Keys: what a deletion leaves, the sign toggled, WMChar (each character checked against
//   the edit's type, precision and separators), WMKeyDown, special keys.
// - Clipboard: copy, cut, and paste (TakeValue: the value a paste would leave checked).
// - Stored text and ranges: the INI file, saving and loading the text, range lists.
#include "widgets/edit/ExEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <set>

#include "base/FileUtils.h"
#include "base/IniFile.h"
#include "base/ScopeGuard.h"
#include "base/StrUtils.h"
#include "base/StringList.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/GDI.h"
#include "platform/system/Clipboard.h"
#include "platform/system/Shell.h"
#include "widgets/edit/ExEdDD.h"
#include "widgets/edit/ExEditText.h"
#include "widgets/html/VersionText.h"

namespace edit {

using namespace platform;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool Has(const std::string& s, char c) { return s.find(c) != std::string::npos; }
bool Ctrl() { return GetKeyState(VK_CONTROL) < 0; }
bool Shift() { return GetKeyState(VK_SHIFT) < 0; }
// Hex is not counted here, so the Signed setting does not keep a minus out of a hex edit.
bool NumberType(TExEditType t) { return t == etNumeric || t == etFloat || t == etMoney; }

}  // namespace

TExEdit::TExEdit(TComponent* AOwner) : TCustomEdit(AOwner), label_(this)
{
    SetColor(clWindow);
    // Kept as the colour to go back to after the focus, error and modified colours have been
    // shown.
    normalFontColor_ = Font()->Color();
    // The label's handlers look up the edit's events at the moment of the click, so OnLabelClick
    // and OnLabelDblClick may be assigned or changed after construction.
    label_.OnClick = [this](TObject*) {
        if (OnLabelClick) OnLabelClick(this);
    };
    label_.OnDblClick = [this](TObject*) {
        if (OnLabelDblClick) OnLabelDblClick(this);
    };
}

TExEdit::~TExEdit()
{
    // Comes first, while the name, the text and the lookup lists can still be read. The noexcept
    // form is used because an exception leaving a destructor would end the program.
    SavePersistAtTeardown();
    if (dropRegistered_) RevokeDragDrop(this);
}

// GetVersionNr is virtual, so a derived edit reports its own number through this same method.
std::string TExEdit::GetVersion() const { return html::VersionText(GetVersionNr()); }

// ---------------------------------------------------------------- value and text

std::string TExEdit::GetText() const
{
    // The prefix comes off first and the suffix is looked for in what remains, so the two never
    // claim the same characters. With prefix "$" and suffix " kg", the shown "$12 kg" gives "12".
    std::string s = Text();
    if (!prefix_.empty() && s.compare(0, prefix_.size(), prefix_) == 0) s.erase(0, prefix_.size());
    // Only a suffix that is there comes off.
    if (!suffix_.empty() && s.size() >= suffix_.size() &&
        s.compare(s.size() - suffix_.size(), suffix_.size(), suffix_) == 0)
        s.erase(s.size() - suffix_.size());
    return s;
}

// Sets the whole shown text, so the caller supplies prefix and suffix. It goes round the type
// check, the formatting and the reset of the modified state in SetText, which is why the typing
// code uses it for text that is still half entered.
void TExEdit::SetRawText(const std::string& raw) { TCustomEdit::SetText(raw); }

void TExEdit::SetText(const std::string& value)
{
    // Text that does not suit a number type is replaced by "0" rather than refused, while empty
    // text stays empty. The float and money test accepts each class up to ntDecimal, so it depends
    // on the order of the nt constants.
    std::string s = value;
    if (!s.empty()) {
        const int k = ClassifyNumberText(s);
        if ((editType_ == etNumeric && k != ntInteger) ||
            ((editType_ == etFloat || editType_ == etMoney) && k > ntDecimal) ||
            (editType_ == etHex && k != ntInteger && k != ntHex))
            s = "0";
    }
    if (precision_ > 0 && !s.empty()) {
        if (editType_ == etMoney) s = FormatNumber(EStrToFloat(s), precision_);
        else if (editType_ == etFloat) s = FormatFixed(EStrToFloat(s), precision_);
    }
    if (editType_ == etHex) s = base::UpperCase(s);
    SetRawText(prefix_ + s + suffix_);
    // Text set from code counts as unmodified. Callers for whom the new text is an edit, such as
    // SetFloat, SetInt and TakeValue, must therefore call SetModified(true) after SetText and not
    // before it.
    SetModified(false);
    if (showURL_ && TestURL() != urlShown_) ApplyURL(!urlShown_);
}

double TExEdit::GetFloat() const
{
    const std::string v = GetText();
    switch (editType_) {
    case etNumeric:
    case etFloat: return v.empty() ? 0.0 : EStrToFloat(v);
    case etMoney: {
        // Money is read while it is still being typed, so unfinished forms must work. With a comma
        // for thousands and a point for decimals, "1,234." loses both and gives 1234, and a lone
        // "-" gives 0.
        std::string s = StripThousandSeparators(v);
        if (!s.empty() && s.back() == base::DecimalSeparator()) s.pop_back();
        return s.empty() || s == "-" ? 0.0 : EStrToFloat(s);
    }
    case etHex: return v.empty() ? 0.0 : double(HexTextValue(v));
    default: return 0.0;
    }
}

void TExEdit::SetFloat(double x)
{
    switch (editType_) {
    case etNumeric:
        // Plain digits: a whole number never gets separators that the type refuses.
        SetText(std::fabs(x) < 9e15 ? std::to_string(std::llround(x)) : FormatGeneral(x));
        break;
    case etFloat:
    case etMoney:
        // A negative precision_ means no fixed number of decimals, so the general format is used.
        // Money is then grouped by AutoSeparators, because the text written here has no thousand
        // separators.
        SetText(precision_ < 0 ? FormatGeneral(x) : FormatFixed(x, precision_));
        if (editType_ == etMoney) AutoSeparators();
        break;
    case etHex:
        // The clamp comes before the casts because converting a double outside the range of int32
        // is undefined. The fraction is cut off, and a negative number takes its 32-bit two's
        // complement form, so -1 becomes FFFFFFFF.
        SetText(base::IntToHex(std::uint32_t(std::int32_t(std::trunc(std::clamp(x, -2147483648.0, 2147483647.0)))), 0));
        break;
    default: break;
    }
    SetModified(true);
}

int TExEdit::GetInt() const
{
    const std::string v = GetText();
    switch (editType_) {
    case etNumeric:
    case etFloat: return LeadingInteger(v);
    case etMoney: return LeadingInteger(StripThousandSeparators(v));
    case etHex: return v.empty() ? 0 : HexTextValue(v);
    default: return 0;
    }
}

void TExEdit::SetInt(int n)
{
    switch (editType_) {
    case etNumeric:
    case etFloat:
    case etMoney:
        SetText(std::to_string(n));
        if (editType_ == etMoney) AutoSeparators();
        break;
    case etHex: SetText(base::IntToHex(std::uint32_t(n), 0)); break;
    default: break;
    }
    SetModified(true);
}

void TExEdit::AutoSeparators()
{
    std::string v = GetText();
    if (v.empty()) return;
    // The old length is taken before the sign is cut off, so that it can be compared with the new
    // value, which has its sign again. Only the integer part is rebuilt; the fraction is kept as
    // typed, so trailing zeros survive. "1234" with the caret at 4 becomes "1,234", one character
    // longer, and the caret moves to 5.
    const int oldLength = int(v.size()), caret = CaretPos();
    std::string sign;
    if (v[0] == '-') {
        sign = "-";
        v.erase(0, 1);
    }
    const std::size_t d = v.find(base::DecimalSeparator());
    const std::string fraction = d == std::string::npos ? std::string() : v.substr(d);
    const double whole = std::trunc(std::fabs(GetFloat()));
    const std::string integer = autoThousandSeparator_ ? FormatNumber(whole, 0) : FormatFixed(whole, 0);
    const std::string value = sign + integer + fraction;
    SetRawText(prefix_ + value + suffix_);
    const int at = caret + int(value.size()) - oldLength;
    SelectInValue(at, at);
}

void TExEdit::SelectInValue(int from, int to)
{
    // Positions count from the start of the shown text, prefix included. Clamping both ends to the
    // value keeps the caret and the selection out of the prefix and suffix, whatever the caller
    // worked out.
    from = std::clamp(from, ValueStart(), ValueEnd());
    to = std::clamp(to, ValueStart(), ValueEnd());
    if (from == to) SetSelStart(from);
    else Perform(EM_SETSEL, WPARAM(from), LPARAM(to));
}

void TExEdit::SetModified(bool v)
{
    // During loading and in a read-only edit the call does nothing, so neither the font colour nor
    // the flag moves. modifiedFlag_ keeps the state for WMKillFocus, which has to restore it after
    // reformatting the value.
    if (Loading() || ReadOnly()) return;
    if (ShowModified) Font()->SetColor(v ? ModifiedColor : normalFontColor_);
    TCustomEdit::SetModified(v);
    modifiedFlag_ = v;
}

void TExEdit::SetError(bool v)
{
    if (Loading() || v == error_) return;
    // The state is recorded even when ShowError is off; only the colours depend on that setting.
    // When the error clears, the colours to return to depend on whether the edit has the focus at
    // that moment.
    error_ = v;
    if (!ShowError) return;
    if (v) {
        TControl::SetColor(ErrorColor);
        Font()->SetColor(ErrorFontColor);
    } else if (Focused()) {
        if (FocusColor != clNone) TControl::SetColor(FocusColor);
        if (FocusFontColor != clNone) Font()->SetColor(FocusFontColor);
    } else {
        TControl::SetColor(normalColor_);
        Font()->SetColor(normalFontColor_);
    }
}

bool TExEdit::DoValidate(const std::string& value)
{
    bool valid = true;
    // A handler that changes the text gets here again through Change. The inner call reports valid
    // at once instead of running the handler without end, and the outer call then gives its own
    // verdict. The scope guard lowers the flag even if the handler throws.
    if (validating_) return true;
    validating_ = true;
    base::ScopeExit done([this] { validating_ = false; });
    ValidateEvent(value, valid);
    return valid;
}

void TExEdit::ValidateEvent(const std::string& value, bool& IsValid)
{
    if (OnValueValidate) OnValueValidate(this, value, IsValid);
}

void TExEdit::Change()
{
    TCustomEdit::Change();
    if (transparent_) Invalidate();  // the old text's pixels are not painted over
    if (showURL_ && TestURL() != urlShown_) ApplyURL(!urlShown_);
    // The URL look is kept up to date during loading, but validation is left out, so no handler is
    // asked about an edit whose settings are still being read.
    if (Loading()) return;
    const bool valid = DoValidate(GetText());
    if (ShowError) SetError(!valid);
}

void TExEdit::SelectAll()
{
    // For a URL the selection leaves out the scheme, so typing replaces only the address part.
    // With "://" at index 4 it starts at 7, which is 4 + 3. Prefix and suffix stay outside the
    // selection in either case.
    const std::string v = GetText();
    int from = 0;
    if (showURL_) {
        if (std::size_t p = v.find("://"); p != std::string::npos) from = int(p) + 3;
        else if (std::size_t q = v.find("mailto:"); q != std::string::npos) from = int(q) + 7;
    }
    Perform(EM_SETSEL, WPARAM(ValueStart() + from), LPARAM(ValueStart() + int(v.size())));
}

void TExEdit::SelectBeforeDecimal()
{
    const std::size_t d = GetText().find(base::DecimalSeparator());
    // Without a decimal separator the caret goes to the start of the value, here and in
    // SelectAfterDecimal.
    SetSelStart(ValueStart() + (d == std::string::npos ? 0 : int(d)));
}

void TExEdit::SelectAfterDecimal()
{
    const std::size_t d = GetText().find(base::DecimalSeparator());
    SetSelStart(ValueStart() + (d == std::string::npos ? 0 : int(d) + 1));
}

int TExEdit::DecimalPos() const
{
    const std::string v = GetText();
    const std::size_t d = v.find(base::DecimalSeparator());
    // This is the caret position just behind the separator: 3 for "12.5" without a prefix. Without
    // a separator the result lies past the end of the text, so the test caret < DecimalPos() in
    // WMChar treats the whole value as integer part.
    if (d != std::string::npos) return ValueStart() + int(d) + 1;
    return int(v.size() + prefix_.size() + suffix_.size()) + 1;
}

int TExEdit::FixedLength(const std::string& s) const
{
    // The result is one more than the length of the integer part, sign included and separators
    // left out: "1,234.56" gives 5, and so does "1234". FixedLength(v) > LengthLimit therefore
    // means that the integer part has already reached the limit.
    const std::string t = StripThousandSeparators(s);
    const std::size_t d = t.find(base::DecimalSeparator());
    return d == std::string::npos ? int(t.size()) + 1 : int(d) + 1;
}

int TExEdit::GetTextSize()
{
    // The canvas has a font of its own, so the edit's font must be copied to it before measuring.
    // Prefix and suffix are not part of the width.
    Canvas()->Font().Assign(*Font());
    return Canvas()->TextWidth(GetText());
}

void TExEdit::SetEditType(TExEditType t)
{
    if (t == editType_) return;
    // Set before the text is checked, because SetInt and SetFloat below choose their format by the
    // new type. A text that the new type cannot hold becomes zero.
    editType_ = t;
    // A read leaves the password character, CanUndo and the text as written.
    if (Loading()) return;
    if (t == etPassword) {
        SetPasswordChar('*');
        canUndo_ = false;
    } else if (PasswordChar()) {
        SetPasswordChar(0);
    }
    const int k = ClassifyNumberText(GetText());
    if (t == etNumeric && k != ntInteger) SetInt(0);
    else if ((t == etFloat || t == etMoney) && k > ntDecimal) SetFloat(0);
    else if (t == etHex && k != ntInteger && k != ntHex) SetInt(0);
}

void TExEdit::SetPrecision(int p)
{
    // A read takes the precision written whatever the type; the text comes after it.
    if (Loading()) {
        precision_ = p;
        return;
    }
    if (p == precision_ || (editType_ != etFloat && editType_ != etMoney)) return;
    precision_ = p;
    // Writing the number back to itself makes SetFloat format it with the new precision. This also
    // marks the edit as modified.
    if (ClassifyNumberText(GetText()) > ntDecimal) SetFloat(0);
    else SetFloat(GetFloat());
}

void TExEdit::SetPrefix(const std::string& s)
{
    // The value must be read before prefix_ changes, because GetText removes the prefix that is
    // current. Read afterwards, the old prefix would stay in the value and the new one would be
    // put before it. SetSuffix keeps the same order.
    const std::string v = GetText();
    prefix_ = s;
    SetText(v);
}

void TExEdit::SetSuffix(const std::string& s)
{
    const std::string v = GetText();
    suffix_ = s;
    SetText(v);
}

void TExEdit::SetAutoThousandSeparator(bool v)
{
    autoThousandSeparator_ = v;
    if (editType_ == etFloat || editType_ == etMoney) AutoSeparators();
}

// A password edit cannot have undo switched on, so Escape does not bring back its earlier text.
void TExEdit::SetCanUndo(bool v) { canUndo_ = v && editType_ != etPassword; }

void TExEdit::ApplyAlignment(TEditAlign a)
{
    SetAlignment(a == eaRight ? taRightJustify : a == eaCenter ? taCenter : taLeftJustify);
}

void TExEdit::SetEditAlign(TEditAlign a)
{
    editAlign_ = a;
    ApplyAlignment(a);
}

// ---------------------------------------------------------------- focus

void TExEdit::WMSetFocus(TWMSetFocus& m)
{
    TCustomEdit::WMSetFocus(m);
    // Back from another program: the field was never left; its text, caret and looks stay.
    if (m.LParam == FOCUS_PROGRAM_SWITCH || Loading()) return;
    // This is the value that Escape brings back in CMWantSpecialKey. Since a program switch
    // returns above, coming back from another program does not replace it, and Escape still undoes
    // to the point where the field was entered.
    focusInText_ = GetText();
    if (FocusColor != clNone) TControl::SetColor(FocusColor);
    // The font colour is read again only while no error or modified colour can be showing.
    // Otherwise that passing colour would be stored as the normal one and stay after the state had
    // ended.
    if (!((error_ && ShowError) || ShowModified)) {
        normalFontColor_ = Font()->Color();
        if (!urlShown_ && FocusFontColor != clNone) Font()->SetColor(FocusFontColor);
    }
    if (AutoSelect) SelectAll();
    else if (editType_ == etFloat || editType_ == etMoney) SelectBeforeDecimal();
    if (FocusLabel && Label()) Label()->Font()->SetStyle(Label()->Font()->Style() | fsBold);
    if (FocusWidthInc > 0 && !alignSwitch_) SetWidth(Width() + FocusWidthInc);
    if (FocusAlign != editAlign_ && FocusAlign != eaDefault) {
        savedAlign_ = editAlign_;
        // While the flag is up, a focus change caused by the alignment switch neither widens nor
        // narrows the edit, and adds nothing to the history.
        alignSwitch_ = true;
        ApplyAlignment(FocusAlign);
        alignSwitch_ = false;
    }
    if ((!emptyText_.empty() && GetText().empty()) || focusBorder_) Invalidate();
}

void TExEdit::WMKillFocus(TWMKillFocus& m)
{
    HideLookup();
    // Another program takes the keyboard: the field is not left, nothing is formatted or checked.
    if (m.LParam == FOCUS_PROGRAM_SWITCH || Loading()) {
        TCustomEdit::WMKillFocus(m);
        return;
    }
    if (!error_) TControl::SetColor(normalColor_);
    if (!((error_ && ShowError) || ShowModified || urlShown_)) Font()->SetColor(normalFontColor_);
    if (FocusLabel && Label()) Label()->Font()->SetStyle(Label()->Font()->Style() & ~TFontStyles(fsBold));
    if ((editType_ == etFloat || editType_ == etMoney) && GetText().empty()) SetFloat(0);
    if (precision_ > 0 && (editType_ == etFloat || editType_ == etMoney)) {
        // SetFloat marks the edit as modified, although here it only formats what is already
        // there. The state is therefore saved first and put back, so that merely leaving the field
        // does not count as an edit.
        const bool modified = modifiedFlag_;
        SetFloat(GetFloat());
        SetModified(modified);
    }
    if (editType_ == etNumeric && GetText().empty()) SetText("0");
    // Runs after the formatting, so the handler sees the value as it will stay. Its verdict is not
    // used here: leaving the field is not held up by it.
    DoValidate(GetText());
    TCustomEdit::WMKillFocus(m);
    if (focusBorder_) Invalidate();
    if (!alignSwitch_) {
        // Takes back exactly what WMSetFocus added. FocusWidthInc must keep its value while the
        // edit has the focus, or the width will drift.
        if (FocusWidthInc > 0) SetWidth(Width() - FocusWidthInc);
        if (FocusAlign != eaDefault && FocusAlign != editAlign_) ApplyAlignment(editAlign_);
        if ((!emptyText_.empty() && GetText().empty()) || errorMarkerLen_ > 0) Invalidate();
        AddHistory();
    }
}

// ---------------------------------------------------------------- keys

std::string TExEdit::ValueAfterDelete(bool backspace) const
{
    // Works out the result on a copy, so WMChar and WMKeyDown can refuse a deletion before it
    // happens. With "$123", prefix "$" and the caret at 3, Backspace would leave "13" and Delete
    // "12". A selection is removed whole in both cases.
    std::string raw = Text();
    int s = SelStart(), n = SelLength();
    if (n == 0) {
        if (backspace) {
            if (s == 0) return GetText();
            --s;
        }
        n = 1;
    }
    raw.erase(std::size_t(std::clamp(s, 0, int(raw.size()))), std::size_t(n));
    std::string v = raw;
    if (!prefix_.empty() && v.compare(0, prefix_.size(), prefix_) == 0) v.erase(0, prefix_.size());
    if (!suffix_.empty() && v.size() >= suffix_.size() && v.compare(v.size() - suffix_.size(), suffix_.size(), suffix_) == 0)
        v.erase(v.size() - suffix_.size());
    return v;
}

std::string TExEdit::SelectedValuePart() const
{
    const std::string v = GetText();
    const int from = std::clamp(SelStart() - ValueStart(), 0, int(v.size()));
    return v.substr(std::size_t(from), std::size_t(SelLength()));
}

void TExEdit::PostKeyTo(TWinControl* w, Word vk)
{
    if (!w) return;
    // The keys are posted and not sent, so the other window handles them only after the current
    // message is finished. The key-up follows, so that the receiver sees a complete key stroke.
    PostMessage(w->Handle(), WM_KEYDOWN, vk, KeyDataOf(vk));
    PostMessage(w->Handle(), WM_KEYUP, vk, KeyDataOf(vk, false, true));
}

void TExEdit::ToggleSign(bool numeric)
{
    const std::string v = GetText();
    const int caret = CaretPos();
    const bool adding = !Has(v, '-');
    // The caret stays by the same digit: "12" with the caret at 2 becomes "-12" with the caret at
    // 3, and back again.
    if (adding) {
        SetRawText(prefix_ + "-" + v + suffix_);
        SetSelStart(caret + 1);
    } else {
        SetRawText(prefix_ + v.substr(1) + suffix_);
        SetSelStart(std::max(ValueStart(), caret - 1));
    }
    // Float and money edits end WMChar without its closing comparison of the texts, so the change
    // has to be marked here. A numeric edit still reaches that comparison, which also catches a
    // removed sign.
    if (!numeric || adding) SetModified(true);
}

namespace {

// With c the caret in the value (0 = its start): the caret stands in a fraction that
// already has all its decimals.
bool FractionComplete(const std::string& v, int c, int precision)
{
    const std::size_t d = v.find(base::DecimalSeparator());
    if (precision <= 0 || d == std::string::npos) return false;
    const int dp = int(d) + 1;
    // With precision 2 and "12.34", the point is at index 2 and dp is 3. The caret at 3 is in the
    // full fraction, so the result is true; at 2 it is still in the integer part, where more
    // digits may go.
    return c >= dp && int(v.size()) - dp >= precision && int(v.size()) - c <= precision;
}

// A separator typed where the thousand groups around the caret would not be three digits.
bool SeparatorSpacingRefused(std::string v, int c)
{
    const char t = base::ThousandSeparator();
    if (!Has(v, t)) return false;
    int smallest = int(v.size());
    for (;;) {
        const std::size_t q = v.find(t);
        if (q == std::string::npos) return smallest > 3;
        const int p = int(q) + 1;
        // Measures from the caret to the place just behind each separator. In "1,234567" that
        // place is 2: the caret at 4 is too near with a distance of 2, at 5 it fits with 3, and at
        // 6 the nearest separator is 4 away, so the new one is refused at the end. A value without
        // separators takes the first one anywhere.
        const int distance = std::abs(p - c);
        smallest = std::min(smallest, distance);
        if (distance < 3) return true;
        v.erase(0, q + 1);
        // The part up to the separator has been cut off, so a caret behind it must be counted from
        // the new start.
        if (p < c) c -= p;
    }
}

}  // namespace

void TExEdit::WMChar(TWMChar& m)
{
    char c = char(m.CharCode());
    const bool ctrl = Ctrl();
    const char dec = base::DecimalSeparator(), th = base::ThousandSeparator();
    // Compared with the text at the end, so a key that changes nothing does not mark the edit as
    // modified.
    const std::string before = Text();
    enum { Refuse, Pass, Handled, Quiet } outcome = Pass;  // Quiet: handled, without the after-step
    auto pass = [&] {
        // c is written back because a case below may have replaced it, by another letter case or
        // by the decimal separator. The cast to unsigned char keeps characters above 127 from
        // becoming large values through sign extension.
        m.SetCharCode(Word((unsigned char)c));
        TCustomEdit::WMChar(m);
    };

    if (c == 13 && ctrl) { m.Result = 1; return; }
    if (c == 13) {
        char k = c;
        // The handler gets a copy of the character. Return is not handed to the base edit whatever
        // the handler does with it.
        if (OnKeyPress) OnKeyPress(this, k);
        if (!SpecialKeyForwarding && Parent()) PostKeyTo(Parent(), VK_RETURN);
        return;
    }
    if (c == 27) {
        if (!SpecialKeyForwarding && Parent()) PostKeyTo(Parent(), VK_ESCAPE);
        if (!canUndo_) { pass(); return; }
    }
    // Select all, copy, paste, cut and undo.
    if (ctrl && (c == 1 || c == 3 || c == 22 || c == 24 || c == 26)) { pass(); return; }
    if (c == '.' && ExcelStyleDecimalSeparator && ((m.KeyData() >> 22) & 1)) c = dec;
    const int caret = CaretPos(), valueStart = ValueStart();
    const std::string v = GetText();
    // With nothing selected, Backspace at the start of the value would remove the last character
    // of the prefix.
    if (c == 8 && !prefix_.empty() && caret <= valueStart && SelLength() == 0) return;
    // Once the integer part is full, more characters are refused there but not in the fraction.
    // With LengthLimit 3 and "123.4", DecimalPos is 4: a digit at caret 2 is dropped, while one at
    // caret 4 goes on to the type's own check. A selection is let through because the character
    // replaces it.
    if (LengthLimit > 0 && FixedLength(v) > LengthLimit && SelLength() == 0 && caret < DecimalPos() && c != 8 &&
        c != dec)
        return;
    // Backspace over the decimal separator joins the fraction to the integer part. With
    // LengthLimit 3, "123.45" would become "12345", whose FixedLength less one is 5, so the key is
    // refused.
    if (c == 8 && LengthLimit > 0 && FixedLength(ValueAfterDelete(true)) - 1 > LengthLimit) return;
    if (c == 10 && ctrl) return;
    if (c == '-' && NumberType(editType_) && !Signed) return;

    const bool digit = IsDigit(c);
    const bool control = c == 8 || c == 9 || c == 13;
    const int cv = caret - valueStart;  // caret within the value
    // A sign typed over a selection only where the selection starts the value.
    const bool signPlace = SelStart() <= valueStart;
    switch (editType_) {
    case etString:
    case etPassword: outcome = Pass; break;
    case etNumeric:
        if (c == '-') {
            ToggleSign(true);
            outcome = Handled;
        } else {
            outcome = control || digit || ctrl ? Pass : Refuse;
        }
        break;
    case etFloat:
    case etMoney: {
        const bool money = editType_ == etMoney;
        const std::string sel = SelText();
        if (money) {
            if (c == dec) {
                if (precision_ == 0) { outcome = Refuse; break; }
                if (Has(v, dec)) {
                    // With the whole value selected, the decimal key starts a new number: zero,
                    // with the caret behind its separator. The key itself is still refused,
                    // because that separator is already in the text.
                    if (SelLength() >= int(v.size()) && !v.empty()) {
                        SetText(std::string("0") + dec + "0");
                        SelectAfterDecimal();
                    }
                    outcome = Refuse;
                    break;
                }
            }
            if (!(control || c == '-' || digit || c == dec)) { outcome = Refuse; break; }
        } else {
            if ((c == ',' && dec != ',' && th != ',') || (c == '.' && dec != '.' && th != '.')) { outcome = Refuse; break; }
            if (!(control || c == ',' || c == '-' || c == '.' || digit)) { outcome = Refuse; break; }
            if (c == dec && !Has(sel, dec) && (Has(v, dec) || precision_ == 0)) {
                // A second decimal key moves the caret over the separator that is there. In
                // "12.00" with the caret at 2 it goes to 3, so the number can be typed straight
                // through. If the selection holds the old separator, the key is not caught here,
                // since it replaces that one.
                if (precision_ > 0 && Has(v, dec)) SelectAfterDecimal();
                outcome = Refuse;
                break;
            }
            if (c == ',' && th != ',' && Has(v, ',') && !Has(sel, ',')) { outcome = Refuse; break; }
        }
        if ((c == th || c == dec) && SeparatorSpacingRefused(v, cv)) { outcome = Refuse; break; }
        if ((digit || c == dec) && SelLength() == 0 && FractionComplete(v, cv, precision_)) {
            // A full fraction is overwritten and does not grow: with precision 2, typing 9 at
            // caret 3 of "12.34" gives "12.94". At the end of the value there is no digit to
            // replace, so the key is refused.
            if (precision_ < 1 || c == dec || caret >= ValueEnd()) { outcome = Refuse; break; }
            SetSelLength(1);  // the typed digit replaces the next one
        }
        if (v.empty() && c == dec) {
            // A separator typed into an empty value gets a zero before it, and the caret goes
            // behind both characters. The text is complete at this point, so the key must not
            // reach the base edit as well.
            SetRawText(prefix_ + "0" + dec + suffix_);
            SetSelStart(valueStart + 2);
            SetModified(true);
            outcome = Quiet;
            break;
        }
        if (c == '-') {
            if (SelLength() == 0) {
                ToggleSign(false);
                outcome = Quiet;
            } else {
                outcome = signPlace ? Pass : Refuse;
            }
            break;
        }
        outcome = Pass;
        if (money) {
            // The character has to be in the text before the groups can be rebuilt, so it is
            // passed on here and not after the switch. A lone minus or a separator just typed is
            // left alone, because the number is not finished yet.
            pass();
            const std::string now = GetText();
            if (!now.empty() && now != "-" && c != dec) {
                if (Text() != before) SetModified(true);
                AutoSeparators();
            }
            outcome = Handled;
        }
        break;
    }
    case etUppercase:
        c = base::AnsiUpperCase(std::string(1, c))[0];
        break;
    case etLowerCase:
        // Where char is signed, bytes from 0xC0 up are negative. Without the cast the comparison
        // would fail for them and they would stay as typed.
        if ((c >= 'A' && c <= 'Z') || (unsigned char)c >= 0xC0) c = base::LowerCase(std::string(1, c))[0];
        break;
    case etMixedCase: {
        pass();
        const int at = CaretPos();
        // The whole value is cased anew after each character. The caret is noted once the
        // character is in and put back after the text has been written.
        SetRawText(prefix_ + MixedCaseText(GetText()) + suffix_);
        SelectInValue(at, at);
        outcome = Handled;
        break;
    }
    case etRange:
        if (control || digit) outcome = Pass;
        else if (c == ',' || c == '-' || c == ';') {
            const std::string raw = Text();
            auto sep = [&](int i) { return i >= 0 && i < int(raw.size()) && Has(",-;", raw[std::size_t(i)]); };
            // A separator may neither begin the value nor stand beside another one. In "1-5" it is
            // refused at caret 1 and 2, next to the minus, and taken at caret 3. Positions outside
            // the text count as no separator, so its end needs no case of its own.
            outcome = caret <= valueStart || sep(caret - 1) || sep(caret) ? Refuse : Pass;
        } else {
            outcome = Refuse;
        }
        break;
    case etHex:
        if (c == '-') outcome = signPlace && !Has(v, '-') ? Pass : Refuse;
        else outcome = control || digit || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') ? Pass : Refuse;
        break;
    case etAlphaNumeric:
        outcome = control || digit || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? Pass : Refuse;
        break;
    case etValidChars: outcome = c == 8 || (c && Has(ValidChars, c)) ? Pass : Refuse; break;
    }
    if (outcome == Refuse || outcome == Quiet) return;
    if (outcome == Pass) pass();
    AfterChar();
    if (Text() != before) SetModified(true);
}

void TExEdit::AfterChar()
{
    // Moves on to the next control when the value has just been filled. With LengthLimit 4 and no
    // prefix, typing the 4 of "1234" gives FixedLength 5 and caret 4, so a Tab is posted and
    // handled after this character.
    if (TabOnFullLength && LengthLimit > 0 && FixedLength(GetText()) > LengthLimit && SelLength() == 0 &&
        CaretPos() == LengthLimit)
        PostMessage(Handle(), WM_KEYDOWN, VK_TAB, KeyDataOf(VK_TAB));
    UpdateLookup();
}

void TExEdit::WMKeyDown(TWMKeyDown& m)
{
    const Word key = m.CharCode();
    const bool shift = Shift(), ctrl = Ctrl();
    const int caret = CaretIndex();
    // The lookup gets each key first; a key that it takes does nothing else in the edit.
    if (LookupKey(key)) return;
    // With Ctrl these keys go to the base edit before ReturnIsTab is looked at, so Ctrl+Return is
    // not turned into a Tab.
    if ((key == VK_TAB || key == VK_RETURN) && ctrl) {
        TCustomEdit::WMKeyDown(m);
        return;
    }
    if (key == VK_RETURN && ReturnIsTab) {
        if (Visible()) PostMessage(Handle(), WM_KEYDOWN, VK_TAB, KeyDataOf(VK_TAB));
        return;
    }
    if (!suffix_.empty()) {
        // The caret may not pass the end of the value: Right stops there, Delete without a
        // selection would eat into the suffix, and End goes to the last character of the value and
        // not of the shown text.
        const int end = ValueEnd();
        if (key == VK_RIGHT && caret >= end) return;
        if (key == VK_DELETE && caret >= end) {
            if (SelLength() == 0) return;
            SetModified(true);
        }
        if (key == VK_END) {
            if (shift) Perform(EM_SETSEL, WPARAM(SelStart()), LPARAM(end));
            else SetSelStart(end);
            return;
        }
    }
    if (!prefix_.empty()) {
        const int start = ValueStart();
        if (key == VK_LEFT && caret <= start) return;
        if (key == VK_HOME) {
            if (shift) Perform(EM_SETSEL, WPARAM(ValueEnd()), LPARAM(start));
            else SetSelStart(start);
            return;
        }
        if (key == VK_BACK) {
            if (caret <= start + 1) return;
            SetModified(true);
        }
    }
    if (key == VK_DELETE && caret >= ValueStart()) {
        // Delete can join the fraction to the integer part just as Backspace can, so the same
        // limit is checked in WMChar for that key.
        if (LengthLimit > 0 && FixedLength(ValueAfterDelete(false)) - 1 > LengthLimit) return;
        SetModified(true);
    }
    TCustomEdit::WMKeyDown(m);
    // The base edit has removed the character by now, so the groups can be set right: Delete at
    // the start of "1,234" leaves ",234", which becomes "234".
    if (key == VK_DELETE && editType_ == etMoney) AutoSeparators();
    // Catches the keys not treated above that can still bring the caret into the prefix.
    if (!prefix_.empty() && CaretIndex() < ValueStart()) SetSelStart(ValueStart());
}

void TExEdit::CMWantSpecialKey(TCMWantSpecialKey& m)
{
    // Escape undoes to the text of focus-in; the form then sees it as its dialog key.
    if (m.WParam == VK_ESCAPE && canUndo_ && Focused()) {
        // The kept text has no prefix or suffix; SetText adds the current ones and applies the
        // type's check and format again.
        SetText(focusInText_);
        if (FocusFontColor != clNone) Font()->SetColor(FocusFontColor);
        SelectAll();
        SetModified(false);
        m.Result = 0;
        if (Parent() && SpecialKeyForwarding) PostKeyTo(Parent(), VK_ESCAPE);
    } else if (m.WParam == VK_RETURN && SpecialKeyForwarding && Parent() && Parent()->Focused()) {
        const TCustomForm* form = GetParentForm(this);
        if (!form || !form->KeyPreview) PostKeyTo(Parent(), VK_RETURN);
    }
    TCustomEdit::CMWantSpecialKey(m);
}

// ---------------------------------------------------------------- clipboard

void TExEdit::WMCopy(TMessage& m)
{
    // Without a handler the copy goes ahead. A handler is given the selected text before the
    // clipboard changes and can stop the copy by clearing the flag; WMCut works the same way.
    bool allow = true;
    if (OnClipboardCopy) OnClipboardCopy(this, SelectedValuePart(), allow);
    if (allow) TCustomEdit::WMCopy(m);
}

void TExEdit::WMCut(TMessage& m)
{
    bool allow = true;
    if (OnClipboardCut) OnClipboardCut(this, SelectedValuePart(), allow);
    if (allow) TCustomEdit::WMCut(m);
}

// Shows value when the type takes it; inserted is the part that came from outside.
bool TExEdit::TakeValue(const std::string& value, const std::string& inserted)
{
    auto allOf = [&](auto pred) { return std::all_of(value.begin(), value.end(), pred); };
    bool taken = false;
    const std::string& clip = inserted;
    switch (editType_) {
    case etString:
    case etPassword: SetText(value); taken = true; break;
    case etNumeric:
        // The check is made on the whole text that would result, not on the pasted piece. "-5" is
        // a whole number on its own, but pasted behind "12" it would leave "12-5", so it is
        // refused and the text stays.
        if (ClassifyNumberText(value) == ntInteger && (Signed || !Has(value, '-'))) {
            SetText(value);
            SetModified(true);
            taken = true;
        }
        break;
    case etFloat:
    case etMoney:
        if (ClassifyNumberText(value) <= ntDecimal && !(precision_ == 0 && Has(clip, base::DecimalSeparator())) &&
            (Signed || !Has(value, '-'))) {
            SetText(value);
            // The number is written a second time through SetFloat to give it the type's precision
            // and, for money, its thousand groups.
            SetFloat(GetFloat());
            SetModified(true);
            taken = true;
        }
        break;
    case etUppercase: SetText(base::AnsiUpperCase(value)); taken = true; break;
    case etLowerCase: SetText(base::LowerCase(value)); taken = true; break;
    case etMixedCase: SetText(MixedCaseText(value)); taken = true; break;
    case etAlphaNumeric:
        if (allOf([](char ch) { return IsDigit(ch) || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); })) {
            SetText(value);
            SetModified(true);
            taken = true;
        }
        break;
    case etValidChars:
        if (allOf([this](char ch) { return Has(ValidChars, ch); })) {
            SetText(value);
            SetModified(true);
            taken = true;
        }
        break;
    // These types take no paste: the result stays false and the text is left as it was.
    case etRange:
    case etHex: break;
    }
    return taken;
}

void TExEdit::WMPaste(TMessage& m)
{
    (void)m;
    // From here on the paste is put together by hand and checked by TakeValue. The base edit's own
    // paste is not called, so refused text never appears, even for a moment.
    if (ReadOnly()) return;
    if (!Clipboard()->HasFormat(CF_TEXT)) {
        UpdateLookup();
        return;
    }
    const std::string clip = Clipboard()->AsText();
    if (OnClipboardPaste) {
        bool allow = true;
        OnClipboardPaste(this, SelectedValuePart(), allow);
        if (!allow) return;
    }
    const std::string v = GetText();
    // The selection is subtracted because the paste replaces it. With MaxLength 10, a value of 8
    // characters, 3 of them selected, takes 5 more. A paste that is too long is refused whole and
    // not shortened.
    if (MaxLength() > 0 && int(clip.size() + v.size()) - SelLength() > MaxLength()) return;
    const int from = std::clamp(SelStart() - ValueStart(), 0, int(v.size()));
    const int n = std::min(SelLength(), int(v.size()) - from);
    // With "12345", from 1 and n 2, pasting "9" gives "1" + "9" + "45". Both bounds are kept
    // within the value beforehand, so neither substr can start past its end.
    const std::string value = v.substr(0, std::size_t(from)) + clip + v.substr(std::size_t(from + n));
    const bool hadSelection = SelLength() > 0;
    if (!TakeValue(value, clip)) return;
    // Regrouping may have moved the pasted part, so its old positions cannot be relied on and a
    // longer money value is selected whole. Otherwise the pasted part is selected if it replaced a
    // selection, and if not, the caret goes behind it.
    if (editType_ == etMoney && GetText().size() > 3) SelectAll();
    else if (hadSelection) SelectInValue(ValueStart() + from, ValueStart() + from + int(clip.size()));
    else SelectInValue(ValueStart() + from + int(clip.size()), ValueStart() + from + int(clip.size()));
    // TakeValue leaves these types unmarked after SetText has cleared the state. The number and
    // restricted-character types were already marked there.
    if (editType_ == etString || editType_ == etUppercase || editType_ == etMixedCase || editType_ == etLowerCase ||
        editType_ == etPassword)
        SetModified(true);
    UpdateLookup();
}

// ---------------------------------------------------------------- stored text and ranges

std::string TExEdit::IniFileName() const
{
    if (Persistence.Location == plRegistry) return base::UserConfigFile(Persistence.Key);
    if (!Persistence.Key.empty()) return Persistence.Key;
    std::string exe = Application ? Application->ExeName() : std::string("korvelo");
    const std::size_t dot = exe.rfind('.'), slash = exe.rfind('/');
    // Only a dot behind the last slash begins an extension. "/opt/app.d/tool" therefore keeps its
    // folder name and gives "/opt/app.d/tool.INI".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) exe.erase(dot);
    return exe + ".INI";
}

void TExEdit::SavePersist()
{
    if (!Persistence.Enable) return;
    if (Persistence.Location == plRegistry) base::MakeParentFolder(IniFileName());
    base::TIniWriteBatch ini(IniFileName());
    // The text is stored as shown, with prefix and suffix, and LoadPersist puts it back through
    // SetRawText; the two must stay a pair. The edit's name is the key, so edits that share a
    // section need different names.
    ini.WriteString(Persistence.Section, Name(), Text());
    if (Lookup.Enabled && Lookup.History) {
        const base::TStringList& d = *Lookup.DisplayList;
        ini.WriteInteger(Persistence.Section, "LOOKUPCOUNT", d.Count());
        for (int i = 1; i <= d.Count(); ++i) {
            ini.WriteString(Persistence.Section, "LOOKUPDISPL" + std::to_string(i), d.Get(i - 1));
            // The count follows the display list. The value list may be shorter, and its absent
            // entries are simply not written.
            if (i <= Lookup.ValueList->Count())
                ini.WriteString(Persistence.Section, "LOOKUPVAL" + std::to_string(i), Lookup.ValueList->Get(i - 1));
        }
    }
    ini.Save();
}

void TExEdit::SavePersistAtTeardown() noexcept
{
    try {
        SavePersist();
    } catch (const std::exception& e) {
        std::cerr << "Edit " << Name() << ": " << e.what() << '\n';
    } catch (...) {
        std::cerr << "Edit " << Name() << ": the stored text was not saved\n";
    }
}

void TExEdit::LoadPersist()
{
    if (!Persistence.Enable) return;
    base::TIniFile ini(IniFileName());
    // The history is read once per edit, because the entries are appended and a second load would
    // double them.
    if (Lookup.Enabled && Lookup.History && !historyRead_) {
        historyRead_ = true;
        // The loop runs from 1 to the count over the entries the section holds, so a count
        // past them costs nothing; a count that is no count reads every entry held.
        base::TStringList keys;
        ini.ReadSection(Persistence.Section, keys);
        // A number can turn up under both key prefixes. The set keeps it once and in ascending
        // order, so the entries come back in the order in which they were numbered.
        std::set<long long> held;
        for (int k = 0; k < keys.Count(); ++k) {
            const std::string key = base::UpperCase(keys.Get(k));
            for (const char* prefix : {"LOOKUPVAL", "LOOKUPDISPL"}) {
                const std::string pre(prefix);
                if (key.size() <= pre.size() || key.compare(0, pre.size(), pre) != 0) continue;
                const std::string digits = key.substr(pre.size());
                // Up to 18 digits fit into a long long, so stoll cannot overflow. A leading zero
                // is refused because the entry is later read under its plain number: "LOOKUPVAL01"
                // would be looked for as "LOOKUPVAL1".
                if (digits.size() > 18 || digits[0] == '0' ||
                    digits.find_first_not_of("0123456789") != std::string::npos)
                    continue;
                held.insert(std::stoll(digits));
            }
        }
        // Without a stored count this stays 0 and no entry is read, even if the section holds
        // some.
        long long n = 0;
        if (ini.ValueExists(Persistence.Section, "LOOKUPCOUNT")) {
            n = ini.ReadInteger(Persistence.Section, "LOOKUPCOUNT", -1);
            if (n < 0) n = std::numeric_limits<long long>::max();
        }
        for (const long long i : held) {
            // The numbers ascend, so the first one past the count ends the loop. With a count of 2
            // and entries 1, 2 and 5, the fifth is left out.
            if (i > n) break;
            const std::string v = ini.ReadString(Persistence.Section, "LOOKUPVAL" + std::to_string(i), "");
            if (!v.empty()) Lookup.ValueList->Add(v);
            const std::string d = ini.ReadString(Persistence.Section, "LOOKUPDISPL" + std::to_string(i), "");
            if (!d.empty()) Lookup.DisplayList->Add(d);
        }
    }
    // The default tells a missing entry from an empty one: a stored empty text is still loaded,
    // while a missing entry leaves the current text alone.
    const std::string s = ini.ReadString(Persistence.Section, Name(), "@");
    if (s != "@") SetRawText(s);
}

bool TExEdit::RangeStrToList(TRangeList& list) const { return list.StrToList(GetText()); }

// The list's text is shown as it stands, without the type check and formatting of SetText.
void TExEdit::ListToRangeStr(const TRangeList& list) { SetRawText(list.ToRangeStr()); }

}  // namespace edit
