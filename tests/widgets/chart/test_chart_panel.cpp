// The chart panel's window: copying, loading, the rounded window, the screen questions,
// the window messages, transparency; copying charts, printing pages, source items, the
// series' sources and cursor values, and the axis settings that repaint.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "ChartOnHost.h"
#include "platform/Messages.h"
#include "platform/TestRig.h"
#include "platform/graphics/GDI.h"
#include "platform/system/Printer.h"
#include "support/TestSupport.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartBarSeries.h"
#include "widgets/chart/ChartCanvas3D.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartPieSeries.h"
#include "widgets/chart/ChartPen.h"
#include "widgets/chart/ChartTitles.h"
#include "widgets/chart/ChartValues.h"

using namespace chart;
using namespace platform;

namespace {

// A host that paints itself a colour of its own, with the chart on it.
class Backdrop : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // No chart here is given this blue, so a pixel of exactly this colour inside the chart's
    // bounds means the host shows through.
    void Paint() override
    {
        Canvas()->Brush().SetColor(TColor(RGB(0, 128, 255)));
        Canvas()->FillRect(Rect(0, 0, Width(), Height()));
    }
};

// The chart covers x 10 to 409 and y 10 to 309 of the host, leaving a margin on each side. It is
// flat, white and without a bevel, so a test can predict single pixels. The host is created first
// because it is the chart's owner and parent; the raw chart pointer is therefore not deleted here.
struct PanelOnHost {
    PanelOnHost()
    {
        EnsurePlatform();
        host = std::make_unique<Backdrop>(nullptr);
        host->SetBounds(0, 0, 420, 330);
        chart = new TChart(host.get());
        chart->SetParent(host.get());
        chart->SetBounds(10, 10, 400, 300);
        chart->SetView3D(false);
        chart->SetColor(clWhite);
        chart->SetBevelOuter(bvNone);
    }
    std::unique_ptr<Backdrop> host;
    TChart* chart = nullptr;
};

// Returns 1 when the change turns a good buffer stale, and 0 otherwise. The chart is first drawn
// and shown so that the buffer is current; ReDrawBitmap answering true then counts as good, and
// false after the change as stale. Since each call starts with its own drawing, calls can follow
// one another on the same chart.
int Repaints(TChart& c, const std::function<void()>& change)
{
    // The buffer goes stale exactly when the chart invalidates itself.
    TBitmap b(400, 300);
    c.Draw(b.Canvas(), {0, 0, 400, 300});
    c.ChartCanvas()->ShowImage(b.Canvas(), c.ControlCanvas, {0, 0, 400, 300});
    const bool before = static_cast<TChartCanvas3D*>(c.ChartCanvas())->ReDrawBitmap();
    change();
    const bool after = static_cast<TChartCanvas3D*>(c.ChartCanvas())->ReDrawBitmap();
    return before && !after ? 1 : 0;
}

}  // namespace

// The shape is tested in two ways: by pixels, where the host's blue must appear in the cut
// corners, and by hit testing, where a point in a cut corner must not find the chart.
TEST(ChartPanelWindow, BorderRoundShapesTheWindowAndIsAppliedOnLoad)
{
    PanelOnHost h;
    h.chart->SetBorderRound(40);
    // The white sample at (13, 160) is three pixels in from the chart's left edge, at half its
    // height, where rounding does not reach. The two blue samples lie one pixel inside the top
    // left and bottom right corners of the bounds.
    auto b = PaintToBitmap(h.host.get());
    // Inside the chart its white face; at its corners the host shows through.
    EXPECT_EQ(COLORREF(b->Canvas()->Pixel(13, 160)), RGB(255, 255, 255));
    EXPECT_EQ(COLORREF(b->Canvas()->Pixel(11, 11)), RGB(0, 128, 255));
    EXPECT_EQ(COLORREF(b->Canvas()->Pixel(408, 308)), RGB(0, 128, 255));
    EXPECT_EQ(h.host->ControlAtPos({11, 11}, false, true), nullptr) << "not hit outside its region";
    EXPECT_EQ(h.host->ControlAtPos({200, 150}, false, true), h.chart);
    if (const char* dir = std::getenv("CHART_TEST_OUT")) b->SaveToFile(std::string(dir) + "/border_round.bmp");
    // Resizing keeps the shape: the new corner is cut too.
    h.chart->SetBounds(10, 10, 300, 200);
    EXPECT_EQ(h.host->ControlAtPos({11, 11}, false, true), nullptr);
    EXPECT_EQ(h.host->ControlAtPos({150, 100}, false, true), h.chart);
    h.chart->SetBorderRound(0);
    EXPECT_EQ(h.host->ControlAtPos({11, 11}, false, true), h.chart) << "rectangular again";

    // While loading, the round corners wait for Loaded.
    PanelOnHost l;
    // The setter keeps the radius but leaves the window rectangular while Loading is true, so the
    // corner still hits the chart. Loaded then applies it, and the flag has to be cleared before
    // that call.
    l.chart->Loading = true;
    l.chart->SetBorderRound(20);
    EXPECT_EQ(l.host->ControlAtPos({11, 11}, false, true), l.chart);
    l.chart->Loading = false;
    l.chart->SetCursor(crHandPoint);
    l.chart->Loaded();
    EXPECT_EQ(l.host->ControlAtPos({11, 11}, false, true), nullptr);
    // Loaded also takes the cursor set so far into SavedCursor, which is the one a CM_MOUSELEAVE
    // message puts back.
    EXPECT_EQ(l.chart->SavedCursor, crHandPoint);
}

