#pragma once
// Hydrostatics worked out from the geometry alone, for tests; nothing here comes from core/.
// - Sliced: each frame's outline taken as a closed point set (Matched): written anticlockwise
//   from its lowest point (the leftmost of equally low ones), points on a straight edge
//   dropped; two outlines of as many corners joined corner to corner, others point to point
//   at the same place from the middle of the lowest points up to the middle of the highest
//   and back down, each side by the fraction of its height climbed (a metre across counting
//   1e-6 of one up). The body sliced finely in Y between the places where a ruling passes
//   the waterline, each slice clipped exactly at the waterline and integrated. A section's
//   immersed area is its immersed outline's signed area in the direction of the whole
//   outline, so where the outline crosses itself a lobe running the other way counts
//   against the rest; its waterline likewise, each stretch by how often the outline winds
//   round it (CutBelow).
// - TrapezoidRule: the frames cut at the waterline, each pair of neighbours joined by the
//   trapezoid rule (mean areas and breadths, strip centres at the strip's middle, the
//   centres of buoyancy weighted by the two frames' areas); with ends, taken further where
//   the waterline meets the straight body's keel or top between the frames.
// Lengths in metres; the trim in degrees, the waterline at Y lying at draught + Y tan(trim).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

namespace exactbody {

struct Point {
    double x, z;
};
// A closed outline: the last point joins the first.
using Outline = std::vector<Point>;
struct Frame {
    double y;
    Outline outline;
};
// Frames in ascending Y.
using Body = std::vector<Frame>;

struct Figures {
    double volume = 0, LCB = 0, VCB = 0, TCB = 0, WPA = 0, LCF = 0, TCF = 0, IT = 0, IL = 0, KMT = 0, KML = 0;
};

inline Outline Rect(double x0, double x1, double z0, double z1) { return {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}}; }
inline Frame F(double y, Outline o) { return {y, std::move(o)}; }

// Turned about X = 0, Z = 0 by the angle; a positive angle lowers the +X side.
inline Outline Heeled(const Outline& o, double degrees)
{
    const double a = degrees * 3.14159265358979323846 / 180, c = std::cos(a), s = std::sin(a);
    Outline out;
    for (const Point& p : o) out.push_back({p.x * c + p.z * s, -p.x * s + p.z * c});
    return out;
}

// Every frame of the bodies turned alike.
inline std::vector<Body> Heeled(const std::vector<Body>& bodies, double degrees)
{
    std::vector<Body> out = bodies;
    for (Body& b : out)
        for (Frame& f : b) f.outline = Heeled(f.outline, degrees);
    return out;
}

// One outline cut at height w.
struct Cut {
    double area = 0, momentX = 0, momentZ = 0;    // the immersed area and its first moments
    double breadth = 0, firstX = 0, secondX = 0;  // waterline segments: total length, integrals of x and x^2
};

