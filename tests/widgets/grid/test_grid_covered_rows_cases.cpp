// A row is hidden exactly when a contracted node covers it (or it was hidden by hand), in
// any order of the steps; node levels, sorts, group totals and child rows work on the rows a
// node covers; grouped extremes leave their headers out; spin texts beyond 32 bits are held
// within the limits; IntegralHeight refits after a new column count.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/TestRig.h"
#include "platform/controls/Edit.h"
#include "platform/forms/Forms.h"
#include "tests/widgets/grid/GridWindow.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/FloatingFooter.h"
#include "widgets/grid/GridEditors.h"
#include "widgets/grid/GridOptions.h"

using namespace platform;
using namespace grid;

namespace {

// ---------------------------------------------------------------- steps and the rule

struct Step {
    enum Kind { Add, Contract, Expand, Remove, RemoveAll, Hide, UnHide } kind;
    int row = 0, span = 0;
};
Step A(int r, int s) { return {Step::Add, r, s}; }
Step C(int r) { return {Step::Contract, r, 0}; }
Step E(int r) { return {Step::Expand, r, 0}; }
Step Rm(int r) { return {Step::Remove, r, 0}; }
Step RmAll() { return {Step::RemoveAll, 0, 0}; }
Step H(int r) { return {Step::Hide, r, 0}; }
Step U(int r) { return {Step::UnHide, r, 0}; }

std::string Name(const Step& s)
{
    const std::string r = std::to_string(s.row);
    switch (s.kind) {
    case Step::Add: return "AddNode(" + r + "," + std::to_string(s.span) + ")";
    case Step::Contract: return "ContractNode(" + r + ")";
    case Step::Expand: return "ExpandNode(" + r + ")";
    case Step::Remove: return "RemoveNode(" + r + ")";
    case Step::RemoveAll: return "RemoveAllNodes";
    case Step::Hide: return "HideRow(" + r + ")";
    case Step::UnHide: return "UnHideRow(" + r + ")";
    }
    return "";
}

void Apply(TExStringGrid* g, const Step& s)
{
    switch (s.kind) {
    case Step::Add: g->AddNode(s.row, s.span); break;
    case Step::Contract: g->ContractNode(s.row); break;
    case Step::Expand: g->ExpandNode(s.row); break;
    case Step::Remove: g->RemoveNode(s.row); break;
    case Step::RemoveAll: g->RemoveAllNodes(); break;
    case Step::Hide: g->HideRow(s.row); break;
    case Step::UnHide: g->UnHideRow(s.row); break;
    }
}

// Real rows; each node with its own span and contracted mark; rows hidden by hand. A row is
// hidden when it was hidden by hand or a contracted node covers it below its node row. A
// node's level counts every node of span above 0 whose rows include it.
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
    std::string Levels() const
    {
        std::string s;
        for (int r = 0; r < rows; ++r) {
            int n = 0;
            for (const auto& [at, node] : nodes)
                if (node.first > 0 && r >= at && r < at + node.first) ++n;
            s += std::to_string(n);
        }
        return s;
    }
    void Apply(const Step& s)
    {
        switch (s.kind) {
        case Step::Add: nodes[s.row] = {s.span, false}; break;
        case Step::Contract:
            if (nodes.count(s.row)) nodes[s.row].second = true;
            break;
        case Step::Expand:
            if (nodes.count(s.row)) nodes[s.row].second = false;
            break;
        case Step::Remove: nodes.erase(s.row); break;
        case Step::RemoveAll: nodes.clear(); break;
        case Step::Hide: byHand.insert(s.row); break;
        case Step::UnHide: byHand.erase(s.row); break;
        }
    }
};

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

