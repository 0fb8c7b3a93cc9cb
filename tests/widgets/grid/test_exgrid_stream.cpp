// The grid text file, its stream form and the binary grid stream: round trips, refusals
// that leave the grid alone, and mutated input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "GridWindow.h"
#include "platform/Streaming.h"
#include "base/FileUtils.h"
#include "platform/system/Clipboard.h"
#include "support/TestSupport.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExGridStreamRecords.h"
#include "widgets/grid/ExUtil.h"

using namespace platform;
using namespace grid;
using testsupport::TempDir;

namespace {

// Texts with characters that can collide with the file's own syntax: line breaks, tab, backspace,
// escape, commas, a quote and a text that looks like a width line. They fill the 4 x 4 grid row by
// row, so index 4 is cell (0, 1) and index 5 is cell (1, 1), and later tests rely on these places.
const std::vector<std::string> kTexts = {
    "plain", "two\r\nlines", "tab\there", "tab\tand\r\nbreak", "lone\nlf", "bs\x08", "\x1b" "esc", "a,b,c", "",
    "cw 1,2", "q\"uote",
};

// The source grid g is 4 x 4 and filled with kTexts. Tests that load usually do so into a second
// window of another size, so that a match cannot come from what was there before.
struct StreamTest : ::testing::Test, gridtest::GridWindow {
    TempDir dir{"gridstream"};
    void SetUp() override { OpenWithTexts(4, 4, kTexts); }
    void TearDown() override { Close(); }
    // The counts go first, so grids of different shape never compare equal. Only counts and texts
    // are taken; widths, merges, colours and other properties need checks of their own.
    std::vector<std::string> Snapshot(TExStringGrid& x)
    {
        std::vector<std::string> s{std::to_string(x.ColCount()) + "," + std::to_string(x.RowCount())};
        for (int r = 0; r < x.RowCount(); ++r)
            for (int c = 0; c < x.ColCount(); ++c) s.push_back(x.Cells(c, r));
        return s;
    }
};

}  // namespace

TEST_F(StreamTest, FoldingGivesEveryTextBack)
{
    for (const std::string& t : kTexts) {
        // The file keeps one record per line, so a folded text must hold no line break at all, not
        // even a lone one.
        const std::string f = LfToFile(t);
        EXPECT_EQ(f.find_first_of("\r\n"), std::string::npos) << t;
        EXPECT_EQ(FileToLf(f, true), t);
    }
}

TEST_F(StreamTest, TextFileRoundTrip)
{
    const std::string path = dir.file("g.txt");
    g->SaveToFile(path);
    std::string data;
    base::ReadFile(path, data);
    // The file opens with columns and rows, followed by one width line per column, here column 0
    // with 64.
    EXPECT_EQ(data.substr(0, data.find("cw 1")), "4,4\r\ncw 0,64\r\n");
    EXPECT_NE(data.find("1,0,two\t\x08lines\r\n"), std::string::npos);  // the old folding where it is enough

    gridtest::GridWindow w;
    // The target starts at 1 x 1, so the counts found after loading can only come from the file.
    w.Open(300, 200, 1, 1);
    // This has to be set before the load, which otherwise keeps just the first line of a cell, as
    // the second load below shows.
    w.g->Multilinecells = true;
    w.g->LoadFromFile(path);
    EXPECT_EQ(Snapshot(*w.g), Snapshot(*g));
    // Snapshot does not cover widths, so one is compared by itself.
    EXPECT_EQ(w.g->ColWidths(2), 90);
    w.g->Multilinecells = false;
    w.g->LoadFromFile(path);
    EXPECT_EQ(w.g->Cells(1, 0), "two");  // one line per cell without multi-line cells
    w.Close();
}

