// The standard controls. A map of this file, top to bottom:
// - Accelerators in captions: IsAccel, StripHotkey.
// - TCustomLabel: its focus control, settings, DoDrawText, Paint, AdjustBounds, dialog
//   characters, text and font changes.
// - TButtonControl: accelerators, the pressed state, space and mouse presses, focus, the
//   caption drawn.
// - TButton: the default button, Click, dialog keys (Return and Escape), painting.
// - Check box and radio button: their box and caption laid out and painted, the check
//   state toggled; a radio button's group, its tab stops and arrow keys.
// - TCustomGroupBox: the caption's height, the client rectangle, painting, accelerators.
// - TScrollBar: kind, page and range, change and scroll events, arrows and thumb, painting,
//   the mouse (auto-repeat on a timer) and keys.
#include "platform/controls/StdCtrls.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "platform/controls/FrameControl.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/GDI.h"

namespace platform {

namespace {

// The character after the first single '&', or 0.
char Hotkey(const std::string& caption)
{
    // Stops one short of the end, so a trailing '&' names no key. In "A&&B&C" the pair is passed
    // over and the result is 'C'.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i)
        if (caption[i] == '&') {
            if (caption[i + 1] != '&') return caption[i + 1];
            ++i;
        }
    return 0;
}

constexpr int kBoxSize = 13;  // check and radio box

}  // namespace

bool IsAccel(Word key, const std::string& caption)
{
    const char h = Hotkey(caption);
    // The bound on key and the unsigned cast keep both arguments inside what toupper accepts.
    // "&Save" answers to s and S alike.
    return h && key < 256 && std::toupper((unsigned char)h) == std::toupper(int(key));
}

std::string StripHotkey(const std::string& caption)
{
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // Steps past the '&' and keeps what follows, so "Save && &Exit" becomes "Save & Exit"; a
        // lone '&' at the end is dropped.
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        else if (caption[i] == '&') continue;
        out += caption[i];
    }
    return out;
}

// ---------------------------------------------------------------- TCustomLabel

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    ControlStyle |= csOpaque | csReplicatable;
    SetBounds(Left(), Top(), 65, 17);
    SetParentColor(true);
}

void TCustomLabel::SetFocusControl(TWinControl* c)
{
    // Moves the label's registration from the old control to the new one, so that Notification
    // hears when the new one is removed and can clear the pointer.
    Refer(focusControl_, c);
    focusControl_ = c;
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == focusControl_) focusControl_ = nullptr;
}

