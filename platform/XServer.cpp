#include "platform/XServer.h"
#include "platform/controls/ControlsPrivate.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEventLoop>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QKeyEvent>
#include <QWindow>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>


#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace platform {

xcb_connection_t* X11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

std::uint32_t XAtom(xcb_connection_t* conn, const char* name)
{
    if (!conn) return 0;
    const xcb_intern_atom_cookie_t k = xcb_intern_atom(conn, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(conn, k, nullptr);
    const xcb_atom_t a = r ? r->atom : 0;
    std::free(r);
    return a;
}

void FocusTrace(const char* format, ...)
{
    static const bool on = std::getenv("KORVELO_FOCUS_TRACE") != nullptr;
    if (!on) return;
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    std::fprintf(stderr, "focus %6lld ", static_cast<long long>(clock.elapsed()));
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

namespace {
xcb_window_t ServerFocusWindow(xcb_connection_t* conn)
{
    xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr);
    const xcb_window_t focus = f ? f->focus : XCB_NONE;
    std::free(f);
    return focus;
}

xcb_window_t RootWindow()
{
    xcb_connection_t* conn = X11Connection();
    const xcb_screen_t* screen = conn ? xcb_setup_roots_iterator(xcb_get_setup(conn)).data : nullptr;
    return screen ? screen->root : XCB_NONE;
}

// Whether a list of 32-bit values on the root window (atoms, windows) holds value.
bool RootListHolds(xcb_connection_t* conn, xcb_atom_t property, xcb_atom_t type, std::uint32_t value)
{
    if (!property) return false;
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(conn, xcb_get_property(conn, 0, RootWindow(), property, type, 0, 4096), nullptr);
    bool listed = false;
    if (r && r->format == 32) {
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
        const int n = xcb_get_property_value_length(r) / 4;
        listed = std::find(values, values + n, value) != values + n;
    }
    std::free(r);
    return listed;
}

// The window of this program whose X window is id, else null.
const QWindow* OwnWindow(xcb_window_t id)
{
    for (const QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && xcb_window_t(w->winId()) == id) return w;
    return nullptr;
}
}  // namespace

bool KeyboardElsewhereInProgram(const QWindow* window)
{
    xcb_connection_t* conn = X11Connection();
    if (!conn || !window || !window->handle()) return false;
    const xcb_window_t focus = ServerFocusWindow(conn);
    if (focus == xcb_window_t(window->winId())) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || (screen && focus == screen->root)) return true;
    return OwnWindow(focus) != nullptr;
}

KeyboardHolder ServerKeyboardHolder()
{
    const ServerKeyboard& server = gFocus.server;
    if (!X11Connection() || server.onRoot) return KeyboardHolder::None;
    if (server.window == XCB_NONE) return KeyboardHolder::AnotherProgram;
    // One of ours that is hiding still has it until the server hears.
    const QWindow* w = OwnWindow(server.window);
    if (!w) return KeyboardHolder::AnotherProgram;
    return w->isVisible() ? KeyboardHolder::ShownWindowOfProgram : KeyboardHolder::None;
}

bool KeyboardOnAnotherProgram()
{
    return !X11Connection() || ServerKeyboardHolder() == KeyboardHolder::AnotherProgram;
}

namespace {
// Whether a window manager takes the program's requests for the keyboard (it lists
// _NET_ACTIVE_WINDOW among what it supports), as the toolkit decides; read again after the
// list changes.
struct {
    bool known = false;
    bool managed = false;
} gManager;

bool ManagerTakesActivation(xcb_connection_t* conn)
{
    if (gManager.known) return gManager.managed;
    static const xcb_atom_t supported = XAtom(conn, "_NET_SUPPORTED");
    static const xcb_atom_t active = XAtom(conn, "_NET_ACTIVE_WINDOW");
    const bool listed = RootListHolds(conn, supported, XCB_ATOM_ATOM, active);
    gManager = {true, listed};
    return listed;
}
}  // namespace

