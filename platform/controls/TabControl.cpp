/*
 * Keeps a list of tab captions and a selection, works out where each tab lies on one side of the
 * control, and paints the tabs against a page frame. Changes to the list arrive through its hooks,
 * which keep the highlight flags and the selected index in step with it. Positions are not stored:
 * Layout measures and wraps the tabs on each request, and TabRect turns its result into rectangles
 * for painting and hit testing. Mouse and keyboard choices go through SelectTabByUser, which sends
 * notifications to the control itself so that a handler can refuse the change, while SetTabIndex
 * and TCM_SETCURSEL select silently.
 */
#include "platform/controls/TabControl.h"

#include <algorithm>

#include "platform/controls/ListBox.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/ImageList.h"

namespace platform {

namespace {
constexpr int kMargin = 2;   // before the first tab and above the row
constexpr int kPadding = 6;  // on each side of a tab's text
// Gap between the page frame and the page area: DisplayRect takes it off and Paint adds it back to
// find the frame.
constexpr int kPageInset = 4;
}  // namespace

TCustomTabControl::TCustomTabControl(TComponent* AOwner)
    : TCustomControl(AOwner), tabs_(std::make_unique<TListItems>())
{
    ControlStyle |= csAcceptsControls;
    SetBounds(0, 0, 289, 193);
    SetTabStop(true);
    // These hooks keep two rules: highlighted_ has one entry per tab, in list order, and tabIndex_
    // is -1 or a valid index.
    tabs_->OnInserted = [this](int index) {
        highlighted_.insert(highlighted_.begin() + index, false);
        // A tab put at or before the selected one pushes it along: with tab 2 selected, an insert
        // at 1 makes it 3, so the same tab stays selected.
        if (tabIndex_ >= index) ++tabIndex_;
        if (tabIndex_ < 0 && tabs_->Count() == 1) tabIndex_ = 0;  // the first tab comes selected
    };
    // With three tabs and the last selected, deleting index 2 gives 2 >= 2 and the selection drops
    // to 1. Deleting a lone selected tab gives 0 >= 0 and ends at -1, no selection.
    tabs_->OnDeleted = [this](int index) {
        highlighted_.erase(highlighted_.begin() + index);
        // The selection stays at its place, or on the new last tab.
        if (tabIndex_ > index || tabIndex_ >= tabs_->Count()) --tabIndex_;
    };
    // A moved tab keeps the selection if it had it; the others keep theirs.
    tabs_->OnMoved = [this](int from, int to) {
        const bool h = highlighted_[std::size_t(from)];
        highlighted_.erase(highlighted_.begin() + from);
        highlighted_.insert(highlighted_.begin() + to, h);
        tabIndex_ = MovedIndex(tabIndex_, from, to);
    };
    tabs_->OnCleared = [this] {
        highlighted_.clear();
        tabIndex_ = -1;
    };
    tabs_->OnChanged = [this] { TabsChanged(); };
}

// Defined here because the header only declares TListItems, and unique_ptr needs the complete type
// to delete it.
TCustomTabControl::~TCustomTabControl() = default;

// Hands out the live list, so edits made through it run the hooks set in the constructor.
base::TStrings& TCustomTabControl::Tabs() { return *tabs_; }

void TCustomTabControl::TabsChanged() { Invalidate(); }

void TCustomTabControl::SetTabIndex(int Value)
{
    if (Value < -1 || Value >= tabs_->Count()) Value = -1;
    if (Value == tabIndex_) return;
    tabIndex_ = Value;
    Invalidate();
}

void TCustomTabControl::SetTabPosition(TTabPosition Value)
{
    if (Value == tabPosition_) return;
    tabPosition_ = Value;
    // The page area moves to another side, so the child controls, placed within DisplayRect, have
    // to be aligned again.
    Realign();
    Invalidate();
}

void TCustomTabControl::SetOwnerDraw(bool Value)
{
    ownerDraw_ = Value;
    Invalidate();
}

void TCustomTabControl::SetTabHeight(int Value)
{
    // A negative height becomes 0, which means automatic; the strip's thickness sets the page
    // edge, hence the realign.
    tabHeight_ = std::max(0, Value);
    Realign();
    Invalidate();
}

void TCustomTabControl::SetTabWidth(int Value)
{
    tabWidth_ = std::max(0, Value);
    Invalidate();
}

void TCustomTabControl::SetImages(TImageList* Value)
{
    // Refer needs the old list as well as the new one, so it runs before images_ is overwritten.
    Refer(images_, Value);
    images_ = Value;
    Realign();
    Invalidate();
}

void TCustomTabControl::ForgetImages() noexcept
{
    // Taking a reference away erases, never allocates.
    Refer(images_, nullptr);
    images_ = nullptr;
}

void TCustomTabControl::Notification(TComponent* AComponent, TOperation Operation)
{
    // The list is going away elsewhere; dropping the pointer keeps later measuring and painting
    // from using a dead object.
    if (Operation == opRemove && AComponent == images_) images_ = nullptr;
    TCustomControl::Notification(AComponent, Operation);
}

bool TCustomTabControl::Highlighted(int Index) const
{
    return Index >= 0 && Index < int(highlighted_.size()) && highlighted_[std::size_t(Index)];
}

void TCustomTabControl::SetHighlighted(int Index, bool Value)
{
    if (Index < 0 || Index >= int(highlighted_.size())) return;
    highlighted_[std::size_t(Index)] = Value;
    Invalidate();
}

int TCustomTabControl::GetImageIndex(int TabIndex)
{
    // Without a handler tab i shows picture i. A handler may change that, and a negative result
    // means no picture and no room kept for one.
    int index = TabIndex;
    if (OnGetImageIndex) OnGetImageIndex(this, TabIndex, index);
    return index;
}

// ---------------------------------------------------------------- layout

int TCustomTabControl::TabThickness() const
{
    if (tabHeight_ > 0) return tabHeight_;
    auto* self = const_cast<TCustomTabControl*>(this);
    // The canvas font may be left over from other drawing, so the control's font is set before
    // measuring.
    self->Canvas()->Font().Assign(*self->Font());
    int h = self->Canvas()->TextHeight("Wg") + 6;
    if (images_) h = std::max(h, (Vertical() ? images_->Width() : images_->Height()) + 6);
    return h;
}

int TCustomTabControl::TabLength(int Index) const
{
    if (tabWidth_ > 0) return tabWidth_;
    auto* self = const_cast<TCustomTabControl*>(this);
    self->Canvas()->Font().Assign(*self->Font());
    int len = self->Canvas()->TextWidth(tabs_->Get(Index)) + 2 * kPadding;
    // The picture adds its extent along the row and a gap of 3: text 40 wide with a picture 16
    // wide gives 40 + 12 + 16 + 3 = 71. OnGetImageIndex is therefore raised while measuring too,
    // not just while painting.
    if (images_ && self->GetImageIndex(Index) >= 0) len += (Vertical() ? images_->Height() : images_->Width()) + 3;
    return len;
}

void TCustomTabControl::SetMultiLine(bool Value)
{
    if (Value == multiLine_) return;
    multiLine_ = Value;
    Realign();
    Invalidate();
}

void TCustomTabControl::SetRaggedRight(bool Value)
{
    // Stretching comes after the rows are broken, so this changes neither the number of rows nor
    // the page area and needs no realign.
    raggedRight_ = Value;
    Invalidate();
}

// Works in three steps: fill the lines in tab order, find the line holding the selection, then
// stretch the lines and number the rows from the page outwards.
std::vector<TCustomTabControl::TabPlace> TCustomTabControl::Layout(int* rows) const
{
    const int n = tabs_->Count();
    std::vector<TabPlace> places(static_cast<std::size_t>(n));
    const int room = (Vertical() ? ClientHeight() : ClientWidth()) - 2 * kMargin;
    std::vector<std::vector<int>> lines(1);
    int used = 0;
    for (int i = 0; i < n; ++i) {
        const int len = TabLength(i);
        // A line takes at least one tab, so a tab longer than the room gets a line to itself
        // instead of opening empty lines without end.
        if (multiLine_ && !lines.back().empty() && used + len > room) {
            lines.emplace_back();
            used = 0;
        }
        lines.back().push_back(i);
        places[std::size_t(i)].length = len;
        used += len;
    }
    // lines starts with one empty entry, so an empty list has to be counted as no rows.
    const int count = n > 0 ? int(lines.size()) : 0;
    if (rows) *rows = count;
    // With nothing selected the last line counts as the selected one, which leaves the rows in
    // their natural order.
    int selectedLine = count - 1;
    for (int r = 0; r < count; ++r)
        for (int i : lines[std::size_t(r)])
            if (i == tabIndex_) selectedLine = r;
    for (int r = 0; r < count; ++r) {
        const auto& line = lines[std::size_t(r)];
        int sum = 0;
        for (int i : line) sum += places[std::size_t(i)].length;
        // A single row is never stretched, and a row already too long gets nothing.
        const int extra = count > 1 && !raggedRight_ ? std::max(0, room - sum) : 0;
        const int k = int(line.size());
        int along = kMargin;
        for (int j = 0; j < k; ++j) {
            TabPlace& p = places[std::size_t(line[std::size_t(j)])];
            // The division's remainder goes to the first tabs, a pixel each: 10 spare pixels over
            // 3 tabs add 4, 3 and 3, so the row ends exactly at the room's edge.
            p.length += extra / k + (j < extra % k ? 1 : 0);
            p.along = along;
            along += p.length;
            // The rows turn so that the selected one comes next to the page, keeping their order.
            const int fromFar = (r - selectedLine - 1 + 2 * count) % count;
            p.row = count - 1 - fromFar;
        }
    }
    return places;
}

int TCustomTabControl::RowCount() const
{
    int rows = 0;
    Layout(&rows);
    return rows;
}

// Lays out all tabs anew on each call, so the answer follows the current captions, size and
// selection. In a control with several rows, selecting a tab in another row moves the rectangles.
TRect TCustomTabControl::TabRect(int Index) const
{
    if (Index < 0 || Index >= tabs_->Count()) return TRect{};
    int rows = 0;
    const TabPlace p = Layout(&rows)[std::size_t(Index)];
    const int thick = TabThickness();
    const TRect c = ClientRect();
    // With two rows 20 thick on top, row 0 spans 22 to 42 and row 1 spans 2 to 22. At the bottom
    // of a client area 193 high, row 0 spans 151 to 171 and row 1 spans 171 to 191.
    const int nearEnd = kMargin + (rows - 1 - p.row) * thick;  // from the far edge
    const int farEnd = rows * thick + kMargin - p.row * thick; // from the near edge
    switch (tabPosition_) {
    case tpTop: return Rect(p.along, nearEnd, p.along + p.length, nearEnd + thick);
    case tpBottom: return Rect(p.along, c.Bottom - farEnd, p.along + p.length, c.Bottom - farEnd + thick);
    case tpLeft: return Rect(nearEnd, p.along, nearEnd + thick, p.along + p.length);
    case tpRight: return Rect(c.Right - farEnd, p.along, c.Right - farEnd + thick, p.along + p.length);
    }
    return TRect{};
}

int TCustomTabControl::StripEdge() const
{
    // Without tabs the strip shrinks to the margin alone. The result has to agree with the page
    // side of row 0 in TabRect, or tabs and frame would come apart.
    const int thick = tabs_->Count() > 0 ? TabThickness() * RowCount() : 0;
    const TRect c = ClientRect();
    switch (tabPosition_) {
    case tpTop: return kMargin + thick;
    case tpBottom: return c.Bottom - kMargin - thick;
    case tpLeft: return kMargin + thick;
    case tpRight: return c.Right - kMargin - thick;
    }
    return 0;
}

int TCustomTabControl::IndexOfTabAt(int X, int Y) const
{
    for (int i = 0; i < tabs_->Count(); ++i)
        if (PtInRect(TabRect(i), Point(X, Y))) return i;
    return -1;
}

// One row 19 thick on top of a 289 by 193 client area puts the edge at 21, and the inset then
// leaves 4, 25 to 285, 189.
TRect TCustomTabControl::DisplayRect() const
{
    TRect r = ClientRect();
    const int edge = StripEdge();
    switch (tabPosition_) {
    case tpTop: r.Top = edge; break;
    case tpBottom: r.Bottom = edge; break;
    case tpLeft: r.Left = edge; break;
    case tpRight: r.Right = edge; break;
    }
    InflateRect(r, -kPageInset, -kPageInset);
    return r;
}

// ---------------------------------------------------------------- selection

LRESULT TCustomTabControl::SendNotify(UINT code)
{
    NMHDR hdr;
    // The handle is asked for only if it exists already; the notification works without a window.
    hdr.hwndFrom = HandleAllocated() ? Handle() : nullptr;
    hdr.code = code;
    // The message comes back through Dispatch to CNNotify, so a derived class can step in there;
    // the result carries the veto.
    return Perform(CN_NOTIFY, 0, LPARAM(&hdr));
}

bool TCustomTabControl::CanChange()
{
    // Starts as allowed, so a control without a handler accepts the change.
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    return allow;
}

void TCustomTabControl::Change()
{
    if (OnChange) OnChange(this);
}

bool TCustomTabControl::SelectTabByUser(int Index)
{
    if (Index < 0 || Index >= tabs_->Count() || Index == tabIndex_ || !CanShowTab(Index)) return false;
    // The old tab is still selected while OnChanging runs; a nonzero result refuses the change and
    // leaves everything as it was.
    if (SendNotify(TCN_SELCHANGING)) return false;
    // Set before TCN_SELCHANGE so that OnChange already reads the new index.
    tabIndex_ = Index;
    Invalidate();
    SendNotify(TCN_SELCHANGE);
    return true;
}

void TCustomTabControl::CNNotify(TMessage& m)
{
    NMHDR* hdr = NMHdrOf(m);
    if (!hdr) return;
    switch (hdr->code) {
    // The sense is turned round: a result of 1 means refused, which is what SelectTabByUser tests
    // for.
    case TCN_SELCHANGING: m.Result = !CanChange(); break;
    case TCN_SELCHANGE: Change(); break;
    default: DefaultHandler(m); break;
    }
}

void TCustomTabControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        const int i = IndexOfTabAt(X, Y);
        if (i >= 0) {
            if (CanFocus()) SetFocus();
            SelectTabByUser(i);
        }
    }
    // The inherited handling runs last, for any button and even off the tabs, so it sees the new
    // selection.
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomTabControl::KeyDown(Word& Key, TShiftState Shift)
{
    // The inherited handling goes first and may set Key to 0 to take the key for itself; the tabs
    // then ignore it.
    TCustomControl::KeyDown(Key, Shift);
    const int n = tabs_->Count();
    if (!Key || n == 0) return;
    int to = -1;
    // Both arrow pairs work on every side, and the ends do not wrap: there the target equals the
    // current tab and SelectTabByUser does nothing. With no selection, either direction lands on
    // tab 0.
    if (Key == VK_LEFT || Key == VK_UP) to = std::max(0, tabIndex_ - 1);
    else if (Key == VK_RIGHT || Key == VK_DOWN) to = std::min(n - 1, tabIndex_ + 1);
    else if (Key == VK_HOME) to = 0;
    else if (Key == VK_END) to = n - 1;
    if (to >= 0) SelectTabByUser(to);
}

