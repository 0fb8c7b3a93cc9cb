// The chart control: pipeline order, titles, legend check boxes, zoom, undo, panning,
// the wheel and clicks, on a chart with several line series and a custom axis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Messages.h"
#include "ChartOnHost.h"
#include "ChartTestUtil.h"
#include "platform/TestRig.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartConst.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartPalettes.h"
#include "widgets/chart/ChartPen.h"
#include "support/TestSupport.h"

#include <fstream>
#include <sstream>

using namespace chart;
using namespace platform;

namespace {

// Three curves over x from 0 to 20, with y reaching 20, 40 and 60. The third runs along a custom
// horizontal axis. Each curve and that axis have a colour of their own, so the tests can tell what
// was drawn by counting pixels.
class ChartControl : public ::testing::Test, public charttest::ChartOnHost {
protected:
    void SetUp() override
    {
        chart->Title().SetCaption("Hydrostatics");
        chart->Title().Font().SetStyle(fsBold);
        chart->Legend().SetCheckBoxes(true);
        // The zoom test reads the axis range straight after the drag, so the zoom must not be
        // spread over time.
        chart->Zoom.Animated = false;
        const TColor colours[3] = {clRed, clBlue, clGreen};
        for (int k = 0; k < 3; ++k) {
            auto* s = new TLineSeries(host.get());
            s->SetTitle("Curve " + std::to_string(k + 1));
            s->SetSeriesColor(colours[k]);
            chart->AddSeries(s);
            // The last point of curve k is at y = (k + 1) * 20, so the third one ends at 60.
            for (int i = 0; i <= 20; ++i) s->AddXY(i, (k + 1) * i);
            series.push_back(s);
        }
        custom = chart->CustomAxes().Add();
        custom->SetHorizontal(true);
        custom->SetPosUnits(muPixels);
        custom->SetPositionPercent(-30);
        custom->Axis().SetColor(clFuchsia);
        chart->SetMarginUnits(muPixels);
        chart->SetMarginBottom(40);
        series[2]->SetCustomHorizAxis(custom);
    }
    // The host lives in a base class and would otherwise outlast the bitmap and the other members
    // declared here. Resetting it frees it while they still exist.
    void TearDown() override { host.reset(); }

    void Paint(const char* keep = nullptr)
    {
        // The bitmap is reused, so it is wiped to white first; otherwise Count would include
        // pixels of an earlier drawing. A picture is saved only if CHART_TEST_OUT is set and the
        // caller gave a name.
        bmp.Canvas()->Brush().SetColor(clWhite);
        bmp.Canvas()->Brush().SetStyle(bsSolid);
        bmp.Canvas()->FillRect({0, 0, 400, 300});
        chart->Draw(bmp.Canvas(), {0, 0, 400, 300});
        if (const char* dir = std::getenv("CHART_TEST_OUT"); dir && keep)
            bmp.SaveToFile(std::string(dir) + "/" + keep + ".bmp");
    }
    // Counts exact matches in the last picture painted, so a change to the chart shows up here
    // only after another Paint.
    int Count(COLORREF c)
    {
        int n = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) n += COLORREF(bmp.Canvas()->Pixel(x, y)) == c;
        return n;
    }
    // Goes through the midpoint before the end, so the chart sees movement under way and not one
    // jump. The messages passed in decide which button is used.
    void Drag(UINT down, UINT move, UINT up, int x0, int y0, int x1, int y1)
    {
        SendMouse(chart, down, x0, y0);
        SendMouse(chart, move, (x0 + x1) / 2, (y0 + y1) / 2);
        SendMouse(chart, move, x1, y1);
        SendMouse(chart, up, x1, y1);
    }

    TChartAxis* custom = nullptr;
    std::vector<TLineSeries*> series;
    TBitmap bmp{400, 300};
};

}  // namespace

