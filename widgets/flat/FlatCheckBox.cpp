/*
 * Implements a check box and a panel that draw themselves. In the check box, mouse, keyboard and
 * focus handlers update the flags hot_, down_ and focused_ and invalidate, and Paint later turns
 * those flags into colours. A toggle by mouse, space or accelerator goes through SetChecked, which
 * stores the state and raises Click. The panel holds no input state: it composes what shows of it
 * in a bitmap and copies that to the screen in one step.
 */
#include "widgets/flat/FlatCheckBox.h"

#include <algorithm>

#include "platform/controls/StdCtrls.h"
#include "platform/graphics/GDI.h"

namespace flat {

using namespace platform;

TFlatCheckBox::TFlatCheckBox(TComponent* AOwner) : TCustomControl(AOwner)
{
    // OnClick follows Checked, not the platform's press and release.
    ControlStyle &= ~unsigned(csClickEvents);
    SetColor(0xE1EAEB);
    SetParentColor(true);
    SetTabStop(true);
    SetBounds(0, 0, 121, 17);
}

// The square is 11 by 11 with a one-pixel margin on its side. In a client 121 wide it spans 1 to
// 12 on the left or 109 to 120 on the right.
TRect TFlatCheckBox::CheckRect() const
{
    const TRect client = ClientRect();
    const int left = layout_ == checkboxLeft ? client.Left + 1 : client.Right - 12;
    return Rect(left, client.Top + 3, left + 11, client.Top + 14);
}

void TFlatCheckBox::SetChecked(bool value)
{
    // Setting the present value again raises no Click. The new value is stored before Click, so a
    // handler that reads Checked sees it.
    if (value == checked_) return;
    checked_ = value;
    Click();
    Invalidate();
}

void TFlatCheckBox::SetLayout(TCheckBoxLayout value)
{
    layout_ = value;
    Invalidate();
}

void TFlatCheckBox::SetBiDiMode(TFlatBiDiMode mode) { SetLayout(mode == bdRightToLeft ? checkboxRight : checkboxLeft); }

void TFlatCheckBox::SetColors(int index, TColor value)
{
    TColor* fields[] = {&colorFocused_, &colorDown_, &colorCheck_, &colorBorder_};
    // The range test has to come before the array is indexed; an unknown index changes nothing and
    // causes no redraw.
    if (index < 0 || index > 3) return;
    *fields[index] = value;
    Invalidate();
}

void TFlatCheckBox::SetExColors(int index, TExColors amount)
{
    TExColors* fields[] = {&exColorFocused_, &exColorDown_, &exColorBorder_};
    if (index < 0 || index > 2) return;
    *fields[index] = std::clamp(amount, 0, 100);
    // A read keeps the colours it reads.
    if (ComponentState() & csLoading) return;
    CalcExColors();
    Invalidate();
}

void TFlatCheckBox::SetUseExColors(bool value)
{
    if (value == useExColors_) return;
    useExColors_ = value;
    // During loading the flag alone is stored, so colours from the stream are not recomputed
    // halfway through the read.
    if (ComponentState() & csLoading) return;
    SetParentColor(value);
    CalcExColors();
    Invalidate();
}

// Works out the focused, pressed and border colours from Color() and the three amounts, and writes
// them over the stored ones. The mark's colour is not derived and stays as set.
void TFlatCheckBox::CalcExColors()
{
    if (!useExColors_) return;
    colorFocused_ = CalcAdvancedColor(Color(), colorFocused_, exColorFocused_, lighten);
    colorDown_ = CalcAdvancedColor(Color(), colorDown_, exColorDown_, darken);
    colorBorder_ = CalcAdvancedColor(Color(), colorBorder_, exColorBorder_, darken);
}

void TFlatCheckBox::ColorsChanged()
{
    if (useExColors_) {
        SetParentColor(true);
        CalcExColors();
    }
    Invalidate();
}

void TFlatCheckBox::SetTransparent(bool value)
{
    transparent_ = value;
    Invalidate();
}

void TFlatCheckBox::Paint()
{
    // The parent's image goes down first, because it would cover the square and the caption if
    // drawn after them.
    if (transparent_) DrawParentImage(this, Canvas());
    DrawCheckRect(Canvas());
    DrawCheckText(Canvas());
}

void TFlatCheckBox::DrawCheckRect(TCanvas* c)
{
    const TRect r = CheckRect();
    const bool lit = focused_ || hot_;
    c->Brush().SetStyle(bsSolid);
    // A press shows its colour while the box is also hot or focused. Hot and pressed gives
    // colorDown_, hot or focused alone gives colorFocused_, and neither gives the plain Color().
    c->Brush().SetColor(down_ && lit ? colorDown_ : lit ? colorFocused_ : Color());
    c->FillRect(r);
    if (checked_) DrawCheckMark(c, r.Left, r.Top, Enabled() ? colorCheck_ : clBtnShadow);
    c->Brush().SetColor(colorBorder_);
    // The frame is drawn last so that neither the fill nor the mark can cover it.
    c->FrameRect(r);
}

void TFlatCheckBox::DrawCheckText(TCanvas* c)
{
    TRect r = ClientRect();
    // One pixel of margin plus 15 for the square: with the box on the left, text starts at 16
    // while the square ends at 12, a gap of 4.
    InflateRect(r, -1, -1);
    if (layout_ == checkboxLeft)
        r.Left += 15;
    else
        r.Right -= 15;
    c->Font().Assign(*Font());
    DrawFlatText(c, r, Caption(), DT_WORDBREAK | (layout_ == checkboxLeft ? DT_LEFT : DT_RIGHT), Enabled());
}

void TFlatCheckBox::MouseEnter()
{
    if (!Enabled() || hot_) return;
    hot_ = true;
    Invalidate();
}

void TFlatCheckBox::MouseLeave()
{
    // While the button is held hot_ stays set. MouseUp calls this again after clearing down_ when
    // the release falls outside the client area.
    if (!Enabled() || !hot_ || down_) return;
    hot_ = false;
    Invalidate();
}

void TFlatCheckBox::CMMouseEnter(TMessage& m)
{
    TCustomControl::CMMouseEnter(m);
    MouseEnter();
}

void TFlatCheckBox::CMMouseLeave(TMessage& m)
{
    TCustomControl::CMMouseLeave(m);
    MouseLeave();
}

void TFlatCheckBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button != mbLeft || !Enabled()) return;
    if (CanFocus()) SetFocus();
    down_ = true;
    // A press reaches the box only from the pointer, which is over it.
    hot_ = true;
    Invalidate();
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TFlatCheckBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button != mbLeft || !Enabled()) return;
    // Must be cleared before the MouseLeave call below, which returns early while down_ is set.
    down_ = false;
    if (hot_) SetChecked(!checked_);
    // Released outside, the box is no longer under the pointer.
    if (!PtInRect(ClientRect(), Point(X, Y))) MouseLeave();
    Invalidate();
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TFlatCheckBox::KeyDown(Word& Key, TShiftState Shift)
{
    if (Key == VK_SPACE && focused_) {
        SetChecked(!checked_);
        // The space bar is used up here and is not passed to the inherited handler.
        return;
    }
    TCustomControl::KeyDown(Key, Shift);
}

