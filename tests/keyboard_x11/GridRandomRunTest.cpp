// A random run of a grid through real keys and clicks on the X server, bare and under a window
// manager, beside a second grid that is never shown and is told the meaning of each step
// through calls: edits in editors of every kind (text, edit link, date picker, rich text,
// check box, combo, spin with values past its limit, kept within it) ended by Enter, Escape, a click elsewhere,
// an operation or another program taking the keyboard; Shift+clicks onto plain cells and merged
// blocks, which extend the selection from its anchor; cell writers; rows inserted, removed, moved, swapped, hidden and shown;
// sorts of columns of mixed kinds; cells merged and split; copies and pastes by the keys, of
// merged blocks too. After each step both grids hold the same cells, hidden records, merged
// blocks and current cell, and the editor and the focus are as the step leaves them.
//
// A few seeds run in the normal suite; a long run by hand (see tests/README.md):
//   KORVELO_GRID_RUN_STEPS=5000 KORVELO_GRID_RUN_SEED=7 xvfb-run -a ./tests/keyboard_x11_tests
//     --gtest_filter='*GridRandomRun*'
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/StrUtils.h"
#include "platform/TestRig.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Edit.h"
#include "platform/forms/Forms.h"
#include "platform/system/Clipboard.h"
#include "support/TestSupport.h"
#include "support/XCases.h"
#include "support/XInput.h"
#include "tests/widgets/grid/TextLink.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExRichEdit.h"
#include "widgets/grid/GridEditors.h"

using namespace platform;
using namespace xinput;
using grid::TExStringGrid;

namespace {

int EnvInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

// The editor a column opens, by its header: the kind follows the column wherever it moves.
grid::TEditorType KindOfHeader(const std::string& h)
{
    if (h == "link") return grid::edCustom;
    if (h == "date") return grid::edDateEdit;
    if (h == "rich") return grid::edRichEdit;
    if (h == "check") return grid::edCheckBox;
    if (h == "combo") return grid::edComboEdit;
    if (h == "spin") return grid::edSpinEdit;
    return grid::edNormal;
}

const char* const kWords[] = {"ash", "12", "7.5", "birch", "-3", "Cedar", "100", "elm", "", "2/3/2001"};
// Typed into the spin (limits 0 and 100): inside, at and past the limits.
const char* const kSpinValues[] = {"42", "100", "685", "0", "101", "7"};

class GridRandomRun : public ::testing::Test, public WithOrWithoutWindowManager {
protected:
    void SetUp() override
    {
        form = StartWithForm(640, 330, "random run");
        if (!form) return;
        g = new TExStringGrid(form);
        g->SetParent(form);
        g->SetBounds(10, 10, 610, 280);
        link = new gridtest::TTextLink(form);
        g->SetEditLink(link);
        hidden = Construct<TForm>(Application);
        ref = new TExStringGrid(hidden);
        ref->SetParent(hidden);
        ref->SetBounds(0, 0, 610, 280);
        for (TExStringGrid* x : {g, ref}) {
            x->SetColCount(8);
            x->SetRowCount(7);
            x->SetFixedCols(1);
            x->SetFixedRows(1);
            x->SetDefaultColWidth(66);  // nine columns, the most a run makes, all in view
            x->SetDefaultRowHeight(22);
            x->SetOptions(x->Options() | goEditing | goRangeSelect);
            x->Navigation.AllowClipboardShortCuts = true;
            x->Navigation.AllowClipboardAlways = true;
            x->Navigation.AllowClipboardRowGrow = false;
            x->Navigation.AllowClipboardColGrow = false;
            x->SortSettings().Full = false;  // a tie is not broken by the next columns (rich text there)
            x->OnGetEditorType = [x](TObject*, int c, int, grid::TEditorType& t) { t = KindOfHeader(x->Cells(c, 0)); };
        }
        g->AddComboString("oak");
        g->AddComboString("pine");
        ShowActive(form);
    }
    void TearDown() override
    {
        if (form) form->Free();
        if (hidden) hidden->Free();
        Application->ProcessMessages();
        StopWindowManager();
    }

