// Sorting rows by a column and back, filtering rows and finding cells.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GridWindow.h"
#include "base/DateTime.h"
#include "base/Locale.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImageList.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/FloatingFooter.h"

using namespace platform;
using namespace grid;

namespace {

// Appends a sort key as the application does: the grid's keys with one more.
void AddSortKey(TExStringGrid* g, int col, bool ascending)
{
    // Works on a local list and sets it back, so the first call gives the leading key and later
    // ones break its ties.
    TSortIndexList keys = g->SortIndexes();
    keys.AddIndex(col, ascending);
    g->SetSortIndexes(keys);
}


// Fixture with a header row and five rows of data. The two bolts differ in quantity, 12 and 2,
// which makes the order of ties visible. The quantities include a negative and a decimal, and one
// note is empty.
struct SortTest : ::testing::Test, gridtest::GridWindow {
    void SetUp() override
    {
        Open(500, 300, 3, 6);
        g->SetFixedCols(0);
        const char* rows[][3] = {{"Name", "Qty", "Note"}, {"bolt", "12", "b"}, {"nut", "-3", ""},
                                 {"Axle", "100", "a"}, {"cam", "7.5", "c"}, {"bolt", "2", "d"}};
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 3; ++c) g->SetCells(c, r, rows[r][c]);
    }
    void TearDown() override { Close(); }
    // Joins the texts of a column from row 1 down to the present last row. Hidden rows drop out of
    // the result, while a footer row would be part of it.
    std::string Column(int c)
    {
        std::string s;
        for (int r = 1; r < g->RowCount(); ++r) s += g->GetCellEx(c, r) + (r + 1 < g->RowCount() ? "," : "");
        return s;
    }
};

}  // namespace

TEST_F(SortTest, ByColumnBothWaysAndBack)
{
    struct Case {
        int col;
        TSortDirection dir;
        bool blanksLast;
        std::string want;  // column 0 afterwards
    } cases[] = {
        {1, sdAscending, false, "nut,bolt,cam,bolt,Axle"},   // numbers as numbers
        {1, sdDescending, false, "Axle,bolt,cam,bolt,nut"},
        {0, sdAscending, false, "Axle,bolt,bolt,cam,nut"},   // bytes: capitals first, ties by the next column
        {2, sdAscending, true, "Axle,bolt,cam,bolt,nut"},    // the empty cell last
    };
    // Sorting by quantity gives -3, 2, 7.5, 12, 100, so the first bolt in the first case is the
    // one with 2. Each round ends by undoing its sort, so all cases start from the same order.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.want);
        g->SortSettings().Column = k.col;
        g->SortSettings().Direction = k.dir;
        g->SortSettings().IgnoreBlanks = k.blanksLast;
        g->SortSettings().BlankPos = k.blanksLast ? blLast : blFirst;
        g->InitSortXRef();
        g->QSort();
        EXPECT_EQ(Column(0), k.want);
        EXPECT_EQ(g->Cells(0, 0), "Name");  // the fixed row stays
        g->QUnSort();
        EXPECT_EQ(Column(0), "bolt,nut,Axle,cam,bolt");
        // Column 0 alone could not tell whether the two bolts had changed places; their quantities
        // can.
        EXPECT_EQ(Column(1), "12,-3,100,7.5,2");
    }
}

// First hides the rows that fail one condition, then asks MatchFilter about single rows to show
// how two conditions combine.
TEST_F(SortTest, FilterHidesFailingRows)
{
    TFilterData& f = g->Filter().Add();
    f.Column = 1;
    f.Condition = ">5";
    std::vector<short> progress;
    g->OnFilterProgress = [&](TObject*, short p) { progress.push_back(p); };
    g->ApplyFilter();
    // The quantities 12, 100 and 7.5 pass and -3 and 2 fail, so three rows are left besides the
    // header.
    EXPECT_EQ(g->RowCount(), 4);
    EXPECT_EQ(Column(0), "bolt,Axle,cam");
    EXPECT_EQ(progress.back(), 100);
    // The rows come back before the single checks below, so row numbers again mean the original
    // rows.
    g->UnHideRowsAll();
    TFilterData& o = g->Filter().Add();
    o.Column = 0;
    o.Condition = "n*";
    o.Operation = foOR;
    EXPECT_FALSE(g->MatchFilter(2));  // the first condition stops at a failure
    // With this operation on the first condition its failure no longer ends the test, and the
    // second condition gets its turn.
    g->Filter().Items(0).Operation = foNONE;
    EXPECT_TRUE(g->MatchFilter(2));   // -3 fails, "nut" matches
    EXPECT_TRUE(g->MatchFilter(3));
    // Row 5 is bolt with 2: it is not above 5 and does not begin with n, so both conditions fail.
    EXPECT_FALSE(g->MatchFilter(5));
}

