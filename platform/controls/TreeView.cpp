// The tree view. A map of this file, top to bottom:
// - The keyboard's menu point, the window's parameters, notices to the parent.
// - Rows and geometry: the rows shown (visible nodes in order, made again after a change),
//   the top row, scrolling a node into view, the text's left and width, NodeRect, GetNodeAt,
//   GetHitTestInfoAt.
// - Scrolling: the scroll bars, horizontal and vertical scroll messages, size, wheel, font.
// - Properties: indent, item height, lines, buttons, root; FullExpand and FullCollapse.
// - Selection and expansion: SetSelected, selection by the user, nodes toggled, removed and
//   gone, CanChange and Change, CanExpand and Expand, CanCollapse and Collapse, Delete.
// - Mouse and keys: a press on a button or a row; the arrow, plus and minus keys.
// - Messages: Dispatch, DefaultHandler, custom draw and CNNotify.
// - Painting: the lines, the buttons, Paint.
#include "platform/controls/TreeView.h"

#include <algorithm>
#include <cstring>

#include "platform/controls/ListBox.h"
#include "platform/graphics/GDI.h"

namespace platform {

namespace {
// GetHitTestInfoAt and DrawButton both measure from this, so the columns that answer a click are
// the columns that are drawn.
constexpr int kButtonHalf = 4;  // the expand button is 9 by 9 around its centre
// NodeRect, UpdateScrollBars and Paint each add it twice to a text's width. If one of them left it
// out, the hit area, the scroll range and the drawn box would disagree.
constexpr int kTextPad = 2;     // between the text rectangle's edges and the text
constexpr int kLineStep = 5;    // pixels of a horizontal scroll line
}  // namespace

TPoint TCustomTreeView::KeyboardMenuPoint()
{
    if (!selected_) return TCustomControl::KeyboardMenuPoint();
    // The menu opens at the lower left corner of the selected node's text. Its height is held
    // within the client area, so a selected row scrolled out above or below still gives a point at
    // the edge of the control.
    const TRect r = selected_->DisplayRect(true);
    return Point(r.Left, std::clamp(int(r.Bottom), 0, ClientHeight()));
}

TCustomTreeView::TCustomTreeView(TComponent* AOwner)
    : TCustomControl(AOwner), items_(std::make_unique<TTreeNodes>(this))
{
    SetBounds(0, 0, 121, 97);
    SetColor(clWindow);
    SetTabStop(true);
}

TCustomTreeView::~TCustomTreeView()
{
    // This has to come before the nodes are freed. NodesChanged, NodeRemoving, NodeGone and
    // SelectionMoved all return at once while it is set, so no handler runs and no rows are built
    // on a half-destroyed tree.
    destroying_ = true;
    selected_ = nullptr;
    items_.reset();
}

void TCustomTreeView::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomTreeView::CreateWnd()
{
    TCustomControl::CreateWnd();
    // UpdateScrollBars does nothing until there is a window handle, so whatever was added before
    // that gets its bars here.
    UpdateScrollBars();
}

LRESULT TCustomTreeView::SendNotify(UINT code, void* record)
{
    // The record must begin with an NMHDR, as the notification structures of the platform do. The
    // notice goes to this control itself and comes back through Dispatch to CNNotify. The value
    // returned is the Result left there, such as nonzero for a refusal or the CDRF flags for a
    // drawing notice.
    auto* hdr = static_cast<NMHDR*>(record);
    hdr->hwndFrom = HandleAllocated() ? Handle() : nullptr;
    hdr->code = code;
    return Perform(CN_NOTIFY, 0, LPARAM(record));
}

// ---------------------------------------------------------------- rows and geometry

bool TCustomTreeView::Updating() const { return items_ && items_->updateCount_ > 0; }

void TCustomTreeView::NodesChanged()
{
    // The rows are marked stale even during an update, so a caller that asks for them meanwhile
    // gets a fresh list. The scroll bars and the repaint wait for the end of the update.
    rowsValid_ = false;
    if (destroying_ || Updating()) return;
    // The top row kept within the rows, laid out once with them.
    topRow_ = std::clamp(topRow_, 0, std::max(0, int(Rows().size()) - VisibleRowCount()));
    UpdateScrollBars();
    Invalidate();
    // A scroll asked for during the update is carried out now that the rows and the top row are
    // settled. The field is emptied first, so the request is served once.
    if (const TTreeNode* node = pendingScroll_) {
        pendingScroll_ = nullptr;
        ScrollIntoView(node);
    }
}

const std::vector<TTreeNode*>& TCustomTreeView::Rows() const
{
    // The list is kept until rowsValid_ is cleared. The reference returned is to the member
    // itself, which a rebuild clears and refills in place, so a caller that runs handlers while it
    // walks the rows needs its own copy, as Paint makes.
    if (rowsValid_) return rows_;
    rows_.clear();
    rowLevels_.clear();
    // Down the child lists through the expanded nodes: no node looks for its place.
    struct Place {
        const TTreeNode* parent;
        std::size_t next;
    };
    // The walk starts at the hidden root, which is not listed itself. Each entry remembers a
    // parent and the index of its next child, so the depth of the tree costs no recursion.
    std::vector<Place> path{{items_->root_.get(), 0}};
    while (!path.empty()) {
        Place& at = path.back();
        if (at.next == at.parent->children_.size()) {
            path.pop_back();
            continue;
        }
        // The index is advanced before a child may be pushed below. The push can move the vector's
        // storage, after which the reference to the current place is no longer valid.
        TTreeNode* n = at.parent->children_[at.next++];
        rows_.push_back(n);
        // The level comes from the depth of the path. Children of the hidden root are listed with
        // one entry on the path and get level 0; children of an expanded top node are listed with
        // two and get level 1.
        rowLevels_.push_back(int(path.size()) - 1);
        if (n->expanded_ && !n->children_.empty()) path.push_back({n, 0});
    }
    rowsValid_ = true;
    work_.rowsListed += rows_.size();
    return rows_;
}

int TCustomTreeView::RowOf(const TTreeNode* Node) const
{
    // A null node or one under a collapsed parent has no row and gives -1, which callers test for.
    // Asking this first also saves a search through the whole list.
    if (!Node || !Node->IsVisible()) return -1;
    const auto& rows = Rows();
    const auto it = std::find(rows.begin(), rows.end(), Node);
    return it == rows.end() ? -1 : int(it - rows.begin());
}

// Only whole rows count: a client height of 100 with rows of 16 gives 6. The minimum of 1 keeps
// page sizes and scroll limits usable in a very low window. SetItemHeight turns zero and negative
// heights into 16, so it cannot bring a zero divisor here.
int TCustomTreeView::VisibleRowCount() const { return std::max(1, ClientHeight() / itemHeight_); }

void TCustomTreeView::SetTopRow(int row)
{
    if (Updating()) {  // kept until the update ends, which clamps it
        topRow_ = std::max(0, row);
        return;
    }
    // The last top row is the one that fills the window to its end. With 20 rows and 6 showing it
    // is 14; with fewer rows than fit it is 0.
    const int last = std::max(0, int(Rows().size()) - VisibleRowCount());
    row = std::clamp(row, 0, last);
    if (row == topRow_) return;
    topRow_ = row;
    UpdateScrollBars();
    Invalidate();
}

TTreeNode* TCustomTreeView::TopItem() const
{
    const auto& rows = Rows();
    return topRow_ < int(rows.size()) ? rows[std::size_t(topRow_)] : nullptr;
}

void TCustomTreeView::SetTopItem(TTreeNode* Node)
{
    // A node without a row, hidden or null, leaves the scroll position as it is.
    const int row = RowOf(Node);
    if (row >= 0) SetTopRow(row);
}

void TCustomTreeView::ScrollIntoView(const TTreeNode* Node)
{
    // The rows are still changing, so only the node is remembered. A later request replaces an
    // earlier one, and NodesChanged serves the last.
    if (Updating()) {
        pendingScroll_ = Node;
        return;
    }
    const int row = RowOf(Node);
    if (row < 0) return;
    // The view moves as little as needed. With 6 rows showing from row 2, rows 2 to 7 are in view;
    // row 10 then makes the top row 10 - 6 + 1 = 5, which puts it at the bottom, while row 1
    // becomes the top row itself.
    if (row < topRow_) SetTopRow(row);
    else if (row >= topRow_ + VisibleRowCount()) SetTopRow(row - VisibleRowCount() + 1);
}

int TCustomTreeView::TextLeft(const TTreeNode* Node) const
{
    // Lines at the root take one more column. With an indent of 20, a node of level 1 starts at 40
    // with them and at 20 without, less the horizontal scroll.
    return (Node->Level() + (showRoot_ ? 1 : 0)) * indent_ - scrollX_;
}

std::string TCustomTreeView::DisplayText(TTreeNode* Node)
{
    char buffer[1024];
    // An empty string is ready in case nothing fills the buffer.
    buffer[0] = '\0';
    NMTVDISPINFO info;
    info.item.mask = TVIF_TEXT;
    info.item.hItem = Node;
    info.item.lParam = LPARAM(Node);
    info.item.pszText = buffer;
    info.item.cchTextMax = int(sizeof buffer);
    SendNotify(TVN_GETDISPINFO, &info);
    // The pointer is read back from the record and not taken to be the buffer still, because a
    // handler of the notice may point it at a string of its own. The copy is made before the
    // buffer goes out of scope.
    return std::string(info.item.pszText ? info.item.pszText : "");
}

int TCustomTreeView::TextWidthOf(const TTreeNode* Node)
{
    // A negative width means not measured yet. The result stays with the node until it is reset,
    // as CMFontChanged does for a new font.
    if (Node->textWidth_ < 0) {
        ++work_.textsMeasured;
        // Drawing handlers may have left another font on the canvas, so the control's own is put
        // back before measuring.
        Canvas()->Font().Assign(*Font());
        Node->textWidth_ = Canvas()->TextWidth(DisplayText(const_cast<TTreeNode*>(Node)));
    }
    return Node->textWidth_;
}

// The canvas must already hold the control's font, since it is not set here. UpdateScrollBars sets
// it before it asks for bounds.
int TCustomTreeView::DisplayTextBound(TTreeNode* Node) { return Canvas()->TextWidthBound(DisplayText(Node)); }

int TCustomTreeView::TextBoundOf(const TTreeNode* Node)
{
    if (Node->textBound_ < 0) Node->textBound_ = DisplayTextBound(const_cast<TTreeNode*>(Node));
    return Node->textBound_;
}

TRect TCustomTreeView::NodeRect(const TTreeNode* Node, bool TextOnly)
{
    const int row = RowOf(Node);
    // A node that has no row gives an empty rectangle. One that has a row but is scrolled out
    // gives a real rectangle outside the client area, with a negative top if it lies above.
    if (row < 0) return TRect{};
    const int top = (row - topRow_) * itemHeight_;
    if (!TextOnly) return Rect(0, top, ClientWidth(), top + itemHeight_);
    const int left = TextLeft(Node);
    return Rect(left, top, left + TextWidthOf(Node) + 2 * kTextPad, top + itemHeight_);
}

TTreeNode* TCustomTreeView::GetNodeAt(int X, int Y) const
{
    (void)X;
    // Division rounds toward zero, so without this test a Y of -5 would count as 0 rows down and
    // find the top row.
    if (Y < 0) return nullptr;
    const int row = topRow_ + Y / itemHeight_;
    const auto& rows = Rows();
    return row < int(rows.size()) ? rows[std::size_t(row)] : nullptr;
}

UINT TCustomTreeView::GetHitTestInfoAt(int X, int Y) const
{
    UINT flags = 0;
    // Outside the client area the flags add up, so a point past a corner carries two of them. None
    // of the row tests below run in that case.
    if (Y < 0) flags |= TVHT_ABOVE;
    if (Y >= ClientHeight()) flags |= TVHT_BELOW;
    if (X < 0) flags |= TVHT_TOLEFT;
    if (X >= ClientWidth()) flags |= TVHT_TORIGHT;
    if (flags) return flags;
    TTreeNode* node = GetNodeAt(X, Y);
    if (!node) return TVHT_NOWHERE;
    // Finding the text's rectangle may measure the text and store its width, which a const method
    // could not do otherwise.
    auto* self = const_cast<TCustomTreeView*>(this);
    const TRect text = self->NodeRect(node, true);
    // The row is tested from right to left: past the text, on the text, and what remains is the
    // button or the indent.
    if (X >= text.Right) return TVHT_ONITEMRIGHT;
    if (X >= text.Left) return TVHT_ONITEMLABEL;
    // This is the indent column just left of the text, where the button sits. A top node without
    // lines at the root gets -1 and so has no button to hit.
    const int column = node->Level() + (showRoot_ ? 1 : 0) - 1;
    if (showButtons_ && node->HasChildren() && column >= 0) {
        const int cx = column * indent_ + indent_ / 2 - scrollX_;
        // Only X is compared, so the button answers over the full height of its row.
        if (X >= cx - kButtonHalf && X <= cx + kButtonHalf) return TVHT_ONITEMBUTTON;
    }
    return TVHT_ONITEMINDENT;
}

// ---------------------------------------------------------------- scrolling

void TCustomTreeView::UpdateScrollBars()
{
    // Setting a bar can change the client size and lead through WMSize back to here; updatingBars_
    // stops that second entry. During an update the work is left to NodesChanged.
    if (!HandleAllocated() || updatingBars_ || destroying_ || Updating()) return;
    updatingBars_ = true;
    const auto& rows = Rows();
    const int rowCount = int(rows.size());
    ++work_.layouts;
    work_.rowsMeasured += rows.size();
    // The widest row, unscrolled. A row measured before counts as it is; of the others,
    // found from their characters' widths alone, only those that may pass the widest so far
    // are measured, the one that may be widest first.
    Canvas()->Font().Assign(*Font());
    // The levels listed beside the rows are used here, so no node has to work out its own level.
    // The sum includes the padding on both sides of the text.
    auto left = [&](std::size_t r) { return (rowLevels_[r] + (showRoot_ ? 1 : 0)) * indent_ + 2 * kTextPad; };
    int widest = 0, first = -1, firstBound = 0;
    // This pass finds the widest row already measured and, among the others, the one with the
    // largest bound. It also makes sure that each unmeasured row has its bound stored.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const TTreeNode* n = rows[r];
        if (n->textWidth_ >= 0) {
            widest = std::max(widest, left(r) + n->textWidth_);
        } else if (const int bound = left(r) + TextBoundOf(n); bound > firstBound) {
            first = int(r);
            firstBound = bound;
        }
    }
    if (first >= 0 && firstBound > widest)
        widest = std::max(widest, left(std::size_t(first)) + TextWidthOf(rows[std::size_t(first)]));
    // Suppose a measured row is 80 wide and three others have bounds of 120, 90 and 70. The row of
    // 120 is measured first and turns out to be 95; neither 90 nor 70 can pass that, so their
    // texts are not measured at all. The bounds can be read straight from the nodes because the
    // first pass filled them in.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const TTreeNode* n = rows[r];
        if (n->textWidth_ < 0 && left(r) + n->textBound_ > widest) widest = std::max(widest, left(r) + TextWidthOf(n));
    }
    // Rows and text that fit the room without bars need neither, whatever showed before.
    const int f = FrameWidth();
    // Each bar takes room that may make the other seem needed, so two bars left from a larger
    // content could keep each other up. Comparing with the full inner size, frame taken off on
    // both sides, breaks that circle.
    if (widest <= Width() - 2 * f && rowCount <= std::max(1, (Height() - 2 * f) / itemHeight_)) HideScrollBars(Handle());
    // A bar that comes or goes changes the room for the other: settle in a few rounds.
    for (int round = 0; round < 3; ++round) {
        const TRect before = ClientRect();
        SCROLLINFO h;
        h.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // The range includes its last value. A widest row of 300 gives 0 to 299, and with a page
        // of 200 the furthest position is 299 + 1 - 200 = 100, the same limit that is used for
        // scrollX_ below.
        h.nMax = std::max(0, widest - 1);
        h.nPage = UINT(std::max(1, ClientWidth()));
        scrollX_ = std::clamp(scrollX_, 0, std::max(0, widest - ClientWidth()));
        h.nPos = scrollX_;
        SetScrollInfo(Handle(), SB_HORZ, h, true);
        // The horizontal bar just set may have taken height from the rows, so the limit of the top
        // row is worked out again in each round.
        topRow_ = std::clamp(topRow_, 0, std::max(0, rowCount - VisibleRowCount()));
        SCROLLINFO v;
        v.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        v.nMax = std::max(0, rowCount - 1);
        v.nPage = UINT(VisibleRowCount());
        v.nPos = topRow_;
        SetScrollInfo(Handle(), SB_VERT, v, true);
        // Once a round leaves the client area as it was, both bars were set for the size they now
        // have.
        if (ClientRect() == before) break;
    }
    updatingBars_ = false;
}

