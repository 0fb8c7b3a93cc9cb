// Owner-drawn menus. A map of this file, top to bottom:
// - Helpers: the measure and draw handlers put on the items, the styler of a menu.
// - The link (TExMenuLink) each menu holds to its styler: the internal styler, updates,
//   the items' handlers, measuring and drawing an item through the styler.
// - The two menus: TExMainMenu (its form's client window and window list, Loaded, notices)
//   and TExPopupMenu (Popup, PopupAtCursor).
// - Unit routines: RefreshMenu, SetMenuItemEvents, the menu an item belongs to, the forms
//   and windows of menus, menu animation and opacity.
// - Predicates on items: first and last visible, levels, breaks, side bar, alignment,
//   rectangles, shortcut texts.
// - Measuring an item (MeasureItem).
// - Painting: an item's background, DrawMenuItem with its glyph and text, the side bar's
//   caption, border and splitter, the menu window's border.
#include "widgets/frame/ExMenus.h"

#include "base/Extent.h"
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/controls/Controls.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImageList.h"

namespace frame {

using namespace platform;

namespace {

// MeasureItem adds the strip to a drop-down item's width, AdvancedDrawItem takes it off the
// drawing rectangle, and DrawMenuWindowBorder leaves it out of the window's region and frame.
// These places must use the same value, or the frame and the items part. Separator lines and menu
// bar items are measured without it.
constexpr int kStrip = 17;  // every item is measured this much wider than it is drawn

// The handlers, as types of their own so that an item holding one can be recognised.
struct MeasureHandler {
    TExMenuLink* link;
    void operator()(TObject* s, TCanvas* c, int& w, int& h) const { link->ExpandItemWidth(s, c, w, h); }
};
struct DrawHandler {
    TExMenuLink* link;
    void operator()(TObject* s, TCanvas* c, TRect r, TOwnerDrawState st) const { link->AdvancedDrawItem(s, c, r, st); }
};

// An item that already holds a DrawHandler is left alone, whichever link that handler carries.
// With keep set, handlers of the program's own stay: measuring and drawing are judged apart, and a
// plain OnDrawItem is enough to hold back the drawing handler.
void AttachOne(TMenuItem* item, bool keep, TExMenuLink* link)
{
    if (item->OnAdvancedDrawItem.target<DrawHandler>()) return;
    if (!(keep && item->OnMeasureItem)) item->OnMeasureItem = MeasureHandler{link};
    if (!(keep && (item->OnAdvancedDrawItem || item->OnDrawItem))) item->OnAdvancedDrawItem = DrawHandler{link};
}

void AttachAll(TMenuItem* parent, bool descend, bool keep, TExMenuLink* link)
{
    for (int i = 0; i < parent->Count(); ++i) {
        AttachOne(parent->Items(i), keep, link);
        if (descend) AttachAll(parent->Items(i), descend, keep, link);
    }
}

// Gives null for a canvas that belongs to no windowed control, such as a bitmap's, and
// DrawMenuWindowBorder then draws nothing.
TWinControl* CanvasWindow(TCanvas* canvas)
{
    auto* cc = dynamic_cast<TControlCanvas*>(canvas);
    return cc ? dynamic_cast<TWinControl*>(cc->Control()) : nullptr;
}

TCustomExMenuStyler* StylerOf(IExMenu* menu) { return menu ? menu->GetMenuStyler() : nullptr; }

TRect ScreenRect(const TWinControl* w)
{
    const TPoint o = w->ClientOrigin();
    return Rect(o.X, o.Y, o.X + w->Width(), o.Y + w->Height());
}

// Rounds in the current floating-point mode, by default to nearest with ties to even: 4.5 gives 4
// and 5.5 gives 6. DrawBarCaption depends on this for its positions.
int RoundEven(double v) { return int(std::nearbyint(v)); }

// Windows whose procedure the drop-down painting replaced, with the procedure they had.
std::map<TWinControl*, TControl::TWndMethod> gHooked;

}  // namespace

// ---------------------------------------------------------------- the link

std::string TExMenuLink::Version() const
{
    const unsigned v = GetVersionNr();
    return std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 255) + "." + std::to_string((v >> 8) & 255) + "." +
           std::to_string(v & 255);
}

// Makes the menu's own styler and puts it to use at once. Nothing is released here, so a user's
// styler has to be let go before the call. The handler for font changes is not set here either;
// the main menu's constructor and SetMenuStyler do that.
void TExMenuLink::AllocMenuStyler()
{
    TMenu* self = GetSelf();
    TCustomExMenuStyler* s = IsMain() ? new TExMenuStyler(self) : new TCustomExMenuStyler(self);
    s->SetSubComponent(true);  // the menu's inner part: each menu has one of this name
    s->SetName("InternalMenuStyler");
    internal_ = s;
    styler_ = s;
    s->SetMenu(self);
}

// Both pointers are cleared before the delete, so a removal notice arriving during it finds no
// pointer to the dying styler. When the internal styler was the one in use, styler_ is null
// afterwards and the caller must supply another or be on its way out.
void TExMenuLink::FreeInternalStyler()
{
    if (!internal_) return;
    TCustomExMenuStyler* s = internal_;
    internal_ = nullptr;
    if (styler_ == s) styler_ = nullptr;
    delete s;
}

// Swaps the styler in use. Null asks for the menu's own styler, which is made here if there is
// none. The old user's styler is released first, then the new one is linked to the menu, and in a
// main menu its font is watched.
void TExMenuLink::SetMenuStyler(TCustomExMenuStyler* value)
{
    if (value == styler_) return;
    if (!value && internal_) return;
    TMenu* self = GetSelf();
    if (styler_ && styler_ != internal_) {
        self->Refer(styler_, nullptr);
        // A styler can have been given to another menu since, so its back link is cleared only
        // while it still points here.
        if (styler_->Menu() == self) styler_->SetMenu(nullptr);
        if (IsMain()) styler_->Font().OnChange = nullptr;
    }
    if (value) {
        // An internal styler that is still loading is kept for now; AfterLoaded frees it once
        // loading is over and another styler is in use.
        if (internal_ && !internal_->Loading) FreeInternalStyler();
        styler_ = value;
        self->Refer(nullptr, value);
    } else {
        AllocMenuStyler();
    }
    styler_->SetMenu(self);
    if (IsMain()) {
        auto* main = static_cast<TExMainMenu*>(self);
        styler_->Font().OnChange = [main](TObject* s) { main->MenuFontChanged(s); };
    }
}

// The destructors call this before FreeInternalStyler. An internal styler is merely dropped from
// use here; internal_ still holds it for the delete that follows.
void TExMenuLink::DetachStyler()
{
    // A user's styler outlives this menu: it must not call back into it.
    if (styler_ && styler_ != internal_) {
        if (styler_->Menu() == GetSelf()) styler_->SetMenu(nullptr);
        if (IsMain()) styler_->Font().OnChange = nullptr;
    }
    styler_ = nullptr;
}

