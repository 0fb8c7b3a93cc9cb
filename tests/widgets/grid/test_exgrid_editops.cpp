// Every operation that writes cells, rows or columns, run while a value is open in an
// editor of every kind or while the typed value is judged: the value lands only in its own
// record and column, nothing else changes, and Escape writes nothing. Each case is checked
// against a second grid that runs the same operation without any editing.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "platform/system/Clipboard.h"
#include "support/TestSupport.h"
#include "tests/widgets/grid/GridWindow.h"
#include "tests/widgets/grid/TextLink.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExGridCheck.h"
#include "widgets/grid/ExGridUndo.h"
#include "widgets/grid/ExRichEdit.h"
#include "widgets/grid/ExUtil.h"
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
    int onlyCol = -1;      // the one column of cedar's row it writes: it ends the edit of that column only
    bool Ends(int editCol) const { return onlyCol < 0 ? endsEdit : onlyCol == editCol; }
};

// A checker that corrects with capitals, owned by the grid.
TExStringGridCheck* Capitals(TExStringGrid* g)
{
    auto* c = new TCapitalCheck(g);
    c->UseCorrect = true;
    g->SetCellChecker(c);
    return c;
}

// A checker that marks every "e" as an error (and with correct, capitalises first), owned by the grid.
struct TMarkE : TCapitalCheck {
    using TCapitalCheck::TCapitalCheck;
    std::string MarkError(int, int, const std::string& Value) override
    {
        std::string out;
        for (char ch : Value) out += ch == 'e' ? std::string("<e>e</e>") : std::string(1, ch);
        return out;
    }
};
TExStringGridCheck* MarksOfE(TExStringGrid* g, bool correct)
{
    auto* c = new TMarkE(g);
    c->UseMarkError = true;
    c->UseCorrect = correct;
    g->SetCellChecker(c);
    return c;
}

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
        // many cells
        {"merge along a column", [](TExStringGrid* g, const Sources&) { g->TextFill(false, "same"); g->MergeColumnCells(1, true); }},
        {"split", [](TExStringGrid* g, const Sources&) { g->MergeCells(1, 1, 2, 1); g->SplitAllCells(); }},
        {"fill", [](TExStringGrid* g, const Sources&) { g->TextFill(false, "pine"); }},
        {"fill with positions", [](TExStringGrid* g, const Sources&) { g->LinearFill(false); }},
        {"number a column", [](TExStringGrid* g, const Sources&) { g->AutoNumberCol(1); }},
        {"number the edited row", [](TExStringGrid* g, const Sources&) { g->AutoNumberRow(1); }},
        {"group totals", [](TExStringGrid* g, const Sources&) { g->GroupSum(3); }},
        {"a column's total into another cell",
         [](TExStringGrid* g, const Sources&) { g->SetFloats(3, 3, g->ColumnSum(3, 1, 3)); }, false},
        {"cut", [](TExStringGrid* g, const Sources&) { g->Navigation.AllowClipboardAlways = true; g->CutToClipboard(); }},
        {"cut the selection",
         [](TExStringGrid* g, const Sources&) {
             g->Navigation.AllowClipboardAlways = true;
             g->SetSelection(TGridRect{1, 1, 3, 2});
             g->CutSelectionToClipboard();
         }},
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
        // highlights and marks
        {"highlight in the grid", [](TExStringGrid* g, const Sources&) { g->HilightInGrid(false, false, "c"); }},
        {"highlight in the name column", [](TExStringGrid* g, const Sources&) { g->HilightInCol(false, false, 1, "e"); }, true, 1},
        {"highlight in the edited row", [](TExStringGrid* g, const Sources&) { g->HilightInRow(false, false, 1, "1"); }},
        {"highlight in another row", [](TExStringGrid* g, const Sources&) { g->HilightInRow(false, false, 2, "a"); }, false},
        {"highlight in the name cell", [](TExStringGrid* g, const Sources&) { g->HilightInCell(false, 1, 1, "d"); }, true, 1},
        {"mark in the grid", [](TExStringGrid* g, const Sources&) { g->MarkInGrid(false, false, "e"); }},
        {"mark in the x column", [](TExStringGrid* g, const Sources&) { g->MarkInCol(false, false, 3, "1"); }, true, 3},
        {"mark in the edited row", [](TExStringGrid* g, const Sources&) { g->MarkInRow(false, false, 1, "c"); }},
        {"mark in another cell", [](TExStringGrid* g, const Sources&) { g->MarkInCell(false, 1, 3, "b"); }, false},
        {"highlight, then take the highlights away",
         [](TExStringGrid* g, const Sources&) {
             g->HilightInGrid(false, false, "a");
             g->UnHilightInGrid(false);
         }},
        {"mark, then take the marks of the edited row away",
         [](TExStringGrid* g, const Sources&) {
             g->MarkInGrid(false, false, "r");
             g->UnMarkInRow(false, 1);
         }},
        {"take the marks of another column away", [](TExStringGrid* g, const Sources&) { g->UnMarkInCol(false, 2); }, false},
        {"mark in the name cell", [](TExStringGrid* g, const Sources&) { g->MarkInCell(false, 1, 1, "d"); }, true, 1},
        {"mark in the name column", [](TExStringGrid* g, const Sources&) { g->MarkInCol(false, false, 1, "s"); }, true, 1},
        {"mark in the grid and its fixed cells", [](TExStringGrid* g, const Sources&) { g->MarkInGrid(true, false, "e"); }},
        {"highlight in another column", [](TExStringGrid* g, const Sources&) { g->HilightInCol(false, false, 2, "a"); }, true, 2},
        {"highlight the name column, then take the name cell's highlights away",
         [](TExStringGrid* g, const Sources&) {
             g->HilightInCol(false, false, 1, "e");
             g->UnHilightInCell(1, 1);
         }, true, 1},
        {"highlight the name column, then take the column's highlights away",
         [](TExStringGrid* g, const Sources&) {
             g->HilightInCol(false, false, 1, "s");
             g->UnHilightInCol(false, 1);
         }, true, 1},
        {"highlight in the grid, then take the edited row's highlights away",
         [](TExStringGrid* g, const Sources&) {
             g->HilightInGrid(false, false, "r");
             g->UnHilightInRow(false, 1);
         }},
        {"mark the edited row, then take the name cell's marks away",
         [](TExStringGrid* g, const Sources&) {
             g->MarkInRow(false, false, 1, "e");
             g->UnMarkInCell(1, 1);
         }},
        {"mark in the grid, then take them all away",
         [](TExStringGrid* g, const Sources&) {
             g->MarkInGrid(false, false, "s");
             g->UnMarkInGrid(false);
         }},
        // checks
        {"check the grid", [](TExStringGrid* g, const Sources&) { Capitals(g); g->CheckGrid(false); }},
        {"check the name column", [](TExStringGrid* g, const Sources&) { Capitals(g); g->CheckCol(false, 1); }, true, 1},
        {"check the edited row", [](TExStringGrid* g, const Sources&) { Capitals(g); g->CheckRow(false, 1); }},
        {"check another row", [](TExStringGrid* g, const Sources&) { Capitals(g); g->CheckRow(false, 3); }, false},
        {"check the grid marking errors", [](TExStringGrid* g, const Sources&) { MarksOfE(g, false); g->CheckGrid(false); }},
        {"check the name column correcting and marking errors",
         [](TExStringGrid* g, const Sources&) { MarksOfE(g, true); g->CheckCol(false, 1); }, true, 1},
        {"check another column marking errors", [](TExStringGrid* g, const Sources&) { MarksOfE(g, false); g->CheckCol(false, 2); }, true, 2},
        {"check the name cell", [](TExStringGrid* g, const Sources&) { Capitals(g); g->CheckCell(1, 1); }, true, 1},
        // single cells
        {"write the name cell", [](TExStringGrid* g, const Sources&) { g->SetCells(1, 1, "pine"); }, true, 1},
        {"write another cell", [](TExStringGrid* g, const Sources&) { g->SetCells(1, 2, "pine"); }, false},
        {"write a number into the x cell", [](TExStringGrid* g, const Sources&) { g->SetInts(3, 1, 5); }, true, 3},
        {"write a float into the x cell", [](TExStringGrid* g, const Sources&) { g->SetFloats(3, 1, 2.5); }, true, 3},
        {"write a float by real row", [](TExStringGrid* g, const Sources&) { g->SetAllFloats(3, 1, 4.5); }, true, 3},
        {"write a date into the x cell", [](TExStringGrid* g, const Sources&) { g->SetDates(3, 1, 46000); }, true, 3},
        {"write a time into the x cell", [](TExStringGrid* g, const Sources&) { g->SetTimes(3, 1, 0.5); }, true, 3},
        {"write wide text into the name cell", [](TExStringGrid* g, const Sources&) { g->SetWideCells(1, 1, u"p\u00efne"); }, true, 1},
        {"write the store's name cell", [](TExStringGrid* g, const Sources&) { g->SetCellEx(1, 1, "pine"); }, true, 1},
        {"write the name cell by its unsorted row", [](TExStringGrid* g, const Sources&) { g->SetUnSortedCell(1, 1, "pine"); }, true, 1},
        {"copy a row over the edited row", [](TExStringGrid* g, const Sources&) { g->CopyRows(1, 2); }},
        {"copy a row over another", [](TExStringGrid* g, const Sources&) { g->CopyRows(3, 2); }, false},
        {"copy a column over the name column", [](TExStringGrid* g, const Sources&) { g->CopyCols(1, 2); }, true, 1},
        {"empty the name cell's slot", [](TExStringGrid* g, const Sources&) { g->NilCell(1, 1); }, true, 1},
        {"empty the edited row's slots", [](TExStringGrid* g, const Sources&) { g->NilRow(1); }},
        {"empty the x column's slots", [](TExStringGrid* g, const Sources&) { g->NilCol(3); }, true, 3},
        {"set a control value in the name cell", [](TExStringGrid* g, const Sources&) { g->SetCtrlVal(1, 1, "e", "x"); }, true, 1},
        {"undo a change of the name cell",
         [](TExStringGrid* g, const Sources&) {
             auto* u = new TExGridUndoRedo(g);
             u->SetGrid(g);
             g->UndoRedo = nullptr;  // the list registers no judged value: the undo is this one
             u->RegisterChange(1, 1, "larch", "cedar");
             u->Undo();  // the cell it writes becomes current: a move judges an edit elsewhere
             u->SetGrid(nullptr);
         }},
        {"rotate the name cell", [](TExStringGrid* g, const Sources&) { g->AddRotated(1, 1, 90, "pine"); }, true, 1},
        {"a data check box in another cell", [](TExStringGrid* g, const Sources&) { g->AddCheckBox(2, 3, true, true); }, false},
        {"column headers", [](TExStringGrid* g, const Sources&) {
             base::TStringList h;
             for (const char* t : {"#", "name", "key", "x"}) h.Add(t);
             g->SetColumnHeaders(h);
         }, false},
        // loads
        {"load a CSV file", [](TExStringGrid* g, const Sources& s) { g->LoadFromCSV(s.csv); }},
        {"insert a CSV file", [](TExStringGrid* g, const Sources& s) { g->InsertFromCSV(s.csv); }},
        {"load a fixed-width file",
         [](TExStringGrid* g, const Sources& s) {
             TIntList pos;
             for (int p : {1, 6, 11, 13}) pos.Add(p);
             g->LoadFromFixed(s.fixed, pos);
         }},
        {"load a grid file", [](TExStringGrid* g, const Sources& s) { g->LoadFromFile(s.gridFile); }},
        {"load a grid stream",
         [](TExStringGrid* g, const Sources& s) {
             std::ifstream in(s.gridFile, std::ios::binary);
             std::stringstream text;
             text << in.rdbuf();
             g->LoadFromStream(text);
         }},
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
    // The edited cell's column on row 1 (cedar's record), its text, the value typed and the
    // cell text the editor makes of it.
    int editCol = 1;
    std::string original = "cedar", typed = "cypress", stored = "cypress";
    gridtest::TTextLink* link = nullptr;
    // A judge that counts its calls in judged and gives every value the one verdict.
    void JudgeEvery(int& judged, bool verdict)
    {
        g->OnCellValidate = [&judged, verdict](TObject*, int, int, std::string&, bool& valid) {
            ++judged;
            valid = verdict;
        };
    }
    void Start()
    {
        ASSERT_TRUE(OpenEditing(520, 300, 4, 4, false));
        Fill(g);
        g->ClearComboString();
        for (const char* item : {"oak", "cypress"}) g->AddComboString(item);
        g->GridUniCombo()->Items().Clear();
        for (const char16_t* item : {u"oak", u"cypress"}) g->GridUniCombo()->Items().Add(item);
        link = new gridtest::TTextLink(form);
        g->SetEditLink(link);
        g->OnGetEditorType = [this](TObject*, int c, int, TEditorType& t) {
            if (c == editCol) t = editor;
        };
    }
    // The trees, with the edited cell's own text.
    void Fill(TExStringGrid* grid)
    {
        FillTrees(grid);
        grid->SetCells(editCol, 1, original);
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
        Fill(ref);
        if (value == Value::Before) ref->SetCells(editCol, 1, stored);
        if (op) op->run(ref, s);
        if (value == Value::SameCell) ref->SetCells(editCol, 1, stored);
        if (value == Value::Follows) {
            ref->UnHideRowsAll();
            ref->UnHideColumnsAll();
            // In a record's row (two texts at least), not in a group's header.
            for (int r = 0; r < ref->RowCount(); ++r) {
                int texts = 0;
                for (int c = 0; c < ref->ColCount(); ++c) texts += !ref->GetCellEx(c, r).empty();
                for (int c = 0; c < ref->ColCount() && texts > 1; ++c)
                    if (ref->GetCellEx(c, r) == original) ref->SetCells(c, r, stored);
            }
        }
        std::vector<std::string> d = Dump(ref);
        delete ref;
        return d;
    }
    void EditCedar() { TypeOver(editCol, 1, typed); }
    // Opens the editor of the edited cell and types over its value, whatever control it is.
    void OpenAndType()
    {
        TWinControl* ed = OpenEditor(editCol, 1);
        ASSERT_TRUE(ed);
        if (auto* e = dynamic_cast<TCustomEdit*>(ed)) e->SelectAll();
        if (auto* e = dynamic_cast<TCustomRichEdit*>(ed)) e->SelectAll();
        for (char ch : typed) SendChar(FindFocusedControl(), ch);
        ASSERT_EQ(g->GetCellEx(editCol, 1), original);  // nothing reaches the cell while typing
    }
    // Opens the editor of the edited cell and, with step, gives it a key (the picker's next
    // day or hour).
    void OpenAndStep(bool step)
    {
        TWinControl* ed = OpenEditor(editCol, 1);
        ASSERT_TRUE(ed && g->EditActive());
        if (step) SendKey(ed, VK_UP);
        ASSERT_EQ(g->GetCellEx(editCol, 1), original);
    }
    // Opens the list combo on the edited cell (showing its first item, "oak", for a text not
    // among them) and picks "cypress" from its dropped list, by the mouse or by Down and
    // Alt+Up; the list closes, the edit goes on.
    void PickFromList(bool mouse)
    {
        g->SetCol(editCol);
        g->SetRow(1);
        SendKey(g, VK_F2);
        TGridCombo* cb = g->GridCombo();
        // On an X server the editor shows with the server's answer.
        ASSERT_TRUE(ProcessUntil([&] { return g->ActiveEditControl() == cb && cb->Visible(); }));
        SendKey(cb, VK_DOWN, ssAlt);
        ASSERT_TRUE(ProcessUntil([&] { return cb->DroppedDown(); }));
        if (mouse) {
            const TRect item = cb->ListControl()->ItemRect(1);
            HostMouse(cb->ListControl(), hmMove, mbLeft, item.Left + 5, item.Top + 2);
            HostMouse(cb->ListControl(), hmPress, mbLeft, item.Left + 5, item.Top + 2);
            HostMouse(cb->ListControl(), hmRelease, mbLeft, item.Left + 5, item.Top + 2);
        } else {
            SendKey(cb, VK_DOWN);
            SendKey(cb, VK_UP, ssAlt);
        }
        ASSERT_TRUE(ProcessUntil([&] { return !cb->DroppedDown(); }));
        ASSERT_EQ(cb->Text(), typed);
        ASSERT_TRUE(g->EditActive());
        ASSERT_EQ(g->GetCellEx(editCol, 1), original);  // nothing reaches the cell while picking
    }
};

