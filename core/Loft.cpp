// The loft's correspondence between neighbouring frames, and its cache.
#include "core/Loft.h"

#include <algorithm>
#include <cmath>

#include "core/Section.h"
#include "core/TwoLanes.h"

namespace core {

namespace {

// What a metre across counts beside a metre up, in the girth by which outlines are matched:
// points at the same fraction of the height climbed are joined, and a horizontal stretch is
// still ordered along its length.
constexpr double kAcross = 1e-6;

}  // namespace

std::size_t SectionShape::LoftStart(bool& reversed) const
{
    const std::size_t n = std::min(X.size(), Z.size());
    if (loftStart_.known && (loftStart_.start < n || n == 0)) {
        reversed = loftStart_.reversed;
        return loftStart_.start;
    }
    // The direction from the signed area; the start at the lowest point, the leftmost of
    // equally low ones.
    double area = 0;
    std::size_t start = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t j = k + 1 < n ? k + 1 : 0;
        area += X[k] * Z[j] - X[j] * Z[k];
        if (Z[k] < Z[start] || (Z[k] == Z[start] && X[k] < X[start]))
            start = k;
    }
    loftStart_ = {true, area < 0, start, 0, 1};
    reversed = loftStart_.reversed;
    return start;
}

namespace {

// Drops every point that lies on the straight edge joining its neighbours (a turn back, as
// of a plate, stays): what is left are the corners of the point set. The first point, the
// lowest, is a corner.
void DropPointsOnEdges(std::vector<double>& x, std::vector<double>& z)
{
    double size = 0;
    for (std::size_t k = 0; k < x.size(); ++k) size = std::max({size, std::fabs(x[k] - x[0]), std::fabs(z[k] - z[0])});
    bool dropped = true;
    while (dropped && x.size() > 2) {
        dropped = false;
        std::size_t out = 1;
        for (std::size_t k = 1; k < x.size(); ++k) {
            const std::size_t j = k + 1 < x.size() ? k + 1 : 0;
            const double ax = x[k] - x[out - 1], az = z[k] - z[out - 1];
            const double bx = x[j] - x[k], bz = z[j] - z[k];
            const double cross = ax * bz - az * bx;
            const double len = std::hypot(ax + bx, az + bz);
            if (std::fabs(cross) <= 1e-12 * size * len && ax * bx + az * bz > 0) {
                dropped = true;
                continue;
            }
            x[out] = x[k];
            z[out] = z[k];
            ++out;
        }
        x.resize(out);
        z.resize(out);
    }
}

}  // namespace

void SectionShape::LoftUp(double& x, double& z) const
{
    x = loftStart_.known ? loftStart_.upX : 0;
    z = loftStart_.known ? loftStart_.upZ : 1;
}

void CanonicalOutline(const SectionShape& frame, std::vector<double>& x, std::vector<double>& z,
                      std::vector<double>& fraction)
{
    const std::vector<double>& fx = frame.Xs();
    const std::vector<double>& fz = frame.Zs();
    const std::size_t n = std::min(fx.size(), fz.size());
    x.clear();
    z.clear();
    fraction.clear();
    if (n == 0)
        return;
    bool reversed = false;
    const std::size_t start = frame.LoftStart(reversed);
    // In the frame's own upright axes, across and up.
    double ux, uz;
    frame.LoftUp(ux, uz);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t k = reversed ? (start + n - i) % n : (start + i) % n;
        const double across = ux == 0 && uz == 1 ? fx[k] : fx[k] * uz - fz[k] * ux;
        const double up = ux == 0 && uz == 1 ? fz[k] : fx[k] * ux + fz[k] * uz;
        // A point on its predecessor adds nothing to the point set.
        if (i > 0 && across == x.back() && up == z.back())
            continue;
        x.push_back(across);
        z.push_back(up);
    }
    while (x.size() > 1 && x.back() == x.front() && z.back() == z.front()) {
        x.pop_back();
        z.pop_back();
    }
    DropPointsOnEdges(x, z);
    const std::size_t m = x.size();
    double girth = 0;
    fraction.resize(m);
    auto walk = [&](double unit) {
        girth = 0;
        for (std::size_t k = 0; k < m; ++k) {
            fraction[k] = girth;
            const std::size_t j = k + 1 < m ? k + 1 : 0;
            girth += std::fabs(z[j] * unit - z[k] * unit) + kAcross * std::fabs(x[j] * unit - x[k] * unit);
        }
    };
    walk(1);
    if (!std::isfinite(girth)) {
        // A finite outline whose girth passes the largest double: taken over its size.
        double size = 0;
        for (std::size_t k = 0; k < m; ++k) size = std::max({size, std::fabs(x[k]), std::fabs(z[k])});
        if (std::isfinite(size)) walk(1 / size);
    }
    if (!(girth > 0) || !std::isfinite(girth)) {
        x.resize(1);
        z.resize(1);
        fraction.assign(1, 0.0);
        return;
    }
    for (double& f : fraction) f /= girth;
}


