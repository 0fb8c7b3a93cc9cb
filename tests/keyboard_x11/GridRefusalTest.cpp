// A value the cell check refuses with a message box, as the program's offsets table does,
// through real keys and clicks on the X server with and without a window manager: the box
// takes the keyboard while it shows, and once it is closed the editor is open again on the
// refused value and takes the keys, for the text editor, the editor controls and the
// fixed-cell editor. Up and Down at the edges with AppendOnArrowDown; another program
// taking the keyboard from an open editor, and the keys when the program comes back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/StrUtils.h"
#include "platform/TestRig.h"
#include "platform/controls/Edit.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/system/Thread.h"
#include "support/XCases.h"
#include "tests/widgets/grid/TextLink.h"
#include "widgets/grid/GridEditors.h"
#include "support/XInput.h"
#include "widgets/grid/ExGrid.h"

using namespace platform;
using namespace xinput;

namespace {

class Refusals : public ::testing::Test, public WithOrWithoutWindowManager {
protected:
    void SetUp() override
    {
        form = StartWithForm(420, 260, "refusals");
        if (!form) return;
        g = new grid::TExStringGrid(form);
        g->SetParent(form);
        g->SetBounds(10, 10, 400, 220);
        g->SetColCount(4);
        g->SetRowCount(4);
        g->SetFixedCols(1);
        g->SetFixedRows(1);
        g->SetDefaultColWidth(90);
        g->SetOptions(g->Options() | goEditing);
        g->OnGetEditorType = [](TObject*, int c, int, grid::TEditorType& t) {
            const grid::TEditorType kinds[] = {grid::edNormal, grid::edNormal, grid::edComboEdit, grid::edEditBtn};
            t = kinds[c];
        };
        // Numbers only; anything else is refused with a message, as the offsets table does.
        g->OnCellValidate = [this](TObject*, int c, int r, std::string& v, bool& ok) {
            validated.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + v);
            char* end = nullptr;
            std::strtod(v.c_str(), &end);
            ok = !v.empty() && end && *end == 0;
            if (!ok) {
                // The box is closed with Return as a user does, once it has the keyboard
                // (a box shown by a press has it while the press still holds the pointer).
                returnKey = AnsweredByUser(Application->Title(), "xdotool key Return", stuck,
                                           [] { ShowMessage("You must enter valid decimal numbers."); });
                ++boxes;
            }
        };
        ShowActive(form);
    }
    void TearDown() override
    {
        EXPECT_FALSE(stuck) << "the user's Return left a message box open";
        if (form) form->Free();
        Application->ProcessMessages();
        StopWindowManager();
    }
    TPoint CellPoint(int c, int r)
    {
        const TRect cell = g->CellRect(c, r);
        return g->ClientToScreen(Point((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
    }
    // The focused control when it is an editor over the grid (not the grid).
    TWinControl* Editor()
    {
        TWinControl* f = FindFocusedControl();
        return f && f != g && f->Showing() && g->ContainsControl(f) ? f : nullptr;
    }
    // A number typed on the first normal row, then Up: judged once and kept, the editor closed.
    void NumberThenUpOnTheFirstRow()
    {
        g->SetRow(2);
        ASSERT_TRUE(Click(CellPoint(1, 1)));
        ASSERT_TRUE(Until([&] { return g->Focused() && g->Col() == 1 && g->Row() == 1; }));
        ASSERT_TRUE(Type("0.5"));
        ASSERT_TRUE(Until([&] { return Editor() != nullptr; }));
        ASSERT_TRUE(Keys({"Up"}));
        EXPECT_TRUE(Until([&] { return g->Cells(1, 1) == "0.5" && !g->EditorMode(); })) << g->Cells(1, 1);
        EXPECT_EQ(validated, std::vector<std::string>{"1,1=0.5"});
    }
    // From cell (col, 1), F2 opens the editor (named in *editor) and text is typed over its value.
    void OpenEditorAndType(int col, const std::string& text, TWinControl** editor = nullptr)
    {
        g->SetCol(col);
        g->SetRow(1);
        g->SetFocus();
        ASSERT_TRUE(Until([&] { return g->Focused(); }));
        ASSERT_TRUE(Keys({"F2"}));
        TWinControl* e = nullptr;
        ASSERT_TRUE(Until([&] { return (e = Editor()) != nullptr; })) << "no editor";
        if (editor) *editor = e;
        ASSERT_TRUE(Keys({"ctrl+a"}));
        ASSERT_TRUE(Type(text));
    }
    // Another control of the form, below the grid made shorter.
    TEdit* AnotherControl()
    {
        g->SetHeight(200);
        auto* other = new TEdit(form);
        other->SetParent(form);
        other->SetBounds(10, 225, 120, 24);
        return other;
    }
    // From the cell below it, a click on the first column's header and a text typed into
    // its fixed-cell editor.
    void TypeIntoTheFirstHeader(const std::string& text)
    {
        g->SetRow(2);
        ASSERT_TRUE(Click(CellPoint(1, 1)));
        ASSERT_TRUE(Until([&] { return g->Focused() && g->Col() == 1 && g->Row() == 1; }));
        ASSERT_TRUE(Click(CellPoint(1, 0)));
        grid::TGridTransEdit* e = g->FixedCellEditor();
        ASSERT_TRUE(Until([&] { return e->Visible() && e->Focused(); })) << "no fixed-cell editor";
        ASSERT_TRUE(Keys({"ctrl+a"}));
        ASSERT_TRUE(Type(text));
        ASSERT_TRUE(Until([&] { return e->Text() == text; })) << e->Text();
    }
    TForm* form = nullptr;
    grid::TExStringGrid* g = nullptr;
    pid_t returnKey = -1;
    bool stuck = false;
    int boxes = 0;
    std::vector<std::string> validated;
};

}  // namespace

TEST_P(Refusals, AfterARefusedValueTheEditorTakesTheKeysAgain)
{
    struct Kind {
        const char* name;
        int col;
    } kinds[] = {{"text editor", 1}, {"combo", 2}, {"edit button", 3}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        boxes = 0;
        validated.clear();
        g->SetRow(2);
        ASSERT_TRUE(Click(CellPoint(k.col, 1)));
        ASSERT_TRUE(Until([&] { return g->Focused() && g->Col() == k.col && g->Row() == 1; }));
        ASSERT_TRUE(Keys({"F2"}));
        ASSERT_TRUE(Until([&] { return Editor() != nullptr; }));
        ASSERT_TRUE(Keys({"ctrl+a"}));
        ASSERT_TRUE(Type("abc"));
        ASSERT_TRUE(Keys({"Return"}));
        // The box showed, took the keyboard and was closed with Return.
        ASSERT_TRUE(Pump([&] { return boxes == 1; }, returnKey, 10));
        returnKey = -1;
        EXPECT_EQ(g->Cells(k.col, 1), "");
        // The editor is open on the refused value and takes the keys: the value is mended.
        EXPECT_TRUE(Until([&] { return Editor() != nullptr && form->Active(); })) << "no editor takes the keys";
        EXPECT_TRUE(g->EditActive());
        ASSERT_TRUE(Keys({"ctrl+a"}));
        ASSERT_TRUE(Type("42"));
        ASSERT_TRUE(Keys({"Return"}));
        EXPECT_TRUE(Until([&] { return g->Cells(k.col, 1) == "42"; })) << g->Cells(k.col, 1);
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(validated.size(), 2u);
        // Typing on the grid opens an editor again, and F2 does as well.
        ASSERT_TRUE(Until([&] { return g->Focused(); }));
        g->SetRow(1);
        ASSERT_TRUE(Keys({"F2"}));
        EXPECT_TRUE(Until([&] { return Editor() != nullptr; })) << "F2 opens no editor";
        ASSERT_TRUE(Keys({"Escape"}));
        ASSERT_TRUE(Until([&] { return g->Focused(); }));
        g->SetCells(k.col, 1, "");
    }
}

// Return held down while the refusal shows: the box has the keyboard before the key is let
// go, and the next Return closes it (the release alone does not); the editor is open again.
TEST_P(Refusals, AReturnHeldAsTheBoxShowsLeavesItForTheNextPress)
{
    g->SetRow(2);
    ASSERT_TRUE(Click(CellPoint(1, 1)));
    ASSERT_TRUE(Until([&] { return g->Focused() && g->Col() == 1 && g->Row() == 1; }));
    ASSERT_TRUE(Type("abc"));
    ASSERT_TRUE(Until([&] { return Editor() != nullptr; }));
    ASSERT_TRUE(Xdo({"keydown", "Return", "sleep", "0.5", "keyup", "Return"}));
    ASSERT_TRUE(Pump([&] { return boxes == 1; }, returnKey, 10));
    returnKey = -1;
    EXPECT_EQ(validated, std::vector<std::string>{"1,1=abc"});
    EXPECT_TRUE(Until([&] { return Editor() != nullptr && form->Active(); })) << "no editor takes the keys";
    EXPECT_EQ(g->Cells(1, 1), "");
}

// Up on the first row, as on the offsets table's first offset: a number is judged and kept
// once with no message; text is refused with the message once and the editor stays on it.
TEST_P(Refusals, UpOnTheFirstRowJudgesTheValueOnce)
{
    NumberThenUpOnTheFirstRow();
    if (HasFatalFailure()) return;
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(g->Row(), 1);
    ASSERT_TRUE(Until([&] { return g->Focused(); }));
    validated.clear();
    ASSERT_TRUE(Type("abc"));
    ASSERT_TRUE(Until([&] { return Editor() != nullptr; }));
    ASSERT_TRUE(Keys({"Up"}));
    ASSERT_TRUE(Pump([&] { return boxes == 1; }, returnKey, 10));
    returnKey = -1;
    EXPECT_TRUE(Until([&] { return Editor() != nullptr && form->Active(); })) << "no editor takes the keys";
    EXPECT_EQ(g->Cells(1, 1), "0.5");
    EXPECT_EQ(validated, std::vector<std::string>{"1,1=abc"});
    EXPECT_EQ(boxes, 1);
    ASSERT_TRUE(Keys({"Escape"}));
    EXPECT_TRUE(Until([&] { return g->Focused() && !g->EditActive(); }));
    EXPECT_EQ(g->Cells(1, 1), "0.5");
}

// A fixed cell's value refused: a click on another cell, twice, judges it each time (one
// box each), the current cell stays and the fixed-cell editor keeps the keys; mended, the
// next click keeps it and goes to that cell.
TEST_P(Refusals, ARefusedFixedCellValueKeepsItsEditorThroughClicksElsewhere)
{
    g->MouseActions.FixedRowsEdit = grid::fceLeftClick;
    grid::TGridTransEdit* e = g->FixedCellEditor();
    TypeIntoTheFirstHeader("abc");
    if (HasFatalFailure()) return;
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(Click(CellPoint(2, 2)));
        ASSERT_TRUE(Pump([&] { return boxes == n; }, returnKey, 10))
            << validated.size() << " judged, " << e->Visible() << e->Focused() << " " << g->Col() << "," << g->Row();
        returnKey = -1;
        EXPECT_TRUE(Until([&] { return e->Focused() && form->Active(); })) << "the editor lost the keys";
        EXPECT_TRUE(e->Visible());
        EXPECT_EQ(g->Col(), 1);
        EXPECT_EQ(g->Row(), 1);
        EXPECT_EQ(g->Cells(1, 0), "");
        EXPECT_EQ(validated.size(), size_t(n));
    }
    // What is typed goes on into the fixed-cell editor; the grid opens no editor of its own.
    ASSERT_TRUE(Keys({"End"}));
    ASSERT_TRUE(Type("d"));
    EXPECT_TRUE(Until([&] { return e->Text() == "abcd"; })) << e->Text();
    EXPECT_FALSE(g->EditActive());
    EXPECT_EQ(Editor(), e);
    ASSERT_TRUE(Keys({"ctrl+a"}));
    ASSERT_TRUE(Type("42"));
    ASSERT_TRUE(Click(CellPoint(2, 2)));
    EXPECT_TRUE(Until([&] { return g->Cells(1, 0) == "42" && !e->Visible(); })) << g->Cells(1, 0);
    EXPECT_TRUE(Until([&] { return g->Col() == 2 && g->Row() == 2 && g->Focused(); }));
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(validated, (std::vector<std::string>{"1,0=abc", "1,0=abc", "1,0=42"}));
}

// A fixed cell's value refused, left every other way: a press on another header, a click
// on another control of the form, Tab. Each judges it once; the editor stays over its header
// with the keys, and no other control or header editor takes them.
TEST_P(Refusals, ARefusedFixedCellValueKeepsItsEditorWhereverTheUserGoes)
{
    g->MouseActions.FixedRowsEdit = grid::fceLeftClick;
    g->SetHeight(200);
    auto* other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(10, 225, 120, 24);
    grid::TGridTransEdit* e = g->FixedCellEditor();
    TypeIntoTheFirstHeader("abc");
    if (HasFatalFailure()) return;
    const TPoint otherPoint = other->ClientToScreen(Point(20, 12));
    const struct Way {
        const char* name;
        std::function<bool()> leave;
    } ways[] = {{"a press on another header", [&] { return Click(CellPoint(2, 0)); }},
                {"a click on another control", [&] { return Click(otherPoint); }},
                {"Tab", [&] { return Keys({"Tab"}); }}};
    int n = 0;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ++n;
        ASSERT_TRUE(way.leave());
        ASSERT_TRUE(Pump([&] { return boxes == n; }, returnKey, 10))
            << validated.size() << " judged, " << e->Visible() << e->Focused();
        returnKey = -1;
        EXPECT_TRUE(Until([&] { return e->Focused() && form->Active(); }))
            << "the keys went to " << (FindFocusedControl() ? FindFocusedControl()->ClassName() : "none");
        EXPECT_TRUE(e->Visible());
        EXPECT_EQ(e->Col, 1);
        EXPECT_EQ(g->Cells(1, 0), "");
        EXPECT_EQ(g->Cells(2, 0), "");
        EXPECT_EQ(validated.size(), size_t(n));
        // What is typed goes on into the fixed-cell editor.
        ASSERT_TRUE(Keys({"End"}));
        ASSERT_TRUE(Type("x"));
        EXPECT_TRUE(Until([&] { return e->Text() == "abcx"; })) << e->Text();
        EXPECT_EQ(other->Text(), "");
        ASSERT_TRUE(Keys({"BackSpace"}));
        ASSERT_TRUE(Until([&] { return e->Text() == "abc"; })) << e->Text();
    }
    // Mended, a click on the other control keeps the value and goes there.
    ASSERT_TRUE(Keys({"ctrl+a"}));
    ASSERT_TRUE(Type("42"));
    ASSERT_TRUE(Click(otherPoint));
    EXPECT_TRUE(Until([&] { return g->Cells(1, 0) == "42" && !e->Visible() && other->Focused(); })) << g->Cells(1, 0);
    EXPECT_EQ(boxes, 3);
}

