// The chart's axes in one list: an axis made through the custom-axes collection or by
// constructing it on the chart is the same axis in the axis list, the collection and the
// stream; freeing one takes it out of every list; indexes outside the lists are refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartLineSeries.h"

using namespace chart;
using namespace platform;

namespace {

std::string Written(TComponent& c)
{
    TMemoryStream m;
    m.WriteComponent(&c);
    return m.DataString();
}

// Every custom axis in the collection is the axis list's entry past the standard six, in order.
void ExpectOneList(TChart& c, const std::string& what)
{
    ASSERT_EQ(c.CustomAxes().Count(), c.AxisList().Count() - TChartAxes::kStandard) << what;
    for (int i = 0; i < c.CustomAxes().Count(); ++i) {
        EXPECT_EQ(c.CustomAxes().Get(i), c.AxisList().Get(TChartAxes::kStandard + i)) << what << " axis " << i;
        EXPECT_TRUE(c.CustomAxes().Get(i)->IsCustom()) << what;
    }
}

TChartAxis* MakeAxis(TChart& c, bool byCollection)
{
    return byCollection ? c.CustomAxes().Add() : new TChartAxis(&c);
}

// The reproductions: an axis made on the chart is written, read back and followed.
TEST(ChartAxisLists, AnAxisMadeOnTheChartIsInTheCollectionAndTheStream)
{
    EnsurePlatform();
    TChart a;
    for (int i = 0; i < 2; ++i) a.CustomAxes().Add();
    TChartAxis* made = new TChartAxis(&a);
    made->SetHorizontal(true);
    made->SetPositionPercent(-40);
    ExpectOneList(a, "made");
    EXPECT_EQ(a.CustomAxes().Get(2), made);
    // A series drawing against it is written with it.
    auto* s = new TLineSeries(nullptr);
    a.AddSeries(s);
    s->SetCustomHorizAxis(made);
    std::string text;
    ASSERT_NO_THROW(text = Written(a));
    TChart b;
    TMemoryStream m(text);
    m.ReadComponent(&b);
    ASSERT_EQ(b.AxisList().Count(), 9);
    ExpectOneList(b, "read");
    EXPECT_TRUE(b.CustomAxes().Get(2)->Horizontal());
    EXPECT_EQ(b.CustomAxes().Get(2)->PositionPercent(), -40);
    EXPECT_EQ(Written(b), text);
    // It follows its master.
    made->SetMasterAxis(&a.BottomAxis());
    a.BottomAxis().SetMinMax(3, 17);
    EXPECT_EQ(made->Minimum(), 3);
    EXPECT_EQ(made->Maximum(), 17);
    delete s;
}

TEST(ChartAxisLists, AFreedCustomAxisLeavesTheCollection)
{
    EnsurePlatform();
    {
        TChart c;
        delete c.CustomAxes().Add();
        EXPECT_EQ(c.CustomAxes().Count(), 0);
        EXPECT_EQ(c.AxisList().Count(), TChartAxes::kStandard);
        TChartAxis* kept = c.CustomAxes().Add();
        delete new TChartAxis(&c);
        ASSERT_EQ(c.CustomAxes().Count(), 1);
        EXPECT_EQ(c.CustomAxes().Get(0), kept);
        auto* s = new TLineSeries(&c);
        c.AddSeries(s);
        s->SetCustomVertAxis(kept);
        c.CustomAxes().Delete(0);
        EXPECT_EQ(c.CustomAxes().Count(), 0);
        EXPECT_EQ(s->ActiveVertAxis(), &c.LeftAxis());
        new TChartAxis(&c);  // freed with the chart
    }
}

struct IndexRow {
    const char* name;
    std::function<void(TChart&)> act;
};

// Every indexed accessor refuses an index outside its list with the list index error.
TEST(ChartAxisLists, IndexesOutsideTheListsAreTheListIndexError)
{
    EnsurePlatform();
    const std::vector<IndexRow> rows = {
        {"AxisList 99", [](TChart& c) { c.AxisList().Get(99); }},
        {"AxisList -1", [](TChart& c) { c.AxisList().Get(-1); }},
        {"AxisList count", [](TChart& c) { c.AxisList().Get(c.AxisList().Count()); }},
        {"Items 1e8", [](TChart& c) { c.BottomAxis().Items().Get(100000000); }},
        {"Items -1", [](TChart& c) { c.BottomAxis().Items().Get(-1); }},
        {"Items past one", [](TChart& c) { c.BottomAxis().Items().Add(1); c.BottomAxis().Items().Get(1); }},
        {"CustomAxes 3", [](TChart& c) { c.CustomAxes().Get(3); }},
        {"CustomAxes -1", [](TChart& c) { c.CustomAxes().Get(-1); }},
        {"CustomAxes Delete 5", [](TChart& c) { c.CustomAxes().Delete(5); }},
        {"CustomAxes Put 0", [](TChart& c) { c.CustomAxes().Put(0, c.BottomAxis()); }},
        {"CustomAxes past one", [](TChart& c) { c.CustomAxes().Add(); c.CustomAxes().Get(1); }},
    };
    for (const IndexRow& r : rows) {
        TChart c;
        const int axes = c.AxisList().Count() + (std::string(r.name) == "CustomAxes past one");
        try {
            r.act(c);
            ADD_FAILURE() << r.name << ": no error";
        } catch (const base::EListError& e) {
            EXPECT_NE(std::string(e.what()).find("List index out of bounds"), std::string::npos) << r.name;
        }
        EXPECT_EQ(c.AxisList().Count(), axes) << r.name;
    }
}

// The sixth axis of the list is the depth-top axis; an axis title's angle is kept modulo 360
// with its sign.
TEST(ChartAxisLists, TheLastStandardAxisAndTitleAngles)
{
    EnsurePlatform();
    TChart c;
    ASSERT_EQ(c.AxisList().Count(), 6);
    EXPECT_EQ(c.AxisList().Get(5), static_cast<TChartAxis*>(&c.DepthTopAxis()));
    EXPECT_THROW(c.AxisList().Get(6), base::EListError);
    for (const auto& [set, kept] : {std::pair{450, 90}, {-90, -90}, {-450, -90}, {360, 0}, {45, 45}}) {
        c.BottomAxis().Title().SetAngle(set);
        EXPECT_EQ(c.BottomAxis().Title().Angle(), kept) << set;
    }
}

int Runs()
{
    const char* n = std::getenv("KORVELO_AXIS_LIST_RUNS");
    return n ? std::atoi(n) : 40;
}

// Two charts given the same steps, one making its axes through the collection and the other
// on the chart (or each at random): the same axes in every list and the same stream, which
// reads back into a third chart that writes it again.
TEST(ChartAxisLists, AnAxisMadeEitherWayIsTheSameAxis)
{
    EnsurePlatform();
    for (int run = 0; run < Runs(); ++run) {
        std::mt19937 rng{unsigned(run)};
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        TChart a, b;
        std::string trail;
        for (int step = pick(1, 12); step > 0; --step) {
            const int n = a.CustomAxes().Count();
            const int op = n == 0 ? 0 : pick(0, 5);
            if (op <= 1) {
                TChartAxis* x = MakeAxis(a, true);
                TChartAxis* y = MakeAxis(b, pick(0, 3) == 0);
                const bool h = pick(0, 1);
                const double pos = pick(-80, 80);
                for (TChartAxis* z : {x, y}) {
                    z->SetHorizontal(h);
                    z->SetPositionPercent(pos);
                }
                trail += " make";
            } else if (op == 2) {
                const int i = pick(0, n - 1);
                if (pick(0, 1)) {
                    delete a.CustomAxes().Get(i);
                    b.CustomAxes().Delete(i);
                } else {
                    a.CustomAxes().Delete(i);
                    delete b.CustomAxes().Get(i);
                }
                trail += " free " + std::to_string(i);
            } else if (op == 3) {
                const int i = pick(0, n - 1);
                a.CustomAxes().Get(i)->SetMasterAxis(&a.LeftAxis());
                b.CustomAxes().Get(i)->SetMasterAxis(&b.LeftAxis());
                trail += " master " + std::to_string(i);
            } else if (op == 4) {
                const double lo = pick(-50, 0), hi = pick(1, 50);
                a.LeftAxis().SetMinMax(lo, hi);
                b.LeftAxis().SetMinMax(lo, hi);
                trail += " scale";
            } else {
                const int i = pick(0, n - 1);
                const double lo = pick(-50, 0);
                a.CustomAxes().Get(i)->SetMinMax(lo, lo + 5);
                b.CustomAxes().Get(i)->SetMinMax(lo, lo + 5);
                trail += " own scale " + std::to_string(i);
            }
        }
        const std::string what = "run " + std::to_string(run) + ":" + trail;
        ExpectOneList(a, what);
        ExpectOneList(b, what);
        const std::string text = Written(a);
        ASSERT_EQ(Written(b), text) << what;
        TChart c;
        TMemoryStream m(text);
        m.ReadComponent(&c);
        ExpectOneList(c, what);
        ASSERT_EQ(Written(c), text) << what;
    }
}

}  // namespace
