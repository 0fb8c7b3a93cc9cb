/*
 * Exercises core::Hullform through its public calls: construction and Clear, index checks, adding
 * and deleting, nearest-offset search, extents, log summary, failure reasons, replacing or
 * restoring a whole model, and element tags. The common pattern is to build a hull on a log in a
 * temporary folder, note how many log lines there are, run a call, and compare both the model and
 * the lines added since. Where public calls cannot build the wanted geometry,
 * modeltest::Appendages reaches the hull's container directly. Line counts have to be taken after
 * the setup and immediately before the call under test, otherwise setup messages would be mistaken
 * for its output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "HullFixtures.h"
#include "support/ModelAccess.h"
#include "core/Hullform.h"
#include "test_transform_helpers.h"

using core::Appendage;
using core::AppendageIndex;
using core::ArrayInto;
using core::CopyCount;
using core::FrameIndex;
using core::Hullform;
using fixtures::LinesSince;
using fixtures::MakeAppendage;
using fixtures::MakeFrame;
using fixtures::ScopedTempDir;

namespace {

// Matches whole log lines, so the length of 66 is part of what is checked, both for the header and
// for the summary's first and last lines.
const std::string kSep(66, '-');

// GoogleTest constructs a new fixture object for each test, so tests that use the same log file
// name still write to different folders.
class HullformTest : public ::testing::Test {
protected:
    // As a fixture member it outlives the hulls declared in a test body, so the folder stays
    // available for as long as they may log to it.
    ScopedTempDir dir_;
};

}  // namespace

TEST_F(HullformTest, NewHull) {
    Hullform h(dir_.File("Korvelo.log"));
    EXPECT_EQ(h.name, "Blank Hullform");
    EXPECT_EQ(h.waterDensity, 1.025);
    EXPECT_EQ(h.GetAppendageCount(), 0u);
    EXPECT_EQ(h.ap, 0);
    EXPECT_EQ(h.fp, 0);
    EXPECT_EQ(h.fwdMarkY, 0);
    EXPECT_EQ(h.aftMarkY, 0);
    EXPECT_EQ(h.midMarkY, 0);
    EXPECT_EQ(h.coreVersion, "Core Version: 2.1");
    EXPECT_EQ(h.issueDate, "Issue Date: 13/05/06");
    EXPECT_EQ(h.issueNotes, "Issue Notes: Core update doubling solver speed");

    const auto& l = h.log.Lines();
    // An ASSERT, not an EXPECT: the indexing below, down to n - 5, would read out of bounds on a
    // shorter log. The header lines between the second line and the closing separator are left
    // unchecked.
    ASSERT_GE(l.size(), 11u);
    EXPECT_EQ(l[0], kSep);
    EXPECT_EQ(l[1], "Korvelo");
    // The tail is addressed from the end so that the header may grow. With 11 lines the closing
    // separator is at index 6 and the four initialisation lines are at 7 to 10.
    const std::size_t n = l.size();
    EXPECT_EQ(l[n - 5], kSep);  // the header ends with a separator
    EXPECT_EQ(std::vector<std::string>(l.end() - 4, l.end()),
              (std::vector<std::string>{"Hullform class initialised.", "Core Version: 2.1",
                                        "Issue Date: 13/05/06",
                                        "Issue Notes: Core update doubling solver speed"}));
    EXPECT_TRUE(std::filesystem::exists(dir_.File("Korvelo.log")));
}

TEST_F(HullformTest, ClearResetsModelButKeepsLogMarksAndVersions) {
    Hullform h(dir_.File("Korvelo.log"));
    h.name = "Mine";
    h.waterDensity = 1.1;
    h.ap = -2;
    h.fp = 30;
    h.fwdMarkY = 10;
    h.aftMarkY = -1;
    h.midMarkY = 4;
    h.AddAppendage("A");
    h.AddAppendage("B");
    // Counted after the two additions, so that the comparison below covers Clear alone.
    const std::size_t lines = h.log.Lines().size();
    h.Clear();
    // Clear does not return to the constructed state: a new hull is "Blank Hullform" with density
    // 1.025, a cleared one is "Korvelo Hullform" with density 1.0.
    EXPECT_EQ(h.name, "Korvelo Hullform");
    EXPECT_EQ(h.waterDensity, 1.0);
    EXPECT_EQ(h.ap, 0);
    EXPECT_EQ(h.fp, 0);
    EXPECT_EQ(h.fwdMarkY, 10);
    EXPECT_EQ(h.aftMarkY, -1);
    EXPECT_EQ(h.midMarkY, 4);
    EXPECT_EQ(h.GetAppendageCount(), 0u);
    EXPECT_EQ(h.coreVersion, "Core Version: 2.1");
    // Equality works in both directions: Clear neither adds a line nor empties the log.
    EXPECT_EQ(h.log.Lines().size(), lines);
    EXPECT_TRUE(h.log.IsUsable());
    EXPECT_EQ(h.GetMaxY(), 0);
}

TEST_F(HullformTest, AddAppendageGivesOneBlankFrame) {
    Hullform h(dir_.File("Korvelo.log"));
    EXPECT_TRUE(h.AddAppendage("Keel"));
    ASSERT_EQ(h.GetAppendageCount(), 1u);
    // This reference is used only until the next AddAppendage, because growing the container may
    // move its elements. The second body is therefore looked up afresh through h.Appendages().
    const Appendage& a = h.Appendages()[0];
    EXPECT_EQ(a.name, "Keel");
    ASSERT_EQ(a.GetFrameCount(), 1u);
    EXPECT_EQ(a.Frames()[0].name, "Blank Frame");
    EXPECT_EQ(a.Frames()[0].GetY(), 0);
    EXPECT_EQ(fixtures::OffsetsOf(a.Frames()[0]), (fixtures::Offsets{{0, 0}}));
    EXPECT_TRUE(a.active);
    EXPECT_FALSE(a.freeFlooding);
    EXPECT_EQ(a.colour, 0u);
    // The blank frame's single (0, 0) pair is a real offset and is counted, which is why a second
    // new appendage brings the total to 2.
    EXPECT_EQ(h.GetTotalOffsetCount(), 1u);
    EXPECT_TRUE(h.AddAppendage("Rudder"));
    EXPECT_EQ(h.Appendages()[1].name, "Rudder");
    EXPECT_EQ(h.GetTotalOffsetCount(), 2u);
}

TEST_F(HullformTest, IndexChecksNeverLog) {
    Hullform h(dir_.File("Korvelo.log"));
    h.AddAppendage("A");
    // Pushed directly because AddAppendage would give the body a blank frame. Index 1 is then a
    // valid appendage in which even frame 0 is invalid.
    modeltest::Appendages(h).push_back(Appendage());  // no frames
    const std::size_t lines = h.log.Lines().size();
    struct Case {
        unsigned i, j;
        bool appendage, frame;
    };
    // The last case is the largest 32-bit index. A check written as i + 1 <= count would wrap to 0
    // and accept it, so this pins down a comparison without wrap-around.
    for (Case c : {Case{0, 0, true, true}, Case{0, 1, true, false}, Case{1, 0, true, false},
                   Case{2, 0, false, false}, Case{0xFFFFFFFFu, 0, false, false}}) {
        EXPECT_EQ(h.IsAppendageIndexValid(core::AppendageIndex(c.i)), c.appendage) << c.i;
        EXPECT_EQ(h.IsFrameIndexValid(core::AppendageIndex(c.i), core::FrameIndex(c.j)), c.frame) << c.i << "," << c.j;
    }
    EXPECT_EQ(h.log.Lines().size(), lines);
}

TEST_F(HullformTest, DeleteAppendage) {
    Hullform h(dir_.File("Korvelo.log"));
    h.AddAppendage("A");
    h.AddAppendage("B");
    std::size_t lines = h.log.Lines().size();
    EXPECT_FALSE(h.DeleteAppendage(core::AppendageIndex{2}));
    EXPECT_EQ(LinesSince(h, lines),
              (std::vector<std::string>{"ERROR: Tried deleting appendage[2] but found out of bounds"}));
    EXPECT_EQ(h.GetAppendageCount(), 2u);
    lines = h.log.Lines().size();
    // Converting -1 to unsigned gives 4294967295 with a 32-bit unsigned, and the message has to
    // show that value, not -1.
    EXPECT_FALSE(h.DeleteAppendage(core::AppendageIndex(static_cast<unsigned>(-1))));
    EXPECT_EQ(LinesSince(h, lines),
              (std::vector<std::string>{"ERROR: Tried deleting appendage[4294967295] but found out of bounds"}));

    lines = h.log.Lines().size();
    EXPECT_TRUE(h.DeleteAppendage(core::AppendageIndex{0}));
    EXPECT_EQ(h.log.Lines().size(), lines);
    ASSERT_EQ(h.GetAppendageCount(), 1u);
    // Later appendages move down to close the gap, so any index held across a deletion may now
    // mean another body.
    EXPECT_EQ(h.Appendages()[0].name, "B");
}

TEST_F(HullformTest, DeleteFrame) {
    Hullform h(dir_.File("Korvelo.log"));
    // A length of 4 over five frames puts them at Y = 0, 1, 2, 3 and 4. Index 5 is thus the first
    // one out of range, and deleting index 1 brings the frame at Y = 2 into its place.
    modeltest::Appendages(h).push_back(fixtures::MakeBoxAppendage(4, 1, 1, 5));
    std::size_t lines = h.log.Lines().size();
    EXPECT_FALSE(h.DeleteFrame(core::AppendageIndex{0}, core::FrameIndex{5}));
    EXPECT_EQ(LinesSince(h, lines),
              (std::vector<std::string>{"ERROR: Tried deleting frame [5] of appendage[0] but found out of bounds"}));
    lines = h.log.Lines().size();
    // A missing appendage is reported with the same wording as a missing frame; the two indices in
    // the message are what tells the cases apart.
    EXPECT_FALSE(h.DeleteFrame(core::AppendageIndex{1}, core::FrameIndex{0}));
    EXPECT_EQ(LinesSince(h, lines),
              (std::vector<std::string>{"ERROR: Tried deleting frame [0] of appendage[1] but found out of bounds"}));
    EXPECT_EQ(h.Appendages()[0].GetFrameCount(), 5u);

    lines = h.log.Lines().size();
    EXPECT_TRUE(h.DeleteFrame(core::AppendageIndex{0}, core::FrameIndex{1}));
    EXPECT_EQ(h.log.Lines().size(), lines);
    ASSERT_EQ(h.Appendages()[0].GetFrameCount(), 4u);
    EXPECT_EQ(h.Appendages()[0].Frames()[1].GetY(), 2);
}

TEST_F(HullformTest, FindNearestOffset) {
    Hullform h(dir_.File("Korvelo.log"));
    h.AddAppendage("A");
    h.AddAppendage("B");
    h.AddAppendage("C");
    // AddOffset appends after the blank (0, 0), so the frame holds (0, 0), (2, 2), (1, 1) at
    // indices 0, 1 and 2, deliberately not sorted by position.
    modeltest::Appendages(h)[1].AddOffset(core::FrameIndex{0}, 2, 2);
    modeltest::Appendages(h)[1].AddOffset(core::FrameIndex{0}, 1, 1);
    modeltest::Appendages(h)[2].EditFrame(core::FrameIndex(0)).ClearOffsets();
    std::size_t lines = h.log.Lines().size();

    // Squared distances from (1.1, 0.9) are 2.02, 2.02 and 0.02, so index 2 wins. From (5, 5) they
    // are 50, 18 and 32, so index 1 wins.
    EXPECT_EQ(h.FindNearestOffset(core::AppendageIndex{1}, core::FrameIndex{0}, 1.1, 0.9), core::OffsetIndex{2});
    EXPECT_EQ(h.FindNearestOffset(core::AppendageIndex{1}, core::FrameIndex{0}, 5, 5), core::OffsetIndex{1});
    EXPECT_EQ(h.FindNearestOffset(core::AppendageIndex{2}, core::FrameIndex{0}, 5, 5), std::nullopt);  // no offsets: none, not logged
    EXPECT_EQ(h.log.Lines().size(), lines);

    EXPECT_EQ(h.FindNearestOffset(core::AppendageIndex{3}, core::FrameIndex{0}, 1.5, -2), std::nullopt);
    EXPECT_EQ(LinesSince(h, lines),
              (std::vector<std::string>{"ERROR: Nearest offset to X=1.5, Z=-2 on frame [0] of appendage[3] not "
                                        "found as frame or appendage does not exist"}));
    lines = h.log.Lines().size();
    // Besides the missing frame, this fixes how numbers are written in messages: a tiny value
    // appears with a capital E and is not rounded to 0, while -2 above is printed without
    // decimals.
    EXPECT_EQ(h.FindNearestOffset(core::AppendageIndex{0}, core::FrameIndex{1}, 0.1, 1e-20), std::nullopt);
    EXPECT_EQ(LinesSince(h, lines),
              (std::vector<std::string>{"ERROR: Nearest offset to X=0.1, Z=1E-20 on frame [1] of appendage[0] not "
                                        "found as frame or appendage does not exist"}));
}

TEST_F(HullformTest, ExtentsOverAllAppendages) {
    Hullform h(dir_.File("Korvelo.log"));
    // All six at once are what the six getters give, of the hull and of each body, NaNs
    // where they give NaNs; and they are found in one walk of the frames.
    auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    // Generic, because it is called both with an Appendage and with the Hullform; it returns the
    // number of frames GetExtents walked.
    auto expectSame = [&](const auto& body) {
        const std::uint64_t before = core::FramesWalkedForExtents();
        const core::Extents e = body.GetExtents();
        // The difference is taken before the single getters run, so that whatever frames they walk
        // are not charged to GetExtents.
        const std::uint64_t walked = core::FramesWalkedForExtents() - before;
        const double together[] = {e.maxX, e.minX, e.maxZ, e.minZ, e.maxY, e.minY};
        // Must list the extents in the same order as the array above, since the two are compared
        // position by position.
        const double single[] = {body.GetMaxX(), body.GetMinX(), body.GetMaxZ(), body.GetMinZ(), body.GetMaxY(), body.GetMinY()};
        for (int k = 0; k < 6; ++k) EXPECT_PRED2(same, together[k], single[k]) << k;
        return walked;
    };
    // Each body may walk exactly its own frames and the hull exactly their sum. A separate pass
    // per axis would multiply the count and fail here even if the values were right.
    auto expectAllSame = [&] {
        std::uint64_t frames = 0;
        for (const Appendage& a : h.Appendages()) {
            EXPECT_EQ(expectSame(a), a.Frames().size());
            frames += a.Frames().size();
        }
        EXPECT_EQ(expectSame(h), frames);
    };
    // With no appendages the hull must walk 0 frames and still return 0 for each extent, not some
    // starting value of the search.
    expectAllSame();
    EXPECT_EQ(h.GetMaxX(), 0);
    EXPECT_EQ(h.GetMinX(), 0);
    EXPECT_EQ(h.GetMaxZ(), 0);
    EXPECT_EQ(h.GetMinZ(), 0);
    EXPECT_EQ(h.GetMaxY(), 0);
    EXPECT_EQ(h.GetMinY(), 0);

    // Each extreme comes from a particular place: X runs from -4 to 3 within the second body, the
    // smallest Z of 3 and largest Y of 6 come from the first, and the largest Z of 8 and smallest
    // Y of -3 from the second.
    modeltest::Appendages(h).push_back(MakeAppendage({MakeFrame(2, {{1, 3}, {2, 4}}), MakeFrame(6, {{0.5, 5}})}));
    modeltest::Appendages(h).push_back(MakeAppendage({MakeFrame(-3, {{-4, 8}}), MakeFrame(1, {{3, 6}})}));
    modeltest::Appendages(h)[1].active = false;  // inactive bodies count too
    EXPECT_EQ(h.GetMaxX(), 3);
    EXPECT_EQ(h.GetMinX(), -4);
    EXPECT_EQ(h.GetMaxZ(), 8);
    EXPECT_EQ(h.GetMinZ(), 3);
    EXPECT_EQ(h.GetMaxY(), 6);
    EXPECT_EQ(h.GetMinY(), -3);

    expectAllSame();
    // A body without frames contributes 0 to every extent.
    modeltest::Appendages(h).push_back(Appendage());
    // The zero shows only where it is the extreme: minimum Z drops from 3 to 0, while maximum Y
    // stays 6.
    EXPECT_EQ(h.GetMinZ(), 0);
    EXPECT_EQ(h.GetMaxY(), 6);
    expectAllSame();
    // Two and one offsets in the first body, one and one in the second, none in the frameless one.
    EXPECT_EQ(h.GetTotalOffsetCount(), 5u);
    // Offsets that are no number, first in the hull and later in another body.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Comparisons with NaN are false, so a running maximum may keep a NaN it starts from yet skip
    // one it meets later. Placing NaNs both first and late checks that the combined walk and the
    // single getters agree in either order, without fixing what the result is.
    modeltest::Appendages(h).insert(modeltest::Appendages(h).begin(),
                                    MakeAppendage({MakeFrame(-9, {{nan, nan}}), MakeFrame(9, {{2, 2}})}));
    modeltest::Appendages(h).push_back(MakeAppendage({MakeFrame(0, {{7, 7}}), MakeFrame(1, {{nan, -7}})}));
    expectAllSame();
}

TEST_F(HullformTest, LogSummaryOfEmptyHull) {
    Hullform h(dir_.File("Korvelo.log"));
    const std::size_t lines = h.log.Lines().size();
    EXPECT_TRUE(h.LogSummary());
    EXPECT_EQ(LinesSince(h, lines),
              (std::vector<std::string>{kSep, "NOTE: Hull name - Blank Hullform", "NOTE: Appendage Count: 0",
                                        "NOTE: Total Number of Offset pairs - 0", "NOTE: X max and min = 0, 0",
                                        "NOTE: Y max and min = 0, 0", "NOTE: Z max and min = 0, 0", kSep}));
}

TEST_F(HullformTest, LogSummaryOfBoxHull) {
    Hullform h(dir_.File("Korvelo.log"));
    h.name = "Barge";
    // Starting at Y = -0.5, a length of 12.5 ends at 12; starting at Z = -0.1, a height of 1.5
    // ends at 1.4. X reaches 2.25 to each side. The box supplies 12 of the 13 offsets and the
    // Skeg's blank frame the remaining one, whose zeros lie inside the box's ranges.
    modeltest::Appendages(h).push_back(fixtures::MakeBoxAppendage(12.5, 2.25, 1.5, 3, -0.5, -0.1));
    h.AddAppendage("Skeg");
    const std::size_t lines = h.log.Lines().size();
    EXPECT_TRUE(h.LogSummary());
    EXPECT_EQ(LinesSince(h, lines),
              (std::vector<std::string>{kSep, "NOTE: Hull name - Barge", "NOTE: Appendage Count: 2",
                                        "NOTE: Total Number of Offset pairs - 13",
                                        "NOTE: X max and min = 2.25, -2.25", "NOTE: Y max and min = 12, -0.5",
                                        "NOTE: Z max and min = 1.4, -0.1", kSep}));
}

TEST_F(HullformTest, TheProgramsHullLogsToKorveloLogInTheCurrentFolder) {
    // Has to be in force before the hull is made: the default log path is relative, so the current
    // folder at that moment decides where the file goes.
    const fixtures::ScopedCurrentDir here(dir_.path());
    {
        Hullform h;
        EXPECT_EQ(h.log.FilePath(), "Korvelo.log");
    }
    const auto file = fixtures::ReadLines(dir_.File("Korvelo.log"));
    ASSERT_GE(file.size(), 2u);
    EXPECT_EQ(file[1], "Korvelo");
}

TEST(Hullform, TempHullFixtureKeepsLogInItsDirectory) {
    fixtures::TempHull t;
    t.hull.log.Log("NOTE: here");
    // Read while the hull is still alive, so a logged line must reach the file at once and not
    // only when the log is destroyed.
    const auto file = fixtures::ReadLines(t.dir.File("Korvelo.log"));
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.back(), "NOTE: here");
}

TEST(Hullform, UnusableLogLeavesOperationsWorking) {
    ScopedTempDir dir;
    // The folder "missing" is never created, so the log file cannot be opened. Construction still
    // succeeds and the lines are kept in memory.
    Hullform h(dir.File("missing/Korvelo.log"));
    EXPECT_FALSE(h.log.IsUsable());
    EXPECT_EQ(h.log.Lines().back(), "Issue Notes: Core update doubling solver speed");
    EXPECT_EQ(h.name, "Blank Hullform");
    EXPECT_EQ(h.coreVersion, "Core Version: 2.1");
    h.AddAppendage("A");
    EXPECT_FALSE(h.DeleteAppendage(core::AppendageIndex{3}));
    EXPECT_FALSE(h.DeleteFrame(core::AppendageIndex{0}, core::FrameIndex{3}));
    EXPECT_EQ(h.FindNearestOffset(core::AppendageIndex{4}, core::FrameIndex{4}, 0, 0), std::nullopt);
    EXPECT_TRUE(h.LogSummary());
    // This is the appendage's only frame; deleting it is allowed and adds no error, so the count
    // below stays at three.
    EXPECT_TRUE(h.DeleteFrame(core::AppendageIndex{0}, core::FrameIndex{0}));
    // The reasons are kept for the program to show, file or no file.
    std::size_t errors = 0;
    // rfind with position 0 can match only at the start of the line, making this a prefix test;
    // the bool then adds 0 or 1.
    for (const std::string& line : h.log.Lines()) errors += line.rfind("ERROR: ", 0) == 0;
    EXPECT_EQ(errors, 3u);  // the appendage, the frame and the nearest offset
}

// A failed operation gives its caller the reason its log line states; a success gives none.
TEST_F(HullformTest, FailuresGiveTheReasonTheyLog) {
    Hullform h(dir_.File("own.log"));
    modeltest::Appendages(h).push_back(MakeAppendage({MakeFrame(0, {{0, 0}, {1, 0}, {1, 1}}), MakeFrame(5, {{0, 0}, {1, 0}, {1, 1}})}));
    // The folder "none" does not exist, so the one path makes reading fail as well as writing.
    const std::string missing = dir_.File("none/x");
    struct Case {
        const char* what;
        std::function<core::Result()> run;
    };
    // The cases run in order on the same hull through reference captures. Each must therefore fail
    // without changing the model, or the later ones would start from something else. A scale
    // factor of 1e-9 is refused just as 0 is, and a NaN distance or angle is refused too.
    const Case cases[] = {
        {"delete appendage", [&] { return h.DeleteAppendage(core::AppendageIndex{7}); }},
        {"delete frame", [&] { return h.DeleteFrame(core::AppendageIndex{0}, core::FrameIndex{9}); }},
        {"scale appendage", [&] { return h.ScaleAppendage(core::AppendageIndex{0}, 0, 1, 1, false); }},
        {"scale hull", [&] { return h.Scale(1, 1e-9, 1); }},
        {"move frame", [&] { return h.MoveFrame(core::AppendageIndex{0}, core::FrameIndex{0}, std::nan(""), 0, 0, false); }},
        {"move hull", [&] { return h.Move(0, std::nan(""), 0); }},
        {"rotate hull", [&] { return h.Rotate(core::Degrees{std::nan("")}); }},
        {"frame array", [&] { return h.CreateFrameArray(AppendageIndex{0}, FrameIndex{0}, CopyCount{2}, {.x = 0, .y = std::nan(""), .z = 0}, ArrayInto::SameAppendage); }},
        {"split", [&] { return h.SplitAppendage(core::AppendageIndex{0}, core::FrameIndex{9}, false); }},
        {"save", [&] { return h.SaveHullFile(missing); }},
        {"open", [&] { return h.OpenHullFile(missing); }},
        {"import app", [&] { return h.ImportAppFile(missing); }},
        {"import GF", [&] { return h.ImportGfFile(missing, true); }},
        {"import DFH", [&] { return h.ImportDfhFile(missing); }},
        {"export OBJ", [&] { return h.Appendages()[0].ExportObj(missing, &h.log); }},
        {"export CRD", [&] { return h.Appendages()[0].ExportFrameToCrd(missing, core::FrameIndex(9), &h.log); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = h.log.Lines().size();
        const core::Result r = c.run();
        EXPECT_FALSE(r);
        // An operation may log more than one line; the reason has to be the last of them. Reason()
        // carries the text without the "ERROR: " prefix that the log adds.
        const std::vector<std::string> lines = LinesSince(h, before);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ("ERROR: " + r.Reason(), lines.back());
    }
    // In particular, the refused array, split and imports left no extra body behind.
    ASSERT_EQ(h.Appendages().size(), 1u);
    const core::Result ok = h.MoveFrame(core::AppendageIndex{0}, core::FrameIndex{0}, 0, 1, 0, false);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(ok.Reason().empty());
    // Without a log the reason is given all the same.
    const core::Result unlogged = h.Appendages()[0].ExportObj(missing);
    EXPECT_FALSE(unlogged);
    // Only the beginning is compared; the text after the path is left open.
    EXPECT_EQ(unlogged.Reason().rfind("Failure exporting OBJ file to " + missing + ". ", 0), 0u) << unlogged.Reason();
}

// A file that fails part way leaves the hull as it was, heel and all.
TEST_F(HullformTest, AFailedOpenLeavesTheHullAsItWas) {
    Hullform h(dir_.File("own.log"));
    h.name = "Kept";
    h.waterDensity = 1.1;
    h.ap = 2;
    modeltest::Appendages(h).push_back(MakeAppendage({MakeFrame(0, {{0, 0}, {1, 0}, {1, 1}})}));
    // Heels the hull before the failed open, so that there is a heel state which could be lost.
    ASSERT_TRUE(h.Rotate(core::Degrees{10}));
    const std::string path = dir_.File("cut.hll");
    // The file supplies a name, a density and an AP before it breaks off, so a reader that wrote
    // straight into the hull would leave "Other", 1.3 and 7 behind. The temporary stream is closed
    // at the end of this statement, so the text is on disk before the file is opened for reading.
    std::ofstream(path) << "<HULL>\n<HULL_NAME> Other </HULL_NAME>\n<DENSITY> 1.3\n<AP> 7\n";
    const core::Result r = h.OpenHullFile(path);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.Reason(), "Failure opening Hullform at " + path + ". File ends before </HULL>");
    EXPECT_EQ(h.name, "Kept");
    EXPECT_EQ(h.waterDensity, 1.1);
    EXPECT_EQ(h.ap, 2);
    ASSERT_EQ(h.Appendages().size(), 1u);
    // The way back from the heel is kept: turning back restores the upright offsets.
    ASSERT_TRUE(h.Rotate(core::Degrees{-10}));
    // Compared exactly: rotating the heeled offsets back by calculation could leave rounding
    // errors in the last digits, whereas the stored upright ones come back unchanged.
    EXPECT_EQ(h.Appendages()[0].Frames()[0].Xs(), (std::vector<double>{0, 1, 1}));
}

// A model read aside logs into the hull's log, adding none of its own header or version
// lines; taking it replaces the hull's model and keeps the rest.
TEST_F(HullformTest, AModelReadAsideLogsIntoTheHullAndReplacesItsModel) {
    Hullform h(dir_.File("Korvelo.log"));
    h.name = "Kept";
    h.fwdMarkY = 10;
    h.midMarkY = 4;
    h.aftMarkY = -1;
    modeltest::Appendages(h).push_back(MakeAppendage({MakeFrame(0, {{0, 0}, {1, 0}, {1, 1}})}));
    const std::size_t before = h.log.Lines().size();
    // The file and the in-memory lines are counted separately, since each must gain exactly one
    // line.
    const std::size_t fileBefore = fixtures::ReadLines(dir_.File("Korvelo.log")).size();
    {
        Hullform read(core::ErrorLog::Into{h.log});
        EXPECT_EQ(read.name, "Blank Hullform");
        EXPECT_EQ(read.coreVersion, "Core Version: 2.1");
        EXPECT_EQ(read.issueNotes, "Issue Notes: Core update doubling solver speed");
        // Constructing a hull on another's log adds nothing to it, although the new hull has its
        // own version texts.
        EXPECT_EQ(h.log.Lines().size(), before);
        read.Clear();
        read.name = "Read";
        read.waterDensity = 1.2;
        read.ap = 1;
        read.fp = 9;
        // A value that must not survive: TakeModel carries over name, density, ap, fp and the
        // appendages, but h keeps its own three marks, so 10 is expected below.
        read.fwdMarkY = 99;
        modeltest::Appendages(read).push_back(MakeAppendage({MakeFrame(0, {{0, 0}, {2, 0}}), MakeFrame(3, {{0, 0}, {2, 0}})}));
        // Fails before the model is taken, so the message can reach h's log only through the
        // shared log, not as part of the transfer.
        EXPECT_FALSE(read.DeleteAppendage(core::AppendageIndex{5}));
        h.TakeModel(std::move(read));
        Hullform& same = h;
        // The second name makes source and target one object. Moving member by member without
        // regard to that could empty the appendages, which the checks after this block would
        // reveal.
        h.TakeModel(std::move(same));  // itself: nothing changes
    }
    EXPECT_EQ(LinesSince(h, before),
              std::vector<std::string>{"ERROR: Tried deleting appendage[5] but found out of bounds"});
    const auto file = fixtures::ReadLines(dir_.File("Korvelo.log"));
    ASSERT_EQ(file.size(), fileBefore + 1);
    EXPECT_EQ(file.back(), "ERROR: Tried deleting appendage[5] but found out of bounds");
    EXPECT_EQ(h.name, "Read");
    EXPECT_EQ(h.waterDensity, 1.2);
    EXPECT_EQ(h.ap, 1);
    EXPECT_EQ(h.fp, 9);
    ASSERT_EQ(h.Appendages().size(), 1u);
    EXPECT_EQ(h.Appendages()[0].Frames().size(), 2u);
    EXPECT_EQ(h.fwdMarkY, 10);
    EXPECT_EQ(h.midMarkY, 4);
    EXPECT_EQ(h.aftMarkY, -1);
    EXPECT_EQ(h.coreVersion, "Core Version: 2.1");
    EXPECT_TRUE(h.log.IsUsable());
}

// A model kept aside and put back is the model as it was, whatever changed in between: every
// field of it, a heel under way too, so that turning back after Restore is exact.
TEST_F(HullformTest, AModelKeptAndRestoredIsAsItWas) {
    // Gives several hulls identical contents, so that one can be changed and restored while the
    // others serve as the expected result.
    auto make = [](Hullform& h) {
        h.name = "Kept";
        h.waterDensity = 1.02;
        h.ap = 1;
        h.fp = 9;
        h.aftMarkY = 2;
        h.midMarkY = 5;
        h.fwdMarkY = 8;
        modeltest::Appendages(h) = {fixtures::MakeBoxAppendage(10, 2, 3), fixtures::MakeVeeAppendage(6, 1, 2)};
    };
    Hullform h(dir_.File("kept.log")), fresh(dir_.File("fresh.log"));
    make(h);
    make(fresh);
    ASSERT_TRUE(h.Rotate(core::Degrees{10}));
    // Rotated by the same angle from the same start, the untouched hull holds the exact heeled
    // values to expect, with no tolerance needed.
    ASSERT_TRUE(fresh.Rotate(core::Degrees{10}));
    // Kept while heeled, so it must include what is needed to turn back upright as well as the
    // current offsets. Restore later consumes it by move, so it serves for one restore.
    Hullform::Kept kept = h.Keep();
    // Applied one after another to the same hull, not each from a new start. The order matters:
    // DeleteFrame needs the appendages that Clear removes at the end. Results are discarded
    // because only the state after Restore is judged.
    const std::vector<std::function<void(Hullform&)>> changes = {
        [](Hullform& m) { m.name = "Changed"; },
        [](Hullform& m) { m.waterDensity = m.ap = m.fp = m.aftMarkY = m.midMarkY = m.fwdMarkY = -1; },
        [](Hullform& m) { (void)m.Scale(2, 3, 4); },
        [](Hullform& m) { (void)m.DeleteFrame(AppendageIndex{0}, FrameIndex{1}); },
        [](Hullform& m) { m.AddAppendage("Keel"); },
        [](Hullform& m) { (void)m.Rotate(core::Degrees{5}); },
        [](Hullform& m) { m.Clear(); },
    };
    for (const auto& change : changes) change(h);
    h.Restore(std::move(kept));
    EXPECT_EQ(h.name, "Kept");
    // Pointers to members let one comparison cover the six numeric fields; a new numeric field of
    // the model has to be added here and to make to be covered.
    for (double Hullform::*v : {&Hullform::waterDensity, &Hullform::ap, &Hullform::fp, &Hullform::aftMarkY,
                                &Hullform::midMarkY, &Hullform::fwdMarkY})
        EXPECT_EQ(h.*v, fresh.*v);
    EXPECT_TRUE(transform_test::SameAppendages(h.Appendages(), fresh.Appendages()));
    // The heel goes on from where it stood: back by 10 degrees is the model made upright.
    ASSERT_TRUE(h.Rotate(core::Degrees{-10}));
    // Never rotated, so an exact match shows that the heel was undone from kept offsets and not by
    // a second rotation with its rounding.
    Hullform upright(dir_.File("upright.log"));
    make(upright);
    EXPECT_TRUE(transform_test::SameAppendages(h.Appendages(), upright.Appendages()));
}

namespace {

// What an element is goes with it: kept aside, changed in place, moved or with others
// turned round, it is found by its tag; what is made, copied beside it or added is new.
TEST_F(HullformTest, AnElementKeepsItsTagWhereverItGoesAndANewOneHasItsOwn) {
    Hullform h(dir_.File("tags.log"));
    modeltest::Appendages(h) = {fixtures::MakeBoxAppendage(10, 2, 3), fixtures::MakeVeeAppendage(6, 1, 2)};
    const AppendageIndex a{0}, b{1};
    // The tags are taken as values, not references, so they can still be looked up after their
    // elements have moved or been deleted.
    const core::ElementTag body = h.At(a).Tag(), other = h.At(b).Tag();
    const core::ElementTag frame = h.At(a).At(FrameIndex{1}).Tag();
    EXPECT_FALSE(body == other);
    EXPECT_FALSE(frame == h.At(a).At(FrameIndex{0}).Tag());
    // Taken before the changes, so that the restore further down must bring back the original tags
    // along with the geometry.
    Hullform::Kept kept = h.Keep();
    ASSERT_TRUE(h.Move(1, 2, 3));
    ASSERT_TRUE(h.Scale(2, 1, 1));
    EXPECT_EQ(h.AppendageOf(body), a);
    EXPECT_EQ(h.At(a).FrameOf(frame), FrameIndex{1});
    // A copy placed beside its source, at the front, is a frame of its own.
    const std::optional<FrameIndex> copy = h.EditAppendage(a).CopySection(-5, FrameIndex{1});
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, FrameIndex{0});
    // The copy takes index 0 and pushes the others up by one, so the source frame goes from 1 to
    // 2. An index held across the call would now name a different frame, while the tag still finds
    // the right one.
    EXPECT_EQ(h.At(a).FrameOf(frame), FrameIndex{2});
    EXPECT_FALSE(h.At(a).At(*copy).Tag() == frame);
    // An appendage copied by a transformation is one of its own; the source stays where it is.
    ASSERT_TRUE(h.MoveAppendage(a, 1, 0, 0, true));
    EXPECT_EQ(h.AppendageOf(body), a);
    // The copy is appended behind the two existing bodies, at index 2.
    EXPECT_FALSE(h.At(AppendageIndex{2}).Tag() == body);
    ASSERT_TRUE(h.DeleteAppendage(a));
    // A tag whose element is gone yields an empty result, not the index of the body that moved
    // into its place; that body is found at 0 by its own tag.
    EXPECT_FALSE(h.AppendageOf(body));
    EXPECT_EQ(h.AppendageOf(other), AppendageIndex{0});
    h.Restore(std::move(kept));
    EXPECT_EQ(h.AppendageOf(body), a);
    EXPECT_EQ(h.At(a).FrameOf(frame), FrameIndex{1});
    // Turned round, the frames are found where they went.
    const unsigned n = h.At(a).GetFrameCount();
    ASSERT_TRUE(h.EditAppendage(a).ScaleY(-1));
    // Mirroring Y reverses the frame order, so index i becomes n - 1 - i, and 1 becomes n - 2;
    // with five frames that would be 3.
    EXPECT_EQ(h.At(a).FrameOf(frame), FrameIndex{n - 2});
}

}  // namespace
