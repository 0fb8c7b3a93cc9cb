// The program's hydrostatics against the rule of core/README.md computed on its own
// (HydrostaticsFromNotes.h): closed forms, then random bodies over draughts, trims and heels.
// KORVELO_NOTES_BODIES=n runs n random bodies instead of the fixed sample (from seed
// KORVELO_NOTES_FIRST_SEED, 1000 by default).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "FrameHulls.h"
#include "HullFixtures.h"
#include "HydrostaticsFromNotes.h"
#include "core/Appendage.h"
#include "core/Degrees.h"
#include "core/Hullform.h"
#include "core/HydroData.h"
#include "support/ModelAccess.h"

namespace {

// Of the column's largest magnitude over a sweep (at least 1); centres as moments (Compared).
constexpr double kTol = 1e-9;
// The moments of buoyancy (V times VCB, TCB, KMT, KML): the centroid of a frame 1e-9 thick is
// round-off of its cross products up to its half width, which the strips carry.
constexpr double kTolBuoyancyMoments = 1e-8;

double TolOf(const std::string& name)
{
    return name == "VCB" || name == "TCB" || name == "KMT" || name == "KML" ? kTolBuoyancyMoments : kTol;
}

struct Col {
    const char* name;
    double notes::Figures::*mine;
    double core::HydroData::*theirs;
};

const Col kCols[] = {
    {"V", &notes::Figures::V, &core::HydroData::volume},
    {"displacement", &notes::Figures::displacement, &core::HydroData::displacement},
    {"LCB", &notes::Figures::LCB, &core::HydroData::LCB},
    {"VCB", &notes::Figures::VCB, &core::HydroData::VCB},
    {"TCB", &notes::Figures::TCB, &core::HydroData::TCB},
    {"WPA", &notes::Figures::WPA, &core::HydroData::WPA},
    {"LCF", &notes::Figures::LCF, &core::HydroData::LCF},
    {"TCF", &notes::Figures::TCF, &core::HydroData::TCF},
    {"I_T", &notes::Figures::I_T, &core::HydroData::I_T},
    {"I_L", &notes::Figures::I_L, &core::HydroData::I_L},
    {"KMT", &notes::Figures::KMT, &core::HydroData::KMT},
    {"KML", &notes::Figures::KML, &core::HydroData::KML},
    {"TPI", &notes::Figures::TPI, &core::HydroData::TPI},
    {"MCT1cm", &notes::Figures::MCT, &core::HydroData::MCT1cm},
    {"waterplaneFall", &notes::Figures::waterplaneFall, &core::HydroData::waterplaneFall},
    {"waterplanePointFall", &notes::Figures::waterplanePointFall, &core::HydroData::waterplanePointFall},
    {"waterlineMinY", &notes::Figures::minY, &core::HydroData::waterlineMinY},
    {"waterlineMaxY", &notes::Figures::maxY, &core::HydroData::waterlineMaxY},
    {"waterlineMinX", &notes::Figures::minX, &core::HydroData::waterlineMinX},
    {"waterlineMaxX", &notes::Figures::maxX, &core::HydroData::waterlineMaxX},
};
constexpr int kColCount = int(sizeof(kCols) / sizeof(kCols[0]));


notes::Body NotesBody(const core::Appendage& a)
{
    notes::Body b;
    for (const core::Section& s : a.Frames()) b.push_back({s.GetY(), fixtures::OffsetsOf(s)});
    return b;
}

std::string Describe(const notes::Body& b)
{
    std::ostringstream o;
    o.precision(17);
    for (const notes::Frame& f : b) {
        o << "  Y " << f.y << ":";
        for (const auto& [x, z] : f.offsets) o << " (" << x << ", " << z << ")";
        o << "\n";
    }
    return o.str();
}

core::Appendage AppendageOf(const std::vector<framehulls::Frame>& frames, double density, double ap, double fp)
{
    std::vector<core::Section> s;
    for (const framehulls::Frame& f : frames) s.push_back(fixtures::MakeFrame(f.y, f.offsets));
    core::Appendage a;
    modeltest::SetFrames(a, s);
    a.density = density;
    a.ap = ap;
    a.fp = fp;
    return a;
}

struct Row {
    double draught, trim;
    notes::Figures mine;
    core::HydroData theirs;
    bool curves = false;
};

// Every column of the rows within kTol of the column's largest; the first miss is told with
// the body, draught and trim. Returns the count of misses.
// The largest difference seen per column, relative to its column's largest, and how many
// misses are told (the rest only counted).
double gWorst[kColCount] = {};
int gToldLeft = 20;

std::string AllColumns(const Row& r)
{
    std::ostringstream o;
    o.precision(17);
    for (int k = 0; k < kColCount; ++k)
        o << "  " << kCols[k].name << ": rule " << r.mine.*kCols[k].mine << ", program " << r.theirs.*kCols[k].theirs
          << "\n";
    return o.str();
}

// A centre is compared as its moment, times what it is the centre of (each side its own): the
// centres of buoyancy and the metacentres times V, the waterplane's centres times WPA, or where
// there is none, times the rate the centre is taken from. Round-off of a volume or waterplane of
// almost nothing so stays round-off of the column.
double Compared(const Row& r, int k, bool rule)
{
    const std::string name = kCols[k].name;
    auto get = [&](int j) { return rule ? r.mine.*kCols[j].mine : r.theirs.*kCols[j].theirs; };
    const double value = get(k);
    if (name == "LCB" || name == "VCB" || name == "TCB" || name == "KMT" || name == "KML") return get(0) * value;
    if (name == "LCF" || name == "TCF") {
        for (const char* w : {"WPA", "waterplaneFall", "waterplanePointFall"})
            for (int j = 0; j < kColCount; ++j)
                if (kCols[j].name == std::string(w) && get(j) != 0) return get(j) * value;
        return value;
    }
    return value;
}

int CompareRows(const std::vector<Row>& rows, const notes::Body& body, const std::string& what, int cols = kColCount)
{
    int misses = 0;
    for (int k = 0; k < cols; ++k) {
        double scale = 1;
        for (const Row& r : rows) scale = std::max({scale, std::fabs(Compared(r, k, true)), std::fabs(Compared(r, k, false))});
        bool told = false;
        for (const Row& r : rows) {
            const double a = Compared(r, k, true), b = Compared(r, k, false);
            if (std::isnan(a) && std::isnan(b)) continue;
            const double rel = std::isnan(a - b) ? INFINITY : std::fabs(a - b) / scale;
            gWorst[k] = std::max(gWorst[k], rel);
            if (rel <= TolOf(kCols[k].name)) continue;
            ++misses;
            if (told || gToldLeft <= 0) continue;
            told = true;
            --gToldLeft;
            std::ostringstream o;
            o.precision(17);
            o << what << ": " << kCols[k].name << " at draught " << r.draught << " trim " << r.trim << ": rule " << a
              << ", program " << b << " (scale " << scale << ")\n"
              << AllColumns(r) << Describe(body);
            ADD_FAILURE() << o.str();
        }
    }
    return misses;
}

std::vector<Row> SweepBody(const core::Appendage& a, const std::vector<double>& draughts, const std::vector<double>& trims)
{
    const notes::Body body = NotesBody(a);
    std::vector<Row> rows;
    for (double t : trims)
        for (double d : draughts) {
            Row r{d, t, notes::BodyFigures(body, d, t, a.density, a.ap, a.fp), {}};
            EXPECT_TRUE(a.GetHydroStatics(d, t, r.theirs, core::HydroScope::Figures));
            core::HydroData withCurves;
            EXPECT_TRUE(a.GetHydroStatics(d, t, withCurves, true));
            r.theirs.areaCurves = withCurves.areaCurves;
            r.theirs.buoyancyCurves = withCurves.buoyancyCurves;
            r.curves = true;
            rows.push_back(r);
        }
    return rows;
}

// The area curve's points: as many, each Y and value within kTol of the largest Y and area;
// the buoyancy curve the area times the density.
int CompareCurves(const std::vector<Row>& rows, const notes::Body& body, const std::string& what, double density)
{
    int misses = 0;
    for (const Row& r : rows) {
        if (!r.curves) continue;
        const auto& mine = r.mine.areaCurve;
        const core::LongitudinalCurve& theirs = r.theirs.areaCurves.finalCurve;
        const core::LongitudinalCurve& buoyancy = r.theirs.buoyancyCurves.finalCurve;
        double ys = 1, vs = 1;
        for (const auto& [y, v] : mine) {
            ys = std::max(ys, std::fabs(y));
            vs = std::max(vs, std::fabs(v));
        }
        bool same = mine.size() == theirs.Y.size() && buoyancy.Y.size() == theirs.Y.size();
        for (std::size_t i = 0; same && i < mine.size(); ++i)
            same = std::fabs(mine[i].first - theirs.Y[i]) <= kTol * ys &&
                   std::fabs(mine[i].second - theirs.value[i]) <= kTol * vs &&
                   std::fabs(buoyancy.Y[i] - theirs.Y[i]) <= kTol * ys &&
                   std::fabs(buoyancy.value[i] - density * theirs.value[i]) <= kTol * vs * std::max(1.0, density);
        if (same) continue;
        if (misses++ > 0 || gToldLeft-- <= 0) continue;
        std::ostringstream o;
        o.precision(17);
        o << what << ": area curve at draught " << r.draught << " trim " << r.trim << "\n  rule:";
        for (const auto& [y, v] : mine) o << " (" << y << ", " << v << ")";
        o << "\n  program:";
        for (std::size_t i = 0; i < theirs.Y.size(); ++i) o << " (" << theirs.Y[i] << ", " << theirs.value[i] << ")";
        o << "\n" << Describe(body);
        ADD_FAILURE() << o.str();
    }
    return misses;
}

core::Appendage Box(double y0, double y1, double x0, double x1, double z0, double z1, double density = 1.025)
{
    return AppendageOf({{y0, fixtures::BoxOffsets(x0, x1, z0, z1)}, {y1, fixtures::BoxOffsets(x0, x1, z0, z1)}},
                       density, 0, 0);
}

notes::Figures Rule(const core::Appendage& a, double d, double t = 0)
{
    return notes::BodyFigures(NotesBody(a), d, t, a.density, a.ap, a.fp);
}

core::HydroData Program(const core::Appendage& a, double d, double t = 0)
{
    core::HydroData r;
    EXPECT_TRUE(a.GetHydroStatics(d, t, r, core::HydroScope::Figures));
    return r;
}

}  // namespace

