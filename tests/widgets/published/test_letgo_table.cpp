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
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Grids.h"
#include "platform/controls/Menus.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImageList.h"
#include "support/ForkedCase.h"
#include "widgets/chart/ChartOnHost.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartBarSeries.h"
#include "widgets/chart/ChartFunctions.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartPieSeries.h"
#include "widgets/chart/ChartPointSeries.h"
#include "widgets/chart/ChartRegistry.h"
#include "widgets/chart/ChartTitles.h"
#include "widgets/chart/ChartTools.h"
#include "widgets/frame/ExPageControl.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/html/PictureContainer.h"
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

// One case of a table. RunTable runs body in a forked child and takes its string as the verdict;
// expected is text for the printed line and the failure message and is compared with nothing.
// FailingRows and LETGO_ROW look at name without the table's prefix, so two rows of the same name
// in different tables are treated alike.
struct Row {
    std::string name;
    std::string expected;
    std::function<std::string()> body;  // "" when the row holds, else what it saw
    // Seconds the child may take. For the title and text rows this limit is the whole check of
    // cost, since their bodies measure nothing themselves. It is handed to RunForked and has no
    // effect on rows run in this process.
    int timeout = 10;
};

// Rows that fail on the code as it stands; they run under DISABLED_LetGoTable.
const std::set<std::string>& FailingRows()
{
    // Names go in exactly as the row builders spell them, without the table's prefix. While the
    // set is empty, each row belongs to LetGoTable, and the DISABLED_LetGoTable tests just print
    // that they have no rows.
    static const std::set<std::string> rows = {
    };
    return rows;
}

// Runs the rows of one table: those that should hold (known false) or those known to fail.
void RunTable(const std::string& table, const std::vector<Row>& rows, bool knownFailing)
{
    // LETGO_ROW=text runs only the rows whose name holds the text; with LETGO_IN_PROCESS=1
    // they run in this process, for a debugger.
    const char* only = std::getenv("LETGO_ROW");
    // The variable counts as set whatever its value, so LETGO_IN_PROCESS=0 turns this on too.
    const bool inProcess = std::getenv("LETGO_IN_PROCESS") != nullptr;
    // Counts the rows given to a child, so that a table with nothing to run says so at the end
    // instead of passing in silence.
    int ran = 0;
    for (const Row& r : rows) {
        // A plain substring search in the row's name: "RowCount" picks the RowCount rows of both
        // grids. The table's name is not part of what is searched.
        if (only && r.name.find(only) == std::string::npos) continue;
        // Rows are split between the two test suites here: a row runs when its place in
        // FailingRows agrees with knownFailing. A row asked for by LETGO_ROW skips the split and
        // runs in whichever suite was started.
        if (!only && (FailingRows().count(r.name) != 0) != knownFailing) continue;
        if (inProcess) {
            // There is no child here, so a crash stops at the faulting line under the debugger,
            // and the row's time limit does not apply. The result is printed and the loop goes on.
            const std::string said = r.body();
            std::printf("[row] %s/%s | %s | %s | %s\n", table.c_str(), r.name.c_str(), r.expected.c_str(),
                        said.empty() ? "passed" : said.c_str(), said.empty() ? "pass" : "FAIL");
            continue;
        }
        ++ran;
        // The steady clock does not jump when the system time is changed. The time printed
        // includes starting the child and waiting for its end, so it is a little more than the
        // body took.
        const auto start = std::chrono::steady_clock::now();
        const testsupport::ForkedResult got = testsupport::RunForked(r.body, r.timeout);
        const long long ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        std::printf("[row] %s/%s | %s | %s (%lld ms) | %s\n", table.c_str(), r.name.c_str(), r.expected.c_str(),
                    got.Describe().c_str(), ms, got.ok() ? "pass" : "FAIL");
        // Output still buffered here would be copied into the next forked child and could be
        // printed a second time from there. Flushing also keeps the line in place before what the
        // next child prints.
        std::fflush(stdout);
        // An expectation, not an assertion: the rows after a failed one still run, so one run
        // shows the state of the whole table.
        EXPECT_TRUE(got.ok()) << table << "/" << r.name << ": expected " << r.expected << "; " << got.Describe();
    }
    if (ran == 0) std::printf("[row] %s: no rows in this run\n", table.c_str());
}

// Gives a pointer as a bare address, so that what a holder names can be compared with something
// already freed. The rows keep such addresses for comparison alone; what was there is not read
// again.
const void* Addr(const void* p) { return p; }

// ---------------------------------------------------------------- scenes

std::unique_ptr<TForm> NewForm(const std::string& name)
{
    // Needed before the first form is made. The scenes below get it through NewForm; rows that
    // build a component without a form call EnsurePlatform themselves.
    platform::EnsurePlatform();
    // The form has no owner and belongs to the caller's unique_ptr. Components made with the form
    // as owner go with it, which several rows use to free a target by letting its form go out of
    // scope.
    auto f = std::make_unique<TForm>(nullptr);
    f->SetName(name);
    f->SetBounds(0, 0, 640, 480);
    return f;
}

// The chart is owned by the form and also placed on it. The caller gets a plain pointer: a row may
// delete the chart early, or leave it to go with the form.
TChart* AddChart(TForm& f, const std::string& name, int top = 0)
{
    auto* c = new TChart(&f);
    c->SetName(name);
    c->SetParent(&f);
    c->SetBounds(0, top, 400, 220);
    c->SetBufferedDisplay(false);
    c->SetView3D(false);
    return c;
}

// The series belongs to owner, while chart is just where it is drawn, and the two may differ. With
// a null chart the series stays without one. With an empty name the caller has to name it before
// looking it up or writing a form that refers to it.
template <class S>
S* AddSeries(TComponent* owner, TChart* chart, const std::string& name)
{
    auto* s = new S(owner);
    if (!name.empty()) s->SetName(name);
    if (chart) s->SetParentChart(chart);
    // Six points with uneven values, so that there is a shape to draw: i from 0 to 5 gives 2, 4,
    // 6, 3, 5, 2.
    for (int i = 0; i < 6; ++i) s->AddXY(i, 2 + (i * 7) % 5);
    s->OwnData = true;
    return s;
}

// A chart with no form: a host window holds it.
using ChartHost = charttest::ChartOnHost;

// Draws into a bitmap of its own, 400 by 300 whatever the chart's bounds are. The form need not be
// shown, and the picture is thrown away: what counts is that drawing reaches the references the
// chart, its series and its tools hold.
void Paint(TChart& c)
{
    platform::TBitmap bmp(400, 300);
    c.Draw(bmp.Canvas(), {0, 0, 400, 300});
}

// Goes through the control's own painting with the controls on it, unlike Paint, which draws one
// chart on a given canvas. The picture is dropped; the rows care whether painting survives.
void PaintWhole(platform::TWinControl* c) { (void)platform::PaintToBitmap(c); }

// The component's stream as bytes in a string, zero bytes included, so that two writings can be
// compared with == and a new stream can be opened on them.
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
    // The first writing is the reference. Nothing is compared with the live component itself, so a
    // setting that is not written does not show here. The classes in the stream must be
    // registered, which is why some rows call RegisterInChild beforehand.
    const std::string first = Written(c);
    platform::TMemoryStream m(first);
    std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
    if (!back) return "read back nothing";
    const std::string second = Written(*back);
    // For looking into a difference by hand: with LETGO_DUMP naming a directory, both streams are
    // saved there, and just when they differ. The row's result is the same with or without it.
    if (const char* dir = std::getenv("LETGO_DUMP"); dir && second != first) {
        platform::TMemoryStream(first).SaveToFile(std::string(dir) + "/first.bin");
        platform::TMemoryStream(second).SaveToFile(std::string(dir) + "/second.bin");
    }
    if (second != first) {
        // Index of the first byte that differs. When one stream is the beginning of the other, the
        // loop stops at the shorter one's length, and that is the place named.
        std::size_t at = 0;
        while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
        // The readable text about the first difference, in each.
        auto around = [at](const std::string& b) {
            // Up to 24 bytes before the difference and 24 from it on, with unprintable bytes as
            // dots. A difference at 100 shows bytes 76 to 123; one at 10 shows 0 to 33. The test
            // on 24 keeps the unsigned subtraction from wrapping round, and the bound on b.size()
            // covers the shorter stream.
            std::string t;
            for (std::size_t i = at > 24 ? at - 24 : 0; i < b.size() && i < at + 24; ++i)
                t += (b[i] >= 32 && b[i] < 127) ? b[i] : '.';
            return t;
        };
        // The message gives both lengths and the same stretch of each stream. Component and
        // setting names are readable in it, which often tells at once which setting did not come
        // back.
        return "written again differs (" + std::to_string(first.size()) + " and " + std::to_string(second.size()) +
               " bytes; at " + std::to_string(at) + ": \"" + around(first) + "\" then \"" + around(second) + "\")";
    }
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
                // The series has no owner and is held here, because it has to outlive the first
                // chart. It must be out of that chart before the chart goes, since a chart frees
                // the series still on it.
                std::unique_ptr<TChartSeries> s(kind == "line" ? static_cast<TChartSeries*>(new TLineSeries(nullptr))
                                                                : new TAreaSeries(nullptr));
                for (int i = 0; i < 5; ++i) s->AddXY(i, 1 + i % 3);
                s->Marks().SetVisible(true);
                // Declared outside the block so that the chart's address is still at hand after
                // the chart is gone.
                const void* gone = nullptr;
                {
                    // The block ends the first chart's life. The paint inside it comes before the
                    // series is taken out, so that whatever marks make while being drawn exists
                    // and points to this chart.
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
                    // Here the series goes first and the chart stays. The paint after it shows
                    // that the chart no longer reaches for the series.
                    s.reset();  // freed while in the other chart
                    Paint(*other.chart);
                }
                return "";
            }};
}

// A pie with no chart and its other slice's legend used in one way.
Row PieLegendRow(const std::string& way, std::function<void(TChartLegend&)> use)
{
    // The points add up to 4.1, so "c" with 0.1 is about 2.4 percent and falls under the limit of
    // 10, while "b" with 1 is about 24 percent and stays. The pie is never given a chart; use gets
    // the legend in that state, and coming back without a crash is the whole check.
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

// Three readings of a pie that has no chart at any time: as a new component, into a pie already
// made, and from a pie with nothing set but its name. The first also uses the legend of the pie
// just read, as reading must leave it usable without a chart.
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
                // Asking for the legend and giving it a style puts legend settings into the
                // stream, so that reading back has to set them on a pie with no chart.
                s.OtherSlice().Legend().SetCheckBoxesStyle(cbsRadio);
                const std::string bytes = Written(s);
                {
                    platform::TMemoryStream m(bytes);
                    std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
                    if (!back) return "read back nothing";
                    auto* pie = dynamic_cast<TPieSeries*>(back.get());
                    if (!pie) return "read back no pie";
                    // The style is changed and worked out on the copy, whose legend was built by
                    // reading and not by calls such as those above.
                    pie->OtherSlice().Legend().SetCheckBoxesStyle(cbsCheck);
                    pie->OtherSlice().Legend().CalcLegendStyle();
                }
                {
                    // A second stream on the same bytes, so that reading starts from the beginning
                    // again. The component read is the local pie itself, so the returned pointer
                    // is not taken over: a unique_ptr on it would free an object on the stack.
                    TPieSeries into(nullptr);
                    platform::TMemoryStream m(bytes);
                    m.ReadComponent(&into);
                    if (Written(into) != bytes) return "read into a new pie, written again differs";
                }
                {
                    // The smallest stream of a pie, made by the program itself.
                    TPieSeries bare(nullptr);
                    // A name and nothing else is set, so neither the points nor the legend are
                    // touched before writing.
                    bare.SetName("Pie2");
                    platform::TMemoryStream m(Written(bare));
                    std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
                    if (!back) return "bare pie read back nothing";
                }
                return "";
            }};
}

