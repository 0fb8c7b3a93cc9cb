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

void THullModel::Select(int appendage, int frame, int point)
{
    const HullSelection next{appendage, frame, point};
    if (next.appendage == selection_.appendage && next.frame == selection_.frame && next.point == selection_.point)
        return;
    const bool moved = next.appendage != selection_.appendage || next.frame != selection_.frame;
    selection_ = next;
    // The point alone is the offsets table's, which set it: nothing else shows it.
    if (!moved) return;
    Notify(HullChange::Selection);
}

void THullModel::SelectFrame(int frame) { Select(selection_.appendage, frame, 0); }

void THullModel::SelectPoint(int point) { Select(selection_.appendage, selection_.frame, point); }

void THullModel::AddView(View view) { views_.push_back(std::move(view)); }

void THullModel::MarkFrames(core::AppendageIndex appendage, const std::vector<bool>& marks)
{
    if (!hull_.IsAppendageIndexValid(appendage)) return;
    core::Appendage& a = hull_.EditAppendage(appendage);
    for (unsigned k = 0; k < a.GetFrameCount() && k < marks.size(); ++k) a.EditFrame(k).checked = marks[k];
}

void THullModel::New()
{
    Batch batch(*this);
    hull_.Clear();
    selection_ = {};
    modified_ = false;
    pending_ = pending_ | HullChange::Structure | HullChange::Selection | HullChange::Saved;
}

core::Result THullModel::Open(const std::string& path)
{
    if (const core::Result r = hull_.OpenHullFile(path); !r) return r;
    Batch batch(*this);
    selection_ = {};
    modified_ = false;
    pending_ = pending_ | HullChange::Structure | HullChange::Selection | HullChange::Saved;
    return core::Result::Success();
}

core::Result THullModel::Save(const std::string& path)
{
    if (const core::Result r = hull_.SaveHullFile(path); !r) return r;
    if (!modified_) return core::Result::Success();
    modified_ = false;
    Notify(HullChange::Saved);
    return core::Result::Success();
}

void THullModel::Replace(core::Hullform&& read, bool unsaved)
{
    Batch batch(*this);
    hull_.TakeModel(std::move(read));
    selection_ = {};
    modified_ = unsaved;
    pending_ = pending_ | HullChange::Structure | HullChange::Selection | (unsaved ? HullChange::None : HullChange::Saved);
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