// A 2 x 2 box 10 long: the rule and the program give the closed forms.
TEST(HydrostaticsFromNotes, BoxClosedForms)
{
    const core::Appendage box = Box(0, 10, -1, 1, 0, 2, 1.0);
    struct Case {
        double d, V, VCB, WPA, IT, IL, KMT, KML;
    };
    const Case cases[] = {
        {1, 20, 0.5, 20, 20.0 / 3, 500.0 / 3, 0.5 + 1.0 / 3, 0.5 + 25.0 / 3},
        {3, 40, 1, 0, 0, 0, 1, 1},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0.0004, 0.008, 0.0002, 20, 20.0 / 3, 500.0 / 3, 0.0002 + 20.0 / 3 / 0.008, 0.0002 + 500.0 / 3 / 0.008},
        {0.5, 10, 0.25, 20, 20.0 / 3, 500.0 / 3, 0.25 + 2.0 / 3, 0.25 + 50.0 / 3},
    };
    for (const Case& c : cases) {
        for (const auto& [who, f] : {std::pair<const char*, notes::Figures>{"rule", Rule(box, c.d)}}) {
            SCOPED_TRACE(std::string(who) + " at draught " + std::to_string(c.d));
            EXPECT_NEAR(f.V, c.V, 1e-12);
            EXPECT_NEAR(f.VCB, c.VCB, 1e-12);
            EXPECT_NEAR(f.WPA, c.WPA, 1e-12);
            EXPECT_NEAR(f.I_T, c.IT, 1e-9);
            EXPECT_NEAR(f.I_L, c.IL, 1e-9);
            EXPECT_NEAR(f.KMT, c.KMT, 1e-6);
            EXPECT_NEAR(f.KML, c.KML, 1e-6);
            if (c.V > 0) {
                EXPECT_NEAR(f.LCB, 5, 1e-12);
            }
        }
        const core::HydroData p = Program(box, c.d);
        SCOPED_TRACE("program at draught " + std::to_string(c.d));
        EXPECT_NEAR(p.volume, c.V, 1e-12);
        EXPECT_NEAR(p.VCB, c.VCB, 1e-12);
        EXPECT_NEAR(p.WPA, c.WPA, 1e-12);
        EXPECT_NEAR(p.I_T, c.IT, 1e-9);
        EXPECT_NEAR(p.I_L, c.IL, 1e-9);
        EXPECT_NEAR(p.KMT, c.KMT, 1e-6);
        EXPECT_NEAR(p.KML, c.KML, 1e-6);
    }
    const std::vector<Row> rows = SweepBody(box, {-1, 0, 0.0004, 0.001, 0.5, 1, 1.9995, 2, 2.5, 3}, {0, 2, -5});
    EXPECT_EQ(CompareRows(rows, NotesBody(box), "box"), 0);
    EXPECT_EQ(CompareCurves(rows, NotesBody(box), "box", box.density), 0);
    // At 1 m: (0, 0), (1e-10, 2), (5, 2), (10 - 1e-10, 2), (10, 0).
    const std::vector<std::pair<double, double>> curve = {{0, 0}, {1e-10, 2}, {5, 2}, {10 - 1e-10, 2}, {10, 0}};
    const notes::Figures f = Rule(box, 1);
    ASSERT_EQ(f.areaCurve.size(), curve.size());
    for (std::size_t i = 0; i < curve.size(); ++i) {
        EXPECT_NEAR(f.areaCurve[i].first, curve[i].first, 1e-12);
        EXPECT_NEAR(f.areaCurve[i].second, curve[i].second, 1e-12);
    }
}