void TCustomTreeView::ScrollToH(int x)
{
    SCROLLINFO h;
    h.fMask = SIF_RANGE | SIF_PAGE;
    int most = 0;
    // The limit is read from the bar that UpdateScrollBars set. With no window, or if the call
    // fails, it stays 0 and the view goes back to the left edge.
    if (HandleAllocated() && GetScrollInfo(Handle(), SB_HORZ, h)) most = std::max(0, h.nMax + 1 - int(h.nPage));
    x = std::clamp(x, 0, most);
    if (x == scrollX_) return;
    scrollX_ = x;
    if (HandleAllocated()) SetScrollPos(Handle(), SB_HORZ, x, true);
    Invalidate();
}

void TCustomTreeView::WMHScroll(TWMHScroll& m)
{
    const int page = std::max(1, ClientWidth());
    switch (m.WParamLo()) {
    case SB_LINELEFT: ScrollToH(scrollX_ - kLineStep); break;
    case SB_LINERIGHT: ScrollToH(scrollX_ + kLineStep); break;
    case SB_PAGELEFT: ScrollToH(scrollX_ - page); break;
    case SB_PAGERIGHT: ScrollToH(scrollX_ + page); break;
    case SB_LEFT: ScrollToH(0); break;
    // Any number beyond the range will do, since ScrollToH cuts it to the furthest position.
    case SB_RIGHT: ScrollToH(1 << 30); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollToH(m.WParamHi()); break;
    default: break;
    }
    m.Result = 0;
}

