// Hydrostatics of one appendage: each frame cut at the waterline over it, the cuts combined
// strip by strip, every field of a strip linear in Y and integrated exactly; a strip whose
// frames do not both pierce the waterline is split where the waterline meets the line of
// their keels or tops (core/README.md, the hydrostatics rule). Map of the file:
// - `Reference`, `Record`: the body's reference x and a frame's record at one waterline;
//   `Motion`, `BlendInto`, `Blend`: how a record moves along a strip and between limits.
// - `FrameAtWater`: one frame's cut, its keel and top limits and its record at a height.
// - `Integrator`: the strips, their splits and parts, the waterplane and the curves, then
//   the body's figures (`Finish`); the public calls at the end.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "core/Appendage.h"
#include "core/HydroData.h"
#include "core/ImmersedSection.h"
#include "core/TwoLanes.h"

namespace core {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kPierce = 1e-6;     // waterline breadth that counts for the extents
constexpr double kBand = 0.001;      // depth of the bands at a frame's keel and top
constexpr double kCurveEnd = 1e-10;  // offset of the end points of the curves
constexpr double kRoundOff = 1e-13;  // of the bounding area, volume or waterplane
// A frame whose area is below this share of its cut's height squared (its width squared for
// X) shows the strips its centroid only in part: a mean breadth under 1/80 of the depth.
constexpr double kThin = 1.0 / 80;

// The X about which the body's waterline inertias are summed: the centre of the first
// waterline met, near the body wherever it lies.
struct Reference {
    double x = 0;
    bool set = false;
};

// What a strip reads of a frame at one waterline: its immersed area and first moments (which
// vanish with it), its wet rectangle (keel to the cut, or to the top, across the frame's X
// extent), the centre the cross terms read, its waterline's breadth, moment about X = 0,
// inertia about the body's reference X and extent.
// Each X and Z pair lies X first, side by side, to be read as two lanes.
// The pairs lie on 16-byte boundaries and are written as pairs, so that a pair read as two
// lanes is forwarded from its store whole.
struct alignas(16) Record {
    double mx = 0, mz = 0;
    // The wet rectangle: its centre and its half width and half height.
    double rectX = 0, rectZ = 0;
    // The centre the strips read: the wet rectangle's moved toward the centroid by the area over
    // kThin times the square of the cut's height (of the frame's width for X), at most all the
    // way, and kept within the rectangle; so a frame thin across that direction shows its
    // rectangle's centre, whatever its shape. A split carries the centre running straight
    // between the records it blends.
    double centreX = 0, centreZ = 0, halfX = 0, halfZ = 0;
    double a = 0;
    double b = 0, bm = 0, bi = 0, minX = 0, maxX = 0;
    // A top's waterline shrinks to its deck's as the waterline rises to it: the breadth and
    // moment that deck's waterline gains per metre the waterline falls, which weigh the centre
    // of a waterplane shrunk to corners or lines.
    double fallB = 0, fallBm = 0;

