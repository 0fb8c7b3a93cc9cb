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
    return j.Below(selection_.marks.size()) && selection_.marks[j.value];
}

bool THullModel::Select(core::AppendageIndex appendage, core::FrameIndex frame, core::OffsetIndex point)
{
    HullSelection to = selection_;
    to.appendage = appendage;
    to.frame = frame;
    to.point = point;
    return SelectTelling(to);
}

bool THullModel::Select(app::Focus focus, core::AppendageIndex appendage, core::FrameIndex frame)
{
    HullSelection to = selection_;
    to.focus = focus;
    to.appendage = appendage;
    to.frame = frame;
    to.point = core::OffsetIndex{0};
    return SelectTelling(to);
}

void THullModel::SelectFrame(core::FrameIndex frame) { Select(AppendageIndex(), frame); }

void THullModel::SelectPoint(core::OffsetIndex point) { Select(AppendageIndex(), FrameIndex(), point); }

void THullModel::ShowWholeHull() { Select(app::Focus::Hull, AppendageIndex(), FrameIndex()); }

bool THullModel::MarkFrames(const std::vector<bool>& marks)
{
    HullSelection to = selection_;
    to.marks = marks;
    // Trailing clear marks are no marks: the lists compare as the frames show.
    while (!to.marks.empty() && !to.marks.back()) to.marks.pop_back();
    const bool changed = to.marks != selection_.marks;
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
    const bool marks = otherAppendage ? !selection_.marks.empty() : to.marks != selection_.marks;
    if (marks) what = what | HullChange::Marks;
    selection_ = to;
    // Another appendage's frames carry none of these marks.
    if (otherAppendage) selection_.marks.clear();
    // The point alone is the offsets table's, which set it: nothing else shows it.
    if (what != HullChange::None) Notify(what);
    return moved;
}

void THullModel::AddView(View view) { views_.push_back(std::move(view)); }

void THullModel::SetHullName(const std::string& name)
{
    Change(HullChange::Values, [&] {
        std::string was = hull_.name;
        hull_.name = name;
        Undoable([this, was = std::move(was)]() mutable { hull_.name.swap(was); });
        return true;
    });
}

void THullModel::SetHullValue(double core::Hullform::*value, double v)
{
    Change(HullChange::Values, [&] {
        const double was = hull_.*value;
        hull_.*value = v;
        Undoable([this, value, was] { hull_.*value = was; });
        return true;
    });
}

template <class T>
bool THullModel::SetAppendageField(T core::Appendage::*field, core::AppendageIndex i, T v)
{
    return Change(HullChange::Values, [&] {
        if (!hull_.IsAppendageIndexValid(i)) return false;
        T was = hull_.At(i).*field;
        hull_.EditAppendage(i).*field = std::move(v);
        Undoable([this, field, i, was = std::move(was)]() mutable { std::swap(hull_.EditAppendage(i).*field, was); });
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
        std::swap(hull_.EditAppendage(i), changed);
        Undoable([this, i, was = std::move(changed)]() mutable { std::swap(hull_.EditAppendage(i), was); });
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
    Batch batch(*this);
    ChangeAppendage(HullChange::Values, i, [&](core::Appendage& a) {
        to = a.MoveFrameToY(j, y);
        if (to && a.At(*to).GetY() == y) return true;
        to.reset();
        return false;
    });
    // The frame's mark goes with it.
    if (to && *to != j && i == AppendageIndex() && (Marked(j) || Marked(*to))) {
        std::vector<bool> marks = selection_.marks;
        marks.resize(hull_.At(i).GetFrameCount(), false);
        const bool mark = marks[j.value];
        marks.erase(marks.begin() + j.value);
        marks.insert(marks.begin() + to->value, mark);
        MarkFrames(marks);
    }
    return to;
}

bool THullModel::EditFrame(core::AppendageIndex i, core::FrameIndex j,
                           const std::function<bool(core::SectionShape&)>& edit)
{
    return Change(HullChange::Values, [&] {
        if (!hull_.IsFrameIndexValid(i, j)) return false;
        core::Section changed = hull_.At(i).At(j);
        if (!edit(changed)) return false;
        hull_.EditAppendage(i).SwapShape(j, changed);
        Undoable([this, i, j, was = std::move(changed)]() mutable { hull_.EditAppendage(i).SwapShape(j, was); });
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
    modified_ = unsaved;
    pending_ = pending_ | HullChange::Structure | HullChange::Selection | HullChange::Focus | HullChange::Marks;
}

template <class Make>
auto THullModel::ReplaceModel(Make&& make)
{
    // The model as it was is kept only while an outer change lives, which may yet put it back.
    std::optional<core::Hullform::Kept> before;
    if (depth_ > 0) before = hull_.Keep();
    return Change(HullChange::None, [&] {
        auto r = make();
        if (Succeeded(r) && before)
            Undoable([this, kept = std::move(*before)]() mutable { hull_.Restore(std::move(kept)); });
        return r;
    });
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

void THullModel::KeepSelectionValid()
{
    const HullSelection was = selection_;
    // The points of a frame that was replaced are not the ones the current point named, and
    // frames that came or went carry no marks: the views show the whole hull again.
    selection_.point = core::OffsetIndex{0};
    selection_.marks.clear();
    selection_.focus = app::Focus::Hull;
    const unsigned apps = hull_.GetAppendageCount();
    selection_.appendage = std::min(selection_.appendage, core::AppendageIndex{apps > 0 ? apps - 1 : 0});
    const unsigned frames = HasAppendage() ? Appendage()->GetFrameCount() : 0;
    selection_.frame = std::min(selection_.frame, core::FrameIndex{frames > 0 ? frames - 1 : 0});
    if (selection_.appendage != was.appendage || selection_.frame != was.frame)
        pending_ = pending_ | HullChange::Selection;
    if (selection_.focus != was.focus) pending_ = pending_ | HullChange::Focus;
    if (!was.marks.empty()) pending_ = pending_ | HullChange::Marks;
}

void THullModel::Notify(HullChange what)
{
    Begin();
    EndChange(what);
}

void THullModel::Begin()
{
    if (depth_++ > 0) return;
    before_ = Before{selection_, modified_, pending_};
    undo_.clear();
}

void THullModel::Undoable(std::function<void()> undo)
{
    // Alone, a change that is made stays made: nothing can put it back.
    if (depth_ > 1) undo_.push_back(std::move(undo));
}

void THullModel::EndChange(HullChange what)
{
    if (Has(what, HullChange::Values) || Has(what, HullChange::Structure)) modified_ = true;
    if (Has(what, HullChange::Structure)) KeepSelectionValid();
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
        selection_ = before_->selection;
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