void TCustomTreeView::WMVScroll(TWMVScroll& m)
{
    // A page is one row less than what shows, so the row at the edge stays in view as a landmark.
    // The minimum of 1 lets a window with a single row still move.
    const int page = std::max(1, VisibleRowCount() - 1);
    switch (m.WParamLo()) {
    case SB_LINEUP: SetTopRow(topRow_ - 1); break;
    case SB_LINEDOWN: SetTopRow(topRow_ + 1); break;
    case SB_PAGEUP: SetTopRow(topRow_ - page); break;
    case SB_PAGEDOWN: SetTopRow(topRow_ + page); break;
    case SB_TOP: SetTopRow(0); break;
    // The row count lies past the end, and SetTopRow brings it back to the last full page.
    case SB_BOTTOM: SetTopRow(int(Rows().size())); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: SetTopRow(m.WParamHi()); break;
    default: break;
    }
    m.Result = 0;
}

void TCustomTreeView::WMSize(TWMSize& m)
{
    TCustomControl::WMSize(m);
    // A new size changes the pages of both bars and may leave the scroll position past its limit,
    // which UpdateScrollBars corrects.
    UpdateScrollBars();
}

bool TCustomTreeView::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    // The inherited handling comes first, and if it reports the turn as handled the tree does not
    // scroll as well.
    if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    // One notch forward is 120, which at 3 lines a notch moves the top row up by 3. SetTopRow
    // keeps the result within the rows.
    SetTopRow(topRow_ - WheelDelta / 120 * WheelScrollLines());
    return true;
}