void TakeKeyboardUnmanaged(const QWindow* window)
{
    xcb_connection_t* conn = X11Connection();
    if (!conn || !window || !window->handle() || !window->isExposed() || ManagerTakesActivation(conn)) return;
    FocusTrace("take keyboard 0x%x", unsigned(window->winId()));
    xcb_set_input_focus(conn, XCB_INPUT_FOCUS_PARENT, xcb_window_t(window->winId()), XCB_CURRENT_TIME);
    xcb_flush(conn);
}

namespace {

// The toolkit's focus window is one that shows.
bool HasShownFocusWindow()
{
    const QWindow* w = QGuiApplication::focusWindow();
    return w && w->isVisible();
}

// The shown top-level window of this program whose X window is id, else null.
QWindow* ShownTopLevel(xcb_window_t id)
{
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->handle() && xcb_window_t(w->winId()) == id) return w->isVisible() ? w : nullptr;
    return nullptr;
}

ServerKeyboard& gServer = gFocus.server;

// The toolkit takes a focus-in as its window's activation, but on a busy machine it can lose
// one: the focus-out of the window that had the keyboard, handled after the focus-in of the
// next, leaves it with no active window, or the window it names active hides while the
// server's keyboard is on another. When the toolkit has no shown focus window while the
// server's keyboard is on a shown window of ours, that window is told its focus-in again,
// once for each focus-in the server sent; not while a grab takes the keys (its end sends the
// window a focus-in of its own).
void TellMissedActivation()
{
    if (HasShownFocusWindow() || gServer.grabbed || gServer.toldAgain) return;
    QWindow* w = ShownTopLevel(gServer.window);
    xcb_connection_t* conn = X11Connection();
    if (!w || !conn) return;
    gServer.toldAgain = true;
    FocusTrace("tell again 0x%x", unsigned(gServer.window));
    xcb_focus_in_event_t in{};
    in.response_type = XCB_FOCUS_IN;
    in.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
    in.event = gServer.window;
    in.mode = XCB_NOTIFY_MODE_NORMAL;
    xcb_send_event(conn, 0, gServer.window, XCB_EVENT_MASK_FOCUS_CHANGE, reinterpret_cast<const char*>(&in));
    xcb_flush(conn);
}

// Learns the server's keyboard from the focus events of this program's windows, after the
// toolkit has handled each. The program's own request for a window's activation comes back
// to it as a message that the toolkit takes as the window's focus-in, before a window manager
// has given the window the keyboard (or after the window hid, on a busy machine): such an
// activation, undone when the server's focus events come, would move the program's focus
// twice. The message is dropped unless the server's keyboard is on that shown window.
class ServerFocusEvents : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t") return false;
        auto* e = static_cast<const xcb_generic_event_t*>(message);
        const bool sent = e->response_type & 0x80;
        switch (e->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            static const xcb_atom_t supported = XAtom(X11Connection(), "_NET_SUPPORTED");
            auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
            if (p->window == RootWindow() && p->atom == supported) gManager.known = false;
            return false;
        }
        case XCB_CLIENT_MESSAGE: {
            auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
            static const xcb_atom_t activeWindow = XAtom(X11Connection(), "_NET_ACTIVE_WINDOW");
            if (m->type != activeWindow) return false;
            const QWindow* w = OwnWindow(m->window);
            if (!w) return false;
            // Only the server's focus-in activates a window; this message is taken for one
            // when the keyboard is already there (and the window still shows).
            const bool early = !w->isVisible() || gServer.window != m->window;
            FocusTrace("x activation message 0x%x%s", unsigned(m->window), early ? " dropped" : "");
            return early;
        }
        case XCB_FOCUS_IN:
        case XCB_FOCUS_OUT: {
            auto* f = reinterpret_cast<const xcb_focus_in_event_t*>(e);
            FocusTrace("x %s 0x%x detail %d mode %d%s", (e->response_type & 0x7f) == XCB_FOCUS_IN ? "in" : "out",
                       unsigned(f->event), int(f->detail), int(f->mode), sent ? " sent" : "");
            // What we told ourselves again is no news from the server.
            if (sent) return false;
            if (f->event == RootWindow()) {
                // The focus comes to the root (or to none, or to the pointer) or leaves it;
                // a grab's start and end move nothing.
                const bool rootItself = f->detail == XCB_NOTIFY_DETAIL_INFERIOR ||
                                        f->detail == XCB_NOTIFY_DETAIL_POINTER_ROOT ||
                                        f->detail == XCB_NOTIFY_DETAIL_NONE;
                if (rootItself && f->mode != XCB_NOTIFY_MODE_GRAB && f->mode != XCB_NOTIFY_MODE_UNGRAB) {
                    gServer.onRoot = (e->response_type & 0x7f) == XCB_FOCUS_IN;
                    if (gServer.onRoot) gServer.window = XCB_NONE;
                }
                return true;  // no window of the toolkit's
            }
            if (f->detail == XCB_NOTIFY_DETAIL_POINTER || f->detail == XCB_NOTIFY_DETAIL_INFERIOR) return false;
            // The window kept is where the focus is, not where a grab sends the keys for a
            // while: a grab's start moves no focus, and its end gives the keys back to the
            // focus, which may have gone to another program meanwhile.
            const bool in = (e->response_type & 0x7f) == XCB_FOCUS_IN;
            if (f->mode == XCB_NOTIFY_MODE_GRAB) {
                gServer.grabbed = true;
            } else if (in) {
                gServer.window = f->event;
                gServer.onRoot = false;
                gServer.grabbed = f->mode == XCB_NOTIFY_MODE_WHILE_GRABBED;
                gServer.toldAgain = false;
            } else if (f->mode == XCB_NOTIFY_MODE_UNGRAB) {
                gServer.grabbed = false;
            } else if (gServer.window == f->event) {
                gServer.window = XCB_NONE;
            }
            // After the toolkit has handled this event and those queued with it.
            QTimer::singleShot(0, qApp, TellMissedActivation);
            return false;
        }
        default: return false;
        }
    }
};