TEST_F(ChartControl, PipelineOrderTitlesLegendAndSeries)
{
    // The exact comparison further down also shows that each of the three events fires once in a
    // paint.
    std::vector<std::string> order;
    chart->OnBeforeDrawAxes = [&](TObject*) { order.push_back("axes"); };
    chart->OnBeforeDrawSeries = [&](TObject*) { order.push_back("series"); };
    chart->OnAfterDraw = [&](TObject*) { order.push_back("after"); };
    Paint("control");
    EXPECT_EQ(order, (std::vector<std::string>{"axes", "series", "after"}));
    // The legend sits on the right, the chart rectangle ends left of it.
    const TRect legend = chart->Legend().GetRectLegend();
    EXPECT_GT(legend.Left, 250);
    EXPECT_LT(chart->ChartRect.Right, legend.Left);
    EXPECT_EQ(chart->Legend().ItemCount, 3);
    // Every series shows; the custom axis lies below the bottom axis.
    EXPECT_GT(Count(RGB(255, 0, 0)), 50);
    EXPECT_GT(Count(RGB(0, 0, 255)), 50);
    EXPECT_GT(Count(RGB(0, 128, 0)), 50);
    // Pixel rows grow downwards, so the position of -30 given in SetUp comes out as +30 here.
    EXPECT_EQ(custom->AxisLinePos, chart->BottomAxis().AxisLinePos + 30);
    EXPECT_GT(Count(RGB(255, 0, 255)), 50);
    // The title takes room at the top.
    EXPECT_GT(chart->ChartRect.Top, chart->Title().ShapeBounds.Bottom);
}

TEST_F(ChartControl, LegendCheckBoxSwitchesASeriesOff)
{
    Paint();
    // Taken as a baseline because blue can also come from places other than the curve, so the test
    // looks for a drop and not for zero.
    const int blueBefore = Count(RGB(0, 0, 255));
    const TRect legend = chart->Legend().GetRectLegend();
    const int h = chart->Legend().CalcItemHeight();
    // With an item height of 15 this is legend.Top + 1 + 15 + 7, the middle of the second row,
    // whose index is 1.
    const int y = legend.Top + 1 + h + h / 2;  // the second item
    EXPECT_EQ(chart->Legend().Clicked(legend.Left + 8, y), 1);
    SendMouse(chart, WM_LBUTTONDOWN, legend.Left + 8, y);
    SendMouse(chart, WM_LBUTTONUP, legend.Left + 8, y);
    EXPECT_FALSE(series[1]->Active());
    Paint("legendoff");
    EXPECT_LT(Count(RGB(0, 0, 255)), blueBefore - 100);  // the title and the legend symbol stay
    EXPECT_EQ(chart->Legend().ItemCount, 3);  // still listed, unchecked
}

TEST_F(ChartControl, ZoomByDragAndUndo)
{
    Paint();
    TChartAxis& b = chart->BottomAxis();
    const double min0 = b.Minimum(), max0 = b.Maximum();
    // A reference to the live rectangle, which a later Paint may change. x0 and y0 are copies, so
    // the drags below all use the same points.
    const TRect& r = chart->ChartRect;
    const int x0 = r.Left + 40, y0 = r.Top + 30;
    Drag(WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, x0, y0, x0 + 16, y0 + 30);  // 16 pixels: nothing
    EXPECT_TRUE(b.Automatic());
    Drag(WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, x0, y0, x0 + 60, y0 + 40);
    EXPECT_FALSE(b.Automatic());
    // Read before the next Paint: x0 is expected to convert by the scale that was on screen during
    // the drag, which makes the left edge of the dragged box the new minimum.
    EXPECT_NEAR(b.Minimum(), b.CalcPosPoint(x0), 1e-9);
    EXPECT_GT(b.Minimum(), min0);
    EXPECT_LT(b.Maximum(), max0);
    EXPECT_TRUE(chart->Zoomed);
    Paint();
    Drag(WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, x0 + 60, y0 + 40, x0, y0);  // up-left undoes
    EXPECT_TRUE(b.Automatic());
    EXPECT_FALSE(chart->Zoomed);
    Paint();
    // Exact equality is fair here: the axis is automatic again and works out its range from the
    // same points.
    EXPECT_EQ(b.Minimum(), min0);
    EXPECT_EQ(b.Maximum(), max0);
}

