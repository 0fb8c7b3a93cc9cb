// Tree views: nodes, rows at points, text rectangles, expanding, selection by mouse and
// keys, scrolling, and nodes drawn by the owner through custom drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "LookAt.h"
#include "base/Exception.h"
#include "platform/controls/TreeView.h"
#include "platform/graphics/GDI.h"
#include "platform/TestRig.h"

using namespace platform;

namespace {

std::string Name(TTreeNode* n) { return n ? n->Text() : "-"; }

// Root "A" with children "A1" (child "A1a") and "A2"; root "B"; root "C" with child "C1".
class TreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree = new TTreeView(owner.get());
        tree->SetBounds(0, 0, 200, 120);
        TTreeNodes* n = tree->Items();
        a = n->Add(nullptr, "A");
        a1 = n->AddChild(a, "A1");
        a1a = n->AddChild(a1, "A1a");
        a2 = n->AddChild(a, "A2");
        b = n->Add(a, "B");
        c = n->Add(nullptr, "C");
        c1 = n->AddChildObject(c, "C1", &data);
        tree->OnChanging = [this](TObject*, TTreeNode* node, bool& allow) {
            log.push_back("changing " + Name(node));
            allow = !refuseChange;
        };
        tree->OnChange = [this](TObject*, TTreeNode* node) { log.push_back("change " + Name(node)); };
        tree->OnExpanding = [this](TObject*, TTreeNode* node, bool& allow) {
            log.push_back("expanding " + Name(node));
            allow = !refuseExpand;
        };
        tree->OnExpanded = [this](TObject*, TTreeNode* node) { log.push_back("expanded " + Name(node)); };
        tree->OnCollapsing = [this](TObject*, TTreeNode* node, bool&) { log.push_back("collapsing " + Name(node)); };
        tree->OnCollapsed = [this](TObject*, TTreeNode* node) { log.push_back("collapsed " + Name(node)); };
    }
    int TextWidth(const std::string& s)
    {
        tree->Canvas()->Font().Assign(*tree->Font());
        return tree->Canvas()->TextWidth(s);
    }
    std::unique_ptr<TComponent> owner = std::make_unique<TComponent>();
    TTreeView* tree = nullptr;
    TTreeNode *a, *a1, *a1a, *a2, *b, *c, *c1;
    int data = 7;
    std::vector<std::string> log;
    bool refuseChange = false, refuseExpand = false;
};

TEST_F(TreeTest, NodesKnowTheirPlace)
{
    const struct {
        TTreeNode* node;
        int level, absolute, index, count;
        TTreeNode* parent;
    } cases[] = {{a, 0, 0, 0, 2, nullptr}, {a1, 1, 1, 0, 1, a}, {a1a, 2, 2, 0, 0, a1}, {a2, 1, 3, 1, 0, a},
                 {b, 0, 4, 1, 0, nullptr}, {c, 0, 5, 2, 1, nullptr}, {c1, 1, 6, 0, 0, c}};
    for (const auto& k : cases) {
        EXPECT_EQ(k.node->Level(), k.level) << k.node->Text();
        EXPECT_EQ(k.node->AbsoluteIndex(), k.absolute) << k.node->Text();
        EXPECT_EQ(k.node->Index(), k.index) << k.node->Text();
        EXPECT_EQ(k.node->Count(), k.count) << k.node->Text();
        EXPECT_EQ(k.node->Parent(), k.parent) << k.node->Text();
        EXPECT_EQ(tree->Items()->Item(k.absolute), k.node);
    }
    EXPECT_EQ(tree->Items()->Count(), 7);
    EXPECT_EQ(c1->Data(), &data);
    EXPECT_EQ(a->Item(1), a2);
    EXPECT_EQ(a->GetFirstChild(), a1);
    EXPECT_EQ(a->GetLastChild(), a2);
    std::string forward, backward;
    for (TTreeNode* n = tree->Items()->GetFirstNode(); n; n = n->GetNext()) forward += n->Text() + " ";
    for (TTreeNode* n = c1; n; n = n->GetPrev()) backward += n->Text() + " ";
    EXPECT_EQ(forward, "A A1 A1a A2 B C C1 ");
    EXPECT_EQ(backward, "C1 C B A2 A1a A1 A ");
    // Inserting before, and adding first.
    TTreeNode* first = tree->Items()->AddFirst(b, "0");
    TTreeNode* before = tree->Items()->Insert(a2, "A1.5");
    EXPECT_EQ(first->AbsoluteIndex(), 0);
    EXPECT_EQ(before->Index(), 1);
    EXPECT_EQ(a2->Index(), 2);
    EXPECT_TRUE(a1a->HasAsParent(a));
    EXPECT_FALSE(a->HasAsParent(a1a));
}

TEST_F(TreeTest, NodesMoveWithTheirBranch)
{
    auto order = [this] {
        std::string s;
        for (TTreeNode* n = tree->Items()->GetFirstNode(); n; n = n->GetNext()) s += std::to_string(n->Level()) + n->Text() + " ";
        return s;
    };
    a2->MoveTo(a1, naInsert);  // up before its previous sibling
    EXPECT_EQ(order(), "0A 1A2 1A1 2A1a 0B 0C 1C1 ");
    a1->MoveTo(c, naAddChildFirst);
    EXPECT_EQ(order(), "0A 1A2 0B 0C 1A1 2A1a 1C1 ");
    c->MoveTo(a, naAddFirst);
    EXPECT_EQ(order(), "0C 1A1 2A1a 1C1 0A 1A2 0B ");
    b->MoveTo(a2, naAdd);
    EXPECT_EQ(order(), "0C 1A1 2A1a 1C1 0A 1A2 1B ");
    EXPECT_THROW(c->MoveTo(a1a, naAddChild), base::EInvalidOperation);
    EXPECT_EQ(order(), "0C 1A1 2A1a 1C1 0A 1A2 1B ");
}