// A refused value of the text editor or an editor control, left by a click on another cell,
// a click on another control of the form or Tab: judged once each time, the editor stays
// open on the cell with the keys.
TEST_P(Refusals, ARefusedValueKeepsEveryEditorWhereverTheUserGoes)
{
    TEdit* other = AnotherControl();
    const TPoint otherPoint = other->ClientToScreen(Point(20, 12));
    const struct Way {
        const char* name;
        std::function<bool()> leave;
    } ways[] = {{"a click on another cell", [&] { return Click(CellPoint(1, 2)); }},
                {"a click on another control", [&] { return Click(otherPoint); }},
                {"Tab", [&] { return Keys({"Tab"}); }}};
    struct Kind {
        const char* name;
        int col;
    } kinds[] = {{"text editor", 1}, {"combo", 2}, {"edit button", 3}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        boxes = 0;
        validated.clear();
        OpenEditorAndType(k.col, "abc");
        if (HasFatalFailure()) return;
        int n = 0;
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            ++n;
            ASSERT_TRUE(way.leave());
            ASSERT_TRUE(Pump([&] { return boxes == n; }, returnKey, 10)) << validated.size() << " judged";
            returnKey = -1;
            EXPECT_TRUE(Until([&] { return Editor() != nullptr && form->Active(); }))
                << "the keys went to " << (FindFocusedControl() ? FindFocusedControl()->ClassName() : "none");
            EXPECT_EQ(g->Col(), k.col);
            EXPECT_EQ(g->Row(), 1);
            EXPECT_EQ(g->Cells(k.col, 1), "");
            EXPECT_EQ(validated.size(), size_t(n));
            EXPECT_EQ(other->Text(), "");
        }
        // Mended, the click on the other control keeps the value and goes there.
        ASSERT_TRUE(Keys({"ctrl+a"}));
        ASSERT_TRUE(Type("42"));
        ASSERT_TRUE(Click(otherPoint));
        EXPECT_TRUE(Until([&] { return g->Cells(k.col, 1) == "42" && other->Focused(); }))
            << "cell \"" << g->Cells(k.col, 1) << "\", last judged " << (validated.empty() ? "none" : validated.back())
            << ", keys in " << (FindFocusedControl() ? FindFocusedControl()->ClassName() : "none")
            << ", editor \"" << (g->GetInplaceEditor() ? g->GetInplaceEditor()->Text() : "") << "\"";
        EXPECT_EQ(boxes, 3);
        g->SetCells(k.col, 1, "");
    }
}