void TCustomLabel::SetShowAccelChar(bool v)
{
    if (v == showAccelChar_) return;
    showAccelChar_ = v;
    // The width depends on this setting, because a shown '&' takes room and a prefix does not.
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetTransparent(bool v)
{
    if (v == Transparent()) return;
    // The setting is kept in ControlStyle: transparent means csOpaque is off.
    if (v) ControlStyle &= ~csOpaque;
    else ControlStyle |= csOpaque;
    Invalidate();
}

void TCustomLabel::SetAlignment(TAlignment a)
{
    if (a == alignment_) return;
    alignment_ = a;
    // Alignment moves the text inside the bounds without changing its size, so no AdjustBounds is
    // needed.
    Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout l)
{
    if (l == layout_) return;
    layout_ = l;
    Invalidate();
}

void TCustomLabel::SetWordWrap(bool v)
{
    if (v == wordWrap_) return;
    wordWrap_ = v;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetAutoSize(bool v)
{
    if (v == autoSize_) return;
    autoSize_ = v;
    // Switching it off leaves the current size alone, as AdjustBounds then returns at once.
    AdjustBounds();
}

// With DT_CALCRECT this paints nothing and resizes rect to the text; otherwise it draws inside
// rect. Paint uses it both ways, so measured and drawn text share the same flags and font.
void TCustomLabel::DoDrawText(TRect& rect, UINT flags)
{
    std::string text = GetLabelText();
    // An empty caption is measured as one space, so it still has the height of a line.
    if ((flags & DT_CALCRECT) && (text.empty() || (showAccelChar_ && text == "&"))) text += ' ';
    if (!showAccelChar_) flags |= DT_NOPREFIX;
    TCanvas* c = Canvas();
    // Assigned on every call, because the disabled branch leaves its shadow colour in the canvas
    // font.
    c->Font().Assign(*Font());
    c->Brush().SetStyle(bsClear);
    if (!Enabled() && !(flags & DT_CALCRECT)) {
        // Embossed: a light copy one pixel down-right, the shadow colour on top.
        TRect r = rect;
        OffsetRect(r, 1, 1);
        c->Font().SetColor(clBtnHighlight);
        DrawText(c->Handle(), text, -1, &r, flags);
        c->Font().SetColor(clBtnShadow);
    }
    DrawText(c->Handle(), text, -1, &rect, flags);
}

void TCustomLabel::Paint()
{
    TCanvas* c = Canvas();
    const TRect client = ClientRect();
    if (!Transparent()) {
        c->Brush().SetStyle(bsSolid);
        c->Brush().SetColor(Color());
        c->FillRect(client);
    }
    // Indexed by alignment_, so the order must match the enumerators of TAlignment.
    static const UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    UINT flags = DT_EXPANDTABS | kAlign[alignment_] | (wordWrap_ ? UINT(DT_WORDBREAK) : 0u);
    TRect r = client;
    if (layout_ != tlTop) {
        // DrawText places wrapped text from the top, so middle and bottom layouts measure first
        // and shift. With a client height of 40 and text 13 high, dy is 27: bottom moves by 27,
        // centre by 13.
        TRect calc = client;
        DoDrawText(calc, flags | DT_CALCRECT);
        const int dy = client.Height() - calc.Height();
        OffsetRect(r, 0, layout_ == tlBottom ? dy : dy / 2);
    }
    DoDrawText(r, flags);
}

void TCustomLabel::AdjustBounds()
{
    if (!autoSize_) return;
    // A bitmap of one pixel is enough, since DT_CALCRECT only needs a canvas with the right font,
    // and the label's own canvas stays untouched.
    TBitmap measure(1, 1);
    // Wrapped text is measured against the current width, which acts as the limit for breaking
    // lines; unwrapped text starts from zero and grows.
    TRect r = Rect(0, 0, wordWrap_ ? Width() : 0, 0);
    UINT flags = DT_CALCRECT | DT_EXPANDTABS | (wordWrap_ ? UINT(DT_WORDBREAK) : 0u);
    std::string text = GetLabelText();
    // The same padding and prefix rules as in DoDrawText; if the two drift apart, the label is
    // sized for text other than what it paints.
    if (text.empty() || (showAccelChar_ && text == "&")) text += ' ';
    if (!showAccelChar_) flags |= DT_NOPREFIX;
    measure.Canvas()->Font().Assign(*Font());
    DrawText(measure.Canvas()->Handle(), text, -1, &r, flags);
    // An aligned label's side along its parent is the parent's to give: the text sizes only the other.
    const TAlign a = Align();
    const int w = a == alTop || a == alBottom || a == alClient ? Width() : r.Right;
    const int h = a == alLeft || a == alRight || a == alClient ? Height() : r.Bottom;
    int x = Left();
    // Keeps the right edge in place: a label at 10 with width 65 that shrinks to 40 moves to 35,
    // and still ends at 75.
    if (alignment_ == taRightJustify) x += Width() - w;
    SetBounds(x, Top(), w, h);
}

void TCustomLabel::Dispatch(TMessage& m)
{
    if (m.Msg == CM_DIALOGCHAR) CMDialogChar(m);
    else TGraphicControl::Dispatch(m);
}

void TCustomLabel::CMDialogChar(TMessage& m)
{
    if (focusControl_ && Enabled() && showAccelChar_ && IsAccel(Word(m.WParam), GetLabelText()) &&
        focusControl_->CanFocus()) {
        focusControl_->SetFocus();
        // A nonzero result marks the character as handled; it is set only when the focus was
        // really passed on.
        m.Result = 1;
    }
}

void TCustomLabel::CMTextChanged(TMessage& m)
{
    AdjustBounds();
    TGraphicControl::CMTextChanged(m);
}

void TCustomLabel::CMFontChanged(TMessage& m)
{
    AdjustBounds();
    TGraphicControl::CMFontChanged(m);
}

// ---------------------------------------------------------------- TButtonControl

TButtonControl::TButtonControl(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetTabStop(true);
    SetParentColor(true);
}

void TButtonControl::Dispatch(TMessage& m)
{
    if (m.Msg == CM_DIALOGCHAR) CMDialogChar(m);
    else TCustomControl::Dispatch(m);
}

void TButtonControl::CMDialogChar(TMessage& m)
{
    if (IsAccel(Word(m.WParam), Caption()) && CanFocus()) {
        SetFocus();
        Click();
        m.Result = 1;
    }
}

void TButtonControl::SetPressed(bool v)
{
    if (v == pressed_) return;
    pressed_ = v;
    // Reached only on a change, so MouseMove can call this on every move without repainting each
    // time.
    Invalidate();
}

// Asks for no keys of its own, which leaves the arrows to dialog navigation. TRadioButton
// overrides this to get them.
void TButtonControl::WMGetDlgCode(TWMGetDlgCode& m) { m.Result = 0; }

void TButtonControl::WMKeyDown(TWMKeyDown& m)
{
    TCustomControl::WMKeyDown(m);
    // A held key repeats WM_KEYDOWN; spaceDown_ lets only the first one press the button. The
    // click waits for WMKeyUp.
    if (m.CharCode() == VK_SPACE && !spaceDown_) {
        spaceDown_ = true;
        SetPressed(true);
    }
}

void TButtonControl::WMKeyUp(TWMKeyUp& m)
{
    TCustomControl::WMKeyUp(m);
    // Needs a press seen by this button, so a space pressed elsewhere, or one interrupted by
    // CMExit, does not click on release.
    if (m.CharCode() == VK_SPACE && spaceDown_) {
        spaceDown_ = false;
        // Both flags are cleared before Click, so a handler that moves the focus or runs a dialog
        // finds the button already up.
        SetPressed(false);
        Click();
    }
}

void TButtonControl::MouseDown(TMouseButton b, TShiftState s, int x, int y)
{
    if (b == mbLeft) {
        if (!Focused() && CanFocus()) SetFocus();
        mouseDown_ = true;
        SetPressed(true);
    }
    TCustomControl::MouseDown(b, s, x, y);
}

void TButtonControl::MouseMove(TShiftState s, int x, int y)
{
    // While the left button is held, the face rises when the pointer leaves and sinks again when
    // it comes back.
    if (mouseDown_) SetPressed(PtInRect(ClientRect(), {x, y}));
    TCustomControl::MouseMove(s, x, y);
}

void TButtonControl::MouseUp(TMouseButton b, TShiftState s, int x, int y)
{
    if (b == mbLeft) {
        mouseDown_ = false;
        // Raised before the base call, so code run from there sees the button up.
        SetPressed(false);
    }
    TCustomControl::MouseUp(b, s, x, y);
}

void TButtonControl::CMEnter(TMessage& m)
{
    Invalidate();
    TCustomControl::CMEnter(m);
}

void TButtonControl::CMExit(TMessage& m)
{
    // Forgets a space still held down, so its release after the focus has gone cannot click.
    spaceDown_ = false;
    SetPressed(false);
    Invalidate();
    TCustomControl::CMExit(m);
}

void TButtonControl::DrawCaption(TRect r, UINT flags, bool enabled)
{
    TCanvas* c = Canvas();
    c->Font().Assign(*Font());
    c->Brush().SetStyle(bsClear);
    const std::string text = Caption();
    // The light copy is drawn first and offset by one pixel, so the shadow text on top leaves only
    // its lower right edge showing.
    if (!enabled) {
        TRect light = r;
        OffsetRect(light, 1, 1);
        c->Font().SetColor(clBtnHighlight);
        DrawText(c->Handle(), text, -1, &light, flags);
        c->Font().SetColor(clBtnShadow);
    }
    DrawText(c->Handle(), text, -1, &r, flags);
}

// ---------------------------------------------------------------- TButton

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner)
{
    ControlStyle &= ~csDoubleClicks;  // two quick presses are two clicks
    SetBounds(Left(), Top(), 75, 25);
    // Undoes the parent colour that TButtonControl's constructor turned on, as a push button keeps
    // its own face colour.
    SetParentColor(false);
    SetColor(clBtnFace);
}

void TButton::SetDefault(bool v)
{
    if (v == default_) return;
    default_ = v;
    Invalidate();
}

void TButton::Click()
{
    // The form's result is set before the base Click, so whatever that runs finds it set and may
    // still change it.
    if (ModalResult != 0)
        if (TCustomForm* f = GetParentForm(this)) f->SetModalResult(ModalResult);
    TButtonControl::Click();
}

void TButton::CMDialogKey(TCMDialogKey& m)
{
    // Enter clicks the focused button, or the default one when no button has the focus.
    const Word key = m.CharCode();
    const bool active = Focused() || (default_ && !dynamic_cast<TButton*>(FindFocusedControl()));
    // Return needs active and Escape needs Cancel. With Shift, Ctrl or Alt held, the key goes on
    // to the base class instead.
    if (((key == VK_RETURN && active) || (key == VK_ESCAPE && Cancel)) && Enabled() && Showing() &&
        KeyDataToShiftState(m.KeyData()) == 0) {
        Click();
        m.Result = 1;
        return;
    }
    TButtonControl::CMDialogKey(m);
}

// Paints the button without its text and returns the area left inside the edges. Paint puts the
// caption and focus rectangle there.
TRect TButton::PaintFace()
{
    TCanvas* c = Canvas();
    c->Font().Assign(*Font());
    TRect r = ClientRect();
    // The default (or focused) button has a dark frame round its face.
    if (Focused() || (default_ && Enabled())) {
        c->Brush().SetStyle(bsSolid);
        c->Brush().SetColor(clWindowFrame);
        c->FrameRect(r);
        InflateRect(r, -1, -1);
    }
    UINT state = DFCS_BUTTONPUSH | DFCS_ADJUSTRECT;
    if (Pressed()) state |= DFCS_PUSHED;
    if (!Enabled()) state |= DFCS_INACTIVE;
    // DFCS_ADJUSTRECT makes this call shrink r to the inside of the edges it draws, which is the
    // value returned.
    DrawFrameControl(c->Handle(), &r, DFC_BUTTON, state);
    return r;
}

void TButton::PaintFocus(TRect face)
{
    if (!Focused()) return;
    InflateRect(face, -2, -2);
    Canvas()->DrawFocusRect(face);
}

void TButton::Paint()
{
    const TRect r = PaintFace();
    TRect text = r;
    // Only the caption shifts when pressed; the focus rectangle is drawn from the unshifted face.
    if (Pressed()) OffsetRect(text, 1, 1);
    DrawCaption(text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, Enabled());
    PaintFocus(r);
}

// ---------------------------------------------------------------- check box and radio button

namespace {

// The box at the side that alignment leaves it, the caption rectangle beside it.
void BoxLayout(const TRect& client, TAlignment alignment, TRect& box, TRect& caption)
{
    // With a client of 97 by 17, top is 2. A box on the left spans 0 to 13 with the caption from
    // 17; a box on the right spans 84 to 97 with the caption ending at 80.
    const int top = client.Top + (client.Height() - kBoxSize) / 2;
    if (alignment == taLeftJustify) {
        box = Bounds(client.Right - kBoxSize, top, kBoxSize, kBoxSize);
        caption = Rect(client.Left, client.Top, box.Left - 4, client.Bottom);
    } else {
        box = Bounds(client.Left, top, kBoxSize, kBoxSize);
        caption = Rect(box.Right + 4, client.Top, client.Right, client.Bottom);
    }
}

// Shared by the check box and the radio button, which differ in boxState. The caption goes through
// a callback, so each button draws it with its own DrawCaption.
void PaintBoxAndCaption(TButtonControl* b, TCanvas* c, TAlignment alignment, UINT boxState,
                        const std::function<void(TRect, UINT)>& caption)
{
    const TRect client = b->ClientRect();
    c->Brush().SetStyle(bsSolid);
    c->Brush().SetColor(b->Color());
    c->FillRect(client);
    TRect box, text;
    BoxLayout(client, alignment, box, text);
    if (b->Pressed()) boxState |= DFCS_PUSHED;
    if (!b->Enabled()) boxState |= DFCS_INACTIVE;
    DrawFrameControl(c->Handle(), &box, DFC_BUTTON, boxState);
    const UINT flags = DT_VCENTER | DT_SINGLELINE | (alignment == taLeftJustify ? UINT(DT_RIGHT) : UINT(DT_LEFT));
    caption(text, flags);
    if (b->Focused() && !b->Caption().empty()) {
        TRect calc = text;
        // Set again, because drawing a disabled caption changes the canvas font's colour.
        c->Font().Assign(*b->Font());
        DrawText(c->Handle(), b->Caption(), -1, &calc, DT_CALCRECT | DT_SINGLELINE);
        const int w = calc.Width(), h = calc.Height();
        // The focus rectangle hugs the measured text, not the whole caption area: text 40 wide
        // starting at 17 gives 17 to 57, then 16 to 58 after inflating.
        TRect focus = Bounds(alignment == taLeftJustify ? text.Right - w : text.Left,
                             text.Top + (text.Height() - h) / 2, w, h);
        InflateRect(focus, 1, 1);
        c->DrawFocusRect(focus);
    }
}

}  // namespace

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner)
{
    ControlStyle &= ~csDoubleClicks;  // two quick presses are two clicks
    SetBounds(Left(), Top(), 97, 17);
}

