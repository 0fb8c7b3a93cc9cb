// The grid's own files read by a fresh grid in a process of its own: every cell text and the
// cells' looks come back; a grid with hidden columns writes the columns it shows (or, asked
// to, every column); a block of cells pastes with one rule for all its empty cells; XHTML and
// XML files are read by xmllint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "base/FileUtils.h"
#include "fuzz/FuzzDriver.h"
#include "fuzz/GridDump.h"
#include "base/StrUtils.h"
#include "base/StringList.h"
#include "platform/Streaming.h"
#include "support/TestSupport.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExGridStreamRecords.h"
#include "widgets/grid/ExObj.h"
#include "widgets/grid/ExUtil.h"
#include "GridWindow.h"

using namespace platform;
using namespace grid;
using testsupport::TempDir;

namespace {

constexpr const char* kJobDir = "KORVELO_GRID_FILE_JOB";

// What xmllint --xpath printed, without the line end it adds.
std::string XPathText(const std::string& out) { return out.empty() || out.back() != '\n' ? out : out.substr(0, out.size() - 1); }

// The grid's files are read and written whole; their texts shown as the fuzz targets show them.
std::string ReadAll(const std::string& path) { return fuzz::ReadBytes(path); }
void WriteAll(const std::string& path, const std::string& data) { fuzz::WriteBytes(path, data); }
using fuzz::Escaped;

// Every cell of a grid, one line each, with the look its own properties give it.
std::vector<std::string> Describe(TExStringGrid& x, bool looks)
{
    std::vector<std::string> out{std::to_string(x.ColCount()) + "x" + std::to_string(x.RowCount())};
    for (int r = 0; r < x.RowCount(); ++r)
        for (int c = 0; c < x.ColCount(); ++c) {
            std::string l = std::to_string(c) + "," + std::to_string(r) + "=" + Escaped(x.Cells(c, r));
            if (looks && x.HasCellProperties(c, r)) {
                const TPoint span = x.CellSpan(c, r);
                char buf[160];
                std::snprintf(buf, sizeof buf, " |bg %08x fc %08x fs %u al %d fn '%s' span %d,%d base %d", unsigned(x.GetColors(c, r)),
                              unsigned(x.GetFontColors(c, r)), unsigned(x.GetFontStyles(c, r)), int(x.GetAlignments(c, r)),
                              x.GetFontNames(c, r).c_str(), span.X, span.Y, int(x.IsBaseCell(c, r)));
                l += buf;
            }
            out.push_back(l);
        }
    return out;
}

// The grid a reader starts from: no fixed cells, multi-line cells, and for pasted blocks
// every cell filled with its own text.
void PrepareReader(TExStringGrid& x, bool filled)
{
    x.SetFixedRows(0);
    x.SetFixedCols(0);
    x.Multilinecells = true;
    if (!filled) return;
    x.SetColCount(6);
    x.SetRowCount(8);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 6; ++c) x.SetCells(c, r, "old" + std::to_string(c) + std::to_string(r));
}

// What a fresh grid in another process makes of file "in" in dir, read as `format`.
std::vector<std::string> ReadInChild(const TempDir& dir, const std::string& format)
{
    WriteAll(dir.file("format"), format);
    std::remove(dir.file("out").c_str());
    EXPECT_EQ(testsupport::RunTestInChild("GridFileChild.ReadsAndDescribes", std::string(kJobDir) + "=" + dir.str()), 0);
    std::vector<std::string> lines;
    std::ifstream in(dir.file("out"));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

}  // namespace

