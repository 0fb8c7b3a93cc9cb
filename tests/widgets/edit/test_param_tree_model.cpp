// The parameter tree against a model of its rows kept here: random keys, clicks, wheel and
// scroll bar steps, expands and collapses, nodes added and deleted, and values edited in the
// pop-up edit (Enter, Esc, the wheel leaving it). After each step the rows that show, their
// order, the top row, the selected row, the focused anchor and every node's text and value
// are compared with the model, and the selection's fill is looked for on the painted rows.
#include "EditFixture.h"

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/TestRig.h"
#include "platform/controls/TreeView.h"
#include "support/Generators.h"
#include "widgets/edit/ParamTree.h"
#include "widgets/edit/PopupEditors.h"

using namespace edit;
using namespace platform;
using edittest::EditTest;

namespace {

// Row height for the whole test. Page(), the click's row, DisplayRect's expected tops and the
// sampled pixels are all worked out from it, so the tree must be given this same height.
constexpr int kItem = 18;
// Compared exactly with a painted pixel, so it has to differ from the white the rows are painted
// on.
const TColor kSelection = TColor(0x00C08040);

// The markup's four escapes, written here for the model.
std::string Escaped(const std::string& s)
{
    // One pass over the input, so the ampersand of an entity just written is not escaped again:
    // "<&" gives "&lt;&amp;".
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

struct MAnchor {
    std::string href;
    bool editable = true;
    std::string value;  // as the user sees it; "?" stands for empty
};

// A node's id is its index in TreeModel::nodes. Ids are not reused within a run: a deleted node
// keeps its entry with gone set, so later ids still index correctly.
struct MNode {
    int id = 0;
    int parent = -1;
    std::vector<int> children;
    // Stays true when the last child is deleted, so a child added afterwards shows at once.
    bool expanded = false;
    bool gone = false;
    std::vector<MAnchor> anchors;
    // Not to be used once gone is set, as the tree's node has been deleted by then. Live() leaves
    // such entries out.
    TTreeNode* node = nullptr;
};

// The rows, the top row, the selection and the focused anchor as the tree's rules give them.
struct TreeModel {
    // Adding an entry can move the storage, so a reference from N() or ChildrenOf() must not be
    // held across NewNode.
    std::vector<MNode> nodes;
    std::vector<int> top;  // top-level ids in order
    int selected = -1;
    // A row number and not a node: rows inserted above it change which node is on top. After Clamp
    // it lies between 0 and the row count less a page.
    int topRow = 0;
    // Index into the selected node's anchors. It is carried over to the next selected node when
    // that one has enough anchors, and goes back to 0 otherwise.
    int focus = 0;

    std::vector<int>& ChildrenOf(int parent) { return parent < 0 ? top : nodes[std::size_t(parent)].children; }
    MNode& N(int id) { return nodes[std::size_t(id)]; }
    bool HasChildren(int id) { return !N(id).children.empty(); }

    // Must equal the tree's stored text character for character, attribute order and spaces
    // included. Node 3 with one editable anchor of value a&b gives: N3 <a href="p3x0"
    // class="EDIT">a&amp;b</a>.
    std::string Text(int id)
    {
        std::string s = "N" + std::to_string(id);
        for (const MAnchor& a : N(id).anchors) {
            s += " <a href=\"" + a.href + "\"";
            if (a.editable) s += " class=\"EDIT\"";
            s += ">" + Escaped(a.value) + "</a>";
        }
        return s;
    }
    std::string Shown(int id)
    {
        std::string s = "N" + std::to_string(id);
        for (const MAnchor& a : N(id).anchors) s += " " + Escaped(a.value);  // stripping keeps entities
        return s;
    }
    // Parents come before their children. Below a collapsed node nothing is listed, even where a
    // descendant's own expanded flag is set.
    void Walk(const std::vector<int>& list, std::vector<int>& out)
    {
        for (int id : list) {
            out.push_back(id);
            if (N(id).expanded) Walk(N(id).children, out);
        }
    }
    std::vector<int> Rows()
    {
        std::vector<int> out;
        Walk(top, out);
        return out;
    }
    // Gives -1 for a node under a collapsed parent and for a deleted one, since neither is reached
    // by the walk.
    int RowOf(int id)
    {
        const auto rows = Rows();
        const auto it = std::find(rows.begin(), rows.end(), id);
        return it == rows.end() ? -1 : int(it - rows.begin());
    }
    int Level(int id)
    {
        int l = 0;
        for (int p = N(id).parent; p >= 0; p = N(p).parent) ++l;
        return l;
    }
    // A node does not count as inside itself, so Remove tests for the node itself separately.
    bool Inside(int id, int ancestor)
    {
        for (int p = N(id).parent; p >= 0; p = N(p).parent)
            if (p == ancestor) return true;
        return false;
    }
    // With 20 rows and a page of 11 the top row can be 9 at most. When all rows fit, it is 0.
    void Clamp(int page) { topRow = std::clamp(topRow, 0, std::max(0, int(Rows().size()) - page)); }
    // Scrolls by the least that shows the whole row: with top row 0 and a page of 11, row 15 moves
    // the top to 5, and row 10 moves nothing.
    void IntoView(int id, int page)
    {
        const int row = RowOf(id);
        if (row < 0) return;
        if (row < topRow) topRow = row;
        else if (row >= topRow + page) topRow = row - page + 1;
    }
    void Changed(int id)
    {
        if (id >= 0 && focus >= int(N(id).anchors.size())) focus = 0;
    }
    // A selection by the user or the program: parents opened, the row brought into view.
    // A selection by the program of the node already selected changes nothing.
    void Select(int id, int page, bool byUser = true)
    {
        // A user's selection of the node already selected goes on from here, because it still has
        // to bring the row back into view.
        if (id < 0 || (!byUser && id == selected)) return;
        // Has to come before IntoView, which finds no row for a node under a closed parent. The
        // node's own expanded flag is left alone, which Collapse relies on.
        for (int p = N(id).parent; p >= 0; p = N(p).parent) N(p).expanded = true;
        Clamp(page);
        const bool changed = id != selected;
        selected = id;
        IntoView(id, page);
        if (changed) Changed(id);
    }
    void Expand(int id)
    {
        // A node without children is not marked expanded, so children it gets later stay hidden
        // until it is opened.
        if (HasChildren(id)) N(id).expanded = true;
    }
    void Collapse(int id, int page)
    {
        if (!N(id).expanded) return;
        N(id).expanded = false;
        Clamp(page);
        // The selection may not stay on a hidden row, so it moves up to the collapsed node. The
        // clamp comes first, as the scroll into view starts from the top row left by the shorter
        // list.
        if (selected >= 0 && Inside(selected, id)) Select(id, page);
    }
};

class ParamTreeModelTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        form->SetBounds(100, 100, 480, 360);
        tree = new TParamTree(form);
        tree->SetParent(form);
        tree->SetBounds(10, 10, 360, 200);
        tree->SetColor(clWhite);
        tree->SetItemHeight(kItem);
        // Keeps every row one kItem high. With wrapped rows, dividing a y by the item height would
        // no longer give the row.
        tree->SetWordWrap(false);
        tree->SetShowSelection(true);
        tree->SetSelectionColor(kSelection);
        tree->SetSelectionFontColor(clWhite);
        tree->HandleNeeded();
        tree->SetFocus();
    }
    // Counts whole rows only: a client height of 200 gives 11, with 2 pixels of a twelfth row
    // showing. Read it again after a change of height.
    int Page() const { return std::max(1, tree->ClientHeight() / kItem); }

