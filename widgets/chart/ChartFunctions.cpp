// Calculated series: the data-source links of a series, the period logic of functions,
// and loading sources.
#include "widgets/chart/ChartFunctions.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartAxisPanel.h"
#include "widgets/chart/ChartConst.h"
#include "widgets/chart/ChartProcs.h"
#include "widgets/chart/ChartSeries.h"
#include "widgets/chart/ChartSeriesStream.h"

namespace chart {

namespace {

// Compared with the span divided by the period, and exactly this many still runs: a span of
// 2,000,000 with period 1 gives nothing, one of 1,000,000 is calculated.
constexpr double kMaxRanges = 1e6;

int RoundEven(double v) { return ChartRound(v); }

}  // namespace

// Walks the sources without recursion, each series once, so a long or looping chain
// costs what it holds.
bool FeedsInto(const TChartSeries* target, platform::TComponent* from)
{
    // The vector serves as a stack. The start is tested like any other entry, so a series feeds
    // into itself, and a null start gives false.
    std::vector<platform::TComponent*> todo{from};
    std::vector<const TChartSeries*> seen;
    while (!todo.empty()) {
        auto* s = dynamic_cast<TChartSeries*>(todo.back());
        todo.pop_back();
        // Null entries and components that are not series end their branch here; a series met
        // before is skipped, which is what stops a loop.
        if (!s || std::find(seen.begin(), seen.end(), s) != seen.end()) continue;
        if (s == target) return true;
        seen.push_back(s);
        for (platform::TComponent* c : s->DataSources()) todo.push_back(c);
    }
    return false;
}

// ---------------------------------------------------------------- the chart's side

bool TCustomAxisPanel::IsValidDataSource(TChartSeries* series, platform::TComponent* c)
{
    // A series can't be its own source; for another series the function of the reading series
    // decides. Null fails both casts and is refused.
    if (auto* s = dynamic_cast<TChartSeries*>(c)) return s != series && series->IsValidSeriesSource(*s);
    if (auto* src = dynamic_cast<TChartSeriesSource*>(c)) return src->Available(this);
    return false;
}

// Walks the sources without recursion (see FeedsInto), so a long chain costs what it holds.
void TCustomAxisPanel::CheckOtherSeries(TChartSeries* dest, TChartSeries* source)
{
    // If B already reads A, making A read B walks from B to A, finds the destination and throws
    // before any link is made.
    if (source && FeedsInto(dest, source)) throw ChartException(ChartMsg_CircularSeries);
}

void TCustomAxisPanel::RemovedDataSource(TChartSeries* series, platform::TComponent* c)
{
    // The source is detached only while it still names this series, so one that has moved to
    // another series keeps its new link.
    if (auto* src = dynamic_cast<TChartSeriesSource*>(c); src && src->Series() == series) src->SetSeries(nullptr);
}

// ---------------------------------------------------------------- data sources of a series

void TChartSeries::SetDataSource(platform::TComponent* c)
{
    if (!c) ClearDataSources();
    else InternalSetDataSource(c, true);
}

bool TChartSeries::IsValidSeriesSource(const TChartSeries& s) const { return !function_ || function_->IsValidSource(s); }

int TChartSeries::InternalSetDataSource(platform::TComponent* c, bool replace)
{
    if (!parentChart_) throw ChartException(ChartMsg_SeriesSetDataSource);
    if (!parentChart_->IsValidDataSource(this, c))
        throw ChartException(ChartFormat(ChartMsg_SeriesInvDataSource, c ? c->Name().c_str() : ""));
    // A source already listed is left in place even when replace is set: with A and B listed,
    // SetDataSource(B) keeps both. This return also ends the call back that SetSeries may make
    // while a source is being added.
    if (dataSources_.IndexOf(c) >= 0) return -1;
    if (auto* series = dynamic_cast<TChartSeries*>(c)) parentChart_->CheckOtherSeries(this, series);
    // The checks that throw all come before this line, so a refused source leaves the existing
    // list untouched.
    if (replace) ClearDataSources();
    const int index = InternalAddDataSource(c);
    CheckDataSource();
    return index;
}

int TChartSeries::InternalAddDataSource(platform::TComponent* c)
{
    if (!c) return -1;
    // The source enters the list before it is told of the series, because SetSeries can call
    // SetDataSource in return and must find itself listed. OwnData then goes false, which lets
    // Delete and Clear discard the points later.
    const int index = dataSources_.InheritedAdd(c);
    OwnData = false;
    if (auto* s = dynamic_cast<TChartSeries*>(c)) s->AddLinkedSeries(this);
    else if (auto* src = dynamic_cast<TChartSeriesSource*>(c); src && src->Series() != this) src->SetSeries(this);
    return index;
}

void TChartSeries::InternalRemoveDataSource(platform::TComponent* c)
{
    if (Destroying()) return;
    if (auto* s = dynamic_cast<TChartSeries*>(c)) s->RemoveLinkedSeries(this);
    if (parentChart_ && c) parentChart_->RemovedDataSource(this, c);
    CheckDataSource();
}

// LinkedSeries is the reverse of dataSources_: a source series holds the series that read from it,
// with no duplicates.
void TChartSeries::AddLinkedSeries(TChartSeries* s)
{
    if (std::find(LinkedSeries.begin(), LinkedSeries.end(), s) == LinkedSeries.end()) LinkedSeries.push_back(s);
}

void TChartSeries::RemoveLinkedSeries(TChartSeries* s) { std::erase(LinkedSeries, s); }

// Takes this series out of the lists held by its sources; its own LinkedSeries stays as it is. It
// reads dataSources_, so it must run before that list is emptied.
void TChartSeries::RemoveAllLinkedSeries()
{
    for (platform::TComponent* c : dataSources_)
        if (auto* s = dynamic_cast<TChartSeries*>(c)) s->RemoveLinkedSeries(this);
}

// ---------------------------------------------------------------- the list of sources

TDataSourcesList::TDataSourcesList(TChartSeries* series)
    : series_(series), watch_([this](const void* freed) {
          for (int i = 0; i < Count(); ++i)
              if (Get(i) == freed) {
                  // Delete may empty the whole list, so the loop must not go on after it.
                  Delete(i);
                  return;
              }
      })
{
}

int TDataSourcesList::IndexOf(const platform::TComponent* c) const
{
    auto it = std::find(begin(), end(), c);
    return it == end() ? -1 : int(it - begin());
}

// Goes through the checks of the series and yields -1 for a source already present. InheritedAdd
// below is the bare append without them.
int TDataSourcesList::Add(platform::TComponent* c) { return series_->InternalSetDataSource(c, false); }

int TDataSourcesList::InheritedAdd(platform::TComponent* c)
{
    push_back(c);
    watch_.Watch(c);
    return Count() - 1;
}

void TDataSourcesList::InheritedClear()
{
    for (platform::TComponent* c : *this) watch_.Unwatch(c);
    clear();
}

void TDataSourcesList::Left(const platform::TComponent* c)
{
    // InheritedAdd doesn't refuse duplicates, so the watch stays while another entry for the same
    // component remains.
    if (IndexOf(c) < 0) watch_.Unwatch(c);
}

void TDataSourcesList::Remove(platform::TComponent* c)
{
    const int i = IndexOf(c);
    if (i >= 0) Delete(i);
}

void TDataSourcesList::Delete(int i)
{
    platform::TComponent* c = Get(i);
    // The entry goes before the series is informed, since that can lead to SetSeries(nullptr),
    // which calls SetDataSource(nullptr) if the series still names the source.
    erase(begin() + i);
    Left(c);
    // Without its first source the series keeps none of the others, nor the points they gave.
    if (i == 0 && !empty()) Clear();
    else if (i == 0 && !series_->OwnData) series_->Clear();
    // With sources A, B and C, removing A has by now dropped B and C too, and A itself is unlinked
    // here. Removing B keeps A and C, and the CheckDataSource inside this call refills the points
    // from what is left.
    series_->InternalRemoveDataSource(c);
}

void TDataSourcesList::Clear()
{
    if (empty()) return;
    series_->RemoveAllLinkedSeries();
    // A copy is walked below because RemovedDataSource can call back into the series, which by
    // then must see an empty list.
    std::vector<platform::TComponent*> old(begin(), end());
    InheritedClear();
    if (TCustomAxisPanel* chart = series_->ParentChart())
        for (auto it = old.rbegin(); it != old.rend(); ++it) chart->RemovedDataSource(series_, *it);
    if (!series_->OwnData) series_->Clear();
}

void TChartSeries::SetColorSource(const std::string& name)
{
    if (colorSource_ == name) return;
    colorSource_ = name;
    CheckDataSource();
}

void TChartSeries::SetLabelsSource(const std::string& name)
{
    if (xLabelsSource_ == name) return;
    xLabelsSource_ = name;
    CheckDataSource();
}

void TChartSeries::CheckDataSource()
{
    // Refills the points, trying in turn the data source, a function that needs none, and sample
    // values for an empty series. Nothing happens during an update or without a chart.
    if (updateCount_ > 0 || !parentChart_) return;
    if (platform::TComponent* c = GetDataSource()) {
        if (auto* s = dynamic_cast<TChartSeries*>(c)) AddValues(*s);
        else if (auto* src = dynamic_cast<TChartSeriesSource*>(c)) src->Refresh();
    } else if (function_ && function_->ComputesWithoutSource) {
        BeginUpdate();
        Clear();
        // TChartFunction::AddPoints returns at once for a null source, so a class that sets
        // ComputesWithoutSource must override it.
        function_->AddPoints(nullptr);
        EndUpdate();
    } else if (Count() == 0 && !OwnData && CanAddRandomPoints()) {
        FillSampleValues(NumSampleValues());
    }
}

void TChartSeries::SetFunction(TChartFunction* f)
{
    if (f == function_) return;
    TChartFunction* old = function_;
    // The series owns its function. The new pointer is stored before the old function is deleted,
    // and ForgetParent keeps the old destructor from calling ReleaseFunction on this series.
    function_ = f;
    if (old) {
        old->ForgetParent();
        delete old;
    }
    // SetParentSeries calls SetFunction back with the same function, which returns at the first
    // test. Both sides store their pointer before calling the other, and that ends the exchange.
    if (f && f->ParentSeries() != this) f->SetParentSeries(this);
    CheckDataSource();
}

// ---------------------------------------------------------------- functions

TChartFunction::TChartFunction(platform::TComponent* owner) : TComponent(owner) {}

TChartFunction::~TChartFunction()
{
    if (parent_) {
        TChartSeries* p = parent_;
        parent_ = nullptr;
        if (p->SeriesFunction() == this) p->ReleaseFunction();
    }
}

// Copies the period settings straight into the fields, with no check and no recalculation. The
// parent and startPeriod_ stay those of the target.
void TChartFunction::Assign(const platform::TPersistent& source)
{
    if (auto* f = dynamic_cast<const TChartFunction*>(&source)) {
        period_ = f->period_;
        periodStyle_ = f->periodStyle_;
        periodAlign_ = f->periodAlign_;
        return;
    }
    TComponent::Assign(source);
}

// Zero passes for both styles and means all points together. A period of 0.3 is a valid width for
// psRange but is refused for psNumPoints.
void TChartFunction::CheckPeriod(double v, TFunctionPeriodStyle style) const
{
    // NaN and infinite periods give no group size or range end either.
    if (!(v >= 0) || !std::isfinite(v)) throw ChartException(ChartMsg_FunctionPeriod);
    // A group of round(v) = 0 points would never move on.
    if (v > 0 && v < 0.5 && style == psNumPoints) throw ChartException(ChartMsg_FunctionPeriodNoPoints);
}

void TChartFunction::SetPeriod(double v)
{
    CheckPeriod(v, periodStyle_);
    if (v == period_) return;
    period_ = v;
    ReCalculate();
}

void TChartFunction::SetPeriodStyle(TFunctionPeriodStyle v)
{
    if (v == periodStyle_) return;
    // The present period is tested against the new style before anything is stored. To go from
    // ranges of 0.3 to groups of 5 points, set the period first.
    CheckPeriod(period_, v);
    periodStyle_ = v;
    ReCalculate();
}

void TChartFunction::SetPeriodAlign(TFunctionPeriodAlign v)
{
    if (v == periodAlign_) return;
    periodAlign_ = v;
    ReCalculate();
}

// ---------------------------------------------------------------- the component stream

platform::TComponent* TChartFunction::GetParentComponent() const { return parent_; }

void TChartFunction::SetParentComponent(platform::TComponent* Parent)
{
    if (auto* s = dynamic_cast<TChartSeries*>(Parent)) SetParentSeries(s);
}

void TChartFunction::GetPublished(platform::TPropertyList& L)
{
    TComponent::GetPublished(L);
    // The stream writes the fields directly, so half-read settings trigger neither a recalculation
    // nor a clash between period and style; Loaded checks the pair at the end.
    L.Enumeration("PeriodAlign", {"paFirst", "paCenter", "paLast"}, [this] { return int(periodAlign_); },
                  [this](int v) { periodAlign_ = TFunctionPeriodAlign(v); })
        .SetDefault(paCenter);
    L.Enumeration("PeriodStyle", {"psNumPoints", "psRange"}, [this] { return int(periodStyle_); },
                  [this](int v) { periodStyle_ = TFunctionPeriodStyle(v); })
        .SetDefault(psNumPoints);
}

void TChartFunction::DefineProperties(platform::TFiler* Filer)
{
    TComponent::DefineProperties(Filer);
    // A period equal to startPeriod_ is left out, and reading then keeps the constructor's value.
    // A moving function thus omits 1 but writes 0.
    Filer->DefineProperty(
        "Period",
        [this](platform::TReader& r) {
            const double v = r.ReadFloat();
            if (!(v >= 0) || !std::isfinite(v)) throw platform::EReadError("Invalid property value");
            period_ = v;
        },
        [this](platform::TWriter& w) { w.WriteFloat(period_); }, period_ != startPeriod_);
}

void TChartFunction::Loaded()
{
    TComponent::Loaded();
    CheckPeriod(period_, periodStyle_);
}

namespace {

// The function classes a stream may hold.
struct RegisterFunctions {
    // Runs during static initialization, when registerFunctions is constructed.
    RegisterFunctions()
    {
        platform::RegisterClass("TChartFunction", [](platform::TComponent* owner) -> platform::TComponent* {
            return new TChartFunction(owner);
        });
        platform::RegisterClass("TChartMovingFunction", [](platform::TComponent* owner) -> platform::TComponent* {
            return new TChartMovingFunction(owner);
        });
    }
} registerFunctions;

}  // namespace

void TChartFunction::SetParentSeries(TChartSeries* s)
{
    if (s == parent_) return;
    TChartSeries* old = parent_;
    parent_ = s;
    if (old && old->SeriesFunction() == this) old->ReleaseFunction();
    if (s) s->SetFunction(this);
}

void TChartFunction::EndUpdate()
{
    // Updating is a flag, not a count: one EndUpdate ends any number of BeginUpdate calls, and a
    // further one does nothing.
    if (!updating_) return;
    updating_ = false;
    ReCalculate();
}

void TChartFunction::ReCalculate()
{
    if (!updating_ && parent_) parent_->CheckDataSource();
}

TChartValueList& TChartFunction::ValueList(TChartSeries& source)
{
    // Needs a parent, whose ValueSource names the list to read. An empty name, or one the source
    // doesn't have, falls back to the mandatory values.
    const std::string& name = parent_->MandatoryValues().ValueSource();
    if (!name.empty())
        if (TChartValueList* l = source.GetYValueList(name)) return *l;
    return source.MandatoryValues();
}

void TChartFunction::AddFunctionXY(bool sourceVertical, double value, double position)
{
    if (sourceVertical) parent_->AddXY(position, value);
    else parent_->AddXY(value, position);
}

void TChartFunction::CalculatePeriod(TChartSeries& source, double position, int first, int last)
{
    AddFunctionXY(source.ValuesVertical(), Calculate(source, first, last), position);
}

void TChartFunction::CalculateAllPoints(TChartSeries& source, TChartValueList& list)
{
    const double v = Calculate(source, -1, -1);
    // With positions from 2 to 10 and a Range of 8, mid is 6. The two-point form below repeats the
    // value at 2 and 10, giving a level line across the source.
    const double lo = list.MinValue(), mid = lo + list.Range() * 0.5;
    if (!parent_->FunctionResultAsPoint) {
        AddFunctionXY(source.ValuesVertical(), v, lo);
        AddFunctionXY(source.ValuesVertical(), v, list.MaxValue());
    } else if (parent_->ValuesVertical()) {
        AddFunctionXY(source.ValuesVertical(), v, mid);
    } else if (source.ValuesVertical()) {
        // For a horizontal parent these two branches pass the coordinates in the reverse of the
        // order AddFunctionXY would use for the same source.
        parent_->AddXY(v, mid);
    } else {
        parent_->AddXY(mid, v);
    }
}

void TChartFunction::CalculateByPeriod(TChartSeries& source, TChartValueList& list)
{
    const int n = source.Count();
    const bool byPoints = periodStyle_ == psNumPoints;
    const int group = RoundEven(period_);
    // Tested again here because InternalSetPeriod and Assign store a period without CheckPeriod,
    // and a group below one point would never advance.
    if (byPoints && group < 1) return;
    if (!byPoints && !(period_ > 0)) return;
    // Ranges so short that their count explodes (most of them empty) give nothing.
    if (!byPoints && (list.MaxValue() - list[0]) / period_ > kMaxRanges) return;
    TChartAxis* axis = parent_->ActiveHorizAxis();
    const TDateTimeStep step = FindDateTimeStep(period_);
    int f = 0;
    // Reads the first position, so the source must hold a point; AddPoints makes sure of that. The
    // ranges below also expect positions in ascending order.
    double t = list[0];
    while (f <= n - 1) {
        int l;
        double start, end;
        if (byPoints) {
            // With 7 points and a period of 3 the groups are 0..2 and 3..5. The next would end at
            // 8, past the last point, so it gives no result and the loop ends. The 0 used as its
            // end is never turned into a position.
            l = group + f - 1;
            start = list[f];
            end = l < n ? list[l] : 0;
        } else {
            start = t;
            const double before = t;
            if (axis && list.DateTime()) axis->IncDecDateTime(true, t, period_, step);
            else t += period_;
            // A period too small to move the range on ends the calculation.
            if (!(t > before)) return;
            // Ends a thousandth of the period early, so paLast doesn't land on the start of the
            // next range. For 0 to 10 the end is 9.99 and the centre 4.995.
            end = t - 0.001 * period_;
            l = f;
            while (l < n - 1 && list[l + 1] < t) ++l;
        }
        // With a period of 10 and points at 0, 4 and 25, the range from 10 to 20 is empty. It adds
        // a 0, and f stays on the point at 25 until the range from 20 to 30 takes it.
        const bool holdsPoint = byPoints || list[f] < t;
        if (l < n) {
            const double position = periodAlign_ == paFirst ? start : periodAlign_ == paLast ? end : (start + end) / 2;
            if (holdsPoint) CalculatePeriod(source, position, f, l);
            else AddFunctionXY(source.ValuesVertical(), 0, position);
        }
        if (holdsPoint) f = l + 1;
    }
}

void TChartFunction::DoCalculation(TChartSeries& source, TChartValueList& list)
{
    if (period_ != 0) CalculateByPeriod(source, list);
    else CalculateAllPoints(source, list);
}

void TChartFunction::PrepareForGallery(TCustomAxisPanel& chart)
{
    for (TChartSeries* s : chart.SeriesList()) s->PrepareForGallery(true);
}

void TChartFunction::AddPoints(TChartSeries* source)
{
    if (updating_ || !source || !parent_) return;
    const auto& sources = parent_->DataSources();
    if (sources.size() > 1) {
        TChartSeries* s = source;
        // The longest source sets the number of results and supplies positions and labels; on a
        // tie the one found earlier stays.
        for (platform::TComponent* c : sources)
            if (auto* cs = dynamic_cast<TChartSeries*>(c); cs && cs->Count() > s->Count()) s = cs;
        for (int a = 0; a < s->Count(); ++a) {
            double x = s->NotMandatoryValues()[a];
            // The index can lie beyond the shorter sources: with 3 and 5 points it runs to 4. An
            // override of CalculateMany must check each source's count.
            double y = CalculateMany(sources, a);
            if (!s->ValuesVertical()) std::swap(x, y);
            parent_->AddXY(x, y, s->GetXLabel(a));
        }
    } else if (source->Count() > 0) {
        DoCalculation(*source, source->NotMandatoryValues());
    }
}

TChartMovingFunction::TChartMovingFunction(platform::TComponent* owner) : TChartFunction(owner)
{
    // Both are set so that the starting period of 1 counts as the default when streaming.
    period_ = startPeriod_ = 1;
}

void TChartMovingFunction::DoCalculation(TChartSeries& source, TChartValueList& list)
{
    const int p = RoundEven(period_);
    if (p < 1) return;
    // With 5 points and a period of 3 the windows are 0..2, 1..3 and 2..4, so three results
    // appear, each at the last position of its window. Style and alignment play no part, and a
    // period of 0 gives nothing here.
    for (int i = p - 1; i < source.Count(); ++i)
        AddFunctionXY(source.ValuesVertical(), Calculate(source, i - p + 1, i), list[i]);
}

// ---------------------------------------------------------------- loading sources

TChartSeriesSource::~TChartSeriesSource()
{
    Close();
    if (series_) {
        TChartSeries* s = series_;
        // Cleared before the series drops the source, so that RemovedDataSource no longer sees a
        // match and doesn't call SetSeries on an object being destroyed.
        series_ = nullptr;
        Refer(s, nullptr);
        s->RemoveDataSource(this);
    }
}

void TChartSeriesSource::SetActive(bool v)
{
    if (v == active_) return;
    if (series_) {
        if (v && !Loading) Load();
        else if (!v && !Destroying() && !series_->Destroying()) series_->Clear();
    }
    // Set after Load, so a Refresh during the first load does nothing, and an exception from Load
    // leaves the source inactive.
    active_ = v;
}

void TChartSeriesSource::Close()
{
    // While loading or being destroyed, the source drops the flag without clearing the series'
    // points.
    if (!Loading && !Destroying()) SetActive(false);
    else active_ = false;
}

void TChartSeriesSource::Refresh()
{
    if (active_ && !Loading) Load();
}

void TChartSeriesSource::Loaded()
{
    TComponent::Loaded();
    Refresh();
}

bool TChartSeriesSource::HasSeries(const TChartSeries& s) const
{
    const platform::TComponent* c = s.GetDataSource();
    // Compares exact classes, not objects: another source of the same class counts, one of a
    // derived class doesn't.
    return c && typeid(*c) == typeid(*this);
}

void TChartSeriesSource::SetSeries(TChartSeries* s)
{
    if (s == series_) return;
    // Closes while series_ still names the old series, so that its points are the ones cleared.
    // The source stays inactive afterwards and needs Open to load into the new series.
    Close();
    TChartSeries* old = series_;
    Refer(old, s);
    series_ = s;
    if (s) {
        if (s->GetDataSource() != this) s->SetDataSource(this);
    } else if (old && old->GetDataSource() == this) {
        old->SetDataSource(nullptr);
    }
}

void TChartSeriesSource::Notification(platform::TComponent* c, TOperation op)
{
    TComponent::Notification(c, op);
    // The series is going away, so the fields are reset directly; SetActive(false) would work on
    // its points.
    if (op == opRemove && c == series_) {
        series_ = nullptr;
        active_ = false;
    }
}

std::vector<TChartSourceClass>& ChartSources()
{
    // Built on the first call, so static initializers elsewhere can add to it whatever their
    // order.
    static std::vector<TChartSourceClass> sources;
    return sources;
}

}  // namespace chart
