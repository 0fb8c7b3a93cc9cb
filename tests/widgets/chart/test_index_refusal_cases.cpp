// Indexes outside a chart list's range, on the list empty and filled: each call raises the
// list error "List index out of bounds (n)" naming the index, and the list holds what it
// held. A point colour set past the points is not kept and asks for no storage. The axis
// list holds each axis once and only its own chart's: a standard axis added again and
// another chart's axis are refused, and both charts free cleanly in either order. Every row
// runs in a process of its own, so a crash or a hang fails that row only.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cctype>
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

const void* volatile gSink = nullptr;

// The row's index; kAtCount stands for the list's own count.
constexpr long long kAtCount = LLONG_MIN;
const long long kBadIndexes[] = {-1, kAtCount, 1000000, INT_MAX, INT_MIN};

std::string Named(long long i) { return i == kAtCount ? "Count" : std::to_string(i); }

// Charts a row makes live as long as its process.
TChart& HeldChart() { return *(new ChartOnHost)->chart; }

TLineSeries* ThreePoints(TChart& c, const char* name)
{
    auto* s = NewSeries<TLineSeries>(c, name);
    s->AddXY(0, 5);
    s->AddXY(1, 6);
    s->AddXY(2, 7);
    return s;
}

// A list under test: how many it holds, what it holds, and the call at an index.
struct Subject {
    std::function<int()> count;
    std::function<std::vector<const void*>()> held;
    std::function<void(int)> call;
};

template <class List, class Entry>
Subject Listed(List* l, Entry entry, std::function<void(int)> call)
{
    return {[l] { return l->Count(); },
            [l, entry] {
                std::vector<const void*> v;
                for (int i = 0; i < l->Count(); ++i) v.push_back(entry(l, i));
                return v;
            },
            std::move(call)};
}

struct Row {
    const char* name;
    std::function<Subject(bool filled)> make;
};

const TChartClass<TChartSeries> kLineKind{"TLineSeries", nullptr, nullptr};
const TChartClass<TChartCustomTool> kToolKind{"TChartCustomTool", nullptr, nullptr};

struct NoListener : IChartEventListener {
    void ReceiveChartEvent(TChartEvent&) override {}
};

