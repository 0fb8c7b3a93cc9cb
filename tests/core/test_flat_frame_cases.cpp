// Frames whose offsets all lie at one height (a plate laid flat, or turned flat by a heel of 90
// degrees): each keeps its waterplane, its breadth at its one height, as the same plate made
// a hair thick does. A 2 x 2 box beside such a plate; the plate to round-off of its height, a
// hair above it and thickened; the Wigley hull heeled 90 degrees, its end plates flat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FrameHulls.h"
#include "HullFixtures.h"
#include "core/Degrees.h"
#include "core/Hullform.h"
#include "core/HydroData.h"

namespace {

using fixtures::Offsets;
using framehulls::Body;
using framehulls::Columns;
using framehulls::kColumnNames;

std::string Example(const std::string& name) { return std::string(KORVELO_SOURCE_DIR) + "/examples/" + name; }

std::string Num(double v)
{
    char s[40];
    std::snprintf(s, sizeof s, "%.17g", v);
    return s;
}

// The 2 x 2 box at Y 0 and the frame at Y 10.
Body BoxBeside(const Offsets& frame) { return {{0, fixtures::BoxOffsets(-1, 1, 0, 2)}, {10, frame}}; }

// The plate from X -1 to 1 at Z 0.5, its middle offset lowered by `lowered`.
Offsets Plate(double lowered) { return {{-1, 0.5}, {0, 0.5 - lowered}, {1, 0.5}}; }

// The hull of the bodies, heeled.
std::unique_ptr<core::Hullform> Heeled(const std::vector<Body>& bodies, double heel)
{
    core::Hullform upright{std::string()};
    framehulls::Fill(upright, bodies);
    auto heeled = upright.HeeledCopy(core::Degrees{heel});
    EXPECT_TRUE(heeled);
    return heeled;
}

// Draughts through the heeled hull's whole height, and by each frame's keel and top.
std::vector<double> DraughtsThrough(const core::Hullform& hull, double trim)
{
    const double tanT = std::tan(trim * framehulls::kPi / 180);
    double lo = 1e300, hi = -1e300;
    std::vector<double> ds;
    for (const Body& b : framehulls::BodiesOf(hull))
        for (const framehulls::Frame& f : b) {
            const auto [k, t] = framehulls::KeelAndTop(f);
            lo = std::min(lo, k - f.y * tanT);
            hi = std::max(hi, t - f.y * tanT);
            for (double z : {k, t})
                for (double by : {0.0, 1e-9, -1e-9, 1e-6, -1e-6, 1e-3, -1e-3}) ds.push_back(z - f.y * tanT + by);
        }
    for (int k = 0; k <= 60; ++k) ds.push_back(lo - 0.05 + (hi - lo + 0.1) * k / 60);
    std::sort(ds.begin(), ds.end());
    return ds;
}

// Every column of b within 1e-5 of the column's largest over both hulls (at least 1) at every
// draught: the centres of buoyancy and metacentres where both volumes are at least 1 % of the
// largest, the centres of flotation where both waterplanes are (a centre of a body of which
// only the thin frame is wet has no value to agree on). Not inside a frame of b thinner than
// 1e-5, where the thickened form's own band lies.
void ExpectSameColumns(const core::Hullform& a, const core::Hullform& b, double trim, const std::string& what)
{
    using namespace framehulls;
    const double tanT = std::tan(trim * kPi / 180);
    std::vector<std::pair<double, double>> inside;  // draughts within a thin frame of b
    for (const Body& body : BodiesOf(b))
        for (const Frame& f : body) {
            const auto [k, t] = KeelAndTop(f);
            if (t - k < 1e-5) inside.push_back({k - f.y * tanT - 1e-9, t - f.y * tanT + 1e-9});
        }
    std::vector<double> ds;
    for (double d : DraughtsThrough(a, trim))
        if (std::none_of(inside.begin(), inside.end(), [&](const auto& w) { return d >= w.first && d <= w.second; }))
            ds.push_back(d);
    std::vector<Columns> ca, cb;
    double largest[kColumnCount];
    std::fill(largest, largest + kColumnCount, 1.0);
    for (double d : ds) {
        ca.push_back(Solve(a, d, trim));
        cb.push_back(Solve(b, d, trim));
        for (int k = 0; k < kColumnCount; ++k)
            largest[k] = std::max({largest[k], std::fabs(ca.back()[k]), std::fabs(cb.back()[k])});
    }
    for (std::size_t i = 0; i < ds.size(); ++i)
        for (int k = 0; k < kColumnCount; ++k) {
            const bool overV = k == LCB || k == VCB || k == TCB || k == KMT || k == KML;
            if (overV && std::min(ca[i][V], cb[i][V]) < 1e-2 * largest[V]) continue;
            if ((k == LCF || k == TCF) && std::min(ca[i][WPA], cb[i][WPA]) < 1e-2 * largest[WPA]) continue;
            EXPECT_LE(std::fabs(ca[i][k] - cb[i][k]), 1e-5 * largest[k])
                << what << ", trim " << Num(trim) << ", draught " << Num(ds[i]) << ": " << kColumnNames[k] << " "
                << Num(ca[i][k]) << " and " << Num(cb[i][k]) << " (largest " << Num(largest[k]) << ")";
        }
}

// At draught 0.7 the plate lies under water and the waterline meets the line of the tops at
// Y 26/3: the waterplane runs from the box's breadth to the plate's, 2 all along.
TEST(FlatFrameCases, APlateLaidFlatUnderWaterKeepsItsWaterplane)
{
    const struct {
        const char* what;
        Offsets plate;
    } rows[] = {
        {"flat", Plate(0)},
        {"middle lowered 1e-15", Plate(1e-15)},
        {"middle lowered 1e-12", Plate(1e-12)},
        {"2e-6 thick", fixtures::BoxOffsets(-1, 1, 0.5 - 1e-6, 0.5 + 1e-6)},
        {"a 1e-9 thin triangle", Plate(1e-9)},
    };
    for (const auto& row : rows) {
        core::Hullform hull{std::string()};
        framehulls::Fill(hull, {BoxBeside(row.plate)});
        const Columns c = framehulls::Solve(hull, 0.7, 0);
        EXPECT_NEAR(c[framehulls::WPA], 52.0 / 3, 5e-5) << row.what;
        EXPECT_NEAR(c[framehulls::KMT], 1.108, 5e-4) << row.what;
    }
}

// The flat plate beside the box against its forms, upright and heeled 90 degrees, level and
// trimmed, at every draught through both frames' keels and tops. Below a flat plate the
// waterline meets the line of the keels at a flat bottom: the plate made thick has one, a
// plate whose middle lies a hair lower is a V and has its own; above it, every form agrees.
TEST(FlatFrameCases, AFlatPlateAndItsThickenedFormsGiveTheSameColumns)
{
    const struct {
        const char* what;
        Offsets a, b;
    } rows[] = {
        {"flat against 2e-6 thick", Plate(0), fixtures::BoxOffsets(-1, 1, 0.5 - 1e-6, 0.5 + 1e-6)},
        {"flat against 2e-6 thick above it", Plate(0), fixtures::BoxOffsets(-1, 1, 0.5, 0.5 + 2e-6)},
        {"flat against its middle lowered 1e-15", Plate(0), Plate(1e-15)},
        {"middle lowered 1e-12 against a 1e-9 thin triangle", Plate(1e-12), Plate(1e-9)},
        {"a vertical plate against it 2e-7 wide", {{0, 0.2}, {0, 1}, {0, 1.8}},
         fixtures::BoxOffsets(-1e-7, 1e-7, 0.2, 1.8)},
        {"a vertical plate off the centreline against it 2e-7 wide", {{0.4, 0.2}, {0.4, 1}, {0.4, 1.8}},
         fixtures::BoxOffsets(0.4 - 1e-7, 0.4 + 1e-7, 0.2, 1.8)},
    };
    for (const auto& row : rows)
        for (double heel : {0.0, 90.0, -90.0})
            for (double trim : {0.0, 1.0, -2.0}) {
                const auto a = Heeled({BoxBeside(row.a)}, heel), b = Heeled({BoxBeside(row.b)}, heel);
                ExpectSameColumns(*a, *b, trim, std::string(row.what) + ", heel " + Num(heel));
            }
}

// Where a flat plate lies above the water or under it, it has the waterplane of every form of
// it: a plate a hair lower in the middle is the same there.
TEST(FlatFrameCases, APlateAHairLowerInTheMiddleAgreesWhereTheFlatOneIsWet)
{
    for (double lowered : {1e-15, 1e-12, 1e-9}) {
        core::Hullform flat{std::string()}, lower{std::string()};
        framehulls::Fill(flat, {BoxBeside(Plate(0))});
        framehulls::Fill(lower, {BoxBeside(Plate(lowered))});
        for (double d : {0.5, 0.5 + 1e-9, 0.5 + 1e-6, 0.6, 0.7, 1.0, 1.9, 2.0, 2.5}) {
            const Columns a = framehulls::Solve(flat, d, 0), b = framehulls::Solve(lower, d, 0);
            for (int k = 0; k < framehulls::kColumnCount; ++k)
                EXPECT_LE(std::fabs(a[k] - b[k]), 1e-5 * std::max(1.0, std::fabs(a[k])))
                    << "lowered " << Num(lowered) << ", draught " << Num(d) << ": " << kColumnNames[k] << " "
                    << Num(a[k]) << " and " << Num(b[k]);
        }
    }
}

// The Wigley hull heeled 90 degrees lays its end plates flat, each 3.5 m across: at draught 0
// its waterplane is the hull's 136.5 and two strips of 2 m that end in 3.5 m, and at every
// draught its columns are those of the hull whose end plates are rectangles 2e-6 wide.
TEST(FlatFrameCases, TheWigleyHeeledNinetyDegreesKeepsItsEndPlatesWaterplane)
{
    fixtures::TempHull plain, thick;
    ASSERT_TRUE(plain.hull.OpenHullFile(Example("wigley.hll")).Ok());
    std::vector<Body> bodies = framehulls::BodiesOf(plain.hull);
    for (Body& b : bodies)
        for (framehulls::Frame* f : {&b.front(), &b.back()}) {
            const auto [k, t] = framehulls::KeelAndTop(*f);
            f->offsets = fixtures::BoxOffsets(-1e-6, 1e-6, k, t);
        }
    framehulls::Fill(thick.hull, bodies);
    auto a = plain.hull.HeeledCopy(core::Degrees{90.0});
    auto b = thick.hull.HeeledCopy(core::Degrees{90.0});
    ASSERT_TRUE(a && b);
    const Columns at0 = framehulls::Solve(*a, 0, 0);
    EXPECT_NEAR(at0[framehulls::WPA], 140, 1e-9);
    for (double trim : {0.0, 0.5}) ExpectSameColumns(*a, *b, trim, "wigley heeled 90 degrees");
}

}  // namespace
