// Hydrostatics of one appendage: the straight loft between each pair of frames (core/Loft.h),
// split wherever the waterplane passes one of its rulings, each part integrated by Simpson's
// rule (refined where its halves disagree); the waterplane from the same loft.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/Appendage.h"
#include "core/HalvedSimpson.h"
#include "core/HydroData.h"
#include "core/ImmersedSection.h"
#include "core/Loft.h"

namespace core {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kPierce = 1e-6;     // waterline breadth of a section that pierces the waterline
constexpr double kCurveEnd = 1e-10;  // offset of the end points of the curves

// The quantities integrated along Y, of one section at Y: its immersed area and the
// area's moments, its waterline breadth and the breadth's moments.
struct Sample {
    static constexpr int kCount = kHalvedFigures;
    double q[kCount] = {};  // area, area y, area x, area z, breadth, breadth y, breadth y^2, breadth x, breadth x^2
    double& Area() { return q[0]; }
    double Area() const { return q[0]; }
    double Breadth() const { return q[4]; }
};

// direction: of the whole section the cut is of, as listed (+1 anticlockwise, -1 clockwise).
Sample SampleOf(const ImmersedSection& c, double y, double direction)
{
    Sample s;
    // Each point under water and of the waterline counted by how often the section winds
    // round it in the whole section's direction: the cut's own, turned by that direction.
    const double f = c.clockwise ? -direction : direction;
    const double a = f * c.area, b = c.waterlineBreadth;
    s.q[0] = a;
    s.q[1] = a * y;
    s.q[2] = a * c.centroidX;
    s.q[3] = a * c.centroidZ;
    s.q[4] = f * b;
    s.q[5] = s.q[4] * y;
    s.q[6] = s.q[4] * y * y;
    s.q[7] = f * c.breadthMoment;
    s.q[8] = f * (c.breadthInertia + (std::fabs(b) > 1e-10 ? c.breadthMoment * c.breadthMoment / b : 0));
    return s;
}

// The same from a cut of the loft's part, direction that of the loft's section there.
Sample SampleOf(const LoftCutSums& c, double y, double direction)
{
    Sample s;
    const double a = direction * 0.5 * c.s, b = direction * c.breadth;
    s.q[0] = a;
    s.q[1] = a * y;
    s.q[2] = direction * (1.0 / 6) * c.sx;
    s.q[3] = direction * (1.0 / 6) * c.sz;
    s.q[4] = b;
    s.q[5] = b * y;
    s.q[6] = b * y * y;
    s.q[7] = direction * c.moment;
    s.q[8] = direction * c.inertia;
    return s;
}

// Simpson's rule over a part of length len with its end and middle samples.
Sample Simpson(const Sample& a, const Sample& m, const Sample& b, double len)
{
    Sample s;
    SimpsonRule(len, a.q, m.q, b.q, s.q);
    return s;
}

// The first of a pair's points by height at or above low (its heights on the first frame),
// searched from where the last search ended, with steps that double.
std::size_t BandStart(const LoftPair& p, double low)
{
    const std::vector<double>& z = p.sortedZ0;
    const std::size_t n = z.size();
    std::size_t lo = 0, hi = n;  // z[lo - 1] < low <= z[hi] (past the ends: -inf, +inf)
    std::size_t at = std::min(p.band, n);
    if (at < n && z[at] < low) {
        lo = at + 1;
        for (std::size_t step = 1; lo + step - 1 < n; step *= 2) {
            if (!(z[lo + step - 1] < low)) {
                hi = lo + step - 1;
                break;
            }
            lo += step;
        }
    } else {
        hi = at;
        for (std::size_t step = 1; hi >= step; step *= 2) {
            if (z[hi - step] < low) {
                lo = hi - step + 1;
                break;
            }
            hi -= step;
        }
    }
    const std::size_t first = static_cast<std::size_t>(std::lower_bound(z.begin() + lo, z.begin() + hi, low) - z.begin());
    p.band = first;
    return first;
}

// Asks for what the next pair's integration reads first, ahead of it.
void Prefetch(const LoftPair& p)
{
    PrefetchLoftCut(p.loft);
    if (p.band < p.sortedZ0.size()) {
        __builtin_prefetch(&p.sortedZ0[p.band]);
        __builtin_prefetch(&p.z1ByZ0[p.band]);
    }
}

class Integrator {
public:
    Integrator(const Appendage& body, const std::vector<LoftPair>& pairs, std::vector<double>& work,
               std::vector<char>& flags, std::vector<std::size_t>& edges, LoftPartCut& part, double draught,
               double trim, bool curves, HydroData& r)
        : body_(body), pairs_(pairs), work_(work), flags_(flags), edges_(edges), part_(part), d_(draught), r_(r),
          curves_(curves)
    {
        const double theta = trim * kPi * (1.0 / 180);
        tan_ = std::tan(theta);
        cos_ = std::cos(theta);
        rho_ = body.density;
    }

