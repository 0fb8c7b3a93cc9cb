// Cell graphics: kinds, check boxes, buttons, markers, angles and node rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "base/StringList.h"
#include "platform/graphics/Graphics.h"
#include "platform/TestRig.h"
#include "widgets/grid/ExObj.h"
#include "widgets/grid/CellGraphic.h"
#include "widgets/grid/ExGrid.h"
#include "GridWindow.h"

using namespace platform;
using namespace grid;

namespace {

// Gives each test a grid of 4 columns and 6 rows in an open window, built in SetUp and closed in
// TearDown. Tests act on it through g, attaching graphics and nodes to cells named column first,
// then row, and read the result back through the getters, a painted bitmap or simulated mouse
// input.
struct GraphicsTest : ::testing::Test, gridtest::GridWindow {
    void SetUp() override
    {
        Open(500, 300, 4, 6);
        // One fixed row and no fixed column, so column 0 is an ordinary column. Row nodes live in
        // that column too, which several tests below depend on.
        g->SetFixedRows(1);
        g->SetFixedCols(0);
        // Column 1 labels its rows, so after folding or grouping the text tells which original row
        // now stands at a position.
        for (int r = 0; r < 6; ++r) g->SetCells(1, r, "r" + std::to_string(r));
    }
    void TearDown() override { Close(); }
};

}  // namespace

// A cell holds one kind of graphic at a time, and a remover acts only when the cell holds its own
// kind. Markers are kept apart from the kinds.
TEST_F(GraphicsTest, KindsAttachAndReplace)
{
    EXPECT_EQ(g->GetCellType(2, 2), ctEmpty);
    // A column outside the grid reads as empty.
    EXPECT_EQ(g->GetCellType(-1, 2), ctEmpty);
    g->AddProgress(2, 2, clRed, clWhite);
    EXPECT_EQ(g->GetCellType(2, 2), ctProgress);
    g->AddCheckBox(2, 2, false, false);  // replaces the bar
    EXPECT_EQ(g->GetCellType(2, 2), ctCheckBox);
    EXPECT_EQ(g->GetCellEx(2, 2), "");
    // The bar went when the check box replaced it, so its remover finds nothing and must leave the
    // check box for the next line to remove.
    EXPECT_FALSE(g->RemoveProgress(2, 2));
    EXPECT_TRUE(g->RemoveCheckBox(2, 2));
    EXPECT_EQ(g->GetCellType(2, 2), ctEmpty);
    g->AddMarker(3, 3, 2, 4);
    // A marker alone does not give the cell a type; it is seen through GetMarker.
    EXPECT_EQ(g->GetCellType(3, 3), ctEmpty);
    int pos = 0, len = 0;
    g->GetMarker(3, 3, pos, len);
    EXPECT_EQ(len, 4);
    g->AddComment(3, 4, "note");
    g->AddMarker(3, 4, 1, 1);
    // Taking the marker off must not take the comment sharing the cell with it.
    g->RemoveMarker(3, 4);
    std::string text;
    EXPECT_TRUE(g->IsComment(3, 4, text));
    EXPECT_EQ(text, "note");
}

TEST_F(GraphicsTest, AnglesAndButtonSizes)
{
    TCellGraphic a;
    struct Case {
        int in, out;
    };
    // Angles are brought into range by whole turns: -90 + 360 = 270 and 720 - 360 = 360. A full
    // turn stays 360 and does not become 0.
    for (const Case& k : {Case{-90, 270}, Case{720, 360}, Case{360, 360}, Case{45, 45}}) {
        a.SetAngle(k.in);
        EXPECT_EQ(a.CellAngle, k.out) << k.in;
    }
    g->AddButton(2, 3, 60, 20, "Go", haLeft, vaTop);
    // A button's size is packed into CellIndex, width in the low 16 bits and height above them: 60
    // + 20 * 65536 = 1310780.
    EXPECT_EQ(g->GetCellGraphic(2, 3)->CellIndex, 60 + 20 * 65536);
    EXPECT_EQ(g->GetCellGraphicSize(2, 3).cx, 60);
    g->SetCellEx(2, 3, "text");
    // Once the cell has text, a button aligned haLeft reports no width of its own, though it is
    // still attached, as the next line checks.
    EXPECT_EQ(g->GetCellGraphicSize(2, 3).cx, 0);
    EXPECT_TRUE(g->HasButton(2, 3));
    EXPECT_TRUE(g->HasStaticEdit(2, 3));
}

