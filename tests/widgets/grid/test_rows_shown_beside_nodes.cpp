// Which rows show beside a contracted node depends only on the nodes: after a row is moved,
// swapped, sorted or read from a stream, a node step elsewhere changes nothing else that
// shows, and expanding every node shows every row with its cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/widgets/grid/GridWindow.h"
#include "widgets/grid/ExGrid.h"

using namespace grid;

namespace {

struct RowsBesideNodes : ::testing::Test, gridtest::GridWindow {
    void TearDown() override
    {
        if (form) form->Free();
        form = nullptr;
    }
    // rows x 3, no fixed rows: column 1 "rN", column 2 a key that sorts them in another order.
    void Build(TExStringGrid* grid, int rows)
    {
        grid->SetColCount(3);
        grid->SetRowCount(rows);
        grid->SetFixedRows(0);
        grid->SetFixedCols(0);
        for (int r = 0; r < rows; ++r) {
            grid->SetCells(1, r, "r" + std::to_string(r));
            grid->SetCells(2, r, std::to_string((r * 7 + 3) % rows));
        }
    }
};

// The names of the shown rows, in order.
std::vector<std::string> Shown(TExStringGrid* g)
{
    std::vector<std::string> s;
    for (int d = 0; d < g->RowCount(); ++d) s.push_back(g->GetCellEx(1, d));
    return s;
}

std::vector<std::string> Without(std::vector<std::string> v, const std::string& name)
{
    v.erase(std::remove(v.begin(), v.end(), name), v.end());
    return v;
}

// Every real row once, its key cell still its own.
void ExpectEveryRowOnceWithItsCells(TExStringGrid* g, int rows)
{
    std::vector<std::string> names;
    for (int r = 0; r < g->GetAllRowCount(); ++r) {
        const std::string n = g->GetCellsEx(1, r);
        names.push_back(n);
        const int k = std::stoi(n.substr(1));
        EXPECT_EQ(g->GetCellsEx(2, r), std::to_string((k * 7 + 3) % rows)) << n;
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> all;
    for (int r = 0; r < rows; ++r) all.push_back("r" + std::to_string(r));
    std::sort(all.begin(), all.end());
    EXPECT_EQ(names, all);
}

}  // namespace

TEST_F(RowsBesideNodes, ARowOperationBesideAContractedNodeLeavesTheNodesRule)
{
    struct Case {
        const char* what;
        int rows, node, span;
        std::function<void(TExStringGrid*)> op;
    } cases[] = {
        {"SwapRows(4,7)", 11, 4, 3, [](TExStringGrid* g) { g->SwapRows(4, 7); }},
        {"SwapRows(7,4)", 11, 4, 3, [](TExStringGrid* g) { g->SwapRows(7, 4); }},
        {"MoveRow(4,1)", 11, 4, 3, [](TExStringGrid* g) { g->MoveRow(4, 1); }},
        {"MoveRow(1,4)", 11, 4, 3, [](TExStringGrid* g) { g->MoveRow(1, 4); }},
        {"MoveRow(2,8)", 11, 4, 3, [](TExStringGrid* g) { g->MoveRow(2, 8); }},
        {"QSort on column 2", 7, 4, 5,
         [](TExStringGrid* g) {
             g->SortSettings().Column = 2;
             g->QSort();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(400, 300, 3, c.rows);
        Build(g, c.rows);
        g->AddNode(c.node, c.span);
        g->ContractNode(c.node);
        c.op(g);
        const std::vector<std::string> shown = Shown(g);
        // A node on the first row, covering only that row, hides nothing else.
        const std::string first = g->GetCellsEx(1, 0);
        g->AddNode(0, 1);
        EXPECT_EQ(Without(Shown(g), first), Without(shown, first));
        g->ExpandAll();
        EXPECT_EQ(int(Shown(g).size()), c.rows);
        ExpectEveryRowOnceWithItsCells(g, c.rows);
        TearDown();
    }
}

TEST_F(RowsBesideNodes, AContractedNodeReadFromTheStreamHidesOnlyItsOwnRows)
{
    Open(400, 300, 3, 11);
    Build(g, 11);
    g->AddNode(6, 3);
    g->ContractNode(6);
    const std::vector<std::string> shown = Shown(g);
    gridtest::GridWindow other;
    other.Open(400, 300, 3, 2);
    other.g->LoadFromBinStream(g->SaveToBinStream());
    const std::vector<std::string> read = Shown(other.g);
    // The rows the node hid are not in the stream; every row read shows as it showed.
    EXPECT_EQ(read, shown);
    other.g->AddNode(0, 1);
    EXPECT_EQ(Without(Shown(other.g), "r0"), Without(read, "r0"));
    other.g->ExpandAll();
    EXPECT_EQ(Shown(other.g).size(), read.size()) << "the node covers only rows read with it";
    other.Close();
}

TEST_F(RowsBesideNodes, ARowThatIsANodeAndASummaryKeepsBothThroughTheStream)
{
    Open(400, 300, 3, 8);
    Build(g, 8);
    g->AddSummary(3);
    g->AddNode(3, 2);
    ASSERT_TRUE(g->IsNode(3));
    ASSERT_TRUE(g->IsSummary(3));
    gridtest::GridWindow other;
    other.Open(400, 300, 3, 2);
    other.g->LoadFromBinStream(g->SaveToBinStream());
    EXPECT_TRUE(other.g->IsNode(3));
    EXPECT_TRUE(other.g->IsSummary(3));
    other.Close();
}

TEST_F(RowsBesideNodes, AColumnWidthPastSixteenBitsComesBackThroughHideAndShow)
{
    for (int width : {32767, 32768, 40000, 70000, 1000000}) {
        SCOPED_TRACE(width);
        Open(400, 300, 5, 3);
        g->SetAllColWidths(3, width);
        const int taken = g->GetAllColWidths(3);
        g->HideColumn(3);
        EXPECT_EQ(g->GetAllColWidths(3), taken);
        g->UnHideColumn(3);
        EXPECT_EQ(g->GetAllColWidths(3), taken);
        EXPECT_GT(g->GetAllColWidths(3), 0);
        TearDown();
    }
}
