// A table of references, each made, drawn once, its target freed (or its holder taken out of
// the chart and the chart freed, in each order), then the holder used: painted, written, read
// back, shown. Each case runs in a forked child with an alarm, so a crash or a hang is one
// failed case. Beside them: a legend of a pie made with no chart, a lone pie's stream, a form
// given another form's control, long titles with a gradient outline, and huge grid sizes.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Streaming.h"
#include "platform/TestRig.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Grids.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImageList.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartFastLine.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartFunctions.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartPen.h"
#include "widgets/chart/ChartPieSeries.h"
#include "widgets/chart/ChartPointSeries.h"
#include "widgets/chart/ChartPointer.h"
#include "widgets/chart/ChartTitles.h"
#include "widgets/memo/ExMemo.h"
#include "widgets/memo/MemoMarkers.h"
#include "widgets/memo/MemoStrings.h"

using namespace chart;
using platform::TBitmap;
using platform::TComponent;
using platform::TMemoryStream;

namespace {

// ---------------------------------------------------------------- the forked run

// Runs body in a child process with an alarm; answers what the body answered, or how the
// child ended when it did not answer.
std::string InChild(const std::function<std::string()>& body, unsigned seconds = 10)
{
    // The child's answer travels through this pipe. Empty output, an exception text, a signal name
    // and a timeout all come back as plain strings, so the caller needs one comparison with the
    // expected text to judge a case.
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    // Empties the stdio buffers before the fork. Otherwise the child would start with a copy of
    // text still waiting in the parent, and could print it a second time as soon as its own copy
    // of the buffer filled up.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return "no fork";
    if (pid == 0) {
        close(fds[0]);
        // A handler or an ignored state for SIGALRM would be inherited over the fork. With the
        // default action the alarm kills the child, and the parent can then tell a hang from a
        // crash by the signal number.
        std::signal(SIGALRM, SIG_DFL);
        alarm(seconds);
        std::string r;
        try {
            // Stands inside the try, so a platform that fails to start in the child is answered as
            // an exception text like a failure of the body itself.
            platform::EnsurePlatform();
            r = body();
        } catch (const std::exception& x) {
            r = std::string("exception: ") + x.what();
        } catch (...) {
            r = "exception";
        }
        // write may take fewer bytes than it is offered, so the loop goes on from where the last
        // call stopped until the whole answer is in the pipe.
        for (std::size_t at = 0; at < r.size();) {
            const ssize_t n = write(fds[1], r.data() + at, r.size() - at);
            if (n <= 0) break;
            at += std::size_t(n);
        }
        close(fds[1]);
        // _exit leaves without running static destructors and exit handlers, which belong to the
        // test program the child was copied from. It also leaves the child's stdio buffers
        // unflushed, so a body that has something to print should use stderr.
        _exit(0);
    }
    // The parent must give up its own copy of the write end. While it stays open, read would not
    // report the end of the data after the child is gone, and the loop below would wait for ever.
    close(fds[1]);
    std::string got;
    char buf[4096];
    // Reads to the end of the data before waiting for the child. The other way round, an answer
    // larger than the pipe can hold would block the child in write while the parent sat in
    // waitpid.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, std::size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // How the child ended counts before what it wrote: an answer received from a child that a
    // signal killed is dropped. With the default of 10 seconds a hang reads "no end within 10 s",
    // a bad memory access "crash: " and the system's name for the signal.
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        if (sig == SIGALRM) return "no end within " + std::to_string(seconds) + " s";
        return std::string("crash: ") + strsignal(sig);
    }
    // The child code above leaves with status 0, so another status means that something inside the
    // body ended the process itself.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "exit " + std::to_string(WEXITSTATUS(status));
    return got;
}

// ---------------------------------------------------------------- charts

struct ChartBox {
    // Builds a plain 400 by 300 chart in a host control that is both its owner and its parent.
    // Both are made without a form, since Paint draws the chart straight into a bitmap of the same
    // size.
    ChartBox()
    {
        host = std::make_unique<platform::TCustomControl>(nullptr);
        host->SetBounds(0, 0, 420, 330);
        chart = new TChart(host.get());
        chart->SetParent(host.get());
        chart->SetBounds(0, 0, 400, 300);
        chart->SetBufferedDisplay(false);
        chart->SetView3D(false);
        chart->SetColor(platform::clWhite);
        chart->SetBevelOuter(bvNone);
    }
    // Freeing the host frees the chart with it, so box.reset() in the cases below is the step that
    // destroys a chart. The chart pointer must not be used after it.
    std::unique_ptr<platform::TCustomControl> host;
    TChart* chart = nullptr;  // owned by host
};

// Runs the chart's whole drawing into a throwaway bitmap. The picture is not looked at: a case
// passes this step by coming through it, so a pointer to something already freed has its chance to
// be followed here.
void Paint(TChart& c)
{
    TBitmap b(400, 300);
    b.Canvas()->Brush().SetColor(platform::clWhite);
    b.Canvas()->FillRect({0, 0, 400, 300});
    c.Draw(b.Canvas(), {0, 0, 400, 300});
}

// Written, then read into a fresh chart which is painted.
void WriteReadPaint(TChart& c)
{
    RegisterChartStandardSeries();
    TMemoryStream m;
    m.WriteComponent(&c);
    // Writing leaves the stream at its end, so it is set back to the start before the read.
    m.SetPosition(0);
    ChartBox fresh;
    m.ReadComponent(fresh.chart);
    Paint(*fresh.chart);
}

enum SeriesKind { kLine, kArea, kPie };
// Indexed by SeriesKind when the case names are built, so both lists have to keep the same order.
const char* const kSeriesKind[] = {"line", "area", "pie"};

// With a null owner the caller must free the series, or hand it to something that does. The null
// at the end is reached only by a value outside the three kinds.
TChartSeries* NewSeries(SeriesKind k, TComponent* owner)
{
    switch (k) {
    case kLine: return new TLineSeries(owner);
    case kArea: return new TAreaSeries(owner);
    case kPie: return new TPieSeries(owner);
    }
    return nullptr;
}