TEST_F(StreamTest, BadTextFilesAreRefusedAndTheGridKept)
{
    const auto before = Snapshot(*g);
    const char* files[] = {
        "0,0\r\n",                        // no data
        "2000000000,2000000000\r\n",      // counts beyond what a grid holds
        "3,2\r\n5,0,x\r\n",               // a cell outside its counts
        "3,2\r\ncw 1,abc\r\n",            // a bad width
        "3,2\r\n1x,0,y\r\n",              // a bad number
        "3,2\r\njunk\r\n",                // no cell line
        "-1,2\r\n",
    };
    for (const char* f : files) {
        SCOPED_TRACE(f);
        const std::string path = dir.file("bad.txt");
        // The temporary stream closes at the end of the statement, so the whole text is on disk
        // before the load. Binary mode keeps the line ends as written.
        std::ofstream(path, std::ios::binary) << f;
        try {
            g->LoadFromFile(path);
            ADD_FAILURE() << "loaded";
        } catch (const EExGridError& e) {
            EXPECT_EQ(std::string(e.what()), "File contains no data or corrupt file " + path);
        }
        // The load must check the whole file before it changes the grid: in the third file the
        // counts are fine and only the later cell line is bad.
        EXPECT_EQ(Snapshot(*g), before);
    }
    // columns and rows each allowed, together more cells than a grid takes
    const std::string path = dir.file("big.txt");
    // 500 x 40000 is 20,000,000 cells, above the limit of 16,777,216, so checking each count alone
    // would let it through.
    std::ofstream(path, std::ios::binary) << "500,40000\r\n";
    try {
        g->LoadFromFile(path);
        ADD_FAILURE() << "loaded";
    } catch (const EExGridError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot load file " + path + ": it has more than 16777216 cells, the most a grid takes");
    }
    EXPECT_EQ(Snapshot(*g), before);
    // The stream form keeps to the same cell limit and also leaves the grid alone.
    std::istringstream big("500,40000\r\n");
    EXPECT_THROW(g->LoadFromStream(big), EExGridError);
    EXPECT_EQ(Snapshot(*g), before);
    EXPECT_THROW(g->LoadFromFile(dir.file("missing.txt")), EExGridError);
}

TEST_F(StreamTest, StreamStopsAtTheNextGrid)
{
    std::stringstream s;
    g->SaveToStream(s);
    // The write position after the first grid is where the second one begins. The load must leave
    // the read position exactly there, and the stream still good, or tellg would not give this
    // value.
    const std::streampos mid = s.tellp();
    s << "3,2\r\n0,0,next\r\n";
    gridtest::GridWindow w;
    w.Open(300, 200, 1, 1);
    w.g->Multilinecells = true;
    w.g->LoadFromStream(s);
    EXPECT_EQ(Snapshot(*w.g), Snapshot(*g));
    EXPECT_EQ(s.tellg(), mid);
    // Row 9 lies outside the two rows announced, so the cell line is refused after the counts were
    // read.
    std::stringstream bad("2,2\r\n0,9,x\r\n");
    const auto before = Snapshot(*w.g);
    EXPECT_THROW(w.g->LoadFromStream(bad), EExGridError);
    EXPECT_EQ(Snapshot(*w.g), before);
    w.Close();
}

