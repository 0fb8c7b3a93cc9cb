// The published settings of the chart and of each of its parts, taken from their own lists:
// each setting set away from its default, written, and read into a new chart that shares
// nothing with the writer; and a write that leaves the chart as it was.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ChartOnHost.h"
#include "ChartSettings.h"
#include "base/StringList.h"
#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "support/TestSupport.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartBarSeries.h"
#include "widgets/chart/ChartFastLine.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartPieSeries.h"
#include "widgets/chart/ChartPointSeries.h"
#include "widgets/chart/ChartPointer.h"
#include "widgets/chart/ChartTitles.h"

using namespace chart;
using namespace platform;
using namespace charttest;

namespace {

// The names each class publishes.
struct ClassList {
    // Used in messages to tell which entry failed; nothing is looked up by it.
    const char* what;
    // Chooses between the two charts BuildChart can make: the pie series has a chart of its own,
    // and the other kinds share one.
    bool pie;
    // A dotted path from the chart to the object, empty for the chart itself. A number sign with
    // an index stands for a series, so "#3" is the fourth one.
    std::string path;
    // The check goes one way: these names must be published, but a published name missing here
    // does not fail the test.
    std::vector<std::string> names;
};

// Common to the series kinds below, each of which adds its own names through Plus. A name added
// here is demanded of every one of them.
const std::vector<std::string> kSeriesNames{"Active",       "ColorEachPoint", "ColorSource", "Cursor",
                                            "Depth",        "HorizAxis",      "Marks",       "PercentFormat",
                                            "SeriesColor",  "ShowInLegend",   "Title",       "ValueFormat",
                                            "VertAxis",     "XLabelsSource",  "XValues",     "YValues"};

// The first list is taken by value and extended, so kSeriesNames stays as it is for the next
// caller.
std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<ClassList>& ClassLists()
{
    // Built on the first call and kept afterwards, so the returned reference stays valid for the
    // rest of the run.
    static const std::vector<ClassList> lists = {
        {"chart", false, "",
         {"BevelInner", "BevelOuter", "BevelWidth", "Border", "BorderRound", "BorderWidth", "Color", "MarginLeft",
          "MarginTop", "MarginRight", "MarginBottom", "MarginUnits", "Monochrome", "PrintProportional", "Shadow",
          "View3D", "View3DOptions", "AllowPanning", "Gradient", "Zoom", "BackImage", "BackImageInside",
          "BackImageMode", "BackImageTransp", "Chart3DPercent", "AxisBehind", "AxisVisible", "ClipPoints",
          "DepthAxis", "DepthTopAxis", "TopAxis", "BottomAxis", "LeftAxis", "RightAxis", "View3DWalls", "Page",
          "MaxPointsPerPage", "ScaleLastPage", "BackWall", "BottomWall", "LeftWall", "RightWall", "Foot", "Frame",
          "Legend", "ScrollMouseButton", "SubFoot", "SubTitle", "Title"}},
        {"3D view", false, "View3DOptions",
         {"Elevation", "FontZoom", "HorizOffset", "Orthogonal", "OrthoAngle", "Perspective", "Rotation", "Tilt",
          "VertOffset", "Zoom", "ZoomText"}},
        {"zoom", false, "Zoom",
         {"Allow", "Animated", "AnimatedSteps", "Brush", "Direction", "KeyShift", "MinimumPixels", "MouseButton",
          "Pen", "UpLeftZooms"}},
        {"title", false, "Title",
         {"AdjustFrame", "Alignment", "Text", "Bevel", "BevelWidth", "Brush", "Color", "CustomPosition", "Font",
          "Frame", "Gradient", "Left", "Shadow", "ShapeStyle", "TextFormat", "Top", "Transparency", "Transparent",
          "Visible"}},
        {"wall", false, "BackWall",
         {"AutoHide", "Brush", "Color", "Dark3D", "Gradient", "Pen", "Size", "Transparency", "Transparent",
          "Visible"}},
        {"legend", false, "Legend",
         {"Alignment", "CheckBoxes", "CheckBoxesStyle", "CurrentPage", "DividingLines", "FirstValue",
          "FontSeriesColor", "HorizMargin", "Inverted", "LegendStyle", "MaxNumRows", "ResizeChart", "Symbol",
          "TextStyle", "Title", "TopPos", "VertMargin", "VertSpacing", "ColorWidth", "Bevel", "BevelWidth", "Brush",
          "Color", "CustomPosition", "Font", "Frame", "Gradient", "Left", "Shadow", "ShapeStyle", "Top",
          "Transparency", "Transparent", "Visible"}},
        {"legend symbol", false, "Legend.Symbol",
         {"Continuous", "DefaultPen", "Gradient", "Pen", "Position", "Squared", "Visible", "Width", "WidthUnits"}},
        {"line", false, "#0",
         Plus(kSeriesNames, {"ColorEachLine", "Shadow", "Stacked", "Brush", "ClickableLine", "Dark3D",
                             "InvertedStairs", "LineBrush", "LineHeight", "LinePen", "OutLine", "Pointer", "Stairs"})},
        {"point", false, "#1", Plus(kSeriesNames, {"Stacked", "ClickableLine", "Pointer", "Transparency"})},
        {"area", false, "#2",
         Plus(kSeriesNames, {"ColorEachLine", "Gradient", "AreaBrush", "AreaChartBrush", "AreaColor", "AreaLinesPen",
                             "ClickableLine", "Dark3D", "DrawArea", "InvertedStairs", "LinePen", "MultiArea",
                             "Pointer", "Stairs", "Transparency", "UseYOrigin", "YOrigin"})},
        {"bar", false, "#3",
         Plus(kSeriesNames, {"BarBrush", "BarPen", "BevelSize", "AutoBarSize", "AutoMarkPosition", "BarStyle",
                             "BarWidthPercent", "Dark3D", "DepthPercent", "Gradient", "MultiBar", "OffsetPercent",
                             "SideMargins", "StackGroup", "TickLines", "UseYOrigin", "YOrigin", "CustomBarWidth"})},
        {"fast line", false, "#4",
         Plus(kSeriesNames, {"AutoRepaint", "DrawAllPoints", "IgnoreNulls", "InvertedStairs", "LinePen", "Stairs"})},
        {"pie", true, "#0",
         Plus(kSeriesNames, {"AngleSize", "AutoMarkPosition", "CircleBackColor", "Dark3D", "DarkPen",
                             "ExplodeBiggest", "Gradient", "MultiPie", "OtherSlice", "PiePen", "PieValues",
                             "RotationAngle", "Shadow", "UsePatterns", "Circled", "CustomXRadius",
                             "CustomYRadius"})},
    };
    return lists;
}

}  // namespace

