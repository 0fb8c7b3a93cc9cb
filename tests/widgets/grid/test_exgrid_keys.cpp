// The grid's keyboard: the change events of the current cell, the per-cell editing
// switch, check boxes, radio items and buttons by key, Home and End, select-all, the
// clipboard short-cuts, type-to-find and the characters typed on the grid.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/StringList.h"
#include "platform/controls/Mask.h"
#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "platform/controls/Edit.h"
#include "platform/system/Clipboard.h"
#include "tests/widgets/grid/GridWindow.h"
#include "widgets/grid/ExGrid.h"

using namespace platform;
using namespace grid;

namespace {

// A grid of four columns and six rows with one fixed row and column; the current cell starts at
// column 1, row 1, and a cell's text is its column and row digits, "22" for column 2, row 2.
// Handlers append to events and the tests compare the whole list, so a missing, extra or misplaced
// event fails.
struct KeysTest : ::testing::Test, gridtest::GridWindow {
    std::vector<std::string> events;
    void SetUp() override
    {
        // A fatal failure here makes the framework skip the test body, so no test runs on a grid
        // that did not open.
        ASSERT_TRUE(OpenEditing(420, 300, 4, 6, true));
    }
    void TearDown() override { Close(); }
    // The editor may not exist yet, so the pointer is tested before its visibility.
    bool Editing() { return g->InplaceEditor() && g->InplaceEditor()->Visible(); }
};

}  // namespace

TEST_F(KeysTest, TheChangingEventsMayRefuseAMoveAndTheRowUpdateFollowsIt)
{
    bool allowRow = true;
    g->OnRowChanging = [&](TObject*, int o, int n, bool& allow) {
        events.push_back("row " + std::to_string(o) + ">" + std::to_string(n));
        // The handler reads allowRow by reference, so the same handler lets the first move through
        // and refuses the later one.
        allow = allowRow;
    };
    g->OnColChanging = [&](TObject*, int o, int n, bool&) {
        events.push_back("col " + std::to_string(o) + ">" + std::to_string(n));
    };
    g->OnRowUpdate = [&](TObject*, int o, int n) { events.push_back("update " + std::to_string(o) + ">" + std::to_string(n)); };
    SendKey(g, VK_DOWN);
    EXPECT_EQ(g->Row(), 2);
    SendKey(g, VK_RIGHT);
    EXPECT_EQ(g->Col(), 2);
    // The start text is already that of the cell just entered, column 2 and row 2.
    EXPECT_EQ(g->EditStartText(), "22");
    allowRow = false;
    SendKey(g, VK_DOWN);
    EXPECT_EQ(g->Row(), 2);
    // The first row update has -1 as its old row because none was reported before it. The refused
    // move leaves "row 2>3" without an update after it: the update follows a completed move.
    EXPECT_EQ(events, (std::vector<std::string>{"row 1>2", "update -1>2", "col 1>2", "row 2>3"}));
}

TEST_F(KeysTest, MovingOntoAReadOnlyCellSwitchesEditingOffAndBackOn)
{
    // Row 2 alone is read-only. Entering it clears goEditing in the options and sets
    // EditingSwitchedOff; that flag marks the option as switched off by the move, and both go back
    // when row 3 is entered.
    g->OnCanEditCell = [](TObject*, int r, int, bool& can) { can = r != 2; };
    SendKey(g, VK_DOWN);
    EXPECT_FALSE(g->Options() & goEditing);
    EXPECT_TRUE(g->EditingSwitchedOff);
    SendChar(g, '5');
    EXPECT_FALSE(Editing());
    SendKey(g, VK_DOWN);
    EXPECT_TRUE(g->Options() & goEditing);
    EXPECT_FALSE(g->EditingSwitchedOff);
    SendChar(g, '5');
    // The editor opens while messages are processed, not necessarily within SendChar, so the test
    // waits for it.
    ASSERT_TRUE(ProcessUntil([&] { return Editing(); }, 200));
    SendKey(g->InplaceEditor(), VK_ESCAPE);
}