TEST_F(StreamTest, BinaryStreamKeepsMergesAndProperties)
{
    // Each property goes to a different cell, so a value that lands in the wrong place is noticed
    // after the load.
    g->MergeCells(1, 2, 2, 1);
    g->SetColors(0, 0, clRed);
    g->SetFontStyles(3, 1, fsBold);
    g->SetAlignments(0, 1, taRightJustify);
    g->SetReadOnly(2, 0, true);
    const std::string path = dir.file("g.bin");
    g->SaveToBinFile(path);
    gridtest::GridWindow w;
    w.Open(300, 200, 1, 1);
    w.g->LoadFromBinFile(path);
    EXPECT_EQ(Snapshot(*w.g), Snapshot(*g));
    // Two merged columns give a span of 1, as the base cell itself is not counted.
    EXPECT_EQ(w.g->CellSpan(1, 2).X, 1);
    EXPECT_FALSE(w.g->IsBaseCell(2, 2));
    EXPECT_EQ(w.g->GetColors(0, 0), clRed);
    EXPECT_EQ(w.g->GetFontStyles(3, 1), TFontStyles(fsBold));
    EXPECT_EQ(w.g->GetAlignments(0, 1), taRightJustify);
    EXPECT_TRUE(w.g->GetReadOnly(2, 0));
    EXPECT_EQ(w.g->ColWidths(2), 90);

    // a 2 x 2 block lands with its top-left cell at the target
    const std::string block = g->SaveRectToBinStream(TRect{0, 0, 1, 1});
    // The grid is enlarged first so that the target cells (5, 5) to (6, 6) exist.
    w.g->SetColCount(8);
    w.g->SetRowCount(8);
    w.g->LoadAtPointFromBinStream(TPoint{5, 5}, block);
    EXPECT_EQ(w.g->Cells(5, 5), "plain");
    // The source cell (0, 1) moves by the target's offset: 0 + 5 and 1 + 5.
    EXPECT_EQ(w.g->Cells(5, 6), "lone\nlf");
    EXPECT_EQ(w.g->GetColors(5, 5), clRed);
    w.Close();
}

TEST_F(StreamTest, MutatedFilesNeverCrash)
{
    std::stringstream text;
    g->SaveToStream(text);
    // The text form is already saved at this point. The merge and the colour go in before the
    // binary form is written, so that its mutations can also hit property data.
    g->MergeCells(1, 2, 2, 1);
    g->SetColors(0, 0, clRed);
    const std::string bin = g->SaveToBinStream(), txt = text.str();
    // A fixed seed repeats the same edits on each run, so the number of a failing round is enough
    // to find it again.
    std::mt19937 rng(26);
    // One window takes all rounds, so each load starts from the state the one before left behind,
    // whether it succeeded or was refused.
    gridtest::GridWindow w;
    w.Open(300, 200, 1, 1);
    const std::string path = dir.file("fuzz");
    int refused = 0;
    for (int round = 0; round < 600; ++round) {
        // Even rounds mutate the text form and odd rounds the binary one. Each starts from a clean
        // copy, so edits do not pile up.
        std::string d = round % 2 ? bin : txt;
        const int edits = 1 + int(rng() % 4);
        // Truncating at position 0 empties the data, and a further edit would then take a
        // remainder by zero.
        for (int k = 0; k < edits && !d.empty(); ++k) {
            const size_t at = rng() % d.size();
            // The edits overwrite a byte, delete up to 8, insert one, or cut off the rest. The
            // position is always below the size, and erase stops at the end by itself.
            switch (rng() % 4) {
            case 0: d[at] = char(rng()); break;
            case 1: d.erase(at, 1 + rng() % 8); break;
            case 2: d.insert(at, 1, char(rng())); break;
            default: d.resize(at); break;
            }
        }
        try {
            if (round % 2) {
                w.g->LoadFromBinStream(d);
            } else {
                std::ofstream(path, std::ios::binary) << d;
                w.g->LoadFromFile(path);
            }
        } catch (const EExGridError&) {
            // Only these two error types count as an orderly refusal. Another standard exception
            // means that bad data got past the checks, and it fails the round.
            ++refused;
        } catch (const EReadError&) {
            ++refused;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "round " << round << ": " << e.what();
        }
        // The counts must stay in range after refused loads as well as accepted ones. The number
        // is a bound for these inputs and not the loader's limit, as other tests load up to 16384
        // columns.
        ASSERT_LE(w.g->ColCount(), 512);
        ASSERT_LE(w.g->RowCount(), 1 << 20);
    }
    // Without a single refusal the edits would have tested nothing.
    EXPECT_GT(refused, 0);
    w.Close();
}

