// Stated cases: nodes contracted in any order, totals of grouped grids and of nodes made by
// hand, IntegralHeight, the spin editor's limits on every way out, the check box editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/Exception.h"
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

// Fixture for the tests that drive a grid in a real form. The tests use `form` and `g`, which
// become ready through Open or OpenNumbered. A test that opens a form again in a loop frees the
// old one first and sets the pointer to null.
struct StatedGridTest : ::testing::Test, gridtest::GridWindow {
    void TearDown() override
    {
        // An ASSERT that fails returns from the test at once and leaves the form open, so it is
        // freed here. A test that frees the form last must also set `form` to null, or this would
        // free it a second time.
        if (form) form->Free();
        form = nullptr;
    }
    // 3 columns, `rows` rows, one fixed row, column 1 holding each row's number.
    void OpenNumbered(int rows)
    {
        Open(400, 300, 3, rows);
        g->SetFixedRows(1);
        // Each row carries its own starting number as text, so after rows are hidden, moved,
        // sorted or inserted the text still tells which row it was.
        for (int r = 0; r < rows; ++r) g->SetCells(1, r, std::to_string(r));
    }
    std::string Shown()
    {
        std::string s;
        // Walks the display rows only, so hidden rows are missing from the text. A row with an
        // empty cell leaves nothing between its commas: a blank row inserted after 8 reads "8,,9".
        for (int r = 0; r < g->RowCount(); ++r) s += (r ? "," : "") + g->GetCellEx(1, r);
        return s;
    }
};

// One call on the grid, kept as data so that a case can list its calls in order. `row` is a real
// row number, which stays the same while other rows are hidden; `span` matters for Add only, and
// ContractAll and ExpandAll use neither.
struct NodeStep {
    enum Kind { Add, Contract, Expand, ContractAll, ExpandAll, Remove } kind;
    int row = 0, span = 0;
};

// A node scenario: a numbered grid of `rows` rows, the steps run in order, and the text that
// StatedGridTest::Shown must give after the last step.
struct NodeCase {
    const char* name;
    int rows;
    std::vector<NodeStep> steps;
    std::string shown;
};

void Apply(TExStringGrid* g, const NodeStep& s)
{
    switch (s.kind) {
    case NodeStep::Add: g->AddNode(s.row, s.span); break;
    case NodeStep::Contract: g->ContractNode(s.row); break;
    case NodeStep::Expand: g->ExpandNode(s.row); break;
    case NodeStep::ContractAll: g->ContractAll(); break;
    case NodeStep::ExpandAll: g->ExpandAll(); break;
    case NodeStep::Remove: g->RemoveNode(s.row); break;
    }
}

NodeStep A(int r, int s) { return {NodeStep::Add, r, s}; }
NodeStep C(int r) { return {NodeStep::Contract, r, 0}; }
NodeStep E(int r) { return {NodeStep::Expand, r, 0}; }

}  // namespace

// ---------------------------------------------------------------- nodes

TEST_F(StatedGridTest, NestedNodesContractedHideExactlyTheirOwnRows)
{
    // A span counts real rows and includes the node's own row, so A(1, 5) covers 1..5 and,
    // contracted, hides 2..5: of 7 rows "0,1,6" remain. Span 0 reaches to the row before the next
    // node, so A(3, 0) before A(5, 2) hides row 4 alone. A span past the grid ends at the last
    // row. Expanding a parent leaves a contracted child contracted, which is why E(1) after C(2)
    // still misses rows 3 and 4.
    const std::vector<NodeCase> cases = {
        {"child then parent, parent reaching the bottom rows", 7, {A(1, 5), A(2, 3), C(2), C(1)}, "0,1,6"},
        {"child then parent, then parent expanded", 7, {A(1, 5), A(2, 3), C(2), C(1), E(1)}, "0,1,2,5,6"},
        {"child then parent, both expanded", 7, {A(1, 5), A(2, 3), C(2), C(1), E(1), E(2)}, "0,1,2,3,4,5,6"},
        {"child then parent on 9 rows", 9, {A(1, 5), A(2, 3), C(2), C(1)}, "0,1,6,7,8"},
        {"parent reaching the last row, child contracted first", 7, {A(1, 6), A(2, 3), C(2), C(1)}, "0,1"},
        {"child of span 0 inside the parent", 10, {A(1, 6), A(3, 0), A(5, 2), C(3), C(1)}, "0,1,7,8,9"},
        {"child of span 0, parent expanded again", 10, {A(1, 6), A(3, 0), A(5, 2), C(3), C(1), E(1)},
         "0,1,2,3,5,6,7,8,9"},
        {"child of span 0 alone", 10, {A(1, 6), A(3, 0), A(5, 2), C(3)}, "0,1,2,3,5,6,7,8,9"},
        {"two nested children contracted, then parent", 10, {A(1, 8), A(2, 2), A(5, 3), C(2), C(5), C(1)},
         "0,1,9"},
        {"grandchild then parent", 9, {A(1, 7), A(2, 5), A(3, 2), C(3), C(1)}, "0,1,8"},
        {"span beyond the grid", 6, {A(1, 40), A(2, 2), C(2), C(1)}, "0,1"},
        {"span beyond the grid, expanded back", 6, {A(1, 40), A(2, 2), C(2), C(1), E(1)}, "0,1,2,4,5"},
        {"parent contracted first, then the child", 7, {A(1, 5), A(2, 3), C(1), C(2), E(1)}, "0,1,2,5,6"},
        {"parent of span 3 over a contracted child outside it", 12, {A(4, 6), C(4), A(1, 3), C(1)}, "0,1,4,10,11"},
        {"parent of span 4 over a contracted child inside it", 12, {A(4, 6), C(4), A(1, 4), C(1)}, "0,1,10,11"},
        {"parent of span 4 expanded again", 12, {A(4, 6), C(4), A(1, 4), C(1), E(1)}, "0,1,2,3,4,10,11"},
        // A node in the fixed row stands for all nodes: ExpandAll and ContractAll leave its
        // mark, and the rows it covers follow its mark as any node's do.
        {"node in the fixed row contracted", 7, {A(0, 4), C(0)}, "0,4,5,6"},
        {"ExpandAll leaves the fixed row's node contracted", 7, {A(0, 4), C(0), {NodeStep::ExpandAll}}, "0,4,5,6"},
        {"ContractAll leaves the fixed row's node contracted", 7, {A(0, 4), C(0), A(5, 2), {NodeStep::ContractAll}},
         "0,4,5"},
        {"ContractAll leaves the fixed row's node expanded", 7, {A(0, 4), A(2, 2), {NodeStep::ContractAll}},
         "0,1,2,4,5,6"},
        {"the fixed row's node expanded", 7, {A(0, 4), C(0), A(5, 2), {NodeStep::ContractAll}, E(0)}, "0,1,2,3,4,5"},
    };
    // Each case gets a fresh form, since marks and hidden rows of one case would change the next.
    for (const NodeCase& k : cases) {
        SCOPED_TRACE(k.name);
        OpenNumbered(k.rows);
        for (const NodeStep& s : k.steps) Apply(g, s);
        EXPECT_EQ(Shown(), k.shown);
        form->Free();
        form = nullptr;
    }
}

