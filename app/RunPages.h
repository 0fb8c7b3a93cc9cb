#pragma once
// The three calculation pages (hydrostatics, cross curves, longitudinal buoyancy): their
// inputs, tables and graphs, the runs, and the Report and Graph commands. A run's thread
// only hands the run to the GUI thread, where every step happens. While a run is live
// the model, file and dialog commands and every Run button are disabled; each run has
// its own stop flag.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"

namespace platform {
class TButton;
class TObject;
class TThread;
class TWinControl;
class TSaveDialog;
}  // namespace platform
namespace edit {
class TExEdit;
class TExEditBtn;
class TExToolButton;
}  // namespace edit
namespace grid {
class TExStringGrid;
}
namespace chart {
class TChart;
}

namespace app {

class TMainForm;
namespace runs {
enum class Refusal;
struct CrossSettings;
struct HydroSettings;
struct LongSettings;
struct LongLayout;
struct TrimInput;
struct ReportCell;
using ReportRow = std::vector<ReportCell>;
}  // namespace runs

enum TRunKind { rkHydros, rkCrossCurves, rkLongCurves };

// The filter (from 1) whose writer a save dialog's file gets: the filter whose
// extension the name ends in (in any case), else the chosen one.
int FilterIndexForName(const std::string& path, int chosen, const std::string& filter);

// What a run reads between its steps (Stop sets the flag), and how it ended.
struct TRunControl {
    std::atomic<bool> stop{false};
    bool refused = false;
    // The loop ended early, by Stop or by a step that threw: the table is incomplete.
    bool stopped = false;
    // How the run ended: a failure when a step threw, which the run's end shows.
    base::Result<> outcome;
};

class TRunPages {
public:
    explicit TRunPages(TMainForm& form);
    // Stops a live run and waits for its thread.
    ~TRunPages();

    edit::TExToolButton *RunHydrosButton, *RunCrossCurvesButton, *RunLongBuoyancyBtn;
    edit::TExEdit *StartDraftEdit, *EndDraftEdit, *DraftStepEdit;
    edit::TExEdit *StartAngleEdit, *EndAngleEdit, *AngleStepEdit, *StartDisp, *EndDisp, *DispStep, *DispTolerance;
    edit::TExEditBtn* OtherAngleEdit;
    // "Tst": no action, not shown.
    platform::TButton* TestButton;
    edit::TExEdit* CurveDraughtEdit;
    grid::TExStringGrid *HydroGrid, *CrossCurvesGrid, *LongBendingGrid;
    chart::TChart *HydroChart, *CCChart, *LongBendingChart;
    platform::TSaveDialog *SaveReportDialog, *SaveGraphDialog;
    // The smallest size of the hydrostatics graph at which its titles, axis labels and
    // legend entries fit; a smaller page scrolls it.
    static constexpr int kHydroGraphWidth = 520, kHydroGraphHeight = 380;

    grid::TExStringGrid* Grid(TRunKind k) const;
    chart::TChart* Chart(TRunKind k) const;

    // Told of every progress shown (position, text).
    std::function<void(int, const std::string&)> OnProgress;

    bool Running() const { return live_ != nullptr; }
    // Empties the three tables and graphs: their results belong to a hull that was replaced.
    void ClearResults();
    // Stop: asks the live run to end after its current step.
    void StopRun();
    // Waits for the thread of the last run to end (the window's close path and tests use it).
    void WaitForHandoff();

    // Event handlers.
    void RunClick(TRunKind kind);
    void RunHydrosButtonClick(platform::TObject* Sender);
    void RunCrossCurvesButtonClick(platform::TObject* Sender);
    void RunLongBuoyancyBtnClick(platform::TObject* Sender);
    void StopButtonClick(platform::TObject* Sender);
    void TrimEditClickBtn(platform::TObject* Sender);
    void OtherAngleEditClickBtn(platform::TObject* Sender);
    void Clear1Click(platform::TObject* Sender);  // "Clear Angle List"
    void ReportSaveClick(TRunKind kind);
    void ReportCopyClick(TRunKind kind);
    void GraphSaveClick(TRunKind kind);
    void GraphCopyClick(TRunKind kind);
    // Shows or hides the graph's legend after its Legend Visible item.
    void LegendVisibleClick(TRunKind kind);

