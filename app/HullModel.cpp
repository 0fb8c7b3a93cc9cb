#include "app/HullModel.h"

#include <algorithm>
#include <utility>

#include "base/ScopeGuard.h"

namespace app {

THullModel::THullModel() = default;

THullModel::THullModel(const std::string& logPath) : hull_(logPath) {}

const core::Appendage* THullModel::Appendage() const
{
    return HasAppendage() ? &hull_.At(selection_.appendage) : nullptr;
}

const core::Section* THullModel::Frame() const
{
    return HasFrame() ? &hull_.At(selection_.appendage).At(selection_.frame) : nullptr;
}

bool THullModel::Marked(core::FrameIndex j) const
{
    if (!hull_.IsFrameIndexValid(selection_.appendage, j)) return false;
    const core::ElementTag tag = hull_.At(selection_.appendage).At(j).Tag();
    return std::find(selection_.marks.begin(), selection_.marks.end(), tag) != selection_.marks.end();
}

std::vector<core::ElementTag> THullModel::MarksOf(const std::vector<bool>& marks) const
{
    std::vector<core::ElementTag> tags;
    if (!HasAppendage()) return tags;
    const core::Appendage& a = *Appendage();
    for (core::FrameIndex j : core::Indexes<core::FrameIndex>(a.GetFrameCount()))
        if (j.Below(marks.size()) && marks[j.value]) tags.push_back(a.At(j).Tag());
    return tags;
}

bool THullModel::SameMarks(const std::vector<core::ElementTag>& a, const std::vector<core::ElementTag>& b) const noexcept
{
    if (a.size() != b.size()) return false;
    for (const core::ElementTag& t : a)
        if (std::find(b.begin(), b.end(), t) == b.end()) return false;
    return true;
}

bool THullModel::Select(core::AppendageIndex appendage, core::FrameIndex frame, core::OffsetIndex point)
{
    HullSelection to = selection_;
    to.Choose(hull_, appendage, frame);
    to.point = point;
    return SelectTelling(to);
}

bool THullModel::Select(app::Focus focus, core::AppendageIndex appendage, core::FrameIndex frame)
{
    HullSelection to = selection_;
    to.focus = focus;
    to.Choose(hull_, appendage, frame);
    to.point = core::OffsetIndex{0};
    return SelectTelling(to);
}

void THullModel::SelectFrame(core::FrameIndex frame) { Select(AppendageIndex(), frame); }

void THullModel::SelectPoint(core::OffsetIndex point) { Select(AppendageIndex(), FrameIndex(), point); }

void THullModel::ShowWholeHull() { Select(app::Focus::Hull, AppendageIndex(), FrameIndex()); }

bool THullModel::MarkFrames(const std::vector<bool>& marks)
{
    HullSelection to = selection_;
    to.marks = MarksOf(marks);
    const bool changed = !SameMarks(to.marks, selection_.marks);
    SelectTelling(to);
    return changed;
}

bool THullModel::SelectTelling(const HullSelection& to)
{
    HullChange what = HullChange::None;
    const bool moved = to.appendage != selection_.appendage || to.frame != selection_.frame;
    if (moved) what = what | HullChange::Selection;
    if (to.focus != selection_.focus) what = what | HullChange::Focus;
    const bool otherAppendage = to.appendage != selection_.appendage;
    const bool marks = otherAppendage ? !selection_.marks.empty() : !SameMarks(to.marks, selection_.marks);
    if (marks) what = what | HullChange::Marks;
    // Built aside, then moved in: nothing fails once the selection changed.
    HullSelection next = to;
    // Another appendage's frames carry none of these marks.
    if (otherAppendage) next.marks.clear();
    selection_ = std::move(next);
    // The point alone is the offsets table's, which set it: nothing else shows it.
    if (what != HullChange::None) Notify(what);
    return moved;
}

void THullModel::AddView(View view) { views_.push_back(std::move(view)); }

void THullModel::SetHullName(const std::string& name)
{
    Change(HullChange::Values, [&] {
        Commit([this, to = name]() mutable noexcept { hull_.name.swap(to); });
        return true;
    });
}

void THullModel::SetHullValue(double core::Hullform::*value, double v)
{
    Change(HullChange::Values, [&] {
        Commit([this, value, to = v]() mutable noexcept { std::swap(hull_.*value, to); });
        return true;
    });
}

template <class T>
bool THullModel::SetAppendageField(T core::Appendage::*field, core::AppendageIndex i, T v)
{
    return Change(HullChange::Values, [&] {
        if (!hull_.IsAppendageIndexValid(i)) return false;
        Commit([this, field, i, to = std::move(v)]() mutable noexcept { std::swap(hull_.EditAppendage(i).*field, to); });
        return true;
    });
}

bool THullModel::ChangeAppendage(HullChange what, core::AppendageIndex i,
                                 const std::function<bool(core::Appendage&)>& edit)
{
    return Change(what, [&] {
        if (!hull_.IsAppendageIndexValid(i)) return false;
        core::Appendage changed = hull_.At(i);
        if (!edit(changed)) return false;
        Commit([this, i, to = std::move(changed)]() mutable noexcept { std::swap(hull_.EditAppendage(i), to); });
        return true;
    });
}

bool THullModel::SetAppendageName(core::AppendageIndex i, const std::string& name)
{
    return SetAppendageField(&core::Appendage::name, i, name);
}

bool THullModel::SetAppendageColour(core::AppendageIndex i, std::uint32_t colour)
{
    return SetAppendageField(&core::Appendage::colour, i, colour);
}

bool THullModel::SetAppendageActive(core::AppendageIndex i, bool active)
{
    return SetAppendageField(&core::Appendage::active, i, active);
}

bool THullModel::SetFrameName(core::AppendageIndex i, core::FrameIndex j, const std::string& name)
{
    return EditFrame(i, j, [&](core::SectionShape& s) {
        s.name = name;
        return true;
    });
}

std::optional<core::FrameIndex> THullModel::MoveFrameToY(core::AppendageIndex i, core::FrameIndex j, double y)
{
    std::optional<core::FrameIndex> to;
    ChangeAppendage(HullChange::Values, i, [&](core::Appendage& a) {
        to = a.MoveFrameToY(j, y);
        if (to && a.At(*to).GetY() == y) return true;
        to.reset();
        return false;
    });
    return to;
}

bool THullModel::EditFrame(core::AppendageIndex i, core::FrameIndex j,
                           const std::function<bool(core::SectionShape&)>& edit)
{
    return Change(HullChange::Values, [&] {
        if (!hull_.IsFrameIndexValid(i, j)) return false;
        core::Section changed = hull_.At(i).At(j);
        if (!edit(changed)) return false;
        Commit([this, i, j, to = std::move(changed)]() mutable noexcept { hull_.EditAppendage(i).SwapShape(j, to); });
        return true;
    });
}

bool THullModel::AddAppendage(const std::string& name)
{
    return Reshape([&](core::Hullform& h) { return h.AddAppendage(name); });
}

bool THullModel::AppendFrame(core::AppendageIndex i, const core::Section& frame)
{
    return ChangeAppendage(HullChange::Structure, i, [&](core::Appendage& a) {
        a.AppendFrame(frame);
        return true;
    });
}

core::Result THullModel::DeleteAppendage(core::AppendageIndex i)
{
    return Reshape([&](core::Hullform& h) { return h.DeleteAppendage(i); });
}

core::Result THullModel::DeleteFrame(core::AppendageIndex i, core::FrameIndex j)
{
    return Reshape([&](core::Hullform& h) { return h.DeleteFrame(i, j); });
}

core::Result THullModel::ImportAppendage(const std::string& path)
{
    return Reshape([&](core::Hullform& h) { return h.ImportAppFile(path); });
}

void THullModel::Reset(bool unsaved)
{
    selection_ = HullSelection{};
    selection_.Name(hull_);
    modified_ = unsaved;
    pending_ = pending_ | HullChange::Structure | HullChange::Selection | HullChange::Focus | HullChange::Marks;
}

template <class Make>
auto THullModel::ReplaceModel(Make&& make)
{
    return Change(HullChange::None, [&] { return Restoring(make); });
}

void THullModel::New()
{
    (void)ReplaceModel([&] {
        hull_.Clear();
        Reset(false);
        return true;
    });
}

core::Result THullModel::Open(const std::string& path)
{
    return ReplaceModel([&]() -> core::Result {
        BASE_TRY(hull_.OpenHullFile(path));
        Reset(false);
        return core::Result::Success();
    });
}

core::Result THullModel::Save(const std::string& path)
{
    // No view shows the modified flag: a save tells no one.
    BASE_TRY(hull_.SaveHullFile(path));
    modified_ = false;
    return core::Result::Success();
}

void THullModel::Replace(core::Hullform&& read, bool unsaved)
{
    (void)ReplaceModel([&] {
        hull_.TakeModel(std::move(read));
        Reset(unsaved);
        return true;
    });
}

void THullModel::FollowSelection(bool structure) noexcept
{
    // Flags and indexes only: nothing here can fail once the hull changed.
    const core::AppendageIndex wasAppendage = selection_.appendage;
    const core::FrameIndex wasFrame = selection_.frame;
    selection_.Follow(hull_);
    if (structure) {
        // The points of a frame that was replaced are not the ones the current point named,
        // and frames that came or went carry no marks: the views show the whole hull again.
        selection_.point = core::OffsetIndex{0};
        if (!selection_.marks.empty()) pending_ = pending_ | HullChange::Marks;
        selection_.marks.clear();
        if (selection_.focus != app::Focus::Hull) pending_ = pending_ | HullChange::Focus;
        selection_.focus = app::Focus::Hull;
        // An element that is gone gives way to the one at its place, or the last.
        const unsigned apps = hull_.GetAppendageCount();
        selection_.appendage = std::min(selection_.appendage, core::AppendageIndex{apps > 0 ? apps - 1 : 0});
        const unsigned frames = HasAppendage() ? Appendage()->GetFrameCount() : 0;
        selection_.frame = std::min(selection_.frame, core::FrameIndex{frames > 0 ? frames - 1 : 0});
        selection_.Name(hull_);
    }
    if (selection_.appendage != wasAppendage || selection_.frame != wasFrame)
        pending_ = pending_ | HullChange::Selection;
}

void THullModel::Notify(HullChange what)
{
    // Only flags change here: nothing can fail after the selection changed.
    pending_ = pending_ | what;
    if (depth_ > 0) return;
    const HullChange told = pending_;
    pending_ = HullChange::None;
    Tell(told);
}

void THullModel::Begin()
{
    if (depth_ > 0) {
        ++depth_;
        return;
    }
    // Copied before the count goes up: a copy that fails leaves no change begun.
    before_.emplace(Before{selection_, modified_, pending_});
    undo_.clear();
    depth_ = 1;
}

void THullModel::ReserveUndo()
{
    // Alone, a change that is made stays made: nothing can put it back.
    if (depth_ > 1 && undo_.size() == undo_.capacity()) undo_.reserve(std::max<std::size_t>(8, 2 * undo_.capacity()));
}

void THullModel::KeepUndo(std::function<void()>&& undo) noexcept
{
    // Its room was reserved before the change: the move into it cannot fail.
    if (depth_ > 1) undo_.push_back(std::move(undo));
}

void THullModel::Commit(std::function<void()> swap)
{
    ReserveUndo();
    swap();
    KeepUndo(std::move(swap));
}

std::function<void()> THullModel::RestoreAsNow()
{
    std::function<void()> restore = [this, kept = hull_.Keep()]() mutable noexcept { hull_.Restore(std::move(kept)); };
    ReserveUndo();
    return restore;
}

void THullModel::EndChange(HullChange what)
{
    if (Has(what, HullChange::Values) || Has(what, HullChange::Structure)) modified_ = true;
    if (Has(what, HullChange::Values) || Has(what, HullChange::Structure))
        FollowSelection(Has(what, HullChange::Structure));
    pending_ = pending_ | what;
    if (--depth_ > 0) return;
    undo_.clear();
    before_.reset();
    const HullChange told = pending_;
    pending_ = HullChange::None;
    if (told != HullChange::None) Tell(told);
}

void THullModel::Abandon()
{
    if (--depth_ > 0) return;
    // Last made, first put back.
    for (auto undo = undo_.rbegin(); undo != undo_.rend(); ++undo) (*undo)();
    undo_.clear();
    if (before_) {
        selection_ = std::move(before_->selection);
        modified_ = before_->modified;
        pending_ = before_->pending;
        before_.reset();
    }
}

void THullModel::Tell(HullChange what)
{
    if (telling_) {
        // A view changed something while being told: the views hear of it after this round.
        pending_ = pending_ | what;
        return;
    }
    telling_ = true;
    const base::ScopeExit told([this] { telling_ = false; });
    for (HullChange next = what; next != HullChange::None;) {
        for (const View& v : views_) v(next);
        next = pending_;
        pending_ = HullChange::None;
    }
}

}  // namespace app
