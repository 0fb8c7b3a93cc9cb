#pragma once
// The one hull of the program and its current selection, with the one way to change
// either: every change goes through an operation here, and the views are told what
// changed, once per change, as a list model tells the lists that show it.
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/Hullform.h"
#include "core/Quantities.h"
#include "core/Result.h"

namespace app {

// What a change touched; a view redraws what shows it.
enum class HullChange : unsigned {
    None = 0,
    Values = 1u << 0,     // names, settings, flags, colours, offsets, a frame's Y
    Structure = 1u << 1,  // appendages or frames added, removed or replaced: views rebuild
    Selection = 1u << 2,  // the current appendage, frame or point
    Shown = 1u << 3,      // the views show the current element, though it may be current already
    Chosen = 1u << 4,     // a new current element a dialog chose: no view shows it
};

constexpr HullChange operator|(HullChange a, HullChange b) { return HullChange(unsigned(a) | unsigned(b)); }
constexpr bool Has(HullChange set, HullChange bit) { return (unsigned(set) & unsigned(bit)) != 0; }

// The current appendage, frame and point: indexes, which need not be valid (an empty
// hull has none).
struct HullSelection {
    core::AppendageIndex appendage{0};
    core::FrameIndex frame{0};
    core::OffsetIndex point{0};
};

class THullModel {
public:
    using View = std::function<void(HullChange)>;

    // The program's hull, logging to Korvelo.log; or to logPath (empty: the lines kept in
    // memory only).
    THullModel();
    explicit THullModel(const std::string& logPath);
    THullModel(const THullModel&) = delete;
    THullModel& operator=(const THullModel&) = delete;

    const core::Hullform& Hull() const { return hull_; }
    // The log takes lines from anyone: a line is no change of the model.
    core::ErrorLog& Log() const { return hull_.log; }
    // Unsaved changes: set by every change of the model, cleared by a save or a fresh open.
    bool Modified() const { return modified_; }

    // --- The selection, read here and changed only by the operations below ---
    core::AppendageIndex AppendageIndex() const { return selection_.appendage; }
    core::FrameIndex FrameIndex() const { return selection_.frame; }
    core::OffsetIndex PointIndex() const { return selection_.point; }
    bool HasAppendage() const { return hull_.IsAppendageIndexValid(AppendageIndex()); }
    bool HasFrame() const { return hull_.IsFrameIndexValid(AppendageIndex(), FrameIndex()); }
    // The current appendage and frame; null when there is none.
    const core::Appendage* Appendage() const;
    const core::Section* Frame() const;

    // A new appendage or frame is told to the views (Selection); a new point alone is not.
    // True when the appendage or the frame changed.
    bool Select(core::AppendageIndex appendage, core::FrameIndex frame, core::OffsetIndex point = core::OffsetIndex{0});
    void SelectFrame(core::FrameIndex frame);  // of the current appendage, its first point
    void SelectPoint(core::OffsetIndex point);
    // A dialog's choice of the current element: told as Chosen, which the views leave as
    // they are. True when the appendage or the frame changed.
    bool Choose(core::AppendageIndex appendage, core::FrameIndex frame);
    // The views show the current element again (Shown): no change of the hull. With a change
    // of structure in one batch, the rebuilt views show it rather than the whole hull.
    void ShowCurrent();

    // --- Changes ---
    // Views are told in the order they were added, after each change.
    void AddView(View view);