// Each class lists every name it publishes.
TEST(ChartPublished, EachClassListsEveryNameItPublishes)
{
    for (const ClassList& k : ClassLists()) {
        charttest::ChartOnHost h;
        BuildChart(*h.chart, k.pie);
        TPersistent* o = ObjectAt(*h.chart, k.path);
        // Without an object there is no list to ask, so this one stops the test, while missing
        // names are collected and reported together.
        ASSERT_NE(o, nullptr) << k.what;
        const TPropertyList L = PublishedOf(*o);
        for (const std::string& name : k.names) EXPECT_NE(L.Find(name), nullptr) << k.what << " does not list " << name;
    }
}

// For the chart and each series kind: every setting of every listed object, set away from its
// default on its own, written, and read into a new chart, keeps its value and draws the same.
TEST(ChartPublished, EachListedSettingTravelsToANewChartOnItsOwn)
{
    {
        // The picture read back shows what was drawn.
        charttest::ChartOnHost h;
        BuildChart(*h.chart, false);
        const std::vector<std::uint32_t> plain = Drawn(*h.chart);
        h.chart->Title().SetCaption("Righting lever");
        // If Drawn gave the same pixels whatever the chart held, the comparisons below would pass
        // without meaning anything. A changed caption has to show first.
        ASSERT_NE(Drawn(*h.chart), plain);
    }
    // Failures are gathered by kind and reported after the loops, so one run shows them together
    // instead of stopping at the first.
    std::vector<std::string> refused, lost, drawnDifferently;
    int tried = 0;
    for (bool pie : {false, true}) {
        std::vector<std::string> settings;
        {
            // This chart gives nothing but the list of names and is gone before the settings are
            // tried.
            charttest::ChartOnHost probe;
            BuildChart(*probe.chart, pie);
            settings = SettingsOf(*probe.chart);
        }
        for (const std::string& setting : settings) {
            const std::string what = (pie ? "pie chart: " : "chart: ") + setting;
            // A series taken out of its chart is in no chart's stream: its own tests read the name.
            if (setting.find(".ParentChart") != std::string::npos) continue;
            // A new chart for each setting keeps changes apart: a failure then belongs to this
            // setting and not to one tried before it.
            charttest::ChartOnHost from;
            TChart& a = *from.chart;
            BuildChart(a, pie);
            // Runs before the starting value is read, so whatever it alters is not mistaken for a
            // change made by the setting.
            Prepare(a, setting);
            Entry e;
            ASSERT_TRUE(Find(a, setting, e)) << what;
            const Value before = Get(*e.info);
            bool taken = false;
            Value set;
            // Candidates are tried until one sticks. A setter may refuse by throwing or by quietly
            // keeping the old value, and both lead on to the next candidate.
            for (const Value& v : OtherValues(*e.info, before)) {
                try {
                    Set(*e.info, v);
                } catch (const std::exception&) {
                    continue;
                }
                // The entry is looked up again: a setter may have made the part anew.
                Entry again;
                ASSERT_TRUE(Find(a, setting, again)) << what;
                // The value is read back from the chart, because a setter may store something
                // other than what it was given. That stored value is what must travel.
                set = Get(*again.info);
                if (!(set == before)) {
                    taken = true;
                    break;
                }
            }
            // None of the candidates changed the setting, so there is nothing to write and
            // compare; the lists of known cases decide later whether that is expected.
            if (!taken) {
                refused.push_back(what);
                continue;
            }
            ++tried;
            const std::unique_ptr<FreshChart> to = WrittenAndRead(a);
            TChart& b = *to->chart;
            Entry back;
            // A setting that is no longer found counts as lost, just like one with another value.
            // The order matters: the value is read only after the lookup has succeeded.
            if (!Find(b, setting, back) || !(Get(*back.info) == set)) {
                lost.push_back(what + " (" + Show(set) + " read back as " +
                               (back.info ? Show(Get(*back.info)) : std::string("nothing")) + ")");
                // The picture is not compared for a lost setting, since a different value could
                // explain a different picture.
                continue;
            }
            // Reached when the value came back equal, so a difference here points to state that
            // the setting's value does not show.
            if (Drawn(b) != Drawn(a)) drawnDifferently.push_back(what);
        }
    }
    // Guards against an empty sweep: if the list of settings came back short, the checks below
    // would pass with hardly anything tried.
    EXPECT_GT(tried, 500);
    auto join = [](const std::vector<std::string>& v) {
        std::string s;
        for (const std::string& x : v) s += "\n  " + x;
        return s;
    };
    // Drops the known cases from a list of failures. The name is cut at the first " (", so "chart:
    // DepthAxis.ZPosition (5 read back as 0)" is looked up as "chart: DepthAxis.ZPosition". An
    // entry without details has no such mark and is looked up whole.
    auto except = [](std::vector<std::string> found, const std::set<std::string>& known) {
        std::vector<std::string> rest;
        for (const std::string& f : found)
            if (!known.count(f.substr(0, f.find(" (")))) rest.push_back(f);
        return rest;
    };
    // A depth axis is never logarithmic; the pie chart's lone series has no other to feed it.
    const std::set<std::string> refusedAlone = {"chart: DepthAxis.Logarithmic", "chart: DepthTopAxis.Logarithmic",
                                                "pie chart: DepthAxis.Logarithmic",
                                                "pie chart: DepthTopAxis.Logarithmic", "pie chart: #0.DataSource"};
    // A depth axis computes its place; a circled series sets the chart's 3D view when it joins
    // it, after the chart's settings are read.
    const std::set<std::string> follow = {
        "chart: DepthAxis.ZPosition", "chart: DepthTopAxis.ZPosition", "pie chart: DepthAxis.ZPosition",
        "pie chart: DepthTopAxis.ZPosition", "pie chart: View3DOptions.Elevation",
        "pie chart: View3DOptions.Orthogonal", "pie chart: View3DOptions.Perspective",
        "pie chart: View3DOptions.Rotation", "pie chart: View3DOptions.Tilt"};
    // The known cases are allowed to fail, not required to: one that begins to work does not break
    // the test, and its entry can then be taken out.
    EXPECT_TRUE(except(refused, refusedAlone).empty()) << "could not be set:" << join(except(refused, refusedAlone));
    EXPECT_TRUE(except(lost, follow).empty()) << "did not travel:" << join(except(lost, follow));
    EXPECT_TRUE(drawnDifferently.empty()) << "drawn differently after reading:" << join(drawnDifferently);
}