// Up on the first row and Down on the last with AppendOnArrowDown, the text editor open:
// the value is judged once; Up keeps the row, Down appends one and goes to it; a refused
// value stays in the editor and no row comes.
TEST_P(Refusals, UpAndDownAtTheEdgesWithAppendOnArrowDown)
{
    g->Navigation.AppendOnArrowDown = true;
    NumberThenUpOnTheFirstRow();
    if (HasFatalFailure()) return;
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(g->RowCount(), 4);
    // The last row: refused, then kept and a row appended below it.
    g->SetRow(3);
    validated.clear();
    ASSERT_TRUE(Until([&] { return g->Focused(); }));
    ASSERT_TRUE(Type("abc"));
    ASSERT_TRUE(Until([&] { return Editor() != nullptr; }));
    ASSERT_TRUE(Keys({"Down"}));
    ASSERT_TRUE(Pump([&] { return boxes == 1; }, returnKey, 10));
    returnKey = -1;
    EXPECT_TRUE(Until([&] { return Editor() != nullptr && form->Active(); })) << "no editor takes the keys";
    EXPECT_EQ(g->RowCount(), 4);
    EXPECT_EQ(g->Row(), 3);
    ASSERT_TRUE(Keys({"ctrl+a"}));
    ASSERT_TRUE(Type("0.7"));
    ASSERT_TRUE(Keys({"Down"}));
    EXPECT_TRUE(Until([&] { return g->Cells(1, 3) == "0.7" && g->RowCount() == 5 && g->Row() == 4; }))
        << g->Cells(1, 3) << " " << g->RowCount() << " " << g->Row();
    EXPECT_EQ(validated, (std::vector<std::string>{"1,3=abc", "1,3=0.7"}));
    EXPECT_EQ(boxes, 1);
}

