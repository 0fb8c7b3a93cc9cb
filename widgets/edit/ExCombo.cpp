/*
 * Gives a combo box a flat look, a button that reacts to the mouse and a caption label. Mouse,
 * focus, drop-down and enable notifications update a little state and invalidate; Paint and
 * WMNCPaint then read that state, and both draw the border through DrawBorders. Changes of bounds,
 * parent, visibility and enabled state go to the base class first and then to the label. Besides
 * the colour shown, designColor_ holds the one the flat look returns to and savedColor_ the one to
 * restore after being disabled.
 */
#include "widgets/edit/ExCombo.h"

#include "platform/controls/FrameControl.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/GDI.h"
#include "platform/system/VisualStyles.h"
#include "widgets/edit/EditTheme.h"
#include "widgets/html/ThemeApi.h"
#include "widgets/html/VersionText.h"

namespace edit {

using namespace platform;

TExCustomCombo::TExCustomCombo(TComponent* AOwner)
    : TCustomComboBox(AOwner), label_(this), buttonWidth_(DefaultButtonWidth())
{
    SetCtl3D(false);
    TControl::SetColor(clWindow);
}

TExCustomCombo::~TExCustomCombo() = default;

std::string TExCustomCombo::GetVersion() const { return html::VersionText(GetVersionNr()); }

// ---------------------------------------------------------------- properties

void TExCustomCombo::SetFlat(bool f)
{
    if (f == flat_) return;
    flat_ = f;
    SetCtl3D(!f);
    // TControl::SetColor is called directly because the overridden SetColor would also overwrite
    // designColor_. Without a parent the flat look keeps the current colour.
    if (!flatParentColor_ || !f) TControl::SetColor(designColor_);
    else if (Parent()) TControl::SetColor(Parent()->Color());
    Invalidate();
}

void TExCustomCombo::SetEtched(bool v)
{
    if (v == etched_) return;
    etched_ = v;
    Invalidate();
}

void TExCustomCombo::SetButtonWidth(int w)
{
    if (w < 14 || w > 32) return;
    buttonWidth_ = w;
    Invalidate();
}

void TExCustomCombo::SetDropWidth(int w)
{
    dropWidth_ = w;
    // Zero or less is only stored and sends no message.
    if (w > 0) Perform(CB_SETDROPPEDWIDTH, WPARAM(w));
}

void TExCustomCombo::SetFlatLineColor(TColor c)
{
    flatLineColor_ = c;
    Invalidate();
}

void TExCustomCombo::SetFlatParentColor(bool v)
{
    flatParentColor_ = v;
    Invalidate();
}

int TExCustomCombo::DefaultButtonWidth() { return GetSystemMetrics(SM_CXVSCROLL) + 2; }

void TExCustomCombo::Loaded()
{
    TCustomComboBox::Loaded();
    label_.Place();
    if (dropWidth_ > 0) SetDropWidth(dropWidth_);
    // CMEnabledChanged saves nothing during loading, so a combo read as disabled needs this colour
    // to return to when it is first enabled.
    savedColor_ = designColor_;
    // A colour taken from the parent was not read: it stays the parent's.
    if ((!flatParentColor_ || flat_) && !ParentColor()) TControl::SetColor(designColor_);
    if (Label() && !label_.AlwaysEnabled) Label()->SetEnabled(Enabled());
}

void TExCustomCombo::SetColorEx(TColor c)
{
    TControl::SetColor(c);
    // Only a colour set through here becomes the design colour; temporary changes go to
    // TControl::SetColor and leave it alone.
    designColor_ = c;
}

void TExCustomCombo::SetEnabledEx(bool e)
{
    // Compared before the base call, after which the old state could no longer be told.
    const bool changed = e != Enabled();
    TCustomComboBox::SetEnabled(e);
    if (changed) label_.SetEnabled(e);
}

void TExCustomCombo::SetBounds(int l, int t, int w, int h)
{
    TCustomComboBox::SetBounds(l, t, w, h);
    label_.Place();
}

void TExCustomCombo::SetParent(TWinControl* p)
{
    TCustomComboBox::SetParent(p);
    label_.SetParent(p);
}

void TExCustomCombo::SetVisible(bool v)
{
    TCustomComboBox::SetVisible(v);
    label_.SetVisible(v);
}

void TExCustomCombo::SetLabelCaption(const std::string& s) { label_.SetCaption(s); }

void TExCustomCombo::SetLabelFont(const TFont& f)
{
    label_.Font()->Assign(f);  // its change event places the label
}

void TExCustomCombo::SetLabelPosition(TLabelPosition p) { label_.SetPosition(p); }

void TExCustomCombo::SetLabelMargin(int m) { label_.SetMargin(m); }

void TExCustomCombo::SetLabelTransparent(bool v) { label_.SetTransparent(v); }

void TExCustomCombo::SetLabelAlwaysEnabled(bool v)
{
    label_.AlwaysEnabled = v;
    label_.Place();
}

// ---------------------------------------------------------------- painting

bool TExCustomCombo::Raised() const { return mouseInside_ || Focused() || ComboFocused(); }

// origin is the window's top-left in the coordinates of dc: (0, 0) for a window DC, (-fw, -fw) for
// a client DC.
void TExCustomCombo::DrawBorders(HDC dc, TPoint origin)
{
    if (!flat_) return;
    TRect r = Rect(origin.X, origin.Y, origin.X + Width(), origin.Y + Height());
    const COLORREF own = ColorToRGB(Color());
    // Draws a ring one pixel wide and shrinks f by that pixel, so repeated calls nest inward.
    auto frame = [&](TRect& f, COLORREF c) {
        FillRect(dc, Rect(f.Left, f.Top, f.Right, f.Top + 1), c);
        FillRect(dc, Rect(f.Left, f.Bottom - 1, f.Right, f.Bottom), c);
        FillRect(dc, Rect(f.Left, f.Top, f.Left + 1, f.Bottom), c);
        FillRect(dc, Rect(f.Right - 1, f.Top, f.Right, f.Bottom), c);
        InflateRect(f, -1, -1);
    };
    const TRect outer = r;
    // Both branches use up two pixels on each side, so the ring in the control's own colour lands
    // in the same place and the client area is not disturbed when the state changes.
    if (FocusBorder && Raised()) {
        DrawEdge(dc, r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        frame(r, ColorToRGB(clBtnFace));
    } else {
        const COLORREF pc = ColorToRGB(Parent() ? Parent()->Color() : clBtnFace);
        frame(r, pc);
        frame(r, pc);
    }
    frame(r, own);
    // The line takes the bottom row and stops 18 pixels short of the right edge: a width of 100 at
    // origin 0 gives 0 to 82. clNone leaves it out.
    if (flatLineColor_ != clNone)
        FillRect(dc, Rect(outer.Left - 2 < origin.X ? origin.X : outer.Left - 2, outer.Bottom - 1, outer.Right - 18, outer.Bottom),
                 ColorToRGB(flatLineColor_));
    // A simple combo has no button, and with themes in use Paint draws the whole button as a
    // themed part.
    if (Style() == csSimple || ThemesInUse(html::ThemeUnit::ACXPVS)) return;
    // With origin 0, width 100, client width 96 and a button of 18, this runs from 76 to 100, and
    // from 78 to 98 once shrunk.
    TRect b = Rect(origin.X + ClientWidth() - buttonWidth_ - 2, origin.Y, outer.Right, outer.Bottom);
    InflateRect(b, -2, -2);
    if ((Raised() && Enabled()) || DroppedDown()) {
        DrawEdge(dc, b, etched_ ? EDGE_ETCHED : EDGE_RAISED, BF_RECT | (DroppedDown() ? UINT(BF_FLAT) : 0u));
    } else {
        FillRect(dc, Rect(b.Left, b.Top + 1, b.Right - 1, b.Bottom - 1), ColorToRGB(clBtnFace));
    }
}

void TExCustomCombo::Paint()
{
    TCustomComboBox::Paint();
    if (!flat_) return;
    TCanvas* c = Canvas();
    if (Style() != csSimple) {
        TRect b = Rect(ClientWidth() - buttonWidth_, 0, ClientWidth(), ClientHeight());
        InflateRect(b, -1, -1);
        c->Brush().SetColor(Color());
        // Clears the full strip, one pixel wider than b on the left, to cover what the base class
        // painted there. For a client width of 100 and a button of 18, b is 83 to 99 and the fill
        // 82 to 100.
        c->FillRect(Rect(b.Left - 1, 0, ClientWidth(), ClientHeight()));
        // An open list alone does not show the button pressed; a mouse button must be held too, so
        // opening it from the keyboard leaves the button up.
        const bool down = DroppedDown() && (GetAsyncKeyState(VK_LBUTTON) < 0 || GetAsyncKeyState(VK_RBUTTON) < 0);
        const int state = down ? 3 : buttonHot_ && !DroppedDown() ? 2 : 1;
        if (!DrawThemedPart(html::ThemeUnit::ACXPVS, Handle(), L"combobox", CP_DROPDOWNBUTTON, state, c->Handle(), b))
            DrawFrameControl(c->Handle(), &b, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_FLAT);
    }
    // The canvas starts at the client area, which lies one frame width inside the window, hence
    // the negative origin.
    const int fw = FrameWidth();
    DrawBorders(c->Handle(), Point(-fw, -fw));
}

void TExCustomCombo::WMNCPaint(TMessage& m)
{
    TCustomComboBox::WMNCPaint(m);
    if (flat_ && m.DC()) DrawBorders(m.DC(), Point(0, 0));
}

// ---------------------------------------------------------------- mouse and focus

void TExCustomCombo::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomComboBox::MouseMove(Shift, X, Y);
    // Both ends are excluded: with a client width of 100 and a button of 18, X from 83 to 99 is
    // hot. Repainting only on a change avoids flicker during moves.
    const bool hot = X > ClientWidth() - buttonWidth_ && X < ClientWidth();
    if (hot != buttonHot_) {
        buttonHot_ = hot;
        Invalidate();
    }
}

void TExCustomCombo::CMMouseEnter(TMessage& m)
{
    TCustomComboBox::CMMouseEnter(m);
    if (!mouseInside_ && Enabled()) {
        mouseInside_ = true;
        Invalidate();
    }
    if (AutoFocus && CanFocus()) SetFocus();
}

void TExCustomCombo::CMMouseLeave(TMessage& m)
{
    TCustomComboBox::CMMouseLeave(m);
    if (mouseInside_ && Enabled()) mouseInside_ = false;
    buttonHot_ = false;
    Invalidate();
}

void TExCustomCombo::CMEnter(TMessage& m)
{
    TCustomComboBox::CMEnter(m);
    Invalidate();
}

void TExCustomCombo::CMExit(TMessage& m)
{
    TCustomComboBox::CMExit(m);
    Invalidate();
}

void TExCustomCombo::CMEnabledChanged(TMessage& m)
{
    // A stream holds the colours as the combo showed them: reading one changes neither.
    if (flat_ && !(ComponentState() & csLoading)) {
        // Disabling takes the parent's colour, so the current pair must be saved before
        // SetParentColor changes Color(). Enabling puts both back, leaving designColor_ untouched.
        if (!Enabled()) {
            savedParentColor_ = ParentColor();
            savedColor_ = Color();
            SetParentColor(true);
        } else {
            SetParentColor(savedParentColor_);
            TControl::SetColor(savedColor_);
        }
    }
    TCustomComboBox::CMEnabledChanged(m);
}

void TExCustomCombo::CNCommand(TMessage& m)
{
    TCustomComboBox::CNCommand(m);
    const Word code = m.WParamHi();
    // The button's edge and state depend on DroppedDown(), so opening and closing both need a
    // repaint.
    if (code == CBN_DROPDOWN || code == CBN_CLOSEUP) Invalidate();
    if (code == CBN_CLOSEUP && OnDropUp) OnDropUp(this);
}

}  // namespace edit
