// The grid calls the mini-HTML engine for every visible cell on every paint: cost of
// measuring, drawing and hit-testing one typical cell, against drawing its plain text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "GuiBenchMain.h"
#include "RecordingReporter.h"

#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImageList.h"
#include "platform/TestRig.h"
#include "widgets/html/HtmlEngine.h"
#include "widgets/html/TextSizeCache.h"

namespace {

using namespace platform;

// A result-table header cell and a data cell as the program writes them.
const char* const kHeaderCell = "<B>Table of Hydrostatic Properties for </B><FONT color=\"#008000\">Hull 1</FONT>";
const char* const kDataCell = "<B>KM<SUB>T</SUB></B> <FONT color=\"#FF0000\">12.345</FONT> m<SUP>2</SUP>";
const char* const kTreeCell = "<IMG src=\"idx:0\"> Density <A href=\"dens\" class=\"EDIT\">1.025</A> t/m<SUP>3";

struct Cell {
    TBitmap bmp{220, 24};
    TImageList images{16, 16};
    Cell()
    {
        EnsurePlatform();
        bmp.Canvas()->Font().SetName("Arial");
        bmp.Canvas()->Font().SetSize(8);
        TBitmap icon(16, 16);
        images.Add(&icon);
    }
    html::HTMLDrawParams Params(const char* text)
    {
        html::HTMLDrawParams p;
        p.Canvas = bmp.Canvas();
        p.Text = text;
        p.TextRect = Rect(2, 2, 218, 22);
        p.Images = &images;
        p.ShadowOffset = 1;
        return p;
    }
};

void Run(benchmark::State& state, const char* text, bool measure, bool hitTest, bool fresh = false)
{
    Cell cell;
    html::HTMLDrawParams p = cell.Params(text);
    p.MeasureOnly = measure;
    p.HitTestOnly = hitTest;
    p.HitX = 60;
    p.HitY = 10;
    html::HTMLDrawResult r;
    for (auto _ : state) {
        if (fresh) html::ClearTextSizes();
        bool hit = html::HTMLDrawEx(p, r);
        benchmark::DoNotOptimize(hit);
        benchmark::DoNotOptimize(r.MeasuredWidth);
    }
}

void BM_MeasureDataCell(benchmark::State& s) { Run(s, kDataCell, true, false); }
void BM_DrawDataCell(benchmark::State& s) { Run(s, kDataCell, false, false); }
// A cell the engine has not measured before: nothing kept from earlier calls.
void BM_DrawNewDataCell(benchmark::State& s) { Run(s, kDataCell, false, false, true); }
void BM_HitTestDataCell(benchmark::State& s) { Run(s, kDataCell, false, true); }
void BM_DrawHeaderCell(benchmark::State& s) { Run(s, kHeaderCell, false, false); }
void BM_DrawTreeNode(benchmark::State& s) { Run(s, kTreeCell, false, false); }

// The floor: the same visible text drawn by one plain DrawText call.
void BM_PlainDrawText(benchmark::State& state)
{
    Cell cell;
    TCanvas* c = cell.bmp.Canvas();
    const std::string text = "KMT 12.345 m2";
    for (auto _ : state) {
        TRect r = Rect(2, 2, 218, 22);
        DrawText(c->Handle(), text, -1, &r, DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX | DT_END_ELLIPSIS);
        benchmark::DoNotOptimize(r);
    }
}

// A name of n characters in a tree row without wrapping, measured and drawn as the
// property tree paints it: cut at the row's end with the work of what fits there.
std::string LongNodeText(std::size_t n)
{
    std::string name;
    while (name.size() < n) name += "Keel Frame Chine Transom ";
    name.resize(n);
    return "Name <A href=\"name\">" + name + "</A>";
}

void BM_PaintLongTreeName(benchmark::State& state)
{
    Cell cell;
    const std::string text = LongNodeText(std::size_t(state.range(0)));
    html::HTMLDrawParams p = cell.Params(text.c_str());
    p.Text = text;
    p.Variant = html::HTMLVariant::Tree;
    html::HTMLDrawResult r;
    for (auto _ : state) {
        p.MeasureOnly = true;
        html::HTMLDrawEx(p, r);
        p.MeasureOnly = false;
        html::HTMLDrawEx(p, r);
        benchmark::DoNotOptimize(r.MeasuredHeight);
    }
    state.SetComplexityN(state.range(0));
}

// The floor of a paint of that text: the copies the engine makes of it, as plain copies.
void BM_CopyLongTreeName(benchmark::State& state)
{
    const std::string text = LongNodeText(std::size_t(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < 8; ++i) {
            std::string copy = text;
            benchmark::DoNotOptimize(copy.data());
        }
    }
    state.SetComplexityN(state.range(0));
}

// A long wrapped node text of n characters with a link on every line, in a rectangle
// two lines high: a paint draws two lines and only measures the rest, so it costs what a
// measure of the text costs.
std::string LongWrappedText(std::size_t n)
{
    std::string s;
    while (s.size() < n) s += "Keel <A href=\"frame\">Frame</A> Chine Transom<BR>";
    return s;
}

void LongWrappedCall(benchmark::State& state, bool measure)
{
    Cell cell;
    const std::string text = LongWrappedText(std::size_t(state.range(0)));
    html::HTMLDrawParams p = cell.Params(text.c_str());
    p.Text = text;
    p.Variant = html::HTMLVariant::Tree;
    p.WordWrap = true;
    p.MeasureOnly = measure;
    html::HTMLDrawResult r;
    for (auto _ : state) {
        html::HTMLDrawEx(p, r);
        benchmark::DoNotOptimize(r.MeasuredWidth);
    }
    state.SetComplexityN(state.range(0));
}

void BM_MeasureLongWrappedTree(benchmark::State& s) { LongWrappedCall(s, true); }
void BM_PaintLongWrappedTree(benchmark::State& s) { LongWrappedCall(s, false); }

// The same measure and paint taken in turns, each timed alone: the fastest of each, which
// a busy machine moves least, and their ratio (goal: at most 1.1); and the characters each
// lays out, which no load moves.
void BM_PaintAgainstMeasureLongWrappedTree(benchmark::State& state)
{
    Cell cell;
    const std::string text = LongWrappedText(std::size_t(state.range(0)));
    html::HTMLDrawParams p = cell.Params(text.c_str());
    p.Text = text;
    p.Variant = html::HTMLVariant::Tree;
    p.WordWrap = true;
    html::HTMLDrawResult r;
    double fastest[2] = {1e300, 1e300};
    std::uint64_t chars[2] = {0, 0};
    for (auto _ : state)
        for (int paint = 0; paint < 2; ++paint) {
            p.MeasureOnly = paint == 0;
            const std::uint64_t before = html::LayoutCharacters();
            const auto t0 = std::chrono::steady_clock::now();
            html::HTMLDrawEx(p, r);
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - t0;
            fastest[paint] = std::min(fastest[paint], took.count());
            chars[paint] = html::LayoutCharacters() - before;
        }
    state.counters["measure_ms"] = fastest[0];
    state.counters["paint_ms"] = fastest[1];
    state.counters["paint_over_measure"] = fastest[1] / fastest[0];
    state.counters["chars_paint_over_measure"] = double(chars[1]) / double(chars[0]);
}

// Markup of n nested tag groups, measured and drawn in a cell.
std::string NestedGroups(std::size_t n)
{
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += "<B><I><U><FONT color=\"#FF0000\">";
    s += "deep";
    for (std::size_t i = 0; i < n; ++i) s += "</FONT></U></I></B>";
    return s;
}

void BM_DrawNestedTagGroups(benchmark::State& state)
{
    Cell cell;
    const std::string text = NestedGroups(std::size_t(state.range(0)));
    html::HTMLDrawParams p = cell.Params(text.c_str());
    p.Text = text;
    html::HTMLDrawResult r;
    for (auto _ : state) {
        html::HTMLDrawEx(p, r);
        benchmark::DoNotOptimize(r.MeasuredWidth);
    }
    state.SetComplexityN(state.range(0));
}

// The floor: one pass over the same markup that upper-cases every tag.
void BM_UpperCaseNestedTagGroups(benchmark::State& state)
{
    const std::string text = NestedGroups(std::size_t(state.range(0)));
    for (auto _ : state) {
        std::string up = text;
        for (char& c : up) c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
        benchmark::DoNotOptimize(up.data());
    }
    state.SetComplexityN(state.range(0));
}

// The runs of the ratio are repeated, so that a busy machine moves it less.
BENCHMARK(BM_MeasureDataCell)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawDataCell)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawNewDataCell);
BENCHMARK(BM_HitTestDataCell);
BENCHMARK(BM_DrawHeaderCell);
BENCHMARK(BM_DrawTreeNode);
BENCHMARK(BM_PlainDrawText)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PaintLongTreeName)->Arg(1 << 16)->Arg(1 << 18)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyLongTreeName)->Arg(1 << 16)->Arg(1 << 18)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureLongWrappedTree)
    ->Arg(1 << 14)
    ->Arg(1 << 17)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PaintLongWrappedTree)
    ->Arg(1 << 14)
    ->Arg(1 << 17)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PaintAgainstMeasureLongWrappedTree)->Arg(1 << 17)->Unit(benchmark::kMillisecond)->Iterations(40);