// Calls back when the toolkit's focus window hides while it still names it.
class FocusWindowHides : public QObject {
public:
    FocusWindowHides(QObject* parent, std::function<void()> hidden) : QObject(parent), hidden_(std::move(hidden)) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Hide && o->isWindowType() && o == QGuiApplication::focusWindow()) hidden_();
        return false;
    }

private:
    std::function<void()> hidden_;
};

}  // namespace

void WatchForMissedActivation()
{
    xcb_connection_t* conn = X11Connection();
    if (!conn) return;
    static const bool watching = [conn] {
        // Where the keyboard is as the watch starts; from now on the server's events say,
        // the root's too (its focus events tell the root or none from another client).
        const xcb_window_t root = RootWindow();
        const xcb_window_t focus = ServerFocusWindow(conn);
        gServer.onRoot = focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == root;
        gServer.window = !gServer.onRoot && OwnWindow(focus) ? focus : XCB_NONE;
        qApp->installNativeEventFilter(new ServerFocusEvents);
        if (xcb_get_window_attributes_reply_t* a =
                xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, root), nullptr)) {
            const std::uint32_t mask =
                a->your_event_mask | XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_PROPERTY_CHANGE;
            std::free(a);
            xcb_change_window_attributes(conn, root, XCB_CW_EVENT_MASK, &mask);
            xcb_flush(conn);
        }
        // A window the toolkit names active without the server's keyboard (a pop-up that the
        // window manager had not focused yet) stays its focus window when it hides: no
        // focus-out tells the toolkit otherwise.
        qApp->installEventFilter(
            new FocusWindowHides(qApp, [] { QTimer::singleShot(0, qApp, TellMissedActivation); }));
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* w) {
            FocusTrace("focus window %s 0x%x", w ? qPrintable(w->title()) : "-",
                       w && w->handle() ? unsigned(w->winId()) : 0u);
            if (!w || !w->isVisible()) TellMissedActivation();
        });
        return true;
    }();
    (void)watching;
}

