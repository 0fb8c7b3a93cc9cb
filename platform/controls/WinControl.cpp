// Windowed controls: children, alignment, focus and tab order, painting, keys, timers.
// A map of this file, top to bottom:
// - Helpers: the form a control belongs to, and where focus goes when it leaves one.
// - TWinControl's window: Handle, CreateParams, CreateHandle (size limits), DestroyHandle,
//   ApplyGeometry, the frame and border (FrameWidth, WMNCPaint), ClientRect, SetBounds, WMSize.
// - Visibility, enabled state and text (SetVisible moves focus out of a hidden control).
// - Children: InsertControl, RemoveControl, ContainsControl, ControlAtPos, Broadcast; the tab
//   order (TabOrder, SetTabOrder, GetTabOrderList) and CanFocus.
// - Keyboard windows: asking the server for the keyboard when a window shows or is pressed
//   (RequestKeyboard, NoteWindowShown, ActivateWindowOf, WindowHasKeyboard), modal scopes,
//   SetFocus, ShowWithoutActivating.
// - Alignment: EnableAlign, Realign, AlignControls.
// - Painting: Invalidate, InvalidateRect, Update; timers; the message path (WndProc,
//   Dispatch, DefaultHandler), WMPaint, BeginPaint/EndPaint, PaintControls, PaintTo,
//   WMEraseBkgnd, CMHitTest.
// - Focus messages: WMSetFocus, WMKillFocus, CMEnter/CMExit; keys: WMKeyDown, WMKeyUp,
//   WMChar and the KeyDown, KeyUp and KeyPress events.
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "platform/controls/ControlsPrivate.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WindowActivation.h"
#include "platform/TestRig.h"
#include "platform/system/KeyState.h"
#include "platform/XServer.h"
#include "base/ScopeGuard.h"

