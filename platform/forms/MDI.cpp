// Multiple-document frames: the client window, its child forms, their activation and the
// window list the client keeps at the end of the frame's window menu.
#include <algorithm>

#include "base/Exception.h"
#include "platform/controls/ControlsPrivate.h"
#include "platform/controls/Menus.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/GDI.h"

namespace platform {

namespace {

// Runs the child forms of a multiple-document frame. SetFormStyle turns a form into a frame by
// giving it a client window, or into a child by putting it in the client of an existing frame. The
// client keeps its children in two orders, creation order for the window list and front-to-back
// order for stepping and indexing, plus a pointer to the active one. Form code reports showing,
// focus, renaming and removal through free functions, which lead to the client concerned. Rebuilds
// of the window list are posted, so several changes in a row cost one rebuild.
constexpr int kChildFrame = 4;

// Posted to the client when its children changed; it then asks itself for the window list.
UINT RefreshRequest() { static const UINT id = RegisterWindowMessage("KorveloMDIRefresh"); return id; }

}  // namespace

// A child is in both created_ and zorder_ or in neither, and active_ is null or one of them. Code
// that adds to or removes from one list has to do the same to the other.
class TMDIClient : public TWinControl {
public:
    explicit TMDIClient(TCustomForm* frame) : TWinControl(nullptr), frame_(frame)
    {
        ControlStyle |= csAcceptsControls;
        SetColor(clAppWorkSpace);
        SetParent(frame);
        SetAlign(alClient);
    }
    ~TMDIClient() override
    {
        // Set first, because freeing a child can come back through MDIChildGone into RemoveChild;
        // with closing_ on, that neither activates a sibling about to be freed nor posts a message
        // to this window.
        closing_ = true;
        DropListItems();
        // The children go with the client, each as a form is freed.
        while (!created_.empty()) {
            // The newest child goes first. It leaves both lists before it is deleted, so a report
            // from its destructor finds nothing more to erase.
            TCustomForm* c = created_.back();
            created_.pop_back();
            std::erase(zorder_, c);
            c->BeforeDestruction();
            delete c;
        }
    }
    void CreateParams(TCreateParams& p) override
    {
        TWinControl::CreateParams(p);
        p.ExStyle |= WS_EX_CLIENTEDGE;
    }
    void PaintWindow(HDC dc) override { FillRect(dc, ClientRect(), ColorToRGB(Color())); }

    TCustomForm* Frame() const { return frame_; }
    TCustomForm* Active() const { return active_; }
    const std::vector<TCustomForm*>& ZOrder() const { return zorder_; }

