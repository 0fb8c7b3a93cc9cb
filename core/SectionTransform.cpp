#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/Section.h"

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
bool SectionShape::Transform(F f, bool rigid) {
    const std::size_t n = std::min(X.size(), Z.size());
    bool reversed;
    if (rigid) (void)LoftStart(reversed);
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
    OffsetsChanged(rigid);
    if (rigid) {
        // The loft's up turns with the outline.
        double ux, uz, cx, cz;
        f(loftStart_.upX, loftStart_.upZ, ux, uz);
        f(0, 0, cx, cz);
        const double len = std::hypot(ux - cx, uz - cz);
        if (len > 0 && std::isfinite(len)) {
            loftStart_.upX = (ux - cx) / len;
            loftStart_.upZ = (uz - cz) / len;
        }
    }
    RecomputeExtents();
    return true;
}

bool SectionShape::Scale(double fx, double fz) {
    return Transform([&](double x, double z, double& ox, double& oz) {
        ox = x * fx;
        oz = z * fz;
    }, fx == fz && fx != 0);
}

bool SectionShape::Move(double dx, double dz) {
    return Transform([&](double x, double z, double& ox, double& oz) {
        ox = x + dx;
        oz = z + dz;
    }, true);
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
    return Transform(f, true);
}

}  // namespace core