    void Run();

private:
    struct Part {
        double ya, yb;
        Sample a, b;
    };
    void Pair(std::size_t i, bool first, bool last);
    Sample FrameSample(const Section& f);
    void CutLoftAt(double t, double y);
    Sample LoftSample(double y);
    void EnterPart(double t, double y);
    bool SlantedEdgeAtWater() const;
    void Refine(double ya, double yb, const Sample& a, const Sample& m, const Sample& b, const Sample& whole,
                Sample& into);
    void Add(const Sample& s);
    void AddPoint(double y, double area);
    void CurvePart(double ya, double yb, double areaA, double areaB, const Sample& part);
    void Widen(const ImmersedSection& c);
    void Widen(double breadth, double minX, double maxX);
    void Finish();

    const Appendage& body_;
    const std::vector<LoftPair>& pairs_;
    std::vector<double>& work_;  // the splits of a pair
    std::vector<char>& flags_;   // whether an edge lies in the waterline at a split
    // The loft's edges crossing the waterline in the part being integrated (no point passes
    // the waterline inside a part).
    std::vector<std::size_t>& edges_;
    bool allBelow_ = false;
    LoftPartCut& part_;  // the loft made ready to cut at those edges
    double d_, tan_, cos_, rho_;
    HydroData& r_;
    bool curves_;

    // The pair being integrated: its matched points, its ends and the scale of its figures.
    const LoftPair* pair_ = nullptr;
    double y0_ = 0, y1_ = 0;
    double direction_ = 1;  // of the loft's section in the part being integrated
    Sample scale_;

