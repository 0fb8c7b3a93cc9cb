// One state reached by two ways gives the same grid: footer totals with hidden rows counted
// and nothing hidden, nodes expanded one by one after ContractAll (nested nodes contracted in
// any order: test_grid_nested_nodes.cpp), data check boxes over their text,
// editors left by a scroll (spins within their limits), Shift+click onto merged blocks,
// filters switched on and off. The reproductions first, then the generators
// (KORVELO_SAME_STATE_ROUNDS=n runs them longer, KORVELO_SAME_STATE_SEED=n one seed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "platform/controls/Edit.h"
#include "platform/forms/Forms.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/grid/GridWindow.h"
#include "widgets/grid/CellGraphic.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/FloatingFooter.h"
#include "widgets/grid/GridOptions.h"

using namespace platform;
using namespace grid;

namespace {

struct SameStateTest : ::testing::Test, gridtest::GridWindow {
    void TearDown() override
    {
        if (form) form->Free();
        form = nullptr;
    }
    // A shown, focused grid of 8 x 8 with one fixed row and column, for range selection.
    void OpenForRanges()
    {
        Open(700, 400, 8, 8);
        g->SetFixedRows(1);
        g->SetFixedCols(1);
        g->SetDefaultColWidth(60);
        g->SetOptions(g->Options() | goRangeSelect);
        form->Show();
        g->SetFocus();
    }
    // A grid of 3 columns and `rows` rows, one fixed, column 1 holding each row's number.
    void OpenNumbered(int rows)
    {
        Open(400, 300, 3, rows);
        g->SetFixedRows(1);
        for (int r = 0; r < rows; ++r) g->SetCells(1, r, std::to_string(r));
    }
};

// Column c of every display row, joined by commas.
std::string Column(TExStringGrid* g, int c = 1)
{
    std::string s;
    for (int r = 0; r < g->RowCount(); ++r) s += (r ? "," : "") + g->GetCellEx(c, r);
    return s;
}

int Rounds(int fixed)
{
    if (const char* e = std::getenv("KORVELO_SAME_STATE_ROUNDS")) return std::max(1, std::atoi(e));
    return fixed;
}

// The seeds of a generator: one when KORVELO_SAME_STATE_SEED is set, else 1..rounds.
std::vector<unsigned> Seeds(int fixed)
{
    if (const char* e = std::getenv("KORVELO_SAME_STATE_SEED")) return {unsigned(std::atoi(e))};
    std::vector<unsigned> s;
    for (int k = 1; k <= Rounds(fixed); ++k) s.push_back(unsigned(k));
    return s;
}

int Pick(std::mt19937& rng, int n) { return int(rng() % unsigned(n)); }

}  // namespace

// ---------------------------------------------------------------- footer totals

// Column 1 of a grid of 3 x 6 with one fixed row: (1,1)-(1,2) merged holding "5", then "7"
// and "1"; the footer in row 5.
void MergedColumn(TExStringGrid* g)
{
    g->SetCells(1, 1, "5");
    g->MergeCells(1, 1, 1, 2);
    g->SetCells(1, 3, "7");
    g->SetCells(1, 4, "1");
}

// Nodes by hand, no grouping: a node row "100" over "2", "3", "4" in a grid of 3 x 7, a
// summary row "9" below.
void HandMadeNodes(TExStringGrid* g)
{
    g->SetRowCount(7);
    g->Grouping.Summary = true;
    const char* values[] = {"100", "2", "3", "4", "9"};
    for (int r = 1; r <= 5; ++r) g->SetCells(1, r, values[r - 1]);
    g->AddNode(1, 4);
    g->AddSummary(5);
}

struct FooterCase {
    const char* name;
    std::function<void(TExStringGrid*)> build;
    TColumnCalcType kind;
    bool withHandler;
    std::string off, on;  // the footer's text with hidden rows counted or not
};

TEST_F(SameStateTest, FooterTotalsWithHiddenRowsCountedOrNot)
{
    const auto contracted = [](TExStringGrid* g) {
        HandMadeNodes(g);
        g->ContractNode(1);
    };
    // Grouped by Group(): column 1 = 10, 10, 20, column 2 = 1, 2, 3; the group values head
    // their groups in column 1; the footer's row is added below.
    const auto grouped = [](bool summary, bool contract) {
        return [summary, contract](TExStringGrid* g) {
            g->SetRowCount(4);
            const char* keys[] = {"10", "10", "20"};
            for (int r = 1; r <= 3; ++r) {
                g->SetCells(1, r, keys[r - 1]);
                g->SetCells(2, r, std::to_string(r));
            }
            g->Grouping.Summary = summary;
            g->Group(1);
            if (contract) g->ContractAll();
            g->SetRowCount(g->RowCount() + 1);
        };
    };
    const auto twoHidden = [](TExStringGrid* g) {
        g->SetRowCount(10);
        for (int r = 1; r <= 8; ++r) g->SetCells(1, r, std::to_string(r));
        g->HideRows(3, 4);
    };
    const std::vector<FooterCase> cases = {
        {"merged: sum", MergedColumn, acSUM, false, "13.00", "13.00"},
        {"merged: average over every row", MergedColumn, acAVG, false, "3.25", "3.25"},
        {"merged: minimum", MergedColumn, acMIN, false, "1.00", "1.00"},
        {"merged: maximum", MergedColumn, acMAX, false, "7.00", "7.00"},
        {"merged: count", MergedColumn, acCOUNT, false, "4.00", "4.00"},
        {"merged: spread writes nothing", MergedColumn, acSPREAD, false, "x", "x"},
        {"merged: custom", MergedColumn, acCUSTOM, true, "ARow=5", "ARow=5"},
        {"merged: custom without a handler", MergedColumn, acCUSTOM, false, "", ""},
        {"nodes by hand: sum counts the node and summary rows", HandMadeNodes, acSUM, false, "118.00", "118.00"},
        {"nodes by hand: minimum", HandMadeNodes, acMIN, false, "2.00", "2.00"},
        {"nodes by hand: maximum", HandMadeNodes, acMAX, false, "100.00", "100.00"},
        {"nodes by hand, contracted: hidden rows counted or not", contracted, acSUM, false, "109.00", "118.00"},
        {"grouped: sum leaves out the group headers", grouped(false, false), acSUM, false, "6.00", "6.00"},
        {"grouped with summaries: sum leaves out headers and summaries", grouped(true, false), acSUM, false, "6.00",
         "6.00"},
        {"grouped: the average divides by every row", grouped(false, false), acAVG, false, "1.20", "1.20"},
        {"grouped and contracted: hidden rows judged by their own cells", grouped(false, true), acSUM, false, "0.00",
         "6.00"},
        {"two rows hidden: sum", twoHidden, acSUM, false, "29.00", "36.00"},
        {"two rows hidden: count", twoHidden, acCOUNT, false, "6.00", "8.00"},
    };
    for (const FooterCase& k : cases) {
        SCOPED_TRACE(k.name);
        std::string got[2];
        for (int on = 0; on < 2; ++on) {
            Open(400, 300, 3, 6);
            g->SetFixedRows(1);
            g->FloatFormat = "%.2f";
            k.build(g);
            g->SetCellEx(1, g->RowCount() - 1, "x");
            TFloatingFooter& f = g->FloatingFooter();
            f.SetVisible(true);
            f.SetFooterStyle(fsFixedLastRow);
            f.CalculateHiddenRows = on == 1;
            if (k.withHandler)
                f.OnCalcFooter = [](TObject*, int, int r, std::string& v) { v = "ARow=" + std::to_string(r); };
            f.SetColumnCalc(1, k.kind);
            g->CalcFooter(-1);
            got[on] = g->GetCellEx(1, g->RowCount() - 1);
            form->Free();
            form = nullptr;
        }
        EXPECT_EQ(got[0], k.off);
        EXPECT_EQ(got[1], k.on);
    }
}

// Node and summary rows count in the aggregates unless the grid is grouped, whatever the
// Summary switch says.
TEST_F(SameStateTest, AggregatesLeaveOutNodeRowsOnlyInAGroupedGrid)
{
    for (bool summary : {false, true}) {
        SCOPED_TRACE(summary ? "Summary on" : "Summary off");
        Open(400, 300, 3, 6);
        g->SetFixedRows(1);
        HandMadeNodes(g);
        g->Grouping.Summary = summary;
        EXPECT_DOUBLE_EQ(g->ColumnSum(1, 1, 4), 109);
        EXPECT_DOUBLE_EQ(g->ColumnSum(1, 1, 5), 118);
        EXPECT_DOUBLE_EQ(g->ColumnMax(1, 2, 5), 9);
        g->ContractNode(1);
        EXPECT_DOUBLE_EQ(g->ColumnSum(1, 1, 5), 118);  // real rows
        form->Free();
        form = nullptr;
    }
}

