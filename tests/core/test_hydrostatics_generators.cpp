// A hull's hydrostatics follow the geometry of its frames and nothing else: offsets nudged
// move every column in proportion to the nudge; a hull turned, moved, scaled and brought
// back, edited back or saved and opened gives what the same offsets built directly give; the
// columns sweep through every keel and deck hand-over without a jump; the volume grows by the
// waterplane. Each runs a fixed sample; KORVELO_LONG_FRAME_RULE=1 runs the long one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FrameHulls.h"
#include "HullFixtures.h"
#include "core/Degrees.h"
#include "core/Hullform.h"
#include "core/HydroData.h"

namespace {

using framehulls::Body;
using framehulls::Columns;
using framehulls::Frame;
using framehulls::kColumnNames;
using framehulls::kPi;
using framehulls::RandomHulls;
using framehulls::Solve;

std::string Where(int h, double d, double trim, double heel = 0)
{
    char text[160];
    std::snprintf(text, sizeof text, "hull %d draught %.17g trim %.17g heel %.17g", h, d, trim, heel);
    return text;
}

// ---------------------------------------------------------------------------------------
// Nudges

// The sums behind the columns (volume and its moments, the waterplane and its moments, the
// inertias) and the power of length each is.
enum Sum { kV, kML, kMV, kMT, kWPA, kFL, kFT, kIT, kIL, kSums };
const char* const kSumNames[kSums] = {"V", "V LCB", "V VCB", "V TCB", "WPA", "WPA LCF", "WPA TCF", "I_T", "I_L"};
const int kPower[kSums] = {3, 4, 4, 4, 2, 3, 3, 4, 4};

void SumsOf(const Columns& c, double s[kSums])
{
    using namespace framehulls;
    s[kV] = c[V];
    s[kML] = c[V] * c[LCB];
    s[kMV] = c[V] * c[VCB];
    s[kMT] = c[V] * c[TCB];
    s[kWPA] = c[WPA];
    s[kFL] = c[WPA] * c[LCF];
    s[kFT] = c[WPA] * c[TCF];
    s[kIT] = c[IT];
    s[kIL] = c[IL];
}

// How the waterline lies against the frames: whether a flat edge of a frame lies within the
// nudge of the waterline or of a cut the rule reads for a limit (1 mm inside the frame's keel
// or top, where the waterline lies in that band or a strip's hand-over takes the frame's
// limit), or a level keel or deck line between two frames lies within the nudge of the
// waterline: the geometry's own step. And by how much a strip's hand-over moves for a unit
// change of a keel or deck height (its spacing over the rise of its keel or deck line against
// the waterline), 1 where none is near.
struct Lie {
    bool flat = false;
    double gain = 1;
};

Lie LieOf(const std::vector<Body>& bodies, double d, double trim, double eps)
{
    const double tanT = std::tan(trim * kPi / 180), near = 2 * eps;
    Lie lie;
    for (const Body& body : bodies) {
        struct At {
            double w, keel, top, band;
            std::vector<double> flats;
            bool keelLimit = false, topLimit = false;
        };
        std::vector<At> at;
        for (const Frame& f : body) {
            At a{d + f.y * tanT, 1e300, -1e300, 0, {}};
            const std::size_t n = f.offsets.size();
            for (std::size_t k = 0; k < n; ++k) {
                const double z = f.offsets[k].second;
                a.keel = std::min(a.keel, z);
                a.top = std::max(a.top, z);
                if (z == f.offsets[(k + 1) % n].second) a.flats.push_back(z);
            }
            a.band = std::min(1e-3, (a.top - a.keel) / 2);
            a.keelLimit = a.w > a.keel - near && a.w < a.keel + a.band + near;
            a.topLimit = a.w > a.top - a.band - near && a.w < a.top + near;
            at.push_back(a);
        }
        for (std::size_t i = 0; i + 1 < at.size(); ++i) {
            At &a = at[i], &b = at[i + 1];
            const double dy = body[i + 1].y - body[i].y;
            auto mayBeDry = [&](const At& f) { return f.w <= f.keel + near; };
            auto mayBeUnder = [&](const At& f) { return f.w >= f.top - near; };
            auto mayPierce = [&](const At& f) { return f.w > f.keel - near && f.w < f.top + near; };
            if ((mayBeDry(a) && (mayPierce(b) || mayBeUnder(b))) || (mayBeDry(b) && (mayPierce(a) || mayBeUnder(a))))
                a.keelLimit = b.keelLimit = true;
            if ((mayBeUnder(a) && (mayPierce(b) || mayBeDry(b))) || (mayBeUnder(b) && (mayPierce(a) || mayBeDry(a))))
                a.topLimit = b.topLimit = true;
            const double lines[2][2] = {{a.keel - a.w, b.keel - b.w}, {a.top - a.w, b.top - b.w}};
            for (const auto& [g0, g1] : lines) {
                if (std::fabs(g0) <= 3 * eps && std::fabs(g1) <= 3 * eps) {
                    lie.flat = true;
                } else if (std::min(std::fabs(g0), std::fabs(g1)) <= 1e-3 + near || (g0 > 0) != (g1 > 0)) {
                    lie.gain = std::max(lie.gain, dy / std::fabs(g1 - g0));
                }
            }
        }
        for (const At& a : at)
            for (double z : a.flats) {
                if (std::fabs(z - a.w) <= near) lie.flat = true;
                if (a.keelLimit && std::fabs(z - (a.keel + a.band)) <= near) lie.flat = true;
                if (a.topLimit && std::fabs(z - (a.top - a.band)) <= near) lie.flat = true;
            }
    }
    return lie;
}

// Every offset moved by eps in a random direction.
std::vector<Body> Nudged(const std::vector<Body>& bodies, double eps, RandomHulls& rnd)
{
    std::vector<Body> out = bodies;
    for (Body& b : out)
        for (Frame& f : b)
            for (auto& [x, z] : f.offsets) {
                const double a = rnd.U(0, 2 * kPi);
                x += eps * std::cos(a);
                z += eps * std::sin(a);
            }
    return out;
}

// The bound on a sum's change for a nudge eps: kNudgeFactor x gain x eps x size^(power - 1) x
// frames. A frame's area and waterline move by at most its girth and breadth times the nudge
// (an edge of a side climbs at least a quarter of its run), a strip's by its spacing times
// that, and a hand-over by the gain.
constexpr double kNudgeFactor = 20;

// A ratio N / D of two sums whose changes are bounded: the bound of its change, or a negative
// number where D may lose half of itself (no centre worth the name).
double RatioBound(double n, double bn, double d, double bd)
{
    if (!(bd < std::fabs(d) / 2)) return -1;
    return (bn + std::fabs(n / d) * bd) / (std::fabs(d) - bd);
}

struct NudgeTally {
    int cases = 0, flat = 0;
    double worst[kSums] = {};  // the largest change of each sum over its bound
};

void ExpectNudgeInProportion(const core::Hullform& a, const core::Hullform& b, const std::vector<Body>& bodies,
                             double eps, double d, double trim, const std::string& what, NudgeTally& tally)
{
    const Lie lie = LieOf(bodies, d, trim, eps);
    if (lie.flat) {
        ++tally.flat;
        return;
    }
    ++tally.cases;
    const Columns ca = Solve(a, d, trim), cb = Solve(b, d, trim);
    double sa[kSums], sb[kSums], bound[kSums];
    SumsOf(ca, sa);
    SumsOf(cb, sb);
    int frames = 0;
    for (const Body& body : bodies) frames += static_cast<int>(body.size());
    const double size = framehulls::SizeOf(bodies);
    for (int k = 0; k < kSums; ++k) {
        bound[k] = kNudgeFactor * lie.gain * eps * std::pow(size, kPower[k] - 1) * frames;
        const double change = std::fabs(sb[k] - sa[k]);
        tally.worst[k] = std::max(tally.worst[k], change / bound[k]);
        EXPECT_LE(change, bound[k]) << what << " nudge " << eps << ": " << kSumNames[k] << " " << sa[k] << " -> "
                                    << sb[k] << ", gain " << lie.gain;
    }
    using namespace framehulls;
    // The columns that are ratios, by the bounds of their sums.
    struct Ratio {
        int column, sum, over;
    };
    const Ratio ratios[] = {{LCB, kML, kV}, {VCB, kMV, kV}, {TCB, kMT, kV}, {LCF, kFL, kWPA}, {TCF, kFT, kWPA}};
    double rb[kColumnCount] = {};
    for (const Ratio& r : ratios) {
        rb[r.column] = RatioBound(sa[r.sum], bound[r.sum], sa[r.over], bound[r.over]);
        if (rb[r.column] < 0) continue;
        EXPECT_LE(std::fabs(cb[r.column] - ca[r.column]), rb[r.column] * (1 + 1e-9) + 1e-13 * size)
            << what << " nudge " << eps << ": " << kColumnNames[r.column] << " " << ca[r.column] << " -> "
            << cb[r.column];
    }
    for (const auto& [column, inertia] : {std::pair{KMT, kIT}, std::pair{KML, kIL}}) {
        const double ib = RatioBound(sa[inertia], bound[inertia], sa[kV], bound[kV]);
        if (ib < 0 || rb[VCB] < 0) continue;
        EXPECT_LE(std::fabs(cb[column] - ca[column]), (ib + rb[VCB]) * (1 + 1e-9) + 1e-13 * size)
            << what << " nudge " << eps << ": " << kColumnNames[column] << " " << ca[column] << " -> " << cb[column];
    }
}

// The draughts of a nudge case: random ones over the body's height, and each frame's keel
// and deck reached by the waterline, at them and just inside.
std::vector<double> NudgeDraughts(const std::vector<Body>& bodies, double trim, RandomHulls& rnd)
{
    const double tanT = std::tan(trim * kPi / 180);
    double lo = 1e300, hi = -1e300;
    std::vector<double> out;
    for (const Body& body : bodies)
        for (const Frame& f : body) {
            const auto kt = framehulls::KeelAndTop(f);
            const double k = kt.first, t = kt.second;
            for (double inside : {0.0, 3e-4, 2e-3}) {
                out.push_back(k + inside - f.y * tanT);
                out.push_back(t - inside - f.y * tanT);
            }
            lo = std::min(lo, k - f.y * tanT);
            hi = std::max(hi, t - f.y * tanT);
        }
    for (int k = 0; k < 4; ++k) out.push_back(rnd.U(lo - 0.1, hi + 0.1));
    return out;
}

// Random hulls, symmetric and not, every offset nudged by 1e-12, 1e-9, 1e-6 and 1e-3, level
// and trimmed: every sum moves by at most kNudgeFactor x gain x nudge x size^(power - 1) x
// frames, and every centre and metacentre by what those bounds allow it, except where a flat
// edge or a level keel or deck line lies within the nudge of the waterline, or a flat edge
// within the nudge of a limit's cut 1 mm inside the frame where that limit is read (a flat
// bottom or deck nudged 1 mm tilts across that cut).
TEST(HydrostaticsGenerators, NudgedOffsetsMoveEveryColumnInProportion)
{
    const int hulls = framehulls::LongRun() ? 2000 : 24;
    NudgeTally tally;
    for (int h = 0; h < hulls; ++h) {
        RandomHulls rnd(static_cast<unsigned>(4100 + h));
        const std::vector<Body> bodies = rnd.Bodies(h % 2 == 0);
        fixtures::TempHull plain;
        framehulls::Fill(plain.hull, bodies);
        for (double eps : {1e-12, 1e-9, 1e-6, 1e-3}) {
            fixtures::TempHull nudged;
            framehulls::Fill(nudged.hull, Nudged(bodies, eps, rnd));
            for (double trim : {0.0, rnd.U(-3, 3)})
                for (double d : NudgeDraughts(bodies, trim, rnd))
                    ExpectNudgeInProportion(plain.hull, nudged.hull, bodies, eps, d, trim, Where(h, d, trim), tally);
        }
        if (HasFailure()) break;
    }
    EXPECT_GT(tally.cases, 100 * hulls);
    if (framehulls::LongRun()) {
        std::printf("nudges: %d cases, %d with a flat edge in the waterline; the largest change over its bound:",
                    tally.cases, tally.flat);
        for (int k = 0; k < kSums; ++k) std::printf(" %s %.3g", kSumNames[k], tally.worst[k]);
        std::printf("\n");
    }
}

std::vector<double> LevelLines(const std::vector<Body>& bodies, double tanT);
bool LevelLineBetween(const std::vector<double>& levels, double d0, double d1);

// Random hulls, symmetric and not, with a point, a centreline plate, a box on a plate keel or a
// plate laid flat for some frames (a stem, a stern, one between), and the same hulls with each
// such frame thickened by eps of 1e-12, 1e-9 and 1e-6 as a rectangle, a triangle and a polygon
// with noise (a flat plate with a flat bottom and top: a rectangle, a trapezoid, a polygon with
// points along its faces): upright, heeled and heeled 90 degrees (a centreline plate then lies
// flat, and only its rectangle keeps its flat faces), level and trimmed, at draughts across the
// hull and at the thin frames' keels, middles and tops and just by them, every column within
// 100 x eps x the size to the power of the column's change (WPA 1, the inertias and metacentres
// 3, the rest 2) x the column (at least 1) of the thin hull's, the centres and metacentres
// where the volume is at least 1 % of the whole, LCF and TCF where the waterplane is at least
// 1e-3 of the size squared; the waterplane's columns not where a level keel or deck line lies
// within 2e-6 x the size of the waterline (a thickened frame's keel a hair under it wets the
// whole line: the geometry's own step).
TEST(HydrostaticsGenerators, ThinFramesGiveTheColumnsOfFramesOfNoArea)
{
    const bool longRun = framehulls::LongRun();
    const int hulls = longRun ? 1000 : 16;
    using framehulls::Thin;
    double worst = 0;
    int cases = 0;
    for (int h = 0; h < hulls; ++h) {
        RandomHulls rnd(static_cast<unsigned>(8100 + h));
        const bool symmetric = h % 2 == 0;
        const std::vector<Body> plain = rnd.Bodies(symmetric);
        const std::vector<framehulls::ThinAt> thin = framehulls::ChooseThin(plain, rnd, symmetric, true);
        const std::vector<Body> upright = framehulls::WithThin(plain, thin, 0, 0, rnd);
        fixtures::TempHull base;
        framehulls::Fill(base.hull, upright);
        const double size = framehulls::SizeOf(upright);
        const double heel = h % 3 == 0 ? 0 : h % 3 == 1 ? (rnd.Chance(0.5) ? 90 : -90) : rnd.U(-80, 80);
        const auto baseHeeled = base.hull.HeeledCopy(core::Degrees{heel});
        ASSERT_TRUE(baseHeeled);
        const std::vector<Body> bodies = framehulls::BodiesOf(*baseHeeled);
        const bool laidFlat = std::fabs(heel) == 90;
        for (double trim : {0.0, rnd.U(-3, 3)}) {
            const double tanT = std::tan(trim * kPi / 180);
            double lo = 1e300, hi = -1e300;
            for (const Body& b : bodies)
                for (const Frame& f : b) {
                    const auto [k, t] = framehulls::KeelAndTop(f);
                    lo = std::min(lo, k - f.y * tanT);
                    hi = std::max(hi, t - f.y * tanT);
                }
            std::vector<double> ds;
            for (int k = 0; k < 6; ++k) ds.push_back(rnd.U(lo, hi));
            for (const framehulls::ThinAt& t : thin) {
                const Frame& f = bodies[t.body][t.frame];
                const auto [keel, top] = framehulls::KeelAndTop(f);
                for (double z : {keel, (keel + top) / 2, top})
                    for (double by : {0.0, 1e-9, -1e-9, 1e-4, -1e-4}) ds.push_back(z - f.y * tanT + by);
            }
            const double full = Solve(*baseHeeled, hi + 1, trim)[framehulls::V];
            const std::vector<double> levels = LevelLines(bodies, tanT);
            std::vector<Columns> want;
            for (double d : ds) want.push_back(Solve(*baseHeeled, d, trim));
            for (double eps : {1e-12, 1e-9, 1e-6})
                for (int shape = 0; shape < (laidFlat ? 1 : 3); ++shape) {
                    fixtures::TempHull thickUpright;
                    framehulls::Fill(thickUpright.hull, framehulls::WithThin(plain, thin, eps, shape, rnd));
                    const auto thick = thickUpright.hull.HeeledCopy(core::Degrees{heel});
                    ASSERT_TRUE(thick);
                    for (std::size_t i = 0; i < ds.size(); ++i) {
                        const Columns got = Solve(*thick, ds[i], trim);
                        const Columns& w = want[i];
                        const bool level = LevelLineBetween(levels, ds[i] - 2e-6 * size, ds[i] + 2e-6 * size);
                        for (int k = 0; k < framehulls::DISP; ++k) {
                            const bool waterplane = k == framehulls::WPA || k == framehulls::LCF ||
                                                    k == framehulls::TCF || k == framehulls::IT ||
                                                    k == framehulls::IL || k == framehulls::KMT || k == framehulls::KML;
                            if (level && waterplane) continue;
                            const bool centre = k == framehulls::LCB || k == framehulls::VCB || k == framehulls::TCB ||
                                                k == framehulls::KMT || k == framehulls::KML;
                            if (centre && std::min(got[framehulls::V], w[framehulls::V]) < 0.01 * full) continue;
                            if ((k == framehulls::LCF || k == framehulls::TCF) &&
                                std::min(got[framehulls::WPA], w[framehulls::WPA]) < 1e-3 * size * size)
                                continue;
                            const int power = k == framehulls::WPA ? 1
                                              : (k == framehulls::IT || k == framehulls::IL || k == framehulls::KMT ||
                                                 k == framehulls::KML)
                                                  ? 3
                                                  : 2;
                            const double scale = std::max(1.0, std::fabs(w[k])) * std::pow(size, power);
                            const double off = std::fabs(got[k] - w[k]) / (eps * scale);
                            worst = std::max(worst, off);
                            ++cases;
                            EXPECT_LE(off, 100) << kColumnNames[k] << " " << w[k] << " thin, " << got[k] << " thickened by "
                                              << eps << " as " << shape << ", " << Where(h, ds[i], trim, heel);
                        }
                    }
                }
        }
        if (HasFailure()) break;
    }
    EXPECT_GT(cases, 500 * hulls);
    if (longRun) std::printf("thin frames: %d cases, the largest change over eps x the column: %.3g\n", cases, worst);
}

// The 2 x 2 box from Y 0 to 10 at draught 1, the second frame's corner (1, 0) lowered: the
// frame gains a sliver of area 2 x lowering / 2, the body half that over its length.
TEST(HydrostaticsGenerators, BoxWithALoweredCornerKeepsItsVolume)
{
    for (double lowered : {1e-12, 1e-9, 1e-6, 1e-3}) {
        fixtures::TempHull temp;
        framehulls::Fill(temp.hull, {{{0, fixtures::BoxOffsets(-1, 1, 0, 2)},
                                      {10, {{-1, 0}, {1, -lowered}, {1, 2}, {-1, 2}}}}});
        const Columns c = Solve(temp.hull, 1, 0);
        SCOPED_TRACE(::testing::Message() << "lowered " << lowered);
        EXPECT_NEAR(c[framehulls::V], 20 + 5 * lowered, 1e-12 * 20);
        EXPECT_NEAR(c[framehulls::WPA], 20, 1e-12 * 20);
        EXPECT_NEAR(c[framehulls::KMT], 5.0 / 6, 10 * lowered + 1e-12);
        EXPECT_NEAR(c[framehulls::LCB], 5, 10 * lowered + 1e-12);
    }
}

// The example barge (30 m x 10 m, eleven box frames) with any corner of any frame moved 1 mm
// up, down, in or out: its volume at 1 m and 2 m within 0.02 m3 of 300 and 600.
TEST(HydrostaticsGenerators, BoxBargeWithAnyCornerMovedAMillimetre)
{
    const std::string path = std::string(KORVELO_SOURCE_DIR) + "/examples/box-barge.hll";
    fixtures::TempHull barge;
    ASSERT_TRUE(barge.hull.OpenHullFile(path));
    ASSERT_EQ(barge.hull.GetAppendageCount(), 1u);
    core::Appendage& a = barge.hull.EditAppendage(core::AppendageIndex{0});
    const double moves[4][2] = {{0, -1e-3}, {0, 1e-3}, {-1e-3, 0}, {1e-3, 0}};
    double worst = 0;
    for (unsigned f = 0; f < a.GetFrameCount(); ++f) {
        core::SectionShape& frame = a.EditFrame(core::FrameIndex{f});
        for (unsigned corner = 0; corner < frame.GetOffsetCount(); ++corner)
            for (const auto& move : moves) {
                const core::OffsetIndex k{corner};
                const double x = frame.GetX(k), z = frame.GetZ(k);
                ASSERT_TRUE(frame.SetX(k, x + move[0]));
                ASSERT_TRUE(frame.SetZ(k, z + move[1]));
                for (double d : {1.0, 2.0}) {
                    const double v = Solve(barge.hull, d, 0)[framehulls::V];
                    worst = std::max(worst, std::fabs(v - 300 * d));
                    EXPECT_NEAR(v, 300 * d, 0.02) << "frame " << f << " corner " << corner << " moved " << move[0]
                                                  << ", " << move[1] << " draught " << d;
                }
                ASSERT_TRUE(frame.SetX(k, x));
                ASSERT_TRUE(frame.SetZ(k, z));
            }
    }
    RecordProperty("worst", std::to_string(worst));
}

// ---------------------------------------------------------------------------------------
// History

// The hull's columns at a few draughts over its height, level and trimmed, and of its copy
// heeled for the cross curves: bit for bit those of a fresh hull built from its offsets as
// they stand now.
void ExpectAsBuiltDirectly(const core::Hullform& hull, const std::string& what)
{
    fixtures::TempHull fresh;
    fresh.hull.waterDensity = hull.waterDensity;
    framehulls::Fill(fresh.hull, framehulls::BodiesOf(hull));
    const double lo = hull.GetMinZ(), hi = hull.GetMaxZ();
    for (double f : {0.1, 0.37, 0.62, 0.95})
        for (double trim : {0.0, 1.3}) {
            const double d = lo + f * (hi - lo);
            const Columns a = Solve(hull, d, trim), b = Solve(fresh.hull, d, trim);
            for (int k = 0; k < framehulls::kColumnCount; ++k)
                EXPECT_TRUE(framehulls::Same(a[k], b[k]))
                    << what << ", draught " << d << " trim " << trim << ": " << kColumnNames[k] << " " << a[k]
                    << " built directly " << b[k];
        }
    const auto heeled = hull.HeeledCopy(core::Degrees{23});
    ASSERT_TRUE(heeled);
    fixtures::TempHull freshHeeled;
    freshHeeled.hull.waterDensity = hull.waterDensity;
    framehulls::Fill(freshHeeled.hull, framehulls::BodiesOf(*heeled));
    const double d = (heeled->GetMinZ() + heeled->GetMaxZ()) / 2;
    const Columns a = Solve(*heeled, d, 0), b = Solve(freshHeeled.hull, d, 0);
    for (int k = 0; k < framehulls::kColumnCount; ++k)
        EXPECT_TRUE(framehulls::Same(a[k], b[k]))
            << what << ", heeled 23: " << kColumnNames[k] << " " << a[k] << " built directly " << b[k];
}

// Every offset set to its own value, one by one.
void EditBack(core::Hullform& hull)
{
    for (unsigned i = 0; i < hull.GetAppendageCount(); ++i) {
        core::Appendage& a = hull.EditAppendage(core::AppendageIndex{i});
        for (unsigned j = 0; j < a.GetFrameCount(); ++j) {
            core::SectionShape& f = a.EditFrame(core::FrameIndex{j});
            for (unsigned k = 0; k < f.GetOffsetCount(); ++k) {
                const core::OffsetIndex o{k};
                ASSERT_TRUE(f.SetX(o, f.GetX(o)));
                ASSERT_TRUE(f.SetZ(o, f.GetZ(o)));
            }
        }
    }
}

std::vector<Columns> Table(const core::Hullform& hull)
{
    std::vector<Columns> out;
    for (double d : {0.3, 0.9, 1.6, 2.4})
        for (double trim : {0.0, -1.1}) out.push_back(Solve(hull, d, trim));
    return out;
}

void ExpectSameTable(const std::vector<Columns>& a, const std::vector<Columns>& b, const std::string& what)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int k = 0; k < framehulls::kColumnCount; ++k)
            EXPECT_TRUE(framehulls::Same(a[i][k], b[i][k]))
                << what << ", row " << i << ": " << kColumnNames[k] << " " << a[i][k] << " then " << b[i][k];
}

