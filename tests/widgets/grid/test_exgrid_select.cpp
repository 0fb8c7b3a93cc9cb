// The grid driven with the mouse: range and disjunct selection, whole rows and columns
// from the fixed cells, sizing and moving rows and columns, hover and links.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Messages.h"
#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "tests/widgets/grid/GridWindow.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/GridWindows.h"
#include "widgets/grid/HTMLHintWindow.h"

using namespace platform;
using namespace grid;

namespace {

// Appends a sort key as the application does: the grid's keys with one more.
void AddSortKey(TExStringGrid* g, int col, bool ascending)
{
    // The key goes into a local list, which is then set back as a whole. Keys already there stay
    // in front, so the order of the calls is the order in which the sort consults them.
    TSortIndexList keys = g->SortIndexes();
    keys.AddIndex(col, ascending);
    g->SetSortIndexes(keys);
}


// Fixture for the mouse tests: five columns by eight rows with column 0 and row 0 fixed, so the
// normal cells are columns 1 to 4 and rows 1 to 7. The helpers send messages to the grid in its
// client coordinates.
struct SelectTest : ::testing::Test, gridtest::GridWindow {
    // Rectangles reported by OnSelectionChanged in the order they came, as left, top, right,
    // bottom. A test that counts reports has to clear the list itself.
    std::vector<TGridRect> changes;
    void SetUp() override
    {
        Open(420, 300, 5, 8);
        g->SetFixedCols(1);
        g->SetFixedRows(1);
        g->SetOptions(g->Options() | goRangeSelect);
        // Each text names the cell it was written to, so after a column or row move the text tells
        // where it came from: "1,5" found in row 2 was in row 5.
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < 8; ++r) g->SetCells(c, r, std::to_string(c) + "," + std::to_string(r));
        g->OnSelectionChanged = [this](TObject*, int l, int t, int r, int b) { changes.push_back({l, t, r, b}); };
        form->Show();
        g->SetFocus();
        // Messages are processed until the grid has the focus. If it never gets it, the failed
        // assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(ProcessUntil([&] { return g->Focused(); }));
    }
    void TearDown() override { Close(); }

    // The middle is worked out from the cell's present rectangle. After sizing, moving or
    // scrolling the point has to be asked for again, as an older one may lie in another cell.
    TPoint Mid(int c, int r) const
    {
        const TRect rc = g->CellRect(c, r);
        return {(rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2};
    }
    void Move(TPoint p, TShiftState s = 0) { SendMouse(g, WM_MOUSEMOVE, p.X, p.Y, s); }
    // The mouse is moved to the point before the button goes down, so the grid has already worked
    // out its cursor and zone for that place when the press arrives.
    void Press(TPoint p, TShiftState s = 0)
    {
        Move(p, s);
        SendMouse(g, WM_LBUTTONDOWN, p.X, p.Y, s);
    }
    void Release(TPoint p, TShiftState s = 0) { SendMouse(g, WM_LBUTTONUP, p.X, p.Y, s); }
    void Click(TPoint p, TShiftState s = 0)
    {
        Press(p, s);
        Release(p, s);
    }
    // Press at from, move there in steps with the left button held, let go at to.
    void Drag(TPoint from, TPoint to, TShiftState s = 0)
    {
        // The press also sends a move to the starting point first. The left button is added to the
        // shift state only for the moves that follow it, not for the press or the release.
        Press(from, s);
        // Four equal steps, multiplied before dividing so that the last one lands exactly on the
        // target: from 100 to 180 the moves go to 120, 140, 160 and 180.
        for (int i = 1; i <= 4; ++i)
            Move({from.X + (to.X - from.X) * i / 4, from.Y + (to.Y - from.Y) * i / 4}, s | ssLeft);
        Release(to, s);
    }
};

// Covers a plain drag, the silence of a click that changes nothing, and extending with Shift. The
// last report has to agree with the selection the grid ends with.
TEST_F(SelectTest, DraggingSelectsARangeAndReportsEachChange)
{
    Drag(Mid(1, 1), Mid(3, 4));
    EXPECT_EQ(g->Selection(), (TGridRect{1, 1, 3, 4}));
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), (TGridRect{1, 1, 3, 4}));
    // A click on the cell the selection already is changes nothing and reports nothing.
    Click(Mid(2, 2));
    // The first click takes the selection from 1,1..3,4 down to cell 2,2, which is a change of its
    // own. The list is emptied here so that only the second click is judged.
    changes.clear();
    Click(Mid(2, 2));
    EXPECT_TRUE(changes.empty());
    // Shift extends from the anchor.
    Click(Mid(4, 5), ssShift);
    // The anchor is 2,2 from the plain clicks, not the 1,1 where the drag began.
    EXPECT_EQ(g->Selection(), (TGridRect{2, 2, 4, 5}));
}

