#pragma once
// Lists of series and named groups of series that are shown and hidden together.
#include <memory>
#include <string>
#include <vector>

#include "base/Checked.h"
#include "widgets/chart/ChartReferences.h"

namespace chart {

class TChartSeries;
class TCustomAxisPanel;

// A list of series of any chart; a series freed leaves it.
class TCustomSeriesList {
public:
    explicit TCustomSeriesList(TCustomAxisPanel* owner = nullptr);
    TChartSeries* Get(int i) const { return base::CheckedAt(items_, i); }
    void Put(int i, TChartSeries* s);
    int Count() const { return int(items_.size()); }
    void Add(TChartSeries* s);
    void Remove(TChartSeries* s);
    bool Contains(const TChartSeries* s) const;
    void Clear();
    void ClearValues();
    void FillSampleValues(int n);
    TCustomAxisPanel* Owner() const { return owner_; }

protected:
    std::vector<TChartSeries*> items_;

private:
    TCustomAxisPanel* owner_;
    TChartReferences watch_;
};

enum TSeriesGroupActive { gaYes, gaNo, gaSome };

class TSeriesGroup {
public:
    explicit TSeriesGroup(TCustomAxisPanel* chart) : series_(chart) {}
    std::string Name;
    TCustomSeriesList& Series() { return series_; }
    void SetSeries(const TCustomSeriesList& list);
    void Add(TChartSeries* s) { series_.Add(s); }
    TSeriesGroupActive GetActive() const;
    void SetActive(TSeriesGroupActive v);
    void Show() { SetActive(gaYes); }
    void Hide() { SetActive(gaNo); }
    // Names of the series a stream gave, until the chart has read its series.
    std::vector<std::string> PendingSeries;

private:
    TCustomSeriesList series_;
};

class TSeriesGroups {
public:
    explicit TSeriesGroups(TCustomAxisPanel* chart) : chart_(chart) {}
    TCustomAxisPanel* Chart() const { return chart_; }
    int Count() const { return int(items_.size()); }
    TSeriesGroup& Items(int i) const { return *base::CheckedAt(items_, i); }
    TSeriesGroup& Add();
    void Clear() { items_.clear(); }
    // Takes a series that leaves the chart out of every group.
    void Remove(TChartSeries* s);
    // The index of the first group holding the series, or -1.
    int Contains(const TChartSeries* s) const;

private:
    TCustomAxisPanel* chart_;
    std::vector<std::unique_ptr<TSeriesGroup>> items_;
};

class TChartSeriesList : public TCustomSeriesList {
public:
    explicit TChartSeriesList(TCustomAxisPanel* owner = nullptr) : TCustomSeriesList(owner), groups_(owner) {}
    TSeriesGroups& Groups() { return groups_; }
    bool AllActive() const;
    void SetAllActive(bool v);
    TSeriesGroup& AddGroup(const std::string& name);

private:
    TSeriesGroups groups_;
};

}  // namespace chart