// Gives six points with x from 0 to 5 and y from 1 to 7. With shift 0 the y values are 1, 4, 7, 3,
// 6, 2, and with shift 3 they are 4, 7, 3, 6, 2, 5. No value is zero or negative, so each one can
// be a pie slice, and the shift keeps the series of one chart apart.
void AddPoints(TChartSeries& s, int shift = 0)
{
    for (int i = 0; i < 6; ++i) s.AddXY(i, 1 + (i * 3 + shift) % 7, "p" + std::to_string(i));
}

// A series with no chart: written and read into a new one of its kind, changed, then shown
// in another chart and taken out again.
std::string UseLoneSeries(TChartSeries* s, SeriesKind k)
{
    // Expects s to be in no chart, and leaves it that way. The series stays the property of the
    // caller, which frees it afterwards.
    RegisterChartStandardSeries();
    TMemoryStream m;
    m.WriteComponent(s);
    m.SetPosition(0);
    std::unique_ptr<TChartSeries> back(NewSeries(k, nullptr));
    m.ReadComponent(back.get());
    // Turned off and then on, so that the second call is a change of value whatever the state was
    // before.
    s->Marks().SetVisible(false);
    s->Marks().SetVisible(true);
    s->AddXY(7, 3);
    // The kind passed in is what makes the cast valid: k must be the kind s was made with. The
    // legend is used only if the slice already has one, so this branch acts on a legend that was
    // made while the series was still in a chart.
    if (k == kPie) {
        auto* pie = static_cast<TPieSeries*>(s);
        if (pie->OtherSlice().HasLegend()) {
            pie->OtherSlice().Legend().SetCheckBoxesStyle(cbsRadio);
            pie->OtherSlice().Legend().SetLegendStyle(lsValues);
            (void)pie->OtherSlice().Legend().FormattedLegend(0);
        }
    }
    ChartBox other;
    other.chart->AddSeries(s);
    Paint(*other.chart);
    // The series is taken out before the local chart goes out of scope, because a chart frees the
    // series it still lists, and the caller would then delete s a second time.
    other.chart->RemoveSeries(s);
    return "ok";
}

// The parts of a series that draw on its chart.
enum Part { kStandIn, kCallout, kSymbol, kItems, kPointer, kOtherLegend };
// Indexed by Part, in the order of its enumerators.
const char* const kPart[] = {"marks' stand-in callout (made by drawing)", "marks' callout", "marks' symbol",
                             "marks' items", "point symbol", "other slice's legend"};

// Turns on one thing that hangs on a series and draws on its chart. The points must be there
// first, since one of the parts is the item of mark 1. The casts are unchecked: point symbols are
// asked only of line and area series, the other slice only of pies, and AllCases leaves out the
// other pairs.
void MakePart(TChartSeries& s, Part p)
{
    s.Marks().SetVisible(true);
    switch (p) {
    case kStandIn: break;
    case kCallout: s.Marks().Callout().SetLength(12); break;
    case kSymbol: s.Marks().Symbol().SetVisible(true); break;
    case kItems: s.Marks().Items.Get(1)->SetColor(platform::clYellow); break;
    case kPointer: static_cast<TCustomSeries&>(s).Pointer().SetVisible(true); break;
    case kOtherLegend: {
        auto& pie = static_cast<TPieSeries&>(s);
        // With the values of AddPoints the total is 23, so 1, 2 and 3 have shares of about 4, 9
        // and 13 percent and lie below the limit of 15, while 4 has about 17. There is thus
        // something for the other slice to gather and for its legend to list.
        pie.OtherSlice().Style = poBelowPercent;
        pie.OtherSlice().Value = 15;
        pie.OtherSlice().Legend().SetVisible(true);
        break;
    }
    }
}

enum Detach { kRemoveAll, kParentNone, kRemoveSeries };
const char* const kDetach[] = {"RemoveAllSeries", "SetParentChart(nullptr)", "RemoveSeries"};

// Takes s out by one of three routes without freeing it. The first one empties the whole chart,
// the other two concern s alone, which makes no difference in PartCase but also takes the target
// out in HolderOutCase.
void Take(TChart& c, TChartSeries* s, Detach d)
{
    switch (d) {
    case kRemoveAll: c.RemoveAllSeries(); break;
    case kParentNone: s->SetParentChart(nullptr); break;
    case kRemoveSeries: c.RemoveSeries(s); break;
    }
}

// The first two orders take a series without an owner out of the chart. The last two leave it
// listed and give it an owner outside the chart, so that chart and owner both have a claim on it
// and either may go first. For those two the Detach value is not used.
enum Order { kChartThenSeries, kSeriesThenChart, kOwnerAfterChart, kOwnerBeforeChart };

// A series with a part, in a chart, drawn once; then taken out and the chart and series
// freed in the order given, or left in with an owner of its own freed before or after the chart.
std::string PartCase(SeriesKind k, Part p, Detach d, Order o)
{
    auto box = std::make_unique<ChartBox>();
    if (o == kOwnerAfterChart || o == kOwnerBeforeChart) {
        auto owner = std::make_unique<TComponent>(nullptr);
        TChartSeries* s = NewSeries(k, owner.get());
        box->chart->AddSeries(s);
        AddPoints(*s);
        MakePart(*s, p);
        Paint(*box->chart);
        if (o == kOwnerAfterChart) {
            // The chart goes first and is expected to free the series it lists, even one owned
            // elsewhere. That removes the series from its owner, so the owner must hold 0
            // components afterwards; a 1 here would mean that the series outlived the chart.
            box.reset();
            const int left = owner->ComponentCount();
            owner.reset();
            return left == 0 ? "ok" : "owner still holds " + std::to_string(left);
        }
        // The owner frees the series while the chart still lists it. Painting and writing come
        // before the count is checked, so a pointer left behind would be followed and not merely
        // counted.
        owner.reset();
        Paint(*box->chart);
        WriteReadPaint(*box->chart);
        const int n = box->chart->SeriesCount();
        box.reset();
        return n == 0 ? "ok" : "chart still lists " + std::to_string(n);
    }
    TChartSeries* s = NewSeries(k, nullptr);
    box->chart->AddSeries(s);
    AddPoints(*s);
    MakePart(*s, p);
    Paint(*box->chart);
    Take(*box->chart, s, d);
    // Both orders below rest on the series being out of the list: if it were still there, freeing
    // the chart would free the series too, and the later use and delete would act on freed memory.
    if (box->chart->SeriesCount() != 0) return "still listed after " + std::string(kDetach[d]);
    // From here the series has lost the chart its parts were made for. UseLoneSeries then writes
    // it, changes it and shows it in another chart, which brings up any part that still points at
    // the first one.
    if (o == kChartThenSeries) {
        box.reset();
        const std::string r = UseLoneSeries(s, k);
        delete s;
        return r;
    }
    // The reverse order: the chart goes on without the series and must draw and stream with
    // nothing left of it.
    delete s;
    Paint(*box->chart);
    WriteReadPaint(*box->chart);
    box.reset();
    return "ok";
}

