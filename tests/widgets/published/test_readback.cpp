// Each component written once and read back once, its links into the form read: a form with
// a chart, its series and a series' function; a chart's tools on their axes; a grid whose
// filter hides rows. Another process reads each stream; a stream that names two components
// of one owner alike is refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PublishedWalk.h"
#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartFunctions.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartTools.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/GridOptions.h"

using namespace pubtest;
using platform::TComponent;

namespace readback {

// The engine has no tool of its own: one that marks an axis, made by name when read.
class TAxisMarkTool : public chart::TChartCustomToolAxis {
public:
    explicit TAxisMarkTool(TComponent* owner) : TChartCustomToolAxis(owner) {}
};

const bool kToolRegistered = [] {
    platform::RegisterClass("TAxisMarkTool", [](TComponent* owner) -> TComponent* { return new TAxisMarkTool(owner); });
    return true;
}();

}  // namespace readback

namespace {

const char* const kDir = "PUBLISHED_READBACK_DIR";

using Report = std::map<std::string, std::string>;

// What every case reports of the component read: the named components it owns and the links
// that lead out of it.
Report Owned(TComponent& root)
{
    return {{".owned", OwnedNames(root)}, {".links", LinksOutside(root)}};
}

// A form holding a chart, two line series (the second fed by the first through a moving
// function) and the function, all owned by the form.
std::unique_ptr<platform::TForm> ChartForm()
{
    auto form = std::make_unique<platform::TForm>(nullptr);
    form->SetName("Form1");
    form->SetBounds(0, 0, 400, 300);
    auto* chart = new chart::TChart(form.get());
    chart->SetName("Chart1");
    chart->SetParent(form.get());
    chart->SetBounds(0, 0, 380, 280);
    auto* source = new chart::TLineSeries(form.get());
    source->SetName("Series1");
    source->SetParentChart(chart);
    for (int i = 0; i < 5; ++i) source->AddXY(i, 2.0 * i + (i % 2));
    source->OwnData = true;
    auto* mean = new chart::TLineSeries(form.get());
    mean->SetName("Series2");
    mean->SetParentChart(chart);
    auto* fn = new chart::TChartMovingFunction(form.get());
    fn->SetName("Fn1");
    fn->SetParentSeries(mean);
    mean->SetDataSource(source);
    return form;
}

Report ChartFormReport(TComponent& root)
{
    Report m = Owned(root);
    auto* chart = dynamic_cast<chart::TChart*>(root.FindComponent("Chart1"));
    auto* s1 = dynamic_cast<chart::TChartSeries*>(root.FindComponent("Series1"));
    auto* s2 = dynamic_cast<chart::TChartSeries*>(root.FindComponent("Series2"));
    auto* fn = dynamic_cast<chart::TChartFunction*>(root.FindComponent("Fn1"));
    if (!chart || !s1 || !s2 || !fn) return m;
    m[".series"] = std::to_string(chart->SeriesCount());
    for (int i = 0; i < chart->SeriesCount(); ++i) m[".series" + std::to_string(i)] = chart->SeriesList()[i]->Name();
    m["Series1/.chart"] = s1->ParentChart() == chart ? "Chart1" : "another";
    m["Series2/.chart"] = s2->ParentChart() == chart ? "Chart1" : "another";
    m["Series2/.source"] = s2->GetDataSource() == s1 ? "Series1" : "another";
    m["Series2/.function"] = s2->SeriesFunction() == fn ? "Fn1" : "another";
    m["Fn1/.series"] = fn->ParentSeries() == s2 ? "Series2" : "another";
    for (chart::TChartSeries* s : {s1, s2}) {
        std::string pts;
        for (int i = 0; i < s->Count(); ++i)
            pts += std::to_string(s->XValues()[i]) + "," + std::to_string(s->YValues()[i]) + ";";
        m[s->Name() + "/.points"] = pts;
    }
    return m;
}

// A chart with three custom axes and a tool on each of the third custom axis and the bottom
// axis, besides a series.
std::unique_ptr<chart::TChart> ChartWithTools()
{
    auto c = std::make_unique<chart::TChart>(nullptr);
    c->SetName("Chart1");
    for (int k = 0; k < 3; ++k) c->CustomAxes().Add()->SetPositionPercent(10.0 * (k + 1));
    auto* s = new chart::TLineSeries(c.get());
    s->SetName("Series1");
    s->SetParentChart(c.get());
    s->AddXY(1, 2);
    s->OwnData = true;
    auto* onCustom = new readback::TAxisMarkTool(c.get());
    onCustom->SetName("Tool1");
    onCustom->SetAxis(c->CustomAxes().Get(2));
    auto* onBottom = new readback::TAxisMarkTool(c.get());
    onBottom->SetName("Tool2");
    onBottom->SetAxis(&c->BottomAxis());
    return c;
}

Report ToolsReport(TComponent& root)
{
    Report m = Owned(root);
    auto& c = dynamic_cast<chart::TChart&>(root);
    m[".tools"] = std::to_string(c.HasTools() ? c.ToolList().Count() : 0);
    for (int i = 0; c.HasTools() && i < c.ToolList().Count(); ++i) {
        auto* t = dynamic_cast<chart::TChartCustomToolAxis*>(c.ToolList().Get(i));
        const std::string at = ".tool" + std::to_string(i);
        m[at] = c.ToolList().Get(i)->Name();
        m[at + ".axis"] = t && t->Axis() ? std::to_string(c.AxisList().IndexOf(t->Axis())) : "none";
        m[at + ".percent"] = t && t->Axis() ? std::to_string(t->Axis()->PositionPercent()) : "none";
    }
    m[".series"] = std::to_string(c.SeriesCount());
    return m;
}

// Ten rows, two of them fixed, sorted by the second fixed row, a filter on column 1 that no
// row's (empty) text meets, switched on.
std::unique_ptr<grid::TExStringGrid> FilteredGrid()
{
    auto g = std::make_unique<grid::TExStringGrid>(nullptr);
    g->SetName("Grid1");
    g->SetRowCount(10);
    g->SetFixedRows(2);
    g->SortSettings().SetSortRow(1);
    grid::TFilterData& f = g->Filter().Add();
    f.Column = 1;
    f.Condition = "Keel";
    g->SetFilterActive(true);
    return g;
}

Report GridReport(TComponent& root)
{
    Report m = Snapshot(root);
    auto& g = dynamic_cast<grid::TExStringGrid&>(root);
    m[".rows"] = std::to_string(g.RowCount());
    m[".hidden"] = std::to_string(g.NumHiddenRows());
    m[".fixed"] = std::to_string(g.FixedRows());
    m[".filterActive"] = g.FilterActive() ? "True" : "False";
    return m;
}

struct Case {
    std::string what;
    std::function<std::unique_ptr<TComponent>()> make;
    std::function<Report(TComponent&)> report;
};

std::vector<Case> Cases()
{
    return {
        {"a form with a chart, two series and a function", [] { return std::unique_ptr<TComponent>(ChartForm()); },
         ChartFormReport},
        {"a chart's tools on a custom axis and the bottom axis", [] { return std::unique_ptr<TComponent>(ChartWithTools()); },
         ToolsReport},
        {"a grid whose filter hides every row", [] { return std::unique_ptr<TComponent>(FilteredGrid()); }, GridReport},
    };
}

void ExpectSame(const std::string& what, const Report& want, const Report& got)
{
    for (const auto& [k, v] : want)
        EXPECT_EQ(got.count(k) ? got.at(k) : "(missing)", v) << what << ": " << k;
    for (const auto& [k, v] : got)
        if (!want.count(k)) ADD_FAILURE() << what << ": " << k << " not in the written one, read as " << v;
}

}  // namespace