    // An area no larger than round-off of the cut's own extent and its distance from X = 0 is
    // none: a plate's, whose sides meet.
    // Fills r, every field, in place.
    static void Of(Record& r, const ImmersedSection& c, const Section& f, double z, Reference& x0)
    {
        using namespace lanes;
        const double keel = f.GetMinZ(), cut = std::min(z, f.GetMaxZ());
        const Two mid = {(f.GetMinX() + f.GetMaxX()) * 0.5, (keel + cut) * 0.5};
        Store(&r.rectX, mid);
        const double height = cut - keel;
        // The shoelace's round-off grows with the X of its points too: a plate off X = 0 leaves
        // some of its products.
        auto reach = [](double lo, double hi) { return hi - lo + std::max(std::fabs(lo), std::fabs(hi)); };
        double scale = reach(f.GetMinX(), f.GetMaxX()) * height;
        // The frame's extent bounds the cut's: only an area within round-off of it asks for
        // the cut's own.
        if (c.area > 0 && std::isfinite(scale) && c.area <= kRoundOff * scale)
            scale = CutScale(f, z, height);
        const bool area = !(std::isfinite(scale) && c.area <= kRoundOff * scale);  // a NaN stays to be seen
        const double a = area ? c.area : 0;
        const Two m = area ? Two{c.area * c.centroidX, c.area * c.centroidZ} : Two{0, 0};
        const double width = f.GetMaxX() - f.GetMinX();
        const Two half = {width * 0.5, height * 0.5};
        r.a = a;
        Store(&r.mx, m);
        Store(&r.halfX, half);
        r.Centre(a, m, mid, half);
        r.Waterline(c, x0);
    }
    // The waterline of c, its inertia (about its own centre) moved to the body's reference.
    void Waterline(const ImmersedSection& c, Reference& x0)
    {
        b = c.waterlineBreadth;
        bm = c.breadthMoment;
        bi = c.breadthInertia;
        if (std::fabs(b) > 1e-10) {
            if (!x0.set)
                x0 = {bm / b, true};
            const double off = bm / b - x0.x;
            bi += off * off * b;
        }
        minX = c.waterlineMinX;
        maxX = c.waterlineMaxX;
        fallB = fallBm = 0;
    }
    static Record Of(const ImmersedSection& c, const Section& f, double z, Reference& x0)
    {
        Record r;
        Of(r, c, f, z, x0);
        return r;
    }
    // The reach of the cut's own points times height: asked for only where the area is within
    // round-off of the frame's extent, rarely.
    [[gnu::noinline, gnu::cold]] static double CutScale(const Section& f, double z, double height)
    {
        ImmersedSection again;
        std::vector<double> xs, zs;
        (void)f.ClipAtWaterline(z, again, xs, zs);
        if (xs.empty())
            return 0;
        const auto [lo, hi] = std::minmax_element(xs.begin(), xs.end());
        return (*hi - *lo + std::max(std::fabs(*lo), std::fabs(*hi))) * height;
    }
    // Both centres at once, X and Z in two lanes.
    // From the fields' values at hand (a, mx and mz, rectX and rectZ, halfX and halfZ).
    void Centre(double wet, lanes::Two m, lanes::Two mid, lanes::Two half)
    {
        using namespace lanes;
        const Two area = {wet, wet};
        const Two d = Max(Max(area, kThin * 4 * half * half), Two{std::numeric_limits<double>::min(),
                                                                    std::numeric_limits<double>::min()});
        Store(&centreX, mid + Clamp((m - area * mid) / d, -half, half));
    }
    // Without its waterline: where the waterline lies above the top.
    Record Under() const
    {
        Record r = *this;
        r.DropWaterline();
        return r;
    }
    void DropWaterline() { b = bm = bi = minX = maxX = fallB = fallBm = 0; }
};

// The pairs read as two lanes lie side by side.
static_assert(offsetof(Record, mz) == offsetof(Record, mx) + sizeof(double));
static_assert(offsetof(Record, rectZ) == offsetof(Record, rectX) + sizeof(double));
static_assert(offsetof(Record, centreZ) == offsetof(Record, centreX) + sizeof(double));
static_assert(offsetof(Record, halfZ) == offsetof(Record, halfX) + sizeof(double));
static_assert(offsetof(Record, mx) % 16 == 0 && offsetof(Record, rectX) % 16 == 0 &&
              offsetof(Record, centreX) % 16 == 0 && offsetof(Record, halfX) % 16 == 0);

inline double Lerp(double u, double v, double t) { return u + t * (v - u); }

// How an end of a part moves as the water falls, per metre: its Y and its breadth and moment.
// A frame's end stays, its breadth gaining its deck's rate; a split runs along its lines, its
// breadth that of the limits it blends.
struct Motion {
    double y = 0, b = 0, bm = 0;
    static Motion Of(const Record& r) { return {0, r.fallB, r.fallBm}; }
    static Motion Split(double len, double dt, const Record& p, const Record& q)
    {
        return {len * dt, dt * (q.b - p.b), dt * (q.bm - p.bm)};
    }
    Motion Under() const { return {y, 0, 0}; }
};

// Field by field, the moments those of an area and a centre running straight from one record
// to the other.
void BlendInto(Record& r, const Record& p, const Record& q, double t)
{
    using namespace lanes;
    const double cross = t * (1 - t) * (q.a - p.a);
    const Two tt = {t, t}, cc = {cross, cross};
    auto lerp = [&](const double* u, const double* v) { return Load(u) + tt * (Load(v) - Load(u)); };
    r.a = Lerp(p.a, q.a, t);
    Store(&r.mx, lerp(&p.mx, &q.mx) - cc * (Load(&q.centreX) - Load(&p.centreX)));
    Store(&r.centreX, lerp(&p.centreX, &q.centreX));
    Store(&r.halfX, lerp(&p.halfX, &q.halfX));
    Store(&r.rectX, lerp(&p.rectX, &q.rectX));
    r.b = Lerp(p.b, q.b, t);
    r.bm = Lerp(p.bm, q.bm, t);
    r.bi = Lerp(p.bi, q.bi, t);
    r.minX = Lerp(p.minX, q.minX, t);
    r.maxX = Lerp(p.maxX, q.maxX, t);
    r.fallB = Lerp(p.fallB, q.fallB, t);
    r.fallBm = Lerp(p.fallBm, q.fallBm, t);
}

Record Blend(const Record& p, const Record& q, double t)
{
    Record r;
    BlendInto(r, p, q, t);
    return r;
}

enum class Wet { Dry, Pierces, Submerged };

// One frame at the waterline over it: where it stands and its record, and its limits at the
// keel and top, found when a split asks for them.
class FrameAtWater {
public:
    // deck: whether the waterlines are read, a top's limit its deck's (not for the volume alone).
    void Set(const Section& f, double w, Reference& x0, bool deck)
    {
        f_ = &f;
        x0_ = &x0;
        deck_ = deck;
        k_ = f.GetMinZ();
        t_ = f.GetMaxZ();
        // A frame whose offsets lie at one height, to round-off of its coordinates, is flat:
        // no band, and its one height's breadth is the waterline of both its limits.
        // The greatest |coordinate|: the extents are in order, so no absolute values are needed.
        const double reach = std::max(std::max(-f.GetMinX(), f.GetMaxX()), std::max(-k_, t_));
        flat_ = t_ - k_ <= kRoundOff * reach;
        band_ = flat_ ? 0 : std::min(kBand, (t_ - k_) * 0.5);
        haveKeel_ = haveTop_ = haveTopCut_ = false;
        if (!(w > k_)) {
            wet_ = Wet::Dry;
            rec_ = Record();
        } else if (w > t_) {
            wet_ = Wet::Submerged;
            CutInto(std::numeric_limits<double>::infinity(), rec_);
            rec_.DropWaterline();
        } else {
            // A top on the waterline still pierces it: the limit from below, with its deck.
            wet_ = Wet::Pierces;
            if (flat_) {
                rec_ = Top();
            } else if (w < k_ + band_) {
                // Ramped from the keel's limit (no area) to the cut a band above the keel.
                const Record& keel = Keel();
                BlendInto(rec_, keel, keelCut_, (w - k_) / band_);
            } else if (w > t_ - band_) {
                // Ramped from the cut a band below the top to the top's limit (the whole).
                const Record& top = Top();
                if (w == t_)
                    rec_ = top;
                else
                    BlendInto(rec_, top, TopCut(), (t_ - w) / band_);
            } else {
                CutInto(w, rec_);
            }
        }
    }
    Wet State() const { return wet_; }
    const Record& Rec() const { return rec_; }
    double Keel0() const { return k_; }
    double Top0() const { return t_; }
    // The limits: at the keel no area, the waterline of the cut a band above it; at the top
    // the whole frame's area and moments, the waterline its deck has from below.
    const Record& Keel()
    {
        if (!haveKeel_) {
            if (flat_)
                Record::Of(keelCut_, FlatCut(), *f_, k_, *x0_);
            else
                CutInto(k_ + band_, keelCut_);
            keel_ = keelCut_;
            using namespace lanes;
            const Two rect = {keelCut_.rectX, k_};
            keel_.a = 0;
            Store(&keel_.mx, Two{0, 0});
            Store(&keel_.rectX, rect);
            Store(&keel_.centreX, rect);
            Store(&keel_.halfX, Two{keelCut_.halfX, 0});
            haveKeel_ = true;
        }
        return keel_;
    }
    const Record& Top()
    {
        if (!haveTop_) {
            ImmersedSection whole, deck, foot;
            f_->CutAtWaterline(std::numeric_limits<double>::infinity(), whole);
            if (deck_ && flat_)
                deck = FlatCut();
            else if (deck_)
                f_->TopWaterline(band_, whole.clockwise, deck, &foot);
            // The whole's area, moments, centres and wet rectangle (to the top), the deck's waterline.
            Record::Of(top_, whole, *f_, std::numeric_limits<double>::infinity(), *x0_);
            top_.Waterline(deck, *x0_);
            // The band's ramp runs from this waterline to the one a band below; one no broader
            // than round-off of its crossings' X (a plate's sides) gives nothing.
            const double footReach = std::max(std::fabs(foot.waterlineMinX), std::fabs(foot.waterlineMaxX));
            if (deck_ && band_ > 0 && std::fabs(foot.waterlineBreadth) > kRoundOff * footReach) {
                top_.fallB = (foot.waterlineBreadth - top_.b) / band_;
                top_.fallBm = (foot.breadthMoment - top_.bm) / band_;
            }
            haveTop_ = true;
        }
        return top_;
    }
    const Record& TopCut()
    {
        if (!haveTopCut_) {
            CutInto(t_ - band_, topCut_);
            haveTopCut_ = true;
        }
        return topCut_;
    }
    double Width() const { return f_->GetMaxX() - f_->GetMinX(); }

private:
    // A flat frame at its one height: no area, the waterline across its width, as every
    // thickened form of it has from just inside.
    ImmersedSection FlatCut() const
    {
        ImmersedSection c;
        const double lo = f_->GetMinX(), hi = f_->GetMaxX(), width = hi - lo;
        c.waterlineZ = k_;
        c.waterlineBreadth = width;
        c.breadthMoment = width * ((lo + hi) * 0.5);
        c.breadthInertia = width * width * width * (1.0 / 12);
        c.waterlineMinX = lo;
        c.waterlineMaxX = hi;
        c.crossings = 2;
        return c;
    }
    void CutInto(double z, Record& r) const
    {
        ImmersedSection c;
        if (deck_)
            f_->CutAtWaterline(z, c);
        else
            f_->CutAreaAtWaterline(z, c);
        Record::Of(r, c, *f_, z, *x0_);
        // A cut of no area (a plate laid flat, cut within round-off of its depth) has no way
        // round of its own to take its waterline by: it spans its widths.
        if (r.a == 0 && r.b < 0) {
            r.b = -r.b;
            r.bm = -r.bm;
            r.bi = -r.bi;
        }
    }