// Every change that shifts siblings leaves each node its right index, and the walks through
// the siblings follow the new order, however the indexes were asked before.
TEST_F(TreeTest, SiblingsThatShiftKeepTheirIndexes)
{
    TTreeNodes* n = tree->Items();
    TTreeNode* list = n->Add(nullptr, "L");
    for (int k = 0; k < 6; ++k) n->AddChild(list, std::to_string(k));
    auto check = [&](const std::string& want) {
        std::string walked, back;
        int i = 0;
        for (TTreeNode* x = list->GetFirstChild(); x; x = x->GetNextSibling(), ++i) {
            walked += x->Text();
            EXPECT_EQ(x->Index(), i) << x->Text();
            EXPECT_EQ(list->Item(i), x);
        }
        for (TTreeNode* x = list->GetLastChild(); x; x = x->GetPrevSibling()) back = x->Text() + back;
        EXPECT_EQ(walked, want);
        EXPECT_EQ(back, want);
    };
    struct Step {
        const char* what;
        std::function<void()> run;
        const char* order;
    };
    const Step steps[] = {
        {"a first child", [&] { n->AddChildFirst(list, "f"); }, "f012345"},
        {"an insert in the middle", [&] { n->Insert(list->Item(3), "m"); }, "f01m2345"},
        {"a move up", [&] { list->Item(6)->MoveTo(list->Item(1), naInsert); }, "f401m235"},
        {"a move to the end", [&] { list->Item(0)->MoveTo(list->Item(2), naAdd); }, "401m235f"},
        {"a delete in the middle", [&] { list->Item(3)->Delete(); }, "401235f"},
        {"a delete of the first", [&] { list->Item(0)->Delete(); }, "01235f"},
        {"a delete of the last", [&] { list->Item(5)->Delete(); }, "01235"},
    };
    check("012345");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.run();
        check(s.order);
    }
}

TEST_F(TreeTest, RowsFollowExpansionAndTheTextRectangleTheLevel)
{
    // Collapsed: rows A, B, C.
    EXPECT_EQ(tree->GetNodeAt(5, 0), a);
    EXPECT_EQ(tree->GetNodeAt(150, 16), b);
    EXPECT_EQ(tree->GetNodeAt(5, 40), c);
    EXPECT_EQ(tree->GetNodeAt(5, 48), nullptr);
    EXPECT_EQ(a1->DisplayRect(false), TRect{});  // hidden
    a->Expand(false);
    a1->Expand(false);
    EXPECT_EQ(tree->GetNodeAt(5, 16), a1);
    EXPECT_EQ(tree->GetNodeAt(5, 32), a1a);
    EXPECT_EQ(tree->GetNodeAt(5, 64), b);
    EXPECT_EQ(a1a->DisplayRect(false), Rect(0, 32, tree->ClientWidth(), 48));
    // Text starts one indent further per level (one more with the root lines).
    EXPECT_EQ(tree->Indent(), 19);
    EXPECT_EQ(a1a->DisplayRect(true), Rect(3 * 19, 32, 3 * 19 + TextWidth("A1a") + 4, 48));
    tree->SetShowRoot(false);
    EXPECT_EQ(a1a->DisplayRect(true).Left, 2 * 19);
    tree->SetIndent(10);
    tree->SetItemHeight(20);
    EXPECT_EQ(a1a->DisplayRect(true), Rect(20, 40, 20 + TextWidth("A1a") + 4, 60));
    EXPECT_EQ(tree->Perform(TVM_GETINDENT), 10);
    EXPECT_EQ(tree->Perform(TVM_SETITEMHEIGHT, 18), 20);
    EXPECT_EQ(tree->Perform(TVM_GETITEMHEIGHT), 18);
    // The hit test names the parts of a row.
    tree->SetShowRoot(true);
    tree->SetIndent(19);
    tree->SetItemHeight(16);
    const struct {
        int x, y;
        UINT flags;
    } hits[] = {{9, 8, TVHT_ONITEMBUTTON}, {2, 24, TVHT_ONITEMINDENT}, {40, 24, TVHT_ONITEMLABEL},
                {190, 24, TVHT_ONITEMRIGHT}, {5, 110, TVHT_NOWHERE}, {5, -3, TVHT_ABOVE}};
    for (const auto& h : hits) EXPECT_EQ(tree->GetHitTestInfoAt(h.x, h.y), h.flags) << h.x << "," << h.y;
}

TEST_F(TreeTest, ExpandAndCollapseRaiseTheirEventsAndMayBeRefused)
{
    a->Expand(false);
    a->Expand(false);  // already expanded: nothing
    b->Expand(false);  // no children: nothing
    refuseExpand = true;
    c->Expand(false);
    EXPECT_FALSE(c->Expanded());
    refuseExpand = false;
    tree->SetSelected(a1);
    log.clear();
    a->Collapse(false);  // the hidden selection moves up
    EXPECT_EQ(log, (std::vector<std::string>{"collapsing A", "changing A", "change A", "collapsed A"}));
    log.clear();
    ClickAt(tree, 9, 8);  // A's button
    EXPECT_TRUE(a->Expanded());
    ClickAt(tree, 9, 8);
    EXPECT_FALSE(a->Expanded());
    EXPECT_EQ(log, (std::vector<std::string>{"expanding A", "expanded A", "collapsing A", "collapsed A"}));
    EXPECT_EQ(tree->Selected(), a);  // the button does not select
    a->Expand(true);
    EXPECT_TRUE(a1->Expanded());
}