// Writing a chart changes nothing in it: no part is made, no setting moves, the picture stays.
TEST(ChartPublished, WritingLeavesTheChartAndItsPartsAsTheyWere)
{
    charttest::ChartOnHost h;
    TChart& c = *h.chart;
    BuildChart(c, false);
    c.Title().SetCaption("Stability");
    for (TChartSeries* s : c.SeriesList()) s->Marks().SetVisible(true);
    // This first picture is thrown away. Drawing may itself settle something in the chart, and
    // that should be done before the picture used for comparison is taken.
    PixelsOf(c);
    const std::vector<COLORREF> pixels = PixelsOf(c);
    std::vector<bool> callouts;
    // HasCallout asks whether the part exists without making it, which going through the part
    // itself could do.
    for (TChartSeries* s : c.SeriesList()) callouts.push_back(s->Marks().HasCallout());
    TMemoryStream first;
    // The first write comes before any setting is read, as reading one may make a part. In the
    // other order, a part made by the write would go unnoticed.
    first.WriteComponent(&c);
    for (std::size_t i = 0; i < c.SeriesList().size(); ++i)
        EXPECT_EQ(c.SeriesList()[i]->Marks().HasCallout(), callouts[i]) << "series " << i << " got a callout";
    EXPECT_TRUE(PixelsOf(c) == pixels);
    // Every setting read before and after a second write.
    std::vector<Value> values;
    // The list of names is taken once and used for both passes, so values[i] belongs to
    // settings[i] in each.
    const std::vector<std::string> settings = SettingsOf(c);
    for (const std::string& s : settings) {
        Entry e;
        ASSERT_TRUE(Find(c, s, e)) << s;
        values.push_back(Get(*e.info));
    }
    TMemoryStream second;
    second.WriteComponent(&c);
    for (std::size_t i = 0; i < settings.size(); ++i) {
        Entry e;
        // Looked up again instead of kept from the first pass, so the value comes from the part
        // the chart holds now.
        ASSERT_TRUE(Find(c, settings[i], e)) << settings[i];
        EXPECT_TRUE(Get(*e.info) == values[i]) << settings[i] << " changed while the chart was written";
    }
}