inline Cut CutBelow(const Outline& o, double w)
{
    Cut c;
    const std::size_t n = o.size();
    if (n < 3) return c;
    // The outline's own direction, so that the immersed part counts positive; each point by
    // how often the whole outline winds round it that way.
    double whole = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& p = o[i];
        const Point& q = o[(i + 1) % n];
        whole += p.x * q.z - q.x * p.z;
    }
    const double sign = whole < 0 ? -1 : 1;
    // The part at or below w, one half-plane at a time round the outline.
    auto inside = [w](const Point& p) { return p.z <= w; };
    auto meet = [w](const Point& p, const Point& q) { return Point{p.x + (w - p.z) * (q.x - p.x) / (q.z - p.z), w}; };
    std::vector<Point> kept;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& p = o[i];
        const Point& q = o[(i + 1) % n];
        if (inside(q)) {
            if (!inside(p)) kept.push_back(meet(p, q));
            kept.push_back(q);
        } else if (inside(p)) {
            kept.push_back(meet(p, q));
        }
    }
    double s = 0, sx = 0, sz = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const Point& p = kept[i];
        const Point& q = kept[(i + 1) % kept.size()];
        const double cross = p.x * q.z - q.x * p.z;
        s += cross;
        sx += cross * (p.x + q.x);
        sz += cross * (p.z + q.z);
    }
    c.area = sign * s / 2;
    c.momentX = sign * sx / 6;
    c.momentZ = sign * sz / 6;
    // Where the outline passes the height w, from left to right, and how often it winds
    // round each stretch between (anticlockwise positive): one more past an edge on its way
    // down, one fewer past one on its way up. Each stretch counts by that, in the outline's
    // own direction, as the area does.
    std::vector<std::pair<double, int>> xs;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& p = o[i];
        const Point& q = o[(i + 1) % n];
        if ((p.z < w) != (q.z < w)) xs.push_back({p.x + (w - p.z) * (q.x - p.x) / (q.z - p.z), q.z < w ? 1 : -1});
    }
    std::sort(xs.begin(), xs.end());
    int winding = 0;
    for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
        winding += xs[k].second;
        const double a = xs[k].first, b = xs[k + 1].first, times = sign * winding;
        c.breadth += times * (b - a);
        c.firstX += times * (b * b - a * a) / 2;
        c.secondX += times * (b * b * b - a * a * a) / 3;
    }
    return c;
}

// The sums over the bodies from which every figure follows.
struct Sums {
    double v = 0, vy = 0, mx = 0, mz = 0;            // volume and its moments
    double b = 0, by = 0, bx = 0, bxx = 0, byy = 0;  // waterplane over Y: breadth, its moments in Y and X
};

inline Figures FiguresOf(const Sums& s, double trimDegrees)
{
    const double cosT = std::cos(trimDegrees * 3.14159265358979323846 / 180);
    Figures f;
    f.volume = s.v;
    if (s.v > 0) {
        f.LCB = s.vy / s.v;
        f.VCB = s.mz / s.v;
        f.TCB = s.mx / s.v;
    }
    // The waterplane is inclined: an element dY long is dY / cos(trim) long on it.
    f.WPA = s.b / cosT;
    if (s.b > 0) {
        f.LCF = s.by / s.b;
        f.TCF = s.bx / s.b;
        f.IT = s.bxx / cosT - f.TCF * f.TCF * f.WPA;
        const double arm = f.LCF / cosT;
        f.IL = s.byy / (cosT * cosT * cosT) - arm * arm * f.WPA;
    }
    if (s.v > 0) {
        f.KMT = f.IT / s.v + f.VCB;
        f.KML = f.IL / s.v + f.VCB;
    }
    return f;
}

// The sums of one cut at Y, weighted by weight.
inline void AddCut(Sums& s, const Cut& c, double y, double weight)
{
    s.v += weight * c.area;
    s.vy += weight * c.area * y;
    s.mx += weight * c.momentX;
    s.mz += weight * c.momentZ;
    s.b += weight * c.breadth;
    s.by += weight * c.breadth * y;
    s.bx += weight * c.firstX;
    s.bxx += weight * c.secondX;
    s.byy += weight * c.breadth * y * y;
}

