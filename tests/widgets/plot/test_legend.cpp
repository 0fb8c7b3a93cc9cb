// The legend list on a plot control.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "base/StringList.h"
#include "platform/TestRig.h"
#include "widgets/plot/LegendList.h"
#include "widgets/plot/PlotGraph.h"

using namespace platform;
using plot::TEGLegendList;
using plot::TPlotGraph;

namespace {

// ---- the legend list

// A plot control with a point series Hull and the function series sin(x) without a
// caption and with the caption F, and a legend list of rows 16 pixels high.
class LegendTest : public ::testing::Test {
protected:
    // The list is left unlinked, so changes is still 0 when a test calls SetPlotGraph. Series 1 is
    // hidden to give one row without a cross, and series 2 gets no colour, so its row shows the
    // default one.
    void SetUp() override
    {
        EnsurePlatform();
        host = std::make_unique<TCustomControl>(nullptr);
        host->SetBounds(0, 0, 400, 300);
        graph = new TPlotGraph(host.get());
        graph->SetParent(host.get());
        graph->SetBounds(0, 0, 200, 200);
        auto& s = graph->Series();
        s.Add();
        s.GetSeries(0).SetCaption("Hull");
        s.GetSeries(0).SetColor(RGB(200, 0, 0));
        s.GetSeries(0).Add(0, 0);
        s.GetSeries(0).Add(5, 5);
        s.Add();
        s.GetSeries(1).SetFunc("sin(x)");
        s.GetSeries(1).SetColor(RGB(0, 0, 200));
        s.GetSeries(1).SetVisible(false);
        s.Add();
        s.GetSeries(2).SetFunc("sin(x)");
        s.GetSeries(2).SetCaption("F");
        list = new TEGLegendList(host.get());
        list->SetParent(host.get());
        list->SetBounds(210, 0, 150, 100);
        list->OnChange = [this](TObject*) { ++changes; };
        list->OnClick = [this](TObject*) { ++clicks; };
    }
    // A pixel of the list's client area (inside its sunken frame).
    TColor Pixel(int x, int y)
    {
        // Paints the whole host, so the list's left edge at 210 and its frame width have to be
        // added to reach the client area.
        auto bmp = PaintToBitmap(host.get());
        const int f = list->FrameWidth();
        return bmp->Canvas()->Pixel(210 + f + x, f + y);
    }
    std::unique_ptr<TCustomControl> host;
    TPlotGraph* graph = nullptr;
    TEGLegendList* list = nullptr;
    int changes = 0, clicks = 0;
};

TEST_F(LegendTest, LinkingShowsOneRowPerSeries)
{
    list->SetPlotGraph(graph);
    EXPECT_EQ(graph->LegendList(), list);
    ASSERT_EQ(list->Items().Count(), 3);
    // A caption is followed by the function in parentheses, and without a caption the parentheses
    // stand alone. The value packs the colour and the visible bit into one number, so a hidden
    // series has the bare colour.
    const struct {
        const char* text;
        std::uint32_t value;
    } rows[] = {{"Hull", RGB(200, 0, 0) | TEGLegendList::VisibleBit},
                {"(sin(x))", RGB(0, 0, 200)},
                {"F (sin(x))", 0x0000FF | TEGLegendList::VisibleBit}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->Items()[i], rows[i].text);
        EXPECT_EQ(list->ItemValue(i), rows[i].value) << i;
    }
    // Filling all the rows raises a single change event, not one per row.
    EXPECT_EQ(changes, 1);
}

TEST_F(LegendTest, RowsShowTheCheckBoxTheColourAndTheName)
{
    list->SetPlotGraph(graph);
    // Row 0 (visible): a white box with a black cross and frame, then the swatch.
    const TRect box = TEGLegendList::CheckBoxRect(list->ItemRect(0));
    // Right and bottom are excluded, so the box covers columns 1 to 15 and rows 1 to 14 of the
    // 16-pixel row.
    EXPECT_EQ(box, Rect(1, 1, 16, 15));
    EXPECT_EQ(Pixel(1, 1), clBlack);        // frame
    EXPECT_EQ(Pixel(5, 5), clBlack);        // cross
    EXPECT_EQ(Pixel(5, 9), clWhite);        // beside the cross
    EXPECT_EQ(Pixel(30, 8), RGB(200, 0, 0));  // swatch from 21 to 41
    EXPECT_EQ(Pixel(21, 8), clBlack);       // its frame
    // Row 1 (hidden): an empty box.
    EXPECT_EQ(Pixel(5, 16 + 5), clWhite);
    EXPECT_EQ(Pixel(8, 16 + 8), clWhite);
    EXPECT_EQ(Pixel(30, 16 + 8), RGB(0, 0, 200));
    // Without check boxes the swatch starts at the box's left.
    list->SetCheckBoxes(false);
    EXPECT_EQ(Pixel(8, 8), RGB(200, 0, 0));
    EXPECT_NE(Pixel(30, 8), RGB(200, 0, 0));
}