void TCustomTreeView::CMFontChanged(TMessage& m)
{
    TCustomControl::CMFontChanged(m);
    // Both stored widths belong to the old font. They must be reset before the bars are updated,
    // or the old widest row would set the scroll range.
    for (TTreeNode* n = items_->GetFirstNode(); n; n = n->GetNext()) n->textWidth_ = n->textBound_ = -1;
    UpdateScrollBars();
}

// ---------------------------------------------------------------- properties

void TCustomTreeView::SetIndent(int Value)
{
    Value = std::max(0, Value);
    if (Value == indent_) return;
    indent_ = Value;
    // The widest row depends on the indent, so the range changes. The widths stored with the nodes
    // are of the text alone and remain valid.
    UpdateScrollBars();
    Invalidate();
}

void TCustomTreeView::SetItemHeight(int Value)
{
    // Zero and negative values choose the height of 16, which also keeps the divisions by the item
    // height valid.
    if (Value <= 0) Value = 16;
    if (Value == itemHeight_) return;
    itemHeight_ = Value;
    UpdateScrollBars();
    Invalidate();
}

// Lines, buttons and the hidden selection change only what is drawn within a row, so a repaint is
// enough. SetShowRoot moves the text by a column and must update the bars too.
void TCustomTreeView::SetShowLines(bool v) { showLines_ = v; Invalidate(); }
void TCustomTreeView::SetShowButtons(bool v) { showButtons_ = v; Invalidate(); }
void TCustomTreeView::SetHideSelection(bool v) { hideSelection_ = v; Invalidate(); }

void TCustomTreeView::SetShowRoot(bool v)
{
    showRoot_ = v;
    UpdateScrollBars();
    Invalidate();
}

void TCustomTreeView::FullExpand()
{
    // Within the update each expanded node only marks the rows as stale; the list and the bars are
    // made again once at its end. The loop visits the top nodes, and the true passed to Expand
    // takes in what lies below them.
    TTreeNodesUpdate update(items_.get());
    for (TTreeNode* n = items_->GetFirstNode(); n; n = n->GetNextSibling()) n->Expand(true);
    update.End();
}

void TCustomTreeView::FullCollapse()
{
    TTreeNodesUpdate update(items_.get());
    for (TTreeNode* n = items_->GetFirstNode(); n; n = n->GetNextSibling()) n->Collapse(true);
    update.End();
}

// ---------------------------------------------------------------- selection and expansion

void TCustomTreeView::SetSelected(TTreeNode* Node)
{
    // A null node is accepted and clears the selection. Choosing the selected node again sends no
    // notices.
    if (Node == selected_) return;
    NMTREEVIEW nm;
    nm.itemOld.hItem = selected_;
    nm.itemOld.lParam = LPARAM(selected_);
    nm.itemNew.hItem = Node;
    nm.itemNew.lParam = LPARAM(Node);
    // A nonzero answer refuses the change, and nothing has been altered yet at this point.
    if (SendNotify(TVN_SELCHANGING, &nm)) return;
    // The field is set before the node is shown and before the second notice, so handlers that
    // read the selection see the new one. The same record then reports both the old and the new
    // node.
    selected_ = Node;
    if (Node) Node->MakeVisible();
    Invalidate();
    SendNotify(TVN_SELCHANGED, &nm);
}

// A key or click that lands on the selected node brings it back into view as well.
void TCustomTreeView::SelectByUser(TTreeNode* Node)
{
    // The arrow keys pass null here for the parent of a top node, and the selection then stays
    // where it is.
    if (!Node) return;
    if (Node == selected_) ScrollIntoView(Node);
    else SetSelected(Node);
}

