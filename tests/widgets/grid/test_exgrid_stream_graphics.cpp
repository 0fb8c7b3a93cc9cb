// Cell graphics in the binary grid stream: the graphic's settings and the objects the
// grid owns travel with the cell; the caller's objects do not; bad graphic records are
// refused with the grid unchanged.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <algorithm>
#include <random>

#include "GridWindow.h"
#include "base/StringList.h"
#include "platform/Streaming.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Metafile.h"
#include "support/TestSupport.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/ExGridStreamRecords.h"

using namespace platform;
using namespace grid;

namespace {

// Fixture with two grids. The inherited window's g is the source that Fill loads with graphics,
// and other.g is the target that reads the stream back. Since the tests compare one grid with the
// other, a loaded object can be checked both for equal content and for being a separate object.
struct StreamGraphicsTest : ::testing::Test, gridtest::GridWindow {
    testsupport::TempDir dir{"grid-graphics"};
    gridtest::GridWindow other;
    // Lent to the grid by address in Fill. As a fixture member it outlives both grids, which
    // TearDown closes before members are destroyed.
    TBitmap callers{2, 2};
    // Null until Fill runs; kept so that a test can compare the source's file picture with the
    // loaded one.
    TFilePicture* filePicture = nullptr;

    void SetUp() override
    {
        // Fill needs columns up to 4 and rows up to 5, because its node at row 4 spans two rows.
        Open(400, 300, 5, 6);
        // The target starts as a single cell, so the size it has after a load must have come from
        // the stream.
        other.Open(400, 300, 1, 1);
    }
    void TearDown() override
    {
        other.Close();
        Close();
    }

