// The grid's in-cell editor controls: keys handed back to the grid, commits through the
// grid's validation, spin and combo events, and the combos' auto-completion.
#include "widgets/grid/GridEditors.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <type_traits>
#include <vector>

#include "base/Exception.h"
#include "base/ScopeGuard.h"
#include "base/StrUtils.h"
#include "platform/graphics/GDI.h"
#include "platform/system/Beep.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExInplaceEdit.h"

using namespace platform;

namespace grid {

namespace {

using base::EInvalidCast;

// Editing ends and the grid takes the focus.
void CloseToGrid(TExStringGrid* g)
{
    // The editor is closed first: moving the focus while it is still open would send its
    // kill-focus handling to the grid's EditControlExit.
    g->HideInplaceEdit();
    if (g->CanFocus()) g->SetFocus();
}

// The keys that end editing in a control. With commit, Tab, Enter, Up and Down have the
// value validated first, and a refused one keeps the control open.
void HandBack(TExStringGrid* g, Word& Key, TShiftState Shift, bool commit)
{
    // The key is copied and cleared at once, so the caller sees it as used even when the value is
    // refused. Escape cancels and is not judged. Page and End keys skip the commit here and go to
    // DoneInplaceEdit, as does Tab when the grid has no goTabs.
    const Word key = Key;
    Key = 0;
    if (commit && (key == VK_TAB || key == VK_RETURN || key == VK_UP || key == VK_DOWN) && !g->CommitEditControl())
        return;
    if (key == VK_TAB && (g->Options() & goTabs)) {
        CloseToGrid(g);
        g->TabEdit(Shift & ssShift);
        return;
    }
    if (key == VK_ESCAPE) g->CancelEditControl(Shift);
    else g->DoneInplaceEdit(key, Shift);
}

bool OneOf(Word key, std::initializer_list<Word> keys) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

void WantKeys(TExStringGrid* g, TWMGetDlgCode& m)
{
    // Added to what the base answered. Without these bits a dialog would use the arrows and Enter
    // for its own navigation; Tab is asked for only when the grid itself moves by Tab.
    m.Result |= DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
    if (g->Options() & goTabs) m.Result |= DLGC_WANTTAB;
}

// The focus went to newFocus: the grid closes the control unless it went inside it.
void FocusLeft(TExStringGrid* g, TWinControl* self, TWMKillFocus& m)
{
    // The message carries the control that gains the focus as a pointer. It may be null, which
    // counts as leaving and is passed on to the grid.
    auto* to = reinterpret_cast<TWinControl*>(m.WParam);
    if (to == self || (to && self->ContainsControl(to))) return;
    g->EditControlExit(self, to);
}

}  // namespace

// Refuses a null owner or one that is not a grid by raising, so TControlEdit and TControlCombo can
// use grid_ without a check.
TExStringGrid* OwnerGrid(TComponent* AOwner)
{
    auto* g = dynamic_cast<TExStringGrid*>(AOwner);
    if (!g) throw EInvalidCast("Invalid class typecast");
    return g;
}

template <class Base>
void TGridEditorOf<Base>::WMGetDlgCode(TWMGetDlgCode& m)
{
    Base::WMGetDlgCode(m);
    WantKeys(grid_, m);
}

template <class Base>
void TGridEditorOf<Base>::WMKillFocus(TWMKillFocus& m)
{
    // The base finishes its own focus handling first, because the grid may close this control in
    // the call that follows.
    Base::WMKillFocus(m);
    FocusLeft(grid_, this, m);
}

// The template's members are defined in this file only, so each base control needs its
// instantiation here; a new kind of editor without one fails to link.
template class TGridEditorOf<TGrdSpinEdit>;
template class TGridEditorOf<TGrdUniEdit>;
template class TGridEditorOf<TGrdEditBtn>;
template class TGridEditorOf<TGrdUnitEditBtn>;
template class TGridEditorOf<TCheckBox>;
template class TGridEditorOf<TButton>;
template class TGridEditorOf<TDateTimePicker>;
template class TGridEditorOf<TGRDComboBox>;
template class TGridEditorOf<TGRDUniComboBox>;

// ---------------------------------------------------------------- spin

TGridSpin::TGridSpin(TComponent* AOwner) : TGridEditorOf(AOwner)
{
    MaxValue = 100;
    MinValue = 0;
    Increment = 1;
}

// Reports a step to the application through the event of the spin's type, time being the one left
// at the end. With integerOnly the integer event is used whatever the type, which is how WMKeyDown
// reports its page, Home and End keys.
void TGridSpin::SpinEvent(bool up, bool integerOnly)
{
    TExStringGrid* g = grid_;
    const int c = g->Col(), r = g->GetRealRow();
    if (integerOnly || SpinType() == sptNormal) {
        if (g->OnSpinClick) g->OnSpinClick(g, c, r, Value(), up);
    } else if (SpinType() == sptFloat) {
        if (g->OnFloatSpinClick) g->OnFloatSpinClick(g, c, r, FloatValue(), up);
    } else if (SpinType() == sptDate) {
        if (g->OnDateSpinClick) g->OnDateSpinClick(g, c, r, DateValue(), up);
    } else if (g->OnTimeSpinClick) g->OnTimeSpinClick(g, c, r, TimeValue(), up);
}

void TGridSpin::UpClick()
{
    // The base makes the step first, so the event carries the new value.
    TGrdSpinEdit::UpClick();
    SpinEvent(true, false);
}

void TGridSpin::DownClick()
{
    TGrdSpinEdit::DownClick();
    SpinEvent(false, false);
}

void TGridSpin::WMKeyDown(TWMKeyDown& m)
{
    Word key = m.CharCode();
    const TShiftState shift = KeyDataToShiftState(m.KeyData());
    if (OneOf(key, {VK_PRIOR, VK_NEXT, VK_HOME, VK_END})) {
        if (SpinType() == sptNormal) {
            // Held as long long, so adding the increment near the limits of int does not overflow.
            // A step past a limit is not made at all: at 95 with increment 10 and maximum 100,
            // Page Up leaves 95. Home goes to the maximum and End to the minimum.
            const long long v = Value();
            if (key == VK_PRIOR && v + Increment <= MaxValue) SetValue(int(v + Increment));
            if (key == VK_NEXT && v - Increment >= MinValue) SetValue(int(v - Increment));
            if (key == VK_END) SetValue(MinValue);
            if (key == VK_HOME) SetValue(MaxValue);
        } else if (SpinType() == sptFloat) {
            const double v = FloatValue();
            if (key == VK_PRIOR && v + IncrementFloat <= MaxFloatValue) SetFloatValue(v + IncrementFloat);
            if (key == VK_NEXT && v - IncrementFloat >= MinFloatValue) SetFloatValue(v - IncrementFloat);
            if (key == VK_END) SetFloatValue(MinFloatValue);
            if (key == VK_HOME) SetFloatValue(MaxFloatValue);
        }
        // Raised even when a limit kept the value as it was, and also for date and time spins,
        // whose value these keys do not change.
        SpinEvent(key == VK_PRIOR || key == VK_HOME, true);
        m.SetCharCode(0);
        return;
    }
    if (OneOf(key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_UP, VK_DOWN})) {
        HandBack(grid_, key, shift, true);
        // HandBack clears only the local copy of the key, so the message is cleared here as well.
        m.SetCharCode(0);
        return;
    }
    TGrdSpinEdit::WMKeyDown(m);
}