TEST_F(TreeTest, TheMouseAndTheKeysSelect)
{
    ClickAt(tree, 22, 20);  // B's text
    EXPECT_EQ(tree->Selected(), b);
    EXPECT_TRUE(b->Selected());
    ClickAt(tree, 2, 40);  // left of C's button: no change
    EXPECT_EQ(tree->Selected(), b);
    const struct {
        Word key;
        TTreeNode* selected;
        bool aExpanded;
    } steps[] = {{VK_UP, a, false},  {VK_RIGHT, a, true}, {VK_RIGHT, a1, true}, {VK_DOWN, a2, true},
                 {VK_LEFT, a, true}, {VK_LEFT, a, false}, {VK_END, c, false},   {VK_HOME, a, false}};
    for (const auto& s : steps) {
        SendKey(tree, s.key);
        EXPECT_EQ(Name(tree->Selected()), Name(s.selected)) << s.key;
        EXPECT_EQ(a->Expanded(), s.aExpanded) << s.key;
    }
    SendChar(tree, 'c');
    EXPECT_EQ(tree->Selected(), c);
    log.clear();
    refuseChange = true;
    SendKey(tree, VK_UP);
    EXPECT_EQ(tree->Selected(), c);
    EXPECT_EQ(log, std::vector<std::string>{"changing B"});
    refuseChange = false;
    log.clear();
    c->Delete();  // the selection moves on
    EXPECT_EQ(tree->Selected(), b);
    EXPECT_EQ(log, std::vector<std::string>{"change B"});
    tree->Items()->Clear();
    EXPECT_EQ(tree->Selected(), nullptr);
    EXPECT_EQ(tree->Items()->Count(), 0);
}

TEST_F(TreeTest, ScrollingMovesTheRowsBothWays)
{
    tree->SetBounds(0, 0, 120, 68);  // four rows inside the frame
    for (int i = 0; i < 10; ++i) tree->Items()->AddChild(b, "row " + std::to_string(i));
    tree->Items()->AddChild(c1, "a very long line of text that does not fit the width");
    tree->FullExpand();
    tree->HandleNeeded();
    const int rows = 7 + 10 + 1;
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    GetScrollInfo(tree->Handle(), SB_VERT, si);
    EXPECT_EQ(si.nMax, rows - 1);
    const int visible = tree->ClientHeight() / 16;
    EXPECT_EQ(si.nPage, UINT(visible));
    HostScroll(tree, SB_VERT, SB_LINEDOWN);
    EXPECT_EQ(tree->TopItem(), a1);
    EXPECT_EQ(a1->DisplayRect(false).Top, 0);
    HostScroll(tree, SB_VERT, SB_BOTTOM);
    EXPECT_EQ(tree->TopItem()->AbsoluteIndex(), rows - visible);
    SendKey(tree, VK_HOME);  // selecting brings the row into view
    EXPECT_EQ(tree->TopItem(), a);
    // Sideways: the long row sets the range; a line is five pixels.
    TTreeNode* longRow = c1->GetFirstChild();
    const int left = longRow->DisplayRect(true).Left;
    HostScroll(tree, SB_HORZ, SB_LINERIGHT);
    EXPECT_EQ(tree->ScrollPosH(), 5);
    EXPECT_EQ(longRow->DisplayRect(true).Left, left - 5);
    HostScroll(tree, SB_HORZ, SB_RIGHT);
    EXPECT_EQ(longRow->DisplayRect(true).Right, tree->ClientWidth());
    EXPECT_EQ(GetScrollPos(tree->Handle(), SB_HORZ), tree->ScrollPosH());
}

// A tree that paints every node itself, as a component does through the notification:
// the native text in the control's colour, then a box of its own where the text is.
class TOwnDrawnTree : public TTreeView {
public:
    using TTreeView::TTreeView;
    std::vector<std::string> stages;
    void CNNotify(TMessage& m) override
    {
        NMHDR* hdr = NMHdrOf(m);
        if (hdr->code == TVN_GETDISPINFO) {
            TTreeView::CNNotify(m);
            auto* info = reinterpret_cast<NMTVDISPINFO*>(hdr);
            std::string s = info->item.pszText;
            if (!s.empty() && s[0] == '<') s = s.substr(3);  // the markup "<b>" stripped
            std::snprintf(info->item.pszText, std::size_t(info->item.cchTextMax), "%s", s.c_str());
            return;
        }
        if (hdr->code != NM_CUSTOMDRAW) {
            TTreeView::CNNotify(m);
            return;
        }
        auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(hdr);
        const COLORREF back = ColorToRGB(Color());
        switch (cd->nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            stages.push_back("prepaint");
            m.Result = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
            break;
        case CDDS_ITEMPREPAINT:
            stages.push_back("item " + std::to_string(cd->iLevel) + ((cd->nmcd.uItemState & CDIS_SELECTED) ? "s" : ""));
            cd->nmcd.uItemState &= ~CDIS_SELECTED;
            cd->clrText = cd->clrTextBk = back;
            m.Result = CDRF_NOTIFYPOSTPAINT;
            break;
        case CDDS_ITEMPOSTPAINT: {
            auto* node = reinterpret_cast<TTreeNode*>(cd->nmcd.dwItemSpec);
            TRect r = cd->nmcd.rc;
            r.Left = (cd->iLevel + 1) * Indent() - ScrollPosH();
            const int w = 6 * int(node->Text().size());
            FillRect(cd->nmcd.hdc, Rect(r.Left + 1, r.Top + 2, r.Left + 1 + w, r.Bottom - 2),
                     node->Selected() ? RGB(200, 0, 0) : RGB(0, 0, 200));
            break;
        }
        case CDDS_POSTPAINT: stages.push_back("postpaint"); break;
        default: break;
        }
    }
};

