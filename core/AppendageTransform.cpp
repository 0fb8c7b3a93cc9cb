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
    if (!frame.Below(frames.size())) return std::nullopt;
    // Refused when no frame can stand there: not a number, or another frame's Y.
    if (!std::isfinite(y) || FrameAtY(y, frame)) return frame;
    // The place is found among the other frames that stand in order (those before the
    // first one out of place), whatever the frames after them do: after each of them below y.
    FrameIndex place{0};
    const Section* before = nullptr;
    for (FrameIndex k : Indexes<FrameIndex>(frames.size())) {
        if (k == frame) continue;
        const Section& other = At(k);
        if ((before && other.Y < before->Y) || !(other.Y < y)) break;
        before = &other;
        ++place;
    }
    const auto at = PlaceIn(frames, frame);
    if (place == frame) {
        at->SetY(y);
        return frame;
    }
    Section moved = std::move(*at);
    moved.SetY(y);
    frames.erase(at);
    frames.insert(PlaceIn(frames, place), std::move(moved));
    return place;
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
