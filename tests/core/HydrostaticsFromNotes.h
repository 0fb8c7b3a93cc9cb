/*
 * Works out the volume, centres, waterplane and inertias of a body cut by level or trimmed water,
 * slicing frames at the water's height and integrating between neighbours. BodyFigures hands a
 * body to a BodyRule, whose Solve takes the frames in pairs: Pair gets each frame's record from
 * RecordAt, splits the length where keel or deck crosses the water, and Part adds the pieces to
 * running sums that Solve turns into Figures. The sums and the reference x0 are not cleared
 * between calls, so a BodyRule serves one Solve. HullFigures then combines the Figures of several
 * bodies about common axes.
 */
#pragma once
// The hydrostatics rule in core/README.md ("The hydrostatics rule"), computed straightforwardly
// for one body at a draught and trim, and for several bodies summed as a hull. Plain loops over
// plain data: a body is a list of frames (Y and (X, Z) offsets).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace notes {

// The offsets are read as a closed polygon, the last point joining the first, in either direction.
// Solve gives length only to neighbours whose Y rises, so frames must be listed by ascending Y;
// equal Ys make a step in the shape.
struct Frame {
    double y = 0;
    std::vector<std::pair<double, double>> offsets;  // (X, Z)
};
using Body = std::vector<Frame>;

struct Figures {
    double V = 0, displacement = 0, LCB = 0, VCB = 0, TCB = 0;
    double WPA = 0, LCF = 0, TCF = 0, I_T = 0, I_L = 0;
    double KMT = 0, KML = 0, TPI = 0, MCT = 0;
    // Set only when the waterplane has no area: the area opened per unit fall of the water, or,
    // where it would open from a point, the factor on the square of the fall. They still give LCF
    // and TCF a value.
    double waterplaneFall = 0, waterplanePointFall = 0;
    double minY = 0, maxY = 0, minX = 0, maxX = 0;
    std::vector<std::pair<double, double>> areaCurve;  // (Y, m²), ascending Y
    bool hasWaterline = false;                          // the extents were widened
};

constexpr double kPi = 3.141592653589793;

inline double Lerp(double u, double v, double t) { return u + t * (v - u); }
inline double ClampTo(double x, double lo, double hi)
{
    if (x < lo) return lo;
    if (x > hi) return hi;
    return x;  // NaN stays
}

// A frame's record (item 2).
struct Record {
    // Mx and Mz are area times centroid, so they can be integrated along Y beside A.
    double A = 0, Mx = 0, Mz = 0;
    double rectX = 0, rectZ = 0, halfX = 0, halfZ = 0;
    double centreX = 0, centreZ = 0;
    double B = 0, Bm = 0, Bi = 0, minX = 0, maxX = 0;
    // Growth of B and Bm per unit fall of the water; nonzero only in records drawn from TopLimit.
    double fB = 0, fBm = 0;
};

struct Crossing {
    double x;
    bool rises;
};

// A waterline from its crossings (item 1): B, Bm, Bi (about its centre, or its first crossing
// when narrower than 1e-10), minX, maxX.
struct Waterline {
    double B = 0, Bm = 0, Bi = 0, minX = 0, maxX = 0;
};