TEST(TreeCustomDraw, AComponentPaintsEveryNodeItself)
{
    auto owner = std::make_unique<TComponent>();
    auto* tree = new TOwnDrawnTree(owner.get());
    tree->SetBounds(0, 0, 160, 80);
    TTreeNode* root = tree->Items()->Add(nullptr, "<b>Hull");
    TTreeNode* child = tree->Items()->AddChild(root, "<b>Frames");
    root->Expand(false);
    tree->SetSelected(child);
    auto bmp = PaintToBitmap(tree);
    LookAt(*bmp, "tree-customdraw");
    EXPECT_EQ(tree->stages, (std::vector<std::string>{"prepaint", "item 0", "item 1", "postpaint"}));
    const int f = tree->FrameWidth();
    TCanvas* c = bmp->Canvas();
    // The boxes lie where the text rectangle starts, one row each.
    const TRect t0 = root->DisplayRect(true), t1 = child->DisplayRect(true);
    EXPECT_EQ(c->Pixel(f + t0.Left + 3, f + 8), TColor(RGB(0, 0, 200)));
    EXPECT_EQ(c->Pixel(f + t1.Left + 3, f + 16 + 8), TColor(RGB(200, 0, 0)));
    // The display text is the stripped one.
    EXPECT_EQ(tree->DisplayText(root), "Hull");
    EXPECT_EQ(t0.Right - t0.Left, tree->Canvas()->TextWidth("Hull") + 4);
    // Nothing of the native selection shows beyond the box.
    EXPECT_EQ(c->Pixel(f + t1.Left + 40, f + 16 + 1), ColorToRGB(clWindow));
}

TEST(TreeCustomDraw, EventsSeeTheStateAndMaySkipTheDefaultDrawing)
{
    auto owner = std::make_unique<TComponent>();
    auto* tree = new TTreeView(owner.get());
    tree->SetBounds(0, 0, 160, 80);
    TTreeNode* x = tree->Items()->Add(nullptr, "xxxxxxxx");
    TTreeNode* y = tree->Items()->Add(nullptr, "yyyyyyyy");
    tree->SetSelected(y);
    tree->SetFocus();
    std::vector<std::string> seen;
    bool controlEvent = false;
    tree->OnCustomDraw = [&](TCustomTreeView*, const TRect&, bool&) { controlEvent = true; };
    tree->OnCustomDrawItem = [&](TCustomTreeView* sender, TTreeNode* node, TCustomDrawState state, bool& def) {
        seen.push_back(node->Text().substr(0, 1) + ((state & cdsSelected) ? "S" : "") + ((state & cdsFocused) ? "F" : ""));
        if (node == x) def = false;  // x stays blank
        else sender->Canvas()->Font().SetColor(clRed);
    };
    auto bmp = PaintToBitmap(tree);
    LookAt(*bmp, "tree-customdraw-events");
    EXPECT_TRUE(controlEvent);
    EXPECT_EQ(seen, (std::vector<std::string>{"x", "ySF"}));
    const int f = tree->FrameWidth();
    auto rowHas = [&](int top, auto pred) {
        for (int px = 0; px < 160 - 2 * f; ++px)
            for (int py = top; py < top + 16; ++py)
                if (pred(bmp->Canvas()->Pixel(f + px, f + py))) return true;
        return false;
    };
    EXPECT_FALSE(rowHas(0, [](TColor p) { return p != TColor(ColorToRGB(clWindow)); }));  // x not drawn
    EXPECT_TRUE(rowHas(16, [](TColor p) { return GetRValue(p) > 180 && GetGValue(p) < 90; }));  // the handler's red
    EXPECT_TRUE(rowHas(16, [](TColor p) { return p == TColor(ColorToRGB(clHighlight)); }));  // on the selection
    (void)y;
}

}  // namespace

namespace {
// A tree of 200 by 120 with its window, collapsed: a root over `groups` nodes of two
// children each, "first" and "second"; the middle group's first child is `middle` when given.
// An empty tree of the size given, with its window.
TTreeView* ShownTree(TComponent* owner, int width = 200, int height = 120)
{
    auto* tree = new TTreeView(owner);
    tree->SetBounds(0, 0, width, height);
    tree->HandleNeeded();
    return tree;
}

TTreeView* GroupTree(TComponent* owner, int groups, const std::string& middle = "")
{
    TTreeView* tree = ShownTree(owner);
    TTreeNodes* n = tree->Items();
    n->BeginUpdate();
    TTreeNode* root = n->Add(nullptr, "root");
    for (int g = 0; g < groups; ++g) {
        TTreeNode* group = n->AddChild(root, "group " + std::to_string(g));
        n->AddChild(group, g == groups / 2 && !middle.empty() ? middle : "first");
        n->AddChild(group, "second");
    }
    n->EndUpdate();
    return tree;
}
}  // namespace

