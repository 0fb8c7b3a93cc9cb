// Docking: dock sites and their clients, the dock drag's target and drop, floating.
#include <QApplication>
#include <QWidget>

#include "base/ScopeGuard.h"
#include "platform/controls/ControlsPrivate.h"

namespace platform {

// Moves controls between dock sites and floating windows, during a mouse drag or by a direct call.
// While dragging, each move looks for a site, lets it accept or refuse and stores the outcome in
// the drag object; the end of the drag reads that outcome and either drops on the site or floats
// the control. A host is asked for its consent before a client leaves it for another place, and
// Dock then carries out the change. Host and client refer to each other through hostDockSite_ and
// dockClients_, so the two must change together.
TFloatingDockSiteClass gDefaultFloatingSite;

namespace {

// A control with a parent holds its position relative to that parent's client area, so it is
// converted through the parent; without a parent the bounds are taken as screen coordinates
// already.
TRect ScreenBounds(const TControl* c)
{
    if (!c->Parent()) return c->BoundsRect();
    const TPoint o = c->Parent()->ClientToScreen(Point(c->Left(), c->Top()));
    return Bounds(o.X, o.Y, c->Width(), c->Height());
}

// Climbs the parent chain from c itself, so a control counts as within itself. A null c gives
// false.
bool Within(const TControl* c, const TControl* outer)
{
    for (; c; c = c->Parent())
        if (c == outer) return true;
    return false;
}

// The site that would take client at the mouse: the innermost shown dock site whose
// influence rectangle holds the point and whose GetSiteInfo agrees. The client itself and
// what it holds never count.
TWinControl* FindDockSite(TControl* client, TPoint screen)
{
    TWinControl* best = nullptr;
    // Starting at -1 lets a parentless site win with its depth of 0, even when the mouse is just
    // in its margin.
    int bestDepth = -1;
    std::vector<TWinControl*> sites;
    for (TWinControl* c : LiveWindows())
        if (c->DockSite && c->Showing() && !Within(c, client)) sites.push_back(c);
    for (TWinControl* site : sites) {
        TRect influence;
        bool canDock = true;
        site->GetSiteInfo(client, influence, screen, canDock);
        if (!canDock || !PtInRect(influence, screen)) continue;
        int depth = 0;
        for (const TControl* p = site; p->Parent(); p = p->Parent()) ++depth;
        // A site whose window is under the mouse beats one that only reaches it.
        if (PtInRect(ScreenBounds(site), screen)) depth += 1000;
        // A site nested three deep that is merely reached scores 3, while a parentless site under
        // the mouse scores 1000 and wins. With equal scores the site found first stays.
        if (depth > bestDepth) {
            best = site;
            bestDepth = depth;
        }
    }
    return best;
}

TRect FloatRect(TControl* c, TDragDockObject* obj, TPoint screen)
{
    // The size remembered from before docking is preferred; zero or less means none is known and
    // the present size serves.
    const int w = c->UndockWidth > 0 ? c->UndockWidth : c->Width();
    const int h = c->UndockHeight > 0 ? c->UndockHeight : c->Height();
    // Keeps the mouse over the floating rectangle when its size differs from the docked one.
    // Grabbed at x 150 with a floating width of 100, the offset becomes 99. The inner max keeps
    // the upper limit from dropping below 0 for an empty size.
    const TPoint grab = Point(std::clamp(obj->GrabOffset.X, 0, std::max(0, w - 1)),
                              std::clamp(obj->GrabOffset.Y, 0, std::max(0, h - 1)));
    return Bounds(screen.X - grab.X, screen.Y - grab.Y, w, h);
}

}  // namespace

// ---------------------------------------------------------------- the drag

void DockDragMove(TDragDockObject* obj, TPoint screen)
{
    TControl* client = obj->Control;
    TWinControl* site = FindDockSite(client, screen);
    TWinControl* old = obj->DragTarget;
    // The old site hears dsDragLeave before the new one hears dsDragEnter, and is skipped if its
    // window is gone since the last move.
    if (old && old != site && LiveWindowAt(old)) {
        const TPoint p = old->ScreenToClient(screen);
        bool accept = true;
        old->DockOver(obj, p.X, p.Y, dsDragLeave, accept);
    }
    bool accept = false;
    if (site) {
        const TPoint p = site->ScreenToClient(screen);
        // A site accepts unless its handler says otherwise, so one without OnDockOver can be
        // dropped on.
        accept = true;
        site->DockOver(obj, p.X, p.Y, site == old ? dsDragMove : dsDragEnter, accept);
    }
    obj->DragTarget = site;
    // A site that refuses stays in DragTarget while Floating turns true, so it can still be sent
    // dsDragLeave later.
    obj->Floating = !(site && accept);
    // Must come after DockOver, which writes the site's own bounds into DockRect.
    if (obj->Floating) obj->DockRect = FloatRect(client, obj, screen);
}

void DockDragFinish(TControl* source, TDragDockObject* obj, bool drop, TPoint screen)
{
    // The handlers and messages below can destroy the source, so its life is watched up to the
    // last call.
    const TControlRef<const TControl> live(source);
    TWinControl* site = obj->DragTarget && LiveWindowAt(obj->DragTarget) ? obj->DragTarget : nullptr;
    if (site) {
        const TPoint p = site->ScreenToClient(screen);
        bool accept = true;
        // Sent for a cancelled drag or a site that refused. An accepted drop ends with DockDrop
        // and no leave.
        if (!drop || obj->Floating) site->DockOver(obj, p.X, p.Y, dsDragLeave, accept);
    }
    TObject* target = nullptr;
    if (drop && !obj->Floating && site) {
        TWinControl* host = source->HostDockSite();
        // Consent is asked just when the control changes hosts. If the old host refuses, nothing
        // moves and target stays null, which is what OnEndDock then reports.
        if (host == site || !host || host->DoUnDock(site, source)) {
            const TPoint p = site->ScreenToClient(screen);
            site->DockDrop(obj, p.X, p.Y);
            target = site;
        }
    } else if (drop) {
        TWinControl* host = source->HostDockSite();
        if (host && host->IsFloatingDockSite() && host->DockClientCount() == 1) {
            // Alone in its floating window: the window moves.
            const TRect c = host->ClientRect();
            const TPoint o = host->ClientToScreen(Point(0, 0));
            const TRect r = obj->DockRect;
            // Shifts the window so that its client area, not its frame, lands on the rectangle.
            // With Left 100, a client origin at 108 and a wanted 300, the new Left is 292 and the
            // client area starts at 300.
            host->SetBounds(host->Left() + r.Left - o.X - c.Left, host->Top() + r.Top - o.Y - c.Top, host->Width(),
                            host->Height());
        } else if (source->Floating() && !host) {
            source->SetBounds(obj->DockRect.Left, obj->DockRect.Top, source->Width(), source->Height());
        } else {
            source->ManualFloat(obj->DockRect);
        }
    }
    if (!live) return;
    // The point is given in the target's coordinates after a drop on a site, otherwise in the
    // source's own.
    const TPoint p = target ? static_cast<TControl*>(target)->ScreenToClient(screen) : source->ScreenToClient(screen);
    source->DoEndDock(target, p.X, p.Y);
}

// ---------------------------------------------------------------- clients

bool TControl::Floating() const
{
    // With a host, the host's kind decides. Without one the control must have been floated by
    // itself and still have no parent.
    if (hostDockSite_) return hostDockSite_->IsFloatingDockSite();
    return floatingAlone_ && !parent_;
}

void TControl::DoStartDock(TDragDockObject*& DragObject)
{
    if (OnStartDock) OnStartDock(this, DragObject);
}

void TControl::DoEndDock(TObject* Target, int X, int Y)
{
    if (OnEndDock) OnEndDock(this, Target, X, Y);
}

void TControl::Dock(TWinControl* NewDockSite, TRect ARect)
{
    // Changes the host without asking the old one; callers that need its consent get it through
    // DoUnDock first. ARect is in client coordinates of the new site, or in screen coordinates
    // when there is no site.
    TWinControl* prev = hostDockSite_;
    // Leaving the open for a site: the size it had there is the size it floats at later.
    if (NewDockSite && !NewDockSite->IsFloatingDockSite() && (!prev || prev->IsFloatingDockSite())) {
        // Going from one fixed site to another skips this, so a size forced by the first site does
        // not replace the remembered one.
        UndockWidth = Width();
        UndockHeight = Height();
    }
    // Docking again in the same site leaves the lists alone, which keeps the control from being
    // entered twice.
    if (prev != NewDockSite) {
        if (prev) std::erase(prev->dockClients_, this);
        if (NewDockSite) NewDockSite->dockClients_.push_back(this);
    }
    hostDockSite_ = NewDockSite;
    const TControlRef<const TControl> live(this);
    docking_ = true;
    {
        // Left where it was.
        base::ScopeFail undo([&] {
            if (!live) return;
            docking_ = false;
            if (prev != NewDockSite) {
                if (NewDockSite) std::erase(NewDockSite->dockClients_, this);
                // The control rejoins the end of the old site's list, so its place among the
                // clients can change.
                if (prev) prev->dockClients_.push_back(this);
            }
            hostDockSite_ = prev;
        });
        if (NewDockSite) {
            floatingAlone_ = false;
            NewDockSite->DoAddDockClient(this, ARect);
        } else {
            // Floats as a window of its own.
            SetParent(nullptr);
            floatingAlone_ = true;
            // Set after the parent is removed, because the rectangle is meant for a window on the
            // screen.
            SetBoundsRect(ARect);
            Show();
        }
    }
    if (!live) return;
    docking_ = false;
    // The old site is told last, when the client already belongs to its new host.
    if (prev && prev != NewDockSite && LiveWindowAt(prev)) prev->DoRemoveDockClient(this);
}

bool TControl::ManualFloat(TRect ScreenPos)
{
    if (hostDockSite_ && !hostDockSite_->DoUnDock(nullptr, this)) return false;
    // The control's own window class goes before the common default. With neither, a windowed
    // control floats as its own window.
    TFloatingDockSiteClass make = FloatingDockSiteClass ? FloatingDockSiteClass : gDefaultFloatingSite;
    TWinControl* site = make ? make(this) : nullptr;
    if (!site) {
        if (!dynamic_cast<TWinControl*>(this)) return false;  // a graphic control needs a window to float in
        Dock(nullptr, ScreenPos);
        return true;
    }
    // The window's client area takes the control's size at the place asked for.
    site->SetBounds(ScreenPos.Left, ScreenPos.Top, ScreenPos.Width(), ScreenPos.Height());
    site->SetClientWidth(ScreenPos.Width());
    site->SetClientHeight(ScreenPos.Height());
    // Uses the client size the window really got, which may differ from the size asked for.
    Dock(site, Rect(0, 0, site->ClientWidth(), site->ClientHeight()));
    // Shown after docking, so the window appears with the control already in it.
    site->Show();
    return true;
}

bool TControl::ManualDock(TWinControl* NewDockSite, TControl* DropControl, TAlign ControlSide)
{
    if (!NewDockSite) {
        // The top left corner stays and the remembered size replaces the present one: a control
        // 300 by 20 at 50, 60 with an undock size of 120 by 80 gives 50, 60, 170, 140.
        TRect r = ScreenBounds(this);
        if (UndockWidth > 0) r.Right = r.Left + UndockWidth;
        if (UndockHeight > 0) r.Bottom = r.Top + UndockHeight;
        return ManualFloat(r);
    }
    if (hostDockSite_ && hostDockSite_ != NewDockSite && !hostDockSite_->DoUnDock(NewDockSite, this)) return false;
    // Imitates a drop so that docking by call and by mouse take the same path. The object lives on
    // the stack, so handlers must not keep it after DockDrop.
    TDragDockObject obj;
    obj.Control = this;
    obj.DropOnControl = DropControl;
    obj.DropAlign = ControlSide;
    obj.Floating = false;
    obj.DragTarget = NewDockSite;
    obj.DockRect = ScreenBounds(NewDockSite);
    const TPoint o = NewDockSite->ClientToScreen(Point(0, 0));
    // The pretended mouse position is the middle of the client area.
    obj.DragPos = Point(o.X + NewDockSite->ClientWidth() / 2, o.Y + NewDockSite->ClientHeight() / 2);
    NewDockSite->DockDrop(&obj, obj.DragPos.X - o.X, obj.DragPos.Y - o.Y);
    // Read from the host itself, since the message may have been answered without docking.
    return hostDockSite_ == NewDockSite;
}

// ---------------------------------------------------------------- sites

void TWinControl::DockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept)
{
    // Set before the handler runs, so OnDockOver can replace it with the part of the site it wants
    // filled.
    Source->DockRect = ScreenBounds(this);
    DoDockOver(Source, X, Y, State, Accept);
}