void TGridSpin::KeyPress(char& Key)
{
    // Tab and Enter were dealt with at key down; their characters stop here so the edit does not
    // act on them again.
    if (Key == '\t' || Key == '\r') Key = 0;
    else TGrdSpinEdit::KeyPress(Key);
}

// ---------------------------------------------------------------- combos

template <class Base>
TGridComboOf<Base>::TGridComboOf(TComponent* AOwner) : TGridEditorOf<Base>(AOwner)
{
    this->SetButtonWidth(16);
}

template <class Base>
void TGridComboOf<Base>::SizeDropDownWidth()
{
    // Going through the common base gives the narrow and the wide combo the same item and width
    // calls.
    TCustomComboBox& base = *this;
    int w = base.Width();
    const bool scroll = base.Items().Count() > base.DropDownCount();
    TCanvas* canvas = this->grid_->Canvas();
    // Text width depends on the canvas font, which may be left over from drawing some cell, so the
    // grid's font is set before measuring.
    canvas->Font().Assign(*this->grid_->Font());
    for (int i = 0; i < base.Items().Count(); ++i) {
        const int t = canvas->TextWidth(base.Items().Get(i));
        // The width only grows. In a combo 120 wide, a text of 110 pixels widens a scrolling list
        // to 135, since 95 is less than 110, but leaves one without scrolling at 120; there a text
        // of 118 gives 126.
        if (scroll && w - 25 < t) w = t + 25;
        if (!scroll && w - 5 < t) w = t + 8;
    }
    base.SetDroppedWidth(w);
}

