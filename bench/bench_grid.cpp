// The base string grid at the size of a long result table: filling 1,000 x 15 cells
// with texts, and repainting the part in view.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "GuiBenchMain.h"
#include "RecordingReporter.h"
#include "platform/controls/Grids.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/TestRig.h"
#include "widgets/grid/ExGrid.h"

using namespace platform;

namespace {

struct Table {
    TForm* form;
    TStringGrid* grid;
    explicit Table(int rows)
    {
        EnsurePlatform();
        form = Construct<TForm>(Application);
        form->SetBounds(0, 0, 1000, 700);
        grid = new TStringGrid(form);
        grid->SetParent(form);
        grid->SetBounds(0, 0, 980, 680);
        grid->SetColCount(15);
        grid->SetRowCount(rows);
        grid->HandleNeeded();
    }
    ~Table() { form->Free(); }
    void Fill(int rows)
    {
        for (int r = 1; r < rows; ++r)
            for (int c = 0; c < 15; ++c) grid->SetCells(c, r, std::to_string(r * 0.125 + c * 1000.5));
    }
};

// Loading the grid's binary stream of rows x 6 cells, each with a text and a look of its own
// (colours, font, alignment): the cost of reading each cell's properties record.
void BM_ExGridBinStreamLoad(benchmark::State& state)
{
    const int rows = int(state.range(0));
    EnsurePlatform();
    TForm* form = Construct<TForm>(Application);
    auto* source = new grid::TExStringGrid(form);
    source->SetParent(form);
    source->SetFixedRows(0);
    source->SetFixedCols(0);
    source->SetColCount(6);
    source->SetRowCount(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 6; ++c) {
            source->SetCells(c, r, std::to_string(r * 6 + c));
            grid::TCellProperties* p = source->GetCellProperties(c, r);
            p->SetBrushColor(clYellow);
            p->FontColor = clBlue;
            p->FontName = "Courier";
            p->FontSize = 8 + c;
            p->Alignment = taRightJustify;
        }
    const std::string data = source->SaveToBinStream();
    for (auto _ : state) {
        state.PauseTiming();
        auto* target = new grid::TExStringGrid(form);
        target->SetParent(form);
        target->SetFixedRows(0);
        target->SetFixedCols(0);
        state.ResumeTiming();
        target->LoadFromBinStream(data);
        state.PauseTiming();
        delete target;
        state.ResumeTiming();
    }
    form->Free();
    state.SetItemsProcessed(state.iterations() * rows * 6);
}
BENCHMARK(BM_ExGridBinStreamLoad)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

// Setting every cell; the argument is the row count, so the cost per cell shows growth.
void BM_GridFill(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto t = std::make_unique<Table>(rows);
        state.ResumeTiming();
        t->Fill(rows);
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (rows - 1) * 15);
}
BENCHMARK(BM_GridFill)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

// One repaint of the visible part of a filled 1,000 x 15 grid, scrolled half way.
void BM_GridRepaintVisible(benchmark::State& state)
{
    Table t(1000);
    t.Fill(1000);
    t.grid->SetTopRow(500);
    TBitmap target(t.grid->Width(), t.grid->Height());
    for (auto _ : state) t.grid->PaintTo(target.Canvas(), 0, 0);
}
BENCHMARK(BM_GridRepaintVisible)->Unit(benchmark::kMillisecond);

// The program's report on the component grid: 1,000 rows of 15 numbers under two header
// rows of bold mini-HTML titles (the first merged over the columns), soft fixed cells
// and bands.
struct ReportGrid {
    TForm* form;
    grid::TExStringGrid* grid;
    // rows data rows; filled with the report's texts and numbers when fill is set.
    explicit ReportGrid(int rows = 1000, bool fill = true)
    {
        EnsurePlatform();
        form = Construct<TForm>(Application);
        form->SetBounds(0, 0, 1000, 700);
        grid = new grid::TExStringGrid(form);
        grid->SetParent(form);
        grid->SetBounds(0, 0, 980, 680);
        grid->SetColCount(15);
        grid->SetRowCount(rows + 2);
        grid->SetFixedRows(2);
        grid->SetFixedCols(0);
        grid->SetLook(grid::glSoft);
        grid->Bands().SetActive(true);
        grid->FloatFormat = "%.3f";
        grid->SetOptions(grid->Options() | goFixedHorzLine | goFixedVertLine | goHorzLine | goVertLine);
        grid->HandleNeeded();
        if (!fill) return;
        grid->SetCells(0, 0, "<B>Hydrostatics of the hull at the draughts of the run</B>");
        grid->MergeCells(0, 0, 15, 1);
        for (int c = 0; c < 15; ++c) grid->SetCells(c, 1, "<B>Column " + std::to_string(c + 1) + "</B>");
        for (int r = 2; r < rows + 2; ++r)
            for (int c = 0; c < 15; ++c) grid->SetFloats(c, r, r * 0.125 + c * 1000.5);
    }
    ~ReportGrid() { form->Free(); }
};

