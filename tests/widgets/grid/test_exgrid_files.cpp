// The grid's CSV, plain-text and fixed-width files and its clipboard text.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "GridWindow.h"
#include "base/FileUtils.h"
#include "base/StringList.h"
#include "platform/system/Clipboard.h"
#include "support/TestSupport.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExObj.h"
#include "widgets/grid/ExRichEdit.h"
#include "widgets/grid/ExUtil.h"
#include "widgets/grid/GridFiles.h"

using namespace platform;
using namespace grid;
using testsupport::TempDir;

namespace {

using Table = std::vector<std::vector<std::string>>;

// The path comes first from the caller's TempDir, and the text is returned with its bytes as read,
// so callers can compare CR LF, character 11 and 8-bit letters exactly.
std::string ReadAll(const std::string& path)
{
    std::string s;
    base::ReadFile(path, s);
    return s;
}

// Used to build the long run of short rows in the limit tests. Repeat("a\r\n", 1100) gives 1100
// one-field lines, and a count of zero or less gives an empty string.
std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int k = 0; k < n; ++k) out += s;
    return out;
}

// The stream is opened in binary so that CR LF and single high bytes reach the disk unchanged, and
// an existing file is replaced. The stream closes when the function returns, so a script or data
// file is complete before python3 or the grid opens it.
void WriteAll(const std::string& path, const std::string& data)
{
    std::ofstream f(path, std::ios::binary);
    f << data;
}

// Each pair of hex digits becomes one byte, so "6162" gives "ab". The loop needs both digits of a
// pair, and a single digit left at the end is dropped.
std::string FromHex(const std::string& h)
{
    std::string s;
    for (size_t i = 0; i + 1 < h.size(); i += 2) s += char(std::stoi(h.substr(i, 2), nullptr, 16));
    return s;
}

// Python's csv module reads the file; each field comes back hex-coded ("-" for an empty one).
Table PythonReads(const TempDir& dir, const std::string& csvPath)
{
    // The script goes into the test's own folder, next to the data file, and is written anew at
    // each call.
    const std::string script = dir.file("read.py");
    // latin-1 maps each byte to one character and back, so the hex code shows the file's own
    // bytes. newline='' leaves the line ends to the csv module. The "-" keeps an empty field from
    // vanishing when the output is split at blanks; it cannot be mistaken for data, because a
    // field holding a minus sign arrives as "2d".
    WriteAll(script,
             "import csv,sys\n"
             "with open(sys.argv[1], newline='', encoding='latin-1') as f:\n"
             "    for row in csv.reader(f):\n"
             "        print(' '.join((x.encode('latin-1').hex() or '-') for x in row))\n");
    int rc = 0;
    const std::string out = testsupport::RunCapture("python3 '" + script + "' '" + csvPath + "'", &rc);
    EXPECT_EQ(rc, 0);
    Table t;
    std::istringstream in(out);
    std::string line;
    // One printed line is one CSV record, even when a field holds a line break, because the breaks
    // are inside the hex code.
    while (std::getline(in, line)) {
        std::vector<std::string> row;
        std::istringstream ls(line);
        std::string tok;
        while (ls >> tok) row.push_back(tok == "-" ? "" : FromHex(tok));
        t.push_back(row);
    }
    return t;
}

// The fixture is itself a GridWindow, so tests reach the grid under test as g. Tests that need a
// second grid open their own GridWindow and close it themselves, while TearDown closes this one.
// The temporary folder belongs to the fixture object, so each test has its own.
struct FilesTest : ::testing::Test, gridtest::GridWindow {
    TempDir dir{"gridfiles"};
    void SetUp() override
    {
        // The fixed rows and columns are set to zero so that cell (0,0) is an ordinary cell and a
        // table given to Fill starts there. goRangeSelect is added because many tests select a
        // block of several cells.
        Open(500, 300, 4, 4);
        g->SetFixedRows(0);
        g->SetFixedCols(0);
        g->SetOptions(g->Options() | goRangeSelect);
    }
    void TearDown() override { Close(); }
    // The column count comes from the first row, so the table needs at least one row and its rows
    // should be equally long. Just the size and the texts are set here: merged blocks, alignments
    // and switches are separate state, which a test that calls Fill repeatedly has to reset
    // itself.
    void Fill(const Table& t)
    {
        g->SetRowCount(int(t.size()));
        g->SetColCount(int(t[0].size()));
        for (size_t r = 0; r < t.size(); ++r)
            for (size_t c = 0; c < t[r].size(); ++c) g->SetCells(int(c), int(r), t[r][c]);
    }
    // The result is indexed row first, while the grid takes the column first. It takes its size
    // from the grid, so comparing it with a table also checks the row and column counts. It reads
    // Cells, not GetCellEx, which is the call that gives a covered cell its block's text.
    Table Cells()
    {
        Table t(size_t(g->RowCount()), std::vector<std::string>(size_t(g->ColCount())));
        for (int r = 0; r < g->RowCount(); ++r)
            for (int c = 0; c < g->ColCount(); ++c) t[size_t(r)][size_t(c)] = g->Cells(c, r);
        return t;
    }
};

// The two empty fields after the title are there to be covered by a merged block. The other rows
// hold what a CSV writer has to treat with care: the separator, quote marks within and alone, a
// line break, a semicolon, a leading minus sign and a TAB.
const Table kAwkward = {
    {"Title over three", "", "", "x"},
    {"a,b", "say \"hi\"", "\"", ""},
    {"two\r\nlines", "semi;colon", "-1.5", "tab\there"},
};

}  // namespace

TEST_F(FilesTest, CsvReadByPythonAndBackByTheGrid)
{
    REQUIRE_TOOL("python3", "python3");
    Fill(kAwkward);
    g->MergeCells(0, 0, 3, 1);
    const std::string path = dir.file("t.csv");
    g->SaveToCSV(path);
    // The file is first judged by a reader other than the grid's own, so a mistake made alike in
    // the grid's writer and reader would still be seen.
    Table py = PythonReads(dir, path);
    // line breaks travel as character 11 inside the field
    for (auto& row : py)
        for (auto& f : row)
            for (size_t p; (p = f.find('\x0b')) != std::string::npos;) f.replace(p, 1, "\r\n");
    // The merge itself is not part of the CSV text, so the expected table holds the title three
    // times, as plain fields. The same table serves for the grid's own reading below.
    Table want = kAwkward;
    want[0][1] = want[0][2] = want[0][0];  // each covered cell gives the merged title
    EXPECT_EQ(py, want);

    gridtest::GridWindow other;
    // Starting from a single cell makes the load responsible for the size: it has to grow the grid
    // to 3 rows and 4 columns. The two ASSERT lines stop the test before the loops touch cells
    // that would not exist.
    other.Open(300, 200, 1, 1);
    other.g->LoadFromCSV(path);
    ASSERT_EQ(other.g->RowCount(), 3);
    ASSERT_EQ(other.g->ColCount(), 4);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(other.g->Cells(c, r), want[r][c]) << c << "," << r;
    other.Close();
}

TEST_F(FilesTest, CsvWrittenByPythonIsRead)
{
    REQUIRE_TOOL("python3", "python3");
    const std::string path = dir.file("py.csv");
    const std::string script = dir.file("write.py");
    // csv.writer quotes the fields that need it and doubles inner quote marks. The line break
    // inside its quoted field is a lone LF, which the grid is expected to hold as CR LF after the
    // load.
    WriteAll(script,
             "import csv,sys\n"
             "with open(sys.argv[1], 'w', newline='', encoding='latin-1') as f:\n"
             "    w = csv.writer(f)\n"
             "    w.writerow(['name', 'value', 'note'])\n"
             "    w.writerow(['a,b', 'he said \"x\"', 'line1\\nline2'])\n"
             "    w.writerow(['', '-3', 'end'])\n");
    int rc = 0;
    testsupport::RunCapture("python3 '" + script + "' '" + path + "'", &rc);
    ASSERT_EQ(rc, 0);
    // With one column left, the three columns expected below have to come from the file.
    g->SetColCount(1);
    g->LoadFromCSV(path);
    const Table want = {{"name", "value", "note"}, {"a,b", "he said \"x\"", "line1\r\nline2"}, {"", "-3", "end"}};
    EXPECT_EQ(Cells(), want);
}

