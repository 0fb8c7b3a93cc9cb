// The page control and its tab sheets. A map of this file, top to bottom:
// - Tab margins (TTabMargin).
// - Sheets (TExTabSheet): their control and index, caption, showing and hiding, colours,
//   highlight, picture, close button, enabled and visible tabs, painting.
// - The control (TExPageControl): pages and the active page (ChangeActivePage, CanChange,
//   Change), finding and selecting the next page, tabs inserted, deleted and moved, hit tests
//   and tab rectangles, keys, Loaded, Notification.
// - Margins and pictures; the published properties' setters.
// - Mouse: hover, press and release on tabs and close buttons, closing the active tab,
//   closed tabs opened again by name.
// - Docking: windows docked in as pages and undocked; double click, enter and exit.
#include "widgets/frame/ExPageControl.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "base/Checked.h"
#include "base/Exception.h"
#include "base/StringList.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImageList.h"
#include "base/ScopeGuard.h"

namespace frame {

using namespace platform;

namespace {
// Compares without regard to case, one byte at a time. OpenClosedTab uses it to match sheet names.
bool SameText(const std::string& a, const std::string& b)
{
    // The size test comes first because std::equal gets no end for b and would read past a shorter
    // one. The casts to unsigned char keep bytes above 127 from reaching toupper as negative
    // values, which it does not accept.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper((unsigned char)x) == std::toupper((unsigned char)y);
           });
}
}  // namespace

// ---------------------------------------------------------------- margins

void TTabMargin::Assign(const TPersistent& source)
{
    // Copies the three values straight into the array, so OnMarginChange does not run.
    // SetTabMargin on the control therefore resizes the margin pictures itself after calling this.
    auto* s = dynamic_cast<const TTabMargin*>(&source);
    if (!s) return;  // any other source leaves the margins as they are
    for (int i = 0; i < 3; ++i) m_[i] = s->m_[i];
}

void TTabMargin::SetMargin(int index, TMarginSize value)
{
    // Raises the type's lowest value by one, so that the negation of a stored margin still fits
    // the type.
    value = std::max(value, -std::numeric_limits<TMarginSize>::max());
    if (index < 0 || index > 2 || m_[index] == value) return;
    // The handler runs while the old value is still stored: MarginChanged takes the new one from
    // its argument and the other two from the object. If the handler raises, the margin keeps its
    // old value.
    if (OnMarginChange) OnMarginChange(value, m_[index], index);
    m_[index] = value;
}

// ---------------------------------------------------------------- sheets

TExTabSheet::TExTabSheet(TComponent* AOwner) : TCustomControl(AOwner)
{
    ControlStyle |= csAcceptsControls;
    SetAlign(alClient);
    // The qualified call goes past this class's own SetVisible, so no hide event is raised from
    // the constructor. A sheet starts hidden and is shown by ChangeActivePage.
    TControl::SetVisible(false);
}

TExTabSheet::~TExTabSheet()
{
    while (!closedIn_.empty()) closedIn_.back()->ForgetClosed(this);
    // RemovePage also picks another active page, which must not happen in a control that is going
    // away. That control has already cleared control_ in its pages, and destroying_ covers the
    // time before.
    if (control_ && !control_->destroying_) control_->RemovePage(this);
}

// Moves the sheet from one control to another, or to none when value is null. The old control lets
// go first, because RemovePage needs control_ to point to it still. Colours not yet set, 0 for the
// text and clNone for the tab, are taken from the new control's defaults; colours already set
// stay.
void TExTabSheet::SetExPageControl(TExPageControl* value)
{
    if (value == control_) return;
    if (control_) control_->RemovePage(this);
    SetParent(value);
    if (value) {
        value->InsertPage(this);
        if (textColor_ == TColor(0)) textColor_ = value->defaultTextColor_;
        if (tabColor_ == clNone) tabColor_ = value->defaultTabColor_;
        if (tabColorTo_ == clNone) tabColorTo_ = value->defaultTabColorTo_;
    }
}

int TExTabSheet::GetPageIndex() const
{
    if (!control_) return -1;
    auto it = std::find(control_->pages_.begin(), control_->pages_.end(), this);
    return it == control_->pages_.end() ? -1 : int(it - control_->pages_.begin());
}

// Moves the page within the control's list and its tab with it. The bounds are checked before
// anything changes, so a refused index leaves the order intact. With pages A, B, C, setting A to 2
// first leaves B, C and then gives B, C, A.
void TExTabSheet::SetPageIndex(int value)
{
    if (!control_) return;
    auto& pages = control_->pages_;
    const int count = int(pages.size());
    if (value > count - 1)
        throw base::EListError(std::to_string(value) + " is an invalid PageIndex value.  PageIndex must be between 0 and " +
                               std::to_string(count - 1));
    if (value < 0) throw base::EListError("List index out of bounds (" + std::to_string(value) + ")");
    // Page and tab positions differ when pages are hidden, so the tab index is taken before and
    // after the move. With A, hidden B and C, moving A to page 1 gives B, A, C, yet A stays tab 0
    // and no tab moves.
    const int oldTab = GetTabIndex();
    const int old = GetPageIndex();
    pages.erase(pages.begin() + old);
    pages.insert(pages.begin() + value, this);
    if (tabShowing_) {
        const int newTab = GetTabIndex();
        if (oldTab != newTab) control_->MoveTab(oldTab, newTab);
    }
    control_->Invalidate();
}

// Counts the showing tabs ahead of this page. With A showing, B hidden and C showing, C is page 2
// but tab 1. The result is -1 when the tab is not showing, so callers that insert or delete the
// tab need tabShowing_ to be true at that moment.
int TExTabSheet::GetTabIndex() const
{
    if (!tabShowing_ || !control_) return -1;
    int n = 0;
    for (TExTabSheet* p : control_->pages_) {
        if (p == this) return n;
        if (p->tabShowing_) ++n;
    }
    return -1;
}