namespace {

// A tiny model of nodes: real rows, each node's span as given, contracted flags.
struct NodeModel {
    int rows = 0;
    std::vector<int> at, span;  // node rows, ascending, and their spans
    std::vector<bool> contracted;

    int Index(int r) const
    {
        // Finds the node that starts in row r, or -1 when that row holds none.
        for (std::size_t i = 0; i < at.size(); ++i)
            if (at[i] == r) return int(i);
        return -1;
    }
    // The last real row node i covers.
    int End(std::size_t i) const
    {
        // A positive span is cut at the last row: at 1 with span 40 in 6 rows ends at 5. Span 0
        // runs to the row before the next node in the list, or to the bottom for the last node;
        // this needs `at` to be ascending.
        if (span[i] > 0) return std::min(at[i] + span[i] - 1, rows - 1);
        return i + 1 < at.size() ? at[i + 1] - 1 : rows - 1;
    }
    // The node's own row is left out, so a contracted node stays visible unless another contracted
    // node covers it.
    bool Covers(std::size_t i, int r) const { return r > at[i] && r <= End(i); }
    bool Hidden(int r) const
    {
        // One contracted node over the row is enough, whatever the marks of the nodes between
        // them. That is why the order of contracting parent and child makes no difference to the
        // result.
        for (std::size_t i = 0; i < at.size(); ++i)
            if (contracted[i] && Covers(i, r)) return true;
        return false;
    }
    std::string Shown() const
    {
        std::string s;
        for (int r = 0; r < rows; ++r)
            if (!Hidden(r)) s += (s.empty() ? "" : ",") + std::to_string(r);
        return s;
    }
    // True when no other node covers this one's row. The model uses it for ContractAll, which
    // marks just these nodes as contracted.
    bool TopLevel(std::size_t i) const
    {
        for (std::size_t j = 0; j < at.size(); ++j)
            if (j != i && Covers(j, at[i])) return false;
        return true;
    }
    // Each node keeps its own mark; the rows hidden follow from all marks.
    void Contract(std::size_t i) { contracted[i] = true; }
};

// Nested nodes in rows 1..rows-1; some spans written as 0 or past the grid where that
// covers the same rows.
NodeModel BuildNodes(std::mt19937& rng, int rows)
{
    NodeModel m;
    m.rows = rows;
    std::vector<std::pair<int, int>> nodes;
    // Fills the range with nodes side by side and calls itself for the rows below each node's row,
    // so nodes nest or stand apart but do not cross. It ends because the inner range is at least
    // one row shorter.
    std::function<void(int, int)> fill = [&](int lo, int hi) {  // rows [lo, hi)
        int p = lo;
        // A node needs two rows, its own and one to cover, so the last row of a range does not
        // start one.
        while (p < hi - 1) {
            if (rng() % 3 != 0) {
                // The span lies between 2 and hi - p, so the node stays inside its range. With p =
                // 1 and hi = 7 the remainder is 0..4 and the span 2..6; the longest ends at row 6,
                // the last of the range.
                const int s = 2 + int(rng() % unsigned(hi - p - 1));
                nodes.push_back({p, s});
                fill(p + 1, p + s);
                p += s;
            } else {
                ++p;
            }
        }
    };
    fill(1, rows);
    // The model's End takes the next entry as the next node down, so the rows must be in ascending
    // order before they are split into the two vectors.
    std::sort(nodes.begin(), nodes.end());
    for (auto& n : nodes) {
        m.at.push_back(n.first);
        m.span.push_back(n.second);
    }
    m.contracted.assign(m.at.size(), false);
    // Rewrites some spans without changing what they cover. A node that ends right before the next
    // node, or at the bottom with none after it, may get span 0. One that ends at the bottom may
    // get 1 to 5 rows too many, which the grid's end cuts off. For example, node 4 with span 3 in
    // 7 rows may become 0, or 4 to 8.
    for (std::size_t i = 0; i < m.at.size(); ++i) {
        const int next = i + 1 < m.at.size() ? m.at[i + 1] : rows;
        const bool reachesNext = m.at[i] + m.span[i] == next;
        const bool reachesBottom = m.at[i] + m.span[i] == rows;
        if (reachesNext && rng() % 3 == 0) m.span[i] = 0;
        else if (reachesBottom && rng() % 2 == 0) m.span[i] += 1 + int(rng() % 5u);
    }
    return m;
}

}  // namespace

