// Every operation that writes cells, rows or columns, run while a value is open in an
// editor or while the typed value is judged: the value lands only in its own record and
// column, nothing else changes, and Escape writes nothing. Each case is checked against
// a second grid that runs the same operation without any editing.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "platform/system/Clipboard.h"
#include "support/TestSupport.h"
#include "tests/widgets/grid/GridWindow.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/GridEditors.h"

using namespace platform;
using namespace grid;

namespace {

// Columns name|key|x after the fixed column; rows cedar|c|11, ash|a|22, birch|b|33.
void FillTrees(TExStringGrid* g)
{
    const char* rows[][3] = {{"cedar", "c", "11"}, {"ash", "a", "22"}, {"birch", "b", "33"}};
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) g->SetCells(c, r, rows[r - 1][c - 1]);
}

// Files and streams holding the rows oak|o|7, elm|e|8, yew|y|9.
struct Sources {
    testsupport::TempDir dir;
    std::string csv, gridFile, binFile, binStream, fixed;
    Sources(TForm* form)
    {
        auto* src = new TExStringGrid(form);
        src->SetColCount(4);
        src->SetRowCount(4);
        src->SetFixedCols(1);
        src->SetFixedRows(1);
        const char* rows[][3] = {{"oak", "o", "7"}, {"elm", "e", "8"}, {"yew", "y", "9"}};
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) src->SetCells(c, r, rows[r - 1][c - 1]);
        csv = dir.file("trees.csv");
        gridFile = dir.file("trees.grd");
        binFile = dir.file("trees.bin");
        fixed = dir.file("trees.txt");
        src->SaveToCSV(csv);
        src->SaveToFile(gridFile);
        src->SaveToBinFile(binFile);
        binStream = src->SaveRectToBinStream(TRect{1, 1, 3, 3});
        std::ofstream(fixed) << "     oak  o 7\r\n     elm  e 8\r\n     yew  y 9\r\n";
        delete src;
    }
};

struct Op {
    const char* name;
    std::function<void(TExStringGrid*, const Sources&)> run;
    bool endsEdit = true;  // false: the open edit goes on over the same cell
    int onlyCol = -1;      // the one column it writes: it ends the edit of that column only
    bool Ends(int editCol) const { return onlyCol < 0 ? endsEdit : onlyCol == editCol; }
};