void TExTabSheet::ApplyCaption()
{
    // The measuring text stands in the tab list in place of the caption while tabBorder3D_ is off.
    // "Files" becomes "Files " with a close button and "Fil" without one; a caption of one or two
    // bytes then gives an empty text.
    const std::string& c = Caption();
    if (showClose_) measuring_ = c + " ";
    else measuring_ = c.size() > 2 ? c.substr(0, c.size() - 2) : std::string();
    if (control_ && tabShowing_) control_->UpdateTab(this);
}

void TExTabSheet::SetText(const std::string& s)
{
    // The base class stores the text first, since ApplyCaption reads it back through Caption().
    TCustomControl::SetText(s);
    ApplyCaption();
}

void TExTabSheet::SetVisible(bool v)
{
    if (v == Visible()) return;
    // The new state is stored before the event runs, so a handler that reads Visible() sees it,
    // and one that sets the same value again returns at the test above.
    TCustomControl::SetVisible(v);
    // A handler's exception goes to the application and the change stands.
    try {
        if (v) DoShow();
        else DoHide();
    } catch (const std::exception& e) {
        if (Application) Application->HandleException(this, &e);
    }
}

void TExTabSheet::DoShow()
{
    if (OnShow) OnShow(this);
}

void TExTabSheet::DoHide()
{
    if (OnHide) OnHide(this);
}

void TExTabSheet::SetColorTo(TColor c)
{
    colorTo_ = c;
    Invalidate();
    if (control_) control_->Invalidate();
}

void TExTabSheet::SetSheetColor(TColor c)
{
    if (c == Color()) return;
    SetColor(c);
    if (control_) control_->Invalidate();
}

void TExTabSheet::SetHighlighted(bool v)
{
    // The control can be told only while there is a tab to mark. The flag is kept in either case,
    // and UpdateTabHighlights passes it on again once the form has loaded.
    if (control_ && tabShowing_) control_->SetHighlighted(GetTabIndex(), v);
    highlighted_ = v;
}

void TExTabSheet::SetImageIndex(int v)
{
    imageIndex_ = v;
    ApplyCaption();
}

void TExTabSheet::SetShowClose(bool v)
{
    // The measuring text depends on this flag, so the caption is applied again and the tab gets
    // its new text.
    showClose_ = v;
    ApplyCaption();
}

void TExTabSheet::SetTabEnable(bool v)
{
    // Since ChangeActivePage refuses a disabled page, refusing to disable the active one keeps the
    // active page enabled outside loading. The test for an equal value comes first, so writing the
    // present value to the active page raises nothing.
    if (v == tabEnable_) return;
    // While read, the page made active by its place is not yet the one the stream names.
    if (control_ && control_->activePage_ == this && !(ComponentState() & csLoading))
        throw base::Exception("Can not disable active tab.");
    tabEnable_ = v;
    if (control_) control_->Invalidate();
}

void TExTabSheet::SetTabVisible(bool v)
{
    if (v == tabVisible_) return;
    // tabVisible_ is what was asked for; tabShowing_ says whether the tab list really holds a tab.
    // A sheet without a control keeps the wish, and InsertPage acts on it later.
    tabVisible_ = v;
    UpdateTabShowing();
}

void TExTabSheet::SetTabColor(TColor c)
{
    if (c == tabColor_) return;
    tabColor_ = c;
    if (control_) control_->Invalidate();
}

void TExTabSheet::SetTabColorTo(TColor c)
{
    if (c == tabColorTo_) return;
    tabColorTo_ = c;
    if (control_) control_->Invalidate();
}

void TExTabSheet::SetTabGradientDirection(TGradientDirection d)
{
    if (d == tabGradient_) return;
    tabGradient_ = d;
    if (control_) control_->Invalidate();
}

void TExTabSheet::SetTextColor(TColor c)
{
    if (c == textColor_) return;
    textColor_ = c;
    if (control_) control_->Invalidate();
}

void TExTabSheet::UpdateTabShowing() { SetTabShowing(control_ && tabVisible_); }

void TExTabSheet::SetTabShowing(bool v)
{
    // The flag is set before InsertTab and cleared after DeleteTab, because both ask GetTabIndex,
    // which answers -1 for a page that is not showing. control_ must still be set here, which is
    // why RemovePage clears it afterwards.
    if (v == tabShowing_) return;
    if (v) {
        tabShowing_ = true;
        control_->InsertTab(this);
    } else {
        control_->DeleteTab(this);
        tabShowing_ = false;
    }
    // Adding or deleting a tab can change which page the selected tab stands for, so the active
    // page is read again from the tab.
    control_->UpdateActivePage();
}

void TExTabSheet::CloseButtonClick()
{
    // Raises the event and nothing more; CloseActiveTab takes the page out after this returns.
    if (OnClose) OnClose(this);
}

bool TExTabSheet::CanCloseClick()
{
    // Closing is allowed unless the handler sets the flag to false, so a sheet without a handler
    // can be closed.
    bool can = true;
    if (OnCanClose) OnCanClose(this, can);
    return can;
}

void TExTabSheet::Paint()
{
    TCanvas* c = Canvas();
    c->Brush().SetColor(Color());
    c->Brush().SetStyle(bsSolid);
    c->FillRect(ClientRect());
    if (colorTo_ != clNone) TExPageControl::DrawGradient(c, Color(), colorTo_, false, ClientRect(), 64);
}

// ---------------------------------------------------------------- the control

TExPageControl::TExPageControl(TComponent* AOwner)
    : TCustomTabControl(AOwner), marginImages_(std::make_unique<TImageList>(1, 1)),
      activeFont_(std::make_unique<TFont>()), tabMargin_(std::make_unique<TTabMargin>(this)),
      closeGlyph_(std::make_unique<TBitmap>()), tabBackGround_(std::make_unique<TBitmap>()),
      tabBackGroundActive_(std::make_unique<TBitmap>())
{
    ControlStyle |= csOpaque | csDoubleClicks;
    Font()->SetName("Tahoma");
    Font()->KeepAsDefault();
    activeFont_->SetName("Tahoma");
    activeFont_->KeepAsDefault();
    // A new active font changes how wide the active tab's text is, so its filler is worked out
    // again before the repaint.
    activeFont_->OnChange = [this](TObject*) {
        UpdateTabForActiveFont(activePage_);
        Invalidate();
    };
    tabMargin_->OnMarginChange = [this](int n, int o, int i) { MarginChanged(n, o, i); };
    SetOwnerDraw(true);
    // The tabs start with the 1 by 1 margin list instead of the user's pictures; SetTabMargins
    // gives it its real size.
    SetImages(marginImages_.get());
}

