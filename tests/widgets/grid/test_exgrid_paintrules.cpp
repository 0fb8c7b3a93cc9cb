// Where the grid puts the lines it draws over cells, read back from the pixels: the borders
// an application asks for, the frame round the cell being edited, the grey lines of fixed
// right columns in a flat grid and the focus rectangle of a merged block. And how a cell's
// content is measured: rotated cells, formulas and links.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>

#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "widgets/grid/ExGrid.h"
#include "GridWindow.h"

using namespace platform;
using namespace grid;

namespace {

struct PaintRules : ::testing::Test, gridtest::GridWindow {
    void SetUp() override
    {
        OpenForPaint();
        g->SetDefaultRowHeight(24);
    }
    void TearDown() override { Close(); }
    std::unique_ptr<TBitmap> Shot(const std::string& name)
    {
        auto b = PaintToBitmap(g);
        if (const char* dir = std::getenv("KORVELO_GRID_PNG")) b->SaveToFile(std::string(dir) + "/" + name + ".png");
        return b;
    }
    static COLORREF At(TBitmap& b, int x, int y) { return ColorToRGB(b.Canvas()->Pixel(x, y)); }
};

constexpr COLORREF kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00, kPurple = 0x800080;

}  // namespace

// A border lies inside its cell: the cell's rectangle with its grid lines, moved in by half
// the pen's width (rounded up) on the sides that have grid lines; the left and top sides at
// that edge, the right and bottom sides one pixel inside it.
TEST_F(PaintRules, CellBordersLieInsideTheCellClearOfTheGridLines)
{
    struct Case {
        int width;
        TGridOptions lines;
    } cases[] = {
        {1, goVertLine | goHorzLine},
        {3, goVertLine | goHorzLine},
        {1, 0},
        {3, goHorzLine},
        {2, goVertLine},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("width " + std::to_string(k.width) + ", lines " + std::to_string(k.lines));
        g->SetOptions((g->Options() & ~(goVertLine | goHorzLine)) | k.lines);
        g->OnGetCellBorder = [&](TObject*, int ARow, int ACol, TPen& pen, TCellBorders& b) {
            if (ARow != 2 || ACol != 2) return;
            b = cbLeft | cbTop | cbRight | cbBottom;
            pen.SetColor(TColor(kRed));
            pen.SetWidth(k.width);
        };
        g->OnGetCellBorderProp = [](TObject*, int, int, TPen& left, TPen&, TPen& right, TPen& bottom) {
            left.SetColor(TColor(kBlue));
            right.SetColor(TColor(kGreen));
            bottom.SetColor(TColor(kPurple));
        };
        auto b = Shot("borders-" + std::to_string(k.width) + "-" + std::to_string(k.lines));
        // The cell with its grid lines is the platform's cell rectangle.
        const TRect cell = g->CellRect(2, 2);
        const int half = (k.width + 1) / 2;
        const int dx = (k.lines & goVertLine) ? half : 0, dy = (k.lines & goHorzLine) ? half : 0;
        const int left = cell.Left + dx, right = cell.Right - 1 - dx;
        const int top = cell.Top + dy, bottom = cell.Bottom - 1 - dy;
        const int midX = (cell.Left + cell.Right) / 2, midY = (cell.Top + cell.Bottom) / 2;
        // A pen of width w covers w pixels across its line, centred on it (the extra pixel of
        // an even width before it); what lies beyond the cell is the neighbour's.
        const int before = k.width / 2, after = (k.width - 1) / 2;
        auto across = [&](int at, COLORREF color, bool vertical) {
            const int lo = vertical ? cell.Left : cell.Top, hi = vertical ? cell.Right : cell.Bottom;
            auto px = [&](int v) { return vertical ? At(*b, v, midY) : At(*b, midX, v); };
            for (int d = -before; d <= after; ++d) {
                if (at + d >= lo && at + d < hi) {
                    EXPECT_EQ(px(at + d), color) << "offset " << d;
                }
            }
            EXPECT_NE(px(at - before - 1), color);
            EXPECT_NE(px(at + after + 1), color);
        };
        across(left, kBlue, true);
        across(right, kGreen, true);
        across(top, kRed, false);
        across(bottom, kPurple, false);
    }
}

