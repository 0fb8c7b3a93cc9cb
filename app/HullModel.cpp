#include "app/HullModel.h"

#include "app/Failure.h"

#include <algorithm>
#include <new>
#include <utility>

#include "app/HullTreeText.h"
#include "app/ModelEdits.h"
#include "base/ScopeGuard.h"
#include "core/ModelText.h"

namespace app {

namespace {

// A notice of what alone: the views rebuild what shows the structure.
HullNotice Unnamed(HullChange what)
{
    HullNotice n;
    n.what = what;
    return n;
}

// Refusals of an index that names nothing.
core::Result NoAppendage(core::AppendageIndex i)
{
    return core::Result::Failure("Changing appendage[" + core::IndexText(i) + "]: no such appendage");
}

core::Result NoFrame(core::AppendageIndex i, core::FrameIndex j)
{
    return core::Result::Failure("Changing frame [" + core::IndexText(j) + "] of appendage[" + core::IndexText(i) +
                                 "]: no such frame");
}

}  // namespace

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
    // Built aside, then moved in: nothing fails once the selection changed.
    HullSelection next = to;
    // Each appendage keeps its frames' marks while another is current, and shows them again
    // when it is current again.
    if (to.appendageTag != selection_.appendageTag) {
        auto keptOf = [&](const std::optional<core::ElementTag>& a) {
            return std::find_if(next.kept.begin(), next.kept.end(), [&](const auto& k) { return a && k.first == *a; });
        };
        if (auto was = keptOf(selection_.appendageTag); was != next.kept.end()) next.kept.erase(was);
        if (!selection_.marks.empty() && selection_.appendageTag)
            next.kept.emplace_back(*selection_.appendageTag, selection_.marks);
        next.marks.clear();
        if (auto now = keptOf(next.appendageTag); now != next.kept.end()) {
            next.marks = std::move(now->second);
            next.kept.erase(now);
        }
    }
    if (!SameMarks(next.marks, selection_.marks)) what = what | HullChange::Marks;
    selection_ = std::move(next);
    // The point alone is the offsets table's, which set it: nothing else shows it.
    if (what != HullChange::None) Notify(what);
    return moved;
}

void THullModel::AddView(View view) { views_.push_back(std::move(view)); }

core::Result THullModel::SetHullName(const std::string& name)
{
    // Every name the files could not give back is refused here, for every caller.
    BASE_TRY(core::CheckName(name));
    return Change(HullChange::Values, [&] {
        Commit([this, to = name]() mutable noexcept { hull_.name.swap(to); });
        return core::Result::Success();
    });
}

core::Result THullModel::SetHullValue(double core::Hullform::*value, double v)
{
    return Change(HullChange::Values, [&] {
        Commit([this, value, to = v]() mutable noexcept { std::swap(hull_.*value, to); });
        return core::Result::Success();
    });
}

template <class T>
core::Result THullModel::SetAppendageField(T core::Appendage::*field, core::AppendageIndex i, T v)
{
    return Change(HullChange::Values, [&] {
        if (!hull_.IsAppendageIndexValid(i)) return NoAppendage(i);
        Commit([this, field, i, to = std::move(v)]() mutable noexcept { std::swap(hull_.EditAppendage(i).*field, to); });
        return core::Result::Success();
    });
}

template <class Edit>
core::Result THullModel::ChangeAppendage(HullChange what, core::AppendageIndex i, Edit&& edit)
{
    return Change(what, [&] {
        if (!hull_.IsAppendageIndexValid(i)) return NoAppendage(i);
        core::Appendage changed = hull_.At(i);
        if (core::Result edited = edit(changed); !edited) return edited;
        Commit([this, i, to = std::move(changed)]() mutable noexcept { std::swap(hull_.EditAppendage(i), to); });
        return core::Result::Success();
    });
}

core::Result THullModel::SetAppendageName(core::AppendageIndex i, const std::string& name)
{
    BASE_TRY(core::CheckName(name));
    return SetAppendageField(&core::Appendage::name, i, name);
}

core::Result THullModel::SetAppendageColour(core::AppendageIndex i, std::uint32_t colour)
{
    return SetAppendageField(&core::Appendage::colour, i, colour);
}