TEST_F(KeysTest, SpaceAndEnterWorkCheckBoxesRadioItemsAndButtons)
{
    g->AddCheckBox(1, 1, false, false);
    // The radio cell starts with item 0 chosen. Space moves on to the next item, so the click
    // reports index 1, "b".
    base::TStrings* items = g->CreateRadio(2, 1, 0, 0);
    items->Add("a");
    items->Add("b");
    g->AddButton(3, 1, 40, 16, "go", haLeft, vaTop);
    g->OnCheckBoxClick = [&](TObject*, int c, int r, bool s) { events.push_back("check " + std::to_string(c) + "," + std::to_string(r) + (s ? " on" : " off")); };
    g->OnRadioClick = [&](TObject*, int c, int, int i) { events.push_back("radio " + std::to_string(c) + ":" + std::to_string(i)); };
    g->OnButtonClick = [&](TObject*, int c, int) { events.push_back("button " + std::to_string(c)); };
    SendKey(g, VK_SPACE);
    bool state = false;
    g->GetCheckBoxState(1, 1, state);
    EXPECT_TRUE(state);
    SendChar(g, 'x');  // a cell worked by key takes no characters
    EXPECT_FALSE(Editing());
    g->SetCol(2);
    SendKey(g, VK_SPACE);
    g->SetCol(3);
    SendKey(g, VK_RETURN);
    EXPECT_EQ(events, (std::vector<std::string>{"check 1,1 on", "radio 2:1", "button 3"}));
}

TEST_F(KeysTest, HomeEndSelectAllAndTheClipboardShortCuts)
{
    g->Navigation.HomeEndKey = heFirstLastRow;
    // With heFirstLastRow, End and Home move along the column. Home stops at row 1, the first row
    // below the fixed one.
    g->SetRow(3);
    SendKey(g, VK_END);
    EXPECT_EQ(g->Row(), 5);
    SendKey(g, VK_HOME);
    EXPECT_EQ(g->Row(), 1);
    // Ctrl+A then selects the normal cells alone, columns 1 to 3 and rows 1 to 5; fixed row 0 and
    // fixed column 0 stay out.
    g->SetOptions(g->Options() | goRangeSelect);
    SendKey(g, 'A', ssCtrl);
    const TGridRect all = g->Selection();
    EXPECT_EQ(all.Left, 1);
    EXPECT_EQ(all.Top, 1);
    EXPECT_EQ(all.Right, 3);
    EXPECT_EQ(all.Bottom, 5);
    g->Navigation.AllowClipboardShortCuts = true;
    g->SetSelection(TGridRect{1, 1, 2, 1});
    bool allow = false;
    // The copy handler has the last word: while it answers false the clipboard keeps "before", and
    // the same keys copy once it answers true.
    g->OnClipboardCopy = [&](TObject*, bool& a) { a = allow; };
    Clipboard()->SetAsText("before");
    SendKey(g, 'C', ssCtrl);
    EXPECT_EQ(Clipboard()->AsText(), "before");
    allow = true;
    SendKey(g, 'C', ssCtrl);
    // Columns are joined by a tab. The first five characters hold both cells of the row; whatever
    // ends the line is not compared.
    EXPECT_EQ(Clipboard()->AsText().substr(0, 5), "11\t21");
    EXPECT_FALSE(Editing());  // the control character of Ctrl+C opened nothing
}

TEST_F(KeysTest, TypeToFindGoesToTheFirstRowStartingWithTheTypedText)
{
    // With editing on, a typed letter would open the editor instead of searching.
    g->SetOptions(g->Options() & ~goEditing);
    const char* names[] = {"Alpha", "Beta", "Bravo", "Charlie", "Delta"};
    for (int r = 1; r < 6; ++r) g->SetCells(1, r, names[r - 1]);
    // The search looks in the sort column. Nothing is sorted here: the names are entered in
    // ascending order already.
    g->SortSettings().Column = 1;
    g->Navigation.AutoGotoWhenSorted = true;
    g->Navigation.AutoGotoIncremental = true;
    // "b" stops at Beta, the first match in row 2, whatever the case; adding "r" makes the prefix
    // "br" and moves on to Bravo in row 3.
    SendChar(g, 'b');
    EXPECT_EQ(g->Row(), 2);
    SendChar(g, 'r');
    EXPECT_EQ(g->Row(), 3);
    EXPECT_EQ(g->SearchText, "br");
    SendChar(g, 'x');  // no match: the prefix starts again
    EXPECT_EQ(g->SearchText, "");
    SendChar(g, 'd');
    EXPECT_EQ(g->Row(), 5);
    // Releasing Home keeps the typed prefix, while releasing an arrow key drops it, so that the
    // next letter starts a new search.
    g->Perform(WM_KEYUP, VK_HOME, 0);
    EXPECT_EQ(g->SearchText, "d");
    g->Perform(WM_KEYUP, VK_DOWN, 0);
    EXPECT_EQ(g->SearchText, "");
}

