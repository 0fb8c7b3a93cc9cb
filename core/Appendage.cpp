/*
 * Keeps a body's frames in ascending Y, finds and edits them by index, and measures their extents.
 * Adding, inserting and copying a frame all go through PlaceSection, which picks the slot or
 * refuses the Y, and then through Placed, which renews the frame's tag. AppendFrame skips the
 * search, so frames may stand out of order at the end, and PlacedFrameCount tells how far the
 * order holds. An insertion or deletion shifts the indexes behind it, while FrameOf finds a frame
 * again by its tag.
 */
#include "core/Appendage.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "core/Extent.h"

namespace core {

// With frames at 0, 5 and 10, a Y of 7 goes in at index 2, -1 at index 0 and 12 at the end. A Y of
// 5 is refused, because each gap is tested strictly at both ends, but a second frame at 10 is
// accepted: the last frame's Y may be repeated.
std::optional<FrameIndex> Appendage::PlaceSection(const Section& frame) {
    const double y = frame.Y;
    // A position that is no finite number has no place in an ascending list.
    if (!std::isfinite(y)) return std::nullopt;
    const std::size_t n = frames.size();
    if (n == 0 || !(frames[n - 1].Y > y)) {
        frames.push_back(frame);
        return Placed(n);
    }
    if (y < frames[0].Y) {
        frames.insert(frames.begin(), frame);
        return Placed(0);
    }
    for (std::size_t k = 1; k < n; ++k) {
        if (frames[k - 1].Y < y && y < frames[k].Y) {
            frames.insert(frames.begin() + static_cast<std::ptrdiff_t>(k), frame);
            return Placed(k);
        }
    }
    return std::nullopt;
}

FrameIndex Appendage::Placed(std::size_t k) {
    // A frame placed is a new one, whatever it was copied from.
    frames[k].tag_.Renew();
    return FrameIndex(static_cast<unsigned>(k));
}

std::optional<FrameIndex> Appendage::FrameOf(ElementTag tag) const noexcept {
    for (std::size_t k = 0; k < frames.size(); ++k)
        if (frames[k].tag_ == tag) return FrameIndex(static_cast<unsigned>(k));
    return std::nullopt;
}

std::optional<FrameIndex> Appendage::AddSection(const std::string& name, double y) {
    Section frame;
    frame.name = name;
    if (!std::isfinite(y)) return std::nullopt;
    frame.SetY(y);
    // A new frame starts with one offset at the origin, not empty.
    frame.AddOffset(0, 0);
    return PlaceSection(frame);
}

std::optional<FrameIndex> Appendage::InsertSection(const Section& frame) { return PlaceSection(frame); }

std::optional<FrameIndex> Appendage::CopySection(double y, FrameIndex copied) {
    if (!copied.Below(frames.size())) return std::nullopt;
    // The source's name and offsets at the new Y.
    Section copy = frames[copied.value];
    // The new Y is set on a copy, so the source frame keeps its own and a refusal leaves the list
    // as it was.
    if (!copy.SetY(y)) return std::nullopt;
    return PlaceSection(copy);
}

FrameIndex Appendage::AppendFrame(const Section& frame) {
    frames.push_back(frame);
    return Placed(frames.size() - 1);
}

// The references are to the SectionShape part of the frame, so the moves leave its Y and tag
// alone. An invalid index throws from at() before anything has moved.
void Appendage::SwapShape(FrameIndex i, SectionShape& shape) {
    SectionShape& frame = frames.at(i.value);
    SectionShape was = std::move(frame);
    frame = std::move(shape);
    shape = std::move(was);
}

unsigned Appendage::PlacedFrameCount() const {
    std::size_t k = 1;
    while (k < frames.size() && frames[k - 1].Y <= frames[k].Y) ++k;
    // Y values 0, 5, 10, 3 give 3, the index of the first frame out of place. The min is for an
    // empty list, where k is still 1 and the answer must be 0.
    return static_cast<unsigned>(std::min(k, frames.size()));
}

// The match is exact, with no tolerance, and the first such frame is returned. An empty `except`
// equals no index, so then no frame is passed over.
std::optional<FrameIndex> Appendage::FrameAtY(double y, std::optional<FrameIndex> except) const {
    for (FrameIndex k : Indexes<FrameIndex>(frames.size()))
        if (k != except && frames[k.value].Y == y) return k;
    return std::nullopt;
}

unsigned Appendage::GetFrameCount() const { return static_cast<unsigned>(frames.size()); }

bool Appendage::AddOffset(FrameIndex i, double x, double z) {
    if (!i.Below(frames.size())) return false;
    return frames[i.value].AddOffset(x, z);
}

unsigned Appendage::GetOffsetCount(FrameIndex i) const {
    return i.Below(frames.size()) ? frames[i.value].GetOffsetCount() : 0;
}

unsigned Appendage::GetTotalOffsetCount() const {
    unsigned total = 0;
    for (FrameIndex i : Indexes<FrameIndex>(frames.size())) total += GetOffsetCount(i);
    return total;
}

bool Appendage::MirrorFrame(FrameIndex i) {
    if (!i.Below(frames.size())) return false;
    return frames[i.value].MirrorHalf();
}

bool Appendage::DeleteFrame(FrameIndex i) {
    if (!i.Below(frames.size())) return false;
    // The frames behind move down by one, so indexes held for them no longer fit.
    frames.erase(frames.begin() + i.value);
    return true;
}

std::optional<OffsetIndex> Appendage::FindNearestOffset(FrameIndex frame, double x, double z) const {
    if (!frame.Below(frames.size())) return std::nullopt;
    const Section& f = frames[frame.value];
    const std::size_t n = f.X.size();
    if (n == 0) return std::nullopt;
    auto distance = [&](std::size_t k) { return std::sqrt((f.X[k] - x) * (f.X[k] - x) + (f.Z[k] - z) * (f.Z[k] - z)); };
    unsigned best = 0;
    double bestDistance = distance(0);
    for (std::size_t k = 1; k < n; ++k) {
        const double d = distance(k);
        // The strict comparison lets the lowest index win a tie: for points (0,0) and (2,0) asked
        // at (1,0), both distances are 1 and the answer is 0.
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<unsigned>(k);
        }
    }
    return OffsetIndex{best};
}