inline Waterline SweepWaterline(std::vector<Crossing> c)
{
    Waterline w;
    if (c.empty()) return w;
    std::stable_sort(c.begin(), c.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    const double x1 = c.front().x;
    double N = 0;
    int q = 0;
    for (std::size_t i = 0; i + 1 < c.size(); ++i) {
        // A counter-clockwise outline falls through the water on its left and rises on its right,
        // so a box from -2 to 2 has q 1 between the crossings and B 4; run clockwise it gives -4
        // and the callers turn the sign. Stretches with q 0 are gaps between separate parts.
        q += c[i].rises ? -1 : 1;
        if (q == 0) continue;
        const double wi = c[i + 1].x - c[i].x, mu = (c[i].x + c[i + 1].x) / 2, u = mu - x1;
        w.B += q * wi;
        w.Bm += q * wi * mu;
        N += q * wi * u;
        w.Bi += q * (wi * wi * wi / 12 + u * u * wi);
    }
    // Moves Bi from the first crossing to the waterline's own centre. For the box from -2 to 2, N
    // is 8 and Bi 64 / 12 + 16 = 21.33; less 64 / 4 that leaves 5.33, which is 4³ / 12. A narrower
    // B would make the division magnify rounding.
    if (std::fabs(w.B) > 1e-10) w.Bi -= N * N / w.B;
    w.minX = c.front().x;
    w.maxX = c.back().x;
    return w;
}

// K and T are the lowest and highest Z, Wd the width and m the middle X. b is the height of the
// bands above K and below T where RecordAt blends towards a limit; capping it at half the depth
// keeps the two bands from overlapping.
struct Shape {
    std::vector<double> X, Z;
    double y = 0, K = 0, T = 0, Xlo = 0, Xhi = 0, Wd = 0, m = 0, b = 0;
    bool flat = false;
    explicit Shape(const Frame& f) : y(f.y)
    {
        for (const auto& [x, z] : f.offsets) {
            X.push_back(x);
            Z.push_back(z);
        }
        if (!X.empty()) {
            K = *std::min_element(Z.begin(), Z.end());
            T = *std::max_element(Z.begin(), Z.end());
            Xlo = *std::min_element(X.begin(), X.end());
            Xhi = *std::max_element(X.begin(), X.end());
        }
        Wd = Xhi - Xlo;
        m = (Xlo + Xhi) / 2;
        // Depth is judged against the frame's own coordinates, so a plate at Z 1000 is flat up to
        // a depth of 1e-10. An empty frame keeps its zeros and passes as flat.
        flat = T - K <= 1e-13 * std::max({std::fabs(Xlo), std::fabs(Xhi), std::fabs(K), std::fabs(T)});
        b = flat ? 0 : std::min(0.001, (T - K) / 2);
    }
};

// The cut C(z) (item 1).
struct Cut {
    double A = 0, Mx = 0, Mz = 0;
    bool clockwise = false;
    std::vector<Crossing> crossings;
    Waterline wl;
};

inline Cut CutAt(const Shape& s, double z, bool waterline = true)
{
    Cut cut;
    const std::size_t n = s.X.size();
    std::vector<double> px, pz;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t k1 = (k + 1) % n;
        // Strictly below, so a point on the water counts as above. A cut at K therefore takes
        // nothing, while an infinite z takes the whole outline and leaves no crossings.
        const bool below0 = s.Z[k] < z, below1 = s.Z[k1] < z;
        if (below0) {
            px.push_back(s.X[k]);
            pz.push_back(s.Z[k]);
        }
        if (below0 != below1) {
            double x;
            if (s.Z[k] == z) x = s.X[k];
            else if (s.Z[k1] == z) x = s.X[k1];
            else {
                // Starting from the lower end whichever way the edge runs gives an edge walked
                // both ways the same x, so the two crossings cancel. An edge from (0, 0) to (2, 4)
                // cut at 1 gives 0.5.
                const double xl = below0 ? s.X[k] : s.X[k1], zl = below0 ? s.Z[k] : s.Z[k1];
                const double xu = below0 ? s.X[k1] : s.X[k], zu = below0 ? s.Z[k1] : s.Z[k];
                x = xl + (z - zl) * (xu - xl) / (zu - zl);
            }
            px.push_back(x);
            pz.push_back(z);
            cut.crossings.push_back({x, below0});
        }
    }
    if (px.size() < 3) {
        cut.crossings.clear();
        return cut;
    }
    double S = 0, SX = 0, SZ = 0;
    for (std::size_t j = 0; j < px.size(); ++j) {
        const std::size_t j1 = (j + 1) % px.size();
        const double cr = px[j] * pz[j1] - px[j1] * pz[j];
        S += cr;
        SX += cr * (px[j] + px[j1]);
        SZ += cr * (pz[j] + pz[j1]);
    }
    cut.A = std::fabs(S) / 2;
    if (cut.A > 0) {
        // S is twice the signed area and SX / (3 * S) the centroid, so the sign cancels and both
        // directions give the same moment. A unit square at the origin has S 2 and SX 3: 1 * 3 / 6
        // = 0.5.
        cut.Mx = cut.A * SX / (3 * S);
        cut.Mz = cut.A * SZ / (3 * S);
    }
    cut.clockwise = S < 0;
    const double H = std::min(z, s.T) - s.K;
    const double lo = *std::min_element(px.begin(), px.end()), hi = *std::max_element(px.begin(), px.end());
    const double R = (hi - lo) + std::max(std::fabs(lo), std::fabs(hi));
    const double own = (s.Xhi - s.Xlo + std::max(std::fabs(s.Xlo), std::fabs(s.Xhi))) * H;
    // An area this small beside the cut's own size is rounding, as from a plate folded on itself.
    // When the frame's extents overflow, the limit could be infinite and swallow a real area, so
    // the test is skipped.
    if (std::isfinite(own) && cut.A <= 1e-13 * R * H) cut.A = cut.Mx = cut.Mz = 0;
    if (waterline) {
        cut.wl = SweepWaterline(cut.crossings);
        // Makes a simple outline's B positive whichever way it runs. Once the area is zeroed the
        // direction means nothing, so the sign of B itself decides.
        if (cut.clockwise) {
            cut.wl.B = -cut.wl.B;
            cut.wl.Bm = -cut.wl.Bm;
            cut.wl.Bi = -cut.wl.Bi;
        }
        if (cut.A == 0 && cut.wl.B < 0) {
            cut.wl.B = -cut.wl.B;
            cut.wl.Bm = -cut.wl.Bm;
            cut.wl.Bi = -cut.wl.Bi;
        }
    }
    return cut;
}

