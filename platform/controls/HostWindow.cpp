// Host windows: each windowed control is a QWidget that turns host events into
// message records; posted messages, capture, focus, key state and window data.
// A map of this file, top to bottom:
// - The hooks other units set (hints, controls gone, menu keys, context menus, activation);
//   a handler learns that its control was freed under it through TControlRef.
// - Keys and mouse buttons: MapKey (Qt key to virtual key), the shift and mouse-key flags
//   and their conversions; the cursor position.
// - The host window KWidget: host events in, message records out; its backing image
//   (EnsureBacking, NewBacking), painting and showing it, resize and move.
// - Posted messages: the message pump, SendMessage, PostMessage, timers, InvalidateRect.
// - Capture and focus; RedrawWindow; registered messages, wheel lines, window data and
//   regions.
// - Hit tests (ChildWindowFromPoint, WindowFromPoint) and device contexts (GetDC, ReleaseDC).
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <sys/mman.h>

#include <algorithm>
#include <map>
#include <new>
#include <typeinfo>
#include <vector>

#include "base/ScopeGuard.h"
#include "platform/controls/ControlsPrivate.h"
#include "platform/controls/Menus.h"
#include "platform/TestRig.h"
#include "platform/XServer.h"

namespace platform {

void (*gHintMouseHook)(TControl*, TPoint) = nullptr;
void (*gControlGoneHook)(TControl*) = nullptr;

TControl* gCapture = nullptr;
DragRun gDrag;
TControl* gLastMouseControl = nullptr;
TPoint gLastMouseScreen;
TControl* gMouseControl = nullptr;
bool (*gMenuKeyHook)(TWinControl*, UINT, Word, LPARAM) = nullptr;
bool (*gContextMenuHook)(TControl*, TPoint) = nullptr;
void (*gProgramLeftHook)() = nullptr;
int gKeyDispatch = 0;
void (*gMouseActivateHook)(TWinControl*) = nullptr;
FocusOwner gFocus;
bool gGrabbed = false;

namespace {

Word MapKey(const QKeyEvent* e)
{
    const int k = e->key();
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    if (keypad && k >= Qt::Key_0 && k <= Qt::Key_9) return Word(VK_NUMPAD0 + (k - Qt::Key_0));
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return Word(k);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return Word(VK_F1 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_Asterisk: return keypad ? Word(VK_MULTIPLY) : Word(0);
    case Qt::Key_Plus: return keypad ? Word(VK_ADD) : Word(0xBB);
    case Qt::Key_Minus: return keypad ? Word(VK_SUBTRACT) : Word(0xBD);
    case Qt::Key_Slash: return keypad ? Word(VK_DIVIDE) : Word(0xBF);
    case Qt::Key_Period: return keypad ? Word(VK_DECIMAL) : Word(0xBE);
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_Semicolon: return 0xBA;
    case Qt::Key_Equal: return 0xBB;
    case Qt::Key_QuoteLeft: return 0xC0;
    case Qt::Key_BracketLeft: return 0xDB;
    case Qt::Key_Backslash: return 0xDC;
    case Qt::Key_BracketRight: return 0xDD;
    case Qt::Key_Apostrophe: return 0xDE;
    default: return 0;
    }
}

// Modifier keys and buttons of the host event being delivered: GetKeyState answers for it.
struct EventShift : TInputScope {
    explicit EventShift(Qt::KeyboardModifiers m, Qt::MouseButtons b = {}) : TInputScope(HeldFlags(m, b)) {}
};

// Handles the messages posted so far, before the keyboard input that follows them.
void DeliverPostedMessages();

// The WM_CHAR parameter of a typed character: its UTF-16 code for a control that wants wide
// characters; otherwise its 8-bit code, with the UTF-16 code of a character the 8-bit page
// lacks in the upper word (the lower holds '?').
WPARAM CharParam(const TWinControl* to, QChar qc)
{
    const char16_t u = qc.unicode();
    if (to->WantsWideChars()) return WPARAM(u);
    const unsigned char a = (unsigned char)QStringToAnsi(QString(qc))[0];
    return a == '?' && u != '?' ? WPARAM(a) | (WPARAM(u) << 16) : WPARAM(a);
}

}  // namespace

UINT MouseKeys(Qt::MouseButtons b, Qt::KeyboardModifiers m)
{
    UINT k = 0;
    if (b & Qt::LeftButton) k |= MK_LBUTTON;
    if (b & Qt::RightButton) k |= MK_RBUTTON;
    if (b & Qt::MiddleButton) k |= MK_MBUTTON;
    if (m & Qt::ShiftModifier) k |= MK_SHIFT;
    if (m & Qt::ControlModifier) k |= MK_CONTROL;
    return k;
}

namespace {
// The MK_ flags of mouse messages and the shift state flags they stand for.
struct MouseKeyFlag {
    UINT key;
    TShiftState shift;
};
constexpr MouseKeyFlag kMouseKeyFlags[] = {
    {MK_SHIFT, ssShift}, {MK_CONTROL, ssCtrl}, {MK_LBUTTON, ssLeft}, {MK_RBUTTON, ssRight}, {MK_MBUTTON, ssMiddle}};
}  // namespace

TShiftState KeysToShiftState(UINT k)
{
    TShiftState s = 0;
    for (const MouseKeyFlag& f : kMouseKeyFlags)
        if (k & f.key) s |= f.shift;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

UINT ShiftStateToKeys(unsigned shift)
{
    UINT k = 0;
    for (const MouseKeyFlag& f : kMouseKeyFlags)
        if (shift & f.shift) k |= f.key;
    return k;
}

TShiftState KeyDataToShiftState(LPARAM keyData)
{
    TShiftState s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
    if (keyData & KF_ALTDOWN_BIT) s |= ssAlt;
    return s;
}


bool GetCursorPos(TPoint& p)
{
    QPoint q = QCursor::pos();
    p = {q.x(), q.y()};
    return true;
}

bool SetCursorPos(int x, int y)
{
    QCursor::setPos(x, y);
    return true;
}

// ---------------------------------------------------------------- the host window

class KWidget : public QWidget {
public:
    KWidget(TWinControl* owner, QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), owner_(owner)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
        setFocusPolicy(Qt::NoFocus);
        // Windows that take wide characters take input-method results too.
        if (owner->WantsWideChars()) setAttribute(Qt::WA_InputMethodEnabled);
    }
    TWinControl* owner_;
    KWidget* nextLetGo_ = nullptr;  // the windows let go of (LetGoOfHostWindow)

protected:
    bool event(QEvent* e) override
    {
        // Let go of by its control: nothing is told or painted any more.
        if (!owner_) return QObject::event(e);
        return QWidget::event(e);
    }
    bool focusNextPrevChild(bool) override { return false; }
    void paintEvent(QPaintEvent* e) override;
    void ShowBacking(const TWinControl::Impl& d, const QRegion& region);
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && StartSizing(e)) return;
        Mouse(e, false);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override { Mouse(e, true); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (sizing_) {
            if (e->button() == Qt::LeftButton) sizing_ = 0;
            return;
        }
        Mouse(e, false);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (sizing_) {
            TrackSizing(e->globalPosition().toPoint());
            return;
        }
        if (e->buttons() == Qt::NoButton && !gCapture) {
            // Over a sizing edge the window shows the sizing cursor and hears no client move.
            const int code = HitTest(e->globalPosition().toPoint());
            if (SizingCode(code)) {
                setCursor(SizingCursor(code));
                return;
            }
        }
        EventShift shift(e->modifiers(), e->buttons());
        LPARAM pos;
        TWinControl* target = MouseTarget(e, pos);
        Guarded([&] { target->Perform(WM_MOUSEMOVE, MouseKeys(e->buttons(), e->modifiers()), pos); });
    }
    void wheelEvent(QWheelEvent* e) override
    {
        EventShift shift(e->modifiers());
        int delta = e->angleDelta().y();
        if (delta == 0) return;
        QPoint g = e->globalPosition().toPoint();
        WPARAM w = MakeWParam(int(MouseKeys(e->buttons(), e->modifiers())), delta);
        Guarded([&] { owner_->Perform(WM_MOUSEWHEEL, w, MakeLParam(g.x(), g.y())); });
    }
    // A key or character a control posted while handling an earlier key goes before the
    // keyboard input that follows, so keys typed ahead while the program was busy arrive
    // in the order typed. True when the input is still this window's to handle; when a
    // posted message moved the focus away, the input goes on to the new focus.
    bool PostedFirst(QEvent* e)
    {
        const TControlRef<TWinControl> owner(owner_);
        QWidget* before = QApplication::focusWidget();
        DeliverPostedMessages();
        // The window goes with its control, or when the control's window is made again.
        if (!owner || HostWidget(owner) != this) return false;
        QWidget* after = QApplication::focusWidget();
        if (before == this && after && after != this) {
            QCoreApplication::sendEvent(after, e);
            return false;
        }
        return true;
    }
    // The control the keyboard input goes to: this window's, unless the program's focus
    // has gone to a control in another of its windows that the server has not given the
    // keyboard yet (a pop-up editor or a dialog just shown): keys typed ahead go there, as
    // they were typed after the focus moved. A pop-up of the focused control (its list)
    // keeps its own keys. Keys the host gives a top-level window itself (none of its
    // controls has the host's focus) go to the control of it that has the focus.
    TWinControl* KeyTarget() const
    {
        TWinControl* f = gFocus.focused;
        if (!f || f == owner_) return owner_;
        if (TopOf(f) == TopOf(owner_)) return owner_->Parent() ? owner_ : f;
        const QWidget* w = f->impl()->widget;
        if (!w || !w->isVisible() || w->window()->isActiveWindow() || !window()->isActiveWindow()) return owner_;
        for (TWinControl* o = OwningControl(TopOf(owner_)); o; o = OwningControl(o))
            if (o == f) return owner_;
        return f;
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (!PostedFirst(e)) return;
        ForgetLastPresses();  // a press after a key is a new click, however soon it comes
        const TControlRef<TWinControl> to = KeyTarget();
        EventShift shift(e->modifiers());
        Word vk = MapKey(e);
        FocusTrace("key %d time %llu menu %d in %s", int(vk), static_cast<unsigned long long>(e->timestamp()),
                   int(MenuActive()), Named(this));
        if (!e->isAutoRepeat()) NoteKeyEvent(vk, true);
        bool alt = e->modifiers() & Qt::AltModifier;
        LPARAM data = KeyDataOf(vk, alt);
        ++gKeyDispatch;
        const base::ScopeExit keyDone([] { --gKeyDispatch; });
        // While a menu is open every key of its window goes to it, before any control's own
        // handling; a key of another window closes it and is that window's.
        if (vk && gMenuKeyHook && MenuActive()) {
            bool taken = true;
            Guarded([&] { taken = gMenuKeyHook(owner_, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, data); });
            if (taken || !to) return;
        }
        if (vk) Guarded([&] { to->Perform(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, data); });
        // The Delete key makes no character (the X server's text for it is DEL, which an edit
        // would take as typed).
        if (vk == VK_DELETE) return;
        for (QChar qc : e->text()) {
            if (!to) return;
            Guarded([&] { to->Perform(alt ? WM_SYSCHAR : WM_CHAR, CharParam(to, qc), data); });
        }
    }
    // The composed text arrives as typed characters, one after the other; the composition
    // itself is left to the input method's own window.
    void inputMethodEvent(QInputMethodEvent* e) override
    {
        if (!PostedFirst(e)) return;
        const TControlRef<TWinControl> to = KeyTarget();
        const QString commit = e->commitString();
        for (QChar qc : commit) {
            if (!to) return;
            Guarded([&] { to->Perform(WM_CHAR, CharParam(to, qc), 0); });
        }
        e->accept();
    }
    QVariant inputMethodQuery(Qt::InputMethodQuery q) const override
    {
        if (q == Qt::ImEnabled) return testAttribute(Qt::WA_InputMethodEnabled);
        return QWidget::inputMethodQuery(q);
    }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        if (!PostedFirst(e)) return;
        EventShift shift(e->modifiers());
        Word vk = MapKey(e);
        if (!e->isAutoRepeat()) NoteKeyEvent(vk, false);
        // The host names Alt among the modifiers of its own press, not of its release: both
        // are system keys (a tap of Alt alone activates the menu bar).
        bool alt = (e->modifiers() & Qt::AltModifier) || vk == VK_MENU;
        if (vk && gMenuKeyHook && MenuActive()) {
            bool taken = true;
            Guarded([&] { taken = gMenuKeyHook(owner_, alt ? WM_SYSKEYUP : WM_KEYUP, vk, KeyDataOf(vk, alt, true)); });
            if (taken) return;
        }
        if (vk) Guarded([&] { KeyTarget()->Perform(alt ? WM_SYSKEYUP : WM_KEYUP, vk, KeyDataOf(vk, alt, true)); });
    }
    static const char* Named(const QWidget* w)
    {
        if (!w) return "-";
        TWinControl* c = HostWidgetOwner(const_cast<QWidget*>(w));
        return c ? (c->Name().empty() ? typeid(*c).name() : c->Name().c_str()) : w->metaObject()->className();
    }
    void focusInEvent(QFocusEvent* e) override
    {
        FocusTrace("in %s reason %d active %s focus %s", Named(this), int(e->reason()),
                   Named(QApplication::activeWindow()), Named(QApplication::focusWidget()));
        // The activation of a window that a window shown since has overtaken: the program's
        // focus waits in that window for its own activation, which follows.
        if (gFocus.focused != owner_ && e->reason() == Qt::ActiveWindowFocusReason && ActivationOvertaken(window())) return;
        if (gFocus.focused != owner_) {
            TWinControl* old = gFocus.focused;
            if (old) Guarded([&] { old->Perform(WM_KILLFOCUS, WPARAM(owner_)); });
            Guarded([&] { owner_->Perform(WM_SETFOCUS, WPARAM(old)); });
        }
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        if (gFocus.focused == owner_ && e->reason() != Qt::PopupFocusReason) {
            TWinControl* next = FocusGoingTo();
            // A window of the host's own (a message box, a file dialog) taking the keyboard is
            // no leaving of the control: the focus comes back when it ends.
            QWidget* active = QApplication::activeWindow();
            const bool hostWindow = !next && active && !HostWidgetOwner(active);
            // No window of this program is active while this one still shows: the server says
            // where the keyboard went. Another program has it, or a window of this one does
            // whose focus-in the toolkit has not handled yet (on a busy machine it drops the
            // active window when that focus-in comes late): neither leaves the control. A window
            // the program is hiding still shows to the server (and may hold its keyboard) while
            // the toolkit lets it go: its control is left.
            const QWindow* shown = window()->windowHandle();
            const KeyboardHolder holder = !next && !active && shown && shown->isVisible() && X11Connection()
                                              ? ServerKeyboardHolder()
                                              : KeyboardHolder::None;
            const bool kept = holder == KeyboardHolder::AnotherProgram ||
                              (holder == KeyboardHolder::ShownWindowOfProgram && !window()->isHidden());
            const LPARAM left = hostWindow || kept ? FOCUS_PROGRAM_SWITCH : 0;
            FocusTrace("out %s reason %d next %s active %s keyboard %d left %d", Named(this), int(e->reason()),
                       Named(next ? HostWidget(next) : nullptr), Named(active), int(holder), int(left));
            Guarded([&] { owner_->Perform(WM_KILLFOCUS, WPARAM(next), left); });
        }
    }
    // The window of this program that the focus is moving to: the host names its new focus
    // before it tells the old one; a window activated with no focus of its own yet stands for
    // the control it will focus. None when the focus leaves the program.
    TWinControl* FocusGoingTo() const
    {
        auto ours = [this](QWidget* w) -> TWinControl* {
            TWinControl* c = HostWidgetOwner(w);
            return c && c != owner_ && LiveWindowAt(c) ? c : nullptr;
        };
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (HostWidgetOwner(w)) return ours(w);
        if (QWidget* active = QApplication::activeWindow()) return ours(active);
        return nullptr;
    }
    void leaveEvent(QEvent*) override
    {
        if (gMouseControl && (gMouseControl == owner_ || gMouseControl->Parent() == owner_)) {
            TControl* c = gMouseControl;
            gMouseControl = nullptr;
            Guarded([&] { c->Perform(CM_MOUSELEAVE); });
        }
    }
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void changeEvent(QEvent* e) override
    {
        if (e->type() == QEvent::ActivationChange && isWindow()) {
            const bool active = isActiveWindow();
            FocusTrace("%s %s", active ? "activate" : "deactivate", Named(this));
            if (active) NoteWindowActivated(this);
            // Another window of the program has the keyboard: the menus of the one that had it close.
            if (active && MenuActive() && !OwnsOpenMenu(owner_))
                Guarded([] {
                if (gProgramLeftHook) gProgramLeftHook();
            });
            Guarded([&] { owner_->Perform(active ? CM_ACTIVATE : CM_DEACTIVATE); });
            // Another program has the keyboard: what this one had open closes, as a desktop does.
            if (!active && windowHandle() && windowHandle()->isVisible() && !QApplication::activeWindow() &&
                KeyboardOnAnotherProgram())
                Guarded([] {
                if (gProgramLeftHook) gProgramLeftHook();
                if (gCapture) gCapture->Perform(WM_CANCELMODE, CANCEL_FOR_MENU_OR_PROGRAM);
            });
        }
        QWidget::changeEvent(e);
    }
    void showEvent(QShowEvent* e) override
    {
        QWidget::showEvent(e);
        // Made by now, not yet mapped: a window manager reads the functions as it takes it.
        if (isWindow() && owner_->FixedSize()) TakeAwayResizeFunction(this);
    }
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();
        Guarded([&] { owner_->Perform(WM_CLOSE); });
    }

