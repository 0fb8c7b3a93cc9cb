// Panel settings, the panel group and the panel styler.
#include <algorithm>
#include <exception>

#include "base/Checked.h"
#include "base/Exception.h"
#include "platform/controls/StdCtrls.h"
#include "widgets/frame/ExPanel.h"

namespace frame {

using namespace platform;

// ---------------------------------------------------------------- settings

TExPanelSettings::TExPanelSettings() : font_(std::make_unique<TFont>()), caption_(std::make_unique<TPanelCaption>())
{
    // Routes caption edits into Changed(), so they pass the same update count and reach the same
    // listener as edits of the settings themselves.
    caption_->OnChange = [this](TObject*) { Changed(); };
}

TExPanelSettings::~TExPanelSettings() = default;

void TExPanelSettings::Assign(const TPersistent&) {}  // copies nothing

// Nothing is remembered while updateCount_ is above zero. EndUpdate() makes up for that by sending
// one notice when the count returns to zero, whether or not anything changed.
void TExPanelSettings::Changed()
{
    if (updateCount_ > 0) return;
    if (OnChange) OnChange(this);
}

// With the count at 2, the first call lowers it to 1 silently and the second reaches 0 and sends a
// single notice. A surplus call returns early, so the count cannot go negative and upset later
// pairs.
void TExPanelSettings::EndUpdate()
{
    if (updateCount_ <= 0) return;
    if (--updateCount_ == 0) Changed();
}

void TExPanelSettings::SetCaption(const TPanelCaption& c)
{
    caption_->Assign(c);
    Changed();
}

void TExPanelSettings::SetFont(const TFont& f)
{
    font_->Assign(f);
    // The constructor hooks the caption but not the font, so a font set here is announced by this
    // call.
    Changed();
}

// ---------------------------------------------------------------- group

TExPanelGroup::TExPanelGroup(TComponent* AOwner) : TExPanel(AOwner), defaultPanel_(std::make_unique<TExPanelSettings>())
{
    ControlStyle |= csAcceptsControls;
    // The group is passed as owner, which frees the bar with it; the destructor therefore has no
    // delete for it.
    scrollBar_ = new TScrollBar(this);
    scrollBar_->SetSubComponent(true);
    scrollBar_->SetParent(this);
    scrollBar_->SetKind(sbVertical);
    scrollBar_->SetAlign(alRight);
    scrollBar_->SetWidth(16);
    scrollBar_->SetPosition(0);
    scrollBar_->SetVisible(false);
    scrollBar_->LargeChange = 20;
    scrollBar_->SmallChange = 2;
    scrollBar_->SetTabStop(false);
    // With Max 500 and a page of 200 the last useful position is 300, so 450 is pulled back to
    // 300. Should that raise OnChange again, the position no longer exceeds the limit and the
    // nesting ends. The zero floor covers a page larger than the range.
    scrollBar_->OnChange = [this](TObject*) {
        const int limit = std::max(0, scrollBar_->Max() - scrollBar_->PageSize());
        if (scrollBar_->Position() > limit) scrollBar_->SetPosition(limit);
        ArrangeControls();
    };
}

TExPanelGroup::~TExPanelGroup()
{
    // Deleting a panel can lead back into Notification(), which edits panels_ and renumbers what
    // is left. Looping over a copy with the list already empty keeps the iteration valid and
    // leaves nothing to renumber.
    const auto panels = panels_;
    panels_.clear();
    for (TCustomExPanel* p : panels) delete p;
}

// Compares addresses as TComponent pointers instead of casting AComponent down, because an object
// being destroyed may no longer be seen as a panel. Renumber() runs only if something was erased.
void TExPanelGroup::Notification(TComponent* AComponent, TOperation Operation)
{
    // A panel that goes away (closed with FreeOnClose, or freed by its owner) leaves the list.
    if (Operation == opRemove &&
        std::erase_if(panels_, [AComponent](TCustomExPanel* p) { return static_cast<TComponent*>(p) == AComponent; }))
        Renumber();
    TExPanel::Notification(AComponent, Operation);
}

// Returns a snapshot in control order, skipping the scroll bar and other controls that are not
// panels. Being a copy, it lets Clear() delete panels while looping. It can differ from panels_,
// which holds the panels inserted here or adopted by InitPanels().
std::vector<TCustomExPanel*> TExPanelGroup::ChildPanels() const
{
    std::vector<TCustomExPanel*> v;
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* p = dynamic_cast<TCustomExPanel*>(Controls(i))) v.push_back(p);
    return v;
}

