// A deck or top lying exactly in the waterline: every column is the limit of the columns just
// below it, and the box and V-prism give their waterplanes. Then the centre of buoyancy of
// random hulls at zero trim, upright and heeled, as the draught rises: it never falls by more
// than 1e-3 of the depth. KORVELO_LONG_FRAME_RULE=1 runs ten times as many hulls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FrameHulls.h"
#include "FrameRule.h"
#include "HullFixtures.h"
#include "core/Degrees.h"
#include "core/Hullform.h"
#include "core/HydroData.h"

namespace {

using framehulls::Body;
using framehulls::Columns;
using framehulls::kColumnCount;
using framehulls::kColumnNames;
using framehulls::Solve;

std::string Num(double v)
{
    char s[40];
    std::snprintf(s, sizeof s, "%.17g", v);
    return s;
}

const fixtures::Offsets kBox = fixtures::BoxOffsets(-1, 1, 0, 2);
const fixtures::Offsets kVee = {{0, 0}, {2, 2}, {-2, 2}};

struct DeckCase {
    const char* what;
    std::vector<Body> bodies;
    double heel;     // degrees, the hull heeled before the draught is taken
    double trim;     // degrees
    bool atTop;      // the draught is the heeled hull's highest point (plus draught, unless NaN)
    double draught;  // where the deck or top meets the waterline
    // Expected columns where worked out by hand (NaN: only the limit is held).
    double wpa = NAN, it = NAN, volume = NAN, vcb = NAN;
    // How far below the limit is read from: a waterplane shrunk to a corner keeps a breadth of
    // round-off (1e-16), whose share in its centre 1e-9 below is 1e-7; 1e-7 below, 1e-9.
    double below = 1e-9;
};

// The rows: the 2 x 2 box 10 long at its depth (WPA 20, I_T 10 x 2^3 / 12, KMT 20/3 / 40 + 1),
// the V of breadth 4 at its top (WPA 40, I_T 10 x 4^3 / 12, VCB two thirds up), the box with
// a frame between, the box trimmed both ways so that the first frame's deck lies in the
// waterline and the deck meets it along that edge, and the box heeled so that a corner (or at
// 90 degrees a side) is highest.
std::vector<DeckCase> DeckCases(bool open)
{
    const double nan = NAN;
    std::vector<DeckCase> held = {
        {"2 x 2 box at draught 2", {{{0, kBox}, {10, kBox}}}, 0, 0, false, 2, 20, 20.0 / 3, 40, 1},
        {"2 x 2 box of three frames at draught 2",
         {{{0, kBox}, {5, kBox}, {10, kBox}}},
         0,
         0,
         false,
         2,
         20,
         20.0 / 3,
         40,
         1},
        {"2 x 2 box trimmed -2, its first frame's deck in the waterline", {{{0, kBox}, {10, kBox}}}, 0, -2, false, 2},
        {"2 x 2 box trimmed 2, its last frame's deck in the waterline", {{{-10, kBox}, {0, kBox}}}, 0, 2, false, 2},
        {"2 x 2 box heeled 90, its side in the waterline", {{{0, kBox}, {10, kBox}}}, 90, 0, true, nan},
        {"2 x 2 box heeled 30 and trimmed -1", {{{0, kBox}, {10, kBox}}}, 30, -1, true, nan},
    };
    std::vector<DeckCase> prisms = {
        {"V-prism at the draught of its top", {{{0, kVee}, {10, kVee}}}, 0, 0, false, 2, 40, 160.0 / 3, 40, 4.0 / 3},
        {"V-prism of three frames at its top",
         {{{0, kVee}, {5, kVee}, {10, kVee}}},
         0,
         0,
         false,
         2,
         40,
         160.0 / 3,
         40,
         4.0 / 3},
    };
    std::vector<DeckCase> corners = {
        {"2 x 2 box heeled 30, its top corner in the waterline", {{{0, kBox}, {10, kBox}}}, 30, 0, true, nan},
        {"2 x 2 box heeled 45, its top corner in the waterline", {{{0, kBox}, {10, kBox}}}, 45, 0, true, nan},
        {"2 x 2 box of three frames heeled 45, its top corner in the waterline",
         {{{0, kBox}, {5, kBox}, {10, kBox}}},
         45,
         0,
         true,
         nan},
        {"a box and a triangle of a sharper corner at the same place, heeled 30, the corner in the waterline",
         {{{0, kBox}, {10, {{-1, 0}, {0, 0}, {-1, 2}}}}},
         30,
         0,
         true,
         nan,
         nan,
         nan,
         nan,
         nan,
         1e-7},
        {"V-prism heeled 30, a corner of its top in the waterline", {{{0, kVee}, {10, kVee}}}, 30, 0, true, nan},
        {"V-prism heeled 60 and trimmed -2, a corner of its first frame's top in the waterline",
         {{{0, kVee}, {10, kVee}}},
         60,
         -2,
         true,
         nan},
        {"2 x 2 box heeled 30 and trimmed 1, the first frame's corner alone in the waterline",
         {{{0, kBox}, {10, kBox}}},
         30,
         1,
         true,
         nan},
        {"2 x 2 box heeled 30 and trimmed -1, the first frame's corner in the waterline",
         {{{0, kBox}, {10, kBox}}},
         30,
         -1,
         true,
         nan},
    };
    // Wholly under water but for one end's deck edge, a plate's or a point's top: the waterplane
    // shrinks to that edge (a line across the body) or point as the water rises to it, its
    // centre at that end. The splits run along the top and keel lines as the water falls.
    const double s = std::tan(framehulls::kPi / 180), under = 2 + 10 * s;
    const fixtures::Offsets plate = {{0, 0}, {0, 1}, {0, 2}}, point = {{0, 2}, {0, 2}, {0, 2}};
    // A box Z 0.5..2 half-breadth 1.25 on a plate keel from Z -1.
    const fixtures::Offsets onKeel = {{0, -1}, {0, 0.5}, {1.25, 0.5}, {1.25, 2}, {-1.25, 2}, {-1.25, 0.5}, {0, 0.5}};
    const fixtures::Offsets high = fixtures::BoxOffsets(2, 4, 0, under - 5 * s);  // the waterline at Y 5
    std::vector<DeckCase> edges = {
        {"2 x 2 box trimmed -1, under water but its last frame's deck edge", {{{0, kBox}, {10, kBox}}}, 0, -1, false, under},
        {"2 x 2 box Y 5..15 trimmed 1, under water but its first frame's deck edge",
         {{{5, kBox}, {15, kBox}}},
         0,
         1,
         false,
         2 - 5 * s},
        {"2 x 2 box heeled 90 and trimmed 1, under water but its first frame's side",
         {{{5, kBox}, {15, kBox}}},
         90,
         1,
         true,
         -5 * s},
        {"2 x 2 box trimmed -1 beside a plate whose top is in the waterline",
         {{{0, kBox}, {10, plate}}},
         0,
         -1,
         false,
         under},
        {"a plate whose top is in the waterline, then a 2 x 2 box, trimmed 1",
         {{{5, plate}, {15, kBox}}},
         0,
         1,
         false,
         2 - 5 * s},
        {"2 x 2 box trimmed -1 beside a box on a plate keel whose deck edge is in the waterline",
         {{{0, kBox}, {10, onKeel}}},
         0,
         -1,
         false,
         under},
        {"2 x 2 box trimmed -1 beside a point at its deck's height, in the waterline",
         {{{0, kBox}, {10, point}}},
         0,
         -1,
         false,
         under},
        {"a point at Z 2 in the waterline, then a 2 x 2 box, trimmed 1", {{{5, point}, {15, kBox}}}, 0, 1, false, 2 - 5 * s},
        {"two bodies trimmed -1, each under water but its last frame's deck edge (LCF 7.5, TCF 1.5)",
         {{{0, kBox}, {10, kBox}}, {{0, high}, {5, high}}},
         0,
         -1,
         false,
         under,
         nan,
         nan,
         nan,
         nan,
         1e-6},  // two waterplanes of round-off share the centre: read further below
    };
    corners.insert(corners.end(), edges.begin(), edges.end());
    if (open) return corners;
    held.insert(held.end(), prisms.begin(), prisms.end());
    return held;
}

void RunDeckCase(const DeckCase& c)
{
    SCOPED_TRACE(c.what);
    fixtures::TempHull temp;
    framehulls::Fill(temp.hull, c.bodies);
    const auto heeled = temp.hull.HeeledCopy(core::Degrees{c.heel});
    ASSERT_TRUE(heeled);
    const double d = c.atTop ? heeled->GetMaxZ() + (std::isnan(c.draught) ? 0 : c.draught) : c.draught;
    const Columns on = Solve(*heeled, d, c.trim);
    // The limit from below: the columns just under the deck carried on by their slope over as
    // much again further down (a waterplane shrinking to a corner runs straight into it).
    const Columns below = Solve(*heeled, d - c.below, c.trim), further = Solve(*heeled, d - 2 * c.below, c.trim);
    for (int k = 0; k < kColumnCount; ++k) {
        const double limit = 2 * below[k] - further[k];
        EXPECT_LE(std::fabs(on[k] - limit), 1e-9 * std::max(1.0, std::fabs(limit)))
            << kColumnNames[k] << " at draught " << Num(d) << ": " << Num(on[k]) << ", from below " << Num(limit)
            << " (" << Num(below[k]) << " " << c.below << " under)";
    }
    // The rule written apart gives the same at the deck.
    const framerule::Figures f = framerule::Hull(framehulls::BodiesOf(*heeled), d, c.trim, heeled->waterDensity);
    for (const auto& [k, v] : {std::pair{framehulls::WPA, f.WPA}, {framehulls::LCF, f.LCF}, {framehulls::TCF, f.TCF},
                               {framehulls::VCB, f.VCB}, {framehulls::KMT, f.KMT}})
        EXPECT_NEAR(on[k], v, 1e-9 * std::max(1.0, std::fabs(v))) << kColumnNames[k] << " by the rule written apart";
    if (!std::isnan(c.wpa)) {
        EXPECT_NEAR(on[framehulls::WPA], c.wpa, 1e-9 * c.wpa);
        EXPECT_NEAR(on[framehulls::IT], c.it, 1e-9 * c.it);
        EXPECT_NEAR(on[framehulls::V], c.volume, 1e-9 * c.volume);
        EXPECT_NEAR(on[framehulls::VCB], c.vcb, 1e-9);
        EXPECT_NEAR(on[framehulls::KMT], c.it / c.volume + c.vcb, 1e-9);
        core::HydroData r;
        ASSERT_TRUE(heeled->GetHydroStatics(d, c.trim, r, false));
        EXPECT_GT(r.TPI, 0);
        EXPECT_NEAR(r.TPI / r.WPA, 0.01 * r.displacement / r.volume, 1e-12) << "TPI follows the waterplane";
    }
}

// The largest fall of VCB at zero trim over random hulls (symmetric and not; with thin,
// points, centreline plates and plate keels among their frames), upright and heeled 0 to 90
// degrees: draughts in steps of 1/400 of the depth and of 1e-4 m through every keel and top,
// where the hull holds at least 1 % of its volume, each VCB against the highest reached at a
// lower draught, over the depth. where names the
// hull and draughts of the largest.
double LargestVcbFall(bool thin, std::string& where)
{
    const int hulls = framehulls::LongRun() ? 400 : 40;
    double worst = 0;
    for (int h = 0; h < hulls; ++h) {
        framehulls::RandomHulls rnd(static_cast<unsigned>(5100 + (thin ? hulls : 0) + h));
        const bool symmetric = h % 2 == 0;
        std::vector<Body> bodies = rnd.Bodies(symmetric);
        if (thin) bodies = framehulls::WithThin(bodies, framehulls::ChooseThin(bodies, rnd, symmetric), 0, 0, rnd);
        fixtures::TempHull temp;
        framehulls::Fill(temp.hull, bodies);
        for (double heel : {0.0, rnd.U(0, 90), rnd.U(30, 60)}) {
            const auto heeled = temp.hull.HeeledCopy(core::Degrees{heel});
            EXPECT_TRUE(heeled);
            if (!heeled) continue;
            std::vector<double> ds;
            const double lo = heeled->GetMinZ(), hi = heeled->GetMaxZ(), depth = hi - lo;
            for (int k = 0; k <= 400; ++k) ds.push_back(lo + depth * k / 400);
            for (const Body& b : framehulls::BodiesOf(*heeled))
                for (const framehulls::Frame& f : b) {
                    const auto [keel, top] = framehulls::KeelAndTop(f);
                    for (double at : {keel, top})
                        for (int k = -20; k <= 20; ++k) ds.push_back(at + k * 1e-4);
                }
            std::sort(ds.begin(), ds.end());
            // A centre of a volume of round-off has no meaning: held from 1 % of the whole on.
            const double full = Solve(*heeled, hi, 0)[framehulls::V];
            double highest = -1e300, highestAt = 0;
            for (double d : ds) {
                if (d < lo || d > hi) continue;
                const Columns c = Solve(*heeled, d, 0);
                if (!(c[framehulls::V] >= 0.01 * full)) continue;
                if (c[framehulls::VCB] > highest) {
                    highest = c[framehulls::VCB];
                    highestAt = d;
                }
                const double fall = (highest - c[framehulls::VCB]) / depth;
                if (fall > worst) {
                    worst = fall;
                    where = "hull " + std::to_string(h) + " heel " + Num(heel) + ": VCB " + Num(highest) +
                            " at draught " + Num(highestAt) + ", " + Num(c[framehulls::VCB]) + " at " + Num(d);
                }
            }
        }
    }
    if (framehulls::LongRun())
        std::printf("largest fall of VCB at zero trim%s: %.3g of the depth (%s)\n", thin ? " with thin frames" : "",
                    worst, where.c_str());
    return worst;
}

}  // namespace

