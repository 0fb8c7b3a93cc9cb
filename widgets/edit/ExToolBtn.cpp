/*
 * Draws and drives a windowless tool button that acts as a push button, a check button or a member
 * of an exclusive group, plus a variant that repeats its click while held. The mouse handlers move
 * state_, down_, dragging_ and mouseInside_, and Paint turns these into face, glyph and caption. A
 * group has no object of its own: a button broadcasts CM_BUTTONPRESSED through the parent and its
 * siblings adjust themselves in Dispatch. Colours come from single setters or as a set from
 * SetLook, which ThemeAdapt chooses. The repeat button's timer relies on the state_ kept by the
 * base handlers.
 */
#include "widgets/edit/ExToolBtn.h"

#include "platform/graphics/Bands.h"
#include <cmath>

#include "base/ScopeGuard.h"
#include "platform/controls/FrameControl.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/GDI.h"
#include "platform/system/Thread.h"
#include "widgets/html/ThemeApi.h"
#include "widgets/html/VersionText.h"

namespace edit {

using namespace platform;

namespace {

// Red sits in the low byte: 0x00FDEADA splits into red 0xDA, green 0xEA and blue 0xFD.
int Red(TColor c) { return int(c & 0xFF); }
int Green(TColor c) { return int((c >> 8) & 0xFF); }
int Blue(TColor c) { return int((c >> 16) & 0xFF); }
TColor RGB(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }
int Round(double v) { return int(std::nearbyint(v)); }  // halves to even

}  // namespace

// Paints the bands as filled rectangles whose pen matches the brush, then the outline on top. The
// canvas is left with a solid brush, but its pen and brush colours are changed.
void DrawButtonGradient(TCanvas* c, TColor from, TColor to, int steps, const TRect& r, bool horizontal, TColor border)
{
    if (steps <= 0) steps = 1;
    // System colours such as clBtnFace are not RGB values, so they are resolved before their bytes
    // are taken apart.
    from = ColorToRGB(from);
    to = ColorToRGB(to);
    const int extent = horizontal ? r.Width() : r.Height();
    ForEachShownBand(steps, [&](int i) { return Round(double(i) * extent / steps); }, [&](int i) {
        // Band i lies i/steps of the way, so the last one stops just short of the end colour: with
        // 16 steps from 0 to 160 it gets 150.
        const TColor band = RGB(Red(from) + Round(double(i) * (Red(to) - Red(from)) / steps),
                                Green(from) + Round(double(i) * (Green(to) - Green(from)) / steps),
                                Blue(from) + Round(double(i) * (Blue(to) - Blue(from)) / steps));
        c->Pen().SetColor(band);
        c->Brush().SetColor(band);
        // The extra pixel makes neighbours overlap, so rounding leaves no gaps. With extent 22 and
        // 16 steps the size is 1 + 1 = 2 and band 1 covers 1 to 3; band 15 starts at 21 and is cut
        // from 23 to 22.
        const int start = Round(double(i) * extent / steps), size = Round(double(extent) / steps) + 1;
        if (horizontal) c->Rectangle(r.Left + start, r.Top, std::min(r.Left + start + size, r.Right), r.Bottom);
        else c->Rectangle(r.Left, r.Top + start, r.Right, std::min(r.Top + start + size, r.Bottom));
    });
    if (border != clNone) {
        // A clear brush keeps Rectangle from filling over the bands.
        c->Brush().SetStyle(bsClear);
        c->Pen().SetColor(border);
        c->Rectangle(r);
        c->Brush().SetStyle(bsSolid);
    }
}

TExToolButton::TExToolButton(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 23, 22);
    SetParentFont(true);
    SetColor(clBtnFace);
    // Mouse capture lets MouseMove and MouseUp arrive when the pointer has left the button during
    // a press.
    ControlStyle = csCaptureMouse | csDoubleClicks;
}

TExToolButton::~TExToolButton() = default;

std::string TExToolButton::GetVersion() const { return html::VersionText(GetVersionNr()); }

// ---------------------------------------------------------------- properties

void TExToolButton::SetGroupIndex(int v)
{
    if (v == groupIndex_) return;
    groupIndex_ = v;
    // A button that joins a group while down releases the one that was down there.
    UpdateExclusive();
}

