#pragma once
// The X server under the toolkit, for what the toolkit does not say or do. Internal to
// platform/: only its .cpp files and controls/ControlsPrivate.h include it.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <QPointer>

struct xcb_connection_t;
class QKeyEvent;
class QTimer;
class QWidget;
class QWindow;

namespace platform {

// What the server has said of its keyboard through the focus events of this program's
// windows: the window of ours that has its focus (none when it went elsewhere), and whether
// a grab takes the keys from that window for a while (another program's open menu, or a
// pop-up of our own); the keys go back to the focus when the grab ends. Held
// by the focus owner (FocusOwner::server).
struct ServerKeyboard {
    std::uint32_t window = 0;
    // The server's focus is on the root window, on none, or follows the pointer (the root's
    // own focus events say); with no window of ours either, another client has it.
    bool onRoot = false;
    bool grabbed = false;
    bool toldAgain = false;  // the toolkit was told of the last focus-in once more
};

// Keys typed after a press of a mouse button that the program has not heard yet, held back
// until it comes (KeepKeysAfterPresses). Held by the focus owner (FocusOwner::presses).
struct PressesOnTheirWay {
    std::vector<std::uint32_t> times;  // server times of button events not heard yet
    std::vector<std::pair<QPointer<QWindow>, std::unique_ptr<QKeyEvent>>> held;
    bool delivering = false;
};

// The toolkit's connection to the X server; null on another platform.
xcb_connection_t* X11Connection();
// The atom of a name (0 without a connection).
std::uint32_t XAtom(xcb_connection_t* conn, const char* name);
// Where the X server's keyboard is, as the server's focus events that the program has handled
// tell (FocusOwner::server, no request): on a shown window of this program, on another client's
// window, or on neither (the root, none, a window of the program that is hiding; None off X).
enum class KeyboardHolder { None, ShownWindowOfProgram, AnotherProgram };
KeyboardHolder ServerKeyboardHolder();
// Another client's window has the X server's keyboard; true off X, where the toolkit's word is
// all there is.
bool KeyboardOnAnotherProgram();
// The toolkit is behind the server about window: the server has given the keyboard to
// another window of this program, or to none or the root (where it goes back when the window
// that had it hides), and the toolkit has not heard yet. False off X.
bool KeyboardElsewhereInProgram(const QWindow* window);
// Waits, handling all but input events, until window, a window of this program that had the
// keyboard and hid, has lost it: a window manager has let go of it (it is off the manager's
// list of clients) and the toolkit has heard where the keyboard went (at most two seconds).
// Until then the manager hands the keyboard to a window of its own choosing after any
// request of the program's, and the toolkit asks for it on behalf of the hidden window.
void AwaitKeyboardLeft(const QWindow* window);
// Without a window manager the toolkit sets the server's focus on a window it activates with
// the time of the last event it heard, which the server refuses when another client has moved
// the focus since (given the keyboard back with no time of its own, the program hears none):
// window, shown, takes it with the server's present time. Nothing under a window manager,
// which the toolkit asks instead.
void TakeKeyboardUnmanaged(const QWindow* window);
// Takes resizing and maximizing out of a top-level window's Motif functions (and their
// decorations), which the toolkit leaves in even for a window of a fixed size.
void TakeAwayResizeFunction(QWidget* window);
// Learns the server's keyboard from the focus events of this program's windows (which window
// of ours has it, whether a grab takes its keys) and keeps the toolkit's active window in step:
// when the toolkit names no shown focus window while the server's keyboard is on a shown window
// of this program (its focus-in lost on a busy machine), that window is told its focus-in again,
// once; not while a grab holds the keys. The activation message the program's own request for
// the keyboard sends, which the toolkit would take as the window's focus-in, is dropped unless
// the server's keyboard is already on that shown window: a window manager's focus-in follows.
void WatchForMissedActivation();
// Keys typed after a press of a mouse button on a window of the program that the program has
// not heard yet (a window manager holds the click to focus and raise the window before it hands
// it on) wait until it has come, at most two seconds: the program hears the input in the order
// it was made.
void KeepKeysAfterPresses();
// Keys typed while a modal window opens, before the server has given it the keyboard, reach
// the window it blocks, where the toolkit drops them: they wait, with the keys after them,
// until the modal window has the keyboard, and then go to it in order.
void KeepKeysForModalWindows();
// With KORVELO_FOCUS_TRACE set, a line on stderr for each focus event the program hears.
[[gnu::format(printf, 1, 2)]] void FocusTrace(const char* format, ...);

}  // namespace platform
