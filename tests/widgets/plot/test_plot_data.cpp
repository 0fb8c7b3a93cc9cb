#include <gtest/gtest.h>

#include <cfloat>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "widgets/plot/PlotData.h"

using namespace plot;

namespace {

std::vector<std::pair<double, double>> PointsOf(const TPoints& p) {
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < p.Count(); ++i) {
        const TPoint2D pt = p.GetPoints(i);
        out.emplace_back(static_cast<double>(pt.x), static_cast<double>(pt.y));
    }
    return out;
}

std::string ThrownMessage(const std::function<void()>& f) {
    try {
        f();
    } catch (const base::Exception& e) {
        return "raised:" + e.Message();
    }
    return "none";
}

}  // namespace

TEST(PlotExtended, IsX87ExtendedOnThisTarget) {
    // World values are x87 80-bit numbers: 64-bit mantissa, 15-bit exponent.
    EXPECT_EQ(LDBL_MANT_DIG, 64);
    EXPECT_EQ(LDBL_MAX_EXP, 16384);
    EXPECT_GT(sizeof(Extended), sizeof(double));
    // 1 + 2^-63 is representable, which a double cannot hold.
    const Extended tiny = 1.0L / 9223372036854775808.0L;
    EXPECT_NE(1.0L + tiny, 1.0L);
    // The unbounded-domain marker lies inside the extended range, beyond double.
    EXPECT_LT(UnboundedDomain, LDBL_MAX);
    EXPECT_GT(UnboundedDomain, static_cast<Extended>(DBL_MAX));
}

TEST(PlotData, Rect2DStoresValuesAsGiven) {
    const TRect2D r = Rect2D(5, 6, -1, -2);
    EXPECT_EQ(r.x1, 5);
    EXPECT_EQ(r.y1, 6);
    EXPECT_EQ(r.x2, -1);
    EXPECT_EQ(r.y2, -2);
}

TEST(PlotData, NewPointsHaveInitialValues) {
    TPoints p;
    EXPECT_EQ(p.AllocBy(), 100);
    EXPECT_EQ(p.Count(), 0);
    EXPECT_EQ(p.Capacity(), 0);
    EXPECT_EQ(p.Points(), nullptr);
    EXPECT_EQ(p.Color(), 0x000000FFu);
    EXPECT_EQ(p.FuncDomX1(), -1.1e4932L);
    EXPECT_EQ(p.FuncDomX2(), 1.1e4932L);
    EXPECT_EQ(p.PointSymbol(), '\0');
    EXPECT_EQ(p.DrawStyle(), dsLines);
    EXPECT_TRUE(p.Visible());
    EXPECT_EQ(p.Func(), "");
    EXPECT_EQ(p.FilteredFunc(), "");
    EXPECT_EQ(p.Caption(), "");
}

struct AddCase {
    const char* name;
    std::vector<std::pair<double, double>> adds;
    bool simple;
    std::vector<std::pair<double, double>> expected;
};

TEST(PlotData, AddKeepsAscendingXAndAddSimpleKeepsOrder) {
    const std::vector<AddCase> cases = {
        {"replace same x", {{2, 5}, {1, 7}, {2, 9}}, false, {{1, 7}, {2, 9}}},
        {"replace last x", {{1, 1}, {3, 3}, {3, 4}}, false, {{1, 1}, {3, 4}}},
        {"insert front", {{3, 0}, {2, 0}, {1, 0}}, false, {{1, 0}, {2, 0}, {3, 0}}},
        {"insert middle", {{1, 0}, {5, 0}, {3, 1}, {4, 2}, {2, 3}}, false,
         {{1, 0}, {2, 3}, {3, 1}, {4, 2}, {5, 0}}},
        {"negative and zero", {{0, 1}, {-1, 2}, {-0.5, 3}}, false, {{-1, 2}, {-0.5, 3}, {0, 1}}},
        {"simple keeps order", {{5, 0}, {3, 0}}, true, {{5, 0}, {3, 0}}},
        {"simple keeps duplicates", {{1, 1}, {1, 2}}, true, {{1, 1}, {1, 2}}},
    };
    for (const auto& c : cases) {
        TPoints p;
        int notices = 0;
        p.OnChange = [&](TPoints& sender) {
            EXPECT_EQ(&sender, &p);
            ++notices;
        };
        for (auto [x, y] : c.adds) c.simple ? p.AddSimple(x, y) : p.Add(x, y);
        EXPECT_EQ(PointsOf(p), c.expected) << c.name;
        EXPECT_EQ(notices, static_cast<int>(c.adds.size())) << c.name;
    }
}

