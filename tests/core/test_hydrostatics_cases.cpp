// Hydrostatics of bodies whose figures follow from their geometry alone: closed forms worked
// out by hand (boxes, wedges, a pyramid, a pontoon with a skeg), and a straight loft of the
// frames sliced and cut in this file for heeled, trimmed and many-framed bodies, stepped
// through the draughts where a frame first gets wet or goes wholly under water.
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

#include "core/Appendage.h"
#include "core/Hullform.h"
#include "core/HydroData.h"
#include "support/ExactLoft.h"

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
// Twenty-one frames, a gradual stern cut-up and a breadth that changes along the length.
Body GradualStern()
{
    Body b;
    for (int i = 0; i <= 20; ++i) {
        const double y = i;
        const double half = 1 + 0.5 * std::sin(kPi * y / 20);
        const double keel = y > 12 ? 0.1 * (y - 12) : 0.0;
        b.push_back({y, Rect(-half, half, keel, 2.5)});
    }
    return b;
}
// A V frame beside a flat-bottomed one, offset for offset: the wet section changes its shape
// inside the strip.
Body VBesideFlat()
{
    return {{0, {{0, 0}, {1, 1}, {1, 2}, {-1, 2}, {-1, 1}}}, {10, {{0, 0}, {1, 0}, {1, 2}, {-1, 2}, {-1, 0}}}};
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

// ---------------------------------------------------------------- the straight loft

// One slice of the loft cut at the waterline w: wet area and its first moments, and the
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

Outline Between(const Outline& a, const Outline& b, double t)
{
    const std::size_t n = std::max(a.size(), b.size());
    Outline out(n);
    for (std::size_t k = 0; k < n; ++k) {
        const Pt& p = a[a.size() == 1 ? 0 : k];
        const Pt& q = b[b.size() == 1 ? 0 : k];
        out[k] = {p.x + t * (q.x - p.x), p.z + t * (q.z - p.z)};
    }
    return out;
}

struct Sums {
    double V = 0, my = 0, mx = 0, mz = 0, a = 0, ay = 0, ayy = 0, am = 0, ai = 0;
};

// One body's loft, each strip split where the waterline meets a lofted offset's path (the
// cut keeps its shape between) and each piece integrated by Gauss' three-point rule.
Sums LoftSums(const Body& body, double d, double slope)
{
    static const double node[3] = {-std::sqrt(0.6), 0.0, std::sqrt(0.6)};
    static const double weight[3] = {5.0 / 9, 8.0 / 9, 5.0 / 9};
    constexpr int kSub = 8;
    Sums s;
    for (std::size_t i = 1; i < body.size(); ++i) {
        const Frame& f0 = body[i - 1];
        const Frame& f1 = body[i];
        const double len = f1.y - f0.y;
        if (!(len > 0)) continue;
        std::vector<double> ts{0.0, 1.0};
        const Outline z0 = Between(f0.pts, f1.pts, 0), z1 = Between(f0.pts, f1.pts, 1);
        for (std::size_t k = 0; k < z0.size(); ++k) {
            const double den = (z1[k].z - z0[k].z) - len * slope;
            if (std::abs(den) < 1e-15) continue;
            const double t = (d + f0.y * slope - z0[k].z) / den;
            if (t > 0 && t < 1) ts.push_back(t);
        }
        std::sort(ts.begin(), ts.end());
        for (std::size_t p = 1; p < ts.size(); ++p) {
            const double ta = ts[p - 1], tb = ts[p];
            if (!(tb > ta)) continue;
            const double h = (tb - ta) / kSub;
            for (int m = 0; m < kSub; ++m) {
                for (int g = 0; g < 3; ++g) {
                    const double t = ta + h * (m + 0.5 + 0.5 * node[g]);
                    const double y = f0.y + t * len;
                    const Slice c = CutSlice(Between(f0.pts, f1.pts, t), d + y * slope);
                    const double w = weight[g] * 0.5 * h * len;
                    s.V += w * c.area;
                    s.my += w * c.area * y;
                    s.mx += w * c.mx;
                    s.mz += w * c.mz;
                    s.a += w * c.b;
                    s.ay += w * c.b * y;
                    s.ayy += w * c.b * y * y;
                    s.am += w * c.bm;
                    s.ai += w * c.bi;
                }
            }
        }
    }
    return s;
}

// Whether the waterline meets, inside a strip, the path of an offset that is not the lowest
// or the highest of both its frames: there the wet section changes its shape within the
// strip, which a rule with one middle section does not follow exactly. (Where it meets the
// line of the keels or of the tops the wet length merely ends.)
bool ShapeChangesInStrip(const Bodies& bodies, double d, double slope)
{
    for (const Body& body : bodies)
        for (std::size_t i = 1; i < body.size(); ++i) {
            const double len = body[i].y - body[i - 1].y;
            if (!(len > 0)) continue;
            const Outline a = Between(body[i - 1].pts, body[i].pts, 0), b = Between(body[i - 1].pts, body[i].pts, 1);
            double aLo = 1e300, aHi = -1e300, bLo = 1e300, bHi = -1e300;
            for (std::size_t k = 0; k < a.size(); ++k) {
                aLo = std::min(aLo, a[k].z);
                aHi = std::max(aHi, a[k].z);
                bLo = std::min(bLo, b[k].z);
                bHi = std::max(bHi, b[k].z);
            }
            for (std::size_t k = 0; k < a.size(); ++k) {
                const double den = (b[k].z - a[k].z) - len * slope;
                if (std::abs(den) < 1e-15) continue;
                const double t = (d + body[i - 1].y * slope - a[k].z) / den;
                if (!(t > 1e-9 && t < 1 - 1e-9)) continue;
                const bool keel = a[k].z == aLo && b[k].z == bLo;
                const bool top = a[k].z == aHi && b[k].z == bHi;
                if (!keel && !top) return true;
            }
        }
    return false;
}

// The hull's figures from the loft: centres from the moments, each body's waterplane inertia
// about its own waterline centres moved to the hull's centre of flotation; waterplane areas
// and lengths along the inclined plane.
Figures Loft(const Bodies& bodies, double d, double slope)
{
    const double cosT = 1 / std::sqrt(1 + slope * slope);
    double V = 0, my = 0, mx = 0, mz = 0, a = 0, ay = 0, am = 0, it0 = 0, ilY = 0;
    for (const Body& b : bodies) {
        const Sums s = LoftSums(b, d, slope);
        V += s.V;
        my += s.my;
        mx += s.mx;
        mz += s.mz;
        a += s.a;
        ay += s.ay;
        am += s.am;
        if (s.a > 0) it0 += s.ai + s.am * s.am / s.a;  // about X = 0
        ilY += s.ayy;
    }
    Figures f;
    f.c[kV] = V;
    f.c[kLCB] = V > 0 ? my / V : 0;
    f.c[kVCB] = V > 0 ? mz / V : 0;
    f.c[kTCB] = V > 0 ? mx / V : 0;
    const double lcf = a > 0 ? ay / a : 0, tcf = a > 0 ? am / a : 0;
    f.c[kWPA] = a / cosT;
    f.c[kLCF] = lcf;
    f.c[kTCF] = tcf;
    f.c[kIT] = (it0 - tcf * tcf * a) / cosT;
    f.c[kIL] = (ilY - lcf * lcf * a) / (cosT * cosT * cosT);
    f.c[kKMT] = V > 0 ? f.c[kIT] / V + f.c[kVCB] : 0;
    f.c[kKML] = V > 0 ? f.c[kIL] / V + f.c[kVCB] : 0;
    return f;
}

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

// Every row against the program.
TEST(HydrostaticsCases, ClosedFormsByHand)
{
    const bool print = std::getenv("KORVELO_PRINT_CASES") != nullptr;
    for (const Row& row : ClosedFormRows()) {
        SCOPED_TRACE(row.name);
        const auto hull = MakeHull(row.bodies);
        CheckRow(row, Program(*hull, row.draught, TrimDegrees(row.slope)), print);
    }
}

// The loft of this file meets the same closed forms (its waterplane is the loft's, so rows
// whose waterplane is a trapezoid in plan are left to their areas).
TEST(HydrostaticsCases, TheLoftMeetsTheClosedForms)
{
    for (const Row& row : ClosedFormRows()) {
        SCOPED_TRACE(row.name);
        const Row& r = row;
        const Figures loft = Loft(r.bodies, r.draught, r.slope);
        for (int c = 0; c < kColumns; ++c) {
            if (std::isnan(r.expected.c[c])) continue;
            EXPECT_NEAR(loft.c[c], r.expected.c[c], 1e-5 * (1 + std::abs(r.expected.c[c]))) << kColumnName[c];
        }
    }
}

namespace {

// ---------------------------------------------------------------- loft table and sweeps

// Which columns the program must meet the loft in: the volume columns always; the waterplane
// where its breadth is constant along each wetted strip (there the trapezoid between frames is
// the loft), only its area where the breadth is straight in Y, none where it curves.
enum class Plane { All, AreaOnly, None };

struct Case {
    std::string name;
    Bodies bodies;
    Plane uprightPlane;  // the waterplane upright
    bool planeHeeled;    // the breadth stays constant when heeled (prisms)
};

std::vector<Case> LoftCases()
{
    return {
        {"box", {Box()}, Plane::All, true},
        {"dry end", {DryEnd()}, Plane::All, false},
        {"submerged end", {SubmergedEnd()}, Plane::All, false},
        {"narrow dry end", {NarrowDryEnd()}, Plane::AreaOnly, false},
        {"pyramid", {Pyramid()}, Plane::AreaOnly, false},
        {"pontoon with skeg", PontoonWithSkeg(), Plane::All, true},
        {"11 frames, cut-up ends", {CutUpEnds()}, Plane::All, false},
        {"21 frames, stern cut-up", {GradualStern()}, Plane::AreaOnly, false},
    };
}

struct Setting {
    double heel;
    double slope;
};

const Setting kSettings[] = {{0, 0},  {0, 0.05},  {0, -0.05},  {10, 0}, {10, 0.05}, {10, -0.05},
                             {30, 0}, {30, 0.05}, {30, -0.05}, {60, 0}, {60, 0.05}, {60, -0.05}};

// The columns to compare for one body at one setting.
std::vector<int> Columns(const Case& c, const Setting& s)
{
    std::vector<int> cols = {kV, kLCB, kVCB, kTCB};
    Plane plane = s.heel == 0 ? c.uprightPlane : (c.planeHeeled && s.slope == 0 ? Plane::All : Plane::None);
    if (plane == Plane::None) return cols;
    cols.push_back(kWPA);
    if (plane == Plane::AreaOnly) return cols;
    for (int col : {kLCF, kTCF, kIT, kKMT}) cols.push_back(col);
    // Lengthwise inertia along an inclined plane: only for one strip of one body, where the
    // moved parts of the strips play no part.
    if (s.slope == 0 || (c.bodies.size() == 1 && c.bodies[0].size() == 2)) {
        cols.push_back(kIL);
        cols.push_back(kKML);
    }
    return cols;
}

double Power(int col) { return (col == kV || col == kWPA) ? 2 : (col == kIT || col == kIL ? 4 : 1); }

struct Sizes {
    Box3 box;
    double scale = 0;
    double full = 0;  // the whole body's volume
};

Sizes SizesOf(const Bodies& bodies)
{
    Sizes s;
    s.box = Extents(bodies);
    s.scale = std::max({s.box.x1 - s.box.x0, s.box.y1 - s.box.y0, s.box.z1 - s.box.z0});
    s.full = Loft(bodies, s.box.z1 + 1, 0).c[kV];
    return s;
}

// Whether a frame's top lies at its waterline: a deck going under, whose waterplane is
// either side's.
bool DeckAtWaterline(const Bodies& bodies, double d, double slope)
{
    for (const Body& b : bodies)
        for (const Frame& f : b) {
            double top = -1e300;
            for (const Pt& p : f.pts) top = std::max(top, p.z);
            if (std::abs(top - (d + f.y * slope)) < 2e-4) return true;
        }
    return false;
}

// The program against the loft at one draught; false when a column is off.
// The largest relative deviation from the loft, per column, of rows whose wet sections change
// their shape inside a strip, and of all other rows.
struct Deviations {
    double shapeChanging[kColumns] = {};
    double exact[kColumns] = {};
    std::string whereShapeChanging[kColumns];
    int shapeChangingRows = 0, exactRows = 0;
};
Deviations& Seen()
{
    static Deviations seen;
    return seen;
}
// Rows whose sections change their shape inside a strip, where one middle section cannot
// follow the loft, are held only to a quarter of the figure and 2 % of the body's size: a
// guard against gross faults; their worst deviations are printed.
constexpr double kShapeChangeBound = 0.25;
constexpr double kShapeChangeFloor = 0.02;

// The program against the loft at one draught; false when a column is off.
bool MeetsLoft(const std::string& what, const Bodies& bodies, const Sizes& sz, const std::vector<int>& cols, double d,
               double slope, const Figures& got)
{
    const Figures want = Loft(bodies, d, slope);
    const bool tiny = want.c[kV] < 1e-3 * sz.full;
    const bool deck = DeckAtWaterline(bodies, d, slope);
    const bool changing = ShapeChangesInStrip(bodies, d, slope);
    (changing ? Seen().shapeChangingRows : Seen().exactRows)++;
    bool ok = true;
    for (int col : cols) {
        if (col != kV && tiny) continue;
        if (col >= kWPA && deck) continue;
        const double floor = 1e-6 * std::pow(sz.scale, Power(col));
        double tol = 0.005 * std::abs(want.c[col]) + floor;
        if (changing && col <= kTCB)
            tol = kShapeChangeBound * std::abs(want.c[col]) + kShapeChangeFloor * std::pow(sz.scale, Power(col));
        // A waterline within half a millimetre of a keel cuts nothing.
        if (col == kV) tol += (sz.box.x1 - sz.box.x0) * (sz.box.y1 - sz.box.y0) * 6e-4;
        const double off = std::abs(got.c[col] - want.c[col]);
        if (want.c[kV] > 0.02 * sz.full) {
            // Centres relative to the body's size, volumes and the rest to themselves.
            const double ref = (col == kLCB || col == kVCB || col == kTCB || col == kLCF || col == kTCF)
                                   ? std::max(std::abs(want.c[col]), 0.01 * sz.scale)
                                   : std::max(std::abs(want.c[col]), floor);
            double& worst = changing ? Seen().shapeChanging[col] : Seen().exact[col];
            if (off / ref > worst) {
                worst = off / ref;
                if (changing)
                    Seen().whereShapeChanging[col] = what + ", draught " + std::to_string(d) + ": loft " +
                                                     std::to_string(want.c[col]) + ", program " +
                                                     std::to_string(got.c[col]);
            }
        }
        if (off > tol) {
            ok = false;
            ADD_FAILURE() << what << ", draught " << d << (changing ? " (shape changes in a strip)" : "") << ", "
                          << kColumnName[col] << ": loft " << want.c[col] << ", program " << got.c[col];
        }
    }
    return ok;
}

void PrintDeviations()
{
    std::printf("rows on the loft: %d exact, %d with shapes changing in a strip\n", Seen().exactRows,
                Seen().shapeChangingRows);
    for (int c = 0; c < kColumns; ++c)
        std::printf("  %s: worst %.2e %% where the shape holds, %.3f %% where it changes (%s)\n", kColumnName[c],
                    100 * Seen().exact[c], 100 * Seen().shapeChanging[c], Seen().whereShapeChanging[c].c_str());
}

// The draughts at which a frame's lowest point meets the waterline, or its highest.
std::vector<double> HandOvers(const Bodies& bodies, double slope)
{
    std::vector<double> out;
    for (const Body& b : bodies)
        for (const Frame& f : b) {
            double lo = 1e300, hi = -1e300;
            for (const Pt& p : f.pts) {
                lo = std::min(lo, p.z);
                hi = std::max(hi, p.z);
            }
            out.push_back(lo - f.y * slope);
            out.push_back(hi - f.y * slope);
        }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end(), [](double a, double b) { return std::abs(a - b) < 1e-9; }),
              out.end());
    return out;
}