    // Each change tells the views what it changed: a value, shown again in place, or the
    // elements, which the views are rebuilt from. One that is refused (an index that names
    // nothing, false, a failed Result) changed nothing: the views are not told and the hull
    // is not modified.
    // Values.
    void SetHullName(const std::string& name);
    // A hull-wide number: the water density, a perpendicular, a draught mark.
    void SetHullValue(double core::Hullform::*value, double v);
    bool SetAppendageName(core::AppendageIndex i, const std::string& name);
    bool SetAppendageColour(core::AppendageIndex i, std::uint32_t colour);
    bool SetAppendageActive(core::AppendageIndex i, bool active);
    bool SetFrameName(core::AppendageIndex i, core::FrameIndex j, const std::string& name);
    // The frame's new index after it took Y = y; none when it stayed where it was (the Y
    // refused).
    std::optional<core::FrameIndex> MoveFrameToY(core::AppendageIndex i, core::FrameIndex j, double y);
    // A frame's name, check mark or offsets changed by edit (not its Y); edit's false changed nothing.
    bool EditFrame(core::AppendageIndex i, core::FrameIndex j, const std::function<bool(core::SectionShape&)>& edit);
    // Elements.
    bool AddAppendage(const std::string& name);
    bool AppendFrame(core::AppendageIndex i, const core::Section& frame);
    core::Result DeleteAppendage(core::AppendageIndex i);
    core::Result DeleteFrame(core::AppendageIndex i, core::FrameIndex j);
    // A version-1 appendage file added as a new appendage.
    core::Result ImportAppendage(const std::string& path);
    // Any other change made with the hull's operations (transformations, arrays, splits,
    // several deletions): told as new elements, so that every view is rebuilt. Gives what
    // edit gives.
    template <class Edit>
    decltype(auto) Reshape(Edit&& edit)
    {
        return Change(HullChange::Structure, std::forward<Edit>(edit));
    }

    // Changes and selections made while one lives are told once, when it ends. Left by an
    // exception, it tells nothing: what it changed is told at the end of the next change.
    class Batch {
    public:
        explicit Batch(THullModel& model) : model_(model) { ++model_.depth_; }
        ~Batch() noexcept(false)
        {
            if (std::uncaught_exceptions() > unwinding_) --model_.depth_;
            else model_.EndChange(HullChange::None);
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        THullModel& model_;
        int unwinding_ = std::uncaught_exceptions();
    };

    // The frames the body plan shows in grey beside the current one: marks of the view,
    // no change of the model. True when a mark changed.
    bool MarkFrames(core::AppendageIndex appendage, const std::vector<bool>& marks);

    // --- The file ---
    // New: the hull emptied, the first element current, no unsaved changes.
    void New();
    // Reads a hull file; on success as New leaves it, with the file's model.
    core::Result Open(const std::string& path);
    // Writes the hull file; on success there are no unsaved changes.
    core::Result Save(const std::string& path);
    // Replaces the model by one read aside, the first element current: an import, which
    // leaves unsaved changes, or a model read whole (unsaved false).
    void Replace(core::Hullform&& read, bool unsaved = true);

private:
    // Runs edit on the hull, then tells the views what, unless edit refused. An edit that
    // throws is neither told nor modifies the hull; the exception reaches the caller.
    template <class Edit>
    decltype(auto) Change(HullChange what, Edit&& edit);
    // The same on appendage i; refused when there is none.
    bool ChangeAppendage(HullChange what, core::AppendageIndex i, const std::function<void(core::Appendage&)>& edit);
    // Ends a change begun by ++depth_: what it did is told when no change is under way.
    void EndChange(HullChange what);
    void Notify(HullChange what);
    // The selection set to to; what told when its appendage or frame changed.
    bool SelectTelling(HullChange what, const HullSelection& to);
    // A hull of its own: the first element current, every view rebuilt.
    void Reset(bool unsaved);
    void Tell(HullChange what);
    // After a change of structure the selection names an element that is there, or the
    // first one of none.
    void KeepSelectionValid();
    // Runs edit; if it throws, the change it began ends untold.
    template <class Edit>
    decltype(auto) Run(Edit& edit)
    {
        try {
            return edit(hull_);
        } catch (...) {
            --depth_;
            throw;
        }
    }
    template <class R>
    static bool Succeeded(const R& r)
    {
        return static_cast<bool>(r);
    }

    core::Hullform hull_;
    HullSelection selection_;
    bool modified_ = false;
    int depth_ = 0;          // changes and batches under way
    HullChange pending_ = HullChange::None;
    bool telling_ = false;   // the views are being told: what changes now is told after
    std::vector<View> views_;
};

template <class Edit>
decltype(auto) THullModel::Change(HullChange what, Edit&& edit)
{
    using R = decltype(edit(hull_));
    ++depth_;
    if constexpr (std::is_void_v<R>) {
        Run(edit);
        EndChange(what);
    } else {
        R r = Run(edit);
        EndChange(Succeeded(r) ? what : HullChange::None);
        return r;
    }
}

}  // namespace app