TEST(ChartPanelWindow, ClNoneMakesTheChartTransparentOverItsParent)
{
    PanelOnHost h;
    // Buffering is switched off to test the direct drawing path; the next test covers the buffered
    // one.
    h.chart->SetBufferedDisplay(false);
    h.chart->SetColor(clNone);
    // CreateParams is called directly, so the style bit can be read without creating a window
    // again. The second check uses a fresh structure, since p already carries the bit and would
    // hide whether it is still being set.
    TCreateParams p;
    h.chart->CreateParams(p);
    EXPECT_TRUE(p.ExStyle & WS_EX_TRANSPARENT);
    h.chart->Invalidate();
    auto b = PaintToBitmap(h.host.get());
    // The chart's panel paints no background: the host's colour is behind the chart.
    EXPECT_EQ(COLORREF(b->Canvas()->Pixel(30, 30)), RGB(0, 128, 255));
    h.chart->SetColor(clWhite);
    TCreateParams q;
    h.chart->CreateParams(q);
    EXPECT_FALSE(q.ExStyle & WS_EX_TRANSPARENT);
}

TEST(ChartPanelWindow, ClNoneIsTransparentWithTheDefaultBuffering)
{
    PanelOnHost h;
    // If buffering were not the default, this test would merely repeat the unbuffered one, so it
    // stops here in that case.
    ASSERT_TRUE(h.chart->BufferedDisplay());
    h.chart->SetColor(clNone);
    h.chart->Border().SetColor(clRed);
    h.chart->Border().SetWidth(3);
    h.chart->Border().SetVisible(true);
    // Counts pure red pixels over the whole 420 x 330 host. The border is the one thing given that
    // colour, so the count tells whether any of it is on the picture.
    auto reds = [](TBitmap& b) {
        int n = 0;
        for (int y = 0; y < 330; ++y)
            for (int x = 0; x < 420; ++x) n += COLORREF(b.Canvas()->Pixel(x, y)) == RGB(255, 0, 0);
        return n;
    };
    // The first frame must really contain the border; otherwise finding no red in the second would
    // prove nothing about leftovers.
    auto first = PaintToBitmap(h.host.get());
    EXPECT_EQ(COLORREF(first->Canvas()->Pixel(30, 30)), RGB(0, 128, 255)) << "the host shows through at once";
    EXPECT_GT(reds(*first), 0);
    // The border goes: no trace of the earlier frame stays.
    h.chart->Border().SetVisible(false);
    // A transparent chart does not cover what its buffer held before, so a buffer reused without
    // clearing would still show the red border here.
    auto second = PaintToBitmap(h.host.get());
    if (const char* dir = std::getenv("CHART_TEST_OUT")) second->SaveToFile(std::string(dir) + "/clnone_buffered.bmp");
    EXPECT_EQ(COLORREF(second->Canvas()->Pixel(30, 30)), RGB(0, 128, 255));
    EXPECT_EQ(reds(*second), 0);
}