// A change of many nodes lays the rows out once: expanding or collapsing everything, a
// branch with its descendants, or deleting a node's children costs rows in proportion to
// the tree, so four times the nodes cost about four times the rows, not sixteen.
TEST(TreeWork, ChangesOfManyNodesLayTheRowsOutOnce)
{
    struct Step {
        const char* what;
        std::function<void(TTreeView*)> run;
    };
    const Step steps[] = {
        {"full expand", [](TTreeView* t) { t->FullExpand(); }},
        {"full collapse", [](TTreeView* t) { t->FullCollapse(); }},
        {"expand a branch", [](TTreeView* t) { t->Items()->GetFirstNode()->Expand(true); }},
        {"collapse a branch", [](TTreeView* t) { t->Items()->GetFirstNode()->Collapse(true); }},
        {"delete the children", [](TTreeView* t) { t->Items()->GetFirstNode()->DeleteChildren(); }},
    };
    // The rows listed and measured by one step on a tree of `groups` nodes of two children
    // each, under one root, the tree expanded before collapsing and deleting.
    auto work = [](const Step& s, int groups) {
        auto owner = std::make_unique<TComponent>();
        TTreeView* tree = GroupTree(owner.get(), groups);
        if (std::string(s.what).find("expand") == std::string::npos) tree->FullExpand();
        const auto before = tree->LayoutWork();
        s.run(tree);
        const auto after = tree->LayoutWork();
        return std::pair<std::size_t, std::size_t>{after.rowsListed - before.rowsListed,
                                                   after.rowsMeasured - before.rowsMeasured};
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const auto small = work(s, 500), large = work(s, 2000);
        EXPECT_GT(large.first, 0u);
        EXPECT_LE(large.first, 5 * std::max<std::size_t>(small.first, 1));
        EXPECT_LE(large.second, 5 * std::max<std::size_t>(small.second, 1));
        // Once: the rows are no more than a few layouts of the whole tree.
        EXPECT_LE(large.first, 3u * (1 + 3 * 2000));
    }
}

// The sideways range is the widest row's measured width, found measuring only the rows
// whose characters could make them that wide: four times the rows measure no more texts.
TEST(TreeWork, TheWidestRowIsFoundMeasuringOnlyTheRowsThatMayBeIt)
{
    auto expand = [](int groups) {
        auto owner = std::make_unique<TComponent>();
        TTreeView* tree = GroupTree(owner.get(), groups, "the one row far wider than all the others");
        TTreeNode* wide = tree->Items()->GetFirstNode()->Item(groups / 2)->GetFirstChild();
        const std::size_t before = tree->LayoutWork().textsMeasured;
        tree->FullExpand();
        const std::size_t measured = tree->LayoutWork().textsMeasured - before;
        HostScroll(tree, SB_HORZ, SB_RIGHT);
        EXPECT_EQ(wide->DisplayRect(true).Right, tree->ClientWidth());
        return measured;
    };
    const std::size_t small = expand(500), large = expand(2000);
    EXPECT_GE(small, 1u);
    EXPECT_LE(large, small);
    EXPECT_LE(large, 10u);
}

// A row whose characters alone look narrow may still be the widest: tabs stand for tab
// stops. The sideways range reaches its end.
TEST_F(TreeTest, TheSidewaysRangeReachesARowWidenedByTabs)
{
    TTreeNode* plain = tree->Items()->AddChild(c1, "a line of text wider than the tree");
    TTreeNode* tabbed = tree->Items()->AddChild(c1, "x\t\t\t\t\t\tx");
    tree->FullExpand();
    tree->HandleNeeded();
    ASSERT_GT(TextWidth(tabbed->Text()), TextWidth(plain->Text()));
    HostScroll(tree, SB_HORZ, SB_RIGHT);
    EXPECT_EQ(tabbed->DisplayRect(true).Right, tree->ClientWidth());
}

// Clearing a tree tells each node it goes, children before their parent and the last
// sibling first, as deleting them one by one does, then lays the rows out once: four times
// the nodes, four times the notices, and a tree built again after it is whole.
TEST(TreeWork, AClearTellsEachNodeOnceAndLaysOutOnce)
{
    auto owner = std::make_unique<TComponent>();
    auto* small = new TTreeView(owner.get());
    TTreeNodes* n = small->Items();
    TTreeNode* a = n->Add(nullptr, "A");
    n->AddChild(n->AddChild(a, "A1"), "A1a");
    n->AddChild(a, "A2");
    n->AddChild(n->Add(nullptr, "B"), "B1");
    std::vector<std::string> gone;
    small->OnDeletion = [&](TObject*, TTreeNode* node) { gone.push_back(node->Text()); };
    n->Clear();
    EXPECT_EQ(gone, (std::vector<std::string>{"B1", "B", "A2", "A1a", "A1", "A"}));
    EXPECT_EQ(n->Count(), 0);

    auto rebuild = [](int groups) {
        auto own = std::make_unique<TComponent>();
        TTreeView* tree = GroupTree(own.get(), groups);
        tree->FullExpand();
        tree->SetSelected(tree->Items()->GetFirstNode()->Item(groups / 2));
        std::size_t notices = 0, changes = 0;
        tree->OnDeletion = [&](TObject*, TTreeNode*) { ++notices; };
        tree->OnChange = [&](TObject*, TTreeNode*) { ++changes; };
        const auto before = tree->LayoutWork();
        {
            TTreeNodesUpdate update(tree->Items());
            tree->Items()->Clear();
            TTreeNode* root = tree->Items()->Add(nullptr, "root");
            for (int g = 0; g < groups; ++g) {
                TTreeNode* group = tree->Items()->AddChild(root, "group " + std::to_string(g));
                tree->Items()->AddChild(group, "first");
                tree->Items()->AddChild(group, "second");
            }
            update.End();
        }
        const auto after = tree->LayoutWork();
        EXPECT_EQ(notices, std::size_t(1 + 3 * groups));
        EXPECT_EQ(changes, 0u);  // no selection moves while everything goes
        EXPECT_EQ(tree->Selected(), nullptr);
        EXPECT_EQ(tree->Items()->Count(), 1 + 3 * groups);
        EXPECT_EQ(tree->Items()->GetFirstNode()->Item(groups - 1)->GetLastChild()->Text(), "second");
        EXPECT_EQ(after.layouts - before.layouts, 1u);
        EXPECT_EQ(after.nodesMade - before.nodesMade, std::size_t(1 + 3 * groups));
        return notices;
    };
    EXPECT_EQ(rebuild(2000), 4 * rebuild(500) - 3);
}

