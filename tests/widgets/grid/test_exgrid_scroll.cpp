// The thumb hints, the screen-point cell query, the combo editor's events and the
// per-side cell borders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "GridWindow.h"
#include "platform/TestRig.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/FlatScrollBar.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/html/PictureContainer.h"

using namespace platform;
using namespace grid;

namespace {

// The fixture gives every test 30 columns and 200 rows, far more than a 400 by 300 form can show,
// so both directions have room to scroll. SetUp shows the form before the test body runs, so
// settings made in a test meet a window that already exists.
struct ScrollTest : ::testing::Test, gridtest::GridWindow {
    void SetUp() override
    {
        Open(400, 300, 30, 200);
        g->SetFixedCols(1);
        g->SetFixedRows(1);
        form->Show();
    }
    void TearDown() override { Close(); }
    // Hands the scroll message straight to the grid's handler, without moving a real scroll bar.
    // The scroll code goes in the low word of WParam and the position in the high word, as Windows
    // packs them, so the position must fit in 16 bits.
    void Scroll(bool vertical, int code, int pos)
    {
        TMessage m{};
        m.Msg = vertical ? WM_VSCROLL : WM_HSCROLL;
        m.WParam = MakeWParam(code, pos);
        if (vertical) g->WMVScroll(m);
        else g->WMHScroll(m);
    }
};

}  // namespace

TEST_F(ScrollTest, ThumbHintsNameTheRowOrColumnUnderTheThumb)
{
    // No test code has set a width yet, so this is the default: the system's own bar width.
    EXPECT_EQ(g->ScrollWidth(), GetSystemMetrics(SM_CXVSCROLL));
    Scroll(true, SB_THUMBTRACK, 64);
    EXPECT_EQ(g->ScrollHintWindow(), nullptr);  // shNone: no hint
    g->ScrollHints = TExStringGrid::shVertical;
    Scroll(false, SB_THUMBTRACK, 64);
    EXPECT_EQ(g->ScrollHintWindow(), nullptr);  // only the vertical bar hints
    std::vector<int> asked;
    // The string arrives with the default caption in it. Leaving it alone keeps that caption,
    // which is why row 1 shows "first" while the last position still shows "Row : " and a number.
    g->OnScrollHint = [&](TObject*, int ARow, std::string& s) {
        asked.push_back(ARow);
        if (ARow == 1) s = "first";
    };
    // 127 is the end of the bar's scale when the thumbs are not proportional, and 0 is its start.
    Scroll(true, SB_THUMBTRACK, 127);
    ASSERT_NE(g->ScrollHintWindow(), nullptr);
    EXPECT_TRUE(g->ScrollHintWindow()->Shown());
    // With the thumb at the end, the top row is the one that leaves the last row in view: with 10
    // visible rows it would be 200 - 10 = 190. At the start it is row 1, because row 0 is fixed.
    const int last = 200 - g->VisibleRowCount();
    EXPECT_EQ(g->ScrollHintWindow()->Caption(), "Row : " + std::to_string(last));
    EXPECT_EQ(g->ScrollHintWindow()->Color(), g->HintColor);
    Scroll(true, SB_THUMBTRACK, 0);
    EXPECT_EQ(g->ScrollHintWindow()->Caption(), "first");  // the event's text
    EXPECT_EQ(asked, (std::vector<int>{last, 1}));
    // Ending the scroll hides the hint but keeps its window object, which the next lines use
    // again.
    Scroll(true, SB_ENDSCROLL, 0);
    EXPECT_FALSE(g->ScrollHintWindow()->Shown());
    g->ScrollHints = TExStringGrid::shBoth;
    // Without a handler the default caption comes back. Position 0 then names column 1, as column
    // 0 is fixed.
    g->OnScrollHint = nullptr;
    Scroll(false, SB_THUMBTRACK, 0);
    EXPECT_EQ(g->ScrollHintWindow()->Caption(), "Col : 1");
}