    void AddChild(TCustomForm* c)
    {
        if (std::find(created_.begin(), created_.end(), c) != created_.end()) return;
        created_.push_back(c);
        zorder_.push_back(c);
        ScheduleRefresh();
    }
    void RemoveChild(TCustomForm* c)
    {
        const bool wasActive = active_ == c;
        std::erase(created_, c);
        std::erase(zorder_, c);
        if (wasActive) active_ = nullptr;
        if (closing_) return;
        if (wasActive) ActivateFirstVisible(c);
        ScheduleRefresh();
    }
    // A child was shown or hidden.
    void ChildVisibility(TCustomForm* c, bool shown)
    {
        if (shown) Activate(c);
        else if (std::find(zorder_.begin(), zorder_.end(), c) != zorder_.end()) {
            // The hidden child goes behind the others, the next one comes forward.
            std::erase(zorder_, c);
            zorder_.push_back(c);
            if (active_ == c) {
                active_ = nullptr;
                SendActivation(c, nullptr);
                ActivateFirstVisible(c);
            }
        }
        ScheduleRefresh();
    }
    // A child that is hidden or not in this client is ignored, so callers need not check. Calling
    // it again for the active child sends no activation messages and posts no refresh, but still
    // raises the child and brings the focus back into it.
    void Activate(TCustomForm* c)
    {
        auto it = std::find(zorder_.begin(), zorder_.end(), c);
        if (it == zorder_.end() || !c->Visible()) return;
        TCustomForm* old = active_;
        // Has to change before the messages go out: SendActivation tells gain from loss by
        // comparing its form with Active().
        active_ = c;
        zorder_.erase(it);
        zorder_.insert(zorder_.begin(), c);
        c->BringToFront();
        if (old != c) {
            if (old) SendActivation(old, c);
            SendActivation(c, old);
            ScheduleRefresh();
        }
        // The focus goes into the child unless it is there already.
        TWinControl* f = FindFocusedControl();
        // MDIChildFocused gets here because a control in the child has just taken the focus;
        // without this test the focus could be moved off that control. Otherwise the child's
        // ActiveControl is used if it can take the focus and still lies inside the child, else
        // SelectNext picks one.
        if (!(f && (f == c || c->ContainsControl(f)))) {
            TWinControl* target = c->ActiveControl();
            if (target && target->CanFocus() && c->ContainsControl(target)) target->SetFocus();
            else c->SelectNext(nullptr, true, true);
        }
    }
    void Step(bool forward)
    {
        // Copied out, because Activate reorders zorder_. With A, B, C visible from the front,
        // forward gives B, C, A and backward gives C, A, B, so one undoes the other.
        std::vector<TCustomForm*> shown;
        for (TCustomForm* f : zorder_)
            if (f->Visible()) shown.push_back(f);
        if (shown.size() < 2) return;
        if (forward) {
            // The active child goes to the back, the one behind it comes forward.
            TCustomForm* a = shown.front();
            Activate(shown[1]);
            // Activate left the order B, A, C. Moving A to the end makes repeated steps go round
            // the visible children instead of swapping the front two.
            std::erase(zorder_, a);
            zorder_.push_back(a);
        } else {
            Activate(shown.back());
        }
    }
    void ScheduleRefresh()
    {
        if (pending_ || closing_) return;
        pending_ = true;
        PostMessage(Handle(), RefreshRequest(), 0, 0);
    }
    void Dispatch(TMessage& m) override
    {
        if (m.Msg == RefreshRequest()) {
            // Cleared before the rebuild, so that a change made while the list is being built
            // posts a new request.
            pending_ = false;
            Perform(WM_MDIREFRESHMENU);
            return;
        }
        switch (m.Msg) {
        case WM_MDIACTIVATE:
            if (auto* c = dynamic_cast<TCustomForm*>(FromHandle(reinterpret_cast<HWND>(m.WParam))))
                if (c->Parent() == this) Activate(c);
            m.Result = 0;
            return;
        case WM_MDIGETACTIVE: m.Result = Active() ? LRESULT(Active()->Handle()) : 0; return;
        case WM_MDINEXT: Step(m.LParam == 0); m.Result = 0; return;
        case WM_MDIDESTROY:
            if (auto* c = dynamic_cast<TCustomForm*>(FromHandle(reinterpret_cast<HWND>(m.WParam))))
                if (c->Parent() == this) c->Release();
            m.Result = 0;
            return;
        case WM_MDIREFRESHMENU: m.Result = RefreshWindowList(); return;
        default: TWinControl::Dispatch(m); return;
        }
    }

private:
    void SendActivation(TCustomForm* c, TCustomForm* other)
    {
        // Both partners get the same pair, the loser in WParam and the winner in LParam. Going
        // from A to B, A is called with other B and B with other A, and each receives A, B.
        // Without a partner that side is null.
        const bool on = Active() == c;
        c->Perform(WM_MDIACTIVATE, WPARAM(on ? (other ? other->Handle() : nullptr) : c->Handle()),
                   LPARAM(on ? c->Handle() : (other ? other->Handle() : nullptr)));
        c->Perform(on ? CM_ACTIVATE : CM_DEACTIVATE);
        c->Perform(WM_NCPAINT);
        c->Invalidate();
    }
    void ActivateFirstVisible(TCustomForm* except)
    {
        // Must return right after Activate, which reorders the vector this loop is walking. A
        // child that was just hidden is still in zorder_, hence except.
        for (TCustomForm* f : zorder_)
            if (f != except && f->Visible()) {
                Activate(f);
                return;
            }
    }
    void DropListItems()
    {
        // An item is removed and freed only while the frame's present window menu holds it. With
        // no menu the pointers are forgotten without being touched.
        TMenuItem* menu = frame_->WindowMenu();
        for (TMenuItem* item : listItems_)
            if (menu && menu->IndexOf(item) >= 0) menu->Remove(item), delete item;
        listItems_.clear();
    }
    // The client's own window list: a line and one numbered item per shown child, in the
    // order the children were made, the active one checked.
    LRESULT RefreshWindowList()
    {
        DropListItems();
        TMenuItem* menu = frame_->WindowMenu();
        TMainMenu* main = FormMenu(frame_);
        if (!menu) return 0;
        std::vector<TCustomForm*> shown;
        for (TCustomForm* f : created_)
            if (f->Visible()) shown.push_back(f);
        if (!shown.empty()) {
            auto* line = new TMenuItem(nullptr);
            line->SetCaption("-");
            menu->Add(line);
            listItems_.push_back(line);
        }
        int n = 0;
        for (TCustomForm* f : shown) {
            auto* item = new TMenuItem(nullptr);
            ++n;
            // The ninth caption starts with "&9 ", the tenth with "10 ", since an access key is a
            // single character.
            item->SetCaption((n < 10 ? "&" : "") + std::to_string(n) + " " + f->Caption());
            // The item keeps the window handle rather than the form, and WM_MDIACTIVATE looks the
            // form up again on a click. Activation only posts the next rebuild, so the item is not
            // deleted inside its own click handler.
            item->Tag = long(reinterpret_cast<std::intptr_t>(f->Handle()));
            item->SetChecked(f == Active());
            item->OnClick = [this](TObject* sender) {
                if (auto* it = dynamic_cast<TMenuItem*>(sender))
                    Perform(WM_MDIACTIVATE, WPARAM(reinterpret_cast<HWND>(std::intptr_t(it->Tag))));
            };
            menu->Add(item);
            listItems_.push_back(item);
        }
        return LRESULT(main);
    }