namespace {

// Each point's place on a canonical outline: from the middle of its lowest points (the
// middle of the bottom edge, or the lowest corner) round to the middle of its highest points
// (0 to 1) and on back to the lowest (1 to 2), each half by fraction of its girth. Without
// two such halves (a horizontal plate, a point), from the lowest by fraction of the girth
// (0 to 2). Gives the girths of the lowest and highest middles.
void Places(const std::vector<double>& z, const std::vector<double>& s, std::vector<double>& u, double& low,
            double& high)
{
    const std::size_t m = z.size();
    // Heights equal but for the round-off of a turn count as equal.
    double size = 0;
    for (double v : z) size = std::max(size, std::fabs(v - z[0]));
    const double same = 1e-12 * size;
    std::size_t j = 0;
    while (j + 1 < m && std::fabs(z[j + 1] - z[0]) <= same) ++j;
    std::size_t h = 0;
    for (std::size_t k = 1; k < m; ++k)
        if (z[k] > z[h] + same) h = k;
    std::size_t hEnd = h;
    while (hEnd + 1 < m && std::fabs(z[hEnd + 1] - z[h]) <= same) ++hEnd;
    low = s[j] * 0.5;
    high = (s[h] + s[hEnd]) * 0.5;
    u.resize(m);
    if (m < 2 || !(high > low) || !(high < 1)) {
        for (std::size_t k = 0; k < m; ++k) u[k] = 2 * s[k];
        low = 0;
        high = -1;
        return;
    }
    for (std::size_t k = 0; k < m; ++k) {
        const double g = s[k];
        if (g < low)
            u[k] = 1 + (g + 1 - high) / (1 + low - high);
        else if (g <= high)
            u[k] = (g - low) / (high - low);
        else
            u[k] = 1 + (g - high) / (1 + low - high);
    }
}

// The outline's point at place v (Places), in [0, 2).
void PointAt(const std::vector<double>& x, const std::vector<double>& z, const std::vector<double>& s, double low,
             double high, double v, double& px, double& pz)
{
    const std::size_t m = x.size();
    if (m == 1) {
        px = x[0];
        pz = z[0];
        return;
    }
    double g;
    if (high < 0)
        g = v * 0.5;
    else if (v <= 1)
        g = low + v * (high - low);
    else
        g = high + (v - 1) * (1 + low - high);
    if (g >= 1)
        g -= 1;
    std::size_t k = static_cast<std::size_t>(std::upper_bound(s.begin(), s.end(), g) - s.begin());
    k = k == 0 ? 0 : k - 1;
    const std::size_t j = k + 1 < m ? k + 1 : 0;
    const double next = k + 1 < m ? s[k + 1] : 1.0;
    const double e = next > s[k] ? (g - s[k]) / (next - s[k]) : 0;
    px = x[k] + e * (x[j] - x[k]);
    pz = z[k] + e * (z[j] - z[k]);
}

// Matched points of two frames, point k of one joined to point k of the other.
struct Matched {
    std::vector<double> x0, z0, x1, z1;
    void Resize(std::size_t m)
    {
        x0.resize(m);
        z0.resize(m);
        x1.resize(m);
        z1.resize(m);
    }
};

// Every point of either outline joined to the point of the other at the same place
// (Places); the two halves of both agree unless one outline has no halves.
void MatchByGirth(const std::vector<double>& x0, const std::vector<double>& z0, const std::vector<double>& s0,
                  const std::vector<double>& x1, const std::vector<double>& z1, const std::vector<double>& s1,
                  Matched& points)
{
    std::vector<double> u0, u1, u;
    double low0, high0, low1, high1;
    Places(z0, s0, u0, low0, high0);
    Places(z1, s1, u1, low1, high1);
    if ((high0 < 0) != (high1 < 0)) {
        // One has no halves: both from the lowest by fraction of the girth.
        for (std::size_t k = 0; k < u0.size(); ++k) u0[k] = 2 * s0[k];
        for (std::size_t k = 0; k < u1.size(); ++k) u1[k] = 2 * s1[k];
        low0 = low1 = 0;
        high0 = high1 = -1;
    }
    u.reserve(u0.size() + u1.size() + 2);
    if (x0.size() > 1)
        u.insert(u.end(), u0.begin(), u0.end());
    if (x1.size() > 1)
        u.insert(u.end(), u1.begin(), u1.end());
    if (high0 >= 0) {
        u.push_back(0);
        u.push_back(1);
    }
    if (u.empty())
        u.push_back(0);
    for (double& v : u)
        if (v >= 2) v -= 2;
    std::sort(u.begin(), u.end());
    u.erase(std::unique(u.begin(), u.end()), u.end());
    const std::size_t m = u.size();
    points.Resize(m);
    for (std::size_t k = 0; k < m; ++k) {
        PointAt(x0, z0, s0, low0, high0, u[k], points.x0[k], points.z0[k]);
        PointAt(x1, z1, s1, low1, high1, u[k], points.x1[k], points.z1[k]);
    }
}

// Heights on the first frame and on the second, ordered by the first.
struct HeightPair {
    double z0, z1;
};

// The heights z0 of a closed outline in order (sorted), with their z1 alongside (z1By); low:
// the index of a lowest point. Where the heights rise and fall once round the outline (a
// convex one, most frames), the two ways round from the lowest point are merged as they are
// read; otherwise the runs in which they rise or fall are merged in turn.
void SortByHeight(const double* z0, const double* z1, std::size_t m, std::size_t low, std::vector<double>& sorted,
                  std::vector<double>& z1By)
{
    sorted.resize(m);
    z1By.resize(m);
    if (m == 0)
        return;
    double* out0 = sorted.data();
    double* out1 = z1By.data();
    {
        // Each way round from the lowest point, the lower of the two next points is the next
        // by height, taken in stretches (branches mostly foreseen, not a chain of loads each
        // waiting for the last comparison). Every point is taken once: the heights are sorted
        // unless they fall somewhere, where the outline rises and falls more than once (seen
        // at the end of a stretch at the latest).
        std::size_t i = low, j = low == 0 ? m - 1 : low - 1, k = 0;
        double last = z0[low];
        bool falls = false;
        while (k < m && !falls) {
            while (k < m && !(z0[j] < z0[i])) {
                falls |= z0[i] < last;
                last = z0[i];
                out0[k] = z0[i];
                out1[k++] = z1[i];
                i = i + 1 == m ? 0 : i + 1;
            }
            while (k < m && z0[j] < z0[i]) {
                falls |= z0[j] < last;
                last = z0[j];
                out0[k] = z0[j];
                out1[k++] = z1[j];
                j = j == 0 ? m - 1 : j - 1;
            }
        }
        if (!falls)
            return;
    }
    // Scratch kept from call to call: where each run starts, the runs and the merged runs.
    thread_local std::vector<std::size_t> runs;
    thread_local std::vector<HeightPair> order, into;
    runs.clear();
    order.resize(m);
    std::size_t k = 0;
    while (k < m) {
        std::size_t e = k + 1;
        const bool falling = e < m && z0[e] < z0[k];
        if (falling) {
            while (e < m && !(z0[e] > z0[e - 1])) ++e;
            for (std::size_t i = k; i < e; ++i) order[k + e - 1 - i] = {z0[i], z1[i]};
        } else {
            while (e < m && !(z0[e] < z0[e - 1])) ++e;
            for (std::size_t i = k; i < e; ++i) order[i] = {z0[i], z1[i]};
        }
        runs.push_back(k);
        k = e;
    }
    runs.push_back(m);
    into.resize(m);
    auto less = [](const HeightPair& a, const HeightPair& b) { return a.z0 < b.z0; };
    while (runs.size() > 2) {
        std::size_t out = 0;
        std::size_t r = 0;
        for (; r + 2 < runs.size(); r += 2) {
            std::merge(order.begin() + runs[r], order.begin() + runs[r + 1], order.begin() + runs[r + 1],
                       order.begin() + runs[r + 2], into.begin() + runs[r], less);
            runs[out++] = runs[r];
        }
        if (r + 1 < runs.size()) {
            std::copy(order.begin() + runs[r], order.begin() + runs[r + 1], into.begin() + runs[r]);
            runs[out++] = runs[r];
        }
        runs[out++] = m;
        runs.resize(out);
        order.swap(into);
    }
    for (std::size_t i = 0; i < m; ++i) {
        out0[i] = order[i].z0;
        out1[i] = order[i].z1;
    }
}

// The extremes of a pair's heights, gathered point by point as its points are made: the
// greatest height on either frame, the greatest rise of a ruling, the lowest point on each
// frame (low: the first lowest on the first).
struct Extremes {
    double size0 = 0, size1 = 0, rise = 0, lowest0 = HUGE_VAL, lowest1 = HUGE_VAL;
    std::size_t low = 0;
    void Add(std::size_t k, double z0, double z1, double dz)
    {
        size0 = std::max(size0, std::fabs(z0));
        size1 = std::max(size1, std::fabs(z1));
        rise = std::max(rise, std::fabs(dz));
        low = z0 < lowest0 ? k : low;
        lowest0 = std::min(lowest0, z0);
        lowest1 = std::min(lowest1, z1);
    }
};

// What the cut of a pair reads beside its loft, from its points and their extremes: the
// level of a slanted edge; the points by height on the first frame, the greatest rise of a
// ruling, the lowest points.
void IndexHeights(const Extremes& e, LoftPair& pair)
{
    const std::size_t m = pair.Size();
    const double* z0 = pair.loft.z0.data();
    const double* z1 = pair.z1.data();
    pair.rise = e.rise;
    pair.lowest0 = e.lowest0;
    pair.lowest1 = e.lowest1;
    pair.slantLevel = 1e-12 * std::max(e.size0, e.size1);
    SortByHeight(z0, z1, m, e.low, pair.sortedZ0, pair.z1ByZ0);
}

// The places where the section's signed area, a quadratic in the place between the
// frames, passes 0 inside the pair.
void FindTurns(LoftPair& pair)
{
    const std::size_t m = pair.Size();
    const double* x0 = pair.loft.x0.data();
    const double* z0 = pair.loft.z0.data();
    const double* dx = pair.loft.dx.data();
    const double* dz = pair.loft.dz.data();
    double c0 = 0, c1 = 0, c2 = 0;
    for (std::size_t k = 0; k < m; ++k) {
        const std::size_t j = k + 1 < m ? k + 1 : 0;
        const double xk = x0[k], zk = z0[k], xj = x0[j], zj = z0[j];
        const double dxk = dx[k], dzk = dz[k], dxj = dx[j], dzj = dz[j];
        c0 += xk * zj - xj * zk;
        c1 += xk * dzj + dxk * zj - xj * dzk - dxj * zk;
        c2 += dxk * dzj - dxj * dzk;
    }
    pair.turns = 0;
    pair.twiceArea[0] = c0;
    pair.twiceArea[1] = c1;
    pair.twiceArea[2] = c2;
    auto put = [&](double t) {
        if (t > 0 && t < 1 && pair.turns < 2) pair.turn[pair.turns++] = t;
    };
    const double size = std::fabs(c0) + std::fabs(c1) + std::fabs(c2);
    if (!(size > 0) || !std::isfinite(size))
        return;
    if (std::fabs(c2) <= 1e-14 * size) {
        if (std::fabs(c1) > 1e-14 * size) put(-c0 / c1);
        return;
    }
    const double disc = c1 * c1 - 4 * c2 * c0;
    if (!(disc > 0))
        return;
    // The root of the larger size first, the other from their product.
    const double q = -0.5 * (c1 + std::copysign(std::sqrt(disc), c1));
    const double r0 = q / c2, r1 = q != 0 ? c0 / q : r0;
    put(std::min(r0, r1));
    if (r1 != r0) put(std::max(r0, r1));
}

// The pair from its matched points.
void Finish(Matched& points, LoftPair& pair)
{
    const std::size_t m = points.x0.size();
    PrepareLoft(points.x0.data(), points.z0.data(), points.x1.data(), points.z1.data(), m, pair.loft);
    pair.x1.swap(points.x1);
    pair.z1.swap(points.z1);
    FindTurns(pair);
    Extremes e;
    for (std::size_t k = 0; k < m; ++k) e.Add(k, pair.loft.z0[k], pair.z1[k], pair.loft.dz[k]);
    IndexHeights(e, pair);
}

using namespace lanes;

// Pair from turned about the origin by the angle of cosine c and sine s: its points turned in
// one pass (as a frame's are, but for the sign of a zero at the origin), the loft's sums
// shared, and what follows from the points found again but for the places the section turns
// inside out, as a turn keeps every signed area.
void CarryPair(const LoftPair& from, double c, double s, LoftPair& pair)
{
    const std::size_t m = from.Size();
    PreparedLoft& loft = pair.loft;
    loft.x0.resize(m);
    loft.z0.resize(m);
    loft.dx.resize(m);
    loft.dz.resize(m);
    pair.x1.resize(m);
    pair.z1.resize(m);
    const double* fx0 = from.loft.x0.data();
    const double* fz0 = from.loft.z0.data();
    const double* fx1 = from.x1.data();
    const double* fz1 = from.z1.data();
    double* x0 = loft.x0.data();
    double* z0 = loft.z0.data();
    double* dx = loft.dx.data();
    double* dz = loft.dz.data();
    double* x1 = pair.x1.data();
    double* z1 = pair.z1.data();
    // Two points at a time, each of the two gathering its own extremes; then the odd one
    // left, and the two joined.
    const Two cc = {c, c}, ss = {s, s}, two = {2, 2};
    Two size0 = {0, 0}, size1 = size0, rise = size0, lowest0 = {HUGE_VAL, HUGE_VAL}, lowest1 = lowest0;
    Two at = {0, 1}, low = at;  // indices, exact as doubles
    std::size_t k = 0;
    for (; k + 2 <= m; k += 2, at += two) {
        const Two px = Load(fx0 + k), pz = Load(fz0 + k), qx = Load(fx1 + k), qz = Load(fz1 + k);
        const Two ax = px * cc - pz * ss, az = px * ss + pz * cc;
        const Two bx = qx * cc - qz * ss, bz = qx * ss + qz * cc;
        const Two d = bz - az;
        Store(x0 + k, ax);
        Store(z0 + k, az);
        Store(x1 + k, bx);
        Store(z1 + k, bz);
        Store(dx + k, bx - ax);
        Store(dz + k, d);
        size0 = Max(size0, Abs(az));
        size1 = Max(size1, Abs(bz));
        rise = Max(rise, Abs(d));
        low = Select(az < lowest0, at, low);
        lowest0 = Min(lowest0, az);
        lowest1 = Min(lowest1, bz);
    }
    Extremes e;
    e.size0 = std::max(size0[0], size0[1]);
    e.size1 = std::max(size1[0], size1[1]);
    e.rise = std::max(rise[0], rise[1]);
    e.lowest1 = std::min(lowest1[0], lowest1[1]);
    // The first of the lowest: the lower, or of equal ones the earlier.
    const int lane = lowest0[1] < lowest0[0] || (lowest0[1] == lowest0[0] && low[1] < low[0]) ? 1 : 0;
    e.lowest0 = lowest0[lane];
    e.low = static_cast<std::size_t>(low[lane]);
    for (; k < m; ++k) {
        const double ax = fx0[k] * c - fz0[k] * s, az = fx0[k] * s + fz0[k] * c;
        const double bx = fx1[k] * c - fz1[k] * s, bz = fx1[k] * s + fz1[k] * c;
        x0[k] = ax;
        z0[k] = az;
        x1[k] = bx;
        z1[k] = bz;
        dx[k] = bx - ax;
        dz[k] = bz - az;
        e.Add(k, az, bz, bz - az);
    }
    TurnLoftSums(from.loft, c, s, loft);
    pair.turns = from.turns;
    std::copy(from.turn, from.turn + 2, pair.turn);
    std::copy(from.twiceArea, from.twiceArea + 3, pair.twiceArea);
    IndexHeights(e, pair);
}

}  // namespace

