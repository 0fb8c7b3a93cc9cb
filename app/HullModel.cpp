#include "app/HullModel.h"

#include <algorithm>
#include <utility>

#include "base/ScopeGuard.h"

namespace app {

THullModel::THullModel() = default;

THullModel::THullModel(const std::string& logPath) : hull_(logPath) {}

const core::Appendage* THullModel::Appendage() const
{
    return HasAppendage() ? &hull_.Appendages()[selection_.appendage.value] : nullptr;
}

const core::Section* THullModel::Frame() const
{
    return HasFrame() ? &hull_.Appendages()[selection_.appendage.value].Frames()[selection_.frame.value]
                      : nullptr;
}

bool THullModel::Select(core::AppendageIndex appendage, core::FrameIndex frame, core::OffsetIndex point)
{
    return SelectTelling(HullChange::Selection, {appendage, frame, point});
}

bool THullModel::Choose(core::AppendageIndex appendage, core::FrameIndex frame)
{
    return SelectTelling(HullChange::Chosen, {appendage, frame, core::OffsetIndex{0}});
}

bool THullModel::SelectTelling(HullChange what, const HullSelection& to)
{
    const bool moved = to.appendage.value != selection_.appendage.value || to.frame.value != selection_.frame.value;
    selection_ = to;
    // The point alone is the offsets table's, which set it: nothing else shows it.
    if (moved) Notify(what);
    return moved;
}

void THullModel::SelectFrame(core::FrameIndex frame) { Select(AppendageIndex(), frame); }

void THullModel::SelectPoint(core::OffsetIndex point) { Select(AppendageIndex(), FrameIndex(), point); }

void THullModel::ShowCurrent() { Notify(HullChange::Shown); }

void THullModel::AddView(View view) { views_.push_back(std::move(view)); }

void THullModel::SetHullName(const std::string& name)
{
    Change(HullChange::Values, [&](core::Hullform& h) { h.name = name; });
}

void THullModel::SetHullValue(double core::Hullform::*value, double v)
{
    Change(HullChange::Values, [&](core::Hullform& h) { h.*value = v; });
}

bool THullModel::ChangeAppendage(HullChange what, core::AppendageIndex i,
                                 const std::function<void(core::Appendage&)>& edit)
{
    return Change(what, [&](core::Hullform& h) {
        if (!h.IsAppendageIndexValid(i)) return false;
        edit(h.EditAppendage(i));
        return true;
    });
}

bool THullModel::SetAppendageName(core::AppendageIndex i, const std::string& name)
{
    return ChangeAppendage(HullChange::Values, i, [&](core::Appendage& a) { a.name = name; });
}

bool THullModel::SetAppendageColour(core::AppendageIndex i, std::uint32_t colour)
{
    return ChangeAppendage(HullChange::Values, i, [&](core::Appendage& a) { a.colour = colour; });
}

bool THullModel::SetAppendageActive(core::AppendageIndex i, bool active)
{
    return ChangeAppendage(HullChange::Values, i, [&](core::Appendage& a) { a.active = active; });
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
    Change(HullChange::Values, [&](core::Hullform& h) {
        if (!h.IsFrameIndexValid(i, j)) return false;
        const unsigned u = h.EditAppendage(i).MoveFrameToY(j, y);
        const std::vector<core::Section>& frames = h.Appendages()[i.value].Frames();
        if (u >= frames.size() || frames[u].GetY() != y) return false;
        to = core::FrameIndex{u};
        return true;
    });
    return to;
}

bool THullModel::EditFrame(core::AppendageIndex i, core::FrameIndex j,
                           const std::function<bool(core::SectionShape&)>& edit)
{
    return Change(HullChange::Values, [&](core::Hullform& h) {
        return h.IsFrameIndexValid(i, j) && edit(h.EditAppendage(i).EditFrame(j));
    });
}

bool THullModel::AddAppendage(const std::string& name)
{
    return Change(HullChange::Structure, [&](core::Hullform& h) { return h.AddAppendage(name); });
}

bool THullModel::AppendFrame(core::AppendageIndex i, const core::Section& frame)
{
    return ChangeAppendage(HullChange::Structure, i, [&](core::Appendage& a) { a.AppendFrame(frame); });
}

core::Result THullModel::DeleteAppendage(core::AppendageIndex i)
{
    return Change(HullChange::Structure, [&](core::Hullform& h) { return h.DeleteAppendage(i); });
}

core::Result THullModel::DeleteFrame(core::AppendageIndex i, core::FrameIndex j)
{
    return Change(HullChange::Structure, [&](core::Hullform& h) { return h.DeleteFrame(i, j); });
}

core::Result THullModel::ImportAppendage(const std::string& path)
{
    return Change(HullChange::Structure, [&](core::Hullform& h) { return h.ImportAppFile(path); });
}

bool THullModel::MarkFrames(core::AppendageIndex appendage, const std::vector<bool>& marks)
{
    if (!hull_.IsAppendageIndexValid(appendage)) return false;
    core::Appendage& a = hull_.EditAppendage(appendage);
    bool changed = false;
    for (unsigned k = 0; k < a.GetFrameCount() && k < marks.size(); ++k) {
        core::SectionShape& f = a.EditFrame(core::FrameIndex{k});
        changed = changed || f.checked != marks[k];
        f.checked = marks[k];
    }
    return changed;
}

void THullModel::Reset(bool unsaved)
{
    Batch batch(*this);
    selection_ = {};
    modified_ = unsaved;
    pending_ = pending_ | HullChange::Structure | HullChange::Selection;
}

void THullModel::New()
{
    hull_.Clear();
    Reset(false);
}

core::Result THullModel::Open(const std::string& path)
{
    BASE_TRY(hull_.OpenHullFile(path));
    Reset(false);
    return core::Result::Success();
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
    hull_.TakeModel(std::move(read));
    Reset(unsaved);
}

void THullModel::KeepSelectionValid()
{
    const HullSelection was = selection_;
    // The points of a frame that was replaced are not the ones the current point named.
    selection_.point = core::OffsetIndex{0};
    const unsigned apps = hull_.GetAppendageCount();
    selection_.appendage.value = std::min(selection_.appendage.value, apps > 0 ? apps - 1 : 0);
    const unsigned frames = HasAppendage() ? Appendage()->GetFrameCount() : 0;
    selection_.frame.value = std::min(selection_.frame.value, frames > 0 ? frames - 1 : 0);
    if (selection_.appendage.value != was.appendage.value || selection_.frame.value != was.frame.value)
        pending_ = pending_ | HullChange::Selection;
}

void THullModel::Notify(HullChange what)
{
    ++depth_;
    EndChange(what);
}

void THullModel::EndChange(HullChange what)
{
    if (Has(what, HullChange::Values) || Has(what, HullChange::Structure)) modified_ = true;
    if (Has(what, HullChange::Structure)) KeepSelectionValid();
    pending_ = pending_ | what;
    if (--depth_ > 0) return;
    const HullChange told = pending_;
    pending_ = HullChange::None;
    if (told != HullChange::None) Tell(told);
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