void TExPanelGroup::SetGroupStyle(TGroupStyle s)
{
    if (s == groupStyle_) return;
    groupStyle_ = s;
    // The bar comes first because the arrangement reads its visibility, position and thickness.
    UpdateScrollbar();
    ArrangeControls();
}

void TExPanelGroup::SetColumns(int v)
{
    // columns_ is a divisor in ArrangeControlsVert() and PanelHeights(), so zero or less must not
    // get in.
    if (v <= 0) return;
    columns_ = v;
    UpdateScrollbar();
    ArrangeControls();
    UpdateScrollbar();
}

void TExPanelGroup::SetHorzPadding(int v)
{
    if (v == horzPadding_) return;
    horzPadding_ = v;
    ArrangeControls();
}

void TExPanelGroup::SetVertPadding(int v)
{
    if (v == vertPadding_) return;
    vertPadding_ = v;
    ArrangeControls();
}

void TExPanelGroup::SetDefaultPanel(const TExPanelSettings& s) { defaultPanel_->Assign(s); }

// Moving a panel can bring control back here through the alignment and change handlers; arranging_
// stops that recursion. Calls made while loading or updating are dropped, since Loaded() and
// EndUpdate() arrange afterwards.
void TExPanelGroup::ArrangeControls()
{
    if (Loading || arranging_ || updateCount_ > 0) return;
    arranging_ = true;
    if (groupStyle_ == gsHorizontal) ArrangeControlsHorz();
    else ArrangeControlsVert();
    arranging_ = false;
}

void TExPanelGroup::ArrangeControlsVert()
{
    std::vector<TCustomExPanel*> v = ChildPanels();
    // Current tops normally decide the order, while InsertPanel() and MovePanel() switch to the
    // index for one pass. Panels in one row share a top, so the sort must be stable to keep them
    // in control order.
    std::stable_sort(v.begin(), v.end(), [this](TCustomExPanel* a, TCustomExPanel* b) {
        return arrangeByIndex_ ? a->Index() < b->Index() : a->Top() < b->Top();
    });
    const bool bar = scrollBar_->Visible();
    // Scrolling is done by shifting the start: padding 8, position 30 and a visible caption of 20
    // give y = -2. A hidden bar counts as position 0.
    int y = vertPadding_ - (bar ? scrollBar_->Position() : 0) + (Caption().Visible() ? Caption().Height() : 0);
    const int S = bar ? scrollBar_->Width() : 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const int k = int(i) + 1;
        TCustomExPanel* p = v[i];
        // With Width() 300, padding 8, a bar of 16 and two columns, width is (300 - 16 - 16) / 2 =
        // 134 and the columns start at 8 and 146, as (300 - 16 - 8) / 2 = 138.
        const int width = (Width() - 2 * horzPadding_ - S) / columns_;
        const int left = ((Width() - S - horzPadding_) / columns_) * ((k - 1) % columns_) + horzPadding_;
        p->SetBounds(left, y, width, p->Height());
        // With two columns y moves on after k = 2, 4 and so on. With one column each visible panel
        // moves it, and a hidden one leaves no gap.
        if (p->Visible() && k % columns_ == 0) y += p->Height() + vertPadding_;
    }
}

void TExPanelGroup::ArrangeControlsHorz()
{
    std::vector<TCustomExPanel*> v = ChildPanels();
    std::stable_sort(v.begin(), v.end(), [](TCustomExPanel* a, TCustomExPanel* b) { return a->Left() < b->Left(); });
    const bool bar = scrollBar_->Visible();
    int x = horzPadding_ - (bar ? scrollBar_->Position() : 0);
    for (TCustomExPanel* p : v) {
        // Panels keep their width and are stretched to the free height: 200 high with padding 8
        // and a bar of 16 leaves 168.
        p->SetBounds(x, vertPadding_, p->Width(), Height() - 2 * vertPadding_ - (bar ? scrollBar_->Height() : 0));
        if (p->Visible()) x += p->Width() + horzPadding_;
    }
}

int TExPanelGroup::PanelHeights() const
{
    int t = vertPadding_;
    for (int i = 0; i < ControlCount(); ++i) {
        auto* p = dynamic_cast<TCustomExPanel*>(Controls(i));
        if (p && p->Visible() && (i + 1) % columns_ == 0) t += p->Height() + vertPadding_;
    }
    return t;
}