TEST(PlotData, CapacityGrowsAndShrinksByAllocBy) {
    TPoints p;
    for (int i = 0; i < 250; ++i) p.Add(i, i);
    EXPECT_EQ(p.Count(), 250);
    EXPECT_EQ(p.Capacity(), 300);
    // Delete from the front: the points move down and keep their order.
    while (p.Count() > 100) p.Delete(0);
    EXPECT_EQ(p.Capacity(), 300);
    p.Delete(0);
    EXPECT_EQ(p.Count(), 99);
    EXPECT_EQ(p.Capacity(), 200);
    EXPECT_EQ(p.GetPoints(0).x, 151);
    EXPECT_EQ(p.GetPoints(98).x, 249);
    while (p.Count() > 0) p.Delete(p.Count() - 1);
    EXPECT_EQ(p.Capacity(), 200);
    EXPECT_NE(p.Points(), nullptr);
    p.Clear();
    EXPECT_EQ(p.Capacity(), 0);
    EXPECT_EQ(p.Points(), nullptr);
}

// Points added in one go take one array and give one notice, however many: an outline of
// a thousand points and one of eight thousand cost the same work per point. On a series
// that has points, the room grows by half again when that is more than asked for.
TEST(PlotData, PointsAddedInOneGoTakeOneArrayAndOneNotice) {
    for (int n : {1000, 8000}) {
        SCOPED_TRACE(n);
        TPoints p;
        int notices = 0, arrays = 0;
        const void* at = nullptr;
        p.OnChange = [&](TPoints& sender) {
            ++notices;
            if (sender.Points() != at) ++arrays;
            at = sender.Points();
        };
        p.AddPoints(n, [](int k) { return TPoint2D{Extended(k), Extended(-k)}; });
        EXPECT_EQ(notices, 1);
        EXPECT_EQ(arrays, 1);
        EXPECT_EQ(p.Count(), n);
        EXPECT_EQ(p.Capacity(), n);
        EXPECT_EQ(p.GetPoints(n - 1).x, n - 1);
        EXPECT_EQ(p.GetPoints(n - 1).y, -(n - 1));
        p.AddPoints(2, [](int k) { return TPoint2D{Extended(-k), 0}; });
        EXPECT_EQ(p.Count(), n + 2);
        EXPECT_EQ(p.Capacity(), n + n / 2);
        EXPECT_EQ(p.GetPoints(n - 1).x, n - 1);
        EXPECT_EQ(p.GetPoints(n + 1).x, -1);
        p.AddPoints(0, [](int) { return TPoint2D{}; });
        EXPECT_EQ(notices, 2);
    }
}

