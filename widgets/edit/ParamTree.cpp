// The parameter tree. A map of this file, top to bottom:
// - Helpers: counting and listing a node text's hrefs, the text a row shows.
// - Parameters: a node's or the tree's parameter values read and written, their info,
//   nodes, indexes and counts (GetParamNodeIndex, GetParamItemRefs ...), their rectangles.
// - Looks: the published settings' setters, picture list, item height, updates.
// - Drawing: the part of a node text a row shows, NodeTextRect, DrawItem (the mini-HTML
//   text, hover and focus), DisplayText, CNNotify (custom draw).
// - Hit test: IsParam, the anchor and control at a point.
// - Mouse: a press and release on an anchor (a click, or an editor started), leaving an
//   anchor, hover, hints.
// - Keys: dialog codes, special keys, KeyDown and KeyPress (editing and advancing), Change.
// - Editing: PrepareParam, ControlUpdate and UpdateParam (the value written back and
//   reported), the pop-up editors shown (StartParamEdit by the anchor's class, folders,
//   pop-up lists), AdvanceEdit, EditParam.
#include "widgets/edit/ParamTree.h"

#include "base/DateTime.h"

#include <algorithm>

#include "base/ScopeGuard.h"
#include "base/StrUtils.h"
#include "base/StringList.h"
#include "platform/controls/CommCtrl.h"
#include "platform/controls/Menus.h"
#include "platform/forms/Dialogs.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/ImageList.h"
#include "widgets/edit/ParamMarkup.h"
#include "widgets/edit/PopupEditors.h"
#include "widgets/html/HtmlEngine.h"
#include "widgets/html/HtmlText.h"
#include "widgets/html/PictureContainer.h"
#include "widgets/html/VersionText.h"

