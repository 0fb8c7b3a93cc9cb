#pragma once
// A view of rows scrolled and then given another size, row height, font or scroll bars shows
// what a fresh view made with that geometry and scrolled as far shows: its top row in range
// (no further than its last page) and the same pixels.
//
// A family F of views tells the generator how to work one kind of control:
//   using View = ...; using Geometry = ...;
//   Geometry Random(std::mt19937&);                       a geometry to start from
//   View* Make(const Geometry&);                          a view of it, with its rows
//   void ScrollTo(View*, int top);                        scrolled as a user scrolls, towards top
//   int Top(View*); int LastTop(View*);                   its top row and the last one it may have
//   std::string Change(std::mt19937&, View*, Geometry&);  a change made to both, named
//   std::string Name(const Geometry&);
//   std::unique_ptr<platform::TBitmap> Paint(View*);
//   void Free(View*);
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "platform/graphics/Graphics.h"

namespace resizeeq {

// Lists each generator runs: the sample by default, KORVELO_RESIZE_RUNS=n by hand.
inline int Runs(int sample)
{
    const char* n = std::getenv("KORVELO_RESIZE_RUNS");
    return n && *n ? std::atoi(n) : sample;
}

inline int Pick(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// Pixels that differ between two pictures (all when their sizes differ).
inline int Different(platform::TBitmap& a, platform::TBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return std::max(1, a.Width() * a.Height());
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) n += a.Canvas()->Pixel(x, y) != b.Canvas()->Pixel(x, y);
    return n;
}

template <class F>
void Check(F& f, unsigned seed, int runs)
{
    std::mt19937 rng(seed);
    for (int run = 0; run < runs; ++run) {
        typename F::Geometry g = f.Random(rng);
        auto* v = f.Make(g);
        // Scrolled to the end, or part of the way.
        f.ScrollTo(v, Pick(rng, 0, 1) ? 1 << 20 : Pick(rng, 0, 100));
        std::string trail = f.Name(g);
        for (int step = Pick(rng, 1, 4); step > 0; --step) {
            const int scrolled = f.Top(v);
            trail += ", top " + std::to_string(scrolled) + " then " + f.Change(rng, v, g);
            auto* fresh = f.Make(g);
            f.ScrollTo(fresh, scrolled);
            const std::string what = "seed " + std::to_string(seed) + " run " + std::to_string(run) + ": " + trail + " (last top " +
                                     std::to_string(f.LastTop(v)) + ", a fresh one's " + std::to_string(f.LastTop(fresh)) + ")";
            ASSERT_GE(f.Top(v), 0) << what;
            ASSERT_LE(f.Top(v), f.LastTop(v)) << what;
            ASSERT_EQ(f.Top(v), f.Top(fresh)) << what;
            auto a = f.Paint(v);
            auto b = f.Paint(fresh);
            ASSERT_EQ(Different(*a, *b), 0) << what;
            f.Free(fresh);
        }
        f.Free(v);
    }
}

}  // namespace resizeeq