// Random hulls through the hull's, an appendage's and a frame's turns, moves and scalings,
// brought back, edited back and saved and opened: at each stage the columns of the offsets
// built directly; edited back and opened, the columns they had before.
TEST(HydrostaticsGenerators, HullReachedAnyWayGivesTheColumnsOfItsOffsets)
{
    const int hulls = framehulls::LongRun() ? 500 : 8;
    for (int h = 0; h < hulls; ++h) {
        RandomHulls rnd(static_cast<unsigned>(5200 + h));
        fixtures::TempHull temp;
        framehulls::Fill(temp.hull, rnd.Bodies(h % 2 == 0));
        core::Hullform& hull = temp.hull;
        const std::string what = "hull " + std::to_string(h);
        const double turn = rnd.U(-60, 60), dx = rnd.U(-3, 3), dy = rnd.U(-3, 3), dz = rnd.U(-3, 3);
        const double fx = rnd.U(0.5, 2), fy = rnd.U(0.5, 2), fz = rnd.U(0.5, 2);
        ASSERT_TRUE(hull.Rotate(core::Degrees{turn}));
        ExpectAsBuiltDirectly(hull, what + " turned");
        ASSERT_TRUE(hull.Move(dx, dy, dz));
        ExpectAsBuiltDirectly(hull, what + " moved");
        ASSERT_TRUE(hull.Scale(fx, fy, fz));
        ExpectAsBuiltDirectly(hull, what + " scaled");
        const core::AppendageIndex a0{0};
        const core::FrameIndex f0{0};
        ASSERT_TRUE(hull.RotateAppendage(a0, core::Degrees{turn / 2}, false));
        ASSERT_TRUE(hull.RotateFrame(a0, f0, core::Degrees{-turn / 3}));
        ASSERT_TRUE(hull.MoveFrame(a0, f0, dx / 4, 0, dz / 4, false));
        ASSERT_TRUE(hull.ScaleFrame(a0, f0, 1.25, 1, 0.8, false));
        ExpectAsBuiltDirectly(hull, what + " appendage and frame turned, moved and scaled");
        ASSERT_TRUE(hull.ScaleFrame(a0, f0, 0.8, 1, 1.25, false));
        ASSERT_TRUE(hull.MoveFrame(a0, f0, -dx / 4, 0, -dz / 4, false));
        ASSERT_TRUE(hull.RotateFrame(a0, f0, core::Degrees{turn / 3}));
        ASSERT_TRUE(hull.RotateAppendage(a0, core::Degrees{-turn / 2}, false));
        ASSERT_TRUE(hull.Scale(1 / fx, 1 / fy, 1 / fz));
        ASSERT_TRUE(hull.Move(-dx, -dy, -dz));
        ASSERT_TRUE(hull.Rotate(core::Degrees{-turn}));
        ExpectAsBuiltDirectly(hull, what + " brought back");
        const std::vector<Columns> before = Table(hull);
        EditBack(hull);
        ExpectSameTable(before, Table(hull), what + " edited back");
        ExpectAsBuiltDirectly(hull, what + " edited back");
        const std::string path = temp.dir.File("reached.hll");
        ASSERT_TRUE(hull.SaveHullFile(path));
        fixtures::TempHull opened;
        ASSERT_TRUE(opened.hull.OpenHullFile(path));
        ExpectSameTable(before, Table(opened.hull), what + " saved and opened");
        ExpectAsBuiltDirectly(opened.hull, what + " saved and opened");
        if (HasFailure()) break;
    }
}

