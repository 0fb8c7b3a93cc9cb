// Window scroll bars: SCROLLINFO per bar, host scroll bars that send WM_HSCROLL / WM_VSCROLL.
#include <QEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include "platform/controls/ControlsPrivate.h"

namespace platform {

namespace {

// Keeps a SCROLLINFO per window and direction and mirrors it into QScrollBar children made when
// first shown. SetScrollInfo and ShowScrollBar change the record, then ScrollChanged either lays
// the window out again, when a bar came or went, or only refreshes the bars. User actions run the
// other way: Qt signals become WM_HSCROLL or WM_VSCROLL, the window may answer by setting a
// position, and the bar then returns to the recorded one. ScrollWindow moves the pixels already
// held in the backing image and invalidates what they uncover. With range 0 to 99 and page 10, the
// last reachable position is 90.
int MaxPos(const SCROLLINFO& i) { return std::max(i.nMin, i.nMax - std::max(int(i.nPage) - 1, 0)); }

void SyncBar(TWinControl* c, int b)
{
    auto* d = c->impl();
    QScrollBar* bar = d->bars[b];
    if (!bar) return;
    const SCROLLINFO& i = d->scroll[b];
    // setSliderPosition can raise actionTriggered, which ScrollAction would send back to the
    // window as SB_THUMBTRACK; blocking keeps the program's own changes silent.
    QSignalBlocker block(bar);
    bar->setRange(i.nMin, MaxPos(i));
    bar->setPageStep(std::max(1, int(i.nPage)));
    bar->setSingleStep(1);
    // While the user holds the thumb it stays under the mouse; the recorded position is applied
    // once it is let go.
    if (!bar->isSliderDown()) bar->setSliderPosition(i.nPos);
    // A page that covers the range leaves nowhere to go: range 0 to 9 with page 10 gives a last
    // position of 0, so the bar is disabled.
    bar->setEnabled(MaxPos(i) > i.nMin);
}

// Runs from actionTriggered, when Qt has already moved sliderPosition but not yet the bar's value,
// so the pushed position can be read and then overridden.
void ScrollAction(TWinControl* c, int b, int action)
{
    auto* d = c->impl();
    QScrollBar* bar = d->bars[b];
    int code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: return;
    }
    const int track = bar ? bar->sliderPosition() : 0;
    // Stored before the message goes out, so a handler that calls GetScrollInfo with SIF_TRACKPOS
    // sees this position.
    d->scroll[b].nTrackPos = track;
    const UINT msg = b == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    // The handler may destroy the control, so the reference is tested before c is touched again.
    const TControlRef<TWinControl> live(c);
    Guarded([&] { c->Perform(msg, MakeWParam(code, code == SB_THUMBTRACK ? track : 0), 0); });
    // The platform's thumb goes where the window puts the position, not where the user pushed.
    if (live && c->impl()->bars[b] && code != SB_THUMBTRACK)
        c->impl()->bars[b]->setSliderPosition(c->impl()->scroll[b].nPos);
}

// Letting go of an arrow or a page area ends the scroll, as letting go of the thumb does.
class EndScrollFilter : public QObject {
public:
    // Parented to the bar, so the filter is deleted with it; installEventFilter takes no
    // ownership.
    EndScrollFilter(TWinControl* c, int b, QScrollBar* bar) : QObject(bar), c_(c), b_(b) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* bar = static_cast<QScrollBar*>(o);
        TWinControl* c = c_;
        // The filter sees the release before the bar does, so a dragged thumb still counts as down
        // here. That case is left to sliderReleased, which sends its own SB_ENDSCROLL.
        if (e->type() == QEvent::MouseButtonRelease && !bar->isSliderDown() && c) {
            const UINT msg = b_ == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
            Guarded([&] { c->Perform(msg, MakeWParam(SB_ENDSCROLL, 0), 0); });
        }
        return false;
    }

private:
    TControlRef<TWinControl> c_;
    int b_;
};

}  // namespace