namespace edit {

using namespace platform;

namespace {

// Occurrences of what in s, letter case ignored.
int CountNC(const std::string& s, const std::string& what)
{
    const std::string u = base::UpperCase(s), w = base::UpperCase(what);
    int n = 0;
    // Each search resumes one character after the last hit, not behind it, so overlapping hits
    // would count as well; the text "HREF=" cannot overlap itself.
    for (std::size_t p = u.find(w); p != std::string::npos; p = u.find(w, p + 1)) ++n;
    return n;
}

// The hrefs written as HREF=" in order.
std::vector<std::string> Hrefs(const std::string& s)
{
    std::vector<std::string> out;
    const std::string u = base::UpperCase(s);
    for (std::size_t p = u.find("HREF=\""); p != std::string::npos; p = u.find("HREF=\"", p + 1)) {
        // The name is cut from s and not from the upper-cased copy, so it keeps its letter case; 6
        // is the length of HREF=". A name without a closing quote ends the list, and the names
        // before it are kept.
        const std::size_t start = p + 6, end = s.find('"', start);
        if (end == std::string::npos) break;
        out.push_back(s.substr(start, end - start));
    }
    return out;
}

// The same limit serves DisplayText, DisplayTextBound and the text handed to the control in
// CNNotify, so the three speak of the same characters.
constexpr std::size_t kShownLength = 255;

std::string ShownText(const TTreeNode& node) { return html::HTMLStrip(node.Text(), html::HTMLVariant::Tree, kShownLength); }

}  // namespace

TParamTree::TParamTree(TComponent* AOwner) : TCustomTreeView(AOwner), cache_(std::make_unique<html::THTMLPictureCache>())
{
    // The control's own label editing stays off: a node text is markup, and it is changed through
    // the pop-up editors and the parameter setters instead.
    ReadOnly = true;
    ToolTips = false;
    // The editors are created once, hidden, with the tree as owner, and are reused for each edit.
    // ShowEditor therefore has to set up an editor's link again whenever it opens one.
    edit_ = new TPopupEdit(this);
    edit_->SetSubComponent(true);
    edit_->SetVisible(false);
    list_ = new TPopupListBox(this);
    list_->SetSubComponent(true);
    list_->SetVisible(false);
    spin_ = new TPopupSpinEdit(this);
    spin_->SetSubComponent(true);
    spin_->SetVisible(false);
    mask_ = new TPopupMaskEdit(this);
    mask_->SetSubComponent(true);
    mask_->SetVisible(false);
    date_ = new TPopupDatePicker(this);
    date_->SetSubComponent(true);
    date_->SetVisible(false);
    menu_ = new TPopupMenu(this);
}

// Defined here rather than left to the header, since deleting the picture cache through its smart
// pointer needs the complete class.
TParamTree::~TParamTree() = default;

std::string TParamTree::GetVersion() const { return html::VersionText(GetVersionNr()); }

// ---------------------------------------------------------------- parameters

std::string TParamTree::GetNodeParameter(TTreeNode* Node, const std::string& href) const
{
    std::string v;
    // A missing node, a missing parameter and a parameter with an empty text all give an empty
    // string; GetParamInfo tells them apart by its result.
    if (!Node || !GetHREFValue(Node->Text(), href, v)) return {};
    return InvHTMLPrep(v);
}

void TParamTree::SetNodeParameter(TTreeNode* Node, const std::string& href, const std::string& value)
{
    if (!Node) return;
    std::string s = Node->Text();
    // The value is escaped first, so a "<" in it cannot be read as a tag later. The node text is
    // set only after a replacement was made; otherwise the call ends without a sign.
    if (SetHREFValue(s, href, HTMLPrep(value))) Node->SetText(s);
}

// The node is the first one in item order that has the name, so with a name used twice the later
// node is reached through GetNodeParameter only.
std::string TParamTree::GetParameter(const std::string& href) const { return GetNodeParameter(GetParamRefNode(href), href); }

void TParamTree::SetParameter(const std::string& href, const std::string& value)
{
    SetNodeParameter(GetParamRefNode(href), href, value);
}

bool TParamTree::GetParamInfo(TTreeNode* Node, const std::string& href, std::string& value, std::string& cls,
                              std::string& props, std::string& hint) const
{
    // Mind the order of the strings: value comes before cls in this method but after it in
    // ExtractParamInfo. The value is still escaped here, and the class is upper-cased, which is
    // why StartParamEdit can compare it directly.
    return Node && ExtractParamInfo(Node->Text(), href, cls, value, props, hint);
}

TTreeNode* TParamTree::GetParamRefNode(const std::string& href) const
{
    for (int i = 0; i < Items()->Count(); ++i)
        if (GetParamNodeIndex(Items()->Item(i), href) != -1) return Items()->Item(i);
    return nullptr;
}

int TParamTree::GetParamNodeIndex(TTreeNode* Node, const std::string& href) const
{
    if (!Node) return -1;
    // The result counts from 0 among the node's quoted hrefs, and the callers store it as
    // focusIndex_. The whole name must match, letter case aside.
    const auto hrefs = Hrefs(Node->Text());
    for (std::size_t i = 0; i < hrefs.size(); ++i)
        if (base::SameText(hrefs[i], href)) return int(i);
    return -1;
}

int TParamTree::GetParamNodeRefCount(TTreeNode* Node) const { return Node ? CountNC(Node->Text(), "HREF=") : 0; }

int TParamTree::GetParamItemRefCount(int Index) const
{
    return Index >= 0 && Index < Items()->Count() ? GetParamNodeRefCount(Items()->Item(Index)) : 0;
}

std::string TParamTree::GetParamItemRefs(int Index, int n)
{
    if (Index < 0 || Index >= Items()->Count()) return {};
    const auto hrefs = Hrefs(Items()->Item(Index)->Text());
    if (hrefs.empty()) return {};
    // Names are returned upper-cased; lookups ignore letter case, so they can be passed straight
    // back to the other methods.
    if (n >= 0 && n < int(hrefs.size())) return base::UpperCase(hrefs[std::size_t(n)]);
    // An n outside the node's range falls back to its first name and moves the focus index there
    // too. This getter therefore changes state, and KeyPress relies on that: it asks for the name
    // before the rectangle of the focused link.
    if (!hrefs[0].empty()) focusIndex_ = 0;
    return base::UpperCase(hrefs[0]);
}

int TParamTree::GetParamRefCount() const
{
    int n = 0;
    for (int i = 0; i < Items()->Count(); ++i) n += GetParamNodeRefCount(Items()->Item(i));
    return n;
}

std::string TParamTree::GetParamRefs(int n) const
{
    if (n < 0) return {};
    for (int i = 0; i < Items()->Count(); ++i) {
        const auto hrefs = Hrefs(Items()->Item(i)->Text());
        // n shrinks by the hrefs of each node passed. With nodes of 2 and 3 hrefs, n = 3 is not
        // below 2, becomes 1, and picks the second href of the second node.
        if (n < int(hrefs.size())) return base::UpperCase(hrefs[std::size_t(n)]);
        n -= int(hrefs.size());
    }
    return {};
}

int TParamTree::GetParamIndex(const std::string& href) const
{
    int n = 0;
    for (int i = 0; i < Items()->Count(); ++i)
        for (const std::string& h : Hrefs(Items()->Item(i)->Text())) {
            // Counts on across node borders, in the same order as GetParamRefs, so the two are
            // inverse for names that occur once. For a repeated name the index of its first
            // occurrence is returned.
            if (base::SameText(h, href)) return n;
            ++n;
        }
    return -1;
}

void TParamTree::GetParamRect(const std::string& href, TRect& r)
{
    (void)href;
    TTreeNode* node = Selected();
    // The rectangle is looked up from the selection and focusIndex_, so callers set both before
    // they ask. Without a selection r is left as it was passed in.
    if (!node) return;
    TParamHit hit;
    const TRect t = NodeTextRect(node);
    // The point just inside the text's corner merely gives the engine a position; the focus flag
    // asks it to report the rectangle of the focused link.
    IsParam(Point(t.Left + 2, t.Top + 2), node, true, hit);
    r = hit.AnchorRect;
}

// ---------------------------------------------------------------- looks

void TParamTree::SetWordWrap(bool v)
{
    // Painting and hit testing lay the text out afresh from these fields each time, so this setter
    // and those below need no more than a repaint.
    wordWrap_ = v;
    Invalidate();
}

void TParamTree::SetHover(bool v)
{
    hover_ = v;
    Invalidate();
}

void TParamTree::SetParamColor(TColor c)
{
    paramColor_ = c;
    Invalidate();
}

void TParamTree::SetSelectionColor(TColor c)
{
    selectionColor_ = c;
    Invalidate();
}

void TParamTree::SetSelectionFontColor(TColor c)
{
    selectionFontColor_ = c;
    Invalidate();
}

void TParamTree::SetShowSelection(bool v)
{
    showSelection_ = v;
    Invalidate();
}

void TParamTree::SetLineSpacing(int v)
{
    lineSpacing_ = v;
    Invalidate();
}

void TParamTree::SetHTMLImages(TImageList* images)
{
    // Refer is given the old and the new list, so it has to run before images_ is overwritten.
    Refer(images_, images);
    images_ = images;
    Invalidate();
}

void TParamTree::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomTreeView::Notification(AComponent, Operation);
    // The list belongs to someone else and may go first; DrawItem and IsParam would otherwise pass
    // a dangling pointer to the engine.
    if (Operation == opRemove && AComponent == images_) images_ = nullptr;
}

void TParamTree::SetShadowColor(TColor c)
{
    shadowColor_ = c;
    Invalidate();
}

void TParamTree::SetShadowOffset(int v)
{
    shadowOffset_ = v;
    Invalidate();
}

void TParamTree::SetItemHeightEx(int h)
{
    // Setting the height the control already has is skipped, which saves a needless layout and
    // repaint.
    if (h != ItemHeight()) SetItemHeight(h);
}

int TParamTree::GetItemHeight() { return int(Perform(TVM_GETITEMHEIGHT, 0, 0)); }

void TParamTree::BeginUpdate()
{
    // Calls may nest: the first one stops the drawing and the EndUpdate that brings the count back
    // to 0 starts it again. Without a window handle there is nothing to stop, but the call is
    // counted all the same.
    if (updateCount_++ == 0 && HandleAllocated()) Perform(WM_SETREDRAW, 0);
}

void TParamTree::EndUpdate()
{
    // An EndUpdate without a BeginUpdate is ignored, so the count cannot fall below 0.
    if (updateCount_ == 0) return;
    if (--updateCount_ == 0 && HandleAllocated()) {
        Perform(WM_SETREDRAW, 1);
        // Changes made while redrawing was off have left no invalid area behind, so the whole
        // window with its frame and children is marked for painting.
        RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
    }
}