void TCustomCheckBox::SetAlignment(TAlignment a)
{
    if (a == alignment_) return;
    alignment_ = a;
    Invalidate();
}

void TCustomCheckBox::SetState(TCheckBoxState s)
{
    if (s == state_) return;
    state_ = s;
    Invalidate();
    // Calls the base version on purpose: this class's own Click toggles, so calling that would
    // change the state again.
    TButtonControl::Click();  // OnClick, as for the user's click
}

void TCustomCheckBox::Toggle()
{
    // With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it the grayed
    // step is skipped. A grayed box still goes to checked if AllowGrayed has since been turned
    // off.
    switch (state_) {
    case cbUnchecked: SetState(AllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
    }
}

void TCustomCheckBox::Click() { Toggle(); }

void TCustomCheckBox::Paint()
{
    UINT state = DFCS_BUTTONCHECK;
    if (state_ == cbChecked) state |= DFCS_CHECKED;
    if (state_ == cbGrayed) state |= DFCS_CHECKED | DFCS_BUTTON3STATE | DFCS_INACTIVE;
    PaintBoxAndCaption(this, Canvas(), alignment_, state,
                       [this](TRect r, UINT flags) { DrawCaption(r, flags, Enabled()); });
}

namespace {

// The radio buttons of one parent, in tab order.
std::vector<TRadioButton*> RadioGroupOf(TWinControl* parent)
{
    std::vector<TRadioButton*> group;
    if (!parent)
        return group;
    // Looks at direct children only, so radio buttons inside a nested container form a group of
    // their own.
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto* r = dynamic_cast<TRadioButton*>(parent->Controls(i))) group.push_back(r);
    return group;
}

// One Tab stop for the group: the checked button, else the first (leaving: one that goes).
void UpdateRadioTabStops(TWinControl* parent, TRadioButton* leaving = nullptr)
{
    std::vector<TRadioButton*> group = RadioGroupOf(parent);
    // A button being destroyed can still be in its parent's list, so it is taken out by pointer.
    // The default null removes nothing.
    group.erase(std::remove(group.begin(), group.end(), leaving), group.end());
    const bool anyChecked = std::any_of(group.begin(), group.end(), [](TRadioButton* r) { return r->Checked(); });
    // With three buttons and none checked, the first alone gets the stop; once the second is
    // checked, the stop moves there.
    for (std::size_t i = 0; i < group.size(); ++i) group[i]->SetTabStop(anyChecked ? group[i]->Checked() : i == 0);
}

}  // namespace