// Another program takes the keyboard from an open editor (the text editor, a combo, an
// edit button, the fixed-cell editor): the value is judged and the editor closes. Coming
// back (a click, the manager's activation, Alt+Tab, the other program closing), the grid
// has the keys: what is typed starts a new edit of the current cell.
TEST_P(Refusals, BackFromAnotherProgramTheGridHasTheKeys)
{
    g->MouseActions.FixedRowsEdit = grid::fceLeftClick;
    OtherProgram program;
    struct Kind {
        const char* name;
        int col, row;
    } kinds[] = {{"text editor", 1, 1}, {"combo", 2, 1}, {"edit button", 3, 1}, {"fixed-cell editor", 1, 0}};
    for (const Comeback how : Comebacks(GetParam()))
        for (const Kind& k : kinds) {
            SCOPED_TRACE(std::string(k.name) + ", back by " + kComebackNames[how]);
            validated.clear();
            g->SetCells(k.col, k.row, "");
            g->SetCells(1, 2, "");
            g->SetRow(2);
            g->SetCol(1);
            ASSERT_TRUE(Until([&] { return g->Focused(); }));
            if (k.row == 0) {
                ASSERT_TRUE(Click(CellPoint(k.col, k.row)));
            } else {
                ASSERT_TRUE(Click(CellPoint(k.col, k.row)));
                ASSERT_TRUE(Until([&] { return g->Col() == k.col && g->Row() == k.row; }));
                ASSERT_TRUE(Keys({"F2"}));
            }
            TWinControl* editor = nullptr;
            ASSERT_TRUE(Until([&] { return (editor = Editor()) != nullptr; })) << "no editor";
            ASSERT_TRUE(Keys({"ctrl+a"}));
            ASSERT_TRUE(Type("42"));
            ASSERT_TRUE(program.TakeKeyboard(GetParam()));
            EXPECT_TRUE(Until([&] { return !editor->Showing(); })) << "still open";
            EXPECT_EQ(g->Cells(k.col, k.row), "42");
            ASSERT_TRUE(ComeBack(how, GetParam(), program, WindowIdOf("refusals"), [&] {
                TPoint back = form->ClientToScreen(Point(200, 245));
                return (!GetParam() || TitleBarPoint(WindowIdOf("refusals"), back)) && Click(back);
            }));
            ASSERT_TRUE(Until([&] { return form->Active(); }));
            EXPECT_TRUE(Until([&] { return g->Focused(); })) << "no control has the keys: "
                << (FindFocusedControl() ? FindFocusedControl()->ClassName() : "none");
            // Typed on the grid: a new edit of the current cell.
            const int col = g->Col(), row = g->Row();
            ASSERT_TRUE(Type("7"));
            EXPECT_TRUE(Until([&] { return Editor() != nullptr; })) << "the keys went nowhere";
            ASSERT_TRUE(Keys({"Return"}));
            EXPECT_TRUE(Until([&] { return g->Cells(col, row) == "7"; })) << g->Cells(col, row);
            EXPECT_EQ(validated.size(), 2u);
            program.Start();
        }
}

