// Hydrostatics of one appendage: the volume of each strip between two frames by Simpson's
// rule on the straight loft between them, the waterplane by the trapezoid rule.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/Appendage.h"
#include "core/HydroData.h"
#include "core/ImmersedSection.h"

namespace core {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kPierce = 1e-6;       // waterline breadth of a frame that pierces the waterline
constexpr double kSliver = 0.001;      // depth of the cut that gives the breadth at a keel or top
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

// Where the waterplane strip of one pair runs: from (wy0, wa) to (wy1, wb).
struct WaterplaneEnds {
    double wy0, wy1;
    const ImmersedSection* wa;
    const ImmersedSection* wb;
};

double Lerp(double u, double v, double t) { return u + t * (v - u); }

// The straight loft between two frames: each point of one frame joined by a straight line to
// the same point of the other. Frames of as many offsets are joined offset by offset; others
// point by point at the same fraction of the outline's length from its first offset (every
// offset of either frame taken), a frame of no length (a point) as that one point.
class LoftOutlines {
public:
    // False when a frame has no offsets: there is no loft.
    bool Set(const Section& f0, const Section& f1)
    {
        const std::size_t n0 = std::min(f0.Xs().size(), f0.Zs().size());
        const std::size_t n1 = std::min(f1.Xs().size(), f1.Zs().size());
        if (n0 == 0 || n1 == 0)
            return false;
        if (n0 == n1) {
            x0_ = f0.Xs().data();
            z0_ = f0.Zs().data();
            x1_ = f1.Xs().data();
            z1_ = f1.Zs().data();
            n_ = n0;
            return true;
        }
        const bool long0 = Fractions(f0.Xs().data(), f0.Zs().data(), n0, s0_);
        const bool long1 = Fractions(f1.Xs().data(), f1.Zs().data(), n1, s1_);
        s_.clear();
        if (long0)
            s_.insert(s_.end(), s0_.begin(), s0_.end());
        if (long1)
            s_.insert(s_.end(), s1_.begin(), s1_.end());
        if (s_.empty())
            s_.push_back(0);
        std::sort(s_.begin(), s_.end());
        s_.erase(std::unique(s_.begin(), s_.end()), s_.end());
        Resample(f0, n0, long0, s0_, rx0_, rz0_);
        Resample(f1, n1, long1, s1_, rx1_, rz1_);
        x0_ = rx0_.data();
        z0_ = rz0_.data();
        x1_ = rx1_.data();
        z1_ = rz1_.data();
        n_ = s_.size();
        return true;
    }

    // The lofted section at t (0 at the first frame, 1 at the second) cut at height w.
    void Cut(double t, double w, ImmersedSection& rec) const { CutLoft(x0_, z0_, x1_, z1_, n_, t, w, rec); }

private:
    // Each point's fraction of the closed outline's length from the first; false when the
    // outline has no length.
    static bool Fractions(const double* x, const double* z, std::size_t n, std::vector<double>& s)
    {
        s.resize(n);
        double length = 0;
        for (std::size_t k = 0; k < n; ++k) {
            s[k] = length;
            const std::size_t j = k + 1 < n ? k + 1 : 0;
            length += std::hypot(x[j] - x[k], z[j] - z[k]);
        }
        if (!(length > 0) || !std::isfinite(length))
            return false;
        for (double& f : s) f /= length;
        return true;
    }

    void Resample(const Section& f, std::size_t n, bool hasLength, const std::vector<double>& s,
                  std::vector<double>& rx, std::vector<double>& rz) const
    {
        const double* x = f.Xs().data();
        const double* z = f.Zs().data();
        rx.resize(s_.size());
        rz.resize(s_.size());
        std::size_t k = 0;
        for (std::size_t i = 0; i < s_.size(); ++i) {
            if (!hasLength) {
                rx[i] = x[0];
                rz[i] = z[0];
                continue;
            }
            const double u = s_[i];
            while (k + 1 < n && s[k + 1] <= u) ++k;
            const std::size_t j = k + 1 < n ? k + 1 : 0;
            const double next = k + 1 < n ? s[k + 1] : 1.0;
            const double e = next > s[k] ? (u - s[k]) / (next - s[k]) : 0;
            rx[i] = Lerp(x[k], x[j], e);
            rz[i] = Lerp(z[k], z[j], e);
        }
    }

