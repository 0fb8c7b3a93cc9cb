// Hydrostatics of bodies whose figures follow from their geometry alone: closed forms worked
// out by hand (boxes, wedges, a pontoon with a skeg, cut-up ends), and the curves of bodies whose
// sections run straight between frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "HullFixtures.h"
#include "core/Appendage.h"
#include "core/Hullform.h"
#include "core/HydroData.h"
#include "core/ImmersedSection.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kNo = std::numeric_limits<double>::quiet_NaN();  // a column not checked

struct Pt {
    double x;
    double z;
};
using Outline = std::vector<Pt>;
struct Frame {
    double y;
    Outline pts;
};
using Body = std::vector<Frame>;
using Bodies = std::vector<Body>;

Outline Rect(double x0, double x1, double z0, double z1) { return {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}}; }

double TrimDegrees(double slope) { return std::atan(slope) * 180 / kPi; }

// ---------------------------------------------------------------- bodies

Body Box() { return {{0, Rect(-1, 1, 0, 2)}, {10, Rect(-1, 1, 0, 2)}}; }
// Dry at the aft frame until the waterline reaches Z 2.
Body DryEnd() { return {{0, Rect(-1, 1, 2, 4)}, {10, Rect(-1, 1, 0, 4)}}; }
// The aft frame goes wholly under water at Z 1.
Body SubmergedEnd() { return {{0, Rect(-1, 1, 0, 1)}, {10, Rect(-1, 1, 0, 3)}}; }
// A dry end half as wide: the wet area is a product of two straight lines.
Body NarrowDryEnd() { return {{0, Rect(-0.5, 0.5, 1, 3)}, {10, Rect(-1, 1, 0, 3)}}; }
// A point frame beside a rectangle.
Body Pyramid() { return {{0, {{0, 0}}}, {10, Rect(-1, 1, 0, 2)}}; }
Bodies PontoonWithSkeg()
{
    return {{{0, Rect(-3, 3, 0, 2)}, {12, Rect(-3, 3, 0, 2)}},
            {{2, Rect(-0.2, 0.2, -0.5, 0)}, {8, Rect(-0.2, 0.2, -0.5, 0)}}};
}
// Eleven frames, the keel cut up at both ends.
Body CutUpEnds()
{
    Body b;
    for (int i = 0; i <= 10; ++i) {
        const double y = i;
        const double keel = y < 2 ? 0.4 * (2 - y) : (y > 8 ? 0.5 * (y - 8) : 0.0);
        b.push_back({y, Rect(-1.5, 1.5, keel, 3)});
    }
    return b;
}
Bodies Heeled(const Bodies& bodies, double degrees)
{
    // Positive heel lowers the +X side: X' = X cos a + Z sin a, Z' = Z cos a - X sin a.
    const double a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    Bodies out = bodies;
    for (Body& b : out)
        for (Frame& f : b)
            for (Pt& p : f.pts) p = {p.x * c + p.z * s, p.z * c - p.x * s};
    return out;
}

std::unique_ptr<core::Hullform> MakeHull(const Bodies& bodies)
{
    auto hull = std::make_unique<core::Hullform>(std::string());
    for (std::size_t b = 0; b < bodies.size(); ++b) {
        core::Appendage app;
        app.name = "Body " + std::to_string(b);
        app.density = 1.025;
        for (const Frame& f : bodies[b]) {
            core::Section frame;
            frame.SetY(f.y);
            for (const Pt& p : f.pts) EXPECT_TRUE(frame.AddOffset(p.x, p.z));
            EXPECT_TRUE(app.InsertSection(frame).has_value()) << "frame refused at Y " << f.y;
        }
        hull->AppendAppendage(app);
    }
    return hull;
}

// ---------------------------------------------------------------- figures

enum Column { kV, kLCB, kVCB, kTCB, kWPA, kLCF, kTCF, kIT, kIL, kKMT, kKML, kColumns };
const char* const kColumnName[kColumns] = {"V", "LCB", "VCB", "TCB", "WPA", "LCF", "TCF", "I_T", "I_L", "KMT", "KML"};

struct Figures {
    double c[kColumns] = {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo};
};

Figures Of(const core::HydroData& r)
{
    Figures f;
    const double v[kColumns] = {r.volume, r.LCB, r.VCB, r.TCB, r.WPA, r.LCF, r.TCF, r.I_T, r.I_L, r.KMT, r.KML};
    std::copy(v, v + kColumns, f.c);
    return f;
}

