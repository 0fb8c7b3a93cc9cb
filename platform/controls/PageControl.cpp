/*
 * Keeps an ordered list of pages in step with a tab strip that holds only the pages whose tabs
 * show, so a page's index and its tab's index can differ. A page joins and leaves through its own
 * SetPageControl, which calls InsertPage and RemovePage; those keep the back pointer, the tab and
 * the active page consistent. Selection runs both ways: Change and UpdateActivePage go from the
 * selected tab to its page, SetActivePage from a page to its tab. Both end in ChangeActivePage,
 * which swaps visibility and carries the focus along.
 */
#include "platform/controls/PageControl.h"

#include "base/Checked.h"
#include <algorithm>

#include "base/Exception.h"
#include "base/ScopeGuard.h"
#include "base/StringList.h"
#include "platform/controls/ListBox.h"

namespace platform {

// ---------------------------------------------------------------- TTabSheet

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner)
{
    ControlStyle |= csAcceptsControls;
    SetAlign(alClient);
    // The qualified call bypasses this class's SetVisible, so no OnHide fires. A page stays hidden
    // until ChangeActivePage shows it.
    TControl::SetVisible(false);
}

TTabSheet::~TTabSheet()
{
    if (pageControl_) pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* Value)
{
    if (Value == pageControl_) return;
    if (pageControl_) pageControl_->RemovePage(this);
    // The parent is set before InsertPage, since inserting can make the page active and show it at
    // once.
    SetParent(Value);
    if (Value) Value->InsertPage(this);
}

int TTabSheet::PageIndex() const
{
    if (!pageControl_) return -1;
    const auto& p = pageControl_->pages_;
    return int(std::find(p.begin(), p.end(), this) - p.begin());
}

void TTabSheet::SetPageIndex(int Value)
{
    if (!pageControl_) return;
    auto& p = pageControl_->pages_;
    if (Value < 0 || Value >= int(p.size()))
        throw base::EListError(std::to_string(Value) + " is an invalid PageIndex value.  PageIndex must be between 0 and " +
                               std::to_string(int(p.size()) - 1));
    const int old = PageIndex();
    if (old == Value) return;
    // Taken before the list changes, because TabIndex counts showing pages in list order. With A,
    // B (tab hidden) and C, moving C from page 2 to 0 moves its tab from 1 to 0.
    const int oldTab = TabIndex();
    p.erase(p.begin() + old);
    p.insert(p.begin() + Value, this);
    if (tabShowing_) pageControl_->Tabs().Move(oldTab, TabIndex());
}

// Counts the showing pages ahead of this one; -1 when it has no tab.
int TTabSheet::TabIndex() const
{
    if (!tabShowing_) return -1;
    int index = 0;
    for (TTabSheet* s : pageControl_->pages_) {
        if (s == this) return index;
        if (s->tabShowing_) ++index;
    }
    return -1;
}

void TTabSheet::SetTabVisible(bool Value)
{
    if (Value == tabVisible_) return;
    tabVisible_ = Value;
    if (pageControl_) pageControl_->UpdateTabShowing(this);
}

void TTabSheet::SetImageIndex(int Value)
{
    imageIndex_ = Value;
    if (pageControl_) pageControl_->Invalidate();
}

void TTabSheet::SetHighlighted(bool Value)
{
    // Remembered even without a tab; UpdateTabShowing applies it when the tab appears.
    highlighted_ = Value;
    if (pageControl_ && tabShowing_) pageControl_->SetHighlighted(TabIndex(), Value);
}

void TTabSheet::SetText(const std::string& s)
{
    TWinControl::SetText(s);
    if (pageControl_ && tabShowing_) pageControl_->Tabs().Put(TabIndex(), s);
}

void TTabSheet::SetVisible(bool v)
{
    const bool was = Visible();
    TWinControl::SetVisible(v);
    // The events follow real changes only, so setting the same value again fires nothing.
    if (was == Visible()) return;
    if (v) DoShow();
    else DoHide();
}

void TTabSheet::DoShow()
{
    if (OnShow) OnShow(this);
}

void TTabSheet::DoHide()
{
    if (OnHide) OnHide(this);
}

// ---------------------------------------------------------------- TPageControl

TPageControl::TPageControl(TComponent* AOwner) : TCustomTabControl(AOwner) {}

TPageControl::~TPageControl()
{
    destroying_ = true;
    // Pages destroyed after this must not call RemovePage on a control that is going away.
    for (TTabSheet* s : pages_) s->pageControl_ = nullptr;
}

TTabSheet* TPageControl::Pages(int Index) const
{
    base::CheckIndex(Index, PageCount());
    return pages_[std::size_t(Index)];
}

void TPageControl::InsertPage(TTabSheet* Page)
{
    pages_.push_back(Page);
    Page->pageControl_ = this;
    UpdateTabShowing(Page);
}

void TPageControl::RemovePage(TTabSheet* Page)
{
    // Looked up while Page is still in the list, as its position is the starting point. A sole
    // page finds itself, which counts as no successor.
    TTabSheet* next = FindNextPage(Page, true, true);
    if (next == Page) next = nullptr;
    if (Page->tabShowing_) {
        const int tab = Page->TabIndex();
        Page->tabShowing_ = false;
        Tabs().Delete(tab);
    }
    pages_.erase(std::remove(pages_.begin(), pages_.end(), Page), pages_.end());
    Page->pageControl_ = nullptr;
    // Only the active page's going changes which page shows.
    if (Page == activePage_) {
        if (!destroying_) SetActivePage(next);
        else activePage_ = nullptr;
    } else if (!destroying_ && activePage_) {
        // Removing an earlier tab shifts the active one: tab 2 becomes tab 1, so the selection is
        // set again.
        SetTabIndex(activePage_->TabIndex());
    }
}

