#pragma once
// The work of band and ring painters follows the pixels they can change, not the count asked.
#include <algorithm>

namespace platform {

// For i from first to last, calls visit(i) once for each run of equal key(i), at the run's last
// index; key must never return to a value it has left (a monotone position). A painter that
// draws item i at key(i), each item over the one before, shows only the last of each run:
// the work is the number of distinct keys (times the log of the count), not the count.
// visit returns false to stop.
template <class Key, class Visit>
void ForEachShown(long long first, long long last, Key&& key, Visit&& visit)
{
    for (long long i = first; i <= last;) {
        const auto k = key(i);
        long long end = i;
        if (i < last && key(i + 1) == k) {
            long long lo = i + 1, hi = last;
            while (lo < hi) {
                const long long mid = lo + (hi - lo + 1) / 2;
                if (key(mid) == k) lo = mid;
                else hi = mid - 1;
            }
            end = lo;
        }
        if (!visit(end)) return;
        i = end + 1;
    }
}

// The gradient bands of 0 .. steps - 1 that show, band i starting at offset(i) (monotone) and
// every band of one size: paint(i) for each, in order.
template <class Offset, class Paint>
void ForEachShownBand(int steps, Offset&& offset, Paint&& paint)
{
    ForEachShown(0, steps - 1LL, [&](long long i) { return offset(int(i)); }, [&](long long i) {
        paint(int(i));
        return true;
    });
}

// The rings of a frame `width` pixels wide, drawn one inside another from the edge of a
// w x h rectangle, that fall inside it: the ones past its middle change nothing of it.
constexpr int FrameRings(int width, long long w, long long h)
{
    const long long inside = (std::min<long long>(w, h) + 1) / 2;
    return int(std::max<long long>(0, std::min<long long>(width, inside)));
}

}  // namespace platform
