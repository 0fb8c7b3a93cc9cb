// Dragging within the application: the drag run, targets under the mouse, the drop.
#include <QApplication>
#include <QWidget>

#include "platform/controls/ControlsPrivate.h"
#include "platform/controls/DragImageList.h"

namespace platform {

// ---------------------------------------------------------------- dragging

namespace {

// Runs one drag at a time, with its whole state in gDrag. BeginDrag fills that state and takes the
// mouse capture; DragMouse then turns mouse messages into enter, move and leave calls on the
// control under the mouse, which this function finds by going up from the Qt widget to a window
// and down again to the innermost control. FinishDrag ends the run by drop or cancel. Dock drags
// share the start and the end but hand the choice of target to the docking code.
TControl* ControlAtScreen(TPoint screen)
{
    TWinControl* top = nullptr;
    if (QWidget* w = QApplication::widgetAt(screen.X, screen.Y)) {
        for (; w && !top; w = w->parentWidget()) top = HostWidgetOwner(w);
    }
    if (!top)
        for (TWinControl* c : LiveWindows())
            if (!c->Parent() && c->impl()->widget && c->impl()->widget->isVisible() &&
                PtInRect(c->ClientRect(), c->ScreenToClient(screen)))
                top = c;
    if (!top) return nullptr;
    TControl* hit = top;
    while (auto* wc = dynamic_cast<TWinControl*>(hit)) {
        TControl* inner = wc->ControlAtPos(wc->ScreenToClient(screen), false, true);
        if (!inner) break;
        hit = inner;
    }
    return hit;
}

void SetDragCursor(TCursor c)
{
    TWinControl* host = gDrag.source ? gDrag.source->HostWindow() : nullptr;
    if (!host || !host->impl()->widget) return;
    // With crDefault the widget gives up its own cursor, and Qt shows the parent's or the standard
    // one.
    if (c == crDefault) host->impl()->widget->unsetCursor();
    else host->impl()->widget->setCursor(CursorFor(c));
}

void FinishDrag(bool drop, TPoint screen)
{
    // The run is copied and gDrag cleared before anything else is called, so a handler that asks
    // Dragging() or calls EndDrag or CancelDrag meets no running drag and cannot finish this one
    // twice.
    DragRun run = gDrag;
    gDrag = DragRun();
    TControl* source = run.source;
    if (!source) return;
    if (run.images) run.images->EndDrag();
    if (source->MouseCapture()) source->SetMouseCapture(false);
    SetDragCursor(source->Cursor());
    if (run.dock) {
        // The cast holds because BeginDrag gives a dock run a TDragDockObject, from the handler or
        // made by itself.
        auto* obj = static_cast<TDragDockObject*>(run.object);
        // A press released before the threshold has begun nothing, so no dock events are sent.
        if (run.started) DockDragFinish(source, obj, drop, screen);
        if (run.ownObject) delete run.object;
        return;
    }
    // Handlers get the source control itself when the drag object was made here, and the program's
    // own object when OnStartDrag supplied one. DragMouse uses the same rule.
    TObject* dragged = run.ownObject || !run.object ? static_cast<TObject*>(source) : run.object;
    TControl* target = run.started ? run.target : nullptr;
    TPoint local{};
    if (target) {
        local = target->ScreenToClient(screen);
        // A target that entered but gets no drop is sent dsDragLeave, so it can take back any
        // feedback it shows.
        if (!drop || !run.accepted) {
            bool accept = false;
            target->DragOver(dragged, local.X, local.Y, dsDragLeave, accept);
        }
    }
    const bool dropped = drop && target && run.accepted;
    if (dropped) target->DragDrop(dragged, local.X, local.Y);
    if (run.started) {
        TPoint sp = source->ScreenToClient(screen);
        // OnEndDrag follows OnDragDrop. A null target tells the source that nothing was dropped,
        // and the point is then in its own coordinates.
        if (dropped) source->DoEndDrag(target, local.X, local.Y);
        else source->DoEndDrag(nullptr, sp.X, sp.Y);
    }
    // Only an object made by BeginDrag is deleted; one from a handler stays with the program.
    if (run.ownObject) delete run.object;
}

}  // namespace

bool DragMouse(TControl* c, TMessage& m)
{
    // Returns true when the drag has used up the message and false when the control should treat
    // it as usual.
    const TPoint screen = c->ClientToScreen(m.Pos());
    if (!gDrag.started) {
        // Moving past the threshold on either axis is enough: with a start of 100 and a threshold
        // of 5, 105 still waits and 106 starts the drag. The same message then goes on below as
        // the first drag move.
        if (m.Msg == WM_MOUSEMOVE && (std::abs(screen.X - gDrag.start.X) > gDrag.threshold ||
                                      std::abs(screen.Y - gDrag.start.Y) > gDrag.threshold)) {
            gDrag.started = true;
        } else {
            // The release ends the waiting run without a drop, and false lets the control still
            // see its click.
            if (m.Msg == WM_LBUTTONUP || m.Msg == WM_RBUTTONUP) FinishDrag(false, screen);
            return false;  // an ordinary move or release until the drag starts
        }
    }
    TObject* dragged = gDrag.ownObject || !gDrag.object ? static_cast<TObject*>(c) : gDrag.object;
    // Kept current because EndDrag uses it as the drop point.
    if (gDrag.object) gDrag.object->DragPos = screen;
    if (gDrag.dock) {
        if (m.Msg == WM_MOUSEMOVE) DockDragMove(static_cast<TDragDockObject*>(gDrag.object), screen);
        else if (m.Msg == WM_LBUTTONUP) FinishDrag(true, screen);
        return true;
    }
    if (m.Msg == WM_MOUSEMOVE) {
        if (gDrag.images) {
            // Unless the drag began at once, the image appears with the first move of the started
            // drag.
            if (gDrag.images->Dragging()) gDrag.images->DragMove(screen.X, screen.Y);
            else gDrag.images->BeginDrag(screen.X, screen.Y);
        }
        TControl* target = ControlAtScreen(screen);
        if (target != gDrag.target) {
            if (gDrag.target) {
                TPoint p = gDrag.target->ScreenToClient(screen);
                bool accept = false;
                gDrag.target->DragOver(dragged, p.X, p.Y, dsDragLeave, accept);
            }
            gDrag.target = target;
            // Cleared first, so that no acceptance is carried over from the old target when there
            // is no new one.
            gDrag.accepted = false;
            if (target) {
                TPoint p = target->ScreenToClient(screen);
                // Without an OnDragOver handler the answer starts as false, so a control must take
                // part to accept. Dock sites start from true instead.
                bool accept = bool(target->OnDragOver);
                target->DragOver(dragged, p.X, p.Y, dsDragEnter, accept);
                gDrag.accepted = accept;
            }
        } else if (target) {
            TPoint p = target->ScreenToClient(screen);
            bool accept = bool(target->OnDragOver);
            target->DragOver(dragged, p.X, p.Y, dsDragMove, accept);
            gDrag.accepted = accept;
        }
        SetDragCursor(gDrag.accepted ? c->DragCursor : crNoDrop);
        return true;
    }
    if (m.Msg == WM_LBUTTONUP) {
        FinishDrag(true, screen);
        return true;
    }
    return true;  // other buttons do nothing while dragging
}

void TControl::BeginDrag(bool Immediate, int Threshold)
{
    // A second drag cannot begin while one runs; the call is ignored.
    if (gDrag.source) return;
    gDrag = DragRun();
    gDrag.source = this;
    // A negative threshold stands for 5 pixels. With 0, the first move of a single pixel starts
    // the drag.
    gDrag.threshold = Threshold < 0 ? 5 : Threshold;
    GetCursorPos(gDrag.start);
    // Where the last mouse message pointed: the press that starts the drag, also when a
    // control starts the drag of another (a tab dragging out its page's control).
    if (gLastMouseControl) gDrag.start = gLastMouseScreen;
    TDragObject* obj = nullptr;
    if (DragKind == dkDock) {
        gDrag.dock = true;
        TDragDockObject* dock = nullptr;
        DoStartDock(dock);
        obj = dock;
        // The handler may have cancelled the drag, which clears gDrag; then no object is made.
        if (gDrag.source && !obj) {
            obj = new TDragDockObject;
            gDrag.ownObject = true;
        }
    } else {
        DoStartDrag(obj);
    }
    if (!gDrag.source) {  // cancelled meanwhile
        if (gDrag.ownObject) delete obj;
        return;
    }
    if (obj) {
        gDrag.object = obj;
    } else {
        // There is an object in every run, so the position always has a place. Marking it as owned
        // makes the handlers receive the control instead.
        gDrag.object = new TDragObject;
        gDrag.ownObject = true;
    }
    gDrag.object->Control = this;
    gDrag.object->DragPos = gDrag.start;
    if (gDrag.dock) {
        auto* dock = static_cast<TDragDockObject*>(gDrag.object);
        const TPoint origin = ClientToScreen(Point(0, 0));
        // How far from the client origin the control was gripped: a press at 320 with the origin
        // at 300 gives 20. The floating rectangle is placed by it.
        dock->GrabOffset = Point(gDrag.start.X - origin.X, gDrag.start.Y - origin.Y);
    }
    gDrag.started = Immediate;
    if (TDragImageList* images = GetDragImages(); images && images->Count() > 0) {
        gDrag.images = images;
        if (Immediate) images->BeginDrag(gDrag.start.X, gDrag.start.Y);
    }
    // With the capture, moves and the release reach this control also when the mouse is outside
    // it.
    SetMouseCapture(true);
}

void CancelDrag()
{
    // Ends the run as a drag without a drop, and does nothing when none is running.
    if (gDrag.source) gDrag.source->EndDrag(false);
}

void TControl::EndDrag(bool Drop)
{
    if (gDrag.source != this) return;
    TPoint p;
    GetCursorPos(p);
    // The last point the drag saw is preferred to the present mouse position, since the current
    // target was chosen for that point.
    if (gDrag.object) p = gDrag.object->DragPos;
    FinishDrag(Drop, p);
}

bool TControl::Dragging() const { return gDrag.source == this; }

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept)
{
    // Without a handler, Accept keeps the value the caller put in.
    if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, int X, int Y)
{
    if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

void TControl::DoStartDrag(TDragObject*& DragObject)
{
    // Leaving DragObject null is allowed; BeginDrag then makes a plain one.
    if (OnStartDrag) OnStartDrag(this, DragObject);
}

void TControl::DoEndDrag(TObject* Target, int X, int Y)
{
    if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

}  // namespace platform