const std::vector<Op>& Ops()
{
    static const std::vector<Op> ops = {
        // columns
        {"insert a column before", [](TExStringGrid* g, const Sources&) { g->InsertCols(1, 1); }},
        {"insert a column after", [](TExStringGrid* g, const Sources&) { g->InsertCols(2, 1); }},
        {"move the edited column", [](TExStringGrid* g, const Sources&) { g->MoveColumn(1, 3); }},
        {"move a column before it", [](TExStringGrid* g, const Sources&) { g->MoveColumn(3, 1); }},
        {"swap columns", [](TExStringGrid* g, const Sources&) { g->SwapColumns(1, 2); }},
        {"remove the edited column", [](TExStringGrid* g, const Sources&) { g->RemoveCols(1, 1); }},
        {"remove another column", [](TExStringGrid* g, const Sources&) { g->RemoveCols(2, 1); }},
        {"merge columns into the edited one", [](TExStringGrid* g, const Sources&) { g->MergeCols(1, 3); }},
        {"merge other columns", [](TExStringGrid* g, const Sources&) { g->MergeCols(2, 3); }},
        // rows
        {"insert a row", [](TExStringGrid* g, const Sources&) { g->InsertRows(1, 1); }},
        {"remove the edited row", [](TExStringGrid* g, const Sources&) { g->RemoveRows(1, 1); }},
        {"move the edited row", [](TExStringGrid* g, const Sources&) { g->MoveRow(1, 3); }},
        {"swap rows", [](TExStringGrid* g, const Sources&) { g->SwapRows(1, 3); }},
        {"swap rows as a sort does", [](TExStringGrid* g, const Sources&) { g->SortSwapRows(1, 3); }},
        {"hide the edited row", [](TExStringGrid* g, const Sources&) { g->HideRow(1); }},
        {"hide another row", [](TExStringGrid* g, const Sources&) { g->HideRow(2); }},
        {"hide the edited column", [](TExStringGrid* g, const Sources&) { g->HideColumn(1); }},
        {"hide a column before another", [](TExStringGrid* g, const Sources&) { g->HideColumn(2); }},
        {"sort", [](TExStringGrid* g, const Sources&) { g->SortByColumn(2); }},
        {"group", [](TExStringGrid* g, const Sources&) { g->Group(3); }},
        // cells
        {"merge along a column", [](TExStringGrid* g, const Sources&) { g->TextFill(false, "same"); g->MergeColumnCells(1, true); }},
        {"split", [](TExStringGrid* g, const Sources&) { g->MergeCells(1, 1, 2, 1); g->SplitAllCells(); }},
        {"fill", [](TExStringGrid* g, const Sources&) { g->TextFill(false, "pine"); }},
        {"number a column", [](TExStringGrid* g, const Sources&) { g->AutoNumberCol(1); }},
        {"group totals", [](TExStringGrid* g, const Sources&) { g->GroupSum(3); }},
        {"a column's total into another cell",
         [](TExStringGrid* g, const Sources&) { g->SetFloats(3, 3, g->ColumnSum(3, 1, 3)); }, false},
        {"cut", [](TExStringGrid* g, const Sources&) { g->Navigation.AllowClipboardAlways = true; g->CutToClipboard(); }},
        {"paste",
         [](TExStringGrid* g, const Sources&) {
             g->Navigation.AllowClipboardAlways = true;
             Clipboard()->SetAsText("fir\tf\r\n");
             g->PasteFromClipboard();
         }},
        {"clear the edited row", [](TExStringGrid* g, const Sources&) { g->ClearRows(1, 1); }},
        {"clear the name cell", [](TExStringGrid* g, const Sources&) { g->ClearRect(1, 1, 1, 1); }, true, 1},
        {"clear the grid", [](TExStringGrid* g, const Sources&) { g->Clear(); }},
        {"clear another row", [](TExStringGrid* g, const Sources&) { g->ClearRows(2, 1); }, false},
        {"clear the normal cells", [](TExStringGrid* g, const Sources&) { g->ClearNormalCells(); }},
        {"clear the x column", [](TExStringGrid* g, const Sources&) { g->ClearCols(3, 1); }, true, 3},
        // loads
        {"load a CSV file", [](TExStringGrid* g, const Sources& s) { g->LoadFromCSV(s.csv); }},
        {"load a fixed-width file",
         [](TExStringGrid* g, const Sources& s) {
             TIntList pos;
             for (int p : {1, 6, 11, 13}) pos.Add(p);
             g->LoadFromFixed(s.fixed, pos);
         }},
        {"load a grid file", [](TExStringGrid* g, const Sources& s) { g->LoadFromFile(s.gridFile); }},
        {"load a binary file", [](TExStringGrid* g, const Sources& s) { g->LoadFromBinFile(s.binFile); }},
        {"load a binary stream at a point",
         [](TExStringGrid* g, const Sources& s) { g->LoadAtPointFromBinStream(TPoint{1, 1}, s.binStream); }},
    };
    return ops;
}

// Every cell, hidden rows and columns shown.
std::vector<std::string> Dump(TExStringGrid* g)
{
    g->UnHideRowsAll();
    g->UnHideColumnsAll();
    std::vector<std::string> cells{std::to_string(g->ColCount()) + "x" + std::to_string(g->RowCount())};
    for (int r = 0; r < g->RowCount(); ++r)
        for (int c = 0; c < g->ColCount(); ++c) cells.push_back(g->GetCellEx(c, r));
    return cells;
}

