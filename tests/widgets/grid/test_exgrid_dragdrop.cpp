// Dragging cells, rows and columns within a grid and between two grids with the mouse,
// and dropping text, rich text, columns and file lists on a grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/TestRig.h"
#include "platform/forms/DragDrop.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/system/Clipboard.h"
#include "tests/support/TestSupport.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/GrdDD.h"

using namespace platform;
using namespace grid;

namespace {

// Data from elsewhere: any formats with any blocks, or none listed at all.
struct Foreign : TDataObject {
    using Blocks = std::vector<std::pair<unsigned, std::string>>;
    // Given no blocks, the object offers no format at all: the enumeration still succeeds, with an
    // empty list.
    explicit Foreign(Blocks b = {}) : blocks(std::move(b)) {}
    Blocks blocks;
    // When false, EnumFormats fails although it has already filled the list, so a caller has to go
    // by the result and not by the list.
    bool listable = true;
    // Answers from the same blocks that GetData delivers, so the two agree here; a test that needs
    // them to disagree overrides this one.
    HRESULT QueryGetData(unsigned f) const override
    {
        for (auto& b : blocks)
            if (b.first == f) return S_OK;
        return DV_E_FORMATETC;
    }
    // Delivers the first block of the format byte for byte, with no terminator added and no length
    // checked. For an unknown format the caller's string keeps what it held.
    HRESULT GetData(unsigned f, std::string& block) const override
    {
        for (auto& b : blocks)
            if (b.first == f) {
                block = b.second;
                return S_OK;
            }
        return DV_E_FORMATETC;
    }
    // Formats are appended in the order of the blocks; the caller's vector is not cleared first.
    bool EnumFormats(std::vector<unsigned>& formats) const override
    {
        for (auto& b : blocks) formats.push_back(b.first);
        return listable;
    }
};

// CF_TEXT ends with a NUL, so one is added here. A test that wants unterminated text builds a
// Foreign directly.
Foreign TextData(const std::string& text) { return Foreign{{{CF_TEXT, text + '\0'}}}; }
Foreign FileData(const std::vector<std::string>& files, bool wide = false)
{
    return Foreign{{{CF_HDROP, MakeFileDropBlock(files, wide)}}};
}

// Two grids stand side by side on one form, a from x = 0 to 280 and b from x = 300, so a drag
// between them crosses a gap. Both log into the one list of events, which therefore also shows the
// order in which source and target were told.
struct DragDropTest : ::testing::Test {
    TForm* form = nullptr;
    TExStringGrid *a = nullptr, *b = nullptr;
    std::vector<std::string> events;