// Four frames of 4, 5, 7 and 9 offsets turned 30 degrees by the hull's rotation, at draught
// 1: the same volume and KMT after an offset is set to its own value and after a save and an
// open, and those of the turned offsets built directly.
TEST(HydrostaticsGenerators, TurnedHullKeepsItsNumbersThroughAnEditAndASave)
{
    fixtures::TempHull temp;
    framehulls::Fill(temp.hull, {{{0, fixtures::BoxOffsets(-1, 1, 0, 2)},
                                  {3, {{-1.2, 0}, {0, -0.3}, {1.2, 0}, {1.2, 2}, {-1.2, 2}}},
                                  {7, {{-1, 0.2}, {0, 0}, {1, 0.2}, {1.4, 1}, {1.3, 2.1}, {-1.3, 2.1}, {-1.4, 1}}},
                                  {10,
                                   {{0, 0.4}, {0.8, 0.5}, {1.1, 1}, {1.2, 1.6}, {1.2, 2.2}, {-1.2, 2.2}, {-1.2, 1.6},
                                    {-1.1, 1}, {-0.8, 0.5}}}}});
    ASSERT_TRUE(temp.hull.Rotate(core::Degrees{30}));
    const Columns turned = Solve(temp.hull, 1, 0);
    EXPECT_GT(turned[framehulls::V], 10);
    ExpectAsBuiltDirectly(temp.hull, "turned");
    core::SectionShape& f = temp.hull.EditAppendage(core::AppendageIndex{0}).EditFrame(core::FrameIndex{2});
    ASSERT_TRUE(f.SetX(core::OffsetIndex{3}, f.GetX(core::OffsetIndex{3})));
    const Columns edited = Solve(temp.hull, 1, 0);
    const std::string path = temp.dir.File("turned.hll");
    ASSERT_TRUE(temp.hull.SaveHullFile(path));
    fixtures::TempHull opened;
    ASSERT_TRUE(opened.hull.OpenHullFile(path));
    const Columns reopened = Solve(opened.hull, 1, 0);
    for (int k : {framehulls::V, framehulls::KMT, framehulls::LCB, framehulls::VCB, framehulls::WPA}) {
        EXPECT_TRUE(framehulls::Same(edited[k], turned[k])) << kColumnNames[k] << " " << turned[k] << " " << edited[k];
        EXPECT_TRUE(framehulls::Same(reopened[k], turned[k])) << kColumnNames[k] << " " << turned[k] << " "
                                                              << reopened[k];
    }
}

