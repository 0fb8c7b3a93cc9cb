/*
 * Turns an edit mask into a row of cells, one per text position, and makes an edit control
 * overtype those positions instead of inserting characters. Two forms of text travel between the
 * parts: the edit text, with one character per cell, and the value that Text hands out; EditTextOf
 * and TextOf convert between them. DefaultHandler receives the key and clipboard messages and
 * passes them to the typing, pasting and deleting methods. These write through Replace with a
 * string as long as the range it covers, so later positions never shift. Entering the control
 * records the text for Reset, and leaving it validates a modified one.
 */
#include "platform/controls/Mask.h"

#include <QString>

#include <algorithm>

#include "base/DateTime.h"
#include "base/ScopeGuard.h"
#include "platform/Private.h"
#include "platform/system/Beep.h"
#include "platform/system/Clipboard.h"
#include "platform/system/KeyState.h"

namespace platform {

namespace {

// Goes through the ANSI conversion so that isLetter can judge bytes above 127 as well as ASCII. A
// byte that converts to an empty string gives a null QChar, which is no letter.
QChar QCharOf(char c)
{
    const QString q = AnsiToQString(std::string(1, c));
    return q.isEmpty() ? QChar() : q.at(0);
}

// A cell holds a single byte, so a case form that needs more is dropped and c stays as typed: a
// sharp s would become "SS" in upper case and is left alone.
char CaseOf(char c, int mode)
{
    if (mode == 0) return c;
    const QString q = AnsiToQString(std::string(1, c));
    const std::string s = QStringToAnsi(mode == 1 ? q.toUpper() : q.toLower());
    return s.size() == 1 ? s[0] : c;
}

// The mask's fields, split at the separators that no '\' escapes.
std::vector<std::string> Fields(const std::string& m)
{
    // Starting with one empty field means even an empty mask returns one element, which the
    // constructor relies on when it reads f[0].
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < m.size(); ++i) {
        // The backslash stays in the field together with its character, because the constructor
        // interprets it later: "a\;b;0" splits into "a\;b" and "0".
        if (m[i] == '\\' && i + 1 < m.size()) {
            out.back() += m[i];
            out.back() += m[++i];
        } else if (m[i] == ';') {
            out.emplace_back();
        } else {
            out.back() += m[i];
        }
    }
    return out;
}

constexpr const char* kInvalidInput = "Invalid input value. Use escape key to abandon changes";

}  // namespace

// ---------------------------------------------------------------- the mask

TEditMask::TEditMask(const std::string& editMask)
{
    // A window text ends at NUL, and so does a mask.
    const std::vector<std::string> f = Fields(editMask.substr(0, editMask.find('\0')));
    // Only the first character of each extra field counts, and an empty field keeps the default:
    // "000;;*" still saves literals and shows '*' for blanks.
    if (f.size() > 1 && !f[1].empty()) saveLiterals_ = f[1][0] != '0';
    if (f.size() > 2 && !f[2].empty()) blank_ = f[2][0];
    const std::string& m = f[0];
    int caseMode = 0;
    // A literal carries case mode 0, so '>' and '<' never change it.
    auto literal = [&](char c) { cells_.push_back({0, c, 0}); };
    for (std::size_t i = 0; i < m.size(); ++i) {
        const char c = m[i];
        switch (c) {
        case '\\':
            if (i + 1 < m.size()) literal(m[++i]);
            break;
        case '>': caseMode = 1; break;
        case '<':
            // "<>" has to be recognised as a pair here; read singly, the '<' would set lower case
            // and the '>' upper case.
            if (i + 1 < m.size() && m[i + 1] == '>') {
                caseMode = 0;
                ++i;
            } else {
                caseMode = 2;
            }
            break;
        // The flag covers the whole mask wherever the '!' stands, and it takes up no position.
        case '!': leadingBlanks_ = true; break;
        case 'L': case 'l': case 'A': case 'a': case 'C': case 'c': case '0': case '9': case '#':
            cells_.push_back({c, 0, caseMode});
            break;
        // The separators are fetched while parsing, so a later change of them does not reach a
        // mask that is already built.
        case ':': literal(base::TimeSeparator()); break;
        case '/': literal(base::DateSeparator()); break;
        case '_': literal(' '); break;
        default: literal(c); break;
        }
    }
}

bool TEditMask::IsRequired(int i) const
{
    const int k = cells_[std::size_t(i)].kind;
    return k == 'L' || k == 'A' || k == 'C' || k == '0';
}