namespace platform {

namespace {
// Why a control that holds the focus (itself or a control inside it) can hold it no more.
enum class FocusEnd {
    Unusable,  // hidden or disabled, itself or a parent
    Removed,   // taken out of its parent
    Freed,     // freed: told nothing more
};

void MoveFocusOutOf(TWinControl* c, FocusEnd why);
// A control told of its exit before the focus left it: its focus loss tells it no more.
TWinControl* gExitedFirst = nullptr;

// The window whose form keeps a control as its active one: its top-level window, or for a
// pop-up window that a control owns (a calculator, a tree's pop-up editor), that control's.
TWinControl* FormWindowOf(TWinControl* c)
{
    TWinControl* top = TopOf(c);
    TWinControl* w = OwningControl(top);
    return !w || dynamic_cast<TCustomForm*>(w) ? top : FormWindowOf(w);
}

// The control that lost the focus without being left in that form's window.
TWinControl* LeftIn(TWinControl* window)
{
    for (TWinControl* c : gFocus.left)
        if (LiveWindowAt(c) && FormWindowOf(c) == window) return c;
    return nullptr;
}

// The focus leaves a control of a form for a control of another window of the program while
// the form still shows: as with another program, the form keeps the control as its active
// one. A grid, its in-place editors and the controls in pop-up windows (a control's, or a
// form with no border, such as a grid editor's own) are left at once.
bool LeftForAnotherWindow(TWinControl* c, TWinControl* next)
{
    if (!next || next == c || !LiveWindowAt(next) || !c->Parent() || c->ChildrenExitWithProgram() ||
        c->Parent()->ChildrenExitWithProgram())
        return false;
    TWinControl* top = TopOf(c);
    if (FormWindowOf(c) != top || FormWindowOf(next) == top) return false;
    if (auto* f = dynamic_cast<TCustomForm*>(top); f && f->BorderStyle() == bsNone) return false;
    const QWidget* w = HostWidget(top);
    return top->Visible() && w && w->isVisible();
}
}  // namespace

// ---------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), impl_(std::make_unique<Impl>())
{
    WindowMade(this);
    EnsureMessagePump();
    brush_.SetColor(Color());
}

void TWinControl::BeforeDestruction()
{
    // Freed with the focus in it: the focus moves on while the control is whole.
    if (!Destroying()) MoveFocusOutOf(this, FocusEnd::Freed);
    TControl::BeforeDestruction();
}

TWinControl::~TWinControl()
{
    // Freed without a word first (deleted): the focus still moves on.
    MoveFocusOutOf(this, FocusEnd::Freed);
    // Told while the controls inside are still there.
    for (TWinControl* p = Parent(); p; p = p->Parent()) p->ChildRemoved(this);
    for (TControl* c : dockClients_) c->hostDockSite_ = nullptr;
    dockClients_.clear();
    for (auto& t : impl_->timers) t.second->Stop();
    impl_->timers.clear();
    while (!controls_.empty()) {
        TControl* c = controls_.back();
        controls_.pop_back();
        c->parent_ = nullptr;
        delete c;
    }
    if (gFocus.focused == this) gFocus.focused = nullptr;
    std::erase(gFocus.left, this);
    if (gFocus.goingTo == this) gFocus.goingTo = nullptr;
    if (gExitedFirst == this) gExitedFirst = nullptr;
    if (gCaret.owner == this) {
        if (gCaret.timer) gCaret.timer->Stop();
        gCaret.owner = nullptr;
    }
    DestroyHandle();
}

HWND TWinControl::Handle()
{
    if (!impl_->widget) CreateHandle();
    return reinterpret_cast<HWND>(this);
}

bool TWinControl::HandleAllocated() const { return impl_->widget != nullptr; }

void TWinControl::CreateParams(TCreateParams& p)
{
    p.Caption = Text();
    p.X = Left();
    p.Y = Top();
    p.Width = Width();
    p.Height = Height();
    p.Style = Parent() ? DWORD(WS_CHILD) : DWORD(0);
}

namespace {

// A window's smallest and largest size, which Qt hands to the X server as its size hints.
void ApplySizeLimits(QWidget* w, const TWinControl* control, const TSizeConstraints& c)
{
    if (control->FixedSize()) {
        w->setFixedSize(std::max(1, control->Width()), std::max(1, control->Height()));
        return;
    }
    w->setMinimumSize(c.MinWidth, c.MinHeight);
    w->setMaximumSize(c.MaxWidth > 0 ? c.MaxWidth : QWIDGETSIZE_MAX, c.MaxHeight > 0 ? c.MaxHeight : QWIDGETSIZE_MAX);
}

}  // namespace

void TWinControl::CreateHandle()
{
    if (impl_->widget) return;
    EnsurePlatform();
    QWidget* parentWidget = nullptr;
    if (Parent()) {
        Parent()->HandleNeeded();
        parentWidget = Parent()->impl()->widget;
    }
    TCreateParams params;
    CreateParams(params);
    Qt::WindowFlags flags;
    if (!parentWidget) {
        if (TopLevelFlags()) {
            flags = Qt::WindowFlags(TopLevelFlags());
        } else {
            // A window of its own made from creation parameters: pop-ups have no frame.
            flags = Qt::Window;
            // A sizeable pop-up keeps the frame's border without a title bar.
            if ((params.Style & WS_POPUP) && (params.Style & WS_CAPTION) != WS_CAPTION)
                flags |= (params.Style & WS_THICKFRAME) ? Qt::CustomizeWindowHint : Qt::FramelessWindowHint;
            if (params.ExStyle & WS_EX_TOOLWINDOW) flags = (flags & ~Qt::WindowType_Mask) | Qt::Tool;
            if (params.ExStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
        }
    }
    // Working out the parameters may have needed the window already: keep that one.
    if (impl_->widget) return;
    impl_->widget = NewHostWidget(this, parentWidget, flags);
    QWidget* w = impl_->widget;
    impl_->applyingGeometry = true;
    const int pf = Parent() ? Parent()->FrameWidth() : 0;
    w->setGeometry(Left() + pf, Top() + pf, std::max(1, Width()), std::max(1, Height()));
    impl_->applyingGeometry = false;
    if (!parentWidget) {
        // The window manager learns the limits from the size hints made here.
        ApplySizeLimits(w, this, Constraints);
        w->setWindowTitle(AnsiToQString(Text()));
    }
    w->setEnabled(Enabled());
    if (Cursor() != crDefault) w->setCursor(CursorFor(Cursor()));
    if (impl_->shape) w->setMask(*impl_->shape);
    // A transparent window lets the parent paint under it first.
    if (parentWidget && (params.ExStyle & WS_EX_TRANSPARENT)) w->setAttribute(Qt::WA_OpaquePaintEvent, false);
    // The backing image is made when something draws or paints (EnsureBacking).
    LayoutScrollBars(this);
    for (TControl* c : controls_)
        if (auto* wc = dynamic_cast<TWinControl*>(c)) wc->CreateHandle();
    if (parentWidget) w->setVisible(Visible());
    CreateWnd();
}

void TWinControl::DestroyHandle()
{
    if (!impl_->widget) return;
    for (TControl* c : controls_)
        if (auto* wc = dynamic_cast<TWinControl*>(c)) wc->DestroyHandle();
    DestroyWnd();
    if (gCapture == this) SetCaptureControl(nullptr);
    QWidget* w = impl_->widget;
    impl_->widget = nullptr;
    impl_->bars[0] = impl_->bars[1] = nullptr;  // children of the window
    if (w->isWindow()) {
        LetGoOfHostWindow(w);
        return;
    }
    w->hide();
    delete w;
}

void TWinControl::ApplyGeometry()
{
    if (!impl_->widget) return;
    impl_->applyingGeometry = true;
    const int pf = Parent() ? Parent()->FrameWidth() : 0;
    if (!Parent()) ApplySizeLimits(impl_->widget, this, Constraints);
    impl_->widget->setGeometry(Left() + pf, Top() + pf, std::max(1, Width()), std::max(1, Height()));
    impl_->applyingGeometry = false;
    // The backing image takes the new size when it is next drawn on or painted: a window
    // laid out many times over before it shows fills one image, not one a step.
    LayoutScrollBars(this);
}

int TWinControl::FrameWidth() const
{
    TCreateParams p;
    const_cast<TWinControl*>(this)->CreateParams(p);
    int f = borderWidth_;
    if (p.ExStyle & WS_EX_CLIENTEDGE) f += 2;
    if (p.Style & WS_BORDER) f += 1;
    return f;
}

void TWinControl::SetBorderWidth(int w)
{
    w = std::max(0, w);
    if (w == borderWidth_) return;
    borderWidth_ = w;
    RecreateWnd();
}

void TWinControl::RecreateWnd()
{
    // The frame moves the client area: children and bars follow, handlers hear the size.
    for (TControl* c : controls_)
        if (auto* wc = dynamic_cast<TWinControl*>(c)) wc->ApplyGeometry();
    LayoutScrollBars(this);
    Perform(WM_SIZE, 0, MakeLParam(ClientWidth(), ClientHeight()));
    Realign();
    Invalidate();
}

void TWinControl::WMNCPaint(TMessage& m)
{
    HDC dc = m.DC();
    if (!dc) return;
    TCreateParams p;
    CreateParams(p);
    TRect r = Rect(0, 0, Width(), Height());
    if (p.Style & WS_BORDER) {
        const COLORREF c = GetSysColor(COLOR_WINDOWFRAME);
        FillRect(dc, {r.Left, r.Top, r.Right, r.Top + 1}, c);
        FillRect(dc, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, c);
        FillRect(dc, {r.Left, r.Top, r.Left + 1, r.Bottom}, c);
        FillRect(dc, {r.Right - 1, r.Top, r.Right, r.Bottom}, c);
        InflateRect(r, -1, -1);
    }
    if (p.ExStyle & WS_EX_CLIENTEDGE) DrawEdge(dc, r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    if (borderWidth_ > 0) {
        const COLORREF c = ColorToRGB(Color());
        TRect in = r;
        InflateRect(in, -borderWidth_, -borderWidth_);
        FillRect(dc, {r.Left, r.Top, r.Right, in.Top}, c);
        FillRect(dc, {r.Left, in.Bottom, r.Right, r.Bottom}, c);
        FillRect(dc, {r.Left, in.Top, in.Left, in.Bottom}, c);
        FillRect(dc, {in.Right, in.Top, r.Right, in.Bottom}, c);
    }
    // What the scroll bars leave of the corner between them.
    if (impl_->ScrollShown(SB_VERT) && impl_->ScrollShown(SB_HORZ)) {
        const int f = FrameWidth();
        const TRect c = ClientRect();
        FillRect(dc, {f + c.Right, f + c.Bottom, Width() - f, Height() - f}, GetSysColor(COLOR_BTNFACE));
    }
    m.Result = 0;
}

TRect TWinControl::ClientRect() const
{
    const int f = FrameWidth();
    TRect r = Rect(0, 0, std::max(0, Width() - 2 * f), std::max(0, Height() - 2 * f));
    if (impl_->ScrollShown(SB_VERT)) r.Right = std::max(0, r.Right - impl_->BarThickness(SB_VERT));
    if (impl_->ScrollShown(SB_HORZ)) r.Bottom = std::max(0, r.Bottom - impl_->BarThickness(SB_HORZ));
    return r;
}

void TWinControl::SetBounds(int l, int t, int w, int h)
{
    const TRect before = BoundsRect();
    // Store first so that handlers of WM_SIZE see the new size in the window too.
    TControl::SetBounds(l, t, w, h);
    if (BoundsRect() == before) return;
    const bool sized = before.Width() != Width() || before.Height() != Height();
    ApplyGeometry();
    if (sized) {
        Realign();
        Invalidate();
    }
}

void TWinControl::WMSize(TWMSize& m)
{
    Realign();
    TControl::WMSize(m);
}

namespace {

// The press held by a control in window (the window or a control inside it) ends: the control
// hears of it as of any cancelled press, and gives the mouse up.
void EndPressInside(TWinControl* window)
{
    TControl* held = gCapture;
    if (!held || !window->ContainsControl(held)) return;
    Guarded([held] { held->Perform(WM_CANCELMODE); });
    if (gCapture == held) SetCaptureControl(nullptr);
}

// The control after held in the form's tab order that can take the focus, none of them inside
// gone; null when there is none.
TWinControl* NextFocusable(TCustomForm* form, TWinControl* held, TWinControl* gone)
{
    std::vector<TWinControl*> list;
    form->GetTabOrderList(list);
    const auto at = std::find(list.begin(), list.end(), held);
    const std::size_t n = list.size(), start = at == list.end() ? n - 1 : std::size_t(at - list.begin());
    for (std::size_t step = 1; step <= n; ++step) {
        TWinControl* c = list[(start + step) % n];
        if (!gone->ContainsControl(c) && c->TabStop() && c->CanFocus()) return c;
    }
    return nullptr;
}

// The control that takes the focus from held, inside c that can hold it no more: the nearest
// tab stop holding c (a grid for its in-place editor), else the next control of the form; null
// for the form itself.
TWinControl* FocusHeir(TCustomForm* form, TWinControl* held, TWinControl* c)
{
    for (TWinControl* p = c->Parent(); p != form; p = p->Parent())
        if (p->TabStop() && p->CanFocus()) return p;
    return NextFocusable(form, held, c);
}

// The control of an inactive window that will have the keyboard when the window is active
// again (it lost the keyboard without being left) is inside c, which can hold it no more: it
// is left now (a control being freed hears nothing), and the control that would have taken the
// focus from it is the one the window focuses when it is active again.
void MoveKeptFocusOutOf(TWinControl* c, TCustomForm* form, FocusEnd why)
{
    const auto kept = std::ranges::find_if(gFocus.left, [c](TWinControl* x) { return x == c || c->ContainsControl(x); });
    if (kept == gFocus.left.end()) return;
    TWinControl* held = *kept;
    if (why == FocusEnd::Unusable && held->CanFocus()) return;
    gFocus.left.erase(kept);
    TWinControl* heir = FocusHeir(form, held, c);
    if (why != FocusEnd::Freed) {
        const TControlRef<TWinControl> live(heir);
        held->Perform(CM_EXIT);
        if (heir && !live) heir = nullptr;
    }
    // The host gives it the focus, with its enter notice, when the window is active again.
    if (heir && !form->Destroying()) FocusOnReturn(heir);
}

// The focus is in c (c or a control inside it), which can hold it no more: it moves, with the
// notices of a focus move, to the nearest tab stop holding c (a grid for its in-place editor),
// else to the next control of the form, else the form. A control being freed hears nothing.
// The same holds for the control an inactive window keeps for when it is active again.
void MoveFocusOutOf(TWinControl* c, FocusEnd why)
{
    if (!c->Parent() || dynamic_cast<TCustomForm*>(c)) return;
    TCustomForm* form = GetParentForm(c);
    if (!form || form->Destroying()) return;
    for (TWinControl* p = c->Parent(); p != form; p = p->Parent())
        if (p->Destroying()) return;  // a parent that goes moves the focus out of itself
    TWinControl* held = gFocus.focused;
    if (!held || (held != c && !c->ContainsControl(held))) {
        if (!(why == FocusEnd::Unusable && c->Destroying())) MoveKeptFocusOutOf(c, form, why);
        return;
    }
    if (why == FocusEnd::Unusable && (c->Destroying() || held->CanFocus())) return;
    if (why == FocusEnd::Freed) gFocus.focused = nullptr;
    if (TWinControl* heir = FocusHeir(form, held, c)) heir->SetFocus();
    else if (form->CanFocus()) form->SetFocus();
}

}  // namespace

void TWinControl::SetVisible(bool v)
{
    TControl::SetVisible(v);
    // A window of its own (a drop-down, a pop-up editor) that a key or a timer hides while
    // the button is held in it ends that press: the release, wherever it lands, chooses
    // nothing the hiding cancelled, and no control is left pressed.
    if (!v && !Parent()) EndPressInside(this);
    // Before the host's window goes: the host would drop the focus without a word.
    if (!v) MoveFocusOutOf(this, FocusEnd::Unusable);
    if (impl_->widget) impl_->widget->setVisible(v);
    else if (v && (!Parent() || Parent()->HandleAllocated())) {
        CreateHandle();
        if (!Parent()) impl_->widget->show();
    }
}

void TWinControl::SetEnabled(bool e)
{
    TControl::SetEnabled(e);
    // Before the host's window goes: the host would drop the focus without a word.
    if (!e) MoveFocusOutOf(this, FocusEnd::Unusable);
    if (impl_->widget) impl_->widget->setEnabled(e);
}

void TWinControl::SetText(const std::string& s)
{
    TControl::SetText(s);
    if (impl_->widget && impl_->widget->isWindow()) impl_->widget->setWindowTitle(AnsiToQString(s));
}

void TWinControl::InsertControl(TControl* c)
{
    controls_.push_back(c);
    c->parent_ = this;
    c->anchorRight_ = ClientWidth() - (c->left_ + c->width_);
    c->anchorBottom_ = ClientHeight() - (c->top_ + c->height_);
    if (c->parentFont_) c->ParentFontChanged();
    if (c->parentColor_) {
        c->color_ = Color();
        c->Perform(CM_COLORCHANGED);
    }
    if (c->parentShowHint_) c->Perform(CM_PARENTSHOWHINTCHANGED);
    if (c->ParentBiDiMode) c->FollowParentBiDiMode();
    if (auto* wc = dynamic_cast<TWinControl*>(c)) {
        if (wc->impl_->widget) {
            if (impl_->widget) {
                wc->impl_->widget->setParent(impl_->widget);
                wc->impl_->widget->setVisible(wc->Visible());
            } else {
                wc->DestroyHandle();
            }
        } else if (impl_->widget) {
            wc->CreateHandle();
        }
    }
    if (c->Align() != alNone) Realign();
    c->Invalidate();
}

void TWinControl::RemoveControl(TControl* c)
{
    auto it = std::find(controls_.begin(), controls_.end(), c);
    if (it == controls_.end()) return;
    // While it is still in the form: the focus moves on as from a hidden control.
    if (auto* wc = dynamic_cast<TWinControl*>(c)) {
        MoveFocusOutOf(wc, FocusEnd::Removed);
        it = std::find(controls_.begin(), controls_.end(), c);
        if (it == controls_.end()) return;
    }
    c->Invalidate();
    controls_.erase(it);
    c->parent_ = nullptr;
    for (TWinControl* p = this; p; p = p->Parent()) p->ChildRemoved(c);
    if (auto* wc = dynamic_cast<TWinControl*>(c)) wc->DestroyHandle();
    if (c->Align() != alNone) Realign();
}

bool TWinControl::ContainsControl(const TControl* c) const
{
    for (const TControl* p = c; p; p = p->Parent())
        if (p == this) return true;
    return false;
}

TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled, bool allowWinControls) const
{
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* c = *it;
        if (!allowWinControls && dynamic_cast<TWinControl*>(c)) continue;
        if (!c->Visible() || (!allowDisabled && !c->Enabled())) continue;
        if (PtInRect(c->BoundsRect(), p)) {
            TMessage hit{CM_HITTEST, 0, MakeLParam(p.X - c->Left(), p.Y - c->Top()), 0};
            c->WindowProc(hit);
            if (hit.Result) return c;
        }
    }
    return nullptr;
}

void TWinControl::Broadcast(TMessage& m)
{
    for (TControl* c : std::vector<TControl*>(controls_)) {
        c->WindowProc(m);
        if (m.Result) return;
    }
}

namespace {

// The controls that hold a place in their parent's tab order: windowed ones, not a
// control's inner parts (a form's menu bar, a hidden helper window), which no stream holds.
bool HoldsTabPlace(const TControl* c) { return dynamic_cast<const TWinControl*>(c) && !c->IsSubComponent(); }

}  // namespace

int TWinControl::TabOrder() const
{
    if (!Parent()) return -1;
    int n = 0;
    for (TControl* c : Parent()->controls_) {
        if (c == this) return HoldsTabPlace(c) ? n : -1;
        if (HoldsTabPlace(c)) ++n;
    }
    return -1;
}

void TWinControl::SetTabOrder(int v)
{
    if (!Parent() || v == TabOrder()) return;
    auto& list = Parent()->controls_;
    list.erase(std::find(list.begin(), list.end(), this));
    int n = 0;
    auto it = list.begin();
    for (; it != list.end(); ++it) {
        if (!HoldsTabPlace(*it)) continue;
        if (n == v) break;
        ++n;
    }
    list.insert(it, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list)
{
    for (TControl* c : controls_)
        if (auto* wc = dynamic_cast<TWinControl*>(c)) {
            list.push_back(wc);
            wc->GetTabOrderList(list);
        }
}

bool TWinControl::CanFocus() const
{
    const TControl* top = this;
    for (const TControl* c = this; c; c = c->Parent()) {
        if (!c->Visible() || !c->Enabled()) return false;
        top = c;
    }
    // A tool-tip window (a lookup list, a drop-down calendar) is never activated: the control
    // that showed it keeps the focus and the keyboard.
    const auto* w = dynamic_cast<const TWinControl*>(top);
    return !w || (Qt::WindowFlags(w->TopLevelFlags()) & Qt::WindowType_Mask) != Qt::ToolTip;
}

namespace {

// The window the host's keyboard goes to.
bool HasKeyboard(QWidget* window)
{
    return window->windowHandle() && QGuiApplication::focusWindow() == window->windowHandle();
}

bool OnScreen() { return QGuiApplication::platformName() != QLatin1String("offscreen"); }

class AskWhenShown : public QObject {
public:
    explicit AskWhenShown(QObject* parent) : QObject(parent) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        QWidget* w = gFocus.waitingForKeyboard;
        if (!w || w->windowHandle() != o) return false;
        if (e->type() == QEvent::Hide) {
            gFocus.waitingForKeyboard = nullptr;
        } else if (e->type() == QEvent::Expose && w->windowHandle()->isExposed()) {
            gFocus.waitingForKeyboard = nullptr;
            w->activateWindow();
            TakeKeyboardUnmanaged(w->windowHandle());
        }
        return false;
    }
};

// A press on a window of the program while no shown window of it has the keyboard (another
// program has it, or the root or none) takes it back, also where the host, for a while after
// the keyboard went, still names the window that had it as its focus window and asks for
// nothing when that window is pressed. The server's focus events that came before the press
// say where the keyboard was when it was made.
class AskOnPress : public QObject {
public:
    explicit AskOnPress(QObject* parent) : QObject(parent) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::MouseButtonPress || !o->isWindowType()) return false;
        auto* w = static_cast<QWindow*>(o);
        if (!w->isTopLevel() || ServerKeyboardHolder() == KeyboardHolder::ShownWindowOfProgram) return false;
        // Whether or not the host still names it its focus window; a tool tip takes no keyboard.
        if (w != QGuiApplication::focusWindow() && (w->type() == Qt::ToolTip || (w->flags() & Qt::WindowDoesNotAcceptFocus)))
            return false;
        // A press on a window that a modal window blocks gives the modal window the keyboard.
        if (QWindow* modal = QGuiApplication::modalWindow();
            modal && w != modal && !modal->isAncestorOf(w, QWindow::IncludeTransients))
            w = modal;
        // A press while a pop-up holds the pointer (a completion list of a host dialog) goes
        // to the pop-up, which cannot take the keyboard: the window with the focus asks.
        QWidget* popup = QApplication::activePopupWidget();
        QWidget* focus = QApplication::focusWidget();
        if (w->type() == Qt::Popup && popup && popup->windowHandle() == w && focus && focus->window() != popup) {
            if (QWindow* owner = focus->window()->windowHandle()) w = owner;
        }
        w->requestActivate();
        return false;
    }
};

}  // namespace