TEST_F(LegendTest, AClickOnTheCheckBoxSwitchesTheSeries)
{
    list->SetPlotGraph(graph);
    graph->Paint();
    int graphChanges = 0;
    // Hooked only now, so the changes made by the setup and the linking are not counted.
    graph->OnChange = [&](TObject*) { ++graphChanges; };
    changes = 0;
    ClickAt(list, 8, 8);  // row 0's box
    EXPECT_FALSE(graph->Series().GetSeries(0).Visible());
    EXPECT_EQ(list->ItemValue(0) & TEGLegendList::VisibleBit, 0u);
    EXPECT_TRUE(graph->Dirty());
    EXPECT_EQ(graphChanges, 1);
    EXPECT_EQ(changes, 2);  // the rebuild and the click
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(Pixel(5, 5), clWhite);  // the cross is gone
    ClickAt(list, 8, 16 + 8);  // row 1's box shows sin(x)
    EXPECT_TRUE(graph->Series().GetSeries(1).Visible());
    EXPECT_NE(list->ItemValue(1) & TEGLegendList::VisibleBit, 0u);
    EXPECT_EQ(Pixel(5, 16 + 5), clBlack);
}

TEST_F(LegendTest, AClickBesideTheBoxOnlySelects)
{
    list->SetPlotGraph(graph);
    // The points sit on both sides of the box's limits: column 15 and row 14 still toggle, column
    // 16 and row 15 do not, and neither does column 0.
    const struct {
        int x, y;
        bool toggles;
    } cases[] = {{16, 8, false}, {15, 8, true}, {1, 1, true}, {0, 8, false}, {8, 15, false}, {8, 14, true}};
    for (const auto& c : cases) {
        // The series keeps its state from one case to the next, so each click is judged against
        // the state just before it and not against a fixed value.
        const bool before = graph->Series().GetSeries(0).Visible();
        ClickAt(list, c.x, c.y);
        EXPECT_EQ(graph->Series().GetSeries(0).Visible() != before, c.toggles) << c.x << "," << c.y;
        // The row is selected whether or not the click hit the box.
        EXPECT_EQ(list->ItemIndex(), 0);
    }
}

TEST_F(LegendTest, ARebuildKeepsTheSelectionOnlyWhenTheRowCountStays)
{
    list->SetPlotGraph(graph);
    list->SetItemIndex(2);
    clicks = 0;
    graph->Series().GetSeries(0).SetColor(RGB(1, 2, 3));
    EXPECT_EQ(list->ItemIndex(), 2);
    // The rebuild selects the old row again, and that raises one click event although nobody
    // clicked.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list->ItemValue(0), RGB(1, 2, 3) | TEGLegendList::VisibleBit);
    graph->Series().Add();
    EXPECT_EQ(list->Items().Count(), 4);
    // Going from three rows to four drops the selection, and no click event is raised for that.
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list->Items()[3], "");
    // An empty name shows "----" in silver: no pixel of the row's text is darker.
    auto bmp = PaintToBitmap(host.get());
    int silver = 0, dark = 0;
    for (int y = 3 * 16 + 1; y < 4 * 16 - 1; ++y)
        for (int x = 210 + 46; x < 210 + 150; ++x) {
            const TColor p = bmp->Canvas()->Pixel(x, y);
            const int r = GetRValue(p), g = GetGValue(p), b = GetBValue(p);
            // Counts neutral greys from 0xC0 up to just below white, which leaves out the
            // background.
            silver += r == g && g == b && r >= 0xC0 && r < 0xFF;  // smoothed edges are lighter
            dark += r < 0xC0 || g < 0xC0 || b < 0xC0;
        }
    EXPECT_GT(silver, 4);
    EXPECT_EQ(dark, 0);
}

TEST_F(LegendTest, ASecondListTakesTheControlAndTheFirstEmpties)
{
    list->SetPlotGraph(graph);
    auto* second = new TEGLegendList(host.get());
    second->SetPlotGraph(graph);
    EXPECT_EQ(graph->LegendList(), second);
    // The graph holds one list at a time. The first list is not told that it was replaced; it
    // finds out when it rebuilds, and then empties itself and drops its link.
    EXPECT_EQ(list->Items().Count(), 3);  // until its next rebuild
    list->UpdateList(-1);
    EXPECT_EQ(list->Items().Count(), 0);
    EXPECT_EQ(list->PlotGraph(), nullptr);
    list->UpdateList(0);  // only -1 rebuilds
    graph->Series().Add();
    EXPECT_EQ(second->Items().Count(), 4);
    EXPECT_EQ(list->Items().Count(), 0);
}

TEST_F(LegendTest, EitherSideForgetsTheOtherWhenFreed)
{
    list->SetPlotGraph(graph);
    delete list;
    list = nullptr;
    EXPECT_EQ(graph->LegendList(), nullptr);
    graph->Series().Add();  // no list to rebuild

    // Without an owner the list is outside the host's reach, so the test frees it itself at the
    // end.
    auto* other = new TEGLegendList(nullptr);  // a list with another owner
    other->SetPlotGraph(graph);
    delete graph;
    graph = nullptr;
    EXPECT_EQ(other->PlotGraph(), nullptr);
    // A rebuild after the graph is gone must leave the list empty and not reach for the freed
    // graph.
    other->UpdateList(-1);
    EXPECT_EQ(other->Items().Count(), 0);
    delete other;
}