// Two outcomes are accepted when a form is offered a control of another form: an exception with a
// reason, or a call that leaves the active control as it was. In both cases form A must still
// write, read back and show once the edit is freed.
Row ForeignActiveControlRow()
{
    return {"form A given form B's edit as active control, edit freed, A written and shown",
            "refused or not taken; A never names the edit; no crash",
            []() -> std::string {
                auto a = NewForm("FormA");
                auto b = NewForm("FormB");
                // Form A gets an edit of its own, so it has a control that could rightly be active
                // when it is shown at the end.
                auto* own = new platform::TEdit(a.get());
                own->SetName("OwnEdit");
                own->SetParent(a.get());
                auto* e = new platform::TEdit(b.get());
                e->SetName("Edit1");
                e->SetParent(b.get());
                // Taken while the edit is alive. The same address serves for the test before the
                // delete and the one after it.
                const void* gone = e;
                std::string refusal;
                try {
                    a->SetActiveControl(e);
                } catch (const std::exception& x) {
                    // A refusal must say why, so an empty message fails the row. The reason is
                    // printed as a note and flushed at once, because the child may still crash
                    // further on.
                    refusal = x.what();
                    if (refusal.empty()) return "refused without a reason";
                    std::printf("[note] SetActiveControl refused a control of another form: %s\n", refusal.c_str());
                    std::fflush(stdout);
                }
                // Tested before the edit is freed, so that a reference wrongly taken is reported
                // as such and does not turn up later as a crash.
                if (Addr(a->ActiveControl()) == gone) return "A took a control of another form as its active control";
                delete e;
                if (Addr(a->ActiveControl()) == gone) return "A names the freed edit";
                // Writing comes before showing: an active control that should not be there would
                // appear in the stream as a name that cannot be found again on reading.
                if (std::string why = RoundTrip(*a); !why.empty()) return "A: " + why;
                a->Show();
                PaintWhole(a.get());
                a->Hide();
                return "";
            }};
}

// A form with a memo whose markers draw from an image list on the form.
struct MemoScene {
    // The form is declared first and so is made first; the constructor then makes the memo and the
    // image list with the form as owner. The two plain pointers do not own anything: a row that
    // deletes one of them must not use that pointer for more than its address.
    std::unique_ptr<TForm> form = NewForm("Form1");
    memo::TExMemo* memo = nullptr;
    platform::TImageList* images = nullptr;
    MemoScene()
    {
        memo = new memo::TExMemo(form.get());
        memo->SetName("Memo1");
        memo->SetParent(form.get());
        memo->SetBounds(0, 0, 300, 200);
        // Five lines, so that the markers added below fall within the text.
        for (int i = 0; i < 5; ++i) memo->Lines()->Add("line " + std::to_string(i));
        images = new platform::TImageList(form.get());
        images->SetName("Images1");
        images->SetSize(16, 16);
        // The local bitmap is a filled square of the list's image size, added to the list so that
        // the markers have a picture to draw.
        platform::TBitmap bmp(16, 16);
        bmp.Canvas()->Brush().SetColor(platform::TColor(0x3366CC));
        bmp.Canvas()->FillRect(platform::Rect(0, 0, 16, 16));
        images->Add(&bmp);
        memo->MarkerList()->SetMarkerImageList(images);
        memo->AddMarker(1, 0);
        memo->AddMarker(3, 0);
    }
};

// The memo is painted once with the list alive and once after it is freed. The second paint still
// has two markers but no list to draw them from, and the form is then written without a name for
// the list.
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

// Sets a very large title with a gradient and paints it once. The body does not measure time: a
// paint that takes too long is ended by the row's limit. That limit is read from
// LETGO_TITLE_SECONDS when the table is built, in seconds, and is 10 without it.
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
    // The value is the largest a 32-bit signed integer holds. A grid that took it would have to
    // keep something for each column or row, or overflow when adding to it, so the setter has to
    // throw and leave the size alone. The class name passed in just labels the row; G decides what
    // is tested.
    return {cls + " " + prop + " 2147483647",
            "refused with a reason; the old size kept",
            [prop]() -> std::string {
                platform::EnsurePlatform();
                G grid(nullptr);
                // Two different sizes other than the one asked for, so that the last check can
                // tell a kept size from one that was reset, clamped or put in the wrong dimension.
                grid.SetColCount(7);
                grid.SetRowCount(9);
                // Through the published setter where the class publishes the size, else its own.
                const platform::TPropertyList list = platform::PublishedOf(grid);
                // Points into list, so list has to live as long as p is used. It is null when the
                // class does not publish the size, and then the plain setter below is called.
                const platform::TPropInfo* p = list.Find(prop);
                std::string reason;
                try {
                    if (p && p->SetOrd) p->SetOrd(2147483647);
                    else if (prop == "ColCount") grid.SetColCount(2147483647);
                    else grid.SetRowCount(2147483647);
                } catch (const std::exception& x) {
                    // An empty reason afterwards means that nothing was thrown or that the
                    // exception said nothing. Both count as not refused.
                    reason = x.what();
                }
                if (reason.empty()) return "not refused (ColCount " + std::to_string(grid.ColCount()) + ", RowCount " +
                                           std::to_string(grid.RowCount()) + ")";
                // Both dimensions are checked whichever one was set: a refusal that comes after
                // part of the change would show here, for example as 7 by 0.
                if (grid.ColCount() != 7 || grid.RowCount() != 9)
                    return "refused (" + reason + ") but the size changed to " + std::to_string(grid.ColCount()) + " x " +
                           std::to_string(grid.RowCount());
                return "";
            }};
}


// The memo's helper components are not in the class registry; the child registers them
// for itself so that a form holding them reads back.
template <class T>
void RegisterInChild(const std::string& name)
{
    // FindClass throws for a name it does not know, and that is the test used. A name already
    // registered is left alone, so the call can be repeated. Rows run in children of their own, so
    // what is registered here is not seen by the parent or by other rows.
    try {
        (void)platform::FindClass(name);
    } catch (const std::exception&) {
        // The function registered here makes a T for the owner given. Reading a stream needs it to
        // turn the class name back into an object.
        platform::RegisterClass(name, [](TComponent* owner) -> TComponent* { return new T(owner); });
    }
}

// ---------------------------------------------------------------- references that let go

// After a target is freed: every chart of the form painted, the form painted whole, written,
// read back and written again.
std::string Afterwards(TForm& f)
{
    // The charts are drawn one by one as well as with the form, each on a canvas of its own. This
    // comes after a row's own check of names, so that a reference kept too long is told in words
    // before a paint can crash on it.
    for (int i = 0; i < f.ComponentCount(); ++i)
        if (auto* c = dynamic_cast<TChart*>(f.Components(i))) Paint(*c);
    PaintWhole(&f);
    return RoundTrip(f);
}

// Form1 with Chart1 and Chart2, each with a line series owned by the form (Series1 on
// Chart1, Series2 on Chart2).
struct ChartScene {
    // Members are made in this order: the form, the charts on it, then the series on the charts.
    // Changing it would use a form or chart not yet made. Charts and series are owned by the form,
    // but deleting a chart also frees the series on it, even though the form owns them.
    std::unique_ptr<TForm> form = NewForm("Form1");
    TChart* c1 = AddChart(*form, "Chart1", 0);
    TChart* c2 = AddChart(*form, "Chart2", 240);
    TLineSeries* s1 = AddSeries<TLineSeries>(form.get(), c1, "Series1");
    TLineSeries* s2 = AddSeries<TLineSeries>(form.get(), c2, "Series2");
    ChartScene()
    {
        // One paint of each chart before a row starts, so that parts made while drawing exist and
        // hold their references when the row frees something.
        Paint(*c1);
        Paint(*c2);
    }
};

// A row over a chart scene: set makes the reference, free frees the target, and holds
// answers whether the holder still names the freed address.
Row ChartRefRow(const std::string& name, std::function<const void*(ChartScene&)> setAndFree,
                std::function<std::string(ChartScene&, const void*)> check)
{
    // The two functions are copied into the body, as the row runs after the function that built it
    // has returned. setAndFree gives back the address of what it freed, and check gets it for
    // comparison.
    return {name, "the holder lets go; paint, write and read back hold", [setAndFree, check]() -> std::string {
                // The scene is made inside the body and so in the child. Building the table makes
                // no form or chart in the parent.
                ChartScene sc;
                const void* gone = setAndFree(sc);
                // Names are checked before anything is painted, while the holder is just as the
                // free left it. A paint might change what it holds, or crash and hide which
                // reference was kept.
                if (std::string why = check(sc, gone); !why.empty()) return why;
                return Afterwards(*sc.form);
            }};
}

// Compares the addresses in the list without following them, so it can be asked even when the list
// still holds something freed.
bool Names(const TCustomSeriesList& l, const void* gone)
{
    for (int i = 0; i < l.Count(); ++i)
        if (Addr(l.Get(i)) == gone) return true;
    return false;
}

// The same question for a series' data sources, which hold components in general and are walked
// directly.
bool Names(const TDataSourcesList& l, const void* gone)
{
    for (const TComponent* c : l)
        if (Addr(c) == gone) return true;
    return false;
}

// The marks and every part of them have the given chart as parent (a stand-in may be absent).
std::string MarksOn(TChartSeries& s, const void* want, const void* gone)
{
    // The Has tests come first because asking for a callout, a symbol or an item makes one when
    // there is none, and a part made just now would say nothing about the old ones. An absent part
    // is entered with the wanted chart and so passes.
    TSeriesMarks& m = s.Marks();
    const std::vector<std::pair<std::string, const void*>> parts = {
        {"marks", m.Parent()},
        {"callout", m.HasCallout() ? Addr(m.Callout().Parent()) : want},
        {"symbol", m.HasSymbol() ? Addr(m.Symbol().Parent()) : want},
        {"item 0", m.Items.Has(0) ? Addr(m.Items.Get(0)->Parent()) : want},
        {"stand-in", m.StandInCallout() ? Addr(m.StandInCallout()->Parent()) : want},
    };
    for (const auto& [what, parent] : parts) {
        // The freed chart is tested first, to give the more telling message. want may be null, for
        // a series out of any chart. Where gone is null, as NoChartSeriesRow passes it, a part
        // left without a parent fails at this first test.
        if (parent == gone) return "the marks' " + what + " names the freed chart";
        if (parent != want) return "the marks' " + what + " is not on its series' chart";
    }
    return "";
}

// Makes the marks' callout, symbol and item 0 exist by setting something on each, so that MarksOn
// has real parts to look at. Marks with a callout of their own are the counterpart of the "Bare"
// series further down, which leaves the callout out.
void DressMarks(TChartSeries& s)
{
    s.Marks().SetVisible(true);
    s.Marks().Callout().SetLength(12);
    s.Marks().Symbol().SetVisible(true);
    s.Marks().Items.Get(0)->Text = "first";
    s.Marks().Items.Get(0)->HasText = true;
}