// The two lines shown, as the whole text: what a paint adds to a measure.
BENCHMARK(BM_PaintLongWrappedTree)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawNestedTagGroups)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpperCaseNestedTagGroups)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv, [](const RecordingReporter& reporter) {
        const double plain = reporter.Time("BM_PlainDrawText");
        const double measure = reporter.Time("BM_MeasureDataCell"), draw = reporter.Time("BM_DrawDataCell");
        if (plain > 0 && measure > 0 && draw > 0)
            std::printf("data cell measure + draw / plain DrawText (medians): %.2f (goal: at most 3)\n", (measure + draw) / plain);
        // Linear growth: each size against its floor, and the largest against the smallest.
        auto growth = [&](const char* what, const char* ours, const char* floor, const char* small, const char* large,
                          double sizes) {
            const double a = reporter.Time(std::string(ours) + small), b = reporter.Time(std::string(ours) + large);
            const double fa = reporter.Time(std::string(floor) + small), fb = reporter.Time(std::string(floor) + large);
            if (a > 0 && b > 0 && fa > 0 && fb > 0)
                std::printf("%s: %.1fx the text costs %.1fx the time (floor %.1fx); against the floor %.1f then %.1f "
                            "(goal: growth within twice the text's)\n",
                            what, sizes, b / a, fb / fa, a / fa, b / fb);
        };
        const double shown = reporter.Time("BM_PaintLongWrappedTree/100");
        for (const char* n : {"/16384", "/131072"}) {
            const double m = reporter.Time(std::string("BM_MeasureLongWrappedTree") + n),
                         d = reporter.Time(std::string("BM_PaintLongWrappedTree") + n);
            if (m > 0 && d > 0 && shown > 0)
                std::printf(
                    "long wrapped tree text%s in two lines: paint / measure %.2f, paint - measure %.3f ms "
                    "(goal: ratio at most 1.1 at the larger size; painting the two lines alone %.3f ms)\n",
                    n, d / m, d - m, shown);
        }
        growth("tree row with a long name", "BM_PaintLongTreeName", "BM_CopyLongTreeName", "/65536", "/1048576", 16);
        growth("nested tag groups", "BM_DrawNestedTagGroups", "BM_UpperCaseNestedTagGroups", "/10000", "/100000", 10);
    });
}