TEST_F(GraphicsTest, DataCheckBoxesToggleThroughTheirText)
{
    // The last argument makes this a data check box, whose state is read from the cell's text and
    // written back to it.
    g->AddCheckBox(2, 2, false, true);
    g->SetCellEx(2, 2, "y");
    // Starts as true so that the false below must have been written by the call. The return value
    // says that a check box was found, the argument carries its state.
    bool state = true;
    EXPECT_TRUE(g->GetCheckBoxState(2, 2, state));
    // The comparison minds case: "y" is not the checked value "Y", so the box reads as unchecked
    // and the toggle then writes "Y".
    EXPECT_FALSE(state);
    EXPECT_TRUE(g->ToggleCheckBox(2, 2));
    EXPECT_EQ(g->GetCellEx(2, 2), "Y");
    // ToggleCheck respects the grid's editing option, while ToggleCheckBox above changed the state
    // without it.
    EXPECT_FALSE(g->ToggleCheck(2, 2, true));  // the grid is not editable
    g->AddCheckBox(3, 1, false, false);
    g->AddCheckBox(3, 2, false, false);
    g->CheckAll(3);
    EXPECT_TRUE(g->GetCheckBoxState(3, 2, state) && state);
    EXPECT_TRUE(g->IsInCheckBox(3, 2, 0, 0));
}