namespace {

// Presses and releases of the mouse on the program's windows that it has not heard yet. A
// window manager takes a click on a window to focus and raise it and only then hands it on
// (its grab holds the pointer meanwhile), while the keys typed after the click reach the
// program at once: on a busy machine the program heard Esc before the press that opened the
// menu it was meant to close. The toolkit asks the server for the button events of every
// device on its windows: the pointing device's own event comes at once, the pointer's (the
// master device's, which the program acts on) when the manager lets it go. Between the two,
// the keys typed after the press wait, and the program hears the input in the order it was
// made. A press the manager keeps for itself never comes: the keys wait for it at most
// kMaxWait.
constexpr int kMaxWait = 2000;  // ms
constexpr std::uint8_t kGenericEvent = 35;
constexpr std::uint16_t kXIButtonPress = 4, kXIButtonRelease = 5;

PressesOnTheirWay& gPresses = gFocus.presses;

// The modal window that blocks the program's window id, whose keys the toolkit drops; null when
// none blocks it (a pop-up, or a window that the modal window owns, is not blocked).
QWindow* ModalBlocking(xcb_window_t id)
{
    QWindow* modal = QGuiApplication::modalWindow();
    if (!modal || !modal->isVisible() || !modal->handle()) return nullptr;
    const QWindow* w = OwnWindow(id);
    if (!w || w == modal || w->type() == Qt::Popup || w->type() == Qt::ToolTip) return nullptr;
    for (const QWindow* t = w->transientParent(); t; t = t->transientParent())
        if (t == modal) return nullptr;
    return modal;
}
// The input extension's major opcode (0 without it), and the guard that gives up on presses.
struct {
    std::uint8_t xinput = 0;
    QTimer* guard = nullptr;
} gPressWatch;

template <class T> T At(const void* e, int offset)
{
    T v;
    std::memcpy(&v, static_cast<const char*>(e) + offset, sizeof v);
    return v;
}

// Server times compare modulo 2^32.
bool Before(std::uint32_t a, std::uint32_t b) { return std::int32_t(a - b) < 0; }

bool PressOnItsWayBefore(std::uint32_t t)
{
    return std::any_of(gPresses.times.begin(), gPresses.times.end(), [t](std::uint32_t p) { return Before(p, t); });
}

// The keys held back go on, in order, as far as no press made before them is still on its way,
// to the window the toolkit now gives the keys to (what the press opened or activated).
void DeliverHeldKeys()
{
    if (gPresses.delivering) return;
    gPresses.delivering = true;
    while (!gPresses.held.empty() && !PressOnItsWayBefore(std::uint32_t(gPresses.held.front().second->timestamp()))) {
        auto [window, key] = std::move(gPresses.held.front());
        gPresses.held.erase(gPresses.held.begin());
        FocusTrace("key %d time %llu goes on", key->key(), static_cast<unsigned long long>(key->timestamp()));
        QWindow* to = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : window.data();
        // What the press opened may be a modal window that has no keyboard yet: the keys are its.
        if (QWindow* modal = to && to->handle() ? ModalBlocking(xcb_window_t(to->winId())) : nullptr) to = modal;
        if (to) QCoreApplication::sendEvent(to, key.get());
    }
    gPresses.delivering = false;
    if (gPresses.held.empty() && gPressWatch.guard) gPressWatch.guard->stop();
}

// The program heard the pointer's button event of time t: every press and release made until
// then has come.
void ButtonHeard(std::uint32_t t)
{
    if (gPresses.times.empty()) return;
    std::erase_if(gPresses.times, [t](std::uint32_t p) { return !Before(t, p); });
    // After the toolkit has handled the press (and what it opened).
    if (!gPresses.held.empty()) QTimer::singleShot(0, qApp, DeliverHeldKeys);
}

class ButtonsOnTheirWay : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t") return false;
        auto* e = static_cast<const xcb_generic_event_t*>(message);
        const int kind = e->response_type & 0x7f;
        if (kind == XCB_BUTTON_PRESS || kind == XCB_BUTTON_RELEASE) {
            ButtonHeard(reinterpret_cast<const xcb_button_press_event_t*>(e)->time);
            return false;
        }
        if (kind != kGenericEvent || gPressWatch.xinput == 0 || At<std::uint8_t>(e, 1) != gPressWatch.xinput) return false;
        const auto evtype = At<std::uint16_t>(e, 8);
        if (evtype != kXIButtonPress && evtype != kXIButtonRelease) return false;
        // The event's device, and the device it came from (after the 32 bytes of the header
        // the connection puts a word of its own).
        const auto device = At<std::uint16_t>(e, 10), source = At<std::uint16_t>(e, 52 + 4);
        const auto time = At<std::uint32_t>(e, 12), button = At<std::uint32_t>(e, 16);
        if (device != source) {
            ButtonHeard(time);
        } else if (button >= 1 && button <= 3) {
            gPresses.times.push_back(time);
            FocusTrace("x button %u %s on its way, time %u", button, evtype == kXIButtonPress ? "down" : "up", time);
        }
        return false;
    }
};

