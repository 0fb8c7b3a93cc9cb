// Typed cells, row and column operations with their properties and blocks, and the
// grid's support and option objects.
#include <gtest/gtest.h>

#include "base/DateTime.h"
#include "base/Locale.h"
#include "base/StrUtils.h"
#include "base/StringList.h"
#include "platform/TestRig.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "widgets/grid/ExGrid.h"
#include "GridWindow.h"
#include "widgets/grid/ExObj.h"
#include "widgets/grid/FloatingFooter.h"

using namespace platform;
using namespace grid;

namespace {

// Gives a test a grid of 5 columns and 6 rows, so the valid indexes are 0 to 4 and 0 to 5. The
// separators and the date format belong to the whole program, not to the grid: they are saved
// before the test and put back after it, so a test may change them freely.
struct CellsTest : ::testing::Test, gridtest::GridWindow {
    char dec = '.', thou = ',';
    std::string dateFmt;
    void SetUp() override
    {
        // These reads must come before the setters below, or TearDown would restore the test's own
        // separators.
        dec = base::DecimalSeparator();
        thou = base::ThousandSeparator();
        dateFmt = base::ShortDateFormat();
        base::SetDecimalSeparator('.');
        base::SetThousandSeparator(',');
        Open(500, 300, 5, 6);
    }
    void TearDown() override
    {
        Close();
        base::SetDecimalSeparator(dec);
        base::SetThousandSeparator(thou);
        base::SetShortDateFormat(dateFmt);
    }
    // Header lines go to row 0 (or column 0), "\n" becoming a line break.
    void ExpectHeadersShown(bool rows)
    {
        // The doubled backslash puts a backslash and an n into the text, so the list has three
        // lines and the second is still one line. The cell shows those two characters as one
        // carriage return.
        base::TStringList h;
        h.SetText("One\nTwo\\nlines\nThree\n");
        rows ? g->SetRowHeaders(h) : g->SetColumnHeaders(h);
        auto at = [&](int i) { return rows ? g->GetCellEx(0, i) : g->GetCellEx(i, 0); };
        EXPECT_EQ(at(0), "One");
        EXPECT_EQ(at(1), "Two\rlines");
    }
};

}  // namespace

// Reads the same text once as an integer and once as a float. The two readers differ: "1,000" is
// the float 1000 but no integer, while an empty cell and a lone minus sign are 0 for both.
TEST_F(CellsTest, NumbersReadBackOrRaiseWithTheirMessages)
{
    struct Case {
        const char* text;
        bool isInt;
        int i;
        bool isFloat;
        double f;
    };
    // The flags say whether a read succeeds; where one is false, the number after it is a filler
    // that is not compared. Parentheses mean a negative number, so "(1,000.50)" reads as -1000.5.
    // Digits with letters before or after them fail in both readers, but "1e3" is a float.
    const Case cases[] = {
        {"", true, 0, true, 0},          {"-", true, 0, true, 0},          {"42", true, 42, true, 42},
        {"-7", true, -7, true, -7},      {"1,000", false, 0, true, 1000},  {"12.5", false, 0, true, 12.5},
        {"(1,000.50)", false, 0, true, -1000.5}, {"abc12", false, 0, false, 0}, {"12abc", false, 0, false, 0},
        {"abc", false, 0, false, 0},     {"1e3", false, 0, true, 1000},
    };
    for (const Case& k : cases) {
        g->SetCellEx(1, 1, k.text);
        if (k.isInt) EXPECT_EQ(g->GetInts(1, 1), k.i) << k.text;
        else {
            // A try block is used because the message is checked too. ADD_FAILURE is reached when
            // the read returns instead of raising.
            try {
                g->GetInts(1, 1);
                ADD_FAILURE() << k.text;
            } catch (const EExGridError& e) {
                EXPECT_STREQ(e.what(), "Cell does not contain integer value");
            }
        }
        if (k.isFloat) EXPECT_DOUBLE_EQ(g->GetFloats(1, 1), k.f) << k.text;
        else {
            try {
                g->GetFloats(1, 1);
                ADD_FAILURE() << k.text;
            } catch (const EExGridError& e) {
                EXPECT_STREQ(e.what(), "Cell does not contain a float value");
            }
        }
    }
}

