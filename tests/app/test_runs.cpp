// The calculation runs driven through the main window: tables, graphs, progress, Stop,
// append mode, refusals and the commands disabled while a run is live.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "AppFixture.h"
#include "Hulls.h"
#include "app/HullTreeText.h"
#include "app/RunLogic.h"
#include "app/RunPages.h"
#include "base/StrUtils.h"
#include "core/ModelText.h"
#include "widgets/frame/ExPanel.h"
#include "widgets/frame/ExPageControl.h"
#include "core/Section.h"
#include "platform/Streaming.h"
#include "platform/controls/Menus.h"
#include "platform/TestRig.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImageList.h"
#include "platform/system/Clipboard.h"
#include "platform/system/Thread.h"
#include "platform/controls/StdCtrls.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartSeries.h"
#include "widgets/edit/ExCombo.h"
#include "widgets/edit/ExEdBtn.h"
#include "widgets/edit/ExToolBtn.h"
#include "widgets/edit/ParamTree.h"
#include "widgets/grid/ExGrid.h"

namespace {

// The box barge's KN: its 10 m x 4 m section heeled by deg (the +X side down) about the
// keel's centre, cut by the waterline that leaves area below it; the X of that part's
// centroid. The waterline is found by halving its interval.
double BoxBargeKN(double area, double deg)
{
    // The heel turns the section instead of the water: each corner goes to (x cos + z sin, -x sin
    // + z cos), so the waterline stays level and KN is simply the X of the centroid. At 10 degrees
    // the keel corner (5, 0) lands at about (4.92, -0.87), which shows that +X is the side that
    // goes down.
    const double t = deg * M_PI / 180, c = std::cos(t), s = std::sin(t);
    std::vector<std::pair<double, double>> box;
    // The corners must follow one another round the box, because the clipping and the area sum in
    // below both walk its edges in this order. Starting at (-5, 0) and going by way of (5, 0) the
    // walk is counterclockwise, and the signed area comes out positive.
    for (auto [x, z] : {std::pair{-5.0, 0.0}, {5.0, 0.0}, {5.0, 4.0}, {-5.0, 4.0}})
        box.push_back({x * c + z * s, -x * s + z * c});
    // Clips the heeled box to the part at or under height h, then sets a to that part's area and
    // cx to the X of its centroid. The results go out through the reference parameters, so the
    // search below can reuse the same two variables at each step.
    auto below = [&](double h, double& a, double& cx) {
        std::vector<std::pair<double, double>> p;
        for (std::size_t k = 0; k < box.size(); ++k) {
            const auto [x0, z0] = box[k];
            const auto [x1, z1] = box[(k + 1) % box.size()];
            // A corner exactly on the waterline is kept by <=, while the crossing test uses < for
            // both ends. An edge is therefore cut only when its ends lie on different sides, which
            // also means z1 - z0 cannot be zero in the division. A corner on the line may be added
            // twice, which is harmless: two equal points add a cross product of 0.
            if (z0 <= h) p.push_back({x0, z0});
            if ((z0 < h) != (z1 < h)) p.push_back({x0 + (h - z0) * (x1 - x0) / (z1 - z0), h});
        }
        a = 0;
        double m = 0;
        for (std::size_t k = 0; k < p.size(); ++k) {
            const auto [x0, z0] = p[k];
            const auto [x1, z1] = p[(k + 1) % p.size()];
            // The shoelace sum: half of each cross product goes to the area, and (x0 + x1) / 6 of
            // it to the moment about X = 0. For the upright box at h = 2 the area is 10 x 2 = 20
            // and the moments cancel, so the centroid is at X = 0.
            const double cross = x0 * z1 - x1 * z0;
            a += cross / 2;
            m += (x0 + x1) * cross / 6;
        }
        // The moment is divided by the area while that still has its sign, since both change sign
        // together with the direction of the walk; taking fabs first could turn the centroid to
        // the wrong side. With nothing under the waterline the area is 0 and the centroid is given
        // as 0.
        cx = a != 0 ? m / a : 0;
        a = std::fabs(a);
    };
    // No corner is farther from the keel's centre than sqrt(5 x 5 + 4 x 4), about 6.4, so -10 lies
    // under the box and 10 above it at any heel. The area grows with h, which is what lets halving
    // work, and 200 halvings of a 20 m interval go past the precision of a double.
    double lo = -10, hi = 10, a = 0, cx = 0;
    for (int i = 0; i < 200; ++i) {
        const double h = (lo + hi) / 2;
        below(h, a, cx);
        (a < area ? lo : hi) = h;
    }
    // The last call in the loop was made at a midpoint that may have become lo, so the centroid is
    // taken again at hi. For the full area of 40, hi also serves when rounding keeps each computed
    // area just short of 40: it then stays at 10, above the whole box, and the answer is 2 sin
    // heel.
    below(hi, a, cx);
    return cx;
}

// Each test starts from a main window holding the box barge, 30 m long, 10 m wide and 4 m deep,
// with eleven frames 3 m apart. That simple shape is why the expected figures can be worked out by
// hand. Tests fill the input fields, start a run through Run or Hydro, and then read the grids,
// charts, label and message boxes.
class RunsTest : public AppTest {
protected:
    app::TRunPages& R() { return *main->Runs; }
    void SetUp() override
    {
        // The base class has to set up first, because LoadHull and R() both work on the main
        // window that it provides. The progress hook is put in after the hull is loaded, so
        // positions and texts hold what comes from then on.
        AppTest::SetUp();
        LoadHull(hulls::MakeBoxBarge);
        // Position and text are recorded before the test's own callback is called, so both lists
        // have the same length and still hold the current step when the callback throws. The
        // callback runs inside the run's progress report, which is what lets a test press Stop,
        // close the window or throw in the middle of a run.
        R().OnProgress = [this](int pos, const std::string& text) {
            positions.push_back(pos);
            texts.push_back(text);
            if (onProgress) onProgress(pos, text);
        };
    }
    // Clicking starts the run and WaitForHandoff holds the test until it is over, so the table,
    // the label and the boxes can be read straight after this returns. The refusal tests go
    // through it as well, where the click starts no run at all.
    void Run(edit::TExToolButton* button)
    {
        button->Click();
        R().WaitForHandoff();
    }
    // The values go in as text, the way the fields hold them, and in the order start, end, step. A
    // start equal to the end gives a single row, whatever the step.
    void Hydro(const std::string& start, const std::string& end, const std::string& step)
    {
        R().StartDraftEdit->SetText(start);
        R().EndDraftEdit->SetText(end);
        R().DraftStepEdit->SetText(step);
        Run(R().RunHydrosButton);
    }
    // Hydrostatics over 0..2 m and cross curves of 0..1000 t at 10 and 20 degrees.
    void RunHydroAndCrossCurves()
    {
        Hydro("0", "2", "0.5");
        R().StartDisp->SetText("0");
        R().EndDisp->SetText("1000");
        R().DispStep->SetText("500");
        R().AngleStepEdit->SetText("10");
        R().EndAngleEdit->SetText("20");
        Run(R().RunCrossCurvesButton);
    }
    // Reads the file byte for byte: binary mode keeps line ends as they were written. A file that
    // cannot be opened gives an empty string, so callers see a missing file as missing text.
    static std::string Slurp(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The row of the grid whose first cell is text, or -1.
    static int FindRow(grid::TExStringGrid* g, const std::string& text)
    {
        // The whole cell has to match, markup included, and the first match from the top wins. In
        // append mode the newest report is on top, so a search for a heading finds the newest
        // report's row.
        for (int r = 0; r < g->RowCount(); ++r)
            if (g->Cells(0, r) == text) return r;
        return -1;
    }
    std::string Label() const { return main->ProgressLabel->Caption(); }
    // Position and text of one progress report share the same index. Neither list is emptied
    // between runs, so in a test with several runs they hold the reports of all of them, oldest
    // first.
    std::vector<int> positions;
    std::vector<std::string> texts;
    // Replaced by tests that act during a run. The callbacks often refer to the test's local
    // variables, so one has to be cleared before a further run if those variables are gone or its
    // action is no longer wanted.
    std::function<void(int, const std::string&)> onProgress;
};

// The three runs are one run of three kinds: each Run button fills its own page's table and
// graph and only those, ends with the progress of its kind, and gives the window back; after
// a new hull each page is empty again with its first title.
TEST_F(RunsTest, EachRunButtonRunsItsKindIntoItsOwnPage)
{
    // The inputs of all three kinds are filled in beforehand, so the loop below does nothing but
    // click. Whatever changes on a page then comes from the run of that button.
    R().StartDraftEdit->SetText("0.5");
    R().EndDraftEdit->SetText("2");
    R().DraftStepEdit->SetText("0.5");
    R().StartDisp->SetText("100");
    R().EndDisp->SetText("600");
    R().DispStep->SetText("500");
    R().AngleStepEdit->SetText("10");
    R().EndAngleEdit->SetText("20");
    R().CurveDraughtEdit->SetText("1");
    struct Case {
        edit::TExToolButton* button;
        grid::TExStringGrid* grid;
        chart::TChart* chart;
        const char* heading;  // the first cell of the table's first row
        const char* done;     // the progress when it has ended
        const char* title;    // the graph's when the page is empty
    } cases[] = {
        {R().RunHydrosButton, R().HydroGrid, R().HydroChart, "<B>Table of Hydrostatic Properties for Box Barge",
         "Progress: Completed hydrostatic analysis run.", "Hydrostatics"},
        {R().RunCrossCurvesButton, R().CrossCurvesGrid, R().CCChart, "<B>Table of Cross Curves for Box Barge",
         "Progress: Completed cross curves analysis run.", "Cross Curves of Stability"},
        {R().RunLongBuoyancyBtn, R().LongBendingGrid, R().LongBendingChart,
         "<B>Longitudinal Buoyancy Curves for Box Barge", "Progress: Completed long buoyancy analysis run.",
         "Longitudinal Curves of Buoyancy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.done);
        // The first cell and the row count of the two other tables are noted before the run and
        // compared after it. Pages already filled by earlier cases are covered too: the third run
        // must leave the first two tables standing.
        std::vector<std::string> others;
        for (const Case& o : cases)
            if (&o != &c) others.push_back(o.grid->Cells(0, 0) + "/" + std::to_string(o.grid->RowCount()));
        Run(c.button);
        // Compares only as much of the first cell as the expected heading is long, so text after
        // the hull's name would not matter here.
        EXPECT_EQ(c.grid->Cells(0, 0).substr(0, std::string(c.heading).size()), c.heading);
        EXPECT_EQ(Label(), c.done);
        // The points are added up over all series of the chart, because the three graphs have
        // different numbers of series; any point at all shows that the run drew on its own page.
        int points = 0;
        for (int k = 0; k < c.chart->SeriesCount(); ++k) points += c.chart->GetSeries(k)->Count();
        EXPECT_GT(points, 0);
        std::vector<std::string> after;
        for (const Case& o : cases)
            if (&o != &c) after.push_back(o.grid->Cells(0, 0) + "/" + std::to_string(o.grid->RowCount()));
        EXPECT_EQ(after, others);
        EXPECT_FALSE(main->AppState.Running());
        EXPECT_TRUE(c.button->Enabled());
        EXPECT_TRUE(boxes.empty()) << boxes.front();
    }
    LoadHull(hulls::MakeWigley);
    // ClearResults is called here by the test itself after the new hull is loaded, so the empty
    // cells and the first titles checked below are the state that this call leaves.
    main->Runs->ClearResults();
    for (const Case& c : cases) {
        EXPECT_EQ(c.grid->Cells(0, 0), "");
        EXPECT_EQ(c.chart->Title().Text(), std::vector<std::string>{c.title});
    }
}

// Eleven draughts, 0 to 1 m in steps of 0.1, check the layout and figures of the table cell by
// cell. A step such as 0.1 has no exact binary form, so the count also shows that the last
// draught, 1.000, is not lost to rounding.
TEST_F(RunsTest, HydrostaticsTableOfElevenDraughts)
{
    Hydro("0", "1", "0.1");
    grid::TExStringGrid* g = R().HydroGrid;
    EXPECT_EQ(g->Cells(0, 0), "<B>Table of Hydrostatic Properties for Box Barge");
    EXPECT_EQ(g->Cells(0, 1).rfind("<B>Trim = ", 0), 0u);
    EXPECT_EQ(g->Cells(0, 2).rfind("Run Date: ", 0), 0u);
    const int head = FindRow(g, "<B>Draught");
    // Rows 0 to 2 hold the title, the trim and the run date, which puts the column headings at row
    // 3, the units at row 4 and the first draught at row 5. With eleven draughts the table ends up
    // with 3 + 2 + 11 = 16 rows.
    ASSERT_EQ(head, 3);
    EXPECT_EQ(g->Cells(14, head), "<B>WPA");
    EXPECT_EQ(g->Cells(1, head + 1), "<B>(m<SUP>3</SUP>)");
    EXPECT_EQ(g->RowCount(), head + 2 + 11);  // sized from the rows written
    for (int i = 0; i <= 10; ++i) {
        // At i = 5 the draught is 0.5, so the volume must read 150.000 and KB 0.250. The expected
        // text is made with the same three-decimal format as the cells, so the comparison is of
        // what is printed.
        const double t = 0.1 * i;
        EXPECT_EQ(g->Cells(0, head + 2 + i), base::FormatFloat("0.000", t));
        // Box barge 30 x 10: V = L B T, KB = T / 2, to the printed digits.
        EXPECT_EQ(g->Cells(1, head + 2 + i), base::FormatFloat("0.000", 300 * t));
        EXPECT_EQ(g->Cells(3, head + 2 + i), base::FormatFloat("0.000", t / 2));
    }
    // The first two reports come before the draughts and are skipped. Then draught number n of 11
    // reports n x 100 / 11 cut to a whole number: the first gives 9, the sixth 54 (from 54.5) and
    // the last 100.
    EXPECT_EQ(std::vector<int>(positions.begin() + 2, positions.begin() + 13),
              (std::vector<int>{9, 18, 27, 36, 45, 54, 63, 72, 81, 90, 100}));
    EXPECT_EQ(Label(), "Progress: Completed hydrostatic analysis run.");
    EXPECT_EQ(R().HydroChart->GetSeries(0)->Count(), 11);
    EXPECT_EQ(R().HydroChart->Title().Text().at(0), "Hydrostatic Properties for Box Barge");
    EXPECT_TRUE(R().RunHydrosButton->Enabled());
    EXPECT_FALSE(main->StopButton->Enabled());
}

// Stop is pressed from inside the progress report of the fourth draught, the one moment when the
// test can see the window as it is during a run. The state of the commands is checked there, and
// what the stop leaves behind is checked after the run.
TEST_F(RunsTest, RunDisablesTheOtherCommandsAndStopEndsIt)
{
    bool checked = false;
    onProgress = [&](int pos, const std::string&) {
        // With eleven draughts the position 36 belongs to the fourth one, as 4 x 100 / 11 is 36.4.
        // That is draught 0.3, which the label names afterwards.
        if (pos != 36) return;
        checked = true;
        EXPECT_FALSE(R().RunCrossCurvesButton->Enabled());
        EXPECT_FALSE(R().RunLongBuoyancyBtn->Enabled());
        EXPECT_FALSE(main->File1->Enabled());
        EXPECT_FALSE(main->Model1->Enabled());
        EXPECT_TRUE(main->StopButton->Enabled());
        main->StopButton->Click();
    };
    Hydro("0", "1", "0.1");
    // Without this the checks inside the callback could be passed over unnoticed, should no report
    // carry the position 36.
    ASSERT_TRUE(checked);
    EXPECT_EQ(Label(), "Progress: Terminated at draft 0.3");
    grid::TExStringGrid* g = R().HydroGrid;
    const int head = FindRow(g, "<B>Draught");
    // The first draught stands at head + 2, so head + 4 is 0.200, the last one finished. The
    // draught being reported when Stop was pressed, 0.300, must leave its row empty.
    EXPECT_EQ(g->Cells(0, head + 4), "0.200");
    EXPECT_EQ(g->Cells(0, head + 5), "");
    EXPECT_EQ(g->Cells(0, 0), "<B>Table of Hydrostatic Properties for Box Barge");
    for (auto* b : {R().RunHydrosButton, R().RunCrossCurvesButton, R().RunLongBuoyancyBtn})
        EXPECT_TRUE(b->Enabled());
    EXPECT_TRUE(main->File1->Enabled());
    EXPECT_FALSE(main->StopButton->Enabled());
    // A new run starts normally: the stop belonged to the last one.
    onProgress = {};
    Hydro("0", "1", "0.5");
    EXPECT_EQ(Label(), "Progress: Completed hydrostatic analysis run.");
}

// Each kind of run is watched through its progress reports: the application must count as running
// at every one of them and no longer once the run has ended.
TEST_F(RunsTest, TheApplicationStateIsRunningFromTheStartOfARunToItsEndStep)
{
    EXPECT_FALSE(main->AppState.Running());
    for (auto* button : {R().RunHydrosButton, R().RunCrossCurvesButton, R().RunLongBuoyancyBtn}) {
        int seen = 0, running = 0;
        // Every progress of the run itself, after the button's first text.
        onProgress = [&](int, const std::string& text) {
            // The button sends this text before the run itself has begun, so the running state is
            // not asked about there.
            if (text == "Progress: Initialising calculation thread....") return;
            ++seen;
            if (main->AppState.Running()) ++running;
        };
        if (button == R().RunCrossCurvesButton) {
            R().StartDisp->SetText("0");
            R().EndDisp->SetText("1000");
            R().DispStep->SetText("500");
            R().AngleStepEdit->SetText("10");
            R().EndAngleEdit->SetText("20");
        }
        R().StartDraftEdit->SetText("0");
        R().EndDraftEdit->SetText("1");
        R().DraftStepEdit->SetText("0.5");
        R().CurveDraughtEdit->SetText("1");
        Run(button);
        // More than two reports are demanded first, since running == seen would also hold if there
        // had been no report to look at.
        EXPECT_GT(seen, 2) << button->Name();
        EXPECT_EQ(running, seen) << button->Name();
        EXPECT_FALSE(main->AppState.Running()) << button->Name();
    }
    onProgress = {};
}

// Each page's Report and Graph command reaches its own table or chart through the
// handler named for it, whether the item is clicked or the handler called.
TEST_F(RunsTest, ResultPageCommandsReachTheirOwnPage)
{
    RunHydroAndCrossCurves();
    R().CurveDraughtEdit->SetText("1");
    Run(R().RunLongBuoyancyBtn);
    using Handler = void (app::TMainForm::*)(platform::TObject*);
    struct Row {
        app::TRunKind page;
        platform::TMenuItem* item;
        Handler handler;
    };
    // Two pages are enough here: the legend item of the longitudinal page, LegendVisible3, is
    // toggled in the test of the check items.
    const Row legends[] = {{app::rkHydros, main->LegendVisible[0], &app::TMainForm::LegendVisible1Click},
                           {app::rkCrossCurves, main->LegendVisible[1], &app::TMainForm::LegendVisible2Click}};
    for (const Row& r : legends) {
        // The item starts checked, the click turns the legend off and the direct call turns it on
        // again. The handler is given nullptr as its sender, so it has to know its page without
        // looking at who called it.
        chart::TChart* c = R().Chart(r.page);
        ASSERT_TRUE(r.item->Checked());
        r.item->Click();
        EXPECT_FALSE(r.item->Checked()) << r.page;
        EXPECT_FALSE(c->Legend().Visible()) << r.page;
        (main->*r.handler)(nullptr);
        EXPECT_TRUE(r.item->Checked()) << r.page;
        EXPECT_TRUE(c->Legend().Visible()) << r.page;
    }
    const Row copies[] = {{app::rkHydros, main->ReportCopy[0], &app::TMainForm::CopytoClipboard2Click},
                          {app::rkCrossCurves, main->ReportCopy[1], &app::TMainForm::CopytoClipboard3Click},
                          {app::rkLongCurves, main->ReportCopy[2], &app::TMainForm::CopySelectiontoClipboard1Click}};
    for (const Row& r : copies) {
        grid::TExStringGrid* g = R().Grid(r.page);
        // The marker carries the number of the page's kind, so a handler that copied from another
        // page's grid would not bring this text to the clipboard.
        const std::string marker = "page" + std::to_string(r.page);
        g->SetCellsEx(1, 1, marker);
        g->SelectRange(1, 1, 1, 1);
        // The clipboard is emptied before each of the two ways of copying. Text left by the direct
        // call could otherwise make the click after it look as if it had worked.
        platform::Clipboard()->SetAsText("");
        (main->*r.handler)(nullptr);
        EXPECT_NE(platform::Clipboard()->AsText().find(marker), std::string::npos) << r.page;
        platform::Clipboard()->SetAsText("");
        r.item->Click();
        EXPECT_NE(platform::Clipboard()->AsText().find(marker), std::string::npos) << r.page;
    }
}

// A check item toggles once per click, and its handler toggles it alone.
TEST_F(RunsTest, CheckItemsToggleOncePerClick)
{
    using Handler = void (app::TMainForm::*)(platform::TObject*);
    const std::pair<platform::TMenuItem*, Handler> items[] = {
        {main->AppendHydroReport, &app::TMainForm::AppendHydroReportClick},
        {main->AppendCCReport, &app::TMainForm::AppendCCReportClick},
        {main->AppendReport1, &app::TMainForm::AppendReport1Click},
        {main->ShowActiveAppendages[0], &app::TMainForm::ShowActiveAppendages1Click},
        {main->ShowActiveAppendages[1], &app::TMainForm::ShowActiveAppendages2Click},
        {main->ShowAllDraughts1, &app::TMainForm::ShowAllDraughts1Click},
        {main->AlwaysZoomAll1, &app::TMainForm::AlwaysZoomAll1Click},
        {main->SnapOffset1, &app::TMainForm::SnapOffset1Click},
        {main->InsertAtMidpoint1, &app::TMainForm::InsertAtMidpoint1Click},
    };
    for (const auto& [item, handler] : items) {
        // The click must change the mark and the direct call must bring it back, for example off,
        // on, off. An item that toggled once by itself and once more in its handler would look
        // untouched after the click and be caught there.
        const bool was = item->Checked();
        item->Click();
        EXPECT_EQ(item->Checked(), !was) << item->Caption();
        (main->*handler)(nullptr);
        EXPECT_EQ(item->Checked(), was) << item->Caption();
    }
    // These two are tried by a click alone, and are left in the opposite state.
    for (platform::TMenuItem* item : {main->ShowActiveAppendages3, main->LegendVisible3}) {
        const bool was = item->Checked();
        item->Click();
        EXPECT_EQ(item->Checked(), !was) << item->Name();
    }
    // The stored ones reach the preferences window at once.
    main->AppendHydroReport->Click();
    // The loop above left the stored items as they were, so one more toggle turns each of them on,
    // and the box in the preferences must show that without any step in between.
    EXPECT_TRUE(app::PrefForm->AppendHydroReportCheckBox->Checked());
    main->AppendCCReportClick(nullptr);
    EXPECT_TRUE(app::PrefForm->AppendCCCheckBox->Checked());
    main->ShowAllDraughts1Click(nullptr);
    EXPECT_TRUE(app::PrefForm->ShowAllDraughtsCheckBox->Checked());
    main->AlwaysZoomAll1Click(nullptr);
    // Compared with the menu item instead of with true, so the check holds whichever state the
    // item started in.
    EXPECT_EQ(app::PrefForm->AlwaysZoomAllCheckBox->Checked(), main->AlwaysZoomAll1->Checked());
}

// Components looked up by name must be the very objects the form's members point to. Other tests,
// too, reach the page controls by these names.
TEST_F(RunsTest, PagesAndItemsAreFoundByTheirNames)
{
    EXPECT_EQ(main->FindComponent("ExTabSheet4"), main->HydroSheet);
    EXPECT_EQ(main->FindComponent("ExTabSheet6"), main->CrossCurvesSheet);
    EXPECT_EQ(main->FindComponent("ExTabSheet9"), main->LongCurvesSheet);
    EXPECT_EQ(main->FindComponent("AppendageSheet"), main->AppendageSheet);
    EXPECT_EQ(static_cast<platform::TComponent*>(main->HullTreeView->HTMLImages()),
              main->FindComponent("HullTreeImageList"));
    EXPECT_EQ(main->FindComponent("AppendHydroReport"), main->AppendHydroReport);
    EXPECT_EQ(main->FindComponent("AppendCCReport"), main->AppendCCReport);
    EXPECT_EQ(main->FindComponent("AppendReport1"), main->AppendReport1);
    EXPECT_EQ(main->FindComponent("ShowActiveAppendages3"), main->ShowActiveAppendages3);
    EXPECT_EQ(main->FindComponent("LegendVisible3"), main->LegendVisible3);
    // The names count from 01 and the arrays from 0, so "RF01" is RF[0] and "RD05" is RD[4].
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(main->FindComponent("RF0" + std::to_string(k + 1)), main->RF[k]);
        EXPECT_EQ(main->FindComponent("RD0" + std::to_string(k + 1)), main->RD[k]);
    }
}

// Thread creation is made to fail on purpose for each of the three buttons. Each time the user
// must get one message and the window must be fully usable again, because no run will come to an
// end and give it back.
TEST_F(RunsTest, AThreadThatCannotBeMadeIsReportedAndTheWindowGivenBack)
{
    for (auto* button : {R().RunHydrosButton, R().RunCrossCurvesButton, R().RunLongBuoyancyBtn}) {
        boxes.clear();
        // The failure is switched on for the click alone and off again at once, so the next button
        // and the ordinary run at the end do not inherit it. The button is clicked directly, not
        // through Run, since there is no thread to wait for.
        platform::SetThreadStartFails(true);
        button->Click();
        platform::SetThreadStartFails(false);
        EXPECT_EQ(boxes, std::vector<std::string>{"Error! Cannot create thread."});
        EXPECT_FALSE(R().Running());
        for (auto* b : {R().RunHydrosButton, R().RunCrossCurvesButton, R().RunLongBuoyancyBtn})
            EXPECT_TRUE(b->Enabled());
        for (auto* m : {main->File1, main->Model1, main->View1, main->Calculations1}) EXPECT_TRUE(m->Enabled());
        EXPECT_TRUE(main->ModelInspector->Enabled());
        EXPECT_TRUE(main->TrimEdit->Enabled());
        EXPECT_FALSE(main->StopButton->Enabled());
    }
    // The next run starts normally.
    Hydro("0", "1", "0.5");
    EXPECT_EQ(Label(), "Progress: Completed hydrostatic analysis run.");
}

// Two runs under different hull names show which report stands where in append mode: the name is
// changed between them so that the two titles can be told apart.
TEST_F(RunsTest, AppendPutsTheNewReportOnTop)
{
    Hydro("0", "1", "0.5");
    main->AppendReport[0]->Click();
    ASSERT_TRUE(main->AppendReport[0]->Checked());
    (void)Model().SetHullName("Second");
    Hydro("0", "2", "0.5");
    grid::TExStringGrid* g = R().HydroGrid;
    EXPECT_EQ(g->Cells(0, 0), "<B>Table of Hydrostatic Properties for Second");
    const int older = FindRow(g, "<B>Table of Hydrostatic Properties for Box Barge");
    // A row above 0 means that the newer report really was put in front. The older one keeps its
    // own heading block, so its column headings are again three rows under its title.
    ASSERT_GT(older, 0);
    EXPECT_EQ(g->Cells(0, older - 1), "2.000");  // the new report's last draught right above
    EXPECT_EQ(g->Cells(0, older + 3), "<B>Draught");
    EXPECT_EQ(R().HydroChart->GetSeries(0)->Count(), 5);  // the graph shows only the new run
}

// The trim field's button changes its unit between metres and degrees, which needs the distance
// between the draught marks. The marks are set first, the change is checked by its figure, and
// then the marks are put together to see the change refused.
TEST_F(RunsTest, TrimUnitToggleAndDraughtMarks)
{
    (void)Model().SetHullValue(&core::Hullform::aftMarkY, -10);
    (void)Model().SetHullValue(&core::Hullform::fwdMarkY, 30);
    main->TrimEdit->SetText("0.5");
    main->TrimEdit->OnClickBtn(main->TrimEdit);
    EXPECT_EQ(main->TrimEdit->GetCaption(), "deg");
    // The marks at -10 and 30 are 40 m apart, so 0.5 m of trim is atan(0.5 / 40), about 0.716
    // degrees.
    EXPECT_NEAR(main->TrimEdit->GetFloat(), std::atan(0.5 / 40) * 180 / M_PI, 1e-5);
    main->TrimEdit->SetText("1");
    main->DraughtMarkComboBox->SetItemIndex(1);
    // Start and end are both 2, which gives a single draught row to look at. The trim row must
    // quote the field's text and its unit as they stand.
    Hydro("2", "2", "0.1");
    grid::TExStringGrid* g = R().HydroGrid;
    const int head = FindRow(g, "<B>Draught");
    EXPECT_EQ(g->Cells(0, head + 2), "2.000");
    EXPECT_EQ(g->Cells(0, 1),
              "<B>Trim = " + main->TrimEdit->GetText() + " deg, at Density = 1.025 Te/m<SUP>3</SUP>");
    // Coincident marks: a trim in metres is refused, not taken as 0.
    (void)Model().SetHullValue(&core::Hullform::fwdMarkY, main->Model().Hull().aftMarkY);
    main->TrimEdit->OnClickBtn(main->TrimEdit);
    // With both marks at one Y the distance is 0 and an angle has no counterpart in metres. The
    // message must appear, and the unit must stay at degrees.
    EXPECT_EQ(boxes.back(), app::runs::kMarksCoincide);
    EXPECT_EQ(main->TrimEdit->GetCaption(), "deg");
}

// Each case breaks one rule of the draught range. The third asks for 0 to 1000 m in steps of
// 0.001, which would be 1,000,001 rows. No report has been made before these cases, so an empty
// first cell shows that nothing was written.
TEST_F(RunsTest, RefusedInputsShowTheirMessageAndStartNothing)
{
    struct Case {
        const char *start, *end, *step;
        const char* message;
    };
    // Unconvertible text never reaches a run: the number fields keep a number.
    const Case cases[] = {{"1", "0", "0.1", app::runs::kEndBeforeStart},
                          {"0", "1", "0", app::runs::kBadStep},
                          {"0", "1000", "0.001", app::runs::kTooManyRows}};
    for (const Case& c : cases) {
        boxes.clear();
        Hydro(c.start, c.end, c.step);
        ASSERT_EQ(boxes.size(), 1u) << c.message;
        EXPECT_EQ(boxes[0], c.message);
        EXPECT_EQ(Label(), "Progress: Error getting user data.");
        EXPECT_EQ(R().HydroGrid->Cells(0, 0), "");
        EXPECT_TRUE(R().RunHydrosButton->Enabled());
    }
    (void)Model().SetAppendageActive(core::AppendageIndex{0}, false);
    boxes.clear();
    Hydro("0", "1", "0.5");
    ASSERT_EQ(boxes.size(), 1u);
    // The fields are valid this time, so it is the calculation that has nothing to work on once
    // the only appendage is switched off. The message is the one for missing results and not one
    // of the input refusals above.
    EXPECT_EQ(boxes[0], app::runs::kHydroFailed);
    EXPECT_EQ(R().HydroGrid->Cells(1, FindRow(R().HydroGrid, "<B>Draught") + 2), "");
}

// A frame added with Add Frame lies at Y 0 after the last frame until the user types its
// Y: a run meanwhile says which appendage gives no result and why, and runs again once
// the frame is in place.
TEST_F(RunsTest, FramesOutOfOrderAreNamedWhenARunGivesNoResult)
{
    // Add Frame works on the selected appendage, so the barge is selected first. The check after
    // it makes sure that the new frame really is the last of that appendage.
    main->Model().Select(core::AppendageIndex(0), main->Model().FrameIndex(), main->Model().PointIndex());
    main->AddFrame1Click(main->AddFrame1);
    ASSERT_EQ(main->Model().Hull().Appendages()[0].Frames().back().name, "New Section");
    boxes.clear();
    Hydro("1", "2", "0.5");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "No hydrostatics could be calculated: the frames of appendage \"Barge\" are not in "
                        "ascending Y (frame \"New Section\" at Y = 0.000 m comes after \"Frame 10\" at Y = "
                        "30.000 m). Type the frame's Y in the hull tree to move it into place. Rows without results "
                        "are left empty.");
    EXPECT_EQ(R().HydroGrid->Cells(1, FindRow(R().HydroGrid, "<B>Draught") + 2), "");