// Counts one padding in front and one after each visible panel: widths 100 and 150 with padding 8
// give 8 + 108 + 158 = 274.
int TExPanelGroup::PanelWidths() const
{
    int t = horzPadding_;
    for (TCustomExPanel* p : ChildPanels())
        if (p->Visible()) t += p->Width() + horzPadding_;
    return t;
}

void TExPanelGroup::UpdateScrollbar()
{
    if (updateCount_ > 0) return;
    if (groupStyle_ == gsHorizontal) {
        scrollBar_->SetKind(sbHorizontal);
        if (scrollBar_->Align() == alRight) scrollBar_->SetAlign(alBottom);
        scrollBar_->SetHeight(16);
        const int T = PanelWidths();
        // Panels taking 274 in a width of 250 get a page of 250 and a maximum of 274, so the bar's
        // handler allows positions 0 to 24. At 274 or wider the bar is hidden and its old range is
        // left alone, as the arrangement ignores a hidden bar.
        if (Width() < T) {
            if (scrollBar_->Position() > T) scrollBar_->SetPosition(T);
            scrollBar_->SetPageSize(Width());
            scrollBar_->SetMax(T);
        }
        scrollBar_->SetVisible(Width() < T);
    } else {
        scrollBar_->SetKind(sbVertical);
        scrollBar_->SetWidth(16);
        const int T = PanelHeights();
        if (Height() < T && T > 0) {
            if (scrollBar_->Position() > T) scrollBar_->SetPosition(T);
            scrollBar_->SetMax(T);
            scrollBar_->SetPageSize(Height());
        }
        scrollBar_->SetVisible(Height() < T);
    }
    scrollBar_->Invalidate();
}

// While alignment is disabled the change is only noted in panelChanged_; FollowChangedPanel() does
// the postponed work once AlignControls() or LoadedChildMoved() calls it with alignment enabled.
void TExPanelGroup::ChildPanelChanged(TCustomExPanel*)
{
    // A refused read puts the panel back as it was, and nothing is aligned again then.
    if (AlignDisabled()) {
        panelChanged_ = true;
        return;
    }
    UpdateScrollbar();
    ArrangeControls();
}

void TExPanelGroup::UpdateGroup()
{
    ArrangeControls();
    UpdateScrollbar();
    // The height ends where it began, but both steps are real size changes, so the resize handling
    // has something to act on.
    SetHeight(Height() + 1);
    SetHeight(Height() - 1);
}

void TExPanelGroup::FollowChangedPanel()
{
    if (!panelChanged_ || AlignDisabled()) return;
    // Cleared before the work, because moving the panels can call AlignControls() and so this
    // method again.
    panelChanged_ = false;
    UpdateScrollbar();
    ArrangeControls();
}

void TExPanelGroup::AlignControls(TControl* aControl, TRect& rect)
{
    TExPanel::AlignControls(aControl, rect);
    FollowChangedPanel();
}

void TExPanelGroup::LoadedChildMoved(TControl* child)
{
    TExPanel::LoadedChildMoved(child);
    FollowChangedPanel();
}

void TExPanelGroup::Loaded()
{
    TExPanel::Loaded();
    // ArrangeControls() does nothing during loading, so the first layout of the loaded panels is
    // made here, after the base has finished.
    UpdateScrollbar();
    ArrangeControls();
}

void TExPanelGroup::StateChange()
{
    TExPanel::StateChange();
    ArrangeControls();
    UpdateScrollbar();
}

void TExPanelGroup::SetBounds(int l, int t, int w, int h)
{
    TExPanel::SetBounds(l, t, w, h);
    ArrangeControls();
}

void TExPanelGroup::WMSize(TWMSize& m)
{
    TExPanel::WMSize(m);
    UpdateScrollbar();
}

// A wheel step moves the bar by twice SmallChange, 4 with the constructor's value; the bar's
// OnChange then limits the position and moves the panels.
bool TExPanelGroup::DoMouseWheelDown(TShiftState, TPoint)
{
    scrollBar_->SetPosition(scrollBar_->Position() + 2 * scrollBar_->SmallChange);
    return true;
}

bool TExPanelGroup::DoMouseWheelUp(TShiftState, TPoint)
{
    scrollBar_->SetPosition(scrollBar_->Position() - 2 * scrollBar_->SmallChange);
    return true;
}

// Keeps Index() equal to the place in panels_, which the arrangement by index depends on.
void TExPanelGroup::Renumber()
{
    for (std::size_t i = 0; i < panels_.size(); ++i) panels_[i]->SetIndex(int(i));
}

TCustomExPanel* TExPanelGroup::AddPanel() { return InsertPanel(PanelCount()); }