// Builds the rows for what charts, series, axes, groups, functions and legends hold of each other.
// Most pairs come in two forms, with the target in the holder's own chart and in the other one,
// because a target in the same chart may be let go by the chart, while one elsewhere has to tell
// the holder itself.
std::vector<Row> ChartRefRows()
{
    std::vector<Row> rows;
    // The legend's series, in its own chart and in another.
    for (bool other : {false, true})
        rows.push_back(ChartRefRow(
            std::string("legend series of ") + (other ? "another" : "the same") + " chart, series freed",
            [other](ChartScene& sc) -> const void* {
                // s1 sits on the legend's own chart and s2 on the other. The pointer returned
                // after the delete serves as an address to compare and is not followed.
                TChartSeries* target = other ? static_cast<TChartSeries*>(sc.s2) : sc.s1;
                sc.c1->Legend().SetSeries(target);
                Paint(*sc.c1);
                delete target;
                return target;
            },
            [](ChartScene& sc, const void* gone) -> std::string {
                return Addr(sc.c1->Legend().Series()) == gone ? "the legend names the freed series" : "";
            }));
    rows.push_back(ChartRefRow(
        "legend series of another chart, that chart freed with a series it owns",
        [](ChartScene& sc) -> const void* {
            // This series is owned by the chart and not by the form, so deleting the chart frees
            // it as an owned component and as a series on it at once. It must be freed one time,
            // and Chart1's legend must hear of it.
            auto* own = AddSeries<TLineSeries>(sc.c2, sc.c2, "Series3");
            sc.c1->Legend().SetSeries(own);
            Paint(*sc.c1);
            const void* gone = own;
            delete sc.c2;
            return gone;
        },
        [](ChartScene& sc, const void* gone) -> std::string {
            if (Addr(sc.c1->Legend().Series()) == gone) return "the legend names the freed series";
            // Series2 is owned by the form but was on the freed chart, so it must have gone too;
            // if the form still finds it, the chart left it behind.
            return sc.form->FindComponent("Series2") ? "Series2 outlived the chart it was on" : "";
        }));
    rows.push_back(ChartRefRow(
        "legend series of another chart, the legend's chart freed first, then the series",
        [](ChartScene& sc) -> const void* {
            // The holder goes before its target. When the series is freed afterwards, it must not
            // try to tell a legend that no longer exists. There is no holder left to ask, so the
            // check looks at Series1, which was on the freed chart.
            sc.c1->Legend().SetSeries(sc.s2);
            Paint(*sc.c1);
            const void* gone = sc.c1;
            delete sc.c1;
            delete sc.s2;
            return gone;
        },
        [](ChartScene& sc, const void*) -> std::string {
            return sc.form->FindComponent("Series1") ? "Series1 outlived the chart it was on" : "";
        }));
    // Custom axes.
    rows.push_back(ChartRefRow(
        "series' custom vertical axis deleted",
        [](ChartScene& sc) -> const void* {
            // The first custom axis of the chart, so it is the one Delete(0) removes below.
            TChartAxis* a = sc.c1->CustomAxes().Add();
            sc.s1->SetCustomVertAxis(a);
            // Naming the custom axis is not enough: the series also has to be told to use it. Then
            // both the reference and the axis it draws on lead to the deleted one, and the check
            // asks for each.
            sc.s1->SetVertAxis(aCustomVertAxis);
            Paint(*sc.c1);
            sc.c1->CustomAxes().Delete(0);
            return a;
        },
        [](ChartScene& sc, const void* gone) -> std::string {
            if (Addr(sc.s1->CustomVertAxis()) == gone) return "the series names the deleted axis";
            return Addr(sc.s1->ActiveVertAxis()) == gone ? "the series draws on the deleted axis" : "";
        }));
    rows.push_back(ChartRefRow(
        "series' custom horizontal axis of another chart, that chart freed",
        [](ChartScene& sc) -> const void* {
            // The axis belongs to Chart2 while the series on Chart1 uses it. Freeing Chart2 frees
            // its axes, and Chart1, which stays, must have heard of it before its next paint.
            TChartAxis* a = sc.c2->CustomAxes().Add();
            sc.s1->SetCustomHorizAxis(a);
            sc.s1->SetHorizAxis(aCustomHorizAxis);
            Paint(*sc.c1);
            delete sc.c2;
            return a;
        },
        [](ChartScene& sc, const void* gone) -> std::string {
            return Addr(sc.s1->CustomHorizAxis()) == gone ? "the series names the freed axis" : "";
        }));
    rows.push_back(ChartRefRow(
        "axis' master axis deleted",
        [](ChartScene& sc) -> const void* {
            // The master is added first and has index 0, the follower index 1. After Delete(0) the
            // follower moves up to 0, which is why the check asks for Get(0).
            TChartAxis* master = sc.c1->CustomAxes().Add();
            TChartAxis* follower = sc.c1->CustomAxes().Add();
            follower->SetMasterAxis(master);
            Paint(*sc.c1);
            sc.c1->CustomAxes().Delete(0);
            return master;
        },
        [](ChartScene& sc, const void* gone) -> std::string {
            return Addr(sc.c1->CustomAxes().Get(0)->MasterAxis()) == gone ? "the axis names its deleted master" : "";
        }));
    rows.push_back(ChartRefRow(
        "axis' master axis of another chart, that chart freed",
        [](ChartScene& sc) -> const void* {
            // The two axes are in different charts here, so the follower is the one custom axis of
            // Chart1 and has index 0 from the start.
            TChartAxis* master = sc.c2->CustomAxes().Add();
            TChartAxis* follower = sc.c1->CustomAxes().Add();
            follower->SetMasterAxis(master);
            Paint(*sc.c1);
            delete sc.c2;
            return master;
        },
        [](ChartScene& sc, const void* gone) -> std::string {
            return Addr(sc.c1->CustomAxes().Get(0)->MasterAxis()) == gone ? "the axis names its freed master" : "";
        }));
    // Series groups.
    for (bool other : {false, true})
        rows.push_back(ChartRefRow(
            std::string("group member of ") + (other ? "another" : "the same") + " chart freed",
            [other](ChartScene& sc) -> const void* {
                // The group holds the series in a list beside the chart's own. Taking the series
                // out of its chart when it is freed does not by itself clear this list, hence the
                // check on the group.
                TSeriesGroup& g = sc.c1->SeriesGroups().Add();
                g.Name = "Group1";
                TChartSeries* target = other ? static_cast<TChartSeries*>(sc.s2) : sc.s1;
                g.Add(target);
                delete target;
                return target;
            },
            [](ChartScene& sc, const void* gone) -> std::string {
                return Names(sc.c1->SeriesGroups().Items(0).Series(), gone) ? "the group names the freed series" : "";
            }));
    // Data sources and functions.
    for (bool other : {false, true})
        rows.push_back(ChartRefRow(
            std::string("data source series of ") + (other ? "another" : "the same") + " chart freed",
            [other](ChartScene& sc) -> const void* {
                // A third series that is fed from the target through a moving function of period
                // 2. Painting once works the function out from the source, so the holder has both
                // the reference and values drawn from it before the source goes.
                auto* fed = AddSeries<TLineSeries>(sc.form.get(), sc.c1, "Fed");
                auto* fn = new TChartMovingFunction(sc.form.get());
                fn->SetName("Fn1");
                fed->SetFunction(fn);
                fn->SetPeriod(2);
                TChartSeries* source = other ? static_cast<TChartSeries*>(sc.s2) : sc.s1;
                fed->SetDataSource(source);
                Paint(*sc.c1);
                delete source;
                return source;
            },
            [](ChartScene& sc, const void* gone) -> std::string {
                // The fed series is not a member of the scene, so all the form's components are
                // looked through. This also catches a series other than "Fed" that still names the
                // source.
                for (int i = 0; i < sc.form->ComponentCount(); ++i)
                    if (auto* s = dynamic_cast<TChartSeries*>(sc.form->Components(i)); s && Names(s->DataSources(), gone))
                        return s->Name() + " names the freed data source";
                return "";
            }));
    rows.push_back(ChartRefRow(
        "series' function freed",
        [](ChartScene& sc) -> const void* {
            // The function is freed while the series keeps its data source, so the paint that
            // follows has a source but nothing to work it out with.
            auto* fn = new TChartMovingFunction(sc.form.get());
            fn->SetName("Fn1");
            sc.s2->SetFunction(fn);
            sc.s2->SetDataSource(sc.s1);
            Paint(*sc.c2);
            delete fn;
            return fn;
        },
        [](ChartScene& sc, const void* gone) -> std::string {
            return Addr(sc.s2->SeriesFunction()) == gone ? "the series names the freed function" : "";
        }));
    rows.push_back(ChartRefRow(
        "function's series freed",
        [](ChartScene& sc) -> const void* {
            // The other way round: the series goes and its function, owned by the form, may stay.
            auto* fn = new TChartMovingFunction(sc.form.get());
            fn->SetName("Fn1");
            sc.s2->SetFunction(fn);
            sc.s2->SetDataSource(sc.s1);
            Paint(*sc.c2);
            const void* gone = sc.s2;
            delete sc.s2;
            return gone;
        },
        [](ChartScene& sc, const void* gone) -> std::string {
            // A function that went with its series passes as well, as the loop then finds none.
            // One that is still there must not have the freed series as its parent.
            for (int i = 0; i < sc.form->ComponentCount(); ++i)
                if (auto* f = dynamic_cast<TChartFunction*>(sc.form->Components(i)); f && Addr(f->GetParentComponent()) == gone)
                    return "the function names its freed series";
            return "";
        }));
    // A series' chart, and the parts made on the fly that follow it.
    // A chart freed destroys the series on it; what other charts held of them lets go.
    rows.push_back(ChartRefRow(
        "chart freed with its series, which another chart's legend, group and data source named",
        [](ChartScene& sc) -> const void* {
            // One series is held by three things of another chart: the legend, a group and a data
            // source. Freeing its chart frees it in turn, so the target is never deleted by name
            // here.
            DressMarks(*sc.s1);
            sc.c2->Legend().SetSeries(sc.s1);
            TSeriesGroup& g = sc.c2->SeriesGroups().Add();
            g.Name = "Group1";
            g.Add(sc.s1);
            auto* fn = new TChartMovingFunction(sc.form.get());
            fn->SetName("Fn1");
            sc.s2->SetFunction(fn);
            sc.s2->SetDataSource(sc.s1);
            Paint(*sc.c1);
            Paint(*sc.c2);
            const void* gone = sc.s1;
            delete sc.c1;
            return gone;
        },
        [](ChartScene& sc, const void* gone) -> std::string {
            if (sc.form->FindComponent("Series1")) return "Series1 outlived the chart it was on";
            if (Addr(sc.c2->Legend().Series()) == gone) return "Chart2's legend names the freed series";
            if (Names(sc.c2->SeriesGroups().Items(0).Series(), gone)) return "Chart2's group names the freed series";
            if (Names(sc.s2->DataSources(), gone)) return "Series2 names the freed data source";
            return "";
        }));
    // Ways 0 and 1 take both series out, so they are in no chart when Chart1 is freed; way 2 moves
    // them to Chart2. In each case they must be out of Chart1 first, or they would be freed with
    // it.
    for (int way = 0; way < 3; ++way) {
        static const char* const ways[] = {"RemoveAllSeries", "SetParentChart(nullptr)", "moved to another chart"};
        rows.push_back(ChartRefRow(
            std::string("marks' parts (callout, symbol, item, stand-in) after ") + ways[way] + ", chart freed",
            [way](ChartScene& sc) -> const void* {
                DressMarks(*sc.s1);
                auto* bare = AddSeries<TAreaSeries>(sc.form.get(), sc.c1, "Bare");
                bare->Marks().SetVisible(true);  // drawn with the stand-in callout
                Paint(*sc.c1);
                if (way == 0) sc.c1->RemoveAllSeries();
                else if (way == 1) {
                    sc.s1->SetParentChart(nullptr);
                    bare->SetParentChart(nullptr);
                } else {
                    sc.s1->SetParentChart(sc.c2);
                    bare->SetParentChart(sc.c2);
                }
                const void* gone = sc.c1;
                delete sc.c1;
                return gone;
            },
            [way](ChartScene& sc, const void* gone) -> std::string {
                auto* bare = dynamic_cast<TChartSeries*>(sc.form->FindComponent("Bare"));
                if (!bare) return "no Bare series";
                // After a move the parts must already be on Chart2; otherwise they must be on no
                // chart at all.
                const void* want = way == 2 ? Addr(sc.c2) : nullptr;
                for (TChartSeries* s : {static_cast<TChartSeries*>(sc.s1), bare})
                    if (std::string why = MarksOn(*s, want, gone); !why.empty()) return s->Name() + ": " + why;
                // Series that were left without a chart join Chart2 now, so that all three ways
                // end alike: drawn in Chart2, with their marks' parts checked a second time.
                if (way != 2) {
                    sc.s1->SetParentChart(sc.c2);
                    bare->SetParentChart(sc.c2);
                }
                Paint(*sc.c2);
                for (TChartSeries* s : {static_cast<TChartSeries*>(sc.s1), bare})
                    if (std::string why = MarksOn(*s, sc.c2, gone); !why.empty()) return s->Name() + " in Chart2: " + why;
                return "";
            }));
    }
    for (bool moved : {false, true})
        rows.push_back(ChartRefRow(
            std::string("pie's other slice legend after the pie ") + (moved ? "moved to another chart" : "left its chart") +
                ", chart freed",
            [moved](ChartScene& sc) -> const void* {
                // The points add up to 5.2, so "b" with 0.2 is about 3.8 percent, under the limit
                // of 10. That gives the pie an other slice, and its legend is made visible so that
                // the paint draws it on Chart1.
                auto* pie = new TPieSeries(sc.form.get());
                pie->SetName("Pie1");
                pie->SetParentChart(sc.c1);
                pie->Add(5, "a");
                pie->Add(0.2, "b");
                pie->OwnData = true;
                pie->OtherSlice().Style = poBelowPercent;
                pie->OtherSlice().Value = 10;
                pie->OtherSlice().Legend().SetVisible(true);
                Paint(*sc.c1);
                pie->SetParentChart(moved ? sc.c2 : nullptr);
                const void* gone = sc.c1;
                delete sc.c1;
                return gone;
            },
            [moved](ChartScene& sc, const void* gone) -> std::string {
                auto* pie = dynamic_cast<TPieSeries*>(sc.form->FindComponent("Pie1"));
                if (!pie) return "no pie";
                // The legend belongs to the pie, not to the chart, so it is still there after the
                // chart is freed. Its parent has to follow the pie's chart, null included.
                TChartLegend& l = pie->OtherSlice().Legend();
                if (Addr(l.Parent()) == gone) return "the other slice legend names the freed chart";
                if (l.Parent() != (moved ? sc.c2 : nullptr)) return "the other slice legend is not on its pie's chart";
                // The legend is put to use before the pie goes into a chart, as working out its
                // style and text may ask the parent for something. In the case without a chart
                // there is none to ask.
                l.SetCheckBoxes(true);
                l.CalcLegendStyle();
                (void)l.FormattedLegend(0);
                if (!moved) pie->SetParentChart(sc.c2);
                Paint(*sc.c2);
                return l.Parent() == sc.c2 ? "" : "the other slice legend did not follow its pie into Chart2";
            }));
    rows.push_back(ChartRefRow(
        "pie's other slice assigned from another pie's, that pie freed",
        [](ChartScene& sc) -> const void* {
            // Two pies of the same make in two charts. PieA takes over the slice and legend
            // settings of PieB, but must not take over PieB itself as its legend's series, since
            // PieB is freed next.
            auto* a = new TPieSeries(sc.form.get());
            a->SetName("PieA");
            a->SetParentChart(sc.c1);
            auto* b = new TPieSeries(sc.form.get());
            b->SetName("PieB");
            b->SetParentChart(sc.c2);
            for (TPieSeries* p : {a, b}) {
                p->Add(5, "a");
                p->Add(0.2, "b");
                p->OwnData = true;
                p->OtherSlice().Style = poBelowPercent;
                p->OtherSlice().Value = 10;
            }
            b->OtherSlice().Legend().SetVisible(true);
            Paint(*sc.c2);
            a->OtherSlice().Assign(b->OtherSlice());
            a->OtherSlice().Legend().Assign(b->OtherSlice().Legend());
            Paint(*sc.c1);
            delete b;
            return b;
        },
        [](ChartScene& sc, const void* gone) -> std::string {
            auto* a = dynamic_cast<TPieSeries*>(sc.form->FindComponent("PieA"));
            if (!a) return "no PieA";
            if (Addr(a->OtherSlice().Legend().Series()) == gone) return "PieA's other slice legend names the freed pie";
            return "";
        }));
    // Pairs of how the pie is dressed and what is beside it, as indexes into the two name arrays:
    // {3, 2} is the pie that was drawn in a chart with a series and taken out again. The bindings
    // are copied in the lambda's capture list, because a structured binding cannot be captured by
    // its plain name here.
    for (const auto& [dress, withChart] : std::vector<std::pair<int, int>>{{0, 0}, {3, 2}, {4, 2}}) {
        static const char* const dressed[] = {"", ", points grouped", ", points grouped, legend visible",
                                              ", points grouped, legend visible, drawn in the chart and taken out",
                                              ", then the pie put in that chart"};
        static const char* const beside[] = {"", " beside a chart", " beside a chart with a series"};
        rows.push_back({std::string("pie with no chart on a form") + beside[withChart] +
                            ", other slice legend in radio style" + dressed[dress] + ", written and read back",
                        "the pie read back is as active as the one written; the same bytes again",
                        [withChart = withChart, dress = dress]() -> std::string {
                            auto f = NewForm("Form1");
                            TChart* c = nullptr;
                            if (withChart) {
                                c = AddChart(*f, "Chart1");
                                if (withChart == 2) AddSeries<TLineSeries>(f.get(), c, "Series1");
                            }
                            auto* pie = new TPieSeries(f.get());
                            pie->SetName("Pie1");
                            pie->Add(5, "a");
                            pie->Add(0.2, "b");
                            pie->OwnData = true;
                            // Radio style lets one series be active among several, so setting it
                            // may switch series on and off. The row watches that the pie itself is
                            // not switched off by it, neither here nor when it is read back.
                            pie->OtherSlice().Legend().SetCheckBoxesStyle(cbsRadio);
                            // The pie joins a chart that already has Series1 after the style was
                            // set, so the choice between the two is not made at the moment the
                            // style is given.
                            if (dress == 4) pie->SetParentChart(c);  // beside the chart's own series
                            if (dress >= 1 && dress <= 3) {
                                pie->OtherSlice().Style = poBelowPercent;
                                pie->OtherSlice().Value = 10;
                            }
                            if (dress == 2 || dress == 3) pie->OtherSlice().Legend().SetVisible(true);
                            // Put in, painted and taken out, so that the legend has been on a
                            // chart and drawn there before the pie is written without one.
                            if (dress == 3) {
                                pie->SetParentChart(c);
                                Paint(*c);
                                pie->SetParentChart(nullptr);
                            }
                            if (!pie->Active()) return "setting radio style deactivated the pie";
                            // The first reading looks at the pie's state on a copy of the whole
                            // form. RoundTrip then writes and reads again for the comparison of
                            // bytes, which by itself could not tell active from inactive if both
                            // streams agreed on the wrong one.
                            platform::TMemoryStream m(Written(*f));
                            std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
                            auto* read = back ? dynamic_cast<TPieSeries*>(back->FindComponent("Pie1")) : nullptr;
                            if (!read) return "no pie read back";
                            if (!read->Active()) return "the pie read back is not active";
                            return RoundTrip(*f);
                        }});
    }
    return rows;
}


