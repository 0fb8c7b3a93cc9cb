#pragma once
// For the benchmark only: one appendage's hydrostatics as the earlier code gave them, frame
// cuts combined pair by pair with the trapezoid rule, to be timed beside the program's.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/Appendage.h"
#include "core/HydroData.h"
#include "core/ImmersedSection.h"

namespace core::before {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kPierce = 1e-6;       // waterline breadth of a frame that pierces the waterline
constexpr double kSliver = 0.001;      // depth of the cut that gives the breadth at a dry end
constexpr double kCurveEnd = 1e-10;    // offset of the end points of the curves

// Weighted spread of strip centres about their mean (West's update), for the parallel-axis
// part of the transverse inertia.
struct WeightedSpread {
    double weight = 0;
    double mean = 0;
    double sum = 0;  // sum of weight x (centre - mean)^2
    void Add(double w, double centre)
    {
        if (!(w > 0))
            return;
        weight += w;
        const double delta = centre - mean;
        mean += delta * w / weight;
        sum += w * delta * (centre - mean);
    }
};

// The two frames of one pair: their Y, keel (k) and top (t) heights, the waterline's
// height over each (w) and their cuts at that waterline (a, b).
struct FramePair {
    const Section& f0;
    const Section& f1;
    double y0, y1, k0, k1, t0, t1, w0, w1;
    const ImmersedSection& a;
    const ImmersedSection& b;
};

// Where the strips of one pair end: the volume strip runs from (y0, va) to (y1, vb), split
// at ySplit when an end lies wholly under water; the waterplane strip runs from (wy0, wa)
// to (wy1, wb). With whole set, the whole section counts between wholeY0 and wholeY1, its
// area a quadratic in Y whose second derivative is 2 x bend, and straight the area the
// straight line between the frames' areas gives at ySplit; dry is the part of the section
// left out at the other end of the volume strip, plain the pair's volume by the plain rule.
struct StripEnds {
    double y0, y1;
    const ImmersedSection* va;
    const ImmersedSection* vb;
    bool split = false;
    double ySplit = 0;
    double wy0, wy1;
    const ImmersedSection* wa;
    const ImmersedSection* wb;
    bool whole = false;
    double wholeY0 = 0, wholeY1 = 0, bend = 0, straight = 0, dry = 0, plain = 0;
    // An end moved: the volume strips' centres follow their areas along the strip.
    bool end = false;
};

// The full sections of a straight blend between two frames: each frame's fullness (its area
// over that of its bounding rectangle) kept, the rectangles' widths and depths blended
// linearly. The area at t (0 at the first frame, 1 at the second) is then
// (1 - t)^2 A0 + 2 t (1 - t) M + t^2 A1, exact between rectangles; a frame shrinking in
// both width and depth loses area with the square of its size, not linearly.
struct AreaBlend {
    double a0, a1, mixed;

    AreaBlend(const Section& f0, double area0, const Section& f1, double area1) : a0(area0), a1(area1)
    {
        const double w0 = f0.GetMaxX() - f0.GetMinX(), h0 = f0.GetMaxZ() - f0.GetMinZ();
        const double w1 = f1.GetMaxX() - f1.GetMinX(), h1 = f1.GetMaxZ() - f1.GetMinZ();
        const double c0 = w0 * h0 > 0 ? area0 / (w0 * h0) : 0;
        const double c1 = w1 * h1 > 0 ? area1 / (w1 * h1) : 0;
        // Where one grows as the other shrinks the straight line between the areas stands,
        // as between two frames wholly under water.
        mixed = std::min((c0 * w0 * h1 + c1 * w1 * h0) * 0.5, (area0 + area1) * 0.5);
    }
    double Area(double t) const { return (1 - t) * (1 - t) * a0 + 2 * t * (1 - t) * mixed + t * t * a1; }
    double Straight(double t) const { return (1 - t) * a0 + t * a1; }
    // Half the second derivative of the area along Y over a pair of this length.
    double Bend(double length) const { return length > 0 ? (a0 + a1 - 2 * mixed) / (length * length) : 0; }
};

class Integrator {
public:
    Integrator(const Appendage& body, double draught, double trim, bool curves, HydroData& r)
        : body_(body), d_(draught), r_(r), curves_(curves)
    {
        const double theta = trim * kPi * (1.0 / 180);
        tan_ = std::tan(theta);
        cos_ = std::cos(theta);
        rho_ = body.density;
    }

