#pragma once
// One longitudinal curve per appendage and their pointwise sum.
#include <string>
#include <vector>

#include "base/Result.h"
#include "core/LongitudinalCurve.h"
#include "core/Quantities.h"

namespace core {

class CurveSet {
public:
    std::vector<LongitudinalCurve> curves;
    LongitudinalCurve finalCurve;  // built by CreateFinalCurve

    CurveSet() = default;

    // Curve n is appendage n's.
    bool IsIndexValid(AppendageIndex n) const { return n.Below(curves.size()); }
    double GetArea(double y, AppendageIndex n, std::string& message) const;
    // finalCurve becomes the sum over all curves of each one's value by linear
    // interpolation (0 outside a curve) at every Y that any curve holds. Fails, the final
    // curve kept, without curves; fails when a Y has no place (a NaN).
    base::Result<> BuildFinalCurve();
    // BuildFinalCurve, with the failure's reason in message, or the note that a curve held
    // no data.
    bool CreateFinalCurve(std::string& message);
    // No curves and an empty final curve.
    void Clear();

private:
    base::Result<> BuildFinalCurveByScan();
};

}  // namespace core
