// Cutting a frame at a waterline height, and the loft between two frames. A map of this
// file, top to bottom:
// - The crossing of an edge and the waterline; a frame's offsets asked one by one.
// - A frame's cut: shoelace sums over runs of offsets below the water, the waterline from
//   its crossings (Waterline), the area and centres (Settle).
// - The prepared loft: its points and running sums (PrepareLoft, TurnLoft), its chains, the
//   search for its crossing edges (LoftCrossings) and its cut at them (CutLoftAtCrossings).
// - A part of the loft made ready at one set of crossing edges (PrepareLoftPart), cut
//   (CutLoftPart), its waterline at an end, and integrated over the part (IntegrateLoftPart).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/HalvedSimpson.h"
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
    double winding = 0;
    for (std::size_t i = 0; i + 1 < nc; ++i) {
        // From the left, a falling edge is passed into the outline, a rising one out of it.
        winding += c[i].rises ? -1 : 1;
        if (winding == 0)
            continue;
        const double width = c[i + 1].x - c[i].x;
        const double mid = (c[i + 1].x + c[i].x) * 0.5;
        breadth += winding * width;
        moment += winding * mid * width;
        inertia += winding * (width * width * width * (1.0 / 12) + mid * mid * width);
    }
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
    p.chainZ.resize(2 * p.chainStart.size());
    for (std::size_t c = 0; c < p.chainStart.size(); ++c) {
        const std::size_t i = p.chainStart[c] < n ? p.chainStart[c] : 0;
        p.chainZ[2 * c] = n > 0 ? z0[i] : 0;
        p.chainZ[2 * c + 1] = n > 0 ? dz[i] : 0;
    }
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
    const double* ends = p.chainZ.data();
    bool belowB = ends[0] + t * ends[1] < w;
    for (std::size_t c = 0; c < chains; ++c) {
        const std::size_t a = p.chainStart[c], b = p.chainStart[c + 1];  // points a to b (b: n is 0)
        const bool belowA = belowB;
        belowB = ends[2 * c + 2] + t * ends[2 * c + 3] < w;
        if (belowA == belowB)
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
    thread_local LoftPartCut part;
    PrepareLoftPart(p, e, nc, allBelow, part);
    LoftCutSums c;
    CutLoftPart(part, t, w, c);
    r = ImmersedSection();
    r.waterlineZ = w;
    if (p.Size() == 0 || (nc == 0 && !allBelow))
        return;
    r.crossings = static_cast<std::int32_t>(nc);
    r.waterlineBreadth = c.breadth;
    r.breadthMoment = c.moment;
    r.breadthInertia = c.inertia;
    r.waterlineMinX = c.minX;
    r.waterlineMaxX = c.maxX;
    // At least one point lies below where an edge crosses.
    Settle(c.s, c.sx, c.sz, nc == 0 ? p.Size() : nc + 1, r);
}

namespace {

// A row of a part cut: the edge's points (x, z and their ways to the second outline, at k
// and at j), whether it leaves the water, and the run below after it.
constexpr std::size_t kRowPoints = 8, kRowOut = 8, kRowRun = 9, kRow = kRowRun + kSums;

}  // namespace

void PrepareLoftPart(const PreparedLoft& p, const std::size_t* e, std::size_t nc, bool allBelow, LoftPartCut& part)
{
    const std::size_t n = p.Size();
    part.count = nc;
    part.points = n;
    part.allBelow = allBelow;
    part.turnC = p.turnC;
    part.turnS = p.turnS;
    if (n == 0)
        return;
    const double* sums = p.sums->data();
    if (nc == 0) {
        part.rows.assign(sums + n * kSums, sums + (n + 1) * kSums);
        return;
    }
    part.rows.resize(nc * kRow);
    for (std::size_t i = 0; i < nc; ++i) {
        const std::size_t k = e[i] / 2, j = k + 1 < n ? k + 1 : 0;
        double* row = &part.rows[i * kRow];
        const double points[kRowPoints] = {p.x0[k], p.z0[k], p.dx[k], p.dz[k], p.x0[j], p.z0[j], p.dx[j], p.dz[j]};
        std::copy(points, points + kRowPoints, row);
        row[kRowOut] = (e[i] & 1) ? 1 : 0;
        if (e[i] & 1)
            continue;
        const std::size_t next = e[i + 1 < nc ? i + 1 : 0] / 2;
        const std::size_t wrap = next >= j ? 0 : n;
        const double* pn = sums + next * kSums;
        const double* pj = sums + j * kSums;
        const double* pw = sums + wrap * kSums;
        for (std::size_t q = 0; q < kSums; ++q) row[kRowRun + q] = pn[q] - pj[q] + pw[q];
    }
}