const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = {
        {"TChartValueLists::Get",
         [](bool filled) {
             auto* l = filled ? &ThreePoints(HeldChart(), "S")->ValueLists() : new TChartValueLists;
             return Listed(l, [](auto* x, int i) -> const void* { return x->Get(i); },
                           [l](int i) { gSink = l->Get(i); });
         }},
        {"TChartValueLists::operator[]",
         [](bool filled) {
             auto* l = filled ? &ThreePoints(HeldChart(), "S")->ValueLists() : new TChartValueLists;
             return Listed(l, [](auto* x, int i) -> const void* { return x->Get(i); },
                           [l](int i) { gSink = (*l)[i]; });
         }},
        {"TChartValueLists::Put",
         [](bool filled) {
             TLineSeries* s = ThreePoints(HeldChart(), "S");
             auto* l = filled ? &s->ValueLists() : new TChartValueLists;
             // A list the row made, held by no list.
             auto* loose = new TChartValueList(nullptr, "Loose");
             return Listed(l, [](auto* x, int i) -> const void* { return x->Get(i); },
                           [l, loose](int i) { l->Put(i, loose); });
         }},
        {"TCustomAxisPanel::GetSeries",
         [](bool filled) {
             TChart* c = &HeldChart();
             if (filled) {
                 ThreePoints(*c, "A");
                 ThreePoints(*c, "B");
             }
             return Subject{[c] { return c->SeriesCount(); },
                            [c] {
                                std::vector<const void*> v;
                                for (int i = 0; i < c->SeriesCount(); ++i) v.push_back(c->GetSeries(i));
                                return v;
                            },
                            [c](int i) { gSink = c->GetSeries(i); }};
         }},
        {"TChartTools::Get",
         [](bool filled) {
             TChart* c = &HeldChart();
             if (filled) (new TChartCustomTool(c))->SetParentChart(c);
             TChartTools* l = &c->ToolList();
             return Listed(l, [](auto* x, int i) -> const void* { return x->Get(i); },
                           [l](int i) { gSink = l->Get(i); });
         }},
        {"TDataSourcesList::Get",
         [](bool filled) {
             TChart* c = &HeldChart();
             TLineSeries* s = ThreePoints(*c, "S");
             if (filled) s->DataSources().InheritedAdd(ThreePoints(*c, "Source"));
             TDataSourcesList* l = &s->DataSources();
             return Listed(l, [](auto* x, int i) -> const void* { return x->Get(i); },
                           [l](int i) { gSink = l->Get(i); });
         }},
        {"TCustomSeriesList::Get",
         [](bool filled) {
             TChart* c = &HeldChart();
             auto* l = new TCustomSeriesList(c);
             if (filled) l->Add(ThreePoints(*c, "A"));
             return Listed(l, [](auto* x, int i) -> const void* { return x->Get(i); },
                           [l](int i) { gSink = l->Get(i); });
         }},
        {"TCustomSeriesList::Put",
         [](bool filled) {
             TChart* c = &HeldChart();
             auto* l = new TCustomSeriesList(c);
             TLineSeries* spare = ThreePoints(*c, "Spare");
             if (filled) l->Add(ThreePoints(*c, "A"));
             return Listed(l, [](auto* x, int i) -> const void* { return x->Get(i); },
                           [l, spare](int i) { l->Put(i, spare); });
         }},
        {"TSeriesGroups::Items",
         [](bool filled) {
             TSeriesGroups* g = &HeldChart().SeriesGroups();
             if (filled) g->Add();
             return Listed(g, [](auto* x, int i) -> const void* { return &x->Items(i); },
                           [g](int i) { gSink = &g->Items(i); });
         }},
        {"TChartSeriesTypes::Get",
         [](bool filled) {
             auto* l = new TChartSeriesTypes;
             if (filled) {
                 auto* t = new TChartSeriesType;
                 t->SeriesKind = &kLineKind;
                 l->Add(t);
             }
             return Listed(l, [](auto* x, int i) -> const void* { return x->Get(i); },
                           [l](int i) { gSink = l->Get(i); });
         }},
        {"TChartToolTypes::Get",
         [](bool filled) {
             auto* l = new TChartToolTypes;
             if (filled) l->Add(&kToolKind);
             return Listed(l, [](auto* x, int i) -> const void* { return x->Get(i); },
                           [l](int i) { gSink = l->Get(i); });
         }},
        {"TChartEventListeners::Get",
         [](bool filled) {
             auto* l = new TChartEventListeners;
             if (filled) l->Add(new NoListener);
             return Listed(l, [](auto* x, int i) -> const void* { return x->Get(i); },
                           [l](int i) { gSink = l->Get(i); });
         }},
        {"TChartAxes::Get",
         [](bool filled) {
             TChart* c = &HeldChart();
             if (filled) c->CustomAxes().Add();
             TChartAxes* l = &c->AxisList();
             return Listed(l, [](auto* x, int i) -> const void* { return x->Get(i); },
                           [l](int i) { gSink = l->Get(i); });
         }},
        {"TChartCustomAxes::Get",
         [](bool filled) {
             TChart* c = &HeldChart();
             if (filled) c->CustomAxes().Add();
             TChartCustomAxes* l = &c->CustomAxes();
             return Listed(l, [](auto* x, int i) -> const void* { return x->Get(i); },
                           [l](int i) { gSink = l->Get(i); });
         }},
        {"TChartCustomAxes::Delete",
         [](bool filled) {
             TChart* c = &HeldChart();
             if (filled) c->CustomAxes().Add();
             TChartCustomAxes* l = &c->CustomAxes();
             return Listed(l, [](auto* x, int i) -> const void* { return x->Get(i); },
                           [l](int i) { l->Delete(i); });
         }},
    };
    return rows;
}

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

// Empty when the call at index raised the list error naming it and changed nothing.
std::string Refusal(const Subject& s, long long index)
{
    const int at = index == kAtCount ? s.count() : int(index);
    const std::vector<const void*> before = s.held();
    try {
        s.call(at);
        return "accepted";
    } catch (const base::EListError& e) {
        const std::string want = "List index out of bounds (" + std::to_string(at) + ")";
        if (e.what() != want) return std::string("the list error says \"") + e.what() + "\"";
    } catch (const std::exception& e) {
        return std::string("raised another error: ") + e.what();
    }
    if (s.held() != before) return "the list changed";
    return "";
}

std::string InChild(const std::function<std::string()>& body, int seconds = 20)
{
    const testsupport::ForkedResult r = testsupport::RunForked(
        [&]() -> std::string {
            mallopt(M_PERTURB, 0x5A);  // freed memory read back reads as garbage
            return body();
        },
        seconds);
    return r.ok() ? "" : r.Describe();
}

class ChartIndexRefusal : public ::testing::TestWithParam<Row> {};

}  // namespace

TEST_P(ChartIndexRefusal, EveryBadIndexIsRefusedAndChangesNothing)
{
    for (bool filled : {false, true})
        for (long long index : kBadIndexes) {
            const std::string said = InChild([&] { return Refusal(GetParam().make(filled), index); });
            EXPECT_EQ(said, "") << (filled ? "filled" : "empty") << ", index " << Named(index);
        }
}

INSTANTIATE_TEST_SUITE_P(Lists, ChartIndexRefusal, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& i) {
                             std::string n;
                             for (const char* p = i.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
                             return n;
                         });