bool TCustomTreeView::ToggleNode(TTreeNode* Node)
{
    if (!Node || !Node->HasChildren()) return false;
    Node->SetExpanded(!Node->Expanded());
    return true;
}

void TCustomTreeView::NodeRemoving(TTreeNode* Node)
{
    if (destroying_) return;
    // The node to delete is asked for again after each deletion, so the loop never steps on from a
    // node that is already freed. All of these go before the notice for Node itself is sent.
    for (TTreeNode* c = items_->LastStaying(Node); c; c = items_->LastStaying(Node)) items_->Delete(c);
    NodeGone(Node);
    // This comes after the notice, because a handler may ask for the rows and have them built with
    // Node still in them. Left valid, that list would go on pointing at a removed node.
    rowsValid_ = false;
}

void TCustomTreeView::NodeGone(TTreeNode* Node)
{
    if (destroying_) return;
    NMTREEVIEW nm;
    nm.itemOld.hItem = Node;
    nm.itemOld.lParam = LPARAM(Node);
    SendNotify(TVN_DELETEITEM, &nm);
    // The handler may itself have asked to scroll to this node, so the request is dropped after
    // the notice, not before.
    if (pendingScroll_ == Node) pendingScroll_ = nullptr;
}

void TCustomTreeView::SelectionMoved(TTreeNode* Node)
{
    // This only fills an empty selection. Unlike SetSelected it does not ask first, so OnChanging
    // cannot refuse it.
    if (destroying_ || selected_ || !Node) return;
    selected_ = Node;
    NMTREEVIEW nm;
    nm.itemNew.hItem = Node;
    nm.itemNew.lParam = LPARAM(Node);
    SendNotify(TVN_SELCHANGED, &nm);
}

bool TCustomTreeView::CanChange(TTreeNode* Node)
{
    // With no handler the change is allowed. CNNotify turns the answer round, since a nonzero
    // result of the notice means refusal; CanExpand and CanCollapse work the same way.
    bool allow = true;
    if (OnChanging) OnChanging(this, Node, allow);
    return allow;
}

void TCustomTreeView::Change(TTreeNode* Node)
{
    if (OnChange) OnChange(this, Node);
}

bool TCustomTreeView::CanExpand(TTreeNode* Node)
{
    bool allow = true;
    if (OnExpanding) OnExpanding(this, Node, allow);
    return allow;
}

void TCustomTreeView::Expand(TTreeNode* Node)
{
    if (OnExpanded) OnExpanded(this, Node);
}

bool TCustomTreeView::CanCollapse(TTreeNode* Node)
{
    bool allow = true;
    if (OnCollapsing) OnCollapsing(this, Node, allow);
    return allow;
}

void TCustomTreeView::Collapse(TTreeNode* Node)
{
    if (OnCollapsed) OnCollapsed(this, Node);
}

void TCustomTreeView::Delete(TTreeNode* Node)
{
    // This raises the event and deletes nothing. It is reached from NodeGone by way of the delete
    // notice.
    if (OnDeletion) OnDeletion(this, Node);
}

// ---------------------------------------------------------------- mouse and keys

void TCustomTreeView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        if (CanFocus()) SetFocus();
        TTreeNode* node = GetNodeAt(X, Y);
        const UINT hit = GetHitTestInfoAt(X, Y);
        // A press on the button opens or closes the node and leaves the selection alone.
        if (hit & TVHT_ONITEMBUTTON) {
            ToggleNode(node);
        } else if (node && ((hit & TVHT_ONITEM) || RowSelect)) {
            SelectByUser(node);
            // The second press of a double click toggles the node, after it has been selected.
            if (Shift & ssDouble) ToggleNode(node);
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomTreeView::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    // The rows are fetched after the inherited handling, whose handlers may change the tree, and a
    // key that was set to zero there is taken as used up.
    const auto& rows = Rows();
    if (!Key || rows.empty()) return;
    TTreeNode* cur = selected_;
    const int row = RowOf(cur);
    const int last = int(rows.size()) - 1;
    // Rows past either end are cut to the first or last one. Up on row 0 thus gives the same node
    // again, which SelectByUser only scrolls into view.
    auto at = [&](int r) { return rows[std::size_t(std::clamp(r, 0, last))]; };
    switch (Key) {
    case VK_UP: SelectByUser(row < 0 ? at(0) : at(row - 1)); break;
    case VK_DOWN: SelectByUser(row < 0 ? at(0) : at(row + 1)); break;
    case VK_HOME: SelectByUser(at(0)); break;
    case VK_END: SelectByUser(at(last)); break;
    // With 6 rows showing, a page is 5: from row 3 the target is -2, cut to 0. With no selected
    // row the count starts from row 0.
    case VK_PRIOR: SelectByUser(at(std::max(0, row) - std::max(1, VisibleRowCount() - 1))); break;
    case VK_NEXT: SelectByUser(at(std::max(0, row) + std::max(1, VisibleRowCount() - 1))); break;
    case VK_LEFT:
        if (!cur) break;
        // Left closes an open node first and moves to the parent on the next press. Right mirrors
        // this, opening first and then going to the first child.
        if (cur->Expanded() && cur->HasChildren()) cur->Collapse(false);
        else SelectByUser(cur->Parent());
        break;
    case VK_RIGHT:
        if (!cur || !cur->HasChildren()) break;
        if (!cur->Expanded()) cur->Expand(false);
        else SelectByUser(cur->GetFirstChild());
        break;
    case VK_ADD: if (cur) cur->Expand(false); break;
    case VK_SUBTRACT: if (cur) cur->Collapse(false); break;
    case VK_MULTIPLY: if (cur) cur->Expand(true); break;
    default: return;
    }
}

void TCustomTreeView::KeyPress(char& Key)
{
    TCustomControl::KeyPress(Key);
    // A letter goes to the next row that starts with it.
    if (!Key || static_cast<unsigned char>(Key) <= ' ' || Key == '+' || Key == '-' || Key == '*') return;
    const auto& rows = Rows();
    // The search begins from the selected row, or from -1 without one, and compares the text as
    // DisplayText gives it, so texts supplied through the notice are found too.
    const int i = NextItemStartingWith(Key, RowOf(selected_), int(rows.size()),
                                       [&](int r) { return DisplayText(rows[std::size_t(r)]); });
    if (i >= 0) SelectByUser(rows[std::size_t(i)]);
}