// With no flags the search ignores case, goes down the columns and leaves out the fixed cells. A
// result of -1, -1 means that nothing was found.
TEST_F(SortTest, FindWalksTheCells)
{
    using G = TExStringGrid;
    EXPECT_EQ(g->FindFirst("BOLT", 0), (TPoint{0, 1}));
    EXPECT_EQ(g->FindNext(), (TPoint{0, 5}));
    EXPECT_EQ(g->FindNext(), (TPoint{-1, -1}));
    EXPECT_EQ(g->FindFirst("bolt", G::fnMatchCase | G::fnMatchFull), (TPoint{0, 1}));
    EXPECT_EQ(g->FindFirst("BOLT", G::fnMatchCase), (TPoint{-1, -1}));
    EXPECT_EQ(g->FindFirst("c", G::fnDirectionLeftRight | G::fnMatchStart), (TPoint{0, 4}));
    // Going by rows or by columns, cam in column 0 is met before the note c in the same row, so
    // both directions agree here.
    EXPECT_EQ(g->FindFirst("c", G::fnMatchStart), (TPoint{0, 4}));
    EXPECT_EQ(g->FindFirst("Name", G::fnMatchFull), (TPoint{-1, -1}));  // fixed row left out
    EXPECT_EQ(g->FindFirst("Name", G::fnMatchFull | G::fnIncludeFixed), (TPoint{0, 0}));
    // Row 1 is read from the left: bolt does not fit the pattern, 12 does. The flag for going to
    // the match also makes it the current cell, which the check of the column shows.
    EXPECT_EQ(g->FindFirst("1*", G::fnMatchRegular | G::fnDirectionLeftRight | G::fnAutoGoto), (TPoint{1, 1}));
    EXPECT_EQ(g->Col(), 1);
    EXPECT_EQ(g->FindFirst("BOLT", G::fnBackward), (TPoint{0, 5}));
}

TEST_F(SortTest, IndexedSortNeedsIndexesAndFollowsEachKeysDirection)
{
    g->InitSortXRef();
    // The inner handler checks the message and throws the exception on, so that the outer check
    // can still test its type.
    EXPECT_THROW(
        {
            try {
                g->QSortIndexed();
            } catch (const EExGridError& e) {
                EXPECT_STREQ(e.what(), "No indexes specified for indexed sort");
                throw;
            }
        },
        EExGridError);
    EXPECT_EQ(Column(0), "bolt,nut,Axle,cam,bolt");  // nothing changed
    AddSortKey(g, 0, true);   // name up
    AddSortKey(g, 1, false);  // then quantity down
    g->SortSettings().Full = true;
    g->QSortIndexed();
    // The names go up first. The two bolts tie and the second key puts the larger quantity first,
    // 12 before 2.
    EXPECT_EQ(Column(0), "Axle,bolt,bolt,cam,nut");
    EXPECT_EQ(Column(1), "100,12,2,7.5,-3");
    EXPECT_EQ(g->SortIndexes().Count(), 2);  // kept
}

// The rows under each expanded node are sorted among themselves, while the node rows G1 and G2
// keep their places.
TEST_F(SortTest, GroupSortOrdersTheChildrenOfEachExpandedNodeApart)
{
    g->SetRowCount(9);
    const char* names[] = {"", "G1", "c", "a", "b", "G2", "z", "y", "x"};
    for (int r = 1; r < 9; ++r) g->SetCells(1, r, names[r]);
    g->AddNode(1, 4);  // rows 1..4
    g->AddNode(5, 4);  // rows 5..8
    g->SortSettings().Column = 1;
    g->SortSettings().Direction = sdAscending;
    g->QSortGroup();
    EXPECT_EQ(Column(1), "G1,a,b,c,G2,x,y,z");
    EXPECT_TRUE(g->IsNode(1));
    EXPECT_TRUE(g->IsNode(5));
    // a contracted node's rows are left alone
    g->ContractNode(5);
    // The second node is contracted now, so the descending sort turns only a, b, c round. After
    // expanding it again, x, y, z must still be in ascending order.
    g->SortSettings().Direction = sdDescending;
    g->QSortGroup();
    g->ExpandNode(5);
    EXPECT_EQ(Column(1), "G1,c,b,a,G2,x,y,z");
}