// Run by the tests below in a process of its own.
TEST(GridFileChild, ReadsAndDescribes)
{
    const char* job = std::getenv(kJobDir);
    if (!job) GTEST_SKIP() << "run by the tests of GridFilesInAnotherProcess";
    const std::string dir = job, in = dir + "/in", format = ReadAll(dir + "/format");
    gridtest::GridWindow w;
    w.Open(500, 300, 1, 1);
    PrepareReader(*w.g, format == "block");
    if (format == "text") w.g->LoadFromFile(in);
    else if (format == "stream") {
        std::ifstream f(in, std::ios::binary);
        w.g->LoadFromStream(f);
    } else if (format == "binary") w.g->LoadFromBinFile(in);
    else if (format == "block") w.g->LoadAtPointFromBinStream(TPoint{1, 1}, ReadAll(in));
    else if (format == "csv") w.g->LoadFromCSV(in);
    else FAIL() << format;
    std::ofstream out(dir + "/out", std::ios::binary);
    for (const std::string& l : Describe(*w.g, format == "binary" || format == "block")) out << l << "\n";
    std::string widths = "widths";
    for (int c = 0; c < w.g->ColCount(); ++c) widths += " " + std::to_string(w.g->ColWidths(c));
    out << widths << "\n";
    w.Close();
}

namespace {

// Texts a cell may hold: line breaks of every kind, the characters the text file folds them
// into, a leading escape, NULs, separators and the file's own line shapes.
const std::vector<std::string> kTexts = {
    "plain",           "lone\rcr",       "cr at the end\r", "\r",           "two\r\nlines",   "lf\nonly",
    "\n",              "\r\r\n\n",       "lf\ncr\r",        "tab\there",    "bs\x08",          "\x1b" "esc",
    "\x1b",            "tab\tand\r\nbreak", std::string("nul\0byte", 8), std::string(1, '\0'), "a,b,\"q\"", "cw 1,2",
    "3,4,x",           "\x80\x93 caf\xe9", "   ",          "\t\r\n",       "x\x0b" "y",     "",
};

struct GridFilesInAnotherProcess : ::testing::Test, gridtest::GridWindow {
    TempDir dir{"gridfiles"};
    void SetUp() override { OpenWithTexts(4, 6, kTexts); }
    void TearDown() override { Close(); }
    void SaveAs(const std::string& format)
    {
        const std::string in = dir.file("in");
        if (format == "text") g->SaveToFile(in);
        else if (format == "stream") {
            std::ofstream f(in, std::ios::binary);
            g->SaveToStream(f);
        } else if (format == "binary") g->SaveToBinFile(in);
        else if (format == "block") WriteAll(in, g->SaveRectToBinStream(TRect{0, 0, g->ColCount() - 1, g->RowCount() - 1}));
        else if (format == "csv") g->SaveToCSV(in);
    }
    // A 3 x 3 grid with a header row holding `cells` row by row, written as XHTML with
    // ConvertSpecialChars.
    void FillForXhtml(const std::vector<std::vector<std::string>>& cells)
    {
        g->SetColCount(3);
        g->SetRowCount(3);
        g->SetFixedRows(1);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) g->SetCells(c, r, cells[size_t(r)][size_t(c)]);
        g->HTMLSettings.XHTML = true;
        g->HTMLSettings.ConvertSpecialChars = true;
    }
    // A 4 x 2 grid: a b c d over a1 b1 c1 d1, the columns 50, 60, 70 and 80 pixels wide.
    void FillFourColumns()
    {
        g->SetColCount(4);
        g->SetRowCount(2);
        const char* names[] = {"a", "b", "c", "d"};
        for (int c = 0; c < 4; ++c) {
            g->SetCells(c, 0, names[c]);
            g->SetCells(c, 1, std::string(names[c]) + "1");
            g->SetColWidths(c, 50 + 10 * c);
        }
    }
    // The text xmllint reads in cell (c, r), counted from 0, of the XHTML table at path.
    static std::string XhtmlCell(const std::string& path, int c, int r)
    {
        const std::string q = "string((//*[local-name()='tr'])[" + std::to_string(r + 1) + "]/*[local-name()='td'][" +
                              std::to_string(c + 1) + "])";
        return XPathText(testsupport::RunCapture("xmllint --nonet --xpath \"" + q + "\" '" + path + "' 2>/dev/null"));
    }
};

