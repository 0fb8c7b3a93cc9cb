// The grid scrolled and then made taller, shorter or wider, given another row height, font,
// scroll bars or fixed rows, equals a fresh grid of that geometry scrolled as far: its top
// row no further than the one that fills the view, the same pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "support/ResizeEquivalence.h"
#include "widgets/grid/ExGrid.h"

using namespace platform;
using resizeeq::Pick;

namespace {

struct GridGeometry {
    int width, height, rows, fixedRows, rowHeight, fontSize;
    TScrollStyle bars;
    int tallRow;  // a row made three times as high (-1: none)
};

const TScrollStyle kBars[] = {ssNone, ssVertical, ssHorizontal, ssBoth};

// The last top row the grid scrolls to: its bar's bottom, the view put back after.
int LastTopOf(grid::TExStringGrid* g)
{
    const int top = g->TopRow();
    g->Perform(WM_VSCROLL, SB_BOTTOM, 0);
    const int last = g->TopRow();
    g->SetTopRow(top);
    return last;
}

struct Grids {
    using View = grid::TExStringGrid;
    using Geometry = GridGeometry;
    TWinControl* parent;
    Geometry Random(std::mt19937& rng)
    {
        const int rows = Pick(rng, 2, 80);
        return {Pick(rng, 80, 400), Pick(rng, 40, 500), rows, Pick(rng, 0, 1), Pick(rng, 8, 30), Pick(rng, 6, 14),
                kBars[Pick(rng, 0, 3)], Pick(rng, 0, 1) ? -1 : Pick(rng, 1, rows - 1)};
    }
    View* Make(const Geometry& g)
    {
        auto* v = new View(parent);
        v->SetParent(parent);
        v->SetScrollBars(g.bars);
        v->Font()->SetSize(g.fontSize);
        v->SetColCount(4);
        v->SetRowCount(g.rows);
        v->SetFixedCols(0);
        v->SetFixedRows(g.fixedRows);
        v->SetDefaultRowHeight(g.rowHeight);
        if (g.tallRow >= 0) v->SetRowHeights(g.tallRow, 3 * g.rowHeight);
        v->SetBounds(0, 0, g.width, g.height);
        for (int r = 0; r < g.rows; ++r) v->SetCells(0, r, "row " + std::to_string(r));
        v->HandleNeeded();
        return v;
    }
    void ScrollTo(View* v, int top)
    {
        for (int k = 0; k < 1000 && Top(v) < std::min(top, LastTop(v)); ++k) v->Perform(WM_VSCROLL, SB_LINEDOWN, 0);
    }
    int Top(View* v) { return v->TopRow(); }
    int LastTop(View* v) { return LastTopOf(v); }
    std::string Change(std::mt19937& rng, View* v, Geometry& g)
    {
        switch (Pick(rng, 0, 5)) {
        case 0: g.height = Pick(rng, 40, 700); v->SetBounds(0, 0, g.width, g.height); return "height " + std::to_string(g.height);
        case 1: g.width = Pick(rng, 80, 500); v->SetBounds(0, 0, g.width, g.height); return "width " + std::to_string(g.width);
        case 2:
            // Every row takes the new height, the tall one too.
            g.rowHeight = Pick(rng, 8, 30);
            g.tallRow = -1;
            v->SetDefaultRowHeight(g.rowHeight);
            return "rows " + std::to_string(g.rowHeight);
        case 3: g.fontSize = Pick(rng, 6, 14); v->Font()->SetSize(g.fontSize); return "font " + std::to_string(g.fontSize);
        case 4: g.bars = kBars[Pick(rng, 0, 3)]; v->SetScrollBars(g.bars); return "bars " + std::to_string(int(g.bars));
        default:
            if (g.tallRow < 0) return "nothing";
            v->SetRowHeights(g.tallRow, g.rowHeight);
            g.tallRow = -1;
            return "tall row lowered";
        }
    }
    std::string Name(const Geometry& g)
    {
        return std::to_string(g.rows) + " rows (" + std::to_string(g.fixedRows) + " fixed, tall " + std::to_string(g.tallRow) + ") in " +
               std::to_string(g.width) + " x " + std::to_string(g.height) + " of " + std::to_string(g.rowHeight) + " bars " +
               std::to_string(int(g.bars));
    }
    std::unique_ptr<TBitmap> Paint(View* v) { return PaintToBitmap(v); }
    void Free(View* v) { delete v; }
};

TEST(GridScrolledResize, ScrolledAndResizedEqualsAFreshGridScrolledAsFar)
{
    EnsurePlatform();
    std::unique_ptr<TForm> form(Construct<TForm>(Application));
    form->SetBounds(0, 0, 600, 800);
    Grids f{form.get()};
    resizeeq::Check(f, 31, resizeeq::Runs(40));
}

// The reproduction: a grid scrolled to its end given lower rows shows rows down to its foot.
TEST(GridScrolledResize, LowerRowsAtTheEndFillTheView)
{
    EnsurePlatform();
    std::unique_ptr<TForm> form(Construct<TForm>(Application));
    form->SetBounds(0, 0, 600, 800);
    Grids f{form.get()};
    grid::TExStringGrid* g = f.Make({200, 200, 60, 1, 24, 8, ssVertical, -1});
    f.ScrollTo(g, 1000);
    ASSERT_EQ(g->TopRow(), LastTopOf(g));
    g->SetDefaultRowHeight(8);
    EXPECT_EQ(g->TopRow(), LastTopOf(g));
}

}  // namespace

namespace {

// Cells that fit the grid without bars need none, whichever bars showed before: two bars that
// each only make room for the other go.
TEST(GridScrolledResize, BarsThatOnlyMakeRoomForEachOtherGo)
{
    EnsurePlatform();
    std::unique_ptr<TForm> form(Construct<TForm>(Application));
    form->SetBounds(0, 0, 600, 800);
    auto make = [&](int w, int h) {
        auto* g = new grid::TExStringGrid(form.get());
        g->SetParent(form.get());
        g->SetBorderStyle(bsNone);
        g->SetScrollBars(ssBoth);
        g->SetColCount(4);
        g->SetRowCount(10);
        g->SetFixedCols(0);
        g->SetFixedRows(0);
        g->SetDefaultColWidth(50);
        g->SetDefaultRowHeight(20);
        g->SetBounds(0, 0, w, h);
        g->HandleNeeded();
        return g;
    };
    const int w = 4 * 50 + 3 * 1, h = 10 * 20 + 9 * 1;  // the cells and the lines between them
    grid::TExStringGrid* fresh = make(w, h);
    ASSERT_EQ(fresh->ClientWidth(), w);
    ASSERT_EQ(fresh->ClientHeight(), h);
    grid::TExStringGrid* g = make(120, 100);
    ASSERT_LT(g->ClientWidth(), 120);
    ASSERT_LT(g->ClientHeight(), 100);
    g->SetBounds(0, 0, w, h);
    EXPECT_EQ(g->ClientWidth(), w);
    EXPECT_EQ(g->ClientHeight(), h);
}

}  // namespace
