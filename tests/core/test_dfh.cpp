// DFH file import: the half frames in millimetres, bad and mutated files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "ForeignFixtures.h"
#include "HullFixtures.h"
#include "core/Appendage.h"
#include "core/Hullform.h"
#include "core/ModelText.h"
#include "core/Section.h"

namespace {

using fixtures::Offsets;
using fixtures::OffsetsOf;
using foreign::DataPath;
using foreign::ReadBytes;
using foreign::WriteBytes;

// Exercises the import of DFH text files into a hull: writes or picks a file, calls
// hull.ImportDfhFile, then inspects the appendage it added and the log lines it produced. A read
// that succeeds gives one appendage whose frames are in metres and mirrored about x = 0; a refused
// one adds nothing and logs a single ERROR line giving the reason. Frames dropped from a file that
// is otherwise read show up as WARNING lines. The tests share the fixture's hull and its mark into
// the log, so a loop over cases moves mark, and clears the hull where an earlier case may have
// filled it, before the next import.
class DfhTest : public foreign::ForeignFileTest {};

// Compares the points in order, since the tests pin the order of the mirrored half as well as its
// values. The size is asserted first because the loop indexes expected by the size of got; a
// failed ASSERT leaves only this helper, and the calling test goes on.
void ExpectOffsets(const core::Section& s, const Offsets& expected) {
    const Offsets got = OffsetsOf(s);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_NEAR(got[k].first, expected[k].first, 1e-12) << k;
        EXPECT_NEAR(got[k].second, expected[k].second, 1e-12) << k;
        // EXPECT_NEAR takes 0 and -0.0 as equal, so the sign bit is what tells a centreline point
        // from its mirror image.
        EXPECT_EQ(std::signbit(got[k].first), std::signbit(expected[k].first)) << k;
    }
}

TEST_F(DfhTest, SmallFileReadsBackAsTheBodyItDescribes) {
    hull.name = "Kept";
    ASSERT_TRUE(hull.ImportDfhFile(DataPath("small.dfh")));
    EXPECT_TRUE(NewLog().empty());
    // The import adds a body to the hull and must leave the hull's own name alone.
    EXPECT_EQ(hull.name, "Kept");
    ASSERT_EQ(hull.Appendages().size(), 1u);
    const core::Appendage& a = hull.Appendages()[0];
    EXPECT_EQ(a.name, "Blank Name");
    ASSERT_EQ(a.Frames().size(), 3u);

    // Each half frame, then the image of its last point, then the images of the rest.
    EXPECT_EQ(a.Frames()[0].name, "1.2");
    EXPECT_DOUBLE_EQ(a.Frames()[0].GetY(), 1.2);
    ExpectOffsets(a.Frames()[0], {{0, 0}, {0.5, 0.2}, {0.4, 0.8}, {-0.4, 0.8}, {-0.5, 0.2}, {-0.0, 0}});

    EXPECT_EQ(a.Frames()[1].name, "2.5005");
    EXPECT_DOUBLE_EQ(a.Frames()[1].GetY(), 2.5005);
    // Four points become eight offsets. Points on the centreline are mirrored too, so the top
    // point appears twice in a row, as (0, 0.7) and (-0.0, 0.7), and the last offset repeats the
    // first with x = -0.0.
    ExpectOffsets(a.Frames()[1], {{0, -0.125},
                                {0.81225, 0},
                                {0.9, 0.650125},
                                {0, 0.7},
                                {-0.0, 0.7},
                                {-0.9, 0.650125},
                                {-0.81225, 0},
                                {-0.0, -0.125}});
    EXPECT_DOUBLE_EQ(a.Frames()[1].GetMaxX(), 0.9);
    EXPECT_DOUBLE_EQ(a.Frames()[1].GetMinX(), -0.9);
    EXPECT_DOUBLE_EQ(a.Frames()[1].GetMinZ(), -0.125);

    // A negative x is read as 0.
    EXPECT_EQ(a.Frames()[2].name, "4");
    ExpectOffsets(a.Frames()[2], {{0, 0}, {0, 0.3}, {-0.0, 0.3}, {-0.0, 0}});
}