TEST_F(FilesTest, CsvFieldRules)
{
    // Each case gives the cells, an optional change of settings and the exact bytes of the file.
    // The bytes and the way back are both checked: with TildeCSV, for example, a line break is
    // written as "~" and an empty cell as "^", and the load has to turn both into the original
    // texts again.
    struct Case {
        const char* name;
        Table cells;
        std::function<void(TExStringGrid&)> setup;
        std::string file;
    } cases[] = {
        {"quoted separator", {{"a,b", "c"}}, nullptr, "\"a,b\",c\r\n"},
        {"quotes only", {{"x\"y\"", "c"}}, nullptr, "\"x\"\"y\"\"\",c\r\n"},
        {"empty quoted", {{"", "c"}}, nullptr, "\"\",c\r\n"},
        {"empty bare", {{"", "c"}}, [](TExStringGrid& g) { g.QuoteEmptyCells = false; }, ",c\r\n"},
        {"tilde", {{"a\r\nb", ""}}, [](TExStringGrid& g) { g.TildeCSV = true; }, "a~b,^\r\n"},
        {"break without multiline", {{"a\r\nb", "c"}}, nullptr, "\"a\x0b" "b\",c\r\n"},
        {"semicolon", {{"1;2", "3"}}, [](TExStringGrid& g) { g.Delimiter = ';'; }, "\"1;2\";3\r\n"},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(k.name);
        Fill(k.cells);
        // The settings stay on the grid from one case to the next, so they are put back before the
        // case's own setup runs. Without this the tilde case would change the files of the cases
        // after it.
        g->QuoteEmptyCells = true;
        g->TildeCSV = false;
        g->Delimiter = 0;
        if (k.setup) k.setup(*g);
        const std::string path = dir.file("f.csv");
        g->SaveToCSV(path);
        EXPECT_EQ(ReadAll(path), k.file);
        // The cells still hold the saved texts at this point. Overwriting them makes sure that the
        // comparison below sees what the load brought in.
        for (int c = 0; c < g->ColCount(); ++c) g->SetCells(c, 0, "junk");
        g->LoadFromCSV(path);
        EXPECT_EQ(Cells(), k.cells);
        // A Delimiter of 0 lets the load find the separator by itself. The load must not store
        // what it found, or the next save would no longer use the default; a separator set by the
        // caller, as in the semicolon case, has to stay too.
        EXPECT_EQ(g->Delimiter, k.name == std::string("semicolon") ? ';' : 0);
    }
}

TEST_F(FilesTest, DelimiterFound)
{
    // Delimiter is not set for these files, so the separator has to come from the text itself. In
    // the tie, "a,b;c" and "d,e;f" have one comma and one semicolon in each line; the comma wins,
    // so the semicolon stays in the second field.
    struct Case {
        const char* file;
        Table want;
    } cases[] = {
        {"-1\r\n-2\r\n-3\r\n", {{"-1"}, {"-2"}, {"-3"}}},          // never split at a sign
        {"+1\r\n2+3\r\n", {{"+1"}, {"2+3"}}},
        {"a;b;c\r\n", {{"a", "b", "c"}}},                          // one line, found by plain count
        {"a,b;c\r\nd,e;f\r\n", {{"a", "b;c"}, {"d", "e;f"}}},      // tie: the comma comes first
        {"a\tb\r\nc\td\r\n", {{"a", "b"}, {"c", "d"}}},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(k.file);
        // A fresh window for each case keeps the size and texts of one file from showing in the
        // next, since the comparison covers the whole grid.
        gridtest::GridWindow w;
        w.Open(300, 200, 1, 1);
        const std::string path = dir.file("d.csv");
        WriteAll(path, k.file);
        w.g->LoadFromCSV(path);
        Table got(size_t(w.g->RowCount()), std::vector<std::string>(size_t(w.g->ColCount())));
        for (int r = 0; r < w.g->RowCount(); ++r)
            for (int c = 0; c < w.g->ColCount(); ++c) got[size_t(r)][size_t(c)] = w.g->Cells(c, r);
        EXPECT_EQ(got, k.want);
        w.Close();
    }
}

TEST_F(FilesTest, CsvLoadGrowsToExactlyTheRowsAndAppendAdds)
{
    std::string data;
    // The row number is the first field, so the last row can be told from its neighbours: row 1499
    // has to hold "1499". A grid that grew in larger steps and was not cut back would show a row
    // count above 1500.
    for (int i = 0; i < 1500; ++i) data += std::to_string(i) + ",x\r\n";
    const std::string path = dir.file("big.csv");
    WriteAll(path, data);
    std::vector<short> progress;
    // The handler collects each percentage reported by a load or save, and the list is emptied
    // before the one-row save so that its reports stand alone.
    g->OnFileProgress = [&](TObject*, short p) { progress.push_back(p); };
    g->LoadFromCSV(path);
    EXPECT_EQ(g->RowCount(), 1500);
    EXPECT_EQ(g->Cells(0, 1499), "1499");
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);

    Fill({{"only"}});
    progress.clear();
    const std::string one = dir.file("one.csv");
    g->SaveToCSV(one);
    // A save of a single row reports once, with 0, and never reaches 100, unlike the long load
    // above.
    EXPECT_EQ(progress, std::vector<short>{0});
    // Appending writes the grid's row after what the file already holds, so the same line stands
    // there twice.
    g->AppendToCSV(one);
    EXPECT_EQ(ReadAll(one), "only\r\nonly\r\n");
}

TEST_F(FilesTest, FailuresLeaveFilesAndGridAlone)
{
    Fill({{"a", "b"}});
    const std::string bad = dir.file("no/such/folder/x.csv");
    // FAIL leaves the test at once when the call returns normally. On an exception the message is
    // compared with rfind(text, 0) == 0, which means that it starts with the text; what follows is
    // the system's own reason.
    try {
        g->SaveToCSV(bad);
        FAIL();
    } catch (const EExGridError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot Create file " + bad + ". ", 0), 0u) << e.what();
    }
    try {
        g->LoadFromCSV(bad);
        FAIL();
    } catch (const EExGridError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot open file " + bad + ". ", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos) << e.what();
    }
    EXPECT_THROW(g->SaveToASCII(bad), EExGridError);
    // The failed load and both failed saves must leave the size and the texts of the grid as Fill
    // set them.
    EXPECT_EQ(Cells(), (Table{{"a", "b"}}));
}

TEST_F(FilesTest, PlainTextPadding)
{
    Fill({{"Name", "Qty", "Mid"}, {"bolt", "12", "ab"}, {"two\r\nlines", "7", "c"}});
    g->SetAlignments(1, 1, taRightJustify);
    g->SetAlignments(1, 2, taRightJustify);
    g->SetAlignments(2, 2, taCenter);
    g->MergeCells(0, 0, 2, 1);  // a covered cell gives its block's text
    // The first column is 5 wide for "lines", which is counted as a line of its own. The second is
    // 4 wide and not 3, because the covered cell counts as "Name". So "bolt" gets one blank of
    // padding and one between the columns, then "12" gets two in front to stand right, which makes
    // four blanks in a row.
    const std::string path = dir.file("t.txt");
    g->SaveToASCII(path);
    // widths 5, 4 and 3; one blank after each column; continuation under its column
    EXPECT_EQ(ReadAll(path),
              "Name  Name Mid \r\n"
              "bolt    12 ab  \r\n"
              "two      7  c  \r\n"
              "lines \r\n");
}

TEST_F(FilesTest, FixedWidthRoundTrip)
{
    Fill({{"ab", "c"}, {"defgh", "ij"}});
    TIntList widths;
    // A width is given for the first column alone. The save works out the second, the longest text
    // "ij" plus one blank, which makes 3, and adds it to the caller's list.
    widths.Add(6);
    const std::string path = dir.file("f.txt");
    g->SaveToFixed(path, widths);
    ASSERT_EQ(widths.Count(), 2);
    EXPECT_EQ(widths.Items(1), 3);
    EXPECT_EQ(ReadAll(path), "ab    c  \r\ndefgh ij \r\n");
    gridtest::GridWindow w;
    w.Open(300, 200, 1, 1);
    TIntList pos;
    // The positions count from 1 and follow from the widths: the first column starts at 1, the
    // second at 1 + 6 = 7, and 7 + 3 = 10 marks the end of the last one. The padding is gone after
    // the load, so "defgh " comes back as "defgh".
    for (int p : {1, 7, 10}) pos.Add(p);
    w.g->LoadFromFixed(path, pos);
    EXPECT_EQ(w.g->Cells(0, 1), "defgh");
    EXPECT_EQ(w.g->Cells(1, 1), "ij");
    w.Close();
}

