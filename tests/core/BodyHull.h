#pragma once
// The bodies of support/ExactBody.h as the appendages of a hull, for the tests that hold the
// program to the sliced body.
#include <vector>

#include "HullFixtures.h"
#include "core/Hullform.h"
#include "support/ExactBody.h"
#include "support/ModelAccess.h"

namespace bodyhull {

// Appends one appendage per body, each frame's outline as its offsets.
inline void Fill(core::Hullform& hull, const std::vector<exactbody::Body>& bodies)
{
    for (const exactbody::Body& body : bodies) {
        std::vector<core::Section> frames;
        for (const exactbody::Frame& f : body) {
            fixtures::Offsets o;
            for (const exactbody::Point& p : f.outline) o.emplace_back(p.x, p.z);
            frames.push_back(fixtures::MakeFrame(f.y, o));
        }
        core::Appendage a;
        modeltest::SetFrames(a, frames);
        modeltest::Appendages(hull).push_back(a);
    }
}

}  // namespace bodyhull
