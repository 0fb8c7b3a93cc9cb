#pragma once
// Checked indexes and bounded counts: the one road by which a public index reaches a list and
// a count read from a file, stream or settings store reaches a loop.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>

#include "base/Exception.h"

namespace base {

// "List index out of bounds (n)", the list error every list raises.
[[noreturn]] void ListIndexError(int index);

// True when index lies in 0 .. count - 1.
constexpr bool InRange(long long index, long long count) { return index >= 0 && index < count; }

// The index itself when it lies in 0 .. count - 1; else the list error, nothing changed.
inline int CheckIndex(int index, int count)
{
    if (!InRange(index, count)) ListIndexError(index);
    return index;
}

// The same, raising the error a list names for itself (made from the index).
template <class Error, class Message>
int CheckIndex(int index, int count, Message&& message)
{
    if (!InRange(index, count)) throw Error(message(index));
    return index;
}

// An insertion point, 0 .. count.
inline int CheckInsertIndex(int index, int count)
{
    if (index < 0 || index > count) ListIndexError(index);
    return index;
}

// A count of new entries asked of a list that holds at most `most`: "List count out of
// bounds (n)" beyond it, nothing changed.
inline int CheckCount(int count, int most)
{
    if (count > most) throw EListError("List count out of bounds (" + std::to_string(count) + ")");
    return count;
}

// The element at index of a vector-like list, checked.
template <class List>
decltype(auto) CheckedAt(List& list, int index)
{
    return list[std::size_t(CheckIndex(index, int(list.size())))];
}

// A range start .. start + quantity - 1 inside 0 .. count - 1, without overflow; quantity <= 0
// is an empty range and passes.
inline void CheckRange(int start, int quantity, int count)
{
    if (quantity <= 0) return;
    CheckIndex(start, count);
    if (static_cast<long long>(start) + quantity > count) ListIndexError(int(std::min<long long>(INT_MAX, static_cast<long long>(start) + quantity - 1)));
}

// A count read from a stored source: a value outside 0 .. most is damaged and reads as def.
// `most` is what the source can hold (its keys, its bytes, the items it names), so that work
// follows what is stored and never what a damaged count claims.
constexpr long long BoundedCount(long long stored, long long most, long long def = 0)
{
    return stored >= 0 && stored <= most ? stored : def;
}

// The last of count lines from start, held within int.
constexpr int LastOf(int start, int count)
{
    return int(std::clamp<long long>(static_cast<long long>(start) + count - 1, INT_MIN, INT_MAX));
}

}  // namespace base
