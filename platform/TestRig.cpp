/*
 * Drives controls from test code and reads back what they did. Input takes one of two routes:
 * window messages go straight to a control through Perform, with the shift and key state simulated
 * around the call, or Qt events are built and sent to the control's host widget, so that the Qt
 * side translates them first. Both routes deliver synchronously, so handlers have run by the time
 * a call returns. Results come back as text logs of drawing calls, bitmaps, or facts about visible
 * dialogs. Waiting is done by pumping messages in rounds, on real time or on a test clock that is
 * moved by hand.
 */
#include <QCloseEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QMessageBox>
#include <QAbstractButton>
#include <QTimer>
#include <QAbstractEventDispatcher>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QPixmap>
#include <QWidget>
#include <QDialog>
#include <QFileDialog>

#include "platform/TestRig.h"
#include "platform/controls/ControlsPrivate.h"
#include "platform/Private.h"

#include <chrono>
#include <memory>
#include <cstdio>
#include <thread>

#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "base/ScopeGuard.h"
#include "platform/system/Clock.h"
#include "platform/system/Thread.h"

namespace platform {

// Clears the flag that ended an earlier message loop, so that a later loop does not stop at once.
// Does nothing while there is no Application.
void RestartLoop()
{
    if (Application) Application->terminated_ = false;
}

// The caller passes the shift state without working out the button's own flag: a press adds it and
// a release removes it before the message is built. WM_LBUTTONDOWN with only ssShift thus arrives
// with ssShift and ssLeft. x and y are client coordinates, for the wheel too. The result is
// whatever the control's handler returned.
LRESULT SendMouse(TWinControl* c, UINT msg, int x, int y, TShiftState shift)
{
    // The button a message presses or releases, as the key state sees it.
    static const struct {
        UINT down, dbl, up;
        int vk;
        TShiftState flag;
    } kButtons[] = {{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP, VK_LBUTTON, ssLeft},
                    {WM_RBUTTONDOWN, WM_RBUTTONDBLCLK, WM_RBUTTONUP, VK_RBUTTON, ssRight},
                    {WM_MBUTTONDOWN, WM_MBUTTONDBLCLK, WM_MBUTTONUP, VK_MBUTTON, ssMiddle}};
    for (const auto& b : kButtons) {
        // A double-click message stands in for the second press, so it puts the button down just
        // as a plain press does.
        if (msg == b.down || msg == b.dbl) {
            shift |= b.flag;
            NoteKeyEvent(b.vk, true);
        } else if (msg == b.up) {
            // A release reports the state after the button went up, so its flag must go even if
            // the caller passed it: ssLeft with ssCtrl on WM_LBUTTONUP leaves ssCtrl.
            shift &= ~b.flag;
            NoteKeyEvent(b.vk, false);
        }
    }
    const UINT keys = ShiftStateToKeys(shift);
    SetSimulatedShiftState(int(shift));
    LRESULT r = 0;
    {
        // The value -1 ends the simulation. It is restored on leaving the block, also when a
        // handler throws; otherwise later input would still see this call's modifiers.
        base::ScopeExit restore([&] { SetSimulatedShiftState(-1); });
        if (msg == WM_MOUSEWHEEL) {
            // Unlike the other mouse messages, the wheel message carries screen coordinates, and
            // its high word holds the distance. 120 is one notch away from the user, so this
            // function cannot scroll the other way; HostWheel takes a distance.
            TPoint s = c->ClientToScreen({x, y});
            r = c->Perform(msg, MakeWParam(int(keys), 120), MakeLParam(s.X, s.Y));
        } else {
            r = c->Perform(msg, keys, MakeLParam(x, y));
        }
    }
    return r;
}

void ClickAt(TWinControl* c, int x, int y, TShiftState shift)
{
    SendMouse(c, WM_LBUTTONDOWN, x, y, shift);
    SendMouse(c, WM_LBUTTONUP, x, y, shift);
}

// Plays a whole keystroke: key down, the character if the key has one, key up. With ssAlt the
// system variants of the three messages are sent. There is no keyboard layout behind it: the
// characters come from the fixed table below, and Shift changes letters only.
void SendKey(TWinControl* c, Word vk, TShiftState shift)
{
    SetSimulatedShiftState(int(shift));
    const bool alt = shift & ssAlt;
    const LPARAM data = KeyDataOf(vk, alt);
    {
        // If a handler throws, the key would stay down and the simulated modifiers would leak into
        // the next test. On the normal path the same two steps are done by hand, because the key
        // has to be up before the key-up message goes out.
        base::ScopeFail undo([&] {
            NoteKeyEvent(vk, false);
            SetSimulatedShiftState(-1);
        });
        // The key state changes before the message is sent, so a handler that asks for it finds
        // the key already down.
        NoteKeyEvent(vk, true);
        c->Perform(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, data);
        char ch = 0;
        // For the C key (67), Ctrl gives 3, Shift gives 'C' and no modifier gives 'c' (67 + 32 =
        // 99). A key that no branch matches, such as an arrow, leaves ch at 0 and so sends no
        // character message.
        if (vk >= 'A' && vk <= 'Z') ch = (shift & ssCtrl) ? char(vk - 'A' + 1) : (shift & ssShift) ? char(vk) : char(vk + 32);
        else if ((vk >= '0' && vk <= '9') || vk == VK_SPACE) ch = char(vk);
        else if (vk == VK_RETURN || vk == VK_BACK || vk == VK_ESCAPE || vk == VK_TAB) ch = char(vk);
        else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) ch = char('0' + (vk - VK_NUMPAD0));
        else if (vk == VK_DECIMAL || vk == 0xBE) ch = '.';
        else if (vk == VK_SUBTRACT || vk == 0xBD) ch = '-';
        else if (vk == 0xBC) ch = ',';
        else if (vk == VK_ADD) ch = '+';
        else if (vk == VK_MULTIPLY) ch = '*';
        else if (vk == VK_DIVIDE) ch = '/';
        // Ctrl overrides the choice made above, so this must come after the chain. Letters,
        // Backspace and Escape keep their character; others lose it, so Ctrl+5 sends only key down
        // and key up.
        if ((shift & ssCtrl) && vk == VK_RETURN) ch = '\n';  // Ctrl+Enter types a line feed
        else if ((shift & ssCtrl) && !(vk >= 'A' && vk <= 'Z') && ch != VK_BACK && ch != VK_ESCAPE) ch = 0;
        if (ch) c->Perform(alt ? WM_SYSCHAR : WM_CHAR, WPARAM((unsigned char)ch), data);
        NoteKeyEvent(vk, false);
        c->Perform(alt ? WM_SYSKEYUP : WM_KEYUP, vk, KeyDataOf(vk, alt, true));
    }
    SetSimulatedShiftState(-1);
}