// A check box is hit where it is drawn: in every alignment, with text and without, of either
// kind, the box read back from the painted grid (its grey top and left edges) toggles at
// its centre and its four corner pixels; beside it, with PreciseCheckBoxCheck on, nothing
// toggles, and with it off every point of the cell does.
TEST_F(GraphicsTest, ACheckBoxIsHitWhereItIsDrawn)
{
    // Clicks are meant to toggle here, so the grid must be editable; the previous test shows
    // ToggleCheck refusing otherwise.
    g->SetOptions(g->Options() | goEditing);
    g->SetBorderStyle(bsNone);  // the painted picture is the client area
    g->SetColWidths(2, 220);
    g->SetDefaultRowHeight(30);
    TAlignment align = taLeftJustify;
    // The handler captures align by reference, so assigning align in the loop below changes column
    // 2 for both painting and hit testing without setting the handler again.
    g->OnGetAlignment = [&](TObject*, int, int c, TAlignment& h, TVAlignment&) {
        if (c == 2) h = align;
    };
    form->Show();
    Application->ProcessMessages();
    const int n = g->ControlLook().CheckSize();
    // The drawn box: the first grey pixel with a grey edge of the box's size right and down.
    auto drawnBox = [&](const TRect& cell) -> std::optional<TRect> {
        // Paints anew on each call, so the box found reflects the alignment, kind and text of the
        // current case.
        const auto shot = PaintToBitmap(g);
        auto grey = [&](int x, int y) { return shot->Canvas()->Pixel(x, y) == TColor(clGray); };
        for (int y = cell.Top; y < cell.Bottom; ++y)
            for (int x = cell.Left; x < cell.Right; ++x) {
                // Any other pixel cannot be the box's top left corner. From a grey one, the grey
                // runs to the right and downwards are measured, stopping at the cell's edge.
                if (!grey(x, y)) continue;
                int right = 0, down = 0;
                while (x + right < cell.Right && grey(x + right, y)) ++right;
                while (y + down < cell.Bottom && grey(x, y + down)) ++down;
                // A run one pixel short of the box is accepted, since the far corner may belong to
                // another edge: for a box of 13, 12 grey pixels are enough. The returned rectangle
                // is the full n by n, with Right and Bottom just outside it.
                if (right >= n - 1 && down >= n - 1) return TRect{x, y, x + n, y + n};
            }
        return std::nullopt;
    };
    // Returns false as well when the cell has no check box, because the result of the call is not
    // looked at.
    auto state = [&] {
        bool on = false;
        g->GetCheckBoxState(2, 2, on);
        return on;
    };
    // Reports whether the state changed, not what it became, so clicks can follow each other
    // without resetting the box between them.
    auto click = [&](int x, int y) {
        const bool was = state();
        HostMouse(g, hmPress, mbLeft, x, y);
        HostMouse(g, hmRelease, mbLeft, x, y);
        Application->ProcessMessages();
        return state() != was;
    };
    struct Case {
        const char* what;
        TAlignment align;
        bool data;
        const char* text;
    };
    // For plain boxes the text is a label beside the box; for data boxes it is the value, "N"
    // being unchecked.
    const Case cases[] = {
        {"left", taLeftJustify, false, ""},          {"left, text", taLeftJustify, false, "Keep it"},
        {"centre", taCenter, false, ""},             {"centre, text", taCenter, false, "Keep it"},
        {"right", taRightJustify, false, ""},        {"right, text", taRightJustify, false, "Keep it"},
        {"data, left", taLeftJustify, true, "N"},    {"data, centre", taCenter, true, "N"},
        {"data, right", taRightJustify, true, "N"},
    };
    for (bool precise : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (precise ? ", precise" : ", anywhere"));
            g->MouseActions.PreciseCheckBoxCheck = precise;
            // Must be set before painting and clicking, since the alignment handler reads it
            // during both.
            align = c.align;
            g->AddCheckBox(2, 2, false, c.data);
            g->SetCellEx(2, 2, c.text);
            const TRect cell = g->CellRect(2, 2);
            const std::optional<TRect> box = drawnBox(cell);
            ASSERT_TRUE(box) << "no box drawn";
            // The box lies where its alignment puts it.
            if (c.align == taLeftJustify) {
                // Left alignment leaves at most 3 pixels between the cell's edge and the box, with
                // a label or without.
                EXPECT_LT(box->Left - cell.Left, 4);
            } else if (c.align == taRightJustify && !*c.text) {
                // Without text the box itself sits at the right edge. With text the two are
                // aligned together, so the next branch only asks that the box has left the left
                // edge. A centred data box has no position check.
                EXPECT_LT(cell.Right - box->Right, 4);
            } else if (c.align == taRightJustify || (c.align == taCenter && !c.data)) {
                EXPECT_GT(box->Left - cell.Left, 4) << "the box is not beside its text";
            }
            // The centre and four corners. Right and Bottom lie outside the box, hence the - 1 for
            // its last column and row.
            for (const TPoint p : {Point((box->Left + box->Right) / 2, (box->Top + box->Bottom) / 2),
                                   Point(box->Left, box->Top), Point(box->Right - 1, box->Top),
                                   Point(box->Left, box->Bottom - 1), Point(box->Right - 1, box->Bottom - 1)})
                EXPECT_TRUE(click(p.X, p.Y)) << "inside at " << p.X - cell.Left << ", " << p.Y - cell.Top;
            // The nearest pixel beyond each side: Left - 1 and Top - 1, but Right and Bottom
            // without an offset because they are already outside.
            for (const TPoint p : {Point(box->Left - 1, box->Top + n / 2), Point(box->Right, box->Top + n / 2),
                                   Point(box->Left + n / 2, box->Top - 1), Point(box->Left + n / 2, box->Bottom)}) {
                // A box close to the cell's edge can have a neighbour in another cell, where a
                // click says nothing about this one.
                if (!PtInRect(cell, p)) continue;
                EXPECT_EQ(click(p.X, p.Y), !precise) << "beside at " << p.X - cell.Left << ", " << p.Y - cell.Top;
            }
            // Far from the box, within the cell.
            const int far = box->Left - cell.Left > cell.Right - box->Right ? cell.Left + 2 : cell.Right - 3;
            // The point lies on the side with the wider gap. For a left-aligned box in a cell 220
            // wide that is 3 pixels from the right edge, at 217.
            EXPECT_EQ(click(far, box->Top + n / 2), !precise) << "far at " << far - cell.Left;
            g->RemoveCheckBox(2, 2);
        }
}