    TParamTree* tree = nullptr;
    TreeModel m;
    // Points at the generator of the current seed, which lives inside the loop body. The steps
    // that draw numbers can only run while it is set.
    testsupport::TRandom* r = nullptr;
    // Printed with the failures of the random test, so the seed and every step up to the mismatch
    // can be read back.
    std::ostringstream trace;

    std::string RandomValue()
    {
        static const char kChars[] = "ab12.&<>\"x-";
        const int n = r->Below(6);
        std::string s;
        // The array's size includes the terminating null, which the -1 keeps from being drawn. The
        // set holds the characters that need escaping but no "?", so that mark can't be mistaken
        // for a typed value.
        for (int i = 0; i < n; ++i) s += kChars[r->Below(int(sizeof kChars) - 1)];
        return s;
    }
    // Only records the node. The caller still has to put the id in its parent's list and Bind it
    // to the tree's node.
    int NewNode(int parent)
    {
        MNode n;
        n.id = int(m.nodes.size());
        n.parent = parent;
        // None to three, so that Left and Right meet rows where they act on the tree at once and
        // rows where they first move between anchors.
        const int anchors = r->Below(4);
        for (int k = 0; k < anchors; ++k) {
            MAnchor a;
            a.href = "p" + std::to_string(n.id) + "x" + std::to_string(k);
            a.editable = r->Below(4) != 0;
            a.value = r->Chance(20) ? "?" : RandomValue();
            if (a.value.empty()) a.value = "?";
            n.anchors.push_back(a);
        }
        m.nodes.push_back(n);
        return n.id;
    }
    void Bind(int id, TTreeNode* node)
    {
        m.N(id).node = node;
        // The id is stored plus one so that id 0 isn't a null pointer. IdOf takes the one off
        // again, and a node without data reads as -1, like no node.
        node->SetData(reinterpret_cast<void*>(std::intptr_t(id) + 1));
    }
    static int IdOf(const TTreeNode* node) { return node ? int(reinterpret_cast<std::intptr_t>(node->Data())) - 1 : -1; }
    // Includes nodes hidden under collapsed parents, so deletes, expands and program selections
    // reach those too.
    std::vector<int> Live()
    {
        std::vector<int> out;
        for (const MNode& n : m.nodes)
            if (!n.gone) out.push_back(n.id);
        return out;
    }
    int AnyLive()
    {
        const auto live = Live();
        return live.empty() ? -1 : live[std::size_t(r->Below(int(live.size())))];
    }