private:
    static bool SizingCode(int code) { return code == HTCAPTION || (code >= HTLEFT && code <= HTBOTTOMRIGHT); }
    static Qt::CursorShape SizingCursor(int code)
    {
        switch (code) {
        case HTLEFT: case HTRIGHT: return Qt::SizeHorCursor;
        case HTTOP: case HTBOTTOM: return Qt::SizeVerCursor;
        case HTTOPLEFT: case HTBOTTOMRIGHT: return Qt::SizeFDiagCursor;
        case HTTOPRIGHT: case HTBOTTOMLEFT: return Qt::SizeBDiagCursor;
        default: return Qt::SizeAllCursor;
        }
    }
    // The window's answer; where the window's own client lies under the point, its
    // top-level window may still claim the point for sizing (a grip under a child).
    int HitTest(QPoint global, TControlRef<TWinControl>* target = nullptr)
    {
        LRESULT code = HTCLIENT;
        const TControlRef<TWinControl> owner(owner_);
        TWinControl* who = owner_;
        Guarded([&] { code = owner_->Perform(WM_NCHITTEST, 0, MakeLParam(global.x(), global.y())); });
        if (code == HTCLIENT && owner) {
            TWinControl* top = owner_;
            while (top->Parent()) top = top->Parent();
            if (top != owner_) {
                LRESULT outer = HTCLIENT;
                Guarded([&] { outer = top->Perform(WM_NCHITTEST, 0, MakeLParam(global.x(), global.y())); });
                if (SizingCode(int(outer)) && outer != HTCAPTION) {
                    code = outer;
                    who = top;
                }
            }
        }
        if (target) *target = who;
        return int(code);
    }
    // A press on an edge, a corner or the caption that the window names starts sizing or moving.
    bool StartSizing(QMouseEvent* e)
    {
        if (gCapture && gCapture != owner_) return false;
        const QPoint g = e->globalPosition().toPoint();
        const TControlRef<TWinControl> owner(owner_);
        TControlRef<TWinControl> target;
        const int code = HitTest(g, &target);
        if (!owner || !target || !SizingCode(code)) return false;
        sizing_ = code;
        sizeTarget_ = target;
        sizeFrom_ = g;
        sizeStart_ = QRect(target->Left(), target->Top(), target->Width(), target->Height());
        return true;
    }
    void TrackSizing(QPoint g)
    {
        const int dx = g.x() - sizeFrom_.x(), dy = g.y() - sizeFrom_.y();
        int l = sizeStart_.left(), t = sizeStart_.top(), r = l + sizeStart_.width(), b = t + sizeStart_.height();
        const int code = sizing_;
        if (code == HTCAPTION) {
            l += dx, r += dx, t += dy, b += dy;
        } else {
            if (code == HTLEFT || code == HTTOPLEFT || code == HTBOTTOMLEFT) l = std::min(l + dx, r - 1);
            if (code == HTRIGHT || code == HTTOPRIGHT || code == HTBOTTOMRIGHT) r = std::max(r + dx, l + 1);
            if (code == HTTOP || code == HTTOPLEFT || code == HTTOPRIGHT) t = std::min(t + dy, b - 1);
            if (code == HTBOTTOM || code == HTBOTTOMLEFT || code == HTBOTTOMRIGHT) b = std::max(b + dy, t + 1);
        }
        TWinControl* c = sizeTarget_;
        if (!c) {
            sizing_ = 0;
            return;
        }
        Guarded([&] { c->SetBounds(l, t, r - l, b - t); });
    }
    int sizing_ = 0;  // the hit-test code being tracked
    TControlRef<TWinControl> sizeTarget_;
    QPoint sizeFrom_;
    QRect sizeStart_;

    void Mouse(QMouseEvent* e, bool dbl)
    {
        const bool down = e->type() != QEvent::MouseButtonRelease;
        int button;  // 0 left, 1 right, 2 middle
        switch (e->button()) {
        case Qt::LeftButton: button = 0; break;
        case Qt::RightButton: button = 1; break;
        case Qt::MiddleButton: button = 2; break;
        default: return;
        }
        static constexpr UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
        static constexpr UINT kUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
        static constexpr UINT kDouble[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
        static constexpr int kKey[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
        NoteKeyEvent(kKey[button], down);
        FocusTrace("button %d %s time %llu in %s", button, down ? "down" : "up",
                   static_cast<unsigned long long>(e->timestamp()), Named(this));
        EventShift shift(e->modifiers(), e->buttons());
        WPARAM keys = MouseKeys(e->buttons(), e->modifiers());
        LPARAM pos;
        TWinControl* target = MouseTarget(e, pos);
        // The host sends a release to the window its press reached, also once that window
        // has hidden under the button (a key closed a drop-down, which ended the press): no
        // control of it hears of a release it no longer holds.
        if (!down && target == owner_ && !gCapture && !owner_->Showing()) {
            if (e->buttons() == Qt::NoButton) gPressCapture = nullptr;
            return;
        }
        if (down) {
            EndLostPressCapture(e);
            target = MouseTarget(e, pos);
        }
        UINT msg = down ? kDown[button] : kUp[button];
        if (down) {
            // The host counts two quick presses near each other as a double click, whatever
            // each pressed or did between them: a double click is two presses on the same
            // control with no key and no modal window between them, else a press.
            TControl* pressed = PressedControl(target, pos);
            if (dbl && gLastPress[button].get() == pressed) msg = kDouble[button];
            gLastPress[button] = pressed;
        }
        Guarded([&] { target->Perform(msg, keys, pos); });
        // The capture a press took ends with its release; the control it took for may hide
        // under the button, and the server then sends the release nowhere.
        if (down && !gPressCapture && gCapture && (e->buttons() & ~e->button()) == Qt::NoButton)
            gPressCapture = gCapture;
        else if (!down && e->buttons() == Qt::NoButton)
            gPressCapture = nullptr;
    }
    // Before a press: the capture of an earlier press whose release was lost (its control hid
    // under the button) ends, so that this press reaches what it hits.
    static void EndLostPressCapture(QMouseEvent* e)
    {
        TControl* held = gPressCapture.get();
        gPressCapture = nullptr;
        if (!held || held != gCapture || held->Showing() || (e->buttons() & ~e->button()) != Qt::NoButton) return;
        Guarded([] { SetCaptureControl(nullptr); });
    }
    static TControlRef<TControl> gPressCapture;  // the control a press gave the capture, until its release
    // The control a press at pos (target's client coordinates) reaches: the control holding
    // the mouse, else the graphic control there, else target.
    static TControl* PressedControl(TWinControl* target, LPARAM pos)
    {
        if (gCapture) return gCapture;
        TControl* inner = target->ControlAtPos(Point(short(pos & 0xFFFF), short((pos >> 16) & 0xFFFF)), false);
        return inner ? inner : target;
    }
    static TControlRef<TControl> gLastPress[3];  // the control each button last pressed
    friend void ForgetLastPresses();
    // Another window holding the capture (even a hidden one) takes the mouse.
    TWinControl* MouseTarget(QMouseEvent* e, LPARAM& pos)
    {
        auto* cw = dynamic_cast<TWinControl*>(gCapture);
        if (cw && cw != owner_ && LiveWindowAt(cw)) {
            QPoint g = e->globalPosition().toPoint();
            TPoint o = cw->ClientOrigin();
            pos = MakeLParam(g.x() - o.X, g.y() - o.Y);
            return cw;
        }
        const int f = owner_->FrameWidth();
        pos = MakeLParam(int(e->position().x()) - f, int(e->position().y()) - f);
        return owner_;
    }
};

TControlRef<TControl> KWidget::gLastPress[3];

void ForgetLastPresses()
{
    for (auto& p : KWidget::gLastPress) p = nullptr;
}
TControlRef<TControl> KWidget::gPressCapture;

namespace {

// A window's pixels, mapped with their pages made at once: the first paint touches every
// page, and one call makes them far cheaper than a fault for each.
QImage NewBacking(const QSize& size)
{
    const qsizetype bpl = qsizetype(size.width()) * 4;
    const std::size_t bytes = std::size_t(bpl) * std::size_t(size.height());
    PicturePixelsMadeAdd((long long)size.width() * size.height());
    if (bytes >= 64 * 1024) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (p != MAP_FAILED) {
            struct Mapping {
                void* at;
                std::size_t bytes;
            };
            auto* m = new Mapping{p, bytes};
            return QImage(static_cast<uchar*>(p), size.width(), size.height(), bpl, QImage::Format_RGB32,
                          [](void* info) {
                              auto* m = static_cast<Mapping*>(info);
                              munmap(m->at, m->bytes);
                              delete m;
                          },
                          m);
        }
    }
    return QImage(size, QImage::Format_RGB32);
}

}  // namespace