void TParamTree::InvalidateRectOf(const TRect& r)
{
    // Empty rectangles, such as the default ones of a hit without a link, are passed over.
    if (r.Right > r.Left) InvalidateRect(r);
}

// ---------------------------------------------------------------- drawing

namespace {

// What of a node text a row width pixels wide and lines lines high can show, tags kept.
// Without wrapping a line ends with its first piece past the row's end; wrapped, a word
// wider than the row stands alone on its line, cut at the row's end. A glyph is a pixel
// wide at least and takes at most kRawPerGlyph characters of the text ("&&permil;"), so
// each run of text between tags (and blanks or line breaks, when wrapped) keeps what
// reaches past the row's end, and the text what fills every line with a run that does.
// The engine then measures and draws no more than a row shows, and nothing is scanned
// past the first kRowTextScan characters. A tag cut in two is left out.
std::string RowPart(std::string_view text, int width, int lines, bool wrap)
{
    constexpr std::size_t kScan = kRowTextScan;
    constexpr std::size_t kRawPerGlyph = 10;
    constexpr int kReach = 64;  // what a glyph's overhang and the shadow add past the end
    // For a row 200 pixels wide this is 10 * (200 + 64) = 2640 characters for one unbroken run.
    const std::size_t run = kRawPerGlyph * std::size_t(std::max(0, width) + kReach);
    // With 3 lines the same row keeps up to 2640 * (2 * 3 + 1) = 18480 characters. Tags are not
    // counted against this, as they take no room of their own.
    const std::size_t total = run * (2 * std::size_t(std::max(1, lines)) + 1);
    const std::size_t end = std::min(text.size(), kScan);
    std::string part;
    std::size_t inRun = 0, kept = 0;
    for (std::size_t i = 0; i < end && kept < total;) {
        const char ch = text[i];
        if (ch == '<') {
            const std::size_t gt = text.find('>', i);
            // An unfinished tag ends the part here, since passing on its first half would let the
            // engine read it as something else.
            if (gt == std::string_view::npos || gt >= end) break;
            part.append(text.substr(i, gt + 1 - i));
            // A tag starts a new run, so text behind it is kept again even if the run before it
            // was cut.
            inRun = 0;
            i = gt + 1;
            continue;
        }
        if (ch == '\r' || ch == '\n' || (wrap && ch == ' ')) inRun = 0;
        else if (inRun++ >= run) {
            // Past its limit a run's characters are dropped, but the scan goes on: later tags and,
            // when wrapped, later words still count.
            ++i;
            continue;
        }
        part.push_back(ch);
        ++kept;
        ++i;
    }
    return part;
}

// The lines of the canvas font a row's rectangle holds, and one laid out past its bottom.
int RowLines(TCanvas& c, const TRect& row)
{
    // A row 16 pixels high with a 13 pixel font gives 16 / 13 + 2 = 3 lines. Both divisor and
    // height are held in range, so a font without height or an empty row does no harm.
    return std::max(0, row.Height()) / std::max(1, c.TextHeight("gh")) + 2;
}

}  // namespace

TRect TParamTree::NodeTextRect(TTreeNode* node) const
{
    // The height is that of the whole row, but the left edge is where the node's text begins.
    // DrawItem and IsParam both start from this rectangle; if one of them used another, links
    // would be hit beside the place where they are drawn.
    TRect row = node->DisplayRect(false);
    row.Left = TextLeft(node) + 1;
    row.Right = row.Left + ClientWidth();
    return row;
}

void TParamTree::DrawItem(NMTVCUSTOMDRAW& cd)
{
    auto* node = reinterpret_cast<TTreeNode*>(cd.nmcd.dwItemSpec);
    if (!node) return;
    TCanvas* c = Canvas();
    // The canvas is given the tree's font before RowLines measures with it; colours set for the
    // row painted before are replaced as well.
    c->Font().Assign(*Font());
    const bool selected = node == Selected();
    const bool focused = selected && Focused();
    TRect r = NodeTextRect(node);
    const std::string shown = RowPart(node->Text(), r.Width(), RowLines(*c, r), wordWrap_);
    html::HTMLDrawParams p;
    p.LineSpacing = lineSpacing_;
    p.Variant = html::HTMLVariant::Tree;
    p.Canvas = c;
    p.Images = images_;
    p.PictureCache = cache_.get();
    p.WordWrap = wordWrap_;  // drawn and hit-tested with the same flag
    html::HTMLDrawResult res;
    p.Text = shown;
    p.TextRect = r;
    p.MeasureOnly = true;
    p.ShadowOffset = 2;
    p.Selected = selected && showSelection_;
    p.HoverStyle = hover_;
    // A first pass that measures only: the height is needed before the text can be centred, and
    // the background must be painted before the text.
    html::HTMLDrawEx(p, res);
    const TRect full = r;
    // Centres the text in its row: with a height of 20 and a text of 14 it starts 3 pixels lower.
    // A taller text starts at the top. IsParam repeats this step, and the two must stay alike.
    if (res.MeasuredHeight < r.Height()) r.Top += (r.Height() - res.MeasuredHeight) / 2;
    if (selected && showSelection_) {
        c->Brush().SetColor(selectionColor_);
        c->Pen().SetColor(selectionColor_);
        c->Font().SetColor(selectionFontColor_);
        // The frame uses full, the rectangle from before the centring, so it spans the row's
        // height and not just that of the text.
        const TRect sel = Rect(full.Left, full.Top, ClientWidth() - 4, full.Bottom);
        c->Rectangle(sel);
        c->DrawFocusRect(sel);
    } else {
        c->Brush().SetColor(Color());
        // Covers the text area up to the window's right edge, so nothing of an earlier hover or
        // selection stays behind.
        c->FillRect(Rect(full.Left - 1, full.Top, ClientWidth(), full.Bottom));
    }
    TPoint mouse;
    GetCursorPos(mouse);
    mouse = ScreenToClient(mouse);
    // Starts from the measuring parameters, so text, width, wrapping and spacing are the same in
    // both passes; only what concerns position and looks is changed.
    html::HTMLDrawParams d = p;
    d.TextRect = r;
    d.MeasureOnly = false;
    d.HitX = mouse.X;
    d.HitY = mouse.Y;
    // The focus frame needs a selected node, a tree that has the keyboard focus and
    // ShowFocusBorder; -1 means no link.
    d.FocusLink = focused && ShowFocusBorder ? focusIndex_ : -1;
    // hoverAnchor_ is a link number within one node, so it counts only for the row that is stored
    // as hoverNode_.
    d.HoverLink = node == hoverNode_ ? hoverAnchor_ : -1;
    d.ShadowOffset = shadowOffset_;
    d.MouseDown = mouseDown_;
    d.LinkColor = selected && showSelection_ ? selectionFontColor_ : paramColor_;
    d.HoverBackColor = hover_ ? HoverColor : clNone;
    d.HoverFontColor = hover_ ? HoverFontColor : clNone;
    d.ShadowColor = shadowColor_;
    html::HTMLDrawResult out;
    // With a clear brush the glyphs do not fill their background and the selection colour shows
    // through. It is set back to solid after the drawing, for the next user of the canvas.
    c->Brush().SetStyle(bsClear);
    // A text wrapped onto more lines than its row holds is cut at the row's edges.
    SaveDC(c->Handle());
    IntersectClipRect(c->Handle(), full.Left - 1, full.Top, ClientWidth(), full.Bottom);
    html::HTMLDrawEx(d, out);
    // The -1 restores the state saved last, and with it the clipping from before; each SaveDC
    // needs its RestoreDC.
    RestoreDC(c->Handle(), -1);
    c->Brush().SetStyle(bsSolid);
}