TEST(ChartPanelWindow, MessagesAndScreenQuestions)
{
    PanelOnHost h;
    TChart& c = *h.chart;
    // Mouse leave: the saved cursor comes back and panning stops.
    c.SavedCursor = crCross;
    // The current cursor is made different from the saved one, so that the restoring can be seen.
    c.SetCursor(crHourGlass);
    c.Panning.Active = true;
    c.Perform(CM_MOUSELEAVE);
    EXPECT_EQ(c.Cursor(), crCross);
    EXPECT_FALSE(c.Panning.Active);
    // The dialog code asks for the arrow keys.
    EXPECT_TRUE(c.Perform(WM_GETDLGCODE) & DLGC_WANTARROWS);
    // Erasing the background: reported done, and left to the chart unless ChartEraseBack.
    TBitmap b(400, 300);
    // The bitmap is red and the chart lime, so the pixel at (5, 5) tells who painted. It stays red
    // after the first message although the answer is 1, which tells Windows that the background
    // needs no more erasing.
    b.Canvas()->Brush().SetColor(clRed);
    b.Canvas()->FillRect({0, 0, 400, 300});
    c.SetColor(clLime);
    EXPECT_EQ(c.Perform(WM_ERASEBKGND, WPARAM(b.Canvas()->Handle())), 1);
    EXPECT_EQ(COLORREF(b.Canvas()->Pixel(5, 5)), RGB(255, 0, 0));
    // This flag is global and not a member of the chart, so it is put back right after the message
    // to keep other tests on the default. The same message now paints the chart's colour and the
    // pixel turns lime.
    ChartEraseBack = true;
    EXPECT_EQ(c.Perform(WM_ERASEBKGND, WPARAM(b.Canvas()->Handle())), 1);
    ChartEraseBack = false;
    EXPECT_EQ(COLORREF(b.Canvas()->Pixel(5, 5)), RGB(0, 255, 0));
    // Border style follows the border pen.
    EXPECT_EQ(c.BorderStyle(), bsNone);
    // The style has no separate effect to check: bsSingle shows the border pen, bsNone hides it,
    // and the reading follows the pen's visibility.
    c.SetBorderStyle(bsSingle);
    EXPECT_TRUE(c.Border().Visible());
    EXPECT_EQ(c.BorderStyle(), bsSingle);
    c.SetBorderStyle(bsNone);
    EXPECT_FALSE(c.Border().Visible());
    // The screen: true colour, and a width-to-height ratio of the device.
    EXPECT_TRUE(c.IsScreenHighColor());
    // A 300 x 150 canvas gives 300 / 150 = 2, with a little room for rounding. The bitmap dies
    // before the chart, because it is declared after the host, so the chart canvas has to be
    // pointed back at ControlCanvas before the test ends.
    TBitmap wide(300, 150);
    c.ChartCanvas()->SetCanvas(wide.Canvas());
    EXPECT_NEAR(ScreenRatio(*c.ChartCanvas()), 2.0, 0.05);
    c.ChartCanvas()->SetCanvas(c.ControlCanvas);
    // The cursor position in the panel's client coordinates.
    TPoint screen;
    // The free function gives screen coordinates and the chart's method client ones; converting
    // the second back must give the first. This holds as long as the pointer does not move between
    // the two reads.
    GetCursorPos(screen);
    const TPoint client = c.GetCursorPos();
    const TPoint back = c.ClientToScreen(client);
    EXPECT_EQ(back.X, screen.X);
    EXPECT_EQ(back.Y, screen.Y);
}

TEST(ChartPanelWindow, ACancelledDoubleClickEndsSilently)
{
    PanelOnHost h;
    int clicks = 0;
    // The handler cancels the click from inside, so DblClick can notice it only after the handler
    // returns. It then raises EAbort, the exception that by convention ends an action without a
    // message to the user.
    h.chart->OnDblClick = [&](TObject*) {
        ++clicks;
        h.chart->MouseCancelled = true;
    };
    EXPECT_THROW(h.chart->DblClick(), base::EAbort);
    EXPECT_EQ(clicks, 1);
    // This handler leaves MouseCancelled alone. That nothing is thrown now shows that the flag
    // from the first click does not carry over to the next.
    h.chart->OnDblClick = [&](TObject*) { ++clicks; };
    EXPECT_NO_THROW(h.chart->DblClick());
    EXPECT_EQ(clicks, 2);
}

