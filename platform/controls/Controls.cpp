// The control base and its canvas: message records in, handlers named as the class library names them out.
#include <QWidget>

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "platform/controls/ControlsPrivate.h"
#include "base/ScopeGuard.h"

namespace platform {

// ---------------------------------------------------------------- TControlCanvas

TControlCanvas::TControlCanvas(TControl* c) : control_(c) {}
TControlCanvas::~TControlCanvas() = default;

// A non-null DC marks the canvas as painting. FreeHandle reads that mark and then leaves the
// attached DC alone.
void TControlCanvas::SetDC(DeviceContext* dc)
{
    inPaint_ = dc != nullptr;
    AttachDC(dc);
}

void TControlCanvas::PaintOn(DeviceContext* dc, const std::function<void()>& paint)
{
    SetDC(dc);
    // Set up before paint runs, so leaving by a throw also detaches the DC. It returns to no DC
    // rather than to the one attached before, so calls on one canvas are not meant to nest.
    base::ScopeExit restore([&] { SetDC(nullptr); });
    paint();
}

void TControlCanvas::FreeHandle()
{
    // While painting, the attached DC belongs to whoever called SetDC, so it stays. Outside
    // painting, detaching makes the next use go through CreateHandle with fresh offsets and
    // bounds.
    if (!inPaint_) AttachDC(nullptr);
}

// Builds a DC that draws into the host window's backing image, placed and clipped for this
// control. With no host, as for a windowless control without a parent, nothing is attached.
void TControlCanvas::CreateHandle()
{
    TWinControl* host = control_->HostWindow();
    if (!host) return;
    // The window must exist first: the backing and the window handle used below belong to it.
    host->HandleNeeded();
    auto* d = host->impl();
    d->EnsureBacking(host);
    if (!windowDC_) windowDC_ = std::make_unique<DeviceContext>();
    DeviceContext& dc = *windowDC_;
    // The DeviceContext object is reused between calls, so state left by earlier drawing is
    // cleared before the new origin and bounds go in.
    dc.ResetState();
    dc.image = &d->backing;
    dc.window = host->Handle();
    const int f = host->FrameWidth();
    const QPoint at = d->backingAt;
    TPoint off = control_->OffsetInHost();
    // Logical (0, 0) becomes the control's top-left in the backing image. A control at (10, 20) in
    // a host with frame 2 and the backing at (4, 0) gets the origin (8, 22).
    dc.viewportOrg = QPoint(off.X + f, off.Y + f) - at;
    const TRect client = host->ClientRect();
    // A windowed control may draw on its whole client area. A windowless one is cut to its host's
    // client: at left 90 and 30 wide in a client 100 wide, it keeps 10 columns.
    const QRect bounds = host == control_ ? QRect(f, f, client.Width(), client.Height())
                                          : QRect(off.X + f, off.Y + f, control_->Width(), control_->Height()) &
                                                QRect(f, f, client.Width(), client.Height());
    dc.deviceBounds = bounds.translated(-at);
    // imageAt points to the live position of the backing, while imageAtSet keeps the value that
    // the origin and bounds were computed from. The two differ once the backing has moved.
    dc.imageAt = &d->backingAt;
    dc.imageAtSet = at;
    // The canvas and its DC can outlast the host, so the callback holds a TControlRef and does
    // nothing once the host is gone. The drawn rectangle is in backing coordinates and is shifted
    // back to window coordinates.
    dc.onDraw = [host = TControlRef<TWinControl>(host)](const QRect& r) {
        if (TWinControl* alive = host) alive->impl()->ScreenDrawn(r.translated(alive->impl()->backingAt));
    };
    AttachDC(&dc);
}

// ---------------------------------------------------------------- the controls alive

std::mutex gLiveMutex;

namespace {
// The serial tells apart two controls that had the same address one after the other, which a
// pointer alone can't do.
struct LiveEntry {
    std::uint64_t serial;
    TWinControl* window;  // the control as a windowed one, else null
};
std::unordered_map<const TControl*, LiveEntry> gLiveControls;
std::uint64_t gLastSerial = 0;
}  // namespace

// Gives 0 for a control that is not registered; real serials start at 1. It takes no lock itself,
// so code already holding gLiveMutex, which is not recursive, can call it.
std::uint64_t LiveSerial(const TControl* c)
{
    const auto it = gLiveControls.find(c);
    return it == gLiveControls.end() ? 0 : it->second.serial;
}

// The address may belong to a control already destroyed: it serves as a lookup key and is not
// dereferenced. Like LiveSerial, it leaves the locking to the caller.
TWinControl* LiveWindowAt(const void* address)
{
    const auto it = gLiveControls.find(static_cast<const TControl*>(address));
    return it == gLiveControls.end() ? nullptr : it->second.window;
}

// Lists the windowed controls newest first. The entries are copied under the lock and sorted after
// it is released; the pointers returned are not kept alive by this list.
std::vector<TWinControl*> LiveWindows()
{
    std::vector<std::pair<std::uint64_t, TWinControl*>> made;
    {
        std::lock_guard lock(gLiveMutex);
        for (const auto& [c, e] : gLiveControls)
            if (e.window) made.push_back({e.serial, e.window});
    }
    std::sort(made.begin(), made.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<TWinControl*> out;
    out.reserve(made.size());
    for (const auto& m : made) out.push_back(m.second);
    return out;
}

void ControlMade(TControl* c)
{
    std::lock_guard lock(gLiveMutex);
    // A control made at a reused address gets a new serial, so references to the former one don't
    // match it. The window stays null until WindowMade fills it in.
    gLiveControls[c] = {++gLastSerial, nullptr};
}

void WindowMade(TWinControl* c)
{
    std::lock_guard lock(gLiveMutex);
    // Relies on ControlMade having run for the same object, as the TControl constructor does.
    // Otherwise this lookup would insert an entry with serial 0, the value that means not alive.
    gLiveControls[c].window = c;
}

void ControlGoes(TControl* c)
{
    std::lock_guard lock(gLiveMutex);
    gLiveControls.erase(c);
}

// ---------------------------------------------------------------- TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner)
{
    // Registered before anything else in the constructor body, so the control already has a serial
    // when its callbacks can run.
    ControlMade(this);
    WindowProc = [this](TMessage& m) { WndProc(m); };
    // Any change of the control's own font ends its following of the parent's font.
    // ParentFontChanged has to switch this callback off while it copies.
    font_.OnChange = [this](TObject*) {
        parentFont_ = false;
        NotifyFontChanged();
    };
    // Made by a read under its parent, it takes the parent's font before its own settings.
    font_.ReadStart = [this]() -> const TFont* { return parent_ ? parent_->Font() : nullptr; };
    // Calling SetBounds with the present bounds runs them through the new limits; if they already
    // fit, it returns without sending anything.
    Constraints.OnChange = [this] { SetBounds(left_, top_, width_, height_); };
}

TControl::~TControl()
{
    // Unregistered first, so while the rest of the teardown calls out, LiveSerial already answers
    // 0 for this control.
    ControlGoes(this);
    if (gCapture == this) SetCaptureControl(nullptr);
    if (gMouseControl == this) gMouseControl = nullptr;
    if (gLastMouseControl == this) gLastMouseControl = nullptr;
    if (gDrag.target == this) gDrag.target = nullptr;
    // The source going ends the whole drag. The drag object is deleted here just when the drag run
    // owns it; otherwise it is left to its owner.
    if (gDrag.source == this) {
        if (gDrag.ownObject) delete gDrag.object;
        gDrag = DragRun();
    }
    if (gControlGoneHook) gControlGoneHook(this);
    if (hostDockSite_) {
        TWinControl* host = hostDockSite_;
        // The link is cleared before the site's list is changed. The site gets no
        // DoRemoveDockClient call here, unlike when SetParent takes the control out.
        hostDockSite_ = nullptr;
        std::erase(host->dockClients_, this);
    }
    // Going while read: the parent aligns again as its removal asks, no longer held off.
    DropAlignHold();
    if (parent_) parent_->RemoveControl(this);
}

void TControl::NotifyFontChanged() { Perform(CM_FONTCHANGED); }

void TControl::LoadingChanged(bool Loading)
{
    TComponent::LoadingChanged(Loading);
    if (!Loading) {
        ReleaseAlignHold();
        return;
    }
    // One hold at a time, or DisableAlign would be counted twice and released once. A parent that
    // is itself loading needs no hold, because it aligns its children when its own loading ends.
    if (alignHeldBy_ || !parent_ || (parent_->ComponentState() & csLoading)) return;
    alignHeldBy_ = parent_;
    heldBounds_ = BoundsRect();
    heldAlign_ = align_;
    heldVisible_ = visible_;
    parent_->DisableAlign();
}

void TControl::DropAlignHold()
{
    // The holder is compared with the present parent before it is touched, so a former parent is
    // not dereferenced. The level is lowered directly, without the realign that a normal release
    // may bring.
    if (alignHeldBy_ && alignHeldBy_ == parent_ && parent_->alignLevel_ > 0) --parent_->alignLevel_;
    alignHeldBy_ = nullptr;
}

void TControl::ReleaseAlignHold()
{
    TWinControl* p = alignHeldBy_;
    if (!p) return;
    alignHeldBy_ = nullptr;
    if (p != parent_) return;  // it left that parent, whose removal aligned it
    // What the parent aligns by: the same as setting it would have realigned for.
    const bool moved = BoundsRect() != heldBounds_ || visible_ != heldVisible_;
    // An aligned child matters to the layout if its bounds or visibility changed. An alNone child
    // that moved gives changed false but moved true, so the parent skips Realign and still hears
    // LoadedChildMoved.
    const bool changed = align_ != heldAlign_ || (align_ != alNone && moved);
    // Several children can hold the same parent at once. With two being read the level is 2; the
    // first to finish lowers it to 1 and nothing is aligned until the second brings it to 0.
    if (p->alignLevel_ > 0 && --p->alignLevel_ == 0) {
        if (changed) p->Realign();
        if (moved) p->LoadedChildMoved(this);
    }
}

void TControl::SetParent(TWinControl* p)
{
    if (p == parent_) return;
    if (p == this) throw base::EInvalidOperation("A control cannot have itself as its parent");
    // Put elsewhere while read: its old parent stops holding off aligning.
    DropAlignHold();
    if (parent_) parent_->RemoveControl(this);
    if (p) p->InsertControl(this);
    // Put elsewhere than in its dock site, a docked control leaves the site.
    if (hostDockSite_ && !docking_) {
        bool inSite = false;
        // Walks up from the new parent, so a control placed deeper inside the site still counts as
        // docked. With a null parent the loop doesn't run and the control leaves the site.
        for (TControl* q = p; q && !inSite; q = q->Parent()) inSite = q == hostDockSite_;
        if (!inSite) {
            TWinControl* host = hostDockSite_;
            // Cleared and erased before DoRemoveDockClient, so the site's handler sees the control
            // as already gone.
            hostDockSite_ = nullptr;
            std::erase(host->dockClients_, this);
            host->DoRemoveDockClient(this);
        }
    }
}

TPoint TControl::OffsetInHost() const
{
    // A windowed control is its own host. For a windowless one the host is its parent, so its
    // position in the parent is the whole offset.
    if (dynamic_cast<const TWinControl*>(this)) return {0, 0};
    TPoint o{left_, top_};
    return o;
}

TWinControl* TControl::HostWindow() const { return parent_; }

// Screen position of the client area, with the frame skipped. With a widget Qt gives it; before
// the widget exists it is added up through the parents: at (5, 5) with frame 1 under a parent
// whose client starts at (100, 100), it is (106, 106).
TPoint TControl::ClientOrigin() const
{
    if (auto* w = dynamic_cast<const TWinControl*>(this); w && w->impl()->widget) {
        const int f = w->FrameWidth();
        QPoint g = w->impl()->widget->mapToGlobal(QPoint(f, f));
        return {g.x(), g.y()};
    }
    const int own = dynamic_cast<const TWinControl*>(this) ? static_cast<const TWinControl*>(this)->FrameWidth() : 0;
    if (!parent_) return {left_ + own, top_ + own};
    TPoint p = parent_->ClientOrigin();
    return {p.X + left_ + own, p.Y + top_ + own};
}

TPoint TControl::ClientToScreen(TPoint p) const
{
    TPoint o = ClientOrigin();
    return {p.X + o.X, p.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint p) const
{
    TPoint o = ClientOrigin();
    return {p.X - o.X, p.Y - o.Y};
}

void TControl::SetBounds(int l, int t, int w, int h)
{
    // The maximum is applied before the minimum, so the minimum wins when they conflict: width 60
    // with MaxWidth 50 and MinWidth 80 becomes 50, then 80. A negative size becomes 0.
    if (Constraints.MaxWidth > 0) w = std::min(w, Constraints.MaxWidth);
    if (Constraints.MaxHeight > 0) h = std::min(h, Constraints.MaxHeight);
    w = std::max({0, w, Constraints.MinWidth});
    h = std::max({0, h, Constraints.MinHeight});
    // No larger than the size setters take (Published.cpp), so that every size reads back.
    constexpr int kLargest = 1000000;
    w = std::min(w, kLargest);
    h = std::min(h, kLargest);
    if (l == left_ && t == top_ && w == width_ && h == height_) return;
    const bool sized = w != width_ || h != height_, moved = l != left_ || t != top_;
    // Changes the parent makes while aligning are left out. A bottom-aligned control at top 80 and
    // 20 high that grows to 30 keeps 100 as its edge, though its bottom is now 110; a move forgets
    // the edge.
    if (parent_ && !parent_->aligning_) {
        if (moved) alignEdge_ = kNoAlignEdge;
        else if (alignEdge_ == kNoAlignEdge && align_ == alBottom) alignEdge_ = top_ + height_;
        else if (alignEdge_ == kNoAlignEdge && align_ == alRight) alignEdge_ = left_ + width_;
    }
    // Called with the old bounds here and again with the new ones below, so both the area left and
    // the area taken are redrawn.
    if (parent_ && visible_) parent_->InvalidateRect(BoundsRect());
    left_ = l;
    top_ = t;
    width_ = w;
    height_ = h;
    // Anchor distances are taken from bounds set outside the parent's layout, so the layout can't
    // overwrite what it works from. In a client 200 wide, left 150 and width 40 record 10 for the
    // right side.
    if (parent_ && !parent_->aligning_) {
        anchorRight_ = parent_->ClientWidth() - (left_ + width_);
        anchorBottom_ = parent_->ClientHeight() - (top_ + height_);
    }
    if (parent_ && visible_) parent_->InvalidateRect(BoundsRect());
    // Sent after all the fields are stored, so handlers read the new bounds. WM_SIZE carries the
    // client size, which can be smaller than the width and height.
    if (sized) Perform(WM_SIZE, 0, MakeLParam(ClientWidth(), ClientHeight()));
    if (moved) Perform(WM_MOVE, 0, MakeLParam(left_, top_));
    // The parent lays its children out again, so an aligned control may end with bounds other than
    // those just asked for.
    if (parent_ && !parent_->aligning_ && align_ != alNone) parent_->Realign();
}

void TControl::SetVisible(bool v)
{
    if (v == visible_) return;
    visible_ = v;
    Perform(CM_VISIBLECHANGED, v);
    if (parent_) {
        // Goes to the parent directly, because TControl::Invalidate does nothing for a hidden
        // control and the area it covered would stay on the screen.
        parent_->InvalidateRect(BoundsRect());
        if (align_ != alNone) parent_->Realign();
    }
}

// Climbs to the topmost control, whose widget must be visible too. A windowless control without a
// parent has nothing to show on and gives false.
bool TControl::Showing() const
{
    if (!visible_) return false;
    if (parent_) return parent_->Showing();
    if (auto* w = dynamic_cast<const TWinControl*>(this)) return w->impl()->widget && w->impl()->widget->isVisible();
    return false;
}

void TControl::SetEnabled(bool e)
{
    if (e == enabled_) return;
    enabled_ = e;
    Perform(CM_ENABLEDCHANGED);
}

void TControl::SetColor(TColor c)
{
    if (c == color_) return;
    color_ = c;
    parentColor_ = false;
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool v)
{
    parentColor_ = v;
    if (v && parent_) {
        color_ = parent_->Color();
        Perform(CM_COLORCHANGED);
    }
}

void TControl::SetParentFont(bool v)
{
    parentFont_ = v;
    if (v) ParentFontChanged();
}

void TControl::ParentFontChanged()
{
    if (!parentFont_ || !parent_) return;
    // With the callback left in place, the copy would look like a font set on this control and
    // clear parentFont_. It is put back after the copy, and the change is announced once.
    auto keep = font_.OnChange;
    font_.OnChange = nullptr;
    font_.Assign(parent_->font_);
    font_.OnChange = keep;
    NotifyFontChanged();
}

void TControl::SetText(const std::string& s)
{
    if (s == text_) return;
    text_ = s;
    Perform(CM_TEXTCHANGED);
}

void TControl::SetShowHint(bool v)
{
    // Cleared before the comparison, so giving the value already in force still stops the control
    // from following its parent.
    parentShowHint_ = false;
    if (v == showHint_) return;
    showHint_ = v;
    Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool v)
{
    parentShowHint_ = v;
    if (v) Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetCursor(TCursor c)
{
    if (c == cursor_) return;
    cursor_ = c;
    Perform(CM_CURSORCHANGED);
}

void TControl::CMCursorChanged(TMessage&)
{
    // A windowless control has no widget to set a cursor on; its cursor reaches the host's widget
    // in WndProc when the mouse moves over it.
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->impl()->widget) {
        if (cursor_ == crDefault) w->impl()->widget->unsetCursor();
        else w->impl()->widget->setCursor(CursorFor(cursor_));
    }
}

void TControl::CMParentColorChanged(TMessage&)
{
    if (parentColor_ && parent_) {
        color_ = parent_->Color();
        Perform(CM_COLORCHANGED);
    }
}

void TControl::CMParentFontChanged(TMessage&) { ParentFontChanged(); }

// Goes down through the children that follow their parent. A child with a mode of its own ends the
// descent there, and what lies inside it is left as it is.
void TControl::FollowParentBiDiMode()
{
    if (ParentBiDiMode && parent_) BiDiMode = parent_->BiDiMode;
    if (auto* w = dynamic_cast<TWinControl*>(this))
        for (int i = 0; i < w->ControlCount(); ++i)
            if (TControl* c = w->Controls(i); c->ParentBiDiMode) c->FollowParentBiDiMode();
}

void TControl::CMParentShowHintChanged(TMessage&)
{
    // Followed down: the controls inside that take theirs from this one follow too.
    if (!parentShowHint_ || !parent_ || parent_->ShowHint() == showHint_) return;
    showHint_ = parent_->ShowHint();
    Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetAlign(TAlign a)
{
    if (a == align_) return;
    align_ = a;
    alignEdge_ = kNoAlignEdge;
    if (parent_) parent_->Realign();
}

void TControl::SetAnchors(TAnchors a) { anchors_ = a; }

bool TControl::MouseCapture() const { return gCapture == this; }

void TControl::SetMouseCapture(bool v)
{
    // Releasing acts just when this control holds the capture, so it can't take the capture from
    // another control.
    if (v) SetCaptureControl(this);
    else if (gCapture == this) SetCaptureControl(nullptr);
}

void TControl::Invalidate()
{
    if (parent_ && visible_) parent_->InvalidateRect(BoundsRect());
}

void TControl::Repaint()
{
    Invalidate();
    Update();
}

void TControl::Update()
{
    if (parent_) parent_->Update();
}

void TControl::BringToFront()
{
    if (!parent_) {
        if (auto* w = dynamic_cast<TWinControl*>(this); w && w->impl()->widget) w->impl()->widget->raise();
        return;
    }
    // controls_ runs from back to front: the last entry is the frontmost, and SendToBack inserts
    // at the beginning. A windowed control's widget is raised as well, to keep Qt's stacking in
    // step.
    auto& v = parent_->controls_;
    v.erase(std::find(v.begin(), v.end(), this));
    v.push_back(this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->impl()->widget) w->impl()->widget->raise();
    Invalidate();
}

// The flags are copied now and compared when the returned function runs. A setter is called just
// for a flag that differs, since setting a flag to true takes the parent's value again. The
// control must still exist then.
std::function<void()> TControl::KeepBeyondSettings()
{
    return [this, color = parentColor_, font = parentFont_, hint = parentShowHint_, bidi = ParentBiDiMode] {
        if (color != parentColor_) SetParentColor(color);
        if (font != parentFont_) SetParentFont(font);
        if (hint != parentShowHint_) SetParentShowHint(hint);
        if (bidi != ParentBiDiMode) {
            ParentBiDiMode = bidi;
            if (bidi) FollowParentBiDiMode();
        }
    };
}

std::function<void()> TWinControl::KeepBeyondSettings()
{
    return [this, flags = TControl::KeepBeyondSettings(), order = controls_] {
        flags();
        // The saved pointers may belong to controls since freed, so each is looked up in controls_
        // before use. With A, B, C saved and C, N, A there now, bringing A and then C forward
        // gives N, A, C.
        if (controls_ == order) return;
        // Only those still its controls (what the read made is gone), brought forward in turn.
        for (TControl* c : order)
            if (std::find(controls_.begin(), controls_.end(), c) != controls_.end()) c->BringToFront();
    };
}

void TControl::SendToBack()
{
    if (!parent_) return;
    auto& v = parent_->controls_;
    v.erase(std::find(v.begin(), v.end(), this));
    v.insert(v.begin(), this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->impl()->widget) w->impl()->widget->lower();
    Invalidate();
}

LRESULT TControl::Perform(UINT msg, WPARAM w, LPARAM l)
{
    // The handlers run before this returns, and their answer comes back in Result, which starts at
    // 0.
    TMessage m{msg, w, l, 0};
    if (WindowProc) WindowProc(m);
    else WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& m)
{
    // Wheel messages carry screen coordinates, while the others are relative to the client, so
    // ClientToScreen would shift them wrongly.
    if (IsMouseMsg(m.Msg) && m.Msg != WM_MOUSEWHEEL) {
        gLastMouseControl = this;
        gLastMouseScreen = ClientToScreen(m.Pos());
    }
    // While this control is being dragged its mouse messages go to DragMouse first; those it takes
    // reach no handler.
    if (gDrag.source == this && IsMouseMsg(m.Msg) && DragMouse(this, m)) return;
    if (IsMouseMsg(m.Msg)) {
        switch (m.Msg) {
        case WM_MOUSEMOVE: {
            if (TControl* over = PointerOwner(); gMouseControl != over) {
                const TControlRef<const TControl> live(this), liveOver(over);
                TControl* old = gMouseControl;
                // Stored before the notices go out, so a mouse move handled inside one of them
                // does not send the same pair again.
                gMouseControl = over;
                if (old) old->Perform(CM_MOUSELEAVE);
                // The leave handler may have freed this control or the one about to be entered, so
                // both are checked before CM_MOUSEENTER is sent.
                if (!live || !liveOver) return;
                over->Perform(CM_MOUSEENTER);
                if (!live) return;
            }
            if (TWinControl* host = HostWindow(); host && host->impl()->widget) {
                // The window may pick the cursor itself; else this control's own shows.
                SetCursorTarget(host->impl()->widget);
                const TControlRef<const TControl> live(this);
                const LRESULT picked = host->Perform(WM_SETCURSOR, WPARAM(host->Handle()), MakeLParam(HTCLIENT, WM_MOUSEMOVE));
                if (!live) return;
                if (!picked && host->impl()->widget) {
                    if (cursor_ == crDefault) host->impl()->widget->unsetCursor();
                    else host->impl()->widget->setCursor(CursorFor(cursor_));
                }
            }
            if (gHintMouseHook) gHintMouseHook(this, m.Pos());
            break;
        }
        case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK:
            // The double-click and press codes are the same distance apart for each button: 0x203
            // becomes 0x201 and 0x206 becomes 0x204. Without csDoubleClicks, two quick clicks thus
            // give two ordinary ones.
            if (!(ControlStyle & csDoubleClicks)) m.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;  // a plain press
            break;
        default: break;
        }
    }
    if (hostDockSite_ && (m.Msg == CM_TEXTCHANGED || m.Msg == CM_VISIBLECHANGED)) {
        // The dock site hears of its client's caption and visibility after the client.
        const TControlRef<const TControl> live(this);
        Dispatch(m);
        // The client's own handler may have freed it or taken it out of the site, so the site is
        // read again before it is told.
        if (!live || !hostDockSite_) return;
        TDockNotifyRec rec{m.Msg, m.WParam, m.LParam};
        hostDockSite_->Perform(CM_DOCKNOTIFICATION, WPARAM(this), LPARAM(&rec));
        return;
    }
    Dispatch(m);
}

void TControl::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case WM_LBUTTONDOWN: WMLButtonDown(m); break;
    case WM_LBUTTONUP: WMLButtonUp(m); break;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(m); break;
    case WM_RBUTTONDOWN: WMRButtonDown(m); break;
    case WM_RBUTTONUP: WMRButtonUp(m); break;
    case WM_RBUTTONDBLCLK: WMRButtonDblClk(m); break;
    case WM_MBUTTONDOWN: WMMButtonDown(m); break;
    case WM_MBUTTONUP: WMMButtonUp(m); break;
    case WM_MBUTTONDBLCLK: WMMButtonDblClk(m); break;
    case WM_MOUSEMOVE: WMMouseMove(m); break;
    case WM_MOUSEWHEEL: WMMouseWheel(m); break;
    case WM_CANCELMODE: WMCancelMode(m); break;
    case WM_SIZE: WMSize(m); break;
    case WM_MOVE: WMMove(m); break;
    case WM_PAINT: WMPaint(m); break;
    case CM_MOUSEENTER: CMMouseEnter(m); break;
    case CM_MOUSELEAVE: CMMouseLeave(m); break;
    case CM_HINTSHOW: CMHintShow(m); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(m); break;
    case CM_VISIBLECHANGED: CMVisibleChanged(m); break;
    case CM_COLORCHANGED: CMColorChanged(m); break;
    case CM_FONTCHANGED: CMFontChanged(m); break;
    case CM_TEXTCHANGED: CMTextChanged(m); break;
    case CM_CURSORCHANGED: CMCursorChanged(m); break;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(m); break;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(m); break;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(m); break;
    case CM_HITTEST: CMHitTest(m); break;
    default: DefaultHandler(m); break;
    }
}

void TControl::DefaultHandler(TMessage&) {}

void TControl::MouseButtonMessage(TMessage& m, TMouseButton b, bool down, bool dbl)
{
    const TShiftState shift = KeysToShiftState(m.Keys()) | (dbl ? unsigned(ssDouble) : 0u);
    // A handler may free the control (a click that closes what it sits on).
    const TControlRef<const TControl> live(this);
    if (down) {
        // Another control holding the mouse is told to give up its press first. Its handlers can
        // run code that frees this control, hence the check that follows.
        if (gCapture && gCapture != this) gCapture->Perform(WM_CANCELMODE);
        if (!live) return;
        if (ControlStyle & csCaptureMouse) SetMouseCapture(true);
        if (dbl) {
            // A double-click doesn't set csClicked, so the release after it raises MouseUp without
            // a second Click.
            if (b == mbLeft && (ControlStyle & csClickEvents)) DblClick();
            if (!live) return;
        } else if (b == mbLeft && (ControlStyle & csClickEvents)) {
            ControlState |= csClicked;
        }
        if (!(ControlStyle & csNoStdEvents)) MouseDown(b, shift, m.XPos(), m.YPos());
        if (!live) return;
        if (b == mbLeft && !dbl && DragMode == dmAutomatic && !Dragging()) BeginDrag(false);
        return;
    }
    // The capture is released before Click runs, so a handler that opens another window doesn't
    // start with the mouse held here.
    if (ControlStyle & csCaptureMouse) SetMouseCapture(false);
    if (b == mbLeft && (ControlState & csClicked)) {
        // Cleared before Click, so messages handled inside it can't raise the click again.
        // Releasing outside the client area uses the press up without a Click: for a control 80
        // wide, a release at x 90.
        ControlState &= ~csClicked;
        if (PtInRect(ClientRect(), m.Pos())) Click();
        if (!live) return;
    }
    if (!(ControlStyle & csNoStdEvents)) MouseUp(b, shift, m.XPos(), m.YPos());
}

void TControl::WMLButtonDown(TWMMouse& m) { MouseButtonMessage(m, mbLeft, true, false); }
void TControl::WMLButtonUp(TWMMouse& m) { MouseButtonMessage(m, mbLeft, false, false); }
void TControl::WMLButtonDblClk(TWMMouse& m) { MouseButtonMessage(m, mbLeft, true, true); }
void TControl::WMRButtonDown(TWMMouse& m) { MouseButtonMessage(m, mbRight, true, false); }
void TControl::WMRButtonUp(TWMMouse& m)
{
    const TControlRef<const TControl> live(this);
    MouseButtonMessage(m, mbRight, false, false);
    if (!live) return;
    bool handled = false;
    DoContextPopup(m.Pos(), handled);
    // The menu hook runs after the ordinary release handling and OnContextPopup, if neither freed
    // the control and the popup was not marked handled.
    if (live && !handled && gContextMenuHook) gContextMenuHook(this, ClientToScreen(m.Pos()));
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled)
{
    if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}
void TControl::WMRButtonDblClk(TWMMouse& m) { MouseButtonMessage(m, mbRight, true, true); }
void TControl::WMMButtonDown(TWMMouse& m) { MouseButtonMessage(m, mbMiddle, true, false); }
void TControl::WMMButtonUp(TWMMouse& m) { MouseButtonMessage(m, mbMiddle, false, false); }
void TControl::WMMButtonDblClk(TWMMouse& m) { MouseButtonMessage(m, mbMiddle, true, true); }

void TControl::WMMouseMove(TWMMouseMove& m)
{
    if (!(ControlStyle & csNoStdEvents)) MouseMove(KeysToShiftState(m.Keys()), m.XPos(), m.YPos());
}

void TControl::WMMouseWheel(TWMMouseWheel& m)
{
    if (DoMouseWheel(KeysToShiftState(m.Keys()), m.WheelDelta(), m.Pos())) {
        m.Result = 1;
        return;
    }
    // Unhandled turns climb parent by parent until one handles them. The parameters pass
    // unchanged, which works because the position is in screen coordinates.
    if (parent_) m.Result = parent_->Perform(m.Msg, m.WParam, m.LParam);
}

void TControl::WMCancelMode(TWMCancelMode&)
{
    if (MouseCapture()) {
        SetMouseCapture(false);
        // Drops the pending press, so a later release does not count as a Click.
        ControlState &= ~csClicked;
    }
}

void TControl::WMSize(TWMSize&) { Resize(); }
void TControl::WMMove(TWMMove&) {}
void TControl::CMMouseEnter(TMessage& m) { DefaultHandler(m); }
void TControl::CMMouseLeave(TMessage& m) { DefaultHandler(m); }

void TControl::MouseDown(TMouseButton b, TShiftState s, int x, int y)
{
    if (OnMouseDown) OnMouseDown(this, b, s, x, y);
}
void TControl::MouseMove(TShiftState s, int x, int y)
{
    if (OnMouseMove) OnMouseMove(this, s, x, y);
}
void TControl::MouseUp(TMouseButton b, TShiftState s, int x, int y)
{
    if (OnMouseUp) OnMouseUp(this, b, s, x, y);
}
void TControl::Click()
{
    if (OnClick) OnClick(this);
}
void TControl::DblClick()
{
    if (OnDblClick) OnDblClick(this);
}
bool TControl::DoMouseWheel(TShiftState s, int delta, TPoint pos)
{
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, s, delta, pos, handled);
    // OnMouseWheel has the first say; if it leaves the turn unhandled, the sign picks the
    // direction: -120 goes down, 120 goes up. The base versions return false, which lets
    // WMMouseWheel pass the turn to the parent.
    if (!handled) handled = delta < 0 ? DoMouseWheelDown(s, pos) : DoMouseWheelUp(s, pos);
    return handled;
}
bool TControl::DoMouseWheelDown(TShiftState, TPoint) { return false; }
bool TControl::DoMouseWheelUp(TShiftState, TPoint) { return false; }
void TControl::Resize()
{
    if (OnResize) OnResize(this);
}

}  // namespace platform