// ---------------------------------------------------------------- references between series

// Chart A holds "Holder"; the target lives in A itself or in chart B.
struct TwoCharts {
    // Builds the holder in chart A and the target in A or B, each owned by the chart that lists
    // it. Freeing a chart therefore frees its series as well, and a case that deletes the target
    // itself relies on the owner letting it go.
    explicit TwoCharts(bool two)
    {
        a = std::make_unique<ChartBox>();
        a->chart->SetName("A");
        holder = new TLineSeries(a->chart);
        holder->SetName("Holder");
        a->chart->AddSeries(holder);
        AddPoints(*holder);
        if (two) {
            b = std::make_unique<ChartBox>();
            b->chart->SetName("B");
        }
        TChart& tc = two ? *b->chart : *a->chart;
        target = new TLineSeries(&tc);
        target->SetName("Target");
        tc.AddSeries(target);
        AddPoints(*target, 3);
    }
    // Answers the chart the target was made in, which is A when there is just one. It tests the
    // pointer at each call, so once chart B has been freed it answers A as well.
    TChart& B() { return b ? *b->chart : *a->chart; }
    // Members are destroyed in reverse order, so at the end of a case chart B goes before chart A,
    // and the holder in A is still alive when its target's chart disappears.
    std::unique_ptr<ChartBox> a, b;
    TLineSeries* holder = nullptr;
    TLineSeries* target = nullptr;
    // Set only by the function entry of RefKinds, and owned by the chart that B() answers. RefCase
    // deletes it through this pointer.
    TChartFunction* function = nullptr;
};

enum Freeing { kFreeTarget, kFreeOtherChart, kTargetRemoved, kTargetParentNone, kRemoveAllOfA };
// Indexed by Freeing, in the order of its enumerators.
const char* const kFreeing[] = {"target freed", "target's chart B freed", "target taken out by RemoveSeries, then freed",
                                "target taken out by SetParentChart(nullptr), then freed",
                                "RemoveAllSeries on A, holder put back, target freed"};

// Tells RefCase what to delete, and tells Applies which ways of freeing make sense, since only a
// series can be taken out of a chart.
enum Target { kAxisTarget, kSeriesTarget, kFunctionTarget };

struct RefKind {
    // More than a label: RefCase and AllCases compare it with fixed texts to treat the legend and
    // the second data source differently. A change of wording here has to be made there too, or
    // those cases change without notice.
    std::string name;
    Target target;
    std::function<void(TwoCharts&)> set;
    std::function<bool(TwoCharts&)> letGo;  // the reference no longer names the target
    // Says which custom axis is the target. The entries place it at index 0 for the horizontal
    // axis and at index 1 for the vertical one, and RefCase deletes by that index.
    bool horizontal = false;
};

std::vector<RefKind> RefKinds()
{
    return {
        {"a series' custom horizontal axis", kAxisTarget,
         [](TwoCharts& t) {
             // The axis that is referred to is added first and a spare one after it, so deleting
             // index 0 leaves a neighbour behind. The vertical entry does the opposite, so between
             // them the first and the last axis of a list are deleted.
             t.holder->SetCustomHorizAxis(t.B().CustomAxes().Add());
             t.B().CustomAxes().Add();
         },
         [](TwoCharts& t) { return t.holder->CustomHorizAxis() == nullptr; }, true},
        {"a series' custom vertical axis", kAxisTarget,
         [](TwoCharts& t) {
             t.B().CustomAxes().Add();
             t.holder->SetCustomVertAxis(t.B().CustomAxes().Add());
         },
         [](TwoCharts& t) { return t.holder->CustomVertAxis() == nullptr; }},
        {"a series' data source", kSeriesTarget, [](TwoCharts& t) { t.holder->SetDataSource(t.target); },
         [](TwoCharts& t) { return t.holder->DataSources().Count() == 0; }},
        {"a series' second data source", kSeriesTarget,
         [](TwoCharts& t) {
             // The first source lives in chart A and stays alive, and the target comes second. The
             // holder may keep the first one, so this entry looks for the target in the list where
             // the entry above asks for an empty list.
             auto* other = new TLineSeries(t.a->chart);
             other->SetName("Other");
             t.a->chart->AddSeries(other);
             AddPoints(*other, 1);
             t.holder->SetDataSource(other);
             t.holder->AddDataSource(t.target);
         },
         [](TwoCharts& t) {
             // Compares addresses only and does not follow them, so the check can run after the
             // target has been freed.
             for (int i = 0; i < int(t.holder->DataSources().Count()); ++i)
                 if (t.holder->DataSources().Get(i) == t.target) return false;
             return true;
         }},
        {"the legend's series", kSeriesTarget,
         [](TwoCharts& t) {
             t.a->chart->Legend().SetLegendStyle(lsValues);
             t.a->chart->Legend().SetSeries(t.target);
         },
         [](TwoCharts& t) { return t.a->chart->Legend().Series() == nullptr; }},
        {"a series' function owned by the target's chart", kFunctionTarget,
         [](TwoCharts& t) {
             // The function's input comes from a series in chart A, while the function itself
             // belongs to the target's chart. Freeing that chart in the case with two charts takes
             // away the function alone and leaves the data source in place.
             auto* source = new TLineSeries(t.a->chart);
             source->SetName("Source");
             t.a->chart->AddSeries(source);
             AddPoints(*source, 2);
             t.function = new TChartFunction(&t.B());
             t.holder->SetDataSource(source);
             t.holder->SetFunction(t.function);
         },
         [](TwoCharts& t) { return t.holder->SeriesFunction() == nullptr; }},
    };
}