TWinControl::Impl::Impl() = default;
TWinControl::Impl::~Impl() = default;

namespace {

// The part of a window that can show, in its own coordinates (frame included).
QRect ShownPart(const TWinControl* c)
{
    QRect r(0, 0, std::max(1, c->Width()), std::max(1, c->Height()));
    QPoint at(0, 0);  // the window's origin in the parent's window
    for (const TWinControl* w = c; w->Parent(); w = w->Parent()) {
        QWidget* host = w->impl()->widget;
        if (host && host->isWindow()) break;
        const TWinControl* p = w->Parent();
        const int pf = p->FrameWidth();
        at += QPoint(w->Left() + pf, w->Top() + pf);
        const TRect client = p->ClientRect();
        r &= QRect(pf, pf, client.Width(), client.Height()).translated(-at);
        if (r.isEmpty()) return QRect(0, 0, 1, 1);
    }
    return r;
}

}  // namespace

TRect TWinControl::ShownRect() const
{
    const int f = FrameWidth();
    const TRect client = ClientRect();
    const QRect r = ShownPart(this).translated(-f, -f) & QRect(0, 0, client.Width(), client.Height());
    return r.isEmpty() ? Rect(0, 0, 0, 0) : Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

void TWinControl::Impl::EnsureBacking(TWinControl* c, const QRegion* needed)
{
    const QRect whole(0, 0, std::max(1, c->Width()), std::max(1, c->Height()));
    QRect want = ShownPart(c);
    if (needed) want |= needed->boundingRect() & whole;
    // Outside a paint an image that holds what shows serves: a DC on it may be in use.
    const QRect at = BackingRect();
    const bool serves = needed ? at == want : at.contains(want) && whole.contains(at);
    if (backing.isNull() || !serves) {
        QImage img = NewBacking(want.size());
        QRegion blank(img.rect());
        if (!backing.isNull()) {
            const QPoint shift = backingAt - want.topLeft();
            QPainter p(&img);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(shift, backing);
            blank -= (QRegion(backing.rect()) - unfilled).translated(shift);
        }
        backing = img;
        backingAt = want.topLeft();
        unfilled = blank;
    }
    if (unfilled.isEmpty()) return;
    const QRegion fill = needed ? unfilled & needed->translated(-backingAt) : unfilled;
    if (fill.isEmpty()) return;
    FillPixels(backing, fill, ToQColor(ColorToRGB(c->Color())).rgb());
    unfilled -= fill;
}

void TWinControl::Impl::ScreenDrawn(const QRect& r)
{
    if (!widget || r.isEmpty() || !widget->isVisible()) return;
    screenOnly |= r;
    widget->update(r);
}

QWidget* NewHostWidget(TWinControl* owner, QWidget* parent, Qt::WindowFlags flags)
{
    return new KWidget(owner, parent, flags);
}

TWinControl* HostWidgetOwner(QWidget* w)
{
    auto* k = dynamic_cast<KWidget*>(w);
    return k ? k->owner_ : nullptr;
}

namespace {
KWidget* gLetGo = nullptr;

// Hidden for good: nothing painted or marked for painting. The toolkit's hiding of a shown
// window allocates: a failure leaves the rest of its hiding to its deletion, and does not
// leave the destructor that hides it.
void HideForGood(QWidget* w)
{
    w->setUpdatesEnabled(false);
    try {
        w->hide();
    } catch (const std::bad_alloc&) {
    }
}
}  // namespace

void LetGoOfHostWindow(QWidget* w)
{
    auto* k = dynamic_cast<KWidget*>(w);
    if (!k) {
        delete w;
        return;
    }
    HideForGood(k);
    // Its scroll bars call the control: they go with it.
    for (;;) {
        QWidget* inner = nullptr;
        for (QObject* o : k->children())
            if (o->isWidgetType()) {
                inner = static_cast<QWidget*>(o);
                break;
            }
        if (!inner) break;
        delete inner;
    }
    k->owner_ = nullptr;
    k->nextLetGo_ = gLetGo;
    gLetGo = k;
}

void DeleteLetGoWindows()
{
    while (KWidget* k = gLetGo) {
        gLetGo = k->nextLetGo_;
        delete k;
    }
}

bool TransparentStyle(TWinControl* c)
{
    TCreateParams p;
    c->CreateParams(p);
    return p.ExStyle & WS_EX_TRANSPARENT;
}

void KWidget::paintEvent(QPaintEvent* e)
{
    const TControlRef<TWinControl> owner(owner_);
    if (!owner) return;
    auto& d = *owner_->impl();
    d.EnsureBacking(owner_, &e->region());
    if (d.redrawOff) {  // shows what there is; the invalid parts wait
        ShowBacking(d, e->region());
        return;
    }
    // The caret leaves the pixels while the window paints, and comes back after.
    const bool caretHere = gCaret.owner == owner_ && gCaret.drawn;
    const QRect caretWas = gCaret.rect;
    if (caretHere) InvertCaret(false);
    QRegion need = e->region() - (d.screenOnly - d.invalid);
    d.screenOnly = QRegion();
    d.invalid = QRegion();
    const int f = owner_->FrameWidth();
    const bool corner = d.ScrollShown(SB_VERT) && d.ScrollShown(SB_HORZ);
    if ((f > 0 || corner) && !need.isEmpty()) {
        // The frame first, on the whole window.
        DeviceContext nc;
        nc.image = &d.backing;
        nc.viewportOrg = -d.backingAt;
        nc.systemClip = need.translated(-d.backingAt);
        Guarded([&] { owner_->Perform(WM_NCPAINT, WPARAM(&nc)); });
        if (!owner) return;
    }
    const TRect client = owner_->ClientRect();
    need &= QRect(f, f, client.Width(), client.Height());
    if (!need.isEmpty() && owner_->Parent() && TransparentStyle(owner_)) {
        // The parent's drawing under the window is where this window's painting starts.
        TWinControl* parent = owner_->Parent();
        auto& pd = *parent->impl();
        const QRegion beneath(QRect(pos() + d.backingAt, d.backing.size()));
        pd.EnsureBacking(parent, &beneath);
        QPainter under(&d.backing);
        under.setClipRegion(need.translated(-d.backingAt));
        under.setCompositionMode(QPainter::CompositionMode_Source);
        under.drawImage(QPoint(0, 0), pd.backing, QRect(pos() + d.backingAt - pd.backingAt, d.backing.size()));
    }
    if (!need.isEmpty()) {
        DeviceContext dc;
        dc.image = &d.backing;
        dc.systemClip = need.translated(-d.backingAt);
        dc.viewportOrg = QPoint(f, f) - d.backingAt;
        Guarded([&] {
            owner_->Perform(WM_ERASEBKGND, WPARAM(&dc));
            d.paintDC = &dc;
            owner_->Perform(WM_PAINT, 0);
        });
        if (owner && !d.glFrame.isNull()) {
            QPainter gl(&d.backing);
            gl.setClipRegion(need.translated(-d.backingAt));
            gl.drawImage(QPoint(f, f) - d.backingAt, d.glFrame);
        }
        if (owner) d.paintDC = nullptr;
    }
    if (!owner) return;
    if (caretHere) {
        const bool back = gCaret.owner == owner_ && !gCaret.drawn;
        if (back) InvertCaret(false);
        // a caret that moved or went during the paint may have left pixels outside it
        if (!back || gCaret.rect != caretWas) {
            QRect moved = caretWas;
            if (back) moved |= gCaret.rect;
            d.ScreenDrawn(moved.translated(f, f));
        }
    }
    ShowBacking(d, e->region());
}

// A rectangle at a time, each its own clip: under a clip of many rectangles the copy goes
// line by line and starts the toolkit's pool of drawing threads (eight threads made before the
// first window shows).
void KWidget::ShowBacking(const TWinControl::Impl& d, const QRegion& region)
{
    QPainter p(this);
    for (const QRect& r : region & d.BackingRect()) {
        p.setClipRect(r);
        p.drawImage(r.topLeft(), d.backing, r.translated(-d.backingAt));
    }
}

void KWidget::resizeEvent(QResizeEvent* e)
{
    if (!LiveWindowAt(owner_) || owner_->impl()->applyingGeometry) return;
    // A window of a fixed size keeps the size the program gave it: no user and no window
    // manager sizes it, and a size the manager reports for it was the window's before the
    // program's last request reached the manager (taken, it would undo that request).
    if (isWindow() && owner_->FixedSize()) return;
    QSize s = e->size();
    if (s.width() != owner_->Width() || s.height() != owner_->Height())
        Guarded([&] { owner_->SetBounds(owner_->Left(), owner_->Top(), s.width(), s.height()); });
}

void KWidget::moveEvent(QMoveEvent* e)
{
    if (!LiveWindowAt(owner_) || owner_->impl()->applyingGeometry || !isWindow()) return;
    QPoint p = e->pos();
    if (p.x() != owner_->Left() || p.y() != owner_->Top())
        Guarded([&] { owner_->SetBounds(p.x(), p.y(), owner_->Width(), owner_->Height()); });
}

// ---------------------------------------------------------------- posted messages

namespace {

class PostedMessage : public QEvent {
public:
    static QEvent::Type Kind()
    {
        static int t = QEvent::registerEventType();
        return QEvent::Type(t);
    }
    PostedMessage(TControlRef<TWinControl> c, TMessage m) : QEvent(Kind()), target(c), msg(m) {}
    TControlRef<TWinControl> target;
    TMessage msg;
};

class MessagePump : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != PostedMessage::Kind()) return QObject::event(e);
        auto* pm = static_cast<PostedMessage*>(e);
        if (TWinControl* c = pm->target) Guarded([&] { c->Perform(pm->msg.Msg, pm->msg.WParam, pm->msg.LParam); });
        return true;
    }
};