TEST_F(SortTest, FilterActiveHidesFailingRowsAndShowsThemAgain)
{
    g->SetFixedRows(1);
    TFilterData& f = g->Filter().Add();
    f.Column = 1;
    f.Condition = ">5";
    g->SetFilterActive(true);
    EXPECT_TRUE(g->FilterActive());
    EXPECT_EQ(g->RowCount(), 4);
    EXPECT_EQ(Column(0), "bolt,Axle,cam");
    EXPECT_EQ(g->Cells(0, 0), "Name");  // the fixed row stays
    EXPECT_EQ(g->FixedRows(), 1);
    // Setting the same value again must not filter the rows a second time; the count stays at the
    // header and three rows.
    g->SetFilterActive(true);  // no change: applied once
    EXPECT_EQ(g->RowCount(), 4);
    g->SetFilterActive(false);
    EXPECT_EQ(g->RowCount(), 6);
    EXPECT_EQ(Column(0), "bolt,nut,Axle,cam,bolt");
    EXPECT_EQ(g->FixedRows(), 1);
}

TEST_F(SortTest, SortStylesCompareByTheirOwnRules)
{
    // The three texts go into rows 1 to 3 of column 2. In the financial case "1,200" is one text
    // worth 1200, so the wanted string holds 12, 999 and 1,200. The text 02/01/2000 is 2 January
    // in the European style but 1 February in the American one.
    struct Case {
        TSortStyle style;
        std::vector<std::string> texts;
        std::string want;  // ascending, joined by ","
    } cases[] = {
        {ssAlphabetic, {"b", "B", "a"}, "B,a,b"},
        {ssAlphaNoCase, {"b", "C", "a"}, "a,b,C"},
        {ssNumeric, {"10", "9", "-1"}, "-1,9,10"},
        {ssFinancial, {"1,200", "999", "12"}, "12,999,1,200"},
        {ssHTML, {"<b>c</b>", "b", "<i>a</i>"}, "<i>a</i>,b,<b>c</b>"},
        {ssShortDateEU, {"02/01/2000", "01/02/2000", "31/12/1999"}, "31/12/1999,02/01/2000,01/02/2000"},
        {ssShortDateUS, {"02/01/2000", "01/02/2000", "12/31/1999"}, "12/31/1999,01/02/2000,02/01/2000"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.want);
        g->SetRowCount(4);
        for (int r = 1; r < 4; ++r) g->SetCells(2, r, k.texts[std::size_t(r - 1)]);
        // The handler dictates the style for the column, so the outcome does not depend on what
        // the cell texts look like.
        g->OnGetFormat = [&](TObject*, int, TSortStyle& s, std::string&, std::string&) { s = k.style; };
        g->SortSettings().Column = 2;
        g->SortSettings().Direction = sdAscending;
        g->QSort();
        EXPECT_EQ(Column(2), k.want);
    }
}

TEST_F(SortTest, CheckBoxAndImageStylesSortByStateAndImageKey)
{
    g->SetRowCount(4);
    g->AddCheckBox(2, 1, true, false);
    g->AddCheckBox(2, 2, false, false);
    g->AddCheckBox(2, 3, true, false);
    g->SetCells(0, 1, "on1");
    g->SetCells(0, 2, "off");
    g->SetCells(0, 3, "on2");
    g->OnGetFormat = [&](TObject*, int, TSortStyle& s, std::string&, std::string&) { s = ssCheckBox; };
    g->SortSettings().Column = 2;
    g->QSort();
    // Unchecked sorts before checked, and the two checked rows keep their order.
    EXPECT_EQ(Column(0), "off,on1,on2");
    // image keys: bitmaps shared by two cells give equal keys; cells without images -1
    TBitmap shared, other;
    g->AddBitmap(2, 1, &shared, false, haLeft, vaTop);
    g->AddBitmap(2, 2, &other, false, haLeft, vaTop);
    g->AddBitmap(2, 3, &shared, false, haLeft, vaTop);
    // Keys are compared with one another and not with fixed numbers, since the test leaves open
    // which of the two bitmaps gets the lower one.
    EXPECT_EQ(g->GetCellImageIdx(2, 1), g->GetCellImageIdx(2, 3));
    EXPECT_NE(g->GetCellImageIdx(2, 1), g->GetCellImageIdx(2, 2));
    EXPECT_EQ(g->GetCellImageIdx(1, 1), -1);
    g->OnGetFormat = [&](TObject*, int, TSortStyle& s, std::string&, std::string&) { s = ssImages; };
    g->QSort();
    // Equal keys must end up next to each other. If rows 1 and 2 match, the shared pair came
    // first; otherwise it has to be in rows 2 and 3.
    const bool sharedFirst = g->GetCellImageIdx(2, 1) == g->GetCellImageIdx(2, 2);
    EXPECT_EQ(g->GetCellImageIdx(2, sharedFirst ? 1 : 2), g->GetCellImageIdx(2, sharedFirst ? 2 : 3));
    EXPECT_LE(g->GetCellImageIdx(2, 1), g->GetCellImageIdx(2, 3));
}