TEST(ChartAssign, ChartPanelsCopyTheirSettings)
{
    // Two separate hosts, so nothing set on one chart can reach the other except through Assign.
    PanelOnHost a, b;
    TChart& s = *a.chart;
    // The settings are spread over plain fields, setters and sub-objects such as the border, axes,
    // walls, titles and legend, because each kind has to be copied in its own way. A new chart
    // setting that Assign should carry belongs in both halves of this test.
    s.Border().SetWidth(5);
    s.Border().Show();
    s.SetBorderRound(12);
    s.PrintMargins[2] = 33;
    s.PrintProportional = false;
    s.SetMarginLeft(9);
    s.SetMarginUnits(muPixels);
    s.SetView3D(true);
    s.View3DOptions().SetRotation(20);
    s.SetColor(clYellow);
    s.AllowPanning = pmHorizontal;
    s.Zoom.Animated = true;
    s.Gradient().SetVisible(true);
    s.Gradient().SetStartColor(clRed);
    s.SetChart3DPercent(40);
    s.SetAxisBehind(false);
    s.BottomAxis().SetTickLength(9);
    s.LeftAxis().SetLabelsAngle(90);
    s.SetMaxPointsPerPage(3);
    s.ChartPalette = {clRed, clBlue};
    s.Title().SetCaption("Copied");
    s.Legend().SetVisible(false);
    s.ScrollMouseButton = mbMiddle;
    s.ColorPaletteIndex = 4;
    s.Walls().Back().SetColor(clAqua);
    // The source chart needs a series of its own, or the zero count expected of the copy would say
    // nothing.
    auto* series = new TLineSeries(a.host.get());
    s.AddSeries(series);

    TChart& t = *b.chart;
    t.Assign(s);
    EXPECT_TRUE(t.Border().Visible());
    EXPECT_EQ(t.Border().Width(), 5);
    EXPECT_EQ(t.BorderRound(), 12);
    EXPECT_EQ(t.PrintMargins[2], 33);
    EXPECT_FALSE(t.PrintProportional);
    EXPECT_EQ(t.MarginLeft(), 9);
    EXPECT_EQ(t.MarginUnits(), muPixels);
    EXPECT_TRUE(t.View3D());
    EXPECT_EQ(t.View3DOptions().Rotation(), 20);
    EXPECT_EQ(t.Color(), clYellow);
    EXPECT_EQ(t.AllowPanning, pmHorizontal);
    EXPECT_TRUE(t.Zoom.Animated);
    // Asked before the Gradient accessor is used on the copy, so that it is Assign that must have
    // given it a visible gradient. It is an ASSERT because the next line depends on it.
    ASSERT_TRUE(t.HasGradient());
    EXPECT_EQ(t.Gradient().StartColor(), clRed);
    EXPECT_EQ(t.Chart3DPercent(), 40);
    EXPECT_FALSE(t.AxisBehind());
    EXPECT_EQ(t.BottomAxis().TickLength(), 9);
    EXPECT_EQ(t.LeftAxis().LabelsAngle(), 90);
    EXPECT_EQ(t.MaxPointsPerPage(), 3);
    EXPECT_EQ(t.ChartPalette.size(), 2u);
    EXPECT_EQ(t.Title().Caption(), "Copied");
    EXPECT_FALSE(t.Legend().Visible());
    EXPECT_EQ(t.ScrollMouseButton, mbMiddle);
    EXPECT_EQ(t.ColorPaletteIndex, 4);
    EXPECT_EQ(t.Walls().Back().Color(), clAqua);
    EXPECT_EQ(t.SeriesCount(), 0) << "series are not copied";
}