void WatchPressesForKeyboard()
{
    if (!X11Connection()) return;
    static AskOnPress* asker = [] {
        auto* a = new AskOnPress(qApp);
        qApp->installEventFilter(a);
        return a;
    }();
    (void)asker;
}

void RequestKeyboard(QWidget* window)
{
    // A window that a modal window blocks cannot have the keyboard: the modal window asks
    // instead, so that a request made while the modal window is still on its way to the
    // screen does not take its place.
    QWindow* modal = QGuiApplication::modalWindow();
    if (QWindow* h = window->windowHandle(); modal && h && h != modal && !modal->isAncestorOf(h, QWindow::IncludeTransients))
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == modal && top->isVisible()) {
                window = top;
                break;
            }
    QWindow* handle = window->windowHandle();
    if (OnScreen() && handle && !handle->isExposed()) {
        static AskWhenShown* asker = new AskWhenShown(qApp);
        gFocus.waitingForKeyboard = window;
        handle->installEventFilter(asker);
        return;
    }
    gFocus.waitingForKeyboard = nullptr;
    NoteWindowShown(window);
    window->activateWindow();
    TakeKeyboardUnmanaged(handle);
}

void NoteWindowShown(QWidget* window)
{
    // One already active is activated by nothing more.
    if (!OnScreen()) gFocus.activationDue = window->isActiveWindow() ? nullptr : window;
}

