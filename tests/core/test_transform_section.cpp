#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "core/Section.h"
#include "support/Generators.h"
#include "test_transform_helpers.h"

using core::Section;
using transform_test::Frame;
using transform_test::Offsets;

namespace {

constexpr double kPi = 3.141592653589793;

struct Extents {
    double maxX, minX, maxZ, minZ;
};

void ExpectExtents(const Section& s, const Extents& e) {
    EXPECT_EQ(s.GetMaxX(), e.maxX);
    EXPECT_EQ(s.GetMinX(), e.minX);
    EXPECT_EQ(s.GetMaxZ(), e.maxZ);
    EXPECT_EQ(s.GetMinZ(), e.minZ);
}

struct ScaleCase {
    double fx, fz;
    Offsets expected;
    Extents extents;
};

}  // namespace

TEST(SectionScale, OffsetsAndExtentsOverFactors) {
    const Offsets start = {{1, 0}, {2, 1}, {0.5, 3}};
    const ScaleCase cases[] = {
        {2, 3, {{2, 0}, {4, 3}, {1, 9}}, {4, 1, 9, 0}},
        {1, 1, start, {2, 0.5, 3, 0}},
        {0, 0, {{0, 0}, {0, 0}, {0, 0}}, {0, 0, 0, 0}},
        {-1, 1, {{-1, 0}, {-2, 1}, {-0.5, 3}}, {-0.5, -2, 3, 0}},
        {1, -2, {{1, 0}, {2, -2}, {0.5, -6}}, {2, 0.5, 0, -6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "fx " << c.fx << " fz " << c.fz);
        Section s = Frame("A", 7, start);
        EXPECT_TRUE(s.Scale(c.fx, c.fz));
        ASSERT_EQ(s.GetOffsetCount(), c.expected.size());
        for (unsigned k = 0; k < s.GetOffsetCount(); ++k) {
            EXPECT_EQ(s.GetX(core::OffsetIndex(k)), c.expected[k].first);
            EXPECT_EQ(s.GetZ(core::OffsetIndex(k)), c.expected[k].second);
        }
        ExpectExtents(s, c.extents);
        EXPECT_EQ(s.GetY(), 7);
        EXPECT_EQ(s.name, "A");
    }
}

TEST(SectionMove, OffsetsAndExtents) {
    Section s = Frame("A", 2, {{1, 0}, {-1, 2}});
    EXPECT_TRUE(s.Move(0.5, -1));
    EXPECT_EQ(s.Xs(), (std::vector<double>{1.5, -0.5}));
    EXPECT_EQ(s.Zs(), (std::vector<double>{-1, 1}));
    ExpectExtents(s, {1.5, -0.5, 1, -1});
    EXPECT_EQ(s.GetY(), 2);
}

TEST(SectionTransform, EmptyFrameKeepsItsExtents) {
    // A frame whose last offset was deleted keeps the extents it had.
    Section s = Frame("A", 0, {{2, 3}});
    s.DeleteOffset(core::OffsetIndex(0));
    EXPECT_TRUE(s.Scale(2, 2));
    EXPECT_TRUE(s.Move(1, 1));
    EXPECT_TRUE(s.Rotate(core::Degrees{30}));
    EXPECT_EQ(s.GetOffsetCount(), 0u);
    ExpectExtents(s, {2, 2, 3, 3});
}

TEST(SectionRotate, QuarterTurns) {
    Section s = Frame("A", 0, {{1, 0}, {0, 0}});
    EXPECT_TRUE(s.Rotate(core::Degrees{90}));
    EXPECT_NEAR(s.GetX(core::OffsetIndex(0)), 0, 1e-15);
    EXPECT_NEAR(s.GetZ(core::OffsetIndex(0)), -1, 1e-15);
    // The origin is left exactly where it is.
    EXPECT_TRUE(transform_test::Bits(s.GetX(core::OffsetIndex(1)), 0.0));
    EXPECT_TRUE(transform_test::Bits(s.GetZ(core::OffsetIndex(1)), 0.0));

    Section t = Frame("A", 0, {{1, 0}});
    t.Rotate(core::Degrees{-90});
    EXPECT_NEAR(t.GetX(core::OffsetIndex(0)), 0, 1e-15);
    EXPECT_NEAR(t.GetZ(core::OffsetIndex(0)), 1, 1e-15);
}

TEST(SectionRotate, MatchesTheRotationFormulaInEveryQuadrant) {
    // X' = X cos a + Z sin a, Z' = Z cos a - X sin a: positive angles lower +X.
    const Offsets points = {{1, 0},  {2, 1},   {0, 3},  {-1, 2}, {-2, 0},
                            {-1, -1}, {0, -2}, {3, -1}, {-0.0, 1}, {1e-9, -5}};
    const double angles[] = {0, 10, 45, 90, 135, 180, 270, 359, 360, 725, -30, -200, 1e-7};
    for (double angle : angles) {
        SCOPED_TRACE(::testing::Message() << "angle " << angle);
        Section s = Frame("A", 4, points);
        s.Rotate(core::Degrees{angle});
        const double a = angle * kPi / 180;
        double maxX = -1e300, minX = 1e300, maxZ = -1e300, minZ = 1e300;
        for (unsigned k = 0; k < points.size(); ++k) {
            const auto [x, z] = points[k];
            const double r = std::hypot(x, z);
            EXPECT_NEAR(s.GetX(core::OffsetIndex(k)), x * std::cos(a) + z * std::sin(a), 1e-14 * (1 + r)) << k;
            EXPECT_NEAR(s.GetZ(core::OffsetIndex(k)), z * std::cos(a) - x * std::sin(a), 1e-14 * (1 + r)) << k;
            EXPECT_NEAR(std::hypot(s.GetX(core::OffsetIndex(k)), s.GetZ(core::OffsetIndex(k))), r, 1e-14 * (1 + r)) << k;
            maxX = std::max(maxX, s.GetX(core::OffsetIndex(k)));
            minX = std::min(minX, s.GetX(core::OffsetIndex(k)));
            maxZ = std::max(maxZ, s.GetZ(core::OffsetIndex(k)));
            minZ = std::min(minZ, s.GetZ(core::OffsetIndex(k)));
        }
        ExpectExtents(s, {maxX, minX, maxZ, minZ});
        EXPECT_EQ(s.GetY(), 4);
    }
}

TEST(SectionRotate, KeepsSmallOffsetsBesideTheXAxis) {
    // A point a hair off the X axis keeps its hair: each coordinate is as near the exact
    // rotation as rounding allows.
    const Offsets points = {{1, 1e-9}, {1, -1e-9}, {250, 3e-7}, {-1, 1e-9}, {1e-9, 1}};
    for (double angle : {10.0, 0.5, -45.0, 1e-7}) {
        SCOPED_TRACE(::testing::Message() << "angle " << angle);
        Section s = Frame("A", 0, points);
        s.Rotate(core::Degrees{angle});
        const long double a = static_cast<long double>(angle) * 3.14159265358979323846264338327950288L / 180;
        for (unsigned k = 0; k < points.size(); ++k) {
            const long double x = points[k].first, z = points[k].second;
            const long double r = std::hypot(x, z);
            EXPECT_NEAR(s.GetX(core::OffsetIndex(k)), static_cast<double>(x * std::cos(a) + z * std::sin(a)), 1e-14 * r) << k;
            EXPECT_NEAR(s.GetZ(core::OffsetIndex(k)), static_cast<double>(z * std::cos(a) - x * std::sin(a)), 1e-14 * r) << k;
        }
    }
}

// Two ways to a turned frame: a copy turned in place (Rotate) and the offsets written turned
// from the upright frame in one pass (TurnFrom, as heeled copies are made). Every offset,
// extent and the answer agree bit for bit; where an offset would
// pass the largest number both answer false and keep the upright offsets. Random frames:
// zeros of either sign, points at the origin, offsets near the largest number, none at all,
// frames on one side of an axis.
TEST(SectionRotate, TurnFromAgreesWithRotateOfACopy) {
    const double angles[] = {0, 90, -90, 180, 45, -30, 1e-7, 360, 725};
    const int failed = testsupport::RunSessions(testsupport::GeneratorRuns(400), [&](unsigned seed) {
        testsupport::TRandom rnd(seed);
        auto value = [&] {
            switch (rnd.Below(8)) {
            case 0: return 0.0;
            case 1: return -0.0;
            case 2: return (rnd.Chance(50) ? 1 : -1) * 1.5e308;
            default: return (rnd.Below(20001) - 10000) * 1e-3;
            }
        };
        // Some frames lie on one side of an axis (X never above 0, Z never below), so that
        // an extent may be a zero of either sign.
        const bool sided = rnd.Chance(30);
        Offsets points;
        const int n = rnd.Below(4) == 0 ? rnd.Below(3) : rnd.Between(3, 30);
        for (int k = 0; k < n; ++k) {
            double x = value(), z = value();
            if (sided && x > 0) x = -x;
            if (sided && z < 0) z = -z;
            points.push_back({x, z});
        }
        const Section upright = Frame("F", 1, points);
        const double angle = rnd.Chance(50) ? rnd.Pick(angles) : (rnd.Below(72001) - 36000) * 1e-2;
        std::ostringstream what;
        what << "seed " << seed << " angle " << angle << " offsets " << n;
        Section rotated = upright, turned = upright;
        const bool r = rotated.Rotate(core::Degrees{angle});
        // The frame written into may hold other offsets.
        if (rnd.Chance(30)) turned = Frame("F", 1, {{7, 7}});
        const bool t = turned.TurnFrom(upright, core::FrameTurn(core::Degrees{angle}));
        if (r != t) return what.str() + ": Rotate " + std::to_string(r) + ", TurnFrom " + std::to_string(t);
        if (!t) {
            if (!transform_test::SameFrame(turned, upright)) return what.str() + ": not left upright";
            return std::string();
        }
        rotated.name = turned.name;
        if (auto same = transform_test::SameFrame(turned, rotated); !same) return what.str() + ": " + same.message();
        // Turned from itself, as Rotate turns it.
        Section self = upright;
        if (self.TurnFrom(self, core::FrameTurn(core::Degrees{angle})) != r) return what.str() + ": from itself";
        self.name = rotated.name;
        if (auto same = transform_test::SameFrame(self, rotated); !same) return what.str() + " from itself: " + same.message();
        return std::string();
    });
    EXPECT_EQ(failed, 0);
}