TEST_F(StreamTest, CellFormatOnTheClipboard)
{
    // Both grids need this switch, one to put its own cell format on the clipboard and the other
    // to read it, since plain text would not carry the colour.
    g->Navigation.AllowFmtClipboard = true;
    g->SetColors(1, 0, clRed);
    g->SetOptions(g->Options() | goRangeSelect);
    g->SetSelection(TGridRect{0, 0, 1, 1});
    g->CopySelectionToClipboard();
    gridtest::GridWindow w;
    w.Open(300, 200, 2, 2);
    w.g->Navigation.AllowFmtClipboard = true;
    w.g->Navigation.AllowClipboardAlways = true;
    // The result is the number of cells pasted. A 2 x 2 block at (1, 1) needs columns 1 and 2, so
    // the grid grows from 2 to 3, and the red cell (1, 0) arrives at (2, 1).
    EXPECT_EQ(w.g->PasteFunc(1, 1), 4);
    EXPECT_EQ(w.g->ColCount(), 3);
    EXPECT_EQ(w.g->Cells(1, 1), "plain");
    EXPECT_EQ(w.g->Cells(2, 2), "bs\x08");
    EXPECT_EQ(w.g->GetColors(2, 1), clRed);
    // a foreign block under the grid's format is refused without a change
    Clipboard()->SetFormatData(TExStringGrid::CellsClipboardFormat(), "KGRID1\xff\xff\xff\x7f");
    // A refusal shows as a count of 0 and not as an exception.
    EXPECT_EQ(w.g->PasteFunc(0, 0), 0);
    EXPECT_EQ(w.g->Cells(1, 1), "plain");
    // a block whose header reads but whose cells do not is refused the same way
    std::string block = g->SaveRectToBinStream(TRect{0, 0, 1, 1});
    block.resize(block.size() - 3);
    Clipboard()->SetFormatData(TExStringGrid::CellsClipboardFormat(), block);
    EXPECT_EQ(w.g->PasteFunc(0, 0), 0);
    EXPECT_EQ(w.g->Cells(1, 1), "plain");
    w.Close();
}

namespace {

// A 6 x 6 grid with one fixed row and column, every cell written (the fixed ones too),
// with the last row and column empty when asked.
void FillForRoundTrip(TExStringGrid& x, bool lastEmpty)
{
    x.SetColCount(6);
    x.SetRowCount(6);
    x.SetFixedCols(1);
    x.SetFixedRows(1);
    x.Multilinecells = true;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) {
            const bool empty = lastEmpty && (r == 5 || c == 5);
            x.SetCells(c, r, empty ? "" : "r" + std::to_string(r) + "c" + std::to_string(c));
        }
    // These two replace texts from the loop, with a comma, quotes and a line break in them. They
    // lie clear of the fixed cells and of the last row and column, so each combination of the
    // round trip includes them.
    x.SetCells(2, 2, "a,b \"q\"");
    x.SetCells(3, 3, "two\r\nlines");
}

}  // namespace