// The text a row shows: its markup stripped, at most 255 characters, up to a null.
std::string TParamTree::DisplayText(TTreeNode* Node)
{
    if (!Node) return {};
    std::string s = ShownText(*Node);
    if (const std::size_t end = s.find('\0'); end != std::string::npos) s.resize(end);
    return s;
}

// The rows of a tree are bounded one after another: their shown texts are summed without
// being made, or, where one must be measured, made in the same room.
int TParamTree::DisplayTextBound(TTreeNode* Node)
{
    if (!Node) return 0;
    // When the canvas has a table of advances and the text has no tab, the bound is summed from
    // the markup directly. Otherwise the stripped text is made in boundText_, a member whose room
    // is reused from row to row.
    if (const TTextBoundTable table = Canvas()->TextBoundTable();
        table.advances64 && Node->Text().find('\t') == std::string::npos) {
        std::size_t count = 0;
        const std::int64_t sum64 = html::HTMLStripWeight(Node->Text(), kShownLength, table.advances64, count);
        return TextWidthBoundOf(table, sum64, count);
    }
    html::HTMLStripInto(boundText_, Node->Text(), html::HTMLVariant::Tree, kShownLength);
    if (const std::size_t end = boundText_.find('\0'); end != std::string::npos) boundText_.resize(end);
    return Canvas()->TextWidthBound(boundText_);
}

void TParamTree::CNNotify(TMessage& m)
{
    NMHDR* h = NMHdrOf(m);
    if (h->code == NM_CUSTOMDRAW) {
        auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(m.LParam);
        switch (cd->nmcd.dwDrawStage) {
        // The control has to be asked for item notifications here, or the item stages below would
        // not arrive.
        case CDDS_PREPAINT: m.Result = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT; return;
        case CDDS_ITEMPREPAINT:
            // Removes the selected and focus states and gives text and background the same colour,
            // so that what the control draws itself does not show. The row's real look comes from
            // DrawItem after the item is painted.
            cd->nmcd.uItemState &= ~UINT(CDIS_SELECTED | CDIS_FOCUS);
            cd->clrText = cd->clrTextBk = ColorToRGB(Color());
            SetTextColor(cd->nmcd.hdc, cd->clrText);
            SetBkColor(cd->nmcd.hdc, cd->clrTextBk);
            // Without this answer the post-paint stage, where DrawItem is called, would not be
            // sent for the item.
            m.Result = CDRF_NOTIFYPOSTPAINT;
            return;
        case CDDS_ITEMPOSTPAINT:
            DrawItem(*cd);
            m.Result = CDRF_DODEFAULT;
            return;
        default: break;
        }
    } else if (h->code == TVN_GETDISPINFO) {
        auto* info = reinterpret_cast<NMTVDISPINFO*>(m.LParam);
        auto* node = reinterpret_cast<TTreeNode*>(info->item.hItem);
        if (node && (info->item.mask & TVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0) {
            const std::string s = ShownText(*node);
            // One place of the buffer is kept for the closing null: with cchTextMax 10 at most 9
            // characters are copied. The test above makes sure that there is at least one place.
            const std::size_t n = std::min<std::size_t>(s.size(), std::size_t(info->item.cchTextMax - 1));
            std::copy_n(s.data(), n, info->item.pszText);
            info->item.pszText[n] = '\0';
            // Tells the control to keep the text and not to ask for it again.
            info->item.mask |= TVIF_DI_SETITEM;
        }
        return;
    } else if (h->code == TVN_DELETEITEM) {
        // A node made later may take the place of the one that goes: the hover goes with it.
        if (reinterpret_cast<NMTREEVIEW*>(m.LParam)->itemOld.hItem == hoverNode_) hoverNode_ = nullptr;
    }
    TCustomTreeView::CNNotify(m);
}

// ---------------------------------------------------------------- hit test

bool TParamTree::IsParam(TPoint pt, TTreeNode* node, bool focusRect, TParamHit& hit)
{
    // The hit is cleared first, so a caller that passes in an old one finds no leftovers when
    // there is no node at the point.
    hit = TParamHit{};
    if (!node) node = GetNodeAt(pt.X, pt.Y);
    if (!node) return false;
    TCanvas* c = Canvas();
    c->Font().Assign(*Font());
    TRect r = NodeTextRect(node);
    const std::string shown = RowPart(node->Text(), r.Width(), RowLines(*c, r), wordWrap_);
    html::HTMLDrawParams p;
    p.LineSpacing = lineSpacing_;
    p.Variant = html::HTMLVariant::Tree;
    p.Canvas = c;
    p.Text = shown;
    p.TextRect = r;
    p.Images = images_;
    p.PictureCache = cache_.get();
    p.MeasureOnly = true;
    p.HitTestOnly = true;
    p.WordWrap = wordWrap_;
    p.ShadowOffset = 2;
    html::HTMLDrawResult res;
    html::HTMLDrawEx(p, res);
    // The same centring as in DrawItem; without it the links would be hit above the place where
    // they are seen.
    if (res.MeasuredHeight < r.Height()) r.Top += (r.Height() - res.MeasuredHeight) / 2;
    // Laid out from x = 0, so that every rectangle the engine gives (some of it measured
    // from the start of the line) is in the same coordinates; shifted back below.
    const int dx = r.Left;
    OffsetRect(r, -dx, 0);
    p.TextRect = r;
    p.MeasureOnly = false;
    // The point is moved by the same distance as the rectangle. With the text starting at 40 and
    // the mouse at 55, the engine sees a text at 0 and a point at 15.
    p.HitX = pt.X - dx;
    p.HitY = pt.Y;
    p.FocusLink = focusRect ? focusIndex_ + 1 : -1;
    p.ReportFocusLinkRect = focusRect;
    html::HTMLDrawResult out;
    const bool over = html::HTMLDrawEx(p, out);
    // These two members change with each hit test, also with those made for keys and hints:
    // KeyDown reads linkCount_ right after its call, and DrawItem uses hoverAnchor_ for the
    // hovered row.
    linkCount_ = out.LinkCount;
    hoverAnchor_ = out.LinkUnderPoint;
    if (over && !out.AnchorValue.empty()) hit.Href = out.AnchorValue;
    // The control's fields are filled whether or not a link was hit. The result speaks of links
    // only, so callers interested in controls look at ControlID instead.
    hit.ControlID = out.ControlID;
    hit.ControlValue = out.ControlValue;
    hit.ControlType = out.ControlType;
    hit.AnchorRect = out.HoverRect;
    hit.ControlRect = out.ControlRect;
    // Back from the layout that starts at 0 to client coordinates, as callers invalidate these
    // rectangles and place editors by them.
    OffsetRect(hit.AnchorRect, dx, 0);
    OffsetRect(hit.ControlRect, dx, 0);
    return !hit.Href.empty();
}

// ---------------------------------------------------------------- mouse

void TParamTree::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomTreeView::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    mouseDown_ = true;
    TTreeNode* node = GetNodeAt(X, Y);
    if (!node) return;
    // The node is selected before an edit starts, since ShowEditor, PrepareParam and GetParamRect
    // work on the selection.
    SetSelected(node);
    TParamHit hit;
    IsParam(Point(X, Y), node, false, hit);
    if (!hit.ControlID.empty()) {
        InvalidateRectOf(hit.ControlRect);
        pressedControlRect_ = hit.ControlRect;
    } else {
        // A left edge of -1 marks that no control is pressed; MouseUp tests for it and sets it
        // again at its end.
        pressedControlRect_ = Rect(-1, -1, -1, -1);
    }
    if (!hit.Href.empty()) StartParamEdit(hit.Href, node, hit.AnchorRect);
}