struct CoverTest : ::testing::Test, gridtest::GridWindow {
    void TearDown() override { Free(); }
    void Free()
    {
        if (form) form->Free();
        form = nullptr;
    }
    CoverRule rule;  // what the steps of RunWithRule make of the rows since OpenNumbered
    // 3 columns, `rows` rows, one fixed row, column 1 holding each row's number.
    void OpenNumbered(int rows)
    {
        rule = CoverRule{};
        rule.rows = rows;
        Open(400, 360, 3, rows);
        g->SetFixedRows(1);
        for (int r = 0; r < rows; ++r) g->SetCells(1, r, std::to_string(r));
    }
    std::string Column(int c)
    {
        std::string s;
        for (int r = 0; r < g->RowCount(); ++r) s += (r ? "," : "") + g->GetCellEx(c, r);
        return s;
    }
    std::string Shown() { return Column(1); }
    // The level of every shown row, one digit each.
    std::string Levels()
    {
        std::string s;
        for (int r = 0; r < g->RowCount(); ++r) {
            s += std::to_string(g->NodeIndent(r) / g->CellNode().NodeIndent());
        }
        return s;
    }
    // Every shown row: its number, level and node (span, + expanded, - contracted).
    std::string Nodes() { return NodesOf(g); }
    static std::string NodesOf(TExStringGrid* g)
    {
        std::string s;
        for (int r = 0; r < g->RowCount(); ++r) {
            s += g->GetCellEx(1, r) + ":" + std::to_string(g->NodeIndent(r) / g->CellNode().NodeIndent());
            if (g->IsNode(r)) s += "[" + std::to_string(g->GetNodeSpan(r)) + (g->GetNodeState(r) ? "-]" : "+]");
            s += " ";
        }
        return s;
    }
    // The texts of column 1 by real row, hidden rows included.
    std::string RealColumn(int rows)
    {
        std::string s;
        for (int r = 0; r < rows; ++r) s += (r ? "," : "") + g->Cells(1, r);
        return s;
    }
    // The same rows on a fresh grid given only `steps`.
    std::string FreshNodes(int rows, const std::vector<Step>& steps)
    {
        gridtest::GridWindow w;
        w.Open(400, 360, 3, rows);
        w.g->SetFixedRows(1);
        for (int r = 0; r < rows; ++r) w.g->SetCells(1, r, std::to_string(r));
        for (const Step& s : steps) Apply(w.g, s);
        const std::string out = NodesOf(w.g);
        w.form->Free();
        return out;
    }
    // Runs the steps; after each, the shown rows are the rule's, contracting shows no row,
    // expanding hides none, and every real row keeps its text.
    void RunWithRule(int rows, const std::vector<Step>& steps, std::string& trace)
    {
        for (const Step& s : steps) {
            const std::set<std::string> before = Split(Shown());
            Apply(g, s);
            rule.Apply(s);
            trace += " " + Name(s);
            const std::string shown = Shown();
            EXPECT_EQ(shown, rule.Shown()) << trace;
            const std::set<std::string> after = Split(shown);
            if (s.kind == Step::Contract) {
                EXPECT_TRUE(std::includes(before.begin(), before.end(), after.begin(), after.end()))
                    << "contracting showed a row:" << trace;
            }
            if (s.kind == Step::Expand) {
                EXPECT_TRUE(std::includes(after.begin(), after.end(), before.begin(), before.end()))
                    << "expanding hid a row:" << trace;
            }
            std::string all;
            for (int r = 0; r < rows; ++r) all += (r ? "," : "") + std::to_string(r);
            EXPECT_EQ(RealColumn(rows), all) << "row texts moved:" << trace;
        }
    }
};

struct RuleCase {
    const char* name;
    int rows;
    std::vector<Step> steps;
    std::string shown;
};

}  // namespace

// ---------------------------------------------------------------- contracted nodes cover rows