// Runs the same random steps on the grid and on NodeModel and compares the visible rows after each
// one. The seed fixes both the nodes and the steps, so a failing round can be repeated from the
// seed in its message.
TEST_F(StatedGridTest, GenNodesInAnyOrderMatchTheModelAfterEveryStep)
{
    int rounds = 150;
    // The environment variable changes the number of rounds. Text that is not a number gives 0
    // from atoi and so, as with negative values, a single round.
    if (const char* e = std::getenv("KORVELO_STATED_NODE_ROUNDS")) rounds = std::max(1, std::atoi(e));
    for (int seed = 1; seed <= rounds; ++seed) {
        std::mt19937 rng{static_cast<unsigned>(seed)};
        // Between 4 and 12 rows: few enough to read in a failure message, enough for nested nodes.
        const int rows = 4 + int(rng() % 9u);
        NodeModel m = BuildNodes(rng, rows);
        // Without nodes there would be nothing to pick below, and the remainder by an empty list's
        // size would divide by zero.
        if (m.at.empty()) continue;
        OpenNumbered(rows);
        // Collects the calls made so far, so that a failure prints the whole sequence that led to
        // it.
        std::string log;
        for (std::size_t i = 0; i < m.at.size(); ++i) {
            g->AddNode(m.at[i], m.span[i]);
            log += " AddNode(" + std::to_string(m.at[i]) + "," + std::to_string(m.span[i]) + ")";
        }
        ASSERT_EQ(Shown(), m.Shown()) << "seed " << seed << log;
        for (int step = 0; step < 14; ++step) {
            const unsigned kind = rng() % 10u;
            // Steps act on nodes whose row is visible. The list cannot be empty, because the
            // topmost node has no node above it that could cover it.
            std::vector<std::size_t> shown;
            for (std::size_t i = 0; i < m.at.size(); ++i)
                if (!m.Hidden(m.at[i])) shown.push_back(i);
            const std::size_t i = shown[rng() % shown.size()];
            // Of the ten values, five contract, three expand, one contracts all and one expands
            // all. Contracting leads so that nested contracted nodes come up often.
            if (kind < 5) {
                g->ContractNode(m.at[i]);
                log += " ContractNode(" + std::to_string(m.at[i]) + ")";
                if (!m.contracted[i]) m.Contract(i);
            } else if (kind < 8) {
                g->ExpandNode(m.at[i]);
                log += " ExpandNode(" + std::to_string(m.at[i]) + ")";
                m.contracted[i] = false;
            } else if (kind == 8) {
                g->ContractAll();
                log += " ContractAll";
                // ContractAll sets every mark anew: a top-level node becomes contracted, and a
                // nested one becomes expanded even if it was contracted before. Expanding the
                // parent later therefore shows the nested node's rows.
                for (std::size_t j = 0; j < m.at.size(); ++j) m.contracted[j] = m.TopLevel(j);
            } else {
                g->ExpandAll();
                log += " ExpandAll";
                m.contracted.assign(m.at.size(), false);
            }
            ASSERT_EQ(Shown(), m.Shown()) << "seed " << seed << ", rows " << rows << ":" << log;
        }
        form->Free();
        form = nullptr;
    }
}

TEST_F(StatedGridTest, RemovedNodeShowsItsRowsAndLeavesTheOthers)
{
    OpenNumbered(9);
    g->AddNode(1, 4);
    g->AddNode(5, 3);
    g->ContractNode(1);
    g->ContractNode(5);
    // Node 1 hides rows 2..4 and node 5 hides 6 and 7. Only four rows are shown at this point, so
    // the 5 given to RemoveNode below is a real row and not a display row.
    EXPECT_EQ(Shown(), "0,1,5,8");
    g->RemoveNode(5);
    EXPECT_EQ(Shown(), "0,1,5,6,7,8");
    // Six rows are shown now, so this asks about row 2, the display row that holds 5.
    EXPECT_FALSE(g->IsNode(g->RowCount() - 4));
    g->ExpandNode(1);
    EXPECT_EQ(Shown(), "0,1,2,3,4,5,6,7,8");
}

// Each display row's level, as digits.
std::string Levels(TExStringGrid* g)
{
    std::string s;
    for (int r = 0; r < g->RowCount(); ++r) {
        // The grid gives the indent in units of one level's indent, so the division yields the
        // level. Each level must stay below 10 to take one digit, or the texts would no longer
        // line up with the rows.
        s += std::to_string(g->NodeIndent(r) / g->CellNode().NodeIndent());
    }
    return s;
}

TEST_F(StatedGridTest, LevelsCountTheNodesCoveringARowWhateverTheOrderOfSteps)
{
    OpenNumbered(10);
    g->AddNode(1, 6);
    g->AddNode(3, 0);
    // The node of span 6 gives level 1 to rows 1..6, its own row included. The node of span 0 in
    // row 3 adds no level, so removing it leaves the same digits.
    EXPECT_EQ(Levels(g), "0111111000");
    g->RemoveNode(3);
    EXPECT_EQ(Levels(g), "0111111000");
    form->Free();
    OpenNumbered(8);
    g->AddNode(2, 2);
    const std::string alone = Levels(g);
    EXPECT_EQ(alone, "00110000");
    form->Free();
    OpenNumbered(8);
    g->AddNode(1, 6);
    g->AddNode(2, 2);
    // The child is contracted while its parent is removed. Its levels afterwards must equal those
    // of a grid where it was the only node, so nothing of the parent's level may remain on the
    // hidden row 3.
    g->ContractNode(2);
    g->RemoveNode(1);
    g->ExpandNode(2);
    EXPECT_EQ(Levels(g), alone);
}

