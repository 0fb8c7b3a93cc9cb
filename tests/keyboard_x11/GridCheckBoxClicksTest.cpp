// Clicks through the X server, with and without a window manager, on every check box a grid
// draws: in each alignment, with and without text, of both kinds, PreciseCheckBoxCheck on
// and off. The box is read back from the painted grid; a click on it toggles it, a click
// beside it only when any point of the cell counts.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "support/XCases.h"
#include "support/XInput.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/GridOptions.h"

using namespace platform;
using namespace xinput;

namespace {

// The fixture shows a three by three grid whose middle cell holds the check box, and the test
// judges it from outside: it paints the grid, finds the box by its grey frame, clicks points
// worked out from that frame and compares the state before and after. The alignment field is
// shared, as the test sets it and the grid's alignment handler reads it for column 1. A case must
// therefore set it before the box is painted and clicked.
class GridCheckBoxClicks : public ::testing::Test, public WithOrWithoutWindowManager {
protected:
    void SetUp() override
    {
        form = StartWithForm(420, 200, "boxes");
        if (!form) return;
        g = new grid::TExStringGrid(form);
        g->SetParent(form);
        g->SetBounds(10, 10, 380, 150);
        // Cell rectangles serve both as pixel positions in the painted bitmap and as client points
        // for clicks; a border could shift one against the other.
        g->SetBorderStyle(bsNone);
        g->SetColCount(3);
        g->SetRowCount(3);
        // Wide enough that the three alignments put the box in clearly different places and leave
        // cell area beside it to click.
        g->SetColWidths(1, 220);
        g->SetDefaultRowHeight(30);
        g->SetOptions(g->Options() | goEditing);
        g->OnGetAlignment = [this](TObject*, int, int c, TAlignment& h, grid::TVAlignment&) {
            if (c == 1) h = align;
        };
        ShowActive(form);
    }
    void TearDown() override
    {
        if (form) form->Free();
        Application->ProcessMessages();
        StopWindowManager();
    }
    bool State()
    {
        // Starts as false, so a call that leaves it alone reads as unchecked.
        bool on = false;
        g->GetCheckBoxState(1, 1, on);
        return on;
    }
    // Whether a click at client point p toggled the box; apart from the last click by more
    // than a double click's time.
    bool ClickToggles(TPoint p)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
        while (std::chrono::steady_clock::now() < end) {
            Application->ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Taken after the wait, so a change still pending from earlier messages is not credited to
        // this click.
        const bool was = State();
        // EXPECT and not ASSERT, since ASSERT can only be used in functions that return void.
        EXPECT_TRUE(Click(g->ClientToScreen(p)));
        Application->ProcessMessages();
        return State() != was;
    }
    // Scans the cell row by row for the first grey pixel with a grey run of at least n - 1 pixels
    // both rightwards and downwards, which is the frame's top left corner. With n = 13, a corner
    // at 50,20 gives the box 50,20 to 63,33. A grey line in one direction only fails the other
    // run, and one pixel may be missing at the end of a side. Empty when no such corner exists.
    std::optional<TRect> DrawnBox(const TRect& cell)
    {
        const int n = g->ControlLook().CheckSize();
        const auto shot = PaintToBitmap(g);
        auto grey = [&](int x, int y) { return shot->Canvas()->Pixel(x, y) == TColor(clGray); };
        for (int y = cell.Top; y < cell.Bottom; ++y)
            for (int x = cell.Left; x < cell.Right; ++x) {
                if (!grey(x, y)) continue;
                int right = 0, down = 0;
                while (x + right < cell.Right && grey(x + right, y)) ++right;
                while (y + down < cell.Bottom && grey(x, y + down)) ++down;
                if (right >= n - 1 && down >= n - 1) return TRect{x, y, x + n, y + n};
            }
        return std::nullopt;
    }

    TForm* form = nullptr;
    grid::TExStringGrid* g = nullptr;
    TAlignment align = taLeftJustify;
};

}  // namespace

TEST_P(GridCheckBoxClicks, AClickOnADrawnBoxTogglesIt)
{
    struct Case {
        const char* what;
        TAlignment align;
        bool data;
        const char* text;
    };
    const Case cases[] = {
        {"left", taLeftJustify, false, ""},       {"left, text", taLeftJustify, false, "Keep it"},
        {"centre", taCenter, false, ""},          {"centre, text", taCenter, false, "Keep it"},
        {"right", taRightJustify, false, ""},     {"right, text", taRightJustify, false, "Keep it"},
        {"data, left", taLeftJustify, true, "N"}, {"data, centre", taCenter, true, "N"},
        {"data, right", taRightJustify, true, "N"},
    };
    for (bool precise : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (precise ? ", precise" : ", anywhere"));
            g->MouseActions.PreciseCheckBoxCheck = precise;
            align = c.align;
            // Added unchecked in every round; the last argument chooses between the two kinds of
            // box.
            g->AddCheckBox(1, 1, false, c.data);
            g->SetCellEx(1, 1, c.text);
            ASSERT_TRUE(SyncWithServer());
            const TRect cell = g->CellRect(1, 1);
            const std::optional<TRect> box = DrawnBox(cell);
            ASSERT_TRUE(box) << "no box drawn";
            const int n = box->Width();
            // Three clicks in a row need no reset, because each is compared with the state just
            // before it.
            EXPECT_TRUE(ClickToggles(Point(box->Left + n / 2, box->Top + n / 2))) << "the box's centre";
            EXPECT_TRUE(ClickToggles(Point(box->Left, box->Top))) << "its top left";
            // Right and bottom are exclusive, so the last pixel of the box is one less.
            EXPECT_TRUE(ClickToggles(Point(box->Right - 1, box->Bottom - 1))) << "its bottom right";
            // Takes the side with more room and leaves two pixels free. For a cell from 64 to 284
            // and a box from 66 to 79, the gaps are 2 and 205, so the click goes to 81, past
            // pixels 79 and 80.
            const int beside = box->Left - cell.Left > cell.Right - box->Right ? box->Left - 3 : box->Right + 2;
            EXPECT_EQ(ClickToggles(Point(beside, box->Top + n / 2)), !precise) << "beside it";
            // In precise mode three toggles leave the box checked; removing it lets the next case
            // start with a new one.
            g->RemoveCheckBox(1, 1);
        }
}

// Each value of the parameter runs the whole table of boxes once, with a window manager or
// without.
INSTANTIATE_TEST_SUITE_P(X, GridCheckBoxClicks, ::testing::Bool(), WithOrWithout);