TEST_F(DfhTest, ReaderResetsTheBodyButKeepsFlagsAndColour) {
    // Calls the body's own reader on an appendage already in use, so that whatever the read does
    // not replace would show up as a leftover, such as the old frame at Y = 9.
    core::Appendage a;
    a.name = "Old";
    a.density = 1.5;
    a.ap = 2;
    a.fp = 3;
    a.colour = 0xABCDEF;
    a.active = false;
    a.freeFlooding = true;
    a.AddSection("Old frame", 9);
    ASSERT_TRUE(a.ReadDfhData(DataPath("small.dfh")));
    EXPECT_EQ(a.name, "Blank Name");
    EXPECT_EQ(a.density, 0);
    EXPECT_EQ(a.ap, 0);
    EXPECT_EQ(a.fp, 0);
    EXPECT_EQ(a.colour, 0xABCDEFu);
    EXPECT_FALSE(a.active);
    EXPECT_TRUE(a.freeFlooding);
    EXPECT_EQ(a.Frames().size(), 3u);
}

TEST_F(DfhTest, FramesOfOneOrNoPoints) {
    struct Case {
        const char* what;
        std::string text;
        Offsets offsets;
    };
    // The third case also mixes separators: comma, semicolon, slash, bar and plain spaces all part
    // the fields, and points may share a line with their frame's header. Its point 10 | 20 becomes
    // (0.01, 0.02), and the file needs no final line break.
    const Case cases[] = {
        {"one point is kept alone", "T\n1,0\n100,1\n20,30\n", {{0.02, 0.03}}},
        {"no points", "T\n1,0\n100,0\n", {}},
        {"two points", "T\n1 , 7\n100 ; 2 0 / 0 10 | 20", {{0, 0}, {0.01, 0.02}, {-0.01, 0.02}, {-0.0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The size check below expects exactly one appendage, so the body from the previous case
        // has to go first.
        hull.Clear();
        ASSERT_TRUE(hull.ImportDfhFile(Write("case.dfh", c.text)));
        ASSERT_EQ(hull.Appendages().size(), 1u);
        ASSERT_EQ(hull.Appendages()[0].Frames().size(), 1u);
        EXPECT_DOUBLE_EQ(hull.Appendages()[0].Frames()[0].GetY(), 0.1);
        ExpectOffsets(hull.Appendages()[0].Frames()[0], c.offsets);
    }
}

TEST_F(DfhTest, FramesGoWhereTheirYPlacesThemAndRefusedOnesAreSkipped) {
    // Out of order: 2000, 1000, 3000; then 1000 again, which is not the last: refused.
    const std::string path = Write("order.dfh", "T\n4,0\n2000,2 0,0 200,0\n1000,2 0,0 100,0\n3000,2 0,0 300,0\n"
                                                "1000,2 0,0 999,999\n");
    ASSERT_TRUE(hull.ImportDfhFile(path));
    const std::vector<std::string> log = NewLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("WARNING: ", 0), 0u) << log[0];
    // The warning names the dropped frame by its Y in metres: 1000 mm gives "1".
    EXPECT_NE(log[0].find("\"1\""), std::string::npos) << log[0];
    const core::Appendage& a = hull.Appendages().at(0);
    ASSERT_EQ(a.Frames().size(), 3u);
    for (std::size_t f = 0; f < 3; ++f) {
        EXPECT_DOUBLE_EQ(a.Frames()[f].GetY(), double(f + 1));
        ExpectOffsets(a.Frames()[f], {{0, 0}, {0.1 * double(f + 1), 0}, {-0.1 * double(f + 1), 0}, {-0.0, 0}});
    }
}

TEST_F(DfhTest, FileThatCannotBeOpenedAddsNothingAndSaysWhy) {
    const std::string fifo = t.dir.File("pipe.dfh");
    // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
    // does here. The reader must therefore turn it down by its kind, or the test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {t.dir.File("absent.dfh"), "No such file or directory"},
        {t.dir.path().string(), "it is a folder"},
        {fifo, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Moves the mark to the present end of the log, so that NewLog gives only what this case
        // adds.
        mark = hull.log.Lines().size();
        EXPECT_FALSE(hull.ImportDfhFile(c.path));
        const auto log = NewLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].rfind("ERROR: Failed importing DFH file " + c.path + ". ", 0), 0u) << log[0];
        EXPECT_NE(log[0].find(c.reason), std::string::npos) << log[0];
        EXPECT_TRUE(hull.Appendages().empty());
    }
    core::Appendage a;
    a.name = "Old";
    EXPECT_FALSE(a.ReadDfhData(t.dir.File("absent.dfh")));
    // A file that cannot be opened must fail before the reset that a successful read makes, so the
    // old name is still there.
    EXPECT_EQ(a.name, "Old");
}