void TParamTree::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomTreeView::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    mouseDown_ = false;
    TTreeNode* node = GetNodeAt(X, Y);
    if (node) {
        TParamHit hit;
        IsParam(Point(X, Y), node, false, hit);
        if (!hit.ControlID.empty()) {
            // A check box changes on release, not on press. Its state lives in the node text, so
            // the markup is rewritten: TRUE becomes FALSE, and any other value becomes TRUE.
            if (base::UpperCase(hit.ControlType) == "CHECK") {
                BeginUpdate();
                std::string s = node->Text();
                html::SetControlValue(s, hit.ControlID, base::UpperCase(hit.ControlValue) == "TRUE" ? "FALSE" : "TRUE",
                                      html::HTMLVariant::Tree);
                node->SetText(s);
                EndUpdate();
            }
            if (pressedControlRect_.Left != -1) InvalidateRectOf(pressedControlRect_);
        }
    }
    pressedControlRect_ = Rect(-1, -1, -1, -1);
}

void TParamTree::ParamExit()
{
    // The node left is found by its index, which is checked against the present count because
    // nodes may have been removed since. The fields are cleared below even when no event could be
    // raised.
    if (!hoverHref_.empty() && hoverNodeIndex_ >= 0 && hoverNodeIndex_ < Items()->Count()) {
        TTreeNode* old = Items()->Item(hoverNodeIndex_);
        if (OnParamExit) OnParamExit(this, old, hoverHref_, GetNodeParameter(old, hoverHref_));
    }
    hoverHref_.clear();
    hoverNodeIndex_ = -1;
    hoverAnchor_ = -1;
}

void TParamTree::MouseMove(TShiftState Shift, int X, int Y)
{
    // While an edit is open the hover state is frozen: no cursor change, no enter or exit event.
    if (!editing_) {
        TTreeNode* node = GetNodeAt(X, Y);
        if (node) {
            TParamHit hit;
            const int before = hoverAnchor_;
            (void)before;
            // Apart from filling hit, this call also updates hoverAnchor_, which the repaints
            // caused below will use.
            IsParam(Point(X, Y), node, false, hit);
            if (hit.Href.empty() && hoverNode_ && hover_) {
                InvalidateRectOf(hoverRect_);
                hoverNode_ = nullptr;
            }
            // Controls are followed apart from links: leaving one repaints its old place, and
            // entering one repaints the new place and stores it. Staying on the same control
            // repaints nothing.
            if (hit.ControlID.empty() && !hotControlID_.empty()) {
                InvalidateRectOf(hotControlRect_);
                hotControlID_.clear();
            } else if (!hit.ControlID.empty() && hit.ControlID != hotControlID_) {
                InvalidateRectOf(hit.ControlRect);
                hotControlID_ = hit.ControlID;
                hotControlRect_ = hit.ControlRect;
            }
            if (!hit.Href.empty()) {
                if (hover_ && (node != hoverNode_ || hit.AnchorRect.Left != hoverRect_.Left ||
                               hit.AnchorRect.Top != hoverRect_.Top))
                    InvalidateRectOf(hoverRect_);
                hoverNode_ = node;
                // The cursor is saved only when the hand is not shown yet. Going straight from one
                // link to the next would otherwise save the hand itself, and it could not be
                // undone.
                if (!handCursor_) {
                    savedCursor_ = Cursor();
                    SetCursor(crHandPoint);
                    handCursor_ = true;
                }
                if (hover_) InvalidateRectOf(hit.AnchorRect);
                // Kept for later moves: it is the area to repaint once the mouse is on another
                // link or on none.
                hoverRect_ = hit.AnchorRect;
                if (!base::SameText(hit.Href, hoverHref_) && node->AbsoluteIndex() != hoverNodeIndex_ &&
                    OnParamEnter)
                    OnParamEnter(this, node, hit.Href, GetNodeParameter(node, hit.Href));
                hoverHref_ = hit.Href;
                hoverNodeIndex_ = node->AbsoluteIndex();
            } else if (handCursor_) {
                // Leaving a link undoes what entering it did: the cursor comes back, ParamExit
                // raises the event and clears the names, and the old rectangle is repainted
                // without the hover look.
                SetCursor(savedCursor_);
                handCursor_ = false;
                ParamExit();
                if (hover_) InvalidateRectOf(hoverRect_);
            }
        } else if (handCursor_ || !hoverHref_.empty() || hoverNodeIndex_ != -1) {
            // The mouse is below the last row or beside the rows. ParamExit comes first, as it
            // still needs the stored name and index.
            ParamExit();
            if (handCursor_) SetCursor(savedCursor_);
            handCursor_ = false;
            hoverNode_ = nullptr;
            if (hover_) InvalidateRectOf(hoverRect_);
        }
    }
    TCustomTreeView::MouseMove(Shift, X, Y);
}

