#pragma once
// The one hull of the program and its current selection, with the one way to change
// either: every change goes through an operation here, and the views are told what
// changed, once per change, as a list model tells the lists that show it. The selection is
// the views' one selection model: each view shows what it names, none keeps a copy.
#include <cstdint>
#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/ElementChoice.h"
#include "core/Hullform.h"
#include "core/Quantities.h"
#include "core/Result.h"

namespace app {

// What a change touched; a view redraws what shows it.
enum class HullChange : unsigned {
    None = 0,
    Values = 1u << 0,     // names, settings, flags, colours, offsets, a frame's Y
    Structure = 1u << 1,  // appendages or frames added, removed or replaced: views rebuild
    Selection = 1u << 2,  // the current appendage or frame
    Focus = 1u << 3,      // what the views show of the hull beside the current element
    Marks = 1u << 4,      // the frames marked to show in grey beside the current one
};

constexpr HullChange operator|(HullChange a, HullChange b) { return HullChange(unsigned(a) | unsigned(b)); }
constexpr bool Has(HullChange set, HullChange bit) { return (unsigned(set) & unsigned(bit)) != 0; }

// What the views show beside the current frame: the whole hull, or the current appendage
// with its current frame marked, the user having picked the appendage or that frame.
enum class Focus { Hull, Appendage, Frame };

// The current appendage, frame and point: indexes, which need not be valid (an empty
// hull has none) and which follow their elements through changes of the hull; what the
// views show around them; and the frames marked to be drawn in grey beside the current one
// (the frames list's check marks), by what they are, so that a mark goes with its frame:
// each appendage keeps its own while another is current, and shows them again when it is. The marks are the view's, not the hull's: the hull file has no
// place for them, and marking frames changes no hull.
struct HullSelection : ElementChoice {
    Focus focus = Focus::Hull;
    core::OffsetIndex point{0};
    std::vector<core::ElementTag> marks;  // of the current appendage's frames
    // The marks of the other appendages' frames, by appendage.
    std::vector<std::pair<core::ElementTag, std::vector<core::ElementTag>>> kept;
};

// The frames of one appendage that came, went or moved in a change of structure.
struct FramesNotice {
    core::AppendageIndex appendage{0};                                  // where it is after
    std::vector<core::FrameIndex> inserted;                             // after the change
    std::vector<core::FrameIndex> removed;                              // before it
    std::vector<std::pair<core::FrameIndex, core::FrameIndex>> moved;  // before, after
    // For each of the after frames, the index it had before (none for one inserted); none
    // when the notice does not fit a list of before frames that now holds after.
    std::optional<std::vector<std::optional<core::FrameIndex>>> Sources(std::size_t before, std::size_t after) const;
};

// What a change tells its views: what it changed and, after a change of the hull, the
// appendages and frames that came, went or moved, so that a view can update those rows. A
// notice without them (named false) asks the views to rebuild what shows the structure:
// New, Open and Replace, which put a whole model in place, tell none.
struct HullNotice {
    HullChange what = HullChange::None;
    bool named = false;
    std::vector<core::AppendageIndex> appendagesInserted;  // after the change
    std::vector<core::AppendageIndex> appendagesRemoved;   // before it
    std::vector<FramesNotice> frames;                      // appendages there before and after
    operator HullChange() const { return what; }
    // Every view that shows the structure is rebuilt whole.
    bool Whole() const { return Has(what, HullChange::Structure) && !named; }
    // For each of the after appendages, the index it had before (none for one inserted);
    // none when the notice does not fit before appendages that are now after.
    std::optional<std::vector<std::optional<core::AppendageIndex>>> AppendageSources(std::size_t before,
                                                                                     std::size_t after) const;
    // What it tells of the frames of appendage i (after the change); none for none.
    const FramesNotice* FramesOf(core::AppendageIndex i) const;
};

class THullModel {
public:
    // A view takes the notice, or only what changed (a HullChange).
    using View = std::function<void(const HullNotice&)>;

    // The program's hull, logging to Korvelo.log; or to logPath (empty: the lines kept in
    // memory only).
    THullModel();
    explicit THullModel(const std::string& logPath);
    THullModel(const THullModel&) = delete;
    THullModel& operator=(const THullModel&) = delete;

    const core::Hullform& Hull() const { return hull_; }
    // The log takes lines from anyone: a line is no change of the model.
    core::ErrorLog& Log() const { return hull_.log; }
    // Unsaved changes: set by every change of the hull, cleared by a save or a fresh open.
    bool Modified() const { return modified_; }