// A judge that refuses without a word (no box takes the keyboard between the press and the
// editor): a click on a normal cell, twice, a press on another header and Tab each judge the
// value once; the editor stays over its cell with the keys, the current cell stays, and
// what is typed goes on into it. The text editor the same, left by clicks on other cells.
TEST_P(Refusals, ASilentRefusalKeepsTheEditorThroughEveryWayOfLeaving)
{
    g->MouseActions.FixedRowsEdit = grid::fceLeftClick;
    g->OnCellValidate = [this](TObject*, int c, int r, std::string& v, bool& ok) {
        validated.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + v);
        ok = v.find("bad") == std::string::npos;
    };
    grid::TGridTransEdit* e = g->FixedCellEditor();
    TypeIntoTheFirstHeader("bad");
    if (HasFatalFailure()) return;
    const struct Way {
        const char* name;
        std::function<bool()> leave;
    } ways[] = {{"a click on a normal cell", [&] { return Click(CellPoint(2, 2)); }},
                {"a second click there", [&] { return Click(CellPoint(2, 2)); }},
                {"a press on another header", [&] { return Click(CellPoint(2, 0)); }},
                {"Tab", [&] { return Keys({"Tab"}); }}};
    size_t n = 0;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ++n;
        ASSERT_TRUE(way.leave());
        EXPECT_TRUE(Until([&] { return validated.size() == n; })) << validated.size() << " judged";
        EXPECT_TRUE(Until([&] { return e->Visible() && e->Focused() && form->Active(); }))
            << "the keys went to " << (FindFocusedControl() ? FindFocusedControl()->ClassName() : "none");
        EXPECT_EQ(e->Col, 1);
        EXPECT_EQ(e->Row, 0);
        EXPECT_EQ(g->Col(), 1);
        EXPECT_EQ(g->Row(), 1);
        EXPECT_EQ(g->Cells(1, 0), "");
        EXPECT_EQ(g->Cells(2, 0), "");
        ASSERT_TRUE(Keys({"End"}));
        ASSERT_TRUE(Type("x"));
        EXPECT_TRUE(Until([&] { return e->Text() == "badx"; })) << e->Text();
        EXPECT_FALSE(g->EditActive());
        ASSERT_TRUE(Keys({"BackSpace"}));
        ASSERT_TRUE(Until([&] { return e->Text() == "bad"; })) << e->Text();
    }
    ASSERT_TRUE(Keys({"ctrl+a"}));
    ASSERT_TRUE(Type("good"));
    ASSERT_TRUE(Click(CellPoint(2, 2)));
    EXPECT_TRUE(Until([&] { return g->Cells(1, 0) == "good" && !e->Visible(); })) << g->Cells(1, 0);
    EXPECT_TRUE(Until([&] { return g->Focused() && g->Col() == 2 && g->Row() == 2; }));
    EXPECT_EQ(validated.size(), std::size(ways) + 1);
    // The text editor, refused without a word and left by clicks on other cells.
    validated.clear();
    ASSERT_TRUE(Click(CellPoint(1, 1)));
    ASSERT_TRUE(Until([&] { return g->Focused() && g->Col() == 1 && g->Row() == 1; }));
    ASSERT_TRUE(Type("bad"));
    TWinControl* ed = nullptr;
    ASSERT_TRUE(Until([&] { return (ed = Editor()) != nullptr; }));
    for (size_t k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(Click(CellPoint(3, 3)));
        EXPECT_TRUE(Until([&] { return validated.size() == k; })) << validated.size() << " judged";
        EXPECT_TRUE(Until([&] { return Editor() == ed && g->EditActive(); })) << "the editor lost the keys";
        EXPECT_EQ(g->Col(), 1);
        EXPECT_EQ(g->Row(), 1);
        EXPECT_EQ(g->Cells(1, 1), "");
    }
    ASSERT_TRUE(Keys({"ctrl+a"}));
    ASSERT_TRUE(Type("5"));
    ASSERT_TRUE(Keys({"Return"}));
    EXPECT_TRUE(Until([&] { return g->Cells(1, 1) == "5"; })) << g->Cells(1, 1);
}

