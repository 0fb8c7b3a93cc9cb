// Painting on pixels: the report look (soft fixed cells, bands, bold mini-HTML headers),
// selection and focus colours, merged cells, grid lines, gradients, graphics in cells,
// wrapped and clipped text, the footer; automatic sizing and stretching.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>
#include <memory>

#include "base/StringList.h"
#include "platform/TestRig.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/system/VisualStyles.h"
#include "support/TestSupport.h"
#include "widgets/grid/ExGrid.h"
#include "GridWindow.h"
#include "widgets/grid/FloatingFooter.h"
#include "widgets/grid/GridDraw.h"

using namespace platform;
using namespace grid;

namespace {

// gtest builds a new fixture object for each test and calls SetUp and TearDown around the body, so
// a test may change any setting of g without restoring it. The grid pointer g and the form come
// from GridWindow.
struct PaintTest : ::testing::Test, gridtest::GridWindow {
    void SetUp() override
    {
        // After opening, the current cell goes to column 3, row 7. Tests that sample the upper
        // left cells then see their plain colours; a test that needs the current cell elsewhere
        // moves it itself.
        OpenForPaint();
        g->SetCol(3);
        g->SetRow(7);
    }
    void TearDown() override { Close(); }
    // The program's report look.
    void ReportLook()
    {
        // Row 0 is left out of the number fill so that its header texts survive. The values are
        // easy to predict: row 2, column 3 holds 2 * 0.5 + 3 = 4.
        g->SetLook(glSoft);
        g->Bands().SetActive(true);
        g->SetCells(0, 0, "<B>Draft</B>");
        g->SetCells(1, 0, "<B>Displacement</B>");
        for (int r = 1; r < 8; ++r)
            for (int c = 0; c < 4; ++c) g->SetFloats(c, r, r * 0.5 + c);
    }
    // Paints the grid as it stands now into a new bitmap, which the caller owns. A later change to
    // the grid does not reach an earlier shot, so take another one after each change. The name
    // matters only when KORVELO_GRID_PNG gives a directory for the picture files.
    std::unique_ptr<TBitmap> Shot(const char* name)
    {
        auto b = PaintToBitmap(g);
        if (const char* dir = std::getenv("KORVELO_GRID_PNG")) b->SaveToFile(std::string(dir) + "/" + name + ".png");
        return b;
    }
    static TColor At(TBitmap& b, int x, int y) { return b.Canvas()->Pixel(x, y); }
    // Pixels darker than mid-grey.
    static int Dark(TBitmap& b, const TRect& r)
    {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                // ColorToRGB turns a system colour into real channel values, which the sum below
                // needs.
                const COLORREF c = ColorToRGB(At(b, x, y));
                // The three channels are summed and compared with 336. A grey of 0x6F gives 333
                // and counts, 0x70 gives 336 and does not. Strong colours count too: pure red sums
                // to 255, so a dark pixel need not be black or grey.
                if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 0x70) ++n;
            }
        return n;
    }
    // Columns whose pixels in the rectangle differ from the background: ink of text.
    static int Ink(TBitmap& b, const TRect& r, TColor back)
    {
        // The result is a number of pixels, and the comparison is exact: soft edges of letters
        // count as ink, and so would any grid line inside the rectangle. Callers therefore keep
        // the rectangle off the cell's edges and pass a background already resolved by RGBOf.
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (At(b, x, y) != back) ++n;
        return n;
    }
};

// Pixels read back from a bitmap are real colours, while constants such as clBtnFace are indexes
// into the system palette. Pass the expected colour through here before comparing it with a pixel.
TColor RGBOf(TColor c) { return TColor(ColorToRGB(c)); }

}  // namespace

TEST_F(PaintTest, ReportLookSoftHeadersBandsAndBoldHtml)
{
    ReportLook();
    auto b = Shot("report");
    // Right and Bottom lie just outside the cell, so its last pixels are at Right - 1 and Bottom -
    // 1.
    const TRect h = g->CellRect(1, 0);
    // Fixed cells: the face, a white line along the top and left, a darkened line along the bottom.
    EXPECT_EQ(At(*b, h.Left + 50, h.Top), RGBOf(clWhite));
    EXPECT_EQ(At(*b, h.Left, h.Top + 10), RGBOf(clWhite));
    EXPECT_EQ(At(*b, h.Left + 50, h.Bottom - 1), RGBOf(DarkenColor(clBtnFace)));
    EXPECT_EQ(At(*b, h.Right - 2, h.Top + 10), RGBOf(DarkenColor(clBtnFace)));
    EXPECT_EQ(At(*b, h.Left + 95, h.Top + 15), RGBOf(clBtnFace));
    // Bands: the first normal row primary, the second secondary.
    const TRect r1 = g->CellRect(2, 1), r2 = g->CellRect(2, 2);
    // The point near the lower right corner is clear of the left-aligned number and still inside
    // the grid lines, so it shows the band's background.
    EXPECT_EQ(At(*b, r1.Right - 5, r1.Bottom - 4), RGBOf(clInfoBk));
    EXPECT_EQ(At(*b, r2.Right - 5, r2.Bottom - 4), RGBOf(clWindow));
    // Grid lines of width 1 in silver at the right and bottom of a normal cell.
    EXPECT_EQ(At(*b, r1.Right - 1, r1.Top + 5), RGBOf(clSilver));
    EXPECT_EQ(At(*b, r1.Left + 5, r1.Bottom - 1), RGBOf(clSilver));
    // The mini-HTML header is bold: more ink than the same word in the plain font.
    g->FixedFont().SetStyle(0);
    // With the style of the fixed font cleared, boldness can come only from the markup. The next
    // two shots then differ in the B tag alone.
    b = Shot("report-html-header");
    // The rectangle is inset to leave out the white and darkened edge lines, which would add the
    // same ink to both counts and blur the ratio.
    const int boldInk = Ink(*b, {h.Left + 2, h.Top + 2, h.Right - 4, h.Bottom - 2}, RGBOf(clBtnFace));
    g->SetCells(1, 0, "Displacement");
    auto plain = Shot("report-plain-header");
    const int plainInk = Ink(*plain, {h.Left + 2, h.Top + 2, h.Right - 4, h.Bottom - 2}, RGBOf(clBtnFace));
    EXPECT_GT(plainInk, 20);
    // Bold must give over a tenth more ink, in whole numbers: for 205 plain pixels the limit is
    // 2255 / 10 = 225, so 226 passes.
    EXPECT_GT(boldInk, plainInk * 11 / 10);
}

