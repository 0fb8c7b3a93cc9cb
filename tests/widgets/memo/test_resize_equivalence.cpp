// The editor scrolled and then made taller, shorter or wider, given another font, scroll
// bars or gutter, equals a fresh editor of that geometry scrolled as far: its top line no
// further than the last page, the same pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "MemoFixture.h"
#include "widgets/memo/Gutter.h"
#include "support/ResizeEquivalence.h"

using namespace platform;
using resizeeq::Pick;

namespace {

struct MemoGeometry {
    int width, height, fontSize, lines;
    memo::TScrollStyle bars;
    int gutter;  // 0: hidden
};

const memo::TScrollStyle kBars[] = {memo::ssNone, memo::ssVertical, memo::ssHorizontal, memo::ssBoth};

// At least a line shows: an editor showing none has its top line at 0 whatever was scrolled.
struct Editors {
    using View = memo::TExMemo;
    using Geometry = MemoGeometry;
    TComponent* owner;
    Geometry Random(std::mt19937& rng)
    {
        return {Pick(rng, 80, 400), Pick(rng, 60, 500), Pick(rng, 6, 14), Pick(rng, 0, 120), kBars[Pick(rng, 0, 3)],
                Pick(rng, 0, 1) ? 0 : Pick(rng, 10, 60)};
    }
    static void SetGutter(View* m, int w)
    {
        m->Gutter()->SetVisible(w > 0);
        if (w > 0) m->Gutter()->SetGutterWidth(w);
    }
    View* Make(const Geometry& g)
    {
        auto* m = new View(owner);
        m->Font()->SetSize(g.fontSize);
        m->SetScrollBars(g.bars);
        SetGutter(m, g.gutter);
        m->SetBounds(0, 0, g.width, g.height);
        m->HandleNeeded();
        for (int i = 0; i < g.lines; ++i) m->Lines()->Add("line " + std::to_string(i) + std::string(std::size_t(i * 7 % 50), 'x'));
        m->SetCursor(0, 0);
        return m;
    }
    void ScrollTo(View* m, int top)
    {
        for (int k = 0; k < top && Top(m) < LastTop(m); ++k) m->Perform(WM_VSCROLL, SB_LINEDOWN, 0);
    }
    int Top(View* m) { return m->TopLine(); }
    int LastTop(View* m) { return std::max(0, m->Lines()->Count() - m->GetVisible(1)); }
    std::string Change(std::mt19937& rng, View* m, Geometry& g)
    {
        switch (Pick(rng, 0, 4)) {
        case 0: g.height = Pick(rng, 60, 700); m->SetBounds(0, 0, g.width, g.height); return "height " + std::to_string(g.height);
        case 1: g.width = Pick(rng, 80, 500); m->SetBounds(0, 0, g.width, g.height); return "width " + std::to_string(g.width);
        case 2: g.fontSize = Pick(rng, 6, 14); m->Font()->SetSize(g.fontSize); return "font " + std::to_string(g.fontSize);
        case 3: g.bars = kBars[Pick(rng, 0, 3)]; m->SetScrollBars(g.bars); return "bars " + std::to_string(int(g.bars));
        default: g.gutter = Pick(rng, 0, 1) ? 0 : Pick(rng, 10, 60); SetGutter(m, g.gutter); return "gutter " + std::to_string(g.gutter);
        }
    }
    std::string Name(const Geometry& g)
    {
        return std::to_string(g.lines) + " lines in " + std::to_string(g.width) + " x " + std::to_string(g.height) + " font " +
               std::to_string(g.fontSize) + " bars " + std::to_string(int(g.bars)) + " gutter " + std::to_string(g.gutter);
    }
    std::unique_ptr<TBitmap> Paint(View* m) { return PaintToBitmap(m); }
    void Free(View* m) { delete m; }
};

TEST(MemoResize, ScrolledAndResizedEqualsAFreshEditorScrolledAsFar)
{
    EnsurePlatform();
    auto owner = std::make_unique<TComponent>(nullptr);
    Editors f{owner.get()};
    resizeeq::Check(f, 21, resizeeq::Runs(40));
}

// The reproduction: a hundred lines scrolled to the end by the bar, the editor made taller.
TEST(MemoResize, MadeTallerAtTheEndShowsItsLastPageFull)
{
    EnsurePlatform();
    auto owner = std::make_unique<TComponent>(nullptr);
    Editors f{owner.get()};
    memo::TExMemo* m = f.Make({300, 150, 10, 100, memo::ssVertical, 0});
    f.ScrollTo(m, 1000);
    ASSERT_EQ(m->TopLine(), f.LastTop(m));
    m->SetBounds(0, 0, 300, 400);
    EXPECT_EQ(m->TopLine(), f.LastTop(m));
    m->SetBounds(0, 0, 300, 4000);  // all lines fit
    EXPECT_EQ(m->TopLine(), 0);
}

}  // namespace

namespace {

// Lines that fit the editor without bars need none, whichever bars showed before.
TEST(MemoResize, BarsThatOnlyMakeRoomForEachOtherGo)
{
    EnsurePlatform();
    auto owner = std::make_unique<TComponent>(nullptr);
    Editors f{owner.get()};
    int compared = 0;
    for (int w = 180; w <= 320; w += 4)
        for (int h = 50; h <= 150; h += 4) {
            memo::TExMemo* fresh = f.Make({w, h, 10, 4, memo::ssBoth, 0});
            memo::TExMemo* m = f.Make({90, 40, 10, 4, memo::ssBoth, 0});
            m->SetBounds(0, 0, w, h);
            EXPECT_EQ(m->ClientWidth(), fresh->ClientWidth()) << w << " x " << h;
            EXPECT_EQ(m->ClientHeight(), fresh->ClientHeight()) << w << " x " << h;
            memo::TExMemo* bare = f.Make({w, h, 10, 0, memo::ssBoth, 0});
            compared += fresh->ClientWidth() == bare->ClientWidth() && fresh->ClientHeight() == bare->ClientHeight();
            delete bare;
            delete m;
            delete fresh;
        }
    EXPECT_GT(compared, 0);  // some sizes need no bars at all
}

}  // namespace