TEST_F(StatedGridTest, NodesOverRowsHiddenByHandCountTheirRealRows)
{
    OpenNumbered(10);
    g->HideRow(3);
    g->AddNode(1, 4);  // real rows 1..4
    // The digits are by display row: with row 3 hidden the node shows as rows 1, 2 and 4, hence
    // three ones. Had the span counted visible rows, row 5 would be a fourth.
    EXPECT_EQ(Levels(g), "011100000");
    g->ContractNode(1);
    EXPECT_EQ(Shown(), "0,1,5,6,7,8,9");
    g->ExpandNode(1);
    EXPECT_EQ(Shown(), "0,1,2,4,5,6,7,8,9");  // the row hidden by hand stays hidden
    g->UnHideRow(3);
    EXPECT_EQ(Levels(g), "0111100000");
}

TEST_F(StatedGridTest, PersistentRowMarksReachTheLastShownRow)
{
    OpenNumbered(10);
    g->MouseActions.DisjunctRowSelect = true;
    g->MouseActions.RowSelectPersistent = true;
    g->HideRows(2, 4);
    ASSERT_EQ(g->RowCount(), 7);
    // Display row 6 is real row 9 because rows 2..4 are hidden. The mark is kept under the real
    // row, so it must be found at 9, which is beyond the number of rows shown.
    g->SelectRows(g->RowCount() - 1, 1);
    EXPECT_TRUE(g->GetRowSelect(9));
    EXPECT_EQ(g->GetRowSelectCount(), 1);
}

TEST_F(StatedGridTest, QSortGroupSortsAChildNodeWholeAndNoRowFromOutside)
{
    OpenNumbered(9);
    // Column 2 falls as the row number rises (row 2 holds 7, row 5 holds 4), so an ascending sort
    // has to move rows.
    for (int r = 1; r < 9; ++r) g->SetCells(2, r, std::to_string(9 - r));
    g->AddNode(1, 5);  // rows 2..5
    g->AddNode(2, 3);  // rows 3, 4
    g->ContractNode(2);
    g->SortSettings().Column = 2;
    g->SortSettings().Direction = sdAscending;
    g->QSortGroup();
    g->ExpandAll();
    // Within node 1 the sort compares row 2, with 7, and row 5, with 4. Row 5 goes first, and row
    // 2 takes its hidden rows 3 and 4 along. Rows 6..8 hold 3, 2 and 1 but lie outside the node
    // and keep their place. The child node now starts in row 3.
    EXPECT_EQ(Shown(), "0,1,5,2,3,4,6,7,8");
    EXPECT_EQ(g->GetNodeSpan(3), 3);
    EXPECT_EQ(Levels(g), "011222000");
}

TEST_F(StatedGridTest, GroupSumOverAContractedGroupWritesOnlyTheTotals)
{
    for (bool summary : {true, false}) {
        SCOPED_TRACE(summary ? "Summary on" : "Summary off");
        OpenNumbered(summary ? 9 : 7);
        g->Grouping.Summary = summary;
        // With this format a sum of 3 is written as "3", with no decimals, as the checks below
        // expect.
        g->FloatFormat = "%g";
        // group 1 over 1, 2; group 2 over 10, 20; with Summary a row after each group
        const int second = summary ? 5 : 4;
        g->SetCells(2, 2, "1");
        g->SetCells(2, 3, "2");
        g->SetCells(2, second + 1, "10");
        g->SetCells(2, second + 2, "20");
        g->AddNode(1, 3);
        g->AddNode(second, 3);
        g->ContractNode(1);
        g->GroupSum(2);
        g->ExpandAll();
        // With Summary the total goes to the row after the group, 4 and 8; without it, to the node
        // rows 1 and 4. The group's own rows must keep their values even though the first group
        // was hidden while the sums were made.
        const int t1 = summary ? 4 : 1, t2 = summary ? 8 : 4;
        EXPECT_EQ(g->Cells(2, t1), "3");
        EXPECT_EQ(g->Cells(2, t2), "30");
        for (int r : {2, 3}) EXPECT_EQ(g->Cells(2, r), std::to_string(r - 1));
        EXPECT_EQ(g->Cells(2, second + 1), "10");
        EXPECT_EQ(g->Cells(2, second + 2), "20");
        form->Free();
        form = nullptr;
    }
}

TEST_F(StatedGridTest, InsertChildRowPastAContractedSiblingLandsAfterTheRow)
{
    for (bool contracted : {false, true}) {
        SCOPED_TRACE(contracted ? "node 3 contracted" : "node 3 expanded");
        OpenNumbered(11);
        g->AddNode(1, 2);
        g->AddNode(3, 5);  // rows 4..7
        if (contracted) g->ContractNode(3);
        // Row 8 is a real row. With node 3 contracted only seven rows are shown, so taking it for
        // a display row would put the new row elsewhere. The blank row belongs after 8 in both
        // rounds, and neither node may grow.
        g->InsertChildRow(8);
        g->ExpandAll();
        EXPECT_EQ(Shown(), "0,1,2,3,4,5,6,7,8,,9,10");
        EXPECT_EQ(g->GetNodeSpan(3), 5);
        EXPECT_EQ(g->GetNodeSpan(1), 2);
        form->Free();
        form = nullptr;
    }
}