TEST_F(ScrollTest, ScreenToCellGivesTheDisplayCellOrMinusOne)
{
    const TRect r = g->CellRect(2, 3);
    const TPoint screen = g->ClientToScreen(TPoint{r.Left + 3, r.Top + 3});
    // Both start at 0, a value neither query expects, so the results can come from nowhere but the
    // call.
    int c = 0, row = 0;
    g->ScreenToCell(screen, c, row);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(row, 3);
    // A point left of and above the client area lies in no cell, and both outputs become -1 rather
    // than keeping the 2 and 3 of the first query.
    g->ScreenToCell(g->ClientToScreen(TPoint{-50, -50}), c, row);
    EXPECT_EQ(c, -1);
    EXPECT_EQ(row, -1);
}

TEST_F(ScrollTest, CellBorderSidesTakeTheirOwnPens)
{
    g->SetColWidths(2, 60);
    g->SetRowHeights(2, 30);
    // The handler picks the sides as well as the pen. Cells other than (2, 2) are left as they
    // came, so the blue left pen set for every cell below has a side to draw here.
    g->OnGetCellBorder = [](TObject*, int ARow, int ACol, TPen& pen, TCellBorders& b) {
        if (ARow == 2 && ACol == 2) {
            b = cbLeft | cbTop;
            pen.SetColor(clRed);
        }
    };
    g->OnGetCellBorderProp = [](TObject*, int, int, TPen& left, TPen& top, TPen&, TPen&) {
        left.SetColor(clBlue);
        left.SetWidth(3);
        (void)top;  // keeps the red pen of OnGetCellBorder
    };
    auto shot = PaintToBitmap(g);
    const TRect r = g->CellRect(2, 2);
    // the shot holds the window's frame
    const int frame = g->ClientToScreen(TPoint{0, 0}).X - form->ClientToScreen(TPoint{g->Left(), 0}).X;
    auto px = [&](int x, int y) { return ColorToRGB(shot->Canvas()->Pixel(x + frame, y + frame)); };
    // Sampling at the middle of each side stays away from the corner where the blue and red
    // borders meet. The values compared are COLORREFs, with blue in the high byte: 0xFF0000 is
    // blue and 0x0000FF is red.
    const int midY = (r.Top + r.Bottom) / 2, midX = (r.Left + r.Right) / 2;
    // inside the cell, clear of the grid lines by half the red pen's width
    for (int x : {r.Left, r.Left + 1, r.Left + 2}) EXPECT_EQ(px(x, midY), 0xFF0000u) << x - r.Left;  // blue, 3 wide
    EXPECT_NE(px(r.Left + 3, midY), 0xFF0000u);
    EXPECT_EQ(px(midX, r.Top + 1), 0x0000FFu);  // red, one pixel
    EXPECT_NE(px(midX, r.Top), 0x0000FFu);
    EXPECT_NE(px(midX, r.Top + 2), 0x0000FFu);
}

TEST_F(ScrollTest, ComboEditorRaisesCloseUpAndEditChanges)
{
    g->SetOptions(g->Options() | goEditing);
    g->ClearComboString();
    g->AddComboString("alpha");
    g->AddComboString("beta");
    g->OnGetEditorType = [](TObject*, int, int, TEditorType& e) { e = edComboEdit; };
    std::vector<std::string> seen;
    // This event passes column before row, while OnComboCloseUp below passes row before column.
    // The same cell is therefore "3,2" here and r = 2, c = 3 there.
    g->OnComboChange = [&](TObject*, int c, int r, int i, const std::string& s) {
        seen.push_back(std::to_string(c) + "," + std::to_string(r) + ":" + std::to_string(i) + ":" + s);
    };
    int closed = 0;
    g->OnComboCloseUp = [&](TObject*, int r, int c) {
        ++closed;
        EXPECT_EQ(r, 2);
        EXPECT_EQ(c, 3);
    };
    g->SetFocus();
    ASSERT_TRUE(ProcessUntil([&] { return g->Focused(); }));
    g->SetCol(3);
    g->SetRow(2);
    SendKey(g, VK_F2);
    TWinControl* editor = g->ActiveEditControl();
    ASSERT_NE(editor, nullptr);
    auto* combo = dynamic_cast<TCustomComboBox*>(editor);
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(combo->EditControl(), nullptr);
    // The characters go to the combo's inner edit control, which holds the typed text, and not to
    // the combo itself.
    for (char ch : std::string("gam")) SendChar(combo->EditControl(), ch);
    // The notifications are sent by hand in the reflected form a parent would pass back, with the
    // code in the high word, so the test needs no real drop-down list.
    combo->Perform(CN_COMMAND, MakeWParam(0, CBN_EDITCHANGE), 0);
    combo->Perform(CN_COMMAND, MakeWParam(0, CBN_CLOSEUP), 0);
    EXPECT_EQ(closed, 1);
    // Typing may raise the change event more than once, so the last entry alone is compared.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "3,2:-1:gam");  // typing selects no item and passes the typed text
}