void TPageControl::UpdateTabShowing(TTabSheet* Page)
{
    const bool show = Page->pageControl_ == this && Page->tabVisible_;
    if (show == Page->tabShowing_) return;
    if (show) {
        // The flag goes up first because TabIndex gives -1 without it; when hiding, the index is
        // read before the flag drops.
        Page->tabShowing_ = true;
        Tabs().InsertObject(Page->TabIndex(), Page->Text(), Page);
        if (Page->highlighted_) SetHighlighted(Page->TabIndex(), true);
    } else {
        const int tab = Page->TabIndex();
        Page->tabShowing_ = false;
        Tabs().Delete(tab);
    }
    UpdateActivePage();
}

void TPageControl::UpdateActivePage()
{
    // Each tab carries its page as its object, put there by UpdateTabShowing, which makes the cast
    // valid.
    if (TabIndex() >= 0) SetActivePage(static_cast<TTabSheet*>(Tabs().GetObject(TabIndex())));
    else SetActivePage(nullptr);
}

void TPageControl::ChangeActivePage(TTabSheet* Page)
{
    if (Page == activePage_) return;
    TTabSheet* old = activePage_;
    // The focus leaves a page that hides.
    TWinControl* focused = FindFocusedControl();
    const bool focusInside = old && focused && (focused == old || old->ContainsControl(focused));
    if (focusInside && focused != old && old->CanFocus()) {
        // Left first: a control that refuses to be left (it raises) keeps its page and its tab.
        base::ScopeFail back([&] { SetTabIndex(old->TabIndex()); });
        old->SetFocus();
    }
    activePage_ = Page;
    if (Page) {
        // The new page is shown before the old one hides, so the client area is never left without
        // a page between them.
        Page->BringToFront();
        Page->SetVisible(true);
    }
    if (old) old->SetVisible(false);
    if (focusInside) {
        if (Page && Page->CanFocus()) Page->SetFocus();
        else if (CanFocus()) SetFocus();
    }
}

void TPageControl::SetActivePage(TTabSheet* Page)
{
    if (Page && Page->pageControl_ != this) return;
    ChangeActivePage(Page);
    // A handler run during the change may have activated another page; the tab is then left as
    // that call set it.
    if (!Page) SetTabIndex(-1);
    else if (Page == activePage_) SetTabIndex(Page->TabIndex());
}

int TPageControl::ActivePageIndex() const { return activePage_ ? activePage_->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int Value)
{
    SetActivePage(Value >= 0 && Value < PageCount() ? pages_[std::size_t(Value)] : nullptr);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const
{
    const int n = PageCount();
    if (n == 0) return nullptr;
    const auto it = std::find(pages_.begin(), pages_.end(), CurPage);
    // An unknown CurPage starts one step outside: with 3 pages, forward starts at 2 and tries 0
    // first, backward starts at 0 and tries 2 first. The start itself is tested last, so CurPage
    // can be returned.
    int start = it == pages_.end() ? (GoForward ? n - 1 : 0) : int(it - pages_.begin());
    int i = start;
    do {
        i = GoForward ? (i + 1) % n : (i + n - 1) % n;
        TTabSheet* p = pages_[std::size_t(i)];
        if (!CheckTabVisible || p->TabVisible()) return p;
    } while (i != start);
    return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible)
{
    TTabSheet* page = FindNextPage(activePage_, GoForward, CheckTabVisible);
    // CanChange is asked only when there is a different page to go to.
    if (!page || page == activePage_ || !CanChange()) return;
    SetTabIndex(page->TabIndex());
    Change();
}

void TPageControl::Change()
{
    UpdateActivePage();
    TCustomTabControl::Change();
}

bool TPageControl::CanShowTab(int TabIndex)
{
    // A tab can be shown only if its page is enabled.
    for (TTabSheet* s : pages_)
        if (s->tabShowing_ && s->TabIndex() == TabIndex) return s->Enabled();
    return true;
}

int TPageControl::GetImageIndex(int TabIndex)
{
    if (OnGetImageIndex) return TCustomTabControl::GetImageIndex(TabIndex);
    for (TTabSheet* s : pages_)
        if (s->tabShowing_ && s->TabIndex() == TabIndex) return s->ImageIndex();
    // With no handler and no matching page, the tab's own number serves as the image index.
    return TabIndex;
}

void TPageControl::CMDialogKey(TCMDialogKey& m)
{
    TWinControl* focused = FindFocusedControl();
    if (m.CharCode() == VK_TAB && GetKeyState(VK_CONTROL) < 0 &&
        (focused == this || (focused && ContainsControl(focused)))) {
        // A negative GetKeyState means the key is down, so Ctrl+Tab goes forward and
        // Ctrl+Shift+Tab back.
        SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
        m.Result = 1;
        return;
    }
    TCustomTabControl::CMDialogKey(m);
}

}  // namespace platform
