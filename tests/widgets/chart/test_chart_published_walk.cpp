// Every name the chart engine's classes publish, as data/published-names.tsv lists them with
// their types and defaults (a list kept apart from the code's own lists): each setting set
// alone on a chart (a value other than the one built, the listed default where the built
// value differs, an empty text or list), written, read into a new chart by another process,
// and compared there by value and by picture.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ChartOnHost.h"
#include "ChartSettings.h"
#include "platform/graphics/ColorNames.h"
#include "support/PublishedNames.h"
#include "support/TestSupport.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartPointer.h"

using namespace chart;
using namespace platform;
using namespace charttest;

namespace {

const char* const kWalkDir = "CHART_WALK_DIR";

using Row = testsupport::NameRow;
using testsupport::NameList;

// The charts the walk sets its settings on.
enum Specimen { kLines, kHorizontal, kPie };

// A chart with titles, axis titles, a legend title, symbols and marks shown, so that most
// settings show in the picture; its series hold their points as their own data.
void BuildSpecimen(TChart& c, Specimen k)
{
    if (k == kPie) {
        BuildChart(c, true);
    } else if (k == kLines) {
        BuildChart(c, false);
        auto& line = *dynamic_cast<TLineSeries*>(c.SeriesList()[0]);
        line.Pointer().SetVisible(true);
        line.Marks().SetVisible(true);
        line.Marks().Items.Get(1);
    } else {
        BuildHorizontalChart(c, true);
    }
    // Values with fractions, so that every case carries them: a quarter, a half, an eighth.
    for (TChartSeries* s : c.SeriesList()) {
        TChartValueList& values = s->MandatoryValues();
        for (int i = 0; i < values.Count(); ++i) values.SetValue(i, values.Value(i) + 0.125 * double(1 << (i % 3)));
    }
    c.Title().SetCaption("Stability");
    c.Foot().SetCaption("Draft 1");
    c.LeftAxis().Title().SetCaption("GZ");
    c.BottomAxis().Title().SetCaption("Heel");
    c.Legend().Title().SetText({"Curves"});
}

// Where each class is walked: one of its parts in a specimen chart.
struct Place {
    Specimen chart;
    std::string path;
};

const std::map<std::string, Place>& Places()
{
    static const std::map<std::string, Place> m = {
        {"TChartPen", {kLines, "#0.LinePen"}},
        {"TChartHiddenPen", {kLines, "Legend.DividingLines"}},
        {"TDarkGrayPen", {kLines, "LeftAxis.Ticks"}},
        {"TWhitePen", {kLines, "#0.Marks.Callout.Arrow"}},
        {"TChartBrush", {kLines, "#3.BarBrush"}},
        {"TView3DOptions", {kLines, "View3DOptions"}},
        {"TChartZoom", {kLines, "Zoom"}},
        {"TChartZoomPen", {kLines, "Zoom.Pen"}},
        {"TChartZoomBrush", {kLines, "Zoom.Brush"}},
        {"TBackImage", {kLines, "BackImage"}},
        {"TChartShadow", {kLines, "Legend.Shadow"}},
        {"TChartGradient", {kLines, "Gradient"}},
        {"TChartFontGradient", {kLines, "Title.Font.Gradient"}},
        {"TChartFont", {kLines, "Title.Font"}},
        {"TChartValueList", {kLines, "#1.YValues"}},
        {"TSeriesMarks", {kLines, "#0.Marks"}},
        {"TMarksItem", {kLines, "#0.Marks.Items[1]"}},
        {"TSeriesMarksSymbol", {kLines, "#0.Marks.Symbol"}},
        {"TSeriesMarksGradient", {kLines, "#0.Marks.Gradient"}},
        {"TSeriesPointer", {kLines, "#0.Pointer"}},
        {"TMarksCallout", {kLines, "#0.Marks.Callout"}},
        {"TChartAxis", {kLines, "LeftAxis"}},
        {"TChartDepthAxis", {kLines, "DepthAxis"}},
        {"TChartAxisPen", {kLines, "LeftAxis.Axis"}},
        {"TAxisGridPen", {kLines, "BottomAxis.Grid"}},
        {"TChartAxisTitle", {kLines, "BottomAxis.Title"}},
        {"TChart", {kLines, ""}},
        {"TChartTitle", {kLines, "Title"}},
        {"TChartFootTitle", {kLines, "Foot"}},
        {"TChartWall", {kLines, "LeftWall"}},
        {"TChartBackWall", {kLines, "BackWall"}},
        {"TChartRightWall", {kLines, "RightWall"}},
        {"TChartLegend", {kLines, "Legend"}},
        {"TLegendSymbol", {kLines, "Legend.Symbol"}},
        {"TLegendTitle", {kLines, "Legend.Title"}},
        {"TChartLegendGradient", {kLines, "Legend.Gradient"}},
        {"TLineSeries", {kLines, "#0"}},
        {"TPointSeries", {kLines, "#1"}},
        {"TAreaSeries", {kLines, "#2"}},
        {"TBarSeries", {kLines, "#3"}},
        {"TFastLineSeries", {kLines, "#4"}},
        {"TBarSeriesGradient", {kLines, "#3.Gradient"}},
        {"THorizLineSeries", {kHorizontal, "#0"}},
        {"THorizBarSeries", {kHorizontal, "#1"}},
        {"THorizAreaSeries", {kHorizontal, "#2"}},
        {"TPieSeries", {kPie, "#0"}},
        {"TPieOtherSlice", {kPie, "#0.OtherSlice"}},
        {"TPieShadow", {kPie, "#0.Shadow"}},
    };
    return m;
}

// Classes the walk leaves out, and why.
const std::map<std::string, std::string>& ClassesLeftOut()
{
    static const std::map<std::string, std::string> m = {
        {"TChartCustomShape", "a base with no part of its own: its names are walked with each framed part"},
        {"TChartShape", "no chart publishes a plain one: the legend's title derives from it and is walked"},
        {"TCallout", "no part holds a plain callout: the marks' callout derives from it and is walked"},
        {"TDottedGrayPen", "no part holds a plain one: the axis grid pen derives from it and is walked"},
        {"TChartSeries", "a base with no series of its own: its names are walked with each series type"},
        {"TCustomSeries", "publishes only an event"},
        {"TPicture", "publishes no name: its graphic travels as its data, walked as the picture of each part that holds one"},
        {"TSeriesListStream", "the chart's series list, whose groups travel by a stream entry of their own"},
        {"TCircledSeries", "a base with no series of its own: its names are walked with the pie"},
        {"TChartButton", "an editor control: no chart stream holds it"},
        {"TButtonColor", "an editor control: no chart stream holds it"},
        {"TComboFlat", "an editor control: no chart stream holds it"},
        {"TChartFunction", "travels as a child component of its series, with its own stream tests"},
        {"TChartMovingFunction", "travels as a child component of its series, with its own stream tests"},
        {"TChartSeriesSource", "the engine has no source that loads: nothing to read back"},
        {"TChartCustomTool", "the engine has no concrete tool: nothing to build a chart with"},
        {"TChartCustomToolAxis", "the engine has no concrete tool: nothing to build a chart with"},
        {"TChartCustomToolSeries", "the engine has no concrete tool: its stream cases read one back"},
        {"TAxisItem", "an axis' custom labels are working state: no stream holds them"},
        {"TChartCustomAxes", "a collection written by its own stream entry; its items are axes, walked as TChartAxis"},
        {"TSeriesGroup", "the series groups travel by their own stream entry of the series list"},
    };
    return m;
}

// Names of a class that travel outside its published list, and why they are not walked.
const std::map<std::string, std::string>& NamesLeftOut()
{
    static const std::map<std::string, std::string> m = {
        {"ShadowColor", "an old name read into the shadow, never written"},
        {"ShadowSize", "an old name read into the shadow, never written"},
        {"BorderStyle", "an old name read into the border, never written"},
        {"AllowZoom", "an old name read into the zoom, never written"},
        {"AnimatedZoom", "an old name read into the zoom, never written"},
        {"AnimatedZoomSteps", "an old name read into the zoom, never written"},
        {"TChart.BackColor", "an old name read into the back wall, never written"},
        {"Multiplier", "an old name that is read and dropped, never written"},
        {"PrintMargins", "a stream entry of its own, with its own tests"},
        {"ColorPaletteIndex", "a stream entry of its own, with its own tests"},
        {"CustomAxes", "a stream entry of its own, with its own tests"},
        {"Identifier", "a stream entry of its own, with its own tests"},
        {"DataSources", "a stream entry of its own, with its own tests"},
        {"CustomHorizAxis", "a stream entry of its own, with its own tests"},
        {"CustomVertAxis", "a stream entry of its own, with its own tests"},
        {"Data", "a stream entry of its own (the points), with its own tests"},
        {"TSeriesMarks.Items", "a stream entry of its own; its items are walked as TMarksItem"},
        {"ParentChart", "never written: a series travels as its chart's child, and one taken out of its chart is in no chart's stream"},
        {"TBackImage.(picture data)", "no name of its own: the graphic, walked as the picture of the chart's BackImage"},
        {"TBackImage.Inside", "not published by the picture: the chart publishes it as BackImageInside, walked there"},
        {"TBackImage.Mode", "not published by the picture: the chart publishes it as BackImageMode, walked there"},
        {"TChartSeries.Style", "a stream entry of its own, with its own tests"},
        {"TBarSeriesGradient.(EndColor RadialX RadialY)", "the bar gradient does not publish them"},
    };
    return m;
}

// Names the code publishes beyond the list's rows of a class, and why.
const std::map<std::string, std::string>& NamesBeyondTheList()
{
    static const std::map<std::string, std::string> m = {
        {"Pen", "a series' own pen, which its type also names by its own name (LinePen, BarPen, PiePen)"},
        {"Brush", "a series' own brush, which its type also names by its own name (BarBrush)"},
        {"TChartWall.Frame", "the wall's pen under the name every framed part writes it by"},
        {"TChartBackWall.Frame", "the wall's pen under the name every framed part writes it by"},
        {"TChartRightWall.Frame", "the wall's pen under the name every framed part writes it by"},
        {"Font", "a wall is a framed part, which publishes its font"},
        {"Shadow", "a wall is a framed part, which publishes its shadow"},
        {"TLegendTitle.Frame", "the title's pen, framed as the legend it titles"},
        {"TLegendTitle.Transparency", "the title's see-through box, framed as the legend it titles"},
        {"TPointSeries.ColorEachLine", "from the base of the line kinds, whose list the point series shares"},
        {"TPointSeries.Dark3D", "from the base of the line kinds, whose list the point series shares"},
        {"TPointSeries.InvertedStairs", "from the base of the line kinds, whose list the point series shares"},
        {"TPointSeries.LineHeight", "from the base of the line kinds, whose list the point series shares"},
        {"TPointSeries.Stairs", "from the base of the line kinds, whose list the point series shares"},
        {"LineHeight", "from the base of the line kinds, whose list the area series shares"},
        {"Stacked", "from the base of the line kinds; the area's MultiArea shows it"},
    };
    return m;
}

const std::string* LeftOut(const std::map<std::string, std::string>& m, const Row& r)
{
    auto it = m.find(r.cls + "." + r.name);
    if (it == m.end()) it = m.find(r.name);
    return it == m.end() ? nullptr : &it->second;
}

std::string Trim(std::string s)
{
    s.erase(0, s.find_first_not_of(" `"));
    s.erase(s.find_last_not_of(" `") + 1);
    return s;
}

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k])))
            return false;
    return true;
}