    // Given a Y past the last frame it is in order, and the run gives its rows.
    std::optional<core::FrameIndex> placed;
    (void)EditHull([&](core::Hullform& h) {
        core::Appendage& barge = h.EditAppendage(core::AppendageIndex{0});
        // The new frame is the last one, index 11 after the barge's eleven frames 0 to 10. It is
        // given the same four corners as the others, so that it bounds a proper bay and the run
        // has a section to work with.
        core::SectionShape& added = barge.EditFrame(core::FrameIndex(barge.GetFrameCount() - 1));
        added.ClearOffsets();
        for (auto [x, z] : {std::pair{-5.0, 0.0}, {5.0, 0.0}, {5.0, 4.0}, {-5.0, 4.0}}) added.AddOffset(x, z);
        placed = barge.MoveFrameToY(core::FrameIndex{11}, 33);
    });
    // MoveFrameToY returns the index at which the frame ends up. As 33 lies past the last frame at
    // 30, the frame keeps its place and is still number 11.
    ASSERT_EQ(placed, core::FrameIndex{11});
    boxes.clear();
    Hydro("1", "2", "0.5");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_NE(R().HydroGrid->Cells(1, FindRow(R().HydroGrid, "<B>Draught") + 2), "");
}

// Names of megabytes in a run that gives no result: the box names the start of the
// appendage's and the frames' names, the chart's title what a row shows of the hull's,
// each the same at both sizes.
TEST_F(RunsTest, FramesOutOfOrderWithHugeNamesShowTheSameBoxAndTitle)
{
    // Does the whole scenario for one name length and returns the box text, the chart's title and
    // the number of characters handled while the chart was painted. Returning all three as one
    // tuple lets the two sizes be compared in a single step.
    auto run = [&](std::size_t length) {
        const std::string name = hulls::LongName(length);
        LoadHull([&](core::Hullform& h) {
            hulls::MakeBoxBarge(h);
            h.name = name;
            core::Appendage& a = h.EditAppendage(core::AppendageIndex{0});
            a.name = name;
            a.EditFrame(core::FrameIndex(a.GetFrameCount() - 1)).name = name;
        });
        // The hull, the appendage and its last frame already share the long name. The frame added
        // here gets the name with "!" at its end, so the two frame names differ only past the
        // point where a shown name is cut.
        main->Model().Select(core::AppendageIndex(0), main->Model().FrameIndex(), main->Model().PointIndex());
        main->AddFrame1Click(main->AddFrame1);
        (void)main->Model().SetFrameName(core::AppendageIndex(0), core::FrameIndex(11), name + "!");
        boxes.clear();
        Hydro("1", "2", "0.5");
        EXPECT_EQ(boxes.size(), 1u);
        const std::string box = boxes.empty() ? std::string() : boxes[0];
        // The expected text is built with QuoteForLog, the same shortening as the message, so the
        // test does not depend on where exactly the cut falls.
        const std::string cut = core::QuoteForLog(name);
        const std::string start = "No hydrostatics could be calculated: the frames of appendage " + cut +
                                  " are not in ascending Y (frame " + core::QuoteForLog(name + "!") + " at Y = 0.000";
        EXPECT_EQ(box.substr(0, start.size()), start);
        EXPECT_NE(box.find(" m comes after " + cut + " at Y = 30.000 m)."), std::string::npos) << box.substr(0, 2000);
        const std::vector<std::string>& title = R().HydroChart->Title().Text();
        EXPECT_EQ(title, std::vector<std::string>{"Hydrostatic Properties for " + app::ShownName(name)});
        // The counter runs on across the program, so its value before painting is taken away from
        // the value after it. What remains is the text work of this one painting.
        const std::uint64_t before = platform::TextCharactersHandled();
        platform::PaintToBitmap(R().HydroChart);
        return std::tuple{box, title.empty() ? std::string() : title[0], platform::TextCharactersHandled() - before};
    };
    // The names are 1,048,576 and 2,097,152 characters long. Equal results for both mean that
    // neither the texts nor the painting work grow with the name.
    const auto small = run(std::size_t{1} << 20), large = run(std::size_t{2} << 20);
    EXPECT_EQ(large, small);
    EXPECT_LT(std::get<0>(large).size(), 2000u);
    // The title holds what a row shows of the name; its chart measures and draws it.
    EXPECT_LT(std::get<2>(large), 3 * edit::kRowTextScan);
}

// The button exists with its name and caption, but it is invisible and has no click handler. The
// test keeps it that way: findable by name and without effect.
TEST_F(RunsTest, TheCrossCurvesTestButtonIsHiddenAndDoesNothing)
{
    platform::TButton* b = R().TestButton;
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Name(), "TestButton");
    EXPECT_EQ(b->Caption(), "Tst");
    EXPECT_FALSE(b->Visible());
    EXPECT_FALSE(b->OnClick);
    EXPECT_EQ(main->FindComponent("TestButton"), b);
}