// What a reader's description says of cell (c, r): its text and look, "?" when it has none.
std::string CellOf(const std::vector<std::string>& read, int c, int r)
{
    const std::string at = std::to_string(c) + "," + std::to_string(r) + "=";
    for (const std::string& l : read)
        if (l.rfind(at, 0) == 0) return l.substr(at.size());
    return "?";
}

// The texts of the 2 x 2 cells from (c, r) of x, row by row.
void ExpectSquare(TExStringGrid& x, int c, int r, const std::vector<std::string>& want)
{
    for (int k = 0; k < 4; ++k) EXPECT_EQ(x.Cells(c + k % 2, r + k / 2), want[size_t(k)]) << c + k % 2 << "," << r + k / 2;
}

}  // namespace

TEST_F(GridFilesInAnotherProcess, EveryCellTextComesBack)
{
    const std::vector<std::string> own = Describe(*g, false);
    for (const char* format : {"text", "stream", "binary"}) {
        SCOPED_TRACE(format);
        SaveAs(format);
        std::vector<std::string> read = ReadInChild(dir, format);
        ASSERT_FALSE(read.empty());
        EXPECT_EQ(read.back(), "widths 64 64 90 64");
        read.pop_back();
        EXPECT_EQ(read, own);
    }
}

// Colours, font colours, styles, faces, alignments and merged blocks travel in the binary
// file and in a block; a block's empty cells leave the target's text, its others replace it.
TEST_F(GridFilesInAnotherProcess, BinaryFilesAndBlocksCarryTheLookOfEveryCell)
{
    g->SetColors(0, 0, clRed);
    g->SetFontColors(1, 0, clBlue);
    g->SetFontStyles(2, 1, fsBold | fsItalic);
    g->SetFontNames(3, 1, "Courier");
    g->SetAlignments(0, 2, taRightJustify);
    g->SetAlignments(1, 2, taCenter);
    g->SetColors(3, 5, clLime);  // on an empty cell
    g->MergeCells(1, 3, 2, 2);
    const std::vector<std::string> own = Describe(*g, true);
    SaveAs("binary");
    std::vector<std::string> read = ReadInChild(dir, "binary");
    ASSERT_FALSE(read.empty());
    read.pop_back();
    EXPECT_EQ(read, own);

    // The block lands with its top-left cell at (1, 1) of a filled 6 x 8 grid.
    SaveAs("block");
    read = ReadInChild(dir, "block");
    ASSERT_FALSE(read.empty());
    read.pop_back();
    gridtest::GridWindow want;
    want.Open(500, 300, 1, 1);
    PrepareReader(*want.g, true);
    for (int r = 0; r < g->RowCount(); ++r)
        for (int c = 0; c < g->ColCount(); ++c)
            if (!g->Cells(c, r).empty()) want.g->SetCells(1 + c, 1 + r, g->Cells(c, r));
    std::vector<std::string> cells = Describe(*want.g, false);
    want.Close();
    ASSERT_EQ(read.size(), cells.size());
    for (size_t k = 0; k < read.size(); ++k) EXPECT_EQ(read[k].substr(0, read[k].find(" |")), cells[k]);
    for (const std::string& look : own) {
        if (look.find(" |") == std::string::npos) continue;
        int c = 0, r = 0;
        ASSERT_EQ(std::sscanf(look.c_str(), "%d,%d=", &c, &r), 2);
        const std::string at = std::to_string(c + 1) + "," + std::to_string(r + 1) + "=";
        bool found = false;
        for (const std::string& l : read)
            if (l.rfind(at, 0) == 0) {
                found = true;
                EXPECT_EQ(l.substr(l.find(" |")), look.substr(look.find(" |"))) << at;
            }
        EXPECT_TRUE(found) << at;
    }
}