TEST_F(SortTest, FindWrapsAfterTheLastMatchAndFindsEmptyCellsAndWideText)
{
    using G = TExStringGrid;
    g->FindFirst("BOLT", 0);
    g->FindNext();
    EXPECT_EQ(g->FindNext(), (TPoint{-1, -1}));
    EXPECT_EQ(g->FindNext(), (TPoint{0, 1}));  // starts again from the first cell
    // Two double quotes look for an empty cell. Row 2, the nut, has no note.
    EXPECT_EQ(g->FindFirst("\"\"", 0), (TPoint{2, 2}));  // the first empty normal cell
    // The last row becomes a footer, which takes the second bolt in row 5 out of the search.
    g->SetFixedFooters(1);
    EXPECT_EQ(g->FindFirst("bolt", G::fnMatchFull | G::fnMatchCase), (TPoint{0, 1}));
    EXPECT_EQ(g->FindNext(), (TPoint{-1, -1}));  // the footer row is left out
    // Tags are ignored in the cells but not in the text looked for; otherwise this would search
    // for A and find Axle.
    EXPECT_EQ(g->FindFirst("<B>A", G::fnIgnoreHTMLTags), (TPoint{-1, -1}));
    g->SetCells(2, 3, "<b>abc</b>");
    EXPECT_EQ(g->FindFirst("ABC", G::fnIgnoreHTMLTags | G::fnMatchFull), (TPoint{2, 3}));
    g->SetWideCells(2, 4, u"\u0416\u0436x");
    // A start of -1, -1 searches from the beginning. The text stands in the middle of the cell, so
    // a partial match finds it and the match at the start below does not.
    EXPECT_EQ(g->FindWide(TPoint{-1, -1}, u"\u0436x", 0), (TPoint{2, 4}));
    EXPECT_EQ(g->FindWide(TPoint{-1, -1}, u"\u0436x", G::fnMatchStart), (TPoint{-1, -1}));
    EXPECT_EQ(g->FindWide(TPoint{-1, -1}, u"\u0416\u0436x", G::fnMatchFull), (TPoint{2, 4}));
}

TEST_F(SortTest, RangeSortsSortLineAndSearch)
{
    g->SortSettings().Direction = sdAscending;
    // Rows 1 and 5, the two bolts, are outside the range and stay put. Between them nut, Axle, cam
    // become Axle, cam, nut.
    g->QuickSort(0, 2, 4);  // only rows 2..4
    EXPECT_EQ(Column(0), "bolt,Axle,cam,nut,bolt");
    AddSortKey(g, 1, false);  // quantity down
    g->QuickSortIndexed(1, 5);
    EXPECT_EQ(Column(1), "100,12,7.5,2,-3");
    // Row 1 now has 100 and row 2 has 12. The result is already turned round for the descending
    // key: -1 means that row 1 belongs in front.
    EXPECT_EQ(g->CompareLineIndexed(0, 1, 2), -1);
    EXPECT_EQ(g->CompareLineIndexed(0, 2, 1), 1);
    // SortLine swaps a pair out of the last sort's order and says so
    EXPECT_TRUE(g->SortLine(1, 1, 2));  // ascending: 100 before 12 is out of order
    EXPECT_EQ(g->Cells(1, 1), "12");
    // The pair is in order after the swap, so the same call has nothing to do and returns false.
    EXPECT_FALSE(g->SortLine(1, 1, 2));
    // lookup in column 1 while the sort column is not shown
    EXPECT_EQ(g->Search("10"), 2);
    EXPECT_EQ(g->Search("X"), -1);
    // From here Search looks in the sort column, now column 0, instead of column 1.
    g->SortSettings().SetShow(true);
    g->SortSettings().Column = 0;
    g->SetCells(0, 3, "<b>Cam</b>");
    EXPECT_EQ(g->Search("CA"), 3);  // tags stripped, any case
}

