#pragma once
// The straight loft between neighbouring frames, matched by their outlines alone.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ImmersedSection.h"

namespace core {

class Section;
class SectionShape;

// A frame's outline as a closed point set, written anticlockwise (X to the right, Z up)
// from its lowest point (the leftmost of equally low ones), with each point's fraction of
// the girth from there; a frame of no girth is its first offset alone.
void CanonicalOutline(const SectionShape& frame, std::vector<double>& x, std::vector<double>& z,
                      std::vector<double>& fraction);

// The points of two neighbouring frames joined by rulings: every point of either canonical
// outline joined to the point of the other at the same fraction of the girth.
struct LoftPair {
    // The points on the second frame; those on the first are the loft's (X0, Z0).
    std::vector<double> x1, z1;
    const std::vector<double>& X0() const { return loft.x0; }
    const std::vector<double>& Z0() const { return loft.z0; }
    // Whether edge k (from point k to the next) changes its height difference from one frame
    // to the other by more than slantLevel, the round-off of the pair's heights.
    double slantLevel = 0;
    bool Slanted(std::size_t k) const
    {
        const std::size_t j = k + 1 < Size() ? k + 1 : 0;
        const double* z0 = loft.z0.data();
        return std::fabs((z0[j] - z0[k]) - (z1[j] - z1[k])) > slantLevel;
    }
    // The points by height on the first frame (their heights there and on the second
    // frame), the most a ruling rises or falls, and the lowest height on each frame: the
    // rulings a waterline can pass are found without a walk over all of them.
    std::vector<double> sortedZ0, z1ByZ0;
    double rise = 0, lowest0 = 0, lowest1 = 0;
    // Where the last search of those heights began: the next starts there. It changes no
    // result, only the work.
    mutable std::size_t band = 0;
    // Where between the frames (0 to 1) the loft's section turns inside out (its signed area
    // passes 0): at most two places, a part ends there.
    double turn[2] = {0, 0};
    int turns = 0;
    // Twice that signed area, c[0] + c[1] t + c[2] t^2; the section's direction at t is its sign.
    double twiceArea[3] = {0, 0, 0};
    // +1 where the section at t runs anticlockwise (or has no area), -1 where it runs clockwise.
    double DirectionAt(double t) const { return twiceArea[0] + t * (twiceArea[1] + t * twiceArea[2]) < 0 ? -1 : 1; }
    // The loft, cut at any place and height with work only at its crossings.
    PreparedLoft loft;
    std::size_t Size() const { return x1.size(); }
};

void MatchOutlines(const SectionShape& f0, const SectionShape& f1, LoftPair& pair);

// The matched pairs of a body's frames, made once per state of its frames: kept while each
// frame's offsets keep the revision they had when matched. A copy matches again; an
// assignment keeps its own storage.
class FrameTurn;

class LoftCache {
public:
    LoftCache() = default;
    LoftCache(const LoftCache&) {}
    LoftCache& operator=(const LoftCache&) { return *this; }

    // The pairs of frames (pair i joins frame i and i + 1), matched again where a frame
    // changed since the last call.
    const std::vector<LoftPair>& Pairs(const std::vector<Section>& frames);
    // The pairs of another cache, current for frames since turned in place by turn (frames:
    // the turned ones), turned alike (none: not turned): a frame turned keeps its start and
    // up, so its match is the same and is not made again.
    void CarryTurned(const LoftCache& from, const FrameTurn* turn, const std::vector<Section>& frames);
    // Scratch lists for the integration, kept from call to call.
    std::vector<double> work;
    std::vector<char> flags;
    std::vector<std::size_t> edges;
    LoftPartCut part;
    // How many pairs were matched since this cache was made, for tests.
    std::size_t Matches() const { return matches_; }

private:
    friend struct ModelTestAccess;  // tests read the pairs as kept
    std::vector<LoftPair> pairs_;
    std::vector<std::uint64_t> revisions_;  // each frame's offsets' revision when matched
    std::vector<char> dirty_;
    std::size_t matches_ = 0;
};

// What the integration did since the program started, for benchmarks and tests: pairs of
// frames integrated, parts between splits, the points of the rules that integrated them,
// parts sampled instead (by Simpson's rule, halved while the halves disagree) and their
// halvings.
struct LoftWork {
    std::size_t pairs = 0, parts = 0, points = 0, sampled = 0, halvings = 0;
};
LoftWork& LoftWorkDone();

}  // namespace core