// Every editor, the one the application plugs in through an edit link included, refused
// without a word: a click on another control of the form, twice, judges it each time; the
// editor keeps the keys and its value; mended, Return keeps it.
TEST_P(Refusals, ASilentRefusalKeepsEveryEditorThroughClicksOnAnotherControl)
{
    auto* link = new gridtest::TTextLink(form);
    g->SetEditLink(link);
    bool linked = false;
    g->OnGetEditorType = [&](TObject*, int c, int, grid::TEditorType& t) {
        const grid::TEditorType kinds[] = {grid::edNormal, grid::edNormal, grid::edComboEdit, grid::edEditBtn};
        t = linked && c == 1 ? grid::edCustom : kinds[c];
    };
    g->OnCellValidate = [this](TObject*, int c, int r, std::string& v, bool& ok) {
        validated.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + v);
        ok = v.find("abc") == std::string::npos;
    };
    TEdit* other = AnotherControl();
    const TPoint otherPoint = other->ClientToScreen(Point(20, 12));
    struct Kind {
        const char* name;
        int col;
        bool link;
    } kinds[] = {{"text editor", 1, false}, {"combo", 2, false}, {"edit button", 3, false}, {"edit link", 1, true}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        linked = k.link;
        validated.clear();
        TWinControl* editor = nullptr;
        OpenEditorAndType(k.col, "abc", &editor);
        if (HasFatalFailure()) return;
        for (size_t n = 1; n <= 2; ++n) {
            SCOPED_TRACE(n);
            // A second click, not the second press of a double click.
            const auto since = std::chrono::steady_clock::now();
            Until([&] { return std::chrono::steady_clock::now() - since > std::chrono::milliseconds(n > 1 ? 900 : 0); });
            ASSERT_TRUE(Click(otherPoint));
            EXPECT_TRUE(Until([&] { return validated.size() == n; })) << validated.size() << " judged";
            EXPECT_TRUE(Until([&] { return Editor() == editor && editor->Visible() && g->EditActive(); }))
                << "the keys went to " << (FindFocusedControl() ? FindFocusedControl()->ClassName() : "none");
            EXPECT_EQ(g->Cells(k.col, 1), "");
            EXPECT_EQ(other->Text(), "");
        }
        ASSERT_TRUE(Keys({"ctrl+a"}));
        ASSERT_TRUE(Type("42"));
        ASSERT_TRUE(Keys({"Return"}));
        EXPECT_TRUE(Until([&] { return g->Cells(k.col, 1) == "42"; })) << g->Cells(k.col, 1);
        g->SetCells(k.col, 1, "");
    }
}

INSTANTIATE_TEST_SUITE_P(X, Refusals, ::testing::Bool(), WithOrWithout);