// Runs when a component is removed. If it is the user's styler, the pointer is dropped without
// touching the object, and a new internal styler takes its place so that the menu can still be
// drawn. The internal styler is passed over, as FreeInternalStyler looks after it.
void TExMenuLink::StylerRemoved(TComponent* c)
{
    if (c != styler_ || c == internal_) return;
    styler_ = nullptr;
    AllocMenuStyler();
}

// Calls nest: after two calls to BeginUpdate, the first EndUpdate just lowers the count from 2 to
// 1 and the second does the work.
void TExMenuLink::BeginUpdate()
{
    updating_ = true;
    ++updateCount_;
}

void TExMenuLink::EndUpdate()
{
    // The count stops at zero, so a call without its BeginUpdate does not upset later pairs,
    // though it still attaches the handlers and redraws the bar.
    if (updateCount_ > 0) --updateCount_;
    if (updateCount_ != 0) return;
    AttachHandlers(nullptr);
    if (IsMain()) static_cast<TMainMenu*>(GetSelf())->DrawMenuBar();
    // Cleared last, so that a MenuChanged set off by the two steps above still sees an update in
    // progress.
    updating_ = false;
}

// A null item stands for the whole menu. Sub-items are included, and handlers set by the program
// are kept.
void TExMenuLink::AttachHandlers(TMenuItem* item) { SetMenuItemEvents(GetSelf(), item, true, true, this); }

void TExMenuLink::AfterLoaded()
{
    // Must come before AttachHandlers, because SetMenuItemEvents does nothing while Loading is
    // set.
    Loading = false;
    GetSelf()->SetOwnerDraw(true);
    AttachHandlers(nullptr);
    if (internal_ && internal_ != styler_) FreeInternalStyler();
}

void TExMenuLink::ExpandItemWidth(TObject* sender, TCanvas* canvas, int& width, int& height)
{
    auto* item = dynamic_cast<TMenuItem*>(sender);
    if (item) MeasureItem(item, canvas, width, height, IsSideBarVisible(item));
}

// The strip comes off the right of drop-down items, which were measured with it; menu bar items
// were not, and keep their full rectangle. The side bar is decided by the same predicate as in
// ExpandItemWidth, so the room measured is the room painted.
void TExMenuLink::AdvancedDrawItem(TObject* sender, TCanvas* canvas, TRect r, TOwnerDrawState state)
{
    auto* item = dynamic_cast<TMenuItem*>(sender);
    if (!item) return;
    if (!(IsMain() && IsInTopMainMenu(item))) r.Right -= kStrip;
    DrawMenuItemBackground(item, canvas, r, state, IsSideBarVisible(item));
}

// ---------------------------------------------------------------- the two menus

TExMainMenu::TExMainMenu(TComponent* AOwner) : TMainMenu(AOwner)
{
    SetOwnerDraw(true);
    AllocMenuStyler();
    styler_->Font().OnChange = [this](TObject* s) { MenuFontChanged(s); };
}

TExMainMenu::~TExMainMenu()
{
    // The client window must get its former procedure back while previousProc_ still exists, since
    // the window's user data points into it.
    HookClient(nullptr);
    DetachStyler();
    FreeInternalStyler();
}

namespace {
// The window-list procedure as a type of its own, so that a client holding it is recognised.
struct WindowListHook {
    TWinControl* client;
    void operator()(TMessage& m) const { WindowListProc(client, m); }
};
}  // namespace

// The client is kept as a window handle and looked up at each use, so callers must be ready for
// null.
TWinControl* TExMainMenu::HookedClient() const { return hookedClient_ ? TWinControl::FromHandle(hookedClient_) : nullptr; }

// Puts the window-list procedure on a client, or with null just takes it off. The one hooked
// before is restored first, so a menu holds at most one client.
void TExMainMenu::HookClient(TWinControl* client)
{
    if (TWinControl* old = HookedClient()) {
        if (previousProc_) old->WindowProc = *previousProc_;
        SetWindowLongPtr(hookedClient_, GWLP_USERDATA, 0);
    }
    hookedClient_ = nullptr;
    previousProc_.reset();
    if (!client) return;
    // The copy is taken before the procedure is replaced; otherwise WindowListProc would pass
    // messages on to itself. It lives on the heap because its address goes into the window's user
    // data and must stay put until the client is unhooked.
    previousProc_ = std::make_unique<TControl::TWndMethod>(client->WindowProc);
    hookedClient_ = client->Handle();
    SetWindowLongPtr(hookedClient_, GWLP_USERDATA, LPARAM(previousProc_.get()));
    client->WindowProc = WindowListHook{client};
}

// Click handler of the window list's entries. Tag holds the child's window handle, put there by
// WindowListProc, and zero means that the item names no window. WM_MDIACTIVATE answers zero when
// it was handled, and only then is the entry checked.
void TExMainMenu::ActivateMDIChild(TObject* Sender)
{
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item || item->Tag == 0) return;
    TWinControl* client = GetMDIClientWnd(this);
    if (!client) return;
    if (SendMessage(client->Handle(), WM_MDIACTIVATE, WPARAM(item->Tag), 0) == 0) item->SetChecked(true);
}

// Stands in for the MDI client's window procedure. Every message but WM_MDIREFRESHMENU goes on to
// the procedure that HookClient left in the window's user data, or to the control's WndProc if
// there is none. The refresh message rebuilds the list of child windows at the end of the form's
// window menu.
void WindowListProc(TWinControl* client, TMessage& m)
{
    if (m.Msg != WM_MDIREFRESHMENU) {
        auto* previous = reinterpret_cast<TControl::TWndMethod*>(GetWindowLongPtr(client->Handle(), GWLP_USERDATA));
        if (previous && *previous) (*previous)(m);
        else client->WndProc(m);
        return;
    }
    // The result stays zero on each early return below, where there is no list to rebuild.
    m.Result = 0;
    TCustomForm* form = client->Parent() ? FindForm(client->Parent()->Handle()) : nullptr;
    if (!form || form->FormStyle() != fsMDIForm || !form->WindowMenu()) return;
    auto* menu = dynamic_cast<TExMainMenu*>(FormMenu(form));
    if (!menu) return;
    TMenuItem* window = form->WindowMenu();
    // Within the update, MenuChanged attaches handlers to the changed item at once, and the bar is
    // redrawn by EndUpdate after the whole list is in place.
    menu->BeginUpdate();
    // The marker line ends what the program put in the window menu; the list follows it.
    TMenuItem* marker = nullptr;
    for (int i = 0; i < window->Count() && !marker; ++i)
        if (window->Items(i)->ShortCut() == kWindowListMarker) marker = window->Items(i);
    // A marker that is still a line is reused and what follows it is the old list, deleted from
    // the end so that the indexes before it hold. With the marker at 3 and 6 items, items 5 and 4
    // go. Items a program adds behind the marker go too.
    if (marker && marker->Caption() == "-") {
        while (window->Count() > marker->MenuIndex() + 1) window->Delete(window->Count() - 1);
    } else {
        marker = new TMenuItem(menu->Owner());
        marker->SetCaption("-");
        marker->SetShortCut(kWindowListMarker);
        window->Add(marker);
    }
    std::vector<std::pair<std::string, TCustomForm*>> children;
    for (int i = 0; i < form->MDIChildCount(); ++i)
        if (form->MDIChildren(i)->Visible()) children.emplace_back(form->MDIChildren(i)->Caption(), form->MDIChildren(i));
    // Without visible children the line is hidden, so that the menu does not end in a bare
    // separator.
    marker->SetVisible(!children.empty());
    // Captions compare byte by byte, so capitals come before small letters. Children with equal
    // captions keep the order the form gives them.
    std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    TCustomForm* active = form->ActiveMDIChild();
    for (std::size_t i = 0; i < children.size(); ++i) {
        auto* item = new TMenuItem(menu->Owner());
        // Numbers follow the sorted order and start at 1: children "Beta" and "Alpha" become "1
        // Alpha" and "2 Beta".
        item->SetCaption(std::to_string(i + 1) + " " + children[i].first);
        item->Tag = long(reinterpret_cast<std::intptr_t>(children[i].second->Handle()));
        item->OnClick = [menu](TObject* sender) { menu->ActivateMDIChild(sender); };
        item->SetRadioItem(true);
        // The entries share one radio group, so checking one clears the others. ActivateMDIChild
        // depends on this when it checks the clicked entry.
        item->SetGroupIndex(kWindowListGroup);
        window->Add(item);
        if (children[i].second == active) item->SetChecked(true);
    }
    menu->EndUpdate();
    // The cast to TMenu comes first because the menu has several bases: whoever receives the
    // number can turn it back into a TMenu pointer.
    m.Result = LRESULT(static_cast<TMenu*>(menu));
}