// The centre the strips read (item 3).
inline void FormCentre(Record& r)
{
    // The floor of depth squared / 80 makes a sliver's centre slide to the middle of its rectangle
    // as the area vanishes, where a plain division would return noise. DBL_MIN covers a rectangle
    // of no size, which would give 0 / 0.
    const double dz = std::max({r.A, (2 * r.halfZ) * (2 * r.halfZ) / 80, DBL_MIN});
    const double dx = std::max({r.A, (2 * r.halfX) * (2 * r.halfX) / 80, DBL_MIN});
    r.centreZ = r.rectZ + ClampTo((r.Mz - r.A * r.rectZ) / dz, -r.halfZ, r.halfZ);
    r.centreX = r.rectX + ClampTo((r.Mx - r.A * r.rectX) / dx, -r.halfX, r.halfX);
}

inline Record Blend(const Record& p, const Record& q, double t)
{
    Record r;
    r.A = Lerp(p.A, q.A, t);
    // Area and centre both run linearly, so their product is not the straight blend of the
    // moments. With A 1 to 3 and centre 0 to 2, halfway the blend of 0 and 6 is 3, less 0.25 * 2 *
    // 2 leaves 2, which is area 2 at centre 1.
    r.Mx = Lerp(p.Mx, q.Mx, t) - t * (1 - t) * (q.A - p.A) * (q.centreX - p.centreX);
    r.Mz = Lerp(p.Mz, q.Mz, t) - t * (1 - t) * (q.A - p.A) * (q.centreZ - p.centreZ);
    r.rectX = Lerp(p.rectX, q.rectX, t);
    r.rectZ = Lerp(p.rectZ, q.rectZ, t);
    r.halfX = Lerp(p.halfX, q.halfX, t);
    r.halfZ = Lerp(p.halfZ, q.halfZ, t);
    r.centreX = Lerp(p.centreX, q.centreX, t);
    r.centreZ = Lerp(p.centreZ, q.centreZ, t);
    r.B = Lerp(p.B, q.B, t);
    r.Bm = Lerp(p.Bm, q.Bm, t);
    r.Bi = Lerp(p.Bi, q.Bi, t);
    r.minX = Lerp(p.minX, q.minX, t);
    r.maxX = Lerp(p.maxX, q.maxX, t);
    r.fB = Lerp(p.fB, q.fB, t);
    r.fBm = Lerp(p.fBm, q.fBm, t);
    return r;
}

inline Record Under(Record r)
{
    r.B = r.Bm = r.Bi = r.minX = r.maxX = r.fB = r.fBm = 0;
    return r;
}

// One body's calculation; x0 is the body's reference for the waterlines' inertia.
class BodyRule {
public:
    BodyRule(const Body& body, double draught, double trimDegrees, bool waterline = true)
        : d(draught), waterline_(waterline)
    {
        theta = trimDegrees * kPi / 180;
        c = std::cos(theta);
        for (const Frame& f : body) shapes.emplace_back(f);
    }

    // Height of the water at y, tilted about Y 0: draught 2 at 45 degrees of trim stands at 5 at Y
    // 3.
    double W(double y) const { return d + y * std::tan(theta); }

    // Stores a waterline with its Bi moved to the shared axis x0, which the first one wider than
    // 1e-10 sets from its own centre. Records must share one x0 or their Bi could not be summed;
    // Solve takes it out again. With x0 0, a waterline 4 wide centred on 3 gets 5.33 + 4 * 9 =
    // 41.33.
    void SetWaterline(Record& r, const Waterline& w)
    {
        r.B = w.B;
        r.Bm = w.Bm;
        r.Bi = w.Bi;
        r.minX = w.minX;
        r.maxX = w.maxX;
        if (std::fabs(r.B) > 1e-10) {
            if (!haveX0) {
                haveX0 = true;
                x0 = r.Bm / r.B;
            }
            const double e = r.Bm / r.B - x0;
            r.Bi = r.Bi + r.B * e * e;
        }
    }

    Waterline FlatWaterline(const Shape& s) const
    {
        Waterline w;
        w.B = s.Wd;
        w.Bm = s.Wd * s.m;
        w.Bi = s.Wd * s.Wd * s.Wd / 12;
        w.minX = s.Xlo;
        w.maxX = s.Xhi;
        return w;
    }

    // The record of C(z) (z = +inf: W, no waterline).
    Record FromCut(const Shape& s, double z)
    {
        const Cut cut = CutAt(s, z, waterline_);
        Record r;
        r.A = cut.A;
        r.Mx = cut.Mx;
        r.Mz = cut.Mz;
        const double top = std::min(z, s.T);
        r.rectX = s.m;
        r.rectZ = (s.K + top) / 2;
        r.halfX = s.Wd / 2;
        r.halfZ = (top - s.K) / 2;
        if (waterline_ && std::isfinite(z)) SetWaterline(r, cut.wl);
        FormCentre(r);
        return r;
    }