// A row over a memo scene: setAndFree makes the reference and frees the target; check
// answers what the holder still names. Then the form is painted, written and read back.
Row MemoRefRow(const std::string& name, std::function<const void*(MemoScene&)> setAndFree,
               std::function<std::string(MemoScene&, const void*)> check)
{
    // The same plan as ChartRefRow, with a memo. The helper classes are registered first, in the
    // child, because the form is read back at the end and may hold one of them.
    return {name, "the holder lets go; paint, write and read back hold", [setAndFree, check]() -> std::string {
                RegisterInChild<memo::TExMemoSource>("TExMemoSource");
                RegisterInChild<memo::TExMemoCapitalChecker>("TExMemoCapitalChecker");
                RegisterInChild<memo::TExMemoAction>("TExMemoAction");
                MemoScene sc;
                // Painted before the reference is made, so that the memo has already drawn its
                // text and markers from its first image list.
                PaintWhole(sc.memo);
                const void* gone = setAndFree(sc);
                if (std::string why = check(sc, gone); !why.empty()) return why;
                PaintWhole(sc.form.get());
                return RoundTrip(*sc.form);
            }};
}

// Returned as the base class, the type the memo, the source and the styler list all take. The
// owner frees it, or the row does.
memo::TExCustomMemoStyler* NewStyler(TComponent* owner, const std::string& name)
{
    auto* st = new memo::TExHTMLMemoStyler(owner);
    st->SetName(name);
    return st;
}

// A form with an edit on it, given to the form as its active control.
struct FormScene {
    // The constructor makes no control active; that is left to the row. Edit1 is owned by the form
    // but sits on the panel, so it goes when the panel is freed. Edit2 sits straight on the form,
    // below the panel, and stays in that case.
    std::unique_ptr<TForm> form = NewForm("Form1");
    platform::TPanel* panel = nullptr;
    platform::TEdit* edit = nullptr;
    platform::TEdit* other = nullptr;
    FormScene()
    {
        panel = new platform::TPanel(form.get());
        panel->SetName("Panel1");
        panel->SetParent(form.get());
        panel->SetBounds(0, 0, 300, 100);
        edit = new platform::TEdit(form.get());
        edit->SetName("Edit1");
        edit->SetParent(panel);
        other = new platform::TEdit(form.get());
        other->SetName("Edit2");
        other->SetParent(form.get());
        other->SetBounds(0, 120, 100, 24);
    }
};

// The form is written before it is shown, because showing may choose a new active control and so
// hide one that was kept.
Row FormRefRow(const std::string& name, std::function<const void*(FormScene&)> setAndFree)
{
    return {name, "the form names no freed control; written, read back and shown", [setAndFree]() -> std::string {
                FormScene sc;
                const void* gone = setAndFree(sc);
                if (Addr(sc.form->ActiveControl()) == gone) return "the form names the freed control as its active control";
                if (std::string why = RoundTrip(*sc.form); !why.empty()) return why;
                sc.form->Show();
                PaintWhole(sc.form.get());
                sc.form->Hide();
                return "";
            }};
}