// The barge's sections are known exactly, so every KN in the table can be compared with
// BoxBargeKN. Around that the test checks the order of the angles, the progress texts, and that
// the hull and its views are the same after the run as before.
TEST_F(RunsTest, CrossCurvesColumnsAndTheHullUntouched)
{
    // The offsets of every frame are copied before the run. They are compared value for value at
    // the end, so even a heel that was applied and turned back with a rounding error would show.
    std::vector<std::vector<double>> x, z;
    for (const core::Section& s : main->Model().Hull().Appendages()[0].Frames()) {
        x.push_back(s.Xs());
        z.push_back(s.Zs());
    }
    // The extra angle of 15 degrees falls between two steps of the regular range 0, 10, 20, 30.
    // The headings must come out in rising order, with 15 as the third of five columns.
    R().OtherAngleEdit->SetText("15");
    R().OtherAngleEdit->OnClickBtn(R().OtherAngleEdit);
    EXPECT_EQ(boxes.back(), "Additional Angles = 15");
    R().StartAngleEdit->SetText("0");
    R().EndAngleEdit->SetText("30");
    R().AngleStepEdit->SetText("10");
    R().StartDisp->SetText("0");
    R().EndDisp->SetText("1000");
    R().DispStep->SetText("500");
    R().DispTolerance->SetText("0.010");  // per cent: the KN to well within its printed digits
    // The run heels copies: the hull is not changed, and no view of it is redrawn.
    using View = app::TMainForm::HullView;
    // One redraw count is kept for each view, in the order of the enum. Counting from 0 to
    // View::Count covers a view added to the enum later as well.
    std::vector<unsigned> redraws;
    for (int v = 0; v < int(View::Count); ++v) redraws.push_back(main->Redraws(View(v)));
    const bool modified = main->Modified();
    Run(R().RunCrossCurvesButton);
    for (int v = 0; v < int(View::Count); ++v) EXPECT_EQ(main->Redraws(View(v)), redraws[std::size_t(v)]) << v;
    EXPECT_EQ(main->Modified(), modified);
    grid::TExStringGrid* g = R().CrossCurvesGrid;
    EXPECT_EQ(g->Cells(0, 0), "<B>Table of Cross Curves for Box Barge");
    const int head = FindRow(g, "<B>(Te)");
    ASSERT_GT(head, 0);
    EXPECT_EQ(g->Cells(0, head - 1), "<B>Displacement");
    const char* angles[] = {"<B>0 deg", "<B>10 deg", "<B>15 deg", "<B>20 deg", "<B>30 deg"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(g->Cells(c + 1, head), angles[c]);
    EXPECT_EQ(g->Cells(0, head + 2), "<B>500.000");
    EXPECT_EQ(g->Cells(1, head + 2), "0.000");
    // Every floated cell holds the box's exact KN, to the printed digits: upright, heeled
    // within the sides, with the deck edge under water or the bilge out of it, and the
    // largest displacement (the whole box under water, KN = 2 sin heel).
    const double heels[] = {0, 10, 15, 20, 30};
    // The row for 0 Te comes first in the table and is passed over, which is why the comparison
    // starts at head + 2. After 1000 comes one more row for the largest displacement the box can
    // have, 30 x 10 x 4 x 1.025 = 1230 Te.
    const double displacements[] = {500, 1000, 30 * 10 * 4 * 1.025};
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 5; ++c) {
            const std::string cell = g->Cells(c + 1, head + 2 + row);
            // Displacement divided by density and length gives the immersed area of the section.
            // 500 Te become 500 / 30.75 = 16.26 square metres, a draught of 1.626 m upright, and
            // 1230 Te become 40, the whole section.
            const double want = BoxBargeKN(displacements[row] / (1.025 * 30), heels[c]);
            ASSERT_NE(cell, "") << heels[c] << " deg, " << displacements[row] << " Te";
            EXPECT_NEAR(base::StrToFloat(cell), want, 0.001) << heels[c] << " deg, " << displacements[row] << " Te";
        }
    // At 30 degrees the fully immersed box has KN = 2 x 0.5, so the cell must read 1.000.
    EXPECT_EQ(g->Cells(5, head + 4), base::FormatFloat("0.000", 2 * std::sin(M_PI / 6)));
    EXPECT_EQ(R().CCChart->SeriesCount(), 5);
    EXPECT_EQ(Label(), "Progress: Completed cross curves analysis run.");
    // The progress texts of the run, in order, from the start to the angle check.
    const std::vector<std::string> steps = {"Progress: Initialising calculation thread....",
                                            "Progress:",
                                            "Progress: Calculating displacement range...",
                                            "Progress: Copying custom angle range...",
                                            "Progress: Full angle range set at 5 angles...",
                                            "Progress: Angle Set validated..."};
    // Makes sure that enough texts were recorded before the first six are cut out, as the iterator
    // would otherwise run past the end. The texts after the angle check are left out of the
    // comparison.
    ASSERT_GE(texts.size(), steps.size());
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + long(steps.size())), steps);
    for (std::size_t f = 0; f < x.size(); ++f) {
        EXPECT_EQ(main->Model().Hull().Appendages()[0].Frames()[f].Xs(), x[f]);
        EXPECT_EQ(main->Model().Hull().Appendages()[0].Frames()[f].Zs(), z[f]);
    }
}

