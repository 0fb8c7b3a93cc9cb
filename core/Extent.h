#pragma once
// The greatest or least of a value over the items of a list; 0 for an empty list.
#include <cstddef>
#include <cstdint>

namespace core {

// The six extents of a body, found in one walk over its frames; all 0 without frames.
struct Extents {
    double maxX = 0, minX = 0, maxZ = 0, minZ = 0, maxY = 0, minY = 0;
};

// e widened to by: each extent moves only for a strictly greater (or less) value, as
// Extent below takes them, so a NaN met first stays and a NaN met later never wins.
inline void Widen(Extents& e, const Extents& by) {
    if (by.maxX > e.maxX) e.maxX = by.maxX;
    if (by.minX < e.minX) e.minX = by.minX;
    if (by.maxZ > e.maxZ) e.maxZ = by.maxZ;
    if (by.minZ < e.minZ) e.minZ = by.minZ;
    if (by.maxY > e.maxY) e.maxY = by.maxY;
    if (by.minY < e.minY) e.minY = by.minY;
}

// Frames read so far by the walks that find extents, one or six at a time (a count for
// tests that check how often a hull is walked).
std::uint64_t FramesWalkedForExtents();

template <class List, class Value, class Better>
double Extent(const List& items, Value value, Better better) {
    if (items.empty()) return 0;
    double result = value(items[0]);
    for (std::size_t k = 1; k < items.size(); ++k) {
        const double v = value(items[k]);
        if (better(v, result)) result = v;
    }
    return result;
}

template <class List, class Value>
double MaxOf(const List& items, Value value) {
    return Extent(items, value, [](double a, double b) { return a > b; });
}

template <class List, class Value>
double MinOf(const List& items, Value value) {
    return Extent(items, value, [](double a, double b) { return a < b; });
}

}  // namespace core
