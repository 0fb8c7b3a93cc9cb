// Row operations move the real rows with what is kept by row (cells, nodes, summary marks,
// controls placed on cells) and nothing else: afterwards a row is hidden exactly when a
// contracted node covers it (or the user or the filter hid it). Streams and pasted blocks
// bring nodes that cover only the rows read with them, and a row both node and summary
// keeps both.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/TestRig.h"
#include "platform/controls/Edit.h"
#include "tests/widgets/grid/GridWindow.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/GridOptions.h"

using namespace platform;
using namespace grid;

namespace {

struct RowOpsTest : ::testing::Test, gridtest::GridWindow {
    gridtest::GridWindow other;
    void TearDown() override
    {
        if (form) form->Free();
        if (other.form) other.form->Free();
        form = other.form = nullptr;
    }
    // rows x 4 cells, no fixed row; column 1 "rN", column 2 the key, column 3 "cN".
    static void Fill(TExStringGrid* g, int rows, const std::vector<int>& keys = {})
    {
        g->SetFixedRows(0);
        for (int r = 0; r < rows; ++r) {
            g->SetCells(1, r, "r" + std::to_string(r));
            g->SetCells(2, r, std::to_string(keys.empty() ? r : keys[std::size_t(r)]));
            g->SetCells(3, r, "c" + std::to_string(r));
        }
    }
};

// The shown rows: column 1, with "+" or "-" on a node row and "S" on a summary row; then
// the hidden ones after a bar.
std::string Rows(TExStringGrid* g)
{
    std::string s;
    for (int d = 0; d < g->RowCount(); ++d) {
        s += (d ? " " : "") + g->GetCellEx(1, d);
        if (g->IsNode(d)) s += g->GetNodeState(d) ? "-" : "+";
        if (g->IsSummary(d)) s += "S";
    }
    s += " |";
    for (int r = 0; r < g->GetAllRowCount(); ++r)
        if (g->IsHiddenRow(r)) s += " " + g->GetCellsEx(1, r);
    return s;
}

// Every real row keeps its cells together, and a row is hidden exactly when a contracted
// node covers it.
void ExpectTheRule(TExStringGrid* g, const std::string& what)
{
    const int all = g->GetAllRowCount();
    std::vector<bool> covered(std::size_t(all), false);
    std::vector<int> nodes;
    for (int r = 0; r < all; ++r) {
        const std::string id = g->GetCellsEx(1, r);
        ASSERT_EQ(g->GetCellsEx(3, r), "c" + id.substr(1)) << what << ": real row " << r;
    }
    // a node on a shown row tells its span and mark; none of these tests puts one on a hidden row
    for (int d = 0; d < g->RowCount(); ++d) {
        if (!g->IsNode(d) || !g->GetNodeState(d)) continue;
        const int real = g->RealRowIndex(d), span = g->GetNodeSpan(d);
        for (int r = real + 1; r < all && r < real + span; ++r) covered[std::size_t(r)] = true;
    }
    for (int r = 0; r < all; ++r) EXPECT_EQ(g->IsHiddenRow(r), covered[std::size_t(r)]) << what << ": real row " << r;
}

struct RowOpCase {
    const char* name;
    int rows;
    std::vector<int> keys;
    std::function<void(TExStringGrid*)> steps;
    std::string after, afterAddNode;  // Rows after the steps, and after AddNode(0, 1) then
};

}  // namespace