    // ---- steps
    void Add()
    {
        const int target = AnyLive();
        const int kind = target < 0 ? 0 : r->Below(4);
        // Nodes at level 4 get no children, which bounds the depth. The step is drawn afresh, and
        // ends as soon as another kind or a shallower target comes up.
        if (target >= 0 && kind >= 2 && m.Level(target) >= 4) return Add();
        if (kind == 0) {  // at the end of the top level
            const int id = NewNode(-1);
            trace << "add top " << id << "\n";
            m.top.push_back(id);
            Bind(id, tree->Items()->Add(nullptr, m.Text(id)));
        } else if (kind == 1) {  // before a node
            // Created before the sibling list is taken below, since growing the node storage could
            // leave that reference dangling.
            const int id = NewNode(m.N(target).parent);
            trace << "insert " << id << " before " << target << "\n";
            auto& sib = m.ChildrenOf(m.N(target).parent);
            sib.insert(std::find(sib.begin(), sib.end(), target), id);
            Bind(id, tree->Items()->Insert(m.N(target).node, m.Text(id)));
        } else {  // a child, last or first
            const int id = NewNode(target);
            const bool first = kind == 3;
            trace << "add child " << id << (first ? " first" : " last") << " of " << target << "\n";
            auto& ch = m.N(target).children;
            ch.insert(first ? ch.begin() : ch.end(), id);
            Bind(id, first ? tree->Items()->AddChildFirst(m.N(target).node, m.Text(id))
                           : tree->Items()->AddChild(m.N(target).node, m.Text(id)));
        }
        // The top row keeps its number through an insert, even when the new row lands above it.
        m.Clamp(Page());
    }
    void MarkGone(int id)
    {
        m.N(id).gone = true;
        for (int c : m.N(id).children) MarkGone(c);
    }
    void Remove()
    {
        const int id = AnyLive();
        if (id < 0) return;
        trace << "delete " << id << "\n";
        int moveTo = -1;
        // Taken before the delete. A selection deeper in the deleted branch is lost just as one on
        // the node itself is.
        const bool inside = m.selected == id || (m.selected >= 0 && m.Inside(m.selected, id));
        auto& sib = m.ChildrenOf(m.N(id).parent);
        const auto at = std::find(sib.begin(), sib.end(), id) - sib.begin();
        if (inside) {
            // The next sibling takes the selection, then the previous one, then the parent. Of 4,
            // 7, 9, deleting the selected 4 selects 7, and deleting 9 also selects 7. A lone
            // top-level node leaves -1, no selection.
            if (at + 1 < sib.end() - sib.begin()) moveTo = sib[std::size_t(at + 1)];
            else if (at > 0) moveTo = sib[std::size_t(at - 1)];
            else moveTo = m.N(id).parent;
        }
        TTreeNode* node = m.N(id).node;
        sib.erase(sib.begin() + at);
        MarkGone(id);
        node->Delete();
        m.Clamp(Page());
        if (inside) {
            // Set directly and not through Select, because a selection moved by a delete doesn't
            // scroll its row into view. The top row is only clamped.
            m.selected = moveTo;
            m.Changed(moveTo);
        }
    }
    void Key()
    {
        // Left and Right are listed twice to be drawn twice as often, as they have the most
        // branches.
        static const Word kKeys[] = {VK_UP, VK_DOWN, VK_HOME, VK_END, VK_PRIOR, VK_NEXT,
                                     VK_LEFT, VK_RIGHT, VK_LEFT, VK_RIGHT, VK_ADD, VK_SUBTRACT};
        const Word key = r->Pick(kKeys);
        trace << "key " << key << "\n";
        const auto rows = m.Rows();
        const int page = Page();
        const int row = m.RowOf(m.selected);
        const int last = int(rows.size()) - 1;
        // Clamping makes Up on the first row and Down on the last select the same row again, which
        // still scrolls it into view. Needs at least one row, hence the check below.
        auto at = [&](int i) { return rows[std::size_t(std::clamp(i, 0, last))]; };
        if (!rows.empty()) {
            switch (key) {
            case VK_UP: m.Select(row < 0 ? at(0) : at(row - 1), page); break;
            case VK_DOWN: m.Select(row < 0 ? at(0) : at(row + 1), page); break;
            case VK_HOME: m.Select(at(0), page); break;
            case VK_END: m.Select(at(last), page); break;
            // A page key moves one row less than a page: with a page of 11, from row 20 to row 10.
            // With no selection it counts from row 0.
            case VK_PRIOR: m.Select(at(std::max(0, row) - std::max(1, page - 1)), page); break;
            case VK_NEXT: m.Select(at(std::max(0, row) + std::max(1, page - 1)), page); break;
            case VK_LEFT:
            case VK_RIGHT: {
                if (m.selected < 0) break;
                // Between the anchors of a row with more than one first.
                const int links = int(m.N(m.selected).anchors.size());
                if (links > 1) {
                    const int to = key == VK_LEFT ? std::max(0, m.focus - 1) : std::min(links - 1, m.focus + 1);
                    // At the end of the anchors the focus can't move and the key goes on to the
                    // tree. With three anchors and focus 2, Right opens the node. A key that does
                    // move the focus leaves the top row alone.
                    if (to != m.focus) {
                        m.focus = to;
                        break;
                    }
                }
                const int s = m.selected;
                if (key == VK_LEFT) {
                    if (m.N(s).expanded && m.HasChildren(s)) m.Collapse(s, page);
                    else if (m.N(s).parent >= 0) m.Select(m.N(s).parent, page);
                } else if (m.HasChildren(s)) {
                    // The first Right opens the node and keeps the selection. Only a Right on an
                    // open node steps to its first child.
                    if (!m.N(s).expanded) m.Expand(s);
                    else m.Select(m.N(s).children.front(), page);
                }
                break;
            }
            case VK_ADD:
                if (m.selected >= 0) m.Expand(m.selected);
                break;
            case VK_SUBTRACT:
                if (m.selected >= 0) m.Collapse(m.selected, page);
                break;
            default: break;
            }
        }
        SendKey(tree, key);
        m.Clamp(Page());
    }
    void ProgramExpandOrCollapse()
    {
        const int id = AnyLive();
        if (id < 0) return;
        if (r->Chance(50)) {
            trace << "expand " << id << "\n";
            // Parents are not opened, so expanding a node inside a collapsed branch changes no
            // rows until that branch is opened.
            m.Expand(id);
            m.N(id).node->Expand(false);
        } else {
            trace << "collapse " << id << "\n";
            m.Collapse(id, Page());
            m.N(id).node->Collapse(false);
        }
        m.Clamp(Page());
    }
    void ProgramSelect()
    {
        const int id = AnyLive();
        if (id < 0) return;
        trace << "select " << id << "\n";
        m.Select(id, Page(), false);
        tree->SetSelected(m.N(id).node);
    }
    void Click()
    {
        // The point can fall on the partly shown bottom row. With a client height of 200, y 199 is
        // 11 rows below the top, one past the page, so selecting it scrolls down by one.
        const int y = r->Below(tree->ClientHeight());
        trace << "click at y " << y << "\n";
        const auto rows = m.Rows();
        const int row = m.topRow + y / kItem;
        // The row under the point is selected as the program selects it.
        if (row < int(rows.size())) m.Select(rows[std::size_t(row)], Page(), false);
        ClickAt(tree, tree->ClientWidth() - 12, y);
    }
    void Wheel()
    {
        const int notches = r->Chance(50) ? r->Between(1, 3) : -r->Between(1, 3);
        trace << "wheel " << notches << "\n";
        // Positive notches turn the wheel up, towards row 0. The selection stays put even when its
        // row scrolls out of view, which is the state Key() then has to recover from.
        m.topRow -= notches * WheelScrollLines();
        m.Clamp(Page());
        HostWheel(tree, 40, 40, notches * 120);
    }
    void Bar()
    {
        static const int kCodes[] = {SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN, SB_TOP, SB_BOTTOM, SB_THUMBPOSITION};
        const int code = r->Pick(kCodes);
        // Can run up to two past the row count, so the thumb position is also tried beyond the
        // end. The other codes don't use it in the model.
        const int pos = r->Below(int(m.Rows().size()) + 3);
        const int page = Page();
        trace << "bar " << code << " " << pos << "\n";
        switch (code) {
        case SB_LINEUP: m.topRow -= 1; break;
        case SB_LINEDOWN: m.topRow += 1; break;
        case SB_PAGEUP: m.topRow -= std::max(1, page - 1); break;
        case SB_PAGEDOWN: m.topRow += std::max(1, page - 1); break;
        case SB_TOP: m.topRow = 0; break;
        // Past the limit on purpose; the clamp below brings it to the last full page.
        case SB_BOTTOM: m.topRow = int(m.Rows().size()); break;
        default: m.topRow = pos; break;
        }
        m.Clamp(page);
        // The code goes in the low word and the position in the high word, as WM_VSCROLL expects.
        tree->Perform(WM_VSCROLL, WPARAM(code | (pos << 16)), 0);
    }
    void Resize()
    {
        // Mostly not a multiple of the row height, which gives partly shown bottom rows. Page()
        // has to be read after the new bounds are set.
        const int h = r->Between(3 * kItem, 14 * kItem);
        trace << "height " << h << "\n";
        tree->SetBounds(tree->Left(), tree->Top(), tree->Width(), h);
        m.Clamp(Page());
    }
    // Enter on the selected row: the focused anchor's editor, if it has one, opens with its
    // value; a value is typed, then Enter, Esc or the wheel ends the edit.
    void Edit()
    {
        TPopupEdit* ed = tree->PopupEdit();
        const int s = m.selected;
        // The focus index is in range whenever the row has anchors, because Changed resets it on
        // each new selection. With no anchors it is 0 and must not be used as an index.
        const bool opens = s >= 0 && !m.N(s).anchors.empty() && m.N(s).anchors[std::size_t(m.focus)].editable;
        trace << "enter on " << s << " anchor " << m.focus << (opens ? " opens" : "") << "\n";
        SendKey(tree, VK_RETURN);
        // Checked both ways: Enter on a fixed anchor, on a row without anchors or with no
        // selection must open nothing.
        ASSERT_EQ(ed->Visible(), opens) << trace.str();
        if (!opens) return;
        MAnchor& a = m.N(s).anchors[std::size_t(m.focus)];
        // The mark for an empty value is not offered as text, so the edit opens blank.
        ASSERT_EQ(ed->Text(), a.value == "?" ? "" : a.value) << trace.str();
        ASSERT_TRUE(tree->Editing()) << trace.str();
        const std::string typed = RandomValue();
        if (typed.empty()) SendKey(ed, VK_BACK);  // the selected value goes
        for (char c : typed) SendChar(ed, c);
        const int end = r->Below(3);
        trace << "typed '" << typed << "' end " << end << "\n";
        const std::string committed = typed.empty() ? "?" : typed;
        if (end == 0) {
            SendKey(ed, VK_RETURN);
            a.value = committed;
        } else if (end == 1) {
            // The model's value is left as it was, so Check() fails if Esc stores the typed text.
            SendKey(ed, VK_ESCAPE);
        } else {
            // The wheel both stores the value and scrolls one notch down, so the two are changed
            // together here.
            a.value = committed;
            m.topRow += 1 * WheelScrollLines();
            m.Clamp(Page());
            HostWheel(tree, 40, 40, -120);
        }
        ASSERT_FALSE(ed->Visible()) << trace.str();
        ASSERT_FALSE(tree->Editing()) << trace.str();
    }