// What a chart writes is decided by that chart: a size equal to what charts had before the
// default font size changed is still written.
TEST(ChartPublished, EachChartDecidesItsOwnDefaults)
{
    // These charts stand without a host, so the platform has to be brought up here.
    EnsurePlatform();
    // The default font size is a global. The destructor puts it back even when the ASSERT below
    // leaves the test early.
    struct Restore {
        int size = GetDefaultFontSize;
        ~Restore() { GetDefaultFontSize = size; }
    } restore;
    {
        TChart earlier;
        earlier.SetName("C");
        TMemoryStream m;
        // Written while the old default still holds. If defaults were remembered from the first
        // chart written, the old size would be remembered here, and the check at the end would
        // fail.
        m.WriteComponent(&earlier);
    }
    const int old = GetDefaultFontSize;
    // With an old default of 10, the new one is 13. Setting the title to 10 then differs from the
    // default of this chart and must reach the stream.
    GetDefaultFontSize = old + 3;
    TChart a;
    a.SetName("C");
    ASSERT_EQ(a.Title().Font().Size(), old + 3);
    a.Title().Font().SetSize(old);
    TMemoryStream m;
    m.WriteComponent(&a);
    // Made under the raised default, so it starts at old + 3 and can end at old only if the stream
    // held the size.
    TChart b;
    // Writing leaves the position at the end of the stream, so reading has to go back to the
    // start.
    m.SetPosition(0);
    m.ReadComponent(&b);
    EXPECT_EQ(b.Title().Font().Size(), old);
}

