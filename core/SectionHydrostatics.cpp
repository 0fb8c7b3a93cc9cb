// Cutting a frame at a waterline height.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/ImmersedSection.h"
#include "core/Section.h"
#include "core/TwoLanes.h"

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

namespace {

// Per point of a prepared loft: the shoelace sums of the edges before it as polynomials in t,
// S (3 coefficients), SX and SZ (4 each).
constexpr std::size_t kSums = 11;

// The three sums of the prepared loft p's entry c (a difference of its entries) at t.
void SumsAt(const double* c, double t, double& s, double& sx, double& sz)
{
    s = c[0] + t * (c[1] + t * c[2]);
    sx = c[3] + t * (c[4] + t * (c[5] + t * c[6]));
    sz = c[7] + t * (c[8] + t * (c[9] + t * c[10]));
}

}  // namespace

namespace {

// The loft's points: the first outline's and each point's way to the second.
void SetLoftPoints(const double* x0, const double* z0, const double* x1, const double* z1, std::size_t n,
                   PreparedLoft& p)
{
    p.x0.assign(x0, x0 + n);
    p.z0.assign(z0, z0 + n);
    p.dx.resize(n);
    p.dz.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        p.dx[k] = x1[k] - x0[k];
        p.dz[k] = z1[k] - z0[k];
    }
}

// Chains: runs of edges that rise (or fall) at both ends of the loft, so rise (or fall) at
// every t between; an edge that rises at one end and falls at the other is a chain of its
// own.
void FindChains(PreparedLoft& p)
{
    using namespace lanes;
    const std::size_t n = p.Size();
    const double* z0 = p.z0.data();
    const double* dz = p.dz.data();
    p.chainStart.clear();
    p.near.clear();
    int dir = 0;   // of the chain being grown: 0 while all its edges are level
    int last = 9;  // the ways of the edge before (none before the first)
    // Edge k, rising by a and b at the two ends. Its ways (3 d0 + d1 + 4, each d 1 up, -1
    // down, 0 level): an edge that goes the ways the edge before went, and not up at one end
    // and down at the other (ways 2 or 6), continues its chain and changes nothing.
    auto edge = [&](std::size_t k, double a, double b) {
        const int d0 = (a > 0) - (a < 0), d1 = (b > 0) - (b < 0);
        const int ways = 3 * d0 + d1 + 4;
        const bool mixed = d0 * d1 < 0;
        if (ways == last && !mixed)
            return;
        last = ways;
        const int d = d0 != 0 ? d0 : d1;
        if (k == 0 || mixed || (d != 0 && dir != 0 && d != dir)) {
            p.chainStart.push_back(k);
            dir = mixed ? 2 : d;
        } else if (dir == 0) {
            dir = d;
        }
    };
    // Two edges at a time; two that rise at both ends after an edge that did (ways 8), or
    // fall at both after one that fell (ways 0), are passed at once.
    const Two zero = {0, 0};
    std::size_t k = 0;
    for (; k + 2 < n; k += 2) {
        const Two h = Load(z0 + k), g = Load(z0 + k + 1);
        const Two a = g - h, b = (g + Load(dz + k + 1)) - (h + Load(dz + k));
        const Mask run = last == 8 ? (a > zero) & (b > zero) : last == 0 ? (a < zero) & (b < zero) : Mask{0, 0};
        if ((run[0] & run[1]) != 0)
            continue;
        edge(k, a[0], b[0]);
        edge(k + 1, a[1], b[1]);
    }
    for (; k < n; ++k) {
        const std::size_t j = k + 1 < n ? k + 1 : 0;
        edge(k, z0[j] - z0[k], (z0[j] + dz[j]) - (z0[k] + dz[k]));
    }
    p.chainStart.push_back(n);
}

}  // namespace

