// References between chart objects that let go when the object goes, and names in streams.
#include "widgets/chart/ChartReferences.h"

#include <algorithm>

#include "base/StrUtils.h"
#include "platform/Streaming.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartSeries.h"

namespace chart {

// Keeps a list of pairs: the component whose removal gets announced, and the object the holder
// knows, which differ for an axis. Add records a pair and subscribes through Refer, Unwatch undoes
// both, and Notification turns a removal into onFreed_ calls. The naming functions run the
// reader's own lookup before a name is written, so a name that would find nothing, or something
// else, raises EWriteError.
TChartReferences::TChartReferences(TFreed onFreed) : TComponent(nullptr), onFreed_(std::move(onFreed)) {}

TChartReferences::~TChartReferences()
{
    // Let go quietly: the watched objects need not hear that this goes.
    for (const TWatched& w : watched_) Refer(w.notifier, nullptr);
}

void TChartReferences::Add(platform::TComponent* notifier, const void* object)
{
    // An object has at most one entry, which is why Unwatch can stop at the first match.
    if (!notifier || Watches(object)) return;
    watched_.push_back({notifier, object});
    Refer(nullptr, notifier);
}

void TChartReferences::Watch(platform::TComponent* c) { Add(c, c); }
void TChartReferences::Watch(TChartSeries* s) { Add(s, s); }

void TChartReferences::Watch(TChartAxis* a)
{
    // Null must be caught here, because a is dereferenced to reach its notifier before Add could
    // test anything.
    if (a) Add(&a->FreeNotifier(), a);
}

void TChartReferences::Unwatch(const void* object)
{
    const auto it = std::find_if(watched_.begin(), watched_.end(), [object](const TWatched& w) { return w.object == object; });
    if (it == watched_.end()) return;
    // Copied out first, since the erase invalidates the iterator.
    platform::TComponent* notifier = it->notifier;
    watched_.erase(it);
    Refer(notifier, nullptr);
}

bool TChartReferences::Watches(const void* object) const
{
    return std::any_of(watched_.begin(), watched_.end(), [object](const TWatched& w) { return w.object == object; });
}

void TChartReferences::Notification(platform::TComponent* c, TOperation op)
{
    TComponent::Notification(c, op);
    if (op != opRemove) return;
    // Gathered first and reported after the erase, so a callback may call Watch or Unwatch without
    // disturbing a running pass, and Watches already answers false for the object.
    std::vector<const void*> freed;
    std::erase_if(watched_, [&](const TWatched& w) {
        if (w.notifier != c) return false;
        freed.push_back(w.object);
        return true;
    });
    for (const void* o : freed)
        if (onFreed_) onFreed_(o);
}

// ---------------------------------------------------------------- names in streams

TChartSeries* FindSeriesByName(const std::vector<TChartSeries*>& list, const std::string& name)
{
    // Without this an empty name would match the first unnamed series.
    if (name.empty()) return nullptr;
    for (TChartSeries* s : list)
        if (base::SameText(s->Name(), name)) return s;
    return nullptr;
}

namespace {

[[noreturn]] void Unnameable(const std::string& property, const std::string& why)
{
    throw platform::EWriteError("Property " + property + " cannot be written: " + why);
}

}  // namespace

std::string NameThatFinds(const std::vector<TChartSeries*>& list, const TChartSeries& s, const std::string& property)
{
    const std::string& name = s.Name();
    if (name.empty()) Unnameable(property, "its series has no name");
    const TChartSeries* found = FindSeriesByName(list, name);
    if (!found) Unnameable(property, "\"" + name + "\" is not a series of the chart");
    // With "Sales" and then "SALES" in the list, looking up the second finds the first, so writing
    // it is refused.
    if (found != &s) Unnameable(property, "\"" + name + "\" would read back as another series");
    return name;
}

std::string NameThatFinds(const platform::TComponent* owner, const platform::TComponent& c, const std::string& property)
{
    const std::string& name = c.Name();
    if (name.empty()) Unnameable(property, "the component has no name");
    // A null owner ends in the same error as a failed lookup.
    const platform::TComponent* found = owner ? owner->FindComponent(name) : nullptr;
    if (!found) Unnameable(property, "\"" + name + "\" is not a component of the series' owner");
    if (found != &c) Unnameable(property, "\"" + name + "\" would read back as another component");
    return name;
}

bool BeingWritten(const platform::TComponent* c) { return c && (c->ComponentState() & platform::TComponent::csWriting); }

}  // namespace chart
