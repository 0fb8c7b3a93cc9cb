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
#include "widgets/chart/ChartTitles.h"

using namespace chart;
using namespace platform;
using charttest::PixelsOf;

namespace {

using charttest::NewSeries;

// A chart with a line, a point, an area, a bar and a fast line series, or with a pie alone.
void BuildChart(TChart& c, bool pie)
{
    c.SetName("Chart1");
    if (pie) {
        auto* p = NewSeries<TPieSeries>(c, "Pie");
        for (int i = 0; i < 5; ++i) p->Add(2 + i, "", clUseSeriesColor);
    } else {
        auto* line = NewSeries<TLineSeries>(c, "Line");
        auto* point = NewSeries<TPointSeries>(c, "Point");
        auto* area = NewSeries<TAreaSeries>(c, "Area");
        auto* bars = NewSeries<TBarSeries>(c, "Bars");
        auto* fast = NewSeries<TFastLineSeries>(c, "Fast");
        for (int i = 0; i < 6; ++i) {
            line->AddXY(i, 2 + (i * 7) % 5);
            point->AddXY(i, 1 + (i * 5) % 6);
            area->AddXY(i, 1 + i % 3);
            bars->AddXY(i, 1 + (i * 3) % 4);
            fast->AddXY(i, 3 + (i * 5) % 4);
        }
    }
    for (TChartSeries* s : c.SeriesList()) s->OwnData = true;
}

// A chart as a form makes it: on its window, nothing set.
struct FreshChart {
    FreshChart()
    {
        EnsurePlatform();
        host = std::make_unique<TCustomControl>(nullptr);
        host->SetBounds(0, 0, 420, 330);
        chart = new TChart(host.get());
        chart->SetParent(host.get());
        chart->SetBounds(0, 0, 400, 300);
    }
    std::unique_ptr<TCustomControl> host;
    TChart* chart = nullptr;  // owned by host
};

// The chart drawn on a white 400 x 300 bitmap, read row by row.
std::vector<std::uint32_t> Drawn(TChart& c)
{
    TBitmap bmp(400, 300);
    bmp.Canvas()->Brush().SetColor(clWhite);
    bmp.Canvas()->FillRect({0, 0, 400, 300});
    c.Draw(bmp.Canvas(), {0, 0, 400, 300});
    std::vector<std::uint32_t> px;
    px.reserve(400 * 300);
    for (int y = 0; y < 300; ++y) {
        const std::uint32_t* row = bmp.ScanLine(y);
        px.insert(px.end(), row, row + 400);
    }
    return px;
}

bool IsSubObject(const TPropInfo& p) { return p.Kind == tkClass && !p.GetStrings && !p.GetLines; }

TPersistent* SubObject(const TPropInfo& p)
{
    if (!p.GetObject) return nullptr;
    TPersistent* o = p.GetObject();
    if (!o || dynamic_cast<TComponent*>(o) || dynamic_cast<TCollection*>(o)) return nullptr;
    return o;
}

// A published object with its list; the entries' accessors stay valid while the object lives.
struct Listed {
    TPersistent* object = nullptr;
    TPropertyList list;
};

// The object a path ("Legend.Symbol", "s2.Marks") names in the chart; "" is the chart itself.
TPersistent* ObjectAt(TChart& c, const std::string& path)
{
    TPersistent* o = &c;
    std::stringstream in(path);
    std::string name;
    bool first = true;
    while (std::getline(in, name, '.')) {
        if (first && name.size() > 1 && name[0] == '#') {
            o = c.SeriesList().at(std::size_t(std::stoi(name.substr(1))));
        } else {
            TPropertyList L = PublishedOf(*o);
            const TPropInfo* p = L.Find(name);
            if (!p || !IsSubObject(*p)) return nullptr;
            o = SubObject(*p);
            if (!o) return nullptr;
        }
        first = false;
    }
    return o;
}

// Every setting below the object, as "path.Name", each object once.
void Collect(TPersistent& o, const std::string& prefix, std::set<TPersistent*>& seen, std::vector<std::string>& out)
{
    if (!seen.insert(&o).second) return;
    TPropertyList L = PublishedOf(o);
    for (const TPropInfo& p : L.Items()) {
        if (IsSubObject(p)) {
            if (TPersistent* sub = SubObject(p)) Collect(*sub, prefix + p.Name + ".", seen, out);
        } else {
            out.push_back(prefix + p.Name);
        }
    }
}

std::vector<std::string> SettingsOf(TChart& c)
{
    std::set<TPersistent*> seen;
    std::vector<std::string> out;
    Collect(c, "", seen, out);
    for (std::size_t i = 0; i < c.SeriesList().size(); ++i)
        Collect(*c.SeriesList()[i], "#" + std::to_string(i) + ".", seen, out);
    return out;
}

struct Value {
    std::int64_t ord = 0;
    double num = 0;
    std::string text;
    std::vector<std::string> lines;
    bool operator==(const Value& o) const
    {
        return ord == o.ord && num == o.num && text == o.text && lines == o.lines;
    }
};

std::string Show(const Value& v)
{
    std::string s = std::to_string(v.ord) + "/" + std::to_string(v.num) + "/" + v.text;
    for (const std::string& l : v.lines) s += "|" + l;
    return s;
}

Value Get(const TPropInfo& p)
{
    Value v;
    switch (p.Kind) {
    case tkFloat: v.num = p.GetFloat(); break;
    case tkString: v.text = p.GetStr(); break;
    case tkClass:
        if (p.GetLines) {
            v.lines = p.GetLines();
        } else if (base::TStrings* t = p.GetStrings()) {
            for (int i = 0; i < t->Count(); ++i) v.lines.push_back(t->Get(i));
        }
        break;
    default: v.ord = p.GetOrd(); break;
    }
    return v;
}

void Set(const TPropInfo& p, const Value& v)
{
    switch (p.Kind) {
    case tkFloat: p.SetFloat(v.num); break;
    case tkString: p.SetStr(v.text); break;
    case tkClass: p.SetLines(v.lines); break;
    default: p.SetOrd(v.ord); break;
    }
}

// Values other than the current one, the likeliest first.
std::vector<Value> OtherValues(const TPropInfo& p, const Value& now)
{
    std::vector<Value> out;
    auto ord = [&](std::int64_t x) {
        Value v;
        v.ord = x;
        out.push_back(v);
    };
    switch (p.Kind) {
    case tkEnumeration:
        for (std::size_t k = 1; k < p.Names.size(); ++k) ord((now.ord + std::int64_t(k)) % std::int64_t(p.Names.size()));
        break;
    case tkSet: ord(now.ord ^ 1); ord(now.ord ^ 2); break;
    case tkFloat:
        for (double d : {1.5, -1.5, 10.0}) {
            Value v;
            v.num = now.num + d;
            out.push_back(v);
        }
        break;
    case tkString: {
        Value v;
        v.text = now.text + "0";
        out.push_back(v);
        break;
    }
    case tkClass: {
        Value v;
        v.lines = now.lines;
        v.lines.push_back("Extra line");
        out.push_back(v);
        break;
    }
    default:
        if (p.IsColor) {
            ord(now.ord == 0x123456 ? 0x654321 : 0x123456);
        } else {
            for (std::int64_t d : {1, -1, 5, 30}) ord(now.ord + d);
        }
        break;
    }
    return out;
}

struct Entry {
    Listed holder;
    const TPropInfo* info = nullptr;
};

// The setting at "path.Name" in the chart.
bool Find(TChart& c, const std::string& setting, Entry& e)
{
    const std::size_t dot = setting.rfind('.');
    const std::string path = dot == std::string::npos ? "" : setting.substr(0, dot);
    const std::string name = dot == std::string::npos ? setting : setting.substr(dot + 1);
    e.holder.object = ObjectAt(c, path);
    if (!e.holder.object) return false;
    e.holder.list = PublishedOf(*e.holder.object);
    e.info = e.holder.list.Find(name);
    return e.info != nullptr;
}

// Settings that take effect only with another one, and what that other one is.
void Prepare(TChart& c, const std::string& setting)
{
    auto ends = [&](const std::string& tail) {
        return setting.size() >= tail.size() && setting.compare(setting.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (ends("Page")) c.SetMaxPointsPerPage(2);
    if (ends("Axis.Maximum") || ends("Axis.Minimum")) {
        const std::string axis = setting.substr(0, setting.rfind('.'));
        if (auto* a = dynamic_cast<TChartAxis*>(ObjectAt(c, axis))) {
            a->SetAutomatic(false);
            a->SetAutomaticMaximum(false);
            a->SetAutomaticMinimum(false);
        }
    }
    if (ends(".Left") || ends(".Top")) {
        const std::string shape = setting.substr(0, setting.rfind('.'));
        if (auto* s = dynamic_cast<TChartCustomShapePosition*>(ObjectAt(c, shape))) s->SetCustomPosition(true);
    }
    // A wall's gradient is kept only while it shows.
    const std::size_t g = setting.find("Wall.Gradient.");
    if (g != std::string::npos)
        if (auto* grad = dynamic_cast<TCustomChartGradient*>(ObjectAt(c, setting.substr(0, g + 13))))
            grad->SetVisible(true);
    if (setting.rfind("BackImage", 0) == 0) {
        TBitmap bmp(4, 4);
        bmp.Canvas()->Brush().SetColor(clAqua);
        bmp.Canvas()->FillRect({0, 0, 4, 4});
        c.GetBackImage().SetGraphic(&bmp);
    }
}

// The names each class publishes.
struct ClassList {
    const char* what;
    bool pie;
    std::string path;
    std::vector<std::string> names;
};

const std::vector<std::string> kSeriesNames{"Active",       "ColorEachPoint", "ColorSource", "Cursor",
                                            "Depth",        "HorizAxis",      "Marks",       "PercentFormat",
                                            "SeriesColor",  "ShowInLegend",   "Title",       "ValueFormat",
                                            "VertAxis",     "XLabelsSource",  "XValues",     "YValues"};

std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<ClassList>& ClassLists()
{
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
        ASSERT_NE(Drawn(*h.chart), plain);
    }
    std::vector<std::string> refused, lost, drawnDifferently;
    int tried = 0;
    for (bool pie : {false, true}) {
        std::vector<std::string> settings;
        {
            charttest::ChartOnHost probe;
            BuildChart(*probe.chart, pie);
            settings = SettingsOf(*probe.chart);
        }
        for (const std::string& setting : settings) {
            const std::string what = (pie ? "pie chart: " : "chart: ") + setting;
            charttest::ChartOnHost from;
            TChart& a = *from.chart;
            BuildChart(a, pie);
            Prepare(a, setting);
            Entry e;
            ASSERT_TRUE(Find(a, setting, e)) << what;
            const Value before = Get(*e.info);
            bool taken = false;
            Value set;
            for (const Value& v : OtherValues(*e.info, before)) {
                try {
                    Set(*e.info, v);
                } catch (const std::exception&) {
                    continue;
                }
                // The entry is looked up again: a setter may have made the part anew.
                Entry again;
                ASSERT_TRUE(Find(a, setting, again)) << what;
                set = Get(*again.info);
                if (!(set == before)) {
                    taken = true;
                    break;
                }
            }
            if (!taken) {
                refused.push_back(what);
                continue;
            }
            ++tried;
            TMemoryStream m;
            m.WriteComponent(&a);
            FreshChart to;
            TChart& b = *to.chart;
            m.SetPosition(0);
            m.ReadComponent(&b);
            Entry back;
            if (!Find(b, setting, back) || !(Get(*back.info) == set)) {
                lost.push_back(what + " (" + Show(set) + " read back as " +
                               (back.info ? Show(Get(*back.info)) : std::string("nothing")) + ")");
                continue;
            }
            if (Drawn(b) != Drawn(a)) drawnDifferently.push_back(what);
        }
    }
    EXPECT_GT(tried, 500);
    auto join = [](const std::vector<std::string>& v) {
        std::string s;
        for (const std::string& x : v) s += "\n  " + x;
        return s;
    };
    auto except = [](std::vector<std::string> found, const std::set<std::string>& known) {
        std::vector<std::string> rest;
        for (const std::string& f : found)
            if (!known.count(f.substr(0, f.find(" (")))) rest.push_back(f);
        return rest;
    };
    // A depth axis is never logarithmic.
    const std::set<std::string> refusedAlone = {"chart: DepthAxis.Logarithmic", "chart: DepthTopAxis.Logarithmic",
                                                "pie chart: DepthAxis.Logarithmic",
                                                "pie chart: DepthTopAxis.Logarithmic"};
    // A depth axis computes its place; a fast line's pen takes the series colour; a circled
    // series sets the chart's 3D view when it joins it, after the chart's settings are read.
    const std::set<std::string> follow = {
        "chart: DepthAxis.ZPosition", "chart: DepthTopAxis.ZPosition", "pie chart: DepthAxis.ZPosition",
        "pie chart: DepthTopAxis.ZPosition", "chart: #4.Pen.Color", "pie chart: View3DOptions.Elevation",
        "pie chart: View3DOptions.Orthogonal", "pie chart: View3DOptions.Perspective",
        "pie chart: View3DOptions.Rotation", "pie chart: View3DOptions.Tilt"};
    // Points read after their list's order are sorted by it.
    const std::set<std::string> reordered = {"chart: #0.XValues.Order", "chart: #1.XValues.Order",
                                             "chart: #2.XValues.Order", "chart: #3.XValues.Order",
                                             "chart: #4.XValues.Order", "pie chart: #0.XValues.Order"};
    EXPECT_TRUE(except(refused, refusedAlone).empty()) << "could not be set:" << join(except(refused, refusedAlone));
    EXPECT_TRUE(except(lost, follow).empty()) << "did not travel:" << join(except(lost, follow));
    EXPECT_TRUE(except(drawnDifferently, reordered).empty())
        << "drawn differently after reading:" << join(except(drawnDifferently, reordered));
}

// Writing a chart changes nothing in it: no part is made, no setting moves, the picture stays.
TEST(ChartPublished, WritingLeavesTheChartAndItsPartsAsTheyWere)
{
    charttest::ChartOnHost h;
    TChart& c = *h.chart;
    BuildChart(c, false);
    c.Title().SetCaption("Stability");
    for (TChartSeries* s : c.SeriesList()) s->Marks().SetVisible(true);
    PixelsOf(c);
    const std::vector<COLORREF> pixels = PixelsOf(c);
    std::vector<bool> callouts;
    for (TChartSeries* s : c.SeriesList()) callouts.push_back(s->Marks().HasCallout());
    TMemoryStream first;
    first.WriteComponent(&c);
    for (std::size_t i = 0; i < c.SeriesList().size(); ++i)
        EXPECT_EQ(c.SeriesList()[i]->Marks().HasCallout(), callouts[i]) << "series " << i << " got a callout";
    EXPECT_TRUE(PixelsOf(c) == pixels);
    // Every setting read before and after a second write.
    std::vector<Value> values;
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
        ASSERT_TRUE(Find(c, settings[i], e)) << settings[i];
        EXPECT_TRUE(Get(*e.info) == values[i]) << settings[i] << " changed while the chart was written";
    }
}

// What a chart writes is decided by that chart: a size equal to what charts had before the
// default font size changed is still written.
TEST(ChartPublished, EachChartDecidesItsOwnDefaults)
{
    EnsurePlatform();
    struct Restore {
        int size = GetDefaultFontSize;
        ~Restore() { GetDefaultFontSize = size; }
    } restore;
    {
        TChart earlier;
        earlier.SetName("C");
        TMemoryStream m;
        m.WriteComponent(&earlier);
    }
    const int old = GetDefaultFontSize;
    GetDefaultFontSize = old + 3;
    TChart a;
    a.SetName("C");
    ASSERT_EQ(a.Title().Font().Size(), old + 3);
    a.Title().Font().SetSize(old);
    TMemoryStream m;
    m.WriteComponent(&a);
    TChart b;
    m.SetPosition(0);
    m.ReadComponent(&b);
    EXPECT_EQ(b.Title().Font().Size(), old);
}

namespace {

const char* const kStreamDir = "CHART_STREAM_DIR";

void SavePixels(const std::vector<std::uint32_t>& px, const std::string& file)
{
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(px.data()), std::streamsize(px.size() * sizeof px[0]));
}

std::vector<std::uint32_t> LoadPixels(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint32_t> px(400 * 300);
    in.read(reinterpret_cast<char*>(px.data()), std::streamsize(px.size() * sizeof px[0]));
    if (!in) px.clear();
    return px;
}

}  // namespace