// Follows one list of separate cells through adding, painting, taking out, starting anew and
// extending. Each step builds on the list left by the one before, so the order of the clicks
// matters.
TEST_F(SelectTest, CtrlClicksBuildADisjunctCellList)
{
    g->MouseActions.DisjunctCellSelect = true;
    Click(Mid(1, 1));
    Click(Mid(3, 2), ssCtrl);
    Click(Mid(2, 4), ssCtrl);
    EXPECT_EQ(g->GetSelectedCellsCount(), 3);
    EXPECT_TRUE(g->GetSelectedCells(1, 1));
    EXPECT_TRUE(g->GetSelectedCells(3, 2));
    EXPECT_TRUE(g->GetSelectedCells(2, 4));
    // Cell 2,2 lies inside the rectangle around the three clicked cells but was not clicked, so
    // the list must not be treated as a range.
    EXPECT_FALSE(g->GetSelectedCells(2, 2));
    // Entries are numbered from 0 in the order of the clicks: index 1 is the second cell clicked.
    EXPECT_EQ(g->GetSelectedCell(1), (TPoint{3, 2}));
    // Listed cells draw in the selection colour, others in the grid's colour.
    g->SetSelectionColor(clRed);
    auto bmp = PaintToBitmap(g);
    // Both sample points are in column 3, one in a listed cell and one in the cell below it. The
    // pixels are taken 20 to the left of the middle, so the column must stay wider than 40 for
    // them to lie inside the cell.
    const TPoint in = Mid(3, 2), out = Mid(3, 3);
    EXPECT_EQ(ColorToRGB(bmp->Canvas()->Pixel(in.X - 20, in.Y)), ColorToRGB(clRed));
    EXPECT_NE(ColorToRGB(bmp->Canvas()->Pixel(out.X - 20, out.Y)), ColorToRGB(clRed));
    // Ctrl-clicking a listed cell takes it out; a plain click starts a new list.
    Click(Mid(3, 2), ssCtrl);
    EXPECT_FALSE(g->GetSelectedCells(3, 2));
    EXPECT_EQ(g->GetSelectedCellsCount(), 2);
    Click(Mid(2, 2));
    EXPECT_EQ(g->GetSelectedCellsCount(), 1);
    EXPECT_TRUE(g->GetSelectedCells(2, 2));
    // Shift-click lists the whole rectangle once.
    Click(Mid(3, 3), ssShift);
    // The rectangle runs from the plain click at 2,2 to 3,3, two columns by two rows. The repeated
    // Shift-click below must leave the count at 4 and not list the same cells twice.
    EXPECT_EQ(g->GetSelectedCellsCount(), 4);
    Click(Mid(3, 3), ssShift);
    EXPECT_EQ(g->GetSelectedCellsCount(), 4);
}

TEST_F(SelectTest, RefusedCellsStayOutOfTheDisjunctList)
{
    g->MouseActions.DisjunctCellSelect = true;
    // The handler vetoes cell 3,3 alone. The Ctrl-click on it must then leave the list as it was,
    // with 1,1 as its single entry.
    g->OnSelectCell = [](TObject*, int c, int r, bool& can) { can = !(c == 3 && r == 3); };
    Click(Mid(1, 1));
    Click(Mid(3, 3), ssCtrl);
    EXPECT_FALSE(g->GetSelectedCells(3, 3));
    EXPECT_EQ(g->GetSelectedCellsCount(), 1);
}

// The count covers a selection set by code as well as listed cells. Asking for it must not change
// it, hence the same question twice.
TEST_F(SelectTest, SelectedCellsCountTakesInTheSelectionOnce)
{
    // Columns 1 to 3 by rows 1 to 2 make 3 * 2 = 6 cells.
    g->SetSelection({1, 1, 3, 2});
    EXPECT_EQ(g->GetSelectedCellsCount(), 6);
    EXPECT_EQ(g->GetSelectedCellsCount(), 6);
    g->ClearSelectedCells();
    // Clearing shrinks the selection to its top left cell. That remaining cell does not count as
    // selected, so the count is 0 and not 1.
    EXPECT_EQ(g->Selection(), (TGridRect{1, 1, 1, 1}));
    EXPECT_EQ(g->GetSelectedCellsCount(), 0);
    g->SetSelectedCells(2, 2, true);
    // Row 2 disappears while cell 2,2 is still listed, so clearing meets an entry that lies
    // outside the grid and has to cope with it.
    g->SetRowCount(1);
    EXPECT_NO_THROW(g->ClearSelectedCells());
    EXPECT_EQ(g->GetSelectedCellsCount(), 0);
}