// Callers must store the returned character, not c: under the mask ">L" an 'a' comes back as 'A'.
// The position is not range checked, so i has to be below Length().
char TEditMask::Accept(int i, char c) const
{
    const Cell& cell = cells_[std::size_t(i)];
    // Without the unsigned cast, bytes from 128 up would count as negative where char is signed
    // and be refused as control characters.
    if (cell.kind == 0 || (unsigned char)c < 32) return 0;
    c = CaseOf(c, cell.caseMode);
    const QChar q = QCharOf(c);
    const bool digit = c >= '0' && c <= '9';
    bool ok = false;
    switch (cell.kind) {
    case 'L': case 'l': ok = q.isLetter(); break;
    case 'A': case 'a': ok = q.isLetter() || digit; break;
    case 'C': case 'c': ok = true; break;
    case '0': case '9': ok = digit; break;
    case '#': ok = digit || c == '+' || c == '-'; break;
    default: break;
    }
    return ok ? c : 0;
}

std::string TEditMask::EmptyText() const
{
    std::string s;
    for (const Cell& c : cells_) s += c.kind == 0 ? c.literal : blank_;
    return s;
}

std::string TEditMask::Blanked(std::string editText, int from, int to) const
{
    // The bounds cut a range that runs past the text or the mask. With the mask "00-00", blanking
    // 1 to 4 of "12-34" gives "1_-_4".
    for (int i = std::max(from, 0); i < to && i < int(editText.size()) && i < Length(); ++i)
        if (!IsLiteral(i)) editText[std::size_t(i)] = blank_;
    return editText;
}

std::string TEditMask::EditTextOf(const std::string& value) const
{
    std::string text = EmptyText();
    const int n = Length();
    int count = 0;  // the places, or with saved literals every position
    for (int i = 0; i < n; ++i) count += saveLiterals_ || !IsLiteral(i);
    // With '!' a short value fills the last places.
    const std::string v = leadingBlanks_ && int(value.size()) < count ? std::string(std::size_t(count) - value.size(), ' ') + value : value;
    if (!saveLiterals_ && int(v.size()) <= count) {
        // A text as Text gives it without literals (each character fits its place, a space
        // is a blank place): the characters are the places in order, so a space is never
        // taken for a literal blank.
        bool places = true;
        // v has at most count characters here, so slot stays below Length() for each character
        // tested and Accept gets a valid position.
        for (int i = 0, slot = NextSlot(0); i < int(v.size()) && places; ++i, slot = NextSlot(slot + 1)) {
            const char c = v[std::size_t(i)];
            places = c == ' ' || c == blank_ || Accept(slot, c);
        }
        if (places) {
            int slot = NextSlot(0);
            for (char c : v) {
                if (c != ' ' && c != blank_) text[std::size_t(slot)] = Accept(slot, c);
                slot = NextSlot(slot + 1);
            }
            return text;
        }
    }
    // As if typed: a literal where it stands is stepped over, every other character takes
    // the next place; a space or one that does not fit leaves it blank.
    int pos = 0;
    // With the mask "00-00", "1-34" becomes "1_-34": the '-' meets a digit place, does not fit and
    // uses it up, then '3' and '4' go behind the literal.
    for (char c : v) {
        if (pos < n && IsLiteral(pos) && (c == Literal(pos) || (saveLiterals_ && c == ' '))) {
            ++pos;
            continue;
        }
        const int slot = NextSlot(pos);
        // Characters left over once the places are full are dropped.
        if (slot >= n) break;
        if (c != ' ' && c != blank_)
            if (const char a = Accept(slot, c)) text[std::size_t(slot)] = a;
        // The position advances even when the character was refused, which keeps the following
        // characters in their own places.
        pos = slot + 1;
    }
    return text;
}

// Positions beyond the end of editText count as blank. With "00-00;0" the edit text "1_-3_" gives
// "1 3 " and, after trimming, "1 3"; the inner space stays because it holds a place open.
std::string TEditMask::TextOf(const std::string& editText) const
{
    std::string out;
    for (int i = 0; i < Length(); ++i) {
        if (IsLiteral(i)) {
            if (saveLiterals_) out += Literal(i);
            continue;
        }
        const char c = i < int(editText.size()) ? editText[std::size_t(i)] : blank_;
        out += c == blank_ ? ' ' : c;
    }
    if (!saveLiterals_) {
        // Only entered characters: the blanks at the end (at the start with '!') mean nothing.
        if (leadingBlanks_) out.erase(0, std::min(out.size(), out.find_first_not_of(' ')));
        else out.erase(out.find_last_not_of(' ') + 1);
    }
    return out;
}

