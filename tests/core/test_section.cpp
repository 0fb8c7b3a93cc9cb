/*
 * Checks a frame's list of (x, z) offsets together with the extents it keeps beside them. Frames
 * are built with MakeFrame or by adding points, edited, then read back both as offsets and as the
 * four extents, since an edit can get one right and leave the other stale. Adding widens the
 * extents, while setting or deleting a point works them out again from the points left. Two
 * parameterized tables cover rounding to a step and completing a half frame by mirroring. Edits at
 * an index past the end return false.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "HullFixtures.h"
#include "core/Section.h"
#include "support/ModelAccess.h"

using core::Section;
using fixtures::MakeFrame;
using fixtures::Offsets;
using fixtures::OffsetsOf;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Extents {
    double maxX, minX, maxZ, minZ;
};

// Takes the extents in the order max X, min X, max Z, min Z and compares them exactly, apart from
// 0 and -0.0, which count as equal.
void ExpectExtents(const Section& s, Extents e) {
    EXPECT_EQ(s.GetMaxX(), e.maxX);
    EXPECT_EQ(s.GetMinX(), e.minX);
    EXPECT_EQ(s.GetMaxZ(), e.maxZ);
    EXPECT_EQ(s.GetMinZ(), e.minZ);
}

}  // namespace

TEST(Section, NewFrameIsBlank) {
    Section s;
    EXPECT_EQ(s.name, "Blank");
    EXPECT_EQ(s.GetOffsetCount(), 0u);
    EXPECT_TRUE(s.Xs().empty());
    EXPECT_TRUE(s.Zs().empty());
    ExpectExtents(s, {0, 0, 0, 0});
    EXPECT_EQ(s.GetY(), 0);
}

TEST(Section, CopyCopiesEveryField) {
    Section a = MakeFrame(2.5, {{1, 2}, {3, -4}}, "A");
    Section b = a;
    // Changing a moves its own X extents from 1..3 to 3..9, so b would show it if the two shared
    // their offsets or extents.
    a.SetX(core::OffsetIndex(0), 9);
    EXPECT_EQ(b.name, "A");
    EXPECT_EQ(OffsetsOf(b), (Offsets{{1, 2}, {3, -4}}));
    ExpectExtents(b, {3, 1, 2, -4});
    EXPECT_EQ(b.GetY(), 2.5);
}

struct SnapCase {
    double value, step, expected;
};

class SectionSnap : public ::testing::TestWithParam<SnapCase> {};

TEST_P(SectionSnap, RoundsMagnitudeHalfAwayFromZero) {
    const SnapCase c = GetParam();
    const double got = Section::Snap(c.value, c.step);
    if (std::isnan(c.expected)) {
        EXPECT_TRUE(std::isnan(got));
    } else {
        EXPECT_DOUBLE_EQ(got, c.expected) << c.value << " step " << c.step;
        // 0.0 and -0.0 compare equal, so the sign is checked apart: -0.2 with step 0.5 must give
        // -0.0, while an input of -0.0 must give 0.0.
        EXPECT_EQ(std::signbit(got), std::signbit(c.expected)) << c.value << " step " << c.step;
    }
}

// The count of steps is rounded with halves going away from zero: 1.25 / 0.5 is 2.5, so 3 steps
// and 1.5, and -1.25 gives -1.5. At 1.7e308 with step 1e308 the nearest count is 2, but 2e308
// overflows a double, so one step is the answer. With step 1e-310 the count itself overflows and
// the value comes back as it was.
INSTANTIATE_TEST_SUITE_P(
    Table, SectionSnap,
    ::testing::Values(SnapCase{1.2, 0.5, 1.0}, SnapCase{1.25, 0.5, 1.5}, SnapCase{-1.25, 0.5, -1.5},
                      SnapCase{0.2, 0.5, 0.0}, SnapCase{-0.2, 0.5, -0.0}, SnapCase{1.3, 0.5, 1.5},
                      SnapCase{-0.13, 0.25, -0.25}, SnapCase{0.125, 0.25, 0.25}, SnapCase{0.0, 0.5, 0.0},
                      SnapCase{-0.0, 0.5, 0.0}, SnapCase{7.0, 1.0, 7.0}, SnapCase{-7.49, 1.0, -7.0},
                      SnapCase{0.3, 0.1, 0.3},
                      // Beyond 32-bit counts of steps the snap still rounds.
                      SnapCase{3e9 + 0.3, 0.5, 3e9 + 0.5}, SnapCase{-3e10, 1.0, -3e10},
                      // Finite values stay finite: steps too small to count, and the
                      // multiple beyond the largest double.
                      SnapCase{2.2, 1e-310, 2.2}, SnapCase{-2.2, 5e-324, -2.2},
                      SnapCase{1.7e308, 1e308, 1e308}, SnapCase{-1.7e308, 1e308, -1e308},
                      // No snapping: zero, negative or non-finite steps, non-finite values.
                      SnapCase{1.3, 0.0, 1.3}, SnapCase{-1.3, -0.0, -1.3}, SnapCase{1.3, -0.5, 1.3},
                      SnapCase{1.3, kNaN, 1.3}, SnapCase{1.3, kInf, 1.3}, SnapCase{kNaN, 0.5, kNaN},
                      SnapCase{kInf, 0.5, kInf}, SnapCase{-kInf, 0.5, -kInf}));

// A snapped value is the nearest double to its decimal, written with the step's own
// decimals: the file and the fields show that decimal, not the product's rounding.
TEST(Section, ASnappedValueIsTheNearestDoubleToItsDecimal) {
    struct Case {
        double value, step;
        const char* decimal;
    };
    const Case cases[] = {
        {3.0149, 0.01, "3.01"},     {3.006, 0.01, "3.01"},      {0.29, 0.1, "0.3"},       {0.7, 0.1, "0.7"},
        {-7.777, 0.05, "-7.8"},     {1.23456, 0.001, "1.235"},  {0.123456789, 1e-5, "0.12346"},
        {12.3456, 0.125, "12.375"}, {7.4, 2.5, "7.5"},          {-2.1, 0.3, "-2.1"},      {1234.5678, 0.01, "1234.57"},
        {0.0049, 0.01, "0"},        {-0.0049, 0.01, "-0"},      {5.55, 0.0, "5.55"},
    };
    for (const Case& c : cases) {
        // For 0.29 with step 0.1 the count is 3, and 3 * 0.1 in doubles is 0.30000000000000004;
        // the result must be the double nearest 0.3 instead.
        const double got = Section::Snap(c.value, c.step);
        char shortest[64];
        std::snprintf(shortest, sizeof shortest, "%.17g", got);
        // The shortest decimal that reads back as the value.
        for (int digits = 1; digits <= 17; ++digits) {
            // Tries more digits until the text reads back as the same double, which 17 digits
            // always achieve for a finite value. A result off by its last bit would print as a
            // long decimal and fail the match below.
            std::snprintf(shortest, sizeof shortest, "%.*g", digits, got);
            if (std::strtod(shortest, nullptr) == got) break;
        }
        EXPECT_STREQ(shortest, c.decimal) << c.value << " step " << c.step;
        EXPECT_EQ(got, std::strtod(c.decimal, nullptr)) << c.value << " step " << c.step;
    }
    // A step no short decimal writes keeps the multiple as the product gives it.
    EXPECT_EQ(Section::Snap(1.01, 1.0 / 3), 3 * (1.0 / 3));
    EXPECT_EQ(Section::Snap(0.7, 1.0 / 7), 5 * (1.0 / 7));
}

TEST(Section, SnappedOperationsSnapEachCoordinateWithItsOwnStep) {
    Section s;
    EXPECT_TRUE(s.AddOffsetSnapped(1.3, -0.13, 0.5, 0.25));
    EXPECT_EQ(OffsetsOf(s), (Offsets{{1.5, -0.25}}));

    // The same 0.74 goes in for both coordinates: 1.48 steps of 0.5 give 0.5, and 2.96 steps of
    // 0.25 give 0.75, so swapped steps would show.
    EXPECT_TRUE(s.InsertOffsetSnapped(core::OffsetIndex(0), 0.74, 0.74, 0.5, 0.25));
    EXPECT_EQ(OffsetsOf(s), (Offsets{{0.5, 0.75}, {1.5, -0.25}}));
    EXPECT_FALSE(s.InsertOffsetSnapped(core::OffsetIndex(2), 1, 1, 0.5, 0.5));

    EXPECT_TRUE(s.SetXSnapped(core::OffsetIndex(1), 2.26, 0.5));
    EXPECT_TRUE(s.SetZSnapped(core::OffsetIndex(1), -1.1, 1.0));
    EXPECT_EQ(OffsetsOf(s), (Offsets{{0.5, 0.75}, {2.5, -1.0}}));
    ExpectExtents(s, {2.5, 0.5, 0.75, -1.0});
    EXPECT_FALSE(s.SetXSnapped(core::OffsetIndex(2), 1, 0.5));
    EXPECT_FALSE(s.SetZSnapped(core::OffsetIndex(2), 1, 0.5));
}

// Zero, NaN and negative steps all store the coordinate as given, the same rule as in the Snap
// table.
TEST(Section, ZeroStepMeansNoSnapping) {
    Section s;
    EXPECT_TRUE(s.AddOffsetSnapped(1.3, -0.13, 0, 0));
    EXPECT_TRUE(s.InsertOffsetSnapped(core::OffsetIndex(0), 0.7, 0.9, 0, kNaN));
    EXPECT_TRUE(s.SetXSnapped(core::OffsetIndex(1), 1.31, 0));
    EXPECT_TRUE(s.SetZSnapped(core::OffsetIndex(1), -0.14, -1));
    EXPECT_EQ(OffsetsOf(s), (Offsets{{0.7, 0.9}, {1.31, -0.14}}));
}

TEST(Section, AddingWidensExtentsAndTheFirstPointSetsThem) {
    Section s;
    s.AddOffset(2, -3);
    // Widening from the blank frame's zeros would give min X 0 and max Z 0; the first point must
    // set all four extents to itself.
    ExpectExtents(s, {2, 2, -3, -3});
    s.AddOffset(1, 4);
    ExpectExtents(s, {2, 1, 4, -3});
    s.AddOffset(1.5, 0);  // inside: nothing moves
    ExpectExtents(s, {2, 1, 4, -3});
    s.AddOffset(5, -7);
    ExpectExtents(s, {5, 1, 4, -7});
}

TEST(Section, FirstPointAfterClearSetsExtentsFromItself) {
    Section s = MakeFrame(3, {{-1, -1}, {4, 5}}, "Kept");
    EXPECT_TRUE(s.ClearOffsets());
    EXPECT_EQ(s.GetOffsetCount(), 0u);
    ExpectExtents(s, {0, 0, 0, 0});
    EXPECT_EQ(s.name, "Kept");
    EXPECT_EQ(s.GetY(), 3);
    s.AddOffset(2, 3);  // both above the cleared 0 extents
    ExpectExtents(s, {2, 2, 3, 3});
}

TEST(Section, InsertOffsetPlacesBeforeIndexAndCannotAppend) {
    Section s = MakeFrame(0, {{1, 1}});
    // An index equal to the count is refused, so an empty frame refuses index 0 too; AddOffset is
    // the way to append.
    EXPECT_FALSE(s.InsertOffset(core::OffsetIndex(1), 9, 9));
    EXPECT_EQ(OffsetsOf(s), (Offsets{{1, 1}}));
    EXPECT_TRUE(s.InsertOffset(core::OffsetIndex(0), -2, 6));
    EXPECT_EQ(OffsetsOf(s), (Offsets{{-2, 6}, {1, 1}}));
    ExpectExtents(s, {1, -2, 6, 1});
    EXPECT_TRUE(s.InsertOffset(core::OffsetIndex(1), 0, 0));
    EXPECT_EQ(OffsetsOf(s), (Offsets{{-2, 6}, {0, 0}, {1, 1}}));
    ExpectExtents(s, {1, -2, 6, 0});

    Section empty;
    EXPECT_FALSE(empty.InsertOffset(core::OffsetIndex(0), 1, 1));
    EXPECT_EQ(empty.GetOffsetCount(), 0u);
    EXPECT_FALSE(s.InsertOffset(core::OffsetIndex(0xFFFFFFFFu), 1, 1));
    EXPECT_EQ(s.GetOffsetCount(), 3u);
}

// A zero returned here may be a stored coordinate or a missing point, so a caller that must tell
// them apart has to check the index against GetOffsetCount.
TEST(Section, GettersGiveZeroOutOfRange) {
    Section s = MakeFrame(0, {{1.5, -2.5}, {3, 4}});
    struct Case {
        unsigned i;
        double x, z;
    };
    for (Case c : {Case{0, 1.5, -2.5}, Case{1, 3, 4}, Case{2, 0, 0}, Case{0xFFFFFFFFu, 0, 0}}) {
        EXPECT_EQ(s.GetX(core::OffsetIndex(c.i)), c.x) << c.i;
        EXPECT_EQ(s.GetZ(core::OffsetIndex(c.i)), c.z) << c.i;
    }
}

TEST(Section, DeleteOffsetRecomputesOrKeepsExtentsWhenEmptied) {
    Section s = MakeFrame(0, {{5, 0}, {-1, 7}, {3, -2}});
    EXPECT_FALSE(s.DeleteOffset(core::OffsetIndex(3)));
    EXPECT_EQ(s.GetOffsetCount(), 3u);
    EXPECT_TRUE(s.DeleteOffset(core::OffsetIndex(1)));
    EXPECT_EQ(OffsetsOf(s), (Offsets{{5, 0}, {3, -2}}));
    // The deleted (-1, 7) held min X and max Z, which fall back to 3 and 0 from the points that
    // remain.
    ExpectExtents(s, {5, 3, 0, -2});
    EXPECT_TRUE(s.DeleteOffset(core::OffsetIndex(0)));
    ExpectExtents(s, {3, 3, -2, -2});

    Section single = MakeFrame(0, {{2, 3}});
    EXPECT_TRUE(single.DeleteOffset(core::OffsetIndex(0)));
    EXPECT_EQ(single.GetOffsetCount(), 0u);
    // Deleting the last point keeps its extents, unlike ClearOffsets, which sets them to 0.
    ExpectExtents(single, {2, 2, 3, 3});
    EXPECT_FALSE(single.DeleteOffset(core::OffsetIndex(0)));
}

TEST(Section, SetXAndSetZRecomputeTheirOwnExtentsExactly) {
    Section s = MakeFrame(0, {{5, 0}, {3, 0}});
    EXPECT_TRUE(s.SetX(core::OffsetIndex(0), 1));
    // Point 0 held max X at 5; once it moves to 1 the maximum drops to the 3 of the other point,
    // which widening alone could not do.
    ExpectExtents(s, {3, 1, 0, 0});
    EXPECT_TRUE(s.SetZ(core::OffsetIndex(1), -4));
    ExpectExtents(s, {3, 1, 0, -4});
    EXPECT_TRUE(s.SetZ(core::OffsetIndex(1), 2));  // shrinking back
    ExpectExtents(s, {3, 1, 2, 0});
    EXPECT_TRUE(s.SetX(core::OffsetIndex(1), 8));
    ExpectExtents(s, {8, 1, 2, 0});

    EXPECT_FALSE(s.SetX(core::OffsetIndex(2), 100));
    EXPECT_FALSE(s.SetZ(core::OffsetIndex(2), 100));
    EXPECT_EQ(OffsetsOf(s), (Offsets{{1, 0}, {8, 2}}));
    ExpectExtents(s, {8, 1, 2, 0});
}

TEST(Section, RecomputeLeavesExtentsOfAnEmptyFrame) {
    Section s = MakeFrame(0, {{2, 3}});
    s.DeleteOffset(core::OffsetIndex(0));
    EXPECT_TRUE(s.RecomputeMaxX());
    EXPECT_TRUE(s.RecomputeMinX());
    EXPECT_TRUE(s.RecomputeMaxZ());
    EXPECT_TRUE(s.RecomputeMinZ());
    ExpectExtents(s, {2, 2, 3, 3});

    // Recomputing from offsets edited directly in the stored lists.
    Section t = MakeFrame(0, {{1, 1}, {2, 2}});
    // Writing to the list past SetX leaves the stored extents stale at 1..2 until the four
    // recomputations run.
    core::ModelTestAccess::X(t)[1] = -6;
    core::ModelTestAccess::Z(t)[0] = 9;
    t.RecomputeMaxX();
    t.RecomputeMinX();
    t.RecomputeMaxZ();
    t.RecomputeMinZ();
    ExpectExtents(t, {1, -6, 9, 2});
}

TEST(Section, UpdateExtentsWidensOnly) {
    Section s = MakeFrame(0, {{1, 1}, {2, 2}});
    s.UpdateExtents(1.5, 1.5);
    ExpectExtents(s, {2, 1, 2, 1});
    s.UpdateExtents(-1, 3);
    ExpectExtents(s, {2, -1, 3, 1});
}

TEST(Section, CountNonNegativeXCountsZeros) {
    // -0.0 counts as non-negative, since it compares equal to 0, so the three are 0, -0.0 and 1.
    Section s = MakeFrame(0, {{0, 0}, {-0.0, 1}, {-0.1, 2}, {1, 3}, {-5, 4}});
    EXPECT_EQ(s.CountNonNegativeX(), 3u);
    EXPECT_EQ(Section().CountNonNegativeX(), 0u);
}

TEST(Section, SetYOnlyMovesY) {
    Section s = MakeFrame(0, {{1, 2}});
    EXPECT_EQ(s.SetY(-4.25), 1);
    EXPECT_EQ(s.GetY(), -4.25);
    ExpectExtents(s, {1, 1, 2, 2});
}

struct MirrorCase {
    const char* label;
    Offsets before;
    bool ok;
    Offsets after;
};

class SectionMirror : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(SectionMirror, CompletesHalfFrame) {
    const MirrorCase& c = GetParam();
    Section s = MakeFrame(0, c.before);
    // Copied before the call, because a refused mirror must leave the extents as they were too.
    const Section before = s;
    EXPECT_EQ(s.MirrorHalf(), c.ok);
    EXPECT_EQ(OffsetsOf(s), c.after);
    if (!c.ok) {
        ExpectExtents(s, {before.GetMaxX(), before.GetMinX(), before.GetMaxZ(), before.GetMinZ()});
    }
}

// The points are appended again in reverse order with X negated. A last point at X 0 is not
// repeated, so four box points become seven, while two points ending at X 1 become four. A
// negative X or fewer than two points is refused and the offsets stay as they were.
INSTANTIATE_TEST_SUITE_P(
    Table, SectionMirror,
    ::testing::Values(
        MirrorCase{"twoEndingOffTheCentreline", {{0, 0}, {1, 2}}, true, {{0, 0}, {1, 2}, {-1, 2}, {-0.0, 0}}},
        MirrorCase{"twoEndingOnTheCentreline", {{1, 0}, {0, 2}}, true, {{1, 0}, {0, 2}, {-1, 0}}},
        MirrorCase{"deckEdge", {{0, 0}, {5, 0}, {5, 4}}, true, {{0, 0}, {5, 0}, {5, 4}, {-5, 4}, {-5, 0}, {-0.0, 0}}},
        MirrorCase{"box",
                   {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                   true,
                   {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-0.0, 0}}},
        MirrorCase{"negative", {{0, 0}, {-0.1, 1}, {0, 2}}, false, {{0, 0}, {-0.1, 1}, {0, 2}}},
        MirrorCase{"one", {{1, 1}}, false, {{1, 1}}}, MirrorCase{"empty", {}, false, {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Section, MirrorWritesNegativeZeroAndWidensExtents) {
    Section s = MakeFrame(0, {{0, 0}, {2, 1}, {0, 3}});
    ASSERT_TRUE(s.MirrorHalf());
    ASSERT_EQ(s.GetOffsetCount(), 5u);
    // Point 4 is the mirror of (0, 0). Its -0.0 equals 0 in a plain comparison, so only the sign
    // bit shows it.
    EXPECT_TRUE(std::signbit(s.Xs()[4]));
    EXPECT_EQ(s.Xs()[3], -2);
    ExpectExtents(s, {2, -2, 3, 0});
}