    const Section* f_ = nullptr;
    Reference* x0_ = nullptr;
    double k_ = 0, t_ = 0, band_ = 0;
    bool flat_ = false;
    bool deck_ = true;
    Wet wet_ = Wet::Dry;
    Record rec_, keel_, keelCut_, top_, topCut_;
    bool haveKeel_ = false, haveTop_ = false, haveTopCut_ = false;
};

class Integrator {
public:
    Integrator(const Appendage& body, double draught, double trim, HydroScope scope, HydroData& r)
        : body_(body), d_(draught), r_(r), curves_(scope == HydroScope::Curves), deck_(scope != HydroScope::Volume)
    {
        const double theta = trim * kPi * (1.0 / 180);
        tan_ = std::tan(theta);
        cos_ = std::cos(theta);
        level_ = cos_ == 1;
        rho_ = body.density;
    }

    // firstPair, lastPair: the body's first and last pairs of frames that have a length.
    void Run(std::size_t firstPair, std::size_t lastPair);

private:
    void Pair(FrameAtWater& f0, FrameAtWater& f1, double y0, double y1, bool first, bool last);
    void Part(double ya, double yb, const Record& a, const Record& b);
    void Part(double ya, double yb, const Record& a, const Record& b, const Motion& ma, const Motion& mb);
    void WaterplanePart(double ya, double yb, const Record& a, const Record& b);
    void DryPair(double y0, double y1, bool first, bool last);
    void Points(double ya, double yb, double areaA, double areaB);
    void AddPoint(double y, double area);
    void WidenX(const Record& r);
    void Finish();

