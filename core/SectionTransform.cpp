#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "core/Section.h"
#include "core/TwoLanes.h"

namespace core {

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

// The four extents, as RecomputeMaxX and the others find them, in one pass over the offsets.
void SectionShape::RecomputeExtents() {
    const std::size_t n = X.size();
    if (n == 0 || Z.size() != n) {
        RecomputeMaxX();
        RecomputeMinX();
        RecomputeMaxZ();
        RecomputeMinZ();
        return;
    }
    double hiX = X[0], loX = X[0], hiZ = Z[0], loZ = Z[0];
    for (std::size_t k = 1; k < n; ++k) {
        const double x = X[k], z = Z[k];
        hiX = x > hiX ? x : hiX;
        loX = x < loX ? x : loX;
        hiZ = z > hiZ ? z : hiZ;
        loZ = z < loZ ? z : loZ;
    }
    maxX = hiX;
    minX = loX;
    maxZ = hiZ;
    minZ = loZ;
}

// Offsets made by f from each (x, z), taken only when all are finite: a first pass checks
// them, a second writes them in place, so no offsets are copied.
template <class F>
bool SectionShape::Transform(F f) {
    const std::size_t n = std::min(X.size(), Z.size());
    double ox, oz;
    for (std::size_t k = 0; k < n; ++k) {
        f(X[k], Z[k], ox, oz);
        if (!std::isfinite(ox) || !std::isfinite(oz)) return false;
    }
    for (std::size_t k = 0; k < n; ++k) {
        f(X[k], Z[k], ox, oz);
        X[k] = ox;
        Z[k] = oz;
    }
    RecomputeExtents();
    return true;
}

bool SectionShape::TurnFrom(const SectionShape& upright, const FrameTurn& turn) {
    using namespace lanes;
    if (&upright == this) return Transform(turn);
    const std::size_t n = std::min(upright.X.size(), upright.Z.size());
    X.resize(n);
    Z.resize(n);
    // The turn, its finiteness and the extents in one pass, two offsets at a time: each lane
    // keeps its own extents, joined after.
    const double* ux = upright.X.data();
    const double* uz = upright.Z.data();
    double* x = X.data();
    double* z = Z.data();
    const Two cc = {turn.c_, turn.c_}, ss = {turn.s_, turn.s_}, zero = {0, 0};
    // x - x is 0 for a finite x and NaN for any other: the sum stays 0 while all are finite.
    Two notFinite = {0, 0};
    Two hiX = {-HUGE_VAL, -HUGE_VAL}, loX = {HUGE_VAL, HUGE_VAL}, hiZ = hiX, loZ = loX;
    std::size_t k = 0;
    for (; k + 2 <= n; k += 2) {
        const Two px = Load(ux + k), pz = Load(uz + k);
        // The origin stays exactly where it is, as the turn keeps it.
        const Mask origin = (px == zero) & (pz == zero);
        const Two ox = Select(origin, px, px * cc - pz * ss), oz = Select(origin, pz, px * ss + pz * cc);
        Store(x + k, ox);
        Store(z + k, oz);
        notFinite += (ox - ox) + (oz - oz);
        hiX = Max(hiX, ox);
        loX = Min(loX, ox);
        hiZ = Max(hiZ, oz);
        loZ = Min(loZ, oz);
    }
    bool finite = notFinite[0] == 0 && notFinite[1] == 0;
    // The lanes joined as one pass in order would find them: the greater (the lesser), or of
    // equal ones the first. Equal zeros of either sign (the lanes cannot tell which came
    // first) are found again in order, over all the offsets.
    bool again = false;
    auto join = [&](Two v, bool greatest) {
        again |= v[0] == v[1] && v[0] == 0 && std::signbit(v[0]) != std::signbit(v[1]);
        return greatest ? std::max(v[0], v[1]) : std::min(v[0], v[1]);
    };
    double hx = join(hiX, true), lx = join(loX, false), hz = join(hiZ, true), lz = join(loZ, false);
    // The last offset of an odd count.
    for (; k < n; ++k) {
        double ox, oz;
        turn(ux[k], uz[k], ox, oz);
        x[k] = ox;
        z[k] = oz;
        finite = finite && std::isfinite(ox) && std::isfinite(oz);
        hx = std::max(hx, ox);
        lx = std::min(lx, ox);
        hz = std::max(hz, oz);
        lz = std::min(lz, oz);
    }
    // Without offsets the extents are kept, as Transform keeps them.
    maxX = n > 0 && finite ? hx : upright.maxX;
    minX = n > 0 && finite ? lx : upright.minX;
    maxZ = n > 0 && finite ? hz : upright.maxZ;
    minZ = n > 0 && finite ? lz : upright.minZ;
    if (!finite) {
        X.assign(upright.X.begin(), upright.X.begin() + n);
        Z.assign(upright.Z.begin(), upright.Z.begin() + n);
        return false;
    }
    if (again) RecomputeExtents();
    return true;
}

bool SectionShape::Scale(double fx, double fz) {
    return Transform([&](double x, double z, double& ox, double& oz) {
        ox = x * fx;
        oz = z * fz;
    });
}

bool SectionShape::Move(double dx, double dz) {
    return Transform([&](double x, double z, double& ox, double& oz) {
        ox = x + dx;
        oz = z + dz;
    });
}

FrameTurn::FrameTurn(Degrees turn) : angle_(turn.value) {
    // The sign is reversed so that +X goes down; sine and cosine once for every point.
    const double d = (angle_ * -1) * kPi / 180;
    c_ = std::cos(d);
    s_ = std::sin(d);
}

bool FrameTurn::Valid() const { return std::isfinite(angle_); }

bool SectionShape::Rotate(Degrees turn) {
    const FrameTurn f(turn);
    if (!f.Valid()) return false;
    return Transform(f);
}

}  // namespace core