// The listed default as a value of p's kind; false where the text names no value.
bool ParseDefault(const TPropInfo& p, const std::string& text, Value& v)
{
    const std::string t = Trim(text);
    if (t.empty()) return false;
    const std::string word = t.substr(0, t.find_first_of(" ,(;"));
    std::smatch m;
    switch (p.Kind) {
    case tkEnumeration:
        for (std::size_t k = 0; k < p.Names.size(); ++k)
            if (SameName(p.Names[k], word)) {
                v.ord = std::int64_t(k);
                return true;
            }
        return false;
    case tkSet: {
        if (t[0] != '[') return false;
        v.ord = 0;
        for (const std::string& e : testsupport::SplitFields(t.substr(1, t.find(']') - 1), ',')) {
            const std::string n = Trim(e);
            if (n.empty()) continue;
            std::size_t k = 0;
            while (k < p.Names.size() && !SameName(p.Names[k], n)) ++k;
            if (k == p.Names.size()) return false;
            v.ord |= std::int64_t(1) << k;
        }
        return true;
    }
    case tkString:
        if (!std::regex_search(t, m, std::regex("\"([^\"]*)\""))) return false;
        v.text = m[1];
        return true;
    case tkClass:
        if (!p.GetLines && !p.GetStrings) return false;
        if (t.find("empty") == std::string::npos) return false;
        v.lines.clear();
        return true;
    case tkFloat:
        if (!std::regex_match(word, std::regex("-?\\d+(\\.\\d+)?"))) return false;
        v.num = std::stod(word);
        return true;
    default: {
        std::int64_t n;
        if (std::regex_search(t, m, std::regex("\\((-?(0x[0-9A-Fa-f]+|\\d+))( = -?\\d+)?\\)")))
            n = std::stoll(m[1], nullptr, 0);
        else if (std::regex_match(word, std::regex("-?(0x[0-9A-Fa-f]+|\\d+)")))
            n = std::stoll(word, nullptr, 0);
        else if (TColor c; p.IsColor && IdentToColor(word, c))
            n = std::int64_t(std::uint32_t(c));
        else
            return false;
        v.ord = p.IsColor ? std::int64_t(std::int32_t(std::uint32_t(n))) : n;
        return true;
    }
    }
}