TEST_F(CoverTest, ContractedChildStaysHiddenWhenItsParentContractsInAnyOrder)
{
    // Child at row 4 of span 6; parent at row 1 of span 3 (the child outside) or 4 (inside).
    const struct {
        int parentSpan;
        std::string bothContracted, parentExpanded;
    } cases[] = {
        {3, "0,1,4,10,11", "0,1,2,3,4,10,11"},
        {4, "0,1,10,11", "0,1,2,3,4,10,11"},
    };
    for (const auto& k : cases) {
        const std::vector<Step> parent = {A(1, k.parentSpan), C(1)}, child = {A(4, 6), C(4)};
        // every order that keeps each node's add before its contract
        const std::vector<std::vector<int>> orders = {{0, 0, 1, 1}, {0, 1, 0, 1}, {0, 1, 1, 0},
                                                      {1, 0, 0, 1}, {1, 0, 1, 0}, {1, 1, 0, 0}};
        for (const auto& order : orders) {
            std::vector<Step> steps;
            std::size_t ip = 0, ic = 0;
            for (int o : order) steps.push_back(o ? parent[ip++] : child[ic++]);
            std::string trace = "parent span " + std::to_string(k.parentSpan) + ":";
            OpenNumbered(12);
            RunWithRule(12, steps, trace);
            EXPECT_EQ(Shown(), k.bothContracted) << trace;
            RunWithRule(12, {E(1)}, trace);
            EXPECT_EQ(Shown(), k.parentExpanded) << trace;
            RunWithRule(12, {E(4)}, trace);
            ASSERT_EQ(g->RowCount(), 12) << trace;
            EXPECT_EQ(Nodes(), FreshNodes(12, {A(1, k.parentSpan), A(4, 6)})) << trace;
            Free();
        }
    }
}

TEST_F(CoverTest, RowIsHiddenExactlyWhenAContractedNodeCoversIt)
{
    const std::vector<RuleCase> cases = {
        {"child at row 4 contracted, then parent of span 3", 12, {A(1, 3), A(4, 6), C(4), C(1)}, "0,1,4,10,11"},
        {"child at row 4 contracted, then parent of span 4", 12, {A(1, 4), A(4, 6), C(4), C(1)}, "0,1,10,11"},
        {"nested child contracted, parent contracted and expanded", 7, {A(1, 5), A(2, 3), C(2), C(1), E(1)},
         "0,1,2,5,6"},
        {"child of span 0 contracted, parent contracted and expanded", 10,
         {A(1, 6), A(3, 0), A(5, 2), C(3), C(1), E(1)}, "0,1,2,3,5,6,7,8,9"},
        {"grandchild contracted, parent contracted and expanded", 9, {A(1, 7), A(2, 5), A(3, 2), C(3), C(1), E(1)},
         "0,1,2,3,5,6,7,8"},
        {"hidden child contracted under its contracted parent, parent expanded", 9,
         {A(1, 7), A(2, 5), C(1), C(2), E(1)}, "0,1,2,7,8"},
        {"two children contracted, parent contracted and expanded", 10,
         {A(1, 8), A(2, 2), A(5, 3), C(2), C(5), C(1), E(1)}, "0,1,2,4,5,8,9"},
    };
    for (const RuleCase& k : cases) {
        std::string trace = std::string(k.name) + ":";
        OpenNumbered(k.rows);
        RunWithRule(k.rows, k.steps, trace);
        EXPECT_EQ(Shown(), k.shown) << trace;
        Free();
    }
}

// ---------------------------------------------------------------- levels

TEST_F(CoverTest, RemoveNodeLowersOnlyTheLevelsItsNodeRaised)
{
    const struct {
        const char* name;
        int rows;
        std::vector<Step> steps, alone;  // alone: the same nodes, none contracted
        std::string levels;
    } cases[] = {
        {"node of span 0 removed", 10, {A(1, 6), A(3, 0), Rm(3)}, {A(1, 6)}, "0111111000"},
        {"parent removed over its contracted child", 8, {A(1, 4), A(2, 2), C(2), Rm(1), E(2)}, {A(2, 2)},
         "00110000"},
        {"parent contracted over its contracted child, then removed", 8, {A(1, 4), A(2, 2), C(2), C(1), Rm(1), E(2)},
         {A(2, 2)}, "00110000"},
        {"child removed while contracted", 8, {A(1, 4), A(2, 2), C(2), Rm(2)}, {A(1, 4)}, "01111000"},
        {"every node removed over contracted ones", 8, {A(1, 4), A(2, 2), C(2), C(1), RmAll()},
         {A(1, 4), A(2, 2), RmAll()}, "00000000"},
    };
    for (const auto& k : cases) {
        std::string trace = std::string(k.name) + ":";
        OpenNumbered(k.rows);
        RunWithRule(k.rows, k.steps, trace);
        ASSERT_EQ(g->RowCount(), k.rows) << trace;
        EXPECT_EQ(Levels(), k.levels) << trace;
        EXPECT_EQ(Nodes(), FreshNodes(k.rows, k.alone)) << trace;
        Free();
    }
}