TEST_F(ScrollTest, SettersWithSideEffects)
{
    g->SetColWidths(2, 20);
    g->SetCells(2, 3, "a rather long text in one cell");
    // Turning automatic sizing on resizes the columns within the setter. Column 2 starts at 20
    // pixels, so a width above 100 can come only from measuring the long text.
    g->SetAutoSizeP(true);
    EXPECT_TRUE(g->AutoSize());
    EXPECT_GT(g->ColWidths(2), 100);  // sized to its contents
    g->SetOptions(g->Options() | goEditing);
    g->SetFocus();
    ASSERT_TRUE(ProcessUntil([&] { return g->Focused(); }));
    g->SetCol(1);
    g->SetRow(1);
    SendKey(g, VK_F2);
    ASSERT_TRUE(g->InplaceEditor() && g->InplaceEditor()->Visible());
    // The limit is changed while the editor is already open. The text is then emptied so that the
    // three characters counted are all typed ones.
    g->SetMaxEditLength(3);
    g->InplaceEditor()->SetText("");
    for (char ch : std::string("abcdef")) SendChar(g->InplaceEditor(), ch);
    EXPECT_EQ(g->InplaceEditor()->Text(), "abc");  // the open editor takes the new limit
    // adapting takes the colour scheme's active-cell colours at once
    g->SetActiveCellColor(clRed);
    g->SetActiveCellColorTo(clRed);
    g->SetAutoThemeAdapt(true);
    EXPECT_NE(g->ActiveCellColor(), clRed);
    EXPECT_NE(g->ActiveCellColorTo(), clRed);
}