void TCustomTabControl::Dispatch(TMessage& m)
{
    if (m.Msg == CN_NOTIFY) CNNotify(m);
    else TCustomControl::Dispatch(m);
}

// Answers the standard tab messages from the control's own fields, so code that talks to it by
// messages gets the same results as the methods give; other messages go on to the base class.
void TCustomTabControl::DefaultHandler(TMessage& m)
{
    switch (m.Msg) {
    case TCM_GETITEMCOUNT: m.Result = tabs_->Count(); return;
    case TCM_GETCURSEL: m.Result = tabIndex_; return;
    case TCM_SETCURSEL: {
        // Read before the change, since the message returns the previous selection.
        const int old = tabIndex_;
        SetTabIndex(int(m.WParam));
        m.Result = old;
        return;
    }
    case TCM_GETITEMRECT:
        if (auto* r = reinterpret_cast<TRect*>(m.LParam)) *r = TabRect(int(m.WParam));
        m.Result = int(m.WParam) >= 0 && int(m.WParam) < tabs_->Count();
        return;
    case TCM_HITTEST:
        if (auto* info = reinterpret_cast<TCHITTESTINFO*>(m.LParam)) {
            const int i = IndexOfTabAt(info->pt.X, info->pt.Y);
            info->flags = i >= 0 ? TCHT_ONITEM : TCHT_NOWHERE;
            m.Result = i;
        }
        return;
    case TCM_HIGHLIGHTITEM:
        SetHighlighted(int(m.WParam), m.LParamLo() != 0);
        m.Result = 1;
        return;
    case TCM_ADJUSTRECT:
        // WParam 0: the page area of the window rectangle given in LParam.
        if (auto* r = reinterpret_cast<TRect*>(m.LParam); r && m.WParam == 0) *r = DisplayRect();
        return;
    default: break;
    }
    TCustomControl::DefaultHandler(m);
}