// A tiny negative figure rounds to zero but could keep its minus sign in print. The hull is made
// lopsided by a hair to bring about such figures in both kinds of table.
TEST_F(RunsTest, ValuesRoundingToZeroShowNoSign)
{
    // The starboard side a hair inside: TCB, TCF and the upright KN are tiny negatives.
    (void)EditHull([](core::Hullform& h) {
        core::Appendage& barge = h.EditAppendage(core::AppendageIndex{0});
        // Each offset on the +X side is moved in by 1e-7, so a section reaches from -5 to
        // 4.9999999 and its centroid lies near -5e-8. That is far too small to show in three
        // decimals, except as a sign.
        for (unsigned k = 0; k < barge.GetFrameCount(); ++k)
            for (unsigned i = 0; i < barge.GetOffsetCount(core::FrameIndex(k)); ++i)
                if (const double x = barge.Frames()[k].GetX(core::OffsetIndex(i)); x > 0) barge.EditFrame(core::FrameIndex(k)).SetX(core::OffsetIndex(i), x - 1e-7);
    });
    Hydro("1", "2", "0.5");
    grid::TExStringGrid* g = R().HydroGrid;
    const int head = FindRow(g, "<B>Draught");
    ASSERT_GT(head, 0);
    // Columns 5 and 7 are the two transverse centres, and the three rows are the draughts 1.0, 1.5
    // and 2.0.
    for (int col : {5, 7}) {
        for (int r = head + 2; r < head + 5; ++r) EXPECT_EQ(g->Cells(col, r), "0.000") << col << "," << r;
    }
    R().StartDisp->SetText("300");
    R().EndDisp->SetText("600");
    R().DispStep->SetText("300");
    R().AngleStepEdit->SetText("10");
    R().EndAngleEdit->SetText("10");
    Run(R().RunCrossCurvesButton);
    g = R().CrossCurvesGrid;
    const int te = FindRow(g, "<B>(Te)");
    ASSERT_GT(te, 0);
    ASSERT_EQ(g->Cells(1, te), "<B>0 deg");
    for (int r = te + 1; r < te + 3; ++r) EXPECT_EQ(g->Cells(1, r), "0.000") << r;
    // Besides the upright column, the whole table is searched, headings and empty cells included,
    // so a signed zero in any other column would be found too.
    for (int r = 0; r < g->RowCount(); ++r)
        for (int c = 0; c < g->ColCount(); ++c) EXPECT_EQ(g->Cells(c, r).find("-0.000"), std::string::npos);
}