    // ---- the comparison
    void Check()
    {
        const auto rows = m.Rows();
        std::vector<int> shown;
        // Goes through all rows under open parents, those scrolled out of sight included, which is
        // why it is compared with the full row list.
        for (TTreeNode* n = tree->Items()->GetFirstNode(); n; n = n->GetNextVisible()) shown.push_back(IdOf(n));
        ASSERT_EQ(shown, rows) << trace.str();
        ASSERT_EQ(IdOf(tree->TopItem()), rows.empty() ? -1 : rows[std::size_t(m.topRow)]) << trace.str();
        ASSERT_EQ(IdOf(tree->Selected()), m.selected) << trace.str();
        // Without a selection the focus index belongs to no row and is not compared.
        if (m.selected >= 0) {
            ASSERT_EQ(tree->FocusIndex(), m.focus) << trace.str();
        }
        const int page = Page();
        for (int id : Live()) {
            MNode& n = m.N(id);
            ASSERT_EQ(n.node->Text(), m.Text(id)) << trace.str();
            for (const MAnchor& a : n.anchors) ASSERT_EQ(tree->GetNodeParameter(n.node, a.href), a.value) << trace.str();
            const int row = m.RowOf(id);
            const TRect rect = n.node->DisplayRect(false);
            if (row < 0) {
                // A node under a collapsed parent must give an empty rectangle.
                ASSERT_TRUE(rect.Bottom <= rect.Top) << id << "\n" << trace.str();
            } else {
                // Holds for rows scrolled out as well: row 2 with top row 5 has its top at -54.
                ASSERT_EQ(rect.Top, (row - m.topRow) * kItem) << id << "\n" << trace.str();
                if (row >= m.topRow && row < m.topRow + page) {
                    // Asked only of rows wholly on the page, and compared with entities kept,
                    // unlike the parameter values above.
                    ASSERT_EQ(tree->DisplayText(n.node), m.Shown(id)) << trace.str();
                }
            }
        }
    }
    // The selection's fill on the model's row and on no other.
    void CheckPixels()
    {
        auto bmp = PaintToBitmap(tree);
        const int fw = tree->FrameWidth();
        const int x = tree->ClientWidth() - 10;
        const auto rows = m.Rows();
        for (int i = 0; i < Page() && m.topRow + i < int(rows.size()); ++i) {
            const bool selected = rows[std::size_t(m.topRow + i)] == m.selected;
            // The bitmap takes in the control's frame, so client positions are moved by its width
            // both ways. The point is halfway down the row and near the right edge, so it shows
            // whether the fill runs the full width.
            const TColor c = bmp->Canvas()->Pixel(fw + x, fw + i * kItem + kItem / 2);
            ASSERT_EQ(c == kSelection, selected) << "row " << i << " colour " << std::hex << c << std::dec << "\n"
                                                 << trace.str();
        }
    }
};

}  // namespace

