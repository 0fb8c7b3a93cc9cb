#pragma once
// Indices, counts and steps as types of their own, for the calls that take several of
// them, so that a call cannot take one for another: an appendage index for a frame index,
// a count for either, or a step for a flag.
#include "core/Degrees.h"

namespace core {

struct AppendageIndex {
    constexpr explicit AppendageIndex(unsigned i) : value(i) {}
    unsigned value;
};

struct FrameIndex {
    constexpr explicit FrameIndex(unsigned j) : value(j) {}
    unsigned value;
};

// A point of a frame's offsets.
struct OffsetIndex {
    constexpr explicit OffsetIndex(unsigned k) : value(k) {}
    unsigned value;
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