TEST(PublishedReadBack, EachComponentIsReadBackOnceWithItsLinksByAnotherProcess)
{
    platform::EnsurePlatform();
    const std::vector<Case> cases = Cases();
    if (const char* dir = std::getenv(kDir)) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const std::string base = std::string(dir) + "/" + std::to_string(i);
            try {
                platform::TMemoryStream m(Load(base + ".stream"));
                std::unique_ptr<TComponent> c(m.ReadComponent(nullptr));
                Save(base + ".got", Join(cases[i].report(*c)));
            } catch (const std::exception& e) {
                Save(base + ".got", std::string("refused: ") + e.what());
            }
        }
        return;
    }
    testsupport::TempDir dir("published-readback");
    std::vector<Report> wants;
    std::vector<std::string> written;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::unique_ptr<TComponent> c = cases[i].make();
        wants.push_back(cases[i].report(*c));
        written.push_back(Write(*c));
        Save(dir.file(std::to_string(i)) + ".stream", written.back());
    }
    // The form's four components are written once each, the function under its series.
    const std::vector<std::string> records = WrittenRecords(written[0]);
    EXPECT_EQ(records, (std::vector<std::string>{"Form1", "Chart1", "Series1", "Series2", "Fn1"}));
    EXPECT_EQ(wants[0][".owned"], "Chart1;Fn1;Series1;Series2;");
    EXPECT_EQ(wants[0]["Series2/.points"].empty(), false);
    // The tools come after the series; the one on the third custom axis writes its place, 8.
    EXPECT_EQ(WrittenChildren(written[1]), (std::vector<std::string>{"TLineSeries", "TAxisMarkTool", "TAxisMarkTool"}));
    EXPECT_EQ(wants[1][".tool0.axis"], "8");
    EXPECT_EQ(wants[1][".tool1.axis"], "0");
    // The filter hides the rows it does not meet; the stream holds every row and the fixed ones.
    EXPECT_EQ(wants[2][".hidden"], "8");
    EXPECT_EQ(wants[2]["RowCount"], "10");
    EXPECT_EQ(wants[2]["FixedRows"], "2");
    ASSERT_TRUE(InChild("PublishedReadBack.EachComponentIsReadBackOnceWithItsLinksByAnotherProcess", kDir, dir.str()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string got = Load(dir.file(std::to_string(i)) + ".got");
        ASSERT_EQ(got.rfind("refused: ", 0), std::string::npos) << cases[i].what << ": " << got;
        ExpectSame(cases[i].what, wants[i], Parse(got));
    }
}

// A stream in which two components of one owner bear one name: the second one would take the
// first one's links, so the reading stops there.
TEST(PublishedReadBack, ASecondComponentOfOneNameInOneOwnerIsRefused)
{
    platform::EnsurePlatform();
    std::unique_ptr<platform::TForm> form = ChartForm();
    std::string bytes = Write(*form);
    const std::string second = std::string("\x07") + "Series2";
    const std::size_t at = bytes.find(second);
    ASSERT_NE(at, std::string::npos);
    bytes[at + 7] = '1';
    platform::TMemoryStream m(bytes);
    try {
        std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
        ADD_FAILURE() << "read";
    } catch (const platform::EReadError& e) {
        EXPECT_STREQ(e.what(), "A component named Series1 already exists");
    }
}