// One setting set alone: the values to try in turn until one takes (the first that does is
// written).
struct Case {
    std::string what;  // "Class.Name: kind"
    Specimen chart;
    std::string setting;  // "path.Name"
    std::vector<Value> values;
};

// Every part of o by its path, each part once (a part under two names goes by the first),
// the marks' own items included.
void PartsOf(TPersistent& o, const std::string& path, std::set<TPersistent*>& seen,
             std::vector<std::pair<std::string, TPersistent*>>& out)
{
    if (!seen.insert(&o).second) return;
    out.push_back({path, &o});
    const std::string at = path.empty() ? "" : path + ".";
    const TPropertyList list = PublishedOf(o);
    for (const TPropInfo& p : list.Items())
        if (IsSubObject(p))
            if (TPersistent* sub = SubObject(p)) PartsOf(*sub, at + p.Name, seen, out);
    if (auto* m = dynamic_cast<TSeriesMarks*>(&o))
        for (int i = 0; i < m->Items.Count(); ++i)
            if (m->Items.Has(i)) PartsOf(*m->Items.Get(i), at + "Items[" + std::to_string(i) + "]", seen, out);
}

// The parts of each class in the specimens: all of the lines chart, and the series' parts
// of the others.
// The specimens, built once to be looked at; a look may make a part made on first use.
struct Probes {
    Probes()
    {
        for (Specimen k : {kLines, kHorizontal, kPie}) BuildSpecimen(*charts[k].chart, k);
    }
    ChartOnHost charts[3];
};

