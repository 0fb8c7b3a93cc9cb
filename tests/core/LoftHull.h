#pragma once
// The bodies of support/ExactLoft.h as the appendages of a hull, for the tests that hold the
// program to the loft.
#include <vector>

#include "HullFixtures.h"
#include "core/Hullform.h"
#include "support/ExactLoft.h"
#include "support/ModelAccess.h"

namespace lofthull {

// Appends one appendage per body, each frame's outline as its offsets.
inline void Fill(core::Hullform& hull, const std::vector<exactloft::Body>& bodies)
{
    for (const exactloft::Body& body : bodies) {
        std::vector<core::Section> frames;
        for (const exactloft::Frame& f : body) {
            fixtures::Offsets o;
            for (const exactloft::Point& p : f.outline) o.emplace_back(p.x, p.z);
            frames.push_back(fixtures::MakeFrame(f.y, o));
        }
        core::Appendage a;
        modeltest::SetFrames(a, frames);
        modeltest::Appendages(hull).push_back(a);
    }
}

}  // namespace lofthull