TCustomExPanel* TExPanelGroup::InsertPanel(int index)
{
    // Checked before the panel is created, so a refused index leaves nothing behind. AddPanel()
    // passes the count itself to append.
    base::CheckInsertIndex(index, PanelCount());
    auto* p = new TCustomExPanel(this);
    p->SetParent(this);
    p->AssignSettings(*defaultPanel_);
    p->SetTop(100000);  // after the others until arranged
    panels_.insert(panels_.begin() + index, p);
    Refer(nullptr, p);
    Renumber();
    UpdateScrollbar();
    // By its top of 100000 the new panel would sort last whatever its index. Renumber() has
    // already run, so sorting by index puts it in place, and later passes can follow the tops set
    // now.
    arrangeByIndex_ = true;
    ArrangeControls();
    arrangeByIndex_ = false;
    UpdateScrollbar();
    return p;
}

void TExPanelGroup::RemovePanel(int index)
{
    if (index < 0 || index >= PanelCount()) return;
    TCustomExPanel* p = panels_[std::size_t(index)];
    // Taken out of the list before the delete, so Notification() finds nothing to erase and the
    // renumbering happens once, below.
    panels_.erase(panels_.begin() + index);
    delete p;
    Renumber();
    ArrangeControls();
}

// The target counts places after the removal: moving 0 to 2 in A B C D gives B C A D. An index out
// of range is ignored.
void TExPanelGroup::MovePanel(int from, int to)
{
    if (from < 0 || from >= PanelCount() || to < 0 || to >= PanelCount()) return;
    TCustomExPanel* p = panels_[std::size_t(from)];
    panels_.erase(panels_.begin() + from);
    panels_.insert(panels_.begin() + to, p);
    Renumber();
    arrangeByIndex_ = true;
    ArrangeControls();
    arrangeByIndex_ = false;
}

TCustomExPanel* TExPanelGroup::GetPanel(int index) const
{
    return panels_[std::size_t(base::CheckIndex(index, GetPanelCount()))];
}

// Copies the values into the panel already at that index; the list and the ownership stay as they
// are, and null is ignored.
void TExPanelGroup::SetPanel(int index, TCustomExPanel* panel)
{
    if (panel) Panels(index)->Assign(*panel);
}

void TExPanelGroup::Clear()
{
    for (TCustomExPanel* p : ChildPanels()) delete p;
    panels_.clear();
    UpdateScrollbar();
}

void TExPanelGroup::InitPanels()
{
    panels_ = ChildPanels();
    for (TCustomExPanel* p : panels_) Refer(nullptr, p);
    Renumber();
}

void TExPanelGroup::BeginUpdate()
{
    // Only the outermost call turns redrawing off; nested calls just count.
    if (updateCount_ == 0) Perform(WM_SETREDRAW, 0, 0);
    ++updateCount_;
}

void TExPanelGroup::EndUpdate()
{
    if (updateCount_ <= 0) return;
    if (--updateCount_ > 0) return;
    // The count must be zero by now, or the calls below would return at once. Turning redrawing on
    // does not paint what was missed, hence the final Invalidate().
    Perform(WM_SETREDRAW, 1, 0);
    UpdateScrollbar();
    ArrangeControls();
    UpdateScrollbar();
    Invalidate();
}

void TExPanelGroup::CloseAllPanels()
{
    BeginUpdate();
    for (TCustomExPanel* p : ChildPanels()) p->SetCollaps(true);
    EndUpdate();
}

void TExPanelGroup::OpenAllPanels()
{
    BeginUpdate();
    for (TCustomExPanel* p : ChildPanels()) p->SetCollaps(false);
    EndUpdate();
}

void TExPanelGroup::SavePanelPositions()
{
    std::exception_ptr first;
    for (TCustomExPanel* p : ChildPanels()) {
        // Each panel borrows the group's position settings for the save, with its own name as the
        // section so that panels do not overwrite one another. Its own settings are put back
        // afterwards.
        TPanelPosition kept;
        kept.Assign(p->Position());
        p->Position().Assign(Position());
        p->Position().Section = p->Name();
        try {
            p->SavePosition();
        } catch (...) {
            // One failing panel does not stop the others; the first error is kept and rethrown
            // after the loop.
            if (!first) first = std::current_exception();
        }
        p->Position().Assign(kept);
    }
    if (first) std::rethrow_exception(first);
}

