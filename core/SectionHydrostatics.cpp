// Cutting a frame at a waterline height.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/ImmersedSection.h"
#include "core/Section.h"

namespace core {

namespace {

// Segment a -> b crosses height z when one end lies strictly below it and the other at or
// above it. Offsets at the height count as above, as the cut drops them: an outline that
// only touches the waterline (a vertex, or an edge lying in it) is not cut there, and the
// cut at a vertex's height is the limit of the cuts just below it.
inline bool Crosses(double a, double b, double z)
{
    return (a < z) != (b < z);
}

// Taken from the lower end, so that an edge gives the same crossing whichever way it runs:
// an outline that goes up an edge and back down it (a plate) encloses nothing.
inline double XAt(double x0, double z0, double x1, double z1, double z)
{
    if (z0 == z)
        return x0;
    if (z1 == z)
        return x1;
    if (z1 < z0)
        return x1 + (z - z1) * (x0 - x1) / (z0 - z1);
    return x0 + (z - z0) * (x1 - x0) / (z1 - z0);
}

// The offset after k of n, the first after the last: the outline is closed.
inline OffsetIndex NextAround(OffsetIndex k, std::size_t n)
{
    return k.Next().Below(n) ? k.Next() : OffsetIndex{0};
}

// Crossings of one cut; most frames cross a few times only.
template <class T = double>
class CrossingList {
public:
    void Add(T x)
    {
        if (count_ < kInline)
            inline_[count_] = x;
        else {
            if (count_ == kInline)
                more_.assign(inline_, inline_ + kInline);
            more_.push_back(x);
        }
        ++count_;
    }
    std::size_t Size() const { return count_; }
    T* Data() { return count_ <= kInline ? inline_ : more_.data(); }

private:
    static constexpr std::size_t kInline = 16;
    T inline_[kInline];
    std::vector<T> more_;
    std::size_t count_ = 0;
};

}  // namespace

bool SectionShape::IsWithinTolerance(double a, double b, double tol)
{
    return std::fabs(a - b) < tol;
}

bool SectionShape::CrossesWaterline(OffsetIndex k, double z) const
{
    const std::size_t n = std::min(X.size(), Z.size());
    if (!k.Below(n))
        return false;
    return Crosses(GetZ(k), GetZ(NextAround(k, n)), z);
}

double SectionShape::GetXAtWaterline(OffsetIndex k, double z) const
{
    const std::size_t n = std::min(X.size(), Z.size());
    if (!k.Below(n))
        return 0;
    const OffsetIndex next = NextAround(k, n);
    return XAt(GetX(k), GetZ(k), GetX(next), GetZ(next), z);
}

namespace {

// The shoelace sums of a polygon given point by point, closed from its last point to its
// first: S = sum of cross_k, SX = sum of cross_k (x_k + x_k+1), SZ likewise with z. Each
// sum runs in two halves so that the additions need not wait on one another.
struct Shoelace {
    double s[2] = {0, 0}, sx[2] = {0, 0}, sz[2] = {0, 0};
    double x0 = 0, z0 = 0, px = 0, pz = 0;
    std::size_t count = 0;