void TExToolButton::SetAllowAllUp(bool v)
{
    if (v == allowAllUp_) return;
    allowAllUp_ = v;
    // The broadcast also carries the new value to the other buttons of the group.
    UpdateExclusive();
}

void TExToolButton::SetDown(bool v)
{
    // A read takes Down as written: Style, read after it, may make it a check button.
    const bool loading = ComponentState() & csLoading;
    // Outside a group a plain button has no lasting down state, so a request for it is turned into
    // up.
    if (groupIndex_ == 0 && style_ == tasButton && !loading) v = false;
    // Here down_ alone is stored and state_ stays as it is; for a check button Paint derives the
    // pressed look from down_.
    if (style_ == tasCheck || (loading && groupIndex_ == 0)) {
        down_ = v;
        Repaint();
        return;
    }
    // The down button of a group cannot be released directly unless AllowAllUp is set; pressing
    // another member releases it through the broadcast instead.
    if (v == down_ || (down_ && !allowAllUp_)) return;
    // Must be set before UpdateExclusive, because the siblings read Down() of the sender while the
    // broadcast runs.
    down_ = v;
    if (v) {
        if (state_ == bsUp) Invalidate();
        state_ = bsExclusive;
        UpdateExclusive();
    } else {
        state_ = bsUp;
        Repaint();
    }
}

void TExToolButton::UpdateExclusive()
{
    // Index 0 means no group, and without a parent there are no siblings to tell.
    if (groupIndex_ == 0 || !Parent()) return;
    // The pointer travels as TControl* because Dispatch casts it back to exactly that type; with
    // two base classes, the address of the button and of its TControl part need not be equal.
    TMessage m{CM_BUTTONPRESSED, WPARAM(groupIndex_), reinterpret_cast<LPARAM>(static_cast<TControl*>(this)), 0};
    Parent()->Broadcast(m);
}

void TExToolButton::Dispatch(TMessage& m)
{
    if (m.Msg == CM_BUTTONPRESSED) {
        auto* sender = dynamic_cast<TExToolButton*>(reinterpret_cast<TControl*>(m.LParam));
        if (int(m.WParam) == groupIndex_ && sender && sender != this) {
            // A sender that is up releases nobody, as when AllowAllUp is changed on an unpressed
            // button; then just the flag below is taken over.
            if (sender->Down() && down_) {
                down_ = false;
                state_ = bsUp;
                Invalidate();
            }
            allowAllUp_ = sender->AllowAllUp();
        }
        return;
    }
    if (m.Msg == CM_DIALOGCHAR) {
        if (IsAccel(Word(m.WParam), Caption()) && Enabled() && Showing()) {
            Click();
            // A nonzero result reports the accelerator as handled.
            m.Result = 1;
        }
        return;
    }
    if (m.Msg == CM_FONTCHANGED || m.Msg == CM_TEXTCHANGED || m.Msg == CM_SYSCOLORCHANGE) Invalidate();
    if ((m.Msg == CM_SYSFONTCHANGED) && autoThemeAdapt_) ThemeAdapt();
    TGraphicControl::Dispatch(m);
}

void TExToolButton::SetDropDownMenu(TPopupMenu* menu)
{
    // Needs both the old and the new menu, so it runs before the field is overwritten.
    Refer(dropDownMenu_, menu);
    dropDownMenu_ = menu;
}

void TExToolButton::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    // The menu belongs to someone else; dropping the pointer here keeps MouseDown from opening one
    // that has been freed.
    if (Operation == opRemove && AComponent == dropDownMenu_) dropDownMenu_ = nullptr;
}

void TExToolButton::SetLayout(TButtonLayout v)
{
    if (v == layout_) return;
    layout_ = v;
    Invalidate();
}

void TExToolButton::SetSpacing(int v)
{
    if (v == spacing_) return;
    spacing_ = v;
    Invalidate();
}

void TExToolButton::SetMargin(int v)
{
    if (v == margin_ || v < -1) return;
    margin_ = v;
    Invalidate();
}

void TExToolButton::SetFlat(bool v)
{
    if (v == flat_) return;
    flat_ = v;
    Invalidate();
}

void TExToolButton::SetStyle(TExToolButtonStyle v)
{
    style_ = v;
    Invalidate();
}

void TExToolButton::SetRounded(bool v)
{
    rounded_ = v;
    Invalidate();
}