    // --- The selection, read here and changed only by the operations below ---
    core::AppendageIndex AppendageIndex() const { return selection_.appendage; }
    core::FrameIndex FrameIndex() const { return selection_.frame; }
    core::OffsetIndex PointIndex() const { return selection_.point; }
    app::Focus Focus() const { return selection_.focus; }
    // The current appendage and frame as a choice that follows them.
    const ElementChoice& Current() const { return selection_; }
    // Whether frame j of the current appendage is marked.
    bool Marked(core::FrameIndex j) const;
    bool HasAppendage() const { return hull_.IsAppendageIndexValid(AppendageIndex()); }
    bool HasFrame() const { return hull_.IsFrameIndexValid(AppendageIndex(), FrameIndex()); }
    // The current appendage and frame; null when there is none.
    const core::Appendage* Appendage() const;
    const core::Section* Frame() const;

    // A new appendage or frame is told to the views (Selection), a new focus too (Focus); a
    // new point alone is not. Select keeps the focus. Another appendage shows its own marks.
    // True when the appendage or the frame changed.
    bool Select(core::AppendageIndex appendage, core::FrameIndex frame, core::OffsetIndex point = core::OffsetIndex{0});
    bool Select(app::Focus focus, core::AppendageIndex appendage, core::FrameIndex frame);
    void SelectFrame(core::FrameIndex frame);  // of the current appendage, its first point
    void SelectPoint(core::OffsetIndex point);
    // The views show the whole hull beside the current element.
    void ShowWholeHull();
    // The marks of the current appendage's frames, by frame; true when one changed.
    bool MarkFrames(const std::vector<bool>& marks);

    // --- Changes ---
    // Views are told in the order they were added, after each change.
    void AddView(View view);

    // Each change tells the views what it changed: a value, shown again in place, or the
    // elements, which the views are rebuilt from. Each gives a core::Result (one that finds
    // an element gives it as a base::Result of it): one that is refused (an index that names
    // nothing, an edit that refuses) carries why, changed nothing, is not told to the views
    // and does not modify the hull. One that runs out of memory outside a batch fails so
    // too, the exception's text its reason; inside a batch it throws (see AsOne). Each is
    // made whole or not at all: on a copy of what it changes, put in place at its end, so
    // that one that throws leaves the hull, the selection and the modified flag as they
    // were and tells no view.
    // Values.
    core::Result SetHullName(const std::string& name);
    // A hull-wide number: the water density, a perpendicular, a draught mark.
    core::Result SetHullValue(double core::Hullform::*value, double v);
    core::Result SetAppendageName(core::AppendageIndex i, const std::string& name);
    core::Result SetAppendageColour(core::AppendageIndex i, std::uint32_t colour);
    core::Result SetAppendageActive(core::AppendageIndex i, bool active);
    core::Result SetFrameName(core::AppendageIndex i, core::FrameIndex j, const std::string& name);
    // The frame's new index after it took Y = y; refused when it stays where it was (another
    // frame holds the Y, or it is no place). The selection and the marks follow their frames.
    base::Result<core::FrameIndex> MoveFrameToY(core::AppendageIndex i, core::FrameIndex j, double y);
    // A frame's name or offsets changed by edit (not its Y); an edit that refuses changed
    // nothing: its Result's reason is the change's, a false is told as the frame unchanged.
    core::Result EditFrame(core::AppendageIndex i, core::FrameIndex j,
                           const std::function<core::Result(core::SectionShape&)>& edit);
    core::Result EditFrame(core::AppendageIndex i, core::FrameIndex j, const std::function<bool(core::SectionShape&)>& edit);
    // Elements.
    core::Result AddAppendage(const std::string& name);
    core::Result AppendFrame(core::AppendageIndex i, const core::Section& frame);
    core::Result DeleteAppendage(core::AppendageIndex i);
    core::Result DeleteFrame(core::AppendageIndex i, core::FrameIndex j);
    // A version-1 appendage file added as a new appendage.
    core::Result ImportAppendage(const std::string& path);
    // Any other change made with the hull's operations (transformations, arrays, splits,
    // several deletions): told as new elements, so that every view is rebuilt. Gives edit's
    // Result (an edit that gives false is told as the hull unchanged; one that gives nothing
    // succeeds). Made on the hull itself, which is put back as it was when edit throws or
    // refuses.
    template <class Edit>
    core::Result Reshape(Edit&& edit);

