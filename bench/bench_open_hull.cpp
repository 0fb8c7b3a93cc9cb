// Opening a hull of 25,000, 50,000, 100,000 and 200,000 frames in the real main window,
// beside its floor: the same file read alone. Opening should grow with the frames as the
// reading does (twice the frames, about twice the time), not with their square.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchHull.h"
#include "GuiBenchMain.h"
#include "app/AppForms.h"
#include "app/MainForm.h"
#include "app/Settings.h"
#include "core/Hullform.h"
#include "platform/forms/Forms.h"

namespace {

const std::filesystem::path kDir = std::filesystem::temp_directory_path() / "korvelo-bench-open";

// The hull file of `frames` frames of eight offsets, written once.
core::Result HullFile(int frames, std::string& path)
{
    std::filesystem::create_directories(kDir);
    path = (kDir / ("hull-" + std::to_string(frames) + ".hll")).string();
    if (std::filesystem::exists(path)) return core::Result::Success();
    return MakeHull(frames, 8)->SaveHullFile(path);
}

void BM_OpenHullReadOnly(benchmark::State& state)
{
    std::string path;
    if (const core::Result written = HullFile(int(state.range(0)), path); !written)
        return state.SkipWithError(("the hull file was not written: " + written.Reason()).c_str());
    for (auto _ : state) {
        core::Hullform hull(std::string{});
        if (const core::Result opened = hull.OpenHullFile(path); !opened) {
            state.SkipWithError(("the hull did not open: " + opened.Reason()).c_str());
            break;
        }
    }
    state.counters["frames"] = double(state.range(0));
}

void BM_OpenHullInWindow(benchmark::State& state)
{
    std::string path;
    if (const core::Result written = HullFile(int(state.range(0)), path); !written)
        return state.SkipWithError(("the hull file was not written: " + written.Reason()).c_str());
    app::SetSettingsFileOverride((kDir / "Korvelo.INI").string());
    app::CreateAppForms();
    app::TMainForm* main = app::MainForm;
    main->Show();
    platform::Application->ProcessMessages();
    for (auto _ : state) {
        if (!main->OpenHull(path)) state.SkipWithError("the hull did not open");
        platform::Application->ProcessMessages();
    }
    state.counters["frames"] = double(state.range(0));
    main->Close();
    app::FreeAppForms();
    app::SetSettingsFileOverride("");
}

BENCHMARK(BM_OpenHullReadOnly)->Arg(25000)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenHullInWindow)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    const int rc = RunGuiBenchmarks(argc, argv, [](const RecordingReporter& reporter) {
        double previous = 0;
        for (const char* n : {"25000", "50000", "100000", "200000"}) {
            const double read = reporter.RealTime(std::string("BM_OpenHullReadOnly/") + n);
            const double open = reporter.RealTime(std::string("BM_OpenHullInWindow/") + n + "/real_time");
            if (read > 0 && open > 0) {
                std::printf("%s frames: opened in the window %.1f ms, read alone %.1f ms (%.1f x)", n, open, read,
                            open / read);
                // Linear growth doubles the time with the frames.
                if (previous > 0) std::printf(", %.2f x the time of half the frames", open / previous);
                std::printf("\n");
            }
            previous = open;
        }
    });
    std::error_code ec;
    std::filesystem::remove_all(kDir, ec);
    return rc;
}