TExPageControl::~TExPageControl()
{
    // The order matters: with the flag set and control_ cleared, sheets destroyed later do not
    // call RemovePage on this control. Sheets closed earlier are outside pages_ and are released
    // through ForgetClosed, so they keep no pointer back to it.
    destroying_ = true;
    for (TExTabSheet* p : pages_) p->control_ = nullptr;
    pages_.clear();
    while (!closed_.empty()) ForgetClosed(closed_.back().second);
    // Nothing laid out or painted on the way out.
    ForgetImages();
}

bool TExPageControl::Vertical() const { return TabPosition() == tpLeft || TabPosition() == tpRight; }

TExTabSheet* TExPageControl::GetPage(int i) const
{
    return base::CheckedAt(pages_, i);
}

int TExPageControl::GetActivePageIndex() const { return activePage_ ? activePage_->GetPageIndex() : -1; }

void TExPageControl::SetActivePageIndex(int i)
{
    // An index outside the list, such as -1, means no active page rather than an error.
    SetActivePage(i >= 0 && i < int(pages_.size()) ? pages_[std::size_t(i)] : nullptr);
}

// Makes page active and brings the selected tab into line with it; null leaves no page shown and
// no tab selected. A page of another control is ignored. ChangeActivePage may refuse, so the tab
// is set only if the page really became the active one.
void TExPageControl::SetActivePage(TExTabSheet* page)
{
    if (page && page->control_ != this) return;
    ChangeActivePage(page);
    if (!page) {
        SetTabIndex(-1);
        if (activePage_) activePage_->SetVisible(false);  // none shows
        activePage_ = nullptr;
    } else if (page == activePage_) {
        SetTabIndex(page->GetTabIndex());
    }
}

void TExPageControl::ChangeActivePage(TExTabSheet* page)
{
    // Null is left to SetActivePage. A disabled page is refused here without a message, and the
    // old page stays.
    if (page == activePage_ || !page || !page->tabEnable_) return;
    TCustomForm* form = GetParentForm(this);
    TExTabSheet* old = activePage_;
    if (form && old && form->ActiveControl() && old->ContainsControl(form->ActiveControl())) {
        {
            // A control that refuses to be left (it raises) keeps its page and its tab.
            base::ScopeFail back([&] { SetTabIndex(old->GetTabIndex()); });
            // Focus is moved from the inner control to the old sheet before anything is shown or
            // hidden, so that control can object while its page is still up. If it raises or focus
            // ends elsewhere, the tab goes back to the old page and the change is dropped.
            form->SetActiveControl(old);
        }
        if (form->ActiveControl() != old) {
            SetTabIndex(old->GetTabIndex());
            return;
        }
    }
    page->BringToFront();
    // The new page is shown before the old one is hidden, so focus has a visible page to move to.
    // OnShow and OnHide both run while activePage_ still names the old page.
    page->SetVisible(true);
    if (form && old && form->ActiveControl() == old) {
        if (page->CanFocus()) form->SetActiveControl(page);
        else form->SetActiveControl(this);
    }
    if (old) old->SetVisible(false);
    activePage_ = page;
    // activePage_ has to be changed by now, because UpdateTabForActiveFont compares with it: the
    // old tab loses its filler spaces and the new one gets them.
    UpdateTabForActiveFont(old);
    UpdateTabForActiveFont(page);
    // Focus resting on the sheet itself is passed on to the next control in tab order.
    if (form && form->ActiveControl() == page) form->SelectNext(page, true, true);
}

// Looks for the next page in a ring, starting beside cur and looking at cur itself last. The sole
// visible page is therefore returned as its own successor, and callers compare the result with the
// page they passed. With checkTabVisible, pages whose tab is hidden are skipped.
TExTabSheet* TExPageControl::FindNextPage(TExTabSheet* cur, bool forward, bool checkTabVisible) const
{
    const int n = int(pages_.size());
    if (n == 0) return nullptr;
    auto it = std::find(pages_.begin(), pages_.end(), cur);
    // If cur is not in the list, the search starts one step before the wanted end: with three
    // pages, forward starts at 2 and looks at (2+1)%3 = 0 first, backward starts at 0 and looks at
    // (0+2)%3 = 2 first.
    int start = it == pages_.end() ? (forward ? n - 1 : 0) : int(it - pages_.begin());
    int i = start;
    do {
        i = forward ? (i + 1) % n : (i + n - 1) % n;
        TExTabSheet* p = pages_[std::size_t(i)];
        if (!checkTabVisible || p->tabVisible_) return p;
    } while (i != start);
    return nullptr;
}

void TExPageControl::AlignControls(TControl* aControl, TRect& rect)
{
    // The base call leaves in rect the space that remains. Hidden client-aligned pages are then
    // given that space too, so they already have the right size when they are shown.
    TCustomTabControl::AlignControls(aControl, rect);
    for (TExTabSheet* p : pages_)
        if (!p->Visible() && p->Align() == alClient) p->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
}

void TExPageControl::SelectNextPage(bool forward)
{
    TExTabSheet* page = FindNextPage(activePage_, forward, true);
    // CanChange is asked before the tab moves, so a refusal leaves nothing to undo. After the
    // move, Change reads the page back from the selected tab.
    if (page && page != activePage_ && CanChange()) {
        SetTabIndex(page->GetTabIndex());
        Change();
    }
}

