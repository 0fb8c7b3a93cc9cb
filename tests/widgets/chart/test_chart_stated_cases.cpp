// Stated cases: the axis list cleared or a standard axis freed while the chart still paints,
// a freed axis label leaving its list, and plain elements given a chart and freed with their
// form. Each runs in a process of its own, freed memory filled, so that a read of it shows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ChartOnHost.h"
#include "platform/forms/Forms.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartSeries.h"

using namespace chart;
using namespace platform;
using namespace charttest;

namespace {

// Frees axes, labels and chart elements in awkward orders and checks that the chart still paints
// and can be destroyed. Each case is a function handed to ExpectPasses: an empty string means it
// passed, another text says what was wrong, and a case without a text of its own shows its fault
// by not reaching the end. WithLine gives the axes a small series to serve, with Y values running
// 1, 2, 3, 1, 2.
void WithLine(TChart& c)
{
    auto* s = NewSeries<TLineSeries>(c, "Line");
    for (int i = 0; i < 5; ++i) s->AddXY(i, 1 + i % 3);
}

}  // namespace

TEST(ChartStatedCases, AxisChangesThenPaintAndFree)
{
    const struct {
        const char* what;
        std::function<void(TChart&)> change;
    } cases[] = {
        {"AxisList().Clear()", [](TChart& c) { c.AxisList().Clear(); }},
        {"delete &RightAxis()", [](TChart& c) { delete &c.RightAxis(); }},
        {"delete &LeftAxis()", [](TChart& c) { delete &c.LeftAxis(); }},
        {"delete &BottomAxis()", [](TChart& c) { delete &c.BottomAxis(); }},
        {"delete &DepthAxis()", [](TChart& c) { delete &c.DepthAxis(); }},
        {"delete a label", [](TChart& c) { delete c.LeftAxis().Items().Add(1, "x"); }},
        {"delete one of two labels", [](TChart& c) {
             // The first label stays in the list while the second is freed, so the paint that
             // follows still has one to draw.
             c.LeftAxis().Items().Add(2, "y");
             delete c.LeftAxis().Items().Add(1, "x");
         }},
    };
    for (const auto& k : cases)
        ExpectPasses(
            [&k]() -> std::string {
                {
                    // The inner block destroys the chart before the function returns, so a fault
                    // while it is being freed counts against the case too.
                    ChartOnHost host;
                    WithLine(*host.chart);
                    (void)PixelsOf(*host.chart);
                    // The chart is painted once before the change, so whatever it set up while
                    // painting is there when the axis or label goes.
                    k.change(*host.chart);
                    (void)PixelsOf(*host.chart);
                    // Each axis still listed is read, so a freed one left in the list would be
                    // touched here.
                    for (int i = 0; i < host.chart->AxisList().Count(); ++i) (void)host.chart->AxisList()[i]->Visible();
                    (void)PixelsOf(*host.chart);
                }
                return "";
            },
            k.what);
}

TEST(ChartStatedCases, AFreedLabelLeavesItsList)
{
    ExpectPasses(
        []() -> std::string {
            ChartOnHost host;
            TAxisItems& items = host.chart->LeftAxis().Items();
            // Deleting the label directly, not through the list, must take it out of the list as
            // well.
            delete items.Add(1, "x");
            if (items.Count() != 0) return "count " + std::to_string(items.Count()) + " after the only label was freed";
            items.Add(2, "y");
            delete items.Add(3, "z");
            if (items.Count() != 1) return "count " + std::to_string(items.Count()) + " after one of two was freed";
            // The count alone would not tell which label went, so the text of the remaining one is
            // compared.
            if (items.Get(0)->Text() != "y") return "the label left is " + items.Get(0)->Text();
            return "";
        },
        "labels freed");
}

TEST(ChartStatedCases, PlainElementsGivenAChartAreFreedWithTheirForm)
{
    const struct {
        const char* what;
        std::function<TCustomChartElement*(TComponent*)> make;
        // Tells whether the element is made after the chart or before it, which sets their order
        // among the form's components.
        bool chartFirst;
    } cases[] = {
        {"a line series after the chart", [](TComponent* o) -> TCustomChartElement* { return new TLineSeries(o); }, true},
        {"TCustomChartElement after the chart", [](TComponent* o) { return new TCustomChartElement(o); }, true},
        {"TCustomChartSeries after the chart", [](TComponent* o) { return new TCustomChartSeries(o); }, true},
        {"TCustomChartElement before the chart", [](TComponent* o) { return new TCustomChartElement(o); }, false},
        {"TCustomChartSeries before the chart", [](TComponent* o) { return new TCustomChartSeries(o); }, false},
    };
    for (const auto& k : cases)
        ExpectPasses(
            [&k]() -> std::string {
                EnsurePlatform();
                TForm* form = Construct<TForm>(Application);
                TCustomChartElement* e = k.chartFirst ? nullptr : k.make(form);
                auto* c = new TChart(form);
                c->SetParent(form);
                c->SetBounds(0, 0, 300, 200);
                if (!e) e = k.make(form);
                e->SetParentChart(c);
                // Changing the brush after the chart is set lets the element work with its chart
                // before both are freed.
                e->Brush().SetColor(clRed);
                (void)PixelsOf(*c);
                // The form owns both the chart and the element and frees them itself; neither may
                // reach for the other once that is gone.
                form->Free();
                return "";
            },
            k.what);
}