// An outline as the straight body reads it: the same for any listing of the same point set.
inline Outline Canonical(const Outline& in)
{
    Outline o;
    for (const Point& p : in)
        if (o.empty() || p.x != o.back().x || p.z != o.back().z) o.push_back(p);
    while (o.size() > 1 && o.back().x == o.front().x && o.back().z == o.front().z) o.pop_back();
    if (o.empty()) return o;
    double twice = 0;
    for (std::size_t i = 0; i < o.size(); ++i) {
        const Point& p = o[i];
        const Point& q = o[(i + 1) % o.size()];
        twice += p.x * q.z - q.x * p.z;
    }
    if (twice < 0) std::reverse(o.begin(), o.end());
    std::size_t low = 0;
    for (std::size_t i = 1; i < o.size(); ++i)
        if (o[i].z < o[low].z || (o[i].z == o[low].z && o[i].x < o[low].x)) low = i;
    std::rotate(o.begin(), o.begin() + static_cast<std::ptrdiff_t>(low), o.end());
    double size = 0;
    for (const Point& p : o) size = std::max({size, std::fabs(p.x - o[0].x), std::fabs(p.z - o[0].z)});
    // Points inside a straight edge go, one at a time, until none is left.
    for (bool again = true; again && o.size() > 2;) {
        again = false;
        for (std::size_t i = 1; i < o.size(); ++i) {
            const Point& a = o[i - 1];
            const Point& b = o[i];
            const Point& c = o[(i + 1) % o.size()];
            const double cross = (b.x - a.x) * (c.z - b.z) - (b.z - a.z) * (c.x - b.x);
            const double forward = (b.x - a.x) * (c.x - b.x) + (b.z - a.z) * (c.z - b.z);
            if (std::fabs(cross) <= 1e-12 * size * std::hypot(c.x - a.x, c.z - a.z) && forward > 0) {
                o.erase(o.begin() + static_cast<std::ptrdiff_t>(i));
                again = true;
                break;
            }
        }
    }
    return o;
}

// Two outlines as the straight body joins them: point k of one to point k of the other.
struct MatchedPair {
    Outline a, b;
};

// The length of the way round from point 0 to point i (i = size: the whole way).
inline double Climb(const Outline& o, std::size_t i)
{
    double c = 0;
    for (std::size_t k = 0; k < i; ++k) {
        const Point& p = o[k];
        const Point& q = o[(k + 1) % o.size()];
        c += std::fabs(q.z - p.z) + 1e-6 * std::fabs(q.x - p.x);
    }
    return c;
}

// The point at distance c round the outline from point 0.
inline Point AtClimb(const Outline& o, double c)
{
    const double whole = Climb(o, o.size());
    if (o.size() == 1 || !(whole > 0)) return o[0];
    c = std::fmod(std::fmod(c, whole) + whole, whole);
    double run = 0;
    for (std::size_t k = 0; k < o.size(); ++k) {
        const Point& p = o[k];
        const Point& q = o[(k + 1) % o.size()];
        const double step = std::fabs(q.z - p.z) + 1e-6 * std::fabs(q.x - p.x);
        if (c <= run + step && step > 0) {
            const double e = (c - run) / step;
            return {p.x + e * (q.x - p.x), p.z + e * (q.z - p.z)};
        }
        run += step;
    }
    return o[0];
}

// Where the two sides of an outline begin, as distances round it: the middle of its lowest
// points and of its highest; none (false) for a horizontal plate or a point.
inline bool Sides(const Outline& o, double& low, double& high)
{
    const double whole = Climb(o, o.size());
    std::size_t lastLow = 0;
    while (lastLow + 1 < o.size() && o[lastLow + 1].z == o[0].z) ++lastLow;
    std::size_t top = 0;
    for (std::size_t k = 0; k < o.size(); ++k)
        if (o[k].z > o[top].z) top = k;
    std::size_t lastTop = top;
    while (lastTop + 1 < o.size() && o[lastTop + 1].z == o[top].z) ++lastTop;
    low = Climb(o, lastLow) / 2;
    high = (Climb(o, top) + Climb(o, lastTop)) / 2;
    return o.size() > 1 && whole > 0 && high > low && high < whole;
}

// Place v in [0, 2) round the outline: up the first side from 0 to 1, down the other to 2;
// without sides, the fraction v / 2 of the way round from point 0.
inline Point AtPlace(const Outline& o, bool sides, double low, double high, double v)
{
    const double whole = Climb(o, o.size());
    if (!sides) return AtClimb(o, v / 2 * whole);
    if (v <= 1) return AtClimb(o, low + v * (high - low));
    return AtClimb(o, high + (v - 1) * (whole - high + low));
}

inline double PlaceOf(const Outline& o, bool sides, double low, double high, std::size_t k)
{
    const double whole = Climb(o, o.size()), c = Climb(o, k);
    if (!sides) return 2 * c / whole;
    if (c >= low && c <= high) return (c - low) / (high - low);
    return 1 + (c >= high ? c - high : c + whole - high) / (whole - high + low);
}