// The selection a collapse hides moves up, and is brought into view when the rows are
// laid out at the end.
TEST(TreeWork, ACollapseOfEverythingMovesAHiddenSelectionUpAndShowsIt)
{
    auto owner = std::make_unique<TComponent>();
    TTreeView* tree = ShownTree(owner.get(), 200, 68);
    TTreeNodes* n = tree->Items();
    TTreeNode* root = n->Add(nullptr, "root");
    for (int g = 0; g < 40; ++g) n->AddChild(n->AddChild(root, "g" + std::to_string(g)), "leaf");
    tree->FullExpand();
    TTreeNode* deep = root->Item(39)->Item(0);
    tree->SetSelected(deep);
    EXPECT_NE(tree->TopItem(), root);
    tree->FullCollapse();
    EXPECT_EQ(tree->Selected(), root);
    EXPECT_EQ(tree->TopItem(), root);
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    GetScrollInfo(tree->Handle(), SB_VERT, si);
    EXPECT_EQ(si.nMax, 0);
}

// Nodes come from a pool of large blocks, not one heap piece each: four times the nodes
// take about four times the blocks, each block holds many nodes, a cleared tree gives its
// blocks back and takes as many again to be built again, and nodes added and deleted one
// by one take the places of those gone.
TEST(TreeWork, NodesComeFromAPoolOfFewBlocks)
{
    auto blocks = [](int groups) {
        auto owner = std::make_unique<TComponent>();
        TTreeView* tree = GroupTree(owner.get(), groups);
        const auto built = tree->LayoutWork();
        const std::size_t nodes = std::size_t(1 + 3 * groups);
        EXPECT_EQ(built.nodesMade, nodes);
        EXPECT_GE(built.nodeBlocks, 1u);
        EXPECT_LE(built.nodeBlocks * 100, nodes + 100);
        // Built again after a clear: the same blocks again, none kept from before.
        tree->Items()->Clear();
        TTreeNode* root = tree->Items()->Add(nullptr, "root");
        {
            TTreeNodesUpdate update(tree->Items());
            for (int g = 0; g < groups; ++g) {
                TTreeNode* group = tree->Items()->AddChild(root, "group " + std::to_string(g));
                tree->Items()->AddChild(group, "first");
                tree->Items()->AddChild(group, "second");
            }
            update.End();
        }
        EXPECT_LE(tree->LayoutWork().nodeBlocks, 2 * built.nodeBlocks + 1);
        // One by one: each new node takes the place of the one deleted before it.
        const std::size_t before = tree->LayoutWork().nodeBlocks;
        for (int k = 0; k < 5 * groups; ++k) tree->Items()->AddChild(root, "passing")->Delete();
        EXPECT_EQ(tree->LayoutWork().nodeBlocks, before);
        return built.nodeBlocks;
    };
    const std::size_t small = blocks(2000), large = blocks(8000);
    EXPECT_LE(large, 5 * small);
}