TEST_F(SameStateTest, ColumnAggregatesSkipCoveredCellsOnDisplayAndRealRows)
{
    Open(400, 300, 3, 6);
    g->SetFixedRows(1);
    MergedColumn(g);
    EXPECT_DOUBLE_EQ(g->ColumnSum(1, 1, 4), 13);
    EXPECT_DOUBLE_EQ(g->ColumnSum(1, 1, 6), 13);  // past the row count: real rows
    g->HideRow(3);
    EXPECT_DOUBLE_EQ(g->ColumnSum(1, 1, 6), 13);
    EXPECT_DOUBLE_EQ(g->ColumnMax(1, 1, 6), 7);
    g->UnHideRow(3);
    g->SetCells(1, 5, "");
    g->SetCells(2, 1, "4");
    g->MergeCells(1, 5, 2, 1);
    g->SetCells(1, 5, "4");
    EXPECT_DOUBLE_EQ(g->RowSum(5, 1, 2), 4);
}

// ---------------------------------------------------------------- nodes

TEST_F(SameStateTest, ExpandingOneNodeAfterContractAllShowsOnlyItsRows)
{
    OpenNumbered(8);
    g->AddNode(1, 3);
    g->AddNode(4, 3);
    g->ContractAll();
    EXPECT_EQ(Column(g), "0,1,4,7");
    g->ExpandNode(1);
    EXPECT_EQ(Column(g), "0,1,2,3,4,7");
    EXPECT_TRUE(g->GetNodeState(4));
    EXPECT_FALSE(g->GetNodeState(1));
    EXPECT_EQ(g->RowCount(), 6);
    g->ExpandNode(4);
    EXPECT_EQ(Column(g), "0,1,2,3,4,5,6,7");
    // The other order, and ExpandAll: the same grid.
    g->ContractAll();
    g->ExpandNode(4);
    EXPECT_EQ(Column(g), "0,1,4,5,6,7");
    g->ExpandNode(1);
    EXPECT_EQ(Column(g), "0,1,2,3,4,5,6,7");
    g->ContractAll();
    g->ExpandAll();
    EXPECT_EQ(Column(g), "0,1,2,3,4,5,6,7");
    EXPECT_FALSE(g->GetNodeState(1) || g->GetNodeState(4));
}

TEST_F(SameStateTest, NodeOperationsOnAHiddenRowLeaveTheOtherNodesAlone)
{
    OpenNumbered(8);
    g->AddNode(1, 5);
    g->AddNode(2, 2);
    g->AddNode(6, 2);
    g->ContractNode(1);  // real rows 2..5 hidden, node 2 among them
    g->ContractNode(6);
    EXPECT_EQ(Column(g), "0,1,6");
    g->ExpandNode(2);  // the hidden node 2, already expanded: display row 2 is node 6, still contracted
    g->ContractNode(3);  // no node
    g->AddNode(4, 1);    // a node on the hidden real row 4, covering no other row
    EXPECT_EQ(Column(g), "0,1,6");
    EXPECT_TRUE(g->GetNodeState(2));
    g->ExpandNode(1);
    EXPECT_EQ(Column(g), "0,1,2,3,4,5,6");
    EXPECT_TRUE(g->IsNode(4));
    EXPECT_FALSE(g->GetNodeState(4));
}

// ---------------------------------------------------------------- check boxes

TEST_F(SameStateTest, ADataCheckBoxKeepsTheCellsTextAndTakesItsPlacement)
{
    Open(400, 300, 4, 5);
    g->SetFixedRows(1);
    const struct {
        TVAlignment grid;
        TCellVAlign box;
    } placements[] = {{vtaTop, vaTop}, {vtaCenter, vaCenter}, {vtaBottom, vaBottom}};
    int r = 1;
    for (const auto& p : placements) {
        g->SetVAlignment(p.grid);
        g->SetCells(1, r, "Y");
        g->SetCells(2, r, "N");
        g->SetCells(3, r, "text");
        g->AddCheckBox(1, r, false, true);
        g->AddCheckBox(2, r, true, true);
        g->AddCheckBox(3, r, true, false);
        EXPECT_EQ(g->Cells(1, r), "Y");
        EXPECT_EQ(g->Cells(2, r), "N");
        EXPECT_EQ(g->Cells(3, r), "text");
        bool state = false;
        EXPECT_TRUE(g->GetCheckBoxState(1, r, state) && state);
        EXPECT_TRUE(g->GetCheckBoxState(2, r, state) && !state);
        EXPECT_TRUE(g->GetCheckBoxState(3, r, state) && state);
        for (int c = 1; c <= 3; ++c) {
            const TCellGraphic* gr = g->GetCellGraphic(c, r);
            ASSERT_NE(gr, nullptr);
            EXPECT_EQ(gr->CellHAlign, haBeforeText);
            EXPECT_EQ(gr->CellVAlign, p.box) << "column " << c << ", row " << r;
            EXPECT_TRUE(gr->CellTransparent);
        }
        ++r;
    }
}

TEST_F(SameStateTest, DataCheckBoxesOverALoadedColumnReadItsTexts)
{
    Open(400, 300, 4, 5);
    g->SetFixedRows(1);
    const char* texts[] = {"Y", "N", "Y", "y"};
    for (int state = 0; state < 2; ++state) {
        for (int r = 1; r <= 4; ++r) {
            g->SetCells(1, r, texts[r - 1]);
            g->AddCheckBox(1, r, state == 1, true);
        }
        std::string got;
        for (int r = 1; r <= 4; ++r) {
            bool on = false;
            g->GetCheckBoxState(1, r, on);
            got += g->Cells(1, r) + (on ? "+ " : "- ");
        }
        EXPECT_EQ(got, "Y+ N- Y+ y- ") << "added with state " << state;
    }
    g->ToggleCheckBox(1, 4);
    EXPECT_EQ(g->Cells(1, 4), "Y");
}

TEST_F(SameStateTest, F2OnACellThatOpensNoEditorLeavesEditorModeOff)
{
    ASSERT_TRUE(OpenEditing(520, 300, 5, 5, true));
    g->AddCheckBox(1, 1, false, true);
    g->AddCheckBox(2, 1, false, false);
    g->AddButton(3, 1, 30, 14, "Go", haLeft, vaTop);
    g->OnCanEditCell = [](TObject*, int, int c, bool& can) { can = c != 4; };
    for (int c = 1; c <= 4; ++c) {
        SCOPED_TRACE(c);
        g->SetCol(c);
        g->SetRow(1);
        SendKey(g, VK_F2);
        Application->ProcessMessages();
        EXPECT_FALSE(g->EditorMode());
        EXPECT_FALSE(g->EditActive());
        SendKey(g, VK_ESCAPE);
        EXPECT_FALSE(g->EditorMode());
    }
    // A plain cell still opens its editor.
    g->SetCol(1);
    g->SetRow(2);
    SendKey(g, VK_F2);
    Application->ProcessMessages();
    EXPECT_TRUE(g->EditorMode());
}

namespace {

// A random grid of 4 columns: fixed rows, numbers, empty cells and words, merged blocks down
// and across, nodes, summary rows and grouping at random; the last row is the footer.
void BuildFooterGrid(TExStringGrid* g, unsigned seed)
{
    std::mt19937 rng(seed);
    const int rows = 4 + Pick(rng, 9);
    g->SetColCount(4);
    g->SetRowCount(rows);
    g->SetFixedRows(Pick(rng, 3));
    g->SetFixedCols(0);
    const char* words[] = {"", "x", "-", "1,000"};
    for (int r = 0; r < rows - 1; ++r)
        for (int c = 0; c < 4; ++c)
            g->SetCells(c, r, Pick(rng, 5) == 0 ? words[Pick(rng, 4)] : std::to_string(Pick(rng, 41) - 20));
    g->Grouping.Summary = Pick(rng, 2) == 0;
    const int normal = g->FixedRows();
    for (int k = Pick(rng, 4); k > 0; --k) {
        const int r = normal + Pick(rng, std::max(1, rows - 1 - normal));
        const int c = 1 + Pick(rng, 3);
        const int down = 1 + Pick(rng, 3), across = 1 + Pick(rng, 2);
        if (r + down > rows - 1 || c + across > 4) continue;
        bool free = true;
        for (int y = r; y < r + down; ++y)
            for (int x = c; x < c + across; ++x)
                if (g->IsMergedCell(x, y)) free = false;
        if (free) g->MergeCells(c, r, across, down);
    }
    for (int r = normal; r < rows - 1; ++r) {
        const int roll = Pick(rng, 6);
        if (roll == 0) g->AddNode(r, Pick(rng, 4));
        else if (roll == 1) g->AddSummary(r);
    }
}

}  // namespace

TEST_F(SameStateTest, GenFooterWithHiddenRowsCountedAndNoneHiddenEqualsTheFooterWithout)
{
    const TColumnCalcType kinds[] = {acSUM, acAVG, acMIN, acMAX, acCOUNT, acCUSTOM, acSPREAD, acNONE};
    for (unsigned seed : Seeds(60)) {
        for (TColumnCalcType kind : kinds) {
            std::string got[2];
            std::vector<int> asked[2];
            for (int on = 0; on < 2; ++on) {
                Open(400, 300, 4, 5);
                BuildFooterGrid(g, seed);
                TFloatingFooter& f = g->FloatingFooter();
                f.SetVisible(true);
                f.SetFooterStyle(fsFixedLastRow);
                f.CalculateHiddenRows = on == 1;
                f.OnCalcFooter = [&, on](TObject*, int c, int r, std::string& v) {
                    asked[on].push_back(r);
                    v = std::to_string(c);
                };
                for (int c = 1; c < 4; ++c) f.SetColumnCalc(c, kind);
                g->CalcFooter(-1);
                for (int c = 0; c < 4; ++c) got[on] += g->Cells(c, g->RowCount() - 1) + "|";
                form->Free();
                form = nullptr;
            }
            ASSERT_EQ(got[0], got[1]) << "seed " << seed << ", kind " << int(kind);
            ASSERT_EQ(asked[0], asked[1]) << "seed " << seed;
        }
    }
}

