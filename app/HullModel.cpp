#include "app/HullModel.h"

#include <algorithm>
#include <utility>

#include "base/ScopeGuard.h"

namespace app {

THullModel::THullModel() = default;

THullModel::THullModel(const std::string& logPath) : hull_(logPath) {}

const core::Appendage* THullModel::Appendage() const
{
    return HasAppendage() ? &hull_.Appendages()[std::size_t(selection_.appendage)] : nullptr;
}

const core::Section* THullModel::Frame() const
{
    return HasFrame() ? &hull_.Appendages()[std::size_t(selection_.appendage)].Frames()[std::size_t(selection_.frame)]
                      : nullptr;
}

bool THullModel::Select(core::AppendageIndex appendage, core::FrameIndex frame, core::OffsetIndex point)
{
    const HullSelection next{int(appendage.value), int(frame.value), int(point.value)};
    const bool moved = next.appendage != selection_.appendage || next.frame != selection_.frame;
    selection_ = next;
    // The point alone is the offsets table's, which set it: nothing else shows it.
    if (moved) Notify(HullChange::Selection);
    return moved;
}

void THullModel::SelectFrame(core::FrameIndex frame) { Select(AppendageIndex(), frame); }

void THullModel::SelectPoint(core::OffsetIndex point) { Select(AppendageIndex(), FrameIndex(), point); }

void THullModel::AddView(View view) { views_.push_back(std::move(view)); }

void THullModel::SetHullName(const std::string& name)
{
    Change(HullChange::Values, [&](core::Hullform& h) { h.name = name; });
}

void THullModel::SetHullValue(double core::Hullform::*value, double v)
{
    Change(HullChange::Values, [&](core::Hullform& h) { h.*value = v; });
}

bool THullModel::SetAppendageName(core::AppendageIndex i, const std::string& name)
{
    return Change(HullChange::Values, [&](core::Hullform& h) {
        if (!h.IsAppendageIndexValid(i)) return false;
        h.EditAppendage(i).name = name;
        return true;
    });
}

bool THullModel::SetAppendageColour(core::AppendageIndex i, std::uint32_t colour)
{
    return Change(HullChange::Values, [&](core::Hullform& h) {
        if (!h.IsAppendageIndexValid(i)) return false;
        h.EditAppendage(i).colour = colour;
        return true;
    });
}

bool THullModel::SetAppendageActive(core::AppendageIndex i, bool active)
{
    return Change(HullChange::Values, [&](core::Hullform& h) {
        if (!h.IsAppendageIndexValid(i)) return false;
        h.EditAppendage(i).active = active;
        return true;
    });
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
    return Change(HullChange::Structure, [&](core::Hullform& h) {
        if (!h.IsAppendageIndexValid(i)) return false;
        h.EditAppendage(i).AppendFrame(frame);
        return true;
    });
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

void THullModel::MarkFrames(core::AppendageIndex appendage, const std::vector<bool>& marks)
{
    if (!hull_.IsAppendageIndexValid(appendage)) return;
    core::Appendage& a = hull_.EditAppendage(appendage);
    for (unsigned k = 0; k < a.GetFrameCount() && k < marks.size(); ++k) a.EditFrame(core::FrameIndex{k}).checked = marks[k];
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
    selection_.point = 0;
    const int apps = int(hull_.GetAppendageCount());
    selection_.appendage = std::clamp(selection_.appendage, 0, std::max(apps - 1, 0));
    const int frames = HasAppendage() ? int(Appendage()->GetFrameCount()) : 0;
    selection_.frame = std::clamp(selection_.frame, 0, std::max(frames - 1, 0));
    if (selection_.appendage != was.appendage || selection_.frame != was.frame)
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