std::vector<Row> MemoFormRefRows()
{
    std::vector<Row> rows;
    rows.push_back(MemoRefRow(
        "memo markers' image list of another form, that form freed",
        [](MemoScene& sc) -> const void* {
            auto other = NewForm("Form2");
            auto* il = new platform::TImageList(other.get());
            il->SetName("Images2");
            il->SetSize(16, 16);
            // A blank picture is enough: the markers need an image at index 0 to draw, and its
            // content is not looked at.
            platform::TBitmap bmp(16, 16);
            il->Add(&bmp);
            sc.memo->MarkerList()->SetMarkerImageList(il);
            PaintWhole(sc.memo);
            return il;  // other is freed here, with its image list
        },
        [](MemoScene& sc, const void* gone) -> std::string {
            return Addr(sc.memo->MarkerList()->MarkerImageList()) == gone ? "the marker list names the freed image list" : "";
        }));
    // The holder goes first: the inner block frees the memo and its form, and the list lives on.
    // Freeing it afterwards must not reach back to the memo. Nothing is left to ask for names, so
    // the row is written out without MemoRefRow.
    rows.push_back({"memo freed before its markers' image list of another form", "no crash when the list goes later",
                    []() -> std::string {
                        auto other = NewForm("Form2");
                        auto* il = new platform::TImageList(other.get());
                        il->SetName("Images2");
                        {
                            MemoScene sc;
                            sc.memo->MarkerList()->SetMarkerImageList(il);
                            PaintWhole(sc.memo);
                        }
                        delete il;
                        return "";
                    }});
    // What the memo holds, freed: attach makes and attaches it, named answers what the memo
    // holds of its kind now.
    struct Held {
        // How to attach one kind of helper to the memo and how to ask the memo what it holds of
        // that kind. One loop below makes a row from each, so a new kind needs just another entry
        // in the list.
        std::string name;
        std::function<TComponent*(MemoScene&)> attach;
        std::function<const void*(memo::TExCustomMemo&)> named;
    };
    const std::vector<Held> held = {
        {"styler",
         [](MemoScene& sc) -> TComponent* {
             auto* st = NewStyler(sc.form.get(), "Held1");
             sc.memo->SetMemoStyler(st);
             return st;
         },
         [](memo::TExCustomMemo& m) -> const void* { return m.SyntaxStyles(); }},
        {"source",
         [](MemoScene& sc) -> TComponent* {
             auto* src = new memo::TExMemoSource(sc.form.get());
             src->SetName("Held1");
             sc.memo->SetMemoSource(src);
             return src;
         },
         [](memo::TExCustomMemo& m) -> const void* { return m.MemoSource(); }},
        {"checker",
         [](MemoScene& sc) -> TComponent* {
             auto* chk = new memo::TExMemoCapitalChecker(sc.form.get());
             chk->SetName("Held1");
             sc.memo->SetMemoChecker(chk);
             return chk;
         },
         [](memo::TExCustomMemo& m) -> const void* { return m.MemoChecker(); }},
    };
    // The functions are copied into the lambdas. h refers to an entry of held, a local list that
    // is gone by the time the rows run.
    for (const Held& h : held)
        rows.push_back(MemoRefRow(
            "memo " + h.name + " freed",
            [attach = h.attach](MemoScene& sc) -> const void* {
                TComponent* target = attach(sc);
                PaintWhole(sc.memo);
                delete target;
                return target;
            },
            [name = h.name, named = h.named](MemoScene& sc, const void* gone) -> std::string {
                return named(*sc.memo) == gone ? "the memo names the freed " + name : "";
            }));
    rows.push_back(MemoRefRow(
        "memo styler of another form, that form freed",
        [](MemoScene& sc) -> const void* {
            // Form2 is a local of this function. The address is returned, then the form and its
            // styler are freed as the function ends, so the row gets an address already dead.
            auto other = NewForm("Form2");
            auto* st = NewStyler(other.get(), "Styler2");
            sc.memo->SetMemoStyler(st);
            PaintWhole(sc.memo);
            return st;  // other is freed here, with its styler
        },
        [](MemoScene& sc, const void* gone) -> std::string {
            return Addr(sc.memo->SyntaxStyles()) == gone ? "the memo names the freed styler" : "";
        }));
    rows.push_back(MemoRefRow(
        "styler list: a styler beside the memo freed",
        [](MemoScene& sc) -> const void* {
            // The styler goes in through the list's own container and not through a setter. It has
            // to leave the list when freed all the same. The delete follows at once, with no paint
            // between.
            auto* st = NewStyler(sc.form.get(), "Styler1");
            sc.memo->StylerList()->Stylers().push_back(st);
            delete st;
            return st;
        },
        [](MemoScene& sc, const void* gone) -> std::string {
            for (const auto* st : sc.memo->StylerList()->Stylers())
                if (Addr(st) == gone) return "the styler list names the freed styler";
            return "";
        }));
    rows.push_back(MemoRefRow(
        "memo source's styler freed while the source is attached",
        [](MemoScene& sc) -> const void* {
            // The styler reaches the memo through the source and is not set on the memo. Two
            // holders may therefore name it, the source directly and the memo as its current
            // styles, and the check asks both.
            auto* src = new memo::TExMemoSource(sc.form.get());
            src->SetName("Source1");
            auto* st = NewStyler(sc.form.get(), "Styler1");
            src->SetSyntaxStyler(st);
            sc.memo->SetMemoSource(src);
            PaintWhole(sc.memo);
            delete st;
            return st;
        },
        [](MemoScene& sc, const void* gone) -> std::string {
            if (Addr(sc.memo->MemoSource()->SyntaxStyler()) == gone) return "the source names the freed styler";
            return Addr(sc.memo->SyntaxStyles()) == gone ? "the memo names the freed styler" : "";
        }));
    // The memo freed: what its helpers held of it lets go. Each helper is made by attach and
    // answers what memo it names by heldBy.
    struct Helper {
        // The opposite direction to Held: here the memo is freed and the helper stays. attach has
        // to name its helper "Helper1", as that is how the check finds it again.
        std::string name;
        std::function<void(MemoScene&)> attach;
        std::function<const void*(TComponent&)> heldBy;
    };
    const std::vector<Helper> helpers = {
        {"a source attached",
         [](MemoScene& sc) {
             auto* src = new memo::TExMemoSource(sc.form.get());
             src->SetName("Helper1");
             sc.memo->SetMemoSource(src);
         },
         [](TComponent& c) -> const void* { return dynamic_cast<memo::TExMemoSource&>(c).Memo(); }},
        {"a checker",
         [](MemoScene& sc) {
             auto* chk = new memo::TExMemoCapitalChecker(sc.form.get());
             chk->SetName("Helper1");
             sc.memo->SetMemoChecker(chk);
         },
         [](TComponent& c) -> const void* { return dynamic_cast<memo::TExMemoChecker&>(c).Memo(); }},
        {"an action on it",
         [](MemoScene& sc) {
             auto* act = new memo::TExMemoAction(sc.form.get());
             act->SetName("Helper1");
             act->SetControl(sc.memo);
         },
         [](TComponent& c) -> const void* { return dynamic_cast<memo::TExMemoAction&>(c).Control(); }},
        {"a styler (its element styles)",
         [](MemoScene& sc) { sc.memo->SetMemoStyler(NewStyler(sc.form.get(), "Helper1")); },
         [](TComponent& c) -> const void* {
             auto& st = dynamic_cast<memo::TExCustomMemoStyler&>(c);
             // The memo named is read before the styles are touched. Adding a style and updating
             // then show that the styler works with its memo gone, when a change would otherwise
             // be passed on to it.
             const void* named = st.AllStyles().Memo();
             st.AllStyles().Add();
             st.AllStyles().Update();
             return named;
         }},
    };
    for (const Helper& h : helpers)
        rows.push_back(MemoRefRow(
            "memo freed while it has " + h.name,
            [attach = h.attach](MemoScene& sc) -> const void* {
                attach(sc);
                PaintWhole(sc.memo);
                const void* gone = sc.memo;
                delete sc.memo;
                // The form still owns the other components, so the scene goes on without a memo
                // until the check puts in a new one.
                sc.memo = nullptr;
                return gone;
            },
            [heldBy = h.heldBy](MemoScene& sc, const void* gone) -> std::string {
                TComponent* helper = sc.form->FindComponent("Helper1");
                if (!helper) return "the helper went with the memo";
                // Asked before the new memo is made: memory just freed may be handed out again,
                // and a memo at the old address would make the comparison meaningless.
                if (heldBy(*helper) == gone) return "the helper names the freed memo";
                sc.memo = new memo::TExMemo(sc.form.get());  // a memo for the paints that follow
                sc.memo->SetName("Memo2");
                sc.memo->SetParent(sc.form.get());
                return "";
            }));
    // The form's active control.
    rows.push_back(FormRefRow("active control freed", [](FormScene& sc) -> const void* {
        // The plainest case: the active control sits on the form itself and is deleted directly.
        sc.form->SetActiveControl(sc.other);
        delete sc.other;
        return sc.other;
    }));
    rows.push_back(FormRefRow("active control's parent panel freed", [](FormScene& sc) -> const void* {
        // The edit is not deleted by name. It goes as a child of the panel, so the form has to
        // hear of it from two levels down.
        sc.form->SetActiveControl(sc.edit);
        delete sc.panel;
        return sc.edit;
    }));
    rows.push_back(FormRefRow("active control owned by another form, that form freed", [](FormScene& sc) -> const void* {
        // Owner and parent are two different forms here: the edit is on Form1 and may be active
        // there, but Form2 frees it. Form1 must let go although it is not the owner.
        auto owner = NewForm("Form2");
        auto* e = new platform::TEdit(owner.get());
        e->SetName("Edit3");
        e->SetParent(sc.form.get());
        sc.form->SetActiveControl(e);
        return e;  // owner is freed here, with the edit
    }));
    rows.push_back(FormRefRow("active control moved to another form, then freed", [](FormScene& sc) -> const void* {
        auto b = NewForm("Form2");
        // The control leaves the form alive, so the form must let go at the move and not wait for
        // the free. This function returns an address and has no message to give back, hence the
        // exception for that failure.
        sc.form->SetActiveControl(sc.other);
        sc.other->SetParent(b.get());
        if (sc.form->ActiveControl() == sc.other) throw std::runtime_error("the form keeps a control that left it");
        delete sc.other;
        return sc.other;
    }));
    return rows;
}


// ---------------------------------------------------------------- parts without their chart

using SeriesMaker = std::function<TChartSeries*()>;

// make gives a new series with no owner and no chart. Whoever calls it has to free the series or
// hand it to a chart, which then does.
struct SeriesKind {
    std::string name;
    SeriesMaker make;
};

std::vector<SeriesKind> SeriesKinds()
{
    return {{"line", [] { return static_cast<TChartSeries*>(new TLineSeries(nullptr)); }},
            {"horizontal line", [] { return static_cast<TChartSeries*>(new THorizLineSeries(nullptr)); }},
            {"area", [] { return static_cast<TChartSeries*>(new TAreaSeries(nullptr)); }},
            {"point", [] { return static_cast<TChartSeries*>(new TPointSeries(nullptr)); }},
            {"bar", [] { return static_cast<TChartSeries*>(new TBarSeries(nullptr)); }},
            {"pie", [] { return static_cast<TChartSeries*>(new TPieSeries(nullptr)); }}};
}