void TExMainMenu::Loaded()
{
    TMainMenu::Loaded();
    AfterLoaded();
    // Flipping the first item's visibility and back leaves it as it was, but puts the menu through
    // two changes now that owner drawing and the handlers are in place.
    if (Items()->Count() > 0) {
        TMenuItem* first = Items()->Items(0);
        const bool v = first->Visible();
        first->SetVisible(!v);
        first->SetVisible(v);
    }
    RefreshMenu(this, false, false);
}

void TExMainMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    TMainMenu::Notification(AComponent, Operation);
    // Not while the menu itself is being destroyed: StylerRemoved would make a new styler for a
    // menu that is about to go.
    if (!Destroying() && Operation == opRemove) StylerRemoved(AComponent);
}

void TExMainMenu::MenuChanged(TObject* Sender, TMenuItem* Source, bool)
{
    if (updating_) AttachHandlers(Source);
    else RefreshMenu(this, false, false);
    // The base class is told to rebuild whatever the caller asked for; the third argument is
    // ignored.
    TMainMenu::MenuChanged(Sender, Source, true);
}

void TExMainMenu::MenuFontChanged(TObject*) { RefreshMenu(this, false, false); }

TExPopupMenu::TExPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner)
{
    SetOwnerDraw(true);
    AllocMenuStyler();
}

TExPopupMenu::~TExPopupMenu()
{
    DetachStyler();
    FreeInternalStyler();
}

void TExPopupMenu::Loaded()
{
    TPopupMenu::Loaded();
    AfterLoaded();
}

void TExPopupMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    TPopupMenu::Notification(AComponent, Operation);
    if (!Destroying() && Operation == opRemove) StylerRemoved(AComponent);
}

void TExPopupMenu::MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild)
{
    if (!updating_) AttachHandlers(Source);
    else RefreshMenu(this, false, false);
    TPopupMenu::MenuChanged(Sender, Source, Rebuild);
}

void TExPopupMenu::Popup(int X, int Y)
{
    // An empty menu has no first item to measure below.
    if (Items()->Count() == 0) return;
    // A bitmap of one pixel is enough, as its canvas is used just for measuring. The first item's
    // width stands for the menu's, which is not known before it opens.
    TBitmap scratch(1, 1);
    scratch.Canvas()->Font().Assign(TMenu::MenuFont());
    int w = 10, h = 10;
    Items()->Items(0)->MeasureItem(scratch.Canvas(), w, h);
    const int W = w + kStrip;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    // 0LL makes the sums 64 bits wide, so an extreme X cannot overflow. With X 100 and W 90, 100 -
    // 17 - 90 is -7 and the left is tight. On a screen 1920 wide, X 1800 gives 1800 + 34 + 90 =
    // 1924 and the right is tight.
    const bool leftTight = 0LL + X - kStrip - W < 0;
    const bool rightTight = 0LL + X + 34 + W >= screenWidth;
    // The window is wider than what shows of it by the strip at its right. Moved right by that
    // much, a right-aligned menu shows its edge near the point asked for; a centred one moves by
    // 8, half of 17 rounded down.
    if (Alignment == paRight && !leftTight) X = base::SumExtent(X, kStrip);
    else if (Alignment == paLeft && rightTight) X = base::SumExtent(X, kStrip);
    else if (Alignment == paCenter) X += 8;
    // The shifts above can carry X over the edge, so it is held to the last column, 1919 on a
    // screen 1920 wide.
    if (X >= screenWidth) X = screenWidth - 1;
    TPopupMenu::Popup(X, Y);
}

void TExPopupMenu::PopupAtCursor()
{
    TPoint p;
    GetCursorPos(p);
    Popup(p);
}

// ---------------------------------------------------------------- unit routines

void RefreshMenu(TMenu* menu, bool a, bool b)
{
    IExMenu* m = GetExMenuIntf(menu);
    if (!m) return;
    if (a || b) m->UpdateItems();
    auto* main = dynamic_cast<TExMainMenu*>(menu);
    TWinControl* client = main ? GetMDIClientWnd(main) : nullptr;
    // A client that already has the hook is left alone, even if another menu put it there. The
    // window has one slot for the former procedure: hooking again would store the hook itself in
    // it, and WindowListProc would call itself without end.
    if (client && !client->WindowProc.target<WindowListHook>()) main->HookClient(client);
}

void SetMenuItemEvents(TMenu* menu, TMenuItem* item, bool descend, bool keep, TExMenuLink* link)
{
    // While the link is loading nothing is attached; AfterLoaded clears the flag and then covers
    // the whole menu.
    if (!menu || !link || link->Loading) return;
    // A changed item's sub-items come with it: an item added under it is reported as a
    // change of the item it was added to.
    if (item) AttachOne(item, keep, link);
    if (item && descend) AttachAll(item, descend, keep, link);
    if (!item) AttachAll(menu->Items(), descend, keep, link);
}

// Null for a menu of some other class. StylerOf passes the null on, and the measuring and painting
// routines return when they get no styler.
IExMenu* GetExMenuIntf(TMenu* menu)
{
    if (auto* p = dynamic_cast<TExPopupMenu*>(menu)) return p;
    if (auto* m = dynamic_cast<TExMainMenu*>(menu)) return m;
    return nullptr;
}