// ---------------------------------------------------------------- totals

namespace {

// Column 1 = 10, 10, 20 (or words) and column 2 = 1, 2, 3 below a fixed row, grouped by column 1.
void GroupedByKeys(TExStringGrid* g, bool summary, bool words)
{
    // Group takes the key column out of the grid. The values 1, 2, 3 in column 2 thus end up in
    // column 1, below headers that hold the keys; the tests read their totals there.
    g->SetColCount(4);
    g->SetRowCount(4);
    const char* numbers[] = {"10", "10", "20"};
    const char* names[] = {"keel", "keel", "rudder"};
    const char* const* keys = words ? names : numbers;
    for (int r = 1; r <= 3; ++r) {
        g->SetCells(1, r, keys[r - 1]);
        g->SetCells(2, r, std::to_string(r));
    }
    g->Grouping.Summary = summary;
    g->Group(1);
}

// Fixes the number keys, so that this builder and NodeByHand have the same signature and fit one
// table of function pointers.
void GroupedByGroup(TExStringGrid* g, bool summary) { GroupedByKeys(g, summary, false); }

// A node made by hand: "100" over "2", "3", "4"; no Group().
void NodeByHand(TExStringGrid* g, bool summary)
{
    g->SetRowCount(6);
    g->Grouping.Summary = summary;
    const char* values[] = {"100", "2", "3", "4"};
    for (int r = 1; r <= 4; ++r) g->SetCells(1, r, values[r - 1]);
    g->AddNode(1, 4);
}

std::string Footer(TExStringGrid* g, int col, TColumnCalcType kind = acSUM)
{
    // The last row becomes the footer, so one row is added first. Without it the footer would take
    // the place of the last data row.
    g->SetRowCount(g->RowCount() + 1);
    g->FloatFormat = "%.2f";
    TFloatingFooter& f = g->FloatingFooter();
    f.SetVisible(true);
    f.SetFooterStyle(fsFixedLastRow);
    f.SetColumnCalc(col, kind);
    g->CalcFooter(-1);
    return g->GetCellEx(col, g->RowCount() - 1);
}

}  // namespace