void TExToolButton::SetDropDownButton(bool v)
{
    dropDownButton_ = v;
    Invalidate();
}

void TExToolButton::SetColorTo(TColor c)
{
    colorTo_ = c;
    Invalidate();
}

void TExToolButton::SetColorChecked(TColor c)
{
    colorChecked_ = c;
    Invalidate();
}

void TExToolButton::SetColorCheckedTo(TColor c)
{
    colorCheckedTo_ = c;
    Invalidate();
}

void TExToolButton::SetBorderColor(TColor c)
{
    borderColor_ = c;
    Invalidate();
}

// ---------------------------------------------------------------- glyphs

TBitmap* TExToolButton::Glyph() { return glyph_.Glyph(); }
TBitmap* TExToolButton::GlyphDisabled() { return glyphDisabled_.Glyph(); }

void TExToolButton::SetGlyph(const TBitmap* b)
{
    glyph_.SetGlyph(b);
    // The grey copy is made just when no disabled glyph exists, so one that is already there is
    // not replaced.
    if (b && !b->Empty() && (!glyphDisabled_.Glyph() || glyphDisabled_.Glyph()->Empty())) {
        TBitmap grey;
        grey.Assign(*b);
        for (int y = 0; y < grey.Height(); ++y) {
            std::uint32_t* row = grey.ScanLine(y);
            for (int x = 0; x < grey.Width(); ++x) {
                const std::uint32_t p = row[x];
                // Halving the average and adding 96 flattens the contrast into the range 96 to
                // 223: black gives 0 + 96, white gives 127 + 96.
                const int level = ((int(p & 0xFF) + int((p >> 8) & 0xFF) + int((p >> 16) & 0xFF)) / 3) / 2 + 96;
                // The top byte of the pixel is carried over unchanged.
                row[x] = (p & 0xFF000000u) | std::uint32_t(level) | std::uint32_t(level) << 8 | std::uint32_t(level) << 16;
            }
        }
        glyphDisabled_.SetGlyph(&grey);
    }
    if (shaded_) MakeShade();
    Invalidate();
}

void TExToolButton::Loaded()
{
    TGraphicControl::Loaded();
    // The glyph was read into its bitmap: its picture count and shade follow it here.
    TBitmap read;
    // SetGlyph is given a copy, since its source would otherwise be the very bitmap it is to
    // replace.
    read.Assign(*glyph_.Glyph());
    const int count = glyph_.NumGlyphs();
    glyph_.SetGlyph(&read);
    // With no picture to go by, the count held before SetGlyph is put back.
    if (read.Empty()) glyph_.SetNumGlyphs(count);
    if (shaded_) MakeShade();
    themed_.Adapt([this] { ThemeAdapt(); }, {this});
    Invalidate();
}

std::function<void()> TExToolButton::KeepBeyondSettings()
{
    return platform::KeepButtonGroup(*this, TGraphicControl::KeepBeyondSettings());
}

std::function<void()> TExToolButton::KeepGroupState()
{
    // These are the three fields that another button's CM_BUTTONPRESSED can change here.
    return platform::KeepDownState(*this, down_, state_, allowAllUp_);
}

void TExToolButton::SetGlyphDisabled(const TBitmap* b) { glyphDisabled_.SetGlyph(b); }
void TExToolButton::SetGlyphHot(const TBitmap* b) { glyphHot_.SetGlyph(b); }
void TExToolButton::SetGlyphDown(const TBitmap* b) { glyphDown_.SetGlyph(b); }

void TExToolButton::SetShaded(bool v)
{
    // Switching off leaves shade_ in place; Paint checks the flag before drawing it.
    shaded_ = v;
    if (v) MakeShade();
}

// Builds a silhouette of the glyph: background pixels stay, the others become one grey. Paint
// draws it behind the raised glyph as a shadow.
void TExToolButton::MakeShade()
{
    TBitmap* g = glyph_.Glyph();
    // An empty bitmap has no last row to read the transparent colour from.
    if (!g || g->Empty()) return;
    TBitmap shade;
    shade.Assign(*g);
    const int h = shade.Height();
    // The bottom left pixel defines the transparent colour; the comparison below ignores the top
    // byte.
    const std::uint32_t transparent = shade.ScanLine(h - 1)[0];
    const std::uint32_t grey = 0x00808080u | 0xFF000000u;
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = shade.ScanLine(y);
        for (int x = 0; x < shade.Width(); ++x)
            if ((row[x] & 0xFFFFFFu) != (transparent & 0xFFFFFFu)) row[x] = grey;
    }
    shade_.SetGlyph(&shade);
}