struct EditOpsTest : ::testing::Test, gridtest::GridWindow {
    TEditorType editor = edNormal;
    // The edited cell's column on row 1 (cedar's record), its text and the value given.
    int editCol = 1;
    std::string original = "cedar", typed = "cypress";
    void Start()
    {
        ASSERT_TRUE(OpenEditing(520, 300, 4, 4, false));
        FillTrees(g);
        g->ClearComboString();
        for (const char* item : {"oak", "cypress"}) g->AddComboString(item);
        g->OnGetEditorType = [this](TObject*, int c, int, TEditorType& t) {
            if (c == editCol) t = editor;
        };
    }
    // Where the reference puts the given value: nowhere; into the edited cell before the
    // operation; where its text is after it; into the same cell after it.
    enum class Value { None, Before, Follows, SameCell };
    // The grid as the operation alone leaves it, with the given value put as told.
    std::vector<std::string> Expected(const Op* op, const Sources& s, Value value)
    {
        auto* ref = new TExStringGrid(form);
        ref->SetParent(form);
        ref->SetBounds(0, 0, 10, 10);
        ref->SetColCount(4);
        ref->SetRowCount(4);
        ref->SetFixedCols(1);
        ref->SetFixedRows(1);
        FillTrees(ref);
        if (value == Value::Before) ref->SetCells(editCol, 1, typed);
        if (op) op->run(ref, s);
        if (value == Value::SameCell) ref->SetCells(editCol, 1, typed);
        if (value == Value::Follows) {
            ref->UnHideRowsAll();
            ref->UnHideColumnsAll();
            // In a record's row (two texts at least), not in a group's header.
            for (int r = 0; r < ref->RowCount(); ++r) {
                int texts = 0;
                for (int c = 0; c < ref->ColCount(); ++c) texts += !ref->GetCellEx(c, r).empty();
                for (int c = 0; c < ref->ColCount() && texts > 1; ++c)
                    if (ref->GetCellEx(c, r) == original) ref->SetCells(c, r, typed);
            }
        }
        std::vector<std::string> d = Dump(ref);
        delete ref;
        return d;
    }
    void EditCedar() { TypeOver(editCol, 1, typed); }
    // Opens the list combo on the edited cell (showing its first item, "oak", for a text not
    // among them) and picks "cypress" from its dropped list, by the mouse or by Down and
    // Alt+Up; the list closes, the edit goes on.
    void PickFromList(bool mouse)
    {
        g->SetCol(editCol);
        g->SetRow(1);
        SendKey(g, VK_F2);
        Application->ProcessMessages();
        TGridCombo* cb = g->GridCombo();
        ASSERT_EQ(g->ActiveEditControl(), cb);
        SendKey(cb, VK_DOWN, ssAlt);
        ASSERT_TRUE(cb->DroppedDown());
        if (mouse) {
            const TRect item = cb->ListControl()->ItemRect(1);
            HostMouse(cb->ListControl(), hmMove, mbLeft, item.Left + 5, item.Top + 2);
            HostMouse(cb->ListControl(), hmPress, mbLeft, item.Left + 5, item.Top + 2);
            HostMouse(cb->ListControl(), hmRelease, mbLeft, item.Left + 5, item.Top + 2);
        } else {
            SendKey(cb, VK_DOWN);
            SendKey(cb, VK_UP, ssAlt);
        }
        Application->ProcessMessages();
        ASSERT_FALSE(cb->DroppedDown());
        ASSERT_EQ(cb->Text(), typed);
        ASSERT_TRUE(g->EditActive());
        ASSERT_EQ(g->GetCellEx(editCol, 1), original);  // nothing reaches the cell while picking
    }
};

// The editors the table runs: the text editor and controls, each on its column of cedar's row.
struct Kind {
    const char* name;
    TEditorType type;
    int col;
    const char* original;
    const char* typed;
    std::function<void(EditOpsTest&)> give;
};

const std::vector<Kind>& Kinds()
{
    static const std::vector<Kind> kinds = {
        {"text editor", edNormal, 1, "cedar", "cypress", [](EditOpsTest& t) { t.EditCedar(); }},
        {"edit button", edEditBtn, 1, "cedar", "cypress", [](EditOpsTest& t) { t.EditCedar(); }},
        {"list combo, picked by the mouse", edComboList, 1, "cedar", "cypress",
         [](EditOpsTest& t) { t.PickFromList(true); }},
        {"list combo, picked by keys", edComboList, 1, "cedar", "cypress",
         [](EditOpsTest& t) { t.PickFromList(false); }},
        {"spin editor", edSpinEdit, 3, "11", "7", [](EditOpsTest& t) { t.EditCedar(); }},
    };
    return kinds;
}

}  // namespace

TEST_F(EditOpsTest, EveryOperationLeavesTheTypedValueWithItsOwnRecordAndColumn)
{
    Start();
    const Sources sources(form);
    for (const Kind& kind : Kinds())
        for (bool inJudge : {false, true})
            for (const Op& op : Ops())
                for (Word key : {Word(VK_RETURN), Word(VK_ESCAPE)}) {
                    SCOPED_TRACE(std::string(op.name) + ", " + kind.name +
                                 (inJudge ? ", inside the judgement" : ", editor open") +
                                 (key == VK_RETURN ? ", Enter" : ", Esc"));
                    Close();
                    editor = kind.type;
                    editCol = kind.col;
                    original = kind.original;
                    typed = kind.typed;
                    Start();
                    int judged = 0;
                    g->OnCellValidate = [&](TObject*, int c, int r, std::string& v, bool& valid) {
                        ++judged;
                        valid = true;
                        if (inJudge && c == editCol && r == 1 && v == typed) op.run(g, sources);
                    };
                    kind.give(*this);
                    if (HasFatalFailure()) return;
                    if (!inJudge) {
                        op.run(g, sources);
                        Application->ProcessMessages();
                    }
                    TWinControl* target = FindFocusedControl();
                    SendKey(target, key);
                    Application->ProcessMessages();
                    // A key on the grid itself may open the current cell's editor afresh: it
                    // goes without a word, for the grid to be read.
                    if (target == g && g->EditActive()) {
                        SendKey(FindFocusedControl(), VK_ESCAPE);
                        Application->ProcessMessages();
                    }
                    // Inside the judgement the value follows its record and column; an open
                    // editor is closed (its value judged) before the operation, or, where the
                    // operation moves nothing, the edit goes on and Enter writes the same cell.
                    const bool enter = key == VK_RETURN;
                    const Value where = inJudge ? (enter ? Value::Follows : Value::None)
                                        : op.Ends(editCol) ? Value::Before
                                        : enter       ? Value::SameCell
                                                      : Value::None;
                    const std::vector<std::string> want = Expected(inJudge && !enter ? nullptr : &op, sources, where);
                    EXPECT_EQ(Dump(g), want);
                    EXPECT_LE(judged, 1);
                    if (key == VK_ESCAPE && (inJudge || !op.Ends(editCol))) {
                        EXPECT_EQ(judged, 0);
                        EXPECT_FALSE(g->EditActive());
                    }
                }
}

