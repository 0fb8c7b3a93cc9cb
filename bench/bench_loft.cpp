// The loft's hydrostatics beside the code before it (the trapezoid rule, TrapezoidHydrostatics.h),
// in one run: a table of 200 draughts and 19 x 10 cross curves on a 101 x 201 hull, and the
// splits and halvings per strip. Prints the ratios.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchHull.h"
#include "TrapezoidHydrostatics.h"
#include "core/Degrees.h"
#include "core/Hullform.h"
#include "core/HydroData.h"
#include "core/Loft.h"

namespace {

// One body's figures at each draught, by the loft or by the code before it; the volumes summed.
double Table(const core::Hullform& hull, const std::vector<double>& draughts, bool loft)
{
    double sum = 0;
    for (double d : draughts)
        for (const core::Appendage& a : hull.Appendages()) {
            core::HydroData r;
            // Both methods get the same draught and arguments, so a difference in time comes from
            // the method alone.
            const bool ok = loft ? a.GetHydroStatics(d, 0, r, false) : core::before::TrapezoidHydroStatics(a, d, 0, r, false);
            // A body whose calculation reports failure adds nothing to the sum, though its time
            // still counts.
            if (ok) sum += r.volume;
        }
    return sum;
}

// Takes the middle of each of count equal steps, so neither lo nor hi is itself a draught. Ten
// from -4 to 6 give -3.5, -2.5 and so on to 5.5; 200 from 0 to 8 run from 0.02 to 7.98.
std::vector<double> Draughts(int count, double lo, double hi)
{
    std::vector<double> d;
    for (int k = 0; k < count; ++k) d.push_back(lo + (hi - lo) * (k + 0.5) / count);
    return d;
}

void BM_Table(benchmark::State& state)
{
    const auto hull = MakeHull(101, 201);
    const std::vector<double> draughts = Draughts(200, 0, 8);
    // Argument 0 runs the trapezoid rule, 1 the loft.
    const bool loft = state.range(0) == 1;
    for (auto _ : state) benchmark::DoNotOptimize(Table(*hull, draughts, loft));
}

// 19 heels of 5 degrees, each 10 draughts on the heeled copy.
void BM_CrossCurves(benchmark::State& state)
{
    const auto hull = MakeHull(101, 201);
    const bool loft = state.range(0) == 1;
    for (auto _ : state) {
        double sum = 0;
        for (int h = 0; h < 19; ++h) {
            // The heeled copy is made inside the timed loop, so its cost is in both variants'
            // times and draws their ratio towards 1.
            const auto heeled = hull->HeeledCopy(core::Degrees{5.0 * h});
            sum += Table(*heeled, Draughts(10, -4, 6), loft);
        }
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_Table)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossCurves)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Mean wall-clock seconds of one call. The first call is an untimed warm-up, so f runs repeats + 1
// times; repeats must be above zero because it is the divisor.
double Seconds(const std::function<void()>& f, int repeats)
{
    f();
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < repeats; ++k) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / repeats;
}

// The ratios and the work per strip, printed once.
void Report()
{
    const auto hull = MakeHull(101, 201);
    const std::vector<double> draughts = Draughts(200, 0, 8);
    const double before = Seconds([&] { Table(*hull, draughts, false); }, 3);
    // The work counts are read as running totals, so only the difference of two snapshots belongs
    // to this run. It covers four tables, the warm-up included, which cancels out below because
    // every figure is divided by pairs from the same span.
    const core::LoftWork w0 = core::LoftWorkDone();
    const double loft = Seconds([&] { Table(*hull, draughts, true); }, 3);
    const core::LoftWork w1 = core::LoftWorkDone();
    const double pairs = double(w1.pairs - w0.pairs), parts = double(w1.parts - w0.parts);
    std::printf("table of 200 draughts, 101 x 201: before %.2f ms, loft %.2f ms, ratio %.2f\n", before * 1e3,
                loft * 1e3, loft / before);
    // A strip left whole is one part, hence the minus 1: 1.25 parts per strip mean 0.25 splits.
    std::printf("  per wet strip: %.2f parts (%.2f splits), %.3f halvings\n", parts / pairs, parts / pairs - 1,
                double(w1.halvings - w0.halvings) / pairs);
    auto cross = [&](bool useLoft) {
        for (int h = 0; h < 19; ++h) {
            const auto heeled = hull->HeeledCopy(core::Degrees{5.0 * h});
            Table(*heeled, Draughts(10, -4, 6), useLoft);
        }
    };
    const double cb = Seconds([&] { cross(false); }, 1);
    // Taken afresh after the trapezoid run, so that the span up to w3 holds just the loft's cross
    // curves.
    const core::LoftWork w2 = core::LoftWorkDone();
    const double cl = Seconds([&] { cross(true); }, 1);
    const core::LoftWork w3 = core::LoftWorkDone();
    std::printf("cross curves 19 x 10, 101 x 201: before %.2f ms, loft %.2f ms, ratio %.2f\n", cb * 1e3, cl * 1e3,
                cl / cb);
    const double heeledPairs = double(w3.pairs - w2.pairs);
    std::printf("  per wet strip: %.2f parts, %.3f halvings\n", double(w3.parts - w2.parts) / heeledPairs,
                double(w3.halvings - w2.halvings) / heeledPairs);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Report does its own timing and runs whichever benchmarks a filter picks.
    Report();
    benchmark::Shutdown();
    return 0;
}