MessagePump* gPump = nullptr;

void DeliverPostedMessages()
{
    if (gPump) QCoreApplication::sendPostedEvents(gPump, int(PostedMessage::Kind()));
}

}  // namespace

void EnsureMessagePump()
{
    if (!gPump) gPump = new MessagePump;
}

TWinControl* TWinControl::FromHandle(HWND h)
{
    return LiveWindowAt(h);
}

LRESULT SendMessage(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    TWinControl* c = TWinControl::FromHandle(h);
    return c ? c->Perform(msg, w, l) : 0;
}

bool PostMessage(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    TControlRef<TWinControl> target;
    {
        std::lock_guard lock(gLiveMutex);
        target = LiveWindowAt(h);
    }
    if (!target.named()) return false;
    EnsureMessagePump();
    QCoreApplication::postEvent(gPump, new PostedMessage(target, TMessage{msg, w, l, 0}));
    return true;
}

UINT SetTimer(HWND h, UINT id, UINT interval, void*)
{
    TWinControl* c = TWinControl::FromHandle(h);
    return c && c->SetTimer(id, interval) ? id : 0;
}

bool KillTimer(HWND h, UINT id)
{
    TWinControl* c = TWinControl::FromHandle(h);
    return c && c->KillTimer(id);
}

bool InvalidateRect(HWND h, const TRect* r, bool)
{
    TWinControl* c = TWinControl::FromHandle(h);
    if (!c) return false;
    if (r) c->InvalidateRect(*r);
    else c->Invalidate();
    return true;
}