    // The record as the water sinks to K: no area, but the waterline found b higher, since a cut
    // at K has nothing below it. A box keeps its full width here, a vee almost none.
    Record KeelLimit(const Shape& s)
    {
        Record r;
        if (s.flat) {
            r = FromCut(s, s.K + s.b);
            r.B = r.Bm = r.Bi = r.minX = r.maxX = 0;
            if (waterline_) SetWaterline(r, FlatWaterline(s));
        } else {
            r = FromCut(s, s.K + s.b);
        }
        r.A = r.Mx = r.Mz = 0;
        r.rectZ = r.centreZ = s.K;
        r.halfZ = 0;
        r.centreX = r.rectX;
        r.fB = r.fBm = 0;
        return r;
    }

    // The record with the water exactly at T: the whole frame's area, and a deck waterline
    // projected upwards from two cuts just beneath.
    Record TopLimit(const Shape& s)
    {
        const Cut whole = CutAt(s, std::numeric_limits<double>::infinity(), false);
        Record r = FromCut(s, std::numeric_limits<double>::infinity());
        // rect and half sizes of a cut at T: the same as W's.
        r.rectX = s.m;
        r.rectZ = (s.K + s.T) / 2;
        r.halfX = s.Wd / 2;
        r.halfZ = (s.T - s.K) / 2;
        r.B = r.Bm = r.Bi = r.minX = r.maxX = r.fB = r.fBm = 0;
        if (!waterline_) return r;
        if (s.flat) {
            SetWaterline(r, FlatWaterline(s));
            return r;
        }
        const double h1 = s.T - s.b, h2 = s.T - s.b / 2;
        std::vector<Crossing> c1 = CutAt(s, h1).crossings, c2 = CutAt(s, h2).crossings;
        auto byX = [](const Crossing& a, const Crossing& b) { return a.x < b.x; };
        std::stable_sort(c1.begin(), c1.end(), byX);
        std::stable_sort(c2.begin(), c2.end(), byX);
        // Crossings are paired by rank, so they must agree in number and direction; otherwise the
        // upper cut is used as it stands. h2 > h1 fails when b is lost in the rounding of T, and
        // so guards the division below.
        bool alike = h2 > h1 && c1.size() == c2.size();
        for (std::size_t i = 0; alike && i < c1.size(); ++i) alike = c1[i].rises == c2[i].rises;
        if (alike)
            for (std::size_t i = 0; i < c2.size(); ++i) {
                // T lies as far above h2 as h2 above h1, so each crossing repeats its last step.
                // An apex-up triangle 4 wide and 2 deep has its right crossing at 0.001, then
                // 0.0005, which leads to 0. The max keeps neighbours from changing places.
                c2[i].x = c2[i].x + (c2[i].x - c1[i].x) * (s.T - h2) / (h2 - h1);
                if (i > 0) c2[i].x = std::max(c2[i].x, c2[i - 1].x);
            }
        auto signs = [&](Waterline w) {
            if (whole.clockwise) {
                w.B = -w.B;
                w.Bm = -w.Bm;
                w.Bi = -w.Bi;
            }
            if (whole.A == 0 && w.B < 0) {
                w.B = -w.B;
                w.Bm = -w.Bm;
                w.Bi = -w.Bi;
            }
            return w;
        };
        const Waterline deck = signs(SweepWaterline(c2)), below = signs(SweepWaterline(c1));
        SetWaterline(r, deck);
        if (s.b > 0 && std::fabs(below.B) > 1e-13 * std::max(std::fabs(below.minX), std::fabs(below.maxX))) {
            // For that triangle the width is 0.002 at b below the apex and 0 at it, so fB is 0.002
            // / 0.001 = 2.
            r.fB = (below.B - deck.B) / s.b;
            r.fBm = (below.Bm - deck.Bm) / s.b;
        }
        return r;
    }

    enum State { Dry, Pierces, Submerged };
    State StateAt(const Shape& s, double w) const
    {
        // Water level with K is Dry, but level with T still Pierces, so a deck just awash has a
        // waterplane.
        if (w <= s.K) return Dry;
        if (w > s.T) return Submerged;
        return Pierces;
    }

    Record RecordAt(const Shape& s, double w)
    {
        switch (StateAt(s, w)) {
        case Dry:
            return Record{};
        case Submerged: {
            Record r = FromCut(s, std::numeric_limits<double>::infinity());
            r.B = r.Bm = r.Bi = r.minX = r.maxX = r.fB = r.fBm = 0;
            return r;
        }
        case Pierces:
            break;
        }
        if (s.flat) return TopLimit(s);
        // Near the keel the record runs straight from KeelLimit to the cut at K + b, so there is
        // no jump at the band's edge. With K 0 and b 0.001, water at 0.00025 gives t 0.25. The
        // band under T mirrors this from TopLimit.
        if (w < s.K + s.b) return Blend(KeelLimit(s), FromCut(s, s.K + s.b), (w - s.K) / s.b);
        if (w == s.T) return TopLimit(s);
        if (w > s.T - s.b) return Blend(TopLimit(s), FromCut(s, s.T - s.b), (s.T - w) / s.b);
        return FromCut(s, w);
    }