// A menu's root item has no parent, so its menu is found through its owner. The result is null if
// that owner is not a menu.
TMenu* GetParentMenuEx(TMenuItem* item)
{
    if (!item) return nullptr;
    if (item->Parent()) return item->GetParentMenu();
    return dynamic_cast<TMenu*>(item->Owner());
}

IExMenu* GetMenuItemIntf(TMenuItem* item) { return GetExMenuIntf(GetParentMenuEx(item)); }

// A child form sits inside the client window, so there its parent is the answer, while the MDI
// form knows its client itself. The main menus of a form and its children can therefore reach the
// same client.
TWinControl* GetMDIClientWnd(TMenu* menu)
{
    auto* main = dynamic_cast<TMainMenu*>(menu);
    auto* form = main ? dynamic_cast<TCustomForm*>(main->Owner()) : nullptr;
    if (!form) return nullptr;
    if (form->FormStyle() == fsMDIChild) return form->Parent();
    if (form->FormStyle() == fsMDIForm) return form->MDIClient();
    return nullptr;
}

TCustomForm* FindForm(HWND handle)
{
    for (int i = 0; Screen && i < Screen->FormCount(); ++i) {
        TCustomForm* f = Screen->Forms(i);
        // HandleAllocated is asked first because reading Handle would create a window for a form
        // that has none yet.
        if (f->HandleAllocated() && f->Handle() == handle) return f;
    }
    return nullptr;
}

void DisableMenuAnimation() {}
void RestoreMenuAnimation() {}

void SetMenuOpacity(TMenu*, TWinControl* window, TOpacity)
{
    if (!window || !SupportsLayeredWindows()) return;
}

void SetMenuOpacity(TMenuItem* item, TCanvas* canvas)
{
    IExMenu* m = GetMenuItemIntf(item);
    if (m) SetMenuOpacity(m->GetSelf(), CanvasWindow(canvas), m->GetOpacity());
}

// ---------------------------------------------------------------- predicates

TMenuItem* FirstVisibleItem(TMenuItem* parent)
{
    for (int i = 0; parent && i < parent->Count(); ++i)
        if (parent->Items(i)->Visible()) return parent->Items(i);
    return nullptr;
}

TMenuItem* LastVisibleItem(TMenuItem* parent)
{
    for (int i = parent ? parent->Count() - 1 : -1; i >= 0; --i)
        if (parent->Items(i)->Visible()) return parent->Items(i);
    return nullptr;
}

// Counts the visible items before this one: with the second of three items hidden, the third has
// index 1. A hidden item, or one without a parent, gives -1.
int VisibleMenuIndex(TMenuItem* item)
{
    if (!item || !item->Visible() || !item->Parent()) return -1;
    int n = 0;
    for (int i = 0; i < item->Parent()->Count(); ++i) {
        TMenuItem* s = item->Parent()->Items(i);
        if (s == item) return n;
        if (s->Visible()) ++n;
    }
    return -1;
}

// The parent component of a top-level item is the menu itself, that of a deeper item is another
// item; this and the next two tests rest on that.
bool IsInTopMenu(TMenuItem* item) { return item && dynamic_cast<TMenu*>(item->GetParentComponent()); }
bool IsInTopMainMenu(TMenuItem* item) { return item && dynamic_cast<TMainMenu*>(item->GetParentComponent()); }
bool IsInTopPopupMenu(TMenuItem* item) { return item && dynamic_cast<TPopupMenu*>(item->GetParentComponent()); }

// In a main menu this means the drop-down of the first visible bar item, in a pop-up menu its own
// top-level items.
bool IsInFirstVisibleMenu(TMenuItem* item)
{
    if (!item) return false;
    if (auto* m = dynamic_cast<TMainMenu*>(item->GetParentMenu())) return item->Parent() == FirstVisibleItem(m->Items());
    return IsInTopMenu(item);
}

// True for a pop-up menu's own items and for those directly under a menu bar item.
bool IsInFirstLevelMenu(TMenuItem* item)
{
    if (!item) return false;
    if (dynamic_cast<TPopupMenu*>(item->GetParentComponent())) return true;
    auto* parent = dynamic_cast<TMenuItem*>(item->GetParentComponent());
    return parent && dynamic_cast<TMainMenu*>(parent->GetParentComponent());
}

bool IsFirstSubMenuItem(TMenuItem* item) { return item && item->Parent() && FirstVisibleItem(item->Parent()) == item; }

// True if the item or a visible one before it starts a new column. The side bar stands beside the
// first column, so MeasureItem and DrawMenuItemBackground leave it out for such items. The item's
// own break counts even if the item is hidden.
bool IsAfterMenuBreak(TMenuItem* item)
{
    if (!item || !item->Parent()) return false;
    for (int i = 0; i < item->Parent()->Count(); ++i) {
        TMenuItem* s = item->Parent()->Items(i);
        if ((s == item || s->Visible()) && s->Break() != mbNone) return true;
        if (s == item) break;
    }
    return false;
}

// The menu's root item is counted on the way up and taken off again: a bar item has level 0, an
// item in its drop-down level 1. The root itself and null give -1.
int GetMenuItemLevel(TMenuItem* item)
{
    int n = 0;
    for (TMenuItem* p = item ? item->Parent() : nullptr; p; p = p->Parent()) ++n;
    return n - 1;
}

bool IsSideBarVisible(TMenuItem* item)
{
    TCustomExMenuStyler* s = StylerOf(GetMenuItemIntf(item));
    if (!s || !s->SideBar().Visible()) return false;
    switch (s->SideBar().VisibleIn) {
    case viFirstVisible: return IsInFirstVisibleMenu(item);
    case viFirstLevel: return IsInFirstLevelMenu(item);
    case viAnyLevel: return !IsInTopMainMenu(item);
    }
    return false;
}

// Tells on which side a sub-menu opened by comparing its item with the parent item. With the
// parent at left 100, an item at 250 means the right and one at 20 the left; with equal left edges
// the right edges decide. A null item is not allowed.
bool IsRightAligned(TMenuItem* item)
{
    if (IsInTopMenu(item)) return true;
    const TRect r1 = GetMenuItemRect(item), r2 = GetMenuItemRect(item->Parent());
    return r1.Left > r2.Left || (r1.Left == r2.Left && r1.Right > r2.Right);
}

bool IsRightmost(TMenuItem* item)
{
    if (!IsInTopMainMenu(item)) return false;
    return LastVisibleItem(item->Parent()) == item;
}

// Joins the rectangles of the item's visible siblings, itself included. The result is empty if
// none is visible. DrawMenuItemBackground moves it to the origin, so there only its size matters.
TRect GetMenuRect(TMenuItem* item)
{
    TRect u{};
    if (!item || !item->Parent()) return u;
    bool first = true;
    for (int i = 0; i < item->Parent()->Count(); ++i) {
        TMenuItem* s = item->Parent()->Items(i);
        if (!s->Visible()) continue;
        const TRect r = GetMenuItemRect(s);
        if (first) u = r;
        else UnionRect(u, u, r);
        first = false;
    }
    return u;
}