TEST_F(ScrollTest, FlatScrollBarsTakeTheTypeColourAndWidth)
{
    const HWND h = g->Handle();
    // Client size with the ordinary bars, the baseline for the growth checked below and for the
    // return to the normal type.
    const int plainW = g->ClientWidth(), plainH = g->ClientHeight();
    LPARAM v = 0;
    EXPECT_FALSE(FlatSB_Initialized(h));
    struct Case {
        // Pairs each grid scroll type with the mode the flat scroll bar API must report for both
        // bars.
        TExStringGrid::TScrollType type;
        LPARAM mode;
    } cases[] = {{TExStringGrid::ssFlat, FSB_FLAT_MODE}, {TExStringGrid::ssEncarta, FSB_ENCARTA_MODE}};
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.type));
        g->SetScrollType(k.type);
        EXPECT_TRUE(g->FlatActive());
        ASSERT_TRUE(FlatSB_Initialized(h));
        ASSERT_TRUE(FlatSB_GetScrollProp(h, WSB_PROP_VSTYLE, &v));
        EXPECT_EQ(v, k.mode);
        ASSERT_TRUE(FlatSB_GetScrollProp(h, WSB_PROP_HSTYLE, &v));
        EXPECT_EQ(v, k.mode);
    }
    // the width sizes both bars, so the client grows by what they give up
    const int sys = GetSystemMetrics(SM_CXVSCROLL);
    g->SetScrollWidth(8);
    // A narrower bar hands its saving to the client area: if the system bar were 17 wide, a width
    // of 8 would add 9 pixels.
    EXPECT_EQ(g->ClientWidth(), plainW + sys - 8);
    EXPECT_EQ(g->ClientHeight(), plainH + GetSystemMetrics(SM_CYHSCROLL) - 8);
    g->SetScrollColor(clRed);
    ASSERT_TRUE(FlatSB_GetScrollProp(h, WSB_PROP_VBKGCOLOR, &v));
    EXPECT_EQ(v, LPARAM(clRed));
    ASSERT_TRUE(FlatSB_GetScrollProp(h, WSB_PROP_HBKGCOLOR, &v));
    EXPECT_EQ(v, LPARAM(clRed));

    // the flat thumb runs on the proportional scale: a thumb position is converted
    const int p = int(std::lround(g->VisibleColCount() * 128.0 / g->ColCount()));
    Scroll(false, SB_THUMBPOSITION, 60);
    const int flatLeft = g->LeftCol();
    g->SetScrollType(TExStringGrid::ssNormal);
    EXPECT_FALSE(FlatSB_Initialized(h));
    EXPECT_EQ(g->ClientWidth(), plainW);
    // Going back to the first scrollable column makes the next result depend on the message alone,
    // not on where the flat bar left the grid.
    g->SetLeftCol(1);
    // The same place on the plain scale of 0 to 127. With p = 26, position 60 becomes 60 * 127 /
    // 102, about 75, and must reach the same column.
    Scroll(false, SB_THUMBPOSITION, int(std::lround(60 * 127.0 / (128 - p))));
    EXPECT_EQ(flatLeft, g->LeftCol());
    g->SetLeftCol(1);
    // Position 60 taken unconverted stops further left, which shows that the flat bar did convert
    // it.
    Scroll(false, SB_THUMBPOSITION, 60);
    EXPECT_LT(g->LeftCol(), flatLeft);

    // chosen before the window exists, the bars turn flat when it is made
    gridtest::GridWindow w;
    w.Open(300, 200, 20, 50);
    w.g->SetScrollType(TExStringGrid::ssFlat);
    w.g->SetScrollWidth(9);
    w.form->Show();
    ASSERT_TRUE(FlatSB_Initialized(w.g->Handle()));
    ASSERT_TRUE(FlatSB_GetScrollProp(w.g->Handle(), WSB_PROP_CXVSCROLL, &v));
    EXPECT_EQ(v, 9);
    w.Close();
}

TEST_F(ScrollTest, ProportionalThumbsComeAndGoWithTheSetting)
{
    const HWND h = g->Handle();
    // Reads range, page and position of one bar from the window itself, so the checks see what was
    // really set and not the grid's property.
    auto bar = [&](int which) {
        SCROLLINFO si{};
        si.fMask = SIF_ALL;
        GetScrollInfo(h, which, si);
        return si;
    };
    EXPECT_FALSE(g->ScrollProportional());
    g->SetScrollProportional(true);  // at once
    EXPECT_TRUE(g->ScrollProportional());
    for (int which : {SB_HORZ, SB_VERT}) {
        SCOPED_TRACE(which);
        const SCROLLINFO on = bar(which);
        // A page size above zero gives a thumb of proportional length. Windows stops the thumb at
        // nMax - nPage + 1, so the maximum has to grow beyond 127 along with the page.
        EXPECT_GT(on.nPage, 0u);
        EXPECT_GT(on.nMax, 127);
    }
    g->SetScrollProportional(false);
    EXPECT_FALSE(g->ScrollProportional());
    for (int which : {SB_HORZ, SB_VERT}) {
        SCOPED_TRACE(which);
        const SCROLLINFO off = bar(which);
        EXPECT_EQ(off.nPage, 0u);
        EXPECT_EQ(off.nMax, 127);
    }
    // the thumb at the end of the bar shows the last columns again
    Scroll(false, SB_THUMBPOSITION, 127);
    EXPECT_EQ(g->LeftCol() + g->VisibleColCount(), g->ColCount());

    // flat bars under the normal type end with the proportional thumbs; a flat type keeps them
    g->FlatInit();
    ASSERT_TRUE(FlatSB_Initialized(h));
    g->SetScrollProportional(true);
    g->SetScrollProportional(false);
    EXPECT_FALSE(g->FlatActive());
    EXPECT_FALSE(FlatSB_Initialized(h));
    g->SetScrollType(TExStringGrid::ssFlat);
    g->SetScrollProportional(true);
    g->SetScrollProportional(false);
    EXPECT_TRUE(g->FlatActive());
    EXPECT_TRUE(FlatSB_Initialized(h));
}