TEST_F(PaintTest, OwnColoursWinOverBandsAndFixedColour)
{
    ReportLook();
    // Without these two calls the cells would show the band colour and the face colour, as the
    // report test checks at like points.
    g->SetColors(2, 1, clLime);
    g->SetColors(2, 0, clAqua);
    auto b = Shot("own-colours");
    const TRect r = g->CellRect(2, 1), h = g->CellRect(2, 0);
    EXPECT_EQ(At(*b, r.Right - 5, r.Bottom - 4), RGBOf(clLime));
    EXPECT_EQ(At(*b, h.Right - 8, h.Bottom - 5), RGBOf(clAqua));
}

TEST_F(PaintTest, SelectionFocusAndMergedBlocks)
{
    ReportLook();
    // The selection is given as left, top, right, bottom: columns 1 to 2 and rows 2 to 3. Cell (2,
    // 3) is its last corner and (3, 3) lies just outside.
    g->SetSelection({1, 2, 2, 3});
    // The block starts at column 0, row 5 and spans three columns and one row, so its right edge
    // is that of column 2.
    g->MergeCells(0, 5, 3, 1);
    g->SetCells(0, 5, "merged text");
    auto b = Shot("selection");
    const TRect s = g->CellRect(2, 3);
    EXPECT_EQ(At(*b, s.Right - 5, s.Bottom - 4), RGBOf(g->SelectionColor()));
    const TRect n = g->CellRect(3, 3);
    EXPECT_NE(At(*b, n.Right - 5, n.Bottom - 4), RGBOf(g->SelectionColor()));
    // The block is one cell: no grid line between its columns.
    const TRect m = g->CellRect(0, 5);
    EXPECT_EQ(m.Right, g->CellRect(2, 5).Right);
    EXPECT_EQ(At(*b, g->CellRect(0, 5).Left + 99, m.Bottom - 4), At(*b, m.Left + 250, m.Bottom - 4));
    // With no selection colour a selected unfocused cell shows the highlight.
    g->SetSelectionColor(clNone);
    auto h = Shot("selection-highlight");
    EXPECT_EQ(At(*h, s.Right - 5, s.Bottom - 4), RGBOf(clHighlight));
}

TEST_F(PaintTest, GridLinesOfWidthZeroAndGradients)
{
    // At the two points sampled in cell (2, 2), a line of width 1 would show silver; with width 0
    // the cell's background has to reach its last pixel.
    g->SetGridLineWidth(0);
    g->SetColorsTo(1, 2, clBlue);
    g->SetColors(1, 2, clWhite);
    auto b = Shot("no-lines-gradient");
    const TRect r = g->CellRect(1, 2);
    const TRect plain = g->CellRect(2, 2);
    EXPECT_EQ(At(*b, plain.Right - 1, plain.Top + 5), RGBOf(g->Color()));
    EXPECT_EQ(At(*b, plain.Left + 5, plain.Bottom - 1), RGBOf(g->Color()));
    // A horizontal gradient from white on the left to blue on the right.
    const TColor left = At(*b, r.Left + 1, r.Top + 5), right = At(*b, r.Right - 2, r.Top + 5);
    EXPECT_GT(GetRValue(ColorToRGB(left)), 200);
    EXPECT_LT(GetRValue(ColorToRGB(right)), 20);
    EXPECT_GT(GetBValue(ColorToRGB(right)), 200);
}

TEST_F(PaintTest, CheckBoxesAndProgressBars)
{
    g->SetCells(1, 1, "");
    g->AddCheckBox(1, 1, true, false);
    g->AddCheckBox(1, 2, false, false);
    g->SetCells(2, 1, "50");
    // The bar takes its value from the cell's text. At 50 the filled colour covers the left half
    // and the other colour the right, hence one sample near each end.
    g->AddProgress(2, 1, clRed, clWhite);
    g->SetOptions(g->Options() | goEditing);  // editable cells: boxes in their enabled look
    auto b = Shot("graphics");
    const TRect on = g->CellRect(1, 1), off = g->CellRect(1, 2);
    // Both boxes are measured over the same area relative to their cells. The unticked box must
    // give no dark pixels there, so whatever the ticked one gives is its tick.
    const int onInk = Dark(*b, {on.Left + 5, on.Top + 6, on.Left + 15, on.Bottom - 5});
    const int offInk = Dark(*b, {off.Left + 5, off.Top + 6, off.Left + 15, off.Bottom - 5});
    EXPECT_EQ(offInk, 0);
    EXPECT_GT(onInk, 8);  // the tick
    // Starts as false so that a call which leaves the argument alone is caught by the check on the
    // value.
    bool state = false;
    EXPECT_TRUE(g->GetCheckBoxState(1, 1, state));
    EXPECT_TRUE(state);
    const TRect p = g->CellRect(2, 1);
    EXPECT_EQ(At(*b, p.Left + 10, p.Bottom - 5), RGBOf(clRed));
    EXPECT_EQ(At(*b, p.Right - 10, p.Bottom - 5), RGBOf(clWhite));
}