TWinControl* GetMenuWnd(TMenu* menu)
{
    auto* m = dynamic_cast<TMainMenu*>(menu);
    return m ? m->Form() : nullptr;
}

std::string ExShortCutToText(TShortCut shortCut)
{
    // The 0x0200 bit marks the Windows key. It is removed before the library makes the text, so
    // 0x0245 gives "Win+E". MeasureItem tests the same bit.
    if (shortCut & 0x0200) return "Win+" + ShortCutToText(TShortCut(shortCut & ~0x0200));
    return ShortCutToText(shortCut);
}

// ---------------------------------------------------------------- measuring

void MeasureItem(TMenuItem* item, TCanvas* canvas, int& width, int& height, bool sideBar)
{
    IExMenu* menu = GetMenuItemIntf(item);
    TCustomExMenuStyler* s = StylerOf(menu);
    // Without a styler both sizes stay as they came in.
    if (!s) return;
    const bool top = IsInTopMainMenu(item);
    if (top) {
        // The menu bar's metrics.
        TBitmap scratch(1, 1);
        scratch.Canvas()->Font().Assign(TMenu::MenuFont());
        height = scratch.Canvas()->TextHeight("Wg") + 6;
    }
    // A line adds nothing to the menu's width, which the other items decide. Its height leaves one
    // pixel above and below the separator: a width of 1 gives 3.
    if (item->IsLine()) {
        height = s->Separator().Width + 2;
        width = -2;
        return;
    }
    if (!top) width = s->IconBar().Size();
    TImageList* images = item->GetImageList();
    int picture = 0;  // the height a drop-down item's picture needs
    // A drop-down item takes the image list's height even if it has no image of its own, so that
    // rows come out alike. A bar item counts the list only when it has an image index.
    if (images && (item->ImageIndex() > -1 || !top)) {
        picture = images->Height();
        if (top) width = images->Width();
        else height = std::max(height, images->Height());
    } else if (item->HasBitmap()) {
        picture = 16;
        if (top) width = 16;
        else height = std::max(height, 16);
    } else {
        // These values cancel additions made below: a bar item with text 40 wide ends at -7 + 40 +
        // 7 = 40, and a drop-down item's height loses 3 here and gets 3 back.
        if (top) width = -7;
        else height -= 3;
    }
    if (!top) {
        width += 15;
        height += 3;
    }
    std::string text = item->Caption();
    if (item->ShortCut()) text += ExShortCutToText(item->ShortCut());
    TRect r = Rect(0, 0, 0, 0);
    // An empty caption or a lone "&" would measure as nothing, so a space gives it a size.
    const std::string shown = text.empty() || text == "&" ? text + " " : text;
    // The default item is drawn bold, and measured so, that its caption and short-cut fit.
    const TFontStyles style = canvas->Font().Style();
    if (item->Default()) canvas->Font().SetStyle(style | fsBold);
    // DT_CALCRECT sets the rectangle to the text's size and draws nothing.
    DrawText(canvas->Handle(), shown, -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    const int win = item->ShortCut() & 0x0200 ? canvas->TextWidth("Win+") : 0;
    // The canvas is the caller's, so the bold style must not stay on it.
    canvas->Font().SetStyle(style);
    width += r.Width() + 7;
    // With the styler's own font the text's height replaces all that was worked out before, in the
    // menu bar too.
    if (!s->UseSystemFont()) height = r.Height() + 6;
    if (top) return;
    // The styler's font sets the height, but a picture taller than it keeps its own.
    if (!s->UseSystemFont()) height = std::max(height, picture + 3);
    width += win;
    if (sideBar && !IsAfterMenuBreak(item)) width += s->SideBar().Size + s->SideBar().SplitterWidth;
    // Rounds up to an even number: 21 becomes 22 and 22 stays.
    height = (height + 1) / 2 * 2;
    // As an example, an icon bar of 24 and text 100 wide, without a side bar or Windows key, give
    // 24 + 15 + 100 + 7 + 17 = 163.
    width += kStrip;
}

// ---------------------------------------------------------------- painting

void DrawMenuItemBackground(TMenuItem* item, TCanvas* canvas, TRect r, TOwnerDrawState state, bool sideBar)
{
    IExMenu* menu = GetMenuItemIntf(item);
    TCustomExMenuStyler* s = StylerOf(menu);
    if (!s) return;
    // The same condition as in MeasureItem; if they differed, items would be shifted by room that
    // was not measured.
    sideBar = sideBar && !IsAfterMenuBreak(item);
    if (sideBar) r.Left += s->SideBar().Size + s->SideBar().SplitterWidth;
    if (!IsInTopMainMenu(item)) {
        // The whole menu's rectangle, moved to the origin and without the strip. The gradients
        // below are laid out over this height and clipped to one item, so that they run on from
        // item to item.
        TRect mr = GetMenuRect(item);
        OffsetRect(mr, -mr.Left, -mr.Top);
        mr.Right -= kStrip;
        // The side bar is painted in full height together with the first visible item; the other
        // items just start to the right of it.
        if (sideBar && FirstVisibleItem(item->Parent()) == item) {
            TRect br = mr;
            br.Right = br.Left + s->SideBar().Size + s->SideBar().SplitterWidth;
            s->SideBar().BarHeight = RectHeight(br);
            DrawImage(canvas, br, s->SideBar().Background(), true);
            if (s->SideBar().Image().Color() != clNone) DrawImage(canvas, br, s->SideBar().Image(), true);
            DrawBarCaption(menu, canvas, br);
            DrawBarBorder(menu, canvas, br);
            DrawBarSplitter(menu, canvas, br);
        }
        const TRect ir = Rect(r.Left, mr.Top, r.Left + s->IconBar().Size(), mr.Bottom);
        DrawGradientClipped(canvas, ir, r, s->IconBar().Color(), s->IconBar().ColorTo(), s->IconBar().GradientDirection);
        TRect cr = Rect(ir.Right, r.Top, r.Right, r.Bottom);
        const TRect gr = Rect(cr.Left, mr.Top, r.Right, mr.Bottom);
        TBackground& bg = s->Background();
        // With margins, the plain colour fills the item's area first and the gradient covers the
        // smaller rectangle inside it.
        if (bg.MarginX > 0 || bg.MarginY > 0) {
            canvas->Brush().SetStyle(bsSolid);
            canvas->Brush().SetColor(bg.Color());
            canvas->FillRect(cr);
            InflateRect(cr, -bg.MarginX, -bg.MarginY);
        }
        DrawGradientClipped(canvas, gr, cr, bg.Color(), bg.ColorTo(), bg.GradientDirection);
        if (bg.HasImage()) {
            TBitmap* work = s->WorkBitmap();
            // The background picture is drawn once for a menu size and kept in the styler's
            // bitmap, and each item copies its own part. The size is all that is compared.
            if (work->Width() != RectWidth(mr) || work->Height() != RectHeight(mr)) {
                work->SetSize(RectWidth(mr), RectHeight(mr));
                DrawImage(work->Canvas(), mr, bg, false);
            }
            canvas->CopyRect(cr, work->Canvas(), cr);
        }
    }
    DrawMenuItemEx(menu, item, canvas, r, state);
    // Drawn after the item, whose painting can reach the window's edges.
    DrawMenuWindowBorder(item, canvas);
}

void DrawMenuItemEx(IExMenu* menu, TMenuItem* item, TCanvas* canvas, TRect r, TOwnerDrawState state)
{
    if (item->IsLine()) DrawLineItem(menu, item, canvas, r, state);
    else DrawMenuItem(menu, item, canvas, r, state);
}

void DrawLineItem(IExMenu* menu, TMenuItem*, TCanvas* canvas, TRect r, TOwnerDrawState)
{
    TCustomExMenuStyler* s = StylerOf(menu);
    if (!s) return;
    TSeparator& sep = s->Separator();
    r.Left += s->IconBar().Size();
    const int mid = r.Top + RectHeight(r) / 2;
    const int w = sep.Width;
    // The two halves add up to the width for odd numbers too: with the middle at 12 and a width of
    // 3 the line covers 11 up to 14, and a width of 1 covers 12 up to 13.
    const TRect lr = Rect(r.Left, mid - w / 2, r.Right, mid + (w + 1) / 2);
    DrawGradientEx(canvas, lr, sep.Color(), sep.ColorTo(), sep.GradientDirection, sep.GradientType, sep.GradientWidth, sep.Margin);
}

namespace {

void DrawGlyph(TCanvas* canvas, TBitmap* glyph, int x, int y)
{
    if (!glyph || glyph->Empty()) return;
    TBitmap temp;
    // Works on a copy, so that the transparency set here does not change the styler's glyph.
    temp.Assign(*glyph);
    temp.SetTransparent(true);
    temp.SetTransparentMode(glyph->TransparentMode());
    // In the fixed mode the colour must be carried over; otherwise the bitmap finds its own.
    if (glyph->TransparentMode() == tmFixed) temp.SetTransparentColor(glyph->TransparentColor());
    const TColor saved = canvas->Font().Color();
    canvas->Font().SetColor(clBtnText);
    canvas->Draw(x, y, &temp);
    canvas->Font().SetColor(saved);
}

}  // namespace

void DrawMenuItem(IExMenu* menu, TMenuItem* item, TCanvas* canvas, TRect r, TOwnerDrawState state)
{
    TCustomExMenuStyler* s = StylerOf(menu);
    if (!s) return;
    const bool top = IsInTopMainMenu(item);
    const bool selected = state & odSelected;
    if (top) {
        TRootItem& ri = s->RootItem();
        if (selected) {
            DrawFramedGradient(canvas, r, ri.SelectedColor(), ri.SelectedColorTo(), ri.SelectedGradientDirection,
                               ri.SelectedBorderColor, true);
            // An item that opens a drop-down gets its bottom edge in the menu's background colour,
            // so that the two look joined.
            if (item->Count() > 0) {
                canvas->Pen().SetColor(s->Background().Color());
                canvas->MoveTo(r.Left, r.Bottom - 1);
                canvas->LineTo(r.Right - 1, r.Bottom - 1);
            }
        } else if (state & odHotLight) {
            DrawFramedGradient(canvas, r, ri.HoverColor(), ri.HoverColorTo(), ri.HoverGradientDirection, ri.HoverBorderColor, true);
        } else if (ri.Color() != clNone) {
            TWinControl* w = GetMenuWnd(menu->GetSelf());
            if (!w) return;
            // The bar's gradient is laid out over the window's whole width and each item paints
            // its share. The rightmost item also fills what is left of the bar.
            TRect cr = Rect(0, r.Top, w->ClientWidth(), r.Bottom);
            TRect clip = r;
            if (IsRightmost(item)) clip.Right = cr.Right;
            DrawGradientClipped(canvas, cr, clip, ri.Color(), ri.ColorTo(), ri.GradientDirection);
        }
    } else if (selected) {
        TSelectedItem& si = s->SelectedItem();
        DrawFramedGradient(canvas, r, si.Color(), si.ColorTo(), si.GradientDirection, si.BorderColor, true);
    }
    TRect gc = Rect(r.Left, r.Top, r.Left + s->IconBar().Size(), r.Bottom);
    // The largest square that fits: an icon bar of 24 in a row 22 high gives a side of 22,
    // centred.
    const int side = std::min(RectWidth(gc), RectHeight(gc));
    CenterRect(gc, side, side);
    TImageList* images = item->GetImageList();
    // An index beyond the end of the list counts as no image, so the item's own bitmap or check
    // mark can show instead. An image goes before a bitmap, and either one before the check mark.
    const bool hasImage = images && item->ImageIndex() >= 0 && item->ImageIndex() < images->Count();
    const bool hasBitmap = item->HasBitmap() && !hasImage;
    const bool drawCheck = item->Checked() && !top && !hasImage && !hasBitmap;
    TRect ir = gc;
    if (hasImage || hasBitmap || drawCheck) {
        if (hasImage) {
            CenterRect(ir, images->Width(), images->Height());
            if (top) OffsetRect(ir, r.Left + 6 - ir.Left, 0);
            images->Draw(canvas, ir.Left, ir.Top, item->ImageIndex(), item->Enabled());
        } else {
            CenterRect(ir, 16, 16);
            if (top) OffsetRect(ir, r.Left + 6 - ir.Left, 0);
            if (drawCheck) {
                const bool radio = item->RadioItem();
                TColor c, cTo, border;
                TGradientDirection dir;
                if (selected) {
                    TSelectedItem& si = s->SelectedItem();
                    c = radio ? si.RadioColor() : si.CheckColor();
                    cTo = radio ? si.RadioColorTo() : si.CheckColorTo();
                    dir = radio ? si.RadioGradientDirection : si.CheckGradientDirection;
                    border = radio ? si.RadioBorder : si.CheckBorder;
                } else {
                    TIconBar& ib = s->IconBar();
                    c = radio ? ib.RadioColor() : ib.CheckColor();
                    cTo = radio ? ib.RadioColorTo() : ib.CheckColorTo();
                    dir = radio ? ib.RadioGradientDirection : ib.CheckGradientDirection;
                    border = radio ? ib.RadioBorder : ib.CheckBorder;
                }
                DrawFramedGradient(canvas, gc, c, cTo, dir, border, !(state & odDisabled));
                DrawGlyph(canvas, radio ? s->Glyphs().Radio() : s->Glyphs().Check(), ir.Left, ir.Top);
                // The check's square can be as high as the row and cover the selection's edge, so
                // that frame is drawn once more.
                if (selected && s->SelectedItem().BorderColor != clNone) {
                    canvas->Brush().SetColor(s->SelectedItem().BorderColor);
                    canvas->FrameRect(r);
                }
            } else {
                canvas->StretchDraw(ir, item->Bitmap());
            }
        }
    }
    if (!top && item->Count() > 0) {
        // In a row from 0 to 22 this gives y 8 and a rectangle from 8 to 14, which is then fitted
        // to the glyph's size around the same centre.
        const int y = (r.Top + r.Bottom - 5) / 2;
        TRect ar = Rect(r.Right - 8, y, r.Right - 5, y + 6);
        TBitmap* sub = s->Glyphs().SubMenu();
        CenterRect(ar, sub->Width(), sub->Height());
        const TColor saved = canvas->Font().Color();
        canvas->Font().SetColor(clBlack);
        DrawGlyph(canvas, sub, ar.Left, ar.Top);
        canvas->Font().SetColor(saved);
    }
    if (!top) r.Left += s->IconBar().Size() + 8;
    else if (hasImage || hasBitmap) r.Left += RectWidth(ir);
    unsigned flags = (top ? DT_CENTER : DT_LEFT) | DT_SINGLELINE | DT_EXPANDTABS;
    if (state & odNoAccel) flags |= DT_HIDEPREFIX;
    TRect tr = r;
    // This first call just measures: tr comes back with the caption's size, which the centring
    // below and the short-cut's left edge need.
    DrawMenuItemText(item, canvas, item->Caption(), tr, state, flags | DT_CALCRECT | DT_NOCLIP);
    // DrawText gets no flag for vertical centring, so the rectangle is moved down by half the
    // spare height: 22 less a text of 14 gives 4.
    OffsetRect(r, 0, (RectHeight(r) - RectHeight(tr)) / 2);
    if (top) {
        tr.Left = r.Left;
        tr.Right = r.Right;
    }
    TRect textRect = r;
    if (!top && menu->GetSelf()->RightToLeft) {
        // Right-aligned, the caption ends where the short-cut's text begins, and clear of
        // the sub-menu arrow, 10 pixels before the end as the short-cut does.
        TRect sc = Rect(0, 0, 0, 0);
        if (item->ShortCut())
            DrawMenuItemText(item, canvas, ExShortCutToText(item->ShortCut()), sc, state, DT_CALCRECT | DT_NOCLIP);
        textRect.Right = r.Right - 10 - RectWidth(sc);
    }
    DrawMenuItemText(item, canvas, item->Caption(), textRect, state, flags);
    // The short-cut is set against the right, between the end of the caption and 10 pixels before
    // the item's edge, which keeps it off the arrow drawn 8 pixels from that edge.
    if (!top && item->ShortCut()) {
        TRect sr = r;
        sr.Left = tr.Right;
        sr.Right = r.Right - 10;
        DrawMenuItemText(item, canvas, ExShortCutToText(item->ShortCut()), sr, state, DT_RIGHT);
    }
}

// Measures or draws, depending on DT_CALCRECT in flags; when measuring, r is changed to the text's
// size. Both uses choose the font in the same way, so the measured size fits what is drawn. The
// chosen font stays on the canvas.
void DrawMenuItemText(TMenuItem* item, TCanvas* canvas, const std::string& text, TRect& r, TOwnerDrawState state,
                      unsigned flags)
{
    IExMenu* menu = GetMenuItemIntf(item);
    TCustomExMenuStyler* s = StylerOf(menu);
    if (!s) return;
    if (menu->GetSelf()->RightToLeft) flags |= DT_RIGHT | DT_RTLREADING;
    std::string t = text;
    // The same substitute as in MeasureItem, needed just for measuring.
    if ((flags & DT_CALCRECT) && (t.empty() || t == "&")) t += " ";
    canvas->Brush().SetStyle(bsClear);
    const bool selected = state & odSelected;
    if (IsInTopMenu(item)) {
        TRootItem& ri = s->RootItem();
        canvas->Font().Assign(ri.UseSystemFont() ? TMenu::MenuFont() : ri.Font());
        if (selected && ri.SelectedTextColor != clNone) canvas->Font().SetColor(ri.SelectedTextColor);
        else if ((state & odHotLight) && ri.HoverTextColor != clNone) canvas->Font().SetColor(ri.HoverTextColor);
    } else if (selected) {
        TSelectedItem& si = s->SelectedItem();
        canvas->Font().Assign(si.UseSystemFont() ? TMenu::MenuFont() : si.Font());
    } else {
        canvas->Font().Assign(s->UseSystemFont() ? TMenu::MenuFont() : s->Font());
    }
    if (item->Default()) canvas->Font().SetStyle(canvas->Font().Style() | fsBold);
    // A disabled item looks engraved: a light copy one pixel lower and to the right, then the
    // shadow colour over it. On a selected item there is one pass, in the light colour if the
    // shadow colour would vanish against the highlight. Measuring needs neither.
    if (!item->Enabled() && !(flags & DT_CALCRECT)) {
        if (!selected) {
            TRect e = r;
            OffsetRect(e, 1, 1);
            canvas->Font().SetColor(clBtnHighlight);
            DrawText(canvas->Handle(), t, -1, &e, flags);
            canvas->Font().SetColor(clBtnShadow);
        } else {
            canvas->Font().SetColor(ColorToRGB(clHighlight) == ColorToRGB(clBtnShadow) ? clBtnHighlight : clBtnShadow);
        }
    }
    DrawText(canvas->Handle(), t, -1, &r, flags);
    canvas->Brush().SetStyle(bsSolid);
}

void DrawBarCaption(IExMenu* menu, TCanvas* canvas, TRect br)
{
    TCustomExMenuStyler* s = StylerOf(menu);
    if (!s) return;
    TSideBar& sb = s->SideBar();
    canvas->Font().Assign(sb.Font());
    // Measured with the upright font, so cx is the caption's length along the bar and cy its
    // thickness across it.
    const TSize ext = canvas->TextExtent(sb.Caption);
    const int cx = ext.cx, cy = ext.cy;
    auto turned = CreateRotatedFont(sb.Font(), sb.Direction == dDownToUp ? 90 : -90);
    // Centres the caption across the bar: size 24 and thickness 13 give 5.5 - 0.5 = 5, while
    // thickness 14 gives 4.5, which rounds to 4.
    int x = RoundEven((sb.Size - cy) / 2.0 - 0.5);
    int y;
    if (sb.Alignment == taCenter) {
        // Until the direction is dealt with, y is the caption's lower end. A bar 200 high with a
        // caption 80 long gives 139.5, rounded to 140, so the caption covers 60 to 140.
        y = RoundEven((RectHeight(br) + cx) / 2.0 - 0.5);
    } else if ((sb.Alignment == taRightJustify) == (sb.Direction == dDownToUp)) {
        // Text ending at the top when read upwards, or beginning there when read downwards, has
        // its upper end 6 pixels from the top. Otherwise its lower end is 6 pixels from the
        // bottom, or above a picture that stands there.
        y = 6 + cx;
    } else {
        y = RectHeight(br) - 6;
        if (sb.Image().HasImage() && (sb.Image().Position == bpBottomLeft || sb.Image().Position == bpBottomRight))
            y -= sb.Image().Image()->Height();
    }
    // Text running down starts at its upper end and, turned this way, its thickness extends to the
    // left, so both coordinates move to the other corner.
    if (sb.Direction == dUpToDown) {
        y -= cx;
        x += cy + 1;
    }
    HDC dc = canvas->Handle();
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, br.Left, br.Top, br.Right, br.Bottom + 1);
    canvas->Font().Assign(*turned);
    canvas->Brush().SetStyle(bsClear);
    // The shadow goes first, to the right and up by Depth, so that the caption covers it.
    if (sb.ShadowColor != clNone) {
        canvas->Font().SetColor(sb.ShadowColor);
        canvas->TextOut(br.Left + x + sb.Depth, br.Top + y - sb.Depth, sb.Caption);
    }
    canvas->Font().SetColor(sb.Font().Color());
    canvas->TextOut(br.Left + x, br.Top + y, sb.Caption);
    // Undoes the clipping, and with it the device context's font and brush, so the canvas gets
    // both set again afterwards.
    RestoreDC(canvas->Handle(), saved);
    canvas->Font().Assign(sb.Font());
    canvas->Brush().SetStyle(bsSolid);
}