Figures Program(const core::Hullform& hull, double draught, double trimDegrees)
{
    core::HydroData r;
    EXPECT_TRUE(hull.GetHydroStatics(draught, trimDegrees, r));
    return Of(r);
}

// ---------------------------------------------------------------- the straight body

// One slice of the straight body cut at the waterline w: wet area and its first moments, and the
// waterline's breadth, its first moment about X = 0 and second moment about its own centre.
struct Slice {
    double area = 0, mx = 0, mz = 0, b = 0, bm = 0, bi = 0;
};

// Twice the signed area of a closed polygon, and six times its first moments about Z = 0 and
// X = 0 with the same sign.
struct Polygon {
    double S = 0, SX = 0, SZ = 0;
};
Polygon Shoelace(const Outline& pts)
{
    Polygon m;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Pt& p = pts[i];
        const Pt& q = pts[(i + 1) % pts.size()];
        const double cr = p.x * q.z - q.x * p.z;
        m.S += cr;
        m.SX += cr * (p.x + q.x);
        m.SZ += cr * (p.z + q.z);
    }
    return m;
}

Slice CutSlice(const Outline& poly, double w)
{
    Slice s;
    const std::size_t n = poly.size();
    Outline wet;
    std::vector<double> xs;
    for (std::size_t i = 0; i < n; ++i) {
        const Pt& p = poly[i];
        const Pt& q = poly[(i + 1) % n];
        const bool pin = p.z < w, qin = q.z < w;
        if (pin) wet.push_back(p);
        if (pin != qin) {
            const double x = p.x + (w - p.z) * (q.x - p.x) / (q.z - p.z);
            wet.push_back({x, w});
            xs.push_back(x);
        }
    }
    if (wet.size() >= 3) {
        const Polygon m = Shoelace(wet);
        const double sign = m.S < 0 ? -1.0 : 1.0;
        s.area = std::abs(m.S) / 2;
        s.mx = sign * m.SX / 6;
        s.mz = sign * m.SZ / 6;
    }
    std::sort(xs.begin(), xs.end());
    double about0 = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
        const double a = xs[i], b = xs[i + 1];
        s.b += b - a;
        s.bm += (b - a) * (a + b) / 2;
        about0 += (b * b * b - a * a * a) / 3;
    }
    if (s.b > 0) s.bi = about0 - s.bm * s.bm / s.b;
    return s;
}

struct Sums {
    double V = 0, my = 0, mx = 0, mz = 0, a = 0, ay = 0, ayy = 0, am = 0, ai = 0;
};

struct Box3 {
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300, z0 = 1e300, z1 = -1e300;
};
Box3 Extents(const Bodies& bodies)
{
    Box3 e;
    for (const Body& b : bodies)
        for (const Frame& f : b) {
            e.y0 = std::min(e.y0, f.y);
            e.y1 = std::max(e.y1, f.y);
            for (const Pt& p : f.pts) {
                e.x0 = std::min(e.x0, p.x);
                e.x1 = std::max(e.x1, p.x);
                e.z0 = std::min(e.z0, p.z);
                e.z1 = std::max(e.z1, p.z);
            }
        }
    return e;
}

// 0.5 % of the figure, and a floor for figures at or near 0 on the body's own scale.
double Tolerance(double expected, double scale) { return 0.005 * std::abs(expected) + 1e-6 * scale; }

// ---------------------------------------------------------------- the table of closed forms

struct Row {
    std::string name;
    Bodies bodies;
    double draught;
    double slope;  // tan(trim)
    Figures expected;
};

Figures F(double V, double LCB, double VCB, double TCB, double WPA = kNo, double LCF = kNo, double TCF = kNo,
          double IT = kNo, double IL = kNo)
{
    Figures f;
    const double v[] = {V, LCB, VCB, TCB, WPA, LCF, TCF, IT, IL};
    std::copy(v, v + 9, f.c);
    if (!std::isnan(IT)) f.c[kKMT] = V > 0 ? IT / V + VCB : VCB;
    if (!std::isnan(IL)) f.c[kKML] = V > 0 ? IL / V + VCB : VCB;
    return f;
}

