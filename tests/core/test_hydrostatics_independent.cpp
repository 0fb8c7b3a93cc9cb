// The hydrostatics rule of core/README.md written again here, apart from the program: each
// frame cut at its waterline (crossings paired as the outline encloses them, a vertex on the
// waterline above it), its record ramped within the band at its keel and top, strips split
// where the waterline meets a keel or top line, and every figure the exact integral of
// records running linearly along each part. Random bodies and a ship of thirty unlike frames
// with centreline plates, level, trimmed and heeled, against it; then the edge cases of the
// rule worked out by hand, as a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "FrameHulls.h"
#include "FrameRule.h"
#include "HullFixtures.h"
#include "core/Degrees.h"
#include "core/Hullform.h"
#include "core/HydroData.h"
#include "core/ImmersedSection.h"

namespace {

using framehulls::Body;
using framehulls::Frame;
using framehulls::kPi;


// ---------------------------------------------------------------------------------------
// The program against the rule

struct Compared {
    const char* name;
    double got, want, size;
};

// Every column within 1e-9 of its size (the larger of its value and the body's scale for its
// kind); the centres and metacentres only where the volume is more than a sliver.
void ExpectColumns(const std::vector<Compared>& columns, const std::string& what)
{
    for (const Compared& c : columns)
        EXPECT_NEAR(c.got, c.want, 1e-9 * std::max(std::fabs(c.want), c.size)) << what << ": " << c.name;
}

double Scale(const std::vector<Body>& bodies) { return framehulls::SizeOf(bodies); }

std::vector<Compared> Columns(const core::HydroData& r, const framerule::Figures& f, double size, bool sliver)
{
    const double s2 = size * size, s3 = s2 * size, s4 = s3 * size;
    std::vector<Compared> out = {{"V", r.volume, f.V, s3},
                                 {"displacement", r.displacement, f.displacement, s3},
                                 {"WPA", r.WPA, f.WPA, s2},
                                 {"TPI", r.TPI, f.TPI, s2 / 100},
                                 {"I_T", r.I_T, f.IT, s4},
                                 {"I_L", r.I_L, f.IL, s4}};
    if (f.WPA > 1e-9 * s2) {
        out.push_back({"LCF", r.LCF, f.LCF, size});
        out.push_back({"TCF", r.TCF, f.TCF, size});
    }
    if (!sliver) {
        out.push_back({"LCB", r.LCB, f.LCB, size});
        out.push_back({"VCB", r.VCB, f.VCB, size});
        out.push_back({"TCB", r.TCB, f.TCB, size});
        out.push_back({"KMT", r.KMT, f.KMT, size});
        out.push_back({"KML", r.KML, f.KML, size});
    }
    return out;
}

using fixtures::CurveMoment;

// What a comparison with the rule holds: every column of each body and of the hull, or each
// body's waterline ends and its longitudinal curve (its area and first moment).
enum class Held { kColumns, kEnds };

void ExpectTheRule(const core::Hullform& hull, const std::vector<Body>& bodies, double d, double trim,
                   const std::string& what, Held held)
{
    const double size = Scale(bodies);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const core::Appendage& a = hull.At(core::AppendageIndex{static_cast<unsigned>(i)});
        core::HydroData r;
        ASSERT_TRUE(a.GetHydroStatics(d, trim, r, held == Held::kEnds)) << what;
        const framerule::Figures f = framerule::Appendage(bodies[i], d, trim, a.density, a.ap, a.fp);
        const std::string body = what + " body " + std::to_string(i);
        if (held == Held::kColumns) {
            const bool sliver = !(std::fabs(f.V) > 1e-9 * size * size * size);
            std::vector<Compared> columns = Columns(r, f, size, sliver);
            columns.push_back({"MCT 1cm", r.MCT1cm, f.MCT, size * size * size});
            ExpectColumns(columns, body);
            continue;
        }
        // The ends jump where a frame's keel or top lies in the waterline (a wet part of no
        // length there has a waterline or not by a rounding): they are held elsewhere.
        bool tie = false;
        for (const Frame& fr : bodies[i]) {
            const framerule::Shape sh = framerule::ShapeOf(fr);
            const double w = d + fr.y * std::tan(trim * kPi / 180);
            tie = tie || std::fabs(w - sh.K) <= 1e-9 * size || std::fabs(w - sh.T) <= 1e-9 * size;
        }
        if (!tie)
            ExpectColumns({{"waterline min Y", r.waterlineMinY, f.minY, size},
                           {"waterline max Y", r.waterlineMaxY, f.maxY, size},
                           {"waterline min X", r.waterlineMinX, f.minX, size},
                           {"waterline max X", r.waterlineMaxX, f.maxX, size}},
                          body);
        const core::LongitudinalCurve& curve = r.areaCurves.finalCurve;
        const double s3 = size * size * size;
        EXPECT_NEAR(curve.GetTotalArea(), f.V, 1e-9 * s3) << body << ": the curve's area";
        EXPECT_NEAR(CurveMoment(curve), f.V * f.LCB, 1e-9 * s3 * size) << body << ": the curve's moment";
    }
    if (held == Held::kEnds) return;
    core::HydroData r;
    ASSERT_TRUE(hull.GetHydroStatics(d, trim, r, false)) << what;
    const framerule::Figures f = framerule::Hull(bodies, d, trim, hull.waterDensity);
    ExpectColumns(Columns(r, f, size, !(std::fabs(f.V) > 1e-9 * size * size * size)), what + " hull");
}