inline MatchedPair Matched(const Outline& o0, const Outline& o1)
{
    const Outline a = Canonical(o0), b = Canonical(o1);
    if (a.size() == b.size()) return {a, b};
    double la = 0, ha = 0, lb = 0, hb = 0;
    bool sa = Sides(a, la, ha), sb = Sides(b, lb, hb);
    if (sa != sb) sa = sb = false;
    std::vector<double> places;
    for (std::size_t k = 0; k < a.size() && a.size() > 1; ++k) places.push_back(PlaceOf(a, sa, la, ha, k));
    for (std::size_t k = 0; k < b.size() && b.size() > 1; ++k) places.push_back(PlaceOf(b, sb, lb, hb, k));
    if (sa) {
        places.push_back(0);
        places.push_back(1);
    }
    if (places.empty()) places.push_back(0);
    for (double& v : places)
        if (v >= 2) v -= 2;
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    MatchedPair m;
    for (double v : places) {
        m.a.push_back(AtPlace(a, sa, la, ha, v));
        m.b.push_back(AtPlace(b, sb, lb, hb, v));
    }
    return m;
}

// The joined outline at Y between two frames.
inline Outline Between(const Frame& f0, const Frame& f1, const MatchedPair& m, double y)
{
    const double t = (y - f0.y) / (f1.y - f0.y);
    Outline o;
    for (std::size_t k = 0; k < m.a.size(); ++k)
        o.push_back({m.a[k].x + t * (m.b[k].x - m.a[k].x), m.a[k].z + t * (m.b[k].z - m.a[k].z)});
    return o;
}
inline Outline Between(const Frame& f0, const Frame& f1, double y)
{
    return Between(f0, f1, Matched(f0.outline, f1.outline), y);
}

// The straight body of the bodies at a draught and trim. Between the places where a joined point
// passes the waterline every quantity is smooth in Y: each such stretch is integrated by
// Gauss-Legendre on `pieces` parts.
// With a heel, the frames as given are matched and the straight body then turned by it (Heeled).
inline Figures Sliced(const std::vector<Body>& bodies, double draught, double trimDegrees, int pieces = 64,
                    double heelDegrees = 0)
{
    const double tanT = std::tan(trimDegrees * 3.14159265358979323846 / 180);
    static const double kNode[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                                    0.9061798459386640};
    static const double kWeight[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                                      0.2369268850561891};
    Sums s;
    for (const Body& body : bodies) {
        for (std::size_t i = 0; i + 1 < body.size(); ++i) {
            const Frame& f0 = body[i];
            const Frame& f1 = body[i + 1];
            const double len = f1.y - f0.y;
            if (!(len > 0)) continue;
            MatchedPair m = Matched(f0.outline, f1.outline);
            if (heelDegrees != 0) {
                m.a = Heeled(m.a, heelDegrees);
                m.b = Heeled(m.b, heelDegrees);
            }
            std::vector<double> stops = {f0.y, f1.y};
            for (std::size_t k = 0; k < m.a.size(); ++k) {
                // z0 + (z1 - z0) u = draught + (y0 + len u) tan(trim), u along the pair
                const double z0 = m.a[k].z, z1 = m.b[k].z;
                const double rate = (z1 - z0) - len * tanT;
                if (rate == 0) continue;
                const double u = (draught + f0.y * tanT - z0) / rate;
                if (u > 0 && u < 1) stops.push_back(f0.y + len * u);
            }
            // Where the section turns inside out (its signed area passes 0) its area has a
            // kink: found by scanning the pair and halving each change of sign.
            auto signedArea = [&](double y) {
                const Outline o = Between(f0, f1, m, y);
                double twice = 0;
                for (std::size_t i = 0; i < o.size(); ++i)
                    twice += o[i].x * o[(i + 1) % o.size()].z - o[(i + 1) % o.size()].x * o[i].z;
                return twice;
            };
            constexpr int kScan = 400;
            for (int q = 0; q < kScan; ++q) {
                double lo = f0.y + len * q / kScan, hi = f0.y + len * (q + 1) / kScan;
                const double alo = signedArea(lo), ahi = signedArea(hi);
                if (!((alo < 0 && ahi > 0) || (alo > 0 && ahi < 0))) continue;
                for (int it = 0; it < 200 && hi - lo > 1e-15 * len; ++it) {
                    const double mid = (lo + hi) / 2;
                    if ((signedArea(mid) < 0) == (alo < 0)) lo = mid; else hi = mid;
                }
                stops.push_back((lo + hi) / 2);
            }
            std::sort(stops.begin(), stops.end());
            for (std::size_t k = 0; k + 1 < stops.size(); ++k) {
                const double a = stops[k], b = stops[k + 1];
                for (int p = 0; p < pieces; ++p) {
                    const double pa = a + (b - a) * p / pieces, pb = a + (b - a) * (p + 1) / pieces;
                    const double mid = (pa + pb) / 2, half = (pb - pa) / 2;
                    for (int g = 0; g < 5; ++g) {
                        const double y = mid + half * kNode[g];
                        AddCut(s, CutBelow(Between(f0, f1, m, y), draught + y * tanT), y, half * kWeight[g]);
                    }
                }
            }
        }
    }
    return FiguresOf(s, trimDegrees);
}