    Sample sum_;
    // The wet pairs' bounding volumes and waterplanes, the scale of round-off in the sums.
    double bodyVolume_ = 0, bodyWaterplane_ = 0;
    bool waterlineSeen_ = false;
    bool xSeen_ = false;
    bool wetSeen_ = false;
    double wetMinY_ = 0, wetMaxY_ = 0;
    bool framePointPut_ = false;  // the curve holds the section at the pair's first frame
    LoftCutSums cut_;
};

void Integrator::AddPoint(double y, double area)
{
    if (!curves_)
        return;
    (void)r_.buoyancyCurves.finalCurve.Insert(y, area * rho_);  // a NaN position has no place; the figures say so
    (void)r_.areaCurves.finalCurve.Insert(y, area);
}

void Integrator::Add(const Sample& s)
{
    for (int k = 0; k < Sample::kCount; ++k) sum_.q[k] += s.q[k];
}

void Integrator::Widen(double breadth, double minX, double maxX)
{
    if (!(breadth > kPierce))
        return;
    if (!xSeen_ || minX < r_.waterlineMinX)
        r_.waterlineMinX = minX;
    if (!xSeen_ || maxX > r_.waterlineMaxX)
        r_.waterlineMaxX = maxX;
    xSeen_ = true;
}

void Integrator::Widen(const ImmersedSection& c)
{
    Widen(c.waterlineBreadth, c.waterlineMinX, c.waterlineMaxX);
}

// The loft of the pair at t (at Y) cut at the waterline there where it crosses the part's
// edges, into cut_.
void Integrator::CutLoftAt(double t, double y)
{
    CutLoftPart(part_, t, d_ + y * tan_, cut_);
    // The breadth the way round the section's area runs.
    Widen(cut_.s < 0 ? -cut_.breadth : cut_.breadth, cut_.minX, cut_.maxX);
}

// The loft of the pair at Y cut at the waterline there.
Sample Integrator::LoftSample(double y)
{
    CutLoftAt((y - y0_) / (y1_ - y0_), y);
    return SampleOf(cut_, y, direction_);
}

// The edges the waterline crosses at t (at Y), which hold over the part about it: the loft
// made ready to be cut there.
void Integrator::EnterPart(double t, double y)
{
    allBelow_ = LoftCrossings(pair_->loft, t, d_ + y * tan_, edges_);
    PrepareLoftPart(pair_->loft, edges_.data(), edges_.size(), allBelow_, part_);
}

// Whether the waterline at the last cut crosses an edge whose height changes along the pair:
// there the section is no polynomial in Y and Simpson's rule is not exact.
bool Integrator::SlantedEdgeAtWater() const
{
    for (std::size_t e : edges_)
        if (pair_->Slanted(e / 2))
            return true;
    return false;
}

// Halves a part while Simpson's rule over the halves disagrees with that over the whole.
void Integrator::Refine(double ya, double yb, const Sample& a, const Sample& m, const Sample& b, const Sample& whole,
                        Sample& into)
{
    auto at = [&](double y, double u, double f[Sample::kCount], double g[Sample::kCount]) {
        const Sample s = LoftSample(y), r = LoftSample(u);
        std::copy(s.q, s.q + Sample::kCount, f);
        std::copy(r.q, r.q + Sample::kCount, g);
    };
    auto halved = [] { ++LoftWorkDone().halvings; };
    HalveSimpson(at, halved, scale_.q, ya, yb, yb - ya, a.q, m.q, b.q, whole.q, 1, into.q);
}

// The curve's points of one part from ya to yb, whose ends hold the areas given: a point
// placed so that the part of the curve (straight between its points) encloses the part's
// volume with its centre at the part's centre of volume; where no such place lies within the part, two points at a
// third and two thirds of it whose values do the same.
void Integrator::CurvePart(double ya, double yb, double areaA, double areaB, const Sample& part)
{
    if (!curves_)
        return;
    const double len = yb - ya, v = part.q[0], moment = part.q[1];
    auto valueAt = [&](double s) { return (2 * v - (s - ya) * areaA - (yb - s) * areaB) / len; };
    // The first moment of the straight pieces.
    auto momentAt = [&](double s) {
        const double m = valueAt(s);
        return (s - ya) / 6 * (areaA * (2 * ya + s) + m * (ya + 2 * s)) +
               (yb - s) / 6 * (m * (2 * s + yb) + areaB * (s + 2 * yb));
    };
    double lo = ya, hi = yb;
    const double flo = momentAt(lo) - moment, fhi = momentAt(hi) - moment;
    double s = (ya + yb) * 0.5;
    const double tol = 1e-12 * (std::fabs(moment) + std::fabs(v) * (std::fabs(ya) + std::fabs(yb)));
    if (!((flo <= tol && fhi >= -tol) || (flo >= -tol && fhi <= tol))) {
        // Pieces h long from ya: area h / 2 (A + 2 s1 + 2 s2 + B), moment about ya
        // h^2 / 6 (A + 6 s1 + 12 s2 + 8 B).
        const double h = len * (1.0 / 3);
        const double sum = (2 * v / h - areaA - areaB) * 0.5;
        const double q = 6 * (moment - ya * v) / (h * h) - areaA - 8 * areaB;
        const double s2 = (q - 6 * sum) / 6;
        AddPoint(ya + h, sum - s2);
        AddPoint(ya + 2 * h, s2);
        return;
    }
    if (v > 0 && std::fabs(fhi - flo) > tol) {
        const bool rising = flo < fhi;
        for (int k = 0; k < 100 && hi - lo > 1e-13 * (std::fabs(lo) + std::fabs(hi) + len); ++k) {
            const double mid = (lo + hi) * 0.5;
            if ((momentAt(mid) - moment < 0) == rising)
                lo = mid;
            else
                hi = mid;
        }
        s = (lo + hi) * 0.5;
        // Kept off the ends, where a point would fall on theirs.
        s = std::min(std::max(s, ya + 1e-9 * len), yb - 1e-9 * len);
    }
    AddPoint(s, valueAt(s));
}

// A frame cut at the waterline at its Y, read as its loft reads it: in the direction of the
// whole frame.
Sample Integrator::FrameSample(const Section& f)
{
    const double y = f.GetY();
    ImmersedSection c;
    f.CutAtWaterline(d_ + y * tan_, c);
    Widen(c);
    bool reversed = false;
    f.LoftStart(reversed);
    return SampleOf(c, y, reversed ? -1 : 1);
}

// One pair of frames: split where the waterplane passes a ruling of the loft, each part by
// Simpson's rule, refined where an edge the waterline crosses changes its height. Every
// section of a part, its ends at the frames too, is the loft's, cut where the waterline
// crosses the edges it crosses in the part's middle.
void Integrator::Pair(std::size_t i, bool first, bool last)
{
    const std::vector<Section>& frames = body_.Frames();
    const Section& f0 = frames[i];
    const Section& f1 = frames[i + 1];
    y0_ = f0.GetY();
    y1_ = f1.GetY();
    const double len = y1_ - y0_;
    if (!(len > 0)) {
        framePointPut_ = false;
        // Frames at one Y: their curve points fall together and add up.
        AddPoint((y0_ + y1_) * 0.5, (FrameSample(f0).Area() + FrameSample(f1).Area()) * 0.5);
        return;
    }
    pair_ = &pairs_[i];
    const LoftPair& p = *pair_;
    if (i + 1 < pairs_.size())
        Prefetch(pairs_[i + 1]);
    ++LoftWorkDone().pairs;
    const double w0 = d_ + y0_ * tan_, w1 = d_ + y1_ * tan_;

    // Without a loft (a frame without offsets) each figure runs straight between the frames.
    Sample sa, sb;
    if (p.Size() == 0) {
        sa = FrameSample(f0);
        sb = FrameSample(f1);
    }
    // The places where a ruling passes the waterplane, as Y.
    work_.clear();
    bool wet = p.Size() == 0 ? (sa.Area() != 0 || sb.Area() != 0) : false;
    const double level = 1e-12 * (std::fabs(w0) + std::fabs(w1) + std::fabs(f0.GetMaxZ() - f0.GetMinZ()) +
                                  std::fabs(f1.GetMaxZ() - f1.GetMinZ()));
    int atWater0 = 0, atWater1 = 0;
    // Only a point within the rise of the rulings and of the waterplane from the waterline
    // at the first frame can pass it or lie in it; the rest are skipped by height.
    const double band = 2 * (p.rise + std::fabs(w1 - w0)) + 2 * level + 1e-9 * (std::fabs(w0) + p.rise);
    const auto from = p.sortedZ0.begin() + BandStart(p, w0 - band);
    if (p.Size() > 0)
        wet = wet || p.lowest0 < w0 || p.lowest1 < w1;
    for (auto at = from; at != p.sortedZ0.end() && *at <= w0 + band; ++at) {
        const double h0 = *at - w0, h1 = p.z1ByZ0[at - p.sortedZ0.begin()] - w1;
        atWater0 += std::fabs(h0) <= level;
        atWater1 += std::fabs(h1) <= level;
        if ((h0 < 0) != (h1 < 0)) {
            const double y = y0_ + len * (h0 / (h0 - h1));
            if (y > y0_ && y < y1_)
                work_.push_back(y);
        }
    }
    // Where the section turns inside out its area (never negative) has a kink.
    for (int k = 0; k < p.turns; ++k) work_.push_back(y0_ + len * p.turn[k]);
    if (!wet) {
        framePointPut_ = false;
        // A dry pair: its curve points are zeros.
        if (first)
            AddPoint(y0_ + kCurveEnd, 0);
        AddPoint((y0_ + y1_) * 0.5, 0);
        if (last)
            AddPoint(y1_ - kCurveEnd, 0);
        return;
    }
    // Splits that fall together are one; where several rulings pass the waterplane at once,
    // an edge between them lies in the waterline, and the waterline breadth jumps there.
    std::sort(work_.begin(), work_.end());
    flags_.clear();
    std::size_t count = 0;
    for (std::size_t k = 0; k < work_.size(); ++k) {
        if (count > 0 && work_[k] - work_[count - 1] <= 1e-12 * len) {
            flags_[count - 1] = 1;
            continue;
        }
        work_[count++] = work_[k];
        flags_.push_back(0);
    }
    work_.resize(count);
    // Where the section turns inside out its area is none but its moments are not, which a
    // cut's area and centres cannot hold: there the figures are the limits from either side.
    for (int k = 0; k < p.turns; ++k)
        for (std::size_t q = 0; q < count; ++q)
            if (std::fabs(work_[q] - (y0_ + len * p.turn[k])) <= 1e-12 * len) flags_[q] = 1;
    work_.push_back(y1_);
    flags_.push_back(0);

    // The scale of each figure over the pair, below which a difference does not count.
    const double xs = std::max({std::fabs(f0.GetMinX()), std::fabs(f0.GetMaxX()), std::fabs(f1.GetMinX()),
                                std::fabs(f1.GetMaxX())});
    const double zs = std::max({std::fabs(f0.GetMinZ()), std::fabs(f0.GetMaxZ()), std::fabs(f1.GetMinZ()),
                                std::fabs(f1.GetMaxZ())});
    const double ys = std::max(std::fabs(y0_), std::fabs(y1_)) + len;
    const double area = std::max(f0.GetMaxX() - f0.GetMinX(), f1.GetMaxX() - f1.GetMinX()) *
                        std::max(f0.GetMaxZ() - f0.GetMinZ(), f1.GetMaxZ() - f1.GetMinZ());
    const double breadth = std::max(f0.GetMaxX() - f0.GetMinX(), f1.GetMaxX() - f1.GetMinX());
    const double scale[Sample::kCount] = {area, area * ys, area * xs, area * zs, breadth,
                                          breadth * ys, breadth * ys * ys, breadth * xs, breadth * xs * xs};
    std::copy(scale, scale + Sample::kCount, scale_.q);
    bodyVolume_ += area * len;
    bodyWaterplane_ += breadth * len;

    // The sample at a split on either side of it: where the breadth jumps, the limit from
    // that side, taken from two sections beside it.
    const double near = 1e-7 * len;
    auto beside = [&](double y, double step) {
        const Sample s1 = LoftSample(y + step), s2 = LoftSample(y + 2 * step);
        Sample s;
        for (int q = 0; q < Sample::kCount; ++q) s.q[q] = 2 * s1.q[q] - s2.q[q];
        return s;
    };
    // The section's direction in the part from ya to yb (constant there: a part ends where
    // the section turns inside out).
    auto directionIn = [&](double ya, double yb) { return p.DirectionAt(((ya + yb) * 0.5 - y0_) / len); };
    direction_ = directionIn(y0_, work_[0]);
    Sample a;
    bool haveA = false;  // a holds the section at ya
    double ya = y0_;
    bool firstWet = first;
    bool wetEnd = false;
    double lastWetEnd = 0, lastWetArea = 0;
    for (std::size_t k = 0; k < work_.size(); ++k) {
        const double yb = work_[k];
        const bool end = k + 1 == work_.size();
        const bool jump = !end && flags_[k];
        const double direction = directionIn(ya, yb);
        const bool fresh = k == 0 || flags_[k - 1];
        if (direction != direction_ && !fresh) {
            // Turned inside out at ya: the same section, read the other way round.
            for (double& q : a.q) q = -q;
        }
        direction_ = direction;
        const double ym = (ya + yb) * 0.5;
        Sample part, b;
        bool sampledB = true;
        if (p.Size() == 0) {
            // Without a loft (a frame without offsets) each figure runs straight.
            a = k == 0 ? sa : a;
            b = end ? sb : LoftSample(yb);
            for (int q = 0; q < Sample::kCount; ++q) part.q[q] = (a.q[q] + b.q[q]) * 0.5 * (yb - ya);
            part.q[1] = (yb - ya) / 6 * (a.q[0] * (2 * ya + yb) + b.q[0] * (ya + 2 * yb));
        } else {
            // The middle finds the edges the waterline crosses; they hold over the part.
            const bool whole = ya == y0_ && yb == y1_;
            const double tm = whole ? 0.5 : (ym - y0_) / len;
            EnterPart(tm, ym);
            ++LoftWorkDone().parts;
            // Where the breadth jumps at an end, the limit from inside the part.
            const bool jumpA = k == 0 ? atWater0 >= 2 : flags_[k - 1] != 0;
            const bool jumpB = end ? atWater1 >= 2 : jump;
            double exact[Sample::kCount];
            const double ta = (ya - y0_) / len, tb = (yb - y0_) / len;
            int points = 0, halvings = 0;
            if (!jumpA && !jumpB) {
                IntegrateLoftPart(part_, ta, tb, y0_, len, d_, tan_, yb - ya, scale_.q, exact, points, halvings);
                LoftWorkDone().points += static_cast<std::size_t>(points);
                LoftWorkDone().halvings += static_cast<std::size_t>(halvings);
                const double f = direction_;
                part.q[0] = f * 0.5 * exact[0];
                part.q[1] = f * 0.5 * exact[1];
                part.q[2] = f * (1.0 / 6) * exact[2];
                part.q[3] = f * (1.0 / 6) * exact[3];
                for (int q = 4; q < Sample::kCount; ++q) part.q[q] = f * exact[q];
                // The waterline at the part's ends (its start the last part's end but at the
                // pair's first frame).
                for (int e = k == 0 ? 0 : 1; e < 2; ++e) {
                    const double y = e == 0 ? ya : yb;
                    double breadth, minX = 0, maxX = 0;
                    LoftPartWaterline(part_, (y - y0_) / len, d_ + y * tan_, breadth, minX, maxX);
                    Widen(f * breadth, minX, maxX);
                }
                // The sections at the ends only for the curves.
                if (curves_) {
                    if (!haveA)
                        a = LoftSample(ya);
                    b = LoftSample(yb);
                }
                sampledB = curves_;
            } else {
                ++LoftWorkDone().sampled;
                CutLoftAt(tm, ym);
                const Sample m = SampleOf(cut_, ym, direction_);
                // At a frame with an edge in the waterline, and on either side of a split
                // where the breadth jumps, the limit from inside the part.
                if (k == 0)
                    a = atWater0 >= 2 ? beside(y0_, near) : LoftSample(y0_);
                else if (flags_[k - 1])
                    a = beside(ya, near);
                else if (!haveA)
                    a = LoftSample(ya);
                b = end ? (atWater1 >= 2 ? beside(y1_, -near) : LoftSample(y1_))
                        : jump ? beside(yb, -near) : LoftSample(yb);
                const Sample simpson = Simpson(a, m, b, yb - ya);
                if (SlantedEdgeAtWater())
                    Refine(ya, yb, a, m, b, simpson, part);
                else
                    part = simpson;
            }
        }
        Add(part);
        const bool wetPart = part.q[0] != 0;
        if (wetPart) {
            wetMinY_ = wetSeen_ ? std::min(wetMinY_, ya) : ya;
            wetMaxY_ = wetSeen_ ? std::max(wetMaxY_, yb) : yb;
            wetSeen_ = true;
            // The curve: the section at the part's start (just inside the body's first
            // frame), the part's own point; the section at its end comes with the next part.
            if (!(ya == y0_ && framePointPut_))
                AddPoint(firstWet ? ya + kCurveEnd : ya, a.Area());
            firstWet = false;
            // A part too short to hold a point of its own adds its volume to none.
            if (yb - ya > 1e-9 * len)
                CurvePart(ya, yb, a.Area(), b.Area(), part);
            wetEnd = true;
            lastWetEnd = yb;
            lastWetArea = b.Area();
        }
        if (part.q[4] != 0) {
            const double wa = ya / cos_, wb = yb / cos_;
            if (!waterlineSeen_ || wa < r_.waterlineMinY)
                r_.waterlineMinY = wa;
            if (!waterlineSeen_ || wb > r_.waterlineMaxY)
                r_.waterlineMaxY = wb;
            waterlineSeen_ = true;
        }
        a = b;
        haveA = sampledB;
        ya = yb;
    }
    // The section where the last wet part ends: inside the pair, just inside the body's last
    // frame, or at the frame, which the next pair then does not put again.
    framePointPut_ = false;
    if (wetEnd && lastWetEnd < y1_) {
        AddPoint(lastWetEnd, lastWetArea);
    } else if (wetEnd && last) {
        AddPoint(y1_ - kCurveEnd, lastWetArea);
    } else if (wetEnd) {
        AddPoint(y1_, lastWetArea);
        framePointPut_ = true;
    }
}

void Integrator::Run()
{
    const std::vector<Section>& frames = body_.Frames();
    // The body's first and last pairs that have a length: the curves' ends.
    std::size_t firstPair = 0, lastPair = frames.size() - 2;
    while (firstPair + 1 < frames.size() - 1 && !(frames[firstPair + 1].GetY() > frames[firstPair].GetY()))
        ++firstPair;
    while (lastPair > 0 && !(frames[lastPair + 1].GetY() > frames[lastPair].GetY()))
        --lastPair;
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) Pair(i, i == firstPair, i == lastPair);
    Finish();
}