TEST_F(GraphicsTest, NodesFoldAndUnfoldTheirRows)
{
    // The span counts the node row itself: 3 from row 1 covers rows 1 to 3, so rows 2 and 3 are
    // the ones that fold.
    g->AddNode(1, 3);
    struct Level {
        int row, level;
    };
    // Dividing by the indent of one node turns pixels into nesting depth. The node row counts as
    // level 1, and row 4, just past the span, is back at 0.
    for (const Level& k : {Level{1, 1}, Level{2, 1}, Level{3, 1}, Level{4, 0}})
        EXPECT_EQ(g->NodeIndent(k.row) / g->CellNode().NodeIndent(), k.level) << k.row;
    // The span type tells a row's place in its node: 0 for the node row, 2 for a row in the
    // middle, 1 for the last one.
    EXPECT_EQ(g->GetNodeSpanType(1), 0);
    EXPECT_EQ(g->GetNodeSpanType(2), 2);
    EXPECT_EQ(g->GetNodeSpanType(3), 1);
    EXPECT_EQ(g->NodeIndent(2), g->CellNode().NodeIndent());
    g->ContractNode(1);
    // Rows 2 and 3 are hidden, 6 - 2 = 4, and r4 moves up to row 2.
    EXPECT_EQ(g->RowCount(), 4);
    EXPECT_TRUE(g->GetNodeState(1));
    EXPECT_EQ(g->GetCellEx(1, 2), "r4");
    // Cells counts hidden rows and still finds r3 at 3, while GetCellEx above goes by the rows
    // shown. Mixing the two while a node is contracted addresses different rows.
    EXPECT_EQ(g->Cells(1, 3), "r3");
    g->ExpandNode(1);
    EXPECT_EQ(g->RowCount(), 6);
    EXPECT_EQ(g->GetCellEx(1, 3), "r3");
    // A span of 0 reaches to the next node row.
    g->AddNode(4, 0);
    g->ContractAll();
    // The first node hides rows 2 and 3, the second hides row 5, which leaves 6 - 3 = 3.
    EXPECT_EQ(g->RowCount(), 3);
    g->ExpandAll();
    EXPECT_EQ(g->RowCount(), 6);
    g->Clear();
    EXPECT_FALSE(g->HasNodes());
}

TEST_F(GraphicsTest, GroupingHeadsEachRunAndUndoes)
{
    g->SetColCount(3);
    g->SetRowCount(4);
    // The keys already stand in runs: two rows of A, then one of B.
    const char* key[] = {"Key", "A", "A", "B"};
    for (int r = 0; r < 4; ++r) {
        g->SetCells(2, r, key[r]);
        g->SetCells(1, r, "v" + std::to_string(r));
    }
    // A width unlike the others, so that ungrouping can be seen to bring back the column's width
    // along with its texts.
    g->SetColWidths(2, 77);
    // Column 2 leaves the grid and each run gets a node row above it, 4 + 2 = 6 rows: the heading,
    // A, v1, v2, B, v3. The key becomes the text of the node row.
    g->Group(2);
    EXPECT_EQ(g->ColCount(), 2);
    EXPECT_EQ(g->RowCount(), 6);
    EXPECT_TRUE(g->IsNode(1));
    EXPECT_EQ(g->GetCellEx(1, 1), "A");
    EXPECT_EQ(g->GetCellEx(1, 2), "v1");
    EXPECT_TRUE(g->IsNode(4));
    EXPECT_EQ(g->GetCellEx(1, 4), "B");
    // Writes the number of rows under each node into column 0 of the node row, with two decimals:
    // two rows for A, one for B.
    g->GroupCount(0);
    EXPECT_EQ(g->GetCellEx(0, 1), "2.00");
    EXPECT_EQ(g->GetCellEx(0, 4), "1.00");
    // Removes the node rows and puts the key column back at its old position, so v2 returns from
    // row 3 to row 2.
    g->UnGroup();
    EXPECT_EQ(g->ColCount(), 3);
    EXPECT_EQ(g->RowCount(), 4);
    EXPECT_EQ(g->ColWidths(2), 77);
    EXPECT_EQ(g->GetCellEx(2, 0), "Key");
    EXPECT_EQ(g->GetCellEx(2, 3), "B");
    EXPECT_EQ(g->GetCellEx(1, 2), "v2");
    EXPECT_FALSE(g->HasNodes());
}

