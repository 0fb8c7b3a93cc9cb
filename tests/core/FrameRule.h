#pragma once
// The hydrostatics rule of core/README.md written again from its statement, apart from the
// program: each frame cut at its waterline (crossings paired as the outline encloses them, a
// vertex on the waterline above it), its record ramped within the band at its keel and top,
// strips split where the waterline meets a keel or top line, and every figure the exact
// integral of records running linearly along each part; the hull's sums as its bodies'.
#include <algorithm>
#include <cmath>
#include <vector>

#include "FrameHulls.h"

namespace framerule {

using framehulls::Body;
using framehulls::Frame;
using framehulls::kPi;

// A record holds its area's first moments (Mx = A cx, Mz = A cz), never a centroid of its own;
// z and mid are the centre of its wet rectangle: (keel + the cut's height or the top) / 2, and
// the middle of its frame's X extent; hz and hx its half height and the frame's half width.
// (cx, cz): the centre the strips read, carried by the record (see Centred).
// fB, fBm: what a top's waterline gains in breadth and moment per metre the waterline falls
// (its band's ramp); they weigh the centre of a waterplane without area.
struct Record {
    double A = 0, Mx = 0, Mz = 0, B = 0, Bm = 0, Bi = 0, minX = 0, maxX = 0;
    double z = 0, mid = 0, hz = 0, hx = 0, cz = 0, cx = 0;
    double fB = 0, fBm = 0;
};

// A frame's centre: its wet rectangle's, moved by its moment about that over the larger of its
// area and 1/80 of the square of the rectangle's height (width for X), and kept within the
// rectangle: its centroid where it is broad, its rectangle's centre as it thins.
inline void Centred(Record& r)
{
    auto pull = [&r](double m, double c, double half) {
        const double d = std::max(r.A, (2 * half) * (2 * half) / 80);
        if (!(d > 0)) return c;
        return c + std::min(half, std::max(-half, (m - r.A * c) / d));
    };
    r.cz = pull(r.Mz, r.z, r.hz);
    r.cx = pull(r.Mx, r.mid, r.hx);
}

// (1 - t) a + t b, field by field (the centres too), but the moments: those of an area and a
// centre each straight from a to b, less t (1 - t) (b.A - a.A) times the difference of the
// centres.
inline Record Blend(const Record& a, const Record& b, double t)
{
    auto f = [t](double x, double y) { return (1 - t) * x + t * y; };
    const double cross = t * (1 - t) * (b.A - a.A);
    Record r;
    r.A = f(a.A, b.A);
    r.Mx = f(a.Mx, b.Mx) - cross * (b.cx - a.cx);
    r.Mz = f(a.Mz, b.Mz) - cross * (b.cz - a.cz);
    r.B = f(a.B, b.B);
    r.Bm = f(a.Bm, b.Bm);
    r.Bi = f(a.Bi, b.Bi);
    r.minX = f(a.minX, b.minX);
    r.maxX = f(a.maxX, b.maxX);
    r.z = f(a.z, b.z);
    r.mid = f(a.mid, b.mid);
    r.hz = f(a.hz, b.hz);
    r.hx = f(a.hx, b.hx);
    r.cz = f(a.cz, b.cz);
    r.cx = f(a.cx, b.cx);
    r.fB = f(a.fB, b.fB);
    r.fBm = f(a.fBm, b.fBm);
    return r;
}

inline Record WithoutWaterline(Record r)
{
    r.B = r.Bm = r.Bi = r.minX = r.maxX = r.fB = r.fBm = 0;
    return r;
}

// The area and first moments of a closed polygon, by its shoelace sums; an area no larger than
// 1e-13 of the polygon's own X extent and greatest |X| times height is none.
inline void Shoelace(const std::vector<std::pair<double, double>>& p, double height, Record& r, double& signedTwice)
{
    double lo = 1e300, hi = -1e300;
    for (const auto& q : p) {
        lo = std::min(lo, q.first);
        hi = std::max(hi, q.first);
    }
    double s = 0, sx = 0, sz = 0;
    for (std::size_t k = 0; k < p.size(); ++k) {
        const auto& [x0, z0] = p[k];
        const auto& [x1, z1] = p[(k + 1) % p.size()];
        const double c = x0 * z1 - x1 * z0;
        s += c;
        sx += c * (x0 + x1);
        sz += c * (z0 + z1);
    }
    signedTwice = s;
    r.A = std::fabs(s * 0.5);
    if (r.A <= 1e-13 * (hi - lo + std::max(std::fabs(hi), std::fabs(lo))) * height) {
        r.A = 0;
        return;
    }
    r.Mx = r.A * (sx / (3 * s));
    r.Mz = r.A * (sz / (3 * s));
}

// The cut at height z of a frame from keel K to top T.
inline Record Cut(const fixtures::Offsets& o, double z, double K, double T)
{
    Record r;
    const std::size_t n = o.size();
    std::vector<std::pair<double, double>> poly;
    std::vector<std::pair<double, int>> crossings;  // X, +1 where the outline goes down
    for (std::size_t k = 0; k < n; ++k) {
        const auto& [xk, zk] = o[k];
        const auto& [xn, zn] = o[(k + 1) % n];
        if (zk < z) poly.push_back(o[k]);
        const bool below = zk < z, nextBelow = zn < z;
        if (below == nextBelow) continue;
        const double xl = below ? xk : xn, zl = below ? zk : zn, xh = below ? xn : xk, zh = below ? zn : zk;
        const double x = zh == z ? xh : xl + (z - zl) * (xh - xl) / (zh - zl);
        poly.push_back({x, z});
        crossings.push_back({x, below ? -1 : 1});
    }
    if (poly.size() < 3) return r;
    double twice = 0;
    Shoelace(poly, std::min(z, T) - K, r, twice);
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
        winding += crossings[i].second;
        const double w = crossings[i + 1].first - crossings[i].first, m = (crossings[i + 1].first + crossings[i].first) / 2;
        r.B += winding * w;
        r.Bm += winding * w * m;
        r.Bi += winding * (w * w * w / 12 + m * m * w);
    }
    // The waterline taken the way round the area is; a cut of no area spans its widths.
    const int way = r.A == 0 ? (r.B < 0 ? -1 : 1) : twice > 0 ? 1 : twice < 0 ? -1 : 0;
    r.B *= way;
    r.Bm *= way;
    r.Bi *= way;
    if (!crossings.empty()) {
        r.minX = crossings.front().first;
        r.maxX = crossings.back().first;
    }
    return r;
}