// How far a column can move when the draught rises by dd, from the geometry: the waterplane
// is no larger than the body's plan, and the layer it adds lies within the body.
bool StepWithinGeometry(const std::string& what, const Sizes& sz, double slope, double d, double dd, const Figures& a,
                        const Figures& b)
{
    const double plan = (sz.box.x1 - sz.box.x0) * (sz.box.y1 - sz.box.y0);
    const double vmin = std::min(a.c[kV], b.c[kV]);
    const double zReach = (sz.box.z1 - sz.box.z0) + (sz.box.y1 - sz.box.y0) * std::abs(slope);
    bool ok = true;
    auto check = [&](int col, double rate) {
        const double bound = 1.5 * rate * dd + 1e-9 * sz.scale;
        const double step = std::abs(b.c[col] - a.c[col]);
        if (step > bound) {
            ok = false;
            ADD_FAILURE() << what << ", draught " << d << " to " << d + dd << ": " << kColumnName[col] << " from "
                          << a.c[col] << " to " << b.c[col] << ", more than the geometry's " << bound;
        }
    };
    check(kV, plan);
    if (vmin > 1e-3 * sz.full) {
        check(kLCB, plan * (sz.box.y1 - sz.box.y0) / vmin);
        check(kVCB, plan * zReach / vmin);
        check(kTCB, plan * (sz.box.x1 - sz.box.x0) / vmin);
    }
    return ok;
}