TEST_F(ChartControl, PanWithTheRightButtonAndWheel)
{
    Paint();
    TChartAxis& b = chart->BottomAxis();
    TChartAxis& l = chart->LeftAxis();
    const double min0 = b.Minimum();
    // Converts the drag into axis units. A range of 20 over 200 pixels gives 0.1 per pixel, so
    // dragging 10 pixels to the left should raise the minimum by 1.
    const double perPixel = (b.Maximum() - b.Minimum()) / b.PixelSize;
    const TRect& r = chart->ChartRect;
    const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
    SendMouse(chart, WM_RBUTTONDOWN, x, y);
    SendMouse(chart, WM_MOUSEMOVE, x - 10, y);
    SendMouse(chart, WM_RBUTTONUP, x - 10, y);
    EXPECT_NEAR(b.Minimum(), min0 + 10 * perPixel, 1e-9);
    Paint();
    // Taken after the repaint that follows the pan, so the wheel step is measured on its own.
    const double lmin = l.Minimum(), lmax = l.Maximum();
    HostWheel(chart, x, y, -120);
    // One notch down moves both ends by 3 percent of the range, which keeps the range as wide as
    // it was: 0 to 60 would become 1.8 to 61.8.
    EXPECT_NEAR(l.Minimum(), lmin + (lmax - lmin) * 0.03, 1e-9);
    EXPECT_NEAR(l.Maximum(), lmax + (lmax - lmin) * 0.03, 1e-9);
}

TEST_F(ChartControl, BackgroundClickFiresOnce)
{
    Paint();
    int clicks = 0;
    chart->OnClickBackground = [&](TCustomChart*, TMouseButton, TShiftState, int, int) {
        ++clicks;
        chart->MouseCancelled = false;  // let the default action follow
    };
    // With panning and zooming off, the press has no drag action to start. The point clicked is in
    // the top left corner, away from the curves, which all start at the bottom left.
    chart->AllowPanning = pmNone;
    chart->Zoom.Allow = false;
    const TRect& r = chart->ChartRect;
    SendMouse(chart, WM_LBUTTONDOWN, r.Left + 5, r.Top + 5);
    SendMouse(chart, WM_LBUTTONUP, r.Left + 5, r.Top + 5);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ChartControl, AFailedDrawingLeavesTheChartAlive)
{
    // Throws in the middle of a paint, after the chart has switched to the bitmap's canvas. The
    // exception must reach the caller, with repainting enabled and the chart's own canvas back in
    // place.
    chart->OnBeforeDrawSeries = [](TObject*) { throw base::Exception("boom"); };
    EXPECT_THROW(Paint(), base::Exception);
    EXPECT_TRUE(chart->RepaintEnabled());
    EXPECT_EQ(chart->ChartCanvas()->ReferenceCanvas(), chart->Canvas());
    // The handler must go first, or the next paint would throw again. The red pixels then show
    // that drawing works as before.
    chart->OnBeforeDrawSeries = nullptr;
    Paint();
    EXPECT_GT(Count(RGB(255, 0, 0)), 50);
}