namespace {

// Nodes at random real rows of a grid whose column 1 holds each row's real index: spans of
// 0 (to the next node) to 4, some nested in others. Returns the node rows.
std::vector<int> BuildNodeGrid(TExStringGrid* g, unsigned seed)
{
    std::mt19937 rng(seed);
    const int rows = 6 + Pick(rng, 10);
    g->SetColCount(3);
    g->SetRowCount(rows);
    g->SetFixedRows(Pick(rng, 3));
    for (int r = 0; r < rows; ++r) g->SetCells(1, r, std::to_string(r));
    std::vector<int> nodes;
    for (int r = g->FixedRows(); r < rows; ++r) {
        if (Pick(rng, 3) != 0) continue;
        g->AddNode(r, Pick(rng, 5));
        nodes.push_back(r);
    }
    return nodes;
}

std::string NodeView(TExStringGrid* g)
{
    std::string s = Column(g) + " |";
    for (int r = 0; r < g->RowCount(); ++r)
        if (g->IsNode(r)) s += " " + g->GetCellEx(1, r) + (g->GetNodeState(r) ? "-" : "+");
    return s;
}

}  // namespace

namespace {

// What ContractAll hides, worked out from the node rows and spans alone: the nodes it walks
// onto and the last row each covers.
struct NodeModel {
    int rows = 0;
    std::vector<int> nodes, spans;
    std::vector<std::pair<int, int>> walked;  // node row, last row covered
    void Walk(int fixedRows)
    {
        std::size_t k = 0;
        for (int r = fixedRows; r < rows;) {
            while (k < nodes.size() && nodes[k] < r) ++k;
            if (k == nodes.size() || nodes[k] != r) {
                ++r;
                continue;
            }
            int last = spans[k] > 0 ? r + spans[k] - 1 : (k + 1 < nodes.size() ? nodes[k + 1] - 1 : rows - 1);
            last = std::min(last, rows - 1);
            walked.push_back({r, last});
            r = std::max(last + 1, r + 1);
        }
    }
    // Column 1 and the node marks with the walked nodes of `contracted` still contracted.
    std::string View(const std::vector<bool>& contracted) const
    {
        std::vector<bool> hidden(std::size_t(rows), false), shut(std::size_t(rows), false);
        for (std::size_t i = 0; i < walked.size(); ++i) {
            if (!contracted[i]) continue;
            shut[std::size_t(walked[i].first)] = true;
            for (int r = walked[i].first + 1; r <= walked[i].second; ++r) hidden[std::size_t(r)] = true;
        }
        std::string s, marks;
        for (int r = 0; r < rows; ++r) {
            if (hidden[std::size_t(r)]) continue;
            s += (s.empty() ? "" : ",") + std::to_string(r);
            if (std::find(nodes.begin(), nodes.end(), r) != nodes.end())
                marks += " " + std::to_string(r) + (shut[std::size_t(r)] ? "-" : "+");
        }
        return s + " |" + marks;
    }
};

}  // namespace

TEST_F(SameStateTest, GenContractAllThenExpandingNodesShowsTheRowsOfAModel)
{
    for (unsigned seed : Seeds(300)) {
        Open(400, 300, 3, 5);
        std::mt19937 rng(seed + 1000);
        NodeModel m;
        m.nodes = BuildNodeGrid(g, seed);
        m.rows = g->RowCount();
        for (int r : m.nodes) m.spans.push_back(g->GetNodeSpan(r));
        m.Walk(g->FixedRows());
        std::vector<bool> contracted(m.walked.size(), true);
        g->ContractAll();
        ASSERT_EQ(NodeView(g), m.View(contracted)) << "seed " << seed << ", ContractAll";
        // The walked nodes expanded in a random order, nested ones between them (already
        // marked expanded: nothing changes).
        std::vector<int> order(m.nodes.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = int(i);
        std::shuffle(order.begin(), order.end(), rng);
        for (int i : order) {
            g->ExpandNode(m.nodes[std::size_t(i)]);
            for (std::size_t w = 0; w < m.walked.size(); ++w)
                if (m.walked[w].first == m.nodes[std::size_t(i)]) contracted[w] = false;
            ASSERT_EQ(NodeView(g), m.View(contracted)) << "seed " << seed << ", ExpandNode(" << m.nodes[std::size_t(i)] << ")";
        }
        form->Free();
        form = nullptr;
    }
}

TEST_F(SameStateTest, GenContractAllThenExpandingEachNodeEqualsExpandAll)
{
    for (unsigned seed : Seeds(300)) {
        Open(400, 300, 3, 5);
        const std::vector<int> nodes = BuildNodeGrid(g, seed);
        const std::string before = NodeView(g);
        g->ContractAll();
        for (int r : nodes) g->ExpandNode(r);
        const std::string oneByOne = NodeView(g);
        g->ContractAll();
        g->ExpandAll();
        ASSERT_EQ(oneByOne, NodeView(g)) << "seed " << seed;
        ASSERT_EQ(oneByOne, before) << "seed " << seed;
        // Contracted one by one from the last, expanded from the first: the same again.
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) g->ContractNode(*it);
        for (int r : nodes) g->ExpandNode(r);
        ASSERT_EQ(NodeView(g), before) << "seed " << seed;
        form->Free();
        form = nullptr;
    }
}

namespace {

// The rule of nodes and hidden rows, on real rows: a row is hidden exactly when the user or the
// filter hid it or a contracted node covers it (the rows below the node row, up to its span or,
// for a span of 0 or less, up to the next node); a row's level counts the nodes whose span
// (above 0) covers it. Contracting never shows a row, expanding never hides one, and each
// node keeps its own mark. Each row carries its own name (column 1), a sort key (column 2)
// and a value (column 3) wherever it goes.
struct NodeRuleModel {
    struct Row {
        std::string id, key;
        std::string c0;  // column 0's text, which the node's cell holds too
        double value = 0;
        bool user = false, filter = false, node = false, contracted = false;
        bool selected = false;  // the row's mark, kept by the row wherever it goes
        bool sum = false;       // a summary row
        int span = 0;
    };
    std::vector<Row> rows;
    int fixed = 0;
    bool summary = false, filterOn = false;
    bool persistent = true;  // marks by real row; else by display row: a row that hides loses its mark
    bool moveOnSort = true;  // a sort takes marks by display row along with their rows

