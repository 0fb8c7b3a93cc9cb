// A check box in a grid cell is hit where it is drawn: the box found on the painted pixels,
// in every alignment, with and without text, with the precise hit test on and off; a click
// on its middle toggles it, and with the precise test on a click clearly beside it does not.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/TestRig.h"
#include "tests/widgets/grid/GridWindow.h"
#include "widgets/grid/ExGrid.h"

using namespace platform;
using namespace grid;

namespace {

constexpr int kCol = 1, kRow = 2;

struct CheckBoxHitTest : ::testing::Test, gridtest::GridWindow {
    void TearDown() override { Done(); }
    void Done()
    {
        if (form) Close();
        form = nullptr;
        g = nullptr;
    }
    void Make(TAlignment align, const std::string& text, bool precise)
    {
        Open(520, 320, 3, 5);
        g->SetFixedCols(0);
        g->SetFixedRows(1);
        g->SetScrollBars(ssNone);
        g->SetColWidths(kCol, 260);
        g->SetOptions(g->Options() | goEditing);
        g->MouseActions.PreciseCheckBoxCheck = precise;
        g->AddCheckBox(kCol, kRow, false, false);
        g->SetCells(kCol, kRow, text);
        g->SetAlignments(kCol, kRow, align);
        form->Show();
        g->SetFocus();
        ProcessUntil([&] { return g->Focused(); });
    }
    // The drawn box inside the cell: its grey top and left edges meeting at a corner, each
    // as long as the other.
    std::optional<TRect> DrawnBox()
    {
        auto bmp = PaintToBitmap(g);
        const TRect cell = g->CellRect(kCol, kRow);
        auto grey = [&](int x, int y) {
            if (x < cell.Left || x >= cell.Right - 1 || y < cell.Top || y >= cell.Bottom - 1) return false;
            return (ColorToRGB(bmp->Canvas()->Pixel(x, y)) & 0xFFFFFF) == 0x808080;
        };
        for (int y = cell.Top; y < cell.Bottom - 1; ++y)
            for (int x = cell.Left; x < cell.Right - 1; ++x) {
                if (!grey(x, y) || grey(x - 1, y) || grey(x, y - 1)) continue;
                int w = 0, h = 0;
                while (grey(x + w, y)) ++w;
                while (grey(x, y + h)) ++h;
                if (w >= 8 && h >= 8 && w - h <= 1 && h - w <= 1) return Rect(x, y, x + w + 1, y + h + 1);
            }
        return std::nullopt;
    }
    bool State()
    {
        bool s = false;
        g->GetCheckBoxState(kCol, kRow, s);
        return s;
    }
};

const char* AlignName(TAlignment a)
{
    return a == taLeftJustify ? "left" : a == taCenter ? "centre" : "right";
}

}  // namespace

TEST_F(CheckBoxHitTest, AClickOnTheDrawnBoxTogglesItInEveryAlignment)
{
    for (bool precise : {false, true})
        for (TAlignment align : {taLeftJustify, taCenter, taRightJustify})
            for (const char* text : {"", "Checked text"}) {
                const std::string what = std::string(AlignName(align)) + (*text ? ", with text" : ", no text") +
                                         (precise ? ", precise" : ", anywhere in the cell");
                SCOPED_TRACE(what);
                Make(align, text, precise);
                const std::optional<TRect> box = DrawnBox();
                ASSERT_TRUE(box.has_value()) << "no box drawn";
                const int mx = (box->Left + box->Right) / 2, my = (box->Top + box->Bottom) / 2;
                ClickAt(g, mx, my);
                EXPECT_TRUE(State()) << "a click at the middle of the box drawn at x " << box->Left << ".." << box->Right - 1
                                     << " did not check it";
                ClickAt(g, mx, my);
                EXPECT_FALSE(State()) << "a second click at the middle did not clear it";
                Done();
            }
}

TEST_F(CheckBoxHitTest, WithThePreciseTestAClickBesideTheDrawnBoxChangesNothing)
{
    for (TAlignment align : {taLeftJustify, taCenter, taRightJustify})
        for (const char* text : {"", "Checked text"}) {
            SCOPED_TRACE(std::string(AlignName(align)) + (*text ? ", with text" : ", no text"));
            Make(align, text, true);
            const std::optional<TRect> box = DrawnBox();
            ASSERT_TRUE(box.has_value()) << "no box drawn";
            const TRect cell = g->CellRect(kCol, kRow);
            const int my = (box->Top + box->Bottom) / 2;
            // 20 pixels beside the box on each side where the cell reaches, the cell's ends
            // and its middle.
            for (int x : {box->Left - 20, box->Right + 20, cell.Left + 3, cell.Right - 4, (cell.Left + cell.Right) / 2}) {
                if (x < cell.Left + 1 || x > cell.Right - 2) continue;
                if (x >= box->Left - 5 && x < box->Right + 5) continue;
                ClickAt(g, x, my);
                EXPECT_FALSE(State()) << "a click at x " << x << " beside the box drawn at x " << box->Left << ".."
                                      << box->Right - 1 << " checked it";
                if (State()) ClickAt(g, x, my);
            }
            Done();
        }
}