// One repaint of what is in view of the report, scrolled half way: one frame is 16 ms.
void BM_ReportRepaintVisible(benchmark::State& state)
{
    ReportGrid t;
    t.grid->SetTopRow(500);
    TBitmap target(t.grid->Width(), t.grid->Height());
    for (auto _ : state) t.grid->PaintTo(target.Canvas(), 0, 0);
}
BENCHMARK(BM_ReportRepaintVisible)->Unit(benchmark::kMillisecond);

// Scrolling from the top to the end and painting there: no more than a repaint.
void BM_ReportScrollToEnd(benchmark::State& state)
{
    ReportGrid t;
    TBitmap target(t.grid->Width(), t.grid->Height());
    for (auto _ : state) {
        t.grid->SetTopRow(2);
        t.grid->SetTopRow(t.grid->RowCount() - t.grid->VisibleRowCount());
        t.grid->PaintTo(target.Canvas(), 0, 0);
    }
}
BENCHMARK(BM_ReportScrollToEnd)->Unit(benchmark::kMillisecond);

// Writing 15 columns through Cells by real index and reading them back; the argument
// is the row count, so the growth shows.
void BM_ExGridCellsByRealIndex(benchmark::State& state)
{
    const int rows = int(state.range(0));
    ReportGrid t(rows, false);
    std::size_t total = 0;
    for (auto _ : state) {
        for (int r = 1; r < rows; ++r)
            for (int c = 0; c < 15; ++c) t.grid->SetCells(c, r, std::to_string(r * 0.125 + c * 1000.5));
        for (int r = 1; r < rows; ++r)
            for (int c = 0; c < 15; ++c) total += t.grid->Cells(c, r).size();
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * (rows - 1) * 15);
    state.SetComplexityN(rows);
}
BENCHMARK(BM_ExGridCellsByRealIndex)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The report laid out for printing: counting its pages and drawing the middle one into
// an A4 bitmap at 96 pixels per inch; the argument is the row count.
void BM_ReportPrintPreviewPage(benchmark::State& state)
{
    const int rows = int(state.range(0));
    ReportGrid t(rows);
    TBitmap page(794, 1123);
    t.grid->PrintSettings().RepeatFixedRows = true;
    t.grid->SetPreviewPage(1);
    t.grid->PrintPreview(page.Canvas(), {0, 0, 794, 1123});
    t.grid->SetPreviewPage(std::max(1, t.grid->PrintPageCount() / 2));
    for (auto _ : state) t.grid->PrintPreview(page.Canvas(), {0, 0, 794, 1123});
    state.SetComplexityN(rows);
}
BENCHMARK(BM_ReportPrintPreviewPage)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// A grid of 16,000 columns holding 100 cells with properties: shrinking it to two rows
// and freeing it, at 1,024 rows (the floor) and at 131,072 rows of bounds.
void BM_ExGridShrinkAndFreeSparse(benchmark::State& state)
{
    const int rows = int(state.range(0));
    EnsurePlatform();
    for (auto _ : state) {
        auto* g = new grid::TExStringGrid(nullptr);
        g->SetColCount(16000);
        g->SetRowCount(rows);
        for (int k = 0; k < 100; ++k) g->SetColors(k * 150, k * 10, clRed);
        g->SetRowCount(2);
        g->SetRowCount(rows);
        delete g;
    }
    state.SetComplexityN(rows);
}
BENCHMARK(BM_ExGridShrinkAndFreeSparse)->Arg(1024)->Arg(131072)->Unit(benchmark::kMillisecond);

// A tree of rows: a grid of 3 columns and `rows` rows under one fixed row, a node every 100
// rows covering its 100 rows when nodes is set.
struct NodeGrid {
    TForm* form;
    grid::TExStringGrid* grid;
    NodeGrid(int rows, bool nodes)
    {
        EnsurePlatform();
        form = Construct<TForm>(Application);
        form->SetBounds(0, 0, 600, 400);
        grid = new grid::TExStringGrid(form);
        grid->SetParent(form);
        grid->SetBounds(0, 0, 580, 380);
        grid->SetColCount(3);
        grid->SetRowCount(rows + 1);
        grid->SetFixedRows(1);
        grid->HandleNeeded();
        for (int r = 1; r <= rows; ++r) grid->SetCells(1, r, std::to_string(r));
        if (nodes)
            for (int r = 1; r <= rows; r += 100) grid->AddNode(r, 100);
    }
    ~NodeGrid() { form->Free(); }
};