void TExPageControl::InsertTab(TExTabSheet* page)
{
    // The page is stored as the tab's object, and the casts from GetObject elsewhere rely on that.
    // The text is the real caption in the 3D style and the measuring text otherwise.
    Tabs().InsertObject(page->GetTabIndex(), tabBorder3D_ ? page->Caption() : page->measuring_, page);
}

void TExPageControl::DeleteTab(TExTabSheet* page)
{
    // The index and the selection are read before the deletion, which changes both. If the
    // selected tab goes, the one that slides into its place is selected, or the last: deleting tab
    // 2 of three selects 1, deleting tab 0 keeps 0, and deleting the sole tab gives -1.
    const int tab = page->GetTabIndex();
    const bool wasActiveTab = tab == TabIndex();
    Tabs().Delete(tab);
    if (wasActiveTab) {
        const int n = Tabs().Count();
        SetTabIndex(tab < n ? tab : n - 1);
    }
}

void TExPageControl::MoveTab(int CurIndex, int NewIndex) { Tabs().Move(CurIndex, NewIndex); }

void TExPageControl::ShowControl(TControl* AControl)
{
    auto* sheet = dynamic_cast<TExTabSheet*>(AControl);
    if (sheet && sheet->ExPageControl() == this) SetActivePage(sheet);
}

void TExPageControl::SetChildOrder(TComponent* Child, int Order)
{
    if (auto* sheet = dynamic_cast<TExTabSheet*>(Child)) sheet->SetPageIndex(Order);
}

int TExPageControl::IndexOfTabAtEx(int x, int y) const
{
    const int tab = IndexOfTabAt(x, y);
    if (tab < 0) return -1;
    // Goes through the tab's object because tab and page numbers drift apart as soon as a page is
    // hidden. The result is a page index, which is what TabRectEx and hoverTab_ work with.
    auto* sheet = static_cast<TExTabSheet*>(const_cast<TExPageControl*>(this)->Tabs().GetObject(tab));
    return sheet ? sheet->GetPageIndex() : -1;
}

TRect TExPageControl::TabRectEx(int pageIndex) const
{
    // A page index outside the list, such as the -1 of no active page, gives an empty rectangle.
    if (pageIndex < 0 || pageIndex >= int(pages_.size())) return TRect{};
    return TabRect(pages_[std::size_t(pageIndex)]->GetTabIndex());
}

void TExPageControl::InsertPage(TExTabSheet* page)
{
    // The page must be in the list and know its control before its tab is shown: UpdateTabShowing
    // reads control_, and the place of the new tab is found by searching pages_.
    pages_.push_back(page);
    page->control_ = this;
    page->UpdateTabShowing();
    // A page added after the last layout takes its place now, shown or not.
    Realign();
}

void TExPageControl::RemovePage(TExTabSheet* page)
{
    // The successor is looked up while page is still in the list, as its position is the starting
    // point. It is then offered as the active page even if the removed page was not the active
    // one.
    TExTabSheet* next = FindNextPage(page, true, true);
    if (next == page) next = nullptr;
    page->SetTabShowing(false);
    page->control_ = nullptr;
    std::erase(pages_, page);
    // Cleared so that the change below does not treat the removed page as the old one to hide or
    // take focus from.
    if (activePage_ == page) activePage_ = nullptr;
    SetActivePage(next);
    Invalidate();
}

void TExPageControl::UpdateActivePage()
{
    // Goes from the selected tab to the page; SetActivePage goes the other way. It serves wherever
    // the tab has moved first, as in Change and SetTabShowing.
    const int tab = TabIndex();
    SetActivePage(tab >= 0 ? static_cast<TExTabSheet*>(Tabs().GetObject(tab)) : nullptr);
}

void TExPageControl::UpdateTab(TExTabSheet* page)
{
    const int tab = page->GetTabIndex();
    if (tab < 0) return;
    Tabs().Put(tab, tabBorder3D_ ? page->Caption() : page->measuring_);
    if (!tabBorder3D_ && page == activePage_) UpdateTabForActiveFont(page);
}

// Makes room in the active tab for a bold or italic active font by adding spaces to its text. If
// the text is 40 wide in the normal font and 47 in the active one, and a space is 3, three spaces
// (9) cover the 7 missing. A page that is not active gets its plain measuring text back.
void TExPageControl::UpdateTabForActiveFont(TExTabSheet* page)
{
    if (tabBorder3D_ || !page) return;
    const int tab = page->GetTabIndex();
    if (tab < 0) return;
    std::string text = page->measuring_;
    if (page == activePage_ && (activeFont_->Style() & (fsBold | fsItalic))) {
        TCanvas* c = Canvas();
        TFont saved;
        saved.Assign(c->Font());
        c->Font().Assign(*activeFont_);
        const int wide = c->TextWidth(text);
        // The normal font stays selected through the loop, so the spaces are measured in the same
        // font as the narrow width. If the active font is no wider, no space is added. The canvas
        // then gets its former font back.
        c->Font().Assign(*Font());
        const int narrow = c->TextWidth(text);
        std::string filler;
        while (c->TextWidth(filler) < wide - narrow) filler += ' ';
        c->Font().Assign(saved);
        text += filler;
    }
    // Writing the text only when it differs spares the tab list a needless update.
    if (Tabs().Get(tab) != text) Tabs().Put(tab, text);
}

void TExPageControl::UpdateTabHighlights()
{
    for (TExTabSheet* p : pages_) p->SetHighlighted(p->highlighted_);
}

bool TExPageControl::CanChange()
{
    TPoint p;
    GetCursorPos(p);
    // The handler gets as target the page under the mouse, or -1 if there is none, even when a key
    // started the change. The base class is asked only if the handler has allowed it.
    p = ScreenToClient(p);
    bool allow = true;
    if (OnCanChange) OnCanChange(this, GetActivePageIndex(), IndexOfTabAtEx(p.X, p.Y), allow);
    return allow && TCustomTabControl::CanChange();
}

void TExPageControl::Change()
{
    // The active page is brought up to date before the base class reports the change, so code
    // reached from there finds the new page.
    UpdateActivePage();
    TCustomTabControl::Change();
    Invalidate();
}