// The editors the table runs, each on its column of cedar's row: every kind that opens an
// editor with a value of its own, and the two that open one without (a check box and a
// button, which write nothing). Enter and Esc end an editor, except the rich-text editor,
// which takes Enter as a line break, has no Esc, and ends when the grid takes the focus.
struct Kind {
    const char* name;
    TEditorType type;
    int col;
    const char* original;
    const char* typed;
    std::function<void(EditOpsTest&)> give;
    bool value = true;
    bool rich = false;
};

void Types(EditOpsTest& t) { t.OpenAndType(); }

// Enter or Esc to the focused control; for the rich-text editor the grid takes the focus instead.
void Leave(EditOpsTest& t, const Kind& kind, Word key)
{
    TWinControl* target = FindFocusedControl();
    if (!kind.rich) SendKey(target, key);
    else if (target != t.g && t.g->EditActive()) t.g->SetFocus();
    Application->ProcessMessages();
}
// The kind's editor on its column of cedar's row, with its texts.
void UseKind(EditOpsTest& t, const Kind& kind)
{
    t.editor = kind.type;
    t.editCol = kind.col;
    t.original = kind.original;
    t.typed = kind.typed;
}

// What the kind's editor makes of its value, ended by Enter, in a grid where nothing else happens.
std::string StoredAlone(EditOpsTest& t, const Kind& kind)
{
    t.Close();
    t.Start();
    kind.give(t);
    if (::testing::Test::HasFatalFailure()) return {};
    Leave(t, kind, VK_RETURN);
    return t.g->GetCellEx(t.editCol, 1);
}
void Steps(EditOpsTest& t) { t.OpenAndStep(true); }
void Opens(EditOpsTest& t) { t.OpenAndStep(false); }