    // A kind of run: its steps, the table and graph of its page, and how many columns and
    // what title a page without results has.
    struct RunKind {
        void (TRunPages::*run)(TRunControl&);
        grid::TExStringGrid* TRunPages::*grid;
        chart::TChart* TRunPages::*chart;
        int columns;
        const char* title;
    };
    static const RunKind& Run(TRunKind k) { return kRuns[k]; }

    // The runs and their steps, each on the GUI thread; a run's end, whatever its kind.
    void ShowProgress(int position, const std::string& text);
    void FinishRun(TRunKind kind);
    // The hydrostatics run: its inputs (refused: nothing), the table made ready, the loop
    // over the draughts with the header rows, and its end.
    void HydroRun(TRunControl& c);
    std::optional<runs::HydroSettings> GetHydroUserData(TRunControl& c, const runs::TrimInput& trim);
    void PrepareHydroGrid(const runs::HydroSettings& s);
    void HydroDraughtLoop(TRunControl& c, const runs::HydroSettings& s, const runs::TrimInput& trim);
    // The cross-curves run: its inputs (refused: nothing), the table made ready, the loop
    // over the angles and displacements with the header rows, and its end.
    void CrossCurveRun(TRunControl& c);
    std::optional<runs::CrossSettings> GetCrossCurveUserData(TRunControl& c, const runs::TrimInput& trim);
    void PrepareCrossCurveGrid(const runs::CrossSettings& s);
    void CrossCurveLoop(TRunControl& c, const runs::CrossSettings& s, const runs::TrimInput& trim);
    // The longitudinal run: its inputs, then the loop, which calculates the curve and
    // makes the table ready for its points; and its end.
    void LongCurveRun(TRunControl& c);
    std::optional<runs::LongSettings> GetLongCurveUserData(TRunControl& c, const runs::TrimInput& trim);
    void PrepareLongCurveGrid(const runs::LongLayout& layout);
    void LongCurveLoop(TRunControl& c, const runs::LongSettings& s, const runs::TrimInput& trim);

private:
    static const RunKind kRuns[3];
    void BuildHydroPage();
    void BuildCrossCurvesPage();
    void BuildLongCurvesPage();
    void BuildCommands();
    void SetCommandsEnabled(bool enabled);
    // Ends a run's loop early at a step that threw: its reason is the run's failure, shown
    // once the table has its header rows, the progress saying where the run ended.
    void StepFailed(TRunControl& c, const std::string& reason, const std::string& terminated);
    void Refuse(TRunControl& c, const std::string& message);
    // The inputs read, or nothing after their refusal was shown; stepRefusal is the
    // refusal of a step too small, named as such when stepField could not hold it.
    template <class Settings>
    std::optional<Settings> Accepted(TRunControl& c, const base::Result<Settings, runs::Refusal>& read,
                                     std::optional<runs::Refusal> stepRefusal, edit::TExEdit* stepField);
    // A run's loop shows its progress, table and graph at most once per screen frame;
    // every row still lets the waiting messages run, so Stop is live after each.
    friend struct TPacedLoop;
    void BeginPacing(std::vector<platform::TWinControl*> views);
    void EndPacing();
    // After each row of a loop.
    void RowDone();
    void SetRedraw(bool on);
    // The name each page's report and graph were last saved to, which its dialog offers.
    std::string reportNames_[3], graphNames_[3];
    bool pacing_ = false;
    std::vector<platform::TWinControl*> pacedViews_;
    std::chrono::steady_clock::time_point lastFrame_;
    int shownPosition_ = 0;
    std::string shownText_;
    // Makes room for rows rows at the top (append) or clears the table to that size.
    void PrepareTable(grid::TExStringGrid* g, int rows, int cols, bool append);
    // Inserts each header row as a new top row.
    void InsertHeaderRows(grid::TExStringGrid* g, const std::vector<runs::ReportRow>& rows);

    TMainForm& form_;
    std::unique_ptr<platform::TThread> handoff_;  // the last run's thread
    TRunControl* live_ = nullptr;
    TRunKind liveKind_ = rkHydros;
};

}  // namespace app