// With a column hidden, the text files, the text stream, CSV, fixed-width and XML files write
// the columns shown, the text file and CSV every real column with SaveHiddenCells; the binary
// file keeps every column.
TEST_F(GridFilesInAnotherProcess, HiddenColumnsAreLeftOutUnlessAskedFor)
{
    FillFourColumns();
    g->HideColumn(1);
    ASSERT_EQ(g->ColCount(), 3);
    struct Case {
        const char* format;
        bool hidden;
        std::vector<std::string> want;
    } cases[] = {
        {"text", false, {"3x2", "0,0=a", "1,0=c", "2,0=d", "0,1=a1", "1,1=c1", "2,1=d1", "widths 50 70 80"}},
        {"text", true, {"4x2", "0,0=a", "1,0=b", "2,0=c", "3,0=d", "0,1=a1", "1,1=b1", "2,1=c1", "3,1=d1", "widths 50 60 70 80"}},
        {"stream", false, {"3x2", "0,0=a", "1,0=c", "2,0=d", "0,1=a1", "1,1=c1", "2,1=d1", "widths 50 70 80"}},
        {"csv", false, {"3x2", "0,0=a", "1,0=c", "2,0=d", "0,1=a1", "1,1=c1", "2,1=d1", "widths 64 64 64"}},
        {"csv", true, {"4x2", "0,0=a", "1,0=b", "2,0=c", "3,0=d", "0,1=a1", "1,1=b1", "2,1=c1", "3,1=d1", "widths 64 64 64 64"}},
        {"binary", false, {"4x2", "0,0=a", "1,0=b", "2,0=c", "3,0=d", "0,1=a1", "1,1=b1", "2,1=c1", "3,1=d1", "widths 50 60 70 80"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.format) + (k.hidden ? " with hidden cells" : ""));
        g->SaveHiddenCells = k.hidden;
        SaveAs(k.format);
        EXPECT_EQ(ReadInChild(dir, k.format), k.want);
    }
    g->SaveHiddenCells = false;
    TIntList widths;
    g->SaveToFixed(dir.file("fixed"), widths);
    EXPECT_EQ(ReadAll(dir.file("fixed")), "a  c  d  \r\na1 c1 d1 \r\n");
    REQUIRE_TOOL("xmllint", "libxml2-utils");
    g->SaveToXML(dir.file("x.xml"), "rows", "row", nullptr);
    int rc = 0;
    const std::string got =
        testsupport::RunCapture("xmllint --xpath 'concat(/rows/row[2]/FIELD0,\" \",/rows/row[2]/FIELD1,\" \",/rows/row[2]/FIELD2)' '" +
                                    dir.file("x.xml") + "'",
                                &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(got, "a1 c1 d1\n");
}

// XHTML is well-formed XML whatever its cells hold: with ConvertSpecialChars the header cells
// are escaped like the body's, control characters are left out and non-breaking blanks are
// character references. xmllint reads every cell back.
TEST_F(GridFilesInAnotherProcess, XhtmlAndXmlCellsAreReadBackByXmllint)
{
    REQUIRE_TOOL("xmllint", "libxml2-utils");
    const std::vector<std::vector<std::string>> cells = {
        {"R&D", "<b>bold?</b>", "a \"q\" > b"},
        {"x & y", "bell\x07here", "two\r\nlines"},
        {"caf\xe9 \x80", "<", "&amp;"},
    };
    FillForXhtml(cells);
    for (const bool nonBreaking : {false, true}) {
        SCOPED_TRACE(nonBreaking ? "non-breaking blanks" : "plain blanks");
        g->HTMLSettings.NonBreakingText = nonBreaking;
        const std::string path = dir.file("t.xhtml");
        g->SaveToHTML(path);
        int rc = 0;
        EXPECT_EQ(testsupport::RunCapture("xmllint --noout --nonet '" + path + "' 2>&1", &rc), "");
        EXPECT_EQ(rc, 0);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const std::string want = Utf8ToAnsi(XhtmlCell(path, c, r));
                // the cell's text as the page shows it: no control characters, a blank for each
                // non-breaking one, a line break for CR LF
                std::string text;
                for (char ch : cells[size_t(r)][size_t(c)])
                    if ((unsigned char)ch >= 32) text += ch;
                if (nonBreaking && r > 0) text = base::StringReplaceAll(text, " ", "\xa0");
                EXPECT_EQ(want, text) << r << "," << c;
            }
    }
    const std::string xml = dir.file("t.xml");
    g->SaveToXML(xml, "rows", "row", nullptr);
    int rc = 0;
    EXPECT_EQ(testsupport::RunCapture("xmllint --noout '" + xml + "' 2>&1", &rc), "");
    EXPECT_EQ(rc, 0);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const std::string q = "string(/rows/row[" + std::to_string(r + 1) + "]/FIELD" + std::to_string(c) + ")";
            const std::string got = testsupport::RunCapture("xmllint --xpath '" + q + "' '" + xml + "'");
            std::string text;
            for (char ch : cells[size_t(r)][size_t(c)])
                if ((unsigned char)ch >= 32 || ch == '\r' || ch == '\n') text += ch;
            // XML readers normalise CR LF to LF
            EXPECT_EQ(Utf8ToAnsi(XPathText(got)), base::StringReplaceAll(text, "\r\n", "\n")) << r << "," << c;
        }
}