namespace {

// Does two jobs: its presence tells the test that it is running as the child, and its value is the
// folder the two processes share.
const char* const kStreamDir = "CHART_STREAM_DIR";

// Raw bytes without a size or header, which is enough as both processes run on the same machine
// and LoadPixels knows the size.
void SavePixels(const std::vector<std::uint32_t>& px, const std::string& file)
{
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(px.data()), std::streamsize(px.size() * sizeof px[0]));
}

std::vector<std::uint32_t> LoadPixels(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    // The size is fixed at 400 by 300, which makes 120000 pixels or 480000 bytes. It must match
    // what Drawn returns.
    std::vector<std::uint32_t> px(400 * 300);
    in.read(reinterpret_cast<char*>(px.data()), std::streamsize(px.size() * sizeof px[0]));
    // A missing or short file leaves the stream failed. The empty result cannot equal a drawn
    // picture, so the comparison fails instead of using half-filled data.
    if (!in) px.clear();
    return px;
}

}  // namespace

// Many settings at once, written here and read into a chart of another process, which writes
// the same stream back and draws the same picture.
TEST(ChartPublished, AChartReadInAnotherProcessWritesAndDrawsTheSame)
{
    // The child runs this same test and takes this branch. It checks nothing itself: it leaves its
    // results in the folder, and the parent compares them.
    if (const char* dir = std::getenv(kStreamDir)) {
        TMemoryStream m;
        m.LoadFromFile(std::string(dir) + "/chart.stream");
        FreshChart to;
        m.ReadComponent(to.chart);
        TMemoryStream back;
        // Written before it is drawn, in the same order as in the parent. Drawing can change
        // settings, such as a pointer gradient's end colour, so another order could give another
        // stream.
        back.WriteComponent(to.chart);
        back.SaveToFile(std::string(dir) + "/back.stream");
        SavePixels(Drawn(*to.chart), std::string(dir) + "/back.pixels");
        return;
    }
    charttest::ChartOnHost from;
    TChart& a = *from.chart;
    BuildChart(a, false);
    // Drawn through a buffer, as the chart the other process reads into.
    a.SetBufferedDisplay(true);
    // Every third setting, leaving out those that follow others and the series' chart.
    const std::vector<std::string> settings = SettingsOf(a);
    int changed = 0;
    for (std::size_t i = 0; i < settings.size(); i += 3) {
        const std::string& s = settings[i];
        // The depth test wants the name to begin with "Depth", which leaves out the chart's own
        // depth axes but keeps "#3.DepthPercent". The other words are left out wherever they occur
        // in the path.
        if (s.find("Order") != std::string::npos || s.find("Logarithmic") != std::string::npos ||
            s.find("BackImage") != std::string::npos || s.find("Depth") == 0 ||
            s.find("Page") != std::string::npos || s.find("ParentChart") != std::string::npos)
            continue;
        Entry e;
        ASSERT_TRUE(Find(a, s, e)) << s;
        const Value now = Get(*e.info);
        // Takes the first value the setter accepts without throwing. Whether it moved the setting
        // is not asked, so the counter tells accepted values.
        for (const Value& v : OtherValues(*e.info, now)) {
            try {
                Set(*e.info, v);
                ++changed;
                break;
            } catch (const std::exception&) {
            }
        }
    }
    // Makes sure that the stream carries many changes; with few of them, equal streams would prove
    // little.
    EXPECT_GT(changed, 200);
    testsupport::TempDir dir("chart-stream");
    TMemoryStream m;
    m.WriteComponent(&a);
    m.SaveToFile(dir.file("chart.stream"));
    const std::vector<std::uint32_t> pixels = Drawn(a);
    // The child has to succeed before its files are read, so a failure stops the test here. The
    // full test name must follow any renaming, or the child would not run this test.
    ASSERT_EQ(testsupport::RunTestInChild("ChartPublished.AChartReadInAnotherProcessWritesAndDrawsTheSame", std::string(kStreamDir) + "=" + dir.str()), 0);
    TMemoryStream back;
    back.LoadFromFile(dir.file("back.stream"));
    // Compares the whole stream, so a setting that is lost, added or written in another order
    // shows up even when the picture is the same.
    EXPECT_TRUE(back.DataString() == m.DataString()) << "the other process wrote another stream";
    EXPECT_TRUE(LoadPixels(dir.file("back.pixels")) == pixels) << "the other process drew another picture";
}