template <class Base>
void TGridComboOf<Base>::KeyDown(Word& Key, TShiftState Shift)
{
    // Remembered for DoChange, which runs at key up: completing after Backspace or Delete would
    // put back what the user just removed.
    LookupOn = Key != VK_BACK && Key != VK_DELETE;
    // An editable combo with its list open counts as a list. Up, Down and the page keys then move
    // through the items, and Left and Right leave the cell. With the list closed it is the other
    // way round: Left and Right move the caret, and the vertical keys leave. Alt+Down stays with
    // the combo in both cases, to open or close the list.
    const bool list = this->Style() == csDropDownList || this->DroppedDown();
    const bool back = (Shift & ssAlt) && Key == VK_DOWN
                          ? false
                          : list ? OneOf(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_LEFT, VK_RIGHT})
                                 : OneOf(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_END, VK_UP, VK_DOWN});
    if (!back) {
        Base::KeyDown(Key, Shift);
        return;
    }
    // The list is closed before the value is judged. Escape skips this and goes straight to the
    // cancel in HandBack.
    if (list && this->DroppedDown() && Key != VK_ESCAPE) this->SetDroppedDown(false);
    HandBack(this->grid_, Key, Shift, true);
}

template <class Base>
void TGridComboOf<Base>::KeyUp(Word& Key, TShiftState Shift)
{
    if (Key != VK_RETURN) Base::KeyUp(Key, Shift);
    // Runs at every key release, Enter included; LookupOn from the last key down decides whether
    // it completes anything.
    DoChange();
}

template <class Base>
void TGridComboOf<Base>::KeyPress(char& Key)
{
    // The handler runs while the key is still Enter; only then is the character cleared.
    if (Key == '\r' && OnReturnKey) OnReturnKey(this);
    if (Key == '\r' || Key == '\t') Key = 0;
    Base::KeyPress(Key);
}

// Completes the typed text from the items, then from the grid's lookup list. If "Pa" is typed and
// the match gives "Paris", the text becomes "Paris", the caret stays at 2 and the last 3 letters
// are selected, so the next key typed replaces them.
template <class Base>
void TGridComboOf<Base>::DoChange()
{
    if (!LookupOn || !this->grid_->Lookup || !this->EditControl()) return;
    using Str = std::decay_t<decltype(this->Text())>;
    std::vector<Str> items, extra;
    for (int i = 0; i < this->Items().Count(); ++i) items.push_back(this->Items().Get(i));
    // The 8-bit combo also completes from the grid's lookup list, selecting no item then.
    if constexpr (std::is_same_v<Str, std::string>)
        for (int i = 0; i < this->grid_->LookupItems().Count(); ++i) extra.push_back(this->grid_->LookupItems().Get(i));
    const int caret = this->SelStart();
    const Str text = this->Text();
    // Only the text before the caret counts as typed, so an earlier completion's selected tail is
    // not matched again. The clamp keeps substr within the text.
    const Str typed = text.substr(0, std::size_t(std::clamp(caret, 0, int(text.size()))));
    Str out;
    const int index = LookupMatch(items, typed, this->grid_->LookupCaseSensitive, out);
    if (index < 0 && LookupMatch(extra, typed, this->grid_->LookupCaseSensitive, out) < 0) return;
    if (index >= 0) this->SetItemIndex(index);
    this->SetText(out);
    // Setting the text moves the caret, so it is put back; the selection comes last because
    // placing the caret clears it.
    this->SetSelStart(caret);
    this->SetSelLength(int(out.size()) - caret);
}