// While the text editor is open its cell is framed in the grid line colour, or in the grid's
// colour when there are no grid lines to draw.
TEST(PaintRulesEditing, TheEditedCellIsFramedInTheGridLineColour)
{
    struct Case {
        const char* what;
        TGridOptions lines;
        int lineWidth;
        bool framedInLineColour;
    } cases[] = {
        {"grid lines", goVertLine | goHorzLine, 1, true},
        {"horizontal lines only", goHorzLine, 1, true},
        {"no grid lines", 0, 1, false},
        {"lines of width 0", goVertLine | goHorzLine, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        gridtest::GridWindow w;
        ASSERT_TRUE(w.OpenEditing(520, 320, 4, 5, true));
        TExStringGrid* g = w.g;
        g->SetBorderStyle(bsNone);
        g->SetDefaultColWidth(100);
        g->SetOptions((g->Options() & ~(goVertLine | goHorzLine)) | k.lines);
        g->SetGridLineWidth(k.lineWidth);
        g->SetGridLineColor(clRed);
        g->SetColor(clYellow);
        // the neighbours' own colours, which the frame draws over
        g->SetColors(2, 1, clAqua);
        g->SetColors(1, 2, clAqua);
        const TRect cell = g->CellRect(1, 1);
        auto closed = PaintToBitmap(g);
        SendKey(g, VK_F2);
        ASSERT_TRUE(ProcessUntil([&] { return g->GetInplaceEditor() && g->GetInplaceEditor()->Visible(); }));
        auto open = PaintToBitmap(g);
        if (const char* dir = std::getenv("KORVELO_GRID_PNG")) open->SaveToFile(std::string(dir) + "/edit-frame.png");
        const COLORREF want = ColorToRGB(k.framedInLineColour ? clRed : clYellow);
        const int midX = (cell.Left + cell.Right) / 2, midY = (cell.Top + cell.Bottom) / 2;
        // Round the cell: the first pixels outside it on every side.
        for (TPoint p : {TPoint{cell.Right, midY}, TPoint{midX, cell.Bottom}, TPoint{cell.Left - 1, midY},
                         TPoint{midX, cell.Top - 1}}) {
            EXPECT_EQ(ColorToRGB(open->Canvas()->Pixel(p.X, p.Y)), want) << p.X << "," << p.Y;
        }
        // Without the editor the neighbours keep their own colour there.
        EXPECT_EQ(ColorToRGB(closed->Canvas()->Pixel(cell.Right, midY)), ColorToRGB(clAqua));
        EXPECT_EQ(ColorToRGB(closed->Canvas()->Pixel(midX, cell.Bottom)), ColorToRGB(clAqua));
        w.Close();
    }
}

// A flat grid draws no fixed look; its fixed right columns get grey lines of their own
// along the sides its fixed line options name, unless the look is classic.
TEST_F(PaintRules, FlatGridsDrawGreyLinesRoundTheFixedRightColumns)
{
    g->SetFixedRightCols(1);
    g->SetFixedColor(clYellow);
    struct Case {
        const char* what;
        bool flat;
        TGridLook look;
        TGridOptions fixedLines;
        bool vertical, horizontal;
    } cases[] = {
        {"flat, both lines", true, glSoft, goFixedVertLine | goFixedHorzLine, true, true},
        {"flat, vertical lines", true, glXP, goFixedVertLine, true, false},
        {"flat, horizontal lines", true, glStandard, goFixedHorzLine, false, true},
        {"flat, classic", true, glClassic, goFixedVertLine | goFixedHorzLine, false, false},
        {"not flat", false, glStandard, goFixedVertLine | goFixedHorzLine, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        g->SetFlat(k.flat);
        g->SetLook(k.look);
        g->SetOptions((g->Options() & ~(goFixedVertLine | goFixedHorzLine)) | k.fixedLines);
        auto b = Shot(std::string("fixed-right-") + k.what);
        const TRect cell = g->CellRect(3, 4);  // a normal row of the fixed right column
        const int midX = (cell.Left + cell.Right) / 2, midY = (cell.Top + cell.Bottom) / 2;
        const COLORREF grey = 0x808080;
        EXPECT_EQ(At(*b, cell.Left, midY) == grey, k.vertical);
        EXPECT_EQ(At(*b, midX, cell.Top) == grey, k.horizontal);
        EXPECT_NE(At(*b, midX, midY), grey);
        // a normal column gets none
        const TRect normal = g->CellRect(1, 4);
        EXPECT_NE(At(*b, normal.Left, midY), grey);
    }
}

// The focus rectangle belongs to the block that holds the current cell, drawn on its base
// cell, wherever in the block the current cell lies.
TEST_F(PaintRules, TheFocusRectangleOfAMergedBlockIsDrawnOnItsBaseCell)
{
    form->Show();
    g->SetFocus();
    ASSERT_TRUE(ProcessUntil([&] { return g->Focused(); }));
    g->MergeCells(1, 2, 2, 2);  // (1,2) to (2,3)
    const TRect block = g->CellRect(1, 2);
    ASSERT_EQ(block.Right, g->CellRect(2, 2).Right);
    auto dots = [&](TBitmap& b) {
        int n = 0;
        const COLORREF back = At(b, block.Left + 50, block.Top + 12);
        for (int x = block.Left + 3; x < block.Right - 3; ++x)
            if (At(b, x, block.Top + 1) != back) ++n;
        return n;
    };
    g->HideFocusRect = true;
    g->SetCol(1);
    g->SetRow(2);
    auto hidden = Shot("merged-focus-hidden");
    EXPECT_EQ(dots(*hidden), 0);
    g->HideFocusRect = false;
    for (TPoint current : {TPoint{1, 2}, TPoint{2, 3}, TPoint{2, 2}}) {
        SCOPED_TRACE(std::to_string(current.X) + "," + std::to_string(current.Y));
        g->SetCol(current.X);
        g->SetRow(current.Y);
        ASSERT_EQ(g->Col(), current.X);
        ASSERT_EQ(g->Row(), current.Y);
        auto b = Shot("merged-focus");
        EXPECT_GT(dots(*b), 40);
    }
    // a cell outside the block takes the rectangle away from it
    g->SetCol(3);
    g->SetRow(5);
    auto away = Shot("merged-focus-away");
    EXPECT_EQ(dots(*away), 0);
}

namespace {

// The size of a cell of content size (w, h) turned by a degrees.
TSize Turned(TSize s, int a)
{
    const double r = a * std::numbers::pi / 180.0;
    const int sh = std::abs(int(std::trunc(std::sin(r) * s.cy))), cw = std::abs(int(std::trunc(std::cos(r) * s.cx)));
    const int ch = std::abs(int(std::trunc(std::cos(r) * s.cy))), sw = std::abs(int(std::trunc(std::sin(r) * s.cx)));
    return {std::abs(sh - cw) + 12, std::abs(ch - sw) + 12};
}

}  // namespace

// A rotated cell measures its text as a plain cell with the same text does, then turns the
// size by its angle; automatic sizing follows.
TEST_F(PaintRules, RotatedCellsAreMeasuredTurned)
{
    const std::string text = "rotated text";
    for (int angle : {0, 45, 90, 270}) {
        SCOPED_TRACE(angle);
        for (int r = 1; r < 8; ++r)
            for (int c = 0; c < 4; ++c) g->SetCells(c, r, "");
        for (int c = 0; c < 4; ++c) g->SetColWidths(c, 100);
        g->SetCells(1, 2, text);  // the plain twin
        g->AddRotated(2, 4, angle, text);
        const TSize plain = g->GetCellTextSize(1, 2, false);
        ASSERT_GT(plain.cx, plain.cy);
        const TSize want = Turned(plain, angle);
        EXPECT_EQ(g->GetCellTextSize(2, 4, false).cx, want.cx);
        EXPECT_EQ(g->GetCellTextSize(2, 4, false).cy, want.cy);
        // Rows and columns sized to the content: the same overhead for both cells. Rows are
        // measured within the column's width when words wrap.
        g->MinRowHeight = 0;
        for (int r : {2, 4}) g->SetRowHeights(r, 4);
        g->AutoSizeRow(2);
        g->AutoSizeRow(4);
        const bool wrap = g->WordWrap();
        const int tall = Turned(g->GetCellTextSize(1, 2, wrap), angle).cy - g->GetCellTextSize(1, 2, wrap).cy;
        EXPECT_EQ(g->RowHeights(4) - g->RowHeights(2), tall);
        g->SetColWidths(1, 4);
        g->SetColWidths(2, 4);
        g->AutoSizeCol(1);
        g->AutoSizeCol(2);
        EXPECT_EQ(g->ColWidths(2) - g->ColWidths(1), want.cx - plain.cx);
        g->RemoveCellGraphic(2, 4, ctRotated);
    }
    // at 90 degrees the height is the width the text needs, plus 12
    g->AddRotated(2, 4, 90, text);
    EXPECT_EQ(g->GetCellTextSize(2, 4, false).cy, g->GetCellTextSize(1, 2, false).cx + 12);
}

namespace {
// A grid that computes its formula cells.
class CalcGrid : public TExStringGrid {
public:
    using TExStringGrid::TExStringGrid;
    void CalcCell(int, int, std::string& Text) override
    {
        if (!Text.empty() && Text[0] == '=') Text = "a computed value that is long";
    }
};
}  // namespace

// A formula is measured by what it shows, a link (without URLFull) without its protocol.
TEST_F(PaintRules, FormulasAndLinksAreMeasuredAsTheyAreShown)
{
    auto* calc = new CalcGrid(form);
    calc->SetParent(form);
    calc->SetBounds(0, 0, 400, 200);
    calc->SetColCount(2);
    calc->SetRowCount(3);
    calc->SetCells(0, 0, "=1");
    calc->SetCells(1, 0, "a computed value that is long");
    EXPECT_EQ(calc->GetCellTextSize(0, 0, false).cx, calc->GetCellTextSize(1, 0, false).cx);

    g->SetCells(0, 2, "http://example.org/page");
    g->SetCells(1, 2, "example.org/page");
    g->SetURLShow(true);
    EXPECT_EQ(g->GetCellTextSize(0, 2, false).cx, g->GetCellTextSize(1, 2, false).cx);
    g->SetURLFull(true);
    EXPECT_GT(g->GetCellTextSize(0, 2, false).cx, g->GetCellTextSize(1, 2, false).cx);
    g->SetURLFull(false);
    g->SetURLShow(false);
    EXPECT_GT(g->GetCellTextSize(0, 2, false).cx, g->GetCellTextSize(1, 2, false).cx);
}

// The sizes the automatic sizing gives a rotated cell, in pixels: a
// row is 2 x the grid line width + the turned height + the vertical text margin, a column
// 2 x the grid line width + the turned width + the horizontal margin + 2. The plain size
// is that of a text cell of the same text; the turn is worked out here by hand for each angle.
TEST_F(PaintRules, RotatedCellsSizeTheirRowAndColumnToTheTurnedText)
{
    const std::string text = "rotated text";
    g->SetWordWrap(false);
    g->SetCells(1, 2, text);
    const TSize plain = g->GetCellTextSize(1, 2, false);
    const int w = plain.cx, h = plain.cy;
    ASSERT_GT(w, h);
    // sin and cos of the four angles, cut to whole pixels as the rule asks
    const double s45 = 0.70710678118654752;
    struct Case {
        int angle;
        int cx, cy;
    } cases[] = {
        {0, w + 12, h + 12},
        {90, h + 12, w + 12},
        {270, h + 12, w + 12},
        {45, std::abs(int(s45 * h) - int(s45 * w)) + 12, std::abs(int(s45 * h) - int(s45 * w)) + 12},
    };
    const int line = g->GridLineWidth(), ox = g->XYOffset().X, oy = g->XYOffset().Y;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.angle);
        g->AddRotated(2, 4, k.angle, text);
        const TSize got = g->GetCellTextSize(2, 4, false);
        EXPECT_EQ(got.cx, k.cx);
        EXPECT_EQ(got.cy, k.cy);
        g->MinRowHeight = 0;
        g->SetRowHeights(4, 4);
        g->AutoSizeRow(4);
        EXPECT_EQ(g->RowHeights(4), 2 * line + k.cy + oy);
        g->SetColWidths(2, 4);
        g->AutoSizeCol(2);
        EXPECT_EQ(g->ColWidths(2), 2 * line + k.cx + ox + 2);
        g->RemoveCellGraphic(2, 4, ctRotated);
    }
}
