/*
 * Checks a curve of values over ascending Y positions, and a set that adds several such curves
 * into one. Points enter through AddArea, which sorts them and merges equal positions; GetArea,
 * GetTotalArea and GetCentroid then read the result as straight lines between points.
 * CreateFinalCurve samples the set's curves at the Y values they contain and stores the sums in
 * finalCurve. Errors come back through a caller-owned message string, so many tests preset it to
 * "untouched" to prove that a successful call leaves it alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "core/CurveSet.h"

using core::CurveSet;
using core::LongitudinalCurve;

namespace {

// Points may come in any order, and a repeated Y is summed, because each goes through AddArea. A
// refused point fails the test but does not stop it, so the caller still gets the curve built from
// the rest.
LongitudinalCurve MakeCurve(const std::vector<std::pair<double, double>>& points)
{
    LongitudinalCurve c;
    std::string msg;
    for (auto [y, v] : points)
        EXPECT_TRUE(c.AddArea(y, v, msg));
    return c;
}

std::vector<double> Ys(const LongitudinalCurve& c) { return {c.Y.begin(), c.Y.end()}; }
std::vector<double> Values(const LongitudinalCurve& c) { return {c.value.begin(), c.value.end()}; }

}  // namespace

TEST(LongitudinalCurve, AddAreaKeepsOrderAndMergesEqualY)
{
    // Given out of order on purpose: the value must move with its Y when the point is sorted into
    // place.
    LongitudinalCurve c = MakeCurve({{2, 5}, {1, 3}, {3, 1}});
    EXPECT_EQ(Ys(c), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(Values(c), (std::vector<double>{3, 5, 1}));
    std::string msg = "untouched";
    // Y=2 already exists, so 4 is added to its 5, giving 9, and no point is inserted.
    EXPECT_TRUE(c.AddArea(2, 4, msg));
    EXPECT_EQ(Ys(c), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(Values(c), (std::vector<double>{3, 9, 1}));
    EXPECT_TRUE(c.AddArea(1.5, 7, msg));  // between two points
    EXPECT_TRUE(c.AddArea(3, 1, msg));    // on the last point
    EXPECT_EQ(Ys(c), (std::vector<double>{1, 1.5, 2, 3}));
    EXPECT_EQ(Values(c), (std::vector<double>{3, 7, 9, 2}));
    EXPECT_EQ(msg, "untouched");
}

TEST(LongitudinalCurve, AddingZeroOnlyMakesSureAPointExists)
{
    LongitudinalCurve c = MakeCurve({{1, 3}, {2, 5}});
    std::string msg;
    c.AddArea(2, 0, msg);
    EXPECT_EQ(Values(c), (std::vector<double>{3, 5}));
    // The new point takes the value 0, not the 3.5 that the line from (1,3) to (2,5) has at 1.25.
    // Adding zero at a new Y therefore changes the shape of the curve.
    c.AddArea(1.25, 0, msg);
    EXPECT_EQ(Ys(c), (std::vector<double>{1, 1.25, 2}));
    EXPECT_EQ(Values(c), (std::vector<double>{3, 0, 5}));
}

TEST(LongitudinalCurve, AddAreaRefusesNaNWhenPointsExist)
{
    LongitudinalCurve c = MakeCurve({{1, 3}, {2, 5}});
    std::string msg;
    // NaN compares false with every number, so it has no place in the sorted list. The call must
    // fail without growing the list.
    EXPECT_FALSE(c.AddArea(std::nan(""), 1, msg));
    EXPECT_EQ(msg, "ERROR: Add Area failed at Y=NAN");
    EXPECT_EQ(c.Y.size(), 2u);
}

TEST(LongitudinalCurve, GetAreaInterpolatesInsideAndIsZeroOutside)
{
    const LongitudinalCurve c = MakeCurve({{0, 0}, {10, 10}});
    // Both end points belong to the curve. Beyond them the answer is 0 with no message, since
    // being outside is an ordinary result, not an error.
    struct Case {
        double y, expected;
    } cases[] = {{2.5, 2.5}, {0, 0}, {10, 10}, {7, 7}, {-1, 0}, {10.5, 0}};
    for (const Case& k : cases) {
        std::string msg = "untouched";
        EXPECT_DOUBLE_EQ(c.GetArea(k.y, msg), k.expected) << k.y;
        EXPECT_EQ(msg, "untouched") << k.y;
    }
    const LongitudinalCurve three = MakeCurve({{0, 1}, {2, 3}, {4, -1}});
    std::string msg;
    EXPECT_DOUBLE_EQ(three.GetArea(2, msg), 3);
    // Halfway between (2,3) and (4,-1), so 3 + 0.5 * (-4) = 1. The next check uses the first
    // segment: 1 + 0.25 * 2 = 1.5.
    EXPECT_DOUBLE_EQ(three.GetArea(3, msg), 1);
    EXPECT_DOUBLE_EQ(three.GetArea(0.5, msg), 1.5);
}

// The lists are public; a position that matches no point of a broken list is an error.
TEST(LongitudinalCurve, GetAreaReportsAPositionItCannotPlace)
{
    LongitudinalCurve c;
    // 2.5 lies between the end points 0 and 4, but neither segment can be shown to contain it, as
    // both have NaN at one end.
    c.Y = {0, std::nan(""), 4};
    c.value = {1, 1, 1};
    std::string msg;
    EXPECT_EQ(c.GetArea(2.5, msg), 0);
    EXPECT_EQ(msg, "ERROR: Get Area from curve failed at Y=2.5");
}

TEST(LongitudinalCurve, EmptyCurve)
{
    const LongitudinalCurve c;
    std::string msg;
    // Unlike a position outside a filled curve, a curve without points does set a message along
    // with the 0.
    EXPECT_EQ(c.GetArea(1, msg), 0);
    EXPECT_EQ(msg, "Error: Get area from curve failed. No data in curve");
    EXPECT_EQ(c.GetTotalArea(), 0);
    msg.clear();
    EXPECT_EQ(c.GetCentroid(msg), 0);
    EXPECT_EQ(msg, "NOTE: Longitudinal area under curve is zero therefore 0.00 returned for LCB");
}

TEST(LongitudinalCurve, TotalAreaAndMidSpanCentroid)
{
    const LongitudinalCurve c = MakeCurve({{0, 0}, {10, 10}});
    std::string msg = "untouched";
    EXPECT_DOUBLE_EQ(c.GetTotalArea(), 50);
    EXPECT_DOUBLE_EQ(c.GetCentroid(msg), 5);  // strip mid-span, not 20/3
    EXPECT_EQ(msg, "untouched");

    // Strip by strip: from 0 to 1 the mean is 2, area 2, middle 0.5; from 1 to 3 the mean is 3,
    // area 6, middle 2. The centroid is 13 / 8 = 1.625.
    const LongitudinalCurve two = MakeCurve({{0, 2}, {1, 2}, {3, 4}});
    EXPECT_DOUBLE_EQ(two.GetTotalArea(), 2 + 6);
    EXPECT_DOUBLE_EQ(two.GetCentroid(msg), (0.5 * 2 + 2 * 6) / 8.0);

    const LongitudinalCurve zero = MakeCurve({{0, 0}, {3, 0}});
    EXPECT_EQ(zero.GetTotalArea(), 0);
    // The centroid divides by the total area, so a zero total needs its own answer: 0 and a note.
    EXPECT_EQ(zero.GetCentroid(msg), 0);
    EXPECT_EQ(msg, "NOTE: Longitudinal area under curve is zero therefore 0.00 returned for LCB");

    // A negative total is treated as zero as well.
    const LongitudinalCurve negative = MakeCurve({{0, -1}, {3, -1}});
    // The message still holds the note from the zero curve; without clearing it the check for a
    // non-empty message would prove nothing.
    msg.clear();
    EXPECT_EQ(negative.GetCentroid(msg), 0);
    EXPECT_FALSE(msg.empty());
}

TEST(LongitudinalCurve, OnePointHasNoArea)
{
    const LongitudinalCurve c = MakeCurve({{4, 7}});
    std::string msg;
    // Area needs a strip between two points, yet the single point can still be read at its exact
    // Y.
    EXPECT_EQ(c.GetTotalArea(), 0);
    EXPECT_EQ(c.GetArea(4, msg), 7);
}

TEST(CurveSet, FinalCurveSumsOverlappingCurves)
{
    CurveSet set;
    set.curves.push_back(MakeCurve({{0, 1}, {4, 1}}));
    set.curves.push_back(MakeCurve({{2, 1}, {6, 1}}));
    std::string msg = "untouched";
    EXPECT_TRUE(set.CreateFinalCurve(msg));
    // At 2 and 4 both curves count, ends included, giving 1 + 1. The result equals the true sum at
    // these points but not between them: at Y=1 it reads 1.5, while the curves add up to 1.
    EXPECT_EQ(Ys(set.finalCurve), (std::vector<double>{0, 2, 4, 6}));
    EXPECT_EQ(Values(set.finalCurve), (std::vector<double>{1, 2, 2, 1}));
    EXPECT_EQ(msg, "untouched");

    // Rebuilding replaces the old final curve instead of adding to it.
    EXPECT_TRUE(set.CreateFinalCurve(msg));
    EXPECT_EQ(Values(set.finalCurve), (std::vector<double>{1, 2, 2, 1}));
}

TEST(CurveSet, FinalCurveOfSeparateBodiesLiesSideBySide)
{
    CurveSet set;
    // The body further along is added first, so the sorted result cannot come from simply
    // appending the curves. Both bodies end at 0, which keeps the gap from 2 to 5 free of area.
    set.curves.push_back(MakeCurve({{5, 0}, {6, 2}, {7, 0}}));
    set.curves.push_back(MakeCurve({{0, 0}, {1, 3}, {2, 0}}));
    std::string msg;
    ASSERT_TRUE(set.CreateFinalCurve(msg));
    EXPECT_EQ(Ys(set.finalCurve), (std::vector<double>{0, 1, 2, 5, 6, 7}));
    EXPECT_EQ(Values(set.finalCurve), (std::vector<double>{0, 3, 0, 0, 2, 0}));
    EXPECT_DOUBLE_EQ(set.finalCurve.GetTotalArea(), 3 + 2);
}

TEST(CurveSet, FinalCurveMatchesPointwiseSumsOfRandomCurves)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(-50, 50), val(0, 30);
    for (int trial = 0; trial < 20; ++trial) {
        CurveSet set;
        const int count = 1 + trial % 5;
        std::string msg;
        for (int j = 0; j < count; ++j) {
            LongitudinalCurve c;
            // Rounding to quarters, for instance 3.14 to 3.25, makes positions coincide within and
            // between curves, so merging is exercised as well as insertion.
            for (int k = 0; k < 40; ++k)
                c.AddArea(std::round(pos(rng) * 4) / 4, val(rng), msg);  // shared Y values
            set.curves.push_back(c);
        }
        // The defining construction: every Y once with 0, then each curve's value added.
        LongitudinalCurve expected;
        // All positions must be in place before any value is added, so that every curve is sampled
        // at every Y. It also keeps expected.Y from growing while the next loop indexes it.
        for (const LongitudinalCurve& c : set.curves)
            for (double y : c.Y)
                expected.AddArea(y, 0, msg);
        // Curves form the outer loop, so each point receives its terms in set order.
        // Floating-point sums depend on that order, and the comparison below is exact.
        for (const LongitudinalCurve& c : set.curves)
            for (std::size_t k = 0; k < expected.Y.size(); ++k)
                expected.AddArea(expected.Y[k], c.GetArea(expected.Y[k], msg), msg);
        ASSERT_TRUE(set.CreateFinalCurve(msg));
        EXPECT_EQ(Ys(set.finalCurve), Ys(expected));
        EXPECT_EQ(Values(set.finalCurve), Values(expected));  // bit for bit
    }
}

TEST(CurveSet, EmptySetRefusesAndKeepsFinalCurve)
{
    CurveSet set;
    // Filled beforehand so that a refused build which cleared or replaced the curve would show.
    set.finalCurve = MakeCurve({{1, 1}});
    std::string msg;
    EXPECT_FALSE(set.CreateFinalCurve(msg));
    EXPECT_EQ(msg, "Error: Invalid Index (0) used when creating a final longitudinal curve");
    EXPECT_EQ(Ys(set.finalCurve), (std::vector<double>{1}));
}

TEST(CurveSet, EmptyCurveInSetAddsNothing)
{
    CurveSet set;
    set.curves.push_back(MakeCurve({{0, 1}, {4, 1}}));
    set.curves.emplace_back();
    std::string msg;
    EXPECT_TRUE(set.CreateFinalCurve(msg));
    EXPECT_EQ(Values(set.finalCurve), (std::vector<double>{1, 1}));
    // The build succeeds and still leaves a message from sampling the empty curve. The return
    // value, not the message, tells success from failure.
    EXPECT_EQ(msg, "Error: Get area from curve failed. No data in curve");
}

TEST(CurveSet, NaNPositionFailsTheFinalCurve)
{
    CurveSet set;
    set.curves.push_back(MakeCurve({{0, 1}, {4, 1}}));
    // NaN is accepted here because the curve is still empty. The failure comes later, when the
    // position is merged into a final curve that already has points.
    set.curves.push_back(MakeCurve({{std::nan(""), 1}}));
    std::string msg;
    EXPECT_FALSE(set.CreateFinalCurve(msg));
    EXPECT_EQ(msg, "ERROR: Add Area failed at Y=NAN");
}

// The model builds its curves with the Result forms; the Boolean forms with a message say the
// same: the same outcome, the failure's reason as the message, the same curve afterwards.
TEST(CurveSet, BooleanFormsSayWhatTheResultFormsSay)
{
    const double nan = std::nan("");
    struct PointCase {
        std::vector<std::pair<double, double>> curve;
        double y;
    } points[] = {{{}, 1}, {{{1, 3}}, 1}, {{{1, 3}, {2, 5}}, 1.5}, {{{1, 3}, {2, 5}}, nan}};
    for (const PointCase& c : points) {
        SCOPED_TRACE(c.y);
        // Two equal curves are needed because both calls modify the one they are given. The cases
        // cover an empty curve, an existing Y, a new Y in between and a refused NaN.
        LongitudinalCurve byResult = MakeCurve(c.curve), byBool = MakeCurve(c.curve);
        const base::Result<> r = byResult.Insert(c.y, 2);
        std::string msg;
        EXPECT_EQ(byBool.AddArea(c.y, 2, msg), r.Ok());
        // On success the message stays empty, so the Result must then give an empty reason too.
        EXPECT_EQ(msg, r.Reason());
        EXPECT_EQ(Values(byBool), Values(byResult));
    }
    struct SetCase {
        const char* name;
        std::vector<std::vector<std::pair<double, double>>> curves;
    } sets[] = {
        {"no curves", {}},
        {"two curves", {{{0, 1}, {4, 1}}, {{2, 3}}}},
        {"a NaN position", {{{0, 1}, {4, 1}}, {{nan, 1}}}},
    };
    for (const SetCase& c : sets) {
        SCOPED_TRACE(c.name);
        CurveSet byResult, byBool;
        for (const auto& points : c.curves) {
            byResult.curves.push_back(MakeCurve(points));
            byBool.curves.push_back(MakeCurve(points));
        }
        const base::Result<> r = byResult.BuildFinalCurve();
        std::string msg;
        EXPECT_EQ(byBool.CreateFinalCurve(msg), r.Ok());
        EXPECT_EQ(msg, r.Reason());
        // Compared after failures as well: both forms must leave the same final curve behind,
        // whatever the outcome.
        EXPECT_EQ(Ys(byBool.finalCurve), Ys(byResult.finalCurve));
        EXPECT_EQ(Values(byBool.finalCurve), Values(byResult.finalCurve));
    }
}

TEST(CurveSet, GetAreaChecksTheIndex)
{
    CurveSet set;
    set.curves.push_back(MakeCurve({{0, 0}, {10, 10}}));
    set.curves.push_back(MakeCurve({{0, 1}, {10, 1}}));
    std::string msg;
    EXPECT_DOUBLE_EQ(set.GetArea(5, core::AppendageIndex(0), msg), 5);
    EXPECT_DOUBLE_EQ(set.GetArea(5, core::AppendageIndex(1), msg), 1);
    EXPECT_TRUE(set.IsIndexValid(core::AppendageIndex(1)));
    EXPECT_FALSE(set.IsIndexValid(core::AppendageIndex(2)));
    EXPECT_EQ(set.GetArea(5, core::AppendageIndex(3), msg), 0);
    EXPECT_EQ(msg, "Error: Invalid Index (3) used when getting data from longitudinal curve");
    // The largest unsigned value must be rejected like any other index past the end, and printed
    // as unsigned rather than as -1.
    EXPECT_EQ(set.GetArea(5, core::AppendageIndex(static_cast<unsigned>(-1)), msg), 0);
    EXPECT_EQ(msg, "Error: Invalid Index (4294967295) used when getting data from longitudinal curve");
}

// A curve is named by its appendage's index: a bare number or a frame index does not stand for it.
static_assert(std::is_invocable_v<decltype(&CurveSet::GetArea), const CurveSet&, double, core::AppendageIndex, std::string&> &&
              !std::is_invocable_v<decltype(&CurveSet::GetArea), const CurveSet&, double, unsigned, std::string&> &&
              !std::is_invocable_v<decltype(&CurveSet::GetArea), const CurveSet&, double, core::FrameIndex, std::string&>);
// Invocability takes implicit conversions into account, so this stops compiling if AppendageIndex
// ever becomes implicitly constructible from unsigned. Callers have to spell the index type out,
// as the test above does.
static_assert(std::is_invocable_v<decltype(&CurveSet::IsIndexValid), const CurveSet&, core::AppendageIndex> &&
              !std::is_invocable_v<decltype(&CurveSet::IsIndexValid), const CurveSet&, unsigned>);