    int All() const { return int(rows.size()); }
    int End(int r) const
    {
        if (rows[std::size_t(r)].span > 0)
            return int(std::min<long long>(static_cast<long long>(r) + rows[std::size_t(r)].span, All()));
        for (int x = r + 1; x < All(); ++x)
            if (rows[std::size_t(x)].node) return x;
        return All();
    }
    bool Covers(int n, int r) const
    {
        return rows[std::size_t(n)].node && rows[std::size_t(n)].span > 0 && n <= r &&
               r < static_cast<long long>(n) + rows[std::size_t(n)].span;
    }
    bool Hidden(int r) const
    {
        if (rows[std::size_t(r)].user || rows[std::size_t(r)].filter) return true;
        for (int n = 0; n < r; ++n)
            if (rows[std::size_t(n)].node && rows[std::size_t(n)].contracted && r < End(n)) return true;
        return false;
    }
    int Level(int r) const
    {
        int l = 0;
        for (int n = 0; n <= r; ++n) l += Covers(n, r);
        return l;
    }
    int ShownNormal() const
    {
        int k = 0;
        for (int r = fixed; r < All(); ++r) k += !Hidden(r);
        return k;
    }
    bool AnyHidden() const
    {
        for (int r = 0; r < All(); ++r)
            if (Hidden(r)) return true;
        return false;
    }
    void Add(int r, int span)
    {
        rows[std::size_t(r)].node = true;
        rows[std::size_t(r)].span = span;
        rows[std::size_t(r)].contracted = false;
    }
    void Mark(int r, bool contracted)
    {
        if (rows[std::size_t(r)].node) rows[std::size_t(r)].contracted = contracted;
    }
    void Remove(int r) { rows[std::size_t(r)].node = rows[std::size_t(r)].contracted = false; }
    // The real rows shown, in order.
    std::vector<int> Shown() const
    {
        std::vector<int> s;
        for (int r = 0; r < All(); ++r)
            if (!Hidden(r)) s.push_back(r);
        return s;
    }
    // Two shown rows exchange everything kept by row; the hidden rows stay where they are.
    void Swap(int a, int b) { std::swap(rows[std::size_t(a)], rows[std::size_t(b)]); }
    // The shown row at display row from goes to display row to, the shown rows between moving
    // by one, each with everything kept by row.
    void Move(int from, int to)
    {
        const std::vector<int> s = Shown();
        const int lo = std::min(from, to), hi = std::max(from, to);
        std::vector<Row> v;
        for (int d = lo; d <= hi; ++d) v.push_back(rows[std::size_t(s[std::size_t(d)])]);
        if (from < to) std::rotate(v.begin(), v.begin() + 1, v.end());
        else std::rotate(v.rbegin(), v.rbegin() + 1, v.rend());
        for (int d = lo; d <= hi; ++d) rows[std::size_t(s[std::size_t(d)])] = v[std::size_t(d - lo)];
    }
    // The span a shown node is written with: the shown rows it covers where rows it did not
    // cover follow in the block, its own where they reach the block's last row.
    int WrittenSpan(int r, int bottom) const
    {
        const int span = rows[std::size_t(r)].span;
        if (span <= 1) return span;
        int k = 1;
        for (int y = r + 1; y < All() && y < static_cast<long long>(r) + span; ++y) k += !Hidden(y);
        int last = r;  // the last shown row it covers
        for (int y = r + 1; y < All() && y < static_cast<long long>(r) + span; ++y)
            if (!Hidden(y)) last = y;
        return last >= bottom ? span : k;
    }
    // The shown rows written whole and read into a fresh grid: each node covers only rows
    // read with it; no mark, no hidden row, no filter comes along.
    NodeRuleModel Streamed() const
    {
        NodeRuleModel n = *this;
        n.rows.clear();
        n.filterOn = false;
        const std::vector<int> s = Shown();
        for (int r : s) {
            Row x = rows[std::size_t(r)];
            if (x.node) x.span = WrittenSpan(r, s.back());
            x.user = x.filter = x.selected = false;
            n.rows.push_back(x);
        }
        return n;
    }
    void RemoveAll()
    {
        for (Row& x : rows) x.node = x.contracted = false;
    }
    // Nodes in fixed rows keep their marks through ExpandAll and ContractAll.
    void ExpandAll()
    {
        for (int r = fixed; r < All(); ++r) rows[std::size_t(r)].contracted = false;
    }
    // The outermost nodes from the first normal row contracted, the others expanded.
    void ContractAll()
    {
        int next = fixed;
        for (int r = fixed; r < All(); ++r) {
            if (!rows[std::size_t(r)].node) continue;
            rows[std::size_t(r)].contracted = r >= next;
            if (r >= next) next = std::max(End(r), r + 1);
        }
    }
    // A new row after r, inside every node covering r (those open).
    void InsertChild(int r, const Row& fresh)
    {
        if (Hidden(r)) return;
        for (int n = fixed; n <= r; ++n)
            if (Covers(n, r)) {
                ++rows[std::size_t(n)].span;
                rows[std::size_t(n)].contracted = false;
            }
        rows.insert(rows.begin() + r + 1, fresh);
    }
    // A row inserted by InsertRows before real row r joins every node whose rows it lands
    // in; a row removed by RemoveRows leaves every node covering it, a node row takes its node.
    void InsertPlain(int r, const Row& fresh)
    {
        for (int n = 0; n < r; ++n)
            if (rows[std::size_t(n)].node && rows[std::size_t(n)].span > 0 &&
                r < static_cast<long long>(n) + rows[std::size_t(n)].span)
                ++rows[std::size_t(n)].span;
        rows.insert(rows.begin() + r, fresh);
    }
    void RemovePlain(int r)
    {
        for (int n = 0; n < r; ++n)
            if (Covers(n, r)) --rows[std::size_t(n)].span;
        rows.erase(rows.begin() + r);
    }
    void RemoveChild(int r)
    {
        if (Hidden(r) || rows[std::size_t(r)].node) return;
        for (int n = fixed; n < r; ++n)
            if (Covers(n, r) && rows[std::size_t(n)].span > 1) --rows[std::size_t(n)].span;
        rows.erase(rows.begin() + r);
    }
    // Each outermost node's total over the rows it covers, hidden or not, into its own row
    // (or the row after its rows with Summary).
    void GroupSum()
    {
        int next = fixed;
        for (int b = fixed; b < All(); ++b) {
            if (!rows[std::size_t(b)].node || b < next) continue;
            const int s = std::max(rows[std::size_t(b)].span, 1);
            double sum = 0;
            for (int y = b + 1; y < std::min(b + s, All()); ++y) sum += rows[std::size_t(y)].value;
            const int t = summary ? b + s : b;
            if (t < All()) rows[std::size_t(t)].value = sum;
            next = b + s;
        }
    }
    int Find(const std::string& id) const
    {
        for (int r = 0; r < All(); ++r)
            if (rows[std::size_t(r)].id == id) return r;
        return -1;
    }
    std::multiset<std::string> Covered(int n) const
    {
        std::multiset<std::string> ids;
        for (int y = n + 1; y < End(n); ++y) ids.insert(rows[std::size_t(y)].id);
        return ids;
    }
    // Every node's span above 0 and inside the grid, and every two nodes one inside the other
    // or apart.
    bool Nested() const
    {
        for (int a = 0; a < All(); ++a) {
            if (!rows[std::size_t(a)].node) continue;
            if (rows[std::size_t(a)].span <= 0 || a + rows[std::size_t(a)].span > All()) return false;
            for (int b = a + 1; b < End(a); ++b)
                if (rows[std::size_t(b)].node && End(b) > End(a)) return false;
        }
        return true;
    }
    // The filter (key above 2) judges the rows shown when it is switched on.
    void FilterOn()
    {
        if (filterOn) return;
        filterOn = true;
        std::vector<bool> fail(rows.size(), false);
        for (int r = fixed; r < All(); ++r) fail[std::size_t(r)] = !Hidden(r) && std::stoi(rows[std::size_t(r)].key) <= 2;
        for (int r = 0; r < All(); ++r)
            if (fail[std::size_t(r)]) rows[std::size_t(r)].filter = true;
    }
    void FilterOff()
    {
        if (!filterOn) return;
        filterOn = false;
        for (Row& x : rows) x.filter = false;
    }
    // Every real row: name, key, value, hidden or shown, and for a shown row its level and
    // node (span and mark), as the grid must show them.
    std::string View() const
    {
        std::string s;
        for (int r = 0; r < All(); ++r) {
            const Row& x = rows[std::size_t(r)];
            s += "\n" + std::to_string(r) + ": " + x.id + " k" + x.key + " v" + std::to_string(std::lround(x.value)) + " [" +
                 x.c0 + "]";
            if (x.selected) s += " selected";
            if (Hidden(r)) {
                s += " hidden";
                continue;
            }
            s += " L" + std::to_string(Level(r));
            if (x.node) s += " node " + std::to_string(x.span) + (x.contracted ? "-" : "+");
            if (x.sum) s += " S";
        }
        return s;
    }
};

// The grid as NodeRuleModel::View writes it.
std::string RuleView(TExStringGrid* g)
{
    std::string s;
    for (int r = 0; r < g->GetAllRowCount(); ++r) {
        s += "\n" + std::to_string(r) + ": " + g->GetCellsEx(1, r) + " k" + g->GetCellsEx(2, r) + " v" +
             std::to_string(std::lround(g->GetAllFloats(3, r))) + " [" + g->GetCellsEx(0, r) + "]";
        // A hidden row's mark read by its real row (persistent marks only), a shown row's through
        // the row it shows in.
        const int d = g->IsHiddenRow(r) ? -1 : g->RemapRow(r);
        if (d < 0 ? g->MouseActions.RowSelectPersistent && g->GetRowSelect(r) : g->GetRowSelect(g->RowMark(d)))
            s += " selected";
        if (d < 0) {
            s += " hidden";
            continue;
        }
        s += " L" + std::to_string(g->NodeIndent(d) / g->CellNode().NodeIndent());
        if (g->IsNode(d)) s += " node " + std::to_string(g->GetNodeSpan(d)) + (g->GetNodeState(d) ? "-" : "+");
        if (g->IsSummary(d)) s += " S";
    }
    return s;
}

struct NodeRuleTest : SameStateTest {
    // A grid holding the model's rows, no node and nothing hidden yet.
    void Build(const NodeRuleModel& m)
    {
        Open(400, 300, 4, m.All());
        g->SetFixedRows(m.fixed);
        g->Grouping.Summary = m.summary;
        g->FloatFormat = "%g";
        g->MouseActions.DisjunctRowSelect = true;
        g->MouseActions.RowSelectPersistent = m.persistent;
        g->Navigation.MoveRowOnSort = m.moveOnSort;
        TFilterData& f = g->Filter().Add();
        f.Column = 2;
        f.Condition = ">2";
        for (int r = 0; r < m.All(); ++r) Write(r, m.rows[std::size_t(r)]);
    }
    void Write(int r, const NodeRuleModel::Row& x)
    {
        g->SetCellsEx(0, r, x.c0);
        g->SetCellsEx(1, r, x.id);
        g->SetCellsEx(2, r, x.key);
        g->SetCellsEx(3, r, std::to_string(std::lround(x.value)));
    }
};

}  // namespace