// ---------------------------------------------------------------- painting

void TCustomTabControl::DrawTab(int TabIndex, const TRect& Rect, bool Active)
{
    // The fill uses the brush that PaintTab has just set to the tab's face colour.
    if (OnDrawTab) OnDrawTab(this, TabIndex, Rect, Active);
    else Canvas()->FillRect(Rect);
}

void TCustomTabControl::PaintTab(int Index, bool Active)
{
    TCanvas* c = Canvas();
    TRect r = TabRect(Index);
    // The selected tab stands out towards its free side and joins the page.
    if (Active) {
        // Grows the tab by 2 along the row, and the switch adds 2 at both sides across it. A top
        // tab at 2, 2 to 60, 21 becomes 0, 0 to 62, 23, covering the page frame's edge at 21.
        InflateRect(r, Vertical() ? 0 : 2, Vertical() ? 2 : 0);
        switch (tabPosition_) {
        case tpTop: r.Top -= 2; r.Bottom += 2; break;
        case tpBottom: r.Bottom += 2; r.Top -= 2; break;
        case tpLeft: r.Left -= 2; r.Right += 2; break;
        case tpRight: r.Right += 2; r.Left -= 2; break;
        }
    }
    HDC dc = c->Handle();
    const COLORREF face = ColorToRGB(Highlighted(Index) ? clHighlight : clBtnFace);
    FillRect(dc, r, face);
    // The side facing the page gets no edge, so the tab looks open towards it.
    UINT sides = BF_RECT;
    switch (tabPosition_) {
    case tpTop: sides &= ~UINT(BF_BOTTOM); break;
    case tpBottom: sides &= ~UINT(BF_TOP); break;
    case tpLeft: sides &= ~UINT(BF_RIGHT); break;
    case tpRight: sides &= ~UINT(BF_LEFT); break;
    }
    // BF_ADJUST makes DrawEdge shrink the rectangle it is given, so it works on a copy and r stays
    // whole for inner.
    TRect edge = r;
    DrawEdge(dc, edge, EDGE_RAISED, sides | BF_ADJUST);
    TRect inner = r;
    InflateRect(inner, -2, -2);
    // Brush and font are set before the branch so that an owner's drawing starts with the tab's
    // colours and the control's font.
    c->Brush().SetColor(Highlighted(Index) ? clHighlight : clBtnFace);
    c->Brush().SetStyle(bsSolid);
    c->Font().Assign(*Font());
    if (ownerDraw_) {
        DrawTab(Index, inner, Active);
    } else {
        // inner is already 2 in from the tab's edge, so taking 2 off puts the content kPadding
        // from that edge.
        int x = inner.Left + kPadding - 2;
        if (images_) {
            const int image = GetImageIndex(Index);
            if (image >= 0) {
                images_->Draw(c, x, (inner.Top + inner.Bottom - images_->Height()) / 2, image, Enabled());
                x += images_->Width() + 3;
            }
        }
        // A clear brush lets the tab's face show behind the letters.
        c->Brush().SetStyle(bsClear);
        if (Highlighted(Index)) c->Font().SetColor(clHighlightText);
        const std::string& caption = tabs_->Get(Index);
        if (!Vertical()) {
            TRect text = Rect(x, inner.Top, inner.Right, inner.Bottom);
            DrawText(c->Handle(), caption, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        } else {
            // Tabs at the sides read upwards on the left and downwards on the right.
            const int h = c->TextHeight(caption);
            const int across = (inner.Width() - h) / 2;
            // Escapement counts tenths of a degree anticlockwise: 900 runs the text upwards from
            // the bottom of the tab, 2700 downwards from the top, which is why the two starting
            // points lie at opposite corners.
            c->Font().SetEscapement(tabPosition_ == tpLeft ? 900 : 2700);
            if (tabPosition_ == tpLeft) c->TextOut(inner.Left + across, inner.Bottom - kPadding + 2, caption);
            else c->TextOut(inner.Right - across, inner.Top + kPadding - 2, caption);
            // The canvas is shared with later drawing, which expects level text.
            c->Font().SetEscapement(0);
        }
        c->Brush().SetStyle(bsSolid);
    }
    if (Active && Focused()) {
        TRect focus = inner;
        c->DrawFocusRect(focus);
    }
}

void TCustomTabControl::Paint()
{
    TCanvas* c = Canvas();
    c->Brush().SetColor(Color());
    c->Brush().SetStyle(bsSolid);
    c->FillRect(ClientRect());
    // The page frame, then the tabs with the selected one last, over the frame.
    TRect frame = DisplayRect();
    // Undoes the inset of DisplayRect to get the frame. DisplayRect is virtual, so an override
    // moves the painted frame as well.
    InflateRect(frame, kPageInset, kPageInset);
    DrawEdge(c->Handle(), frame, EDGE_RAISED, BF_RECT);
    for (int i = 0; i < tabs_->Count(); ++i)
        if (i != tabIndex_) PaintTab(i, false);
    if (tabIndex_ >= 0) PaintTab(tabIndex_, true);
}

}  // namespace platform