void MatchOutlines(const SectionShape& f0, const SectionShape& f1, LoftPair& pair)
{
    std::vector<double> x0, z0, s0, x1, z1, s1;
    CanonicalOutline(f0, x0, z0, s0);
    CanonicalOutline(f1, x1, z1, s1);
    Matched points;
    if (x0.empty() || x1.empty()) {
        Finish(points, pair);
        return;
    }
    if (x0.size() == x1.size()) {
        // As many corners: corner to corner.
        points.x0.swap(x0);
        points.z0.swap(z0);
        points.x1.swap(x1);
        points.z1.swap(z1);
    } else {
        MatchByGirth(x0, z0, s0, x1, z1, s1, points);
    }
    // Back from each frame's own axes.
    auto back = [](const SectionShape& f, std::vector<double>& x, std::vector<double>& z) {
        double ux, uz;
        f.LoftUp(ux, uz);
        if (ux == 0 && uz == 1)
            return;
        for (std::size_t k = 0; k < x.size(); ++k) {
            const double across = x[k], up = z[k];
            x[k] = across * uz + up * ux;
            z[k] = -across * ux + up * uz;
        }
    };
    back(f0, points.x0, points.z0);
    back(f1, points.x1, points.z1);
    Finish(points, pair);
}

LoftWork& LoftWorkDone()
{
    static LoftWork work;
    return work;
}

