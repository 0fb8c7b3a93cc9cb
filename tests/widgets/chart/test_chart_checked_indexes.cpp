// Indexed access to the chart's lists at indexes outside their range, on empty and filled
// lists: each is refused with the list error and leaves the list as it was. A point colour
// set past the points is refused or kept to the points. A standard axis or another chart's
// axis added to the axis list is refused (or held once) and the chart frees cleanly. Each
// probe runs in a process of its own, so a crash fails its own row only.
#include <gtest/gtest.h>
#include <malloc.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ChartOnHost.h"
#include "base/Exception.h"
#include "support/ForkedCase.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartRegistry.h"
#include "widgets/chart/ChartSeries.h"
#include "widgets/chart/ChartSeriesGroups.h"
#include "widgets/chart/ChartTools.h"
#include "widgets/chart/ChartValues.h"

using namespace chart;
using namespace platform;
using namespace charttest;

namespace {

// Keeps a read that the compiler would otherwise drop.
const void* volatile gRead = nullptr;
void Keep(const void* p) { gRead = p; }

// Stands for the list's own Count in the table of indexes.
constexpr long long kCount = LLONG_MIN;
const long long kIndexes[] = {-1, kCount, 1000000, INT_MAX, INT_MIN};

std::string IndexName(long long i) { return i == kCount ? "Count" : std::to_string(i); }

// A chart on a host that the probe leaves allocated: the child ends without freeing it.
TChart& LeakedChart()
{
    auto* host = new ChartOnHost;
    return *host->chart;
}

TLineSeries* FilledLine(TChart& c, const char* name)
{
    auto* s = NewSeries<TLineSeries>(c, name);
    for (int i = 0; i < 3; ++i) s->AddXY(i, 1 + i);
    return s;
}

// The call must throw the list error; any other end is what went wrong.
std::string RefusedWithListError(const std::function<void()>& call)
{
    try {
        call();
    } catch (const base::EListError&) {
        return "";
    } catch (const std::exception& x) {
        return std::string("another exception: ") + x.what();
    }
    return "no exception";
}

// One list to probe: its count, its entries as addresses, and the call at an index.
struct Probe {
    std::function<int()> count;
    std::function<const void*(int)> entry;
    std::function<void(int)> call;
};

std::vector<const void*> Entries(const Probe& p)
{
    std::vector<const void*> e;
    for (int i = 0; i < p.count(); ++i) e.push_back(p.entry(i));
    return e;
}

std::string RunProbe(const Probe& p, long long index)
{
    const int at = index == kCount ? p.count() : int(index);
    const std::vector<const void*> before = Entries(p);
    const std::string said = RefusedWithListError([&] { p.call(at); });
    if (!said.empty()) return said;
    if (Entries(p) != before) return "the list changed";
    return "";
}

struct AccessorCase {
    const char* name;
    // Makes the list (empty or filled) and the probe of one accessor.
    std::function<Probe(bool filled)> make;
};

struct Listener : IChartEventListener {
    void ReceiveChartEvent(TChartEvent&) override {}
};

const TChartClass<TChartSeries> kSeriesClass{"TLineSeries", nullptr, nullptr};
const TChartClass<TChartCustomTool> kToolClass{"TChartCustomTool", nullptr, nullptr};

std::vector<AccessorCase> Accessors()
{
    return {
        {"TChartValueLists::Get",
         [](bool filled) {
             TChartValueLists* l = filled ? &FilledLine(LeakedChart(), "S")->ValueLists() : new TChartValueLists;
             return Probe{[l] { return l->Count(); }, [l](int i) { return (const void*)l->Get(i); },
                          [l](int i) { Keep(l->Get(i)); }};
         }},
        {"TChartValueLists::Put",
         [](bool filled) {
             TChartValueLists* l = filled ? &FilledLine(LeakedChart(), "S")->ValueLists() : new TChartValueLists;
             return Probe{[l] { return l->Count(); }, [l](int i) { return (const void*)l->Get(i); },
                          [l](int i) { l->Put(i, nullptr); }};
         }},
        {"GetSeries",
         [](bool filled) {
             TChart* c = &LeakedChart();
             if (filled) {
                 FilledLine(*c, "A");
                 FilledLine(*c, "B");
             }
             return Probe{[c] { return c->SeriesCount(); }, [c](int i) { return (const void*)c->GetSeries(i); },
                          [c](int i) { Keep(c->GetSeries(i)); }};
         }},
        {"TChartTools::Get",
         [](bool filled) {
             TChart* c = &LeakedChart();
             if (filled) (new TChartCustomTool(c))->SetParentChart(c);
             TChartTools* t = &c->ToolList();
             return Probe{[t] { return t->Count(); }, [t](int i) { return (const void*)t->Get(i); },
                          [t](int i) { Keep(t->Get(i)); }};
         }},
        {"TDataSourcesList::Get",
         [](bool filled) {
             TChart* c = &LeakedChart();
             TLineSeries* s = FilledLine(*c, "S");
             if (filled) s->DataSources().InheritedAdd(FilledLine(*c, "Source"));
             TDataSourcesList* l = &s->DataSources();
             return Probe{[l] { return l->Count(); }, [l](int i) { return (const void*)l->Get(i); },
                          [l](int i) { Keep(l->Get(i)); }};
         }},
        {"TCustomSeriesList::Get",
         [](bool filled) {
             TChart* c = &LeakedChart();
             auto* l = new TCustomSeriesList(c);
             if (filled) {
                 l->Add(FilledLine(*c, "A"));
                 l->Add(FilledLine(*c, "B"));
             }
             return Probe{[l] { return l->Count(); }, [l](int i) { return (const void*)l->Get(i); },
                          [l](int i) { Keep(l->Get(i)); }};
         }},
        {"TCustomSeriesList::Put",
         [](bool filled) {
             TChart* c = &LeakedChart();
             auto* l = new TCustomSeriesList(c);
             TLineSeries* other = FilledLine(*c, "Other");
             if (filled) {
                 l->Add(FilledLine(*c, "A"));
                 l->Add(FilledLine(*c, "B"));
             }
             return Probe{[l] { return l->Count(); }, [l](int i) { return (const void*)l->Get(i); },
                          [l, other](int i) { l->Put(i, other); }};
         }},
        {"TSeriesGroups::Items",
         [](bool filled) {
             TChart* c = &LeakedChart();
             TSeriesGroups* g = &c->SeriesGroups();
             if (filled) {
                 g->Add();
                 g->Add();
             }
             return Probe{[g] { return g->Count(); }, [g](int i) { return (const void*)&g->Items(i); },
                          [g](int i) { Keep(&g->Items(i).Name); }};
         }},
        {"TChartSeriesTypes::Get",
         [](bool filled) {
             auto* l = new TChartSeriesTypes;
             if (filled) {
                 auto* t = new TChartSeriesType;
                 t->SeriesKind = &kSeriesClass;
                 l->Add(t);
             }
             return Probe{[l] { return l->Count(); }, [l](int i) { return (const void*)l->Get(i); },
                          [l](int i) { Keep(l->Get(i)); }};
         }},
        {"TChartToolTypes::Get",
         [](bool filled) {
             auto* l = new TChartToolTypes;
             if (filled) l->Add(&kToolClass);
             return Probe{[l] { return l->Count(); }, [l](int i) { return (const void*)l->Get(i); },
                          [l](int i) { Keep(l->Get(i)); }};
         }},
        {"TChartEventListeners::Get",
         [](bool filled) {
             auto* l = new TChartEventListeners;
             if (filled) l->Add(new Listener);
             return Probe{[l] { return l->Count(); }, [l](int i) { return (const void*)l->Get(i); },
                          [l](int i) { Keep(l->Get(i)); }};
         }},
    };
}

std::string Forked(const std::function<std::string()>& body)
{
    const testsupport::ForkedResult r = testsupport::RunForked([&]() -> std::string {
        mallopt(M_PERTURB, 0xA5);
        return body();
    }, 20);
    return r.ok() ? "" : r.Describe();
}

}  // namespace