// A hull whose offsets reach 1e308 opens, but its products overflow: each run says why,
// and no cell of its table shows a figure that is no number.
TEST_F(RunsTest, OverflowingOffsetsGiveNoResultAndSayWhy)
{
    (void)EditHull([](core::Hullform& h) {
        // Each offset keeps its side but goes out to 1e308. One such number still fits in a
        // double, whose limit is about 1.8e308, but the breadth between the two sides, 2e308, does
        // not and becomes infinite.
        core::Appendage& barge = h.EditAppendage(core::AppendageIndex{0});
        for (unsigned k = 0; k < barge.GetFrameCount(); ++k)
            for (unsigned i = 0; i < barge.GetOffsetCount(core::FrameIndex(k)); ++i)
                barge.EditFrame(core::FrameIndex(k)).SetX(core::OffsetIndex(i), barge.Frames()[k].GetX(core::OffsetIndex(i)) < 0 ? -1e308 : 1e308);
    });
    // Looks for "inf" and "nan" in each cell of a table. The text is put in lower case first, so
    // any spelling of the two is found, and the character goes through unsigned char because
    // tolower is not defined for negative values.
    auto noNonNumbers = [](grid::TExStringGrid* g) {
        for (int r = 0; r < g->RowCount(); ++r)
            for (int c = 0; c < g->ColCount(); ++c) {
                std::string t = g->Cells(c, r);
                std::transform(t.begin(), t.end(), t.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
                EXPECT_EQ(t.find("inf"), std::string::npos) << c << "," << r << ": " << t;
                EXPECT_EQ(t.find("nan"), std::string::npos) << c << "," << r << ": " << t;
            }
    };
    Hydro("0", "1", "0.5");
    EXPECT_EQ(boxes, std::vector<std::string>{app::runs::kHydroOverflow});
    const int head = FindRow(R().HydroGrid, "<B>Draught");
    ASSERT_GT(head, 0);
    // The row at head + 3 is the second draught, 0.5, chosen because the first one is 0 and has
    // nothing immersed in it. All 14 result columns must be empty.
    for (int c = 1; c < 15; ++c) EXPECT_EQ(R().HydroGrid->Cells(c, head + 3), "") << c;
    noNonNumbers(R().HydroGrid);
    EXPECT_EQ(main->Model().Log().Lines().back(),
              "ERROR: Failed getting hydrostatics - the offsets are so large that the results overflow");

    // The boxes are emptied before each further run, so every kind of run has to bring up the
    // overflow message by itself, and exactly once.
    boxes.clear();
    R().CurveDraughtEdit->SetText("2");
    Run(R().RunLongBuoyancyBtn);
    EXPECT_EQ(boxes, std::vector<std::string>{app::runs::kHydroOverflow});
    noNonNumbers(R().LongBendingGrid);
    // A point with an infinite value would spoil the scale of the graph, so the series must have
    // received none.
    EXPECT_EQ(R().LongBendingChart->GetSeries(0)->Count(), 0);

    boxes.clear();
    R().AngleStepEdit->SetText("10");
    R().EndAngleEdit->SetText("20");
    R().StartDisp->SetText("500");
    R().EndDisp->SetText("1000");
    R().DispStep->SetText("500");
    Run(R().RunCrossCurvesButton);
    EXPECT_EQ(boxes, std::vector<std::string>{app::runs::kHydroOverflow});
    noNonNumbers(R().CrossCurvesGrid);
}

// At 2 m draught the barge has the same immersed section all along its length, so the areas, the
// buoyancy per metre, the total and its centre can all be written down in advance.
TEST_F(RunsTest, LongitudinalBuoyancyIsAreaTimesDensity)
{
    R().CurveDraughtEdit->SetText("2");
    Run(R().RunLongBuoyancyBtn);
    grid::TExStringGrid* g = R().LongBendingGrid;
    EXPECT_EQ(g->Cells(0, 0), "<B>Longitudinal Buoyancy Curves for Box Barge");
    const int head = FindRow(g, "<B>Y Position");
    ASSERT_GT(head, 0);
    int r = head + 2;
    // Walks down from the first result row until the rows end or the total begins. The number of
    // rows passed is the number of points on the curve, and r is left at the row where the walk
    // stopped.
    for (; !g->Cells(0, r).empty() && g->Cells(0, r) != "Total Area="; ++r) {}
    const int points = r - head - 2;
    // The curve steps up at the ends of the box: 0 at Y = 0 and 30, 10 m beam x 2 m draught
    // = 20 just inside them, at every frame and at the middle of every 3 m bay.
    ASSERT_EQ(points, 23);
    const char* ys[] = {"0.000",  "0.000",  "1.500",  "3.000",  "4.500",  "6.000",  "7.500",  "9.000",
                        "10.500", "12.000", "13.500", "15.000", "16.500", "18.000", "19.500", "21.000",
                        "22.500", "24.000", "25.500", "27.000", "28.500", "30.000", "30.000"};
    for (int i = 0; i < points; ++i) {
        const std::string area = i == 0 || i == points - 1 ? "0.000" : "20.000";
        EXPECT_EQ(g->Cells(0, head + 2 + i), ys[i]) << i;
        EXPECT_EQ(g->Cells(1, head + 2 + i), area) << i;
        // The third column is the area times the density: 20 x 1.025 = 20.500 Te per metre.
        EXPECT_EQ(g->Cells(2, head + 2 + i), i == 0 || i == points - 1 ? "0.000" : "20.500") << i;
    }
    EXPECT_EQ(g->Cells(0, r), "Total Area=");
    // The area of 20 over 30 m gives 600 cubic metres, and by symmetry its centre is at Y = 15.
    // The two zero values at the ends take nothing away, as each shares its Y with a point of full
    // area.
    EXPECT_EQ(g->Cells(1, r), "600.000");
    EXPECT_EQ(g->Cells(3, r), "15.000");
    // A second, shorter table follows the curve. Its volume must agree with the total of the curve
    // above it, again 600.000.
    const int sum = FindRow(g, "<B>Draught");
    ASSERT_GT(sum, r);
    EXPECT_LT(sum + 2, g->RowCount());
    EXPECT_EQ(g->Cells(1, sum + 2), "600.000");
    EXPECT_EQ(R().LongBendingChart->GetSeries(0)->Count(), points);
    EXPECT_EQ(Label(), "Progress: Completed long buoyancy analysis run.");
}

// The window is closed from inside the progress report of the fourth draught. The run must end as
// if Stop had been pressed, at draught 0.3, and the window must be hidden afterwards.
TEST_F(RunsTest, ClosingTheWindowStopsTheRunFirst)
{
    onProgress = [&](int pos, const std::string&) {
        if (pos == 36) main->Close();
    };
    Hydro("0", "1", "0.1");
    EXPECT_EQ(Label(), "Progress: Terminated at draft 0.3");
    EXPECT_FALSE(R().Running());
    EXPECT_FALSE(main->Visible());
}

// A second run with more angles is put on top of a narrower report, so the table has to grow in
// width while it keeps the rows of the first run.
TEST_F(RunsTest, CrossCurvesAppendGrowsTheColumns)
{
    R().StartDisp->SetText("500");
    R().EndDisp->SetText("500");
    R().DispStep->SetText("100");
    R().AngleStepEdit->SetText("10");
    R().EndAngleEdit->SetText("10");
    Run(R().RunCrossCurvesButton);
    grid::TExStringGrid* g = R().CrossCurvesGrid;
    // The first run has two angles, 0 and 10, which with the displacement make three columns of
    // figures. The title takes more columns than that, so the table has five.
    EXPECT_EQ(g->GetColCountEx(), 5);  // the title's merged columns
    main->AppendReport[1]->Click();
    R().EndAngleEdit->SetText("60");
    Run(R().RunCrossCurvesButton);
    // Angles from 0 to 60 in steps of 10 are seven, and the displacement column makes eight. The
    // heading for 60 degrees therefore stands in column 7.
    EXPECT_EQ(g->GetColCountEx(), 8);
    EXPECT_EQ(g->Cells(7, FindRow(g, "<B>(Te)")), "<B>60 deg");
    EXPECT_EQ(FindRow(g, "<B>Table of Cross Curves for Box Barge"), 0);
    int second = -1;
    // The search starts under the first title and keeps the last match, so a row above 0 shows
    // that the older report is still there. The graph is not added to: its seven series are the
    // seven angles of the new run.
    for (int r = 1; r < g->RowCount(); ++r)
        if (g->Cells(0, r) == "<B>Table of Cross Curves for Box Barge") second = r;
    EXPECT_GT(second, 0);
    EXPECT_EQ(R().CCChart->SeriesCount(), 7);
}

// Each case has one bad field and leaves the other two good, so the message can only come from the
// rule meant: an angle step of 0, a displacement step of 0, or a tolerance of 0.
TEST_F(RunsTest, CrossCurvesRefusalsStartNothing)
{
    struct Case {
        const char *angleStep, *dispStep, *tolerance;
        const char* message;
    };
    const Case cases[] = {{"0", "100", "0.1", app::runs::kNoAngles},
                          {"10", "0", "0.1", app::runs::kDispStepTooSmall},
                          {"10", "100", "0", app::runs::kToleranceTooSmall}};
    for (const Case& c : cases) {
        boxes.clear();
        R().AngleStepEdit->SetText(c.angleStep);
        R().DispStep->SetText(c.dispStep);
        R().DispTolerance->SetText(c.tolerance);
        Run(R().RunCrossCurvesButton);
        ASSERT_EQ(boxes.size(), 1u) << c.message;
        EXPECT_EQ(boxes[0], c.message);
        EXPECT_EQ(R().CrossCurvesGrid->Cells(0, 0), "");
        EXPECT_TRUE(R().RunCrossCurvesButton->Enabled());
        EXPECT_FALSE(main->StopButton->Enabled());
    }
}

// One hydrostatics report is saved in three formats and read back from the files, the HTML by
// Python's own parser, so the figures are checked as another program would find them.
TEST_F(RunsTest, SavedReportsHoldTheBoxBargeNumbers)
{
    REQUIRE_TOOL("python3", "python3");
    Hydro("0", "2", "0.5");
    EXPECT_EQ(R().SaveReportDialog->Filter, "Comma Seperated Files|*.csv|ASCII Plain Text|*.txt|HTML File|*.html");
    const char* exts[] = {"csv", "txt", "html"};
    for (int filter : {1, 2, 3}) {
        const std::string typed = dir.file("report" + std::to_string(filter));
        // The answer for the dialog is queued before the click, because the dialog opens and is
        // answered while the click is being handled. The lambda takes the name and the filter by
        // value, so it does not depend on the loop's variables.
        dialogAnswers.push_back([typed, filter](platform::TCommonDialog& d) {
            auto& sd = dynamic_cast<platform::TSaveDialog&>(d);
            sd.FileName = typed;
            sd.FilterIndex = filter;
            return true;
        });
        main->ReportSave[0]->Click();
        // A name typed without an extension takes the chosen filter's.
        ASSERT_TRUE(std::filesystem::exists(typed + "." + exts[filter - 1])) << filter;
    }
    // CSV: the row of draught 1.000 holds V = L B T and KB = T / 2 (30 x 10 box).
    std::ifstream csv(dir.file("report1.csv"));
    std::string line, row;
    while (std::getline(csv, line))
        if (line.rfind("1.000,", 0) == 0 || line.rfind("\"1.000\",", 0) == 0) row = line;
    ASSERT_FALSE(row.empty());
    EXPECT_NE(row.find("300.000"), std::string::npos) << row;
    // The displacement is 300 x 1.025 = 307.500 Te, and the last figure checked, 0.500, is KB at
    // half the draught of 1 m.
    EXPECT_NE(row.find("307.500"), std::string::npos) << row;
    EXPECT_NE(row.find("0.500"), std::string::npos) << row;
    // HTML read by a real parser: the cells of the draught rows are there.
    int rc = -1;
    // The script prints whether 300.000 and 600.000, the volumes at draughts 1 and 2, are cells of
    // their own. Error output is joined to the normal output, so a failing script shows its
    // message in the test's report.
    const std::string out = testsupport::RunCapture(
        "python3 -c \"import html.parser,sys\n"
        "class P(html.parser.HTMLParser):\n"
        "  cells=[]\n"
        "  def handle_data(self,d): self.cells.append(d.strip())\n"
        "p=P(); p.feed(open(sys.argv[1]).read()); p.close()\n"
        "print('300.000' in p.cells, '600.000' in p.cells)\" '" +
            dir.file("report3.html") + "' 2>&1",
        &rc);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_EQ(out, "True True\n");
    // Copy: the selected cells as text.
    grid::TExStringGrid* g = R().HydroGrid;
    const int r = FindRow(g, "1.000");
    ASSERT_GT(r, 0);
    // The range is given as first and last column, then first and last row, so this selects the
    // single cell with the volume at draught 1.000.
    g->SelectRange(1, 1, r, r);
    main->ReportCopy[0]->Click();
    EXPECT_NE(platform::Clipboard()->AsText().find("300.000"), std::string::npos) << platform::Clipboard()->AsText();
}

// A known extension decides over the chosen filter, in capitals as well: "x.TXT" gives 2 although
// 3 was chosen. A missing or unknown extension such as .dat or .htm leaves the choice alone, and
// dots in folder names do not count, so "dir.csv/x" stays at 2.
TEST(SaveFilter, TypedExtensionOfAFilterPicksItsWriterElseTheChosenFilter)
{
    const std::string filter = "Comma Seperated Files|*.csv|ASCII Plain Text|*.txt|HTML File|*.html";
    const struct {
        int chosen;
        const char* typed;
        int used;
    } cases[] = {
        {3, "/tmp/dir.html/cc_box.csv", 1}, {1, "x.html", 3}, {1, "x.txt", 2}, {3, "x.TXT", 2},
        {2, "x", 2}, {3, "x.dat", 3}, {1, "x.htm", 1}, {2, "dir.csv/x", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(app::FilterIndexForName(c.typed, c.chosen, filter), c.used) << c.typed;
    EXPECT_EQ(app::FilterIndexForName("g.EMF", 1, "BMP File|*.bmp|Std Metafile|*.wmf|Enhanced Metafile|*.emf"), 3);
}

// The cells contain markup such as <B> and <SUP>. The CSV and text files must be free of it, so
// "(m<SUP>3</SUP>)" reads "(m3)" there, while the HTML file must still have it.
TEST_F(RunsTest, ReportCsvAndTextHoldTheCellsWithoutMarkupAndHtmlKeepsIt)
{
    RunHydroAndCrossCurves();
    struct Case {
        int page, filter;
        const char* file;
        bool markup;
        std::vector<std::string> has;
    } cases[] = {
        {0, 1, "h.csv", false, {"Draught", "(m3)", "300.000"}},
        {0, 2, "h.txt", false, {"Draught", "(m3)", "300.000"}},
        {0, 3, "h.html", true, {"<SUP>3</SUP>", "300.000"}},
        {1, 1, "c.csv", false, {"Displacement", "(Te)", "10 deg", "\n500.000,"}},
        {1, 2, "c.txt", false, {"Displacement", "(Te)", "500.000"}},
        {1, 3, "c.html", true, {"<B>500.000", "<B>10 deg"}},
    };
    for (const Case& c : cases) {
        const std::string file = dir.file(c.file);
        dialogAnswers.push_back([file, c](platform::TCommonDialog& d) {
            auto& sd = dynamic_cast<platform::TSaveDialog&>(d);
            sd.FileName = file;
            sd.FilterIndex = c.filter;
            return true;
        });
        main->ReportSave[c.page]->Click();
        std::string text = Slurp(file);
        // Carriage returns and quotes are taken out before the search. A wanted text such as a row
        // that starts with "500.000," is then found whether or not the writer puts its cells in
        // quotes.
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
        for (const std::string& want : c.has) EXPECT_NE(text.find(want), std::string::npos) << c.file << ": " << want;
        const bool tagged = text.find("<B>") != std::string::npos || text.find("<SUP>") != std::string::npos;
        EXPECT_EQ(tagged, c.markup) << c.file;
    }
    // The grid itself keeps its setting for the other exports.
    EXPECT_TRUE(R().HydroGrid->SaveHTMLTags);
}

// Many reports are saved one after another through the same dialogs, mixing pages, filters and
// spellings of the extension. Each file must have the format that its name calls for, whatever the
// saves before it left behind.
TEST_F(RunsTest, ReportsSavedInARowAreWrittenAsTheTypedExtensionSays)
{
    RunHydroAndCrossCurves();
    R().CurveDraughtEdit->SetText("2");
    Run(R().RunLongBuoyancyBtn);
    enum Kind { Csv, Text, Html };
    // filter 0: the dialog keeps the one chosen last.
    const struct {
        int page, filter;
        const char* typed;
        const char* written;
        Kind kind;
        const char* before = nullptr;  // what the file held before, if it was there
    } cases[] = {
        {0, 3, "h.html", "h.html", Html}, {1, 0, "cc_box.csv", "cc_box.csv", Csv},
        {2, 0, "l.TXT", "l.TXT", Text},   {0, 1, "h2.html", "h2.html", Html},
        {1, 2, "c2", "c2.txt", Text},     {2, 3, "l2.dat", "l2.dat", Html},
        {2, 1, "long.TXT", "long.TXT", Text},
        {0, 3, "HYD2.CSV", "HYD2.CSV", Csv},
        {1, 1, "Cc.Html", "Cc.Html", Html},
        {2, 2, "report", "report.txt", Text},
        {0, 3, "mycsv", "mycsv.html", Html},
        {1, 3, "data.csv.txt", "data.csv.txt", Text},
        {0, 1, "rep.htm", "rep.htm", Csv},
        {1, 3, "cc_old.csv", "cc_old.csv", Csv, "<table border=1>\n<tr><td>stale-rows</td></tr>\n</table>\n"},
        {0, 1, "a", "a.csv", Csv}, {1, 2, "b", "b.txt", Text}, {2, 3, "c", "c.html", Html},
    };
    // Indexed by the page number, so that a file holding another page's report is noticed.
    const char* const titles[] = {"Table of Hydrostatic Properties for ", "Table of Cross Curves for ",
                                  "Longitudinal"};
    // Counts the entries of the test's folder. Comparing the count before and after a save shows a
    // stray second file, for instance one with a second extension added to its name.
    auto files = [&] {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.file(""))) ++n;
        return n;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string typed = dir.file(c.typed);
        // Puts an older HTML table under a name that the coming save will use for CSV. None of
        // that old text may remain after the save.
        if (c.before) std::ofstream(dir.file(c.written), std::ios::binary) << c.before;
        const std::size_t count = files();
        dialogAnswers.push_back([typed, c](platform::TCommonDialog& d) {
            auto& sd = dynamic_cast<platform::TSaveDialog&>(d);
            sd.FileName = typed;
            if (c.filter) sd.FilterIndex = c.filter;
            return true;
        });
        main->ReportSave[c.page]->Click();
        // One file, under the name it was given.
        EXPECT_EQ(files(), count + (c.before ? 0 : 1));
        const std::string text = Slurp(dir.file(c.written));
        ASSERT_FALSE(text.empty()) << c.written;
        // The format is told from the contents and not from the name: a table tag is found in HTML
        // alone, and a comma in the first row in CSV alone. A plain text file must therefore have
        // neither.
        EXPECT_EQ(text.find("<table") != std::string::npos || text.find("<TABLE") != std::string::npos, c.kind == Html)
            << c.written;
        const std::size_t firstLine = text.find('\n');
        EXPECT_EQ(text.substr(0, firstLine).find(',') != std::string::npos, c.kind == Csv) << c.written;
        EXPECT_NE(text.find(titles[c.page]), std::string::npos) << c.written;
        EXPECT_EQ(text.find("stale-rows"), std::string::npos);
    }
    // Cancel writes nothing.
    for (int page = 0; page < 3; ++page) {
        const std::size_t count = files();
        dialogAnswers.push_back([](platform::TCommonDialog&) { return false; });
        main->ReportSave[page]->Click();
        EXPECT_EQ(files(), count);
    }
    // The one question: whether the file there may be replaced.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], dir.file("cc_old.csv") + " already exists.\nDo you want to replace it?");
}

// The graph is saved as bitmap, metafile and enhanced metafile, and each file is opened with a
// separate tool. This shows that the files are well formed by rules other than the program's own.
TEST_F(RunsTest, GraphSavedInEachFormatIsReadByOutsideReaders)
{
    REQUIRE_TOOL("identify", "imagemagick");
    REQUIRE_TOOL("wmf2svg", "libwmf-bin");
    REQUIRE_TOOL("emf2svg-conv", "emf2svg");
    main->SetBounds(0, 0, 1000, 700);
    main->ViewControl->SetActivePage(main->CalculationsSheet);
    Hydro("0", "2", "0.25");
    auto* pages = dynamic_cast<frame::TExPageControl*>(main->FindComponent("ExPageControl1"));
    ASSERT_TRUE(pages);
    // The graph is on the second tab, behind the table. Showing it and letting the messages run
    // gives the chart its real size before it is saved.
    pages->SetActivePageIndex(1);
    platform::Application->ProcessMessages();
    EXPECT_EQ(R().SaveGraphDialog->Filter, "BMP File|*.bmp|Std Metafile|*.wmf|Enhanced Metafile|*.emf");
    struct Case {
        int filter;
        const char* ext;
        std::string reader;
    };
    const Case cases[] = {{1, "bmp", "identify '%s'"},
                          {2, "wmf", "wmf2svg -o /dev/stdout '%s'"},
                          {3, "emf", "emf2svg-conv -i '%s' -o /dev/stdout"}};
    for (const Case& c : cases) {
        EXPECT_EQ(R().SaveGraphDialog->FilterExtension(c.filter), c.ext);
        const std::string name = std::string("graph") + std::to_string(c.filter);
        dialogAnswers.push_back([this, name, c](platform::TCommonDialog& d) {
            auto& sd = dynamic_cast<platform::TSaveDialog&>(d);
            sd.FileName = dir.file(name);
            sd.FilterIndex = c.filter;
            return true;
        });
        main->GraphSave[0]->Click();
        const std::string file = dir.file(name + "." + c.ext);
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        std::string cmd = c.reader;
        // The mark %s stands in the reader's command for the file name and is replaced by hand;
        // the command is no printf format.
        cmd.replace(cmd.find("%s"), 2, file);
        int rc = -1;
        const std::string out = testsupport::RunCapture(cmd + " 2>&1", &rc);
        EXPECT_EQ(rc, 0) << out;
        if (c.filter == 1) {
            EXPECT_NE(out.find("BMP"), std::string::npos) << out;
            // A bitmap of one pixel would be a valid file too, so the size that identify reports
            // is looked at as well.
            EXPECT_EQ(out.find(" 1x1 "), std::string::npos) << out;
        }
        if (c.filter == 3) {
            EXPECT_NE(out.find("Displacement"), std::string::npos);
        }
    }
    // With this environment variable set, pictures of the graph, the table and the three pages are
    // also written to the folder it names, to be looked at by a person. Nothing is checked here,
    // and without the variable the block is passed over.
    if (std::getenv("RUNS_TEST_OUT")) {
        std::filesystem::copy_file(dir.file("graph1.bmp"), std::string(std::getenv("RUNS_TEST_OUT")) + "/hydro.bmp",
                                   std::filesystem::copy_options::overwrite_existing);
        platform::PaintToBitmap(R().HydroGrid)
            ->SaveToFile(std::string(std::getenv("RUNS_TEST_OUT")) + "/hydrogrid.bmp");
        for (int page = 0; page < 3; ++page) {
            main->ExPageControl2->SetActivePageIndex(page);
            platform::Application->ProcessMessages();
            platform::PaintToBitmap(main)->SaveToFile(std::string(std::getenv("RUNS_TEST_OUT")) + "/page" +
                                                      std::to_string(page) + ".bmp");
        }
    }
}

// The width and height an outside reader gives a picture file: identify for a bitmap, the
// SVG that wmf2svg or emf2svg-conv makes of a metafile. {-1, -1} when it says none.
std::pair<int, int> PictureSize(const std::string& file)
{
    // The last three letters choose the reader: bmp and wmf are named, and anything else is
    // treated as emf. The name must therefore have at least three characters.
    const std::string ext = file.substr(file.size() - 3);
    const std::string cmd = ext == "bmp"   ? "identify -format '%w %h' '" + file + "'"
                            : ext == "wmf" ? "wmf2svg -o /dev/stdout '" + file + "'"
                                           : "emf2svg-conv -i '" + file + "' -o /dev/stdout";
    int rc = -1;
    const std::string out = testsupport::RunCapture(cmd + " 2>/dev/null", &rc);
    if (rc != 0) return {-1, -1};
    if (ext == "bmp") {
        int w = -1, h = -1;
        std::istringstream(out) >> w >> h;
        return {w, h};
    }
    // The first width="..." and height="..." of the svg element.
    const std::size_t svg = out.find("<svg");
    if (svg == std::string::npos) return {-1, -1};
    // The search starts at the svg tag, so anything before it is ignored. The space before the
    // name keeps an attribute such as stroke-width from matching, and the 3 added to the name's
    // length covers that space, the equals sign and the quote. atof stops at the first letter, so
    // a unit after the number does no harm.
    auto attribute = [&](const std::string& name) {
        const std::size_t at = out.find(" " + name + "=\"", svg);
        return at == std::string::npos ? -1.0 : std::atof(out.c_str() + at + name.size() + 3);
    };
    return {int(std::lround(attribute("width"))), int(std::lround(attribute("height")))};
}

// A graph saved or copied while its Graph tab has never been shown has the size its page
// gives it, the size it has once the tab shows: the hull opened from its file, the runs
// made, the Table tabs left in front.
TEST_F(RunsTest, GraphSavedBeforeItsTabWasShownHasTheSizeOfItsPage)
{
    REQUIRE_TOOL("identify", "imagemagick");
    REQUIRE_TOOL("wmf2svg", "libwmf-bin");
    REQUIRE_TOOL("emf2svg-conv", "emf2svg");
    main->SetBounds(0, 0, 1000, 700);
    AnswerDialog(KORVELO_SOURCE_DIR "/examples/box-barge.hll");
    main->Open1->Click();
    ASSERT_EQ(main->Model().Hull().name, "Box Barge");
    main->ViewControl->SetActivePage(main->CalculationsSheet);
    platform::Application->ProcessMessages();
    Hydro("0.5", "2.5", "0.5");
    main->ExPageControl2->SetActivePage(main->CrossCurvesSheet);
    platform::Application->ProcessMessages();
    R().StartDisp->SetText("500");
    R().EndDisp->SetText("1000");
    R().DispStep->SetText("500");
    R().AngleStepEdit->SetText("10");
    R().EndAngleEdit->SetText("20");
    Run(R().RunCrossCurvesButton);
    struct Page {
        int kind;
        const char* control;
        chart::TChart* chart;
    };
    const Page pages[] = {{0, "ExPageControl1", R().HydroChart}, {1, "ExPageControl3", R().CCChart}};
    for (const Page& p : pages) {
        SCOPED_TRACE(p.control);
        auto* tabs = dynamic_cast<frame::TExPageControl*>(main->FindComponent(p.control));
        ASSERT_TRUE(tabs);
        // The test means something only while the table is in front and the graph's page is
        // hidden, so both are confirmed before anything is saved.
        ASSERT_EQ(tabs->GetActivePageIndex(), 0);
        ASSERT_FALSE(tabs->GetPage(1)->Visible());
        std::vector<std::pair<std::string, std::pair<int, int>>> sizes;
        for (int filter = 1; filter <= 3; ++filter) {
            // The page's kind and the filter's number are both part of the name, so no two saves
            // meet the same file and the question about replacing it does not come up.
            const std::string name = dir.file(std::string("graph") + std::to_string(p.kind) + std::to_string(filter));
            dialogAnswers.push_back([name, filter](platform::TCommonDialog& d) {
                auto& sd = dynamic_cast<platform::TSaveDialog&>(d);
                sd.FileName = name;
                sd.FilterIndex = filter;
                return true;
            });
            main->GraphSave[p.kind]->Click();
            const std::string file = name + "." + R().SaveGraphDialog->FilterExtension(filter);
            std::pair<int, int> size = PictureSize(file);
            // emf2svg-conv sizes the picture by its inclusive bounds, one pixel less each way.
            if (filter == 3) size = {size.first + 1, size.second + 1};
            sizes.push_back({file, size});
        }
        // Emptied first, so that the bitmap read back must come from this page's copy command.
        platform::Clipboard()->Clear();
        main->GraphCopy[p.kind]->Click();
        platform::TBitmap copied;
        ASSERT_TRUE(platform::Clipboard()->GetBitmap(copied));
        sizes.push_back({"clipboard", {copied.Width(), copied.Height()}});
        // Now the tab shows: the chart's size there is what each picture must have had.
        ASSERT_FALSE(tabs->GetPage(1)->Visible());
        tabs->SetActivePageIndex(1);
        platform::Application->ProcessMessages();
        const platform::TRect shown = p.chart->GetRectangle();
        // A chart that was never laid out could have a tiny size that matches its pictures by
        // chance. The lower limits rule that out.
        ASSERT_GT(shown.Width(), 200);
        ASSERT_GT(shown.Height(), 200);
        for (const auto& [what, size] : sizes) {
            EXPECT_EQ(size.first, shown.Width()) << what;
            EXPECT_EQ(size.second, shown.Height()) << what;
        }
    }
}


// Each graph saved (bitmap, metafile, enhanced metafile) or copied before the Calculations
// tab was ever shown, as the program starts: it has the size its page gives it, the size it
// has once the tab shows, whichever page of the three is in front.
TEST_F(RunsTest, GraphSavedBeforeTheCalculationsTabWasShownHasTheSizeOfItsPage)
{
    REQUIRE_TOOL("identify", "imagemagick");
    REQUIRE_TOOL("wmf2svg", "libwmf-bin");
    REQUIRE_TOOL("emf2svg-conv", "emf2svg");
    // The Calculations tab must still be hidden, as it is when the program starts. For that reason
    // no run is made and the graphs are saved empty.
    ASSERT_EQ(main->ViewControl->ActivePage(), main->ModelViewSheet);
    ASSERT_FALSE(main->CalculationsSheet->Visible());
    chart::TChart* const charts[] = {R().HydroChart, R().CCChart, R().LongBendingChart};
    std::vector<std::pair<std::string, std::pair<int, int>>> sizes[3];
    // All three graphs are saved and copied before any page is shown. Showing one page would lay
    // out the tabs, and the graphs after it would no longer be in the state under test.
    for (int kind = 0; kind < 3; ++kind) {
        for (int filter = 1; filter <= 3; ++filter) {
            const std::string name = dir.file("unshown" + std::to_string(kind) + std::to_string(filter));
            dialogAnswers.push_back([name, filter](platform::TCommonDialog& d) {
                auto& sd = dynamic_cast<platform::TSaveDialog&>(d);
                sd.FileName = name;
                sd.FilterIndex = filter;
                return true;
            });
            main->GraphSave[kind]->Click();
            const std::string file = name + "." + R().SaveGraphDialog->FilterExtension(filter);
            std::pair<int, int> size = PictureSize(file);
            // emf2svg-conv sizes the picture by its inclusive bounds, one pixel less each way.
            if (filter == 3) size = {size.first + 1, size.second + 1};
            sizes[kind].push_back({file, size});
        }
        platform::Clipboard()->Clear();
        main->GraphCopy[kind]->Click();
        platform::TBitmap copied;
        ASSERT_TRUE(platform::Clipboard()->GetBitmap(copied));
        sizes[kind].push_back({"clipboard", {copied.Width(), copied.Height()}});
    }
    ASSERT_FALSE(main->CalculationsSheet->Visible());
    main->ViewControl->SetActivePage(main->CalculationsSheet);
    const char* const controls[] = {"ExPageControl1", "ExPageControl3", "ExPageControl4"};
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(controls[kind]);
        // The outer tab selects the kind of calculation and the inner one the graph. Both have to
        // be in front before the chart's rectangle can be taken as its shown size.
        main->ExPageControl2->SetActivePageIndex(kind);
        auto* tabs = dynamic_cast<frame::TExPageControl*>(main->FindComponent(controls[kind]));
        ASSERT_TRUE(tabs);
        tabs->SetActivePageIndex(1);
        platform::Application->ProcessMessages();
        const platform::TRect shown = charts[kind]->GetRectangle();
        ASSERT_GT(shown.Width(), 100);
        ASSERT_GT(shown.Height(), 100);
        for (const auto& [what, size] : sizes[kind]) {
            EXPECT_EQ(size.first, shown.Width()) << what;
            EXPECT_EQ(size.second, shown.Height()) << what;
        }
    }
}

}  // namespace