template <class Base>
void TGridComboOf<Base>::Left(TWinControl* focus)
{
    if (focus == this || this->ContainsControl(focus)) return;
    // A new text joins the items only if it is not empty and not there yet. This is done before
    // the grid is told of the exit, since that may close the combo and its text.
    if (this->grid_->LookupHistory && !this->Text().empty() && this->Items().IndexOf(this->Text()) < 0)
        this->Items().Add(this->Text());
    this->grid_->EditControlExit(this, focus);
}

template <class Base>
bool TGridComboOf<Base>::Wheel(TMessage& m)
{
    if (m.Msg != WM_MOUSEWHEEL) return false;
    TCustomComboBox& base = *this;
    const int n = base.Items().Count(), i = base.ItemIndex();
    // The wheel's turn is the signed high word: 0xFF88 is -120, a turn towards the user, and
    // selects the next item. With no item selected (-1), that turn selects item 0.
    if (short(m.WParamHi()) < 0) {
        if (i < n - 1) base.SetItemIndex(i + 1);
    } else if (i > 0) base.SetItemIndex(i - 1);
    // The grid is told even when the selection was already at an end, and the message counts as
    // used, so the grid underneath does not scroll.
    if (base.ItemIndex() >= 0) this->grid_->ComboChange(this);
    m.Result = 1;
    return true;
}

template <class Base>
void TGridComboOf<Base>::WndProc(TMessage& m)
{
    if (!Wheel(m)) Base::WndProc(m);
}

template <class Base>
void TGridComboOf<Base>::ComboWndProc(TMessage& m, TWinControl* Child)
{
    // The focus is often in the combo's child edit, which then gets the wheel and the keys itself.
    // Both are caught here so that scrolling and completion work the same as on the combo.
    if (Wheel(m)) return;
    if (m.Msg == WM_KEYUP) {
        Word key = m.CharCode();
        KeyUp(key, KeyDataToShiftState(m.KeyData()));
        return;
    }
    Base::ComboWndProc(m, Child);
    if (m.Msg == WM_KILLFOCUS) Left(reinterpret_cast<TWinControl*>(m.WParam));
    // The cast gives null when the child is not an edit, so the grid's call gets null in that
    // case.
    if (m.Msg == WM_SETFOCUS) this->grid_->PlaceCaretFromMouse(dynamic_cast<TCustomEdit*>(Child));
}

template <class Base>
void TGridComboOf<Base>::CNCommand(TMessage& m)
{
    switch (m.WParamHi()) {
    case CBN_SELCHANGE: this->grid_->ComboChange(this); break;
    case CBN_CLOSEUP: this->grid_->ComboCloseUp(); break;
    // The qualified call takes the common base's text, as the two combos' own Text may differ in
    // type.
    case CBN_EDITCHANGE: this->grid_->ComboEditChange(this->platform::TCustomComboBox::Text()); break;
    default: break;
    }
    Base::CNCommand(m);
}

template <class Base>
void TGridComboOf<Base>::WMKillFocus(TWMKillFocus& m)
{
    Base::WMKillFocus(m);  // not the shared exit: the combo keeps its history first
    // Goes through Left, which ignores a move into the combo's own child controls.
    Left(reinterpret_cast<TWinControl*>(m.WParam));
}

template class TGridComboOf<TGRDComboBox>;
template class TGridComboOf<TGRDUniComboBox>;

// ---------------------------------------------------------------- wide edit

TGridUniEdit::TGridUniEdit(TComponent* AOwner) : TGridEditorOf(AOwner) {}

void TGridUniEdit::KeyDown(Word& Key, TShiftState Shift)
{
    // Page, Home and End are not handed back, so they work inside the edit as usual.
    if (OneOf(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_UP, VK_DOWN})) HandBack(grid_, Key, Shift, true);
    else TGrdUniEdit::KeyDown(Key, Shift);
}

void TGridUniEdit::KeyPress(char& Key)
{
    if (Key == '\t' || Key == '\r') Key = 0;
    else TGrdUniEdit::KeyPress(Key);
}

void TGridUniEdit::WMSetFocus(TWMSetFocus& m)
{
    TGrdUniEdit::WMSetFocus(m);
    // Done after the base has taken the focus: with EditSelectAll off the caret goes to the end of
    // the text, otherwise the selection stays as the base left it.
    if (!grid_->Navigation.EditSelectAll) SetSelStart(int(TCustomEdit::Text().size()));
}

// ---------------------------------------------------------------- edits with a button