// The dry-end body upright: a wedge under Z 2 (wet from Y = 10 - 5d), then the wedge with a
// box of (d - 2) on it, whole at Z 4.
Figures DryEndAt(double d)
{
    if (d <= 2) {
        const double wet = 5 * d;
        return F(5 * d * d, 10 - 5 * d / 3, 2 * d / 3, 0, 2 * wet, 10 - wet / 2, 0, wet * 8 / 12,
                 2 * wet * wet * wet / 12);
    }
    if (d < 4) {
        const double V = 20 * (d - 1);
        return F(V, (100 * (d - 2) + 400.0 / 3) / V, (10 * d * d - 40.0 / 3) / V, 0, 20, 5, 0, 20.0 / 3, 500.0 / 3);
    }
    return F(60, 100.0 / 18, 44.0 / 18, 0, 0, kNo, kNo, 0, 0);
}

// The submerged-end body upright: a box below Z 1; above it the waterline meets the top line
// at Y = 5 (d - 1), full sections aft of that and sections cut at d forward.
Figures SubmergedEndAt(double d)
{
    if (d <= 1) return F(20 * d, 5, d / 2, 0, 20, 5, 0, 20.0 / 3, 500.0 / 3);
    if (d < 3) {
        const double ys = 5 * (d - 1), wet = 10 - ys;
        const double V = 2 * ys + 0.2 * ys * ys + 2 * d * wet;
        const double mz = (d * d * d - 1) / 0.6 + d * d * wet;
        const double my = ys * ys + 0.4 * ys * ys * ys / 3 + d * (100 - ys * ys);
        return F(V, my / V, mz / V, 0, 2 * wet, (ys + 10) / 2, 0, wet * 8 / 12, 2 * wet * wet * wet / 12);
    }
    return F(40, 35.0 / 6, 13.0 / 12, 0, 0, kNo, kNo, 0, 0);
}

// The pyramid: its sections are the rectangle scaled by Y / 10 about the apex; those aft of
// Y = 5d are wholly under water.
Figures PyramidAt(double d)
{
    if (d >= 2) return F(40.0 / 3, 7.5, 0.75, 0, 0, kNo, kNo, 0, 0);
    const double V = 10 * d - 5 * d * d * d / 6;
    const double mz = 5 * d * d - 0.625 * d * d * d * d;
    const double my = 200 * d / 3 - 25 * d * d * d * d / 12;
    return F(V, my / V, mz / V, 0, (10 - 5 * d) * (d + 2) / 2);
}

// The box heeled 30 degrees: its outline turned by hand, (-1, 0) to (-cos, sin) and so on;
// at draught 0.8 the waterline crosses both sides.
Figures HeeledBox30At08()
{
    const double c = std::cos(kPi / 6), s = 0.5;
    const Pt lowLeft{-c, s}, keel{c, -s};
    const Pt right{c + (0.8 + s) / (2 * c), 0.8};  // on the side from (c, -s) rising by (2s, 2c)
    const Pt left{-c + (0.8 - s) / (2 * c), 0.8};
    const Polygon m = Shoelace({lowLeft, keel, right, left});
    const double b = right.x - left.x;
    return F(10 * m.S / 2, 5, m.SZ / (3 * m.S), m.SX / (3 * m.S), 10 * b, 5, (right.x + left.x) / 2,
             10 * b * b * b / 12, b * 1000 / 12);
}