std::map<std::string, std::vector<Place>> PartsByClass(Probes& probes)
{
    std::map<std::string, std::vector<Place>> m;
    for (Specimen k : {kLines, kHorizontal, kPie}) {
        ChartOnHost& probe = probes.charts[k];
        std::set<TPersistent*> seen;
        std::vector<std::pair<std::string, TPersistent*>> parts;
        if (k == kLines) PartsOf(*probe.chart, "", seen, parts);
        for (std::size_t i = 0; i < probe.chart->SeriesList().size(); ++i)
            PartsOf(*probe.chart->SeriesList()[i], "#" + std::to_string(i), seen, parts);
        for (const auto& [path, o] : parts) m[o->ClassName()].push_back({k, path});
    }
    return m;
}

std::uint64_t Hash(const std::vector<std::uint32_t>& px)
{
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint32_t x : px)
        for (int k = 0; k < 4; ++k) {
            h ^= (x >> (8 * k)) & 0xFF;
            h *= 1099511628211ull;
        }
    return h;
}

// Cases that do not come back, each for a reason of the engine.
const std::map<std::string, std::string>& KnownToFollow()
{
    static const std::map<std::string, std::string> m = {
        {"TChartDepthAxis.ZPosition: other", "a depth axis computes its place and never writes it"},
        {"TChartDepthAxis.Logarithmic: other", "a depth axis is never logarithmic"},
        {"TPieSeries.DataSource: other", "the pie chart's lone series has no other series to feed it"},
        {"TChart.Height: listed default",
         "the constructor's height is not written, and the chart the other process reads into is 300 high on its host"},
    };
    return m;
}

// Whether a case is known not to come back: by its class and name, wherever the part is.
bool Known(const std::string& what)
{
    if (KnownToFollow().count(what)) return true;
    const std::size_t at = what.find(" at "), colon = what.rfind(": ");
    return at != std::string::npos && KnownToFollow().count(what.substr(0, at) + what.substr(colon));
}