core::Result THullModel::SetAppendageActive(core::AppendageIndex i, bool active)
{
    return SetAppendageField(&core::Appendage::active, i, active);
}

core::Result THullModel::SetFrameName(core::AppendageIndex i, core::FrameIndex j, const std::string& name)
{
    BASE_TRY(core::CheckName(name));
    return ChangeFrame(i, j, [&](core::SectionShape& s) {
        s.name = name;
        return core::Result::Success();
    });
}

base::Result<core::FrameIndex> THullModel::MoveFrameToY(core::AppendageIndex i, core::FrameIndex j, double y)
{
    if (!hull_.IsFrameIndexValid(i, j)) return NoFrame(i, j).Err();
    // The one refusal the user meets: another frame already stands at that Y (the frame's
    // own Y may be that Y too, as for frames added at Y 0, so the move alone does not tell).
    const bool held = FrameYHeld(hull_.At(i), y, j);
    std::optional<core::FrameIndex> to;
    const core::Result moved = ChangeAppendage(HullChange::Values, i, [&](core::Appendage& a) {
        if (held) return core::Result::Failure(FrameTakenText(y));
        to = a.MoveFrameToY(j, y);
        if (to && a.At(*to).GetY() == y) return core::Result::Success();
        return core::Result::Failure(held ? FrameTakenText(y) : FrameNotMovedText(y));
    });
    if (!moved) return moved.Err();
    return *to;
}

template <class Edit>
core::Result THullModel::ChangeFrame(core::AppendageIndex i, core::FrameIndex j, Edit&& edit)
{
    return Change(HullChange::Values, [&] {
        if (!hull_.IsFrameIndexValid(i, j)) return NoFrame(i, j);
        core::Section changed = hull_.At(i).At(j);
        if (core::Result edited = edit(changed); !edited) return edited;
        Commit([this, i, j, to = std::move(changed)]() mutable noexcept { hull_.EditAppendage(i).SwapShape(j, to); });
        return core::Result::Success();
    });
}

core::Result THullModel::EditFrame(core::AppendageIndex i, core::FrameIndex j,
                                   const std::function<core::Result(core::SectionShape&)>& edit)
{
    return ChangeFrame(i, j, edit);
}

core::Result THullModel::EditFrame(core::AppendageIndex i, core::FrameIndex j,
                                   const std::function<bool(core::SectionShape&)>& edit)
{
    return ChangeFrame(i, j, [&](core::SectionShape& s) {
        if (edit(s)) return core::Result::Success();
        return core::Result::Failure("Frame [" + core::IndexText(j) + "] of appendage[" + core::IndexText(i) +
                                     "] was not changed");
    });
}

core::Result THullModel::AddAppendage(const std::string& name)
{
    return Reshape([&](core::Hullform& h) { return h.AddAppendage(name); });
}