    // One end of a part. A frame stays where it is, so its dY is 0; a split slides along Y by dY
    // per unit fall, and its waterline changes by rB and rBm.
    struct End {
        Record r;
        double y;
        double dY = 0, rB = 0, rBm = 0;  // motion as the water falls
    };

    // The area curve (item 8): points added where one is add to it.
    std::vector<std::pair<double, double>> curve;
    void Put(double y, double v)
    {
        for (auto& p : curve)
            if (p.first == y) {
                p.second += v;
                return;
            }
        curve.push_back({y, v});
    }
    bool wetSeen = false, pending = false;
    double firstWetY = 0, pendY = 0, pendA = 0;
    // The far end is held back in pendY and pendA, because only the next part, or the end of
    // Solve, shows whether the curve goes on or drops to zero there. The first point sits 1e-10
    // inside to leave firstWetY free for a zero. A box of area 8 from 0 to 10 becomes 0 at 0, 8
    // just inside, 8 at 5, 8 just before 10, and 0 at 10.
    void CurvePart(double Ya, double Yb, double Aa, double Ab)
    {
        if (!(Aa + Ab > 0)) return;
        if (!wetSeen) {
            wetSeen = true;
            firstWetY = Ya;
            Put(Ya + 1e-10, Aa);
        } else {
            if (pending) Put(pendY, pendA);
            if (!(pending && Ya == pendY)) Put(Ya, Aa);
        }
        const double mid = (Ya + Yb) / 2;
        if (mid > Ya && mid < Yb) Put(mid, (Aa + Ab) / 2);
        pending = true;
        pendY = Yb;
        pendA = Ab;
    }

    void Part(const End& a, const End& b)
    {
        const double Ya = a.y, Yb = b.y, h = Yb - Ya;
        const Record &ra = a.r, &rb = b.r;
        if (h > 0) CurvePart(Ya, Yb, ra.A, rb.A);  // a part of no length puts no point
        if (h > 0) {
            const double v = h * (ra.A + rb.A) / 2;
            V += v;
            // Exact for area and Y both linear: A 8 from 0 to 10 gives 10 / 6 * (80 + 160) = 400,
            // the volume 80 at Y 5.
            AY += h / 6 * (ra.A * (2 * Ya + Yb) + rb.A * (Ya + 2 * Yb));
            const double loZ = std::min(ra.rectZ - ra.halfZ, rb.rectZ - rb.halfZ);
            const double hiZ = std::max(ra.rectZ + ra.halfZ, rb.rectZ + rb.halfZ);
            const double loX = std::min(ra.rectX - ra.halfX, rb.rectX - rb.halfX);
            const double hiX = std::max(ra.rectX + ra.halfX, rb.rectX + rb.halfX);
            // The second term is the integral of Blend's correction: over length 6, A 1 to 3 with
            // centre 0 to 2 gives 18 - 4 = 14. The clamp holds the volume's centre within the
            // height of the two rectangles.
            AZ += ClampTo(h * (ra.Mz + rb.Mz) / 2 + h / 6 * (ra.A - rb.A) * (rb.centreZ - ra.centreZ), v * loZ,
                          v * hiZ);
            AX += ClampTo(h * (ra.Mx + rb.Mx) / 2 + h / 6 * (ra.A - rb.A) * (rb.centreX - ra.centreX), v * loX,
                          v * hiX);
            IB += h * (ra.B + rb.B) / 2;
            IBY += h / 6 * (ra.B * (2 * Ya + Yb) + rb.B * (Ya + 2 * Yb));
            IBY2 += h / 12 * (ra.B * (3 * Ya * Ya + 2 * Ya * Yb + Yb * Yb) + rb.B * (Ya * Ya + 2 * Ya * Yb + 3 * Yb * Yb));
            IBm += h * (ra.Bm + rb.Bm) / 2;
            IBi += h * (ra.Bi + rb.Bi) / 2;
            IfB += h * (ra.fB + rb.fB) / 2;
            IfBm += h * (ra.fBm + rb.fBm) / 2;
            IfBY += h / 6 * (ra.fB * (2 * Ya + Yb) + rb.fB * (Ya + 2 * Yb));
            // The scale against which Solve judges whether IB is a real waterplane or rounding.
            bound += h * std::max({std::fabs(ra.minX), std::fabs(ra.maxX), std::fabs(rb.minX), std::fabs(rb.maxX)});
            // An end adds its X only if it has width, but Y widens at both ends, so a waterplane
            // tapering to a point reaches its tip. Y / c measures along the inclined plane.
            if (ra.B > 1e-6 || rb.B > 1e-6) {
                Widen(minY, maxY, haveY, Ya / c, Yb / c);
                if (ra.B > 1e-6) Widen(minX, maxX, haveX, ra.minX, ra.maxX);
                if (rb.B > 1e-6) Widen(minX, maxX, haveX, rb.minX, rb.maxX);
            }
            return;
        }
        if (h < 0) return;
        // The ends coincide now and part at speed g as the water falls. With width, area opens at
        // g times the mean width; without, the width has to grow as well, so its rates feed the
        // point figure.
        const double g = b.dY - a.dY;
        if (!(g > 0)) return;
        const double reach = std::max({std::fabs(ra.minX), std::fabs(ra.maxX), std::fabs(rb.minX), std::fabs(rb.maxX)});
        if (std::fabs((ra.B + rb.B) / 2) > 1e-13 * reach) {
            IfB += g * (ra.B + rb.B) / 2;
            IfBY += g * (ra.B + rb.B) / 2 * Ya;
            IfBm += g * (ra.Bm + rb.Bm) / 2;
        } else {
            const double p = g * (a.rB + b.rB) / 2;
            P += p;
            PY += p * Ya;
            PBm += g * (a.rBm + b.rBm) / 2;
        }
    }