// ---------------------------------------------------------------- capture and focus

TControl* GetCaptureControl() { return gCapture; }

void SetCaptureControl(TControl* c)
{
    if (c == gCapture) return;
    if (gGrabbed && gCapture) {
        if (auto* w = dynamic_cast<TWinControl*>(gCapture); w && w->impl()->widget) w->impl()->widget->releaseMouse();
        gGrabbed = false;
    }
    gCapture = c;
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->impl()->widget && w->impl()->widget->isVisible() &&
                                                 QGuiApplication::mouseButtons() == Qt::NoButton &&
                                                 QGuiApplication::platformName() != QLatin1String("offscreen")) {
        w->impl()->widget->grabMouse();
        gGrabbed = true;
    }
}

HWND SetCapture(HWND h)
{
    HWND old = nullptr;
    if (auto* w = dynamic_cast<TWinControl*>(gCapture)) old = reinterpret_cast<HWND>(w);
    SetCaptureControl(TWinControl::FromHandle(h));
    return old;
}

bool ReleaseCapture()
{
    SetCaptureControl(nullptr);
    return true;
}

HWND GetCapture()
{
    auto* w = dynamic_cast<TWinControl*>(gCapture);
    return w ? reinterpret_cast<HWND>(w) : nullptr;
}

TWinControl* FindFocusedControl() { return gFocus.focused; }
TWinControl* FocusWhenProgramLeft() { return gFocus.left.empty() ? nullptr : gFocus.left.back(); }