TGridEditBtn::TGridEditBtn(TComponent* AOwner) : TGridEditorOf(AOwner)
{
    OnClickBtn = [this](TObject* Sender) { ExtClick(Sender); };
}

void TGridEditBtn::ExtClick(TObject*)
{
    // The grid's answer to the click replaces the text, then is selected whole so that typing
    // overwrites it.
    SetText(grid_->EllipsClick(Text()));
    SelectAll();
    Invalidate();
}

void TGridEditBtn::KeyDown(Word& Key, TShiftState Shift)
{
    // The application sees the key first and can stop it by setting it to 0. With Ctrl held, none
    // of the keys below end the editing.
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
    if (!Key) return;
    if (!(Shift & ssCtrl) && OneOf(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_UP, VK_DOWN})) {
        HandBack(grid_, Key, Shift, true);
        return;
    }
    if (Key == VK_F4) BtnClick();
}

void TGridEditBtn::KeyPress(char& Key)
{
    if (Key == '\r') {
        Key = 0;
        return;
    }
    const TEditorType t = grid_->ActiveEditorType();
    // Unsigned, so characters above 127 also count as 32 or more and are filtered. Control
    // characters such as Backspace (8) pass.
    const unsigned char k = (unsigned char)Key;
    if ((t == edNumericEditBtn || t == edFloatEditBtn) && k >= 32) {
        const char dec = base::DecimalSeparator();
        // A thousand separator typed into a float is dropped silently, unless the same character
        // is also the decimal separator.
        if (t == edFloatEditBtn && Key == base::ThousandSeparator() && Key != dec) {
            Key = 0;
            return;
        }
        std::string rest = Text();
        // The key is judged against the text as it would be once the selection is replaced: with
        // ".5" selected in "12.5", rest is "12" and start is 2, so the old point no longer counts.
        // The min keeps erase within the text, as it throws for a start past the end.
        const int start = std::min(SelStart(), int(rest.size()));
        rest.erase(std::size_t(start), std::size_t(std::max(0, SelLength())));
        const char in = TExInplaceEdit::FilterKey(t == edNumericEditBtn ? edNumeric : edFloat, Key, rest, start, dec);
        if (!in) {
            // A numeric edit beeps at every refused key, a float edit only at a refused minus.
            if (t == edNumericEditBtn || Key == '-') MessageBeep(0);
            Key = 0;
            return;
        }
    }
    TGrdEditBtn::KeyPress(Key);
}

TGridUnitEditBtn::TGridUnitEditBtn(TComponent* AOwner) : TGridEditorOf(AOwner) {}

void TGridUnitEditBtn::KeyDown(Word& Key, TShiftState Shift)
{
    if (OneOf(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_UP, VK_DOWN})) HandBack(grid_, Key, Shift, true);
    else TGrdUnitEditBtn::KeyDown(Key, Shift);
}

void TGridUnitEditBtn::KeyPress(char& Key)
{
    if (Key == '\r') Key = 0;
    else TGrdUnitEditBtn::KeyPress(Key);
}

// ---------------------------------------------------------------- check box and button

TGridCheckBox::TGridCheckBox(TComponent* AOwner) : TGridEditorOf(AOwner) {}

// Enter moves on to the next cell, Up and Down are replayed on the grid, and the other listed keys
// only close the editor. After CloseToGrid nothing here reads the check box's own members; the
// grid is used through the local pointer.
void TGridCheckBox::KeyDown(Word& Key, TShiftState Shift)
{
    if (!OneOf(Key, {VK_RETURN, VK_PRIOR, VK_NEXT, VK_END, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN})) {
        TCheckBox::KeyDown(Key, Shift);
        return;
    }
    const Word key = Key;
    Key = 0;
    TExStringGrid* g = grid_;
    CloseToGrid(g);
    if (key == VK_RETURN) g->AdvanceEdit(g->Col(), g->Row(), false, false, true, false);
    else if (key == VK_UP || key == VK_DOWN) {
        Word k = key;
        g->KeyDown(k, Shift);
    }
}

void TGridCheckBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        // Toggled at the press, not the release. The mark makes Click skip the click that ends
        // this press, which would toggle the box back; a click without a press, as from the space
        // bar, still reaches the base.
        Toggle();
        pressToggled_ = true;
    }
    TCheckBox::MouseDown(Button, Shift, X, Y);
}