std::string Named(const std::string& body, const Setting& s)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s, heel %g, slope %g", body.c_str(), s.heel, s.slope);
    return text;
}

}  // namespace

// Every column against the loft at five draughts for every body, heel and trim.
TEST(HydrostaticsCases, LoftTable)
{
    int rows = 0;
    for (const Case& c : LoftCases())
        for (const Setting& s : kSettings) {
            const Bodies bodies = Heeled(c.bodies, s.heel);
            const Sizes sz = SizesOf(bodies);
            const auto upright = MakeHull(c.bodies);
            const auto hull = upright->HeeledCopy(core::Degrees{s.heel});
            const std::vector<int> cols = Columns(c, s);
            const double yMid = (sz.box.y0 + sz.box.y1) / 2;
            for (double f : {0.15, 0.35, 0.5, 0.65, 0.85}) {
                const double d = sz.box.z0 + f * (sz.box.z1 - sz.box.z0) - yMid * s.slope;
                MeetsLoft(Named(c.name, s), bodies, sz, cols, d, s.slope, Program(*hull, d, TrimDegrees(s.slope)));
                ++rows;
            }
        }
    EXPECT_EQ(rows, 8 * 12 * 5);
    PrintDeviations();
}

// Through each hand-over in steps of 1e-4: every step within what the geometry allows, the
// program on the loft just before, at and just after it, and VCB never falling upright in
// trim; then the whole depth in 80 steps.
TEST(HydrostaticsCases, SweepsThroughHandOvers)
{
    std::vector<Case> cases = LoftCases();
    cases.push_back({"V beside flat", {VBesideFlat()}, Plane::None, false});
    for (const Case& c : cases)
        for (const Setting& s : kSettings) {
            const std::string what = Named(c.name, s);
            SCOPED_TRACE(what);
            const Bodies bodies = Heeled(c.bodies, s.heel);
            const Sizes sz = SizesOf(bodies);
            const auto upright = MakeHull(c.bodies);
            const auto hull = upright->HeeledCopy(core::Degrees{s.heel});
            const bool exactLoft = c.name != "V beside flat";
            const std::vector<int> cols = exactLoft ? Columns(c, s) : std::vector<int>{};
            const double trim = TrimDegrees(s.slope);
            int failures = 0;
            for (double h : HandOvers(bodies, s.slope)) {
                Figures before = Program(*hull, h - 30e-4, trim);
                for (int k = -29; k <= 30 && failures < 5; ++k) {
                    const double d = h + k * 1e-4;
                    const Figures now = Program(*hull, d, trim);
                    if (!StepWithinGeometry(what, sz, s.slope, d - 1e-4, 1e-4, before, now)) ++failures;
                    if (s.slope == 0 && before.c[kV] > 1e-3 * sz.full &&
                        now.c[kVCB] < before.c[kVCB] - 1e-9 * sz.scale) {
                        ++failures;
                        ADD_FAILURE() << what << ": VCB falls from " << before.c[kVCB] << " to " << now.c[kVCB]
                                      << " at draught " << d;
                    }
                    if ((k == -10 || k == -1 || k == 0 || k == 1 || k == 10 || k == 30) &&
                        !MeetsLoft(what, bodies, sz, cols, d, s.slope, now))
                        ++failures;
                    before = now;
                }
            }
            const double lo = sz.box.z0 - std::max(0.0, sz.box.y1 * s.slope) - std::max(0.0, -sz.box.y1 * s.slope);
            const double hi = sz.box.z1 + std::abs(sz.box.y1 * s.slope) + 0.1;
            Figures before = Program(*hull, lo, trim);
            for (int k = 1; k <= 80 && failures < 5; ++k) {
                const double d = lo + (hi - lo) * k / 80;
                const Figures now = Program(*hull, d, trim);
                if (s.slope == 0 && before.c[kV] > 1e-3 * sz.full && now.c[kVCB] < before.c[kVCB] - 1e-9 * sz.scale) {
                    ++failures;
                    ADD_FAILURE() << what << ": VCB falls from " << before.c[kVCB] << " to " << now.c[kVCB]
                                  << " at draught " << d;
                }
                if (!MeetsLoft(what, bodies, sz, cols, d, s.slope, now)) ++failures;
                before = now;
            }
        }
    PrintDeviations();
}