bool RedrawWindow(HWND h, const TRect* r, HRGN, UINT flags)
{
    TWinControl* c = TWinControl::FromHandle(h);
    if (!c) return false;
    if (flags & RDW_INVALIDATE) {
        if (r) c->InvalidateRect(*r);
        else c->Invalidate();
        if (flags & RDW_ALLCHILDREN)
            for (int i = 0; i < c->ControlCount(); ++i)
                if (auto* w = dynamic_cast<TWinControl*>(c->Controls(i)); w && w->HandleAllocated())
                    RedrawWindow(reinterpret_cast<HWND>(w), nullptr, nullptr, flags & ~UINT(RDW_UPDATENOW));
    }
    if (flags & RDW_UPDATENOW) c->Update();
    return true;
}

UINT RegisterWindowMessage(const std::string& name)
{
    static std::map<std::string, UINT> names;
    if (name.empty()) return 0;
    auto it = names.find(name);
    if (it != names.end()) return it->second;
    const UINT id = 0xC000 + 0x800 + UINT(names.size());  // apart from the clipboard formats
    names[name] = id;
    return id;
}

int WheelScrollLines()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app ? QApplication::wheelScrollLines() : 3;
}

LPARAM SetWindowLongPtr(HWND h, int index, LPARAM value)
{
    TWinControl* c = TWinControl::FromHandle(h);
    if (!c || index != GWLP_USERDATA) return 0;
    LPARAM old = c->impl()->userData;
    c->impl()->userData = value;
    return old;
}