TEST_F(ChartControl, LegendFirstValueFollowsItsMessage)
{
    // Set to 3 first, so that the check after the refused -1 can tell a kept value from a reset
    // one.
    chart->Legend().SetFirstValue(3);
    try {
        chart->Legend().SetFirstValue(-1);
        // FAIL returns from the test, so a missing exception cannot slip through to the checks
        // below.
        FAIL();
    } catch (const LegendException& e) {
        EXPECT_STREQ(e.what(), "First Legend Value must be > 0");
    }
    EXPECT_EQ(chart->Legend().FirstValue(), 3);
    // 0 itself is accepted: the legend can go back to its first item.
    chart->Legend().SetFirstValue(0);
    EXPECT_EQ(chart->Legend().FirstValue(), 0);
    chart->Legend().SetFirstValue(1);
    EXPECT_EQ(chart->Legend().FirstValue(), 1);
    // The custom axis has no title, so the name comes from its direction and side; moving it to
    // the other side changes the name.
    EXPECT_EQ(chart->AxisTitleOrName(*custom), "Bottom Axis");
    custom->SetOtherSide(true);
    EXPECT_EQ(chart->AxisTitleOrName(*custom), "Top Axis");
}

namespace {
std::string Lower(std::string s)
{
    // tolower is undefined for negative values other than EOF, and a plain char may be negative,
    // hence the cast to unsigned char.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

using charttest::SvgText;

TEST_F(ChartControl, SavedBitmapIsReadByImageMagick)
{
    REQUIRE_TOOL("identify", "imagemagick");
    testsupport::TempDir dir("chartexport");
    const std::string file = dir.file("chart.bmp");
    // Switched on beforehand so the check after saving shows that the export leaves the setting as
    // it was.
    chart->SetBufferedDisplay(true);
    chart->SaveToBitmapFile(file);
    EXPECT_TRUE(chart->BufferedDisplay());
    int rc = -1;
    // Error output is merged in, so a failure message carries what the tool complained about. The
    // quotes keep a path with spaces in one piece.
    const std::string out = testsupport::RunCapture("identify '" + file + "' 2>&1", &rc);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("BMP"), std::string::npos) << out;
    EXPECT_NE(out.find("400x300"), std::string::npos) << out;
    TBitmap back;
    back.LoadFromFile(file);
    int red = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) red += COLORREF(back.Canvas()->Pixel(x, y)) == RGB(255, 0, 0);
    EXPECT_GT(red, 50);
    // The folder does not exist, and the failure to write has to be raised instead of passing
    // unnoticed.
    EXPECT_THROW(chart->SaveToBitmapFile(dir.file("missing/chart.bmp")), base::Exception);
}

TEST_F(ChartControl, EmfExportShowsTitlesLabelsAndColours)
{
    REQUIRE_TOOL("emf2svg-conv", "emf2svg");
    testsupport::TempDir dir("chartexport");
    chart->LeftAxis().Title().SetCaption("Displacement");
    const std::string emf = dir.file("chart.emf"), svg = dir.file("chart.svg");
    chart->SaveToMetafileEnh(emf);
    // A fatal check, since without the converted file the searches below would have nothing to
    // read.
    ASSERT_EQ(std::system(("emf2svg-conv -i '" + emf + "' -o '" + svg + "' >/dev/null 2>&1").c_str()), 0);
    const std::string out = testsupport::FileBytes(svg);
    const std::string text = SvgText(out);
    // 20 and 60 are the largest x and y of the data, so finding them shows that axis labels were
    // exported along with the titles.
    for (const char* t : {"Hydrostatics", "Displacement", "Curve 1", "Curve 3", "20", "60"})
        EXPECT_NE(text.find(t), std::string::npos) << t;
    // Colours are attributes, so they are looked for in the raw SVG and not in the extracted text.
    // They belong to the three curves and the custom axis.
    for (const char* c : {"#FF0000", "#0000FF", "#008000", "#FF00FF"}) EXPECT_NE(out.find(c), std::string::npos) << c;
    EXPECT_FALSE(chart->ChartCanvas()->Metafiling);
}