void DrawBarBorder(IExMenu* menu, TCanvas* canvas, TRect br)
{
    TCustomExMenuStyler* s = StylerOf(menu);
    if (!s || s->SideBar().BorderColor == clNone) return;
    // The frame leaves out the splitter, which DrawBarSplitter paints at the right end of the same
    // rectangle.
    br.Right -= s->SideBar().SplitterWidth;
    canvas->Brush().SetColor(s->SideBar().BorderColor);
    canvas->FrameRect(br);
}

void DrawBarSplitter(IExMenu* menu, TCanvas* canvas, TRect br)
{
    TCustomExMenuStyler* s = StylerOf(menu);
    if (!s) return;
    TSideBar& sb = s->SideBar();
    if (sb.SplitterColor == clNone) return;
    const TRect sr = Rect(br.Right - sb.SplitterWidth, br.Top, br.Right, br.Bottom);
    DrawGradientEx(canvas, sr, sb.SplitterColor, sb.SplitterColorTo, gdVertical, sb.SplitterGradientType,
                   sb.SplitterGradientWidth, sb.SplitterMargin);
}

void DrawMenuWindowBorder(TMenuItem* item, TCanvas* canvas)
{
    TWinControl* w = CanvasWindow(canvas);
    IExMenu* menu = GetMenuItemIntf(item);
    TCustomExMenuStyler* s = StylerOf(menu);
    if (!w || !s || IsInTopMainMenu(item) || !MenuWindowParent(w)) return;
    if (auto* m = dynamic_cast<TMainMenu*>(menu->GetSelf()); m && w == m->Bar()) return;
    const TRect wr = ScreenRect(w);
    // A pop-up menu's own items have level 0, so one is added: level 1 is then the first window of
    // either kind of menu, and from 2 on it is a sub-menu.
    int level = GetMenuItemLevel(item) + (dynamic_cast<TPopupMenu*>(menu->GetSelf()) ? 1 : 0);
    const bool rightAligned = level >= 2 && IsRightAligned(item);
    if (!gHooked.count(w)) {
        // First painting of this window: our window procedure, the region without the
        // right strip, and its place.
        gHooked[w] = w->WindowProc;
        w->WindowProc = [w](TMessage& m) {
            auto it = gHooked.find(w);
            if (it == gHooked.end()) {
                w->WndProc(m);
                return;
            }
            // A copy, because the entry is erased below before the procedure is called.
            const TControl::TWndMethod previous = it->second;
            // Reports the background as erased without doing so; the items paint it themselves,
            // and erasing in between would flicker.
            if (m.Msg == WM_ERASEBKGND) {
                m.Result = 1;
                return;
            }
            // When the window is hidden or closed, the region and the former procedure are given
            // back, so that its next opening starts again as a first painting. The message itself
            // still goes on.
            if ((m.Msg == CM_VISIBLECHANGED && m.WParam == 0) || m.Msg == WM_CLOSE || m.Msg == WM_DESTROY) {
                SetWindowRgn(w->Handle(), nullptr, false);
                w->WindowProc = previous;
                gHooked.erase(w);
            }
            previous(m);
        };
        // The right and bottom edges of a region are exclusive: a window 200 by 100 keeps columns
        // 1 to 181 and rows 1 to 98. The system owns the region after this call.
        SetWindowRgn(w->Handle(), CreateRectRgn(1, 1, RectWidth(wr) - 1 - kStrip, RectHeight(wr) - 1), true);
        // Done just at the first painting, or the window would wander with every item drawn. A
        // sub-menu moves by the strip towards its parent: to the left if it opened on the right,
        // closing the gap of the parent's strip, and to the right if its own strip lies between
        // them.
        if (level == 1) w->SetBounds(wr.Left - 1, wr.Top - 2, w->Width(), w->Height());
        else if (level >= 2) w->SetBounds(wr.Left + (rightAligned ? -kStrip : kStrip), wr.Top, w->Width(), w->Height());
    }
    HDC dc = canvas->Handle();
    const int saved = SaveDC(dc);
    // The canvas may come shifted and clipped to one item, while the frame needs the window's own
    // coordinates and its whole area.
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SelectClipRgn(dc, nullptr);
    TRect fr = Rect(0, 0, w->Width(), w->Height());
    // For a window 200 wide the frame ends at 199 - 17 = 182, the same edge as the region's.
    InflateRect(fr, -1, -1);
    // The frame runs inside the region at every level, on whichever side a sub-menu opened.
    fr.Right -= kStrip;
    canvas->Brush().SetStyle(bsSolid);
    if (s->MenuBorderColor != clNone) {  // a look without a border colour leaves the frame as it is
        canvas->Brush().SetColor(s->MenuBorderColor);
        canvas->FrameRect(fr);
    }
    // Under the open bar item the top border is painted over in the background colour, so that
    // item and drop-down join. The window's place is read again because it may just have been
    // moved.
    if (level == 1 && dynamic_cast<TMainMenu*>(menu->GetSelf()) && item->Parent()) {
        TRect pr = GetMenuItemRect(item->Parent());
        const TRect now = ScreenRect(w);
        OffsetRect(pr, -now.Left, -now.Top);
        canvas->Pen().SetColor(s->Background().Color());
        canvas->MoveTo(pr.Left + 1, 1);
        canvas->LineTo(pr.Right - 1, 1);
    }
    // A second frame one pixel further in, in the background colour, separates the items from the
    // border.
    InflateRect(fr, -1, -1);
    canvas->Brush().SetColor(s->Background().Color());
    canvas->FrameRect(fr);
    RestoreDC(canvas->Handle(), saved);
}

}  // namespace frame
