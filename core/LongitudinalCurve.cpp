/*
 * Collects values along Y one point at a time, then interpolates between them and integrates them
 * into an area and a centroid. Insert keeps the two deques equally long and Y ascending without
 * repeats; the other methods rely on that, walking both with paired iterators, and GetArea divides
 * by the gap between neighbours. A message argument is written only when there is something to
 * report, so it otherwise keeps the caller's text.
 */
#include "core/LongitudinalCurve.h"

#include <algorithm>

#include "base/StrUtils.h"

namespace core {

base::Result<> LongitudinalCurve::Insert(double y, double v)
{
    // Points come mostly in order: the end is looked at first, the rest searched.
    if (Y.empty() || Y.back() < y) {
        Y.push_back(y);
        value.push_back(v);
        return base::Result<>::Success();
    }
    if (Y.back() == y) {
        value.back() += v;
        return base::Result<>::Success();
    }
    if (Y.front() > y) {
        Y.push_front(y);
        value.push_front(v);
        return base::Result<>::Success();
    }
    const auto at = std::lower_bound(Y.begin(), Y.end(), y);  // front <= y < back: inside
    // On a curve with points, a NaN fails the comparisons above and lower_bound returns begin;
    // only the negated test stops it from going in at the front.
    if (at == Y.end() || !(*at >= y))
        return base::Result<>::Failure("ERROR: Add Area failed at Y=" + base::FloatToStr(y));
    // Worked out before Y grows, because inserting into a deque invalidates its iterators, at
    // included.
    const auto vat = value.begin() + (at - Y.begin());
    if (*at == y) {
        *vat += v;
        return base::Result<>::Success();
    }
    Y.insert(at, y);
    value.insert(vat, v);
    return base::Result<>::Success();
}

bool LongitudinalCurve::AddArea(double y, double v, std::string& message)
{
    const base::Result<> added = Insert(y, v);
    if (!added) message = added.Reason();
    return added.Ok();
}

double LongitudinalCurve::GetArea(double y, std::string& message) const
{
    if (Y.empty()) {
        message = "Error: Get area from curve failed. No data in curve";
        return 0.0;
    }
    // Written as a negation so that a NaN also gives 0 here, without a message.
    if (Y.front() > y || !(y <= Y.back()))
        return 0.0;
    auto yi = Y.begin(), vi = value.begin();
    for (auto next = yi + 1; next != Y.end(); yi = next++, ++vi) {
        const double y0 = *yi, y1 = *next;
        if (y0 < y && y < y1) {
            const double v0 = vi[0], v1 = vi[1];
            // Between (2, 10) and (4, 20), y = 3 gives 20 - 10 * 1 / 2 = 15.
            return v1 - (v1 - v0) * (y1 - y) / (y1 - y0);
        }
        if (y0 == y)
            return *vi;
    }
    // The loop compares y with the start of each strip, so the last point, which starts none, is
    // tested here.
    if (Y.back() == y)
        return value.back();
    message = "ERROR: Get Area from curve failed at Y=" + base::FloatToStr(y);
    return 0.0;
}

double LongitudinalCurve::GetTotalArea() const
{
    double area = 0.0;
    if (Y.size() < 2)
        return area;
    auto yi = Y.begin(), vi = value.begin();
    double y0 = *yi, v0 = *vi;
    for (++yi, ++vi; yi != Y.end(); ++yi, ++vi) {
        const double y1 = *yi, v1 = *vi;
        area += (y1 - y0) * ((v0 + v1) * 0.5);
        y0 = y1;
        v0 = v1;
    }
    return area;
}

double LongitudinalCurve::GetCentroid(std::string& message) const
{
    double moment = 0.0;
    double area = 0.0;
    if (Y.size() >= 2) {
        auto yi = Y.begin(), vi = value.begin();
        double y0 = *yi, v0 = *vi;
        for (++yi, ++vi; yi != Y.end(); ++yi, ++vi) {
            const double y1 = *yi, v1 = *vi;
            const double a = (y1 - y0) * ((v1 + v0) * 0.5);
            // Points (0, 0), (2, 3), (4, 3) make strips of area 3 at 1 and 6 at 3, so the centroid
            // is 21 / 9, about 2.33.
            const double m = y0 + (y1 - y0) * 0.5;
            moment += m * a;
            area += a;
            y0 = y1;
            v0 = v1;
        }
    }
    // A negative area fails this test as well as a vanishing one, and both return 0 with the note.
    if (area >= 1e-8)
        return moment / area;
    message = "NOTE: Longitudinal area under curve is zero therefore 0.00 returned for LCB";
    return 0.0;
}

void LongitudinalCurve::Clear()
{
    Y.clear();
    value.clear();
}

}  // namespace core