TEST_F(ParamTreeModelTest, RandomStepsMatchAModelOfTheRows)
{
    const unsigned runs = testsupport::GeneratorRuns(25);
    for (unsigned seed = 1; seed <= runs; ++seed) {
        testsupport::TRandom rnd(seed);
        r = &rnd;
        // The model and the tree start empty together. All seeds share one tree, so the focus
        // index and a height left by Resize are put back as well.
        m = TreeModel{};
        trace.str("");
        trace << "seed " << seed << "\n";
        tree->Items()->Clear();
        tree->SetFocusIndex(0);
        tree->SetBounds(10, 10, 360, 200);
        tree->SetFocus();
        for (int i = 0; i < 8; ++i) Add();
        for (int step = 0; step < 60; ++step) {
            switch (r->Below(12)) {
            case 0: case 1: case 2: Key(); break;
            case 3: Add(); break;
            case 4: Remove(); break;
            case 5: ProgramExpandOrCollapse(); break;
            case 6: ProgramSelect(); break;
            case 7: Click(); break;
            case 8: Wheel(); break;
            case 9: Bar(); break;
            case 10: if (r->Chance(20)) Resize(); else Key(); break;
            default: Edit(); break;
            }
            // A failed ASSERT returns only from the step it is in. Without this stop the
            // comparison would go on with a model and a tree already out of step.
            if (HasFatalFailure()) return;
            Check();
            if (HasFatalFailure()) return;
            CheckPixels();
            if (HasFatalFailure()) return;
        }
    }
}

