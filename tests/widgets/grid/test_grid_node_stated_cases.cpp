// Node cases stated row by row: after every step the rows shown with their levels and node
// marks, the order of all real rows and each row's cells, hidden or not (sorts and child rows
// here; nested nodes and rows hidden by hand in test_grid_nested_nodes.cpp). Also grouped
// totals, grouped extremes, the spin editor's limits, IntegralHeight after a new column count,
// and the same nodes and hidden rows reached in different orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/TestRig.h"
#include "tests/widgets/grid/GridWindow.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/FloatingFooter.h"
#include "widgets/grid/GridEditors.h"
#include "widgets/grid/GridOptions.h"

using namespace platform;
using namespace grid;

namespace {

// Each row carries its name in column 1, a key in column 2 and, in column 3, both together,
// so that a row's cells can be told apart wherever the row goes.
struct NodeCaseTest : ::testing::Test, gridtest::GridWindow {
    void TearDown() override { Drop(); }
    void Drop()
    {
        if (form) form->Free();
        form = nullptr;
    }
    // rows x 4 cells, `fixed` fixed rows; row r named r, with key keys[r] (9 - r without keys).
    void Build(int rows, int fixed, const std::vector<int>& keys = {})
    {
        Drop();
        Open(400, 300, 4, rows);
        g->SetFixedRows(fixed);
        for (int r = 0; r < rows; ++r) {
            const std::string key = std::to_string(keys.empty() ? 9 - r : keys[std::size_t(r)]);
            g->SetCells(1, r, std::to_string(r));
            g->SetCells(2, r, key);
            g->SetCells(3, r, "c" + std::to_string(r) + "-" + key);
        }
    }
};

// The shown rows in display order: the name, "/level" when above 0, "+" or "-" on a node row.
std::string Shown(TExStringGrid* g)
{
    std::string s;
    for (int d = 0; d < g->RowCount(); ++d) {
        s += d ? "," : "";
        s += g->GetCellEx(1, d);
        if (const int level = g->NodeIndent(d) / g->CellNode().NodeIndent()) s += "/" + std::to_string(level);
        if (g->IsNode(d)) s += g->GetNodeState(d) ? "-" : "+";
    }
    return s;
}

// Every real row's name, hidden or shown.
std::string Order(TExStringGrid* g)
{
    std::string s;
    for (int r = 0; r < g->GetAllRowCount(); ++r) s += (r ? "," : "") + g->GetCellsEx(1, r);
    return s;
}

// Every real row's cells belong together: column 3 is "c<name>-<key>" (empty on a new row).
void ExpectCellsTogether(TExStringGrid* g)
{
    for (int r = 0; r < g->GetAllRowCount(); ++r) {
        const std::string id = g->GetCellsEx(1, r), key = g->GetCellsEx(2, r);
        EXPECT_EQ(g->GetCellsEx(3, r), id.empty() && key.empty() ? "" : "c" + id + "-" + key) << "real row " << r;
        EXPECT_TRUE(g->GetCellsEx(0, r).empty()) << "real row " << r;
    }
}

struct Op {
    std::string what;
    std::function<void(TExStringGrid*)> act;
};
Op A(int r, int s)
{
    return {"AddNode(" + std::to_string(r) + "," + std::to_string(s) + ")", [=](TExStringGrid* g) { g->AddNode(r, s); }};
}
Op C(int r) { return {"ContractNode(" + std::to_string(r) + ")", [=](TExStringGrid* g) { g->ContractNode(r); }}; }
Op E(int r) { return {"ExpandNode(" + std::to_string(r) + ")", [=](TExStringGrid* g) { g->ExpandNode(r); }}; }
Op EAll() { return {"ExpandAll", [](TExStringGrid* g) { g->ExpandAll(); }}; }
Op Child(int r) { return {"InsertChildRow(" + std::to_string(r) + ")", [=](TExStringGrid* g) { g->InsertChildRow(r); }}; }
Op Unchild(int r) { return {"RemoveChildRow(" + std::to_string(r) + ")", [=](TExStringGrid* g) { g->RemoveChildRow(r); }}; }
Op SortGroup(bool up)
{
    return {std::string("QSortGroup ") + (up ? "up" : "down"), [=](TExStringGrid* g) {
                g->SortSettings().Column = 2;
                g->SortSettings().Direction = up ? sdAscending : sdDescending;
                g->QSortGroup();
            }};
}

struct Step {
    Op op;
    std::string shown;
    std::string order = "";  // empty: 0, 1, ... as built
};

struct NodeCase {
    const char* name;
    int rows, fixed;
    std::vector<Step> steps;
    std::vector<int> keys = {};
};

std::string Numbers(int n)
{
    std::string s;
    for (int r = 0; r < n; ++r) s += (r ? "," : "") + std::to_string(r);
    return s;
}

void RunCases(NodeCaseTest& t, const std::vector<NodeCase>& cases)
{
    for (const NodeCase& k : cases) {
        SCOPED_TRACE(k.name);
        t.Build(k.rows, k.fixed, k.keys);
        std::string done;
        for (const Step& s : k.steps) {
            done += " " + s.op.what;
            SCOPED_TRACE("after" + done);
            s.op.act(t.g);
            EXPECT_EQ(Shown(t.g), s.shown);
            EXPECT_EQ(Order(t.g), s.order.empty() ? Numbers(k.rows) : s.order);
            ExpectCellsTogether(t.g);
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- nodes, step by step

// QSortGroup sorts the rows of each node among themselves, a child node as one block, and
// takes in no row from outside, whether the child is contracted or not.
TEST_F(NodeCaseTest, QSortGroupKeepsRowsInTheirNodes)
{
    // keys 9 - row: row 2 (the child) 7, row 5 4, the rows past the parent 3, 2, 1
    RunCases(*this,
             {
                 {"child contracted, ascending", 9, 1,
                  {{A(1, 5), "0,1/1+,2/1,3/1,4/1,5/1,6,7,8"},
                   {A(2, 3), "0,1/1+,2/2+,3/2,4/2,5/1,6,7,8"},
                   {C(2), "0,1/1+,2/2-,5/1,6,7,8"},
                   {SortGroup(true), "0,1/1+,5/1,2/2-,6,7,8", "0,1,5,2,3,4,6,7,8"},
                   {EAll(), "0,1/1+,5/1,2/2+,3/2,4/2,6,7,8", "0,1,5,2,3,4,6,7,8"}}},
                 {"child contracted, descending", 9, 1,
                  {{A(1, 5), "0,1/1+,2/1,3/1,4/1,5/1,6,7,8"},
                   {A(2, 3), "0,1/1+,2/2+,3/2,4/2,5/1,6,7,8"},
                   {C(2), "0,1/1+,2/2-,5/1,6,7,8"},
                   {SortGroup(false), "0,1/1+,2/2-,5/1,6,7,8"},
                   {EAll(), "0,1/1+,2/2+,3/2,4/2,5/1,6,7,8"}}},
                 {"child expanded, ascending", 9, 1,
                  {{A(1, 5), "0,1/1+,2/1,3/1,4/1,5/1,6,7,8"},
                   {A(2, 3), "0,1/1+,2/2+,3/2,4/2,5/1,6,7,8"},
                   {SortGroup(true), "0,1/1+,5/1,2/2+,4/2,3/2,6,7,8", "0,1,5,2,4,3,6,7,8"}}},
                 {"parent contracted: nothing to sort", 9, 1,
                  {{A(1, 5), "0,1/1+,2/1,3/1,4/1,5/1,6,7,8"},
                   {C(1), "0,1/1-,6,7,8"},
                   {SortGroup(true), "0,1/1-,6,7,8"},
                   {E(1), "0,1/1+,2/1,3/1,4/1,5/1,6,7,8"}}},
             });
}

// InsertChildRow puts the new row right after its row, inside the nodes covering that row
// only; a contracted sibling before it neither takes the row nor grows.
TEST_F(NodeCaseTest, InsertChildRowLandsAfterItsRowWhateverTheSiblingsMarks)
{
    const std::string open = "0,1/1+,2/1,3/1+,4/1,5/1,6/1,7/1,8,9,10";
    const std::string shut = "0,1/1+,2/1,3/1-,8,9,10";
    const std::string after8 = "0,1,2,3,4,5,6,7,8,,9,10";
    RunCases(*this,
             {
                 {"past node 3 expanded", 11, 1,
                  {{A(1, 2), "0,1/1+,2/1,3,4,5,6,7,8,9,10"},
                   {A(3, 5), open},
                   {Child(8), "0,1/1+,2/1,3/1+,4/1,5/1,6/1,7/1,8,,9,10", after8}}},
                 {"past node 3 contracted", 11, 1,
                  {{A(1, 2), "0,1/1+,2/1,3,4,5,6,7,8,9,10"},
                   {A(3, 5), open},
                   {C(3), shut},
                   {Child(8), "0,1/1+,2/1,3/1-,8,,9,10", after8},
                   {EAll(), "0,1/1+,2/1,3/1+,4/1,5/1,6/1,7/1,8,,9,10", after8}}},
                 {"inside node 3", 11, 1,
                  {{A(1, 2), "0,1/1+,2/1,3,4,5,6,7,8,9,10"},
                   {A(3, 5), open},
                   {Child(5), "0,1/1+,2/1,3/1+,4/1,5/1,/1,6/1,7/1,8,9,10", "0,1,2,3,4,5,,6,7,8,9,10"},
                   {C(3), "0,1/1+,2/1,3/1-,8,9,10", "0,1,2,3,4,5,,6,7,8,9,10"}}},
                 {"on node 3's row while it is contracted", 11, 1,
                  {{A(1, 2), "0,1/1+,2/1,3,4,5,6,7,8,9,10"},
                   {A(3, 5), open},
                   {C(3), shut},
                   {Child(3), "0,1/1+,2/1,3/1+,/1,4/1,5/1,6/1,7/1,8,9,10", "0,1,2,3,,4,5,6,7,8,9,10"}}},
                 {"RemoveChildRow inside node 3", 11, 1,
                  {{A(1, 2), "0,1/1+,2/1,3,4,5,6,7,8,9,10"},
                   {A(3, 5), open},
                   {Unchild(5), "0,1/1+,2/1,3/1+,4/1,6/1,7/1,8,9,10", "0,1,2,3,4,6,7,8,9,10"},
                   {C(3), "0,1/1+,2/1,3/1-,8,9,10", "0,1,2,3,4,6,7,8,9,10"}}},
             });
}

// ---------------------------------------------------------------- selection

// With rows hidden, the last shown row selected is that row, by its mark and its real row.
TEST_F(NodeCaseTest, SelectingTheLastShownRowSelectsIt)
{
    const struct {
        const char* name;
        std::function<void(TExStringGrid*)> hide;
        int lastShown;  // real row
    } cases[] = {
        {"rows 2 to 4 hidden", [](TExStringGrid* g) { g->HideRows(2, 4); }, 9},
        {"rows 7 to 9 hidden", [](TExStringGrid* g) { g->HideRows(7, 9); }, 6},
        {"rows 1, 5 and 9 hidden", [](TExStringGrid* g) { g->HideRow(1); g->HideRow(5); g->HideRow(9); }, 8},
        {"rows 6 to 8 under a contracted node", [](TExStringGrid* g) { g->AddNode(5, 4); g->ContractNode(5); }, 9},
        {"row 9 under a contracted node, 2 and 3 by hand",
         [](TExStringGrid* g) { g->HideRows(2, 3); g->AddNode(8, 2); g->ContractNode(8); }, 8},
    };
    for (bool persistent : {true, false})
        for (const auto& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (persistent ? ", persistent" : ", by display row"));
            Build(10, 1);
            g->MouseActions.DisjunctRowSelect = true;
            g->MouseActions.RowSelectPersistent = persistent;
            k.hide(g);
            ASSERT_EQ(g->RowCount(), 7);
            const int last = g->RowCount() - 1;
            ASSERT_EQ(g->GetCellEx(1, last), std::to_string(k.lastShown));
            g->SelectRows(last, 1);
            EXPECT_TRUE(g->RowMarked(last));
            EXPECT_TRUE(g->GetRowSelect(g->RowMark(last)));
            if (persistent) {
                EXPECT_TRUE(g->GetRowSelect(k.lastShown));
            }
            EXPECT_EQ(g->GetRowSelectCount(), 1);
            for (int d = 0; d < last; ++d) EXPECT_FALSE(g->RowMarked(d)) << "display row " << d;
        }
}

// ---------------------------------------------------------------- Group(0)

namespace {

// 3 columns without fixed columns, one fixed row: keys a, a, b, b in column 0, names and
// values in columns 1 and 2.
const char* const groupKeys[] = {"key", "a", "a", "b", "b"};
std::string GroupName(int r) { return r ? std::to_string(r) : "name"; }
std::string GroupValue(int r) { return r ? "v" + std::to_string(r) : "value"; }

void BuildForGroup(NodeCaseTest& t, bool summary)
{
    t.Drop();
    t.Open(400, 300, 3, 5);
    t.g->SetFixedRows(1);
    t.g->SetFixedCols(0);
    t.g->Grouping.Summary = summary;
    for (int r = 0; r < 5; ++r) {
        t.g->SetCells(0, r, groupKeys[r]);
        t.g->SetCells(1, r, GroupName(r));
        t.g->SetCells(2, r, GroupValue(r));
    }
}

// Each row's two cells, its node and summary mark.
std::string GroupRows(TExStringGrid* g)
{
    std::string rows;
    for (int r = 0; r < g->RowCount(); ++r) {
        rows += (r ? "|" : "") + g->Cells(0, r) + " " + g->Cells(1, r);
        if (g->IsNode(r)) rows += " node " + std::to_string(g->GetNodeSpan(r));
        if (g->IsSummary(r)) rows += " summary";
    }
    return rows;
}

}  // namespace

// Grouping by column 0 of a grid without fixed columns: the headers go to column 0 and the
// data keep their order.
TEST_F(NodeCaseTest, GroupByTheFirstColumnPutsTheHeadersInColumnZero)
{
    for (bool summary : {false, true}) {
        SCOPED_TRACE(summary ? "Summary on" : "Summary off");
        BuildForGroup(*this, summary);
        g->Group(0);
        EXPECT_EQ(g->GroupColumn(), 0);
        ASSERT_EQ(g->ColCount(), 2);
        ASSERT_EQ(g->RowCount(), summary ? 9 : 7);
        const int second = summary ? 5 : 4;
        EXPECT_EQ(g->Cells(0, 1), "a");
        EXPECT_EQ(g->Cells(0, second), "b");
        for (int k = 1; k <= 4; ++k) {
            const int r = k <= 2 ? k + 1 : second + k - 2;
            EXPECT_EQ(g->Cells(0, r), GroupName(k)) << "data row " << k;
            EXPECT_EQ(g->Cells(1, r), GroupValue(k)) << "data row " << k;
        }
    }
}

// Each group a node at its header row over its data rows.
TEST_F(NodeCaseTest, GroupByTheFirstColumnMakesANodePerGroup)
{
    for (bool summary : {false, true}) {
        SCOPED_TRACE(summary ? "Summary on" : "Summary off");
        BuildForGroup(*this, summary);
        g->Group(0);
        EXPECT_EQ(GroupRows(g), summary ? "name value|a  node 3|1 v1|2 v2|  summary|b  node 3|3 v3|4 v4|  summary"
                                        : "name value|a  node 3|1 v1|2 v2|b  node 3|3 v3|4 v4");
        g->ContractAll();
        EXPECT_EQ(g->RowCount(), summary ? 5 : 3);
        g->ExpandAll();
        EXPECT_EQ(g->RowCount(), summary ? 9 : 7);
    }
}

// UnGroup after Group(0) gives the grid back as it was.
TEST_F(NodeCaseTest, UnGroupAfterGroupByTheFirstColumnGivesTheGridBack)
{
    for (bool summary : {false, true}) {
        SCOPED_TRACE(summary ? "Summary on" : "Summary off");
        BuildForGroup(*this, summary);
        g->Group(0);
        g->UnGroup();
        EXPECT_EQ(g->GroupColumn(), -1);
        EXPECT_FALSE(g->HasNodes());
        ASSERT_EQ(g->ColCount(), 3);
        ASSERT_EQ(g->RowCount(), 5) << GroupRows(g);
        for (int r = 0; r < 5; ++r) {
            EXPECT_EQ(g->Cells(0, r), groupKeys[r]) << r;
            EXPECT_EQ(g->Cells(1, r), GroupName(r)) << r;
            EXPECT_EQ(g->Cells(2, r), GroupValue(r)) << r;
        }
    }
}

// ---------------------------------------------------------------- GroupSum

// GroupSum over contracted groups writes each total in its node row (Summary off) or its
// summary row (Summary on) and no data cell changes.
TEST_F(NodeCaseTest, GroupSumOverContractedGroupsWritesEachTotalAndNoDataCell)
{
    const struct {
        bool summary;
        std::vector<int> contracted;
    } cases[] = {{true, {1}}, {true, {5}}, {true, {1, 5}}, {true, {}}, {false, {1}}, {false, {4}}, {false, {1, 4}}, {false, {}}};
    for (const auto& k : cases) {
        std::string trace = k.summary ? "Summary on, contracted:" : "Summary off, contracted:";
        for (int r : k.contracted) trace += " " + std::to_string(r);
        SCOPED_TRACE(trace);
        // group 1: 1, 2; group 2: 10, 20; with Summary a row after each group
        const std::vector<std::string> before =
            k.summary ? std::vector<std::string>{"", "", "1", "2", "", "", "10", "20", ""}
                      : std::vector<std::string>{"", "", "1", "2", "", "10", "20"};
        const std::vector<std::string> after =
            k.summary ? std::vector<std::string>{"", "", "1", "2", "3", "", "10", "20", "30"}
                      : std::vector<std::string>{"", "3", "1", "2", "30", "10", "20"};
        const int rows = int(before.size()), second = k.summary ? 5 : 4;
        Drop();
        Open(400, 300, 3, rows);
        g->SetFixedRows(1);
        g->Grouping.Summary = k.summary;
        g->FloatFormat = "%g";
        for (int r = 0; r < rows; ++r) {
            g->SetCells(1, r, "n" + std::to_string(r));
            g->SetCells(2, r, before[std::size_t(r)]);
        }
        g->AddNode(1, 3);
        g->AddNode(second, 3);
        for (int r : k.contracted) g->ContractNode(r);
        const int shown = g->RowCount();
        g->GroupSum(2);
        EXPECT_EQ(g->RowCount(), shown);
        for (int r = 0; r < rows; ++r) {
            EXPECT_EQ(g->Cells(2, r), after[std::size_t(r)]) << "real row " << r;
            EXPECT_EQ(g->Cells(1, r), "n" + std::to_string(r)) << "real row " << r;
        }
        g->ExpandAll();
        ASSERT_EQ(g->RowCount(), rows);
        for (int r = 0; r < rows; ++r) EXPECT_EQ(g->GetCellEx(2, r), after[std::size_t(r)]) << "display row " << r;
    }
}

// ---------------------------------------------------------------- grouped MIN and MAX

namespace {

std::string FooterOf(TExStringGrid* g, int col, TColumnCalcType kind)
{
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

// Keys 10, 10, 20 (or words) grouped by Group(1): the headers' cells are no values of the
// column, so MIN and MAX read the data rows alone.
TEST_F(NodeCaseTest, GroupedMinAndMaxReadTheDataRowsOnly)
{
    const struct {
        const char* name;
        std::vector<std::string> keys, values;
        TColumnCalcType kind;
        double total;
        const char* footer;
    } cases[] = {
        {"number keys, MAX", {"10", "10", "20"}, {"1", "2", "3"}, acMAX, 3, "3.00"},
        {"number keys, MIN", {"10", "10", "20"}, {"1", "2", "3"}, acMIN, 1, "1.00"},
        {"word keys, MAX", {"keel", "keel", "rudder"}, {"1", "2", "3"}, acMAX, 3, "3.00"},
        {"word keys, MIN", {"keel", "keel", "rudder"}, {"1", "2", "3"}, acMIN, 1, "1.00"},
        {"number keys, negative values, MAX", {"10", "10", "20"}, {"-1", "-2", "-3"}, acMAX, -1, "-1.00"},
        {"word keys, negative values, MIN", {"keel", "keel", "rudder"}, {"-1", "-2", "-3"}, acMIN, -3, "-3.00"},
        {"one group, MAX", {"5", "5", "5"}, {"7", "8", "6"}, acMAX, 8, "8.00"},
    };
    for (bool summary : {false, true})
        for (const auto& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (summary ? ", Summary on" : ", Summary off"));
            Drop();
            Open(400, 300, 4, 4);
            g->SetFixedRows(1);
            for (int r = 1; r <= 3; ++r) {
                g->SetCells(1, r, k.keys[std::size_t(r - 1)]);
                g->SetCells(2, r, k.values[std::size_t(r - 1)]);
            }
            g->Grouping.Summary = summary;
            g->Group(1);
            const int last = g->RowCount() - 1;
            std::vector<std::string> cells;
            for (int r = 0; r <= last; ++r) cells.push_back(g->Cells(1, r));
            const double got = k.kind == acMIN ? g->ColumnMin(1, 1, last) : g->ColumnMax(1, 1, last);
            EXPECT_DOUBLE_EQ(got, k.total);
            EXPECT_EQ(FooterOf(g, 1, k.kind), k.footer);
            for (int r = 0; r <= last; ++r) EXPECT_EQ(g->Cells(1, r), cells[std::size_t(r)]) << "row " << r;
        }
}

// ---------------------------------------------------------------- spin limits

namespace {

struct SpinLimitTest : ::testing::Test, gridtest::GridWindow {
    void SetUp() override
    {
        ASSERT_TRUE(OpenEditing(520, 300, 6, 40, false));
        g->SetDefaultColWidth(90);
        g->OnGetEditorType = [](TObject*, int c, int, TEditorType& t) {
            if (c == 1) t = edSpinEdit;
        };
    }
    void TearDown() override
    {
        if (form) form->Free();
        form = nullptr;
    }
};

}  // namespace

// Typed texts past 32 bits and a lone "-" are brought within the spin's limits on Enter,
// limits reaching the ends of int included.
TEST_F(SpinLimitTest, TextsPast32BitsAndALoneMinusAreLimited)
{
    const struct {
        int min, max;
        const char* typed;
        const char* kept;  // null: any number within the limits
    } cases[] = {
        {-50, 50, "99999999999", "50"},
        {-50, 50, "2147483648", "50"},
        {-50, 50, "-2147483649", "-50"},
        {-50, 50, "-99999999999", "-50"},
        {-50, 50, "-", nullptr},
        {-50, 50, "-7", "-7"},
        {10, INT_MAX, "2147483648", "2147483647"},
        {10, INT_MAX, "99999999999", "2147483647"},
        {10, INT_MAX, "2147483647", "2147483647"},
        {INT_MIN, 0, "-2147483649", "-2147483648"},
        {INT_MIN, 0, "-2147483648", "-2147483648"},
        {10, 100, "-", "10"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string("typed ") + k.typed + ", limits " + std::to_string(k.min) + " to " + std::to_string(k.max));
        g->GridSpin()->MinValue = k.min;
        g->GridSpin()->MaxValue = k.max;
        ASSERT_TRUE(TypeOverCellOneTwo("5", k.typed));
        SendKey(FindFocusedControl(), VK_RETURN);
        Application->ProcessMessages();
        const std::string got = g->Cells(1, 2);
        if (k.kept) {
            EXPECT_EQ(got, k.kept);
        } else {
            char* end = nullptr;
            const long long v = std::strtoll(got.c_str(), &end, 10);
            EXPECT_TRUE(!got.empty() && *end == 0) << got;
            EXPECT_GE(v, k.min);
            EXPECT_LE(v, k.max);
        }
    }
}

// ---------------------------------------------------------------- IntegralHeight

// A new column count fits the height again: the same height a grid built with that count
// gets, whether the horizontal bar comes or goes.
TEST_F(NodeCaseTest, IntegralHeightAfterANewColumnCountIsThatOfAGridBuiltWithIt)
{
    auto build = [&](int cols, TScrollStyle bars) {
        Drop();
        Open(400, 300, cols, 40);
        g->SetBorderStyle(bsSingle);
        g->SetScrollBars(bars);
        g->SetDefaultColWidth(60);
        g->SetDefaultRowHeight(21);
        g->SetIntegralHeight(true);
        g->SetBounds(0, 0, 200, 300);  // the width first: whether the bar shows is known
        g->SetBounds(0, 0, 200, 100);
        return g->Height();
    };
    const struct {
        int from, to;
        TScrollStyle bars;
    } cases[] = {{3, 30, ssBoth}, {30, 3, ssBoth}, {3, 30, ssVertical}, {30, 3, ssHorizontal}, {3, 2, ssBoth}, {2, 4, ssBoth}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.from) + " columns to " + std::to_string(k.to) + ", bars " + std::to_string(int(k.bars)));
        const int built = build(k.to, k.bars);
        build(k.from, k.bars);
        g->SetColCount(k.to);
        EXPECT_EQ(g->Height(), built);
    }
    EXPECT_EQ(build(3, ssBoth), 88);
}

// ---------------------------------------------------------------- history

namespace {

// Every real row: its cells, hidden or its level and node mark.
std::string Everything(TExStringGrid* g)
{
    std::string s;
    for (int r = 0; r < g->GetAllRowCount(); ++r) {
        s += "\n" + std::to_string(r) + ": " + g->GetCellsEx(1, r) + " " + g->GetCellsEx(2, r) + " " + g->GetCellsEx(3, r);
        if (g->IsHiddenRow(r)) {
            s += " hidden";
            continue;
        }
        const int d = g->RemapRow(r);
        s += " L" + std::to_string(g->NodeIndent(d) / g->CellNode().NodeIndent());
        if (g->IsNode(d)) s += " node " + std::to_string(g->GetNodeSpan(d)) + (g->GetNodeState(d) ? "-" : "+");
    }
    return s;
}

int Rounds()
{
    if (const char* e = std::getenv("KORVELO_NODE_HISTORY_ROUNDS")) return std::max(1, std::atoi(e));
    return 200;
}

}  // namespace

// The same nodes, contracted marks and rows hidden by hand, given in different orders (each
// node added before it is contracted; now and then a node contracted and expanded again or a
// row hidden and shown again on the way): the same rows, levels and cells, and the same again
// once everything is shown.
TEST_F(NodeCaseTest, GenSameNodesAndHiddenRowsInAnyOrderGiveTheSameGrid)
{
    const int rounds = Rounds();
    for (int seed = 1; seed <= rounds; ++seed) {
        std::mt19937 rng{unsigned(seed)};
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        const int rows = 5 + pick(12), fixed = pick(3);
        std::vector<int> keys;
        for (int r = 0; r < rows; ++r) keys.push_back(pick(10));
        struct NodeAt {
            int row, span;
            bool contracted;
        };
        std::vector<NodeAt> nodes;
        std::vector<int> hidden;
        for (int r = fixed; r < rows; ++r) {
            if (pick(3) == 0) {
                const int span = pick(6) == 0 ? pick(2) - 1 : 1 + pick(rows + 3 - r);
                nodes.push_back({r, span, pick(2) == 0});
            }
            if (pick(5) == 0) hidden.push_back(r);
        }
        // One op per node add, contract and hidden row; a contract waits for its add.
        struct Item {
            int kind;  // 0 add, 1 contract, 2 hide, 3 contract and expand, 4 hide and show
            int row, span;
        };
        std::vector<Item> items;
        for (const NodeAt& n : nodes) {
            items.push_back({0, n.row, n.span});
            if (n.contracted) items.push_back({1, n.row, 0});
        }
        for (int r : hidden) items.push_back({2, r, 0});
        std::string views[3], shownAll[3], traces[3];
        for (int order = 0; order < 3; ++order) {
            std::vector<Item> seq = items;
            if (order > 0) {
                std::shuffle(seq.begin(), seq.end(), rng);
                // contracts after their adds
                for (std::size_t i = 0; i < seq.size(); ++i)
                    if (seq[i].kind == 0)
                        for (std::size_t j = 0; j < i; ++j)
                            if (seq[j].kind == 1 && seq[j].row == seq[i].row) {
                                std::swap(seq[i], seq[j]);
                                break;
                            }
                // detours that end where they began
                for (const NodeAt& n : nodes)
                    if (!n.contracted && pick(3) == 0) {
                        std::size_t at = 0;
                        while (seq[at].kind != 0 || seq[at].row != n.row) ++at;
                        seq.insert(seq.begin() + std::ptrdiff_t(at + 1 + std::size_t(pick(int(seq.size() - at)))),
                                   Item{3, n.row, 0});
                    }
                if (pick(2) == 0) {
                    const int r = fixed + pick(rows - fixed);
                    if (std::find(hidden.begin(), hidden.end(), r) == hidden.end())
                        seq.insert(seq.begin() + std::ptrdiff_t(pick(int(seq.size()) + 1)), Item{4, r, 0});
                }
            }
            Build(rows, fixed, keys);
            std::string& trace = traces[order];
            for (const Item& it : seq) {
                switch (it.kind) {
                case 0: g->AddNode(it.row, it.span); trace += " AddNode(" + std::to_string(it.row) + "," + std::to_string(it.span) + ")"; break;
                case 1: g->ContractNode(it.row); trace += " ContractNode(" + std::to_string(it.row) + ")"; break;
                case 2: g->HideRow(it.row); trace += " HideRow(" + std::to_string(it.row) + ")"; break;
                case 3:
                    g->ContractNode(it.row);
                    g->ExpandNode(it.row);
                    trace += " ContractNode+ExpandNode(" + std::to_string(it.row) + ")";
                    break;
                default:
                    g->HideRow(it.row);
                    g->UnHideRow(it.row);
                    trace += " HideRow+UnHideRow(" + std::to_string(it.row) + ")";
                    break;
                }
            }
            views[order] = Everything(g);
            g->ExpandAll();
            g->UnHideRowsAll();
            shownAll[order] = Everything(g);
            ExpectCellsTogether(g);
            ASSERT_EQ(g->RowCount(), rows) << "seed " << seed << ":" << trace;
        }
        for (int order = 1; order < 3; ++order) {
            ASSERT_EQ(views[order], views[0]) << "seed " << seed << "\nfirst:" << traces[0] << "\nthen:" << traces[order];
            ASSERT_EQ(shownAll[order], shownAll[0]) << "seed " << seed << ", all shown\nfirst:" << traces[0]
                                                    << "\nthen:" << traces[order];
        }
    }
}
