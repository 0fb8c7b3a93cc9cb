#include "platform/XServer.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

#include <xcb/xcb.h>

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

namespace {
xcb_window_t ServerFocusWindow(xcb_connection_t* conn)
{
    xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr);
    const xcb_window_t focus = f ? f->focus : XCB_NONE;
    std::free(f);
    return focus;
}

bool OwnWindow(xcb_window_t id)
{
    for (const QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && xcb_window_t(w->winId()) == id) return true;
    return false;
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
    return OwnWindow(focus);
}

bool KeyboardOnAnotherProgram()
{
    xcb_connection_t* conn = X11Connection();
    if (!conn) return true;
    const xcb_window_t focus = ServerFocusWindow(conn);
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT) return false;
    // One of ours still has it: a window of this program that is hiding.
    if (OwnWindow(focus)) return false;
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, focus), nullptr);
    const bool own = a && !a->override_redirect && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return own;
}

namespace {

// Whether another client holds the keyboard grabbed (a menu of another program is open): the
// window with the input focus then gets no keys. Asked by trying a grab of our own from a
// connection of its own, let go at once; a grab this program holds counts as elsewhere too.
bool KeyboardGrabbedElsewhere(xcb_window_t focus)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    bool elsewhere = false;
    if (!xcb_connection_has_error(c)) {
        const auto cookie = xcb_grab_keyboard(c, 0, focus, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (auto* r = xcb_grab_keyboard_reply(c, cookie, nullptr)) {
            elsewhere = r->status == XCB_GRAB_STATUS_ALREADY_GRABBED || r->status == XCB_GRAB_STATUS_FROZEN;
            std::free(r);
        }
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        xcb_flush(c);
    }
    xcb_disconnect(c);
    return elsewhere;
}

// The toolkit's focus window is one that shows.
bool HasShownFocusWindow()
{
    const QWindow* w = QGuiApplication::focusWindow();
    return w && w->isVisible();
}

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

// The toolkit takes an activation message about one of its windows as that window's
// focus-in. On a busy machine the message asking for a pop-up's activation can come back
// after the pop-up has hidden, and the server's keyboard never left the window it was on:
// such a message is dropped.
class StaleActivationFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t") return false;
        auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
        static const xcb_atom_t activeWindow = XAtom(X11Connection(), "_NET_ACTIVE_WINDOW");
        if (m->type != activeWindow) return false;
        for (const QWindow* w : QGuiApplication::allWindows())
            if (w->handle() && xcb_window_t(w->winId()) == m->window) return !w->isVisible();
        return false;
    }
};

}  // namespace

void WatchForMissedActivation()
{
    if (!X11Connection()) return;
    static QTimer* check = [] {
        auto* t = new QTimer(qApp);
        t->setInterval(250);
        static int rounds = 0;
        QObject::connect(t, &QTimer::timeout, [t] {
            // Looked for a few seconds after the activation went: longer, the keyboard is elsewhere.
            if (HasShownFocusWindow() || ++rounds > 20) {
                t->stop();
                return;
            }
            xcb_connection_t* conn = X11Connection();
            xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr);
            const xcb_window_t focus = f ? f->focus : XCB_NONE;
            std::free(f);
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible() || !w->windowHandle() || !w->windowHandle()->handle() ||
                    xcb_window_t(w->windowHandle()->winId()) != focus)
                    continue;
                // Another program has the keyboard while the grab lasts; its end gives the
                // window its focus-in.
                if (KeyboardGrabbedElsewhere(focus)) return;
                t->stop();
                xcb_focus_in_event_t in{};
                in.response_type = XCB_FOCUS_IN;
                in.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
                in.event = focus;
                in.mode = XCB_NOTIFY_MODE_NORMAL;
                xcb_send_event(conn, 0, focus, XCB_EVENT_MASK_FOCUS_CHANGE, reinterpret_cast<const char*>(&in));
                xcb_flush(conn);
                return;
            }
        });
        qApp->installNativeEventFilter(new StaleActivationFilter);
        // A window the toolkit names active without the server's keyboard (a pop-up that the
        // window manager had not focused yet) stays its focus window when it hides: no
        // focus-out tells the toolkit otherwise.
        qApp->installEventFilter(new FocusWindowHides(qApp, [t] {
            rounds = 0;
            t->start();
        }));
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, t, [t](QWindow* w) {
            if (w && w->isVisible()) {
                t->stop();
                return;
            }
            rounds = 0;
            t->start();
        });
        return t;
    }();
    (void)check;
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