core::Result THullModel::AppendFrame(core::AppendageIndex i, const core::Section& frame)
{
    return ChangeAppendage(HullChange::Structure, i, [&](core::Appendage& a) {
        a.AppendFrame(frame);
        return core::Result::Success();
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

void THullModel::Reset(bool unsaved, std::string path)
{
    // The name goes with the hull it names: put back with it when the change is.
    Commit([this, to = std::move(path)]() mutable noexcept { path_.swap(to); });
    selection_ = HullSelection{};
    selection_.Name(hull_);
    modified_ = unsaved;
    replaced_ = true;
    pending_ = pending_ | HullChange::Structure | HullChange::Selection | HullChange::Focus | HullChange::Marks;
}

template <class Make>
auto THullModel::ReplaceModel(Make&& make)
{
    return Change(HullChange::None, [&] { return Restoring(make); });
}

core::Result THullModel::New()
{
    return ReplaceModel([&] {
        std::string none;
        hull_.Clear();
        Reset(false, std::move(none));
        return core::Result::Success();
    });
}

core::Result THullModel::Open(const std::string& path)
{
    return ReplaceModel([&]() -> core::Result {
        std::string name = path;
        BASE_TRY(hull_.OpenHullFile(path));
        Reset(false, std::move(name));
        return core::Result::Success();
    });
}

core::Result THullModel::Save(const std::string& path)
{
    // No view shows the modified flag: a save tells no one.
    try {
        BASE_TRY(hull_.SaveHullFile(path));
    } catch (const std::bad_alloc& e) {
        return core::Result::Failure(e.what());
    }
    modified_ = false;
    return core::Result::Success();
}

core::Result THullModel::SaveAs(const std::string& path)
{
    // The name is made before the file is written: once written, the hull is path's.
    std::string name;
    try {
        name = path;
    } catch (const std::bad_alloc& e) {
        return core::Result::Failure(e.what());
    }
    BASE_TRY(Save(path));
    path_.swap(name);
    return core::Result::Success();
}

core::Result THullModel::Replace(core::Hullform&& read, bool unsaved)
{
    return ReplaceModel([&] {
        std::string none;
        hull_.TakeModel(std::move(read));
        Reset(unsaved, std::move(none));
        return core::Result::Success();
    });
}

void THullModel::FollowSelection(bool structure) noexcept
{
    // Flags and indexes only: nothing here can fail once the hull changed.
    const core::AppendageIndex wasAppendage = selection_.appendage;
    const core::FrameIndex wasFrame = selection_.frame;
    const bool appendageGone = selection_.appendageTag && !hull_.AppendageOf(*selection_.appendageTag);
    selection_.Follow(hull_);
    if (structure) {
        // The points of a frame that was replaced are not the ones the current point named,
        // and frames that came or went carry no marks: the views show the whole hull again.
        selection_.point = core::OffsetIndex{0};
        if (!selection_.marks.empty()) pending_ = pending_ | HullChange::Marks;
        selection_.marks.clear();
        selection_.kept.clear();
        if (selection_.focus != app::Focus::Hull) pending_ = pending_ | HullChange::Focus;
        selection_.focus = app::Focus::Hull;
        // An element that is gone gives way to the one at its place, or the last; the
        // appendage that takes a gone one's place shows from its first frame.
        const unsigned apps = hull_.GetAppendageCount();
        selection_.appendage = std::min(selection_.appendage, core::AppendageIndex{apps > 0 ? apps - 1 : 0});
        if (appendageGone) selection_.frame = core::FrameIndex{0};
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
    Tell(Unnamed(told));
}

void THullModel::Begin()
{
    if (depth_ > 0) {
        ++depth_;
        return;
    }
    // Copied before the count goes up: a copy that fails leaves no change begun.
    before_.emplace(Before{selection_, modified_, path_, pending_, TagsNow()});
    undo_.clear();
    HoldFailures();
    depth_ = 1;
}

void THullModel::ReserveUndo()
{
    // Alone too: a change is put back when its notice cannot be made.
    if (depth_ > 0 && undo_.size() == undo_.capacity()) undo_.reserve(std::max<std::size_t>(8, 2 * undo_.capacity()));
}

void THullModel::KeepUndo(std::function<void()>&& undo) noexcept
{
    // Its room was reserved before the change: the move into it cannot fail.
    if (depth_ > 0) undo_.push_back(std::move(undo));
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
    if (depth_ > 1) {
        --depth_;
        return;
    }
    // What came, went or moved, worked out while the change can still be put back: one that
    // cannot be worked out fails the change.
    const HullChange told = pending_;
    HullNotice notice = Unnamed(told);
    if ((Has(told, HullChange::Structure) || Has(told, HullChange::Values)) && before_ && !replaced_)
        notice = NoticeSince(before_->elements, told);
    // Made: nothing below fails.
    depth_ = 0;
    undo_.clear();
    pending_ = HullChange::None;
    replaced_ = false;
    before_.reset();
    std::vector<std::function<void()>> then;
    then.swap(whenMade_);
    if (told != HullChange::None) Tell(std::move(notice));
    for (const std::function<void()>& f : then) {
        try {
            f();
        } catch (...) {
        }
    }
    // What the change refused is shown once it has ended and its views were told.
    ShowHeldFailures();
}

void THullModel::Abandon() noexcept
{
    if (--depth_ > 0) return;
    // What a change put back refused is not shown: the exception that put it back is.
    DropHeldFailures();
    // Last made, first put back.
    for (auto undo = undo_.rbegin(); undo != undo_.rend(); ++undo) (*undo)();
    undo_.clear();
    whenMade_.clear();
    replaced_ = false;
    if (before_) {
        selection_ = std::move(before_->selection);
        modified_ = before_->modified;
        path_.swap(before_->path);
        pending_ = before_->pending;
        before_.reset();
    }
}

void THullModel::WhenMade(std::function<void()> then)
{
    // Room made while the change can still be put back: one that cannot keep it throws.
    if (depth_ > 0) whenMade_.push_back(std::move(then));
    else then();
}

void THullModel::Tell(HullNotice notice) noexcept
{
    if (telling_) {
        // A view changed something while being told: the views hear of it after this round.
        pending_ = pending_ | notice.what;
        return;
    }
    telling_ = true;
    const base::ScopeExit told([this] { telling_ = false; });
    for (;;) {
        // The change is made whatever a view does: one that fails mends itself (the main
        // window rebuilds it when the loop idles) and the others are told all the same.
        for (const View& v : views_) {
            try {
                v(notice);
            } catch (...) {
            }
        }
        if (pending_ == HullChange::None) break;
        notice = Unnamed(pending_);
        pending_ = HullChange::None;
    }
}

std::vector<THullModel::ElementTags> THullModel::TagsNow() const
{
    std::vector<ElementTags> tags;
    tags.reserve(hull_.GetAppendageCount());
    for (const core::Appendage& a : hull_.Appendages()) {
        ElementTags& t = tags.emplace_back(ElementTags{a.Tag(), {}});
        t.frames.reserve(a.GetFrameCount());
        for (const core::Section& s : a.Frames()) t.frames.push_back(s.Tag());
    }
    return tags;
}

namespace {

// Where each of was stands in now; none for one that is gone.
std::vector<std::optional<std::size_t>> PlacesIn(const std::vector<core::ElementTag>& was,
                                                 const std::vector<core::ElementTag>& now)
{
    std::vector<std::optional<std::size_t>> at(was.size());
    for (std::size_t k = 0; k < was.size(); ++k) {
        const auto found = std::find(now.begin(), now.end(), was[k]);
        if (found != now.end()) at[k] = std::size_t(found - now.begin());
    }
    return at;
}

// Of the elements that stayed (their places before and after, in the order before), those
// that moved: all but a longest run that keeps its order.
std::vector<std::pair<std::size_t, std::size_t>> Moved(const std::vector<std::pair<std::size_t, std::size_t>>& stayed)
{
    // Longest increasing run of the places after, by patience sorting.
    std::vector<std::size_t> tails, tailAt, before(stayed.size());
    for (std::size_t k = 0; k < stayed.size(); ++k) {
        const std::size_t p = std::size_t(
            std::lower_bound(tails.begin(), tails.end(), stayed[k].second) - tails.begin());
        if (p == tails.size()) {
            tails.push_back(stayed[k].second);
            tailAt.push_back(k);
        } else {
            tails[p] = stayed[k].second;
            tailAt[p] = k;
        }
        before[k] = p > 0 ? tailAt[p - 1] : stayed.size();
    }
    std::vector<bool> kept(stayed.size(), false);
    for (std::size_t k = tailAt.empty() ? stayed.size() : tailAt.back(); k < stayed.size(); k = before[k]) kept[k] = true;
    std::vector<std::pair<std::size_t, std::size_t>> moved;
    for (std::size_t k = 0; k < stayed.size(); ++k)
        if (!kept[k]) moved.push_back(stayed[k]);
    return moved;
}

}  // namespace

HullNotice THullModel::NoticeSince(const std::vector<ElementTags>& before, HullChange what) const
{
    HullNotice n = Unnamed(what);
    n.named = true;
    const std::vector<ElementTags> now = TagsNow();
    std::vector<core::ElementTag> was, is;
    for (const ElementTags& t : before) was.push_back(t.appendage);
    for (const ElementTags& t : now) is.push_back(t.appendage);
    const auto appendageAt = PlacesIn(was, is);
    std::vector<bool> stays(now.size(), false);
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (!appendageAt[i]) {
            n.appendagesRemoved.push_back(core::AppendageIndex(unsigned(i)));
            continue;
        }
        const std::size_t at = *appendageAt[i];
        stays[at] = true;
        FramesNotice f;
        f.appendage = core::AppendageIndex(unsigned(at));
        const auto frameAt = PlacesIn(before[i].frames, now[at].frames);
        std::vector<bool> old(now[at].frames.size(), false);
        std::vector<std::pair<std::size_t, std::size_t>> stayed;
        for (std::size_t j = 0; j < frameAt.size(); ++j) {
            if (!frameAt[j]) {
                f.removed.push_back(core::FrameIndex(unsigned(j)));
                continue;
            }
            old[*frameAt[j]] = true;
            stayed.emplace_back(j, *frameAt[j]);
        }
        for (std::size_t j = 0; j < old.size(); ++j)
            if (!old[j]) f.inserted.push_back(core::FrameIndex(unsigned(j)));
        for (const auto& [from, to] : Moved(stayed))
            f.moved.emplace_back(core::FrameIndex(unsigned(from)), core::FrameIndex(unsigned(to)));
        if (!f.inserted.empty() || !f.removed.empty() || !f.moved.empty() || at != i) n.frames.push_back(std::move(f));
    }
    for (std::size_t i = 0; i < now.size(); ++i)
        if (!stays[i]) n.appendagesInserted.push_back(core::AppendageIndex(unsigned(i)));
    return n;
}

namespace {

// For each of after places, the before place it came from: the ones that came (inserted)
// have none, the ones that went (removed) have none after, the moved ones go where they
// are sent and the others keep their order in the places left. None when the lists do not
// fit the counts.
std::optional<std::vector<std::optional<std::size_t>>> SourcesOf(std::size_t before, std::size_t after,
                                                                 const std::vector<std::size_t>& removed,
                                                                 const std::vector<std::size_t>& inserted,
                                                                 const std::vector<std::pair<std::size_t, std::size_t>>& moved)
{
    if (before + inserted.size() != after + removed.size()) return std::nullopt;
    std::vector<bool> gone(before, false), sent(before, false), taken(after, false);
    std::vector<std::optional<std::size_t>> source(after);
    for (std::size_t r : removed) {
        if (r >= before || gone[r]) return std::nullopt;
        gone[r] = true;
    }
    for (std::size_t k : inserted) {
        if (k >= after || taken[k]) return std::nullopt;
        taken[k] = true;
    }
    for (const auto& [from, to] : moved) {
        if (from >= before || to >= after || gone[from] || sent[from] || taken[to]) return std::nullopt;
        sent[from] = taken[to] = true;
        source[to] = from;
    }
    std::size_t place = 0;
    for (std::size_t b = 0; b < before; ++b) {
        if (gone[b] || sent[b]) continue;
        while (place < after && taken[place]) ++place;
        if (place == after) return std::nullopt;
        source[place] = b;
        taken[place++] = true;
    }
    return source;
}

template <class I>
std::vector<std::size_t> Places(const std::vector<I>& indexes)
{
    std::vector<std::size_t> places;
    places.reserve(indexes.size());
    for (I i : indexes) places.push_back(i.value);
    return places;
}

template <class I>
std::optional<std::vector<std::optional<I>>> Typed(std::optional<std::vector<std::optional<std::size_t>>> places)
{
    if (!places) return std::nullopt;
    std::vector<std::optional<I>> typed;
    typed.reserve(places->size());
    for (const std::optional<std::size_t>& p : *places)
        typed.push_back(p ? std::optional<I>(I(unsigned(*p))) : std::nullopt);
    return typed;
}

}  // namespace

std::optional<std::vector<std::optional<core::FrameIndex>>> FramesNotice::Sources(std::size_t before,
                                                                                   std::size_t after) const
{
    std::vector<std::pair<std::size_t, std::size_t>> sent;
    sent.reserve(moved.size());
    for (const auto& [from, to] : moved) sent.emplace_back(from.value, to.value);
    return Typed<core::FrameIndex>(SourcesOf(before, after, Places(removed), Places(inserted), sent));
}

std::optional<std::vector<std::optional<core::AppendageIndex>>> HullNotice::AppendageSources(std::size_t before,
                                                                                             std::size_t after) const
{
    return Typed<core::AppendageIndex>(
        SourcesOf(before, after, Places(appendagesRemoved), Places(appendagesInserted), {}));
}

const FramesNotice* HullNotice::FramesOf(core::AppendageIndex i) const
{
    for (const FramesNotice& f : frames)
        if (f.appendage == i) return &f;
    return nullptr;
}

}  // namespace app
