#pragma once
// The largest value a setter takes, for tests of sizes and counts at their extremes.
#include <climits>
#include <exception>

namespace testsupport {

// Sets the largest count or size the setter takes: INT_MAX, or the top of its range where
// it refuses more.
template <class Set>
inline void SetLargestTaken(Set set)
{
    const auto takes = [&](int v) {
        try {
            set(v);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    if (takes(INT_MAX)) return;
    int lo = 0, hi = INT_MAX - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (takes(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    set(lo);
}

}  // namespace testsupport