TEST_F(FilesTest, ClipboardTextAndPasteBack)
{
    Fill({{"a", "two\r\nlines", "q\"x"}, {"b", "", "c"}});
    // This block covers the two empty cells (1,1) and (2,1). In the copy it still gives one field
    // for each column, so "b" is followed by two TABs.
    g->MergeCells(1, 1, 2, 1);
    g->SetSelection(TGridRect{0, 0, 2, 0});
    g->CopySelectionToClipboard();
    // A copy of one row has no line end after it, while the two-row copy below ends with CR LF.
    // The CR LF inside the cell goes out as LF within quote marks, so it cannot be taken for the
    // end of a row. The third cell needs no quoting, since its quote mark is not at the start.
    EXPECT_EQ(Clipboard()->AsText(), "a\t\"two\nlines\"\tq\"x");
    EXPECT_EQ(g->LastClipOperation, coCopy);
    g->SetSelection(TGridRect{0, 0, 2, 1});
    g->CopySelectionToClipboard();
    EXPECT_EQ(Clipboard()->AsText(), "a\t\"two\nlines\"\tq\"x\r\nb\t\t\r\n");

    g->Navigation.AllowClipboardAlways = true;
    gridtest::GridWindow w;
    w.Open(300, 200, 3, 2);
    w.g->Navigation.AllowClipboardAlways = true;
    Clipboard()->SetAsText("a\t\"two\nlines\"\tq\"x\r\nb\t\t\r\n");
    w.g->PasteFromClipboard();
    EXPECT_EQ(w.g->Cells(1, 0), "two\r\nlines");
    EXPECT_EQ(w.g->Cells(2, 0), "q\"x");
    EXPECT_EQ(w.g->Cells(0, 1), "b");
    // The CR LF at the end of the pasted text closes the second row and does not start a third.
    EXPECT_EQ(w.g->RowCount(), 2);
    w.Close();
}

// A merged block copied holds its text in its base cell's field and empty fields for the cells
// it covers; pasted back in place, into a fresh grid with the same block, by a drop, over a
// selection, or with the block further down or across, each block keeps its text: the paste
// writes it once, from its base cell's field, and a field over a covered cell writes nothing.
TEST_F(FilesTest, AMergedBlockCopiedPastesBackWithItsText)
{
    Fill({{"h0", "h1", "h2", "h3"}, {"x", "title", "", "z"}, {"y", "tall", "w", "v"}, {"q", "", "u", "t"}});
    g->MergeCells(1, 1, 2, 1);  // across: title over (1,1)-(2,1)
    g->MergeCells(1, 2, 1, 2);  // down: tall over (1,2)-(1,3)
    g->Navigation.AllowClipboardAlways = true;
    g->SetSelection(TGridRect{1, 1, 3, 1});
    g->CopySelectionToClipboard();
    // The covered cell (2,1) gives an empty field, so "title" and "z" are two TABs apart. This
    // keeps "z" two columns to the right of the title when the text is pasted.
    EXPECT_EQ(Clipboard()->AsText(), "title\t\tz");
    g->SetSelection(TGridRect{1, 1, 3, 3});
    g->CopySelectionToClipboard();
    const std::string copy = Clipboard()->AsText();
    EXPECT_EQ(copy, "title\t\tz\r\ntall\tw\tv\r\n\tu\tt\r\n");

    // The checks use both ways of reading: Cells for the text stored in base cells and ordinary
    // cells, and GetCellEx for covered cells, which has to give the block's text.
    auto expectBlocks = [](TExStringGrid* h, const std::string& how) {
        SCOPED_TRACE(how);
        EXPECT_EQ(h->Cells(1, 1), "title");
        EXPECT_EQ(h->Cells(3, 1), "z");
        EXPECT_EQ(h->Cells(1, 2), "tall");
        EXPECT_EQ(h->Cells(2, 2), "w");
        EXPECT_EQ(h->Cells(2, 3), "u");
        EXPECT_EQ(h->Cells(3, 3), "t");
        EXPECT_EQ(h->GetCellEx(2, 1), "title");  // the covered cell shows its block
        EXPECT_EQ(h->GetCellEx(1, 3), "tall");
    };
    // in place, by each way a paste comes
    struct Way {
        const char* name;
        std::function<void(TExStringGrid*)> paste;
    } ways[] = {
        {"paste at the save range", [&](TExStringGrid* h) { h->SetSelection(TGridRect{1, 1, 1, 1}); h->PasteText(1, 1, copy); }},
        {"paste into the selection", [&](TExStringGrid* h) {
             Clipboard()->SetAsText(copy);
             h->SetSelection(TGridRect{1, 1, 3, 3});
             h->PasteSelectionFromClipboard();
         }},
        {"paste of the first row alone", [&](TExStringGrid* h) {
             Clipboard()->SetAsText("title\t\tz");
             h->SetSelection(TGridRect{1, 1, 1, 1});
             h->PasteSelectionFromClipboard();
         }},
    };
    for (const Way& way : ways) {
        way.paste(g);
        expectBlocks(g, std::string("in place: ") + way.name);
    }
    // into a fresh grid with the same blocks
    for (const Way& way : ways) {
        gridtest::GridWindow w;
        w.Open(300, 200, 4, 4);
        w.g->Navigation.AllowClipboardAlways = true;
        w.g->MergeCells(1, 1, 2, 1);
        w.g->MergeCells(1, 2, 1, 2);
        w.g->SetCells(1, 1, "old");
        w.g->SetCells(1, 2, "old");
        // The text of this way holds row 1 alone. The cells of the rows below are therefore set by
        // hand, so that expectBlocks can check the same cells for each way.
        if (std::string(way.name) == "paste of the first row alone") {
            w.g->SetCells(1, 2, "tall");
            w.g->SetCells(2, 2, "w");
            w.g->SetCells(2, 3, "u");
            w.g->SetCells(3, 3, "t");
        }
        way.paste(w.g);
        expectBlocks(w.g, std::string("fresh grid: ") + way.name);
        w.Close();
    }
    // A paste whose fields fall on covered cells of a block whose base is outside it leaves
    // the block's text; a smart fill of one value over a selection holding a covered cell too.
    g->PasteText(2, 1, "A\tB");
    EXPECT_EQ(g->Cells(1, 1), "title");
    EXPECT_EQ(g->Cells(3, 1), "B");
    // Here the field over the covered cell (1,3) is empty. It must not clear "tall", the text of
    // the block that starts one row higher.
    g->PasteText(1, 3, "\tC");
    EXPECT_EQ(g->Cells(1, 2), "tall");
    EXPECT_EQ(g->Cells(2, 3), "C");
    g->Navigation.AllowSmartClipboard = true;
    // The handler puts a "+" before the value each time it runs on it. The base cell already holds
    // "tall", so without the mark a fill that wrote nothing would look right, and a second write
    // to the block would show as a second "+".
    g->OnClipboardBeforePasteCell = [](TObject*, int, int, std::string& v, bool&) { v = "+" + v; };
    Clipboard()->SetAsText("tall");
    g->SetSelection(TGridRect{1, 2, 2, 3});
    g->PasteSelectionFromClipboard();
    EXPECT_EQ(g->Cells(1, 2), "+tall");  // its own field, once
    EXPECT_EQ(g->Cells(2, 3), "++tall");
    g->OnClipboardBeforePasteCell = nullptr;
}

