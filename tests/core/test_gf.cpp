// GF geometry file: export, import, refusals, bad and mutated files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../base/FileSizeLimit.h"
#include "ForeignFixtures.h"
#include "HullFixtures.h"
#include "base/StrUtils.h"
#include "core/Appendage.h"
#include "core/Hullform.h"
#include "core/ModelText.h"
#include "core/Section.h"
#include "support/ModelAccess.h"

namespace {

using fixtures::MakeFrame;
using fixtures::Offsets;
using fixtures::OffsetsOf;
using fixtures::ReadLines;
using foreign::DataPath;
using foreign::ReadBytes;
using foreign::WriteBytes;

// Two bodies: a hull with a whole mirrored frame, a clockwise half frame and a frame whose
// deck crosses the centreline; a keel of one half frame.
void BuildSmallHull(core::Hullform& hull) {
    // The golden file holds this exact hull, so a change to its name, frames or offsets changes
    // the exported bytes and calls for a new golden file. The round trip and the mutated files
    // start from it too.
    hull.name = "Demo";
    core::Appendage body;
    body.name = "Hull";
    // The outline goes to the port side at the offset with X -0.0. The writer takes the starboard
    // part and that first -0.0 offset and leaves out the closing one, so five of these eight
    // offsets reach the file.
    body.AppendFrame(MakeFrame(10, {{0, 0}, {2, 0}, {2, 1}, {0, 1}, {-0.0, 1}, {-2, 1}, {-2, 0}, {-0.0, 0}}, "Mid"));
    body.AppendFrame(MakeFrame(12.5, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, "Clockwise"));
    // The deck runs from (1, 1) to (-1, 1) and holds no offset at X 0, so the writer has to work
    // out the point (0, 1) where it crosses.
    body.AppendFrame(MakeFrame(15, {{0, 0}, {1, 0}, {1, 1}, {-1, 1}, {-1, 0}}, "Crossing"));
    core::Appendage keel;
    keel.name = "Keel";
    keel.AppendFrame(MakeFrame(11, {{0, -0.5}, {0.1, -0.5}, {0.1, 0}, {0, 0}}, "Fin"));
    // Replaces the whole appendage list, so a hull that already held bodies ends with just these
    // two, the hull at index 0 and the keel at 1. The round trip relies on these indices.
    modeltest::Appendages(hull) = {body, keel};
}

// The tests share the base's hull, its log and `mark`. NewLog gives the lines logged since `mark`,
// so a test that works on one hull in a loop, or checks a second call, sets `mark` again just
// before that call. Otherwise lines from earlier steps would count as its own.
class GfTest : public foreign::ForeignFileTest {};

// Comparing bytes instead of values pins the line ends, the digits of each number and the order of
// the records, which a round trip through the project's own reader could not show.
TEST_F(GfTest, SmallHullMatchesTheGoldenFileByteForByte) {
    BuildSmallHull(hull);
    const std::string path = File("small.gf");
    ASSERT_TRUE(hull.ExportGfFile(path));
    const std::string golden = ReadBytes(DataPath("small.gf"));
    // Without this, a missing golden file would show up as a confusing difference between the
    // whole export and nothing.
    ASSERT_FALSE(golden.empty()) << "golden file missing";
    EXPECT_EQ(ReadBytes(path), golden);
    EXPECT_TRUE(NewLog().empty());
    // The specific gravity of sea water, as GF files hold it, not the density times 1000.
    const std::vector<std::string> lines = ReadLines(path);
    const auto sea = std::find(lines.begin(), lines.end(), "SEA WATER");
    // Guards the read of sea[2]. When the line is not found, `sea` is the end and the distance is
    // 0, so the test stops here instead of reading past the vector.
    ASSERT_GE(lines.end() - sea, 3);
    EXPECT_EQ(sea[2], "1.025");
}

// Half frames as the part writes them: header line and point lines of one frame.
struct HalfFrameCase {
    const char* what;
    // In metres, whereas `lines` holds feet to six significant digits: 2 m is 2 / 0.3048 =
    // 6.56168.
    Offsets offsets;
    // The first line is the frame's Y and its number of points, so 10 m with five points is
    // "32.8084,5". The count has to agree with the point lines listed after it.
    std::vector<std::string> lines;
};

// Each case writes an appendage of one frame and compares the whole part as text, so the sign of a
// zero counts: "-0" and "0" are equal as numbers but not here.
TEST_F(GfTest, HalfFramesAreTakenAndTurnedAnticlockwise) {
    // The crossing points are interpolated. From (-1, 0) to (1, 2) the line meets X 0 halfway, at
    // Z 1, which is written as "0,3.28084". For the clockwise frame the offsets come out in
    // reverse, starting from (0, 0), its last one.
    const HalfFrameCase cases[] = {
        {"whole mirrored outline: starboard half, the closing -0 offset left out",
         {{0, 0}, {2, 0}, {2, 1}, {0, 1}, {-0.0, 1}, {-2, 1}, {-2, 0}, {-0.0, 0}},
         {"32.8084,5", "0,0", "6.56168,0", "6.56168,3.28084", "0,3.28084", "-0,3.28084"}},
        {"closing offset reached along the starboard side is kept",
         {{0, 0}, {2, 0}, {2, 1}, {-0.0, 1}, {-0.0, 0}},
         {"32.8084,5", "0,0", "6.56168,0", "6.56168,3.28084", "-0,3.28084", "-0,0"}},
        {"half frame keeps its last offset on the centreline",
         {{0, 0}, {2, 0}, {2, 1}, {0, 1}},
         {"32.8084,4", "0,0", "6.56168,0", "6.56168,3.28084", "0,3.28084"}},
        {"deck crossing the centreline gives the centreline point",
         {{0, 0}, {1, 0}, {1, 1}, {-1, 1}},
         {"32.8084,4", "0,0", "3.28084,0", "3.28084,3.28084", "0,3.28084"}},
        {"crossing upwards from port to starboard",
         {{-1, 0}, {1, 2}, {0, 2}},
         {"32.8084,3", "0,3.28084", "3.28084,6.56168", "0,6.56168"}},
        {"clockwise half frame is written from the last taken point",
         {{0, 1}, {1, 1}, {1, 0}, {0, 0}},
         {"32.8084,4", "0,0", "3.28084,0", "3.28084,3.28084", "0,3.28084"}},
        // Off the centreline: a closed outline of four points, which the reader takes as one of
        // a pair.
        {"one offset on the starboard side",
         {{0.5, 0.5}},
         {"32.8084,4", "1.64042,1.64042", "1.64042,1.64042", "1.64042,1.64042", "1.64042,1.64042"}},
        {"a pair of loops as the reader makes it: the starboard one",
         {{1, 0}, {2, 0}, {2, 1}, {1, 0}, {-1, 0}, {-2, 1}, {-2, 0}, {-1, 0}},
         {"32.8084,4", "3.28084,0", "6.56168,0", "6.56168,3.28084", "3.28084,0"}},
        {"port side only", {{-1, 0}, {-1, 1}}, {"32.8084,0"}},
        {"no offsets", {}, {"32.8084,0"}},
    };
    for (const HalfFrameCase& c : cases) {
        SCOPED_TRACE(c.what);
        core::Appendage a;
        a.AppendFrame(MakeFrame(10, c.offsets));
        std::string out;
        // The part is written successfully even for the frames with no starboard offsets, which
        // give a header with a count of 0 and no point lines.
        EXPECT_TRUE(a.WriteGfPart(out, "APP0"));
        // The fixed head of a part: the star, the name passed in, and the number of frames, which
        // is 1 as each case appends a single frame.
        std::vector<std::string> expected = {"*", "APP0", "1"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        for (const char* tail : {"**", "APP0", "0", "1.00", "0.00, 0.00, 0.00", "APP0"}) expected.push_back(tail);
        std::string joined;
        // Every line ends in a carriage return and line feed, the last one included, so a missing
        // final line end fails the comparison.
        for (const std::string& line : expected) joined += line + "\r\n";
        EXPECT_EQ(out, joined);
    }
}

// One path serves all the cases, and each checks that nothing exists there. The limits have to be
// tested before the file is opened, or a refusal would leave an empty or partial file.
TEST_F(GfTest, RefusedExportsLogOneLineAndWriteNoFile) {
    const std::string path = File("refused.gf");
    struct Case {
        const char* what;
        std::size_t appendages;
        // Used only when there are at least two appendages; all the others get one frame. The case
        // of 256 appendages passes 1 here, so the number of appendages is its only fault.
        std::size_t bigFrames;  // frames of appendage 1
        std::string line;
    };
    // In the last two cases the first appendage could be written. The refusal still has to come
    // before any output, and the message has to name the second appendage, not the first.
    const Case cases[] = {
        {"no appendages", 0, 0,
         "ERROR: Exporting Hull Demo, too few appendages for GF file format (1<Num Appendages<256)"},
        {"256 appendages", 256, 1,
         "ERROR: Exporting Hull Demo, too many frames for GF file format (1<Num Appendages<256)"},
        {"second appendage with 300 frames", 2, 300,
         "ERROR: Exporting Appendage: Second, frame count (300) not compatible with GF file (must be between 1 and 256)"},
        {"second appendage without frames", 3, 0,
         "ERROR: Exporting Appendage: Second, frame count (0) not compatible with GF file (must be between 1 and 256)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hull.Clear();
        hull.name = "Demo";
        for (std::size_t k = 0; k < c.appendages; ++k) {
            core::Appendage a;
            a.name = k == 1 ? "Second" : "Other";
            const std::size_t frames = k == 1 ? c.bigFrames : 1;
            for (std::size_t f = 0; f < frames; ++f) a.AppendFrame(MakeFrame(double(f), {{0, 0}, {1, 1}}));
            modeltest::Appendages(hull).push_back(a);
        }
        // Taken after the hull is built, so that the single expected line can come only from the
        // export.
        mark = hull.log.Lines().size();
        EXPECT_FALSE(hull.ExportGfFile(path));
        EXPECT_EQ(NewLog(), std::vector<std::string>{c.line});
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// Four ways a write can fail: the target is a folder, its folder is read-only, the write breaks
// off part-way, and the folder does not exist. Each gives a failed result, and where an old file
// was there its content must remain.
TEST_F(GfTest, ExportThatCannotWriteLogsOneLineWithItsCauseAndKeepsTheOldFile) {
    BuildSmallHull(hull);
    const std::string folder = File("folder.gf");
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(hull.ExportGfFile(folder));
    EXPECT_EQ(NewLog(), std::vector<std::string>{"ERROR: Failure exporting GF file to " + folder + ". Cannot write \"" +
                                                 folder + "\": it is a folder"});
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    // A folder that cannot be written: the old file stays, and the log says why.
    const std::string locked = File("locked");
    std::filesystem::create_directory(locked);
    const std::string old = locked + "/hull.gf";
    WriteBytes(old, "old");
    // Read and execute rights still let the folder be entered and the old file be found, while no
    // new file can be made in it.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    mark = hull.log.Lines().size();
    const core::Result lockedResult = hull.ExportGfFile(old);
    // The rights are restored before the first check, so the old file can be read back and the
    // temporary folder removed whatever the checks find.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    EXPECT_FALSE(lockedResult);
    EXPECT_EQ(lockedResult.Reason(),
              "Failure exporting GF file to " + old + ". Cannot write \"" + old + "\": its folder is read-only");
    EXPECT_EQ(NewLog().size(), 1u);
    EXPECT_EQ(ReadBytes(old), "old");

    // A write that fails part-way, as on a full disk.
    const std::string target = File("full.gf");
    WriteBytes(target, "old");
    // Declared outside the block because the result is checked after the size limit has gone.
    core::Result fullResult;
    {
        // The limit lasts only as long as this object. The small hull's export is longer than 64
        // bytes, so the write starts and then fails. The block ends before the checks, so later
        // writes by the test are not held to the limit.
        FileSizeLimit limit(64);
        // If the limit could not be set, the export would succeed and the checks below would fail
        // for the wrong reason.
        ASSERT_TRUE(limit.Active());
        fullResult = hull.ExportGfFile(target);
    }
    EXPECT_FALSE(fullResult);
    // The system's own text for EFBIG is looked up at run time because its wording differs between
    // platforms. It has to reach the caller inside the result's reason.
    EXPECT_NE(fullResult.Reason().find(std::strerror(EFBIG)), std::string::npos) << fullResult.Reason();
    EXPECT_EQ(ReadBytes(target), "old");

    // The exporter does not create missing folders: it fails with one log line and leaves nothing
    // behind.
    const std::string missing = File("no/such/folder/hull.gf");
    mark = hull.log.Lines().size();
    EXPECT_FALSE(hull.ExportGfFile(missing));
    EXPECT_EQ(NewLog().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(GfTest, WrittenHullReadsBackToSixDigits) {
    BuildSmallHull(hull);
    // Awkward values: many digits, tiny and large magnitudes.
    modeltest::Appendages(hull)[1].AppendFrame(
        MakeFrame(13.123456789, {{0, -1.23456789}, {0.000123456, -2}, {1234.5678, 0.5}, {0, 0.5}}, "Odd"));
    // A copy, because the hull is cleared and filled from the file before the two are compared.
    const std::vector<core::Appendage> written = hull.Appendages();
    const std::string path = File("round.gf");
    ASSERT_TRUE(hull.ExportGfFile(path));

    hull.Clear();
    mark = hull.log.Lines().size();
    // Read with mirroring on, since the file holds only half frames. The port offsets follow the
    // starboard ones, so the first points of each frame can be compared directly with what was
    // written.
    ASSERT_TRUE(hull.ImportGfFile(path, true));
    EXPECT_TRUE(NewLog().empty());
    // The export's title line becomes the name of the imported hull, so a name does not survive
    // the round trip unchanged.
    EXPECT_EQ(hull.name, "Demo exported from Korvelo");
    ASSERT_EQ(hull.Appendages().size(), written.size());
    for (std::size_t k = 0; k < written.size(); ++k) {
        SCOPED_TRACE(k);
        const core::Appendage& a = hull.Appendages()[k];
        // The writer names its parts by position, so "Hull" and "Keel" come back as APP0 and APP1.
        EXPECT_EQ(a.name, "APP" + std::to_string(k));
        ASSERT_EQ(a.Frames().size(), written[k].Frames().size());
        for (std::size_t f = 0; f < a.Frames().size(); ++f) {
            SCOPED_TRACE(f);
            // What the writer wrote for this frame, in feet, read through the same text.
            core::Appendage one;
            // Writing the frame again on its own gives the same rounded text as the file, so the
            // points can be compared exactly instead of within a tolerance that would hide a wrong
            // conversion.
            one.AppendFrame(written[k].Frames()[f]);
            std::string part;
            one.WriteGfPart(part, "P");
            std::vector<std::string> lines;
            // Splits the part at each line end. The result holds the star, the name, the frame
            // count, the header "Y,points" at index 3 and the points from index 4 on.
            for (std::size_t p = 0, e; (e = part.find("\r\n", p)) != std::string::npos; p = e + 2)
                lines.push_back(part.substr(p, e - p));
            // The number of points the writer took, which may be fewer than the frame's offsets
            // or, with a point added at the centreline, not match them one to one.
            const std::size_t m = std::stoul(lines[3].substr(lines[3].find(',') + 1));
            const core::Section& s = a.Frames()[f];
            // Y is held to the original value instead of the text, so the tolerance is relative:
            // six significant digits keep it within one part in 100,000.
            EXPECT_NEAR(s.GetY(), written[k].Frames()[f].GetY(), std::fabs(written[k].Frames()[f].GetY()) * 1e-5);
            // At least m and not exactly m, because the reader adds the port side.
            ASSERT_GE(s.Xs().size(), m);
            for (std::size_t p = 0; p < m; ++p) {
                const std::string& line = lines[4 + p];
                const double x = std::stod(line.substr(0, line.find(','))) * 0.3048;
                const double z = std::stod(line.substr(line.find(',') + 1)) * 0.3048;
                // The reader takes a negative X as 0. A "-0" is not below 0, so it passes through
                // as it is, and it compares equal to 0.
                EXPECT_EQ(s.Xs()[p], x < 0 ? 0 : x);
                EXPECT_EQ(s.Zs()[p], z);
            }
        }
    }
    // The taken half frame of the mirrored outline, back in metres to six digits.
    const core::Section& mid = hull.Appendages()[0].Frames()[0];
    // The first five offsets of "Mid", up to the one where the outline goes over to port. These
    // are compared with the model itself, as a check that does not go through the writer's text.
    const Offsets half = {{0, 0}, {2, 0}, {2, 1}, {0, 1}, {-0.0, 1}};
    for (std::size_t p = 0; p < half.size(); ++p) {
        // Rounding in feet leaves a small difference: 6.56168 x 0.3048 is 2.000000064, well within
        // 1e-5.
        EXPECT_NEAR(mid.Xs()[p], half[p].first, 1e-5);
        EXPECT_NEAR(mid.Zs()[p], half[p].second, 1e-5);
    }
    // Frame 1 of the keel is "Odd" at Y 13.12, after "Fin" at 11. For its large X the tolerance is
    // scaled to the value, since six digits of 1234.5678 leave an error far above 1e-5.
    EXPECT_NEAR(hull.Appendages()[1].Frames()[1].Xs()[2], 1234.5678, 1234.5678 * 1e-5);
    // GF frames have no names, so the reader names a frame by its Y in metres with three decimals;
    // "Mid" is lost.
    EXPECT_EQ(hull.Appendages()[0].Frames()[0].name, "10.000");
}

TEST_F(GfTest, ReaderFollowsTheFileAsWritten) {
    struct Case {
        const char* what;
        // Blanks and line ends both separate the fields, so a case can put a whole shape on one
        // line. In "* S 1 10,1 1.5,-2" the name is S, with 1 frame at Y 10 holding 1 point.
        std::string body;  // after the first line
        bool mirror;
        double y;
        std::string name;
        Offsets offsets;
    };
    // 10 feet are 3.048 m, 1.5 are 0.4572 and -2 are -0.6096. The order of the two steps shows in
    // the second case: one point is first repeated up to three and then mirrored, giving six
    // offsets. Mirroring first would give two, then three.
    const Case cases[] = {
        {"one point made up to three", "* S 1 10,1 1.5,-2", false, 3.048, "3.048",
         {{0.4572, -0.6096}, {0.4572, -0.6096}, {0.4572, -0.6096}}},
        {"made up to three, then mirrored", "* S 1 10,1 1.5,-2", true, 3.048, "3.048",
         {{0.4572, -0.6096}, {0.4572, -0.6096}, {0.4572, -0.6096}, {-0.4572, -0.6096}, {-0.4572, -0.6096},
          {-0.4572, -0.6096}}},
        {"negative X is read as 0", "* S 1 0,3 -1.0,2.0 1,2 0,3", false, 0, "0.000",
         {{0, 0.6096}, {0.3048, 0.6096}, {0, 0.9144}}},
        {"extra fields are skipped", "* S 1 0,3 1.0,2.0,5,6,label\n2,2,7\r\n0,3", false, 0, "0.000",
         {{0.3048, 0.6096}, {0.6096, 0.6096}, {0, 0.9144}}},
        {"no points gives three at the origin", "* S 1 0,0", false, 0, "0.000", {{0, 0}, {0, 0}, {0, 0}}},
        {"negative point count gives no points", "* S 1 0,-2", true, 0, "0.000", {}},
        {"line feeds alone and blanks around", "* S\n1\n10 , 1\n1.5 , -2\n", false, 3.048, "3.048",
         {{0.4572, -0.6096}, {0.4572, -0.6096}, {0.4572, -0.6096}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hull.Clear();
        // The first line of a file is the hull's name whatever it holds, so the shape has to start
        // on the second.
        const std::string path = Write("case.gf", "Title line\r\n" + c.body);
        mark = hull.log.Lines().size();
        ASSERT_TRUE(hull.ImportGfFile(path, c.mirror));
        EXPECT_TRUE(NewLog().empty());
        ASSERT_EQ(hull.Appendages().size(), 1u);
        ASSERT_EQ(hull.Appendages()[0].Frames().size(), 1u);
        const core::Section& s = hull.Appendages()[0].Frames()[0];
        EXPECT_DOUBLE_EQ(s.GetY(), c.y);
        EXPECT_EQ(s.name, c.name);
        const Offsets got = OffsetsOf(s);
        // Stops the test on a different size, as the loop below indexes both lists.
        ASSERT_EQ(got.size(), c.offsets.size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k].first, c.offsets[k].first, 1e-12) << k;
            EXPECT_NEAR(got[k].second, c.offsets[k].second, 1e-12) << k;
        }
    }
}

// Files as other programs write them: each shape's frames followed by its shell-thickness
// line and other records up to "**", blanks around the commas.
TEST_F(GfTest, ShellLinesOtherRecordsAndBlanksAroundCommasAreRead) {
    struct Frame {
        double yFeet;
        Offsets feet;
    };
    struct Case {
        const char* what;
        std::string body;  // after the first line
        std::vector<Frame> frames;
    };
    // The lists ending in the same point twice are frames of two points made up to three. The
    // shell line is told from a further frame by what it holds, as the frame count is already used
    // up. It may also be the last thing in the file, with no "**" after it.
    const Case cases[] = {
        {"shell line after the last frame", "*\r\nS\r\n1\r\n10.,2\r\n1.,2.\r\n3.,4.\r\n0.,0.,0.\r\n**\r\nS\r\n0\r\n",
         {{10, {{1, 2}, {3, 4}, {3, 4}}}}},
        {"shell line with blanks", "* S 1 10,2 1,2 3,4\n0. , 0.5 , 0.25\n**\n", {{10, {{1, 2}, {3, 4}, {3, 4}}}}},
        {"shell line at the end of the file", "* S 1 10,2 1,2 3,4\n0,0,0\n", {{10, {{1, 2}, {3, 4}, {3, 4}}}}},
        {"other records before **", "* S 1 10,2 1,2 3,4\n0.,0.,0.\nSHELL 7\n1.5 , 2.5\n***\n", {{10, {{1, 2}, {3, 4}, {3, 4}}}}},
        {"blanks around every comma", "* S 2\n10.0 , 3\n10.0 , 5.0 , 0 , 0 , DK\n2 , 1\n0 , 0\n20 , 1\n4 ,6\n**",
         {{10, {{10, 5}, {2, 1}, {0, 0}}}, {20, {{4, 6}, {4, 6}, {4, 6}}}}},
        {"extra fields with blanks, tabs and none", "* S 1 0,3\n1,2 ,5\n2,2\t,\t5 , 6\n3,3,5,6,w\n0.,0.,0.\n**",
         {{0, {{1, 2}, {2, 2}, {3, 3}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hull.Clear();
        mark = hull.log.Lines().size();
        // The message after << is evaluated only when the import fails. After a success the log is
        // empty and at(0) would throw.
        ASSERT_TRUE(hull.ImportGfFile(Write("real.gf", "Title\r\n" + c.body), false)) << NewLog().at(0);
        EXPECT_TRUE(NewLog().empty());
        ASSERT_EQ(hull.Appendages().size(), 1u);
        const core::Appendage& a = hull.Appendages()[0];
        ASSERT_EQ(a.Frames().size(), c.frames.size());
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            SCOPED_TRACE(f);
            // The tolerance is a few units in the last place because the conversion is a single
            // multiplication by 0.3048.
            EXPECT_DOUBLE_EQ(a.Frames()[f].GetY(), c.frames[f].yFeet * 0.3048);
            const Offsets got = OffsetsOf(a.Frames()[f]);
            ASSERT_EQ(got.size(), c.frames[f].feet.size());
            for (std::size_t k = 0; k < got.size(); ++k) {
                EXPECT_DOUBLE_EQ(got[k].first, c.frames[f].feet[k].first * 0.3048) << k;
                EXPECT_DOUBLE_EQ(got[k].second, c.frames[f].feet[k].second * 0.3048) << k;
            }
        }
    }
}

// Reads a file kept with the tests, not one written here, so it covers a layout that the project's
// own exporter does not produce. Its name and shape names are kept as they stand in the file.
TEST_F(GfTest, FileOfTwoShapesFromAnotherProgramIsRead) {
    ASSERT_TRUE(hull.ImportGfFile(DataPath("two-shapes.gf"), false));
    EXPECT_TRUE(NewLog().empty());
    EXPECT_EQ(hull.name, "Trawler lines");
    ASSERT_EQ(hull.Appendages().size(), 2u);
    struct Frame {
        double yFeet;
        Offsets feet;
    };
    const std::vector<Frame> hullFrames = {
        {0, {{0, 0}, {8, 0}, {10, 6}}},
        {15, {{0, -1}, {10, 0}, {12, 6}, {0, 6}}},
        {30, {{0, 0}, {6, 1.5}, {8, 6}}},
    };
    // The last offset stands twice because the reader makes a frame of two points up to three by
    // repeating the last.
    const std::vector<Frame> skegFrames = {
        {20, {{0, -3}, {0.5, -3}, {0.5, -3}}},
        {25, {{0, -2}, {0.5, -2}, {0.5, -2}}},
    };
    // Pointers, so the frames are not copied; both vectors outlive the loop.
    const std::pair<const char*, const std::vector<Frame>*> shapes[] = {{"HULL", &hullFrames}, {"SKEG", &skegFrames}};
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const core::Appendage& a = hull.Appendages()[k];
        EXPECT_EQ(a.name, shapes[k].first);
        const std::vector<Frame>& frames = *shapes[k].second;
        ASSERT_EQ(a.Frames().size(), frames.size());
        for (std::size_t f = 0; f < frames.size(); ++f) {
            SCOPED_TRACE(f);
            EXPECT_DOUBLE_EQ(a.Frames()[f].GetY(), frames[f].yFeet * 0.3048);
            const Offsets got = OffsetsOf(a.Frames()[f]);
            ASSERT_EQ(got.size(), frames[f].feet.size());
            for (std::size_t p = 0; p < got.size(); ++p) {
                EXPECT_DOUBLE_EQ(got[p].first, frames[f].feet[p].first * 0.3048) << p;
                EXPECT_DOUBLE_EQ(got[p].second, frames[f].feet[p].second * 0.3048) << p;
            }
        }
    }
}

TEST_F(GfTest, ShapesBecomeAppendagesInFileOrder) {
    // The text between "**" and the next single star is passed over, so "APP0 0 1.00" after the
    // first shape does not become a second APP0. The "****" at the end starts no shape either.
    const std::string path = Write("two.gf", "My hull exported from X\r\n* APP0 1 0,2 0,0 1,1\r\n** APP0 0 1.00\r\n"
                                             "* APP1 2 0,2 0,0 1,0 3,2 0,0 1,0\r\n****\r\n");
    ASSERT_TRUE(hull.ImportGfFile(path, true));
    EXPECT_EQ(hull.name, "My hull exported from X");
    ASSERT_EQ(hull.Appendages().size(), 2u);
    EXPECT_EQ(hull.Appendages()[0].name, "APP0");
    EXPECT_EQ(hull.Appendages()[1].name, "APP1");
    EXPECT_EQ(hull.Appendages()[0].Frames().size(), 1u);
    EXPECT_EQ(hull.Appendages()[1].Frames().size(), 2u);
    EXPECT_TRUE(NewLog().empty());

    // The same shape read on its own, into an appendage that keeps its other fields.
    core::Appendage a;
    a.colour = 0x123456;
    // Takes the path and a shape's name and reads just that shape. The name and frames are
    // replaced, while a field that GF does not hold, such as the colour, stays.
    ASSERT_TRUE(a.ReadGfShape(path, "APP1", false));
    EXPECT_EQ(a.name, "APP1");
    EXPECT_EQ(a.colour, 0x123456u);
    ASSERT_EQ(a.Frames().size(), 2u);
    EXPECT_DOUBLE_EQ(a.Frames()[1].GetY(), 3 * 0.3048);
    // Not found, wrong case, or no name: false and unchanged.
    for (const char* missing : {"APP2", "app1", ""}) {
        SCOPED_TRACE(missing);
        // A fresh copy each time, so an appendage changed by one failed read cannot hide in the
        // next.
        core::Appendage b = a;
        EXPECT_FALSE(b.ReadGfShape(path, missing, false));
        EXPECT_EQ(b.name, "APP1");
        EXPECT_EQ(b.Frames().size(), 2u);
    }
    EXPECT_FALSE(a.ReadGfShape(File("absent.gf"), "APP1", false));
}

// Shapes are listed by name and then looked up by name, so the third shape is read from the first
// "A": its Y is 1 foot, not the 3 that follow it in the file. The number and order of the shapes
// are still those of the file.
TEST_F(GfTest, RepeatedShapeNameReadsItsFirstShapeEachTime) {
    const std::string path = Write("twice.gf", "T\n* A 1 1,1 1,1\n* B 1 2,1 2,2\n* A 1 3,1 3,3\n");
    ASSERT_TRUE(hull.ImportGfFile(path, false));
    ASSERT_EQ(hull.Appendages().size(), 3u);
    const double ys[] = {1, 2, 1};
    for (std::size_t k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(hull.Appendages()[k].Frames().at(0).GetY(), ys[k] * 0.3048) << k;
    EXPECT_EQ(hull.Appendages()[2].name, "A");
}

// More shapes than the format holds, or a shape repeated until the file would give more
// offsets than the reader takes, is refused before any shape is read, with its reason,
// and changes nothing. A small file of repeated names once took gigabytes.
TEST_F(GfTest, FilesOfMoreShapesOrOffsetsThanTheReaderTakesAreRefusedWithTheirReason) {
    // Gives `count` shapes in all: the first one as passed in, then count - 1 more. Repeated ones
    // need neither frame count nor points, as a repeated name is read from the first shape that
    // has it.
    auto shapes = [](std::size_t count, bool repeat, const std::string& firstShape) {
        std::string text = "T\n" + firstShape;
        for (std::size_t k = 1; k < count; ++k)
            text += repeat ? std::string("* A\n") : "* S" + std::to_string(k) + " 1 0,1 1,1\n";
        return text;
    };
    // A frame of 10,000 points: 20,000 offsets once mirrored.
    std::string dense = "* A 1 0," + std::to_string(10000) + "\n";
    // The points stand off the centreline at X 1 with Z from 0 to 9999, so each one gets a port
    // offset as well when mirrored.
    for (int k = 0; k < 10000; ++k) dense += "1," + std::to_string(k) + "\n";
    struct Case {
        const char* what;
        std::string text;
        const char* reason;  // empty: read
    };
    // The dense shape costs 20,000 offsets and 22 for its frame. Taken 250 times that is
    // 5,005,500, over the cap of 4,194,304; taken 100 times it is 2,002,200 and is read. Both
    // counts lie under 255 shapes, so the offsets alone decide.
    const Case cases[] = {
        {"255 shapes", shapes(255, false, "* A 1 0,1 1,1\n"), ""},
        {"256 shapes", shapes(256, false, "* A 1 0,1 1,1\n"),
         "The file holds 256 shapes, more than a GF file holds (255)"},
        {"1000 repeated names", shapes(1000, true, "* A 1 0,1 1,1\n"),
         "The file holds 1000 shapes, more than a GF file holds (255)"},
        {"a dense shape 250 times", shapes(250, true, dense),
         "The shapes of the file give more offsets than the reader allows (4194304, each frame counting as 22 "
         "beside its own)"},
        {"a dense shape 100 times", shapes(100, true, dense), ""},
        // Each frame is made up to three points and charged beside them.
        {"frames without points, the cap's worth", [] {
             // With the cap at 4,194,304 and a charge of 22 this is 4,194,304 / 25 + 1 = 167,773
             // frames, which cost 4,194,325 even before mirroring adds to them. It follows the
             // constants, so the case stays over the cap if they change.
             const std::size_t frames = core::kMaxForeignOffsets / (3 + core::kFrameCharge) + 1;
             std::string text = "T\n* E " + std::to_string(frames) + "\n";
             for (std::size_t k = 1; k <= frames; ++k) text += std::to_string(k) + ",0\n";
             return text;
         }(),
         "The shapes of the file give more offsets than the reader allows (4194304, each frame counting as 22 "
         "beside its own)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hull.Clear();
        hull.name = "Old";
        mark = hull.log.Lines().size();
        const std::string path = Write("many.gf", c.text);
        const core::Result read = hull.ImportGfFile(path, true);
        // An empty reason marks a file that has to be read; the checks of a refusal below do not
        // apply to it.
        if (*c.reason == 0) {
            EXPECT_TRUE(read) << read.Reason();
            continue;
        }
        EXPECT_FALSE(read);
        // The caller's reason and the log line have to be the same text, the log adding only
        // "ERROR: ".
        EXPECT_EQ(read.Reason(), "Failed reading GF file " + path + ". " + c.reason);
        EXPECT_EQ(NewLog(), std::vector<std::string>{"ERROR: " + read.Reason()});
        EXPECT_EQ(hull.name, "Old");
        EXPECT_TRUE(hull.Appendages().empty());
    }
}

// A file over the readers' size cap is refused with the size, not as a file that could
// not be opened.
TEST_F(GfTest, AFileTooLargeToReadSaysSo) {
    const std::string path = File("huge.gf");
    // The file begins with a valid shape, so its size is the only thing that can get it refused.
    WriteBytes(path, "T\n* A 1 0,1 1,1\n");
    // One byte over 2^30, which is the 1073741825 in the message. Growing the file this way leaves
    // a hole, so it takes hardly any room on a disk whose file system allows it.
    std::filesystem::resize_file(path, (std::uintmax_t{1} << 30) + 1);  // sparse
    hull.name = "Old";
    EXPECT_FALSE(hull.ImportGfFile(path, true));
    EXPECT_EQ(NewLog(), std::vector<std::string>{"ERROR: Failed opening GF file at " + path +
                                                 " - File is too large: 1073741825 bytes"});
    EXPECT_EQ(hull.name, "Old");
    EXPECT_TRUE(hull.Appendages().empty());
}

TEST_F(GfTest, ShapeWithBadDataLeavesTheAppendageAndSaysWhy) {
    // The first frame is good and the second has "x" for its X. A reader that filled the appendage
    // as it went would already have replaced its name and frames when it met the fault.
    const std::string path = Write("bad-shape.gf", "T\n* A 2 1,1 1,1 2,1 x,1\n");
    core::Appendage a;
    a.name = "Before";
    a.AddSection("Kept", 4);
    const core::Result read = a.ReadGfShapeFrom(path, "A", true);
    EXPECT_FALSE(read);
    EXPECT_EQ(a.name, "Before");
    ASSERT_EQ(a.Frames().size(), 1u);
    EXPECT_EQ(a.Frames()[0].name, "Kept");
    // The message quotes the field with the rest of its pair, "x,1", so the place can be found in
    // the file.
    EXPECT_EQ(read.Reason(), "Expected the X of point 1 in frame 1 of shape \"A\" but found \"x,1\"");
}

// Frames at a Y another frame holds, next to each other in the list or not: the frames
// the export names as lost are exactly those that do not read back.
TEST_F(GfTest, FramesNamedAsLostAreThoseThatDoNotReadBack) {
    const struct {
        const char* what;
        std::vector<double> ys;  // in list order
    } cases[] = {
        {"pairs at one Y", {0, 0, 5, 5, 6}},
        {"three at one Y", {2, 2, 2, 4}},
        {"appended after the others", {0, 5, 0, 0}},
        {"one Y apart in the list", {1, 3, 1, 3, 2}},
        {"equal to six digits", {10, 10.000001}},
        {"equal to six digits, listed downwards", {10.000001, 10, 9.9999999}},
    };
    // And lists drawn at random from a few Ys, two of them equal to six digits.
    std::vector<std::pair<std::string, std::vector<double>>> lists;
    for (const auto& c : cases) lists.push_back({c.what, c.ys});
    // A fixed seed, so a list that fails once fails in every run.
    std::mt19937 random(95);
    // 1 and 1.0000001 m both come out as 3.28084 feet, so they differ in the model and are one Y
    // in the file.
    const double ys[] = {0, 1, 1.0000001, 2.5, 4};
    for (int k = 0; k < 60; ++k) {
        // From 2 to 8 frames drawn from five Ys, so a list of six or more is bound to repeat one.
        std::vector<double> list(2 + random() % 7);
        for (double& y : list) y = ys[random() % 5];
        lists.push_back({"random list " + std::to_string(k), list});
    }
    for (const auto& [what, ys] : lists) {
        SCOPED_TRACE(what);
        // Wraps the list so that the code below reads it as c.ys. The `ys` bound by the loop hides
        // the array of five Ys declared above it.
        const struct {
            const std::vector<double>& ys;
        } c{ys};
        hull.Clear();
        core::Appendage body;
        body.name = "Body";
        std::vector<core::Section> frames;
        // Each frame a half box of its own breadth, to know it again.
        for (std::size_t k = 0; k < c.ys.size(); ++k) {
            // Breadths step by 0.25 m, far more than the 1e-5 allowed in the match, so two frames
            // at one Y cannot be taken for each other.
            const double w = 1 + 0.25 * double(k);
            frames.push_back(MakeFrame(c.ys[k], {{0, 0}, {w, 0}, {w, 1}, {0, 1}}, "F" + std::to_string(k)));
        }
        // Sets the frames in exactly this order, repeated Ys included; the order is what decides
        // which of them are lost.
        modeltest::SetFrames(body, frames);
        modeltest::Appendages(hull) = {body};
        // Asked for before the export and the clearing, while the hull still holds the original
        // list. The numbers are positions in that list.
        const std::vector<std::size_t> named = hull.Appendages()[0].GfFramesAtATakenY();
        const std::string path = File("repeated.gf");
        ASSERT_TRUE(hull.ExportGfFile(path));

        hull.Clear();
        ASSERT_TRUE(hull.ImportGfFile(path, true));
        const std::vector<core::Section>& back = hull.Appendages().at(0).Frames();
        // Marks frames already matched, so one frame read back cannot stand for two of the
        // originals.
        std::vector<bool> used(back.size(), false);
        std::vector<std::size_t> lost;
        for (std::size_t k = 0; k < frames.size(); ++k) {
            bool found = false;
            for (std::size_t f = 0; f < back.size() && !found; ++f) {
                if (used[f] || std::fabs(back[f].GetY() - frames[k].GetY()) > 1e-5 * std::max(1.0, std::fabs(frames[k].GetY())) ||
                    std::fabs(back[f].GetMaxX() - frames[k].GetMaxX()) > 1e-5)
                    continue;
                used[f] = found = true;
                EXPECT_NEAR(back[f].GetMaxZ(), 1, 1e-5) << k;
            }
            if (!found) lost.push_back(k);
        }
        // Compares the order as well: `lost` is filled in rising position, so the named frames
        // have to come in that order.
        EXPECT_EQ(named, lost);
        // Every frame read back has to belong to an original one; the comparison above would not
        // notice an extra frame.
        EXPECT_EQ(back.size() + lost.size(), frames.size());
    }
}

TEST_F(GfTest, FramesGoWhereTheirYPlacesThem) {
    // Frames out of order: points follow their own frame, never frame i by position.
    const std::string path = Write("order.gf", "T\n* S 3 10,2 1,1 0,2 5,2 2,1 0,2 20,2 3,1 0,2\n");
    ASSERT_TRUE(hull.ImportGfFile(path, false));
    EXPECT_TRUE(NewLog().empty());
    // The file gives Y 10, 5, 20 with first points at X 1, 2, 3. Sorted by Y, the Xs have to come
    // out as 2, 1, 3; had the points stayed by position, they would be 1, 2, 3.
    const core::Appendage& a = hull.Appendages().at(0);
    ASSERT_EQ(a.Frames().size(), 3u);
    const double xs[] = {2, 1, 3};
    const double ys[] = {5, 10, 20};
    for (std::size_t f = 0; f < 3; ++f) {
        EXPECT_DOUBLE_EQ(a.Frames()[f].GetY(), ys[f] * 0.3048);
        EXPECT_DOUBLE_EQ(a.Frames()[f].Xs()[0], xs[f] * 0.3048) << f;
        EXPECT_EQ(a.Frames()[f].Xs().size(), 3u);
    }
}

// A dropped frame's points still have to be read past. If they were not, "9,9" would be taken for
// the next frame's header and the frame at 30 would be lost.
TEST_F(GfTest, FrameThatCannotBePlacedIsSkippedWithAWarning) {
    // The third frame repeats the Y of the first, which is not the last: it is refused.
    const std::string path = Write("refused.gf", "T\n* S 4 10,2 1,1 0,2 20,2 2,1 0,2 10,2 9,9 9,9 30,2 3,1 0,2\n");
    ASSERT_TRUE(hull.ImportGfFile(path, false));
    const std::vector<std::string> log = NewLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("WARNING: ", 0), 0u) << log[0];
    // The warning names the frame by its Y in metres, 10 x 0.3048, the same form as the names
    // given to imported frames.
    EXPECT_NE(log[0].find("\"3.048\""), std::string::npos) << log[0];
    const core::Appendage& a = hull.Appendages().at(0);
    ASSERT_EQ(a.Frames().size(), 3u);
    EXPECT_DOUBLE_EQ(a.Frames()[0].Xs()[0], 1 * 0.3048);
    EXPECT_DOUBLE_EQ(a.Frames()[1].Xs()[0], 2 * 0.3048);
    // X 3 belongs to the frame after the dropped one. It shows that the reading went on at the
    // right place and that no 9 got into a kept frame.
    EXPECT_DOUBLE_EQ(a.Frames()[2].Xs()[0], 3 * 0.3048);
    for (const core::Section& s : a.Frames()) EXPECT_EQ(s.Xs().size(), 3u);
}

TEST_F(GfTest, FilesWithoutShapesOrThatCannotBeOpened) {
    // A shape starts at a single star. The "**" closes one, so the words after it are not taken as
    // a shape's name and count.
    const std::string none = Write("none.gf", "Just a title\n** APP0 1 2 3\n");
    hull.name = "Old";
    EXPECT_FALSE(hull.ImportGfFile(none, true));
    EXPECT_EQ(NewLog(), std::vector<std::string>{"ERROR: No shapes found in GF file " + none});
    EXPECT_EQ(hull.name, "Old");  // a refused file changes nothing
    EXPECT_TRUE(hull.Appendages().empty());

    // A missing file and a folder are refused with the same words, though on some platforms a
    // folder can be opened and fails only when read.
    for (const std::string& path : {File("absent.gf"), t.dir.path().string()}) {
        SCOPED_TRACE(path);
        hull.name = "Old";
        mark = hull.log.Lines().size();
        EXPECT_FALSE(hull.ImportGfFile(path, true));
        EXPECT_EQ(NewLog(), std::vector<std::string>{"ERROR: Failed opening GF file at " + path +
                                                     " - file handle not returned."});
        EXPECT_EQ(hull.name, "Old");
        EXPECT_TRUE(hull.Appendages().empty());
    }
}

// Bad files: the import is refused with its reason and changes nothing, neither the
// hull's name nor its appendages, whatever was read before the fault.
TEST_F(GfTest, BadFilesAreRefusedWithTheirReasonAndChangeNothing) {
    struct Case {
        const char* what;
        std::string text;
        const char* reason;  // after "ERROR: Failed reading GF file <path>. "; empty: any
    };
    // Several files hold a good shape before the bad one, so the check that nothing changed covers
    // what had already been read. 4294967296 is 2^32, one more than 32 bits hold. The huge counts
    // come with little data and have to fail on the missing data, not by reserving room for what
    // they claim.
    const Case cases[] = {
        {"negative frame count", "T\n* A 1 0,0\n* B -1\n* C 1 0,0\n", "The frame count of shape \"B\" is negative: -1"},
        {"frame count is text", "T\n* A 1 0,0\n* B x\n", ""},
        {"frame count is not whole", "T\n* A 2.5 0,0 1,0\n", ""},
        {"frame count too large for its type", "T\n* A 4294967296 0,0\n", ""},
        {"file ends within a frame", "T\n* A 2 0,1 1,1 3,2 1,1", ""},
        {"file ends after a separator", "T\n* A 1 0,", ""},
        {"point is text", "T\n* A 1 0,2 1,1 x,1\n", ""},
        {"Z missing at the end", "T\n* A 1 0,1 1,", ""},
        {"extra field is text", "T\n* A 1 0,1 1,1,x\n", ""},
        {"extra word missing", "T\n* A 1 0,1 1,1,2,3,", ""},
        {"huge point count, little data", "T\n* A 1 0,2000000000 1,1\n", ""},
        {"huge frame count, little data", "T\n* A 2000000000 0,0\n", ""},
        {"not a finite number", "T\n* A 1 inf,1 1,1\n", ""},
        {"nan point", "T\n* A 1 0,1 nan,1\n", ""},
        {"more frames than the count", "T\n* A 1 0,1 1,1\n2,1 1,1\n**\n",
         "Expected the end of shape \"A\" after 1 frame, as its count says, but found \"2,1\""},
        {"a frame after the shell line", "T\n* A 1 0,1 1,1\n0.,0.,0.\n2 , 1\n1,1\n**\n",
         "Expected the end of shape \"A\" after 1 frame, as its count says, but found \"2\""},
        {"a frame after other records", "T\n* A 1 0,1 1,1\nSHELL 1.5\n2,0\n**\n",
         "Expected the end of shape \"A\" after 1 frame, as its count says, but found \"2,0\""},
        {"bad second shape", "T\n* A 1 0,0\n* B 1 0,x\n", ""},
        {"hull name that ends a name", "T </HULL_NAME> x\n* A 1 0,0\n",
         "The name \"T </HULL_NAME> x\" holds the word </HULL_NAME>, which ends a name in the hull file"},
        {"shape name that ends a name", "T\n* A 1 0,0\n* </APPENDAGE_NAME> 1 0,0\n",
         "The name \"</APPENDAGE_NAME>\" holds the word </APPENDAGE_NAME>, which ends a name in the hull file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hull.Clear();
        hull.name = "Old";
        // An appendage already in the hull, so a refusal that emptied the list would be seen, as
        // well as one that added to it.
        hull.AddAppendage("Kept");
        mark = hull.log.Lines().size();
        const std::string path = Write("bad.gf", c.text);
        EXPECT_FALSE(hull.ImportGfFile(path, true));
        EXPECT_EQ(hull.name, "Old");
        ASSERT_EQ(hull.Appendages().size(), 1u);
        EXPECT_EQ(hull.Appendages()[0].name, "Kept");
        const std::vector<std::string> log = NewLog();
        // One line exactly: a fault deep in a shape must not be logged again by each level that
        // passes it on.
        ASSERT_EQ(log.size(), 1u);
        const std::string prefix = "ERROR: Failed reading GF file " + path + ". ";
        EXPECT_EQ(log[0].rfind(prefix, 0), 0u) << log[0];
        // Where no reason is given, only the start of the line is checked, so the wording of those
        // messages can change freely.
        if (*c.reason) {
            EXPECT_EQ(log[0], prefix + c.reason);
        }
    }
    // A star with no name after it ends the shapes; what came before is read.
    hull.Clear();
    EXPECT_TRUE(hull.ImportGfFile(Write("star.gf", "T\n* A 1 0,0\n*"), true));
    EXPECT_EQ(hull.Appendages().size(), 1u);
}

TEST_F(GfTest, MutatedFilesNeverBreakTheReader) {
    BuildSmallHull(hull);
    const std::string path = File("valid.gf");
    ASSERT_TRUE(hull.ExportGfFile(path));
    const std::string valid = ReadBytes(path);
    // The fixed seed makes all 3000 files the same in every run, so the run number printed on a
    // failure is enough to find the file again.
    std::mt19937 rng(20261210);
    const std::string mutated = File("mutated.gf");
    int read = 0, refused = 0;
    for (int run = 0; run < 3000; ++run) {
        // Each run changes the valid file afresh. Changes do not pile up from run to run, which
        // keeps many of the files close enough to valid to be read.
        WriteBytes(mutated, foreign::Mutate(valid, rng));
        hull.Clear();
        mark = hull.log.Lines().size();
        // Raises one of the two counters by the outcome. Mirroring is switched on for every other
        // run, so both paths meet damaged files.
        ++(hull.ImportGfFile(mutated, run % 2 == 0) ? read : refused);
        for (const std::string& line : NewLog())
            ASSERT_TRUE(line.rfind("ERROR: ", 0) == 0 || line.rfind("WARNING: ", 0) == 0) << run << ": " << line;
        // The hull was cleared before the import, so what it holds now comes from this file alone.
        for (const core::Appendage& a : hull.Appendages()) ASSERT_TRUE(foreign::SaneFrames(a)) << run;
    }
    // Both outcomes are exercised.
    EXPECT_GT(read, 300);
    // At least about a tenth of the files must go each way. If nearly all were refused, the code
    // after the first fields would hardly be tested; if nearly all were read, the refusals would
    // not be.
    EXPECT_GT(refused, 300);
}

}  // namespace

namespace {

// A shape "R" of `placed` frames at Y 0, 1, 2... feet, each without points, then `taken`
// frames at Y 50 feet, each a frame at a Y already taken; then `repeats` lines "* R".
std::string RepeatedYFile(int placed, int taken, int repeats) {
    // The count covers both kinds of frame, since the dropped ones are in the file like the
    // others. Each has a point count of 0, so its header is its only line.
    std::string text = "T\n* R " + std::to_string(placed + taken) + "\n";
    for (int k = 0; k < placed; ++k) text += std::to_string(k) + ",0\n";
    // 50 is a Y already taken only when `placed` is above 50; the tests pass 100, which also puts
    // it well before the last frame placed.
    for (int k = 0; k < taken; ++k) text += "50,0\n";
    // These lines carry no data: a repeated name is read again from the first shape, dropped
    // frames included.
    for (int k = 0; k < repeats; ++k) text += "* R\n";
    return text;
}

}  // namespace

// Frames at a Y already taken are dropped and logged: a few lines per kind and file, one
// that counts the rest, and a repeated shape's warnings once. Such a small file once
// wrote gigabytes of log.
TEST_F(GfTest, WarningsOfAFileAreLoggedAFewTimesPerKindWithTheRestCounted) {
    struct Case {
        const char* what;
        // `repeats` counts the further shapes, so 254 gives 255 appendages, the most a GF file
        // holds.
        int placed, taken, repeats;
        std::size_t shown;   // warnings logged line by line
        std::string rest;    // the last line, empty when none
    };
    // Ten warnings are shown and the eleventh is the first to be counted, so the tens and elevens
    // test the edge, and 100,000 leave 99,990. In the last case the dropped frames cannot be
    // charged for each shape: 100,000 x 22 x 255 is 561,000,000, far over the cap of 4,194,304,
    // and yet the file has to be read.
    const Case cases[] = {
        {"one frame at a Y taken", 100, 1, 0, 1, ""},
        {"ten", 100, 10, 0, 10, ""},
        {"eleven", 100, 11, 0, 10, "WARNING: ... and 1 more frames at a Y already taken"},
        {"100,000", 100, 100000, 0, 10, "WARNING: ... and 99990 more frames at a Y already taken"},
        {"100,000 in a shape that comes 255 times", 100, 100000, 254, 10,
         "WARNING: ... and 99990 more frames at a Y already taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hull.Clear();
        mark = hull.log.Lines().size();
        const core::Result read = hull.ImportGfFile(Write("taken.gf", RepeatedYFile(c.placed, c.taken, c.repeats)), true);
        ASSERT_TRUE(read) << read.Reason();
        ASSERT_EQ(hull.Appendages().size(), std::size_t(c.repeats) + 1);
        for (const core::Appendage& a : hull.Appendages()) {
            // Only the placed frames remain, in the repeated shapes too, although the warnings
            // were logged just once.
            EXPECT_EQ(a.Frames().size(), std::size_t(c.placed));
            EXPECT_TRUE(foreign::SaneFrames(a));
        }
        const std::vector<std::string> log = NewLog();
        // Also guards the indexing below, and shows that no counting line appears when ten or
        // fewer were dropped.
        ASSERT_EQ(log.size(), c.shown + (c.rest.empty() ? 0 : 1));
        for (std::size_t k = 0; k < c.shown; ++k)
            EXPECT_EQ(log[k], "WARNING: Dropped frame \"15.240\" of appendage \"R\": Y=15.24 repeats the Y of an "
                              "earlier frame");
        if (!c.rest.empty()) {
            EXPECT_EQ(log.back(), c.rest);
        }
    }
}

// The few lines of a kind are the file's, not each shape's: three shapes of 20 dropped
// frames each give ten lines, all of the first shape in file order, and one count.
TEST_F(GfTest, TheFewWarningsOfAKindAreCountedOverTheWholeFile) {
    std::string text = "T\n";
    for (const char* shape : {"A", "B", "C"}) {
        // 120 is the 100 frames placed and the 20 dropped that follow.
        text += std::string("* ") + shape + " 120\n";
        for (int k = 0; k < 100; ++k) text += std::to_string(k) + ",0\n";
        for (int k = 0; k < 20; ++k) text += "50,0\n";
    }
    ASSERT_TRUE(hull.ImportGfFile(Write("three.gf", text), true));
    ASSERT_EQ(hull.Appendages().size(), 3u);
    for (const core::Appendage& a : hull.Appendages()) EXPECT_EQ(a.Frames().size(), 100u) << a.name;
    const std::vector<std::string> log = NewLog();
    // The three shapes drop 60 frames. Ten are named, all from A as it is read first, and one line
    // counts the other 50. Counting by shape would give 33 lines.
    ASSERT_EQ(log.size(), core::ReadReport::kFewPerKind + 1);
    for (std::size_t k = 0; k < core::ReadReport::kFewPerKind; ++k)
        EXPECT_EQ(log[k], "WARNING: Dropped frame \"15.240\" of appendage \"A\": Y=15.24 repeats the Y of an "
                          "earlier frame");
    EXPECT_EQ(log.back(), "WARNING: ... and 50 more frames at a Y already taken");
}

// A frame costs the reader its charge beside its offsets, dropped or not: a file of frames
// without points, all at a Y already taken, is refused at the cap like one of points.
TEST_F(GfTest, FramesCountAgainstTheOffsetsAFileMayGive) {
    const std::size_t cap = core::kMaxForeignOffsets;
    // The first two frames give 3 offsets each (made up, not mirrored); every other, at
    // the Y of the first, is dropped and costs its charge.
    auto file = [](std::size_t frames) {
        std::string text = "T\n* A " + std::to_string(frames) + "\n1,0\n2,0\n";
        text.reserve(text.size() + 4 * frames);
        // Kept to four characters a line, which is what the reserve above counts on for a file of
        // some 190,000 frames.
        for (std::size_t k = 2; k < frames; ++k) text += "1,0\n";
        return text;
    };
    // The most frames that fit once the 6 offsets are taken off: (4,194,304 - 6) / 22 = 190,649.
    // They cost 4,194,284 with the offsets, and one more frame makes it 4,194,306, just over.
    const std::size_t atCap = (cap - 6) / core::kFrameCharge;
    // These two checks tie the number to the reader's own way of charging. If that changes, the
    // test stops here instead of passing at a number that is no longer the edge.
    ASSERT_LE(core::FramesCharge(atCap, 6), cap);
    ASSERT_GT(core::FramesCharge(atCap + 1, 6), cap);
    hull.name = "Old";
    ASSERT_TRUE(hull.ImportGfFile(Write("at-cap.gf", file(atCap)), false));
    // Only two frames are left, yet the file is at the cap: the dropped ones are charged although
    // they end up nowhere in the hull.
    EXPECT_EQ(hull.Appendages().at(0).Frames().size(), 2u);
    hull.Clear();
    hull.name = "Old";
    mark = hull.log.Lines().size();
    const std::string path = Write("over-cap.gf", file(atCap + 1));
    const core::Result read = hull.ImportGfFile(path, false);
    ASSERT_FALSE(read);
    EXPECT_EQ(NewLog(), std::vector<std::string>{"ERROR: Failed reading GF file " + path +
                                                 ". The shapes of the file give more offsets than the reader "
                                                 "allows (4194304, each frame counting as 22 beside its own)"});
    EXPECT_EQ(hull.name, "Old");
    EXPECT_TRUE(hull.Appendages().empty());
}

// Frames in descending Y are placed once, in ascending order, each keeping its points.
TEST_F(GfTest, FramesInDescendingYArePlacedInAscendingOrder) {
    for (const bool mirror : {false, true}) {
        SCOPED_TRACE(mirror);
        // Enough frames to make placing them one at a time, each before all the others, noticeably
        // slow, while 25,000 x (5 + 22) = 675,000 stays far under the cap.
        const int n = 25000;
        std::string text = "T\n* D " + std::to_string(n) + "\n";
        // The X of a frame's first point equals its Y, so a frame that received another's points
        // can be told at once.
        for (int k = n; k > 0; --k) text += std::to_string(k) + ",3\n" + std::to_string(k) + ",0\n1,1\n0,2\n";
        hull.Clear();
        mark = hull.log.Lines().size();
        ASSERT_TRUE(hull.ImportGfFile(Write("down.gf", text), mirror));
        EXPECT_TRUE(NewLog().empty());
        // The three points are (k, 0), (1, 1) and (0, 2). Mirroring adds the first two on the port
        // side and not the one on the centreline, which makes five.
        foreign::ExpectPlacedInAscendingY(hull.Appendages().at(0), n, 0.3048, mirror ? 5 : 3);
    }
}

// Closed outlines off the centreline read as pairs without a word; frames at a Y already
// taken are dropped, a few named and the rest counted.
TEST_F(GfTest, ClosedOutlinesReadAsPairsAndDroppedFramesAreCounted) {
    const int closed = 12, taken = 15;
    std::string text = "T\n* S " + std::to_string(closed + taken) + "\n";
    // Each outline ends on its first point, (1, 0), and does not touch the centreline.
    for (int k = 1; k <= closed; ++k) text += std::to_string(k) + ",5\n1,0\n2,0\n2,1\n1,1\n1,0\n";
    // Y 5 is among the 12 outlines and not the last of them, so all 15 frames are dropped. They
    // carry points of their own, which have to be read past.
    for (int k = 0; k < taken; ++k) text += "5,3\n1,0\n1,1\n0,1\n";
    ASSERT_TRUE(hull.ImportGfFile(Write("kinds.gf", text), true));
    const core::Appendage& a = hull.Appendages().at(0);
    ASSERT_EQ(a.Frames().size(), std::size_t(closed));
    // Five points to starboard and the same five to port: the closing point is kept on both sides,
    // so each loop of the pair stays closed.
    for (const core::Section& f : a.Frames()) EXPECT_EQ(f.Xs().size(), 10u);
    const std::vector<std::string> log = NewLog();
    // Eleven lines in all, and every one is about a dropped frame, so the closed outlines logged
    // nothing. Of the 15 dropped, ten are named and five counted.
    ASSERT_EQ(log.size(), core::ReadReport::kFewPerKind + 1);
    for (std::size_t k = 0; k < core::ReadReport::kFewPerKind; ++k)
        EXPECT_EQ(log[k].rfind("WARNING: Dropped frame \"1.524\"", 0), 0u) << log[k];
    EXPECT_EQ(log.back(), "WARNING: ... and 5 more frames at a Y already taken");
}

// Frames in any order, some at a Y already taken, are placed as one-by-one placing would
// place them, each with its own points.
TEST_F(GfTest, FramesInAnyOrderArePlacedAsOneByOne) {
    std::mt19937 rng(85);
    std::uniform_int_distribution<int> y(0, 60);
    // 300 frames on at most 61 different Ys, so repeats are certain and come at every place in the
    // order.
    const int n = 300;
    std::string text = "T\n* S " + std::to_string(n) + "\n";
    core::Appendage expected;
    for (int k = 0; k < n; ++k) {
        const int yk = y(rng);
        // The X of the point is the frame's number in the file. The name depends on Y alone, so
        // only the X tells which of several frames at one Y was kept.
        text += std::to_string(yk) + ",1\n" + std::to_string(k) + ",0\n";
        // Built as the reader gives it: the single point made up to three, and the name from Y in
        // metres with three decimals.
        core::Section frame = MakeFrame(yk * 0.3048, {{k * 0.3048, 0}, {k * 0.3048, 0}, {k * 0.3048, 0}},
                                        base::FormatFloat("0.000", yk * 0.3048));
        // Inserted in file order, since which frame keeps a Y depends on which came first. This
        // gives the result that the import has to match.
        expected.InsertSection(frame);
    }
    ASSERT_TRUE(hull.ImportGfFile(Write("shuffled.gf", text), false));
    const core::Appendage& a = hull.Appendages().at(0);
    ASSERT_EQ(a.Frames().size(), expected.Frames().size());
    for (std::size_t f = 0; f < a.Frames().size(); ++f) {
        // Exact equality holds because both sides multiply the same whole number by 0.3048.
        EXPECT_EQ(a.Frames()[f].GetY(), expected.Frames()[f].GetY()) << f;
        EXPECT_EQ(a.Frames()[f].name, expected.Frames()[f].name) << f;
        EXPECT_EQ(a.Frames()[f].Xs(), expected.Frames()[f].Xs()) << f;
    }
}

// A frame costs the window what about 22 offsets do: a file of empty frames (each read as
// three points, five once mirrored) is read up to 155,344 frames, which cost the window no
// more than a frame of offsets at the cap, and refused beyond.
TEST_F(GfTest, EmptyFramesAreChargedWhatTheWindowPaysForThem) {
    auto file = [](std::size_t frames) {
        std::string text = "Empty\n* E " + std::to_string(frames) + "\n";
        // Every Y is new, so no frame is dropped and each one costs its points as well as its
        // charge.
        for (std::size_t k = 1; k <= frames; ++k) text += std::to_string(k) + ",0\n";
        return text;
    };
    // Mirrored, a frame costs 5 + 22 = 27. So 155,344 frames cost 4,194,288, within the cap of
    // 4,194,304, and one more makes it 4,194,315. Without mirroring the edge would lie elsewhere.
    ASSERT_TRUE(hull.ImportGfFile(Write("at-cap.gf", file(155344)), true));
    EXPECT_EQ(hull.Appendages().at(0).Frames().size(), 155344u);
    hull.Clear();
    EXPECT_FALSE(hull.ImportGfFile(Write("over-cap.gf", file(155345)), true));
    EXPECT_TRUE(hull.Appendages().empty());
}