    // ---- the run's state beside the grids: the open edit as the user sees it
    struct Edit {
        bool open = false;
        grid::TEditorType kind = grid::edNormal;
        int col = 0, row = 0;  // display cell of the edit
        std::string value;     // what the editor will write when the edit ends (none for a check box)
        bool writes = false;   // the editor holds a value that differs from the cell's
    } edit;
    std::mt19937 rng;
    std::string trace;  // the steps so far, for the failure message

    unsigned Pick(unsigned n) { return unsigned(rng() % n); }
    std::string Word() { return kWords[Pick(std::size(kWords))]; }

    void Fill()
    {
        const char* heads[] = {"", "text", "link", "date", "rich", "check", "combo", "spin"};
        for (TExStringGrid* x : {g, ref}) {
            x->UnHideRowsAll();
            x->SplitAllCells();
            x->SetColCount(8);
            x->SetRowCount(7);
            for (int c = 0; c < 8; ++c) x->SetCells(c, 0, heads[c]);
            for (int r = 1; r < 7; ++r) {
                x->SetCells(0, r, "r" + std::to_string(r));
                x->SetCells(1, r, kWords[r]);
                x->SetCells(2, r, kWords[(r + 3) % 10]);
                x->SetCells(3, r, std::to_string(r + 1) + "/" + std::to_string(r) + "/2020");
                x->SetCells(4, r, r % 2 ? "plain" : kWords[r]);
                x->SetCells(5, r, r % 2 ? "yes" : "no");
                x->SetCells(6, r, r % 3 ? "oak" : "12");
                x->SetCells(7, r, std::to_string(r * 20));
            }
            x->SetCol(1);
            x->SetRow(1);
        }
    }