// A block's empty cells, its top-left one among them and those with a look of their own,
// leave the target's text; the block still lands with its top-left cell at the target. A
// block written before the header named its corner is placed by its first record.
TEST_F(GridFilesInAnotherProcess, EveryEmptyCellOfABlockKeepsTheTargetsText)
{
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 4; ++c) g->SetCells(c, r, "");
    g->SetCells(2, 1, "x");
    g->SetCells(1, 2, "y");  // the block (1,1)-(2,2): its top-left and bottom-right cells empty
    g->SetColors(2, 2, clRed);
    WriteAll(dir.file("in"), g->SaveRectToBinStream(TRect{1, 1, 2, 2}));
    const std::vector<std::string> read = ReadInChild(dir, "block");
    auto cell = [&](int c, int r) { return CellOf(read, c, r); };
    EXPECT_EQ(cell(1, 1), "old11");  // the empty top-left cell
    EXPECT_EQ(cell(2, 1), "x");
    EXPECT_EQ(cell(1, 2), "y");
    EXPECT_EQ(cell(2, 2).substr(0, 5), "old22");  // the empty bottom-right cell, red
    EXPECT_NE(cell(2, 2).find("|bg 000000ff"), std::string::npos);
    EXPECT_EQ(cell(3, 3), "old33");

    // An older block: no corner in the header, its empty top-left cell written as a record.
    TMemoryStream old;
    TGridPropIO head(nullptr);
    head.ColCount = 2;
    head.RowCount = 2;
    head.ColWidths = "64,64";
    head.RowHeights = "24,24";
    old.WriteComponent(&head);
    TGridCellIO rec(nullptr);
    for (auto [c, r, t] : {std::tuple{1, 1, ""}, std::tuple{2, 1, "x"}, std::tuple{1, 2, "y"}}) {
        rec.Col = c;
        rec.Row = r;
        rec.Cell = t;
        old.WriteComponent(&rec);
    }
    gridtest::GridWindow w;
    w.Open(500, 300, 1, 1);
    PrepareReader(*w.g, true);
    w.g->LoadAtPointFromBinStream(TPoint{3, 4}, old.DataString());
    ExpectSquare(*w.g, 3, 4, {"old34", "x", "y", "old45"});
    w.Close();
}

// A block whose records name one cell twice is none the grid writes: it is refused and the
// grid keeps what it held.
TEST(GridBlockRecords, ABlockNamingACellTwiceIsRefused)
{
    TMemoryStream twice;
    TGridPropIO head(nullptr);
    head.ColCount = 2;
    head.RowCount = 1;
    head.Left = 0;
    head.Top = 0;
    twice.WriteComponent(&head);
    TGridCellIO rec(nullptr);
    for (const char* t : {"first", "second"}) {
        rec.Col = 1;
        rec.Cell = t;
        twice.WriteComponent(&rec);
    }
    gridtest::GridWindow w;
    w.Open(500, 300, 1, 1);
    PrepareReader(*w.g, true);
    EXPECT_THROW(w.g->LoadAtPointFromBinStream(TPoint{2, 2}, twice.DataString()), EExGridError);
    EXPECT_EQ(w.g->Cells(3, 2), "old32");
    w.Close();
}