TEST_F(ScrollTest, ScrollBarsExSetsTheBarsPlainAndFlat)
{
    for (auto type : {TExStringGrid::ssNormal, TExStringGrid::ssFlat}) {
        SCOPED_TRACE(int(type));
        g->SetScrollType(type);
        g->SetScrollBarsEx(ssBoth);
        // The baseline is taken anew for each type, with both bars present. Removing one bar must
        // enlarge one dimension and leave the other alone, and restoring both must give back
        // exactly these sizes.
        const int w = g->ClientWidth(), h = g->ClientHeight();
        g->SetScrollBarsEx(ssVertical);
        EXPECT_EQ(g->GetScrollBarsEx(), ssVertical);
        EXPECT_EQ(g->ClientWidth(), w);
        EXPECT_GT(g->ClientHeight(), h);  // the horizontal bar is gone
        g->SetScrollBarsEx(ssNone);
        EXPECT_GT(g->ClientWidth(), w);
        g->SetScrollBarsEx(ssBoth);
        EXPECT_EQ(g->ClientWidth(), w);
        EXPECT_EQ(g->ClientHeight(), h);
    }
}

TEST_F(ScrollTest, ImgTagsDrawPicturesOfThePictureContainer)
{
    auto* container = new html::TPictureContainer(form);
    html::TPictureItem* item = container->Items()->Add();
    // The src of the IMG tag finds the picture by this name.
    item->Name = "dot";
    TBitmap bmp(12, 8);
    bmp.Canvas()->Brush().SetColor(clRed);
    bmp.Canvas()->FillRect({0, 0, 12, 8});
    std::stringstream bytes;
    bmp.SaveToStream(bytes);
    item->Picture()->LoadFromStream(bytes);
    // The cell is made larger than the 12 by 8 picture, so nothing is clipped and the red pixels
    // can be counted exactly.
    g->SetColWidths(2, 60);
    g->SetRowHeights(2, 30);
    g->SetCells(2, 2, "<IMG src=\"dot\">");
    // Paints afresh on each call, so every count reflects the container set at that moment.
    auto red = [&] {
        auto shot = PaintToBitmap(g);
        const TRect r = g->CellRect(2, 2);
        const int frame = g->ClientToScreen(TPoint{0, 0}).X - form->ClientToScreen(TPoint{g->Left(), 0}).X;
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (ColorToRGB(shot->Canvas()->Pixel(x + frame, y + frame)) == 0x0000FF) ++n;
        return n;
    };
    EXPECT_EQ(red(), 0);  // no container: nothing to draw
    g->SetPictureContainer(container);
    // Exactly 96 pixels: the picture is drawn once and at its own size.
    EXPECT_EQ(red(), 12 * 8);
    EXPECT_GE(g->GetCellTextSize(2, 2, false).cx, 12);  // measured too
    // The form owns the container, but it may be deleted earlier. The grid must then drop its
    // pointer, or the next paint would use a freed object; its picture cache stays.
    delete container;
    EXPECT_EQ(g->PictureContainer(), nullptr);
    EXPECT_EQ(red(), 0);
    EXPECT_NE(g->PictureCache(), nullptr);
}

namespace {
// A grid whose column 2 has a filter set.
struct FilteredGrid : TExStringGrid {
    using TExStringGrid::TExStringGrid;
    bool GetFilter(int ACol) override { return ACol == 2; }
};
}  // namespace

