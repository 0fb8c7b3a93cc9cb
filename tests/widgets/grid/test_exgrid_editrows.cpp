// Rows that move, come, go or hide while a cell is being edited, with the text editor and
// with an editor control: the typed value reaches only the record it was typed into (judged
// for its own cell before the rows move), a removed record takes it nowhere, and neither
// Enter nor Escape afterwards writes into another record.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "tests/widgets/grid/GridWindow.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExRichEdit.h"
#include "widgets/grid/GridEditors.h"

using namespace platform;
using namespace grid;

namespace {

// Column 1 holds the names, column 2 each record's key.
struct EditRowsTest : ::testing::Test, gridtest::GridWindow {
    std::vector<std::string> validated;
    TEditorType editor = edNormal;
    void SetUp() override
    {
        ASSERT_TRUE(OpenEditing(420, 300, 3, 4, false));
        validated.clear();
        editor = edNormal;
        const char* rows[][2] = {{"cedar", "c"}, {"ash", "a"}, {"birch", "b"}};
        for (int r = 1; r <= 3; ++r) {
            g->SetCells(1, r, rows[r - 1][0]);
            g->SetCells(2, r, rows[r - 1][1]);
        }
        g->OnGetEditorType = [this](TObject*, int c, int, TEditorType& t) {
            if (c == 1) t = editor;
        };
        g->OnCellValidate = [this](TObject*, int c, int r, std::string& v, bool&) {
            validated.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + v);
        };
    }
    void TearDown() override { Close(); }
    // The name of the record with the key, as the store holds it now; "" when it is gone.
    std::string NameOf(const std::string& key)
    {
        for (int r = 1; r < g->RowCount(); ++r)
            if (g->GetCellEx(2, r) == key) return g->GetCellEx(1, r);
        return "";
    }
    // Opens the editor on cedar and types "cypress" into it.
    void EditCedar() { TypeOver(1, 1, "cypress"); }
};

struct Op {
    const char* name;
    std::function<void(TExStringGrid*)> run;
    bool cedarStays;  // its record is still in the grid
    bool movesRows = true;  // false: the edit goes on over the same record
};

const Op kOps[] = {
    {"sort", [](TExStringGrid* g) { g->SortSettings().Column = 1; g->QSort(); }, true},
    {"sort, the current row following",
     [](TExStringGrid* g) {
         g->Navigation.MoveRowOnSort = true;
         g->SortSettings().Column = 1;
         g->QSort();
     },
     true},
    {"sort by column", [](TExStringGrid* g) { g->SortByColumn(1); }, true},
    {"sort, then unsort",
     [](TExStringGrid* g) {
         g->SortSettings().Column = 1;
         g->QSort();
         g->QUnSort();
     },
     true},
    {"filter hiding another row",
     [](TExStringGrid* g) {
         TFilterData& f = g->Filter().Add();
         f.Column = 2;
         f.Condition = "!a";
         g->SetFilterActive(true);
     },
     true},
    {"filter hiding the edited row",
     [](TExStringGrid* g) {
         TFilterData& f = g->Filter().Add();
         f.Column = 2;
         f.Condition = "!c";
         g->SetFilterActive(true);
     },
     false},
    {"insert above", [](TExStringGrid* g) { g->InsertRows(1, 1); }, true},
    {"remove the edited row", [](TExStringGrid* g) { g->RemoveRows(1, 1); }, false},
    {"remove another row", [](TExStringGrid* g) { g->RemoveRows(2, 1); }, true},
    {"move the edited row", [](TExStringGrid* g) { g->MoveRow(1, 3); }, true},
    {"swap rows", [](TExStringGrid* g) { g->SwapRows(1, 2); }, true},
    {"hide the edited row", [](TExStringGrid* g) { g->HideRow(1); }, false},
    {"hide another row", [](TExStringGrid* g) { g->HideRow(2); }, true},
    {"clear another row", [](TExStringGrid* g) { g->ClearRows(2, 1); }, true, false},
    {"fewer rows", [](TExStringGrid* g) { g->SetRowCount(1 + 1); }, true},
};

}  // namespace

TEST_F(EditRowsTest, ATypedValueReachesOnlyItsOwnRecordWhateverTheRowsDo)
{
    for (TEditorType type : {edNormal, edEditBtn})
        for (const Op& op : kOps)
            for (Word key : {Word(VK_RETURN), Word(VK_ESCAPE)}) {
                SCOPED_TRACE(std::string(op.name) + (type == edNormal ? ", text editor" : ", edit button") +
                             (key == VK_RETURN ? ", Enter" : ", Esc"));
                TearDown();
                SetUp();
                editor = type;
                EditCedar();
                if (HasFatalFailure()) return;
                op.run(g);
                Application->ProcessMessages();
                SendKey(FindFocusedControl(), key);
                Application->ProcessMessages();
                // Judged once, for cedar's own cell, before its row moved; where no row moves,
                // by Enter, and Esc judges and writes nothing.
                const bool kept = op.movesRows || key == VK_RETURN;
                if (op.cedarStays || !validated.empty()) {
                    EXPECT_EQ(validated, kept ? std::vector<std::string>{"1,1=cypress"} : std::vector<std::string>{});
                }
                if (op.cedarStays) {
                    EXPECT_EQ(NameOf("c"), kept ? "cypress" : "cedar");
                }
                // The other records keep their names (or are gone or hidden with their rows).
                for (const char* other : {"a", "b"}) {
                    const std::string name = NameOf(other);
                    EXPECT_TRUE(name.empty() || name == (other[0] == 'a' ? "ash" : "birch")) << other << ": " << name;
                }
                for (int r = 1; r < g->RowCount(); ++r)
                    if (g->GetCellEx(2, r).empty()) {
                        EXPECT_EQ(g->GetCellEx(1, r), "") << "row " << r << " has no record";
                    }
                // Esc closes what is open and leaves nothing due; Enter may open the next editing.
                if (key == VK_ESCAPE) {
                    EXPECT_FALSE(g->EditActive());
                    EXPECT_FALSE(g->ValidatePending());
                }
            }
}