// One way to use a series that is in no chart. The series given has six points and visible marks.
struct NoChartUse {
    std::string name;
    std::function<void(TChartSeries&)> use;
};

// The uses cover what might ask a chart for something: measuring text, drawing, hit testing, and
// changing parts that would tell their chart to repaint. None checks a result; a crash is the
// failure here, and the drawing in NoChartSeriesRow shows that the series is still whole.
std::vector<NoChartUse> NoChartUses()
{
    return {
        {"marks measured", [](TChartSeries& s) {
             (void)s.MaxMarkWidth();
             (void)s.Marks().TextWidth(0);
         }},
        {"marks drawn", [](TChartSeries& s) { s.DrawMarks(); }},
        {"marks and series clicked", [](TChartSeries& s) {
             (void)s.Marks().Clicked(5, 5);
             (void)s.Clicked(5, 5);
         }},
        {"marks' callout, symbol and items made, set and cleared", [](TChartSeries& s) {
             // Parts are made by asking for them, changed, and then dropped again, down to setting
             // callout and symbol to null. The series goes into a chart after that with none of
             // them left over.
             s.Marks().Callout().SetLength(20);
             s.Marks().Symbol().SetVisible(true);
             s.Marks().Items.Get(2)->Text = "two";
             s.Marks().Items.Get(2)->HasText = true;
             s.Marks().SetAngle(90);
             s.Marks().ResetPositions();
             s.Marks().Items.Clear();
             s.Marks().Clear();
             s.Marks().SetCallout(nullptr);
             s.Marks().SetSymbol(nullptr);
         }},
        {"assigned from a drawn series of a chart", [](TChartSeries& s) {
             // The chart and the series copied from are freed when this function ends. Anything
             // the copy took over by pointer, such as a mark part's parent, would be dead when the
             // series is drawn later.
             ChartHost h;
             TChartSeries* drawn = nullptr;
             // A pie copies from a pie, so that its own settings are copied too. The other kinds
             // copy from a line.
             if (dynamic_cast<TPieSeries*>(&s)) drawn = AddSeries<TPieSeries>(h.chart, h.chart, "Drawn");
             else drawn = AddSeries<TLineSeries>(h.chart, h.chart, "Drawn");
             DressMarks(*drawn);
             Paint(*h.chart);
             s.Assign(*drawn);
         }},
        {"legend symbol painted on a canvas", [](TChartSeries& s) {
             platform::TBitmap bmp(40, 20);
             PaintSeriesLegend(s, bmp.Canvas(), {0, 0, 40, 20});
         }},
        {"points deleted and cleared", [](TChartSeries& s) {
             // Deletes from the front, then clears the rest, and ends with a single null point.
             // The series that goes into the chart afterwards thus has a point but no value to
             // draw.
             s.Delete(0);
             s.Delete(0, 2);
             s.Clear();
             s.AddNull();
         }},
    };
}

// Uses a series while it has no chart, then puts it into one and draws it. The kind and the use
// are copied into the body, as the loop that made the row is over when it runs.
Row NoChartSeriesRow(const SeriesKind& k, const NoChartUse& u)
{
    return {k.name + " series with no chart: " + u.name, "works or does nothing; then draws in a chart",
            [k, u]() -> std::string {
                platform::EnsurePlatform();
                std::unique_ptr<TChartSeries> s(k.make());
                s->SetName("Series1");
                // The values are 1, 4, 3, 2, 1, 4 with labels p0 to p5, so the marks have texts to
                // measure.
                for (int i = 0; i < 6; ++i) s->AddXY(i, 1 + (i * 3) % 4, "p" + std::to_string(i));
                s->Marks().SetVisible(true);
                u.use(*s);
                // A use must not attach the series to a chart on the side, or the rest of the row
                // would no longer test what it says.
                if (s->ParentChart()) return "the series found a chart";
                ChartHost h;
                // The unique_ptr gives the series up before the chart gets it, since two owners
                // would free it twice. The host is declared after the series and is still alive
                // for the check of the marks below.
                TChartSeries* in = s.release();  // the chart frees the series on it
                h.chart->AddSeries(in);
                Paint(*h.chart);
                return MarksOn(*in, h.chart, nullptr);
            }};
}

// The pie's other slice legend with no chart, used in one way.
std::vector<Row> NoChartLegendRows()
{
    // Uses of the legend of a pie that has no chart. Each gets the pie as well, as some need it as
    // the legend's series or to replace the legend.
    const std::vector<std::pair<std::string, std::function<void(TPieSeries&, TChartLegend&)>>> uses = {
        {"drawn", [](TPieSeries&, TChartLegend& l) { l.DrawLegend(); }},
        {"asked whether it should draw", [](TPieSeries&, TChartLegend& l) { (void)l.ShouldDraw(); }},
        {"clicked, with radio check boxes", [](TPieSeries&, TChartLegend& l) {
             // With radio check boxes a click switches series on and off in a group, which a
             // legend normally finds through its chart. Here there is none to look through.
             l.SetCheckBoxes(true);
             l.SetCheckBoxesStyle(cbsRadio);
             (void)l.Clicked(5, 5);
             (void)l.DoMouseDown(0);
             (void)l.DoMouseDown(1);
         }},
        {"clicked, with check boxes", [](TPieSeries&, TChartLegend& l) {
             l.SetCheckBoxes(true);
             (void)l.DoMouseDown(0);
         }},
        {"measured", [](TPieSeries&, TChartLegend& l) {
             (void)l.FirstItemTop();
             (void)l.CalcItemHeight();
             (void)l.GetLegendSeries();
         }},
        {"each style formatted", [](TPieSeries& s, TChartLegend& l) {
             // For each style the working out comes before the formatting, as with the automatic
             // style the first decides what the second shows. Index 5 lies beyond the pie's three
             // points, so it asks for text that is not there.
             for (TLegendStyle st : {lsAuto, lsSeries, lsValues, lsLastValues}) {
                 l.SetLegendStyle(st);
                 l.CalcLegendStyle();
                 (void)l.FormattedLegend(0);
                 (void)l.FormattedLegend(5);
                 (void)l.FormattedValue(&s, 0);
             }
         }},
        {"given its series and another by name", [](TPieSeries& s, TChartLegend& l) {
             l.SetSeries(&s);
             l.SetSeriesName("");
             l.SetSeries(nullptr);
         }},
        {"assigned from a chart's legend", [](TPieSeries&, TChartLegend& l) {
             // The legend copied from goes with its chart when this function ends, before the pie
             // is drawn in another chart.
             ChartHost h;
             h.chart->Legend().SetCheckBoxes(true);
             h.chart->Legend().SetCheckBoxesStyle(cbsRadio);
             l.Assign(h.chart->Legend());
         }},
        {"first value and symbol set", [](TPieSeries&, TChartLegend& l) {
             l.SetFirstValue(1);
             l.Symbol().SetVisible(false);
             l.PrepareSymbolPen();
         }},
        {"replaced and freed through the other slice", [](TPieSeries& s, TChartLegend&) {
             // The slice is given a chart's legend, then none, and is then asked for one again. It
             // must have a legend to give each time, and none of it may depend on the chart, which
             // is freed when this function ends.
             ChartHost h;
             s.OtherSlice().SetLegend(&h.chart->Legend());
             s.OtherSlice().SetLegend(nullptr);
             (void)s.OtherSlice().Legend();
         }},
    };
    std::vector<Row> rows;
    for (const auto& [way, use] : uses)
        rows.push_back({"pie's other slice legend with no chart " + way, "works or does nothing; then draws in a chart",
                        [use = use]() -> std::string {
                            platform::EnsurePlatform();
                            auto s = std::make_unique<TPieSeries>(nullptr);
                            s->SetName("Pie1");
                            s->Add(5, "a");
                            s->Add(3, "b");
                            s->Add(0.1, "c");
                            s->OtherSlice().Style = poBelowPercent;
                            s->OtherSlice().Value = 10;
                            // The legend is passed straight on and no reference to it is kept,
                            // because a use may replace it. Further down it is asked for again
                            // through the pie.
                            use(*s, s->OtherSlice().Legend());
                            ChartHost h;
                            TPieSeries* in = s.release();  // the chart frees the series on it
                            h.chart->AddSeries(in);
                            in->OtherSlice().Legend().SetVisible(true);
                            Paint(*h.chart);
                            if (in->OtherSlice().Legend().Parent() != h.chart) return "the legend did not follow its pie into a chart";
                            return "";
                        }});
    return rows;
}

std::vector<Row> NoChartRows()
{
    std::vector<Row> rows;
    // Six kinds by seven uses give 42 rows, and the ten legend uses below make it 52. A new kind
    // or use multiplies, and each row is a process of its own.
    for (const SeriesKind& k : SeriesKinds())
        for (const NoChartUse& u : NoChartUses()) rows.push_back(NoChartSeriesRow(k, u));
    for (Row& r : NoChartLegendRows()) rows.push_back(std::move(r));
    return rows;
}


// Tools of the simplest kinds: one on a series, one on an axis.
class TLetGoSeriesTool : public TChartCustomToolSeries {
public:
    using TChartCustomToolSeries::TChartCustomToolSeries;
};

// Adds nothing to its base but a class name of its own, under which NewTool can register it so
// that a form with such a tool reads back.
class TLetGoAxisTool : public TChartCustomToolAxis {
public:
    using TChartCustomToolAxis::TChartCustomToolAxis;
};

template <class T>
T* NewTool(ChartScene& sc, TChart* on, const std::string& name)
{
    // The class name registered is chosen by the component's name: "SeriesTool1" stands for the
    // series tool and any other name for the axis tool. T and name therefore have to agree, or the
    // stream would be read back as the wrong class. A null chart is allowed and leaves the tool
    // without one.
    RegisterInChild<T>(name == "SeriesTool1" ? "TLetGoSeriesTool" : "TLetGoAxisTool");
    auto* t = new T(sc.form.get());
    t->SetName(name);
    t->SetParentChart(on);
    return t;
}

