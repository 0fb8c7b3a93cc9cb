#include "core/CurveSet.h"

#include <algorithm>

#include "base/StrUtils.h"

namespace core {

double CurveSet::GetArea(double y, AppendageIndex n, std::string& message) const
{
    if (!IsIndexValid(n)) {
        message = "Error: Invalid Index (" + IndexText(n) +
                  ") used when getting data from longitudinal curve";
        return 0.0;
    }
    return curves[n.value].GetArea(y, message);
}

namespace {

bool IsStrictlyAscending(const LongitudinalCurve& c)
{
    if (c.value.size() != c.Y.size())
        return false;
    for (std::size_t i = 0; i < c.Y.size(); ++i) {
        if (c.Y[i] != c.Y[i])  // NaN
            return false;
        if (i > 0 && !(c.Y[i - 1] < c.Y[i]))
            return false;
    }
    return true;
}

}  // namespace

base::Result<> CurveSet::BuildFinalCurve()
{
    if (curves.empty())
        return base::Result<>::Failure("Error: Invalid Index (0) used when creating a final longitudinal curve");
    finalCurve.Clear();
    if (!std::all_of(curves.begin(), curves.end(), IsStrictlyAscending))
        return BuildFinalCurveByScan();

    // One curve is its own sum.
    if (curves.size() == 1) {
        finalCurve.Y = curves[0].Y;
        finalCurve.value = curves[0].value;
        return base::Result<>::Success();
    }
    // Same sums as adding every Y with value 0 and then each curve's interpolated
    // value in curve order, but by sorting and one forward walk per curve instead
    // of a scan per point.
    std::vector<double> ys;
    std::size_t total = 0;
    for (const LongitudinalCurve& c : curves)
        total += c.Y.size();
    ys.reserve(total);
    for (const LongitudinalCurve& c : curves)
        ys.insert(ys.end(), c.Y.begin(), c.Y.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    std::vector<double> values(ys.size(), 0.0);
    for (const LongitudinalCurve& c : curves) {
        if (c.Y.empty())
            continue;
        const double first = c.Y.front(), last = c.Y.back();
        // The points of c at or before y, and the one after, walked forward with the Ys.
        auto yi = c.Y.begin(), vi = c.value.begin();
        const auto yEnd = c.Y.end() - 1;  // the last point
        auto out = values.begin();
        for (auto k = ys.begin(); k != ys.end(); ++k, ++out) {
            const double y = *k;
            if (first > y || !(y <= last))
                continue;
            while (yi != yEnd && yi[1] <= y) {
                ++yi;
                ++vi;
            }
            if (*yi == y) {
                *out += *vi;
            } else {
                const double y0 = yi[0], y1 = yi[1], v0 = vi[0], v1 = vi[1];
                *out += v1 - (v1 - v0) * (y1 - y) / (y1 - y0);
            }
        }
    }
    finalCurve.Y.assign(ys.begin(), ys.end());
    finalCurve.value.assign(values.begin(), values.end());
    return base::Result<>::Success();
}

base::Result<> CurveSet::BuildFinalCurveByScan()
{
    for (const LongitudinalCurve& c : curves)
        for (double y : c.Y)
            if (base::Result<> added = finalCurve.Insert(y, 0.0); !added)
                return added;
    std::string unused;  // an empty curve's note; it adds nothing
    for (unsigned j = 0; j < curves.size(); ++j)
        for (std::size_t k = 0; k < finalCurve.Y.size(); ++k)
            (void)finalCurve.Insert(finalCurve.Y[k], GetArea(finalCurve.Y[k], AppendageIndex{j}, unused));  // Y[k] is there already
    return base::Result<>::Success();
}

bool CurveSet::CreateFinalCurve(std::string& message)
{
    const base::Result<> built = BuildFinalCurve();
    if (!built) {
        message = built.Reason();
        return false;
    }
    // A curve without points has no value to give at the final curve's positions.
    if (!finalCurve.Y.empty())
        for (const LongitudinalCurve& c : curves)
            if (c.Y.empty())
                message = "Error: Get area from curve failed. No data in curve";
    return true;
}

void CurveSet::Clear()
{
    curves.clear();
    finalCurve.Clear();
}

}  // namespace core