// The body's figures from the sums.
void Integrator::Finish()
{
    HydroData& r = r_;
    // A volume or waterplane no larger than the round-off of its sums (a plate's, whose
    // sides meet the waterline together) is none, and has no centre of its own.
    constexpr double kRoundOff = 1e-13;
    if (std::isfinite(bodyVolume_) && std::fabs(sum_.q[0]) <= kRoundOff * bodyVolume_)
        std::fill(sum_.q, sum_.q + 4, 0.0);
    if (std::isfinite(bodyWaterplane_) && std::fabs(sum_.q[4]) <= kRoundOff * bodyWaterplane_)
        std::fill(sum_.q + 4, sum_.q + Sample::kCount, 0.0);
    const double v = sum_.q[0];
    r.volume = v;
    r.displacement = v * rho_;
    r.LCB = v > 0 ? sum_.q[1] / v : 0;
    r.VCB = v != 0 ? sum_.q[3] / v : 0;
    r.TCB = v != 0 ? sum_.q[2] / v : 0;
    // Lengths along the inclined waterplane are dY / cos(trim).
    const double b = sum_.q[4];
    if (!(b > 0) && !(b < 0)) {
        r.LCF = r.WPA = r.TCF = 0;
        r.I_T = r.I_L = 0;
    } else {
        r.WPA = b / cos_;
        r.LCF = sum_.q[5] / b;
        r.TCF = sum_.q[7] / b;
        r.I_T = std::max(0.0, sum_.q[8] / cos_ - r.TCF * r.TCF * r.WPA);
        const double arm = r.LCF / cos_;
        r.I_L = std::max(0.0, sum_.q[6] / (cos_ * cos_ * cos_) - arm * arm * r.WPA);
    }
    r.TPI = rho_ * r.WPA * 0.01;
    if (r.volume == 0) {
        r.KML = r.KMT = 0;
    } else {
        r.KML = r.I_L / v + r.VCB;
        r.KMT = r.I_T / v + r.VCB;
    }
    const double span = body_.fp - body_.ap;
    r.MCT1cm = span == 0 ? 0 : rho_ * r.I_L / (100 * span);
    // The curves close at 0 where the body's volume begins and ends, under water too.
    if (wetSeen_) {
        AddPoint(wetMinY_, 0);
        AddPoint(wetMaxY_, 0);
    }
}

}  // namespace