// Leaves out pairs that have no meaning: no chart B to free, or RemoveAllSeries on A when the
// target is in B. An axis or a function gives 3 cases, one in a single chart and two across
// charts. A series as target gives 4 and 4.
bool Applies(const RefKind& k, Freeing f, bool two)
{
    if (f == kFreeOtherChart && !two) return false;
    if (f == kRemoveAllOfA && two) return false;
    if (k.target != kSeriesTarget && (f == kTargetRemoved || f == kTargetParentNone || f == kRemoveAllOfA))
        return false;
    return true;
}

std::string RefCase(const RefKind& k, bool two, Freeing f)
{
    TwoCharts t(two);
    k.set(t);
    // Painted once while everything is alive, so that whatever drawing creates or remembers about
    // the target exists before the target goes.
    Paint(*t.a->chart);
    if (two) Paint(t.B());
    switch (f) {
    case kFreeTarget:
        // The index follows from the order in which the entries of RefKinds added their axes: 0
        // for the horizontal target, 1 for the vertical one.
        if (k.target == kAxisTarget) t.B().CustomAxes().Delete(k.horizontal ? 0 : 1);
        else if (k.target == kFunctionTarget) delete t.function;
        else delete t.target;
        break;
    // Frees chart B together with what it owns: its series, its custom axes and, in the function
    // entry, the function.
    case kFreeOtherChart: t.b.reset(); break;
    case kTargetRemoved: t.B().RemoveSeries(t.target); break;
    case kTargetParentNone: t.target->SetParentChart(nullptr); break;
    case kRemoveAllOfA: {
        // A copy of the list, taken before RemoveAllSeries empties it. The other series are put
        // back from it, so the holder is in the chart again while the target stays out.
        const std::vector<TChartSeries*> was = t.a->chart->SeriesList();
        t.a->chart->RemoveAllSeries();
        for (TChartSeries* s : was)
            if (s != t.target) t.a->chart->AddSeries(s);
        break;
    }
    }
    if (f == kTargetRemoved || f == kTargetParentNone || f == kRemoveAllOfA) {
        // Taken out but alive: the legend of its own chart lets go; others may keep it.
        Paint(*t.a->chart);
        if (k.name == "the legend's series" && !two && !k.letGo(t)) return "legend keeps a series out of its chart";
        // The target is still alive here but in no chart. A new point and a paint make the holder
        // work with it in that state, before the delete below removes it for good.
        t.holder->AddXY(9, 9);
        Paint(*t.a->chart);
        delete t.target;
    }
    // Paints first and asks about the reference afterwards, so a reference that was kept is also
    // used and can show itself as a crash.
    Paint(*t.a->chart);
    if (!k.letGo(t)) return "reference kept";
    WriteReadPaint(*t.a->chart);
    // The holder must still take data and draw after the loss, not just have an empty reference.
    t.holder->AddXY(9, 9);
    Paint(*t.a->chart);
    return "ok";
}

// The holder taken out of its chart, which is then freed with what the holder refers to.
std::string HolderOutCase(const RefKind& k, Detach d)
{
    auto box = std::make_unique<ChartBox>();
    // Made without an owner, so it survives the chart. The target, the axis and the function all
    // belong to the chart and go with it, which turns the holder's references into the thing under
    // test.
    auto* holder = new TLineSeries(nullptr);
    holder->SetName("Holder");
    box->chart->AddSeries(holder);
    AddPoints(*holder);
    auto* target = new TLineSeries(box->chart);
    target->SetName("Target");
    box->chart->AddSeries(target);
    AddPoints(*target, 2);
    if (k.target == kAxisTarget) {
        if (k.horizontal) holder->SetCustomHorizAxis(box->chart->CustomAxes().Add());
        else holder->SetCustomVertAxis(box->chart->CustomAxes().Add());
    } else {
        // A function needs a source to work on, so the function case sets both, and both are
        // checked after the chart is gone.
        holder->SetDataSource(target);
        if (k.target == kFunctionTarget) holder->SetFunction(new TChartFunction(box->chart));
    }
    Paint(*box->chart);
    Take(*box->chart, holder, d);
    // After RemoveAllSeries the target is no longer listed, yet the chart still owns it as a
    // component, so all three ways of taking out end with the target freed here.
    box.reset();
    std::string r = "ok";
    // A later finding replaces an earlier one, so one text comes back even if several references
    // were kept. The holder is used in each case, and a crash there is reported by InChild in
    // place of the text.
    if (holder->CustomHorizAxis() || holder->CustomVertAxis()) r = "custom axis kept";
    if (holder->DataSources().Count() != 0) r = "data source kept";
    if (holder->SeriesFunction()) r = "function kept";
    const std::string used = UseLoneSeries(holder, kLine);
    delete holder;
    return r == "ok" ? used : r;
}

// ---------------------------------------------------------------- a legend with no chart

struct LegendOp {
    const char* name;
    std::function<void(TChartLegend&, TPieSeries&)> run;
};