TEST_F(PaintTest, GraphicDetailsGiveSizeTextAndAlignment)
{
    TBitmap bmp(12, 9);
    g->AddBitmap(1, 1, &bmp, false, haBeforeText, vaCenter);
    g->AddCheckBox(1, 2, true, true);
    g->SetCells(2, 1, "50");
    g->AddProgress(2, 1, clRed, clWhite);
    g->AddButton(2, 2, 30, 14, "Go", haLeft, vaTop);
    // The check box size is asked of the grid's look, as it is not given in the AddCheckBox call.
    const int check = g->ControlLook().CheckSize();
    const struct {
        int col, row, w, h;
        bool text;
        TCellHAlign ha;
        TCellVAlign va;
    } cases[] = {
        {1, 1, 12, 9, true, haBeforeText, vaCenter},  // a bitmap beside the text
        {1, 2, check, check, false, haBeforeText, vaTop},  // a data check box shows no text
        {2, 1, 0, 0, false, haLeft, vaTop},           // a progress bar fills the cell
        {2, 2, 30, 14, true, haLeft, vaTop},          // a button: its own size
        {3, 3, 0, 0, true, haLeft, vaTop},            // no graphic
    };
    for (const auto& k : cases) {
        // The outputs start with values that differ from the expected ones: a size of -1, the
        // opposite text flag and alignments absent from the table. An output that
        // GetGraphicDetails fails to set therefore shows up as a failure, also in the row for a
        // cell without a graphic.
        int w = -1, h = -1;
        bool text = !k.text;
        TCellHAlign ha = haFull;
        TCellVAlign va = vaFull;
        g->GetGraphicDetails(k.col, k.row, w, h, text, ha, va);
        // The streamed column and row name the failing case, since the loop runs the same checks
        // for each.
        EXPECT_EQ(w, k.w) << k.col << "," << k.row;
        EXPECT_EQ(h, k.h) << k.col << "," << k.row;
        EXPECT_EQ(text, k.text) << k.col << "," << k.row;
        EXPECT_EQ(ha, k.ha) << k.col << "," << k.row;
        EXPECT_EQ(va, k.va) << k.col << "," << k.row;
    }
}

TEST_F(PaintTest, WrappedAndClippedText)
{
    g->SetCells(1, 1, "a long text that wraps onto more lines than fit");
    g->SetWordWrap(true);
    // A height of 60 leaves room for a second line of text below the first.
    g->SetRowHeights(1, 60);
    auto wrapped = Shot("wrapped");
    const TRect r = g->CellRect(1, 1);
    // The strip from 22 to 40 pixels below the cell's top lies under the first line. Ink there can
    // come only from wrapped text, so the same strip has to be empty once wrapping is off.
    EXPECT_GT(Ink(*wrapped, {r.Left + 2, r.Top + 22, r.Right - 2, r.Top + 40}, RGBOf(clWindow)), 10);
    g->SetWordWrap(false);
    auto one = Shot("one-line");
    EXPECT_EQ(Ink(*one, {r.Left + 2, r.Top + 22, r.Right - 2, r.Top + 40}, RGBOf(clWindow)), 0);
    // Nothing spills into the next cell.
    const TRect n = g->CellRect(2, 1);
    // The neighbour is empty, and its first 30 pixels are where an overlong line would run on.
    EXPECT_EQ(Ink(*one, {n.Left + 1, n.Top + 1, n.Left + 30, n.Bottom - 2}, RGBOf(clWindow)), 0);
}

TEST_F(PaintTest, FooterTotalsAndTheFooterStrip)
{
    // Rows run from 0 to 9: the header, eight rows of values, and row 9 for the totals. The loop
    // below stops at row 8 so that no value lands in the footer row.
    g->SetRowCount(10);
    for (int r = 1; r < 9; ++r) g->SetInts(1, r, r);
    g->FloatingFooter().SetVisible(true);
    EXPECT_EQ(g->FixedFooters(), 1);
    g->FloatingFooter().SetColumnCalc(1, acSUM);
    g->FloatingFooter().SetColumnCalc(2, acCOUNT);
    g->FloatingFooter().SetColumnCalc(3, acAVG);
    // One call with -1 fills the totals of several columns; further down, 3 recalculates that
    // column alone. Here column 1 gives 1 + 2 + ... + 8 = 36 and column 2 counts eight rows, shown
    // with two decimals.
    g->CalcFooter(-1);
    EXPECT_DOUBLE_EQ(g->GetFloats(1, 9), 36);
    EXPECT_EQ(g->GetCellEx(2, 9), "8.00");
    g->SetCells(3, 1, "1");
    g->SetCells(3, 2, "x");
    g->SetCells(3, 3, "3");
    g->CalcFooter(3);
    // The average divides by every row of the range, also those that held no number.
    EXPECT_NEAR(g->GetFloats(3, 9), 0.5, 0.01);
    g->FloatingFooter().SetFooterStyle(fsColumnPreview);
    EXPECT_FALSE(g->FooterRowCovered);
    // Back to the fixed last row before the shot, because the checks below look for totals and not
    // for the preview.
    g->FloatingFooter().SetFooterStyle(fsFixedLastRow);
    auto b = Shot("footer");
    EXPECT_TRUE(g->FloatingFooter().PanelShown());
    // The strip at the bottom shows the totals under their columns.
    const int bottom = g->ClientHeight();
    // These rectangles come from the header row and serve only for their left and right edges; the
    // vertical range is counted up from the bottom of the client area.
    const TRect c1 = g->GetCellRect(1, 0), c2 = g->GetCellRect(2, 0);
    EXPECT_GT(Dark(*b, {c1.Left, bottom - 19, c1.Right, bottom}), 10);
    EXPECT_GT(Dark(*b, {c2.Left, bottom - 19, c2.Right, bottom}), 5);
    // The footer's canvas is its panel's: the strip along the grid's bottom.
    auto* canvas = dynamic_cast<TControlCanvas*>(g->GetFooterCanvas());
    // The asserts end the test on a null pointer, as the cast result is dereferenced right after.
    ASSERT_TRUE(canvas);
    auto* panel = dynamic_cast<TCustomPanel*>(canvas->Control());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->Parent(), g);
    EXPECT_EQ(panel->Top() + panel->Height(), bottom);
    EXPECT_GT(panel->Height(), 0);
}