// A judge whose own work moves rows: the judged record keeps the value it judged.
TEST_F(EditRowsTest, RowsInsertedByTheJudgeCarryTheJudgedCell)
{
    g->OnCellValidate = [this](TObject*, int, int r, std::string&, bool& ok) {
        ok = true;
        if (r == 1) g->InsertRows(1, 2);
    };
    EditCedar();
    SendKey(FindFocusedControl(), VK_RETURN);
    Application->ProcessMessages();
    EXPECT_EQ(g->GetCellEx(1, 3), "cypress");
    EXPECT_EQ(g->GetCellEx(2, 3), "c");
    EXPECT_EQ(g->GetCellEx(1, 1), "");
    EXPECT_EQ(NameOf("a"), "ash");
}

// An edit opened below a row hidden before it began: the value goes to the cell it was typed
// over, for the text editor and the editor controls alike.
TEST_F(EditRowsTest, AnEditBelowAHiddenRowWritesItsOwnCell)
{
    g->SetRowCount(5);
    g->SetCells(1, 4, "elm");
    g->SetCells(2, 4, "e");
    for (TEditorType type : {edNormal, edEditBtn, edComboEdit, edRichEdit}) {
        SCOPED_TRACE(int(type));
        editor = type;
        g->UnHideRowsAll();
        const char* names[] = {"", "cedar", "ash", "birch", "elm"};
        for (int r = 1; r <= 4; ++r) g->SetCells(1, r, names[r]);
        g->HideRow(1);  // ash, birch, elm on rows 1..3
        TWinControl* ed = OpenEditor(1, 2);
        ASSERT_TRUE(ed);
        if (auto* e = dynamic_cast<TCustomEdit*>(ed)) e->SelectAll();
        if (auto* e = dynamic_cast<TCustomRichEdit*>(ed)) e->SelectAll();
        for (char ch : std::string("fir")) SendChar(FindFocusedControl(), ch);
        g->SetFocus();
        g->SetRow(1);
        Application->ProcessMessages();
        EXPECT_FALSE(g->EditActive());
        EXPECT_EQ(g->GetCellEx(1, 1), "ash");
        EXPECT_NE(g->GetCellEx(1, 2).find("fir"), std::string::npos) << g->GetCellEx(1, 2);
        EXPECT_EQ(g->GetCellEx(1, 3), "elm");
        EXPECT_EQ(g->Cells(1, 1), "cedar");  // the hidden record, by its real row
    }
}

// A merge that covers the edited cell ends the edit first: the value is written to its own
// cell, not through the block to the base cell's text. A merge elsewhere, or one whose base
// is the edited cell, leaves the edit open.
TEST_F(EditRowsTest, AMergeCoveringTheEditedCellEndsTheEditInItsOwnCell)
{
    struct Case {
        const char* name;
        int col, row, cols, rows;
        bool ends;
    } cases[] = {
        {"a block down over the cell", 1, 1, 1, 2, true},
        {"a block across over the cell", 1, 2, 2, 1, false},  // its base is the edited cell
        {"a block elsewhere", 2, 1, 1, 2, false},
    };
    for (TEditorType type : {edNormal, edEditBtn})
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (type == edNormal ? ", text editor" : ", edit button"));
            editor = type;
            g->SplitAllCells();
            const char* names[] = {"", "cedar", "ash", "birch"};
            for (int r = 1; r <= 3; ++r) g->SetCells(1, r, names[r]);
            TWinControl* ed = OpenEditor(1, 2);
            ASSERT_TRUE(ed);
            if (auto* e = dynamic_cast<TCustomEdit*>(ed)) e->SelectAll();
            for (char ch : std::string("fir")) SendChar(FindFocusedControl(), ch);
            g->MergeCells(k.col, k.row, k.cols, k.rows);
            Application->ProcessMessages();
            EXPECT_EQ(g->EditActive(), !k.ends);
            if (!k.ends) SendKey(FindFocusedControl(), VK_RETURN);
            Application->ProcessMessages();
            EXPECT_FALSE(g->EditActive());
            EXPECT_EQ(g->GetGridCell(1, 1), "cedar");
            EXPECT_EQ(g->GetGridCell(1, 2), "fir");
        }
}