// A run that throws reaches the application's exception box, and its table is left as a
// stop leaves it: the rows from there on empty, the header rows written, the label saying
// where the run ended. The next run starts normally.
TEST_F(RunsTest, ARunThatThrowsIsShownAndEndsAsAStopDoes)
{
    struct Case {
        const char* name;
        edit::TExToolButton* button;
        std::string throwAt;  // the progress text whose showing throws
        std::string label;
        std::function<void()> check;
    };
    grid::TExStringGrid* hydro = R().HydroGrid;
    grid::TExStringGrid* longs = R().LongBendingGrid;
    // All inputs are set once for the three kinds of run, because the loop below does nothing but
    // start them and throw.
    R().StartDraftEdit->SetText("0");
    R().EndDraftEdit->SetText("1");
    R().DraftStepEdit->SetText("0.1");
    R().CurveDraughtEdit->SetText("2");
    R().AngleStepEdit->SetText("10");
    R().EndAngleEdit->SetText("20");
    R().StartDisp->SetText("500");
    R().EndDisp->SetText("1000");
    R().DispStep->SetText("500");
    const Case cases[] = {
        {"hydrostatics", R().RunHydrosButton, "Progress: Reporting Hydrostatics for draft 0.3",
         "Progress: Terminated at draft 0.3",
         [&] {
             // The exception comes at the report of draught 0.3, the fourth row. So head + 4 with
             // 0.200 is the last row filled, just as after a Stop at the same draught.
             const int head = FindRow(hydro, "<B>Draught");
             ASSERT_GT(head, 0);
             EXPECT_EQ(hydro->Cells(0, head + 4), "0.200");
             EXPECT_EQ(hydro->Cells(0, head + 5), "");
             EXPECT_EQ(hydro->Cells(0, 0), "<B>Table of Hydrostatic Properties for Box Barge");
         }},
        {"longitudinal", R().RunLongBuoyancyBtn, "Progress: Reporting Areas @ Y=1.5", "Progress: Terminated @ Y=1.5",
         [&] {
             const int head = FindRow(longs, "<B>Y Position");
             ASSERT_GT(head, 0);
             // The first two rows are both at Y = 0, one with no area and one with 20. The
             // exception comes at the third point, Y = 1.5, whose row must be empty, while the row
             // with the total is still written under the curve.
             EXPECT_EQ(longs->Cells(1, head + 3), "20.000");  // just after the end frame
             EXPECT_EQ(longs->Cells(0, head + 4), "");
             EXPECT_EQ(longs->Cells(0, 0), "<B>Longitudinal Buoyancy Curves for Box Barge");
             EXPECT_GT(FindRow(longs, "Total Area="), head);
         }},
        {"cross curves before its table", R().RunCrossCurvesButton, "Progress: Angle Set validated...",
         "Progress: Terminated.", [] {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        boxes.clear();
        bool thrown = false;
        onProgress = [&](int, const std::string& text) {
            // The flag allows one exception for each run: should the same text be reported again,
            // or another while the run is closing down, the callback stays quiet.
            if (thrown || text != k.throwAt) return;
            thrown = true;
            throw std::runtime_error("The disk went away");
        };
        Run(k.button);
        ASSERT_TRUE(thrown) << ::testing::PrintToString(texts);
        // The box shows the exception's own text with a full stop added.
        ASSERT_EQ(boxes, std::vector<std::string>{"The disk went away."});
        EXPECT_EQ(Label(), k.label);
        k.check();
        EXPECT_FALSE(R().Running());
        for (auto* b : {R().RunHydrosButton, R().RunCrossCurvesButton, R().RunLongBuoyancyBtn})
            EXPECT_TRUE(b->Enabled());
        EXPECT_TRUE(main->File1->Enabled());
        EXPECT_FALSE(main->StopButton->Enabled());
    }
    // The callback refers to k and thrown, which ended with the loop, so it has to go before the
    // next run reports its progress.
    onProgress = {};
    boxes.clear();
    Hydro("0", "1", "0.5");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Label(), "Progress: Completed hydrostatic analysis run.");
}

// The cross curves heel a copy: the hull is not changed and no view of it is redrawn.
TEST_F(RunsTest, CrossCurvesLeaveTheHullAndItsViewsAlone)
{
    using View = app::TMainForm::HullView;
    const View views[] = {View::Tree, View::FramesList, View::Offsets, View::Views2D, View::View3D, View::StatusBar};
    // A copy of one frame's offsets taken before the run; the same frame must give the same values
    // after it.
    const std::vector<double> upright = Hull().Appendages()[0].Frames()[2].Xs();
    std::vector<unsigned> before;
    for (View v : views) before.push_back(main->Redraws(v));
    R().AngleStepEdit->SetText("10");
    R().EndAngleEdit->SetText("30");
    R().StartDisp->SetText("500");
    R().EndDisp->SetText("1000");
    R().DispStep->SetText("250");
    Run(R().RunCrossCurvesButton);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(Label(), "Progress: Completed cross curves analysis run.");
    for (std::size_t k = 0; k < std::size(views); ++k) EXPECT_EQ(main->Redraws(views[k]), before[k]) << int(views[k]);
    EXPECT_EQ(Hull().Appendages()[0].Frames()[2].Xs(), upright);
    EXPECT_FALSE(main->Modified());
}

// Without an active appendage the cross curves cannot float the hull: the run says so as
// the other runs do, and leaves the cells empty.
TEST_F(RunsTest, CrossCurvesWithoutHydrostaticsSaySo)
{
    (void)Model().SetAppendageActive(core::AppendageIndex{0}, false);
    R().AngleStepEdit->SetText("10");
    R().EndAngleEdit->SetText("20");
    R().StartDisp->SetText("500");
    R().EndDisp->SetText("1000");
    R().DispStep->SetText("500");
    Run(R().RunCrossCurvesButton);
    ASSERT_EQ(boxes, std::vector<std::string>{app::runs::kHydroFailed});
    grid::TExStringGrid* g = R().CrossCurvesGrid;
    const int head = FindRow(g, "<B>(Te)");
    ASSERT_GT(head, 0);
    // From the first result row down everything is empty, the displacement column included, while
    // the title above is still in place.
    for (int r = head + 1; r < g->RowCount(); ++r)
        for (int c = 0; c < g->ColCount(); ++c) EXPECT_EQ(g->Cells(c, r), "") << c << "," << r;
    EXPECT_EQ(g->Cells(0, 0), "<B>Table of Cross Curves for Box Barge");
}

// Stop in the cross-curves run: the label says where it ended, the cells after it stay
// empty and the header rows are written. The Stop is posted before the loop, so it is
// handled at the loop's first look at the messages, after the first cell.
TEST_F(RunsTest, CrossCurvesStopSaysWhereTheRunEnded)
{
    const platform::UINT stopMessage = platform::RegisterWindowMessage("KorveloTestStopRun");
    // The window's message procedure is wrapped so that the test's own message presses Stop; every
    // other message goes on to the old procedure. The old one is put back straight after the run,
    // since the wrapper refers to local variables of this test.
    platform::TControl::TWndMethod old = main->WindowProc;
    main->WindowProc = [&](platform::TMessage& m) {
        if (m.Msg == stopMessage) main->StopButton->Click();
        else old(m);
    };
    onProgress = [&](int, const std::string& text) {
        // Posting only puts the message in the queue. Clicking Stop right here would end the run
        // before its loop, and the test needs at least one cell to be finished.
        if (text == "Progress: Angle Set validated...") platform::PostMessage(main->Handle(), stopMessage, 0, 0);
    };
    R().StartAngleEdit->SetText("0");
    R().EndAngleEdit->SetText("20");
    R().AngleStepEdit->SetText("10");
    R().StartDisp->SetText("500");
    R().EndDisp->SetText("1000");
    R().DispStep->SetText("250");
    Run(R().RunCrossCurvesButton);
    main->WindowProc = old;
    EXPECT_EQ(Label(), "Progress: Terminated at heel 0 deg");
    grid::TExStringGrid* g = R().CrossCurvesGrid;
    EXPECT_EQ(g->Cells(0, 0), "<B>Table of Cross Curves for Box Barge");
    const int head = FindRow(g, "<B>(Te)");
    ASSERT_GT(head, 0);
    EXPECT_EQ(g->Cells(0, head + 1), "<B>500.000");
    // The one finished cell is 500 Te upright, where KN is 0.000 for a symmetrical hull. The next
    // displacement has neither its figure nor its heading in the first column.
    EXPECT_EQ(g->Cells(1, head + 1), "0.000");
    EXPECT_EQ(g->Cells(0, head + 2), "");
    EXPECT_EQ(g->Cells(1, head + 2), "");
    EXPECT_EQ(g->Cells(2, head), "");  // the 10 deg column was never started
    EXPECT_TRUE(R().RunCrossCurvesButton->Enabled());
    // Not stopped, the run completes.
    onProgress = {};
    Run(R().RunCrossCurvesButton);
    EXPECT_EQ(Label(), "Progress: Completed cross curves analysis run.");
}

// The progress text has a row of its own: the longest shows whole, overlapping nothing,
// in the smallest main window.
TEST_F(RunsTest, TheWholeProgressTextShows)
{
    main->SetBounds(main->Left(), main->Top(), 700, 500);
    main->ViewControl->SetActivePage(main->CalculationsSheet);
    R().CurveDraughtEdit->SetText("2");
    Run(R().RunLongBuoyancyBtn);
    ASSERT_EQ(Label(), "Progress: Completed long buoyancy analysis run.");
    platform::Application->ProcessMessages();
    platform::TLabel* label = main->ProgressLabel;
    auto* panel = main->HydroPanel;
    const platform::TRect shown = label->BoundsRect();
    // The canvas need not have the label's font by itself, so the font is assigned before the
    // width of the text is measured with it.
    label->Canvas()->Font().Assign(*label->Font());
    EXPECT_GE(shown.Width(), label->Canvas()->TextWidth(Label()));
    EXPECT_LE(shown.Right, panel->ClientWidth());
    for (int i = 0; i < panel->ControlCount(); ++i) {
        platform::TControl* other = panel->Controls(i);
        if (other == label || !other->Visible()) continue;
        const platform::TRect r = other->BoundsRect();
        // Two rectangles are apart when one lies wholly to the side of, above or below the other.
        // Right and Bottom are the first pixel outside, so touching edges count as apart.
        const bool apart = r.Left >= shown.Right || r.Right <= shown.Left || r.Top >= shown.Bottom ||
                           r.Bottom <= shown.Top;
        EXPECT_TRUE(apart) << other->Name();
    }
}

// The note on a low tolerance comes before a refusal that a later check makes.
TEST_F(RunsTest, TheLowToleranceNoteShowsBeforeARefusal)
{
    // Two things are wrong on purpose: a tolerance low enough for a note, and an end displacement
    // of 0 under the start of 500, which is refused. Both boxes must appear, in this order.
    R().StartDisp->SetText("500");
    R().EndDisp->SetText("0");
    R().DispStep->SetText("100");
    R().DispTolerance->SetText("0.005");
    R().AngleStepEdit->SetText("10");
    Run(R().RunCrossCurvesButton);
    EXPECT_EQ(boxes, (std::vector<std::string>{app::runs::kToleranceLow, app::runs::kEndDispBeforeStart}));
    EXPECT_EQ(Label(), "Progress: Error getting user data.");
}

// A step typed finer than the field's three decimals reads zero: the refusal says why.
TEST_F(RunsTest, AStepTheFieldCannotHoldIsNamedAsSuch)
{
    struct Case {
        const char* what;
        edit::TExEdit* field;
        edit::TExToolButton* run;
        const char* typed;
        const char* message;
    };
    R().EndDraftEdit->SetText("1");
    R().AngleStepEdit->SetText("10");
    R().EndAngleEdit->SetText("10");
    R().EndDisp->SetText("100");
    R().DispStep->SetText("100");
    const Case cases[] = {
        {"draught step", R().DraftStepEdit, R().RunHydrosButton, "0.0001", app::runs::kStepBelowField},
        {"draught step of 0", R().DraftStepEdit, R().RunHydrosButton, "0", app::runs::kBadStep},
        {"angle step", R().AngleStepEdit, R().RunCrossCurvesButton, "0.0004", app::runs::kStepBelowField},
        {"displacement step", R().DispStep, R().RunCrossCurvesButton, "0.0002", app::runs::kStepBelowField},
    };
    main->ViewControl->SetActivePage(main->CalculationsSheet);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string kept = c.field->Text();
        c.field->SetFocus();
        ASSERT_TRUE(c.field->Focused());
        c.field->SelectAll();
        // The step is typed key by key, because the rounding happens in the field as the user
        // leaves it. Digits have the same key code as their character, and the full stop needs its
        // own code, 0xBE.
        for (const char* k = c.typed; *k; ++k)
            platform::HostKey(c.field, *k == '.' ? platform::Word(0xBE) : platform::Word(*k));
        R().StartDraftEdit->SetFocus();  // leaves the field
        // All four cases end with the value 0, and still the message differs: "0.0001" was a step
        // too fine for the field, "0" was simply 0. The value alone could not tell the two apart.
        EXPECT_EQ(c.field->GetFloat(), 0);
        boxes.clear();
        Run(c.run);
        EXPECT_EQ(boxes, std::vector<std::string>{c.message});
        // The good value goes back in, so that the next case has one bad field and not two.
        c.field->SetText(kept);
    }
}

