/*
 * Implements three painted controls: a progress bar, a status bar with panels and a tool bar with
 * buttons. The progress bar's range, position and step change through messages, which its setters
 * send and Dispatch carries out, so both ways in obey the same limits. A status panel reports a
 * change to its collection, which repaints the bar unless an update is open. A tool button finds
 * its bar through its parent and registers itself there in SetParent. The bar keeps plain pointers
 * in insertion order and lays the buttons out in a row, so a button has to leave that list before
 * it dies.
 */
#include "platform/controls/ComCtrls.h"

#include "base/Checked.h"
#include <algorithm>

#include "base/Exception.h"
#include "platform/controls/FrameControl.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/ImageList.h"

namespace platform {

// ---------------------------------------------------------------- TProgressBar

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(Left(), Top(), 150, GetSystemMetrics(SM_CYHSCROLL));
    SetColor(clBtnFace);
}

// A max below min is raised to min, so (50, 20) gives the empty range 50..50 and not a reversed
// one.
void TProgressBar::SetRange(int min, int max) { Perform(PBM_SETRANGE32, WPARAM(min), LPARAM(std::max(min, max))); }
void TProgressBar::SetPosition(int v) { Perform(PBM_SETPOS, WPARAM(v)); }
void TProgressBar::SetStep(int v) { Perform(PBM_SETSTEP, WPARAM(v)); }
void TProgressBar::StepIt() { Perform(PBM_STEPIT); }
void TProgressBar::StepBy(int delta) { Perform(PBM_DELTAPOS, WPARAM(delta)); }

void TProgressBar::SetSmooth(bool v)
{
    if (v == smooth_) return;
    smooth_ = v;
    Invalidate();
}

void TProgressBar::SetOrientation(TProgressBarOrientation o)
{
    if (o == orientation_) return;
    orientation_ = o;
    Invalidate();
}

void TProgressBar::Dispatch(TMessage& m)
{
    const int old = position_;
    // Clamps in 64 bits, so a sum beyond the range of int still lands on min_ or max_. The result
    // is the old position even when nothing moves, and only a real change repaints.
    auto move = [&](long long to) {
        position_ = int(std::clamp<long long>(to, min_, max_));
        m.Result = old;
        if (position_ != old) Invalidate();
    };
    switch (m.Msg) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
        // The old range is the result, so it has to be packed before the new ends are stored.
        m.Result = LRESULT(MakeLParam(min_, max_));
        if (m.Msg == PBM_SETRANGE) {
            min_ = m.LParamLo();
            max_ = m.LParamHi();
        } else {
            // The setters widen an int to WPARAM, which extends its sign. Going back through
            // intptr_t and int recovers negative values such as -5.
            min_ = int(std::intptr_t(m.WParam));
            max_ = int(m.LParam);
        }
        // std::clamp is undefined when its low bound is above its high one, so max_ >= min_ has to
        // hold before the next line and before each later move.
        max_ = std::max(min_, max_);
        position_ = std::clamp(position_, min_, max_);
        Invalidate();
        break;
    }
    case PBM_SETPOS: move(int(std::intptr_t(m.WParam))); break;
    case PBM_DELTAPOS: move((long long)position_ + int(std::intptr_t(m.WParam))); break;
    case PBM_SETSTEP:
        m.Result = step_;
        step_ = int(std::intptr_t(m.WParam));
        break;
    case PBM_STEPIT: {
        // Stepping past the end starts again from the beginning.
        long long next = (long long)position_ + step_;
        // In 0..100 with step 10, position 95 gives 105 and wraps to 5. A step longer than the
        // range can still overshoot after one wrap, and the clamp in move catches that.
        if (next > max_) next = min_ + (next - max_);
        // The same for a negative step: in 0..100, position 5 with step -10 gives -5 and wraps to
        // 95.
        if (next < min_) next = max_ - (min_ - next);
        move(next);
        break;
    }
    case PBM_GETRANGE: m.Result = m.WParam ? min_ : max_; break;
    case PBM_GETPOS: m.Result = position_; break;
    case PBM_SETBARCOLOR:
        m.Result = LRESULT(barColor_);
        barColor_ = COLORREF(m.LParam);
        Invalidate();
        break;
    case PBM_SETBKCOLOR:
        m.Result = LRESULT(bkColor_);
        bkColor_ = COLORREF(m.LParam);
        Invalidate();
        break;
    default: TWinControl::Dispatch(m); break;
    }
}