    TCustomForm* frame_;
    std::vector<TCustomForm*> created_;  // in the order they were made
    std::vector<TCustomForm*> zorder_;   // the active one first
    std::vector<TMenuItem*> listItems_;
    TCustomForm* active_ = nullptr;
    bool pending_ = false;
    bool closing_ = false;
};

namespace {

TMDIClient* ClientOf(const TCustomForm* f) { return f ? static_cast<TMDIClient*>(f->MDIClient()) : nullptr; }
TMDIClient* ChildClient(const TCustomForm* child)
{
    return child && child->FormStyle() == fsMDIChild ? dynamic_cast<TMDIClient*>(child->Parent()) : nullptr;
}

// The child form that c sits in, within frame's client.
TCustomForm* ChildContaining(TControl* c)
{
    for (; c; c = c->Parent())
        if (auto* f = dynamic_cast<TCustomForm*>(c); f && ChildClient(f)) return f;
    return nullptr;
}

void MouseActivate(TWinControl* target)
{
    // A child that is already active is skipped, so a press inside it does not run the focus step
    // of Activate.
    if (TCustomForm* child = ChildContaining(target))
        if (TMDIClient* client = ChildClient(child); client && client->Active() != child) client->Activate(child);
}

TCustomForm* FindMDIFrame()
{
    if (Application && Application->MainForm() && Application->MainForm()->FormStyle() == fsMDIForm)
        return Application->MainForm();
    for (int i = 0; Screen && i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->FormStyle() == fsMDIForm) return Screen->Forms(i);
    return nullptr;
}

}  // namespace

void TCustomForm::SetFormStyle(TFormStyle s)
{
    if (s == formStyle_) return;
    gMouseActivateHook = &MouseActivate;
    // Looked up now because ChildClient depends on formStyle_, which changes below before the
    // child leaves its client.
    TMDIClient* oldClient = ChildClient(this);
    if (s == fsMDIChild) {
        TCustomForm* frame = FindMDIFrame();
        // Thrown before formStyle_ changes, so a refused form keeps its old style.
        if (!frame || frame == this) throw base::EInvalidOperation("Cannot create form. No MDI forms are currently active");
        formStyle_ = s;
        SetParent(frame->MDIClient());
        ClientOf(frame)->AddChild(this);
        RecreateWnd();
        if (Visible()) ClientOf(frame)->ChildVisibility(this, true);
        return;
    }
    if (formStyle_ == fsMDIForm && mdiClient_) {
        TWinControl* c = mdiClient_;
        // Cleared before the delete, so that a call arriving while the children are freed finds no
        // client rather than one half destroyed.
        mdiClient_ = nullptr;
        delete c;
    }
    formStyle_ = s;
    if (oldClient) {
        oldClient->RemoveChild(this);
        SetParent(nullptr);
        RecreateWnd();
    }
    if (s == fsMDIForm) {
        mdiClient_ = new TMDIClient(this);
        mdiClient_->SetSubComponent(true);
    }
}

HWND TCustomForm::ClientHandle() const { return mdiClient_ ? mdiClient_->Handle() : nullptr; }

TCustomForm* TCustomForm::ActiveMDIChild() const
{
    TMDIClient* c = ClientOf(this);
    return c ? c->Active() : nullptr;
}

int TCustomForm::MDIChildCount() const
{
    TMDIClient* c = ClientOf(this);
    return c ? int(c->ZOrder().size()) : 0;
}

TCustomForm* TCustomForm::MDIChildren(int i) const
{
    TMDIClient* c = ClientOf(this);
    // Index 0 is the front child and hidden children count too. Activating a child changes which
    // form an index means, so a loop that activates or frees children should collect the pointers
    // first.
    if (!c || i < 0 || i >= int(c->ZOrder().size())) throw base::EListError("List index out of bounds (" + std::to_string(i) + ")");
    return c->ZOrder()[std::size_t(i)];
}

void TCustomForm::SetWindowMenu(TMenuItem* item)
{
    if (item == windowMenu_) return;
    Refer(windowMenu_, item);
    windowMenu_ = item;
    if (TMDIClient* c = ClientOf(this)) c->ScheduleRefresh();
}

void TCustomForm::Next()
{
    if (TMDIClient* c = ClientOf(this)) c->Step(true);
}

void TCustomForm::Previous()
{
    if (TMDIClient* c = ClientOf(this)) c->Step(false);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    // Keeps DropListItems from reaching a freed menu at the next rebuild.
    if (Operation == opRemove && AComponent == windowMenu_) windowMenu_ = nullptr;
    if (Operation == opRemove && AComponent && AComponent == activeControl_) {
        // Freed: let go. Only given to another owner: still the form's, still watched.
        if (AComponent->Destroying()) activeControl_ = nullptr;
        else Refer(nullptr, AComponent);
    }
}

int TCustomForm::FrameWidth() const { return BorderWidth() + (formStyle_ == fsMDIChild ? kChildFrame : 0); }

void TCustomForm::WMNCPaint(TMessage& m)
{
    if (formStyle_ != fsMDIChild) {
        TWinControl::WMNCPaint(m);
        return;
    }
    HDC dc = m.DC();
    if (!dc) {
        // Asked to repaint the frame: the next paint draws it.
        Invalidate();
        return;
    }
    // The frame shows which child is active, in the caption colours.
    TRect r = Rect(0, 0, Width(), Height());
    const COLORREF edge = GetSysColor(COLOR_WINDOWFRAME);
    const COLORREF fill = ColorToRGB(ActiveMDIChildOfFrame() ? clActiveCaption : clInactiveCaption);
    // The edge colour fills the whole rectangle, then the caption colour covers all but its
    // outermost pixel: for 200 x 100 that is 1 to 199 across and 1 to 99 down. Content has to be
    // painted after this.
    FillRect(dc, r, edge);
    InflateRect(r, -1, -1);
    FillRect(dc, r, fill);
    m.Result = 0;
}

bool TCustomForm::ActiveMDIChildOfFrame() const
{
    TMDIClient* c = ChildClient(this);
    return c && c->Active() == this;
}

// Told by the form's own code.
void MDIChildShown(TCustomForm* f, bool shown)
{
    if (TMDIClient* c = ChildClient(f)) c->ChildVisibility(f, shown);
}

void MDIChildGone(TCustomForm* f)
{
    if (TMDIClient* c = ChildClient(f)) c->RemoveChild(f);
}

void MDIFrameGone(TCustomForm* f, TWinControl*& client)
{
    delete client;
    client = nullptr;
    (void)f;
}

void MDIChildRenamed(TCustomForm* f)
{
    // The list items hold the caption as it was at the last rebuild.
    if (TMDIClient* c = ChildClient(f)) c->ScheduleRefresh();
}

void MDIChildFocused(TCustomForm* frame, TWinControl* focused)
{
    if (TMDIClient* c = ClientOf(frame))
        if (TCustomForm* child = ChildContaining(focused); child && child->Parent() == c && c->Active() != child)
            c->Activate(child);
}

}  // namespace platform
