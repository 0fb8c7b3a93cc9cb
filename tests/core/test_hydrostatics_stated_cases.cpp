// Hydrostatics of small bodies whose figures are known beforehand: closed forms worked out
// by hand, the frame-cut trapezoid computed here apart from the code, and the figures that
// must not move when nothing but the listing, the history or a tiny nudge changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "HullFixtures.h"
#include "core/Appendage.h"
#include "core/Hullform.h"
#include "core/HydroData.h"
#include "core/LongitudinalCurve.h"
#include "core/Section.h"
#include "support/ModelAccess.h"

namespace {

using core::AppendageIndex;
using core::Degrees;
using core::FrameIndex;
using core::HydroData;
using core::OffsetIndex;
using fixtures::Offsets;

constexpr double kPi = 3.141592653589793;

double Rad(double degrees) { return degrees * kPi / 180; }

std::string Example(const std::string& name) { return std::string(KORVELO_SOURCE_DIR) + "/examples/" + name; }

// The hull's figures at a draught and trim (degrees).
HydroData Hydro(const core::Hullform& hull, double draught, double trim = 0)
{
    HydroData r;
    EXPECT_TRUE(hull.GetHydroStatics(draught, trim, r));
    return r;
}

// One appendage of these frames (placed as they come, equal Y allowed) as the hull's only one.
void Fill(core::Hullform& hull, const std::vector<core::Section>& frames, double density = 1.025)
{
    core::Appendage a;
    a.name = "Body";
    a.density = density;
    modeltest::SetFrames(a, frames);
    modeltest::Appendages(hull).push_back(a);
}

// The area of the outline below height w: the polygon clipped to the half plane under w.
double CutArea(const Offsets& o, double w)
{
    std::vector<std::pair<double, double>> p;
    for (std::size_t i = 0; i < o.size(); ++i) {
        const auto a = o[i], b = o[(i + 1) % o.size()];
        const bool aIn = a.second < w, bIn = b.second < w;
        if (aIn) p.push_back(a);
        if (aIn != bIn) {
            const double t = (w - a.second) / (b.second - a.second);
            p.emplace_back(a.first + t * (b.first - a.first), w);
        }
    }
    double s = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const auto a = p[i], b = p[(i + 1) % p.size()];
        s += a.first * b.second - b.first * a.second;
    }
    return std::abs(s) / 2;
}

// The volume by the trapezoid of the frames' cuts, for a body whose every frame pierces the
// waterline (trim in degrees).
double TrapezoidVolume(const core::Appendage& a, double draught, double trim)
{
    double v = 0;
    const auto& f = a.Frames();
    for (std::size_t i = 1; i < f.size(); ++i) {
        const double y0 = f[i - 1].GetY(), y1 = f[i].GetY();
        const double a0 = CutArea(fixtures::OffsetsOf(f[i - 1]), draught + y0 * std::tan(Rad(trim)));
        const double a1 = CutArea(fixtures::OffsetsOf(f[i]), draught + y1 * std::tan(Rad(trim)));
        v += (a0 + a1) / 2 * (y1 - y0);
    }
    return v;
}

// The outline listed from offset `start`, reversed when asked.
Offsets Relisted(const Offsets& o, std::size_t start, bool reversed)
{
    Offsets out;
    for (std::size_t k = 0; k < o.size(); ++k) out.push_back(o[(start + k) % o.size()]);
    if (reversed) std::reverse(out.begin(), out.end());
    return out;
}

// The area curve encloses the volume with its centroid at LCB.
void ExpectCurveHoldsTheBody(const HydroData& r, double tol)
{
    const core::LongitudinalCurve& c = r.areaCurves.finalCurve;
    EXPECT_NEAR(c.GetTotalArea(), r.volume, tol);
    if (r.volume > 0) {
        EXPECT_NEAR(fixtures::CurveMoment(c) / r.volume, r.LCB, tol);
    }
}

const Offsets kBox = fixtures::BoxOffsets(-1, 1, 0, 2);

// ---------------------------------------------------------------------------------------
// A box whose second frame has a bottom corner lowered by a nudge: the volume and KMT move
// in proportion to the nudge.