void TGridCheckBox::Click()
{
    if (pressToggled_) pressToggled_ = false;
    else TCheckBox::Click();
}

void TGridCheckBox::WMGetDlgCode(TWMGetDlgCode& m)
{
    // Calls TCheckBox directly, passing over the shared answer, so Tab is not asked for here even
    // when the grid has goTabs.
    TCheckBox::WMGetDlgCode(m);
    m.Result |= DLGC_WANTARROWS | DLGC_WANTALLKEYS;
}

void TGridCheckBox::WMKillFocus(TWMKillFocus& m)
{
    // A press whose click never came must not swallow the next real click.
    pressToggled_ = false;
    TGridEditorOf::WMKillFocus(m);
}

TGridButton::TGridButton(TComponent* AOwner) : TGridEditorOf(AOwner) {}

// The caption travels as the cell's value: the grid's click handling gets it and its answer
// becomes the new caption.
void TGridButton::Click() { SetCaption(grid_->EllipsClick(Caption())); }

void TGridButton::KeyDown(Word& Key, TShiftState Shift)
{
    if (Key != VK_ESCAPE) {
        TButton::KeyDown(Key, Shift);
        return;
    }
    Key = 0;
    TExStringGrid* g = grid_;
    CloseToGrid(g);
    // Escape closes the button, has the grid restore its cached value, then is repeated on the
    // grid so that the grid handles it too.
    g->RestoreCache();
    g->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
}

void TGridButton::KeyUp(Word& Key, TShiftState Shift)
{
    if (!OneOf(Key, {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN})) {
        TButton::KeyUp(Key, Shift);
        return;
    }
    // Ends editing by hand: the grid gets the arrow as if typed on it.
    const Word key = Key;
    // The arrow is acted on at its release, as KeyDown leaves arrows to the base. The grid has
    // seen neither half of the key, so it is sent both.
    Key = 0;
    TExStringGrid* g = grid_;
    CloseToGrid(g);
    g->Perform(WM_KEYDOWN, key, 0);
    g->Perform(WM_KEYUP, key, 0);
}

void TGridButton::WMGetDlgCode(TWMGetDlgCode& m)
{
    TButton::WMGetDlgCode(m);
    m.Result |= DLGC_WANTARROWS;
}

// ---------------------------------------------------------------- date and time

TGridDatePicker::TGridDatePicker(TComponent* AOwner) : TGridEditorOf(AOwner) {}

void TGridDatePicker::DropDown()
{
    // KeyDown reads this mark: while the calendar is open every key belongs to it, so Escape or
    // Enter closes the calendar and not the editor.
    dropped_ = true;
    TDateTimePicker::DropDown();
}

void TGridDatePicker::CloseUp()
{
    dropped_ = false;
    TDateTimePicker::CloseUp();
}

void TGridDatePicker::LoadFromCell(const std::string& Text)
{
    base::TDateTime v = 0;
    const bool ok = Kind() == dtkTime ? TryStrToTimeLocale(Text, v) : TryStrToDateLocale(Text, v);
    // A time is put on today's date: if now is 45000.6 and the text reads as 0.25, the picker gets
    // 45000.25. Text that cannot be read gives the current moment.
    if (Kind() == dtkTime && ok) SetDateTime(std::floor(base::Now()) + v);
    else SetDateTime(ok ? v : base::Now());
}

void TGridDatePicker::KeyDown(Word& Key, TShiftState Shift)
{
    if (dropped_ || !OneOf(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_END})) {
        TDateTimePicker::KeyDown(Key, Shift);
        return;
    }
    // The picker is set back to the cell's text before the cancel, so it no longer holds the
    // changed date when the grid closes it.
    if (Key == VK_ESCAPE) LoadFromCell(grid_->GetCellEx(grid_->GetRealCol(), grid_->Row()));
    HandBack(grid_, Key, Shift, true);
}