    const Appendage& body_;
    double d_, tan_, cos_, rho_;
    bool level_ = false;  // cos_ is 1
    // A length along the inclined waterplane: dY / cos(trim), dY itself when level.
    double Along(double y) const { return level_ ? y : y / cos_; }
    Reference x0_;
    HydroData& r_;
    bool curves_;
    bool deck_;  // the waterline at a top on it is asked for

    // The sums: V, the area's moments (Y, X, Z), the breadth and its moments (Y, Y^2, X)
    // and the breadths' own inertias.
    double v_ = 0, ay_ = 0, ax_ = 0, az_ = 0;
    double b_ = 0, by_ = 0, byy_ = 0, bm_ = 0, bi_ = 0;
    double fallB_ = 0, fallBy_ = 0, fallBm_ = 0;  // the same of the records' fallB, fallBm
    // Where a split lies at a frame whose deck is on the waterline, the part between has no
    // length. Below, it gains length as its ends move apart: where it has breadth, a line of
    // the waterplane's first order (added to the sums above); where its breadth vanishes too,
    // a point of second order, weighed by the breadth and moment gained so.
    double pointB_ = 0, pointBy_ = 0, pointBm_ = 0;
    double boundWaterplane_ = 0;
    bool ySeen_ = false, xSeen_ = false;
    // The curves: where the wet parts began, and the end of the last one, put when the next
    // begins or, just inside it, when the body ends.
    bool wetSeen_ = false;
    double wetStart_ = 0;
    double pendingY_ = 0, pendingArea_ = 0;
};

void Integrator::AddPoint(double y, double area)
{
    if (!curves_)
        return;
    (void)r_.buoyancyCurves.finalCurve.Insert(y, area * rho_);  // a NaN position has no place; the figures say so
    (void)r_.areaCurves.finalCurve.Insert(y, area);
}

// A wet part's curve points: its start (unless the last wet part ended there), middle and
// end; the first wet part's start just after it, the last one's end just before it.
void Integrator::Points(double ya, double yb, double areaA, double areaB)
{
    if (!(areaA + areaB > 0))
        return;
    if (!wetSeen_) {
        AddPoint(ya + kCurveEnd, areaA);
        wetSeen_ = true;
        wetStart_ = ya;
    } else {
        AddPoint(pendingY_, pendingArea_);
        if (pendingY_ != ya)
            AddPoint(ya, areaA);
    }
    // A part so short that its middle falls on an end has no middle point of its own.
    const double middle = (ya + yb) * 0.5;
    if (middle > ya && middle < yb)
        AddPoint(middle, (areaA + areaB) * 0.5);
    pendingY_ = yb;
    pendingArea_ = areaB;
}

// A pair of dry frames: zeros at its middle, and just inside the body's first and last frame.
void Integrator::DryPair(double y0, double y1, bool first, bool last)
{
    if (first)
        AddPoint(y0 + kCurveEnd, 0);
    AddPoint((y0 + y1) * 0.5, 0);
    if (last)
        AddPoint(y1 - kCurveEnd, 0);
}

void Integrator::WidenX(const Record& r)
{
    if (!(r.b > kPierce))
        return;
    if (!xSeen_ || r.minX < r_.waterlineMinX)
        r_.waterlineMinX = r.minX;
    if (!xSeen_ || r.maxX > r_.waterlineMaxX)
        r_.waterlineMaxX = r.maxX;
    xSeen_ = true;
}

// One strip from ya to yb, every field linear between its ends: the exact integrals. The
// moments of area are the trapezoid of the ends' first moments and the cross term of their
// areas with the centres the ends carry, which a frame of vanishing area enters only through its
// moments and its wet rectangle.
void Integrator::Part(double ya, double yb, const Record& a, const Record& b)
{
    Part(ya, yb, a, b, Motion::Of(a), Motion::Of(b));
}

void Integrator::Part(double ya, double yb, const Record& a, const Record& b, const Motion& ma, const Motion& mb)
{
    // A split at a frame leaves a part of no length: nothing to add, no point of its own, but
    // the line or point a waterplane may shrink to.
    if (!(yb > ya)) {
        const double grow = mb.y - ma.y;
        if (deck_ && yb == ya && grow > 0) {
            // A breadth no larger than round-off of its crossings' X (a plate's sides) is none.
            const double reach = std::max({std::fabs(a.minX), std::fabs(a.maxX), std::fabs(b.minX), std::fabs(b.maxX)});
            const double breadth = (a.b + b.b) * 0.5;
            if (std::fabs(breadth) > kRoundOff * reach) {
                const double line = grow * breadth;
                fallB_ += line;
                fallBy_ += line * ya;
                fallBm_ += grow * (a.bm + b.bm) * 0.5;
            } else {
                const double point = grow * (ma.b + mb.b) * 0.5;
                pointB_ += point;
                pointBy_ += point * ya;
                pointBm_ += grow * (ma.bm + mb.bm) * 0.5;
            }
        }
        return;
    }
    const double h = yb - ya;
    const double h6 = h * (1.0 / 6);
    const double cross = h6 * (a.a - b.a);
    const double v = h * (a.a + b.a) * 0.5;
    v_ += v;
    ay_ += h6 * (a.a * (2 * ya + yb) + b.a * (ya + 2 * yb));
    // The cross term reads the centres the ends carry, their first moments the centroids: where
    // an end's centre stands far from its centroid (a spike's deep rectangle), the two pull the
    // part's centre past both ends. It is held within the ends' wet rectangles.
    {
        // X and Z in two lanes.
        using namespace lanes;
        const Two midA = Load(&a.rectX), halfA = Load(&a.halfX), midB = Load(&b.rectX), halfB = Load(&b.halfX);
        const Two vv = {v, v};
        const Two lo = Min(midA - halfA, midB - halfB) * vv, hi = Max(midA + halfA, midB + halfB) * vv;
        const Two m = h * (Load(&a.mx) + Load(&b.mx)) * 0.5 + cross * (Load(&b.centreX) - Load(&a.centreX));
        const Two held = Select(lo <= hi, Clamp(m, lo, hi), m);  // a NaN stays to be seen
        ax_ += held[0];
        az_ += held[1];
    }
    // The volume alone reads no waterline.
    if (deck_)
        WaterplanePart(ya, yb, a, b);
    Points(ya, yb, a.a, b.a);
}

// A part's waterplane: its breadth and moments, the band's rates, the waterline's bound and
// extents.
void Integrator::WaterplanePart(double ya, double yb, const Record& a, const Record& b)
{
    const double h = yb - ya;
    const double h6 = h * (1.0 / 6);
    b_ += h * (a.b + b.b) * 0.5;
    by_ += h6 * (a.b * (2 * ya + yb) + b.b * (ya + 2 * yb));
    byy_ += h * (1.0 / 12) *
            (a.b * (3 * ya * ya + 2 * ya * yb + yb * yb) + b.b * (ya * ya + 2 * ya * yb + 3 * yb * yb));
    bm_ += h * (a.bm + b.bm) * 0.5;
    bi_ += h * (a.bi + b.bi) * 0.5;
    fallB_ += h * (a.fallB + b.fallB) * 0.5;
    fallBy_ += h6 * (a.fallB * (2 * ya + yb) + b.fallB * (ya + 2 * yb));
    fallBm_ += h * (a.fallBm + b.fallBm) * 0.5;
    boundWaterplane_ += h * std::max({std::fabs(a.minX), std::fabs(a.maxX), std::fabs(b.minX), std::fabs(b.maxX)});
    if (a.b > kPierce || b.b > kPierce) {
        const double ys = Along(ya), ye = Along(yb);
        if (!ySeen_ || ys < r_.waterlineMinY)
            r_.waterlineMinY = ys;
        if (!ySeen_ || ye > r_.waterlineMaxY)
            r_.waterlineMaxY = ye;
        ySeen_ = true;
        WidenX(a);
        WidenX(b);
    }
}

// The parts of one pair of frames (y0 < y1), the body's first or last such pair.
void Integrator::Pair(FrameAtWater& f0, FrameAtWater& f1, double y0, double y1, bool first, bool last)
{
    const Wet s0 = f0.State(), s1 = f1.State();
    if (s0 == Wet::Dry && s1 == Wet::Dry) {
        DryPair(y0, y1, first, last);
        return;
    }
    const double len = y1 - y0;
    if (s0 == s1) {
        Part(y0, y1, f0.Rec(), f1.Rec());
        return;
    }
    const double w0 = d_ + y0 * tan_, w1 = d_ + y1 * tan_;
    // Where the waterline meets the line of the keels, and of the tops, along the pair.
    auto at = [](double u, double v) { return u - v != 0 ? u / (u - v) : 0.0; };
    const double tKeel = at(f0.Keel0() - w0, f1.Keel0() - w1);
    const double tTop = at(w0 - f0.Top0(), w1 - f1.Top0());
    auto yAt = [&](double t) { return y0 + t * len; };
    auto keelSplit = [&](double t) { return Blend(f0.Keel(), f1.Keel(), t); };
    // A frame that is not under water brings to the top split its immersed area and of the
    // rest only the share the other frame's width keeps of its own, with their moments.
    auto topLimit = [](FrameAtWater& f, FrameAtWater& other) {
        Record r = f.Top();
        if (f.State() == Wet::Submerged)
            return r;
        const Record& in = f.Rec();
        const double k = f.Width() <= other.Width() ? 1.0 : other.Width() / f.Width();
        using namespace lanes;
        const Two kk = {k, k};
        const Two m = Load(&in.mx) + kk * (Load(&r.mx) - Load(&in.mx));
        r.a = Lerp(in.a, r.a, k);
        Store(&r.mx, m);
        r.Centre(r.a, m, Load(&r.rectX), Load(&r.halfX));
        return r;
    };
    auto topSplit = [&](double t) { return Blend(topLimit(f0, f1), topLimit(f1, f0), t); };
    // How the splits run as the water falls: t per metre, and so Y, breadth and moment.
    auto rate = [](double den) { return den != 0 ? 1 / den : 0.0; };
    const double dtKeel = rate((f0.Keel0() - w0) - (f1.Keel0() - w1));
    const double dtTop = -rate((w0 - f0.Top0()) - (w1 - f1.Top0()));
    auto keelMotion = [&](double dt) { return Motion::Split(len, dt, f0.Keel(), f1.Keel()); };
    auto topMotion = [&] { return Motion::Split(len, dtTop, f0.Top(), f1.Top()); };
    const Motion m0 = Motion::Of(f0.Rec()), m1 = Motion::Of(f1.Rec());
    if (s0 == Wet::Pierces || s1 == Wet::Pierces) {
        const bool dry = s0 == Wet::Dry || s1 == Wet::Dry;
        const double t = dry ? tKeel : tTop;
        const Record split = dry ? keelSplit(t) : topSplit(t);
        const Motion ms = dry ? keelMotion(dtKeel) : topMotion();
        const double ys = yAt(t);
        if (s0 == Wet::Pierces) {
            Part(y0, ys, f0.Rec(), split, m0, ms);
            if (!dry)
                Part(ys, y1, split.Under(), f1.Rec(), ms.Under(), m1);
        } else {
            if (!dry)
                Part(y0, ys, f0.Rec(), split.Under(), m0, ms.Under());
            Part(ys, y1, split, f1.Rec(), ms, m1);
        }
        return;
    }
    // One submerged, the other dry: the top line is met nearer the submerged frame.
    if (s0 == Wet::Submerged) {
        const bool held = tKeel < tTop;
        const double tk = held ? tTop : tKeel;
        const Record top = topSplit(tTop), keel = keelSplit(tk);
        const Motion mt = topMotion(), mk = keelMotion(held ? dtTop : dtKeel);
        const double yt = yAt(tTop), yk = yAt(tk);
        Part(y0, yt, f0.Rec(), top.Under(), m0, mt.Under());
        Part(yt, yk, top, keel, mt, mk);
    } else {
        const bool held = tKeel > tTop;
        const double tk = held ? tTop : tKeel;
        const Record top = topSplit(tTop), keel = keelSplit(tk);
        const Motion mt = topMotion(), mk = keelMotion(held ? dtTop : dtKeel);
        const double yt = yAt(tTop), yk = yAt(tk);
        Part(yk, yt, keel, top, mk, mt);
        Part(yt, y1, top.Under(), f1.Rec(), mt.Under(), m1);
    }
}

void Integrator::Run(std::size_t firstPair, std::size_t lastPair)
{
    const std::vector<Section>& frames = body_.Frames();
    FrameAtWater at[2];
    at[0].Set(frames[0], d_ + frames[0].GetY() * tan_, x0_, deck_);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        FrameAtWater& f0 = at[(i - 1) & 1];
        FrameAtWater& f1 = at[i & 1];
        const double y0 = frames[i - 1].GetY(), y1 = frames[i].GetY();
        f1.Set(frames[i], d_ + y1 * tan_, x0_, deck_);
        if (y1 > y0) {
            Pair(f0, f1, y0, y1, i - 1 == firstPair, i - 1 == lastPair);
        } else if (wetSeen_ && pendingY_ == y1 && i + 1 < frames.size() && frames[i + 1].GetY() > y1) {
            // Frames at one Y inside the body: a step, the strip before ending just before it
            // with the first one's area, the strip after beginning at it with the last one's.
            AddPoint(y1 - kCurveEnd, pendingArea_);
            pendingArea_ = f1.Rec().a;
        }
    }
    // The curves close at 0 where the body's volume begins and ends, under water too.
    if (wetSeen_) {
        AddPoint(pendingY_ - kCurveEnd, pendingArea_);
        AddPoint(wetStart_, 0);
        AddPoint(pendingY_, 0);
    }
    Finish();
}