    // A grid holding one graphic of each kind the stream carries.
    void Fill()
    {
        TBitmap* b = g->CreateBitmap(1, 1, true, haCenter, vaBottom);
        b->SetSize(3, 2);
        // Gives every pixel its own value, so swapped rows or columns would show: x = 2, y = 1
        // gives 0x80014080. The top byte 0x80 is neither empty nor full, so losing it would show
        // too.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) b->ScanLine(y)[x] = 0x80000000u | uint32_t(x * 0x40 + y * 0x4000 + 0x10000);
        b->SetTransparentColor(TColor(0x00123456));
        b->SetPixelFormat(pf32bit);

        TPicture* p = g->CreatePicture(2, 1, false, StretchWithAspectRatio, 3, haRight, vaCenter);
        p->Bitmap()->SetSize(4, 4);
        p->Bitmap()->ScanLine(3)[3] = 0xFF00FF00u;

        // The file must exist on disk because the picture is set by name. The 5 by 7 size is
        // unlike the other images here, so the loaded picture cannot be confused with them.
        TBitmap file(5, 7);
        const std::string path = dir.file("pic.bmp");
        file.SaveToFile(path);
        // Handed to the grid as its own through CellCreated below, so the fixture never deletes
        // it.
        filePicture = new TFilePicture;
        filePicture->SetFileName(path);
        g->AddFilePicture(3, 1, filePicture, false, Shrink, 1, haLeft, vaTop);
        g->GetCellGraphic(3, 1)->CellCreated = true;  // as if the grid had made it

        // The second entry contains a space, which would split it in two if the list were stored
        // as words separated by spaces.
        base::TStrings* radio = g->CreateRadio(1, 2, 1, 1);
        radio->Add("port");
        radio->Add("star board");

        g->AddCheckBox(2, 2, true, false);
        g->AddProgress(3, 2, clRed, clBlue);
        g->AddComment(4, 2, "a note\nwith two lines");
        g->AddRotated(1, 3, -90, "turned");
        g->AddBitmap(2, 3, &callers, false, haLeft, vaTop);  // the caller's: not carried
        g->AddNode(4, 2);
        g->SetCells(2, 3, "with a borrowed bitmap");
    }
};

// Returns the raw 32-bit value with its top byte; callers that care only about colour mask it with
// 0xFFFFFF.
uint32_t Pixel(TBitmap* b, int x, int y) { return b->ScanLine(y)[x]; }

// Four bytes, lowest first: 1000 is 0x3E8 and becomes E8 03 00 00. The cast to unsigned lets
// negative values shift without sign bits getting in the way.
std::string le32(int32_t v)
{
    std::string s;
    for (int k = 0; k < 4; ++k) s += char((uint32_t(v) >> (8 * k)) & 0xFF);
    return s;
}

// Saves the filled grid, loads it into the one-cell grid and checks each kind of graphic in turn.
// The ASSERT lines guard the pointers and sizes that the lines after them rely on.
TEST_F(StreamGraphicsTest, GraphicsAndOwnedObjectsRoundTrip)
{
    Fill();
    other.g->LoadFromBinStream(g->SaveToBinStream());
    TExStringGrid& h = *other.g;

    TBitmap* b = h.GetBitmap(1, 1);
    ASSERT_NE(b, nullptr);
    // The content must match but the address must not: the loaded grid has to own a bitmap of its
    // own, not share the source's.
    EXPECT_NE(b, g->GetBitmap(1, 1));
    EXPECT_TRUE(h.GetCellGraphic(1, 1)->CellCreated);
    ASSERT_EQ(b->Width(), 3);
    ASSERT_EQ(b->Height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(Pixel(b, x, y), Pixel(g->GetBitmap(1, 1), x, y)) << x << "," << y;
    // Fill sets only the transparent colour, never the mode; the fixed mode is expected as a
    // result of that colour being set.
    EXPECT_EQ(b->TransparentMode(), tmFixed);
    EXPECT_EQ(b->TransparentColor(), TColor(0x00123456));
    EXPECT_EQ(b->PixelFormat(), pf32bit);
    const TCellGraphic* gb = h.GetCellGraphic(1, 1);
    EXPECT_TRUE(gb->CellTransparent);
    EXPECT_EQ(gb->CellHAlign, haCenter);
    EXPECT_EQ(gb->CellVAlign, vaBottom);

    TPicture* p = h.GetPicture(2, 1);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->Width(), 4);
    EXPECT_EQ(Pixel(p->Bitmap(), 3, 3), 0xFF00FF00u);
    // A picture graphic has no fields of its own for these settings: the stretch mode given to
    // CreatePicture is read back from CellAngle, and the 3 from CellIndex.
    EXPECT_EQ(h.GetCellGraphic(2, 1)->CellAngle, StretchWithAspectRatio);
    EXPECT_EQ(h.GetCellGraphic(2, 1)->CellIndex, 3);

    const TCellGraphic* gf = h.GetCellGraphic(3, 1);
    ASSERT_EQ(gf->CellType, ctFilePicture);
    // CellGraphicRef holds objects of different classes depending on CellType, so the cast also
    // proves that the right class was created.
    auto* f = dynamic_cast<TFilePicture*>(gf->CellGraphicRef);
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f, filePicture);
    EXPECT_EQ(f->Filename(), filePicture->Filename());
    EXPECT_EQ(f->Width(), 5);
    EXPECT_EQ(f->Height(), 7);

    base::TStrings* radio = h.GetRadioStrings(1, 2);
    ASSERT_NE(radio, nullptr);
    ASSERT_EQ(radio->Count(), 2);
    EXPECT_EQ((*radio)[1], "star board");
    // Starts at -1 so that a call which returned true without setting the index would still fail
    // the next check.
    int index = -1;
    EXPECT_TRUE(h.GetRadioIdx(1, 2, index));
    EXPECT_EQ(index, 1);

    struct Kind {
        int col, row;
        TCellType type;
    };
    // The node added at row 4 is found as a graphic in column 0 of that row, though AddNode was
    // given no column.
    for (const Kind& k : {Kind{2, 2, ctCheckBox}, Kind{3, 2, ctProgress}, Kind{4, 2, ctComment}, Kind{1, 3, ctRotated},
                          Kind{0, 4, ctNode}})
        EXPECT_EQ(h.GetCellType(k.col, k.row), k.type) << k.col << "," << k.row;
    EXPECT_TRUE(h.GetCellGraphic(2, 2)->CellBoolean);
    EXPECT_EQ(h.GetCellGraphic(3, 2)->CellColor, g->GetCellGraphic(3, 2)->CellColor);
    EXPECT_EQ(h.GetCellGraphic(3, 2)->CellColor2, g->GetCellGraphic(3, 2)->CellColor2);
    EXPECT_EQ(h.GetCellGraphic(4, 2)->CellText, "a note\nwith two lines");
    // Fill passed -90; the angle is kept within a full turn, so it reads back as -90 + 360 = 270.
    EXPECT_EQ(h.GetCellGraphic(1, 3)->CellAngle, 270);
    EXPECT_TRUE(h.HasNodes());