namespace {

// A change to a built chart, and the settings that must come back as they were written.
struct TravelCase {
    const char* what;
    // Runs on a chart fresh from BuildChart, before anything is drawn or written.
    std::function<void(TChart&)> change;
    // May be empty, in which case the picture alone decides.
    std::vector<std::string> settings;
};

// These three rely on the order in which BuildChart adds its series: line at 0, bars at 3, fast
// line at 4. They fit the chart without a pie; with another order the cast gives null, and it is
// dereferenced unchecked.
TLineSeries& LineOf(TChart& c) { return *dynamic_cast<TLineSeries*>(c.SeriesList()[0]); }
TBarSeries& BarsOf(TChart& c) { return *dynamic_cast<TBarSeries*>(c.SeriesList()[3]); }
TFastLineSeries& FastOf(TChart& c) { return *dynamic_cast<TFastLineSeries*>(c.SeriesList()[4]); }

}  // namespace

// Settings each written once, read into a new chart: their values and the picture come back.
TEST(ChartPublished, PensBrushesFontsPointersTitlesAndEmptyTextsComeBackAsWritten)
{
    const std::vector<TravelCase> cases = {
        {"a pen's mode", [](TChart& c) { LineOf(c).LinePen().SetMode(pmXor); }, {"#0.LinePen.Mode"}},
        {"a bar brush's image",
         [](TChart& c) {
             // Paints a checkerboard of four fields, black at top left and bottom right, so an
             // image that came back flipped or blank would alter the bars. The bitmap lasts until
             // the function returns.
             TBitmap b(8, 8);
             b.Canvas()->Brush().SetColor(clWhite);
             b.Canvas()->FillRect({0, 0, 8, 8});
             b.Canvas()->Brush().SetColor(clBlack);
             b.Canvas()->FillRect({0, 0, 4, 4});
             b.Canvas()->FillRect({4, 4, 8, 8});
             BarsOf(c).BarBrush().Image()->SetGraphic(&b);
         },
         {}},
        {"a pointer's gradient",
         [](TChart& c) {
             TSeriesPointer& p = LineOf(c).Pointer();
             // A hidden pointer would not draw its gradient, so the picture could not show whether
             // it came back.
             p.SetVisible(true);
             p.SetSize(8);
             p.Gradient().SetVisible(true);
             p.Gradient().SetStartColor(clRed);
             p.Gradient().SetEndColor(clLime);
         },
         // (drawing gives a pointer's gradient the point's colour as its end colour)
         {"#0.Pointer.Gradient.Visible", "#0.Pointer.Gradient.StartColor"}},
        {"a callout's pointer gradient",
         [](TChart& c) {
             TSeriesMarks& m = LineOf(c).Marks();
             m.SetVisible(true);
             m.Callout().SetVisible(true);
             m.Callout().SetSize(6);
             m.Callout().Gradient().SetVisible(true);
             m.Callout().Gradient().SetStartColor(clBlue);
         },
         {"#0.Marks.Callout.Gradient.Visible", "#0.Marks.Callout.Gradient.StartColor"}},
        {"an axis title's box",
         [](TChart& c) {
             TChartAxisTitle& t = c.LeftAxis().Title();
             t.SetCaption("GZ");
             t.SetTransparent(false);
             t.SetColor(clYellow);
             t.Pen().SetColor(clRed);
             t.SetBevel(bvRaised);
             t.SetBevelWidth(3);
             t.Brush().SetStyle(bsCross);
         },
         {"LeftAxis.Title.Transparent", "LeftAxis.Title.Color", "LeftAxis.Title.Frame.Color",
          "LeftAxis.Title.Bevel", "LeftAxis.Title.BevelWidth", "LeftAxis.Title.Brush.Style"}},
        {"font heights between whole points",
         [](TChart& c) {
             // At 96 dots per inch a height of -14 is 14 * 72 / 96 = 10.5 points, and -18 and -22
             // give 13.5 and 16.5. A stream that held whole points would round them.
             c.Title().SetCaption("Heights");
             c.Title().Font().SetHeight(-14);
             c.LeftAxis().GetLabelsFont().SetHeight(-18);
             c.Legend().Font().SetHeight(-22);
         },
         {"Title.Font.Height", "LeftAxis.LabelsFont.Height", "Legend.Font.Height"}},
        {"an empty axis value format", [](TChart& c) { c.LeftAxis().SetValuesFormat(""); },
         {"LeftAxis.AxisValuesFormat"}},
        {"empty mark formats and value list names",
         [](TChart& c) {
             TBarSeries& b = BarsOf(c);
             b.Marks().SetVisible(true);
             b.Marks().SetStyle(smsLabelPercent);
             // Empty text is a value of its own here. If it were taken as "not set", the new chart
             // would keep its built-in format or list name.
             b.SetPercentFormat("");
             b.SetValueFormat("");
             b.XValues().Name = "";
             b.YValues().Name = "";
         },
         {"#3.PercentFormat", "#3.ValueFormat", "#3.XValues.Name", "#3.YValues.Name"}},
        {"a hidden wall gradient",
         [](TChart& c) {
             // The gradient is not switched on, so the picture cannot show its colours. They are
             // compared by value, and Visible is listed to catch a reader that turns it on.
             TCustomChartGradient& g = c.BackWall().Gradient();
             g.SetStartColor(clRed);
             g.SetEndColor(clNavy);
             g.SetBalance(30);
             g.SetDirection(gdLeftRight);
         },
         {"BackWall.Gradient.StartColor", "BackWall.Gradient.EndColor", "BackWall.Gradient.Balance",
          "BackWall.Gradient.Direction", "BackWall.Gradient.Visible"}},
        {"a fast line's own pen colour", [](TChart& c) { FastOf(c).LinePen().SetColor(clRed); },
         {"#4.LinePen.Color", "#4.SeriesColor"}},
        {"a fast line's pen colour as it was built",
         [](TChart& c) {
             // The series turns green while its pen goes to black. The pen's colour has to come
             // back as its own and not follow the series colour.
             FastOf(c).SetSeriesColor(clGreen);
             FastOf(c).LinePen().SetColor(clBlack);
         },
         {"#4.LinePen.Color", "#4.SeriesColor"}},
        {"a callout made by its length",
         [](TChart& c) {
             FastOf(c).Marks().SetVisible(true);
             // Sets the very length a new callout has, which is also what is read where no callout
             // exists. The value alone cannot show that a callout was made, so here the picture
             // matters.
             FastOf(c).Marks().SetArrowLength(TMarksCallout::NewLength);
         },
         {"#4.Marks.ArrowLength"}},
    };
    for (const TravelCase& k : cases) {
        charttest::ChartOnHost from;
        TChart& a = *from.chart;
        BuildChart(a, false);
        k.change(a);
        std::vector<Value> set;
        for (const std::string& s : k.settings) {
            Entry e;
            EXPECT_TRUE(Find(a, s, e)) << k.what << ": " << s;
            // A setting that was not found still takes a place in the list, which keeps set[i] in
            // step with k.settings[i].
            set.push_back(e.info ? Get(*e.info) : Value{});
        }
        const std::unique_ptr<FreshChart> to = WrittenAndRead(a);
        TChart& b = *to->chart;
        // The picture first: reading a setting may make a part.
        EXPECT_TRUE(Drawn(b) == Drawn(a)) << k.what << " draws differently after reading";
        for (std::size_t i = 0; i < k.settings.size(); ++i) {
            Entry e;
            EXPECT_TRUE(Find(b, k.settings[i], e)) << k.what << ": " << k.settings[i];
            if (e.info) {
                // Compared as text, so a failure prints both values in readable form.
                EXPECT_EQ(Show(Get(*e.info)), Show(set[i])) << k.what << ": " << k.settings[i];
            }
        }
    }
}