TEST_F(DfhTest, BadFilesAddNothingAndSayWhy) {
    // Declared counts are not held against the offset cap by themselves: 4294967295 points with
    // one given must fail for the missing second point, with a message starting "Expected", not
    // for the cap. The count 4294967296, one past the 32-bit range, is refused as well, and so are
    // nan and inf.
    const char* const cases[] = {
        "",
        "Only a title",
        "T\n-1,0\n",
        "T\nx,0\n",
        "T\n1\n",
        "T\n1,-3\n",
        "T\n1,0\n",
        "T\n1,0\n100\n",
        "T\n1,0\n100,\n",
        "T\n1,0\n100,-1\n",
        "T\n1,0\n100,1.5 1,1\n",
        "T\n1,0\n100,2 1,1\n",
        "T\n1,0\n100,2 1,1 x,1\n",
        "T\n1,0\n100,1 1,\n",
        "T\n1,0\n100,1 1,inf\n",
        "T\n1,0\nnan,1 1,1\n",
        "T\n4294967295,0\n100,0\n",
        "T\n1,0\n100,4294967295 1,1\n",
        "T\n4294967296,0\n",
        // Frames beyond the count would be lost.
        "T\n1,0\n100,1 1,1\n200,1 2,2\n300,1 3,3\n",
        "T\n0,0\n100,1 1,1\n",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        mark = hull.log.Lines().size();
        const std::string path = Write("bad.dfh", text);
        EXPECT_FALSE(hull.ImportDfhFile(path));
        const std::vector<std::string> log = NewLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].rfind("ERROR: Failed importing DFH file " + path + ". Expected ", 0), 0u) << log[0];
        // The hull is not cleared between cases, so a body left behind by one bad file would fail
        // this check for that case and those after it.
        EXPECT_TRUE(hull.Appendages().empty());
    }
}

// A number is read only when its whole field is one: a field that merely starts with a
// number refuses the file, naming its line, and the hull keeps what it had.
TEST_F(DfhTest, FieldsThatAreNotWhollyNumbersAreRefusedNamingTheirLine) {
    struct Case {
        const char* text;
        unsigned line;
        // The text quoted in the message starts at the bad field and in these cases runs to the
        // end of its line. A bad first field therefore brings its neighbour along, as in "2.5x,1",
        // while a bad second field stands alone, as in "2.5x".
        const char* found;
    };
    const Case cases[] = {
        {"T\n1,0\n1200,1\n0,2.5x\n", 4, "2.5x"},
        {"T\n1,0\n1200,1\n0,1e\n", 4, "1e"},
        {"T\n1,0\n1200,1\n0,7-\n", 4, "7-"},
        {"T\n1,0\n1200,1\n0,0x10\n", 4, "0x10"},
        {"T\n1,0\n1200,2\n0,0\n0,1.5.5\n", 5, "1.5.5"},
        {"T\n1,0\n1200,1\n2.5x,1\n", 4, "2.5x,1"},
        {"T\n1,0\n1200,1\n1.5.5,2\n", 4, "1.5.5,2"},
        {"T\n1,0\n1200,1\n1e,2\n", 4, "1e,2"},
        {"T\n1,0\n1200x,1\n0,0\n", 3, "1200x,1"},
        {"T\n1,0\n12e3.5,1\n0,0\n", 3, "12e3.5,1"},
        {"T\n1,0\n1200,1x\n0,0\n", 3, "1x"},
        {"T\n1,0\n1200,1.0.0\n0,0\n", 3, "1.0.0"},
        {"T\n1x,0\n1200,1\n0,0\n", 2, "1x,0"},
        {"T\n0x1,0\n1200,1\n0,0\n", 2, "0x1,0"},
        {"T\n1,0abc\n1200,1\n0,0\n", 2, "0abc"},
        {"T\n1 , 0\n\n\n1200 ; 1\n0 / 2mm\n", 6, "2mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        hull.Clear();
        hull.AddAppendage("Kept");
        mark = hull.log.Lines().size();
        const std::string path = Write("bad-number.dfh", c.text);
        EXPECT_FALSE(hull.ImportDfhFile(path));
        const std::vector<std::string> log = NewLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].rfind("ERROR: Failed importing DFH file " + path + ". Expected ", 0), 0u) << log[0];
        const std::string tail = " on line " + std::to_string(c.line) + " but found \"" + c.found + "\"";
        // Compares only the end of the message. The min keeps the start position from wrapping
        // below zero when the message is shorter than the tail; substr would then throw instead of
        // letting the comparison fail.
        EXPECT_EQ(log[0].substr(log[0].size() - std::min(log[0].size(), tail.size())), tail) << log[0];
        ASSERT_EQ(hull.Appendages().size(), 1u);
        EXPECT_EQ(hull.Appendages()[0].name, "Kept");
        // The appendage made by AddAppendage has one frame, and the failed import must leave that
        // untouched as well.
        EXPECT_EQ(hull.Appendages()[0].Frames().size(), 1u);
    }
}