// ---------------------------------------------------------------------------------------
// Sweeps

// A body's frames as read at a trim: each frame's Y, keel and deck heights, and its flat
// edges (rising by no more than 1e-9 of their height, as a frame turned a right angle leaves
// them), each as its lower and upper height.
struct FrameLine {
    double y, keel, top;
    std::vector<std::pair<double, double>> flats;
};

std::vector<FrameLine> LinesOf(const std::vector<Body>& bodies)
{
    std::vector<FrameLine> out;
    for (const Body& body : bodies)
        for (const Frame& f : body) {
            FrameLine l{f.y, 1e300, -1e300, {}};
            const std::size_t n = f.offsets.size();
            for (std::size_t k = 0; k < n; ++k) {
                const double z = f.offsets[k].second;
                l.keel = std::min(l.keel, z);
                l.top = std::max(l.top, z);
                const double next = f.offsets[(k + 1) % n].second;
                if (std::fabs(next - z) <= 1e-9 * (1 + std::fabs(z))) l.flats.push_back({std::min(z, next), std::max(z, next)});
            }
            out.push_back(l);
        }
    return out;
}

// Whether a flat edge of some frame lies in the waterline somewhere between two draughts.
bool FlatEdgeBetween(const std::vector<FrameLine>& lines, double d0, double d1, double tanT)
{
    for (const FrameLine& l : lines)
        for (const auto& [lo, hi] : l.flats) {
            const double w0 = d0 + l.y * tanT, w1 = d1 + l.y * tanT;
            const double slack = 1e-12 * (1 + std::fabs(lo));
            if (hi >= std::min(w0, w1) - slack && lo <= std::max(w0, w1) + slack) return true;
        }
    return false;
}