TEST(WaterlineDeckCases, ADeckOnTheWaterlineGivesTheColumnsJustBelowIt)
{
    for (const DeckCase& c : DeckCases(false)) RunDeckCase(c);
}

// A heeled box whose top corner meets the waterline: its waterplane of no area keeps the
// centre it tends to from below (LCF 5, TCF 0.7071 at 45 degrees), for the hull and each body.
TEST(WaterlineDeckCases, AWaterplaneShrunkToACornerKeepsItsCentre)
{
    for (const DeckCase& c : DeckCases(true)) RunDeckCase(c);
}

// VCB never falls by more than 1e-3 of the depth as the draught rises at zero trim.
TEST(WaterlineDeckCases, VcbNeverFallsAsTheDraughtRises)
{
    std::string where;
    EXPECT_LE(LargestVcbFall(false, where), 1e-3) << where;
}

// The same with points, plates and plate keels among the frames (hull 4, a plate and a point,
// heeled 7.19 degrees fell by 1.09e-3 of the depth; the long run's hull 85, upright, 2.92e-3).
TEST(WaterlineDeckCases, VcbNeverFallsAsTheDraughtRisesWithThinFrames)
{
    std::string where;
    EXPECT_LE(LargestVcbFall(true, where), 1e-3) << where;
}

