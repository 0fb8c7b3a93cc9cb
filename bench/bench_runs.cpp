// The calculation runs through their run logic beside the bare solver calls they wrap:
// a hydrostatics table of 100 draughts and cross curves of 19 heels x 10 displacements.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>

#include "BenchHull.h"
#include "RecordingReporter.h"
#include "app/RunLogic.h"
#include "core/DraughtSearch.h"
#include "core/HydroData.h"

namespace {

using namespace app::runs;

constexpr int kDraughts = 100;
// Only the bare benchmark counts by this; the run gets its angles from BuildRunAngles with 0, 90
// and 5, so a change of heels must be made in both.
constexpr int kHeels = 19;  // 0 to 90 degrees by 5
constexpr int kDisplacements = 10;

std::unique_ptr<core::Hullform> BenchHull(benchmark::State& state)
{
    return MakeHull(int(state.range(0)), int(state.range(1)));
}

// Reading the inputs is timed with the rows, as it is part of what the run logic adds to the
// solver; building the hull is not.
void BM_HydroTableRun(benchmark::State& state)
{
    const auto hull = BenchHull(state);
    for (auto _ : state) {
        const auto read = ReadHydroInputs(*hull, {"0.08", "7.92", 0.08, {"0", 0, "deg"}, 0});
        if (!read) return state.SkipWithError(read.Reason().c_str());
        const HydroSettings& s = *read;
        for (int i = 0; i < s.rows; ++i)
            if (const auto row = HydroStep(*hull, s, i)) benchmark::DoNotOptimize(HydroGraphValues(*row));
        state.counters["rows"] = s.rows;
    }
}

// The floor: the solver is called directly, with one result object reused for all draughts.
void BM_HydroTableBare(benchmark::State& state)
{
    const auto hull = BenchHull(state);
    core::HydroData r;
    for (auto _ : state)
        for (int i = 0; i < kDraughts; ++i) {
            hull->GetHydroStatics(0.08 + 0.08 * i, 0, r);
            benchmark::DoNotOptimize(r.volume);
        }
}

void BM_CrossCurvesRun(benchmark::State& state)
{
    const auto hull = BenchHull(state);
    // Found once before the timing, to scale the displacements to whatever hull was built.
    const auto floated = LargestDisplacement(*hull);
    if (!floated) return state.SkipWithError(floated.Reason().c_str());
    const double largest = *floated;
    for (auto _ : state) {
        const auto built = BuildRunAngles({}, 0, 90, 5);
        if (!built) return state.SkipWithError(built.Reason().c_str());
        const std::vector<double>& angles = *built;
        std::string warning;
        const double step = largest / (kDisplacements + 1);
        const auto read = ReadCrossInputs(
            *hull, {step, step * (kDisplacements - 1), step, 0, 90, 5, 0.01, {"0", 0, "deg"}}, warning);
        if (!read) return state.SkipWithError(read.Reason().c_str());
        const CrossSettings& s = *read;
        // Asked again inside the loop so that its cost counts towards the run; the result was
        // checked for failure before the loop.
        const double top = *LargestDisplacement(*hull);
        // One heeled hull is made per iteration and refilled for each angle. Every angle is
        // applied to the upright hull, so heels do not add up.
        const auto heeled = hull->HeeledCopy(core::Degrees{0});
        for (double a : angles) {
            hull->HeelInto(core::Degrees(a), *heeled);
            // Set after the hull is heeled and before the search is built on it, so the search
            // starts with the density of the run.
            heeled->waterDensity = s.density;
            // A search belongs to one heel, since the geometry changes with the angle; all
            // displacements of that heel share it.
            core::DraughtSearch search(*heeled, s.trim);
            for (int i = 0; i < s.rows; ++i)
                benchmark::DoNotOptimize(CrossStep(search, s, top, i, core::Degrees(a), *hull));
        }
        state.counters["cells"] = double(angles.size() * s.rows);
    }
}

void BM_CrossCurvesBare(benchmark::State& state)
{
    const auto hull = BenchHull(state);
    const auto floated = LargestDisplacement(*hull);
    if (!floated) return state.SkipWithError(floated.Reason().c_str());
    const double largest = *floated;
    for (auto _ : state) {
        const auto heeled = hull->HeeledCopy(core::Degrees{0});
        for (int h = 0; h < kHeels; ++h) {
            hull->HeelInto(core::Degrees(5.0 * h), *heeled);
            core::DraughtSearch search(*heeled, 0);
            for (int k = 1; k <= kDisplacements; ++k) {
                // Dividing by one more than the count keeps every target below the largest
                // displacement: if that were 11, the targets would be 1 to 10.
                benchmark::DoNotOptimize(search.Find(largest * k / (kDisplacements + 1), 0.01));
                // Read after Find, because it belongs to the draught just found.
                benchmark::DoNotOptimize(search.Found().TCB);
            }
        }
    }
}

// The two arguments go to MakeHull and become the /101/201 in the benchmark names, which main
// spells out; change them together.
#define RUN_SIZES Args({101, 201})->Unit(benchmark::kMillisecond)
BENCHMARK(BM_HydroTableRun)->RUN_SIZES;
BENCHMARK(BM_HydroTableBare)->RUN_SIZES;
BENCHMARK(BM_CrossCurvesRun)->RUN_SIZES;
BENCHMARK(BM_CrossCurvesBare)->RUN_SIZES;

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The reporter keeps the times, so the ratios can be worked out once all benchmarks have run.
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* run : {"HydroTable", "CrossCurves"}) {
        const double through = reporter.Time(std::string("BM_") + run + "Run/101/201");
        const double bare = reporter.Time(std::string("BM_") + run + "Bare/101/201");
        if (through > 0 && bare > 0)
            std::printf("%s on 101 x 201: run logic %.2f ms, bare solver %.2f ms (ratio %.2f)\n", run, through, bare,
                        through / bare);
    }
    benchmark::Shutdown();
    return 0;
}