void TWinControl::DoDockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept)
{
    if (OnDockOver) OnDockOver(this, Source, X, Y, State, Accept);
}

void TWinControl::DockDrop(TDragDockObject* Source, int X, int Y)
{
    const TControlRef<const TControl> live(this);
    const LRESULT r = Perform(CM_DOCKCLIENT, WPARAM(Source), MakeLParam(X, Y));
    // A negative answer to CM_DOCKCLIENT suppresses OnDockDrop, and so does a site destroyed while
    // docking.
    if (live && r >= 0 && OnDockDrop) OnDockDrop(this, Source, X, Y);
}

void TWinControl::CMDockClient(TCMDockClient& m)
{
    m.Result = 0;
    auto* src = reinterpret_cast<TDragDockObject*>(m.WParam);
    const TPoint o = ClientToScreen(Point(0, 0));
    TRect r = src->DockRect;
    // DockRect is in screen coordinates and Dock wants client ones: with the client origin at 100,
    // a left edge of 150 becomes 50.
    OffsetRect(r, -o.X, -o.Y);
    // Alignment waits until parent and bounds are both set, and is switched on again also when
    // docking raises.
    DisableAlign();
    base::ScopeExit restore([&] { EnableAlign(); });
    src->Control->Dock(this, r);
}