// Reading how long a mark's arrow is makes no callout, which would lift the marks.
TEST(ChartPublished, ReadingTheArrowLengthMakesNoCallout)
{
    charttest::ChartOnHost h;
    BuildChart(*h.chart, false);
    TSeriesMarks& m = FastOf(*h.chart).Marks();
    m.SetVisible(true);
    // Taken before the length is read, since a callout made by that reading would show as a
    // difference from this picture.
    const std::vector<std::uint32_t> before = Drawn(*h.chart);
    Entry e;
    ASSERT_TRUE(Find(*h.chart, "#4.Marks.ArrowLength", e));
    // The length a new callout would have is given although there is none yet.
    EXPECT_EQ(e.info->GetOrd(), TMarksCallout::NewLength);
    EXPECT_FALSE(m.HasCallout());
    EXPECT_TRUE(Drawn(*h.chart) == before);
}

// Nor does the series' own getter: each series' stream stays as it was.
TEST(ChartPublished, TheArrowLengthGetterLeavesTheStreamAsItWas)
{
    charttest::ChartOnHost h;
    BuildChart(*h.chart, false);
    // Writes the whole chart and returns the bytes, so a change in any written part shows, not
    // just one in the marks.
    const auto written = [&] {
        TMemoryStream m;
        m.WriteComponent(h.chart);
        return m.DataString();
    };
    for (TChartSeries* s : h.chart->SeriesList()) {
        // Whether a callout exists and how long its arrow is are noted without the getter, as
        // calling it first could change what is to be checked.
        const bool had = s->Marks().HasCallout();
        const int length = s->Marks().StoredArrowLength();
        const std::string before = written();
        EXPECT_EQ(s->Marks().ArrowLength(), length) << s->ClassName();
        // The getter must neither make a callout nor lose one, so this holds for series with and
        // without a callout.
        EXPECT_EQ(s->Marks().HasCallout(), had) << s->ClassName();
        EXPECT_EQ(written(), before) << s->ClassName();
    }
}