void PrepareLoft(const double* x0, const double* z0, const double* x1, const double* z1, std::size_t n,
                 PreparedLoft& p)
{
    SetLoftPoints(x0, z0, x1, z1, n, p);
    // New storage: a loft turned from this one may share the old.
    auto sums = std::make_shared<std::vector<double>>((n + 1) * kSums, 0.0);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t j = k + 1 < n ? k + 1 : 0;
        // Edge k to j at t: x = a + b t, z = c + d t at k; e + f t, g + h t at j.
        const double a = x0[k], b = p.dx[k], c = z0[k], d = p.dz[k];
        const double e = x0[j], f = p.dx[j], g = z0[j], h = p.dz[j];
        const double c0 = a * g - e * c, c1 = a * h + b * g - e * d - f * c, c2 = b * h - f * d;
        const double px = a + e, qx = b + f, pz = c + g, qz = d + h;
        const double edge[kSums] = {c0,          c1,          c2,     c0 * px, c0 * qx + c1 * px, c1 * qx + c2 * px,
                                    c2 * qx,     c0 * pz,     c0 * qz + c1 * pz, c1 * qz + c2 * pz, c2 * qz};
        const double* from = &(*sums)[k * kSums];
        double* to = &(*sums)[(k + 1) * kSums];
        for (std::size_t q = 0; q < kSums; ++q) to[q] = from[q] + edge[q];
    }
    p.sums = std::move(sums);
    p.turnC = 1;
    p.turnS = 0;
    FindChains(p);
}

void TurnLoft(const PreparedLoft& from, double c, double s, const double* x0, const double* z0, const double* x1,
              const double* z1, PreparedLoft& p)
{
    SetLoftPoints(x0, z0, x1, z1, from.Size(), p);
    TurnLoftSums(from, c, s, p);
}

void TurnLoftSums(const PreparedLoft& from, double c, double s, PreparedLoft& p)
{
    // The cross products keep their values; the sums of X and of Z turn as a point does:
    // the sums are shared, turned where they are read.
    p.sums = from.sums;
    p.turnC = from.turnC * c - from.turnS * s;
    p.turnS = from.turnS * c + from.turnC * s;
    FindChains(p);
}

bool LoftCrossings(const PreparedLoft& p, double t, double w, std::vector<std::size_t>& edges)
{
    edges.clear();
    const std::size_t n = p.Size();
    if (n == 0)
        return false;
    const double* z0 = p.z0.data();
    const double* dz = p.dz.data();
    auto zAt = [&](std::size_t i) {
        i = i < n ? i : 0;
        return z0[i] + t * dz[i];
    };
    // One crossing at most in each chain, found by halving it; first narrowed from where the
    // chain was crossed last, with steps that double.
    const std::size_t chains = p.chainStart.size() - 1;
    if (p.near.size() != chains)
        p.near.assign(p.chainStart.begin(), p.chainStart.end() - 1);
    for (std::size_t c = 0; c < chains; ++c) {
        const std::size_t a = p.chainStart[c], b = p.chainStart[c + 1];  // points a to b (b: n is 0)
        const bool belowA = zAt(a) < w;
        if (belowA == (zAt(b) < w))
            continue;
        std::size_t lo = a, hi = b;  // the status at lo is a's, at hi b's
        const std::size_t h = std::min(std::max(p.near[c], a), b - 1);
        if ((zAt(h) < w) == belowA) {
            lo = h;
            for (std::size_t step = 1; lo + step < hi; step *= 2) {
                if ((zAt(lo + step) < w) != belowA) {
                    hi = lo + step;
                    break;
                }
                lo += step;
            }
        } else {
            hi = h;
            for (std::size_t step = 1; hi - lo > step; step *= 2) {
                if ((zAt(hi - step) < w) == belowA) {
                    lo = hi - step;
                    break;
                }
                hi -= step;
            }
        }
        while (hi - lo > 1) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if ((zAt(mid) < w) == belowA)
                lo = mid;
            else
                hi = mid;
        }
        p.near[c] = lo;
        edges.push_back(2 * lo + (belowA ? 1 : 0));
    }
    return edges.empty() && zAt(0) < w;
}