// Frames of two lobes under a bridge, now and then, beside the random frames.
std::vector<Body> WithLobes(std::vector<Body> bodies, framehulls::RandomHulls& rnd)
{
    for (Body& b : bodies)
        for (Frame& f : b) {
            if (!rnd.Chance(0.2)) continue;
            double keel = 1e300, top = -1e300;
            for (const auto& [x, z] : f.offsets) {
                keel = std::min(keel, z);
                top = std::max(top, z);
            }
            const double gap = rnd.U(0.2, 1), outer = gap + rnd.U(0.3, 2), bridge = keel + rnd.U(0.2, 0.8) * (top - keel);
            const double lean = rnd.U(-0.3, 0.3);
            fixtures::Offsets lobes = {{-outer, keel},         {-gap, keel + 0.1 * lean}, {-gap + lean, bridge},
                                       {gap + lean, bridge},   {gap, keel},               {outer, keel - 0.1 * lean},
                                       {outer + lean, top},    {-outer - lean, top}};
            const int start = rnd.I(0, 7);
            std::rotate(lobes.begin(), lobes.begin() + start, lobes.end());
            if (rnd.Chance(0.5)) std::reverse(lobes.begin(), lobes.end());
            f.offsets = lobes;
        }
    return bodies;
}

// The draughts of a body against the rule: random ones over its height, and each frame's
// keel, top and band edges reached by the waterline.
std::vector<double> Draughts(const std::vector<Body>& bodies, double trim, framehulls::RandomHulls& rnd, int random)
{
    const double tanT = std::tan(trim * kPi / 180);
    double lo = 1e300, hi = -1e300;
    std::vector<double> out;
    for (const Body& body : bodies)
        for (const Frame& f : body) {
            const auto kt = framehulls::KeelAndTop(f);
            const double k = kt.first, t = kt.second;
            lo = std::min(lo, k - f.y * tanT);
            hi = std::max(hi, t - f.y * tanT);
            if (rnd.Chance(0.3))
                for (double at : {k, k + 4e-4, k + 1e-3, t - 6e-4, t}) out.push_back(at - f.y * tanT);
        }
    for (int k = 0; k < random; ++k) out.push_back(rnd.U(lo - 0.2, hi + 0.2));
    return out;
}

