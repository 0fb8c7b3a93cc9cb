// Test helpers that meet the X server itself: a barrier that waits until every event the
// server had made for this program has been handled, the window manager's first answer, and
// what the desktop's drag and drop says to this program and finds on the screen.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/TestRig.h"
#include "platform/XServer.h"
#include "platform/controls/ControlsPrivate.h"
#include "platform/forms/Forms.h"

namespace platform {

namespace {

xcb_connection_t* Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    return X11Connection();
}

xcb_atom_t Atom(xcb_connection_t* conn, const char* name) { return XAtom(conn, name); }

// A window of this program that is never shown: marks come back to it through the server,
// and the window manager writes its answers on it.
xcb_window_t ProbeWindow()
{
    static QWindow* probe = nullptr;
    if (!probe) {
        probe = new QWindow;
        probe->setFlags(Qt::Tool);
        probe->create();
    }
    return xcb_window_t(probe->winId());
}

// Watches for the mark of one barrier and for property changes on the probe window.
class ServerWatch : public QAbstractNativeEventFilter {
public:
    explicit ServerWatch(xcb_atom_t mark) : mark_(mark) { qApp->installNativeEventFilter(this); }
    ~ServerWatch() override { qApp->removeNativeEventFilter(this); }
    ServerWatch(const ServerWatch&) = delete;
    ServerWatch& operator=(const ServerWatch&) = delete;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t" || !message) return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        const int kind = e->response_type & 0x7F;
        if (kind == XCB_PROPERTY_NOTIFY) {
            changed = true;
            return false;
        }
        if (kind != XCB_CLIENT_MESSAGE) return false;
        const auto* c = static_cast<const xcb_client_message_event_t*>(message);
        if (c->type != mark_) return false;
        if (c->data.data32[0] == serial) seen = true;
        return true;
    }
    std::uint32_t serial = 0;
    bool seen = false;
    bool changed = false;

private:
    xcb_atom_t mark_;
};

// Runs the loop, waking for each event, until done() holds or ms have passed.
template <class Pred> bool RunUntil(Pred done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        const qint64 left = ms - clock.elapsed();
        if (left <= 0) return false;
        QTimer guard;
        guard.setSingleShot(true);
        guard.start(int(left));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    }
    return true;
}

}  // namespace

bool SyncWithServer(int seconds)
{
    EnsurePlatform();
    xcb_connection_t* conn = Connection();
    if (!conn) {
        Application->ProcessMessages();
        return true;
    }
    static std::uint32_t serials = 0;
    static const xcb_atom_t mark = Atom(conn, "_KORVELO_TEST_BARRIER");
    const xcb_window_t window = ProbeWindow();
    ServerWatch watch(mark);
    watch.serial = ++serials;
    // The server puts the mark behind every event it has already made for this program.
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = window;
    m.type = mark;
    m.data.data32[0] = watch.serial;
    xcb_send_event(conn, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
    xcb_flush(conn);
    const bool ok = RunUntil([&] { return watch.seen; }, seconds * 1000);
    // The input that came before the mark, delivered as the toolkit's events.
    Application->ProcessMessages();
    return ok;
}

bool WindowManagerAnswers(int seconds)
{
    EnsurePlatform();
    xcb_connection_t* conn = Connection();
    if (!conn) return false;
    const xcb_window_t window = ProbeWindow();
    const xcb_atom_t request = Atom(conn, "_NET_REQUEST_FRAME_EXTENTS"), extents = Atom(conn, "_NET_FRAME_EXTENTS");
    if (!request || !extents) return false;
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(conn, window, XCB_CW_EVENT_MASK, &mask);
    xcb_delete_property(conn, window, extents);
    ServerWatch watch(0);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
    auto answered = [&] {
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(conn, xcb_get_property(conn, 0, window, extents, XCB_ATOM_ANY, 0, 4), nullptr);
        const bool there = r && r->type != XCB_ATOM_NONE;
        std::free(r);
        return there;
    };
    // A manager answers the request from its event loop, once it has taken over the screen;
    // one that is still starting has not asked for such requests yet, so it is asked again.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = window;
        m.type = request;
        xcb_send_event(conn, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&m));
        xcb_flush(conn);
        RunUntil([&] { return watch.changed; }, 50);
        watch.changed = false;
        if (answered()) return true;
    }
    return false;
}