// A cross-curves run takes at most 3601 angles; more are refused with a clear message
// before anything is made.
TEST_F(RunsTest, TheAngleCountIsCapped)
{
    R().StartDisp->SetText("100");
    R().EndDisp->SetText("200");
    R().DispStep->SetText("100");
    R().StartAngleEdit->SetText("0");
    R().EndAngleEdit->SetText("90");
    // 0 to 90 degrees in steps of 0.001 would be 90,001 angles, each with a column of its own. The
    // table must keep its five columns and stay empty.
    R().AngleStepEdit->SetText("0.001");
    Run(R().RunCrossCurvesButton);
    EXPECT_EQ(boxes, std::vector<std::string>{app::runs::kTooManyAngles});
    EXPECT_EQ(Label(), "Progress: Refused: more than 3601 heel angles.");
    EXPECT_EQ(R().CrossCurvesGrid->ColCount(), 5);
    EXPECT_EQ(R().CrossCurvesGrid->Cells(0, 0), "");
    // 3601 angles are taken.
    const auto angles = app::runs::BuildRunAngles({}, -180, 180, 0.1);
    ASSERT_TRUE(angles);
    EXPECT_EQ(angles->size(), 3601u);
    EXPECT_EQ(app::runs::BuildRunAngles({1}, -180, 180, 0.1).FailureKind(), app::runs::Refusal::TooManyAngles);
}

