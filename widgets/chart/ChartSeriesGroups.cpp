// Series lists and groups.
#include "widgets/chart/ChartSeriesGroups.h"

#include <algorithm>

#include "widgets/chart/ChartSeries.h"

namespace chart {

// Keeps lists of series, which it does not own, and groups that show or hide their series
// together. A list pairs its items with a watch, and the callback set here erases a series once it
// is freed, so a change to the items has to keep the watch in step. Groups work through such a
// list, and TChartSeriesList adds named groups to it.
TCustomSeriesList::TCustomSeriesList(TCustomAxisPanel* owner)
    : owner_(owner), watch_([this](const void* s) { std::erase(items_, s); })
{
}

void TCustomSeriesList::Put(int i, TChartSeries* s)
{
    TChartSeries* const old = base::CheckedAt(items_, i);
    items_[std::size_t(i)] = s;
    watch_.Watch(s);
    // The list may hold a series twice, and old may be s itself, so the watch on old ends only
    // once no slot holds it.
    if (!Contains(old)) watch_.Unwatch(old);
}

void TCustomSeriesList::Add(TChartSeries* s)
{
    items_.push_back(s);
    watch_.Watch(s);
}

void TCustomSeriesList::Remove(TChartSeries* s)
{
    std::erase(items_, s);
    watch_.Unwatch(s);
}

void TCustomSeriesList::Clear()
{
    for (TChartSeries* s : items_) watch_.Unwatch(s);
    items_.clear();
}

bool TCustomSeriesList::Contains(const TChartSeries* s) const
{
    return std::find(items_.begin(), items_.end(), s) != items_.end();
}

void TCustomSeriesList::ClearValues()
{
    for (TChartSeries* s : items_) s->Clear();
}

void TCustomSeriesList::FillSampleValues(int n)
{
    for (TChartSeries* s : items_) s->FillSampleValues(n);
}

void TSeriesGroup::SetSeries(const TCustomSeriesList& list)
{
    series_.Clear();
    for (int i = 0; i < list.Count(); ++i) series_.Add(list.Get(i));
}

TSeriesGroupActive TSeriesGroup::GetActive() const
{
    int active = 0;
    for (int i = 0; i < series_.Count(); ++i) active += series_.Get(i)->Active() ? 1 : 0;
    // An empty group counts as gaYes, since 0 equals 0; two active of three give gaSome.
    if (active == series_.Count()) return gaYes;
    return active == 0 ? gaNo : gaSome;
}

void TSeriesGroup::SetActive(TSeriesGroupActive v)
{
    if (v == gaSome || v == GetActive()) return;
    for (int i = 0; i < series_.Count(); ++i) series_.Get(i)->SetActive(v == gaYes);
}

TSeriesGroup& TSeriesGroups::Add()
{
    // Groups sit behind pointers, so the returned reference still holds when a later addition
    // moves the vector's storage.
    items_.push_back(std::make_unique<TSeriesGroup>(chart_));
    return *items_.back();
}

void TSeriesGroups::Remove(TChartSeries* s)
{
    for (auto& g : items_) g->Series().Remove(s);
}

int TSeriesGroups::Contains(const TChartSeries* s) const
{
    for (int i = 0; i < Count(); ++i)
        if (items_[std::size_t(i)]->Series().Contains(s)) return i;
    return -1;
}

bool TChartSeriesList::AllActive() const
{
    return std::all_of(items_.begin(), items_.end(), [](TChartSeries* s) { return s->Active(); });
}

void TChartSeriesList::SetAllActive(bool v)
{
    for (TChartSeries* s : items_) s->SetActive(v);
}

TSeriesGroup& TChartSeriesList::AddGroup(const std::string& name)
{
    TSeriesGroup& g = groups_.Add();
    g.Name = name;
    return g;
}

}  // namespace chart
