// A legend list scrolled down: a check-box click or a change of a series keeps the scroll, and
// the click hides that row's series and selects that row.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/TestRig.h"
#include "widgets/plot/LegendList.h"
#include "widgets/plot/PlotGraph.h"

using namespace platform;
using plot::TEGLegendList;
using plot::TPlotGraph;

namespace {

// A plot control with 30 point series and a 150 x 100 legend list of 16-pixel rows, scrolled
// to row 10.
class ScrolledLegend : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsurePlatform();
        host = std::make_unique<TCustomControl>(nullptr);
        host->SetBounds(0, 0, 400, 300);
        graph = new TPlotGraph(host.get());
        graph->SetParent(host.get());
        graph->SetBounds(0, 0, 200, 200);
        for (int i = 0; i < 30; ++i) {
            graph->Series().Add();
            graph->Series().GetSeries(i).SetCaption("S" + std::to_string(i));
            graph->Series().GetSeries(i).Add(0, i);
            graph->Series().GetSeries(i).Add(1, i + 1);
        }
        list = new TEGLegendList(host.get());
        list->SetParent(host.get());
        list->SetBounds(210, 0, 150, 100);
        list->SetItemHeight(16);
        list->SetPlotGraph(graph);
        list->SetTopIndex(10);
        ASSERT_EQ(list->TopIndex(), 10);
    }
    std::unique_ptr<TCustomControl> host;
    TPlotGraph* graph = nullptr;
    TEGLegendList* list = nullptr;
};

TEST_F(ScrolledLegend, ACheckBoxClickHidesThatRowsSeriesAndKeepsTheScroll)
{
    ClickAt(list, 8, (12 - 10) * 16 + 8);  // row 12's box
    EXPECT_FALSE(graph->Series().GetSeries(12).Visible());
    for (int i = 0; i < 30; ++i) {
        if (i == 12) continue;
        EXPECT_TRUE(graph->Series().GetSeries(i).Visible()) << i;
    }
    EXPECT_EQ(list->ItemValue(12) & TEGLegendList::VisibleBit, 0u);
    EXPECT_EQ(list->TopIndex(), 10);
    EXPECT_EQ(list->ItemIndex(), 12);
}

TEST_F(ScrolledLegend, ASeriesChangeKeepsTheScroll)
{
    graph->Series().GetSeries(20).SetColor(RGB(1, 2, 3));
    EXPECT_EQ(list->ItemValue(20) & TEGLegendList::ColorMask, std::uint32_t(RGB(1, 2, 3)));
    EXPECT_EQ(list->TopIndex(), 10);
    graph->Series().GetSeries(3).SetVisible(false);
    EXPECT_EQ(list->TopIndex(), 10);
}

}  // namespace