bool Appendage::IntersectSegments(double y1, double z1, double y2, double z2, double y3, double z3,
                                  double y4, double z4, double& y, double& z, double& p, double& q,
                                  double& det)
{
    det = (y2 - y1) * (z4 - z3) - (z2 - z1) * (y4 - y3);
    if (det == 0)
        return false;
    p = ((z1 - z3) * (y4 - y3) - (y1 - y3) * (z4 - z3)) / det;
    q = ((z1 - z3) * (y2 - y1) - (y1 - y3) * (z2 - z1)) / det;
    y = y1 + (y2 - y1) * p;
    z = z1 + (z2 - z1) * p;
    return p >= 0 && p <= 1 && q >= 0 && q <= 1;
}

bool Appendage::FramesAscend() const
{
    return PlacedFrameCount() == frames.size();
}

bool Appendage::GetHydroStatics(double draught, double trim, HydroData& result, bool curves) const
{
    // The strips between frames out of order would add up to a wrong volume.
    if (frames.size() < 2 || !FramesAscend())
        return false;
    result.draught = draught;
    Integrator(*this, loft_.Pairs(frames), loft_.work, loft_.flags, loft_.edges, loft_.part, draught, trim, curves, result)
        .Run();
    result.trim = trim;
    return true;
}

}  // namespace core
