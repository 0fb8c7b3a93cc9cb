#pragma once
// One frame cut at a waterline height: the immersed part of its outline and the cut.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace core {

struct ImmersedSection {
    double waterlineZ = 0;        // height of the cut
    double area = 0;              // immersed area, never negative
    double centroidZ = 0;         // centroid of the immersed area
    double centroidX = 0;
    // The waterline: each stretch between crossings counted by how often the outline winds
    // round it, taken the way round the immersed area is (the area's growth with the height).
    double waterlineBreadth = 0;  // summed width of the waterline segments
    double breadthMoment = 0;     // sum of width x mid-point X
    double breadthInertia = 0;    // second moment of the segments about their common centre
    double waterlineMinX = 0;     // extreme crossings; both 0 when the outline does not cross
    double waterlineMaxX = 0;
    std::int32_t crossings = 0;
    bool clockwise = false;       // the immersed outline's signed area is negative
};

// An outline ready to be cut at any height with work only at its crossings: its points and,
// from its first point, the running shoelace sums of its edges (edge k from point k to the
// next; entry k: the edges before k; entry n: the whole closed outline).
struct PreparedOutline {
    std::vector<double> x, z, s, sx, sz;
    std::vector<double> sortedZ;  // the heights in order, for the count below a height
    // Runs of edges along which the height never falls (or never rises): edges
    // chainStart[c] to chainStart[c + 1] - 1, each crossed at one edge at most.
    std::vector<std::size_t> chainStart;
    std::vector<char> chainRises;
    std::size_t Size() const { return x.size(); }
};
void PrepareOutline(PreparedOutline& p);  // from x and z
// Cuts it at height w as a frame is cut (CutAtWaterline), to round-off.
void CutPrepared(const PreparedOutline& p, double w, ImmersedSection& r);

// Cuts the straight loft at t (0 at the first outline, 1 at the second) between two closed
// outlines of n points each at height w, as a frame is cut (point k of the loft lies at t
// between point k of each).
void CutLoft(const double* x0, const double* z0, const double* x1, const double* z1, std::size_t n, double t,
             double w, ImmersedSection& r);

}  // namespace core
