// The application's text caret: one window owns it; it blinks by inverting its rectangle.
#include <QTimer>
#include <QWidget>

#include "platform/controls/ControlsPrivate.h"

namespace platform {

Caret gCaret;

// Inverting twice restores the pixels, so the same call draws and erases, and drawn records which
// of the two came last. The caret's rectangle is moved in by the frame width, clipped to the
// backing, then shifted to the backing's own origin.
void InvertCaret(bool toScreen)
{
    TWinControl* c = gCaret.owner;
    if (!c || !LiveWindowAt(c)) return;
    auto* d = c->impl();
    d->EnsureBacking(c);
    const int f = c->FrameWidth();
    QRect r = gCaret.rect.translated(f, f) & d->BackingRect();
    if (!r.isEmpty()) {
        QPainter p(&d->backing);
        p.setCompositionMode(QPainter::RasterOp_NotDestination);
        p.fillRect(r.translated(-d->backingAt), Qt::white);
    }
    gCaret.drawn = !gCaret.drawn;
    if (toScreen) d->ScreenDrawn(r);
}

namespace {

void EraseCaret()
{
    if (gCaret.drawn) InvertCaret();
}

void RestartBlink()
{
    // The old inversion must be undone before the caret is shown anew, or the next call would
    // erase instead of draw.
    EraseCaret();
    if (!gCaret.owner || gCaret.hideCount > 0) {
        if (gCaret.timer) gCaret.timer->Stop();
        return;
    }
    InvertCaret();
    if (!gCaret.timer) {
        gCaret.timer = new TClockTimer;
        gCaret.timer->OnTimeout = [] {
            if (gCaret.owner && gCaret.hideCount == 0) InvertCaret();
        };
    }
    gCaret.timer->Start(int(gCaret.blinkTime));
}

}  // namespace

bool CreateCaret(HWND h, int width, int height)
{
    TWinControl* c = TWinControl::FromHandle(h);
    if (!c) return false;
    // Run while the old owner is still set, so the inversion is undone on its window.
    DestroyCaret();
    gCaret.owner = c;
    gCaret.rect = QRect(0, 0, std::max(1, width), std::max(1, height));
    // A new caret starts hidden and needs one ShowCaret.
    gCaret.hideCount = 1;
    return true;
}

bool DestroyCaret()
{
    if (!gCaret.owner) return false;
    EraseCaret();
    if (gCaret.timer) gCaret.timer->Stop();
    gCaret.owner = nullptr;
    return true;
}

bool SetCaretPos(int x, int y)
{
    if (!gCaret.owner) return false;
    // Setting the same place again does not restart the blink.
    if (gCaret.rect.topLeft() == QPoint(x, y)) return true;
    EraseCaret();
    gCaret.rect.moveTo(x, y);
    RestartBlink();
    return true;
}

bool GetCaretPos(TPoint& p)
{
    if (!gCaret.owner) return false;
    p = {gCaret.rect.x(), gCaret.rect.y()};
    return true;
}

bool ShowCaret(HWND h)
{
    TWinControl* c = h ? TWinControl::FromHandle(h) : gCaret.owner;
    if (!gCaret.owner || c != gCaret.owner || gCaret.hideCount == 0) return false;
    // Hides nest: after two HideCaret calls, only the second ShowCaret brings the count to 0 and
    // the caret back.
    if (--gCaret.hideCount == 0) RestartBlink();
    return true;
}

bool HideCaret(HWND h)
{
    TWinControl* c = h ? TWinControl::FromHandle(h) : gCaret.owner;
    if (!gCaret.owner || c != gCaret.owner) return false;
    // Only the step from 0 to 1 matters; RestartBlink then finds the count above 0, erases and
    // stops the timer.
    if (gCaret.hideCount++ == 0) RestartBlink();
    return true;
}

UINT GetCaretBlinkTime() { return gCaret.blinkTime; }

bool SetCaretBlinkTime(UINT ms)
{
    gCaret.blinkTime = std::max<UINT>(ms, 1);
    // A stopped timer takes the new time at the next RestartBlink.
    if (gCaret.timer && gCaret.timer->Active()) gCaret.timer->Start(int(gCaret.blinkTime));
    return true;
}

}  // namespace platform