    // the caller's bitmap stays behind; the cell's text and properties come along
    EXPECT_EQ(h.GetCellType(2, 3), ctEmpty);
    EXPECT_EQ(h.Cells(2, 3), "with a borrowed bitmap");
}

namespace {

// A stream's bytes without the value of its header's ID, the handle of the grid that wrote it.
std::string WithoutID(const std::string& s)
{
    // A field is stored as a length byte, its name, a type byte and the value. The header comes
    // first in the stream, so the first match is its ID.
    const std::size_t at = s.find(std::string("\x02" "ID", 3));
    if (at == std::string::npos || at + 4 > s.size()) return s;
    const auto type = static_cast<unsigned char>(s[at + 3]);
    // Only the value is cut, its width taken from the type byte. An ID of 0x1234 is stored as 02
    // 49 44 03 34 12, and the last two bytes go. The type byte stays in the compared text, and an
    // unknown type removes nothing.
    const std::size_t size = type == 2 ? 1 : type == 3 ? 2 : type == 4 ? 4 : 0;
    // The min keeps substr from throwing when the stream ends inside the value.
    return s.substr(0, at + 4) + s.substr(std::min(s.size(), at + 4 + size));
}

// Nodes of 5 rows at row 1 and of 2 rows at row 2, of span 0 at row 7, a summary row at 9, a
// check box at (2, 3) and a contracted node of 3 rows at row 10, on 13 rows under a fixed row.
void BuildNodes(TExStringGrid* g)
{
    g->SetColCount(4);
    g->SetRowCount(13);
    g->SetFixedRows(1);
    for (int r = 0; r < 13; ++r) g->SetCells(1, r, "r" + std::to_string(r));
    // The second node lies inside this one: rows 1 to 5 belong to the first, rows 2 and 3 to both,
    // which puts those two at level 2.
    g->AddNode(1, 5);
    g->AddNode(2, 2);
    g->AddNode(7, 0);
    g->AddSummary(9);
    g->AddCheckBox(2, 3, true, false);
    g->AddNode(10, 3);
    // Contracting hides rows 11 and 12, so RowCount drops from 13 to 11 and NodeRows ends at r10.
    g->ContractNode(10);
}

// Each shown row: its text, level, and node (span and mark) or summary mark.
std::string NodeRows(TExStringGrid* g)
{
    std::string s;
    for (int r = 0; r < g->RowCount(); ++r) {
        // NodeIndent(r) is a distance; divided by the indent of one level it gives the level, so a
        // row indented by twice the step prints 2.
        s += (r ? " " : "") + g->Cells(1, r) + ":" + std::to_string(g->NodeIndent(r) / g->CellNode().NodeIndent());
        // A true node state means contracted and prints as "-", an open node prints "+". A node of
        // span 0 still prints its mark, as "[0+]".
        if (g->IsNode(r)) s += "[" + std::to_string(g->GetNodeSpan(r)) + (g->GetNodeState(r) ? "-]" : "+]");
        if (g->IsSummary(r)) s += "S";
    }
    return s;
}

}  // namespace