TEST_F(PaintTest, TheFooterPreviewDrawsInBlackWithoutChangingTheSelectionTextColour)
{
    // The text goes into the current row of column 1, the column given to the preview below, so
    // that the preview has something to draw.
    g->SetCells(1, g->Row(), "preview");
    g->SetSelectionTextColor(clRed);
    g->FloatingFooter().SetColumn(1);
    g->FloatingFooter().SetVisible(true);
    g->FloatingFooter().SetFooterStyle(fsColumnPreview);
    // What the grid's colour is while each cell, the preview's among them, is drawn.
    struct Call {
        TRect rect;
        TColor colour;
    };
    std::vector<Call> seen;
    // The handler runs once per drawn cell and notes the grid's selection text colour at that very
    // moment. Reading it only after painting would miss a colour that was changed for the preview
    // and then put back.
    g->OnDrawCell = [&](TObject*, int, int, TRect r, TGridDrawState) { seen.push_back({r, g->SelectionTextColor()}); };
    auto b = Shot("preview");
    // The handler holds references to locals of this test, so it is removed before they go out of
    // scope.
    g->OnDrawCell = nullptr;
    ASSERT_TRUE(g->FloatingFooter().PanelShown());
    // The preview draws its cell at the panel's top left, inside the panel's frame.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const Call& c) { return c.rect.Left == 1 && c.rect.Top == 1; }));
    for (const Call& c : seen) EXPECT_EQ(c.colour, clRed);
    EXPECT_EQ(g->SelectionTextColor(), clRed);
    // The preview's text is there, and none of it red.
    const int bottom = g->ClientHeight();
    const TRect strip{0, bottom - 19, g->ClientWidth(), bottom};
    EXPECT_GT(Dark(*b, strip), 5);
    // The dark count alone cannot prove black text, since pure red also falls under its limit. Red
    // pixels are therefore counted separately, each true comparison adding 1.
    int red = 0;
    for (int y = strip.Top; y < strip.Bottom; ++y)
        for (int x = strip.Left; x < strip.Right; ++x) red += At(*b, x, y) == RGBOf(clRed);
    EXPECT_EQ(red, 0);
}

TEST_F(PaintTest, FooterTemplateEndsAtAnUnclosedTag)
{
    // A tag with a number stands for the text of that column in the current row. As the checks
    // show, a tag without a number is replaced by nothing, and one that is never closed is copied
    // through unchanged.
    g->SetCells(1, g->Row(), "14.5");
    EXPECT_EQ(g->FloatingFooter().HTMLColReplace("Total: <#1> t"), "Total: 14.5 t");
    EXPECT_EQ(g->FloatingFooter().HTMLColReplace("<#x> and <#1>"), " and 14.5");
    EXPECT_EQ(g->FloatingFooter().HTMLColReplace("open <#1"), "open <#1");
}

TEST_F(PaintTest, MarkupFromUserDataIsEscaped)
{
    // Angle brackets and quotes become entities, so the text shows as typed and is not read as a
    // tag by the mini-HTML drawing.
    EXPECT_EQ(TExStringGrid::FixMarkup("<a href=\"x\">hull</a>"), "&lt;a href=&quot;x&quot;&gt;hull&lt;/a&gt;");
}

TEST_F(PaintTest, DoubleClickOnAHeaderEdgeSizesToTheLongestText)
{
    g->SetOptions(g->Options() | goColSizing);
    g->SetCells(1, 0, "Hd");
    g->SetCells(1, 3, "a considerably longer cell text");
    g->SetCells(1, 4, "short");
    const TRect h = g->CellRect(1, 0);
    // The messages follow the order Windows uses for a double click: down, up, double click, up.
    // The point is the last pixel of the header, on the edge that sizes column 1.
    SendMouse(g, WM_LBUTTONDOWN, h.Right - 1, h.Top + 5);
    SendMouse(g, WM_LBUTTONUP, h.Right - 1, h.Top + 5);
    SendMouse(g, WM_LBUTTONDBLCLK, h.Right - 1, h.Top + 5);
    SendMouse(g, WM_LBUTTONUP, h.Right - 1, h.Top + 5);
    // Painting may leave another font on the canvas, and the width is only comparable when
    // measured in the grid's own font.
    g->Canvas()->Font().Assign(*g->Font());
    const int text = g->Canvas()->TextWidth("a considerably longer cell text");
    // The width is that of the longest text plus both grid lines, three horizontal offsets and 2
    // pixels. With a line width of 1 and an offset of 2 that adds 2 + 6 + 2 = 10.
    EXPECT_EQ(g->ColWidths(1), 2 * g->GridLineWidth() + text + 2 * g->XYOffset().X + g->XYOffset().X + 2);
}

TEST_F(PaintTest, StretchingFillsTheClientWidth)
{
    g->ColumnSize().SetStretch(true);
    g->StretchColumn(-1);
    int total = 0;
    for (int c = 0; c < g->ColCount(); ++c) total += g->ColWidths(c);
    // The columns together leave one pixel of the client width free.
    EXPECT_EQ(total, g->ClientWidth() - 1);
    // ColCount is one past the last column index, and such an index is refused with an exception.
    EXPECT_THROW(g->StretchColumn(g->ColCount()), base::Exception);
}