void NoteWindowActivated(QWidget* window)
{
    if (gFocus.activationDue == window) gFocus.activationDue = nullptr;
}

bool ActivationOvertaken(QWidget* window)
{
    QWidget* due = gFocus.activationDue;
    if (!due || due == window) return false;
    if (!due->isVisible() || due->isActiveWindow()) {
        gFocus.activationDue = nullptr;
        return false;
    }
    return true;
}

void ActivateWindowOf(TWinControl* c)
{
    QWidget* w = c ? HostWidget(c) : nullptr;
    if (!w || !w->window()->isVisible()) return;
    // On a display the window asks the server (or its window manager) for the keyboard. The
    // toolkit may still name it its focus window when, on a busy machine, the server has
    // already given the keyboard to a pop-up of the program: asked, it takes the keyboard
    // before the pop-up hides, which would leave it to the root.
    if (OnScreen() && HasKeyboard(w->window()) && !KeyboardElsewhereInProgram(w->window()->windowHandle())) return;
    RequestKeyboard(w->window());
}

bool WindowHasKeyboard(TWinControl* c)
{
    QWidget* w = c ? HostWidget(c) : nullptr;
    return w && OnScreen() && w->window()->isVisible() && HasKeyboard(w->window());
}

struct TModalWindowScope::Impl {
    TControlRef<TWinControl> focused, window;
    QPointer<QWidget> raised;  // the modal window put among the stay-on-top ones
};