// ---------------------------------------------------------------- looks

void TExToolButton::SetLook(int n)
{
    struct Look {
        TColor color, colorTo, hot, hotTo, down, downTo, checked, checkedTo, borderDown, borderHot;
        bool rounded;
    };
    // Declared before the table because entries 3 and 4 borrow its hot, down and checked colours
    // and differ from it in the normal face.
    static const Look blue = {0x00FDEADA, 0x00E4AE88, 0x00CCF4FF, 0x0091D0FF, 0x004E91FE, 0x008ED3FF,
                              0x008ED3FF, 0x0055ADFF, 0x00000000, 0x00000000, false};
    static const Look looks[] = {
        {0x00EDF1F1, 0x00DFEBEB, 0x00FAFCFC, 0x00E5ECED, 0x00E0E6E7, 0x00D8E0E1, 0x00FFFFFF, clNone, 0x00AF987A,
         0x00C3CECE, true},
        {clBtnFace, clNone, 0x00EED2C1, clNone, 0x00E2B598, clNone, 0x00E8E6E1, clNone, 0x00C56A31, 0x00C56A31, false},
        blue,
        {0x00CFF0EA, 0x008CC0B1, blue.hot, blue.hotTo, blue.down, blue.downTo, blue.checked, blue.checkedTo,
         0x00000000, 0x00000000, false},
        {0x00ECE2E1, 0x00B39698, blue.hot, blue.hotTo, blue.down, blue.downTo, blue.checked, blue.checkedTo,
         0x00000000, 0x00000000, false},
        {clBtnFace, clNone, clBtnFace, clNone, 0x00D8D3D2, clNone, 0x00CAC7C7, clNone, clNone, clNone, false},
        {0x00CAFFFF, 0x00A6FFFF, 0x00A8F0FD, 0x007CE9FC, 0x004DE0FB, 0x007AE9FC, 0x00B5E6F2, 0x009CDDED, 0x00808080,
         0x00808080, false},
    };
    // Keep this bound in step with the table, which has entries 0 to 6.
    if (n < 0 || n > 6) return;
    const Look& l = looks[n];
    // Replaces colours set singly before. The fields are written directly, so one Invalidate at
    // the end serves them all.
    SetColor(l.color);
    colorTo_ = l.colorTo;
    ColorHot = l.hot;
    ColorHotTo = l.hotTo;
    ColorDown = l.down;
    ColorDownTo = l.downTo;
    colorChecked_ = l.checked;
    colorCheckedTo_ = l.checkedTo;
    BorderDownColor = l.borderDown;
    BorderHotColor = l.borderHot;
    borderColor_ = clNone;
    rounded_ = l.rounded;
    flat_ = true;
    Invalidate();
}

void TExToolButton::SetAutoThemeAdapt(bool v)
{
    autoThemeAdapt_ = v;
    if (v && !(ComponentState() & csLoading)) ThemeAdapt();  // a read adapts in Loaded
}

void TExToolButton::ThemeAdapt()
{
    int scheme = 0;
    try {
        scheme = html::GetXPColorScheme();
    } catch (const std::exception&) {
        scheme = 0;  // no scheme to follow
    }
    // Schemes 1, 2 and 3 map to looks 2, 3 and 4; any other value, including the 0 used after an
    // exception, gives look 1, which is built on clBtnFace.
    SetLook(scheme == 1 ? 2 : scheme == 2 ? 3 : scheme == 3 ? 4 : 1);
}

// ---------------------------------------------------------------- mouse

void TExToolButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !Enabled()) return;
    // The right-hand 12 pixels are the drop-down part; on a button 23 wide that is X from 12 on.
    // Paint uses the same 12 for the separator and the arrow.
    if (dropDownButton_ && X > ClientWidth() - 12) {
        // The button is repainted at rest before the menu opens, so it does not stay hot behind
        // it.
        state_ = bsUp;
        mouseInside_ = false;
        Repaint();
        // Runs before dropDownMenu_ is tested, so the handler can still fill or assign the menu.
        if (OnDropDown) OnDropDown(this);
        if (dropDownMenu_) {
            const TPoint at = ClientToScreen(Point(0, Height()));
            dropDownMenu_->Popup(at.X, at.Y);
        }
        // Leaves before dragging_ is set, so releasing the mouse makes no Click for this press.
        return;
    }
    if (!down_) {
        state_ = bsDown;
        Invalidate();
    }
    if (style_ == tasCheck) {
        // A check button shows the press even when it is already checked.
        state_ = bsDown;
        Repaint();
    }
    // Arms MouseMove and MouseUp; without it they treat the mouse as not pressed on this button.
    dragging_ = true;
}

void TExToolButton::MouseMove(TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    if (dragging_) {
        // While held, an unpressed button looks down inside and up outside. One that is down in a
        // group stays bsExclusive, and a checked check button stays bsDown, wherever the pointer
        // goes.
        TButtonState s = down_ ? bsExclusive : bsUp;
        if (Inside(X, Y)) s = down_ ? bsExclusive : bsDown;
        if (style_ == tasCheck && down_) s = bsDown;
        if (s != state_) {
            state_ = s;
            Invalidate();
        }
    } else if (!Inside(X, Y)) {
        UpdateTracking();
    }
}

void TExToolButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (!dragging_ || Button != mbLeft) return;
    // Cleared before UpdateTracking below, because CMMouseLeave does not drop the hot look during
    // a drag.
    dragging_ = false;
    const bool inside = Inside(X, Y);
    if (groupIndex_ == 0) {
        state_ = bsUp;
        mouseInside_ = false;
        if (style_ == tasCheck) {
            down_ = !down_;
            state_ = bsUp;
        }
        if (inside) Invalidate();
    } else if (inside) {
        // May be refused: the down button of a group stays down without AllowAllUp, but Click
        // still follows.
        SetDown(!down_);
        if (down_) Repaint();
    } else if (down_) {
        state_ = bsExclusive;
        Repaint();
    }
    // Comes after the state change, so a click handler reads the new Down value.
    if (inside) Click();
    UpdateTracking();
}

void TExToolButton::Click() { TGraphicControl::Click(); }

void TExToolButton::UpdateTracking()
{
    if (!flat_ || !Enabled() || !Parent()) return;
    TPoint p;
    GetCursorPos(p);
    // Having no window, the button asks its parent which control lies under the cursor.
    const bool over = Parent()->ControlAtPos(Parent()->ScreenToClient(p), false) == this;
    // Set to the opposite on purpose: the enter and leave handlers act just when the flag differs
    // from what they are about to set. With the cursor over the button it becomes false, and
    // CMMouseEnter then turns it true and repaints.
    mouseInside_ = !over;
    Perform(over ? CM_MOUSEENTER : CM_MOUSELEAVE);
}

void TExToolButton::CMMouseEnter(TMessage& m)
{
    TGraphicControl::CMMouseEnter(m);
    // While some window holds the mouse capture the button does not turn hot, so a drag passing
    // over it leaves it alone. The event below fires regardless.
    if (flat_ && Enabled() && !mouseInside_ && DragMode != dmAutomatic && !GetCapture()) {
        mouseInside_ = true;
        Repaint();
    }
    if (OnMouseEnter) OnMouseEnter(this);
}

void TExToolButton::CMMouseLeave(TMessage& m)
{
    TGraphicControl::CMMouseLeave(m);
    if (flat_ && Enabled() && mouseInside_ && !dragging_) {
        mouseInside_ = false;
        Invalidate();
    }
    if (OnMouseLeave) OnMouseLeave(this);
}

void TExToolButton::CMEnabledChanged(TMessage& m)
{
    // When the button has just been disabled this returns at once and mouseInside_ may stay true,
    // so Paint tests Enabled() again for its hot look.
    UpdateTracking();
    Repaint();
    TGraphicControl::CMEnabledChanged(m);
}

void TExToolButton::WMLButtonDblClk(TWMMouse& m)
{
    TGraphicControl::WMLButtonDblClk(m);
    if (down_ && OnDblClick) OnDblClick(this);
}

// ---------------------------------------------------------------- painting