// Keys typed after a press that has not come wait for it.
class KeysAfterAPress : public QObject {
public:
    explicit KeysAfterAPress(QObject* parent) : QObject(parent) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if ((e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) || !o->isWindowType() ||
            gPresses.delivering)
            return false;
        auto* key = static_cast<QKeyEvent*>(e);
        const std::uint32_t t = std::uint32_t(key->timestamp());
        if (t == 0) return false;
        // A press the manager kept for itself long before the key.
        std::erase_if(gPresses.times, [t](std::uint32_t p) { return Before(p, t) && t - p > kMaxWait; });
        if (gPresses.held.empty() && !PressOnItsWayBefore(t)) return false;
        FocusTrace("key %d time %u waits for a press", key->key(), t);
        gPresses.held.emplace_back(static_cast<QWindow*>(o), std::unique_ptr<QKeyEvent>(key->clone()));
        if (!gPressWatch.guard->isActive()) gPressWatch.guard->start(kMaxWait);
        return true;
    }
};

}  // namespace

void KeepKeysAfterPresses()
{
    xcb_connection_t* conn = X11Connection();
    if (!conn) return;
    static const bool watching = [conn] {
        static xcb_extension_t xinput{"XInputExtension", 0};
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(conn, &xinput);
        if (!ext || !ext->present) return false;
        gPressWatch.xinput = ext->major_opcode;
        gPressWatch.guard = new QTimer(qApp);
        gPressWatch.guard->setSingleShot(true);
        QObject::connect(gPressWatch.guard, &QTimer::timeout, qApp, [] {
            FocusTrace("presses given up");
            gPresses.times.clear();
            DeliverHeldKeys();
        });
        qApp->installNativeEventFilter(new ButtonsOnTheirWay);
        qApp->installEventFilter(new KeysAfterAPress(qApp));
        return true;
    }();
    (void)watching;
}

namespace {

// Keys typed while a modal window opens, before the server gives it the keyboard (a window
// manager maps and focuses it a while after the program asked), come to the window it blocks,
// where the toolkit drops them. They wait, and the keys after them with them, until the modal
// window has the keyboard (or is gone); then they go on through the server in order, to the
// modal window, which the toolkit gives them to, or to the window they came to.
struct {
    std::vector<xcb_key_press_event_t> held;
    int onTheirWay = 0;  // keys sent on that have not come back yet
    QTimer* guard = nullptr;
} gModalKeys;

bool ModalWindowWaitsForKeyboard()
{
    QWindow* modal = QGuiApplication::modalWindow();
    return modal && modal->isVisible() && modal->handle() && gServer.window != xcb_window_t(modal->winId());
}

void SendOnHeldKeys()
{
    xcb_connection_t* conn = X11Connection();
    if (!conn || gModalKeys.held.empty()) return;
    for (xcb_key_press_event_t k : gModalKeys.held) {
        if (QWindow* modal = ModalBlocking(k.event)) k.event = xcb_window_t(modal->winId());
        k.child = XCB_NONE;
        const bool press = (k.response_type & 0x7f) == XCB_KEY_PRESS;
        FocusTrace("key code %d time %u goes on to 0x%x", int(k.detail), unsigned(k.time), unsigned(k.event));
        xcb_send_event(conn, 0, k.event, press ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char*>(&k));
        ++gModalKeys.onTheirWay;
    }
    gModalKeys.held.clear();
    xcb_flush(conn);
    gModalKeys.guard->stop();
}

void SendOnOnceModalHasKeyboard()
{
    if (!ModalWindowWaitsForKeyboard()) SendOnHeldKeys();
}

class KeysWhileAModalWindowOpens : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t") return false;
        auto* e = static_cast<const xcb_generic_event_t*>(message);
        const int kind = e->response_type & 0x7f;
        // After the focus watch has heard the event.
        if (kind == XCB_FOCUS_IN && !gModalKeys.held.empty()) QTimer::singleShot(0, qApp, SendOnOnceModalHasKeyboard);
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
        auto* k = reinterpret_cast<const xcb_key_press_event_t*>(e);
        if (e->response_type & 0x80) {
            if (gModalKeys.onTheirWay > 0) --gModalKeys.onTheirWay;
            return false;
        }
        const bool blocked = ModalBlocking(k->event) != nullptr;
        if (!blocked && gModalKeys.held.empty() && gModalKeys.onTheirWay == 0) return false;
        FocusTrace("key code %d time %u %s", int(k->detail), unsigned(k->time),
                   blocked ? "waits for the modal window" : "goes after the keys held");
        gModalKeys.held.push_back(*k);
        if (!blocked) SendOnHeldKeys();
        else if (!gModalKeys.guard->isActive()) gModalKeys.guard->start(kMaxWait);
        return true;
    }
};

}  // namespace

