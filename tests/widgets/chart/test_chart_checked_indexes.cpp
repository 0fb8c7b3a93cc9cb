// Indexed access to the chart's lists at indexes outside their range, on empty and filled
// lists: each is refused with the list error and leaves the list as it was. A point colour
// set past the points is refused or kept to the points. A standard axis or another chart's
// axis added to the axis list is refused (or held once) and the chart frees cleanly. Each
// probe runs in a process of its own, so a crash fails its own row only.
#include <gtest/gtest.h>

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

// Each makes the list (empty or filled) and the probe of one accessor.
std::vector<ListRow> Accessors()
{
    // Both tests call the factory of a row inside InChild, so the chart and list it builds live in
    // that process. The probes capture raw pointers by value, because the factory's locals are
    // gone by the time a probe is called.
    return WithCommonRows({
        {"TChartValueLists::Put",
         [](bool filled) {
             TChartValueLists* l = filled ? &ThreePoints(HeldChart(), "S")->ValueLists() : new TChartValueLists;
             // The call writes null, so at an index inside the range it would replace a value list
             // the series still needs. That is why the in-range test skips this row's call.
             return ProbeOf(l, [l](int i) { l->Put(i, nullptr); });
         }},
        {"TCustomSeriesList::Get",
         [](bool filled) {
             TChart* c = &HeldChart();
             // A separate list over the chart, not the chart's own, so the empty case has no
             // entries whatever the chart itself holds.
             auto* l = new TCustomSeriesList(c);
             if (filled) {
                 l->Add(ThreePoints(*c, "A"));
                 l->Add(ThreePoints(*c, "B"));
             }
             return ProbeOf(l, [l](int i) { Keep(l->Get(i)); });
         }},
        {"TCustomSeriesList::Put",
         [](bool filled) {
             TChart* c = &HeldChart();
             auto* l = new TCustomSeriesList(c);
             // Made in the empty case too, so that a Put let through by mistake would have a real
             // series to store, one that is neither A nor B.
             TLineSeries* other = ThreePoints(*c, "Other");
             if (filled) {
                 l->Add(ThreePoints(*c, "A"));
                 l->Add(ThreePoints(*c, "B"));
             }
             return ProbeOf(l, [l, other](int i) { l->Put(i, other); });
         }},
        {"TSeriesGroups::Items",
         [](bool filled) {
             TChart* c = &HeldChart();
             TSeriesGroups* g = &c->SeriesGroups();
             if (filled) {
                 g->Add();
                 g->Add();
             }
             // Built by hand: the count, the address of an entry, then the access under test.
             // Items gives a reference, so the entry is its address, and the access goes on to the
             // Name inside the group.
             return ListProbe{[g] { return g->Count(); }, [g](int i) { return (const void*)&g->Items(i); },
                              [g](int i) { Keep(&g->Items(i).Name); }};
         }},
    });
}

}  // namespace

TEST(ChartCheckedIndexes, EveryAccessorRefusesAnIndexOutsideItsRange)
{
    for (const ListRow& a : Accessors())
        for (bool filled : {false, true})
            for (long long index : kBadIndexes) {
                // The child hands back text instead of using gtest macros, since a failure
                // recorded there would not reach this process. An empty string means the index was
                // refused as expected.
                const std::string said =
                    InChild([&]() -> std::string { return Refusal(a.make(filled), index, false); });
                // ADD_FAILURE does not end the test, so the remaining indexes and rows still run.
                if (!said.empty())
                    ADD_FAILURE() << a.name << (filled ? " filled" : " empty") << " at " << IndexName(index) << ": "
                                  << said;
            }
}