// Each setting with a repainting setter has that one way in: what its reader gives cannot be
// written, so no write can skip the repaint.
template <class T>
concept WritableSetting = requires(T&& v) { std::forward<T>(v) = std::remove_cvref_t<T>{}; };
// Works at compile time on the type the reader returns. A plain reference can be assigned to and
// fails the check; a const reference or a number returned by value passes. A class type returned
// by value would normally fail too, because C++ allows assignment to a temporary object, so a
// reader of such a type has to return something const.
#define ONE_WAY_IN(setting) \
    static_assert(!WritableSetting<decltype((std::declval<TExStringGrid&>().setting()))>, #setting " has one way in")
ONE_WAY_IN(AutoThemeAdapt);
ONE_WAY_IN(AutoSize);
ONE_WAY_IN(MaxEditLength);
ONE_WAY_IN(SelectionColor);
ONE_WAY_IN(SelectionTextColor);
ONE_WAY_IN(SelectionRectangle);
ONE_WAY_IN(SelectionResizer);
ONE_WAY_IN(ShowSelection);
ONE_WAY_IN(ActiveCellShow);
ONE_WAY_IN(ActiveCellColor);
ONE_WAY_IN(ActiveCellColorTo);
ONE_WAY_IN(Hovering);
ONE_WAY_IN(Flat);
ONE_WAY_IN(IntegralHeight);
ONE_WAY_IN(VAlignment);
ONE_WAY_IN(Look);
ONE_WAY_IN(URLShow);
ONE_WAY_IN(URLFull);
ONE_WAY_IN(URLColor);
ONE_WAY_IN(XYOffset);
#undef ONE_WAY_IN

TEST_F(PaintTest, LookSettingsRepaintTheShownGridWhenSet)
{
    g->SetRowHeights(1, 60);  // room to move the text down
    g->SetCells(0, 1, "Keel");
    g->SetCells(1, 1, "http://example.com/hull");
    g->SetCells(1, 2, "mailto:yard@example.com");
    g->SetCells(3, 0, "Beam");
    TFont big;
    big.SetSize(16);
    big.SetStyle(fsBold);
    // What the screen shows of the grid.
    auto screen = [&] {
        // The shot is taken from the screen and not with PaintToBitmap, which would paint the grid
        // anew and so hide a setter that forgets to repaint.
        const auto shot = GrabScreen();
        // The screen shot has the screen's origin, so the client area's corner is converted and
        // added to each point.
        const TPoint o = g->ClientToScreen(TPoint{0, 0});
        std::vector<TColor> v;
        for (int y = 0; y < g->ClientHeight(); ++y)
            for (int x = 0; x < g->ClientWidth(); ++x) v.push_back(shot->Canvas()->Pixel(o.X + x, o.Y + y));
        return v;
    };
    // The before step switches on what a setting depends on: a link colour can be seen only while
    // links are shown, and the active cell's font only while that cell is marked. It runs ahead of
    // the first picture so that its own effect is not taken for that of set.
    struct Case {
        const char* name;
        std::function<void()> before, set;
    } cases[] = {
        {"VAlignment", [] {}, [&] { g->SetVAlignment(vtaBottom); }},
        {"Look", [] {}, [&] { g->SetLook(glSoft); }},
        {"URLShow", [] {}, [&] { g->SetURLShow(true); }},
        {"URLFull", [&] { g->SetURLShow(true); }, [&] { g->SetURLFull(true); }},
        {"URLColor", [&] { g->SetURLShow(true); }, [&] { g->SetURLColor(clRed); }},
        {"ActiveCellFont", [&] { g->SetActiveCellShow(true); }, [&] { g->SetActiveCellFont(big); }},
        {"XYOffset", [] {}, [&] { g->SetXYOffset({20, 12}); }},
    };
    // The form has to be on the screen before the first grab.
    form->Show();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Puts the tested settings back to a common start, so a case does not depend on those
        // before it. A setting added to the table needs its reset here as well.
        g->SetVAlignment(vtaTop);
        g->SetLook(glStandard);
        g->SetURLShow(false);
        g->SetURLFull(false);
        g->SetURLColor(clBlue);
        g->SetActiveCellShow(false);
        g->SetActiveCellFont(TFont());
        g->SetXYOffset({2, 2});
        k.before();
        // The start state is painted and pending messages are handled before the first picture.
        // Otherwise a late repaint from the resets could change the screen after it and pass for
        // the work of the setter.
        g->Repaint();
        Application->ProcessMessages();
        const std::vector<TColor> was = screen();
        ASSERT_FALSE(was.empty());
        k.set();
        // The test does not ask for a repaint here. The picture can change only if the setter
        // itself led to one, and waiting gives its paint message time to be handled.
        EXPECT_TRUE(ProcessUntil([&] { return screen() != was; }, 100));
    }
}

TEST_F(PaintTest, ProportionalThumbsWithoutNormalColumnsDoNotDivideByZero)
{
    g->SetScrollBars(ssBoth);
    g->SetScrollProportional(true);
    // Shrinks the grid to a single cell with no fixed rows or columns, leaving next to nothing to
    // scroll. The two update calls have no check of their own: they need only return.
    g->SetFixedRows(0);
    g->SetRowCount(1);
    g->SetColCount(1);
    g->SetFixedCols(0);
    g->UpdateHScroller();
    g->UpdateVScroller();
    // With 40 columns there is again something to scroll, and the thumb must get a size above
    // zero.
    g->SetColCount(40);
    g->UpdateHScroller();
    SCROLLINFO si{};
    // The mask says which fields the call fills; left at zero, it would ask for none and nPage
    // would stay 0.
    si.fMask = SIF_ALL;
    GetScrollInfo(g->Handle(), SB_HORZ, si);
    EXPECT_GT(si.nPage, 0u);
}