TEST_F(SelectTest, FixedCellsSelectWholeRowsColumnsAndTheGrid)
{
    g->MouseActions.RowSelect = g->MouseActions.ColSelect = g->MouseActions.AllSelect = true;
    // From and to are cells, as column and row, not pixels. The wanted rectangle leaves out the
    // fixed column and row: a press on row header 2 gives columns 1 to 4 of row 2. Dragging
    // backwards gives the same ordered rectangle, so rows 6 to 3 become 3 to 6.
    struct Case {
        TPoint from, to;
        TGridRect want;
        TExStringGrid::TMouseSelectMode mode;
    } cases[] = {
        {{0, 2}, {0, 2}, {1, 2, 4, 2}, TExStringGrid::msRow},
        {{0, 2}, {0, 5}, {1, 2, 4, 5}, TExStringGrid::msRow},
        {{0, 6}, {0, 3}, {1, 3, 4, 6}, TExStringGrid::msRow},
        {{2, 0}, {2, 0}, {2, 1, 2, 7}, TExStringGrid::msColumn},
        {{3, 0}, {1, 0}, {1, 1, 3, 7}, TExStringGrid::msColumn},
        {{0, 0}, {0, 0}, {1, 1, 4, 7}, TExStringGrid::msAll},
    };
    for (const Case& k : cases) {
        // The zone is checked after a bare move, before the drag, because the release at the end
        // of a drag clears it.
        Move(Mid(k.from.X, k.from.Y));
        EXPECT_EQ(g->CursorZone(), k.mode);
        Drag(Mid(k.from.X, k.from.Y), Mid(k.to.X, k.to.Y));
        EXPECT_EQ(g->Selection(), k.want) << k.from.X << "," << k.from.Y;
        EXPECT_EQ(changes.back(), k.want);
    }
    // Over a normal cell there is no zone, even with all three kinds of header selection switched
    // on.
    Move(Mid(2, 3));
    EXPECT_EQ(g->CursorZone(), TExStringGrid::msNone);
}

// The zone tells which header selection a press would start. The test separates the grid's own
// cursor changes, which keep it, from a cursor set by a caller and from a release, which clear it.
TEST_F(SelectTest, TheCursorZoneLastsUntilARelease)
{
    g->MouseActions.RowSelect = true;
    g->SetURLShow(true);
    g->SetCells(0, 3, "http://example.org");
    // The link's hand set by the move itself keeps the zone.
    Move(Mid(0, 3));
    EXPECT_EQ(g->CursorZone(), TExStringGrid::msRow);
    EXPECT_EQ(g->Cursor(), crHandPoint);
    // A cursor set from outside clears it.
    g->SetCursor(crCross);
    EXPECT_EQ(g->CursorZone(), TExStringGrid::msNone);
    // The next move works the zone out again, so a cursor set from outside does not switch header
    // selection off for good.
    Move(Mid(0, 4));
    EXPECT_EQ(g->CursorZone(), TExStringGrid::msRow);
    // The release clears the zone although the mouse is still over the row header.
    Click(Mid(0, 4));
    EXPECT_EQ(g->CursorZone(), TExStringGrid::msNone);
}

TEST_F(SelectTest, TheCursorShowsWhatAPressWouldSelect)
{
    g->MouseActions.RowSelect = g->MouseActions.ColSelect = g->MouseActions.AllSelect = true;
    g->MouseActions.SizeFixedCol = true;
    // The points are pixels and the texts are what ShownCursor returns. The fourth point lies in
    // row 3 of the fixed column, where a row selection could start too, but one pixel inside the
    // column's border, and there sizing wins.
    struct Case {
        TPoint at;
        std::string shown;
    } cases[] = {
        {Mid(2, 0), "bitmap 32x32 hot 16,26"},
        {Mid(0, 3), "bitmap 32x32 hot 26,16"},
        {Mid(0, 0), "bitmap 32x32 hot 26,26"},
        {{g->ColWidths(0) - 1, Mid(0, 3).Y}, "hsplit"},
        {Mid(2, 3), "arrow"},
    };
    for (const Case& k : cases) {
        // The window picks its cursor before the move reaches the grid: move twice.
        HostMouse(g, hmMove, mbLeft, k.at.X, k.at.Y);
        HostMouse(g, hmMove, mbLeft, k.at.X, k.at.Y);
        EXPECT_EQ(ShownCursor(g), k.shown) << k.at.X << "," << k.at.Y;
    }
}