// A row that a merged block covers removed or hidden: the block shrinks to the
// cells that still belong to it, and the selection over it copies and pastes without an error.
TEST_F(FilesTest, ABlockCutByARowOperationShrinksAndCopies)
{
    // The block holds "tall" in (0,2) and covers (0,3). A span counts the cells beyond the base
    // cell, so a block of two rows has a span of 1 and a block cut back to its base cell has 0.
    struct Case {
        const char* name;
        std::function<void(TExStringGrid*)> op;
        int spanY;  // the block's span afterwards
    } cases[] = {
        {"a row inserted above", [](TExStringGrid* h) { h->InsertRows(1, 1); }, 1},
        {"the covered row removed", [](TExStringGrid* h) { h->RemoveRows(3, 1); }, 0},
        {"the covered row hidden", [](TExStringGrid* h) { h->HideRow(3); }, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Fill({{"h0", "h1"}, {"a", "b"}, {"tall", "c"}, {"", "d"}});
        g->Navigation.AllowClipboardAlways = true;
        g->MergeCells(0, 2, 1, 2);
        k.op(g);
        // The insertion is the one case here that keeps a span, and it also moves the base cell
        // from row 2 to row 3. The other two leave the base cell in row 2.
        const int base = k.spanY ? 3 : 2;
        EXPECT_EQ(g->GetCellEx(0, base), "tall");
        EXPECT_EQ(g->CellSpan(0, base).Y, k.spanY);
        for (int r = 0; r < g->RowCount(); ++r) {
            // Each row, covered or not, has to name a base cell inside the grid. A covered cell
            // that still pointed to a removed row would lead a later copy or paste to a row that
            // does not exist.
            const TPoint b = g->BaseCell(0, r);
            EXPECT_TRUE(b.Y >= 0 && b.Y < g->RowCount()) << r;
        }
        g->SetSelection(TGridRect{0, base, 1, base});
        EXPECT_NO_THROW(g->CopySelectionToClipboard());
        EXPECT_NO_THROW(g->PasteSelectionFromClipboard());
        EXPECT_EQ(g->GetCellEx(0, base), "tall");
        // Fill does not undo merges, so the blocks are split before the next case merges its own.
        g->SplitAllCells();
    }
}

// A rich-text cell copies as its plain text.
TEST_F(FilesTest, ARichTextCellCopiesAsItsPlainText)
{
    Fill({{"a", "b", "c"}});
    // The editor's text is stored in the cell as rich text; the ASSERT below checks for the
    // opening "{\" of RTF, so that the test does not pass on a cell that merely holds the plain
    // words.
    g->RichEditor()->SetText("rich words");
    g->RichToCell(1, 0, g->RichEditor());
    ASSERT_EQ(g->GetGridCell(1, 0).rfind("{\\", 0), 0u);
    g->SetSelection(TGridRect{0, 0, 2, 0});
    g->CopySelectionToClipboard();
    EXPECT_EQ(Clipboard()->AsText(), "a\trich words\tc");
    // SelectedText and the copy have to agree. For a single row they are equal; with several rows
    // the copy also has a CR LF at its end.
    EXPECT_EQ(Clipboard()->AsText(), g->SelectedText());
}

// A copy pastes back into a fresh grid cell for cell: TABs, line breaks and quote marks
// included; text written by other programs keeps reading as before.
TEST_F(FilesTest, ACopyPastesBackEqual)
{
    // The rows cover a TAB, line breaks at the start and end of a cell, and quote marks at the
    // start, inside, alone and in pairs. In the last row one cell mixes a TAB with a quote mark
    // and another ends with a TAB.
    const Table cells = {
        {"plain", "tab\there", "two\r\nlines", "\r\nthree\r\n\r\n"},
        {"\"quoted\" start", "in\"side", "\"", "\"\""},
        {"x\"\ty", "\"a\tb\"\r\nc", "", "end\t"},
    };
    Fill(cells);
    g->SetSelection(TGridRect{0, 0, 3, 2});
    g->CopySelectionToClipboard();
    // The expected start shows the quoting at work. The cell with a TAB is quoted, each CR LF
    // inside a cell becomes LF, and a cell that starts with a quote mark is quoted with its own
    // marks doubled, so "quoted" start begins with three of them.
    EXPECT_EQ(Clipboard()->AsText().rfind("plain\t\"tab\there\"\t\"two\nlines\"\t\"\nthree\n\n\"\r\n\"\"\"quoted\"\" start\"\t", 0), 0u);
    gridtest::GridWindow w;
    w.Open(300, 200, 1, 1);
    // The target has one cell, so both grow settings are switched on to let the paste make the 3
    // rows and 4 columns that are asserted before the cells are read.
    w.g->Navigation.AllowClipboardAlways = true;
    w.g->Navigation.AllowClipboardColGrow = true;
    w.g->Navigation.AllowClipboardRowGrow = true;
    w.g->PasteFromClipboard();
    ASSERT_EQ(w.g->RowCount(), 3);
    ASSERT_EQ(w.g->ColCount(), 4);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(w.g->Cells(c, r), cells[size_t(r)][size_t(c)]) << c << "," << r;
    w.Close();

    // Fields as other programs write them.
    struct Case {
        std::string text;
        std::vector<std::string> cells;
    } cases[] = {
        {"a\tb", {"a", "b"}},
        {"say \"hi\"\tx", {"say \"hi\"", "x"}},
        {"\"a\"\"b\"\tc", {"a\"b", "c"}},
        {"\"open\tend", {"\"open", "end"}},
        {"\"two\nlines\"", {"two\r\nlines"}},
        {"\"a\rb\r\nc\"", {"a\r\nb\r\nc"}},
        {"\"quoted\" tail\tz", {"quoted tail", "z"}},
        {"v\x0bw", {"v\r\nw"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        Fill({{"", "", ""}});
        g->Navigation.AllowClipboardAlways = true;
        g->PasteText(0, 0, k.text);
        // The comparison covers the fields the case lists. The row is emptied before each case, so
        // a text left by the case before cannot pass for a pasted one.
        for (size_t c = 0; c < k.cells.size(); ++c) EXPECT_EQ(g->Cells(int(c), 0), k.cells[c]);
    }
}

// Lines end at CR LF, at CR and at LF alone (text of other X programs); a line break inside

// Every text a cell may hold, copied with either line-break form (Multilinecells and
// QuoteMultilineCopies on and off), pastes back equal into a fresh grid, by the copy and
// by SelectedText: line breaks of every kind, character 11, TABs, quote marks, a leading
// quote mark or ESC, zero bytes of wide text and empty cells.
TEST_F(FilesTest, EveryCellTextCopiedPastesBackEqual)
{
    // Literals such as "a\x0b" "b" are written in two parts because a hex escape takes in every
    // hex digit that follows, and the letter b is one. The first row holds the same two letters
    // with four different breaks between them, which have to stay different after the paste.
    const Table cells = {
        {"a\nb", "a\rb", "a\r\nb", "a\x0b" "b"},
        {"a\tb", "say \"hi\"", "\"lead", ""},
        {"\r\n", "\n", "\r", "\x0b"},
        {"end\r\n", "\n\r", "a\r\n\nb\r\rc", "\"\"\t\"\r\n"},
        {"\x1b" "esc", "x\x1b" "r", EncodeWideStr(u"\u03a9 \u00e9\r\n"), "tail \""},
        {"", "q\r\n\"x\"\tz", "\x0b\r\n", "last"},
    };
    for (bool multiline : {false, true})
        for (bool quote11 : {false, true}) {
            SCOPED_TRACE(std::string(multiline ? "multi-line cells" : "one-line cells") +
                         (quote11 ? ", character 11 copies" : ", LF copies"));
            Fill(cells);
            // The two switches change how line breaks are written in the copy, not what the paste
            // has to give back, so the expected cells are the same in all four combinations.
            g->Multilinecells = multiline;
            g->QuoteMultilineCopies = quote11;
            g->SetSelection(TGridRect{0, 0, 3, 5});
            g->CopySelectionToClipboard();
            const std::string copied = Clipboard()->AsText();
            // A plain multi-line cell goes quoted, its line breaks as character 11 only with both.
            const std::string form = multiline && quote11 ? "\"a\x0b" "b\"" : "\"a\nb\"";
            EXPECT_NE(copied.find("\t" + form + "\t"), std::string::npos) << copied;
            // SelectedText joins the rows without closing the last one, while a copy of several
            // rows ends with CR LF. Both texts are pasted below, so a missing last line end must
            // not cost a row.
            EXPECT_EQ(g->SelectedText() + "\r\n", copied);
            for (bool bySelectedText : {false, true}) {
                SCOPED_TRACE(bySelectedText ? "SelectedText" : "the copy");
                gridtest::GridWindow w;
                // The window starts with one cell, and its grow settings are left as they are by
                // default. The row and column counts asserted after the paste show that it still
                // grew to the full table.
                w.Open(300, 200, 1, 1);
                w.g->Navigation.AllowClipboardAlways = true;
                if (bySelectedText) w.g->PasteText(0, 0, g->SelectedText());
                else w.g->PasteFromClipboard();
                ASSERT_EQ(w.g->RowCount(), int(cells.size()));
                ASSERT_EQ(w.g->ColCount(), 4);
                for (int r = 0; r < int(cells.size()); ++r)
                    for (int c = 0; c < 4; ++c)
                        EXPECT_EQ(w.g->Cells(c, r), cells[size_t(r)][size_t(c)]) << c << "," << r;
                w.Close();
            }
        }
}

// A cut with the cells' own format takes their properties with their texts; pasting the
// cells back gives both back.
TEST_F(FilesTest, ACutWithTheCellFormatTakesThePropertiesAndPastesThemBack)
{
    Fill({{"a", "b", "c"}, {"d", "e", "f"}});
    // Editing is switched on in place of AllowClipboardAlways, which other paste tests set.
    // AllowFmtClipboard adds the cells' own format, and colours can travel only with that, since
    // the plain text has no place for them.
    g->SetOptions(g->Options() | goEditing);
    g->Navigation.AllowFmtClipboard = true;
    // The two colours sit on opposite corners of the selection, one for the background and one for
    // the font. Losing a row, a column or one kind of property would therefore show.
    g->SetColors(1, 0, clRed);
    g->SetFontColors(2, 1, clBlue);
    g->SetSelection(TGridRect{1, 0, 2, 1});
    g->CutSelectionToClipboard();
    EXPECT_EQ(g->Cells(1, 0), "");
    EXPECT_EQ(g->GetColors(1, 0), clNone);
    EXPECT_EQ(g->GetFontColors(2, 1), clNone);
    EXPECT_FALSE(g->HasCellProperties(1, 0));
    EXPECT_EQ(g->Cells(0, 0), "a");  // outside the selection
    // One selected cell is enough as the target: the paste starts there and spreads over the two
    // rows and two columns that were cut, so "f" is back at (2,1).
    g->SetSelection(TGridRect{1, 0, 1, 0});
    g->PasteSelectionFromClipboard();
    EXPECT_EQ(g->Cells(1, 0), "b");
    EXPECT_EQ(g->Cells(2, 1), "f");
    EXPECT_EQ(g->GetColors(1, 0), clRed);
    EXPECT_EQ(g->GetFontColors(2, 1), clBlue);
}

// a quoted field, as the copy writes a multi-line cell, stays in the cell.
TEST_F(FilesTest, PastedLinesEndAtAnyLineBreak)
{
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {{"LF", "7\t8\n9\t10"}, {"CR LF", "7\t8\r\n9\t10\r\n"}, {"CR", "7\t8\r9\t10"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Fill({{"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}});
        g->Navigation.AllowClipboardAlways = true;
        // The return value is the number of fields, four here. The paste starts in the last of
        // four rows, so its second line needs a row that the grid has to add.
        EXPECT_EQ(g->PasteText(1, 3, k.text), 4);
        EXPECT_EQ(g->Cells(1, 3), "7");
        EXPECT_EQ(g->Cells(2, 3), "8");
        EXPECT_EQ(g->Cells(1, 4), "9");
        EXPECT_EQ(g->Cells(2, 4), "10");
        TPoint size;
        g->PasteSize(k.text, size);
        EXPECT_EQ(size.X, 2);
        // PasteSize counts a row for each line end it meets. The text with CR LF after both lines
        // gives 2, while the other two texts have one break between two lines and give 1.
        EXPECT_EQ(size.Y, k.text.back() == '\n' ? 2 : 1);
    }
    Fill({{"", "", ""}, {"", "", ""}, {"", "", ""}});
    g->Navigation.AllowClipboardAlways = true;
    // The LF inside the quotes belongs to the first field, so this text has two rows of two fields
    // and not three rows. The break is stored as CR LF.
    EXPECT_EQ(g->PasteText(1, 1, "\"one\ntwo\"\tx\nlast\ty"), 4);
    EXPECT_EQ(g->Cells(1, 1), "one\r\ntwo");
    EXPECT_EQ(g->Cells(2, 1), "x");
    EXPECT_EQ(g->Cells(1, 2), "last");
    // A quote mark left open quotes nothing.
    EXPECT_EQ(g->PasteText(1, 1, "\"a\tb\nc"), 3);
    EXPECT_EQ(g->Cells(1, 2), "c");
}

TEST_F(FilesTest, PasteStopsAtTheLastCellWithoutGrowth)
{
    Fill({{"", ""}, {"", ""}});
    g->Navigation.AllowClipboardAlways = true;
    g->Navigation.AllowClipboardColGrow = false;
    g->Navigation.AllowClipboardRowGrow = false;
    // The start cell is the last one of the grid, so just "1" has a place. The return value still
    // counts the six fields of the text, so it tells the size of the text and not how many cells
    // changed.
    EXPECT_EQ(g->PasteText(1, 1, "1\t2\t3\r\n4\t5\t6\r\n"), 6);
    EXPECT_EQ(g->ColCount(), 2);
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_EQ(g->Cells(1, 1), "1");

    g->Navigation.AllowClipboardColGrow = true;
    g->Navigation.AllowClipboardRowGrow = true;
    g->PasteText(1, 1, "1\t2\t3\r\n4\t5\t6\r\n");
    // The text is 3 columns by 2 rows and starts at (1,1), so the grid needs 1 + 3 = 4 columns and
    // 1 + 2 = 3 rows, with "6" in the last cell.
    EXPECT_EQ(g->ColCount(), 4);
    EXPECT_EQ(g->RowCount(), 3);
    EXPECT_EQ(g->Cells(3, 2), "6");
    TPoint size;
    g->PasteSize("1\t2\t3\r\n4\r\n", size);
    // The width is that of the widest line: the second line has one field and does not reduce it.
    EXPECT_EQ(size.X, 3);
    EXPECT_EQ(size.Y, 2);
}

TEST_F(FilesTest, CutEmptiesEditableCellsAndSmartPasteFills)
{
    Fill({{"a", "b", "c"}, {"d", "e", "f"}});
    g->SetOptions(g->Options() | goEditing);
    // This cell takes part in the copy but not in the emptying. The clipboard therefore holds "e"
    // while the cell keeps it as well.
    g->SetReadOnly(1, 1, true);
    // This cut works on the whole grid, not on a selection, as the text on the clipboard shows.
    g->CutToClipboard();
    EXPECT_EQ(Clipboard()->AsText(), "a\tb\tc\r\nd\te\tf\r\n");
    EXPECT_EQ(Cells(), (Table{{"", "", ""}, {"", "e", ""}}));
    EXPECT_EQ(g->LastClipOperation, coCut);

    g->Navigation.AllowSmartClipboard = true;
    Clipboard()->SetAsText("z");
    g->SetSelection(TGridRect{0, 0, 2, 1});
    g->PasteSelectionFromClipboard();
    // With the smart clipboard a single value fills each selected cell. The read-only cell is
    // passed over by the paste as it was by the cut.
    EXPECT_EQ(Cells(), (Table{{"z", "z", "z"}, {"z", "e", "z"}}));
}

namespace {

// Python's html.parser lists every cell as "tag attrs|text" lines.
std::string PythonHtmlCells(const TempDir& dir, const std::string& path, const char* encoding)
{
    // The script turns each td into one line: its attributes, a bar, then its text. A link is
    // shown as its address in square brackets and a br as a slash. Line breaks within the text are
    // dropped, since one would split a cell over two output lines.
    const std::string script = dir.file("cells_html.py");
    WriteAll(script,
             "import sys\n"
             "from html.parser import HTMLParser\n"
             "class P(HTMLParser):\n"
             "    def __init__(s):\n"
             "        super().__init__(convert_charrefs=True); s.cell=None; s.out=[]\n"
             "    def handle_starttag(s, t, a):\n"
             "        if t=='td': s.cell=[' '.join(k+'='+(v or '') for k,v in a), '']\n"
             "        if t=='a' and s.cell: s.cell[1]+='['+dict(a)['href']+']'\n"
             "        if t=='br' and s.cell: s.cell[1]+='/'\n"
             "    def handle_startendtag(s, t, a): s.handle_starttag(t, a)\n"
             "    def handle_endtag(s, t):\n"
             "        if t=='td': s.out.append(s.cell[0]+'|'+s.cell[1]); s.cell=None\n"
             "    def handle_data(s, d):\n"
             "        if s.cell: s.cell[1]+=d.replace('\\r','').replace('\\n','')\n"
             "p=P(); p.feed(open(sys.argv[1], encoding=sys.argv[2]).read()); print('\\n'.join(p.out))\n");
    int rc = 0;
    const std::string out =
        testsupport::RunCapture("python3 '" + script + "' '" + path + "' " + encoding, &rc);
    EXPECT_EQ(rc, 0);
    return out;
}

}  // namespace

TEST_F(FilesTest, HtmlTableReadByAParser)
{
    REQUIRE_TOOL("python3", "python3");
    Fill({{"<b>Head</b>", "", "Q"}, {"a & b <c>", "http://x.org/?a=1&b=2", "1.5"}, {"", "caf\xe9", "end"}});
    g->SetFixedRows(1);
    g->MergeCells(0, 0, 2, 1);
    g->SetAlignments(2, 1, taRightJustify);
    g->SetURLShow(true);
    // A TColor keeps red in its lowest byte, so 0x0000FF is red and has to appear in the page as
    // #FF0000, with the byte order turned round.
    g->SetColors(2, 2, TColor(0x0000FF));
    const std::string path = dir.file("t.html");
    g->SaveToHTML(path);
    const std::string text = ReadAll(path);
    EXPECT_EQ(text.substr(0, text.find("\r\n")),
              "<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\"  width=\"100%\">");
    const std::string fixedHex = HTMLColor(ColorToRGB(g->FixedColor()));
    // The merged title writes one td with colspan=2 and none for the cell it covers, so the three
    // rows give 2 + 3 + 3 = 8 lines. The empty cell is written as a br and has no attributes. The
    // fixed row has the grid's fixed colour as background.
    EXPECT_EQ(PythonHtmlCells(dir, path, "cp1252"),
              "bgcolor=#" + fixedHex + " valign=top colspan=2|Head\n"
              "bgcolor=#" + fixedHex + " valign=top|Q\n"
              "valign=top|a & b \n"  // cell text reaches the page as it stands: <c> is a tag
              "valign=top|[http://x.org/?a=1&b=2]x.org/?a=1&b=2\n"
              "align=right valign=top|1.5\n"
              "|/\n"
              "valign=top|caf\xc3\xa9\n"  // the parser prints UTF-8
              "valign=top bgcolor=#FF0000|end\n");
    // The parser drops the unknown tag, so the raw file is searched as well to show that the
    // characters were written unchanged.
    EXPECT_NE(text.find("<td valign=\"top\">a & b <c></td>"), std::string::npos);
    // With ConvertSpecialChars the body's special characters are written as entities.
    g->HTMLSettings.ConvertSpecialChars = true;
    g->SaveToHTML(path);
    EXPECT_NE(ReadAll(path).find("a &amp; b &lt;c&gt;"), std::string::npos);
    EXPECT_NE(PythonHtmlCells(dir, path, "cp1252").find("valign=top|a & b <c>\n"), std::string::npos);
}

namespace {

// Python's html.parser reads the table back: a row per <tr>, a cell per <td> with its text
// (each <br> a CR LF, a lone <br> an empty cell) on the grid's 8-bit page, and in links the
// address of each link.
struct ParsedTable {
    Table texts, links;
};
ParsedTable PythonHtmlTable(const TempDir& dir, const std::string& path, const char* encoding)
{
    // While a cell is open its content is a list in which None stands for a br. That tells an
    // empty cell, a lone br, from a text with a line break, where each None becomes CR LF. Text
    // between the cells is ignored, because no cell is open there.
    const std::string script = dir.file("table_html.py");
    WriteAll(script,
             "import sys\n"
             "from html.parser import HTMLParser\n"
             "def hx(t): return t.encode('cp1252').hex() or '-'\n"
             "class P(HTMLParser):\n"
             "    def __init__(s):\n"
             "        super().__init__(convert_charrefs=True); s.rows=[]; s.cell=None; s.href=''\n"
             "    def handle_starttag(s, t, a):\n"
             "        if t=='tr': s.rows.append([])\n"
             "        elif t=='td': s.cell=[]; s.href=''\n"
             "        elif t=='br' and s.cell is not None: s.cell.append(None)\n"
             "        elif t=='a' and s.cell is not None: s.href=dict(a)['href']\n"
             "    def handle_startendtag(s, t, a): s.handle_starttag(t, a)\n"
             "    def handle_endtag(s, t):\n"
             "        if t=='td':\n"
             "            c=s.cell; s.cell=None\n"
             "            text='' if c==[None] else ''.join('\\r\\n' if x is None else x for x in c)\n"
             "            s.rows[-1].append(hx(text)+':'+hx(s.href))\n"
             "    def handle_data(s, d):\n"
             "        if s.cell is not None: s.cell.append(d)\n"
             "p=P(); p.feed(open(sys.argv[1], encoding=sys.argv[2], newline='').read()); p.close()\n"
             "for r in p.rows: print(' '.join(r))\n");
    int rc = 0;
    const std::string out = testsupport::RunCapture("python3 '" + script + "' '" + path + "' " + encoding, &rc);
    EXPECT_EQ(rc, 0);
    ParsedTable t;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        t.texts.emplace_back();
        t.links.emplace_back();
        std::istringstream ls(line);
        std::string tok;
        while (ls >> tok) {
            // Each cell is printed as text and link with a colon between them. Both halves are hex
            // or "-", so the first colon is always the one that divides them.
            const size_t colon = tok.find(':');
            const std::string text = tok.substr(0, colon), link = tok.substr(colon + 1);
            t.texts.back().push_back(text == "-" ? "" : FromHex(text));
            t.links.back().push_back(link == "-" ? "" : FromHex(link));
        }
    }
    return t;
}

}  // namespace

// With special characters converted, an outside reader gets every cell's text back as the
// grid holds it, in the 8-bit page and in XHTML's UTF-8 alike; header cells are mini-HTML.
TEST_F(FilesTest, HtmlCellTextsComeBackThroughAParser)
{
    REQUIRE_TOOL("python3", "python3");
    // The address holds an ampersand, both kinds of quote mark and angle brackets. It has to
    // survive twice, inside the quoted href and as the visible text of the link.
    const std::string url = "http://x.org/?a=\"1\"&b=<2>'";
    Fill({{"<b>Head</b>", "Gr\xf6\xdf" "e", "\x80 sign"},
          {"x < y & \"z\" > 'w'", "caf\xe9 na\xefve \x93q\x94", "two\r\nlines"},
          {"", "  padded  ", "&amp; stays &#38;"},
          {url, "mailto:a&b@x.org", "a</b> <i>x"}});
    g->SetFixedRows(1);
    g->SetURLShow(true);
    // With the full address shown, the text of a link equals the cell text, so the same
    // expectation serves for links and for ordinary cells.
    g->SetURLFull(true);
    g->HTMLSettings.ConvertSpecialChars = true;
    Table texts = {{"Head", "Gr\xf6\xdf" "e", "\x80 sign"},
                         {"x < y & \"z\" > 'w'", "caf\xe9 na\xefve \x93q\x94", "two\r\nlines"},
                         {"", "  padded  ", "&amp; stays &#38;"},
                         {url, "mailto:a&b@x.org", "a</b> <i>x"}};
    const Table links = {{"", "", ""}, {"", "", ""}, {"", "", ""}, {url, "mailto:a&b@x.org", ""}};
    for (const bool xhtml : {false, true}) {
        SCOPED_TRACE(xhtml ? "xhtml" : "html");
        g->HTMLSettings.XHTML = xhtml;
        // XHTML escapes the header cells too: their markup comes back as text
        texts[0][0] = xhtml ? "<b>Head</b>" : "Head";
        const std::string path = dir.file("cells.html");
        g->SaveToHTML(path);
        // The encoding follows the mode: the HTML page has the grid's 8-bit characters, the XHTML
        // page has UTF-8. The helper codes the text back to cp1252, so both passes compare with
        // the same bytes.
        const ParsedTable got = PythonHtmlTable(dir, path, xhtml ? "utf-8" : "cp1252");
        EXPECT_EQ(got.texts, texts) << ReadAll(path);
        EXPECT_EQ(got.links, links) << ReadAll(path);
    }
}

TEST_F(FilesTest, XhtmlAndXmlAreWellFormedAndEncodedAsDeclared)
{
    REQUIRE_TOOL("xmllint", "libxml2-utils");
    Fill({{"x<y & \"z\"", "caf\xe9 \x80"}, {"two\r\nlines", ""}});
    g->HTMLSettings.XHTML = true;
    g->HTMLSettings.ConvertSpecialChars = true;
    g->SetWordWrap(false);
    const std::string html = dir.file("t.xhtml");
    g->SaveToHTML(html);
    const std::string text = ReadAll(html);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", 0), 0u);
    EXPECT_NE(text.find("caf\xc3\xa9 \xe2\x82\xac"), std::string::npos);  // UTF-8 as declared
    // The last eleven characters are the seven of the closing tag and two CR LF pairs.
    EXPECT_EQ(text.substr(text.size() - 11), "</html>\r\n\r\n");
    int rc = 0;
    // --nonet keeps xmllint from fetching anything over the network, and --noout leaves its exit
    // code as the result of the check.
    testsupport::RunCapture("xmllint --noout --nonet '" + html + "' 2>&1", &rc);
    EXPECT_EQ(rc, 0);

    const std::string xml = dir.file("t.xml");
    base::TStringList names;
    // There is one name for two columns. The first column uses it, and the second falls back to
    // FIELD1, built from its column index.
    names.Add("name");
    g->SaveToXML(xml, "rows", "row", &names);
    // The declared encoding has a place for e acute, so it stays a single byte. It has none for
    // the euro sign, stored in the cell as 0x80, so this one is written as the reference &#8364;.
    // The line break inside the cell is kept as it stands.
    EXPECT_EQ(ReadAll(xml),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<rows>\r\n<row>\r\n"
              "<name>x&lt;y &amp; &quot;z&quot;</name>\r\n<FIELD1>caf\xe9 &#8364;</FIELD1>\r\n</row>\r\n"
              "<row>\r\n<name>two\r\nlines</name>\r\n<FIELD1></FIELD1>\r\n</row>\r\n</rows>\r\n");
    const std::string got = testsupport::RunCapture("xmllint --xpath 'string(/rows/row[1]/FIELD1)' '" + xml + "'", &rc);
    EXPECT_EQ(rc, 0);
    // xmllint prints UTF-8 and ends with a line feed. Both characters come out right from a single
    // byte and from a numeric reference, which shows that the declaration and the content agree.
    EXPECT_EQ(got, "caf\xc3\xa9 \xe2\x82\xac\n");
    EXPECT_THROW(g->SaveToXLS(xml, true), EExGridError);
    try {
        g->SaveToDOC(xml, false);
    } catch (const EExGridError& e) {
        EXPECT_STREQ(e.what(), "Word OLE server not found");
    }
}

// What the grid writes with the default separator it reads back as it was, whatever the
// cells hold: the guess counts only outside quoted fields, and a cell holding a character
// the guess might take is quoted.
TEST_F(FilesTest, CsvWithTheDefaultSeparatorReadsBackWhateverTheCellsHold)
{
    // In the first case unquoted text would give one semicolon in each line but two commas in the
    // first and one in the second, so the semicolon would look like the regular separator. Quoting
    // those cells leaves one comma per line to be counted.
    const Table cases[] = {
        {{"x", "a,b;c"}, {"y", "d;e"}},
        {{"a;b", "c;d"}, {"e;f", "g;h"}},
        {{"1#2", "3|4"}, {"5@6", "7*8&9"}},
        {{"tab\there", "\"q\";x"}, {";", "#"}},
        {{"only;"}, {";only"}},
        {{"a;b;c"}},
        {{",,,", ";;;", "\t\t"}},
        {{"", "-1", "+2"}, {"x\"", "\"", "a,\"b\";c"}},
    };
    for (const Table& t : cases) {
        SCOPED_TRACE(t[0][0]);
        Fill(t);
        // Zero means the default separator for the save. The second grid is not told which one was
        // used and has to find it in the file.
        g->Delimiter = 0;
        const std::string path = dir.file("any.csv");
        g->SaveToCSV(path);
        gridtest::GridWindow w;
        w.Open(300, 200, 1, 1);
        w.g->SetFixedRows(0);
        w.g->SetFixedCols(0);
        w.g->LoadFromCSV(path);
        Table got(size_t(w.g->RowCount()), std::vector<std::string>(size_t(w.g->ColCount())));
        for (int r = 0; r < w.g->RowCount(); ++r)
            for (int c = 0; c < w.g->ColCount(); ++c) got[size_t(r)][size_t(c)] = w.g->Cells(c, r);
        EXPECT_EQ(got, t) << ReadAll(path);
        w.Close();
    }
    // A file from elsewhere: separators inside quotes do not count.
    const std::string path = dir.file("quoted.csv");
    // Here the semicolon in the second line is not quoted. Outside quotes each line has one comma,
    // while the semicolon occurs in one line only, so the comma is taken and "d;e" stays whole.
    WriteAll(path, "x,\"a,b;c\"\r\ny,d;e\r\n");
    Fill({{""}});
    g->LoadFromCSV(path);
    EXPECT_EQ(Cells(), (Table{{"x", "a,b;c"}, {"y", "d;e"}}));
}

// A load or a paste beyond the grid's limits is refused with the reason and changes no cell.
TEST_F(FilesTest, TooManyColumnsRowsOrCharactersAreRefused)
{
    // The last two cases pass each single limit and fail on the product. 15999 commas make 16000
    // columns, and 1101 rows of them make 17616000 cells; the pasted text makes 10000 times 1701,
    // which is 17010000. Both are above 16777216, although the rows after the first hold one field
    // each.
    struct Case {
        const char* name;
        std::string text;  // a CSV file, or the pasted text
        bool paste;
        // Used by the paste cases as the row to start in. 1048575 is the last row a grid may have,
        // counted from zero, so a text of three lines runs past the limit although it is short.
        int row;
        const char* why;
    } cases[] = {
        {"csv columns", std::string(20000, ',') + "\r\n", false, 0, "more than 16384 columns"},
        {"csv cell", std::string(40000, 'x') + ",y\r\n", false, 0, "a cell of more than 32767 characters"},
        {"quoted csv cell", "\"" + std::string(40000, ';') + "\"\r\n", false, 0, "a cell of more than 32767"},
        {"paste columns", std::string(20000, '\t'), true, 0, "more than 16384 columns"},
        {"paste rows", "a\r\nb\r\nc", true, 1048575, "more than 1048576 rows"},
        {"paste cell", "x\t" + std::string(40000, 'y'), true, 0, "a cell of more than 32767"},
        // each count below its own limit, the two together above the cell limit
        {"csv cells", std::string(15999, ',') + "\r\n" + Repeat("a\r\n", 1100), false, 0, "more than 16777216 cells"},
        {"paste cells", std::string(9999, '\t') + "\r\n" + Repeat("a\r\n", 1700), true, 0, "more than 16777216 cells"},
    };
    g->Navigation.AllowClipboardAlways = true;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Fill({{"a", "b"}, {"c", "d"}});
        try {
            if (k.paste) {
                g->PasteText(0, k.row, k.text);
            } else {
                const std::string path = dir.file("big.csv");
                WriteAll(path, k.text);
                g->LoadFromCSV(path);
            }
            ADD_FAILURE() << "accepted";
        } catch (const EExGridError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind(k.paste ? "Cannot paste: the text has " : "Cannot load file ", 0), 0u) << what;
            EXPECT_NE(what.find(k.why), std::string::npos) << what;
        }
        // The comparison includes the grid's size, so a refusal that came after the grid had
        // already grown would be seen here too.
        EXPECT_EQ(Cells(), (Table{{"a", "b"}, {"c", "d"}}));
    }
    // Up to the limits all is taken.
    const std::string path = dir.file("wide.csv");
    // 16383 separators make exactly 16384 columns, and the last cell has exactly 32767 characters,
    // so both limits are met at once without being passed.
    WriteAll(path, std::string(16383, ',') + std::string(32767, 'z') + "\r\n");
    g->LoadFromCSV(path);
    EXPECT_EQ(g->ColCount(), 16384);
    EXPECT_EQ(g->Cells(16383, 0), std::string(32767, 'z'));
}

// Every export that cannot be written says so with the system's reason after the file name.
TEST_F(FilesTest, ExportFailuresGiveTheSystemsReason)
{
    Fill({{"a", "b"}});
    const std::string folder = dir.file("locked");
    // The folder can be listed and entered but not written to, so creating a file in it is
    // refused. It is made writable again at the end so that the temporary folder can be removed.
    ASSERT_EQ(::mkdir(folder.c_str(), 0555), 0);
    const std::string file = folder + "/x.out";
    TIntList widths;
    struct Case {
        const char* name;
        std::function<void()> save;
        // The start of the message differs between the writers, down to the capital letter in
        // "Create", and the comparison below is for the full text, so each case brings its own.
        const char* text;
    } cases[] = {
        {"csv", [&] { g->SaveToCSV(file); }, "Cannot Create file "},
        {"csv append", [&] { g->AppendToCSV(file); }, "Cannot Create file "},
        {"html", [&] { g->SaveToHTML(file); }, "Cannot Create file "},
        {"xml", [&] { g->SaveToXML(file, "l", "r", nullptr); }, "Cannot Create file "},
        {"text", [&] { g->SaveToASCII(file); }, "Cannot create file "},
        {"fixed", [&] { g->SaveToFixed(file, widths); }, "Cannot Create file "},
        {"grid text", [&] { g->SaveToFile(file); }, "Cannot Create "},
        {"grid binary", [&] { g->SaveToBinFile(file); }, "Cannot Create "},
        {"print settings", [&] { g->SavePrintSettings(file, "Print"); }, "Cannot write the print settings to "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        try {
            k.save();
            ADD_FAILURE() << "saved";
        } catch (const EExGridError& e) {
            EXPECT_EQ(std::string(e.what()), k.text + file + ". Cannot write \"" + file + "\": its folder is read-only");
        }
    }
    ::chmod(folder.c_str(), 0755);
    // A failed export must not leave an empty or partial file behind.
    EXPECT_FALSE(base::FileExists(file));
}

// Every reader refuses what is not a regular file it can read whole, at once and without
// waiting on a FIFO, naming the file and the cause; the grid is left as it was.
TEST_F(FilesTest, ReadersRefuseSpecialBigAndUnreadableFilesSayingWhy)
{
    // Nothing ever writes to this FIFO. A plain blocking open for reading would wait for a writer
    // without end, so a reader that did not look at the kind of file first would hang the test.
    const std::string fifo = dir.file("pipe.csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.file("folder.csv");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string big = dir.file("big.csv");
    {
        const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        // The size is one byte above the limit, so it is the smallest file that has to be refused.
        ASSERT_EQ(::ftruncate(fd, off_t(kMaxLoadFileBytes) + 1), 0);  // sparse: no disk used
        ::close(fd);
    }
    const std::string missing = dir.file("missing.csv");
    // Reading starts at address zero, which is not mapped in the process, so the open succeeds and
    // the read then fails with an input/output error. This reaches the path after a successful
    // open, which the other files do not.
    const std::string unreadable = "/proc/self/mem";  // a regular file whose read fails, also for root
    struct Reader {
        const char* name;
        std::function<void(const std::string&)> load;
        // LoadFromFixed alone has its own wording for a missing file. An empty text here means the
        // usual message is expected.
        std::string missingText;  // the message for a missing file, when it is not the usual one
    } readers[] = {
        {"csv", [&](const std::string& f) { g->LoadFromCSV(f); }, {}},
        {"insert csv", [&](const std::string& f) { g->InsertFromCSV(f); }, {}},
        {"fixed", [&](const std::string& f) { TIntList p; p.Add(1); p.Add(3); g->LoadFromFixed(f, p); },
         "File " + missing + " not found"},
        {"grid text", [&](const std::string& f) { g->LoadFromFile(f); }, {}},
        {"binary", [&](const std::string& f) { g->LoadFromBinFile(f); }, {}},
    };
    struct Case {
        std::string file;
        std::string why;
    } cases[] = {
        {fifo, "not a regular file"},
        {folder, "it is a folder"},
        {big, "too large (" + std::to_string(kMaxLoadFileBytes + 1) + " bytes"},
        {unreadable, "Input/output error"},
        {missing, "No such file or directory"},
    };
    for (const Reader& r : readers)
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(r.name) + " " + k.file);
            // The grid is filled again for each pair of reader and file, so a change made by one
            // reader cannot hide or cause a failure of the next.
            Fill({{"a", "b"}, {"c", "d"}});
            try {
                r.load(k.file);
                ADD_FAILURE() << "accepted";
            } catch (const EExGridError& e) {
                const std::string what = e.what();
                if (k.file == missing && !r.missingText.empty()) {
                    EXPECT_EQ(what, r.missingText);
                } else {
                    EXPECT_EQ(what.rfind("Cannot open file " + k.file + ". ", 0), 0u) << what;
                    EXPECT_NE(what.find(k.why), std::string::npos) << what;
                }
            }
            EXPECT_EQ(Cells(), (Table{{"a", "b"}, {"c", "d"}}));
        }
}

// Appending reads the old file whole first, and the HTML export copies its header and
// footer files: each is held to its cap and refused with the size and reason, and the
// file written to keeps its size. A header that does not open is still skipped.
TEST_F(FilesTest, AppendAndHtmlHeaderFilesAreCapped)
{
    Fill({{"a", "b"}});
    // The checks inside are EXPECT and not ASSERT because the lambda returns a value, and ASSERT
    // can be used only in functions that return nothing.
    auto sparse = [&](const std::string& name, std::uintmax_t size) {
        const std::string f = dir.file(name);
        const int fd = ::open(f.c_str(), O_CREAT | O_WRONLY, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::ftruncate(fd, off_t(size)), 0);  // no disk used
        ::close(fd);
        return f;
    };
    const std::string big = sparse("big.out", kMaxLoadFileBytes + 1);
    const std::string tooLarge = "the file is too large (" + std::to_string(kMaxLoadFileBytes + 1) + " bytes, at most " +
                                 std::to_string(kMaxLoadFileBytes) + ")";
    for (auto append : {std::function<void()>([&] { g->AppendToCSV(big); }),
                        std::function<void()>([&] { g->AppendToHTML(big); })}) {
        try {
            append();
            ADD_FAILURE() << "appended";
        } catch (const EExGridError& e) {
            const std::string what = e.what();
            // The append has to read the file before writing to it, so one message names the same
            // path twice: first as the file that cannot be created, then as the one that cannot be
            // read.
            EXPECT_EQ(what.rfind("Cannot Create file " + big + ". Cannot read \"" + big + "\": ", 0), 0u) << what;
            EXPECT_NE(what.find(tooLarge), std::string::npos) << what;
        }
        struct stat st {};
        ASSERT_EQ(::stat(big.c_str(), &st), 0);
        // The size shows that the refused append neither cut the file nor added to it.
        EXPECT_EQ(std::uintmax_t(st.st_size), kMaxLoadFileBytes + 1);
    }

    // Header and footer files have a limit of their own, base::kMaxTextFileSize, separate from the
    // one for files that are loaded or appended to. This file is one byte above it.
    const std::string header = sparse("header.html", base::kMaxTextFileSize + 1);
    const std::string out = dir.file("table.html");
    for (bool asFooter : {false, true}) {
        SCOPED_TRACE(asFooter ? "footer" : "header");
        // The big file is set as header and then as footer, with the other left empty, so each of
        // the two reads has to make the refusal by itself.
        g->HTMLSettings.HeaderFile = asFooter ? "" : header;
        g->HTMLSettings.FooterFile = asFooter ? header : "";
        try {
            g->SaveToHTML(out);
            ADD_FAILURE() << "saved";
        } catch (const EExGridError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot read \"" + header + "\": the file is too large (" +
                                                 std::to_string(base::kMaxTextFileSize + 1) + " bytes, at most " +
                                                 std::to_string(base::kMaxTextFileSize) + ")");
        }
        // The output must not exist even when the footer is the one refused, although its place in
        // the page is after the table.
        EXPECT_FALSE(base::FileExists(out));
    }
    g->HTMLSettings.HeaderFile = dir.file("no-such-header.html");
    g->HTMLSettings.FooterFile = "";
    g->SaveToHTML(out);
    EXPECT_NE(ReadAll(out).find("<table"), std::string::npos);
}

// A title merged across a row reads the same in each column it covers, in every writer
// that writes each cell.
TEST_F(FilesTest, AMergedTitleIsWrittenForEveryColumnItCovers)
{
    Fill({{"Title", "", ""}, {"a", "b", "c"}});
    g->MergeCells(0, 0, 3, 1);
    const std::string xml = dir.file("t.xml");
    // Without a list of names each column is called FIELD and its index, so the title can be
    // looked for under FIELD0, FIELD1 and FIELD2.
    g->SaveToXML(xml, "l", "r", nullptr);
    EXPECT_NE(ReadAll(xml).find("<FIELD0>Title</FIELD0>\r\n<FIELD1>Title</FIELD1>\r\n<FIELD2>Title</FIELD2>"),
              std::string::npos) << ReadAll(xml);
    const std::string csv = dir.file("t.csv");
    g->SaveToCSV(csv);
    EXPECT_EQ(ReadAll(csv), "Title,Title,Title\r\na,b,c\r\n");
}

// With the cells' own clipboard format the same texts paste back equal through it, and a
// cut then paste at the same place gives every text back.
TEST_F(FilesTest, EveryCellTextPastesBackEqualThroughTheCellFormat)
{
    const Table cells = {
        {"a\nb", "a\rb", "a\r\nb", "a\x0b" "b"},
        {"a\tb", "say \"hi\"", "\"lead", ""},
        {"end\r\n", "\x1b" "esc", EncodeWideStr(u"\u03a9 \u00e9\r\n"), "tail \""},
    };
    for (bool multiline : {false, true}) {
        SCOPED_TRACE(multiline ? "multi-line cells" : "one-line cells");
        Fill(cells);
        g->Multilinecells = multiline;
        // The switch for the cells' own format is set on both grids, on this one for the copy and
        // on the target for the paste.
        g->Navigation.AllowFmtClipboard = true;
        g->Navigation.AllowClipboardAlways = true;
        g->SetSelection(TGridRect{0, 0, 3, 2});
        g->CopySelectionToClipboard();
        gridtest::GridWindow w;
        // The target already has the size of the copied block, and its fixed rows and columns are
        // removed below, so each text has an ordinary cell to land in.
        w.Open(300, 200, 4, 3);
        w.g->SetFixedRows(0);
        w.g->SetFixedCols(0);
        w.g->Navigation.AllowFmtClipboard = true;
        w.g->Navigation.AllowClipboardAlways = true;
        w.g->PasteFromClipboard();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(w.g->Cells(c, r), cells[size_t(r)][size_t(c)]) << c << "," << r;
        w.Close();
        // The selection is still the whole table from the copy above, so the cut takes every cell.
        // Cell (0,0) is checked to be empty before the paste, since otherwise the last comparison
        // could pass on texts that never left.
        g->CutSelectionToClipboard();
        EXPECT_EQ(g->Cells(0, 0), "");
        // A single cell is selected as the starting point, and the paste has to spread from there
        // over the three rows and four columns that were cut.
        g->SetSelection(TGridRect{0, 0, 0, 0});
        g->PasteSelectionFromClipboard();
        EXPECT_EQ(Cells(), cells);
    }
}
