/*
 * Draws a flat look over a platform combo box, written once as a template and built for two bases.
 * Mouse, focus and enable messages request a repaint, and the colours of the borders follow from
 * the hover and focus state at that moment. Paint lets the base draw, then adds the button and the
 * borders; WMNCPaint draws the borders again on the window's own device context. The drawing uses
 * window coordinates, so Paint shifts the client canvas first. Size and layout changes end in
 * PlaceEdit, which keeps the edit clear of the wider button.
 */
#include "widgets/grid/GrdCombo.h"

#include <algorithm>

#include "base/StrUtils.h"
#include "platform/controls/FrameControl.h"
#include "platform/graphics/GDI.h"
#include "widgets/grid/GridDraw.h"

namespace grid {

using namespace platform;

// flat_ already starts as true, so SetFlat(true) would return early and Ctl3D must be turned off
// here. The colours are saved at once so that enabling has values to restore even before a first
// disabling.
template <class Base>
TFlatCombo<Base>::TFlatCombo(TComponent* AOwner)
    : Base(AOwner), buttonWidth_(GetSystemMetrics(SM_CXVSCROLL) + 4), savedColor_(this->Color()),
      savedParentColor_(this->ParentColor())
{
    this->SetCtl3D(false);
}

template <class Base>
void TFlatCombo<Base>::SetFlat(bool Value)
{
    if (Value == flat_) return;
    flat_ = Value;
    this->SetCtl3D(!Value);
    LayoutParts();
    this->Invalidate();
}

template <class Base>
void TFlatCombo<Base>::SetEtched(bool Value)
{
    if (Value == etched_) return;
    etched_ = Value;
    this->Invalidate();
}

template <class Base>
void TFlatCombo<Base>::SetButtonWidth(int Value)
{
    if (Value < 14 || Value > 32) return;
    buttonWidth_ = Value;
    PlaceEdit();
    this->Invalidate();
}

// Zero or a negative width is stored but not sent, so the list keeps the width it has.
template <class Base>
void TFlatCombo<Base>::SetDropWidth(int Value)
{
    dropWidth_ = Value;
    if (Value > 0) this->Perform(CB_SETDROPPEDWIDTH, WPARAM(Value));
}

// FocusBorder holds back the control's sunken border alone; the button's border reacts to hover
// and focus without it.
template <class Base>
bool TFlatCombo<Base>::Is3DBorderControl() const
{
    return (mouseIn_ || this->ComboFocused()) && FocusBorder;
}

template <class Base>
bool TFlatCombo<Base>::Is3DBorderButton() const
{
    return mouseIn_ || this->ComboFocused();
}

// RDW_FRAME makes Windows send WM_NCPAINT as well, without which the part of the borders on the
// frame would stay old.
template <class Base>
void TFlatCombo<Base>::RedrawBorders()
{
    if (this->HandleAllocated()) RedrawWindow(this->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

template <class Base>
void TFlatCombo<Base>::CMEnter(TMessage& m)
{
    Base::CMEnter(m);
    RedrawBorders();
}

template <class Base>
void TFlatCombo<Base>::CMExit(TMessage& m)
{
    Base::CMExit(m);
    RedrawBorders();
}

template <class Base>
void TFlatCombo<Base>::CMMouseEnter(TMessage& m)
{
    Base::CMMouseEnter(m);
    if (!mouseIn_ && this->Enabled()) {
        mouseIn_ = true;
        RedrawBorders();
    }
    // The focus is taken after the hover state is set, and not again if the combo already has it.
    if (AutoFocus && this->CanFocus() && !this->ComboFocused()) this->SetFocus();
}

template <class Base>
void TFlatCombo<Base>::CMMouseLeave(TMessage& m)
{
    Base::CMMouseLeave(m);
    if (mouseIn_ && this->Enabled()) {
        mouseIn_ = false;
        RedrawBorders();
    }
}

template <class Base>
void TFlatCombo<Base>::CMEnabledChanged(TMessage& m)
{
    // A stream holds the colours as the combo showed them: reading one changes neither.
    if (flat_ && !(this->ComponentState() & TComponent::csLoading)) {
        // Disabling saves both values before ParentColor goes on, since Color may be the parent's
        // from then on. Enabling puts the saved pair back.
        if (this->Enabled()) {
            this->SetColor(savedColor_);
            this->SetParentColor(savedParentColor_);
        } else {
            savedColor_ = this->Color();
            savedParentColor_ = this->ParentColor();
            this->SetParentColor(true);
        }
    }
    Base::CMEnabledChanged(m);
}

template <class Base>
void TFlatCombo<Base>::WMNCPaint(TMessage& m)
{
    Base::WMNCPaint(m);
    if (flat_ && m.DC()) DrawBorders(m.DC());
}

template <class Base>
void TFlatCombo<Base>::CNCommand(TMessage& m)
{
    Base::CNCommand(m);
    // WM_COMMAND carries the notification code in the high word. The button's area is repainted on
    // opening and closing because the wide combo's button edge depends on DroppedDown.
    const Word code = m.WParamHi();
    if (code == CBN_DROPDOWN || code == CBN_CLOSEUP) {
        const int cw = this->ClientWidth();
        this->InvalidateRect(Rect(cw - buttonWidth_, 0, cw, this->ClientHeight()));
    }
}

template <class Base>
void TFlatCombo<Base>::SetBounds(int l, int t, int w, int h)
{
    Base::SetBounds(l, t, w, h);
    // Two pixels more than the platform's one row, for the flat borders' rings.
    if (flat_ && this->Style() != csSimple) this->TWinControl::SetBounds(l, t, this->Width(), this->Height() + 2);
    PlaceEdit();
}

template <class Base>
void TFlatCombo<Base>::WMSize(TWMSize& m)
{
    Base::WMSize(m);
    PlaceEdit();
}

// The base must go first, or its places would overwrite the edit's.
template <class Base>
void TFlatCombo<Base>::LayoutParts()
{
    Base::LayoutParts();
    PlaceEdit();
}

template <class Base>
void TFlatCombo<Base>::PlaceEdit()
{
    // Inside the borders and left of the wider button.
    TWinControl* edit = this->EditControl();
    if (!flat_ || !edit || this->Style() == csSimple) return;
    const int cw = this->ClientWidth(), ch = this->ClientHeight();
    // A client area of 120 by 22 with a 21 pixel button gives an edit of 95 by 18 at (2, 2). The
    // lower bound of 0 keeps a very small combo from asking for a negative size.
    edit->SetBounds(2, 2, std::max(0, cw - buttonWidth_ - 4), std::max(0, ch - 4));
}

// ---------------------------------------------------------------- painting

template <class Base>
void TFlatCombo<Base>::Paint()
{
    Base::Paint();  // the background and the platform's content
    if (!flat_) return;
    HDC dc = this->Canvas()->Handle();
    const int f = this->FrameWidth();
    // The Parts' rectangles are in window coordinates: shift the client canvas to them.
    int saved = SaveDC(dc);
    // With this origin, window point (f, f) falls on client point (0, 0). That is why f is added
    // to the client coordinates in the fill below.
    SetWindowOrgEx(dc, f, f, nullptr);
    if (this->Style() != csSimple) {
        const int cw = this->ClientWidth();
        FillRect(dc, Rect(cw - buttonWidth_ + f, f, cw + f, this->ClientHeight() + f), ColorToRGB(this->Color()));
        DrawButton(dc);
    }
    // DrawButton shuts its area out of the clip region. Restoring the state here lifts that, or
    // the button's border could not be drawn afterwards.
    RestoreDC(dc, saved);
    saved = SaveDC(dc);
    SetWindowOrgEx(dc, f, f, nullptr);
    DrawBorders(dc);
    RestoreDC(dc, saved);
}

template <class Base>
void TFlatCombo<Base>::DrawButton(HDC dc)
{
    const int cw = this->ClientWidth(), ch = this->ClientHeight();
    TRect r = Rect(cw - buttonWidth_, 0, this->Width(), this->Height());
    if (IsWinXP) {
        InflateRect(r, -1, -1);
        const bool pressed = GetAsyncKeyState(VK_LBUTTON) < 0 || GetAsyncKeyState(VK_RBUTTON) < 0;
        DrawThemedPart(dc, this->Handle(), L"combobox", 1, pressed ? 3 : 1, r);
        return;
    }
    if (kWide) {
        InflateRect(r, -1, -1);
    } else {
        r.Top += 1;
        r.Bottom -= 1;
        OffsetRect(r, -2, 1);
    }
    DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_FLAT);
    ExcludeClipRect(dc, cw - buttonWidth_ - 4, 0, cw + 2, ch);
}

// The saved state brackets both steps, so the clipping done for the button's border does not reach
// the caller's context.
template <class Base>
void TFlatCombo<Base>::DrawBorders(HDC dc)
{
    if (!flat_) return;
    const int saved = SaveDC(dc);
    DrawControlBorder(dc);
    if (this->Style() != csSimple) DrawButtonBorder(dc);
    RestoreDC(dc, saved);
}

// Draws rings from the outside inwards, r shrinking after each. Idle, pixels 0 and 1 take the
// parent's colour and pixel 2 the combo's own. Raised, the sunken edge takes 0 and 1, and
// BF_ADJUST moves r inside it, so the button face ring is at 2 and the own colour at 3.
template <class Base>
void TFlatCombo<Base>::DrawControlBorder(HDC dc)
{
    const bool raised = Is3DBorderControl();
    const TWinControl* parent = this->Parent();
    const COLORREF outer = raised ? GetSysColor(COLOR_BTNFACE) : ColorToRGB(parent ? parent->Color() : clBtnFace);
    const COLORREF inner = ColorToRGB(this->Color());
    TRect r = Rect(0, 0, this->Width(), this->Height());
    if (raised) {
        DrawEdge(dc, r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    } else {
        FrameRectDC(dc, r, outer);
        InflateRect(r, -1, -1);
    }
    FrameRectDC(dc, r, outer);
    InflateRect(r, -1, -1);
    FrameRectDC(dc, r, inner);
}

template <class Base>
void TFlatCombo<Base>::DrawButtonBorder(HDC dc)
{
    if (!kWide && IsWinXP) return;
    const int cw = this->ClientWidth(), ch = this->ClientHeight();
    // Cuts a hole into the clip region so that the arrow survives: for a client area of 120 by 22
    // and a 21 pixel button, x 103 to 116 and y 4 to 18 stay untouched.
    ExcludeClipRect(dc, cw - buttonWidth_ + 4, 4, cw - 4, ch - 4);
    TRect r = Rect(cw - buttonWidth_ - (kWide ? 2 : 4), 0, this->Width(), this->Height());
    InflateRect(r, -2, -2);
    const UINT edge = etched_ ? EDGE_ETCHED : EDGE_RAISED;
    if (!kWide) {
        TRect e = Rect(r.Left, r.Top, r.Right + 1, r.Bottom + 2);
        DrawEdge(dc, e, edge, BF_RECT);
    } else if (Is3DBorderButton()) {
        TRect e = r;
        DrawEdge(dc, e, edge, BF_RECT | (this->DroppedDown() ? UINT(BF_FLAT) : 0u));
    } else {
        // Idle, the wide combo's button gets a plain face-coloured rim in place of an edge.
        FillRect(dc, Rect(r.Left, r.Top + 1, r.Right - 1, r.Bottom - 1), GetSysColor(COLOR_BTNFACE));
    }
    ExcludeClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
}

// The member bodies are in this source and the header declares these two instances extern, so a
// further base needs a line in both places.
template class TFlatCombo<TCustomComboBox>;
template class TFlatCombo<TCustomUNIComboBox>;

unsigned TGRDCustomCombo::GetVersionNr() const { return (1u << 24) | (2u << 16) | (0u << 8) | 0u; }

std::string TGRDComboBox::Version() const
{
    const unsigned v = GetVersionNr();
    return base::Format("%u.%u.%u.%u", v >> 24, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

}  // namespace grid