// ---------------------------------------------------------------- rows hidden by hand among nodes

TEST_F(CoverTest, NodesAndRowsHiddenByHandKeepEachOther)
{
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::string shown;
        std::vector<Step> alone;
    } cases[] = {
        {"contracted over a row hidden by hand", {A(1, 4), H(3), C(1)}, "0,1,5,6,7,8,9", {A(1, 4)}},
        {"expanded, the row hidden by hand stays hidden", {A(1, 4), H(3), C(1), E(1)}, "0,1,2,4,5,6,7,8,9",
         {A(1, 4)}},
        {"row hidden by hand shown again", {A(1, 4), H(3), C(1), E(1), U(3)}, "0,1,2,3,4,5,6,7,8,9", {A(1, 4)}},
        {"node added over a row hidden by hand", {H(3), A(1, 4), C(1), E(1), U(3)}, "0,1,2,3,4,5,6,7,8,9",
         {A(1, 4)}},
        {"row hidden by hand below the node", {A(1, 3), H(5), C(1), E(1)}, "0,1,2,3,4,6,7,8,9", {A(1, 3)}},
        {"row hidden by hand inside a contracted node", {A(1, 4), C(1), H(3), E(1)}, "0,1,2,4,5,6,7,8,9",
         {A(1, 4)}},
    };
    for (const auto& k : cases) {
        std::string trace = std::string(k.name) + ":";
        OpenNumbered(10);
        RunWithRule(10, k.steps, trace);
        EXPECT_EQ(Shown(), k.shown) << trace;
        if (g->RowCount() == 10) {
            EXPECT_EQ(Nodes(), FreshNodes(10, k.alone)) << trace;
        }
        Free();
    }
}

TEST_F(CoverTest, LastShownRowIsSelectedWithRowsHiddenAbove)
{
    for (bool persistent : {true, false}) {
        SCOPED_TRACE(persistent ? "persistent selection" : "selection by shown row");
        OpenNumbered(10);
        g->MouseActions.DisjunctRowSelect = true;
        g->MouseActions.RowSelectPersistent = persistent;
        g->HideRows(2, 4);
        ASSERT_EQ(g->RowCount(), 7);
        const int last = g->RowCount() - 1;
        ASSERT_EQ(g->GetCellEx(1, last), "9");
        g->SelectRows(last, 1);
        const int want = persistent ? 9 : last;
        for (int r = 0; r < 10; ++r) EXPECT_EQ(g->GetRowSelect(r), r == want) << "row " << r;
        EXPECT_EQ(g->GetRowSelectCount(), 1);
        Free();
    }
}

// ---------------------------------------------------------------- sorts, totals, child rows