void TExToolButton::Paint()
{
    TCanvas* c = Canvas();
    c->Font().Assign(*Font());
    TRect r = Rect(0, 0, Width(), Height());
    if (Enabled()) {
        // Painting also brings state_ in line with Enabled(): bsDisabled is entered below and left
        // here, where down_ and the group tell which state to return to.
        if (state_ == bsDisabled) state_ = down_ && groupIndex_ ? bsExclusive : bsUp;
    } else {
        state_ = bsDisabled;
        dragging_ = false;
    }
    // A checked check button rests with state_ at bsUp, so its pressed look is derived here
    // without changing state_.
    const TButtonState drawn = style_ == tasCheck && down_ ? bsDown : state_;
    const bool pressed = drawn == bsDown || drawn == bsExclusive;
    const bool hot = mouseInside_ && Enabled();
    c->Pen().SetWidth(1);
    if (!flat_) {
        // DFCS_ADJUSTRECT shrinks r to the inside of the frame, where glyph and caption are then
        // laid out.
        DrawFrameControl(c->Handle(), &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (pressed ? UINT(DFCS_PUSHED) : 0u));
    } else {
        // Leaves a one pixel margin; roundOutline grows r by the same pixel to draw around the
        // face.
        if (BorderDownColor == clNone || rounded_) InflateRect(r, -1, -1);
        auto face = [&](TColor from, TColor to, TColor pen) {
            if (to == clNone) {
                c->Brush().SetColor(from);
                c->Pen().SetColor(pen == clNone ? from : pen);
                c->Rectangle(r);
            } else {
                DrawButtonGradient(c, from, to, 16, r, false, pen);
            }
        };
        auto roundOutline = [&](TColor pen) {
            InflateRect(r, 1, 1);
            c->Brush().SetStyle(bsClear);
            c->Pen().SetColor(pen);
            c->RoundRect(r.Left, r.Top, r.Right, r.Bottom, 8, 8);
            c->Brush().SetStyle(bsSolid);
        };
        if (!hot) {
            if (down_ && style_ == tasCheck) {
                face(colorChecked_, colorCheckedTo_, BorderDownColor);
            } else {
                if (colorTo_ == clNone) {
                    c->Brush().SetColor(Color());
                    c->FillRect(r);
                } else {
                    // A rounded button gets no square outline from the gradient, as its outline is
                    // drawn separately below.
                    DrawButtonGradient(c, Color(), colorTo_, 16, r, false,
                                       rounded_ ? clNone : down_ ? BorderDownColor : borderColor_);
                }
                if (borderColor_ != clNone) {
                    if (rounded_) {
                        roundOutline(borderColor_);
                    } else {
                        c->Brush().SetStyle(bsClear);
                        c->Pen().SetColor(borderColor_);
                        c->Rectangle(r);
                        c->Brush().SetStyle(bsSolid);
                    }
                }
            }
        } else {
            TColor from = ColorHot, to = ColorHotTo, pen = BorderHotColor;
            // A checked check button is drawn as bsDown too, but takes the down colours just while
            // it is really held; otherwise it falls through to the checked colours.
            if (drawn == bsDown && !(down_ && style_ == tasCheck && state_ != bsDown)) {
                from = ColorDown;
                to = ColorDownTo;
                pen = BorderDownColor;
            } else if (down_ && style_ == tasCheck) {
                from = colorChecked_;
                to = colorCheckedTo_;
                pen = BorderDownColor;
            }
            face(from, to, rounded_ ? clNone : pen);
            const TColor line = drawn == bsDown ? BorderDownColor : BorderHotColor;
            if (rounded_) roundOutline(line);
            if (dropDownButton_ && line != clNone) {
                c->Pen().SetColor(line);
                c->MoveTo(r.Right - 12, r.Top);
                c->LineTo(r.Right - 12, r.Bottom);
            }
        }
        InflateRect(r, -1, -1);
    }
    TPoint offset{0, 0};
    if (pressed) {
        // The down button of a group gets its checked face here, over the one painted above. A
        // flat button that is hot skips this and keeps its hot face.
        if (state_ == bsExclusive && (!flat_ || !hot)) {
            TRect f = r;
            InflateRect(f, 1, 1);
            if (colorCheckedTo_ == clNone) {
                c->Brush().SetColor(colorChecked_);
                c->FillRect(f);
            } else {
                DrawButtonGradient(c, colorChecked_, colorCheckedTo_, 16, f, false, down_ ? BorderDownColor : borderColor_);
            }
        }
        // A raised frame moves its content down and right when pressed; a flat hot button lifts it
        // by a pixel instead.
        if (!flat_) offset = {1, 1};
    } else if (flat_ && hot) {
        offset = {-1, -1};
    }
    if (dropDownButton_) {
        const int mid = (r.Top + r.Bottom) / 2;
        const TPoint arrow[] = {{r.Right - 8, mid - 1}, {r.Right - 4, mid - 1}, {r.Right - 6, mid + 1}};
        c->Brush().SetColor(Font()->Color());
        c->Pen().SetColor(Font()->Color());
        c->Polygon(arrow, 3);
        // Takes the arrow's strip away before the layout, so glyph and caption share what is left.
        r.Right -= 12;
    }
    auto has = [](TButtonGlyph& g) { return g.Glyph() && !g.Glyph()->Empty(); };
    // The normal glyph is the fallback whenever the picture for the current state is empty.
    TButtonGlyph* glyph = &glyph_;
    if (!Enabled()) {
        if (has(glyphDisabled_)) glyph = &glyphDisabled_;
    } else if (hot && !pressed) {
        if (has(glyphHot_)) glyph = &glyphHot_;
    } else if (pressed && has(glyphDown_)) {
        glyph = &glyphDown_;
    }
    TPoint glyphPos;
    TRect text;
    glyph->CalcLayout(c, r, offset, Caption(), layout_, margin_, spacing_, glyphPos, text);
    if (has(*glyph)) {
        // Drawn first and two pixels lower right, so the glyph covers all but the edge of its
        // shadow.
        if (hot && shaded_ && drawn != bsDown && has(shade_)) shade_.DrawGlyph(c, glyphPos.X + 2, glyphPos.Y + 2, bsUp);
        glyph->DrawGlyph(c, glyphPos.X, glyphPos.Y, bsUp);
    }
    if (!Caption().empty()) {
        // Equal and opposite to the lift handed to CalcLayout, so that the glyph rises and the
        // caption does not.
        if (flat_ && hot && !pressed) OffsetRect(text, 1, 1);
        c->Brush().SetStyle(bsClear);
        const UINT flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
        if (!Enabled()) {
            // A light copy one pixel lower right under the dark text gives the engraved look of
            // disabled captions. The canvas font is assigned afresh at the next paint, so these
            // colours do not last.
            TRect shifted = text;
            OffsetRect(shifted, 1, 1);
            c->Font().SetColor(clBtnHighlight);
            DrawText(c->Handle(), Caption(), -1, &shifted, flags);
            c->Font().SetColor(clBtnShadow);
        }
        DrawText(c->Handle(), Caption(), -1, &text, flags);
        c->Brush().SetStyle(bsSolid);
    }
}

