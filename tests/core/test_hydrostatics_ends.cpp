// Bodies whose end frames stand dry or wholly under water beside a frame that pierces the
// waterline: every column against figures of an exact loft worked out apart from the
// program (each frame pair lofted straight, sliced finely in Y, each slice clipped at the
// waterline), pasted here as numbers. Where the waterplane's trapezoid along Y has an error
// of its own (a breadth that does not run straight between the strip's ends, a waterline
// centre that moves along the strip), the row holds the trapezoid taken with the loft's own
// waterline where the waterline meets the keel or the top, worked out apart as well, leaves
// out the metacentres and gives the loft's figures in its comment.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "HullFixtures.h"
#include "core/Degrees.h"
#include "core/HydroData.h"
#include "core/Hullform.h"
#include "support/ExactLoft.h"
#include "support/ModelAccess.h"

namespace {

struct Box {
    double y, x0, x1, z0, z1;
};

// Figures of the loft; NaN where a row does not hold the column.
struct Want {
    double V, LCB, VCB, TCB, WPA, LCF, TCF, IT, IL, KMT, KML;
};
constexpr double n = std::numeric_limits<double>::quiet_NaN();

struct Case {
    const char* what;
    std::vector<std::vector<Box>> bodies;
    double draught, trim, heel;
    Want want;
    double tolerance = 0.01;  // of each figure, 0.005 at least
};

std::unique_ptr<core::Hullform> Build(const Case& c, fixtures::TempHull& temp)
{
    temp.hull.waterDensity = 1;
    for (const auto& body : c.bodies) {
        std::vector<core::Section> frames;
        for (const Box& b : body) frames.push_back(fixtures::MakeFrame(b.y, fixtures::BoxOffsets(b.x0, b.x1, b.z0, b.z1)));
        core::Appendage a;
        modeltest::SetFrames(a, frames);
        modeltest::Appendages(temp.hull).push_back(a);
    }
    return temp.hull.HeeledCopy(core::Degrees{c.heel});
}

void Expect(const char* name, double got, double want, double tolerance)
{
    if (std::isnan(want)) return;
    EXPECT_NEAR(got, want, std::max(0.005, tolerance * std::fabs(want))) << name;
}

const std::vector<Box> kLowAft = {{0, -1, 1, 0, 1}, {10, -1, 1, 0, 3}};

// clang-format off
const Case kCases[] = {
    {"box", {{{0, -1, 1, 0, 2}, {10, -1, 1, 0, 2}}}, 1, 0, 0,
     {20, 5, 0.5, 0, 20, 5, 0, 6.6667, 166.67, 0.83333, 8.8333}},
    {"submerged end at 1.5", {kLowAft}, 1.5, 0, 0,
     {28.75, 5.1812, 0.72464, 0, 15, 6.25, 0, 5, 70.312, 0.89855, 3.1703}},
    {"submerged end at 2", {kLowAft}, 2, 0, 0,
     {35, 5.4762, 0.90476, 0, 10, 7.5, 0, 3.3333, 20.833, 1, 1.5}},
    {"submerged end forward", {{{0, -1, 1, 0, 3}, {10, -1, 1, 0, 1}}}, 1.5, 0, 0,
     {28.75, 4.8188, 0.72464, 0, 15, 3.75, 0, 5, 70.312, 0.89855, 3.1703}},
    // Loft I_T 5.7031, KMT 0.92301: the waterline centre moves along the strip.
    {"submerged end off the centreline", {{{0, 0, 2, 0, 1}, {10, -1, 1, 0, 3}}}, 1.5, 0, 0,
     {28.75, 5.1812, 0.72464, 0.48188, 15, 6.25, 0.375, 5, 70.312, 0.89855, 3.1703}},
    {"submerged end, trim 1", {kLowAft}, 1.5, 1, 0,
     {30.376, 5.28, 0.76942, 0, 14.522, 6.37, 0, 4.8407, 63.786, 0.92878, 2.8693}},
    {"submerged end, trim -1", {kLowAft}, 1.5, -1, 0,
     {27.105, 5.0722, 0.68127, 0, 15.402, 6.15, 0, 5.1341, 76.1, 0.87069, 3.4889}},
    // Heeled, the frames' ends are corners, and corners meet the waterline inside the pair:
    // the volume to the loft within 3 %. The waterplane between the corner where the
    // waterline leaves the top and the forward frame grows, then stays, which the straight
    // strip does not follow: the rule's figures (loft WPA 14.996, I_T 5.1297 at heel 10;
    // 14.641, 6.0574 at 30; 7.9743, 2.7185 at 30 and 2 m; 20.415, 8.5977 where both pierce).
    {"submerged end, heel 10", {kLowAft}, 1.5, 0, 10,
     {29.043, 5.1988, 0.71882, 0.1571, 8.3935, 5.867, 0.26449, 2.8848, 47.791, n, n}, 0.03},
    {"submerged end, heel 30", {kLowAft}, 1.5, 0, 30,
     {31.406, 5.3462, 0.67135, 0.47732, 10.654, 5.3868, 0.86603, 4.735, 75.579, n, n}, 0.03},
    {"submerged end, heel 30 at 2", {kLowAft}, 2, 0, 30,
     {37.06, 5.6286, 0.83216, 0.52186, 7.3205, 6.8301, 1.1547, 3.2536, 24.519, n, n}, 0.03},
    {"heel 30, both frames pierce", {kLowAft}, 1, 0, 30,
     {22.528, 5.1027, 0.4487, 0.43652, 15.774, 5, 0.3812, 5.3837, 131.45, n, n}, 0.03},
    {"dry end", {{{0, -1, 1, 2, 4}, {10, -1, 1, 0, 4}}}, 1, 0, 0,
     {5, 8.3333, 0.66667, 0, 10, 7.5, 0, 3.3333, 20.833, 1.3333, 4.8333}},
    // Beside a dry end of another breadth the area grows from nothing as breadth times
    // depth: the volume and its centres are the loft's. The straight waterplane strip does
    // not follow the breadth's cube: the rule's waterplane (loft LCF 7.619, I_T 2.2786,
    // I_L 18.105; KMT 1.1563, KML 4.6093).
    {"dry end narrower", {{{0, -0.5, 0.5, 2, 4}, {10, -1, 1, 0, 4}}}, 1, 0, 0,
     {4.5833, 8.4091, 0.65909, 0, 8.75, 7.5, 0, 2.3698, 18.229, n, n}},
    // Loft: LCF 7.3333, I_T 6.7708, I_L 25.694, KMT 1.8393, KML 5.0833.
    {"dry end wider", {{{0, -2, 2, 2, 4}, {10, -1, 1, 0, 4}}}, 1, 0, 0,
     {5.8333, 8.2143, 0.67857, 0, 12.5, 7.5, 0, 7.2917, 26.042, n, n}},
    // Loft: WPA 8.0236, LCF 7.8348, I_T 2.1381, I_L 13.606, KMT 1.1894, KML 4.5121.
    {"dry end narrower, trim -1", {{{0, -0.5, 0.5, 2, 4}, {10, -1, 1, 0, 4}}}, 1, -1, 0,
     {3.4513, 8.5541, 0.56993, 0, 8.0226, 7.7391, 0, 2.2063, 13.674, n, n}},
    // Loft: I_T 3.5417, KMT 1.375 (the waterline centre moves along the strip).
    {"dry end off the centreline", {{{0, 0, 2, 2, 4}, {10, -1, 1, 0, 4}}}, 1, 0, 0,
     {5, 8.3333, 0.66667, 0.16667, 10, 7.5, 0.25, 3.3333, 20.833, n, 4.8333}},
    // Loft: LCF 6.5385, I_T 2.8247, I_L 56.115, KMT 0.86124, KML 3.3032 (the breadth grows
    // along the strip).
    {"submerged end narrower", {{{0, -0.5, 0.5, 0, 1}, {10, -1, 1, 0, 3}}}, 1.5, 0, 0,
     {21.823, 5.7011, 0.7318, 0, 12.188, 6.25, 0, 3.1104, 57.129, n, n}},
    {"under water aft, dry forward", {{{0, -1, 1, 0, 1}, {10, -1, 1, 2, 4}}}, 1.5, 0, 0,
     {10.417, 2.6556, 0.97333, 0, 11.665, 4.5837, 0, 3.8883, 33.068, 1.3466, 4.1479}},
    {"box wholly under water", {{{0, -1, 1, 0, 2}, {10, -1, 1, 0, 2}}}, 3, 0, 0,
     {40, 5, 1, 0, 0, 0, 0, 0, 0, 1, 1}},
    // Both frames wholly under water, one deeper: the loft's wedge of sections 2 (1 + Y / 5).
    {"both frames under water", {kLowAft}, 4, 0, 0,
     {40, 5.8333, 1.0833, 0, 0, 0, 0, 0, 0, 1.0833, 1.0833}},
    {"two bodies", {kLowAft, {{0, 3, 5, 0, 2}, {10, 3, 5, 0, 2}}}, 1.5, 0, 0,
     {58.75, 5.0887, 0.73759, 2.0426, 35, 5.5357, 2.2857, 148.81, 250.37, 3.2705, 4.9992}},
    {"submerged frame between two", {{{0, -1, 1, 0, 3}, {5, -1, 1, 0, 1}, {10, -1, 1, 0, 3}}}, 1.5, 0, 0,
     {28.75, 5, 0.72464, 0, 15, 5, 0, 5, 164.06, 0.89855, 6.4312}},
};
// clang-format on

}  // namespace

