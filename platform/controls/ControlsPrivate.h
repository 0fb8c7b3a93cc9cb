#pragma once
// State shared by the controls' .cpp files: the live windows, capture, focus, the drag
// under way, the caret, and each window's host data. Only platform/controls/*.cpp,
// platform/forms/*.cpp and platform/XServer.cpp include it.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "platform/controls/Controls.h"
#include "platform/Private.h"
#include "platform/system/Clock.h"
#include "platform/XServer.h"

class QTimer;
class QScrollBar;

namespace platform {

// The controls alive. Each gets its own number when made, so that a handle on a control that
// is gone does not reach a later one made at the same address. A control is alive from its
// construction until its base's destructor starts (a windowed control's own destructor has
// then run). The list changes on the GUI thread only, under gLiveMutex; other threads
// (PostMessage) read it under the mutex too.
extern std::mutex gLiveMutex;
// The number of the control alive at c, 0 when none is.
std::uint64_t LiveSerial(const TControl* c);
// The windowed control alive at an address (a window handle), else null.
TWinControl* LiveWindowAt(const void* address);
// The windowed controls alive, the one made last first.
std::vector<TWinControl*> LiveWindows();
void ControlMade(TControl* c);
void WindowMade(TWinControl* c);
void ControlGoes(TControl* c);

// A weak handle on a control: the control while it is alive, null once it is gone (and never
// a later control made at the same address). Handlers may free the control they run for:
// the message code holds a handle across them and asks it before it touches the control again.
template <class T> class TControlRef {
public:
    TControlRef() = default;
    TControlRef(T* c) : c_(c), serial_(c ? LiveSerial(c) : 0) {}  // NOLINT: taken as freely as a pointer
    T* get() const { return serial_ && LiveSerial(c_) == serial_ ? c_ : nullptr; }
    operator T*() const { return get(); }  // NOLINT
    T* operator->() const { return get(); }
    // The control named, alive or not (to compare with, never to touch).
    const T* named() const { return c_; }

private:
    T* c_ = nullptr;
    std::uint64_t serial_ = 0;
};

extern TControl* gCapture;

// The drag under way, if any.
struct DragRun {
    TControl* source = nullptr;
    TDragObject* object = nullptr;
    bool ownObject = false;
    bool started = false;
    int threshold = 5;
    TPoint start;  // screen
    TControl* target = nullptr;
    bool accepted = false;
    TCursor savedCursor = crDefault;
    TDragImageList* images = nullptr;  // the source's, while it has one
    bool dock = false;                 // a dock drag: object is a TDragDockObject
};
// The floating site a control gets when its FloatingDockSiteClass is empty (the forms set it).
extern TFloatingDockSiteClass gDefaultFloatingSite;
// Dock drags (Dock.cpp): the site under the mouse, a move, the end.
void DockDragMove(TDragDockObject* obj, TPoint screen);
void DockDragFinish(TControl* source, TDragDockObject* obj, bool drop, TPoint screen);
extern DragRun gDrag;
// Where the last mouse message pointed, for a drag that begins in its handler.
extern TControl* gLastMouseControl;
extern TPoint gLastMouseScreen;
extern TControl* gMouseControl;
class TMainMenu;
class TMenuWindow;  // a drop-down's window (MenuWindows.cpp)

// The menus' share of the keys: while a drop-down is open or the menu bar is in keyboard
// mode, every key goes to the menus and not to the focused control.
struct MenuKeys {
    TMainMenu* bar = nullptr;           // the menu bar in keyboard mode or with a drop-down open
    int barIndex = -1;                  // its selected item
    std::vector<TMenuWindow*> windows;  // open drop-downs, outermost first
    TControlRef<TWinControl> home;      // the window with the keyboard when a pop-up menu opened
    bool altTapped = false;             // Alt went down alone: its release activates the bar
    bool eatChar = false;               // the character of a key press that a menu took
    bool HaveKeys() const { return bar || !windows.empty(); }
};

// The one owner of the program's focus. The X server's word on its keyboard comes in through
// the focus events of the program's windows (XServer.cpp), the toolkit's through the host
// windows' focus and activation events; the controls read and move the focus here only.
struct FocusOwner {
    TWinControl* focused = nullptr;
    // Controls that lost the focus without being left (another program, another window of
    // the program or their own pop-up took it), at most one in each form's window; the last
    // one is FocusWhenProgramLeft.
    std::vector<TWinControl*> left;
    TWinControl* goingTo = nullptr;  // while a control handles losing the focus: the one taking it
    // The window last asked for the keyboard before the server showed it. It asks once shown,
    // unless another window was asked since: an older request that the window manager answers
    // after the newer one would take the keyboard from under keys already typed.
    QPointer<QWidget> waitingForKeyboard;
    // Off screen the host activates a window a moment after it shows or asks, in that order.
    // The window shown or asked last, until it is active, is the one to have the keyboard: an
    // older activation answered after it is no focus move.
    QPointer<QWidget> activationDue;
    // The window a modal window's end gave the keyboard back to, until it has it or the user
    // presses a key or a button: a dialog opened meanwhile (the next message of a loop)
    // belongs to it, not to the window that a window manager handed the keyboard to first.
    TControlRef<TWinControl> returning;
    // The menus, when they take the keys from the focused control.
    MenuKeys menus;
    // The server's word on its keyboard, and keys waiting for a press made before them.
    ServerKeyboard server;
    PressesOnTheirWay presses;
};
extern FocusOwner gFocus;
extern bool gGrabbed;

inline bool IsMouseMsg(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }


// The application's text caret.
struct Caret {
    TWinControl* owner = nullptr;
    QRect rect;
    int hideCount = 1;
    bool drawn = false;
    UINT blinkTime = 530;
    TClockTimer* timer = nullptr;
};
extern Caret gCaret;
// toScreen false: the caller shows the pixels itself (a paint in progress); asking for
// another paint from inside one would paint for ever.
void InvertCaret(bool toScreen = true);

// The host window of a windowed control, and the control a host window belongs to.
QWidget* NewHostWidget(TWinControl* owner, QWidget* parent, Qt::WindowFlags flags);
// The MK_ flags of the host's mouse buttons and modifier keys.
UINT MouseKeys(Qt::MouseButtons b, Qt::KeyboardModifiers m);
TWinControl* HostWidgetOwner(QWidget* w);  // nullptr for other widgets
// A top-level host window whose control lets it go: hidden without painting, it hears nothing
// more and is deleted when the loop next runs, not by the destructor that let it go, since the
// toolkit's teardown of a top-level window allocates. Windows left at the end stay for the
// process's end.
void LetGoOfHostWindow(QWidget* w);
void DeleteLetGoWindows();
// Made by the first windowed control, on the GUI thread, before any worker posts.
void EnsureMessagePump();
// Asks the server (or its window manager) for the keyboard for a top-level window; one not
// yet shown asks once shown, unless another window asks in the meantime.
void RequestKeyboard(QWidget* window);
// Off screen the host activates a window a moment after it shows, in the order shown: the
// window shown (or asked for the keyboard) last is noted until it is activated, and the
// activation of another window that arrives before, overtaken by it, moves no focus.
void NoteWindowShown(QWidget* window);
void NoteWindowActivated(QWidget* window);
bool ActivationOvertaken(QWidget* window);
// On X: a press on a window of the program while another program has the keyboard asks for
// it, also where the host still takes the pressed window for the one with the keyboard.
void WatchPressesForKeyboard();
// The window of the program that a dialog opened now belongs to (TModalWindowScope).
TWinControl* DialogOwner();
// Makes the top-level host window `window` belong to owner's window (transient for it): a
// window manager keeps it above that window, in a stay-on-top window's layer too, and a modal
// window does not block it when it is the modal window's.
void SetTransientFor(QWidget* window, QWidget* owner);
// Puts a modal window that is about to show among the stay-on-top windows when a stay-on-top
// window of the program shows (a tool window): the window manager would otherwise keep it
// beneath that window, which it blocks. True when it did.
bool KeepAboveStayOnTop(QWidget* dialog);
// The window of the program that a top-level host window belongs to (is transient for).
TWinControl* TransientOwner(QWidget* window);
// Shows a pop-up window (a drop-down list, a calendar) without activating it.
void ShowWithoutActivating(TWinControl* c);

// The menus' hooks (set by the menus' code). Keys reach gMenuKeyHook before the control
// handles them (WM_KEYDOWN, WM_SYSKEYDOWN, WM_KEYUP, WM_SYSKEYUP, WM_CHAR, WM_SYSCHAR);
// true when a menu took the key. A right button released on a control asks
// gContextMenuHook (screen point); true when a pop-up menu showed.
extern bool (*gMenuKeyHook)(TWinControl* target, UINT msg, Word key, LPARAM data);
// Another program, or a window of this one that does not own the open menu, took the
// keyboard: the menus close.
extern void (*gProgramLeftHook)();
// The top-level window of window owns the open menu (the bar's form, the window a pop-up
// menu opened from, a drop-down of the menu), or no menu is open: the menu loop takes its keys.
bool OwnsOpenMenu(TWinControl* window);
// Above 0 while a key pressed on a window of the program is being handled: what opens now
// (a pop-up menu) was opened from the keys.
extern int gKeyDispatch;
// The WParam of WM_CANCELMODE when a menu opens or the program loses the keyboard: a
// dropped-down list closes too (a press on its own control only takes the mouse back).
constexpr WPARAM CANCEL_FOR_MENU_OR_PROGRAM = 1;
extern bool (*gContextMenuHook)(TControl* control, TPoint screen);
// A mouse button pressed on a window (before the window handles it): the forms activate
// the multiple-document child it sits in.
extern void (*gMouseActivateHook)(TWinControl* target);
// The next press of each button starts a new click (no double click with the last one): a key
// was pressed, or a modal window showed, since.
void ForgetLastPresses();

// Mouse messages of the control being dragged; true when the drag took the message.
bool DragMouse(TControl* c, TMessage& m);

inline TWinControl* TopOf(TWinControl* c)
{
    while (c->Parent()) c = c->Parent();
    return c;
}

// The top-level window of the program that has the keys as the focus owner knows it: the one
// that holds the focused control (none while another program or a window of the host's own
// has the keyboard).
inline TWinControl* FocusedWindow() { return gFocus.focused ? TopOf(gFocus.focused) : nullptr; }

// The nearest live windowed control among a component's owners (itself not counted): the
// control a pop-up window belongs to.
TWinControl* OwningControl(const TComponent* c);

// The top-level window whose form takes a control's dialog keys (Tab, Alt with a letter) and
// whose menu bar its keys open: its own, or for a pop-up window that a control owns and that
// is no form (a tree's pop-up editor), the owning control's.
TWinControl* KeyTopOf(TWinControl* c);

struct TWinControl::Impl {
    Impl();
    ~Impl();
    QWidget* widget = nullptr;
    QImage backing;
    QRegion invalid, screenOnly;
    DeviceContext* paintDC = nullptr;
    std::map<UINT, std::unique_ptr<TClockTimer>> timers;
    bool applyingGeometry = false;
    bool redrawOff = false;  // WM_SETREDRAW
    LPARAM userData = 0;
    std::optional<QRegion> shape;
    // OpenGL: the pixel format set on the window (0: none) and its depth bits.
    int pixelFormat = 0, depthBits = 0;
    // The last frame an OpenGL swap showed; it stays over what the window paints.
    QImage glFrame;
    // Scroll bars: horizontal [0], vertical [1].
    SCROLLINFO scroll[2];
    bool scrollForced[2] = {false, false};  // shown by ShowScrollBar
    bool scrollDisableNoScroll[2] = {false, false};
    bool scrollHidden[2] = {false, false};  // hidden by ShowScrollBar until the next SetScrollInfo
    QScrollBar* bars[2] = {nullptr, nullptr};
    // Flat scroll bars: on after InitializeFlatSB; per bar the FSB_ mode, the background
    // (0x1FFFFFFF: the system's) and the thickness (0: the system's).
    bool flatSB = false;
    int flatStyle[2] = {0, 0};
    std::uint32_t flatColor[2] = {0x1FFFFFFF, 0x1FFFFFFF};
    int flatWidth[2] = {0, 0};
    int BarThickness(int b) const
    {
        if (flatSB && flatWidth[b] > 0) return flatWidth[b];
        return GetSystemMetrics(b == SB_VERT ? SM_CXVSCROLL : SM_CYHSCROLL);
    }
    bool ScrollShown(int b) const
    {
        const SCROLLINFO& i = scroll[b];
        const int maxPos = std::max(i.nMin, i.nMax - std::max(int(i.nPage) - 1, 0));
        return !scrollHidden[b] && (scrollForced[b] || scrollDisableNoScroll[b] || maxPos > i.nMin);
    }