// The draughts at which a level keel or deck line (two neighbouring frames of a body at one
// keel or top height against the waterline) lies in the waterline.
std::vector<double> LevelLines(const std::vector<Body>& bodies, double tanT)
{
    std::vector<double> out;
    for (const Body& body : bodies) {
        const std::vector<FrameLine> lines = LinesOf({body});
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            const FrameLine &a = lines[i], &b = lines[i + 1];
            for (const auto& [h0, h1] : {std::pair{a.keel - a.y * tanT, b.keel - b.y * tanT},
                                         std::pair{a.top - a.y * tanT, b.top - b.y * tanT}})
                if (std::fabs(h0 - h1) <= 1e-12 * (1 + std::fabs(h0))) out.push_back(h0);
        }
    }
    return out;
}

bool LevelLineBetween(const std::vector<double>& levels, double d0, double d1)
{
    for (double h : levels)
        if (h >= d0 - 1e-12 * (1 + std::fabs(h)) && h <= d1 + 1e-12 * (1 + std::fabs(h))) return true;
    return false;
}

// The columns a sweep holds to: V, VCB, LCB, TCB (KN on a heeled hull), KMT and WPA; and the
// power of length each is, for the round-off floor of its largest value (1e-9 of the size).
const int kSwept[] = {framehulls::V, framehulls::VCB, framehulls::LCB, framehulls::TCB, framehulls::KMT,
                      framehulls::WPA};