TEST_F(ChartControl, WmfExportShowsTitlesLabelsAndColours)
{
    REQUIRE_TOOL("wmf2svg", "libwmf-bin");
    testsupport::TempDir dir("chartexport");
    const std::string wmf = dir.file("chart.wmf"), svg = dir.file("chart.svg");
    chart->SaveToMetafile(wmf);
    ASSERT_EQ(std::system(("wmf2svg -o '" + svg + "' '" + wmf + "' >/dev/null 2>&1").c_str()), 0);
    // The whole file is lowered, so the strings searched for must be lower case, and as the spaces
    // go too, "Curve 1" has to be looked for as "curve1".
    const std::string out = Lower(testsupport::FileBytes(svg));
    std::string text = SvgText(out);
    std::erase(text, ' ');  // this reader writes one element per letter
    for (const char* t : {"hydrostatics", "curve1", "curve3"}) EXPECT_NE(text.find(t), std::string::npos) << t;
    for (const char* c : {"stroke:red", "stroke:blue", "stroke:green", "stroke:fuchsia"})
        EXPECT_NE(out.find(c), std::string::npos) << c;
}

TEST_F(ChartControl, PalettesColourSeriesWithoutTheirOwn)
{
    auto* a = new TLineSeries(host.get());
    auto* b = new TLineSeries(host.get());
    // The fixture's curves go here, so series must not be used later in this test. The two new
    // ones are not in the chart yet and are unaffected.
    chart->FreeAllSeries();
    chart->AddSeries(a);
    chart->AddSeries(b);
    b->SetSeriesColor(clRed);
    TColorPalettes::ApplyPalette(*chart, 9);
    // TColor keeps blue in the high byte, so 0xFE9B82 is red 130, green 155, blue 254.
    EXPECT_EQ(a->SeriesColor(), TColor(0xFE9B82));
    EXPECT_EQ(b->SeriesColor(), clRed);  // its own colour stays
    EXPECT_EQ(chart->ColorPaletteIndex, 9);
    // The palettes run from 0 to 9. An index past them leaves the chart with an empty palette, but
    // the number asked for is still recorded.
    TColorPalettes::ApplyPalette(*chart, 12);
    EXPECT_TRUE(chart->ChartPalette.empty());
    EXPECT_EQ(chart->ColorPaletteIndex, 12);
    EXPECT_EQ(ColorPalettes.Count(), 10);
    EXPECT_EQ(ColorPalettes.Names()[9], "Win. XP");
    chart->PrintProportional = false;
    // Margins of 15 percent on each side: 4960 * 0.15 = 744 and 7015 * 0.15 = 1052 after dropping
    // the fraction, so right and bottom are 4960 - 744 = 4216 and 7015 - 1052 = 5963.
    EXPECT_EQ(chart->ChartPrintRect(4960, 7015), (TRect{744, 1052, 4216, 5963}));
    chart->SetBounds(0, 0, 600, 300);
    chart->PrintProportional = true;
    chart->ChartPrintRect(4960, 7015);
    // The 15 percent side margins leave 3472 of the width, and a 600 by 300 chart is then 1736
    // high. The other 5279 of 7015 is split above and below, 37.6 percent each, kept as 37.
    EXPECT_EQ(chart->PrintMargins[1], 37);
    EXPECT_EQ(chart->PrintMargins[0], 15);
}

TEST_F(ChartControl, LegendTitleSitsAboveTheItems)
{
    Paint();
    const int firstTop = chart->Legend().FirstItemTop();
    chart->Legend().Title().SetCaption("Curves");
    Paint("legendtitle");
    EXPECT_TRUE(chart->Legend().TitleShown);
    EXPECT_GT(chart->Legend().FirstItemTop(), firstTop);
    const TRect t = chart->Legend().Title().ShapeBounds;
    // Black pixels inside the title's bounds show that the text was really drawn, not just given
    // room.
    int ink = 0;
    for (int y = t.Top; y < t.Bottom; ++y)
        for (int x = t.Left; x < t.Right; ++x) ink += COLORREF(bmp.Canvas()->Pixel(x, y)) == RGB(0, 0, 0);
    EXPECT_GT(ink, 20);
    const int h = chart->Legend().CalcItemHeight();
    // The title pushed the rows down, so the click is measured from FirstItemTop. It must still
    // find item 0.
    EXPECT_EQ(chart->Legend().Clicked(chart->Legend().GetRectLegend().Left + 8, chart->Legend().FirstItemTop() + 1 + h / 2), 0);
}