std::string Join(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& x : v) s += "\n  " + x;
    return s;
}

// A row whose part is a picture (made on first use, so not looked at to know).
bool IsPictureRow(const Row& r) { return r.type.find("TPicture") != std::string::npos || r.type == "TBackImage"; }

// The case a part makes as a setting, looked at in a chart of its own as built (the specimens
// the walk looks at have every part made): a picture given, or a part that is there removed. A
// part made on first use and left as made draws as none and writes nothing of itself: its
// settings are its class's rows, walked at every part of the class.
bool PartCase(Specimen k, const std::string& setting, const Row& r, std::string& kind, Value& v)
{
    ChartOnHost scratch;
    BuildSpecimen(*scratch.chart, k);
    Prepare(*scratch.chart, setting);
    Entry e;
    if (!Find(*scratch.chart, setting, e) || !e.info->GetObject) return false;
    v = Value{};
    if (IsPictureRow(r) || PictureAt(*e.info)) {
        kind = "a picture";
        v.ord = 1;
        v.text = "pattern";
        return true;
    }
    kind = "removed";
    return e.info->SetNil && Get(*e.info).ord;
}

// What the walk found while it made its cases.
struct Walk {
    std::vector<Case> cases;
    std::vector<std::string> findings, leftOut, unlisted;
    int events = 0, subObjects = 0, walked = 0, classes = 0;
};

// The cases of every listed name at every part of its class, and what stands in their way.
Walk MakeCases()
{
    Walk w;
    std::vector<Case>& cases = w.cases;
    std::vector<std::string>& findings = w.findings;
    std::vector<std::string>& leftOut = w.leftOut;
    std::vector<std::string>& unlisted = w.unlisted;
    int& events = w.events;
    int& subObjects = w.subObjects;
    int& walked = w.walked;
    const NameList list = testsupport::ReadNameList(std::string(KORVELO_SOURCE_DIR) + "/tests/widgets/chart/data/published-names.tsv");
    w.classes = int(list.classes.size());
    Probes probes;
    std::map<std::string, std::vector<Place>> parts = PartsByClass(probes);
    for (const auto& [cls, where] : parts)
        if (!list.rows.count(cls) && !ClassesLeftOut().count(cls))
            findings.push_back(cls + ": a part at " + where[0].path + " the list does not give");
    for (const std::string& cls : list.classes) {
        if (auto it = ClassesLeftOut().find(cls); it != ClassesLeftOut().end()) {
            leftOut.push_back(cls + ": " + it->second);
            continue;
        }
        const auto place = Places().find(cls);
        if (place == Places().end()) {
            findings.push_back(cls + ": no part of a chart to walk it on");
            continue;
        }
        TPersistent* o = ObjectAt(*probes.charts[place->second.chart].chart, place->second.path);
        if (!o || o->ClassName() != cls) {
            findings.push_back(cls + ": the part at \"" + place->second.path + "\" is " + (o ? o->ClassName() : "none"));
            continue;
        }
        const TPropertyList L = PublishedOf(*o);
        const std::vector<Row>& rows = list.rows.at(cls);
        for (const TPropInfo& p : L.Items()) {
            bool listed = false;
            for (const Row& r : rows) listed = listed || SameName(r.name, p.Name);
            if (!listed && !LeftOut(NamesBeyondTheList(), {cls, p.Name, "", ""})) unlisted.push_back(cls + "." + p.Name);
        }
        // The class's names at its place, then at every other part of the class.
        std::vector<Place> places{place->second};
        for (const Place& other : parts[cls])
            if (other.chart != place->second.chart || other.path != place->second.path) places.push_back(other);
        for (const Place& at : places) {
            TPersistent* part = ObjectAt(*probes.charts[at.chart].chart, at.path);
            if (!part) {
                findings.push_back(cls + ": no part at \"" + at.path + "\"");
                continue;
            }
            const TPropertyList here = PublishedOf(*part);
            const bool first = &at == &places.front();
            const std::string prefix = at.path.empty() ? "" : at.path + ".";
            const std::string where_ = first ? "" : " at " + at.path;
        for (const Row& r : rows) {
            if (r.type == "event") {
                events += first;
                continue;
            }
            const TPropInfo* p = here.Find(r.name);
            if (const std::string* why = LeftOut(NamesLeftOut(), r)) {
                if (first) leftOut.push_back(cls + "." + r.name + ": " + *why);
                continue;
            }
            if (!p) {
                if (first) findings.push_back(cls + "." + r.name + ": listed, not published");
                continue;
            }
            if (IsSubObject(*p)) {
                // The part as a setting: a picture given, a part removed. Its own settings are
                // its class's rows, walked at it as at every part of the class.
                subObjects += first;
                const std::size_t before = cases.size();
                const std::string setting = prefix + p->Name;
                std::string kind;
                Value v;
                if (PartCase(at.chart, setting, r, kind, v))
                    cases.push_back({cls + "." + r.name + where_ + ": " + kind, at.chart, setting, {v}});
                walked += int(cases.size() - before);
                continue;
            }
            ++walked;
            const Value now = Get(*p);
            const std::string setting = prefix + p->Name;
            const std::string what = cls + "." + r.name + where_;
            cases.push_back({what + ": other", at.chart, setting, OtherValues(*p, now)});
            Value d;
            if (ParseDefault(*p, r.def, d) && !(d == now))
                cases.push_back({what + ": listed default", at.chart, setting, {d}});
            if (p->Kind == tkString && !now.text.empty()) cases.push_back({what + ": empty", at.chart, setting, {Value{}}});
            if ((p->GetLines || p->GetStrings) && !now.lines.empty())
                cases.push_back({what + ": empty", at.chart, setting, {Value{}}});
        }
        }
    }

    return w;
}

