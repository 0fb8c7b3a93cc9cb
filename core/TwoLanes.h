#pragma once
// Two doubles handled as one, by the compiler's vector extension: the turn of a heeled copy's
// frames (SectionShape::TurnFrom), a frame's two centres and a strip's X and Z moments. Select,
// Max, Min, Clamp and Abs are the ternary, std::max, std::min, std::clamp and std::fabs lane by
// lane, to the bit.
#include <cstdint>
#include <cstring>

namespace core::lanes {

using Two = double __attribute__((vector_size(16)));
using Mask = std::int64_t __attribute__((vector_size(16)));  // a comparison's result: -1 or 0

inline Two Load(const double* p)
{
    Two v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void Store(double* p, Two v) { std::memcpy(p, &v, sizeof v); }
inline Two Select(Mask m, Two a, Two b) { return m ? a : b; }
inline Two Max(Two a, Two b) { return a < b ? b : a; }
inline Two Min(Two a, Two b) { return b < a ? b : a; }
inline Two Clamp(Two v, Two lo, Two hi) { return Min(Max(v, lo), hi); }
inline Two Abs(Two v)
{
    const Mask sign = {INT64_MIN, INT64_MIN};
    return (Two)((Mask)v & ~sign);
}

}  // namespace core::lanes