namespace {
// The top-level window that holds c, when it shows.
TWinControl* ShownTopOf(TWinControl* c)
{
    TWinControl* top = c ? TopOf(c) : nullptr;
    const QWidget* w = top ? HostWidget(top) : nullptr;
    return w && w->isVisible() ? top : nullptr;
}

// The user's key or button ends the keyboard's return (FocusOwner::returning).
class ForgetReturning : public QObject {
public:
    explicit ForgetReturning(QObject* parent) : QObject(parent) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress) gFocus.returning = nullptr;
        return false;
    }
};

void NoteKeyboardReturning(TWinControl* top)
{
    static ForgetReturning* forget = [] {
        auto* f = new ForgetReturning(qApp);
        qApp->installEventFilter(f);
        return f;
    }();
    (void)forget;
    gFocus.returning = top;
}
}  // namespace

TWinControl* DialogOwner()
{
    if (TWinControl* r = gFocus.returning) {
        if (ShownTopOf(r) && FocusedWindow() != r) return r;
        gFocus.returning = nullptr;
    }
    if (TWinControl* w = ShownTopOf(gFocus.focused)) return w;
    if (TWinControl* w = ShownTopOf(FocusWhenProgramLeft())) return w;
    return ShownTopOf(Application ? Application->MainForm() : nullptr);
}

TWinControl* TransientOwner(QWidget* window)
{
    const QWindow* parent = window && window->windowHandle() ? window->windowHandle()->transientParent() : nullptr;
    if (!parent) return nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == parent) return HostWidgetOwner(top);
    return nullptr;
}

void SetTransientFor(QWidget* window, QWidget* owner)
{
    if (!window || !owner || !window->isWindow() || owner->window() == window) return;
    window->winId();
    owner->window()->winId();
    if (QWindow* w = window->windowHandle()) w->setTransientParent(owner->window()->windowHandle());
}

TModalWindowScope::TModalWindowScope() : impl_(std::make_unique<Impl>())
{
    impl_->window = DialogOwner();
    // The control that had the focus, also when another program has the keyboard now.
    TWinControl* focused = gFocus.focused ? gFocus.focused : LeftIn(impl_->window);
    impl_->focused = focused;
    ForgetLastPresses();
    if (gCapture) Guarded([] { gCapture->Perform(WM_CANCELMODE); });
    FocusTrace("modal starts");
}

TWinControl* TModalWindowScope::Owner() const { return impl_->window; }

bool KeepAboveStayOnTop(QWidget* dialog)
{
    if (!dialog || !dialog->isWindow() || (dialog->windowFlags() & Qt::WindowStaysOnTopHint)) return false;
    for (const QWidget* top : QApplication::topLevelWidgets())
        if (top != dialog && top->isVisible() && (top->windowFlags() & Qt::WindowStaysOnTopHint) &&
            top->windowType() != Qt::ToolTip && top->windowType() != Qt::Popup) {
            dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            return true;
        }
    return false;
}

void TModalWindowScope::BelongToOwner(TWinControl* dialog) const
{
    QWidget* w = HostWidget(dialog);
    if (KeepAboveStayOnTop(w)) impl_->raised = w;
    SetTransientFor(w, HostWidget(Owner()));
}

TModalWindowScope::~TModalWindowScope()
{
    FocusTrace("modal ends");
    const Qt::MouseButtons held = QGuiApplication::mouseButtons();
    NoteKeyEvent(VK_LBUTTON, held & Qt::LeftButton);
    NoteKeyEvent(VK_RBUTTON, held & Qt::RightButton);
    NoteKeyEvent(VK_MBUTTON, held & Qt::MiddleButton);
    TWinControl* f = impl_->focused;
    TWinControl* w = impl_->window;
    // A form shown modally once may show again without a stay-on-top window to stand above.
    if (QWidget* r = impl_->raised; r && !r->isVisible()) r->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    // The modal window that had the keyboard has hidden. Asked before the toolkit has heard
    // where the keyboard went, the toolkit sets it on the server itself with an old time, which
    // the server ignores; a window manager that has not let the window go yet hands it to a
    // window of its own choosing after the request.
    if (const QWindow* gone = QGuiApplication::focusWindow(); gone && !gone->isVisible()) AwaitKeyboardLeft(gone);
    TWinControl* back = nullptr;
    Guarded([&] {
        if (f && f->CanFocus()) {
            back = f;
            f->SetFocus();
        } else if (w && w->Visible()) {
            back = w;
            ActivateWindowOf(w);
        }
    });
    if (back && LiveWindowAt(back) && OnScreen()) NoteKeyboardReturning(TopOf(back));
}