// One share of the cases, set, drawn and written, one stream each, with what was set and the
// picture's checksum in written.<share>.
void WriteShare(const std::vector<Case>& cases, const std::string& dir, std::size_t share, std::size_t shares)
{
    std::ofstream out(dir + "/written." + std::to_string(share));
    for (std::size_t i = share; i < cases.size(); i += shares) {
        const Case& k = cases[i];
        ChartOnHost from;
        TChart& a = *from.chart;
        BuildSpecimen(a, k.chart);
        // Drawn through a buffer, as the chart the other process reads into.
        a.SetBufferedDisplay(true);
        Prepare(a, k.setting);
        Entry e;
        if (!Find(a, k.setting, e)) {
            out << i << "\tmissing\n";
            continue;
        }
        const Value before = Get(*e.info);
        std::string expected;
        bool taken = false;
        for (const Value& v : k.values) {
            try {
                Set(*e.info, v);
            } catch (const std::exception&) {
                continue;
            }
            Entry again;
            if (!Find(a, k.setting, again)) break;
            if (!(Get(*again.info) == before) || k.what.find(": other") == std::string::npos) {
                expected = Show(Get(*again.info));
                taken = true;
                break;
            }
        }
        if (!taken) {
            out << i << "\trefused\n";
            continue;
        }
        const std::uint64_t picture = Hash(Drawn(a));
        TMemoryStream m;
        m.WriteComponent(&a);
        m.SaveToFile(dir + "/" + std::to_string(i) + ".stream");
        out << i << "\tset\t" << picture << '\t' << expected << '\n';
    }
}

// One share of the streams, each read into a new chart, drawn, then its setting read, into
// read.<share>.
void ReadShare(const std::vector<Case>& cases, const std::string& dir, std::size_t share, std::size_t shares)
{
    std::ofstream out(dir + "/read." + std::to_string(share));
    for (std::size_t i = share; i < cases.size(); i += shares) {
        const std::string file = dir + "/" + std::to_string(i) + ".stream";
        if (!std::ifstream(file)) continue;
        std::string value = "nothing", hash = "0";
        try {
            TMemoryStream m;
            m.LoadFromFile(file);
            FreshChart to;
            m.ReadComponent(to.chart);
            hash = std::to_string(Hash(Drawn(*to.chart)));
            Entry e;
            if (Find(*to.chart, cases[i].setting, e)) value = Show(Get(*e.info));
        } catch (const std::exception& x) {
            value = std::string("refused: ") + x.what();
        }
        out << i << '\t' << hash << '\t' << value << '\n';
    }
}

constexpr std::size_t kShares = 4;

