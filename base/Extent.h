#pragma once
// Sums of sizes and coordinates: added wide and held to the int range the platform draws in,
// so that a size at either end of int never wraps into a coordinate on the other side.
#include <algorithm>
#include <climits>

namespace base {

// A wide value held within int.
constexpr int ClampToInt(long long v) { return int(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// The sum of sizes and coordinates, added wide and held within int.
template <class... T>
constexpr int SumExtent(T... parts)
{
    return ClampToInt((0LL + ... + static_cast<long long>(parts)));
}

}  // namespace base