TEST_F(StatedGridTest, FooterSumSkipsGroupHeadersOnlyInGroupedGrids)
{
    struct Case {
        const char* name;
        void (*build)(TExStringGrid*, bool);
        bool summary;
        std::string sum;
    };
    // Grouped, the sum is 1 + 2 + 3 = 6, and the header keys 10 and 20 stay out; with them it
    // would be 36. A node made by hand is an ordinary row, so its 100 counts: 100 + 2 + 3 + 4 =
    // 109.
    const Case cases[] = {
        {"Group(), Summary off", GroupedByGroup, false, "6.00"},
        {"Group(), Summary on", GroupedByGroup, true, "6.00"},
        {"node by hand, Summary on", NodeByHand, true, "109.00"},
        {"node by hand, Summary off", NodeByHand, false, "109.00"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Open(400, 300, 3, 4);
        g->SetFixedRows(1);
        k.build(g, k.summary);
        EXPECT_EQ(Footer(g, 1), k.sum);
        form->Free();
        form = nullptr;
    }
}

TEST_F(StatedGridTest, ColumnSumIncludesNodeRowsWithoutGrouping)
{
    for (bool summary : {true, false}) {
        SCOPED_TRACE(summary ? "Summary on" : "Summary off");
        Open(400, 300, 3, 6);
        g->SetFixedRows(1);
        NodeByHand(g, summary);
        // -1 means that the grid is not grouped, although it has a node. This is what separates
        // the two ways of summing.
        EXPECT_EQ(g->GroupColumn(), -1);
        EXPECT_DOUBLE_EQ(g->ColumnSum(1, 1, 4), 109);
        // The maximum is the node row's own value; if node rows were skipped it would be 4.
        EXPECT_DOUBLE_EQ(g->ColumnMax(1, 1, 4), 100);
        form->Free();
        form = nullptr;
    }
}

TEST_F(StatedGridTest, ColumnSumOfAGroupedGridLeavesOutItsHeaders)
{
    for (bool summary : {false, true}) {
        SCOPED_TRACE(summary ? "Summary on" : "Summary off");
        Open(400, 300, 3, 4);
        g->SetFixedRows(1);
        GroupedByGroup(g, summary);
        ASSERT_GE(g->GroupColumn(), 0);
        EXPECT_DOUBLE_EQ(g->ColumnSum(1, 1, g->RowCount() - 1), 6);
        form->Free();
        form = nullptr;
    }
}

// Keys 10, 10, 20 (or words) over 1, 2, 3: the headers hold no value of the column.
TEST_F(StatedGridTest, GroupedMinAndMaxLeaveOutTheHeaders)
{
    for (bool words : {false, true})
        for (bool summary : {false, true})
            for (TColumnCalcType kind : {acMIN, acMAX}) {
                SCOPED_TRACE(std::string(words ? "word keys" : "number keys") + (summary ? ", Summary on" : "") +
                             (kind == acMIN ? ", MIN" : ", MAX"));
                Open(400, 300, 3, 4);
                g->SetFixedRows(1);
                GroupedByKeys(g, summary, words);
                // Taken before Footer adds its row, so the direct call covers the data rows alone.
                const int last = g->RowCount() - 1;
                // Number keys put MAX to the test, since a header of 20 would beat 3. Word keys
                // put MIN to the test, since a header read as 0 would fall below 1.
                EXPECT_DOUBLE_EQ(kind == acMIN ? g->ColumnMin(1, 1, last) : g->ColumnMax(1, 1, last), kind == acMIN ? 1 : 3);
                EXPECT_EQ(Footer(g, 1, kind), kind == acMIN ? "1.00" : "3.00");
                form->Free();
                form = nullptr;
            }
}

// Grouping with no column for the group headers is refused before anything changes; with one,
// the groups are made (a grid of cols x rows, no fixed cells, every cell "k", so one group).
TEST_F(StatedGridTest, GroupWithoutAHeaderColumnIsRefusedAndLeavesTheGrid)
{
    struct Case {
        int cols, rows, col;
        bool refused;
        int rowsAfter, colsAfter;
    };
    // Grouping by column 1 puts the headers in column 1 of what is left, so two columns are too
    // few and three are enough. Grouping by column 0 puts them in column 0, so two are enough and
    // one is not. An accepted case loses one column and gains one row for its single group.
    for (const Case& k : {Case{1, 1, 0, true, 1, 1}, Case{2, 3, 1, true, 3, 2}, Case{2, 3, 0, false, 4, 1},
                          Case{3, 3, 1, false, 4, 2}}) {
        SCOPED_TRACE(std::to_string(k.cols) + " x " + std::to_string(k.rows) + ", column " + std::to_string(k.col));
        Open(400, 300, k.cols, k.rows);
        g->SetFixedRows(0);
        g->SetFixedCols(0);
        for (int c = 0; c < k.cols; ++c)
            for (int r = 0; r < k.rows; ++r) g->SetCells(c, r, "k");
        if (k.refused) {
            EXPECT_THROW(g->Group(k.col), base::Exception);
            EXPECT_EQ(g->GroupColumn(), -1);
            for (int r = 0; r < g->RowCount(); ++r) EXPECT_FALSE(g->IsNode(r)) << r;
            for (int r = 0; r < g->RowCount(); ++r)
                for (int c = 0; c < g->ColCount(); ++c) EXPECT_EQ(g->Cells(c, r), "k") << c << "," << r;
        } else {
            g->Group(k.col);
            EXPECT_EQ(g->GroupColumn(), k.col);
            EXPECT_EQ(g->Cells(k.col == 1 ? 1 : 0, 0), "k") << "the header row";
        }
        EXPECT_EQ(g->RowCount(), k.rowsAfter);
        EXPECT_EQ(g->ColCount(), k.colsAfter);
        form->Free();
        form = nullptr;
    }
}

// ---------------------------------------------------------------- IntegralHeight

// A new column count that shows the horizontal bar fits the height again, as a grid built
// with those columns has it.
TEST_F(StatedGridTest, IntegralHeightFitsAgainAfterANewColumnCount)
{
    auto build = [&](int cols) {
        Open(400, 300, cols, 40);
        g->SetBorderStyle(bsSingle);
        g->SetScrollBars(ssBoth);
        g->SetDefaultColWidth(60);
        g->SetDefaultRowHeight(21);
        g->SetIntegralHeight(true);
        // The bounds are set last, so the height asked for, 100, is fitted with the row height,
        // border and scroll bars already in place.
        g->SetBounds(0, 0, 200, 100);
    };
    build(30);
    const int built = g->Height();
    form->Free();
    form = nullptr;
    build(3);
    EXPECT_EQ(g->Height(), 88);
    // 30 columns of 60 make 1800 pixels in a grid 200 wide, so the horizontal bar appears, which
    // it does not with 3 columns. The height must then equal that of the grid built with 30
    // columns.
    g->SetColCount(30);
    EXPECT_EQ(g->Height(), built);
    // Shows that the bar does change the fitted height. If both heights were 88, the comparison
    // above would pass even without a new fit.
    EXPECT_LT(built, 88);
}

TEST_F(StatedGridTest, IntegralHeightOfASingleBorderWithoutHorizontalBar)
{
    Open(400, 300, 2, 40);
    g->SetBorderStyle(bsSingle);
    g->SetScrollBars(ssVertical);
    g->SetDefaultColWidth(60);
    g->SetDefaultRowHeight(21);
    g->SetIntegralHeight(true);
    // The heights reached are whole rows of 21 plus 4: 67 is 3 rows, 88 is 4 and 109 is 5. A
    // height one pixel short goes up, as 87 to 88 and 66 to 67. Otherwise the part row is dropped:
    // 100 goes down to 88 although 109 is nearer.
    const struct {
        int asked, got;
    } cases[] = {{100, 88}, {87, 88}, {88, 88}, {109, 109}, {110, 109}, {66, 67}, {67, 67}};
    for (const auto& k : cases) {
        g->SetBounds(0, 0, 200, k.asked);
        EXPECT_EQ(g->Height(), k.got) << "asked " << k.asked;
    }
}

// ---------------------------------------------------------------- spin limits

namespace {

enum class Way { Enter, Tab, ClickCell, ClickControl, Scroll };
const char* WayName(Way w)
{
    // Indexed by the enum's value, so the names must stay in the order of Way.
    static const char* names[] = {"Enter", "Tab", "a click on a cell", "a click on another control", "a scroll"};
    return names[int(w)];
}

// Opens a grid whose column 1 uses the spin editor, with a second control to move the focus to.
// TypeAndLeave types into cell (1, 2), leaves the editor in the given way and returns what the
// cell then holds.
struct SpinWayTest : StatedGridTest {
    TEdit* other = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(OpenEditing(520, 300, 6, 40, false));
        g->SetDefaultColWidth(90);
        // Lets the grid take the Tab key itself, which the Tab way out depends on.
        g->SetOptions(g->Options() | goTabs);
        g->OnGetEditorType = [](TObject*, int c, int, TEditorType& t) {
            if (c == 1) t = edSpinEdit;
        };
        other = new TEdit(form);
        other->SetParent(form);
        // The edit starts at 282 and the grid is made 270 high, so the two do not overlap and a
        // click on the edit reaches it.
        other->SetBounds(0, 282, 100, 16);
        g->SetHeight(270);
    }
    std::string TypeAndLeave(const std::string& text, Way w)
    {
        // This text equals none of the expected values, so a missing editor shows up as a failure
        // that names its cause.
        if (!TypeOverCellOneTwo("5", text)) return "(no editor)";
        switch (w) {
        case Way::Enter: SendKey(FindFocusedControl(), VK_RETURN); break;
        case Way::Tab: SendKey(FindFocusedControl(), VK_TAB); break;
        case Way::ClickCell: {
            const TRect r = g->CellRect(3, 4);
            ClickAt(g, r.Left + 5, r.Top + 5);
            break;
        }
        case Way::ClickControl:
            ClickAt(other, 5, 5);
            // Moves the focus outright, so that leaving the editor does not depend on the click
            // alone doing so.
            other->SetFocus();
            break;
        // Scrolls the edited row 2 out of view while the editor is still open.
        case Way::Scroll: g->SetTopRow(10); break;
        }
        // Handles messages still in the queue, so that the cell is read after the editor has been
        // left completely.
        Application->ProcessMessages();
        return g->Cells(1, 2);
    }
};

}  // namespace