// ---------------------------------------------------------------- repeat button

TExRepeatButton::TExRepeatButton(TComponent* AOwner) : TExToolButton(AOwner) {}

TExRepeatButton::~TExRepeatButton() = default;

void TExRepeatButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TExToolButton::MouseDown(Button, Shift, X, Y);
    // Created at the first press and reused, with this button as its owner.
    if (!timer_) {
        timer_ = new TTimer(this);
        timer_->OnTimer = [this](TObject*) { Tick(); };
    }
    // Each press starts with the long pause and Tick then switches to the short one: with the
    // defaults, clicks come after about 400, 500 and 600 ms.
    timer_->SetInterval(UINT(InitRepeatPause));
    timer_->SetEnabled(true);
}

void TExRepeatButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The base handler makes the click of the release itself, so a press shorter than
    // InitRepeatPause still clicks once.
    TExToolButton::MouseUp(Button, Shift, X, Y);
    if (timer_) timer_->SetEnabled(false);
}

void TExRepeatButton::Tick()
{
    timer_->SetInterval(UINT(RepeatPause));
    // Dragging off an unpressed button sets state_ to bsUp in MouseMove, so the clicks pause while
    // the timer runs on, and resume when the pointer returns.
    if (state_ == bsDown && MouseCapture()) {
        // If Click throws, the timer is stopped; otherwise the same error would come back at each
        // tick.
        base::ScopeFail stop([this] { timer_->SetEnabled(false); });
        Click();
    }
}

}  // namespace edit
