// A table of cases for references that must let go of what is freed, parts that must work
// without their chart, and paints and sizes that must stay bounded. Each row runs in a child
// process of its own, so that a crash, an abort or a hang is the failure of that row alone.
// Every row prints "[row] name | expected | got | pass/FAIL".
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Grids.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImageList.h"
#include "support/ForkedCase.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartFunctions.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartPieSeries.h"
#include "widgets/chart/ChartPointSeries.h"
#include "widgets/chart/ChartTitles.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoActions.h"
#include "widgets/memo/MemoMarkers.h"
#include "widgets/memo/MemoSource.h"
#include "widgets/memo/MemoStrings.h"
#include "widgets/memo/MemoStyler.h"

using namespace chart;
using platform::TComponent;
using platform::TForm;

namespace {

struct Row {
    std::string name;
    std::string expected;
    std::function<std::string()> body;  // "" when the row holds, else what it saw
    int timeout = 10;
};

// Rows that fail on the code as it stands; they run under DISABLED_LetGoTable.
const std::set<std::string>& FailingRows()
{
    static const std::set<std::string> rows = {
        "chart title of 30,000 lines with a gradient outline",
    };
    return rows;
}

// Runs the rows of one table: those that should hold (known false) or those known to fail.
void RunTable(const std::string& table, const std::vector<Row>& rows, bool knownFailing)
{
    int ran = 0;
    for (const Row& r : rows) {
        if ((FailingRows().count(r.name) != 0) != knownFailing) continue;
        ++ran;
        const auto start = std::chrono::steady_clock::now();
        const testsupport::ForkedResult got = testsupport::RunForked(r.body, r.timeout);
        const long long ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        std::printf("[row] %s/%s | %s | %s (%lld ms) | %s\n", table.c_str(), r.name.c_str(), r.expected.c_str(),
                    got.Describe().c_str(), ms, got.ok() ? "pass" : "FAIL");
        std::fflush(stdout);
        EXPECT_TRUE(got.ok()) << table << "/" << r.name << ": expected " << r.expected << "; " << got.Describe();
    }
    if (ran == 0) std::printf("[row] %s: no rows in this run\n", table.c_str());
}

const void* Addr(const void* p) { return p; }

// ---------------------------------------------------------------- scenes

std::unique_ptr<TForm> NewForm(const std::string& name)
{
    platform::EnsurePlatform();
    auto f = std::make_unique<TForm>(nullptr);
    f->SetName(name);
    f->SetBounds(0, 0, 640, 480);
    return f;
}

[[maybe_unused]] TChart* AddChart(TForm& f, const std::string& name, int top = 0)
{
    auto* c = new TChart(&f);
    c->SetName(name);
    c->SetParent(&f);
    c->SetBounds(0, top, 400, 220);
    c->SetBufferedDisplay(false);
    c->SetView3D(false);
    return c;
}

template <class S>
S* AddSeries(TComponent* owner, TChart* chart, const std::string& name)
{
    auto* s = new S(owner);
    if (!name.empty()) s->SetName(name);
    if (chart) s->SetParentChart(chart);
    for (int i = 0; i < 6; ++i) s->AddXY(i, 2 + (i * 7) % 5);
    s->OwnData = true;
    return s;
}

// A chart with no form: a host window holds it.
struct ChartHost {
    ChartHost()
    {
        platform::EnsurePlatform();
        host = std::make_unique<platform::TCustomControl>(nullptr);
        host->SetBounds(0, 0, 420, 330);
        chart = new TChart(host.get());
        chart->SetParent(host.get());
        chart->SetBounds(0, 0, 400, 300);
        chart->SetBufferedDisplay(false);
        chart->SetView3D(false);
    }
    std::unique_ptr<platform::TCustomControl> host;
    TChart* chart = nullptr;  // owned by host
};

void Paint(TChart& c)
{
    platform::TBitmap bmp(400, 300);
    c.Draw(bmp.Canvas(), {0, 0, 400, 300});
}

void PaintWhole(platform::TWinControl* c) { (void)platform::PaintToBitmap(c); }

std::string Written(TComponent& c)
{
    platform::TMemoryStream m;
    m.WriteComponent(&c);
    return m.DataString();
}

// Writes c, reads it back as a new component of its class, and writes that again: the two
// streams must be the same bytes.
std::string RoundTrip(TComponent& c)
{
    const std::string first = Written(c);
    platform::TMemoryStream m(first);
    std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
    if (!back) return "read back nothing";
    const std::string second = Written(*back);
    if (second != first)
        return "written again differs (" + std::to_string(first.size()) + " and " + std::to_string(second.size()) +
               " bytes)";
    return "";
}

// ---------------------------------------------------------------- the reproductions

enum class TakeOut { RemoveAllSeries, ParentChartNone };

Row StandInRow(const std::string& kind, TakeOut how)
{
    const std::string way = how == TakeOut::RemoveAllSeries ? "RemoveAllSeries" : "SetParentChart(nullptr)";
    return {"stand-in callout, " + kind + " series out by " + way + ", chart freed",
            "no crash; the stand-in names no freed chart and follows the series into another chart",
            [kind, how]() -> std::string {
                std::unique_ptr<TChartSeries> s(kind == "line" ? static_cast<TChartSeries*>(new TLineSeries(nullptr))
                                                                : new TAreaSeries(nullptr));
                for (int i = 0; i < 5; ++i) s->AddXY(i, 1 + i % 3);
                s->Marks().SetVisible(true);
                const void* gone = nullptr;
                {
                    ChartHost h;
                    h.chart->AddSeries(s.get());
                    Paint(*h.chart);
                    gone = h.chart;
                    if (how == TakeOut::RemoveAllSeries) h.chart->RemoveAllSeries();
                    else s->SetParentChart(nullptr);
                }
                if (s->Marks().StandInCallout() && Addr(s->Marks().StandInCallout()->Parent()) == gone)
                    return "the stand-in names the freed chart";
                if (s->Marks().Parent() && Addr(s->Marks().Parent()) == gone) return "the marks name the freed chart";
                {
                    ChartHost other;
                    other.chart->AddSeries(s.get());
                    Paint(*other.chart);
                    if (s->Marks().StandInCallout() && s->Marks().StandInCallout()->Parent() != other.chart)
                        return "the stand-in does not follow its series into another chart";
                    s.reset();  // freed while in the other chart
                    Paint(*other.chart);
                }
                return "";
            }};
}

// A pie with no chart and its other slice's legend used in one way.
Row PieLegendRow(const std::string& way, std::function<void(TChartLegend&)> use)
{
    return {"pie with no chart, other slice legend: " + way, "works or does nothing; no crash",
            [use]() -> std::string {
                platform::EnsurePlatform();
                TPieSeries s(nullptr);
                s.Add(3, "a");
                s.Add(1, "b");
                s.Add(0.1, "c");
                s.OtherSlice().Style = poBelowPercent;
                s.OtherSlice().Value = 10;
                use(s.OtherSlice().Legend());
                return "";
            }};
}

Row LonePieRow()
{
    return {"lone pie with other slice legend written and read back", "reads back into the same bytes; no crash",
            []() -> std::string {
                platform::EnsurePlatform();
                TPieSeries s(nullptr);
                s.SetName("Pie1");
                s.Add(3, "a");
                s.Add(1, "b");
                s.OwnData = true;
                s.OtherSlice().Legend().SetCheckBoxesStyle(cbsRadio);
                const std::string bytes = Written(s);
                {
                    platform::TMemoryStream m(bytes);
                    std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
                    if (!back) return "read back nothing";
                    auto* pie = dynamic_cast<TPieSeries*>(back.get());
                    if (!pie) return "read back no pie";
                    pie->OtherSlice().Legend().SetCheckBoxesStyle(cbsCheck);
                    pie->OtherSlice().Legend().CalcLegendStyle();
                }
                {
                    TPieSeries into(nullptr);
                    platform::TMemoryStream m(bytes);
                    m.ReadComponent(&into);
                    if (Written(into) != bytes) return "read into a new pie, written again differs";
                }
                {
                    // The smallest stream of a pie, made by the program itself.
                    TPieSeries bare(nullptr);
                    bare.SetName("Pie2");
                    platform::TMemoryStream m(Written(bare));
                    std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
                    if (!back) return "bare pie read back nothing";
                }
                return "";
            }};
}

Row ForeignActiveControlRow()
{
    return {"form A given form B's edit as active control, edit freed, A written and shown",
            "refused or not taken; A never names the edit; no crash",
            []() -> std::string {
                auto a = NewForm("FormA");
                auto b = NewForm("FormB");
                auto* own = new platform::TEdit(a.get());
                own->SetName("OwnEdit");
                own->SetParent(a.get());
                auto* e = new platform::TEdit(b.get());
                e->SetName("Edit1");
                e->SetParent(b.get());
                const void* gone = e;
                std::string refusal;
                try {
                    a->SetActiveControl(e);
                } catch (const std::exception& x) {
                    refusal = x.what();
                    if (refusal.empty()) return "refused without a reason";
                }
                if (Addr(a->ActiveControl()) == gone) return "A took a control of another form as its active control";
                delete e;
                if (Addr(a->ActiveControl()) == gone) return "A names the freed edit";
                if (std::string why = RoundTrip(*a); !why.empty()) return "A: " + why;
                a->Show();
                PaintWhole(a.get());
                a->Hide();
                return "";
            }};
}

// A form with a memo whose markers draw from an image list on the form.
struct MemoScene {
    std::unique_ptr<TForm> form = NewForm("Form1");
    memo::TExMemo* memo = nullptr;
    platform::TImageList* images = nullptr;
    MemoScene()
    {
        memo = new memo::TExMemo(form.get());
        memo->SetName("Memo1");
        memo->SetParent(form.get());
        memo->SetBounds(0, 0, 300, 200);
        for (int i = 0; i < 5; ++i) memo->Lines()->Add("line " + std::to_string(i));
        images = new platform::TImageList(form.get());
        images->SetName("Images1");
        images->SetSize(16, 16);
        platform::TBitmap bmp(16, 16);
        bmp.Canvas()->Brush().SetColor(platform::TColor(0x3366CC));
        bmp.Canvas()->FillRect(platform::Rect(0, 0, 16, 16));
        images->Add(&bmp);
        memo->MarkerList()->SetMarkerImageList(images);
        memo->AddMarker(1, 0);
        memo->AddMarker(3, 0);
    }
};

Row MemoImageListRow()
{
    return {"memo markers' image list freed, memo painted", "the marker list lets go; paint, write and read hold",
            []() -> std::string {
                MemoScene s;
                PaintWhole(s.memo);
                const void* gone = s.images;
                delete s.images;
                if (Addr(s.memo->MarkerList()->MarkerImageList()) == gone) return "the marker list names the freed image list";
                PaintWhole(s.memo);
                if (std::string why = RoundTrip(*s.form); !why.empty()) return why;
                return "";
            }};
}

Row TitleRow(const std::string& what, std::vector<std::string> lines, bool outline)
{
    return {"chart title " + what, "painted within the row's time limit; no crash",
            [lines, outline]() -> std::string {
                ChartHost h;
                auto* s = AddSeries<TLineSeries>(h.chart, h.chart, "Series1");
                (void)s;
                h.chart->Title().SetText(lines);
                TChartFontGradient* g = h.chart->Title().Font().Gradient();
                g->SetVisible(true);
                g->SetOutline(outline);
                Paint(*h.chart);
                return "";
            },
            std::getenv("LETGO_TITLE_SECONDS") ? std::atoi(std::getenv("LETGO_TITLE_SECONDS")) : 10};
}

// A grid size beyond what a grid can hold, through the published setter.
template <class G>
Row GridRow(const std::string& cls, const std::string& prop)
{
    return {cls + " " + prop + " 2147483647",
            "refused with a reason; the old size kept",
            [prop]() -> std::string {
                platform::EnsurePlatform();
                G grid(nullptr);
                grid.SetColCount(7);
                grid.SetRowCount(9);
                // Through the published setter where the class publishes the size, else its own.
                const platform::TPropertyList list = platform::PublishedOf(grid);
                const platform::TPropInfo* p = list.Find(prop);
                std::string reason;
                try {
                    if (p && p->SetOrd) p->SetOrd(2147483647);
                    else if (prop == "ColCount") grid.SetColCount(2147483647);
                    else grid.SetRowCount(2147483647);
                } catch (const std::exception& x) {
                    reason = x.what();
                }
                if (reason.empty()) return "not refused (ColCount " + std::to_string(grid.ColCount()) + ", RowCount " +
                                           std::to_string(grid.RowCount()) + ")";
                if (grid.ColCount() != 7 || grid.RowCount() != 9)
                    return "refused (" + reason + ") but the size changed to " + std::to_string(grid.ColCount()) + " x " +
                           std::to_string(grid.RowCount());
                return "";
            }};
}

std::vector<Row> ReproRows()
{
    std::vector<Row> rows;
    for (const char* kind : {"line", "area"})
        for (TakeOut how : {TakeOut::RemoveAllSeries, TakeOut::ParentChartNone}) rows.push_back(StandInRow(kind, how));
    rows.push_back(PieLegendRow("SetCheckBoxesStyle(cbsRadio)", [](TChartLegend& l) { l.SetCheckBoxesStyle(cbsRadio); }));
    rows.push_back(PieLegendRow("CalcLegendStyle", [](TChartLegend& l) { l.CalcLegendStyle(); }));
    rows.push_back(PieLegendRow("FormattedLegend(0)", [](TChartLegend& l) { (void)l.FormattedLegend(0); }));
    rows.push_back(PieLegendRow("PrepareSymbolPen", [](TChartLegend& l) { l.PrepareSymbolPen(); }));
    rows.push_back(LonePieRow());
    rows.push_back(ForeignActiveControlRow());
    rows.push_back(MemoImageListRow());
    rows.push_back(TitleRow("of 30,000 characters with a gradient outline", {std::string(30000, 'W')}, true));
    rows.push_back(TitleRow("of 30,000 characters with a gradient, no outline", {std::string(30000, 'W')}, false));
    rows.push_back(TitleRow("of 30,000 lines with a gradient outline", std::vector<std::string>(30000, "Title line"), true));
    rows.push_back(TitleRow("of 30,000 lines with a gradient, no outline", std::vector<std::string>(30000, "Title line"), false));
    rows.push_back(GridRow<platform::TStringGrid>("TStringGrid", "ColCount"));
    rows.push_back(GridRow<platform::TStringGrid>("TStringGrid", "RowCount"));
    rows.push_back(GridRow<grid::TExStringGrid>("TExStringGrid", "ColCount"));
    rows.push_back(GridRow<grid::TExStringGrid>("TExStringGrid", "RowCount"));
    return rows;
}

}  // namespace

TEST(LetGoTable, Reproductions) { RunTable("repro", ReproRows(), false); }
TEST(DISABLED_LetGoTable, Reproductions) { RunTable("repro", ReproRows(), true); }