void TWinControl::SetFocus()
{
    HandleNeeded();
    QWidget* w = impl_->widget;
    TWinControl* const exitedBefore = gExitedFirst;  // this call may run inside another's exit
    base::ScopeExit moved([exitedBefore] { gExitedFirst = exitedBefore; });
    if (gFocus.focused != this) {
        // The control the focus leaves for another control of its window is told first; when
        // it refuses (raises), the focus stays where it is.
        TWinControl* leaving = gFocus.focused && TopOf(gFocus.focused) == TopOf(this) ? gFocus.focused : LeftIn(FormWindowOf(this));
        if (leaving && leaving != this && leaving != gExitedFirst && LiveWindowAt(leaving) &&
            TopOf(leaving) == TopOf(this)) {
            gExitedFirst = leaving;
            const TControlRef<const TControl> live(this);
            leaving->Perform(CM_EXIT);
            std::erase(gFocus.left, leaving);
            if (!live) return;
        }
    }
    // A window given the focus takes the keyboard: keys typed now come to it, not to the
    // window that had them.
    if (OnScreen()) ActivateWindowOf(this);
    if (gFocus.focused == this) {
        // Shown again after a hide: the host's focus comes back here, not to the window.
        if (w->window()->focusWidget() != w) w->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (w->window()->isActiveWindow()) {
        w->setFocus(Qt::OtherFocusReason);
        if (gFocus.focused == this) return;
    }
    // Inactive or off-screen windows get no focus events from the host: move the focus here.
    TWinControl* old = gFocus.focused;
    if (old) old->Perform(WM_KILLFOCUS, WPARAM(this));
    Perform(WM_SETFOCUS, WPARAM(old));
    if (LiveWindowAt(this) && impl_->widget) impl_->widget->setFocus(Qt::OtherFocusReason);
}

void FocusOnReturn(TWinControl* c)
{
    if (!c || !LiveSerial(c) || !OnScreen() || !c->CanFocus()) return;
    c->HandleNeeded();
    QWidget* w = HostWidget(c);
    // An inactive window's focus widget only takes the host's focus when it is activated.
    if (w && !w->window()->isActiveWindow()) w->setFocus(Qt::OtherFocusReason);
}

void ShowWithoutActivating(TWinControl* c)
{
    c->HandleNeeded();
    if (QWidget* w = HostWidget(c)) {
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        w->show();
        w->raise();
    }
    c->TControl::SetVisible(true);
}

bool TWinControl::Focused() const { return gFocus.focused == this; }

void TWinControl::EnableAlign()
{
    if (alignLevel_ > 0 && --alignLevel_ == 0) Realign();
}

void TWinControl::LoadingChanged(bool Loading)
{
    TControl::LoadingChanged(Loading);
    if (Loading) DisableAlign();
    else EnableAlign();
}

void TWinControl::Realign()
{
    if (alignLevel_ > 0 || aligning_) return;
    TRect r = ClientRect();
    AdjustClientRect(r);
    aligning_ = true;
    base::ScopeExit restore([&] { aligning_ = false; });
    AlignControls(nullptr, r);
}

// The edges bottom- and right-aligned controls are ordered by: where a control stood before
// it changed only its size, so that growing does not carry it past its neighbours.
int TWinControl::BottomEdge(const TControl* c)
{
    return c->alignEdge_ != TControl::kNoAlignEdge ? c->alignEdge_ : c->Top() + c->Height();
}

int TWinControl::RightEdge(const TControl* c)
{
    return c->alignEdge_ != TControl::kNoAlignEdge ? c->alignEdge_ : c->Left() + c->Width();
}

void TWinControl::AlignControls(TControl*, TRect& r)
{
    auto take = [&](TAlign a) {
        std::vector<TControl*> list;
        for (TControl* c : controls_)
            if (c->Align() == a && c->Visible()) list.push_back(c);
        std::stable_sort(list.begin(), list.end(), [a](TControl* x, TControl* y) {
            switch (a) {
            case alTop: return x->Top() < y->Top();
            case alBottom: return BottomEdge(x) > BottomEdge(y);
            case alLeft: return x->Left() < y->Left();
            case alRight: return RightEdge(x) > RightEdge(y);
            default: return false;
            }
        });
        return list;
    };
    for (TControl* c : take(alTop)) {
        c->SetBounds(r.Left, r.Top, r.Width(), c->Height());
        r.Top += c->Height();
    }
    for (TControl* c : take(alBottom)) {
        c->SetBounds(r.Left, r.Bottom - c->Height(), r.Width(), c->Height());
        c->alignEdge_ = TControl::kNoAlignEdge;
        r.Bottom -= c->Height();
    }
    for (TControl* c : take(alLeft)) {
        c->SetBounds(r.Left, r.Top, c->Width(), r.Height());
        r.Left += c->Width();
    }
    for (TControl* c : take(alRight)) {
        c->SetBounds(r.Right - c->Width(), r.Top, c->Width(), r.Height());
        c->alignEdge_ = TControl::kNoAlignEdge;
        r.Right -= c->Width();
    }
    for (TControl* c : take(alClient)) c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    // Right and bottom anchors keep their distance to the parent's edges.
    for (TControl* c : controls_) {
        if (c->Align() != alNone || (c->anchorRight_ < 0 && c->anchorBottom_ < 0)) continue;
        const TAnchors a = c->Anchors();
        int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
        if ((a & akRight) && c->anchorRight_ >= 0) {
            if (a & akLeft) w = std::max(0, ClientWidth() - c->anchorRight_ - l);
            else l = ClientWidth() - c->anchorRight_ - w;
        }
        if ((a & akBottom) && c->anchorBottom_ >= 0) {
            if (a & akTop) h = std::max(0, ClientHeight() - c->anchorBottom_ - t);
            else t = ClientHeight() - c->anchorBottom_ - h;
        }
        c->SetBounds(l, t, w, h);
    }
}

void TWinControl::Invalidate()
{
    if (impl_->widget) {
        const QRect all(0, 0, Width(), Height());
        // All of it already waits for a paint: many changes in a row ask for it once. (A
        // region "contains" a rectangle it only overlaps: the whole must be left over.)
        if (!all.isEmpty() && (QRegion(all) - impl_->invalid).isEmpty()) return;
        impl_->invalid |= all;
        if (!impl_->redrawOff) impl_->widget->update();
    }
}

void TWinControl::InvalidateRect(const TRect& r)
{
    if (impl_->widget && !IsRectEmpty(r)) {
        const int f = FrameWidth();
        const QRect q = ToQRect(r).translated(f, f);
        impl_->invalid |= q;
        if (!impl_->redrawOff) impl_->widget->update(q);
    }
}

void TWinControl::Update()
{
    if (impl_->widget && impl_->widget->isVisible() && !impl_->redrawOff && !impl_->invalid.isEmpty())
        impl_->widget->repaint(impl_->invalid);
}

bool TWinControl::RedrawEnabled() const { return !impl_->redrawOff; }

bool TWinControl::SetTimer(UINT id, UINT interval)
{
    auto& t = impl_->timers[id];
    if (!t) {
        t = std::make_unique<TClockTimer>();
        t->OnTimeout = [this, id] { Guarded([&] { Perform(WM_TIMER, id); }); };
    }
    t->Start(int(std::max<UINT>(interval, 1)));
    return true;
}

bool TWinControl::KillTimer(UINT id) { return impl_->timers.erase(id) > 0; }

bool TWinControl::IsControlMouseMsg(TMessage& m)
{
    if (m.Msg == WM_MOUSEWHEEL) return false;
    TControl* target = nullptr;
    if (gCapture) {
        if (gCapture->Parent() == this && !dynamic_cast<TWinControl*>(gCapture)) target = gCapture;
    } else {
        target = ControlAtPos(m.Pos(), false);
    }
    if (!target) return false;
    TMessage t{m.Msg, m.WParam, MakeLParam(m.XPos() - target->Left(), m.YPos() - target->Top()), 0};
    target->WindowProc(t);
    m.Result = t.Result;
    return true;
}

void TWinControl::WndProc(TMessage& m)
{
    if (gMouseActivateHook && (m.Msg == WM_LBUTTONDOWN || m.Msg == WM_RBUTTONDOWN || m.Msg == WM_MBUTTONDOWN ||
                               m.Msg == WM_LBUTTONDBLCLK)) {
        const TControlRef<const TControl> live(this);
        gMouseActivateHook(this);
        if (!live) return;
    }
    if (IsMouseMsg(m.Msg) && IsControlMouseMsg(m)) return;
    TControl::WndProc(m);
}

namespace {

// Alt with a letter: the control whose caption has it as accelerator, else the menu bar.
// It is never typed, whatever the focused control does with characters.
void SysChar(TWinControl* target, TMessage& m)
{
    if (gMenuKeyHook) gMenuKeyHook(target, m.Msg, Word(m.WParam), m.LParam);
    else KeyTopOf(target)->Perform(CM_DIALOGCHAR, m.WParam, m.LParam);
    m.WParam = 0;
}

}  // namespace

void TWinControl::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case WM_ERASEBKGND: WMEraseBkgnd(m); break;
    case WM_NCPAINT: WMNCPaint(m); break;
    case WM_SETFOCUS: WMSetFocus(m); break;
    case WM_KILLFOCUS: {
        TWinControl* const outer = gFocus.goingTo;
        auto* next = reinterpret_cast<TWinControl*>(m.WParam);
        gFocus.goingTo = next && next != this && LiveWindowAt(next) ? next : nullptr;
        base::ScopeExit restore([&] { gFocus.goingTo = outer; });
        if (LeftForAnotherWindow(this, gFocus.goingTo)) m.LParam = FOCUS_PROGRAM_SWITCH;
        WMKillFocus(m);
        break;
    }
    case WM_KEYDOWN: WMKeyDown(m); break;
    case WM_KEYUP: WMKeyUp(m); break;
    case WM_CHAR: WMChar(m); break;
    case WM_SYSKEYDOWN: WMSysKeyDown(m); break;
    case WM_SYSKEYUP: WMSysKeyUp(m); break;
    case WM_SYSCHAR: SysChar(this, m); break;
    case WM_TIMER: WMTimer(m); break;
    case WM_HSCROLL: WMHScroll(m); break;
    case WM_VSCROLL: WMVScroll(m); break;
    case WM_GETDLGCODE: WMGetDlgCode(m); break;
    case WM_SETCURSOR: WMSetCursor(m); break;
    case WM_NCHITTEST: WMNCHitTest(m); break;
    case CM_ENTER: CMEnter(m); break;
    case CM_EXIT: CMExit(m); break;
    case CM_DIALOGKEY: CMDialogKey(m); break;
    case CM_WANTSPECIALKEY: CMWantSpecialKey(m); break;
    case CM_DOCKCLIENT: CMDockClient(m); break;
    case CM_UNDOCKCLIENT: CMUnDockClient(m); break;
    case CM_DOCKNOTIFICATION: CMDockNotification(m); break;
    default: TControl::Dispatch(m); break;
    }
}