TEST_F(SortTest, RowSortsKeepTiesInOrderAndStartAtTheirIndexEntry)
{
    // without Full only the sort column counts: the two bolts keep their order either way
    g->SortSettings().Full = false;
    // Set up before the first sort, since QuickSortRowsRef has to return the rows to the order
    // they have here.
    g->InitSortXRef();
    struct Case {
        TSortDirection dir;
        std::string want;  // column 1 afterwards
    } cases[] = {{sdAscending, "100,12,2,7.5,-3"}, {sdDescending, "-3,7.5,12,2,100"}};
    // Going up or down by name, the bolt with 12 stays in front of the one with 2. A descending
    // sort therefore is not just the ascending result reversed.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.want);
        g->SortSettings().Direction = k.dir;
        g->QuickSortRows(0, 1, 5);
        EXPECT_EQ(Column(1), k.want);
        g->QuickSortRowsRef(0, 1, 5);  // back to the order before any sort
        EXPECT_EQ(Column(1), "12,-3,100,7.5,2");
    }
    // the indexed sort from entry 1 leaves entry 0 out
    g->SortSettings().Full = true;
    AddSortKey(g, 0, true);
    AddSortKey(g, 1, false);  // quantity down
    // Starting at entry 1 sorts by quantity alone, from 100 down to -3, without regard to the
    // names. The call from entry 0 further down uses the name first and the quantity for ties.
    g->QuickSortRowsIndexed(1, 1, 5);
    EXPECT_EQ(Column(1), "100,12,7.5,2,-3");
    g->QuickSortRowsIndexed(0, 1, 5);
    EXPECT_EQ(Column(0), "Axle,bolt,bolt,cam,nut");
    EXPECT_EQ(Column(1), "100,12,2,7.5,-3");
}

TEST_F(SortTest, ImageStyleSortsByTheImageIndexBothWays)
{
    TImageList images(8, 8);
    g->SetImages(&images);
    // The entry for row 2 is a filler that the loop skips. The keys are 2 for the first bolt, -1
    // for nut, 1 for Axle, 3 for cam and 0 for the last bolt, so the ascending order begins with
    // nut and then the last bolt.
    const int index[] = {0, 2, 0, 1, 3, 0};  // by row; row 2 gets no image (key -1)
    for (int r = 1; r < 6; ++r)
        if (r != 2) g->AddImageIdx(2, r, index[r], haLeft, vaTop);
    g->OnGetFormat = [&](TObject*, int, TSortStyle& s, std::string&, std::string&) { s = ssImages; };
    g->SortSettings().Column = 2;
    g->SortSettings().Direction = sdAscending;
    g->QSort();
    EXPECT_EQ(Column(0), "nut,bolt,Axle,bolt,cam");
    g->SortSettings().Direction = sdDescending;
    g->QSort();
    EXPECT_EQ(Column(0), "cam,bolt,Axle,bolt,nut");
    int i = -1;
    // After the descending sort row 1 is cam, and its image has come along.
    EXPECT_TRUE(g->GetImageIdx(2, 1, i));
    EXPECT_EQ(i, 3);  // the graphics move with their rows
}

TEST_F(SortTest, DatesReadWithTheDateFormatInForce)
{
    // The format settings are shared by the whole program, so they are put back at the end for the
    // tests that follow.
    const base::TFormatSettings saved = base::FormatSettings();
    struct Case {
        const char* format;
        bool automatic;  // style chosen from the cell, else ssDate
        std::vector<std::string> texts;
        std::string want;
    } cases[] = {
        {"mm/dd/yyyy", false, {"02/01/2000", "01/02/2000", "12/31/1999"}, "12/31/1999,01/02/2000,02/01/2000"},
        {"mm/dd/yyyy", true, {"02/01/2000", "01/02/2000", "12/31/1999"}, "12/31/1999,01/02/2000,02/01/2000"},
        {"dd/mm/yyyy", false, {"02/01/2000", "01/02/2000", "31/12/1999"}, "31/12/1999,02/01/2000,01/02/2000"},
        {"dd/mm/yyyy", true, {"02/01/2000", "01/02/2000", "31/12/1999"}, "31/12/1999,02/01/2000,01/02/2000"},
        {"yyyy/mm/dd", false, {"2000/02/01", "2000/01/02", "1999/12/31"}, "1999/12/31,2000/01/02,2000/02/01"},
        // a time after the date counts; a text that is no date counts as 0
        {"mm/dd/yyyy", false, {"01/02/2000 10:00", "01/02/2000 09:30", "x"}, "x,01/02/2000 09:30,01/02/2000 10:00"},
    };
    // The same texts are sorted under different formats: 01/02/2000 is 2 January with the month
    // first and 1 February with the day first, which changes its place against 02/01/2000.
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.format) + (k.automatic ? " automatic" : " ssDate"));
        base::SetShortDateFormat(k.format);
        g->SetRowCount(4);
        for (int r = 1; r < 4; ++r) g->SetCells(2, r, k.texts[std::size_t(r - 1)]);
        g->SortSettings().AutoFormat = true;
        // Without a handler the style is worked out from the cell. The handler must be removed
        // explicitly, because the previous case may have left one that answers ssDate.
        g->OnGetFormat = nullptr;
        if (!k.automatic) g->OnGetFormat = [](TObject*, int, TSortStyle& s, std::string&, std::string&) { s = ssDate; };
        g->SortSettings().Column = 2;
        g->SortSettings().Direction = sdAscending;
        g->QSort();
        EXPECT_EQ(Column(2), k.want);
    }
    base::SetFormatSettings(saved);
}