// The longitudinal graph of a parallel-sided body: its flat top shows inside the frame,
// not on the frame's top line, and the two curves have different colours.
TEST_F(RunsTest, TheLongitudinalCurvesOfAParallelBodyShowInsideTheFrame)
{
    (void)Model().SetHullValue(&core::Hullform::waterDensity, 1.0);  // the two curves are one
    R().CurveDraughtEdit->SetText("2");
    Run(R().RunLongBuoyancyBtn);
    chart::TChart* c = R().LongBendingChart;
    EXPECT_NE(c->GetSeries(0)->SeriesColor(), c->GetSeries(1)->SeriesColor());
    // The chart is taken out of its page and given a fixed size without alignment, so the pixel
    // checks below do not depend on the layout of the window.
    c->SetParent(main);
    c->SetAlign(platform::alNone);
    c->SetBounds(0, 0, 500, 400);
    auto picture = platform::PaintToBitmap(c);
    if (const char* out = std::getenv("RUNS_TEST_OUT")) picture->SaveToFile(std::string(out) + "/longgraph.bmp");
    // The flat top at 20 lies below the frame's top, at 20 of the axis.
    EXPECT_GT(c->LeftAxis().Maximum(), 20);
    EXPECT_EQ(c->LeftAxis().Minimum(), 0);
    // The positions are asked for after the painting, when the axes have been laid out for this
    // size. At least six pixels must lie between the frame's top and the curve.
    const int top = c->LeftAxis().ValueToYPixel(20);
    EXPECT_GT(top, c->ChartRect.Top + 5);
    // Its pixels, in the colour of the series drawn last, halfway along the hull.
    const int x = c->BottomAxis().ValueToXPixel(15);
    int found = 0;
    // A band of five rows round the expected height allows for the thickness of the curve and for
    // rounding. Either colour will do, since the two curves lie on each other and the later one
    // hides the earlier.
    for (int y = top - 2; y <= top + 2; ++y)
        for (int k = 0; k < 2; ++k)
            if (picture->Canvas()->Pixel(x, y) == c->GetSeries(k)->SeriesColor()) ++found;
    EXPECT_GT(found, 0);
    R().ClearResults();
    // The run's scale must not outlast its results: after clearing, the axis is back to scaling
    // itself.
    EXPECT_TRUE(c->LeftAxis().Automatic());
}

// The hydrostatics graph, with its custom axes and the series drawn against them, written
// to the component stream and read into a new chart, draws the same.
TEST_F(RunsTest, HydrostaticsChartReadsBackIntoANewChart)
{
    Hydro("0", "1", "0.1");
    chart::TChart& a = *R().HydroChart;
    ASSERT_EQ(a.CustomAxes().Count(), 4);
    // The run's points are the program's, not the form's: here they travel with the chart.
    for (chart::TChartSeries* s : a.SeriesList()) s->OwnData = true;
    platform::TMemoryStream m;
    m.WriteComponent(&a);
    platform::TCustomControl host(nullptr);
    host.SetBounds(0, 0, a.Width() + 20, a.Height() + 20);
    auto* b = new chart::TChart(&host);
    b->SetParent(&host);
    // Writing leaves the stream at its end, so it has to be wound back before the new chart can be
    // read from it.
    m.SetPosition(0);
    m.ReadComponent(b);
    ASSERT_EQ(b->CustomAxes().Count(), 4);
    ASSERT_EQ(b->SeriesCount(), a.SeriesCount());
    for (int i = 0; i < a.SeriesCount(); ++i) {
        chart::TChartSeries* from = a.SeriesList()[std::size_t(i)];
        chart::TChartSeries* to = b->SeriesList()[std::size_t(i)];
        EXPECT_EQ(to->Name(), from->Name());
        EXPECT_EQ(to->Count(), from->Count());
        EXPECT_EQ(to->HorizAxis(), from->HorizAxis()) << from->Name();
        if (from->CustomHorizAxis()) {
            // The axes of the two charts are different objects, so their pointers cannot be
            // compared directly. The position of the series' axis in the first chart's list is
            // found, and the new chart's series must use the axis at the same position in its own
            // list.
            int k = 0;
            while (a.CustomAxes().Get(k) != from->CustomHorizAxis()) ++k;
            EXPECT_EQ(to->CustomHorizAxis(), b->CustomAxes().Get(k)) << from->Name();
        }
    }
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(b->CustomAxes().Get(k)->Title().Caption(), a.CustomAxes().Get(k)->Title().Caption());
        EXPECT_EQ(b->CustomAxes().Get(k)->PositionPercent(), a.CustomAxes().Get(k)->PositionPercent());
    }
    const int w = a.Width(), h = a.Height();
    // Draws a chart into a bitmap of the first chart's size and returns all its pixels. The bitmap
    // is painted white beforehand, so pixels that the chart leaves alone are equal in both
    // pictures.
    auto pixels = [w, h](chart::TChart& c) {
        platform::TBitmap bmp(w, h);
        bmp.Canvas()->Brush().SetColor(platform::clWhite);
        bmp.Canvas()->FillRect({0, 0, w, h});
        c.Draw(bmp.Canvas(), {0, 0, w, h});
        std::vector<platform::COLORREF> px;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px.push_back(platform::COLORREF(bmp.Canvas()->Pixel(x, y)));
        return px;
    };
    // Compared with == inside EXPECT_TRUE, so a failure prints one short message and not two long
    // lists of pixels.
    EXPECT_TRUE(pixels(*b) == pixels(a)) << "the new chart draws differently";
}

// In the smallest main window every input of every calculation page, and the shared
// controls below them, lie inside their page.
TEST_F(RunsTest, EveryInputLiesInsideItsPageInTheSmallestWindow)
{
    main->SetBounds(main->Left(), main->Top(), 700, 500);
    main->ViewControl->SetActivePage(main->CalculationsSheet);
    for (frame::TExTabSheet* sheet : {main->HydroSheet, main->CrossCurvesSheet, main->LongCurvesSheet}) {
        main->ExPageControl2->SetActivePage(sheet);
        platform::Application->ProcessMessages();
        // The panel shared by all pages comes first, then the one aligned to the bottom of the
        // sheet that holds its inputs. The count of 2 makes sure that this panel was found and
        // that there is just one.
        std::vector<platform::TWinControl*> panels{main->HydroPanel};
        for (int i = 0; i < sheet->ControlCount(); ++i)
            if (auto* p = dynamic_cast<platform::TWinControl*>(sheet->Controls(i)); p && p->Align() == platform::alBottom)
                panels.push_back(p);
        ASSERT_EQ(panels.size(), 2u) << sheet->Name();
        for (platform::TWinControl* panel : panels) {
            platform::TWinControl* page = panel == main->HydroPanel ? main->CalculationsSheet : sheet;
            for (int i = 0; i < panel->ControlCount(); ++i) {
                platform::TControl* c = panel->Controls(i);
                // The progress label is left out here because its place and width have a test of
                // their own.
                if (!c->Visible() || c == main->ProgressLabel) continue;
                // A control's position is relative to its panel, so it goes by way of screen
                // coordinates to those of the page. The shared panel is measured against the
                // Calculations page, the other against its own sheet.
                const platform::TPoint tl = page->ScreenToClient(panel->ClientToScreen({c->Left(), c->Top()}));
                const std::string what = sheet->Name() + "/" + c->Name();
                EXPECT_GE(tl.X, 0) << what;
                EXPECT_GE(tl.Y, 0) << what;
                EXPECT_LE(tl.X + c->Width(), page->ClientWidth()) << what << " page " << page->ClientWidth();
                EXPECT_LE(tl.Y + c->Height(), page->ClientHeight()) << what << " page " << page->ClientHeight();
                // A control can lie inside the page and still be cut off by its panel, so its
                // lower edge is checked against the panel too.
                EXPECT_LE(c->Top() + c->Height(), panel->ClientHeight()) << what;
            }
        }
    }
}