void TParamTree::CMHintShow(TCMHintShow& m)
{
    THintInfo* info = HintInfoOf(m);
    if (ParamHint && !editing_ && info) {
        TParamHit hit;
        // With no node given, IsParam finds the row at the cursor itself. Without a link there the
        // tree's usual hint handling takes over.
        if (IsParam(info->CursorPos, nullptr, false, hit)) {
            TTreeNode* node = GetNodeAt(info->CursorPos.X, info->CursorPos.Y);
            std::string value, cls, props, hint;
            GetParamInfo(node, hit.Href, value, cls, props, hint);
            // A parameter without a hint attribute shows its name instead.
            if (hint.empty()) hint = hit.Href;
            TPoint p;
            GetCursorPos(p);
            info->HintPos = Point(p.X + 10, p.Y - 10);
            bool show = true;
            if (OnParamHint) OnParamHint(this, node, hint, hint, show);
            info->HintStr = hint;
            // For this message 0 lets the hint appear and 1 holds it back, so the handler's flag
            // is turned round.
            m.Result = show ? 0 : 1;
            return;
        }
    }
    TCustomTreeView::CMHintShow(m);
}

// ---------------------------------------------------------------- keys

void TParamTree::WMGetDlgCode(TWMGetDlgCode& m)
{
    TCustomTreeView::WMGetDlgCode(m);
    // Added to the base class's answer, so that a dialog holding the tree leaves Return and the
    // arrow keys to it.
    m.Result |= DLGC_WANTALLKEYS;
}

void TParamTree::CMWantSpecialKey(TCMWantSpecialKey& m)
{
    // Claims Return for the tree; otherwise it could go to a form's default button and KeyPress
    // would not see it.
    if (m.WParam == VK_RETURN) m.Result = 1;
    else TCustomTreeView::CMWantSpecialKey(m);
}

void TParamTree::KeyDown(Word& Key, TShiftState Shift)
{
    if ((Key == VK_LEFT || Key == VK_RIGHT) && Selected()) {
        const TRect t = NodeTextRect(Selected());
        TParamHit hit;
        // Called for its side effect: it brings linkCount_ up to date for the selected node. The
        // hit itself is not used.
        IsParam(Point(t.Left + 2, t.Top + 2), Selected(), false, hit);
        if (linkCount_ > 1) {
            const int before = focusIndex_;
            if (Key == VK_LEFT) focusIndex_ = std::max(0, focusIndex_ - 1);
            else focusIndex_ = std::min(linkCount_ - 1, focusIndex_ + 1);
            // With 3 links and the focus on 2, Right changes nothing and the key goes on to the
            // tree, which can expand or collapse as usual. When the focus did move, the key is
            // used up and the row repainted.
            if (focusIndex_ != before) {
                Key = 0;
                InvalidateRectOf(Rect(0, t.Top, ClientWidth(), t.Bottom));
                return;
            }
        }
    }
    TCustomTreeView::KeyDown(Key, Shift);
}

void TParamTree::KeyPress(char& Key)
{
    if (Key == 13 && Selected() && CountNC(Selected()->Text(), "HREF=") > 0) {
        // This comes before GetParamRect because it may set a focus index that is out of range
        // back to 0, and the rectangle depends on that index.
        const std::string href = GetParamItemRefs(Selected()->AbsoluteIndex(), focusIndex_);
        TRect r;
        GetParamRect(href, r);
        StartParamEdit(href, Selected(), r);
        Key = 0;
        return;
    }
    TCustomTreeView::KeyPress(Key);
}

void TParamTree::Change(TTreeNode* Node)
{
    // The focus index is shared by all nodes. If the new node has fewer links than the index
    // needs, it starts again at the first one; otherwise the position is kept.
    if (Node && focusIndex_ >= GetParamNodeRefCount(Node)) focusIndex_ = 0;
    TCustomTreeView::Change(Node);
}

// ---------------------------------------------------------------- editing

void TParamTree::PrepareParam(const std::string& href, std::string& value)
{
    // The counterpart of the step in CommitParam: with EmptyParam "?", a value "?" opens as an
    // empty field, and a field left empty is written back as "?". Callers must fill their editor
    // after this call, since the value may have changed.
    if (!EmptyParam.empty() && value == EmptyParam) value.clear();
    if (OnParamPrepare) OnParamPrepare(this, Selected(), href, value);
    if (OnParamEditStart) OnParamEditStart(this, Selected(), href, value);
}

void TParamTree::ControlUpdate(TObject* Sender, const std::string& href, std::string value)
{
    (void)Sender;
    CommitParam(Selected(), href, std::move(value));
}

void TParamTree::CommitParam(TTreeNode* node, const std::string& href, std::string value)
{
    // The edit ends whatever its handlers do.
    const base::ScopeExit ended([this] { editing_ = false; });
    if (value.empty() && !EmptyParam.empty()) value = EmptyParam;
    if (OnParamEditDone) OnParamEditDone(this, node, href, value);
    UpdateParamOf(node, href, value);
}