// Grouped by each column of a grid with no fixed columns, the first among them: the nodes
// stay on their header rows whichever column leaves, and ungrouping brings everything back.
TEST_F(GraphicsTest, GroupingByAnyColumnKeepsItsNodes)
{
    for (int key = 0; key < 3; ++key) {
        SCOPED_TRACE("grouped by column " + std::to_string(key));
        g->Clear();
        g->SetColCount(3);
        g->SetRowCount(4);
        const char* keys[] = {"Key", "A", "A", "B"};
        // The other cells name their own column and row, so the comparison after ungrouping
        // catches a cell that came back in the wrong place.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) g->SetCells(c, r, c == key ? keys[r] : "c" + std::to_string(c) + "r" + std::to_string(r));
        g->Group(key);
        ASSERT_EQ(g->ColCount(), 2);
        ASSERT_EQ(g->RowCount(), 6);
        // The header text lands in column 1 (2 when grouping by column 1), less the column gone.
        const int header = key == 1 ? 1 : (key == 0 ? 0 : 1);
        // The count goes into the remaining column that does not carry the key text. Grouping by
        // column 0 puts the header in 0 and the count in 1; the other two put the header in 1 and
        // the count in 0.
        const int other = header == 0 ? 1 : 0;
        for (int r : {1, 4}) EXPECT_TRUE(g->IsNode(r)) << r;
        // Spans include the node row: A is 1 + 2 = 3 and B is 1 + 1 = 2.
        EXPECT_EQ(g->GetNodeSpan(1), 3);
        EXPECT_EQ(g->GetNodeSpan(4), 2);
        EXPECT_EQ(g->GetCellEx(header, 1), "A");
        EXPECT_EQ(g->GetCellEx(header, 4), "B");
        g->GroupCount(other);
        EXPECT_EQ(g->GetCellEx(other, 1), "2.00");
        EXPECT_EQ(g->GetCellEx(other, 4), "1.00");
        // Folding proves that the node still governs its rows after the column left: A's two rows
        // go, 6 - 2 = 4.
        g->ContractNode(1);
        EXPECT_EQ(g->RowCount(), 4);
        g->ExpandNode(1);
        EXPECT_EQ(g->RowCount(), 6);
        g->UnGroup();
        EXPECT_EQ(g->ColCount(), 3);
        EXPECT_EQ(g->RowCount(), 4);
        EXPECT_FALSE(g->HasNodes());
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(g->GetCellEx(c, r), c == key ? keys[r] : "c" + std::to_string(c) + "r" + std::to_string(r))
                    << c << "," << r;
    }
}