std::vector<Row> ClosedFormRows()
{
    const double k = std::sqrt(1.01);  // 1 / cos(trim) for a slope of 0.1
    const Figures boxTrimmed =
        F(20, 35.0 / 6, 13.0 / 24, 0, 20 * k, 5, 0, 10 * k * 8 / 12, 2 * std::pow(10 * k, 3) / 12);
    Figures boxTrimmedAft = boxTrimmed;
    boxTrimmedAft.c[kLCB] = 25.0 / 6;
    const Figures boxDryAft = F(2.5, 25.0 / 3, 1.0 / 6, 0, 10 * k, 7.5, 0, 5 * k * 8 / 12, 2 * std::pow(5 * k, 3) / 12);
    Figures boxDryFwd = boxDryAft;
    boxDryFwd.c[kLCB] = 5.0 / 3;
    boxDryFwd.c[kLCF] = 2.5;
    std::vector<Row> rows = {
        {"box d1", {Box()}, 1, 0, F(20, 5, 0.5, 0, 20, 5, 0, 20.0 / 3, 500.0 / 3)},
        {"box d0.5 trim+", {Box()}, 0.5, 0.1, boxTrimmed},
        {"box d1.5 trim-", {Box()}, 1.5, -0.1, boxTrimmedAft},
        {"box d-0.5 trim+ dry aft", {Box()}, -0.5, 0.1, boxDryAft},
        {"box d0.5 trim- dry fwd", {Box()}, 0.5, -0.1, boxDryFwd},
        {"box d3 under", {Box()}, 3, 0, F(40, 5, 1, 0, 0, kNo, kNo, 0, 0)},
        {"box heel30 d0.8", Heeled({Box()}, 30), 0.8, 0, HeeledBox30At08()},
        {"pontoon+skeg d1", PontoonWithSkeg(), 1, 0, F(73.2, 438 / 73.2, 35.7 / 73.2, 0, 72, 6, 0, 216, 864)},
        {"pontoon+skeg d0.3", PontoonWithSkeg(), 0.3, 0, F(22.8, 135.6 / 22.8, 2.94 / 22.8, 0, 72, 6, 0, 216, 864)},
        // Narrow dry end: worked by hand from area (1 + 0.1Y)(0.1Y - 1 + d).
        {"narrow dry end d0.5", {NarrowDryEnd()}, 0.5, 0, F(2.291667, 8.409091, 0.329545, 0, 8.75)},
        {"narrow dry end d1", {NarrowDryEnd()}, 1, 0, F(25.0 / 3, 7.0, 0.65, 0, 15)},
        {"narrow dry end d2", {NarrowDryEnd()}, 2, 0, F(70.0 / 3, 6.071429, 1.196429, 0, 15)},
    };
    // Eleven frames 3 wide, keel 0.8, 0.4, 0 ... 0, 0.5, 1.0: below Z 1 the area is 3 (1 - keel),
    // the keel straight between frames; its integrals 1.8 (keel), 9.8667 (Y keel), 1.0933 (keel²).
    rows.push_back({"11 frames cut-up d1",
                    {CutUpEnds()},
                    1,
                    0,
                    F(24.6, 3 * (50 - 148.0 / 15) / 24.6, 1.5 * (10 - 16.4 / 15) / 24.6, 0, 30, 5, 0, 22.5, 250)});
    for (double d : {0.5, 1.0, 1.5, 1.9999, 2.0, 2.0001, 3.0, 3.9999, 5.0})
        rows.push_back({"dry end d" + std::to_string(d), {DryEnd()}, d, 0, DryEndAt(d)});
    for (double d : {0.5, 0.9999, 1.0, 1.0001, 1.5, 2.0, 2.9999, 3.0, 3.0001, 4.0}) {
        Figures e = SubmergedEndAt(d);
        if (d == 3.0) {  // the deck of the forward frame at the waterline: its waterplane is either
            for (int c = kWPA; c < kColumns; ++c) e.c[c] = kNo;
        }
        rows.push_back({"submerged end d" + std::to_string(d), {SubmergedEnd()}, d, 0, e});
    }
    for (double d : {0.5, 1.0, 1.9999, 2.0001, 2.5})
        rows.push_back({"pyramid d" + std::to_string(d), {Pyramid()}, d, 0, PyramidAt(d)});
    return rows;
}

bool CheckRow(const Row& row, const Figures& got, bool print)
{
    const Box3 e = Extents(row.bodies);
    const double scale = std::max({e.x1 - e.x0, e.y1 - e.y0, e.z1 - e.z0});
    bool ok = true;
    for (int c = 0; c < kColumns; ++c) {
        const double x = row.expected.c[c];
        if (std::isnan(x)) continue;
        const double power = (c == kV || c == kWPA) ? 2 : (c == kIT || c == kIL ? 4 : 1);
        const double tol = Tolerance(x, std::pow(scale, power));
        const bool pass = std::abs(got.c[c] - x) <= tol;
        ok = ok && pass;
        if (print)
            std::printf("| %s | %s | %.6g | %.6g | %s |\n", row.name.c_str(), kColumnName[c], x, got.c[c],
                        pass ? "pass" : "FAIL");
        EXPECT_NEAR(got.c[c], x, tol) << row.name << ", " << kColumnName[c];
    }
    return ok;
}

}  // namespace