void TProgressBar::WMEraseBkgnd(TWMEraseBkgnd& m) { m.Result = 1; }  // the paint covers everything

void TProgressBar::PaintWindow(HDC dc)
{
    TRect r = ClientRect();
    DrawEdge(dc, r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    const COLORREF back = bkColor_ == CLR_DEFAULT ? GetSysColor(COLOR_BTNFACE) : bkColor_;
    const COLORREF bar = barColor_ == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : barColor_;
    FillRect(dc, r, back);
    InflateRect(r, -1, -1);  // a pixel of background round the bar
    // An empty range shows background only. The return also keeps the division below from dividing
    // by zero.
    if (max_ <= min_) return;
    const bool horizontal = orientation_ == pbHorizontal;
    const int length = horizontal ? r.Width() : r.Height();
    // The product is taken in 64 bits because position times length can exceed an int. Range
    // 0..200, position 50 and 146 pixels give 7300 / 200 = 36 filled pixels.
    const int filled = int(((long long)position_ - min_) * length / ((long long)max_ - min_));
    if (smooth_) {
        // A vertical bar grows upwards, so it is measured from the bottom edge.
        FillRect(dc, horizontal ? Rect(r.Left, r.Top, r.Left + filled, r.Bottom) : Rect(r.Left, r.Bottom - filled, r.Right, r.Bottom),
                 bar);
        return;
    }
    // Blocks two thirds as long as the bar is thick, 2 pixels apart.
    const int block = std::max(2, (horizontal ? r.Height() : r.Width()) * 2 / 3);
    // A block that starts inside the filled part is drawn whole, cut only at the end of the bar.
    // With a bar 12 thick, blocks are 8 long and start every 10 pixels, so 25 filled pixels show
    // three blocks, the last ending at 28.
    for (int at = 0; at < filled; at += block + 2) {
        const int end = std::min(at + block, length);
        FillRect(dc, horizontal ? Rect(r.Left + at, r.Top, r.Left + end, r.Bottom) : Rect(r.Left, r.Bottom - end, r.Right, r.Bottom - at),
                 bar);
    }
}

// ---------------------------------------------------------------- status bar

void TStatusPanel::Changed() { owner_->Panels().Changed(); }

void TStatusPanel::SetText(const std::string& s)
{
    // Setting the same value again returns before Changed, which spares the bar a repaint. The
    // other panel setters do likewise.
    if (s == text_) return;
    text_ = s;
    Changed();
}

void TStatusPanel::SetWidth(int w)
{
    if (w == width_) return;
    width_ = w;
    Changed();
}

void TStatusPanel::SetAlignment(TAlignment a)
{
    if (a == alignment_) return;
    alignment_ = a;
    Changed();
}

void TStatusPanel::SetBevel(TStatusPanelBevel b)
{
    if (b == bevel_) return;
    bevel_ = b;
    Changed();
}

void TStatusPanel::SetStyle(TStatusPanelStyle s)
{
    if (s == style_) return;
    style_ = s;
    Changed();
}

// The position is searched for on each call, as a stored one would go stale when an earlier panel
// is deleted. A panel not found in the collection gives -1.
int TStatusPanel::Index() const
{
    const TStatusPanels& p = owner_->Panels();
    for (int i = 0; i < p.Count(); ++i)
        if (p.Items(i) == this) return i;
    return -1;
}

TStatusPanel* TStatusPanels::Items(int i) const
{
    base::CheckIndex<base::EInvalidOperation>(i, Count(), [&](int) { return std::string("List index out of bounds (" + std::to_string(i) + ")"); });
    return items_[std::size_t(i)].get();
}

TStatusPanel* TStatusPanels::Add()
{
    // Each panel is its own heap object, so a pointer handed out stays valid when the vector
    // grows. Delete and Clear end its life.
    items_.push_back(std::make_unique<TStatusPanel>(owner_));
    Changed();
    return items_.back().get();
}

void TStatusPanels::Delete(int i)
{
    // Called for its range check alone: erasing at a bad index would be undefined.
    Items(i);
    items_.erase(items_.begin() + i);
    Changed();
}

void TStatusPanels::Clear()
{
    items_.clear();
    Changed();
}

void TStatusPanels::EndUpdate()
{
    // Only the EndUpdate that closes the outermost BeginUpdate repaints, once for the changes made
    // in between. An extra EndUpdate is ignored, so the count stays at zero or above.
    if (updating_ > 0 && --updating_ == 0) Changed();
}

void TStatusPanels::Changed()
{
    if (updating_ == 0) owner_->Invalidate();
}

TStatusBar::TStatusBar(TComponent* AOwner)
    : TWinControl(AOwner), panels_(std::make_unique<TStatusPanels>(this)),
      canvas_(std::make_unique<TControlCanvas>(this))
{
    ControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks | csOpaque;
    SetColor(clBtnFace);
    SetBounds(Left(), Top(), 200, 19);
    SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

TCanvas* TStatusBar::Canvas() { return canvas_.get(); }

void TStatusBar::SetSimplePanel(bool v)
{
    if (v == simplePanel_) return;
    simplePanel_ = v;
    Invalidate();
}

void TStatusBar::SetSimpleText(const std::string& s)
{
    if (s == simpleText_) return;
    simpleText_ = s;
    Invalidate();
}

void TStatusBar::SetSizeGrip(bool v)
{
    if (v == sizeGrip_) return;
    sizeGrip_ = v;
    Invalidate();
}

TRect TStatusBar::PanelRect(int i) const
{
    const TRect client = ClientRect();
    // The index is not looked at here, so PanelRect(0) also works for a simple bar without panels.
    if (simplePanel_) return Rect(client.Left, client.Top + 2, client.Right, client.Bottom);
    panels_->Items(i);
    int left = 0;
    for (int k = 0; k < i; ++k) left += panels_->Items(k)->Width();
    // The last panel reaches the right end; panels stand 2 pixels apart.
    const bool last = i == panels_->Count() - 1;
    // With widths 50, 80 and 50 in a client 200 wide, the panels span 0..48, 50..128 and 130..200.
    // The last one's own width plays no part.
    const int right = last ? client.Right : left + panels_->Items(i)->Width() - 2;
    return Rect(left, client.Top + 2, std::max(left, right), client.Bottom);
}

int TStatusBar::PanelAt(TPoint p) const
{
    // The simple panel is not one of the collection, so no index fits it. A point in the gap
    // between two panels, or in the two rows above them, gives -1 as well.
    if (simplePanel_) return -1;
    for (int i = 0; i < panels_->Count(); ++i)
        if (PtInRect(PanelRect(i), p)) return i;
    return -1;
}

void TStatusBar::DrawPanel(TStatusPanel* panel, const TRect& rect)
{
    if (OnDrawPanel) OnDrawPanel(this, panel, rect);
}

namespace {

// The part of s that a panel `width` pixels wide shows of it at alignment a: s drawn whole
// would be clipped there, so only enough characters to fill the width (from the start,
// the end or the middle) are measured and drawn, however long s is. A character takes a
// pixel at least, bar the rare one of no width, for which the part grows a few times.
std::string ShownPart(TCanvas& c, const std::string& s, int width, TAlignment a)
{
    const std::size_t fill = std::size_t(std::max(width, 0)) + 16;
    // For a width of 100 the first part tried has 116 characters, then 232, and so on up to 7424
    // at most. A part wider than the panel ends the search early, and a string no longer than the
    // part is returned whole.
    for (std::size_t n = fill; n < s.size(); n *= 2) {
        const std::size_t from = a == taRightJustify ? s.size() - n : a == taCenter ? (s.size() - n) / 2 : 0;
        std::string part = s.substr(from, n);
        if (c.TextWidth(part) > width || n >= 64 * fill) return part;
    }
    return s;
}

}  // namespace

void TStatusBar::PaintWindow(HDC dc)
{
    // Drawing goes through the bar's own canvas, put on dc for the duration, so that an
    // OnDrawPanel handler can use Canvas() to paint its panel.
    canvas_->PaintOn(dc, [this] {
        TCanvas* c = canvas_.get();
        const TRect client = ClientRect();
        c->Brush().SetStyle(bsSolid);
        c->Brush().SetColor(Color());
        c->FillRect(client);
        c->Font().Assign(*Font());
        auto text = [&](TRect r, const std::string& s, TAlignment a) {
            // Indexed by the alignment's value, so the entries have to stay in the order of
            // TAlignment.
            static const UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
            InflateRect(r, -2, 0);
            c->Brush().SetStyle(bsClear);
            DrawText(c->Handle(), ShownPart(*c, s, r.Right - r.Left, a), -1, &r,
                     DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS | kAlign[a]);
        };
        if (simplePanel_) {
            text(PanelRect(0), simpleText_, taLeftJustify);
        } else {
            for (int i = 0; i < panels_->Count(); ++i) {
                TStatusPanel* p = panels_->Items(i);
                TRect r = PanelRect(i);
                if (p->Bevel() != pbNone)
                    DrawEdge(c->Handle(), r, p->Bevel() == pbLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
                // Text and owner drawing both get the area inside the bevel, so neither paints
                // over the edge.
                InflateRect(r, -1, -1);
                if (p->Style() == psOwnerDraw) {
                    DrawPanel(p, r);
                    continue;
                }
                text(r, p->Text(), p->Alignment());
            }
        }
        if (sizeGrip_) {
            // Diagonal ridges in the bottom-right corner.
            for (int k = 0; k < 3; ++k) {
                // The ridges cut the corner at distances 3, 7 and 11. Each is a shadow line with a
                // highlight line one pixel nearer the corner, which makes it look raised.
                const int d = 4 * k + 3;
                for (int j = 0; j < 2; ++j) {
                    c->Pen().SetColor(j == 0 ? clBtnShadow : clBtnHighlight);
                    c->MoveTo(client.Right - 1, client.Bottom - d - 1 + j);
                    c->LineTo(client.Right - d - 1 + j, client.Bottom - 1);
                }
            }
        }
    });
}

// ---------------------------------------------------------------- tool bar

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner)
{
    ControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks | csSetCaption;
    SetBounds(Left(), Top(), 23, 22);
}

TToolButton::~TToolButton()
{
    // The bar holds a plain pointer to this button, which would dangle if it were not taken out
    // here.
    if (TToolBar* bar = ToolBar()) bar->RemoveButton(this);
}

// Gives null for a parent that is no tool bar. It also gives null once the bar's own destructor
// has finished, so a button destroyed after that leaves the bar's dead list alone.
TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

int TToolButton::Index() const
{
    if (TToolBar* bar = ToolBar())
        for (int i = 0; i < bar->ButtonCount(); ++i)
            if (bar->Buttons(i) == this) return i;
    return -1;
}

void TToolButton::SetParent(TWinControl* p)
{
    // ToolBar() reads the current parent, so the old bar has to be told before the inherited call
    // changes it, and the new one after.
    if (TToolBar* old = ToolBar()) old->RemoveButton(this);
    TGraphicControl::SetParent(p);
    if (TToolBar* bar = ToolBar()) bar->InsertButton(this);
}

void TToolButton::SetImageIndex(int i)
{
    if (i == imageIndex_) return;
    imageIndex_ = i;
    Invalidate();
}

void TToolButton::SetStyle(TToolButtonStyle s)
{
    if (s == style_) return;
    style_ = s;
    if ((s == tbsSeparator || s == tbsDivider) && !ToolBar()) SetWidth(8);
    if (TToolBar* bar = ToolBar()) {
        // Set before the bar arranges, because ArrangeButtons keeps the width of a separator or
        // divider and gives other styles the bar's button width.
        if (s == tbsSeparator || s == tbsDivider) SetWidth(8);
        bar->ArrangeButtons();
    }
    Invalidate();
}

void TToolButton::SetDown(bool v)
{
    if (v == down_) return;
    down_ = v;
    // A grouped check button going down releases its group.
    if (v && Grouped && style_ == tbsCheck)
        if (TToolBar* bar = ToolBar()) {
            const int me = Index();
            // Walks outwards both ways until a button that is not a grouped check button ends the
            // group. With A, B, C, a separator and D, pressing C releases A and B but not D.
            for (int dir : {-1, 1})
                for (int i = me + dir; i >= 0 && i < bar->ButtonCount(); i += dir) {
                    TToolButton* b = bar->Buttons(i);
                    if (b->Style() != tbsCheck || !b->Grouped) break;
                    if (b->down_) {
                        // Set directly and not through SetDown, as a button going up affects no
                        // other.
                        b->down_ = false;
                        b->Invalidate();
                    }
                }
        }
    Invalidate();
}

void TToolButton::Click()
{
    if (style_ == tbsCheck) {
        // A grouped button that is down stays down when clicked unless AllowAllUp is set, so the
        // group keeps one pressed. The state changes before the inherited Click, and whatever that
        // runs sees the new Down().
        if (!down_) SetDown(true);
        else if (!Grouped || AllowAllUp) SetDown(false);
    }
    TGraphicControl::Click();
}

void TToolButton::MouseDown(TMouseButton b, TShiftState s, int x, int y)
{
    TGraphicControl::MouseDown(b, s, x, y);
    if (b != mbLeft || !Enabled() || style_ == tbsSeparator || style_ == tbsDivider) return;
    tracking_ = true;
    pressed_ = true;
    Invalidate();
}

void TToolButton::MouseMove(TShiftState s, int x, int y)
{
    TGraphicControl::MouseMove(s, x, y);
    if (!tracking_) return;
    // While the left button is held, the button looks pressed only with the pointer over it.
    // tracking_ remembers the press, so coming back presses it again.
    const bool inside = PtInRect(ClientRect(), {x, y});
    if (inside != pressed_) {
        pressed_ = inside;
        Invalidate();
    }
}

void TToolButton::MouseUp(TMouseButton b, TShiftState s, int x, int y)
{
    if (b == mbLeft && tracking_) {
        // Cleared ahead of the inherited MouseUp, so code run from there finds the button
        // released.
        tracking_ = false;
        pressed_ = false;
        Invalidate();
    }
    TGraphicControl::MouseUp(b, s, x, y);
}

void TToolButton::CMMouseEnter(TMessage& m)
{
    TGraphicControl::CMMouseEnter(m);
    if (Enabled() && !hot_) {
        hot_ = true;
        Invalidate();
    }
}

void TToolButton::CMMouseLeave(TMessage& m)
{
    TGraphicControl::CMMouseLeave(m);
    // Enabled() is not asked here, unlike on entering: a button disabled under the pointer must
    // still lose its hot state.
    if (hot_) {
        hot_ = false;
        Invalidate();
    }
}

void TToolButton::CMTextChanged(TMessage& m)
{
    TGraphicControl::CMTextChanged(m);
    if (TToolBar* bar = ToolBar(); bar && bar->ShowCaptions()) bar->Invalidate();
}

void TToolButton::CMVisibleChanged(TMessage& m)
{
    TGraphicControl::CMVisibleChanged(m);
    if (TToolBar* bar = ToolBar()) bar->ArrangeButtons();
}

void TToolButton::Paint()
{
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    TToolBar* bar = ToolBar();
    if (style_ == tbsSeparator) return;
    if (style_ == tbsDivider) {
        TRect line = Rect(r.Width() / 2 - 1, r.Top, r.Width() / 2 + 1, r.Bottom);
        DrawEdge(c->Handle(), line, EDGE_ETCHED, BF_LEFT);
        return;
    }
    const bool flat = bar && bar->Flat();
    const bool sunk = pressed_ || down_;
    // The latch pattern marks a button that rests in the down state. During a press the plain face
    // shows.
    if (down_ && !pressed_) {
        c->Brush().SetBitmap(LatchPattern());
        c->FillRect(r);
        c->Brush().SetBitmap(nullptr);
    }
    if (sunk) {
        TRect e = r;
        DrawEdge(c->Handle(), e, flat ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
    } else if (!flat || (hot_ && Enabled())) {
        // A flat button gets its raised edge only while hot and enabled; otherwise it shows no
        // edge.
        TRect e = r;
        DrawEdge(c->Handle(), e, flat ? BDR_RAISEDINNER : EDGE_RAISED, BF_RECT);
    }
    const int shift = sunk ? 1 : 0;
    const bool captions = bar && bar->ShowCaptions() && !Caption().empty();
    c->Font().Assign(*Font());
    const int textHeight = captions ? c->TextHeight("W") : 0;
    // A disabled button takes its picture from DisabledImages if the bar has that list, else from
    // the normal one. Without a bar there are no pictures.
    TImageList* images = bar ? (!Enabled() && bar->DisabledImages() ? bar->DisabledImages() : bar->Images()) : nullptr;
    if (images && imageIndex_ >= 0 && imageIndex_ < images->Count()) {
        const int x = (r.Width() - images->Width()) / 2 + shift;
        // A caption takes its height plus 2 from the room the picture is centred in. A 16 by 16
        // picture on a 23 by 22 button without caption sits at 3, 3, or at 4, 4 when sunk.
        const int y = (r.Height() - images->Height() - (captions ? textHeight + 2 : 0)) / 2 + shift;
        // The last argument is false only when a disabled button had to fall back on the normal
        // list. Pictures from the disabled list are drawn as they are.
        images->Draw(c, x, y, imageIndex_, Enabled() || images == bar->DisabledImages());
    }
    if (captions) {
        TRect t = Rect(r.Left + shift, r.Bottom - textHeight - 3 + shift, r.Right + shift, r.Bottom - 3 + shift);
        c->Brush().SetStyle(bsClear);
        if (!Enabled()) c->Font().SetColor(clGrayText);
        DrawText(c->Handle(), Caption(), -1, &t, DT_CENTER | DT_SINGLELINE);
    }
}

TToolBar::TToolBar(TComponent* AOwner) : TWinControl(AOwner), canvas_(std::make_unique<TControlCanvas>(this))
{
    ControlStyle |= csAcceptsControls | csOpaque;
    SetColor(clBtnFace);
    SetBounds(Left(), Top(), 150, 29);
    SetAlign(alTop);
}

// The buttons go with the window's children, which no longer see the bar as parent.
TToolBar::~TToolBar() = default;

TCanvas* TToolBar::Canvas() { return canvas_.get(); }

void TToolBar::SetImages(TImageList* list)
{
    // Refer is given the old list as well as the new one, so it has to run before images_ is
    // overwritten.
    Refer(images_, list);
    images_ = list;
    Invalidate();
}

void TToolBar::SetDisabledImages(TImageList* list)
{
    Refer(disabledImages_, list);
    disabledImages_ = list;
    Invalidate();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // The lists are not owned by the bar. Dropping the pointer when one goes away keeps Paint from
    // using a dead list, and both fields are tested because one list may serve as both.
    if (AComponent == images_) images_ = nullptr;
    if (AComponent == disabledImages_) disabledImages_ = nullptr;
}

void TToolBar::SetButtonWidth(int w)
{
    if (w == buttonWidth_) return;
    buttonWidth_ = std::max(1, w);
    ArrangeButtons();
}

void TToolBar::SetButtonHeight(int h)
{
    if (h == buttonHeight_) return;
    buttonHeight_ = std::max(1, h);
    ArrangeButtons();
}

void TToolBar::SetFlat(bool v)
{
    if (v == flat_) return;
    flat_ = v;
    Invalidate();
}

void TToolBar::SetShowCaptions(bool v)
{
    if (v == showCaptions_) return;
    showCaptions_ = v;
    Invalidate();
}

void TToolBar::SetIndent(int v)
{
    if (v == indent_) return;
    indent_ = std::max(0, v);
    ArrangeButtons();
}

void TToolBar::InsertButton(TToolButton* b)
{
    // A button already listed is not added twice, since ArrangeButtons would then give it two
    // places.
    if (std::find(buttons_.begin(), buttons_.end(), b) == buttons_.end()) buttons_.push_back(b);
    ArrangeButtons();
}

void TToolBar::RemoveButton(TToolButton* b)
{
    // Compares pointers only and leaves b itself alone, which matters as the call may come from
    // b's destructor.
    std::erase(buttons_, b);
    ArrangeButtons();
}

void TToolBar::ArrangeButtons()
{
    // A nested call, such as one coming in through AlignControls while a button is being moved,
    // does nothing, as the outer loop is still placing the buttons.
    if (arranging_ || (ComponentState() & csLoading)) return;
    arranging_ = true;
    int x = indent_;
    for (TToolButton* b : buttons_) {
        if (!b->Visible()) continue;
        const bool gap = b->Style() == tbsSeparator || b->Style() == tbsDivider;
        // With indent 4 and width 23, a button, a separator 8 wide and another button start at 4,
        // 27 and 35.
        const int w = gap ? b->Width() : buttonWidth_;
        b->SetBounds(x, 2, w, buttonHeight_);
        x += w;
    }
    arranging_ = false;
}

void TToolBar::Loaded()
{
    // The inherited call goes first because ArrangeButtons does nothing while csLoading is set.
    TWinControl::Loaded();
    ArrangeButtons();
}

void TToolBar::AlignControls(TControl* aControl, TRect& rect)
{
    TWinControl::AlignControls(aControl, rect);
    ArrangeButtons();
}

void TToolBar::PaintWindow(HDC dc)
{
    TRect r = ClientRect();
    FillRect(dc, r, ColorToRGB(Color()));
}

}  // namespace platform