TEST_F(CellsTest, FloatsWriteInTheFormatWithTheUsersSeparator)
{
    // With the separators swapped, 1.5 is written as "1,500" and must read back as 1.5. Under the
    // separators of SetUp the same text would be 1500, so writer and reader have to use the same
    // setting.
    base::SetDecimalSeparator(',');
    base::SetThousandSeparator('.');
    g->FloatFormat = "%.3f";
    g->SetFloats(2, 2, 1.5);
    EXPECT_EQ(g->GetCellEx(2, 2), "1,500");
    EXPECT_DOUBLE_EQ(g->GetFloats(2, 2), 1.5);
    g->SetCellEx(2, 2, "(1.000,50)");
    EXPECT_DOUBLE_EQ(g->GetFloats(2, 2), -1000.5);
    g->SetAllFloats(2, 3, 2.25);
    EXPECT_EQ(g->Cells(2, 3), "2,250");
    // A format must hold exactly one float conversion; these have an integer one, a string one,
    // two, and none. Assigning a bad format raises nothing, the error comes when a float is
    // written.
    for (const char* bad : {"%d", "%s", "%.2f %f", "abc"}) {
        g->FloatFormat = bad;
        EXPECT_THROW(g->SetFloats(2, 2, 1), EExGridError) << bad;
    }
    // FloatFormat is still "abc" from the loop, which shows that writing an integer does not use
    // it.
    g->SetInts(1, 1, -12);
    EXPECT_EQ(g->GetCellEx(1, 1), "-12");
}