    const double* x0_ = nullptr;
    const double* z0_ = nullptr;
    const double* x1_ = nullptr;
    const double* z1_ = nullptr;
    std::size_t n_ = 0;
    std::vector<double> s0_, s1_, s_, rx0_, rz0_, rx1_, rz1_;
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
    bool FindEnds(const FramePair& p, WaterplaneEnds& e);
    void EndAtWaterline(const FramePair& p, int end, WaterplaneEnds& e);
    void EndWaterline(const FramePair& p, bool keel, double t);
    void ThroughPair(const FramePair& p, int wet, WaterplaneEnds& e);
    void WidenY(const WaterplaneEnds& e);
    void Volume(const FramePair& p, bool first, bool last);
    void LoftCut(const FramePair& p, double y, ImmersedSection& rec);
    double AddStrip(const FramePair& p, double y0, double y1, const ImmersedSection& a, const ImmersedSection& b,
                    bool point);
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
    // Where the strips that hold volume begin and end, for the curves' end points.
    bool wetSeen_ = false;
    double wetMinY_ = 0, wetMaxY_ = 0;

    LoftOutlines loft_;
    bool lofted_ = false;
    // Cuts reused from pair to pair.
    ImmersedSection sliver0_, sliver1_, endWaterline_, topWaterline_, middle_, split_[2];
};

void Integrator::AddPoint(double y, double area)
{
    if (!curves_)
        return;
    (void)r_.buoyancyCurves.finalCurve.Insert(y, area * rho_);  // a NaN position has no place; the figures say so
    (void)r_.areaCurves.finalCurve.Insert(y, area);
}

// The loft of the pair at Y cut at the waterline there. Without a loft (a frame without
// offsets) the area and its moments run straight between the frames' cuts.
void Integrator::LoftCut(const FramePair& p, double y, ImmersedSection& rec)
{
    const double t = p.y1 > p.y0 ? (y - p.y0) / (p.y1 - p.y0) : 0.5;
    if (lofted_) {
        loft_.Cut(t, d_ + y * tan_, rec);
        return;
    }
    rec = ImmersedSection();
    rec.area = Lerp(p.a.area, p.b.area, t);
    if (rec.area > 0) {
        rec.centroidX = Lerp(p.a.area * p.a.centroidX, p.b.area * p.b.centroidX, t) / rec.area;
        rec.centroidZ = Lerp(p.a.area * p.a.centroidZ, p.b.area * p.b.centroidZ, t) / rec.area;
    }
}

// Volume and its moments of one strip from cut a at y0 to cut b at y1, by Simpson's rule
// with the loft's section at the middle: exact wherever the lofted section's area and its
// moments are cubic in Y at most, as for sections that keep their kind along the strip.
// Gives the strip's volume; its curve point (the mean area at the middle) when asked.
double Integrator::AddStrip(const FramePair& p, double y0, double y1, const ImmersedSection& a,
                            const ImmersedSection& b, bool point)
{
    const double dy = y1 - y0;
    const double ym = (y1 + y0) * 0.5;
    if (!(dy > 0)) {
        if (point)
            AddPoint(ym, (a.area + b.area) * 0.5);
        return 0;
    }
    // Where the keel line lies on or above the waterline at both ends, every lofted point
    // does: the strip is dry.
    auto keelAbove = [&](double y) {
        const double t = (y - p.y0) / (p.y1 - p.y0);
        return p.k0 + t * (p.k1 - p.k0) >= d_ + y * tan_;
    };
    if (a.area == 0 && b.area == 0 && keelAbove(y0) && keelAbove(y1)) {
        if (point)
            AddPoint(ym, 0);
        return 0;
    }
    LoftCut(p, ym, middle_);
    const ImmersedSection& m = middle_;
    const double w = dy * (1.0 / 6);
    const double v = w * (a.area + 4 * m.area + b.area);
    if (point || v > 0)
        AddPoint(ym, v / dy);
    v_ += v;
    lcbM_ += w * (a.area * y0 + 4 * m.area * ym + b.area * y1);
    vcbM_ += w * (a.area * a.centroidZ + 4 * m.area * m.centroidZ + b.area * b.centroidZ);
    tcbM_ += w * (a.area * a.centroidX + 4 * m.area * m.centroidX + b.area * b.centroidX);
    if (v > 0) {
        wetMinY_ = wetSeen_ ? std::min(wetMinY_, y0) : y0;
        wetMaxY_ = wetSeen_ ? std::max(wetMaxY_, y1) : y1;
        wetSeen_ = true;
    }
    return v;
}

// The volume strips of one pair: split where the waterline meets the line of the frames'
// keels or of their tops, where the lofted sections begin or cease to change with the
// waterline, so that each part keeps its kind of section. The curves get each part's mean
// area at its middle (but for dry parts beside a split), the section at each split and, at
// the body's ends, the end sections just inside them (at the split where the end is dry).
void Integrator::Volume(const FramePair& p, bool first, bool last)
{
    lofted_ = loft_.Set(p.f0, p.f1);
    double ys[4] = {p.y0, 0, 0, 0};
    const ImmersedSection* cuts[4] = {&p.a, nullptr, nullptr, nullptr};
    int count = 0;
    if (p.y1 > p.y0) {
        for (const auto& [r0, r1] : {std::pair{p.k0, p.k1}, std::pair{p.t0, p.t1}}) {
            // The line's height over the waterline, at each frame.
            const double h0 = r0 - p.w0, h1 = r1 - p.w1;
            if ((h0 < 0 && h1 > 0) || (h0 > 0 && h1 < 0))
                ys[++count] = p.y0 + (p.y1 - p.y0) * (h0 / (h0 - h1));
        }
    }
    if (count == 2 && ys[2] < ys[1])
        std::swap(ys[1], ys[2]);
    for (int k = 1; k <= count; ++k) {
        LoftCut(p, ys[k], split_[k - 1]);
        cuts[k] = &split_[k - 1];
    }
    ys[count + 1] = p.y1;
    cuts[count + 1] = &p.b;
    int wetFirst = -1, wetLast = -1;
    for (int k = 0; k <= count; ++k) {
        if (AddStrip(p, ys[k], ys[k + 1], *cuts[k], *cuts[k + 1], count == 0) > 0) {
            wetLast = k;
            if (wetFirst < 0)
                wetFirst = k;
        }
        if (k < count)
            AddPoint(ys[k + 1], cuts[k + 1]->area);
    }
    const int from = wetFirst < 0 ? 0 : wetFirst, to = wetLast < 0 ? count + 1 : wetLast + 1;
    if (first)
        AddPoint(ys[from] + kCurveEnd, cuts[from]->area);
    if (last)
        AddPoint(ys[to] - kCurveEnd, cuts[to]->area);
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

// Where a cut's waterline segments are centred; the middle of its extent without any.
double WaterlineCentre(const ImmersedSection& c)
{
    return c.waterlineBreadth > 1e-10 ? c.breadthMoment / c.waterlineBreadth
                                      : (c.waterlineMinX + c.waterlineMaxX) * 0.5;
}

// The waterline of the loft at position t between the waterlines of two cuts: its breadth,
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

// The waterline of the loft at position t of the pair where the waterline touches its keel
// (keel) or its top: that of both frames cut just above the keel (or below the top) taken
// at t, into endWaterline_.
void Integrator::EndWaterline(const FramePair& p, bool keel, double t)
{
    Cut(p.f0, keel ? p.k0 + kSliver : p.t0 - kSliver, sliver0_);
    Cut(p.f1, keel ? p.k1 + kSliver : p.t1 - kSliver, sliver1_);
    endWaterline_ = WaterlineBetween(sliver0_, sliver1_, t);
}

// One end frame is dry or wholly under water (end: 0 for f0, 1 for f1): the waterplane ends
// where the waterline meets the keel line, or the top line.
void Integrator::EndAtWaterline(const FramePair& p, int end, WaterplaneEnds& e)
{
    const double te = end == 0 ? p.t0 : p.t1;
    const bool submerged = (end == 0 ? p.w0 : p.w1) >= te;
    const double r0 = submerged ? p.t0 : p.k0, r1 = submerged ? p.t1 : p.k1;
    double yx, zx, u, v, det;
    if (!Appendage::IntersectSegments(p.y0, p.w0, p.y1, p.w1, p.y0, r0, p.y1, r1, yx, zx, u, v, det))
        return;
    EndWaterline(p, !submerged, (yx - p.y0) / (p.y1 - p.y0));
    (end == 0 ? e.wa : e.wb) = &endWaterline_;
    (end == 0 ? e.wy0 : e.wy1) = yx;
}

// Neither frame pierces the waterline: one (wet) lies wholly under water, the other is
// dry. The waterline crosses the top line at yt and the keel line at yk, and the waterplane
// runs between them.
void Integrator::ThroughPair(const FramePair& p, int wet, WaterplaneEnds& e)
{
    const double yt = LineCrossing(p.y0, p.w0, p.y1, p.w1, p.t0, p.t1, wet == 0 ? p.y0 : p.y1);
    const double yk = LineCrossing(p.y0, p.w0, p.y1, p.w1, p.k0, p.k1, wet == 0 ? p.y1 : p.y0);
    const double len = p.y1 - p.y0;
    // The loft's top where the waterline leaves it, kept apart from the keel's.
    EndWaterline(p, false, len > 0 ? (yt - p.y0) / len : 0);
    topWaterline_ = endWaterline_;
    EndWaterline(p, true, len > 0 ? (yk - p.y0) / len : 0);
    if (wet == 0) {
        e.wa = &topWaterline_;
        e.wy0 = yt;
        e.wb = &endWaterline_;
        e.wy1 = yk;
    } else {
        e.wa = &endWaterline_;
        e.wy0 = yk;
        e.wb = &topWaterline_;
        e.wy1 = yt;
    }
}

// Moves the waterplane ends of a pair whose frames do not both pierce the waterline; true
// when the waterplane has ends in this pair.
bool Integrator::FindEnds(const FramePair& p, WaterplaneEnds& e)
{
    const double bA = p.a.waterlineBreadth, bB = p.b.waterlineBreadth;
    if (bA > kPierce && bB > kPierce)
        return true;
    if (!(bA >= kPierce) && bB > kPierce) {
        EndAtWaterline(p, 0, e);
        return true;
    }
    if (bA > kPierce && !(bB >= kPierce)) {
        EndAtWaterline(p, 1, e);
        return true;
    }
    if (!(bA >= kPierce) && !(bB >= kPierce) && p.y1 > p.y0) {
        const bool underA = p.w0 >= p.t0, underB = p.w1 >= p.t1;
        if (underA && !underB && p.b.area == 0) {
            ThroughPair(p, 0, e);
            return true;
        }
        if (underB && !underA && p.a.area == 0) {
            ThroughPair(p, 1, e);
            return true;
        }
    }
    return false;
}

// The waterline's extent along Y on the inclined waterplane.
void Integrator::WidenY(const WaterplaneEnds& e)
{
    if (!waterlineSeen_ || e.wy0 / cos_ < r_.waterlineMinY)
        r_.waterlineMinY = e.wy0 / cos_;
    if (!waterlineSeen_ || e.wy1 / cos_ > r_.waterlineMaxY)
        r_.waterlineMaxY = e.wy1 / cos_;
    waterlineSeen_ = true;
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

        Volume(p, i == 1, i == count - 1);
        WaterplaneEnds e{y0, y1, &a, &b};
        if (FindEnds(p, e))
            WidenY(e);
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
    Integrator(*this, draught, trim, curves, result).Run();
    result.trim = trim;
    return true;
}

}  // namespace core
