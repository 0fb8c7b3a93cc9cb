// Nested nodes: one table of cases, each a list of steps with the rows shown after them. A
// row is hidden exactly when a contracted node covers it or it was hidden by hand, whatever
// the order of the steps; each node keeps its own mark; RemoveNode lowers only the levels its
// node raised. After every step of a case made of node and hand steps the shown rows are also
// those of a rule worked out here, contracting shows no row and expanding hides none; every
// real row keeps its cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/TestRig.h"
#include "tests/widgets/grid/GridWindow.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/GridOptions.h"

using namespace platform;
using namespace grid;

namespace {

// Real rows; each node with its own span and contracted mark; rows hidden by hand. A row is
// hidden when it was hidden by hand or a contracted node covers it below its node row.
struct CoverRule {
    int rows = 0;
    std::map<int, std::pair<int, bool>> nodes;
    std::set<int> byHand;

    int Last(int at) const
    {
        const int span = nodes.at(at).first;
        int last = rows - 1;
        if (span > 0)
            last = at + span - 1;
        else if (auto next = nodes.upper_bound(at); next != nodes.end())
            last = next->first - 1;
        return std::min(last, rows - 1);
    }
    bool Hidden(int r) const
    {
        if (byHand.count(r)) return true;
        for (const auto& [at, n] : nodes)
            if (n.second && r > at && r <= Last(at)) return true;
        return false;
    }
    std::string Shown() const
    {
        std::string s;
        for (int r = 0; r < rows; ++r)
            if (!Hidden(r)) s += (s.empty() ? "" : ",") + std::to_string(r);
        return s;
    }
};

// A step: its name, what it does to the grid, and to the rule (none: a step the rule does
// not know, such as the filter or ContractAll).
struct Op {
    std::string what;
    std::function<void(TExStringGrid*)> act;
    std::function<void(CoverRule&)> rule;
    enum { Other, Contract, Expand } kind = Other;
};
Op A(int r, int s)
{
    return {"AddNode(" + std::to_string(r) + "," + std::to_string(s) + ")", [=](TExStringGrid* g) { g->AddNode(r, s); },
            [=](CoverRule& m) { m.nodes[r] = {s, false}; }};
}
Op C(int r)
{
    return {"ContractNode(" + std::to_string(r) + ")", [=](TExStringGrid* g) { g->ContractNode(r); },
            [=](CoverRule& m) {
                if (m.nodes.count(r)) m.nodes[r].second = true;
            },
            Op::Contract};
}
Op E(int r)
{
    return {"ExpandNode(" + std::to_string(r) + ")", [=](TExStringGrid* g) { g->ExpandNode(r); },
            [=](CoverRule& m) {
                if (m.nodes.count(r)) m.nodes[r].second = false;
            },
            Op::Expand};
}
Op Rm(int r)
{
    return {"RemoveNode(" + std::to_string(r) + ")", [=](TExStringGrid* g) { g->RemoveNode(r); },
            [=](CoverRule& m) { m.nodes.erase(r); }};
}
Op RmAll() { return {"RemoveAllNodes", [](TExStringGrid* g) { g->RemoveAllNodes(); }, [](CoverRule& m) { m.nodes.clear(); }}; }
Op Hide(int r)
{
    return {"HideRow(" + std::to_string(r) + ")", [=](TExStringGrid* g) { g->HideRow(r); },
            [=](CoverRule& m) { m.byHand.insert(r); }};
}
Op Show(int r)
{
    return {"UnHideRow(" + std::to_string(r) + ")", [=](TExStringGrid* g) { g->UnHideRow(r); },
            [=](CoverRule& m) { m.byHand.erase(r); }};
}
Op CAll() { return {"ContractAll", [](TExStringGrid* g) { g->ContractAll(); }, nullptr}; }
Op EAll() { return {"ExpandAll", [](TExStringGrid* g) { g->ExpandAll(); }, nullptr}; }
// Rows whose key (column 2, 9 - row) is 2 or less fail the filter.
Op Filter(bool on)
{
    return {std::string("filter ") + (on ? "on" : "off"),
            [=](TExStringGrid* g) {
                if (g->Filter().Count() == 0) {
                    TFilterData& f = g->Filter().Add();
                    f.Column = 2;
                    f.Condition = ">2";
                }
                g->SetFilterActive(on);
            },
            nullptr};
}

// How a case states the rows shown: their numbers only, or with "/level" when above 0 and
// "+" or "-" on a node row.
enum class View { Numbers, Marks };

struct Step {
    Op op;
    std::string shown = "";  // after the step; empty: not stated
};

struct NestedCase {
    std::string name;
    int rows;
    View view;
    std::vector<Step> steps;
    // At the end: the level of every shown row, one digit each (empty: not stated); the same
    // nodes alone on a fresh grid give the same rows, levels and nodes (checked while every
    // row shows); no row hidden.
    std::string levels = "";
    std::vector<Op> alone = {};
    bool noneHidden = false;
};

struct NestedNodesTest : ::testing::Test, gridtest::GridWindow {
    void TearDown() override { Free(); }
    void Free()
    {
        if (form) form->Free();
        form = nullptr;
    }
};

// rows x 4 cells under one fixed row: row r holds r in column 1, the key 9 - r in column 2
// and "c<r>-<key>" in column 3.
void Fill(TExStringGrid* g, int rows)
{
    g->SetFixedRows(1);
    for (int r = 0; r < rows; ++r) {
        const std::string key = std::to_string(9 - r);
        g->SetCells(1, r, std::to_string(r));
        g->SetCells(2, r, key);
        g->SetCells(3, r, "c" + std::to_string(r) + "-" + key);
    }
}

std::string Shown(TExStringGrid* g, View v)
{
    std::string s;
    for (int d = 0; d < g->RowCount(); ++d) {
        s += d ? "," : "";
        s += g->GetCellEx(1, d);
        if (v == View::Numbers) continue;
        if (const int level = g->NodeIndent(d) / g->CellNode().NodeIndent()) s += "/" + std::to_string(level);
        if (g->IsNode(d)) s += g->GetNodeState(d) ? "-" : "+";
    }
    return s;
}

std::string Levels(TExStringGrid* g)
{
    std::string s;
    for (int d = 0; d < g->RowCount(); ++d) s += std::to_string(g->NodeIndent(d) / g->CellNode().NodeIndent());
    return s;
}

// Every shown row: its number, level and node (span, + expanded, - contracted).
std::string Nodes(TExStringGrid* g)
{
    std::string s;
    for (int d = 0; d < g->RowCount(); ++d) {
        s += g->GetCellEx(1, d) + ":" + std::to_string(g->NodeIndent(d) / g->CellNode().NodeIndent());
        if (g->IsNode(d)) s += "[" + std::to_string(g->GetNodeSpan(d)) + (g->GetNodeState(d) ? "-]" : "+]");
        s += " ";
    }
    return s;
}

std::set<std::string> Split(const std::string& s)
{
    std::set<std::string> out;
    std::size_t p = 0;
    while (p <= s.size()) {
        const std::size_t q = std::min(s.find(',', p), s.size());
        out.insert(s.substr(p, q - p));
        p = q + 1;
    }
    return out;
}

// A parent at row 1 of span 3 (its child outside it) or 4 (the child's row inside it) and a
// child at row 4 of span 6, each added and contracted, in every order that keeps each node's
// add before its contract; then the parent expanded, then the child.
std::vector<NestedCase> EveryOrderOfParentAndChild()
{
    std::vector<NestedCase> cases;
    const struct {
        int parentSpan;
        std::string bothContracted, parentExpanded;
    } spans[] = {
        {3, "0,1,4,10,11", "0,1,2,3,4,10,11"},
        {4, "0,1,10,11", "0,1,2,3,4,10,11"},
    };
    const std::vector<std::vector<int>> orders = {{0, 0, 1, 1}, {0, 1, 0, 1}, {0, 1, 1, 0},
                                                  {1, 0, 0, 1}, {1, 0, 1, 0}, {1, 1, 0, 0}};
    for (const auto& k : spans)
        for (const auto& order : orders) {
            NestedCase c{"parent span " + std::to_string(k.parentSpan) + ", order", 12, View::Numbers, {}};
            const Op parent[] = {A(1, k.parentSpan), C(1)}, child[] = {A(4, 6), C(4)};
            std::size_t ip = 0, ic = 0;
            for (int o : order) {
                c.name += o ? " parent" : " child";
                c.steps.push_back({o ? parent[ip++] : child[ic++]});
            }
            c.steps.back().shown = k.bothContracted;
            c.steps.push_back({E(1), k.parentExpanded});
            c.steps.push_back({E(4), "0,1,2,3,4,5,6,7,8,9,10,11"});
            c.alone = {A(1, k.parentSpan), A(4, 6)};
            cases.push_back(c);
        }
    return cases;
}

std::vector<NestedCase> Cases()
{
    const std::string all12 = "0,1/1+,2/1,3/1,4/1+,5/1,6/1,7/1,8/1,9/1,10,11";
    const std::string outer = "0,1/1+,2/1,3/1,4/1,5/1,6/1,7,8,9";
    const std::string nested = "0,1/1+,2/2+,3/2,4/2,5/1,6/1,7,8,9";
    std::vector<NestedCase> cases = {
        // ---- contracting a parent never shows a row its contracted child hid, whether the
        // child lies inside the parent or past it
        {"parent of span 3, the child outside it", 12, View::Marks,
         {{A(4, 6), "0,1,2,3,4/1+,5/1,6/1,7/1,8/1,9/1,10,11"},
          {C(4), "0,1,2,3,4/1-,10,11"},
          {A(1, 3), "0,1/1+,2/1,3/1,4/1-,10,11"},
          {C(1), "0,1/1-,4/1-,10,11"},
          {E(1), "0,1/1+,2/1,3/1,4/1-,10,11"},
          {E(4), all12}}},
        {"parent of span 4, the child's row inside it", 12, View::Marks,
         {{A(4, 6), "0,1,2,3,4/1+,5/1,6/1,7/1,8/1,9/1,10,11"},
          {C(4), "0,1,2,3,4/1-,10,11"},
          {A(1, 4), "0,1/1+,2/1,3/1,4/2-,10,11"},
          {C(1), "0,1/1-,10,11"},
          {E(1), "0,1/1+,2/1,3/1,4/2-,10,11"},
          {E(4), "0,1/1+,2/1,3/1,4/2+,5/1,6/1,7/1,8/1,9/1,10,11"}}},
        // The child's own rows past the parent's span show once the child opens, though its
        // node row stays under the contracted parent.
        {"span 4, the child expanded under its contracted parent", 12, View::Marks,
         {{A(4, 6), "0,1,2,3,4/1+,5/1,6/1,7/1,8/1,9/1,10,11"},
          {C(4), "0,1,2,3,4/1-,10,11"},
          {A(1, 4), "0,1/1+,2/1,3/1,4/2-,10,11"},
          {C(1), "0,1/1-,10,11"},
          {E(4), "0,1/1-,5/1,6/1,7/1,8/1,9/1,10,11"},
          {E(1), "0,1/1+,2/1,3/1,4/2+,5/1,6/1,7/1,8/1,9/1,10,11"}}},
        {"parent contracted first, then the child", 12, View::Marks,
         {{A(4, 6), "0,1,2,3,4/1+,5/1,6/1,7/1,8/1,9/1,10,11"},
          {A(1, 3), all12},
          {C(1), "0,1/1-,4/1+,5/1,6/1,7/1,8/1,9/1,10,11"},
          {C(4), "0,1/1-,4/1-,10,11"},
          {EAll(), all12}}},
        {"child at row 4 contracted, then parent of span 3", 12, View::Numbers,
         {{A(1, 3)}, {A(4, 6)}, {C(4)}, {C(1), "0,1,4,10,11"}}},
        {"child at row 4 contracted, then parent of span 4", 12, View::Numbers,
         {{A(1, 4)}, {A(4, 6)}, {C(4)}, {C(1), "0,1,10,11"}}},
        {"nested child contracted, parent contracted and expanded", 7, View::Numbers,
         {{A(1, 5)}, {A(2, 3)}, {C(2)}, {C(1)}, {E(1), "0,1,2,5,6"}}},
        {"child of span 0 contracted, parent contracted and expanded", 10, View::Numbers,
         {{A(1, 6)}, {A(3, 0)}, {A(5, 2)}, {C(3)}, {C(1)}, {E(1), "0,1,2,3,5,6,7,8,9"}}},
        {"grandchild contracted, parent contracted and expanded", 9, View::Numbers,
         {{A(1, 7)}, {A(2, 5)}, {A(3, 2)}, {C(3)}, {C(1)}, {E(1), "0,1,2,3,5,6,7,8"}}},
        {"hidden child contracted under its contracted parent, parent expanded", 9, View::Numbers,
         {{A(1, 7)}, {A(2, 5)}, {C(1)}, {C(2)}, {E(1), "0,1,2,7,8"}}},
        {"two children contracted, parent contracted and expanded", 10, View::Numbers,
         {{A(1, 8)}, {A(2, 2)}, {A(5, 3)}, {C(2)}, {C(5)}, {C(1)}, {E(1), "0,1,2,4,5,8,9"}}},
        // ---- nested nodes contracted child first; expanding the parent leaves the contracted
        // child's rows hidden
        {"a parent reaching the last rows, its child contracted first", 7, View::Numbers,
         {{A(1, 5)}, {A(2, 3)}, {C(2), "0,1,2,5,6"}, {C(1), "0,1,6"}, {E(1), "0,1,2,5,6"}, {E(2), "0,1,2,3,4,5,6"}},
         "", {}, true},
        {"the same on nine rows", 9, View::Numbers,
         {{A(1, 5)},
          {A(2, 3)},
          {C(2), "0,1,2,5,6,7,8"},
          {C(1), "0,1,6,7,8"},
          {E(1), "0,1,2,5,6,7,8"},
          {E(2), "0,1,2,3,4,5,6,7,8"}},
         "", {}, true},
        {"a parent reaching past the grid", 7, View::Numbers,
         {{A(1, 9)}, {A(3, 2)}, {C(3), "0,1,2,3,5,6"}, {C(1), "0,1"}, {E(1), "0,1,2,3,5,6"}, {E(3), "0,1,2,3,4,5,6"}},
         "", {}, true},
        {"a child of span 0 in its parent", 10, View::Numbers,
         {{A(1, 6)},
          {A(3, 0)},
          {A(5, 2)},
          {C(3), "0,1,2,3,5,6,7,8,9"},
          {C(1), "0,1,7,8,9"},
          {E(1), "0,1,2,3,5,6,7,8,9"},
          {E(3), "0,1,2,3,4,5,6,7,8,9"}},
         "", {}, true},
        {"two children contracted, then the parent", 12, View::Numbers,
         {{A(1, 9)},
          {A(2, 3)},
          {A(6, 0)},
          {A(8, 2)},
          {C(2), "0,1,2,5,6,7,8,9,10,11"},
          {C(6), "0,1,2,5,6,8,9,10,11"},
          {C(1), "0,1,10,11"},
          {E(1), "0,1,2,5,6,8,9,10,11"},
          {E(2), "0,1,2,3,4,5,6,8,9,10,11"},
          {E(6), "0,1,2,3,4,5,6,7,8,9,10,11"}},
         "", {}, true},
        {"a child reaching past its parent keeps its rows beyond the parent hidden", 10, View::Numbers,
         {{A(1, 3)}, {A(3, 4)}, {C(3), "0,1,2,3,7,8,9"}, {C(1), "0,1,7,8,9"}, {E(1), "0,1,2,3,7,8,9"},
          {E(3), "0,1,2,3,4,5,6,7,8,9"}},
         "", {}, true},
        // ---- RemoveNode lowers only the levels its node raised; a node of span 0 raised none
        {"a node of span 0 inside another, removed", 10, View::Marks,
         {{A(1, 6), outer}, {A(3, 0), "0,1/1+,2/1,3/1+,4/1,5/1,6/1,7,8,9"}, {Rm(3), outer}},
         "0111111000", {A(1, 6)}},
        {"a node of span 0 contracted, then removed", 10, View::Marks,
         {{A(1, 6), outer},
          {A(3, 0), "0,1/1+,2/1,3/1+,4/1,5/1,6/1,7,8,9"},
          {C(3), "0,1/1+,2/1,3/1-"},
          {Rm(3), outer}}},
        {"the parent removed while its child is contracted", 8, View::Marks,
         {{A(1, 6), "0,1/1+,2/1,3/1,4/1,5/1,6/1,7"},
          {A(2, 2), "0,1/1+,2/2+,3/2,4/1,5/1,6/1,7"},
          {C(2), "0,1/1+,2/2-,4/1,5/1,6/1,7"},
          {Rm(1), "0,1,2/1-,4,5,6,7"},
          {E(2), "0,1,2/1+,3/1,4,5,6,7"}}},
        {"the child alone gives the same", 8, View::Marks, {{A(2, 2), "0,1,2/1+,3/1,4,5,6,7"}}},
        {"parent removed over its contracted child", 8, View::Numbers, {{A(1, 4)}, {A(2, 2)}, {C(2)}, {Rm(1)}, {E(2)}},
         "00110000", {A(2, 2)}},
        {"parent contracted over its contracted child, then removed", 8, View::Numbers,
         {{A(1, 4)}, {A(2, 2)}, {C(2)}, {C(1)}, {Rm(1)}, {E(2)}}, "00110000", {A(2, 2)}},
        {"child removed while contracted", 8, View::Numbers, {{A(1, 4)}, {A(2, 2)}, {C(2)}, {Rm(2)}}, "01111000",
         {A(1, 4)}},
        {"the child removed while its parent is contracted", 8, View::Marks,
         {{A(1, 6), "0,1/1+,2/1,3/1,4/1,5/1,6/1,7"},
          {A(2, 2), "0,1/1+,2/2+,3/2,4/1,5/1,6/1,7"},
          {C(1), "0,1/1-,7"},
          {Rm(2), "0,1/1-,7"},
          {E(1), "0,1/1+,2/1,3/1,4/1,5/1,6/1,7"}}},
        {"RemoveAllNodes over contracted nodes", 8, View::Marks,
         {{A(1, 6), "0,1/1+,2/1,3/1,4/1,5/1,6/1,7"},
          {A(2, 2), "0,1/1+,2/2+,3/2,4/1,5/1,6/1,7"},
          {C(2), "0,1/1+,2/2-,4/1,5/1,6/1,7"},
          {C(1), "0,1/1-,7"},
          {RmAll(), "0,1,2,3,4,5,6,7"}}},
        {"every node removed over contracted ones", 8, View::Numbers, {{A(1, 4)}, {A(2, 2)}, {C(2)}, {C(1)}, {RmAll()}},
         "00000000", {A(1, 4), A(2, 2), RmAll()}},
        // ---- rows hidden by hand and rows hidden by nodes are told apart: a node counts its
        // real rows, hides nothing outside itself and shows back only what it hid
        {"a node over a row hidden by hand", 10, View::Marks,
         {{Hide(3), "0,1,2,4,5,6,7,8,9"},
          {A(1, 4), "0,1/1+,2/1,4/1,5,6,7,8,9"},
          {C(1), "0,1/1-,5,6,7,8,9"},
          {E(1), "0,1/1+,2/1,4/1,5,6,7,8,9"},
          {Show(3), "0,1/1+,2/1,3/1,4/1,5,6,7,8,9"}}},
        {"a row hidden by hand under a contracted node", 10, View::Marks,
         {{A(1, 4), "0,1/1+,2/1,3/1,4/1,5,6,7,8,9"},
          {C(1), "0,1/1-,5,6,7,8,9"},
          {Hide(3), "0,1/1-,5,6,7,8,9"},
          {Hide(6), "0,1/1-,5,7,8,9"},
          {E(1), "0,1/1+,2/1,4/1,5,7,8,9"},
          {Show(3), "0,1/1+,2/1,3/1,4/1,5,7,8,9"}}},
        {"a row shown by hand under a contracted node stays under it", 10, View::Marks,
         {{Hide(3), "0,1,2,4,5,6,7,8,9"},
          {A(1, 4), "0,1/1+,2/1,4/1,5,6,7,8,9"},
          {C(1), "0,1/1-,5,6,7,8,9"},
          {Show(3), "0,1/1-,5,6,7,8,9"},
          {E(1), "0,1/1+,2/1,3/1,4/1,5,6,7,8,9"}}},
        {"a node added on a row a contracted node hides", 10, View::Marks,
         {{A(1, 6), "0,1/1+,2/1,3/1,4/1,5/1,6/1,7,8,9"},
          {C(1), "0,1/1-,7,8,9"},
          {A(3, 2), "0,1/1-,7,8,9"},
          {E(1), "0,1/1+,2/1,3/2+,4/2,5/1,6/1,7,8,9"}}},
        {"rows the filter hides under a node", 10, View::Marks,
         {{A(6, 3), "0,1,2,3,4,5,6/1+,7/1,8/1,9"},
          {Filter(true), "0,1,2,3,4,5,6/1+"},
          {C(6), "0,1,2,3,4,5,6/1-"},
          {E(6), "0,1,2,3,4,5,6/1+"},
          {C(6), "0,1,2,3,4,5,6/1-"},
          {Filter(false), "0,1,2,3,4,5,6/1-,9"},
          {E(6), "0,1,2,3,4,5,6/1+,7/1,8/1,9"}}},
        {"the node row itself hidden by hand", 10, View::Marks,
         {{A(2, 3), "0,1,2/1+,3/1,4/1,5,6,7,8,9"},
          {Hide(2), "0,1,3/1,4/1,5,6,7,8,9"},
          {C(2), "0,1,5,6,7,8,9"},
          {Show(2), "0,1,2/1-,5,6,7,8,9"}}},
        {"contracted over a row hidden by hand", 10, View::Numbers, {{A(1, 4)}, {Hide(3)}, {C(1), "0,1,5,6,7,8,9"}}, "",
         {A(1, 4)}},
        {"expanded, the row hidden by hand stays hidden", 10, View::Numbers,
         {{A(1, 4)}, {Hide(3)}, {C(1)}, {E(1), "0,1,2,4,5,6,7,8,9"}}, "", {A(1, 4)}},
        {"row hidden by hand shown again", 10, View::Numbers,
         {{A(1, 4)}, {Hide(3)}, {C(1)}, {E(1)}, {Show(3), "0,1,2,3,4,5,6,7,8,9"}}, "", {A(1, 4)}},
        {"node added over a row hidden by hand", 10, View::Numbers,
         {{Hide(3)}, {A(1, 4)}, {C(1)}, {E(1)}, {Show(3), "0,1,2,3,4,5,6,7,8,9"}}, "", {A(1, 4)}},
        {"row hidden by hand below the node", 10, View::Numbers,
         {{A(1, 3)}, {Hide(5)}, {C(1)}, {E(1), "0,1,2,3,4,6,7,8,9"}}, "", {A(1, 3)}},
        {"row hidden by hand inside a contracted node", 10, View::Numbers,
         {{A(1, 4)}, {C(1)}, {Hide(3)}, {E(1), "0,1,2,4,5,6,7,8,9"}}, "", {A(1, 4)}},
        // ---- each node keeps its own mark: a nested contracted node is still contracted when
        // its parent opens again; ContractAll marks the outermost nodes only
        {"child, then parent, parent expanded", 10, View::Marks,
         {{A(1, 6), outer},
          {A(2, 3), nested},
          {C(2), "0,1/1+,2/2-,5/1,6/1,7,8,9"},
          {C(1), "0,1/1-,7,8,9"},
          {E(1), "0,1/1+,2/2-,5/1,6/1,7,8,9"},
          {E(2), nested}}},
        {"grandchild and child contracted under the parent", 10, View::Marks,
         {{A(1, 7), "0,1/1+,2/1,3/1,4/1,5/1,6/1,7/1,8,9"},
          {A(2, 5), "0,1/1+,2/2+,3/2,4/2,5/2,6/2,7/1,8,9"},
          {A(3, 2), "0,1/1+,2/2+,3/3+,4/3,5/2,6/2,7/1,8,9"},
          {C(3), "0,1/1+,2/2+,3/3-,5/2,6/2,7/1,8,9"},
          {C(2), "0,1/1+,2/2-,7/1,8,9"},
          {C(1), "0,1/1-,8,9"},
          {E(2), "0,1/1-,8,9"},
          {E(1), "0,1/1+,2/2+,3/3-,5/2,6/2,7/1,8,9"}}},
        {"ContractAll over a contracted child, parent expanded", 10, View::Marks,
         {{A(1, 6), outer},
          {A(2, 3), nested},
          {C(2), "0,1/1+,2/2-,5/1,6/1,7,8,9"},
          {CAll(), "0,1/1-,7,8,9"},
          {E(1), nested}}},
    };
    for (NestedCase& c : EveryOrderOfParentAndChild()) cases.push_back(std::move(c));
    return cases;
}

}  // namespace

