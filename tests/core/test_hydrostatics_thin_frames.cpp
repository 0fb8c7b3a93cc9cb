// Hydrostatics of bodies with frames of no area (a point, a centreline plate, a plate keel)
// beside the same bodies with those frames thickened; a deck lying on the waterline; a thin
// spike far out on a frame; a frame whose outline crosses itself;
// bodies far from the origin. Each case a row of a table, its figures worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "FrameHulls.h"
#include "HullFixtures.h"
#include "core/Appendage.h"
#include "core/Hullform.h"
#include "core/HydroData.h"
#include "core/LongitudinalCurve.h"
#include "core/Section.h"
#include "support/ModelAccess.h"

namespace {

using core::AppendageIndex;
using core::FrameIndex;
using core::HydroData;
using core::OffsetIndex;
using fixtures::Offsets;
using framehulls::Columns;
using framehulls::kColumnCount;
using framehulls::kColumnNames;

constexpr double kPi = 3.141592653589793;

std::string Example(const std::string& name) { return std::string(KORVELO_SOURCE_DIR) + "/examples/" + name; }

struct NamedFrame {
    double y;
    Offsets offsets;
    std::string name = "Frame";
};
using Frames = std::vector<NamedFrame>;

// One appendage of these frames, kept in the order given (frames at one Y allowed).
void AddBody(core::Hullform& hull, const Frames& frames, const std::string& name = "Body")
{
    std::vector<core::Section> sections;
    for (const NamedFrame& f : frames) sections.push_back(fixtures::MakeFrame(f.y, f.offsets, f.name));
    core::Appendage a;
    a.name = name;
    a.density = 1.025;
    modeltest::SetFrames(a, sections);
    modeltest::Appendages(hull).push_back(a);
}

HydroData Hydro(const core::Hullform& hull, double draught, double trim = 0)
{
    HydroData r;
    EXPECT_TRUE(hull.GetHydroStatics(draught, trim, r)) << "draught " << draught << " trim " << trim;
    return r;
}

std::string Num(double v)
{
    char s[40];
    std::snprintf(s, sizeof s, "%.10g", v);
    return s;
}

// Each column of b within tol of a's, relative where the column is larger than 1 (m3, m4).
void ExpectColumnsAgree(const Columns& a, const Columns& b, double tol, const std::string& where)
{
    for (int k = 0; k < kColumnCount; ++k) {
        const double scale = std::max({1.0, std::fabs(a[k]), std::fabs(b[k])});
        EXPECT_LE(std::fabs(a[k] - b[k]), tol * scale)
            << where << ": " << kColumnNames[k] << " " << Num(a[k]) << " against " << Num(b[k]);
    }
}

// The centre of buoyancy lies under the waterline taken at the LCB.
void ExpectVcbUnderWater(const HydroData& r, double draught, double trim, const std::string& where)
{
    if (!(r.volume > 0)) return;
    const double waterline = draught + r.LCB * std::tan(trim * kPi / 180);
    EXPECT_LE(r.VCB, waterline + 1e-12) << where << ": VCB " << Num(r.VCB) << " above the waterline at the LCB "
                                        << Num(waterline);
}

const Offsets kBox = fixtures::BoxOffsets(-1, 1, 0, 2);

// ---------------------------------------------------------------------------------------
// A frame of no area (a point, a plate, a plate keel) and the same frame thickened by a
// few micrometres give every column within 1e-5 at every draught, and the centre of
// buoyancy stays under the waterline in both.

struct ThinCase {
    const char* what;
    Frames degenerate;
    Frames thickened;
    double trim;
    std::vector<double> draughts;
};

std::vector<double> BoxDraughts()
{
    return {0.1,     0.25, 0.5,  0.75, 1 - 1e-6, 1 - 1e-9, 1,     1 + 1e-9,
            1 + 1e-6, 1.25, 1.5, 1.75, 2 - 1e-9, 2,        2.5};
}

// A box Z 0..1 at Y 0 beside a box of the same breadth hanging from a plate keel at Y 10.
const Offsets kKeelBox = fixtures::BoxOffsets(-0.5, 0.5, 0, 1);
const Offsets kPlateKeel = {{0, -0.6}, {0, 0}, {0.5, 0}, {0.5, 1}, {-0.5, 1}, {-0.5, 0}, {0, 0}};
const Offsets kThinBoxKeel = {{-1e-6, -0.6}, {1e-6, -0.6}, {1e-6, 0},   {0.5, 0},
                              {0.5, 1},      {-0.5, 1},    {-0.5, 0}, {-1e-6, 0}};
const Offsets kThinTriangleKeel = {{0, -0.6}, {1e-6, 0}, {0.5, 0}, {0.5, 1}, {-0.5, 1}, {-0.5, 0}, {-1e-6, 0}};

std::vector<ThinCase> ThinCases()
{
    const Offsets point = {{0, 1}};
    const Offsets fivePoints(5, {0, 1});
    const Offsets square = fixtures::BoxOffsets(-1e-6, 1e-6, 1 - 1e-6, 1 + 1e-6);
    const Offsets plate = {{0, 0}, {0, 1}, {0, 2}};
    const Offsets thinBox = fixtures::BoxOffsets(-1e-6, 1e-6, 0, 2);
    const Offsets triangle15 = {{0, 0}, {1e-15, 1}, {0, 2}};
    const Offsets triangle6 = {{0, 0}, {1e-6, 1}, {0, 2}};
    // Not so shallow that the thickened keel's own area (1.2e-6 m2) counts beside the cut's.
    const std::vector<double> keelDraughts = {0.1, 0.2, 0.3, 0.5, 0.6, 0.75, 1.0, 1.2, 1.5, 1.6, 2.0};
    return {
        {"box beside a point, the point a 2e-6 square", {{0, kBox}, {10, point}}, {{0, kBox}, {10, square}}, 0,
         BoxDraughts()},
        {"box beside five coincident offsets, they a 2e-6 square", {{0, kBox}, {10, fivePoints}},
         {{0, kBox}, {10, square}}, 0, BoxDraughts()},
        {"box beside a point at trim 2, the point a 2e-6 square", {{0, kBox}, {10, point}},
         {{0, kBox}, {10, square}}, 2, BoxDraughts()},
        {"point beside a box, the point a 2e-6 square", {{0, point}, {10, kBox}}, {{0, square}, {10, kBox}}, 0,
         BoxDraughts()},
        {"box beside a centreline plate, the plate a box 2e-6 wide", {{0, kBox}, {10, plate}},
         {{0, kBox}, {10, thinBox}}, 0, BoxDraughts()},
        {"box beside a centreline plate, its middle offset moved 1e-15", {{0, kBox}, {10, plate}},
         {{0, kBox}, {10, triangle15}}, 0, BoxDraughts()},
        {"box beside a centreline plate, its middle offset moved 1e-6", {{0, kBox}, {10, plate}},
         {{0, kBox}, {10, triangle6}}, 0, BoxDraughts()},
        {"box beside a plate keel at trim -3, the keel a box 2e-6 wide", {{0, kKeelBox}, {10, kPlateKeel}},
         {{0, kKeelBox}, {10, kThinBoxKeel}}, -3, keelDraughts},
        {"box beside a plate keel at trim -3, the keel a thin triangle", {{0, kKeelBox}, {10, kPlateKeel}},
         {{0, kKeelBox}, {10, kThinTriangleKeel}}, -3, keelDraughts},
        {"box beside a plate keel at trim 0, the keel a box 2e-6 wide", {{0, kKeelBox}, {10, kPlateKeel}},
         {{0, kKeelBox}, {10, kThinBoxKeel}}, 0, {0.2, 0.3, 0.5, 0.75, 1.0, 1.2, 1.5}},
    };
}

TEST(HydrostaticsThinFrames, AFrameOfNoAreaAndItsThickenedFormAgree)
{
    for (const ThinCase& c : ThinCases()) {
        SCOPED_TRACE(c.what);
        fixtures::TempHull degenerate, thickened;
        AddBody(degenerate.hull, c.degenerate);
        AddBody(thickened.hull, c.thickened);
        for (double d : c.draughts) {
            const std::string at = "draught " + Num(d) + " trim " + Num(c.trim);
            const HydroData a = Hydro(degenerate.hull, d, c.trim), b = Hydro(thickened.hull, d, c.trim);
            ExpectColumnsAgree(framehulls::Of(a), framehulls::Of(b), 1e-5, at);
            ExpectVcbUnderWater(a, d, c.trim, at + " (no area)");
            ExpectVcbUnderWater(b, d, c.trim, at + " (thickened)");
        }
    }
}

// examples/wigley.hll has a centreline plate for a stem: its offset (0, 0.25) moved 1e-9
// across moves VCB by less than 1e-6 and every column by less than 1e-5, at every draught.
TEST(HydrostaticsThinFrames, TheWigleyStemNudgedAcrossKeepsItsColumns)
{
    fixtures::TempHull plain;
    ASSERT_TRUE(plain.hull.OpenHullFile(Example("wigley.hll")).Ok());
    const core::Section& stem = plain.hull.At(AppendageIndex(0)).Frames()[0];
    ASSERT_EQ(stem.GetX(OffsetIndex(1)), 0);
    ASSERT_EQ(stem.GetZ(OffsetIndex(1)), 0.25);
    for (double nudge : {1e-9, -1e-9}) {
        SCOPED_TRACE("stem offset moved " + Num(nudge));
        fixtures::TempHull nudged;
        ASSERT_TRUE(nudged.hull.OpenHullFile(Example("wigley.hll")).Ok());
        ASSERT_TRUE(nudged.hull.EditAppendage(AppendageIndex(0)).EditFrame(FrameIndex(0)).SetX(OffsetIndex(1), nudge));
        for (double trim : {0.0, 1.0}) {
            for (double d = 0.25; d <= 4.0 + 1e-9; d += 0.25) {
                const std::string at = "draught " + Num(d) + " trim " + Num(trim);
                const HydroData a = Hydro(plain.hull, d, trim), b = Hydro(nudged.hull, d, trim);
                EXPECT_LT(std::fabs(a.VCB - b.VCB), 1e-6) << at << ": VCB " << Num(a.VCB) << " against " << Num(b.VCB);
                ExpectColumnsAgree(framehulls::Of(a), framehulls::Of(b), 1e-5, at);
                ExpectVcbUnderWater(b, d, trim, at);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// A deck on the waterline: the cut at the deck has the deck's breadth, so the waterplane is
// the one just below it.

struct DeckCase {
    const char* what;
    Frames frames;
    const char* file;  // an example hull instead, when set
    double draught;    // the deck's height
    double wpa, it, volume, vcb;
};

TEST(HydrostaticsThinFrames, ADeckOnTheWaterlineKeepsItsWaterplane)
{
    const Offsets vee = {{0, 0}, {2, 2}, {-2, 2}};
    Offsets raised = kBox, tilted = vee;
    for (auto& [x, z] : raised)
        if (x > 0 && z == 2) z += 1e-12;
    tilted[1].second += 1e-12;
    const DeckCase cases[] = {
        // 2 x 2 box 10 long: I_T 10 x 2^3 / 12; KMT = I_T / 40 + 1 = 7/6.
        {"2 x 2 box at draught 2", {{0, kBox}, {10, kBox}}, nullptr, 2, 20, 20.0 / 3, 40, 1},
        // V of breadth 4 at its top: I_T 10 x 4^3 / 12; VCB two thirds of the depth.
        {"V-prism at the draught of its top", {{0, vee}, {10, vee}}, nullptr, 2, 40, 160.0 / 3, 40, 4.0 / 3},
        // A corner raised 1e-12 above the rest of the deck: the deck keeps its breadth.
        {"2 x 2 box, a deck corner raised 1e-12", {{0, raised}, {10, raised}}, nullptr, 2 + 1e-12, 20, 20.0 / 3, 40, 1},
        {"V-prism, a top corner raised 1e-12", {{0, tilted}, {10, tilted}}, nullptr, 2 + 1e-12, 40, 160.0 / 3, 40, 4.0 / 3},
        // 10 x 4 box 30 long: I_T 30 x 10^3 / 12.
        {"examples/box-barge.hll at its depth", {}, "box-barge.hll", 4, 300, 2500, 1200, 2},
    };
    for (const DeckCase& c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::TempHull t;
        if (c.file)
            ASSERT_TRUE(t.hull.OpenHullFile(Example(c.file)).Ok());
        else
            AddBody(t.hull, c.frames);
        const HydroData r = Hydro(t.hull, c.draught);
        EXPECT_NEAR(r.WPA, c.wpa, 1e-9 * c.wpa);
        EXPECT_NEAR(r.TPI, 1.025 * c.wpa * 0.01, 1e-9 * c.wpa);
        EXPECT_NEAR(r.I_T, c.it, 1e-9 * c.it);
        EXPECT_NEAR(r.volume, c.volume, 1e-9 * c.volume);
        EXPECT_NEAR(r.VCB, c.vcb, 1e-9);
        EXPECT_NEAR(r.KMT, c.it / c.volume + c.vcb, 1e-9);
        // The row just below the deck reads the same.
        const HydroData below = Hydro(t.hull, c.draught - 1e-9);
        ExpectColumnsAgree(framehulls::Of(below), framehulls::Of(r), 1e-6, "1e-9 below the deck and on it");
    }
}

// ---------------------------------------------------------------------------------------
// A thin spike far out on a 2 x 2 box frame, above the waterline: the box's volume below it
// is real volume, not round-off of the spike's extent.

TEST(HydrostaticsThinFrames, AFarSpikeAboveTheWaterlineLeavesTheVolume)
{
    struct Case {
        double spikeX;
        double draught;
    };
    const Case cases[] = {{1e13, 0.001}, {1e13, 0.5}, {1e13, 0.999}, {1e12, 0.001},
                          {1e12, 0.1},   {1e12, 0.1000001}, {1e12, 0.5}, {1e12, 0.999}};
    for (const Case& c : cases) {
        SCOPED_TRACE("spike to X " + Num(c.spikeX) + " at draught " + Num(c.draught));
        const Offsets spiked = {{-1, 0},        {1, 0},  {1, 1},  {c.spikeX, 1}, {c.spikeX, 1 + 1e-9},
                                {1, 1 + 1e-9}, {1, 2}, {-1, 2}};
        fixtures::TempHull t;
        AddBody(t.hull, {{0, spiked}, {10, spiked}});
        const HydroData r = Hydro(t.hull, c.draught);
        const double v = 20 * c.draught;
        EXPECT_NEAR(r.volume, v, 1e-9 * v);
        EXPECT_NEAR(r.displacement, 1.025 * v, 1e-9 * v);
        EXPECT_NEAR(r.WPA, 20, 1e-9);
        EXPECT_NEAR(r.TPI, 0.205, 1e-9);
        EXPECT_NEAR(r.LCB, 5, 1e-9);
        EXPECT_NEAR(r.VCB, c.draught / 2, 1e-9);
        EXPECT_NEAR(r.KMT, (20.0 / 3) / v + c.draught / 2, 1e-6 * ((20.0 / 3) / v));
        EXPECT_NEAR(r.waterlineMinX, -1, 1e-12);
        EXPECT_NEAR(r.waterlineMaxX, 1, 1e-12);
    }
}

// ---------------------------------------------------------------------------------------
// A frame whose outline crosses itself is told in the log, naming its appendage and frame,
// and keeps the numbers of the winding rule; bodies whose frames do not cross themselves
// (points, plates, plate keels among them) are told nothing.

// Twice the signed area of a closed outline.
double Shoelace(const Offsets& o)
{
    double s = 0;
    for (std::size_t k = 0; k < o.size(); ++k) {
        const auto& [x0, z0] = o[k];
        const auto& [x1, z1] = o[(k + 1) % o.size()];
        s += x0 * z1 - x1 * z0;
    }
    return s;
}

// The corners of a regular pentagon of radius 2 about (0, 2), taken in the order given.
Offsets Pentagon(std::initializer_list<int> order)
{
    Offsets o;
    for (int k : order) {
        const double a = kPi / 2 + 2 * kPi * k / 5;
        o.push_back({2 * std::cos(a), 2 + 2 * std::sin(a)});
    }
    return o;
}

TEST(HydrostaticsThinFrames, AFrameThatCrossesItselfIsTold)
{
    const Offsets convex = Pentagon({0, 1, 2, 3, 4});
    const Offsets star = Pentagon({0, 2, 4, 1, 3});
    // Two lobes of unequal size crossing at (0.75, 0.75).
    const Offsets figure8 = {{0, 0}, {3, 3}, {3, 0}, {0, 1}};
    struct Case {
        const char* what;
        Offsets aft, fwd;
        double top;  // a draught above every frame
    };
    const Case cases[] = {
        {"a star beside a pentagon", convex, star, 4.5},
        {"a figure-8 beside a box", fixtures::BoxOffsets(0, 3, 0, 3), figure8, 3.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::TempHull t;
        AddBody(t.hull, {{0, c.aft, "Aft frame"}, {10, c.fwd, "Crossed frame"}}, "Crossed fin");
        const std::size_t before = t.hull.log.Lines().size();
        const auto r = t.hull.Hydrostatics(c.top, 0);
        ASSERT_TRUE(r.Ok()) << r.Reason();
        // Wholly under water: each frame's whole area by the shoelace, the strip their mean.
        const double v = 10 * (std::fabs(Shoelace(c.aft)) + std::fabs(Shoelace(c.fwd))) / 4;
        EXPECT_NEAR(r->volume, v, 1e-9 * v);
        const auto lines = fixtures::LinesSince(t.hull, before);
        bool told = false;
        for (const std::string& line : lines)
            told = told || (line.find("Crossed fin") != std::string::npos &&
                            line.find("Crossed frame") != std::string::npos);
        EXPECT_TRUE(told) << lines.size() << " lines written, none naming the appendage and the frame";
        for (const std::string& line : lines) EXPECT_EQ(line.find("Aft frame"), std::string::npos) << line;
        // No inertia below zero, at any trim.
        for (double trim : {-60.0, -30.0, 0.0, 30.0, 60.0})
            for (double d : {0.5, 1.5, 2.5}) {
                const HydroData h = Hydro(t.hull, d, trim);
                EXPECT_GE(h.I_T, 0) << "draught " << d << " trim " << trim;
                EXPECT_GE(h.I_L, 0) << "draught " << d << " trim " << trim;
            }
    }
}

TEST(HydrostaticsThinFrames, FramesThatDoNotCrossThemselvesAreToldNothing)
{
    const Offsets point = {{0, 1}};
    const Offsets plate = {{0, 0}, {0, 1}, {0, 2}};
    const struct {
        const char* what;
        Frames frames;
        const char* file;
    } cases[] = {
        {"a box", {{0, kBox}, {10, kBox}}, nullptr},
        {"a box beside a point", {{0, kBox}, {10, point}}, nullptr},
        {"a box beside five coincident offsets", {{0, kBox}, {10, Offsets(5, {0, 1})}}, nullptr},
        {"a box beside a centreline plate", {{0, kBox}, {10, plate}}, nullptr},
        {"a box beside a plate keel", {{0, kKeelBox}, {10, kPlateKeel}}, nullptr},
        {"a pentagon", {{0, Pentagon({0, 1, 2, 3, 4})}, {10, Pentagon({4, 3, 2, 1, 0})}}, nullptr},
        {"examples/wigley.hll", {}, "wigley.hll"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::TempHull t;
        if (c.file)
            ASSERT_TRUE(t.hull.OpenHullFile(Example(c.file)).Ok());
        else
            AddBody(t.hull, c.frames);
        const std::size_t before = t.hull.log.Lines().size();
        for (double d : {0.5, 1.0, 3.0}) (void)Hydro(t.hull, d);
        for (const std::string& line : fixtures::LinesSince(t.hull, before)) ADD_FAILURE() << line;
    }
}

// ---------------------------------------------------------------------------------------
// Bodies far from the origin: their inertias taken about their own centres.

TEST(HydrostaticsThinFrames, ABoxFarFromTheOriginKeepsItsMetacentre)
{
    struct Case {
        double x;  // the bodies' middle across
        int boxes;  // 1: the 2 x 2 box; 2: two such boxes with their middles 4 apart
    };
    const Case cases[] = {{0, 1}, {1e7, 1}, {-1e7, 1}, {1e8, 1}, {1e7, 2}, {1e8, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Num(c.x) + " m across, " + std::to_string(c.boxes) + " box(es)");
        fixtures::TempHull t;
        if (c.boxes == 1) {
            const Offsets o = fixtures::BoxOffsets(c.x - 1, c.x + 1, 0, 2);
            AddBody(t.hull, {{0, o}, {10, o}});
        } else {
            for (double side : {-1.0, 1.0}) {
                const Offsets o = fixtures::BoxOffsets(c.x + 2 * side - 1, c.x + 2 * side + 1, 0, 2);
                AddBody(t.hull, {{0, o}, {10, o}});
            }
        }
        const HydroData r = Hydro(t.hull, 1);
        // One box: I_T 10 x 2^3 / 12, KMT 20/3 / 20 + 0.5. Two: I_T 520/3, KMT 520/3 / 40 + 0.5.
        const double it = c.boxes == 1 ? 20.0 / 3 : 520.0 / 3, v = 20.0 * c.boxes;
        EXPECT_NEAR(r.volume, v, 1e-9 * v);
        EXPECT_NEAR(r.TCF, c.x, 1e-9 * std::max(1.0, std::fabs(c.x)));
        EXPECT_NEAR(r.I_T, it, 1e-6 * it);
        EXPECT_NEAR(r.KMT, it / v + 0.5, 1e-6);
        // Each appendage by itself: the box's own inertia about its own centre.
        for (const core::Appendage& a : t.hull.Appendages()) {
            HydroData h;
            ASSERT_TRUE(a.GetHydroStatics(1, 0, h));
            EXPECT_NEAR(h.I_T, 20.0 / 3, 1e-6 * 20 / 3);
            EXPECT_NEAR(h.KMT, 5.0 / 6, 1e-6);
        }
    }
}

}  // namespace
