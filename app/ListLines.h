#pragma once
// The lines of the lists, combos and trees that show the hull's elements in order: line k
// shows element k. The one place where a window's line number and an element's index meet.
#include <optional>

#include "core/Quantities.h"

namespace app {

template <class I>
int ListLine(I i)
{
    return static_cast<int>(i.value);
}

// The element a line shows; none for no line (-1).
template <class I>
std::optional<I> ElementOfLine(int line)
{
    if (line < 0) return std::nullopt;
    return I(static_cast<unsigned>(line));
}

inline std::optional<core::FrameIndex> FrameOfLine(int line) { return ElementOfLine<core::FrameIndex>(line); }
inline std::optional<core::AppendageIndex> AppendageOfLine(int line)
{
    return ElementOfLine<core::AppendageIndex>(line);
}

// The offsets table's rows: row 0 holds the headings, point p shows in row p + 1.
inline int RowOfPoint(core::OffsetIndex p) { return ListLine(p) + 1; }
inline std::optional<core::OffsetIndex> PointOfRow(int row) { return ElementOfLine<core::OffsetIndex>(row - 1); }

}  // namespace app