TEST_F(SortTest, CaseInsensitiveStylesCompareAsEachStyleSays)
{
    auto wide = [](const std::u16string& s) { return s; };
    struct Case {
        TSortStyle style;
        std::vector<std::u16string> texts;  // written as wide cells
        std::u16string want;
    } cases[] = {
        // locale-aware, case ignored: Cyrillic and accented letters by the alphabet
        {ssUnicode, {u"\u0411\u044b\u043a", u"\u0430\u0442\u043e\u043c", u"\u0432\u0430\u043b"},
         u"\u0430\u0442\u043e\u043c,\u0411\u044b\u043a,\u0432\u0430\u043b"},
        {ssUnicode, {u"zoo", u"\u00c9tape", u"apple"}, u"apple,\u00c9tape,zoo"},
    };
    // By code value a capital Cyrillic letter would come before the small ones and the accented
    // capital after z. The wanted orders follow the alphabet instead.
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.style));
        g->SetRowCount(4);
        for (int r = 1; r < 4; ++r) g->SetWideCells(2, r, wide(k.texts[std::size_t(r - 1)]));
        g->OnGetFormat = [&](TObject*, int, TSortStyle& s, std::string&, std::string&) { s = k.style; };
        g->SortSettings().Column = 2;
        g->SortSettings().Direction = sdAscending;
        g->QSort();
        std::u16string got;
        for (int r = 1; r < 4; ++r) got += g->GetWideCells(2, r) + (r < 3 ? u"," : u"");
        EXPECT_TRUE(got == k.want);
    }
    // the narrow styles on Windows-1252 texts
    struct Narrow {
        // The accented letter is the single byte C9. The escape ends there because the t after it
        // is no hexadecimal digit; a letter from a to f in that place would be read as part of it.
        TSortStyle style;
        std::vector<std::string> texts;
        std::string want;
    } narrow[] = {
        {ssAnsiAlphaNoCase, {"zoo", "\xC9tape", "apple"}, "apple,\xC9tape,zoo"},
        {ssAnsiAlphaNoCase, {"b", "A", "C"}, "A,b,C"},
        {ssAnsiAlphaCase, {"zoo", "\xC9tape", "apple"}, "apple,\xC9tape,zoo"},
        {ssAnsiAlphaCase, {"b", "B", "a"}, "a,b,B"},  // case only breaks the tie
        {ssAlphaNoCase, {"zoo", "\xC9tape", "apple"}, "apple,zoo,\xC9tape"},  // a to z only
    };
    // The last case folds only plain letters, so the byte C9 stays above z and its word comes
    // last, while the two Ansi styles place it between apple and zoo.
    for (const Narrow& k : narrow) {
        SCOPED_TRACE(k.want);
        g->SetRowCount(4);
        for (int r = 1; r < 4; ++r) g->SetCells(2, r, k.texts[std::size_t(r - 1)]);
        g->OnGetFormat = [&](TObject*, int, TSortStyle& s, std::string&, std::string&) { s = k.style; };
        g->SortSettings().Column = 2;
        g->SortSettings().Direction = sdAscending;
        g->QSort();
        EXPECT_EQ(Column(2), k.want);
    }
}