TEST_F(SelectTest, TheNormalCursorComesBackAndPanningKeepsItsOwn)
{
    g->SetURLShow(true);
    g->SetCells(2, 2, "http://example.org");
    // This becomes the cursor the grid returns to after the hand over a link. Without it the move
    // off the link would bring back the default cursor.
    g->SetCursorEx(crCross);
    Move(Mid(2, 2));
    EXPECT_EQ(g->Cursor(), crHandPoint);
    Move(Mid(3, 3));
    EXPECT_EQ(g->Cursor(), crCross);
    const TPoint p = Mid(3, 3);
    // Pressing and releasing the middle button leaves the grid panning. From then on the panning
    // cursor takes precedence over the normal one.
    SendMouse(g, WM_MBUTTONDOWN, p.X, p.Y);
    SendMouse(g, WM_MBUTTONUP, p.X, p.Y);
    ASSERT_TRUE(g->Panning());
    const TCursor pan = g->Cursor();
    EXPECT_NE(pan, crCross);
    // A move of one pixel inside the same cell would normally restore the cross; while panning it
    // must not.
    Move({p.X + 1, p.Y});
    EXPECT_NE(g->Cursor(), crCross);
    SendMouse(g, WM_MBUTTONDOWN, p.X, p.Y);
    SendMouse(g, WM_MBUTTONUP, p.X, p.Y);
}

// Dragging down the row headers to the lower edge has to scroll the grid and extend the selection
// with it. Forty rows are more than the window can show, so there is somewhere to scroll to.
TEST_F(SelectTest, ARowHeaderDragScrollsAtTheBottomEdge)
{
    g->SetRowCount(40);
    g->MouseActions.RowSelect = true;
    Press(Mid(0, 2));
    const int x = Mid(0, 2).X, bottom = g->ClientHeight() - 2;
    // The point stays the same; each move message alone scrolls one row on. The top row starts at
    // 1 below the fixed row, and five moves take it to 6.
    for (int i = 0; i < 5; ++i) Move({x, bottom}, ssLeft);
    EXPECT_EQ(g->TopRow(), 6);
    int c = -1, r = -1;
    // The row is looked up after the last scroll. It is one further than the row the last move
    // selected, which lay under the mouse while the top row was still 5; hence r - 1 below.
    g->MouseToCell(x, bottom, c, r);
    Release({x, bottom});
    // Each move selects to the row under the mouse, then scrolls on by one.
    EXPECT_EQ(g->Selection(), (TGridRect{1, 2, 4, r - 1}));
}

// A plain click on a row header starts with that row alone, Ctrl adds a row or takes it out again,
// and the cells of a marked row count as selected themselves.
TEST_F(SelectTest, CtrlClicksOnRowHeadersMarkSeparateRows)
{
    g->MouseActions.RowSelect = g->MouseActions.DisjunctRowSelect = true;
    Click(Mid(0, 2));
    Click(Mid(0, 5), ssCtrl);
    EXPECT_TRUE(g->GetRowSelect(2));
    EXPECT_TRUE(g->GetRowSelect(5));
    // Row 3 lies between the marked rows 2 and 5 and must stay unmarked.
    EXPECT_FALSE(g->GetRowSelect(3));
    EXPECT_TRUE(g->IsSelected(2, 2));
    Click(Mid(0, 2), ssCtrl);
    EXPECT_FALSE(g->GetRowSelect(2));
    EXPECT_TRUE(g->GetRowSelect(5));
    Click(Mid(0, 3));
    EXPECT_EQ(g->GetRowSelectCount(), 1);
    EXPECT_TRUE(g->GetRowSelect(3));
}