TEST_F(ChartControl, LegendColumnsAreMeasuredOrKeepTheirSetWidths)
{
    TCustomChartLegend& L = chart->Legend();
    Paint();
    // Measured: the widest title among the items.
    int widest = 0;
    // TextWidth measures with the canvas's current font, so the legend's font has to be set before
    // the titles are compared.
    chart->ChartCanvas()->AssignFont(L.Font());
    for (TLineSeries* s : series) widest = std::max(widest, chart->ChartCanvas()->TextWidth(s->Title()));
    EXPECT_EQ(L.ColumnWidths(0), widest);
    EXPECT_EQ(L.ColumnWidths(1), 0);
    const int measured = L.GetRectLegend().Right - L.GetRectLegend().Left;

    // Set: the widths stay as set and the box follows them.
    L.SetAutoColumnWidths(false);
    // Automatic widths are already off at this point; otherwise the next Paint could measure the
    // titles again and replace these values.
    L.SetColumnWidths(0, widest + 60);
    L.SetColumnWidths(1, 0);
    Paint("legendcolumns");
    EXPECT_EQ(L.ColumnWidths(0), widest + 60);
    const int wider = L.GetRectLegend().Right - L.GetRectLegend().Left;
    EXPECT_GE(wider - measured, 60);
    // The chart has to give way to the wider box. If the legend takes 150 of the 400 pixels, the
    // chart must end before 250.
    EXPECT_LT(chart->ChartRect.Right, 400 - wider);
}

TEST_F(ChartControl, LegendEventsChangeTextsAndPlaces)
{
    // The text arrives by reference already filled in, so leaving it alone for other indexes keeps
    // the series titles.
    chart->OnGetLegendText = [](TCustomAxisPanel*, int, int index, std::string& text) {
        if (index == 0) text = "Displacement";
    };
    int moved = 0;
    // Adds nothing to y, so the layout stays as it was and the handler just counts: one call for
    // each of the three items in a paint.
    chart->OnGetLegendPos = [&](TCustomChart*, int, int&, int& y, int&) {
        ++moved;
        y += 0;
    };
    Paint();
    EXPECT_EQ(chart->FormattedLegend(0), "Displacement");
    EXPECT_EQ(chart->FormattedLegend(1), "Curve 2");
    EXPECT_EQ(moved, 3);
}

TEST_F(ChartControl, ASeriesNeverTakesADefaultColourLostOnTheBackground)
{
    // The panel colour, white, a near-white grey, black: the colours the series get.
    const TColor backs[] = {clBtnFace, clWhite, TColor(RGB(245, 245, 245)), clBlack};
    for (TColor back : backs) {
        chart->FreeAllSeries();
        chart->SetColor(back);
        std::vector<TColor> got;
        for (int i = 0; i < 8; ++i) {
            auto* s = new TLineSeries(chart);
            chart->AddSeries(s);
            got.push_back(s->SeriesColor());
        }
        const COLORREF b = ColorToRGB(back);
        for (std::size_t i = 0; i < got.size(); ++i) {
            const COLORREF c = ColorToRGB(got[i]);
            // The largest difference in a single channel. White against RGB(245, 245, 245) gives
            // 10, too close to tell apart on the chart, while anything above 24 passes.
            const int far = std::max({std::abs(GetRValue(c) - GetRValue(b)), std::abs(GetGValue(c) - GetGValue(b)),
                                      std::abs(GetBValue(c) - GetBValue(b))});
            EXPECT_GT(far, 24) << "series " << i << " on " << std::hex << b;
            // Compared with the ones before it, which covers each pair once: skipping a colour
            // near the background must not make another one repeat.
            for (std::size_t j = 0; j < i; ++j) EXPECT_NE(got[i], got[j]) << i << " " << j;
        }
        // The first four keep the palette's order.
        EXPECT_EQ(got[0], clRed);
        EXPECT_EQ(got[3], clBlue);
    }
    // The fifth colour of the palette is white: on the grey panel the next one is taken.
    chart->FreeAllSeries();
    chart->SetColor(clBtnFace);
    // clBtnFace is a system colour. If it were white, the panel would not be grey and the expected
    // replacement would not apply.
    if (ColorToRGB(clBtnFace) != ColorToRGB(clWhite)) {
        for (int i = 0; i < 5; ++i) chart->AddSeries(new TLineSeries(chart));
        EXPECT_EQ(chart->GetSeries(4)->SeriesColor(), clGray);
    }
}

