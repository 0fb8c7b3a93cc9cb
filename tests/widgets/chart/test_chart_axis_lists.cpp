// The chart's axes in one list: an axis made through the custom-axes collection or by
// constructing it on the chart is the same axis in the axis list, the collection and the
// stream; freeing one takes it out of every list; the six standard axes are the list's own,
// made again in place when freed or cleared; a freed axis label leaves its list; indexes
// outside the lists are refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "platform/graphics/Graphics.h"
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

// The chart drawn on a bitmap of its own.
std::unique_ptr<TBitmap> Painted(TChart& c)
{
    auto bmp = std::make_unique<TBitmap>(300, 200);
    c.Draw(bmp->Canvas(), {0, 0, 300, 200});
    return bmp;
}

// A line series of a few points on the top and right axes.
TLineSeries* AddSeries(TChart& c)
{
    auto* s = new TLineSeries(&c);
    s->SetName("Line1");
    c.AddSeries(s);
    s->SetHorizAxis(aTopAxis);
    s->SetVertAxis(aRightAxis);
    for (int i = 0; i < 5; ++i) s->AddXY(i, i * i % 7, "", clUseSeriesColor);
    return s;
}

// The six standard axes in their places, as the chart is built with them.
void ExpectStandardAxes(TChart& c, const std::string& what)
{
    ASSERT_GE(c.AxisList().Count(), TChartAxes::kStandard) << what;
    EXPECT_EQ(&c.BottomAxis(), c.AxisList().Get(0)) << what;
    EXPECT_EQ(&c.TopAxis(), c.AxisList().Get(1)) << what;
    EXPECT_EQ(&c.LeftAxis(), c.AxisList().Get(2)) << what;
    EXPECT_EQ(&c.RightAxis(), c.AxisList().Get(3)) << what;
    EXPECT_EQ(static_cast<TChartAxis*>(&c.DepthAxis()), c.AxisList().Get(4)) << what;
    EXPECT_EQ(static_cast<TChartAxis*>(&c.DepthTopAxis()), c.AxisList().Get(5)) << what;
    EXPECT_TRUE(c.BottomAxis().Horizontal() && c.TopAxis().Horizontal() && c.TopAxis().OtherSide()) << what;
    EXPECT_TRUE(!c.LeftAxis().Horizontal() && c.RightAxis().OtherSide()) << what;
    EXPECT_EQ(c.LeftAxis().Title().Angle(), 90) << what;
    EXPECT_EQ(c.RightAxis().Title().Angle(), 270) << what;
    EXPECT_TRUE(c.DepthAxis().IsDepthAxis && c.DepthTopAxis().IsDepthAxis && c.DepthAxis().OtherSide()) << what;
    for (int i = 0; i < TChartAxes::kStandard; ++i) EXPECT_FALSE(c.AxisList().Get(i)->IsCustom()) << what;
}

// The reproductions: the axis list cleared, a standard axis freed, a label freed; then the
// chart paints, writes and goes.
TEST(ChartAxisLists, AClearedListKeepsTheSixStandardAxes)
{
    EnsurePlatform();
    TChart fresh;
    TLineSeries* f = AddSeries(fresh);
    const std::string freshText = Written(fresh);
    auto freshPicture = Painted(fresh);
    TChart c;
    TLineSeries* s = AddSeries(c);
    c.CustomAxes().Add();
    new TChartAxis(&c);
    c.BottomAxis().SetMinMax(3, 4);
    c.BottomAxis().Items().Add(1, "x");
    c.AxisList().Clear();
    EXPECT_EQ(c.AxisList().Count(), TChartAxes::kStandard);
    EXPECT_EQ(c.CustomAxes().Count(), 0);
    ExpectStandardAxes(c, "cleared");
    EXPECT_EQ(c.BottomAxis().Items().Count(), 0);
    EXPECT_EQ(s->ActiveHorizAxis(), &c.TopAxis());
    EXPECT_EQ(s->ActiveVertAxis(), &c.RightAxis());
    auto picture = Painted(c);
    EXPECT_EQ(Written(c), freshText);
    int differ = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) differ += picture->Canvas()->Pixel(x, y) != freshPicture->Canvas()->Pixel(x, y);
    EXPECT_EQ(differ, 0);
    delete s;
    delete f;
}

TEST(ChartAxisLists, AFreedStandardAxisIsMadeAgainInItsPlace)
{
    EnsurePlatform();
    for (int i = 0; i < TChartAxes::kStandard; ++i) {
        const std::string what = "axis " + std::to_string(i);
        TChart fresh;
        TLineSeries* f = AddSeries(fresh);
        TChart c;
        TLineSeries* s = AddSeries(c);
        TChartAxis* custom = c.CustomAxes().Add();
        s->SetCustomVertAxis(c.AxisList().Get(i));
        c.AxisList().Get(i)->SetMinMax(-5, 5);
        c.AxisList().Get(i)->SetAutomatic(false);
        delete c.AxisList().Get(i);
        ExpectStandardAxes(c, what);
        ASSERT_EQ(c.AxisList().Count(), TChartAxes::kStandard + 1) << what;
        EXPECT_EQ(c.CustomAxes().Get(0), custom) << what;
        EXPECT_TRUE(c.AxisList().Get(i)->Automatic()) << what;
        EXPECT_EQ(s->CustomVertAxis(), nullptr) << what;
        EXPECT_EQ(s->ActiveHorizAxis(), &c.TopAxis()) << what;
        EXPECT_EQ(s->ActiveVertAxis(), &c.LeftAxis()) << what;
        Painted(c);
        s->SetVertAxis(aRightAxis);
        delete custom;
        EXPECT_EQ(Written(c), Written(fresh)) << what;
        delete s;
        delete f;
    }
    // Freed through the chart's own accessor, then painted.
    TChart c;
    TLineSeries* s = AddSeries(c);
    delete &c.RightAxis();
    EXPECT_EQ(s->ActiveVertAxis(), &c.RightAxis());
    Painted(c);
    delete s;
}