// A centreline plate from Z 0.276 to 3.268 beside a frame with its apex at 3.306, upright: as
// the waterline passes the plate's top, the volume grows and VCB may not fall (it fell from
// 2.10616 at the plate's top to 2.09718 9 mm higher, 2.8e-3 of the depth, when the top split's
// record showed the frame beside it a centre other than the one it was blended with).
TEST(WaterlineDeckCases, VcbDoesNotFallAsThePlatesTopGoesUnder)
{
    const std::vector<Body> bodies = {{{0, {{-0.214, 0.276}, {-0.214, 1.772}, {-0.214, 3.268}}},
                                       {2.274,
                                        {{-0.078, 0.715},
                                         {0.894, 2.645},
                                         {-0.526, 3.306},
                                         {-1.839, 2.645},
                                         {-1.115, 1.98},
                                         {-0.178, 1.117},
                                         {-0.178, 0.870}}}}};
    fixtures::TempHull temp;
    framehulls::Fill(temp.hull, bodies);
    const double depth = 3.306 - 0.276;
    double highest = -1e300, volume = 0;
    for (int k = -20; k <= 120; ++k) {
        const double d = 3.268 + k * 1e-4;
        const Columns c = Solve(temp.hull, d, 0);
        EXPECT_GT(c[framehulls::V], volume) << "draught " << Num(d);
        volume = c[framehulls::V];
        highest = std::max(highest, c[framehulls::VCB]);
        EXPECT_LE(highest - c[framehulls::VCB], 1e-3 * depth) << "VCB " << Num(c[framehulls::VCB]) << " at draught "
                                                              << Num(d) << ", the highest below it " << Num(highest);
    }
}