    // The form is both owner and parent of the grid, and TearDown frees nothing but the form. The
    // tag starts each cell's text and each log entry, so both tell which grid they came from.
    TExStringGrid* NewGrid(int left, const std::string& tag)
    {
        auto* g = new TExStringGrid(form);
        g->SetParent(form);
        g->SetBounds(left, 0, 280, 200);
        Fill(g, tag);
        g->DragDropSettings.OleDropSource = true;
        g->DragDropSettings.SetOleDropTarget(true);
        // The handlers receive the row before the column, while Cell prints the column first: "a
        // start 2,0" is column 2 of the header row.
        g->OnOleDragStart = [this, tag](TObject*, int r, int c) { Log(tag + " start " + Cell(c, r)); };
        g->OnOleDragStop = [this, tag](TObject*, int e) { Log(tag + " stop " + std::to_string(e)); };
        // Both corners of the rectangle are inclusive: a block of 2 x 2 cells dropped on column 2,
        // row 3 is logged as "2,3-3,4".
        g->OnOleDropped = [this, tag](TObject*, const TRect& R) {
            Log(tag + " dropped " + Cell(R.Left, R.Top) + "-" + Cell(R.Right, R.Bottom));
        };
        g->OnOleDropCol = [this, tag](TObject*, int r, int c, int col) {
            Log(tag + " col " + std::to_string(col) + " at " + Cell(c, r));
        };
        return g;
    }
    // 4 x 6 cells, one fixed column and row, each named after its place.
    static void Fill(TExStringGrid* g, const std::string& tag)
    {
        // Tests also call this between cases to undo inserted rows and changed texts. It restores
        // counts, fixed cells and texts but leaves options, drag settings and handlers as they
        // are, so a case that changes those has to reset them itself.
        g->SetColCount(4);
        g->SetRowCount(6);
        g->SetFixedCols(1);
        g->SetFixedRows(1);
        g->SetDefaultRowHeight(24);
        // The column comes first in the text: "a21" was at column 2, row 1 of grid a. An expected
        // text thus tells where a moved cell started.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 6; ++r) g->SetCells(c, r, tag + std::to_string(c) + std::to_string(r));
    }
    static std::string Cell(int c, int r) { return std::to_string(c) + "," + std::to_string(r); }
    void Log(const std::string& s) { events.push_back(s); }
    void SetUp() override
    {
        EnsurePlatform();
        form = Construct<TForm>(Application);
        form->SetBounds(0, 0, 600, 240);
        a = NewGrid(0, "a");
        b = NewGrid(300, "b");
        form->Show();
        // The tests turn cells into screen points and send messages to the grids' handles, so both
        // grids must be on screen before any test body runs.
        ASSERT_TRUE(ProcessUntil([&] { return a->Showing() && b->Showing(); }));
    }
    void TearDown() override
    {
        // The error handler and the rich text switch belong to the process and not to a grid, so
        // they would carry over into the next test. The handler may also hold a reference to a
        // local of the test that has just ended.
        SetDragDropErrorHandler(nullptr);
        SetRTFAware(false);
        form->Free();
    }
    // The point is in the grid's client coordinates, and the cell has to be scrolled into view for
    // the mouse to reach it.
    static TPoint Mid(TExStringGrid* g, int c, int r)
    {
        const TRect R = g->CellRect(c, r);
        return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
    }
    // Presses on (c, r) of `from`, moves past the start distance, moves over (tc, tr) of
    // `to` and lets go there (Esc first when asked); keys are held throughout.
    void Drag(TExStringGrid* from, int c, int r, TExStringGrid* to, int tc, int tr, UINT keys = 0, bool escape = false)
    {
        const TPoint start = Mid(from, c, r);
        SendMouse(from, WM_LBUTTONDOWN, start.X, start.Y);
        // The messages go to the source's window even when the pointer is over the other grid, so
        // the target point is converted to the source's client coordinates. For a drag from a to b
        // it lies beyond a's right edge.
        const TPoint p = from->ScreenToClient(to->ClientToScreen(Mid(to, tc, tr)));
        // The rest of the gesture is queued before the drag begins, because the drag runs inside
        // the last SendMouse below and takes its input from the queue. Posted after that call,
        // these messages would come too late to end it.
        PostMessage(from->Handle(), WM_MOUSEMOVE, MK_LBUTTON | keys, MakeLParam(p.X, p.Y));
        if (escape) PostMessage(from->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
        // The release carries the modifier keys but not MK_LBUTTON, since the button is up by
        // then. Ctrl must still be down here for the drop to be a copy.
        PostMessage(from->Handle(), WM_LBUTTONUP, keys, MakeLParam(p.X, p.Y));
        SendMouse(from, WM_MOUSEMOVE, start.X + 6, start.Y, ssLeft);  // starts the drag, which takes the rest
        // Empties the queue, so that no message of this drag reaches the next one.
        Application->ProcessMessages();
    }
    // Starts at column 1 and so leaves out the fixed column; a test that cares about column 0
    // reads Cells itself.
    static std::string Row(TExStringGrid* g, int r)
    {
        std::string s;
        for (int c = 1; c < g->ColCount(); ++c) s += (c > 1 ? "|" : "") + g->Cells(c, r);
        return s;
    }
    // Enters, moves over (c, r) of g and drops data there with the keys; the effect comes back.
    int DropOn(TExStringGrid* g, int c, int r, const TDataObject& data, unsigned keys = 0,
               int allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE)
    {
        // Calls the grid's drop target directly, without a mouse or a source grid, so data of any
        // shape can be offered and no start or stop event is logged.
        TDropTarget* t = g->DragDropSettings.DropTarget();
        const TPoint at = g->ClientToScreen(Mid(g, c, r));
        // The effect goes in as what the source allows and comes back as what the target chose.
        int effect = allowed;
        t->DragEnter(data, keys | MK_LBUTTON, at, effect);
        // A target that refused on entering gets DragLeave and never Drop, so DROPEFFECT_NONE can
        // stem from either step: from here or from the drop itself.
        if (effect == DROPEFFECT_NONE) {
            t->DragLeave();
            return effect;
        }
        // DragEnter has overwritten the value with its own choice; without this the drop would be
        // offered that one effect instead of all the allowed ones.
        effect = allowed;
        t->Drop(data, keys, at, effect);
        return effect;
    }
};

// ---------------------------------------------------------------- cells with the mouse

TEST_F(DragDropTest, CellsDraggedToAnotherGridMoveThereOrCopyWithCtrl)
{
    // The press is on the lower right cell of the selection, yet the block's upper left cell lands
    // on the drop cell: columns 1-2, rows 1-2 go to columns 2-3, rows 3-4.
    a->SetSelection(TGridRect{1, 1, 2, 2});
    Drag(a, 2, 2, b, 2, 3);
    EXPECT_EQ(Row(b, 3), "b13|a11|a21");
    EXPECT_EQ(Row(b, 4), "b14|a12|a22");
    EXPECT_EQ(Row(a, 1), "||a31");
    EXPECT_EQ(Row(a, 2), "||a32");
    // The target reports the drop before the source reports its end. The number after "stop" is
    // the effect: 2 is a move, 1 a copy.
    EXPECT_EQ(events, (std::vector<std::string>{"a start 2,2", "b dropped 2,3-3,4", "a stop 2"}));
    // The target selects the cells that were filled, not just the cell that was dropped on.
    EXPECT_EQ(b->Selection().Left, 2);
    EXPECT_EQ(b->Selection().Bottom, 4);

    // Two cells of one column go down from the drop cell, here with Ctrl held.
    events.clear();
    a->SetSelection(TGridRect{3, 4, 3, 5});
    Drag(a, 3, 4, b, 1, 1, MK_CONTROL);
    EXPECT_EQ(b->Cells(1, 1), "a34");
    EXPECT_EQ(b->Cells(1, 2), "a35");
    EXPECT_EQ(a->Cells(3, 4), "a34");  // a copy leaves the source
    EXPECT_EQ(events.back(), "a stop 1");
}

// The first move the grid sees after the press is already outside it, so there is no cell of its
// own under the pointer; the start event must still name the pressed cell. This holds for a
// header, which drags a column, and for a body cell.
TEST_F(DragDropTest, AQuickMoveOffTheGridStillDragsThePressedCell)
{
    a->DragDropSettings.OleColumnDragDrop = true;
    const struct {
        int c, r, tc, tr;
        std::vector<std::string> events;
    } cases[] = {
        {2, 0, 1, 0, {"a start 2,0", "b col 2 at 1,0", "a stop 2"}},
        {2, 2, 2, 3, {"a start 2,2", "b dropped 2,3-2,3", "a stop 2"}},
    };
    for (const auto& k : cases) {
        events.clear();
        // A body cell is dragged as part of the selection, so it is selected first; the header
        // case needs no selection.
        if (k.r > 0) a->SetSelection(TGridRect{k.c, k.r, k.c, k.r});
        const TPoint start = Mid(a, k.c, k.r);
        SendMouse(a, WM_LBUTTONDOWN, start.X, start.Y);
        const TPoint p = a->ScreenToClient(b->ClientToScreen(Mid(b, k.tc, k.tr)));
        // The release is queued ahead of the move, because that move starts the drag and does not
        // return before it has ended.
        PostMessage(a->Handle(), WM_LBUTTONUP, 0, MakeLParam(p.X, p.Y));
        SendMouse(a, WM_MOUSEMOVE, p.X, p.Y, ssLeft);  // the first move is over the other grid already
        Application->ProcessMessages();
        EXPECT_EQ(events, k.events) << k.c << "," << k.r;
    }
    EXPECT_EQ(b->Cells(2, 3), "a22");
}

TEST_F(DragDropTest, CopyAlwaysKeepsMovedCellsAndEscCancels)
{
    // No key is held, so this would be a move that empties the source; the setting keeps the
    // cells.
    a->DragDropSettings.OleCopyAlways = true;
    a->SetSelection(TGridRect{1, 1, 1, 1});
    Drag(a, 1, 1, b, 1, 5);
    EXPECT_EQ(b->Cells(1, 5), "a11");
    EXPECT_EQ(a->Cells(1, 1), "a11");

    events.clear();
    a->SetSelection(TGridRect{2, 2, 2, 2});
    // Esc is queued between the move and the release, so it arrives when the pointer is already
    // over b. Neither the text nor the drop arrows may remain there.
    Drag(a, 2, 2, b, 3, 3, 0, true);
    EXPECT_EQ(b->Cells(3, 3), "b33");
    EXPECT_EQ(events, (std::vector<std::string>{"a start 2,2"}));  // no stop after a cancel
    for (TArrowDirection d : {arrUp, arrDown, arrLeft}) EXPECT_FALSE(b->ArrowWindow(d)->Visible());
}

TEST_F(DragDropTest, CellsMovedWithinAGridKeepWhatLandsOnTheirOldPlace)
{
    // Source and target overlap in cell 2,2, which is both emptied as source and filled with "a11"
    // as target. The source has to be read before anything is written, and the emptying must spare
    // the cells just filled, or "a11" would be lost.
    a->SetSelection(TGridRect{1, 1, 2, 2});
    Drag(a, 1, 1, a, 2, 2);
    EXPECT_EQ(Row(a, 1), "||a31");
    EXPECT_EQ(Row(a, 2), "|a11|a21");
    EXPECT_EQ(Row(a, 3), "a13|a12|a22");
}

TEST_F(DragDropTest, AClickOnTheSelectionWithoutMovingSelectsTheCell)
{
    // A press inside a selection may be the start of a drag, so the selection cannot collapse at
    // once. Only the release without a drag reduces it to the pressed cell, from 3 x 3 cells to
    // 2,2.
    a->SetSelection(TGridRect{1, 1, 3, 3});
    const TPoint p = Mid(a, 2, 2);
    SendMouse(a, WM_LBUTTONDOWN, p.X, p.Y);
    SendMouse(a, WM_MOUSEMOVE, p.X + 2, p.Y, ssLeft);  // within the start distance
    SendMouse(a, WM_LBUTTONUP, p.X + 2, p.Y);
    EXPECT_EQ(a->Selection().Left, 2);
    EXPECT_EQ(a->Selection().Right, 2);
    EXPECT_EQ(a->Row(), 2);
    EXPECT_TRUE(events.empty());
}

TEST_F(DragDropTest, ARefusedDragStartSelectsARangeInstead)
{
    // The handler is asked once the pointer has passed the start distance, and is given the cell
    // reached by then, 3,2, not the pressed one. Its refusal must also keep the start event from
    // being raised.
    a->OnOleDrag = [&](TObject*, int r, int c, const std::string& data, bool& allow) {
        Log("drag " + Cell(c, r) + " " + data);
        allow = false;
    };
    a->SetSelection(TGridRect{1, 1, 1, 1});
    const TPoint p = Mid(a, 1, 1), q = Mid(a, 3, 2);
    SendMouse(a, WM_LBUTTONDOWN, p.X, p.Y);
    SendMouse(a, WM_MOUSEMOVE, q.X, q.Y, ssLeft);
    SendMouse(a, WM_LBUTTONUP, q.X, q.Y);
    EXPECT_EQ(events, (std::vector<std::string>{"drag 3,2 a32"}));
    // The same press and move now act as an ordinary selection, stretched from the pressed cell
    // 1,1 to 3,2.
    EXPECT_EQ(a->Selection().Left, 1);
    EXPECT_EQ(a->Selection().Right, 3);
    EXPECT_EQ(a->Selection().Bottom, 2);
}

// ---------------------------------------------------------------- rows

TEST_F(DragDropTest, RowsMoveBetweenGridsAndWithinAGrid)
{
    // With row selection, whole rows are carried. OleInsertRows makes the target push its rows
    // down instead of overwriting them, and OleRemoveRows makes the source delete the rows instead
    // of emptying their cells.
    for (TExStringGrid* g : {a, b}) {
        g->SetOptions(g->Options() | goRowSelect);
        g->DragDropSettings.OleRemoveRows = true;
        g->DragDropSettings.OleInsertRows = true;
    }
    a->SetSelection(TGridRect{1, 2, 3, 3});
    Drag(a, 1, 2, b, 2, 1);
    // Two rows are added to b's six and taken from a's six. The drop was on column 2, but the rows
    // still start at the first column after the fixed one.
    EXPECT_EQ(b->RowCount(), 8);
    EXPECT_EQ(Row(b, 1), "a12|a22|a32");
    EXPECT_EQ(Row(b, 2), "a13|a23|a33");
    EXPECT_EQ(Row(b, 3), "b11|b21|b31");
    EXPECT_EQ(a->RowCount(), 4);
    EXPECT_EQ(Row(a, 2), "a14|a24|a34");

    // within one grid: the last row to the top; the inserted row moves the dragged one down
    b->SetSelection(TGridRect{1, 7, 3, 7});
    // Inserting at row 1 moves the dragged row from 7 to 8 before it is removed. Removing row 7 by
    // its old number would delete "b14" and leave "b15" twice.
    Drag(b, 1, 7, b, 1, 1);
    EXPECT_EQ(b->RowCount(), 8);
    EXPECT_EQ(Row(b, 1), "b15|b25|b35");
    EXPECT_EQ(Row(b, 2), "a12|a22|a32");
    EXPECT_EQ(Row(b, 7), "b14|b24|b34");
}

// Within one grid, rows r1..r8 under a fixed row: every selection (top and length) dropped
// on every row. Above or below the rows it moves them there; onto or inside them it leaves
// the grid as it was: no row is lost or doubled.
TEST_F(DragDropTest, RowsDraggedOntoInsideOrBesideThemselvesMoveOnce)
{
    // The expected order is worked out on a plain list of row numbers, independently of the grid,
    // and compared after each drag.
    a->SetOptions(a->Options() | goRowSelect);
    a->DragDropSettings.OleRemoveRows = true;
    a->DragDropSettings.OleInsertRows = true;
    // Nine rows of 18 pixels take about 162 of the grid's 200, so every row can be pressed and
    // dropped on without scrolling.
    a->SetDefaultRowHeight(18);
    // Reads two columns of each row, so a row whose cells were torn apart shows up as well as one
    // that is lost or doubled.
    auto order = [&] {
        std::string s;
        for (int r = 1; r < a->RowCount(); ++r) s += (r > 1 ? " " : "") + a->Cells(1, r) + "/" + a->Cells(2, r);
        return s;
    };
    int drags = 0;
    for (int top = 1; top <= 8; ++top)
        for (int len = 1; top + len - 1 <= 8; ++len)
            for (int drop = 1; drop <= 8; ++drop) {
                // Each pass starts from the same rows and the same scroll position: a drag may
                // have scrolled the view, and the mouse points are computed from what is visible.
                a->SetColCount(3);
                a->SetRowCount(9);
                a->SetTopRow(1);
                for (int r = 1; r < 9; ++r) {
                    a->SetCells(1, r, "r" + std::to_string(r));
                    a->SetCells(2, r, "s" + std::to_string(r));
                }
                // the rows as they must end: the block just above the drop row, or where it was
                const int bottom = top + len - 1;
                // The rows outside the block, in their order. With rows 2..3 dragged they are 1 4
                // 5 6 7 8.
                std::vector<int> rows;
                for (int r = 1; r <= 8; ++r)
                    if (r < top || r > bottom) rows.push_back(r);
                std::vector<int> block;
                for (int r = top; r <= bottom; ++r) block.push_back(r);
                // The row the block must end up above. Dropped on row 5, rows 2..3 give 1 4 2 3 5
                // 6 7 8; dropped on row 3, inside themselves, they go back above row 4, which is
                // where they were.
                const int above = drop >= top && drop <= bottom ? bottom + 1 : drop;
                // When the block reaches row 8 and is dropped on itself, the row sought is 9,
                // which is not in the list; find then returns the end and the block is appended,
                // again its old place.
                rows.insert(std::find(rows.begin(), rows.end(), above), block.begin(), block.end());
                std::string want;
                for (std::size_t k = 0; k < rows.size(); ++k)
                    want += (k ? " " : "") + std::string("r") + std::to_string(rows[k]) + "/s" + std::to_string(rows[k]);
                events.clear();
                a->SetSelection(TGridRect{1, top, 2, bottom});
                Drag(a, 1, top, a, 1, drop);
                ++drags;
                // A fatal check, so that the first wrong drag stops the test with its own message
                // instead of being followed by hundreds more.
                ASSERT_EQ(order(), want) << "rows " << top << ".." << bottom << " dropped on row " << drop;
                ASSERT_EQ(a->RowCount(), 9) << "rows " << top << ".." << bottom << " dropped on row " << drop;
            }
    // There are 8 + 7 + ... + 1 = 36 selections, each dropped on 8 rows. The count guards against
    // loops that silently skip some.
    EXPECT_EQ(drags, 36 * 8);
}

TEST_F(DragDropTest, DroppedLinesGoAsRowsAndSelectWhatTheyFill)
{
    // Tabs separate columns and line ends separate rows. Overwriting keeps 6 rows; inserting two
    // lines gives 8, with empty fixed cells in the new rows and the old row 2 at row 4. A line end
    // after the last line adds no further row.
    const struct {
        bool insert;
        std::string text;
        int rows;
        std::string row2, row3, row4;
        std::string dropped;
    } cases[] = {
        {false, "a\tb\r\nc\td", 6, "b02|a|b", "b03|c|d", "b04|b14|b24", "b dropped 1,2-2,3"},
        {true, "x\r\ny", 8, "|x|", "|y|", "b02|b12|b22", "b dropped 1,2-1,3"},
        {true, "x\r\ny\r\n", 8, "|x|", "|y|", "b02|b12|b22", "b dropped 1,2-1,3"},
    };
    for (const auto& k : cases) {
        Fill(b, "b");
        b->DragDropSettings.OleInsertRows = k.insert;
        EXPECT_EQ(DropOn(b, 1, 2, TextData(k.text)), DROPEFFECT_MOVE) << k.text;
        EXPECT_EQ(b->RowCount(), k.rows) << k.text;
        // The fixed column is read too, unlike in Row: it keeps its text when cells are
        // overwritten and is empty in an inserted row.
        EXPECT_EQ(b->Cells(0, 2) + "|" + b->Cells(1, 2) + "|" + b->Cells(2, 2), k.row2) << k.text;
        EXPECT_EQ(b->Cells(0, 3) + "|" + b->Cells(1, 3) + "|" + b->Cells(2, 3), k.row3) << k.text;
        EXPECT_EQ(b->Cells(0, 4) + "|" + b->Cells(1, 4) + "|" + b->Cells(2, 4), k.row4) << k.text;
        EXPECT_EQ(events.back(), k.dropped) << k.text;
    }
}

// ---------------------------------------------------------------- columns

TEST_F(DragDropTest, AHeaderDragCarriesItsColumnToAnotherGridsHeader)
{
    // A press on the header drags a column only with this setting. The grids just report the
    // column and the place; moving it is left to the handler of OnOleDropCol.
    a->DragDropSettings.OleColumnDragDrop = true;
    Drag(a, 2, 0, b, 1, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"a start 2,0", "b col 2 at 1,0", "a stop 2"}));
    EXPECT_FALSE(a->PopupButton()->Visible());
    EXPECT_EQ(Row(a, 0), "a10|a20|a30");  // the grids move no column themselves
    EXPECT_EQ(Row(b, 0), "b10|b20|b30");