// A V frame beside a flat one of fewer corners: the loft joins them by the height climbed,
// and the program meets that loft, worked out apart, in every column of the volume.
TEST(HydrostaticsCases, VBesideFlatDeviationFromTheLoft)
{
    const Bodies bodies = {VBesideFlat()};
    std::vector<exactloft::Body> exact(1);
    for (const Frame& f : bodies[0]) {
        exactloft::Outline o;
        for (const Pt& p : f.pts) o.push_back({p.x, p.z});
        exact[0].push_back({f.y, o});
    }
    const auto hull = MakeHull(bodies);
    for (double d : {0.25, 0.5, 0.75, 1.0, 1.5}) {
        const exactloft::Figures want = exactloft::Loft(exact, d, 0);
        const Figures got = Program(*hull, d, 0);
        std::printf("V beside flat, draught %g: V %.7g (loft %.7g), LCB %.7g (%.7g), VCB %.7g (%.7g)\n", d, got.c[kV],
                    want.volume, got.c[kLCB], want.LCB, got.c[kVCB], want.VCB);
        EXPECT_NEAR(got.c[kV], want.volume, 1e-6 * want.volume) << d;
        EXPECT_NEAR(got.c[kLCB], want.LCB, 1e-6 * want.LCB) << d;
        EXPECT_NEAR(got.c[kVCB], want.VCB, 1e-6 * want.VCB) << d;
        EXPECT_NEAR(got.c[kTCB], 0, 1e-9);
    }
}

