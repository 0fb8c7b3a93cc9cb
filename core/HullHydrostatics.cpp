// Hydrostatics of the whole hull, the draught for a displacement and the trim conversions.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/DraughtSearch.h"
#include "core/HydroData.h"
#include "core/Hullform.h"
#include "core/ModelText.h"

namespace core {

namespace {

constexpr double kPi = 3.141592653589793;

// An appendage that reaches the waterline has a waterline of positive breadth, so its
// X extents are not both 0; one that is dry or wholly under water leaves them at 0.
bool ReachesWaterline(const HydroData& h)
{
    return h.waterlineMinX != 0 || h.waterlineMaxX != 0;
}

// An appendage's curves, h's own, added to the hull's; a body without a density of its own
// floats in the hull's water, of density rho.
void AddCurves(HydroData& h, bool ownDensity, double rho, HydroData& r)
{
    if (!ownDensity) {
        LongitudinalCurve buoyancy = h.areaCurves.finalCurve;
        for (double& v : buoyancy.value)
            v *= rho;
        r.buoyancyCurves.curves.push_back(std::move(buoyancy));
    } else {
        r.buoyancyCurves.curves.push_back(std::move(h.buoyancyCurves.finalCurve));
    }
    r.areaCurves.curves.push_back(std::move(h.areaCurves.finalCurve));
}

bool Finite(const LongitudinalCurve& c)
{
    // A curve without points (none asked for) has nothing to overflow, and no centroid to note.
    if (c.Y.empty() && c.value.empty())
        return true;
    for (double v : c.Y)
        if (!std::isfinite(v))
            return false;
    for (double v : c.value)
        if (!std::isfinite(v))
            return false;
    std::string dropped;
    return std::isfinite(c.GetTotalArea()) && std::isfinite(c.GetCentroid(dropped));
}

// Every figure a run shows from r is a number: offsets so large that their products
// overflow give infinities, and their differences give NaN.
bool Finite(const HydroData& r)
{
    const double figures[] = {r.draught,       r.volume,        r.trim,          r.displacement, r.VCB,
                              r.TCB,           r.LCB,           r.LCF,           r.TCF,          r.MCT1cm,
                              r.TPI,           r.KMT,           r.KML,           r.WPA,          r.I_L,
                              r.I_T,           r.waterlineMaxY, r.waterlineMinY, r.waterlineMaxX, r.waterlineMinX,
                              r.waterlineMaxX - r.waterlineMinX, r.waterlineMaxY - r.waterlineMinY};
    for (double v : figures)
        if (!std::isfinite(v))
            return false;
    return Finite(r.areaCurves.finalCurve) && Finite(r.buoyancyCurves.finalCurve);
}

}  // namespace

std::vector<std::pair<AppendageIndex, FrameIndex>> Hullform::TellCrossingFrames() const
{
    constexpr std::size_t kLogged = 10;
    std::vector<std::pair<AppendageIndex, FrameIndex>> found;
    std::vector<std::string> lines;
    for (const AppendageIndex i : Indexes<AppendageIndex>(appendages.size())) {
        const Appendage& a = At(i);
        if (!a.active)
            continue;
        for (const FrameIndex k : Indexes<FrameIndex>(a.Frames().size())) {
            const Section& f = a.At(k);
            if (!f.CrossesItself())
                continue;
            found.push_back({i, k});
            if (lines.size() < kLogged)
                lines.push_back("WARNING: The outline of frame " + QuoteForLog(f.name) + " of appendage " +
                                QuoteForLog(a.name) +
                                " crosses itself; its hydrostatics count each part as often as the outline winds "
                                "round it");
        }
    }
    if (found.size() > kLogged)
        lines.push_back("WARNING: " + std::to_string(found.size() - kLogged) + " more frames cross themselves");
    std::string told;
    for (const std::string& line : lines)
        told += line + "\n";
    if (told != crossingTold_) {
        for (const std::string& line : lines)
            log.Log(line);
        crossingTold_ = told;
    }
    return found;
}

base::Result<HydroData, HydroFault> Hullform::Hydrostatics(double draught, double trim, bool curves) const
{
    (void)TellCrossingFrames();
    HydroData r;
    BASE_TRY(CalculateHydrostatics(draught, trim, r, curves ? HydroScope::Curves : HydroScope::Figures));
    return r;
}

bool Hullform::GetHydroStatics(double draught, double trim, HydroData& r, bool curves) const
{
    return GetHydroStatics(draught, trim, r, curves ? HydroScope::Curves : HydroScope::Figures);
}

bool Hullform::GetHydroStatics(double draught, double trim, HydroData& r, HydroScope scope) const
{
    return CalculateHydrostatics(draught, trim, r, scope).Ok();
}

base::Result<void, HydroFault> Hullform::HydroFailure(HydroFault fault, const std::string& line) const
{
    log.Log("ERROR: " + line);
    return base::Result<void, HydroFault>::Failure(fault, line);
}

base::Result<void, HydroFault> Hullform::CalculateHydrostatics(double draught, double trim, HydroData& r,
                                                               HydroScope scope) const
{
    if (auto summed = SumHydrostatics(draught, trim, r, scope); !summed)
        return summed;
    if (Finite(r))
        return base::Result<void, HydroFault>::Success();
    // No result rather than one that is no number.
    r.Reset();
    r.draught = draught;
    r.trim = trim;
    return HydroFailure(HydroFault::Overflow,
                        "Failed getting hydrostatics - the offsets are so large that the results overflow");
}

base::Result<void, HydroFault> Hullform::SumHydrostatics(double draught, double trim, HydroData& r,
                                                         HydroScope scope) const
{
    const bool curves = scope == HydroScope::Curves;
    if (appendages.empty())
        return HydroFailure(HydroFault::NoAppendage, "Failed getting hydrostatics - less than 1 appendage present");
    r.Reset();
    r.draught = draught;
    r.trim = trim;
    bool anyActive = false;
    for (const Appendage& a : appendages)
        anyActive = anyActive || a.active;
    if (!anyActive)
        return HydroFailure(HydroFault::NoActiveAppendage,
                            "Failed getting hydrostatics - less than 1 ACTIVE appendage present");
    for (const Appendage& a : appendages)
        if (a.active && !a.FramesAscend())
            return HydroFailure(HydroFault::FramesOutOfOrder,
                                "Failed getting hydrostatics - frames of appendage " + CutForLog(a.name) +
                                    " are not in ascending Y");

    const double rho = waterDensity;
    // Longitudinal arms lie along the inclined waterplane.
    const double cosTrim = std::cos(trim * kPi * (1.0 / 180));
    double sv = 0, slcb = 0, svcb = 0, stcb = 0, swpa = 0, slcf = 0, stcf = 0, sil = 0, sit = 0;
    // Waterplanes of no area, by what they gain below: shrunk to lines, and to points.
    double sfall = 0, slcfFall = 0, stcfFall = 0, spoint = 0, slcfPoint = 0, stcfPoint = 0;
    // The bodies' transverse inertias are summed about the first waterplane's centre, near
    // them, so that a hull far from X = 0 loses nothing to the square of its distance.
    double x0 = 0;
    bool x0Set = false;
    bool waterlineSeen = false;
    // Each body's figures, reset before each: kept from call to call, so that its curves' storage
    // is not made anew for every calculation.
    thread_local HydroData h;
    for (const Appendage& a : appendages) {
        if (!a.active)
            continue;
        h.Reset();
        a.GetHydroStatics(draught, trim, h, scope);
        sv += h.volume;
        slcb += h.volume * h.LCB;
        svcb += h.volume * h.VCB;
        stcb += h.volume * h.TCB;
        swpa += h.WPA;
        slcf += h.WPA * h.LCF;
        stcf += h.WPA * h.TCF;
        sfall += h.waterplaneFall;
        slcfFall += h.waterplaneFall * h.LCF;
        stcfFall += h.waterplaneFall * h.TCF;
        spoint += h.waterplanePointFall;
        slcfPoint += h.waterplanePointFall * h.LCF;
        stcfPoint += h.waterplanePointFall * h.TCF;
        const double arm = h.LCF / cosTrim;
        sil += arm * arm * h.WPA + h.I_L;
        if (!x0Set && h.WPA != 0) {
            x0 = h.TCF;
            x0Set = true;
        }
        sit += (h.TCF - x0) * (h.TCF - x0) * h.WPA + h.I_T;

        if (curves)
            AddCurves(h, a.density != 0, rho, r);
        if (ReachesWaterline(h)) {
            const bool first = !waterlineSeen;
            if (first || h.waterlineMinX < r.waterlineMinX)
                r.waterlineMinX = h.waterlineMinX;
            if (first || h.waterlineMinY < r.waterlineMinY)
                r.waterlineMinY = h.waterlineMinY;
            if (first || h.waterlineMaxX > r.waterlineMaxX)
                r.waterlineMaxX = h.waterlineMaxX;
            if (first || h.waterlineMaxY > r.waterlineMaxY)
                r.waterlineMaxY = h.waterlineMaxY;
            waterlineSeen = true;
        }
    }

    // Without a waterplane, one shrunk to lines of decks' corners or edges, or else to points,
    // has the centre it has just below.
    double lcf = 0, tcf = 0;
    if (swpa > 0) {
        lcf = slcf / swpa;
        tcf = stcf / swpa;
    } else if (sfall > 0) {
        lcf = slcfFall / sfall;
        tcf = stcfFall / sfall;
        r.waterplaneFall = sfall;
    } else if (spoint > 0) {
        lcf = slcfPoint / spoint;
        tcf = stcfPoint / spoint;
        r.waterplanePointFall = spoint;
    }
    r.LCF = lcf;
    r.TCF = tcf;
    r.volume = sv;
    r.WPA = swpa;
    // Round-off of the sums leaves no inertia below 0 (a NaN stays to be seen).
    auto atLeast0 = [](double v) { return v < 0 ? 0.0 : v; };
    r.I_L = atLeast0(sil - (lcf / cosTrim) * (lcf / cosTrim) * r.WPA);
    r.I_T = atLeast0(sit - (tcf - x0) * (tcf - x0) * r.WPA);

    if (curves) {
        // Without curves (no active body reached them) or with a NaN position the final
        // curves stay as they are; the finite check says what that means.
        (void)r.buoyancyCurves.BuildFinalCurve();
        (void)r.areaCurves.BuildFinalCurve();
    }

    if (sv > 0) {
        r.VCB = svcb / sv;
        r.LCB = slcb / sv;
        r.TCB = stcb / sv;
    }
    r.displacement = sv * rho;
    r.TPI = rho * r.WPA * 0.01;
    if (r.volume == 0) {
        r.KML = r.KMT = 0;
    } else {
        r.KML = r.I_L / sv + r.VCB;
        r.KMT = r.I_T / sv + r.VCB;
    }
    // Without a span between the draught marks, the waterline length stands in for it.
    double span = fwdMarkY - aftMarkY;
    if (span == 0)
        span = r.waterlineMaxY - r.waterlineMinY;
    r.MCT1cm = span == 0 ? 0 : rho * r.I_L / (100 * span);
    return base::Result<void, HydroFault>::Success();
}

double Hullform::FindDraughtForDisplacement(double target, double trim, double tolerance) const
{
    DraughtSearch search(*this, trim);
    const base::Result<double> found = search.Find(target, tolerance);
    return found ? *found : search.Closest();
}

double Hullform::TrimMetresToDegrees(double trim) const
{
    const double span = fwdMarkY - aftMarkY;
    if (span == 0) {
        log.Log("ERROR: Failed converting trim in metres to deg - Fwd and aft draughts marks coincident");
        return 0;
    }
    return std::atan(trim / span) * 180 * (1 / kPi);
}

double Hullform::TrimDegreesToMetres(double trim) const
{
    const double span = fwdMarkY - aftMarkY;
    if (span == 0) {
        log.Log("ERROR: Failed converting trim in deg to metres - Fwd and aft draughts marks coincident");
        return 0;
    }
    return std::tan(trim * kPi * (1.0 / 180)) * span;
}

}  // namespace core