// Sends a character alone, with no key messages and no change to the key state. The cast through
// unsigned char keeps bytes above 127 positive: 0xE9 arrives as 233 and not sign-extended.
void SendChar(TWinControl* c, char ch, LPARAM keyData) { c->Perform(WM_CHAR, WPARAM((unsigned char)ch), keyData); }

namespace {
// Only the three keyboard modifiers carry over; mouse button flags in the shift state are dropped.
Qt::KeyboardModifiers Mods(TShiftState s)
{
    Qt::KeyboardModifiers m;
    if (s & ssShift) m |= Qt::ShiftModifier;
    if (s & ssCtrl) m |= Qt::ControlModifier;
    if (s & ssAlt) m |= Qt::AltModifier;
    return m;
}
Qt::MouseButton Button(TMouseButton b)
{
    return b == mbLeft ? Qt::LeftButton : b == mbRight ? Qt::RightButton : Qt::MiddleButton;
}
}  // namespace

// Takes client coordinates as SendMouse does, but the host widget includes the control's frame, so
// the frame width is added: with a frame of 2, client (5,5) becomes (7,7) in the widget.
void HostMouse(TWinControl* c, THostMouse kind, TMouseButton b, int x, int y, TShiftState shift)
{
    c->HandleNeeded();
    QWidget* w = HostWidget(c);
    const int f = c->FrameWidth();
    const QPointF local(x + f, y + f);
    const QPointF global = w->mapToGlobal(local.toPoint());
    QEvent::Type type = kind == hmPress ? QEvent::MouseButtonPress
                        : kind == hmRelease ? QEvent::MouseButtonRelease
                        : kind == hmMove ? QEvent::MouseMove
                                         : QEvent::MouseButtonDblClick;
    // Qt names the changed button and the held buttons separately. A move changes none, and held
    // describes the state after the event, so it is empty for a release. Moves also hold none, so
    // they act as hovering and not as dragging.
    Qt::MouseButton button = kind == hmMove ? Qt::NoButton : Button(b);
    Qt::MouseButtons held = kind == hmPress || kind == hmDoubleClick ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent e(type, local, global, button, held, Mods(shift));
    QCoreApplication::sendEvent(w, &e);
}