TEST_F(DfhTest, MutatedFilesNeverBreakTheReader) {
    const std::string valid = ReadBytes(DataPath("small.dfh"));
    ASSERT_FALSE(valid.empty());
    // A fixed seed makes the generator give the same sequence on each run, so a failing run number
    // can be reproduced.
    std::mt19937 rng(8675309);
    const std::string path = t.dir.File("mutated.dfh");
    int read = 0, refused = 0;
    for (int run = 0; run < 3000; ++run) {
        WriteBytes(path, foreign::Mutate(valid, rng));
        hull.Clear();
        mark = hull.log.Lines().size();
        const core::Result ok = hull.ImportDfhFile(path);
        // Both branches are int variables, so the conditional yields the chosen counter itself and
        // the increment lands on it.
        ++(ok ? read : refused);
        // Success must mean one whole body and failure none at all. The log has to agree: a file
        // that was read may leave only warnings, a refused one only errors.
        ASSERT_EQ(hull.Appendages().size(), ok ? 1u : 0u) << run;
        for (const std::string& line : NewLog())
            ASSERT_TRUE(line.rfind(ok ? "WARNING: " : "ERROR: ", 0) == 0) << run << ": " << line;
        if (!ok) continue;
        ASSERT_TRUE(foreign::SaneFrames(hull.Appendages()[0])) << run;
    }
    // Numbers glued to other text are refused, so fewer mutated files read whole.
    EXPECT_GT(read, 200);
    EXPECT_GT(refused, 300);
}

}  // namespace

namespace {

// A DFH file of one frame whose point count is `points`, the first `written` points given.
std::string OneFrameDfh(std::size_t points, std::size_t written) {
    // The declared count and the points written are separate so that a file can promise more than
    // it holds.
    std::string text = "Title\n1,0\n1000," + std::to_string(points) + "\n";
    text.reserve(text.size() + 8 * written);
    for (std::size_t k = 0; k < written; ++k) text += "1,1\n";
    return text;
}

}  // namespace

