#pragma once
// A chart list probed at an index, in a child process of its own (InChild): the list's
// count, its entries as addresses, and the call at the index. Charts and lists a probe makes
// live as long as the child.
#include <climits>
#include <exception>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ChartOnHost.h"
#include "base/Exception.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartPanel.h"
#include "widgets/chart/ChartRegistry.h"
#include "widgets/chart/ChartSeries.h"
#include "widgets/chart/ChartTools.h"
#include "widgets/chart/ChartValues.h"

namespace charttest {

// Keeps a read that the compiler would otherwise drop.
inline const void* volatile gKept = nullptr;
inline void Keep(const void* p) { gKept = p; }

// Stands for the list's own Count in a table of indexes.
inline constexpr long long kAtCount = LLONG_MIN;
inline constexpr long long kBadIndexes[] = {-1, kAtCount, 1000000, INT_MAX, INT_MIN};

inline std::string IndexName(long long i) { return i == kAtCount ? "Count" : std::to_string(i); }

// A chart on a host that the child leaves allocated.
inline chart::TChart& HeldChart() { return *(new ChartOnHost)->chart; }

inline chart::TLineSeries* ThreePoints(chart::TChart& c, const char* name)
{
    auto* s = NewSeries<chart::TLineSeries>(c, name);
    for (int i = 0; i < 3; ++i) s->AddXY(i, 5 + i);
    return s;
}

// Entries of the registry lists and the listener list, kinds that make nothing.
inline const chart::TChartClass<chart::TChartSeries> kLineKind{"TLineSeries", nullptr, nullptr};
inline const chart::TChartClass<chart::TChartCustomTool> kToolKind{"TChartCustomTool", nullptr, nullptr};
struct NoListener : chart::IChartEventListener {
    void ReceiveChartEvent(chart::TChartEvent&) override {}
};

struct ListProbe {
    std::function<int()> count;
    std::function<const void*(int)> entry;
    std::function<void(int)> call;
};

// The probe of a list whose entries Get gives.
template <class List>
ListProbe ProbeOf(List* l, std::function<void(int)> call)
{
    return {[l] { return l->Count(); }, [l](int i) -> const void* { return l->Get(i); }, std::move(call)};
}

inline std::vector<const void*> Entries(const ListProbe& p)
{
    std::vector<const void*> v;
    for (int i = 0; i < p.count(); ++i) v.push_back(p.entry(i));
    return v;
}

// A list the index tables probe, made empty or filled.
struct ListRow {
    const char* name;
    std::function<ListProbe(bool filled)> make;
};

inline void PrintTo(const ListRow& r, std::ostream* os) { *os << r.name; }

// A table's own rows followed by the lists that every index table probes the same way.
inline std::vector<ListRow> WithCommonRows(std::vector<ListRow> own)
{
    using namespace chart;
    const ListRow common[] = {
        {"TChartValueLists::Get",
         [](bool filled) {
             auto* l = filled ? &ThreePoints(HeldChart(), "S")->ValueLists() : new TChartValueLists;
             return ProbeOf(l, [l](int i) { Keep(l->Get(i)); });
         }},
        {"TCustomAxisPanel::GetSeries",
         [](bool filled) {
             TChart* c = &HeldChart();
             if (filled) {
                 ThreePoints(*c, "A");
                 ThreePoints(*c, "B");
             }
             return ListProbe{[c] { return c->SeriesCount(); }, [c](int i) -> const void* { return c->GetSeries(i); },
                              [c](int i) { Keep(c->GetSeries(i)); }};
         }},
        {"TChartTools::Get",
         [](bool filled) {
             TChart* c = &HeldChart();
             if (filled) (new TChartCustomTool(c))->SetParentChart(c);
             TChartTools* l = &c->ToolList();
             return ProbeOf(l, [l](int i) { Keep(l->Get(i)); });
         }},
        {"TDataSourcesList::Get",
         [](bool filled) {
             TChart* c = &HeldChart();
             TLineSeries* s = ThreePoints(*c, "S");
             if (filled) s->DataSources().InheritedAdd(ThreePoints(*c, "Source"));
             TDataSourcesList* l = &s->DataSources();
             return ProbeOf(l, [l](int i) { Keep(l->Get(i)); });
         }},
        {"TChartSeriesTypes::Get",
         [](bool filled) {
             auto* l = new TChartSeriesTypes;
             if (filled) {
                 auto* t = new TChartSeriesType;
                 t->SeriesKind = &kLineKind;
                 l->Add(t);
             }
             return ProbeOf(l, [l](int i) { Keep(l->Get(i)); });
         }},
        {"TChartToolTypes::Get",
         [](bool filled) {
             auto* l = new TChartToolTypes;
             if (filled) l->Add(&kToolKind);
             return ProbeOf(l, [l](int i) { Keep(l->Get(i)); });
         }},
        {"TChartEventListeners::Get",
         [](bool filled) {
             auto* l = new TChartEventListeners;
             if (filled) l->Add(new NoListener);
             return ProbeOf(l, [l](int i) { Keep(l->Get(i)); });
         }},
    };
    own.insert(own.end(), std::begin(common), std::end(common));
    return own;
}

// Empty when the call at index (kAtCount: the list's count) raised the list error and left the
// entries as they were; with `named`, the error also says "List index out of bounds (n)".
inline std::string Refusal(const ListProbe& p, long long index, bool named)
{
    const int at = index == kAtCount ? p.count() : int(index);
    const std::vector<const void*> before = Entries(p);
    try {
        p.call(at);
        return "accepted";
    } catch (const base::EListError& e) {
        const std::string want = "List index out of bounds (" + std::to_string(at) + ")";
        if (named && e.what() != want) return std::string("the list error says \"") + e.what() + "\"";
    } catch (const std::exception& e) {
        return std::string("raised another error: ") + e.what();
    }
    if (Entries(p) != before) return "the list changed";
    return "";
}

}  // namespace charttest