// Random sequences on real rows, shown or hidden (a node added on a hidden row waits there):
// AddNode (spans of 0 or less, inside and
// past the grid, in fixed rows too), ContractNode, ExpandNode, RemoveNode, RemoveAllNodes,
// ContractAll, ExpandAll, InsertChildRow, RemoveChildRow, QSortGroup, GroupSum, rows hidden
// and shown by hand, the filter switched on and off, column 0 of a shown row cleared or its
// graphic freed, rows marked, persistently or by display row, and the row operations beside
// them: SwapRows, MoveRow, a plain QSort, SetRowCount, AddSummary, a stream written and read
// into a fresh grid, a block of rows pasted back where it was. After every step each real
// row's cells (column 0 too) and mark, whether it is hidden and each shown row's level, node
// and summary mark are the model's. At the end a fresh grid given the same rows (moved into
// place), nodes, marks and hidden rows in another order is the same.
TEST_F(NodeRuleTest, GenNodeStepsFollowTheRuleOfHiddenRows)
{
    long steps = 0;
    for (unsigned seed : Seeds(150)) {
        std::mt19937 rng(seed);
        NodeRuleModel m;
        const int rows = 4 + Pick(rng, 14);
        m.fixed = Pick(rng, 3);
        m.summary = Pick(rng, 2) == 0;
        m.persistent = Pick(rng, 3) != 0;
        m.moveOnSort = m.persistent || Pick(rng, 2) == 0;
        int made = 0;
        for (int r = 0; r < rows; ++r) {
            NodeRuleModel::Row x;
            x.id = "r" + std::to_string(made++);
            x.c0 = "c" + x.id;
            x.key = std::to_string(Pick(rng, 10));
            x.value = Pick(rng, 50);
            m.rows.push_back(x);
        }
        Build(m);
        std::string trace = "seed " + std::to_string(seed) + ", " + std::to_string(rows) + " rows, " +
                            std::to_string(m.fixed) + " fixed" + (m.summary ? ", Summary" : "") +
                            (m.persistent ? "" : ", marks by display row") +
                            (m.moveOnSort ? "" : " left in place by sorts") + ":";
        const int count = 10 + Pick(rng, 40);
        for (int step = 0; step < count; ++step) {
            NodeRuleModel next = m;
            const int all = m.All();
            // a node row mostly, any row now and then
            int r = Pick(rng, all);
            std::vector<int> nodes;
            for (int x = 0; x < all; ++x)
                if (m.rows[std::size_t(x)].node) nodes.push_back(x);
            if (!nodes.empty() && Pick(rng, 3) != 0) r = nodes[std::size_t(Pick(rng, int(nodes.size())))];
            const int roll = Pick(rng, 48);
            std::string op;
            std::function<void()> act;
            if (roll < 6) {
                if (m.rows[std::size_t(r)].node) continue;
                // A node in the last fixed row may cover normal rows; one in an earlier fixed row
                // covers only itself (contracted over fixed rows it would hide them).
                const int span = r < m.fixed - 1 ? 1 : Pick(rng, 6) == 0 ? Pick(rng, 2) - 1 : 1 + Pick(rng, all + 3 - r);
                op = "AddNode(" + std::to_string(r) + "," + std::to_string(span) + ")";
                act = [&, r, span] { g->AddNode(r, span); };
                next.Add(r, span);
            } else if (roll < 11) {
                op = "ContractNode(" + std::to_string(r) + ")";
                act = [&, r] { g->ContractNode(r); };
                next.Mark(r, true);
            } else if (roll < 15) {
                op = "ExpandNode(" + std::to_string(r) + ")";
                act = [&, r] { g->ExpandNode(r); };
                next.Mark(r, false);
            } else if (roll < 16) {
                op = "RemoveNode(" + std::to_string(r) + ")";
                act = [&, r] { g->RemoveNode(r); };
                next.Remove(r);
            } else if (roll < 17 && Pick(rng, 3) == 0) {
                op = "RemoveAllNodes";
                act = [&] { g->RemoveAllNodes(); };
                next.RemoveAll();
            } else if (roll < 18) {
                op = "ContractAll";
                act = [&] { g->ContractAll(); };
                next.ContractAll();
            } else if (roll < 19) {
                op = "ExpandAll";
                act = [&] { g->ExpandAll(); };
                next.ExpandAll();
            } else if (roll < 21) {
                if (r < m.fixed) continue;
                NodeRuleModel::Row fresh;
                fresh.id = "r" + std::to_string(made++);
                fresh.c0 = "c" + fresh.id;
                fresh.key = std::to_string(Pick(rng, 10));
                fresh.value = Pick(rng, 50);
                op = "InsertChildRow(" + std::to_string(r) + ")";
                const bool shown = !m.Hidden(r);
                act = [&, r, fresh, shown] {
                    g->InsertChildRow(r);
                    if (shown) Write(r + 1, fresh);  // the new row's cells, by hand
                };
                next.InsertChild(r, fresh);
            } else if (roll < 22) {
                if (r < m.fixed) continue;
                op = "RemoveChildRow(" + std::to_string(r) + ")";
                act = [&, r] { g->RemoveChildRow(r); };
                next.RemoveChild(r);
            } else if (roll < 23) {
                op = "QSortGroup";
                act = [&] {
                    g->SortSettings().Column = 2;
                    g->SortSettings().Direction = sdAscending;
                    g->QSortGroup();
                };
            } else if (roll < 24) {
                op = "GroupSum(3)";
                act = [&] { g->GroupSum(3); };
                next.GroupSum();
            } else if (roll < 27) {
                if (r < m.fixed) continue;
                op = "HideRow(" + std::to_string(r) + ")";
                act = [&, r] { g->HideRow(r); };
                next.rows[std::size_t(r)].user = true;
            } else if (roll < 28) {
                op = "UnHideRow(" + std::to_string(r) + ")";
                act = [&, r] { g->UnHideRow(r); };
                if (m.Hidden(r)) next.rows[std::size_t(r)].user = next.rows[std::size_t(r)].filter = false;
            } else if (roll < 29) {
                op = "UnHideRowsAll";
                act = [&] { g->UnHideRowsAll(); };
                if (m.AnyHidden())
                    for (auto& x : next.rows) x.user = x.filter = false;
            } else if (roll == 30) {
                // A shown row selected through the row it shows in.
                if (m.Hidden(r)) continue;
                op = "select(" + std::to_string(r) + ")";
                act = [&, r] { g->SelectRows(g->RemapRow(r), 1); };
                next.rows[std::size_t(r)].selected = true;
            } else if (roll == 32) {
                if (r < m.fixed || m.Hidden(r)) continue;
                NodeRuleModel::Row fresh;
                fresh.id = "r" + std::to_string(made++);
                fresh.c0 = "c" + fresh.id;
                fresh.key = std::to_string(Pick(rng, 10));
                fresh.value = Pick(rng, 50);
                next.InsertPlain(r, fresh);
                if (next.Hidden(r)) continue;  // its cells are written through the row it shows in
                op = "InsertRows(" + std::to_string(r) + ")";
                act = [&, r, fresh] {
                    g->InsertRows(g->RemapRow(r), 1);
                    Write(r, fresh);
                };
            } else if (roll == 33) {
                if (r < m.fixed || m.Hidden(r)) continue;
                // The only row shown is emptied, not removed: the grid keeps one row.
                int shown = 0;
                for (int y = 0; y < all; ++y) shown += !m.Hidden(y);
                if (shown < 2) continue;
                op = "RemoveRows(" + std::to_string(r) + ")";
                act = [&, r] { g->RemoveRows(g->RemapRow(r), 1); };
                next.RemovePlain(r);
            } else if (roll == 31) {
                if (Pick(rng, 3) == 0) {
                    op = "ClearRowSelect";
                    act = [&] { g->ClearRowSelect(); };
                    for (auto& x : next.rows) x.selected = false;
                } else {
                    if (!m.persistent && m.Hidden(r)) continue;
                    op = "unselect(" + std::to_string(r) + ")";
                    act = [&, r] { g->SetRowSelect(m.persistent ? r : g->RemapRow(r), false); };
                    next.rows[std::size_t(r)].selected = false;
                }
            } else if (roll >= 36) {
                // Row operations: what is kept by row goes with its row, the hidden rows stay.
                const std::vector<int> shown = m.Shown();
                int lo = 0;  // the first normal display row
                while (lo < int(shown.size()) && shown[std::size_t(lo)] < m.fixed) ++lo;
                const int normal = int(shown.size()) - lo;
                const int kind = roll - 36;
                if (kind < 3) {
                    if (normal < 2) continue;
                    const int a = lo + Pick(rng, normal), b = lo + Pick(rng, normal);
                    if (a == b) continue;
                    op = "SwapRows(" + std::to_string(a) + "," + std::to_string(b) + ")";
                    act = [&, a, b] { g->SwapRows(a, b); };
                    next.Swap(shown[std::size_t(a)], shown[std::size_t(b)]);
                } else if (kind < 6) {
                    if (normal < 2) continue;
                    const int a = lo + Pick(rng, normal), b = lo + Pick(rng, normal);
                    if (a == b) continue;
                    op = "MoveRow(" + std::to_string(a) + "," + std::to_string(b) + ")";
                    act = [&, a, b] { g->MoveRow(a, b); };
                    next.Move(a, b);
                } else if (kind < 7) {
                    op = "QSort";
                    act = [&] {
                        g->SortSettings().Column = 2;
                        g->SortSettings().Direction = sdAscending;
                        g->QSort();
                    };
                } else if (kind < 8) {
                    const int more = 1 + Pick(rng, 2);
                    std::vector<NodeRuleModel::Row> added;
                    for (int k = 0; k < more; ++k) {
                        NodeRuleModel::Row fresh;
                        fresh.id = "r" + std::to_string(made++);
                        fresh.c0 = "c" + fresh.id;
                        fresh.key = std::to_string(Pick(rng, 10));
                        fresh.value = Pick(rng, 50);
                        added.push_back(fresh);
                        next.rows.push_back(fresh);
                    }
                    op = "SetRowCount(+" + std::to_string(more) + ")";
                    act = [&, added, all] {
                        g->SetRowCount(g->RowCount() + int(added.size()));
                        for (std::size_t k = 0; k < added.size(); ++k) Write(all + int(k), added[k]);
                    };
                } else if (kind < 9) {
                    if (m.Hidden(r)) continue;
                    op = "AddSummary(" + std::to_string(r) + ")";
                    act = [&, r] { g->AddSummary(r); };
                    next.rows[std::size_t(r)].sum = true;
                } else if (kind < 10) {
                    // Written whole and read into a fresh grid.
                    next = m.Streamed();
                    if (next.ShownNormal() < 1) continue;
                    op = "stream round trip";
                    act = [&, fresh = next] {
                        const std::string data = g->SaveToBinStream();
                        form->Free();
                        form = nullptr;
                        NodeRuleModel plain = fresh;
                        for (auto& x : plain.rows) x.node = x.contracted = false;
                        Build(plain);
                        g->LoadFromBinStream(data);
                    };
                } else {
                    // A block of rows pasted back where it was (nothing hidden: display rows
                    // are real rows): a node there covers no row below the block.
                    if (m.AnyHidden() || normal < 1) continue;
                    const int a = lo + Pick(rng, normal);
                    const int b = a + Pick(rng, m.All() - a);
                    if (a == 0 && b == m.All() - 1) continue;
                    for (int y = a; y <= b; ++y) {
                        NodeRuleModel::Row& x = next.rows[std::size_t(y)];
                        if (x.node && x.span > 1) x.span = std::min(x.span, b - y + 1);
                    }
                    op = "paste(" + std::to_string(a) + ".." + std::to_string(b) + ")";
                    act = [&, a, b] {
                        g->LoadAtPointFromBinStream(TPoint{0, a},
                                                    g->SaveRectToBinStream(TRect{0, a, g->GetAllColCount() - 1, b}));
                    };
                }
            } else if (roll >= 34) {
                // Column 0 of a shown row cleared or its graphic freed: a node there goes, and
                // with the clearing the summary mark and the text too.
                if (m.Hidden(r)) continue;
                const bool clear = roll == 34;
                op = (clear ? "ClearRect(0," : "FreeCellGraphic(0,") + std::to_string(r) + ")";
                act = [&, r, clear] {
                    if (clear) g->ClearRect(0, g->RemapRow(r), 0, g->RemapRow(r));
                    else g->FreeCellGraphic(0, g->RemapRow(r));
                };
                NodeRuleModel::Row& x = next.rows[std::size_t(r)];
                if (clear) {
                    x.sum = false;
                    x.c0.clear();
                } else if (!x.node) {
                    x.sum = false;
                }
                next.Remove(r);
            } else {
                op = m.filterOn ? "filter off" : "filter on";
                act = [&, on = !m.filterOn] { g->SetFilterActive(on); };
                if (m.filterOn) next.FilterOff();
                else next.FilterOn();
            }
            // A step that would leave no normal row shown is not one of this model.
            if (next.ShownNormal() < 1) continue;
            if (!next.persistent)
                for (int y = 0; y < next.All(); ++y)
                    if (next.Hidden(y)) next.rows[std::size_t(y)].selected = false;
            trace += " " + op;
            try {
                act();
            } catch (const std::exception& e) {
                FAIL() << trace << ": " << e.what();
            }
            ++steps;
            if (op == "QSortGroup" || op == "QSort") {
                // The grid's order taken as the model's. Where the nodes nest (every two either
                // one inside the other or apart, spans above 0), each node keeps its rows and
                // each open node's children (a nested node with its rows) are in key order.
                std::map<std::string, NodeRuleModel::Row> byId;
                for (const auto& x : m.rows) byId[x.id] = x;
                next.rows.clear();
                for (int y = 0; y < g->GetAllRowCount(); ++y) {
                    auto it = byId.find(g->GetCellsEx(1, y));
                    ASSERT_NE(it, byId.end()) << trace;
                    next.rows.push_back(it->second);
                }
                ASSERT_EQ(next.rows.size(), m.rows.size()) << trace;
                if (!m.moveOnSort && op == "QSort") {
                    // The marks stay on the display rows they marked as the rows swap: on the
                    // real rows shown there then, whatever the nodes that moved hide after.
                    for (int y = 0; y < all; ++y)
                        next.rows[std::size_t(y)].selected = !m.Hidden(y) && m.rows[std::size_t(y)].selected;
                } else if (!m.moveOnSort) {
                    // The marks stay on the display rows they marked.
                    std::set<int> marked;
                    for (int y = 0, d = 0; y < all; ++y)
                        if (!m.Hidden(y)) {
                            if (m.rows[std::size_t(y)].selected) marked.insert(d);
                            ++d;
                        }
                    for (int y = 0, d = 0; y < all; ++y) {
                        next.rows[std::size_t(y)].selected = false;
                        if (!next.Hidden(y)) next.rows[std::size_t(y)].selected = marked.count(d++) > 0;
                    }
                }
                if (!next.persistent)  // a row the sort leaves hidden loses its mark
                    for (int y = 0; y < all; ++y)
                        if (next.Hidden(y)) next.rows[std::size_t(y)].selected = false;
                if (op == "QSort") {
                    // The hidden rows stay where they were; the shown normal rows are in key order.
                    std::string last;
                    for (int y = 0; y < all; ++y) {
                        if (m.Hidden(y)) {
                            ASSERT_EQ(next.rows[std::size_t(y)].id, m.rows[std::size_t(y)].id) << trace << ": hidden row " << y;
                        } else if (y >= m.fixed) {
                            ASSERT_GE(next.rows[std::size_t(y)].key, last) << trace << ": row " << y;
                            last = next.rows[std::size_t(y)].key;
                        }
                    }
                } else if (m.Nested()) {
                    for (int n = 0; n < all; ++n) {
                        if (!m.rows[std::size_t(n)].node) continue;
                        const int at = next.Find(m.rows[std::size_t(n)].id);
                        ASSERT_EQ(next.Covered(at), m.Covered(n)) << trace << ": the rows of the node in row " << n;
                    }
                    for (int n = m.fixed; n < all; ++n) {
                        const auto& x = next.rows[std::size_t(n)];
                        if (!x.node || x.contracted || x.span <= 2) continue;
                        std::string last;
                        for (int y = n + 1; y < next.End(n);) {
                            ASSERT_GE(next.rows[std::size_t(y)].key, last) << trace << ": the children of row " << n;
                            last = next.rows[std::size_t(y)].key;
                            y = next.rows[std::size_t(y)].node ? std::max(next.End(y), y + 1) : y + 1;
                        }
                    }
                }
            }
            m = next;
            ASSERT_EQ(RuleView(g), m.View()) << trace;
        }
        // History: the same rows, nodes, marks and hidden rows, built in another order.
        bool filtered = false;
        for (const auto& x : m.rows) filtered = filtered || x.filter;
        if (!filtered) {
            const std::string was = RuleView(g);
            form->Free();
            form = nullptr;
            NodeRuleModel plain = m;
            for (auto& x : plain.rows) x.node = x.contracted = x.user = x.sum = false;
            // the normal rows written in the reverse order, then moved into place
            std::reverse(plain.rows.begin() + std::min(m.fixed, m.All()), plain.rows.end());
            Build(plain);
            for (int y = m.fixed; y < m.All(); ++y) {
                int at = y;
                while (at < m.All() && g->GetCellsEx(1, at) != m.rows[std::size_t(y)].id) ++at;
                ASSERT_LT(at, m.All()) << trace << ", built again";
                if (at != y) g->MoveRow(at, y);
            }
            for (int y = 0; y < m.All(); ++y)
                if (m.rows[std::size_t(y)].sum) g->AddSummary(y);
            for (int y = 0; y < m.All(); ++y)
                if (m.rows[std::size_t(y)].node && !m.rows[std::size_t(y)].contracted) g->AddNode(y, m.rows[std::size_t(y)].span);
            for (int y = m.All() - 1; y >= 0; --y)
                if (m.rows[std::size_t(y)].node && m.rows[std::size_t(y)].contracted) {
                    g->AddNode(y, m.rows[std::size_t(y)].span);
                    g->ContractNode(y);
                }
            for (int y = m.All() - 1; y >= 0; --y)
                if (m.rows[std::size_t(y)].user) g->HideRow(y);
            for (int y = 0; y < m.All(); ++y)
                if (m.rows[std::size_t(y)].selected) g->SetRowSelect(m.persistent ? y : g->RemapRow(y), true);
            EXPECT_EQ(RuleView(g), was) << trace << ", built again";
        }
        form->Free();
        form = nullptr;
    }
    std::printf("node steps: %ld\n", steps);
}