    void Run();

private:
    void Cut(const Section& f, double z, ImmersedSection& rec) { f.CutAtWaterline(z, rec); }
    bool FindEnds(const FramePair& p, StripEnds& e);
    void EndAtWaterline(const FramePair& p, int end, StripEnds& e);
    void EndSections(const FramePair& p, bool keel, double t, double z);
    void ThroughPair(const FramePair& p, int wet, StripEnds& e);
    static void Whole(const FramePair& p, const AreaBlend& blend, double y0, double y1, double t, StripEnds& e);
    void WidenY(const StripEnds& e);
    void AddStrips(const StripEnds& e, bool first, bool last);
    void AddStrip(double y0, double y1, const ImmersedSection& a, const ImmersedSection& b, double lower, bool end);
    void AddPoint(double y, double area);
    void AddWaterplane(double y0, double y1, const ImmersedSection& a, const ImmersedSection& b);
    void WidenX(const ImmersedSection& rec);
    void Finish();

    const Appendage& body_;
    double d_, tan_, cos_, rho_;
    HydroData& r_;
    bool curves_;

    double v_ = 0, lcbM_ = 0, vcbM_ = 0, tcbM_ = 0;
    double wpa_ = 0, lcfM_ = 0, tcfM_ = 0, iT_ = 0, iY_ = 0;
    WeightedSpread stripCentres_;
    bool waterlineSeen_ = false;
    bool xSeen_ = false;