int PowerOf(int column) { return column == framehulls::V ? 3 : column == framehulls::WPA ? 2 : 1; }

struct SweepTally {
    int sweeps = 0, refined = 0, flatSteps = 0, levelSteps = 0;
    double levelWorst[framehulls::kColumnCount] = {};  // of those at a level line alone
    // The largest jump over the column's largest value, but for those at a flat edge; the
    // largest step of 1e-4 m likewise (none with a flat edge or level line in it); the
    // largest fall of VCB at zero trim.
    double worst[framehulls::kColumnCount] = {};
    double step[framehulls::kColumnCount] = {};
    double vcbFall = 0;
    std::string vcbFallWhere;  // the sweep and draught of the largest fall
    double vcbAbove = -1e300;  // the largest height of VCB over the waterline at the LCB
    // The largest step of VCB beyond what the layer added alone gives, (waterline at the LCF
    // - VCB) dV / V, over the column's largest, and the sweep and draught where it is.
    double vcbBeyond = 0;
    std::string vcbBeyondWhere;
};

// One sweep of a hull at a trim: through each hand-over, steps of 1e-4 m from 3 mm below it
// to 3 mm above it, with a coarse sweep over the whole height for the columns' sizes. A step
// larger than 1e-3 of the column's largest value is halved, the half with the larger change
// kept, until it is no larger (a steep stretch) or 1e-10 m long (a jump). A column's largest
// value is at least 1e-9 of the body's size to its power (a TCB of round-off does not count).
// The centres and KMT are held where the volume on both sides is at least 1 % of the whole;
// WPA and KMT (the waterplane's inertia over the volume) may jump where a flat edge of a frame
// or a level keel or deck line lies in the waterline. At zero trim VCB falls by no more than
// 2e-3 of the depth once 0.5 % of the volume is wet, 6e-2 before (a first wetting beside a
// frame of no area: core/README.md, known properties);
// VCB lies under the waterline at the LCB.
void Sweep(const core::Hullform& hull, const std::vector<Body>& bodies, double trim, const std::string& what,
           SweepTally& tally)
{
    const double tanT = std::tan(trim * kPi / 180);
    const std::vector<FrameLine> lines = LinesOf(bodies);
    const std::vector<double> levels = LevelLines(bodies, tanT);
    std::vector<double> hands;
    double lo = 1e300, hi = -1e300;
    for (const FrameLine& l : lines) {
        hands.push_back(l.keel - l.y * tanT);
        hands.push_back(l.top - l.y * tanT);
        lo = std::min(lo, l.keel - l.y * tanT);
        hi = std::max(hi, l.top - l.y * tanT);
    }
    std::sort(hands.begin(), hands.end());
    hands.erase(std::unique(hands.begin(), hands.end()), hands.end());
    std::vector<double> ds;
    for (int k = 0; k <= 120; ++k) ds.push_back(lo - 0.01 + (hi - lo + 0.02) * k / 120);
    for (double h : hands)
        for (int k = -30; k <= 30; ++k) ds.push_back(h + k * 1e-4);
    std::sort(ds.begin(), ds.end());
    ds.erase(std::unique(ds.begin(), ds.end()), ds.end());
    std::vector<Columns> got;
    for (double d : ds) got.push_back(Solve(hull, d, trim));
    const double full = Solve(hull, hi + 1, trim)[framehulls::V];
    if (!(full > 0)) return;
    ++tally.sweeps;
    auto held = [&](int column, const Columns& a, const Columns& b) {
        if (column == framehulls::V || column == framehulls::WPA) return true;
        return std::min(a[framehulls::V], b[framehulls::V]) >= 0.01 * full;
    };
    double largest[framehulls::kColumnCount] = {};
    const double size = framehulls::SizeOf(bodies);
    for (int k : kSwept) largest[k] = 1e-9 * std::pow(size, PowerOf(k));
    for (const Columns& c : got)
        for (int k : kSwept)
            if (held(k, c, c)) largest[k] = std::max(largest[k], std::fabs(c[k]));
    for (std::size_t i = 0; i + 1 < ds.size(); ++i) {
        // Only the fine steps through the hand-overs.
        if (ds[i + 1] - ds[i] > 1.5e-4) continue;
        for (int k : kSwept) {
            if (!held(k, got[i], got[i + 1])) continue;
            const double bound = 1e-3 * largest[k];
            if (!FlatEdgeBetween(lines, ds[i], ds[i + 1], tanT) && !LevelLineBetween(levels, ds[i], ds[i + 1])) {
                tally.step[k] = std::max(tally.step[k], std::fabs(got[i + 1][k] - got[i][k]) / largest[k]);
                if (k == framehulls::VCB) {
                    const Columns& c = got[i];
                    const double layer = (ds[i] + c[framehulls::LCF] * tanT - c[framehulls::VCB]) *
                                         (got[i + 1][framehulls::V] - c[framehulls::V]) / c[framehulls::V];
                    const double beyond = std::fabs(got[i + 1][k] - c[k] - layer) / largest[k];
                    if (beyond > tally.vcbBeyond) {
                        tally.vcbBeyond = beyond;
                        tally.vcbBeyondWhere = what + " at draught " + std::to_string(ds[i]);
                    }
                }
            }
            double a = ds[i], b = ds[i + 1];
            Columns ca = got[i], cb = got[i + 1];
            if (!(std::fabs(cb[k] - ca[k]) > bound)) continue;
            ++tally.refined;
            bool jump = true;
            while (b - a > 1e-10) {
                const double m = (a + b) / 2;
                const Columns cm = Solve(hull, m, trim);
                if (!held(k, ca, cm) || !held(k, cm, cb)) {
                    jump = false;
                    break;
                }
                if (std::fabs(cm[k] - ca[k]) >= std::fabs(cb[k] - cm[k])) {
                    b = m;
                    cb = cm;
                } else {
                    a = m;
                    ca = cm;
                }
                if (!(std::fabs(cb[k] - ca[k]) > bound)) {
                    jump = false;
                    break;
                }
            }
            if (!jump) continue;
            if ((k == framehulls::WPA || k == framehulls::KMT) &&
                (FlatEdgeBetween(lines, a, b, tanT) || LevelLineBetween(levels, a, b))) {
                ++tally.flatSteps;
                if (!FlatEdgeBetween(lines, a, b, tanT)) {
                    ++tally.levelSteps;
                    tally.levelWorst[k] = std::max(tally.levelWorst[k], std::fabs(cb[k] - ca[k]) / largest[k]);
                }
                continue;
            }
            tally.worst[k] = std::max(tally.worst[k], std::fabs(cb[k] - ca[k]) / largest[k]);
            ADD_FAILURE() << what << ": " << kColumnNames[k] << " jumps from " << ca[k] << " to " << cb[k]
                          << " between draughts " << a << " and " << b << " (largest " << largest[k] << ")";
        }
    }
    // VCB lies under the waterline at the LCB (where the volume is at least 1 % of the whole).
    for (std::size_t i = 0; i < ds.size(); ++i) {
        const Columns& c = got[i];
        if (!(c[framehulls::V] >= 0.01 * full)) continue;
        const double above = c[framehulls::VCB] - (ds[i] + c[framehulls::LCB] * tanT);
        tally.vcbAbove = std::max(tally.vcbAbove, above);
        EXPECT_LE(above, 1e-9 * size) << what << ": VCB " << c[framehulls::VCB] << " above the waterline at the LCB "
                                      << c[framehulls::LCB] << " at draught " << ds[i];
    }
    // At zero trim the VCB falls from the highest it reached by no more than 2e-3 of the depth.
    if (trim == 0) {
        double highest = -1e300;
        for (std::size_t i = 0; i < ds.size(); ++i) {
            if (!(got[i][framehulls::V] > 0)) continue;
            highest = std::max(highest, got[i][framehulls::VCB]);
            const double fall = highest - got[i][framehulls::VCB];
            if (fall / (hi - lo) > tally.vcbFall) {
                tally.vcbFall = fall / (hi - lo);
                tally.vcbFallWhere = what + " at draught " + std::to_string(ds[i]);
            }
            // Near empty, a frame first wetting beside a frame of no area may pull VCB down.
            const double bound = got[i][framehulls::V] < 5e-3 * full ? 6e-2 : 2e-3;
            EXPECT_LE(fall, bound * (hi - lo)) << what << ": VCB falls by " << fall << " to " << got[i][framehulls::VCB]
                                               << " at draught " << ds[i];
        }
    }
}