// KN at 10, 30 and 60 degrees and a fifth, half and four fifths of the whole volume: the TCB
// of the heeled body at the draught that floats it, against the loft floated the same.
TEST(HydrostaticsCases, KNAgainstTheLoft)
{
    const bool print = std::getenv("KORVELO_PRINT_CASES") != nullptr;
    for (const Case& c : LoftCases()) {
        const auto upright = MakeHull(c.bodies);
        for (double phi : {10.0, 30.0, 60.0}) {
            const Bodies bodies = Heeled(c.bodies, phi);
            const Sizes sz = SizesOf(bodies);
            const auto hull = upright->HeeledCopy(core::Degrees{phi});
            for (double fraction : {0.2, 0.5, 0.8}) {
                const double target = fraction * sz.full;
                double lo = sz.box.z0, hi = sz.box.z1;
                for (int i = 0; i < 80; ++i) {
                    const double mid = (lo + hi) / 2;
                    (Loft(bodies, mid, 0).c[kV] < target ? lo : hi) = mid;
                }
                const double dLoft = (lo + hi) / 2;
                const double kn = Loft(bodies, dLoft, 0).c[kTCB];
                const bool changing = ShapeChangesInStrip(bodies, dLoft, 0);
                const double d = hull->FindDraughtForDisplacement(target * upright->waterDensity, 0, 1e-4);
                const Figures got = Program(*hull, d, 0);
                EXPECT_NEAR(got.c[kV], target, 2e-6 * target) << c.name << ", " << phi;
                const double tol = changing ? kShapeChangeBound * std::abs(kn) + kShapeChangeFloor * sz.scale
                                            : 0.005 * std::abs(kn) + 1e-5 * sz.scale;
                if (print)
                    std::printf("| KN %s %g deg %g%s | %.6g | %.6g (%+.2f %%) | %s |\n", c.name.c_str(), phi, fraction,
                                changing ? " (shape changes)" : "", kn, got.c[kTCB], 100 * (got.c[kTCB] - kn) / kn,
                                std::abs(got.c[kTCB] - kn) <= tol ? "pass" : "FAIL");
                EXPECT_NEAR(got.c[kTCB], kn, tol) << c.name << ", " << phi << " deg, " << fraction;
            }
        }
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

// The heeled pair: the submerged-end body heeled 30 degrees, whose aft frame goes
// wholly under at cos 30 + sin 30 and whose forward frame at 3 cos 30 + sin 30. KN (the TCB)
// steps no more than the geometry allows across each, and stays near the loft.
TEST(HydrostaticsCases, SubmergedEndHeeled30KNAcrossItsHandOvers)
{
    const Bodies bodies = Heeled({SubmergedEnd()}, 30);
    const Sizes sz = SizesOf(bodies);
    const auto upright = MakeHull({SubmergedEnd()});
    const auto hull = upright->HeeledCopy(core::Degrees{30});
    const double c = std::cos(kPi / 6), s = 0.5;
    for (double h : {c + s, 3 * c + s}) {
        Figures before = Program(*hull, h - 1e-4, 0);
        for (double d : {h, h + 1e-4}) {
            const Figures now = Program(*hull, d, 0);
            const Figures want = Loft(bodies, d, 0);
            if (std::getenv("KORVELO_PRINT_CASES"))
                std::printf("| heel 30 submerged end d %.7f | KN loft %.6f | program %.6f |\n", d, want.c[kTCB],
                            now.c[kTCB]);
            EXPECT_TRUE(StepWithinGeometry("submerged end heeled 30", sz, 0, d - 1e-4, 1e-4, before, now));
            EXPECT_NEAR(now.c[kTCB], want.c[kTCB],
                        kShapeChangeBound * std::abs(want.c[kTCB]) + kShapeChangeFloor * sz.scale);
            before = now;
        }
    }
}