// A colour past the three points: not read back, the points' colours as they were, and no
// storage asked for it (at INT_MAX a kept colour list would take gigabytes).
TEST(ChartPointColourCases, AColourPastThePointsIsNotKept)
{
    for (long long index : {3LL, 4LL, 1000000LL, (long long)INT_MAX, -1LL, (long long)INT_MIN}) {
        const std::string said = InChild([index]() -> std::string {
            TChart& c = HeldChart();
            TLineSeries* s = ThreePoints(c, "S");
            s->SetValueColor(0, clBlue);
            const TColor before[] = {s->GetValueColor(0), s->GetValueColor(1), s->GetValueColor(2)};
            const std::size_t used = mallinfo2().uordblks;
            try {
                s->SetValueColor(int(index), clFuchsia);
            } catch (const base::EListError&) {
            }
            const std::size_t now = mallinfo2().uordblks;
            const std::size_t grown = now > used ? now - used : 0;
            if (grown > (1u << 20)) return "asked for " + std::to_string(grown) + " more bytes";
            if (s->Count() != 3) return "the series holds " + std::to_string(s->Count()) + " points";
            for (int i = 0; i < 3; ++i)
                if (s->GetValueColor(i) != before[i]) return "point " + std::to_string(i) + " changed colour";
            try {
                if (s->GetValueColor(int(index)) == clFuchsia) return "the colour is read back past the points";
            } catch (const base::EListError&) {
            }
            (void)PixelsOf(c);
            return "";
        });
        EXPECT_EQ(said, "") << "SetValueColor(" << index << ") on three points";
    }
}

namespace {

TChartAxis* StandardAxis(TChart& c, int which)
{
    switch (which) {
    case 0: return &c.BottomAxis();
    case 1: return &c.TopAxis();
    case 2: return &c.LeftAxis();
    case 3: return &c.RightAxis();
    case 4: return &c.DepthAxis();
    default: return &c.DepthTopAxis();
    }
}
const char* const kAxisNames[] = {"BottomAxis", "TopAxis", "LeftAxis", "RightAxis", "DepthAxis", "DepthTopAxis"};

// Empty when Add raised the list error and the axis list is as it was.
std::string AddRefused(TChart& c, TChartAxis* axis)
{
    std::vector<TChartAxis*> before;
    for (int i = 0; i < c.AxisList().Count(); ++i) before.push_back(c.AxisList()[i]);
    try {
        c.AxisList().Add(axis);
        return "accepted";
    } catch (const base::EListError&) {
    } catch (const std::exception& e) {
        return std::string("raised another error: ") + e.what();
    }
    std::vector<TChartAxis*> after;
    for (int i = 0; i < c.AxisList().Count(); ++i) after.push_back(c.AxisList()[i]);
    return after == before ? "" : "the axis list changed";
}

}  // namespace

// Its own standard axis added once and again: refused both times; the chart paints and frees.
TEST(ChartAxisListCases, AStandardAxisAddedAgainIsRefused)
{
    for (int which = 0; which < 6; ++which) {
        const std::string said = InChild([which]() -> std::string {
            std::string found;
            {
                ChartOnHost host;
                ThreePoints(*host.chart, "S");
                for (int time = 1; time <= 2 && found.empty(); ++time) {
                    found = AddRefused(*host.chart, StandardAxis(*host.chart, which));
                    if (!found.empty()) found = "add number " + std::to_string(time) + ": " + found;
                }
                (void)PixelsOf(*host.chart);
            }
            return found;
        });
        EXPECT_EQ(said, "") << kAxisNames[which];
    }
}

// Another chart's axis (standard or custom) is refused; the two charts then free in either
// order, the one left painting after the other has gone.
TEST(ChartAxisListCases, AnotherChartsAxisIsRefusedAndBothFreeInEitherOrder)
{
    for (int which = 0; which <= 6; ++which)
        for (bool ownerFirst : {true, false}) {
            const std::string said = InChild([which, ownerFirst]() -> std::string {
                auto a = std::make_unique<ChartOnHost>();
                auto b = std::make_unique<ChartOnHost>();
                ThreePoints(*a->chart, "A");
                ThreePoints(*b->chart, "B");
                TChartAxis* foreign = which < 6 ? StandardAxis(*b->chart, which) : b->chart->CustomAxes().Add();
                std::string found = AddRefused(*a->chart, foreign);
                if (ownerFirst) {
                    b.reset();
                    (void)PixelsOf(*a->chart);
                    a.reset();
                } else {
                    a.reset();
                    (void)PixelsOf(*b->chart);
                    b.reset();
                }
                return found;
            });
            EXPECT_EQ(said, "") << (which < 6 ? kAxisNames[which] : "a custom axis") << " of another chart, "
                                << (ownerFirst ? "its chart" : "the adding chart") << " freed first";
        }
}
