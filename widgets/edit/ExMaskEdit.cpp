/*
 * Extends the masked edit with an attached label, a flat or bordered look, focus and modified
 * colours, and key handling that can move on like Tab. Loaded records the normal colours and
 * border once the properties have been read; losing the focus and switching Flat off go back to
 * them. Passing colours go through TControl::SetColor, since the class's own SetColor also
 * replaces the recorded normal colour. The look_ fields are set by the property and mouse methods
 * and used by PaintWindow, and SetTextArea has to run again whenever the window or its size
 * changes.
 */
#include "widgets/edit/ExMaskEdit.h"

#include "platform/controls/StdCtrls.h"
#include "platform/graphics/GDI.h"
#include "widgets/html/VersionText.h"

namespace edit {

using namespace platform;

TExMaskEdit::TExMaskEdit(TComponent* AOwner) : TMaskEdit(AOwner), label_(this) {}

TExMaskEdit::~TExMaskEdit() = default;

std::string TExMaskEdit::GetVersion() const { return html::VersionText(GetVersionNr()); }

// The base alignment bits are cleared first so that only alignement_ decides. Multi-line style is
// set because Windows honours EM_SETRECTNP, used by SetTextArea, only in multi-line edits; a
// left-aligned password edit stays single-line.
void TExMaskEdit::CreateParams(TCreateParams& params)
{
    TMaskEdit::CreateParams(params);
    params.Style &= ~DWORD(ES_RIGHT | ES_CENTER);
    if (PasswordChar() == 0) params.Style |= ES_MULTILINE;
    if (alignement_ == taRightJustify) params.Style |= ES_RIGHT | ES_MULTILINE;
    else if (alignement_ == taCenter) params.Style |= ES_CENTER | ES_MULTILINE;
}

void TExMaskEdit::CreateWnd()
{
    TMaskEdit::CreateWnd();
    // A new window starts with the default text rectangle, so it is set again after each creation.
    SetTextArea();
}

void TExMaskEdit::SetAlignement(TAlignment a)
{
    if (a == alignement_) return;
    alignement_ = a;
    // Alignment is part of the style bits given in CreateParams, so the window has to be created
    // anew.
    RecreateWnd();
}

// ---------------------------------------------------------------- label

void TExMaskEdit::SetLabelCaption(const std::string& s) { label_.SetCaption(s); }

void TExMaskEdit::SetLabelPosition(TLabelPosition p) { label_.SetPosition(p); }

void TExMaskEdit::SetLabelMargin(int m) { label_.SetMargin(m); }

void TExMaskEdit::SetLabelTransparent(bool v) { label_.SetTransparent(v); }

void TExMaskEdit::SetLabelAlwaysEnabled(bool v)
{
    label_.AlwaysEnabled = v;
    // With AlwaysEnabled off the label falls back to the edit's own state. There may be no label
    // yet.
    if (Label()) Label()->SetEnabled(v || Enabled());
}

void TExMaskEdit::SetBounds(int l, int t, int w, int h)
{
    TMaskEdit::SetBounds(l, t, w, h);
    // The label is placed from the edit's new bounds, so this follows the base call.
    label_.Place();
    SetTextArea();
}

void TExMaskEdit::SetParent(TWinControl* p)
{
    TMaskEdit::SetParent(p);
    label_.SetParent(p);
}

void TExMaskEdit::SetVisible(bool v)
{
    TMaskEdit::SetVisible(v);
    label_.SetVisible(v);
}

// ---------------------------------------------------------------- colours and look

void TExMaskEdit::SetColor(TColor c)
{
    TControl::SetColor(c);
    // The colour WMKillFocus returns to.
    normalColor_ = c;
}

void TExMaskEdit::SetEnabled(bool e)
{
    const bool was = Enabled();
    TMaskEdit::SetEnabled(e);
    label_.SetEnabled(e);  // on every assignment
    // Colours change only on a real change of state, and not during loading, when the stored
    // colour already reflects that state.
    if (was == e || Loading()) return;
    ShowEnabledColor(this, e, normalColor_, disabledColor_);
}

void TExMaskEdit::SetDisabledColor(TColor c)
{
    disabledColor_ = c;
    // Shown at once on a disabled edit, while normalColor_ keeps the enabled colour.
    if (!Enabled()) TControl::SetColor(c);
    Invalidate();
}

void TExMaskEdit::SetFlat(bool v)
{
    look_.flat = v;
    if (Loading()) return;  // colour and border are read as Flat left them
    if (v) {
        if (!Loading() && FlatParentColor && Parent()) TControl::SetColor(Parent()->Color());
        SetBorderStyle(bsNone);
    } else {
        TControl::SetColor(clWindow);
        SetBorderStyle(savedBorder_);
    }
    SetTextArea();
    Invalidate();
}

// Sets the rectangle the text is laid out in. Flat insets it by 2 at the sides and 4 at top and
// bottom, so a client area of 100 by 21 gives (2, 4, 98, 17). Without a window there is nothing to
// set; CreateWnd calls this again.
void TExMaskEdit::SetTextArea()
{
    if (!HandleAllocated()) return;
    const TRect c = ClientRect();
    const TRect r = look_.flat ? Rect(2, 4, c.Right - 2, c.Bottom - 4) : Rect(0, 0, c.Right, c.Bottom);
    Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TExMaskEdit::WMSize(TWMSize& m)
{
    TMaskEdit::WMSize(m);
    SetTextArea();
}

void TExMaskEdit::SetFlatLineColor(TColor c)
{
    look_.lineColor = c;
    Invalidate();
}

void TExMaskEdit::SetSoftBorder(bool v)
{
    look_.softBorder = v;
    Invalidate();
}

void TExMaskEdit::SetFocusBorder(bool v)
{
    look_.focusBorder = v;
    Invalidate();
}

void TExMaskEdit::SetModifiedFlag(bool v)
{
    // Without ShowModified the font colour is left alone and only the flag changes.
    if (ShowModified) Font()->SetColor(v ? ModifiedColor : normalFontColor_);
    SetModified(v);
}

void TExMaskEdit::Loaded()
{
    TMaskEdit::Loaded();
    // Taken after the base has finished loading, so these are the stored values and not the class
    // defaults.
    normalFontColor_ = Font()->Color();
    savedBorder_ = BorderStyle();
    if (!Enabled() && Label() && !label_.AlwaysEnabled) Label()->SetEnabled(false);
    // Colour and border were read as Flat and the disabled state left them.
    normalColor_ = Color();
    SetTextArea();
    Invalidate();
    label_.Place();
}

void TExMaskEdit::PaintWindow(HDC dc)
{
    TMaskEdit::PaintWindow(dc);
    auto* canvas = static_cast<TControlCanvas*>(Canvas());
    canvas->PaintOn(dc, [&] {
        // A copy, so the focus state is read fresh at each paint and never kept in look_.
        TFlatLook look = look_;
        look.focused = Focused();
        if (look.flat) {
            const TRect r = FormatRect();
            // Subtracting 2 and 4 undoes the flat inset from SetTextArea and gives the outer
            // corner.
            DrawFlatLook(canvas, this, look, r.Left - 2, Width(), r.Top - 4);
        } else {
            DrawEditBorder(canvas, this, look);
        }
    });
}

// ---------------------------------------------------------------- keys and focus

void TExMaskEdit::KeyDown(Word& Key, TShiftState Shift)
{
    if (Key == VK_RETURN && ReturnIsTab) {
        // The key is used up here and a Tab posted instead, so the move happens after this message
        // is finished. KeyPress swallows the character that Windows still sends for Enter.
        Key = 0;
        PostMessage(Handle(), WM_KEYDOWN, VK_TAB, KeyDataOf(VK_TAB));
        return;
    }
    if (Key == VK_ESCAPE && alignement_ != taLeftJustify) {
        // Goes back to the text held when the focus came in, not just the last change.
        if (CanUndo) SetEditText(focusInText_);
        if (Parent()) PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_ESCAPE, KeyDataOf(VK_ESCAPE));
    }
    TMaskEdit::KeyDown(Key, Shift);
}

void TExMaskEdit::KeyUp(Word& Key, TShiftState Shift)
{
    TMaskEdit::KeyUp(Key, Shift);
    const std::string text = Text();
    // Complete: every required place filled (the text alone cannot tell when the mask
    // drops its literals and trailing blanks), with the caret at the end.
    if (!IsMasked() || Mask().FirstMissing(EditText()) >= 0 || SelStart() < int(EditText().size())) return;
    // Starts as true, so AutoTab also works without a handler.
    bool accept = true;
    if (OnMaskComplete) OnMaskComplete(this, text, accept);
    if (AutoTab && accept && HandleAllocated()) PostMessage(Handle(), WM_KEYDOWN, VK_TAB, KeyDataOf(VK_TAB));
}

void TExMaskEdit::KeyPress(char& Key)
{
    if (Key == 13 && ReturnIsTab) {
        Key = 0;
        return;
    }
    TMaskEdit::KeyPress(Key);
    // A key set to 0 by the base was not accepted, so it does not count as a modification.
    if (Key != 0 && ShowModified) Font()->SetColor(ModifiedColor);
}

void TExMaskEdit::CMEnter(TMessage& m)
{
    TMaskEdit::CMEnter(m);
    if (IsMasked() && SelectFirstChar) {
        SetSelStart(0);
        SetSelLength(1);
    }
}

void TExMaskEdit::WMSetFocus(TWMSetFocus& m)
{
    TMaskEdit::WMSetFocus(m);
    // Back from another program or a message box: the edit was never left; its text, caret
    // and looks stay.
    if (Loading() || m.LParam == FOCUS_PROGRAM_SWITCH) return;
    // Bypasses the class's own SetColor; otherwise the focus colour would be recorded as normal
    // and stay after the focus is lost.
    TControl::SetColor(FocusColor);
    focusInText_ = EditText();
    Font()->SetColor(FocusFontColor);
    if (AutoSelect) SelectAll();
}

void TExMaskEdit::WMKillFocus(TWMKillFocus& m)
{
    TMaskEdit::WMKillFocus(m);
    // Matches the early return in WMSetFocus: the focus colours stay through a program switch,
    // since they would not be set again on return.
    if (m.LParam == FOCUS_PROGRAM_SWITCH) return;
    TControl::SetColor(normalColor_);
    Font()->SetColor(normalFontColor_);
}

// ---------------------------------------------------------------- mouse

void TExMaskEdit::CMMouseEnter(TMessage& m)
{
    TMaskEdit::CMMouseEnter(m);
    if (AutoFocus && CanFocus()) SetFocus();
    if (Enabled()) {
        // Tracked even without a focus border, so switching that on later finds the right state;
        // only the repaint depends on it.
        look_.mouseInside = true;
        if (look_.focusBorder) Invalidate();
    }
}

void TExMaskEdit::CMMouseLeave(TMessage& m)
{
    TMaskEdit::CMMouseLeave(m);
    if (Enabled()) {
        look_.mouseInside = false;
        if (look_.focusBorder) Invalidate();
    }
}

}  // namespace edit