    void Edge(int h, double xa, double za, double xb, double zb)
    {
        const double c = xa * zb - xb * za;
        s[h] += c;
        sx[h] += c * (xa + xb);
        sz[h] += c * (za + zb);
    }
    void Add(double x, double z)
    {
        if (count++ == 0) {
            x0 = x;
            z0 = z;
        } else {
            Edge(0, px, pz, x, z);
        }
        px = x;
        pz = z;
    }
    void Close()
    {
        if (count > 0)
            Edge(1, px, pz, x0, z0);
    }
    double S() const { return s[0] + s[1]; }
    double SX() const { return sx[0] + sx[1]; }
    double SZ() const { return sz[0] + sz[1]; }
};

// Two doubles side by side, for two edges at once (plain code where there is no SIMD).
typedef double Pair __attribute__((vector_size(16)));

inline Pair LoadPair(const double* p)
{
    Pair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The offsets of a frame as the cut reads them; its cut gives the waterline too.
struct Offsets {
    static constexpr bool kWaterline = true;
    const double* x;
    const double* z;
    double X(std::size_t k) const { return x[k]; }
    double Z(std::size_t k) const { return z[k]; }
    Pair Xs(std::size_t k) const { return LoadPair(x + k); }
    Pair Zs(std::size_t k) const { return LoadPair(z + k); }
};

// The points of the straight loft at t between two outlines of as many points, each made
// as the cut reads it.
struct LoftedOffsets {
    static constexpr bool kWaterline = true;
    const double* x0;
    const double* z0;
    const double* x1;
    const double* z1;
    double t;
    double X(std::size_t k) const { return x0[k] + t * (x1[k] - x0[k]); }
    double Z(std::size_t k) const { return z0[k] + t * (z1[k] - z0[k]); }
    Pair Xs(std::size_t k) const
    {
        const Pair a = LoadPair(x0 + k);
        return a + t * (LoadPair(x1 + k) - a);
    }
    Pair Zs(std::size_t k) const
    {
        const Pair a = LoadPair(z0 + k);
        return a + t * (LoadPair(z1 + k) - a);
    }
};

// The points of the loft halfway between two outlines, twice as far from the origin: the
// sums of the two outlines' points.
struct DoubledMiddle {
    static constexpr bool kWaterline = true;
    const double* x0;
    const double* z0;
    const double* x1;
    const double* z1;
    double X(std::size_t k) const { return x0[k] + x1[k]; }
    double Z(std::size_t k) const { return z0[k] + z1[k]; }
    Pair Xs(std::size_t k) const { return LoadPair(x0 + k) + LoadPair(x1 + k); }
    Pair Zs(std::size_t k) const { return LoadPair(z0 + k) + LoadPair(z1 + k); }
};

// The edges of the run of offsets below w that starts at offset k, added to the sums;
// returns the run's last offset. Kept apart from the cut, so that its sums stay in
// registers; several edges at a time.
template <class Points>
[[gnu::noinline]] std::size_t AddRunBelow(const Points& p, std::size_t k, std::size_t n, double w, double sums[3])
{
    Pair s = {0, 0}, sx = {0, 0}, sz = {0, 0};
    Pair t = {0, 0}, tx = {0, 0}, tz = {0, 0};
    const Pair wl = {w, w};
    // Four edges at a time in two sets of sums, then two.
    while (k + 4 < n) {
        const Pair z1 = p.Zs(k + 1), z3 = p.Zs(k + 3);
        const auto below = (z1 < wl) & (z3 < wl);
        if (!(below[0] & below[1]))
            break;
        const Pair x0 = p.Xs(k), x1 = p.Xs(k + 1), z0 = p.Zs(k);
        const Pair x2 = p.Xs(k + 2), x3 = p.Xs(k + 3), z2 = p.Zs(k + 2);
        const Pair c = x0 * z1 - x1 * z0;
        const Pair d = x2 * z3 - x3 * z2;
        s += c;
        t += d;
        sx += c * (x0 + x1);
        tx += d * (x2 + x3);
        sz += c * (z0 + z1);
        tz += d * (z2 + z3);
        k += 4;
    }
    s += t;
    sx += tx;
    sz += tz;
    while (k + 2 < n) {
        const Pair z1 = p.Zs(k + 1);
        const auto below = z1 < wl;
        if (!(below[0] & below[1]))
            break;
        const Pair x0 = p.Xs(k), x1 = p.Xs(k + 1), z0 = p.Zs(k);
        const Pair c = x0 * z1 - x1 * z0;
        s += c;
        sx += c * (x0 + x1);
        sz += c * (z0 + z1);
        k += 2;
    }
    double s0 = s[0] + s[1], sx0 = sx[0] + sx[1], sz0 = sz[0] + sz[1];
    if (k + 1 < n && p.Z(k + 1) < w) {
        const double xa = p.X(k), za = p.Z(k), xb = p.X(k + 1), zb = p.Z(k + 1);
        const double c = xa * zb - xb * za;
        s0 += c;
        sx0 += c * (xa + xb);
        sz0 += c * (za + zb);
        ++k;
    }
    sums[0] += s0;
    sums[1] += sx0;
    sums[2] += sz0;
    return k;
}

// The last offset of the run on or above w that starts at offset k, looked at four at a
// time.
template <class Points>
[[gnu::noinline]] std::size_t SkipRunAbove(const Points& p, std::size_t k, std::size_t n, double w)
{
    const Pair wl = {w, w};
    while (k + 4 < n) {
        const auto above = (p.Zs(k + 1) >= wl) & (p.Zs(k + 3) >= wl);
        if (!(above[0] & above[1]))
            break;
        k += 4;
    }
    while (k + 1 < n && !(p.Z(k + 1) < w))
        ++k;
    return k;
}

// Where the outline passes the waterline, and whether it rises there.
struct Crossing {
    double x;
    bool rises;
};

// The waterline of a cut from its crossings (reordered here): each stretch between two
// crossings counted as often as the outline winds round it anticlockwise, which is the
// growth of the immersed outline's signed area with the height of the cut; the second
// moment about X = 0 (Settle takes it to the waterline's centre).
void Waterline(Crossing* c, std::size_t nc, ImmersedSection& r)
{
    r.crossings = static_cast<std::int32_t>(nc);
    // In order across the frame, so that the stretches do not depend on where or in which
    // direction the outline starts.
    std::sort(c, c + nc, [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    if (nc > 0) {
        r.waterlineMinX = c[0].x;
        r.waterlineMaxX = c[nc - 1].x;
    }
    double winding = 0;
    for (std::size_t i = 0; i + 1 < nc; ++i) {
        // From the left, a falling edge is passed into the outline, a rising one out of it.
        winding += c[i].rises ? -1 : 1;
        if (winding == 0)
            continue;
        const double width = c[i + 1].x - c[i].x;
        const double mid = (c[i + 1].x + c[i].x) * 0.5;
        r.waterlineBreadth += winding * width;
        r.breadthMoment += winding * mid * width;
        r.breadthInertia += winding * (width * width * width * (1.0 / 12) + mid * mid * width);
    }
}

// The area and centroid of a cut from the shoelace sums of its immersed outline of count
// points; its waterline taken the same way round as its area.
void Settle(double sum, double sx, double sz, std::size_t count, ImmersedSection& r)
{
    if (count < 3) {
        r = ImmersedSection();
        return;
    }
    r.area = std::fabs(sum * 0.5);
    if (r.area > 0) {
        r.centroidX = sx / (3 * sum);
        r.centroidZ = sz / (3 * sum);
    }
    r.clockwise = !(sum >= 0);
    if (r.clockwise) {
        r.waterlineBreadth = -r.waterlineBreadth;
        r.breadthMoment = -r.breadthMoment;
        r.breadthInertia = -r.breadthInertia;
    }
    const double centre = std::fabs(r.waterlineBreadth) > 1e-10 ? r.breadthMoment / r.waterlineBreadth : 0.0;
    r.breadthInertia -= centre * centre * r.waterlineBreadth;
}

// Cuts the outline (x, z) of n offsets at height w in one pass: the immersed outline runs
// through the offsets below w and the crossing points, in outline order. Its points also
// go to xs and zs when given.
template <class Points>
void Cut(const Points& p, std::size_t n, double w, ImmersedSection& r, std::vector<double>* xs,
         std::vector<double>* zs)
{
    r = ImmersedSection();
    r.waterlineZ = w;
    Shoelace poly;
    CrossingList<Crossing> crossings;
    double runs[3] = {0, 0, 0};
    std::size_t k = 0;
    while (k < n) {
        if (p.Z(k) < w) {
            const std::size_t first = k;
            poly.Add(p.X(k), p.Z(k));
            k = AddRunBelow(p, k, n, w, runs);
            poly.count += k - first;
            poly.px = p.X(k);
            poly.pz = p.Z(k);
            if (xs)
                for (std::size_t i = first; i <= k; ++i) {
                    xs->push_back(p.X(i));
                    zs->push_back(p.Z(i));
                }
        } else {
            // Offsets on or above it drop out.
            k = SkipRunAbove(p, k, n, w);
        }
        // The segment from offset k to the next, which may cross.
        const std::size_t j = k + 1 < n ? k + 1 : 0;
        const double zk = p.Z(k), zj = p.Z(j);
        if (Crosses(zk, zj, w)) {
            const double cx = XAt(p.X(k), zk, p.X(j), zj, w);
            poly.Add(cx, w);
            if (xs) {
                xs->push_back(cx);
                zs->push_back(w);
            }
            if constexpr (Points::kWaterline)
                crossings.Add({cx, zk < w});
        }
        ++k;
    }
    poly.s[1] += runs[0];
    poly.sx[1] += runs[1];
    poly.sz[1] += runs[2];
    poly.Close();
    if constexpr (Points::kWaterline)
        Waterline(crossings.Data(), crossings.Size(), r);
    Settle(poly.S(), poly.SX(), poly.SZ(), poly.count, r);
}

}  // namespace

bool SectionShape::ClipAtWaterline(double z, ImmersedSection& r, std::vector<double>& xs,
                              std::vector<double>& zs) const
{
    const std::size_t n = std::min(X.size(), Z.size());
    xs.clear();
    zs.clear();
    xs.reserve(2 * n);
    zs.reserve(2 * n);
    Cut(Offsets{X.data(), Z.data()}, n, z, r, &xs, &zs);
    return true;
}

void SectionShape::CutAtWaterline(double z, ImmersedSection& r) const
{
    Cut(Offsets{X.data(), Z.data()}, std::min(X.size(), Z.size()), z, r, nullptr, nullptr);
}

void PrepareOutline(PreparedOutline& p)
{
    const std::size_t n = std::min(p.x.size(), p.z.size());
    p.s.assign(n + 1, 0.0);
    p.sx.assign(n + 1, 0.0);
    p.sz.assign(n + 1, 0.0);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t j = k + 1 < n ? k + 1 : 0;
        const double c = p.x[k] * p.z[j] - p.x[j] * p.z[k];
        p.s[k + 1] = p.s[k] + c;
        p.sx[k + 1] = p.sx[k] + c * (p.x[k] + p.x[j]);
        p.sz[k + 1] = p.sz[k] + c * (p.z[k] + p.z[j]);
    }
    p.sortedZ.assign(p.z.begin(), p.z.begin() + static_cast<std::ptrdiff_t>(n));
    std::sort(p.sortedZ.begin(), p.sortedZ.end());
    p.chainStart.clear();
    p.chainRises.clear();
    int dir = 0;  // of the chain being grown: 0 while all its edges are level
    for (std::size_t k = 0; k < n; ++k) {
        const double dz = p.z[k + 1 < n ? k + 1 : 0] - p.z[k];
        const int d = dz > 0 ? 1 : dz < 0 ? -1 : 0;
        if (k == 0 || (d != 0 && dir != 0 && d != dir)) {
            p.chainStart.push_back(k);
            p.chainRises.push_back(1);
            dir = d;
        } else if (dir == 0) {
            dir = d;
        }
        if (dir != 0) p.chainRises.back() = dir > 0;
    }
    p.chainStart.push_back(n);
}

void CutPrepared(const PreparedOutline& p, double w, ImmersedSection& r)
{
    r = ImmersedSection();
    r.waterlineZ = w;
    const std::size_t n = p.Size();
    if (n == 0)
        return;
    const double* x = p.x.data();
    const double* z = p.z.data();
    // How many points lie below, and the edges that cross: one at most in each chain, found
    // by halving it.
    const std::size_t below =
        static_cast<std::size_t>(std::lower_bound(p.sortedZ.begin(), p.sortedZ.end(), w) - p.sortedZ.begin());
    CrossingList<> edges;
    if (below > 0 && below < n) {
        for (std::size_t c = 0; c + 1 < p.chainStart.size(); ++c) {
            const std::size_t a = p.chainStart[c], b = p.chainStart[c + 1];  // points a to b (b: n is 0)
            auto zAt = [&](std::size_t i) { return z[i < n ? i : 0]; };
            // Rising: below at a and not at b; falling: the other way round.
            const bool rises = p.chainRises[c] != 0;
            if (rises ? !(zAt(a) < w && !(zAt(b) < w)) : !(!(zAt(a) < w) && zAt(b) < w))
                continue;
            std::size_t lo = a, hi = b;  // the status at lo is a's, at hi b's
            while (hi - lo > 1) {
                const std::size_t mid = lo + (hi - lo) / 2;
                if ((zAt(mid) < w) == (zAt(a) < w))
                    lo = mid;
                else
                    hi = mid;
            }
            edges.Add(static_cast<double>(lo));
        }
    }
    const std::size_t nc = edges.Size();
    if (nc == 0) {
        if (below == n)
            Settle(p.s[n], p.sx[n], p.sz[n], n, r);
        return;
    }
    // Edge k - 1 was listed as k's: back in order, the closing edge last.
    double* e = edges.Data();
    std::sort(e, e + nc);
    double s = 0, sx = 0, sz = 0;
    auto edge = [&](double xa, double za, double xb, double zb) {
        const double c = xa * zb - xb * za;
        s += c;
        sx += c * (xa + xb);
        sz += c * (za + zb);
    };
    CrossingList<Crossing> at;
    for (std::size_t i = 0; i < nc; ++i) {
        const std::size_t k = static_cast<std::size_t>(e[i]), j = k + 1 < n ? k + 1 : 0;
        const double cx = XAt(x[k], z[k], x[j], z[j], w);
        at.Add({cx, z[k] < w});
        if (z[k] < w) {
            // Out of the water at this crossing.
            edge(x[k], z[k], cx, w);
            continue;
        }
        // Into the water: to point j, then the edges below it up to the next crossing edge.
        edge(cx, w, x[j], z[j]);
        const std::size_t next = static_cast<std::size_t>(e[i + 1 < nc ? i + 1 : 0]);
        const std::size_t wrap = next >= j ? 0 : n;
        s += p.s[next] - p.s[j] + p.s[wrap];
        sx += p.sx[next] - p.sx[j] + p.sx[wrap];
        sz += p.sz[next] - p.sz[j] + p.sz[wrap];
    }
    // The stretches along the waterline, from each crossing out to the next one in.
    const Crossing* c = at.Data();
    for (std::size_t i = 0; i < nc; ++i) {
        const std::size_t k = static_cast<std::size_t>(e[i]);
        if (z[k] < w)
            edge(c[i].x, w, c[i + 1 < nc ? i + 1 : 0].x, w);
    }
    Waterline(at.Data(), nc, r);
    Settle(s, sx, sz, below + nc, r);
}

void CutLoft(const double* x0, const double* z0, const double* x1, const double* z1, std::size_t n, double t,
             double w, ImmersedSection& r)
{
    if (t != 0.5) {
        Cut(LoftedOffsets{x0, z0, x1, z1, t}, n, w, r, nullptr, nullptr);
        return;
    }
    Cut(DoubledMiddle{x0, z0, x1, z1}, n, 2 * w, r, nullptr, nullptr);
    r.waterlineZ = w;
    r.area *= 0.25;
    r.centroidX *= 0.5;
    r.centroidZ *= 0.5;
    r.waterlineBreadth *= 0.5;
    r.breadthMoment *= 0.25;
    r.breadthInertia *= 0.125;
    r.waterlineMinX *= 0.5;
    r.waterlineMaxX *= 0.5;
}

}  // namespace core