LPARAM GetWindowLongPtr(HWND h, int index)
{
    TWinControl* c = TWinControl::FromHandle(h);
    return c && index == GWLP_USERDATA ? c->impl()->userData : 0;
}

int SetWindowRgn(HWND h, HRGN rgn, bool)
{
    TWinControl* c = TWinControl::FromHandle(h);
    if (!c) return 0;
    auto* d = c->impl();
    if (rgn) d->shape = rgn->rgn;
    else d->shape.reset();
    DeleteObject(rgn);  // the window owns it now
    if (d->widget) {
        if (d->shape) d->widget->setMask(*d->shape);
        else d->widget->clearMask();
    }
    return 1;
}

int GetWindowRgn(HWND h, HRGN rgn)
{
    TWinControl* c = TWinControl::FromHandle(h);
    if (!c || !rgn || !c->impl()->shape) return ERROR;
    rgn->rgn = *c->impl()->shape;
    return rgn->rgn.rectCount() > 1 ? COMPLEXREGION : rgn->rgn.isEmpty() ? NULLREGION : SIMPLEREGION;
}

namespace {
bool HitsWindow(TWinControl* c, TPoint windowPos)
{
    if (!PtInRect(Rect(0, 0, c->Width(), c->Height()), windowPos)) return false;
    const auto& shape = c->impl()->shape;
    return !shape || shape->contains(QPoint(windowPos.X, windowPos.Y));
}
}  // namespace