TEST_F(NestedNodesTest, RowsShownAfterEveryStepOfNestedNodesAndHiddenRows)
{
    const std::vector<NestedCase> cases = Cases();
    ASSERT_EQ(cases.size(), 54u);
    for (const NestedCase& k : cases) {
        SCOPED_TRACE(k.name);
        Free();
        Open(400, 360, 4, k.rows);
        Fill(g, k.rows);
        CoverRule rule;
        rule.rows = k.rows;
        bool ruled = true;  // every step so far one the rule knows
        std::string done;
        for (const Step& s : k.steps) {
            done += " " + s.op.what;
            SCOPED_TRACE("after" + done);
            const std::set<std::string> before = Split(Shown(g, View::Numbers));
            s.op.act(g);
            if (!s.shown.empty()) {
                EXPECT_EQ(Shown(g, k.view), s.shown);
            }
            const std::set<std::string> after = Split(Shown(g, View::Numbers));
            if (s.op.kind == Op::Contract) {
                EXPECT_TRUE(std::includes(before.begin(), before.end(), after.begin(), after.end())) << "contracting showed a row";
            }
            if (s.op.kind == Op::Expand) {
                EXPECT_TRUE(std::includes(after.begin(), after.end(), before.begin(), before.end())) << "expanding hid a row";
            }
            ruled = ruled && s.op.rule;
            if (ruled) {
                s.op.rule(rule);
                EXPECT_EQ(Shown(g, View::Numbers), rule.Shown());
            }
            // every real row keeps its cells
            ASSERT_EQ(g->GetAllRowCount(), k.rows);
            for (int r = 0; r < k.rows; ++r) {
                EXPECT_TRUE(g->GetCellsEx(0, r).empty()) << "real row " << r;
                ASSERT_EQ(g->GetCellsEx(1, r), std::to_string(r)) << "real row " << r;
                EXPECT_EQ(g->GetCellsEx(3, r), "c" + std::to_string(r) + "-" + std::to_string(9 - r)) << "real row " << r;
            }
        }
        if (!k.levels.empty()) {
            ASSERT_EQ(g->RowCount(), k.rows);
            EXPECT_EQ(Levels(g), k.levels);
        }
        if (!k.alone.empty() && g->RowCount() == k.rows) {
            gridtest::GridWindow w;
            w.Open(400, 360, 4, k.rows);
            Fill(w.g, k.rows);
            for (const Op& op : k.alone) op.act(w.g);
            EXPECT_EQ(Nodes(g), Nodes(w.g)) << "the same nodes alone";
            w.form->Free();
        }
        if (k.noneHidden) {
            EXPECT_EQ(g->NumHiddenRows(), 0);
        }
    }
}