    // The backing image over the part of the window that shows (a child window's part within
    // its parents' client areas; a region needed outside it is added) with pixels in the
    // part needed (all of it when none is named): a part first needed is filled with the
    // window's colour. Painting needs only what it shows, so what the window's children cover
    // is never touched, and a window far larger than its parents costs what shows of it.
    void EnsureBacking(TWinControl* c, const QRegion* needed = nullptr);
    QRegion unfilled;  // of the backing image: no pixels given yet
    // Where the backing image's top left lies in the window; a DC on the image draws offset
    // by its negation.
    QPoint backingAt;
    QRect BackingRect() const { return QRect(backingAt, backing.size()); }  // in the window
    // Drawing outside a paint message shows at once and is not repainted over.
    void ScreenDrawn(const QRect& r);
};

// The window's creation parameters ask for WS_EX_TRANSPARENT.
bool TransparentStyle(TWinControl* c);
// Gives a window's scroll bar b the look its flat-scroll-bar settings ask for.
void ApplyFlatLook(TWinControl* c, int b);
// The strip a bar of h shown by ShowScrollBar takes whatever its range: HideScrollBars leaves
// it, so the room without bars lacks it. 0 for a bar not so shown.
int ForcedScrollBarThickness(HWND h, int bar);

}  // namespace platform