bool TExPageControl::CanShowTab(int tabIndex)
{
    auto* sheet = tabIndex >= 0 && tabIndex < Tabs().Count() ? static_cast<TExTabSheet*>(Tabs().GetObject(tabIndex)) : nullptr;
    return sheet && sheet->Enabled();
}

int TExPageControl::GetImageIndex(int tabIndex)
{
    if (OnGetImageIndex) {
        // The index starts as the tab number, so a handler that leaves it alone gives each tab the
        // picture of its own number.
        int index = tabIndex;
        OnGetImageIndex(this, tabIndex, index);
        return index;
    }
    // The page of the tabIndex-th tab; no such tab has image 0.
    int tab = 0;
    // The counter moves on only at pages with a visible tab: with A, hidden B and C, tab 1 is C.
    for (TExTabSheet* p : pages_)
        if (p->tabVisible_ && tab++ == tabIndex) return p->TabImageIndex();
    return 0;
}

void TExPageControl::CMDialogKey(TCMDialogKey& m)
{
    TWinControl* focused = FindFocusedControl();
    // A negative key state means the key is down. Ctrl+Tab goes forward and Ctrl+Shift+Tab back,
    // as long as focus is on this control or inside it. Result 1 marks the key as handled, even if
    // no other page could be selected.
    if (m.CharCode() == VK_TAB && GetKeyState(VK_CONTROL) < 0 && (focused == this || (focused && ContainsControl(focused)))) {
        SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
        m.Result = 1;
        return;
    }
    TCustomTabControl::CMDialogKey(m);
}

void TExPageControl::Loaded()
{
    TCustomTabControl::Loaded();
    UpdateTabHighlights();
    SetTabMargins();
    // Until this is set, a margin change does not resize the pictures; the call above sizes them
    // once from the margins as read.
    loaded_ = true;
    for (int i = int(pages_.size()) - 1; i >= 0; --i) UpdateTab(pages_[std::size_t(i)]);
}

void TExPageControl::Notification(TComponent* AComponent, TOperation Operation)
{
    if (Operation == opRemove && AComponent == exImages_) exImages_ = nullptr;
    if (Operation == opRemove && !destroying_) {
        // A docked control went away: its page goes too, the next page forward shows.
        auto it = std::find_if(docked_.begin(), docked_.end(),
                               [AComponent](const Docked& d) { return static_cast<TComponent*>(d.client) == AComponent; });
        if (it != docked_.end()) {
            TExTabSheet* page = it->page;
            // The entry goes before the page is dropped, so nothing reached from there finds the
            // dead client. undockingPage_ is cleared as well, or DoRemoveDockClient could later
            // use a page already deleted.
            docked_.erase(it);
            if (undockingPage_ == page) undockingPage_ = nullptr;
            DropDockedPage(page);
        }
    }
    TCustomTabControl::Notification(AComponent, Operation);
}

// ---------------------------------------------------------------- margins and pictures

// The margin picture list is as long as the picture and the margins along the tab, at least
// 1 pixel, and 1 pixel across it; it is worked out whole wherever one of them changes.
TSize TExPageControl::MarginImagesSize(int left, int top, int right) const
{
    const bool vertical = Vertical();
    const long long picture = exImages_ ? (vertical ? exImages_->Height() : exImages_->Width()) : 0;
    // The sum is made in a wider type so large margins cannot overflow, then limited. A picture 16
    // wide with margins 4 left and 2 right gives 22 by 1; without a picture and with zero or
    // negative margins the length is 1.
    const long long extent = std::clamp(picture + right + (vertical ? top : left), 1LL,
                                        static_cast<long long>(std::numeric_limits<int>::max()));
    return vertical ? TSize{1, int(extent)} : TSize{int(extent), 1};
}

void TExPageControl::ApplyMarginImages(TSize size)
{
    if (marginImages_->Width() != size.cx || marginImages_->Height() != size.cy)
        marginImages_->SetSize(size.cx, size.cy);
    // In the 3D style the tabs use the user's pictures directly, so the margin list is resized but
    // not attached.
    if (!tabBorder3D_) SetImages(marginImages_.get());
    Invalidate();
}

void TExPageControl::SetTabMargins()
{
    const TTabMargin& m = *tabMargin_;
    ApplyMarginImages(MarginImagesSize(m.LeftMargin(), m.TopMargin(), m.RightMargin()));
}

// Called before the margin object stores the new value.
void TExPageControl::MarginChanged(int newValue, int, int index)
{
    // Before loading ends the margins arrive one by one, and Loaded sizes the pictures from the
    // finished set.
    if (!loaded_) return;
    const TTabMargin& m = *tabMargin_;
    // The margin object still returns the old value for the changed side, so the new one is put in
    // its place: index 0 is left, 1 top and 2 right.
    ApplyMarginImages(MarginImagesSize(index == 0 ? newValue : m.LeftMargin(), index == 1 ? newValue : m.TopMargin(),
                                       index == 2 ? newValue : m.RightMargin()));
}

void TExPageControl::SetTabMargin(const TTabMargin& m)
{
    tabMargin_->Assign(m);
    if (loaded_) SetTabMargins();
}

void TExPageControl::SetExImages(TImageList* images)
{
    // Refer needs both the old and the new list, so it is called before the field is overwritten.
    // Notification clears the field if the list is destroyed first.
    Refer(exImages_, images);
    exImages_ = images;
    SetTabMargins();
    if (tabBorder3D_) SetImages(exImages_);
}

void TExPageControl::SetExTabPosition(TTabPosition p)
{
    SetTabPosition(p);
    // Must follow the new position, since Vertical() decides whether the top margin and picture
    // height or the left margin and picture width count.
    SetTabMargins();
}

// ---------------------------------------------------------------- properties