TEST_F(KeysTest, OnKeyPressMayChangeTheCharacterThatOpensTheEditor)
{
    // The character is passed by reference: the grid goes on with what the handler leaves in it,
    // and 0 swallows the key.
    g->OnKeyPress = [](TObject*, char& k) {
        if (k == 'a') k = 'A';
        if (k == 'q') k = 0;
    };
    SendChar(g, 'q');
    EXPECT_FALSE(Editing());
    SendChar(g, 'a');
    ASSERT_TRUE(ProcessUntil([&] { return Editing() && g->InplaceEditor()->Text() == "A"; }, 200));
    SendKey(g->InplaceEditor(), VK_ESCAPE);
    // With AlwaysEdit, releasing an arrow key opens the editor on the new cell.
    g->Navigation.AlwaysEdit = true;
    SendKey(g, VK_DOWN);
    EXPECT_EQ(g->Row(), 2);
    EXPECT_TRUE(Editing());
    SendKey(g->InplaceEditor(), VK_ESCAPE);
}

TEST_F(KeysTest, EnterPastTheLastCellAppendsARowOnlyWhenAllowed)
{
    g->Navigation.AdvanceOnEnter = true;
    g->Navigation.AdvanceInsert = true;
    bool allow = false;
    g->OnCanAddRow = [&](TObject*, bool& can) { can = allow; };
    g->OnAutoAddRow = [&](TObject*, int r) { events.push_back("added " + std::to_string(r)); };
    g->SetCol(3);
    g->SetRow(5);
    // The advance starts from the editor, so F2 opens it on the last cell, column 3 and row 5,
    // before Enter is sent to it.
    SendKey(g, VK_F2);
    SendKey(g->InplaceEditor(), VK_RETURN);
    EXPECT_EQ(g->RowCount(), 6);  // refused: round to the first normal cell
    EXPECT_EQ(g->Col(), 1);
    EXPECT_EQ(g->Row(), 1);
    allow = true;
    g->SetCol(3);
    g->SetRow(5);
    SendKey(g, VK_F2);
    SendKey(g->InplaceEditor(), VK_RETURN);
    EXPECT_EQ(g->RowCount(), 7);
    EXPECT_EQ(g->Row(), 6);
    // The list has one entry, so the refused attempt raised no add event; the new row is reported
    // by its own index, 6.
    EXPECT_EQ(events, std::vector<std::string>{"added 6"});
}

TEST_F(KeysTest, ColumnsScaleWithTheGridsWidthAndBlinkingFlipsEveryTick)
{
    g->ColumnSize().SynchWithGrid = true;
    g->SetColWidths(1, 68);
    // The scale is taken from client widths, not outer widths: the border does not grow with the
    // window, so outer widths would give another ratio.
    const int before = g->ClientWidth();
    g->SetBounds(0, 0, g->Width() + 100, g->Height());
    const int after = g->ClientWidth();
    EXPECT_EQ(g->ColWidths(1), int(std::lround(68.0 * after / before)));
    // The hover and blink timer.
    EXPECT_TRUE(g->BlinkVisible());
    g->EnableBlink = true;
    // One tick flips the state and a second brings it back, so both are compared with the state
    // before the first tick.
    const bool first = g->BlinkVisible();
    g->Perform(WM_TIMER, 111, 0);
    EXPECT_NE(g->BlinkVisible(), first);
    g->Perform(WM_TIMER, 111, 0);
    EXPECT_EQ(g->BlinkVisible(), first);
}