// Every row against the program, but for the bodies whose sections shrink in width and depth
// at once (their areas quadratic in Y), which the program's straight strips do not follow.
TEST(HydrostaticsCases, ClosedFormsByHand)
{
    const bool print = std::getenv("KORVELO_PRINT_CASES") != nullptr;
    for (const Row& row : ClosedFormRows()) {
        if (row.name.rfind("narrow dry end", 0) == 0 || row.name.rfind("pyramid", 0) == 0)
            continue;
        SCOPED_TRACE(row.name);
        const auto hull = MakeHull(row.bodies);
        CheckRow(row, Program(*hull, row.draught, TrimDegrees(row.slope)), print);
    }
}

// The longitudinal curve of a pontoon beside a skeg wholly under water encloses the volume
// with its centroid at LCB.
TEST(HydrostaticsCases, PontoonWithSubmergedSkegCurve)
{
    const auto hull = MakeHull(PontoonWithSkeg());
    for (double d : {0.3, 1.0, 1.7}) {
        core::HydroData r;
        ASSERT_TRUE(hull->GetHydroStatics(d, 0, r));
        const double V = 72 * d + 1.2, lcb = (72 * d * 6 + 1.2 * 5) / V;
        std::string message;
        EXPECT_NEAR(r.areaCurves.finalCurve.GetTotalArea(), V, 1e-6 * V) << d;
        EXPECT_NEAR(r.areaCurves.finalCurve.GetCentroid(message), lcb, 1e-6) << d;
        EXPECT_NEAR(r.volume, V, 1e-6 * V) << d;
        EXPECT_NEAR(r.LCB, lcb, 1e-6) << d;
    }
}

// Bodies whose sections are straight in Y (the dry end's wedge, the dry end below its deck
// with a box on it): the curve's area is the volume.
TEST(HydrostaticsCases, CurveOfWedgesEnclosesTheVolume)
{
    const auto hull = MakeHull({DryEnd()});
    for (double d : {0.5, 1.0, 2.5, 3.0}) {
        core::HydroData r;
        ASSERT_TRUE(hull->GetHydroStatics(d, 0, r));
        const double V = DryEndAt(d).c[kV];
        EXPECT_NEAR(r.areaCurves.finalCurve.GetTotalArea(), V, 1e-6 * V) << d;
    }
}

// Random hulls of prisms (boxes, V sections and trapezoids; piercing, wholly under water or
// dry): each prism's figures are its cut section's times its length, and the hull's curve
// encloses the volume with its centroid at LCB. KORVELO_LONG_CASES=1 runs 2000 hulls.
TEST(HydrostaticsCases, RandomPrismHullsCurveProperty)
{
    const int count = std::getenv("KORVELO_LONG_CASES") ? 2000 : 40;
    for (int seed = 1; seed <= count; ++seed) {
        std::mt19937 rng(static_cast<unsigned>(seed));
        auto u = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
        Bodies bodies;
        const int n = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < n; ++i) {
            const double x0 = u(-3, 1), w = u(0.3, 3), z0 = u(-1, 1), h = u(0.3, 2);
            Outline o;
            switch (rng() % 3) {
            case 0: o = Rect(x0, x0 + w, z0, z0 + h); break;
            case 1: o = {{x0 + w / 2, z0}, {x0 + w, z0 + h}, {x0, z0 + h}}; break;
            default: o = {{x0 + w / 4, z0}, {x0 + 3 * w / 4, z0}, {x0 + w, z0 + h}, {x0, z0 + h}}; break;
            }
            const double y0 = u(0, 10), len = u(1, 8);
            Body b;
            const int frames = 2 + static_cast<int>(rng() % 3);
            for (int k = 0; k < frames; ++k) b.push_back({y0 + len * k / (frames - 1), o});
            bodies.push_back(b);
        }
        // A draught clear of every offset's height by a millimetre.
        double d = u(-0.8, 2.2);
        for (bool clear = false; !clear;) {
            clear = true;
            for (const Body& b : bodies)
                for (const Pt& p : b[0].pts)
                    if (std::abs(p.z - d) < 1e-3) {
                        d += 2.5e-3;
                        clear = false;
                    }
        }
        double V = 0, my = 0, mz = 0, mx = 0;
        for (const Body& b : bodies) {
            const Slice s = CutSlice(b[0].pts, d);
            const double len = b.back().y - b.front().y;
            V += s.area * len;
            my += s.area * len * (b.front().y + b.back().y) / 2;
            mz += s.mz * len;
            mx += s.mx * len;
        }
        SCOPED_TRACE(::testing::Message() << "seed " << seed << ", draught " << d);
        const auto hull = MakeHull(bodies);
        core::HydroData r;
        ASSERT_TRUE(hull->GetHydroStatics(d, 0, r));
        EXPECT_NEAR(r.volume, V, 1e-6 * (1 + V));
        std::string message;
        EXPECT_NEAR(r.areaCurves.finalCurve.GetTotalArea(), V, 1e-6 * (1 + V));
        if (V > 1e-3) {
            EXPECT_NEAR(r.LCB, my / V, 1e-6 * 20);
            EXPECT_NEAR(r.VCB, mz / V, 1e-6 * 5);
            EXPECT_NEAR(r.TCB, mx / V, 1e-6 * 5);
            EXPECT_NEAR(r.areaCurves.finalCurve.GetCentroid(message), r.LCB, 1e-6 * 20);
        }
    }
}