// Only a block whose top-left cell has no record names its corner in the header; whole grids
// and blocks that start with their top-left cell's record keep the header a reader without
// the corner fields takes.
TEST(GridBlockRecords, OnlyABlockWithoutItsCornerRecordNamesItsCorner)
{
    gridtest::GridWindow w;
    w.Open(500, 300, 4, 4);
    PrepareReader(*w.g, false);
    w.g->SetCells(1, 1, "x");
    w.g->SetCells(2, 2, "y");
    auto corner = [](const std::string& s) {
        return s.find(std::string("\x04Left")) != std::string::npos || s.find(std::string("\x03Top")) != std::string::npos;
    };
    EXPECT_FALSE(corner(w.g->SaveToBinStream()));
    EXPECT_FALSE(corner(w.g->SaveRectToBinStream(TRect{1, 1, 2, 2})));
    EXPECT_TRUE(corner(w.g->SaveRectToBinStream(TRect{0, 0, 2, 2})));
    w.g->SetColors(0, 0, clRed);  // a record of its look
    EXPECT_FALSE(corner(w.g->SaveRectToBinStream(TRect{0, 0, 2, 2})));
    w.Close();
}

// The grid text file writes a merged block's text in every cell the block covers; a fresh
// grid in another process reads it so.
TEST_F(GridFilesInAnotherProcess, MergedBlockIsWrittenInEachCellItCovers)
{
    g->SetRowCount(4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) g->SetCells(c, r, "");
    g->SetCells(1, 0, "Title");
    g->SetCells(2, 0, "hidden under");
    g->MergeCells(1, 0, 3, 1);
    g->SetCells(0, 1, "Side");
    g->MergeCells(0, 1, 1, 2);
    g->SetCells(3, 3, "x");
    SaveAs("text");
    const std::vector<std::string> want = {
        "4x4",
        "0,0=", "1,0=Title", "2,0=Title", "3,0=Title", "0,1=Side", "1,1=", "2,1=", "3,1=",
        "0,2=Side", "1,2=", "2,2=", "3,2=", "0,3=", "1,3=", "2,3=", "3,3=x",
        "widths 64 64 90 64",
    };
    EXPECT_EQ(ReadInChild(dir, "text"), want);
}

// With SaveFormatted off each cell gives the text stored at itself: a merged block's text
// is written once, at its base cell, and a fresh grid in another process reads it there.
TEST_F(GridFilesInAnotherProcess, MergedBlockWithoutFormattingIsWrittenAtItsBaseCellOnly)
{
    g->SetRowCount(4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) g->SetCells(c, r, "");
    g->SetCells(1, 1, "M");
    g->MergeCells(1, 1, 2, 2);
    g->SaveFormatted = false;
    SaveAs("text");
    std::ifstream file(dir.file("in"));
    std::vector<std::string> blockLines;
    for (std::string l; std::getline(file, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (l.size() > 2 && l.compare(l.size() - 2, 2, ",M") == 0) blockLines.push_back(l);
    }
    EXPECT_EQ(blockLines, std::vector<std::string>{"1,1,M"});
    const std::vector<std::string> lines = ReadInChild(dir, "text");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "1,1=M"), lines.end());
    for (const char* covered : {"2,1=M", "1,2=M", "2,2=M"})
        EXPECT_EQ(std::find(lines.begin(), lines.end(), covered), lines.end()) << covered;
}