TEST_F(PaintTest, AggregatesAndSelectionText)
{
    const char* col[] = {"1", "", "x", "3"};
    // The texts go to rows 1 to 4 of column 1, under the header. The empty text and the x count as
    // 0 in the sum, 1 + 0 + 0 + 3 = 4, and the average is 4 / 4 = 1.
    for (int r = 0; r < 4; ++r) g->SetCells(1, r + 1, col[r]);
    EXPECT_DOUBLE_EQ(g->ColumnSum(1, 1, 4), 4);
    EXPECT_DOUBLE_EQ(g->ColumnAvg(1, 1, 4), 1);  // every row of the range divides
    // A range whose end lies before its start holds no rows and gives 0, with no division by a
    // count of zero.
    EXPECT_DOUBLE_EQ(g->ColumnAvg(1, 4, 1), 0);
    // Rows 3 and 4 hold x and 3. The minimum throws on the text that is no number, while the
    // maximum below passes over the same x and returns 3.
    EXPECT_THROW(g->ColumnMin(1, 3, 4), EExGridError);
    EXPECT_DOUBLE_EQ(g->ColumnMax(1, 1, 4), 3);
    g->SetCells(2, 1, "5");
    EXPECT_DOUBLE_EQ(g->RowAvg(1, 2, 2), 5);
    // The arguments are the row, then the first and last column: (1 + 5 + 0) / 3 = 2.
    EXPECT_DOUBLE_EQ(g->RowAvg(1, 1, 3), 2);  // 1 and 5 over three cells, the empty one too
    EXPECT_DOUBLE_EQ(g->RowAvg(1, 3, 2), 0);
    g->SetCells(0, 6, "a");
    g->SetCells(1, 6, "b");
    g->SetCells(0, 7, "c");
    g->SetCells(1, 7, "d");
    g->SetSelection({0, 6, 1, 7});
    // Columns are joined by a tab and rows by CR LF, with nothing after the last row.
    EXPECT_EQ(g->SelectedText(), "a\tb\r\nc\td");
    g->AutoNumberCol(3);
    EXPECT_EQ(g->GetCellEx(3, 1), "1");
    // Numbering starts at 1 in the first row below the header, so here number and row index agree.
    EXPECT_EQ(g->GetCellEx(3, 7), "7");
}

TEST_F(PaintTest, MergedTitleRowOverTheColumnHeaders)
{
    g->SetLook(glSoft);
    g->Bands().SetActive(true);
    // Row 0 becomes the title and row 1 holds the column headers, so the data starts at row 2.
    g->SetFixedRows(2);
    g->SetCells(0, 0, "<B>Hydrostatics of the hull at the draughts of the run</B>");
    g->MergeCells(0, 0, 4, 1);
    for (int c = 0; c < 4; ++c) g->SetCells(c, 1, "<B>Col " + std::to_string(c) + "</B>");
    for (int r = 2; r < 8; ++r) g->SetFloats(1, r, r * 1.25);
    auto b = Shot("merged-title");
    const TRect t = g->CellRect(0, 0);
    EXPECT_EQ(t.Right, g->CellRect(3, 0).Right);
    // The title runs on past the first column, and no column line cuts the block.
    const TRect second = g->GetCellRect(1, 0);
    EXPECT_GT(Dark(*b, {second.Left + 2, t.Top + 2, second.Right, t.Bottom - 2}), 10);
    const int y = t.Top + 3;
    // The pixel left of the second column is where a line between columns 0 and 1 would stand. It
    // has to match the background near the block's right end at the same height, as a vertical
    // gradient would differ between rows.
    EXPECT_EQ(At(*b, second.Left - 1, y), At(*b, g->GetCellRect(3, 0).Right - 10, y));
}

TEST_F(PaintTest, XPHeadersAreGradientsAndTheFocusedCellHasItsFrame)
{
    g->SetLook(glXP);
    g->SetFocus();
    // Focus may arrive only after messages are handled, and the frame belongs to the focused
    // state, so the shot waits for it.
    ASSERT_TRUE(ProcessUntil([&] { return g->Focused(); }));
    g->SetCol(2);
    g->SetRow(3);
    auto b = Shot("xp-focus");
    const TRect h = g->CellRect(1, 0);
    const COLORREF top = ColorToRGB(At(*b, h.Left + 50, h.Top + 2)), low = ColorToRGB(At(*b, h.Left + 50, h.Bottom - 3));
    EXPECT_GT(GetRValue(top), GetRValue(low));  // white at the top to the face colour below
    // The focus frame: dotted pixels along the current cell's inner edge.
    const TRect f = g->CellRect(2, 3);
    int dots = 0;
    // The background is read from the cell's interior and compared along the row one pixel below
    // its top. A dotted line leaves gaps, so the check asks for a number of differing pixels and
    // not for an unbroken line.
    for (int x = f.Left + 2; x < f.Right - 2; ++x)
        if (At(*b, x, f.Top + 1) != At(*b, f.Left + 50, f.Top + 10)) ++dots;
    EXPECT_GT(dots, 20);
}

TEST_F(PaintTest, ProportionalThumbOfColumnsWithoutWidth)
{
    g->SetScrollBars(ssBoth);
    g->SetScrollProportional(true);
    // Line widths would still add up to some extent, so they are set to zero along with the column
    // widths. The total to divide by is then really zero.
    g->SetGridLineWidth(0);
    for (int c = 0; c < g->ColCount(); ++c) g->SetColWidths(c, 0);
    g->UpdateHScroller();  // nothing to scroll over: a full thumb
    SCROLLINFO si{};
    si.fMask = SIF_ALL;
    GetScrollInfo(g->Handle(), SB_HORZ, si);
    EXPECT_EQ(si.nPage, 128u);
}