void TFlatCheckBox::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case CM_DIALOGCHAR:
        // The focus moves before the toggle, so an OnClick handler already runs with the focus
        // requested here. Result 1 reports the character as handled; without a match the message
        // goes on to the inherited Dispatch.
        if (IsAccel(m.CharCode(), Caption()) && CanFocus()) {
            SetFocus();
            SetChecked(!checked_);
            m.Result = 1;
            return;
        }
        break;
    case CN_COMMAND:
        if (m.WParamHi() == 0) Click();
        return;
    case CM_SYSCOLORCHANGE: ColorsChanged(); break;
    default: break;
    }
    TCustomControl::Dispatch(m);
}

void TFlatCheckBox::CMParentColorChanged(TMessage& m)
{
    TCustomControl::CMParentColorChanged(m);
    ColorsChanged();
}

void TFlatCheckBox::WMSetFocus(TWMSetFocus& m)
{
    TCustomControl::WMSetFocus(m);
    if (!Enabled()) return;
    focused_ = true;
    Invalidate();
}

void TFlatCheckBox::WMKillFocus(TWMKillFocus& m)
{
    TCustomControl::WMKillFocus(m);
    if (!Enabled()) return;
    focused_ = false;
    // Losing the focus also drops the hot look, even if the pointer is still over the box.
    hot_ = false;
    Invalidate();
}

