// References between chart objects: every kind set inside one chart and across two, the object
// freed by its owner, with its chart or by a stream read over its chart; the reference then
// reads back empty (or still names the object where it lives on), the chart draws, and the
// stream written of it reads in another process to the same reference and the same picture.
// A reference a stream cannot name so that it reads back refuses to be written.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ChartOnHost.h"
#include "ChartSettings.h"
#include "support/PixelHash.h"
#include "support/TestSupport.h"
#include "widgets/chart/ChartFunctions.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartTools.h"

using namespace chart;
using namespace platform;
using namespace charttest;

namespace {

const char* const kDirVar = "CHART_REFERENCES_DIR";
const char* const kTestName = "ChartReferences.LetGoWhenTheirObjectIsFreed";

TLineSeries* LineWithPoints(TChart& c, const char* name, int shift)
{
    auto* s = NewSeries<TLineSeries>(c, name);
    for (int i = 0; i < 4; ++i) s->AddXY(i, 1 + (i * 3 + shift) % 5);
    s->Pointer().SetVisible(true);
    s->OwnData = true;
    return s;
}

// Chart A holds the reference; the object lives in chart B, which is A itself or another chart.
// B holds "Target", a horizontal custom axis (0) and a vertical one (1).
struct Charts {
    explicit Charts(bool two)
    {
        a().SetName("A");
        holder = LineWithPoints(a(), "Holder", 0);
        if (two) {
            other = std::make_unique<ChartOnHost>();
            b = other->chart;
            b->SetName("B");
        } else {
            b = &a();
        }
        target = LineWithPoints(*b, "Target", 2);
        b->CustomAxes().Add()->SetHorizontal(true);
        b->CustomAxes().Add();
        // B's axes as built, without its series: read over B, the stream makes its custom axes
        // anew and no second series of a name B's owner holds.
        TChart axes(nullptr);
        axes.SetName(b->Name());
        axes.CustomAxes().Add()->SetHorizontal(true);
        axes.CustomAxes().Add();
        asBuilt.WriteComponent(&axes);
    }
    TChart& a() { return *host.chart; }
    bool Two() const { return b != host.chart; }

    // What a pointer of A's points at, without following it.
    std::string Name(const void* p)
    {
        if (!p) return "none";
        if (p == host.chart) return "chart A";
        for (TChart* c : {host.chart, b}) {
            if (!c) continue;
            if (p == c && c != host.chart) return "chart B";
            for (TChartSeries* s : c->SeriesList())
                if (p == s) return s->Name();
            for (int i = 0; i < c->CustomAxes().Count(); ++i)
                if (p == c->CustomAxes().Get(i)) return std::string(c == host.chart ? "A" : "B") + " axis " + std::to_string(i);
        }
        if (p == source && sourceAlive) return "source";
        if (p == function && functionAlive) return "function";
        if (p == mover && moverAlive) return "mover";
        return "dangling";
    }