// The box whose first frame is dry up to 2: the body under its keel line.
TEST(HydrostaticsFromNotes, DryEndClosedForms)
{
    const core::Appendage a = AppendageOf(
        {{0, {{-1, 2}, {1, 2}, {1, 4}, {-1, 4}}}, {10, {{-1, 0}, {1, 0}, {1, 4}, {-1, 4}}}}, 1.0, 0, 0);
    const notes::Figures f = Rule(a, 1);
    EXPECT_NEAR(f.V, 5, 1e-12);
    EXPECT_NEAR(f.LCB, 25.0 / 3, 1e-12);
    EXPECT_NEAR(f.VCB, 2.0 / 3, 1e-12);
    EXPECT_NEAR(f.WPA, 10, 1e-12);
    EXPECT_NEAR(f.LCF, 7.5, 1e-12);
    EXPECT_NEAR(f.minY, 5, 1e-12);
    EXPECT_NEAR(f.maxY, 10, 1e-12);
    const std::vector<std::pair<double, double>> curve = {{5, 0}, {5 + 1e-10, 0}, {7.5, 1}, {10 - 1e-10, 2}, {10, 0}};
    ASSERT_EQ(f.areaCurve.size(), curve.size());
    for (std::size_t i = 0; i < curve.size(); ++i) {
        EXPECT_NEAR(f.areaCurve[i].first, curve[i].first, 1e-12);
        EXPECT_NEAR(f.areaCurve[i].second, curve[i].second, 1e-12);
    }
    const std::vector<Row> rows = SweepBody(a, {0, 0.5, 1, 1.9, 2, 2.0005, 2.5, 3.99, 4, 5}, {0, 3, -3});
    EXPECT_EQ(CompareCurves(rows, NotesBody(a), "dry end", a.density), 0);
    EXPECT_EQ(CompareRows(SweepBody(a, {0, 0.5, 1, 1.9, 2, 2.0005, 2.5, 3.99, 4, 5}, {0, 3, -3}), NotesBody(a),
                          "dry end"),
              0);
}