// Points that are doubles are kept as doubles, half the room of extended ones: a series of
// 1,000 and one of 8,000 take 16 bytes a point. The first point a double cannot hold turns
// the whole array extended, every point keeping its value, in each way a point is added.
TEST(PlotData, PointsThatAreDoublesTakeHalfTheRoomUntilOneIsNot) {
    const Extended tiny = 1.0L / 9223372036854775808.0L;  // 1 + tiny is no double
    for (int n : {1000, 8000}) {
        SCOPED_TRACE(n);
        TPoints p;
        p.AddPoints(n, [](int k) { return TDoublePoint{k * 0.1, -k * 0.1}; });
        EXPECT_FALSE(p.Wide());
        EXPECT_EQ(p.ArrayBytes(), std::size_t(n) * 16);
        EXPECT_EQ(p.GetPoints(n - 1).x, Extended((n - 1) * 0.1));
    }
    struct Case {
        const char* how;
        std::function<void(TPoints&, Extended, Extended)> add;
    };
    const Case cases[] = {
        {"AddSimple", [](TPoints& p, Extended x, Extended y) { p.AddSimple(x, y); }},
        {"Add", [](TPoints& p, Extended x, Extended y) { p.Add(x, y); }},
        {"AddPoints", [](TPoints& p, Extended x, Extended y) { p.AddPoints(1, [&](int) { return TPoint2D{x, y}; }); }},
    };
    const std::pair<Extended, Extended> odd[] = {
        {1 + tiny, 0}, {0, 1 + tiny}, {1e4000L, 1}, {1e-4000L, 2}, {std::numeric_limits<Extended>::quiet_NaN(), 3}};
    for (const Case& c : cases)
        for (const auto& [x, y] : odd) {
            SCOPED_TRACE(c.how);
            TPoints p;
            for (int k = 0; k < 5; ++k) c.add(p, -10 + k * 0.5, k * 0.25);
            c.add(p, -1, 7);  // a double: still narrow
            EXPECT_FALSE(p.Wide());
            c.add(p, x, y);
            EXPECT_TRUE(p.Wide());
            EXPECT_EQ(p.ArrayBytes(), std::size_t(p.Capacity()) * sizeof(TPoint2D));
            ASSERT_EQ(p.Count(), 7);
            for (int k = 0; k < 5; ++k) {
                EXPECT_EQ(p.GetPoints(k).x, -10 + k * 0.5);
                EXPECT_EQ(p.GetPoints(k).y, k * 0.25);
            }
            // The odd point is stored as given (NaN as a NaN); Add places a NaN x before the last.
            const int at = std::string(c.how) == "Add" && std::isnan(x) ? 5 : 6;
            const TPoint2D got = p.GetPoints(at);
            EXPECT_TRUE(got.x == x || (std::isnan(got.x) && std::isnan(x)));
            EXPECT_EQ(got.y, y);
            p.Delete(0);
            EXPECT_EQ(p.GetPoints(0).x, -9.5);
            p.Clear();
            p.AddSimple(1, 2);
            EXPECT_FALSE(p.Wide());
        }
}

// A series of up to eight points that are doubles keeps them in itself, with no array of
// its own; more, or wider points, move them to one, every point keeping its value.
TEST(PlotData, AFewPointsAreKeptInTheSeriesItself) {
    auto inside = [](const TPoints& p) {
        const auto* at = static_cast<const unsigned char*>(p.Points());
        const auto* self = reinterpret_cast<const unsigned char*>(&p);
        return at >= self && at < self + sizeof(TPoints);
    };
    const Extended tiny = 1.0L / 9223372036854775808.0L;
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        TPoints p;
        p.AddPoints(n, [](int k) { return TDoublePoint{k + 0.5, -k - 0.25}; });
        EXPECT_EQ(inside(p), n <= 8);
        p.AddSimple(1 + tiny, 3);  // wide, and room for AllocBy more
        EXPECT_TRUE(p.Wide());
        EXPECT_FALSE(inside(p));
        ASSERT_EQ(p.Count(), n + 1);
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(p.GetPoints(k).x, k + 0.5);
            EXPECT_EQ(p.GetPoints(k).y, -k - 0.25);
        }
        EXPECT_EQ(p.GetPoints(n).x, 1 + tiny);
        while (p.Count() > 1) p.Delete(0);
        EXPECT_EQ(p.GetPoints(0).x, 1 + tiny);
    }
    // Two wide points fit inside too, and widening in place keeps the narrow ones.
    TPoints q;
    q.AddPoints(2, [](int k) { return TDoublePoint{k * 1.5, 7}; });
    q.AddPoints(1, [&](int) { return TPoint2D{1 + tiny, 8}; });
    EXPECT_TRUE(q.Wide());
    EXPECT_EQ(q.GetPoints(0).x, 0);
    EXPECT_EQ(q.GetPoints(1).x, 1.5);
    EXPECT_EQ(q.GetPoints(2).x, 1 + tiny);
}

