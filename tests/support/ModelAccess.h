#pragma once
// States of the model that no operation makes (values that are not finite, frames in any
// order), for the tests of what refuses or reports them.
#include <optional>
#include <ostream>
#include <vector>

#include "core/Appendage.h"
#include "core/Hullform.h"
#include "core/Section.h"

namespace core {

// Failure messages write an index as its number.
template <class Kind>
void PrintTo(Index<Kind> i, std::ostream* os)
{
    *os << i.value;
}

struct ModelTestAccess {
    static std::vector<double>& X(SectionShape& s) { return s.X; }
    static std::vector<double>& Z(SectionShape& s) { return s.Z; }
    static double& Y(Section& s) { return s.Y; }
    static Section& Frame(Appendage& a, unsigned j) { return a.frames.at(j); }
    // Replaces the frames as they come, in whatever order.
    static void SetFrames(Appendage& a, std::vector<Section> frames) { a.frames = std::move(frames); }
    // The hull's appendage list as it stands, to fill it as a fixture or a file would.
    static std::vector<Appendage>& Appendages(Hullform& h) { return h.appendages; }
};

}  // namespace core

namespace modeltest {

inline void SetFrames(core::Appendage& a, std::vector<core::Section> frames)
{
    core::ModelTestAccess::SetFrames(a, std::move(frames));
}

inline std::vector<core::Appendage>& Appendages(core::Hullform& h) { return core::ModelTestAccess::Appendages(h); }

// What a table of cases writes as a number for an index or, as -1, for none.
template <class I>
std::optional<I> Maybe(int k)
{
    if (k < 0) return std::nullopt;
    return I(static_cast<unsigned>(k));
}

}  // namespace modeltest