// data/nodes_before.kgs is the stream BuildNodes' grid wrote while the nodes were kept as
// graphics of column 0: the same grid writes the same bytes, the stream reads back to the
// same nodes, levels and summary row, and is written back byte for byte.
TEST_F(StreamGraphicsTest, NodesOfAStreamWrittenBeforeReadBackAndAreWrittenTheSame)
{
    // Binary mode keeps line-end bytes as they are, without which the comparison byte for byte
    // would fail on some platforms.
    std::ifstream in(std::string(KORVELO_SOURCE_DIR) + "/tests/widgets/grid/data/nodes_before.kgs", std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as an empty string; this stops the test here instead of
    // in a confusing comparison below.
    ASSERT_EQ(before.size(), 7883u);
    BuildNodes(g);
    // Row 4 is back at level 1 because the inner node ended at row 3, and row 6 is at 0 because
    // the outer one ended at row 5.
    const std::string rows = "r0:0 r1:1[5+] r2:2[2+] r3:2 r4:1 r5:1 r6:0 r7:0[0+] r8:0 r9:0S r10:1[3-]";
    EXPECT_EQ(NodeRows(g), rows);
    EXPECT_EQ(WithoutID(g->SaveToBinStream()), WithoutID(before));

    other.g->LoadFromBinStream(before);
    EXPECT_EQ(NodeRows(other.g), rows);
    EXPECT_EQ(other.g->GetCellType(2, 3), ctCheckBox);
    // Writing the loaded grid again shows that reading lost nothing the format can hold, which
    // comparing the shown rows alone would not prove.
    EXPECT_EQ(WithoutID(other.g->SaveToBinStream()), WithoutID(before));

    // a block with the contracted node pasted elsewhere brings the node with its mark; the
    // node covers only the rows read with it, so the rows below the block stay as they were:
    // shown, of no node
    other.g->Clear();
    other.g->SetColCount(4);
    other.g->SetRowCount(6);
    for (int r = 0; r < 6; ++r) other.g->SetCells(1, r, "o" + std::to_string(r));
    // The rectangle takes in its last row, so source rows 9 and 10 land on rows 1 and 2. Of the
    // contracted node's three rows only its own is in the block, hence the span of 1 in the
    // expected text.
    other.g->LoadAtPointFromBinStream(TPoint{0, 1}, g->SaveRectToBinStream(TRect{0, 9, 3, 10}));
    EXPECT_EQ(NodeRows(other.g), "o0:0 r9:0S r10:1[1-] o3:0 o4:0 o5:0");
    for (int r = 0; r < other.g->GetAllRowCount(); ++r) EXPECT_FALSE(other.g->IsHiddenRow(r)) << r;
}

// The source picture holds a metafile, and the loaded one is checked through its size and pixels,
// not through its class.
TEST_F(StreamGraphicsTest, AMetafilePictureComesBackAsItsDrawing)
{
    TPicture* p = g->CreatePicture(1, 1, false, noStretch, 0, haLeft, vaTop);
    auto* m = new TMetafile(6, 4);
    {
        // The canvas lives in a scope of its own, so it has finished with the metafile before the
        // picture receives it.
        TMetafileCanvas c(*m);
        c.Brush().SetColor(clRed);
        c.FillRect(TRect{0, 0, 6, 4});
    }
    p->SetGraphic(m);
    other.g->LoadFromBinStream(g->SaveToBinStream());
    TPicture* q = other.g->GetPicture(1, 1);
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->Width(), 6);
    ASSERT_EQ(q->Height(), 4);
    // The mask drops the top byte. In a pixel, red sits in bits 16 to 23, so the clRed fill reads
    // as 0xFF0000.
    EXPECT_EQ(Pixel(q->Bitmap(), 2, 2) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_NE(dynamic_cast<TMetafile*>(p->Graphic()), nullptr);  // the source keeps its metafile
}

TEST_F(StreamGraphicsTest, StreamsOfTheEarlierFormatAreRefusedWithTheGridUnchanged)
{
    auto le = [](int32_t v) {
        std::string s;
        for (int k = 0; k < 4; ++k) s += char((uint32_t(v) >> (8 * k)) & 0xFF);
        return s;
    };
    std::string d = "KGRID1" + le(2) + le(1) + le(64) + le(64) + le(24) + le(0) + le(0);
    d += "C" + le(1) + le(0) + le(3) + "old" + le(1);
    // Gives the target a size and a text of its own, so that a refusal coming after a partial load
    // would be noticed.
    other.g->SetColCount(3);
    other.g->SetRowCount(2);
    other.g->SetCells(0, 0, "kept");
    EXPECT_THROW(other.g->LoadFromBinStream(d), EReadError);
    EXPECT_EQ(other.g->Cells(0, 0), "kept");
    EXPECT_EQ(other.g->ColCount(), 3);
}

namespace {

// A string with a one-byte length in front: "Col" becomes 03 43 6F 6C and an empty string a single
// zero byte. The length byte limits it to 255 characters.
std::string Short(const std::string& s) { return std::string(1, char(s.size())) + s; }

}  // namespace

// Tries two kinds of damage: a valid stream cut at successive points, then hand-built records with
// one bad value each. Either reader exception counts as a refusal; any other exception fails the
// test.
TEST_F(StreamGraphicsTest, BadGraphicRecordsAreRefusedWithTheGridUnchanged)
{
    Fill();
    const std::string whole = g->SaveToBinStream();
    other.g->SetCells(0, 0, "before");
    // Checks two things a partial load would change: the text at (0, 0), and cell (1, 1), where
    // the stream has a bitmap.
    auto unchanged = [&] { return other.g->Cells(0, 0) == "before" && other.g->GetCellType(1, 1) == ctEmpty; };

    // every cut inside the graphic records
    const size_t first = whole.find(Short("TGridGraphicIO"));
    ASSERT_NE(first, std::string::npos);
    // The match begins just after the record's "TPF0", so the first cut leaves a signature with
    // nothing behind it.
    for (size_t cut = first; cut < whole.size() - 1; ++cut) {
        try {
            other.g->LoadFromBinStream(whole.substr(0, cut));
        } catch (const EReadError&) {
            ASSERT_TRUE(unchanged()) << cut;
            continue;
        } catch (const EExGridError&) {
            ASSERT_TRUE(unchanged()) << cut;
            continue;
        }
        // a cut between whole records loads the records before it
        other.g->Clear();
        // The load that succeeded replaced the grid's content, so the state that unchanged() looks
        // for has to be set up again.
        other.g->SetCells(0, 0, "before");
    }

    // records with values out of range, each after a cell that has a graphic
    const std::string end(2, '\0');
    // A valid start: a header for 4 by 4 cells, a cell whose HasProp is true (09), and properties
    // whose HasGraphic is true. The reader must then expect a graphic record, which each case
    // supplies. The two zero bytes in end close a record's field list and its list of children.
    const std::string cell = "TPF0" + Short("TGridPropIO") + Short("") + Short("ColCount") + "\x02\x04" +
                             Short("RowCount") + "\x02\x04" + end + "TPF0" + Short("TGridCellIO") + Short("") +
                             Short("HasProp") + "\x09" + end + "TPF0" + Short("TGridCellPropIO") + Short("") +
                             Short("HasGraphic") + "\x09" + end;
    const std::string graphic = "TPF0" + Short("TGridGraphicIO") + Short("");
    struct Case {
        const char* what;
        std::string data;
    };
    // Byte 07 introduces a name, 02 and 04 numbers of one and four bytes, 0A a block with a
    // four-byte length, 01 a list and 0C a string with a four-byte length. In the oversized bitmap
    // the outer length 40 is right, 4 + 36 bytes, but the inner one claims 1000 where 36 are left.
    // In the next case both lengths agree, so only the content "abcd" can cause the refusal.
    const Case cases[] = {
        {"cell type", graphic + Short("CellGraphic.CellType") + "\x07" + Short("ctNothing") + end},
        {"cell type as a number", graphic + Short("CellGraphic.CellType") + "\x02\x63" + end},
        {"vertical alignment", graphic + Short("CellGraphic.CellVAlign") + "\x07" + Short("vaNowhere") + end},
        {"flag", graphic + Short("CellGraphic.CellCreated") + "\x02\x02" + end},
        {"error mark", graphic + Short("CellGraphic.CellErrFrom") + "\x04" + le32(1 << 20) + end},
        {"an empty graphic", graphic + Short("CellGraphic.CellType") + "\x07" + Short("ctEmpty") + end},
        {"a bitmap without its record", graphic + Short("CellGraphic.CellType") + "\x07" + Short("ctBitmap") + end},
        {"a bitmap claiming more bytes than it holds",
         graphic + Short("CellGraphic.CellType") + "\x07" + Short("ctBitmap") + end + "TPF0" + Short("TGridBMPIO") +
             Short("") + Short("Bitmap.Data") + "\x0a" + le32(40) + le32(1000) + "BM" + std::string(34, '\0') + end},
        {"a bitmap whose data is no picture",
         graphic + Short("CellGraphic.CellType") + "\x07" + Short("ctBitmap") + end + "TPF0" + Short("TGridBMPIO") +
             Short("") + Short("Bitmap.Data") + "\x0a" + le32(8) + le32(4) + "abcd" + end},
        {"a string list claiming a billion entries",
         graphic + Short("CellGraphic.CellType") + "\x07" + Short("ctRadio") + end + "TPF0" + Short("TGridSLIO") +
             Short("") + Short("Strings.Strings") + "\x01" + "\x0c" + le32(1000000000) + end},
        {"an image list that is not numbers",
         graphic + Short("CellGraphic.CellType") + "\x07" + Short("ctImages") + end + "TPF0" + Short("TGridSLIO") +
             Short("") + Short("Strings.Strings") + "\x01" + "\x06" + Short("x") + std::string(1, '\0') + end},
        {"an icon that is none",
         graphic + Short("CellGraphic.CellType") + "\x07" + Short("ctIcon") + end + "TPF0" + Short("TGridIconIO") +
             Short("") + Short("Icon.Data") + "\x0a" + le32(3) + "abc" + end},
    };
    // The grid is not reset between cases, since each must leave it as it was; after a failed
    // case, later failures may only be its echo.
    for (const Case& k : cases) {
        bool refused = false;
        try {
            other.g->LoadAtPointFromBinStream(TPoint{0, 0}, cell + k.data);
        } catch (const EReadError&) {
            refused = true;
        } catch (const EExGridError&) {
            refused = true;
        }
        EXPECT_TRUE(refused) << k.what;
        EXPECT_TRUE(unchanged()) << k.what;
    }
}

TEST_F(StreamGraphicsTest, MutatedStreamsWithGraphicsNeverCrash)
{
    Fill();
    const std::string whole = g->SaveToBinStream();
    // A fixed seed gives the same mutations in each run, so a failure can be repeated.
    std::mt19937 rng(209);
    int refused = 0, read = 0;
    // GRID_FUZZ_ROUNDS asks for a longer run
    const char* env = std::getenv("GRID_FUZZ_ROUNDS");
    // Text that is not a number becomes 0 in atoi and is raised to 1, so at least one round runs.
    const int rounds = env ? std::max(1, std::atoi(env)) : 2000;
    for (int round = 0; round < rounds; ++round) {
        std::string d = whole;
        // Makes one to three changes per round, each applied to the result of the one before.
        for (int k = 0, n = 1 + int(rng() % 3); k < n; ++k) {
            // Starts past the first four bytes, so "TPF0" survives and the damage reaches the
            // record reader instead of failing at the signature.
            const size_t at = 4 + rng() % (d.size() - 4);
            // One draw in four erases up to 16 bytes, one inserts a byte and two overwrite one.
            // Erasing and inserting shift all that follows, so lengths no longer match their data.
            switch (rng() % 4) {
            case 0: d.erase(at, 1 + rng() % 16); break;
            case 1: d.insert(at, 1, char(rng())); break;
            default: d[at] = char(rng()); break;
            }
        }
        try {
            // Both outcomes are allowed, since a changed letter in a text still makes a valid
            // stream. The target keeps what earlier rounds loaded, so loads are also tried over
            // odd content.
            other.g->LoadFromBinStream(d);
            ++read;
        } catch (const EReadError&) {
            ++refused;
        } catch (const EExGridError&) {
            ++refused;
        }
        // Holds after refused and accepted rounds alike: a damaged column count must not get
        // through as a huge grid.
        ASSERT_LE(other.g->ColCount(), 512);
    }
    std::printf("mutated grid streams: %d read, %d refused\n", read, refused);
    // With no refusal at all, the mutations would not have been testing the error paths.
    EXPECT_GT(refused, 0);
}

}  // namespace