// The body's figures from the sums.
void Integrator::Finish()
{
    HydroData& r = r_;
    // The volume adds areas each above its round-off; a waterplane no larger than the
    // round-off of its sums (stretches wound both ways) is none, and has no centre of its own.
    if (std::isfinite(boundWaterplane_) && std::fabs(b_) <= kRoundOff * boundWaterplane_)
        b_ = by_ = byy_ = bm_ = bi_ = 0;
    const double v = v_;
    r.volume = v;
    r.displacement = v * rho_;
    r.LCB = v > 0 ? ay_ / v : 0;
    r.VCB = v != 0 ? az_ / v : 0;
    r.TCB = v != 0 ? ax_ / v : 0;
    // Lengths along the inclined waterplane are dY / cos(trim).
    if (b_ == 0) {
        r.LCF = r.WPA = r.TCF = 0;
        r.I_T = r.I_L = 0;
        // A waterplane shrunk to lines of decks' corners or edges, or else to points of them:
        // the centre it has just below.
        if (fallB_ > 0) {
            r.LCF = fallBy_ / fallB_;
            r.TCF = fallBm_ / fallB_;
            r.waterplaneFall = fallB_ / cos_;
        } else if (pointB_ > 0) {
            r.LCF = pointBy_ / pointB_;
            r.TCF = pointBm_ / pointB_;
            r.waterplanePointFall = pointB_;
        }
    } else {
        r.WPA = b_ / cos_;
        r.LCF = by_ / b_;
        r.TCF = bm_ / b_;
        const double off = r.TCF - x0_.x;
        r.I_T = std::max(0.0, bi_ / cos_ - off * off * r.WPA);
        const double arm = r.LCF / cos_;
        r.I_L = std::max(0.0, byy_ / (cos_ * cos_ * cos_) - arm * arm * r.WPA);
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
    return GetHydroStatics(draught, trim, result, curves ? HydroScope::Curves : HydroScope::Figures);
}

bool Appendage::GetHydroStatics(double draught, double trim, HydroData& result, HydroScope scope) const
{
    // The strips between frames out of order would add up to a wrong volume. In the same pass,
    // the first and last pairs that have a length: the curves' ends.
    if (frames.size() < 2)
        return false;
    std::size_t firstPair = frames.size(), lastPair = 0;
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        const double y0 = frames[i].GetY(), y1 = frames[i + 1].GetY();
        if (!(y0 <= y1))
            return false;
        if (y1 > y0) {
            firstPair = std::min(firstPair, i);
            lastPair = i;
        }
    }
    result.draught = draught;
    Integrator(*this, draught, trim, scope, result).Run(firstPair, lastPair);
    result.trim = trim;
    return true;
}

}  // namespace core