TEST(HydrostaticsStated, ABottomCornerLoweredMovesTheBoxInProportion)
{
    struct Case {
        unsigned corner;  // 0: (-1, 0), 1: (1, 0)
        double nudge;
    };
    const Case cases[] = {{1, 0}, {1, 1e-12}, {1, 1e-9}, {1, 1e-3}, {0, 1e-12}, {0, 1e-3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("corner " + std::to_string(c.corner) + " lowered by " + std::to_string(c.nudge));
        fixtures::TempHull t;
        Offsets second = kBox;
        second[c.corner].second -= c.nudge;
        Fill(t.hull, {fixtures::MakeFrame(0, kBox), fixtures::MakeFrame(10, second)});
        const HydroData r = Hydro(t.hull, 1);
        // The lowered corner adds a triangle of base 2 and height nudge to the second frame.
        EXPECT_NEAR(r.volume, 20 + 5 * c.nudge, 1e-9);
        EXPECT_NEAR(r.WPA, 20, 1e-9);
        EXPECT_NEAR(r.KMT, 5.0 / 6, 10 * c.nudge + 1e-9);
    }
}

// examples/box-barge.hll with any corner of any frame moved 1 mm: the volume at 1 and 2 m
// stays within 0.02 m3 of 300 and 600.
TEST(HydrostaticsStated, BoxBargeWithAnyCornerMovedOneMillimetre)
{
    fixtures::TempHull t;
    ASSERT_TRUE(t.hull.OpenHullFile(Example("box-barge.hll")).Ok());
    EXPECT_NEAR(Hydro(t.hull, 1).volume, 300, 1e-9);
    EXPECT_NEAR(Hydro(t.hull, 2).volume, 600, 1e-9);
    const double moves[4][2] = {{0, -0.001}, {0, 0.001}, {-0.001, 0}, {0.001, 0}};
    double worst = 0;
    std::string worstAt;
    const unsigned frames = t.hull.At(AppendageIndex(0)).GetFrameCount();
    for (unsigned j = 0; j < frames; ++j)
        for (unsigned k = 0; k < 4; ++k)
            for (const auto& m : moves) {
                core::SectionShape& f = t.hull.EditAppendage(AppendageIndex(0)).EditFrame(FrameIndex(j));
                const double x = f.GetX(OffsetIndex(k)), z = f.GetZ(OffsetIndex(k));
                ASSERT_TRUE(f.SetX(OffsetIndex(k), x + m[0]));
                ASSERT_TRUE(f.SetZ(OffsetIndex(k), z + m[1]));
                for (double d : {1.0, 2.0}) {
                    const double change = std::abs(Hydro(t.hull, d).volume - 300 * d);
                    if (change > worst) {
                        worst = change;
                        worstAt = "frame " + std::to_string(j) + " corner " + std::to_string(k) + " moved (" +
                                  std::to_string(m[0]) + ", " + std::to_string(m[1]) + ") at draught " +
                                  std::to_string(d) + ": V " + std::to_string(Hydro(t.hull, d).volume);
                    }
                }
                core::SectionShape& g = t.hull.EditAppendage(AppendageIndex(0)).EditFrame(FrameIndex(j));
                ASSERT_TRUE(g.SetX(OffsetIndex(k), x));
                ASSERT_TRUE(g.SetZ(OffsetIndex(k), z));
            }
    EXPECT_LT(worst, 0.02) << worstAt;
    ::testing::Test::RecordProperty("largest_change", std::to_string(worst));
}

// ---------------------------------------------------------------------------------------
// A hull's numbers follow its offsets, not how it was reached: four frames of different
// counts turned 30 degrees, then one offset set to its own value, then saved and opened.

TEST(HydrostaticsStated, ATurnedHullKeepsItsNumbersThroughAnEditAndAFile)
{
    fixtures::TempHull t;
    Fill(t.hull,
         {fixtures::MakeFrame(0, kBox), fixtures::MakeFrame(4, {{-1.2, 0}, {1.2, 0}, {1.4, 1}, {0, 2.2}, {-1.4, 1}}),
          fixtures::MakeFrame(8, {{-1, 0}, {1, 0}, {1.5, 1}, {1, 2}, {-1, 2}, {-1.5, 1}}),
          fixtures::MakeFrame(
              12, {{-0.5, 0}, {0.5, 0}, {1.2, 0.5}, {1.3, 1.5}, {0.8, 2}, {-0.8, 2}, {-1.3, 1.5}, {-1.2, 0.5}})});
    ASSERT_TRUE(t.hull.Rotate(Degrees(30)).Ok());
    const HydroData turned = Hydro(t.hull, 1);
    // Every turned frame pierces the waterline well away from its keel and top.
    EXPECT_NEAR(turned.volume, TrapezoidVolume(t.hull.At(AppendageIndex(0)), 1, 0), 1e-9);

    // The same offsets built directly give the same numbers, bit for bit.
    {
        fixtures::TempHull direct;
        std::vector<core::Section> frames;
        for (const core::Section& s : t.hull.At(AppendageIndex(0)).Frames())
            frames.push_back(fixtures::MakeFrame(s.GetY(), fixtures::OffsetsOf(s)));
        Fill(direct.hull, frames);
        const HydroData r = Hydro(direct.hull, 1);
        EXPECT_EQ(r.volume, turned.volume);
        EXPECT_EQ(r.KMT, turned.KMT);
    }

    core::SectionShape& f = t.hull.EditAppendage(AppendageIndex(0)).EditFrame(FrameIndex(2));
    ASSERT_TRUE(f.SetX(OffsetIndex(3), f.GetX(OffsetIndex(3))));
    const HydroData edited = Hydro(t.hull, 1);
    EXPECT_EQ(edited.volume, turned.volume);
    EXPECT_EQ(edited.KMT, turned.KMT);

    const std::string path = t.dir.File("turned.hll");
    ASSERT_TRUE(t.hull.SaveHullFile(path).Ok());
    fixtures::TempHull opened;
    ASSERT_TRUE(opened.hull.OpenHullFile(path).Ok());
    const HydroData read = Hydro(opened.hull, 1);
    // The file keeps 6 significant digits of each offset.
    EXPECT_NEAR(read.volume, turned.volume, 1e-5 * turned.volume);
    EXPECT_NEAR(read.KMT, turned.KMT, 1e-5 * turned.KMT);
    ::testing::Test::RecordProperty(
        "V", std::to_string(turned.volume) + " " + std::to_string(edited.volume) + " " + std::to_string(read.volume));
    ::testing::Test::RecordProperty(
        "KMT", std::to_string(turned.KMT) + " " + std::to_string(edited.KMT) + " " + std::to_string(read.KMT));
}

// ---------------------------------------------------------------------------------------
// Frame cuts.

// One outline of two lobes (X -3..-1 and 1..3, Z 0..1.5) under a bridge (Z 1.5..3 over X
// -3..3), from every start and in both directions: a waterline of 4, not 8.
TEST(HydrostaticsStated, TwoLobesUnderABridgeHaveTheirOwnWaterlineFromEveryStart)
{
    const Offsets bridge = {{-3, 0}, {-1, 0}, {-1, 1.5}, {1, 1.5}, {1, 0}, {3, 0}, {3, 3}, {-3, 3}};
    for (bool reversed : {false, true})
        for (std::size_t start = 0; start < bridge.size(); ++start) {
            SCOPED_TRACE("start " + std::to_string(start) + (reversed ? " reversed" : ""));
            fixtures::TempHull t;
            const Offsets o = Relisted(bridge, start, reversed);
            Fill(t.hull, {fixtures::MakeFrame(0, o), fixtures::MakeFrame(10, o)});
            const HydroData r = Hydro(t.hull, 1);
            EXPECT_NEAR(r.volume, 40, 1e-9);
            EXPECT_NEAR(r.WPA, 40, 1e-9);  // breadth 4 over 10 m
            EXPECT_NEAR(r.TCF, 0, 1e-9);
            EXPECT_NEAR(r.VCB, 0.5, 1e-9);
            // Two stretches of 2 at X -2 and 2: 10 (2 (8/12 + 4 x 2)).
            EXPECT_NEAR(r.I_T, 520.0 / 3, 1e-9);
            EXPECT_NEAR(r.KMT, 520.0 / 3 / 40 + 0.5, 1e-9);
            EXPECT_NEAR(r.waterlineMinX, -3, 1e-12);
            EXPECT_NEAR(r.waterlineMaxX, 3, 1e-12);
        }
}

// A frame with a vertex exactly on the waterline: the vertex counts as above it, and the
// figures are those of the cut just above and just below.
TEST(HydrostaticsStated, AVertexOnTheWaterline)
{
    const Offsets hexagon = {{-1, 0}, {1, 0}, {1.5, 1}, {1, 2}, {-1, 2}, {-1.5, 1}};
    for (bool reversed : {false, true})
        for (std::size_t start = 0; start < hexagon.size(); ++start) {
            SCOPED_TRACE("start " + std::to_string(start) + (reversed ? " reversed" : ""));
            fixtures::TempHull t;
            const Offsets o = Relisted(hexagon, start, reversed);
            Fill(t.hull, {fixtures::MakeFrame(0, o), fixtures::MakeFrame(10, o)});
            const HydroData r = Hydro(t.hull, 1);
            // Below Z 1: a trapezoid of widths 2 and 3, height 1.
            EXPECT_NEAR(r.volume, 25, 1e-9);
            EXPECT_NEAR(r.WPA, 30, 1e-9);
            EXPECT_NEAR(r.VCB, 8.0 / 15, 1e-9);
            EXPECT_NEAR(r.I_T, 10 * 27.0 / 12, 1e-9);
            EXPECT_NEAR(r.KMT, 22.5 / 25 + 8.0 / 15, 1e-9);
            for (double e : {1e-9, -1e-9}) {
                const HydroData n = Hydro(t.hull, 1 + e);
                EXPECT_NEAR(n.volume, r.volume, 1e-7);
                EXPECT_NEAR(n.WPA, r.WPA, 1e-7);
                EXPECT_NEAR(n.KMT, r.KMT, 1e-7);
            }
        }
}

// Pairs of frames of unlike counts (one with a centreline plate below its bottom), both
// piercing and both wholly under water: the trapezoid of their cuts and of their areas.
TEST(HydrostaticsStated, FramesOfUnlikeCountsGiveTheTrapezoidOfTheirCuts)
{
    const Offsets plated = {{0, -0.5}, {0, 0}, {1, 0}, {1, 2}, {-1, 2}, {-1, 0}, {0, 0}};
    const Offsets round = {{0, 0},    {0.5, 0.07}, {0.87, 0.29}, {1, 0.6},      {1.1, 1.2},  {1.1, 2},
                           {-1.1, 2}, {-1.1, 1.2}, {-1, 0.6},    {-0.87, 0.29}, {-0.5, 0.07}};
    struct Case {
        const char* name;
        Offsets a, b;
        double draught;
    };
    const Case cases[] = {{"plate and box, piercing", plated, fixtures::BoxOffsets(-1.5, 1.5, 0, 2), 1},
                          {"round and box, piercing", round, kBox, 1.3},
                          {"round and plate, under water", round, plated, 5},
                          {"box and round, under water", kBox, round, 2.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::TempHull t;
        Fill(t.hull, {fixtures::MakeFrame(0, c.a), fixtures::MakeFrame(10, c.b)});
        const HydroData r = Hydro(t.hull, c.draught);
        const double expected = (CutArea(c.a, c.draught) + CutArea(c.b, c.draught)) / 2 * 10;
        EXPECT_NEAR(r.volume, expected, 1e-9);
        EXPECT_GE(r.volume, std::min(CutArea(c.a, c.draught), CutArea(c.b, c.draught)) * 10 - 1e-9);
    }
}

// ---------------------------------------------------------------------------------------
// Hand-overs and moments of the straight strip.

// The dry end: V 5 (the body under its keel line), LCB 8.3333, VCB 2/3; the waterplane as
// before (WPA 10, LCF 7.5, waterline Y 5 to 10).
TEST(HydrostaticsStated, TheDryEndIsTheBodyUnderItsKeelLine)
{
    fixtures::TempHull t;
    Fill(t.hull, {fixtures::MakeFrame(0, fixtures::BoxOffsets(-1, 1, 2, 4)),
                  fixtures::MakeFrame(10, fixtures::BoxOffsets(-1, 1, 0, 4))});
    const HydroData r = Hydro(t.hull, 1);
    EXPECT_NEAR(r.volume, 5, 1e-9);
    EXPECT_NEAR(r.LCB, 25.0 / 3, 1e-9);
    EXPECT_NEAR(r.VCB, 2.0 / 3, 1e-9);
    EXPECT_NEAR(r.TCB, 0, 1e-9);
    EXPECT_NEAR(r.WPA, 10, 1e-9);
    EXPECT_NEAR(r.LCF, 7.5, 1e-9);
    EXPECT_NEAR(r.waterlineMinY, 5, 1e-9);
    EXPECT_NEAR(r.waterlineMaxY, 10, 1e-9);
    ExpectCurveHoldsTheBody(r, 1e-6);
}

// A wedge (a plate at Y 0, a box at Y 10): its centroids at two thirds of its length.
TEST(HydrostaticsStated, AWedgeHasItsCentroidAtTwoThirds)
{
    fixtures::TempHull t;
    Fill(t.hull, {fixtures::MakeFrame(0, {{0, 0}, {0, 2}}), fixtures::MakeFrame(10, kBox)});
    const HydroData r = Hydro(t.hull, 1);
    EXPECT_NEAR(r.volume, 10, 1e-9);
    EXPECT_NEAR(r.LCB, 20.0 / 3, 1e-9);
    EXPECT_NEAR(r.VCB, 0.5, 1e-9);
    EXPECT_NEAR(r.WPA, 10, 1e-9);
    EXPECT_NEAR(r.LCF, 20.0 / 3, 1e-9);
    ExpectCurveHoldsTheBody(r, 1e-6);
}

// A box at Y 0 beside a point (0, 1) at Y 10, the point under water: the top split runs
// between them on the strip's own lines (area 2d to 0, centre d / 2 to 1), so its two parts
// add up to the strip: V 10 d, VCB (d + 1) / 3 (at draught 1.5 it read 0.8385 for 0.8333).
// The point made a 2e-6 square or a thin triangle gives the same within 1e-6; so does the
// body listed from the point.
TEST(HydrostaticsStated, ATopSplitOnTheStripsOwnLinesAddsUpToTheStrip)
{
    const double e = 1e-6;
    const std::pair<const char*, Offsets> points[] = {
        {"a point", {{0, 1}}},
        {"a 2e-6 square", fixtures::BoxOffsets(-e, e, 1 - e, 1 + e)},
        {"a thin triangle", {{-e, 1 - e}, {e, 1 - e}, {0, 1 + e}}},
    };
    for (const auto& [what, point] : points)
        for (bool reversed : {false, true}) {
            fixtures::TempHull t;
            if (reversed)
                Fill(t.hull, {fixtures::MakeFrame(-10, point), fixtures::MakeFrame(0, kBox)});
            else
                Fill(t.hull, {fixtures::MakeFrame(0, kBox), fixtures::MakeFrame(10, point)});
            for (double d : {1.1, 1.25, 1.5, 1.9}) {
                SCOPED_TRACE(std::string(what) + (reversed ? ", listed from it" : "") + ", draught " +
                             std::to_string(d));
                const HydroData r = Hydro(t.hull, d);
                const double tol = what == points[0].first ? 1e-9 : 1e-6;
                EXPECT_NEAR(r.volume, 10 * d, tol * 10);
                EXPECT_NEAR(r.VCB, (d + 1) / 3, tol);
                EXPECT_NEAR(r.TCB, 0, tol);
            }
        }
}

// Frames wholly under water keep their whole area, also beside a frame that pierces.
TEST(HydrostaticsStated, AFrameWhollyUnderWaterKeepsItsWholeArea)
{
    struct Case {
        const char* name;
        Offsets a, b;
        double draught, volume, wpa;
    };
    const Case cases[] = {
        // both under water: the box at draught 3
        {"box under water", kBox, kBox, 3, 40, 0},
        // the top line (0, 2)-(10, 4) meets the waterline at Y 5: areas 4 .. 6, then 6
        {"low box beside a tall one", kBox, fixtures::BoxOffsets(-1, 1, 0, 4), 3, 55, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::TempHull t;
        Fill(t.hull, {fixtures::MakeFrame(0, c.a), fixtures::MakeFrame(10, c.b)});
        const HydroData r = Hydro(t.hull, c.draught);
        EXPECT_NEAR(r.volume, c.volume, 1e-9);
        EXPECT_NEAR(r.WPA, c.wpa, 1e-9);
        ExpectCurveHoldsTheBody(r, 1e-6);
    }
}

// Half frames mirrored, at draught 0.3 and trim -2 degrees: the second frame is dry and
// the strip ends where the waterline meets the keel line. LCB, V and I_L of that straight
// strip, worked out here.
TEST(HydrostaticsStated, MirroredHalvesUnderTrimGiveTheStraightStrip)
{
    core::Section first = fixtures::MakeFrame(0, {{0, 0}, {1, 0}, {1.5, 1}, {1.5, 2}, {0, 2}});
    core::Section second = fixtures::MakeFrame(10, {{0, 0}, {1, 0}, {1.1, 1}, {1.1, 2}, {0, 2}});
    ASSERT_TRUE(first.MirrorHalf());
    ASSERT_TRUE(second.MirrorHalf());
    fixtures::TempHull t;
    Fill(t.hull, {first, second});
    const double trim = -2, d = 0.3, th = Rad(trim), c = std::cos(th);
    const HydroData r = Hydro(t.hull, d, trim);

    // Below z < 1 the first frame is 2 + z wide, the second 2 + 0.2 z.
    const double w1 = d + 10 * std::tan(th);  // below the second frame's keel
    ASSERT_LT(w1, 0);
    const double s = d / (d - w1);  // the waterline meets the keel line Z 0 at Y 10 s
    const double ys = 10 * s;
    const double a0 = d * (4 + d) / 2;  // the first frame's cut
    const double b0 = 2 + d;
    // The breadth at the keel, read 1 mm inside each frame, blended at the meeting point.
    const double bs = (1 - s) * (2 + 0.001) + s * (2 + 0.2 * 0.001);
    const double v = ys * a0 / 2;
    const double intB = ys * (b0 + bs) / 2;
    const double intBY = ys / 6 * (b0 * ys + bs * 2 * ys);
    const double intBY2 = ys / 12 * (b0 * ys * ys + bs * 3 * ys * ys);
    const double wpa = intB / c;
    const double lcf = intBY / intB;
    const double il = intBY2 / (c * c * c) - (lcf / c) * (lcf / c) * wpa;

    EXPECT_NEAR(r.volume, v, 1e-9);
    EXPECT_NEAR(r.LCB, ys / 3, 1e-9);
    EXPECT_NEAR(r.WPA, wpa, 1e-9);
    EXPECT_NEAR(r.LCF, lcf, 1e-9);
    EXPECT_NEAR(r.I_L, il, 1e-8);
    EXPECT_NEAR(r.TCB, 0, 1e-12);
    ExpectCurveHoldsTheBody(r, 1e-6);
}

// Where a frame starts to pierce the waterline or goes under, the figures hand over
// without a step.
TEST(HydrostaticsStated, FiguresHandOverWithoutAStep)
{
    core::Section half0 = fixtures::MakeFrame(0, {{0, 0}, {1, 0}, {1.5, 1}, {1.5, 2}, {0, 2}});
    core::Section half1 = fixtures::MakeFrame(10, {{0, 0}, {1, 0}, {1.1, 1}, {1.1, 2}, {0, 2}});
    ASSERT_TRUE(half0.MirrorHalf());
    ASSERT_TRUE(half1.MirrorHalf());
    struct Case {
        const char* name;
        std::vector<core::Section> frames;
        double draught, trim;  // the hand-over
    };
    const Case cases[] = {
        {"dry end: the first frame's keel",
         {fixtures::MakeFrame(0, fixtures::BoxOffsets(-1, 1, 2, 4)),
          fixtures::MakeFrame(10, fixtures::BoxOffsets(-1, 1, 0, 4))},
         2,
         0},
        {"a low box goes under beside a tall one",
         {fixtures::MakeFrame(0, kBox), fixtures::MakeFrame(10, fixtures::BoxOffsets(-1, 1, 0, 4))},
         2,
         0},
        {"a vee beside a box: the vee's apex",
         {fixtures::MakeFrame(0, {{0, 0.5}, {1, 3}, {-1, 3}}),
          fixtures::MakeFrame(10, fixtures::BoxOffsets(-1, 1, 0, 3))},
         0.5,
         0},
        {"mirrored halves under trim: the second frame's keel", {half0, half1}, 10 * std::tan(Rad(2)), -2},
        {"a deep frame under trim goes under",
         {fixtures::MakeFrame(0, fixtures::BoxOffsets(-1, 1, 0, 4)), fixtures::MakeFrame(10, kBox)},
         2 - 10 * std::tan(Rad(1)),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::TempHull t;
        Fill(t.hull, c.frames);
        for (double e : {1e-7, 1e-9}) {
            SCOPED_TRACE("draught +- " + std::to_string(e));
            const HydroData a = Hydro(t.hull, c.draught - e, c.trim), b = Hydro(t.hull, c.draught + e, c.trim);
            const std::pair<const char*, double HydroData::*> columns[] = {{"V", &HydroData::volume},
                                                                           {"VCB", &HydroData::VCB},
                                                                           {"LCB", &HydroData::LCB},
                                                                           {"TCB", &HydroData::TCB},
                                                                           {"KMT", &HydroData::KMT}};
            for (const auto& [name, field] : columns) {
                const double scale = std::max({1.0, std::abs(a.*field), std::abs(b.*field)});
                EXPECT_NEAR(a.*field, b.*field, 1e-5 * scale) << name;
            }
        }
    }
}

// At zero trim the added slab lies at the waterline, over the body's centre: VCB does not
// fall as the draught rises.
TEST(HydrostaticsStated, VcbDoesNotFallAsTheDraughtRises)
{
    struct Case {
        const char* name;
        std::vector<core::Section> frames;
        double top;
    };
    const Case cases[] = {
        {"dry end",
         {fixtures::MakeFrame(0, fixtures::BoxOffsets(-1, 1, 2, 4)),
          fixtures::MakeFrame(10, fixtures::BoxOffsets(-1, 1, 0, 4))},
         4},
        {"low box beside a tall one",
         {fixtures::MakeFrame(0, kBox), fixtures::MakeFrame(10, fixtures::BoxOffsets(-1, 1, 0, 4))},
         4},
        {"vee beside a narrow deep box",
         {fixtures::MakeFrame(0, {{0, 0.5}, {2, 3}, {-2, 3}}),
          fixtures::MakeFrame(10, fixtures::BoxOffsets(-0.3, 0.3, -1, 3))},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::TempHull t;
        Fill(t.hull, c.frames);
        const double keel = t.hull.GetMinZ();
        double last = keel;
        for (int k = 1; keel + k * 0.01 <= c.top + 0.5; ++k) {
            const double vcb = Hydro(t.hull, keel + k * 0.01).VCB;
            EXPECT_GE(vcb, last - 1e-12) << "draught " << keel + k * 0.01;
            last = vcb;
        }
    }
}

// dV/dd = WPA cos(trim) where every wet frame pierces the waterline.
TEST(HydrostaticsStated, VolumeGrowsByTheWaterplaneAlongTheDraught)
{
    fixtures::TempHull t;
    Fill(t.hull, {fixtures::MakeFrame(0, {{0, 0}, {1, 3}, {-1, 3}}),
                  fixtures::MakeFrame(4, {{-1, 0}, {1, 0}, {1.5, 1}, {1.6, 3}, {-1.6, 3}, {-1.5, 1}}),
                  fixtures::MakeFrame(7, fixtures::BoxOffsets(-1.4, 1.4, -0.2, 3)),
                  fixtures::MakeFrame(10, {{0, 0}, {0.8, 0.4}, {1.2, 3}, {-1.2, 3}, {-0.8, 0.4}})});
    const double h = 1e-5;
    for (double trim : {-2.0, -0.5, 0.0, 1.0, 2.0})
        for (double d : {1.0, 1.5, 2.0}) {
            SCOPED_TRACE("trim " + std::to_string(trim) + " draught " + std::to_string(d));
            const HydroData r = Hydro(t.hull, d, trim);
            const double dv = (Hydro(t.hull, d + h, trim).volume - Hydro(t.hull, d - h, trim).volume) / (2 * h);
            EXPECT_NEAR(dv, r.WPA * std::cos(Rad(trim)), 1e-4 * r.WPA);
        }
}

// Where a split moves with the draught (the waterline meets a deck line at a trim), the
// volume's rate is not the waterplane: the area runs linearly to the split while the section
// shrinks in breadth and depth. The figures core/README.md gives: the relative difference of
// the centred quotient of V over 1e-6 m from WPA cos(trim) at trim 1, at draughts 0.05 m apart
// where the waterline meets the deck line (examples/wigley.hll, deck 3.5 m: 2.85 ... 3.45; an
// elliptic barge with tumblehome, deck 4 m, of 21 and 81 stations: 3.35 ... 3.95); the
// barge's difference shrinks as its stations are closer.
double LargestRateMiss(const core::Hullform& hull, double from, double to, double* least = nullptr)
{
    const double h = 1e-6, trim = 1;
    double most = 0, few = 1e300;
    for (double d = from; d <= to + 1e-9; d += 0.05) {
        const HydroData r = Hydro(hull, d, trim);
        const double dv = (Hydro(hull, d + h, trim).volume - Hydro(hull, d - h, trim).volume) / (2 * h);
        const double miss = std::fabs(dv / (r.WPA * std::cos(Rad(trim))) - 1);
        most = std::max(most, miss);
        few = std::min(few, miss);
    }
    if (least) *least = few;
    return most;
}

// 40 m long, 10 m broad and 4 m deep: at Y the half-breadth b = 5 sqrt(1 - (2Y/40 - 1)^2), a
// flat bottom 0.8 b, the widest b at 3 m, 0.9 b at the deck; the ends plates on the centre line.
void FillEllipticBarge(core::Hullform& hull, int stations)
{
    std::vector<core::Section> frames;
    for (int i = 0; i < stations; ++i) {
        const double y = 40.0 * i / (stations - 1), e = 2 * y / 40 - 1;
        const double b = 5 * std::sqrt(std::max(0.0, 1 - e * e));
        frames.push_back(fixtures::MakeFrame(
            y, {{-0.8 * b, 0}, {0.8 * b, 0}, {0.95 * b, 1.5}, {b, 3}, {0.9 * b, 4}, {-0.9 * b, 4}, {-b, 3}, {-0.95 * b, 1.5}}));
    }
    Fill(hull, frames);
}

TEST(HydrostaticsStated, WhereASplitMovesTheVolumesRateIsNotTheWaterplane)
{
    fixtures::TempHull wigley;
    ASSERT_TRUE(wigley.hull.OpenHullFile(Example("wigley.hll")).Ok());
    double least = 0;
    const double w = LargestRateMiss(wigley.hull, 2.85, 3.45, &least);
    double barge[2] = {};
    for (int k : {0, 1}) {
        fixtures::TempHull t;
        FillEllipticBarge(t.hull, k == 0 ? 21 : 81);
        barge[k] = LargestRateMiss(t.hull, 3.35, 3.95);
    }
    std::printf("dV/dd against WPA cos(trim) at trim 1 near the deck: examples/wigley.hll %.3g to %.3g; elliptic "
                "barge, the largest: 21 stations %.3g, 81 stations %.3g\n",
                least, w, barge[0], barge[1]);
    EXPECT_GT(w, 1e-3);
    EXPECT_LT(barge[1], barge[0] / 4);
}

// A small frame at the keel between two frames of the Wigley hull pinches the body: the
// volume is not more than without it.
TEST(HydrostaticsStated, ASmallFrameInsideTheWigleyTakesNoVolumeAdded)
{
    struct Case {
        const char* name;
        Offsets small;
    };
    const Case cases[] = {{"a point", {{0, 0}}}, {"a square of 2 cm", fixtures::BoxOffsets(-0.01, 0.01, 0, 0.02)}};
    fixtures::TempHull plain;
    ASSERT_TRUE(plain.hull.OpenHullFile(Example("wigley.hll")).Ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::TempHull t;
        ASSERT_TRUE(t.hull.OpenHullFile(Example("wigley.hll")).Ok());
        ASSERT_TRUE(
            t.hull.EditAppendage(AppendageIndex(0)).InsertSection(fixtures::MakeFrame(21, c.small)).has_value());
        for (double d : {0.5, 1.0, 2.0, 3.0}) {
            SCOPED_TRACE("draught " + std::to_string(d));
            EXPECT_LE(Hydro(t.hull, d).volume, Hydro(plain.hull, d).volume + 1e-9);
        }
    }
}

// ---------------------------------------------------------------------------------------
// The plain box and its kin, where the rule keeps the figures of the frame-cut trapezoid.

TEST(HydrostaticsStated, TheBoxOfOneAppendage)
{
    const double rho = 1.025;
    core::Appendage a;
    a.density = rho;
    modeltest::SetFrames(a, {fixtures::MakeFrame(0, kBox), fixtures::MakeFrame(10, kBox)});
    HydroData r;
    ASSERT_TRUE(a.GetHydroStatics(1, 0, r));
    EXPECT_NEAR(r.volume, 20, 1e-12);
    EXPECT_NEAR(r.displacement, 20 * rho, 1e-12);
    EXPECT_NEAR(r.VCB, 0.5, 1e-12);
    EXPECT_NEAR(r.TCB, 0, 1e-12);
    EXPECT_NEAR(r.LCB, 5, 1e-12);
    EXPECT_NEAR(r.WPA, 20, 1e-12);
    EXPECT_NEAR(r.LCF, 5, 1e-12);
    EXPECT_NEAR(r.TCF, 0, 1e-12);
    EXPECT_NEAR(r.I_T, 20.0 / 3, 1e-12);
    EXPECT_NEAR(r.I_L, 500.0 / 3, 1e-10);
    EXPECT_NEAR(r.KMT, 5.0 / 6, 1e-12);
    EXPECT_NEAR(r.KML, 53.0 / 6, 1e-12);
    EXPECT_NEAR(r.TPI, 0.2 * rho, 1e-12);
    EXPECT_EQ(r.MCT1cm, 0);
    EXPECT_NEAR(r.waterlineMinY, 0, 1e-12);
    EXPECT_NEAR(r.waterlineMaxY, 10, 1e-12);
    EXPECT_NEAR(r.waterlineMinX, -1, 1e-12);
    EXPECT_NEAR(r.waterlineMaxX, 1, 1e-12);
    const core::LongitudinalCurve& c = r.areaCurves.finalCurve;
    const std::vector<std::pair<double, double>> points = {{0, 0}, {1e-10, 2}, {5, 2}, {10 - 1e-10, 2}, {10, 0}};
    ASSERT_EQ(c.Y.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(c.Y[i], points[i].first, 1e-12);
        EXPECT_NEAR(c.value[i], points[i].second, 1e-12);
    }
}

TEST(HydrostaticsStated, TheBoxOfTheHull)
{
    fixtures::TempHull t;
    t.hull.fwdMarkY = 10;
    t.hull.aftMarkY = 0;
    Fill(t.hull, {fixtures::MakeFrame(0, kBox), fixtures::MakeFrame(10, kBox)});
    const HydroData r = Hydro(t.hull, 1);
    EXPECT_NEAR(r.volume, 20, 1e-12);
    EXPECT_NEAR(r.displacement, 20.5, 1e-12);
    EXPECT_NEAR(r.VCB, 0.5, 1e-12);
    EXPECT_NEAR(r.LCB, 5, 1e-12);
    EXPECT_NEAR(r.TCB, 0, 1e-12);
    EXPECT_NEAR(r.WPA, 20, 1e-12);
    EXPECT_NEAR(r.LCF, 5, 1e-12);
    EXPECT_NEAR(r.TCF, 0, 1e-12);
    EXPECT_NEAR(r.I_L, 500.0 / 3, 1e-10);
    EXPECT_NEAR(r.I_T, 20.0 / 3, 1e-12);
    EXPECT_NEAR(r.KML, 53.0 / 6, 1e-12);
    EXPECT_NEAR(r.KMT, 5.0 / 6, 1e-12);
    EXPECT_NEAR(r.TPI, 0.205, 1e-12);
    EXPECT_NEAR(r.MCT1cm, 41.0 / 240, 1e-12);
    EXPECT_NEAR(r.waterlineMinY, 0, 1e-12);
    EXPECT_NEAR(r.waterlineMaxY, 10, 1e-12);
    EXPECT_NEAR(r.waterlineMinX, -1, 1e-12);
    EXPECT_NEAR(r.waterlineMaxX, 1, 1e-12);
    EXPECT_NEAR(r.areaCurves.finalCurve.GetTotalArea(), 20, 1e-9);
    std::string message;
    EXPECT_NEAR(r.areaCurves.finalCurve.GetCentroid(message), 5, 1e-9);
}

TEST(HydrostaticsStated, TwoBoxesSideBySide)
{
    fixtures::TempHull t;
    Fill(t.hull, {fixtures::MakeFrame(0, fixtures::BoxOffsets(-3, -1, 0, 2)),
                  fixtures::MakeFrame(10, fixtures::BoxOffsets(-3, -1, 0, 2))});
    Fill(t.hull, {fixtures::MakeFrame(0, fixtures::BoxOffsets(1, 3, 0, 2)),
                  fixtures::MakeFrame(10, fixtures::BoxOffsets(1, 3, 0, 2))});
    for (unsigned i = 0; i < 2; ++i) {
        HydroData a;
        ASSERT_TRUE(t.hull.At(AppendageIndex(i)).GetHydroStatics(1, 0, a));
        EXPECT_NEAR(a.WPA, 20, 1e-12);
        EXPECT_NEAR(a.TCF, i == 0 ? -2 : 2, 1e-12);
        EXPECT_NEAR(a.I_T, 20.0 / 3, 1e-12);
    }
    const HydroData r = Hydro(t.hull, 1);
    EXPECT_NEAR(r.WPA, 40, 1e-12);
    EXPECT_NEAR(r.TCF, 0, 1e-12);
    EXPECT_NEAR(r.I_T, 520.0 / 3, 1e-10);
    EXPECT_NEAR(r.volume, 40, 1e-12);
    EXPECT_NEAR(r.VCB, 0.5, 1e-12);
    EXPECT_NEAR(r.KMT, 29.0 / 6, 1e-12);
    EXPECT_NEAR(r.waterlineMinX, -3, 1e-12);
    EXPECT_NEAR(r.waterlineMaxX, 3, 1e-12);
}

// The box at other draughts and listings.
TEST(HydrostaticsStated, TheBoxAtItsKeelUnderWaterAndListedClockwise)
{
    struct Case {
        const char* name;
        Offsets outline;
        double draught, volume, wpa, vcb, kmt;
    };
    const Case cases[] = {
        {"at its keel", kBox, 0, 0, 0, 0, 0},
        // inside the 1 mm band over the keel: 0.4 of the cut 1 mm up
        {"0.4 mm over its keel", kBox, 0.0004, 0.008, 20, 0.0002, 0.0002 + 20.0 / 3 / 0.008},
        {"under water", kBox, 3, 40, 0, 1, 1},
        {"listed clockwise", Relisted(kBox, 0, true), 1, 20, 20, 0.5, 5.0 / 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::TempHull t;
        Fill(t.hull, {fixtures::MakeFrame(0, c.outline), fixtures::MakeFrame(10, c.outline)});
        const HydroData r = Hydro(t.hull, c.draught);
        EXPECT_NEAR(r.volume, c.volume, 1e-12);
        EXPECT_NEAR(r.WPA, c.wpa, 1e-9);
        EXPECT_NEAR(r.VCB, c.vcb, 1e-9);
        EXPECT_NEAR(r.KMT, c.kmt, 1e-6);
        if (c.wpa == 0) {
            EXPECT_EQ(r.LCF, 0);
            EXPECT_EQ(r.TCF, 0);
            EXPECT_EQ(r.I_L, 0);
            EXPECT_EQ(r.I_T, 0);
            EXPECT_NEAR(r.KML, c.vcb, 1e-12);
        }
    }
}

// Two neighbouring frames at one Y add nothing to the volume or the waterplane.
TEST(HydrostaticsStated, FramesAtOneYAddNothing)
{
    fixtures::TempHull t;
    Fill(t.hull, {fixtures::MakeFrame(0, kBox), fixtures::MakeFrame(10, kBox),
                  fixtures::MakeFrame(10, fixtures::BoxOffsets(-3, 3, 0, 2))});
    const HydroData r = Hydro(t.hull, 1);
    EXPECT_NEAR(r.volume, 20, 1e-12);
    EXPECT_NEAR(r.WPA, 20, 1e-12);
    EXPECT_NEAR(r.LCB, 5, 1e-12);
}

// Under trim the waterline length is the wetted length along the inclined waterplane.
TEST(HydrostaticsStated, TheTrimmedWaterlineIsMeasuredAlongTheWaterplane)
{
    fixtures::TempHull t;
    ASSERT_TRUE(t.hull.OpenHullFile(Example("box-barge.hll")).Ok());
    for (double trim : {-1.0, 1.0, 2.0}) {
        SCOPED_TRACE("trim " + std::to_string(trim));
        const HydroData r = Hydro(t.hull, 1.8, trim);
        EXPECT_NEAR(r.waterlineMaxY - r.waterlineMinY, 30 / std::cos(Rad(trim)), 1e-9);
        EXPECT_NEAR(r.WPA, 300 / std::cos(Rad(trim)), 1e-9);
    }
}

}  // namespace