TEST_F(CoverTest, SortOfANodeKeepsItsChildBlockWholeAndOtherRowsOut)
{
    // Column 1 the key, column 2 the row's number; parent 1..5, child 2..4.
    const struct {
        const char* name;
        bool childContracted;
        std::string shownAfter;
    } cases[] = {
        {"child contracted", true, "0,1,5,2,6,7,8"},
        {"child expanded", false, "0,1,5,2,3,4,6,7,8"},
    };
    const char* keys[] = {"key", "50", "40", "41", "42", "10", "5", "1", "0"};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Open(400, 360, 3, 9);
        g->SetFixedRows(1);
        for (int r = 0; r < 9; ++r) {
            g->SetCells(1, r, keys[r]);
            g->SetCells(2, r, std::to_string(r));
        }
        g->AddNode(1, 5);
        g->AddNode(2, 3);
        if (k.childContracted) g->ContractNode(2);
        g->SortSettings().Column = 1;
        g->SortSettings().Direction = sdAscending;
        g->QSortGroup();
        EXPECT_EQ(Column(2), k.shownAfter);
        g->ExpandAll();
        EXPECT_EQ(Column(2), "0,1,5,2,3,4,6,7,8");
        EXPECT_EQ(Levels(), "011222000");
        EXPECT_EQ(g->GetNodeSpan(1), 5);
        EXPECT_EQ(g->GetNodeSpan(3), 3);
        EXPECT_TRUE(g->IsNode(3));
        Free();
    }
}

namespace {

// Column 1 the keys, column 2 = 1, 2, 3 and column 3 = 5, 6, 7 below a fixed row, grouped by
// column 1: afterwards column 1 holds each header's key and the first values, column 2 the
// second values.
void Grouped(TExStringGrid* g, const std::vector<std::string>& keys, bool summary)
{
    g->SetColCount(4);
    g->SetRowCount(4);
    g->SetFixedRows(1);
    for (int r = 1; r <= 3; ++r) {
        g->SetCells(1, r, keys[std::size_t(r - 1)]);
        g->SetCells(2, r, std::to_string(r));
        g->SetCells(3, r, std::to_string(r + 4));
    }
    g->Grouping.Summary = summary;
    g->Group(1);
    g->FloatFormat = "%.2f";
}

}  // namespace

TEST_F(CoverTest, GroupTotalsOverContractedGroupsChangeNoDataCell)
{
    // Group "10" holds 5 and 6, group "20" holds 7 (column 2).
    const struct {
        const char* name;
        bool summary;
        std::vector<int> contract;  // header rows (real)
        int kind;
        std::string first, second;
    } cases[] = {
        {"sum, Summary on, first group contracted", true, {1}, 1, "11.00", "7.00"},
        {"sum, Summary on, both contracted", true, {1, 5}, 1, "11.00", "7.00"},
        {"sum, Summary on, second contracted", true, {5}, 1, "11.00", "7.00"},
        {"sum, Summary on, none contracted", true, {}, 1, "11.00", "7.00"},
        {"sum, Summary off, first group contracted", false, {1}, 1, "11.00", "7.00"},
        {"sum, Summary off, both contracted", false, {1, 4}, 1, "11.00", "7.00"},
        {"sum, Summary off, none contracted", false, {}, 1, "11.00", "7.00"},
        {"max, Summary on, first group contracted", true, {1}, 4, "6.00", "7.00"},
        {"count, Summary on, first group contracted", true, {1}, 5, "2.00", "1.00"},
        {"count, Summary off, first group contracted", false, {1}, 5, "2.00", "1.00"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Open(400, 360, 4, 4);
        Grouped(g, {"10", "10", "20"}, k.summary);
        const int rows = g->RowCount();
        const int headers[2] = {1, k.summary ? 5 : 4};
        const int targets[2] = {k.summary ? 4 : 1, k.summary ? 7 : 4};
        ASSERT_EQ(rows, k.summary ? 8 : 6);
        ASSERT_TRUE(g->IsNode(headers[0]) && g->IsNode(headers[1]));
        std::vector<std::string> before;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < g->ColCount(); ++c) before.push_back(g->Cells(c, r));
        for (int h : k.contract) g->ContractNode(h);
        g->GroupCalc(2, k.kind);
        g->ExpandAll();
        ASSERT_EQ(g->RowCount(), rows);
        EXPECT_EQ(g->Cells(2, targets[0]), k.first);
        EXPECT_EQ(g->Cells(2, targets[1]), k.second);
        std::size_t i = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < g->ColCount(); ++c, ++i)
                if (c != 2 || (r != targets[0] && r != targets[1])) {
                    EXPECT_EQ(g->Cells(c, r), before[i]) << "cell " << c << "," << r;
                }
        Free();
    }
}

