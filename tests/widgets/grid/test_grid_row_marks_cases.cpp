// Persistent row marks stay on their rows through every row operation (inserts, removes,
// moves, child rows, sorts, grouping), among nodes expanded and contracted, with and without a fixed
// row; plain inserts and removes inside a node's rows grow and shrink the node, above it move
// it; a node in a fixed row covers the rows of its span and is left out where only normal
// rows count.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/widgets/grid/GridWindow.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/GridOptions.h"

using namespace platform;
using namespace grid;

namespace {

// Rows are named by their place among the normal rows (0 is the first normal row, -1 the
// fixed row above it when there is one). Every normal row holds an id in column 1 ("A",
// "B", ...), a sort key in column 2 that falls from row to row, and a group key in column 3.
const char* const kGroupKeys[] = {"g2", "g1", "g2", "g3", "g1", "g3", "g2", "g1", "g3", "g2", "g1", "g3"};

struct Op {
    enum Kind { InsertRows, RemoveRows, MoveRow, InsertChildRow, RemoveChildRow, QSortGroup, QSort, Group, GroupAndUnGroup } kind;
    int at = 0;  // a shown row for InsertRows, RemoveRows and MoveRow, a real row for the child rows
    int count = 1;  // for MoveRow the shown row it moves to
    bool summary = false;  // Group with a summary row for each group
};
Op Ins(int at, int count = 1) { return {Op::InsertRows, at, count}; }
Op Rem(int at, int count = 1) { return {Op::RemoveRows, at, count}; }
Op Move(int from, int to) { return {Op::MoveRow, from, to}; }
Op InsChild(int at) { return {Op::InsertChildRow, at}; }
Op RemChild(int at) { return {Op::RemoveChildRow, at}; }
Op SortGroup() { return {Op::QSortGroup}; }
Op SortAll() { return {Op::QSort}; }
Op GroupBy(bool summary) { return {Op::Group, 0, 1, summary}; }
Op GroupBack(bool summary) { return {Op::GroupAndUnGroup, 0, 1, summary}; }

constexpr int kAll = 1000;  // in a case's contracted nodes: ContractAll

struct Node {
    int row, span;
};

struct RowMarksTest : ::testing::Test, gridtest::GridWindow {
    int fixed = 0;
    void TearDown() override { Free(); }
    void Free()
    {
        if (form) form->Free();
        form = nullptr;
    }
    int R(int n) const { return fixed + n; }
    void Build(int fixedRows, int rows)
    {
        fixed = fixedRows;
        Open(400, 400, 4, fixed + rows);
        g->SetFixedRows(fixed);
        g->MouseActions.DisjunctRowSelect = true;
        g->MouseActions.RowSelectPersistent = true;
        g->Navigation.MoveRowOnSort = true;  // a sort's swaps take the marks along
        if (fixed > 0) g->SetCells(1, 0, "#");
        for (int n = 0; n < rows; ++n) {
            g->SetCells(1, R(n), std::string(1, char('A' + n)));
            g->SetCells(2, R(n), std::to_string(90 - 5 * n));
            g->SetCells(3, R(n), kGroupKeys[n % 12]);
        }
    }
    // Every row of the grid by its real row whose mark is set, named by its id ("_" for a
    // row without one), in the order of the ids.
    std::string Marked()
    {
        std::vector<std::string> ids;
        for (int r = 0; r < g->GetAllRowCount(); ++r)
            if (g->GetRowSelect(r)) {
                const std::string id = g->Cells(1, r);
                ids.push_back(id.empty() ? "_" : id);
            }
        std::sort(ids.begin(), ids.end());
        std::string s;
        for (const std::string& id : ids) s += (s.empty() ? "" : ",") + id;
        return s;
    }
    std::size_t MarkCount(const std::string& marked) const
    {
        return marked.empty() ? 0 : std::size_t(std::count(marked.begin(), marked.end(), ',') + 1);
    }
    // The ids of the shown rows below the fixed rows.
    std::string Shown()
    {
        std::string s;
        for (int d = g->FixedRows(); d < g->RowCount(); ++d) {
            const std::string id = g->GetCellEx(1, d);
            s += (d > g->FixedRows() ? "," : "") + (id.empty() ? std::string("_") : id);
        }
        return s;
    }
    // Every shown row below the fixed rows: id, level and node (span, + expanded, - contracted).
    std::string Nodes()
    {
        std::string s;
        for (int d = g->FixedRows(); d < g->RowCount(); ++d) {
            const std::string id = g->GetCellEx(1, d);
            s += (d > g->FixedRows() ? " " : "") + (id.empty() ? std::string("_") : id) + std::to_string(g->NodeIndent(d) / g->CellNode().NodeIndent());
            if (g->IsNode(d)) s += "[" + std::to_string(g->GetNodeSpan(d)) + (g->GetNodeState(d) ? "-]" : "+]");
        }
        return s;
    }
    void Run(const Op& op)
    {
        switch (op.kind) {
        case Op::InsertRows: g->InsertRows(R(op.at), op.count); break;
        case Op::RemoveRows: g->RemoveRows(R(op.at), op.count); break;
        case Op::MoveRow: g->MoveRow(R(op.at), R(op.count)); break;
        case Op::InsertChildRow: g->InsertChildRow(R(op.at)); break;
        case Op::RemoveChildRow: g->RemoveChildRow(R(op.at)); break;
        case Op::QSortGroup:
        case Op::QSort:
            g->SortSettings().Column = 2;
            g->SortSettings().Direction = sdAscending;
            if (op.kind == Op::QSort) g->QSort();
            else g->QSortGroup();
            break;
        case Op::Group:
        case Op::GroupAndUnGroup:
            g->Grouping.Summary = op.summary;
            g->Group(3);
            if (op.kind == Op::GroupAndUnGroup) g->UnGroup();
            break;
        }
    }
};

struct MarkCase {
    const char* name;
    int rows;
    std::vector<Node> nodes;
    std::vector<int> contract;  // node rows contracted in this order (kAll: ContractAll)
    std::vector<int> hidden;    // rows hidden by hand, after marking
    std::string marks;          // ids marked before the operation
    Op op;
    std::string after;          // ids marked after it
    int onlyFixed = -1;         // run with this many fixed rows only (else with 0 and 1)
};

// Nodes B (5 rows, B..F) and C inside it (C, D), on rows A..J; with B contracted the shown
// rows are A B G H I J, with C contracted A B C E F G H I J.
const std::vector<Node> kNest = {{1, 5}, {2, 2}};
// A node in the fixed row over A, B, C; D a node over D, E, F.
const std::vector<Node> kFixedNode = {{-1, 4}, {3, 3}};

// Each case: the grid built, its nodes added, the rows marked while all show, the nodes
// contracted, rows hidden by hand; after the operation the marked rows are the ones named,
// the grid holds no mark but theirs, and they keep them once every row shows again.
void ExpectMarksFollow(RowMarksTest& t, const std::vector<MarkCase>& cases)
{
    for (const MarkCase& k : cases) {
        for (int f : {0, 1}) {
            if (k.onlyFixed >= 0 && f != k.onlyFixed) continue;
            SCOPED_TRACE(std::string(k.name) + ", " + std::to_string(f) + " fixed rows");
            t.Build(f, k.rows);
            TExStringGrid* g = t.g;
            for (const Node& n : k.nodes) g->AddNode(t.R(n.row), n.span);
            for (std::size_t i = 0; i < k.marks.size(); i += 2) g->SelectRows(t.R(k.marks[i] - 'A'), 1);
            ASSERT_EQ(t.Marked(), k.marks);
            for (int c : k.contract) {
                if (c == kAll) g->ContractAll();
                else g->ContractNode(t.R(c));
            }
            for (int h : k.hidden) g->HideRow(t.R(h));
            ASSERT_EQ(t.Marked(), k.marks);
            t.Run(k.op);
            EXPECT_EQ(t.Marked(), k.after);
            EXPECT_EQ(std::size_t(g->GetRowSelectCount()), t.MarkCount(k.after)) << "marks on no row";
            g->ExpandAll();
            g->UnHideRowsAll();
            EXPECT_EQ(t.Marked(), k.after) << "with every row shown";
            t.Free();
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- marks follow their rows

// The keys fall from row to row, so each sort turns its rows round.
TEST_F(RowMarksTest, PersistentMarksFollowTheirRowsThroughSorts)
{
    ExpectMarksFollow(*this, {
        {"sort of the nodes' rows", 10, kNest, {}, {}, "C,D,F,H", SortGroup(), "C,D,F,H"},
        {"sort of the nodes' rows, child contracted", 10, kNest, {2}, {}, "B,D,E,H", SortGroup(), "B,D,E,H"},
        {"sort of the nodes' rows, parent contracted", 10, kNest, {1}, {}, "C,E,G", SortGroup(), "C,E,G"},
        {"sort of two nodes side by side", 10, {{0, 4}, {5, 4}}, {}, {}, "B,C,G,J", SortGroup(), "B,C,G,J"},
        {"sort of the nodes' rows, a node in the fixed row", 10, kFixedNode, {}, {}, "A,E,H", SortGroup(), "A,E,H", 1},
        {"sort of the whole grid", 10, {}, {}, {}, "A,D,H", SortAll(), "A,D,H"},
        {"grouped and ungrouped", 10, {}, {}, {}, "B,D,G", GroupBack(false), "B,D,G"},
        {"grouped with summaries and ungrouped", 10, {}, {}, {}, "A,E,J", GroupBack(true), "A,E,J"},
    });
}

// Rows inserted or removed below every mark leave the marks where they are.
TEST_F(RowMarksTest, PersistentMarksAboveAnInsertOrRemoveStay)
{
    ExpectMarksFollow(*this, {
        {"insert after the last row", 10, {}, {}, {}, "I,J", Ins(10, 2), "I,J"},
        {"remove below the marks", 10, {}, {}, {}, "A,C", Rem(5, 2), "A,C"},
        {"remove below the contracted parent", 10, kNest, {1}, {}, "C,D", Rem(3), "C,D"},
        {"child row of no node past a contracted one", 10, {{1, 2}, {3, 5}}, {3}, {}, "E,H,I", InsChild(8), "E,H,I"},
    });
}

// Each mark stays on its row; a removed row's mark goes with it.
TEST_F(RowMarksTest, PersistentMarksFollowTheirRowsThroughInsertsRemovesAndMoves)
{
    ExpectMarksFollow(*this, {
        {"insert above marked rows", 10, {}, {}, {}, "C,F", Ins(2), "C,F"},
        {"insert two at the top", 10, {}, {}, {}, "A,J", Ins(0, 2), "A,J"},
        {"remove a marked row", 10, {}, {}, {}, "C,D,F", Rem(3), "C,F"},
        {"remove rows above the marks", 10, {}, {}, {}, "F,J", Rem(1, 3), "F,J"},
        {"remove the last row, marked", 10, {}, {}, {}, "A,J", Rem(9), "A"},
        {"insert above a row hidden by hand", 10, {}, {}, {4}, "D,E,G", Ins(1), "D,E,G"},
        {"remove above a row hidden by hand", 10, {}, {}, {4}, "E,G", Rem(1, 2), "E,G"},
        {"insert inside the child", 10, kNest, {}, {}, "B,D,E,H", Ins(3, 2), "B,D,E,H"},
        {"insert inside the parent after the child", 10, kNest, {}, {}, "C,E,F,G", Ins(4), "C,E,F,G"},
        {"insert before the parent", 10, kNest, {}, {}, "A,B,F", Ins(1), "A,B,F"},
        {"remove inside the parent", 10, kNest, {}, {}, "B,E,G", Rem(4), "B,G"},
        {"remove across the parent's last row", 10, kNest, {}, {}, "E,F,G,H", Rem(5, 2), "E,H"},
        {"insert after the contracted parent", 10, kNest, {1}, {}, "C,E,G", Ins(2), "C,E,G"},
        {"insert before the contracted parent", 10, kNest, {1}, {}, "C,F,H", Ins(1), "C,F,H"},
        {"remove after the contracted parent", 10, kNest, {1}, {}, "D,E,I", Rem(3), "D,E,I"},
        {"remove a marked row after the contracted parent", 10, kNest, {1}, {}, "D,G,H", Rem(2), "D,H"},
        {"remove above the contracted parent", 10, kNest, {1}, {}, "C,D,H", Rem(0), "C,D,H"},
        {"insert after the contracted child", 10, kNest, {2}, {}, "D,E,G", Ins(3), "D,E,G"},
        {"remove after the contracted child", 10, kNest, {2}, {}, "D,E,F,H", Rem(3), "D,F,H"},
        {"remove above the contracted child", 10, kNest, {2}, {}, "C,D,G", Rem(0), "C,D,G"},
        {"insert with both contracted", 10, kNest, {2, 1}, {}, "C,D,F,H", Ins(1, 2), "C,D,F,H"},
        {"remove with everything contracted", 10, kNest, {kAll}, {}, "A,D,E,H", Rem(0), "D,E,H"},
        {"insert inside the fixed row's node", 10, kFixedNode, {}, {}, "B,C,E", Ins(1), "B,C,E", 1},
        {"remove inside the fixed row's node", 10, kFixedNode, {}, {}, "A,C,E", Rem(0), "C,E", 1},
        {"insert with every normal node contracted, a node in the fixed row", 10, kFixedNode, {kAll}, {}, "B,E,G",
         Ins(4), "B,E,G", 1},
        {"insert after the fixed row's node contracted", 10, kFixedNode, {-1}, {}, "B,D", Ins(0), "B,D", 1},
        {"remove after the fixed row's node contracted", 10, kFixedNode, {-1}, {}, "A,D,E", Rem(1), "A,D", 1},
        {"a marked row moved down", 10, {}, {}, {}, "C,F", Move(2, 7), "C,F"},
        {"a row moved from above the marks to below them", 10, {}, {}, {}, "D,E", Move(0, 8), "D,E"},
        {"a marked row moved up over a row hidden by hand", 10, {}, {}, {3}, "C,D,H", Move(6, 1), "C,D,H"},
    });
}

// Each mark stays on its row; a removed child row's mark goes with it.
TEST_F(RowMarksTest, PersistentMarksFollowTheirRowsThroughChildRows)
{
    ExpectMarksFollow(*this, {
        {"child row after the child node", 10, kNest, {}, {}, "D,E,F,G", InsChild(2), "D,E,F,G"},
        {"child row in the parent", 10, kNest, {}, {}, "D,E,F,G", InsChild(4), "D,E,F,G"},
        {"child row past the contracted child", 10, kNest, {2}, {}, "D,E,F,G", InsChild(4), "D,E,F,G"},
        {"child row under the contracted parent", 10, kNest, {1}, {}, "C,F,G", InsChild(1), "C,F,G"},
        {"child row removed, marked", 10, kNest, {}, {}, "C,D,E,G", RemChild(4), "C,D,G"},
        {"child row removed past the contracted child", 10, kNest, {2}, {}, "D,E,F,H", RemChild(4), "D,F,H"},
        {"child row removed, unmarked", 10, kNest, {}, {}, "B,F,G,J", RemChild(3), "B,F,G,J"},
        {"child row under the fixed row's node", 10, kFixedNode, {}, {}, "B,C,E", InsChild(1), "B,C,E", 1},
        {"child row of a normal node contracted, a node in the fixed row", 10, kFixedNode, {kAll}, {}, "B,E,G",
         InsChild(3), "B,E,G", 1},
    });
}

// Each mark stays on its row through grouping (header rows inserted above) and a whole-grid
// sort over a hidden row.
TEST_F(RowMarksTest, PersistentMarksFollowTheirRowsThroughGroupingAndSortsOverHiddenRows)
{
    ExpectMarksFollow(*this, {
        {"grouped", 10, {}, {}, {}, "B,D,G", GroupBy(false), "B,D,G"},
        {"grouped with summaries", 10, {}, {}, {}, "A,E,J", GroupBy(true), "A,E,J"},
        {"sort of the whole grid, a row hidden by hand", 10, {}, {}, {2}, "B,C,I", SortAll(), "B,C,I"},
        {"sort of the whole grid, the first row hidden", 10, {}, {}, {0}, "A,E,J", SortAll(), "A,E,J"},
    });
}

// The mark read where a row shows (as a paint reads it) is that row's, hidden rows above it
// or not: E, F and H marked wherever they show.
TEST_F(RowMarksTest, AMarkReadWhereARowShowsIsThatRowsMark)
{
    const struct {
        const char* name;
        std::vector<int> contract;
        Op op;
    } cases[] = {
        {"insert after the contracted parent", {1}, Ins(2)},
        {"remove after the contracted parent", {1}, Rem(3)},
        {"child row past the contracted child", {2}, InsChild(4)},
        {"sort of the nodes' rows, child contracted", {2}, SortGroup()},
    };
    for (const auto& k : cases) {
        for (int f : {0, 1}) {
            SCOPED_TRACE(std::string(k.name) + ", " + std::to_string(f) + " fixed rows");
            Build(f, 10);
            g->AddNode(R(1), 5);
            g->AddNode(R(2), 2);
            for (int n : {4, 5, 7}) g->SelectRows(R(n), 1);  // E, F, H
            for (int c : k.contract) g->ContractNode(R(c));
            Run(k.op);
            for (int d = g->FixedRows(); d < g->RowCount(); ++d) {
                const std::string id = g->GetCellEx(1, d);
                const bool want = id == "E" || id == "F" || id == "H";
                EXPECT_EQ(g->GetRowSelect(g->RowMark(d)), want) << "row " << d << " (" << id << ")";
            }
            Free();
        }
    }
}

// ---------------------------------------------------------------- spans follow plain inserts and removes

namespace {

struct SpanCase {
    const char* name;
    std::vector<int> contract;
    Op op;
    std::string shown;  // the shown rows afterwards
    std::string nodes;  // every row after ExpandAll
};

// Nodes B (B..F) and C (C, D) on rows A..J, the nodes of `contract` contracted: after the
// operation the shown rows are the case's, the contracted nodes that show are still
// contracted, and once expanded the rows, levels and nodes are the case's.
void ExpectSpans(RowMarksTest& t, const std::vector<SpanCase>& cases)
{
    for (const SpanCase& k : cases) {
        for (int f : {0, 1}) {
            SCOPED_TRACE(std::string(k.name) + ", " + std::to_string(f) + " fixed rows");
            t.Build(f, 10);
            TExStringGrid* g = t.g;
            for (const Node& n : kNest) g->AddNode(t.R(n.row), n.span);
            for (int c : k.contract) g->ContractNode(t.R(c));
            t.Run(k.op);
            EXPECT_EQ(t.Shown(), k.shown);
            for (int c : k.contract)
                for (int d = g->FixedRows(); d < g->RowCount(); ++d)
                    if (g->GetCellEx(1, d) == std::string(1, char('A' + c))) {
                        EXPECT_TRUE(g->GetNodeState(d)) << "node " << char('A' + c);
                    }
            g->ExpandAll();
            EXPECT_EQ(t.Nodes(), k.nodes);
            t.Free();
        }
    }
}

}  // namespace

// Above a node's row, or past its last row, an insert or remove moves the node whole.
TEST_F(RowMarksTest, PlainInsertsAndRemovesOutsideANodeMoveIt)
{
    ExpectSpans(*this, {
        {"insert right after the parent", {}, Ins(6), "A,B,C,D,E,F,_,G,H,I,J",
         "A0 B1[5+] C2[2+] D2 E1 F1 _0 G0 H0 I0 J0"},
        {"insert at the parent's row", {}, Ins(1), "A,_,B,C,D,E,F,G,H,I,J",
         "A0 _0 B1[5+] C2[2+] D2 E1 F1 G0 H0 I0 J0"},
        {"insert at the top", {}, Ins(0), "_,A,B,C,D,E,F,G,H,I,J", "_0 A0 B1[5+] C2[2+] D2 E1 F1 G0 H0 I0 J0"},
        {"remove above the parent", {}, Rem(0), "B,C,D,E,F,G,H,I,J", "B1[5+] C2[2+] D2 E1 F1 G0 H0 I0 J0"},
        {"remove below the parent", {}, Rem(7, 2), "A,B,C,D,E,F,G,J", "A0 B1[5+] C2[2+] D2 E1 F1 G0 J0"},
        {"parent contracted, insert after it", {1}, Ins(2), "A,B,_,G,H,I,J",
         "A0 B1[5+] C2[2+] D2 E1 F1 _0 G0 H0 I0 J0"},
        {"parent contracted, insert above it", {1}, Ins(0), "_,A,B,G,H,I,J",
         "_0 A0 B1[5+] C2[2+] D2 E1 F1 G0 H0 I0 J0"},
        {"parent contracted, remove after it", {1}, Rem(2), "A,B,H,I,J", "A0 B1[5+] C2[2+] D2 E1 F1 H0 I0 J0"},
        {"parent contracted, remove above it", {1}, Rem(0), "B,G,H,I,J", "B1[5+] C2[2+] D2 E1 F1 G0 H0 I0 J0"},
        {"both contracted, insert after them", {2, 1}, Ins(2, 2), "A,B,_,_,G,H,I,J",
         "A0 B1[5+] C2[2+] D2 E1 F1 _0 _0 G0 H0 I0 J0"},
    });
}

// Among a node's rows below its node row an insert or remove grows or shrinks its span (and
// its parents'), the rows inserted taking the level of where they are.
TEST_F(RowMarksTest, PlainInsertsAndRemovesInsideANodeChangeItsSpan)
{
    ExpectSpans(*this, {
        {"insert inside the child", {}, Ins(3), "A,B,C,_,D,E,F,G,H,I,J",
         "A0 B1[6+] C2[3+] _2 D2 E1 F1 G0 H0 I0 J0"},
        {"insert two inside the parent after the child", {}, Ins(4, 2), "A,B,C,D,_,_,E,F,G,H,I,J",
         "A0 B1[7+] C2[2+] D2 _1 _1 E1 F1 G0 H0 I0 J0"},
        {"insert at the parent's last row", {}, Ins(5), "A,B,C,D,E,_,F,G,H,I,J",
         "A0 B1[6+] C2[2+] D2 E1 _1 F1 G0 H0 I0 J0"},
        {"insert at the child's row", {}, Ins(2), "A,B,_,C,D,E,F,G,H,I,J",
         "A0 B1[6+] _1 C2[2+] D2 E1 F1 G0 H0 I0 J0"},
        {"remove inside the child", {}, Rem(3), "A,B,C,E,F,G,H,I,J", "A0 B1[4+] C2[1+] E1 F1 G0 H0 I0 J0"},
        {"remove two inside the parent", {}, Rem(4, 2), "A,B,C,D,G,H,I,J", "A0 B1[3+] C2[2+] D2 G0 H0 I0 J0"},
        {"remove across the parent's last row", {}, Rem(5, 2), "A,B,C,D,E,H,I,J",
         "A0 B1[4+] C2[2+] D2 E1 H0 I0 J0"},
        {"child contracted, insert after it", {2}, Ins(3), "A,B,C,_,E,F,G,H,I,J",
         "A0 B1[6+] C2[2+] D2 _1 E1 F1 G0 H0 I0 J0"},
        {"child contracted, remove after it", {2}, Rem(3), "A,B,C,F,G,H,I,J", "A0 B1[4+] C2[2+] D2 F1 G0 H0 I0 J0"},
        {"child contracted, insert at its row", {2}, Ins(2), "A,B,_,C,E,F,G,H,I,J",
         "A0 B1[6+] _1 C2[2+] D2 E1 F1 G0 H0 I0 J0"},
    });
}

// ---------------------------------------------------------------- a node in a fixed row

// A node in the fixed row over the header and A, B, C, and a node D over D, E, F: its
// span raises the levels of its rows; ContractAll and ExpandAll leave it as it is, GetParentRow
// does not reach it; contracted by itself it hides the normal rows of its span.
TEST_F(RowMarksTest, ANodeInAFixedRowCoversItsSpanAndIsLeftOutOfNormalRows)
{
    Build(1, 10);
    g->AddNode(0, 4);
    g->AddNode(R(3), 3);
    ASSERT_TRUE(g->IsNode(0));
    EXPECT_EQ(g->GetNodeSpan(0), 4);
    EXPECT_EQ(g->GetNodeLevel(0), 1);
    EXPECT_EQ(Nodes(), "A1 B1 C1 D1[3+] E1 F1 G0 H0 I0 J0");
    EXPECT_EQ(g->GetParentRow(R(1)), -1);
    EXPECT_EQ(g->GetParentRow(R(4)), R(3));

    g->ContractAll();
    EXPECT_FALSE(g->GetNodeState(0));
    EXPECT_EQ(Shown(), "A,B,C,D,G,H,I,J");
    g->ExpandAll();
    EXPECT_EQ(Shown(), "A,B,C,D,E,F,G,H,I,J");
    EXPECT_FALSE(g->GetNodeState(0));

    g->ContractNode(0);
    EXPECT_TRUE(g->GetNodeState(0));
    EXPECT_EQ(Shown(), "D,E,F,G,H,I,J");
    g->ContractNode(R(3));
    EXPECT_EQ(Shown(), "D,G,H,I,J");
    g->ExpandNode(0);
    EXPECT_FALSE(g->GetNodeState(0));
    EXPECT_EQ(Shown(), "A,B,C,D,G,H,I,J");
    g->ExpandNode(R(3));
    EXPECT_EQ(Shown(), "A,B,C,D,E,F,G,H,I,J");

    g->InsertRows(R(3), 1);  // right after its last row
    EXPECT_EQ(g->GetNodeSpan(0), 4);
    EXPECT_EQ(Nodes(), "A1 B1 C1 _0 D1[3+] E1 F1 G0 H0 I0 J0");
}

// Plain inserts and removes inside the fixed row's node grow and shrink it as any node's.
TEST_F(RowMarksTest, PlainInsertsAndRemovesInsideAFixedRowsNodeChangeItsSpan)
{
    const struct {
        const char* name;
        Op op;
        int span;
        std::string nodes;
    } cases[] = {
        {"insert inside it", Ins(1), 5, "A1 _1 B1 C1 D1[3+] E1 F1 G0 H0 I0 J0"},
        {"remove inside it", Rem(0, 2), 2, "C1 D1[3+] E1 F1 G0 H0 I0 J0"},
        {"remove its last row", Rem(2), 3, "A1 B1 D1[3+] E1 F1 G0 H0 I0 J0"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Build(1, 10);
        g->AddNode(0, 4);
        g->AddNode(R(3), 3);
        Run(k.op);
        EXPECT_EQ(g->GetNodeSpan(0), k.span);
        EXPECT_EQ(Nodes(), k.nodes);
        Free();
    }
}

// ---------------------------------------------------------------- marks through hiding and showing

// Rows D, E, F hidden and shown again by each path, B (before them), E (inside) and H (after)
// marked first, A and I marked where they show while D..F are hidden. A row that hides
// keeps its mark when marks are persistent and loses it when they are kept by display row;
// every other row keeps its own, whatever rows hide or show around it.
TEST_F(RowMarksTest, MarksStayOnTheirRowsThroughEveryWayOfHidingAndShowing)
{
    const auto byDisplay = [this](const std::string& id) {
        for (int d = g->FixedRows(); d < g->RowCount(); ++d)
            if (g->GetCellEx(1, d) == id) return d;
        ADD_FAILURE() << id << " does not show";
        return -1;
    };
    const auto filter = [this](bool on) {
        if (on) {
            TFilterData& f = g->Filter().Add();
            f.Column = 2;
            f.Condition = "<62|>77";  // D, E, F hold 75, 70, 65
        }
        g->SetFilterActive(on);
    };
    const struct {
        const char* name;
        bool node;  // a node at C over C..F
        std::function<void(RowMarksTest&)> hide, show;
    } paths[] = {
        {"HideRows and UnHideRows", false, [](RowMarksTest& t) { t.g->HideRows(t.R(3), t.R(5)); },
         [](RowMarksTest& t) { t.g->UnHideRows(t.R(3), t.R(5)); }},
        {"HideRow and UnHideRow one by one", false,
         [](RowMarksTest& t) {
             for (int r : {5, 3, 4}) t.g->HideRow(t.R(r));
         },
         [](RowMarksTest& t) {
             for (int r : {4, 5, 3}) t.g->UnHideRow(t.R(r));
         }},
        {"HideRowsEx and UnHideRowsAll", false, [](RowMarksTest& t) { t.g->HideRowsEx(t.R(3), t.R(5)); },
         [](RowMarksTest& t) { t.g->UnHideRowsAll(); }},
        {"HideRowList and UnHideRowList", false,
         [](RowMarksTest& t) {
             TIntList list;
             for (int r : {3, 4, 5}) list.Add(t.R(r));
             t.g->HideRowList(list);
         },
         [](RowMarksTest& t) { t.g->UnHideRowList(); }},
        {"ContractNode and ExpandNode", true, [](RowMarksTest& t) { t.g->ContractNode(t.R(2)); },
         [](RowMarksTest& t) { t.g->ExpandNode(t.R(2)); }},
        {"ContractAll and ExpandAll", true, [](RowMarksTest& t) { t.g->ContractAll(); },
         [](RowMarksTest& t) { t.g->ExpandAll(); }},
        {"SetNodeState", true, [](RowMarksTest& t) { t.g->SetNodeState(t.R(2), true); },
         [](RowMarksTest& t) { t.g->SetNodeState(t.R(2), false); }},
        {"filter on and off", false, [&](RowMarksTest&) { filter(true); }, [&](RowMarksTest&) { filter(false); }},
        {"contracted under a filter, filter off first", true,
         [&](RowMarksTest& t) {
             filter(true);
             t.g->ContractNode(t.R(2));
         },
         [&](RowMarksTest& t) {
             filter(false);
             t.g->ExpandNode(t.R(2));
         }},
        {"hidden by hand and contracted, shown by hand first", true,
         [](RowMarksTest& t) {
             t.g->HideRows(t.R(4), t.R(4));
             t.g->ContractNode(t.R(2));
         },
         [](RowMarksTest& t) {
             t.g->UnHideRowsAll();
             t.g->ExpandNode(t.R(2));
         }},
    };
    // The ids of the rows marked where they show.
    const auto shownMarks = [this] {
        std::string s;
        for (int d = g->FixedRows(); d < g->RowCount(); ++d)
            if (g->GetRowSelect(g->RowMark(d))) s += (s.empty() ? "" : ",") + g->GetCellEx(1, d);
        return s;
    };
    for (const auto& p : paths) {
        for (bool persistent : {false, true}) {
            for (int f : {0, 1}) {
                SCOPED_TRACE(std::string(p.name) + (persistent ? ", persistent" : ", by display row") + ", " +
                             std::to_string(f) + " fixed rows");
                Build(f, 10);
                g->MouseActions.RowSelectPersistent = persistent;
                g->Navigation.MoveRowOnSort = false;
                if (p.node) g->AddNode(R(2), 4);
                for (int n : {1, 4, 7}) g->SelectRows(R(n), 1);  // B, E, H
                ASSERT_EQ(shownMarks(), "B,E,H");
                p.hide(*this);
                ASSERT_EQ(Shown(), "A,B,C,G,H,I,J");
                EXPECT_EQ(shownMarks(), "B,H");
                for (const char* id : {"A", "I"}) g->SelectRows(byDisplay(id), 1);
                EXPECT_EQ(shownMarks(), "A,B,H,I");
                EXPECT_EQ(g->GetRowSelectCount(), persistent ? 5 : 4);
                p.show(*this);
                ASSERT_EQ(Shown(), "A,B,C,D,E,F,G,H,I,J");
                EXPECT_EQ(shownMarks(), persistent ? "A,B,E,H,I" : "A,B,H,I");
                EXPECT_EQ(g->GetRowSelectCount(), persistent ? 5 : 4) << "marks on no row";
                Free();
            }
        }
    }
}

// ---------------------------------------------------------------- a node's cell cleared or freed

// Nodes B (B..F) and C (C, D) on rows A..J, the nodes of `contract` contracted, then a node's
// column-0 cell cleared or its graphic freed: the node goes as RemoveNode takes it (the rows it
// hid show, the nodes left keep theirs hidden), a row whose column 0 is cleared keeps its
// level, and the grid has nodes exactly while one is left.
TEST_F(RowMarksTest, ANodeClearedOrFreedGoesWithItsHiddenRowsAndLevels)
{
    const struct {
        const char* name;
        std::vector<int> contract;
        std::function<void(RowMarksTest&)> op;
        std::string shown;  // the shown rows afterwards
        std::string nodes;  // every row after ExpandAll
        bool hasNodes;
    } cases[] = {
        {"column 0 of the contracted child cleared", {2}, [](RowMarksTest& t) { t.g->ClearRect(0, t.R(2), 0, t.R(2)); },
         "A,B,C,D,E,F,G,H,I,J", "A0 B1[5+] C1 D1 E1 F1 G0 H0 I0 J0", true},
        {"column 0 of the contracted parent cleared", {1}, [](RowMarksTest& t) { t.g->ClearRect(0, t.R(1), 0, t.R(1)); },
         "A,B,C,D,E,F,G,H,I,J", "A0 B0 C1[2+] D1 E0 F0 G0 H0 I0 J0", true},
        {"both contracted, the parent's column 0 cleared", {2, 1},
         [](RowMarksTest& t) { t.g->ClearRect(0, t.R(1), 0, t.R(1)); }, "A,B,C,E,F,G,H,I,J",
         "A0 B0 C1[2+] D1 E0 F0 G0 H0 I0 J0", true},
        {"the contracted parent's whole row cleared", {1}, [](RowMarksTest& t) { t.g->ClearRows(t.R(1), 1); },
         "A,_,C,D,E,F,G,H,I,J", "A0 _0 C1[2+] D1 E0 F0 G0 H0 I0 J0", true},
        {"column 0 of a child row cleared", {}, [](RowMarksTest& t) { t.g->ClearRect(0, t.R(3), 0, t.R(4)); },
         "A,B,C,D,E,F,G,H,I,J", "A0 B1[5+] C2[2+] D2 E1 F1 G0 H0 I0 J0", true},
        {"column 0 of every row cleared", {}, [](RowMarksTest& t) { t.g->ClearRect(0, 0, 0, t.g->RowCount() - 1); },
         "A,B,C,D,E,F,G,H,I,J", "A0 B0 C0 D0 E0 F0 G0 H0 I0 J0", false},
        {"column 0 of every shown row cleared, both contracted: the hidden child stays", {2, 1},
         [](RowMarksTest& t) { t.g->ClearRect(0, 0, 0, t.g->RowCount() - 1); }, "A,B,C,E,F,G,H,I,J",
         "A0 B0 C1[2+] D1 E0 F0 G0 H0 I0 J0", true},
        {"the contracted parent's graphic freed", {1}, [](RowMarksTest& t) { t.g->FreeCellGraphic(0, t.R(1)); },
         "A,B,C,D,E,F,G,H,I,J", "A0 B0 C1[2+] D1 E0 F0 G0 H0 I0 J0", true},
        {"the contracted child's node removed as a graphic", {2},
         [](RowMarksTest& t) { EXPECT_TRUE(t.g->RemoveCellGraphic(0, t.R(2), ctNode)); }, "A,B,C,D,E,F,G,H,I,J",
         "A0 B1[5+] C1 D1 E1 F1 G0 H0 I0 J0", true},
        {"a node added again over itself counts once", {},
         [](RowMarksTest& t) {
             t.g->RemoveNode(t.R(1));
             t.g->AddNode(t.R(2), 2);
             t.g->RemoveNode(t.R(2));
         },
         "A,B,C,D,E,F,G,H,I,J", "A0 B0 C0 D0 E0 F0 G0 H0 I0 J0", false},
    };
    for (const auto& k : cases) {
        for (int f : {0, 1}) {
            SCOPED_TRACE(std::string(k.name) + ", " + std::to_string(f) + " fixed rows");
            Build(f, 10);
            for (const Node& n : kNest) g->AddNode(R(n.row), n.span);
            for (int c : k.contract) g->ContractNode(R(c));
            k.op(*this);
            EXPECT_EQ(Shown(), k.shown);
            EXPECT_EQ(g->HasNodes(), k.hasNodes);
            g->ExpandAll();
            EXPECT_EQ(Nodes(), k.nodes);
            EXPECT_EQ(g->NumHiddenRows(), 0) << "ExpandAll shows every row";
            Free();
        }
    }
}