TEST(ChartAssign, PrintPagesPrintsEachPageAndPutsThePageBack)
{
    REQUIRE_TOOL("pdfinfo", "poppler-utils");
    charttest::ChartOnHost h;
    testsupport::TempDir dir("chartpages");
    auto* s = new TLineSeries(h.host.get());
    h.chart->AddSeries(s);
    // Ten points at three per page fill pages of 3, 3, 3 and 1, hence the four pages expected.
    for (int i = 0; i < 10; ++i) s->AddXY(i, i);
    h.chart->SetMaxPointsPerPage(3);
    ASSERT_EQ(h.chart->NumPages(), 4);
    // The chart starts on a page in the middle, so a print that left it on the first or last page
    // would be noticed.
    h.chart->SetPage(2);
    std::vector<int> pages;
    h.chart->OnPageChange = [&](TObject*) { pages.push_back(h.chart->Page()); };
    Printer()->SetPrinterIndex(0);
    // The ranges test the limits on a chart of four pages. 0 to 0 means all four; 2 to 3 is two; 3
    // to INT_MAX is cut to 3 and 4; -5 to 1 is raised to start at page 1 and gives one. INT_MAX
    // also makes sure that the end is limited before anything is computed from it.
    const struct {
        int from, to, count;
    } cases[] = {{0, 0, 4}, {2, 3, 2}, {3, INT_MAX, 2}, {-5, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " .. " + std::to_string(c.to));
        // The first page number makes the name unique, as no two cases start alike, so a case
        // cannot read the file of an earlier one.
        const std::string pdf = dir.file("pages" + std::to_string(c.from) + ".pdf");
        Printer()->FileName = pdf;
        pages.clear();
        h.chart->PrintPages(c.from, c.to);
        EXPECT_EQ(h.chart->Page(), 2) << "the page is put back";
        EXPECT_FALSE(Printer()->Printing());
        // The count is read from the finished file, so Printing must already be false: the
        // document has been closed. The word boundary in the pattern keeps an expected 2 from
        // matching 20.
        const std::string info = testsupport::RunCapture("pdfinfo '" + pdf + "'");
        EXPECT_TRUE(std::regex_search(info, std::regex("Pages:\\s+" + std::to_string(c.count) + "\\b"))) << info;
        // An end of 0 stands for the last page, 4, and larger ends are cut to 4. The page is
        // searched for in the whole list, not just at its end, because going back to page 2 is a
        // page change too and may be recorded after it.
        const int last = c.to == 0 ? 4 : std::min(c.to, 4);
        EXPECT_NE(std::find(pages.begin(), pages.end(), last), pages.end()) << "the last page was shown";
    }
}

TEST(ChartAssign, SourceItemsSourcesAndCursorValues)
{
    charttest::ChartOnHost h;
    TChart& c = *h.chart;
    auto* source = new TLineSeries(h.host.get());
    auto* linked = new TLineSeries(h.host.get());
    c.AddSeries(source);
    c.AddSeries(linked);
    for (int i = 0; i < 5; ++i) source->AddXY(i, i * 2);
    std::vector<std::string> names;
    // The collector appends, so names has to be cleared between two questions whose answers are
    // checked separately.
    auto collect = [&](const std::string& n) { names.push_back(n); };
    c.FillValueSourceItems(&linked->YValues(), collect);
    EXPECT_TRUE(names.empty()) << "no source series";
    linked->SetDataSource(source);
    // Once a source series is linked, the choices are the names of that series' own value lists, X
    // before Y.
    c.FillValueSourceItems(&linked->YValues(), collect);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], source->XValues().Name);
    EXPECT_EQ(names[1], source->YValues().Name);
    names.clear();
    // This asks for the sources of the series as a whole, not of one value list, and a link to
    // another series adds nothing to it.
    c.FillSeriesSourceItems(linked, collect);
    EXPECT_TRUE(names.empty());

    // The colour and label fields: set, copied with the format, not set twice.
    EXPECT_EQ(source->GetEditorClass(), "TCustomSeriesEditor");
    source->SetColorSource("Colour");
    source->SetXLabelsSource("Label");
    EXPECT_EQ(source->ColorSource(), "Colour");
    EXPECT_EQ(source->XLabelsSource(), "Label");
    // The copy gets no points and no source of its own, so the field names it reports can only
    // come from AssignFormat.
    auto* copy = new TLineSeries(h.host.get());
    c.AddSeries(copy);
    copy->AssignFormat(*source);
    EXPECT_EQ(copy->ColorSource(), "Colour");
    EXPECT_EQ(copy->XLabelsSource(), "Label");

    // Cursor values: the mouse position through the series' axes.
    c.Draw(c.ControlCanvas, c.ClientRect());
    double x = 0, y = 0;
    source->GetCursorValues(x, y);
    // The pointer is read a second time here, and the comparison is exact, so it must not have
    // moved since GetCursorValues read it.
    const TPoint at = c.GetCursorPos();
    EXPECT_DOUBLE_EQ(x, source->XScreenToValue(at.X));
    EXPECT_DOUBLE_EQ(y, source->YScreenToValue(at.Y));
    EXPECT_EQ(source->GetCursorValueIndex(), source->Clicked(at));
}