// delta is in Qt's angle units, where 120 is one notch and positive means away from the user. The
// pixel delta stays null, as with an ordinary mouse wheel.
void HostWheel(TWinControl* c, int x, int y, int delta, TShiftState shift)
{
    c->HandleNeeded();
    QWidget* w = HostWidget(c);
    const int f = c->FrameWidth();
    const QPointF local(x + f, y + f);
    const QPointF global = w->mapToGlobal(local.toPoint());
    QWheelEvent e(local, global, QPoint(), QPoint(0, delta), Qt::NoButton, Mods(shift), Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

// An application-wide override cursor hides the cursors of single widgets, so it is looked at
// first.
std::string ShownCursor(TWinControl* c)
{
    c->HandleNeeded();
    if (const QCursor* o = QGuiApplication::overrideCursor()) return DescribeCursor(*o);
    return DescribeCursor(HostWidget(c)->cursor());
}

// Does not create the host: a control without one has nothing to close. Only the close event is
// delivered. QWidget::close(), which would also hide the widget once the event is accepted, is not
// called, so what happens next is up to the handler.
void HostClose(TWinControl* c)
{
    QWidget* w = HostWidget(c);
    if (!w) return;
    QCloseEvent e;
    QCoreApplication::sendEvent(w, &e);
}

// Sends a press and a release with the Qt key and text that belong to vk. A key missing from the
// table is still sent, with key 0 and no text.
void HostKey(TWinControl* c, Word vk, TShiftState shift)
{
    c->HandleNeeded();
    QWidget* w = HostWidget(c);
    int key = 0;
    QString text;
    // Virtual key codes and Qt key codes are both the ASCII value for capital letters and digits,
    // so no table is needed here. Shift affects only the text of letters: Shift+5 still types "5".
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
        key = vk;
        QChar ch(vk);
        text = (vk >= 'A' && vk <= 'Z' && !(shift & ssShift)) ? QString(ch.toLower()) : QString(ch);
    } else {
        switch (vk) {
        case VK_RETURN: key = Qt::Key_Return; text = "\r"; break;
        case VK_ESCAPE: key = Qt::Key_Escape; text = QString(QChar(27)); break;
        case VK_TAB: key = Qt::Key_Tab; text = "\t"; break;
        case VK_SPACE: key = Qt::Key_Space; text = " "; break;
        case VK_LEFT: key = Qt::Key_Left; break;
        case VK_RIGHT: key = Qt::Key_Right; break;
        case VK_UP: key = Qt::Key_Up; break;
        case VK_DOWN: key = Qt::Key_Down; break;
        case VK_DELETE: key = Qt::Key_Delete; break;
        case VK_F1: key = Qt::Key_F1; break;
        case VK_DECIMAL: key = Qt::Key_Period; text = "."; break;
        case 0xBE: key = Qt::Key_Period; text = "."; break;
        case 0xBD: key = Qt::Key_Minus; text = "-"; break;
        case VK_ADD: key = Qt::Key_Plus; text = "+"; break;
        case VK_SUBTRACT: key = Qt::Key_Minus; text = "-"; break;
        case VK_MULTIPLY: key = Qt::Key_Asterisk; text = "*"; break;
        case VK_HOME: key = Qt::Key_Home; break;
        case VK_END: key = Qt::Key_End; break;
        case VK_BACK: key = Qt::Key_Backspace; text = "\b"; break;
        case VK_PRIOR: key = Qt::Key_PageUp; break;
        case VK_NEXT: key = Qt::Key_PageDown; break;
        case VK_INSERT: key = Qt::Key_Insert; break;
        case VK_SHIFT: key = Qt::Key_Shift; break;
        case VK_CONTROL: key = Qt::Key_Control; break;
        case VK_MENU: key = Qt::Key_Alt; break;
        case VK_CAPITAL: key = Qt::Key_CapsLock; break;
        case VK_NUMLOCK: key = Qt::Key_NumLock; break;
        case VK_SCROLL: key = Qt::Key_ScrollLock; break;
        default: break;
        }
    }
    // Ctrl with a letter types a control character, so Ctrl+C carries U+0003. With other keys it
    // types nothing, though the key code is still sent.
    if (shift & ssCtrl) text = vk >= 'A' && vk <= 'Z' ? QString(QChar(vk - 'A' + 1)) : QString();
    Qt::KeyboardModifiers mods = Mods(shift);
    // Some keypad keys share a Qt key with the main keyboard: VK_SUBTRACT and 0xBD both become
    // Key_Minus. This modifier is what tells them apart.
    if (vk == VK_DECIMAL || vk == VK_ADD || vk == VK_SUBTRACT || vk == VK_MULTIPLY) mods |= Qt::KeypadModifier;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &press);
    // The press may have destroyed the host widget, for instance by closing a form, so it is asked
    // for again and the release is skipped if it is gone. The control itself must outlive the
    // press.
    if (!HostWidget(c)) return;
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(w, &release);
}