TEST(ChartAxisLists, AFreedLabelLeavesItsList)
{
    EnsurePlatform();
    TChart c;
    TLineSeries* s = AddSeries(c);
    delete c.LeftAxis().Items().Add(1, "x");
    EXPECT_EQ(c.LeftAxis().Items().Count(), 0);
    TAxisItem* a = c.LeftAxis().Items().Add(1, "a");
    TAxisItem* b = c.LeftAxis().Items().Add(2, "b");
    TAxisItem* k = c.LeftAxis().Items().Add(3, "c");
    delete b;
    ASSERT_EQ(c.LeftAxis().Items().Count(), 2);
    EXPECT_EQ(c.LeftAxis().Items().Get(0), a);
    EXPECT_EQ(c.LeftAxis().Items().Get(1), k);
    Painted(c);
    // A copy takes the labels that are left.
    TChart d;
    d.LeftAxis().Assign(c.LeftAxis());
    ASSERT_EQ(d.LeftAxis().Items().Count(), 2);
    EXPECT_EQ(d.LeftAxis().Items().Get(1)->Text(), "c");
    delete k;
    c.LeftAxis().Items().Clear();
    EXPECT_EQ(c.LeftAxis().Items().Count(), 0);
    c.LeftAxis().Items().Add(4, "kept");  // freed with the chart
    delete s;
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

// The axis list frees what it holds: an axis it holds already, or one of another chart, is
// refused and the list left as it was; freeing both charts and painting read nothing freed.
TEST(ChartAxisLists, AnAxisIsHeldOnceAndByItsOwnChartOnly)
{
    EnsurePlatform();
    struct Row {
        const char* name;
        std::function<TChartAxis*(TChart& c, TChart& other)> axis;
    };
    const Row rows[] = {
        {"its own left axis", [](TChart& c, TChart&) { return &c.LeftAxis(); }},
        {"its own bottom axis", [](TChart& c, TChart&) { return &c.BottomAxis(); }},
        {"its own custom axis", [](TChart& c, TChart&) { return c.CustomAxes().Add(); }},
        {"another chart's left axis", [](TChart&, TChart& o) { return &o.LeftAxis(); }},
        {"another chart's custom axis", [](TChart&, TChart& o) { return o.CustomAxes().Add(); }},
        {"none", [](TChart&, TChart&) { return nullptr; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto* c = new TChart(nullptr);
        auto* other = new TChart(nullptr);
        TChartAxis* a = r.axis(*c, *other);
        const int before = c->AxisList().Count(), otherBefore = other->AxisList().Count();
        EXPECT_THROW(c->AxisList().Add(a), base::EListError);
        EXPECT_EQ(c->AxisList().Count(), before);
        EXPECT_EQ(other->AxisList().Count(), otherBefore);
        delete other;
        TBitmap b(300, 200);
        c->Draw(b.Canvas(), {0, 0, 300, 200});
        delete c;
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
        TLineSeries* sa = AddSeries(a);
        TLineSeries* sb = AddSeries(b);
        for (int step = pick(1, 12); step > 0; --step) {
            const int n = a.CustomAxes().Count();
            const int op = pick(0, 9);
            if (op >= 6) {
                if (op == 6) {
                    a.AxisList().Clear();
                    b.AxisList().Clear();
                    trail += " clear";
                } else if (op == 7) {
                    const int i = pick(0, TChartAxes::kStandard - 1);
                    delete a.AxisList().Get(i);
                    TChartAxis* byName[] = {&b.BottomAxis(), &b.TopAxis(), &b.LeftAxis(), &b.RightAxis(),
                                            &b.DepthAxis(), &b.DepthTopAxis()};
                    delete byName[i];
                    trail += " free standard " + std::to_string(i);
                } else {
                    const int i = pick(0, a.AxisList().Count() - 1);
                    for (TChart* c : {&a, &b}) {
                        TAxisItems& items = c->AxisList().Get(i)->Items();
                        if (op == 8 || items.Count() == 0) items.Add(i, "label");
                        else delete items.Get(items.Count() - 1);
                    }
                    trail += (op == 8 ? " label " : " free label ") + std::to_string(i);
                }
                ExpectStandardAxes(a, trail);
                ExpectStandardAxes(b, trail);
                Painted(a);
                continue;
            }
            if (n == 0 && op >= 2) continue;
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
        // The two paint the same.
        auto pa = Painted(a), pb = Painted(b);
        int differ = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x) differ += pa->Canvas()->Pixel(x, y) != pb->Canvas()->Pixel(x, y);
        EXPECT_EQ(differ, 0) << what;
        delete sa;
        delete sb;
    }
}

}  // namespace
