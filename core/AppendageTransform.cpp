#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/AllOrNone.h"
#include "core/Appendage.h"

namespace core {

namespace {

// Every frame's Y made by f, taken only when all are finite.
template <class F>
bool EachY(std::vector<Section>& frames, F f) {
    for (const Section& s : frames)
        if (!std::isfinite(f(s.GetY()))) return false;
    for (Section& s : frames) s.SetY(f(s.GetY()));
    return true;
}

}  // namespace

bool Appendage::ScaleX(double f) {
    return ChangeAllOrNone(frames, [&](Section& s) { return s.Scale(f, 1); });
}

bool Appendage::ScaleZ(double f) {
    return ChangeAllOrNone(frames, [&](Section& s) { return s.Scale(1, f); });
}

bool Appendage::ScaleY(double f) {
    if (f == 0) return true;
    if (!EachY(frames, [&](double y) { return f * y; })) return false;
    // A negative factor turns the order round; reversing keeps Y ascending.
    if (f < 0) std::reverse(frames.begin(), frames.end());
    return true;
}

bool Appendage::MoveX(double dx) {
    return ChangeAllOrNone(frames, [&](Section& s) { return s.Move(dx, 0); });
}

bool Appendage::MoveZ(double dz) {
    return ChangeAllOrNone(frames, [&](Section& s) { return s.Move(0, dz); });
}

bool Appendage::MoveY(double dy) {
    return EachY(frames, [&](double y) { return y + dy; });
}

bool Appendage::Rotate(Degrees angle) {
    return ChangeAllOrNone(frames, [&](Section& s) { return s.Rotate(angle); });
}

std::optional<FrameIndex> Appendage::MoveFrameToY(FrameIndex frame, double y) {
    const unsigned i = frame.value;
    const std::size_t n = frames.size();
    if (i >= n) return std::nullopt;
    // Refused when no frame can stand there: not a number, or another frame's Y.
    if (!std::isfinite(y) || FrameAtY(y, frame)) return frame;
    // The place is found among the other frames that stand in order (those before the
    // first one out of place), whatever the frames after them do.
    std::vector<const Section*> rest;
    rest.reserve(n - 1);
    for (std::size_t k = 0; k < n; ++k)
        if (k != i) rest.push_back(&frames[k]);
    std::size_t ordered = rest.empty() ? 0 : 1;
    while (ordered < rest.size() && rest[ordered - 1]->Y <= rest[ordered]->Y) ++ordered;
    std::size_t place = 0;
    while (place < ordered && rest[place]->Y < y) ++place;
    if (place == i) {
        frames[i].SetY(y);
        return frame;
    }
    Section moved = std::move(frames[i]);
    moved.SetY(y);
    frames.erase(frames.begin() + static_cast<std::ptrdiff_t>(i));
    frames.insert(frames.begin() + static_cast<std::ptrdiff_t>(place), std::move(moved));
    return FrameIndex(static_cast<unsigned>(place));
}

bool Appendage::ArrayFrame(FrameIndex frame, CopyCount copies, double dx, double pitch, double dz,
                           std::vector<unsigned>* refused) {
    // The source, which a copy placed before it moves on.
    FrameIndex source = frame;
    const unsigned count = copies.value;
    if (count == 0 || !source.Below(frames.size())) return false;
    const double y0 = At(source).Y;
    bool all = true;
    for (unsigned k = 1; k <= count; ++k) {
        const double step = static_cast<double>(k);
        const std::optional<FrameIndex> copy = CopySection(y0 + step * pitch, source);
        if (!copy) {
            // The Y is held by another frame: this copy is skipped, no frame is moved.
            all = false;
            if (refused) refused->push_back(k);
            continue;
        }
        EditFrame(*copy).Move(step * dx, step * dz);
        if (*copy <= source) ++source;
    }
    return all;
}

}  // namespace core