    static void Widen(double& lo, double& hi, bool& have, double a, double b)
    {
        if (!have) {
            lo = a;
            hi = b;
            have = true;
            return;
        }
        lo = std::min(lo, a);
        hi = std::max(hi, b);
    }

    // The fraction of the way at which a straight run from u to v reaches zero: 1 to -3 gives
    // 0.25. Equal ends give 0 instead of dividing by zero.
    static double At(double u, double v) { return u == v ? 0 : u / (u - v); }
    static double Rate(double x) { return x == 0 ? 0 : 1 / x; }

    // The area one frame contributes where the deck meets the water. A frame not submerged and
    // wider than its neighbour counts only partly as filled to the deck: width 4 beside 1 gives k
    // 0.25, so a wet area of 2 and a whole of 8 carry 3.5. The centre is formed again because area
    // and moments changed.
    Record TopCarry(const Shape& s, const Shape& other, const Record& R, const Record& LT, State st)
    {
        if (st == Submerged) return LT;
        const double k = s.Wd <= other.Wd ? 1 : other.Wd / s.Wd;
        Record M = LT;
        M.A = Lerp(R.A, LT.A, k);
        M.Mx = Lerp(R.Mx, LT.Mx, k);
        M.Mz = Lerp(R.Mz, LT.Mz, k);
        FormCentre(M);
        return M;
    }

    void Pair(const Shape& s0, const Shape& s1)
    {
        const double Y0 = s0.y, Y1 = s1.y, len = Y1 - Y0;
        const double w0 = W(Y0), w1 = W(Y1);
        const State st0 = StateAt(s0, w0), st1 = StateAt(s1, w1);
        if (st0 == Dry && st1 == Dry) return;
        const Record R0 = RecordAt(s0, w0), R1 = RecordAt(s1, w1);
        const double tK = At(s0.K - w0, s1.K - w1), tT = At(w0 - s0.T, w1 - s1.T);
        auto Yof = [&](double t) { return Y0 + t * len; };
        const End e0{R0, Y0, 0, R0.fB, R0.fBm}, e1{R1, Y1, 0, R1.fB, R1.fBm};
        auto keelSplit = [&](double t, double dtOverride, bool useOverride) {
            const Record p = KeelLimit(s0), q = KeelLimit(s1);
            const double dt = useOverride ? dtOverride : Rate((s0.K - w0) - (s1.K - w1));
            return End{Blend(p, q, t), Yof(t), len * dt, dt * (q.B - p.B), dt * (q.Bm - p.Bm)};
        };
        // Falling water lowers w - T at both frames alike, hence the minus; it raises K - w, so
        // keelSplit's own rate has none.
        auto topDt = [&] { return -Rate((w0 - s0.T) - (w1 - s1.T)); };
        auto topSplit = [&](double t) {
            const Record L0 = TopLimit(s0), L1 = TopLimit(s1);
            const Record M0 = TopCarry(s0, s1, R0, L0, st0), M1 = TopCarry(s1, s0, R1, L1, st1);
            const double dt = topDt();
            return End{Blend(M0, M1, t), Yof(t), len * dt, dt * (L1.B - L0.B), dt * (L1.Bm - L0.Bm)};
        };
        auto under = [](End e) {
            e.r = Under(e.r);
            e.rB = e.rBm = 0;
            return e;
        };
        if ((st0 == Pierces && st1 == Pierces) || (st0 == Submerged && st1 == Submerged)) {
            Part(e0, e1);
        } else if (st0 == Pierces && st1 == Dry) {
            Part(e0, keelSplit(tK, 0, false));
        } else if (st0 == Dry && st1 == Pierces) {
            Part(keelSplit(tK, 0, false), e1);
        } else if (st0 == Pierces && st1 == Submerged) {
            // Both parts meet at S with the same area, but only the piercing side gets its
            // waterline; the submerged side takes the copy without one.
            const End S = topSplit(tT);
            Part(e0, S);
            Part(under(S), e1);
        } else if (st0 == Submerged && st1 == Pierces) {
            const End S = topSplit(tT);
            Part(e0, under(S));
            Part(S, e1);
        } else if (st0 == Submerged && st1 == Dry) {
            // K is not above T, so the deck crossing should come first from the submerged end. If
            // rounding swaps them, the keel split is held at the deck split and moves with it,
            // giving a part of no length that opens nothing.
            const bool held = tK < tT;
            const double tk = held ? tT : tK;
            const End S = topSplit(tT);
            Part(e0, under(S));
            Part(S, keelSplit(tk, topDt(), held));
        } else {  // dry, submerged
            const bool held = tK > tT;
            const double tk = held ? tT : tK;
            const End S = topSplit(tT);
            Part(keelSplit(tk, topDt(), held), S);
            Part(under(S), e1);
        }
    }