// A wedge (vee prism): area d² B / D, centroid 2d/3, breadth 2 d B / D.
TEST(HydrostaticsFromNotes, WedgeClosedForms)
{
    const double L = 12, B = 1.5, D = 2;
    const core::Appendage a = AppendageOf({{0, {{0, 0}, {B, D}, {-B, D}}}, {L, {{0, 0}, {B, D}, {-B, D}}}}, 1.0, 0, L);
    for (double d : {0.3, 1.0, 1.7}) {
        const double area = d * d * B / D, beam = 2 * d * B / D;
        for (const auto& [who, V, VCB, WPA, IT, MCT] :
             {std::tuple<const char*, double, double, double, double, double>{"rule", Rule(a, d).V, Rule(a, d).VCB,
                                                                              Rule(a, d).WPA, Rule(a, d).I_T,
                                                                              Rule(a, d).MCT},
              {"program", Program(a, d).volume, Program(a, d).VCB, Program(a, d).WPA, Program(a, d).I_T,
               Program(a, d).MCT1cm}}) {
            SCOPED_TRACE(std::string(who) + " at draught " + std::to_string(d));
            EXPECT_NEAR(V, area * L, 1e-12);
            EXPECT_NEAR(VCB, 2 * d / 3, 1e-12);
            EXPECT_NEAR(WPA, beam * L, 1e-12);
            EXPECT_NEAR(IT, L * beam * beam * beam / 12, 1e-10);
            EXPECT_NEAR(MCT, beam * L * L * L / 12 / (100 * L), 1e-10);
        }
    }
    const std::vector<Row> rows = SweepBody(a, {-0.1, 0, 0.0003, 0.3, 1, 1.9999, 2, 2.2}, {0, 1, -4});
    EXPECT_EQ(CompareRows(rows, NotesBody(a), "wedge"), 0);
    EXPECT_EQ(CompareCurves(rows, NotesBody(a), "wedge", a.density), 0);
}