TEST(GridFileRoundTrip, EveryFileTheGridWritesReadsBackEqual)
{
    TempDir dir{"roundtrip"};
    using Io = std::function<void(TExStringGrid&, const std::string&)>;
    // Every pair works on a path, so the stream forms open or write the file themselves and all
    // formats can share one loop. Five formats, with fixed cells saved or not and the last row and
    // column filled or empty, make 20 runs.
    struct Format {
        const char* name;
        Io save, load;
    } formats[] = {
        {"binary file", [](TExStringGrid& x, const std::string& f) { x.SaveToBinFile(f); },
         [](TExStringGrid& x, const std::string& f) { x.LoadFromBinFile(f); }},
        {"binary stream",
         [](TExStringGrid& x, const std::string& f) { ASSERT_TRUE(base::WriteFileAtomic(f, x.SaveToBinStream())); },
         [](TExStringGrid& x, const std::string& f) {
             std::string d;
             // A failed ASSERT leaves only this lambda. The test goes on, and the comparison of
             // the cells reports the missing load.
             ASSERT_TRUE(base::ReadFile(f, d));
             x.LoadFromBinStream(d);
         }},
        {"grid text file", [](TExStringGrid& x, const std::string& f) { x.SaveToFile(f); },
         [](TExStringGrid& x, const std::string& f) { x.LoadFromFile(f); }},
        {"grid text stream",
         [](TExStringGrid& x, const std::string& f) {
             // The stream closes when the lambda returns, so the data is complete before the load
             // opens the same path.
             std::ofstream o(f, std::ios::binary);
             x.SaveToStream(o);
         },
         [](TExStringGrid& x, const std::string& f) {
             std::ifstream i(f, std::ios::binary);
             x.LoadFromStream(i);
         }},
        {"CSV", [](TExStringGrid& x, const std::string& f) { x.SaveToCSV(f); },
         [](TExStringGrid& x, const std::string& f) { x.LoadFromCSV(f); }},
    };
    for (const Format& fm : formats)
        for (const bool saveFixed : {true, false})
            for (const bool lastEmpty : {false, true}) {
                SCOPED_TRACE(std::string(fm.name) + (saveFixed ? ", fixed cells saved" : ", fixed cells not saved") +
                             (lastEmpty ? ", last row and column empty" : ""));
                gridtest::GridWindow a, b;
                a.Open(400, 300, 6, 6);
                b.Open(400, 300, 3, 3);
                FillForRoundTrip(*a.g, lastEmpty);
                b.g->SetFixedCols(1);
                b.g->SetFixedRows(1);
                b.g->Multilinecells = true;
                // Saving and loading must agree on this setting, as it decides whether the cells
                // in the file start at (0, 0) or (1, 1).
                a.g->SaveFixedCells = b.g->SaveFixedCells = saveFixed;
                const std::string file = dir.file("grid.out");
                try {
                    fm.save(*a.g, file);
                    fm.load(*b.g, file);
                } catch (const std::exception& e) {
                    ADD_FAILURE() << e.what();
                }
                // The size has to come through even when the last row and column are empty. A load
                // that sized the grid by its last filled cell would end at 5.
                EXPECT_EQ(b.g->ColCount(), 6);
                EXPECT_EQ(b.g->RowCount(), 6);
                // Without fixed cells, row 0 and column 0 are not in the file, and the target's
                // own cells there are still empty.
                const int from = saveFixed ? 0 : 1;
                // The count checks above do not stop the test, so the loops must not run past a
                // grid that came out smaller.
                for (int r = 0; r < std::min(6, b.g->RowCount()); ++r)
                    for (int c = 0; c < std::min(6, b.g->ColCount()); ++c) {
                        // what the file does not hold stays as it was
                        const std::string want = r >= from && c >= from ? a.g->Cells(c, r) : "";
                        EXPECT_EQ(b.g->Cells(c, r), want) << "cell " << c << "," << r;
                    }
                a.Close();
                b.Close();
            }
}

TEST_F(StreamTest, RefusedClipboardBlockChangesNothing)
{
    g->Navigation.AllowFmtClipboard = true;
    gridtest::GridWindow w;
    w.Open(300, 200, 4, 4);
    w.g->Navigation.AllowFmtClipboard = true;
    w.g->Navigation.AllowClipboardAlways = true;
    // The block of 3 x 3 at (2, 2) would cover this cell, so a paste that writes before it has
    // read everything would destroy the text.
    w.g->SetCells(3, 3, "kept");
    const std::string whole = g->SaveRectToBinStream(TRect{0, 0, 2, 2});
    // a block that would grow the grid but does not read to its end
    Clipboard()->SetFormatData(TExStringGrid::CellsClipboardFormat(), whole.substr(0, whole.size() - 3));
    EXPECT_EQ(w.g->PasteFunc(2, 2), 0);
    EXPECT_EQ(w.g->ColCount(), 4);
    EXPECT_EQ(w.g->RowCount(), 4);
    EXPECT_EQ(w.g->Cells(2, 2), "");
    EXPECT_EQ(w.g->Cells(3, 3), "kept");
    // growing not allowed: a block reaching past the grid is refused whole
    w.g->Navigation.AllowClipboardColGrow = false;
    Clipboard()->SetFormatData(TExStringGrid::CellsClipboardFormat(), whole);
    EXPECT_EQ(w.g->PasteFunc(2, 2), 0);
    EXPECT_EQ(w.g->ColCount(), 4);
    EXPECT_EQ(w.g->RowCount(), 4);
    EXPECT_EQ(w.g->Cells(2, 2), "");
    EXPECT_EQ(w.g->Cells(3, 3), "kept");
    w.Close();
}