// Three drags of a header edge: one allowed, one refused by OnColumnSize and one let go outside
// the grid. The handler reads allow when it runs, so the test can change its answer between drags.
TEST_F(SelectTest, DraggingAHeaderEdgeSizesTheColumnAsAllowed)
{
    g->SetOptions(g->Options() | goColSizing);
    std::vector<int> asked;
    bool allow = true;
    g->OnColumnSize = [&](TObject*, int c, bool& a) {
        asked.push_back(c);
        a = allow;
    };
    const int w = g->ColWidths(2);
    const TRect h = g->CellRect(2, 0);
    // The press is one pixel inside the right edge. From Right - 1 to Right + 29 is 30 pixels,
    // which is what the column must gain.
    Drag({h.Right - 1, h.Top + 5}, {h.Right + 29, h.Top + 5});
    EXPECT_EQ(g->ColWidths(2), w + 30);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), 2);
    EXPECT_TRUE(g->ColSizedSinceDown);
    // Refused: nothing changes.
    allow = false;
    // The edge has moved 30 pixels since the first drag, so the rectangle is asked for again; the
    // old point would no longer be on the edge.
    const TRect h2 = g->CellRect(2, 0);
    Drag({h2.Right - 1, h2.Top + 5}, {h2.Right - 21, h2.Top + 5});
    EXPECT_EQ(g->ColWidths(2), w + 30);
    // Let go right of the grid: the sizing is abandoned.
    allow = true;
    const TRect h1 = g->CellRect(1, 0);
    Drag({h1.Right - 1, h1.Top + 5}, {g->ClientWidth() + 40, h1.Top + 5});
    // The width w was read from column 2 before any sizing. The comparison works because both
    // columns start with the same width.
    EXPECT_EQ(g->ColWidths(1), w);
    EXPECT_EQ(g->GridState(), gsNormal);
}

TEST_F(SelectTest, DraggingARowEdgeSizesTheRowWithAHint)
{
    g->SetOptions(g->Options() | goRowSizing);
    g->HintShowSizing = true;
    std::vector<int> asked;
    g->OnRowSize = [&](TObject*, int r, bool&) { asked.push_back(r); };
    const int h = g->RowHeights(3);
    const TRect rc = g->CellRect(0, 3);
    const TPoint from{rc.Left + 10, rc.Bottom - 1};
    // Press, move and release are sent one by one so that the hint can be looked at while the
    // button is still down.
    Press(from);
    Move({from.X, from.Y + 15}, ssLeft);
    // This has to be an assertion that stops the test, since the next line uses the hint window.
    ASSERT_TRUE(g->SizingHintShown());
    // The hint already shows the height the row would get, its old height plus the 15 pixels
    // moved, before the release applies it.
    EXPECT_EQ(g->SizingHintWindow()->Text(), "rh=<b>" + std::to_string(h + 15) + "</b>");
    Release({from.X, from.Y + 15});
    EXPECT_FALSE(g->SizingHintShown());
    EXPECT_EQ(g->RowHeights(3), h + 15);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), 3);
}

TEST_F(SelectTest, AFixedColumnIsSizedAtItsBorder)
{
    g->MouseActions.SizeFixedCol = true;
    std::vector<int> ended;
    g->OnEndColumnSize = [&](TObject*, int c) { ended.push_back(c); };
    const int edge = g->ColWidths(0);
    // The fixed column can be grabbed beside a normal row, here row 3, not just in the header row.
    // Its new width is the mouse position at the release: it becomes 100, not 101, although the
    // drag began one pixel inside the border.
    Drag({edge - 1, Mid(0, 3).Y}, {100, Mid(0, 3).Y});
    EXPECT_EQ(g->ColWidths(0), 100);
    EXPECT_EQ(ended, std::vector<int>{0});
    // The application may correct the width it ends with.
    g->OnUpdateColumnSize = [](TObject*, int, int& w) { w = 90; };
    // The border is now at 100, so the press is at 99. The drag alone would give 120, but the
    // handler changes the width to 90 through its reference.
    Drag({99, Mid(0, 3).Y}, {120, Mid(0, 3).Y});
    EXPECT_EQ(g->ColWidths(0), 90);
}

// Handlers that throw while the mouse sizes columns must end up in Application->OnException. The
// input goes through HostMouse, the window's own way in, rather than straight to the grid as in
// the other sizing tests.
TEST_F(SelectTest, AFailingSizingHandlerReachesTheApplication)
{
    g->MouseActions.SizeFixedCol = true;
    g->SetOptions(g->Options() | goColSizing);
    g->OnEndColumnSize = [](TObject*, int) { throw std::runtime_error("end of sizing failed"); };
    g->OnColumnSize = [](TObject*, int c, bool&) {
        if (c == 3) throw std::runtime_error("column 3 may not be sized");
    };
    std::vector<std::string> reported;
    // Application is shared with the other tests and the new handler refers to a local list, so
    // the old handler must be back before this test ends.
    const TExceptionEvent saved = Application->OnException;
    Application->OnException = [&](TObject*, const std::exception& e) { reported.push_back(e.what()); };
    const int y = Mid(0, 3).Y, edge = g->ColWidths(0);
    HostMouse(g, hmMove, mbLeft, edge - 1, y);
    HostMouse(g, hmPress, mbLeft, edge - 1, y);
    HostMouse(g, hmMove, mbLeft, 90, y);
    HostMouse(g, hmRelease, mbLeft, 90, y);
    // The first drag changed the width of column 0 and with it the place of column 3, so the
    // rectangle is read only now.
    const TRect h = g->CellRect(3, 0);
    HostMouse(g, hmPress, mbLeft, h.Right - 1, h.Top + 5);
    HostMouse(g, hmRelease, mbLeft, h.Right - 1, h.Top + 5);
    Application->OnException = saved;
    // The end handler threw, yet the width reached by the drag stays.
    EXPECT_EQ(g->ColWidths(0), 90);
    EXPECT_EQ(reported, (std::vector<std::string>{"end of sizing failed", "column 3 may not be sized"}));
}