const std::vector<LoftPair>& LoftCache::Pairs(const std::vector<Section>& frames)
{
    const std::size_t n = frames.size();
    if (revisions_.size() != n) {
        revisions_.assign(n, 0);
        dirty_.assign(n, 1);
    }
    for (std::size_t i = 0; i < n; ++i)
        if (frames[i].Revision() != revisions_[i]) {
            revisions_[i] = frames[i].Revision();
            dirty_[i] = 1;
        }
    const std::size_t pairs = n > 0 ? n - 1 : 0;
    if (pairs_.size() != pairs)
        pairs_.resize(pairs);
    for (std::size_t i = 0; i < pairs; ++i)
        if (dirty_[i] || dirty_[i + 1]) {
            MatchOutlines(frames[i], frames[i + 1], pairs_[i]);
            ++matches_;
        }
    std::fill(dirty_.begin(), dirty_.end(), 0);
    return pairs_;
}

void LoftCache::CarryTurned(const LoftCache& from, const FrameTurn* turn, const std::vector<Section>& frames)
{
    const std::size_t n = frames.size();
    if (!turn) {
        pairs_ = from.pairs_;
    } else {
        // Only the matched points are carried, turned; the rest follows from them.
        double c, s;
        (*turn)(1, 0, c, s);
        pairs_.resize(from.pairs_.size());
        for (std::size_t i = 0; i < pairs_.size(); ++i) CarryPair(from.pairs_[i], c, s, pairs_[i]);
    }
    revisions_.resize(n);
    for (std::size_t i = 0; i < n; ++i) revisions_[i] = frames[i].Revision();
    dirty_.assign(n, 0);
}

}  // namespace core