void TGridDatePicker::WMNCPaint(TMessage& m)
{
    TDateTimePicker::WMNCPaint(m);
    if (!m.DC()) return;
    HDC dc = m.DC();
    const TColor c = ColorToRGB(clWindow);
    for (int i = 0; i < 2; ++i) {
        // Paints two one-pixel frames over the border in the window colour. For a control of 80 by
        // 20 the first is 80 by 20 at the edge, the second 78 by 18 one pixel further in.
        const int w = Width() - 2 * i, h = Height() - 2 * i;
        FillRect(dc, Rect(i, i, i + w, i + 1), c);
        FillRect(dc, Rect(i, i + h - 1, i + w, i + h), c);
        FillRect(dc, Rect(i, i, i + 1, i + h), c);
        FillRect(dc, Rect(i + w - 1, i, i + w, i + h), c);
    }
}

// ---------------------------------------------------------------- fixed cells

TGridTransEdit::TGridTransEdit(TComponent* AOwner) : TCustomEdit(AOwner), grid_(dynamic_cast<TExStringGrid*>(AOwner))
{
    TControl::SetVisible(false);
}

// True when the edit is closed, false when the value was refused and it stays open. The
// application may change the value while judging it: an accepted one is stored as changed, a
// refused one is shown as changed for the user to correct.
bool TGridTransEdit::StopEdit()
{
    if (!grid_) {
        Hide();
        return true;
    }
    std::string value = Text();
    bool valid = true;
    const int c = grid_->RemapCol(Col);
    if (grid_->OnCellValidate) {
        judging_ = true;
        // Reset on leaving the block, also when the handler raises; a mark left set would make
        // DoExit ignore every later exit.
        base::ScopeExit done([this] { judging_ = false; });
        grid_->OnCellValidate(grid_, c, Row, value, valid);
    }
    if (!valid) {
        if (value != Text()) SetText(value);
        if (Visible() && CanFocus() && !Focused()) SetFocus();
        return false;
    }
    // Called before the value is stored, so a handler that reads the cell still finds the old
    // text.
    if (grid_->OnEditingDone) grid_->OnEditingDone(grid_);
    grid_->SetCellEx(c, Row, value);
    Hide();
    return true;
}

void TGridTransEdit::DoExit()
{
    TCustomEdit::DoExit();
    // The judge's own window (a message box) takes the focus while the value is judged.
    if (!Visible() || judging_) return;
    // A refused value keeps the editor and the focus: the focus change is refused (silently).
    if (!StopEdit()) {
        // Nothing is raised while the edit or its grid is being destroyed, so that the destruction
        // can go on.
        if (!Destroying() && grid_ && !grid_->Destroying()) throw base::EAbort("");
        return;
    }
    if (grid_) FocusOnReturn(grid_);  // left for another window: the grid has the keys when this one has them again
}

void TGridTransEdit::KeyPress(char& Key)
{
    if (Key == '\r') Key = 0;
    TCustomEdit::KeyPress(Key);
}

// ---------------------------------------------------------------- form controls of HTML cells

TControlEdit::TControlEdit(TComponent* AOwner) : TMaskEdit(AOwner), grid_(OwnerGrid(AOwner)) {}

void TControlEdit::CMWantSpecialKey(TCMWantSpecialKey& m)
{
    if (m.CharCode() == VK_RETURN) m.Result = 0;
    else if (m.CharCode() == VK_TAB) m.Result = 1;
    else TMaskEdit::CMWantSpecialKey(m);
}

namespace {
// Enter and Tab end a form control's edit; true when the key was one of them.
bool ControlKey(TExStringGrid* g, TObject* control, char& Key)
{
    if (Key != '\r' && Key != '\t') return false;
    const char k = Key;
    // Cleared before the grid is called, which gets the character as a copy.
    Key = 0;
    g->ControlEditKey(control, k);
    return true;
}
}  // namespace

void TControlEdit::KeyPress(char& Key)
{
    if (!ControlKey(grid_, this, Key)) TMaskEdit::KeyPress(Key);
}

TControlCombo::TControlCombo(TComponent* AOwner) : TComboBox(AOwner), grid_(OwnerGrid(AOwner)) {}

void TControlCombo::CMWantSpecialKey(TCMWantSpecialKey& m)
{
    if (m.CharCode() == VK_TAB) m.Result = 1;
    else TComboBox::CMWantSpecialKey(m);
}

void TControlCombo::KeyPress(char& Key)
{
    if (!ControlKey(grid_, this, Key)) TComboBox::KeyPress(Key);
}

}  // namespace grid