// Each entry acts on a fresh legend whose pie has no chart. The results are not compared: an entry
// passes by returning, and an exception or a crash is turned into a failing answer by InChild.
std::vector<LegendOp> LegendOps()
{
    return {
        {"SetCheckBoxesStyle(cbsRadio)", [](TChartLegend& l, TPieSeries&) { l.SetCheckBoxesStyle(cbsRadio); }},
        {"SetCheckBoxesStyle(cbsCheck)",
         [](TChartLegend& l, TPieSeries&) {
             // Goes to radio first, so that setting cbsCheck is a real change and not a repeat of
             // the value already there.
             l.SetCheckBoxesStyle(cbsRadio);
             l.SetCheckBoxesStyle(cbsCheck);
         }},
        {"SetCheckBoxes(true)", [](TChartLegend& l, TPieSeries&) { l.SetCheckBoxes(true); }},
        {"SetLegendStyle(each)",
         [](TChartLegend& l, TPieSeries&) {
             for (TLegendStyle s : {lsAuto, lsSeries, lsValues, lsLastValues}) l.SetLegendStyle(s);
         }},
        {"SetAlignment(each)",
         [](TChartLegend& l, TPieSeries&) {
             for (TLegendAlignment a : {laLeft, laRight, laTop, laBottom}) l.SetAlignment(a);
         }},
        {"SetTextStyle(each)",
         [](TChartLegend& l, TPieSeries&) {
             // Walks the styles by their integer values, both ends included, because an
             // enumeration has no increment of its own.
             for (int s = ltsPlain; s <= ltsXAndPercent; ++s) l.SetTextStyle(TLegendTextStyle(s));
         }},
        {"SetFirstValue(0 and 3)",
         [](TChartLegend& l, TPieSeries&) {
             l.SetFirstValue(3);
             l.SetFirstValue(0);
         }},
        {"Boolean and integer setters",
         [](TChartLegend& l, TPieSeries&) {
             l.SetCurrentPage(false);
             l.SetFontSeriesColor(true);
             l.SetHorizMargin(4);
             l.SetInverted(true);
             l.SetMaxNumRows(2);
             l.SetResizeChart(false);
             l.SetTopPos(20);
             l.SetVertMargin(3);
             l.SetVertSpacing(2);
             l.SetAutoColumnWidths(false);
             l.SetColumnWidths(0, 30);
             l.SetVisible(true);
             l.SetCustomPosition(true);
         }},
        {"SetSeries(owner, then none)",
         [](TChartLegend& l, TPieSeries& s) {
             // The pie serves here as the owner of the legend and as the series it shows, and the
             // link is then cleared again.
             l.SetSeries(&s);
             l.SetSeries(nullptr);
         }},
        {"Symbol, Title and DividingLines setters",
         [](TChartLegend& l, TPieSeries&) {
             l.Symbol().SetWidth(30);
             l.Symbol().SetSquared(true);
             l.Symbol().SetVisible(false);
             l.Symbol().SetPosition(spRight);
             l.Title().SetCaption("Other");
             l.Title().SetTextAlignment(chart::taCenter);
             l.DividingLines().SetVisible(true);
         }},
        {"CalcLegendStyle", [](TChartLegend& l, TPieSeries&) { l.CalcLegendStyle(); }},
        {"FormattedLegend(0)", [](TChartLegend& l, TPieSeries&) { (void)l.FormattedLegend(0); }},
        {"FormattedValue(owner, 0)", [](TChartLegend& l, TPieSeries& s) { (void)l.FormattedValue(&s, 0); }},
        {"GetLegendSeries", [](TChartLegend& l, TPieSeries&) { (void)l.GetLegendSeries(); }},
        {"PrepareSymbolPen", [](TChartLegend& l, TPieSeries&) { l.PrepareSymbolPen(); }},
        {"ShouldDraw", [](TChartLegend& l, TPieSeries&) { (void)l.ShouldDraw(); }},
        {"CalcItemHeight", [](TChartLegend& l, TPieSeries&) { (void)l.CalcItemHeight(); }},
        {"FirstItemTop", [](TChartLegend& l, TPieSeries&) { (void)l.FirstItemTop(); }},
        {"Clicked(10, 10)", [](TChartLegend& l, TPieSeries&) { (void)l.Clicked(10, 10); }},
        {"DoMouseDown(0) with radio boxes",
         [](TChartLegend& l, TPieSeries&) {
             l.SetCheckBoxes(true);
             l.SetCheckBoxesStyle(cbsRadio);
             (void)l.DoMouseDown(0);
         }},
        {"DrawLegend", [](TChartLegend& l, TPieSeries&) { l.DrawLegend(); }},
        {"Assign from another chart's legend",
         [](TChartLegend& l, TPieSeries&) {
             // The chart that is copied from is destroyed when the lambda ends, while the legend
             // lives on in LegendOpCase. Its destruction there would meet anything the copy still
             // shares with that chart.
             ChartBox other;
             l.Assign(other.chart->Legend());
         }},
        {"Assign into another chart's legend",
         [](TChartLegend& l, TPieSeries&) {
             ChartBox other;
             other.chart->Legend().Assign(l);
             Paint(*other.chart);
         }},
        {"getters",
         [](TChartLegend& l, TPieSeries&) {
             (void)l.Alignment();
             (void)l.CheckBoxes();
             (void)l.CheckBoxesStyle();
             (void)l.LegendStyle();
             (void)l.TextStyle();
             (void)l.FirstValue();
             (void)l.Series();
             (void)l.SeriesName();
             (void)l.GetRectLegend();
             (void)l.GetVertical();
             (void)l.HasCheckBoxes();
             (void)l.Parent();
         }},
        {"the pie painted in a chart afterwards",
         [](TChartLegend& l, TPieSeries& s) {
             l.SetVisible(true);
             l.SetCheckBoxes(true);
             ChartBox other;
             other.chart->AddSeries(&s);
             Paint(*other.chart);
             // The pie is a local object of LegendOpCase, so it must leave the list before the
             // chart is destroyed, or the chart would free an object that was not made with new.
             // The setter after it runs on a legend that has been in a chart and is out again.
             other.chart->RemoveSeries(&s);
             l.SetCheckBoxesStyle(cbsRadio);
         }},
        {"the pie written and read back",
         [](TChartLegend& l, TPieSeries& s) {
             l.SetVisible(true);
             TMemoryStream m;
             m.WriteComponent(&s);
             m.SetPosition(0);
             TPieSeries back(nullptr);
             m.ReadComponent(&back);
         }},
    };
}

std::string LegendOpCase(const LegendOp& op)
{
    // Neither an owner nor a chart is given, so code in the legend that goes through its pie to a
    // chart finds none.
    TPieSeries s(nullptr);
    s.SetName("Pie");
    AddPoints(s);
    s.OtherSlice().Style = poBelowPercent;
    s.OtherSlice().Value = 15;
    // The reference points into the pie and is valid only as long as the pie is, so the operation
    // gets both and runs before the pie goes out of scope.
    TChartLegend& l = s.OtherSlice().Legend();
    op.run(l, s);
    return "ok";
}

// ---------------------------------------------------------------- a lone pie's stream