    events.clear();
    Drag(a, 2, 0, b, 1, 3);  // a body row refuses a column
    // As after Esc, a drag that ends without a drop has a start event but no stop event.
    EXPECT_EQ(events, (std::vector<std::string>{"a start 2,0"}));

    events.clear();
    Drag(a, 2, 0, a, 3, 0);  // within the grid
    EXPECT_EQ(events, (std::vector<std::string>{"a start 2,0", "a col 2 at 3,0", "a stop 2"}));
}

TEST_F(DragDropTest, AColumnDragShowsTheColumnArrowsOverTheHeaderOnly)
{
    // The arguments are the text, the column and the rich text. A column of 0 or more makes this a
    // column drag; -1 is used for plain cell data.
    const TSourceDataObject column("", 3, "");
    TDropTarget* t = b->DragDropSettings.DropTarget();
    int effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    t->DragEnter(column, MK_LBUTTON, b->ClientToScreen(Mid(b, 2, 0)), effect);
    EXPECT_EQ(effect, DROPEFFECT_MOVE);
    EXPECT_TRUE(b->ArrowWindow(arrDown)->Visible());
    EXPECT_TRUE(b->ArrowWindow(arrUp)->Visible());
    // Only X matters here, so the 0 for Y is a filler. The arrow's window starts 5 pixels left of
    // the column's edge, which centres it there.
    EXPECT_EQ(b->ArrowWindow(arrDown)->Left(), b->ClientToScreen({b->CellRect(2, 0).Left - 5, 0}).X);
    EXPECT_FALSE(b->ArrowWindow(arrLeft)->Visible());
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // DragOver gets no data object: the target goes by what it learned in DragEnter, so a change
    // from column to text needs a new DragEnter.
    t->DragOver(MK_LBUTTON, b->ClientToScreen(Mid(b, 2, 2)), effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_FALSE(b->ArrowWindow(arrDown)->Visible());
    // text over a body cell shows the row arrow at the row's top
    const Foreign text = TextData("t");
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    t->DragEnter(text, MK_LBUTTON, b->ClientToScreen(Mid(b, 2, 3)), effect);
    EXPECT_EQ(effect, DROPEFFECT_MOVE);
    EXPECT_TRUE(b->ArrowWindow(arrLeft)->Visible());
    EXPECT_EQ(b->ArrowWindow(arrLeft)->Top(), b->ClientToScreen({0, b->CellRect(2, 3).Top - 5}).Y);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    t->DragOver(MK_LBUTTON, b->ClientToScreen(Mid(b, 2, 0)), effect);  // text over the header
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    t->DragLeave();
    EXPECT_FALSE(b->ArrowWindow(arrLeft)->Visible());
}

// A right-to-left grid shows the drop marks at the edges as it shows them: the column's
// at its right edge, the row's arrow right of the row, pointing left.
TEST_F(DragDropTest, TheDropArrowsOfARightToLeftGridStandAtTheMirroredEdges)
{
    b->SetGridOrientation(true);
    // CellRect gives the place before mirroring and ShownRect the place on screen. The fixture's
    // Mid uses CellRect alone and would point at the wrong column in this grid.
    auto shown = [&](int c, int r) { return b->ShownRect(b->CellRect(c, r)); };
    auto mid = [&](int c, int r) {
        const TRect s = shown(c, r);
        return b->ClientToScreen(TPoint{(s.Left + s.Right) / 2, (s.Top + s.Bottom) / 2});
    };
    const TSourceDataObject column("", 3, "");
    TDropTarget* t = b->DragDropSettings.DropTarget();
    int effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    t->DragEnter(column, MK_LBUTTON, mid(2, 0), effect);
    EXPECT_EQ(effect, DROPEFFECT_MOVE);
    ASSERT_TRUE(b->ArrowWindow(arrDown)->Visible());
    // The edge is the right one, since that is where a column begins when reading from right to
    // left. The two column arrows differ by one pixel, 5 against 6.
    EXPECT_EQ(b->ArrowWindow(arrDown)->Left(), b->ClientToScreen({shown(2, 0).Right - 5, 0}).X);
    EXPECT_EQ(b->ArrowWindow(arrUp)->Left(), b->ClientToScreen({shown(2, 0).Right - 6, 0}).X);
    EXPECT_EQ(b->ArrowWindow(arrUp)->Top(), b->ClientToScreen({0, shown(2, 0).Bottom}).Y);
    const Foreign text = TextData("t");
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    t->DragEnter(text, MK_LBUTTON, mid(2, 3), effect);
    EXPECT_EQ(effect, DROPEFFECT_MOVE);
    // The row mark is a different window here: arrRight, one pixel beyond the cell's right edge,
    // takes the place of arrLeft.
    EXPECT_FALSE(b->ArrowWindow(arrLeft)->Visible());
    ASSERT_TRUE(b->ArrowWindow(arrRight)->Visible());
    EXPECT_EQ(b->ArrowWindow(arrRight)->Left(), b->ClientToScreen({shown(2, 3).Right + 1, 0}).X);
    EXPECT_EQ(b->ArrowWindow(arrRight)->Top(), b->ClientToScreen({0, shown(2, 3).Top - 5}).Y);
    t->DragLeave();
    EXPECT_FALSE(b->ArrowWindow(arrRight)->Visible());
}

// ---------------------------------------------------------------- files and rich text

TEST_F(DragDropTest, OneCSVFileDroppedIsLoaded)
{
    testsupport::TempDir dir;
    const std::string csv = dir.file("data.csv"), upper = dir.file("MORE.CSV"), bak = dir.file("data.csv.bak");
    // All the files exist and have the same valid content, so a refusal can only come from their
    // number or name.
    for (const std::string& f : {csv, upper, bak}) std::ofstream(f) << "x,y\n1,2\n";
    std::vector<std::string> asked;
    // Before a file is loaded, this handler is asked with the file's path as data and -1,-1 as the
    // place, since the file replaces the grid's contents rather than going to a cell.
    b->OnOleDrop = [&](TObject*, int r, int c, const std::string& data, bool&) {
        asked.push_back(Cell(c, r) + " " + data);
    };
    const struct {
        std::vector<std::string> files;
        bool wide;
        int effect;
        std::string cell00;
    } cases[] = {
        {{csv, upper}, false, DROPEFFECT_NONE, "b00"},  // two files: nothing
        {{bak}, false, DROPEFFECT_NONE, "b00"},         // .csv inside the name is no CSV file
        {{csv}, false, DROPEFFECT_MOVE, "x"},
        {{upper}, true, DROPEFFECT_MOVE, "x"},
    };
    for (const auto& k : cases) {
        // The drop is on cell 1,1 but loading starts at 0,0, so this corner tells whether a file
        // was loaded; it is set anew because an earlier case may have overwritten it.
        b->SetCells(0, 0, "b00");
        EXPECT_EQ(DropOn(b, 1, 1, FileData(k.files, k.wide)), k.effect) << k.files[0];
        EXPECT_EQ(b->Cells(0, 0), k.cell00) << k.files[0];
    }
    // The refused drops never got as far as asking, and the upper case name was accepted like the
    // lower case one.
    EXPECT_EQ(asked, (std::vector<std::string>{"-1,-1 " + csv, "-1,-1 " + upper}));
    EXPECT_TRUE(events.empty());

    // Unlike OnOleDrop, this handler is told the cell under the pointer, and its refusal alone is
    // enough to keep the file from being loaded.
    b->OnOleDropFile = [&](TObject*, int r, int c, const std::string&, bool& allow) {
        Log("file at " + Cell(c, r));
        allow = false;
    };
    b->SetCells(0, 0, "b00");
    EXPECT_EQ(DropOn(b, 1, 1, FileData({csv})), DROPEFFECT_NONE);  // the loaded file left 2 x 2 cells
    EXPECT_EQ(b->Cells(0, 0), "b00");
    EXPECT_EQ(events, (std::vector<std::string>{"file at 1,1"}));
}

TEST_F(DragDropTest, RichTextGoesWholeIntoOneCellOnlyWhileTheSwitchIsOn)
{
    // The object carries both forms of the same data. With the switch off the text is taken and
    // its tab splits it over two cells.
    const TSourceDataObject data("p\tq", -1, "{\\rtf1 r}");
    EXPECT_EQ(DropOn(b, 1, 1, data), DROPEFFECT_MOVE);
    EXPECT_EQ(Row(b, 1), "p|q|b31");
    // The grid's setting also turns on the switch for the whole process, which the data object
    // consults before it hands out rich text; TearDown turns it off again.
    b->DragDropSettings.SetOleDropRTF(true);
    EXPECT_TRUE(RTFAware());
    EXPECT_EQ(DropOn(b, 1, 2, data), DROPEFFECT_MOVE);
    EXPECT_EQ(Row(b, 2), "{\\rtf1 r}|b22|b32");
}

// ---------------------------------------------------------------- refusals and foreign data

TEST_F(DragDropTest, ARefusedDropChangesNothingAndRaisesNoDroppedEvent)
{
    b->OnOleDrop = [&](TObject*, int r, int c, const std::string& data, bool& allow) {
        Log("drop " + Cell(c, r) + " " + data);
        allow = false;
    };
    a->SetSelection(TGridRect{1, 1, 1, 1});
    Drag(a, 1, 1, b, 2, 2);
    // The handler saw the cell and the text, but neither the target's dropped event nor the
    // source's stop event follows a refusal.
    EXPECT_EQ(events, (std::vector<std::string>{"a start 1,1", "drop 2,2 a11"}));
    EXPECT_EQ(b->Cells(2, 2), "b22");
    EXPECT_EQ(a->Cells(1, 1), "a11");  // the source keeps what was refused
}

TEST_F(DragDropTest, OnlyAllowedEffectsAreAnswered)
{
    // Without a key a move is preferred and a copy is taken when only that is allowed. Ctrl
    // insists on a copy: when only a move is allowed, the answer is none rather than a move.
    const struct {
        unsigned keys;
        int allowed, effect;
    } cases[] = {
        {0, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE},
        {MK_CONTROL, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY},
        {0, DROPEFFECT_COPY, DROPEFFECT_COPY},
        {MK_CONTROL, DROPEFFECT_MOVE, DROPEFFECT_NONE},
        {0, DROPEFFECT_NONE, DROPEFFECT_NONE},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(StandardEffect(k.keys, k.allowed), k.effect) << k.keys << " " << k.allowed;
        const Foreign text = TextData("z");
        TDropTarget* t = b->DragDropSettings.DropTarget();
        // The same table is checked through the grid, so that its target gives the answer of
        // StandardEffect and not a choice of its own.
        int effect = k.allowed;
        t->DragEnter(text, k.keys | MK_LBUTTON, b->ClientToScreen(Mid(b, 1, 1)), effect);
        EXPECT_EQ(effect, k.effect) << k.keys << " " << k.allowed;
        t->DragLeave();
    }
}

TEST_F(DragDropTest, ForeignDataIsCheckedAndReadWithinItsBounds)
{
    std::vector<std::string> reported;
    SetDragDropErrorHandler([&](const std::string& m) { reported.push_back(m); });
    Foreign unlisted = TextData("u");
    // The text itself could be had; only the listing fails. The failure is reported once and the
    // drop is refused.
    unlisted.listable = false;
    EXPECT_EQ(DropOn(b, 1, 1, unlisted), DROPEFFECT_NONE);
    EXPECT_EQ(reported, (std::vector<std::string>{"Cannot get the format enumerator"}));

    const Foreign listedOnly{{{CF_TEXT, "never"}}};
    // Only the query is overridden, so the format is listed and GetData would still deliver it. A
    // refusal by the query has to be enough.
    struct Refusing : Foreign {
        HRESULT QueryGetData(unsigned) const override { return DV_E_FORMATETC; }
    } refusing;
    refusing.blocks = listedOnly.blocks;
    EXPECT_EQ(DropOn(b, 1, 1, refusing), DROPEFFECT_NONE);  // listed but not to be had

    // A column number takes 4 bytes and this block has 2. The length is given explicitly because
    // the text contains a NUL.
    const Foreign shortColumn{{{ColumnFormat(), std::string("\x02\x00", 2)}}};
    EXPECT_EQ(DropOn(b, 1, 0, shortColumn), DROPEFFECT_NONE);
    // The text has no NUL, so reading has to stop at the block's length.
    const Foreign unterminated{{{CF_TEXT, "abc"}}};
    EXPECT_EQ(DropOn(b, 1, 1, unterminated), DROPEFFECT_MOVE);
    EXPECT_EQ(b->Cells(1, 1), "abc");

    // The block begins with the offset of the names, low byte first. 0xF0 makes it at least 240,
    // far more than a block with one name of 14 characters holds.
    std::string files = MakeFileDropBlock({"/nowhere/x.csv"}, false);
    files[0] = char(0xF0);  // the names' offset past the block
    EXPECT_EQ(DropOn(b, 1, 1, Foreign{{{CF_HDROP, files}}}), DROPEFFECT_NONE);
    std::string wide = MakeFileDropBlock({"/nowhere/y.csv"}, true);
    // The wide block ends with the last letter, the name's NUL and the list's NUL, 2 bytes each.
    // Cutting 5 of these 6 bytes leaves half of the "v", which is dropped: the name read is
    // "/nowhere/y.cs".
    wide.resize(wide.size() - 5);  // cut inside the last character
    std::vector<std::string> names;
    EXPECT_TRUE(TEnumFormats(Foreign{{{CF_HDROP, wide}}}).SomeFiles(names));
    EXPECT_EQ(names, (std::vector<std::string>{"/nowhere/y.cs"}));
    // Five bytes are fewer than the header of a file block, so there is not even an offset to
    // read.
    EXPECT_EQ(TEnumFormats(Foreign{{{CF_HDROP, "short"}}}).SomeFiles(names), false);
    EXPECT_EQ(Row(b, 2), "b12|b22|b32");
}

// ---------------------------------------------------------------- the data objects

TEST(GridDataObject, TextAndColumnObjectsOfferTheirFormats)
{
    // This test has no fixture, so it starts the platform and sets the rich text switch itself,
    // both before and after use.
    EnsurePlatform();
    SetRTFAware(false);
    const TSourceDataObject text("ab", -1, "{\\rtf1}");
    std::vector<unsigned> formats;
    ASSERT_TRUE(text.EnumFormats(formats));
    // Rich text is listed even while the switch is off, though GetData then refuses it. A listed
    // format is therefore no promise of data.
    EXPECT_EQ(formats, (std::vector<unsigned>{CF_TEXT, CF_UNICODETEXT, CF_RTF()}));
    std::string block;
    EXPECT_EQ(text.GetData(CF_RTF(), block), DV_E_FORMATETC);
    EXPECT_EQ(text.GetData(ColumnFormat(), block), DV_E_FORMATETC);
    SetRTFAware(true);
    EXPECT_EQ(text.GetData(CF_RTF(), block), S_OK);
    // Seven characters and the terminating NUL, which is part of the block.
    EXPECT_EQ(block, std::string("{\\rtf1}\0", 8));
    SetRTFAware(false);

    const TSourceDataObject column("", 7, "");
    ASSERT_TRUE(column.EnumFormats(formats));
    EXPECT_EQ(formats.size(), 4u);
    // These formats are listed but have no data in a column object, so it cannot be dropped as an
    // empty text.
    for (unsigned f : {unsigned(CF_TEXT), unsigned(CF_UNICODETEXT), CF_RTF()})
        EXPECT_EQ(column.GetData(f, block), DV_E_FORMATETC);
    EXPECT_EQ(column.GetData(ColumnFormat(), block), S_OK);
    // The column number is stored in four bytes, the lowest first.
    EXPECT_EQ(block, std::string("\x07\0\0\0", 4));
    EXPECT_EQ(TEnumFormats(column).SomeInt(ColumnFormat()), 7);
    EXPECT_TRUE(TEnumFormats(column).HasCol(ColumnFormat()));
    EXPECT_FALSE(TEnumFormats(column).HasCol(0));  // a family without columns
    EXPECT_FALSE(TEnumFormats(text).HasCol(ColumnFormat()));

    auto e = text.EnumFormatEtc();
    ASSERT_TRUE(e);
    TFormatEtc got[4];
    unsigned fetched = 0;
    // Three formats are listed. After skipping one, a request for four returns the two that are
    // left, and S_FALSE says that it was not met in full.
    EXPECT_EQ(e->Skip(1), S_OK);
    EXPECT_EQ(e->Next(4, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(got[0].cfFormat, unsigned(CF_UNICODETEXT));
    EXPECT_EQ(got[1].dwAspect, unsigned(DVASPECT_CONTENT));
    EXPECT_EQ(got[1].lindex, -1);
    // A clone takes over the position as well as the list, so it has nothing left to give.
    auto clone = e->Clone();
    EXPECT_EQ(clone->Next(1, got, &fetched), S_FALSE);  // it continues at the end
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(e->Reset(), S_OK);
    // Even from the start there are only three formats, so skipping five falls short.
    EXPECT_EQ(e->Skip(5), S_FALSE);
}

// The drop is on the header, where a column is welcome. The file is a real CSV file that could be
// loaded, so the unchanged corner cell shows that it was passed over.
TEST_F(DragDropTest, ADropOfAColumnAndFilesDeliversOnlyTheColumn)
{
    testsupport::TempDir dir;
    const std::string csv = dir.file("c.csv");
    std::ofstream(csv) << "q\n";
    Foreign both{{{ColumnFormat(), std::string("\x01\0\0\0", 4)}, {CF_HDROP, MakeFileDropBlock({csv}, false)}}};
    EXPECT_EQ(DropOn(b, 2, 0, both), DROPEFFECT_MOVE);
    EXPECT_EQ(events, (std::vector<std::string>{"b col 1 at 2,0"}));
    EXPECT_EQ(b->Cells(0, 0), "b00");
}

}  // namespace

namespace {

TEST_F(DragDropTest, TheRowArrowIsDrawnLeftOfTheDropRow)
{
    const Foreign text = TextData("t");
    TDropTarget* t = b->DragDropSettings.DropTarget();
    int effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    t->DragEnter(text, MK_LBUTTON, b->ClientToScreen(Mid(b, 2, 3)), effect);
    TArrowWindow* arrow = b->ArrowWindow(arrLeft);
    // The arrow is a window of its own and is painted only once it is showing; being made visible
    // by DragEnter is not enough.
    ASSERT_TRUE(ProcessUntil([&] { return arrow->Showing(); }));
    auto bmp = PaintToBitmap(arrow);
    EXPECT_EQ(bmp->Canvas()->Pixel(2, 5), clLime);
    const TPoint cell = b->ClientToScreen({b->CellRect(2, 3).Left, b->CellRect(2, 3).Top});
    EXPECT_EQ(arrow->Left() + arrow->Width(), cell.X - 1);  // its point just left of the cell
    EXPECT_EQ(arrow->Top() + arrow->Height() / 2, cell.Y);  // level with the row's top
    t->DragLeave();
    EXPECT_FALSE(arrow->Visible());
}

}  // namespace

namespace {

TEST_F(DragDropTest, TheGridsSettingsAndHandlersDecideWhatIsTaken)
{
    // The tab makes two cells of the text, so the result also shows at which column the filling
    // began.
    const Foreign text = TextData("t1\tt2");
    const struct {
        const char* what;
        std::function<void()> set;
        int col, row, effect;
        std::string row2;
    } cases[] = {
        {"text refused", [&] { b->DragDropSettings.OleAcceptText = false; }, 1, 2, DROPEFFECT_NONE, "b02|b12|b22"},
        {"handler refuses", [&] { b->OnOleDragOver = [](TObject*, int, int, bool& allow) { allow = false; }; }, 1, 2,
         DROPEFFECT_NONE, "b02|b12|b22"},
        {"row selection", [&] { b->SetOptions(b->Options() | goRowSelect); }, 2, 2, DROPEFFECT_MOVE, "b02|t1|t2"},
        {"entire rows",
         [&] {
             // With row selection, text dropped on column 2 starts at column 1, the first that is
             // not fixed. OleEntireRows makes it start at column 0, so the fixed cell is
             // overwritten too.
             b->SetOptions(b->Options() | goRowSelect);
             b->DragDropSettings.OleEntireRows = true;
         },
         2, 2, DROPEFFECT_MOVE, "t1|t2|b22"},
    };
    for (const auto& k : cases) {
        Fill(b, "b");
        // Everything that a case's function may change is put back first, so no case inherits the
        // settings of the one before.
        b->SetOptions(b->Options() & ~goRowSelect);
        b->DragDropSettings.OleAcceptText = true;
        b->DragDropSettings.OleEntireRows = false;
        b->OnOleDragOver = nullptr;
        k.set();
        EXPECT_EQ(DropOn(b, k.col, k.row, text), k.effect) << k.what;
        EXPECT_EQ(b->Cells(0, 2) + "|" + b->Cells(1, 2) + "|" + b->Cells(2, 2), k.row2) << k.what;
    }
}

TEST_F(DragDropTest, TheViewFollowsADragOverTheHeaderOrBelowTheLastRowShown)
{
    // Many more rows than fit, with the view in the middle, leave room to scroll both ways. Each
    // call over an edge moves the view by one row: 5 to 4 over the header, then back to 5 below.
    b->SetRowCount(30);
    b->SetTopRow(5);
    const Foreign text = TextData("t");
    TDropTarget* t = b->DragDropSettings.DropTarget();
    int effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    t->DragEnter(text, MK_LBUTTON, b->ClientToScreen(Mid(b, 1, 0)), effect);
    EXPECT_EQ(b->TopRow(), 4);
    EXPECT_EQ(effect, DROPEFFECT_NONE);  // no drop on the header
    // The first row that is not fully shown. Only its upper edge may be in view, so the pointer
    // goes 2 pixels below its top and not to its middle.
    const int below = b->TopRow() + b->VisibleRowCount();
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    t->DragOver(MK_LBUTTON, b->ClientToScreen({Mid(b, 1, below).X, b->CellRect(1, below).Top + 2}), effect);
    EXPECT_EQ(b->TopRow(), 5);
    t->DragLeave();
}

}  // namespace

namespace {

TEST_F(DragDropTest, DisjunctRowsDraggedAwayAreRemoved)
{
    a->SetOptions(a->Options() | goRowSelect);
    a->MouseActions.DisjunctRowSelect = true;
    a->DragDropSettings.OleRemoveRows = true;
    // Rows 2 and 4 are marked with row 3 between them. They arrive in b as neighbours, and a
    // closes up around the rows it keeps; removing row 2 shifts row 4 to 3, which the removal has
    // to allow for.
    a->SetRowSelect(2, true);
    a->SetRowSelect(4, true);
    Drag(a, 1, 2, b, 1, 1);
    EXPECT_EQ(Row(b, 1), "a12|a22|a32");
    EXPECT_EQ(Row(b, 2), "a14|a24|a34");
    EXPECT_EQ(a->RowCount(), 4);
    EXPECT_EQ(Row(a, 2), "a13|a23|a33");
    EXPECT_EQ(Row(a, 3), "a15|a25|a35");
}

}  // namespace

namespace {

TEST_F(DragDropTest, RemovingMarkedOrUnmarkedRowsTakesExactlyThoseRows)
{
    // Both calls work on the same marks, rows 2 and 4. One leaves rows 1, 3 and 5, the other
    // leaves 2 and 4.
    for (bool unmarked : {false, true}) {
        Fill(a, "a");
        a->MouseActions.DisjunctRowSelect = true;
        // The second pass must not start with marks left from the first.
        a->ClearRowSelect();
        a->SetRowSelect(2, true);
        a->SetRowSelect(4, true);
        if (unmarked) a->RemoveUnSelectedRows();
        else a->RemoveSelectedRows();
        std::string rows;
        // Reading starts at row 1, so "a12" coming first also shows that the fixed row is still
        // above it: it is not removed although it is unmarked.
        for (int r = 1; r < a->RowCount(); ++r) rows += a->Cells(1, r) + " ";
        EXPECT_EQ(rows, unmarked ? "a12 a14 " : "a11 a13 a15 ");
    }
}

}  // namespace
