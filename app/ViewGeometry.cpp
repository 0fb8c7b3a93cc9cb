/*
 * Computes plain values for the 2D views from numbers, hull geometry and text, and keeps no state
 * between calls. Both zoom boxes go through one helper and differ only in a fixed extra margin.
 * The two outline functions work out the number of points first, then give AddPoints a function
 * that yields point k, so the closing points are index arithmetic inside a single call.
 */
#include "app/ViewGeometry.h"

#include <algorithm>
#include <cmath>

#include "base/StrUtils.h"
#include "core/Appendage.h"
#include "core/Section.h"

namespace app {

namespace {

constexpr double kMargin = 0.025;  // of the span, at each end
// A zero span with no extra margin would give a box of no width. With the extra 0.1 at each end
// the side is already 0.2 long.
constexpr double kSmallest = 0.01;

plot::TRect2D Box(double minH, double maxH, double minV, double maxV, double extra)
{
    // For 0..10 with extra 0.1 the margin is 0.25 + 0.1, so the side runs from -0.35 to 10.35.
    const double mh = (maxH - minH) * kMargin + extra, mv = (maxV - minV) * kMargin + extra;
    double x1 = minH - mh, x2 = maxH + mh, y1 = minV - mv, y2 = maxV + mv;
    // Only a degenerate axis is widened: the other keeps the geometry inside.
    if (x2 - x1 < kSmallest) x2 = x1 + kSmallest;
    if (y2 - y1 < kSmallest) y2 = y1 + kSmallest;
    return plot::Rect2D(x1, y1, x2, y2);
}

std::string Fixed3(double v) { return base::FormatFloat("0.000", v); }

}  // namespace

plot::TRect2D ZoomBox(double minH, double maxH, double minV, double maxV)
{
    return Box(minH, maxH, minV, maxV, 0);
}

plot::TRect2D ZoomAllBox(double minH, double maxH, double minV, double maxV)
{
    return Box(minH, maxH, minV, maxV, 0.1);
}


// Each outline is added in one go: room made once, one change notice, however many points.
void AddFrameOutline(plot::TPoints& s, const core::Section& f)
{
    const double* xs = f.Xs().data();
    const double* zs = f.Zs().data();
    const int n = int(f.Xs().size());
    // Without this return an empty frame would still ask for one closing point and read xs[0].
    if (n == 0) return;
    s.AddPoints(n + 1, [&](int k) {
        const int o = k < n ? k : 0;  // the last point closes on the first
        return plot::TDoublePoint{xs[o], zs[o]};
    });
}

void AddExtentOutline(plot::TPoints& s, const core::Appendage& a, bool plan)
{
    const auto& fs = a.Frames();
    if (fs.empty()) return;
    auto hi = [plan](const core::Section& f) { return plan ? f.GetMaxX() : f.GetMaxZ(); };
    auto lo = [plan](const core::Section& f) { return plan ? f.GetMinX() : f.GetMinZ(); };
    // The highs of the first frame, the lows forward, the highs back, closed on the first.
    const int n = int(fs.size());
    s.AddPoints(2 * n + 2, [&](int k) {
        if (k == 0 || k == 2 * n + 1) return plot::TDoublePoint{fs.front().GetY(), hi(fs.front())};
        if (k <= n) return plot::TDoublePoint{fs[std::size_t(k - 1)].GetY(), lo(fs[std::size_t(k - 1)])};
        // k runs from n + 1 to 2n here: with three frames, 4, 5 and 6 pick frames 2, 1 and 0.
        const core::Section& f = fs[std::size_t(2 * n - k)];
        return plot::TDoublePoint{f.GetY(), hi(f)};
    });
}

std::string CursorText(TViewKind view, bool valid, double h, double v)
{
    const std::string sh = valid ? Fixed3(h) : "0.000", sv = valid ? Fixed3(v) : "0.000";
    switch (view) {
    case vkBodyPlan: return "X: " + sh + "m, Y: 0.000m, Z: " + sv + "m";
    case vkSide: return "X: 0.000m, Y: " + sh + "m, Z: " + sv + "m";
    // In plan the horizontal axis is Y and the vertical one X, so the two texts swap places.
    case vkPlan: return "X: " + sv + "m, Y: " + sh + "m, Z: 0.000m";
    }
    return "X: 0.000m, Y: 0.000m, Z: 0.000m";
}

std::string ViewFileName(const std::string& chosen)
{
    const std::string ext = ".bmp";
    // The length test comes first because the subtraction would wrap on a shorter name. The
    // comparison ignores case, so "hull.BMP" stays as it is.
    if (chosen.size() >= ext.size() && base::LowerCase(chosen.substr(chosen.size() - ext.size())) == ext)
        return chosen;
    return chosen + ext;
}

RefCorners ImportCorners(int width, int height)
{
    // A 400 by 200 picture gets a height of 10. A width of zero or less gives height 0 and avoids
    // the division.
    return {-10, 10, 0, width > 0 ? 20.0 * height / width : 0.0};
}

bool ReadPositive(const std::string& text, double& value)
{
    double v = 0;
    // NaN would pass the v <= 0 test, so finiteness is checked separately. On failure value keeps
    // what it had.
    if (!base::TryStrToFloat(base::Trim(text), v) || !std::isfinite(v) || v <= 0) return false;
    value = v;
    return true;
}

}  // namespace app