// A series of doubles bounds each whole run of points as they arrive, one at a time or
// many; changing or removing a point drops the bounds from its run on, for good until
// Clear; a run holding a NaN is unbounded.
TEST(PlotData, WholeRunsOfDoublesAreBounded) {
    const int run = TPoints::kRunPoints;
    auto pointAt = [](int k) { return TDoublePoint{k * 1.0, -k * 2.0}; };
    TPoints p;
    p.AddPoints(run + 10, pointAt);
    EXPECT_EQ(p.BoundedRuns(), 1);
    for (int k = run + 10; k < 3 * run; ++k) p.AddSimple(pointAt(k).x, pointAt(k).y);
    ASSERT_EQ(p.BoundedRuns(), 3);
    for (int r = 0; r < 3; ++r) {
        const TRunBox& b = p.RunBounds(r);
        EXPECT_EQ(b.x1, r * run);
        EXPECT_EQ(b.x2, r * run + run - 1);
        EXPECT_EQ(b.y1, -2.0 * (r * run + run - 1));
        EXPECT_EQ(b.y2, -2.0 * r * run);
    }
    p.Delete(2 * run + 5);
    EXPECT_EQ(p.BoundedRuns(), 2);
    p.AddPoints(2 * run, pointAt);
    EXPECT_EQ(p.BoundedRuns(), 2);
    p.Add(0.5, 1);  // an insert moves every later point
    EXPECT_EQ(p.BoundedRuns(), 0);
    p.Clear();
    p.AddPoints(run, [&](int k) { return k == 7 ? TDoublePoint{std::nan(""), 0} : pointAt(k); });
    ASSERT_EQ(p.BoundedRuns(), 1);
    EXPECT_EQ(p.RunBounds(0).x1, -HUGE_VAL);
    EXPECT_EQ(p.RunBounds(0).y2, HUGE_VAL);
    p.AddSimple(1.0L / 3, 0);  // no double: the series turns extended, unbounded
    EXPECT_EQ(p.BoundedRuns(), 0);
}