    TPoint CellPoint(int c, int r)
    {
        const TRect cell = g->CellRect(c, r);
        return g->ClientToScreen(Point((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
    }
    TWinControl* Focused() { return FindFocusedControl(); }
    // The plain text of a cell holding rich text (as the rich-text editor shows it).
    std::string Plain(const std::string& s)
    {
        if (s.rfind("{\\", 0) != 0) return s;
        const int c = 1, r = 0;  // a scratch cell of the reference: its header is put back
        const std::string keep = ref->Cells(c, r);
        ref->SetCells(c, r, s);
        ref->CellToRich(c, r, ref->RichEditor());
        std::string t = ref->RichEditor()->PlainText();
        ref->SetCells(c, r, keep);
        while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
        return t;
    }

    // ---- the meaning of an open edit ending: the reference is written as the editor writes
    void EditEnds(bool keep)
    {
        if (!edit.open) return;
        // a rich-text cell holds the editor's rich text; the reference its plain text, which
        // the cells are compared by
        if (keep && edit.writes) ref->SetCellEx(ref->RemapCol(edit.col), edit.row, edit.value);
        edit = Edit{};
    }

    // The reference's current cell moved to (c, r) by its column and row: through a cell that
    // no block covers, which the grid would step over.
    void MoveRef(int c, int r)
    {
        auto free = [&](int x, int y) { return ref->IsBaseCell(ref->RemapCol(x), y); };
        if (ref->Col() == c && ref->Row() == r) return;
        if (free(c, ref->Row())) {
            ref->SetCol(c);
            ref->SetRow(r);
        } else if (free(ref->Col(), r)) {
            ref->SetRow(r);
            ref->SetCol(c);
        } else {
            for (int y = ref->FixedRows(); y < ref->RowCount(); ++y)
                if (free(ref->Col(), y) && free(c, y)) {
                    ref->SetRow(y);
                    ref->SetCol(c);
                    ref->SetRow(r);
                    return;
                }
        }
    }

    // ---- steps
    bool ClickCell(int c, int r)
    {
        // A click on the open editor goes to it; one on the current cell opens its editor
        // (as F2 does, which the run uses): neither is a step here.
        if (edit.open ? c == edit.col && r == edit.row : c == g->Col() && r == g->Row()) return true;
        trace += " click(" + std::to_string(c) + "," + std::to_string(r) + ")";
        const bool wasOpen = edit.open;
        EditEnds(true);
        MoveRef(c, r);
        // a second click where the last one was, not the second press of a double click
        const TPoint at = CellPoint(c, r);
        if (at == lastClick)
            Until([&] { return std::chrono::steady_clock::now() - lastClickTime > std::chrono::milliseconds(900); });
        lastClick = at;
        lastClickTime = std::chrono::steady_clock::now();
        if (!Click(at)) return false;
        // A click on the cell that was being edited only ends the edit, on another moves there.
        if (Until([&] { return !g->EditActive() && g->Col() == c && g->Row() == r; }) || wasOpen) return true;
        trace += " (the grid is at " + std::to_string(g->Col()) + "," + std::to_string(g->Row()) +
                 (g->EditActive() ? ", editing" : "") + ")";
        return false;
    }
    // A free, unmerged normal cell on the screen.
    bool FreeCell(int& c, int& r)
    {
        for (int tries = 0; tries < 40; ++tries) {
            c = 1 + int(Pick(unsigned(g->ColCount() - 1)));
            r = 1 + int(Pick(unsigned(g->RowCount() - 1)));
            if (!g->IsMergedCell(g->RemapCol(c), r)) return true;
        }
        return false;
    }
    void OpenEditor()
    {
        int c = 0, r = 0;
        if (!FreeCell(c, r)) return;
        if (edit.open) return;  // one edit at a time
        if (g->Col() != c || g->Row() != r) {
            ASSERT_TRUE(ClickCell(c, r)) << "the click did not reach the cell: " << Dump(g) << trace;
        }
        const grid::TEditorType kind = KindOfHeader(g->Cells(g->RemapCol(c), 0));
        const std::string before = g->GetCellEx(g->RemapCol(c), r);
        if (kind == grid::edDateEdit) {
            base::TDateTime d = 0;
            int y = 0, m = 0, day = 0;
            if (!base::TryStrToDate(before, d)) return;
            base::DecodeDate(d, y, m, day);
            if (day > 27) return;  // a step stays in its month
        }
        trace += " F2";
        ASSERT_TRUE(Keys({"F2"}));
        ASSERT_TRUE(Until([&] { return g->EditActive() && Focused() && Focused() != g; }))
            << "no editor: " << trace;
        edit.open = true;
        edit.kind = kind;
        edit.col = c;
        edit.row = r;
        if (kind == grid::edCheckBox) {
            if (Pick(2)) {
                trace += " space";
                ASSERT_TRUE(Keys({"space"}));
            }
            return;
        }
        if (kind == grid::edDateEdit) {
            base::TDateTime d = 0;
            base::TryStrToDate(before, d);
            trace += " Up";
            ASSERT_TRUE(Keys({"Up"}));
            edit.value = base::DateToStr(d + 1);
            edit.writes = true;
            return;
        }
        std::string typed = kind == grid::edSpinEdit ? kSpinValues[Pick(std::size(kSpinValues))] : Word();
        if (typed.empty() || typed.find('/') != std::string::npos) typed = "fir";
        trace += " type(" + typed + ")";
        ASSERT_TRUE(Keys({"ctrl+a"}));
        // a text that starts with "-" would read as an option of xdotool's
        if (typed[0] == '-') {
            ASSERT_TRUE(Keys({"minus"}));
        }
        ASSERT_TRUE(Type(typed[0] == '-' ? typed.substr(1) : typed));
        // the spin keeps its value within its limits, however it is left
        edit.value = kind == grid::edSpinEdit ? std::to_string(std::clamp(std::stoi(typed), 0, 100)) : typed;
        edit.writes = Plain(before) != edit.value;
        if (std::getenv("KORVELO_GRID_RUN_TRACE")) {
            TWinControl* f = Focused();
            std::string text;
            if (auto* e = dynamic_cast<TCustomEdit*>(f)) text = e->Text();
            if (auto* e = dynamic_cast<grid::TExRichEdit*>(f)) text = e->PlainText();
            trace += " {" + std::string(f ? f->ClassName() : "none") + ": " + text + "}";
        }
    }
    void EndByKey(bool enter)
    {
        if (!edit.open) return;
        if (edit.kind == grid::edRichEdit) return;  // Enter is a line break there, and it has no Esc
        trace += enter ? " Return" : " Escape";
        if (!enter && edit.kind == grid::edCheckBox) {
            // the check box keeps Esc to itself: the editor stays
            ASSERT_TRUE(Keys({"Escape"}));
            return;
        }
        const int c = edit.col, r = edit.row;
        EditEnds(enter);
        ASSERT_TRUE(Keys({enter ? "Return" : "Escape"}));
        ASSERT_TRUE(Until([&] { return !g->EditActive(); })) << trace;
        MoveRef(c, r);
    }
    // A writer of the cell store, through its call on both grids.
    void WriteCell()
    {
        const int c = 1 + int(Pick(unsigned(g->ColCount() - 1))), r = 1 + int(Pick(unsigned(g->RowCount() - 1)));
        const std::string w = Word();
        const unsigned how = Pick(3);
        trace += " write" + std::to_string(how) + "(" + std::to_string(c) + "," + std::to_string(r) + "," + w + ")";
        // an edit open on the written cell ends first (kept), one elsewhere goes on
        const TPoint bc = g->BaseCell(g->RemapCol(c), r);
        if (edit.open && g->BaseCell(g->RemapCol(edit.col), edit.row) == bc) EditEnds(true);
        for (TExStringGrid* x : {g, ref}) {
            if (how == 0) x->SetCellEx(x->RemapCol(c), r, w);
            else if (how == 1) x->SetInts(c, r, int(w.size()) * 7 - 20);
            else x->SetFloats(c, r, double(w.size()) / 4);
        }
    }
    // An operation on rows, columns or many cells, through its call on both grids; an open
    // edit ends first (kept).
    void Operation()
    {
        const int rows = g->RowCount(), cols = g->ColCount();
        const int r1 = 1 + int(Pick(unsigned(rows - 1))), r2 = 1 + int(Pick(unsigned(rows - 1)));
        const int c1 = 1 + int(Pick(unsigned(cols - 1))), c2 = 1 + int(Pick(unsigned(cols - 1)));
        std::function<void(TExStringGrid*)> op;
        std::string name;
        switch (Pick(14)) {
        case 0:
            if (rows >= 9) return;
            name = "insert row " + std::to_string(r1);
            op = [=](TExStringGrid* x) { x->InsertRows(r1, 1); };
            break;
        case 1:
            if (rows <= 4) return;
            name = "remove row " + std::to_string(r1);
            op = [=](TExStringGrid* x) { x->RemoveRows(r1, 1); };
            break;
        case 2:
            name = "move row " + std::to_string(r1) + " to " + std::to_string(r2);
            op = [=](TExStringGrid* x) { x->MoveRow(r1, r2); };
            break;
        case 3:
            name = "swap rows " + std::to_string(r1) + "," + std::to_string(r2);
            op = [=](TExStringGrid* x) { x->SwapRows(r1, r2); };
            break;
        case 4:
            if (rows <= 4) return;
            name = "hide row " + std::to_string(r1);
            op = [=](TExStringGrid* x) { x->HideRow(r1); };
            break;
        case 5:
            name = "show all rows";
            op = [](TExStringGrid* x) { x->UnHideRowsAll(); };
            break;
        case 6:
        case 7: {
            // not by a column of rich text, which the reference holds as plain text
            for (int r = 0; r < rows; ++r)
                if (g->GetCellEx(g->RemapCol(c1), r).rfind("{\\", 0) == 0) return;
            const bool quick = Pick(2);
            const bool down = Pick(2);
            name = std::string(quick ? "quick sort " : "sort ") + std::to_string(c1) + (down ? " down" : " up");
            op = [=](TExStringGrid* x) {
                x->SortSettings().Direction = down ? grid::sdDescending : grid::sdAscending;
                x->SortSettings().Column = c1;
                if (quick) x->QSort();
                else x->SortByColumn(c1);
            };
            break;
        }
        case 8: {
            if (c1 + 1 >= cols) return;
            name = "merge " + std::to_string(c1) + "," + std::to_string(r1) + " across";
            op = [=](TExStringGrid* x) { x->MergeCells(x->RemapCol(c1), r1, 2, 1); };
            break;
        }
        case 9: {
            if (r1 + 1 >= rows) return;
            name = "merge " + std::to_string(c1) + "," + std::to_string(r1) + " down";
            op = [=](TExStringGrid* x) { x->MergeCells(x->RemapCol(c1), r1, 1, 2); };
            break;
        }
        case 10:
            name = "split all";
            op = [](TExStringGrid* x) { x->SplitAllCells(); };
            break;
        case 11:
            if (cols >= 9) return;
            name = "insert column " + std::to_string(c1);
            op = [=](TExStringGrid* x) { x->InsertCols(c1, 1); };
            break;
        case 12:
            if (cols <= 5) return;
            name = "remove column " + std::to_string(c1);
            op = [=](TExStringGrid* x) { x->RemoveCols(c1, 1); };
            break;
        case 13:
            name = "move column " + std::to_string(c1) + " to " + std::to_string(c2);
            op = [=](TExStringGrid* x) { x->MoveColumn(c1, c2); };
            break;
        }
        // merges over a block already merged, or over hidden rows, are left out
        if (name.rfind("merge", 0) == 0) {
            const bool across = name.find("across") != std::string::npos;
            for (int k = 0; k < 2; ++k) {
                const int c = across ? c1 + k : c1, r = across ? r1 : r1 + k;
                if (g->IsMergedCell(g->RemapCol(c), r)) return;
            }
        }
        trace += " [" + name + "]";
        // An operation ends an open edit first, its value kept.
        bool goesOn = false;
        if (name.rfind("merge", 0) == 0 && edit.open) {
            // a merge ends an edit of a cell it covers; one elsewhere (its base cell too) goes on
            const bool across = name.find("across") != std::string::npos;
            const bool covered = across ? edit.row == r1 && edit.col == c1 + 1 : edit.col == c1 && edit.row == r1 + 1;
            goesOn = !covered;
        }
        if (!goesOn) EditEnds(true);
        op(g);
        op(ref);
        Application->ProcessMessages();
    }
    // The reference takes the grid's selection with its current cell: the anchor is the
    // corner across from it (a range extended into a merged block ends on the block's first
    // cell, which need not be the range's far corner).
    void SameSelection()
    {
        const TGridRect s = g->Selection();
        const int ax = g->Col() == s.Left ? s.Right : s.Left, ay = g->Row() == s.Top ? s.Bottom : s.Top;
        ref->SetSelection(TGridRect{ax, ay, g->Col(), g->Row()});
    }
    // A click on a cell, then Shift+click on another, merged or not: the selection runs from
    // the first cell to the block's base cell, which becomes current.
    void ShiftClick()
    {
        if (edit.open) EndByKey(true);
        if (HasFatalFailure() || edit.open) return;
        int c = 0, r = 0;
        if (!FreeCell(c, r)) return;
        ASSERT_TRUE(ClickCell(c, r)) << "the click did not reach the cell: " << Dump(g) << trace;
        // the anchor: the corner across from the current cell (a click on the current cell is
        // no step, and a range from an earlier Shift+click stays)
        const TGridRect from = g->Selection();
        const int ax = g->Col() == from.Left ? from.Right : from.Left, ay = g->Row() == from.Top ? from.Bottom : from.Top;
        const int tc = 1 + int(Pick(unsigned(g->ColCount() - 1))), tr = 1 + int(Pick(unsigned(g->RowCount() - 1)));
        const TPoint b = g->BaseCell(g->RemapCol(tc), tr);
        const int bc = g->RemapColInv(b.X), br = b.Y;
        // onto cells of the text editor: a press on an editor control's cell is a step of its own
        if (KindOfHeader(g->Cells(b.X, 0)) != grid::edNormal) return;
        if (bc == g->Col() && br == g->Row()) return;
        trace += " shift+click(" + std::to_string(tc) + "," + std::to_string(tr) + ")";
        const TRect cell = g->CellRect(tc, tr);
        // a point of the cell itself, not of the block's middle, which may lie in another cell
        const TPoint at = g->ClientToScreen(Point(cell.Left + 6, cell.Top + 6));
        WaitForTheWindowAt(at);
        ASSERT_TRUE(XdoSynced({"mousemove", std::to_string(at.X), std::to_string(at.Y), "keydown", "shift", "click", "1",
                               "keyup", "shift"}));
        ASSERT_TRUE(Until([&] { return g->Col() == bc && g->Row() == br; }))
            << "the grid is at " << g->Col() << "," << g->Row() << trace;
        lastClick = at;
        lastClickTime = std::chrono::steady_clock::now();
        const TGridRect want{std::min(ax, bc), std::min(ay, br), std::max(ax, bc), std::max(ay, br)};
        const TGridRect got = g->Selection();
        EXPECT_TRUE(got == want) << "selection " << got.Left << "," << got.Top << "-" << got.Right << "," << got.Bottom
                                 << trace;
        MoveRef(bc, br);
    }
    // A range selected by the keys (a click, then Shift with arrows) copied by Ctrl+C, or
    // the clipboard pasted at the current cell by Ctrl+V.
    void CopyOrPaste()
    {
        if (edit.open) EndByKey(true);
        if (HasFatalFailure() || edit.open) return;
        if (Pick(2) == 0) {
            int c = 0, r = 0;
            if (!FreeCell(c, r)) return;
            ASSERT_TRUE(ClickCell(c, r)) << "the click did not reach the cell: " << Dump(g) << trace;
            const int right = Pick(3), down = Pick(2);
            std::vector<std::string> keys;
            for (int k = 0; k < right && c + k + 1 < g->ColCount(); ++k) keys.push_back("shift+Right");
            for (int k = 0; k < down && r + k + 1 < g->RowCount(); ++k) keys.push_back("shift+Down");
            keys.push_back("ctrl+c");
            trace += " select+copy(" + std::to_string(keys.size() - 1) + ")";
            Clipboard()->SetAsText("none");
            ASSERT_TRUE(Keys(keys));
            ASSERT_TRUE(Until([&] { return Clipboard()->AsText() != "none"; })) << trace;
            const std::string copied = Clipboard()->AsText();
            SameSelection();
            ref->CopySelectionToClipboard();
            EXPECT_EQ(Clipboard()->AsText(), copied) << trace;
            Clipboard()->SetAsText(copied);
        } else {
            const std::string text = Clipboard()->AsText();
            trace += " paste";
            SameSelection();
            ASSERT_TRUE(Keys({"ctrl+v"}));
            ref->PasteSelectionFromClipboard();
            Application->ProcessMessages();
        }
    }
    // Another program takes the keyboard (an open edit is kept and closed) and the program
    // gets it back by a click on its title bar or a blank part of the form, or by activation.
    void AwayAndBack(OtherProgram& program)
    {
        trace += " away";
        EditEnds(true);
        ASSERT_TRUE(program.TakeKeyboard(GetParam()));
        ASSERT_TRUE(Until([&] { return !g->EditActive(); })) << "an editor stayed open: " << trace;
        const Comeback how = Pick(2) ? ByClick : ByActivation;
        trace += how == ByClick ? "+click back" : "+activation back";
        ASSERT_TRUE(ComeBack(how, GetParam(), program, WindowIdOf("random run"), [&] {
            TPoint back = form->ClientToScreen(Point(320, 305));
            return (!GetParam() || TitleBarPoint(WindowIdOf("random run"), back)) && Click(back);
        }));
        ASSERT_TRUE(Until([&] { return form->Active(); })) << trace;
        if (!g->Focused()) {
            // a click on a blank part of the form leaves the keyboard with the form: the grid
            // takes it back by a click on its current cell, as a user does
            ASSERT_TRUE(Until([&] { return Focused() == g || Focused() == nullptr || !g->ContainsControl(Focused()); }));
            ASSERT_TRUE(ClickCell(g->Col(), g->Row()));
        }
        program.Start();
    }

    // ---- the comparison after each step
    std::string Dump(TExStringGrid* x)
    {
        std::string out;
        for (int r = 0; r < x->RowCount(); ++r) {
            out += "\n  ";
            for (int c = 0; c < x->ColCount(); ++c)
                out += Plain(x->GetGridCell(c, r)) + (x->IsBaseCell(c, r) ? "" : "^") + (c + 1 < x->ColCount() ? " | " : "");
        }
        return out;
    }
    void Compare()
    {
        Check();
        if (HasFailure()) ADD_FAILURE() << "the grid:" << Dump(g) << "\nthe reference:" << Dump(ref);
    }
    void Check()
    {
        ASSERT_EQ(g->RowCount(), ref->RowCount()) << trace;
        ASSERT_EQ(g->ColCount(), ref->ColCount()) << trace;
        ASSERT_EQ(g->NumHiddenRows(), ref->NumHiddenRows()) << trace;
        for (int r = 0; r < g->RowCount(); ++r)
            for (int c = 0; c < g->ColCount(); ++c) {
                ASSERT_EQ(Plain(g->GetGridCell(c, r)), Plain(ref->GetGridCell(c, r))) << "cell " << c << "," << r << trace;
                ASSERT_EQ(g->IsBaseCell(c, r), ref->IsBaseCell(c, r)) << "cell " << c << "," << r << trace;
                ASSERT_EQ(g->IsMergedCell(c, r), ref->IsMergedCell(c, r)) << "cell " << c << "," << r << trace;
            }
        for (int r = 0; r < g->GetAllRowCount(); ++r) {
            ASSERT_EQ(g->IsHiddenRow(r), ref->IsHiddenRow(r)) << "record " << r << trace;
            const base::TStringList *a = g->HiddenRow(r), *b = ref->HiddenRow(r);
            if (a && b) {
                ASSERT_EQ(a->Count(), b->Count()) << "record " << r << trace;
                for (int k = 0; k < a->Count(); ++k)
                    ASSERT_EQ(Plain(a->Get(k)), Plain(b->Get(k))) << "record " << r << " cell " << k << trace;
            }
        }
        ASSERT_EQ(g->Col(), ref->Col()) << trace;
        ASSERT_EQ(g->Row(), ref->Row()) << trace;
        ASSERT_EQ(g->EditActive(), edit.open) << trace;
        TWinControl* f = Focused();
        if (edit.open) {
            ASSERT_EQ(g->ActiveEditorType(), edit.kind) << trace;
            ASSERT_TRUE(f && f != g && g->ContainsControl(f)) << "the editor has no keys" << trace;
            ASSERT_EQ(g->Col(), edit.col) << trace;
            ASSERT_EQ(g->Row(), edit.row) << trace;
        } else {
            ASSERT_EQ(f, g) << "the grid has no keys: " << (f ? f->ClassName() : "none") << trace;
        }
    }

    void Run(unsigned seed, int steps)
    {
        rng.seed(seed);
        trace = "\nseed " + std::to_string(seed) + ":";
        Fill();
        g->SetFocus();
        ASSERT_TRUE(Until([&] { return g->Focused(); }));
        OtherProgram program;
        for (int step = 0; step < steps && !HasFailure(); ++step) {
            trace += "\n" + std::to_string(step) + ":";
            switch (Pick(13)) {
            case 0:
            case 1: {
                int c = 0, r = 0;
                if (FreeCell(c, r)) {
                    ASSERT_TRUE(ClickCell(c, r)) << "the click did not reach the cell: " << Dump(g) << trace;
                }
                break;
            }
            case 2:
            case 3:
            case 4: OpenEditor(); break;
            case 5: EndByKey(true); break;
            case 6: EndByKey(false); break;
            case 7: WriteCell(); break;
            case 8:
            case 9: Operation(); break;
            case 10: CopyOrPaste(); break;
            case 11:
                if (Pick(3) == 0) AwayAndBack(program);
                break;
            case 12: ShiftClick(); break;
            }
            if (HasFatalFailure()) return;
            Compare();
            // keep the trace to the last steps
            if (trace.size() > 6000) trace = trace.substr(trace.size() - 4000);
            steps_ += 1;
            if (steps_ % 250 == 0) {
                std::printf("random run: %d steps\n", steps_);
                std::fflush(stdout);
            }
        }
        // an edit still open ends by a click on another cell
        if (edit.open && !HasFailure()) {
            ASSERT_TRUE(ClickCell(edit.col == 1 ? 2 : 1, edit.row)) << trace;
            Compare();
        }
    }

    TForm* form = nullptr;
    TForm* hidden = nullptr;
    TExStringGrid* g = nullptr;
    TExStringGrid* ref = nullptr;
    gridtest::TTextLink* link = nullptr;
    int steps_ = 0;
    TPoint lastClick{-1, -1};
    std::chrono::steady_clock::time_point lastClickTime;
};

}  // namespace

TEST_P(GridRandomRun, EveryStepLeavesBothGridsAlike)
{
    testsupport::DayMonthYearSettings dates;
    if (!form) return;
    const int steps = EnvInt("KORVELO_GRID_RUN_STEPS", 0);
    if (steps > 0) {
        Run(unsigned(EnvInt("KORVELO_GRID_RUN_SEED", 1)), steps);
    } else {
        for (unsigned seed : {11u, 12u}) {
            Run(seed, 120);
            if (HasFailure()) break;
        }
    }
    std::printf("random run: %d steps\n", steps_);
}

INSTANTIATE_TEST_SUITE_P(X, GridRandomRun, ::testing::Bool(), WithOrWithout);