// The fixed column holds row labels. With NormalCellsOnly set, a sort and its undoing move the
// other cells and leave the labels; without it the labels show which row went where.
TEST_F(SortTest, NormalCellsOnlyKeepsTheRowLabels)
{
    g->SetFixedCols(1);
    for (int r = 1; r < 6; ++r) g->SetCells(0, r, "L" + std::to_string(r));
    g->SortSettings().Column = 1;
    g->SortSettings().Direction = sdAscending;
    g->SortSettings().NormalCellsOnly = true;
    g->QSort();
    EXPECT_EQ(Column(1), "-3,2,7.5,12,100");
    EXPECT_EQ(Column(0), "L1,L2,L3,L4,L5");
    g->QUnSort();
    EXPECT_EQ(Column(1), "12,-3,100,7.5,2");
    EXPECT_EQ(Column(0), "L1,L2,L3,L4,L5");
    g->SortSettings().NormalCellsOnly = false;  // the labels go with their rows
    g->QSort();
    // The quantities in rising order are -3, 2, 7.5, 12 and 100, and they came from rows 2, 5, 4,
    // 1 and 3.
    EXPECT_EQ(Column(0), "L2,L5,L4,L1,L3");
}

// After a sort the current row either follows its data or keeps its index. In the first case Axle
// takes the current row from 3 to 1 without an event; in the second, row 3 stays current but holds
// other data, so the update is raised as 3, 3.
TEST_F(SortTest, CurrentRowAndRowUpdateAfterSort)
{
    struct Case {
        bool moveRow;
        int wantRow;       // the current row after sorting by name, "Axle" having been current at 3
        bool wantUpdate;   // OnRowUpdate raised
    } cases[] = {{true, 1, false}, {false, 3, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.moveRow);
        // The second round starts from the sorted rows of the first, so the order is undone before
        // Axle is looked for in row 3.
        g->QUnSort();
        ASSERT_EQ(g->Cells(0, 3), "Axle");
        g->SetRow(3);
        g->Navigation.MoveRowOnSort = k.moveRow;
        std::vector<std::pair<int, int>> updates;
        // The handler is attached after the current row is set, so that this move is not recorded
        // as an update.
        g->OnRowUpdate = [&](TObject*, int o, int n) { updates.emplace_back(o, n); };
        g->SortSettings().Column = 0;
        g->SortSettings().Direction = sdAscending;
        g->InitSortXRef();
        g->QSort();
        EXPECT_EQ(Column(0), "Axle,bolt,bolt,cam,nut");
        EXPECT_EQ(g->Row(), k.wantRow);
        if (k.wantUpdate) {
            ASSERT_EQ(updates.size(), 1u);  // also when the current row keeps its index
            EXPECT_EQ(updates[0], std::make_pair(3, 3));
        } else {
            EXPECT_TRUE(updates.empty());
        }
        // The handler refers to the list of this round, which is about to go out of scope, while
        // the grid lives on into the next round.
        g->OnRowUpdate = nullptr;
    }
}

// The total in the last row must be worked out anew whenever rows are hidden or shown, without a
// further call from the test.
TEST_F(SortTest, FooterTotalsFollowTheVisibleRows)
{
    g->SetRowCount(7);  // the last row holds the totals
    g->FloatingFooter().SetVisible(true);
    g->FloatingFooter().SetColumnCalc(1, acSUM);
    g->CalcFooter(-1);
    // 12 - 3 + 100 + 7.5 + 2 = 118.5.
    EXPECT_DOUBLE_EQ(g->GetFloats(1, 6), 118.5);
    TFilterData& f = g->Filter().Add();
    f.Column = 1;
    f.Condition = ">5";
    // The steps run in order on one grid, each starting from the state the last one left. The
    // filter keeps 12, 100 and 7.5, which is 119.5; hiding row 3 takes off 100; hiding rows 1 and
    // 5 takes off 12 and 2, leaving 104.5.
    struct Step {
        const char* what;
        std::function<void()> act;
        double want;
    } steps[] = {
        {"filter on", [&] { g->SetFilterActive(true); }, 119.5},
        {"filter off", [&] { g->SetFilterActive(false); }, 118.5},
        {"hide a row", [&] { g->HideRow(3); }, 18.5},
        {"show it", [&] { g->UnHideRow(3); }, 118.5},
        {"hide two", [&] { TIntList l; l.Add(1); l.Add(5); g->HideRowList(l); }, 104.5},
        {"show all", [&] { g->UnHideRowsAll(); }, 118.5},
        {"filter hiding every row", [&] { f.Condition = ">1000"; g->SetFilterActive(true); }, 0},
        {"and off", [&] { g->SetFilterActive(false); }, 118.5},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        // Hidden rows lower the row count, so the footer's index is asked for after each step.
        EXPECT_DOUBLE_EQ(g->GetFloats(1, g->RowCount() - 1), s.want);
    }
    EXPECT_EQ(g->RowCount(), 7);
}