HWND ChildWindowFromPoint(HWND parent, TPoint p)
{
    TWinControl* c = TWinControl::FromHandle(parent);
    if (!c) return nullptr;
    const int f = c->FrameWidth();
    if (!HitsWindow(c, {p.X + f, p.Y + f})) return nullptr;
    for (int i = c->ControlCount() - 1; i >= 0; --i) {
        auto* w = dynamic_cast<TWinControl*>(c->Controls(i));
        if (w && w->Visible() && HitsWindow(w, {p.X - w->Left(), p.Y - w->Top()})) return w->Handle();
    }
    return parent;
}

HWND WindowFromPoint(TPoint screen)
{
    // The window made last counts as the one on top.
    for (TWinControl* top : LiveWindows()) {
        if (top->Parent() || !top->HandleAllocated() || !top->impl()->widget->isVisible()) continue;
        const QPoint g = top->impl()->widget->mapToGlobal(QPoint(0, 0));
        if (!HitsWindow(top, {screen.X - g.x(), screen.Y - g.y()})) continue;
        HWND at = top->Handle();
        for (;;) {
            TWinControl* c = TWinControl::FromHandle(at);
            const TPoint o = c->ClientOrigin();
            HWND inner = ChildWindowFromPoint(at, {screen.X - o.X, screen.Y - o.Y});
            if (!inner || inner == at) return at;
            at = inner;
        }
    }
    return nullptr;
}

HDC GetDC(HWND h)
{
    auto* dc = new DeviceContext;
    if (TWinControl* c = TWinControl::FromHandle(h)) {
        c->HandleNeeded();
        c->impl()->EnsureBacking(c);
        const QPoint at = c->impl()->backingAt;
        dc->image = &c->impl()->backing;
        dc->window = h;
        const int f = c->FrameWidth();
        const TRect client = c->ClientRect();
        dc->viewportOrg = QPoint(f, f) - at;
        dc->deviceBounds = QRect(f, f, client.Width(), client.Height()).translated(-at);
        dc->imageAt = &c->impl()->backingAt;
        dc->imageAtSet = at;
        dc->onDraw = [c = TControlRef<TWinControl>(c)](const QRect& r) {
            if (TWinControl* alive = c) alive->impl()->ScreenDrawn(r.translated(alive->impl()->backingAt));
        };
    } else {
        static QImage screen(1, 1, QImage::Format_RGB32);
        dc->image = &screen;
        dc->systemClip = QRegion();  // measures, draws nothing
    }
    dc->font = MakeQFont("MS Sans Serif", -11, 0, fpDefault);
    return dc;
}

int ReleaseDC(HWND, HDC dc)
{
    delete dc;
    return dc ? 1 : 0;
}

QWidget* HostWidget(TWinControl* c) { return c ? c->impl()->widget : nullptr; }

}  // namespace platform
