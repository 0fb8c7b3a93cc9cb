#pragma once
// Simpson's rule over a stretch, halved while its halves disagree, on any evaluator of the
// nine figures integrated along Y (the immersed area and its moments, the waterline breadth
// and its moments).
#include <cmath>

namespace core {

constexpr int kHalvedFigures = 9;
constexpr int kDeepestHalving = 14;  // halvings of a stretch at most

// Simpson's rule over a stretch `length` long with the figures at its ends and middle.
inline void SimpsonRule(double length, const double* fa, const double* fm, const double* fb, double* into)
{
    const double w = length * (1.0 / 6);
    for (int k = 0; k < kHalvedFigures; ++k) into[k] = w * (fa[k] + 4 * fm[k] + fb[k]);
}

// Simpson's rule from a to b (length long in Y) has given whole from the figures at a, at the
// middle (m) and at b; the halves are taken while they disagree with the whole beyond the
// tolerances (the area to 1e-11 of itself, the other figures to 1e-9, each beside 1e-11 of
// its scale over the length), then added into `into` with their difference from the whole.
// at(x, u, f, g) puts the figures at x into f and at u into g; halved() is told of each
// halving.
template <class At, class Halved>
void HalveSimpson(At& at, Halved& halved, const double* scale, double a, double b, double length,
                  const double* fa, const double* fm, const double* fb, const double* whole, int depth,
                  double* into)
{
    const double mid = (a + b) * 0.5;
    double q1[kHalvedFigures], q3[kHalvedFigures], left[kHalvedFigures], right[kHalvedFigures];
    at((a + mid) * 0.5, (mid + b) * 0.5, q1, q3);
    halved();
    SimpsonRule(length * 0.5, fa, q1, fm, left);
    SimpsonRule(length * 0.5, fm, q3, fb, right);
    // The volume closer, so that its difference over a small change of draught holds.
    constexpr double kOf[kHalvedFigures] = {1e-11, 1e-9, 1e-9, 1e-9, 1e-9, 1e-9, 1e-9, 1e-9, 1e-9};
    bool agree = true;  // every figure read, without a branch for each
    for (int k = 0; k < kHalvedFigures; ++k) {
        const double halves = left[k] + right[k];
        const double tol = kOf[k] * std::fabs(halves) + 1e-11 * scale[k] * length;
        agree &= std::fabs(halves - whole[k]) <= 15 * tol;
    }
    if (agree || depth >= kDeepestHalving) {
        for (int k = 0; k < kHalvedFigures; ++k) {
            const double halves = left[k] + right[k];
            into[k] += halves + (halves - whole[k]) * (1.0 / 15);
        }
        return;
    }
    HalveSimpson(at, halved, scale, a, mid, length * 0.5, fa, q1, fm, left, depth + 1, into);
    HalveSimpson(at, halved, scale, mid, b, length * 0.5, fm, q3, fb, right, depth + 1, into);
}

}  // namespace core
