// Sorts, group totals and child rows work on the rows a node covers; the last shown row is
// selected with rows hidden above it; grouped extremes leave their headers out; spin texts
// beyond 32 bits are held within the limits; IntegralHeight refits after a new column count.
// (Nested nodes and rows hidden by hand: test_grid_nested_nodes.cpp.)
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

// Each test opens its own grid window, changes the rows and compares plain texts read back from
// the grid. Tests that run several cases open a window per case and end it with Free. Free also
// clears form, so the later call from TearDown finds nothing left to release. It leaves g as it
// was, so g may only be used again after the next Open.
struct CoverTest : ::testing::Test, gridtest::GridWindow {
    void TearDown() override { Free(); }
    void Free()
    {
        if (form) form->Free();
        form = nullptr;
    }
    // 3 columns, `rows` rows, one fixed row, column 1 holding each row's number.
    void OpenNumbered(int rows)
    {
        Open(400, 360, 3, rows);
        g->SetFixedRows(1);
        for (int r = 0; r < rows; ++r) g->SetCells(1, r, std::to_string(r));
    }
    // Joins the texts of the shown rows only, since RowCount drops when rows are hidden or
    // contracted. An empty cell leaves two commas together, as in "8,,9" for a row newly inserted
    // after row 8.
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
            // NodeIndent(r) is a total indent, so dividing it by the indent of one level gives the
            // depth: 0 outside all nodes, 2 inside a child node. The string stays one digit per
            // row only while depths are below 10.
            s += std::to_string(g->NodeIndent(r) / g->CellNode().NodeIndent());
        }
        return s;
    }
};

}  // namespace

TEST_F(CoverTest, LastShownRowIsSelectedWithRowsHiddenAbove)
{
    for (bool persistent : {true, false}) {
        SCOPED_TRACE(persistent ? "persistent selection" : "selection by shown row");
        OpenNumbered(10);
        g->MouseActions.DisjunctRowSelect = true;
        g->MouseActions.RowSelectPersistent = persistent;
        g->HideRows(2, 4);
        // Hiding rows 2 to 4 of ten leaves seven, so the last shown index is 6 while the cell
        // there still reads "9". The two numberings differ, which is what the selection below
        // depends on.
        ASSERT_EQ(g->RowCount(), 7);
        const int last = g->RowCount() - 1;
        ASSERT_EQ(g->GetCellEx(1, last), "9");
        g->SelectRows(last, 1);
        // A persistent selection is kept under the real row, 9 here, and the other kind under the
        // shown index, 6. The loop still asks about all ten numbers, so a mark set under the wrong
        // numbering shows up as well.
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
    // Inside the parent the siblings are row 2 with key 40, heading rows 3 and 4, and row 5 with
    // key 10. Ascending order puts row 5 first and moves 2, 3 and 4 together behind it. Rows 6 to
    // 8 hold 5, 1 and 0, smaller keys in descending order, so they would move if the sort reached
    // past the parent.
    const char* keys[] = {"key", "50", "40", "41", "42", "10", "5", "1", "0"};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Open(400, 360, 3, 9);
        g->SetFixedRows(1);
        for (int r = 0; r < 9; ++r) {
            g->SetCells(1, r, keys[r]);
            g->SetCells(2, r, std::to_string(r));
        }
        // The parent comes first with span 5, rows 1 to 5, then the child with span 3, rows 2 to
        // 4. The spans count the header row itself.
        g->AddNode(1, 5);
        g->AddNode(2, 3);
        if (k.childContracted) g->ContractNode(2);
        g->SortSettings().Column = 1;
        g->SortSettings().Direction = sdAscending;
        g->QSortGroup();
        EXPECT_EQ(Column(2), k.shownAfter);
        // Once everything is expanded, both cases must have the same rows. The child node now
        // starts at row 3 instead of 2 and keeps its span of 3, so its header, hidden rows and
        // level have moved as one block.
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
    // Summary is set before Group lays out the rows. One fixed row, three data rows and two
    // headers make 6 rows; with Summary on, a row below each group makes it 8.
    g->Grouping.Summary = summary;
    g->Group(1);
    // Two decimals set computed results apart from the cells typed in: a sum reads "11.00", while
    // its sources still read "5" and "6".
    g->FloatFormat = "%.2f";
}

}  // namespace

// Contracts some groups, computes a column result for each group, expands again and compares the
// whole table with a copy taken before. For the first group kind 1 gives 5 + 6 = 11, kind 4 gives
// 6 and kind 5 gives 2, whether or not its rows were hidden at the time.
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
        // With Summary on, the results go to the rows below the groups, 4 and 7; without it they
        // go into the headers themselves, 1 and 4.
        const int targets[2] = {k.summary ? 4 : 1, k.summary ? 7 : 4};
        ASSERT_EQ(rows, k.summary ? 8 : 6);
        ASSERT_TRUE(g->IsNode(headers[0]) && g->IsNode(headers[1]));
        // Copied row by row before any group is contracted, so the later walk over the expanded
        // grid can use one running index.
        std::vector<std::string> before;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < g->ColCount(); ++c) before.push_back(g->Cells(c, r));
        // The numbers are real rows, so contracting the node at 1 does not change which row 5
        // means in the case that contracts both.
        for (int h : k.contract) g->ContractNode(h);
        g->GroupCalc(2, k.kind);
        g->ExpandAll();
        ASSERT_EQ(g->RowCount(), rows);
        EXPECT_EQ(g->Cells(2, targets[0]), k.first);
        EXPECT_EQ(g->Cells(2, targets[1]), k.second);
        std::size_t i = 0;
        // The index i advances for the two result cells too, although they are not compared;
        // otherwise each later cell would be held against the wrong entry of before.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < g->ColCount(); ++c, ++i)
                if (c != 2 || (r != targets[0] && r != targets[1])) {
                    EXPECT_EQ(g->Cells(c, r), before[i]) << "cell " << c << "," << r;
                }
        Free();
    }
}