// ---------------------------------------------------------------- editors ended each way

namespace {

enum class Ending { Enter, Tab, ShiftTab, Arrow, Up, ClickCell, ClickControl, Scroll, ScrollBar, ScrollAcross };
const char* EndingName(Ending e)
{
    static const char* names[] = {"Enter", "Tab", "Shift+Tab", "Down", "Up", "click on a cell",
                                  "click on another control", "scroll", "a page down on the scroll bar",
                                  "a scroll across"};
    return names[int(e)];
}

struct EditorKind {
    TEditorType type;
    std::string start;
    std::vector<std::string> typed;  // the values typed, each over the whole text
    std::vector<Ending> endings;     // the keys the control hands back, and the rest
};

const std::vector<Ending> kAll = {Ending::Enter,        Ending::Tab,    Ending::ShiftTab,  Ending::Arrow,
                                  Ending::Up,           Ending::ClickCell, Ending::ClickControl, Ending::Scroll,
                                  Ending::ScrollBar,    Ending::ScrollAcross};
const std::vector<Ending> kNoArrow = {Ending::Enter,  Ending::Tab,       Ending::ShiftTab,     Ending::ClickCell,
                                      Ending::ClickControl, Ending::Scroll, Ending::ScrollBar, Ending::ScrollAcross};

const std::vector<EditorKind>& Kinds()
{
    static const std::vector<EditorKind> kinds = {
        {edSpinEdit, "5", {"42", "685", "100", "0", "-3"}, kAll},
        {edFloatSpinEdit, "1.5", {"2.25", "150", "0"}, kAll},
        {edComboEdit, "pear", {"fig", "apple"}, kAll},
        {edEditBtn, "a", {"text", "z"}, kAll},
        {edNumericEditBtn, "1", {"-12", "300"}, kAll},
        {edUnitEditBtn, "3 kg", {"12.5"}, kAll},
        {edUniEdit, "x", {"abc"}, kAll},
        {edNumeric, "7", {"685", "12"}, kAll},
        {edFloat, "7", {"1.5", "-2"}, kAll},
        {edDateSpinEdit, "10/12/2026", {"11/12/2026"}, kAll},
        {edTimeSpinEdit, "08:30:00", {"09:15:00"}, kAll},
        {edUniComboEdit, "plum", {"kiwi"}, kAll},
        {edComboList, "pear", {"a"}, kNoArrow},
        {edDateEdit, "02/01/2020", {""}, kNoArrow},
        {edCheckBox, "Y", {""}, kNoArrow},
        {edNormal, "7", {"8"},
         {Ending::Enter, Ending::Tab, Ending::ShiftTab, Ending::Arrow, Ending::Up, Ending::ClickCell, Ending::ClickControl}},
    };
    return kinds;
}

struct EditorEndingTest : SameStateTest {
    TEditorType type = edNormal;
    TEdit* other = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(OpenEditing(520, 300, 9, 40, false));
        g->SetDefaultColWidth(90);
        g->SetOptions(g->Options() | goTabs);
        g->OnGetEditorType = [this](TObject*, int c, int, TEditorType& t) {
            if (c == 1) t = type;
        };
        g->GridCombo();
        g->AddComboString("apple");
        g->AddComboString("pear");
        other = new TEdit(form);
        other->SetParent(form);
        other->SetBounds(0, 282, 100, 16);
        g->SetHeight(270);
    }
    TWinControl* Focus() { return FindFocusedControl(); }
    // Opens the editor on (1, 2), types `text` over the whole value, ends the edit.
    std::string EditAndEnd(const EditorKind& k, const std::string& text, Ending e)
    {
        type = k.type;
        if (!TypeOverCellOneTwo(k.start, text)) return "(no editor)";
        switch (e) {
        case Ending::Enter: SendKey(Focus(), VK_RETURN); break;
        case Ending::Tab: SendKey(Focus(), VK_TAB); break;
        case Ending::ShiftTab: SendKey(Focus(), VK_TAB, ssShift); break;
        case Ending::Up: SendKey(Focus(), VK_UP); break;
        case Ending::ScrollBar: HostScroll(g, SB_VERT, SB_PAGEDOWN); break;
        case Ending::ScrollAcross: g->SetLeftCol(3); break;
        case Ending::Arrow: SendKey(Focus(), VK_DOWN); break;
        case Ending::ClickCell: {
            const TRect r = g->CellRect(3, 4);
            ClickAt(g, r.Left + 5, r.Top + 5);
            break;
        }
        case Ending::ClickControl: ClickAt(other, 5, 5); other->SetFocus(); break;
        case Ending::Scroll: g->SetTopRow(10); break;
        }
        Application->ProcessMessages();
        if (e == Ending::Scroll || e == Ending::ScrollBar) {
            EXPECT_NE(g->TopRow(), 1) << EndingName(e);
        }
        if (e == Ending::ScrollAcross) {
            EXPECT_NE(g->LeftCol(), 1) << EndingName(e);
        }
        std::string open;
        if (g->EditActive() || (g->InplaceEditor() && g->InplaceEditor()->Visible())) open = " (still open)";
        return g->Cells(1, 2) + open;
    }
};

}  // namespace