// Takes a snapshot of each grouped button on the parent and returns a function that puts it back.
// Without a parent there is no group, and Then is returned as it came.
std::function<void()> KeepButtonGroup(TControl& Button, std::function<void()> Then)
{
    TWinControl* parent = Button.Parent();
    if (!parent) return Then;
    std::vector<std::pair<TControl*, std::function<void()>>> kept;
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto* g = dynamic_cast<IGroupedButton*>(parent->Controls(i))) kept.push_back({parent->Controls(i), g->KeepGroupState()});
    // Holds the parent by plain pointer, so the result must run while the parent exists. Then runs
    // first, so the saved states win over whatever it changed.
    return [parent, kept = std::move(kept), Then = std::move(Then)] {
        if (Then) Then();
        // Only those still on the parent (what the read made is gone).
        for (const auto& [c, put] : kept)
            for (int i = 0; i < parent->ControlCount(); ++i)
                if (parent->Controls(i) == c) {
                    put();
                    break;
                }
    };
}

std::function<void()> TRadioButton::KeepGroupState()
{
    return [this, checked = checked_, tabStop = TabStop()] {
        if (checked_ != checked) {
            // Written straight to the field: SetChecked would uncheck the neighbours and raise
            // OnClick, while each button's saved state is restored separately.
            checked_ = checked;
            Invalidate();
        }
        if (TabStop() != tabStop) SetTabStop(tabStop);
    };
}

