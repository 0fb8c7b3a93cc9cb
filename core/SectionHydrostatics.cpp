// Cutting a frame at a waterline height. A map of this file, top to bottom:
// - The crossing of an edge and the waterline; a frame's offsets asked one by one.
// - A frame's cut: shoelace sums over runs of offsets below the water, the waterline from
//   its crossings (Waterline), the area and centres (Settle).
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

// The same offsets where only the cut's area and moments are asked for.
struct OffsetsAreaOnly : Offsets {
    static constexpr bool kWaterline = false;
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
// moment about the waterline's own centre, summed about its first crossing so that a frame far
// from X = 0 loses nothing to the square of its distance.
void WaterlineSums(Crossing* c, std::size_t nc, double& breadth, double& moment, double& inertia, double& minX,
                   double& maxX)
{
    // In order across the frame, so that the stretches do not depend on where or in which
    // direction the outline starts.
    if (nc == 2) {
        if (c[1].x < c[0].x)
            std::swap(c[0], c[1]);
    } else {
        std::sort(c, c + nc, [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    }
    if (nc > 0) {
        minX = c[0].x;
        maxX = c[nc - 1].x;
    }
    double winding = 0, near = 0;
    const double origin = nc > 0 ? c[0].x : 0;
    for (std::size_t i = 0; i + 1 < nc; ++i) {
        // From the left, a falling edge is passed into the outline, a rising one out of it.
        winding += c[i].rises ? -1 : 1;
        if (winding == 0)
            continue;
        const double width = c[i + 1].x - c[i].x;
        const double mid = (c[i + 1].x + c[i].x) * 0.5, local = mid - origin;
        breadth += winding * width;
        moment += winding * mid * width;
        near += winding * local * width;
        inertia += winding * (width * width * width * (1.0 / 12) + local * local * width);
    }
    if (std::fabs(breadth) > 1e-10)
        inertia -= near * near / breadth;
}

void Waterline(Crossing* c, std::size_t nc, ImmersedSection& r)
{
    r.crossings = static_cast<std::int32_t>(nc);
    WaterlineSums(c, nc, r.waterlineBreadth, r.breadthMoment, r.breadthInertia, r.waterlineMinX, r.waterlineMaxX);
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

void SectionShape::CutAreaAtWaterline(double z, ImmersedSection& r) const
{
    Cut(OffsetsAreaOnly{{X.data(), Z.data()}}, std::min(X.size(), Z.size()), z, r, nullptr, nullptr);
}

void SectionShape::TopWaterline(double band, bool clockwise, ImmersedSection& r, ImmersedSection* foot) const
{
    r = ImmersedSection();
    const std::size_t n = std::min(X.size(), Z.size());
    const double top = GetMaxZ(), low = top - band, high = top - band * 0.5;
    r.waterlineZ = top;
    CrossingList<Crossing> at[2];
    const Pair lowPair = {low, low};
    for (std::size_t k = 0; k < n; ++k) {
        // Edges wholly below the band's foot, eight at a time.
        while (k + 9 < n) {
            const auto below = (LoadPair(&Z[k]) < lowPair) & (LoadPair(&Z[k + 2]) < lowPair) &
                               (LoadPair(&Z[k + 4]) < lowPair) & (LoadPair(&Z[k + 6]) < lowPair);
            if (__builtin_ia32_movmskpd((Pair)below) != 3 || !(Z[k + 8] < low))
                break;
            k += 8;
        }
        const std::size_t j = k + 1 < n ? k + 1 : 0;
        const double zk = Z[k], zj = Z[j];
        if (!(std::max(zk, zj) >= low))
            continue;
        if (Crosses(zk, zj, low))
            at[0].Add({XAt(X[k], zk, X[j], zj, low), zk < low});
        if (Crosses(zk, zj, high))
            at[1].Add({XAt(X[k], zk, X[j], zj, high), zk < high});
    }
    const std::size_t nc = at[1].Size();
    Crossing* lo = at[0].Data();
    Crossing* hi = at[1].Data();
    auto byX = [](const Crossing& a, const Crossing& b) { return a.x < b.x; };
    std::sort(lo, lo + at[0].Size(), byX);
    std::sort(hi, hi + nc, byX);
    auto turn = [clockwise](ImmersedSection& w) {
        if (clockwise) {
            w.waterlineBreadth = -w.waterlineBreadth;
            w.breadthMoment = -w.breadthMoment;
            w.breadthInertia = -w.breadthInertia;
        }
        w.clockwise = clockwise;
    };
    if (foot) {
        *foot = ImmersedSection();
        foot->waterlineZ = low;
        Waterline(lo, at[0].Size(), *foot);
        turn(*foot);
    }
    // Each crossing carried on to the top along the line through its places at both heights,
    // kept in order; where the outline changes its crossings between them, those nearer the top.
    // The heights as they round: a band of a few units in the last place of the top rounds
    // its half far from the middle.
    bool alike = at[0].Size() == nc && high > low;
    for (std::size_t i = 0; alike && i < nc; ++i)
        alike = lo[i].rises == hi[i].rises;
    const double on = alike ? (top - high) / (high - low) : 0;
    if (alike)
        for (std::size_t i = 0; i < nc; ++i) {
            hi[i].x += (hi[i].x - lo[i].x) * on;
            if (i > 0 && hi[i].x < hi[i - 1].x)
                hi[i].x = hi[i - 1].x;
        }
    Waterline(hi, nc, r);
    turn(r);
}

bool SectionShape::CrossesItself() const
{
    const std::size_t n = std::min(X.size(), Z.size());
    if (n < 4)
        return false;
    // The edges by their least X; each is checked against those that begin before it ends.
    std::vector<std::size_t> order(n);
    for (std::size_t k = 0; k < n; ++k)
        order[k] = k;
    auto lo = [&](std::size_t k) { return std::min(X[k], X[(k + 1) % n]); };
    auto hi = [&](std::size_t k) { return std::max(X[k], X[(k + 1) % n]); };
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return lo(a) < lo(b); });
    // The side of line p-q on which r lies: +1, -1, or 0 on it.
    auto side = [&](std::size_t p, std::size_t q, std::size_t r) {
        const double v = (X[q] - X[p]) * (Z[r] - Z[p]) - (Z[q] - Z[p]) * (X[r] - X[p]);
        return (v > 0) - (v < 0);
    };
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t a = order[i], a1 = (a + 1) % n;
        const double aHi = hi(a);
        const double aZlo = std::min(Z[a], Z[a1]), aZhi = std::max(Z[a], Z[a1]);
        for (std::size_t j = i + 1; j < n && lo(order[j]) <= aHi; ++j) {
            const std::size_t b = order[j], b1 = (b + 1) % n;
            if (b == a1 || a == b1)
                continue;
            if (std::max(Z[b], Z[b1]) < aZlo || std::min(Z[b], Z[b1]) > aZhi)
                continue;
            const int sb = side(a, a1, b), sb1 = side(a, a1, b1);
            if (sb * sb1 < 0 && side(b, b1, a) * side(b, b1, a1) < 0)
                return true;
            // Along one line the same way, overlapping: the outline goes round twice there.
            if (sb == 0 && sb1 == 0) {
                const double dx = X[a1] - X[a], dz = Z[a1] - Z[a], ex = X[b1] - X[b], ez = Z[b1] - Z[b];
                const double len = dx * dx + dz * dz;
                if (!(len > 0) || !(dx * ex + dz * ez > 0))
                    continue;
                const double u0 = ((X[b] - X[a]) * dx + (Z[b] - Z[a]) * dz) / len;
                const double u1 = ((X[b1] - X[a]) * dx + (Z[b1] - Z[a]) * dz) / len;
                if (std::max(u0, u1) > 0 && std::min(u0, u1) < 1)
                    return true;
            }
        }
    }
    return false;
}

}  // namespace core
