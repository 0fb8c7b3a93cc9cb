// A value list's new source name makes its series check its data source again: a series fed
// by another takes the other's points anew.
#include <gtest/gtest.h>

#include "TestChart.h"
#include "widgets/chart/ChartLineSeries.h"

using namespace chart;
using charttest::TestChart;

TEST(ValueSourceChecksData, ANewValueSourceRefillsASeriesFedByAnother)
{
    TestChart chart;
    auto* src = chart.AddSeries(new TLineSeries());
    for (int i = 0; i < 5; ++i) src->AddXY(i, 10 * i);
    auto* out = chart.AddSeries(new TLineSeries());
    out->SetDataSource(src);
    ASSERT_EQ(out->Count(), 5);
    for (TChartValueList* list : {&out->YValues(), &out->XValues()}) {
        SCOPED_TRACE(list == &out->YValues() ? "Y" : "X");
        out->Clear();
        ASSERT_EQ(out->Count(), 0);
        list->SetValueSource(list == &out->YValues() ? "Depth" : "Station");
        ASSERT_EQ(out->Count(), 5);
        EXPECT_EQ(out->YValues().Value(4), 40);
        // The same name again changes nothing.
        out->Clear();
        list->SetValueSource(list->ValueSource());
        EXPECT_EQ(out->Count(), 0);
    }
}
