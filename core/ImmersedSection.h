#pragma once
// One frame cut at a waterline height: the immersed part of its outline and the cut.
#include <cstddef>
#include <cstdint>
#include <memory>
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

// The straight loft between two closed outlines of n points each (point k at t, 0 at the
// first outline and 1 at the second, lies at t between point k of each), ready to be cut at
// any t and height with work only at its crossings: the first outline's points and each
// point's way to the second; from the first point, the running shoelace sums of the edges
// as polynomials in t (edge k from point k to the next; entry k: the edges before k; entry
// n: the whole closed outline).
struct PreparedLoft {
    std::vector<double> x0, z0, dx, dz;
    // The sums, shared with the lofts turned from this one, and the turn (cosine, sine)
    // they take for this loft.
    std::shared_ptr<const std::vector<double>> sums;
    double turnC = 1, turnS = 0;
    void Turn(double& sx, double& sz) const
    {
        if (turnS == 0 && turnC == 1)
            return;
        const double x = sx;
        sx = turnC * x - turnS * sz;
        sz = turnS * x + turnC * sz;
    }
    // Runs of edges along which the height never falls (or never rises) at any t: edges
    // chainStart[c] to chainStart[c + 1] - 1, each crossed at one edge at most.
    std::vector<std::size_t> chainStart;
    // Per chain, the edge where a cut last crossed it: where the next search starts. It
    // changes no result, only the work.
    mutable std::vector<std::size_t> near;
    std::size_t Size() const { return x0.size(); }
};
void PrepareLoft(const double* x0, const double* z0, const double* x1, const double* z1, std::size_t n,
                 PreparedLoft& p);
// The loft from, turned about the origin by the angle of cosine c and sine s (X to
// c X - s Z, Z to s X + c Z), whose outlines turned are those given.
void TurnLoft(const PreparedLoft& from, double c, double s, const double* x0, const double* z0, const double* x1,
              const double* z1, PreparedLoft& p);
// The same where p already holds the points turned (x0, z0 and the ways dx, dz, each the
// difference of the turned points).
void TurnLoftSums(const PreparedLoft& from, double c, double s, PreparedLoft& p);
// The edges of the loft at t that cross height w, in order, each as 2 k + 1 (edge k, from
// point k under water to the next above) or 2 k (the other way); with none, whether the
// whole section lies under water.
bool LoftCrossings(const PreparedLoft& p, double t, double w, std::vector<std::size_t>& edges);
// Asks for what a cut near the last one reads, ahead of the cut.
void PrefetchLoftCut(const PreparedLoft& p);
// Cuts the loft at t at height w where those edges cross it; edges found at another place
// serve wherever no point has passed the waterline since.
void CutLoftAtCrossings(const PreparedLoft& p, double t, double w, const std::size_t* edges, std::size_t count,
                        bool allBelow, ImmersedSection& r);
// Both: the loft at t cut at height w as a frame is cut (CutAtWaterline), to round-off;
// edges: scratch, left holding the crossing edges.
void CutPreparedLoft(const PreparedLoft& p, double t, double w, ImmersedSection& r, std::vector<std::size_t>& edges);

}  // namespace core