// Whatever mix of adds, inserts, deletes and clears a series goes through, in doubles or
// not, in one go or one by one, it holds the points a plain list would, and every run it
// has bounds for is bounded exactly (unbounded when it holds a NaN).
TEST(PlotData, PointsKeepTheirValuesThroughAnyMixOfChanges) {
    unsigned seed = 7;
    auto next = [&](unsigned m) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % m;
    };
    const Extended tiny = 1.0L / 9223372036854775808.0L;
    auto value = [&]() -> Extended {
        switch (next(60)) {
        case 0: return 1 + tiny;
        case 1: return std::numeric_limits<Extended>::quiet_NaN();
        default: return Extended(int(next(2000)) - 1000) / 8;
        }
    };
    auto same = [](Extended a, Extended b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    // The series against the model: the same points, each bounded run bounded exactly.
    auto check = [&](const TPoints& p, const std::vector<TPoint2D>& model) {
        for (int i = 0; i < p.Count(); ++i) {
            ASSERT_TRUE(same(p.GetPoints(i).x, model[std::size_t(i)].x)) << i;
            ASSERT_TRUE(same(p.GetPoints(i).y, model[std::size_t(i)].y)) << i;
        }
        ASSERT_LE(p.BoundedRuns() * TPoints::kRunPoints, p.Count());
        for (int r = 0; r < p.BoundedRuns(); ++r) {
            TRunBox want{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
            bool nan = false;
            for (int k = r * TPoints::kRunPoints; k < (r + 1) * TPoints::kRunPoints; ++k) {
                const TPoint2D q = p.GetPoints(k);
                nan |= std::isnan(q.x) || std::isnan(q.y);
                want = {std::min(want.x1, double(q.x)), std::min(want.y1, double(q.y)), std::max(want.x2, double(q.x)),
                        std::max(want.y2, double(q.y))};
            }
            if (nan) want = {-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL};
            const TRunBox& got = p.RunBounds(r);
            EXPECT_EQ(got.x1, want.x1) << r;
            EXPECT_EQ(got.y1, want.y1) << r;
            EXPECT_EQ(got.x2, want.x2) << r;
            EXPECT_EQ(got.y2, want.y2) << r;
        }
    };
    int bounded = 0;
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        TPoints p;
        std::vector<TPoint2D> model;
        for (int step = 0; step < 60; ++step) {
            switch (next(10)) {
            case 0: case 1: case 2: {  // many doubles in one go
                const int n = int(next(700));
                const double base = double(int(next(100)));
                const int nanAt = next(4) == 0 ? int(next(1000)) : -1;  // a NaN kept as a double
                auto at = [&](int k) {
                    return TDoublePoint{k == nanAt ? std::nan("") : base + k, base - k * 0.5};
                };
                p.AddPoints(n, at);
                for (int k = 0; k < n; ++k) model.push_back({at(k).x, at(k).y});
                break;
            }
            case 3: {  // a few of any kind in one go
                const int n = int(next(5));
                std::vector<TPoint2D> add;
                for (int k = 0; k < n; ++k) add.push_back({value(), value()});
                p.AddPoints(n, [&](int k) { return add[std::size_t(k)]; });
                model.insert(model.end(), add.begin(), add.end());
                break;
            }
            case 4: case 5: {
                const TPoint2D q{value(), value()};
                p.AddSimple(q.x, q.y);
                model.push_back(q);
                break;
            }
            case 6: {  // Add, its search done on the model as written out for it
                const Extended x = value(), y = value();
                p.Add(x, y);
                if (model.empty() || x > model.back().x) {
                    model.push_back({x, y});
                    break;
                }
                std::size_t lo = 0, hi = model.size() - 1;
                while (lo < hi) {
                    const std::size_t mid = lo + (hi - lo) / 2;
                    if (model[mid].x >= x) hi = mid;
                    else lo = mid + 1;
                }
                if (model[lo].x == x) model[lo].y = y;
                else model.insert(model.begin() + std::ptrdiff_t(lo), TPoint2D{x, y});
                break;
            }
            case 7: case 8:
                if (!model.empty()) {
                    const int i = int(next(unsigned(model.size())));
                    p.Delete(i);
                    model.erase(model.begin() + i);
                }
                break;
            default:
                if (next(4) == 0) {
                    p.Clear();
                    model.clear();
                }
            }
            ASSERT_EQ(p.Count(), int(model.size()));
            ASSERT_NO_FATAL_FAILURE(check(p, model));
            bounded = std::max(bounded, p.BoundedRuns());
        }
    }
    EXPECT_GE(bounded, 3);
}

// A long series grows and shrinks by a share of its size, not by AllocBy alone: a
// series of 200,000 points takes a few dozen new arrays, not two thousand.
TEST(PlotData, LongSeriesGrowsAndShrinksGeometrically) {
    TPoints p;
    int arrays = 0, last = p.Capacity();
    auto seen = [&] {
        if (p.Capacity() != last) ++arrays;
        last = p.Capacity();
    };
    for (int i = 0; i < 200000; ++i) {
        p.AddSimple(i, -i);
        seen();
    }
    EXPECT_LT(arrays, 60);
    EXPECT_LE(p.Capacity(), 300000);
    arrays = 0;
    while (p.Count() > 1000) {
        p.Delete(p.Count() - 1);
        seen();
    }
    EXPECT_LT(arrays, 60);
    EXPECT_LT(p.Capacity(), 4000);
    EXPECT_EQ(p.GetPoints(999).y, -999);
}

// The list of series grows and shrinks by a share of its size too: a view of 200,000
// frames takes a few dozen arrays, not one per series added or deleted.
TEST(PlotData, LongListOfSeriesGrowsAndShrinksGeometrically) {
    TSeries s;
    int arrays = 0, last = s.Capacity();
    auto seen = [&] {
        if (s.Capacity() != last) ++arrays;
        last = s.Capacity();
    };
    for (int i = 0; i < 200000; ++i) {
        s.Add();
        seen();
    }
    EXPECT_EQ(s.Count(), 200000);
    EXPECT_LT(arrays, 60);
    EXPECT_LE(s.Capacity(), 400000);
    s.GetSeries(999).SetCaption("kept");
    arrays = 0;
    while (s.Count() > 1000) {
        s.Delete(s.Count() - 1);
        seen();
    }
    EXPECT_LT(arrays, 60);
    EXPECT_LT(s.Capacity(), 4000);
    EXPECT_EQ(s.GetSeries(999).Caption(), "kept");
    while (s.Count() > 0) s.Delete(0);
    EXPECT_EQ(s.Capacity(), 0);
}

