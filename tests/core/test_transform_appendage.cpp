/*
 * Checks what an appendage's transforms do to its list of frames, which is kept in order of Y
 * except for frames added out of place. Scaling, moving and rotating must reach every frame and
 * its extents; a negative Y scale also has to turn the list round. MoveFrameToY puts a frame where
 * its new Y belongs, or refuses a Y that another frame holds. ArrayFrame inserts shifted copies by
 * their Y and reports the ones it has to skip. Numbered names and offsets let the tests tell which
 * frame went where.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/Appendage.h"
#include "support/ModelAccess.h"
#include "test_transform_helpers.h"

using core::Appendage;
using core::Section;
using transform_test::Body;
using transform_test::Frame;
using transform_test::Names;
using transform_test::Offsets;
using transform_test::SameAppendage;
using transform_test::SameFrame;
using transform_test::Ys;

// Y 1, 2, 4 become -1, -2, -4, which descend, so the frames are reversed to keep the list
// ascending. C arrives first and must bring its two offsets and its max Z with it.
TEST(AppendageScaleY, NegativeFactorReversesTheFrames) {
    Appendage a;
    modeltest::SetFrames(a, {Frame("A", 1, {{1, 0}}), Frame("B", 2, {{2, 0}}), Frame("C", 4, {{3, 0}, {4, 1}})});
    EXPECT_TRUE(a.ScaleY(-1));
    EXPECT_EQ(Ys(a), (std::vector<double>{-4, -2, -1}));
    EXPECT_EQ(Names(a), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(a.Frames()[0].Xs(), (std::vector<double>{3, 4}));
    EXPECT_EQ(a.Frames()[0].GetMaxZ(), 1);
}

TEST(AppendageScaleY, Factors) {
    // A factor of 0 returns true but leaves the Ys alone, where multiplying would have put all the
    // frames at Y 0. With -0.5, the Ys 0, 2, 4 become -0.0, -1, -2 and are then reversed.
    struct Case {
        double f;
        std::vector<double> ys;
    } const cases[] = {
        {2, {0, 4, 8}},
        {0.5, {0, 1, 2}},
        {0, {0, 2, 4}},
        {-0.5, {-2, -1, -0.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.f);
        Appendage a = Body("B", {0, 2, 4});
        EXPECT_TRUE(a.ScaleY(c.f));
        EXPECT_EQ(Ys(a), c.ys);
    }
}

TEST(AppendageTransform, EveryFrameTransformed) {
    const Appendage start = Body("B", {0, 1, 3}, {{1, 2}, {-1, 0}});
    struct Case {
        const char* name;
        // A lambda that captures nothing converts to this plain function pointer, so one table can
        // drive methods with different names and arguments.
        bool (*apply)(Appendage&);
        std::vector<double> x, z, ys;
    } const cases[] = {
        {"ScaleX", [](Appendage& a) { return a.ScaleX(3); }, {3, -3}, {2, 0}, {0, 1, 3}},
        {"ScaleZ", [](Appendage& a) { return a.ScaleZ(-2); }, {1, -1}, {-4, -0.0}, {0, 1, 3}},
        {"MoveX", [](Appendage& a) { return a.MoveX(0.5); }, {1.5, -0.5}, {2, 0}, {0, 1, 3}},
        {"MoveZ", [](Appendage& a) { return a.MoveZ(-1); }, {1, -1}, {1, -1}, {0, 1, 3}},
        {"MoveY", [](Appendage& a) { return a.MoveY(-2); }, {1, -1}, {2, 0}, {-2, -1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Appendage a = start;
        EXPECT_TRUE(c.apply(a));
        EXPECT_EQ(Ys(a), c.ys);
        EXPECT_EQ(Names(a), Names(start));
        for (const Section& s : a.Frames()) {
            EXPECT_EQ(s.Xs(), c.x);
            EXPECT_EQ(s.Zs(), c.z);
            EXPECT_EQ(s.GetMaxX(), std::max(c.x[0], c.x[1]));
            // ScaleZ(-2) turns Z 2 and 0 into -4 and -0.0: the old maximum becomes the minimum, so
            // extents scaled in place without swapping would fail here.
            EXPECT_EQ(s.GetMinZ(), std::min(c.z[0], c.z[1]));
        }
    }
}

TEST(AppendageRotate, EveryFrameTurnedAndYKept) {
    Appendage a = Body("B", {0, 5}, {{1, 0}});
    EXPECT_TRUE(a.Rotate(core::Degrees{90}));
    EXPECT_EQ(Ys(a), (std::vector<double>{0, 5}));
    for (const Section& s : a.Frames()) {
        // A quarter turn takes (1, 0) to (0, -1), so a positive angle turns +X towards -Z. The
        // tolerance allows for a cosine of 90 degrees that is not exactly 0 in doubles.
        EXPECT_NEAR(s.GetX(core::OffsetIndex(0)), 0, 1e-15);
        EXPECT_NEAR(s.GetZ(core::OffsetIndex(0)), -1, 1e-15);
        EXPECT_NEAR(s.GetMinZ(), -1, 1e-15);
    }
}

// With no frames each operation still returns true and leaves an appendage equal to a new one.
TEST(AppendageTransform, NoFramesIsFine) {
    bool (*const ops[])(Appendage&) = {
        [](Appendage& a) { return a.ScaleX(2); }, [](Appendage& a) { return a.ScaleY(-2); },
        [](Appendage& a) { return a.ScaleZ(2); }, [](Appendage& a) { return a.MoveX(1); },
        [](Appendage& a) { return a.MoveY(1); },  [](Appendage& a) { return a.MoveZ(1); },
        [](Appendage& a) { return a.Rotate(core::Degrees{30}); },
    };
    for (auto op : ops) {
        Appendage a;
        EXPECT_TRUE(op(a));
        EXPECT_TRUE(SameAppendage(a, Appendage()));
    }
}

TEST(AppendageMoveFrameToY, Table) {
    // The result is the index where the frame ends up: frame 1 sent from Y 2 to 5 passes the one
    // at 4 and returns 2. A refused move returns the frame's unchanged index, as does a move that
    // stays in place, so the index alone does not tell the two apart.
    struct Case {
        std::vector<double> ys;
        unsigned i;
        double y;
        int result;  // -1: none, the frame not there
        std::vector<double> after;
        std::vector<std::string> names;
    } const cases[] = {
        {{0, 2, 4}, 1, 3, 1, {0, 3, 4}, {"F0", "F1", "F2"}},
        {{0, 2, 4}, 1, 5, 2, {0, 4, 5}, {"F0", "F2", "F1"}},
        {{0, 2, 4}, 1, -1, 0, {-1, 0, 4}, {"F1", "F0", "F2"}},
        {{0, 2, 4}, 1, 0, 1, {0, 2, 4}, {"F0", "F1", "F2"}},    // held by frame 0: refused
        {{0, 2, 4}, 0, 2, 0, {0, 2, 4}, {"F0", "F1", "F2"}},    // held by frame 1: refused
        {{0, 2, 4}, 2, 0, 2, {0, 2, 4}, {"F0", "F1", "F2"}},    // held by frame 0: refused
        {{0, 2, 4}, 1, 4, 1, {0, 2, 4}, {"F0", "F1", "F2"}},    // held by the last frame: refused
        {{0, 2, 4}, 0, 10, 2, {2, 4, 10}, {"F1", "F2", "F0"}},
        {{0, 2, 4}, 2, -10, 0, {-10, 0, 2}, {"F2", "F0", "F1"}},
        {{0, 2, 4}, 0, 1.5, 0, {1.5, 2, 4}, {"F0", "F1", "F2"}},
        {{0, 2, 4, 6, 8}, 5, 1, -1, {0, 2, 4, 6, 8}, {"F0", "F1", "F2", "F3", "F4"}},
        {{0, 2, 4, 6, 8}, 0xFFFFFFFFu, 1, -1, {0, 2, 4, 6, 8}, {"F0", "F1", "F2", "F3", "F4"}},
        {{3}, 0, -7, 0, {-7}, {"F0"}},
        {{}, 0, 1, -1, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "frame " << c.i << " to Y " << c.y);
        Appendage a = Body("B", c.ys);
        // An extra point with the frame's number as its X makes the frames differ, so that offsets
        // left behind by a move would show.
        for (unsigned k = 0; k < a.GetFrameCount(); ++k) a.EditFrame(core::FrameIndex(k)).AddOffset(double(k), 1);
        const Appendage before = a;
        EXPECT_EQ(a.MoveFrameToY(core::FrameIndex(c.i), c.y), modeltest::Maybe<core::FrameIndex>(c.result));
        EXPECT_EQ(Ys(a), c.after);
        EXPECT_EQ(Names(a), c.names);
        // Each frame carries its own offsets and extents wherever it went.
        for (const Section& s : a.Frames()) {
            // The digits after the F in the name give the frame's index before the move.
            const Section& old = before.Frames()[std::stoul(s.name.substr(1))];
            EXPECT_EQ(s.Xs(), old.Xs());
            EXPECT_EQ(s.Zs(), old.Zs());
            EXPECT_EQ(s.GetMaxX(), old.GetMaxX());
            EXPECT_EQ(s.GetMinX(), old.GetMinX());
        }
    }
}

// A frame appended out of order (Add Frame puts one at Y 0 after the last) goes to the
// place its new Y gives it among the others; a Y another frame holds is refused.
TEST(AppendageMoveFrameToY, AFrameOutOfOrderGoesToItsPlace) {
    // NaN has no place in an ascending order, so it is handled like a held Y: the frame stays at
    // index 3 with Y 0.
    struct Case {
        double y;
        unsigned result;
        std::vector<double> after;
        std::vector<std::string> names;
    } const cases[] = {
        {1.5, 1, {1, 1.5, 2, 3}, {"F0", "F3", "F1", "F2"}},
        {-1, 0, {-1, 1, 2, 3}, {"F3", "F0", "F1", "F2"}},
        {4, 3, {1, 2, 3, 4}, {"F0", "F1", "F2", "F3"}},
        {3, 3, {1, 2, 3, 0}, {"F0", "F1", "F2", "F3"}},  // held by the last frame: refused
        {2, 3, {1, 2, 3, 0}, {"F0", "F1", "F2", "F3"}},  // held by frame 1: refused
        {std::nan(""), 3, {1, 2, 3, 0}, {"F0", "F1", "F2", "F3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "to Y " << c.y);
        Appendage a = Body("B", {1, 2, 3});
        Section added;
        added.name = "F3";
        added.AddOffset(0, 0);
        a.AppendFrame(added);
        ASSERT_FALSE(a.FramesAscend());
        EXPECT_EQ(a.MoveFrameToY(core::FrameIndex{3}, c.y), core::FrameIndex{c.result});
        EXPECT_EQ(Ys(a), c.after);
        EXPECT_EQ(Names(a), c.names);
    }
}

// Frames added in a row all stand out of place at Y 0; each takes the Y typed for it, in
// whatever order they are typed, among the frames in order, whatever the others do.
TEST(AppendageMoveFrameToY, FramesAddedInARowTakeTheirYInAnyOrder) {
    struct Move {
        unsigned frame;  // which added frame: 0 is the first added
        double y;
    };
    const std::vector<std::vector<Move>> orders = {
        {{2, 5}, {1, 7}, {0, 9}},
        {{0, 5}, {1, 7}, {2, 9}},
        {{1, 9}, {2, 1.5}, {0, -1}},
        {{2, 9}, {0, 1.5}, {1, 5}},
        {{1, 4}},
    };
    for (const auto& order : orders) {
        Appendage a = Body("B", {1, 2, 3});
        for (int k = 0; k < 3; ++k) {
            Section added;
            added.name = "New " + std::to_string(k);
            added.AddOffset(double(k), 1);
            a.AppendFrame(added);
        }
        for (const Move& m : order) {
            SCOPED_TRACE(::testing::Message() << "New " << m.frame << " to Y " << m.y);
            const std::string name = "New " + std::to_string(m.frame);
            const auto names = Names(a);
            // Looked up by name before each move, because earlier moves shift the positions of the
            // others.
            const unsigned j = unsigned(std::find(names.begin(), names.end(), name) - names.begin());
            const std::optional<core::FrameIndex> to = a.MoveFrameToY(core::FrameIndex(j), m.y);
            ASSERT_TRUE(to && to->Below(a.GetFrameCount()));
            const unsigned u = to->value;
            EXPECT_EQ(a.Frames()[u].name, name);
            EXPECT_EQ(a.Frames()[u].GetY(), m.y);
            EXPECT_EQ(a.Frames()[u].Xs(), std::vector<double>{double(m.frame)});
            // The frames placed so far stand in order, and the ones still at Y 0 after them.
            EXPECT_EQ(a.GetFrameCount(), 6u);
            // Counts the frames at the front that ascend. With 5, 7, 9 typed for New 2, 1, 0, the
            // first move gives 1, 2, 3, 5, 0, 0 and a count of 4, then 5, then 6.
            const unsigned placed = a.PlacedFrameCount();
            for (unsigned k = 1; k < placed; ++k) EXPECT_LT(a.Frames()[k - 1].GetY(), a.Frames()[k].GetY());
            for (unsigned k = placed; k < a.GetFrameCount(); ++k) EXPECT_EQ(a.Frames()[k].GetY(), 0) << k;
        }
        // The order with a single move leaves two frames at Y 0 behind Y 4, so only the orders of
        // three moves end ascending.
        EXPECT_EQ(a.FramesAscend(), order.size() == 3);
    }
}

// A Y another frame holds is refused wherever that frame stands, in order or not.
TEST(AppendageMoveFrameToY, AYHeldByAFrameOutOfPlaceIsRefused) {
    Appendage a = Body("B", {1, 2, 3, 0, 0});
    const Appendage before = a;
    EXPECT_EQ(a.MoveFrameToY(core::FrameIndex{4}, 0), core::FrameIndex{4});
    EXPECT_EQ(a.MoveFrameToY(core::FrameIndex{0}, 0), core::FrameIndex{0});
    // Frames 3 and 4 both hold Y 0 and the lookup gives the lower index.
    EXPECT_EQ(a.FrameAtY(0, core::FrameIndex(4)), core::FrameIndex{3});
    EXPECT_EQ(a.FrameAtY(0), core::FrameIndex{3});
    EXPECT_EQ(a.FrameAtY(2.5, core::FrameIndex(4)), std::nullopt);
    EXPECT_TRUE(SameAppendage(a, before));
    EXPECT_EQ(a.PlacedFrameCount(), 3u);
}

TEST(AppendageArrayFrame, PositiveAndNegativePitch) {
    for (double pitch : {1.0, -1.0}) {
        SCOPED_TRACE(pitch);
        Appendage a;
        modeltest::SetFrames(a, {Frame("S", 5, {{1, 1}})});
        std::vector<unsigned> refused;
        EXPECT_TRUE(a.ArrayFrame(core::FrameIndex{0}, core::CopyCount{2}, 0.1, pitch, 0.2, &refused));
        EXPECT_TRUE(refused.empty());
        ASSERT_EQ(a.GetFrameCount(), 3u);
        // With pitch 1 the Ys are 5, 6, 7 and the source stays first; with pitch -1 they are 3, 4,
        // 5 and it is pushed to the end. The first copy is in the middle both times.
        const unsigned source = pitch > 0 ? 0 : 2;
        const unsigned first = 1;
        const unsigned second = pitch > 0 ? 2 : 0;
        EXPECT_EQ(a.Frames()[source].Xs(), (std::vector<double>{1}));
        EXPECT_EQ(a.Frames()[first].GetY(), 5 + pitch);
        EXPECT_EQ(a.Frames()[second].GetY(), 5 + 2 * pitch);
        EXPECT_DOUBLE_EQ(a.Frames()[first].GetX(core::OffsetIndex(0)), 1.1);
        EXPECT_DOUBLE_EQ(a.Frames()[first].GetZ(core::OffsetIndex(0)), 1.2);
        EXPECT_DOUBLE_EQ(a.Frames()[second].GetX(core::OffsetIndex(0)), 1.2);
        EXPECT_DOUBLE_EQ(a.Frames()[second].GetZ(core::OffsetIndex(0)), 1.4);
        EXPECT_DOUBLE_EQ(a.Frames()[second].GetMaxX(), 1.2);
        for (const Section& s : a.Frames()) EXPECT_EQ(s.name, "S");
    }
}

TEST(AppendageArrayFrame, CountZeroAndInvalidSourceChangeNothing) {
    Appendage a = Body("B", {0, 1});
    const Appendage before = a;
    std::vector<unsigned> refused;
    EXPECT_FALSE(a.ArrayFrame(core::FrameIndex{0}, core::CopyCount{0}, 1, 1, 1, &refused));
    EXPECT_FALSE(a.ArrayFrame(core::FrameIndex{2}, core::CopyCount{3}, 1, 1, 1, &refused));
    EXPECT_FALSE(a.ArrayFrame(core::FrameIndex(0xFFFFFFFFu), core::CopyCount{3}, 1, 1, 1, &refused));
    // A call that fails as a whole lists no copies; the list is for single copies that collide.
    // The call on the empty appendage leaves the list out, so passing one is optional.
    EXPECT_TRUE(refused.empty());
    EXPECT_TRUE(SameAppendage(a, before));
    Appendage empty;
    EXPECT_FALSE(empty.ArrayFrame(core::FrameIndex{0}, core::CopyCount{3}, 1, 1, 1));
    EXPECT_EQ(empty.GetFrameCount(), 0u);
}

TEST(AppendageArrayFrame, ManyCopiesStayAscendingAtExactPositions) {
    Appendage a = Body("B", {-1, 0, 1000});
    EXPECT_TRUE(a.ArrayFrame(core::FrameIndex{1}, core::CopyCount{500}, 0.01, 0.1, -0.02));
    ASSERT_EQ(a.GetFrameCount(), 503u);
    for (unsigned k = 1; k <= 500; ++k) {
        // The frame at Y -1 has index 0 and the source index 1, so copy k is at 1 + k; the last
        // copy, at Y 50, is still below 1000.
        const Section& s = a.Frames()[1 + k];
        EXPECT_EQ(s.GetY(), 0 + k * 0.1) << k;  // from y0 and k, not summed step by step
        EXPECT_EQ(s.GetX(core::OffsetIndex(0)), 1 + k * 0.01) << k;
        EXPECT_EQ(s.GetZ(core::OffsetIndex(0)), 1 + k * -0.02) << k;
    }
    EXPECT_EQ(a.Frames().back().GetY(), 1000);
    for (unsigned k = 1; k < a.GetFrameCount(); ++k) EXPECT_LE(a.Frames()[k - 1].GetY(), a.Frames()[k].GetY());
}

// Six copies of the frame at 5 with pitch 1 aim at 6 to 11. Copy 5 would land on 10 and is listed
// as refused, yet copy 6 still goes in at 11: a collision skips one copy and does not end the run.
TEST(AppendageArrayFrame, RefusedCopyIsSkippedAndNoOtherFrameMoves) {
    struct Case {
        std::vector<double> ys;
        unsigned j, count;
        double pitch;
        std::vector<unsigned> refused;
        std::vector<double> after;
    } const cases[] = {
        // copy 5 would land on the frame at 10, which is not the last
        {{0, 5, 10, 20}, 1, 6, 1, {5}, {0, 5, 6, 7, 8, 9, 10, 11, 20}},
        // negative pitch: copy 5 lands on the frame at 0
        {{0, 5, 10}, 1, 6, -1, {5}, {-1, 0, 1, 2, 3, 4, 5, 10}},
        // a pitch of 0 on a frame that is not the last: every copy refused
        {{0, 5, 10}, 1, 3, 0, {1, 2, 3}, {0, 5, 10}},
        // a pitch of 0 on the last frame: the copies follow it at the same Y
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pitch " << c.pitch << " count " << c.count);
        Appendage a = Body("B", c.ys);
        std::vector<unsigned> refused;
        // The return value is true only if no copy was refused, even though the others were
        // inserted.
        EXPECT_EQ(a.ArrayFrame(core::FrameIndex(c.j), core::CopyCount(c.count), 0.5, c.pitch, 0.25, &refused), c.refused.empty());
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(Ys(a), c.after);
        // Originals keep their offsets; each copy is moved by its own k.
        const double y0 = c.ys[c.j];
        for (const Section& s : a.Frames()) {
            // A copy has its source's name, so the Y tells them apart. The pitch of 0 leaves no
            // copies in this table, so the division below never meets it.
            const bool copy = s.name == "F" + std::to_string(c.j) && s.GetY() != y0;
            // The copy's number is worked back from its Y: at 11 it is (11 - 5) / 1 = 6, which
            // puts X at 1 + 0.5 * 6 = 4.
            const double k = copy ? std::round((s.GetY() - y0) / c.pitch) : 0;
            EXPECT_DOUBLE_EQ(s.GetX(core::OffsetIndex(0)), 1 + 0.5 * k) << s.name << " at " << s.GetY();
            EXPECT_DOUBLE_EQ(s.GetZ(core::OffsetIndex(0)), 1 + 0.25 * k) << s.name << " at " << s.GetY();
        }
    }
}

// On the last frame a pitch of 0 is allowed: the three copies share Y 5 and stand after the source
// in order of k, so X runs 1, 2, 3, 4.
TEST(AppendageArrayFrame, PitchZeroOnLastFrameMovesEachCopyByItsK) {
    Appendage a = Body("B", {0, 5});
    EXPECT_TRUE(a.ArrayFrame(core::FrameIndex{1}, core::CopyCount{3}, 1, 0, 0));
    ASSERT_EQ(a.GetFrameCount(), 5u);
    EXPECT_EQ(a.Frames()[1].GetX(core::OffsetIndex(0)), 1);
    EXPECT_EQ(a.Frames()[2].GetX(core::OffsetIndex(0)), 2);
    EXPECT_EQ(a.Frames()[3].GetX(core::OffsetIndex(0)), 3);
    EXPECT_EQ(a.Frames()[4].GetX(core::OffsetIndex(0)), 4);
}