// ---------------------------------------------------------------- frames of no area

namespace {

// A 2 x 2 box at Y 0 beside a frame of no area at Y 10, and the same frame made thin.
struct ThinCase {
    const char* what;
    Outline thin;
    std::vector<Outline> thickened;
    std::vector<double> draughts;
    double trim;
};

std::vector<ThinCase> ThinCases()
{
    const double e = 1e-6;
    return {
        {"point (0, 1)", {{0, 1}}, {Rect(-e, e, 1 - e, 1 + e)}, {0.5, 1 - 1e-9, 1, 1 + 1e-9, 1.5}, 0},
        {"five coincident offsets", {{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}}, {Rect(-e, e, 1 - e, 1 + e)},
         {0.5, 1 - 1e-9, 1 + 1e-9, 1.5}, 0},
        {"centreline plate", {{0, 0}, {0, 1}, {0, 2}}, {Rect(-e, e, 0, 2), {{0, 0}, {1e-15, 1}, {0, 2}}, {{0, 0}, {2e-6, 1}, {0, 2}}},
         {0.5, 1, 1.5, 2}, 0},
        {"box on a plate keel", {{0, -0.6}, {0, 0}, {0.5, 0}, {0.5, 1}, {-0.5, 1}, {-0.5, 0}, {0, 0}},
         {{{-e, -0.6}, {e, -0.6}, {e, 0}, {0.5, 0}, {0.5, 1}, {-0.5, 1}, {-0.5, 0}, {-e, 0}}},
         {-0.3, 0.2, 0.5},
         -3},
    };
}

}  // namespace

// Each frame of no area and the same frame thickened (a point to a 2e-6 square, a plate to a box
// 2e-6 wide or a thin triangle, a plate keel to a keel 2e-6 wide) give every column within 1e-5
// of each other; VCB lies under the waterline at the LCB.
TEST(HydrostaticsCases, FramesOfNoAreaAndTheirThinFramesAgree)
{
    for (const ThinCase& c : ThinCases())
        for (double d : c.draughts) {
            const Outline near = c.trim == 0 ? Rect(-1, 1, 0, 2) : Rect(-1, 1, 0, 1);
            const auto thin = MakeHull({{{0, near}, {10, c.thin}}});
            const Figures want = Program(*thin, d, c.trim);
            const double tanT = std::tan(c.trim * kPi / 180);
            if (want.c[kV] > 0) {
                EXPECT_LE(want.c[kVCB], d + want.c[kLCB] * tanT + 1e-12) << c.what << " at " << d;
            }
            for (const Outline& o : c.thickened) {
                const Figures got = Program(*MakeHull({{{0, near}, {10, o}}}), d, c.trim);
                for (int k = 0; k < kColumns; ++k)
                    EXPECT_NEAR(got.c[k], want.c[k], 1e-5 * std::max(1.0, std::fabs(want.c[k])))
                        << c.what << " at draught " << d << ", " << kColumnName[k];
            }
        }
}