// Many settings at once, written here and read into a chart of another process, which writes
// the same stream back and draws the same picture.
TEST(ChartPublished, AChartReadInAnotherProcessWritesAndDrawsTheSame)
{
    if (const char* dir = std::getenv(kStreamDir)) {
        TMemoryStream m;
        m.LoadFromFile(std::string(dir) + "/chart.stream");
        FreshChart to;
        m.ReadComponent(to.chart);
        TMemoryStream back;
        back.WriteComponent(to.chart);
        back.SaveToFile(std::string(dir) + "/back.stream");
        SavePixels(Drawn(*to.chart), std::string(dir) + "/back.pixels");
        return;
    }
    charttest::ChartOnHost from;
    TChart& a = *from.chart;
    BuildChart(a, false);
    // Every third setting, leaving out those that follow others.
    const std::vector<std::string> settings = SettingsOf(a);
    int changed = 0;
    for (std::size_t i = 0; i < settings.size(); i += 3) {
        const std::string& s = settings[i];
        if (s.find("Order") != std::string::npos || s.find("Logarithmic") != std::string::npos ||
            s.find("BackImage") != std::string::npos || s.find("Depth") == 0 || s == "#4.Pen.Color" ||
            s.find("Page") != std::string::npos)
            continue;
        Entry e;
        ASSERT_TRUE(Find(a, s, e)) << s;
        const Value now = Get(*e.info);
        for (const Value& v : OtherValues(*e.info, now)) {
            try {
                Set(*e.info, v);
                ++changed;
                break;
            } catch (const std::exception&) {
            }
        }
    }
    EXPECT_GT(changed, 200);
    testsupport::TempDir dir("chart-stream");
    TMemoryStream m;
    m.WriteComponent(&a);
    m.SaveToFile(dir.file("chart.stream"));
    const std::vector<std::uint32_t> pixels = Drawn(a);
    ASSERT_EQ(testsupport::RunTestInChild("ChartPublished.AChartReadInAnotherProcessWritesAndDrawsTheSame", std::string(kStreamDir) + "=" + dir.str()), 0);
    TMemoryStream back;
    back.LoadFromFile(dir.file("back.stream"));
    EXPECT_TRUE(back.DataString() == m.DataString()) << "the other process wrote another stream";
    EXPECT_TRUE(LoadPixels(dir.file("back.pixels")) == pixels) << "the other process drew another picture";
}