TEST_F(ChartControl, WheelStepsRaiseTheirEventsAndScrollUnlessTheWheelHandlerTookThem)
{
    Paint();
    TChartAxis& l = chart->LeftAxis();
    const TRect& r = chart->ChartRect;
    const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
    std::vector<std::string> heard;
    // This handler reports the step as handled, yet the first case still expects the axis to
    // scroll. Only OnMouseWheel can hold the scrolling back.
    chart->OnMouseWheelDown = [&](TCustomChart*, TShiftState, TPoint, bool& handled) {
        heard.push_back("down");
        handled = true;
    };
    chart->OnMouseWheelUp = [&](TCustomChart*, TShiftState, TPoint, bool&) { heard.push_back("up"); };
    struct Case {
        int delta;
        bool wheelHandlerTakes;
        const char* heard;
        double shift;  // of the left axis, in parts of its range
    };
    // Down raises the range by 3 percent, up lowers it by the same, and when the wheel handler
    // takes the step, neither the up nor the down event fires and the axis stays put.
    const Case cases[] = {{-120, false, "down", 0.03}, {120, false, "up", -0.03}, {-120, true, "", 0}};
    for (const Case& c : cases) {
        heard.clear();
        chart->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool& handled) { handled = c.wheelHandlerTakes; };
        // Read again on each pass, because the earlier cases have already moved the axis.
        const double lmin = l.Minimum(), lmax = l.Maximum();
        HostWheel(chart, x, y, c.delta);
        EXPECT_EQ(heard.empty() ? std::string() : heard.front(), c.heard) << c.delta;
        EXPECT_NEAR(l.Minimum(), lmin + (lmax - lmin) * c.shift, 1e-9) << c.delta;
    }
}

namespace {

struct LegendClickRow {
    TLegendAlignment alignment;
    bool inverted, boxes;
    int series;
};

// Starts from a bare chart, without the curves and the custom axis of the other fixture, so the
// number of legend items depends on the row alone.
class LegendClicks : public ::testing::TestWithParam<LegendClickRow>, public charttest::ChartOnHost {};

std::string LegendClickName(const ::testing::TestParamInfo<LegendClickRow>& i)
{
    // Indexed by the enum value, so the order here must match that of TLegendAlignment or the rows
    // would carry wrong names.
    const char* sides[] = {"Left", "Right", "Top", "Bottom"};
    // Test names must be unique and made of letters and digits. A row with laBottom, inverted, no
    // boxes and 6 series becomes BottomInverted6.
    return std::string(sides[i.param.alignment]) + (i.param.inverted ? "Inverted" : "") +
           (i.param.boxes ? "Boxes" : "") + std::to_string(i.param.series);
}

}  // namespace

