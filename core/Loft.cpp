// The loft's correspondence between neighbouring frames, and its cache.
#include "core/Loft.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Section.h"

namespace core {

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
    loftStart_ = {true, area < 0, start};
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
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t k = reversed ? (start + n - i) % n : (start + i) % n;
        // A point on its predecessor adds nothing to the point set.
        if (i > 0 && fx[k] == x.back() && fz[k] == z.back())
            continue;
        x.push_back(fx[k]);
        z.push_back(fz[k]);
    }
    while (x.size() > 1 && x.back() == x.front() && z.back() == z.front()) {
        x.pop_back();
        z.pop_back();
    }
    DropPointsOnEdges(x, z);
    const std::size_t m = x.size();
    double girth = 0;
    fraction.resize(m);
    for (std::size_t k = 0; k < m; ++k) {
        fraction[k] = girth;
        const std::size_t j = k + 1 < m ? k + 1 : 0;
        girth += std::hypot(x[j] - x[k], z[j] - z[k]);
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

// The outline's point at each fraction of u (ascending, in [0, 1)).
void Resample(const std::vector<double>& x, const std::vector<double>& z, const std::vector<double>& s,
              const std::vector<double>& u, std::vector<double>& rx, std::vector<double>& rz)
{
    const std::size_t n = x.size();
    rx.resize(u.size());
    rz.resize(u.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < u.size(); ++i) {
        if (n == 1) {
            rx[i] = x[0];
            rz[i] = z[0];
            continue;
        }
        while (k + 1 < n && s[k + 1] <= u[i]) ++k;
        const std::size_t j = k + 1 < n ? k + 1 : 0;
        const double next = k + 1 < n ? s[k + 1] : 1.0;
        if (u[i] == s[k]) {
            rx[i] = x[k];
            rz[i] = z[k];
            continue;
        }
        const double e = (u[i] - s[k]) / (next - s[k]);
        rx[i] = x[k] + e * (x[j] - x[k]);
        rz[i] = z[k] + e * (z[j] - z[k]);
    }
}

}  // namespace

namespace {

// Every point of either outline joined to the point of the other at the same fraction of
// the girth.
void MatchByGirth(const std::vector<double>& x0, const std::vector<double>& z0, const std::vector<double>& s0,
                  const std::vector<double>& x1, const std::vector<double>& z1, const std::vector<double>& s1,
                  LoftPair& pair)
{
    std::vector<double> u;
    u.reserve(s0.size() + s1.size());
    if (s0.size() > 1)
        u.insert(u.end(), s0.begin(), s0.end());
    if (s1.size() > 1)
        u.insert(u.end(), s1.begin(), s1.end());
    if (u.empty())
        u.push_back(0);
    std::sort(u.begin(), u.end());
    u.erase(std::unique(u.begin(), u.end()), u.end());
    Resample(x0, z0, s0, u, pair.x0, pair.z0);
    Resample(x1, z1, s1, u, pair.x1, pair.z1);
}

// The edges whose height difference changes from one frame to the other.
void FindSlanted(LoftPair& pair)
{
    const std::size_t m = pair.x0.size();
    double scale = 0;
    for (std::size_t k = 0; k < m; ++k)
        scale = std::max({scale, std::fabs(pair.z0[k]), std::fabs(pair.z1[k])});
    for (std::size_t k = 0; k < m; ++k) {
        const std::size_t j = k + 1 < m ? k + 1 : 0;
        const double d0 = pair.z0[j] - pair.z0[k], d1 = pair.z1[j] - pair.z1[k];
        if (std::fabs(d0 - d1) > 1e-12 * scale)
            pair.slanted.push_back(k);
    }
}

}  // namespace

void MatchOutlines(const SectionShape& f0, const SectionShape& f1, LoftPair& pair)
{
    std::vector<double> x0, z0, s0, x1, z1, s1;
    CanonicalOutline(f0, x0, z0, s0);
    CanonicalOutline(f1, x1, z1, s1);
    pair.x0.clear();
    pair.z0.clear();
    pair.x1.clear();
    pair.z1.clear();
    pair.slanted.clear();
    if (x0.empty() || x1.empty())
        return;
    if (x0.size() == x1.size()) {
        // As many corners: corner to corner.
        pair.x0 = x0;
        pair.z0 = z0;
        pair.x1 = x1;
        pair.z1 = z1;
    } else {
        MatchByGirth(x0, z0, s0, x1, z1, s1, pair);
    }
    FindSlanted(pair);
}

const std::vector<LoftPair>& LoftCache::Pairs(const std::vector<Section>& frames)
{
    const std::size_t n = frames.size();
    if (xs_.size() != n) {
        xs_.assign(n, {});
        zs_.assign(n, {});
        dirty_.assign(n, 1);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::vector<double>& x = frames[i].Xs();
        const std::vector<double>& z = frames[i].Zs();
        const bool same = x.size() == xs_[i].size() && z.size() == zs_[i].size() &&
                          std::memcmp(x.data(), xs_[i].data(), x.size() * sizeof(double)) == 0 &&
                          std::memcmp(z.data(), zs_[i].data(), z.size() * sizeof(double)) == 0;
        if (!same) {
            xs_[i] = x;
            zs_[i] = z;
            dirty_[i] = 1;
        }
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

}  // namespace core