void TWinControl::DefaultHandler(TMessage& m)
{
    switch (m.Msg) {
    case CM_COLORCHANGED:
        brush_.SetColor(Color());
        for (TControl* c : controls_) c->Perform(CM_PARENTCOLORCHANGED);
        break;
    case CM_FONTCHANGED:
        for (TControl* c : controls_) c->Perform(CM_PARENTFONTCHANGED);
        break;
    case CM_SHOWHINTCHANGED:
        for (TControl* c : controls_) c->Perform(CM_PARENTSHOWHINTCHANGED);
        break;
    case WM_SETREDRAW:
        impl_->redrawOff = m.WParam == 0;
        // What was invalidated meanwhile paints now.
        if (!impl_->redrawOff && impl_->widget && !impl_->invalid.isEmpty()) impl_->widget->update(impl_->invalid.boundingRect());
        break;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
        // Default and cancel buttons, accelerators: the first control that takes it.
        Broadcast(m);
        break;
    default: break;
    }
    TControl::DefaultHandler(m);
}

void TWinControl::WMPaint(TWMPaint& m) { PaintHandler(m); }

void TWinControl::PaintHandler(TWMPaint& m)
{
    HDC dc = m.DC() ? m.DC() : impl_->paintDC;
    if (!dc) return;
    int saved = SaveDC(dc);
    PaintWindow(dc);
    RestoreDC(dc, saved);
    PaintControls(dc, nullptr);
}

HDC BeginPaint(HWND h, PAINTSTRUCT& ps)
{
    ps = PAINTSTRUCT{};
    TWinControl* c = TWinControl::FromHandle(h);
    if (!c) return nullptr;
    ps.hdc = c->impl()->paintDC;
    if (!ps.hdc) {
        ps.hdc = GetDC(h);
        ps.fOwnDC = true;
    }
    if (ps.hdc) GetClipBox(ps.hdc, &ps.rcPaint);
    return ps.hdc;
}

bool EndPaint(HWND h, const PAINTSTRUCT& ps)
{
    if (ps.fOwnDC && ps.hdc) ReleaseDC(h, ps.hdc);
    return true;
}

void TWinControl::PaintControls(HDC dc, TControl* first)
{
    auto it = controls_.begin();
    if (first) it = std::find(controls_.begin(), controls_.end(), first);
    for (; it != controls_.end(); ++it) {
        TControl* c = *it;
        if (dynamic_cast<TWinControl*>(c) || !c->Visible()) continue;
        TRect clip;
        GetClipBox(dc, &clip);
        TRect dummy;
        if (!IntersectRect(dummy, clip, c->BoundsRect())) continue;
        int saved = SaveDC(dc);
        TPoint org;
        GetViewportOrgEx(dc, &org);
        SetViewportOrgEx(dc, org.X + c->Left(), org.Y + c->Top(), nullptr);
        IntersectClipRect(dc, 0, 0, c->Width(), c->Height());
        c->Perform(WM_PAINT, WPARAM(dc));
        RestoreDC(dc, saved);
    }
}

void TWinControl::PaintTo(HDC dc, int x, int y)
{
    if (!dc) return;
    int saved = SaveDC(dc);
    TPoint org;
    GetViewportOrgEx(dc, &org);
    SetViewportOrgEx(dc, org.X + x, org.Y + y, nullptr);
    IntersectClipRect(dc, 0, 0, Width(), Height());
    if (impl_->shape) {
        HRGN shape = CreateRectRgn(0, 0, 0, 0);
        shape->rgn = impl_->shape->translated(dc->ToDevice(0, 0));
        ExtSelectClipRgn(dc, shape, RGN_AND);
        DeleteObject(shape);
    }
    const int f = FrameWidth();
    if (f > 0 || (impl_->ScrollShown(SB_VERT) && impl_->ScrollShown(SB_HORZ))) Perform(WM_NCPAINT, WPARAM(dc));
    // The scroll bars, as the host draws them.
    for (QScrollBar* bar : impl_->bars)
        if (bar && bar->isVisibleTo(impl_->widget) && dc->image) {
            QPainter p(dc->image);
            p.setClipRegion(dc->EffectiveClip());
            bar->render(&p, dc->ToDevice(bar->x(), bar->y()), QRegion(), QWidget::DrawWindowBackground);
        }
    SetViewportOrgEx(dc, org.X + x + f, org.Y + y + f, nullptr);
    const TRect client = ClientRect();
    IntersectClipRect(dc, 0, 0, client.Width(), client.Height());
    Perform(WM_ERASEBKGND, WPARAM(dc));
    Perform(WM_PAINT, WPARAM(dc));
    if (!impl_->glFrame.isNull() && dc->image) {
        QPainter p(dc->image);
        p.setClipRegion(dc->EffectiveClip());
        p.drawImage(dc->ToDevice(0, 0), impl_->glFrame);
    }
    RestoreDC(dc, saved);
    // The children of a shaped window show only inside its shape.
    const int inner = impl_->shape ? SaveDC(dc) : 0;
    if (impl_->shape) {
        HRGN shape = CreateRectRgn(0, 0, 0, 0);
        shape->rgn = impl_->shape->translated(dc->ToDevice(x, y));
        ExtSelectClipRgn(dc, shape, RGN_AND);
        DeleteObject(shape);
    }
    for (TControl* c : controls_)
        if (auto* wc = dynamic_cast<TWinControl*>(c); wc && wc->Visible())
            wc->PaintTo(dc, x + f + wc->Left(), y + f + wc->Top());
    if (inner) RestoreDC(dc, inner);
}