void CutLoftPart(const LoftPartCut& part, double t, double w, LoftCutSums& r)
{
    r = LoftCutSums();
    const std::size_t n = part.points, nc = part.count;
    // The runs' sums come from the loft this one is turned from: turned once, at the end.
    double rs = 0, rsx = 0, rsz = 0;
    if (nc == 0) {
        // A cut of fewer than three points encloses nothing.
        if (part.allBelow && n >= 3)
            SumsAt(part.rows.data(), t, rs, rsx, rsz);
    }
    double s = 0, sx = 0, sz = 0;
    auto edge = [&](double xa, double za, double xb, double zb) {
        const double cr = xa * zb - xb * za;
        s += cr;
        sx += cr * (xa + xb);
        sz += cr * (za + zb);
    };
    constexpr std::size_t kFew = 16;
    Crossing few[kFew];
    thread_local std::vector<Crossing> many;
    if (nc > kFew)
        many.resize(nc);
    Crossing* at = nc > kFew ? many.data() : few;
    bool anyOut = false;
    for (std::size_t i = 0; i < nc; ++i) {
        const double* row = &part.rows[i * kRow];
        const double xk = row[0] + t * row[2], zk = row[1] + t * row[3];
        const double xj = row[4] + t * row[6], zj = row[5] + t * row[7];
        const double cx = XAt(xk, zk, xj, zj, w);
        const bool out = row[kRowOut] != 0;
        at[i] = {cx, out};
        if (out) {
            anyOut = true;
            edge(xk, zk, cx, w);
            continue;
        }
        edge(cx, w, xj, zj);
        double a, ax, az;
        SumsAt(row + kRowRun, t, a, ax, az);
        rs += a;
        rsx += ax;
        rsz += az;
    }
    // The stretches along the waterline, from each crossing out to the next one in.
    if (anyOut)
        for (std::size_t i = 0; i < nc; ++i)
            if (at[i].rises)
                edge(at[i].x, w, at[i + 1 < nc ? i + 1 : 0].x, w);
    if (part.turnS != 0 || part.turnC != 1) {
        const double x = rsx;
        rsx = part.turnC * x - part.turnS * rsz;
        rsz = part.turnS * x + part.turnC * rsz;
    }
    r.s = s + rs;
    r.sx = sx + rsx;
    r.sz = sz + rsz;
    WaterlineSums(at, nc, r.breadth, r.moment, r.inertia, r.minX, r.maxX);
}

void LoftPartWaterline(const LoftPartCut& part, double t, double w, double& breadth, double& minX, double& maxX)
{
    breadth = 0;
    for (std::size_t i = 0; i < part.count; ++i) {
        const double* row = &part.rows[i * kRow];
        const double cx = XAt(row[0] + t * row[2], row[1] + t * row[3], row[4] + t * row[6], row[5] + t * row[7], w);
        breadth += row[kRowOut] != 0 ? cx : -cx;
        minX = i == 0 ? cx : std::min(minX, cx);
        maxX = i == 0 ? cx : std::max(maxX, cx);
    }
}

namespace {

constexpr int kFigures = kHalvedFigures;

// A part's crossings' figures at any t, integrated over Y.
class PartRule {
public:
    PartRule(const LoftPartCut& part, double y0, double len, double d, double slope)
        : part_(part), y0_(y0), len_(len), d_(d), slope_(slope)
    {
    }

    // The crossings' figures at t and at u, one in each lane: S, S Y, SX, SZ, B, B Y, B Y^2,
    // M, I (M and I without their factors of 1/2 and 1/3).
    void At(double t, double u, double f[kFigures], double g[kFigures])
    {
        using namespace lanes;
        points += 2;
        const Two tt = {t, u};
        const Two y = y0_ + tt * len_, w = d_ + y * slope_;
        Two s = {0, 0}, sx = s, sz = s, b = s, m = s, in = s;
        for (std::size_t i = 0; i < part_.count; ++i) {
            const double* row = &part_.rows[i * kRow];
            const Two xk = row[0] + tt * row[2], zk = row[1] + tt * row[3];
            const Two xj = row[4] + tt * row[6], zj = row[5] + tt * row[7];
            // Inside the part the edge's lower end is k where it leaves the water, j where it
            // enters, as the cut takes it (XAt); at an end of the part where the edge lies
            // in the waterline, its lower end there.
            const bool out = row[kRowOut] != 0;
            const Mask level = zj == zk;
            // Its edge below the water and its stretch of the waterline (out: to the next
            // crossing, which is in; in: from the one before).
            if (out) {
                const Two x = Select(level, xk, xk + (w - zk) * (xj - xk) / (zj - zk));
                const Two cr = xk * w - x * zk;
                s += cr + w * x;
                sx += cr * (xk + x) + w * x * x;
                sz += cr * (zk + w) + 2 * w * w * x;
                b += x;
                m += x * x;
                in += x * x * x;
            } else {
                const Two x = Select(level, xj, xj + (w - zj) * (xk - xj) / (zk - zj));
                const Two cr = x * zj - xj * w;
                s += cr - w * x;
                sx += cr * (x + xj) - w * x * x;
                sz += cr * (w + zj) - 2 * w * w * x;
                b -= x;
                m -= x * x;
                in -= x * x * x;
            }
        }
        const Two sy = s * y, by = b * y, byy = b * y * y;
        const Two all[kFigures] = {s, sy, sx, sz, b, by, byy, m, in};
        for (int k = 0; k < kFigures; ++k) {
            f[k] = all[k][0];
            g[k] = all[k][1];
        }
    }