const std::vector<Kind>& Kinds()
{
    static const std::vector<Kind> kinds = {
        {"text editor", edNormal, 1, "cedar", "cypress", [](EditOpsTest& t) { t.EditCedar(); }},
        {"whole numbers", edNumeric, 3, "11", "-7", Types},
        {"positive numbers", edPositiveNumeric, 3, "11", "7", Types},
        {"decimal numbers", edFloat, 3, "11", "7.5", Types},
        {"capitals", edCapital, 1, "cedar", "cypress", Types},
        {"mixed case", edMixedCase, 1, "cedar", "red cypress", Types},
        {"password", edPassword, 1, "cedar", "cypress", Types},
        {"lower case", edLowerCase, 1, "cedar", "CYPRESS", Types},
        {"upper case", edUpperCase, 1, "cedar", "cypress", Types},
        {"spin editor", edSpinEdit, 3, "11", "7", Types},
        {"float spin", edFloatSpinEdit, 3, "11", "7.5", Types},
        {"time spin", edTimeSpinEdit, 3, "08:30:00", "09:15:00", Types},
        {"date spin", edDateSpinEdit, 3, "10/12/2026", "11/12/2026", Types},
        {"combo", edComboEdit, 1, "cedar", "cypress", Types},
        {"list combo, picked by the mouse", edComboList, 1, "cedar", "cypress", [](EditOpsTest& t) { t.PickFromList(true); }},
        {"list combo, picked by keys", edComboList, 1, "cedar", "cypress", [](EditOpsTest& t) { t.PickFromList(false); }},
        {"edit button", edEditBtn, 1, "cedar", "cypress", [](EditOpsTest& t) { t.EditCedar(); }},
        {"number edit button", edNumericEditBtn, 3, "11", "7", Types},
        {"float edit button", edFloatEditBtn, 3, "11", "7.5", Types},
        {"unit edit button", edUnitEditBtn, 3, "11 kg", "7", Types},
        {"date picker", edDateEdit, 3, "10/12/2026", "", Steps},
        {"date picker with buttons", edDateEditUpDown, 3, "10/12/2026", "", Steps},
        {"time picker", edTimeEdit, 3, "08:30:00", "", Steps},
        {"edit link", edCustom, 1, "cedar", "cypress", Types},
        {"rich text", edRichEdit, 1, "cedar", "cypress", Types, true, true},
        {"wide edit", edUniEdit, 1, "cedar", "cypress", Types},
        {"wide combo", edUniComboEdit, 1, "cedar", "cypress", Types},
        {"wide list combo", edUniComboList, 1, "cedar", "c", Types},
        {"check box", edCheckBox, 1, "cedar", "", Opens, false},
        {"button", edButton, 1, "cedar", "", Opens, false},
    };
    return kinds;
}