TEST(ChartCheckedIndexes, EveryAccessorRefusesAnIndexOutsideItsRange)
{
    for (const AccessorCase& a : Accessors())
        for (bool filled : {false, true})
            for (long long index : kIndexes) {
                const std::string said = Forked([&]() -> std::string { return RunProbe(a.make(filled), index); });
                if (!said.empty())
                    ADD_FAILURE() << a.name << (filled ? " filled" : " empty") << " at " << IndexName(index) << ": "
                                  << said;
            }
}

// The accessors still give every element inside the range.
TEST(ChartCheckedIndexes, EveryAccessorGivesItsElementsInsideTheRange)
{
    for (const AccessorCase& a : Accessors()) {
        const std::string said = Forked([&]() -> std::string {
            const Probe p = a.make(true);
            if (p.count() < 1) return "the filled list is empty";
            for (int i = 0; i < p.count(); ++i) {
                try {
                    if (a.name != std::string("TChartValueLists::Put") && a.name != std::string("TCustomSeriesList::Put"))
                        p.call(i);
                    if (a.name != std::string("TChartToolTypes::Get") && a.name != std::string("TChartEventListeners::Get") &&
                        !p.entry(i))
                        return "no element at " + std::to_string(i);
                } catch (const std::exception& x) {
                    return "index " + std::to_string(i) + " refused: " + x.what();
                }
            }
            return "";
        });
        EXPECT_EQ(said, "") << a.name;
    }
}