namespace {

// A cell stream from its parts: a header of cols x rows and cell records at the given places.
std::string BlockOf(TExStringGrid* g, int cols, int rows, bool full, const std::vector<TPoint>& at)
{
    // The counts and the places are not checked against each other here, which lets a case write
    // records that its header does not cover. The header goes first, ahead of the cells.
    TMemoryStream out;
    TGridPropIO head(g);
    head.ColCount = cols;
    head.RowCount = rows;
    head.FullGrid = full;
    out.WriteComponent(&head);
    for (const TPoint& p : at) {
        TGridCellIO cell(g);
        cell.Col = p.X;
        cell.Row = p.Y;
        cell.Cell = "new";
        out.WriteComponent(&cell);
    }
    return out.DataString();
}

}  // namespace

// Every record of a block lies inside the rectangle its header gives: one past it would
// grow the grid, one before the first record would land above or left of the target.
TEST_F(StreamTest, ClipboardBlockRecordsOutsideTheBlockAreRefused)
{
    // Places count from the first record when the block is not a whole grid: (3, 3) and (4, 4)
    // pasted at (1, 1) land on (1, 1) and (2, 2). With (1, 1) first, a record at (0, 1) lies one
    // column before the block, and 65 is far beyond its two columns.
    struct Case {
        const char* what;
        int cols, rows;
        bool full;
        std::vector<TPoint> at;
        TPoint target;
        bool refused;
    } cases[] = {
        {"inside", 2, 2, false, {{3, 3}, {4, 4}}, {1, 1}, false},
        {"right of the block", 2, 2, false, {{0, 0}, {65, 1}}, {1, 1}, true},
        {"below the block", 2, 2, false, {{0, 0}, {1, 9}}, {1, 1}, true},
        {"left of the first record", 2, 2, false, {{1, 1}, {0, 1}}, {2, 2}, true},
        {"above the first record", 2, 2, false, {{1, 1}, {1, 0}}, {2, 2}, true},
        {"whole grid, right of it", 4, 4, true, {{0, 0}, {96, 0}}, {2, 2}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        gridtest::GridWindow w;
        w.Open(300, 200, 4, 4);
        w.g->Navigation.AllowFmtClipboard = true;
        w.g->Navigation.AllowClipboardAlways = true;
        w.g->Navigation.AllowClipboardColGrow = true;
        w.g->Navigation.AllowClipboardRowGrow = true;
        // Column times ten plus row gives each cell its own text, so a stray write can be told
        // from an untouched cell.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) w.g->SetCells(c, r, std::to_string(c * 10 + r));
        Clipboard()->SetFormatData(TExStringGrid::CellsClipboardFormat(),
                                   BlockOf(w.g, k.cols, k.rows, k.full, k.at));
        const int pasted = w.g->PasteFunc(k.target.X, k.target.Y);
        if (k.refused) {
            // The first record of each refused case is valid in itself, so the block has to be
            // checked to its end before any cell is written.
            EXPECT_EQ(pasted, 0);
            EXPECT_EQ(w.g->ColCount(), 4);
            EXPECT_EQ(w.g->RowCount(), 4);
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) EXPECT_EQ(w.g->Cells(c, r), std::to_string(c * 10 + r));
        } else {
            // The count is the area in the header, 2 x 2 = 4, although only two cells have
            // records. The cell without one, (2, 1), keeps its "21".
            EXPECT_EQ(pasted, k.cols * k.rows);
            EXPECT_EQ(w.g->Cells(k.target.X, k.target.Y), "new");
            EXPECT_EQ(w.g->Cells(k.target.X + 1, k.target.Y + 1), "new");
            EXPECT_EQ(w.g->Cells(k.target.X + 1, k.target.Y), "21");
        }
        w.Close();
    }
}