    Figures Solve(double rho, double ap, double fp)
    {
        bool firstLength = true;
        std::size_t lastLength = shapes.size();
        for (std::size_t i = 0; i + 1 < shapes.size(); ++i)
            if (shapes[i].y < shapes[i + 1].y) lastLength = i;
        for (std::size_t i = 0; i + 1 < shapes.size(); ++i) {
            const Shape &s0 = shapes[i], &s1 = shapes[i + 1];
            if (s0.y < s1.y) {
                // A dry length still puts zeros on the curve: at its middle, and just inside its
                // outer end when it is the body's first or last length.
                if (StateAt(s0, W(s0.y)) == Dry && StateAt(s1, W(s1.y)) == Dry) {
                    Put((s0.y + s1.y) / 2, 0);
                    if (firstLength) Put(s0.y + 1e-10, 0);
                    if (i == lastLength) Put(s1.y - 1e-10, 0);
                }
                firstLength = false;
                Pair(s0, s1);
            } else if (s0.y == s1.y && (i == 0 || shapes[i - 1].y < s0.y)) {
                // A run of frames at one Y: its last frame and whether a greater Y follows.
                std::size_t j = i + 1;
                while (j + 1 < shapes.size() && shapes[j + 1].y == s0.y) ++j;
                // After a wet part that ends at the run.
                if (pending && pendY == s0.y && j + 1 < shapes.size() && shapes[j + 1].y > s0.y) {
                    // Shows the step as a jump: the area before it is closed just short of this Y,
                    // and the held point takes the run's last frame, from which the next length
                    // starts.
                    Put(s0.y - 1e-10, pendA);
                    pendA = RecordAt(shapes[j], W(shapes[j].y)).A;
                }
            }
        }
        if (pending) {
            Put(pendY - 1e-10, pendA);
            Put(firstWetY, 0);
            Put(pendY, 0);
        }
        std::sort(curve.begin(), curve.end());
        // Clearing a rounding-sized IB sends the choice below to the fall rates; otherwise LCF and
        // TCF would be quotients of noise.
        if (std::isfinite(bound) && std::fabs(IB) <= 1e-13 * bound) IB = IBY = IBY2 = IBm = IBi = 0;
        Figures f;
        f.V = V;
        f.displacement = V * rho;
        f.LCB = V > 0 ? AY / V : 0;
        f.VCB = V != 0 ? AZ / V : 0;
        f.TCB = V != 0 ? AX / V : 0;
        if (IB != 0) {
            f.WPA = IB / c;
            f.LCF = IBY / IB;
            f.TCF = IBm / IB;
            f.I_T = std::max(0.0, IBi / c - (f.TCF - x0) * (f.TCF - x0) * f.WPA);
            // Along the inclined plane both distance and length are Y / c, so the second moment
            // takes c three times and the area once. The max stops rounding from leaving a
            // negative inertia.
            f.I_L = std::max(0.0, IBY2 / (c * c * c) - (f.LCF / c) * (f.LCF / c) * f.WPA);
        } else if (IfB > 0) {
            f.LCF = IfBY / IfB;
            f.TCF = IfBm / IfB;
            f.waterplaneFall = IfB / c;
        } else if (P > 0) {
            f.LCF = PY / P;
            f.TCF = PBm / P;
            f.waterplanePointFall = P;
        }
        f.TPI = rho * f.WPA / 100;
        if (V != 0) {
            f.KMT = f.I_T / V + f.VCB;
            f.KML = f.I_L / V + f.VCB;
        }
        f.MCT = fp == ap ? 0 : rho * f.I_L / (100 * (fp - ap));
        f.minY = minY;
        f.maxY = maxY;
        f.minX = minX;
        f.maxX = maxX;
        f.areaCurve = curve;
        f.hasWaterline = haveY;
        return f;
    }

    double x0 = 0;

private:
    double d, theta = 0, c = 1;
    bool waterline_ = true;
    std::vector<Shape> shapes;
    bool haveX0 = false;
    double V = 0, AY = 0, AZ = 0, AX = 0;
    double IB = 0, IBY = 0, IBY2 = 0, IBm = 0, IBi = 0, IfB = 0, IfBm = 0, IfBY = 0;
    double P = 0, PY = 0, PBm = 0, bound = 0;
    double minY = 0, maxY = 0, minX = 0, maxX = 0;
    bool haveY = false, haveX = false;
};