TEST_F(KeysTest, WithAlwaysEditTheEditorOpensWhenTheGridGetsTheFocus)
{
    auto* other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(0, 280, 50, 18);
    // Another control must hold the focus first, or SetFocus on the grid would be no change of
    // focus.
    other->SetFocus();
    g->Navigation.AlwaysEdit = true;
    g->SetFocus();
    EXPECT_TRUE(Editing());
    SendKey(g->InplaceEditor(), VK_ESCAPE);
    // The first focus after an editor link's pop-up closed is passed over.
    other->SetFocus();
    // PopupLeft sets a mark that the next focus uses up: the editor stays closed that once, and
    // LinkFormClosed is false again afterwards.
    g->LinkHost().PopupLeft();
    g->SetFocus();
    EXPECT_FALSE(Editing());
    EXPECT_FALSE(g->LinkFormClosed());
}

TEST_F(KeysTest, F2EntersAnHTMLCellsFormControlsAndTabAndEnterLeaveThem)
{
    g->SetColWidths(2, 260);
    g->SetRowHeights(2, 30);
    g->SetCells(2, 2, "<CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"1\" WIDTH=\"60\"> <CONTROL TYPE=\"EDIT\" ID=\"b\" VALUE=\"2\" WIDTH=\"60\">");
    g->OnControlEditDone = [&](TObject*, int, int, const std::string& id, const std::string&, const std::string& v) {
        events.push_back(id + "=" + v);
    };
    g->Repaint();
    g->SetCol(2);
    g->SetRow(2);
    SendKey(g, VK_F2);
    ASSERT_TRUE(g->HTMLControlActive());
    // One edit serves both form controls. The pointer is fetched once, and after Tab the same edit
    // shows "2", the value of the second control.
    auto* ed = g->ControlEdit();
    EXPECT_EQ(ed->Text(), "1");
    EXPECT_FALSE(Editing());
    ed->SetText("x");
    // Tab reports the first value before it moves on. Enter reports the second, leaves the form
    // controls and gives the focus back to the grid.
    SendKey(ed, VK_TAB);
    ASSERT_TRUE(g->HTMLControlActive());
    EXPECT_EQ(ed->Text(), "2");
    ed->SetText("y");
    SendKey(ed, VK_RETURN);
    EXPECT_FALSE(g->HTMLControlActive());
    EXPECT_TRUE(g->Focused());
    EXPECT_EQ(events, (std::vector<std::string>{"a=x", "b=y"}));
    // The edited value is written back into the cell's own markup, so the text of the cell changes
    // too.
    EXPECT_NE(g->Cells(2, 2).find("VALUE=\"y\""), std::string::npos);
}

TEST_F(KeysTest, DisjunctRowsFollowTheArrowsShiftExtendsAndSpaceToggles)
{
    g->SetOptions(g->Options() & ~goEditing);
    g->MouseActions.DisjunctRowSelect = true;
    SendKey(g, VK_DOWN);
    EXPECT_EQ(g->GetRowSelectCount(), 1);
    EXPECT_TRUE(g->GetRowSelect(2));
    // Shift adds rows 3 and 4 to row 2. Space then takes the current row 4 out again, and a plain
    // arrow drops what is left and selects just the row it reaches, 3.
    SendKey(g, VK_DOWN, ssShift);
    SendKey(g, VK_DOWN, ssShift);
    EXPECT_EQ(g->GetRowSelectCount(), 3);
    EXPECT_TRUE(g->GetRowSelect(4));
    SendKey(g, VK_SPACE);
    EXPECT_FALSE(g->GetRowSelect(4));
    SendKey(g, VK_UP);
    EXPECT_EQ(g->GetRowSelectCount(), 1);
    EXPECT_TRUE(g->GetRowSelect(3));
}

TEST_F(KeysTest, TheUpdateLockHoldsRepaintingUntilTheLastEndUpdate)
{
    // On a display a paint comes from the server: each wait lets it answer first.
    auto settled = [] {
        SyncWithServer();
        Application->ProcessMessages();
    };
    settled();
    // The count is taken after pending paints are done, so that a late paint from opening the grid
    // is not mistaken for one that got through the lock.
    const int painted = g->PaintCount();
    g->BeginUpdate();
    g->BeginUpdate();
    g->SetCells(1, 1, "changed");
    g->Invalidate();
    g->EndUpdate();
    // The lock is a count: after two BeginUpdate calls and one EndUpdate it stands at 1, and
    // neither the changed cell nor Invalidate has led to a paint.
    settled();
    EXPECT_EQ(g->PaintCount(), painted);
    EXPECT_EQ(g->UpdateCount(), 1);
    g->EndUpdate();
    ASSERT_TRUE(ProcessUntil([&] { settled(); return g->PaintCount() > painted; }, 50));
    EXPECT_EQ(g->UpdateCount(), 0);
    // At 0 already, EndUpdate repaints as well.
    settled();
    const int again = g->PaintCount();
    g->EndUpdate();
    EXPECT_TRUE(ProcessUntil([&] { settled(); return g->PaintCount() > again; }, 50));
}

