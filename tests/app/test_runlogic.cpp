// The calculation runs' logic without windows: inputs, counts, headers and rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "Hulls.h"
#include "support/ModelAccess.h"
#include "app/RunLogic.h"
#include "base/StrUtils.h"
#include "core/DraughtSearch.h"
#include "core/HydroData.h"
#include "support/TestSupport.h"

using namespace app::runs;

namespace {

// What a check said: "" when it took the input, its refusal otherwise.
template <class R> std::string Said(const R& r)
{
    if (r) return "";
    // A refusal with an empty reason gets a placeholder, so it can't be mistaken for an accepted
    // input, which gives "".
    return r.Reason().empty() ? "(refused with no reason)" : r.Reason();
}

// Google Test builds a new fixture for each test, so a test may change marks, density or
// appendages without restoring them. The barge from SetUp has a 30 by 10 waterplane and is 4 deep,
// and the expected figures below are worked out from that.
class RunLogicTest : public ::testing::Test {
protected:
    // Declared before hull, whose log file lies in this directory: it must exist first and is
    // destroyed last.
    testsupport::TempDir dir;
    core::Hullform hull{dir.file("log.txt")};
    void SetUp() override { hulls::MakeBoxBarge(hull); }
    // The typed text travels beside its number. Text that doesn't parse gets the value 0, so for
    // "abc" only the text shows that the input is bad.
    static TrimInput Deg(const std::string& t) { return {t, base::StrToFloatDef(t, 0), "deg"}; }
    static TrimInput Metres(double m) { return {base::FloatToStr(m), m, "m"}; }
    // Searches the whole log, so a line written by an earlier step of the same test also counts.
    bool Logged(const std::string& part) const
    {
        for (const auto& l : hull.log.Lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

// Each row spoils one input and leaves the others acceptable, so the message and the kind can come
// from that input alone. The last row trims in metres on a barge whose marks coincide, which
// leaves no length to turn the metres into an angle; the same request in degrees is accepted.
TEST_F(RunLogicTest, HydroInputRefusalsGiveTheirMessages)
{
    struct Case {
        std::string start, end;
        double step;
        TrimInput trim;
        double density;
        Refusal kind;
        const char* message;
    };
    const Case cases[] = {
        {"x", "1", 0.1, Deg("0"), 1.025, Refusal::BadNumbers, kBadNumbers},
        {"0", "1", 0.1, Deg("abc"), 1.025, Refusal::BadNumbers, kBadNumbers},
        {"1", "0.5", 0.1, Deg("0"), 1.025, Refusal::EndBeforeStart, kEndBeforeStart},
        {"0", "1", 0, Deg("0"), 1.025, Refusal::BadStep, kBadStep},
        {"0", "1", -0.1, Deg("0"), 1.025, Refusal::BadStep, kBadStep},
        {"0", "1", 0.1, Deg("0"), 0, Refusal::BadDensity, kBadDensity},
        {"0", "1", 1e-9, Deg("0"), 1.025, Refusal::TooManyRows, kTooManyRows},
        {"0", "1", 0.1, Metres(0.5), 1.025, Refusal::MarksCoincide, kMarksCoincide},
    };
    for (const Case& c : cases) {
        // The density comes from the hull, not from the request, so it has to be set before the
        // inputs are read.
        hull.waterDensity = c.density;
        const Checked<HydroSettings> read = ReadHydroInputs(hull, {c.start, c.end, c.step, c.trim, 0});
        EXPECT_EQ(Said(read), c.message) << c.start << c.end;
        EXPECT_EQ(read.FailureKind(), c.kind) << c.start << c.end;
    }
}

TEST_F(RunLogicTest, DraughtCountsIncludeTheEnd)
{
    EXPECT_EQ(DraughtCount(0, 1, 0.1), 11);
    // With start equal to end there is one row. The next draught, 1.01, lies exactly on the 0.01
    // margin and is not counted, so the margin's limit is exclusive.
    EXPECT_EQ(DraughtCount(1, 1, 0.01), 1);
    EXPECT_EQ(DraughtCount(1, 1, 0.02), 1);
    EXPECT_EQ(DraughtCount(0, 0.3, 0.1), 4);
    // The draughts 0 to 1.009 are the 1010 steps short of 1.01. At the step of 0.1 above, the
    // margin is too small to add a row.
    EXPECT_EQ(DraughtCount(0, 1, 0.001), 1010);  // the 0.01 margin past the end
    // Too many rows give -1 instead of a count, so a caller must check for it before using the
    // result as a size.
    EXPECT_EQ(DraughtCount(0, 1e6, 1), -1);
    const Checked<HydroSettings> s = ReadHydroInputs(hull, {"0", "1", 0.1, Deg("0"), 0});
    ASSERT_EQ(Said(s), "");
    EXPECT_EQ(s->rows, 11);
}

TEST_F(RunLogicTest, DraughtsAreTakenAtTheReference)
{
    // The marks lie on either side of y = 0, so a draught read at a mark differs from the one at
    // the origin once the hull is trimmed.
    hull.aftMarkY = -10;
    hull.fwdMarkY = 30;
    const Checked<HydroSettings> s = ReadHydroInputs(hull, {"2", "2", 0.1, Deg("1"), 1});
    ASSERT_EQ(Said(s), "");
    // The request's last field, 1, reads the draughts at the aft mark, while the settings hold
    // them at y = 0. One degree over the 10 between them adds 0.1746, so 2 becomes about 2.1746.
    EXPECT_NEAR(s->start, 2 + std::tan(M_PI / 180) * 10, 1e-12);
    const auto row = HydroStep(hull, *s, 0);
    ASSERT_TRUE(row);
    // The row converts back: it shows the 2.0 that was asked for at the mark, not the 2.1746 used
    // inside.
    EXPECT_NEAR((*row)[0], 2.0, 1e-12);
    // Zero trim in metres with coincident marks is no trim at all.
    hull.fwdMarkY = hull.aftMarkY;
    const Checked<HydroSettings> level = ReadHydroInputs(hull, {"2", "2", 0.1, Metres(0), 1});
    EXPECT_EQ(Said(level), "");
    // Exactly 0: a zero trim must not be divided by the zero distance between the marks, which
    // would give NaN.
    EXPECT_EQ(level->trim, 0);
}

TEST_F(RunLogicTest, BoxBargeRowsMatchTheFormulas)
{
    const Checked<HydroSettings> s = ReadHydroInputs(hull, {"0", "2", 0.5, Deg("0"), 0});
    ASSERT_EQ(Said(s), "");
    ASSERT_EQ(s->rows, 5);
    // Row 0 is skipped because its draught is 0 and the barge displaces nothing there.
    for (int i = 1; i < s->rows; ++i) {
        const auto step = HydroStep(hull, *s, i);
        ASSERT_TRUE(step);
        const HydroRow& r = *step;
        const double t = 0.5 * i;
        // Both sides are compared as text with three decimals, so rounding noise in the last bits
        // doesn't matter. At i = 1 the draught is 0.5, the volume 150, the displacement 153.75 and
        // the centroid height 0.25.
        EXPECT_EQ(base::FormatFloat("0.000", r[0]), base::FormatFloat("0.000", t));
        EXPECT_EQ(base::FormatFloat("0.000", r[1]), base::FormatFloat("0.000", 30 * 10 * t));
        EXPECT_EQ(base::FormatFloat("0.000", r[2]), base::FormatFloat("0.000", 30 * 10 * t * 1.025));
        EXPECT_EQ(base::FormatFloat("0.000", r[3]), base::FormatFloat("0.000", t / 2));
        EXPECT_EQ(base::FormatFloat("0.000", r[12]), "10.000");
        EXPECT_EQ(base::FormatFloat("0.000", r[13]), "30.000");
        const auto g = HydroGraphValues(r);
        // The graph takes its values from the row itself, so these comparisons are exact, without
        // rounding.
        EXPECT_EQ(g[0], r[2]);
        EXPECT_EQ(g[7], r[11] * 0.1);
    }
}

TEST_F(RunLogicTest, FailedHydrostaticsWriteNoRow)
{
    // The barge's one appendage is switched off. The inputs are still accepted below; the failure
    // only appears when a row is calculated.
    hull.EditAppendage(core::AppendageIndex{0}).active = false;
    const Checked<HydroSettings> s = ReadHydroInputs(hull, {"0", "1", 0.5, Deg("0"), 0});
    ASSERT_EQ(Said(s), "");
    const auto step = HydroStep(hull, *s, 1);
    EXPECT_FALSE(step);
    EXPECT_EQ(step.FailureKind(), core::HydroFault::NoActiveAppendage);
    EXPECT_EQ(step.Reason(), "Failed getting hydrostatics - less than 1 ACTIVE appendage present");
    EXPECT_TRUE(Logged("ACTIVE appendage"));
    EXPECT_EQ(NoHydrostaticsText(hull, step.FailureKind()), kHydroFailed);
    // The fault is passed in directly, so the overflow text is checked without a hull that
    // overflows.
    EXPECT_EQ(NoHydrostaticsText(hull, core::HydroFault::Overflow), kHydroOverflow);
}

// A frame whose outline crosses itself is told by name, with its appendage, in the log and in
// what the run shows; an inactive body's is not, nor is a hull without one.
TEST_F(RunLogicTest, AFrameThatCrossesItselfIsTold)
{
    EXPECT_EQ(CrossingFramesText(hull), "");
    core::Appendage& a = hull.EditAppendage(core::AppendageIndex{0});
    a.name = "Hull";
    core::SectionShape& f = a.EditFrame(core::FrameIndex{1});
    f.name = "Star";
    // The barge's own offsets must go first, or the new points would be added to its outline.
    ASSERT_TRUE(f.ClearOffsets());
    // The points make a bow tie: the side from (0,0) to (3,3) and the side from (3,0) to (0,3)
    // cross at (1.5, 1.5).
    for (const auto& [x, z] : {std::pair{0.0, 0.0}, {3.0, 3.0}, {3.0, 0.0}, {0.0, 3.0}}) ASSERT_TRUE(f.AddOffset(x, z));
    // Counted before the call, because asking for the text also writes the warning to the log.
    const std::size_t lines = hull.log.Lines().size();
    const std::string text = CrossingFramesText(hull);
    EXPECT_NE(text.find("frame \"Star\" of appendage \"Hull\" crosses itself"), std::string::npos) << text;
    ASSERT_EQ(hull.log.Lines().size(), lines + 1);
    EXPECT_EQ(hull.log.Lines().back().rfind("WARNING: The outline of frame \"Star\" of appendage \"Hull\" crosses itself", 0), 0u)
        << hull.log.Lines().back();
    // The frame still crosses itself; only its appendage's state has changed.
    a.active = false;
    EXPECT_EQ(CrossingFramesText(hull), "");
}

TEST_F(RunLogicTest, HydroHeaderRowsReadFromTheTopAsTitleTrimDateAppendages)
{
    hull.name = "Barge";
    hull.EditAppendage(core::AppendageIndex{0}).name = "A";
    hull.AddAppendage("B");
    hull.EditAppendage(core::AppendageIndex{1}).active = false;
    // Year, month, day, hour, minute. The date is printed day first and padded to two digits, the
    // time is not padded: 05/03/2006 and 9:5.
    const RunStamp stamp{2006, 3, 5, 9, 5};
    const auto rows = HydroHeaderRows(hull, stamp, {"1.50000", 1.5, "deg"}, 1.025, true);
    ASSERT_EQ(rows.size(), 5u);  // inserted in turn at the top: the last is the title
    // Because each row goes in at the top, B ends up above A in the report.
    EXPECT_EQ(rows[0][0].text, "<FONT color=\"#00FF00\">Appendage - A is Active</FONT>");
    EXPECT_EQ(rows[1][0].text, "<FONT color=\"#FF0000\">Appendage - B is Inactive</FONT>");
    EXPECT_EQ(rows[2][0].text, "Run Date: 05/03/2006");
    EXPECT_EQ(rows[2][1].text, "Time of Run: 9:5");
    EXPECT_EQ(rows[2][1].col, 2);
    EXPECT_EQ(rows[3][0].text, "<B>Trim = 1.50000 deg, at Density = 1.025 Te/m<SUP>3</SUP>");
    EXPECT_EQ(rows[4][0].text, "<B>Table of Hydrostatic Properties for Barge");
    EXPECT_EQ(rows[4][0].span, 12);
    // Without the appendage list only the date, trim and title rows remain.
    EXPECT_EQ(HydroHeaderRows(hull, stamp, Metres(0), 1, false).size(), 3u);
    // Names are markup-escaped in the report's cells.
    hull.name = "A<B";
    hull.EditAppendage(core::AppendageIndex{0}).name = "x&y";
    const auto escaped = HydroHeaderRows(hull, stamp, Metres(0), 1, true);
    EXPECT_EQ(escaped[0][0].text, "<FONT color=\"#00FF00\">Appendage - x&amp;y is Active</FONT>");
    EXPECT_EQ(escaped[4][0].text, "<B>Table of Hydrostatic Properties for A&lt;B");
    EXPECT_EQ(std::string(kHydroHeads[8]) + kHydroUnits[14], "<B>MCT 1cm<B>(m<SUP>2</SUP>)");
}

TEST_F(RunLogicTest, CrossInputRefusalsGiveTheirMessages)
{
    struct Case {
        double start, end, step, tol;
        Refusal kind;
        const char* message;
        const char* warning;
    };
    // A tolerance of 0.00005 is refused, but 0.005 is accepted with a warning. Accepted rows
    // expect Refusal{}, the value FailureKind() gives when nothing failed.
    const Case cases[] = {
        {0, 100, 0.00005, 0.1, Refusal::DispStepTooSmall, kDispStepTooSmall, ""},
        {0, 100, 10, 0.00005, Refusal::ToleranceTooSmall, kToleranceTooSmall, ""},
        {0, 100, 10, 0.005, Refusal{}, "", kToleranceLow},
        {100, 0, 10, 0.1, Refusal::EndDispBeforeStart, kEndDispBeforeStart, ""},
        {0, 1e9, 0.001, 0.1, Refusal::TooManyRows, kTooManyRows, ""},
        {0, 100, 10, 0.1, Refusal{}, "", ""},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a warning left by an earlier one can't satisfy the check.
        std::string warning;
        CrossRequest in{c.start, c.end, c.step, 0, 30, 10, c.tol, Deg("0")};
        const Checked<CrossSettings> read = ReadCrossInputs(hull, in, warning);
        EXPECT_EQ(Said(read), c.message) << c.step;
        EXPECT_EQ(read.FailureKind(), c.kind) << c.step;
        EXPECT_EQ(warning, c.warning);
    }
    std::string w;
    const Checked<CrossSettings> s = ReadCrossInputs(hull, {0, 100, 10, 0, 30, 10, 0.1, Deg("0")}, w);
    ASSERT_EQ(Said(s), "");
    // 0 to 100 in tens is 11 displacements, and the extra step makes 12.
    EXPECT_EQ(s->rows, 12);  // one step past the end
}

TEST_F(RunLogicTest, RunAnglesMergeSortAndRefuse)
{
    const auto merged = BuildRunAngles({15}, 0, 30, 10);
    EXPECT_EQ(Said(merged), "");
    EXPECT_EQ(*merged, (std::vector<double>{0, 10, 15, 20, 30}));
    // An additional angle that the range also produces is kept twice, not merged into one.
    const auto twice = BuildRunAngles({20}, 0, 30, 10);
    EXPECT_EQ(Said(twice), "");
    EXPECT_EQ(*twice, (std::vector<double>{0, 10, 20, 20, 30}));
    // A step of 0 is told as having no angles when none were added, and as a bad step once there
    // is one. A falling range is refused even with a negative step.
    struct Case {
        std::vector<double> additional;
        double start, end, step;
        Refusal kind;
        const char* message;
    } refusals[] = {
        {{}, 0, 30, 0, Refusal::NoAngles, kNoAngles},
        {{5}, 0, 30, 0, Refusal::BadAngleStep, kBadAngleStep},
        {{}, 30, 0, -10, Refusal::BadAngleStep, kBadAngleStep},
        {{}, 0, 30, 1e-9, Refusal::TooManyAngles, kTooManyAngles},
    };
    for (const Case& c : refusals) {
        const auto built = BuildRunAngles(c.additional, c.start, c.end, c.step);
        EXPECT_EQ(Said(built), c.message) << c.step;
        EXPECT_EQ(built.FailureKind(), c.kind) << c.step;
    }
}

TEST_F(RunLogicTest, CrossStepOnAHeeledCopyLeavesTheHullAlone)
{
    // A copy, not a reference: it keeps the offsets as they were for the exact comparison at the
    // end.
    const auto before = hull.Appendages();
    std::string w;
    const Checked<CrossSettings> read = ReadCrossInputs(hull, {0, 1500, 500, 0, 0, 10, 0.1, Deg("0")}, w);
    ASSERT_EQ(Said(read), "");
    const CrossSettings& s = *read;
    const auto floated = LargestDisplacement(hull);
    ASSERT_TRUE(floated);
    const double largest = *floated;
    EXPECT_NEAR(largest, 30 * 10 * 4 * 1.025, 1e-6);
    auto upright = hull.HeeledCopy(core::Degrees{0});
    core::DraughtSearch uprightSearch(*upright, s.trim);
    // Step 1 asks for 0 + 1 * 500. The barge is symmetric, so upright its kn must be 0.
    const CrossCell c = CrossStep(uprightSearch, s, largest, 1, core::Degrees(0), hull);
    ASSERT_TRUE(c.found);
    EXPECT_EQ(c.displacement, 500);
    EXPECT_NEAR(c.kn, 0, 1e-6);
    auto heeled = hull.HeeledCopy(core::Degrees{10});
    core::DraughtSearch heeledSearch(*heeled, s.trim);
    const CrossCell h = CrossStep(heeledSearch, s, largest, 2, core::Degrees(10), hull);
    ASSERT_TRUE(h.found);
    EXPECT_GT(std::fabs(h.kn), 0.1);
    // Clamped to the upright maximum, which the heeled hull cannot float.
    EXPECT_EQ(s.Displacement(5, largest), largest);
    // A displacement the search cannot float leaves the cell empty, with a note.
    CrossSettings neg = s;
    // Step 0 now asks for -500, which no draught can give.
    neg.startDisp = -500;
    const CrossCell d = CrossStep(heeledSearch, neg, largest, 0, core::Degrees(10), hull);
    EXPECT_FALSE(d.found);
    EXPECT_TRUE(Logged("NOTE: Cross curves - no draught floats"));
    ASSERT_EQ(hull.Appendages().size(), before.size());
    for (std::size_t f = 0; f < before[0].Frames().size(); ++f)
        for (unsigned p = 0; p < before[0].Frames()[f].GetOffsetCount(); ++p) {
            EXPECT_EQ(hull.Appendages()[0].Frames()[f].GetX(core::OffsetIndex(p)), before[0].Frames()[f].GetX(core::OffsetIndex(p)));
            EXPECT_EQ(hull.Appendages()[0].Frames()[f].GetZ(core::OffsetIndex(p)), before[0].Frames()[f].GetZ(core::OffsetIndex(p)));
        }
    EXPECT_EQ(AngleHeadText(15), "<B>15 deg");
    EXPECT_EQ(DisplacementText(500), "<B>500.000");
}

TEST_F(RunLogicTest, LongInputsAndLayout)
{
    EXPECT_EQ(Said(ReadLongInputs(hull, {"abc", Deg("0"), 0})), kBadNumbers);
    hull.waterDensity = 0;
    // The draught is valid here, so the refusal can only come from the density set to 0.
    EXPECT_EQ(Said(ReadLongInputs(hull, {"1", Deg("0"), 0})), kBadDensity);
    hull.waterDensity = 1.025;
    hull.aftMarkY = -10;
    hull.fwdMarkY = 30;
    const Checked<LongSettings> s = ReadLongInputs(hull, {"2", Deg("1"), 1});
    ASSERT_EQ(Said(s), "");
    // The same conversion from the aft mark to y = 0 as in the hydrostatics run.
    EXPECT_NEAR(s->draught, 2 + std::tan(M_PI / 180) * 10, 1e-12);
    const LongLayout l{11};
    EXPECT_EQ(l.TotalsRow(), 13);
    EXPECT_LT(l.TotalsRow(), l.SummaryRow());
    EXPECT_EQ(l.SummaryRow() + 3, l.RowCount());
}

}  // namespace

// A value that would print as zero becomes a plain 0, and others come back unrounded. With three
// decimals -0.0004 turns into 0, while -0.0006 is kept because it prints as -0.001.
TEST(RunCells, ANumberRoundingToZeroLosesItsSign)
{
    struct Case {
        double v, want;
    } cases[] = {{-0.0004, 0}, {-1e-17, 0}, {-0.0, 0}, {0.0004, 0}, {-0.0006, -0.0006},
                 {-0.002, -0.002}, {12.5, 12.5}, {-20.0, -20.0}};
    for (const Case& c : cases) {
        const double got = CellValue(c.v);
        EXPECT_EQ(got, c.want) << c.v;
        // -0.0 equals 0 in the comparison above, so the sign bit has to be checked separately.
        EXPECT_EQ(std::signbit(got), std::signbit(c.want)) << c.v;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.3f", got);
        EXPECT_NE(std::string(buf), "-0.000") << c.v;
    }
    // The second argument is the number of decimals: with one, -0.04 would print as -0.0 and
    // becomes 0, while -0.06 stays as it is.
    EXPECT_EQ(CellValue(-0.04, 1), 0);
    EXPECT_EQ(CellValue(-0.06, 1), -0.06);
}