struct Shape {
    const fixtures::Offsets* o;
    double y, K, T, band, mid, width;
    bool flat = false;  // its offsets at one height, to round-off of its coordinates
    Record whole;  // A, Mx, Mz of the whole outline
    Record Cut(double z) const
    {
        Record r = framerule::Cut(*o, z, K, T);
        r.z = (K + std::min(z, T)) / 2;
        r.mid = mid;
        r.hz = (std::min(z, T) - K) / 2;
        r.hx = width / 2;
        Centred(r);
        return r;
    }
};

inline Shape ShapeOf(const Frame& f)
{
    Shape s{&f.offsets, f.y, 0, 0, 0, 0, 0, false, {}};
    double lo = 0, hi = 0;
    if (!f.offsets.empty()) {
        s.K = lo = 1e300;
        s.T = hi = -1e300;
        for (const auto& [x, z] : f.offsets) {
            s.K = std::min(s.K, z);
            s.T = std::max(s.T, z);
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    }
    s.flat = s.T - s.K <= 1e-13 * std::max({std::fabs(lo), std::fabs(hi), std::fabs(s.K), std::fabs(s.T)});
    s.band = s.flat ? 0 : std::min(0.001, (s.T - s.K) / 2);
    s.mid = (lo + hi) / 2;
    s.width = hi - lo;
    s.whole = s.Cut(1e300);
    return s;
}

// No area, the waterline 1 mm up.
// A flat frame's waterline at its one height: across its width.
inline void FlatWaterline(const Shape& s, Record& r)
{
    r.B = s.width;
    r.Bm = s.width * s.mid;
    r.Bi = s.width * s.width * s.width / 12 + s.mid * s.mid * s.width;
    r.minX = s.mid - s.width / 2;
    r.maxX = s.mid + s.width / 2;
}

inline Record KeelLimit(const Shape& s)
{
    Record r = s.Cut(s.K + s.band);
    if (s.flat) FlatWaterline(s, r);
    r.A = r.Mx = r.Mz = 0;
    r.z = r.cz = s.K;
    r.hz = 0;
    r.cx = r.mid;
    return r;
}

// The crossings of the outline with height z, sorted by X, each +1 where the outline goes down.
inline std::vector<std::pair<double, int>> CrossingsAt(const fixtures::Offsets& o, double z)
{
    std::vector<std::pair<double, int>> c;
    for (std::size_t k = 0; k < o.size(); ++k) {
        const auto& [xk, zk] = o[k];
        const auto& [xn, zn] = o[(k + 1) % o.size()];
        if ((zk < z) == (zn < z)) continue;
        const bool up = zk < z;
        const double xl = up ? xk : xn, zl = up ? zk : zn, xh = up ? xn : xk, zh = up ? zn : zk;
        c.push_back({zh == z ? xh : xl + (z - zl) * (xh - xl) / (zh - zl), up ? -1 : 1});
    }
    std::sort(c.begin(), c.end());
    return c;
}

// The whole area and moments; the waterline the deck has from below: the crossings 1 mm and
// 0.5 mm down (the band and half of it), each carried on to the top in a straight line, kept
// in order (those 0.5 mm down where the two heights do not cross alike), their stretches
// counted by winding the way round the whole outline runs.
inline Record TopLimit(const Shape& s)
{
    Record r;
    auto lo = CrossingsAt(*s.o, s.T - s.band), hi = CrossingsAt(*s.o, s.T - s.band / 2);
    const auto foot = lo;
    bool alike = lo.size() == hi.size();
    for (std::size_t i = 0; alike && i < hi.size(); ++i) alike = lo[i].second == hi[i].second;
    if (alike)
        for (std::size_t i = 0; i < hi.size(); ++i) hi[i].first = std::max(2 * hi[i].first - lo[i].first, i ? hi[i - 1].first : -1e300);
    double twice = 0;
    for (std::size_t k = 0; k < s.o->size(); ++k) {
        const auto& [x0, z0] = (*s.o)[k];
        const auto& [x1, z1] = (*s.o)[(k + 1) % s.o->size()];
        twice += x0 * z1 - x1 * z0;
    }
    const int way = twice < 0 ? -1 : 1;
    int winding = 0;
    for (std::size_t i = 0; i + 1 < hi.size(); ++i) {
        winding += hi[i].second;
        const double w = hi[i + 1].first - hi[i].first, m = (hi[i + 1].first + hi[i].first) / 2;
        r.B += winding * way * w;
        r.Bm += winding * way * w * m;
        r.Bi += winding * way * (w * w * w / 12 + m * m * w);
    }
    if (!hi.empty()) {
        r.minX = hi.front().first;
        r.maxX = hi.back().first;
    }
    if (s.flat) r = Record(), FlatWaterline(s, r);
    r.A = s.whole.A;
    r.Mx = s.whole.Mx;
    r.Mz = s.whole.Mz;
    r.z = s.whole.z;
    r.mid = s.mid;
    r.hz = s.whole.hz;
    r.hx = s.whole.hx;
    r.cz = s.whole.cz;
    r.cx = s.whole.cx;
    // What it gains per metre down to the waterline of the crossings a band below, counted alike.
    if (s.band > 0) {
        double fb = 0, fbm = 0;
        winding = 0;
        for (std::size_t i = 0; i + 1 < foot.size(); ++i) {
            winding += foot[i].second;
            const double w = foot[i + 1].first - foot[i].first, m = (foot[i + 1].first + foot[i].first) / 2;
            fb += winding * way * w;
            fbm += winding * way * w * m;
        }
        // One no broader than round-off of its crossings' X gives nothing.
        const double reach = foot.empty() ? 0 : std::max(std::fabs(foot.front().first), std::fabs(foot.back().first));
        if (std::fabs(fb) > 1e-13 * reach) {
            r.fB = (fb - r.B) / s.band;
            r.fBm = (fbm - r.Bm) / s.band;
        }
    }
    return r;
}

enum State { kDry, kPierces, kSubmerged };

inline double WidthOf(const Shape& s)
{
    double lo = 1e300, hi = -1e300;
    for (const auto& [x, z] : *s.o) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    return s.o->empty() ? 0.0 : hi - lo;
}

// A frame's limit at a top split: its top limit when it lies under water, else its immersed
// cut plus the rest of its whole scaled by the other frame's width over its own (at most 1),
// area and moments alike.
inline Record TopShare(const Shape& s, State st, const Record& immersed, const Shape& other)
{
    Record r = TopLimit(s);
    if (st == kSubmerged) return r;
    const double w = WidthOf(s), wo = WidthOf(other);
    const double k = w > wo ? wo / w : 1.0;
    r.A = (1 - k) * immersed.A + k * r.A;
    r.Mx = (1 - k) * immersed.Mx + k * r.Mx;
    r.Mz = (1 - k) * immersed.Mz + k * r.Mz;
    Centred(r);
    return r;
}

// A top on the waterline pierces it (its deck is the waterline).
inline State StateAt(const Shape& s, double w) { return w <= s.K ? kDry : w > s.T ? kSubmerged : kPierces; }

inline Record RecordAt(const Shape& s, double w)
{
    switch (StateAt(s, w)) {
    case kDry:
        return {};
    case kSubmerged:
        return WithoutWaterline(s.Cut(1e300));
    case kPierces:
        break;
    }
    if (s.flat) return TopLimit(s);
    if (w < s.K + s.band) return Blend(KeelLimit(s), s.Cut(s.K + s.band), (w - s.K) / s.band);
    if (w > s.T - s.band) return Blend(TopLimit(s), s.Cut(s.T - s.band), (s.T - w) / s.band);
    return s.Cut(w);
}

// How a part's end runs as the water falls, per metre: its Y, breadth and moment. A frame's
// end stays and gains its deck's rate; a split runs along its lines.
struct Run {
    double dY = 0, dB = 0, dBm = 0;
};

struct Part {
    double ya, yb;
    Record a, b;
    Run ra{}, rb{};
};

struct Figures {
    double V = 0, LCB = 0, VCB = 0, TCB = 0, WPA = 0, LCF = 0, TCF = 0, IT = 0, IL = 0, KMT = 0, KML = 0;
    double displacement = 0, TPI = 0, MCT = 0;
    double minY = 0, maxY = 0, minX = 0, maxX = 0;
    double fall = 0;       // the WPA gained per metre the draught falls, where WPA is 0
    double pointFall = 0;  // the breadth gained so, where it shrinks to points
};

inline double Split(double g0, double g1)  // where a line at heights g0, g1 over the waterline meets it
{
    const double den = g0 - g1;
    return den == 0 ? 0 : g0 / den;
}

// One body (frames in ascending Y) at draught d and trim (degrees), of density rho, AP, FP.
inline Figures Appendage(const Body& body, double d, double trim, double rho = 1, double ap = 0, double fp = 0)
{
    const double th = trim * kPi / 180, tanT = std::tan(th), c = std::cos(th);
    std::vector<Shape> shapes;
    for (const Frame& f : body) shapes.push_back(ShapeOf(f));
    std::vector<Part> parts;
    double boundW = 0;
    for (std::size_t i = 0; i + 1 < shapes.size(); ++i) {
        const Shape &s0 = shapes[i], &s1 = shapes[i + 1];
        const double y0 = s0.y, y1 = s1.y;
        if (!(y0 < y1)) continue;
        const double w0 = d + y0 * tanT, w1 = d + y1 * tanT;
        const State st0 = StateAt(s0, w0), st1 = StateAt(s1, w1);
        auto at = [&](double t) { return y0 + t * (y1 - y0); };
        const Record r0 = RecordAt(s0, w0), r1 = RecordAt(s1, w1);
        if (st0 == st1) {
            if (st0 != kDry) parts.push_back({y0, y1, r0, r1});
            continue;
        }
        const double tK = Split(s0.K - w0, s1.K - w1), tT = Split(w0 - s0.T, w1 - s1.T);
        const Record sK = Blend(KeelLimit(s0), KeelLimit(s1), tK);
        const Record sT = Blend(TopShare(s0, st0, r0, s1), TopShare(s1, st1, r1, s0), tT);
        // The water falling by e raises the keel line's height over it by e and lowers the top
        // line's by e: the splits' t move by e / ((K0 - w0) - (K1 - w1)) and
        // -e / ((w0 - T0) - (w1 - T1)).
        const double len = y1 - y0, denK = (s0.K - w0) - (s1.K - w1), denT = (w0 - s0.T) - (w1 - s1.T);
        const double dtK = denK == 0 ? 0 : 1 / denK, dtT = denT == 0 ? 0 : -1 / denT;
        auto runOf = [&](double dt, const Record& p, const Record& q) {
            return Run{len * dt, dt * (q.B - p.B), dt * (q.Bm - p.Bm)};
        };
        const Run f0{0, r0.fB, r0.fBm}, f1{0, r1.fB, r1.fBm};
        const Run rK = runOf(dtK, KeelLimit(s0), KeelLimit(s1)), rT = runOf(dtT, TopLimit(s0), TopLimit(s1));
        const Run rTu{rT.dY, 0, 0};
        if (st0 == kPierces && st1 == kDry) {
            parts.push_back({y0, at(tK), r0, sK, f0, rK});
        } else if (st0 == kDry && st1 == kPierces) {
            parts.push_back({at(tK), y1, sK, r1, rK, f1});
        } else if (st0 == kPierces && st1 == kSubmerged) {
            parts.push_back({y0, at(tT), r0, sT, f0, rT});
            parts.push_back({at(tT), y1, WithoutWaterline(sT), r1, rTu, f1});
        } else if (st0 == kSubmerged && st1 == kPierces) {
            parts.push_back({y0, at(tT), r0, WithoutWaterline(sT), f0, rTu});
            parts.push_back({at(tT), y1, sT, r1, rT, f1});
        } else if (st0 == kSubmerged && st1 == kDry) {
            // The keel split held at the top split runs with it.
            const double k = std::max(tK, tT);
            const Record sK2 = Blend(KeelLimit(s0), KeelLimit(s1), k);
            const Run rK2 = runOf(tK < tT ? dtT : dtK, KeelLimit(s0), KeelLimit(s1));
            parts.push_back({y0, at(tT), r0, WithoutWaterline(sT), f0, rTu});
            parts.push_back({at(tT), at(k), sT, sK2, rT, rK2});
        } else {  // dry, then submerged
            const double k = std::min(tK, tT);
            const Record sK2 = Blend(KeelLimit(s0), KeelLimit(s1), k);
            const Run rK2 = runOf(tK > tT ? dtT : dtK, KeelLimit(s0), KeelLimit(s1));
            parts.push_back({at(k), at(tT), sK2, sT, rK2, rT});
            parts.push_back({at(tT), y1, WithoutWaterline(sT), r1, rTu, f1});
        }
    }
    double V = 0, AY = 0, AZ = 0, AX = 0, Bs = 0, BY = 0, BY2 = 0, Bm = 0, Bi = 0, FB = 0, FBY = 0, FBm = 0;
    double PB = 0, PBY = 0, PBm = 0;  // parts of no length, where a waterplane may shrink to a point
    double minY = 1e300, maxY = -1e300, minX = 1e300, maxX = -1e300;
    for (const Part& p : parts) {
        const double h = p.yb - p.ya, ya = p.ya, yb = p.yb;
        const Record &a = p.a, &b = p.b;
        if (h == 0) {
            // Below, the part gains length as its ends run apart: with its breadth, a line of
            // the waterplane; with none (within round-off of its X), a point gaining breadth too.
            const double grow = p.rb.dY - p.ra.dY;
            if (!(grow > 0)) continue;
            const double reach = std::max({std::fabs(a.minX), std::fabs(a.maxX), std::fabs(b.minX), std::fabs(b.maxX)});
            if (std::fabs(a.B + b.B) / 2 > 1e-13 * reach) {
                FB += grow * (a.B + b.B) / 2;
                FBY += grow * (a.B + b.B) / 2 * ya;
                FBm += grow * (a.Bm + b.Bm) / 2;
            } else {
                PB += grow * (p.ra.dB + p.rb.dB) / 2;
                PBY += grow * (p.ra.dB + p.rb.dB) / 2 * ya;
                PBm += grow * (p.ra.dBm + p.rb.dBm) / 2;
            }
            continue;
        }
        V += h * (a.A + b.A) / 2;
        AY += h / 6 * (a.A * (2 * ya + yb) + b.A * (ya + 2 * yb));
        // Each part's centre within its ends' wet rectangles.
        const double v = h * (a.A + b.A) / 2;
        const double az = h / 2 * (a.Mz + b.Mz) + h / 6 * (a.A - b.A) * (b.cz - a.cz);
        const double ax = h / 2 * (a.Mx + b.Mx) + h / 6 * (a.A - b.A) * (b.cx - a.cx);
        AZ += std::clamp(az, v * std::min(a.z - a.hz, b.z - b.hz), v * std::max(a.z + a.hz, b.z + b.hz));
        AX += std::clamp(ax, v * std::min(a.mid - a.hx, b.mid - b.hx), v * std::max(a.mid + a.hx, b.mid + b.hx));
        boundW += h * std::max({std::fabs(a.minX), std::fabs(a.maxX), std::fabs(b.minX), std::fabs(b.maxX)});
        Bs += h * (a.B + b.B) / 2;
        BY += h / 6 * (a.B * (2 * ya + yb) + b.B * (ya + 2 * yb));
        BY2 += h / 12 * (a.B * (3 * ya * ya + 2 * ya * yb + yb * yb) + b.B * (ya * ya + 2 * ya * yb + 3 * yb * yb));
        Bm += h * (a.Bm + b.Bm) / 2;
        Bi += h * (a.Bi + b.Bi) / 2;
        FB += h * (a.fB + b.fB) / 2;
        FBY += h / 6 * (a.fB * (2 * ya + yb) + b.fB * (ya + 2 * yb));
        FBm += h * (a.fBm + b.fBm) / 2;
        if (a.B > 1e-6 || b.B > 1e-6) {
            minY = std::min(minY, ya);
            maxY = std::max(maxY, yb);
        }
        for (const Record* r : {&a, &b})
            if (r->B > 1e-6) {
                minX = std::min(minX, r->minX);
                maxX = std::max(maxX, r->maxX);
            }
    }
    if (std::fabs(Bs) <= 1e-13 * boundW) Bs = BY = BY2 = Bm = Bi = 0;
    Figures f;
    f.V = V;
    f.LCB = V > 0 ? AY / V : 0;
    f.VCB = V != 0 ? AZ / V : 0;
    f.TCB = V != 0 ? AX / V : 0;
    if (Bs != 0) {
        f.WPA = Bs / c;
        f.LCF = BY / Bs;
        f.TCF = Bm / Bs;
        f.IT = std::max(0.0, Bi / c - f.TCF * f.TCF * f.WPA);
        f.IL = std::max(0.0, BY2 / (c * c * c) - (f.LCF / c) * (f.LCF / c) * f.WPA);
    } else if (FB > 0) {
        // No waterplane, but a deck's corners or edges on the waterline: the centre just below.
        f.LCF = FBY / FB;
        f.TCF = FBm / FB;
        f.fall = FB / c;
    } else if (PB > 0) {
        f.LCF = PBY / PB;
        f.TCF = PBm / PB;
        f.pointFall = PB;
    }
    if (V != 0) {
        f.KMT = f.IT / V + f.VCB;
        f.KML = f.IL / V + f.VCB;
    }
    f.displacement = V * rho;
    f.TPI = rho * f.WPA / 100;
    f.MCT = fp == ap ? 0 : rho * f.IL / (100 * (fp - ap));
    if (minY <= maxY) {
        f.minY = minY / c;
        f.maxY = maxY / c;
    }
    if (minX <= maxX) {
        f.minX = minX;
        f.maxX = maxX;
    }
    return f;
}

// The hull: its bodies summed, their inertias moved back to Y = 0 and X = 0 and on to the
// hull's centre of flotation (longitudinal arms along the inclined waterplane, as the
// bodies' own).
inline Figures Hull(const std::vector<Body>& bodies, double d, double trim, double rho)
{
    const double c = std::cos(trim * kPi / 180);
    double SV = 0, SLCB = 0, SVCB = 0, STCB = 0, SWPA = 0, SLCF = 0, STCF = 0, SIL = 0, SIT = 0;
    double SF = 0, SLCFF = 0, STCFF = 0, SP = 0, SLCFP = 0, STCFP = 0;
    for (const Body& b : bodies) {
        const Figures h = Appendage(b, d, trim);
        SV += h.V;
        SLCB += h.V * h.LCB;
        SVCB += h.V * h.VCB;
        STCB += h.V * h.TCB;
        SWPA += h.WPA;
        SLCF += h.WPA * h.LCF;
        STCF += h.WPA * h.TCF;
        SF += h.fall;
        SLCFF += h.fall * h.LCF;
        STCFF += h.fall * h.TCF;
        SP += h.pointFall;
        SLCFP += h.pointFall * h.LCF;
        STCFP += h.pointFall * h.TCF;
        SIL += (h.LCF / c) * (h.LCF / c) * h.WPA + h.IL;
        SIT += h.TCF * h.TCF * h.WPA + h.IT;
    }
    Figures f;
    f.V = SV;
    f.WPA = SWPA;
    if (SWPA > 0) {
        f.LCF = SLCF / SWPA;
        f.TCF = STCF / SWPA;
    } else if (SF > 0) {
        f.LCF = SLCFF / SF;
        f.TCF = STCFF / SF;
        f.fall = SF;
    } else if (SP > 0) {
        f.LCF = SLCFP / SP;
        f.TCF = STCFP / SP;
        f.pointFall = SP;
    }
    f.IL = SIL - (f.LCF / c) * (f.LCF / c) * SWPA;
    f.IT = SIT - f.TCF * f.TCF * SWPA;
    if (SV > 0) {
        f.VCB = SVCB / SV;
        f.LCB = SLCB / SV;
        f.TCB = STCB / SV;
        f.KML = f.IL / SV + f.VCB;
        f.KMT = f.IT / SV + f.VCB;
    }
    f.displacement = SV * rho;
    f.TPI = rho * SWPA / 100;
    return f;
}

}  // namespace framerule