namespace {

// Counts the drag-and-drop messages that reach this program; the toolkit handles each after.
class XdndWatch : public QAbstractNativeEventFilter {
public:
    explicit XdndWatch(xcb_connection_t* conn)
        : position_(Atom(conn, "XdndPosition")), status_(Atom(conn, "XdndStatus"))
    {
        qApp->installNativeEventFilter(this);
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t" || !message) return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
        const auto* c = static_cast<const xcb_client_message_event_t*>(message);
        if (c->type == position_) {
            ++seen.positions;
            // The pointer's root position, x in the high half.
            seen.lastPosition = TPoint{int(c->data.data32[2] >> 16), int(c->data.data32[2] & 0xFFFF)};
        } else if (c->type == status_) {
            ++seen.statuses;
        }
        return false;
    }
    TXdndSeen seen;

private:
    xcb_atom_t position_, status_;
};

}  // namespace

TXdndSeen XdndSeen()
{
    EnsurePlatform();
    xcb_connection_t* conn = Connection();
    if (!conn) return {};
    static XdndWatch* watch = new XdndWatch(conn);
    return watch->seen;
}

namespace {

// The windows of this program that the server has.
std::vector<xcb_window_t> OwnWindows()
{
    std::vector<xcb_window_t> own;
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle()) own.push_back(xcb_window_t(w->winId()));
    return own;
}

// Down from the root through the mapped window that holds screen point p at each level, the
// topmost of its siblings: the windows a press there meets, the deepest last.
std::vector<xcb_window_t> WindowsAt(xcb_connection_t* conn, TPoint p)
{
    std::vector<xcb_window_t> chain;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
    xcb_window_t at = root;
    for (int depth = 0; depth < 64; ++depth) {
        xcb_translate_coordinates_reply_t* r = xcb_translate_coordinates_reply(
            conn, xcb_translate_coordinates(conn, root, at, int16_t(p.X), int16_t(p.Y)), nullptr);
        const xcb_window_t child = r ? r->child : xcb_window_t(XCB_WINDOW_NONE);
        std::free(r);
        if (child == XCB_WINDOW_NONE) break;
        at = child;
        chain.push_back(at);
    }
    return chain;
}

}  // namespace

TXdndPlace XdndPlaceAt(TPoint p)
{
    EnsurePlatform();
    TXdndPlace place;
    xcb_connection_t* conn = Connection();
    if (!conn) return place;
    static const xcb_atom_t aware = Atom(conn, "XdndAware");
    const std::vector<xcb_window_t> own = OwnWindows();
    auto isOwn = [&](xcb_window_t w) { return std::find(own.begin(), own.end(), w) != own.end(); };
    auto carriesAware = [&](xcb_window_t w) {
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(conn, xcb_get_property(conn, 0, w, aware, XCB_ATOM_ANY, 0, 1), nullptr);
        const bool there = r && r->type != XCB_ATOM_NONE;
        std::free(r);
        return there;
    };
    // The first window down from the root that takes drops is the one a drag talks to.
    for (const xcb_window_t at : WindowsAt(conn, p)) {
        if (isOwn(at)) place.ownWindow = true;
        if (place.aware == TXdndAware::None && carriesAware(at)) {
            place.aware = isOwn(at) ? TXdndAware::Own : TXdndAware::Other;
            place.awareWindow = at;
        }
    }
    return place;
}

bool ServerShowsTheProgramAt(TPoint p)
{
    EnsurePlatform();
    xcb_connection_t* conn = Connection();
    if (!conn) return true;
    std::vector<QWindow*> holding;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowHandle() && w->geometry().contains(QPoint(p.X, p.Y)))
            holding.push_back(w->windowHandle());
    if (holding.empty()) return true;
    const std::vector<xcb_window_t> chain = WindowsAt(conn, p);
    if (chain.empty()) return false;
    // The top-level window of the program that the deepest window there is or lies in.
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && xcb_window_t(w->winId()) == chain.back()) {
            while (w->parent()) w = w->parent();
            return std::find(holding.begin(), holding.end(), w) != holding.end();
        }
    return false;
}

}  // namespace platform
