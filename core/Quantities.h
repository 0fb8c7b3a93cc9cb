#pragma once
// Indices, counts and steps as types of their own, for the calls that take several of
// them, so that a call cannot take one for another: an appendage index for a frame index,
// a count for either, or a step for a flag.
#include <cstddef>
#include <functional>
#include <string>

#include "core/Degrees.h"

namespace core {

// An index of one kind of element. Indexes of one kind compare and count on; no bare
// number nor an index of another kind stands for one. `value` is the number itself, for
// the code that indexes the storage; IndexText writes it in a text.
template <class Kind>
struct Index {
    constexpr explicit Index(unsigned i) : value(i) {}
    unsigned value;

    friend constexpr bool operator==(Index, Index) = default;
    friend constexpr auto operator<=>(Index, Index) = default;
    constexpr Index& operator++()
    {
        ++value;
        return *this;
    }
    constexpr Index Next() const { return Index(value + 1); }
    // Whether it names one of count elements.
    constexpr bool Below(std::size_t count) const { return value < count; }
};

// Where index i stands in storage of its elements (a vector's iterator): the one place an
// index becomes a plain number, as the storage takes plain numbers.
template <class Kind, class Storage>
constexpr auto PlaceIn(Storage& storage, Index<Kind> i)
{
    return storage.begin() + static_cast<std::ptrdiff_t>(i.value);
}

// The index as a text: "3".
template <class Kind>
std::string IndexText(Index<Kind> i)
{
    return std::to_string(i.value);
}

struct AppendageKind;
struct FrameKind;
struct OffsetKind;  // a point of a frame's offsets
using AppendageIndex = Index<AppendageKind>;
using FrameIndex = Index<FrameKind>;
using OffsetIndex = Index<OffsetKind>;

// The indexes of count elements, first to last: for (FrameIndex j : Indexes<FrameIndex>(n)).
template <class I>
class Indexes {
public:
    constexpr explicit Indexes(std::size_t count) : end_(static_cast<unsigned>(count)) {}
    class iterator {
    public:
        constexpr explicit iterator(unsigned at) : at_(at) {}
        constexpr I operator*() const { return I(at_); }
        constexpr iterator& operator++()
        {
            ++at_;
            return *this;
        }
        friend constexpr bool operator==(iterator, iterator) = default;

    private:
        unsigned at_;
    };
    constexpr iterator begin() const { return iterator(0); }
    constexpr iterator end() const { return iterator(end_); }

private:
    unsigned end_;
};

struct CopyCount {
    constexpr explicit CopyCount(unsigned n) : value(n) {}
    unsigned value;
};

// A step along the axes, in metres, each named: Step{.x = 0, .y = 1.5, .z = 0}.
struct Step {
    double x = 0, y = 0, z = 0;
};

// Where the copies of a frame array go.
enum class ArrayInto { SameAppendage, NewAppendage };

}  // namespace core

// Indexes as keys of hashed containers and digests.
template <class Kind>
struct std::hash<core::Index<Kind>> {
    std::size_t operator()(core::Index<Kind> i) const noexcept { return std::hash<unsigned>{}(i.value); }
};