// A box beside a flat plate: the README's figures.
TEST(HydrostaticsFromNotes, BoxBesideAFlatPlate)
{
    const core::Appendage a =
        AppendageOf({{0, fixtures::BoxOffsets(-1, 1, 0, 2)}, {10, {{-1, 0.5}, {0, 0.5}, {1, 0.5}}}}, 1.0, 0, 0);
    const notes::Figures f = Rule(a, 0.7);
    EXPECT_NEAR(f.WPA, 17.333, 1e-3);
    EXPECT_NEAR(f.KMT, 1.108, 1e-3);
    const std::vector<Row> rows = SweepBody(a, {0, 0.2, 0.5, 0.50001, 0.7, 1.5, 2, 2.5}, {0, 1, -1});
    EXPECT_EQ(CompareRows(rows, NotesBody(a), "box beside a flat plate"), 0);
    EXPECT_EQ(CompareCurves(rows, NotesBody(a), "box beside a flat plate", a.density), 0);
}

// examples/wigley.hll: VCB at 1 m, upright sweeps, and heeled 90 degrees.
TEST(HydrostaticsFromNotes, Wigley)
{
    core::Hullform hull("");
    ASSERT_TRUE(bool(hull.OpenHullFile(std::string(KORVELO_SOURCE_DIR) + "/examples/wigley.hll")));
    ASSERT_EQ(hull.Appendages().size(), 1u);
    const core::Appendage& a = hull.Appendages()[0];
    EXPECT_NEAR(Rule(a, 1).VCB, 0.653853, 1e-6);
    const std::vector<Row> rows = SweepBody(a, {-0.5, 0, 0.2, 0.5, 1, 1.25, 1.5, 2, 3}, {0, 0.5, -1});
    EXPECT_EQ(CompareRows(rows, NotesBody(a), "wigley"), 0);
    EXPECT_EQ(CompareCurves(rows, NotesBody(a), "wigley", a.density), 0);
    const auto heeled = hull.HeeledCopy(core::Degrees{90});
    ASSERT_TRUE(heeled);
    const core::Appendage& h = heeled->Appendages()[0];
    EXPECT_NEAR(Rule(h, 0).WPA, 140, 1e-6);
    const std::vector<Row> heeledRows = SweepBody(h, {-2, -1, -0.5, 0, 0.5, 1, 2}, {0, 0.5});
    EXPECT_EQ(CompareRows(heeledRows, NotesBody(h), "wigley heeled 90"), 0);
    EXPECT_EQ(CompareCurves(heeledRows, NotesBody(h), "wigley heeled 90", h.density), 0);
}