// Streams of old hold a font's size in points; they still read.
TEST(ChartPublished, AFontSizeInPointsOfAnOldStreamIsRead)
{
    EnsurePlatform();
    // Puts the length in one byte before the text, as the stream stores short names: "TChart"
    // becomes a 6 and six letters. It serves texts below 256 bytes.
    auto s = [](const std::string& t) { return std::string(1, char(t.size())) + t; };
    // A stream built by hand: signature, class name, component name, then two properties, each a
    // byte-sized integer. 0x0c is 12, and 0xf4 read as a signed byte is -12. The two closing zeros
    // end the property list and the list of children. They come from a counted string, because a
    // plain literal would be cut at its first zero.
    TMemoryStream m("TPF0" + s("TChart") + s("Chart1") + s("Title.Font.Size") + "\x02\x0c" +
                    s("Legend.Font.Size") + "\x02\xf4" + std::string(2, '\0'));
    TChart c;
    m.ReadComponent(&c);
    EXPECT_EQ(c.Title().Font().Size(), 12);
    // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels, and a positive size gives a
    // negative height.
    EXPECT_EQ(c.Title().Font().Height(), -16);
    // The sign turns around for a negative size: -12 points become a height of +16.
    EXPECT_EQ(c.Legend().Font().Height(), 16);
}