// The figures of those cases: the box beside a point reads VCB 2/3 and KMT 1 on both sides of
// the point's height (the wedge to its keel, then to its top); beside a plate, VCB half the
// draught as the box alone; the plate keel's VCB under the waterline at its LCB.
TEST(HydrostaticsCases, FramesOfNoAreaFigures)
{
    const auto point = MakeHull({{{0, Rect(-1, 1, 0, 2)}, {10, {{0, 1}}}}});
    for (double d : {1 - 1e-9, 1 + 1e-9}) {
        const Figures f = Program(*point, d, 0);
        EXPECT_NEAR(f.c[kVCB], 2.0 / 3, 1e-8) << d;
        EXPECT_NEAR(f.c[kKMT], 1, 1e-8) << d;
    }
    const auto plate = MakeHull({{{0, Rect(-1, 1, 0, 2)}, {10, {{0, 0}, {0, 1}, {0, 2}}}}});
    for (double d : {0.5, 1.0, 1.5}) EXPECT_NEAR(Program(*plate, d, 0).c[kVCB], d / 2, 1e-12) << d;
    const auto keel =
        MakeHull({{{0, Rect(-1, 1, 0, 1)}, {10, {{0, -0.6}, {0, 0}, {0.5, 0}, {0.5, 1}, {-0.5, 1}, {-0.5, 0}, {0, 0}}}}});
    const Figures k = Program(*keel, 0.2, -3);
    EXPECT_LT(k.c[kVCB], 0.2 + k.c[kLCB] * std::tan(-3 * kPi / 180));
    // A plate keel off X = 0 beside a dry box: the plate's shoelace leaves round-off of its
    // products, no volume (it read V 1e-18 and VCB 0.85 above a waterline at -0.107).
    const auto offPlate = MakeHull(
        {{{2.3624, Rect(-1.338, 0.8917, -0.1042, 2.355)}, {5.20717, {{0.03376, -1.187}, {0.03376, -0.4125}, {0.03376, 0.3618}}}}});
    for (double d : {-0.1142, -0.1097, -0.1067}) {
        const Figures f = Program(*offPlate, d, 0);
        EXPECT_EQ(f.c[kV], 0) << d;
        EXPECT_EQ(f.c[kVCB], 0) << d;
    }
}

// A deck or top on the waterline keeps its waterplane: the 2 x 2 box at draught 2 (WPA 20, KMT
// 1 + 20 x 4 / 12 / 40 / ... = 1.1667) and a V of top breadth 4 at the draught of its top
// (WPA 40, the breadth of its top).
TEST(HydrostaticsCases, ADeckOnTheWaterlineKeepsItsWaterplane)
{
    const auto box = MakeHull({Box()});
    const Figures b = Program(*box, 2, 0);
    EXPECT_NEAR(b.c[kWPA], 20, 1e-12);
    EXPECT_NEAR(b.c[kKMT], 1 + (10 * 8.0 / 12) / 40, 1e-12);
    EXPECT_NEAR(b.c[kV], 40, 1e-12);
    const auto vee = MakeHull({{{0, {{0, 0}, {2, 2}, {-2, 2}}}, {10, {{0, 0}, {2, 2}, {-2, 2}}}}});
    const Figures v = Program(*vee, 2, 0);
    EXPECT_NEAR(v.c[kWPA], 40, 1e-9);
    EXPECT_NEAR(v.c[kV], 40, 1e-12);
    EXPECT_GT(Program(*vee, 2 - 1e-9, 0).c[kWPA], 39.97);
    EXPECT_EQ(Program(*vee, 2 + 1e-9, 0).c[kWPA], 0);
}

// Round-off is the cut's own: a 2 x 2 box frame with a spike of 1e-9 to X 1e13 at mid-depth
// keeps its volume below the spike; a box 1e7 and 1e8 m off X = 0 keeps its KMT.
TEST(HydrostaticsCases, RoundOffIsBoundedByTheCutsOwnExtent)
{
    for (double far : {1e12, 1e13}) {
        const Outline spiked = {{-1, 0}, {1, 0}, {1, 1}, {far, 1}, {far, 1 + 1e-9}, {1, 1 + 1e-9}, {1, 2}, {-1, 2}};
        const auto hull = MakeHull({{{0, spiked}, {10, spiked}}});
        for (double d : {0.001, 0.1, 0.5, 0.999}) {
            const Figures f = Program(*hull, d, 0);
            EXPECT_NEAR(f.c[kV], 20 * d, 1e-9) << far << " at " << d;
            EXPECT_NEAR(f.c[kWPA], 20, 1e-9) << far << " at " << d;
            EXPECT_NEAR(f.c[kKMT], d / 2 + (10 * 8.0 / 12) / (20 * d), 1e-6 * (1 + 1 / d)) << far << " at " << d;
        }
    }
    for (double far : {1e7, 1e8}) {
        const auto hull = MakeHull({{{0, Rect(far - 1, far + 1, 0, 2)}, {10, Rect(far - 1, far + 1, 0, 2)}}});
        EXPECT_NEAR(Program(*hull, 1, 0).c[kKMT], 0.5 + 1.0 / 3, 1e-9) << far;
    }
}