TEST_F(EditorEndingTest, EveryEditorKindStoresTheSameValueHoweverItIsLeft)
{
    testsupport::DayMonthYearSettings dates;
    for (const EditorKind& k : Kinds()) {
        for (const std::string& text : k.typed) {
            std::string first;
            for (Ending e : k.endings) {
                const std::string got = EditAndEnd(k, text, e);
                if (e == k.endings.front()) first = got;
                EXPECT_EQ(got, first) << "editor " << int(k.type) << ", typed " << text << ", ended by "
                                      << EndingName(e) << " (Enter gives " << first << ")";
            }
        }
    }
}

// Values above, below and inside the spins' limits (0 to 100), typed and left every way: the
// cell holds the value within the limits.
TEST_F(EditorEndingTest, TheSpinsStoreTheirValuesWithinTheirLimitsHoweverTheyAreLeft)
{
    struct Typed {
        TEditorType type;
        const char* text;
        double stored;
    };
    const Typed values[] = {{edSpinEdit, "685", 100},     {edSpinEdit, "-3", 0},       {edSpinEdit, "42", 42},
                            {edFloatSpinEdit, "150", 100}, {edFloatSpinEdit, "-2.5", 0}, {edFloatSpinEdit, "2.25", 2.25}};
    for (const Typed& v : values) {
        const EditorKind k{v.type, "5", {v.text}, kAll};
        for (Ending e : kAll) {
            const std::string got = EditAndEnd(k, v.text, e);
            EXPECT_NEAR(g->GetFloats(1, 2), v.stored, 1e-9)
                << "editor " << int(v.type) << ", typed " << v.text << ", ended by " << EndingName(e) << ": " << got;
            EXPECT_EQ(got.find("still open"), std::string::npos) << got;
        }
    }
}

// ---------------------------------------------------------------- Shift+click and Shift+arrows

namespace {

std::string Sel(TExStringGrid* g)
{
    const TGridRect s = g->Selection();
    return "(" + std::to_string(s.Left) + "," + std::to_string(s.Top) + ")-(" + std::to_string(s.Right) + "," +
           std::to_string(s.Bottom) + ")";
}

void ClickCellOf(TExStringGrid* g, int c, int r, TShiftState shift = 0)
{
    const TRect R = g->CellRect(c, r);
    ClickAt(g, R.Left + 5, R.Top + 5, shift);
}

}  // namespace

TEST_F(SameStateTest, ShiftClickOntoAMergedBlockExtendsFromTheAnchor)
{
    OpenForRanges();
    g->MergeCells(6, 3, 1, 3);
    for (const int row : {3, 4, 5}) {
        SCOPED_TRACE(row);
        ClickCellOf(g, 4, 1);
        ClickCellOf(g, 6, row, ssShift);
        EXPECT_EQ(Sel(g), "(4,1)-(6,3)");
    }
    // Without the merge, the same.
    g->SplitCells(6, 3);
    ClickCellOf(g, 4, 1);
    ClickCellOf(g, 6, 3, ssShift);
    EXPECT_EQ(Sel(g), "(4,1)-(6,3)");
}