int TEditMask::FirstMissing(const std::string& editText) const
{
    for (int i = 0; i < Length(); ++i)
        if (IsRequired(i) && (i >= int(editText.size()) || editText[std::size_t(i)] == blank_)) return i;
    return -1;
}

// When only literals follow, the result is Length(), which is no valid index, so it must be
// compared with the length before it is used on a cell.
int TEditMask::NextSlot(int i) const
{
    i = std::max(0, i);
    while (i < Length() && IsLiteral(i)) ++i;
    return i;
}

// The search starts one before i: with "00-00" and i = 3 it skips the '-' at 2 and returns 1.
int TEditMask::PrevSlot(int i) const
{
    i = std::min(i, Length()) - 1;
    while (i >= 0 && IsLiteral(i)) --i;
    return i;
}

// The round trip fits the value and applies its case: ">LL-00" turns "ab12" into "AB-12", and
// ">LL-00;0" turns it into "AB12".
std::string FormatMaskText(const std::string& editMask, const std::string& value)
{
    const TEditMask m(editMask);
    return m.Empty() ? value : m.TextOf(m.EditTextOf(value));
}

// ---------------------------------------------------------------- the edit

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

void TCustomMaskEdit::SetEditMask(const std::string& mask)
{
    const std::string m = mask.substr(0, mask.find('\0'));
    if (m == editMask_) return;
    // The value must be read before mask_ is replaced, because Text interprets the window text by
    // the current mask.
    const std::string value = Text();
    editMask_ = m;
    mask_ = TEditMask(m);
    // A read sets the length it holds, whatever the order of the two.
    if (!(ComponentState() & csLoading)) SetMaxLength(IsMasked() ? mask_.Length() : 0);
    TCustomEdit::SetText(IsMasked() ? mask_.EditTextOf(value) : value);
}

std::string TCustomMaskEdit::Text() const
{
    return IsMasked() ? mask_.TextOf(EditText()) : EditText();
}

void TCustomMaskEdit::SetText(const std::string& s)
{
    TCustomEdit::SetText(IsMasked() ? mask_.EditTextOf(s) : s);
}

void TCustomMaskEdit::SetEditText(const std::string& s)
{
    TCustomEdit::SetText(s);  // WM_SETTEXT fits it to the mask
}

// Stricter than ValidateEdit, since optional positions count too: under "009" the text "12_"
// passes validation but is not complete.
bool TCustomMaskEdit::EditComplete() const
{
    if (!IsMasked()) return false;
    const std::string& t = EditText();
    for (int i = 0; i < mask_.Length(); ++i)
        if (!mask_.IsLiteral(i) && (i >= int(t.size()) || t[std::size_t(i)] == mask_.Blank())) return false;
    return true;
}

void TCustomMaskEdit::ValidateEdit()
{
    if (!IsMasked()) return;
    const int i = mask_.FirstMissing(EditText());
    if (i < 0) return;
    // The caret moves before the throw, so it already marks the place to fill when the exception
    // reaches a handler.
    Perform(EM_SETSEL, WPARAM(i), LPARAM(i));
    throw EDBEditError(kInvalidInput);
}

void TCustomMaskEdit::DoEditComplete()
{
    if (OnEditComplete) OnEditComplete(this);
}

void TCustomMaskEdit::CMEnter(TMessage& m)
{
    if (reEnter_) {
        // Back after a refused exit: the caret stays on the place to fill.
        reEnter_ = false;
        TWinControl::CMEnter(m);
        return;
    }
    // Recorded on a real entry only. The branch for a refused exit leaves it alone, so Escape
    // still returns to the text from before the first attempt to leave.
    enterText_ = EditText();
    TCustomEdit::CMEnter(m);
}

void TCustomMaskEdit::Reset()
{
    if (!IsMasked() || !Modified()) return;
    TCustomEdit::SetText(enterText_);
    SetModified(false);  // abandoned: leaving now checks nothing
    Perform(EM_SETSEL, 0, -1);
}

void TCustomMaskEdit::CMExit(TMessage& m)
{
    if (IsMasked() && Modified()) {
        // The edit keeps the focus until its text is complete.
        base::ScopeFail keepFocus([this] {
            if (CanFocus()) {
                // The flag surrounds SetFocus so that CMEnter can tell this return from a fresh
                // entry. Clearing it afterwards covers the case where no CMEnter arrived to do so.
                reEnter_ = true;
                SetFocus();
                reEnter_ = false;
            }
        });
        ValidateEdit();
    }
    TCustomEdit::CMExit(m);
}

