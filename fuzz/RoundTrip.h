#pragma once
// The checks the model readers share: a refused input leaves the model as it was, and an
// accepted one saves and reads back to the same model, its hydrostatics within its bounds.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "FuzzDriver.h"
#include "ModelDump.h"
#include "core/Hullform.h"
#include "core/HydroData.h"
#include "core/ModelText.h"

namespace fuzz {

// Seed inputs: each example hull opened and written by `write` to `file`; an example
// that cannot be opened or written gives no seed.
inline std::vector<std::string> ExampleSeeds(Scratch& dir, const std::string& file,
                                             const std::function<core::Result(core::Hullform&, const std::string&)>& write)
{
    std::vector<std::string> seeds;
    core::Hullform h(dir.File("seed.log"));
    for (const char* example : {"/examples/box-barge.hll", "/examples/wigley.hll"}) {
        core::Result made = h.OpenHullFile(std::string(KORVELO_SOURCE_DIR) + example);
        if (made) made = write(h, dir.File(file));
        if (!made) {
            std::fprintf(stderr, "no seed from %s: %s\n", example, made.Reason().c_str());
            continue;
        }
        seeds.push_back(ReadBytes(dir.File(file)));
    }
    return seeds;
}

// The hydrostatics and curves of an accepted hull at a few draughts, level: where every active
// body's frames ascend and none crosses itself, V lies within the bodies' bounding volume, the
// centres within the hull's extents, and the area curve encloses V. Empty when they hold.
inline std::string CheckHydrostatics(const core::Hullform& h)
{
    double bound = 0;
    bool any = false;
    for (const core::Appendage& a : h.Appendages()) {
        if (!a.active) continue;
        if (!a.FramesAscend()) return {};
        for (const core::Section& f : a.Frames())
            if (f.CrossesItself()) return {};
        const core::Extents e = a.GetExtents();
        bound += (e.maxX - e.minX) * (e.maxY - e.minY) * (e.maxZ - e.minZ);
        any = true;
    }
    const core::Extents e = h.GetExtents();
    const double size = std::max({1.0, std::fabs(e.maxX), std::fabs(e.minX), std::fabs(e.maxY), std::fabs(e.minY),
                                  std::fabs(e.maxZ), std::fabs(e.minZ)});
    if (!any || !std::isfinite(bound) || size > 1e6) return {};
    const double slack = 1e-9 * size;
    char text[240];
    for (double t : {0.1, 0.5, 0.9, 1.5}) {
        const double d = e.minZ + t * (e.maxZ - e.minZ);
        core::HydroData r;
        if (!h.GetHydroStatics(d, 0, r, true)) continue;
        auto outside = [&](double v, double lo, double hi) { return !(v >= lo - slack && v <= hi + slack); };
        const char* fault = r.volume < 0 || r.volume > bound * (1 + 1e-9) + slack ? "V outside the bounding volume"
                             : r.volume <= 0                                       ? nullptr
                             : outside(r.LCB, e.minY, e.maxY)                      ? "LCB outside the hull"
                             : outside(r.VCB, e.minZ, std::min(e.maxZ, d))         ? "VCB outside the wet hull"
                             : outside(r.TCB, e.minX, e.maxX)                      ? "TCB outside the hull"
                             : std::fabs(r.areaCurves.finalCurve.GetTotalArea() - r.volume) >
                                     1e-9 * std::max(1.0, r.volume) + slack * slack
                                 ? "the area curve does not enclose V"
                                 : nullptr;
        if (fault) {
            std::snprintf(text, sizeof text, "%s at draught %.17g: V %.17g (bound %.17g), LCB %.17g, VCB %.17g, TCB %.17g",
                          fault, d, r.volume, bound, r.LCB, r.VCB, r.TCB);
            return text;
        }
    }
    return {};
}

// An appendage reader: `read` loads into `a`; `out` is the scratch appendage file.
inline Result CheckAppendageRead(core::Appendage& a, const std::function<core::Result(core::ReadReport*)>& read,
                                 const std::string& out)
{
    Result r;
    const std::string before = Dump(a, true);
    core::ReadReport report;
    if (const core::Result refused = read(&report); !refused) {
        if (Dump(a, true) != before)
            r.fault = "refused but changed: " + FirstDifference(before, Dump(a, true));
        else if (refused.Reason().empty())
            r.fault = "refused without a reason";
        return r;
    }
    r.outcome = Outcome::Accepted;
    if (!a.SaveAppFile(out)) {
        r.fault = "accepted but not saved";
        return r;
    }
    core::Appendage back;
    if (const core::Result again = back.ReadAppFile(out); !again) {
        r.fault = "saved but not loaded again: " + again.Reason();
        return r;
    }
    const std::string x = Dump(a, false), y = Dump(back, false);
    if (x != y) {
        r.fault = "read back different: " + FirstDifference(x, y);
        return r;
    }
    core::Hullform hull(out + ".log");
    core::Appendage body = a;
    body.active = true;
    hull.AppendAppendage(std::move(body));
    if (const std::string hydro = CheckHydrostatics(hull); !hydro.empty()) r.fault = "hydrostatics: " + hydro;
    return r;
}

// A hull reader: `read` loads into `h`; a refusal must leave an ERROR line in the log when
// `reasonInLog` is set. The hull is saved to `out` and opened again into a hull of its own.
inline Result CheckHullRead(core::Hullform& h, const std::function<core::Result()>& read, bool reasonInLog,
                            Scratch& dir, const std::string& out)
{
    Result r;
    const std::string before = Dump(h);
    const std::size_t lines = h.log.Lines().size();
    if (const core::Result result = read(); !result) {
        if (Dump(h) != before)
            r.fault = "refused but changed: " + FirstDifference(before, Dump(h));
        else if (result.Reason().empty())
            r.fault = "refused with no reason given";
        else if (reasonInLog && (h.log.Lines().size() == lines || h.log.Lines().back().rfind("ERROR: ", 0) != 0))
            r.fault = "refused without a reason";
        return r;
    }
    r.outcome = Outcome::Accepted;
    if (const core::Result saved = h.SaveHullFile(out); !saved) {
        r.fault = "accepted but not saved: " + saved.Reason();
        return r;
    }
    core::Hullform back(dir.File("back.log"));
    if (const core::Result opened = back.OpenHullFile(out); !opened) {
        r.fault = "saved but not opened again: " + opened.Reason();
        return r;
    }
    const std::string x = Dump(h), y = Dump(back);
    if (x != y) r.fault = "read back different: " + FirstDifference(x, y);
    else if (const std::string hydro = CheckHydrostatics(h); !hydro.empty()) r.fault = "hydrostatics: " + hydro;
    return r;
}

}  // namespace fuzz
