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
    // Per chain start (the last: the first point again), its height and way: z0, dz. A cut
    // reads which chains it crosses here, without a walk to each start.
    std::vector<double> chainZ;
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
// serve wherever no point has passed the waterline since. A part cut (below) made and cut
// once, settled as a frame's cut is.
void CutLoftAtCrossings(const PreparedLoft& p, double t, double w, const std::size_t* edges, std::size_t count,
                        bool allBelow, ImmersedSection& r);
// The loft cut where one set of crossing edges holds (LoftCrossings somewhere between two
// places where a point passes the waterline), made ready once for many cuts: each crossing
// edge's points and, after each edge into the water, the run of points below it as one
// polynomial in t.
struct LoftPartCut {
    std::vector<double> rows;  // per crossing edge
    std::size_t count = 0;     // of crossing edges
    std::size_t points = 0;    // of the loft
    bool allBelow = false;
    double turnC = 1, turnS = 0;
};
void PrepareLoftPart(const PreparedLoft& p, const std::size_t* edges, std::size_t count, bool allBelow,
                     LoftPartCut& part);
// What a cut of a part gives, as sums taken the way round the outline runs (no centres, so
// no division): twice the signed immersed area and its first moments times six (shoelace
// sums), the waterline's breadth, its first and second moments about X = 0 (each stretch by
// how often the outline winds round it), and its extreme crossings.
struct LoftCutSums {
    double s = 0, sx = 0, sz = 0;
    double breadth = 0, moment = 0, inertia = 0;
    double minX = 0, maxX = 0;
};
void CutLoftPart(const LoftPartCut& part, double t, double w, LoftCutSums& r);
// The part's sums (LoftCutSums: S, SX, SZ, the breadth B, its moments M and I) integrated
// along Y over the part from t = ta to tb (partLength long in Y), with Y = y0 + t len and the
// waterline at d + Y slope: S, S Y, SX, SZ, B, B Y, B Y^2, M, I. The runs below the water
// are polynomials, integrated exactly. Where every crossing moves straight the rest is a
// cubic, integrated by Gauss's rule of two points; elsewhere a crossing's place is a ratio
// of polynomials, integrated by Simpson's rule halved while the halves disagree beyond the
// tolerances (the area to 1e-11, the rest to 1e-9 of themselves, each beside 1e-11 of its
// scale, per unit length, times the length). Gives the sections cut (points) and halvings.
void IntegrateLoftPart(const LoftPartCut& part, double ta, double tb, double y0, double len, double d, double slope,
                       double partLength, const double scale[9], double q[9], int& points, int& halvings);
// The breadth of the part's waterline at t, the waterline at height w, and its extreme
// crossings (left as they are without crossings).
void LoftPartWaterline(const LoftPartCut& part, double t, double w, double& breadth, double& minX, double& maxX);
// Both: the loft at t cut at height w as a frame is cut (CutAtWaterline), to round-off;
// edges: scratch, left holding the crossing edges.
void CutPreparedLoft(const PreparedLoft& p, double t, double w, ImmersedSection& r, std::vector<std::size_t>& edges);

}  // namespace core