// A node's row swapped, moved or sorted away from the rows it covered: its mark covers the
// rows below where it lands, and the rows it left show; a later node step changes nothing else.
TEST_F(RowOpsTest, RowOperationsBesideAContractedNodeKeepTheRuleOfHiddenRows)
{
    const RowOpCase cases[] = {
        {"SwapRows",
         11,
         {},
         [](TExStringGrid* g) {
             g->AddNode(4, 3);
             g->ContractNode(4);
             g->SwapRows(4, 7);
         },
         "r0 r1 r2 r3 r9 r5 r6 r7 r8 r4- | r10",
         "r0+ r1 r2 r3 r9 r5 r6 r7 r8 r4- | r10"},
        {"MoveRow",
         11,
         {},
         [](TExStringGrid* g) {
             g->AddNode(4, 3);
             g->ContractNode(4);
             g->MoveRow(4, 1);
         },
         "r0 r4- r3 r5 r6 r7 r8 r9 r10 | r1 r2",
         "r0+ r4- r3 r5 r6 r7 r8 r9 r10 | r1 r2"},
        {"QSort",
         7,
         {3, 1, 5, 4, 2, 0, 6},
         [](TExStringGrid* g) {
             g->AddNode(4, 5);
             g->ContractNode(4);
             g->SortSettings().Column = 2;
             g->QSort();
         },
         "r1 r4- r6 | r0 r3 r2 r5",
         "r1+ r4- r6 | r0 r3 r2 r5"},
        {"MoveRow down past the rows it covered",
         9,
         {},
         [](TExStringGrid* g) {
             g->AddNode(2, 3);
             g->ContractNode(2);
             g->MoveRow(2, 4);
         },
         "r0 r1 r5 r3 r4 r6 r2- | r7 r8",
         "r0+ r1 r5 r3 r4 r6 r2- | r7 r8"},
        {"SwapRows of two node rows",
         10,
         {},
         [](TExStringGrid* g) {
             g->AddNode(1, 2);
             g->AddNode(5, 3);
             g->ContractNode(5);
             g->SwapRows(1, 3);
         },
         "r0 r3 r2 r1+ r4 r5- r8 r9 | r6 r7",
         "r0+ r3 r2 r1+ r4 r5- r8 r9 | r6 r7"},
    };
    for (const RowOpCase& c : cases) {
        if (form) form->Free();
        Open(400, 300, 4, c.rows);
        Fill(g, c.rows, c.keys);
        c.steps(g);
        EXPECT_EQ(Rows(g), c.after) << c.name;
        ExpectTheRule(g, c.name);
        g->AddNode(0, 1);
        EXPECT_EQ(Rows(g), c.afterAddNode) << c.name << ", then AddNode(0, 1)";
        ExpectTheRule(g, std::string(c.name) + ", then AddNode(0, 1)");
    }
}

// The stream holds the shown rows: a contracted node read back covers none of the rows that
// followed its hidden ones.
TEST_F(RowOpsTest, AContractedNodeReadFromAStreamCoversOnlyRowsReadWithIt)
{
    Open(400, 300, 4, 11);
    Fill(g, 11);
    g->AddNode(6, 3);
    g->ContractNode(6);
    other.Open(400, 300, 4, 2);
    other.g->LoadFromBinStream(g->SaveToBinStream());
    EXPECT_EQ(Rows(other.g), "r0 r1 r2 r3 r4 r5 r6- r9 r10 |");
    ExpectTheRule(other.g, "read");
    other.g->AddNode(0, 1);
    EXPECT_EQ(Rows(other.g), "r0+ r1 r2 r3 r4 r5 r6- r9 r10 |");

    // rows hidden by hand inside an open node: the node read back covers the rows read with it
    g->RemoveAllNodes();
    g->AddNode(2, 5);
    g->HideRows(3, 4);
    other.g->LoadFromBinStream(g->SaveToBinStream());
    EXPECT_EQ(Rows(other.g), "r0 r1 r2+ r5 r6 r7 r8 r9 r10 |");
    EXPECT_EQ(other.g->GetNodeSpan(2), 3);
    other.g->ContractNode(2);
    EXPECT_EQ(Rows(other.g), "r0 r1 r2- r7 r8 r9 r10 | r5 r6");
}

// A row that is a node and a summary row keeps both through a stream and a pasted block.
TEST_F(RowOpsTest, ANodeThatIsASummaryRowKeepsBothThroughStreamAndPaste)
{
    Open(400, 300, 4, 8);
    Fill(g, 8);
    g->AddSummary(3);
    g->AddNode(3, 2);
    g->AddSummary(5);
    ASSERT_TRUE(g->IsNode(3));
    ASSERT_TRUE(g->IsSummary(3));
    other.Open(400, 300, 4, 2);
    other.g->LoadFromBinStream(g->SaveToBinStream());
    EXPECT_EQ(Rows(other.g), "r0 r1 r2 r3+S r4 r5S r6 r7 |");

    other.g->Clear();
    other.g->RemoveAllNodes();
    other.g->SetRowCount(6);
    Fill(other.g, 6);
    other.g->LoadAtPointFromBinStream(TPoint{0, 1}, g->SaveRectToBinStream(TRect{0, 3, 3, 5}));
    EXPECT_EQ(Rows(other.g), "r0 r3+S r4 r5S r4 r5 |");
    // only a row with both writes the flag: streams without such rows are written as before
    EXPECT_NE(g->SaveRectToBinStream(TRect{0, 3, 3, 3}).find("\x07Summary"), std::string::npos);
    EXPECT_EQ(g->SaveRectToBinStream(TRect{0, 4, 3, 7}).find("\x07Summary"), std::string::npos);
}