namespace {

// The count of random bodies: KORVELO_NOTES_BODIES, else the fixed sample.
int BodyCount(int fixed)
{
    const char* v = std::getenv("KORVELO_NOTES_BODIES");
    return v && *v ? std::atoi(v) : fixed;
}

// Random bodies for seed: plain frames, now and then thin frames (of no area or thickened),
// flat plates, and frames at one Y.
std::vector<framehulls::Body> RandomBodies(unsigned seed)
{
    framehulls::RandomHulls rnd(seed);
    const bool symmetric = rnd.Chance(0.5);
    std::vector<framehulls::Body> bodies = rnd.Bodies(symmetric);
    if (rnd.Chance(0.5)) {
        const auto thin = framehulls::ChooseThin(bodies, rnd, symmetric, rnd.Chance(0.5));
        const double eps[] = {0, 0, 1e-9, 1e-6, 1e-3};
        bodies = framehulls::WithThin(bodies, thin, eps[rnd.I(0, 4)], rnd.I(0, 2), rnd);
    }
    for (framehulls::Body& b : bodies)
        if (rnd.Chance(0.25)) {
            // A frame repeated at its own Y, itself or another outline.
            const std::size_t k = std::size_t(rnd.I(0, int(b.size()) - 1));
            framehulls::Frame f = b[k];
            if (rnd.Chance(0.5)) {
                const auto [keel, top] = framehulls::KeelAndTop(f);
                f.offsets = rnd.FrameOutline(keel, top, symmetric);
            }
            b.insert(b.begin() + std::ptrdiff_t(k) + 1, f);
        }
    return bodies;
}

std::vector<double> DraughtsFor(const framehulls::Body& b, framehulls::RandomHulls& rnd)
{
    double lo = 1e300, hi = -1e300;
    std::vector<double> d;
    for (const framehulls::Frame& f : b) {
        const auto [k, t] = framehulls::KeelAndTop(f);
        lo = std::min(lo, k);
        hi = std::max(hi, t);
        if (rnd.Chance(0.3)) d.insert(d.end(), {k, t, k + 0.0005, t - 0.0005});
    }
    for (int i = 0; i <= 10; ++i) d.push_back(lo - 0.3 + (hi - lo + 0.6) * i / 10);
    for (int i = 0; i < 4; ++i) d.push_back(rnd.U(lo, hi));
    return d;
}

// Each body alone, upright and heeled, over draughts and trims; the hull's sums. Returns misses.
int CheckSeed(unsigned seed)
{
    const std::vector<framehulls::Body> bodies = RandomBodies(seed);
    framehulls::RandomHulls rnd(seed ^ 0x9e3779b9u);
    core::Hullform hull("");
    int misses = 0;
    for (const framehulls::Body& b : bodies) {
        const double y0 = b.front().y, y1 = b.back().y;
        core::Appendage a = AppendageOf(b, rnd.U(0.5, 2), y0, rnd.Chance(0.5) ? y1 : y0);
        const std::vector<double> draughts = DraughtsFor(b, rnd);
        const std::vector<double> trims = {0, rnd.U(-3, 3), rnd.U(-0.2, 0.2)};
        const std::vector<Row> rows = SweepBody(a, draughts, trims);
        misses += CompareRows(rows, NotesBody(a), "seed " + std::to_string(seed));
        misses += CompareCurves(rows, NotesBody(a), "seed " + std::to_string(seed), a.density);
        hull.AppendAppendage(a);
    }
    // Heeled through the program's heeled copy: the rule on its frames.
    const double heel = rnd.Chance(0.3) ? 90 : rnd.U(1, 90);
    const auto heeled = hull.HeeledCopy(core::Degrees{heel});
    if (heeled)
        for (const core::Appendage& a : heeled->Appendages()) {
            double lo = 1e300, hi = -1e300;
            for (const core::Section& s : a.Frames())
                for (double z : s.Zs()) {
                    lo = std::min(lo, z);
                    hi = std::max(hi, z);
                }
            std::vector<double> draughts;
            for (int i = 0; i <= 8; ++i) draughts.push_back(lo - 0.2 + (hi - lo + 0.4) * i / 8);
            const std::vector<Row> rows = SweepBody(a, draughts, {0, rnd.U(-2, 2)});
            const std::string what = "seed " + std::to_string(seed) + " heeled " + std::to_string(heel);
            misses += CompareRows(rows, NotesBody(a), what);
            misses += CompareCurves(rows, NotesBody(a), what, a.density);
        }
    // The hull's sums of its bodies.
    if (rnd.Chance(0.5)) {
        hull.aftMarkY = rnd.U(-5, 5);
        hull.fwdMarkY = hull.aftMarkY + rnd.U(1, 30);
    }
    std::vector<notes::Body> nb;
    for (const core::Appendage& a : hull.Appendages()) nb.push_back(NotesBody(a));
    std::vector<Row> rows;
    const std::vector<double> draughts = DraughtsFor(bodies.front(), rnd);
    for (double t : {0.0, rnd.U(-2, 2)})
        for (double d : draughts) {
            Row r{d, t, notes::HullFigures(nb, d, t, hull.waterDensity, hull.aftMarkY, hull.fwdMarkY), {}};
            EXPECT_TRUE(hull.GetHydroStatics(d, t, r.theirs, core::HydroScope::Figures));
            rows.push_back(r);
        }
    misses += CompareRows(rows, nb.front(), "seed " + std::to_string(seed) + " hull");
    return misses;
}

}  // namespace