// Random bodies (symmetric and not, two lobes under a bridge among their frames, listed from
// any point either way) at random draughts and at their frames' keels, tops and bands, level,
// trimmed and heeled as the cross curves heel them, held to the rule.
void RandomBodiesAgainstTheRule(Held held)
{
    const int hulls = framehulls::LongRun() ? 3000 : 40;
    for (int h = 0; h < hulls; ++h) {
        framehulls::RandomHulls rnd(static_cast<unsigned>(8500 + h));
        const std::vector<Body> bodies = WithLobes(rnd.Bodies(h % 3 == 0), rnd);
        fixtures::TempHull temp;
        framehulls::Fill(temp.hull, bodies);
        for (unsigned i = 0; i < temp.hull.GetAppendageCount(); ++i) {
            core::Appendage& a = temp.hull.EditAppendage(core::AppendageIndex{i});
            a.density = 1.025;
            a.ap = -1;
            a.fp = 7;
        }
        for (double heel : {0.0, rnd.U(0, 90)}) {
            const auto heeled = temp.hull.HeeledCopy(core::Degrees{heel});
            ASSERT_TRUE(heeled);
            const std::vector<Body> turned = framehulls::BodiesOf(*heeled);
            for (double trim : {0.0, rnd.U(-3, 3)})
                for (double d : Draughts(turned, trim, rnd, 3)) {
                    char what[160];
                    std::snprintf(what, sizeof what, "hull %d heel %.17g trim %.17g draught %.17g", h, heel, trim, d);
                    ExpectTheRule(*heeled, turned, d, trim, what, held);
                }
        }
        if (::testing::Test::HasFailure()) break;
    }
}

// Every column of each body and of the hull within 1e-9 of the rule's.
TEST(HydrostaticsIndependent, RandomBodiesMeetTheRule) { RandomBodiesAgainstTheRule(Held::kColumns); }

// Each body's waterline ends (over the parts with a waterline) and its longitudinal curve,
// which encloses the volume with its centre at the LCB.
TEST(HydrostaticsIndependent, RandomBodiesWaterlineEndsAndCurvesMeetTheRule)
{
    RandomBodiesAgainstTheRule(Held::kEnds);
}

// A ship of 30 frames over 60 m, 10 m wide and 7 m deep, of 5 to 153 offsets in turn, listed
// from several points either way, every third frame with a centreline plate (a keel plate 0.4
// m deep, listed down the centreline and back up) and points repeated where the plate meets
// the hull.
Body Ship()
{
    const double L = 60, B = 10, T = 7;
    const int counts[] = {5, 12, 27, 40, 64, 97, 153, 9, 33};
    Body ship;
    for (int i = 0; i < 30; ++i) {
        const double y = L * i / 29, eta = 2 * y / L - 1;
        const double beam = B / 2 * std::max(0.02, 1 - std::pow(std::fabs(eta), 2.5));
        const double keel = std::max(0.0, 3 * (std::fabs(eta) - 0.7));
        const int n = counts[i % 9], side = std::max(2, (n - 1) / 2);
        fixtures::Offsets o = {{0, keel}};
        for (int k = 1; k <= side; ++k) {
            const double u = static_cast<double>(k) / side, z = keel + (T - keel) * u;
            o.push_back({beam * std::pow(u, 0.35) * (1 + 0.03 * std::sin(7 * u)), z});
        }
        for (int k = side; k >= 1; --k) {
            const double u = static_cast<double>(k) / side, z = keel + (T - keel) * u;
            o.push_back({-beam * std::pow(u, 0.35) * (1 + 0.03 * std::sin(7 * u)), z});
        }
        if (i % 3 == 0) {
            o.push_back({0, keel});
            o.push_back({0, keel - 0.4});
        }
        std::rotate(o.begin(), o.begin() + (i * 7) % static_cast<int>(o.size()), o.end());
        if (i % 4 == 1) std::reverse(o.begin(), o.end());
        ship.push_back({y, o});
    }
    return ship;
}

TEST(HydrostaticsIndependent, ShipOfUnlikeFramesWithCentrelinePlatesMeetsTheRule)
{
    const std::vector<Body> bodies = {Ship()};
    fixtures::TempHull temp;
    framehulls::Fill(temp.hull, bodies);
    core::Appendage& a = temp.hull.EditAppendage(core::AppendageIndex{0});
    a.density = 1.025;
    a.fp = 60;
    for (double heel : {0.0, 15.0, 50.0}) {
        const auto heeled = temp.hull.HeeledCopy(core::Degrees{heel});
        ASSERT_TRUE(heeled);
        const std::vector<Body> turned = framehulls::BodiesOf(*heeled);
        for (double trim : {0.0, 0.8, -1.7})
            for (double d : {-0.3, 0.2, 0.4001, 1.5, 3.0, 5.2, 6.9995, 7.3}) {
                char what[120];
                std::snprintf(what, sizeof what, "ship heel %g trim %g draught %g", heel, trim, d);
                ExpectTheRule(*heeled, turned, d, trim, what, Held::kColumns);
                ExpectTheRule(*heeled, turned, d, trim, what, Held::kEnds);
            }
    }
}