// A number shown as zero shows no sign, whatever its own sign and whatever the format; a
// number that shows a digit keeps it.
TEST_F(CellsTest, AFloatShownAsZeroHasNoSign)
{
    struct Case {
        const char* format;
        double value;
        const char* shown;
    };
    // The rounded text decides, not the value: -0.0004 at three decimals is 0.000 and loses its
    // sign, -0.0005001 rounds to -0.001 and keeps it. Dropping the sign leaves the width alone, so
    // "%8.2f" still gives eight characters, and a format that asks for a plus sign gets "+0.00".
    // The double nearest to -0.005 lies slightly beyond it, hence "-0.01".
    const Case cases[] = {
        {"%.3f", -0.0, "0.000"},       {"%.3f", -0.0004, "0.000"},     {"%.3f", -1e-300, "0.000"},
        {"%.3f", 0.0, "0.000"},        {"%.3f", -0.0005001, "-0.001"}, {"%.3f", -1.5, "-1.500"},
        {"%.0f", -0.4, "0"},           {"%8.2f", -0.001, "    0.00"}, {"%+.2f", -0.001, "+0.00"},
        {"%.2f m", -0.0, "0.00 m"},    {"X = %.1f", -0.01, "X = 0.0"}, {"%g", -0.0, "0"},
        {"%.3e", -0.0, "0.000e+00"},   {"%.3e", -1e-5, "-1.000e-05"},  {"%G", -1e-300, "-1E-300"},
        {"%f", -0.0000004, "0.000000"}, {"%.2f", -0.005, "-0.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " of " + std::to_string(c.value));
        // The formatter is checked by itself first, then through both setters, so a setter that
        // went round it would show up here.
        EXPECT_EQ(TExStringGrid::FormatFloatCell(c.format, c.value), c.shown);
        g->FloatFormat = c.format;
        g->SetFloats(2, 2, c.value);
        EXPECT_EQ(g->GetCellEx(2, 2), c.shown);
        g->SetAllFloats(2, 3, c.value);
        EXPECT_EQ(g->Cells(2, 3), c.shown);
    }
    // The sign must also go when the decimal separator is not a point.
    base::SetDecimalSeparator(',');
    EXPECT_EQ(TExStringGrid::FormatFloatCell("%.3f", -0.0), "0,000");
}

TEST_F(CellsTest, DatesAndTimes)
{
    // The format is fixed first because the date texts here are in the order day, month, year.
    base::SetShortDateFormat("dd/mm/yyyy");
    g->SetDates(1, 1, base::EncodeDate(2005, 3, 14));
    EXPECT_EQ(g->GetCellEx(1, 1), base::DateToStr(base::EncodeDate(2005, 3, 14)));
    EXPECT_DOUBLE_EQ(g->GetDates(1, 1), base::EncodeDate(2005, 3, 14));
    // The text has the right shape, but February has no day 31: the read raises instead of rolling
    // over into March. The hour 25 below is refused in the same way.
    g->SetCellEx(1, 1, "31/02/2005");
    EXPECT_THROW(g->GetDates(1, 1), base::EConvertError);
    g->SetCellEx(1, 1, "12:30");
    // Times are compared with a tolerance, as the parsed and the encoded value need not agree to
    // the last bit.
    EXPECT_NEAR(g->GetTimes(1, 1), base::EncodeTime(12, 30, 0, 0), 1e-9);
    g->SetCellEx(1, 1, "25:00");
    EXPECT_THROW(g->GetTimes(1, 1), base::EConvertError);
}

TEST_F(CellsTest, ErrorsOfRangesAndVersion)
{
    try {
        g->GetPrintColWidth(512);
        ADD_FAILURE();
    } catch (const EExGridError& e) {
        EXPECT_STREQ(e.what(), "Columns is not in valid range");
    }
    // Row 6 and column 5 are the first indexes past the end of a grid of 5 x 6 cells.
    EXPECT_THROW(g->SetRowSelect(6, true), EExGridError);
    EXPECT_THROW(g->GetColSelect(5), EExGridError);
    g->SetFixedRows(1);
    // With one fixed row, row 0 is accepted as the sort row and row 1 raises.
    g->SortSettings().SetSortRow(0);
    EXPECT_THROW(g->SortSettings().SetSortRow(1), base::Exception);
}

// Inserting above row 0 must move everything tied to a cell, not just its text: the block over
// columns 1 to 3 and the red of column 4 go from row 0 to row 1, and the new row starts without
// properties and with the default height.
TEST_F(CellsTest, InsertRowsCarriesBlocksAndProperties)
{
    g->MergeCells(1, 0, 3, 1);
    g->SetCellEx(1, 0, "Report");
    g->SetColors(4, 0, clRed);
    g->InsertRows(0, 1);
    EXPECT_EQ(g->RowCount(), 7);
    // Column 3 is the last cell of the block; a merged cell reads the text of the block it belongs
    // to.
    EXPECT_EQ(g->GetCellEx(3, 1), "Report");
    EXPECT_TRUE(g->IsMergedCell(2, 1));
    EXPECT_EQ(g->GetColors(4, 1), clRed);
    EXPECT_FALSE(g->HasCellProperties(1, 0));
    EXPECT_EQ(g->RowHeights(0), g->DefaultRowHeight());
    // A second block in the place the first one left shows that the two are separate: each row
    // keeps its own text.
    g->MergeCells(1, 0, 3, 1);
    g->SetCellEx(1, 0, "Next");
    EXPECT_EQ(g->GetCellEx(2, 0), "Next");
    EXPECT_EQ(g->GetCellEx(2, 1), "Report");
    // Guards: past the end and counts below 1 do nothing; the end itself appends.
    g->InsertRows(8, 1);
    g->InsertRows(2, 0);
    EXPECT_EQ(g->RowCount(), 7);
    g->InsertRows(7, 2);
    EXPECT_EQ(g->RowCount(), 9);
}

TEST_F(CellsTest, RemoveAndClearFreeWhatTheyDrop)
{
    for (int r = 0; r < 6; ++r) g->SetCellEx(0, r, std::to_string(r));
    g->SetColors(1, 2, clRed);
    g->SetColors(1, 3, clBlue);
    g->RemoveRows(6, 1);  // the row count itself is no row
    g->RemoveRows(7, 1);
    EXPECT_EQ(g->RowCount(), 6);
    // Row 3 moves up into row 2 and brings its text "3" and its blue along; the red of the removed
    // row must not stay behind.
    g->RemoveRows(2, 1);
    EXPECT_EQ(g->RowCount(), 5);
    EXPECT_EQ(g->GetCellEx(0, 2), "3");
    EXPECT_EQ(g->GetColors(1, 2), clBlue);
    // Five rows are left, so a count of 99 from row 3 takes rows 3 and 4 and leaves three.
    g->RemoveRows(3, 99);  // the count is clamped
    EXPECT_EQ(g->RowCount(), 3);
    g->SetColWidths(2, 33);
    g->MergeCells(1, 0, 2, 2);
    // The rectangle covers the whole grid of 5 x 3 cells. Texts, properties and the block go,
    // while the row count and the column width of 33 stay.
    g->ClearRect(0, 0, 4, 2);
    EXPECT_EQ(g->RowCount(), 3);
    EXPECT_EQ(g->ColWidths(2), 33);
    EXPECT_FALSE(g->HasCellProperties(1, 0));
    EXPECT_EQ(g->GetCellEx(0, 1), "");
}

TEST_F(CellsTest, ColumnsInsertRemoveAndMergeAlongThem)
{
    g->SetCellEx(1, 1, "b");
    g->SetColors(1, 1, clRed);
    g->InsertCols(1, 1);
    EXPECT_EQ(g->ColCount(), 6);
    EXPECT_EQ(g->GetCellEx(2, 1), "b");
    EXPECT_EQ(g->GetColors(2, 1), clRed);
    EXPECT_FALSE(g->HasCellProperties(1, 1));
    g->RemoveCols(1, 1);
    EXPECT_EQ(g->GetCellEx(1, 1), "b");
    // Equal neighbours below the fixed row become blocks. CellSpan counts the cells beyond the
    // first: 1 for the two rows of A, 2 for the three rows of B, and it gives the same answer from
    // the block's last row, 5.
    const char* col[] = {"h", "A", "A", "B", "B", "B"};
    for (int r = 0; r < 6; ++r) g->SetCellEx(3, r, col[r]);
    g->SetFixedRows(1);
    g->MergeColumnCells(3, true);
    EXPECT_EQ(g->CellSpan(3, 1).Y, 1);
    EXPECT_EQ(g->CellSpan(3, 5).Y, 2);
    g->SplitColumnCells(3);
    EXPECT_FALSE(g->IsMergedCell(3, 1));
    // Without regard to case "abc" and "ABC" are duplicates, so one of the two rows goes and six
    // become five. The first "B" of column 3 thereby moves from row 3 to row 2.
    const char* dup[] = {"h", "abc", "ABC", "x", "y", "z"};
    for (int r = 0; r < 6; ++r) g->SetCellEx(4, r, dup[r]);
    g->RemoveDuplicates(4, false);
    EXPECT_EQ(g->RowCount(), 5);
    int c = -1, r = -1;
    EXPECT_TRUE(g->IsCell("B", c, r));
    EXPECT_EQ(r, 2);
}

TEST_F(CellsTest, RowColourNoneDropsTheCellsProperties)
{
    g->SetFixedCols(1);
    g->SetAlignments(2, 2, taRightJustify);
    // The colour is set on the normal cells; column 0 is fixed and keeps clNone.
    g->SetRowColor(2, clYellow);
    EXPECT_EQ(g->GetColors(3, 2), clYellow);
    EXPECT_EQ(g->GetColors(0, 2), clNone);
    // Taking the colour away removes the whole property record, so the right alignment set earlier
    // is lost as well and reads as the default, left.
    g->SetRowColor(2, clNone);
    EXPECT_EQ(g->GetAlignments(2, 2), taLeftJustify);
    EXPECT_FALSE(g->HasCellProperties(3, 2));
}

TEST_F(CellsTest, HeadersMarksAndFills)
{
    g->SetColCount(2);
    g->SetFixedRows(1);
    ExpectHeadersShown(false);  // "Three" has no column
    g->SetCellEx(1, 2, "hull length");
    // The mark is kept in the cell's text itself, so the text differs until UnHilightInCell takes
    // the mark out again.
    g->HilightInCell(false, 1, 2, "length");
    EXPECT_NE(g->GetCellEx(1, 2), "hull length");
    g->UnHilightInCell(1, 2);
    EXPECT_EQ(g->GetCellEx(1, 2), "hull length");
    // The fill writes column and row into the cell, "1:3" for cell (1, 3).
    g->LinearFill(false);
    EXPECT_EQ(g->GetCellEx(1, 3), "1:3");
    // Two rows from row 3 are rows 3 and 4. The rectangle includes its ends and runs from the
    // first normal column to the last one, 1.
    g->SelectRows(3, 2);
    EXPECT_EQ(g->Selection(), (TGridRect{g->FixedCols(), 3, 1, 4}));
}

TEST_F(CellsTest, RowHeadersFollowTheirListAndClearColumnZero)
{
    g->SetFixedCols(1);
    ExpectHeadersShown(true);
    EXPECT_EQ(g->GetCellEx(0, 2), "Three");
    g->RowHeaders().Add("D");  // the list's own change shows it
    EXPECT_EQ(g->GetCellEx(0, 3), "D");
    // Clearing empties the cells but not the list, so RowHeaderChanged can write the same headers
    // back.
    g->ClearRowHeaders();
    for (int r = 0; r < g->RowCount(); ++r) EXPECT_EQ(g->GetCellEx(0, r), "") << r;
    g->RowHeaderChanged();
    EXPECT_EQ(g->GetCellEx(0, 3), "D");
    g->SetFixedCols(0);
    g->ClearRowHeaders();  // no fixed column: nothing to clear
    EXPECT_EQ(g->GetCellEx(0, 3), "D");
}

TEST_F(CellsTest, FixedSizesReadTheGridAndDefaultRowHeightSizesTheFooter)
{
    g->SetFixedCols(1);
    g->SetColWidths(0, 37);
    EXPECT_EQ(g->GetFixedColWidth(), 37);
    g->SetFixedColWidth(80);  // a design-time act: the run-time widths stay
    EXPECT_EQ(g->FixedColWidth(), 37);
    EXPECT_EQ(g->GetFixedRowHeight(), 21);
    // Unlike the fixed column width, this height takes effect at run time.
    g->SetFixedRowHeight(30);
    EXPECT_EQ(g->GetFixedRowHeight(), 30);
    // One call sets the default row height and the footer's height together.
    g->SetDefRowHeightEx(26);
    EXPECT_EQ(g->GetDefRowHeightEx(), 26);
    EXPECT_EQ(g->DefaultRowHeight(), 26);
    EXPECT_EQ(g->FloatingFooter().Height(), 26);
    EXPECT_EQ(g->GetInplaceEditor(), nullptr);  // not made before the first edit
    g->SetGridLineWidth(2);
    EXPECT_EQ(g->GetGridLineWidth(), 2);
    // Addresses are compared, not pictures: both accessors must give the same object, and the two
    // arrows must be different objects.
    EXPECT_EQ(&g->SortSettings().GetUpGlyph(), &g->SortSettings().UpGlyph());
    EXPECT_EQ(&g->SortSettings().GetDownGlyph(), &g->SortSettings().DownGlyph());
    EXPECT_NE(&g->SortSettings().GetUpGlyph(), &g->SortSettings().GetDownGlyph());
    g->SetWideCells(1, 1, u"\u00e9t\u00e9");
    EXPECT_EQ(g->WideCells(1, 1), u"\u00e9t\u00e9");
}

TEST_F(CellsTest, ControlsOnCellsAreCounted)
{
    auto* ctl = new TPanel(form);
    g->SetCellControls(1, 1, ctl);
    EXPECT_EQ(g->GetCellControls(1, 1), ctl);
    EXPECT_EQ(g->CellControlCount(), 1);
    // Setting null removes the entry, so the count goes back to 0 instead of keeping an empty
    // place.
    g->SetCellControls(1, 1, nullptr);
    EXPECT_EQ(g->CellControlCount(), 0);
    EXPECT_EQ(g->GetCellControls(1, 1), nullptr);
    g->CellControlsUpdate();
}

TEST(GridSupport, IntListsRaiseChangesAndReadText)
{
    // The two constructor numbers come back as the column and row of OnChange, which tells a
    // listener whose list changed.
    TIntList l(3, 4);
    int changes = 0;
    l.OnChange = [&](TIntList*, int c, int r) {
        EXPECT_EQ(c, 3);
        EXPECT_EQ(r, 4);
        ++changes;
    };
    l.SetStrValue("3,-1,20");
    EXPECT_EQ(l.StrValue(), "3,-1,20");
    EXPECT_EQ(l.GetStrValue(), "3,-1,20");
    // Reading a text raises one change for each value added, three here. Insert raises none;
    // Delete and SetItems raise one each, which makes five.
    EXPECT_EQ(changes, 3);
    l.Insert(0, 9);
    EXPECT_EQ(changes, 3);
    l.Delete(0);
    l.SetItems(0, 5);
    EXPECT_EQ(changes, 5);
    EXPECT_THROW(l.SetStrValue("1,x"), base::EConvertError);

    TSortIndexList s;
    // The flag handed to AddIndex is the reverse of the direction read back: 5 goes in with false
    // and reads true, 2 goes in with true and reads false. SetSortDirections reverses its flag in
    // the same way.
    s.AddIndex(5, false);
    s.AddIndex(2, true);
    EXPECT_EQ(s.FindIndex(5), 0);
    EXPECT_TRUE(s.SortDirections(0));
    // ToggleIndex and FindIndex take the column number, 5; the direction calls take the position
    // in the list, 0.
    s.ToggleIndex(5);
    EXPECT_FALSE(s.SortDirections(0));
    EXPECT_EQ(s.FindIndex(7), -1);
    EXPECT_EQ(s.GetSortColumns(1), 2);
    EXPECT_FALSE(s.GetSortDirections(1));
    s.SetSortDirections(1, false);
    EXPECT_TRUE(s.GetSortDirections(1));
    EXPECT_EQ(s.GetSortColumns(1), 2);

    TControlList cl;
    EXPECT_EQ(cl.ControlIndex(1, 1), -1);
    // An entry may have no control. It still takes a position, but HasHandle(nullptr) must not
    // match it.
    cl.AddControl(1, 1, nullptr);
    EXPECT_EQ(cl.ControlIndex(1, 1), 0);
    // This test runs without the fixture, so it has to start the platform itself before it makes a
    // form.
    EnsurePlatform();
    auto* form = Construct<TForm>(Application);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    auto* other = new TPanel(form);
    other->SetParent(form);
    cl.AddControl(2, 2, panel);
    EXPECT_TRUE(cl.HasHandle(panel->Handle()));
    EXPECT_FALSE(cl.HasHandle(other->Handle()));
    EXPECT_FALSE(cl.HasHandle(nullptr));
    // Position 1 is the panel's entry. Removing it leaves the panel alive, as its handle is asked
    // for again on the next line.
    cl.RemoveControl(1);
    EXPECT_FALSE(cl.HasHandle(panel->Handle()));
    form->Free();
    cl.RemoveControl(0);
    EXPECT_EQ(cl.Count(), 0);

    TFilePicture p;
    TBitmap b(4, 4);
    p.DrawPicture(*b.Canvas(), {0, 0, 4, 4});  // no file: nothing
    // A load that fails must not leave the name of the missing file behind.
    EXPECT_THROW(p.SetFileName("/nonexistent/picture.bmp"), base::Exception);
    EXPECT_EQ(p.Filename(), "");
}

TEST_F(CellsTest, FiltersNotifiersAndBands)
{
    // The first request makes the filter for column 3 and the second returns the same one, so the
    // count stays 1.
    TFilterData& f = g->Filter().GetColFilter(3);
    EXPECT_EQ(&g->Filter().GetColFilter(3), &f);
    EXPECT_EQ(g->Filter().Count(), 1);
    TGridChangeNotifier n;
    struct Counter : TGridChangeNotifier {
        int calls = 0;
        void CellsChanged(const TRect&) override { ++calls; }
    } counter;
    std::vector<std::string> order;
    g->OnCellsChanged = [&](TObject*, const TRect&) { order.push_back("event"); };
    g->RegisterNotifier(&counter);
    // Registering the same notifier twice has no further effect: one insert still gives one call.
    g->RegisterNotifier(&counter);
    g->InsertRows(1, 1);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(order.size(), 1u);
    // The counter goes out of scope before TearDown frees the grid, so the grid must let go of it
    // here.
    g->UnRegisterNotifier(&counter);
    EXPECT_EQ(g->Bands().TotalLength(), 2);
    // The total is the primary length plus the other band's 1: first 1 + 1, then 3 + 1.
    g->Bands().SetPrimaryLength(3);
    EXPECT_EQ(g->Bands().TotalLength(), 4);
}

TEST_F(CellsTest, SortSwapsAndThumbTracking)
{
    for (int r = 0; r < 6; ++r) {
        g->SetCellEx(0, r, "a" + std::to_string(r));
        g->SetCellEx(1, r, "b" + std::to_string(r));
    }
    // The row order has to be recorded before a swap, since SortSwapRows keeps it in step:
    // afterwards entry 2 holds 4, the row that now stands there.
    g->InitSortXRef();  // the rows in their order now
    g->SortSwapRows(2, 4);
    EXPECT_EQ(g->GetCellEx(0, 2), "a4");
    EXPECT_EQ(g->GetCellEx(1, 4), "b2");
    EXPECT_EQ(g->PreSortOrder().Items(2), 4);
    EXPECT_EQ(g->SwapCount(), 1);
    g->SortSettings().SingleColumn = true;
    g->SortSettings().Column = 1;
    // The same swap again, now limited to column 1: "b2" returns to row 2 while column 0 keeps
    // "a4" there.
    g->SortSwapRows(2, 4);
    EXPECT_EQ(g->GetCellEx(1, 2), "b2");
    EXPECT_EQ(g->GetCellEx(0, 2), "a4");  // only the sort column moved back

    g->SetRowCount(200);
    g->ScrollSynch = true;
    TMessage m{};
    m.Msg = WM_VSCROLL;
    // The message goes straight to the handler. Dragging the thumb to 127 must bring the end of
    // the 200 rows into view, so the top row is 200 less the visible rows.
    m.WParam = MakeWParam(SB_THUMBTRACK, 127);
    g->WMVScroll(m);
    EXPECT_EQ(g->TopRow(), 200 - g->VisibleRowCount());
}