// The end of the selection that stays put while the caret moves: for a selection from 2 to 5 it is
// 5 with the caret at 2, and 2 with the caret at 5.
int TCustomMaskEdit::Anchor() const
{
    return CaretIndex() == SelStart() ? SelStart() + SelLength() : SelStart();
}

// One edit of the window text: start..end becomes with, the caret goes to caret.
void TCustomMaskEdit::Replace(int start, int end, const std::string& with, int caret)
{
    // An unchanged range only moves the caret and does not set the modified flag, as when a '-' is
    // typed on the '-' of "00-00". The start must lie within the text, or compare throws.
    if (EditText().compare(std::size_t(start), std::size_t(end - start), with) != 0) {
        Perform(EM_SETSEL, WPARAM(start), LPARAM(end));
        Perform(EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(with.c_str()));
        Perform(EM_SETMODIFY, 1);
    }
    Perform(EM_SETSEL, WPARAM(caret), LPARAM(caret));
}

void TCustomMaskEdit::AfterEdit(bool wasComplete)
{
    (void)wasComplete;
    // Raised after each such edit that ends complete, not just the one that filled the last blank:
    // overtyping a digit in a full text raises it again.
    if (EditComplete()) DoEditComplete();
}

// Blanks of the selected positions; literals stay.
void TCustomMaskEdit::ClearSel()
{
    if (ReadOnly() || SelLength() == 0) return;
    const int s = SelStart(), e = s + SelLength();
    Replace(s, e, mask_.Blanked(EditText(), s, e).substr(std::size_t(s), std::size_t(e - s)), s);
}

void TCustomMaskEdit::TypeChar(char c)
{
    if (ReadOnly()) return;
    const bool was = EditComplete();
    const int n = mask_.Length();
    const int s = SelStart(), e = s + SelLength();
    // The selection is blanked only in this copy, so a refused character returns with the window
    // text and selection as they were.
    std::string work = mask_.Blanked(EditText(), s, e);
    // The typed character goes to the first position at or after the selection that takes
    // characters; typing a literal where it stands steps over it.
    int caret = 0;
    if (s < n && mask_.IsLiteral(s) && c == mask_.Literal(s)) {
        caret = s + 1;
    } else {
        const int slot = mask_.NextSlot(s);
        const char a = slot < n ? mask_.Accept(slot, c) : 0;
        if (!a) {
            MessageBeep();
            return;
        }
        work[std::size_t(slot)] = a;
        caret = mask_.NextSlot(slot + 1);
    }
    // The range covers the literals stepped over as well. Typing '5' at 1 in "12-34" under "00-00"
    // puts the caret at 3 and replaces 1 to 3 with "5-".
    const int hi = std::max(e, caret);
    Replace(s, hi, work.substr(std::size_t(s), std::size_t(hi - s)), caret);
    AfterEdit(was);
}

void TCustomMaskEdit::Paste(const std::string& text)
{
    if (ReadOnly()) return;
    const bool was = EditComplete();
    const int n = mask_.Length();
    const int s = SelStart(), e = s + SelLength();
    std::string work = mask_.Blanked(EditText(), s, e);
    int pos = s, hi = e;
    bool refused = false;
    for (char c : text) {
        if (pos < n && mask_.IsLiteral(pos) && c == mask_.Literal(pos)) {
            ++pos;
            continue;
        }
        const int slot = mask_.NextSlot(pos);
        if (slot >= n) break;
        const char a = mask_.Accept(slot, c);
        // Unlike in EditTextOf, a character that does not fit uses up no place: pasting "1x2" into
        // "00" gives "12" with a single beep at the end.
        if (!a) {
            refused = true;
            continue;
        }
        work[std::size_t(slot)] = a;
        pos = slot + 1;
        // The range reaches the last character written, but never ends before the old selection,
        // whose blanks must be written too.
        hi = std::max(hi, pos);
    }
    if (refused) MessageBeep();
    const int caret = std::min(mask_.NextSlot(pos), n);
    Replace(s, hi, work.substr(std::size_t(s), std::size_t(hi - s)), caret);
    AfterEdit(was);
}

void TCustomMaskEdit::Backspace()
{
    if (ReadOnly()) return;
    if (SelLength() > 0) {
        ClearSel();
        return;
    }
    // Literals are jumped over: with the caret at 3 in "12-34" under "00-00", position 1 is
    // blanked and the caret lands there.
    const int p = mask_.PrevSlot(CaretIndex());
    if (p < 0) return;
    Replace(p, p + 1, std::string(1, mask_.Blank()), p);
}

