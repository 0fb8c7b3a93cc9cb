#pragma once
// An appendage and a frame chosen by their indexes, which follow what they named: after a
// change of the hull they name the same elements wherever those went, and fall back only
// when one is gone. A frame index that named nothing when chosen names nothing after: it
// follows no frame and takes none that comes to its place. The model's selection is such.
#include <optional>

#include "core/Hullform.h"
#include "core/Quantities.h"

namespace app {

struct ElementChoice {
    core::AppendageIndex appendage{0};
    core::FrameIndex frame{0};
    // What the indexes named when chosen; none for an index that named nothing.
    std::optional<core::ElementTag> appendageTag, frameTag;

    // The choice of appendage i and its frame j in h.
    static ElementChoice Of(const core::Hullform& h, core::AppendageIndex i, core::FrameIndex j) noexcept
    {
        ElementChoice c;
        c.Choose(h, i, j);
        return c;
    }
    void Choose(const core::Hullform& h, core::AppendageIndex i, core::FrameIndex j) noexcept
    {
        appendage = i;
        frame = j;
        Name(h);
    }
    // Takes what the indexes name in h as what they follow.
    void Name(const core::Hullform& h) noexcept
    {
        appendageTag.reset();
        frameTag.reset();
        if (!h.IsAppendageIndexValid(appendage)) return;
        const core::Appendage& a = h.At(appendage);
        appendageTag = a.Tag();
        if (frame.Below(a.GetFrameCount())) frameTag = a.At(frame).Tag();
    }
    // The indexes moved to where the elements chosen are now in h; an element that is gone
    // leaves its index as it was, for the caller's fallback. True when an index changed.
    bool Follow(const core::Hullform& h) noexcept
    {
        const ElementChoice was = *this;
        if (appendageTag)
            if (const std::optional<core::AppendageIndex> i = h.AppendageOf(*appendageTag)) appendage = *i;
        if (frameTag && h.IsAppendageIndexValid(appendage) && h.At(appendage).Tag() == appendageTag)
            if (const std::optional<core::FrameIndex> j = h.At(appendage).FrameOf(*frameTag)) frame = *j;
        return appendage != was.appendage || frame != was.frame;
    }
    // Whether the appendage it chose is the one at its index in h (after Follow); false for
    // one that named nothing.
    bool NamesAppendage(const core::Hullform& h) const noexcept
    {
        return appendageTag && h.IsAppendageIndexValid(appendage) && h.At(appendage).Tag() == *appendageTag;
    }
    // Whether the frame it chose is the one at its indexes in h; false for one that named nothing.
    bool NamesFrame(const core::Hullform& h) const noexcept
    {
        return frameTag && NamesAppendage(h) && frame.Below(h.At(appendage).GetFrameCount()) &&
               h.At(appendage).At(frame).Tag() == *frameTag;
    }
};

}  // namespace app