// Row 8 is named by its real number even when node 3 is contracted and row 8 stands at shown index
// 4. The new empty row must come right after it at level 0, and a removal must take that row and
// nothing from the hidden block 4 to 7.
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
        // For the cases that never contracted node 3 this changes nothing, which is why their
        // shown and all texts are equal.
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
    // The number keys 10 and 20 exceed the values 1 to 3 in the same column, so a header counted
    // by mistake would turn the maximum 3 into 20. The word keys cannot be read as numbers at all,
    // so meeting one must not throw either.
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
        // No case expects 0, so if the call throws, the comparison after it fails too.
        double got = 0;
        const double want = std::stod(k.footer);
        // The extremes are asked for directly and again through the footer. The sum has no direct
        // call here and is checked through the footer alone.
        if (k.kind == acMAX) {
            EXPECT_NO_THROW(got = g->ColumnMax(k.col, 1, last));
            EXPECT_DOUBLE_EQ(got, want);
        } else if (k.kind == acMIN) {
            EXPECT_NO_THROW(got = g->ColumnMin(k.col, 1, last));
            EXPECT_DOUBLE_EQ(got, want);
        }
        // The footer style used takes the last grid row, so a row is added for it; otherwise the
        // last data row would be taken. The direct calls above ran before this, with last still
        // naming a data row.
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
    // The bounds come last, when row height, scroll bars and IntegralHeight are already in force,
    // so the height of 100 is what gets fitted to whole rows.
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
        // A second window is built from scratch with the wanted column count as the reference. Its
        // form is released here because TearDown only knows the fixture's own.
        gridtest::GridWindow w;
        build(w, cols);
        const int h = w.g->Height();
        w.form->Free();
        return h;
    };
    // Three columns of 50 take 150 of the 200 pixels, while thirty take 1500 and need a horizontal
    // scroll bar, which leaves less height for rows. That is why the fitted height is 88 in one
    // case and 83 in the other.
    const struct {
        int from, to, height;
    } cases[] = {{3, 30, 83}, {30, 3, 88}, {3, 3, 88}, {30, 30, 83}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.from) + " columns, then " + std::to_string(k.to));
        build(*this, k.from);
        EXPECT_EQ(g->Height(), builtWith(k.from));
        g->SetColCount(k.to);
        // The fresh window shows that the order of the calls makes no difference; the fixed number
        // also catches both windows being wrong in the same way.
        EXPECT_EQ(g->Height(), builtWith(k.to));
        EXPECT_EQ(g->Height(), k.height);
        Free();
    }
}

// ---------------------------------------------------------------- spin limits

namespace {

// The values index the names in LeaveName, so both lists must keep the same order and length.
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
        // If the window cannot be opened, this returns from SetUp and the test body is not run,
        // but TearDown still is.
        ASSERT_TRUE(OpenEditing(520, 300, 6, 40, false));
        g->SetDefaultColWidth(110);
        // goTabs makes Tab move between cells, so that key leaves the editor by way of the grid.
        g->SetOptions(g->Options() | goTabs);
        // Only column 1 gets the spin editor; the other columns keep the type handed in.
        g->OnGetEditorType = [](TObject*, int c, int, TEditorType& t) {
            if (c == 1) t = edSpinEdit;
        };
        other = new TEdit(form);
        other->SetParent(form);
        other->SetBounds(0, 282, 100, 16);
        // The grid is shortened to 270 to leave room for the edit at 282, which has to receive the
        // click.
        g->SetHeight(270);
        g->GridSpin()->MinValue = 0;
        g->GridSpin()->MaxValue = 100;
    }
    // Cell (1, 2) holds "5"; the text is typed over it in the spin editor, which is left.
    std::string TypeAndLeave(const std::string& text, Leave w)
    {
        // The returned text matches no accepted value, so a missing editor fails the case and is
        // named in the message.
        if (!TypeOverCellOneTwo("5", text)) return "(no editor)";
        switch (w) {
        // The keys go to whichever control has the focus, since the editor and not the grid may
        // hold it.
        case Leave::Enter: SendKey(FindFocusedControl(), VK_RETURN); break;
        case Leave::Tab: SendKey(FindFocusedControl(), VK_TAB); break;
        case Leave::OtherControl:
            ClickAt(other, 5, 5);
            other->SetFocus();
            break;
        }
        // Messages still queued by leaving the editor are handled before the cell is read.
        Application->ProcessMessages();
        return g->Cells(1, 2);
    }
};

}  // namespace

// Cut to 32 bits, 4294967296 would become 0 and -2147483649 would become 2147483647, so each would
// end at the wrong limit. The value must therefore be compared with the limits before it is
// narrowed. 2147483647, 101 and 42 are the ordinary cases beside them.
TEST_F(SpinTextTest, TextsBeyondThirtyTwoBitsAndALoneMinusAreHeldWithinTheLimits)
{
    // MinValue 0, MaxValue 100; the cell held 5 before.
    const struct {
        const char* typed;
        // Any one of these texts is accepted: a lone minus may end as the lower limit or as the
        // old value 5.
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