TEST(ChartAxisSettings, LabelAndTickSettingsRepaintWhenTheyChange)
{
    charttest::ChartOnHost h;
    TChart& c = *h.chart;
    // Repaints judges by the state of the buffer, so without buffering there would be nothing to
    // observe.
    c.SetBufferedDisplay(true);
    TChartAxis& a = c.LeftAxis();
    // The cases run in order on one axis and their settings add up. In each, change must move the
    // setting away from its present value and same must repeat that value: SetTickLength(7) has to
    // repaint the first time and leave the buffer good the second.
    struct Case {
        const char* what;
        std::function<void()> change, same;
    } cases[] = {
        {"ExactDateTime", [&] { a.SetExactDateTime(false); }, [&] { a.SetExactDateTime(false); }},
        {"RoundFirstLabel", [&] { a.SetRoundFirstLabel(false); }, [&] { a.SetRoundFirstLabel(false); }},
        {"LabelsOnAxis", [&] { a.SetLabelsOnAxis(false); }, [&] { a.SetLabelsOnAxis(false); }},
        {"LabelsMultiLine", [&] { a.SetLabelsMultiLine(true); }, [&] { a.SetLabelsMultiLine(true); }},
        {"LabelsAlternate", [&] { a.SetLabelsAlternate(true); }, [&] { a.SetLabelsAlternate(true); }},
        {"TickOnLabelsOnly", [&] { a.SetTickOnLabelsOnly(false); }, [&] { a.SetTickOnLabelsOnly(false); }},
        {"LabelsAlign", [&] { a.SetLabelsAlign(alOpposite); }, [&] { a.SetLabelsAlign(alOpposite); }},
        {"LabelsExponent", [&] { a.SetLabelsExponent(true); }, [&] { a.SetLabelsExponent(true); }},
        {"LabelsSize", [&] { a.SetLabelsSize(30); }, [&] { a.SetLabelsSize(30); }},
        {"TitleSize", [&] { a.SetTitleSize(20); }, [&] { a.SetTitleSize(20); }},
        {"TickLength", [&] { a.SetTickLength(7); }, [&] { a.SetTickLength(7); }},
        {"TickInnerLength", [&] { a.SetTickInnerLength(3); }, [&] { a.SetTickInnerLength(3); }},
        {"MinorTickLength", [&] { a.SetMinorTickLength(5); }, [&] { a.SetMinorTickLength(5); }},
        {"MinorTickCount", [&] { a.SetMinorTickCount(6); }, [&] { a.SetMinorTickCount(6); }},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(Repaints(c, k.change), 1) << k.what;
        // This must follow the change above, since it is the change that makes the value the same
        // one.
        EXPECT_EQ(Repaints(c, k.same), 0) << k.what << " set to the same value";
    }
    // A setter that repainted without storing its value would pass the first check in the loop, so
    // two values are read back as well.
    EXPECT_EQ(a.TickLength(), 7);
    EXPECT_EQ(a.MinorTickCount(), 6);
}