TEST(HydrostaticsBesideEnds, EveryColumnMeetsTheLoft)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        fixtures::TempHull temp;
        const std::unique_ptr<core::Hullform> hull = Build(c, temp);
        ASSERT_TRUE(hull);
        core::HydroData r;
        ASSERT_TRUE(hull->GetHydroStatics(c.draught, c.trim, r, false));
        const Want& w = c.want;
        Expect("V", r.volume, w.V, c.tolerance);
        Expect("LCB", r.LCB, w.LCB, c.tolerance);
        Expect("VCB", r.VCB, w.VCB, c.tolerance);
        Expect("TCB", r.TCB, w.TCB, c.tolerance);
        // The waterplane is the loft's, the body whose volume this is: its figures and the
        // metacentres from the loft worked out apart.
        std::vector<exactloft::Body> bodies;
        for (const auto& body : c.bodies) {
            exactloft::Body b;
            for (const Box& f : body) b.push_back(exactloft::F(f.y, exactloft::Rect(f.x0, f.x1, f.z0, f.z1)));
            bodies.push_back(b);
        }
        const exactloft::Figures loft = exactloft::Loft(exactloft::Heeled(bodies, c.heel), c.draught, c.trim);
        Expect("WPA", r.WPA, loft.WPA, 1e-6);
        Expect("LCF", r.LCF, loft.LCF, 1e-6);
        Expect("TCF", r.TCF, loft.TCF, 1e-6);
        Expect("I_T", r.I_T, loft.IT, 1e-6);
        Expect("I_L", r.I_L, loft.IL, 1e-6);
        Expect("KMT", r.KMT, loft.KMT, 1e-6);
        Expect("KML", r.KML, loft.KML, 1e-6);
    }
}