TEST_F(SpinWayTest, TypedValueIsHeldWithinTheLimitsOnEveryWayOut)
{
    g->GridSpin();
    // The expected limits are 0 and 100. 2147483648 is one more than a signed 32-bit integer
    // holds, and it must end at the upper limit instead of wrapping to a negative number. A lone
    // minus sign is no number and ends as 0.
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"685", "100"}, {"101", "100"}, {"100", "100"}, {"42", "42"}, {"0", "0"},
                 {"99999999999", "100"}, {"2147483648", "100"}, {"-", "0"}};
    for (const auto& k : cases)
        for (Way w : {Way::Enter, Way::Tab, Way::ClickCell, Way::ClickControl, Way::Scroll})
            EXPECT_EQ(TypeAndLeave(k.typed, w), k.kept) << "typed " << k.typed << ", left by " << WayName(w);
}

TEST_F(SpinWayTest, ValueBelowTheMinimumIsRaisedToItOnLeaving)
{
    for (Way w : {Way::Enter, Way::Tab, Way::ClickControl}) {
        g->OnGetEditorType = [](TObject*, int c, int, TEditorType& t) {
            if (c == 1) t = edSpinEdit;
        };
        // With the limits at 10 and 100 the typed 3 is a valid number but too low, so the cell
        // must get 10 and not the text typed.
        g->GridSpin()->MinValue = 10;
        g->GridSpin()->MaxValue = 100;
        EXPECT_EQ(TypeAndLeave("3", w), "10") << WayName(w);
    }
}

// ---------------------------------------------------------------- check box editor

TEST_F(SpinWayTest, CheckBoxEditorWritesNothingOnAnyWayOut)
{
    g->OnGetEditorType = [](TObject*, int c, int, TEditorType& t) {
        if (c == 1) t = edCheckBox;
    };
    for (Way w : {Way::Enter, Way::ClickCell, Way::ClickControl, Way::Scroll}) {
        // The round that scrolls leaves row 10 on top, so each round brings row 2 back into view
        // and resets the cell before it opens the editor.
        g->SetTopRow(1);
        g->SetCells(1, 2, "N");
        g->SetCol(1);
        g->SetRow(2);
        if (!g->Focused()) g->SetFocus();
        SendKey(g, VK_F2);
        TGridCheckBox* cb = g->GridCheckBox();
        ASSERT_TRUE(ProcessUntil([&] { return cb->Visible(); })) << WayName(w);
        SendKey(cb, VK_SPACE);
        // Makes sure the space key really changed the box. Otherwise the cell could still hold "N"
        // just because nothing had been edited.
        ASSERT_TRUE(cb->Checked()) << WayName(w);
        switch (w) {
        case Way::Enter: SendKey(cb, VK_RETURN); break;
        case Way::ClickCell: {
            const TRect r = g->CellRect(3, 4);
            ClickAt(g, r.Left + 5, r.Top + 5);
            break;
        }
        case Way::ClickControl:
            ClickAt(other, 5, 5);
            other->SetFocus();
            break;
        default: g->SetTopRow(10); break;
        }
        Application->ProcessMessages();
        EXPECT_EQ(g->Cells(1, 2), "N") << WayName(w);
    }
}