TEST_F(CoverTest, ChildRowPastAContractedSiblingLandsAsPastAnExpandedOne)
{
    // Nodes at 1 (span 2) and 3 (span 5) on 11 rows; row 8 lies in neither.
    const struct {
        const char* name;
        bool insert, contracted;
        std::string shown, all, levels;
    } cases[] = {
        {"insert, node 3 expanded", true, false, "0,1,2,3,4,5,6,7,8,,9,10", "0,1,2,3,4,5,6,7,8,,9,10",
         "011111110000"},
        {"insert, node 3 contracted", true, true, "0,1,2,3,8,,9,10", "0,1,2,3,4,5,6,7,8,,9,10", "011111110000"},
        {"remove, node 3 expanded", false, false, "0,1,2,3,4,5,6,7,9,10", "0,1,2,3,4,5,6,7,9,10", "0111111100"},
        {"remove, node 3 contracted", false, true, "0,1,2,3,9,10", "0,1,2,3,4,5,6,7,9,10", "0111111100"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        OpenNumbered(11);
        g->AddNode(1, 2);
        g->AddNode(3, 5);
        if (k.contracted) g->ContractNode(3);
        if (k.insert) g->InsertChildRow(8);
        else g->RemoveChildRow(8);
        EXPECT_EQ(Shown(), k.shown);
        g->ExpandNode(3);
        EXPECT_EQ(Shown(), k.all);
        EXPECT_EQ(Levels(), k.levels);
        EXPECT_EQ(g->GetNodeSpan(1), 2);
        EXPECT_EQ(g->GetNodeSpan(3), 5);
        Free();
    }
}

// ---------------------------------------------------------------- grouped extremes

TEST_F(CoverTest, GroupedMinAndMaxLeaveTheHeadersOut)
{
    const std::vector<std::string> numbers = {"10", "10", "20"}, words = {"a", "a", "b"};
    const struct {
        const char* name;
        const std::vector<std::string>* keys;
        bool summary;
        int col;
        TColumnCalcType kind;
        std::string footer;
    } cases[] = {
        {"number keys, max of the first values", &numbers, false, 1, acMAX, "3.00"},
        {"number keys, max of the first values, Summary on", &numbers, true, 1, acMAX, "3.00"},
        {"number keys, min of the first values", &numbers, false, 1, acMIN, "1.00"},
        {"number keys, min of positive values", &numbers, false, 2, acMIN, "5.00"},
        {"number keys, min of positive values, Summary on", &numbers, true, 2, acMIN, "5.00"},
        {"number keys, max of the second values", &numbers, false, 2, acMAX, "7.00"},
        {"number keys, sum of the first values", &numbers, false, 1, acSUM, "6.00"},
        {"word keys, max", &words, false, 1, acMAX, "3.00"},
        {"word keys, min", &words, false, 1, acMIN, "1.00"},
        {"word keys, max, Summary on", &words, true, 1, acMAX, "3.00"},
        {"word keys, min, Summary on", &words, true, 1, acMIN, "1.00"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Open(400, 360, 4, 4);
        Grouped(g, *k.keys, k.summary);
        const int last = g->RowCount() - 1;
        double got = 0;
        const double want = std::stod(k.footer);
        if (k.kind == acMAX) {
            EXPECT_NO_THROW(got = g->ColumnMax(k.col, 1, last));
            EXPECT_DOUBLE_EQ(got, want);
        } else if (k.kind == acMIN) {
            EXPECT_NO_THROW(got = g->ColumnMin(k.col, 1, last));
            EXPECT_DOUBLE_EQ(got, want);
        }
        g->SetRowCount(g->RowCount() + 1);
        TFloatingFooter& f = g->FloatingFooter();
        f.SetVisible(true);
        f.SetFooterStyle(fsFixedLastRow);
        f.SetColumnCalc(k.col, k.kind);
        g->CalcFooter(-1);
        EXPECT_EQ(g->GetCellEx(k.col, g->RowCount() - 1), k.footer);
        Free();
    }
}

// ---------------------------------------------------------------- IntegralHeight

TEST_F(CoverTest, IntegralHeightRefitsAfterANewColumnCount)
{
    auto build = [](gridtest::GridWindow& w, int cols) {
        w.Open(400, 300, cols, 40);
        w.g->SetBorderStyle(bsSingle);
        w.g->SetScrollBars(ssBoth);
        w.g->SetDefaultColWidth(50);
        w.g->SetDefaultRowHeight(21);
        w.g->SetIntegralHeight(true);
        w.g->SetBounds(0, 0, 200, 100);
    };
    auto builtWith = [&](int cols) {
        gridtest::GridWindow w;
        build(w, cols);
        const int h = w.g->Height();
        w.form->Free();
        return h;
    };
    const struct {
        int from, to, height;
    } cases[] = {{3, 30, 83}, {30, 3, 88}, {3, 3, 88}, {30, 30, 83}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.from) + " columns, then " + std::to_string(k.to));
        build(*this, k.from);
        EXPECT_EQ(g->Height(), builtWith(k.from));
        g->SetColCount(k.to);
        EXPECT_EQ(g->Height(), builtWith(k.to));
        EXPECT_EQ(g->Height(), k.height);
        Free();
    }
}