// Whether a frame's outline crosses itself: a figure-8, a star, an hourglass, an outline
// listed twice round and two lobes wound opposite ways do; a box, a plate, coincident
// offsets, a box on a plate keel and two lobes joined on the centreline do not.
TEST(HydrostaticsCases, AFrameThatCrossesItselfIsKnown)
{
    struct Case {
        const char* what;
        Outline o;
        bool crosses;
    };
    std::vector<Case> cases = {
        {"box", Rect(-1, 1, 0, 2), false},
        {"plate", {{0, 0}, {0, 1}, {0, 2}}, false},
        {"coincident", {{0, 1}, {0, 1}, {0, 1}, {0, 1}}, false},
        {"box on a plate keel", {{0, -0.6}, {0, 0}, {0.5, 0}, {0.5, 1}, {-0.5, 1}, {-0.5, 0}, {0, 0}}, false},
        {"two lobes", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {0, 1}, {-1, 1}, {-1, 0}}, false},
        {"two lobes wound opposite ways", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {-1, 0}, {-1, 1}, {0, 1}}, true},
        {"twice round", {{-5, 0}, {5, 0}, {5, 4}, {-5, 4}, {-5, 0}, {5, 0}, {5, 4}, {-5, 4}}, true},
        {"figure-8", {{0, 0}, {3, 3}, {3, 0}, {0, 3}}, true},
        {"hourglass", {{-1, 0}, {1, 0}, {-2, 3}, {2, 3}}, true},
        {"star", {}, true},
    };
    for (int k = 0; k < 5; ++k) {
        const double a = kPi / 2 + k * 4 * kPi / 5;
        cases.back().o.push_back({std::cos(a), 1 + std::sin(a)});
    }
    for (const Case& c : cases) {
        core::Section s;
        for (const Pt& p : c.o) ASSERT_TRUE(s.AddOffset(p.x, p.z));
        EXPECT_EQ(s.CrossesItself(), c.crosses) << c.what;
    }
}

namespace {

// examples/wigley.hll at 1 m: VCB 0.653853, 0.1 % under the plain trapezoid of first moments
// (each strip h (Mz_a + Mz_b) / 2 from its frames' cuts), 0.654589. Its end frames are plates:
// of no area, they read the centre of their wet rectangle, below the centroid of the frame
// beside them, and each end strip's cross term carries the difference.
TEST(HydrostaticsCases, WigleyVcbLiesUnderThePlainTrapezoidOfFirstMoments)
{
    fixtures::TempHull temp;
    ASSERT_TRUE(temp.hull.OpenHullFile(std::string(KORVELO_SOURCE_DIR) + "/examples/wigley.hll").Ok());
    const double d = 1;
    double v = 0, mz = 0;
    for (const core::Appendage& a : temp.hull.Appendages()) {
        const std::vector<core::Section>& f = a.Frames();
        std::vector<double> xs, zs;
        for (std::size_t i = 0; i + 1 < f.size(); ++i) {
            core::ImmersedSection c0, c1;
            ASSERT_TRUE(f[i].ClipAtWaterline(d, c0, xs, zs));
            ASSERT_TRUE(f[i + 1].ClipAtWaterline(d, c1, xs, zs));
            const double h = f[i + 1].GetY() - f[i].GetY();
            v += h * (c0.area + c1.area) / 2;
            mz += h * (c0.area * c0.centroidZ + c1.area * c1.centroidZ) / 2;
        }
    }
    const double trapezoid = mz / v;
    EXPECT_NEAR(trapezoid, 0.654589, 5e-7);
    core::HydroData r;
    ASSERT_TRUE(temp.hull.GetHydroStatics(d, 0, r, false));
    EXPECT_NEAR(r.volume, v, 1e-12 * v);
    EXPECT_NEAR(r.VCB, 0.653853, 5e-7);
    EXPECT_NEAR(r.VCB / trapezoid - 1, -1.1e-3, 1e-4);
}

}  // namespace