void TCustomMaskEdit::DeleteKey()
{
    if (ReadOnly()) return;
    if (SelLength() > 0) {
        ClearSel();
        return;
    }
    const int caret = CaretIndex();
    const int p = mask_.NextSlot(caret);
    if (p >= mask_.Length()) return;
    // The caret stays where it was, so pressing the key again meets the same position and does not
    // eat its way forward.
    Replace(p, p + 1, std::string(1, mask_.Blank()), caret);
}

// Caret moves that skip the literals; false for other keys.
bool TCustomMaskEdit::MoveKey(Word key)
{
    const bool extend = GetKeyState(VK_SHIFT) < 0;
    const int n = mask_.Length(), caret = CaretIndex();
    int target = caret;
    switch (key) {
    case VK_LEFT:
        // Without Shift an existing selection collapses to its edge in the direction of the key,
        // and the caret goes no further.
        if (!extend && SelLength() > 0) target = SelStart();
        else if (const int p = mask_.PrevSlot(caret); p >= 0) target = p;
        break;
    case VK_RIGHT:
        if (!extend && SelLength() > 0) target = SelStart() + SelLength();
        else if (caret < n) target = mask_.NextSlot(caret + 1);
        break;
    case VK_HOME: target = std::min(mask_.NextSlot(0), n); break;
    case VK_END: target = n; break;
    default: return false;
    }
    // With Shift the fixed end is kept and only the target moves; otherwise both are equal, which
    // removes the selection.
    const int anchor = extend ? Anchor() : target;
    Perform(EM_SETSEL, WPARAM(anchor), LPARAM(target));
    return true;
}

void TCustomMaskEdit::DefaultHandler(TMessage& m)
{
    if (!IsMasked()) {
        TCustomEdit::DefaultHandler(m);
        return;
    }
    switch (m.Msg) {
    case WM_CHAR: {
        const char c = char(m.CharCode());
        if ((unsigned char)c < 32) {
            if (c == 8) Backspace();
            else TCustomEdit::DefaultHandler(m);  // clipboard keys, undo
            return;
        }
        TypeChar(c);
        break;
    }
    case WM_KEYDOWN: {
        const Word key = m.CharCode();
        // Shift+Delete is left out here. MoveKey does not know the key either, so it reaches the
        // plain edit.
        if (key == VK_DELETE && GetKeyState(VK_SHIFT) >= 0) DeleteKey();
        else if (key == VK_ESCAPE && Modified() && !ReadOnly()) Reset();
        else if (!MoveKey(key)) TCustomEdit::DefaultHandler(m);
        return;
    }
    case WM_PASTE:
        if (!ReadOnly() && Clipboard()->HasFormat(CF_TEXT)) {
            const std::string s = Clipboard()->AsText();
            // Only the first line is pasted; without a line break the search gives npos and the
            // whole text is taken.
            Paste(s.substr(0, s.find_first_of("\r\n")));
        }
        break;
    case WM_CUT:
        if (SelLength() > 0 && !ReadOnly()) {
            // The copy has to come before ClearSel, which blanks the characters being cut.
            Clipboard()->SetAsText(SelText());
            ClearSel();
        }
        break;
    case WM_CLEAR: ClearSel(); break;
    case WM_SETTEXT: {
        // Whatever the window text is set to is fitted to the mask, position for position.
        const char* p = reinterpret_cast<const char*>(m.LParam);
        std::string s = mask_.EmptyText();
        const std::string given = p ? p : "";
        // A character that does not fit leaves its blank and literals keep their own character:
        // under "00-00" the text "1x/34" becomes "1_-34".
        for (int i = 0; i < mask_.Length() && i < int(given.size()); ++i)
            if (!mask_.IsLiteral(i) && given[std::size_t(i)] != mask_.Blank())
                if (const char a = mask_.Accept(i, given[std::size_t(i)])) s[std::size_t(i)] = a;
        s = InCharCase(s);
        TMessage fitted = m;
        // The message copy points into s, which lives until the call returns, while the sender's
        // message keeps its own pointer and receives just the result.
        fitted.LParam = reinterpret_cast<LPARAM>(s.c_str());
        TCustomEdit::DefaultHandler(fitted);
        m.Result = fitted.Result;
        return;
    }
    default: TCustomEdit::DefaultHandler(m); return;
    }
    // Reached by the cases that break. It passes over TCustomEdit, which would otherwise be given
    // the same character or clipboard message again.
    TWinControl::DefaultHandler(m);
}

}  // namespace platform