// A step too large for the capacity's range neither wraps nor loses the points.
TEST(PlotData, HugeAllocByKeepsThePoints) {
    TPoints p;
    for (int i = 0; i < 100; ++i) p.AddSimple(i, -i);
    ASSERT_EQ(p.Capacity(), 100);
    p.SetAllocBy(INT_MAX - 10);
    EXPECT_THROW(p.AddSimple(100, 0), base::EOutOfMemory);
    EXPECT_THROW(p.Add(-1, 0), base::EOutOfMemory);
    EXPECT_EQ(p.Count(), 100);
    EXPECT_EQ(p.Capacity(), 100);
    p.Delete(0);  // no shrink: the capacity is far below twice the step
    EXPECT_EQ(p.Count(), 99);
    EXPECT_EQ(p.Capacity(), 100);
    EXPECT_EQ(p.GetPoints(98).x, 99);
    EXPECT_EQ(p.GetPoints(98).y, -99);
    p.SetAllocBy(100);
    p.AddSimple(100, 0);
    EXPECT_EQ(p.Count(), 100);
    EXPECT_EQ(p.GetPoints(99).x, 100);
}

TEST(PlotData, AllocByTakesOnlyPositiveValues) {
    TPoints p;
    int notices = 0;
    p.OnChange = [&](TPoints&) { ++notices; };
    const std::vector<std::pair<int, int>> table = {{0, 100}, {-5, 100}, {7, 7}, {1, 1}};
    for (auto [value, expected] : table) {
        p.SetAllocBy(value);
        EXPECT_EQ(p.AllocBy(), expected) << value;
    }
    EXPECT_EQ(notices, 0);
    p.AddSimple(0, 0);
    EXPECT_EQ(p.Capacity(), 1);
    p.AddSimple(1, 0);
    EXPECT_EQ(p.Capacity(), 2);
}

TEST(PlotData, IndexErrors) {
    TPoints p;
    p.Add(1, 1);
    p.Add(2, 2);
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"Delete(-1)", [&] { p.Delete(-1); }, "raised:Index is greater than Count!"},
        {"Delete(Count)", [&] { p.Delete(2); }, "raised:Index is greater than Count!"},
        {"GetPoints(Count)", [&] { p.GetPoints(2); }, "raised:"},
        {"GetPoints(-1)", [&] { p.GetPoints(-1); }, "raised:"},
        {"GetPoints(1)", [&] { p.GetPoints(1); }, "none"},
    };
    for (const auto& c : cases) EXPECT_EQ(ThrownMessage(c.call), c.expected) << c.name;
    EXPECT_EQ(p.Count(), 2);
}

TEST(PlotData, SetterNotices) {
    struct Case {
        const char* name;
        std::function<void(TPoints&)> set;
        int notices;
    };
    const std::vector<Case> cases = {
        {"same colour", [](TPoints& p) { p.SetColor(0xFF); }, 0},
        {"new colour", [](TPoints& p) { p.SetColor(0xFF00); }, 1},
        {"same caption", [](TPoints& p) { p.SetCaption(""); }, 0},
        {"new caption", [](TPoints& p) { p.SetCaption("Frame"); }, 1},
        {"same draw style", [](TPoints& p) { p.SetDrawStyle(dsLines); }, 0},
        {"new draw style", [](TPoints& p) { p.SetDrawStyle(dsNumber); }, 1},
        {"same visible", [](TPoints& p) { p.SetVisible(true); }, 0},
        {"hidden", [](TPoints& p) { p.SetVisible(false); }, 1},
        {"same symbol", [](TPoints& p) { p.SetPointSymbol('\0'); }, 1},
        {"same func", [](TPoints& p) { p.SetFunc(""); }, 1},
        {"same domain x1", [](TPoints& p) { p.SetFuncDomX1(p.FuncDomX1()); }, 1},
        {"same domain x2", [](TPoints& p) { p.SetFuncDomX2(p.FuncDomX2()); }, 1},
        {"clear empty", [](TPoints& p) { p.Clear(); }, 1},
    };
    for (const auto& c : cases) {
        TPoints p;
        int notices = 0;
        p.OnChange = [&](TPoints&) { ++notices; };
        c.set(p);
        EXPECT_EQ(notices, c.notices) << c.name;
    }
}