std::string LonePieCase(bool legend, bool byClass)
{
    // Must come before the read by class, where the reader is handed no object and has to build
    // the pie from what the stream says.
    RegisterChartStandardSeries();
    TPieSeries s(nullptr);
    s.SetName("Pie");
    AddPoints(s);
    s.OwnData = true;  // its points travel with it
    if (legend) {
        // The values 1 and 2 lie below the limit of 3, so the other slice has points to gather
        // when the pie is painted.
        s.OtherSlice().Style = poBelowValue;
        s.OtherSlice().Value = 3;
        s.OtherSlice().Legend().SetVisible(true);
    }
    TMemoryStream m;
    m.WriteComponent(&s);
    m.SetPosition(0);
    if (byClass) {
        // With null passed in, the reader makes the object and the caller takes it over. The cast
        // then checks that a pie came out, and this way ends with the number of points, 6 when all
        // is well.
        std::unique_ptr<TComponent> back(m.ReadComponent(nullptr));
        auto* pie = dynamic_cast<TPieSeries*>(back.get());
        if (!pie) return "not read as a pie";
        return pie->Count() == s.Count() ? "ok" : "points " + std::to_string(pie->Count());
    }
    TPieSeries back(nullptr);
    m.ReadComponent(&back);
    if (back.Count() != s.Count()) return "points " + std::to_string(back.Count());
    // HasLegend is asked before Legend, so a pie that came back without one is reported as such
    // and is not sent on to read the visible flag.
    if (legend && !(back.OtherSlice().HasLegend() && back.OtherSlice().Legend().Visible())) return "legend lost";
    ChartBox box;
    box.chart->AddSeries(&back);
    Paint(*box.chart);
    // The pie is a local and was declared before the box, so the chart is destroyed first. Taken
    // out here, the pie is not in the list the chart frees.
    box.chart->RemoveSeries(&back);
    return "ok";
}

// ---------------------------------------------------------------- long titles

std::string LongTitleCase(std::size_t length)
{
    ChartBox box;
    std::string text;
    while (text.size() < length) text += "Hydrostatics of the hull ";
    // The phrase has 25 characters, and the loop adds whole copies until the length is reached. A
    // length of 500 takes exactly 20 copies; one that is no multiple of 25 would be cut here.
    text.resize(length);
    TChartTitle& t = box.chart->Title();
    t.SetCaption(text);
    t.Font().SetHeight(-16);
    // Gradient, gradient outline and a 2 wide outline are all on together, so the long text goes
    // through each of these while painting. The time limit of InChild applies, so a title of 30000
    // characters must also be finished within 10 seconds.
    t.Font().Gradient()->SetVisible(true);
    t.Font().Gradient()->SetOutline(true);
    t.Font().OutLine()->SetVisible(true);
    t.Font().OutLine()->SetWidth(2);
    Paint(*box.chart);
    return "painted";
}

// ---------------------------------------------------------------- forms and controls

template <class T>
T* On(platform::TWinControl* parent, const char* name)
{
    // The parent is passed as owner too, so the control is freed with it. A case may still delete
    // the control earlier, which takes it out of both roles.
    auto* c = new T(parent);
    c->SetName(name);
    c->SetParent(parent);
    return c;
}

std::unique_ptr<platform::TForm> NewForm(const char* name)
{
    // The form has no owner, so the returned pointer alone decides when it is freed, and reset()
    // is the moment the cases are about.
    auto f = std::make_unique<platform::TForm>(nullptr);
    f->SetName(name);
    f->SetBounds(0, 0, 300, 200);
    return f;
}

void WriteShow(platform::TForm& f)
{
    // Sends a form through writing, painting, showing and hiding, four paths that visit its
    // controls and what they refer to. The stream is not read back; getting through is the result.
    TMemoryStream m;
    m.WriteComponent(&f);
    (void)platform::PaintToBitmap(&f);
    f.Show();
    f.Hide();
}

enum FormWay { kEditFreed, kOtherFormFreed, kThisFormFreedFirst };
// Indexed by FormWay, in the order of its enumerators.
const char* const kFormWay[] = {"the edit freed", "form B freed", "form A freed before form B"};

// Form A given an edit of form B as its active control.
std::string ActiveControlCase(FormWay w)
{
    auto a = NewForm("A");
    auto b = NewForm("B");
    On<platform::TEdit>(a.get(), "OwnEdit");
    auto* edit = On<platform::TEdit>(b.get(), "Edit");
    a->Show();
    b->Show();
    std::string taken;
    // The form may take the foreign edit, ignore it or throw. Each of these is accepted and only
    // noted on stderr; what the case demands is that no reference to the edit is left once the
    // edit is gone.
    try {
        a->SetActiveControl(edit);
        taken = a->ActiveControl() == edit ? "taken" : "ignored";
    } catch (const std::exception& x) {
        taken = std::string("refused: ") + x.what();
    }
    std::fprintf(stderr, "[detail] another form's edit as active control: %s\n", taken.c_str());
    WriteShow(*a);
    // Form A goes while B and the edit live on, so B must still write and show after a form that
    // may have named its edit has been destroyed.
    if (w == kThisFormFreedFirst) {
        a.reset();
        WriteShow(*b);
        b.reset();
        return "ok";
    }
    if (w == kEditFreed) delete edit;
    else b.reset();
    // The old address is compared but not followed. WriteShow below then makes form A work without
    // the edit.
    if (a->ActiveControl() == edit) return "active control " + taken + ", still names the freed edit";
    WriteShow(*a);
    return "ok";
}

// A form's own edit as active control, moved to another form, which is then freed.
std::string ActiveControlMovedCase()
{
    auto a = NewForm("A");
    auto b = NewForm("B");
    auto* edit = On<platform::TEdit>(a.get(), "Edit");
    a->Show();
    b->Show();
    a->SetActiveControl(edit);
    // The edit was made with form A as its owner and now has form B as its parent. It is no longer
    // on A, so A must stop naming it as active control by the time B is gone.
    edit->SetParent(b.get());
    b.reset();
    if (a->ActiveControl() == edit) return "still names the edit";
    WriteShow(*a);
    return "ok";
}

enum LabelWay { kLabelEditFreed, kLabelEditOtherForm, kLabelFreedFirst };

std::string FocusControlCase(LabelWay w)
{
    auto a = NewForm("A");
    auto b = NewForm("B");
    auto* label = On<platform::TLabel>(a.get(), "Label");
    label->SetCaption("&Name");
    // Only the case across forms places the edit on B. In the others label and edit share form A,
    // and the form can be written with the link in it.
    auto* edit = On<platform::TEdit>(w == kLabelEditOtherForm ? b.get() : a.get(), "Edit");
    label->SetFocusControl(edit);
    if (w == kLabelEditOtherForm) {
        // A link to another form's edit is not written: a read would find no such edit.
        TMemoryStream m;
        // Only EWriteError counts as the right refusal. A write that succeeds is answered as a
        // failure, and an exception of another type leaves the function and is reported by
        // InChild.
        try {
            m.WriteComponent(a.get());
            return "a link to another form's edit written";
        } catch (const platform::EWriteError&) {
        }
    } else {
        WriteShow(*a);
    }
    if (w == kLabelFreedFirst) {
        // The label goes first, so when the edit is deleted after it, nothing may try to tell a
        // label that no longer exists.
        delete label;
        delete edit;
        WriteShow(*a);
        return "ok";
    }
    if (w == kLabelEditOtherForm) b.reset();
    else delete edit;
    if (label->FocusControl() == edit) return "still names the freed edit";
    WriteShow(*a);
    return "ok";
}