void TWinControl::WMEraseBkgnd(TWMEraseBkgnd& m)
{
    HDC dc = m.DC();
    if (dc && !(Parent() && TransparentStyle(this))) FillRect(dc, ClientRect(), ColorToRGB(Color()));
    m.Result = 1;
}

void TWinControl::CMHitTest(TMessage& m)
{
    const TPoint p{short(m.LParam & 0xFFFF), short((m.LParam >> 16) & 0xFFFF)};
    m.Result = !impl_->shape || impl_->shape->contains(QPoint(p.X, p.Y));
}

TWinControl* OwningControl(const TComponent* c)
{
    for (TComponent* o = c->Owner(); o; o = o->Owner())
        if (auto* w = dynamic_cast<TWinControl*>(o); w && LiveWindowAt(w)) return w;
    return nullptr;
}

TWinControl* KeyTopOf(TWinControl* c)
{
    TWinControl* top = TopOf(c);
    if (dynamic_cast<TCustomForm*>(top)) return top;
    TWinControl* w = OwningControl(top);
    return w ? TopOf(w) : top;
}

namespace {

// A top-level window that a control of control's window made for itself (a control owns it),
// such as a drop-down calculator or a selector's drop-down: a pop-up of that window. Going
// there and back is not leaving the control that had the focus; only a control of the window
// itself taking the focus is.
bool InPopupOf(TWinControl* c, TWinControl* control)
{
    if (!c || !control || !LiveWindowAt(c) || !LiveWindowAt(control)) return false;
    TWinControl* top = TopOf(c);
    if (top == TopOf(control) || !OwningControl(top)) return false;
    return FormWindowOf(c) == FormWindowOf(control);
}

}  // namespace

void TWinControl::WMSetFocus(TWMSetFocus& m)
{
    if (std::ranges::find(gFocus.left, this) != gFocus.left.end()) {
        // The program or the window has the keyboard back: the control never left.
        std::erase(gFocus.left, this);
        gFocus.focused = this;
        TopOf(this)->ChildFocused(this);
        m.LParam = FOCUS_PROGRAM_SWITCH;
        return;
    }
    if (TWinControl* left = LeftIn(FormWindowOf(this)); left && !InPopupOf(this, left)) {
        // The control of this window that had the focus when the program or the window was
        // left (or its pop-up opened) is left now.
        std::erase(gFocus.left, left);
        const TControlRef<const TControl> live(this);
        left->Perform(CM_EXIT);
        if (!live) return;
    }
    m.LParam = 0;
    gFocus.focused = this;
    TopOf(this)->ChildFocused(this);
    Perform(CM_ENTER);
}

TPoint TWinControl::KeyboardMenuPoint() { return Point(ClientWidth() / 2, ClientHeight() / 2); }

void TWinControl::WMKillFocus(TWMKillFocus& m)
{
    if (gFocus.focused == this) gFocus.focused = nullptr;
    if (gExitedFirst == this) {
        gExitedFirst = nullptr;
        return;
    }
    const bool toOwnPopup = InPopupOf(reinterpret_cast<TWinControl*>(m.WParam), this);
    if ((m.LParam == FOCUS_PROGRAM_SWITCH || toOwnPopup) && Parent() && !Parent()->ChildrenExitWithProgram()) {
        TWinControl* other = LeftIn(FormWindowOf(this));
        if (other && InPopupOf(this, other)) {
            // A pop-up's control goes; the control the pop-up was opened over stays.
            Perform(CM_EXIT);
            return;
        }
        // One such control in each window.
        if (other) std::erase(gFocus.left, other);
        gFocus.left.push_back(this);
        return;
    }
    Perform(CM_EXIT);
}

void TWinControl::CMEnter(TMessage&) { DoEnter(); }
void TWinControl::CMExit(TMessage&) { DoExit(); }

void TWinControl::DoEnter()
{
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit) OnExit(this);
}

void TWinControl::WMKeyDown(TWMKeyDown& m)
{
    Word key = m.CharCode();
    if (key == VK_ESCAPE && gDrag.source) {
        gDrag.source->EndDrag(false);
        return;
    }
    const TControlRef<TWinControl> live(this);
    if (gMenuKeyHook && gMenuKeyHook(this, m.Msg, key, m.KeyData())) {
        m.SetCharCode(0);
        return;
    }
    if (!live) return;
    const TShiftState shift = KeyDataToShiftState(m.KeyData());
    TWinControl* top = TopOf(this);
    // Navigation keys the control does not want go to the form first; a key the form
    // uses (Result != 0) goes no further.
    const UINT mask = key == VK_TAB                          ? UINT(DLGC_WANTTAB)
                      : key >= VK_LEFT && key <= VK_DOWN     ? UINT(DLGC_WANTARROWS)
                      : key == VK_RETURN || key == VK_ESCAPE ? UINT(DLGC_WANTALLKEYS)
                                                             : 0u;
    TWinControl* dialogTop = KeyTopOf(this);
    if (mask && dialogTop != this && Perform(CM_WANTSPECIALKEY, key, m.KeyData()) == 0 && live &&
        !(UINT(Perform(WM_GETDLGCODE)) & mask) && dialogTop->Perform(CM_DIALOGKEY, key, m.KeyData()) != 0) {
        m.SetCharCode(0);
        return;
    }
    if (!live) return;
    if (top != this && top->WantsKeyPreview()) top->KeyDown(key, shift);
    if (key && live) KeyDown(key, shift);
    m.SetCharCode(key);
}

void TWinControl::WMKeyUp(TWMKeyUp& m)
{
    Word key = m.CharCode();
    if (gMenuKeyHook && gMenuKeyHook(this, m.Msg, key, m.KeyData())) {
        m.SetCharCode(0);
        return;
    }
    const TShiftState shift = KeyDataToShiftState(m.KeyData());
    TWinControl* top = TopOf(this);
    const TControlRef<TWinControl> live(this);
    if (top != this && top->WantsKeyPreview()) top->KeyUp(key, shift);
    if (key && live) KeyUp(key, shift);
    m.SetCharCode(key);
}

void TWinControl::WMChar(TWMChar& m)
{
    char c = char(m.CharCode());
    TWinControl* top = TopOf(this);
    // An open menu takes the characters.
    if (gMenuKeyHook && m.Msg == WM_CHAR && gMenuKeyHook(this, m.Msg, m.CharCode(), m.LParam)) {
        m.SetCharCode(0);
        return;
    }
    const TControlRef<TWinControl> live(this);
    if (top != this && top->WantsKeyPreview()) top->KeyPress(c);
    if (c && live) KeyPress(c);
    m.SetCharCode(Word((unsigned char)c));
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift)
{
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}
void TWinControl::KeyUp(Word& Key, TShiftState Shift)
{
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
}
void TWinControl::KeyPress(char& Key)
{
    if (OnKeyPress) OnKeyPress(this, Key);
}

}  // namespace platform