void TWinControl::GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock)
{
    InfluenceRect = ScreenBounds(this);
    // The site attracts the mouse from 10 pixels outside: an edge pair of 100 and 200 becomes 90
    // and 210. The handler may change both the rectangle and the answer.
    InflateRect(InfluenceRect, 10, 10);
    if (OnGetSiteInfo) OnGetSiteInfo(this, Client, InfluenceRect, MousePos, CanDock);
}

void TWinControl::DoAddDockClient(TControl* Client, const TRect& ARect)
{
    // The parent comes first because ARect is relative to it.
    Client->SetParent(this);
    Client->SetBoundsRect(ARect);
}

// Nothing to do by default, as Dock has already taken the client off the list.
void TWinControl::DoRemoveDockClient(TControl*) {}

// Asks and announces, but moves nothing itself. A refusal returns before CM_UNDOCKCLIENT is sent;
// a null NewTarget means the client is to float.
bool TWinControl::DoUnDock(TWinControl* NewTarget, TControl* Client)
{
    bool allow = true;
    if (OnUnDock) OnUnDock(this, Client, NewTarget, allow);
    if (!allow) return false;
    Perform(CM_UNDOCKCLIENT, WPARAM(NewTarget), LPARAM(Client));
    return true;
}

}  // namespace platform