TEST_F(KeysTest, TheFixedCellQueryTakesRealColumnsPastHiddenOnes)
{
    g->HideColumn(2);  // display column 2 now shows real column 3
    // The handler is given the real column, 3, while IsFixed is asked for display column 2. Right
    // therefore stays on column 1: the one column beyond it counts as fixed.
    g->OnIsFixedCell = [](TObject*, int, int c, bool& f) { f = c == 3; };
    SendKey(g, VK_RIGHT);
    EXPECT_EQ(g->Col(), 1);
    EXPECT_TRUE(g->IsFixed(2, 1));
}

TEST_F(KeysTest, WithNodesAndNoFixedColumnsTheNodeColumnIsPassedOver)
{
    g->SetFixedCols(0);
    g->AddNode(1, 2);
    g->SetOptions(g->Options() | goTabs);
    g->SetCol(3);
    g->SetRow(1);
    // Tab from the last column wraps to the next row, and there to column 1 instead of column 0,
    // which holds the nodes.
    SendKey(g, VK_TAB);
    EXPECT_EQ(g->Col(), 1);
    EXPECT_EQ(g->Row(), 2);
    g->SetCol(0);  // the node column cannot become current
    EXPECT_EQ(g->Col(), 1);
}

TEST_F(KeysTest, AdvancingOntoCheckBoxesAndButtonsDoesNotWorkThem)
{
    // Moving the cursor never changes a value or runs a button's action.
    g->Navigation.AdvanceOnEnter = true;
    g->Navigation.AdvanceDirection = adTopBottom;
    g->AddCheckBox(1, 2, false, false);
    g->AddButton(1, 3, 40, 16, "go", haLeft, vaTop);
    g->OnCheckBoxClick = [&](TObject*, int, int, bool) { events.push_back("check"); };
    g->OnButtonClick = [&](TObject*, int, int) { events.push_back("button"); };
    SendChar(g, '7');
    ASSERT_TRUE(ProcessUntil([&] { return Editing() && g->InplaceEditor()->Text() == "7"; }, 500));
    SendKey(g->InplaceEditor(), VK_RETURN);
    EXPECT_EQ(g->Cells(1, 1), "7");
    EXPECT_EQ(g->Row(), 2);
    // Set to the opposite of the expected value, so the false below must come from the call.
    bool state = true;
    ASSERT_TRUE(g->GetCheckBoxState(1, 2, state));
    EXPECT_FALSE(state);
    // From the check box the cursor goes down to the button in row 3, and neither handler has run
    // after both moves.
    g->AdvanceEdit(g->Col(), g->Row(), false, false, true, false);
    EXPECT_EQ(g->Row(), 3);
    EXPECT_TRUE(events.empty());
}

TEST_F(KeysTest, InsertOnAGridOfOnlyItsFixedRowAddsTheRowBelowTheHeader)
{
    // With the fixed row kept and no normal rows, the new row goes under the header and
    // becomes current, wherever new rows normally go.
    for (TInsertPosition where : {pInsertAfter, pInsertBefore}) {
        SCOPED_TRACE(int(where));
        // This comes before the row count is cut to 1, so that the one row left stays the fixed
        // header and does not become a normal row.
        g->SetFixedRowAlways(true);
        g->SetRowCount(1);
        g->SetCells(1, 0, "head");
        g->Navigation.AllowInsertRow = true;
        g->Navigation.InsertPosition = where;
        std::vector<int> inserted;
        g->OnAutoInsertRow = [&](TObject*, int r) { inserted.push_back(r); };
        SendKey(g, VK_INSERT);
        EXPECT_EQ(g->RowCount(), 2);
        EXPECT_EQ(g->TBaseGrid::FixedRows(), 1);
        EXPECT_EQ(g->Cells(1, 0), "head");
        EXPECT_EQ(g->Cells(1, 1), "");
        EXPECT_EQ(g->Row(), 1);
        EXPECT_EQ(inserted, std::vector<int>{1});
        // With normal rows the position option decides again.
        g->SetCells(1, 1, "a");
        // The cursor is on "a" in row 1. Inserting after leaves "a" there and makes new row 2
        // current; inserting before pushes "a" down to 2 and makes new row 1 current.
        SendKey(g, VK_INSERT);
        EXPECT_EQ(g->RowCount(), 3);
        EXPECT_EQ(g->Cells(1, 0), "head");
        EXPECT_EQ(g->Cells(1, where == pInsertAfter ? 1 : 2), "a");
        EXPECT_EQ(g->Row(), where == pInsertAfter ? 2 : 1);
    }
}