// Deletions that the deletion notices themselves start: the node noticed, its parent, a
// neighbour or everything, from a single delete or from a clear. Each node hears of its
// deletion once, nothing is freed twice or used after it went, the selection never stays
// on a node that went, and the tree goes on working after it.
TEST(TreeNodeLifetime, DeletionsStartedFromDeletionNoticesLeaveASoundTree)
{
    // Root "R" with "P" (children "c1", "c2", "c3") and "Q" (child "q1"); "S" after R.
    struct Tree {
        std::unique_ptr<TComponent> owner = std::make_unique<TComponent>();
        TTreeView* view = ShownTree(owner.get());
        TTreeNode *r, *p, *c1, *c2, *c3, *q, *q1, *s;
        std::vector<std::string> gone;
        Tree()
        {
            TTreeNodes* n = view->Items();
            r = n->Add(nullptr, "R");
            p = n->AddChild(r, "P");
            c1 = n->AddChild(p, "c1");
            c2 = n->AddChild(p, "c2");
            c3 = n->AddChild(p, "c3");
            q = n->AddChild(r, "Q");
            q1 = n->AddChild(q, "q1");
            s = n->Add(nullptr, "S");
            view->FullExpand();
        }
        TTreeNode* ByText(const std::string& text) const
        {
            for (TTreeNode* n = view->Items()->GetFirstNode(); n; n = n->GetNext())
                if (n->Text() == text) return n;
            return nullptr;
        }
    };
    struct Case {
        const char* what;
        const char* noticed;  // the notice that starts the second deletion
        std::function<void(Tree&)> first;
        std::function<void(Tree&, TTreeNode*)> second;
        std::vector<std::string> left;  // the nodes left, in order
    };
    const Case cases[] = {
        {"a node deletes itself", "c2", [](Tree& t) { t.c2->Delete(); }, [](Tree&, TTreeNode* n) { n->Delete(); },
         {"R", "P", "c1", "c3", "Q", "q1", "S"}},
        {"a child deletes its parent", "c3", [](Tree& t) { t.c3->Delete(); },
         [](Tree& t, TTreeNode*) { t.p->Delete(); }, {"R", "Q", "q1", "S"}},
        {"a child of a deleted parent deletes it", "c3", [](Tree& t) { t.p->Delete(); },
         [](Tree& t, TTreeNode*) { t.p->Delete(); }, {"R", "Q", "q1", "S"}},
        {"a node deletes its grandparent", "c1", [](Tree& t) { t.c1->Delete(); },
         [](Tree& t, TTreeNode*) { t.r->Delete(); }, {"S"}},
        {"a node deletes a neighbour", "c2", [](Tree& t) { t.c2->Delete(); },
         [](Tree& t, TTreeNode*) { t.c3->Delete(); }, {"R", "P", "c1", "Q", "q1", "S"}},
        {"a node clears the tree", "c2", [](Tree& t) { t.c2->Delete(); },
         [](Tree& t, TTreeNode*) { t.view->Items()->Clear(); }, {}},
        {"a node clears the tree from a branch's deletion", "c1", [](Tree& t) { t.r->Delete(); },
         [](Tree& t, TTreeNode*) { t.view->Items()->Clear(); }, {}},
        {"a clear's node deletes itself", "c2", [](Tree& t) { t.view->Items()->Clear(); },
         [](Tree&, TTreeNode* n) { n->Delete(); }, {}},
        {"a clear's node deletes its parent", "c3", [](Tree& t) { t.view->Items()->Clear(); },
         [](Tree& t, TTreeNode*) { t.p->Delete(); }, {}},
        {"a clear's node deletes a node not reached yet", "q1", [](Tree& t) { t.view->Items()->Clear(); },
         [](Tree& t, TTreeNode*) { t.c2->Delete(); }, {}},
        {"a clear's node clears again", "c3", [](Tree& t) { t.view->Items()->Clear(); },
         [](Tree& t, TTreeNode*) { t.view->Items()->Clear(); }, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        for (const char* selected : {"", "c2", "c3", "P", "Q"}) {
            SCOPED_TRACE(std::string("selected ") + selected);
            Tree t;
            if (*selected) t.view->SetSelected(t.ByText(selected));
            bool once = false;
            t.view->OnDeletion = [&](TObject*, TTreeNode* node) {
                t.gone.push_back(node->Text());
                if (node->Text() == k.noticed && !once) {
                    once = true;
                    k.second(t, node);
                }
            };
            k.first(t);
            EXPECT_TRUE(once);
            std::vector<std::string> left;
            for (TTreeNode* n = t.view->Items()->GetFirstNode(); n; n = n->GetNext()) left.push_back(n->Text());
            EXPECT_EQ(left, k.left);
            // Each node that went was told once.
            std::vector<std::string> told = t.gone;
            std::sort(told.begin(), told.end());
            EXPECT_EQ(std::adjacent_find(told.begin(), told.end()), told.end()) << ::testing::PrintToString(t.gone);
            EXPECT_EQ(t.gone.size() + left.size(), 8u);
            // The selection is a node still in the tree.
            if (TTreeNode* sel = t.view->Selected()) {
                EXPECT_NE(std::find(left.begin(), left.end(), sel->Text()), left.end()) << sel->Text();
            }
            // The tree goes on: new nodes are whole and each in its own place.
            t.view->OnDeletion = nullptr;
            TTreeNodes* n = t.view->Items();
            std::vector<TTreeNode*> made;
            TTreeNode* top = n->Add(nullptr, "new");
            made.push_back(top);
            for (int i = 0; i < 8; ++i) made.push_back(n->AddChild(top, "new " + std::to_string(i)));
            std::vector<TTreeNode*> sorted = made;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
            EXPECT_EQ(n->Count(), int(left.size()) + 9);
            top->Expand(false);
            EXPECT_EQ(t.view->GetNodeAt(0, 0), n->GetFirstNode());
            n->Clear();
            EXPECT_EQ(n->Count(), 0);
        }
    }
}

// The rows after any run of changes are the nodes reached through the expanded ones, in
// order, with the top row among them, each row at its place under the top one, the hidden
// ones showing no row, and the sideways range reaching the end of the widest row at its
// level: adding in the middle, deleting, moving branches, expanding and collapsing.
TEST(TreeRows, RowsFollowEveryKindOfChange)
{
    auto owner = std::make_unique<TComponent>();
    TTreeView* tree = ShownTree(owner.get(), 160, 100);
    TTreeNodes* items = tree->Items();
    std::mt19937 random(20261213);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    auto all = [&] {
        std::vector<TTreeNode*> nodes;
        for (TTreeNode* n = items->GetFirstNode(); n; n = n->GetNext()) nodes.push_back(n);
        return nodes;
    };
    auto text = [&] { return std::string(std::size_t(1 + pick(30)), char('a' + pick(26))); };
    for (int k = 0; k < 12; ++k) items->Add(nullptr, text());
    int scrolled = 0, deepest = 0, hidden = 0;
    for (int step = 0; step < 2000; ++step) {
        std::vector<TTreeNode*> nodes = all();
        TTreeNode* n = nodes.empty() ? nullptr : nodes[std::size_t(pick(int(nodes.size())))];
        const int what = nodes.size() < 8 ? 0 : pick(9);
        std::string did;
        switch (what) {
        case 0: did = "add child"; items->AddChild(n, text()); break;
        case 1: did = "insert"; items->Insert(n, text()); break;
        case 2: did = "add first"; items->AddChildFirst(n, text()); break;
        case 3: did = "delete"; n->Delete(); break;
        case 4: did = "toggle"; n->SetExpanded(!n->Expanded()); break;
        case 5: did = "expand or collapse a branch"; pick(2) ? n->Expand(true) : n->Collapse(true); break;
        case 6: {
            did = "move";
            TTreeNode* to = nodes[std::size_t(pick(int(nodes.size())))];
            if (to != n && !to->HasAsParent(n)) n->MoveTo(to, TNodeAttachMode(pick(5)));
            break;
        }
        case 7: did = "scroll"; HostScroll(tree, SB_VERT, pick(2) ? SB_PAGEDOWN : SB_LINEUP); break;
        case 8: did = "select"; tree->SetSelected(n); break;
        }
        SCOPED_TRACE(std::to_string(step) + " " + did);
        std::vector<TTreeNode*> shown;
        for (TTreeNode* r = items->GetFirstNode(); r; r = r->GetNextVisible()) shown.push_back(r);
        TTreeNode* top = tree->TopItem();
        const auto at = std::find(shown.begin(), shown.end(), top);
        ASSERT_EQ(top == nullptr, shown.empty());
        if (shown.empty()) continue;
        ASSERT_NE(at, shown.end());
        const int topRow = int(at - shown.begin());
        for (std::size_t r = 0; r < shown.size(); ++r) {
            ASSERT_EQ(shown[r]->DisplayRect(false).Top, (int(r) - topRow) * tree->ItemHeight()) << r;
            if (r >= std::size_t(topRow)) {
                ASSERT_EQ(tree->GetNodeAt(0, (int(r) - topRow) * tree->ItemHeight()), shown[r]) << r;
            }
        }
        for (TTreeNode* h : all()) {
            deepest = std::max(deepest, h->Level());
            hidden += !h->IsVisible();
            if (!h->IsVisible()) {
                ASSERT_EQ(h->DisplayRect(false), TRect{});
            }
        }
        if (step % 20 == 0 && !shown.empty()) {
            HostScroll(tree, SB_HORZ, SB_RIGHT);
            int right = 0;
            for (TTreeNode* r : shown) right = std::max(right, int(r->DisplayRect(true).Right));
            scrolled += tree->ScrollPosH() > 0;
            if (tree->ScrollPosH() > 0) EXPECT_EQ(right, tree->ClientWidth());
            else EXPECT_LE(right, tree->ClientWidth());
            HostScroll(tree, SB_HORZ, SB_LEFT);
        }
    }
    // The run reached deep levels, hidden branches and rows wider than the tree.
    EXPECT_GE(deepest, 4);
    EXPECT_GT(hidden, 100);
    EXPECT_GE(scrolled, 5);
}

// A deletion notice that throws stops that deletion and the exception reaches the caller:
// the node stays in the tree and can be deleted again, a clear leaves the tree laid out as
// usual after it, and the nodes deleted later are freed as before.
TEST(TreeNodeLifetime, ANoticeThatThrowsLeavesTheTreeWorking)
{
    auto owner = std::make_unique<TComponent>();
    TTreeView* tree = ShownTree(owner.get());
    TTreeNodes* n = tree->Items();
    TTreeNode* root = n->Add(nullptr, "root");
    TTreeNode* x = n->AddChild(root, "x");
    n->AddChild(x, "x1");
    n->AddChild(root, "y");
    root->Expand(true);
    std::string refuse = "x";
    std::vector<std::string> gone;
    tree->OnDeletion = [&](TObject*, TTreeNode* node) {
        if (node->Text() == refuse) {
            refuse.clear();
            throw base::EInvalidOperation("not now");
        }
        gone.push_back(node->Text());
    };
    EXPECT_THROW(x->Delete(), base::EInvalidOperation);
    EXPECT_EQ(root->Count(), 2);
    EXPECT_EQ(root->Item(0), x);
    x->Delete();
    EXPECT_EQ(root->Count(), 1);
    EXPECT_EQ(gone, (std::vector<std::string>{"x1", "x"}));
    // Nodes deleted one by one after it take the places of those gone.
    const std::size_t blocks = tree->LayoutWork().nodeBlocks;
    for (int k = 0; k < 3000; ++k) n->AddChild(root, "passing")->Delete();
    EXPECT_EQ(tree->LayoutWork().nodeBlocks, blocks);
    // A clear whose notice throws leaves the rows laid out after a change as before.
    refuse = "y";
    EXPECT_THROW(n->Clear(), base::EInvalidOperation);
    const std::size_t layouts = tree->LayoutWork().layouts;
    TTreeNode* z = n->Add(nullptr, "z");
    EXPECT_GT(tree->LayoutWork().layouts, layouts);
    EXPECT_EQ(tree->GetNodeAt(0, (n->Count() - 1) * tree->ItemHeight()), z);
    n->Clear();
    EXPECT_EQ(n->Count(), 0);
}

// A selection handler that clears the tree while a node's children are deleted one by one
// (the selected child moving to its neighbour each time) ends the deletion with the tree
// empty and nothing used after it went.
TEST(TreeNodeLifetime, ASelectionHandlerClearingTheTreeEndsADeletionOfChildren)
{
    auto owner = std::make_unique<TComponent>();
    TTreeView* tree = ShownTree(owner.get());
    TTreeNodes* n = tree->Items();
    TTreeNode* root = n->Add(nullptr, "root");
    for (int k = 0; k < 5; ++k) n->AddChild(root, "c" + std::to_string(k));
    tree->SetSelected(root->GetLastChild());
    int changes = 0;
    tree->OnChange = [&](TObject*, TTreeNode*) {
        if (++changes == 1) n->Clear();
    };
    root->DeleteChildren();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(n->Count(), 0);
    EXPECT_EQ(tree->Selected(), nullptr);
    TTreeNode* again = n->Add(nullptr, "again");
    EXPECT_EQ(tree->GetNodeAt(0, 0), again);
}