// Random bodies: every column of the rule and the program within kTol of the column's largest.
TEST(HydrostaticsFromNotes, RandomBodies)
{
    const int n = BodyCount(60);
    const char* from = std::getenv("KORVELO_NOTES_FIRST_SEED");  // where a run starts
    const int first = from && *from ? std::atoi(from) : 1000;
    int misses = 0, failedSeeds = 0;
    std::fill(std::begin(gWorst), std::end(gWorst), 0.0);
    gToldLeft = 20;
    // Seeds 207791 and 208320 (heeled 90 degrees) meet the splits of round-off apart above.
    for (int s = 0; s < n; ++s) {
        const int m = CheckSeed(unsigned(first + s));
        misses += m;
        failedSeeds += m > 0;
    }
    std::ostringstream o;
    for (int k = 0; k < kColCount; ++k) o << " " << kCols[k].name << " " << gWorst[k];
    std::printf("%d bodies' seeds; largest differences of the column's largest:%s\n", n, o.str().c_str());
    EXPECT_EQ(misses, 0) << failedSeeds << " seeds missed";
}
// A point frame under water beside a dry plate laid flat whose offsets differ in height by
// round-off: the keel and top lines meet the waterline 1e-16 apart, and the rule's part between
// the two splits, of that length, carries the plate's breadth into the waterline extents. The
// program gives no waterline here. Run with KORVELO_NOTES_BODIES set.
TEST(HydrostaticsFromNotes, SplitsOfRoundOffApartBesideAFlatPlate)
{
    if (!std::getenv("KORVELO_NOTES_BODIES")) GTEST_SKIP() << "set KORVELO_NOTES_BODIES to run";
    const core::Appendage a = AppendageOf(
        {{-3.6355178048320922,
          {{1.2539992183571826, -0.22630054565681754},
           {1.2539992183571826, -0.22630054565681754},
           {1.2539992183571826, -0.22630054565681754}}},
         {-0.71734701908369125,
          {{-0.67060894492861711, 0.17590970000546083},
           {0.90983292047204656, 0.17590970000546091},
           {2.4902747858727103, 0.17590970000546099}}}},
        1.0, 0, 0);
    const std::vector<Row> rows = SweepBody(a, {-0.17467806575445938}, {-0.63564010423049266});
    EXPECT_EQ(CompareRows(rows, NotesBody(a), "point beside a flat plate"), 0);
    const core::Appendage b = AppendageOf(
        {{2.969233984163818,
          {{0.61570134575144375, -0.17933843167846655},
           {0.61570134575144375, -0.17933843167846655},
           {0.61570134575144375, -0.17933843167846655}}},
         {5.0700282777785999,
          {{-0.37209735159052637, 0.01050462469920036},
           {0.20484323803845506, 0.010504624699200394},
           {0.78178382766743648, 0.010504624699200431}}}},
        1.0, 0, 0);
    const std::vector<Row> rowsB = SweepBody(b, {0.079606069546252378}, {-1.6227991927751351});
    EXPECT_EQ(CompareRows(rowsB, NotesBody(b), "point beside a flat plate, the other way"), 0);
}