TEST_F(SameStateTest, GenShiftClickAndShiftArrowsToTheSameCellSelectTheSameRange)
{
    int compared = 0;
    for (unsigned seed : Seeds(40)) {
        std::mt19937 rng(seed);
        OpenForRanges();
        for (int k = Pick(rng, 4); k > 0; --k) {
            const int c = 1 + Pick(rng, 6), r = 1 + Pick(rng, 6), across = 1 + Pick(rng, 2), down = 1 + Pick(rng, 3);
            if (c + across > 8 || r + down > 8) continue;
            bool free = true;
            for (int y = r; y < r + down; ++y)
                for (int x = c; x < c + across; ++x)
                    if (g->IsMergedCell(x, y)) free = false;
            if (free) g->MergeCells(c, r, across, down);
        }
        for (int step = 0; step < 8; ++step) {
            const int ac = 1 + Pick(rng, 7), ar = 1 + Pick(rng, 7), tc = 1 + Pick(rng, 7), tr = 1 + Pick(rng, 7);
            ClickCellOf(g, ac, ar);
            const TGridRect anchor = g->Selection();
            const int startCol = g->Col(), startRow = g->Row();
            ClickCellOf(g, tc, tr, ssShift);
            const std::string byClick = Sel(g);
            const int col = g->Col(), row = g->Row();
            // The same cell by Shift+arrows from the same anchor.
            ClickCellOf(g, ac, ar);
            ASSERT_TRUE(g->Selection() == anchor);
            for (int n = 0; n < 20 && (g->Col() != col || g->Row() != row); ++n) {
                const int before = g->Col() * 100 + g->Row();
                if (g->Col() < col) SendKey(g, VK_RIGHT, ssShift);
                else if (g->Col() > col) SendKey(g, VK_LEFT, ssShift);
                else if (g->Row() < row) SendKey(g, VK_DOWN, ssShift);
                else SendKey(g, VK_UP, ssShift);
                if (g->Col() * 100 + g->Row() == before) break;
            }
            if (g->Col() != col || g->Row() != row) continue;  // the arrows pass over the cell
            ++compared;
            EXPECT_EQ(byClick, Sel(g)) << "seed " << seed << ": from (" << startCol << "," << startRow << ") to ("
                                       << tc << "," << tr << ")";
        }
        form->Free();
        form = nullptr;
    }
    EXPECT_GT(compared, 0);
}

// ---------------------------------------------------------------- filters on and off

namespace {

// Everything a filter may touch: counts, fixed rows and columns, every cell by real row.
std::string GridState(TExStringGrid* g)
{
    std::string s = std::to_string(g->GetAllRowCount()) + "x" + std::to_string(g->ColCount()) + " fixed " +
                    std::to_string(g->FixedRows()) + "/" + std::to_string(g->FixedCols()) + ":";
    for (int r = 0; r < g->GetAllRowCount(); ++r) {
        s += " [";
        for (int c = 0; c < g->ColCount(); ++c) s += (c ? "|" : "") + g->Cells(c, r);
        s += "]";
    }
    return s;
}

// The grid written as a component and read into a new grid on the same form.
TExStringGrid* ThroughTheStream(TForm* form, TExStringGrid* g)
{
    TMemoryStream out;
    out.WriteComponent(g);
    auto* back = new TExStringGrid(form);
    back->SetParent(form);
    TMemoryStream in(out.DataString());
    in.ReadComponent(back);
    return back;
}

}  // namespace

TEST_F(SameStateTest, AFilterHidingEveryRowKeepsTheFixedRowsAndGivesBackEveryRow)
{
    for (int fixed = 0; fixed <= 3; ++fixed) {
        SCOPED_TRACE(fixed);
        Open(400, 300, 4, fixed + 5);
        g->SetFixedRows(fixed);
        for (int r = 0; r < g->RowCount(); ++r) g->SetCells(1, r, std::to_string(r));
        const std::string start = GridState(g);
        TFilterData& f = g->Filter().Add();
        f.Column = 1;
        f.Condition = ">1000";
        for (int round = 0; round < 3; ++round) {
            g->SetFilterActive(true);
            EXPECT_EQ(g->FixedRows(), fixed);
            EXPECT_EQ(g->GetAllRowCount(), fixed + 5);
            // Hidden by hand, not by a filter: the same rows and fixed rows written.
            g->SetFilterActive(false);
            g->HideRows(fixed, fixed + 4);
            EXPECT_EQ(g->FixedRows(), fixed);
            TExStringGrid* back = ThroughTheStream(form, g);
            EXPECT_EQ(back->FixedRows(), fixed);
            EXPECT_EQ(back->GetAllRowCount(), fixed + 5);
            g->UnHideRowsAll();
            EXPECT_EQ(GridState(g), start) << "round " << round;
            g->SetFilterActive(true);
            g->SetFilterActive(false);
            EXPECT_EQ(GridState(g), start) << "round " << round;
        }
        form->Free();
        form = nullptr;
    }
}

TEST_F(SameStateTest, AFilteredGridReadBackFromTheStreamHasItsRowsAndFixedRows)
{
    for (int fixed = 0; fixed <= 3; ++fixed) {
        SCOPED_TRACE(fixed);
        Open(400, 300, 4, fixed + 3);
        g->SetFixedRows(fixed);
        for (int r = 0; r < g->RowCount(); ++r) g->SetCells(1, r, std::to_string(r + 10));
        TFilterData& f = g->Filter().Add();
        f.Column = 1;
        f.Condition = ">11";
        g->SetFilterActive(true);
        TExStringGrid* back = ThroughTheStream(form, g);
        // The cells do not travel: the filter read back hides every normal row.
        EXPECT_EQ(back->FixedRows(), fixed);
        EXPECT_EQ(back->GetAllRowCount(), fixed + 3);
        back->SetFilterActive(false);
        EXPECT_EQ(back->FixedRows(), fixed);
        EXPECT_EQ(back->RowCount(), fixed + 3);
        g->SetFilterActive(false);
        TExStringGrid* again = ThroughTheStream(form, g);
        EXPECT_EQ(again->RowCount(), fixed + 3);
        EXPECT_EQ(again->FixedRows(), fixed);
        form->Free();
        form = nullptr;
    }
}

TEST_F(SameStateTest, GenFiltersSwitchedOnAndOffGiveBackTheGrid)
{
    for (unsigned seed : Seeds(150)) {
        std::mt19937 rng(seed);
        Open(400, 300, 2 + Pick(rng, 3), 1 + Pick(rng, 8));
        const int fixed = Pick(rng, 4);
        if (g->RowCount() <= fixed) g->SetRowCount(fixed + 1 + Pick(rng, 3));
        g->SetFixedRows(fixed);
        const bool cells = Pick(rng, 4) != 0;
        for (int r = 0; cells && r < g->RowCount(); ++r)
            for (int c = 0; c < g->ColCount(); ++c) g->SetCells(c, r, std::to_string(Pick(rng, 12)));
        const std::string start = GridState(g);
        const char* conditions[] = {">5", "<3", "=7", ">1000", "<1000", "!7"};
        std::string trace;
        for (int step = Pick(rng, 6) + 1; step > 0; --step) {
            TFilterData& f = g->Filter().Add();
            f.Column = short(Pick(rng, g->ColCount()));
            f.Condition = conditions[Pick(rng, 6)];
            trace += " filter " + std::to_string(f.Column) + f.Condition;
            g->SetFilterActive(true);
            ASSERT_EQ(g->FixedRows(), fixed) << "seed " << seed << trace;
            if (Pick(rng, 3) == 0) {
                // Through the stream and back: the cells stay behind, the counts travel.
                TExStringGrid* back = ThroughTheStream(form, g);
                trace += " stream";
                ASSERT_EQ(back->FixedRows(), fixed) << "seed " << seed << trace;
                back->SetFilterActive(false);
                ASSERT_EQ(back->GetAllRowCount(), g->GetAllRowCount()) << "seed " << seed << trace;
                ASSERT_EQ(back->FixedRows(), fixed) << "seed " << seed << trace;
                delete back;
            }
            g->SetFilterActive(false);
            g->Filter().Clear();
            ASSERT_EQ(GridState(g), start) << "seed " << seed << trace;
        }
        form->Free();
        form = nullptr;
    }
}

TEST_F(SameStateTest, HidingColumnsKeepsTheFixedColumns)
{
    Open(400, 300, 4, 4);
    g->SetFixedCols(2);
    for (int c = 0; c < 4; ++c) g->SetCells(c, 1, std::to_string(c));
    g->HideColumns(2, 3);
    EXPECT_EQ(g->FixedCols(), 2);
    g->UnHideColumnsAll();
    EXPECT_EQ(g->FixedCols(), 2);
    EXPECT_EQ(g->ColCount(), 4);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(g->Cells(c, 1), std::to_string(c));
}

TEST_F(SameStateTest, ShiftClickOntoACellOfAnEditorControlExtendsTheSelection)
{
    OpenForRanges();
    g->SetOptions(g->Options() | goEditing);
    g->OnGetEditorType = [](TObject*, int c, int, TEditorType& t) {
        if (c == 5) t = edCheckBox;
    };
    ClickCellOf(g, 2, 3);
    ClickCellOf(g, 5, 6, ssShift);
    Application->ProcessMessages();
    EXPECT_EQ(Sel(g), "(2,3)-(5,6)");
    EXPECT_EQ(g->Col(), 5);
    EXPECT_EQ(g->Row(), 6);
    EXPECT_FALSE(g->EditActive());
}