std::vector<Row> ToolRefRows()
{
    std::vector<Row> rows;
    // The tool is on Chart1 in both cases. With s2 as target the series is in a chart the tool
    // does not belong to, so Chart1 has no part in telling it.
    for (bool other : {false, true})
        rows.push_back(ChartRefRow(
            std::string("series tool's series of ") + (other ? "another" : "the same") + " chart freed",
            [other](ChartScene& sc) -> const void* {
                auto* t = NewTool<TLetGoSeriesTool>(sc, sc.c1, "SeriesTool1");
                TChartSeries* target = other ? static_cast<TChartSeries*>(sc.s2) : sc.s1;
                t->SetSeries(target);
                Paint(*sc.c1);
                delete target;
                return target;
            },
            [](ChartScene& sc, const void* gone) -> std::string {
                auto* t = dynamic_cast<TLetGoSeriesTool*>(sc.form->FindComponent("SeriesTool1"));
                if (!t) return "no tool";
                return Addr(t->Series()) == gone ? "the tool names the freed series" : "";
            }));
    rows.push_back(ChartRefRow(
        "series tool with no chart given a series of a chart, the series freed",
        [](ChartScene& sc) -> const void* {
            // No chart stands between the tool and the series, so the series must tell the tool
            // itself when it goes.
            auto* t = NewTool<TLetGoSeriesTool>(sc, nullptr, "SeriesTool1");
            t->SetSeries(sc.s2);
            Paint(*sc.c2);
            delete sc.s2;
            return sc.s2;
        },
        [](ChartScene& sc, const void* gone) -> std::string {
            auto* t = dynamic_cast<TLetGoSeriesTool*>(sc.form->FindComponent("SeriesTool1"));
            if (!t) return "no tool";
            return Addr(t->Series()) == gone ? "the tool names the freed series" : "";
        }));
    rows.push_back(ChartRefRow(
        "axis tool with no chart given a chart's bottom axis, that chart freed",
        [](ChartScene& sc) -> const void* {
            auto* t = NewTool<TLetGoAxisTool>(sc, nullptr, "AxisTool1");
            t->SetAxis(&sc.c2->BottomAxis());
            Paint(*sc.c2);
            // The address is taken while the chart is alive, as the axis can be reached only
            // through it. The bottom axis is part of the chart and is freed with it.
            const void* gone = &sc.c2->BottomAxis();
            delete sc.c2;
            return gone;
        },
        [](ChartScene& sc, const void* gone) -> std::string {
            auto* t = dynamic_cast<TLetGoAxisTool*>(sc.form->FindComponent("AxisTool1"));
            // A tool given an axis may join that axis' chart and then be freed with it, which is
            // accepted. If it is still there it must name neither the axis nor the chart.
            if (!t) return "";  // went with the chart it joined
            if (Addr(t->Axis()) == gone) return "the tool names the freed axis";
            if (Addr(t->ParentChart()) == Addr(sc.c2)) return "the tool names the freed chart";
            return "";
        }));
    rows.push_back(ChartRefRow(
        "axis tool's custom axis deleted",
        [](ChartScene& sc) -> const void* {
            // Just the axis goes and the chart stays, so the tool must still be found here, unlike
            // in the two rows where its chart is freed.
            auto* t = NewTool<TLetGoAxisTool>(sc, sc.c1, "AxisTool1");
            TChartAxis* a = sc.c1->CustomAxes().Add();
            t->SetAxis(a);
            Paint(*sc.c1);
            sc.c1->CustomAxes().Delete(0);
            return a;
        },
        [](ChartScene& sc, const void* gone) -> std::string {
            auto* t = dynamic_cast<TLetGoAxisTool*>(sc.form->FindComponent("AxisTool1"));
            if (!t) return "no tool";
            return Addr(t->Axis()) == gone ? "the tool names the deleted axis" : "";
        }));
    rows.push_back(ChartRefRow(
        "axis tool on a custom axis of its chart, that chart freed",
        [](ChartScene& sc) -> const void* {
            auto* t = NewTool<TLetGoAxisTool>(sc, sc.c2, "AxisTool1");
            TChartAxis* a = sc.c2->CustomAxes().Add();
            t->SetAxis(a);
            Paint(*sc.c2);
            delete sc.c2;
            return a;
        },
        [](ChartScene& sc, const void* gone) -> std::string {
            // The tool may have gone with its chart. If it has stayed, it must name no axis and no
            // chart, and is then put on Chart1 so that the paints that follow draw it there
            // without an axis.
            auto* t = dynamic_cast<TLetGoAxisTool*>(sc.form->FindComponent("AxisTool1"));
            if (t && Addr(t->Axis()) == gone) return "the tool names the freed axis";
            if (t && t->ParentChart()) return "the tool names a chart after its chart was freed";
            if (t) t->SetParentChart(sc.c1);
            return "";
        }));
    return rows;
}


// ---------------------------------------------------------------- text that costs what shows

// A font with a visible gradient, drawn as an outline or not.
void Gradient(TChartFont& f, bool outline)
{
    // A gradient text is drawn differently from plain text, and as an outline differently again.
    // These are the ways whose cost could grow with the length of the text instead of with what
    // fits the picture.
    f.Gradient()->SetVisible(true);
    f.Gradient()->SetOutline(outline);
}

// dress puts the long text in one place of the chart and gives its font the gradient. The chart
// has one series of six points, which the mark and legend item rows get with GetSeries(0). The
// default limit of 10 seconds is what the row is judged by.
Row TextRow(const std::string& where, bool outline, std::function<void(TChart&, bool)> dress)
{
    return {where + (outline ? ", gradient outline" : ", gradient, no outline"),
            "painted within the row's time limit; no crash", [dress, outline]() -> std::string {
                ChartHost h;
                AddSeries<TLineSeries>(h.chart, h.chart, "Series1");
                dress(*h.chart, outline);
                Paint(*h.chart);
                return "";
            }};
}

std::vector<Row> TextRows()
{
    // Built once in the parent and copied into the rows, so making them costs the child nothing.
    // 30,000 lines of 14 characters are 420,000 characters, of which a picture 300 pixels high can
    // show very few.
    const std::vector<std::string> manyLines(30000, "Some text line");
    const std::string longLine(300000, 'W');
    std::vector<Row> rows;
    rows.push_back(TextRow("title of 300,000 characters", true, [longLine](TChart& c, bool o) {
        c.Title().SetText({longLine});
        Gradient(c.Title().Font(), o);
    }));
    // The three titles differ just in the function that gives them, so the list holds pointers to
    // member functions, called as (c.*which)() on the chart the row has made.
    const std::vector<std::pair<std::string, TChartTitle& (TChart::*)()>> titles = {
        {"sub-title", &TChart::SubTitle}, {"foot", &TChart::Foot}, {"sub-foot", &TChart::SubFoot}};
    for (const auto& [name, which] : titles)
        rows.push_back(TextRow(name + " of 30,000 lines", true, [manyLines, which = which](TChart& c, bool o) {
            (c.*which)().SetText(manyLines);
            Gradient((c.*which)().Font(), o);
        }));
    rows.push_back(TextRow("legend title of 30,000 lines", true, [manyLines](TChart& c, bool o) {
        c.Legend().Title().SetText(manyLines);
        c.Legend().Title().SetVisible(true);
        Gradient(c.Legend().Title().Font(), o);
    }));
    rows.push_back(TextRow("legend item of 300,000 characters", true, [longLine](TChart& c, bool o) {
        // A legend that lists series shows their titles, so the long text goes into the series'
        // title and not into the legend.
        c.GetSeries(0)->SetTitle(longLine);
        c.Legend().SetLegendStyle(lsSeries);
        Gradient(c.Legend().Font(), o);
    }));
    rows.push_back(TextRow("left axis title of 300,000 characters", true, [longLine](TChart& c, bool o) {
        c.LeftAxis().Title().SetCaption(longLine);
        Gradient(c.LeftAxis().Title().Font(), o);
    }));
    rows.push_back(TextRow("bottom axis title of 300,000 characters", true, [longLine](TChart& c, bool o) {
        c.BottomAxis().Title().SetCaption(longLine);
        Gradient(c.BottomAxis().Title().Font(), o);
    }));
    // Marks are tried with and without the outline; the main title gets the same pair from
    // TitleRow. The other places here are tried with the outline.
    for (bool outline : {true, false})
        rows.push_back(TextRow("mark of 30,000 lines", outline, [](TChart& c, bool o) {
            TChartSeries* s = c.GetSeries(0);
            s->Marks().SetVisible(true);
            // Built in the child, unlike the texts above: 30,000 times 11 characters, 330,000 in
            // all, a small part of the row's time. It goes to the second of the six points, so the
            // other marks keep their own short texts.
            std::string text;
            for (int i = 0; i < 30000; ++i) text += "Mark line\r\n";
            s->Marks().Items.Get(1)->Text = text;
            s->Marks().Items.Get(1)->HasText = true;
            Gradient(s->Marks().Items.Get(1)->Font(), o);
        }));
    return rows;
}


// ---------------------------------------------------------------- every published reference

// Paths ("Name", "Part.Name") of the published settings of o that name another component.
void ReferencePaths(platform::TPersistent& o, const std::string& prefix, std::vector<std::string>& out, int depth)
{
    // Sub-objects are followed from depth 0 to 3, so the longest path has four names, as in
    // "A.B.C.D". The limit also ends the walk when sub-objects lead back to each other.
    if (depth > 3) return;
    const platform::TPropertyList list = platform::PublishedOf(o);
    for (const platform::TPropInfo& p : list.Items()) {
        // A reference is published in one of two forms: as a component that can be set and read,
        // or as the name of one, marked as a reference. PublishedReferenceRow handles both, so a
        // setting with neither pair is left out.
        if ((p.SetComponent && p.GetComponent) || (p.IsReference && p.SetStr && p.GetStr)) out.push_back(prefix + p.Name);
        else if (p.Kind == platform::tkClass && p.GetObject && !p.GetStrings && !p.GetLines) {
            // A sub-object that is itself a component is not entered, since it is not a part of
            // this holder. String lists are ruled out above for having no such settings to follow.
            if (platform::TPersistent* sub = p.GetObject())
                if (!dynamic_cast<TComponent*>(sub)) ReferencePaths(*sub, prefix + p.Name + ".", out, depth + 1);
        }
    }
}

// The setting at path of o, with the object that holds it kept alive by o.
std::optional<platform::TPropInfo> SettingAt(platform::TPersistent& o, const std::string& path)
{
    // Walks the path name by name. For "Caption.Height" it finds "Caption", steps into that object
    // and is left with "Height", which is looked up after the loop. A name not found, a setting
    // that is no object, or an object that is absent gives no result.
    platform::TPersistent* at = &o;
    std::string rest = path;
    for (std::size_t dot; (dot = rest.find('.')) != std::string::npos; rest = rest.substr(dot + 1)) {
        const platform::TPropertyList list = platform::PublishedOf(*at);
        const platform::TPropInfo* p = list.Find(rest.substr(0, dot));
        if (!p || !p->GetObject) return std::nullopt;
        at = p->GetObject();
        if (!at) return std::nullopt;
    }
    const platform::TPropertyList list = platform::PublishedOf(*at);
    const platform::TPropInfo* p = list.Find(rest);
    if (!p) return std::nullopt;
    // Returned as a copy, because p points into list, which ends here. The functions in the copy
    // still work on the object that holds the setting, so a caller must not use it once that
    // object is freed or replaced.
    return *p;
}

// A holder in place on a form: a control on the form, a series or tool on its chart.
void Place(TComponent* holder, TForm& form, TChart* chart)
{
    // A series or tool goes on the chart, any other control but a form on the form, below the
    // chart, which ends at 220. Components that are none of these stay as made. One that refuses
    // its place is left without it, and the row goes on from there.
    try {
        if (auto* s = dynamic_cast<TChartSeries*>(holder)) s->SetParentChart(chart);
        else if (auto* t = dynamic_cast<TChartCustomTool*>(holder)) t->SetParentChart(chart);
        else if (auto* c = dynamic_cast<platform::TControl*>(holder); c && !dynamic_cast<platform::TCustomForm*>(holder)) {
            c->SetParent(&form);
            c->SetBounds(8, 240, 200, 120);
        }
    } catch (const std::exception&) {
    }
}

// A kind of component to point a reference at. make gives null when the holder cannot have such a
// target. holder may itself be null, as HolderGoesFirst passes it.
struct Target {
    std::string kind;
    std::function<TComponent*(TForm&, TChart*, TComponent* holder)> make;
};

