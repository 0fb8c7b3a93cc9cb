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

using namespace platform;
using namespace grid;

namespace {

// Columns name|key|x after the fixed column; rows cedar|c|1, ash|a|2, birch|b|3.
void FillTrees(TExStringGrid* g)
{
    const char* rows[][3] = {{"cedar", "c", "1"}, {"ash", "a", "2"}, {"birch", "b", "3"}};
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
        {"cut", [](TExStringGrid* g, const Sources&) { g->Navigation.AllowClipboardAlways = true; g->CutToClipboard(); }},
        {"paste",
         [](TExStringGrid* g, const Sources&) {
             g->Navigation.AllowClipboardAlways = true;
             Clipboard()->SetAsText("fir\tf\r\n");
             g->PasteFromClipboard();
         }},
        {"clear the edited row", [](TExStringGrid* g, const Sources&) { g->ClearRows(1, 1); }},
        {"clear the edited cell", [](TExStringGrid* g, const Sources&) { g->ClearRect(1, 1, 1, 1); }},
        {"clear the grid", [](TExStringGrid* g, const Sources&) { g->Clear(); }},
        {"clear another row", [](TExStringGrid* g, const Sources&) { g->ClearRows(2, 1); }, false},
        {"clear the normal cells", [](TExStringGrid* g, const Sources&) { g->ClearNormalCells(); }},
        {"clear another column", [](TExStringGrid* g, const Sources&) { g->ClearCols(3, 1); }, false},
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
    void Start()
    {
        ASSERT_TRUE(OpenEditing(520, 300, 4, 4, false));
        FillTrees(g);
        g->OnGetEditorType = [this](TObject*, int c, int, TEditorType& t) {
            if (c == 1) t = editor;
        };
    }
    // Where the reference puts the typed value: nowhere; into cedar's cell before the
    // operation; where "cedar" is after it; into the same cell after it.
    enum class Value { None, Before, Follows, SameCell };
    // The grid as the operation alone leaves it, with the typed value put as told.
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
        if (value == Value::Before) ref->SetCells(1, 1, "cypress");
        if (op) op->run(ref, s);
        if (value == Value::SameCell) ref->SetCells(1, 1, "cypress");
        if (value == Value::Follows) {
            ref->UnHideRowsAll();
            ref->UnHideColumnsAll();
            for (int r = 0; r < ref->RowCount(); ++r)
                for (int c = 0; c < ref->ColCount(); ++c)
                    if (ref->GetCellEx(c, r) == "cedar") ref->SetCells(c, r, "cypress");
        }
        std::vector<std::string> d = Dump(ref);
        delete ref;
        return d;
    }
    void EditCedar() { TypeOver(1, 1, "cypress"); }
};

}  // namespace

TEST_F(EditOpsTest, EveryOperationLeavesTheTypedValueWithItsOwnRecordAndColumn)
{
    Start();
    const Sources sources(form);
    for (TEditorType type : {edNormal, edEditBtn})
        for (bool inJudge : {false, true})
            for (const Op& op : Ops())
                for (Word key : {Word(VK_RETURN), Word(VK_ESCAPE)}) {
                    SCOPED_TRACE(std::string(op.name) + (type == edNormal ? ", text editor" : ", edit button") +
                                 (inJudge ? ", inside the judgement" : ", editor open") +
                                 (key == VK_RETURN ? ", Enter" : ", Esc"));
                    Close();
                    Start();
                    editor = type;
                    int judged = 0;
                    g->OnCellValidate = [&](TObject*, int c, int r, std::string& v, bool& valid) {
                        ++judged;
                        valid = true;
                        if (inJudge && c == 1 && r == 1 && v == "cypress") op.run(g, sources);
                    };
                    EditCedar();
                    if (HasFatalFailure()) return;
                    if (!inJudge) {
                        op.run(g, sources);
                        Application->ProcessMessages();
                    }
                    SendKey(FindFocusedControl(), key);
                    Application->ProcessMessages();
                    // Inside the judgement the value follows its record and column; an open
                    // editor is closed (its value judged) before the operation, or, where the
                    // operation moves nothing, the edit goes on and Enter writes the same cell.
                    const bool enter = key == VK_RETURN;
                    const Value where = inJudge ? (enter ? Value::Follows : Value::None)
                                        : op.endsEdit ? Value::Before
                                        : enter       ? Value::SameCell
                                                      : Value::None;
                    const std::vector<std::string> want = Expected(inJudge && !enter ? nullptr : &op, sources, where);
                    EXPECT_EQ(Dump(g), want);
                    EXPECT_LE(judged, 1);
                    if (key == VK_ESCAPE && (inJudge || !op.endsEdit)) {
                        EXPECT_EQ(judged, 0);
                        EXPECT_FALSE(g->EditActive());
                    }
                }
}