// One place along a pair where the trapezoid rule takes a section: its immersed area and
// centroid, and its waterline.
struct Station {
    double y;
    double area, cx, cz;
    Cut waterline;
    bool atWater;  // the waterline meets the section here: a frame that pierces it, or a crossing
};

inline Station FrameStation(const Frame& f, double w)
{
    const Cut c = CutBelow(f.outline, w);
    Station s{f.y, c.area, 0, 0, c, c.breadth > 1e-6};
    if (c.area > 0) {
        s.cx = c.momentX / c.area;
        s.cz = c.momentZ / c.area;
    }
    return s;
}

// Y between y0 and y1 where f, of one sign at y0 and the other at y1, is zero; f runs
// straight between the places where a joined point meets the waterline, so halving finds it.
template <class Fn>
double Root(Fn f, double y0, double y1)
{
    const bool rising = f(y0) < f(y1);
    for (int k = 0; k < 200; ++k) {
        const double m = (y0 + y1) / 2;
        if ((f(m) < 0) == rising)
            y0 = m;
        else
            y1 = m;
    }
    return (y0 + y1) / 2;
}

// The trapezoid rule between the frames as cut, each body on its own and then the hull.
// Between two frames that both pierce the waterline (or neither, both dry or both under
// water) each strip takes the mean area at its middle, its centre in X and Z where the two
// frames' centroids weighted by their areas put it. With ends (one frame dry or wholly under
// water beside one that pierces, or one dry beside one under water), the pair is taken
// further at the places where the waterline meets the straight body's keel (a section of no area, its
// centre at the keel and its waterline the keel's) and its top (the whole section, its
// waterline the top's); a strip that touches such a place has its area run straight along
// it and its centre in X, Y and Z is that of this area with the centroid running straight.
// The whole section where the waterline meets the top is the straight body's.
enum class Ends { None, Sliced };
inline Figures TrapezoidRule(const std::vector<Body>& bodies, double draught, double trimDegrees,
                             Ends ends = Ends::None)
{
    const double tanT = std::tan(trimDegrees * 3.14159265358979323846 / 180);
    const double cosT = std::cos(trimDegrees * 3.14159265358979323846 / 180);
    auto waterAt = [&](double y) { return draught + y * tanT; };
    Sums s;
    auto strip = [&](const Station& a, const Station& b, bool whole) {
        const double dy = b.y - a.y, ym = (a.y + b.y) / 2;
        const double v = (a.area + b.area) / 2 * dy;
        s.v += v;
        if (whole) {
            s.vy += v * ym;
            if (a.area + b.area > 0) {
                s.mx += v * (a.area * a.cx + b.area * b.cx) / (a.area + b.area);
                s.mz += v * (a.area * a.cz + b.area * b.cz) / (a.area + b.area);
            }
        } else {
            // Area and centroid both straight along the strip: the integral of their product.
            auto moment = [&](double p0, double p1) {
                return dy / 6 * (a.area * (2 * p0 + p1) + b.area * (p0 + 2 * p1));
            };
            s.vy += moment(a.y, b.y);
            s.mx += moment(a.cx, b.cx);
            s.mz += moment(a.cz, b.cz);
        }
        // The waterplane, between the places where the waterline meets the body: a strip of
        // the mean breadth, centred at its middle in Y and at the mean of the two waterlines'
        // first moments in X; each waterline's segments about their own centre, the strip's
        // centre about X = 0.
        if (!whole && !(a.atWater && b.atWater)) return;
        const Cut& wa = a.waterline;
        const Cut& wb = b.waterline;
        const double breadth = (wa.breadth + wb.breadth) / 2;
        auto own = [](const Cut& c) { return c.breadth > 0 ? c.secondX - c.firstX * c.firstX / c.breadth : 0; };
        s.b += breadth * dy;
        s.by += breadth * dy * ym;
        const double firstX = (wa.firstX + wb.firstX) / 2;
        s.bx += firstX * dy;
        s.bxx += (own(wa) + own(wb)) / 2 * dy + (breadth > 0 ? firstX * firstX / breadth * dy : 0);
        // A rectangle of that breadth along the inclined waterplane, about Y = 0.
        const double l = dy / cosT, arm = ym / cosT;
        s.byy += (breadth * l * l * l / 12 + breadth * l * arm * arm) * cosT * cosT * cosT;
    };
    for (const Body& body : bodies) {
        for (std::size_t i = 0; i + 1 < body.size(); ++i) {
            const Frame& f0 = body[i];
            const Frame& f1 = body[i + 1];
            const Station a = FrameStation(f0, waterAt(f0.y)), b = FrameStation(f1, waterAt(f1.y));
            const bool pierce0 = a.waterline.breadth > 1e-6, pierce1 = b.waterline.breadth > 1e-6;
            const bool whole =
                ends == Ends::None || (pierce0 && pierce1) || (!pierce0 && !pierce1 && (a.area > 0) == (b.area > 0));
            if (whole) {
                strip(a, b, true);
                continue;
            }
            const MatchedPair mp = Matched(f0.outline, f1.outline);
            // The straight body's lowest and highest point against the waterline along the pair.
            auto lowest = [&](double y) {
                double z = 1e300;
                for (const Point& p : Between(f0, f1, mp, y)) z = std::min(z, p.z);
                return z - waterAt(y);
            };
            auto highest = [&](double y) {
                double z = -1e300;
                for (const Point& p : Between(f0, f1, mp, y)) z = std::max(z, p.z);
                return z - waterAt(y);
            };
            const double h = 1e-7;
            std::vector<Station> stations = {a};
            if ((highest(f0.y) < 0) != (highest(f1.y) < 0)) {
                const double y = Root(highest, f0.y, f1.y);
                const Outline o = Between(f0, f1, mp, y);
                const Cut full = CutBelow(o, 1e300);
                stations.push_back({y, full.area, full.momentX / full.area, full.momentZ / full.area,
                                    CutBelow(o, waterAt(y) - h), true});
            }
            if ((lowest(f0.y) < 0) != (lowest(f1.y) < 0)) {
                const double y = Root(lowest, f0.y, f1.y);
                const Outline o = Between(f0, f1, mp, y);
                const Cut keel = CutBelow(o, waterAt(y) + h);
                stations.push_back({y, 0, keel.momentX / keel.area, waterAt(y), keel, true});
            }
            stations.push_back(b);
            std::sort(stations.begin(), stations.end(), [](const Station& p, const Station& q) { return p.y < q.y; });
            for (std::size_t k = 0; k + 1 < stations.size(); ++k) strip(stations[k], stations[k + 1], false);
        }
    }
    return FiguresOf(s, trimDegrees);
}

}  // namespace exactbody
