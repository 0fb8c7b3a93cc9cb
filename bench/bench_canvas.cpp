// Canvas costs that the plot and the grids pay per frame: thin lines, text, fills, blits;
// and the widening of a line of letters' outlines, straight and turned.
#include <benchmark/benchmark.h>

#include "GuiBenchMain.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"
#include "platform/TestRig.h"

using namespace platform;

namespace {

// The bitmap is built on the first call, after EnsurePlatform, and shared by all the benchmarks
// here, so pen, brush and font settings left on its canvas carry over.
TBitmap& Surface()
{
    EnsurePlatform();
    static TBitmap b(800, 600);
    return b;
}

void BM_ThinLines(benchmark::State& state)
{
    TCanvas* c = Surface().Canvas();
    int i = 0;
    for (auto _ : state) {
        // The two ends step at different rates, so the slope varies: at i = 200 the line runs from
        // x = 200 to 1400 % 800 = 600.
        c->MoveTo(i % 800, 0);
        c->LineTo((i * 7) % 800, 599);
        ++i;
    }
}
BENCHMARK(BM_ThinLines);

void BM_DottedRubberBand(benchmark::State& state)
{
    TCanvas* c = Surface().Canvas();
    c->Pen().SetMode(pmXor);
    c->Pen().SetStyle(psDot);
    c->Brush().SetStyle(bsClear);
    for (auto _ : state) c->Rectangle(10, 10, 700, 500);
    // Without this the next user of the shared canvas would inherit the XOR mode and the dots.
    c->Pen().SetMode(pmCopy);
    c->Pen().SetStyle(psSolid);
}
BENCHMARK(BM_DottedRubberBand);

void BM_TextOut(benchmark::State& state)
{
    TCanvas* c = Surface().Canvas();
    c->Font().SetName("Arial");
    c->Font().SetSize(8);
    int i = 0;
    for (auto _ : state) {
        c->TextOut(i % 700, i % 580, "12.345 m");
        ++i;
    }
}
BENCHMARK(BM_TextOut);

void BM_DrawTextWordBreak(benchmark::State& state)
{
    TCanvas* c = Surface().Canvas();
    HDC dc = c->Handle();
    for (auto _ : state) {
        // DT_CALCRECT only measures and writes the result into r, so each pass needs a fresh
        // rectangle.
        TRect r = Rect(0, 0, 120, 200);
        DrawText(dc, "Table of Hydrostatic Properties for Korvelo Hullform", -1, &r, DT_WORDBREAK | DT_CALCRECT);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_DrawTextWordBreak);

void BM_FillRect(benchmark::State& state)
{
    TCanvas* c = Surface().Canvas();
    c->Brush().SetColor(clYellow);
    int i = 0;
    for (auto _ : state) {
        // The wraps keep the 20 by 12 rectangle on the surface: at i = 650 it spans 650,150 to
        // 670,162.
        c->FillRect(Rect(i % 700, i % 500, i % 700 + 20, i % 500 + 12));
        ++i;
    }
}
BENCHMARK(BM_FillRect);

void BM_BlitWholeSurface(benchmark::State& state)
{
    static TBitmap target(800, 600);
    for (auto _ : state)
        BitBlt(target.Canvas()->Handle(), 0, 0, 800, 600, Surface().Canvas()->Handle(), 0, 0, SRCCOPY);
}
BENCHMARK(BM_BlitWholeSurface);

// A line of n letters' outlines widened to a pen, written at an angle in degrees.
void BM_WidenTextLine(benchmark::State& state)
{
    TCanvas* c = Surface().Canvas();
    c->Font().SetHeight(-20);
    // Escapement counts tenths of a degree, so 45 becomes 450.
    c->Font().SetEscapement(int(state.range(1)) * 10);
    const std::string text(std::size_t(state.range(0)), 'M');
    for (auto _ : state) {
        HDC dc = c->Handle();
        // Text between BeginPath and EndPath is recorded as outlines, not drawn; AbortPath then
        // drops the widened path so that the next pass starts empty.
        BeginPath(dc);
        TextOut(dc, 400, 580, text, -1);
        EndPath(dc);
        WidenPath(dc);
        AbortPath(dc);
    }
    c->Font().SetEscapement(0);
}
BENCHMARK(BM_WidenTextLine)
    ->ArgsProduct({{10, 20, 40}, {0, 90, 45}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv); }