std::function<void()> TRadioButton::KeepBeyondSettings()
{
    return KeepButtonGroup(*this, TButtonControl::KeepBeyondSettings());
}

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner)
{
    SetBounds(Left(), Top(), 113, 17);
}

TRadioButton::~TRadioButton()
{
    // The parent's remaining buttons may have lost the one that held the Tab stop, so it is handed
    // on here.
    UpdateRadioTabStops(Parent(), this);
}

void TRadioButton::SetParent(TWinControl* p)
{
    // Read before the base call replaces it. Both groups then need a new Tab stop: the one left
    // behind and the one joined.
    TWinControl* old = Parent();
    TButtonControl::SetParent(p);
    if (old && old != Parent()) UpdateRadioTabStops(old);
    UpdateRadioTabStops(Parent());
}

void TRadioButton::WMGetDlgCode(TWMGetDlgCode& m) { m.Result = DLGC_WANTARROWS; }

void TRadioButton::KeyDown(Word& Key, TShiftState Shift)
{
    TButtonControl::KeyDown(Key, Shift);
    // The four arrow codes are consecutive, left, up, right, down, so one range test covers them.
    // Ctrl and Alt combinations are left alone.
    if (Key < VK_LEFT || Key > VK_DOWN || (Shift & (ssCtrl | ssAlt))) return;
    const int step = Key == VK_LEFT || Key == VK_UP ? -1 : 1;
    const std::vector<TRadioButton*> group = RadioGroupOf(Parent());
    const int n = int(group.size());
    const int at = int(std::find(group.begin(), group.end(), this) - group.begin());
    for (int k = 1; k < n; ++k) {
        // Wraps at both ends; the added n is for C++'s negative remainders. In a group of 3 with
        // at 0 and step -1, k 1 gives index 2.
        TRadioButton* next = group[std::size_t(((at + step * k) % n + n) % n)];
        if (!next->CanFocus()) continue;
        // Zero tells the caller the key was used. It is set only when another button can take the
        // focus.
        Key = 0;
        next->SetFocus();
        next->SetChecked(true);
        return;
    }
}

void TRadioButton::SetAlignment(TAlignment a)
{
    if (a == alignment_) return;
    alignment_ = a;
    Invalidate();
}