TEST(FilterMark, TheHeaderOfAFilteredColumnShowsTheMarkAndItsTextGivesWay)
{
    // The form is built without the fixture here, so the platform has to be set up before it is
    // constructed.
    EnsurePlatform();
    TForm* form = Construct<TForm>(Application);
    form->SetBounds(0, 0, 400, 200);
    auto* g = new FilteredGrid(form);
    g->SetParent(form);
    g->SetBounds(0, 0, 380, 180);
    g->SetColCount(4);
    g->SetRowCount(3);
    // Columns 1 and 2 get the same width and the same text, too long for 70 pixels, so any
    // difference between their headers comes from the filter.
    g->SetColWidths(1, 70);
    g->SetColWidths(2, 70);
    g->SetCells(1, 0, "WWWWWWWWWWWW");
    g->SetCells(2, 0, "WWWWWWWWWWWW");
    form->Show();
    auto shot = PaintToBitmap(g);
    if (const char* dir = std::getenv("KORVELO_GRID_PNG")) shot->SaveToFile(std::string(dir) + "/filter-mark.png");
    const int frame = g->ClientToScreen(TPoint{0, 0}).X - form->ClientToScreen(TPoint{g->Left(), 0}).X;
    // Counts dark pixels in a strip measured back from the header's right edge, with the far end
    // excluded: 16 and 2 cover Right - 16 to Right - 3. The top and bottom pixel rows are left out
    // to avoid the lines there.
    auto dark = [&](int col, int fromRight, int toRight) {
        const TRect r = g->CellRect(col, 0);
        int n = 0;
        for (int y = r.Top + 1; y < r.Bottom - 1; ++y)
            for (int x = r.Right - fromRight; x < r.Right - toRight; ++x) {
                const COLORREF c = ColorToRGB(shot->Canvas()->Pixel(x + frame, y + frame));
                // Dark means that the three channels add up to less than 240.
                if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 0x50) ++n;
            }
        return n;
    };
    // the funnel's black pixels in the right 16 pixels of the filtered header only
    const int plain = dark(1, 16, 2), marked = dark(2, 16, 2);
    EXPECT_GT(marked, 20);
    // The unfiltered header has letters in the same strip, so dark pixels alone would not prove a
    // mark; the two counts must differ.
    EXPECT_NE(marked, plain);
    // the text stops before the mark: the strip just left of the funnel holds no letters
    EXPECT_EQ(dark(2, 15, 14), 0);
    form->Free();
}

// A stretched column fills the grid after every resize of its form, at once: the grid
// stretches on its own resize, after the form has laid out its children.
TEST(GridStretch, TheStretchedColumnFollowsEachResizeOfItsForm)
{
    EnsurePlatform();
    TForm* form = Construct<TForm>(Application);
    form->SetBounds(0, 0, 500, 300);
    auto* g = new TExStringGrid(form);
    g->SetParent(form);
    // Filling the form's client area is what turns each form resize into a grid resize.
    g->SetAlign(alClient);
    g->SetColCount(3);
    g->SetRowCount(3);
    // Without scroll bars the client width depends on the form alone, not on whether a bar comes
    // or goes.
    g->SetScrollBarsEx(ssNone);
    for (int c = 0; c < 3; ++c) g->SetColWidths(c, 100);
    g->ColumnSize().SetStretch(true);
    form->Show();
    Application->ProcessMessages();
    // The widths shrink, grow and shrink again, so the column has to follow in both directions.
    for (int width : {400, 700, 450}) {
        SCOPED_TRACE(width);
        form->SetBounds(0, 0, width, 300);
        // The other two columns keep 100 pixels each and one pixel stays free: a client width of
        // 400 leaves 199. It is checked before any queued message runs, and again afterwards to
        // show that nothing pending changes it.
        EXPECT_EQ(g->ColWidths(2), g->ClientWidth() - 200 - 1);
        Application->ProcessMessages();
        EXPECT_EQ(g->ColWidths(2), g->ClientWidth() - 200 - 1);
    }
    form->Free();
}