// Checks the helper windows in the middle of a column move and the cells after it. Press and moves
// are sent singly because a full drag would have hidden the windows again.
TEST_F(SelectTest, MovingAColumnShowsItsImageAndArrowsThenMovesIt)
{
    g->SetOptions(g->Options() | goColMoving);
    std::vector<int> asked;
    g->OnColumnMove = [&](TObject*, int c, bool&) { asked.push_back(c); };
    const TPoint from = Mid(1, 0), to = Mid(3, 0);
    Press(from);
    Move({from.X + 20, from.Y}, ssLeft);
    Move(to, ssLeft);
    EXPECT_TRUE(g->PopupButton()->Visible());
    // The button following the mouse takes the text and the width of the header being moved.
    EXPECT_EQ(g->PopupButton()->Caption, "1,0");
    EXPECT_EQ(g->PopupButton()->Width(), g->ColWidths(1));
    EXPECT_TRUE(g->ArrowWindow(arrUp)->Visible());
    EXPECT_TRUE(g->ArrowWindow(arrDown)->Visible());
    // Right of the moved column: the arrows stand at the target's right edge.
    const TPoint edge = g->ClientToScreen({g->CellRect(3, 0).Right - 5, g->CellRect(3, 0).Bottom});
    // The arrow windows are placed in screen coordinates, so the expected point is converted from
    // the grid's own. The arrow starts 5 pixels left of the cell's right edge and right below the
    // header.
    EXPECT_EQ(g->ArrowWindow(arrUp)->Left(), edge.X);
    EXPECT_EQ(g->ArrowWindow(arrUp)->Top(), edge.Y);
    EXPECT_EQ(ShownCursor(g), "drag");
    Release(to);
    EXPECT_FALSE(g->PopupButton()->Visible());
    EXPECT_FALSE(g->ArrowWindow(arrUp)->Visible());
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), 1);
    EXPECT_TRUE(g->MovedSinceDown);
    // Column 1 lands on 3 and the columns between close up to the left, so column 1 now holds what
    // was in column 2. Row 0 is included: the headers travel with their columns.
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(g->Cells(3, r), "1," + std::to_string(r));
        EXPECT_EQ(g->Cells(1, r), "2," + std::to_string(r));
    }
    EXPECT_NE(ShownCursor(g), "drag");
}

TEST_F(SelectTest, RefusedOrRightClickedMovesLeaveColumnsAndRows)
{
    g->SetOptions(g->Options() | goColMoving | goRowMoving);
    g->OnColumnMove = [](TObject*, int, bool& a) { a = false; };
    Drag(Mid(1, 0), Mid(3, 0));
    EXPECT_EQ(g->Cells(1, 1), "1,1");
    EXPECT_FALSE(g->PopupButton()->Visible());
    // A right release while a column moves is swallowed: the move goes on.
    g->OnColumnMove = nullptr;
    // The refused drag left the columns alone, so column 1 still holds its own texts and can be
    // picked up here.
    Press(Mid(1, 0));
    Move(Mid(2, 0), ssLeft);
    SendMouse(g, WM_RBUTTONDOWN, Mid(2, 0).X, Mid(2, 0).Y, ssLeft);
    SendMouse(g, WM_RBUTTONUP, Mid(2, 0).X, Mid(2, 0).Y, ssLeft);
    EXPECT_EQ(g->GridState(), gsColMoving);
    // The left release is what completes the move, even after a right click in between.
    Release(Mid(2, 0));
    EXPECT_EQ(g->Cells(2, 1), "1,1");
}