// A control placed on a cell follows its row through every row operation: it stands over its
// row's cell after the update, and taking it off that cell leaves no control placed.
TEST_F(RowOpsTest, AControlPlacedOnACellMovesWithItsRow)
{
    struct Case {
        const char* name;
        std::function<void(TExStringGrid*)> op;
    };
    const Case cases[] = {
        {"RemoveRows above", [](TExStringGrid* g) { g->RemoveRows(1, 1); }},
        {"RemoveRows below", [](TExStringGrid* g) { g->RemoveRows(5, 2); }},
        {"InsertRows above", [](TExStringGrid* g) { g->InsertRows(2, 2); }},
        {"InsertRows at it", [](TExStringGrid* g) { g->InsertRows(3, 1); }},
        {"MoveRow it down", [](TExStringGrid* g) { g->MoveRow(3, 6); }},
        {"MoveRow one over it", [](TExStringGrid* g) { g->MoveRow(1, 5); }},
        {"MoveRow one under it", [](TExStringGrid* g) { g->MoveRow(6, 2); }},
        {"SwapRows", [](TExStringGrid* g) { g->SwapRows(3, 6); }},
        {"SwapRows of others", [](TExStringGrid* g) { g->SwapRows(1, 2); }},
        {"QSort", [](TExStringGrid* g) {
             g->SortSettings().Column = 1;
             g->SortSettings().Direction = sdDescending;
             g->QSort();
         }},
        {"a row above hidden", [](TExStringGrid* g) { g->HideRow(1); }},
    };
    for (const Case& c : cases) {
        if (form) form->Free();
        Open(500, 300, 5, 8);
        g->SetFixedRows(1);
        g->SetFixedCols(1);
        for (int r = 1; r < 8; ++r) g->SetCells(1, r, std::to_string(r));
        g->SetCells(2, 3, "own");
        auto* e = new TEdit(form);
        form->Show();
        g->SetCellControls(2, 3, e);
        g->CellControlsUpdate();
        ASSERT_EQ(e->Top(), g->CellRect(2, 3).Top) << c.name;
        c.op(g);
        g->CellControlsUpdate();
        int row = -1;
        for (int d = 0; d < g->RowCount(); ++d)
            if (g->GetCellEx(2, d) == "own") row = d;
        ASSERT_GE(row, 0) << c.name;
        const int real = g->RealRowIndex(row);
        EXPECT_EQ(g->GetCellControls(2, real), e) << c.name;
        EXPECT_EQ(e->Top(), g->CellRect(2, row).Top) << c.name;
        EXPECT_TRUE(e->Visible()) << c.name;
        g->SetCellControls(2, real, nullptr);
        EXPECT_EQ(g->CellControlCount(), 0) << c.name;
        EXPECT_EQ(g->GetCellControls(2, real), nullptr) << c.name;
    }
}

// A control on a row that goes leaves with it: hidden, no longer placed.
TEST_F(RowOpsTest, AControlOnARemovedRowIsNoLongerPlaced)
{
    Open(500, 300, 5, 8);
    g->SetFixedRows(1);
    auto* e = new TEdit(form);
    form->Show();
    g->SetCellControls(2, 3, e);
    g->CellControlsUpdate();
    ASSERT_TRUE(e->Visible());
    g->RemoveRows(3, 1);
    g->CellControlsUpdate();
    EXPECT_FALSE(e->Visible());
    EXPECT_EQ(g->CellControlCount(), 0);
    for (int r = 0; r < g->RowCount(); ++r) EXPECT_EQ(g->GetCellControls(2, r), nullptr) << r;
}

// Widths past 16 bits are kept whole while their column is hidden.
TEST_F(RowOpsTest, ColumnWidthsPast16BitsComeBackWholeAfterHiding)
{
    for (const int w : {40000, 70000, 32767, 32768, 65536}) {
        if (form) form->Free();
        Open(500, 300, 5, 4);
        g->SetAllColWidths(3, w);
        EXPECT_EQ(g->GetAllColWidths(3), w);
        g->HideColumn(3);
        EXPECT_EQ(g->GetAllColWidths(3), w) << w;
        g->UnHideColumn(3);
        EXPECT_EQ(g->ColCount(), 5) << w;
        EXPECT_EQ(g->ColWidths(3), w) << w;
        EXPECT_EQ(g->GetAllColWidths(3), w) << w;
    }
}