// A component of every registered class, placed on the form, and those only a holder of its
// own can take: a series on the holder chart, an edit inside the holder.
std::vector<Target> Targets()
{
    std::vector<Target> all = {
        {"series on the holder chart", [](TForm& f, TChart*, TComponent* holder) -> TComponent* {
             // Made without a chart: PublishedReferenceRow puts it on the holder after this
             // returns. For a holder that is no chart there is no such target.
             auto* c = dynamic_cast<TCustomAxisPanel*>(holder);
             return c ? AddSeries<TLineSeries>(&f, nullptr, "") : nullptr;
         }},
        {"edit inside the holder", [](TForm& f, TChart*, TComponent* holder) -> TComponent* {
             auto* w = dynamic_cast<platform::TWinControl*>(holder);
             if (!w) return nullptr;
             // Owned by the form but placed in the holder, so it stays findable by name on the
             // form while being a control the holder can accept as its own.
             auto* e = new platform::TEdit(&f);
             e->SetParent(w);
             return e;
         }},
        {"tab sheet of the holder", [](TForm& f, TChart*, TComponent* holder) -> TComponent* {
             auto* pc = dynamic_cast<frame::TExPageControl*>(holder);
             if (!pc) return nullptr;
             auto* sheet = new frame::TExTabSheet(&f);
             sheet->SetExPageControl(pc);
             return sheet;
         }},
        {"picture container", [](TForm& f, TChart*, TComponent*) -> TComponent* { return new html::TPictureContainer(&f); }},
    };
    // The registry is read when the row runs, in the child, so helper classes registered there
    // just before are among the targets too.
    for (const std::string& cls : platform::RegisteredClassNames())
        all.push_back({cls, [cls](TForm& f, TChart* c, TComponent*) -> TComponent* {
                           TComponent* t = platform::FindClass(cls)(&f);
                           Place(t, f, c);
                           return t;
                       }});
    return all;
}

// The same reference from a holder on another form; that form (the holder's owner) is freed
// first, then the target, and the target's form paints, writes and reads back.
std::string HolderGoesFirst(const std::string& cls, const std::string& path, const Target& t, TForm& form, TChart* chart)
{
    // Targets that live on or in the holder cannot outlast it, so freeing the holder first leaves
    // nothing to free second.
    if (t.kind == "series on the holder chart" || t.kind == "edit inside the holder" || t.kind == "tab sheet of the holder")
        return "";  // those go with their holder
    auto other = NewForm("Form2");
    TChart* otherChart = AddChart(*other, "Chart2");
    // Holder and target are on different forms, so that the holder's form can be freed whole while
    // the target's stays. The names end in 2 to keep them apart from those of the row that calls
    // this.
    TComponent* holder = platform::FindClass(cls)(other.get());
    holder->SetName("Holder2");
    Place(holder, *other, otherChart);
    TComponent* target = t.make(form, chart, nullptr);
    if (!target) return "";
    target->SetName("Target2");
    std::optional<platform::TPropInfo> p = SettingAt(*holder, path);
    if (!p) return "no setting";
    // A setter may refuse a component of another form. That is no failure: the order of freeing is
    // then tried without the reference.
    try {
        if (p->SetComponent) p->SetComponent(target);
        else p->SetStr("Target2");  // found by name only among the holder's own
    } catch (const std::exception&) {
    }
    // Painted while the reference is in place, so that whatever the holder makes from its target
    // exists when the holder goes.
    PaintWhole(other.get());
    other.reset();
    // The form is asked by name, as the pointer alone does not tell whether the target is still
    // alive. Freeing it must not reach back to the holder that is already gone.
    if (form.FindComponent("Target2")) delete target;  // else it went with the holder (a chart with its series)
    PaintWhole(&form);
    Paint(*chart);
    return RoundTrip(form);
}

// One published reference of one class: pointed at a component of every target kind the
// setter takes, which is then freed; the holder must let go, and its form paint, write
// and read back.
Row PublishedReferenceRow(const std::string& cls, const std::string& path)
{
    // One holder is kept through all the targets in turn. For each: make it, set it, see whether
    // it was taken, paint, free it, look the setting up again, then paint and write. The reverse
    // order of freeing is tried last by HolderGoesFirst.
    return {cls + "." + path, "lets go of every target it takes; paint, write and read back hold",
            [cls, path]() -> std::string {
                // Has to come before Targets is called below, because that list is drawn from the
                // registry: registered here, these classes are also tried as targets.
                RegisterInChild<memo::TExMemoSource>("TExMemoSource");
                RegisterInChild<memo::TExMemoCapitalChecker>("TExMemoCapitalChecker");
                auto form = NewForm("Form1");
                TChart* chart = AddChart(*form, "Chart1");
                AddSeries<TLineSeries>(form.get(), chart, "Series0");
                TComponent* holder = platform::FindClass(cls)(form.get());
                holder->SetName("Holder");
                Place(holder, *form, chart);
                std::string taken;
                for (const Target& t : Targets()) {
                    TComponent* target = nullptr;
                    try {
                        // Some classes can be made only with an owner of their kind and throw
                        // here. They leave target null and are passed over.
                        target = t.make(*form, chart, holder);
                    } catch (const std::exception&) {
                    }
                    if (!target) continue;
                    // Done here and not in make, where the series is still without a chart. The
                    // casts hold because make returns null for this kind unless the holder is a
                    // chart panel, and what it returns is a series.
                    if (t.kind == "series on the holder chart")
                        static_cast<TChartSeries*>(target)->SetParentChart(static_cast<TCustomAxisPanel*>(holder));
                    // The name comes before the setting: a reference set by name needs a component
                    // of that name on the form. Targets share the name, so the one before must be
                    // gone by now.
                    target->SetName("Target");
                    std::optional<platform::TPropInfo> p = SettingAt(*holder, path);
                    if (!p) return "no setting " + path;
                    try {
                        if (p->SetComponent) p->SetComponent(target);
                        else p->SetStr("Target");
                    } catch (const std::exception&) {
                    }
                    // Whether the reference was taken is read back, not concluded from the absence
                    // of an exception, as a setter may also ignore what it does not accept. A
                    // target not taken is freed, and the next one tried.
                    const bool took = p->GetComponent ? p->GetComponent() == target : p->GetStr() == "Target";
                    if (!took) {
                        delete target;
                        continue;
                    }
                    taken += (taken.empty() ? "" : ", ") + t.kind;
                    PaintWhole(form.get());
                    Paint(*chart);
                    // Found out while the target is alive, since the cast needs the object. It is
                    // used after the delete to tell whether the holder had a right to go too.
                    const bool chartTarget = dynamic_cast<TCustomChart*>(target) != nullptr;
                    delete target;
                    // The holder pointer may be dead now, so the form is asked by name before it
                    // is used. A new holder is made for the remaining targets; the checks on the
                    // old one have nothing left to look at.
                    if (!form->FindComponent("Holder")) {
                        // A chart freed frees the series on it: the holder went with its target.
                        if (!chartTarget) return "the holder went with the freed " + t.kind;
                        holder = platform::FindClass(cls)(form.get());
                        holder->SetName("Holder");
                        Place(holder, *form, chart);
                        continue;
                    }
                    // Looked up afresh: the freeing may have replaced the sub-object that holds
                    // the setting, and the copy taken before would then work on the old one.
                    p = SettingAt(*holder, path);
                    if (!p) return "no setting " + path + " after the " + t.kind + " was freed";
                    if (p->GetComponent && Addr(p->GetComponent()) == Addr(target))
                        return "names the freed " + t.kind;
                    // For a reference kept as a name, the name is what must be gone: no address is
                    // held, but the name would be written into the stream and point to nothing on
                    // reading.
                    if (!p->GetComponent && p->GetStr() == "Target") return "still names the freed " + t.kind + " by name";
                    PaintWhole(form.get());
                    Paint(*chart);
                    if (std::string why = RoundTrip(*form); !why.empty()) return "after the " + t.kind + ": " + why;
                    // Run after the holder has passed with this target, on a second form with a
                    // holder of its own. Form1 stays as it is for the next kind.
                    if (std::string why = HolderGoesFirst(cls, path, t, *form, chart); !why.empty())
                        return "the holder's owner freed first, then the " + t.kind + ": " + why;
                }
                // Tells which kinds were really tried. A setting that took none passes too, and
                // shows as "none" here.
                std::printf("[note] %s.%s took: %s\n", cls.c_str(), path.c_str(), taken.empty() ? "none" : taken.c_str());
                std::fflush(stdout);
                return "";
            }};
}

std::vector<Row> PublishedReferenceRows()
{
    // Needed in the parent as well: the classes are made here to find their settings, before any
    // row has been given a child of its own.
    platform::EnsurePlatform();
    std::vector<Row> rows;
    for (const std::string& cls : platform::RegisteredClassNames()) {
        std::vector<std::string> paths;
        try {
            // A throwaway object of the class, made without an owner. Classes that cannot be made
            // so are left out of the table as holders, though they may still be tried as targets
            // with a form as owner.
            std::unique_ptr<TComponent> c(platform::FindClass(cls)(nullptr));
            if (!c) continue;
            ReferencePaths(*c, "", paths, 0);
        } catch (const std::exception&) {
            continue;
        }
        // One row for each setting, so that a crash on one reference leaves the class's other
        // references to be tested. The path is copied and looked up again in the child.
        for (const std::string& path : paths) rows.push_back(PublishedReferenceRow(cls, path));
    }
    return rows;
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
    // Length is tried in two directions: one line of 30,000 characters runs off the side of the
    // picture, 30,000 short lines run off its bottom. Each is painted with and without the
    // outline.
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

// Each table is entered in two suites with the same rows; the flag tells RunTable which half to
// run. GoogleTest skips tests whose suite name starts with DISABLED_ unless told to run them, so
// rows listed in FailingRows do not fail the normal run. A new table needs both lines.
TEST(LetGoTable, Reproductions) { RunTable("repro", ReproRows(), false); }
TEST(DISABLED_LetGoTable, Reproductions) { RunTable("repro", ReproRows(), true); }

TEST(LetGoTable, ChartReferences) { RunTable("chart-ref", ChartRefRows(), false); }
TEST(DISABLED_LetGoTable, ChartReferences) { RunTable("chart-ref", ChartRefRows(), true); }

TEST(LetGoTable, MemoAndFormReferences) { RunTable("memo-form-ref", MemoFormRefRows(), false); }
TEST(DISABLED_LetGoTable, MemoAndFormReferences) { RunTable("memo-form-ref", MemoFormRefRows(), true); }

TEST(LetGoTable, PartsWithoutChart) { RunTable("no-chart", NoChartRows(), false); }
TEST(DISABLED_LetGoTable, PartsWithoutChart) { RunTable("no-chart", NoChartRows(), true); }

TEST(LetGoTable, ToolReferences) { RunTable("tool-ref", ToolRefRows(), false); }
TEST(DISABLED_LetGoTable, ToolReferences) { RunTable("tool-ref", ToolRefRows(), true); }

TEST(LetGoTable, TextCostsWhatShows) { RunTable("text", TextRows(), false); }
TEST(DISABLED_LetGoTable, TextCostsWhatShows) { RunTable("text", TextRows(), true); }

// This table follows the registry: a newly registered class gets its rows here and becomes a
// target for the other classes without a change to this file.
TEST(LetGoTable, EveryPublishedReference) { RunTable("published-ref", PublishedReferenceRows(), false); }
TEST(DISABLED_LetGoTable, EveryPublishedReference) { RunTable("published-ref", PublishedReferenceRows(), true); }