std::unique_ptr<platform::TImageList> Images(TComponent* owner = nullptr)
{
    // With an owner given, the list is held both by that owner and by the returned pointer, so the
    // pointer has to let go first. MemoCase gets this by declaring the form before the list, as
    // locals are destroyed in reverse order.
    auto list = std::make_unique<platform::TImageList>(owner);
    list->SetSize(16, 16);
    // The bitmap is 32 by 16 and the list holds 16 by 16 images, so there is room for two side by
    // side. The tool button below uses index 1, the second of them.
    TBitmap pic(32, 16);
    pic.Canvas()->Brush().SetColor(platform::clRed);
    pic.Canvas()->FillRect({0, 0, 32, 16});
    list->Add(&pic);
    return list;
}

enum ListWay { kListFreed, kHolderFreedFirst };

std::string ToolBarCase(ListWay w, bool disabled)
{
    auto f = NewForm("F");
    auto* bar = On<platform::TToolBar>(f.get(), "Bar");
    auto* button = new platform::TToolButton(bar);
    button->SetParent(bar);
    button->SetImageIndex(1);
    auto list = Images();
    list->SetName("Pictures");
    if (disabled) bar->SetDisabledImages(list.get());
    else bar->SetImages(list.get());
    WriteShow(*f);
    if (w == kHolderFreedFirst) {
        // The button goes with its bar, and the list is freed after both. Freeing it must not
        // reach back to the bar that used it.
        delete bar;
        list.reset();
        WriteShow(*f);
        return "ok";
    }
    // The address is saved before the list is freed, so the property can be compared with it
    // afterwards. It is not followed.
    platform::TImageList* was = list.get();
    list.reset();
    if ((disabled ? bar->DisabledImages() : bar->Images()) == was) return "still names the freed list";
    WriteShow(*f);
    return "ok";
}

std::string MemoCase(ListWay w, bool completion)
{
    auto f = NewForm("F");
    auto* m = On<memo::TExMemo>(f.get(), "Memo");
    m->SetBounds(0, 0, 280, 180);
    for (int i = 0; i < 5; ++i) m->Lines()->Add("line " + std::to_string(i));
    m->AddMarker(1, 0, "one");
    m->AddMarker(2, 1, "two");
    // The form holds the list, so that its stream holds what the memo names.
    auto list = Images(f.get());
    list->SetName("Pictures");
    if (completion) m->SetAutoCompletionListImages(list.get());
    else m->MarkerList()->SetMarkerImageList(list.get());
    WriteShow(*f);
    if (w == kHolderFreedFirst) {
        // The memo goes before the list it names. The form then has neither of them and must still
        // write and show.
        delete m;
        list.reset();
        WriteShow(*f);
        return "ok";
    }
    platform::TImageList* was = list.get();
    list.reset();
    if ((completion ? m->AutoCompletionListImages() : m->MarkerList()->MarkerImageList()) == was)
        return "still names the freed list";
    // No marker image list is set at this point: it has just been freed, or only the completion
    // list was given. A default index of 0 thus refers to an image of no list, and writing and
    // painting have to cope with that.
    m->MarkerList()->SetUseDefaultMarkerImageIndex(true);
    m->MarkerList()->SetDefaultMarkerImageIndex(0);
    WriteShow(*f);
    // Streams the memo by itself into a memo on a second form, to see that nothing of the freed
    // list went into the stream.
    TMemoryStream s;
    s.WriteComponent(m);
    s.SetPosition(0);
    auto g = NewForm("G");
    auto* back = On<memo::TExMemo>(g.get(), "Back");
    s.ReadComponent(back);
    WriteShow(*g);
    return "ok";
}

// ---------------------------------------------------------------- grid sizes

std::string GridCase(bool cols)
{
    auto f = NewForm("F");
    auto* g = On<platform::TStringGrid>(f.get(), "Grid");
    // Kept so that a refusal can be shown to have left the count as it was.
    const int before = cols ? g->ColCount() : g->RowCount();
    try {
        if (cols) {
            // The largest value of a 32-bit int, where adding 1 to the count would overflow. The
            // grid is expected to throw; an attempt to carry it out would come back as "taken", a
            // crash or a timeout.
            g->SetColCount(2147483647);
        } else {
            g->SetRowCount(2147483647);
        }
    } catch (const std::exception& x) {
        const int after = cols ? g->ColCount() : g->RowCount();
        // A refusal counts only with a message in it and with the old count intact, since a count
        // changed before the throw would leave the grid in a half-done state.
        if (std::string(x.what()).empty()) return "refused without a message";
        std::fprintf(stderr, "[detail] %s of 2147483647: %s\n", cols ? "ColCount" : "RowCount", x.what());
        if (after != before) return "refused, but the count changed to " + std::to_string(after);
        return "refused";
    }
    return "taken: " + std::to_string(cols ? g->ColCount() : g->RowCount());
}

// ---------------------------------------------------------------- the table

struct Case {
    // Serves as the key for KnownFailing as well as the label in the output, so each name has to
    // be distinct.
    std::string name;
    std::string expected;
    std::function<std::string()> run;
};