// A block that does not start at the target's corner, with its empty cells in different
// places (a whole empty first row or column, an empty top-left cell with a look of its own),
// lands with its top-left cell at the target and leaves the target's text under every empty
// cell, read by a fresh grid in another process.
TEST_F(GridFilesInAnotherProcess, BlocksWithEmptyCornersLandAtTheTarget)
{
    struct Case {
        const char* what;
        std::vector<std::string> block;  // 2 x 2, row by row, taken from (2,3)-(3,4)
        bool redCorner;
        std::vector<std::string> want;   // the target cells (1,1), (2,1), (1,2), (2,2)
    } cases[] = {
        {"empty first row", {"", "", "", "z"}, false, {"old11", "old21", "old12", "z"}},
        {"empty first column", {"", "x", "", "y"}, false, {"old11", "x", "old12", "y"}},
        {"only the corner", {"p", "", "", ""}, false, {"p", "old21", "old12", "old22"}},
        {"empty corner with a look", {"", "x", "y", ""}, true, {"old11", "x", "y", "old22"}},
        {"all empty", {"", "", "", ""}, false, {"old11", "old21", "old12", "old22"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 4; ++c) g->SetCells(c, r, c == 1 ? "left" : "around");
        g->ClearRect(2, 3, 3, 4);
        for (int k2 = 0; k2 < 4; ++k2) g->SetCells(2 + k2 % 2, 3 + k2 / 2, k.block[size_t(k2)]);
        if (k.redCorner) g->SetColors(2, 3, clRed);
        WriteAll(dir.file("in"), g->SaveRectToBinStream(TRect{2, 3, 3, 4}));
        if (k.redCorner) g->ClearPropRect(2, 3, 2, 3);
        const std::vector<std::string> read = ReadInChild(dir, "block");
        auto cell = [&](int c, int r) { return CellOf(read, c, r); };
        const TPoint at[] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}};
        for (int n = 0; n < 4; ++n) {
            const std::string got = cell(at[n].X, at[n].Y);
            EXPECT_EQ(got.substr(0, got.find(" |")), k.want[size_t(n)]) << at[n].X << "," << at[n].Y;
        }
        EXPECT_EQ(cell(1, 1).find("|bg 000000ff") != std::string::npos, k.redCorner);
        for (const TPoint p : {TPoint{3, 1}, TPoint{3, 3}, TPoint{0, 0}, TPoint{1, 3}})
            EXPECT_EQ(cell(p.X, p.Y).substr(0, 3), "old") << p.X << "," << p.Y;
    }
}

// The same block through the clipboard: a fresh grid pastes it at its selection with the
// same rule for every empty cell.
TEST_F(GridFilesInAnotherProcess, APastedBlockLeavesTheTextUnderItsEmptyCells)
{
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 4; ++c) g->SetCells(c, r, "");
    g->SetCells(3, 3, "x");
    g->SetCells(2, 4, "y");
    g->Navigation.AllowFmtClipboard = true;
    g->SetSelection(TGridRect{2, 3, 3, 4});
    g->CopySelectionToClipboard();
    gridtest::GridWindow w;
    w.Open(500, 300, 1, 1);
    PrepareReader(*w.g, true);
    w.g->Navigation.AllowFmtClipboard = true;
    w.g->SetSelection(TGridRect{4, 5, 4, 5});
    w.g->PasteSelectionFromClipboard();
    ExpectSquare(*w.g, 4, 5, {"old45", "x", "y", "old56"});
    EXPECT_EQ(w.g->Cells(3, 5), "old35");
    w.Close();
}