struct EditOpsByKind : EditOpsTest, ::testing::WithParamInterface<int> {};

std::string KindName(const ::testing::TestParamInfo<int>& p)
{
    std::string name;
    for (char ch : std::string(Kinds()[std::size_t(p.param)].name))
        if (std::isalnum((unsigned char)ch)) name += ch;
    return name;
}

}  // namespace

TEST_P(EditOpsByKind, EveryOperationLeavesTheTypedValueWithItsOwnRecordAndColumn)
{
    testsupport::DayMonthYearSettings dates;
    Start();
    const Sources sources(form);
    {
        const Kind& kind = Kinds()[std::size_t(GetParam())];
        UseKind(*this, kind);
        stored = StoredAlone(*this, kind);
        if (HasFatalFailure()) return;
        if (kind.value) {
            ASSERT_NE(stored, original) << kind.name;
        }
        for (bool inJudge : {false, true}) {
            if (inJudge && !kind.value) continue;  // no value: nothing is judged
            for (const Op& op : Ops())
                for (Word key : {Word(VK_RETURN), Word(VK_ESCAPE)}) {
                    if (kind.rich && key == VK_ESCAPE) continue;
                    SCOPED_TRACE(std::string(op.name) + ", " + kind.name +
                                 (inJudge ? ", inside the judgement" : ", editor open") +
                                 (key == VK_RETURN ? ", Enter" : ", Esc"));
                    Close();
                    Start();
                    int judged = 0;
                    g->OnCellValidate = [&](TObject*, int c, int r, std::string&, bool& valid) {
                        ++judged;
                        valid = true;
                        if (inJudge && c == editCol && r == 1) op.run(g, sources);
                    };
                    kind.give(*this);
                    if (HasFatalFailure()) return;
                    if (!inJudge) {
                        op.run(g, sources);
                        Application->ProcessMessages();
                    }
                    TWinControl* target = FindFocusedControl();
                    Leave(*this, kind, key);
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
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, EditOpsByKind, ::testing::Range(0, int(Kinds().size())), KindName);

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

namespace {

// Inputs every reader of the grid refuses after reading them: the open edit is left as it
// was, since the grid does not change.
struct Refusal {
    const char* name;
    std::function<void(TExStringGrid*, const testsupport::TempDir&)> run;
    bool raises = true;
};

std::string Written(const testsupport::TempDir& dir, const std::string& name, const std::string& text)
{
    const std::string f = dir.file(name);
    std::ofstream(f, std::ios::binary) << text;
    return f;
}

// A line of more fields than a grid takes.
std::string TooWide(char sep)
{
    std::string line;
    for (int i = 0; i <= 16384; ++i) line += std::string(i ? 1 : 0, sep) + "x";
    return line + "\r\n";
}

const std::vector<Refusal>& Refusals()
{
    static const std::vector<Refusal> refusals = {
        {"a CSV file of too many columns", [](TExStringGrid* g, const testsupport::TempDir& d) {
             g->LoadFromCSV(Written(d, "wide.csv", TooWide(',')));
         }},
        {"a CSV file inserted", [](TExStringGrid* g, const testsupport::TempDir& d) {
             g->InsertFromCSV(Written(d, "wide.csv", TooWide(',')));
         }},
        {"a missing CSV file", [](TExStringGrid* g, const testsupport::TempDir& d) { g->LoadFromCSV(d.file("none.csv")); }},
        {"a fixed-width file of too long cells", [](TExStringGrid* g, const testsupport::TempDir& d) {
             TIntList pos;
             for (int p : {1, 40000}) pos.Add(p);
             g->LoadFromFixed(Written(d, "long.txt", "abc\r\n"), pos);
         }},
        {"a grid file with no data", [](TExStringGrid* g, const testsupport::TempDir& d) {
             g->LoadFromFile(Written(d, "empty.grd", "0,0\r\n"));
         }},
        {"a corrupt grid file", [](TExStringGrid* g, const testsupport::TempDir& d) {
             g->LoadFromFile(Written(d, "bad.grd", "2,2\r\ncw 0,40\r\nnot a cell line\r\n"));
         }},
        {"a grid stream with bad counts", [](TExStringGrid* g, const testsupport::TempDir&) {
             std::istringstream in("x,y\r\n1,1,a\r\n");
             g->LoadFromStream(in);
         }},
        {"a grid stream naming a cell outside", [](TExStringGrid* g, const testsupport::TempDir&) {
             std::istringstream in("2,2\r\n5,9,far\r\n");
             g->LoadFromStream(in);
         }},
        {"a binary stream at a point", [](TExStringGrid* g, const testsupport::TempDir&) {
             g->LoadAtPointFromBinStream(TPoint{1, 1}, "not a grid stream at all");
         }},
        {"a binary stream", [](TExStringGrid* g, const testsupport::TempDir&) { g->LoadFromBinStream("TPF0 broken"); }},
        {"a binary file", [](TExStringGrid* g, const testsupport::TempDir& d) {
             g->LoadFromBinFile(Written(d, "bad.bin", "TPF0 broken"));
         }},
        {"a database that is not one", [](TExStringGrid* g, const testsupport::TempDir& d) {
             g->LoadFromMDBTable(Written(d, "trees.mdb", "not a database"), "trees");
         }},
        {"a paste of too many columns", [](TExStringGrid* g, const testsupport::TempDir&) {
             g->Navigation.AllowClipboardAlways = true;
             std::string text = TooWide('\t');
             Clipboard()->SetAsText(text);
             g->PasteFromClipboard();
         }},
        {"a paste into the selection of too many columns", [](TExStringGrid* g, const testsupport::TempDir&) {
             g->Navigation.AllowClipboardAlways = true;
             Clipboard()->SetAsText(TooWide('\t'));
             g->PasteSelectionFromClipboard();
         }},
        {"a paste of cells that do not read", [](TExStringGrid* g, const testsupport::TempDir&) {
             g->Navigation.AllowClipboardAlways = true;
             g->Navigation.AllowFmtClipboard = true;
             TClipboard* cb = Clipboard();
             cb->Open();
             cb->SetAsText("fir");
             cb->SetFormatData(TExStringGrid::CellsClipboardFormat(), "not cells");
             cb->Close();
             g->PasteFromClipboard();
         }, false},
    };
    return refusals;
}

struct RefusedLoads : EditOpsTest, ::testing::WithParamInterface<int> {};

// The counts and every cell, as they are (Dump shows hidden rows, which ends an edit).
std::vector<std::string> Texts(TExStringGrid* g)
{
    std::vector<std::string> cells{std::to_string(g->ColCount()) + "x" + std::to_string(g->RowCount())};
    for (int r = 0; r < g->RowCount(); ++r)
        for (int c = 0; c < g->ColCount(); ++c) cells.push_back(g->GetCellEx(c, r));
    return cells;
}

}  // namespace

// A load, a paste or a database read that is refused changes nothing, the open editor
// included: it stays open over its cell with the value typed into it, nothing is judged,
// and Enter then keeps the value.
TEST_P(RefusedLoads, ARefusedLoadLeavesTheOpenEditorAsItWas)
{
    testsupport::DayMonthYearSettings dates;
    testsupport::TempDir dir("refused-loads");
    UseKind(*this, Kinds()[std::size_t(GetParam())]);
    const Kind& kind = Kinds()[std::size_t(GetParam())];
    for (const Refusal& refusal : Refusals()) {
        SCOPED_TRACE(refusal.name);
        if (form) Close();
        Start();
        int judged = 0;
        JudgeEvery(judged, true);
        kind.give(*this);
        if (HasFatalFailure()) return;
        platform::SyncWithServer();
        ASSERT_TRUE(g->EditActive());
        ASSERT_EQ(judged, 0);
        TWinControl* ed = FindFocusedControl();
        const std::vector<std::string> before = Texts(g);
        if (refusal.raises) {
            EXPECT_ANY_THROW(refusal.run(g, dir));
        } else {
            refusal.run(g, dir);
        }
        Application->ProcessMessages();
        EXPECT_EQ(judged, 0);
        EXPECT_TRUE(g->EditActive());
        EXPECT_EQ(FindFocusedControl(), ed);
        EXPECT_TRUE(ed->Visible());
        EXPECT_EQ(g->GetCellEx(editCol, 1), original);
        SendKey(FindFocusedControl(), VK_RETURN);
        Application->ProcessMessages();
        EXPECT_EQ(judged, 1);
        EXPECT_FALSE(g->EditActive());
        std::vector<std::string> after = before;
        after[std::size_t(1 + 1 * g->ColCount() + editCol)] = g->GetCellEx(editCol, 1);
        EXPECT_EQ(Texts(g), after);
        EXPECT_NE(g->GetCellEx(editCol, 1), original);
    }
}

INSTANTIATE_TEST_SUITE_P(TextEditorAControlAndAWideOne, RefusedLoads, ::testing::Values(0, 16, 25), KindName);

namespace {

struct HiddenByTheJudge : EditOpsTest, ::testing::WithParamInterface<int> {};

}  // namespace

// A judge that hides the judged record's row, for the narrow and the wide editors, left by
// Enter, Tab or a press on another cell: a kept value stays with its record in the hidden
// row; a refused one leaves the record's own text, and the typed value is nowhere.
TEST_P(HiddenByTheJudge, TheValueStaysWithItsHiddenRecord)
{
    const Kind& kind = Kinds()[std::size_t(GetParam())];
    struct Way {
        const char* name;
        std::function<void(EditOpsTest&)> leave;
    };
    const Way ways[] = {
        {"Enter", [](EditOpsTest&) { SendKey(FindFocusedControl(), VK_RETURN); }},
        {"a press on another cell",
         [](EditOpsTest& t) {
             const TRect cell = t.g->CellRect(2, 3);
             HostMouse(t.g, hmPress, mbLeft, cell.Left + 5, cell.Top + 5);
             HostMouse(t.g, hmRelease, mbLeft, cell.Left + 5, cell.Top + 5);
         }},
    };
    Start();
    const Sources sources(form);
    UseKind(*this, kind);
    stored = StoredAlone(*this, kind);
    if (HasFatalFailure()) return;
    ASSERT_NE(stored, original);
    for (const Way& way : ways)
        for (bool keep : {true, false}) {
            SCOPED_TRACE(std::string(kind.name) + ", " + way.name + (keep ? ", kept" : ", refused"));
            Close();
            Start();
            int judged = 0;
            g->OnCellValidate = [&](TObject*, int c, int r, std::string&, bool& valid) {
                valid = true;
                if (++judged == 1 && c == editCol && r == 1) {
                    g->HideRow(1);
                    valid = keep;
                }
            };
            kind.give(*this);
            if (HasFatalFailure()) return;
            way.leave(*this);
            Application->ProcessMessages();
            EXPECT_EQ(judged, 1);
            if (g->EditActive()) {
                SendKey(FindFocusedControl(), VK_ESCAPE);
                Application->ProcessMessages();
            }
            if (keep) {
                EXPECT_EQ(Dump(g), Expected(nullptr, sources, Value::SameCell));
            } else {
                EXPECT_EQ(Dump(g), Expected(nullptr, sources, Value::None));
            }
        }
}

// The text editor, the edit button and the wide editors.
INSTANTIATE_TEST_SUITE_P(NarrowAndWide, HiddenByTheJudge, ::testing::Values(0, 16, 25, 26), KindName);

// A refused load names its reason; Escape afterwards leaves the cell's own text, unjudged.
TEST_F(EditOpsTest, ARefusedLoadSaysWhyAndEscapeThenWritesNothing)
{
    testsupport::TempDir dir("refused-reasons");
    const std::string none = dir.file("none.grd"), empty = Written(dir, "empty.grd", "0,0\r\n");
    struct Case {
        const char* name;
        std::function<void(TExStringGrid*)> run;
        std::string message;  // the message begins so; empty: any error
    } cases[] = {
        {"a missing grid file", [&](TExStringGrid* g) { g->LoadFromFile(none); }, "Cannot open file " + none},
        {"a grid file with no data", [&](TExStringGrid* g) { g->LoadFromFile(empty); },
         "File contains no data or corrupt file " + empty},
        {"a missing CSV file", [&](TExStringGrid* g) { g->LoadFromCSV(none); }, "Cannot open file " + none},
        {"a missing binary file", [&](TExStringGrid* g) { g->LoadFromBinFile(none); }, "Cannot open file " + none},
        {"a missing fixed-width file",
         [&](TExStringGrid* g) {
             TIntList pos;
             for (int p : {1, 6}) pos.Add(p);
             g->LoadFromFixed(none, pos);
         },
         "File " + none + " not found"},
        {"a grid stream whose cell line does not convert",
         [&](TExStringGrid* g) {
             std::istringstream in("2,2\r\nx,1,a\r\n");
             g->LoadFromStream(in);
         },
         ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (form) Close();
        Start();
        int judged = 0;
        JudgeEvery(judged, true);
        EditCedar();
        if (HasFatalFailure()) return;
        TWinControl* ed = FindFocusedControl();
        const std::vector<std::string> before = Texts(g);
        std::string message = "(none)";
        try {
            k.run(g);
        } catch (const std::exception& e) {
            message = e.what();
        }
        Application->ProcessMessages();
        EXPECT_NE(message, "(none)");
        EXPECT_EQ(message.substr(0, k.message.size()), k.message);
        EXPECT_TRUE(g->EditActive());
        EXPECT_EQ(FindFocusedControl(), ed);
        EXPECT_EQ(dynamic_cast<TCustomEdit*>(ed) ? dynamic_cast<TCustomEdit*>(ed)->Text() : "", "cypress");
        SendKey(ed, VK_ESCAPE);
        Application->ProcessMessages();
        EXPECT_EQ(judged, 0);
        EXPECT_FALSE(g->EditActive());
        EXPECT_EQ(Texts(g), before);
    }
}

namespace {

struct RefusedAndLeft : EditOpsTest, ::testing::WithParamInterface<int> {};

}  // namespace

// A value the judge refuses without a word keeps its editor open, focused and over its
// cell, whichever editor it is and however it is left: a press on another cell, a press on
// another control of the form, twice each, each judged once; Escape then leaves the cell's
// own text.
TEST_P(RefusedAndLeft, TheEditorStaysWithTheRefusedValue)
{
    const Kind& kind = Kinds()[std::size_t(GetParam())];
    UseKind(*this, kind);
    Start();
    auto* other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(10, 250, 100, 24);
    int judged = 0;
    JudgeEvery(judged, false);
    kind.give(*this);
    if (HasFatalFailure()) return;
    TWinControl* ed = FindFocusedControl();
    const TRect cell = g->CellRect(2, 3);
    const struct Way {
        const char* name;
        std::function<void()> leave;
    } ways[] = {
        {"a press on another cell", [&] {
             HostMouse(g, hmPress, mbLeft, cell.Left + 5, cell.Top + 5);
             HostMouse(g, hmRelease, mbLeft, cell.Left + 5, cell.Top + 5);
         }},
        {"a press on another control", [&] {
             HostMouse(other, hmPress, mbLeft, 5, 5);
             HostMouse(other, hmRelease, mbLeft, 5, 5);
         }},
    };
    int n = 0;
    for (const Way& way : ways)
        for (int twice = 0; twice < 2; ++twice) {
            SCOPED_TRACE(std::string(way.name) + (twice ? ", again" : ""));
            way.leave();
            Application->ProcessMessages();
            EXPECT_EQ(judged, ++n);
            EXPECT_TRUE(g->EditActive());
            EXPECT_EQ(FindFocusedControl(), ed) << (FindFocusedControl() ? FindFocusedControl()->ClassName() : "none");
            EXPECT_TRUE(ed->Visible());
            EXPECT_EQ(g->Col(), editCol);
            EXPECT_EQ(g->Row(), 1);
            EXPECT_EQ(g->GetCellEx(editCol, 1), original);
            EXPECT_EQ(other->Text(), "");
        }
    SendKey(FindFocusedControl(), VK_ESCAPE);
    Application->ProcessMessages();
    EXPECT_FALSE(g->EditActive());
    EXPECT_EQ(g->GetCellEx(editCol, 1), original);
}

// The text editor, a spin, a combo, an edit button, a unit edit, an edit link and the wide ones.
INSTANTIATE_TEST_SUITE_P(EditorsThatJudge, RefusedAndLeft, ::testing::Values(0, 9, 13, 16, 19, 23, 25, 26), KindName);
