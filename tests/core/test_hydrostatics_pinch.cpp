// A frame much smaller than its neighbours pinches the body: the volume goes down.
#include <gtest/gtest.h>

#include <string>

#include "core/Appendage.h"
#include "core/Hullform.h"
#include "core/HydroData.h"

namespace {

double VolumeAtOneMetre(const core::Hullform& h)
{
    core::HydroData r;
    EXPECT_TRUE(h.GetHydroStatics(1.0, 0.0, r));
    return r.volume;
}

TEST(HydrostaticsPinch, ASmallFrameInsideTheWigleyTakesVolumeAway)
{
    const std::string path = std::string(KORVELO_SOURCE_DIR) + "/examples/wigley.hll";
    core::Hullform plain;
    ASSERT_TRUE(plain.OpenHullFile(path));
    const double without = VolumeAtOneMetre(plain);
    // A point at the keel, and squares of 2 cm and 0.2 m standing on it, at Y 21.
    for (double half : {0.0, 0.01, 0.1}) {
        core::Hullform h;
        ASSERT_TRUE(h.OpenHullFile(path));
        core::Appendage& a = h.EditAppendage(core::AppendageIndex{0});
        const auto i = a.AddSection("Pinch", 21.0);
        ASSERT_TRUE(i);
        if (half == 0) {
            a.AddOffset(*i, 0, 0);
        } else {
            a.AddOffset(*i, -half, 0);
            a.AddOffset(*i, half, 0);
            a.AddOffset(*i, half, 2 * half);
            a.AddOffset(*i, -half, 2 * half);
        }
        EXPECT_LT(VolumeAtOneMetre(h), without - 0.1) << "a frame of half-breadth " << half;
    }
}

}  // namespace