void KeepKeysForModalWindows()
{
    if (!X11Connection()) return;
    static const bool watching = [] {
        gModalKeys.guard = new QTimer(qApp);
        gModalKeys.guard->setSingleShot(true);
        QObject::connect(gModalKeys.guard, &QTimer::timeout, qApp, [] {
            FocusTrace("modal window's keyboard given up");
            SendOnHeldKeys();
        });
        // A modal window that goes before it had the keyboard leaves the keys to the window
        // they came to.
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qApp, [] {
            if (!gModalKeys.held.empty()) QTimer::singleShot(0, qApp, SendOnOnceModalHasKeyboard);
        });
        qApp->installNativeEventFilter(new KeysWhileAModalWindowOpens);
        return true;
    }();
    (void)watching;
}

void AwaitKeyboardLeft(const QWindow* window)
{
    xcb_connection_t* conn = X11Connection();
    if (!conn || !window || !window->handle()) return;
    const QPointer<const QWindow> hidden(window);
    const xcb_window_t id = xcb_window_t(window->winId());
    const xcb_atom_t clients = XAtom(conn, "_NET_CLIENT_LIST");
    // On the window manager's list of clients (none without a window manager).
    auto managed = [&] { return RootListHolds(conn, clients, XCB_ATOM_WINDOW, id); };
    QElapsedTimer clock;
    clock.start();
    while (hidden && (managed() || QGuiApplication::focusWindow() == hidden) && clock.elapsed() < 2000) {
        // Keys and clicks wait for the window that is to have them.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(2);
    }
}

void TakeAwayResizeFunction(QWidget* window)
{
    xcb_connection_t* conn = X11Connection();
    if (!conn || !window || !window->isWindow()) return;
    const xcb_window_t id = xcb_window_t(window->winId());
    const xcb_atom_t motif = XAtom(conn, "_MOTIF_WM_HINTS");
    if (!motif) return;
    // flags, functions, decorations, input mode, status
    std::uint32_t hints[5] = {};
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(conn, xcb_get_property(conn, 0, id, motif, motif, 0, 5), nullptr);
    if (r && r->format == 32 && xcb_get_property_value_length(r) >= int(sizeof hints))
        std::memcpy(hints, xcb_get_property_value(r), sizeof hints);
    std::free(r);
    constexpr std::uint32_t kHasFunctions = 1, kHasDecorations = 2;
    constexpr std::uint32_t kAll = 1, kFuncResize = 2, kFuncMaximize = 16, kDecorResize = 4, kDecorMaximize = 64;
    if (!(hints[0] & kHasFunctions)) {
        hints[0] |= kHasFunctions;
        hints[1] = kAll;
    }
    // With "all" set, the other bits name what is taken away.
    if (hints[1] & kAll) hints[1] |= kFuncResize | kFuncMaximize;
    else hints[1] &= ~(kFuncResize | kFuncMaximize);
    if (hints[0] & kHasDecorations) {
        if (hints[2] & kAll) hints[2] |= kDecorResize | kDecorMaximize;
        else hints[2] &= ~(kDecorResize | kDecorMaximize);
    }
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, id, motif, motif, 32, 5, hints);
    xcb_flush(conn);
}

}  // namespace platform