void TExPageControl::SetActiveFont(const TFont& f) { activeFont_->Assign(f); }
void TExPageControl::SetActiveColor(TColor c) { activeColor_ = c, Invalidate(); }
void TExPageControl::SetActiveColorTo(TColor c) { activeColorTo_ = c, Invalidate(); }
void TExPageControl::SetCloseGlyph(TBitmap* b)
{
    // Null puts an empty bitmap in place instead of clearing the pointer, so the glyph can be used
    // without a null test.
    if (b) closeGlyph_->Assign(*b);
    else closeGlyph_ = std::make_unique<TBitmap>();
    Invalidate();
}

void TExPageControl::SetDefaultTextColor(TColor c)
{
    // Pages still carrying the old default follow the new one; others keep their own colour. The
    // comparison needs the old default, so it is replaced after the loop. A page set by hand to
    // the very same colour cannot be told apart and follows too.
    for (TExTabSheet* p : pages_)
        if (p->textColor_ == defaultTextColor_) p->textColor_ = c;
    defaultTextColor_ = c;
    Invalidate();
}

void TExPageControl::SetDefaultTabColor(TColor c)
{
    // As with the text colour, pages that match the old default move along, so the loop has to
    // come before the assignment.
    for (TExTabSheet* p : pages_)
        if (p->tabColor_ == defaultTabColor_) p->tabColor_ = c;
    defaultTabColor_ = c;
    Invalidate();
}

void TExPageControl::SetDefaultTabColorTo(TColor c)
{
    for (TExTabSheet* p : pages_)
        if (p->tabColorTo_ == defaultTabColorTo_) p->tabColorTo_ = c;
    defaultTabColorTo_ = c;
    Invalidate();
}

void TExPageControl::SetLowerActive(int v)
{
    if (v == lowerActive_) return;
    lowerActive_ = v;
    Invalidate();
}

void TExPageControl::SetRoundEdges(bool v)
{
    if (v == roundEdges_) return;
    roundEdges_ = v;
    Invalidate();
}

void TExPageControl::SetTabBackGround(TBitmap* b)
{
    // Whether this bitmap is empty also decides if MouseMove follows the hovered tab, so null
    // restores that by putting an empty bitmap here.
    if (b) tabBackGround_->Assign(*b);
    else tabBackGround_ = std::make_unique<TBitmap>();
    Invalidate();
}

void TExPageControl::SetTabBackGroundActive(TBitmap* b)
{
    if (b) tabBackGroundActive_->Assign(*b);
    else tabBackGroundActive_ = std::make_unique<TBitmap>();
    Invalidate();
}

void TExPageControl::SetTabBackGroundColor(TColor c)
{
    if (c == tabBackGroundColor_) return;
    tabBackGroundColor_ = c;
    Invalidate();
}

void TExPageControl::SetTabBorder3D(bool v)
{
    if (v == tabBorder3D_) return;
    // The flag is changed first because UpdateTab reads it to choose between caption and measuring
    // text. Picture list, owner drawing and tab texts have to switch together, as each style
    // expects its own set.
    tabBorder3D_ = v;
    SetImages(v ? exImages_ : marginImages_.get());
    SetOwnerDraw(!v);
    for (TExTabSheet* p : pages_) UpdateTab(p);
    if (!v) UpdateTabForActiveFont(activePage_);
    Invalidate();
}

void TExPageControl::SetTabBorderColor(TColor c) { tabBorderColor_ = c, Invalidate(); }
void TExPageControl::SetTabOverlap(int v)
{
    // Values outside 0 to 15 are pulled to the nearer end, so 20 becomes 15 and -3 becomes 0.
    tabOverlap_ = TTabOverlapSize(std::clamp(v, 0, 15));
    Invalidate();
}

void TExPageControl::SetTabSheet3D(bool v)
{
    if (v == tabSheet3D_) return;
    tabSheet3D_ = v;
    Invalidate();
}

void TExPageControl::SetTabSheetBorderColor(TColor c)
{
    if (c == tabSheetBorderColor_) return;
    tabSheetBorderColor_ = c;
    Invalidate();
}

void TExPageControl::SetTabSplitLine(bool v)
{
    // A read takes what the setters made: a split line set before the style went to tsDotNet.
    if (v && tabStyle_ == tsDotNet && !(ComponentState() & csLoading))
        throw base::Exception("TabSplitLine must be false when TabStyle is tsDotNet");
    tabSplitLine_ = v;
    Invalidate();
}

void TExPageControl::SetTabStyle(TTabStyle s)
{
    if (s == tabStyle_) return;
    tabStyle_ = s;
    Invalidate();
}

// ---------------------------------------------------------------- mouse

void TExPageControl::InvalidateTab(int pageIndex)
{
    TRect r = TabRectEx(pageIndex);
    // The area is 3 pixels larger on each side, so what is painted just outside the tab is
    // refreshed too.
    InflateRect(r, 3, 3);
    InvalidateRect(r);
}

void TExPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomTabControl::MouseDown(Button, Shift, X, Y);
    // Kept because DblClick gets no position and needs to know which tab was pressed.
    lastDown_ = Point(X, Y);
    // A docked control can be dragged out by its tab.
    if (Button == mbLeft && !(Shift & ssDouble))
        if (TControl* client = GetDockClientFromMousePos(lastDown_)) client->BeginDrag(false);
    if (tabBorder3D_ || !activePage_) return;
    const int active = GetActivePageIndex();
    if (activePage_->showClose_ && IsOnButton(active, X, Y)) DrawDownCloseButton(TabRectEx(active));
}

void TExPageControl::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomTabControl::MouseMove(Shift, X, Y);
    // With no hover colour this returns early, so the hover look of the close button is not
    // followed either.
    if (tabBorder3D_ || TabHoverColor == clNone) return;
    if (tabBackGround_->Empty()) {
        const int page = IndexOfTabAtEx(X, Y);
        // hoverTab_ is a page index, with -1 for none. Repainting happens only when the mouse
        // crosses to another tab, and then for both the one left and the one entered.
        if (page != hoverTab_) {
            if (hoverTab_ >= 0) InvalidateTab(hoverTab_);
            hoverTab_ = page;
            if (hoverTab_ >= 0) InvalidateTab(hoverTab_);
        }
    }
    if (!activePage_ || !activePage_->showClose_) return;
    const int active = GetActivePageIndex();
    const bool on = IsOnButton(active, X, Y);
    // closeHover_ remembers how the button was last drawn here, so it is redrawn only when the
    // mouse enters or leaves it.
    if (closeHover_ && !on) {
        DrawCloseButton(TabRectEx(active), true);
        closeHover_ = false;
    } else if (!closeHover_ && on) {
        DrawHoverCloseButton(TabRectEx(active));
        closeHover_ = true;
    }
}

void TExPageControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomTabControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft || tabBorder3D_ || !activePage_ || !activePage_->showClose_) return;
    // The page closes on release over the button, not on the press, which merely draws the button
    // down.
    if (IsOnButton(GetActivePageIndex(), X, Y)) CloseActiveTab();
}

// Closes the active page, which must exist. The successor is found while the sheet is still in the
// list; CanCloseClick may then stop the close before anything has changed. After OnClose, the
// sheet is either deleted or remembered for reopening and detached.
void TExPageControl::CloseActiveTab()
{
    TExTabSheet* sheet = activePage_;
    TExTabSheet* next = FindNextPage(sheet, true, true);
    if (next == sheet) next = nullptr;
    if (!sheet->CanCloseClick()) return;
    sheet->CloseButtonClick();
    SetActivePage(next);
    if (FreeOnClose) {
        // The sheet's destructor takes it out of this control through RemovePage.
        delete sheet;
    } else {
        RememberClosed(sheet);
        sheet->SetExPageControl(nullptr);
    }
    if (!next) {
        activePage_ = nullptr;
        SetTabIndex(-1);
    }
    Invalidate();
}

void TExPageControl::CMMouseLeave(TMessage& m)
{
    if (tabBackGround_->Empty() && hoverTab_ >= 0) InvalidateTab(hoverTab_);
    hoverTab_ = -1;
    TCustomTabControl::CMMouseLeave(m);
}

// Tests the point against a close button area 12 wide and 11 high, counted from the tab's corner
// after the margins. With a tab at left 10, top 4 and margins 3 and 1, it runs from 15 to 27
// across and from 7 to 18 down. Tabs on the left side count from the bottom end instead.
bool TExPageControl::IsOnButton(int pageIndex, int x, int y) const
{
    TRect r = TabRectEx(pageIndex);
    const TTabMargin& m = *tabMargin_;
    TRect b;
    if (TabPosition() == tpLeft) {
        r.Left += m.LeftMargin();
        r.Bottom -= m.TopMargin();
        if (!tabBackGroundActive_->Empty()) {
            r.Left += 2;
            r.Bottom += tabOverlap_;
        }
        b = Rect(r.Left + 2, r.Bottom - 13, r.Left + 14, r.Bottom - 2);
    } else {
        r.Left += m.LeftMargin();
        r.Top += m.TopMargin();
        b = Rect(r.Left + 2, r.Top + 2, r.Left + 14, r.Top + 13);
    }
    return PtInRect(b, Point(x, y));
}

void TExPageControl::RememberClosed(TExTabSheet* sheet)
{
    // Reopening keeps the entry, so a sheet closed twice is listed twice. The link back in the
    // sheet is added once per control; through it a destroyed sheet can have its entries removed.
    closed_.emplace_back(sheet->Name(), sheet);
    if (std::find(sheet->closedIn_.begin(), sheet->closedIn_.end(), this) == sheet->closedIn_.end())
        sheet->closedIn_.push_back(this);
}

void TExPageControl::ForgetClosed(TExTabSheet* sheet)
{
    // Removes every entry of the sheet and the link back together. The loops in both destructors
    // depend on this, as each call shortens the list they are emptying.
    std::erase_if(closed_, [sheet](const auto& e) { return e.second == sheet; });
    std::erase(sheet->closedIn_, this);
}

bool TExPageControl::OpenClosedTab(const std::string& name)
{
    for (auto& [n, sheet] : closed_) {
        // Names are those the sheets had when closed, and the first match wins. A sheet that is
        // already back in this control also counts as found.
        if (!SameText(n, name)) continue;
        if (sheet->control_ != this) sheet->SetExPageControl(this);
        return true;
    }
    return false;
}

void TExPageControl::OpenAllClosedTabs()
{
    // Works on a copy, because putting a page back can run handlers that close or destroy sheets
    // and so change closed_ during the loop.
    const auto list = closed_;
    for (auto& [n, sheet] : list)
        if (sheet->control_ != this) sheet->SetExPageControl(this);
}

// ---------------------------------------------------------------- docking

namespace {
// Without a line break find_first_of returns npos, and substr then gives the whole text.
std::string FirstLine(const std::string& s) { return s.substr(0, s.find_first_of("\r\n")); }
}  // namespace

TExTabSheet* TExPageControl::DockClient(TControl* client)
{
    if (!DockSite || !client || GetPageFromDockClient(client)) return nullptr;
    // Docking comes back through CMDockClient, which creates the page. The page is then looked up,
    // so the result is null if the docking did not take place.
    client->ManualDock(this);
    return GetPageFromDockClient(client);
}

void TExPageControl::UndockClient(TControl* client)
{
    if (!GetPageFromDockClient(client) || !DoUnDock(nullptr, client)) return;
    client->SetParent(nullptr);  // leaving the site removes its page
}