std::vector<Case> AllCases()
{
    std::vector<Case> all;
    // Indexed by Order, in the order of its enumerators.
    const char* const kOrder[] = {"chart freed, then the series used and freed", "series freed, then the chart used",
                                  "left in, chart freed before the series' owner",
                                  "left in, series' owner freed before the chart"};
    for (SeriesKind k : {kLine, kArea, kPie})
        for (Part p : {kStandIn, kCallout, kSymbol, kItems, kPointer, kOtherLegend}) {
            // A pie has no point symbols and the other kinds have no other slice, so MakePart's
            // casts would be wrong for these pairs. Five parts remain for each of the three kinds.
            if ((k != kPie && p == kOtherLegend) || (k == kPie && p == kPointer)) continue;
            for (Order o : {kChartThenSeries, kSeriesThenChart, kOwnerAfterChart, kOwnerBeforeChart}) {
                const bool owned = o == kOwnerAfterChart || o == kOwnerBeforeChart;
                for (Detach d : {kRemoveAll, kParentNone, kRemoveSeries}) {
                    // A series left in its chart is not taken out by any route, so these orders
                    // run once and not three times. Each pair of kind and part thus gives 2 times
                    // 3 plus 2, that is 8 cases, and the 15 pairs give 120.
                    if (owned && d != kRemoveAll) continue;
                    all.push_back({std::string(kSeriesKind[k]) + " series, " + kPart[p] + ", " +
                                       (owned ? "" : std::string("taken out by ") + kDetach[d] + ", ") + kOrder[o],
                                   "ok", [=] { return PartCase(k, p, d, o); }});
                }
            }
        }
    // r refers to an element of a temporary vector, but a capture by value copies the object
    // itself. The stored functions therefore stay valid after this loop has ended and the vector
    // is gone.
    for (const RefKind& r : RefKinds()) {
        for (bool two : {false, true})
            for (Freeing f : {kFreeTarget, kFreeOtherChart, kTargetRemoved, kTargetParentNone, kRemoveAllOfA}) {
                if (!Applies(r, f, two)) continue;
                all.push_back({r.name + (two ? ", across two charts, " : ", in one chart, ") + kFreeing[f], "ok",
                               [=] { return RefCase(r, two, f); }});
            }
        // The legend's reference is held by the chart and not by the holder series, and
        // HolderOutCase gives the holder a single source, so these two entries would add nothing
        // there.
        if (r.name == "the legend's series" || r.name == "a series' second data source") continue;
        for (Detach d : {kRemoveAll, kParentNone, kRemoveSeries})
            all.push_back({r.name + ", holder taken out by " + kDetach[d] + ", its chart freed", "ok",
                           [=] { return HolderOutCase(r, d); }});
    }
    for (const LegendOp& op : LegendOps())
        all.push_back({std::string("pie of no chart, other slice's legend: ") + op.name, "ok",
                       [=] { return LegendOpCase(op); }});
    for (bool legend : {false, true})
        for (bool byClass : {false, true})
            all.push_back({std::string("a lone pie") + (legend ? " with its other slice's legend" : "") +
                               " written and read back" + (byClass ? " by class" : " into a pie"),
                           "ok", [=] { return LonePieCase(legend, byClass); }});
    for (std::size_t n : {std::size_t(500), std::size_t(4000), std::size_t(30000)})
        all.push_back({"a chart title of " + std::to_string(n) + " characters with a gradient outline painted",
                       "painted", [=] { return LongTitleCase(n); }});
    for (FormWay w : {kEditFreed, kOtherFormFreed, kThisFormFreedFirst})
        all.push_back({std::string("form A's active control an edit of form B, ") + kFormWay[w], "ok",
                       [=] { return ActiveControlCase(w); }});
    all.push_back({"form A's active control moved to form B, B freed", "ok", [] { return ActiveControlMovedCase(); }});
    all.push_back({"a label's FocusControl freed", "ok", [] { return FocusControlCase(kLabelEditFreed); }});
    all.push_back({"a label's FocusControl on another form, that form freed", "ok",
                   [] { return FocusControlCase(kLabelEditOtherForm); }});
    all.push_back({"a label freed before its FocusControl", "ok", [] { return FocusControlCase(kLabelFreedFirst); }});
    for (bool disabled : {false, true})
        for (ListWay w : {kListFreed, kHolderFreedFirst})
            all.push_back({std::string("a tool bar's ") + (disabled ? "DisabledImages" : "Images") +
                               (w == kListFreed ? ", the list freed" : ", the tool bar freed first"),
                           "ok", [=] { return ToolBarCase(w, disabled); }});
    for (bool completion : {false, true})
        for (ListWay w : {kListFreed, kHolderFreedFirst})
            all.push_back({std::string("a memo's ") + (completion ? "completion images" : "marker image list") +
                               (w == kListFreed ? ", the list freed" : ", the memo freed first"),
                           "ok", [=] { return MemoCase(w, completion); }});
    for (bool cols : {true, false})
        all.push_back({std::string("a grid's ") + (cols ? "ColCount" : "RowCount") + " of 2147483647", "refused",
                       [=] { return GridCase(cols); }});
    return all;
}

const std::vector<Case>& Cases()
{
    // Built at the first call and shared by both tests. RunCases makes that call in the parent, so
    // the children find the table ready and do not build it again.
    static const std::vector<Case> cases = AllCases();
    return cases;
}

// Cases that fail on the code as it stands, though their expectation is right.
const std::vector<std::string>& KnownFailing()
{
    // A name listed here must equal the name of its case letter for letter. The case then leaves
    // the enabled test and runs only in the disabled one; while the list is empty, the enabled
    // test runs the whole table.
    static const std::vector<std::string> names = {};
    return names;
}

bool Failing(const Case& c)
{
    for (const std::string& n : KnownFailing())
        if (n == c.name) return true;
    return false;
}

// Runs the cases whose Failing answer equals the argument, so the two tests split the table
// between them with no case in both.
void RunCases(bool failing)
{
    // The suite may have started the platform before; the children inherit it either way.
    platform::EnsurePlatform();
    int run = 0;
    for (const Case& c : Cases()) {
        if (Failing(c) != failing) continue;
        ++run;
        // Each case gets a process of its own, so memory it damages or objects it leaves behind
        // cannot influence the next one.
        const std::string got = InChild(c.run);
        std::printf("[case] %s | expected: %s | got: %s | %s\n", c.name.c_str(), c.expected.c_str(), got.c_str(),
                    got == c.expected ? "pass" : "FAIL");
        // EXPECT and not ASSERT, so one failed case does not keep the rest of the table from
        // running.
        EXPECT_EQ(got, c.expected) << c.name;
    }
    std::printf("[cases] %d run\n", run);
}

}  // namespace

TEST(ReferenceCases, EachHolderOutlivesItsTarget) { RunCases(false); }

// The DISABLED_ prefix makes the test framework skip this one unless disabled tests are asked for
// on the command line.
TEST(DISABLED_ReferenceCases, KnownFailures) { RunCases(true); }