// A column inserted, removed or moved at column 0 leaves the nodes on their rows, contracted
// as they were, the nested node hidden under its contracted parent too.
TEST_F(GraphicsTest, NodesStayOnTheirRowsThroughColumnChangesAtColumnZero)
{
    // cols is the column count expected after op on a grid of 4 columns.
    struct Case {
        const char* name;
        void (*op)(TExStringGrid*);
        int cols;
    };
    const Case cases[] = {
        {"insert at 0", [](TExStringGrid* x) { x->InsertCols(0, 1); }, 5},
        {"remove 0", [](TExStringGrid* x) { x->RemoveCols(0, 1); }, 3},
        {"move 0 to 2", [](TExStringGrid* x) { x->MoveColumn(0, 2); }, 4},
        {"move 2 to 0", [](TExStringGrid* x) { x->MoveColumn(2, 0); }, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        g->Clear();
        g->SetColCount(4);
        g->SetRowCount(6);
        for (int r = 0; r < 6; ++r) g->SetCells(1, r, "r" + std::to_string(r));
        // Two nested nodes: the outer covers rows 1 to 4, the inner rows 2 and 3.
        g->AddNode(1, 4);
        g->AddNode(2, 2);
        g->ContractNode(1);
        // Contracting the outer node hides rows 2, 3 and 4, the inner node's row among them, 6 - 3
        // = 3.
        ASSERT_EQ(g->RowCount(), 3);
        // Nodes are kept in column 0, so a change there could carry them off with the column. It
        // is made while the inner node is hidden, the harder case.
        k.op(g);
        EXPECT_EQ(g->ColCount(), k.cols);
        EXPECT_TRUE(g->IsNode(1));
        EXPECT_TRUE(g->GetNodeState(1));
        // The span still counts the hidden rows.
        EXPECT_EQ(g->GetNodeSpan(1), 4);
        EXPECT_EQ(g->RowCount(), 3);
        g->ExpandNode(1);
        EXPECT_EQ(g->RowCount(), 6);
        EXPECT_TRUE(g->IsNode(2));
        EXPECT_EQ(g->GetNodeSpan(2), 2);
        // Row 3 is an ordinary child of the inner node, so no node may have been left on it.
        EXPECT_FALSE(g->IsNode(3));
    }
}

// A graphic of column 0 and the row's node are two things: adding one keeps the other, and
// freeing the cell's graphic leaves the node, which goes when nothing else is left to free.
TEST_F(GraphicsTest, GraphicsAddedOnColumnZeroKeepTheRowsNode)
{
    struct Case {
        const char* name;
        void (*add)(TExStringGrid*, int);
        TCellType type;
    };
    const Case cases[] = {
        {"check box", [](TExStringGrid* x, int r) { x->AddCheckBox(0, r, true, false); }, ctCheckBox},
        {"comment", [](TExStringGrid* x, int r) { x->AddComment(0, r, "note"); }, ctComment},
        {"progress", [](TExStringGrid* x, int r) { x->AddProgress(0, r, clRed, clWhite); }, ctProgress},
        {"progress pie", [](TExStringGrid* x, int r) { x->AddProgressPie(0, r, clRed, 35); }, ctProgressPie},
    };
    for (const Case& k : cases) {
        // Both orders are tried, because whichever comes second must not replace the first.
        for (bool nodeFirst : {true, false}) {
            SCOPED_TRACE(std::string(k.name) + (nodeFirst ? ", node first" : ", graphic first"));
            g->Clear();
            g->SetColCount(3);
            g->SetRowCount(7);
            for (int r = 0; r < 7; ++r) g->SetCells(1, r, "r" + std::to_string(r));
            if (nodeFirst) g->AddNode(1, 4);
            k.add(g, 1);
            if (!nodeFirst) g->AddNode(1, 4);
            ASSERT_TRUE(g->IsNode(1));
            EXPECT_EQ(g->GetNodeSpan(1), 4);
            // While both are present, the cell's type reports the graphic and IsNode reports the
            // node.
            EXPECT_EQ(g->GetCellType(0, 1), k.type);
            g->ContractNode(1);
            EXPECT_EQ(g->RowCount(), 4);
            // Rows 2, 3 and 4 are hidden, 7 - 3 = 4, so r5 stands at row 2.
            EXPECT_EQ(g->GetCellEx(1, 2), "r5");
            EXPECT_EQ(g->GetCellType(0, 1), k.type);
            // The first call frees the graphic and uncovers the node, which stays contracted with
            // its rows hidden. The second frees the node and shows them again, back to 7. The
            // third has nothing left and returns false.
            EXPECT_TRUE(g->FreeCellGraphic(0, 1));
            EXPECT_TRUE(g->IsNode(1));
            EXPECT_EQ(g->GetCellType(0, 1), ctNode);
            EXPECT_EQ(g->RowCount(), 4);
            EXPECT_TRUE(g->FreeCellGraphic(0, 1));
            EXPECT_FALSE(g->IsNode(1));
            EXPECT_EQ(g->RowCount(), 7);
            EXPECT_FALSE(g->FreeCellGraphic(0, 1));
        }
    }
}

TEST_F(GraphicsTest, IntegralHeightTrimsToWholeRows)
{
    g->SetBorderStyle(bsSingle);
    g->SetColCount(1);
    g->SetBounds(0, 0, 200, 100);
    ASSERT_EQ(g->Height(), 100);
    ASSERT_EQ(g->DefaultRowHeight(), 21);
    g->SetIntegralHeight(true);  // at once, not at the next change of bounds
    // (100 - 2) / 21 gives 4 whole rows, and 4 * 21 + 2 + 2 = 88.
    EXPECT_EQ(g->Height(), 88);
    g->SetIntegralHeight(false);
    g->SetBounds(0, 0, 200, 100);
    EXPECT_EQ(g->Height(), 100);
    g->SetIntegralHeight(true);
    // The height less the border (2) becomes whole rows of 21, and the border is added twice.
    struct Case {
        TFormBorderStyle border;
        int asked, given;
    };
    // The result may exceed what was asked: 87 gives 85 / 21 = 4 rows and again 88. The step comes
    // between 86, where 84 is exactly 4 rows, and 85, where 83 holds 3 rows and gives 63 + 4 = 67.
    // Without a border the height is a plain multiple of 21.
    for (const Case& k : {Case{bsSingle, 100, 88}, Case{bsSingle, 87, 88}, Case{bsSingle, 86, 88},
                          Case{bsSingle, 85, 67}, Case{bsSingle, 65, 67}, Case{bsSingle, 64, 46}, Case{bsNone, 100, 84},
                          Case{bsNone, 84, 84}, Case{bsNone, 83, 63}}) {
        g->SetBorderStyle(k.border);
        g->SetBounds(0, 0, 200, k.asked);
        EXPECT_EQ(g->Height(), k.given) << "asked " << k.asked << ", border " << int(k.border);
    }
}

TEST_F(GraphicsTest, ThemeAdaptWithoutVisualStyles)
{
    g->ThemeAdapt();
    EXPECT_EQ(g->ActiveCellColor(), clWhite);
    // TColor keeps blue in the high byte, so this is a light blue: red B3, green D9, blue FF.
    EXPECT_EQ(g->ActiveCellColorTo(), TColor(0xFFD9B3));
}

TEST_F(GraphicsTest, PictureSizesByStretchMode)
{
    TPicture* pic = g->CreatePicture(2, 2, false, noStretch, 0, haLeft, vaTop);
    // The size is set after the picture is attached. The cell works with this same object, so the
    // size checks below see 100 by 50.
    pic->Bitmap()->SetSize(100, 50);
    TCellGraphic* gr = g->GetCellGraphic(2, 2);
    struct Case {
        TStretchMode mode;
        int w, h;
    };
    // The room is 40 by 40. Keeping the ratio of 100 to 50 gives 40 by 20, and without stretching
    // the picture keeps its own size even where it exceeds the room.
    for (const Case& k : {Case{Stretch, 40, 40}, Case{StretchWithAspectRatio, 40, 20}, Case{Shrink, 40, 40},
                          Case{ShrinkWithAspectRatio, 40, 20}, Case{noStretch, 100, 50}}) {
        // For pictures CellAngle holds the stretch mode, not a rotation.
        gr->CellAngle = k.mode;
        const TSize s = gr->GetPictureSize(40, 40, false);
        EXPECT_EQ(s.cx, k.w) << k.mode;
        EXPECT_EQ(s.cy, k.h) << k.mode;
    }
    TBitmap* b = g->CreateBitmap(3, 2, false, haLeft, vaTop);
    b->SetSize(10, 8);
    EXPECT_EQ(g->GetBitmap(3, 2), b);
    EXPECT_EQ(g->GetCellGraphicSize(3, 2).cx, 10);
    g->SetCellEx(3, 2, "text");  // a bitmap not beside the text takes no room of its own
    EXPECT_EQ(g->GetCellGraphicSize(3, 2).cx, 0);
    EXPECT_EQ(g->GetCellEx(3, 2), "text");
    EXPECT_TRUE(g->RemoveBitmap(3, 2));
}

TEST_F(GraphicsTest, RadioGroupsStepThroughTheirItems)
{
    // The cell starts with no items and index -1; the returned list is filled afterwards.
    base::TStrings* items = g->CreateRadio(2, 2, 1, -1);
    items->Add("fore");
    items->Add("aft");
    g->SetCellEx(2, 2, "aft");
    EXPECT_TRUE(g->IsRadio(2, 2));
    // With index -1 the current item is found by the cell's text: "aft" is item 1, the last, so
    // the step goes to item 0.
    EXPECT_TRUE(g->ToggleRadio(2, 2, false));
    EXPECT_EQ(g->GetCellEx(2, 2), "fore");  // past the end it wraps
    int idx = 5;
    EXPECT_TRUE(g->GetRadioIdx(2, 2, idx));
    // Stepping by text leaves the index at -1. Once SetRadioIdx gives it a real value, the next
    // toggle moves the index from 0 to 1, and the text is "aft" again.
    EXPECT_EQ(idx, -1);
    g->SetRadioIdx(2, 2, 0);
    EXPECT_TRUE(g->ToggleRadio(2, 2, false));
    EXPECT_TRUE(g->GetRadioIdx(2, 2, idx));
    EXPECT_EQ(idx, 1);
    EXPECT_EQ(g->GetCellEx(2, 2), "aft");
    EXPECT_FALSE(g->ToggleRadio(3, 3, false));
}

TEST_F(GraphicsTest, BitButtonsDrawTheirGlyphLeftOfTheCaption)
{
    TBitmap glyph(10, 10);
    glyph.Canvas()->Brush().SetColor(clWhite);  // the corner colour is the transparent one
    glyph.Canvas()->FillRect({0, 0, 10, 10});
    glyph.Canvas()->Brush().SetColor(clRed);
    // FillRect leaves out the right and bottom edges, so the red square is 6 by 6 with a white
    // ring 2 pixels wide round it.
    glyph.Canvas()->FillRect({2, 2, 8, 8});
    g->SetColWidths(2, 90);
    g->SetRowHeights(2, 30);
    g->AddBitButton(2, 2, 80, 24, "Go", &glyph, haLeft, vaTop);
    EXPECT_EQ(g->GetCellType(2, 2), ctBitButton);
    EXPECT_TRUE(g->HasButton(2, 2));
    TBitmap* own = g->CreateBitButton(3, 2, 40, 20, "Own", haLeft, vaTop);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(g->GetCellType(3, 2), ctBitButton);
    auto shot = PaintToBitmap(g);
    const TRect cell = g->CellRect(2, 2);
    int red = 0;
    // Starts inside out so that the first red pixel sets all four sides. Right and Bottom here are
    // the last red pixels, not one past them.
    TRect box{10000, 10000, -1, -1};
    for (int y = cell.Top; y < cell.Bottom; ++y)
        for (int x = cell.Left; x < cell.Left + 16; ++x)
            if (ColorToRGB(shot->Canvas()->Pixel(x, y)) == 0x0000FF) {
                ++red;
                box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x), std::max(box.Bottom, y)};
            }
    // 6 * 6 = 36: the glyph is drawn once, unscaled, within the first 16 columns of the cell.
    EXPECT_EQ(red, 36);  // the glyph's square, at the button's left
    // the glyph's white corners let the button face show round the square
    const COLORREF face = ColorToRGB(clBtnFace);
    // Two pixels out from the square is the glyph's own outer corner, so the button face there
    // proves the white was treated as transparent.
    EXPECT_EQ(ColorToRGB(shot->Canvas()->Pixel(box.Left - 2, box.Top - 2)), face);
    EXPECT_EQ(ColorToRGB(shot->Canvas()->Pixel(box.Right + 2, box.Bottom + 2)), face);
    // RemoveButton takes bitmap buttons as well as plain ones.
    EXPECT_TRUE(g->RemoveButton(2, 2));
    EXPECT_EQ(g->GetCellType(2, 2), ctEmpty);
}