    ChartOnHost host;
    std::unique_ptr<ChartOnHost> other;
    TChart* b = nullptr;  // none once freed
    TLineSeries* holder = nullptr;
    TLineSeries* target = nullptr;
    TMemoryStream asBuilt;  // B's axes as built, before any reference
    // Objects some kinds make.
    TChartSeriesSource* source = nullptr;
    bool sourceAlive = false;
    TChartFunction* function = nullptr;
    bool functionAlive = false;
    TChartSeries* mover = nullptr;  // a series moved from B to A (or taken out of B)
    bool moverAlive = false;
    TChartCustomToolSeries* seriesTool = nullptr;
    TChartCustomToolAxis* axisTool = nullptr;
    TChartAxis* masterOf = nullptr;
};

enum Referent { kSeries, kAxis, kSource, kFunction, kChartPart };
enum Freeing { kByOwner, kWithItsChart, kByStreamOver };
const char* const kFreeing[] = {"freed by its owner", "freed with its chart", "freed by a stream read over its chart"};

struct Kind {
    const char* name;
    Referent what;
    bool named;                                    // written as a name, which A's stream cannot give B's objects
    bool twoOnly;                                  // only across two charts
    std::function<void(Charts&)> set;              // refers from A to the object in B
    std::function<const void*(Charts&)> ref;       // the reference, not followed
    std::function<std::string(TChart&)> readBack;  // in a chart read from A's stream; none: not streamed
    std::string left = "none";                     // what the reference is once its object is freed
    std::function<void(Charts&)> then = {};        // after the reference is let go of, before drawing
};

TChartSeries& SeriesNamed(TChart& c, const std::string& name)
{
    for (TChartSeries* s : c.SeriesList())
        if (s->Name() == name) return *s;
    throw std::runtime_error("no series " + name);
}

std::string AxisIndex(TChart& c, const TChartAxis* a)
{
    if (!a) return "none";
    for (int i = 0; i < c.CustomAxes().Count(); ++i)
        if (c.CustomAxes().Get(i) == a) return "A axis " + std::to_string(i);
    return "another axis";
}

std::string GroupMembers(TChart& c)
{
    if (c.SeriesGroups().Count() == 0) return "no group";
    TCustomSeriesList& l = c.SeriesGroups().Items(0).Series();
    std::string t;
    for (int i = 0; i < l.Count(); ++i) t += (t.empty() ? "" : " ") + l.Get(i)->Name();
    return t.empty() ? "none" : t;
}

std::string Sources(TChart& c)
{
    const TDataSourcesList& l = SeriesNamed(c, "Holder").DataSources();
    std::string t;
    for (int i = 0; i < l.Count(); ++i) t += (t.empty() ? "" : " ") + l.Get(i)->Name();
    return t.empty() ? "none" : t;
}

// A series drawn against B's horizontal custom axis (0) or its vertical one (1).
Kind CustomAxisKind(bool horizontal)
{
    return {horizontal ? "a series' custom horizontal axis" : "a series' custom vertical axis", kAxis, false, false,
            [horizontal](Charts& c) {
                TChartAxis* a = c.b->CustomAxes().Get(horizontal ? 0 : 1);
                if (horizontal) c.holder->SetCustomHorizAxis(a);
                else c.holder->SetCustomVertAxis(a);
            },
            [horizontal](Charts& c) -> const void* {
                return horizontal ? c.holder->CustomHorizAxis() : c.holder->CustomVertAxis();
            },
            [horizontal](TChart& r) {
                TChartSeries& h = SeriesNamed(r, "Holder");
                if (horizontal) return h.HorizAxis() == aBottomAxis ? AxisIndex(r, h.CustomHorizAxis()) : "not the bottom axis";
                return h.VertAxis() == aLeftAxis ? AxisIndex(r, h.CustomVertAxis()) : "not the left axis";
            }};
}

// The stand-in callout that drew the marks of a series without a callout of its own, in B;
// the series then moved into A, or taken out of B (and later shown in A).
Kind StandInKind(bool moved)
{
    return {moved ? "the marks' stand-in callout's chart of a series moved over"
                  : "the marks' stand-in callout's chart of a series taken out of its chart",
            kChartPart, false, true,
            [moved](Charts& c) {
                auto* line = new TLineSeries(nullptr);
                c.mover = line;
                c.mover->SetName("Mover");
                c.moverAlive = true;
                c.b->AddSeries(c.mover);
                for (int i = 0; i < 3; ++i) c.mover->AddXY(i, 2 + i);
                c.mover->Marks().SetVisible(true);
                c.mover->OwnData = true;
                Drawn(*c.b);
                if (moved) c.mover->SetParentChart(&c.a());
                else c.mover->SetParentChart(nullptr);
            },
            [](Charts& c) -> const void* {
                const TMarksCallout* standIn = c.mover->Marks().StandInCallout();
                return standIn ? static_cast<const void*>(standIn->Parent()) : static_cast<const void*>(&c);
            },
            nullptr, moved ? "chart A" : "none",
            moved ? std::function<void(Charts&)>() : [](Charts& c) { c.a().AddSeries(c.mover); }};
}

const std::vector<Kind>& Kinds()
{
    static const std::vector<Kind> kinds = {
        CustomAxisKind(true),
        CustomAxisKind(false),
        {"an axis tool's axis", kAxis, false, false,
         [](Charts& c) {
             c.axisTool = new TChartCustomToolAxis(nullptr);
             c.axisTool->SetAxis(c.b->CustomAxes().Get(1));
             c.axisTool->SetParentChart(&c.a());
         },
         [](Charts& c) -> const void* {
             // Its place in the axis list is what a stream of tools would hold: none once freed.
             if (!c.axisTool->Axis() && c.axisTool->AxisID() != -1) return &c;
             return c.axisTool->Axis();
         },
         nullptr},
        {"an axis' master axis", kAxis, false, false,
         [](Charts& c) {
             c.masterOf = &c.a().TopAxis();
             c.masterOf->SetMasterAxis(c.b->CustomAxes().Get(1));
         },
         [](Charts& c) -> const void* { return c.masterOf->MasterAxis(); }, nullptr},
        {"the legend's series", kSeries, true, false,
         [](Charts& c) {
             c.a().Legend().SetLegendStyle(lsValues);
             c.a().Legend().SetSeries(c.target);
         },
         [](Charts& c) -> const void* { return c.a().Legend().Series(); },
         [](TChart& r) { return r.Legend().Series() ? r.Legend().Series()->Name() : std::string("none"); }},
        {"a group's series", kSeries, true, false,
         [](Charts& c) {
             TSeriesGroup& g = c.a().SeriesGroups().Add();
             g.Name = "G";
             g.Add(c.holder);
             g.Add(c.target);
         },
         [](Charts& c) -> const void* {
             TCustomSeriesList& l = c.a().SeriesGroups().Items(0).Series();
             // The group is read (whether its series are shown) before its member is looked at.
             (void)c.a().SeriesGroups().Items(0).GetActive();
             return l.Count() == 2 ? l.Get(1) : nullptr;
         },
         [](TChart& r) {
             const std::string m = GroupMembers(r);
             return m == "Holder" ? std::string("none") : m.substr(m.find(' ') + 1);
         }},
        {"a series tool's series", kSeries, true, false,
         [](Charts& c) {
             c.seriesTool = new TChartCustomToolSeries(nullptr);
             c.a().ToolList().Add(c.seriesTool);
             c.seriesTool->SetSeries(c.target);
         },
         [](Charts& c) -> const void* {
             // Without its series the tool works on the bottom and left axes of its chart.
             if (!c.seriesTool->Series() && c.seriesTool->GetHorizAxis() != &c.a().BottomAxis()) return &c;
             return c.seriesTool->Series();
         },
         nullptr},
        {"a series fed by another", kSeries, true, false, [](Charts& c) { c.holder->SetDataSource(c.target); },
         [](Charts& c) -> const void* { return c.holder->GetDataSource(); }, [](TChart& r) { return Sources(r); }},
        {"a series fed by a loading source that moved on", kSource, false, false,
         [](Charts& c) {
             c.source = new TChartSeriesSource(c.b);
             c.source->SetName("Source");
             c.sourceAlive = true;
             c.holder->SetDataSource(c.source);
             c.source->SetSeries(c.target);
         },
         [](Charts& c) -> const void* { return c.holder->GetDataSource(); }, [](TChart& r) { return Sources(r); }},
        {"a series' function", kFunction, false, false,
         [](Charts& c) {
             c.function = new TChartFunction(c.b);
             c.functionAlive = true;
             c.holder->SetFunction(c.function);
         },
         [](Charts& c) -> const void* { return c.holder->SeriesFunction(); },
         [](TChart& r) { return std::string(SeriesNamed(r, "Holder").SeriesFunction() ? "function" : "none"); }},
        {"the marks items' chart of a series moved over", kChartPart, false, true,
         [](Charts& c) {
             c.mover = new TLineSeries(nullptr);
             c.mover->SetName("Mover");
             c.moverAlive = true;
             c.b->AddSeries(c.mover);
             c.mover->AddXY(0, 2);
             c.mover->AddXY(1, 3);
             c.mover->Marks().SetVisible(true);
             c.mover->Marks().Items.Get(0)->SetColor(clYellow);
             c.mover->Marks().Symbol().SetVisible(true);
             c.mover->OwnData = true;
             c.mover->SetParentChart(&c.a());
         },
         [](Charts& c) -> const void* {
             if (c.mover->Marks().Symbol().Parent() != c.mover->Marks().Items.Get(0)->Parent()) return &c;
             return c.mover->Marks().Items.Get(0)->Parent();
         },
         nullptr, "chart A"},
        {"the symbol's chart of a series taken out of its chart", kChartPart, false, true,
         [](Charts& c) {
             auto* line = new TLineSeries(nullptr);
             c.mover = line;
             c.mover->SetName("Mover");
             c.moverAlive = true;
             c.b->AddSeries(c.mover);
             c.mover->AddXY(0, 2);
             line->Pointer().SetVisible(true);
             c.mover->OwnData = true;
             c.b->RemoveSeries(c.mover);
         },
         [](Charts& c) -> const void* { return static_cast<TLineSeries*>(c.mover)->Pointer().Parent(); }, nullptr, "none",
         // Shown again, in A, the symbol follows.
         [](Charts& c) { c.a().AddSeries(c.mover); }},
        StandInKind(false),
        StandInKind(true),
        {"a pie's own legend's chart", kChartPart, false, true,
         [](Charts& c) {
             auto* pie = new TPieSeries(nullptr);
             pie->SetName("Mover");
             c.mover = pie;
             c.moverAlive = true;
             c.b->AddSeries(pie);
             for (int i = 0; i < 5; ++i) pie->Add(1 + i);
             pie->OtherSlice().Legend();
             pie->OwnData = true;
             pie->SetParentChart(&c.a());
         },
         [](Charts& c) -> const void* { return static_cast<TPieSeries*>(c.mover)->OtherSlice().Legend().Parent(); },
         nullptr, "chart A"},
    };
    return kinds;
}

struct Case {
    const Kind* kind;
    bool two;
    Freeing freeing;
    std::string what() const
    {
        return std::string(kind->name) + (two ? ", across two charts, " : ", in one chart, ") + kFreeing[freeing];
    }
    // The object lives on where a stream read over its chart leaves it (series are kept).
    bool Kept() const { return freeing == kByStreamOver && kind->what == kSeries; }
    std::string Left() const { return Kept() ? "Target" : kind->left; }
    // A's stream cannot name an object of B.
    bool Refused() const { return Kept() && two && kind->named; }
};

const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = [] {
        std::vector<Case> all;
        for (const Kind& k : Kinds())
            for (bool two : {false, true}) {
                if (k.twoOnly && !two) continue;
                for (Freeing f : {kByOwner, kWithItsChart, kByStreamOver}) {
                    if (k.what == kChartPart && f != kWithItsChart) continue;
                    if (f == kWithItsChart && !two) continue;
                    if (f == kByStreamOver && (k.what == kSource || k.what == kFunction)) continue;
                    all.push_back({&k, two, f});
                }
            }
        return all;
    }();
    return cases;
}