// A key that lands on the row already selected brings it back into view when the wheel had
// scrolled it away, as a key that moves the selection does.
TEST_F(ParamTreeModelTest, AKeyOnTheSelectedRowBringsItBackIntoView)
{
    struct Case {
        const char* name;
        Word key;
        bool first;  // the first row selected, else the last
    };
    // Each key points to the end where the selection already is, so it has no other row to move to
    // and can only scroll.
    const Case cases[] = {{"up", VK_UP, true},       {"home", VK_HOME, true}, {"page up", VK_PRIOR, true},
                          {"down", VK_DOWN, false},  {"end", VK_END, false},  {"page down", VK_NEXT, false}};
    for (const Case& c : cases) {
        tree->Items()->Clear();
        std::vector<TTreeNode*> nodes;
        // Thirty rows are more than a page, so the wheel has room to take either end out of view.
        for (int i = 0; i < 30; ++i) nodes.push_back(tree->Items()->Add(nullptr, "Row " + std::to_string(i)));
        TTreeNode* target = c.first ? nodes.front() : nodes.back();
        tree->SetSelected(target);
        // Three notches away from the selected row: down from the first, up from the last.
        HostWheel(tree, 40, 40, c.first ? -360 : 360);
        // Makes sure the wheel did scroll, or the check after the key would prove nothing. For the
        // last row the top is that of the last full page: with a page of 11, row 19.
        ASSERT_NE(tree->TopItem(), c.first ? target : nodes[std::size_t(30 - Page())]) << c.name;
        SendKey(tree, c.key);
        EXPECT_EQ(tree->Selected(), target) << c.name;
        EXPECT_EQ(tree->TopItem(), c.first ? target : nodes[std::size_t(30 - Page())]) << c.name;
    }
}