TEST_F(GraphicsTest, FilePicturesTheCellOwns)
{
    TFilePicture* p = g->CreateFilePicture(2, 2, false, noStretch, 0, haLeft, vaTop);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(g->GetCellType(2, 2), ctFilePicture);
    EXPECT_EQ(g->GetFilePicture(2, 2), p);
    EXPECT_EQ(g->GetFilePicture(2, 3), nullptr);
    EXPECT_EQ(g->GetPicture(2, 2), nullptr);  // not a plain picture
    EXPECT_TRUE(g->RemoveFilePicture(2, 2));  // frees the owned picture (checked under ASan)
    EXPECT_EQ(g->GetFilePicture(2, 2), nullptr);
}

TEST_F(GraphicsTest, ChildRowsGrowAndShrinkTheirNodes)
{
    g->SetRowCount(9);
    for (int r = 1; r < 9; ++r) g->SetCells(1, r, "r" + std::to_string(r));
    g->AddNode(1, 5);  // A: rows 1..5
    g->AddNode(2, 2);  // B inside A: rows 2..3
    g->AddNode(6, 2);  // C: rows 6..7
    g->InsertChildRow(3);  // under row 3, a child of B
    // The new row 4 lengthens both nodes around it, B from 2 to 3 and A from 5 to 6. C lies below,
    // so it moves but keeps its span.
    EXPECT_EQ(g->GetNodeSpan(2), 3);
    EXPECT_EQ(g->GetNodeSpan(1), 6);
    EXPECT_EQ(g->GetNodeSpan(7), 2);  // C moved down one row
    EXPECT_TRUE(g->IsNode(7));
    EXPECT_EQ(g->Cells(1, 4), "");
    EXPECT_EQ(g->Cells(1, 5), "r4");
    // Depth 2, since the new row lies inside both A and B.
    EXPECT_EQ(g->NodeIndent(4) / g->CellNode().NodeIndent(), 2);
    g->RemoveChildRow(4);
    EXPECT_EQ(g->GetNodeSpan(2), 2);
    EXPECT_EQ(g->GetNodeSpan(1), 5);
    EXPECT_TRUE(g->IsNode(6));
    EXPECT_EQ(g->Cells(1, 4), "r4");
    // hidden rows of a contracted node below keep their place
    g->ContractNode(6);
    // Row 4 belongs to A but not to B, so A alone grows to 6. C moves to row 7 while contracted,
    // and its hidden r7 has to move with it, to row 8.
    g->InsertChildRow(4);
    g->ExpandNode(7);
    EXPECT_EQ(g->Cells(1, 8), "r7");
    EXPECT_EQ(g->GetNodeSpan(1), 6);
    g->RemoveChildRow(2);  // a node row is no child row
    EXPECT_TRUE(g->IsNode(2));
}