TEST_F(SelectTest, ACancelledMoveLeavesTheColumnsWhereTheyWere)
{
    g->SetOptions(g->Options() | goColMoving);
    Press(Mid(1, 0));
    Move(Mid(3, 0), ssLeft);
    ASSERT_TRUE(g->PopupButton()->Visible());
    // A lost mouse capture must hide the image and the arrows and end the moving state. The
    // release that still arrives afterwards must not carry out the move.
    g->Perform(WM_CANCELMODE, 0, 0);
    EXPECT_FALSE(g->PopupButton()->Visible());
    EXPECT_FALSE(g->ArrowWindow(arrUp)->Visible());
    EXPECT_EQ(g->GridState(), gsNormal);
    EXPECT_NE(ShownCursor(g), "drag");
    Release(Mid(3, 0));
    EXPECT_EQ(g->Cells(1, 1), "1,1");
}

// Settings that name a column have to follow it. Moving 1 to 3 shifts 2 to 1 and 3 to 2, while
// column 4 keeps its place: the sort column 3 becomes 2, sort key 1 becomes 3 and key 4 stays.
TEST_F(SelectTest, AMovedColumnTakesItsSortMarkAndItsHiddenRowTexts)
{
    g->SetOptions(g->Options() | goColMoving);
    g->SortSettings().Column = 3;
    g->SortSettings().IndexShow = true;
    AddSortKey(g, 1, true);
    AddSortKey(g, 4, false);
    // Row 5 is hidden during the move. Its texts must change columns as well, which shows once the
    // row is back and all eight rows are compared.
    g->HideRow(5);
    Drag(Mid(1, 0), Mid(3, 0));
    EXPECT_EQ(g->SortSettings().Column, 2);
    EXPECT_EQ(g->SortIndexes().SortColumns(0), 3);
    EXPECT_EQ(g->SortIndexes().SortColumns(1), 4);
    EXPECT_TRUE(g->SortIndexes().SortDirections(1));
    g->UnHideRow(5);
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(g->Cells(3, r), "1," + std::to_string(r));
        EXPECT_EQ(g->Cells(2, r), "3," + std::to_string(r));
    }
}

// The counterpart for rows, moved upwards: row 5 lands on 2, and rows 2 to 4 each go down by one,
// so row 3 then holds the texts of row 2.
TEST_F(SelectTest, MovingARowShowsTheSideArrowsThenMovesIt)
{
    g->SetOptions(g->Options() | goRowMoving);
    std::vector<int> asked;
    g->OnRowMove = [&](TObject*, int r, bool&) { asked.push_back(r); };
    const TPoint from = Mid(0, 5), to = Mid(0, 2);
    Press(from);
    Move({from.X, from.Y - 10}, ssLeft);
    Move(to, ssLeft);
    EXPECT_TRUE(g->PopupButton()->Visible());
    EXPECT_EQ(g->PopupButton()->Caption, "0,5");
    EXPECT_TRUE(g->ArrowWindow(arrLeft)->Visible());
    EXPECT_TRUE(g->ArrowWindow(arrRight)->Visible());
    // Above the moved row: the arrows stand at the target's top edge.
    EXPECT_EQ(g->ArrowWindow(arrLeft)->Top(), g->ClientToScreen({0, g->CellRect(0, 2).Top - 5}).Y);
    Release(to);
    EXPECT_EQ(asked.front(), 5);
    EXPECT_EQ(g->Cells(1, 2), "1,5");
    EXPECT_EQ(g->Cells(1, 3), "1,2");
    EXPECT_FALSE(g->ArrowWindow(arrLeft)->Visible());
}

// In this look both fixed and normal cells become the hover cell, given as column and row.
TEST_F(SelectTest, TheListViewLookHoversFixedCells)
{
    g->SetLook(glListView);
    Move(Mid(2, 0));
    EXPECT_EQ(g->HoverCell(), (TPoint{2, 0}));
    Move(Mid(3, 3));
    EXPECT_EQ(g->HoverCell(), (TPoint{3, 3}));
}

TEST_F(SelectTest, LinksUnderTheMouseRaiseEnterOnceAndExitWithNoText)
{
    g->SetCells(2, 2, "<a href=\"hull\">hull</a>");
    std::vector<std::string> log;
    // The anchor events pass the row before the column. The log turns them round to match the
    // column, row order used elsewhere here.
    g->OnAnchorEnter = [&](TObject*, int r, int c, const std::string& a) {
        log.push_back("enter " + std::to_string(c) + "," + std::to_string(r) + " " + a);
    };
    g->OnAnchorExit = [&](TObject*, int, int, const std::string& a) { log.push_back("exit '" + a + "'"); };
    const TRect rc = g->CellRect(2, 2);
    Move({rc.Left + 6, rc.Top + 8});
    // The second move stays on the same link and must not raise the enter event again.
    Move({rc.Left + 8, rc.Top + 8});
    EXPECT_EQ(g->Cursor(), crHandPoint);
    Move(Mid(3, 4));
    EXPECT_EQ(log, (std::vector<std::string>{"enter 2,2 hull", "exit ''"}));
    EXPECT_EQ(g->Cursor(), crDefault);
}

