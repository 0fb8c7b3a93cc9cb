/*
 * Exercises the plain-text hull file through real files in a temporary folder: number and word
 * parsing first, then saving, reopening, damaged input, random mutations and frame order. A
 * 33-line example text and a hull built to match it anchor many of the cases; damaged and odd
 * files are made by editing or cutting that text. Tests of a refused save or open take a copy of
 * the hull or the old file's bytes beforehand, note how many lines the log holds, run the call,
 * and then compare both the data and the log lines added since. The save and open paths are thus
 * held to one contract: success replaces the whole target, failure changes nothing and logs one
 * reason.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "../base/FileSizeLimit.h"
#include "FileFixtures.h"
#include "ForeignFixtures.h"
#include "HullFixtures.h"
#include "core/Hullform.h"
#include "core/HydroData.h"
#include "support/ModelAccess.h"
#include "core/ModelText.h"

using core::Appendage;
using core::Hullform;
using core::ModelTextReader;
using core::Section;
using fixtures::Joined;
using fixtures::LinesSince;
using fixtures::MakeFrame;
using fixtures::ReadBytes;
using fixtures::ScopedTempDir;
using fixtures::WriteBytes;

namespace {

// Lines are held without their endings; Joined adds these, carriage return plus line feed unless
// told otherwise. The first line starts and ends with a blank, which belongs to the format. Edited
// and CutAfter search this text for the first match, so a new line holding "1.025", "2.5", "Keel",
// "F1" or "Test" ahead of the present one would silently move many of the damaged-file cases.
const std::vector<std::string> kExampleLines = {
    " <?xml version=\"1.0\" encoding=\"UTF-8\" ?> ",
    "<HULL>",
    "<HULL_NAME>",
    "Test",
    "</HULL_NAME>",
    "<DENSITY> 1.025 </DENSITY>",
    "<AP> 0 </AP>",
    "<FP> 10 </FP>",
    "<FWD_DRAUGHT_MARK> 10 </FWD_DRAUGHT_MARK>",
    "<MID_DRAUGHT_MARK> 5 </MID_DRAUGHT_MARK>",
    "<AFT_DRAUGHT_MARK> 0 </AFT_DRAUGHT_MARK>",
    "<APPENDAGE_COUNT> 1 </APPENDAGE_COUNT>",
    "<APPENDAGE>",
    "<APPENDAGE_NAME>",
    "Keel",
    "</APPENDAGE_NAME>",
    "<ACTIVE> 1 </ACTIVE>",
    "<FREE_FLOODING> 0 </FREE_FLOODING>",
    "<APPENDAGE_COLOUR> 255 </APPENDAGE_COLOUR>",
    "<SECTION_COUNT> 1 </SECTION_COUNT>",
    "<SECTION>",
    "<SECTION_NAME>",
    "F1",
    "</SECTION_NAME>",
    "<YCOORD> 2.5 </YCOORD>",
    "<OFFSET_COUNT> 2 </OFFSET_COUNT>",
    "<OFFSETS>",
    "0 0",
    "0.5 -0.25",
    "</OFFSETS>",
    "</SECTION>",
    "</APPENDAGE>",
    "</HULL>",
};

// Must stay in step with kExampleLines, value for value. The active and freeFlooding flags are
// left untouched, so the lines "<ACTIVE> 1" and "<FREE_FLOODING> 0" also pin what a new Appendage
// starts with.
void MakeExampleHull(Hullform& h) {
    h.name = "Test";
    h.waterDensity = 1.025;
    h.ap = 0;
    h.fp = 10;
    h.fwdMarkY = 10;
    h.midMarkY = 5;
    h.aftMarkY = 0;
    modeltest::Appendages(h).clear();
    Appendage a;
    a.name = "Keel";
    a.colour = 255;
    a.InsertSection(MakeFrame(2.5, {{0, 0}, {0.5, -0.25}}, "F1"));
    modeltest::Appendages(h).push_back(a);
}

// The size checks are ASSERTs because the loop indexes both frames with one counter. A failed
// ASSERT leaves just this helper, not the test that called it, so callers go on with their next
// check.
void ExpectSameFrame(const Section& a, const Section& b) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_SAME_DOUBLE(a.GetY(), b.GetY());
    ASSERT_EQ(a.Xs().size(), b.Xs().size());
    ASSERT_EQ(a.Zs().size(), b.Zs().size());
    for (std::size_t k = 0; k < a.Xs().size(); ++k) {
        EXPECT_SAME_DOUBLE(a.Xs()[k], b.Xs()[k]) << "offset " << k;
        EXPECT_SAME_DOUBLE(a.Zs()[k], b.Zs()[k]) << "offset " << k;
    }
    // The extents are compared apart from the offsets, so a reader that fills the offsets but
    // leaves wrong minima or maxima is caught even when each pair agrees.
    EXPECT_SAME_DOUBLE(a.GetMaxX(), b.GetMaxX());
    EXPECT_SAME_DOUBLE(a.GetMinX(), b.GetMinX());
    EXPECT_SAME_DOUBLE(a.GetMaxZ(), b.GetMaxZ());
    EXPECT_SAME_DOUBLE(a.GetMinZ(), b.GetMinZ());
}

// The hull file has no line for an appendage's density, ap or fp. After a round trip these three
// match only if the saved appendage held the values a freshly read one has; after a failed open
// they show that the old appendage survived.
void ExpectSameAppendage(const Appendage& a, const Appendage& b) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.active, b.active);
    EXPECT_EQ(a.freeFlooding, b.freeFlooding);
    EXPECT_EQ(a.colour, b.colour);
    EXPECT_SAME_DOUBLE(a.density, b.density);
    EXPECT_SAME_DOUBLE(a.ap, b.ap);
    EXPECT_SAME_DOUBLE(a.fp, b.fp);
    ASSERT_EQ(a.Frames().size(), b.Frames().size());
    for (std::size_t i = 0; i < a.Frames().size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        ExpectSameFrame(a.Frames()[i], b.Frames()[i]);
    }
}

// The hull's stored values, copied.
struct HullState {
    // The members are independent copies, so changing or reopening the hull later does not alter
    // the snapshot. Log lines are not part of it, which is why tests count those separately.
    std::string name;
    std::vector<Appendage> appendages;
    double density, ap, fp, fwd, mid, aft;
    explicit HullState(const Hullform& h)
        : name(h.name), appendages(h.Appendages()), density(h.waterDensity), ap(h.ap), fp(h.fp),
          fwd(h.fwdMarkY), mid(h.midMarkY), aft(h.aftMarkY) {}
};

// Compares field by field and marks the failing appendage and frame through SCOPED_TRACE, so a
// mismatch deep in a large hull can be located. Appendage order matters: index i is compared with
// index i.
void ExpectHullIs(const Hullform& h, const HullState& s) {
    EXPECT_EQ(h.name, s.name);
    EXPECT_SAME_DOUBLE(h.waterDensity, s.density);
    EXPECT_SAME_DOUBLE(h.ap, s.ap);
    EXPECT_SAME_DOUBLE(h.fp, s.fp);
    EXPECT_SAME_DOUBLE(h.fwdMarkY, s.fwd);
    EXPECT_SAME_DOUBLE(h.midMarkY, s.mid);
    EXPECT_SAME_DOUBLE(h.aftMarkY, s.aft);
    ASSERT_EQ(h.Appendages().size(), s.appendages.size());
    for (std::size_t i = 0; i < s.appendages.size(); ++i) {
        SCOPED_TRACE("appendage " + std::to_string(i));
        ExpectSameAppendage(h.Appendages()[i], s.appendages[i]);
    }
}

// A hull unlike anything the bad files hold, to see that a failed open keeps it.
void MakeOriginalHull(Hullform& h) {
    h.name = "Original hull";
    h.waterDensity = 1.1;
    h.ap = -1;
    h.fp = 21;
    // The odd-file test relies on this 20: a file without a forward mark must leave it standing,
    // while the example file would have set 10.
    h.fwdMarkY = 20;
    h.midMarkY = 10;
    h.aftMarkY = 1;
    modeltest::Appendages(h).clear();
    Appendage a;
    a.name = "Main";
    a.colour = 0x00FF00;
    a.density = 2.5;  // not kept in the file, but kept by a failed open
    // Frame 0 is "Aft" and frame 1 is "Fwd". The tests for unsaveable values spoil frames by these
    // indexes and expect these names in the logged reason, so order and names must stay as they
    // are.
    a.InsertSection(MakeFrame(0, {{0, 0}, {1, 1}}, "Aft"));
    a.InsertSection(MakeFrame(20, {{0, 0}, {2, 2}}, "Fwd"));
    modeltest::Appendages(h).push_back(a);
}

// GoogleTest builds a new fixture object for each test, so each test gets its own folder and
// cannot meet files that another one wrote.
class HullFileTest : public ::testing::Test {
protected:
    ScopedTempDir dir_;
};

}  // namespace

// --- number text and word reading -------------------------------------------------

TEST(ModelNumberTest, WritesShortestTextThatReadsBack) {
    struct Case {
        double value;
        const char* text;
    };
    // Up to 6 significant digits the text is printf's %.6g.
    const Case cases[] = {
        {1.025, "1.025"}, {0, "0"}, {-0.0, "-0"}, {10, "10"}, {-0.25, "-0.25"},
        {0.00001, "1e-05"}, {1e-7, "1e-07"}, {123456, "123456"}, {1234560, "1.23456e+06"},
        {0.0001, "0.0001"}, {1e20, "1e+20"}, {-2.5e-300, "-2.5e-300"},
    };
    // Each value is checked twice, against the literal and against what printf gives here, so a
    // wrong entry in the table fails as well. 1234560 has seven digits but six significant ones,
    // and therefore still fits as 1.23456e+06.
    for (const Case& c : cases) {
        EXPECT_EQ(core::ModelNumber(c.value), c.text) << c.value;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.6g", c.value);
        EXPECT_EQ(core::ModelNumber(c.value), buf);
    }
    // These need more than six significant digits or sit at the edge of the range. With %.6g,
    // 1234567 would become 1.23457e+06 and read back as 1234570. 0.1 + 0.2 is not the double
    // nearest 0.3, so it needs 17 digits. The last literal is 2^53 + 1, which no double holds; it
    // is already rounded to 9007199254740992 before the test starts.
    const double awkward[] = {1234567,
                              12.3456789,
                              0.1 + 0.2,
                              1.0 / 3,
                              M_PI,
                              -1e-7 / 3,
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::lowest(),
                              std::numeric_limits<double>::min(),
                              std::numeric_limits<double>::denorm_min(),
                              9007199254740993.0};
    for (double v : awkward) {
        const std::string text = core::ModelNumber(v);
        // Reading back goes through the hull reader's own parser, not strtod, so the test ties
        // writer and reader together. AtEnd then shows that the parser took the whole text and did
        // not stop at a prefix.
        ModelTextReader in(text);
        double back = 0;
        ASSERT_TRUE(in.ReadNumber(back)) << text;
        EXPECT_SAME_DOUBLE(back, v) << text;
        EXPECT_TRUE(in.AtEnd()) << text;
    }
}

// Walks one text through mixed calls to show where each read stops. The number ends at "<",
// leaving "</DENSITY>" as the next word; blanks, tabs and line ends in front of a word are
// skipped.
TEST(ModelTextReaderTest, NumberIsAWholeWordOrStandsBeforeATag) {
    ModelTextReader in(" \t1.025</DENSITY>\r\n-0 7e-3\tx");
    double v = 0;
    std::string_view w;
    ASSERT_TRUE(in.ReadNumber(v));
    EXPECT_EQ(v, 1.025);
    ASSERT_TRUE(in.ReadWord(w));
    EXPECT_EQ(w, "</DENSITY>");
    ASSERT_TRUE(in.ReadNumber(v));
    // -0 compares equal to 0, so only the sign bit shows that the minus survived.
    EXPECT_TRUE(std::signbit(v));
    ASSERT_TRUE(in.ReadNumber(v));
    EXPECT_EQ(v, 7e-3);
    EXPECT_FALSE(in.ReadNumber(v));  // "x" is left, unread
    ASSERT_TRUE(in.ReadWord(w));
    EXPECT_EQ(w, "x");
    EXPECT_FALSE(in.ReadWord(w));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(in.DescribeNext(), "the end of the file");

    // A word that only starts with a number is none, and is left unread.
    for (const char* text : {"1,025", "1.025abc", "7e-3x", "2;", "1..5", "0x10"}) {
        // Taking the leading part would turn "1,025" into 1 without notice, a decimal comma
        // becoming a wrong density. The word is refused whole, and the ReadWord that follows must
        // return it from its first character, which error messages need to quote it.
        ModelTextReader bad(text);
        EXPECT_FALSE(bad.ReadNumber(v)) << text;
        ASSERT_TRUE(bad.ReadWord(w)) << text;
        EXPECT_EQ(w, text);
    }
}

// The bounds are those of 32 unsigned bits: 4294967295 is taken and 4294967296 is refused rather
// than wrapped to 0. "-0" counts as zero although "-1" is refused.
TEST(ModelTextReaderTest, CountsAndIntegersRefuseWhatTheyCannotHold) {
    struct Case {
        const char* text;
        bool ok;
        std::uint32_t value;
    };
    const Case cases[] = {
        {"0", true, 0},          {"17", true, 17},     {"4294967295", true, 4294967295u},
        {"4294967296", false, 0}, {"-1", false, 0},    {"1.5", false, 0},
        {"abc", false, 0},        {"", false, 0},      {"1e400", false, 0},
        {"nan", false, 0},        {"inf", false, 0},   {"-0", true, 0},
    };
    for (const Case& c : cases) {
        ModelTextReader in(c.text);
        // Starts at 99, a value no case expects, so accepting "0" without storing it would show.
        std::uint32_t v = 99;
        EXPECT_EQ(in.ReadCount(v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        } else if (*c.text) {
            // The empty text is left out of this check because there the reader is at its end
            // before the call.
            EXPECT_FALSE(in.AtEnd()) << c.text;  // a refused value is not consumed
        }
    }
}

// A carriage return is dropped only as part of a line end. The text therefore gives "a b", an
// empty line, "last\rline" with its lone carriage return kept, and "no end", which counts as a
// line though nothing ends it; the fifth call reports the end.
TEST(ModelTextReaderTest, LinesEndAtLineFeedWithOrWithoutCarriageReturn) {
    ModelTextReader in("a b\r\n\r\nlast\rline\nno end");
    std::string_view line;
    ASSERT_TRUE(in.ReadLine(line));
    EXPECT_EQ(line, "a b");
    ASSERT_TRUE(in.ReadLine(line));
    EXPECT_EQ(line, "");
    ASSERT_TRUE(in.ReadLine(line));
    EXPECT_EQ(line, "last\rline");
    ASSERT_TRUE(in.ReadLine(line));
    EXPECT_EQ(line, "no end");
    EXPECT_FALSE(in.ReadLine(line));
}

TEST(ModelTextReaderTest, QuoteForLogShortensAndHidesControlBytes) {
    EXPECT_EQ(core::QuoteForLog("Keel"), "\"Keel\"");
    // The explicit length 4 is needed because the string would otherwise stop at its zero byte.
    // Zero and escape bytes each become a question mark, so the quoted text keeps one character
    // per byte.
    EXPECT_EQ(core::QuoteForLog(std::string("a\0b\x1b", 4)), "\"a?b?\"");
    // Of 50 characters the first 40 are kept and "..." is added, inside the quotes.
    EXPECT_EQ(core::QuoteForLog(std::string(50, 'x')), "\"" + std::string(40, 'x') + "...\"");
}

// --- writing ------------------------------------------------------------------

TEST_F(HullFileTest, ExampleHullGivesThe33LinesByteForByte) {
    Hullform h(dir_.File("Korvelo.log"));
    MakeExampleHull(h);
    const std::string path = dir_.File("example.hll");
    ASSERT_TRUE(h.SaveHullFile(path));
    // These two size checks guard the expected table itself, so that an edit to it cannot pass
    // unnoticed together with a matching change in the writer. The file is then compared as raw
    // bytes, which also pins the line endings.
    ASSERT_EQ(kExampleLines.size(), 33u);
    EXPECT_EQ(kExampleLines[0].size(), 41u);
    EXPECT_EQ(ReadBytes(path), Joined(kExampleLines));
}

// An empty name still takes a line of its own, and an empty list still writes its count or its
// pair of tags. The fields not set here show up in the expected text with their starting values,
// such as density 1.025 for a new hull and "Blank Name" for a new appendage.
TEST_F(HullFileTest, EmptyNamesAndEmptyListsAreWrittenAsEmptyLinesAndZeroCounts) {
    Hullform h(dir_.File("Korvelo.log"));
    h.name = "";
    Appendage empty;
    empty.name = "";
    empty.active = false;
    empty.freeFlooding = true;
    // The colour is written as a signed 32-bit number: 0x80000005 is 2147483653, and 2147483653 -
    // 4294967296 gives the expected -2147483643.
    empty.colour = 0x80000005;  // a system colour
    modeltest::Appendages(h).push_back(empty);
    Appendage one;
    Section bare;
    bare.name = "";
    one.InsertSection(bare);
    modeltest::Appendages(h).push_back(one);
    const std::string path = dir_.File("empty.hll");
    ASSERT_TRUE(h.SaveHullFile(path));
    const std::vector<std::string> lines = fixtures::ReadLines(path);
    const std::vector<std::string> expected = {
        " <?xml version=\"1.0\" encoding=\"UTF-8\" ?> ",
        "<HULL>", "<HULL_NAME>", "", "</HULL_NAME>",
        "<DENSITY> 1.025 </DENSITY>", "<AP> 0 </AP>", "<FP> 0 </FP>",
        "<FWD_DRAUGHT_MARK> 0 </FWD_DRAUGHT_MARK>", "<MID_DRAUGHT_MARK> 0 </MID_DRAUGHT_MARK>",
        "<AFT_DRAUGHT_MARK> 0 </AFT_DRAUGHT_MARK>", "<APPENDAGE_COUNT> 2 </APPENDAGE_COUNT>",
        "<APPENDAGE>", "<APPENDAGE_NAME>", "", "</APPENDAGE_NAME>",
        "<ACTIVE> 0 </ACTIVE>", "<FREE_FLOODING> 1 </FREE_FLOODING>",
        "<APPENDAGE_COLOUR> -2147483643 </APPENDAGE_COLOUR>", "<SECTION_COUNT> 0 </SECTION_COUNT>",
        "</APPENDAGE>",
        "<APPENDAGE>", "<APPENDAGE_NAME>", "Blank Name", "</APPENDAGE_NAME>",
        "<ACTIVE> 1 </ACTIVE>", "<FREE_FLOODING> 0 </FREE_FLOODING>",
        "<APPENDAGE_COLOUR> 0 </APPENDAGE_COLOUR>", "<SECTION_COUNT> 1 </SECTION_COUNT>",
        "<SECTION>", "<SECTION_NAME>", "", "</SECTION_NAME>", "<YCOORD> 0 </YCOORD>",
        "<OFFSET_COUNT> 0 </OFFSET_COUNT>", "<OFFSETS>", "</OFFSETS>", "</SECTION>",
        "</APPENDAGE>", "</HULL>",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(HullFileTest, SaveReplacesAnOldFileWhole) {
    Hullform h(dir_.File("Korvelo.log"));
    MakeExampleHull(h);
    const std::string path = dir_.File("hull.hll");
    // The old file is far longer than the new one. Writing over it without cutting it off would
    // leave a tail of x behind the hull, which the byte comparison would show.
    WriteBytes(path, std::string(100000, 'x'));
    ASSERT_TRUE(h.SaveHullFile(path));
    EXPECT_EQ(ReadBytes(path), Joined(kExampleLines));
    // No temporary file is left beside it.
    std::size_t files = 0;
    // Counts what is in the folder apart from the log. The answer must be one, the hull file, so
    // whatever a save makes on the way has to be gone when it returns.
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
        if (e.path().filename() != "Korvelo.log") ++files;
    EXPECT_EQ(files, 1u);
}

// Two targets that cannot be written: a path that is itself a folder, and a file in a folder that
// does not exist. Both must give the same single line, and the save must not create the missing
// folder.
TEST_F(HullFileTest, FailedSaveLogsOneLineAndLeavesTheOldFile) {
    Hullform h(dir_.File("Korvelo.log"));
    MakeExampleHull(h);
    const std::string folder = dir_.File("a folder");
    const std::string missing = dir_.File("no such folder/hull.hll");
    for (const std::string& path : {folder, missing}) {
        // Runs on both passes; create_directory on a folder that exists reports false without
        // raising an error, so the second call does nothing.
        std::filesystem::create_directory(folder);
        const std::size_t before = h.log.Lines().size();
        EXPECT_FALSE(h.SaveHullFile(path)) << path;
        const auto lines = LinesSince(h, before);
        EXPECT_EQ(lines, std::vector<std::string>{"ERROR: Failure saving Hullform to " + path +
                                                  ". Unable to obtain file handle"});
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(HullFileTest, SaveFailingPartWayGivesItsReasonAndLeavesTheOldFile) {
    Hullform h(dir_.File("Korvelo.log"));
    MakeExampleHull(h);
    // Makes the hull larger than the limit set below. Most of the 5000 pairs take 12 bytes with
    // their line end, such as "4999 -4999", which gives about 57 KB against 32768. With far fewer
    // pairs the save would succeed and the test would lose its point.
    for (int k = 0; k < 5000; ++k) modeltest::Appendages(h)[0].EditFrame(core::FrameIndex(0)).AddOffset(k, -k);
    const std::string path = dir_.File("hull.hll");
    WriteBytes(path, "old contents");
    const std::size_t before = h.log.Lines().size();
    core::Result ok;
    {
        // The limit object lives just for the save. Active is asserted because without a working
        // limit the save would go through and the checks below would blame the wrong thing.
        FileSizeLimit limit(32768);
        ASSERT_TRUE(limit.Active());
        ok = h.SaveHullFile(path);
    }
    EXPECT_FALSE(ok);
    const auto lines = LinesSince(h, before);
    ASSERT_EQ(lines.size(), 1u);
    const std::string prefix = "ERROR: Failure saving Hullform to " + path + ". ";
    // rfind with position 0 tests for a prefix. What follows it depends on the failing write, so
    // the test asks just that it is not the reason given when the file could not be opened, since
    // here writing had already begun.
    EXPECT_EQ(lines[0].rfind(prefix, 0), 0u) << lines[0];
    EXPECT_NE(lines[0], prefix + "Unable to obtain file handle");
    EXPECT_EQ(ReadBytes(path), "old contents");
}

TEST_F(HullFileTest, SaveIntoAFolderWeMayNotWriteLeavesTheOldFile) {
    Hullform h(dir_.File("Korvelo.log"));
    MakeExampleHull(h);
    const std::string locked = dir_.File("locked");
    std::filesystem::create_directory(locked);
    const std::string old = locked + "/hull.hll";
    WriteBytes(old, "old contents");
    // The owner may list and enter the folder but not create or rename entries in it. The old file
    // keeps its own write permission, so a save that overwrote it in place would succeed; the
    // expected failure shows that saving needs to make a new entry in the folder.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const std::size_t before = h.log.Lines().size();
    EXPECT_FALSE(h.SaveHullFile(old));
    EXPECT_EQ(LinesSince(h, before).size(), 1u);
    EXPECT_EQ(ReadBytes(old), "old contents");
    // Removing a file needs write permission on its folder, so the temporary folder could not be
    // cleaned up without this. The checks above are EXPECTs, which do not return, so this line is
    // reached even when they fail.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

// --- round trips ----------------------------------------------------------------

TEST_F(HullFileTest, SavedHullReopensIdenticalInEveryStoredValue) {
    struct Case {
        const char* what;
        std::function<void(Hullform&)> build;
    };
    // Mixes long fractions, a negative zero and values at both ends of the range. The hull case
    // below uses each of the 13 values as X against all 13 as Z, giving 13 frames of 13 offsets.
    const double awkward[] = {1234567,
                              1e-7,
                              -0.0,
                              0.1 + 0.2,
                              1.0 / 3,
                              -M_PI,
                              12.3456789,
                              123456.7,
                              1e300,
                              -1e-300,
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::denorm_min(),
                              9007199254740993.0};
    const std::vector<Case> cases = {
        {"example", [](Hullform& h) { MakeExampleHull(h); }},
        {"no appendages",
         [](Hullform& h) {
             h.name = "Empty";
             modeltest::Appendages(h).clear();
         }},
        {"awkward numbers",
         [&](Hullform& h) {
             h.name = "Awkward";
             h.waterDensity = 0.1 + 0.2;
             h.ap = 1234567;
             h.fp = 1e-7;
             h.fwdMarkY = -0.0;
             h.midMarkY = 1.0 / 3;
             h.aftMarkY = -1e-300;
             Appendage a;
             a.name = "Numbers";
             double y = -1e9;
             for (double v : awkward) {
                 Section s = MakeFrame(y, {}, "F");
                 for (double w : awkward) s.AddOffset(v, w);
                 a.InsertSection(s);
                 // At -1e9 neighbouring doubles lie about 1.2e-7 apart. If the file lost even the
                 // last digit of Y, two frames would land on one position, and the reader would
                 // see a repeat instead of the next frame.
                 y = std::nextafter(y, 1e300);  // neighbours one ulp apart
             }
             modeltest::Appendages(h).push_back(a);
         }},
        {"names with blanks, < and &",
         [](Hullform& h) {
             // Nothing is escaped in the file. These names survive because none holds a name's end
             // tag as a word, and because their words are parted by single blanks, the form in
             // which names come back.
             h.name = "My <HULL> & Co's \"best\" boat";
             Appendage a;
             a.name = "Keel <APPENDAGE> & fin";
             a.InsertSection(MakeFrame(0, {{0, 0}}, "</SECTION> < & >"));
             // The bytes \xe9 are not valid UTF-8, although the file's first line declares that
             // encoding. They must come back unchanged, so names are carried as plain bytes
             // without conversion.
             a.InsertSection(MakeFrame(1, {{0, 0}}, "\xe9t\xe9 8-bit"));
             a.InsertSection(MakeFrame(2, {{0, 0}}, ""));
             modeltest::Appendages(h).push_back(a);
             Appendage b;
             b.name = "";
             modeltest::Appendages(h).push_back(b);
         }},
        {"flags and colours",
         [](Hullform& h) {
             // Covers both halves of the 32-bit range. The last two have the top bit set, so they
             // are written as negative numbers and must be turned back into the same unsigned
             // value.
             const std::uint32_t colours[] = {0, 255, 16711680, 16777215, 0x80000005u, 0xFFFFFFFFu};
             int k = 0;
             for (std::uint32_t c : colours) {
                 Appendage a;
                 a.name = "A" + std::to_string(k);
                 a.colour = c;
                 // Six appendages with these two patterns give all four pairs of flags: both set
                 // at k = 0, neither at 1, active alone at 2, flooding alone at 3.
                 a.active = k % 2 == 0;
                 a.freeFlooding = k % 3 == 0;
                 modeltest::Appendages(h).push_back(a);
                 ++k;
             }
         }},
        {"many appendages and frames",
         [](Hullform& h) {
             // A fixed seed makes a failing run repeat. The offsets need not match across
             // libraries, because the reopened hull is compared with the one just built.
             std::mt19937 rng(7);
             std::uniform_real_distribution<double> d(-50, 50);
             for (int i = 0; i < 40; ++i) {
                 Appendage a;
                 a.name = "Body " + std::to_string(i);
                 for (int f = 0; f < 60; ++f) {
                     Section s = MakeFrame(f * 0.37 + i, {}, "Frame " + std::to_string(f));
                     // The offset count runs from 0 to 22 and is 0 for f = 0, 23 and 46, so empty
                     // frames turn up between full ones.
                     for (int k = 0; k < (f * 7) % 23; ++k) s.AddOffset(d(rng), d(rng));
                     a.InsertSection(s);
                 }
                 modeltest::Appendages(h).push_back(a);
             }
         }},
        {"neighbouring frames at the same Y, and frames without offsets",
         [](Hullform& h) {
             Appendage a;
             // Three frames on Y = 1 in a row are legal, as each repeats the Y of the frame that
             // was last when it was added. They must come back in this order, including the empty
             // one in the middle.
             a.InsertSection(MakeFrame(1, {{1, 1}}, "first"));
             a.InsertSection(MakeFrame(1, {}, "second"));
             a.InsertSection(MakeFrame(1, {{2, 2}}, "third"));
             a.InsertSection(MakeFrame(5, {}, "last"));
             modeltest::Appendages(h).push_back(a);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hullform h(dir_.File("Korvelo.log"));
        c.build(h);
        const HullState saved(h);
        const std::string path = dir_.File("round.hll");
        ASSERT_TRUE(h.SaveHullFile(path));

        Hullform back(dir_.File("back.log"));
        // The target hull starts with a name and an appendage of its own, so anything that opening
        // fails to replace shows up in the comparison.
        back.name = "Something else";
        back.AddAppendage("Other");
        ASSERT_TRUE(back.OpenHullFile(path));
        ExpectHullIs(back, saved);
        // Saving what was read gives the same file again.
        const std::string again = dir_.File("again.hll");
        // A second save must give identical bytes, which shows that reading loses nothing the
        // writer would put down.
        ASSERT_TRUE(back.SaveHullFile(again));
        EXPECT_EQ(ReadBytes(again), ReadBytes(path));
    }
}

// A value that is not finite, set straight into the model, is never written: the file
// could not be opened again.
TEST_F(HullFileTest, NonFiniteNumbersAreNotSaved) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::function<void(Hullform&)> spoil;
        std::string reason;
    };
    // One case for each number the writer puts out from a hull, a frame or an offset. Y and Z are
    // set through the test access, straight in the stored values. The reason counts offsets from
    // 1, so index 1 is reported as offset 2.
    const Case cases[] = {
        {"density", [&](Hullform& h) { h.waterDensity = inf; }, "The value of <DENSITY> is not a finite number"},
        {"AP", [&](Hullform& h) { h.ap = -inf; }, "The value of <AP> is not a finite number"},
        {"FP", [&](Hullform& h) { h.fp = std::nan(""); }, "The value of <FP> is not a finite number"},
        {"forward mark", [&](Hullform& h) { h.fwdMarkY = inf; },
         "The value of <FWD_DRAUGHT_MARK> is not a finite number"},
        {"mid mark", [&](Hullform& h) { h.midMarkY = std::nan(""); },
         "The value of <MID_DRAUGHT_MARK> is not a finite number"},
        {"aft mark", [&](Hullform& h) { h.aftMarkY = -inf; },
         "The value of <AFT_DRAUGHT_MARK> is not a finite number"},
        {"Y", [&](Hullform& h) { core::ModelTestAccess::Y(core::ModelTestAccess::Frame(modeltest::Appendages(h)[0], 1)) = inf; },
         "The Y of section \"Fwd\" of appendage \"Main\" is not a finite number"},
        {"offset", [&](Hullform& h) { core::ModelTestAccess::Z(modeltest::Appendages(h)[0].EditFrame(core::FrameIndex(0)))[1] = std::nan(""); },
         "Offset 2 of section \"Aft\" of appendage \"Main\" is not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hullform h(dir_.File("Korvelo.log"));
        MakeOriginalHull(h);
        c.spoil(h);
        const std::string path = dir_.File("inf.hll");
        const std::size_t before = h.log.Lines().size();
        EXPECT_FALSE(h.SaveHullFile(path));
        EXPECT_EQ(LinesSince(h, before),
                  std::vector<std::string>{"ERROR: Failure saving Hullform to " + path + ". " + c.reason});
        // No case creates this file, so its absence shows that the check refuses the save without
        // leaving a partial file.
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// Names are written unescaped and read word by word up to an end tag, so a name holding that tag
// would end early and spill the rest into the block. The writer refuses the end tags of hull,
// appendage and section names at any level, not just the name's own. A tab parts words too, which
// is why "H\t</HULL_NAME>" is refused; the log shows the tab as a question mark.
TEST_F(HullFileTest, NamesThatWouldEndTheirBlockAndBadDensitiesAreNotSaved) {
    struct Case {
        const char* what;
        std::function<void(Hullform&)> spoil;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"frame name", [](Hullform& h) { modeltest::Appendages(h)[0].EditFrame(core::FrameIndex(0)).name = "Stn 1 </SECTION_NAME> </SECTION>"; },
         "The name \"Stn 1 </SECTION_NAME> </SECTION>\" holds the word </SECTION_NAME>, which ends a name in the hull "
         "file"},
        {"appendage name", [](Hullform& h) { modeltest::Appendages(h)[0].name = "B </APPENDAGE_NAME> </APPENDAGE>"; },
         "The name \"B </APPENDAGE_NAME> </APPENDAGE>\" holds the word </APPENDAGE_NAME>, which ends a name in the "
         "hull file"},
        {"hull name", [](Hullform& h) { h.name = "H\t</HULL_NAME>"; },
         "The name \"H?</HULL_NAME>\" holds the word </HULL_NAME>, which ends a name in the hull file"},
        {"another level's end tag", [](Hullform& h) { modeltest::Appendages(h)[0].EditFrame(core::FrameIndex(0)).name = "x </HULL_NAME>"; },
         "The name \"x </HULL_NAME>\" holds the word </HULL_NAME>, which ends a name in the hull file"},
        {"zero density", [](Hullform& h) { h.waterDensity = 0; }, "The density 0 is not above 0"},
        {"negative density", [](Hullform& h) { h.waterDensity = -1.025; }, "The density -1.025 is not above 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hullform h(dir_.File("Korvelo.log"));
        MakeOriginalHull(h);
        const std::string path = dir_.File("names.hll");
        // A good save comes first, so that the refused one has an earlier file to preserve.
        ASSERT_TRUE(h.SaveHullFile(path));
        const std::string old = ReadBytes(path);
        c.spoil(h);
        const std::size_t before = h.log.Lines().size();
        EXPECT_FALSE(h.SaveHullFile(path));
        EXPECT_EQ(LinesSince(h, before),
                  std::vector<std::string>{"ERROR: Failure saving Hullform to " + path + ". " + c.reason});
        EXPECT_EQ(ReadBytes(path), old);
    }
    // Tags inside a name that end nothing there save and read back equal.
    Hullform h(dir_.File("Korvelo.log"));
    MakeOriginalHull(h);
    // Block tags inside a name are harmless because a name reader looks for name end tags alone.
    // "</SECTION_NAMES>" differs from the real tag by one letter and must not match as a prefix.
    modeltest::Appendages(h)[0].EditFrame(core::FrameIndex(0)).name = "Stn 1 </SECTION> <SECTION> </OFFSETS> 5";
    modeltest::Appendages(h)[0].name = "B </APPENDAGE> </SECTION_NAMES> <APPENDAGE_NAME>";
    h.name = "<HULL> </HULL> & <";
    const std::string path = dir_.File("tags.hll");
    ASSERT_TRUE(h.SaveHullFile(path));
    Hullform back(dir_.File("back.log"));
    ASSERT_TRUE(back.OpenHullFile(path));
    EXPECT_EQ(back.name, h.name);
    ASSERT_EQ(back.Appendages().size(), h.Appendages().size());
    EXPECT_EQ(back.Appendages()[0].name, h.Appendages()[0].name);
    EXPECT_EQ(back.Appendages()[0].Frames().size(), h.Appendages()[0].Frames().size());
    EXPECT_EQ(back.Appendages()[0].Frames()[0].name, h.Appendages()[0].Frames()[0].name);
    EXPECT_EQ(back.Appendages()[0].Frames()[0].GetY(), h.Appendages()[0].Frames()[0].GetY());
    EXPECT_EQ(back.Appendages()[0].Frames()[0].Xs(), h.Appendages()[0].Frames()[0].Xs());
}

// The reader collects a name's words and joins them with one blank. Thus "  two  blanks\tand a tab
// " loses its outer blanks and its tab, a name written over two lines becomes "line break", and a
// name of blanks becomes empty. Saving accepts these names, so the change is seen on reopening,
// not in the saved hull.
TEST_F(HullFileTest, NamesComeBackAsWordsJoinedBySingleBlanks) {
    const std::pair<const char*, const char*> cases[] = {
        {"Blank Hullform", "Blank Hullform"},
        {"  two  blanks\tand a tab  ", "two blanks and a tab"},
        {"line\r\nbreak", "line break"},
        {"   ", ""},
        {"", ""},
    };
    for (const auto& [written, read] : cases) {
        Hullform h(dir_.File("Korvelo.log"));
        h.name = written;
        Appendage a;
        a.name = written;
        a.InsertSection(MakeFrame(0, {}, written));
        modeltest::Appendages(h).push_back(a);
        const std::string path = dir_.File("names.hll");
        ASSERT_TRUE(h.SaveHullFile(path));
        Hullform back(dir_.File("back.log"));
        ASSERT_TRUE(back.OpenHullFile(path));
        EXPECT_EQ(back.name, read);
        ASSERT_EQ(back.Appendages().size(), 1u);
        EXPECT_EQ(back.Appendages()[0].name, read);
        ASSERT_EQ(back.Appendages()[0].Frames().size(), 1u);
        EXPECT_EQ(back.Appendages()[0].Frames()[0].name, read);
    }
}

TEST_F(HullFileTest, SuccessfulOpenLogsTheNoteAndTheSummary) {
    Hullform h(dir_.File("Korvelo.log"));
    MakeExampleHull(h);
    const std::string path = dir_.File("example.hll");
    ASSERT_TRUE(h.SaveHullFile(path));
    Hullform back(dir_.File("back.log"));
    // Differs from the file's 10, so the last check shows that opening really set the mark.
    back.fwdMarkY = 99;
    const std::size_t before = back.log.Lines().size();
    ASSERT_TRUE(back.OpenHullFile(path));
    const auto lines = LinesSince(back, before);
    // The total pins the length of the whole summary; the lines after the fifth are not compared
    // one by one.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "NOTE: Hullform opened at " + path);
    EXPECT_EQ(lines[1], std::string(66, '-'));
    EXPECT_EQ(lines[2], "NOTE: Hull name - Test");
    EXPECT_EQ(lines[3], "NOTE: Appendage Count: 1");
    EXPECT_EQ(lines[4], "NOTE: Total Number of Offset pairs - 2");
    EXPECT_EQ(back.fwdMarkY, 10);
}

// Names of megabytes cost the log what QuoteForLog keeps of them: opening a hull, a GF
// export it refuses and hydrostatics it cannot give log as many bytes for a name four
// times as long.
TEST_F(HullFileTest, LogLinesCarryWhatQuoteForLogKeepsOfAName) {
    struct Case {
        const char* what;
        std::function<void(Hullform&, const std::string&)> run;
    };
    const Case cases[] = {
        {"open", [&](Hullform& h, const std::string& path) { ASSERT_TRUE(h.OpenHullFile(path)); }},
        {"GF export of too many frames", [&](Hullform& h, const std::string& path) {
             ASSERT_TRUE(h.OpenHullFile(path));
             // Two refusals are logged here: one with an added appendage that has the long name
             // but no frames, and one after the appendages have been cleared.
             Appendage empty;
             empty.name = h.name;
             h.AppendAppendage(empty);
             ASSERT_FALSE(h.ExportGfFile(path + ".gf"));
             modeltest::Appendages(h).clear();
             ASSERT_FALSE(h.ExportGfFile(path + ".gf"));
         }},
        {"hydrostatics of frames out of order", [&](Hullform& h, const std::string& path) {
             ASSERT_TRUE(h.OpenHullFile(path));
             core::Section later;
             // AppendFrame puts this frame last although its Y of -5 lies before the 2.5 of the
             // frame already there. The hull is then out of order and hydrostatics must be
             // refused.
             later.SetY(-5);
             for (int k = 0; k < 3; ++k) later.AddOffset(k, k % 2);
             h.EditAppendage(core::AppendageIndex{0}).AppendFrame(std::move(later));
             core::HydroData r;
             ASSERT_FALSE(h.GetHydroStatics(0.1, 0, r, false));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Returns the bytes logged by one run. Because the lambda returns a value, ASSERT, which
        // expands to a bare return, cannot be used in it. The log, hull and target names are the
        // same on each call, since the logged path would otherwise change the count by itself.
        auto logged = [&](std::size_t length) {
            std::string name = "Keel";
            while (name.size() < length) name += " Chine";
            Hullform h(dir_.File("huge.log"));
            MakeExampleHull(h);
            h.name = name;
            h.EditAppendage(core::AppendageIndex{0}).name = name;
            h.EditAppendage(core::AppendageIndex{0}).EditFrame(core::FrameIndex(0)).name = name;
            const std::string path = dir_.File("huge.hll");
            EXPECT_TRUE(h.SaveHullFile(path));
            Hullform back(dir_.File("back.log"));
            const std::size_t before = back.log.Lines().size();
            c.run(back, path);
            std::size_t bytes = 0;
            for (const std::string& line : LinesSince(back, before)) bytes += line.size();
            return bytes;
        };
        // Compares names of about 1 MiB and 4 MiB. Equal totals show that no log line grows with
        // the name; the bound of 4000 bytes also rules out a large fixed cut.
        const std::size_t small = logged(std::size_t{1} << 20), large = logged(std::size_t{4} << 20);
        EXPECT_EQ(large, small);
        EXPECT_LT(large, 4000u);
    }
    EXPECT_EQ(core::CutForLog("Test"), "Test");
    EXPECT_EQ(core::CutForLog(std::string(50, 'a')), std::string(40, 'a') + "...");
    EXPECT_EQ(core::QuoteForLog(std::string(50, 'a')), "\"" + std::string(40, 'a') + "...\"");
}

// --- files written by hand ------------------------------------------------------

namespace {

// The example file with its first `from` replaced by `to`.
std::string Edited(const std::string& from, const std::string& to) {
    std::string text = Joined(kExampleLines);
    const std::size_t at = text.find(from);
    // EXPECT instead of ASSERT because the function returns a value. Without a match the text goes
    // out unedited, and the recorded failure names the search text that went stale.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The example file cut just after the first `marker`.
std::string CutAfter(const std::string& marker) {
    const std::string text = Joined(kExampleLines);
    const std::size_t at = text.find(marker);
    EXPECT_NE(at, std::string::npos) << marker;
    return text.substr(0, at + marker.size());
}

}  // namespace

// Each case damages the example in one place and states the exact reason. The reader must build
// the new hull aside and hand it over at the end, since even a file cut just before </HULL> has to
// leave the old hull whole.
TEST_F(HullFileTest, BadFilesFailWithOneLineAndLeaveTheHull) {
    struct Case {
        const char* what;
        std::string text;
        std::string reason;  // after "ERROR: Failure opening Hullform at <path>. "
    };
    std::string binary;
    // 131 is odd, so each run of 256 bytes holds every byte value once, and the loop makes 16 such
    // runs. Neighbouring bytes always differ, so the double L of <HULL> cannot appear by chance.
    for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 131 + 7) % 256));
    // Reasons name the innermost open block. Before a name has been read the starting name stands
    // in, so a cut inside <SECTION_NAME> speaks of section "Blank" while a later cut says "F1".
    // Offset errors count pairs from 1: with a count of 3 and two pairs present, offset 3 finds
    // "</OFFSETS>". The case with 4294967295 must fail at that same third pair, so the count may
    // not be used to reserve memory up front.
    const std::vector<Case> cases = {
        {"empty", "", "Not a hull file: no <HULL> tag"},
        {"blanks only", " \r\n\t\r\n", "Not a hull file: no <HULL> tag"},
        {"binary", binary, "Not a hull file: no <HULL> tag"},
        {"tags without <HULL>", Edited("<HULL>\r\n", ""), "Not a hull file: no <HULL> tag"},
        {"cut inside the hull name", CutAfter("Test"), "File ends inside <HULL_NAME>"},
        {"cut after a hull value", CutAfter("<DENSITY> 1.025"), "File ends before </HULL>"},
        {"cut after a value tag", CutAfter("<DENSITY>"),
         "Expected a number after <DENSITY> but found the end of the file"},
        {"cut inside the appendage name", CutAfter("Keel"), "File ends inside <APPENDAGE_NAME> in appendage \"Blank Name\""},
        {"cut inside the appendage block", CutAfter("<ACTIVE> 1 </ACTIVE>\r\n"),
         "File ends inside appendage \"Keel\""},
        {"cut inside the section name", CutAfter("F1"),
         "File ends inside <SECTION_NAME> in section \"Blank\" of appendage \"Keel\""},
        {"cut inside the section block", CutAfter("</YCOORD>"),
         "File ends inside section \"F1\" of appendage \"Keel\""},
        {"cut inside the offsets", CutAfter("0.5 -0."),
         "File ends inside section \"F1\" of appendage \"Keel\""},
        {"cut after </OFFSETS>", CutAfter("</OFFSETS>"), "File ends inside section \"F1\" of appendage \"Keel\""},
        {"cut after </SECTION>", CutAfter("</SECTION>\r\n"), "File ends inside appendage \"Keel\""},
        {"cut between the appendage and </HULL>", CutAfter("</APPENDAGE>\r\n"), "File ends before </HULL>"},
        {"density not a number", Edited("1.025", "heavy"),
         "Expected a number after <DENSITY> but found \"heavy\""},
        {"draught mark not a number", Edited("<MID_DRAUGHT_MARK> 5", "<MID_DRAUGHT_MARK> ,5"),
         "Expected a number after <MID_DRAUGHT_MARK> but found \",5\""},
        {"overflowing number", Edited("<FP> 10", "<FP> 1e999"),
         "Expected a number after <FP> but found \"1e999\""},
        {"Y not a number", Edited("2.5", "abc"),
         "Expected a number after <YCOORD> but found \"abc\" in section \"F1\" of appendage \"Keel\""},
        {"offset not a number", Edited("0.5 -0.25", "0.5 x"),
         "Expected offset 2 of 2 after <OFFSETS> but found \"x\" in section \"F1\" of appendage \"Keel\""},
        {"fewer pairs than the count", Edited("<OFFSET_COUNT> 2", "<OFFSET_COUNT> 3"),
         "Expected offset 3 of 3 after <OFFSETS> but found \"</OFFSETS>\" in section \"F1\" of appendage \"Keel\""},
        {"offset count smaller than the pairs", Edited("<OFFSET_COUNT> 2", "<OFFSET_COUNT> 1"),
         "Expected </OFFSETS> after 1 offset, as <OFFSET_COUNT> says, but found \"0.5\" in section \"F1\" of "
         "appendage \"Keel\""},
        {"offsets without a count", Edited("<OFFSET_COUNT> 2 </OFFSET_COUNT>\r\n", ""),
         "Expected <OFFSET_COUNT> before the offsets, but <OFFSETS> is followed by \"0\" in section \"F1\" of "
         "appendage \"Keel\""},
        {"frame name holding another block's name end", Edited("F1", "F1 </HULL_NAME>"),
         "The name \"F1 </HULL_NAME>\" holds the word </HULL_NAME>, which ends a name in the hull file in section "
         "\"Blank\" of appendage \"Keel\""},
        {"appendage name holding a frame's name end", Edited("Keel", "Keel </SECTION_NAME>"),
         "The name \"Keel </SECTION_NAME>\" holds the word </SECTION_NAME>, which ends a name in the hull file in "
         "appendage \"Blank Name\""},
        {"hull name holding an appendage's name end", Edited("Test\r\n", "Test </APPENDAGE_NAME>\r\n"),
         "The name \"Test </APPENDAGE_NAME>\" holds the word </APPENDAGE_NAME>, which ends a name in the hull file"},
        {"density with a decimal comma", Edited("1.025", "1,025"),
         "Expected a number after <DENSITY> but found \"1,025\""},
        {"density with letters after it", Edited("1.025", "1.025abc"),
         "Expected a number after <DENSITY> but found \"1.025abc\""},
        {"offset glued to a word", Edited("0.5 -0.25", "0.5 -0.25cm"),
         "Expected offset 2 of 2 after <OFFSETS> but found \"-0.25cm\" in section \"F1\" of appendage \"Keel\""},
        {"zero density", Edited("1.025", "0"), "The density after <DENSITY> must be above 0 but is 0"},
        {"negative density", Edited("1.025", "-1.5"), "The density after <DENSITY> must be above 0 but is -1.5"},
        {"huge offset count", Edited("<OFFSET_COUNT> 2", "<OFFSET_COUNT> 4294967295"),
         "Expected offset 3 of 4294967295 after <OFFSETS> but found \"</OFFSETS>\" in section \"F1\" of "
         "appendage \"Keel\""},
        {"count beyond 32 bits", Edited("<OFFSET_COUNT> 2", "<OFFSET_COUNT> 99999999999"),
         "Expected a count after <OFFSET_COUNT> but found \"99999999999\" in section \"F1\" of appendage \"Keel\""},
        {"negative count", Edited("<OFFSET_COUNT> 2", "<OFFSET_COUNT> -2"),
         "Expected a count after <OFFSET_COUNT> but found \"-2\" in section \"F1\" of appendage \"Keel\""},
        {"fractional count", Edited("<SECTION_COUNT> 1", "<SECTION_COUNT> 1.5"),
         "Expected a count after <SECTION_COUNT> but found \"1.5\" in appendage \"Keel\""},
        {"flag other than 0 or 1", Edited("<ACTIVE> 1", "<ACTIVE> 2"),
         "Expected 0 or 1 after <ACTIVE> but found \"2\" in appendage \"Keel\""},
        {"colour not a number", Edited("<APPENDAGE_COLOUR> 255", "<APPENDAGE_COLOUR> red"),
         "Expected a colour after <APPENDAGE_COLOUR> but found \"red\" in appendage \"Keel\""},
        {"colour beyond 32 bits", Edited("<APPENDAGE_COLOUR> 255", "<APPENDAGE_COLOUR> 4294967296"),
         "Expected a colour after <APPENDAGE_COLOUR> but found \"4294967296\" in appendage \"Keel\""},
        {"binary inside a block", CutAfter("<SECTION_NAME>") + "\r\n" + binary,
         "File ends inside <SECTION_NAME> in section \"Blank\" of appendage \"Keel\""},
        // Numbers that are not finite are no values of the model.
        {"density nan", Edited("1.025", "nan"), "Expected a number after <DENSITY> but found \"nan\""},
        {"AP inf", Edited("<AP> 0", "<AP> inf"), "Expected a number after <AP> but found \"inf\""},
        {"FP -inf", Edited("<FP> 10", "<FP> -inf"), "Expected a number after <FP> but found \"-inf\""},
        {"forward mark NaN", Edited("<FWD_DRAUGHT_MARK> 10", "<FWD_DRAUGHT_MARK> NaN"),
         "Expected a number after <FWD_DRAUGHT_MARK> but found \"NaN\""},
        {"mid mark infinity", Edited("<MID_DRAUGHT_MARK> 5", "<MID_DRAUGHT_MARK> infinity"),
         "Expected a number after <MID_DRAUGHT_MARK> but found \"infinity\""},
        {"aft mark nan", Edited("<AFT_DRAUGHT_MARK> 0", "<AFT_DRAUGHT_MARK> nan"),
         "Expected a number after <AFT_DRAUGHT_MARK> but found \"nan\""},
        {"Y nan", Edited("2.5", "nan"),
         "Expected a number after <YCOORD> but found \"nan\" in section \"F1\" of appendage \"Keel\""},
        {"offset X inf", Edited("<OFFSETS>\r\n0 0", "<OFFSETS>\r\ninf 0"),
         "Expected offset 1 of 2 after <OFFSETS> but found \"inf\" in section \"F1\" of appendage \"Keel\""},
        {"offset Z nan", Edited("0.5 -0.25", "0.5 nan"),
         "Expected offset 2 of 2 after <OFFSETS> but found \"nan\" in section \"F1\" of appendage \"Keel\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hullform h(dir_.File("Korvelo.log"));
        MakeOriginalHull(h);
        const HullState original(h);
        const std::string path = dir_.File("bad.hll");
        WriteBytes(path, c.text);
        const std::size_t before = h.log.Lines().size();
        EXPECT_FALSE(h.OpenHullFile(path));
        ExpectHullIs(h, original);
        const auto lines = LinesSince(h, before);
        // Checked with ASSERT because lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "ERROR: Failure opening Hullform at " + path + ". " + c.reason);
    }
}

// Turning by 17 and then by -17 degrees through arithmetic alone would leave rounding errors. An
// exact match therefore needs the upright offsets to be kept somewhere in the hull, and a failed
// open must not drop them.
TEST_F(HullFileTest, FailedOpenKeepsTheWayBackFromAHeel) {
    Hullform h(dir_.File("Korvelo.log"));
    MakeOriginalHull(h);
    const HullState upright(h);
    ASSERT_TRUE(h.Rotate(core::Degrees{17}));
    const HullState heeled(h);
    const std::string path = dir_.File("bad.hll");
    // The <HULL> tag is valid and the error comes at the density, so this open fails after reading
    // has begun, not at the first look.
    WriteBytes(path, "<HULL> <DENSITY> heavy </HULL>");
    EXPECT_FALSE(h.OpenHullFile(path));
    ExpectHullIs(h, heeled);
    // Heeling back by the same angle still restores the upright offsets exactly.
    ASSERT_TRUE(h.Rotate(core::Degrees{-17}));
    ExpectHullIs(h, upright);
}

// A missing file, a folder and an endless device all get the same reason. The device must be
// turned away before reading, as a reader that looks for its end would not return.
TEST_F(HullFileTest, FileThatCannotBeOpenedLeavesTheHull) {
    Hullform h(dir_.File("Korvelo.log"));
    MakeOriginalHull(h);
    const HullState original(h);
    // A folder, and a device that would never end.
    for (const std::string& path : {dir_.File("missing.hll"), dir_.path().string(), std::string("/dev/zero")}) {
        const std::size_t before = h.log.Lines().size();
        EXPECT_FALSE(h.OpenHullFile(path));
        ExpectHullIs(h, original);
        EXPECT_EQ(LinesSince(h, before),
                  std::vector<std::string>{"ERROR: Failure opening Hullform at " + path + ". Unable to obtain file handle"});
    }
}

TEST_F(HullFileTest, FileTooLargeToBeAHullIsRefusedUnread) {
    Hullform h(dir_.File("Korvelo.log"));
    MakeOriginalHull(h);
    const HullState original(h);
    const std::string path = dir_.File("huge.hll");
    WriteBytes(path, "<HULL>");
    // One byte more than 2^30 gives the 1073741825 in the expected message. Extending the file
    // this way lets the file system leave the gap unallocated, so the test needs little disk
    // space.
    std::filesystem::resize_file(path, (std::uintmax_t{1} << 30) + 1);  // sparse
    const std::size_t before = h.log.Lines().size();
    EXPECT_FALSE(h.OpenHullFile(path));
    ExpectHullIs(h, original);
    EXPECT_EQ(LinesSince(h, before),
              std::vector<std::string>{"ERROR: Failure opening Hullform at " + path +
                                       ". File is too large: 1073741825 bytes"});
}

// Pins the lenient side of the reader: which departures from the written form are accepted and
// what value results. Each case opens over the original hull, whose values differ from the
// example's, so a check can tell whether a value was read, reset or kept.
TEST_F(HullFileTest, OddButReadableFilesOpenAsTheFormatSays) {
    struct Case {
        const char* what;
        std::string text;
        std::function<void(const Hullform&)> check;
    };
    // The return type is spelled out because a lambda would otherwise return a copy of the frame.
    // at throws when the appendage or frame is missing, which GoogleTest reports as a failure.
    auto frameOf = [](const Hullform& h) -> const Section& { return h.Appendages().at(0).Frames().at(0); };
    // Words are parted by blanks, so "<DENSITY>1.025</DENSITY>" is one word that matches no tag;
    // the density is then missing and becomes 1.0. In "1.5</DENSITY>" the number may stop at "<",
    // so 1.5 is read. <APPENDAGE_COUNT> is not enforced: 5 is accepted with one appendage present.
    const std::vector<Case> cases = {
        {"line feeds alone and tabs", Joined(kExampleLines, "\n\t"),
         [&](const Hullform& h) {
             EXPECT_EQ(h.name, "Test");
             EXPECT_EQ(fixtures::OffsetsOf(frameOf(h)), (fixtures::Offsets{{0, 0}, {0.5, -0.25}}));
         }},
        {"value glued to its tag", Edited("<DENSITY> 1.025 </DENSITY>", "<DENSITY>1.025</DENSITY>"),
         [](const Hullform& h) { EXPECT_EQ(h.waterDensity, 1.0); }},
        {"value glued to its end tag", Edited("<DENSITY> 1.025 </DENSITY>", "<DENSITY> 1.5</DENSITY>"),
         [](const Hullform& h) { EXPECT_EQ(h.waterDensity, 1.5); }},
        {"appendage count that disagrees", Edited("<APPENDAGE_COUNT> 1", "<APPENDAGE_COUNT> 5"),
         [](const Hullform& h) { EXPECT_EQ(h.Appendages().size(), 1u); }},
        {"no offset count and no offsets", Edited("<OFFSET_COUNT> 2 </OFFSET_COUNT>\r\n<OFFSETS>\r\n0 0\r\n0.5 -0.25", "<OFFSETS>"),
         [&](const Hullform& h) { EXPECT_EQ(frameOf(h).GetOffsetCount(), 0u); }},
        {"empty hull name", Edited("Test\r\n", ""), [](const Hullform& h) { EXPECT_EQ(h.name, ""); }},
        {"negative colour", Edited("<APPENDAGE_COLOUR> 255", "<APPENDAGE_COLOUR> -1"),
         [](const Hullform& h) { EXPECT_EQ(h.Appendages().at(0).colour, 0xFFFFFFFFu); }},
        {"unsigned system colour", Edited("<APPENDAGE_COLOUR> 255", "<APPENDAGE_COLOUR> 2147483653"),
         [](const Hullform& h) { EXPECT_EQ(h.Appendages().at(0).colour, 0x80000005u); }},
        {"no draught marks", Edited("<FWD_DRAUGHT_MARK> 10 </FWD_DRAUGHT_MARK>", ""),
         [](const Hullform& h) {
             EXPECT_EQ(h.fwdMarkY, 20);  // kept from the hull before
             EXPECT_EQ(h.midMarkY, 5);
         }},
        {"missing values take Clear's", Edited("<DENSITY> 1.025 </DENSITY>\r\n<AP> 0 </AP>\r\n<FP> 10 </FP>", ""),
         [](const Hullform& h) {
             // The hull held density 1.1, ap -1 and fp 21 before, so these three are reset, unlike
             // the draught marks, which keep their old value when the file has none. A new
             // Hullform starts at density 1.025, so the 1.0 does not come from there either.
             EXPECT_EQ(h.waterDensity, 1.0);
             EXPECT_EQ(h.ap, 0);
             EXPECT_EQ(h.fp, 0);
         }},
        {"second density overrides", Edited("<AP>", "<DENSITY> 2 </DENSITY> <AP>"),
         [](const Hullform& h) { EXPECT_EQ(h.waterDensity, 2); }},
        {"tags of another level are skipped", Edited("<AP>", "<ACTIVE> 0 <YCOORD> 7 <SECTION> <AP>"),
         [](const Hullform& h) {
             // <ACTIVE>, <YCOORD> and <SECTION> have no meaning directly under the hull. They and
             // their loose values are passed over until <AP>, which is still read, and no extra
             // appendage appears.
             EXPECT_EQ(h.ap, 0);
             EXPECT_EQ(h.Appendages().size(), 1u);
         }},
        {"second <OFFSETS> appends", Edited("</OFFSETS>", "</OFFSETS> <OFFSETS> 7 8 9 10"),
         [&](const Hullform& h) {
             // The count of 2 applies to the second block as well: 7 8 and 9 10 are two pairs.
             // That block has no </OFFSETS> of its own and is closed by </SECTION>.
             EXPECT_EQ(fixtures::OffsetsOf(frameOf(h)), (fixtures::Offsets{{0, 0}, {0.5, -0.25}, {7, 8}, {9, 10}}));
         }},
        {"extents rebuilt from the offsets", Edited("0 0\r\n0.5 -0.25", "0.5 -0.25\r\n-1 3"),
         [&](const Hullform& h) {
             const Section& s = frameOf(h);
             // The first pair gives the largest X and the smallest Z, the second the other two, so
             // extents taken from one pair alone would fail.
             EXPECT_EQ(s.GetMaxX(), 0.5);
             EXPECT_EQ(s.GetMinX(), -1);
             EXPECT_EQ(s.GetMaxZ(), 3);
             EXPECT_EQ(s.GetMinZ(), -0.25);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hullform h(dir_.File("Korvelo.log"));
        MakeOriginalHull(h);
        const std::string path = dir_.File("odd.hll");
        WriteBytes(path, c.text);
        const std::size_t before = h.log.Lines().size();
        ASSERT_TRUE(h.OpenHullFile(path));
        EXPECT_EQ(LinesSince(h, before).at(0), "NOTE: Hullform opened at " + path);
        c.check(h);
    }
}

// Frames are placed by Y as they are read. C repeats the Y of A, which is no longer last, and is
// dropped; D repeats the Y of B, which is last, and goes in after it. A dropped frame does not
// fail the open.
TEST_F(HullFileTest, FrameThatCannotBePlacedIsDroppedWithAWarning) {
    // Builds one section on a single line. The X value differs per frame, so offsets can be traced
    // to the frame they came from.
    auto section = [](const std::string& name, const std::string& y, const std::string& x) {
        return "<SECTION> <SECTION_NAME> " + name + " </SECTION_NAME> <YCOORD> " + y +
               " </YCOORD> <OFFSET_COUNT> 1 </OFFSET_COUNT> <OFFSETS> " + x + " 0 </OFFSETS> </SECTION>\n";
    };
    const std::string text = "<HULL> <APPENDAGE> <APPENDAGE_NAME> Skeg </APPENDAGE_NAME>\n" + section("A", "1", "10") +
                             section("B", "3", "30") + section("C", "1", "11") + section("D", "3", "31") +
                             "</APPENDAGE> </HULL>\n";
    const std::string path = dir_.File("repeat.hll");
    WriteBytes(path, text);
    Hullform h(dir_.File("Korvelo.log"));
    const std::size_t before = h.log.Lines().size();
    ASSERT_TRUE(h.OpenHullFile(path));
    ASSERT_EQ(h.Appendages().size(), 1u);
    const auto& frames = h.Appendages()[0].Frames();
    ASSERT_EQ(frames.size(), 3u);  // D follows B, the last frame, at the same Y
    EXPECT_EQ(frames[0].name, "A");
    EXPECT_EQ(frames[1].name, "B");
    EXPECT_EQ(frames[2].name, "D");
    EXPECT_EQ(frames[2].Xs().at(0), 31);
    const auto lines = LinesSince(h, before);
    // The summary follows these two lines, so more are allowed. The warning must come before the
    // note that the hull was opened.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "WARNING: Dropped frame \"C\" of appendage \"Skeg\": Y=1 repeats the Y of an earlier frame");
    EXPECT_EQ(lines[1], "NOTE: Hullform opened at " + path);
}

// --- fuzzing ----------------------------------------------------------------------

namespace {

// Applies one to five random edits to a valid file. Lengths change from edit to edit, so each
// position is drawn from the text as it stands at that moment.
std::string Mutate(const std::string& valid, std::mt19937& rng) {
    static const char* const words[] = {"<HULL>", "</HULL>", "<APPENDAGE>", "</APPENDAGE>", "<SECTION>",
                                        "</SECTION>", "<OFFSETS>", "</OFFSETS>", "<OFFSET_COUNT>",
                                        "<HULL_NAME>", "</HULL_NAME>", "<SECTION_NAME>", "<YCOORD>",
                                        "<APPENDAGE_COLOUR>", "-1", "4294967295", "1e999", "nan", "-0",
                                        "x", "\n", " ", "\r"};
    std::string text = valid;
    // Both ends are included: pick(n) can return n itself. That is why the word list is indexed
    // with its size less one and why pick(5) reaches six branches.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n)(rng); };
    const int edits = 1 + static_cast<int>(pick(4));
    for (int e = 0; e < edits; ++e) {
        // May equal the text's length. That is a valid place to insert, erase or cut, but not to
        // overwrite, hence the checks in the first and last branches.
        const std::size_t at = pick(text.size());
        switch (pick(5)) {
            case 0:  // flip a byte
                if (at < text.size()) text[at] = static_cast<char>(pick(255));
                break;
            case 1:  // delete a run
                text.erase(at, pick(40));
                break;
            case 2:  // duplicate a run
                // substr accepts a start at the very end and gives an empty string, and it clips a
                // run that goes past the end. The two picks are arguments of one call, whose order
                // the compiler chooses, so builds may differ in the texts they produce.
                text.insert(at, text.substr(pick(text.size()), pick(200)));
                break;
            case 3:  // insert a word of the format
                // The blanks on both sides make the word stand alone; without them it would mostly
                // fuse with its neighbours and stop being a tag or a number.
                text.insert(at, std::string(" ") + words[pick(std::size(words) - 1)] + " ");
                break;
            case 4:  // cut short
                text.resize(at);
                break;
            default:  // a digit for a digit
                // Overwrites whatever byte is at the position with 0 to 9, so besides changing
                // numbers it can also break a tag.
                if (at < text.size()) text[at] = static_cast<char>('0' + pick(9));
        }
    }
    return text;
}

}  // namespace

// Whatever the file, opening must end in one of two states: success with a sound model, or failure
// with one log line and the hull untouched. The hull is carried from case to case, so a later file
// meets whatever the last successful open left behind.
TEST_F(HullFileTest, MutatedFilesNeverBreakTheReader) {
    Hullform source(dir_.File("source.log"));
    MakeExampleHull(source);
    for (int i = 0; i < 3; ++i) {
        Appendage a;
        a.name = "Body " + std::to_string(i);
        for (int f = 0; f < 4; ++f) a.InsertSection(MakeFrame(f, {{0, -1}, {f + 0.5, 0.1 * i}, {1e-7, 1234567}}));
        modeltest::Appendages(source).push_back(a);
    }
    const std::string validPath = dir_.File("valid.hll");
    ASSERT_TRUE(source.SaveHullFile(validPath));
    const std::string valid = ReadBytes(validPath);

    // Fixed, so that the case number in a failure message leads back to the same text when the
    // test runs again in the same build.
    std::mt19937 rng(20261210);
    Hullform h(dir_.File("Korvelo.log"));
    MakeOriginalHull(h);
    const std::string path = dir_.File("fuzz.hll");
    int opened = 0;
    for (int i = 0; i < 3000; ++i) {
        WriteBytes(path, Mutate(valid, rng));
        // Copied on each pass because an earlier success may have replaced the hull.
        const HullState before(h);
        const std::size_t lines = h.log.Lines().size();
        if (h.OpenHullFile(path)) {
            ++opened;
            for (double v : {h.waterDensity, h.ap, h.fp, h.fwdMarkY, h.midMarkY, h.aftMarkY})
                ASSERT_TRUE(std::isfinite(v)) << "case " << i;
            for (const Appendage& a : h.Appendages()) {
                // As many X as Z, Y ascending, every value finite.
                ASSERT_TRUE(foreign::SaneFrames(a)) << "case " << i;
            }
        } else {
            ASSERT_EQ(h.log.Lines().size(), lines + 1) << "case " << i;
            ASSERT_EQ(h.log.Lines().back().rfind("ERROR: Failure opening Hullform at ", 0), 0u);
            ExpectHullIs(h, before);
            // The ASSERTs inside ExpectHullIs return from that helper alone. This stops the test
            // at the first broken case instead of reporting thousands of follow-on failures.
            if (::testing::Test::HasFailure()) FAIL() << "case " << i;
        }
        // Puts back a hull that did not come from a file, with an appendage density of 2.5 that
        // the format cannot store, so later failures are checked against that as well.
        if (i % 200 == 0) MakeOriginalHull(h);
    }
    // The mutations must leave some files readable, or the test proves little.
    EXPECT_GT(opened, 100);
    // Both bounds matter: with nearly all 3000 files opening, the failure branch would hardly be
    // tested.
    EXPECT_LT(opened, 2900);
}

// Frames in any order, with repeated positions, are placed as one-by-one placing would
// place them (a repeat of an earlier frame's Y is dropped, one of the last frame's Y is
// kept after it), whatever the order and however many there are.
TEST_F(HullFileTest, FramesInAnyOrderArePlacedAsOneByOne) {
    std::mt19937 rng(17);
    struct Case {
        const char* what;
        std::vector<double> ys;
    };
    // Descending order means that each new frame belongs in front of those already placed. The
    // shuffled list draws 600 times from 200 positions, so at least 400 are repeats; steps of 0.25
    // are exact in binary, so equal positions compare equal. The raw generator output is used
    // because the standard fixes its sequence.
    std::vector<double> descending, shuffled;
    for (int k = 2000; k > 0; --k) descending.push_back(k * 0.5);
    for (int k = 0; k < 600; ++k) shuffled.push_back(static_cast<double>(rng() % 200) * 0.25);
    // The short list mixes both rules. After 1, 3, 3, 2, 3 the frames stand at 1, 2, 3, 3, 3; the
    // next 1 is dropped, 5 goes last, the 3 after it is dropped because 3 is no longer last, two
    // more 5s are kept, and 0 goes in front. Of eleven frames nine remain.
    const std::vector<Case> cases = {
        {"descending", descending},
        {"shuffled with repeats", shuffled},
        {"repeats of the last", {1, 3, 3, 2, 3, 1, 5, 3, 5, 5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = "<HULL> <APPENDAGE> <APPENDAGE_NAME> Body </APPENDAGE_NAME>\n";
        // Built alongside the text by calling InsertSection once per frame, as the reference the
        // reader has to match. Its false result marks a drop, and the count of these must equal
        // the number of warnings.
        Appendage expected;
        expected.name = "Body";
        std::size_t dropped = 0;
        for (std::size_t k = 0; k < c.ys.size(); ++k) {
            const std::string name = "F" + std::to_string(k);
            // The frame's running number is written as both its name and its X, so the comparison
            // shows which of several frames at one Y was kept.
            text += "<SECTION> <SECTION_NAME> " + name + " </SECTION_NAME> <YCOORD> " + core::ModelNumber(c.ys[k]) +
                    " </YCOORD> <OFFSET_COUNT> 1 </OFFSET_COUNT> <OFFSETS> " + std::to_string(k) +
                    " 0 </OFFSETS> </SECTION>\n";
            if (!expected.InsertSection(MakeFrame(c.ys[k], {{double(k), 0}}, name))) ++dropped;
        }
        text += "</APPENDAGE> </HULL>\n";
        const std::string path = dir_.File("order.hll");
        WriteBytes(path, text);
        Hullform h(dir_.File("Korvelo.log"));
        const std::size_t before = h.log.Lines().size();
        ASSERT_TRUE(h.OpenHullFile(path));
        const auto& frames = h.Appendages().at(0).Frames();
        ASSERT_EQ(frames.size(), expected.Frames().size());
        for (std::size_t k = 0; k < frames.size(); ++k) {
            EXPECT_EQ(frames[k].name, expected.Frames()[k].name) << k;
            EXPECT_EQ(frames[k].GetY(), expected.Frames()[k].GetY()) << k;
            EXPECT_EQ(frames[k].Xs(), expected.Frames()[k].Xs()) << k;
        }
        std::size_t warnings = 0;
        for (const std::string& line : LinesSince(h, before)) warnings += line.rfind("WARNING: Dropped frame", 0) == 0;
        EXPECT_EQ(warnings, dropped);
    }
}

// A save through a link whose target is yet to be made writes the target and keeps the link.
TEST_F(HullFileTest, SaveThroughALinkToAFileYetToBeMadeWritesTheTarget) {
    Hullform h(dir_.File("Korvelo.log"));
    MakeExampleHull(h);
    const std::string target = dir_.File("target.hll"), link = dir_.File("link.hll");
    // The link text is relative and is resolved from the link's own folder, so it points at
    // target, which does not exist yet.
    std::filesystem::create_symlink("target.hll", link);
    ASSERT_TRUE(h.SaveHullFile(link));
    // A save that renames a finished file onto the given path would replace the link itself. The
    // link must still be there and the bytes must be in the target.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), Joined(kExampleLines));
}

// A frame left out of order, as Add Frame leaves "New Section" at Y 0 after the last
// frame, here on Y 0 that another frame holds: every writer puts the frames in ascending
// Y, so that each reader, which places frames by Y and drops one repeating an earlier Y,
// gets every frame back.
TEST(FramesOutOfOrder, EveryWriterGivesEveryFrameBack) {
    fixtures::TempHull t;
    const fixtures::Offsets box = {{-1, 0}, {1, 0}, {1, 1}, {-1, 1}};
    Appendage a;
    a.name = "Body";
    // SetFrames stores the frames in the order given. InsertSection would not do here: the last
    // frame repeats the Y of "A", which is not the last frame by then, so it would be dropped.
    modeltest::SetFrames(a, {MakeFrame(0, box, "A"), MakeFrame(2, box, "B"), MakeFrame(0, {{-2, 0}, {2, 0}, {2, 3}, {-2, 3}}, "New")});
    struct Case {
        const char* what;
        std::function<core::Result(const std::string&)> write;
        std::function<core::Result(Hullform&, const std::string&)> read;
    };
    // Each pair writes the same appendage and reads it back in one format. The hull and GF writers
    // take it from the hull, so it is put there first; the appendage writer is called on it
    // directly.
    const Case cases[] = {
        {"hull file",
         [&](const std::string& p) {
             modeltest::Appendages(t.hull) = {a};
             return t.hull.SaveHullFile(p);
         },
         [](Hullform& h, const std::string& p) { return h.OpenHullFile(p); }},
        {"appendage file", [&](const std::string& p) { return a.SaveAppFile(p); },
         [](Hullform& h, const std::string& p) { return h.ImportAppFile(p); }},
        {"GF file",
         [&](const std::string& p) {
             modeltest::Appendages(t.hull) = {a};
             return t.hull.ExportGfFile(p);
         },
         [](Hullform& h, const std::string& p) { return h.ImportGfFile(p, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = t.dir.File("out-of-order");
        const core::Result written = c.write(path);
        ASSERT_TRUE(written) << written.Reason();
        fixtures::TempHull back;
        // Empties the hull so that the import cases, too, end with exactly one appendage.
        back.hull.Clear();
        const std::size_t mark = back.hull.log.Lines().size();
        const core::Result read = c.read(back.hull, path);
        ASSERT_TRUE(read) << read.Reason();
        // A dropped frame is announced by a warning, so none may appear.
        for (const std::string& line : LinesSince(back.hull.log, mark)) EXPECT_NE(line.rfind("WARNING: ", 0), 0u) << line;
        ASSERT_EQ(back.hull.Appendages().size(), 1u);
        const Appendage& r = back.hull.Appendages()[0];
        ASSERT_EQ(r.Frames().size(), 3u);
        EXPECT_TRUE(r.FramesAscend());
        // Sorting by Y must keep the order of equals: "A" with height 1, then "New" with height 3,
        // then "B" at Y 2. With the two frames at 0 side by side, the second repeats the last Y
        // when it is read and is therefore kept. Height tells them apart, since names are not
        // compared here.
        const double ys[] = {0, 0, 2};
        const double maxZ[] = {1, 3, 1};
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(r.Frames()[k].GetY(), ys[k], 1e-5) << k;
            EXPECT_NEAR(r.Frames()[k].GetMaxZ(), maxZ[k], 1e-5) << k;
        }
    }
}