// ---------------------------------------------------------------------------------------
// Cases worked out by hand

core::HydroData AppendageAt(const core::Appendage& a, double d, double trim)
{
    core::HydroData r;
    EXPECT_TRUE(a.GetHydroStatics(d, trim, r, true));
    return r;
}

// The points of a curve, in order.
std::vector<std::pair<double, double>> PointsOf(const core::LongitudinalCurve& c)
{
    std::vector<std::pair<double, double>> out;
    for (std::size_t i = 0; i < c.Y.size(); ++i) out.emplace_back(c.Y[i], c.value[i]);
    return out;
}

void ExpectPoints(const core::LongitudinalCurve& c, const std::vector<std::pair<double, double>>& want,
                  const std::string& what)
{
    const auto got = PointsOf(c);
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].first, want[i].first, 1e-12) << what << " point " << i;
        EXPECT_NEAR(got[i].second, want[i].second, 1e-12) << what << " point " << i;
    }
}

// The edge cases of the appendage's hydrostatics, as a table, with the rule's figures where
// they differ from a plain trapezoid: the dry end's volume 5 and VCB 2 / 3 (its split record from the keel
// limits, their waterlines 1 mm up and centroids on the keels), the box 0.4 mm above its keel
// (its area ramped to the cut 1 mm up, the centroid from the keel).
TEST(HydrostaticsIndependent, EdgeCases)
{
    const double nan = std::nan("");  // not checked
    struct Row {
        const char* what;
        std::vector<fixtures::Offsets> frames;  // at Y 0 and 10
        double draught, trim;
        double V, VCB, LCB, TCB, WPA, LCF, TCF, IT, IL, KMT, KML;
        double minY, maxY, minX, maxX;
    };
    const fixtures::Offsets box = fixtures::BoxOffsets(-1, 1, 0, 2);
    const fixtures::Offsets high = fixtures::BoxOffsets(-1, 1, 2, 4), deep = fixtures::BoxOffsets(-1, 1, 0, 4);
    const double c2 = std::cos(2 * kPi / 180), t2 = std::tan(2 * kPi / 180);
    const Row rows[] = {
        {"box at draught 1", {box, box}, 1, 0,
         20, 0.5, 5, 0, 20, 5, 0, 20.0 / 3, 500.0 / 3, 5.0 / 6, 53.0 / 6, 0, 10, -1, 1},
        {"box at draught 0: the keel counts as above the waterline", {box, box}, 0, 0,
         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"box 0.4 mm above its keel: its area ramped, its waterline 1 mm up", {box, box}, 0.0004, 0,
         0.008, 0.0002, 5, 0, 20, 5, 0, 20.0 / 3, 500.0 / 3, 20.0 / 3 / 0.008 + 0.0002, 500.0 / 3 / 0.008 + 0.0002,
         0, 10, -1, 1},
        {"box wholly under water", {box, box}, 3, 0,
         40, 1, 5, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0},
        {"dry end", {high, deep}, 1, 0,
         5, 2.0 / 3, 25.0 / 3, 0, 10, 7.5, 0, 5 * 2.0 / 3, nan, nan, nan, 5, 10, -1, 1},
        {"box listed clockwise", {{{-1, 0}, {-1, 2}, {1, 2}, {1, 0}}, {{1, 2}, {1, 0}, {-1, 0}, {-1, 2}}}, 1, 0,
         20, 0.5, 5, 0, 20, 5, 0, 20.0 / 3, 500.0 / 3, 5.0 / 6, 53.0 / 6, 0, 10, -1, 1},
        // The waterline rises by 10 tan 2 along the box: the areas 2 and 2 (1 + 10 tan 2).
        {"box trimmed 2 degrees", {box, box}, 1, 2,
         20 + 100 * t2, nan, nan, 0, 20 / c2, 5, 0, 20.0 / 3 / c2, nan, nan, nan, 0, 10 / c2, -1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        core::Appendage a = fixtures::MakeAppendage(
            {fixtures::MakeFrame(0, row.frames[0]), fixtures::MakeFrame(10, row.frames[1])});
        a.density = 1.025;
        const core::HydroData r = AppendageAt(a, row.draught, row.trim);
        const std::pair<double, double> checks[] = {
            {r.volume, row.V}, {r.VCB, row.VCB}, {r.LCB, row.LCB}, {r.TCB, row.TCB},
            {r.WPA, row.WPA},  {r.LCF, row.LCF}, {r.TCF, row.TCF}, {r.I_T, row.IT},
            {r.I_L, row.IL},   {r.KMT, row.KMT}, {r.KML, row.KML}, {r.waterlineMinY, row.minY},
            {r.waterlineMaxY, row.maxY}, {r.waterlineMinX, row.minX}, {r.waterlineMaxX, row.maxX}};
        const char* names[] = {"V",   "VCB", "LCB", "TCB", "WPA",        "LCF",        "TCF",       "I_T",
                               "I_L", "KMT", "KML", "min Y", "max Y", "min X", "max X"};
        for (std::size_t k = 0; k < std::size(checks); ++k)
            if (!std::isnan(checks[k].second)) {
                EXPECT_NEAR(checks[k].first, checks[k].second, 1e-9 * std::max(1.0, std::fabs(checks[k].second)))
                    << names[k];
            }
        EXPECT_NEAR(r.displacement, 1.025 * row.V, 1e-9 * std::max(1.0, row.V));
        EXPECT_NEAR(r.TPI, 1.025 * row.WPA / 100, 1e-9);
        EXPECT_EQ(r.MCT1cm, 0);
        // Against the rule written here, too.
        const framerule::Figures f = framerule::Appendage({{0, row.frames[0]}, {10, row.frames[1]}}, row.draught, row.trim, 1.025);
        EXPECT_NEAR(f.V, row.V, 1e-9 * std::max(1.0, row.V));
        if (!std::isnan(row.LCB)) {
            EXPECT_NEAR(f.LCB, row.LCB, 1e-9 * std::max(1.0, row.LCB));
        }
        EXPECT_NEAR(f.WPA, row.WPA, 1e-9 * std::max(1.0, row.WPA));
    }
}

// The curves of the box, the box under water and the dry end, point by point.
TEST(HydrostaticsIndependent, EdgeCaseCurves)
{
    const fixtures::Offsets box = fixtures::BoxOffsets(-1, 1, 0, 2);
    struct Row {
        const char* what;
        fixtures::Offsets first, second;
        double draught;
        std::vector<std::pair<double, double>> points;
    } rows[] = {
        {"box at draught 1", box, box, 1, {{0, 0}, {1e-10, 2}, {5, 2}, {10 - 1e-10, 2}, {10, 0}}},
        {"box under water", box, box, 3, {{0, 0}, {1e-10, 4}, {5, 4}, {10 - 1e-10, 4}, {10, 0}}},
        {"dry end",
         fixtures::BoxOffsets(-1, 1, 2, 4),
         fixtures::BoxOffsets(-1, 1, 0, 4),
         1,
         {{5, 0}, {5 + 1e-10, 0}, {7.5, 1}, {10 - 1e-10, 2}, {10, 0}}},
    };
    for (const Row& row : rows) {
        core::Appendage a = fixtures::MakeAppendage({fixtures::MakeFrame(0, row.first), fixtures::MakeFrame(10, row.second)});
        a.density = 2;
        const core::HydroData r = AppendageAt(a, row.draught, 0);
        ExpectPoints(r.areaCurves.finalCurve, row.points, row.what);
        std::vector<std::pair<double, double>> buoyancy = row.points;
        for (auto& p : buoyancy) p.second *= 2;
        ExpectPoints(r.buoyancyCurves.finalCurve, buoyancy, std::string(row.what) + " buoyancy");
    }
}

// The waterline ends lie at the ends of the parts with a waterline, and the curve has one
// point per place: a dry end beyond a split, its last frame's keel in the waterline, ends
// the waterline at the split (Y 2.5); a box wholly under water with its deck in the
// waterline beside a deeper box splits at its own Y, and the part of no length there adds
// nothing to the curve.
TEST(HydrostaticsIndependent, WaterlineEndsAndCurvesAtAFrameOnItsKeelOrDeck)
{
    struct Row {
        const char* what;
        Body body;
        double draught, V, minY, maxY;  // V not a number: the rule's
        std::vector<std::pair<double, double>> points;
    } rows[] = {
        {"dry end beyond a split, the last keel in the waterline",
         {{0, fixtures::BoxOffsets(-1, 1, 0, 2)}, {5, fixtures::BoxOffsets(-1, 1, 2, 4)}, {10, fixtures::BoxOffsets(-1, 1, 1, 3)}},
         1, 2.5, 0, 2.5, {}},
        {"deck in the waterline beside a deeper box",
         {{0, fixtures::BoxOffsets(-1, 1, 0, 1)}, {10, fixtures::BoxOffsets(-1, 1, 0, 3)}},
         1, 20, 0, 10, {{0, 0}, {1e-10, 2}, {5, 2}, {10 - 1e-10, 2}, {10, 0}}},
        // The middle box pierces by a hair: the split beside it falls on its Y.
        {"deck a hair above the waterline between a box under water and a deeper box",
         {{3, fixtures::BoxOffsets(-1, 1, 0, 1)}, {4.7, fixtures::BoxOffsets(-1, 1, 0, 1.5)}, {6, fixtures::BoxOffsets(-1, 1, 0, 3)}},
         std::nextafter(1.5, 0.0), std::nan(""), 4.7, 6, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<core::Section> frames;
        for (const Frame& f : row.body) frames.push_back(fixtures::MakeFrame(f.y, f.offsets));
        const core::HydroData r = AppendageAt(fixtures::MakeAppendage(frames), row.draught, 0);
        const framerule::Figures f = framerule::Appendage(row.body, row.draught, 0);
        const double V = std::isnan(row.V) ? f.V : row.V;
        EXPECT_NEAR(f.V, V, 1e-12);
        EXPECT_NEAR(f.minY, row.minY, 1e-12);
        EXPECT_NEAR(f.maxY, row.maxY, 1e-12);
        EXPECT_NEAR(r.volume, V, 1e-12);
        EXPECT_NEAR(r.waterlineMinY, row.minY, 1e-12);
        EXPECT_NEAR(r.waterlineMaxY, row.maxY, 1e-12);
        EXPECT_NEAR(r.areaCurves.finalCurve.GetTotalArea(), V, 1e-9);
        if (!row.points.empty()) ExpectPoints(r.areaCurves.finalCurve, row.points, row.what);
    }
}

// A frame listed clockwise is cut as the same frame listed anticlockwise: the same area and
// centroid, only the clockwise flag differs.
TEST(HydrostaticsIndependent, ClockwiseFrameCutsAlike)
{
    std::vector<double> xs, zs;
    core::ImmersedSection a, b;
    ASSERT_TRUE(fixtures::MakeFrame(0, {{-1, 0}, {1, 0}, {1.5, 2}, {-1, 2}}).ClipAtWaterline(1, a, xs, zs));
    ASSERT_TRUE(fixtures::MakeFrame(0, {{-1, 2}, {1.5, 2}, {1, 0}, {-1, 0}}).ClipAtWaterline(1, b, xs, zs));
    EXPECT_NEAR(a.area, 2.125, 1e-12);
    EXPECT_NEAR(b.area, a.area, 1e-12);
    EXPECT_NEAR(b.centroidX, a.centroidX, 1e-12);
    EXPECT_NEAR(b.centroidZ, a.centroidZ, 1e-12);
    EXPECT_NEAR(b.waterlineBreadth, a.waterlineBreadth, 1e-12);
    EXPECT_FALSE(a.clockwise);
    EXPECT_TRUE(b.clockwise);
}

// Two segments whose lines cross outside one of them: false, the point, p, q and the
// determinant written all the same.
TEST(HydrostaticsIndependent, SegmentsCrossingOutsideOneAreRefusedButWritten)
{
    double y = 0, z = 0, p = 0, q = 0, det = 0;
    EXPECT_FALSE(core::Appendage::IntersectSegments(0, 0, 1, 0, 2, -1, 2, 1, y, z, p, q, det));
    EXPECT_DOUBLE_EQ(det, 2);
    EXPECT_DOUBLE_EQ(p, 2);
    EXPECT_DOUBLE_EQ(q, 0.5);
    EXPECT_DOUBLE_EQ(y, 2);
    EXPECT_DOUBLE_EQ(z, 0);
}

// A body of one frame: false, the record as it was.
TEST(HydrostaticsIndependent, OneFrameLeavesTheRecord)
{
    const core::Appendage a = fixtures::MakeAppendage({fixtures::MakeFrame(0, fixtures::BoxOffsets(-1, 1, 0, 2))});
    core::HydroData r;
    r.volume = 7;
    r.LCB = 3;
    r.WPA = 11;
    r.draught = -2;
    EXPECT_FALSE(a.GetHydroStatics(1, 0, r, true));
    EXPECT_EQ(r.volume, 7);
    EXPECT_EQ(r.LCB, 3);
    EXPECT_EQ(r.WPA, 11);
    EXPECT_EQ(r.draught, -2);
    EXPECT_TRUE(r.areaCurves.finalCurve.Y.empty());
}

// Two neighbouring frames at one Y (a larger box at Y 10 beside the box's): their pair adds
// nothing to the volume or the waterplane, and no hand-over is placed between them.
TEST(HydrostaticsIndependent, FramesAtOneYAddNothing)
{
    for (double d : {1.0, 2.5, 3.5}) {
        core::Appendage a;
        a.AppendFrame(fixtures::MakeFrame(0, fixtures::BoxOffsets(-1, 1, 0, 2)));
        a.AppendFrame(fixtures::MakeFrame(10, fixtures::BoxOffsets(-1, 1, 0, 2)));
        a.AppendFrame(fixtures::MakeFrame(10, fixtures::BoxOffsets(-3, 3, 0, 3)));
        ASSERT_EQ(a.GetFrameCount(), 3u);
        const core::HydroData r = AppendageAt(a, d, 0);
        SCOPED_TRACE(::testing::Message() << "draught " << d);
        EXPECT_NEAR(r.volume, 20 * std::min(d, 2.0), 1e-12);
        EXPECT_NEAR(r.WPA, d < 2 ? 20 : 0, 1e-12);
        EXPECT_NEAR(r.LCB, 5, 1e-12);
    }
}

// Half frames mirrored, the second a little wider at the keel, at draught 0.3 and trim -2
// degrees: the second frame is dry and the waterline meets the keel line at Y = 0.3 / tan 2.
// The wet part runs straight from the first frame's cut to the record at the split (no area,
// the keel limits' breadths 1 mm up, 2.001 and 2.2008, blended there): its LCB a third of
// the way, its waterplane a trapezoid; listed whole, either way, the same.
TEST(HydrostaticsIndependent, MirroredHalvesTrimmedOverADryEnd)
{
    auto mirrored = [](double y, const fixtures::Offsets& half) {
        core::Section s = fixtures::MakeFrame(y, half);
        EXPECT_TRUE(s.MirrorHalf());
        return s;
    };
    const fixtures::Offsets h0 = {{0, 0}, {1, 0}, {1.5, 1}, {1.5, 2}, {0, 2}};
    const fixtures::Offsets h1 = {{0, 0}, {1.1, 0}, {1.5, 1}, {1.5, 2}, {0, 2}};
    const double th = -2 * kPi / 180, c = std::cos(th), tanT = std::tan(th);
    const double t = 0.3 / (-10 * tanT), h = 10 * t;
    const double A0 = 0.3 * (2 + 2.3) / 2, B0 = 2.3, Bs = (1 - t) * 2.001 + t * 2.2008;
    const double V = h * A0 / 2, LCB = h / 3;
    const double intB = h * (B0 + Bs) / 2, intBY = h * h / 6 * (B0 + 2 * Bs), intBY2 = h * h * h / 12 * (B0 + 3 * Bs);
    const double WPA = intB / c, LCF = intBY / intB, IL = intBY2 / (c * c * c) - (LCF / c) * (LCF / c) * WPA;
    fixtures::Offsets w0 = {{0, 0}, {1, 0}, {1.5, 1}, {1.5, 2}, {0, 2}, {-1.5, 2}, {-1.5, 1}, {-1, 0}};
    fixtures::Offsets w1 = {{1.5, 2}, {0, 2}, {-1.5, 2}, {-1.5, 1}, {-1.1, 0}, {0, 0}, {1.1, 0}, {1.5, 1}};
    std::reverse(w1.begin(), w1.end());
    struct Row {
        const char* what;
        core::Appendage body;
    } rows[] = {
        {"mirrored halves", fixtures::MakeAppendage({mirrored(0, h0), mirrored(10, h1)})},
        {"whole frames listed either way", fixtures::MakeAppendage({fixtures::MakeFrame(0, w0), fixtures::MakeFrame(10, w1)})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const core::HydroData r = AppendageAt(row.body, 0.3, -2);
        EXPECT_NEAR(r.volume, V, 1e-12);
        EXPECT_NEAR(r.LCB, LCB, 1e-12);
        EXPECT_NEAR(r.WPA, WPA, 1e-12);
        EXPECT_NEAR(r.LCF, LCF, 1e-12);
        EXPECT_NEAR(r.I_L, IL, 1e-9);
        EXPECT_NEAR(r.TCB, 0, 1e-12);
        EXPECT_NEAR(r.waterlineMaxY, h / c, 1e-12);
        EXPECT_NEAR(r.waterlineMinY, 0, 1e-12);
        fixtures::TempHull temp;
        temp.hull.AppendAppendage(row.body);
        core::HydroData hull;
        ASSERT_TRUE(temp.hull.GetHydroStatics(0.3, -2, hull, false));
        EXPECT_NEAR(hull.LCB, LCB, 1e-12);
        EXPECT_NEAR(hull.I_L, IL, 1e-9);
    }
}

// One outline of two lobes (X -3 to -1 and 1 to 3, Z 0 to 1.5) under a bridge (Z 1.5 to 3
// over X -3 to 3), listed from (-3, 0): at Z 1 the crossings pair as the outline encloses
// them, a waterline of 4 (two stretches of 2 about X -2 and 2), not 8; the prism of it from Y
// 0 to 10 likewise, its transverse inertia that of the two stretches about X = 0.
TEST(HydrostaticsIndependent, TwoLobesPairTheirCrossingsAsTheyEnclose)
{
    const fixtures::Offsets lobes = {{-3, 0}, {-1, 0}, {-1, 1.5}, {1, 1.5}, {1, 0}, {3, 0}, {3, 3}, {-3, 3}};
    std::vector<double> xs, zs;
    core::ImmersedSection cut;
    ASSERT_TRUE(fixtures::MakeFrame(0, lobes).ClipAtWaterline(1, cut, xs, zs));
    EXPECT_NEAR(cut.area, 4, 1e-12);
    EXPECT_NEAR(cut.waterlineBreadth, 4, 1e-12);
    EXPECT_NEAR(cut.waterlineMinX, -3, 1e-12);
    EXPECT_NEAR(cut.waterlineMaxX, 3, 1e-12);
    fixtures::Offsets reversed = lobes, rotated = lobes;
    std::reverse(reversed.begin(), reversed.end());
    std::rotate(rotated.begin(), rotated.begin() + 3, rotated.end());
    const fixtures::Offsets* const seconds[] = {&lobes, &reversed, &rotated};
    for (const fixtures::Offsets* second : seconds) {
        const core::Appendage a = fixtures::MakeAppendage({fixtures::MakeFrame(0, lobes), fixtures::MakeFrame(10, *second)});
        const core::HydroData r = AppendageAt(a, 1, 0);
        EXPECT_NEAR(r.volume, 40, 1e-12);
        EXPECT_NEAR(r.WPA, 40, 1e-12);
        EXPECT_NEAR(r.TCF, 0, 1e-12);
        EXPECT_NEAR(r.I_T, 10 * 2 * (8.0 / 12 + 4 * 2), 1e-9);
        EXPECT_NEAR(r.KMT, 520.0 / 3 / 40 + 0.5, 1e-12);
        EXPECT_NEAR(r.waterlineMinX, -3, 1e-12);
        EXPECT_NEAR(r.waterlineMaxX, 3, 1e-12);
    }
}

}  // namespace