void TExPageControl::CMDockClient(TCMDockClient& m)
{
    m.Result = 0;
    auto* source = reinterpret_cast<TDragDockObject*>(m.WParam);
    TControl* client = source->Control;
    auto* sheet = new TExTabSheet(this);
    // Tells DoAddDockClient, reached from the Dock call below, which page is to receive the
    // client. It is cleared on success and on failure, so a later docking does not pick up a stale
    // page.
    newDockSheet_ = sheet;
    {
        // If anything in this block raises, the half-made page is deleted, and its destructor
        // takes it out of the control if it was already inserted.
        base::ScopeFail undo([&] {
            newDockSheet_ = nullptr;
            delete sheet;
        });
        if (dynamic_cast<TCustomForm*>(client)) sheet->SetCaption(FirstLine(client->Caption()));
        sheet->SetExPageControl(this);
        TRect r = source->DockRect;
        const TPoint o = ClientToScreen(Point(0, 0));
        // Turns the screen rectangle into client coordinates: with the client origin at 100, 50 on
        // the screen, a left edge of 130 becomes 30.
        OffsetRect(r, -o.X, -o.Y);
        client->Dock(this, r);
    }
    newDockSheet_ = nullptr;
    // The tab follows the client's visibility, and a hidden client does not take over as the
    // active page.
    sheet->SetTabVisible(client->Visible());
    if (client->Visible()) SetActivePage(sheet);
    client->SetAlign(alClient);
}

void TExPageControl::DoAddDockClient(TControl* Client, const TRect& ARect)
{
    if (!newDockSheet_) {
        TCustomTabControl::DoAddDockClient(Client, ARect);
        return;
    }
    // The client becomes a child of the page, not of this control, so the pair is recorded for
    // finding the page again.
    Client->SetParent(newDockSheet_);
    docked_.push_back({Client, newDockSheet_});
    Refer(nullptr, Client);
}

void TExPageControl::DoRemoveDockClient(TControl* Client)
{
    TCustomTabControl::DoRemoveDockClient(Client);
    auto it = std::find_if(docked_.begin(), docked_.end(), [Client](const Docked& d) { return d.client == Client; });
    TExTabSheet* page = it != docked_.end() ? it->page : nullptr;
    if (it != docked_.end()) {
        // The pair is erased before the page is dropped, so deleting the page does not meet it
        // again.
        docked_.erase(it);
        Refer(Client, nullptr);
    }
    if (destroying_) return;
    // A page noted by CMUnDockClient takes precedence over the one from the list, and is cleared
    // so that it serves a single undocking.
    if (undockingPage_) page = undockingPage_;
    undockingPage_ = nullptr;
    if (page) DropDockedPage(page);
}

void TExPageControl::DropDockedPage(TExTabSheet* page)
{
    TExTabSheet* next = FindNextPage(page, true, true);
    // Moves to the next page with the usual change events if allowed. A refusal does not save the
    // page: it is deleted below, and RemovePage then offers the successor itself.
    if (next && next != page && CanChange()) {
        SetTabIndex(next->GetTabIndex());
        Change();
    }
    delete page;
}

void TExPageControl::DockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept)
{
    const TPoint o = ClientToScreen(Point(0, 0));
    const int f = FrameWidth();
    // The docking outline covers the whole control, frame included. With the client origin at 100,
    // 50 and a frame of 2, it starts at 98, 48.
    Source->DockRect = Bounds(o.X - f, o.Y - f, Width(), Height());
    DoDockOver(Source, X, Y, State, Accept);
}

void TExPageControl::GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock)
{
    // A client that already has a page here is not offered a second one; the base class can still
    // change the answer.
    CanDock = GetPageFromDockClient(Client) == nullptr;
    TCustomTabControl::GetSiteInfo(Client, InfluenceRect, MousePos, CanDock);
}

void TExPageControl::CMDockNotification(TCMDockNotification& m)
{
    auto* client = reinterpret_cast<TControl*>(m.WParam);
    const auto* rec = reinterpret_cast<const TDockNotifyRec*>(m.LParam);
    // Keeps the tab in step with its docked client: a new caption gives the tab its first line,
    // and hiding or showing the client does the same to the tab.
    if (TExTabSheet* page = GetPageFromDockClient(client)) {
        if (rec->ClientMsg == CM_TEXTCHANGED) page->SetCaption(FirstLine(client->Caption()));
        else if (rec->ClientMsg == CM_VISIBLECHANGED) page->SetTabVisible(rec->MsgWParam != 0);
    }
    TCustomTabControl::CMDockNotification(m);
}

void TExPageControl::CMUnDockClient(TCMUnDockClient& m)
{
    m.Result = 0;
    auto* client = reinterpret_cast<TControl*>(m.LParam);
    // The page is noted now, while the client is still a child of it; the lookup tests the parent
    // and could fail later. The client alignment set on docking is taken back here.
    undockingPage_ = GetPageFromDockClient(client);
    client->SetAlign(alNone);
}

TExTabSheet* TExPageControl::GetPageFromDockClient(TControl* client) const
{
    if (!client || client->HostDockSite() != this) return nullptr;
    // The recorded pair counts only while the client is still a child of that page, so one moved
    // elsewhere gives null.
    for (const Docked& d : docked_)
        if (d.client == client && client->Parent() == d.page) return d.page;
    return nullptr;
}

TControl* TExPageControl::GetDockClientFromMousePos(TPoint p) const
{
    if (!DockSite) return nullptr;
    const int page = IndexOfTabAtEx(p.X, p.Y);
    if (page < 0) return nullptr;
    TExTabSheet* sheet = pages_[std::size_t(page)];
    if (sheet->ControlCount() == 0) return nullptr;
    // Only the first control on the page is considered, and it must be docked here; an ordinary
    // page with its own controls gives null.
    TControl* first = sheet->Controls(0);
    return first->HostDockSite() == this ? first : nullptr;
}

void TExPageControl::DblClick()
{
    TCustomTabControl::DblClick();
    // Floats the docked control (a dock to no site).
    if (TControl* client = GetDockClientFromMousePos(lastDown_)) client->ManualDock(nullptr);
}

void TExPageControl::CMEnter(TMessage& m)
{
    // The focus look depends on ShowFocus, so a repaint is needed on entering only when it is on;
    // CMExit does the same on leaving.
    if (ShowFocus) Invalidate();
    TCustomTabControl::CMEnter(m);
}

void TExPageControl::CMExit(TMessage& m)
{
    if (ShowFocus) Invalidate();
    TCustomTabControl::CMExit(m);
}

}  // namespace frame