    // Cuts that strip ends point to, reused from pair to pair.
    ImmersedSection sliver0_, sliver1_, full_, between_, endWaterline_, endVanishing_, topWaterline_;
};
void Integrator::AddPoint(double y, double area)
{
    if (!curves_)
        return;
    (void)r_.buoyancyCurves.finalCurve.Insert(y, area * rho_);  // a NaN position has no place; the figures say so
    (void)r_.areaCurves.finalCurve.Insert(y, area);
}

// Volume, centres of buoyancy and the curve point of one strip between two cuts, its mean
// area lowered by the given amount. Between whole frames the centre lies where the two
// cuts' centroids weighted by their areas put it; at a strip whose end was moved (end), the
// area runs along the strip as the quadratic through the two cuts' areas with that mean,
// the centroid straight from one cut's to the other's, and the strip's centre is theirs
// together (Simpson's rule, exact for that shape).
void Integrator::AddStrip(double y0, double y1, const ImmersedSection& a, const ImmersedSection& b, double lower,
                          bool end)
{
    const double dy = y1 - y0;
    const double ym = (y1 + y0) * 0.5;
    const double mean = std::max(0.0, (a.area + b.area) * 0.5 - lower);
    AddPoint(ym, mean);
    const double v = mean * dy;
    double zs = 0, xs = 0, ys = ym;
    if (end) {
        // The area at the middle; weights kept at or above zero, so that the centre lies
        // between the cuts' centroids.
        const double middle = std::max(0.0, (6 * mean - a.area - b.area) / 4);
        const double wa = a.area, wm = 4 * middle, wb = b.area, w = wa + wm + wb;
        if (w > 0) {
            zs = (wa * a.centroidZ + wm * (a.centroidZ + b.centroidZ) * 0.5 + wb * b.centroidZ) / w;
            xs = (wa * a.centroidX + wm * (a.centroidX + b.centroidX) * 0.5 + wb * b.centroidX) / w;
            ys = (wa * y0 + wm * ym + wb * y1) / w;
        }
    } else if (a.area + b.area != 0) {
        zs = (a.centroidZ * a.area + b.centroidZ * b.area) / (a.area + b.area);
        xs = (a.centroidX * a.area + b.centroidX * b.area) / (a.area + b.area);
    }
    vcbM_ += v * zs;
    tcbM_ += v * xs;
    lcbM_ += v * ys;
    v_ += mean * dy;
}

// Waterplane area, centre and second moments of one strip on the inclined waterplane.
void Integrator::AddWaterplane(double y0, double y1, const ImmersedSection& a, const ImmersedSection& b)
{
    const double breadth = (a.waterlineBreadth + b.waterlineBreadth) * 0.5;
    if (breadth > kPierce)
        waterlineSeen_ = true;
    WidenX(a);
    WidenX(b);
    const double ym = (y1 + y0) * 0.5;
    const double len = (y1 - y0) / cos_;
    iT_ += len * (a.breadthInertia + b.breadthInertia) * 0.5;
    lcfM_ += len * breadth * ym;
    wpa_ += len * breadth;
    const double moment = len * (a.breadthMoment + b.breadthMoment) * 0.5;
    tcfM_ += moment;
    if (len * breadth > 0)
        stripCentres_.Add(len * breadth, moment / (len * breadth));
    // Arms along the inclined waterplane, as the strip's own length is.
    const double arm = ym / cos_;
    iY_ += breadth * len * len * len * (1.0 / 12) + breadth * len * arm * arm;
}

void Integrator::WidenX(const ImmersedSection& rec)
{
    if (!(rec.waterlineBreadth > kPierce))
        return;
    if (!xSeen_ || rec.waterlineMinX < r_.waterlineMinX)
        r_.waterlineMinX = rec.waterlineMinX;
    if (!xSeen_ || rec.waterlineMaxX > r_.waterlineMaxX)
        r_.waterlineMaxX = rec.waterlineMaxX;
    xSeen_ = true;
}

double Lerp(double u, double v, double t) { return u + t * (v - u); }

// The full section at position t between two full cuts: the blend's area, and the centroid
// straight from one cut's to the other's, as the blend's sections carry it (a cut without
// area has none of its own: the other's stands).
ImmersedSection FullSectionBetween(const ImmersedSection& a, const ImmersedSection& b, const AreaBlend& blend, double t)
{
    ImmersedSection m;
    m.area = std::max(0.0, blend.Area(t));
    if (m.area > 0) {
        const ImmersedSection& from = a.area > 0 ? a : b;
        const ImmersedSection& to = b.area > 0 ? b : a;
        m.centroidZ = Lerp(from.centroidZ, to.centroidZ, t);
        m.centroidX = Lerp(from.centroidX, to.centroidX, t);
    }
    return m;
}

// Where a cut's waterline segments are centred; the middle of its extent without any.
double WaterlineCentre(const ImmersedSection& c)
{
    return c.waterlineBreadth > 1e-10 ? c.breadthMoment / c.waterlineBreadth
                                      : (c.waterlineMinX + c.waterlineMaxX) * 0.5;
}

// The waterline of the blend at position t between the waterlines of two cuts: its breadth,
// centre and extent straight from one to the other, and so its moment and its inertia about
// that centre (the segments' own spread beside the inertia of one segment of that breadth
// taken straight as well).
ImmersedSection WaterlineBetween(const ImmersedSection& a, const ImmersedSection& b, double t)
{
    auto spread = [](const ImmersedSection& c) {
        const double w = c.waterlineBreadth;
        return c.breadthInertia - w * w * w * (1.0 / 12);
    };
    ImmersedSection m;
    m.waterlineZ = Lerp(a.waterlineZ, b.waterlineZ, t);
    const double w = Lerp(a.waterlineBreadth, b.waterlineBreadth, t);
    m.waterlineBreadth = w;
    m.breadthMoment = w * Lerp(WaterlineCentre(a), WaterlineCentre(b), t);
    m.breadthInertia = std::max(0.0, w * w * w * (1.0 / 12) + Lerp(spread(a), spread(b), t));
    m.waterlineMinX = Lerp(a.waterlineMinX, b.waterlineMinX, t);
    m.waterlineMaxX = Lerp(a.waterlineMaxX, b.waterlineMaxX, t);
    m.crossings = std::max(a.crossings, b.crossings);
    return m;
}

// Y where the waterline (y0, w0)-(y1, w1) meets the line (y0, r0)-(y1, r1), kept within
// the pair; the fallback when the lines are parallel.
double LineCrossing(double y0, double w0, double y1, double w1, double r0, double r1, double fallback)
{
    double y, z, p, q, det;
    Appendage::IntersectSegments(y0, w0, y1, w1, y0, r0, y1, r1, y, z, p, q, det);
    if (det == 0 || std::isnan(y))
        return fallback;
    return std::min(std::max(y, std::min(y0, y1)), std::max(y0, y1));
}

// The blend at position t of the pair where the waterline touches its keel (keel) or its
// top: the waterline there, that of both frames cut just above the keel (or below the
// top) taken at t, into endWaterline_; at the keel also the section that vanishes there,
// no area and its centre where the keel touches the water, at height z, into endVanishing_.
void Integrator::EndSections(const FramePair& p, bool keel, double t, double z)
{
    Cut(p.f0, keel ? p.k0 + kSliver : p.t0 - kSliver, sliver0_);
    Cut(p.f1, keel ? p.k1 + kSliver : p.t1 - kSliver, sliver1_);
    endWaterline_ = WaterlineBetween(sliver0_, sliver1_, t);
    if (keel) {
        endVanishing_ = endWaterline_;
        endVanishing_.area = 0;
        endVanishing_.centroidX = Lerp(sliver0_.centroidX, sliver1_.centroidX, t);
        endVanishing_.centroidZ = z;
    }
}

// One end frame is dry or wholly under water (end: 0 for f0, 1 for f1): the waterline ends
// where it meets the keel line, or the top line.
void Integrator::EndAtWaterline(const FramePair& p, int end, StripEnds& e)
{
    const Section& fo = end == 0 ? p.f1 : p.f0;
    const double te = end == 0 ? p.t0 : p.t1, to = end == 0 ? p.t1 : p.t0;
    const bool submerged = (end == 0 ? p.w0 : p.w1) >= te;
    const double r0 = submerged ? p.t0 : p.k0, r1 = submerged ? p.t1 : p.k1;
    double yx, zx, u, v, det;
    if (!Appendage::IntersectSegments(p.y0, p.w0, p.y1, p.w1, p.y0, r0, p.y1, r1, yx, zx, u, v, det))
        return;
    e.end = true;
    const ImmersedSection*& ve = end == 0 ? e.va : e.vb;
    const ImmersedSection*& we = end == 0 ? e.wa : e.wb;
    double& ye = end == 0 ? e.y0 : e.y1;
    double& wye = end == 0 ? e.wy0 : e.wy1;
    const double t = (yx - p.y0) / (p.y1 - p.y0);
    if (!submerged) {
        // The body leaves the water at yx: no immersed area there, and the
        // waterline of the blend's keel.
        EndSections(p, true, t, zx);
        ve = &endVanishing_;
        we = &endWaterline_;
        ye = wye = yx;
    } else {
        // Under water up to yx the whole section counts; the waterplane ends at
        // yx with the waterline of the blend's top.
        EndSections(p, false, t, zx);
        Cut(fo, to + 1, full_);
        const AreaBlend blend = end == 0 ? AreaBlend(p.f0, p.a.area, p.f1, full_.area) : AreaBlend(p.f0, full_.area, p.f1, p.b.area);
        Whole(p, blend, end == 0 ? p.y0 : yx, end == 0 ? yx : p.y1, t, e);
        e.dry = std::max(0.0, full_.area - (end == 0 ? p.b.area : p.a.area));
        // At a frame the plain pair already holds the full section there.
        if (yx > p.y0 && yx < p.y1) {
            between_ = end == 0 ? FullSectionBetween(p.a, full_, blend, t) : FullSectionBetween(full_, p.b, blend, t);
            e.split = true;
            e.ySplit = yx;
        }
        we = &endWaterline_;
        wye = yx;
    }
}

// The whole section counts from y0 to y1 of the pair, the straight line's area taken at t.
void Integrator::Whole(const FramePair& p, const AreaBlend& blend, double y0, double y1, double t, StripEnds& e)
{
    e.whole = true;
    e.wholeY0 = y0;
    e.wholeY1 = y1;
    e.bend = blend.Bend(p.y1 - p.y0);
    e.straight = blend.Straight(t);
    e.plain = (p.a.area + p.b.area) * 0.5 * (p.y1 - p.y0);
}

// Neither frame pierces the waterline: one (wet) lies wholly under water, the other is
// dry. The waterline crosses the top line at yt and the keel line at yk; the whole
// section counts up to yt, none beyond yk, and the waterplane runs between them.
void Integrator::ThroughPair(const FramePair& p, int wet, StripEnds& e)
{
    const Section& fd = wet == 0 ? p.f1 : p.f0;
    const double yt = LineCrossing(p.y0, p.w0, p.y1, p.w1, p.t0, p.t1, wet == 0 ? p.y0 : p.y1);
    const double yk = LineCrossing(p.y0, p.w0, p.y1, p.w1, p.k0, p.k1, wet == 0 ? p.y1 : p.y0);
    const double len = p.y1 - p.y0;
    const double t = len > 0 ? (yt - p.y0) / len : 0, tk = len > 0 ? (yk - p.y0) / len : 0;
    e.end = true;
    // The blend's top where the waterline leaves it, kept apart from the keel's.
    EndSections(p, false, t, 0);
    topWaterline_ = endWaterline_;
    EndSections(p, true, tk, p.w0 + (yk - p.y0) * (p.w1 - p.w0) / (len > 0 ? len : 1));
    Cut(fd, (wet == 0 ? p.t1 : p.t0) + 1, full_);
    const AreaBlend blend = wet == 0 ? AreaBlend(p.f0, p.a.area, p.f1, full_.area) : AreaBlend(p.f0, full_.area, p.f1, p.b.area);
    between_ = wet == 0 ? FullSectionBetween(p.a, full_, blend, t) : FullSectionBetween(full_, p.b, blend, t);
    Whole(p, blend, wet == 0 ? p.y0 : yt, wet == 0 ? yt : p.y1, t, e);
    e.dry = len > 0 ? blend.Area(tk) : 0;  // all of it, at the keel line
    if (wet == 0) {
        e.vb = &endVanishing_;
        e.wb = &endWaterline_;
        e.y1 = e.wy1 = yk;
        e.wa = &topWaterline_;
        e.wy0 = yt;
    } else {
        e.va = &endVanishing_;
        e.wa = &endWaterline_;
        e.y0 = e.wy0 = yk;
        e.wb = &topWaterline_;
        e.wy1 = yt;
    }
    // Against the volume strip's new ends.
    if (yt > e.y0 && yt < e.y1) {
        e.split = true;
        e.ySplit = yt;
    }
}

// A frame of fewer than three offsets, or whose offsets lie on one line, encloses no area.
bool EnclosesNoArea(const Section& f)
{
    const std::vector<double>& x = f.Xs();
    const std::vector<double>& z = f.Zs();
    if (x.size() < 3)
        return true;
    // The line through the first offset and the one farthest from it.
    std::size_t far = 0;
    double far2 = 0;
    for (std::size_t k = 1; k < x.size(); ++k) {
        const double d2 = (x[k] - x[0]) * (x[k] - x[0]) + (z[k] - z[0]) * (z[k] - z[0]);
        if (d2 > far2) {
            far2 = d2;
            far = k;
        }
    }
    if (!(far2 > 0))
        return true;
    const double dx = x[far] - x[0], dz = z[far] - z[0];
    for (std::size_t k = 1; k < x.size(); ++k) {
        const double cross = dx * (z[k] - z[0]) - dz * (x[k] - x[0]);
        if (std::fabs(cross) > 1e-12 * far2)  // off the line by more than 1e-12 of its length
            return false;
    }
    return true;
}

// Moves the strip ends of a pair whose frames do not both pierce the waterline; true when
// the waterplane has ends in this pair. A frame under water that encloses no area has no
// section to count whole: its pair stays the plain pair.
bool Integrator::FindEnds(const FramePair& p, StripEnds& e)
{
    const double bA = p.a.waterlineBreadth, bB = p.b.waterlineBreadth;
    if (bA > kPierce && bB > kPierce)
        return true;
    if (!(bA >= kPierce) && bB > kPierce) {
        if (!(p.w0 >= p.t0 && EnclosesNoArea(p.f0)))
            EndAtWaterline(p, 0, e);
        return true;
    }
    if (bA > kPierce && !(bB >= kPierce)) {
        if (!(p.w1 >= p.t1 && EnclosesNoArea(p.f1)))
            EndAtWaterline(p, 1, e);
        return true;
    }
    if (!(bA >= kPierce) && !(bB >= kPierce) && p.y1 > p.y0) {
        const bool underA = p.w0 >= p.t0, underB = p.w1 >= p.t1;
        if (underA && !underB && p.b.area == 0 && !EnclosesNoArea(p.f0)) {
            ThroughPair(p, 0, e);
            return true;
        }
        if (underB && !underA && p.a.area == 0 && !EnclosesNoArea(p.f1)) {
            ThroughPair(p, 1, e);
            return true;
        }
    }
    return false;
}

// The waterline's extent along Y on the inclined waterplane.
void Integrator::WidenY(const StripEnds& e)
{
    if (!waterlineSeen_ || e.wy0 / cos_ < r_.waterlineMinY)
        r_.waterlineMinY = e.wy0 / cos_;
    if (!waterlineSeen_ || e.wy1 / cos_ > r_.waterlineMaxY)
        r_.waterlineMaxY = e.wy1 / cos_;
    waterlineSeen_ = true;
}

// The volume strips of one pair; the curves' end points at the first and last pair.
// Strips are straight between their cuts. Where the whole section counts, its area curves,
// and the strip takes the mean under that curve; at the other end the part of the section
// left out tapers to nothing along the same curve, as far as it stays above zero. That
// blend never holds more than the straight line between the areas gives; it is raised to the
// plain pair where it lies below it, but never above the straight line's volume. So
// counting the whole section adds only what the plain pair misses, pinching the body adds
// no volume, and a frame that shrinks to nothing tends to what the plain pair gives.
void Integrator::AddStrips(const StripEnds& e, bool first, bool last)
{
    const bool split = e.split;
    const double ys[3] = {e.y0, split ? e.ySplit : e.y1, e.y1};
    const ImmersedSection* cuts[3] = {e.va, split ? &between_ : e.vb, e.vb};
    const int strips = split ? 2 : 1;
    double lower[2] = {0, 0};
    if (e.whole) {
        double blend = 0, straight = 0;
        for (int k = 0; k < strips; ++k) {
            const double dy = ys[k + 1] - ys[k];
            if (!(dy > 0))
                continue;
            if (ys[k] >= e.wholeY0 && ys[k + 1] <= e.wholeY1) {
                lower[k] = e.bend * dy * dy / 6;
            } else {
                const double taper = std::min(e.bend, e.dry / (dy * dy));
                lower[k] = (e.bend - taper) * dy * dy / 6;
            }
            blend += std::max(0.0, (cuts[k]->area + cuts[k + 1]->area) * 0.5 - lower[k]) * dy;
            const double a = split && k == 1 ? e.straight : cuts[k]->area;
            const double b = split && k == 0 ? e.straight : cuts[k + 1]->area;
            straight += (a + b) * 0.5 * dy;
        }
        const double kept = std::min(straight, std::max(e.plain, blend));
        if (e.y1 > e.y0)
            for (double& l : lower)
                l -= (kept - blend) / (e.y1 - e.y0);
    }
    for (int k = 0; k < strips; ++k)
        AddStrip(ys[k], ys[k + 1], *cuts[k], *cuts[k + 1], lower[k], e.end);
    if (split)
        AddPoint(e.ySplit, between_.area);
    if (first)
        AddPoint(e.y0 + kCurveEnd, e.va->area);
    if (last)
        AddPoint(e.y1 - kCurveEnd, e.vb->area);
}

void Integrator::Run()
{
    const std::vector<Section>& frames = body_.Frames();
    const std::size_t count = frames.size();
    ImmersedSection cut[2];
    Cut(frames[0], d_ + frames[0].GetY() * tan_, cut[0]);

    for (std::size_t i = 1; i < count; ++i) {
        const Section& f0 = frames[i - 1];
        const Section& f1 = frames[i];
        const double y0 = f0.GetY(), y1 = f1.GetY();
        const ImmersedSection& a = cut[(i - 1) & 1];
        ImmersedSection& b = cut[i & 1];
        const FramePair p{f0, f1, y0, y1, f0.GetMinZ(), f1.GetMinZ(), f0.GetMaxZ(), f1.GetMaxZ(),
                          d_ + y0 * tan_, d_ + y1 * tan_, a, b};
        Cut(f1, p.w1, b);

        StripEnds e{y0, y1, &a, &b, false, 0, y0, y1, &a, &b};
        if (FindEnds(p, e))
            WidenY(e);
        AddStrips(e, i == 1, i == count - 1);
        AddWaterplane(e.wy0, e.wy1, *e.wa, *e.wb);
    }
    Finish();
}

// The body's figures from the sums.
void Integrator::Finish()
{
    HydroData& r = r_;
    r.volume = v_;
    r.displacement = v_ * rho_;
    r.LCB = v_ > 0 ? lcbM_ / v_ : 0;
    r.VCB = v_ != 0 ? vcbM_ / v_ : 0;
    r.TCB = v_ != 0 ? tcbM_ / v_ : 0;
    if (wpa_ == 0) {
        r.LCF = r.WPA = r.TCF = 0;
    } else {
        r.LCF = lcfM_ / wpa_;
        r.WPA = wpa_;
        r.TCF = tcfM_ / wpa_;
    }
    r.TPI = rho_ * r.WPA * 0.01;
    // Each strip's inertia about its own waterline centre, moved to the body's TCF.
    r.I_T = iT_ + stripCentres_.sum;
    const double lcfArm = r.LCF / cos_;
    r.I_L = iY_ - lcfArm * lcfArm * r.WPA;
    if (r.volume == 0) {
        r.KML = r.KMT = 0;
    } else {
        r.KML = r.I_L / v_ + r.VCB;
        r.KMT = r.I_T / v_ + r.VCB;
    }
    const double span = body_.fp - body_.ap;
    r.MCT1cm = span == 0 ? 0 : rho_ * r.I_L / (100 * span);
    if (waterlineSeen_) {
        AddPoint(cos_ * r.waterlineMinY, 0);
        AddPoint(cos_ * r.waterlineMaxY, 0);
    }
}

}  // namespace

// The earlier code: the same appendage's hydrostatics by the trapezoid rule.
inline bool TrapezoidHydroStatics(const Appendage& body, double draught, double trim, HydroData& result, bool curves)
{
    if (body.Frames().size() < 2 || !body.FramesAscend())
        return false;
    result.draught = draught;
    Integrator(body, draught, trim, curves, result).Run();
    result.trim = trim;
    return true;
}

}  // namespace core::before