void TRadioButton::SetChecked(bool v)
{
    if (v == checked_) return;
    // Set before the others are cleared. Their nested calls pass false, so they neither recurse
    // through the group nor click.
    checked_ = v;
    Invalidate();
    if (v)
        for (TRadioButton* other : RadioGroupOf(Parent()))
            if (other != this) other->SetChecked(false);
    UpdateRadioTabStops(Parent());
    // Comes last, so a click handler sees one button checked and the Tab stop already moved.
    // Unchecking raises no click.
    if (v) TButtonControl::Click();
}

// A click on a button already checked ends in SetChecked's early return, so no OnClick follows.
void TRadioButton::Click() { SetChecked(true); }

void TRadioButton::Paint()
{
    PaintBoxAndCaption(this, Canvas(), alignment_, DFCS_BUTTONRADIO | (checked_ ? UINT(DFCS_CHECKED) : 0u),
                       [this](TRect r, UINT flags) { DrawCaption(r, flags, Enabled()); });
}

// ---------------------------------------------------------------- TCustomGroupBox

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner)
{
    ControlStyle |= csAcceptsControls;
    SetBounds(Left(), Top(), 185, 105);
    SetParentColor(true);
}

int TCustomGroupBox::CaptionHeight()
{
    // The font stays on the canvas afterwards, and Paint relies on that when it measures and draws
    // the caption.
    Canvas()->Font().Assign(*Font());
    return Canvas()->TextHeight("0");
}

void TCustomGroupBox::AdjustClientRect(TRect& rect)
{
    // With a caption 13 high, a client of 185 by 105 leaves children 2 to 183 across and 15 to 103
    // down.
    rect.Top += CaptionHeight();
    InflateRect(rect, -2, -2);
}

void TCustomGroupBox::Paint()
{
    TCanvas* c = Canvas();
    const TRect client = ClientRect();
    c->Brush().SetStyle(bsSolid);
    c->Brush().SetColor(Color());
    c->FillRect(client);
    const int h = CaptionHeight();
    // The top edge runs through the middle of the caption: at height 13 the frame starts 6 pixels
    // down.
    TRect frame = Rect(client.Left, client.Top + h / 2, client.Right, client.Bottom);
    DrawEdge(c->Handle(), frame, EDGE_ETCHED, BF_RECT);
    if (Caption().empty()) return;
    TRect text = Rect(0, 0, 0, 0);
    DrawText(c->Handle(), Caption(), -1, &text, DT_CALCRECT | DT_SINGLELINE);
    // Two pixels wider than the text, and the later offset of 1 centres it, so the frame breaks
    // off one pixel before and after the caption.
    text = Bounds(8, client.Top, text.Width() + 2, h);
    c->FillRect(text);  // the caption interrupts the frame
    c->Brush().SetStyle(bsClear);
    if (!Enabled()) c->Font().SetColor(clGrayText);
    OffsetRect(text, 1, 0);
    DrawText(c->Handle(), Caption(), -1, &text, DT_LEFT | DT_SINGLELINE);
}

void TCustomGroupBox::Dispatch(TMessage& m)
{
    if (m.Msg == CM_DIALOGCHAR && IsAccel(Word(m.WParam), Caption()) && CanFocus()) {
        // The first control inside that takes the focus.
        std::vector<TWinControl*> list;
        GetTabOrderList(list);
        // If no control inside accepts the focus, the message falls through to the base class
        // unhandled.
        for (TWinControl* w : list)
            if (w->TabStop() && w->CanFocus()) {
                w->SetFocus();
                m.Result = 1;
                return;
            }
    }
    TCustomControl::Dispatch(m);
}

// ---------------------------------------------------------------- TScrollBar

namespace {
constexpr UINT kRepeatTimer = 1;
}

TScrollBar::TScrollBar(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetBounds(Left(), Top(), 121, GetSystemMetrics(SM_CYHSCROLL));
    SetTabStop(true);
    SetColor(clScrollBar);
}

void TScrollBar::SetKind(TScrollBarKind k)
{
    if (k == kind_) return;
    kind_ = k;
    // Width and height change places, so a bar of 121 by 17 becomes 17 by 121 at the same corner.
    SetBounds(Left(), Top(), Height(), Width());
    Invalidate();
}

// The range's arithmetic is 64-bit: Min and Max may be any integers.
long long TScrollBar::Range() const { return (long long)max_ - min_ + 1; }

// The page takes up the end of the range: 0 to 100 with page 11 stops at 90. Pages of 0 and 1 both
// reach max, and a page larger than the range gives min.
int TScrollBar::LastPositionOf(int min, int max, int page) { return int(std::max<long long>(min, max - std::max(page - 1LL, 0LL))); }