// Random hulls, symmetric and not, level and trimmed -3 to 3 degrees, upright and heeled 0 to
// 90 degrees as the cross curves heel them, and as many again with points, centreline plates
// and plate keels among their frames: V, VCB, LCB, TCB (KN), KMT never jump by more
// than 1e-3 of the column's largest value; WPA and KMT only where a flat edge or a level keel
// or deck line lies in the waterline; VCB lies under the waterline at the LCB. KORVELO_LONG_FRAME_RULE=1 prints the largest jump and
// step of each column and the largest fall of VCB, with the sweep and draught where it is.
TEST(HydrostaticsGenerators, SweepsThroughEveryHandOverDoNotJump)
{
    const bool longRun = framehulls::LongRun();
    const int hulls = longRun ? 400 : 20;
    SweepTally tally;
    for (int h = 0; h < 2 * hulls; ++h) {
        RandomHulls rnd(static_cast<unsigned>(h < hulls ? 6300 + h : 9300 + h));
        std::vector<Body> bodies = rnd.Bodies(h % 2 == 0);
        if (h >= hulls) bodies = framehulls::WithThin(bodies, framehulls::ChooseThin(bodies, rnd, h % 2 == 0), 0, 0, rnd);
        fixtures::TempHull temp;
        framehulls::Fill(temp.hull, bodies);
        std::vector<double> heels = {0, rnd.U(0, 90)};
        if (h % 3 == 0) heels.push_back(90);
        std::vector<double> trims = {0, rnd.U(-3, 3)};
        if (longRun) {
            heels.push_back(rnd.U(0, 90));
            trims.push_back(3 * (h % 2 ? 1 : -1));
        }
        for (double heel : heels) {
            const auto heeled = temp.hull.HeeledCopy(core::Degrees{heel});
            ASSERT_TRUE(heeled);
            const std::vector<Body> turned = framehulls::BodiesOf(*heeled);
            for (double trim : trims) Sweep(*heeled, turned, trim, Where(h, 0, trim, heel), tally);
        }
        // The long run sweeps every hull, so that its figures are those of all of them.
        if (HasFailure() && !longRun) break;
    }
    EXPECT_GE(tally.sweeps, 8 * hulls);
    if (longRun) {
        std::printf("sweeps: %d, steps refined %d, WPA and KMT jumps at a flat edge or level line %d; largest "
                    "other jump over the column's largest:",
                    tally.sweeps, tally.refined, tally.flatSteps);
        for (int k : kSwept) std::printf(" %s %.3g", kColumnNames[k], tally.worst[k]);
        std::printf("; largest step of 1e-4 m:");
        for (int k : kSwept) std::printf(" %s %.3g", kColumnNames[k], tally.step[k]);
        std::printf("; VCB's largest step beyond the layer added %.3g (%s)", tally.vcbBeyond,
                    tally.vcbBeyondWhere.c_str());
        std::printf("; VCB at most %.3g m over the waterline at the LCB", tally.vcbAbove);
        std::printf("; largest fall of VCB at zero trim %.3g of the depth (%s); at a level keel or deck line alone %d "
                    "jumps, the largest WPA %.3g, KMT %.3g\n",
                    tally.vcbFall, tally.vcbFallWhere.c_str(), tally.levelSteps, tally.levelWorst[framehulls::WPA], tally.levelWorst[framehulls::KMT]);
    }
}