TEST_F(KeysTest, TheLockFlagIsTheUpdateLock)
{
    EXPECT_FALSE(g->GetLockFlag());
    // Setting the flag is not a plain switch: each true adds a lock and each false takes one off,
    // so the flag reads true until the count is 0.
    g->SetLockFlag(true);
    g->SetLockFlag(true);
    EXPECT_TRUE(g->GetLockFlag());
    EXPECT_EQ(g->UpdateCount(), 2);
    g->SetLockFlag(false);
    EXPECT_TRUE(g->GetLockFlag());
    g->SetLockFlag(false);
    EXPECT_FALSE(g->GetLockFlag());
    EXPECT_EQ(g->UpdateCount(), 0);
    g->StartUpdate();
    EXPECT_TRUE(g->GetLockFlag());
    g->ResetUpdate();
    EXPECT_FALSE(g->GetLockFlag());
}

TEST_F(KeysTest, AnAdvanceReportsOneCellChangeFromTheCellItStartedFrom)
{
    g->Navigation.AdvanceOnEnter = true;
    g->OnCanEditCell = [](TObject*, int, int c, bool& can) { can = c != 2; };
    // The handler gets row before column, but the text is written column first: "1,1>3,1" is a
    // move from column 1 to column 3 within row 1.
    g->OnCellChanging = [&](TObject*, int fr, int fc, int tr, int tc, bool&) {
        events.push_back(std::to_string(fc) + "," + std::to_string(fr) + ">" + std::to_string(tc) + "," +
                         std::to_string(tr));
    };
    SendKey(g, VK_F2);
    ASSERT_TRUE(Editing());
    SendKey(g->InplaceEditor(), VK_RETURN);
    // The read-only column is passed over; the move itself reports nothing more.
    EXPECT_EQ(g->Col(), 3);
    EXPECT_EQ(events, std::vector<std::string>{"1,1>3,1"});
    events.clear();
    // Outside an advance the move reports itself.
    SendKey(g, VK_DOWN);
    EXPECT_EQ(events, std::vector<std::string>{"3,1>3,2"});
}

TEST_F(KeysTest, ColumnsScaleFromTheLastWidthAndTheFirstResizeScalesNothing)
{
    auto* fresh = new TExStringGrid(form);
    EXPECT_EQ(fresh->LastWidth(), 0);
    fresh->ColumnSize().SynchWithGrid = true;
    fresh->SetColCount(3);
    fresh->SetColWidths(1, 68);
    fresh->SetParent(form);
    fresh->HandleNeeded();
    // Adding the border to the outer width makes the client width exactly 200 and later 300. The
    // second resize then scales by 300 / 200, and 68 becomes 102.
    const int border = fresh->Width() - fresh->ClientWidth();
    // The first resize only takes the width; rows fit, so no scroll bar takes from it.
    fresh->SetBounds(0, 0, 200 + border, 250);
    EXPECT_EQ(fresh->LastWidth(), 200);
    EXPECT_EQ(fresh->ColWidths(1), 68);
    fresh->SetBounds(0, 0, 300 + border, 250);
    EXPECT_EQ(fresh->LastWidth(), 300);
    EXPECT_EQ(fresh->ColWidths(1), 102);
}