// A hidden last column is left out of the text file unless asked for; CSV written the same
// way is read by python's csv module; the text file's lines are read by python too, one
// line a cell whatever line breaks the cells hold.
TEST_F(GridFilesInAnotherProcess, OutsideReadersSeeTheShownColumnsAndOneLineACell)
{
    REQUIRE_TOOL("python3", "python3");
    const std::string script = dir.file("read.py");
    std::ofstream(script) << "import csv, sys\n"
                             "if sys.argv[1] == 'csv':\n"
                             "    rows = list(csv.reader(open(sys.argv[2], newline='', encoding='latin-1')))\n"
                             "    print('|'.join(';'.join(r) for r in rows))\n"
                             "else:\n"
                             "    data = open(sys.argv[2], 'rb').read()\n"
                             "    lines = data.split(b'\\r\\n')\n"
                             "    bad = [l for l in lines if b'\\r' in l or b'\\n' in l]\n"
                             "    print(len(lines) - 1, len(bad))\n";
    auto python = [&](const std::string& kind, const std::string& file) {
        int rc = 0;
        const std::string out = testsupport::RunCapture("python3 '" + script + "' " + kind + " '" + file + "'", &rc);
        EXPECT_EQ(rc, 0);
        return XPathText(out);
    };
    // every text of the grid, line breaks of every kind among them: one line each
    int filled = 0;
    for (int r = 0; r < g->RowCount(); ++r)
        for (int c = 0; c < g->ColCount(); ++c) filled += !g->Cells(c, r).empty();
    SaveAs("text");
    EXPECT_EQ(python("lines", dir.file("in")), std::to_string(1 + g->ColCount() + filled) + " 0");

    FillFourColumns();
    g->HideColumn(3);
    ASSERT_EQ(g->ColCount(), 3);
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "with hidden cells" : "shown cells");
        g->SaveHiddenCells = hidden;
        SaveAs("text");
        const std::vector<std::string> want =
            hidden ? std::vector<std::string>{"4x2", "0,0=a", "1,0=b", "2,0=c", "3,0=d", "0,1=a1", "1,1=b1", "2,1=c1", "3,1=d1"}
                   : std::vector<std::string>{"3x2", "0,0=a", "1,0=b", "2,0=c", "0,1=a1", "1,1=b1", "2,1=c1"};
        std::vector<std::string> read = ReadInChild(dir, "text");
        ASSERT_FALSE(read.empty());
        read.pop_back();
        EXPECT_EQ(read, want);
        SaveAs("csv");
        EXPECT_EQ(python("csv", dir.file("in")), hidden ? "a;b;c;d|a1;b1;c1;d1" : "a;b;c|a1;b1;c1");
    }
    g->SaveHiddenCells = false;
    // HTML and plain text walk the shown columns: a hidden middle column is left out.
    g->UnHideColumn(3);
    g->HideColumn(1);
    REQUIRE_TOOL("xmllint", "libxml2-utils");
    g->HTMLSettings.XHTML = true;
    const std::string page = dir.file("h.xhtml");
    g->SaveToHTML(page);
    std::string cells;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) cells += XhtmlCell(page, c, r) + ";";
    EXPECT_EQ(cells, "a;c;d;;a1;c1;d1;;");
    g->SaveToASCII(dir.file("a.txt"));
    const std::string ascii = ReadAll(dir.file("a.txt"));
    EXPECT_NE(ascii.find("c1"), std::string::npos);
    EXPECT_EQ(ascii.find("b1"), std::string::npos) << ascii;
}

// XHTML stays well-formed where cells are empty or hold line breaks, in the header row as in
// the body.
TEST_F(GridFilesInAnotherProcess, XhtmlWithEmptyAndMultiLineCellsIsWellFormed)
{
    REQUIRE_TOOL("xmllint", "libxml2-utils");
    FillForXhtml({
        {"", "two\rlines", "a & b"},
        {"", "x\r\ny", "   "},
        {"<i>", "\r", "q\"t"},
    });
    const std::string path = dir.file("e.xhtml");
    g->SaveToHTML(path);
    int rc = 0;
    EXPECT_EQ(testsupport::RunCapture("xmllint --noout --nonet '" + path + "' 2>&1", &rc), "");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(XhtmlCell(path, 2, 0), "a & b");
    EXPECT_EQ(XhtmlCell(path, 1, 1), "xy");
    const std::string n = testsupport::RunCapture("xmllint --nonet --xpath \"count(//*[local-name()='td'])\" '" + path + "' 2>/dev/null");
    EXPECT_EQ(XPathText(n), "9");
}