void Free(Charts& c, const Case& k)
{
    if (k.freeing == kWithItsChart) {
        if (c.source) c.sourceAlive = false;   // B owns it
        if (c.function) c.functionAlive = false;
        c.other.reset();
        c.b = nullptr;
        return;
    }
    if (k.freeing == kByStreamOver) {
        c.asBuilt.SetPosition(0);
        c.asBuilt.ReadComponent(c.b);
        return;
    }
    switch (k.kind->what) {
    case kSeries: delete c.target; c.target = nullptr; break;
    case kAxis: {
        // The axis the kind refers to: 0 is horizontal, 1 vertical.
        const bool horizontal = std::string(k.kind->name).find("horizontal") != std::string::npos;
        c.b->CustomAxes().Delete(horizontal ? 0 : 1);
        break;
    }
    case kSource: delete c.source; c.sourceAlive = false; break;
    case kFunction: delete c.function; c.functionAlive = false; break;
    case kChartPart: break;
    }
}

// With KORVELO_PIXEL_OUT set, the chart as drawn is kept there for a look.
void Look(TChart& c, const std::string& name)
{
    TBitmap look(400, 300);
    c.Draw(look.Canvas(), {0, 0, 400, 300});
    testsupport::KeepPicture(look, name);
}

// The second process: each stream read into a new chart, drawn, its reference read back.
void ReadAll(const std::string& dir)
{
    std::ofstream out(dir + "/read");
    for (std::size_t i = 0; i < Cases().size(); ++i) {
        const std::string file = dir + "/" + std::to_string(i) + ".stream";
        if (!std::filesystem::exists(file)) continue;
        try {
            TMemoryStream m;
            m.LoadFromFile(file);
            FreshChart to;
            m.ReadComponent(to.chart);
            std::ofstream(dir + "/" + std::to_string(i) + ".read", std::ios::binary) << Dump(Drawn(*to.chart));
            Look(*to.chart, "references-" + std::to_string(i) + "-read");
            const Kind& k = *Cases()[i].kind;
            out << i << '\t' << (k.readBack ? k.readBack(*to.chart) : std::string("-")) << '\n';
        } catch (const std::exception& x) {
            out << i << "\trefused: " << x.what() << '\n';
        }
    }
}

}  // namespace