TEST(PlotData, SetFuncFiltersCharacters) {
    const std::vector<std::pair<std::string, std::string>> table = {
        {"sin ( x ) ", "sin(x)"},
        {"x;2", "x2"},
        {"X^2 + 3*x - 1/2", "X^2+3*x-1/2"},
        {"max(1,2.5)", "max(1,2.5)"},
        {"a\tb\nc_d#e$f", "abcdef"},
        {"[x]{y}<z>=!", "xyz"},
        {"\xE4x", "x"},
    };
    for (const auto& [text, filtered] : table) {
        TPoints p;
        p.SetFunc(text);
        EXPECT_EQ(p.Func(), text);
        EXPECT_EQ(p.FilteredFunc(), filtered) << text;
    }
}

namespace {

struct SeriesFixture {
    TSeries s;
    int notices = 0;
    SeriesFixture() {
        s.OnChange = [this](TSeries& sender) {
            EXPECT_EQ(&sender, &s);
            ++notices;
        };
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        for (int i = 0; i < s.Count(); ++i) out.push_back(s.GetSeries(i).Caption());
        return out;
    }
    void AddNamed(int n) {
        for (int i = 0; i < n; ++i) {
            s.Add();
            s.GetSeries(s.Count() - 1).SetCaption(std::to_string(i));
        }
    }
};

}  // namespace

TEST(PlotSeries, BatchingTable) {
    struct Case {
        const char* name;
        std::function<void(TSeries&)> steps;
        int notices;
    };
    const std::vector<Case> cases = {
        {"add notifies", [](TSeries& s) { s.Add(); }, 1},
        {"series change notifies", [](TSeries& s) { s.Add(); s.GetSeries(0).Add(1, 2); }, 2},
        {"one batch", [](TSeries& s) { s.BeginUpdate(); s.Add(); s.Add(); s.EndUpdate(); }, 1},
        {"empty batch", [](TSeries& s) { s.BeginUpdate(); s.EndUpdate(); }, 0},
        {"point changes batched",
         [](TSeries& s) {
             s.Add();
             s.BeginUpdate();
             for (int i = 0; i < 10; ++i) s.GetSeries(0).AddSimple(i, i);
             s.EndUpdate();
         },
         2},
        // A change made before a nested BeginUpdate is still announced at the end.
        {"nested keeps outer change",
         [](TSeries& s) { s.BeginUpdate(); s.Add(); s.BeginUpdate(); s.EndUpdate(); s.EndUpdate(); }, 1},
        {"nested inner change",
         [](TSeries& s) { s.BeginUpdate(); s.BeginUpdate(); s.Add(); s.EndUpdate(); s.EndUpdate(); }, 1},
        {"inner end does not notify",
         [](TSeries& s) { s.BeginUpdate(); s.BeginUpdate(); s.Add(); s.EndUpdate(); }, 0},
        {"extra EndUpdate ignored", [](TSeries& s) { s.EndUpdate(); s.EndUpdate(); s.Add(); }, 1},
        {"delete and clear", [](TSeries& s) { s.Add(); s.Add(); s.Delete(0); s.Clear(); }, 4},
        {"clear in batch", [](TSeries& s) { s.Add(); s.BeginUpdate(); s.Clear(); s.EndUpdate(); }, 2},
        {"bring to front silent", [](TSeries& s) { s.BeginUpdate(); s.Add(); s.Add(); s.EndUpdate(); s.BringToFront(0); }, 1},
        {"two batches", [](TSeries& s) { s.BeginUpdate(); s.Add(); s.EndUpdate(); s.BeginUpdate(); s.Add(); s.EndUpdate(); }, 2},
    };
    for (const auto& c : cases) {
        SeriesFixture f;
        c.steps(f.s);
        EXPECT_EQ(f.notices, c.notices) << c.name;
    }
}