// One node contracted and expanded again, in the middle of a grid of 1,000 to 100,000 rows
// with a node every 100 rows (10 to 1,000 nodes); beside it the same 99 rows hidden and
// shown by hand on a grid without nodes.
void BM_NodeContractExpand(benchmark::State& state)
{
    const int rows = int(state.range(0));
    NodeGrid t(rows, true);
    const int node = 1 + (rows / 200) * 100;
    for (auto _ : state) {
        t.grid->ContractNode(node);
        t.grid->ExpandNode(node);
    }
    state.SetComplexityN(rows);
}
BENCHMARK(BM_NodeContractExpand)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RowsHideShow(benchmark::State& state)
{
    const int rows = int(state.range(0));
    NodeGrid t(rows, false);
    const int node = 1 + (rows / 200) * 100;
    for (auto _ : state) {
        t.grid->HideRows(node + 1, node + 99);
        t.grid->UnHideRows(node + 1, node + 99);
    }
    state.SetComplexityN(rows);
}
BENCHMARK(BM_RowsHideShow)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A node operation that hides and shows nothing (a node's span set to what it is): the walk
// over every row that works out levels and covered rows, alone.
void BM_NodeSpanSetAgain(benchmark::State& state)
{
    const int rows = int(state.range(0));
    NodeGrid t(rows, true);
    const int node = 1 + (rows / 200) * 100;
    for (auto _ : state) t.grid->SetNodeSpan(node, 100);
    state.SetComplexityN(rows);
}
BENCHMARK(BM_NodeSpanSetAgain)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A sort and a grouping of 100,000 rows under one fixed row: keys in column 2 (a group every
// 1,000 rows once sorted), the grid made afresh for each run.
void FillKeys(NodeGrid& t, int rows)
{
    for (int r = 1; r <= rows; ++r) t.grid->SetCells(2, r, std::to_string((r * 7919) % rows / 1000));
}

// Times one operation on a fresh grid of keys, the making and freeing left out.
template <class Op>
void OnFreshKeys(benchmark::State& state, Op op)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto t = std::make_unique<NodeGrid>(rows, false);
        FillKeys(*t, rows);
        state.ResumeTiming();
        op(*t->grid);
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
}

void BM_ExGridSortRows(benchmark::State& state)
{
    OnFreshKeys(state, [](auto& grid) {
        grid.SortSettings().Column = 2;
        grid.QSort();
    });
}
BENCHMARK(BM_ExGridSortRows)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExGridGroup(benchmark::State& state)
{
    OnFreshKeys(state, [](auto& grid) { grid.Group(2); });
}
BENCHMARK(BM_ExGridGroup)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv, [](const RecordingReporter& reporter) {
        for (const char* rows : {"1000", "10000", "100000"}) {
            const double node = reporter.Time(std::string("BM_NodeContractExpand/") + rows);
            const double hand = reporter.Time(std::string("BM_RowsHideShow/") + rows);
            if (node > 0 && hand > 0)
                std::printf("a node of 99 rows contracted and expanded, %s rows: %.3f ms, %.2f x the same rows "
                            "hidden and shown by hand\n",
                            rows, node, node / hand);
            const double walk = reporter.Time(std::string("BM_NodeSpanSetAgain/") + rows);
            if (walk > 0) std::printf("the nodes worked out again over %s rows: %.3f ms\n", rows, walk);
        }
        const double small = reporter.Time("BM_ExGridShrinkAndFreeSparse/1024");
        const double large = reporter.Time("BM_ExGridShrinkAndFreeSparse/131072");
        if (small > 0 && large > 0)
            std::printf("shrinking and freeing a sparse 16,000-column grid: %.2f ms at 131,072 rows, %.2f x the "
                        "1,024-row grid (goal: the cost of the cells held, not of the bounds)\n",
                        large, large / small);
        const double floor = reporter.Time("BM_ReportPrintPreviewPage/250");
        if (floor > 0) {
            for (const char* rows : {"250", "1000", "4000"}) {
                const double t = reporter.Time(std::string("BM_ReportPrintPreviewPage/") + rows);
                if (t > 0)
                    std::printf("print preview page of the report, %s rows: %.2f ms, %.2f x the 250-row page "
                                "(goal: no growth with the length)\n",
                                rows, t, t / floor);
            }
        }
    });
}