void TExPanelGroup::LoadPanelPositions()
{
    for (TCustomExPanel* p : ChildPanels()) {
        TPanelPosition kept;
        kept.Assign(p->Position());
        p->Position().Assign(Position());
        p->Position().Section = p->Name();
        p->LoadPosition();
        p->Position().Assign(kept);
    }
}

// ---------------------------------------------------------------- styler

TExPanelStyler::TExPanelStyler(TComponent* AOwner) : TComponent(AOwner), settings_(std::make_unique<TExPanelSettings>())
{
    settings_->OnChange = [this](TObject* s) { Changed(s); };
    SetStyle(psXP);
    // Must follow SetStyle(), so that the preset's values, not the bare ones, are recorded as the
    // defaults.
    settings_->KeepAsDefault();
}

TExPanelStyler::~TExPanelStyler() = default;

void TExPanelStyler::SetSettings(const TExPanelSettings& s) { settings_->Assign(s); }

void TExPanelStyler::Changed(TObject*)
{
    if (Loading || !Owner()) return;
    // Looks through the components of the styler's owner and restyles those panels that name this
    // styler; without an owner there is nothing to search.
    for (int i = 0; i < Owner()->ComponentCount(); ++i)
        if (auto* p = dynamic_cast<TCustomExPanel*>(Owner()->Components(i)); p && p->Styler() == this)
            p->AssignStyle(*settings_);
}

// A stream holds the settings that differ from the preset the constructor applied (their
// defaults), so they are read over it.
void TExPanelStyler::LoadingChanged(bool loading) { Loading = loading; }

void TExPanelStyler::SetStyle(TExPanelStyle s)
{
    // A style read from a stream is kept, not applied over the settings read with it.
    if (Loading) {
        style_ = s;
        return;
    }
    style_ = s;
    TExPanelSettings& st = *settings_;
    TPanelCaption& cap = st.Caption();
    // The caption setters may each report a change; holding the count makes the panels restyle
    // once, at EndUpdate().
    st.BeginUpdate();
    st.BevelInner = bvNone;
    st.BorderColor = TColor(0x808080);
    st.BorderStyle = bsNone;
    st.CollapsColor = clBtnFace;
    switch (s) {
    case psXP:
        st.Color = clWhite, st.ColorTo = TColor(0xE3F0F2);
        st.Font().SetName("Verdana");
        cap.Font().SetName("Verdana"), cap.Font().SetColor(clHighlightText);
        st.BevelOuter = bvNone, st.BorderShadow = true;
        cap.SetColor(clHighlight), cap.SetColorTo(TColor(0xFF0000)), cap.SetShadeType(stNormal);
        cap.SetVisible(true), cap.SetIndent(2), cap.StoreHeight(20);
        break;
    case psFlat:
        st.Color = clBtnFace, st.ColorTo = clNone;
        st.Font().SetName("Tahoma"), st.Font().SetColor(clWindowText);
        cap.Font().SetName("Tahoma"), cap.Font().SetColor(clHighlightText);
        st.BevelOuter = bvNone, st.BorderShadow = false;
        cap.SetColor(clHighlight), cap.SetColorTo(clNone), cap.SetShadeType(stNormal);
        cap.SetVisible(true), cap.SetHeight(20), cap.SetIndent(0);
        break;
    case psMetal:
        st.Color = clWhite, st.ColorTo = TColor(0xE4E4E4);
        st.Font().SetName("Tahoma"), st.Font().SetColor(clWindowText);
        cap.Font().SetName("Tahoma"), cap.Font().SetColor(clBlack);
        st.BevelOuter = bvNone, st.BorderShadow = true;
        cap.SetColor(clWhite), cap.SetColorTo(clNone), cap.SetShadeType(stRMetal);
        cap.SetShadeGrain(32), cap.SetShadeLight(255);
        cap.SetVisible(true), cap.SetIndent(4), cap.StoreHeight(20);
        break;
    case psClassic:
        st.Color = clBtnFace, st.ColorTo = clNone;
        st.Font().SetName("MS Sans Serif"), st.Font().SetColor(clWindowText);
        cap.Font().SetName("MS Sans Serif"), cap.Font().SetColor(clHighlightText);
        st.BevelOuter = bvRaised, st.BorderShadow = false;
        cap.SetColor(clWhite), cap.SetColorTo(clNone), cap.SetShadeType(stNormal);
        cap.SetShadeGrain(32), cap.SetShadeLight(255);
        // The caption is hidden in this style, yet its colours and font are set above, so one made
        // visible later already has them.
        cap.SetVisible(false);
        break;
    }
    st.EndUpdate();
}

}  // namespace frame