// ---------------------------------------------------------------------------------------
// The volume grows by the waterplane

// Where every frame pierces the waterline (more than 1 mm and the step from its keel and
// deck, no flat edge within the step) or a strip lies wholly dry or wholly under water, and
// no other: the centred difference quotient of the volume over 1e-5 m is WPA cos(trim) within
// 1e-4. Random hulls, symmetric and not, level, trimmed and heeled.
TEST(HydrostaticsGenerators, VolumeGrowsByTheWaterplane)
{
    const int hulls = framehulls::LongRun() ? 5000 : 60;
    const double step = 1e-5;
    int checked = 0;
    for (int h = 0; h < hulls; ++h) {
        RandomHulls rnd(static_cast<unsigned>(7400 + h));
        fixtures::TempHull temp;
        framehulls::Fill(temp.hull, rnd.Bodies(h % 2 == 0));
        const double heel = h % 3 == 0 ? 0 : rnd.U(0, 90);
        const auto heeled = temp.hull.HeeledCopy(core::Degrees{heel});
        ASSERT_TRUE(heeled);
        const std::vector<Body> bodies = framehulls::BodiesOf(*heeled);
        for (int c = 0; c < 6; ++c) {
            const double trim = c % 2 ? rnd.U(-3, 3) : 0, tanT = std::tan(trim * kPi / 180);
            const std::vector<FrameLine> lines = LinesOf(bodies);
            double maxKeel = -1e300, minTop = 1e300;
            for (const FrameLine& l : lines) {
                maxKeel = std::max(maxKeel, l.keel - l.y * tanT);
                minTop = std::min(minTop, l.top - l.y * tanT);
            }
            const double d = maxKeel < minTop ? rnd.U(maxKeel, minTop) : rnd.U(maxKeel - 1, minTop + 1);
            // 0 dry, 1 piercing, 2 under water, -1 near a hand-over.
            bool clean = !FlatEdgeBetween(lines, d - step, d + step, tanT);
            for (const Body& body : bodies) {
                int before = -2;
                for (const Frame& f : body) {
                    const auto kt = framehulls::KeelAndTop(f);
                    const double k = kt.first, t = kt.second;
                    const double w = d + f.y * tanT;
                    const int state = w < k - step ? 0
                                      : w > t + step ? 2
                                      : (w > k + 1e-3 + step && w < t - 1e-3 - step) ? 1
                                                                                     : -1;
                    if (state < 0 || (before != -2 && state != before)) clean = false;
                    before = state;
                }
            }
            if (!clean) continue;
            const Columns at = Solve(*heeled, d, trim);
            const double up = Solve(*heeled, d + step / 2, trim)[framehulls::V];
            const double down = Solve(*heeled, d - step / 2, trim)[framehulls::V];
            const double want = at[framehulls::WPA] * std::cos(trim * kPi / 180);
            if (want > 0) ++checked;
            EXPECT_NEAR((up - down) / step, want, 1e-4 * want + 1e-9) << Where(h, d, trim, heel);
        }
        if (HasFailure()) break;
    }
    EXPECT_GT(checked, hulls);
}

}  // namespace