// For each setting three pictures are compared: a shown chart before the change, the same chart
// after it, and a new chart that had the setting from its first paint. The shown chart must end up
// looking like the new one.
TEST(ChartPanelWindow, PlainSettingsRepaintAShownBufferedChart)
{
    using Step = std::function<void(TChart&)>;
    // A chart of one series of kind S holding the values, in 2D or 3D.
    auto of = [](auto make, std::vector<double> values) {
        // The maker and the values are captured by copy, because the returned functions are called
        // long after the parameters of this lambda are gone. Choosing 2D or 3D gives a Step, and
        // running that Step adds one more series to the chart it is given.
        return [make, values](bool view3D) -> Step {
            return [make, values, view3D](TChart& c) {
                c.SetView3D(view3D);
                TChartSeries* s = make(c);
                c.AddSeries(s);
                for (std::size_t i = 0; i < values.size(); ++i) s->AddXY(double(i), values[i]);
            };
        };
    };
    // The values jump between low and high so that steps differ clearly from slanted lines.
    auto line = of([](TChart& c) -> TChartSeries* { return new TLineSeries(&c); }, {0, 100, 2, 100, 4, 100});
    auto bars = of([](TChart& c) -> TChartSeries* { return new TBarSeries(&c); }, {3, 4, 5, 6});
    auto pie = of([](TChart& c) -> TChartSeries* { return new TPieSeries(&c); }, {2, 3, 4, 5});
    auto first = [](TChart& c) { return c.SeriesList()[0]; };
    struct Case {
        const char* what;
        Step build, change;
    } cases[] = {
        {"line Stairs", line(false), [&](TChart& c) { static_cast<TLineSeries*>(first(c))->SetStairs(true); }},
        {"line InvertedStairs", [&](TChart& c) {
             // Inverting changes the way the steps turn, so the stairs have to be on already for a
             // difference to show.
             line(false)(c);
             static_cast<TLineSeries*>(first(c))->SetStairs(true);
         },
         [&](TChart& c) { static_cast<TLineSeries*>(first(c))->SetInvertedStairs(true); }},
        {"line LineHeight", line(true), [&](TChart& c) { static_cast<TLineSeries*>(first(c))->SetLineHeight(6); }},
        {"legend TopPos", line(false), [](TChart& c) { c.Legend().SetTopPos(70); }},
        {"legend MaxNumRows", [&](TChart& c) {
             // Twelve entries along the bottom need more than one row, so a limit of one row has
             // something to change. Running the step again adds another series each time.
             for (int i = 0; i < 12; ++i) line(false)(c);
             c.Legend().SetAlignment(laBottom);
         },
         [](TChart& c) { c.Legend().SetMaxNumRows(1); }},
        {"legend FontSeriesColor", line(false), [](TChart& c) { c.Legend().SetFontSeriesColor(true); }},
        {"legend HorizMargin", line(false), [](TChart& c) { c.Legend().SetHorizMargin(40); }},
        {"legend Inverted", [&](TChart& c) {
             // The order of the entries can only be seen to change when there are several.
             for (int i = 0; i < 3; ++i) line(false)(c);
         },
         [](TChart& c) { c.Legend().SetInverted(true); }},
        {"legend ResizeChart", line(false), [](TChart& c) { c.Legend().SetResizeChart(false); }},
        {"legend Symbol Squared", [&](TChart& c) {
             line(false)(c);
             // A fixed symbol width of 60 pixels is far from the height of a text line, so making
             // the symbol square visibly changes it.
             c.Legend().Symbol().SetWidthUnits(lcsPixels);
             c.Legend().Symbol().SetWidth(60);
         },
         [](TChart& c) { c.Legend().Symbol().SetSquared(true); }},
        {"legend Symbol Position", line(false), [](TChart& c) { c.Legend().Symbol().SetPosition(spRight); }},
        {"legend Symbol Width", line(false), [](TChart& c) { c.Legend().Symbol().SetWidth(60); }},
        {"legend Symbol WidthUnits", line(false), [](TChart& c) { c.Legend().Symbol().SetWidthUnits(lcsPixels); }},
        {"legend Symbol Visible", line(false), [](TChart& c) { c.Legend().Symbol().SetVisible(false); }},
        {"legend Symbol Continuous", [&](TChart& c) {
             for (int i = 0; i < 3; ++i) line(false)(c);
         },
         [](TChart& c) { c.Legend().Symbol().SetContinuous(true); }},
        {"legend ColumnWidths", [&](TChart& c) {
             line(false)(c);
             // With automatic widths on, the legend works out its columns itself, so they are
             // turned off before a width of 90 is set by hand.
             c.Legend().SetAutoColumnWidths(false);
         },
         [](TChart& c) { c.Legend().SetColumnWidths(0, 90); }},
        {"panel BorderRound", [&](TChart& c) {
             line(false)(c);
             c.SetBevelOuter(bvRaised);
             c.SetBevelWidth(3);
         },
         [](TChart& c) { c.SetBorderRound(20); }},
        {"legend VertSpacing", line(false), [](TChart& c) { c.Legend().SetVertSpacing(8); }},
        {"legend VertMargin", [&](TChart& c) {
             line(false)(c);
             c.Legend().SetAlignment(laBottom);
         },
         [](TChart& c) { c.Legend().SetVertMargin(30); }},
        {"bar BarWidthPercent", bars(false),
         [&](TChart& c) { static_cast<TBarSeries*>(first(c))->SetBarWidthPercent(30); }},
        {"bar Dark3D", bars(true), [&](TChart& c) { static_cast<TBarSeries*>(first(c))->SetDark3D(false); }},
        {"bar BarStyle", bars(false), [&](TChart& c) { static_cast<TBarSeries*>(first(c))->SetBarStyle(bsPyramid); }},
        {"bar OffsetPercent", bars(false), [&](TChart& c) { static_cast<TBarSeries*>(first(c))->SetOffsetPercent(40); }},
        {"bar YOrigin", bars(false), [&](TChart& c) { static_cast<TBarSeries*>(first(c))->SetYOrigin(4.5); }},
        {"bar UseYOrigin", bars(false), [&](TChart& c) { static_cast<TBarSeries*>(first(c))->SetUseYOrigin(false); }},
        {"bar BevelSize", [&](TChart& c) {
             bars(false)(c);
             // The bevel's size matters just for this bar style, so the style belongs to the
             // building and not to the change.
             static_cast<TBarSeries*>(first(c))->SetBarStyle(bsBevel);
         },
         [&](TChart& c) { static_cast<TBarSeries*>(first(c))->SetBevelSize(6); }},
        {"pie DonutPercent", pie(false), [&](TChart& c) { static_cast<TPieSeries*>(first(c))->SetDonutPercent(50); }},
        {"pie AngleSize", pie(false), [&](TChart& c) { static_cast<TPieSeries*>(first(c))->SetAngleSize(180); }},
        {"pie Dark3D", pie(true), [&](TChart& c) { static_cast<TPieSeries*>(first(c))->SetDark3D(false); }},
        {"pie UsePatterns", pie(false), [&](TChart& c) { static_cast<TPieSeries*>(first(c))->SetUsePatterns(true); }},
        {"pie DarkPen", pie(false), [&](TChart& c) { static_cast<TPieSeries*>(first(c))->SetDarkPen(120); }},
        {"pie CircleBackColor", [&](TChart& c) {
             pie(false)(c);
             static_cast<TPieSeries*>(first(c))->SetUsePatterns(true);  // the colour shows behind hatches
         },
         [&](TChart& c) { static_cast<TPieSeries*>(first(c))->SetCircleBackColor(clYellow); }},
    };
    for (const Case& k : cases) {
        PanelOnHost shown;
        // An unbuffered chart is drawn anew on every paint and would hide a setter that forgets to
        // invalidate, so buffering is a condition of the whole test.
        ASSERT_TRUE(shown.chart->BufferedDisplay());
        k.build(*shown.chart);
        // This first paint fills the chart's buffer with the old picture. Without it the second
        // paint would have to draw anyway and could not show a stale buffer.
        const std::vector<COLORREF> before = charttest::Pixels(*PaintToBitmap(shown.host.get()));
        k.change(*shown.chart);
        // The test does not invalidate anything itself, so the new picture can only appear if the
        // setter did. Otherwise the paint shows the old buffer again.
        const std::vector<COLORREF> after = charttest::Pixels(*PaintToBitmap(shown.host.get()));
        // What a chart built with the new setting shows.
        PanelOnHost fresh;
        k.build(*fresh.chart);
        k.change(*fresh.chart);
        const std::vector<COLORREF> want = charttest::Pixels(*PaintToBitmap(fresh.host.get()));
        // The first check guards the second: if the setting made no visible difference, a stale
        // picture would equal the wanted one and pass unnoticed. A new case therefore needs a
        // build step in which its setting can be seen.
        EXPECT_TRUE(before != want) << k.what << " changes nothing visible";
        EXPECT_TRUE(after == want) << k.what << " left the old picture";
    }
}