TEST(ChartReferences, LetGoWhenTheirObjectIsFreed)
{
    if (const char* dir = std::getenv(kDirVar)) {
        ReadAll(dir);
        return;
    }
    testsupport::TempDir dir("chart-references");
    const std::vector<Case>& cases = Cases();
    std::vector<std::string> pictures(cases.size());
    std::vector<std::string> refs(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& k = cases[i];
        Charts c(k.two);
        k.kind->set(c);
        // A part follows its series at once; any other reference names its object.
        if (k.kind->what != kChartPart && c.Name(k.kind->ref(c)) == k.kind->left) {
            ADD_FAILURE() << k.what() << ": the reference as set";
            continue;
        }
        Free(c, k);
        refs[i] = c.Name(k.kind->ref(c));
        // A reference left pointing at its freed object is not followed: the chart is not drawn.
        if (refs[i] != k.Left()) {
            ADD_FAILURE() << k.what() << ": the reference is " << refs[i] << ", not " << k.Left();
            continue;
        }
        if (k.kind->then) k.kind->then(c);
        if (c.b && c.Two()) Drawn(*c.b);
        pictures[i] = Dump(Drawn(c.a()));
        Look(c.a(), "references-" + std::to_string(i) + "-written");
        TMemoryStream m;
        std::string written = "written";
        try {
            m.WriteComponent(&c.a());
            m.SaveToFile(dir.file(std::to_string(i) + ".stream"));
        } catch (const EWriteError& x) {
            written = std::string("refused: ") + x.what();
        }
        EXPECT_EQ(written.substr(0, 7), k.Refused() ? "refused" : "written") << k.what() << ": " << written;
        if (!k.kind->then) {
            EXPECT_EQ(c.Name(k.kind->ref(c)), k.Left()) << k.what() << ": after drawing and writing";
        }
    }
    ASSERT_EQ(testsupport::RunTestInChild(kTestName, std::string(kDirVar) + "=" + dir.str()), 0);
    const std::vector<std::string> read = LinesRead(dir.str(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& k = cases[i];
        if (k.Refused() || refs[i] != k.Left()) {
            EXPECT_EQ(read[i], "nothing") << k.what();
            continue;
        }
        EXPECT_EQ(read[i], k.kind->readBack ? refs[i] : "-") << k.what() << ": read back in another process";
        EXPECT_EQ(PixelsDiffering(pictures[i], FileText(dir.file(std::to_string(i) + ".read"))), 0)
            << k.what() << ": pixels differing";
    }
}

// ---------------------------------------------------------------- names in streams

namespace {

const char* const kNamesDirVar = "CHART_REFERENCE_NAMES_DIR";
const char* const kNamesTestName = "ChartReferences.NamesFindTheirSeriesByOneRule";

// Series 0 "L1", 1 "l1" (owned apart: one owner holds no two names alike), 2 "Holder" (fed by
// what a case says), 3 unnamed, 4 "Solo"; the legend shows one series' values and group "G"
// lists what a case says.
struct NamedChart {
    // Without names alike, series 1 is "M1": a stream holding "L1" and "l1" is refused.
    explicit NamedChart(bool alike = true)
    {
        c().SetName("C");
        for (const char* name : {"L1", alike ? "l1" : "M1", "Holder", "", "Solo"}) {
            TLineSeries* s = LineWithPoints(c(), std::string(name) == "l1" ? "" : name, int(c().SeriesCount()));
            if (std::string(name) != "l1") continue;
            aside.InsertComponent(s);
            s->SetName(name);
        }
        c().Legend().SetLegendStyle(lsValues);
        c().SeriesGroups().Add().Name = "G";
    }
    TChart& c() { return *host.chart; }
    TChartSeries& S(int i) { return *c().SeriesList()[std::size_t(i)]; }
    void All(int i)
    {
        c().Legend().SetSeries(&S(i));
        c().SeriesGroups().Items(0).Add(&S(i));
        S(2).SetDataSource(&S(i));
    }
    ChartOnHost host;
    platform::TComponent aside;
    std::unique_ptr<ChartOnHost> other;
};

// Which series each reference of a chart finds, by place in its list.
std::string Found(TChart& c)
{
    auto at = [&c](const platform::TComponent* s) {
        for (int i = 0; i < c.SeriesCount(); ++i)
            if (c.GetSeries(i) == s) return std::to_string(i);
        return std::string("none");
    };
    std::string group;
    TCustomSeriesList& g = c.SeriesGroups().Items(0).Series();
    for (int i = 0; i < g.Count(); ++i) group += (group.empty() ? "" : " ") + at(g.Get(i));
    return "legend " + at(c.Legend().Series()) + ", group " + (group.empty() ? "none" : group) + ", source " +
           at(SeriesNamed(c, "Holder").GetDataSource());
}

// The references to `from` in a stream named `to` instead (same length); the series' own name stays.
std::string Renamed(std::string data, const std::string& from, const std::string& to)
{
    const std::string was = std::string(1, char(from.size())) + from, now = std::string(1, char(to.size())) + to;
    const std::string own = "TLineSeries" + was;
    for (std::size_t at = 0; (at = data.find(was, at)) != std::string::npos; at += was.size())
        if (at < 11 || data.compare(at - 11, own.size(), own) != 0) data.replace(at, was.size(), now);
    return data;
}

struct NameCase {
    std::string what;
    std::function<void(NamedChart&)> set;
    std::string written;  // "written", or the start of the refusal
    std::string found;    // what the other process finds, when written
    std::function<std::string(std::string)> patch = {};
    bool alike = true;
};

const std::vector<NameCase>& NameCases()
{
    static const std::vector<NameCase> cases = {
        {"the first of two names alike but for case", [](NamedChart& n) { n.All(0); }, "written",
         "refused: A component named l1 already exists"},
        {"the legend on the second of two names alike", [](NamedChart& n) { n.c().Legend().SetSeries(&n.S(1)); },
         "Property Legend.Series cannot be written: \"l1\" would read back as another series", ""},
        {"a group with the second of two names alike", [](NamedChart& n) { n.c().SeriesGroups().Items(0).Add(&n.S(1)); },
         "Property Groups.Series cannot be written: \"l1\" would read back as another series", ""},
        {"a source, the second of two names alike", [](NamedChart& n) { n.S(2).SetDataSource(&n.S(1)); },
         "Property DataSource cannot be written: \"l1\" would read back as another component", ""},
        {"the legend on an unnamed series", [](NamedChart& n) { n.c().Legend().SetSeries(&n.S(3)); },
         "Property Legend.Series cannot be written: its series has no name", ""},
        {"a group with an unnamed series", [](NamedChart& n) { n.c().SeriesGroups().Items(0).Add(&n.S(3)); },
         "Property Groups.Series cannot be written: its series has no name", ""},
        {"an unnamed source", [](NamedChart& n) { n.S(2).SetDataSource(&n.S(3)); },
         "Property DataSource cannot be written: the component has no name", ""},
        {"a series renamed after it was set", [](NamedChart& n) {
             n.All(4);
             n.S(4).SetName("Renamed");
         },
         "written", "legend 4, group 4, source 4", {}, false},
        {"the legend on a series of another chart",
         [](NamedChart& n) {
             n.other = std::make_unique<ChartOnHost>();
             n.c().Legend().SetSeries(LineWithPoints(*n.other->chart, "Away", 0));
         },
         "Property Legend.Series cannot be written: \"Away\" is not a series of the chart", ""},
        {"a group with a series of another chart",
         [](NamedChart& n) {
             n.other = std::make_unique<ChartOnHost>();
             n.c().SeriesGroups().Items(0).Add(LineWithPoints(*n.other->chart, "Away", 0));
         },
         "Property Groups.Series cannot be written: \"Away\" is not a series of the chart", ""},
        {"a stream naming a series in capitals", [](NamedChart& n) { n.All(4); }, "written",
         "legend 4, group 4, source 4", [](std::string d) { return Renamed(d, "Solo", "SOLO"); }, false},
        {"a stream naming the second of two names alike", [](NamedChart& n) { n.All(0); }, "written",
         "refused: A component named l1 already exists", [](std::string d) { return Renamed(d, "L1", "l1"); }},
    };
    return cases;
}

}  // namespace

// Every reference by name (the legend's series, a group's series, a series' source) is read by
// one rule, the first name that matches ignoring case; one that rule would not find again, or
// that has no name, refuses to be written rather than read back as another or as none.
TEST(ChartReferences, NamesFindTheirSeriesByOneRule)
{
    const std::vector<NameCase>& cases = NameCases();
    if (const char* dir = std::getenv(kNamesDirVar)) {
        std::ofstream out(std::string(dir) + "/read");
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const std::string file = std::string(dir) + "/" + std::to_string(i) + ".stream";
            if (!std::filesystem::exists(file)) continue;
            TMemoryStream m;
            m.LoadFromFile(file);
            FreshChart to;
            // A stream with two names alike in one owner is refused whole.
            try {
                m.ReadComponent(to.chart);
            } catch (const platform::EReadError& e) {
                out << i << '\t' << "refused: " << e.what() << '\n';
                continue;
            }
            std::ofstream(std::string(dir) + "/" + std::to_string(i) + ".read", std::ios::binary) << Dump(Drawn(*to.chart));
            out << i << '\t' << Found(*to.chart) << '\n';
        }
        return;
    }
    testsupport::TempDir dir("chart-reference-names");
    std::vector<std::string> pictures(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        NamedChart n(cases[i].alike);
        cases[i].set(n);
        pictures[i] = Dump(Drawn(n.c()));
        TMemoryStream m;
        std::string written = "written";
        try {
            m.WriteComponent(&n.c());
            TMemoryStream(cases[i].patch ? cases[i].patch(m.DataString()) : m.DataString())
                .SaveToFile(dir.file(std::to_string(i) + ".stream"));
        } catch (const EWriteError& x) {
            written = x.what();
        }
        EXPECT_EQ(written, cases[i].written) << cases[i].what;
    }
    ASSERT_EQ(testsupport::RunTestInChild(kNamesTestName, std::string(kNamesDirVar) + "=" + dir.str()), 0);
    const std::vector<std::string> read = LinesRead(dir.str(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].written != "written") {
            EXPECT_EQ(read[i], "nothing") << cases[i].what;
            continue;
        }
        EXPECT_EQ(read[i], cases[i].found) << cases[i].what << ": read back in another process";
        if (read[i].rfind("refused: ", 0) == 0) continue;
        EXPECT_EQ(PixelsDiffering(pictures[i], FileText(dir.file(std::to_string(i) + ".read"))), 0)
            << cases[i].what << ": pixels differing";
    }
}