void TParamTree::Delete(TTreeNode* Node)
{
    // An editor may still be open for this node; its commit must not write to a node that no
    // longer exists.
    if (Node == editNode_) editNode_ = nullptr;
    TCustomTreeView::Delete(Node);
}

void TParamTree::UpdateParam(const std::string& href, const std::string& value) { UpdateParamOf(Selected(), href, value); }

void TParamTree::UpdateParamOf(TTreeNode* node, const std::string& href, const std::string& value)
{
    if (!node) return;
    std::string s = node->Text(), old;
    // Leaves before any event is raised when the node has no such parameter.
    if (!GetHREFValue(s, href, old)) return;
    const std::string escaped = HTMLPrep(value);
    // Raised before the text is written and even if the value is the same as before;
    // OnParamChanged follows the writing and needs a real difference. Both pass the value in its
    // escaped form.
    if (OnParamSelect) OnParamSelect(this, node, href, escaped);
    if (!SetHREFValue(s, href, escaped)) return;  // nothing written, nothing reported
    node->SetText(s);
    if (old != escaped && OnParamChanged) OnParamChanged(this, node, href, old, escaped);
}

void TParamTree::ShowEditor(TWinControl* editor, TPopupEditorLink& link, const std::string& href)
{
    // Another parameter's edit still open in this editor is committed to its own node first.
    if (auto* e = dynamic_cast<TPopupEdit*>(editor); e && e->Visible()) e->Leave(false);
    // Set after the earlier edit was left, because its commit ends by clearing this flag. The link
    // is filled afterwards for the same reason: until then it still names the earlier parameter.
    editing_ = true;
    editNode_ = Selected();
    link.Cancelled = false;
    link.Href = href;
    link.OnCommit = [this](TObject*, const std::string& h, const std::string& v) {
        // The value goes to the node that was selected when the editor opened, so a click on
        // another row does not send it there.
        CommitParam(editNode_ ? editNode_ : Selected(), h, v);
    };
    link.OnReturn = [this](TObject* s) { AdvanceEdit(s); };
    link.OnCancel = [this](TObject*) { editing_ = false; };  // Esc ends the edit
    link.Tree = this;
    // A window of its own over the tree (placed in screen coordinates), in the tree's font.
    editor->Font()->Assign(*Font());
    editor->Show();
}

bool TParamTree::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    for (TWinControl* editor : {static_cast<TWinControl*>(edit_), static_cast<TWinControl*>(spin_),
                                static_cast<TWinControl*>(mask_), static_cast<TWinControl*>(date_),
                                static_cast<TWinControl*>(list_)})
        if (editor && editor->Visible() && CanFocus()) {
            SetFocus();  // the editor's focus loss commits and hides it
            editor->Hide();
        }
    return TCustomTreeView::DoMouseWheel(Shift, WheelDelta, MousePos);
}

void TParamTree::StartParamEdit(const std::string& href, TTreeNode* Node, TRect r)
{
    if (!Node) return;
    std::string value, cls, props, hint;
    // Read before the focus index is touched, so a name the node does not have changes nothing.
    if (!GetParamInfo(Node, href, value, cls, props, hint)) return;
    focusIndex_ = std::max(0, GetParamNodeIndex(Node, href));
    // A link without a class has no editor: it is a plain click, and the handler may change the
    // value in place. The value is written back only when it differs from the copy taken after
    // PrepareParam.
    if (cls.empty()) {
        if (!OnParamClick) return;
        editing_ = true;
        PrepareParam(href, value);
        const std::string copy = value;
        OnParamClick(this, Node, href, value);
        if (value != copy) ControlUpdate(this, href, value);
        editing_ = false;
        return;
    }
    base::TStringList choices;
    // The anchor's top left on the screen: the editors are windows of their own.
    const TPoint at = ClientToScreen(Point(r.Left, r.Top));
    if (cls == "TOGGLE") {
        PropToList(InvHTMLPrep(props), choices);
        if (choices.Count() < 2) return;
        // With the choices Yes and No, a value of Yes turns to No, and anything else turns to Yes.
        // The value is unescaped for the comparison because the choices were unescaped too.
        const std::string next = InvHTMLPrep(value) == choices.Get(0) ? choices.Get(1) : choices.Get(0);
        ControlUpdate(this, href, next);
    } else if (cls == "EDIT") {
        ShowEditor(edit_, edit_->Link, href);
        edit_->GrowWithText = EditAutoSize;
        // An anchor with a very short text still gets an editor 16 pixels wide.
        PlacePopup(edit_, at.X + 2, at.Y - 2, std::max(16, r.Width()), at.Y);
        std::string v = InvHTMLPrep(value);
        PrepareParam(href, v);
        edit_->SetText(v);
        edit_->SetFocus();
        edit_->SelectAll();
    } else if (cls == "SPIN") {
        ShowEditor(spin_, spin_->Link, href);
        PlacePopup(spin_, at.X + 2, at.Y - 2, std::max(16, r.Width()) + 16, at.Y);
        std::string v = InvHTMLPrep(value);
        PrepareParam(href, v);
        spin_->SetText(v);
        spin_->SetValue(spin_->Value());  // a text that is no whole number starts at 0
        spin_->SetFocus();
    } else if (cls == "DATE" || cls == "TIME") {
        if (cls == "TIME") date_->ReInit();
        date_->SetKind(cls == "TIME" ? dtkTime : dtkDate);
        ShowEditor(date_, date_->Link, href);
        PlacePopup(date_, at.X + 2, at.Y - 2, std::max(64, r.Width()), at.Y);
        std::string v = InvHTMLPrep(value);
        PrepareParam(href, v);
        base::TDateTime t = 0;
        // A text that cannot be read as a time or date sets nothing, and the editor opens with
        // what the picker holds.
        if (cls == "TIME" ? base::TryStrToTime(v, t) : base::TryStrToDate(v, t)) {
            if (cls == "TIME") date_->SetTime(t);
            else date_->SetDate(t);
        }
        // Wide enough for its whole text (the year of a short date).
        PlacePopup(date_, date_->Left(), date_->Top(), std::max(date_->Width(), date_->FittingWidth()), at.Y);
        date_->SetFocus();
    } else if (cls == "MASK") {
        ShowEditor(mask_, mask_->Link, href);
        PlacePopup(mask_, at.X, at.Y - 2, std::max(16, r.Width()) + 16, at.Y);
        std::string v = InvHTMLPrep(value);
        PrepareParam(href, v);
        mask_->SetEditMask(props);  // as written
        mask_->SetText(v);
        mask_->SetFocus();
    } else if (cls == "MENU" || cls == "LIST") {
        PropToList(InvHTMLPrep(props), choices);
        // Sorted before the handler is called, so it sees the final order, and entries it adds
        // stay where it puts them.
        if (ParamListSorted) choices.Sort();
        bool doPopup = true;
        const auto& ev = cls == "MENU" ? OnParamPopup : OnParamList;
        if (ev) ev(this, Node, href, choices, doPopup);
        // The handler can stop the pop-up; nothing has been shown or marked as an edit up to this
        // point.
        if (!doPopup) return;
        std::string v = InvHTMLPrep(value);
        if (cls == "MENU") {
            editing_ = true;
            // The menu is built anew for each use. Its items are owned by the menu and report to
            // HandlePopup.
            menu_->Items()->Clear();
            for (int i = 0; i < choices.Count(); ++i) {
                auto* item = new TMenuItem(menu_);
                item->SetCaption(choices.Get(i));
                item->OnClick = [this](TObject* s) { HandlePopup(s); };
                menu_->Items()->Add(item);
            }
            // A menu item knows only its caption, so the parameter's name is left here for
            // HandlePopup and must be set before the menu opens.
            menuParam_ = href;
            PrepareParam(href, v);
            const TPoint at = ClientToScreen(Point(r.Left, r.Bottom + 2));
            menu_->Popup(at.X, at.Y);
            editing_ = false;
        } else {
            ShowEditor(list_, list_->Link, href);
            list_->Items().Clear();
            for (int i = 0; i < choices.Count(); ++i) list_->Items().Add(choices.Get(i));
            PrepareParam(href, v);
            // A value that is not among the choices gives -1, which selects no entry.
            list_->SetItemIndex(list_->Items().IndexOf(v));
            // The width is settled before the placing, which reads it; the list then opens
            // directly under the anchor.
            list_->SizeDropDownWidth();
            PlacePopup(list_, at.X, at.Y + r.Height(), list_->Width(), at.Y);
            list_->SetFocus();
            editing_ = false;
        }
    } else if (cls == "DIR") {
        std::string v = InvHTMLPrep(value);
        editing_ = true;
        PrepareParam(href, v);
        StartParamDir(href, v, r);
        editing_ = false;
    } else if (cls == "QUERY") {
        std::string v = InvHTMLPrep(value);
        PrepareParam(href, v);
        // There is no editor for this class: the handler supplies the value, and what it leaves in
        // v is committed at once. Without a handler the prepared value is committed.
        if (OnParamQuery) OnParamQuery(this, Node, href, v);
        ControlUpdate(this, href, v);
    } else if (cls == "CUSTOM") {
        std::string v = InvHTMLPrep(value);
        PrepareParam(href, v);
        editing_ = true;
        if (OnParamCustomEdit) {
            TRect screen = r;
            // The rectangle is moved by the distance between client and screen coordinates and
            // keeps its size, so the handler can place a window of its own with it.
            const TPoint tl = ClientToScreen(Point(r.Left, r.Top));
            OffsetRect(screen, tl.X - r.Left, tl.Y - r.Top);
            OnParamCustomEdit(this, Selected(), href, v, props, screen);
        }
    }
}