// A DFH file may give no more offsets than a GF file: m points give 2m once mirrored, and
// every frame is charged beside them. A file of 50 million points is refused at the cap, and
// so is one of frames without points that cost the window more than the cap allows.
TEST_F(DfhTest, FilesOverTheOffsetCapAreRefusedWithTheReason) {
    const std::size_t charge = core::kFrameCharge;
    // The largest half frame that fits: with a cap of 4194304 and a charge of 22 this is 2097141
    // points, which mirror to 4194282 offsets and reach the cap exactly once the charge is added.
    const std::size_t half = (core::kMaxForeignOffsets - charge) / 2;
    // A frame of `points` points, then `empty` frames without points.
    auto withEmpty = [](std::size_t points, int empty) {
        std::string text = OneFrameDfh(points, points);
        // The first "1,0\n" is the frame count on the second line, ahead of any point, so only the
        // count changes. The empty frames then follow at 2000, 3000 and so on, clear of the first
        // frame at 1000.
        text.replace(text.find("1,0\n"), 4, std::to_string(1 + empty) + ",0\n");
        for (int k = 2; k <= 1 + empty; ++k) text += std::to_string(1000 * k) + ",0\n";
        return text;
    };
    hull.name = "Kept";
    ASSERT_TRUE(hull.ImportDfhFile(Write("at-cap.dfh", OneFrameDfh(half, half))));
    EXPECT_EQ(core::FramesCharge(1, hull.Appendages().at(0).GetTotalOffsetCount()), core::kMaxForeignOffsets);
    hull.Clear();
    // An empty frame costs 22, the same as 11 points once mirrored. With 2097130 points the sum is
    // 4194260 + 2 * 22 = 4194304, again exactly the cap.
    ASSERT_TRUE(hull.ImportDfhFile(Write("at-cap.dfh", withEmpty(half - charge / 2, 1))));
    ASSERT_EQ(hull.Appendages().at(0).Frames().size(), 2u);
    EXPECT_EQ(core::FramesCharge(2, hull.Appendages().at(0).GetTotalOffsetCount()), core::kMaxForeignOffsets);
    struct Case {
        const char* what;
        std::string text;
    };
    // The second case gives only one point more than the cap's number, far short of the 50 million
    // declared, so the reader must stop at the cap before it reaches the end of the file and finds
    // points missing. The third adds one empty frame to the file accepted above and comes to
    // 4194326.
    const Case cases[] = {
        {"one point more than the cap takes, all given", OneFrameDfh(half + 1, half + 1)},
        {"50 million points, the cap's worth given", OneFrameDfh(50000000, core::kMaxForeignOffsets + 1)},
        {"frames without points", withEmpty(half - charge / 2, 2)},
        {"millions of frames without points", [] {
             // One frame more than the cap can pay for: 4194304 / 22 rounds down to 190650, so
             // 190651 frames are written.
             const std::size_t frames = core::kMaxForeignOffsets / core::kFrameCharge + 1;
             std::string text = "Title\n" + std::to_string(frames) + ",0\n";
             text.reserve(text.size() + 12 * frames);
             for (std::size_t k = 1; k <= frames; ++k) text += std::to_string(k) + ",0\n";
             return text;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hull.Clear();
        mark = hull.log.Lines().size();
        const std::string path = Write("over-cap.dfh", c.text);
        const core::Result read = hull.ImportDfhFile(path);
        ASSERT_FALSE(read);
        // Compares the whole log, so a second line would fail too. The cap and the charge are
        // spelled out as digits, which means this text must be updated if either constant changes.
        EXPECT_EQ(NewLog(), std::vector<std::string>{"ERROR: Failed importing DFH file " + path +
                                                     ". The frames of the file give more offsets than the reader "
                                                     "allows (4194304, each frame counting as 22 beside its own)"});
        EXPECT_TRUE(hull.Appendages().empty());
    }
}

// Frames in descending Y are placed once, in ascending order; frames at a Y already taken
// are logged a few times, the rest counted.
TEST_F(DfhTest, FramesInDescendingYArePlacedAndTakenOnesCounted) {
    const int n = 25000, taken = 30;
    std::string text = "Title\n" + std::to_string(n + taken) + ",0\n";
    // Each frame has two points, (k, 0) and (0, 5), hence the four offsets expected below, and Y
    // steps of 1 mm become 0.001. At 26 per frame the total stays near 650,000, well under the
    // cap.
    for (int k = n; k > 0; --k) text += std::to_string(k) + ",2\n" + std::to_string(k) + ",0\n0,5\n";
    // Y = 100 is already taken by the descending run, so all 30 of these are dropped under the
    // name "0.1".
    for (int k = 0; k < taken; ++k) text += "100,1\n7,7\n";
    ASSERT_TRUE(hull.ImportDfhFile(Write("down.dfh", text)));
    foreign::ExpectPlacedInAscendingY(hull.Appendages().at(0), n, 0.001, 4);
    const std::vector<std::string> log = NewLog();
    // The first kFewPerKind drops get a line each, and one closing line counts the rest.
    ASSERT_EQ(log.size(), core::ReadReport::kFewPerKind + 1);
    EXPECT_EQ(log.front().rfind("WARNING: Dropped frame \"0.1\"", 0), 0u) << log.front();
    EXPECT_EQ(log.back(), "WARNING: ... and " + std::to_string(taken - core::ReadReport::kFewPerKind) +
                              " more frames at a Y already taken");
}

// A frame costs the window what about 22 offsets do (its outline in each view, its list
// line, its tree node with Expand All): a file of empty frames is read up to 190,650 frames,
// which cost the window no more than a frame of offsets at the cap, and refused beyond.
TEST_F(DfhTest, EmptyFramesAreChargedWhatTheWindowPaysForThem) {
    auto file = [](std::size_t frames) {
        std::string text = "Empty\n" + std::to_string(frames) + ",0\n";
        // Distinct Y values from 1 mm upwards keep frames from being dropped as duplicates, so the
        // frame count alone decides the outcome.
        for (std::size_t k = 1; k <= frames; ++k) text += std::to_string(k) + ",0\n";
        return text;
    };
    // 190650 * 22 = 4194300 fits under 4194304; one more frame makes 4194322 and is refused.
    ASSERT_TRUE(hull.ImportDfhFile(Write("at-cap.dfh", file(190650))));
    EXPECT_EQ(hull.Appendages().at(0).Frames().size(), 190650u);
    hull.Clear();
    EXPECT_FALSE(hull.ImportDfhFile(Write("over-cap.dfh", file(190651))));
    EXPECT_TRUE(hull.Appendages().empty());
}
