#include "core/Section.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>

namespace core {

double SectionShape::Snap(double v, double step) {
    // A step of 0, a negative or non-finite step, or a non-finite value: no snapping.
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(v)) return v;
    const double g = v < 0 ? -1.0 : 1.0;
    const double a = std::fabs(v);
    const double r = std::fmod(a, step);
    // The count of steps stays a double: it may lie beyond any integer type.
    const double steps = a / step;
    // More steps than a double holds (a tiny step): v is as near a multiple as it can be.
    if (!std::isfinite(steps)) return v;
    const double n = step * 0.5 > r ? std::floor(steps) : std::ceil(steps);
    // The multiple above the largest double gives way to the one below.
    const double snapped = std::isfinite(step * n) ? step * n : step * std::floor(steps);
    // The nearest double to the decimal the step's own decimals give: 301 steps of 0.01
    // are 3.01, not the product's 3.0100000000000002. A step that no short decimal
    // writes (a third) keeps the product.
    char text[400];
    for (int decimals = 0; decimals <= 17; ++decimals) {
        const auto written = std::to_chars(text, text + sizeof text, step, std::chars_format::fixed, decimals);
        double back = 0;
        if (written.ec != std::errc{} || std::from_chars(text, written.ptr, back).ec != std::errc{} || back != step)
            continue;
        const auto value = std::to_chars(text, text + sizeof text, snapped, std::chars_format::fixed, decimals);
        double decimal = snapped;
        if (value.ec == std::errc{} && std::from_chars(text, value.ptr, decimal).ec == std::errc{}) return g * decimal;
        break;
    }
    return g * snapped;
}

bool SectionShape::AddOffset(double x, double z) {
    // A number that is not finite would reach the hydrostatics and no file could hold it.
    if (!std::isfinite(x) || !std::isfinite(z)) return false;
    X.push_back(x);
    Z.push_back(z);
    UpdateExtents(x, z);
    return true;
}

bool SectionShape::AddOffsetSnapped(double x, double z, double xStep, double zStep) {
    return AddOffset(Snap(x, xStep), Snap(z, zStep));
}

bool SectionShape::InsertOffset(OffsetIndex k, double x, double z) {
    if (!k.Below(X.size()) || !std::isfinite(x) || !std::isfinite(z)) return false;
    X.insert(X.begin() + k.value, x);
    Z.insert(Z.begin() + k.value, z);
    UpdateExtents(x, z);
    return true;
}

bool SectionShape::InsertOffsetSnapped(OffsetIndex i, double x, double z, double xStep, double zStep) {
    return InsertOffset(i, Snap(x, xStep), Snap(z, zStep));
}

double SectionShape::GetX(OffsetIndex i) const { return i.Below(X.size()) ? X[i.value] : 0.0; }

double SectionShape::GetZ(OffsetIndex i) const { return i.Below(Z.size()) ? Z[i.value] : 0.0; }

unsigned SectionShape::GetOffsetCount() const { return static_cast<unsigned>(X.size()); }

unsigned SectionShape::CountNonNegativeX() const {
    unsigned n = 0;
    for (double v : X)
        if (v >= 0) ++n;
    return n;
}

int Section::SetY(double y) {
    if (!std::isfinite(y)) return 0;
    Y = y;
    return 1;
}

void SectionShape::UpdateExtents(double x, double z) {
    if (X.size() == 1) {
        maxX = minX = x;
        maxZ = minZ = z;
    }
    if (x > maxX) maxX = x;
    if (x < minX) minX = x;
    if (z > maxZ) maxZ = z;
    if (z < minZ) minZ = z;
}

bool SectionShape::ClearOffsets() {
    X.clear();
    Z.clear();
    maxX = maxZ = minX = minZ = 0;
    return true;
}

bool SectionShape::DeleteOffset(OffsetIndex k) {
    if (!k.Below(X.size())) return false;
    X.erase(X.begin() + k.value);
    Z.erase(Z.begin() + k.value);
    if (!X.empty()) {
        RecomputeMaxX();
        RecomputeMinX();
        RecomputeMaxZ();
        RecomputeMinZ();
    }
    return true;
}

bool SectionShape::SetX(OffsetIndex k, double x) {
    if (!k.Below(X.size()) || !std::isfinite(x)) return false;
    X[k.value] = x;
    RecomputeMaxX();
    RecomputeMinX();
    return true;
}

bool SectionShape::SetXSnapped(OffsetIndex i, double x, double step) { return SetX(i, Snap(x, step)); }

bool SectionShape::SetZ(OffsetIndex k, double z) {
    if (!k.Below(Z.size()) || !std::isfinite(z)) return false;
    Z[k.value] = z;
    RecomputeMaxZ();
    RecomputeMinZ();
    return true;
}