void TParamTree::StartParamDir(const std::string& href, const std::string& value, TRect r)
{
    TBrowseFolderDialog dialog(this);
    dialog.Title = "Select directory";
    std::string folder = value;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    dialog.Directory = folder;
    dialog.Position = ClientToScreen(Point(r.Left, r.Bottom));
    // A cancelled dialog leaves the node as it is. The chosen folder goes through UpdateParam, so
    // OnParamSelect and OnParamChanged can follow but OnParamEditDone does not.
    if (dialog.Execute()) UpdateParam(href, dialog.Directory);
}

void TParamTree::HandlePopup(TObject* Sender)
{
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    TTreeNode* node = Selected();
    if (!item || !node) return;
    std::string value = item->Caption();
    // In a menu caption "&" marks the access key, so it is taken out before the caption is used as
    // the value.
    value.erase(std::remove(value.begin(), value.end(), '&'), value.end());
    std::string s = node->Text(), old;
    if (!GetHREFValue(s, menuParam_, old)) return;
    if (OnParamSelect) OnParamSelect(this, node, menuParam_, value);
    // A choice is written as it stands: the choices are markup already.
    if (!SetHREFValue(s, menuParam_, value)) return;
    node->SetText(s);
    if (old != value && OnParamChanged) OnParamChanged(this, node, menuParam_, old, value);
}

void TParamTree::AdvanceEdit(TObject* Sender)
{
    (void)Sender;
    if (!AdvanceOnReturn || focusIndex_ == -1 || !Selected()) return;
    const std::string here = GetParamItemRefs(Selected()->AbsoluteIndex(), focusIndex_);
    const int index = GetParamIndex(here);
    // Goes round at the end: with 5 parameters, index 3 leads to 4 and index 4 to 0. A name that
    // is not found also leads to the first one.
    const int next = index < 0 || index + 1 >= GetParamRefCount() ? 0 : index + 1;
    const std::string href = GetParamRefs(next);
    TTreeNode* node = GetParamRefNode(href);
    if (!node) return;
    SetSelected(node);
    // Set after the selection, because selecting a node can run Change, which may put the index
    // back to 0. GetParamRect below needs both to be right.
    focusIndex_ = GetParamNodeIndex(node, href);
    std::string value, cls, props, hint;
    GetParamInfo(node, href, value, cls, props, hint);
    // A parameter without a class has no editor; it receives the selection and the focus, but its
    // click is not raised.
    if (cls.empty()) return;
    TRect r;
    GetParamRect(href, r);
    StartParamEdit(href, node, r);
}

void TParamTree::EditParam(const std::string& href)
{
    TTreeNode* node = GetParamRefNode(href);
    if (!node) return;
    SetSelected(node);
    // False opens this node alone and leaves the nodes below it as they are. The rectangle is
    // asked for afterwards, when the rows have their places.
    node->Expand(false);
    focusIndex_ = GetParamNodeIndex(node, href);
    TRect r;
    GetParamRect(href, r);
    StartParamEdit(href, node, r);
}

}  // namespace edit