// Each item painted, at the place the paint gave it, is the item a click there reports, and
// a click there switches that very series on or off.
TEST_P(LegendClicks, EveryPaintedItemIsTheOneClicked)
{
    const LegendClickRow& r = GetParam();
    std::vector<TLineSeries*> all;
    for (int k = 0; k < r.series; ++k) {
        auto* s = new TLineSeries(host.get());
        s->SetTitle("S" + std::to_string(k));
        chart->AddSeries(s);
        s->AddXY(0, k);
        s->AddXY(1, k + 1);
        all.push_back(s);
    }
    chart->Legend().SetAlignment(r.alignment);
    chart->Legend().SetInverted(r.inverted);
    chart->Legend().SetCheckBoxes(r.boxes);
    struct Painted {
        int index, x, y;
    };
    std::vector<Painted> painted;
    // Notes where the paint puts each item without altering it, so the clicks rely on the real
    // layout and not on a second calculation of it.
    chart->OnGetLegendPos = [&](TCustomChart*, int index, int& x, int& y, int&) { painted.push_back({index, x, y}); };
    TBitmap bmp(400, 300);
    chart->Draw(bmp.Canvas(), {0, 0, 400, 300});
    // Removed before the loop, since the repaints in it would otherwise append to painted while it
    // is being walked.
    chart->OnGetLegendPos = nullptr;
    // With many series the legend may show just part of them, so the expected number comes from
    // the first and last item shown, not from the series count.
    ASSERT_EQ(int(painted.size()), chart->Legend().LastItem - chart->Legend().FirstValue() + 1);
    ASSERT_GE(painted.size(), 3u);
    const int h = chart->Legend().CalcItemHeight();
    std::vector<int> seen;
    for (const Painted& p : painted) {
        // A point just inside the item: with a height of 16 it is 2 pixels right of and 7 below
        // the recorded place.
        const int x = p.x + 2, y = p.y + h / 2 - 1;
        EXPECT_EQ(chart->Legend().Clicked(x, y), p.index) << "item " << p.index << " at " << x << "," << y;
        seen.push_back(p.index);
        if (!r.boxes) continue;
        // Taken anew for each click, as earlier clicks have already switched other series off.
        std::vector<bool> before;
        for (TLineSeries* s : all) before.push_back(s->Active());
        SendMouse(chart, WM_LBUTTONDOWN, x, y);
        SendMouse(chart, WM_LBUTTONUP, x, y);
        // All the series are checked, not just the clicked one, so a click that also toggles a
        // neighbour fails. The bool cast gives both branches one type, since vector<bool> returns
        // a proxy object.
        for (int k = 0; k < r.series; ++k)
            EXPECT_EQ(all[k]->Active(), k == p.index ? !before[k] : bool(before[k])) << "click on item " << p.index;
        // Repainted after each click while the places from the first paint stay in use, so the
        // test also needs the items to keep their positions when a series is switched off.
        chart->Draw(bmp.Canvas(), {0, 0, 400, 300});
    }
    // adjacent_find sees equal neighbours only, so sorting first is what brings a repeated index
    // to light.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

// The rows cover the four sides, both orders, and legends with and without boxes. At 40 series a
// single column would have 300 / 40 = 7.5 pixels per item, which puts the limits of the layout to
// the test.
INSTANTIATE_TEST_SUITE_P(
    Rows, LegendClicks,
    ::testing::Values(LegendClickRow{laBottom, true, false, 6}, LegendClickRow{laBottom, false, false, 6},
                      LegendClickRow{laTop, true, true, 7}, LegendClickRow{laTop, false, true, 7},
                      LegendClickRow{laBottom, true, true, 9}, LegendClickRow{laTop, true, false, 3},
                      LegendClickRow{laLeft, true, false, 6}, LegendClickRow{laLeft, false, true, 6},
                      LegendClickRow{laRight, true, true, 7}, LegendClickRow{laRight, false, false, 7},
                      LegendClickRow{laRight, true, false, 40}, LegendClickRow{laBottom, true, false, 40},
                      LegendClickRow{laTop, false, true, 40}),
    LegendClickName);