TEST(GridFind, TheSearchBeginsJustAfterTheStartCell)
{
    using G = TExStringGrid;
    gridtest::GridWindow w;
    w.Open(400, 300, 4, 4);  // one fixed column and row; normal cells (1..3, 1..3)
    // Normal cells hold v with column and row, such as v23, and fixed cells hold f. A search for v
    // fits all normal cells, so the result is simply the first cell looked at.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) w.g->SetCells(c, r, c == 0 || r == 0 ? "f" : "v" + std::to_string(c * 10 + r));
    const TExStringGrid::TFindParameters lr = G::fnDirectionLeftRight, back = G::fnBackward;
    struct Case {
        TPoint start;
        TExStringGrid::TFindParameters params;
        TPoint want;
    } cases[] = {
        {{-1, -1}, 0, {1, 1}},            {{-1, -1}, lr, {1, 1}},
        {{-1, -1}, back, {3, 3}},         {{-1, -1}, back | lr, {3, 3}},
        {{0, 0}, 0, {1, 1}},              {{0, 0}, lr, {1, 1}},            // fixed corner: outside both bounds
        {{4, 4}, back, {3, 3}},           {{4, 4}, back | lr, {3, 3}},     // beyond the end
        {{4, 4}, 0, {1, 1}},
        {{1, 1}, 0, {1, 2}},              {{1, 1}, lr, {2, 1}},            // inside: the next cell
        {{2, 2}, back, {2, 1}},           {{2, 2}, back | lr, {1, 2}},
        {{1, 1}, back, {-1, -1}},         {{3, 3}, 0, {-1, -1}},
        {{1, 3}, 0, {2, 1}},              {{3, 1}, lr, {1, 2}},            // on to the next column / row
        {{2, 1}, back, {1, 3}},           {{1, 2}, back | lr, {3, 1}},
        {{0, 2}, lr, {1, 2}},             {{0, 2}, back | lr, {3, 1}},     // a fixed column
        {{2, 0}, 0, {2, 1}},              {{2, 0}, lr, {1, 1}},            // a fixed row
        {{4, 2}, back | lr, {3, 2}},      {{4, 2}, lr, {1, 3}},            // right of the last column
    };
    // From inside the grid the start cell itself is passed over: from 1,1 the search goes to 1,2
    // by columns or 2,1 by rows. At the last cell in the given direction it ends with -1, -1 and
    // does not wrap round.
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "start " << k.start.X << "," << k.start.Y << " params " << k.params);
        EXPECT_EQ(w.g->Find(k.start, "v", k.params), k.want);
    }
    // From an outside start the nearest normal cell must not be skipped: v11 and v33 stand in one
    // cell each, at the very corner where the search begins.
    EXPECT_EQ(w.g->Find(TPoint{0, 0}, "v11", 0), (TPoint{1, 1}));
    EXPECT_EQ(w.g->Find(TPoint{0, 1}, "v11", lr), (TPoint{1, 1}));
    EXPECT_EQ(w.g->Find(TPoint{9, 9}, "v33", back), (TPoint{3, 3}));
    w.Close();
}

// SortByColumn compares the one column alone. Tied rows stay as they were in both directions, and
// the row update event is not raised.
TEST_F(SortTest, SortByColumnKeepsTiedRowsInOrderAndRaisesNoEvent)
{
    g->SetCells(0, 3, "bolt");  // three rows tied on column 0: bolt/12, bolt/100, bolt/2
    int updates = 0;
    g->OnRowUpdate = [&](TObject*, int, int) { ++updates; };
    g->SortSettings().Direction = sdAscending;
    g->SortSettings().AutoFormat = false;
    g->SortByColumn(0);
    EXPECT_EQ(Column(0), "bolt,bolt,bolt,cam,nut");
    EXPECT_EQ(Column(1), "12,100,2,7.5,-3");  // ties keep their order, no next-column break
    g->SortSettings().Direction = sdDescending;
    // This sort starts from the ascending result. The three bolts stay as 12, 100, 2 and are not
    // turned round with the rest.
    g->SortByColumn(0);
    EXPECT_EQ(Column(0), "nut,cam,bolt,bolt,bolt");
    EXPECT_EQ(Column(1), "-3,7.5,12,100,2");
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(g->Cells(0, 0), "Name");
}