// Starting from a full copy carries over what is not reset here, such as the colour and the active
// and freeFlooding flags.
Appendage Appendage::BlankCopy() const {
    Appendage a = *this;
    a.frames.clear();
    a.ap = 0;
    a.fp = 0;
    a.density = 0;
    a.name = "Blank Name";
    return a;
}

namespace {

// One tally for all appendages. It is atomic so that concurrent walks lose no counts, and relaxed
// order is enough because no other data depends on it.
std::atomic<std::uint64_t> framesWalked{0};

const std::vector<Section>& Walked(const std::vector<Section>& frames) {
    framesWalked.fetch_add(frames.size(), std::memory_order_relaxed);
    return frames;
}

}  // namespace

std::uint64_t FramesWalkedForExtents() { return framesWalked.load(std::memory_order_relaxed); }

double Appendage::GetMaxX() const {
    return MaxOf(Walked(frames), [](const Section& s) { return s.maxX; });
}
double Appendage::GetMinX() const {
    return MinOf(Walked(frames), [](const Section& s) { return s.minX; });
}
double Appendage::GetMaxZ() const {
    return MaxOf(Walked(frames), [](const Section& s) { return s.maxZ; });
}
double Appendage::GetMinZ() const {
    return MinOf(Walked(frames), [](const Section& s) { return s.minZ; });
}
double Appendage::GetMaxY() const {
    return MaxOf(Walked(frames), [](const Section& s) { return s.Y; });
}
double Appendage::GetMinY() const {
    return MinOf(Walked(frames), [](const Section& s) { return s.Y; });
}

Extents Appendage::GetExtents() const {
    Extents e;
    const std::vector<Section>& walked = Walked(frames);
    for (std::size_t k = 0; k < walked.size(); ++k) {
        const Section& s = walked[k];
        const Extents one{s.maxX, s.minX, s.maxZ, s.minZ, s.Y, s.Y};
        // The first frame sets the extents instead of widening them, so the initial values cannot
        // enter: frames at Y 10 to 20 must not give a minimum of 0.
        if (k == 0) e = one;
        else Widen(e, one);
    }
    return e;
}

}  // namespace core
