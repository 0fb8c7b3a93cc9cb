// The three calculation pages and their runs. A map of this file, top to bottom:
// - The table of run kinds (kRuns) and TRunThread, the one worker of every kind (named per run:
//   RunHydros, RunCrossCurves, RunLongCurves), which hands its run to the GUI thread.
// - Page parts: TStepEdit (a step field that knows a step too fine for it), NumberField,
//   RunButton, InputPanel, FlowInputs (inputs in as few rows as the width allows),
//   ResultGrid, ResultChart, KeepGraphSize, ResultPages, HorizSeries, FitValueAxis,
//   SetNumber, SetHeaderRow.
// - Building the pages (BuildHydroPage, BuildCrossCurvesPage, BuildLongCurvesPage) and their
//   commands; ClearResults, Grid, Chart.
// - Runs: SetCommandsEnabled, RunClick, StopRun, WaitForHandoff, ShowProgress; pacing a
//   loop to the screen's frames (TPacedLoop, RowDone); FinishRun, StepFailed, Refuse,
//   Accepted; PrepareTable, InsertHeaderRows.
// - Each run's steps: HydroRun (inputs, table, the draughts' loop), CrossCurveRun (inputs,
//   angles, the heeled hull's loop), LongCurveRun (the curve's points, totals and summary).
// - Commands: trim units, other angles, FilterIndexForName, report and graph save and copy,
//   legend.
#include "app/RunPages.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/AppForms.h"
#include "app/HullTreeText.h"
#include "app/MainForm.h"
#include "app/PrefForm.h"
#include "app/RunLogic.h"
#include "base/ScopeGuard.h"
#include "base/StrUtils.h"
#include "core/DraughtSearch.h"
#include "core/HydroData.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/system/Thread.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartTitles.h"
#include "widgets/edit/ExCombo.h"
#include "widgets/edit/ParamMarkup.h"
#include "widgets/edit/ExEdBtn.h"
#include "widgets/edit/ExProgr.h"
#include "widgets/edit/ExToolBtn.h"
#include "widgets/frame/ExPageControl.h"
#include "widgets/frame/ExPanel.h"
#include "widgets/grid/ExGrid.h"
#include "widgets/grid/GridOptions.h"

using namespace platform;