void TScrollBar::SetPageSize(int v)
{
    pageSize_ = int(std::clamp<long long>(v, 0, Range()));
    // Passing the current values again pulls the position back if the new page no longer leaves
    // room for it.
    SetParams(position_, min_, max_);
    Invalidate();
}

void TScrollBar::SetParams(int position, int min, int max)
{
    // Thrown before any field changes, so a refused call leaves the bar as it was.
    if (max < min) throw base::EInvalidOperation("Scroll bar property out of range");
    position = std::clamp(position, min, LastPositionOf(min, max, pageSize_));
    const bool changed = position != position_;
    if (min != min_ || max != max_ || changed) Invalidate();
    min_ = min;
    max_ = max;
    position_ = position;
    // Called once all fields are stored, so an OnChange handler reads the new values and may set
    // others.
    if (changed) Change();
}

void TScrollBar::Change()
{
    if (OnChange) OnChange(this);
}

void TScrollBar::Scroll(TScrollCode code, int& pos)
{
    if (OnScroll) OnScroll(this, code, pos);
}

void TScrollBar::DoScroll(TScrollCode code, int pos)
{
    // Wider than int, so a step from near the integer limits cannot overflow before it is clamped.
    long long p = position_;
    switch (code) {
    case scLineUp: p -= SmallChange; break;
    case scLineDown: p += SmallChange; break;
    case scPageUp: p -= LargeChange; break;
    case scPageDown: p += LargeChange; break;
    case scPosition: case scTrack: p = pos; break;
    case scTop: p = min_; break;
    case scBottom: p = max_; break;
    case scEndScroll: break;
    }
    int at = int(std::clamp<long long>(p, min_, LastPosition()));
    // The handler gets at by reference and may replace it; the position is set only afterwards,
    // from what the handler left there.
    Scroll(code, at);
    SetPosition(at);
}

int TScrollBar::ArrowLength() const
{
    const int along = kind_ == sbHorizontal ? Width() : Height();
    const int across = kind_ == sbHorizontal ? Height() : Width();
    // A bar too short for two square arrows splits its length between them: 20 long and 17 across
    // gives 10 each.
    return std::min(across, along / 2);
}

TRect TScrollBar::ArrowRect(bool up)
{
    const int a = ArrowLength();
    if (kind_ == sbHorizontal) return up ? Rect(0, 0, a, Height()) : Rect(Width() - a, 0, Width(), Height());
    return up ? Rect(0, 0, Width(), a) : Rect(0, Height() - a, Width(), Height());
}

TRect TScrollBar::ThumbRect()
{
    const int a = ArrowLength();
    const int along = kind_ == sbHorizontal ? Width() : Height();
    const int track = along - 2 * a;
    // Proportional to the page, or square without one. A bar of 121 by 17 has a track of 87, so
    // page 25 in range 0 to 99 gives a thumb of 21.
    int thumb = pageSize_ > 0 ? int((long long)track * pageSize_ / Range()) : (kind_ == sbHorizontal ? Height() : Width());
    // Keeps the thumb at least 8 pixels long where the track allows it, so a huge range still
    // leaves something to grab.
    thumb = std::clamp(thumb, std::min(8, track), std::max(0, track));
    // At least 1, since a page that fills the range makes the span 0 and it is divided by next.
    const long long span = std::max<long long>(1, (long long)LastPosition() - min_);
    // Scales the position over the free part of the track. In the example above, the last position
    // 75 gives 17 + 66 = 83, and the thumb ends at 104, where the arrow begins.
    const int start = a + int((long long)(track - thumb) * ((long long)position_ - min_) / span);
    if (track <= 0 || max_ == min_) return {};
    return kind_ == sbHorizontal ? Rect(start, 0, start + thumb, Height()) : Rect(0, start, Width(), start + thumb);
}

void TScrollBar::Paint()
{
    TCanvas* c = Canvas();
    HDC dc = c->Handle();
    const TRect client = ClientRect();
    // The track in the checker of face and highlight, unless given a colour of its own.
    c->Brush().SetStyle(bsSolid);
    c->Brush().SetColor(Color());
    if (Color() == clScrollBar) c->Brush().SetBitmap(LatchPattern());
    c->FillRect(client);
    // Removes the pattern, so later fills with this brush use its colour again.
    c->Brush().SetBitmap(nullptr);
    const UINT inactive = Enabled() && max_ > min_ ? 0u : UINT(DFCS_INACTIVE);
    TRect up = ArrowRect(true), down = ArrowRect(false);
    const bool pushedUp = repeating_ && repeat_ == scLineUp, pushedDown = repeating_ && repeat_ == scLineDown;
    DrawFrameControl(dc, &up, DFC_SCROLL,
                     (kind_ == sbHorizontal ? DFCS_SCROLLLEFT : DFCS_SCROLLUP) | inactive | (pushedUp ? DFCS_PUSHED : 0u));
    DrawFrameControl(dc, &down, DFC_SCROLL,
                     (kind_ == sbHorizontal ? DFCS_SCROLLRIGHT : DFCS_SCROLLDOWN) | inactive |
                         (pushedDown ? DFCS_PUSHED : 0u));
    TRect thumb = ThumbRect();
    if (!inactive && !IsRectEmpty(thumb)) DrawFrameControl(dc, &thumb, DFC_BUTTON, DFCS_BUTTONPUSH);
    if (Focused() && !IsRectEmpty(thumb)) {
        InflateRect(thumb, -3, -3);
        c->DrawFocusRect(thumb);
    }
}