    // Runs batch, whose changes and selections are one change, told once when it ends: left
    // by an exception, everything they changed is put back as it was (the hull, the
    // selection, the modified flag, the file name), nothing is told and the exception goes
    // on. Gives what batch gives.
    template <class F>
    auto AsOne(F&& batch) -> decltype(batch());
    // Runs then once the change under way has been made and told to the views (now when no
    // change is under way); dropped when the change is put back. What a command does to a
    // view beside its change waits so, as the views do. What then throws is its own to mend:
    // the change is made.
    void WhenMade(std::function<void()> then);
    // A change is under way (a batch or a change and the views it tells).
    bool Changing() const noexcept { return depth_ > 0; }

    // --- The file ---
    // New: the hull emptied, the first element current, no unsaved changes.
    core::Result New();
    // Reads a hull file; on success as New leaves it, with the file's model.
    core::Result Open(const std::string& path);
    // Writes the hull file; on success there are no unsaved changes.
    core::Result Save(const std::string& path);
    // Save, and on success the hull is path's (File > Save).
    core::Result SaveAs(const std::string& path);
    // The file the hull was opened from or last saved to; empty for a hull of none (New, an
    // import). It changes with the hull it names, in the same change.
    const std::string& Path() const { return path_; }
    // Replaces the model by one read aside, the first element current: an import, which
    // leaves unsaved changes, or a model read whole (unsaved false).
    core::Result Replace(core::Hullform&& read, bool unsaved = true);

    // The reason of a change that an edit refused with false.
    static constexpr const char* kNotChanged = "The hull was not changed";

private:
    // Runs commit, which changes the hull whole or not at all and says how to put its change
    // back (Commit); then tells the views what, unless commit refused. One that throws
    // tells nothing and leaves everything as it was.
    // Alone, one that runs out of memory gives the failure; inside a batch it throws.
    template <class Step>
    auto Change(HullChange what, Step&& commit) -> decltype(commit());
    // Begins a change, runs commit and ends the change; one that throws is put back.
    template <class Step>
    auto ChangeOrThrow(HullChange what, Step& commit) -> decltype(commit());
    // A change of appendage i's field to v, refused when there is no appendage i.
    template <class T>
    core::Result SetAppendageField(T core::Appendage::*field, core::AppendageIndex i, T v);
    // Runs edit on a copy of appendage i, put in place when edit succeeds.
    template <class Edit>
    core::Result ChangeAppendage(HullChange what, core::AppendageIndex i, Edit&& edit);
    // Runs edit on a copy of frame j of appendage i, put in place when edit succeeds.
    template <class Edit>
    core::Result ChangeFrame(core::AppendageIndex i, core::FrameIndex j, Edit&& edit);
    // What an edit gave, as a Result: false as the hull unchanged, nothing as a success.
    static core::Result AsResult(core::Result r) { return r; }
    static core::Result AsResult(bool changed)
    {
        return changed ? core::Result::Success() : core::Result::Failure(kNotChanged);
    }
    // A change begins: the outermost one keeps what the selection and the flags were.
    void Begin();
    // Ends a change begun by Begin: what it did is told when no change is under way. The
    // outermost builds the views' notice first, while the change can still be put back (an
    // exception then leaves the change to Abandon); once told, the change is made: a view
    // that fails is that view's to mend.
    void EndChange(HullChange what);
    // Ends a change that an exception left: the outermost puts everything back.
    void Abandon() noexcept;
    // Makes a change built whole before it touches the hull: swap, which cannot fail, makes
    // it when run once and puts it back when run again. Everything that can fail (swap's
    // closure, its room among the undo steps) is made before it runs.
    void Commit(std::function<void()> swap);
    // Room for one more undo step, while a change lives; the step is then kept by
    // KeepUndo, which cannot fail.
    void ReserveUndo();
    void KeepUndo(std::function<void()>&& undo) noexcept;
    // Puts the hull back as it is now when run, its room among the undo steps reserved.
    std::function<void()> RestoreAsNow();
    // Runs edit, which changes the hull as it will; puts the hull back as it was when edit
    // throws or refuses, and keeps how to put it back while an outer change lives.
    template <class Edit>
    auto Restoring(Edit&& edit);
    void Notify(HullChange what);
    // The selection set to to; what told when it changed.
    bool SelectTelling(const HullSelection& to);
    // A hull of its own, named by path: the first element current, every view rebuilt.
    void Reset(bool unsaved, std::string path);
    // The model replaced by replace (New, Open, Replace): it can be put back while an outer
    // change lives.
    template <class Make>
    auto ReplaceModel(Make&& make);
    void Tell(HullNotice notice) noexcept;
    // What each appendage and its frames are, in order.
    struct ElementTags {
        core::ElementTag appendage;
        std::vector<core::ElementTag> frames;
    };
    std::vector<ElementTags> TagsNow() const;
    // The notice of what, naming what came, went or moved since before.
    HullNotice NoticeSince(const std::vector<ElementTags>& before, HullChange what) const;
    // After a change of the hull the selection names the elements it named, wherever they
    // went; after a change of structure, an element that is there (the first one of none),
    // without marks, the views showing the whole hull. Cannot fail.
    void FollowSelection(bool structure) noexcept;
    // The marks of the current appendage's frames, by frame, as tags.
    std::vector<core::ElementTag> MarksOf(const std::vector<bool>& marks) const;
    bool SameMarks(const std::vector<core::ElementTag>& a, const std::vector<core::ElementTag>& b) const noexcept;
    template <class R>
    static bool Succeeded(const R& r)
    {
        return static_cast<bool>(r);
    }