TEST(ChartCheckedIndexes, AColourPastThePointsIsRefusedOrKeptToThePoints)
{
    for (long long index : {3LL, 1000000LL, (long long)INT_MAX, -1LL, (long long)INT_MIN}) {
        const std::string said = Forked([index]() -> std::string {
            TChart& c = LeakedChart();
            TLineSeries* s = FilledLine(c, "S");
            s->SetValueColor(1, clRed);  // one inside: read back as set
            if (s->GetValueColor(1) != clRed) return "a colour set inside the points is not read back";
            std::vector<TColor> before;
            for (int i = 0; i < s->Count(); ++i) before.push_back(s->GetValueColor(i));
            bool refused = false;
            try {
                s->SetValueColor(int(index), clLime);
            } catch (const base::Exception&) {
                refused = true;
            }
            if (s->Count() != 3) return "the point count became " + std::to_string(s->Count());
            for (int i = 0; i < s->Count(); ++i)
                if (s->GetValueColor(i) != before[std::size_t(i)]) return "point " + std::to_string(i) + " changed colour";
            if (!refused) {
                try {
                    if (s->GetValueColor(int(index)) == clLime) return "the colour is kept past the points";
                } catch (const base::Exception&) {
                }
            }
            (void)PixelsOf(c);
            return "";
        });
        EXPECT_EQ(said, "") << "SetValueColor at " << index << " on 3 points";
    }
}

// A standard axis added again: refused or held once; the chart then paints and frees cleanly.
TEST(ChartCheckedIndexes, AStandardAxisAddedAgainIsHeldOnce)
{
    const struct {
        const char* name;
        std::function<TChartAxis&(TChart&)> axis;
    } cases[] = {
        {"LeftAxis", [](TChart& c) -> TChartAxis& { return c.LeftAxis(); }},
        {"BottomAxis", [](TChart& c) -> TChartAxis& { return c.BottomAxis(); }},
        {"DepthAxis", [](TChart& c) -> TChartAxis& { return c.DepthAxis(); }},
    };
    for (const auto& k : cases) {
        const std::string said = Forked([&k]() -> std::string {
            std::string found;
            {
                ChartOnHost host;
                TChart& c = *host.chart;
                FilledLine(c, "S");
                const int before = c.AxisList().Count();
                try {
                    c.AxisList().Add(&k.axis(c));
                } catch (const base::Exception&) {
                }
                int held = 0;
                for (int i = 0; i < c.AxisList().Count(); ++i) held += c.AxisList()[i] == &k.axis(c);
                if (held != 1) found = "held " + std::to_string(held) + " times";
                else if (c.AxisList().Count() != before) found = "the axis count became " + std::to_string(c.AxisList().Count());
                (void)PixelsOf(c);
            }
            return found;
        });
        EXPECT_EQ(said, "") << "AxisList().Add(&" << k.name << "())";
    }
}

// Another chart's axis added: refused; that chart freed, this one paints and frees cleanly.
TEST(ChartCheckedIndexes, AnotherChartsAxisIsRefused)
{
    const std::string said = Forked([]() -> std::string {
        std::string found;
        {
            ChartOnHost host;
            TChart& c = *host.chart;
            FilledLine(c, "S");
            const int before = c.AxisList().Count();
            {
                ChartOnHost other;
                TChartAxis* foreign = &other.chart->LeftAxis();
                try {
                    c.AxisList().Add(foreign);
                } catch (const base::Exception&) {
                }
                if (c.AxisList().IndexOf(foreign) >= 0) found = "another chart's axis is held";
                else if (c.AxisList().Count() != before) found = "the axis count became " + std::to_string(c.AxisList().Count());
            }
            (void)PixelsOf(c);
        }
        return found;
    });
    EXPECT_EQ(said, "");
}
