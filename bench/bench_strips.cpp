// The hydrostatics on frame cuts and linear strips beside the earlier trapezoid code
// (TrapezoidHydrostatics.h), in one run: a table of 200 draughts and 19 x 10 cross curves on a
// 101 x 201 hull (a copy made for each heel, and one copy reused), and the cross curves' heeled
// copies alone. Prints the ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchHull.h"
#include "TrapezoidHydrostatics.h"
#include "core/Degrees.h"
#include "core/Hullform.h"
#include "core/HydroData.h"

namespace {

// One body's figures at each draught, by the program or by the earlier code; the volumes summed.
double Table(const core::Hullform& hull, const std::vector<double>& draughts, bool now)
{
    double sum = 0;
    for (double d : draughts)
        for (const core::Appendage& a : hull.Appendages()) {
            core::HydroData r;
            const bool ok = now ? a.GetHydroStatics(d, 0, r, false) : core::before::TrapezoidHydroStatics(a, d, 0, r, false);
            if (ok) sum += r.volume;
        }
    return sum;
}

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
    const bool now = state.range(0) == 1;
    for (auto _ : state) benchmark::DoNotOptimize(Table(*hull, draughts, now));
}

// A heeled copy as the earlier code made it: a working copy, whose log writes no
// header, the frames copied and turned one by one.
std::unique_ptr<core::Hullform> HeeledAsBefore(const core::Hullform& hull, double degrees)
{
    static core::ErrorLog quiet{core::ErrorLog::ListOnly{}};
    auto copy = std::make_unique<core::Hullform>(core::ErrorLog::Into{quiet});
    for (const core::Appendage& a : hull.Appendages()) {
        core::Appendage turned = a;
        if (degrees != 0)
            for (std::size_t j = 0; j < turned.Frames().size(); ++j)
                (void)turned.EditFrame(core::FrameIndex{static_cast<unsigned>(j)}).Rotate(core::Degrees{degrees});
        copy->AppendAppendage(std::move(turned));
    }
    return copy;
}

// The code before's reuse of one copy for the next heel: its frames assigned from the hull's
// and turned in place.
void HeelIntoAsBefore(const core::Hullform& hull, double degrees, core::Hullform& into)
{
    for (std::size_t i = 0; i < hull.Appendages().size(); ++i) {
        core::Appendage& b = into.EditAppendage(core::AppendageIndex{static_cast<unsigned>(i)});
        b = hull.Appendages()[i];
        if (degrees != 0)
            for (std::size_t j = 0; j < b.Frames().size(); ++j)
                (void)b.EditFrame(core::FrameIndex{static_cast<unsigned>(j)}).Rotate(core::Degrees{degrees});
    }
}

// 19 heels of 5 degrees, each 10 draughts on the heeled copy; each side builds its copies as
// its code does: afresh for each heel, or (reused given) heeling that one copy anew, as the
// program's cross curves run.
double CrossCurves(const core::Hullform& hull, bool now, core::Hullform* reused = nullptr)
{
    double sum = 0;
    std::unique_ptr<core::Hullform> fresh;
    for (int h = 0; h < 19; ++h) {
        const double degrees = 5.0 * h;
        if (!reused)
            fresh = now ? hull.HeeledCopy(core::Degrees{degrees}) : HeeledAsBefore(hull, degrees);
        else if (now)
            (void)hull.HeelInto(core::Degrees{degrees}, *reused);
        else
            HeelIntoAsBefore(hull, degrees, *reused);
        sum += Table(reused ? *reused : *fresh, Draughts(10, -4, 6), now);
        fresh.reset();  // gone before the next is made
    }
    return sum;
}

void BM_CrossCurves(benchmark::State& state)
{
    const auto hull = MakeHull(101, 201);
    const bool now = state.range(0) == 1;
    for (auto _ : state) benchmark::DoNotOptimize(CrossCurves(*hull, now));
}

BENCHMARK(BM_Table)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossCurves)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The least time of one call of each of two functions, called in turn, so that a load the
// machine carries meanwhile falls on both alike.
void SideBySide(const std::function<void()>& before, const std::function<void()>& after, int rounds, double& tb,
                double& ta)
{
    tb = ta = 1e300;
    for (int k = 0; k < rounds; ++k) {
        auto t0 = std::chrono::steady_clock::now();
        before();
        auto t1 = std::chrono::steady_clock::now();
        after();
        auto t2 = std::chrono::steady_clock::now();
        tb = std::min(tb, std::chrono::duration<double>(t1 - t0).count());
        ta = std::min(ta, std::chrono::duration<double>(t2 - t1).count());
    }
}

// The ratios, printed once.
void Report()
{
    const auto hull = MakeHull(101, 201);
    const std::vector<double> draughts = Draughts(200, 0, 8);
    double before, now;
    SideBySide([&] { Table(*hull, draughts, false); }, [&] { Table(*hull, draughts, true); }, 15, before, now);
    std::printf("table of 200 draughts, 101 x 201: before %.2f ms, now %.2f ms, ratio %.2f\n", before * 1e3,
                now * 1e3, now / before);
    double cb, cn;
    SideBySide([&] { CrossCurves(*hull, false); }, [&] { CrossCurves(*hull, true); }, 5, cb, cn);
    std::printf("cross curves 19 x 10, 101 x 201: before %.2f ms, now %.2f ms, ratio %.2f\n", cb * 1e3, cn * 1e3,
                cn / cb);
    const auto copyBefore = HeeledAsBefore(*hull, 0);
    const auto copyNow = hull->HeeledCopy(core::Degrees{0});
    double ub, un;
    SideBySide([&] { CrossCurves(*hull, false, copyBefore.get()); },
               [&] { CrossCurves(*hull, true, copyNow.get()); }, 5, ub, un);
    std::printf("  on one copy reused: before %.2f ms, now %.2f ms, ratio %.2f\n", ub * 1e3, un * 1e3, un / ub);
    // The 19 heeled copies alone: made afresh, and one copy reused for each next heel.
    double hb, hn, rb, rn;
    SideBySide([&] { for (int h = 0; h < 19; ++h) HeeledAsBefore(*hull, 5.0 * h); },
               [&] { for (int h = 0; h < 19; ++h) hull->HeeledCopy(core::Degrees{5.0 * h}); }, 15, hb, hn);
    const auto reusedBefore = HeeledAsBefore(*hull, 0);
    const auto reused = hull->HeeledCopy(core::Degrees{0});
    SideBySide([&] { for (int h = 0; h < 19; ++h) HeelIntoAsBefore(*hull, 5.0 * h, *reusedBefore); },
               [&] { for (int h = 0; h < 19; ++h) (void)hull->HeelInto(core::Degrees{5.0 * h}, *reused); }, 15, rb,
               rn);
    std::printf("19 heeled copies: before %.2f ms, now %.2f ms, ratio %.2f; reused: before %.2f ms, now %.2f ms, "
                "ratio %.2f\n",
                hb * 1e3, hn * 1e3, hn / hb, rb * 1e3, rn * 1e3, rn / rb);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Report();
    benchmark::Shutdown();
    return 0;
}