    core::Hullform hull_;
    HullSelection selection_;
    bool modified_ = false;
    std::string path_;
    int depth_ = 0;          // changes and batches under way
    HullChange pending_ = HullChange::None;
    bool telling_ = false;   // the views are being told: what changes now is told after
    bool replaced_ = false;  // a whole model was put in place: the views rebuild whole
    std::vector<View> views_;
    // What the outermost change under way found, and how to put back each change made in it.
    struct Before {
        HullSelection selection;
        bool modified = false;
        std::string path;
        HullChange pending = HullChange::None;
        std::vector<ElementTags> elements;
    };
    std::optional<Before> before_;
    std::vector<std::function<void()>> undo_;
    std::vector<std::function<void()>> whenMade_;  // run once the outermost change is told
};

template <class Step>
auto THullModel::Change(HullChange what, Step&& commit) -> decltype(commit())
{
    // Alone, a change that runs out of memory before it is made fails, with everything put
    // back; inside a batch it throws, so that the batch puts back every change made in it.
    // Once made, it is told and given as made.
    if (depth_ > 0) return ChangeOrThrow(what, commit);
    try {
        return ChangeOrThrow(what, commit);
    } catch (const std::bad_alloc& e) {
        return decltype(commit())::Failure(e.what());
    }
}

template <class Step>
auto THullModel::ChangeOrThrow(HullChange what, Step& commit) -> decltype(commit())
{
    Begin();
    try {
        auto r = commit();
        EndChange(Succeeded(r) ? what : HullChange::None);
        return r;
    } catch (...) {
        Abandon();
        throw;
    }
}

template <class F>
auto THullModel::AsOne(F&& batch) -> decltype(batch())
{
    Begin();
    using R = decltype(batch());
    if constexpr (std::is_void_v<R>) {
        try {
            batch();
            EndChange(HullChange::None);
        } catch (...) {
            Abandon();
            throw;
        }
    } else {
        std::optional<R> r;
        try {
            r.emplace(batch());
            EndChange(HullChange::None);
        } catch (...) {
            Abandon();
            throw;
        }
        return R(std::move(*r));
    }
}

template <class Edit>
core::Result THullModel::Reshape(Edit&& edit)
{
    return Change(HullChange::Structure, [&] { return AsResult(Restoring([&] { return edit(hull_); })); });
}

template <class Edit>
auto THullModel::Restoring(Edit&& edit)
{
    // The hull as it is and the room to keep it are made before edit touches the hull.
    std::function<void()> restore = RestoreAsNow();
    using R = decltype(edit());
    if constexpr (std::is_void_v<R>) {
        try {
            edit();
        } catch (...) {
            restore();
            throw;
        }
        KeepUndo(std::move(restore));
        return true;
    } else {
        std::optional<R> r;
        try {
            r.emplace(edit());
        } catch (...) {
            restore();
            throw;
        }
        if (!Succeeded(*r)) restore();
        else KeepUndo(std::move(restore));
        return R(std::move(*r));
    }
}

}  // namespace app