void LayoutScrollBars(TWinControl* c)
{
    auto* d = c->impl();
    if (!d->widget) return;
    const int w = std::max(1, c->Width()), h = std::max(1, c->Height());
    const int vs = d->BarThickness(SB_VERT), hs = d->BarThickness(SB_HORZ);
    const bool showV = d->ScrollShown(SB_VERT), showH = d->ScrollShown(SB_HORZ);
    for (int b = 0; b < 2; ++b) {
        const bool show = b == SB_VERT ? showV : showH;
        if (!show) {
            // A bar no longer needed is hidden, not deleted, so its connections serve again when
            // it returns.
            if (d->bars[b]) d->bars[b]->hide();
            continue;
        }
        if (!d->bars[b]) {
            auto* bar = new QScrollBar(b == SB_VERT ? Qt::Vertical : Qt::Horizontal, d->widget);
            bar->setFocusPolicy(Qt::NoFocus);
            bar->installEventFilter(new EndScrollFilter(c, b, bar));
            QObject::connect(bar, &QAbstractSlider::actionTriggered, [c, b](int action) { ScrollAction(c, b, action); });
            QObject::connect(bar, &QAbstractSlider::sliderReleased, [c, b] {
                const TControlRef<TWinControl> live(c);
                auto* dd = c->impl();
                const int pos = dd->bars[b] ? dd->bars[b]->sliderPosition() : 0;
                const UINT msg = b == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
                Guarded([&] {
                    c->Perform(msg, MakeWParam(SB_THUMBPOSITION, pos), 0);
                    c->Perform(msg, MakeWParam(SB_ENDSCROLL, 0), 0);
                });
                if (live && c->impl()->bars[b]) c->impl()->bars[b]->setSliderPosition(c->impl()->scroll[b].nPos);
            });
            d->bars[b] = bar;
            ApplyFlatLook(c, b);
        }
        QScrollBar* bar = d->bars[b];
        const int f = c->FrameWidth();
        // Each bar gives up the corner when both show. At 200 by 100 with frame 2 and thickness
        // 17, the vertical bar starts at x 181 and is 79 high, the horizontal one starts at y 81
        // and is 179 wide.
        if (b == SB_VERT) bar->setGeometry(w - f - vs, f, vs, h - 2 * f - (showH ? hs : 0));
        else bar->setGeometry(f, h - f - hs, w - 2 * f - (showV ? vs : 0), hs);
        SyncBar(c, b);
        bar->show();
    }
}

namespace {

// The caller must read wasV and wasH before it changes the record, since only the difference tells
// that the client area changed and needs WM_SIZE and a realign.
void ScrollChanged(TWinControl* c, bool wasV, bool wasH)
{
    auto* d = c->impl();
    if (wasV != d->ScrollShown(SB_VERT) || wasH != d->ScrollShown(SB_HORZ)) {
        LayoutScrollBars(c);
        c->Perform(WM_SIZE, 0, MakeLParam(c->ClientWidth(), c->ClientHeight()));
        c->Realign();
        c->Invalidate();
    } else {
        SyncBar(c, SB_HORZ);
        SyncBar(c, SB_VERT);
    }
}

}  // namespace

int SetScrollInfo(HWND h, int bar, const SCROLLINFO& info, bool)
{
    TWinControl* c = TWinControl::FromHandle(h);
    if (!c || (bar != SB_HORZ && bar != SB_VERT)) return 0;
    auto* d = c->impl();
    const bool wasV = d->ScrollShown(SB_VERT), wasH = d->ScrollShown(SB_HORZ);
    SCROLLINFO& s = d->scroll[bar];
    if (info.fMask & SIF_RANGE) {
        s.nMin = info.nMin;
        // A reversed range collapses to the single value nMin.
        s.nMax = std::max(info.nMin, info.nMax);
    }
    // Comes after the range because the cap depends on it: a range of 0 to 9 allows a page of at
    // most 10.
    if (info.fMask & SIF_PAGE) s.nPage = std::min<UINT>(info.nPage, UINT(s.nMax - s.nMin + 1));
    if (info.fMask & SIF_POS) s.nPos = info.nPos;
    // Done whatever the mask holds, as a new range or page can strand the old position: with 0 to
    // 99 and page 20, position 95 becomes 80.
    s.nPos = std::clamp(s.nPos, s.nMin, MaxPos(s));
    // Taken afresh from each call, so a call without the flag clears it.
    d->scrollDisableNoScroll[bar] = info.fMask & SIF_DISABLENOSCROLL;
    d->scrollHidden[bar] = false;
    ScrollChanged(c, wasV, wasH);
    return s.nPos;
}

bool GetScrollInfo(HWND h, int bar, SCROLLINFO& info)
{
    TWinControl* c = TWinControl::FromHandle(h);
    if (!c || (bar != SB_HORZ && bar != SB_VERT)) return false;
    const SCROLLINFO& s = c->impl()->scroll[bar];
    if (info.fMask & SIF_RANGE) {
        info.nMin = s.nMin;
        info.nMax = s.nMax;
    }
    if (info.fMask & SIF_PAGE) info.nPage = s.nPage;
    if (info.fMask & SIF_POS) info.nPos = s.nPos;
    if (info.fMask & SIF_TRACKPOS) info.nTrackPos = s.nTrackPos;
    return true;
}

