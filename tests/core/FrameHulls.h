#pragma once
// Hulls of plain frames for the hydrostatics generators: bodies as lists of (Y, offsets),
// filled into a hull through its public operations, the result's columns side by side, and
// random bodies whose frames run from keel to deck on either side (flat bottoms and decks
// among them, no other edge flatter than one in four).
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "HullFixtures.h"
#include "core/Hullform.h"
#include "core/HydroData.h"

namespace framehulls {

struct Frame {
    double y;
    fixtures::Offsets offsets;
};
using Body = std::vector<Frame>;

// One appendage per body, frames placed by their Y.
inline void Fill(core::Hullform& hull, const std::vector<Body>& bodies)
{
    for (const Body& body : bodies) {
        std::vector<core::Section> frames;
        for (const Frame& f : body) frames.push_back(fixtures::MakeFrame(f.y, f.offsets));
        hull.AppendAppendage(fixtures::MakeAppendage(frames));
    }
}

// The bodies a hull holds now: its frames' Y and offsets as they stand.
inline std::vector<Body> BodiesOf(const core::Hullform& hull)
{
    std::vector<Body> bodies;
    for (const core::Appendage& a : hull.Appendages()) {
        Body b;
        for (const core::Section& s : a.Frames()) b.push_back({s.GetY(), fixtures::OffsetsOf(s)});
        bodies.push_back(b);
    }
    return bodies;
}

constexpr int kColumnCount = 12;
inline const char* const kColumnNames[kColumnCount] = {"V",   "LCB", "VCB", "TCB", "WPA", "LCF",
                                                       "TCF", "I_T", "I_L", "KMT", "KML", "displacement"};
enum Col { V, LCB, VCB, TCB, WPA, LCF, TCF, IT, IL, KMT, KML, DISP };

struct Columns {
    double c[kColumnCount] = {};
    double& operator[](int k) { return c[k]; }
    double operator[](int k) const { return c[k]; }
};

inline Columns Of(const core::HydroData& r)
{
    Columns out;
    const double v[kColumnCount] = {r.volume, r.LCB, r.VCB, r.TCB, r.WPA,   r.LCF,
                                    r.TCF,    r.I_T, r.I_L, r.KMT, r.KML, r.displacement};
    std::copy(v, v + kColumnCount, out.c);
    return out;
}

inline Columns Solve(const core::Hullform& hull, double draught, double trim)
{
    core::HydroData r;
    EXPECT_TRUE(hull.GetHydroStatics(draught, trim, r, false));
    return Of(r);
}

constexpr double kPi = 3.141592653589793;

// The same bits, or both the same zero.
inline bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Random bodies. Each frame is a closed outline listed anticlockwise from its bottom: a flat
// bottom or a keel point, the starboard side rising, a flat deck or an apex, the port side
// falling; along a side every edge climbs at least a quarter of its run across.
struct RandomHulls {
    std::mt19937 rng;
    explicit RandomHulls(unsigned seed) : rng(seed) {}
    double U(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
    int I(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }
    bool Chance(double p) { return U(0, 1) < p; }

    // One side as half-breadths from the frame's centre line, from h0 at the keel up to the
    // deck's edge at the top: points between, strictly rising, none nearer the centre than 0.1.
    std::vector<std::pair<double, double>> Side(double h0, double keel, double top)
    {
        const int m = I(0, 6);
        std::vector<double> u;
        for (int k = 0; k < m; ++k) u.push_back(U(0.05, 0.95));
        std::sort(u.begin(), u.end());
        std::vector<std::pair<double, double>> pts;
        double h = h0, z = keel;
        for (double f : u) {
            const double nz = keel + f * (top - keel);
            if (nz - z < 0.05) continue;
            const double run = 4 * (nz - z);
            const double nh = std::clamp(h + U(-0.6, 1) * std::min(run, 1.0), std::max(0.1, h - run), h + run);
            pts.push_back({nh, nz});
            h = nh;
            z = nz;
        }
        const double run = 4 * (top - z);
        pts.push_back({std::clamp(h + U(-0.5, 1) * std::min(run, 1.0), std::max(0.1, h - run), h + run), top});
        return pts;
    }

    fixtures::Offsets FrameOutline(double keel, double top, bool symmetric)
    {
        const bool flatBottom = Chance(0.45), flatDeck = Chance(0.6);
        const double cx = symmetric ? 0 : U(-0.3, 0.3);
        const double bs = flatBottom ? U(0.2, 1.5) : 0, bp = flatBottom ? (symmetric ? bs : U(0.2, 1.5)) : 0;
        const auto star = Side(bs, keel, top), port = symmetric ? star : Side(bp, keel, top);
        fixtures::Offsets o;
        if (flatBottom) o.push_back({cx - bp, keel});
        o.push_back({cx + bs, keel});
        for (const auto& [h, z] : star) o.push_back({cx + h, z});
        if (!flatDeck) {
            // An apex above the deck edges, their edges to it climbing a quarter of their run.
            const double a = star.back().first, b = port.back().first;
            const double xa = symmetric ? 0 : U(-0.5, 0.5) * std::min(a, b);
            o.push_back({cx + xa, top + 0.25 * std::max(a - xa, b + xa) + U(0.05, 0.5)});
        }
        for (std::size_t k = port.size(); k-- > 0;) o.push_back({cx - port[k].first, port[k].second});
        return o;
    }

    // One to two bodies of 2 to 40 frames (most of them 6 or fewer); a frame's keel or deck height repeats its
    // neighbour's now and then (a level keel or deck line), or else differs by at least a
    // tenth of their spacing.
    std::vector<Body> Bodies(bool symmetric)
    {
        std::vector<Body> bodies(static_cast<std::size_t>(I(1, 2)));
        double y0 = U(-5, 5);
        for (Body& body : bodies) {
            const int frames = Chance(0.6) ? I(2, 6) : I(7, 40);
            double y = y0, keel = U(-0.5, 0.5), top = keel + U(1, 3);
            for (int k = 0; k < frames; ++k) {
                body.push_back({y, FrameOutline(keel, top, symmetric)});
                const double dy = U(0.5, 3);
                y += dy;
                if (!Chance(0.35)) keel += (Chance(0.5) ? 1 : -1) * U(0.1, 0.4) * dy;
                if (!Chance(0.35) || top - keel < 0.6) top = keel + U(0.8, 3);
            }
            y0 = U(-5, 5);
        }
        return bodies;
    }
};

// Frames of no area, and the thin frames around them: a point, a centreline plate from keel to
// top, a box on a plate keel; and, where asked for, a plate laid flat across the frame at
// mid-depth.
enum class Thin { Point, Plate, PlateKeel, FlatPlate, kKinds };
inline const char* const kThinNames[] = {"point", "plate", "plate keel", "flat plate"};

// The frame of kind at centre cx from keel to top; with eps > 0 the same frame thickened by
// eps in X as a rectangle (shape 0), a triangle (1) or a polygon with noise of eps (2).
inline fixtures::Offsets ThinFrame(Thin kind, double cx, double keel, double top, double eps, int shape,
                                   RandomHulls& rnd)
{
    const double mid = (keel + top) / 2, e = eps / 2;
    fixtures::Offsets o;
    switch (kind) {
    case Thin::Point:
        if (eps == 0) return {{cx, mid}, {cx, mid}, {cx, mid}};
        if (shape == 0) return {{cx - e, mid - e}, {cx + e, mid - e}, {cx + e, mid + e}, {cx - e, mid + e}};
        if (shape == 1) return {{cx - e, mid - e}, {cx + e, mid - e}, {cx, mid + e}};
        for (int k = 0; k < 7; ++k) {
            const double a = 2 * kPi * k / 7, r = e * rnd.U(0.5, 1);
            o.push_back({cx + r * std::cos(a), mid + r * std::sin(a)});
        }
        return o;
    case Thin::Plate:
        if (eps == 0) return {{cx, keel}, {cx, mid}, {cx, top}};
        if (shape == 0) return {{cx - e, keel}, {cx + e, keel}, {cx + e, top}, {cx - e, top}};
        if (shape == 1) return {{cx, keel}, {cx + eps, rnd.U(keel, top)}, {cx, top}};
        o.push_back({cx, keel});
        for (int k = 1; k < 5; ++k) o.push_back({cx + eps * rnd.U(0.2, 1), keel + (top - keel) * k / 5});
        o.push_back({cx, top});
        for (int k = 4; k > 0; --k) o.push_back({cx - eps * rnd.U(0, 1), keel + (top - keel) * k / 5});
        return o;
    case Thin::FlatPlate: {
        // Thickened with a flat bottom and top, as every thickened form whose limits are the
        // flat plate's: a rectangle, a trapezoid, or a polygon with points along its faces and
        // its ends bent out by up to eps.
        const double hw = 0.5 + (top - keel) / 4;
        if (eps == 0) return {{cx - hw, mid}, {cx, mid}, {cx + hw, mid}};
        if (shape == 0) return {{cx - hw, mid - e}, {cx + hw, mid - e}, {cx + hw, mid + e}, {cx - hw, mid + e}};
        if (shape == 1)
            return {{cx - hw, mid - e}, {cx + hw, mid - e}, {cx + hw - eps, mid + e}, {cx - hw + eps, mid + e}};
        std::vector<double> u = {rnd.U(-1, 1), rnd.U(-1, 1), rnd.U(-1, 1)};
        std::sort(u.begin(), u.end());
        o.push_back({cx - hw, mid - e});
        for (double v : u) o.push_back({cx + hw * v, mid - e});
        o.push_back({cx + hw, mid - e});
        o.push_back({cx + hw + eps * rnd.U(0, 1), mid});
        o.push_back({cx + hw, mid + e});
        for (std::size_t k = u.size(); k-- > 0;) o.push_back({cx + hw * u[k] * 0.9, mid + e});
        o.push_back({cx - hw, mid + e});
        o.push_back({cx - hw - eps * rnd.U(0, 1), mid});
        return o;
    }
    case Thin::PlateKeel:
    case Thin::kKinds:
        break;
    }
    // A box half as deep as the frame, its bottom at mid, on a plate down to the keel.
    const double hw = 0.5 + (top - keel) / 4;
    const fixtures::Offsets box = {{cx + hw, mid}, {cx + hw, top}, {cx - hw, top}, {cx - hw, mid}};
    if (eps == 0) o = {{cx, keel}, {cx, mid}};
    else if (shape == 0) o = {{cx - e, keel}, {cx + e, keel}, {cx + e, mid}};
    else if (shape == 1) o = {{cx, keel}, {cx + e, mid}};
    else o = {{cx, keel}, {cx + eps * rnd.U(0, 1), keel + (mid - keel) / 2}, {cx + e, mid}};
    o.insert(o.end(), box.begin(), box.end());
    o.push_back({cx - (eps == 0 ? 0 : e), mid});
    return o;
}

// Where the bodies' thin frames are: body, frame, kind, centre, keel and top.
struct ThinAt {
    std::size_t body, frame;
    Thin kind;
    double cx, keel, top;
};

// Some frames of the bodies made thin frames of no area (eps 0) from their own keel to top:
// each body's first or last frame (a stem, a stern) or one between, now and then two; flat
// plates among them when flat is asked for.
inline std::vector<ThinAt> ChooseThin(const std::vector<Body>& bodies, RandomHulls& rnd, bool symmetric,
                                      bool flat = false)
{
    const int kinds = flat ? int(Thin::kKinds) : int(Thin::FlatPlate);
    std::vector<ThinAt> out;
    for (std::size_t b = 0; b < bodies.size(); ++b) {
        const std::size_t n = bodies[b].size();
        std::vector<std::size_t> which = {rnd.Chance(0.5) ? 0 : n - 1};
        if (n > 2 && rnd.Chance(0.5)) which.push_back(std::size_t(rnd.I(1, int(n) - 2)));
        for (std::size_t f : which) {
            double k = 1e300, t = -1e300;
            for (const auto& [x, z] : bodies[b][f].offsets) {
                k = std::min(k, z);
                t = std::max(t, z);
            }
            out.push_back({b, f, Thin(rnd.I(0, kinds - 1)), symmetric ? 0 : rnd.U(-0.3, 0.3), k, t});
        }
    }
    return out;
}

// The bodies with those frames thin, thickened by eps in the given shape (eps 0: none).
inline std::vector<Body> WithThin(std::vector<Body> bodies, const std::vector<ThinAt>& thin, double eps, int shape,
                                  RandomHulls& rnd)
{
    for (const ThinAt& t : thin)
        bodies[t.body][t.frame].offsets = ThinFrame(t.kind, t.cx, t.keel, t.top, eps, shape, rnd);
    return bodies;
}

// The largest size of a body: 1, or the largest coordinate.
inline double SizeOf(const std::vector<Body>& bodies)
{
    double s = 1;
    for (const Body& b : bodies)
        for (const Frame& f : b) {
            s = std::max(s, std::fabs(f.y));
            for (const auto& [x, z] : f.offsets) s = std::max({s, std::fabs(x), std::fabs(z)});
        }
    return s;
}

// A long run of the generators of this kind when KORVELO_LONG_FRAME_RULE is set.
// A frame's lowest and highest Z (keel and top).
inline std::pair<double, double> KeelAndTop(const Frame& f)
{
    double k = 1e300, t = -1e300;
    for (const auto& [x, z] : f.offsets) {
        k = std::min(k, z);
        t = std::max(t, z);
    }
    return {k, t};
}

inline bool LongRun()
{
    const char* v = std::getenv("KORVELO_LONG_FRAME_RULE");
    return v && *v && std::string(v) != "0";
}

}  // namespace framehulls