// ---------------------------------------------------------------- messages

void TCustomTreeView::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    // The notices from SendNotify arrive here.
    case CN_NOTIFY: CNNotify(m); break;
    default: TCustomControl::Dispatch(m); break;
    }
}

void TCustomTreeView::DefaultHandler(TMessage& m)
{
    switch (m.Msg) {
    case TVM_GETINDENT: m.Result = indent_; return;
    case TVM_SETINDENT: SetIndent(int(m.WParam)); return;
    case TVM_GETITEMHEIGHT: m.Result = itemHeight_; return;
    case TVM_SETITEMHEIGHT: {
        const int old = itemHeight_;
        // The height is read as a signed 16-bit number, so 0xFFFF becomes -1 and SetItemHeight
        // chooses 16 for it. The height before the change is the answer.
        SetItemHeight(int(std::int16_t(m.WParam & 0xFFFF)));
        m.Result = old;
        return;
    }
    case TVM_HITTEST:
        if (auto* info = reinterpret_cast<TVHITTESTINFO*>(m.LParam)) {
            info->flags = GetHitTestInfoAt(info->pt.X, info->pt.Y);
            info->hItem = GetNodeAt(info->pt.X, info->pt.Y);
            // GetNodeAt ignores X and does not check the lower edge, so it can name a row for a
            // point outside the window. Such a point must report no item.
            if (info->flags & (TVHT_ABOVE | TVHT_BELOW | TVHT_TOLEFT | TVHT_TORIGHT)) info->hItem = nullptr;
            m.Result = LRESULT(info->hItem);
        }
        return;
    default: break;
    }
    TCustomControl::DefaultHandler(m);
}

bool TCustomTreeView::IsCustomDrawn(TCustomDrawTarget Target, TCustomDrawStage Stage) const
{
    // For the whole control, the stage before painting also counts the item events. After painting
    // only the advanced events matter, since the plain ones are raised before painting alone.
    const bool item = OnCustomDrawItem || OnAdvancedCustomDrawItem;
    if (Stage == cdPrePaint)
        return Target == dtItem ? item : (OnCustomDraw || OnAdvancedCustomDraw || item);
    return Target == dtItem ? bool(OnAdvancedCustomDrawItem) : (OnAdvancedCustomDraw || OnAdvancedCustomDrawItem);
}

bool TCustomTreeView::CustomDraw(const TRect& ARect, TCustomDrawStage Stage)
{
    bool result = true;
    // Both handlers share one result, so the advanced one sees the answer of the first and has the
    // last word. A false result skips the default painting.
    if (Stage == cdPrePaint && OnCustomDraw) OnCustomDraw(this, ARect, result);
    if (OnAdvancedCustomDraw) OnAdvancedCustomDraw(this, ARect, Stage, result);
    return result;
}

bool TCustomTreeView::CustomDrawItem(TTreeNode* Node, TCustomDrawState State, TCustomDrawStage Stage,
                                     bool& PaintImages)
{
    bool result = true;
    PaintImages = true;
    if (Stage == cdPrePaint && OnCustomDrawItem) OnCustomDrawItem(this, Node, State, result);
    if (OnAdvancedCustomDrawItem) OnAdvancedCustomDrawItem(this, Node, State, Stage, PaintImages, result);
    return result;
}