void PrefetchLoftCut(const PreparedLoft& p)
{
    const std::size_t n = p.Size();
    for (std::size_t k : p.near) {
        if (k >= n)
            continue;
        __builtin_prefetch(&p.z0[k]);
        __builtin_prefetch(&p.dz[k]);
        __builtin_prefetch(&p.x0[k]);
        __builtin_prefetch(&p.dx[k]);
        // The sums at the edge and after it, as a cut reads them.
        const char* sums = reinterpret_cast<const char*>(&(*p.sums)[k * kSums]);
        for (std::size_t b = 0; b < 2 * kSums * sizeof(double); b += 64) __builtin_prefetch(sums + b);
        __builtin_prefetch(sums + 2 * kSums * sizeof(double) - 1);
    }
    if (p.sums && !p.near.empty()) {
        // The whole outline's, read where the water's edge passes its first point.
        const char* last = reinterpret_cast<const char*>(&(*p.sums)[n * kSums]);
        __builtin_prefetch(last);
        __builtin_prefetch(last + kSums * sizeof(double) - 1);
    }
}

void CutLoftAtCrossings(const PreparedLoft& p, double t, double w, const std::size_t* e, std::size_t nc,
                        bool allBelow, ImmersedSection& r)
{
    r = ImmersedSection();
    r.waterlineZ = w;
    const std::size_t n = p.Size();
    if (n == 0)
        return;
    if (nc == 0) {
        if (allBelow) {
            double s, sx, sz;
            SumsAt(&(*p.sums)[n * kSums], t, s, sx, sz);
            p.Turn(sx, sz);
            Settle(s, sx, sz, n, r);
        }
        return;
    }
    const double* x0 = p.x0.data();
    const double* z0 = p.z0.data();
    const double* dx = p.dx.data();
    const double* dz = p.dz.data();
    double s = 0, sx = 0, sz = 0;
    auto edge = [&](double xa, double za, double xb, double zb) {
        const double cr = xa * zb - xb * za;
        s += cr;
        sx += cr * (xa + xb);
        sz += cr * (za + zb);
    };
    CrossingList<Crossing> at;
    double poly[kSums];
    for (std::size_t i = 0; i < nc; ++i) {
        const std::size_t k = e[i] / 2, j = k + 1 < n ? k + 1 : 0;
        const double xk = x0[k] + t * dx[k], zk = z0[k] + t * dz[k];
        const double xj = x0[j] + t * dx[j], zj = z0[j] + t * dz[j];
        const double cx = XAt(xk, zk, xj, zj, w);
        at.Add({cx, (e[i] & 1) != 0});
        if (e[i] & 1) {
            // Out of the water at this crossing.
            edge(xk, zk, cx, w);
            continue;
        }
        // Into the water: to point j, then the edges below it up to the next crossing edge.
        edge(cx, w, xj, zj);
        const std::size_t next = e[i + 1 < nc ? i + 1 : 0] / 2;
        const std::size_t wrap = next >= j ? 0 : n;
        const double* sums = p.sums->data();
        const double* pn = sums + next * kSums;
        const double* pj = sums + j * kSums;
        const double* pw = sums + wrap * kSums;
        for (std::size_t q = 0; q < kSums; ++q) poly[q] = pn[q] - pj[q] + pw[q];
        double rs, rsx, rsz;
        SumsAt(poly, t, rs, rsx, rsz);
        p.Turn(rsx, rsz);
        s += rs;
        sx += rsx;
        sz += rsz;
    }
    // The stretches along the waterline, from each crossing out to the next one in.
    const Crossing* cxs = at.Data();
    for (std::size_t i = 0; i < nc; ++i)
        if (e[i] & 1)
            edge(cxs[i].x, w, cxs[i + 1 < nc ? i + 1 : 0].x, w);
    Waterline(at.Data(), nc, r);
    // At least one point lies below where an edge crosses.
    Settle(s, sx, sz, nc + 1, r);
}

void CutPreparedLoft(const PreparedLoft& p, double t, double w, ImmersedSection& r, std::vector<std::size_t>& edges)
{
    const bool allBelow = LoftCrossings(p, t, w, edges);
    CutLoftAtCrossings(p, t, w, edges.data(), edges.size(), allBelow, r);
}

}  // namespace core
