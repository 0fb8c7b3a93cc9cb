// A value the cell check refuses with a message box, as the program's offsets table does,
// through real keys on the X server with and without a window manager: the box takes the
// keyboard while it shows, and once it is closed the editor is open again on the refused
// value and takes the keys, for the text editor and the editor controls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/StrUtils.h"
#include "platform/TestRig.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/system/Thread.h"
#include "support/XCases.h"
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
                closer->SetEnabled(true);
                ShowMessage("You must enter valid decimal numbers.");
                ++boxes;
            }
        };
        // The box is closed with Return as a user does, once it has the keyboard.
        closer = std::make_unique<TTimer>(nullptr);
        closer->SetInterval(50);
        closer->SetEnabled(false);
        closer->SetOnTimer([this](TObject*) {
            if (form->Active()) return;
            closer->SetEnabled(false);
            returnKey = Spawn({"xdotool", "key", "Return"});
        });
        ShowActive(form);
    }
    void TearDown() override
    {
        if (closer) closer->SetEnabled(false);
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
    TForm* form = nullptr;
    grid::TExStringGrid* g = nullptr;
    std::unique_ptr<TTimer> closer;
    pid_t returnKey = -1;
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

// Up on the first row, as on the offsets table's first offset: a number is judged and kept
// once with no message; text is refused with the message once and the editor stays on it.
TEST_P(Refusals, UpOnTheFirstRowJudgesTheValueOnce)
{
    g->SetRow(2);
    ASSERT_TRUE(Click(CellPoint(1, 1)));
    ASSERT_TRUE(Until([&] { return g->Focused() && g->Col() == 1 && g->Row() == 1; }));
    ASSERT_TRUE(Type("0.5"));
    ASSERT_TRUE(Until([&] { return Editor() != nullptr; }));
    ASSERT_TRUE(Keys({"Up"}));
    EXPECT_TRUE(Until([&] { return g->Cells(1, 1) == "0.5" && !g->EditorMode(); })) << g->Cells(1, 1);
    EXPECT_EQ(validated, std::vector<std::string>{"1,1=0.5"});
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

INSTANTIATE_TEST_SUITE_P(X, Refusals, ::testing::Bool(), WithOrWithout);
