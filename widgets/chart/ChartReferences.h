#pragma once
// References between chart objects: each lets go when the object it points at is freed, by
// the platform's free notification, inside one chart and across charts. A part holding
// references watches them through a TChartReferences of its own (a component of no owner, so
// that no other link between the same two components can end its watch); an axis, which is no
// component, is watched through the notifier component it frees first when it goes. The same
// file holds the one rule by which a stream names a series.
#include <functional>
#include <string>
#include <vector>

#include "platform/Classes.h"

namespace chart {

class TChartAxis;
class TChartSeries;

class TChartReferences : public platform::TComponent {
public:
    // Called with the object as it was watched (the series, the axis, the component).
    using TFreed = std::function<void(const void* object)>;
    explicit TChartReferences(TFreed onFreed);
    ~TChartReferences() override;
    // Watching an object twice watches it once; the holder lets go once no field of its own
    // points at the object any more.
    void Watch(platform::TComponent* c);
    void Watch(TChartSeries* s);
    void Watch(TChartAxis* a);
    void Unwatch(const void* object);
    bool Watches(const void* object) const;
    void Notification(platform::TComponent* c, TOperation op) override;

private:
    struct TWatched {
        platform::TComponent* notifier;
        const void* object;
    };
    void Add(platform::TComponent* notifier, const void* object);
    TFreed onFreed_;
    std::vector<TWatched> watched_;
};

// A series by its name in a list, by the rule a stream reads names with: the first whose name
// matches, ignoring case, as the platform finds a component (none for an empty name).
TChartSeries* FindSeriesByName(const std::vector<TChartSeries*>& list, const std::string& name);
// The name that finds s again in the list by that rule; EWriteError, naming the property,
// where none does (no name, not in the list, or another series found first).
std::string NameThatFinds(const std::vector<TChartSeries*>& list, const TChartSeries& s, const std::string& property);
// The same for a component found among its owner's components.
std::string NameThatFinds(const platform::TComponent* owner, const platform::TComponent& c, const std::string& property);
// Whether a stream is being written of the component (or of the chart it belongs to).
bool BeingWritten(const platform::TComponent* c);

}  // namespace chart