// Runs the walk's test in kShares processes at once, each with its share; true when all end well.
bool RunShares(const std::string& dir, const char* job)
{
    char self[4096];
    const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0) return false;
    std::string exe(self, std::size_t(len));
    std::string filter = "--gtest_filter=ChartPublishedWalk.EveryListedNameTravelsToAChartOfAnotherProcess";
    std::vector<pid_t> pids;
    for (std::size_t k = 0; k < kShares; ++k) {
        std::vector<std::string> env = testsupport::ChildEnvironment();
        env.push_back(std::string(kWalkDir) + "=" + dir);
        env.push_back(std::string("CHART_WALK_JOB=") + job + " " + std::to_string(k));
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<char*> argv = {exe.data(), filter.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return false;
        pids.push_back(pid);
    }
    bool ok = true;
    for (pid_t pid : pids) {
        int status = 0;
        ok = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    }
    return ok;
}

}  // namespace

// The list's names at every part of their classes: set and written by some processes, read by
// others, compared here.
TEST(ChartPublishedWalk, EveryListedNameTravelsToAChartOfAnotherProcess)
{
    const Walk walk = MakeCases();
    const std::vector<Case>& cases = walk.cases;
    if (const char* dir = std::getenv(kWalkDir)) {
        std::istringstream job(std::getenv("CHART_WALK_JOB") ? std::getenv("CHART_WALK_JOB") : "");
        std::string what;
        std::size_t share = 0;
        job >> what >> share;
        if (what == "write") WriteShare(cases, dir, share, kShares);
        else if (what == "read") ReadShare(cases, dir, share, kShares);
        return;
    }
    testsupport::TempDir dir("chart-walk");
    // Processes of their own set and write, others read: none shares anything with another.
    ASSERT_TRUE(RunShares(dir.str(), "write"));
    ASSERT_TRUE(RunShares(dir.str(), "read"));
    std::vector<std::string> refused, expected(cases.size()), pictures(cases.size());
    for (std::size_t k = 0; k < kShares; ++k) {
        std::ifstream in(dir.file("written." + std::to_string(k)));
        for (std::string line; std::getline(in, line);) {
            const std::vector<std::string> f = testsupport::SplitFields(line, '\t');
            const std::size_t i = std::stoul(f[0]);
            if (f[1] == "set") {
                pictures[i] = f[2];
                expected[i] = f.size() > 3 ? f[3] : "";
            } else {
                refused.push_back(cases[i].what + (f[1] == "missing" ? " (no such setting)" : ""));
            }
        }
    }
    std::vector<std::string> lost, drawnDifferently;
    int read = 0;
    for (std::size_t k = 0; k < kShares; ++k) {
        std::ifstream in(dir.file("read." + std::to_string(k)));
        for (std::string line; std::getline(in, line);) {
            const std::vector<std::string> f = testsupport::SplitFields(line, '\t');
            const std::size_t i = std::stoul(f[0]);
            ++read;
            const std::string& what = cases[i].what;
            const std::string value = f.size() > 2 ? f[2] : "";
            if (Known(what)) continue;
            if (value != expected[i])
                lost.push_back(what + " (" + expected[i] + " read back as " + value + ")");
            else if (f[1] != pictures[i])
                drawnDifferently.push_back(what);
        }
    }
    std::vector<std::string> refusedUnknown;
    for (const std::string& r : refused)
        if (!Known(r)) refusedUnknown.push_back(r);
    std::map<std::string, int> partCases;
    for (const Case& k : cases)
        for (const char* kind : {": a picture", ": removed"})
            partCases[kind] += k.what.find(kind) != std::string::npos;
    std::cout << "walked " << walk.walked << " settings of " << walk.classes << " listed classes in " << cases.size()
              << " cases (" << walk.subObjects << " parts: " << partCases[": a picture"] << " pictures, "
              << partCases[": removed"] << " removed; " << walk.events
              << " events); left out:" << Join(walk.leftOut) << "\n";
    EXPECT_GT(partCases[": a picture"], 0);
    EXPECT_GT(partCases[": removed"], 0);
    EXPECT_GT(read, 3000);
    EXPECT_TRUE(walk.findings.empty()) << "listed names the charts do not walk:" << Join(walk.findings);
    EXPECT_TRUE(walk.unlisted.empty()) << "published names the list does not give:" << Join(walk.unlisted);
    EXPECT_TRUE(refusedUnknown.empty()) << "could not be set:" << Join(refusedUnknown);
    EXPECT_TRUE(lost.empty()) << "did not travel:" << Join(lost);
    EXPECT_TRUE(drawnDifferently.empty()) << "drawn differently after reading:" << Join(drawnDifferently);
}