TEST_F(LegendTest, UnlinkingWithNull)
{
    list->SetPlotGraph(graph);
    list->SetPlotGraph(nullptr);
    EXPECT_EQ(graph->LegendList(), nullptr);
    // Unlinking empties the rows at once, unlike losing the graph to another list.
    EXPECT_EQ(list->Items().Count(), 0);
}

TEST_F(LegendTest, RowsOutOfStepWithTheSeriesRaiseTheListsIndexError)
{
    list->SetPlotGraph(graph);
    // Adds a fourth row while the graph has only three series. The click at 3 * 16 + 8 = 56 falls
    // on that row's box, and looking up its series raises the error.
    list->Items().AddObject("stray", nullptr);
    EXPECT_THROW(list->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(8, 3 * 16 + 8)), base::Exception);
}

}  // namespace

namespace {

// Thirty series in the list of the fixture, scrolled to row 10.
class ScrolledLegendTest : public LegendTest {
protected:
    void SetUp() override
    {
        LegendTest::SetUp();
        // The base setup has already made series 0 to 2, so the captions continue from 3. The list
        // is linked after the loop, so it is filled once and not for each series added.
        for (int i = 3; i < 30; ++i) {
            graph->Series().Add();
            graph->Series().GetSeries(i).SetCaption("S" + std::to_string(i));
        }
        list->SetPlotGraph(graph);
        list->SetTopIndex(10);
        ASSERT_EQ(list->TopIndex(), 10);
        // Linking has raised events of its own, so the counters restart here.
        clicks = changes = 0;
    }
};

}  // namespace

TEST_F(ScrolledLegendTest, ACheckBoxClickKeepsTheScrollAndSelectsItsRow)
{
    const bool before = graph->Series().GetSeries(12).Visible();
    // The click position counts from the top visible row: offset 2 under top row 10 is row 12. A
    // control that ignored the scroll would toggle series 2 instead.
    ClickAt(list, 8, 2 * 16 + 8);  // row 12's box
    EXPECT_NE(graph->Series().GetSeries(12).Visible(), before);
    EXPECT_EQ((list->ItemValue(12) & TEGLegendList::VisibleBit) != 0, !before);
    for (int i = 0; i < 30; ++i) {
        if (i != 12) {
            // Series 1 is the one the base fixture hides; apart from the clicked one, the others
            // must still be visible.
            EXPECT_EQ(graph->Series().GetSeries(i).Visible(), i != 1) << i;
        }
    }
    EXPECT_EQ(list->TopIndex(), 10);
    EXPECT_EQ(list->ItemIndex(), 12);
    ClickAt(list, 40, 3 * 16 + 8);  // beside row 13's box
    EXPECT_EQ(list->TopIndex(), 10);
    EXPECT_EQ(list->ItemIndex(), 13);
    EXPECT_TRUE(graph->Series().GetSeries(13).Visible());
}

TEST_F(ScrolledLegendTest, EverySeriesChangeKeepsTheScroll)
{
    // The changes hit rows above the scroll (0 and 4), in view (11) and below it (20). They add
    // up, since nothing is restored between cases: the added series makes 31 rows and the deletion
    // brings them back to 30.
    const struct {
        const char* what;
        std::function<void(plot::TSeries&)> change;
        int top;
    } cases[] = {
        {"colour", [](plot::TSeries& s) { s.GetSeries(4).SetColor(RGB(1, 2, 3)); }, 10},
        {"caption", [](plot::TSeries& s) { s.GetSeries(11).SetCaption("renamed"); }, 10},
        {"hidden", [](plot::TSeries& s) { s.GetSeries(11).SetVisible(false); }, 10},
        {"shown", [](plot::TSeries& s) { s.GetSeries(11).SetVisible(true); }, 10},
        {"function", [](plot::TSeries& s) { s.GetSeries(20).SetFunc("x*2"); }, 10},
        {"point", [](plot::TSeries& s) { s.GetSeries(0).Add(9, 9); }, 10},
        {"added", [](plot::TSeries& s) { s.Add(); }, 10},
        {"deleted", [](plot::TSeries& s) { s.Delete(0); }, 10},
    };
    for (const auto& c : cases) {
        c.change(graph->Series());
        EXPECT_EQ(list->TopIndex(), c.top) << c.what;
        EXPECT_EQ(list->Items().Count(), graph->Series().Count()) << c.what;
    }
    // Fewer rows than the scroll: the last rows fill the list.
    while (graph->Series().Count() > 12) graph->Series().Delete(graph->Series().Count() - 1);
    const int top = list->TopIndex();
    EXPECT_GT(top, 0);
    // Asking for row 99 is held at the largest possible scroll. Getting the same top row again
    // shows that the list had already moved to its end, with no blank space below the last row.
    list->SetTopIndex(99);
    EXPECT_EQ(list->TopIndex(), top);
    graph->Series().Clear();
    // With no rows left the scroll has to return to the start.
    EXPECT_EQ(list->TopIndex(), 0);
}