// Call this before the code that opens the box, since a modal box blocks its caller; the timer
// then fires inside the box's own event loop. The call returns at once, so captions, if given,
// must stay alive until the key has been sent or the timer has given up.
void KeyToNextMessageBox(Word vk, std::vector<std::string>* captions)
{
    auto* timer = new QTimer(QCoreApplication::instance());
    auto rounds = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, vk, captions, rounds] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            // With no box in sight the timer gives up on its 1001st tick, after roughly ten
            // seconds, so a test that never opens one leaves no timer behind.
            if (++*rounds > 1000) timer->deleteLater();
            return;
        }
        // Stopped before the key is sent, so that one call answers one box even if the key leads
        // to another. Deletion is deferred because this code runs inside the timer's own signal.
        timer->stop();
        timer->deleteLater();
        // The captions are read first because the key may close the box. They are appended to what
        // the vector holds and keep their '&' marks.
        if (captions)
            for (QAbstractButton* b : box->buttons()) captions->push_back(QStringToAnsi(b->text()));
        const int key = vk == VK_ESCAPE ? Qt::Key_Escape : vk == VK_RETURN ? Qt::Key_Return : int(vk);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &press);
    });
    timer->start(10);
}

// Delivers the whole string as the text of a single key press with key 0 and no release, so the
// receiver must cope with several characters in one event.
void HostText(TWinControl* c, const std::u16string& text)
{
    c->HandleNeeded();
    const QString q = QString::fromUtf16(text.data(), qsizetype(text.size()));
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, q);
    QCoreApplication::sendEvent(HostWidget(c), &press);
}

