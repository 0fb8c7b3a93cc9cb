/*
 * Checks how core::Appendage keeps its list of frames: where an added, inserted or copied section
 * lands by Y, when it is refused, and how counts, nearest offsets, mirroring and extents follow
 * from the frames. Small helpers turn an appendage into plain vectors of Y values and names, so a
 * test can compare the whole order at once. The tests build their own appendages and share no
 * state. Placement and nearest-offset lookup run from tables, where an index of -1 stands for no
 * result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "HullFixtures.h"
#include "core/Appendage.h"
#include "support/ModelAccess.h"

using core::Appendage;
using core::Section;
using fixtures::MakeAppendage;
using fixtures::MakeFrame;
using fixtures::Offsets;
using fixtures::OffsetsOf;

namespace {

std::vector<double> Ys(const Appendage& a) {
    std::vector<double> ys;
    for (const Section& s : a.Frames()) ys.push_back(s.GetY());
    return ys;
}

std::vector<std::string> Names(const Appendage& a) {
    std::vector<std::string> names;
    for (const Section& s : a.Frames()) names.push_back(s.name);
    return names;
}

// Equal neighbours count as ascending, because a new frame may share the last Y. An empty or
// single-frame appendage passes, since the loop starts at 1.
bool Ascending(const Appendage& a) {
    for (std::size_t k = 1; k < a.Frames().size(); ++k)
        if (a.Frames()[k].GetY() < a.Frames()[k - 1].GetY()) return false;
    return true;
}

// Goes through AddSection, so the Y values must come in an order it accepts; a refused one would
// simply be missing. Each frame starts with the one offset (0, 0) that AddSection gives it, and
// the name drops the fraction of Y, so 2.5 would give F2.
Appendage FramesAt(std::initializer_list<double> ys) {
    Appendage a;
    for (double y : ys) a.AddSection("F" + std::to_string(static_cast<int>(y)), y);
    return a;
}

}  // namespace

TEST(Appendage, NewAppendageIsBlank) {
    Appendage a;
    EXPECT_EQ(a.name, "Blank Name");
    EXPECT_EQ(a.GetFrameCount(), 0u);
    EXPECT_TRUE(a.active);
    EXPECT_FALSE(a.freeFlooding);
    EXPECT_EQ(a.colour, 0u);
    EXPECT_EQ(a.density, 0);
    EXPECT_EQ(a.ap, 0);
    EXPECT_EQ(a.fp, 0);
    EXPECT_EQ(a.GetTotalOffsetCount(), 0u);
}

// One AddSection call on frames at 0, 2 and 4: the Y asked for, the index expected back (-1 for a
// refusal) and the Y values that must stand afterwards.
struct PlaceCase {
    double y;
    int index;
    std::vector<double> after;
};

class AppendagePlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(AppendagePlace, AddSectionKeepsYAscending) {
    const PlaceCase& c = GetParam();
    Appendage a = FramesAt({0, 2, 4});
    EXPECT_EQ(a.AddSection("New", c.y), modeltest::Maybe<core::FrameIndex>(c.index));
    EXPECT_EQ(Ys(a), c.after);
    EXPECT_TRUE(Ascending(a));
    if (c.index >= 0) {
        const Section& s = a.Frames()[static_cast<std::size_t>(c.index)];
        EXPECT_EQ(s.name, "New");
        EXPECT_EQ(OffsetsOf(s), (Offsets{{0, 0}}));
    }
}

// Y=3 falls between 2 and 4 and gets index 2. Y=0 and Y=2 repeat frames that are not the last and
// are refused, while Y=4 repeats the last one and goes after it at index 3. NaN has no place in
// the order.
INSTANTIATE_TEST_SUITE_P(Table, AppendagePlace,
                         ::testing::Values(PlaceCase{3, 2, {0, 2, 3, 4}}, PlaceCase{1, 1, {0, 1, 2, 4}},
                                           PlaceCase{-1, 0, {-1, 0, 2, 4}}, PlaceCase{5, 3, {0, 2, 4, 5}},
                                           PlaceCase{2, -1, {0, 2, 4}}, PlaceCase{0, -1, {0, 2, 4}},
                                           PlaceCase{4, 3, {0, 2, 4, 4}},
                                           PlaceCase{std::numeric_limits<double>::quiet_NaN(), -1, {0, 2, 4}}));

TEST(Appendage, AddSectionOnEmptyAndOnEqualLastY) {
    Appendage a;
    EXPECT_EQ(a.AddSection("A", 7), core::FrameIndex{0});
    EXPECT_EQ(a.AddSection("B", 7), core::FrameIndex{1});
    EXPECT_EQ(Ys(a), (std::vector<double>{7, 7}));
    EXPECT_EQ(Names(a), (std::vector<std::string>{"A", "B"}));
    // Equal to the last Y: accepted after it, even when earlier frames share it.
    EXPECT_EQ(a.AddSection("C", 7), core::FrameIndex{2});
    EXPECT_EQ(a.AddSection("D", 8), core::FrameIndex{3});
    // After D the last Y is 8, so 7 now repeats frames that are not the last and is refused,
    // although it was accepted before D came.
    EXPECT_EQ(a.AddSection("E", 7), std::nullopt);
    EXPECT_EQ(a.GetFrameCount(), 4u);
    // NaN is refused even on an empty appendage.
    Appendage b;
    EXPECT_EQ(b.AddSection("N", std::nan("")), std::nullopt);
    EXPECT_EQ(b.GetFrameCount(), 0u);
}

TEST(Appendage, InsertSectionCopiesEveryFieldAndPlacesByY) {
    Appendage a = FramesAt({0, 2});
    Section s = MakeFrame(1, {{1, -1}, {2, 3}}, "Given");
    EXPECT_EQ(a.InsertSection(s), core::FrameIndex{1});
    const Section& got = a.Frames()[1];
    EXPECT_EQ(got.name, "Given");
    EXPECT_EQ(OffsetsOf(got), OffsetsOf(s));
    EXPECT_EQ(got.GetMaxX(), 2);
    EXPECT_EQ(got.GetMinZ(), -1);

    s.SetY(0);  // Y of a frame that is not the last
    EXPECT_EQ(a.InsertSection(s), std::nullopt);
    s.SetY(1);
    EXPECT_EQ(a.InsertSection(s), std::nullopt);
    EXPECT_EQ(a.GetFrameCount(), 3u);
    s.SetY(10);
    EXPECT_EQ(a.InsertSection(s), core::FrameIndex{3});
    EXPECT_TRUE(Ascending(a));
}

// CopySection takes the new Y first and the source index second. A holds (0, 0), (1, 1) and B
// holds (0, 0), (2, -2), (3, 5), so the extents of a copy tell which frame it came from. Each case
// works on its own copy, and the untouched a supplies the expected offsets.
TEST(Appendage, CopySectionBeforeAndAfterItsSource) {
    Appendage a;
    a.AddSection("A", 0);
    a.AddOffset(core::FrameIndex{0}, 1, 1);
    a.AddSection("B", 2);
    a.AddOffset(core::FrameIndex{1}, 2, -2);
    a.AddOffset(core::FrameIndex{1}, 3, 5);

    Appendage b = a;
    EXPECT_EQ(b.CopySection(1, core::FrameIndex{0}), core::FrameIndex{1});
    EXPECT_EQ(Ys(b), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(Names(b), (std::vector<std::string>{"A", "A", "B"}));
    EXPECT_EQ(OffsetsOf(b.Frames()[1]), OffsetsOf(a.Frames()[0]));
    EXPECT_EQ(b.Frames()[1].GetMaxX(), 1);

    Appendage c = a;
    EXPECT_EQ(c.CopySection(-1, core::FrameIndex{1}), core::FrameIndex{0});  // source moves up to 2 after the insertion
    EXPECT_EQ(Ys(c), (std::vector<double>{-1, 0, 2}));
    EXPECT_EQ(Names(c), (std::vector<std::string>{"B", "A", "B"}));
    EXPECT_EQ(OffsetsOf(c.Frames()[0]), OffsetsOf(a.Frames()[1]));
    EXPECT_EQ(c.Frames()[0].GetMaxZ(), 5);
    EXPECT_EQ(c.Frames()[0].GetMinX(), 0);
    EXPECT_EQ(c.Frames()[0].GetY(), -1);

    Appendage d = a;
    EXPECT_EQ(d.CopySection(5, core::FrameIndex{0}), core::FrameIndex{2});
    EXPECT_EQ(Names(d), (std::vector<std::string>{"A", "B", "A"}));
}

TEST(Appendage, CopySectionFailures) {
    Appendage a = FramesAt({0, 2});
    EXPECT_EQ(a.CopySection(1, core::FrameIndex{2}), std::nullopt);  // bad source: none and unchanged
    EXPECT_EQ(a.GetFrameCount(), 2u);
    EXPECT_EQ(a.CopySection(0, core::FrameIndex{1}), std::nullopt);  // refused Y
    EXPECT_EQ(Ys(a), (std::vector<double>{0, 2}));
    Appendage empty;
    EXPECT_EQ(empty.CopySection(0, core::FrameIndex{0}), std::nullopt);
    EXPECT_EQ(empty.GetFrameCount(), 0u);
}

TEST(Appendage, OffsetsAndCounts) {
    Appendage a = FramesAt({0, 1});
    EXPECT_TRUE(a.AddOffset(core::FrameIndex{1}, 2, 3));
    EXPECT_FALSE(a.AddOffset(core::FrameIndex{2}, 2, 3));
    // Frame 0 has only its starting offset and frame 1 has that and (2, 3), which makes 3 in
    // total. An index with no frame counts as 0 offsets, up to the largest 32-bit value.
    EXPECT_EQ(a.GetOffsetCount(core::FrameIndex(0)), 1u);
    EXPECT_EQ(a.GetOffsetCount(core::FrameIndex(1)), 2u);
    EXPECT_EQ(a.GetOffsetCount(core::FrameIndex(2)), 0u);
    EXPECT_EQ(a.GetOffsetCount(core::FrameIndex(0xFFFFFFFFu)), 0u);
    EXPECT_EQ(a.GetTotalOffsetCount(), 3u);
    EXPECT_EQ(a.Frames()[1].GetMaxX(), 2);
}

TEST(Appendage, MirrorFrame) {
    Appendage a;
    a.InsertSection(MakeFrame(0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    a.InsertSection(MakeFrame(1, {{0, 0}, {-1, 1}}));
    // Four offsets become seven, so one of them gets no mirrored twin. Frame 1 reaches X=-1, is
    // refused and keeps its two offsets.
    EXPECT_TRUE(a.MirrorFrame(core::FrameIndex(0)));
    EXPECT_EQ(a.GetOffsetCount(core::FrameIndex(0)), 7u);
    EXPECT_FALSE(a.MirrorFrame(core::FrameIndex(1)));
    EXPECT_EQ(a.GetOffsetCount(core::FrameIndex(1)), 2u);
    EXPECT_FALSE(a.MirrorFrame(core::FrameIndex(2)));
}

TEST(Appendage, DeleteFrame) {
    Appendage a = FramesAt({0, 1, 2});
    EXPECT_FALSE(a.DeleteFrame(core::FrameIndex(3)));
    EXPECT_TRUE(a.DeleteFrame(core::FrameIndex(1)));
    EXPECT_EQ(Ys(a), (std::vector<double>{0, 2}));
    // The frame at Y=2 moved down to index 1 when the one at Y=1 went, so the same index now
    // deletes a different frame.
    EXPECT_TRUE(a.DeleteFrame(core::FrameIndex(1)));
    EXPECT_TRUE(a.DeleteFrame(core::FrameIndex(0)));
    EXPECT_EQ(a.GetFrameCount(), 0u);
    EXPECT_EQ(a.GetMaxX(), 0);
    EXPECT_EQ(a.GetMinY(), 0);
    EXPECT_FALSE(a.DeleteFrame(core::FrameIndex(0)));
    EXPECT_EQ(a.AddSection("again", 3), core::FrameIndex{0});
}

struct NearestCase {
    unsigned frame;
    double x, z;
    int expected;  // -1: none
};

class AppendageNearest : public ::testing::TestWithParam<NearestCase> {};

TEST_P(AppendageNearest, FindsLowestIndexOfNearest) {
    Appendage a;
    a.InsertSection(MakeFrame(0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    a.InsertSection(MakeFrame(5, {}));
    const NearestCase& c = GetParam();
    EXPECT_EQ(a.FindNearestOffset(core::FrameIndex(c.frame), c.x, c.z), modeltest::Maybe<core::OffsetIndex>(c.expected));
}

// For (0.5, 0.5) all four corners are equally far, and index 0 wins. For (-1, 0.6) corner 3 at (0,
// 1) has squared distance 1.16 against 1.36 for corner 0.
INSTANTIATE_TEST_SUITE_P(Table, AppendageNearest,
                         ::testing::Values(NearestCase{0, 0.5, 0, 0},     // tie goes to the lower index
                                           NearestCase{0, 0.9, 0.1, 1}, NearestCase{0, 2, 2, 2},
                                           NearestCase{0, -1, 0.6, 3}, NearestCase{0, 0.5, 0.5, 0},
                                           NearestCase{1, 0, 0, -1},      // frame without offsets
                                           NearestCase{2, 1, 1, -1}));    // no such frame

// The frames go in as Y=3, -1, 7 but are stored as -1, 3, 7, so index 2 below is the frame at Y=7
// and index 0 the one at Y=-1.
TEST(Appendage, ExtentsComeFromStoredFrameExtentsAndY) {
    Appendage a;
    a.InsertSection(MakeFrame(3, {{1, -2}, {4, 1}}));
    a.InsertSection(MakeFrame(-1, {{-3, 0}, {2, 6}}));
    a.InsertSection(MakeFrame(7, {{0, -5}}));
    EXPECT_EQ(a.GetMaxX(), 4);
    EXPECT_EQ(a.GetMinX(), -3);
    EXPECT_EQ(a.GetMaxZ(), 6);
    EXPECT_EQ(a.GetMinZ(), -5);
    EXPECT_EQ(a.GetMaxY(), 7);
    EXPECT_EQ(a.GetMinY(), -1);

    // A frame emptied by deleting its last offset keeps contributing its old extents.
    a.EditFrame(core::FrameIndex(2)).DeleteOffset(core::OffsetIndex(0));
    EXPECT_EQ(a.GetMinZ(), -5);
    // The queries read the stored extents, not the offsets.
    core::ModelTestAccess::X(a.EditFrame(core::FrameIndex(0)))[0] = 100;
    EXPECT_EQ(a.GetMaxX(), 4);
}

TEST(Appendage, ExtentsOfPositiveFramesStartFromFrameZero) {
    Appendage a;
    a.InsertSection(MakeFrame(2, {{1, 1}}));
    a.InsertSection(MakeFrame(4, {{3, 2}}));
    // A minimum that started at 0 instead of at the first frame would give 0 here, since both
    // frames lie above 0 in X and Y.
    EXPECT_EQ(a.GetMinX(), 1);
    EXPECT_EQ(a.GetMinY(), 2);
    EXPECT_EQ(a.GetMaxY(), 4);
}

TEST(Appendage, CopyIsDeep) {
    Appendage a = fixtures::MakeBoxAppendage(10, 1, 2, 3);
    Appendage b = a;
    // The write comes after the copy; had b shared the frames of a, its first X would read -50
    // instead of -1.
    a.EditFrame(core::FrameIndex(0)).SetX(core::OffsetIndex(0), -50);
    EXPECT_EQ(b.Frames()[0].Xs()[0], -1);
    EXPECT_EQ(b.GetFrameCount(), 3u);
    EXPECT_EQ(Ys(b), (std::vector<double>{0, 5, 10}));
}