// One body's figures at draught and trim (degrees), density rho, perpendiculars ap and fp.
inline Figures BodyFigures(const Body& body, double draught, double trimDegrees, double rho = 1, double ap = 0,
                           double fp = 0)
{
    // With ap equal to fp, as by default, MCT is 0; HullFigures leaves them so and works out its
    // own.
    BodyRule rule(body, draught, trimDegrees);
    return rule.Solve(rho, ap, fp);
}

// The hull's sums of its bodies (item 7, last step): volume, centres and waterplane; MCT 1cm
// over the marks' span aft to fwd, or the waterline's length when they coincide.
inline Figures HullFigures(const std::vector<Body>& bodies, double draught, double trimDegrees, double rho,
                           double aftMark = 0, double fwdMark = 0)
{
    const double c = std::cos(trimDegrees * kPi / 180);
    std::vector<Figures> fs;
    for (const Body& b : bodies) fs.push_back(BodyFigures(b, draught, trimDegrees, rho));
    Figures h;
    double VL = 0, VV = 0, VT = 0, WL = 0, WT = 0, sumIL = 0, sumIT = 0, x0 = 0;
    bool haveX0 = false;
    for (const Figures& f : fs)
        if (f.WPA != 0 && !haveX0) {
            haveX0 = true;
            x0 = f.TCF;
        }
    for (const Figures& f : fs) {
        h.V += f.V;
        VL += f.V * f.LCB;
        VV += f.V * f.VCB;
        VT += f.V * f.TCB;
        h.WPA += f.WPA;
        WL += f.WPA * f.LCF;
        WT += f.WPA * f.TCF;
        sumIL += f.I_L + (f.LCF / c) * (f.LCF / c) * f.WPA;
        // Inertias are moved to one axis before summing, and from there to the joint centre. Two
        // bodies of WPA 10 and I_T 5 at TCF -3 and 3 have x0 -3 and sum 5 + 5 + 360 = 370; less 9
        // * 20 that leaves 190, which is 10 + 2 * 90.
        sumIT += f.I_T + (f.TCF - x0) * (f.TCF - x0) * f.WPA;
    }
    h.displacement = h.V * rho;
    if (h.V > 0) h.LCB = VL / h.V;
    if (h.V != 0) {
        h.VCB = VV / h.V;
        h.TCB = VT / h.V;
    }
    if (h.WPA != 0) {
        h.LCF = WL / h.WPA;
        h.TCF = WT / h.WPA;
        h.I_L = std::max(0.0, sumIL - (h.LCF / c) * (h.LCF / c) * h.WPA);
        h.I_T = std::max(0.0, sumIT - (h.TCF - x0) * (h.TCF - x0) * h.WPA);
    } else {
        // The centre the waterplane has just below: the bodies' waterplane rates, else their
        // point rates, weigh their LCF and TCF.
        double fall = 0, fallL = 0, fallT = 0, point = 0, pointL = 0, pointT = 0;
        for (const Figures& f : fs) {
            fall += f.waterplaneFall;
            fallL += f.waterplaneFall * f.LCF;
            fallT += f.waterplaneFall * f.TCF;
            point += f.waterplanePointFall;
            pointL += f.waterplanePointFall * f.LCF;
            pointT += f.waterplanePointFall * f.TCF;
        }
        h.waterplaneFall = fall;
        // Area opening along a line grows with the fall, from a point only with its square, so one
        // body with a line rate outranks the point rates.
        h.waterplanePointFall = fall > 0 ? 0 : point;
        if (fall > 0) {
            h.LCF = fallL / fall;
            h.TCF = fallT / fall;
        } else if (point > 0) {
            h.LCF = pointL / point;
            h.TCF = pointT / point;
        }
    }
    h.TPI = rho * h.WPA / 100;
    if (h.V != 0) {
        h.KMT = h.I_T / h.V + h.VCB;
        h.KML = h.I_L / h.V + h.VCB;
    }
    for (const Figures& f : fs)
        if (f.hasWaterline) {
            // Only bodies with a waterline count, or the zeros of a submerged one would stretch
            // the extents to the origin.
            if (!h.hasWaterline) {
                h.minY = f.minY;
                h.maxY = f.maxY;
                h.minX = f.minX;
                h.maxX = f.maxX;
                h.hasWaterline = true;
            }
            h.minY = std::min(h.minY, f.minY);
            h.maxY = std::max(h.maxY, f.maxY);
            h.minX = std::min(h.minX, f.minX);
            h.maxX = std::max(h.maxX, f.maxX);
        }
    // The extents already run along the inclined plane. With no waterline both are 0, so the span
    // is 0 and MCT stays 0.
    const double span = fwdMark != aftMark ? fwdMark - aftMark : h.maxY - h.minY;
    h.MCT = span == 0 ? 0 : rho * h.I_L / (100 * span);
    return h;
}

}  // namespace notes
