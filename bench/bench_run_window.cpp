// A hydrostatics run of 1,000 draughts of examples/wigley.hll in the real main window,
// from the click on Run to the last change on the screen, beside its floor: the same
// rows calculated alone. Goal: the window's run under 0.1 s.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "GuiBenchMain.h"
#include "app/AppForms.h"
#include "app/MainForm.h"
#include "app/RunLogic.h"
#include "app/RunPages.h"
#include "app/Settings.h"
#include "core/Hullform.h"
#include "platform/forms/Forms.h"
#include "widgets/edit/ExEdit.h"
#include "widgets/edit/ExToolBtn.h"
#include "widgets/frame/ExPageControl.h"
#include "widgets/grid/ExGrid.h"

namespace {

const std::string kWigley = std::string(KORVELO_SOURCE_DIR) + "/examples/wigley.hll";
// 1,000 draughts: 0.001 m to 1.000 m by 0.001 m.
const char *const kStart = "0.001", *const kEnd = "1.000", *const kStep = "0.001";

// Only the click, the wait and the last messages are timed. The window, the hull and the draught
// fields are set up once before the loop, so each iteration repeats the same run.
void BM_HydroRunInWindow(benchmark::State& state)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "korvelo-bench-run";
    std::filesystem::create_directories(dir);
    // The working directory belongs to the whole process, so the old one is kept and put back at
    // the end.
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    // Set before the forms are created and cleared only after they are freed, so the override
    // holds for their whole life.
    app::SetSettingsFileOverride((dir / "Korvelo.INI").string());
    app::CreateAppForms();
    app::TMainForm* main = app::MainForm;
    main->Show();
    platform::Application->ProcessMessages();
    // No return here: after SkipWithError the timed loop does no iterations, and control still
    // reaches the teardown that frees the forms and restores the directory.
    if (const core::Result opened = main->Model().Open(kWigley); !opened)
        state.SkipWithError(("examples/wigley.hll did not open: " + opened.Reason()).c_str());
    main->ViewControl->SetActivePage(main->CalculationsSheet);
    app::TRunPages& runs = *main->Runs;
    runs.StartDraftEdit->SetText(kStart);
    runs.EndDraftEdit->SetText(kEnd);
    runs.DraftStepEdit->SetText(kStep);
    platform::Application->ProcessMessages();
    for (auto _ : state) {
        runs.RunHydrosButton->Click();
        runs.WaitForHandoff();
        platform::Application->ProcessMessages();  // the last paint
    }
    state.counters["rows"] = double(runs.HydroGrid->RowCount());
    main->Close();
    app::FreeAppForms();
    app::SetSettingsFileOverride("");
    std::filesystem::current_path(old);
}

// The hull is read once, untimed; each iteration reads the inputs anew and calculates row by row,
// with no grid to fill.
void BM_HydroRunCalculationOnly(benchmark::State& state)
{
    core::Hullform hull;
    if (const core::Result opened = hull.OpenHullFile(kWigley); !opened)
        return state.SkipWithError(("examples/wigley.hll did not open: " + opened.Reason()).c_str());
    for (auto _ : state) {
        // The step is a number here, not kStep, so the two must change together or the floor
        // covers other rows than the window.
        const auto read = app::runs::ReadHydroInputs(hull, {kStart, kEnd, 0.001, {"0", 0, "m"}, 0});
        if (!read) return state.SkipWithError(read.Reason().c_str());
        for (int i = 0; i < read->rows; ++i)
            if (const auto row = app::runs::HydroStep(hull, *read, i))
                benchmark::DoNotOptimize(app::runs::HydroGraphValues(*row));
    }
}

BENCHMARK(BM_HydroRunCalculationOnly)->Unit(benchmark::kMillisecond);
// Wall-clock time also counts work and waits off this thread. The option adds /real_time to the
// name, which main needs for its lookup.
BENCHMARK(BM_HydroRunInWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv, [](const RecordingReporter& reporter) {
        const double floor = reporter.RealTime("BM_HydroRunCalculationOnly");
        const double window = reporter.RealTime("BM_HydroRunInWindow/real_time");
        // Both times must be above zero, so the ratio never divides by zero.
        if (floor > 0 && window > 0)
            std::printf("1,000 draughts of wigley.hll in the window: %.1f ms, the calculation alone %.2f ms "
                        "(%.1f x; goal: the window's run under 100 ms)\n",
                        window, floor, window / floor);
    });
}