TEST_F(KeysTest, TheScrollBarsTheWindowShowsAsItIsMadeScaleNoColumn)
{
    // Rows that do not fit: the window is made with a vertical scroll bar, or both bars.
    const struct {
        const char* what;
        int width, height;
        TExStringGrid::TScrollType bars;
    } cases[] = {
        {"vertical bar", 240, 120, TExStringGrid::ssNormal},
        {"both bars", 100, 40, TExStringGrid::ssNormal},
        {"flat bars", 100, 40, TExStringGrid::ssFlat},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // A form whose window is not made yet.
        auto hidden = std::make_unique<platform::TForm>(nullptr);
        hidden->SetBounds(0, 0, 400, 300);
        auto* fresh = new TExStringGrid(hidden.get());
        fresh->ColumnSize().SynchWithGrid = true;
        fresh->SetColCount(4);
        fresh->SetRowCount(30);
        fresh->SetScrollType(k.bars);
        // Unequal widths, so that scaling by the width a scroll bar takes would show in at least
        // one column.
        const int widths[] = {53, 68, 40, 90};
        for (int c = 0; c < 4; ++c) fresh->SetColWidths(c, widths[c]);
        fresh->SetParent(hidden.get());
        fresh->SetBounds(0, 0, k.width, k.height);
        ASSERT_FALSE(fresh->HandleAllocated());
        const int before = fresh->ClientWidth();
        fresh->HandleNeeded();
        // Without a bar that really narrows the client area, the unchanged columns below would
        // prove nothing.
        ASSERT_LT(fresh->ClientWidth(), before);
        for (int c = 0; c < 4; ++c) EXPECT_EQ(fresh->ColWidths(c), widths[c]) << "column " << c;
        // The narrowed width is remembered as the base for later sizes although no column was
        // scaled by it.
        EXPECT_EQ(fresh->LastWidth(), fresh->ClientWidth());
        // Sizes after the window is made scale from the width it shows.
        const int shown = fresh->ClientWidth();
        fresh->SetBounds(0, 0, k.width + 100, k.height);
        EXPECT_EQ(fresh->ColWidths(1), int(std::lround(68.0 * fresh->ClientWidth() / shown)));
    }
}

TEST_F(KeysTest, TheHoverTimerTicksEveryHalfSecondAndHoveringMakesTheCellUnderTheMouseCurrent)
{
    // Time is driven by hand through this object, so half a second passes without waiting.
    TestClock clock;
    g->EnableBlink = true;
    const bool first = g->BlinkVisible();
    AdvanceClock(500);
    EXPECT_NE(g->BlinkVisible(), first);
    g->EnableBlink = false;
    g->SetHovering(true);
    const TRect fixed = g->CellRect(0, 3), normal = g->CellRect(2, 3);
    // SetCursorPos takes screen coordinates, while cell rectangles are relative to the grid. Three
    // pixels inward keeps the point clear of the cell's edge.
    const TPoint overFixed = g->ClientToScreen({fixed.Left + 3, fixed.Top + 3});
    const TPoint overNormal = g->ClientToScreen({normal.Left + 3, normal.Top + 3});
    ASSERT_TRUE(SetCursorPos(overFixed.X, overFixed.Y));
    // The tick looks up where the mouse is. Over fixed column 0 the current cell stays at 1,1;
    // over a normal cell it moves there.
    g->Perform(WM_TIMER, TExStringGrid::HoverTimer, 0);
    EXPECT_EQ(g->Col(), 1);
    EXPECT_EQ(g->Row(), 1);
    ASSERT_TRUE(SetCursorPos(overNormal.X, overNormal.Y));
    g->Perform(WM_TIMER, TExStringGrid::HoverTimer, 0);
    EXPECT_EQ(g->Col(), 2);
    EXPECT_EQ(g->Row(), 3);
}

TEST_F(KeysTest, AnAppendedRowGoesAboveTheFixedFooter)
{
    g->SetFixedFooters(1);
    // With one footer the last row, 5, is the footer. The new row takes index 5 and pushes "total"
    // to 6, while row 4 keeps its text.
    g->SetCells(1, 5, "total");
    g->DoAppendRow();
    EXPECT_EQ(g->RowCount(), 7);
    EXPECT_EQ(g->Cells(1, 6), "total");
    EXPECT_EQ(g->Cells(1, 5), "");
    EXPECT_EQ(g->Cells(1, 4), "14");
}