    // Gauss's rule of two points over ta to tb (length long in Y), exact for cubics: the first
    // point's figures times the length and the other's difference from them, so that a part
    // whose section does not change gives its section times its length.
    void Cubic(double ta, double tb, double length, double into[kFigures])
    {
        constexpr double kNode = 0.5773502691896258;
        const double tm = (ta + tb) * 0.5, half = (tb - ta) * 0.5;
        double f[kFigures], g[kFigures];
        At(tm - half * kNode, tm + half * kNode, f, g);
        for (int k = 0; k < kFigures; ++k) into[k] += length * f[k] + length * 0.5 * (g[k] - f[k]);
    }

    int points = 0, halvings = 0;

private:
    const LoftPartCut& part_;
    double y0_, len_, d_, slope_;
};

}  // namespace

void IntegrateLoftPart(const LoftPartCut& part, double ta, double tb, double y0, double len, double d, double slope,
                       double partLength, const double scale[9], double q[9], int& points, int& halvings)
{
    std::fill(q, q + kFigures, 0.0);
    points = halvings = 0;
    const std::size_t n = part.points, nc = part.count;
    const double half = (tb - ta) * 0.5, tm = (ta + tb) * 0.5;
    const bool whole = nc == 0;
    if (whole && !(part.allBelow && n >= 3))
        return;  // nothing under water
    // The runs' polynomials summed (they add); their X and Z sums turned at the end.
    double runs[kSums] = {};
    for (std::size_t i = 0; i < (whole ? 1 : nc); ++i) {
        const double* row = whole ? part.rows.data() : &part.rows[i * kRow];
        if (!whole && row[kRowOut] != 0)
            continue;
        const double* c = whole ? row : row + kRowRun;
        for (std::size_t k = 0; k < kSums; ++k) runs[k] += c[k];
    }
    if (!whole) {
        // Where no crossing edge's height difference changes and each crossing moves straight
        // (its share of the edge, or the edge's width across, keeps still), every figure is a
        // cubic; elsewhere a crossing's place is a ratio of polynomials.
        bool cubic = true;
        for (std::size_t i = 0; i < nc && cubic; ++i) {
            const double* row = &part.rows[i * kRow];
            cubic = row[7] == row[3] && (slope * len == row[3] || row[6] == row[2]);
        }
        PartRule rule(part, y0, len, d, slope);
        if (cubic) {
            rule.Cubic(ta, tb, partLength, q);
        } else {
            double a[kFigures], m[kFigures], b[kFigures], simpson[kFigures], none[kFigures];
            rule.At(ta, tm, a, m);
            rule.At(tb, tb, b, none);
            --rule.points;  // the second lane the first again
            SimpsonRule(partLength, a, m, b, simpson);
            auto at = [&](double t, double u, double f[kFigures], double g[kFigures]) { rule.At(t, u, f, g); };
            auto halved = [&] { ++rule.halvings; };
            HalveSimpson(at, halved, scale, ta, tb, partLength, a, m, b, simpson, 1, q);
        }
        points = rule.points;
        halvings = rule.halvings;
    }
    // The runs' polynomials exactly: about the middle (t = tm + half u), their means over the
    // part are the constant and a third of the square's coefficients; S Y's also takes the
    // linear one with Y's slope.
    const double s0 = runs[0] + tm * (runs[1] + tm * runs[2]);
    const double s1 = half * (runs[1] + 2 * tm * runs[2]), s2 = half * half * runs[2];
    const double x0 = runs[3] + tm * (runs[4] + tm * (runs[5] + tm * runs[6]));
    const double x2 = half * half * (runs[5] + 3 * tm * runs[6]);
    const double z0 = runs[7] + tm * (runs[8] + tm * (runs[9] + tm * runs[10]));
    const double z2 = half * half * (runs[9] + 3 * tm * runs[10]);
    double rx = x0 + x2 * (1.0 / 3), rz = z0 + z2 * (1.0 / 3);
    if (part.turnS != 0 || part.turnC != 1) {
        const double x = rx;
        rx = part.turnC * x - part.turnS * rz;
        rz = part.turnS * x + part.turnC * rz;
    }
    const double ym = y0 + tm * len;
    q[0] += partLength * (s0 + s2 * (1.0 / 3));
    q[1] += partLength * (ym * (s0 + s2 * (1.0 / 3)) + half * len * s1 * (1.0 / 3));
    q[2] += partLength * rx;
    q[3] += partLength * rz;
    q[7] *= 0.5;
    q[8] *= 1.0 / 3;
}

void CutPreparedLoft(const PreparedLoft& p, double t, double w, ImmersedSection& r, std::vector<std::size_t>& edges)
{
    const bool allBelow = LoftCrossings(p, t, w, edges);
    CutLoftAtCrossings(p, t, w, edges.data(), edges.size(), allBelow, r);
}

}  // namespace core