TEST_F(StreamTest, ClipboardBlocksPasteWithTheirTopLeftCellAtTheTarget)
{
    g->Navigation.AllowFmtClipboard = true;
    g->SetCells(1, 1, "");  // a block whose top-left cell is empty
    struct Case {
        const char* what;
        TRect copied;
        int targetCol, targetRow;
    } cases[] = {
        {"whole grid at (1, 1)", TRect{0, 0, 3, 3}, 1, 1},
        {"whole grid at (0, 2)", TRect{0, 0, 3, 3}, 0, 2},
        {"block with an empty top-left cell", TRect{1, 1, 2, 2}, 2, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Clipboard()->SetFormatData(TExStringGrid::CellsClipboardFormat(), g->SaveRectToBinStream(k.copied));
        gridtest::GridWindow w;
        w.Open(300, 200, 2, 2);
        // Without fixed rows and columns, the targets in column 0 and row 0 are ordinary cells.
        w.g->SetFixedCols(0);
        w.g->SetFixedRows(0);
        w.g->Navigation.AllowFmtClipboard = true;
        w.g->Navigation.AllowClipboardAlways = true;
        // The rectangle includes its right and bottom cells, hence the + 1: 0 to 3 is 4 columns.
        const int cols = k.copied.Right - k.copied.Left + 1, rows = k.copied.Bottom - k.copied.Top + 1;
        EXPECT_EQ(w.g->PasteFunc(k.targetCol, k.targetRow), cols * rows);
        // The grid grows only as far as needed. Four columns at column 1 give 5, while two rows at
        // row 0 fit into the 2 rows already there.
        EXPECT_EQ(w.g->ColCount(), std::max(2, k.targetCol + cols));
        EXPECT_EQ(w.g->RowCount(), std::max(2, k.targetRow + rows));
        // Every cell is compared, empty ones too, so an empty corner cannot shift the rest: source
        // cell (2, 1) of the last case must arrive at (3, 0) and not at (2, 0).
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                EXPECT_EQ(w.g->Cells(k.targetCol + c, k.targetRow + r), g->Cells(k.copied.Left + c, k.copied.Top + r))
                    << "cell " << c << "," << r;
        w.Close();
    }
}

TEST_F(StreamTest, TheGridPastesItsOwnCopyOfALongCell)
{
    // 20,000 quote marks and a line break: the copy doubles the quotes and passes the cell limit
    const std::string cell = std::string(20000, '"') + "\r\nab";
    g->SetCells(1, 1, cell);
    g->SetOptions(g->Options() | goRangeSelect);
    g->SetSelection(TGridRect{1, 1, 1, 1});
    g->CopySelectionToClipboard();
    // This makes sure that the copied text really is longer than the cell, or the paste below
    // would prove nothing.
    ASSERT_GT(Clipboard()->AsText().size(), 40000u);
    g->Navigation.AllowClipboardAlways = true;
    // The length counts after the quotes are undoubled: 20,000 marks and 4 more characters are
    // 20,004, although the clipboard holds more than twice that.
    EXPECT_EQ(g->PasteFunc(2, 2), 1);
    EXPECT_EQ(g->Cells(2, 2), cell);
    // the limit itself still holds for the cells as read
    const std::string tooLong = "\"" + std::string(40000, 'x') + "\nb\"";
    EXPECT_THROW(g->PasteText(0, 0, tooLong), EExGridError);
    EXPECT_EQ(g->Cells(0, 0), "plain");
}

TEST(GridBounds, ShrinkingAndFreeingAWideSparseGridFreeWhatItHolds)
{
    gridtest::GridWindow w;
    w.Open(300, 200, 2, 2);
    // 16000 x 131072 is about 2.1 billion cells, of which three are filled. The store can only
    // cope if its work follows what is held and not the size of the grid.
    w.g->SetColCount(16000);
    w.g->SetRowCount(131072);
    w.g->SetColors(15999, 131071, clRed);
    w.g->SetColors(10, 1, clBlue);
    w.g->SetCells(12000, 70000, "x");
    w.g->SetRowCount(2);
    // The rows must exist again before their cells can be asked, and anything that had survived
    // the shrink would come back with them. Cell (10, 1) lies in the two rows that stayed and
    // keeps its colour.
    w.g->SetRowCount(131072);
    EXPECT_FALSE(w.g->HasCellProperties(15999, 131071));  // went with its row
    EXPECT_EQ(w.g->Cells(12000, 70000), "");
    EXPECT_EQ(w.g->GetColors(10, 1), clBlue);
    // The rectangle takes in the last column and row, and clearing it removes property records as
    // well as texts.
    w.g->ClearRect(0, 0, 15999, 131071);
    EXPECT_FALSE(w.g->HasCellProperties(10, 1));
    // A record far from the origin is left in place, so that closing the window has something to
    // free.
    w.g->SetColors(15000, 100000, clRed);
    w.Close();  // frees what it holds
}

// What the grid writes it reads again, however wide; a grid wider than a load takes is
// refused before the file is touched.
TEST_F(StreamTest, WideGridsTravelThroughTheTextAndBinaryFiles)
{
    struct Format {
        const char* name;
        std::function<void(TExStringGrid&, const std::string&)> save, load;
    } formats[] = {
        {"text", [](TExStringGrid& x, const std::string& f) { x.SaveToFile(f); },
         [](TExStringGrid& x, const std::string& f) { x.LoadFromFile(f); }},
        {"binary", [](TExStringGrid& x, const std::string& f) { x.SaveToBinFile(f); },
         [](TExStringGrid& x, const std::string& f) { x.LoadFromBinFile(f); }},
    };
    for (const Format& f : formats)
        for (int cols : {513, 600, 16384}) {
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(cols));
            // The widths tried are 513, 600 and 16384, the last being the most a grid takes. The
            // same g serves each pass, so its counts and marked cells are set again every time.
            g->SetColCount(cols);
            g->SetRowCount(2);
            g->SetCells(cols - 1, 1, "last");
            g->SetCells(512, 0, "past 512");
            g->SetColWidths(cols - 1, 33);
            // Checks the source first, so a wrong width after loading points to the file and not
            // to the setter.
            ASSERT_EQ(g->ColWidths(cols - 1), 33);
            const std::string path = dir.file(std::string("wide.") + f.name);
            f.save(*g, path);
            gridtest::GridWindow w;
            w.Open(300, 200, 1, 1);
            w.g->SetFixedRows(0);
            w.g->SetFixedCols(0);
            w.g->Multilinecells = true;
            f.load(*w.g, path);
            EXPECT_EQ(w.g->ColCount(), cols);
            EXPECT_EQ(w.g->RowCount(), 2);
            EXPECT_EQ(w.g->Cells(cols - 1, 1), "last");
            EXPECT_EQ(w.g->Cells(512, 0), "past 512");
            // The first cell still has its text from the fixture, which shows that the long rows
            // were not shifted.
            EXPECT_EQ(w.g->Cells(0, 0), "plain");
            EXPECT_EQ(w.g->ColWidths(cols - 1), 33);
            w.Close();
        }
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        // One column more than the limit of 16384, so just this count makes the save fail.
        g->SetColCount(16385);
        const std::string path = dir.file(std::string("kept.") + f.name);
        { std::ofstream(path) << "old"; }
        try {
            f.save(*g, path);
            ADD_FAILURE() << "saved";
        } catch (const EExGridError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot save " + path + ": the grid has more than 16384 columns, the most a grid takes");
        }
        std::string data;
        base::ReadFile(path, data);
        // The old content survives only if the columns are checked before the file is opened for
        // writing, as opening it would already empty it.
        EXPECT_EQ(data, "old");
    }
}