void TScrollBar::MouseDown(TMouseButton b, TShiftState s, int x, int y)
{
    TCustomControl::MouseDown(b, s, x, y);
    if (b != mbLeft || !Enabled()) return;
    if (TabStop() && CanFocus() && !Focused()) SetFocus();
    const TPoint p{x, y};
    const TRect thumb = ThumbRect();
    if (PtInRect(thumb, p)) {
        // Also serves as the sign of a drag: MouseMove acts while it is 0 or more, and MouseUp
        // puts it back to -1.
        dragOffset_ = kind_ == sbHorizontal ? x - thumb.Left : y - thumb.Top;
        return;
    }
    if (PtInRect(ArrowRect(true), p)) repeat_ = scLineUp;
    else if (PtInRect(ArrowRect(false), p)) repeat_ = scLineDown;
    else if (kind_ == sbHorizontal ? x < thumb.Left : y < thumb.Top) repeat_ = scPageUp;
    else repeat_ = scPageDown;
    repeating_ = true;
    // The first step comes at once, the second after 400 ms; from then on WMTimer asks for 100 ms
    // between steps.
    DoScroll(repeat_, 0);
    SetTimer(kRepeatTimer, 400);
    Invalidate();
}

void TScrollBar::MouseMove(TShiftState s, int x, int y)
{
    TCustomControl::MouseMove(s, x, y);
    if (dragOffset_ < 0) return;
    const TRect thumb = ThumbRect();
    const int a = ArrowLength();
    const int along = kind_ == sbHorizontal ? Width() : Height();
    const int thumbLen = kind_ == sbHorizontal ? thumb.Width() : thumb.Height();
    const int free = std::max(1, along - 2 * a - thumbLen);
    const int at = (kind_ == sbHorizontal ? x : y) - dragOffset_ - a;
    const long long span = (long long)LastPosition() - min_;
    // The reverse of ThumbRect, rounded to nearest by adding half of free. With free 66, span 75
    // and at 33, this gives 2508 / 66 = 38.
    const int pos = int(min_ + ((long long)std::clamp(at, 0, free) * span + free / 2) / free);
    if (pos != position_) DoScroll(scTrack, pos);
}

void TScrollBar::MouseUp(TMouseButton b, TShiftState s, int x, int y)
{
    if (b == mbLeft) {
        if (dragOffset_ >= 0) {
            // Ended before DoScroll, so a mouse move handled while OnScroll runs no longer drags
            // the thumb.
            dragOffset_ = -1;
            DoScroll(scPosition, position_);
        }
        if (repeating_) {
            repeating_ = false;
            KillTimer(kRepeatTimer);
            Invalidate();
        }
        DoScroll(scEndScroll, position_);
    }
    TCustomControl::MouseUp(b, s, x, y);
}

void TScrollBar::WMTimer(TWMTimer& m)
{
    if (m.TimerID() != kRepeatTimer) {
        TCustomControl::WMTimer(m);
        return;
    }
    // Setting the same timer again replaces its interval, turning the long first wait into the
    // short repeat.
    SetTimer(kRepeatTimer, 100);
    if (repeating_) DoScroll(repeat_, 0);
}

void TScrollBar::KeyDown(Word& key, TShiftState s)
{
    TCustomControl::KeyDown(key, s);
    const bool h = kind_ == sbHorizontal;
    switch (key) {
    // Only arrows along the bar count: left and right for a horizontal one, up and down for a
    // vertical one.
    case VK_LEFT: case VK_UP: if ((key == VK_LEFT) == h) DoScroll(scLineUp, 0); break;
    case VK_RIGHT: case VK_DOWN: if ((key == VK_RIGHT) == h) DoScroll(scLineDown, 0); break;
    case VK_PRIOR: DoScroll(scPageUp, 0); break;
    case VK_NEXT: DoScroll(scPageDown, 0); break;
    case VK_HOME: DoScroll(scTop, 0); break;
    case VK_END: DoScroll(scBottom, 0); break;
    default: return;
    }
    // A key has no release step here, so each handled press closes its own scroll; other keys have
    // returned already.
    DoScroll(scEndScroll, position_);
}

}  // namespace platform