// Plays a drag from another program. In allowed and in the result, bit 1 is copy and bit 2 is
// move; 0 means refused. With drop false the result is what the target offers while hovering,
// otherwise what the drop did.
int HostDragDrop(TWinControl* c, TPoint p, const std::vector<std::pair<std::string, std::string>>& mime, int allowed,
                 TShiftState shift, bool drop)
{
    c->HandleNeeded();
    QMimeData data;
    for (const auto& [type, bytes] : mime)
        data.setData(QString::fromStdString(type), QByteArray(bytes.data(), qsizetype(bytes.size())));
    QWidget* host = HostWidget(c);
    QWidget* top = host->window();
    // The events go to the top-level window, so the point is converted from the host widget by way
    // of screen coordinates. No frame width is added here, unlike in HostMouse.
    const QPointF at = top->mapFromGlobal(host->mapToGlobal(QPoint(p.X, p.Y)));
    const Qt::DropActions actions = (allowed & 1 ? Qt::CopyAction : Qt::IgnoreAction) | (allowed & 2 ? Qt::MoveAction : Qt::IgnoreAction);
    Qt::KeyboardModifiers mods;
    if (shift & ssCtrl) mods |= Qt::ControlModifier;
    if (shift & ssShift) mods |= Qt::ShiftModifier;
    QDragEnterEvent enter(at.toPoint(), actions, &data, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(top, &enter);
    QDragMoveEvent move(at.toPoint(), actions, &data, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(top, &move);
    // Qt's copy and move actions have the values 1 and 2, the same bits as the result. The mask
    // drops the rest: TargetMoveAction, 0x8002, becomes 2.
    int effect = move.isAccepted() ? int(move.dropAction()) & 3 : 0;
    if (drop) {
        QDropEvent d(at, actions, &data, Qt::NoButton, mods);
        QCoreApplication::sendEvent(top, &d);
        effect = d.isAccepted() ? int(d.dropAction()) & 3 : 0;
    } else {
        // Without a drop the drag has to be ended by a leave event, or the target would still
        // believe that something hovers over it.
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(top, &leave);
    }
    return effect;
}

// Commits text as an input method does when composition ends. The preedit string is empty, so no
// unfinished composition is shown.
void HostInputMethod(TWinControl* c, const std::u16string& commit)
{
    c->HandleNeeded();
    QInputMethodEvent e(QString(), {});
    e.setCommitString(QString::fromUtf16(commit.data(), qsizetype(commit.size())));
    QCoreApplication::sendEvent(HostWidget(c), &e);
}

namespace {
// Looks at direct children only, so scroll bars of nested controls are not picked up. isVisibleTo
// also accepts a bar whose window is not on screen. Returns null if no such bar is shown, and
// callers then do nothing.
QScrollBar* ScrollBarOf(TWinControl* c, int bar)
{
    c->HandleNeeded();
    QWidget* w = HostWidget(c);
    QScrollBar* sb = nullptr;
    for (QScrollBar* s : w->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
        if ((s->orientation() == Qt::Vertical) == (bar == SB_VERT) && s->isVisibleTo(w)) sb = s;
    return sb;
}
}  // namespace

void HostScrollBarMouse(TWinControl* c, int bar, TPoint from, TPoint to)
{
    QScrollBar* sb = ScrollBarOf(c, bar);
    if (!sb) return;
    // Negative coordinates count back from the right or bottom edge, so a test can hit the far
    // arrow without knowing the size: on a bar 200 high, y = -5 becomes 195.
    auto at = [&](TPoint p) { return QPointF(p.X < 0 ? sb->width() + p.X : p.X, p.Y < 0 ? sb->height() + p.Y : p.Y); };
    const QPointF a = at(from), b = at(to);
    QMouseEvent press(QEvent::MouseButtonPress, a, sb->mapToGlobal(a), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sb, &press);
    // Equal points make a plain click, on an arrow for example; different points make a drag with
    // the left button held.
    if (a != b) {
        QMouseEvent move(QEvent::MouseMove, b, sb->mapToGlobal(b), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(sb, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, b, sb->mapToGlobal(b), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(sb, &release);
}

// Triggers the scroll bar's own actions, where HostScrollBarMouse depends on where its parts are
// drawn. pos matters only for SB_THUMBTRACK.
void HostScroll(TWinControl* c, int bar, int code, int pos)
{
    QScrollBar* sb = ScrollBarOf(c, bar);
    if (!sb) return;
    // The user lets go of the arrow or page area afterwards.
    struct Release {
        QScrollBar* bar;
        bool thumb;
        ~Release()
        {
            if (thumb) return;
            QMouseEvent up(QEvent::MouseButtonRelease, QPointF(1, 1), bar->mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                           Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(bar, &up);
        }
    } release{sb, code == SB_THUMBTRACK};
    switch (code) {
    case SB_LINEDOWN: sb->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case SB_LINEUP: sb->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case SB_PAGEDOWN: sb->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case SB_PAGEUP: sb->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case SB_TOP: sb->triggerAction(QAbstractSlider::SliderToMinimum); break;
    case SB_BOTTOM: sb->triggerAction(QAbstractSlider::SliderToMaximum); break;
    case SB_THUMBTRACK:
        // The slider must be down while it moves, since Qt reports a move by the user only then.
        // Qt keeps pos within the bar's range.
        sb->setSliderDown(true);
        sb->setSliderPosition(pos);
        sb->setSliderDown(false);
        break;
    default: break;
    }
}

namespace {

// A COLORREF holds red in its lowest byte, so the digits read blue, green, red: pure red is logged
// as "0000ff". The mask keeps the text to six digits, which fit the buffer.
std::string Hex(COLORREF c)
{
    char b[8];
    std::snprintf(b, sizeof b, "%06x", unsigned(c & 0xFFFFFF));
    return b;
}
std::string Pt(TPoint p) { return std::to_string(p.X) + "," + std::to_string(p.Y); }
std::string Rc(const TRect& r)
{
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom);
}
std::string PenOf(const DeviceContext& dc)
{
    return "pen=" + Hex(dc.penColor) + "/" + std::to_string(dc.penWidth) + "/" + std::to_string(dc.penStyle) + "/" +
           std::to_string(dc.rop2);
}
std::string BrushOf(const DeviceContext& dc) { return "brush=" + Hex(dc.brushColor) + "/" + std::to_string(dc.brushStyle); }

// Turns each drawing call into one line of text, in call order. Pen, brush and font are written
// out as they stand at that moment, so later changes to the device context do not alter earlier
// lines. Tests compare these strings, so a change of format breaks their expectations.
struct LogRecorder : DCRecorder {
    std::vector<std::string> calls;
    void MoveTo(DeviceContext&, TPoint p) override { calls.push_back("MoveTo " + Pt(p)); }
    void LineTo(DeviceContext& dc, TPoint a, TPoint b) override
    {
        calls.push_back("LineTo " + Pt(a) + " " + Pt(b) + " " + PenOf(dc));
    }
    void Rectangle(DeviceContext& dc, const TRect& r) override
    {
        calls.push_back("Rectangle " + Rc(r) + " " + PenOf(dc) + " " + BrushOf(dc));
    }
    // The corner sizes are not logged, so two calls that differ only in them give the same line.
    void RoundRect(DeviceContext& dc, const TRect& r, int, int) override
    {
        calls.push_back("RoundRect " + Rc(r) + " " + PenOf(dc) + " " + BrushOf(dc));
    }
    void Ellipse(DeviceContext& dc, const TRect& r) override
    {
        calls.push_back("Ellipse " + Rc(r) + " " + PenOf(dc) + " " + BrushOf(dc));
    }
    void ArcShape(DeviceContext& dc, int kind, const TRect& r, TPoint a, TPoint b) override
    {
        // kind indexes this table and must be 0, 1 or 2. An arc, kind 0, encloses no area, so its
        // line has no brush.
        static const char* names[] = {"Arc ", "Pie ", "Chord "};
        calls.push_back(names[kind] + Rc(r) + " " + Pt(a) + " " + Pt(b) + " " + PenOf(dc) +
                        (kind ? " " + BrushOf(dc) : std::string()));
    }
    void Polygon(DeviceContext& dc, const TPoint*, int n) override
    {
        calls.push_back("Polygon " + std::to_string(n) + " " + PenOf(dc) + " " + BrushOf(dc));
    }
    void Polyline(DeviceContext& dc, const TPoint*, int n) override
    {
        calls.push_back("Polyline " + std::to_string(n) + " " + PenOf(dc));
    }
    void PolyPolygon(DeviceContext& dc, const TPoint*, const int* counts, int n) override
    {
        // counts holds the number of points of each polygon. Two polygons with 3 and 4 points are
        // logged as "2/7"; the points themselves are not.
        int total = 0;
        for (int i = 0; i < n; ++i) total += counts[i];
        calls.push_back("PolyPolygon " + std::to_string(n) + "/" + std::to_string(total) + " " + PenOf(dc) + " " +
                        BrushOf(dc));
    }
    void FillRect(DeviceContext& dc, const TRect& r, COLORREF c, bool withBrush) override
    {
        calls.push_back("FillRect " + Rc(r) + " color=" + Hex(c) + (withBrush ? " " + BrushOf(dc) : std::string()));
    }
    void FocusRect(DeviceContext&, const TRect& r) override { calls.push_back("FocusRect " + Rc(r)); }
    void Pixel(DeviceContext&, TPoint p, COLORREF c) override { calls.push_back("Pixel " + Pt(p) + " color=" + Hex(c)); }
    void Text(DeviceContext& dc, TPoint p, UINT, const TRect*, const std::string& text, const int*) override
    {
        const QFont& f = dc.font;
        // The style is a sum of bits, so bold and underlined gives 5. The pixel size is negated to
        // follow the Windows font height convention: 13 pixels is logged as -13.
        const int style = (f.bold() ? 1 : 0) | (f.italic() ? 2 : 0) | (f.underline() ? 4 : 0) | (f.strikeOut() ? 8 : 0);
        calls.push_back("Text " + Pt(p) + " '" + text + "' color=" + Hex(dc.textColor) + " font=" +
                        f.family().toStdString() + "/" + std::to_string(-f.pixelSize()) + "/" + std::to_string(style));
    }
    void Blt(DeviceContext&, const TRect& r, const QImage&, DWORD rop) override
    {
        char b[16];
        std::snprintf(b, sizeof b, "%06x", unsigned(rop));
        calls.push_back("Blt " + Rc(r) + " rop=" + b);
    }
    void SaveDC(DeviceContext&) override { calls.push_back("SaveDC"); }
    void RestoreDC(DeviceContext&, int saved) override { calls.push_back("RestoreDC " + std::to_string(saved)); }
    void ClipChanged(DeviceContext& dc) override
    {
        // Logs the bounding box of the clip that results from the change, so a clip with holes
        // looks the same as a plain rectangle.
        TRect r;
        GetClipBox(&dc, &r);
        calls.push_back("Clip " + Rc(r));
    }
};

}  // namespace

// The device context keeps a raw pointer to the recorder. Holding both in one heap object keeps
// their addresses fixed for the life of the canvas.
struct TRecordingCanvas::Impl {
    DeviceContext dc;
    LogRecorder recorder;
};

TRecordingCanvas::TRecordingCanvas(int width, int height) : impl_(std::make_unique<Impl>())
{
    impl_->dc.recorder = &impl_->recorder;
    impl_->dc.recordBounds = QRect(0, 0, width, height);
    AttachDC(&impl_->dc);
}

TRecordingCanvas::~TRecordingCanvas() = default;
// The reference is to the live list: further drawing adds to it and ClearCalls empties it. Copy it
// to keep a snapshot.
const std::vector<std::string>& TRecordingCanvas::Calls() const { return impl_->recorder.calls; }
void TRecordingCanvas::ClearCalls() { impl_->recorder.calls.clear(); }

// Asks the control to paint itself through PaintTo, where GrabWindow takes what the host widget
// renders. An empty control still gives a bitmap of at least 1 by 1.
std::unique_ptr<TBitmap> PaintToBitmap(TWinControl* c)
{
    auto b = std::make_unique<TBitmap>(std::max(1, c->Width()), std::max(1, c->Height()));
    c->PaintTo(b->Canvas()->Handle(), 0, 0);
    return b;
}

std::unique_ptr<TBitmap> GrabWindow(TWinControl* c)
{
    c->HandleNeeded();
    QWidget* w = HostWidget(c);
    const QImage shot = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    auto b = std::make_unique<TBitmap>(std::max(1, shot.width()), std::max(1, shot.height()));
    QPainter p(&BitmapImage(*b));
    // Source mode copies the pixels as they are and does not blend them with what the new bitmap
    // holds.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, shot);
    return b;
}

// Captures the whole primary screen, including windows of other programs. With no screen, or when
// the platform returns an empty picture, the result is 1 by 1.
std::unique_ptr<TBitmap> GrabScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return std::make_unique<TBitmap>(1, 1);
    const QImage shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    auto b = std::make_unique<TBitmap>(std::max(1, shot.width()), std::max(1, shot.height()));
    QPainter p(&BitmapImage(*b));
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, shot);
    return b;
}

long long BackingPixelsHeld(TWinControl* c)
{
    const auto& d = *c->impl();
    if (d.backing.isNull()) return 0;
    long long n = 0;
    // Counts the part of the backing image that has been filled. The rectangles of a QRegion never
    // overlap, so their areas can be added: 100 by 50 with a 100 by 10 strip unfilled gives 4000.
    // The cast comes before the multiplication to keep it from overflowing int.
    for (const QRect& r : QRegion(d.backing.rect()) - d.unfilled) n += (long long)r.width() * r.height();
    return n;
}

// Returns as soon as pred holds, and false if it still fails after maxRounds rounds. It is tested
// before messages are handled, so a condition already met costs nothing, and once more at the end,
// as the last wait may have changed it. pred runs often and should be cheap.
bool ProcessUntil(const std::function<bool()>& pred, int maxRounds)
{
    for (int i = 0; i < maxRounds; ++i) {
        if (pred()) return true;
        Application->ProcessMessages();
        if (pred()) return true;
        // On the test clock a round also moves it on to the next timer due (at least 1 ms).
        // Real time passes either way: what the server and other programs send takes it.
        if (TestClockOn()) AdvanceTestClock(TestClockToNextTimer());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return pred();
}

}  // namespace platform

namespace platform {

void UseTestClock(bool on) { SetTestClock(on); }
bool TestClockInUse() { return TestClockOn(); }

// Runs fn once, the next time this thread's event loop has nothing left to do and is about to
// sleep. The thread must already have an event dispatcher.
void WhenLoopWaits(std::function<void()> fn)
{
    auto* d = QAbstractEventDispatcher::instance();
    QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, d, std::move(fn), Qt::SingleShotConnection);
}

int RunningThreads() { return RunningThreadCount(); }

void AdvanceClock(UINT ms)
{
    // Messages already queued are handled first, so that timers they start count from before the
    // jump. The second call delivers what fell due because of it.
    Application->ProcessMessages();
    AdvanceTestClock(ms);
    Application->ProcessMessages();
}

// On the test clock the time is simply skipped and the answer is true. On real time a timer is
// waited for, and false means that it did not fire within the 60000 rounds of ProcessUntil, each
// of which sleeps at least 1 ms.
bool AfterTimerOf(UINT ms)
{
    if (TestClockOn()) {
        AdvanceClock(ms);
        return true;
    }
    TTimer timer(nullptr);
    bool fired = false;
    timer.SetInterval(ms);
    timer.OnTimer = [&](TObject*) {
        fired = true;
        // Switched off on the first tick so that it does not fire again while the wait winds down.
        timer.SetEnabled(false);
    };
    return ProcessUntil([&] { return fired; }, 60000);
}

// Finds the first visible dialog that picks directories. If nothing is selected in it, the
// directory it shows counts as the choice; with no such dialog the result is empty.
std::string ShownFolderBrowserChoice()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible() && d->fileMode() == QFileDialog::Directory) {
            const QStringList chosen = d->selectedFiles();
            return QStringToAnsi(chosen.isEmpty() ? d->directory().absolutePath() : chosen.front());
        }
    return "";
}

// Hidden top-level widgets count as well, so compare numbers taken before and after a step instead
// of expecting a fixed one.
int HostTopLevelWindows() { return int(QApplication::topLevelWidgets().size()); }

bool HostPopupShown()
{
    QWidget* popup = QApplication::activePopupWidget();
    return popup && popup->isVisible();
}

// Rejecting ends a modal dialog as Cancel does, so the code that opened it carries on with a
// refusal. Returns how many were visible and rejected.
int CloseHostDialogs()
{
    int closed = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) {
            d->reject();
            ++closed;
        }
    return closed;
}

// Gives the centre of the first button with exactly this text, in screen coordinates: edges 10,
// 20, 110, 50 give (60,35). (-1,-1) means there is no such button.
TPoint THostDialog::ButtonPoint(const std::string& text) const
{
    for (const auto& [t, r] : buttons)
        if (t == text) return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    return Point(-1, -1);
}

// Describes the first visible dialog found. If there is none it returns false and leaves the
// argument as it was.
bool ShownHostDialog(THostDialog& dialog)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<QDialog*>(w);
        if (!d || !d->isVisible()) continue;
        dialog = THostDialog{};
        dialog.title = QStringToAnsi(d->windowTitle());
        // Only on the xcb platform is winId an X11 window number; elsewhere the field keeps its
        // default.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) dialog.window = (unsigned long)d->winId();
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>()) {
            // Buttons without text, such as those with only an icon, are left out, since
            // ButtonPoint looks buttons up by text.
            if (!b->isVisible() || b->text().isEmpty()) continue;
            const QPoint at = b->mapToGlobal(QPoint(0, 0));
            // The '&' marks are removed so that "&Open" is found as "Open". Right and bottom lie
            // just past the button: at x = 10 with width 100 the edges are 10 and 110.
            dialog.buttons.push_back(
                {QStringToAnsi(QString(b->text()).remove('&')), Rect(at.x(), at.y(), at.x() + b->width(), at.y() + b->height())});
        }
        return true;
    }
    return false;
}

}  // namespace platform