void TFlatCheckBox::DoEnter()
{
    TCustomControl::DoEnter();
    focused_ = true;
    Invalidate();
}

void TFlatCheckBox::DoExit()
{
    TCustomControl::DoExit();
    focused_ = false;
    Invalidate();
}

void TFlatCheckBox::CMEnabledChanged(TMessage& m)
{
    if (!Enabled()) {
        // MouseLeave and MouseUp return early on a disabled control, so flags left set here would
        // still show once it is enabled again.
        hot_ = false;
        down_ = false;
    }
    TCustomControl::CMEnabledChanged(m);
}

void TFlatCheckBox::WMSize(TWMSize& m)
{
    TCustomControl::WMSize(m);
    // The background is a picture of the parent, which no longer matches once the control's size
    // changes; WMMove does the same for its position.
    if (transparent_) Invalidate();
}

void TFlatCheckBox::WMMove(TWMMove& m)
{
    TCustomControl::WMMove(m);
    if (transparent_) Invalidate();
}

TFlatPanel::TFlatPanel(TComponent* AOwner) : TCustomPanel(AOwner)
{
    ControlStyle |= csAcceptsControls | csOpaque;
    SetBevelOuter(bvNone);
    SetParentColor(true);
    SetBounds(0, 0, 185, 41);
}

void TFlatPanel::SetTransparent(bool value)
{
    transparent_ = value;
    Invalidate();
}

void TFlatPanel::SetColors(int index, TColor value)
{
    if (index == 0)
        colorHighLight_ = value;
    else if (index == 1)
        colorShadow_ = value;
    else
        return;
    Invalidate();
}

void TFlatPanel::Paint()
{
    const TRect client = ClientRect();
    // Only what shows is buffered: a panel far larger than its parent costs what shows of it.
    TRect shown;
    // Nothing visible means no bitmap is made at all.
    if (!IntersectRect(shown, ShownRect(), client)) return;
    TBitmap image(shown.Width(), shown.Height());
    TCanvas* c = image.Canvas();
    // Shifts the origin so that drawing can go on in client coordinates. With shown starting at
    // (40, 10), client point (40, 10) lands on bitmap pixel (0, 0).
    SetViewportOrgEx(c->Handle(), -shown.Left, -shown.Top, nullptr);
    if (transparent_) {
        DrawParentImage(this, c);
    } else {
        c->Brush().SetColor(Color());
        c->FillRect(client);
    }
    Frame3DBorder(c, client, colorHighLight_, colorShadow_, 1);
    c->Font().Assign(*Font());
    const UINT align = Alignment() == taLeftJustify ? DT_LEFT : Alignment() == taRightJustify ? DT_RIGHT : DT_CENTER;
    DrawFlatText(c, client, Caption(), DT_SINGLELINE | DT_VCENTER | align, Enabled());
    // The shift is undone before the copy, which places the bitmap's own corner at shown.Left,
    // shown.Top.
    SetViewportOrgEx(c->Handle(), 0, 0, nullptr);
    Canvas()->Draw(shown.Left, shown.Top, &image);
}

}  // namespace flat