TEST_F(SelectTest, DraggingToARangeTurnsEditingOffWithRangeSelectAndEdit)
{
    g->MouseActions.RangeSelectAndEdit = true;
    g->SetOptions(g->Options() | goEditing);
    Drag(Mid(1, 1), Mid(2, 3));
    // The drag covers more than one cell, so the editing option is taken off while the range
    // itself stays selected.
    EXPECT_FALSE(g->Options() & goEditing);
    EXPECT_EQ(g->Selection(), (TGridRect{1, 1, 2, 3}));
}

// The grid runs the form's own resize handler and stretches its columns too. A handler that throws
// must be reported once and must not keep the columns from being stretched.
TEST(GridResize, AFailingFormHandlerReachesTheApplicationAndTheColumnIsStillStretched)
{
    EnsurePlatform();
    TForm* form = Construct<TForm>(Application);
    form->SetBounds(0, 0, 300, 200);
    form->OnResize = [](TObject*) { throw std::runtime_error("form resize failed"); };
    auto* g = new TExStringGrid(form);
    g->SetParent(form);
    g->SetBounds(0, 0, 280, 180);
    g->SetColCount(3);
    std::vector<std::string> reported;
    const TExceptionEvent saved = Application->OnException;
    Application->OnException = [&](TObject*, const std::exception& e) { reported.push_back(e.what()); };
    g->ColumnSize().SetStretch(true);
    // The resize is passed in directly, so the result does not depend on when the window reports a
    // change of size.
    g->GridResize(form);
    Application->OnException = saved;
    EXPECT_EQ(reported, std::vector<std::string>{"form resize failed"});
    // The stretched columns add up to one pixel less than the client width.
    EXPECT_EQ(g->ColWidths(0) + g->ColWidths(1) + g->ColWidths(2), g->ClientWidth() - 1);
    form->Free();
}

// Each grid on a form hooks the form's OnResize in front of the handler it found. Freed in
// any order, each takes only itself out: the grids left keep following the form, the
// form's own handler runs once per resize, and no freed grid is called.
TEST(GridResize, GridsFreedInAnyOrderLeaveTheRestOfTheChain)
{
    EnsurePlatform();
    for (int n : {2, 3}) {
        std::vector<int> order(std::size_t(n), 0);
        // The permutations start from the sorted order, so next_permutation goes through all of
        // them before it returns false: two orders for two grids and six for three.
        std::iota(order.begin(), order.end(), 0);
        do {
            TForm* form = Construct<TForm>(Application);
            form->SetBounds(0, 0, 400, 300);
            int formCalls = 0;
            // The form's handler is set before any grid is made, so it is the last one in the
            // chain the grids build.
            form->OnResize = [&](TObject*) { ++formCalls; };
            std::vector<TExStringGrid*> grids;
            for (int k = 0; k < n; ++k) {
                auto* g = new TExStringGrid(form);
                g->SetParent(form);
                g->SetBounds(0, 0, 100, 100);
                g->SizeWithForm = true;
                grids.push_back(g);
            }
            int width = 400;
            std::string freed;
            for (int k : order) {
                grids[std::size_t(k)]->Free();
                // The freed grid's slot is emptied so that the loop over the grids left skips it.
                grids[std::size_t(k)] = nullptr;
                freed += std::to_string(k);
                width += 10;
                form->SetBounds(0, 0, width, 300);
                // The count is taken after SetBounds, so calls raised by the change of size do not
                // disturb it. The event is then raised by hand and must reach the form's handler
                // once, even when no grid is left.
                const int before = formCalls;
                ASSERT_TRUE(form->OnResize) << "freed " << freed;
                form->OnResize(form);
                EXPECT_EQ(formCalls, before + 1) << "freed " << freed;
                for (TExStringGrid* g : grids)
                    if (g) {
                        // A grid grows by as much as the form did since it was hooked. After two
                        // frees the form is 420 wide, so a grid that began at 100 must be 120.
                        EXPECT_EQ(g->Width(), 100 + width - 400) << "freed " << freed;
                    }
            }
            form->Free();
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

}  // namespace