// ---------------------------------------------------------------- the other ends of the links

namespace {

// One object's end of a link freed, then the other end used as a user would: each case frees
// something and then reads, draws and changes what referred to it. A dangling reference shows
// as a wrong value here, and under the address sanitizer as a read of freed memory.
struct OtherEnd {
    const char* what;
    std::function<std::string()> run;  // what is left, in words
    const char* left;
};

// A series fed by `source`, in chart `to`.
TLineSeries* FedBy(TChart& to, TChartSeries* source)
{
    auto* s = NewSeries<TLineSeries>(to, "Fed");
    s->SetDataSource(source);
    return s;
}

const std::vector<OtherEnd>& OtherEnds()
{
    static const std::vector<OtherEnd> cases = {
        {"a series fed by another is freed; its source adds, deletes and clears points",
         [] {
             ChartOnHost a;
             TLineSeries* source = LineWithPoints(*a.chart, "Source", 0);
             delete FedBy(*a.chart, source);
             source->AddXY(9, 9);
             source->Delete(0);
             source->Clear();
             Drawn(*a.chart);
             return std::to_string(source->LinkedSeries.size()) + " linked";
         },
         "0 linked"},
        {"a series of chart A fed by a series of chart B is freed; B's series changes and B draws",
         [] {
             ChartOnHost a, b;
             TLineSeries* source = LineWithPoints(*b.chart, "Source", 0);
             delete FedBy(*a.chart, source);
             source->AddXY(9, 9);
             source->Clear();
             Drawn(*b.chart);
             return std::to_string(source->LinkedSeries.size()) + " linked";
         },
         "0 linked"},
        {"chart A, holding a series fed by chart B's, is freed; B's series changes",
         [] {
             ChartOnHost b;
             TLineSeries* source = LineWithPoints(*b.chart, "Source", 0);
             {
                 ChartOnHost a;
                 FedBy(*a.chart, source);
             }
             source->AddXY(9, 9);
             Drawn(*b.chart);
             return std::to_string(source->LinkedSeries.size()) + " linked";
         },
         "0 linked"},
        {"a series with a function owned elsewhere is freed, then the function's owner",
         [] {
             auto owner = std::make_unique<TComponent>(nullptr);
             ChartOnHost a;
             TLineSeries* s = LineWithPoints(*a.chart, "S", 0);
             auto* f = new TChartFunction(owner.get());
             s->SetFunction(f);
             delete s;
             const std::string left = std::to_string(owner->ComponentCount()) + " owned";
             owner.reset();
             Drawn(*a.chart);
             return left;
         },
         "0 owned"},
        {"a loading source's series is freed; the source is opened, closed and freed",
         [] {
             ChartOnHost a;
             auto source = std::make_unique<TChartSeriesSource>(nullptr);
             TLineSeries* s = LineWithPoints(*a.chart, "S", 0);
             source->SetSeries(s);
             delete s;
             const std::string left = source->Series() ? "a series" : "none";
             source->Open();
             source->Close();
             source.reset();
             Drawn(*a.chart);
             return left;
         },
         "none"},
        {"a series owned by another component outlives neither its chart nor its owner",
         [] {
             auto owner = std::make_unique<TComponent>(nullptr);
             {
                 ChartOnHost a;
                 auto* s = new TLineSeries(owner.get());
                 a.chart->AddSeries(s);
                 s->AddXY(1, 2);
                 s->Marks().SetVisible(true);
                 Drawn(*a.chart);
             }
             const std::string left = std::to_string(owner->ComponentCount()) + " owned";
             owner.reset();
             return left;
         },
         "0 owned"},
        {"chart A, whose axis tool is on A's own custom axis, is freed",
         [] {
             auto a = std::make_unique<ChartOnHost>();
             TChartAxis* axis = a->chart->CustomAxes().Add();
             auto* tool = new TChartCustomToolAxis(nullptr);
             tool->SetAxis(axis);
             const std::string left = std::to_string(a->chart->ToolList().Count()) + " tool";
             a.reset();
             return left;
         },
         "1 tool"},
        {"an axis tool of chart A on chart B's axis, then B, then A freed",
         [] {
             auto a = std::make_unique<ChartOnHost>();
             auto b = std::make_unique<ChartOnHost>();
             auto* tool = new TChartCustomToolAxis(nullptr);
             tool->SetAxis(b->chart->CustomAxes().Add());
             tool->SetParentChart(a->chart);
             b.reset();
             const std::string left = tool->Axis() ? "an axis" : "none";
             Drawn(*a->chart);
             a.reset();
             return left;
         },
         "none"},
        {"a series showing its cursor over the chart is freed",
         [] {
             ChartOnHost a;
             a.chart->SetCursor(crCross);
             a.chart->SavedCursor = crCross;
             TLineSeries* s = LineWithPoints(*a.chart, "S", 0);
             s->Cursor = crHandPoint;
             Drawn(*a.chart);
             const bool over = s->CheckMouse(s->CalcXPos(1), s->CalcYPos(1));
             const bool shown = a.chart->Cursor() == crHandPoint;
             delete s;
             return std::string(over && shown ? "shown, then " : "not shown, then ") +
                    (a.chart->Cursor() == crCross ? "the chart's own" : "another");
         },
         "shown, then the chart's own"},
        {"a series showing its cursor over the chart leaves it for another chart",
         [] {
             ChartOnHost a, b;
             TLineSeries* s = LineWithPoints(*a.chart, "S", 0);
             s->Cursor = crHandPoint;
             Drawn(*a.chart);
             s->CheckMouse(s->CalcXPos(1), s->CalcYPos(1));
             s->SetParentChart(b.chart);
             return std::string(a.chart->Cursor() == a.chart->SavedCursor ? "the chart's own" : "the series'");
         },
         "the chart's own"},
    };
    return cases;
}

}  // namespace

TEST(ChartReferences, TheOtherEndOfEachLinkLetsGo)
{
    for (const OtherEnd& k : OtherEnds()) EXPECT_EQ(k.run(), k.left) << k.what;
}