TEST(PlotSeries, OrderingTable) {
    struct Case {
        const char* name;
        int count;
        std::function<void(TSeries&)> steps;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"bring 0 to front", 3, [](TSeries& s) { s.BringToFront(0); }, {"1", "2", "0"}},
        {"bring last to front", 3, [](TSeries& s) { s.BringToFront(2); }, {"0", "1", "2"}},
        {"bring middle to front", 4, [](TSeries& s) { s.BringToFront(1); }, {"0", "2", "3", "1"}},
        {"delete first", 3, [](TSeries& s) { s.Delete(0); }, {"1", "2"}},
        {"delete middle", 3, [](TSeries& s) { s.Delete(1); }, {"0", "2"}},
        {"delete last", 3, [](TSeries& s) { s.Delete(2); }, {"0", "1"}},
        {"clear", 3, [](TSeries& s) { s.Clear(); }, {}},
        {"add after clear", 2, [](TSeries& s) { s.Clear(); s.Add(); }, {""}},
    };
    for (const auto& c : cases) {
        SeriesFixture f;
        f.AddNamed(c.count);
        c.steps(f.s);
        EXPECT_EQ(f.Captions(), c.expected) << c.name;
    }
}

// Series are made in blocks of room: 1,000 and 8,000 series take a handful of blocks, the
// second only a few more than the first. A deleted series' room serves the next one made,
// which starts as new; Clear gives every block back.
TEST(PlotSeries, ManySeriesTakeFewBlocksOfRoom) {
    int blocks1000 = 0;
    for (int n : {1000, 8000}) {
        SCOPED_TRACE(n);
        TSeries s;
        for (int i = 0; i < n; ++i) {
            s.Add();
            TPoints& p = s.GetSeries(i);
            p.SetCaption(std::to_string(i));
            p.SetColor(0x123456);
            p.AddSimple(i, -i);
        }
        const int blocks = s.Blocks();
        EXPECT_LE(blocks, 10);
        if (n == 1000) blocks1000 = blocks;
        else EXPECT_LE(blocks, blocks1000 + 3);
        for (int i = n - 1; i >= 0; i -= 2) s.Delete(i);
        for (int i = 0; i < n / 2; ++i) s.Add();
        EXPECT_EQ(s.Blocks(), blocks);
        EXPECT_EQ(s.Count(), n);
        EXPECT_EQ(s.GetSeries(1).Caption(), "2");
        EXPECT_EQ(s.GetSeries(1).GetPoints(0).x, 2);
        const TPoints& reused = s.GetSeries(n - 1);
        EXPECT_EQ(reused.Caption(), "");
        EXPECT_EQ(reused.Count(), 0);
        EXPECT_EQ(reused.Color(), 0x000000FFu);
        s.Clear();
        EXPECT_EQ(s.Blocks(), 0);
    }
}

TEST(PlotSeries, IndexErrorsLeaveListUnchanged) {
    SeriesFixture f;
    f.AddNamed(2);
    const int before = f.notices;
    for (int bad : {-1, 2, 100}) {
        EXPECT_EQ(ThrownMessage([&] { f.s.GetSeries(bad); }), "raised:") << bad;
        EXPECT_EQ(ThrownMessage([&] { f.s.Delete(bad); }), "raised:") << bad;
    }
    EXPECT_EQ(f.Captions(), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(f.notices, before);
}

TEST(PlotSeries, NewSeriesHasInitialValuesAndReportsToList) {
    SeriesFixture f;
    f.s.Add();
    TPoints& p = f.s.GetSeries(0);
    EXPECT_EQ(p.AllocBy(), 100);
    EXPECT_EQ(p.Color(), 0x000000FFu);
    EXPECT_TRUE(static_cast<bool>(p.OnChange));
    p.SetColor(0x00FF00);
    p.SetPointSymbol('C');
    p.Add(1, 1);
    EXPECT_EQ(f.notices, 4);
    // A series removed from the list is freed without a notice of its own.
    f.s.Delete(0);
    EXPECT_EQ(f.notices, 5);
}