// A judge that moves the judged record's column or row and refuses the value: the current
// cell is the judged cell wherever it went, the editor stays open over it with the value
// to mend, the cell keeps its text; Escape then writes nothing, Enter judges it there.
TEST_F(EditOpsTest, ARefusedValueLeavesTheEditorOnTheJudgedCellWhereverItWent)
{
    struct Move {
        Op op;
        int col, row;  // where cedar's cell is afterwards
    };
    const Move moves[] = {
        {{"move the edited column", [](TExStringGrid* g, const Sources&) { g->MoveColumn(1, 3); }}, 3, 1},
        {{"move a column before it", [](TExStringGrid* g, const Sources&) { g->MoveColumn(3, 1); }}, 2, 1},
        {{"swap columns", [](TExStringGrid* g, const Sources&) { g->SwapColumns(1, 2); }}, 2, 1},
        {{"insert a column before", [](TExStringGrid* g, const Sources&) { g->InsertCols(1, 1); }}, 2, 1},
        {{"remove another column", [](TExStringGrid* g, const Sources&) { g->RemoveCols(2, 1); }}, 1, 1},
        {{"move the edited row", [](TExStringGrid* g, const Sources&) { g->MoveRow(1, 3); }}, 1, 3},
        {{"swap rows", [](TExStringGrid* g, const Sources&) { g->SwapRows(1, 2); }}, 1, 2},
        {{"insert a row above", [](TExStringGrid* g, const Sources&) { g->InsertRows(1, 1); }}, 1, 2},
    };
    Start();
    const Sources sources(form);
    for (TEditorType type : {edNormal, edEditBtn})
        for (const Move& m : moves)
            for (Word key : {Word(VK_ESCAPE), Word(VK_RETURN)}) {
                SCOPED_TRACE(std::string(m.op.name) + (type == edNormal ? ", text editor" : ", edit button") +
                             (key == VK_RETURN ? ", Enter" : ", Esc"));
                Close();
                Start();
                editor = type;
                int judged = 0;
                g->OnCellValidate = [&](TObject*, int, int, std::string&, bool& valid) {
                    valid = ++judged > 1;
                    if (judged == 1) m.op.run(g, sources);
                };
                EditCedar();
                if (HasFatalFailure()) return;
                SendKey(FindFocusedControl(), VK_RETURN);
                Application->ProcessMessages();
                EXPECT_EQ(judged, 1);
                EXPECT_EQ(g->Col(), m.col);
                EXPECT_EQ(g->Row(), m.row);
                EXPECT_EQ(g->GetCellEx(m.col, m.row), "cedar");
                EXPECT_TRUE(g->EditActive());
                EXPECT_TRUE(g->ValidatePending());
                TWinControl* ed = FindFocusedControl();
                auto* edit = dynamic_cast<TCustomEdit*>(ed);
                if (!edit || !edit->Visible()) {
                    ADD_FAILURE() << "no editor has the focus";
                    continue;
                }
                EXPECT_EQ(edit->Text(), "cypress");
                // Over the judged cell, wherever it went.
                const TRect cell = g->CellRect(m.col, m.row);
                const TPoint at = g->ScreenToClient(ed->ClientToScreen(TPoint{0, 0}));
                EXPECT_TRUE(at.X >= cell.Left - 2 && at.X < cell.Right && at.Y >= cell.Top - 2 && at.Y < cell.Bottom)
                    << at.X << "," << at.Y;
                SendKey(ed, key);
                Application->ProcessMessages();
                const bool enter = key == VK_RETURN;
                EXPECT_EQ(judged, enter ? 2 : 1);
                EXPECT_EQ(Dump(g), Expected(&m.op, sources, enter ? Value::Follows : Value::None));
                if (!enter) {
                    EXPECT_FALSE(g->EditActive());
                }
            }
}