// ---------------------------------------------------------------- spin limits

namespace {

enum class Leave { Enter, Tab, OtherControl };
const char* LeaveName(Leave w)
{
    static const char* names[] = {"Enter", "Tab", "a click on another control"};
    return names[int(w)];
}

struct SpinTextTest : CoverTest {
    TEdit* other = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(OpenEditing(520, 300, 6, 40, false));
        g->SetDefaultColWidth(110);
        g->SetOptions(g->Options() | goTabs);
        g->OnGetEditorType = [](TObject*, int c, int, TEditorType& t) {
            if (c == 1) t = edSpinEdit;
        };
        other = new TEdit(form);
        other->SetParent(form);
        other->SetBounds(0, 282, 100, 16);
        g->SetHeight(270);
        g->GridSpin()->MinValue = 0;
        g->GridSpin()->MaxValue = 100;
    }
    // Cell (1, 2) holds "5"; the text is typed over it in the spin editor, which is left.
    std::string TypeAndLeave(const std::string& text, Leave w)
    {
        if (!TypeOverCellOneTwo("5", text)) return "(no editor)";
        switch (w) {
        case Leave::Enter: SendKey(FindFocusedControl(), VK_RETURN); break;
        case Leave::Tab: SendKey(FindFocusedControl(), VK_TAB); break;
        case Leave::OtherControl:
            ClickAt(other, 5, 5);
            other->SetFocus();
            break;
        }
        Application->ProcessMessages();
        return g->Cells(1, 2);
    }
};

}  // namespace

TEST_F(SpinTextTest, TextsBeyondThirtyTwoBitsAndALoneMinusAreHeldWithinTheLimits)
{
    // MinValue 0, MaxValue 100; the cell held 5 before.
    const struct {
        const char* typed;
        std::vector<std::string> kept;
    } cases[] = {
        {"99999999999", {"100"}},   {"2147483648", {"100"}}, {"4294967296", {"100"}},
        {"-99999999999", {"0"}},    {"-2147483649", {"0"}},  {"-", {"0", "5"}},
        {"2147483647", {"100"}},    {"101", {"100"}},        {"42", {"42"}},
    };
    for (const auto& k : cases)
        for (Leave w : {Leave::Enter, Leave::Tab, Leave::OtherControl}) {
            const std::string got = TypeAndLeave(k.typed, w);
            EXPECT_NE(std::find(k.kept.begin(), k.kept.end(), got), k.kept.end())
                << "typed " << k.typed << ", left by " << LeaveName(w) << ": the cell holds \"" << got << "\"";
        }
}