namespace app {

namespace {

// The reason given when the thrown object is not a std::exception and so carries no message to
// read.
const char* const kUnknownException = "Unknown exception";

// Runs work; what it throws is the failure, its message the reason.
template <class Work>
base::Result<> Caught(Work&& work)
{
    // The catch-all takes what Attempt, asked for std::exception, lets through. A run's step
    // therefore ends in a result, and the loop that called it can go on to tidy up.
    try {
        return base::Attempt<std::exception>(std::forward<Work>(work));
    } catch (...) {
        return base::Result<>::Failure(kUnknownException);
    }
}

}  // namespace

// The runs, one row each, in the order of TRunKind: the run's steps on the GUI thread, and
// the page it fills, as a page without results holds it.
const TRunPages::RunKind TRunPages::kRuns[3] = {
    {&TRunPages::HydroRun, &TRunPages::HydroGrid, &TRunPages::HydroChart, 18, "Hydrostatics"},
    {&TRunPages::CrossCurveRun, &TRunPages::CrossCurvesGrid, &TRunPages::CCChart, 5, "Cross Curves of Stability"},
    {&TRunPages::LongCurveRun, &TRunPages::LongBendingGrid, &TRunPages::LongBendingChart, 5,
     "Longitudinal Curves of Buoyancy"},
};

namespace {

// A run's worker, of whichever kind: its thread does no calculation. It hands the whole run
// to the GUI thread, where every step and the end of the run happen, and ends when the run
// has ended there. The GUI stays live because each row of the run lets the waiting messages
// run.
class TRunThread : public TThread {
public:
    // The thread is created suspended, so RunClick can store the control's address and lock the
    // window before any work begins.
    TRunThread(TRunPages& pages, TRunKind kind) : TThread(true), pages_(pages), kind_(kind) {}
    // Lives inside the worker while TRunPages::live_ points to it, so live_ has to be cleared
    // before the worker is freed.
    TRunControl Control;

protected:
    void Execute() override
    {
        // Synchronize returns only when the GUI thread has finished the call, so the run is over
        // before FinishRun is asked for below.
        Synchronize([this] {
            // What a step did not handle itself ends the run here, as its failure.
            const base::Result<> run = Caught([this] { (pages_.*TRunPages::Run(kind_).run)(Control); });
            // A run that returned normally may still hold a failure set by StepFailed; it is left
            // as it is.
            if (!run) Control.outcome = run;
        });
        // Reached after a failure too, because Caught lets nothing out of the first call. Without
        // it the window would stay locked.
        Synchronize([this] { pages_.FinishRun(kind_); });
    }

private:
    TRunPages& pages_;
    TRunKind kind_;
};

// The worker of each run, named after it.
class RunHydros : public TRunThread {
public:
    explicit RunHydros(TRunPages& pages) : TRunThread(pages, rkHydros) {}
};

class RunCrossCurves : public TRunThread {
public:
    explicit RunCrossCurves(TRunPages& pages) : TRunThread(pages, rkCrossCurves) {}
};

class RunLongCurves : public TRunThread {
public:
    explicit RunLongCurves(TRunPages& pages) : TRunThread(pages, rkLongCurves) {}
};

// The last kind leaves the switch and uses the final return, so the function returns a worker on
// each path.
std::unique_ptr<TRunThread> NewWorker(TRunPages& pages, TRunKind kind)
{
    switch (kind) {
    case rkHydros: return std::make_unique<RunHydros>(pages);
    case rkCrossCurves: return std::make_unique<RunCrossCurves>(pages);
    case rkLongCurves: break;
    }
    return std::make_unique<RunLongCurves>(pages);
}

// A step field: it knows when a step typed or pasted into it was too small for its
// decimals, so that it reads zero.
class TStepEdit : public edit::TExEdit {
public:
    using TExEdit::TExEdit;
    // The flag alone is not enough: once the field holds a value other than zero, an earlier lost
    // digit no longer matters.
    bool BelowPrecision() const { return below_ && GetFloat() == 0; }
    // Compares the text before and after the base class has handled the key. A 5 typed behind the
    // three decimals of 0.000 leaves the text as it was and sets the flag; a key that changes the
    // text clears it. A refused 0 is not counted, since it would not have changed the value.
    void WMChar(TWMChar& m) override
    {
        const char c = char(m.CharCode());
        const std::string before = Text();
        TExEdit::WMChar(m);
        // A digit the full decimals refused, or any change that took.
        if (c >= '1' && c <= '9' && Text() == before) below_ = true;
        else if (Text() != before) below_ = false;
    }
    // Catches what did not arrive key by key, such as pasted text: a value like 0.0004 that is not
    // zero before the base class handles the loss of focus, and zero after it.
    void WMKillFocus(TWMKillFocus& m) override
    {
        const double typed = GetFloat();
        TExEdit::WMKillFocus(m);
        if (typed != 0 && GetFloat() == 0) below_ = true;
    }

private:
    bool below_ = false;
};

// For a null pointer or a field of another class the cast gives null and the answer is false, so
// callers need not know which kind of field they hold.
bool StepBelowField(edit::TExEdit* e)
{
    auto* step = dynamic_cast<TStepEdit*>(e);
    return step && step->BelowPrecision();
}

// The template argument chooses the class that is created, while the result is the base pointer.
// StepBelowField later tells the step fields apart by their dynamic type.
template <class Edit = edit::TExEdit>
edit::TExEdit* NumberField(TComponent* owner, TWinControl* parent, const std::string& name, const std::string& label,
                           const std::string& suffix, int left, int top, const std::string& text = "0.000")
{
    auto* e = MakeControl<Edit>(owner, parent, name);
    e->SetEditType(edit::etFloat);
    // The three decimals are also named in kStepBelowField, and the default text "0.000" has the
    // same number.
    e->SetPrecision(3);
    e->Signed = true;
    e->SetSuffix(suffix);
    e->SetText(text);
    e->SetLabelCaption(label);
    e->SetLabelPosition(edit::lpTopLeft);
    // The position holds for good only where no FlowInputs runs, as for the single draught field;
    // elsewhere it is a starting point and just the size is kept.
    e->SetBounds(left, top, 110, 21);
    e->SetHint("Enter Start Draught Here");
    e->SetShowHint(true);
    return e;
}

edit::TExToolButton* RunButton(TComponent* owner, TWinControl* parent, const std::string& name)
{
    auto* b = MakeControl<edit::TExToolButton>(owner, parent, name);
    b->SetCaption("Run");
    b->SetBounds(8, 18, 60, 24);
    return b;
}

// The panel sits at the bottom and the results fill the rest of the page. FlowInputs relies on
// this when it lets the panel grow upwards.
TCaptionPanel* InputPanel(TComponent* owner, TWinControl* parent, const std::string& name, int height)
{
    auto* p = MakeControl<TCaptionPanel>(owner, parent, name);
    p->Caption().SetVisible(false);
    p->SetAlign(alBottom);
    p->SetHeight(height);
    return p;
}

// Lays the inputs of a panel out in their rows from x = 80 (the Run button is before it)
// as far as the panel is wide; a row that the panel cannot hold goes on in a row of its own
// right below it, from the left edge (below the Run button), and the next row follows on
// there while its inputs fit, so that every input stays inside the page in reading order
// and the results above keep their room. The panel grows to hold the rows.
void FlowInputs(TWinControl* panel, const std::vector<std::vector<TControl*>>& rows, int minHeight)
{
    constexpr int kLeft = 80, kWrapLeft = 8, kTop = 20, kRowStep = 46, kColStep = 120, kBelow = 30;
    const int right = panel->ClientWidth() - 4;
    // Starts one row step too high, so that the first row's increment brings it to 20.
    int top = kTop - kRowStep;
    int x = 0;
    bool wrapped = false;  // the last row went on below: the next one may follow it there
    for (const std::vector<TControl*>& row : rows) {
        // After a wrap, neither x nor top is reset: the next row goes on behind the last input
        // placed.
        if (!wrapped) {
            top += kRowStep;
            x = kLeft;
        }
        for (std::size_t i = 0; i < row.size(); ++i) {
            TControl* c = row[i];
            // With a client width of 400 the limit is 396. Three inputs of 110 start at 80, 200
            // and 320; the third would end at 430, so it goes to x = 8 one row lower. The test on
            // i keeps the first input of a fresh row in place however narrow the panel is, since
            // moving it would leave an empty row.
            if ((i > 0 || wrapped) && x + c->Width() > right) {
                x = kWrapLeft;
                top += kRowStep;
                wrapped = true;
            }
            c->SetBounds(x, top, c->Width(), c->Height());
            // Inputs of 110 stand 120 apart; the wider 130 of the other-angles field takes 140,
            // which keeps a gap of 10.
            x += std::max(kColStep, c->Width() + 10);
        }
    }
    // One row needs 20 + 30 = 50 and two need 66 + 30 = 96. The panel is resized only when the
    // height differs, so a resize that calls this again through OnResize finds nothing left to do.
    const int height = std::max(minHeight, top + kBelow);
    // The bottom edge stays: the panel is set while its page aligns it to the bottom.
    if (panel->Height() != height)
        panel->SetBounds(panel->Left(), panel->Top() + panel->Height() - height, panel->Width(), height);
}

grid::TExStringGrid* ResultGrid(TComponent* owner, TWinControl* parent, const std::string& name, int cols,
                                int colWidth)
{
    auto* g = MakeControl<grid::TExStringGrid>(owner, parent, name);
    g->SetAlign(alClient);
    // No fixed rows or columns: the heads are ordinary cells, which InsertHeaderRows pushes down
    // when it puts its rows on top.
    g->SetFixedRows(0);
    g->SetFixedCols(0);
    g->SetColCountEx(cols);
    g->SetRowCountEx(5);
    g->SetDefaultColWidth(colWidth);
    g->SetDefaultRowHeight(21);
    // The heads and header rows carry markup such as bold and superscript, which would otherwise
    // show as plain characters.
    g->EnableHTML = true;
    // Three decimals, the same number that CellValue assumes when it turns a tiny negative value
    // into plain zero.
    g->FloatFormat = "%.3f";
    g->Bands().SetActive(true);
    g->Bands().SetPrimaryColor(clInfoBk);
    g->Bands().SetSecondaryColor(clWindow);
    g->ControlLook().SetProgressXP(true);
    g->Font()->SetName("Tahoma");
    g->Font()->SetSize(8);
    g->SetOptions(g->Options() | goRangeSelect);
    return g;
}

chart::TChart* ResultChart(TComponent* owner, TWinControl* parent, const std::string& name, const std::string& title)
{
    auto* c = MakeControl<chart::TChart>(owner, parent, name);
    c->SetAlign(alClient);
    c->SetView3D(false);
    c->Legend().SetCheckBoxes(true);
    c->Title().SetText({title});
    return c;
}

// Keeps a graph on its page at least minWidth x minHeight, the size at which its titles,
// axis labels and legend entries fit: on a smaller page scroll bars move it.
void KeepGraphSize(TComponent* owner, TWinControl* page, chart::TChart* c, int minWidth, int minHeight)
{
    // The bounds are set by hand below; an alignment would fit the graph to the page again and
    // undo the minimum size.
    c->SetAlign(alNone);
    auto* across = MakeControl<TScrollBar>(owner, page, c->Name() + "Across");
    auto* down = MakeControl<TScrollBar>(owner, page, c->Name() + "Down");
    down->SetKind(sbVertical);
    for (TScrollBar* bar : {across, down}) {
        bar->SetTabStop(false);
        bar->SetVisible(false);
    }
    // The pointers are captured by value because the handler outlives this call. The page and both
    // scroll bars share it, so a resize and a scroll lead to the same layout.
    auto place = [=](TObject*) {
        const int barWidth = down->Width(), barHeight = across->Height();
        int w = page->ClientWidth(), h = page->ClientHeight();
        bool wide = w < minWidth, tall = h < minHeight;
        if (wide) h -= barHeight;
        if (tall) w -= barWidth;
        // Each bar takes room from the other direction, so one bar can make the second necessary.
        // With a minimum of 600 x 400, a page of 610 x 390 and bars 17 thick, the height is short;
        // the upright bar leaves a width of 593, and now the horizontal bar is needed too.
        if (!wide && w < minWidth) {
            wide = true;
            h -= barHeight;
        }
        if (!tall && h < minHeight) {
            tall = true;
            w -= barWidth;
        }
        // A page smaller than its own scroll bars would give zero or negative sizes.
        w = std::max(w, 1);
        h = std::max(h, 1);
        // The page size is set to 0 while the range changes, so that the old one does not meet a
        // smaller range, and gets its new value afterwards. The range ends at full - 1 because
        // positions count from 0: a graph of 600 seen through 400 has the range 0 to 599, and
        // scrolling ends at 200. A hidden bar goes back to 0, so the graph stands at the edge
        // again.
        auto fit = [](TScrollBar* bar, bool shown, int full, int seen) {
            bar->SetVisible(shown);
            bar->SetPageSize(0);
            bar->SetParams(shown ? bar->Position() : 0, 0, std::max(full, seen) - 1);
            bar->SetPageSize(seen);
            bar->LargeChange = std::max(1, seen - 20);
            bar->SmallChange = 20;
        };
        fit(across, wide, minWidth, w);
        fit(down, tall, minHeight, h);
        across->SetBounds(0, h, w, barHeight);
        down->SetBounds(w, 0, barWidth, h);
        // The graph is moved by the negative scroll positions, which puts the scrolled part
        // outside the page. On a page larger than the minimum it fills the page.
        c->SetBounds(-across->Position(), -down->Position(), std::max(w, minWidth), std::max(h, minHeight));
        // The graph is as large as the visible area or larger and is a sibling of the bars, so it
        // could cover them.
        across->BringToFront();
        down->BringToFront();
    };
    page->OnResize = place;
    across->OnChange = place;
    down->OnChange = place;
    // The page may have its size already: placed now, as at every change of it.
    place(page);
}

// Table and graph pages of a calculation page.
void ResultPages(TComponent* owner, TWinControl* parent, const std::string& name, grid::TExStringGrid*& g,
                 const std::string& gridName, int cols, int colWidth, chart::TChart*& c, const std::string& chartName,
                 const std::string& title)
{
    // The grid and the chart are handed back through the reference parameters. These are the
    // members kRuns points to, so they must be set before Grid or Chart is used.
    auto* pages = MakeControl<TAppPageControl>(owner, parent, name);
    pages->SetAlign(alClient);
    pages->ShowFocus = true;
    pages->SetExTabPosition(tpBottom);
    TAppTabSheet* table = AddSheet(owner, pages, name + "Table", "Table");
    TAppTabSheet* graph = AddSheet(owner, pages, name + "Graph", "Graph");
    g = ResultGrid(owner, table, gridName, cols, colWidth);
    c = ResultChart(owner, graph, chartName, title);
    pages->SetActivePage(table);
}

// An empty title or clNone leaves the series with what the chart gives it. The caller gets a plain
// pointer to a series that now belongs to the chart and must not delete it.
chart::THorizLineSeries* HorizSeries(chart::TChart* c, const std::string& title, TColor color)
{
    auto* s = new chart::THorizLineSeries(c);
    c->AddSeries(s);
    if (!title.empty()) s->SetTitle(title);
    if (color != clNone) s->SetSeriesColor(color);
    return s;
}

// The value axis of a graph: a tenth of the values' span above the highest point, so that
// a flat top (a parallel-sided body) shows inside the frame, and a range around values
// that are one number throughout.
void FitValueAxis(chart::TChart* c)
{
    double lo = 0, hi = 0;
    bool any = false;
    for (int k = 0; k < c->SeriesCount(); ++k) {
        chart::TChartSeries* s = c->GetSeries(k);
        // Empty series are passed over, and the first one with points sets both limits; starting
        // from 0 would pull the axis down to zero for curves that lie far above it.
        if (s->Count() == 0) continue;
        lo = any ? std::min(lo, s->MinYValue()) : s->MinYValue();
        hi = any ? std::max(hi, s->MaxYValue()) : s->MaxYValue();
        any = true;
    }
    chart::TChartAxis& a = c->LeftAxis();
    // With no points, or limits that are not finite, there is nothing to fit and the chart chooses
    // its own range.
    if (!any || !std::isfinite(lo) || !std::isfinite(hi)) {
        a.SetAutomatic(true);
        return;
    }
    // Values from 2 to 12 have a span of 10 and get an axis from 2 to 13. If they are all 5, the
    // span counts as 5 and the axis runs from 4.5 to 5.5. If they are all 0, the 1.0 steps in and
    // gives -0.1 to 0.1 instead of an axis without length.
    const double span = hi > lo ? hi - lo : std::max(std::fabs(hi), 1.0);
    const double min = hi > lo ? lo : lo - span / 10, max = hi + span / 10;
    a.SetMinMax(min, max);
}

// A figure that is no finite number is no result: its cell stays empty.
void SetNumber(grid::TExStringGrid* g, int col, int row, double v)
{
    if (std::isfinite(v)) g->SetFloats(col, row, runs::CellValue(v));
}

void SetHeaderRow(grid::TExStringGrid* g, int row, const std::vector<std::string>& cells)
{
    for (std::size_t i = 0; i < cells.size(); ++i)
        g->SetCellsEx(int(i), row, cells[i]);
}

}  // namespace

// BuildCommands has to come last, because it attaches handlers to the run buttons that the three
// page builders create.
TRunPages::TRunPages(TMainForm& form) : form_(form)
{
    BuildHydroPage();
    BuildCrossCurvesPage();
    BuildLongCurvesPage();
    BuildCommands();
}

TRunPages::~TRunPages()
{
    // The stop is asked for first, since the wait would otherwise last as long as the rest of the
    // run. The worker holds a reference to these pages and must be gone before they are.
    StopRun();
    WaitForHandoff();
}

void TRunPages::BuildHydroPage()
{
    auto* panel = InputPanel(&form_, form_.HydroSheet, "ExPanel1", 48);
    RunHydrosButton = RunButton(&form_, panel, "RunHydrosButton");
    StartDraftEdit = NumberField(&form_, panel, "StartDraftEdit", "Start Draught", " m", 80, 20);
    EndDraftEdit = NumberField(&form_, panel, "EndDraftEdit", "End Draught", " m", 200, 20);
    DraftStepEdit = NumberField<TStepEdit>(&form_, panel, "DraftStepEdit", "Draught Step", " m", 320, 20);
    panel->OnResize = [this, panel](TObject*) { FlowInputs(panel, {{StartDraftEdit, EndDraftEdit, DraftStepEdit}}, 48); };
    // Called once by hand, so that the inputs are laid out even if the panel is not resized again
    // after the handler was set.
    panel->OnResize(panel);
    ResultPages(&form_, form_.HydroSheet, "ExPageControl1", HydroGrid, "HydroGrid", 18, 90, HydroChart, "HydroChart",
                "Hydrostatics");
    HydroGrid->SetRowCountEx(5);
    chart::TChart* c = HydroChart;
    KeepGraphSize(&form_, c->Parent(), c, kHydroGraphWidth, kHydroGraphHeight);
    c->SetMarginUnits(chart::muPixels);
    // Leaves room under the plot for the extra axes, which are placed 34 and 70 pixels below it.
    c->SetMarginBottom(100);
    c->BottomAxis().Title().SetCaption("Displacement (Te)");
    c->LeftAxis().Title().SetCaption("Draft/Waterline above Z=0.00 (m)");
    c->TopAxis().Title().SetCaption("Longitudinal Position from y=0.00 (m) - LCB & LCF");
    struct Extra {
        const char* title;
        TColor color;
        double start, end;
        int below;
    };
    // Start and end are shares of the plot width in percent. The three axes at 70 pixels stand
    // side by side at 0 to 27, 32 to 68 and 73 to 100, with gaps so that their labels do not run
    // together.
    const Extra extras[] = {{"Volume (m^3)", clRed, 0, 100, 34},
                            {"VCB (m)", clBlack, 0, 27, 70},
                            {"TPI (Te/cm) & MCT (Te.m)", clBlack, 73, 100, 70},
                            {"KMT & KML/10 (m)", clBlack, 32, 68, 70}};
    chart::TChartAxis* axes[4];
    for (int i = 0; i < 4; ++i) {
        chart::TChartAxis* a = c->CustomAxes().Add();
        a->SetHorizontal(true);
        a->SetOtherSide(false);
        a->SetStartPosition(extras[i].start);
        a->SetEndPosition(extras[i].end);
        a->SetPosUnits(chart::muPixels);
        // The unit was set to pixels in the line before, so this number is pixels in spite of the
        // method's name; being negative, it puts the axis outside the plot.
        a->SetPositionPercent(-extras[i].below);
        a->Title().SetCaption(extras[i].title);
        axes[i] = a;
    }
    const TColor green = RGB(0, 128, 64);
    struct Line {
        const char* title;
        TColor color;
        int axis;  // -1 bottom, -2 top, else an extra axis
    };
    // The order is that of HydroGraphValues, because HydroDraughtLoop fills the series by index.
    // KML and KMT share extra axis 3, which is why KML arrives there divided by 10.
    const Line lines[9] = {{"", clNone, -1},      {"", clRed, 0},     {"LCB", green, -2},
                           {"LCF", clRed, -2},     {"VCB", green, 1},  {"TPI", green, 2},
                           {"MCT 1cm", clRed, 2},  {"KML", clBlack, 3}, {"KMT", clBlue, 3}};
    for (int i = 0; i < 9; ++i) {
        auto* s = HorizSeries(c, lines[i].title, lines[i].color);
        s->SetName(i == 0 ? "Displacement" : i == 1 ? "Volume" : "HydroSeries" + std::to_string(i));
        // An axis of -1 needs no call: the series stays on the bottom axis, where it starts.
        if (lines[i].axis == -2) {
            s->SetHorizAxis(chart::aTopAxis);
        } else if (lines[i].axis >= 0) {
            s->SetHorizAxis(chart::aCustomHorizAxis);
            s->SetCustomHorizAxis(axes[lines[i].axis]);
        }
    }
}

void TRunPages::BuildCrossCurvesPage()
{
    auto* panel = InputPanel(&form_, form_.CrossCurvesSheet, "ExPanel2", 96);
    RunCrossCurvesButton = RunButton(&form_, panel, "RunCrossCurvesButton");
    StartAngleEdit = NumberField(&form_, panel, "StartAngleEdit", "Start Angle", " deg", 80, 20);
    EndAngleEdit = NumberField(&form_, panel, "EndAngleEdit", "End Angle", " deg", 200, 20);
    AngleStepEdit = NumberField<TStepEdit>(&form_, panel, "AngleStepEdit", "Angle Step", " deg", 320, 20);
    StartDisp = NumberField(&form_, panel, "StartDisp", "Start Displacement", " Te", 80, 66);
    EndDisp = NumberField(&form_, panel, "EndDisp", "End Displacement", " Te", 200, 66);
    DispStep = NumberField<TStepEdit>(&form_, panel, "DispStep", "Displacement Step", " Te", 320, 66);
    DispTolerance = NumberField(&form_, panel, "DispTolerance", "Tolerance", " %", 440, 66, "0.100");
    // Has a button of its own class, so NumberField cannot make it; the settings repeat what that
    // function gives the other fields.
    OtherAngleEdit = MakeControl<edit::TExEditBtn>(&form_, panel, "OtherAngleEdit");
    OtherAngleEdit->SetEditType(edit::etFloat);
    OtherAngleEdit->SetPrecision(3);
    OtherAngleEdit->Signed = true;
    OtherAngleEdit->SetSuffix(" deg");
    OtherAngleEdit->SetText("0.000");
    OtherAngleEdit->SetLabelCaption("Other Angles");
    OtherAngleEdit->SetLabelPosition(edit::lpTopLeft);
    OtherAngleEdit->SetCaption("Add");
    OtherAngleEdit->SetBounds(440, 20, 130, 21);
    OtherAngleEdit->SetButtonWidth(34);
    OtherAngleEdit->SetHint("Add other angle to calculate cross curves for...");
    OtherAngleEdit->OnClickBtn = [this](TObject* s) { OtherAngleEditClickBtn(s); };
    TestButton = MakeControl<TButton>(&form_, panel, "TestButton");
    TestButton->SetCaption("Tst");
    TestButton->SetVisible(false);
    // The angles form the first row and the displacements the second; on a narrow page FlowInputs
    // lets the second follow directly behind the wrapped end of the first.
    panel->OnResize = [this, panel](TObject*) {
        FlowInputs(panel,
                   {{StartAngleEdit, EndAngleEdit, AngleStepEdit, OtherAngleEdit},
                    {StartDisp, EndDisp, DispStep, DispTolerance}},
                   96);
    };
    panel->OnResize(panel);
    ResultPages(&form_, form_.CrossCurvesSheet, "ExPageControl3", CrossCurvesGrid, "CrossCurvesGrid", 5, 100, CCChart,
                "CCChart", "Cross Curves of Stability");
    // No series are made here: CrossCurveLoop adds one for each heel angle it reaches.
    CCChart->BottomAxis().Title().SetCaption("Displacement (Te)");
    CCChart->LeftAxis().Title().SetCaption("Righting Lever - KN (m)");
    CCChart->RightAxis().SetVisible(false);
    CCChart->TopAxis().SetVisible(false);
}

void TRunPages::BuildLongCurvesPage()
{
    auto* panel = InputPanel(&form_, form_.LongCurvesSheet, "ExPanel3", 48);
    RunLongBuoyancyBtn = RunButton(&form_, panel, "RunLongBuoyancyBtn");
    // A single field fits beside the Run button, so this panel has no resize handler and keeps its
    // height.
    CurveDraughtEdit = NumberField(&form_, panel, "CurveDraughtEdit", "Draught", " m", 80, 20);
    ResultPages(&form_, form_.LongCurvesSheet, "ExPageControl4", LongBendingGrid, "LongBendingGrid", 5, 100,
                LongBendingChart, "LongBendingChart", "Longitudinal Curves of Buoyancy");
    chart::TChart* c = LongBendingChart;
    c->BottomAxis().Title().SetCaption("Longitudinal Position (m)");
    c->LeftAxis().Title().SetCaption("Area (m^2) & Buoyancy (Te/m)");
    c->RightAxis().SetVisible(false);
    c->TopAxis().SetVisible(false);
    // The order of creation counts: LongCurveLoop reaches buoyancy as series 0 and area as series
    // 1.
    auto* buoyancy = new chart::TLineSeries(c);
    buoyancy->SetName("Series8");
    c->AddSeries(buoyancy);
    buoyancy->SetTitle("Buoyancy");
    auto* area = new chart::TLineSeries(c);
    area->SetName("Series9");
    c->AddSeries(area);
    area->SetTitle("Area");
    // Red is given to the area before a free colour is sought for buoyancy, so that the search can
    // take it into account.
    area->SetSeriesColor(clRed);
    // The two curves in two colours of the palette.
    buoyancy->SetSeriesColor(c->GetFreeSeriesColor(true, buoyancy));
}

void TRunPages::BuildCommands()
{
    RunHydrosButton->OnClick = [this](TObject* s) { RunHydrosButtonClick(s); };
    RunCrossCurvesButton->OnClick = [this](TObject* s) { RunCrossCurvesButtonClick(s); };
    RunLongBuoyancyBtn->OnClick = [this](TObject* s) { RunLongBuoyancyBtnClick(s); };
    form_.StopButton->OnClick = [this](TObject* s) { StopButtonClick(s); };
    form_.TrimEdit->OnClickBtn = [this](TObject* s) { TrimEditClickBtn(s); };
    TMenuItem* clear = new TMenuItem(&form_);
    clear->SetName("Clear1");
    clear->SetCaption("Clear Angle List");
    clear->OnClick = [this](TObject* s) { Clear1Click(s); };
    form_.CalcMenu[1]->Add(clear);
    SaveReportDialog = new TSaveDialog(&form_);
    SaveReportDialog->SetName("SaveReportDialog");
    SaveReportDialog->Title = "Save Report";
    // The order of the entries is tied to the switch in ReportSaveClick, which knows them by
    // number: 1 CSV, 2 text, 3 HTML.
    SaveReportDialog->Filter = "Comma Seperated Files|*.csv|ASCII Plain Text|*.txt|HTML File|*.html";
    SaveReportDialog->DefaultExt = "csv";
    SaveGraphDialog = new TSaveDialog(&form_);
    SaveGraphDialog->SetName("SaveGraphDialog");
    SaveGraphDialog->Title = "Export/Save Graph";
    // GraphSaveClick knows these by number in the same way: 1 bitmap, 2 WMF, 3 EMF.
    SaveGraphDialog->Filter = "BMP File|*.bmp|Std Metafile|*.wmf|Enhanced Metafile|*.emf";
    SaveGraphDialog->DefaultExt = "bmp";
}

void TRunPages::ClearResults()
{
    for (TRunKind k : {rkHydros, rkCrossCurves, rkLongCurves}) {
        grid::TExStringGrid* g = Grid(k);
        // Merged header cells are split before the grid is cleared and resized, so that no span of
        // the old table lies over the new cells.
        g->SplitAllCells();
        g->Clear();
        g->SetColCountEx(Run(k).columns);
        g->SetRowCountEx(5);
        Chart(k)->Title().SetText({Run(k).title});
    }
    // Takes back the fixed range that FitValueAxis set for the last run.
    LongBendingChart->LeftAxis().SetAutomatic(true);
    // The cross-curve series are made per run; the others are the page's own.
    CCChart->FreeAllSeries();
    for (chart::TChart* c : {HydroChart, LongBendingChart})
        for (int k = 0; k < c->SeriesCount(); ++k) c->GetSeries(k)->Clear();
}

// Reads through the pointer to member in kRuns, so one piece of code serves the three pages; the
// page must have been built.
grid::TExStringGrid* TRunPages::Grid(TRunKind k) const { return this->*Run(k).grid; }

chart::TChart* TRunPages::Chart(TRunKind k) const { return this->*Run(k).chart; }

// --- Runs ---

void TRunPages::SetCommandsEnabled(bool enabled)
{
    // Messages are still handled during a run, so the user could otherwise change the model under
    // it or start a second run. The Stop button is the counterpart and is live exactly while the
    // rest is locked.
    for (edit::TExToolButton* b : {RunHydrosButton, RunCrossCurvesButton, RunLongBuoyancyBtn})
        b->SetEnabled(enabled);
    for (TMenuItem* m : {form_.File1, form_.Model1, form_.View1, form_.Calculations1})
        m->SetEnabled(enabled);
    form_.ToolBar->SetEnabled(enabled);
    form_.ModelInspector->SetEnabled(enabled);
    form_.TrimEdit->SetEnabled(enabled);
    form_.DraughtMarkComboBox->SetEnabled(enabled);
    OtherAngleEdit->SetEnabled(enabled);
    form_.StopButton->SetEnabled(!enabled);
}

void TRunPages::RunHydrosButtonClick(TObject*) { RunClick(rkHydros); }
void TRunPages::RunCrossCurvesButtonClick(TObject*) { RunClick(rkCrossCurves); }
void TRunPages::RunLongBuoyancyBtnClick(TObject*) { RunClick(rkLongCurves); }

void TRunPages::RunClick(TRunKind kind)
{
    if (Running()) return;
    // The worker of the last run is still held here, because FinishRun runs inside that worker's
    // own Synchronize call and cannot free it. It is waited for and freed before a new one takes
    // its place.
    WaitForHandoff();
    ShowProgress(0, "Progress: Initialising calculation thread....");
    std::unique_ptr<TRunThread> w = NewWorker(*this, kind);
    // The control lies in the worker object on the heap, so this address stays valid when the
    // owning pointer is moved into handoff_.
    live_ = &w->Control;
    liveKind_ = kind;
    TRunThread* started = w.get();
    handoff_ = std::move(w);
    // The window is locked before the start, because the run can reach the GUI thread as soon as
    // messages are handled.
    form_.BeginRun();
    SetCommandsEnabled(false);
    if (const base::Result<> begun = base::Attempt<EThread>([&] { started->Start(); }); !begun) {
        // Nothing runs: the window is given back as it was, before the thread (which
        // holds the run's control) is freed.
        FinishRun(kind);
        handoff_.reset();
        ShowFailure("Error! Cannot create thread.");
    }
}

void TRunPages::StopRun()
{
    // Sets a wish only. The loops look at it before each row or cell, so the one being worked on
    // is still completed; without a run nothing happens.
    if (live_) live_->stop = true;
}

void TRunPages::StopButtonClick(TObject*) { StopRun(); }

void TRunPages::WaitForHandoff()
{
    // The object is freed only after its thread has ended, since the thread uses its members to
    // the last. Without a worker there is nothing to wait for.
    if (handoff_) {
        handoff_->WaitFor();
        handoff_.reset();
    }
}

void TRunPages::ShowProgress(int position, const std::string& text)
{
    // The latest state is kept in any case. While a loop is paced the controls get it from RowDone
    // about once per frame, and EndPacing shows the last one; OnProgress hears of every call.
    shownPosition_ = position;
    shownText_ = text;
    if (!pacing_) {
        form_.ProgressBar->SetPosition(position);
        form_.ProgressLabel->SetCaption(text);
    }
    if (OnProgress) OnProgress(position, text);
}

namespace {

// About one frame of a 60 Hz screen.
constexpr std::chrono::microseconds kFrame(16667);

}  // namespace

// Paces the loop that lives as long as it does.
struct TPacedLoop {
    // Pacing ends with this object, also when an exception leaves the loop, so the views cannot
    // stay frozen. The loops call EndPacing earlier themselves, and the call from the destructor
    // then finds nothing to do.
    TPacedLoop(TRunPages& pages, std::vector<TWinControl*> views) : pages_(pages)
    {
        pages_.BeginPacing(std::move(views));
    }
    ~TPacedLoop() { pages_.EndPacing(); }
    TPacedLoop(const TPacedLoop&) = delete;
    TPacedLoop& operator=(const TPacedLoop&) = delete;

private:
    TRunPages& pages_;
};

void TRunPages::BeginPacing(std::vector<TWinControl*> views)
{
    pacedViews_ = std::move(views);
    pacing_ = true;
    // The first frame is due one interval from now, so a loop shorter than that is painted once,
    // at its end.
    lastFrame_ = std::chrono::steady_clock::now();
    SetRedraw(false);
}

void TRunPages::EndPacing()
{
    // Makes a second call harmless, which the explicit call in a loop followed by TPacedLoop's
    // destructor relies on.
    if (!pacing_) return;
    pacing_ = false;
    // The last rows may have come between two frames, so their progress has not been shown yet.
    form_.ProgressBar->SetPosition(shownPosition_);
    form_.ProgressLabel->SetCaption(shownText_);
    // Must come before the list is cleared: SetRedraw goes through that list, and an empty one
    // would leave the views unpainted.
    SetRedraw(true);
    pacedViews_.clear();
}

void TRunPages::SetRedraw(bool on)
{
    // Changes made while redrawing is off wait as invalid parts, painted once it is on.
    for (TWinControl* v : pacedViews_) v->Perform(WM_SETREDRAW, on ? 1 : 0, 0);
}

void TRunPages::RowDone()
{
    const auto now = std::chrono::steady_clock::now();
    // Painting for each row would cost more than many of the rows themselves, so the views are
    // released only when a frame's time has passed since the last release.
    const bool frame = pacing_ && now - lastFrame_ >= kFrame;
    if (frame) {
        lastFrame_ = now;
        form_.ProgressBar->SetPosition(shownPosition_);
        form_.ProgressLabel->SetCaption(shownText_);
        SetRedraw(true);
    }
    // Messages are handled after each row, frame or not, so a click on Stop is seen before the
    // next one. The views paint in this call only if redrawing was switched on above.
    Application->ProcessMessages();
    // pacing_ is tested again because a handler called by ProcessMessages may have ended it;
    // redrawing must then stay on.
    if (frame && pacing_) SetRedraw(false);
}

void TRunPages::FinishRun(TRunKind)
{
    // Both facts are copied out before live_ is cleared, as the control is out of reach
    // afterwards.
    const bool marked = live_ && live_->stopped;
    const base::Result<> outcome = live_ ? live_->outcome : base::Result<>::Success();
    live_ = nullptr;
    // The window is given back before a failure is reported, so it is usable whatever the
    // exception handling does.
    SetCommandsEnabled(true);
    form_.EndRun();
    // A run that failed goes to the application's exception handling, its table marked
    // incomplete as after a stop.
    if (outcome) return;
    // A failure inside a row has already written where it ended, through StepFailed; the general
    // text is for failures outside the rows.
    if (!marked) ShowProgress(0, "Progress: Terminated.");
    const base::Exception shown(outcome.Reason());
    Application->HandleException(&form_, &shown);
}

// Only records the failure, which FinishRun reports once the run is over. Setting stopped ends the
// loop's condition and keeps the "Completed" label from being shown.
void TRunPages::StepFailed(TRunControl& c, const std::string& reason, const std::string& terminated)
{
    c.outcome = base::Result<>::Failure(reason);
    c.stopped = true;
    ShowProgress(0, terminated);
}

// A refusal is reported here and leaves the outcome a success, so FinishRun does not report it a
// second time.
void TRunPages::Refuse(TRunControl& c, const std::string& message)
{
    ShowFailure(message);
    c.refused = true;
    ShowProgress(0, "Progress: Error getting user data.");
}

// Gives the settings or, after telling the user why not, nothing; the caller then just returns.
// stepRefusal is the refusal that a step of zero leads to in that run, and is empty for a run
// without a step field.
template <class Settings>
std::optional<Settings> TRunPages::Accepted(TRunControl& c, const base::Result<Settings, runs::Refusal>& read,
                                            std::optional<runs::Refusal> stepRefusal, edit::TExEdit* stepField)
{
    if (read) return *read;
    // A step typed finer than its field holds read as zero: that is what is said.
    const bool below = stepRefusal && read.FailureKind() == *stepRefusal && StepBelowField(stepField);
    // A typed step of 0.0004 reads as 0 and is refused like a missing step; the text about the
    // field's decimals tells the user what really happened.
    Refuse(c, below ? std::string(runs::kStepBelowField) : read.Reason());
    return std::nullopt;
}

void TRunPages::PrepareTable(grid::TExStringGrid* g, int rows, int cols, bool append)
{
    // An appended run goes on top of the old results, so its table starts at row 0 just as a fresh
    // one does and the loops can use the same row numbers. The columns may grow but not shrink,
    // because the older tables below may need them.
    if (append) {
        g->InsertRows(0, rows);
        if (g->GetColCountEx() < cols) g->SetColCountEx(cols);
        return;
    }
    g->SplitAllCells();
    g->Clear();
    g->SetColCountEx(cols);
    g->SetRowCountEx(rows);
}

void TRunPages::InsertHeaderRows(grid::TExStringGrid* g, const std::vector<runs::ReportRow>& rows)
{
    for (const runs::ReportRow& row : rows) {
        // Each row pushes the earlier ones and the table down by one. The loops write their cells
        // by fixed row numbers, so this may be called only when they are done.
        g->InsertRows(0, 1);
        for (const runs::ReportCell& cell : row) {
            // A title can span more columns than the table has: cross curves for two angles fill 3
            // columns under a title of 5. The grid is widened first so that the merged cells lie
            // inside it.
            if (cell.col + cell.span > g->GetColCountEx()) g->SetColCountEx(cell.col + cell.span);
            if (cell.span > 1) g->MergeCells(cell.col, 0, cell.span, 1);
            g->SetCellsEx(cell.col, 0, cell.text);
        }
    }
}

namespace {

// Text, number and unit are read together at the start of a run. The unit is the caption of the
// field's button, which TrimEditClickBtn switches between "m" and "deg".
runs::TrimInput ReadTrim(TMainForm& f)
{
    return {f.TrimEdit->GetText(), f.TrimEdit->GetFloat(), f.TrimEdit->GetCaption()};
}

}  // namespace

void TRunPages::HydroRun(TRunControl& c)
{
    const runs::TrimInput trim = ReadTrim(form_);
    const std::optional<runs::HydroSettings> read = GetHydroUserData(c, trim);
    // Nothing more to say here: Accepted has shown the message and set the label.
    if (!read) return;
    ShowProgress(0, "Progress:");
    PrepareHydroGrid(*read);
    HydroDraughtLoop(c, *read, trim);
    // After a stop or a failure the label already says where the run ended and must not be
    // overwritten.
    if (c.outcome && !c.stopped) ShowProgress(0, "Progress: Completed hydrostatic analysis run.");
}

std::optional<runs::HydroSettings> TRunPages::GetHydroUserData(TRunControl& c, const runs::TrimInput& trim)
{
    // Start and end go over as text, so that ReadHydroInputs can refuse what is no number; the
    // step goes over as the number its field holds. BadStep is what a step lost to the field's
    // decimals ends in.
    return Accepted(c, runs::ReadHydroInputs(form_.Model().Hull(),
                                             {StartDraftEdit->GetText(), EndDraftEdit->GetText(),
                                              DraftStepEdit->GetFloat(), trim, form_.DraughtMarkComboBox->ItemIndex()}),
                    runs::Refusal::BadStep, DraftStepEdit);
}

void TRunPages::PrepareHydroGrid(const runs::HydroSettings& s)
{
    grid::TExStringGrid* g = HydroGrid;
    // Two rows more than draughts, for the heads and the units; draught i therefore stands in row
    // i + 2.
    PrepareTable(g, s.rows + 2, 15, form_.AppendHydroReport->Checked());
    for (int col = 0; col < 15; ++col) {
        g->SetCellsEx(col, 0, runs::kHydroHeads[std::size_t(col)]);
        g->SetCellsEx(col, 1, runs::kHydroUnits[std::size_t(col)]);
    }
    // The graph is emptied even when the table is appended to, so it shows this run only.
    for (int k = 0; k < 9; ++k)
        HydroChart->GetSeries(k)->Clear();
}

void TRunPages::HydroDraughtLoop(TRunControl& c, const runs::HydroSettings& s, const runs::TrimInput& trim)
{
    grid::TExStringGrid* g = HydroGrid;
    int failed = 0;
    // Why rows were left empty: an overflow is said above any other reason.
    std::optional<core::HydroFault> fault;
    TPacedLoop paced(*this, {g, HydroChart});
    for (int i = 0; i < s.rows && !c.stopped; ++i) {
        const double d = s.Draught(i);
        const std::string terminated = "Progress: Terminated at draft " + base::FloatToStr(d);
        // Each draught runs inside its own Caught, so an exception ends the loop through
        // StepFailed and the rows already written still get their header.
        const base::Result<> step = Caught([&] {
            // Counts the row being worked on as done: with 4 rows the bar goes 25, 50, 75, 100.
            // With at most 100000 rows the product stays far inside an int.
            ShowProgress((100 * i + 100) / s.rows, "Progress: Reporting Hydrostatics for draft " + base::FloatToStr(d));
            // Tested before the calculation, so a stopped run spends no time on another draught.
            if (c.stop) {
                ShowProgress(0, terminated);
                c.stopped = true;
                return;
            }
            if (const auto row = runs::HydroStep(form_.Model().Hull(), s, i)) {
                for (int col = 0; col < 15; ++col)
                    SetNumber(g, col, i + 2, (*row)[std::size_t(col)]);
                const auto points = runs::HydroGraphValues(*row);
                // The draught is the vertical value for each series, and the figure itself runs
                // along the horizontal axis the series was given.
                for (int k = 0; k < 9; ++k)
                    HydroChart->GetSeries(k)->AddXY(points[std::size_t(k)], (*row)[0]);
            } else {
                ++failed;
                // The first reason is kept until an overflow replaces it; a later fault of another
                // kind does not displace the overflow.
                if (!fault || row.FailureKind() == core::HydroFault::Overflow) fault = row.FailureKind();
            }
            RowDone();
        });
        if (!step) StepFailed(c, step.Reason(), terminated);
    }
    // Ended here and not left to the destructor, because the header rows and messages that follow
    // need views that paint.
    EndPacing();
    // Done after the loop, when no more cells are written by row number, and also for a stopped or
    // failed run, so a partial table still says what it belongs to.
    InsertHeaderRows(g, runs::HydroHeaderRows(form_.Model().Hull(), runs::RunStamp::Now(), trim, s.density,
                                              form_.ShowActiveAppendages[rkHydros]->Checked()));
    HydroChart->Title().SetText({"Hydrostatic Properties for " + ShownName(form_.Model().Hull().name)});
    // FinishRun reports this failure; further messages would only pile up on it.
    if (!c.outcome) return;
    if (failed > 0 && fault) ShowFailure(runs::NoHydrostaticsText(form_.Model().Hull(), *fault));
    if (const std::string crossing = runs::CrossingFramesText(form_.Model().Hull()); !crossing.empty())
        ShowFailure(crossing);
}

void TRunPages::CrossCurveRun(TRunControl& c)
{
    const runs::TrimInput trim = ReadTrim(form_);
    const std::optional<runs::CrossSettings> read = GetCrossCurveUserData(c, trim);
    if (!read) return;
    const runs::CrossSettings& s = *read;
    ShowProgress(0, "Progress:");
    ShowProgress(0, "Progress: Calculating displacement range...");
    ShowProgress(0, "Progress: Copying custom angle range...");
    // The other angles are copied inside, so the user's list stays as it is for the next run.
    auto built = runs::BuildRunAngles(form_.AdditionalAngles, StartAngleEdit->GetFloat(), EndAngleEdit->GetFloat(),
                                      AngleStepEdit->GetFloat());
    const runs::Refusal angleRefusal = built.FailureKind();
    // A list refused for its size was never built: the label says the refusal, not a count.
    // Any other refusal comes after the other angles were taken, no stepped one among them.
    if (!built && angleRefusal == runs::Refusal::TooManyAngles)
        ShowProgress(0, runs::kTooManyAnglesProgress);
    else
        ShowProgress(0, "Progress: Full angle range set at " +
                            std::to_string(built ? built->size() : form_.AdditionalAngles.size()) + " angles...");
    if (!built) {
        // A step lost to the field's decimals ends as NoAngles when there are no other angles and
        // as BadAngleStep when there are, so both kinds are looked at.
        const bool below = (angleRefusal == runs::Refusal::BadAngleStep || angleRefusal == runs::Refusal::NoAngles) &&
                           StepBelowField(AngleStepEdit);
        ShowFailure(below ? runs::kStepBelowField : built.Reason());
        // Set here and not through Refuse, which would replace the angle message in the progress
        // label.
        c.refused = true;
        return;
    }
    // Stored in the form, where PrepareCrossCurveGrid takes the number of columns from it and
    // CrossCurveLoop the angles, so it has to be set before either.
    form_.RunAngles = std::move(*built);
    ShowProgress(0, "Progress: Angle Set validated...");
    PrepareCrossCurveGrid(s);
    CrossCurveLoop(c, s, trim);
    // A failed step sets stopped as well, so this one test covers both ways of ending early.
    if (!c.stopped) ShowProgress(0, "Progress: Completed cross curves analysis run.");
}

std::optional<runs::CrossSettings> TRunPages::GetCrossCurveUserData(TRunControl& c, const runs::TrimInput& trim)
{
    std::string warning;
    // The values must follow the order of CrossRequest's members. They are nearly all doubles, so
    // two that change places would still compile.
    const auto read = runs::ReadCrossInputs(
        form_.Model().Hull(),
        {StartDisp->GetFloat(), EndDisp->GetFloat(), DispStep->GetFloat(), StartAngleEdit->GetFloat(),
         EndAngleEdit->GetFloat(), AngleStepEdit->GetFloat(), DispTolerance->GetFloat(), trim},
        warning);
    // The note on the tolerance comes first, also when a later check refuses.
    if (!warning.empty()) ShowMessage(warning);
    // DispStepTooSmall is the refusal that a displacement step reading zero leads to.
    return Accepted(c, read, runs::Refusal::DispStepTooSmall, DispStep);
}

void TRunPages::PrepareCrossCurveGrid(const runs::CrossSettings& s)
{
    grid::TExStringGrid* g = CrossCurvesGrid;
    // One column for each heel angle and one in front for the displacement.
    PrepareTable(g, s.rows + 2, int(form_.RunAngles.size()) + 1, form_.AppendCCReport->Checked());
    g->SetCellsEx(0, 0, "<B>Displacement");
    g->SetCellsEx(0, 1, "<B>(Te)");
}

void TRunPages::CrossCurveLoop(TRunControl& c, const runs::CrossSettings& s, const runs::TrimInput& trim)
{
    const std::vector<double>& angles = form_.RunAngles;
    grid::TExStringGrid* g = CrossCurvesGrid;
    // Without hydrostatics (no active appendage) no displacement can be floated.
    const auto largestFloated = runs::LargestDisplacement(form_.Model().Hull());
    // When this is false the loop below does not run at all: the table keeps its heads and the
    // reason is shown at the end.
    const bool floats = largestFloated.Ok();
    const double largest = floats ? *largestFloated : 0;
    // The series of the last run go, since the new one brings its own set, one per angle.
    CCChart->FreeAllSeries();
    // The live hull is never heeled: the run works on a copy, made at the first angle and
    // heeled anew for each next one.
    std::unique_ptr<core::Hullform> heeled;
    TPacedLoop paced(*this, {g, CCChart});
    for (std::size_t r = 0; floats && r < angles.size() && !c.stopped; ++r) {
        const double a = angles[r];
        const std::string terminated = "Progress: Terminated at heel " + runs::AngleTitleText(a);
        const base::Result<> step = Caught([&] {
            // Column 0 holds the displacements, so angle r stands in column r + 1.
            const int col = int(r) + 1;
            g->SetCellsEx(col, 1, runs::AngleHeadText(a));
            if (heeled)
                form_.Model().Hull().HeelInto(core::Degrees(a), *heeled);
            else
                heeled = form_.Model().Hull().HeeledCopy(core::Degrees(a));
            // The copy is given the density that was checked and that the header row quotes.
            heeled->waterDensity = s.density;
            // Made after the hull has been heeled and once per angle, because a search belongs to
            // one position of the heeled copy.
            core::DraughtSearch search(*heeled, s.trim);
            auto* series = HorizSeries(CCChart, runs::AngleTitleText(a), clNone);
            for (int i = 0; i < s.rows; ++i) {
                // Tested for each displacement, not only for each angle. The break leaves the
                // inner loop and stopped ends the outer one.
                if (c.stop) {
                    ShowProgress(0, terminated);
                    c.stopped = true;
                    break;
                }
                const runs::CrossCell cell = runs::CrossStep(search, s, largest, i, core::Degrees(a), form_.Model().Hull());
                // Written again for each angle with the same text, since the displacement does not
                // depend on the heel; the first angle alone would already fill the column.
                g->SetCellsEx(0, i + 2, runs::DisplacementText(cell.displacement));
                // A displacement that does not float leaves its cell empty and is left out of the
                // curve.
                if (cell.found) {
                    SetNumber(g, col, i + 2, cell.kn);
                    series->AddXY(cell.displacement, cell.kn);
                }
                RowDone();
            }
        });
        if (!step) StepFailed(c, step.Reason(), terminated);
    }
    EndPacing();
    InsertHeaderRows(g, runs::RunHeaderRows(runs::RunStamp::Now(), trim, s.density,
                                            "<B>Table of Cross Curves for " + edit::HTMLPrep(ShownName(form_.Model().Hull().name)), 5));
    if (!c.outcome) return;
    if (!floats) ShowFailure(runs::NoHydrostaticsText(form_.Model().Hull(), largestFloated.FailureKind()));
    if (const std::string crossing = runs::CrossingFramesText(form_.Model().Hull()); !crossing.empty())
        ShowFailure(crossing);
}

void TRunPages::LongCurveRun(TRunControl& c)
{
    const runs::TrimInput trim = ReadTrim(form_);
    const std::optional<runs::LongSettings> read = GetLongCurveUserData(c, trim);
    if (!read) return;
    ShowProgress(0, "Progress: Starting long buoyancy analysis.");
    LongCurveLoop(c, *read, trim);
    if (c.outcome && !c.stopped) ShowProgress(0, "Progress: Completed long buoyancy analysis run.");
}

std::optional<runs::LongSettings> TRunPages::GetLongCurveUserData(TRunControl& c, const runs::TrimInput& trim)
{
    // This run has no step, so there is no refusal to reword and no field to ask.
    return Accepted(c,
                    runs::ReadLongInputs(form_.Model().Hull(), {CurveDraughtEdit->GetText(), trim,
                                                                form_.DraughtMarkComboBox->ItemIndex()}),
                    std::nullopt, nullptr);
}

void TRunPages::PrepareLongCurveGrid(const runs::LongLayout& layout)
{
    grid::TExStringGrid* g = LongBendingGrid;
    // The curve needs three columns; the 15 are for the hydrostatics summary underneath.
    PrepareTable(g, layout.RowCount(), 15, form_.AppendReport1->Checked());
    SetHeaderRow(g, 0, {"<B>Y Position", "<B>Area", "<B>Displacement"});
    SetHeaderRow(g, 1, {"<B>(m)", "<B>(m<SUP>2</SUP>)", "<B>(Te/m)"});
    // The graph shows only this run, appended or not.
    for (int k = 0; k < 2; ++k)
        LongBendingChart->GetSeries(k)->Clear();
}

void TRunPages::LongCurveLoop(TRunControl& c, const runs::LongSettings& s, const runs::TrimInput& trim)
{
    // The whole calculation happens in this one call. The loop below only reports its points, so a
    // stop cuts the table short and saves no calculation.
    const auto calculated = form_.Model().Hull().Hydrostatics(s.draught, s.trim);
    const bool ok = calculated.Ok();
    // curve refers into this copy, which therefore has to live to the end of the function. After a
    // failure it is a default HydroData.
    const core::HydroData h = ok ? *calculated : core::HydroData{};
    const core::LongitudinalCurve& curve = h.areaCurves.finalCurve;
    // With 10 points the curve takes rows 2 to 11, the totals row 12, an empty row 13 and the
    // summary rows 14 to 16, which makes 17 rows.
    const runs::LongLayout layout{int(curve.Y.size())};
    grid::TExStringGrid* g = LongBendingGrid;
    PrepareLongCurveGrid(layout);
    TPacedLoop paced(*this, {g, LongBendingChart});
    for (int i = 0; i < layout.points && !c.stopped; ++i) {
        const double y = curve.Y[std::size_t(i)];
        const double a = curve.value[std::size_t(i)];
        const std::string terminated = "Progress: Terminated @ Y=" + base::FloatToStr(y);
        const base::Result<> step = Caught([&] {
            ShowProgress((100 * i + 100) / layout.points, "Progress: Reporting Areas @ Y=" + base::FloatToStr(y));
            if (c.stop) {
                ShowProgress(0, terminated);
                c.stopped = true;
                return;
            }
            const int row = layout.FirstPointRow() + i;
            SetNumber(g, 0, row, y);
            SetNumber(g, 1, row, a);
            // Area times density is buoyancy per metre of length: 10 m² at 1.025 Te/m³ gives 10.25
            // Te/m.
            SetNumber(g, 2, row, a * s.density);
            LongBendingChart->GetSeries(1)->AddXY(y, a);
            // The product can overflow although the area is finite. SetNumber keeps such a value
            // out of the table and this test keeps it out of the graph.
            if (std::isfinite(a * s.density)) LongBendingChart->GetSeries(0)->AddXY(y, a * s.density);
            RowDone();
        });
        if (!step) StepFailed(c, step.Reason(), terminated);
    }
    EndPacing();
    std::string note;
    const int t = layout.TotalsRow();
    g->SetCellsEx(0, t, "Total Area=");
    SetNumber(g, 1, t, curve.GetTotalArea());
    g->SetCellsEx(2, t, "Long Cent=");
    SetNumber(g, 3, t, curve.GetCentroid(note));
    const int sum = layout.SummaryRow();
    for (int col = 0; col < 15; ++col) {
        g->SetCellsEx(col, sum, runs::kHydroHeads[std::size_t(col)]);
        g->SetCellsEx(col, sum + 1, runs::kHydroUnits[std::size_t(col)]);
    }
    // Without hydrostatics the heads and units of the summary stand over an empty row.
    if (ok) {
        const auto values = runs::HydroRowValues(h, s.trim, s.refY);
        for (int col = 0; col < 15; ++col)
            SetNumber(g, col, sum + 2, values[std::size_t(col)]);
    }
    InsertHeaderRows(g, runs::RunHeaderRows(runs::RunStamp::Now(), trim, s.density,
                                            "<B>Longitudinal Buoyancy Curves for " + edit::HTMLPrep(ShownName(form_.Model().Hull().name)), 12));
    LongBendingChart->Title().SetText({"Longitudinal Buoyancy Curves for " + ShownName(form_.Model().Hull().name)});
    // Needs the complete curves, so it comes after the loop; the range stays fixed until the next
    // run or ClearResults.
    FitValueAxis(LongBendingChart);
    if (!c.outcome) return;
    if (!ok) ShowFailure(runs::NoHydrostaticsText(form_.Model().Hull(), calculated.FailureKind()));
    if (const std::string crossing = runs::CrossingFramesText(form_.Model().Hull()); !crossing.empty())
        ShowFailure(crossing);
}

// --- Commands ---

void TRunPages::TrimEditClickBtn(TObject*)
{
    edit::TExEditBtn* e = form_.TrimEdit;
    const double v = e->GetFloat();
    // Metres and degrees are converted through the distance between the marks. Zero is the same in
    // both units and is let through without them.
    if (v != 0 && form_.Model().Hull().fwdMarkY == form_.Model().Hull().aftMarkY) {
        ShowFailure(runs::kMarksCoincide);
        return;
    }
    // The caption names the unit the number is in now. Number and caption change together, so the
    // trim stays the same and only its unit differs.
    if (e->GetCaption() == "m") {
        e->SetFloat(v == 0 ? 0 : form_.Model().Hull().TrimMetresToDegrees(v));
        e->SetCaption("deg");
    } else {
        e->SetFloat(v == 0 ? 0 : form_.Model().Hull().TrimDegreesToMetres(v));
        e->SetCaption("m");
    }
}

void TRunPages::OtherAngleEditClickBtn(TObject*)
{
    std::vector<double>& list = form_.AdditionalAngles;
    // An angle added twice is kept twice. The list is sorted at once, so that the message shows it
    // in order.
    list.push_back(OtherAngleEdit->GetFloat());
    std::sort(list.begin(), list.end());
    std::string text = "Additional Angles = ";
    for (std::size_t i = 0; i < list.size(); ++i)
        text += (i ? ", " : "") + base::FloatToStr(list[i]);
    ShowMessage(text);
}

void TRunPages::Clear1Click(TObject*) { form_.AdditionalAngles.clear(); }

// Gives a filter's number counted from 1, as the dialog does. With the report filters, "table.TXT"
// gives 2 whichever filter was chosen; a name without an extension, or with one that no filter
// has, keeps the choice.
int FilterIndexForName(const std::string& path, int chosen, const std::string& filter)
{
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "runs.v2/table" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return chosen;
    const std::string_view ext = std::string_view(path).substr(dot + 1);
    const auto filters = ParseDialogFilter(filter);
    for (std::size_t i = 0; i < filters.size(); ++i) {
        std::string_view patterns = filters[i].second;
        while (!patterns.empty()) {
            // A filter may list several patterns separated by semicolons. For the last one find
            // gives npos, which the minimum turns into the rest of the text.
            const std::size_t end = std::min(patterns.find(';'), patterns.size());
            const std::string_view pattern = patterns.substr(0, end);
            // Only patterns of the form "*.ext" are compared, without regard to case.
            if (pattern.size() > 2 && pattern.substr(0, 2) == "*." && base::SameText(pattern.substr(2), ext))
                return int(i) + 1;
            // Removes the pattern with its semicolon. The last one has none, and without the
            // minimum one character too many would be removed, which is undefined for a
            // string_view.
            patterns.remove_prefix(std::min(end + 1, patterns.size()));
        }
    }
    return chosen;
}

void TRunPages::ReportSaveClick(TRunKind kind)
{
    // If the dialog was not confirmed, no file is written and the grid is left alone.
    if (!ExecuteWithName(SaveReportDialog, reportNames_[kind])) return;
    grid::TExStringGrid* g = Grid(kind);
    const std::string& path = SaveReportDialog->FileName;
    // A name typed with one of the filters' extensions is written as that filter's.
    const int format = FilterIndexForName(path, SaveReportDialog->FilterIndex, SaveReportDialog->Filter);
    // CSV and plain text carry the cells' text without its markup, so that other
    // programs read the numbers as numbers; the HTML file keeps it.
    const bool tags = g->SaveHTMLTags;
    g->SaveHTMLTags = format == 3;
    // The grid's setting is put back when the function is left, also when writing the file throws.
    base::ScopeExit restore([g, tags] { g->SaveHTMLTags = tags; });
    switch (format) {
    case 2: g->SaveToASCII(path); break;
    case 3: g->SaveToHTML(path); break;
    default: g->SaveToCSV(path); break;
    }
}

void TRunPages::ReportCopyClick(TRunKind kind) { Grid(kind)->CopySelectionToClipboard(); }

void TRunPages::GraphSaveClick(TRunKind kind)
{
    if (!ExecuteWithName(SaveGraphDialog, graphNames_[kind])) return;
    // A name typed without an extension gets the chosen filter's own from the dialog.
    const std::string& path = SaveGraphDialog->FileName;
    chart::TChart* c = Chart(kind);
    // As with the reports, a known extension in the typed name goes before the filter chosen; any
    // other number falls to the bitmap.
    switch (FilterIndexForName(path, SaveGraphDialog->FilterIndex, SaveGraphDialog->Filter)) {
    case 2: c->SaveToMetafile(path); break;
    case 3: c->SaveToMetafileEnh(path); break;
    default: c->SaveToBitmapFile(path); break;
    }
}

void TRunPages::GraphCopyClick(TRunKind kind)
{
    chart::TChart* c = Chart(kind);
    // The preferences window may not exist, in which case the graph is copied as a bitmap, as for
    // any item other than 1 and 2.
    switch (PrefForm ? PrefForm->GraphClipOptions->ItemIndex() : 0) {
    case 1: c->CopyToClipboardMetafile(false); break;
    case 2: c->CopyToClipboardMetafile(true); break;
    default: c->CopyToClipboardBitmap(); break;
    }
}

void TRunPages::LegendVisibleClick(TRunKind kind)
{
    Chart(kind)->Legend().SetVisible(form_.LegendVisible[kind]->Checked());
}

}  // namespace app
