// The grid's check-box and spin editors left every way through real keys and clicks on the X
// server, with and without a window manager: the check box writes nothing into its cell
// (the cell keeps its text whatever Space did to the box), and the spin keeps its value
// within its limits (0 to 100) however it is left; Esc gives the spin's cell its old text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/StrUtils.h"
#include "platform/TestRig.h"
#include "platform/controls/Edit.h"
#include "platform/forms/Forms.h"
#include "support/XCases.h"
#include "support/XInput.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/GridEditors.h"

using namespace platform;
using namespace xinput;

namespace {

enum Way { Return, Tab, Up, Down, PageUp, PageDown, End, Left, Right, Escape, ClickCell, ClickControl, OtherWindow };
const char* const kWayNames[] = {"Return",
                                 "Tab",
                                 "Up",
                                 "Down",
                                 "Page Up",
                                 "Page Down",
                                 "End",
                                 "Left",
                                 "Right",
                                 "Esc",
                                 "a click on another cell",
                                 "a click on another control",
                                 "another program"};
const char* const kWayKeys[] = {"Return", "Tab", "Up", "Down", "Prior", "Next", "End", "Left", "Right", "Escape"};

class GridWaysOut : public ::testing::Test, public WithOrWithoutWindowManager {
protected:
    void SetUp() override
    {
        form = StartWithForm(420, 300, "ways out");
        if (!form) return;
        g = new grid::TExStringGrid(form);
        g->SetParent(form);
        g->SetBounds(10, 10, 400, 200);
        g->SetColCount(4);
        g->SetRowCount(6);
        g->SetFixedCols(1);
        g->SetFixedRows(1);
        g->SetDefaultColWidth(90);
        g->SetOptions(g->Options() | goEditing | goTabs);
        g->OnGetEditorType = [](TObject*, int c, int, grid::TEditorType& t) {
            const grid::TEditorType kinds[] = {grid::edNormal, grid::edCheckBox, grid::edSpinEdit, grid::edNormal};
            t = kinds[c];
        };
        g->OnCellValidate = [this](TObject*, int c, int r, std::string& v, bool& ok) {
            validated.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + v);
            ok = true;
        };
        other = new TEdit(form);
        other->SetParent(form);
        other->SetBounds(10, 230, 120, 24);
        ShowActive(form);
    }
    void TearDown() override
    {
        if (form) form->Free();
        Application->ProcessMessages();
        StopWindowManager();
    }
    TPoint CellPoint(int c, int r)
    {
        const TRect cell = g->CellRect(c, r);
        return g->ClientToScreen(Point((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
    }
    // The focused control when it is an editor over the grid.
    TWinControl* Editor()
    {
        TWinControl* f = FindFocusedControl();
        return f && f != g && f->Showing() && g->ContainsControl(f) ? f : nullptr;
    }
    // Cell (col, 2) holding text, current and focused, its editor opened by F2.
    void Open(int col, const std::string& text, TWinControl** editor)
    {
        if (!form->Active()) {
            ASSERT_TRUE(Click(CellPoint(3, 4)));  // the program gets the keyboard back as a user gives it
            ASSERT_TRUE(Until([&] { return form->Active(); }));
        }
        g->SetCells(col, 2, text);
        g->SetCol(col);
        g->SetRow(2);
        g->SetFocus();
        ASSERT_TRUE(Until([&] { return g->Focused() && !g->EditActive(); }));
        validated.clear();
        ASSERT_TRUE(Keys({"F2"}));
        ASSERT_TRUE(Until([&] { return (*editor = Editor()) != nullptr; })) << "no editor";
    }
    void Leave(Way w)
    {
        if (w <= Escape)
            ASSERT_TRUE(Keys({kWayKeys[w]}));
        else if (w == ClickCell)
            ASSERT_TRUE(Click(CellPoint(3, 4)));
        else if (w == ClickControl) {
            ASSERT_TRUE(Click(other->ClientToScreen(Point(20, 10))));
            EXPECT_TRUE(Until([&] { return other->Focused(); }));
        } else {
            ASSERT_TRUE(program.TakeKeyboard(GetParam()));
            EXPECT_TRUE(Until([&] { return !form->Active(); }));
        }
    }
    TForm* form = nullptr;
    grid::TExStringGrid* g = nullptr;
    TEdit* other = nullptr;
    OtherProgram program;
    std::vector<std::string> validated;
};

}  // namespace

// The box opens unchecked with the cell's text as its caption; Space toggles it; every way out
// closes it and writes nothing: the cell keeps "N" or "Y" and no value is judged.
TEST_P(GridWaysOut, TheCheckBoxWritesNothingHoweverItIsLeft)
{
    const std::vector<Way> ways = {Return, Up,    Down,      PageUp,       PageDown,   End,
                                   Left,   Right, ClickCell, ClickControl, OtherWindow};
    int k = 0;
    for (Way w : ways) {
        for (const char* start : {"N", "Y"}) {
            const int spaces = k++ % 3;
            SCOPED_TRACE(std::string(kWayNames[w]) + ", the cell " + start + ", Space " + std::to_string(spaces) +
                         " times");
            TWinControl* editor = nullptr;
            ASSERT_NO_FATAL_FAILURE(Open(1, start, &editor));
            auto* box = dynamic_cast<grid::TGridCheckBox*>(editor);
            ASSERT_NE(box, nullptr) << editor->ClassName();
            EXPECT_FALSE(box->Checked());
            EXPECT_EQ(box->Caption(), start);
            for (int s = 0; s < spaces; ++s) ASSERT_TRUE(Keys({"space"}));
            EXPECT_TRUE(Until([&] { return box->Checked() == (spaces % 2 == 1); }));
            ASSERT_NO_FATAL_FAILURE(Leave(w));
            EXPECT_TRUE(Until([&] { return !box->Showing() && !g->EditActive(); })) << "still open";
            EXPECT_EQ(g->Cells(1, 2), start);
            EXPECT_TRUE(validated.empty()) << validated.front();
        }
    }
}

// Values above, below and inside the limits typed into the spin and left every way: the cell
// gets the value within the limits, and Esc its old text. Texts past 32 bits and a lone minus
// are held too, in the integer and the float spin (which writes two decimals); the date spin
// (2020) and the time spin (8:00 to 17:00) hold dates and times past their limits, and a text
// they cannot read ends at their lowest value.
TEST_P(GridWaysOut, TheSpinKeepsItsValueWithinItsLimitsHoweverItIsLeft)
{
    using base::DateToStr;
    using base::EncodeDate;
    using base::EncodeTime;
    using base::TimeToStr;
    const base::TDateTime firstDay = EncodeDate(2020, 1, 1), lastDay = EncodeDate(2020, 12, 31);
    const base::TDateTime opens = EncodeTime(8, 0, 0, 0), closes = EncodeTime(17, 0, 0, 0);
    struct Typed {
        std::string keys;  // after a minus key when the value is negative
        bool negative;
        std::string stored;
        grid::TEditorType type;
    } values[] = {{"685", false, "100", grid::edSpinEdit},
                  {"3", true, "0", grid::edSpinEdit},
                  {"42", false, "42", grid::edSpinEdit},
                  {"99999999999", false, "100", grid::edSpinEdit},
                  {"2147483648", false, "100", grid::edSpinEdit},
                  {"", true, "0", grid::edSpinEdit},
                  {"685.5", false, "100.00", grid::edFloatSpinEdit},
                  {"", true, "0.00", grid::edFloatSpinEdit},
                  {"42.5", false, "42.50", grid::edFloatSpinEdit},
                  {DateToStr(EncodeDate(2031, 5, 6)), false, DateToStr(lastDay), grid::edDateSpinEdit},
                  {DateToStr(EncodeDate(2001, 2, 3)), false, DateToStr(firstDay), grid::edDateSpinEdit},
                  {DateToStr(EncodeDate(2020, 6, 15)), false, DateToStr(EncodeDate(2020, 6, 15)), grid::edDateSpinEdit},
                  {"", true, DateToStr(firstDay), grid::edDateSpinEdit},
                  {"99", false, DateToStr(firstDay), grid::edDateSpinEdit},
                  {TimeToStr(EncodeTime(20, 30, 0, 0)), false, TimeToStr(closes), grid::edTimeSpinEdit},
                  {TimeToStr(EncodeTime(6, 15, 0, 0)), false, TimeToStr(opens), grid::edTimeSpinEdit},
                  {TimeToStr(EncodeTime(12, 34, 56, 0)), false, TimeToStr(EncodeTime(12, 34, 56, 0)), grid::edTimeSpinEdit},
                  {"", true, TimeToStr(opens), grid::edTimeSpinEdit}};
    const std::vector<Way> ways = {Return, Tab, Up, Down, ClickCell, ClickControl, OtherWindow, Escape};
    const std::vector<Way> fewer = {Return, Tab, ClickCell, OtherWindow};
    for (const Typed& v : values) {
        g->OnGetEditorType = [&v](TObject*, int c, int, grid::TEditorType& t) {
            const grid::TEditorType kinds[] = {grid::edNormal, grid::edCheckBox, v.type, grid::edNormal};
            t = kinds[c];
        };
        const bool first = &v < values + 3;
        for (Way w : first ? ways : fewer) {
            SCOPED_TRACE(std::string(v.negative ? "-" : "") + v.keys + " (editor " + std::to_string(int(v.type)) +
                         "), " + kWayNames[w]);
            TWinControl* editor = nullptr;
            ASSERT_NO_FATAL_FAILURE(Open(2, "7", &editor));
            auto* spin = dynamic_cast<grid::TGridSpin*>(editor);
            ASSERT_NE(spin, nullptr) << editor->ClassName();
            spin->MinDateValue = v.type == grid::edTimeSpinEdit ? opens : firstDay;
            spin->MaxDateValue = v.type == grid::edTimeSpinEdit ? closes : lastDay;
            ASSERT_TRUE(Keys({"ctrl+a"}));
            if (v.negative) {
                ASSERT_TRUE(Keys({"minus"}));
            }
            if (!v.keys.empty()) {
                ASSERT_TRUE(Type(v.keys));
            }
            const std::string typed = std::string(v.negative ? "-" : "") + v.keys;
            ASSERT_TRUE(Until([&] { return spin->Text() == typed; })) << spin->Text();
            ASSERT_NO_FATAL_FAILURE(Leave(w));
            EXPECT_TRUE(Until([&] { return !editor->Showing() && !g->EditActive(); })) << "still open";
            const std::string want = w == Escape ? "7" : v.stored;
            EXPECT_TRUE(Until([&] { return g->Cells(2, 2) == want; })) << g->Cells(2, 2) << " instead of " << want;
            if (w != Escape) {
                EXPECT_EQ(validated, std::vector<std::string>{"2,2=" + want});
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(X, GridWaysOut, ::testing::Bool(), WithOrWithout);