bool SectionShape::SetZSnapped(OffsetIndex i, double z, double step) { return SetZ(i, Snap(z, step)); }

bool SectionShape::MirrorHalf() {
    for (double v : X)
        if (v < 0) return false;
    const std::size_t n = X.size();
    if (n < 2) return false;
    // Every offset is mirrored in reverse order, so the outline closes across the
    // centreline at its top; a last offset on the centreline would only double itself and
    // is left out. Offset 0 then closes the outline.
    const std::size_t last = X[n - 1] == 0 ? n - 1 : n;
    for (std::size_t k = last; k-- > 0;) AddOffset(-X[k], Z[k]);
    return true;
}

namespace {

bool Crosses(double x0, double x1) { return (x0 > 0 && x1 < 0) || (x0 < 0 && x1 > 0); }

// Z where the segment from (x0, z0) to (x1, z1) meets X = 0.
double CrossingZ(double x0, double z0, double x1, double z1) { return z0 + (0 - x0) * (z1 - z0) / (x1 - x0); }

}  // namespace

void SectionShape::TakeStarboardHalf(std::vector<double>& xs, std::vector<double>& zs, bool toCentreline) const {
    xs.clear();
    zs.clear();
    // A completed half gives back the half it was completed from, so that a half read and
    // mirrored is taken again as it was read.
    if (const std::size_t h = MirroredHalfSize(); h > 0) {
        xs.assign(X.begin(), X.begin() + static_cast<std::ptrdiff_t>(h));
        zs.assign(Z.begin(), Z.begin() + static_cast<std::ptrdiff_t>(h));
        // An end off the centreline meets its own image there, at its own height.
        if (toCentreline && xs.back() > 0) {
            xs.push_back(0);
            zs.push_back(zs.back());
        }
        if (toCentreline && xs.front() > 0) {
            xs.insert(xs.begin(), 0);
            zs.insert(zs.begin(), zs.front());
        }
        return;
    }
    const std::size_t n = std::min(X.size(), Z.size());
    for (std::size_t k = 0; k < n; ++k) {
        const double x0 = X[k], z0 = Z[k];
        // A last offset on the centreline belongs to the half frame only when the walk
        // reaches it along the starboard side; the closing offset of a whole mirrored
        // outline does not.
        const bool last = k + 1 == n;
        if (x0 > 0 || (x0 == 0 && (!last || k == 0 || X[k - 1] >= 0))) {
            xs.push_back(x0);
            zs.push_back(z0);
        }
        if (k + 1 == n) break;
        const double x1 = X[k + 1], z1 = Z[k + 1];
        if (Crosses(x0, x1)) {
            xs.push_back(0);
            zs.push_back(CrossingZ(x0, z0, x1, z1));
        }
    }
    // The outline closes from its last offset to its first; where that crosses the
    // centreline the half starts at the crossing.
    if (n >= 2 && Crosses(X[n - 1], X[0])) {
        xs.insert(xs.begin(), 0);
        zs.insert(zs.begin(), CrossingZ(X[n - 1], Z[n - 1], X[0], Z[0]));
    }
}

std::size_t SectionShape::MirroredHalfSize() const {
    const std::size_t n = std::min(X.size(), Z.size());
    if (n < 3) return 0;
    // A half of h offsets gives 2h offsets, or 2h - 1 when its last lies on the centreline.
    const std::size_t h = (n + 1) / 2;
    if ((X[h - 1] == 0) != (n % 2 == 1)) return 0;
    for (std::size_t k = 0; k < h; ++k)
        if (X[k] < 0) return 0;
    const std::size_t tail = n - h;
    for (std::size_t k = 0; k < tail; ++k) {
        // Offset h + k is the image of offset tail - 1 - k.
        const std::size_t source = tail - 1 - k;
        if (X[h + k] != -X[source] || Z[h + k] != Z[source]) return 0;
    }
    return h;
}

namespace {

template <class Better>
void Recompute(const std::vector<double>& values, double& extent, Better better) {
    if (values.empty()) return;
    extent = values[0];
    for (std::size_t k = 1; k < values.size(); ++k)
        if (better(values[k], extent)) extent = values[k];
}

bool Greater(double a, double b) { return a > b; }
bool Less(double a, double b) { return a < b; }

}  // namespace

bool SectionShape::RecomputeMaxX() {
    Recompute(X, maxX, Greater);
    return true;
}

bool SectionShape::RecomputeMinX() {
    Recompute(X, minX, Less);
    return true;
}

bool SectionShape::RecomputeMaxZ() {
    Recompute(Z, maxZ, Greater);
    return true;
}

bool SectionShape::RecomputeMinZ() {
    Recompute(Z, minZ, Less);
    return true;
}

}  // namespace core