// The accessors still give every element inside the range.
TEST(ChartCheckedIndexes, EveryAccessorGivesItsElementsInsideTheRange)
{
    for (const ListRow& a : Accessors()) {
        const std::string said = InChild([&]() -> std::string {
            const ListProbe p = a.make(true);
            // Without this the loop below would run zero times and the row would pass with nothing
            // checked.
            if (p.count() < 1) return "the filled list is empty";
            for (int i = 0; i < p.count(); ++i) {
                try {
                    // The two Put rows would overwrite entries here, with null or with the extra
                    // series, so for them just the entry is looked at. Going through std::string
                    // compares the text of the names.
                    if (a.name != std::string("TChartValueLists::Put") &&
                        a.name != std::string("TCustomSeriesList::Put"))
                        p.call(i);
                    // For these two names it is enough that the call does not throw; their entry
                    // is not examined.
                    if (a.name != std::string("TChartToolTypes::Get") &&
                        a.name != std::string("TChartEventListeners::Get") && !p.entry(i))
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
    // Valid points are 0 to 2, so 3 is the first index past the end and -1 the first before the
    // start. The list is long long to give its values one type; each fits the int it is cast to.
    for (long long index : {3LL, 1000000LL, (long long)INT_MAX, -1LL, (long long)INT_MIN}) {
        const std::string said = InChild([index]() -> std::string {
            TChart& c = HeldChart();
            TLineSeries* s = ThreePoints(c, "S");
            // A setter that ignored its input would pass the checks further down, so one valid
            // colour is proved to work first.
            s->SetValueColor(1, clRed);  // one inside: read back as set
            if (s->GetValueColor(1) != clRed) return "a colour set inside the points is not read back";
            // The snapshot is taken after point 1 turned red, so it also shows whether the bad
            // index disturbs a colour already set.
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
                if (s->GetValueColor(i) != before[std::size_t(i)])
                    return "point " + std::to_string(i) + " changed colour";
            // A call that returned normally must not have stored lime at the bad index. The getter
            // may refuse that index as well, which counts as a pass.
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
        // A function rather than a pointer, because each case builds its own chart in the child
        // and the axis has to come from that one.
        std::function<TChartAxis&(TChart&)> axis;
    } cases[] = {
        {"LeftAxis", [](TChart& c) -> TChartAxis& { return c.LeftAxis(); }},
        {"BottomAxis", [](TChart& c) -> TChartAxis& { return c.BottomAxis(); }},
        {"DepthAxis", [](TChart& c) -> TChartAxis& { return c.DepthAxis(); }},
    };
    for (const auto& k : cases) {
        const std::string said = InChild([&k]() -> std::string {
            // Declared outside the block so the result outlives the chart. The host is destroyed
            // before the return, so a crash while freeing still falls inside the child.
            std::string found;
            {
                ChartOnHost host;
                TChart& c = *host.chart;
                ThreePoints(c, "S");
                const int before = c.AxisList().Count();
                try {
                    c.AxisList().Add(&k.axis(c));
                } catch (const base::Exception&) {
                }
                int held = 0;
                // Each match adds 1. If Add stored the axis a second time, held would be 2 and
                // that is reported ahead of the changed count.
                for (int i = 0; i < c.AxisList().Count(); ++i) held += c.AxisList()[i] == &k.axis(c);
                if (held != 1)
                    found = "held " + std::to_string(held) + " times";
                else if (c.AxisList().Count() != before)
                    found = "the axis count became " + std::to_string(c.AxisList().Count());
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
    const std::string said = InChild([]() -> std::string {
        std::string found;
        {
            ChartOnHost host;
            TChart& c = *host.chart;
            ThreePoints(c, "S");
            const int before = c.AxisList().Count();
            {
                // The inner block ends before the chart is painted. Had the foreign axis stayed in
                // the list, it would by then be a dangling pointer, and painting or freeing would
                // run into it.
                ChartOnHost other;
                TChartAxis* foreign = &other.chart->LeftAxis();
                try {
                    c.AxisList().Add(foreign);
                } catch (const base::Exception&) {
                }
                // Asked while the other chart is still alive. The exception above is swallowed, so
                // an Add that returns without storing the axis passes too.
                if (c.AxisList().IndexOf(foreign) >= 0)
                    found = "another chart's axis is held";
                else if (c.AxisList().Count() != before)
                    found = "the axis count became " + std::to_string(c.AxisList().Count());
            }
            (void)PixelsOf(c);
        }
        return found;
    });
    EXPECT_EQ(said, "");
}