void TCustomTreeView::CNNotify(TMessage& m)
{
    NMHDR* hdr = NMHdrOf(m);
    if (!hdr) return;
    // Zero stands for consent and default drawing; the cases below set something else where it is
    // needed.
    m.Result = 0;
    switch (hdr->code) {
    case NM_CUSTOMDRAW: {
        auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(hdr);
        const DWORD stage = cd->nmcd.dwDrawStage;
        if (!(stage & CDDS_ITEM)) {
            const TRect r = ClientRect();
            if (stage == CDDS_PREPAINT) {
                if (IsCustomDrawn(dtControl, cdPrePaint)) {
                    // The handler starts from the control's own font and colour, whatever was last
                    // drawn on the canvas.
                    Canvas()->Font().Assign(*Font());
                    Canvas()->Brush().SetColor(Color());
                    if (!CustomDraw(r, cdPrePaint)) {
                        // Paint returns on this flag, so no row is drawn and no item notice
                        // follows.
                        m.Result = CDRF_SKIPDEFAULT;
                        return;
                    }
                }
                // Paint sends the notices for single rows only if this flag is returned.
                if (IsCustomDrawn(dtItem, cdPrePaint)) m.Result |= CDRF_NOTIFYITEMDRAW;
                if (IsCustomDrawn(dtItem, cdPostPaint)) m.Result |= CDRF_NOTIFYPOSTPAINT;
            } else if (stage == CDDS_POSTPAINT && IsCustomDrawn(dtControl, cdPostPaint)) {
                CustomDraw(r, cdPostPaint);
            }
            return;
        }
        // Paint stores the node's pointer in the item field, so it can be read back directly.
        auto* node = reinterpret_cast<TTreeNode*>(cd->nmcd.dwItemSpec);
        if (!node) return;
        bool paintImages = true;
        if (stage == CDDS_ITEMPREPAINT) {
            TCanvas* c = Canvas();
            c->Font().Assign(*Font());
            c->Brush().SetColor(Color());
            if (cd->nmcd.uItemState & CDIS_SELECTED) {
                c->Font().SetColor(clHighlightText);
                c->Brush().SetColor(clHighlight);
            }
            // The state handed to the handler is copied so that its changes can be told
            // afterwards. The canvas font is one object, and a reference to it would show no
            // difference.
            TFont before;
            before.Assign(c->Font());
            const TColor brushBefore = c->Brush().Color();
            if (!CustomDrawItem(node, cd->nmcd.uItemState, cdPrePaint, paintImages)) {
                m.Result = CDRF_SKIPDEFAULT;
                return;
            }
            // What the handler changed on the canvas applies to the default drawing.
            const TFont& after = c->Font();
            if (after.Color() != before.Color() || c->Brush().Color() != brushBefore || after.Name() != before.Name() ||
                after.Height() != before.Height() || after.Style() != before.Style()) {
                // Paint draws with the colours of the record, so the handler's choice is carried
                // there. If nothing was changed the record stays as Paint filled it, and a
                // selected row without focus keeps its grey background. The flag also tells Paint
                // to leave the handler's font in place.
                cd->clrText = ColorToRGB(after.Color());
                cd->clrTextBk = ColorToRGB(c->Brush().Color());
                m.Result |= CDRF_NEWFONT;
            }
            if (IsCustomDrawn(dtItem, cdPostPaint)) m.Result |= CDRF_NOTIFYPOSTPAINT;
        } else if (stage == CDDS_ITEMPOSTPAINT && IsCustomDrawn(dtItem, cdPostPaint)) {
            CustomDrawItem(node, cd->nmcd.uItemState, cdPostPaint, paintImages);
        }
        return;
    }
    case TVN_GETDISPINFO: {
        auto* info = reinterpret_cast<NMTVDISPINFO*>(hdr);
        auto* node = static_cast<TTreeNode*>(info->item.hItem);
        if (node && (info->item.mask & TVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0) {
            // One place is kept for the terminator: the 1024 characters DisplayText offers hold at
            // most 1023 of text, and a longer text is cut.
            const std::size_t n = std::min(node->Text().size(), std::size_t(info->item.cchTextMax - 1));
            std::memcpy(info->item.pszText, node->Text().data(), n);
            info->item.pszText[n] = '\0';
        }
        return;
    }
    case TVN_SELCHANGING:
        m.Result = !CanChange(static_cast<TTreeNode*>(reinterpret_cast<NMTREEVIEW*>(hdr)->itemNew.hItem));
        return;
    case TVN_SELCHANGED: Change(static_cast<TTreeNode*>(reinterpret_cast<NMTREEVIEW*>(hdr)->itemNew.hItem)); return;
    case TVN_ITEMEXPANDING: {
        auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
        auto* node = static_cast<TTreeNode*>(nm->itemNew.hItem);
        // One notice serves both directions and the action tells them apart. The answer is negated
        // because nonzero forbids the step.
        m.Result = nm->action == TVE_EXPAND ? !CanExpand(node) : !CanCollapse(node);
        return;
    }
    case TVN_ITEMEXPANDED: {
        auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
        auto* node = static_cast<TTreeNode*>(nm->itemNew.hItem);
        if (nm->action == TVE_EXPAND) Expand(node);
        else Collapse(node);
        return;
    }
    case TVN_DELETEITEM: Delete(static_cast<TTreeNode*>(reinterpret_cast<NMTREEVIEW*>(hdr)->itemOld.hItem)); return;
    default: DefaultHandler(m); return;
    }
}

// ---------------------------------------------------------------- painting

void TCustomTreeView::DrawLines(HDC dc, TTreeNode* Node, const TRect& row)
{
    const COLORREF gray = ColorToRGB(clGrayText);
    const int cy = (row.Top + row.Bottom) / 2;
    auto vline = [&](int x, int y0, int y1) {
        // Dots are set where x + y is even. For x = 9 and a start of 16 the sum is odd, so the
        // first dot is at 17. As the rule depends on the position and not on the start, pieces
        // drawn row by row join without a break in the pattern.
        for (int y = y0 + ((y0 + x) & 1); y < y1; y += 2) SetPixel(dc, x, y, gray);
    };
    auto hline = [&](int x0, int x1, int y) {
        for (int x = x0 + ((x0 + y) & 1); x < x1; x += 2) SetPixel(dc, x, y, gray);
    };
    const int root = showRoot_ ? 1 : 0;
    const int column = Node->Level() + root - 1;
    if (column >= 0) {
        const int cx = column * indent_ + indent_ / 2 - scrollX_;
        const bool first = !Node->GetPrevSibling() && !Node->Parent();
        // The very first top node has nothing above it, so its line starts at the middle. A node
        // without a next sibling ends there as well, and the 1 added includes the middle pixel,
        // which forms the corner.
        vline(cx, first ? cy : row.Top, Node->GetNextSibling() ? row.Bottom : cy + 1);
        hline(cx, TextLeft(Node), cy);
    }
    // The lines of the parents that have more siblings below.
    int level = Node->Level() - 1;
    // The level is counted down along with the parents. For a node of level 2 with lines at the
    // root, the parent is checked for column 1 and the grandparent for column 0.
    for (TTreeNode* p = Node->Parent(); p; p = p->Parent(), --level) {
        const int col = level + root - 1;
        if (col >= 0 && p->GetNextSibling()) vline(col * indent_ + indent_ / 2 - scrollX_, row.Top, row.Bottom);
    }
}

void TCustomTreeView::DrawButton(HDC dc, TTreeNode* Node, const TRect& row)
{
    const int column = Node->Level() + (showRoot_ ? 1 : 0) - 1;
    if (column < 0 || !Node->HasChildren()) return;
    const int cx = column * indent_ + indent_ / 2 - scrollX_;
    const int cy = (row.Top + row.Bottom) / 2;
    // The right and bottom edges are exclusive, so the 1 added makes 4 + 1 + 4 = 9 pixels.
    const TRect box = Rect(cx - kButtonHalf, cy - kButtonHalf, cx + kButtonHalf + 1, cy + kButtonHalf + 1);
    FillRect(dc, box, ColorToRGB(clGrayText));
    // The smaller fill leaves a grey border of one pixel and covers the lines drawn earlier
    // through the box, so buttons have to be drawn after lines.
    FillRect(dc, Rect(box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1), ColorToRGB(Color()));
    const COLORREF sign = ColorToRGB(clWindowText);
    FillRect(dc, Rect(cx - 2, cy, cx + 3, cy + 1), sign);
    // The bar across is the minus of an open node; this upright bar turns it into the plus of a
    // closed one.
    if (!Node->Expanded()) FillRect(dc, Rect(cx, cy - 2, cx + 1, cy + 3), sign);
}

void TCustomTreeView::Paint()
{
    TCanvas* c = Canvas();
    c->Font().Assign(*Font());
    c->Brush().SetColor(Color());
    c->Brush().SetStyle(bsSolid);
    c->FillRect(ClientRect());
    NMTVCUSTOMDRAW cd;
    cd.nmcd.dwDrawStage = CDDS_PREPAINT;
    cd.nmcd.hdc = c->Handle();
    cd.nmcd.rc = ClientRect();
    const LRESULT control = SendNotify(NM_CUSTOMDRAW, &cd);
    if (control & CDRF_SKIPDEFAULT) return;
    // The rows that show, held apart from the list the handlers' changes may rebuild.
    const auto& all = Rows();
    // The top row is cut to the size of the list, so the copy is empty rather than out of range
    // when there are no rows.
    const std::size_t first = std::min(all.size(), std::size_t(std::max(0, topRow_)));
    // Two rows more than the whole ones are taken, to cover a row cut off at the bottom. With a
    // height of 100 and rows of 16, the 6 whole rows leave 4 pixels that a seventh must fill; the
    // loop stops at the first row below the window.
    const std::vector<TTreeNode*> shown(all.begin() + std::ptrdiff_t(first),
                                        all.begin() + std::ptrdiff_t(std::min(all.size(), first + std::size_t(VisibleRowCount()) + 2)));
    const bool focused = Focused();
    for (int r = topRow_; r < topRow_ + int(shown.size()); ++r) {
        TTreeNode* node = shown[std::size_t(r - topRow_)];
        const TRect row = Rect(0, (r - topRow_) * itemHeight_, ClientWidth(), (r - topRow_ + 1) * itemHeight_);
        if (row.Top >= ClientHeight()) break;
        UINT state = 0;
        // Without focus the selection shows only if hideSelection_ is off.
        if (node == selected_ && (focused || !hideSelection_)) state |= CDIS_SELECTED;
        if (node == selected_ && focused) state |= CDIS_FOCUS;
        if (!Enabled()) state |= CDIS_DISABLED;
        // A fresh record for each row keeps the colours and state of the row before from carrying
        // over.
        cd = NMTVCUSTOMDRAW{};
        cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        cd.nmcd.rc = row;
        cd.nmcd.dwItemSpec = std::uintptr_t(node);
        cd.nmcd.uItemState = state;
        cd.nmcd.lItemlParam = LPARAM(node);
        cd.iLevel = node->Level();
        if ((state & CDIS_SELECTED) && focused) {
            cd.clrText = ColorToRGB(clHighlightText);
            cd.clrTextBk = ColorToRGB(clHighlight);
        } else if (state & CDIS_SELECTED) {
            cd.clrText = ColorToRGB(clWindowText);
            cd.clrTextBk = ColorToRGB(clBtnFace);
        } else {
            cd.clrText = ColorToRGB(Font()->Color());
            cd.clrTextBk = ColorToRGB(Color());
        }
        // The handler of the row before may have changed the canvas font.
        c->Font().Assign(*Font());
        HDC dc = c->Handle();
        cd.nmcd.hdc = dc;
        SetTextColor(dc, cd.clrText);
        SetBkColor(dc, cd.clrTextBk);
        const LRESULT item = (control & CDRF_NOTIFYITEMDRAW) ? SendNotify(NM_CUSTOMDRAW, &cd) : CDRF_DODEFAULT;
        if (!(item & CDRF_SKIPDEFAULT)) {
            if (!(item & CDRF_NEWFONT)) c->Font().Assign(*Font());
            // The handler and the line above may have changed the canvas, so its handle is asked
            // for again before drawing.
            dc = c->Handle();
            // The full row is filled before the lines and the button, which would otherwise be
            // painted over.
            if (RowSelect && (cd.nmcd.uItemState & CDIS_SELECTED)) FillRect(dc, row, cd.clrTextBk);
            if (showLines_) DrawLines(dc, node, row);
            if (showButtons_) DrawButton(dc, node, row);
            const std::string text = DisplayText(node);
            // The text is measured here and not taken from the width stored in the node, because
            // the handler may have chosen another font for this row.
            TSize size;
            GetTextExtentPoint32(dc, text, -1, size);
            const int left = TextLeft(node);
            const TRect box = Rect(left, row.Top, left + size.cx + 2 * kTextPad, row.Bottom);
            SetTextColor(dc, cd.clrText);
            SetBkColor(dc, cd.clrTextBk);
            SetBkMode(dc, OPAQUE);
            ExtTextOut(dc, left + kTextPad, row.Top + (itemHeight_ - size.cy) / 2, ETO_OPAQUE | ETO_CLIPPED, &box,
                       text, -1);
            if (cd.nmcd.uItemState & CDIS_FOCUS) DrawFocusRect(dc, RowSelect ? row : box);
        }
        // This stands outside the default drawing, so it depends on the handler's flag alone. The
        // record still holds the row's node and state; only the stage and the handle are renewed.
        if (item & CDRF_NOTIFYPOSTPAINT) {
            cd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
            cd.nmcd.hdc = c->Handle();
            SendNotify(NM_CUSTOMDRAW, &cd);
        }
    }
    // The flag comes from the answer given before any row was drawn, and this last notice lets a
    // handler draw over the finished rows.
    if (control & CDRF_NOTIFYPOSTPAINT) {
        cd = NMTVCUSTOMDRAW{};
        cd.nmcd.dwDrawStage = CDDS_POSTPAINT;
        cd.nmcd.hdc = c->Handle();
        cd.nmcd.rc = ClientRect();
        SendNotify(NM_CUSTOMDRAW, &cd);
    }
}

}  // namespace platform