int SetScrollPos(HWND h, int bar, int pos, bool redraw)
{
    const int old = GetScrollPos(h, bar);
    SCROLLINFO i;
    i.fMask = SIF_POS;
    i.nPos = pos;
    SetScrollInfo(h, bar, i, redraw);
    return old;
}

int GetScrollPos(HWND h, int bar)
{
    SCROLLINFO i;
    i.fMask = SIF_POS;
    return GetScrollInfo(h, bar, i) ? i.nPos : 0;
}

bool SetScrollRange(HWND h, int bar, int minPos, int maxPos, bool redraw)
{
    SCROLLINFO i;
    i.fMask = SIF_RANGE;
    i.nMin = minPos;
    i.nMax = maxPos;
    // The comma discards the returned position, which may rightly be 0, so success depends on the
    // window being found.
    return TWinControl::FromHandle(h) && (SetScrollInfo(h, bar, i, redraw), true);
}

bool ScrollWindow(HWND h, int dx, int dy, const TRect* scrollRect, const TRect* clipRect)
{
    TWinControl* c = TWinControl::FromHandle(h);
    if (!c || !c->HandleAllocated()) return false;
    auto* d = c->impl();
    d->EnsureBacking(c);
    const TRect client = c->ClientRect();
    const QRect whole(0, 0, client.Width(), client.Height());
    const QRect area = scrollRect ? ToQRect(*scrollRect) & whole : whole;
    const QRect clip = clipRect ? ToQRect(*clipRect) & whole : area;
    const QRect target = area.translated(dx, dy) & clip;
    const QPoint f(c->FrameWidth(), c->FrameWidth());
    const bool caretHere = gCaret.owner == c && gCaret.drawn;
    // The caret is inverted out of the pixels first, or its image would travel with them.
    if (caretHere) InvertCaret();
    if (!target.isEmpty()) {
        // Only the pixels the window keeps (what shows of it) move.
        const QPoint at = d->backingAt;
        const QRect held = target & d->BackingRect().translated(-f);
        if (!held.isEmpty()) {
            // The copy is a separate image, so source and target may overlap. Adding f and
            // subtracting at turns client coordinates into backing ones.
            const QImage moved = d->backing.copy(held.translated(-dx, -dy).translated(f - at));
            QPainter p(&d->backing);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(held.topLeft() + f - at, moved);
            p.end();
            d->ScreenDrawn(held.translated(f));
        }
        // Parts waiting for paint move with their pixels.
        const QRegion pending = d->invalid & QRegion(area.translated(f));
        d->invalid = (d->invalid - pending) | (pending.translated(dx, dy) & QRegion(clip.translated(f)));
        // What moves in from outside the pixels kept is not there to move: it paints.
        const QRegion unheld =
            QRegion(held.translated(f)) - QRegion(d->BackingRect().translated(dx, dy));
        for (const QRect& r : unheld) c->InvalidateRect(FromQRect(r.translated(-f)));
    }
    if (caretHere && !gCaret.drawn) InvertCaret();
    // The strip uncovered by the move must be painted: scrolling a client 100 high by dy -16 fills
    // rows 0 to 83 and invalidates 84 to 99.
    for (const QRect& r : QRegion(clip) - QRegion(target)) c->InvalidateRect(FromQRect(r));
    return true;
}

void HideScrollBars(HWND h)
{
    SCROLLINFO none;
    none.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    SetScrollInfo(h, SB_HORZ, none, true);
    SetScrollInfo(h, SB_VERT, none, true);
}

int ForcedScrollBarThickness(HWND h, int bar)
{
    TWinControl* c = TWinControl::FromHandle(h);
    if (!c || (bar != SB_HORZ && bar != SB_VERT)) return 0;
    const auto* d = c->impl();
    return d->scrollForced[bar] && !d->scrollHidden[bar] ? d->BarThickness(bar) : 0;
}

bool ShowScrollBar(HWND h, int bar, bool show)
{
    TWinControl* c = TWinControl::FromHandle(h);
    if (!c) return false;
    auto* d = c->impl();
    const bool wasV = d->ScrollShown(SB_VERT), wasH = d->ScrollShown(SB_HORZ);
    for (int b = 0; b < 2; ++b)
        if (bar == SB_BOTH || bar == b) {
            // The two flags are set as opposites here, but a later SetScrollInfo clears only
            // scrollHidden, so a forced bar stays forced.
            d->scrollForced[b] = show;
            d->scrollHidden[b] = !show;
        }
    ScrollChanged(c, wasV, wasH);
    return true;
}

}  // namespace platform