TEST_F(PaintTest, NodeButtonsAndPushButtons)
{
    g->SetCells(1, 1, "parent");
    g->AddNode(1, 3);
    // The node is folded before the shot because only a folded one shows the plus.
    g->ContractNode(1);
    g->AddButton(2, 2, 60, 16, "Go", haLeft, vaTop);
    g->SetOptions(g->Options() | goEditing);  // an enabled button
    auto b = Shot("nodes-buttons");
    const TRect n = g->CellRect(0, 1);
    const int I = g->CellNode().NodeIndent();
    // The folded node's box: framed in the node colour, with a plus.
    EXPECT_GT(Dark(*b, {n.Left, n.Top + 2, n.Left + I, n.Bottom - 2}), 12);
    const TRect p = g->CellRect(2, 2);
    EXPECT_EQ(At(*b, p.Left + 30, p.Top + 4), RGBOf(clBtnFace));
    // The rectangle has the button's size, 60 by 16, moved 2 pixels in from the cell's corner.
    EXPECT_GT(Dark(*b, {p.Left + 2, p.Top + 2, p.Left + 62, p.Top + 18}), 10);  // caption and edge
}

TEST_F(PaintTest, SoftLookFramesTheGrid)
{
    g->SetLook(glSoft);
    g->SetBorderStyle(bsSingle);
    auto b = Shot("frame");
    // The expected inner frame colour depends on whether visual styles are active on the machine.
    // TColor keeps blue in the high byte, so 0xB99D7F means red 7F, green 9D, blue B9.
    const TColor inner = uxtheme::IsThemeActive() ? TColor(0xB99D7F) : TColor(0x808080);
    EXPECT_EQ(At(*b, 1, 40), inner);
    EXPECT_EQ(At(*b, g->Width() - 2, 40), inner);
    EXPECT_EQ(At(*b, 40, g->Height() - 2), inner);
}

TEST_F(PaintTest, SelectionRectangleWithItsResizer)
{
    g->SetSelectionRectangle(true);
    g->SetSelectionResizer(true);
    g->SetSelection({1, 2, 2, 3});
    auto b = Shot("selection-rectangle");
    const TRect tl = g->CellRect(1, 2), br = g->CellRect(2, 3);
    // The outline runs one pixel inside the selected block. The last check of the test samples the
    // interior, which must not be filled.
    EXPECT_EQ(At(*b, tl.Left + 1, tl.Top + 10), RGBOf(clBlack));
    EXPECT_EQ(At(*b, tl.Left + 10, tl.Top + 1), RGBOf(clBlack));
    EXPECT_EQ(At(*b, br.Right - 3, br.Bottom - 3), RGBOf(clBlack));  // the resizer
    EXPECT_NE(At(*b, tl.Right - 5, tl.Bottom - 5), RGBOf(clBlack));
}

TEST_F(PaintTest, AutoSizeCellsAndTheGridFollowingItsForm)
{
    g->SetCells(1, 3, "a considerably longer cell text");
    g->AutoSizeCells(false, 4, 0);
    g->Canvas()->Font().Assign(*g->Font());
    EXPECT_GE(g->ColWidths(1), g->Canvas()->TextWidth("a considerably longer cell text"));
    g->SizeWithForm = true;
    // Without a handler on the form, the new bounds take effect on the grid through the explicit
    // call that follows them.
    form->OnResize = nullptr;
    g->GridResize(form);  // remembers the form's size
    const int w = g->Width();
    form->SetBounds(0, 0, form->Width() + 30, form->Height());
    g->GridResize(form);
    // The second call adds the growth since the remembered size, 30 pixels, to the grid's width.
    EXPECT_EQ(g->Width(), w + 30);
    EXPECT_NE(TExStringGrid::CellsClipboardFormat(), 0u);
}

TEST_F(PaintTest, BitmapsInCells)
{
    // The cell's bitmap is created empty and returned, so its size and content are set through the
    // pointer afterwards, before the shot.
    TBitmap* bmp = g->CreateBitmap(1, 2, false, haRight, vaTop);
    bmp->SetSize(10, 8);
    bmp->Canvas()->Brush().SetColor(clRed);
    bmp->Canvas()->FillRect({0, 0, 10, 8});
    auto b = Shot("bitmap");
    const TRect r = g->CellRect(1, 2);
    EXPECT_EQ(At(*b, r.Right - 6, r.Top + 5), RGBOf(clRed));
    EXPECT_NE(At(*b, r.Left + 6, r.Top + 5), RGBOf(clRed));
}

TEST_F(PaintTest, GraphicsBesideTheTextLeaveTheTextUncovered)
{
    // a button after left-aligned text, a bitmap before right-aligned text
    g->SetCells(1, 2, "Lines");
    g->AddButton(1, 2, 30, 14, "", haAfterText, vaTop);
    g->SetCells(2, 2, "12.5");
    g->SetAlignments(2, 2, taRightJustify);
    TBitmap* bmp = g->CreateBitmap(2, 2, false, haBeforeText, vaTop);
    bmp->SetSize(10, 8);
    bmp->Canvas()->Brush().SetColor(clRed);
    bmp->Canvas()->FillRect({0, 0, 10, 8});
    auto b = Shot("beside");

    const TRect r1 = g->CellRect(1, 2);
    const int textRight = r1.Left + g->XYOffset().X + g->Canvas()->TextWidth("Lines");
    // The low 16 bits of CellValue are read as the button's distance from the cell's left edge: a
    // value of 0x00050020 would give 32. The button may touch the end of the text or stand up to 4
    // pixels after it, but not cover it.
    const int buttonLeft = r1.Left + (int(g->GetCellGraphic(1, 2)->CellValue) & 0xFFFF);
    EXPECT_GE(buttonLeft, textRight);
    EXPECT_LE(buttonLeft, textRight + 4);
    EXPECT_GT(Dark(*b, {r1.Left + 2, r1.Top + 2, textRight, r1.Bottom - 2}), 10);  // the text shows

    const TRect r2 = g->CellRect(2, 2);
    const int textLeft = r2.Right - g->XYOffset().X - g->Canvas()->TextWidth("12.5");
    // Stays -1 if no red is found, which the assert below catches. The loop overwrites it at each
    // hit, so it ends as the rightmost red column.
    int redRight = -1;
    for (int x = r2.Left; x < r2.Right; ++x)
        if (At(*b, x, r2.Top + 4) == RGBOf(clRed)) redRight = x;
    ASSERT_GE(redRight, 0);
    EXPECT_LT(redRight, textLeft);
    EXPECT_GE(redRight, textLeft - 6);
    EXPECT_GT(Dark(*b, {textLeft, r2.Top + 2, r2.Right - 1, r2.Bottom - 2}), 10);
}

