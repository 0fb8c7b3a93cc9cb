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

#include "ListProbe.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartSeries.h"
#include "widgets/chart/ChartSeriesGroups.h"
#include "widgets/chart/ChartValues.h"

using namespace chart;
using namespace platform;
using namespace charttest;

namespace {

const std::vector<ListRow>& Rows()
{
    static const std::vector<ListRow> rows = WithCommonRows({
        {"TChartValueLists::operator[]",
         [](bool filled) {
             auto* l = filled ? &ThreePoints(HeldChart(), "S")->ValueLists() : new TChartValueLists;
             return ProbeOf(l, [l](int i) { Keep((*l)[i]); });
         }},
        {"TChartValueLists::Put",
         [](bool filled) {
             TLineSeries* s = ThreePoints(HeldChart(), "S");
             auto* l = filled ? &s->ValueLists() : new TChartValueLists;
             // A list the row made, held by no list.
             auto* loose = new TChartValueList(nullptr, "Loose");
             return ProbeOf(l, [l, loose](int i) { l->Put(i, loose); });
         }},
        {"TCustomSeriesList::Get",
         [](bool filled) {
             TChart* c = &HeldChart();
             auto* l = new TCustomSeriesList(c);
             if (filled) l->Add(ThreePoints(*c, "A"));
             return ProbeOf(l, [l](int i) { Keep(l->Get(i)); });
         }},
        {"TCustomSeriesList::Put",
         [](bool filled) {
             TChart* c = &HeldChart();
             auto* l = new TCustomSeriesList(c);
             TLineSeries* spare = ThreePoints(*c, "Spare");
             if (filled) l->Add(ThreePoints(*c, "A"));
             return ProbeOf(l, [l, spare](int i) { l->Put(i, spare); });
         }},
        {"TSeriesGroups::Items",
         [](bool filled) {
             TSeriesGroups* g = &HeldChart().SeriesGroups();
             if (filled) g->Add();
             return ListProbe{[g] { return g->Count(); }, [g](int i) -> const void* { return &g->Items(i); },
                              [g](int i) { Keep(&g->Items(i)); }};
         }},
        {"TChartAxes::Get",
         [](bool filled) {
             TChart* c = &HeldChart();
             if (filled) c->CustomAxes().Add();
             TChartAxes* l = &c->AxisList();
             return ProbeOf(l, [l](int i) { Keep(l->Get(i)); });
         }},
        {"TChartCustomAxes::Get",
         [](bool filled) {
             TChart* c = &HeldChart();
             if (filled) c->CustomAxes().Add();
             TChartCustomAxes* l = &c->CustomAxes();
             return ProbeOf(l, [l](int i) { Keep(l->Get(i)); });
         }},
        {"TChartCustomAxes::Delete",
         [](bool filled) {
             TChart* c = &HeldChart();
             if (filled) c->CustomAxes().Add();
             TChartCustomAxes* l = &c->CustomAxes();
             return ProbeOf(l, [l](int i) { l->Delete(i); });
         }},
    });
    return rows;
}

class ChartIndexRefusal : public ::testing::TestWithParam<ListRow> {};

}  // namespace

TEST_P(ChartIndexRefusal, EveryBadIndexIsRefusedAndChangesNothing)
{
    for (bool filled : {false, true})
        for (long long index : kBadIndexes) {
            const std::string said = InChild([&] { return Refusal(GetParam().make(filled), index, true); });
            EXPECT_EQ(said, "") << (filled ? "filled" : "empty") << ", index " << IndexName(index);
        }
}

INSTANTIATE_TEST_SUITE_P(Lists, ChartIndexRefusal, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<ListRow>& i) {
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
