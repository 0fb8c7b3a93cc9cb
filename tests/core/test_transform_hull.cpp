/*
 * Drives the scaling, moving, rotating, heeling, arraying and splitting of a hull model and checks
 * the result, the log lines and the numbers left behind. A typical test puts literal appendages
 * into the hull through modeltest, marks the log, keeps a copy of the appendages, makes its calls
 * and compares. Mark() has to come after the setup and before the calls under test, as it decides
 * where NewLines() starts. Refused calls must leave the model as it was, except that frame arrays
 * keep what found a place. Static assertions between the tests check at compile time that index,
 * count and angle types cannot be exchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Hullform.h"
#include "support/ModelAccess.h"
#include "test_transform_helpers.h"

using core::Appendage;
using core::Degrees;
using core::AppendageIndex;
using core::ArrayInto;
using core::CopyCount;
using core::FrameIndex;
using core::OffsetIndex;
using core::Hullform;
using core::Section;
using transform_test::Bits;
using transform_test::Body;
using transform_test::Frame;
using transform_test::HullTest;
using transform_test::Names;
using transform_test::Offsets;
using transform_test::SameAppendage;
using transform_test::SameAppendages;
using transform_test::SameFrame;
using transform_test::Ys;

namespace {

using Lines = std::vector<std::string>;
// Ordered comparisons with NaN are false, so a check of the form magnitude < 0.000001 would let it
// through. The tables below expect it to be refused just like a factor that is too small.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class HullTransformTest : public HullTest {
protected:
    // Two appendages: A with frames at Y 0, 1, 2 and B with frames at Y 5, 10.
    void TwoBodies() {
        // Assigning the whole list replaces what an earlier table case left behind, so a loop can
        // call this once per case. The expected numbers in the tests are worked out from these
        // offsets: (1, 2) and (0, 3) in each frame of A, (2, 1) in each frame of B.
        modeltest::Appendages(hull_) = {Body("A", {0, 1, 2}, {{1, 2}, {0, 3}}), Body("B", {5, 10}, {{2, 1}})};
        Mark();
    }
};

}  // namespace

// Refusals are decided in a fixed order: the index first, then the factors in the order X, Y, Z,
// with one log line for the first problem found. Index 5 with factors 0, 0, 0 is reported as out
// of bounds, and factors 0, 1, 0 are reported on the X axis although Z is too small as well. The
// limit applies to the magnitude, so -0.0000009 is refused, and an infinite factor gets the same
// text as a small one.
TEST_F(HullTransformTest, ScaleAppendageRefusals) {
    struct Case {
        unsigned i;
        double fx, fy, fz;
        Lines lines;
    } const cases[] = {
        {5, 1, 1, 1, {"ERROR: Tried scaling appendage[5] but found out of bounds"}},
        {2, 1, 1, 1, {"ERROR: Tried scaling appendage[2] but found out of bounds"}},
        {0xFFFFFFFFu, 1, 1, 1, {"ERROR: Tried scaling appendage[4294967295] but found out of bounds"}},
        {5, 0, 0, 0, {"ERROR: Tried scaling appendage[5] but found out of bounds"}},
        {0, 1, 0.0000005, 1, {"ERROR: Scaling appendage[0] by factor less than 0.000001 on Y axis"}},
        {1, 0, 1, 0, {"ERROR: Scaling appendage[1] by factor less than 0.000001 on X axis"}},
        {0, 1, 1, -0.0000009, {"ERROR: Scaling appendage[0] by factor less than 0.000001 on Z axis"}},
        {0, -0.0, 1, 1, {"ERROR: Scaling appendage[0] by factor less than 0.000001 on X axis"}},
        {0, kNaN, 1, 1, {"ERROR: Scaling appendage[0] by factor less than 0.000001 on X axis"}},
        {0, 1, kInf, 1, {"ERROR: Scaling appendage[0] by factor less than 0.000001 on Y axis"}},
    };
    for (bool copy : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.i << " " << c.fx << " " << c.fy << " " << c.fz);
            TwoBodies();
            const auto before = hull_.Appendages();
            EXPECT_FALSE(hull_.ScaleAppendage(core::AppendageIndex(c.i), c.fx, c.fy, c.fz, copy));
            EXPECT_EQ(NewLines(), c.lines);
            EXPECT_TRUE(SameAppendages(hull_.Appendages(), before));
        }
    }
}

TEST_F(HullTransformTest, ScaleAppendageAcceptsNegativeFactorsAtTheFloor) {
    TwoBodies();
    // A magnitude of exactly 0.000001 is still accepted, with either sign: X = 1 becomes
    // -0.000001, and the Y factor 2 takes the frames to 0, 2, 4.
    EXPECT_TRUE(hull_.ScaleAppendage(core::AppendageIndex{0}, -0.000001, 2, 1, false));
    EXPECT_TRUE(hull_.ScaleAppendage(core::AppendageIndex{1}, -1, -1, -2, false));
    EXPECT_TRUE(NewLines().empty());
    EXPECT_DOUBLE_EQ(hull_.Appendages()[0].Frames()[0].GetX(core::OffsetIndex(0)), -0.000001);
    EXPECT_EQ(Ys(hull_.Appendages()[0]), (std::vector<double>{0, 2, 4}));
    // The Y factor -1 reverses B's frames to keep Y ascending.
    EXPECT_EQ(Ys(hull_.Appendages()[1]), (std::vector<double>{-10, -5}));
    // The names show that whole frames changed places and not just their Y values: F0 goes from 5
    // to -5 and F1 from 10 to -10, so F1 now comes first.
    EXPECT_EQ(Names(hull_.Appendages()[1]), (std::vector<std::string>{"F1", "F0"}));
    EXPECT_EQ(hull_.Appendages()[1].Frames()[0].GetX(core::OffsetIndex(0)), -2);
    EXPECT_EQ(hull_.Appendages()[1].Frames()[0].GetZ(core::OffsetIndex(0)), -2);
    // The extents have to follow the offsets: a minimum left over from before the scaling would
    // still be 2.
    EXPECT_EQ(hull_.Appendages()[1].Frames()[0].GetMinX(), -2);
}

TEST_F(HullTransformTest, ScaleAppendageCopy) {
    TwoBodies();
    modeltest::Appendages(hull_)[0].colour = 0xFF;
    modeltest::Appendages(hull_)[0].active = false;
    modeltest::Appendages(hull_)[0].density = 1.5;
    const auto before = hull_.Appendages();
    EXPECT_TRUE(hull_.ScaleAppendage(core::AppendageIndex{0}, 2, 3, 4, true));
    ASSERT_EQ(hull_.GetAppendageCount(), 3u);
    EXPECT_TRUE(SameAppendage(hull_.Appendages()[0], before[0]));
    EXPECT_TRUE(SameAppendage(hull_.Appendages()[1], before[1]));
    const Appendage& c = hull_.Appendages()[2];
    EXPECT_EQ(c.name, "A");
    EXPECT_EQ(c.colour, 0xFFu);
    EXPECT_FALSE(c.active);
    EXPECT_EQ(c.density, 1.5);
    EXPECT_EQ(Ys(c), (std::vector<double>{0, 3, 6}));
    // Frame 1 starts with X {1, 0} and Z {2, 3}; the factors 2 and 4 give {2, 0} and {8, 12}.
    // Density stays 1.5, as only positions are scaled.
    EXPECT_EQ(c.Frames()[1].Xs(), (std::vector<double>{2, 0}));
    EXPECT_EQ(c.Frames()[1].Zs(), (std::vector<double>{8, 12}));
    EXPECT_EQ(c.Frames()[1].GetMaxZ(), 12);
}

TEST_F(HullTransformTest, ScaleHull) {
    struct Case {
        double fx, fy, fz;
        bool ok;
        Lines lines;
    } const cases[] = {
        {2, 2, 2, true, {}},
        {-1, 1, 1, true, {}},
        {0, 0, 0, false, {"ERROR: Scaling Hull by factor less than 0.000001 on X axis"}},
        {1, -0.0000009, 1, false, {"ERROR: Scaling Hull by factor less than 0.000001 on Y axis"}},
        {1, 1, 0.0000001, false, {"ERROR: Scaling Hull by factor less than 0.000001 on Z axis"}},
        {1, 1, kNaN, false, {"ERROR: Scaling Hull by factor less than 0.000001 on Z axis"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fx << " " << c.fy << " " << c.fz);
        TwoBodies();
        const auto before = hull_.Appendages();
        EXPECT_EQ(hull_.Scale(c.fx, c.fy, c.fz).Ok(), c.ok);
        EXPECT_EQ(NewLines(), c.lines);
        if (!c.ok) {
            EXPECT_TRUE(SameAppendages(hull_.Appendages(), before));
            continue;
        }
        for (std::size_t a = 0; a < 2; ++a) {
            // The expectation is built by scaling a kept copy axis by axis with the appendage's
            // own methods. Comparing bits then shows that the hull call does the same arithmetic
            // and leaves the other fields alone, not merely that the numbers are close.
            Appendage expected = before[a];
            expected.ScaleX(c.fx);
            expected.ScaleY(c.fy);
            expected.ScaleZ(c.fz);
            EXPECT_TRUE(SameAppendage(hull_.Appendages()[a], expected));
        }
    }
}

// For a hull without appendages, scaling and moving are failures, each with its own log line,
// while turning succeeds silently. That is why three calls give two lines.
TEST_F(HullTransformTest, ScaleAndMoveWithoutAppendagesFail) {
    Mark();
    EXPECT_FALSE(hull_.Scale(2, 2, 2));
    EXPECT_FALSE(hull_.Move(1, 1, 1));
    EXPECT_TRUE(hull_.Rotate(Degrees{30}));
    EXPECT_EQ(NewLines(), (Lines{"ERROR: Failure during scale hull, scaling of an appendage failed",
                                 "ERROR: Failure at end of function moving Hullform"}));
}

// Three kinds of refusal are covered. An index that names no frame fails without a log line,
// unlike in ScaleAppendage. A factor below 0.000001 fails with a line, and here the sign counts:
// -1 is refused for a frame though an appendage accepts it. A copy fails when its scaled Y is
// already held, for example 1 * 1 = 1 for frame 1 or 0 * 3 = 0 for frame 0.
TEST_F(HullTransformTest, ScaleFrameRefusals) {
    struct Case {
        unsigned i, j;
        double fx, fy, fz;
        bool copy;
        Lines lines;
    } const cases[] = {
        {2, 0, 2, 2, 2, false, {}},
        {0, 3, 2, 2, 2, true, {}},
        {0xFFFFFFFFu, 0, 2, 2, 2, false, {}},
        {0, 1, -1, 1, 1, false, {"ERROR: Scaling frame [1] of appendage[0] by factor less than 0.000001 on X axis"}},
        {1, 0, 1, 0, 1, false, {"ERROR: Scaling frame [0] of appendage[1] by factor less than 0.000001 on Y axis"}},
        {0, 2, 1, 1, 0.0000009, true, {"ERROR: Scaling frame [2] of appendage[0] by factor less than 0.000001 on Z axis"}},
        {0, 0, 0, 0, 0, false, {"ERROR: Scaling frame [0] of appendage[0] by factor less than 0.000001 on X axis"}},
        {0, 0, kNaN, 1, 1, false, {"ERROR: Scaling frame [0] of appendage[0] by factor less than 0.000001 on X axis"}},
        // a Y factor of 1 copies onto the source frame's own Y, which is not the last
        {0, 1, 2, 1, 2, true, {"ERROR: Scaling frame [1] of appendage[0]. During frame copy -1 index returned"}},
        // frame 0 at Y 0 copies to Y 0 whatever the factor
        {0, 0, 2, 3, 2, true, {"ERROR: Scaling frame [0] of appendage[0]. During frame copy -1 index returned"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.i << "," << c.j << " " << c.fx << " " << c.fy << " " << c.fz);
        TwoBodies();
        const auto before = hull_.Appendages();
        EXPECT_FALSE(hull_.ScaleFrame(core::AppendageIndex(c.i), core::FrameIndex(c.j), c.fx, c.fy, c.fz, c.copy));
        EXPECT_EQ(NewLines(), c.lines);
        EXPECT_TRUE(SameAppendages(hull_.Appendages(), before));
    }
}

TEST_F(HullTransformTest, ScaleFrameInPlaceKeepsY) {
    TwoBodies();
    // Without a copy the Y factor has to be valid but does not move the frame: 5 is passed and Y
    // stays 1. X {1, 0} is doubled to {2, 0} and Z {2, 3} tripled to {6, 9}.
    EXPECT_TRUE(hull_.ScaleFrame(core::AppendageIndex{0}, core::FrameIndex{1}, 2, 5, 3, false));
    const Section& s = hull_.Appendages()[0].Frames()[1];
    EXPECT_EQ(s.GetY(), 1);
    EXPECT_EQ(s.Xs(), (std::vector<double>{2, 0}));
    EXPECT_EQ(s.Zs(), (std::vector<double>{6, 9}));
    EXPECT_EQ(s.GetMaxZ(), 9);
    EXPECT_EQ(s.name, "F1");
    EXPECT_TRUE(NewLines().empty());
}

TEST_F(HullTransformTest, ScaleFrameCopy) {
    modeltest::Appendages(hull_) = {Appendage()};
    modeltest::SetFrames(modeltest::Appendages(hull_)[0], {Frame("F1", 1, {{1, 1}}), Frame("F3", 3, {{1, 2}, {2, 0}}),
                                               Frame("F5", 5, {{0, 0}})});
    const Section source = hull_.Appendages()[0].Frames()[1];
    // The copy's Y is the source's Y times the factor, 3 * 2 = 6, which lies past the last frame
    // at 5, so the copy becomes frame 3. X {1, 2} doubles to {2, 4} and Z {2, 0} halves to {1, 0}.
    EXPECT_TRUE(hull_.ScaleFrame(core::AppendageIndex{0}, core::FrameIndex{1}, 2, 2, 0.5, true));
    const Appendage& a = hull_.Appendages()[0];
    EXPECT_EQ(Ys(a), (std::vector<double>{1, 3, 5, 6}));
    EXPECT_TRUE(SameFrame(a.Frames()[1], source));
    EXPECT_EQ(a.Frames()[3].name, "F3 (copy)");
    EXPECT_EQ(a.Frames()[3].Xs(), (std::vector<double>{2, 4}));
    EXPECT_EQ(a.Frames()[3].Zs(), (std::vector<double>{1, 0}));
    EXPECT_EQ(a.Frames()[3].GetMaxX(), 4);
    EXPECT_EQ(a.Frames()[3].GetMaxZ(), 1);

    // A Y factor of 1 on the last frame puts the copy right after it.
    EXPECT_TRUE(hull_.ScaleFrame(core::AppendageIndex{0}, core::FrameIndex{3}, 1, 1, 1, true));
    // Two frames at Y 6 are allowed here because the source is the last frame. The same factor on
    // an earlier frame is refused, as ScaleFrameRefusals shows for frame 1 at Y 1.
    EXPECT_EQ(Ys(hull_.Appendages()[0]), (std::vector<double>{1, 3, 5, 6, 6}));
    // The suffix is added to the name as it stands, so a copy of a copy carries it twice.
    // MoveFrame, by contrast, keeps the name unchanged.
    EXPECT_EQ(hull_.Appendages()[0].Frames()[4].name, "F3 (copy) (copy)");
}

// MoveFrame logs a line for an index that names nothing, where ScaleFrame stays silent. With seven
// frames, index 7 is the first one past the end.
TEST_F(HullTransformTest, MoveFrameInvalidIndex) {
    modeltest::Appendages(hull_) = {Body("A", {0, 1, 2, 3, 4, 5, 6})};
    Mark();
    for (bool copy : {false, true}) {
        EXPECT_FALSE(hull_.MoveFrame(core::AppendageIndex{0}, core::FrameIndex{7}, 1, 1, 1, copy));
        EXPECT_FALSE(hull_.MoveFrame(core::AppendageIndex{1}, core::FrameIndex{0}, 1, 1, 1, copy));
    }
    EXPECT_EQ(NewLines(), (Lines{"ERROR: Invalid index passed when trying to move frame [7] of appendage[0]",
                                 "ERROR: Invalid index passed when trying to move frame [0] of appendage[1]",
                                 "ERROR: Invalid index passed when trying to move frame [7] of appendage[0]",
                                 "ERROR: Invalid index passed when trying to move frame [0] of appendage[1]"}));
    EXPECT_EQ(hull_.Appendages()[0].GetFrameCount(), 7u);
}

// Moving a frame in Y can change its place in the list. A new Y between two others puts the frame
// there, and a Y held by another frame is refused, while a distance of 0 is accepted because the Y
// is the frame's own. Example: in {0, 1, 2, 4}, frame 3 moved by -3.5 lands at 0.5 and becomes
// frame 1, and F1 and F2 each go up one index.
TEST_F(HullTransformTest, MoveFrameWithoutCopyKeepsYAscending) {
    struct Case {
        unsigned j;
        double dy;
        bool ok;
        std::vector<double> ys;
        std::vector<std::string> names;
    } const cases[] = {
        {1, 0.5, true, {0, 1.5, 2, 4}, {"F0", "F1", "F2", "F3"}},
        {1, 0, true, {0, 1, 2, 4}, {"F0", "F1", "F2", "F3"}},
        {1, 2, true, {0, 2, 3, 4}, {"F0", "F2", "F1", "F3"}},    // past frame 2
        {0, 10, true, {1, 2, 4, 10}, {"F1", "F2", "F3", "F0"}},  // past them all
        {3, -3.5, true, {0, 0.5, 1, 2}, {"F0", "F3", "F1", "F2"}},
        {1, 3, false, {0, 1, 2, 4}, {"F0", "F1", "F2", "F3"}},   // onto the last frame's Y: refused
        {1, 1, false, {0, 1, 2, 4}, {"F0", "F1", "F2", "F3"}},   // onto frame 2's Y: refused
        {3, -4, false, {0, 1, 2, 4}, {"F0", "F1", "F2", "F3"}},  // onto frame 0's Y: refused
        {1, kNaN, false, {0, 1, 2, 4}, {"F0", "F1", "F2", "F3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "frame " << c.j << " by " << c.dy);
        modeltest::Appendages(hull_) = {Body("A", {0, 1, 2, 4})};
        // Frame k gets a second offset (k, -1), which gives the four frames different shapes. The
        // checks below can then tell whether the offsets travelled with the name and the Y.
        for (std::size_t k = 0; k < 4; ++k) modeltest::Appendages(hull_)[0].EditFrame(core::FrameIndex(k)).AddOffset(double(k), -1);
        Mark();
        const auto before = hull_.Appendages();
        EXPECT_EQ(hull_.MoveFrame(core::AppendageIndex{0}, core::FrameIndex(c.j), 0.5, c.dy, -0.25, false).Ok(), c.ok);
        const Appendage& a = hull_.Appendages()[0];
        EXPECT_EQ(Ys(a), c.ys);
        EXPECT_EQ(Names(a), c.names);
        if (!c.ok) {
            EXPECT_EQ(NewLines(), Lines{"ERROR: Moving frame [" + std::to_string(c.j) +
                                        "] of appendage[0]. During frame copy -1 index returned"});
            EXPECT_TRUE(SameAppendages(hull_.Appendages(), before));
            continue;
        }
        EXPECT_TRUE(NewLines().empty());
        for (const Section& s : a.Frames()) {
            const bool moved = s.name == "F" + std::to_string(c.j);
            // The digit in the name is the frame's index before the move, so it gives the X of the
            // second offset wherever the frame now stands. For F3 moved by 0.5 that X is 3 + 0.5 =
            // 3.5; a frame that was not moved keeps k. The shifts 0.5 and 0.25 are exact in
            // binary, so == is good enough.
            const double k = std::stod(s.name.substr(1));
            EXPECT_EQ(s.Xs(), (std::vector<double>{1 + (moved ? 0.5 : 0), k + (moved ? 0.5 : 0)})) << s.name;
            EXPECT_EQ(s.Zs(), (std::vector<double>{1 - (moved ? 0.25 : 0), -1 - (moved ? 0.25 : 0)})) << s.name;
            EXPECT_EQ(s.GetMinZ(), -1 - (moved ? 0.25 : 0)) << s.name;
        }
    }
}

TEST_F(HullTransformTest, MoveFrameCopy) {
    modeltest::Appendages(hull_) = {Body("A", {0, 1, 2})};
    Mark();
    const auto before = hull_.Appendages();
    // The copy lands at 1 + 0.5 = 1.5 and is inserted between the frames at 1 and 2, so the frame
    // at 2 moves up one index. It keeps the name F1, so a name does not identify a single frame.
    EXPECT_TRUE(hull_.MoveFrame(core::AppendageIndex{0}, core::FrameIndex{1}, 1, 0.5, 2, true));
    const Appendage& a = hull_.Appendages()[0];
    EXPECT_EQ(Ys(a), (std::vector<double>{0, 1, 1.5, 2}));
    EXPECT_EQ(Names(a), (std::vector<std::string>{"F0", "F1", "F1", "F2"}));
    EXPECT_TRUE(SameFrame(a.Frames()[1], before[0].Frames()[1]));
    EXPECT_EQ(a.Frames()[2].Xs(), (std::vector<double>{2}));
    EXPECT_EQ(a.Frames()[2].Zs(), (std::vector<double>{3}));

    // A copy onto a held Y is refused.
    const auto held = hull_.Appendages();
    EXPECT_FALSE(hull_.MoveFrame(core::AppendageIndex{0}, core::FrameIndex{0}, 1, 1, 1, true));
    EXPECT_EQ(NewLines(), Lines{"ERROR: Moving frame [0] of appendage[0]. During frame copy -1 index returned"});
    EXPECT_TRUE(SameAppendages(hull_.Appendages(), held));
}

TEST_F(HullTransformTest, MoveAppendageAndHull) {
    TwoBodies();
    const auto before = hull_.Appendages();
    // Index 2 is one past the end and 0xFFFFFFFF is the largest unsigned value. Both are refused
    // without a log line, which the last check of the test covers.
    EXPECT_FALSE(hull_.MoveAppendage(core::AppendageIndex{2}, 1, 1, 1, false));
    EXPECT_FALSE(hull_.MoveAppendage(core::AppendageIndex(0xFFFFFFFFu), 1, 1, 1, true));
    EXPECT_TRUE(SameAppendages(hull_.Appendages(), before));

    // B's frames at 5 and 10 move by -5 to 0 and 5, and its offset (2, 1) becomes (3, 1.5). The
    // copy's frame at 0 shares that Y with a frame of A, which is no conflict: positions compete
    // only within one appendage.
    EXPECT_TRUE(hull_.MoveAppendage(core::AppendageIndex{1}, 1, -5, 0.5, true));
    ASSERT_EQ(hull_.GetAppendageCount(), 3u);
    EXPECT_TRUE(SameAppendage(hull_.Appendages()[1], before[1]));
    EXPECT_EQ(hull_.Appendages()[2].name, "B");
    EXPECT_EQ(Ys(hull_.Appendages()[2]), (std::vector<double>{0, 5}));
    EXPECT_EQ(hull_.Appendages()[2].Frames()[0].Xs(), (std::vector<double>{3}));
    EXPECT_EQ(hull_.Appendages()[2].Frames()[0].Zs(), (std::vector<double>{1.5}));

    EXPECT_TRUE(hull_.MoveAppendage(core::AppendageIndex{0}, 0, 1, 0, false));
    EXPECT_EQ(Ys(hull_.Appendages()[0]), (std::vector<double>{1, 2, 3}));

    // The hull move adds to what the earlier calls left: A, by now at 1, 2, 3, goes to 3, 4, 5,
    // and B goes from 5, 10 to 7, 12. B's offset (2, 1) becomes (1, 2).
    EXPECT_TRUE(hull_.Move(-1, 2, 1));
    EXPECT_EQ(Ys(hull_.Appendages()[0]), (std::vector<double>{3, 4, 5}));
    EXPECT_EQ(Ys(hull_.Appendages()[1]), (std::vector<double>{7, 12}));
    EXPECT_EQ(hull_.Appendages()[1].Frames()[0].Xs(), (std::vector<double>{1}));
    EXPECT_EQ(hull_.Appendages()[1].Frames()[0].Zs(), (std::vector<double>{2}));
    EXPECT_EQ(hull_.Appendages()[1].Frames()[0].GetMaxZ(), 2);
    EXPECT_TRUE(NewLines().empty());
}

TEST_F(HullTransformTest, RotateFrameAndAppendage) {
    TwoBodies();
    const auto before = hull_.Appendages();
    EXPECT_FALSE(hull_.RotateFrame(core::AppendageIndex{0}, core::FrameIndex{3}, Degrees{90}));
    EXPECT_FALSE(hull_.RotateFrame(core::AppendageIndex{2}, core::FrameIndex{0}, Degrees{90}));
    EXPECT_FALSE(hull_.RotateAppendage(core::AppendageIndex{2}, Degrees{90}, false));
    EXPECT_FALSE(hull_.RotateAppendage(core::AppendageIndex{2}, Degrees{90}, true));
    EXPECT_TRUE(SameAppendages(hull_.Appendages(), before));
    EXPECT_TRUE(NewLines().empty());

    // A positive angle turns +Z towards +X: at 90 degrees X takes the old Z and Z takes the
    // negated old X, so (2, 1) becomes (1, -2). The tolerance is there because 90 degrees has no
    // exact value in radians, so the cosine need not come out as 0.
    EXPECT_TRUE(hull_.RotateFrame(core::AppendageIndex{1}, core::FrameIndex{1}, Degrees{90}));
    EXPECT_NEAR(hull_.Appendages()[1].Frames()[1].GetX(core::OffsetIndex(0)), 1, 1e-15);
    EXPECT_NEAR(hull_.Appendages()[1].Frames()[1].GetZ(core::OffsetIndex(0)), -2, 1e-15);
    EXPECT_TRUE(SameFrame(hull_.Appendages()[1].Frames()[0], before[1].Frames()[0]));

    EXPECT_TRUE(hull_.RotateAppendage(core::AppendageIndex{0}, Degrees{-90}, true));
    ASSERT_EQ(hull_.GetAppendageCount(), 3u);
    EXPECT_TRUE(SameAppendage(hull_.Appendages()[0], before[0]));
    EXPECT_EQ(hull_.Appendages()[2].name, "A");
    for (const Section& s : hull_.Appendages()[2].Frames()) {
        EXPECT_NEAR(s.GetX(core::OffsetIndex(0)), -2, 1e-15);
        EXPECT_NEAR(s.GetZ(core::OffsetIndex(0)), 1, 1e-15);
    }
}

// The angle is a type of its own: a call with the index and the angle the wrong way
// round, or with a bare number for the angle, does not compile.
using RotateAppendageFn = decltype(&Hullform::RotateAppendage);
using RotateFrameFn = decltype(&Hullform::RotateFrame);
// These assertions ask whether a call would compile, with the hull as the first argument of the
// member function pointer; nothing runs. The accepted call stands next to the refused ones so that
// the refusals cannot hold merely because the signature is something else altogether.
static_assert(std::is_invocable_v<RotateAppendageFn, Hullform&, AppendageIndex, Degrees, bool>);
static_assert(!std::is_invocable_v<RotateAppendageFn, Hullform&, double, unsigned, bool>);
static_assert(!std::is_invocable_v<RotateAppendageFn, Hullform&, Degrees, unsigned, bool>);
static_assert(!std::is_invocable_v<RotateAppendageFn, Hullform&, unsigned, double, bool>);
static_assert(std::is_invocable_v<RotateFrameFn, Hullform&, AppendageIndex, FrameIndex, Degrees>);
static_assert(!std::is_invocable_v<RotateFrameFn, Hullform&, unsigned, double, unsigned>);
static_assert(!std::is_invocable_v<RotateFrameFn, Hullform&, unsigned, Degrees, unsigned>);
// The hull's heel takes an angle, never a bare number.
using RotateFn = decltype(&Hullform::Rotate);
static_assert(std::is_invocable_v<RotateFn, Hullform&, Degrees>);
static_assert(!std::is_invocable_v<RotateFn, Hullform&, double>);
static_assert(!std::is_invocable_v<RotateFn, Hullform&, unsigned>);
// A frame array's appendage, frame, count, step and placement cannot change places, nor
// can a number stand for any of them.
using FrameArrayFn = decltype(&Hullform::CreateFrameArray);
using core::Step;
// This is the one accepted order. Each of the next four exchanges two typed arguments, and the
// last passes plain unsigned values for the indices and the count while Step and ArrayInto stay
// right, so its refusal rests on the numbers alone.
static_assert(std::is_invocable_v<FrameArrayFn, Hullform&, AppendageIndex, FrameIndex, CopyCount, Step, ArrayInto>);
static_assert(!std::is_invocable_v<FrameArrayFn, Hullform&, FrameIndex, AppendageIndex, CopyCount, Step, ArrayInto>);
static_assert(!std::is_invocable_v<FrameArrayFn, Hullform&, AppendageIndex, CopyCount, FrameIndex, Step, ArrayInto>);
static_assert(!std::is_invocable_v<FrameArrayFn, Hullform&, CopyCount, FrameIndex, AppendageIndex, Step, ArrayInto>);
static_assert(!std::is_invocable_v<FrameArrayFn, Hullform&, AppendageIndex, FrameIndex, CopyCount, ArrayInto, Step>);
static_assert(!std::is_invocable_v<FrameArrayFn, Hullform&, unsigned, unsigned, unsigned, Step, ArrayInto>);

// Every call that takes an appendage and a frame takes each as its own type: exchanged,
// or given as bare numbers, they do not compile.
template <auto Fn, class... Args>
constexpr bool kTakes = std::is_invocable_v<decltype(Fn), Hullform&, Args...>;
using A = AppendageIndex;
using F = FrameIndex;
// kTakes needs the address of a single member function, so giving one of these methods an overload
// stops its assertion from compiling until a signature is selected. Hullform& is not const, which
// lets const and non-const methods share the helper.
static_assert(kTakes<&Hullform::IsAppendageIndexValid, A> && !kTakes<&Hullform::IsAppendageIndexValid, F> &&
              !kTakes<&Hullform::IsAppendageIndexValid, unsigned>);
static_assert(kTakes<&Hullform::DeleteAppendage, A> && !kTakes<&Hullform::DeleteAppendage, F> &&
              !kTakes<&Hullform::DeleteAppendage, unsigned>);
static_assert(kTakes<&Hullform::IsFrameIndexValid, A, F> && !kTakes<&Hullform::IsFrameIndexValid, F, A> &&
              !kTakes<&Hullform::IsFrameIndexValid, unsigned, unsigned>);
static_assert(kTakes<&Hullform::DeleteFrame, A, F> && !kTakes<&Hullform::DeleteFrame, F, A> &&
              !kTakes<&Hullform::DeleteFrame, unsigned, unsigned>);
static_assert(kTakes<&Hullform::FindNearestOffset, A, F, double, double> &&
              !kTakes<&Hullform::FindNearestOffset, F, A, double, double> &&
              !kTakes<&Hullform::FindNearestOffset, unsigned, unsigned, double, double>);
// declval supplies a hull without building one, as decltype does not evaluate the call. The
// optional stands for the case of no offset found, and OffsetIndex keeps the answer from being
// passed on as a frame or appendage index.
static_assert(std::is_same_v<decltype(std::declval<Hullform&>().FindNearestOffset(A{0}, F{0}, 0, 0)),
                             std::optional<OffsetIndex>>);
static_assert(kTakes<&Hullform::ScaleAppendage, A, double, double, double, bool> &&
              !kTakes<&Hullform::ScaleAppendage, F, double, double, double, bool> &&
              !kTakes<&Hullform::ScaleAppendage, unsigned, double, double, double, bool>);
static_assert(kTakes<&Hullform::MoveAppendage, A, double, double, double, bool> &&
              !kTakes<&Hullform::MoveAppendage, F, double, double, double, bool> &&
              !kTakes<&Hullform::MoveAppendage, unsigned, double, double, double, bool>);
static_assert(kTakes<&Hullform::ScaleFrame, A, F, double, double, double, bool> &&
              !kTakes<&Hullform::ScaleFrame, F, A, double, double, double, bool> &&
              !kTakes<&Hullform::ScaleFrame, unsigned, unsigned, double, double, double, bool>);
static_assert(kTakes<&Hullform::MoveFrame, A, F, double, double, double, bool> &&
              !kTakes<&Hullform::MoveFrame, F, A, double, double, double, bool> &&
              !kTakes<&Hullform::MoveFrame, unsigned, unsigned, double, double, double, bool>);
static_assert(!kTakes<&Hullform::RotateFrame, F, A, Degrees> && !kTakes<&Hullform::RotateFrame, unsigned, unsigned, Degrees>);
static_assert(kTakes<&Hullform::SplitAppendage, A, F, bool> && !kTakes<&Hullform::SplitAppendage, F, A, bool> &&
              !kTakes<&Hullform::SplitAppendage, unsigned, unsigned, bool>);
// The heeled copies take an angle, never an index or a bare number.
static_assert(std::is_invocable_v<decltype(&Hullform::HeeledCopy), const Hullform&, Degrees> &&
              !std::is_invocable_v<decltype(&Hullform::HeeledCopy), const Hullform&, double> &&
              !std::is_invocable_v<decltype(&Hullform::HeeledCopy), const Hullform&, A>);
static_assert(std::is_invocable_v<decltype(&Hullform::HeelInto), const Hullform&, Degrees, Hullform&> &&
              !std::is_invocable_v<decltype(&Hullform::HeelInto), const Hullform&, double, Hullform&>);
// A frame and an appendage turn by an angle, never by a bare number.
static_assert(std::is_invocable_v<decltype(&Appendage::Rotate), Appendage&, Degrees> &&
              !std::is_invocable_v<decltype(&Appendage::Rotate), Appendage&, double>);
static_assert(std::is_invocable_v<decltype(&Section::Rotate), Section&, Degrees> &&
              !std::is_invocable_v<decltype(&Section::Rotate), Section&, double>);
// A frame moved to a Y or copied to one: the index and the Y cannot change places.
static_assert(std::is_invocable_v<decltype(&Appendage::MoveFrameToY), Appendage&, F, double> &&
              !std::is_invocable_v<decltype(&Appendage::MoveFrameToY), Appendage&, double, unsigned> &&
              !std::is_invocable_v<decltype(&Appendage::MoveFrameToY), Appendage&, unsigned, double>);
// CopySection takes the Y before the frame, the reverse of MoveFrameToY. With two plain numbers a
// mix-up of the two orders would compile unnoticed; the index type prevents that.
static_assert(std::is_invocable_v<decltype(&Appendage::CopySection), Appendage&, double, F> &&
              !std::is_invocable_v<decltype(&Appendage::CopySection), Appendage&, F, double> &&
              !std::is_invocable_v<decltype(&Appendage::CopySection), Appendage&, double, unsigned>);
// A point added to a frame, or looked for in it: the frame is named by its index type.
static_assert(std::is_invocable_v<decltype(&Appendage::AddOffset), Appendage&, F, double, double> &&
              !std::is_invocable_v<decltype(&Appendage::AddOffset), Appendage&, double, unsigned, double>);
static_assert(std::is_invocable_v<decltype(&Appendage::FindNearestOffset), const Appendage&, F, double, double> &&
              !std::is_invocable_v<decltype(&Appendage::FindNearestOffset), const Appendage&, unsigned, double, double>);
// A frame's own points are named by their index type: a bare number, a frame index or an
// appendage index does not stand for one.
template <auto Fn, class... Args>
constexpr bool kShapeTakes = std::is_invocable_v<decltype(Fn), Section&, Args...>;
// Holds when the method accepts OffsetIndex and refuses four other types in its place. int is
// listed apart from unsigned because a literal such as 0 is an int. Rest carries the arguments
// that follow the index and must be given in full; otherwise the first term fails and the whole is
// false.
template <auto Fn, class... Rest>
constexpr bool kOffsetOnly = kShapeTakes<Fn, OffsetIndex, Rest...> && !kShapeTakes<Fn, unsigned, Rest...> &&
                             !kShapeTakes<Fn, int, Rest...> && !kShapeTakes<Fn, F, Rest...> && !kShapeTakes<Fn, A, Rest...>;
static_assert(kOffsetOnly<&Section::GetX> && kOffsetOnly<&Section::GetZ> && kOffsetOnly<&Section::DeleteOffset>);
static_assert(kOffsetOnly<&Section::SetX, double> && kOffsetOnly<&Section::SetZ, double>);
static_assert(kOffsetOnly<&Section::SetXSnapped, double, double> && kOffsetOnly<&Section::SetZSnapped, double, double>);
static_assert(kOffsetOnly<&Section::InsertOffset, double, double> &&
              kOffsetOnly<&Section::InsertOffsetSnapped, double, double, double, double>);
static_assert(kOffsetOnly<&Section::CrossesWaterline, double> && kOffsetOnly<&Section::GetXAtWaterline, double>);
// An appendage's frame array: the frame and the count cannot change places.
using ArrayFrameFn = decltype(&Appendage::ArrayFrame);
static_assert(std::is_invocable_v<ArrayFrameFn, Appendage&, F, CopyCount, double, double, double, std::vector<unsigned>*>);
static_assert(!std::is_invocable_v<ArrayFrameFn, Appendage&, CopyCount, F, double, double, double, std::vector<unsigned>*>);
static_assert(!std::is_invocable_v<ArrayFrameFn, Appendage&, unsigned, unsigned, double, double, double, std::vector<unsigned>*>);
// The hull call refuses a bool for the placement and a double for the step, so a caller has to
// write out an ArrayInto value and a Step.
static_assert(!std::is_invocable_v<FrameArrayFn, Hullform&, AppendageIndex, FrameIndex, CopyCount, Step, bool>);
static_assert(!std::is_invocable_v<FrameArrayFn, Hullform&, AppendageIndex, FrameIndex, CopyCount, double, ArrayInto>);
// An appendage's own frame calls name the frame by its index type: a bare number, an
// appendage index or a point's index does not stand for it.
template <auto Fn, class... Args>
constexpr bool kBodyTakes = std::is_invocable_v<decltype(Fn), Appendage&, Args...>;
// Works as kOffsetOnly does, but with the frame index accepted and the offset index among the
// refused types. It fits only calls that take the frame as first argument, which is why FrameAtY,
// with its Y first, is written out below.
template <auto Fn, class... Rest>
constexpr bool kFrameOnly = kBodyTakes<Fn, F, Rest...> && !kBodyTakes<Fn, unsigned, Rest...> &&
                            !kBodyTakes<Fn, int, Rest...> && !kBodyTakes<Fn, A, Rest...> &&
                            !kBodyTakes<Fn, OffsetIndex, Rest...>;
static_assert(kFrameOnly<&Appendage::EditFrame> && kFrameOnly<&Appendage::GetOffsetCount>);
static_assert(kFrameOnly<&Appendage::MirrorFrame> && kFrameOnly<&Appendage::DeleteFrame>);
static_assert(kBodyTakes<&Appendage::FrameAtY, double, F> && !kBodyTakes<&Appendage::FrameAtY, double, unsigned> &&
              !kBodyTakes<&Appendage::FrameAtY, F, double>);
// Indexes of one kind compare and count on; an index of another kind or a bare number
// neither compares with one nor turns into one.
template <class X, class Y>
concept Compares = requires(X x, Y y) {
    // Both expressions must compile for the concept to hold, so its negation is already true when
    // one of them does not.
    x == y;
    x < y;
};
static_assert(Compares<F, F> && Compares<A, A> && Compares<OffsetIndex, OffsetIndex>);
static_assert(!Compares<F, A> && !Compares<A, F> && !Compares<F, OffsetIndex> && !Compares<F, unsigned> &&
              !Compares<unsigned, A> && !Compares<int, OffsetIndex>);
// Convertibility is about implicit conversion. Building an index from a number by name, as in
// FrameIndex(c.j), still compiles, and the tests rely on it.
static_assert(!std::is_convertible_v<unsigned, F> && !std::is_convertible_v<F, unsigned> &&
              !std::is_convertible_v<A, F> && !std::is_assignable_v<F&, unsigned>);
static_assert(F{2} < F{3} && F{3}.Next() == F{4} && !(A{1} == A{2}));
// What a call gives back is typed as well: the frame or point it found or placed, or none.
static_assert(std::is_same_v<decltype(std::declval<Appendage&>().AddSection("", 0)), std::optional<F>> &&
              std::is_same_v<decltype(std::declval<Appendage&>().InsertSection(Section{})), std::optional<F>> &&
              std::is_same_v<decltype(std::declval<Appendage&>().CopySection(0, F{0})), std::optional<F>> &&
              std::is_same_v<decltype(std::declval<Appendage&>().MoveFrameToY(F{0}, 0)), std::optional<F>> &&
              std::is_same_v<decltype(std::declval<Appendage&>().AppendFrame(Section{})), F>);
static_assert(std::is_same_v<decltype(std::declval<const Appendage&>().FrameAtY(0, F{0})), std::optional<F>> &&
              std::is_same_v<decltype(std::declval<const Appendage&>().FindNearestOffset(F{0}, 0, 0)),
                             std::optional<OffsetIndex>>);
// Like AppendFrame above, this returns a plain index: appending has no empty outcome, unlike the
// searches and placements that give an optional.
static_assert(std::is_same_v<decltype(std::declval<Hullform&>().AppendAppendage(Appendage{})), A>);
static_assert(kBodyTakes<&Appendage::ExportFrameToCrd, std::string, F, core::ErrorLog*> &&
              !kBodyTakes<&Appendage::ExportFrameToCrd, std::string, unsigned, core::ErrorLog*> &&
              !kBodyTakes<&Appendage::ExportFrameToCrd, std::string, A, core::ErrorLog*>);

TEST_F(HullTransformTest, RotateAppendageTurnsTheAppendageItNamesByTheAngleGiven) {
    TwoBodies();
    const auto before = hull_.Appendages();
    // Only B may turn, from (2, 1) to (1, -2), while A stays bit-identical. Without a copy the
    // number of appendages stays 2.
    ASSERT_TRUE(hull_.RotateAppendage(core::AppendageIndex{1}, Degrees{90}, false));
    ASSERT_EQ(hull_.GetAppendageCount(), 2u);
    EXPECT_TRUE(SameAppendage(hull_.Appendages()[0], before[0]));
    for (const Section& s : hull_.Appendages()[1].Frames()) {
        EXPECT_NEAR(s.GetX(core::OffsetIndex(0)), 1, 1e-15);
        EXPECT_NEAR(s.GetZ(core::OffsetIndex(0)), -2, 1e-15);
    }
}

TEST_F(HullTransformTest, HeelAndHeelBackLeaveTheHullBitIdentical) {
    // Offsets on the centreline (X = 0) and at -0 must come back exactly.
    const Offsets outline = {{0, 0}, {1.3, 0.2}, {2.1, 1.7}, {0.7, 3.3}, {0, 3.3}};
    // The angles of a sequence add up to upright, though not in each case to an exact 0: 0.1 + 0.2
    // - 0.3 leaves about 5.6e-17 in doubles, and the hull must take that as upright too. Other
    // runs cover a single turn by 0, two full circles, and 7, -7, 7, -7, which comes back to
    // upright twice.
    const std::vector<std::vector<double>> sequences = {
        {30, -30},           {0},           {1e-3, -1e-3},      {90, -90},      {179.9, -179.9},
        {-45, 45},           {720, -720},   {10, 20, -30},      {0.1, 0.2, -0.3}, {7, -7, 7, -7},
        {33.3, 12.5, -12.5, -33.3},
    };
    for (const auto& seq : sequences) {
        SCOPED_TRACE(::testing::Message() << "first angle " << seq[0] << ", " << seq.size() << " turns");
        // B has an X of -0.0. Since SameAppendages compares bytes, a +0.0 in its place after the
        // round trip would count as a difference.
        modeltest::Appendages(hull_) = {Body("A", {0, 2, 4}, outline), Body("B", {1, 3}, {{-0.0, 0}, {1, 1}})};
        modeltest::Appendages(hull_)[0].EditFrame(core::FrameIndex(0)).MirrorHalf();
        const auto upright = hull_.Appendages();
        Mark();
        for (double angle : seq) EXPECT_TRUE(hull_.Rotate(Degrees{angle}));
        // Rotating the numbers there and back would in general leave rounding errors in the last
        // bits, so this equality needs the hull to return to its original values rather than
        // compute them again.
        EXPECT_TRUE(SameAppendages(hull_.Appendages(), upright));
        EXPECT_TRUE(NewLines().empty());
        // Mirroring still works on the centreline frame afterwards.
        EXPECT_TRUE(modeltest::Appendages(hull_)[0].EditFrame(core::FrameIndex(1)).MirrorHalf());
    }
}

TEST_F(HullTransformTest, HeeledHullIsTurnedAsTheFramesAre) {
    modeltest::Appendages(hull_) = {Body("A", {0, 2}, {{1, 0}, {0, 2}})};
    Appendage expected = hull_.Appendages()[0];
    // The expected appendage is turned by 25 and then by 5, the same two steps as the hull. One
    // turn by 30 could differ in the last bits, so the hull may not merge successive heels into
    // one angle when it works out the offsets.
    expected.Rotate(core::Degrees{25});
    EXPECT_TRUE(hull_.Rotate(Degrees{25}));
    EXPECT_TRUE(SameAppendage(hull_.Appendages()[0], expected));
    expected.Rotate(core::Degrees{5});
    EXPECT_TRUE(hull_.Rotate(Degrees{5}));
    EXPECT_TRUE(SameAppendage(hull_.Appendages()[0], expected));
}

TEST_F(HullTransformTest, ChangeBetweenHeelAndHeelBackIsKept) {
    modeltest::Appendages(hull_) = {Body("A", {0, 2}, {{1, 0}, {0, 2}})};
    const auto upright = hull_.Appendages();
    EXPECT_TRUE(hull_.Rotate(Degrees{20}));
    // The name is changed while the hull is heeled. Turning back by -20 must not simply restore
    // everything kept from before the heel, since that would bring back the old name A.
    modeltest::Appendages(hull_)[0].name = "Renamed";
    EXPECT_TRUE(hull_.Rotate(Degrees{-20}));
    EXPECT_EQ(hull_.Appendages()[0].name, "Renamed");
    // The offsets went back by a second rotation, to rounding only.
    const Section& s = hull_.Appendages()[0].Frames()[0];
    // Two turns by arithmetic give back 1 and 0 only to rounding, hence 1e-14 here in place of the
    // bit comparison used for an untouched round trip.
    EXPECT_NEAR(s.GetX(core::OffsetIndex(0)), 1, 1e-14);
    EXPECT_NEAR(s.GetZ(core::OffsetIndex(0)), 0, 1e-14);
    EXPECT_NEAR(s.GetX(core::OffsetIndex(1)), 0, 1e-14);
    EXPECT_NEAR(s.GetZ(core::OffsetIndex(1)), 2, 1e-14);

    // A heel that does not return to upright is an ordinary rotation.
    modeltest::Appendages(hull_) = upright;
    // Putting the upright list back lets the second part start from unheeled offsets. 20 and -10
    // leave the hull at 10 degrees, so there is nothing to restore and the result equals two plain
    // rotations of the appendage, bit for bit.
    EXPECT_TRUE(hull_.Rotate(Degrees{20}));
    EXPECT_TRUE(hull_.Rotate(Degrees{-10}));
    Appendage expected = upright[0];
    expected.Rotate(core::Degrees{20});
    expected.Rotate(core::Degrees{-10});
    EXPECT_TRUE(SameAppendage(hull_.Appendages()[0], expected));
}

TEST_F(HullTransformTest, HeeledCopyLeavesTheHullAndItsLogAlone) {
    modeltest::Appendages(hull_) = {Body("A", {0, 2, 4}, {{0, 0}, {1, 0.5}, {1, 2}, {0, 2}})};
    hull_.name = "Test Hull";
    hull_.waterDensity = 1.0;
    hull_.fwdMarkY = 4;
    hull_.aftMarkY = 0;
    hull_.midMarkY = 2;
    const auto upright = hull_.Appendages();
    Mark();
    std::stringstream fileBefore;
    // The file is read before and after because NewLines() shows only the lines held by this
    // hull's log. A copy writing to the same file would pass that check and be caught here.
    fileBefore << std::ifstream(logPath_).rdbuf();

    for (double angle : {0.0, 15.0, -40.0, 90.0}) {
        SCOPED_TRACE(angle);
        const auto copy = hull_.HeeledCopy(core::Degrees(angle));
        ASSERT_TRUE(copy);
        EXPECT_TRUE(SameAppendages(hull_.Appendages(), upright));
        EXPECT_EQ(copy->name, "Test Hull");
        EXPECT_EQ(copy->waterDensity, 1.0);
        EXPECT_EQ(copy->fwdMarkY, 4);
        EXPECT_EQ(copy->midMarkY, 2);
        // Its log keeps no file and starts without the header.
        EXPECT_TRUE(copy->log.FilePath().empty());
        ASSERT_FALSE(copy->log.Lines().empty());
        EXPECT_EQ(copy->log.Lines().front(), "Hullform class initialised.");
        Appendage expected = upright[0];
        // For 0 the kept upright appendage is itself the expectation, so a heel of 0 must leave
        // the offsets bit-identical.
        if (angle != 0) expected.Rotate(core::Degrees{angle});
        ASSERT_EQ(copy->GetAppendageCount(), 1u);
        EXPECT_TRUE(SameAppendage(copy->Appendages()[0], expected));
        // Work on the copy does not reach the hull.
        EXPECT_TRUE(copy->Scale(2, 2, 2));
        EXPECT_TRUE(SameAppendages(hull_.Appendages(), upright));
    }
    EXPECT_TRUE(NewLines().empty());
    std::stringstream fileAfter;
    fileAfter << std::ifstream(logPath_).rdbuf();
    EXPECT_EQ(fileAfter.str(), fileBefore.str());
}

TEST_F(HullTransformTest, HeelIntoReusesOneCopyForARunOfHeels) {
    modeltest::Appendages(hull_) = {Body("A", {0, 2, 4}, {{0, 0}, {1, 0.5}, {1, 2}, {0, 2}}), Body("B", {5, 6})};
    hull_.waterDensity = 1.0;
    hull_.fwdMarkY = 4;
    const auto upright = hull_.Appendages();
    const auto copy = hull_.HeeledCopy(core::Degrees{0});
    // The address of frame 1's X values is kept to show that later heels write into the same
    // memory. Building new frames in place of filling the existing ones would change it.
    const double* storage = copy->Appendages()[0].Frames()[1].Xs().data();
    for (double angle : {15.0, -40.0, 90.0, 0.0}) {
        SCOPED_TRACE(angle);
        // HeelInto must set the density back to the hull's 1.0, so that one pass leaves nothing
        // behind for the next.
        copy->waterDensity = 2.0;  // as a run sets it
        ASSERT_TRUE(hull_.HeelInto(core::Degrees(angle), *copy));
        // A fresh copy at the same angle is the reference. Equal bits at -40 after 15 show that
        // the heel starts from the upright hull and not from the copy's present state; the last
        // angle, 0, must bring the copy back upright.
        const auto fresh = hull_.HeeledCopy(core::Degrees(angle));
        EXPECT_TRUE(SameAppendages(copy->Appendages(), fresh->Appendages()));
        EXPECT_EQ(copy->waterDensity, 1.0);
        EXPECT_EQ(copy->fwdMarkY, 4);
        EXPECT_EQ(copy->Appendages()[0].Frames()[1].Xs().data(), storage);
        EXPECT_TRUE(SameAppendages(hull_.Appendages(), upright));
    }
    // A hull cannot be its own target, as the heeled offsets would overwrite the upright ones. The
    // call fails and leaves the hull as it was.
    EXPECT_FALSE(hull_.HeelInto(core::Degrees{10}, hull_));
    EXPECT_TRUE(SameAppendages(hull_.Appendages(), upright));
}

TEST_F(HullTransformTest, HeeledCopyKeepsAnAppendageThatCannotTurnUpright) {
    // At 45 degrees the last frame of A would take an offset beyond the range of numbers;
    // its first frame, already turned by then, goes back upright with the rest of A.
    modeltest::Appendages(hull_) = {Body("A", {0, 2}), Body("B", {5, 6})};
    // The offset is finite, so adding it is accepted. At 45 degrees X would become (1.5e308 +
    // 1.5e308) * 0.7071, about 2.1e308, and the largest double is about 1.8e308.
    modeltest::Appendages(hull_)[0].EditFrame(core::FrameIndex(1)).AddOffset(1.5e308, 1.5e308);
    const auto upright = hull_.Appendages();
    // One appendage that cannot turn does not make the call fail. The copy still has both: A
    // upright as a whole and B turned.
    const auto copy = hull_.HeeledCopy(core::Degrees{45});
    ASSERT_EQ(copy->GetAppendageCount(), 2u);
    EXPECT_TRUE(SameAppendage(copy->Appendages()[0], upright[0]));
    Appendage turned = upright[1];
    ASSERT_TRUE(turned.Rotate(core::Degrees{45}));
    EXPECT_TRUE(SameAppendage(copy->Appendages()[1], turned));
    EXPECT_FALSE(SameAppendage(copy->Appendages()[1], upright[1]));
    EXPECT_TRUE(SameAppendages(hull_.Appendages(), upright));
}

TEST_F(HullTransformTest, CreateFrameArrayInPlaceAndInNewBody) {
    modeltest::Appendages(hull_) = {Body("A", {0, 10, 20})};
    Mark();
    const auto before = hull_.Appendages();
    // The index checks come first: frame 3 is one past the end and appendage 1 does not exist. The
    // second call may not leave a new appendage behind, as the comparison with before includes the
    // count.
    EXPECT_FALSE(hull_.CreateFrameArray(AppendageIndex{0}, FrameIndex{3}, CopyCount{3}, {.x = 0, .y = 1, .z = 0}, ArrayInto::SameAppendage));
    EXPECT_FALSE(hull_.CreateFrameArray(AppendageIndex{1}, FrameIndex{0}, CopyCount{3}, {.x = 0, .y = 1, .z = 0}, ArrayInto::NewAppendage));
    EXPECT_TRUE(SameAppendages(hull_.Appendages(), before));
    EXPECT_TRUE(NewLines().empty());

    // A new appendage begins with the source frame itself, so 3 copies at a step of 1 give four
    // frames, at 10, 11, 12 and 13.
    EXPECT_TRUE(hull_.CreateFrameArray(AppendageIndex{0}, FrameIndex{1}, CopyCount{3}, {.x = 0, .y = 1, .z = 0}, ArrayInto::NewAppendage));
    ASSERT_EQ(hull_.GetAppendageCount(), 2u);
    EXPECT_TRUE(SameAppendage(hull_.Appendages()[0], before[0]));
    const Appendage& body = hull_.Appendages()[1];
    EXPECT_EQ(body.name, "New Parallel Body");
    EXPECT_TRUE(body.active);
    EXPECT_EQ(body.colour, 0u);
    EXPECT_EQ(Ys(body), (std::vector<double>{10, 11, 12, 13}));
    EXPECT_EQ(Names(body), (std::vector<std::string>{"F1", "F1", "F1", "F1"}));

    // A negative step fills towards lower Y. Copy 1 lands at 10 - 2 = 8 and copy 2 at 10 - 4 = 6,
    // so copy 2 comes before copy 1 in the list. Copy 2 is shifted twice, which takes (1, 1) to (1
    // + 2 * 0.5, 1 + 2 * 1) = (2, 3).
    EXPECT_TRUE(hull_.CreateFrameArray(AppendageIndex{0}, FrameIndex{1}, CopyCount{2}, {.x = 0.5, .y = -2, .z = 1}, ArrayInto::SameAppendage));
    EXPECT_EQ(Ys(hull_.Appendages()[0]), (std::vector<double>{0, 6, 8, 10, 20}));
    EXPECT_EQ(hull_.Appendages()[0].Frames()[1].Xs(), (std::vector<double>{2}));
    EXPECT_EQ(hull_.Appendages()[0].Frames()[1].Zs(), (std::vector<double>{3}));
    EXPECT_TRUE(NewLines().empty());
}

TEST_F(HullTransformTest, CreateFrameArrayOfNoCopies) {
    for (bool newBody : {false, true}) {
        SCOPED_TRACE(newBody);
        modeltest::Appendages(hull_) = {Body("A", {0, 10})};
        Mark();
        // A count of 0 is a failure in both modes, but with ArrayInto::NewAppendage the new
        // appendage is still added, holding just the source frame at Y 0. A false result therefore
        // does not mean that the hull is unchanged.
        EXPECT_FALSE(hull_.CreateFrameArray(AppendageIndex{0}, FrameIndex{0}, CopyCount{0}, {.x = 1, .y = 1, .z = 1}, newBody ? ArrayInto::NewAppendage : ArrayInto::SameAppendage));
        Lines expected = {"ERROR: Failure creating frame array"};
        if (newBody) expected.push_back("ERROR: Tried creating new appendage for frame copies");
        EXPECT_EQ(NewLines(), expected);
        ASSERT_EQ(hull_.GetAppendageCount(), newBody ? 2u : 1u);
        EXPECT_EQ(Ys(hull_.Appendages()[0]), (std::vector<double>{0, 10}));
        if (newBody) {
            EXPECT_EQ(hull_.Appendages()[1].name, "New Parallel Body");
            EXPECT_EQ(Ys(hull_.Appendages()[1]), (std::vector<double>{0}));
        }
    }
}

TEST_F(HullTransformTest, CreateFrameArrayReportsEachRefusedCopy) {
    modeltest::Appendages(hull_) = {Body("A", {0, 5, 10, 20})};
    Mark();
    // From Y 5 with a step of 1 the six copies aim at 6, 7, 8, 9, 10 and 11. Y 10 belongs to F2,
    // so copy 5 is refused and logged, copy 6 is still made, and five copies stay. The call as a
    // whole returns failure.
    EXPECT_FALSE(hull_.CreateFrameArray(AppendageIndex{0}, FrameIndex{1}, CopyCount{6}, {.x = 1, .y = 1, .z = 0}, ArrayInto::SameAppendage));
    EXPECT_EQ(NewLines(), Lines{"ERROR: Creating copy 5 of frame [1] of appendage[0] at Y=10. "
                                "During frame copy -1 index returned"});
    const Appendage& a = hull_.Appendages()[0];
    EXPECT_EQ(Ys(a), (std::vector<double>{0, 5, 6, 7, 8, 9, 10, 11, 20}));
    // The frame at Y 10 is untouched, and copy 6 was moved by 6.
    EXPECT_EQ(a.Frames()[6].name, "F2");
    EXPECT_EQ(a.Frames()[6].Xs(), (std::vector<double>{1}));
    // The X of copy 6 is 1 + 6 * 1 = 7, so the shift follows the copy's number and not the count
    // of copies placed, which would give 6.
    EXPECT_EQ(a.Frames()[7].Xs(), (std::vector<double>{7}));

    // A pitch of 0 inside the body: every copy refused, nothing added.
    modeltest::Appendages(hull_) = {Body("A", {0, 5, 10})};
    Mark();
    // With a step of 0 each copy aims at Y 5, the place of its own source. That source is not the
    // last frame, so both copies are refused, with one line each.
    EXPECT_FALSE(hull_.CreateFrameArray(AppendageIndex{0}, FrameIndex{1}, CopyCount{2}, {.x = 1, .y = 0, .z = 0}, ArrayInto::SameAppendage));
    EXPECT_EQ(NewLines(), (Lines{"ERROR: Creating copy 1 of frame [1] of appendage[0] at Y=5. "
                                 "During frame copy -1 index returned",
                                 "ERROR: Creating copy 2 of frame [1] of appendage[0] at Y=5. "
                                 "During frame copy -1 index returned"}));
    EXPECT_EQ(Ys(hull_.Appendages()[0]), (std::vector<double>{0, 5, 10}));
}

// The frame at the split belongs to both parts: splitting at frame 2 gives 0, 1, 2 and 2, 3, 4.
// The ends are allowed too, and one part then consists of the split frame alone.
TEST_F(HullTransformTest, SplitAppendage) {
    struct Case {
        unsigned j;
        bool deleteOriginal;
        std::vector<double> aft, fwd;
    } const cases[] = {
        {2, false, {0, 1, 2}, {2, 3, 4}},
        {2, true, {0, 1, 2}, {2, 3, 4}},
        {0, false, {0}, {0, 1, 2, 3, 4}},
        {4, true, {0, 1, 2, 3, 4}, {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "at " << c.j << (c.deleteOriginal ? " deleting" : ""));
        modeltest::Appendages(hull_) = {Body("Keel", {0, 1, 2, 3, 4}), Body("Rudder", {7})};
        // This reference points into the hull's list, so it must not be used after SplitAppendage,
        // which adds to that list and may remove from it.
        Appendage& keel = modeltest::Appendages(hull_)[0];
        keel.active = false;
        keel.freeFlooding = true;
        keel.colour = 0x00FF00;
        keel.density = 2;
        const auto before = hull_.Appendages();
        Mark();
        EXPECT_TRUE(hull_.SplitAppendage(core::AppendageIndex{0}, core::FrameIndex(c.j), c.deleteOriginal));
        EXPECT_TRUE(NewLines().empty());
        ASSERT_EQ(hull_.GetAppendageCount(), c.deleteOriginal ? 3u : 4u);
        // Index of the aft part. With the original kept, the list is Keel, Rudder, aft, fwd and
        // the aft part is at 2; with it deleted, Rudder moves to 0 and the aft part is at 1.
        const std::size_t first = c.deleteOriginal ? 1 : 2;
        if (!c.deleteOriginal) {
            EXPECT_TRUE(SameAppendage(hull_.Appendages()[0], before[0]));
        }
        EXPECT_EQ(hull_.Appendages()[first - 1].name, "Rudder");
        const Appendage& aft = hull_.Appendages()[first];
        const Appendage& fwd = hull_.Appendages()[first + 1];
        EXPECT_EQ(aft.name, "Keel-Aft");
        EXPECT_EQ(fwd.name, "Keel-Fwd");
        EXPECT_EQ(Ys(aft), c.aft);
        EXPECT_EQ(Ys(fwd), c.fwd);
        for (const Appendage* part : {&aft, &fwd}) {
            // Unlike a scaled copy, the parts do not take over the fields of their source: Keel
            // has other values for all four of these.
            EXPECT_TRUE(part->active);
            EXPECT_FALSE(part->freeFlooding);
            EXPECT_EQ(part->colour, 0u);
            EXPECT_EQ(part->density, 0);
            // Keel's frames stand at Y 0 to 4 in order, so a frame's Y doubles as its index in the
            // source.
            for (const Section& s : part->Frames())
                EXPECT_TRUE(SameFrame(s, before[0].Frames()[std::size_t(s.GetY())]));
        }
    }
}

TEST_F(HullTransformTest, SplitAppendageOutOfBounds) {
    modeltest::Appendages(hull_) = {Body("Keel", {0, 1})};
    Mark();
    const auto before = hull_.Appendages();
    // Splitting logs its index refusals, with both indices as given. The comparison at the end
    // matters most for the calls with deletion: a refused split must not delete the original.
    EXPECT_FALSE(hull_.SplitAppendage(core::AppendageIndex(0xFFFFFFFFu), core::FrameIndex{0}, false));
    EXPECT_FALSE(hull_.SplitAppendage(core::AppendageIndex{0}, core::FrameIndex{2}, true));
    EXPECT_FALSE(hull_.SplitAppendage(core::AppendageIndex{1}, core::FrameIndex{0}, true));
    EXPECT_EQ(NewLines(), (Lines{"ERROR: Tried splitting appendage[4294967295] at frame [0] but found out of bounds",
                                 "ERROR: Tried splitting appendage[0] at frame [2] but found out of bounds",
                                 "ERROR: Tried splitting appendage[1] at frame [0] but found out of bounds"}));
    EXPECT_TRUE(SameAppendages(hull_.Appendages(), before));
}

// An appendage without frames separates two kinds of call. Those that act on a whole appendage or
// hull succeed with nothing to do, and copies are still added. Those that name a frame fail, since
// even frame 0 does not exist. CreateFrameArray is of the second kind and is refused before a new
// appendage is added, so the count stays 1, whereas with a valid frame and a count of 0 it becomes
// 2.
TEST_F(HullTransformTest, AppendageWithoutFrames) {
    struct Case {
        const char* name;
        // The lambdas in the table capture nothing, so they convert to plain function pointers;
        // one that captures would not fit this field.
        core::Result (*apply)(Hullform&);
        bool ok;
        Lines lines;
        unsigned appendages;
    } const cases[] = {
        {"ScaleAppendage", [](Hullform& h) { return h.ScaleAppendage(core::AppendageIndex{0}, 2, -2, 2, false); }, true, {}, 1},
        {"ScaleAppendage copy", [](Hullform& h) { return h.ScaleAppendage(core::AppendageIndex{0}, 2, 2, 2, true); }, true, {}, 2},
        {"Scale", [](Hullform& h) { return h.Scale(2, 2, 2); }, true, {}, 1},
        {"ScaleFrame", [](Hullform& h) { return h.ScaleFrame(core::AppendageIndex{0}, core::FrameIndex{0}, 2, 2, 2, false); }, false, {}, 1},
        {"MoveFrame", [](Hullform& h) { return h.MoveFrame(core::AppendageIndex{0}, core::FrameIndex{0}, 1, 1, 1, true); }, false,
         {"ERROR: Invalid index passed when trying to move frame [0] of appendage[0]"}, 1},
        {"MoveAppendage", [](Hullform& h) { return h.MoveAppendage(core::AppendageIndex{0}, 1, 1, 1, true); }, true, {}, 2},
        {"Move", [](Hullform& h) { return h.Move(1, 1, 1); }, true, {}, 1},
        {"RotateFrame", [](Hullform& h) { return h.RotateFrame(core::AppendageIndex{0}, core::FrameIndex{0}, Degrees{10}); }, false, {}, 1},
        {"RotateAppendage", [](Hullform& h) { return h.RotateAppendage(core::AppendageIndex{0}, Degrees{10}, true); }, true, {}, 2},
        {"Rotate", [](Hullform& h) { return h.Rotate(Degrees{10}); }, true, {}, 1},
        {"CreateFrameArray", [](Hullform& h) { return h.CreateFrameArray(AppendageIndex{0}, FrameIndex{0}, CopyCount{3}, {.x = 1, .y = 1, .z = 1}, ArrayInto::NewAppendage); }, false, {}, 1},
        {"SplitAppendage", [](Hullform& h) { return h.SplitAppendage(core::AppendageIndex{0}, core::FrameIndex{0}, true); }, false,
         {"ERROR: Tried splitting appendage[0] at frame [0] but found out of bounds"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modeltest::Appendages(hull_) = {Appendage()};
        modeltest::Appendages(hull_)[0].name = "Empty";
        Mark();
        EXPECT_EQ(c.apply(hull_).Ok(), c.ok);
        EXPECT_EQ(NewLines(), c.lines);
        ASSERT_EQ(hull_.GetAppendageCount(), c.appendages);
        for (const Appendage& a : hull_.Appendages()) {
            EXPECT_EQ(a.name, "Empty");
            EXPECT_EQ(a.GetFrameCount(), 0u);
        }
    }
}

TEST_F(HullTransformTest, CreateFrameArrayOfManyCopies) {
    modeltest::Appendages(hull_) = {Body("A", {-3, 0, 2000}, {{1, 0}, {0, 1}})};
    Mark();
    // The copies run from Y 0 down to -250. Copy 12 lands on 12 * -0.25 = -3, where A has a frame,
    // and is accepted because the copies go into an appendage of their own. The next call works
    // inside A, where 1000 * 1.5 = 1500 stays below the frame at 2000, giving 3 + 1000 = 1003
    // frames.
    EXPECT_TRUE(hull_.CreateFrameArray(AppendageIndex{0}, FrameIndex{1}, CopyCount{1000}, {.x = 0.001, .y = -0.25, .z = 0.002}, ArrayInto::NewAppendage));
    EXPECT_TRUE(hull_.CreateFrameArray(AppendageIndex{0}, FrameIndex{1}, CopyCount{1000}, {.x = 0.001, .y = 1.5, .z = 0.002}, ArrayInto::SameAppendage));
    EXPECT_TRUE(NewLines().empty());
    const Appendage& body = hull_.Appendages()[1];
    ASSERT_EQ(body.GetFrameCount(), 1001u);
    for (unsigned k = 0; k <= 1000; ++k) {
        const auto& s = body.Frames()[1000 - k];  // negative pitch: the last copy comes first
        // Exact equality holds when copy k is placed from the source by k times the step. Adding
        // 0.001 a thousand times would gather rounding errors, so moving each copy on from the one
        // before would not pass.
        EXPECT_EQ(s.GetY(), k * -0.25) << k;
        EXPECT_EQ(s.GetMaxX(), 1 + k * 0.001) << k;
        EXPECT_EQ(s.GetMaxZ(), 1 + k * 0.002) << k;
    }
    const Appendage& a = hull_.Appendages()[0];
    ASSERT_EQ(a.GetFrameCount(), 1003u);
    EXPECT_EQ(a.Frames().front().GetY(), -3);
    EXPECT_EQ(a.Frames().back().GetY(), 2000);
    for (unsigned k = 1; k < a.GetFrameCount(); ++k) EXPECT_LT(a.Frames()[k - 1].GetY(), a.Frames()[k].GetY());
}

TEST_F(HullTransformTest, MoveFrameRefusedWithoutAPlaceLeavesTheFrameAlone) {
    // A Y that is no number has no place in the list, even for the only frame.
    for (bool copy : {false, true}) {
        SCOPED_TRACE(copy);
        modeltest::Appendages(hull_) = {Body("A", {3})};
        Mark();
        const auto before = hull_.Appendages();
        // The only frame is also the last one, and the last frame may be scaled into a copy at its
        // own Y; NaN must not slip in by such an exception. The log line is the one for a refused
        // place, not the one for a distance that is not finite.
        EXPECT_FALSE(hull_.MoveFrame(core::AppendageIndex{0}, core::FrameIndex{0}, 1, kNaN, 1, copy));
        EXPECT_EQ(NewLines(), Lines{"ERROR: Moving frame [0] of appendage[0]. During frame copy -1 index returned"});
        EXPECT_TRUE(SameAppendages(hull_.Appendages(), before));
    }
}

// Every way a number enters the model refuses one that is not finite, or a result that
// would not be: the model is unchanged and the hull-level operations log one ERROR line.
TEST_F(HullTransformTest, NumbersThatAreNotFiniteNeverEnterTheModel) {
    struct Case {
        const char* what;
        std::function<bool(Hullform&)> op;
        const char* line;  // the ERROR line, or "" for a model-level operation that logs nothing
    };
    // The message depends on where the bad value is met. A distance, angle or step that is not
    // finite is named as such, with its axis if it has one; a finite value whose result overflows
    // is reported as beyond the range. MoveFrame differs for Y, where an infinite distance is
    // reported as a refused place.
    const Case cases[] = {
        {"AddOffset", [](Hullform& h) { return modeltest::Appendages(h)[0].AddOffset(core::FrameIndex{0}, kNaN, 1); }, ""},
        {"InsertOffset", [](Hullform& h) { return modeltest::Appendages(h)[0].EditFrame(core::FrameIndex(0)).InsertOffset(core::OffsetIndex(0), 1, kInf); }, ""},
        {"SetX", [](Hullform& h) { return modeltest::Appendages(h)[0].EditFrame(core::FrameIndex(0)).SetX(core::OffsetIndex(0), -kInf); }, ""},
        {"SetZ", [](Hullform& h) { return modeltest::Appendages(h)[0].EditFrame(core::FrameIndex(0)).SetZ(core::OffsetIndex(0), kNaN); }, ""},
        {"SetY", [](Hullform& h) { return core::ModelTestAccess::Frame(modeltest::Appendages(h)[0], 0).SetY(kInf) == 1; }, ""},
        {"AddSection", [](Hullform& h) { return modeltest::Appendages(h)[0].AddSection("Far", kInf).has_value(); }, ""},
        {"Appendage MoveY", [](Hullform& h) { return modeltest::Appendages(h)[0].MoveY(kNaN); }, ""},
        {"Appendage ScaleY overflow", [](Hullform& h) { return modeltest::Appendages(h)[0].ScaleY(1e308); }, ""},
        {"Move", [](Hullform& h) { return h.Move(1, kInf, 1).Ok(); },
         "ERROR: Moving Hullform by a distance that is not a finite number on Y axis"},
        {"MoveAppendage", [](Hullform& h) { return h.MoveAppendage(core::AppendageIndex{0}, kNaN, 0, 0, true).Ok(); },
         "ERROR: Moving appendage[0] by a distance that is not a finite number on X axis"},
        {"MoveFrame", [](Hullform& h) { return h.MoveFrame(core::AppendageIndex{0}, core::FrameIndex{1}, 0, 0, -kInf, false).Ok(); },
         "ERROR: Moving frame [1] of appendage[0] by a distance that is not a finite number on Z axis"},
        {"MoveFrame to an infinite Y", [](Hullform& h) { return h.MoveFrame(core::AppendageIndex{0}, core::FrameIndex{1}, 0, kInf, 0, false).Ok(); },
         "ERROR: Moving frame [1] of appendage[0]. During frame copy -1 index returned"},
        // Offsets of 1e308 moved by 1e308: refused before a copy is made or the frame leaves its Y.
        {"MoveFrame beyond the range", [](Hullform& h) { return h.MoveFrame(core::AppendageIndex{0}, core::FrameIndex{1}, 1e308, 0, 0, false).Ok(); },
         "ERROR: Moving frame [1] of appendage[0] would take an offset or a frame position beyond the range of "
         "numbers"},
        {"MoveFrame to a new Y beyond the range",
         [](Hullform& h) { return h.MoveFrame(core::AppendageIndex{0}, core::FrameIndex{1}, 1e308, 1.5, 0, false).Ok(); },
         "ERROR: Moving frame [1] of appendage[0] would take an offset or a frame position beyond the range of "
         "numbers"},
        {"MoveFrame copy beyond the range", [](Hullform& h) { return h.MoveFrame(core::AppendageIndex{0}, core::FrameIndex{1}, 1e308, 0.5, 0, true).Ok(); },
         "ERROR: Moving frame [1] of appendage[0] would take an offset or a frame position beyond the range of "
         "numbers"},
        {"Move beyond the range", [](Hullform& h) { return h.Move(1e308, 0, 0).Ok(); },
         "ERROR: Moving Hullform would take an offset or a frame position beyond the range of numbers"},
        {"Scale beyond the range", [](Hullform& h) { return h.Scale(2, 1, 1).Ok(); },
         "ERROR: Scaling Hull would take an offset or a frame position beyond the range of numbers"},
        {"ScaleAppendage beyond the range", [](Hullform& h) { return h.ScaleAppendage(core::AppendageIndex{0}, 1, 1, 1e308, false).Ok(); },
         "ERROR: Scaling appendage[0] would take an offset or a frame position beyond the range of numbers"},
        {"ScaleFrame beyond the range", [](Hullform& h) { return h.ScaleFrame(core::AppendageIndex{0}, core::FrameIndex{0}, 2, 1, 1, false).Ok(); },
         "ERROR: Scaling frame [0] of appendage[0] would take an offset or a frame position beyond the range "
         "of numbers"},
        {"Rotate", [](Hullform& h) { return h.Rotate(Degrees{kNaN}).Ok(); },
         "ERROR: Rotating Hullform by an angle that is not a finite number"},
        {"RotateAppendage", [](Hullform& h) { return h.RotateAppendage(core::AppendageIndex{0}, Degrees{kInf}, false).Ok(); },
         "ERROR: Rotating appendage[0] by an angle that is not a finite number"},
        {"RotateFrame", [](Hullform& h) { return h.RotateFrame(core::AppendageIndex{0}, core::FrameIndex{2}, Degrees{kNaN}).Ok(); },
         "ERROR: Rotating frame [2] of appendage[0] by an angle that is not a finite number"},
        {"CreateFrameArray", [](Hullform& h) { return h.CreateFrameArray(AppendageIndex{0}, FrameIndex{0}, CopyCount{3}, {.x = 0, .y = kNaN, .z = 0}, ArrayInto::SameAppendage).Ok(); },
         "ERROR: Creating frame array of frame [0] of appendage[0] with a step that is not a finite number on Y "
         "axis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        modeltest::Appendages(hull_) = {Body("A", {0, 1, 2}), Body("B", {5, 6})};
        // Each frame gets the offset (1e308, -2), finite itself but close to the limit of about
        // 1.8e308. Moving X by 1e308 or doubling it gives 2e308 and overflows, and so does -2 *
        // 1e308 when Z is scaled. ScaleY by 1e308 fails through the frame at Y 2 instead.
        for (Appendage& a : modeltest::Appendages(hull_))
            for (unsigned k = 0; k < a.GetFrameCount(); ++k) a.EditFrame(core::FrameIndex(k)).AddOffset(1e308, -2);
        const auto before = hull_.Appendages();
        Mark();
        EXPECT_FALSE(c.op(hull_));
        // The whole list is compared, so where an overflow turns up in one frame, nothing changed
        // before it may stay changed.
        EXPECT_TRUE(SameAppendages(hull_.Appendages(), before));
        if (*c.line)
            EXPECT_EQ(NewLines(), Lines{c.line});
        else
            EXPECT_TRUE(NewLines().empty());
    }
}

// A transform given an index that names nothing is refused with a reason for the user,
// and, as the callers check indices first, with no log line.
TEST_F(HullTransformTest, IndexRefusalsGiveTheirReason) {
    TwoBodies();
    // The calls run in order while this array is filled, all on the same hull, and the loop
    // afterwards only reads the results. The Y positions checked at the end therefore cover them
    // together.
    const std::pair<core::Result, const char*> cases[] = {
        {hull_.ScaleFrame(core::AppendageIndex{0}, core::FrameIndex{3}, 2, 1, 1, false), "Scaling frame [3] of appendage[0]: no such frame"},
        {hull_.ScaleFrame(core::AppendageIndex{2}, core::FrameIndex{0}, 2, 1, 1, true), "Scaling frame [0] of appendage[2]: no such frame"},
        {hull_.MoveAppendage(core::AppendageIndex{2}, 1, 0, 0, false), "Moving appendage[2]: no such appendage"},
        {hull_.RotateFrame(core::AppendageIndex{1}, core::FrameIndex{2}, Degrees{10}), "Rotating frame [2] of appendage[1]: no such frame"},
        {hull_.RotateAppendage(core::AppendageIndex{4294967295u}, Degrees{10}, true), "Rotating appendage[4294967295]: no such appendage"},
        {hull_.CreateFrameArray(AppendageIndex{1}, FrameIndex{5}, CopyCount{2}, {.x = 0, .y = 1, .z = 0}, ArrayInto::SameAppendage), "Creating frame array of frame [5] of appendage[1]: no such frame"},
    };
    for (const auto& [result, reason] : cases) {
        SCOPED_TRACE(reason);
        EXPECT_FALSE(result);
        // The result itself carries the reason, with the indices as the caller gave them:
        // 4294967295 appears unchanged rather than wrapped to a valid index.
        EXPECT_EQ(result.Reason(), reason);
    }
    EXPECT_TRUE(NewLines().empty());
    EXPECT_EQ(Ys(hull_.Appendages()[0]), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(Ys(hull_.Appendages()[1]), (std::vector<double>{5, 10}));
}