TEST_F(PaintTest, RadioGroupsAndTreeLines)
{
    // The group's captions are added through the returned list after it is created, and have to be
    // there before the shot.
    base::TStrings* items = g->CreateRadio(2, 2, 1, 0);
    items->Add("fore");
    items->Add("aft");
    g->SetCells(1, 3, "child");
    g->AddNode(3, 3);
    auto b = Shot("radio-tree");
    const TRect r = g->CellRect(2, 2);
    EXPECT_GT(Dark(*b, {r.Left + 1, r.Top + 1, r.Left + 14, r.Bottom - 1}), 4);  // the chosen button's dot
    EXPECT_GT(Dark(*b, {r.Left + 14, r.Top + 1, r.Left + 40, r.Bottom - 1}), 5);  // its caption
    const TRect child = g->CellRect(0, 4);
    const int I = g->CellNode().NodeIndent();
    // Row 4 is the first row under the node in row 3. Its vertical tree line runs at half the
    // indent from the cell's left edge.
    EXPECT_EQ(At(*b, child.Left + I / 2, child.Top + 2), RGBOf(g->CellNode().TreeColor()));
}

TEST_F(PaintTest, BackgroundPictureAndRowIndicator)
{
    TBitmap tile;
    tile.SetSize(8, 8);
    tile.Canvas()->Brush().SetColor(clYellow);
    tile.Canvas()->FillRect({0, 0, 8, 8});
    // The picture is 8 pixels wide, yet the sample lies 30 pixels into the cell, so the colour
    // there shows that the picture is repeated.
    g->BackGround().SetBitmap(tile);
    g->SetColors(2, 3, clLime);  // a cell with its own colour shows no picture
    auto b = Shot("background");
    const TRect r = g->CellRect(1, 2), own = g->CellRect(2, 3);
    EXPECT_EQ(At(*b, r.Left + 30, r.Top + 10), RGBOf(clYellow));
    EXPECT_EQ(At(*b, r.Right - 1, r.Top + 10), RGBOf(clSilver));  // the grid line stays
    EXPECT_EQ(At(*b, own.Left + 30, own.Top + 10), RGBOf(clLime));
    const TRect h = g->CellRect(1, 0);
    EXPECT_NE(At(*b, h.Left + 30, h.Top + 10), RGBOf(clYellow));  // fixed cells keep their look
}

TEST_F(PaintTest, SortMarkInTheSortColumnsHeader)
{
    g->SetCells(1, 0, "Draft");
    g->SortSettings().Column = 1;
    // The column is chosen first, so the mark is switched on for the right header.
    g->SortSettings().SetShow(true);
    auto b = Shot("sort-mark");
    const TRect h = g->CellRect(1, 0);
    // The header is drawn in the fixed font, so its text has to be measured in that font to find
    // where the mark begins.
    g->Canvas()->Font().Assign(g->FixedFont());
    // The mark follows the text, and the sample lies 10 pixels past the text's end, inside the
    // mark. The header of column 2 must show no such grey.
    const int x = h.Left + 1 + g->XYOffset().X + g->Canvas()->TextWidth("Draft") + 10;
    EXPECT_EQ(At(*b, x, h.Top + 1 + g->XYOffset().Y + 8), RGBOf(clGray));
    EXPECT_NE(At(*b, g->CellRect(2, 0).Left + 30, h.Top + 11), RGBOf(clGray));
}

namespace {

// Collects the colours row by row, so two blocks of equal size are equal only if they match pixel
// for pixel.
std::vector<TColor> Block(TBitmap& b, const TRect& r)
{
    std::vector<TColor> v;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) v.push_back(b.Canvas()->Pixel(x, y));
    return v;
}

}  // namespace

TEST_F(PaintTest, WideCellsDrawTheirOwnCharacters)
{
    // The third value says whether the two cells must look alike. In the first case the plain text
    // can offer only question marks; in the second \xE9 is the 8-bit code of the same letter, and
    // the space after it ends the escape.
    const struct {
        std::u16string wide;
        std::string plain;
        bool same;
    } cases[] = {
        {u"\u03A9\u0416 x", "?? x", false},        // characters the 8-bit page lacks
        {u"Caf\u00E9 12", "Caf\xE9 12", true},     // 8-bit text looks as a plain cell's
    };
    for (const auto& k : cases) {
        // Both texts go into row 2, in neighbouring columns, so that one shot holds both and their
        // heights agree.
        g->SetWideCells(0, 2, k.wide);
        g->SetCells(1, 2, k.plain);
        EXPECT_EQ(g->GetWideCells(0, 2), k.wide);
        auto shot = Shot("widecells");
        const TRect a = g->CellRect(0, 2), b = g->CellRect(1, 2);
        // Blocks of different widths could never be equal, which would let the first case pass for
        // the wrong reason.
        ASSERT_EQ(a.Width(), b.Width());
        EXPECT_EQ(Block(*shot, a) == Block(*shot, b), k.same) << k.plain;
    }
}