// Plain InsertRows and RemoveRows: rows inserted below a node's row and above its end join
// it, rows removed from there leave it, a node row removed takes its node; rows inserted
// before the node only move it.
TEST_F(StatedGridTest, PlainRowInsertsAndRemovesInsideANodeGrowAndShrinkIt)
{
    const struct {
        const char* name;
        std::function<void(TExStringGrid*)> act;
        int row, span;  // where the node is after, and its span; -1: no node left
    } cases[] = {
        {"inserted inside", [](TExStringGrid* g) { g->InsertRows(3, 2); }, 1, 7},
        {"inserted after the last row", [](TExStringGrid* g) { g->InsertRows(6, 1); }, 1, 5},
        {"inserted before the node", [](TExStringGrid* g) { g->InsertRows(1, 2); }, 3, 5},
        {"removed inside", [](TExStringGrid* g) { g->RemoveRows(2, 2); }, 1, 3},
        {"removed across its end", [](TExStringGrid* g) { g->RemoveRows(4, 3); }, 1, 3},
        {"the node row removed", [](TExStringGrid* g) { g->RemoveRows(1, 1); }, -1, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The form is freed at the start of a round because the `continue` below skips the rest of
        // the body. TearDown frees the last one.
        if (form) {
            form->Free();
            form = nullptr;
        }
        OpenNumbered(10);
        g->AddNode(1, 5);  // rows 1..5
        k.act(g);
        if (k.row < 0) {
            EXPECT_FALSE(g->HasNodes());
            continue;
        }
        ASSERT_TRUE(g->IsNode(k.row));
        EXPECT_EQ(g->GetNodeSpan(k.row), k.span);
        for (int r = 0; r < g->RowCount(); ++r)
            EXPECT_EQ(g->NodeIndent(r) / g->CellNode().NodeIndent(), r >= k.row && r < k.row + k.span) << r;
        g->ContractNode(k.row);
        // Contracting hides the span less the node's own row. After the insert of 2 rows there are
        // 12 in all and the span is 7, so 6 rows stay visible.
        EXPECT_EQ(g->RowCount(), g->GetAllRowCount() - (k.span - 1));
    }
}

// Row marks keep to their rows through every insert, remove and move: by real row when
// persistent (rows hidden meanwhile), by display row otherwise.
TEST_F(StatedGridTest, RowMarksFollowTheirRowsThroughInsertsRemovesAndMoves)
{
    const struct {
        const char* name;
        bool persistent;
        int hidden;  // a real row hidden by hand first, -1 for none
        std::vector<int> marked;  // rows marked, by the number they hold
        std::function<void(TExStringGrid*)> act;
        const char* after;  // the marked rows' numbers, in display order
    } cases[] = {
        {"InsertChildRow", true, -1, {5}, [](TExStringGrid* g) { g->AddNode(1, 8); g->InsertChildRow(3); }, "5"},
        {"RemoveChildRow above", true, -1, {5, 7}, [](TExStringGrid* g) { g->AddNode(1, 8); g->RemoveChildRow(3); }, "5,7"},
        {"RemoveChildRow of the marked row", true, -1, {5, 7}, [](TExStringGrid* g) { g->AddNode(1, 8); g->RemoveChildRow(5); }, "7"},
        {"InsertRows under a hidden row", true, 2, {5}, [](TExStringGrid* g) { g->InsertRows(2, 2); }, "5"},
        {"RemoveRows under a hidden row", true, 2, {5, 6}, [](TExStringGrid* g) { g->RemoveRows(3, 2); }, "6"},
        {"QSortGroup", true, -1, {3, 7}, [](TExStringGrid* g) {
             g->AddNode(1, 8);
             g->SortSettings().Column = 1;
             g->SortSettings().Direction = sdDescending;
             g->QSortGroup();
         }, "7,3"},
        {"QSort under a hidden row", true, 4, {3, 8}, [](TExStringGrid* g) {
             g->SortSettings().Column = 1;
             g->SortSettings().Direction = sdDescending;
             g->QSort();
         }, "8,3"},
        {"SwapRows under a hidden row", true, 1, {2}, [](TExStringGrid* g) { g->SwapRows(1, 5); }, "2"},
        {"MoveRow under a hidden row", true, 1, {2, 4}, [](TExStringGrid* g) { g->MoveRow(1, 5); }, "4,2"},
        {"InsertRows by display row", false, -1, {5}, [](TExStringGrid* g) { g->InsertRows(3, 1); }, "5"},
        {"RemoveRows by display row", false, -1, {5, 7}, [](TExStringGrid* g) { g->RemoveRows(3, 3); }, "7"},
        {"MoveRow by display row", false, -1, {2, 4}, [](TExStringGrid* g) { g->MoveRow(2, 6); }, "4,2"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        if (form) {
            form->Free();
            form = nullptr;
        }
        OpenNumbered(10);
        g->MouseActions.DisjunctRowSelect = true;
        g->MouseActions.RowSelectPersistent = k.persistent;
        // The marks are set before any row is hidden, while real row, display row and the number
        // in the cell are still the same.
        for (int n : k.marked) g->SetRowSelect(n, true);
        if (k.hidden >= 0) g->HideRow(k.hidden);
        k.act(g);
        std::string marked;
        for (int d = 0; d < g->RowCount(); ++d)
            if (g->GetRowSelect(g->RowMark(d))) marked += (marked.empty() ? "" : ",") + g->GetCellEx(1, d);
        EXPECT_EQ(marked, k.after);
        // The commas plus one give the number of marks expected, so `after` must name at least one
        // row. The count also catches a mark left on a hidden row, which the loop over display
        // rows would miss.
        EXPECT_EQ(g->GetRowSelectCount(), int(std::count(k.after, k.after + std::strlen(k.after), ',')) + 1);
    }
}

// Persistent row marks keep to their rows: a child row inserted above a marked row moves the
// mark down with it.
TEST_F(StatedGridTest, PersistentRowMarksFollowTheirRowsThroughChildInserts)
{
    OpenNumbered(10);
    g->MouseActions.DisjunctRowSelect = true;
    g->MouseActions.RowSelectPersistent = true;
    g->AddNode(1, 8);  // rows 2..8
    g->SelectRows(5, 1);
    g->InsertChildRow(3);  // a new row 4: row 5's text now in row 6
    EXPECT_TRUE(g->GetRowSelect(6));
    EXPECT_FALSE(g->GetRowSelect(5));
    EXPECT_EQ(g->GetRowSelectCount(), 1);
}
