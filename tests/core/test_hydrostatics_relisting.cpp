// The hydrostatics of the body the frames describe, however their offsets are listed: a frame
// counts as its outline alone, and the curves enclose the volume at its centre.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "HullFixtures.h"
#include "BodyHull.h"
#include "core/Degrees.h"
#include "core/Hullform.h"
#include "core/HydroData.h"
#include "core/ImmersedSection.h"
#include "support/ExactBody.h"
#include "support/ModelAccess.h"

namespace {

using exactbody::Body;
using exactbody::Outline;

struct Columns {
    double c[11];
};
const char* const kNames[11] = {"V", "LCB", "VCB", "TCB", "WPA", "LCF", "TCF", "I_T", "I_L", "KMT", "KML"};

Columns Of(const core::HydroData& r)
{
    return {{r.volume, r.LCB, r.VCB, r.TCB, r.WPA, r.LCF, r.TCF, r.I_T, r.I_L, r.KMT, r.KML}};
}

// Each column within tolerance of its size, or of the size given (the body's) where that is
// larger. Below a sliver of volume the centres of buoyancy and the metacentres (moments and
// an inertia over that volume) are left out.
void ExpectColumns(const Columns& got, const Columns& want, double tolerance, double size, const std::string& what)
{
    const bool sliver = want.c[0] < 1e-9 * size * size * size;
    for (int k = 0; k < 11; ++k) {
        if (sliver && (k == 1 || k == 2 || k == 3 || k > 8)) continue;
        EXPECT_NEAR(got.c[k], want.c[k], tolerance * std::max(std::fabs(want.c[k]), size)) << what << ", " << kNames[k];
    }
}

core::HydroData Solve(const core::Hullform& hull, double draught, double trim = 0)
{
    core::HydroData r;
    EXPECT_TRUE(hull.GetHydroStatics(draught, trim, r));
    return r;
}

// One appendage of the frames given, each as its offsets.
void Fill(core::Hullform& hull, const std::vector<core::Section>& frames)
{
    core::Appendage a;
    modeltest::SetFrames(a, frames);
    modeltest::Appendages(hull).push_back(a);
}

core::Section Mirrored(double y, const fixtures::Offsets& half)
{
    core::Section s = fixtures::MakeFrame(y, half);
    EXPECT_TRUE(s.MirrorHalf());
    return s;
}

// The box of 2 x 2 from Y 0 to 10 at draught 1, its second frame listed in many ways: every
// column as the box's.
TEST(HydrostaticsRelisting, BoxFrameListedAnyWay)
{
    const double kmt = 5.0 / 6, kml = 53.0 / 6;
    const Columns want = {{20, 5, 0.5, 0, 20, 5, 0, 20.0 / 3, 500.0 / 3, kmt, kml}};
    struct Row {
        const char* what;
        std::vector<core::Section> frames;
    };
    const fixtures::Offsets box = fixtures::BoxOffsets(-1, 1, 0, 2);
    const Row rows[] = {
        {"as drawn", {fixtures::MakeFrame(0, box), fixtures::MakeFrame(10, box)}},
        {"clockwise", {fixtures::MakeFrame(0, box), fixtures::MakeFrame(10, {{-1, 0}, {-1, 2}, {1, 2}, {1, 0}})}},
        {"from another corner", {fixtures::MakeFrame(0, box), fixtures::MakeFrame(10, {{1, 2}, {-1, 2}, {-1, 0}, {1, 0}})}},
        {"8 offsets from the deck",
         {fixtures::MakeFrame(0, box),
          fixtures::MakeFrame(10, {{1, 2}, {0, 2}, {-1, 2}, {-1, 1}, {-1, 0}, {0, 0}, {1, 0}, {1, 1}})}},
        {"5 offsets at another spacing",
         {fixtures::MakeFrame(0, box), fixtures::MakeFrame(10, {{-1, 0}, {0.3, 0}, {1, 0}, {1, 2}, {-1, 2}})}},
        {"mirrored halves drawn either way",
         {Mirrored(0, {{0, 0}, {1, 0}, {1, 2}, {0, 2}}), Mirrored(10, {{0, 2}, {1, 2}, {1, 0}, {0, 0}})}},
    };
    for (const Row& row : rows) {
        fixtures::TempHull temp;
        Fill(temp.hull, row.frames);
        ExpectColumns(Of(Solve(temp.hull, 1)), want, 1e-9, 1, row.what);
    }
}

// Frames 1 m and 3 m wide: the waterplane's breadth runs straight between them; its
// transverse inertia is the mean of the frames' (1/12 and 27/12 a metre) over the length.
TEST(HydrostaticsRelisting, WaterplaneOfAStraightStrip)
{
    fixtures::TempHull temp;
    Fill(temp.hull, {fixtures::MakeFrame(0, fixtures::BoxOffsets(-0.5, 0.5, 0, 2)),
                     fixtures::MakeFrame(10, fixtures::BoxOffsets(-1.5, 1.5, 0, 2))});
    const core::HydroData r = Solve(temp.hull, 1);
    EXPECT_NEAR(r.volume, 20, 1e-9);
    EXPECT_NEAR(r.LCB, 35.0 / 6, 1e-9);
    EXPECT_NEAR(r.WPA, 20, 1e-9);
    EXPECT_NEAR(r.LCF, 35.0 / 6, 1e-9);
    EXPECT_NEAR(r.I_T, 35.0 / 3, 1e-9);
    EXPECT_NEAR(r.KMT, 35.0 / 3 / 20 + 0.5, 1e-9);
    // About Y = 0: integral of (1 + y / 5) y^2 = 1000 / 3 + 500; less LCF^2 x WPA.
    EXPECT_NEAR(r.I_L, 1000.0 / 3 + 500 - 35.0 / 6 * 35.0 / 6 * 20, 1e-7);
}

// The example barge with Frame 5 listed from (5, 0): its volumes as the barge's.
TEST(HydrostaticsRelisting, BoxBargeWithARelistedFrame)
{
    fixtures::TempHull plain, relisted;
    const std::string path = std::string(KORVELO_SOURCE_DIR) + "/examples/box-barge.hll";
    ASSERT_TRUE(plain.hull.OpenHullFile(path));
    ASSERT_TRUE(relisted.hull.OpenHullFile(path));
    core::SectionShape& frame = relisted.hull.EditAppendage(core::AppendageIndex{0}).EditFrame(core::FrameIndex{5});
    ASSERT_EQ(frame.GetOffsetCount(), 4u);
    frame.ClearOffsets();
    for (const auto& [x, z] : fixtures::Offsets{{5, 0}, {5, 4}, {-5, 4}, {-5, 0}}) frame.AddOffset(x, z);
    EXPECT_NEAR(Solve(relisted.hull, 1).volume, 300, 1e-9);
    EXPECT_NEAR(Solve(relisted.hull, 2).volume, 600, 1e-9);
    for (double d : {0.5, 1.0, 2.0, 3.5})
        ExpectColumns(Of(Solve(relisted.hull, d)), Of(Solve(plain.hull, d)), 1e-12, 1, "draught " + std::to_string(d));
}

// Plates (frames of two points, or of points along one line) between plates enclose nothing
// at any waterline, listed up the plate or down it: no volume and no waterplane (not even
// round-off), so that a hull of such a body and a box gives the box's figures, centres
// included, the box wholly under water too.
std::pair<double, double> Along(std::pair<double, double> p, std::pair<double, double> q, double f)
{
    return {p.first + f * (q.first - p.first), p.second + f * (q.second - p.second)};
}

TEST(HydrostaticsRelisting, PlatesEncloseNothingAtAnyWaterline)
{
    struct Row {
        const char* what;
        fixtures::Offsets first, second;
    };
    const Row rows[] = {
        {"slanted plates", {{-0.0917927, -0.170051}, {0.124239, 1.9427}}, {{-0.188487, 0.831349}, {0.205272, 2.34735}}},
        {"listed down and up", {{0.124239, 1.9427}, {-0.0917927, -0.170051}}, {{-0.188487, 0.831349}, {0.205272, 2.34735}}},
        {"points along the plates",
         {{-0.0917927, -0.170051}, Along({-0.0917927, -0.170051}, {0.124239, 1.9427}, 0.2), {0.124239, 1.9427},
          Along({0.124239, 1.9427}, {-0.0917927, -0.170051}, 0.4)},
         {{-0.188487, 0.831349}, {0.205272, 2.34735}, Along({0.205272, 2.34735}, {-0.188487, 0.831349}, 0.66)}},
        {"upright plates", {{0.3, 0}, {0.3, 2}}, {{0.7, 3}, {0.7, 0.5}}},
    };
    fixtures::TempHull boxOnly;
    Fill(boxOnly.hull, {fixtures::MakeFrame(20, fixtures::BoxOffsets(-1, 1, -0.5, 2)),
                        fixtures::MakeFrame(24, fixtures::BoxOffsets(-1, 1, -0.5, 2))});
    for (const Row& row : rows) {
        fixtures::TempHull plates, both;
        for (core::Hullform* hull : {&plates.hull, &both.hull})
            Fill(*hull, {fixtures::MakeFrame(0.5, row.first), fixtures::MakeFrame(3.3, row.second)});
        Fill(both.hull, {fixtures::MakeFrame(20, fixtures::BoxOffsets(-1, 1, -0.5, 2)),
                         fixtures::MakeFrame(24, fixtures::BoxOffsets(-1, 1, -0.5, 2))});
        for (double draught : {-0.061479, 0.3, 1.1, 1.9427})
            for (double trim : {-1.583409, 0.0, 0.7}) {
                const std::string what = std::string(row.what) + " draught " + std::to_string(draught) + " trim " +
                                         std::to_string(trim);
                const core::HydroData r = Solve(plates.hull, draught, trim);
                EXPECT_EQ(r.volume, 0) << what;
                EXPECT_EQ(r.WPA, 0) << what;
                ExpectColumns(Of(Solve(both.hull, draught, trim)), Of(Solve(boxOnly.hull, draught, trim)), 1e-12, 1,
                              what);
            }
    }
}

// An hourglass frame, crossing itself at (0, 1): a lower lobe of area 1 running anticlockwise
// and an upper one of 4 running clockwise. Its cut counts each point under water by how often
// the outline winds round it, its waterline likewise, the way round its immersed part runs;
// its prism gives the same figures however its second frame is listed.
TEST(HydrostaticsRelisting, HourglassIsCutByItsWindingWhicheverWayListed)
{
    const fixtures::Offsets hourglass = {{-1, 0}, {1, 0}, {-2, 3}, {2, 3}};
    struct Row {
        double w, area, breadth;  // the frame's cut
    };
    const Row rows[] = {{0.5, 0.75, 1}, {1.5, 0.75, -1}, {2.5, 1.25, 3}, {3.5, 3, 0}};
    fixtures::Offsets reversed = hourglass, rotated = hourglass;
    std::reverse(reversed.begin(), reversed.end());
    std::rotate(rotated.begin(), rotated.begin() + 2, rotated.end());
    for (const Row& row : rows) {
        const std::string what = "draught " + std::to_string(row.w);
        core::ImmersedSection cut;
        fixtures::MakeFrame(0, hourglass).CutAtWaterline(row.w, cut);
        EXPECT_NEAR(cut.area, row.area, 1e-12) << what;
        EXPECT_NEAR(cut.waterlineBreadth, row.breadth, 1e-12) << what;
        fixtures::TempHull prism;
        Fill(prism.hull, {fixtures::MakeFrame(0, hourglass), fixtures::MakeFrame(10, hourglass)});
        const core::HydroData want = Solve(prism.hull, row.w);
        EXPECT_NEAR(want.volume, 10 * row.area, 1e-9) << what;
        const fixtures::Offsets* const listings[] = {&reversed, &rotated};
        for (const fixtures::Offsets* other : listings) {
            fixtures::TempHull temp;
            Fill(temp.hull, {fixtures::MakeFrame(0, hourglass), fixtures::MakeFrame(10, *other)});
            ExpectColumns(Of(Solve(temp.hull, row.w)), Of(want), 1e-12, 10, what);
        }
    }
}

using fixtures::CurveMoment;

// Keels of three frames, deepest at the middle one: the area curve passes through each frame's
// area and encloses the volume with its centre at the LCB, wholly under water or not.
TEST(HydrostaticsRelisting, CurveOfAThreeFrameKeelEnclosesItsVolume)
{
    auto vee = [](double y, double apex) { return fixtures::MakeFrame(y, {{0, apex}, {1, 1}, {-1, 1}}); };
    struct Row {
        const char* what;
        std::vector<core::Section> frames;
        double draught;
    };
    const Row rows[] = {
        {"under water", {vee(0, 0.5), vee(5, 0), vee(10, 0.5)}, 2},
        {"waterline between the keels", {vee(0, 0.5), vee(5, 0), vee(10, 0.5)}, 0.25},
        {"uneven spacing, trimmed", {vee(0, 0.8), vee(3, 0), vee(10, 0.3)}, 0.6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fixtures::TempHull temp;
        Fill(temp.hull, row.frames);
        core::HydroData r;
        ASSERT_TRUE(temp.hull.GetHydroStatics(row.draught, 0, r, true));
        const core::LongitudinalCurve& curve = r.areaCurves.finalCurve;
        std::string message;
        EXPECT_NEAR(curve.GetTotalArea(), r.volume, 1e-9 * r.volume);
        EXPECT_NEAR(CurveMoment(curve) / r.volume, r.LCB, 1e-9 * 10);
        if (row.draught == 2) {
            EXPECT_NEAR(r.volume, 7.5, 1e-9);
            EXPECT_NEAR(curve.GetArea(5, message), 1, 1e-9);
        }
    }
}

// Random bodies: a few frames each, of 1 to 60 offsets, with chines, knuckles, dipping keels,
// points and plates; outlines star-shaped about a centre so that they do not cross themselves.
struct Random {
    std::mt19937 rng;
    explicit Random(unsigned seed) : rng(seed) {}
    double U(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
    int I(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }

    Outline Frame(double yFraction)
    {
        const int kind = I(0, 19);
        const double keel = U(-0.5, 0.5) + 0.5 * std::sin(3 * yFraction), top = keel + U(1, 3);
        if (kind == 0) return {{U(-0.5, 0.5), U(keel, top)}};                             // a point
        if (kind == 1) return {{U(-1, 0), keel}, {U(0, 1), U(keel, top)}};                // a plate
        const int n = kind < 6 ? I(3, 8) : I(9, 60);
        const double cx = U(-0.3, 0.3), cz = (keel + top) / 2, half = U(0.5, 2), h = (top - keel) / 2;
        std::vector<double> angles;
        for (int k = 0; k < n; ++k) angles.push_back(U(0, 2 * 3.141592653589793));
        std::sort(angles.begin(), angles.end());
        // No gap of half a turn or more between neighbouring angles, or the outline's
        // closing edge could pass the centre on the far side and cross another edge.
        for (bool gap = true; gap;) {
            gap = false;
            for (std::size_t k = 0; k < angles.size(); ++k) {
                const double next = k + 1 < angles.size() ? angles[k + 1] : angles[0] + 2 * 3.141592653589793;
                if (next - angles[k] >= 0.9 * 3.141592653589793) {
                    const double mid = std::fmod((angles[k] + next) / 2, 2 * 3.141592653589793);
                    angles.insert(std::upper_bound(angles.begin(), angles.end(), mid), mid);
                    gap = true;
                    break;
                }
            }
        }
        Outline o;
        for (double a : angles) {
            const double r = U(0.5, 1);
            o.push_back({cx + half * r * std::cos(a), cz + h * r * std::sin(a)});
        }
        return o;
    }
    // A symmetric frame as the half from keel to deck (X >= 0).
    Outline Half(double keel)
    {
        const int n = I(2, 12);
        Outline o = {{0, keel}};
        double z = keel;
        for (int k = 1; k < n; ++k) {
            z += U(0.1, 0.5);
            o.push_back({U(0.3, 2), z});
        }
        o.push_back({0, z + U(0, 0.5)});
        return o;
    }
    std::vector<Body> Bodies(bool allSymmetric = false)
    {
        std::vector<Body> bodies(static_cast<std::size_t>(I(1, 2)));
        for (Body& b : bodies) {
            const int frames = I(2, 6);
            const bool symmetric = allSymmetric || I(0, 2) == 0;
            double y = U(-5, 5);
            for (int k = 0; k < frames; ++k) {
                if (symmetric) {
                    const Outline half = Half(U(-0.5, 0.5));
                    Outline whole = half;
                    for (std::size_t i = half.size() - 1; i-- > 1;) whole.push_back({-half[i].x, half[i].z});
                    whole.push_back({-half[0].x, half[0].z});
                    b.push_back({y, whole});
                } else {
                    b.push_back({y, Frame(static_cast<double>(k) / frames)});
                }
                y += U(0.5, 4);
            }
        }
        return bodies;
    }
};

// A frame's outline listed another way: start, direction, points on its edges.
Outline Relisted(Random& rnd, const Outline& o, bool addPoints)
{
    Outline out = o;
    if (rnd.I(0, 1)) std::reverse(out.begin(), out.end());
    std::rotate(out.begin(), out.begin() + rnd.I(0, static_cast<int>(out.size()) - 1), out.end());
    if (addPoints && out.size() > 1) {
        Outline more;
        for (std::size_t k = 0; k < out.size(); ++k) {
            more.push_back(out[k]);
            const exactbody::Point& p = out[k];
            const exactbody::Point& q = out[(k + 1) % out.size()];
            std::vector<double> along;
            for (int extra = rnd.I(0, 2); extra > 0; --extra) along.push_back(rnd.U(0.05, 0.95));
            std::sort(along.begin(), along.end());
            for (double f : along) more.push_back({p.x + f * (q.x - p.x), p.z + f * (q.z - p.z)});
        }
        out = more;
    }
    return out;
}

double SizeOf(const std::vector<Body>& bodies)
{
    double s = 1;
    for (const Body& b : bodies)
        for (const auto& f : b)
            for (const auto& p : f.outline) s = std::max({s, std::fabs(p.x), std::fabs(p.z), std::fabs(f.y)});
    return s;
}

int Count(const char* variable, int sample, int longRun)
{
    return std::getenv(variable) ? longRun : sample;
}

// The hulls a run takes: the first count and those of fixed beyond them, or longRun in a long
// run; KORVELO_RELISTING_HULL=n takes hull n alone.
std::vector<int> Hulls(int count, int longRun, const std::vector<int>& fixed = {})
{
    if (const char* one = std::getenv("KORVELO_RELISTING_HULL")) return {std::atoi(one)};
    std::vector<int> hulls;
    const int n = Count("KORVELO_LONG_RELISTING", count, longRun);
    for (int h = 0; h < n; ++h) hulls.push_back(h);
    for (int h : fixed)
        if (h >= n) hulls.push_back(h);
    return hulls;
}

// Every frame relisted at random: every column and the area curve's total and centre as the
// hull's as drawn; 1e-12 where only the start or direction changed, 1e-6 with points added
// on the edges or halves mirrored. KORVELO_LONG_RELISTING=1 runs 10,000 hulls.
TEST(HydrostaticsRelisting, RelistedHullsGiveTheSameFigures)
{
    for (int h : Hulls(30, 10000)) {
        Random rnd(static_cast<unsigned>(1000 + h));
        const std::vector<Body> bodies = rnd.Bodies();
        const bool addPoints = h % 2 == 1;
        std::vector<Body> relisted = bodies;
        for (Body& b : relisted)
            for (auto& f : b) f.outline = Relisted(rnd, f.outline, addPoints);
        fixtures::TempHull t0, t1;
        bodyhull::Fill(t0.hull, bodies);
        bodyhull::Fill(t1.hull, relisted);
        // Halves mirrored either way, in a body of its own on both sides.
        const double keel = rnd.U(-0.5, 0.5);
        Random same(static_cast<unsigned>(5000 + h));
        const Outline half0 = same.Half(keel), half1 = same.Half(keel + 0.2);
        auto halfFrame = [](double y, const Outline& half, bool reversed) {
            fixtures::Offsets o;
            for (const auto& p : half) o.emplace_back(p.x, p.z);
            if (reversed) std::reverse(o.begin(), o.end());
            return Mirrored(y, o);
        };
        Fill(t0.hull, {halfFrame(20, half0, false), halfFrame(24, half1, false)});
        Fill(t1.hull, {halfFrame(20, half0, rnd.I(0, 1) == 1), halfFrame(24, half1, rnd.I(0, 1) == 1)});
        const double size = SizeOf(bodies), tolerance = addPoints ? 1e-6 : 1e-12;
        for (int c = 0; c < 3; ++c) {
            const double draught = rnd.U(-0.5, 3), trim = rnd.U(-2, 2), heel = c == 2 ? rnd.U(0, 90) : 0;
            const std::string what = "hull " + std::to_string(h) + " draught " + std::to_string(draught) + " trim " +
                                     std::to_string(trim) + " heel " + std::to_string(heel);
            const auto a = t0.hull.HeeledCopy(core::Degrees{heel});
            const auto b = t1.hull.HeeledCopy(core::Degrees{heel});
            core::HydroData ra, rb;
            ASSERT_TRUE(a->GetHydroStatics(draught, trim, ra));
            ASSERT_TRUE(b->GetHydroStatics(draught, trim, rb));
            ExpectColumns(Of(rb), Of(ra), tolerance, size, what);
            if (getenv("DBG148") && HasFailure()) {
                for (std::size_t q = 0; q < a->Appendages().size(); ++q) {
                    core::HydroData pa, pb;
                    a->Appendages()[q].GetHydroStatics(draught, trim, pa);
                    b->Appendages()[q].GetHydroStatics(draught, trim, pb);
                    std::printf("body %zu: V %.9g %.9g VCB %.9g %.9g WPA %.9g %.9g\n", q, pa.volume, pb.volume, pa.VCB, pb.VCB, pa.WPA, pb.WPA);
                    const auto& fa = a->Appendages()[q].Frames();
                    const auto& fb = b->Appendages()[q].Frames();
                    for (std::size_t j = 0; j < fa.size(); ++j) {
                        const double w = draught + fa[j].GetY() * std::tan(trim * 3.141592653589793 / 180);
                        core::ImmersedSection ca, cb;
                        fa[j].CutAtWaterline(w, ca);
                        fb[j].CutAtWaterline(w, cb);
                        std::printf("  frame %zu y %g K %.17g %.17g T %.17g %.17g w %g: A %.9g %.9g B %.9g %.9g n %zu %zu\n", j, fa[j].GetY(), fa[j].GetMinZ(), fb[j].GetMinZ(), fa[j].GetMaxZ(), fb[j].GetMaxZ(), w, ca.area, cb.area, ca.waterlineBreadth, cb.waterlineBreadth, fa[j].Xs().size(), fb[j].Xs().size());
                    }
                }
            }
            std::string m;
            EXPECT_NEAR(rb.areaCurves.finalCurve.GetTotalArea(), ra.areaCurves.finalCurve.GetTotalArea(),
                        tolerance * std::max(1.0, ra.volume))
                << what;
            if (ra.volume > 1e-3) {
                EXPECT_NEAR(CurveMoment(rb.areaCurves.finalCurve) / rb.volume,
                            CurveMoment(ra.areaCurves.finalCurve) / ra.volume, tolerance * size)
                    << what;
            }
        }
        if (HasFailure()) break;
    }
}

// dV/dT against WPA at three random draughts where every frame pierces the waterline (above
// the highest keel, below the lowest deck): the difference quotient over 1e-5 m within 1e-4
// of the waterplane over the step (by Simpson's rule). Gives how many draughts were checked.
int ExpectVolumeGrowsByTheWaterplane(const std::vector<Body>& bodies, Random& rnd, int h)
{
    fixtures::TempHull temp;
    bodyhull::Fill(temp.hull, bodies);
    double deck = 1e300, keel = 1e300;
    for (const Body& b : bodies)
        for (const auto& f : b) {
            double top = -1e300, bottom = 1e300;
            for (const auto& p : f.outline) {
                top = std::max(top, p.z);
                bottom = std::min(bottom, p.z);
            }
            deck = std::min(deck, top);
            keel = keel == 1e300 ? bottom : std::max(keel, bottom);
        }
    if (!(deck > keel + 0.1)) return 0;
    int checked = 0;
    for (int c = 0; c < 3; ++c) {
        const double draught = rnd.U(keel + 0.05, deck - 0.05);
        const core::HydroData r = Solve(temp.hull, draught), up = Solve(temp.hull, draught + 1e-5);
        if (r.WPA < 1e-3) continue;
        const double wpa = (r.WPA + 4 * Solve(temp.hull, draught + 0.5e-5).WPA + up.WPA) / 6;
        EXPECT_NEAR((up.volume - r.volume) / 1e-5, wpa, 1e-4 * wpa) << "hull " << h << " draught " << draught;
        ++checked;
    }
    return checked;
}

// Bodies of symmetric frames.
TEST(HydrostaticsRelisting, VolumeGrowsByTheWaterplane)
{
    const int count = Count("KORVELO_LONG_RELISTING", 30, 10000);
    for (int h = 0; h < count; ++h) {
        Random rnd(static_cast<unsigned>(300 + h));
        const std::vector<Body> bodies = rnd.Bodies(true);
        ExpectVolumeGrowsByTheWaterplane(bodies, rnd, h);
        if (HasFailure()) break;
    }
}

// Bodies of any frames, symmetric or not, their straight body crossing itself or not.
TEST(HydrostaticsRelisting, VolumeOfAnyFramesGrowsByTheWaterplane)
{
    int checked = 0;
    for (int h : Hulls(60, 10000)) {
        Random rnd(static_cast<unsigned>(9000 + h));
        const std::vector<Body> bodies = rnd.Bodies(false);
        checked += ExpectVolumeGrowsByTheWaterplane(bodies, rnd, h);
        if (HasFailure()) break;
    }
    EXPECT_GT(checked, 0);
    if (std::getenv("KORVELO_LONG_RELISTING")) std::printf("dV/dT of any frames: %d draughts checked\n", checked);
}

// A ship of 30 frames of 27 and 42 offsets, 60 m x 10 m x 6 m deep, every third listed from
// its waterline point on the starboard side, some of the rest from the keel the other way.
Body Ship()
{
    const double L = 60, B = 10, T = 6;
    Body ship;
    for (int i = 0; i < 30; ++i) {
        const double y = L * i / 29, eta = 2 * y / L - 1, scale = std::max(0.0, 1 - std::pow(std::fabs(eta), 3));
        const int n = i % 2 ? 27 : 42, side = (n + 1) / 2;
        Outline o;
        for (int k = 0; k < side; ++k) {
            const double u = static_cast<double>(k) / (side - 1), z = T * u;
            o.push_back({B / 2 * scale * std::sqrt(u * (2 - u)) + 0.05, z});
        }
        for (int k = side - 1; o.size() < static_cast<std::size_t>(n); --k) {
            const double u = static_cast<double>(k) / (side - 1);
            o.push_back({-(B / 2 * scale * std::sqrt(u * (2 - u)) + 0.05), T * u});
        }
        if (i % 3 == 0) std::rotate(o.begin(), o.begin() + side / 2, o.end());
        if (i % 4 == 1) std::reverse(o.begin(), o.end());
        ship.push_back({y, o});
    }
    return ship;
}

// The trapezoid rule over the frames' own areas at a draught, and how many frames are wet.
double ShipTrapezoid(const Body& ship, double draught, int& wet)
{
    double trapezoid = 0;
    wet = 0;
    for (std::size_t i = 0; i + 1 < ship.size(); ++i) {
        const double a = exactbody::CutBelow(ship[i].outline, draught).area;
        const double b = exactbody::CutBelow(ship[i + 1].outline, draught).area;
        trapezoid += (a + b) / 2 * (ship[i + 1].y - ship[i].y);
    }
    for (const auto& f : ship) wet += exactbody::CutBelow(f.outline, draught).area > 0;
    return trapezoid;
}

// The ship's volume within 0.5 % of the trapezoid over the frames' own areas wherever ten
// frames or more are wet, and dV/dT its waterplane within 1e-4.
TEST(HydrostaticsRelisting, ShipOfUnlikeFramesMeetsTheTrapezoid)
{
    const Body ship = Ship();
    fixtures::TempHull temp;
    bodyhull::Fill(temp.hull, {ship});
    for (int step = 1; step < 20; ++step) {
        const double d = 0.3 * step;  // up to 0.3 m below the deck
        int wet = 0;
        const double trapezoid = ShipTrapezoid(ship, d, wet);
        if (wet < 10) continue;
        const core::HydroData r = Solve(temp.hull, d), up = Solve(temp.hull, d + 1e-5);
        EXPECT_NEAR(r.volume, trapezoid, 5e-3 * trapezoid) << "draught " << d;
        const double wpa = (r.WPA + 4 * Solve(temp.hull, d + 0.5e-5).WPA + up.WPA) / 6;
        EXPECT_NEAR((up.volume - r.volume) / 1e-5, wpa, 1e-4 * wpa) << "draught " << d;
    }
}

// The figures of the closing note, printed with KORVELO_PRINT_FIGURES=1: the box barge with
// each frame relisted every way (its volumes held to 300 and 600), the Wigley hull of 32
// strips against its closed forms, the ship's V, LCB and KMT against the trapezoid, and the
// parts and halvings per strip of the ship's table and cross curves.
TEST(HydrostaticsRelisting, ClosingFigures)
{
    const bool print = std::getenv("KORVELO_PRINT_FIGURES") != nullptr;
    // The barge: every frame, from each corner, either way round.
    const std::string path = std::string(KORVELO_SOURCE_DIR) + "/examples/box-barge.hll";
    double least[2] = {1e300, 1e300}, most[2] = {-1e300, -1e300}, kmtLeast = 1e300, kmtMost = -1e300;
    fixtures::TempHull barge;
    ASSERT_TRUE(barge.hull.OpenHullFile(path));
    const std::size_t frames = barge.hull.At(core::AppendageIndex{0}).Frames().size();
    for (std::size_t f = 0; f < frames; ++f)
        for (int start = 0; start < 4; ++start)
            for (bool reversed : {false, true}) {
                fixtures::TempHull t;
                ASSERT_TRUE(t.hull.OpenHullFile(path));
                core::SectionShape& frame =
                    t.hull.EditAppendage(core::AppendageIndex{0}).EditFrame(core::FrameIndex{static_cast<unsigned>(f)});
                ASSERT_EQ(frame.GetOffsetCount(), 4u);
                fixtures::Offsets o;
                for (std::size_t k = 0; k < 4; ++k) o.emplace_back(frame.Xs()[k], frame.Zs()[k]);
                std::rotate(o.begin(), o.begin() + start, o.end());
                if (reversed) std::reverse(o.begin(), o.end());
                frame.ClearOffsets();
                for (const auto& [x, z] : o) frame.AddOffset(x, z);
                for (int d = 1; d <= 2; ++d) {
                    const core::HydroData r = Solve(t.hull, d);
                    EXPECT_NEAR(r.volume, 300.0 * d, 1e-9) << "frame " << f << " start " << start;
                    least[d - 1] = std::min(least[d - 1], r.volume);
                    most[d - 1] = std::max(most[d - 1], r.volume);
                    if (d == 1) {
                        kmtLeast = std::min(kmtLeast, r.KMT);
                        kmtMost = std::max(kmtMost, r.KMT);
                    }
                }
            }
    if (print)
        std::printf("box barge, each of %zu frames from each corner either way: V(1 m) %.9f..%.9f, V(2 m) "
                    "%.9f..%.9f, KMT(1 m) %.6f..%.6f\n",
                    frames, least[0], most[0], least[1], most[1], kmtLeast, kmtMost);

    // Wigley: half-breadth (B/2)(1 - (2Y/L)^2)(1 - ((T - Z)/T)^2), 32 strips, 2001 offsets.
    {
        const double L = 20, B = 2, T = 1.25, d = 0.75;
        Body w;
        for (int i = 0; i <= 32; ++i) {
            const double y = -L / 2 + L * i / 32, eta = 2 * y / L;
            Outline o;
            for (int k = 0; k <= 1000; ++k) {
                const double z = T * k / 1000, u = z / T;
                o.push_back({B / 2 * (1 - eta * eta) * (2 * u - u * u), z});
            }
            for (int k = 1000; k > 0; --k) {
                const double z = T * k / 1000, u = z / T;
                o.push_back({-B / 2 * (1 - eta * eta) * (2 * u - u * u), z});
            }
            w.push_back({y, o});
        }
        fixtures::TempHull t;
        bodyhull::Fill(t.hull, {w});
        const core::HydroData r = Solve(t.hull, d);
        EXPECT_NEAR(r.KMT, 0.860695, 2e-3);
        EXPECT_NEAR(r.KML, 47.15104, 0.2);
        if (print)
            std::printf("Wigley, 32 strips: V %.6f (9.6), VCB %.6f (0.484375), WPA %.6f (22.4), KMT %.6f (0.860695, "
                        "%+.3f %%), KML %.5f (47.15104, %+.3f %%)\n",
                        r.volume, r.VCB, r.WPA, r.KMT, 100 * (r.KMT / 0.860695 - 1), r.KML,
                        100 * (r.KML / 47.15104 - 1));
    }

    // The ship against the trapezoid over its frames.
    const Body ship = Ship();
    fixtures::TempHull t;
    bodyhull::Fill(t.hull, {ship});
    double worstV = 0, worstLCB = 0, worstKMT = 0;
    for (int step = 1; step < 20; ++step) {
        const double d = 0.3 * step;  // up to 0.3 m below the deck
        int wet = 0;
        ShipTrapezoid(ship, d, wet);
        if (wet < 10) continue;
        const core::HydroData r = Solve(t.hull, d);
        const exactbody::Figures tr = exactbody::TrapezoidRule({ship}, d, 0);
        worstV = std::max(worstV, std::fabs(r.volume / tr.volume - 1));
        worstLCB = std::max(worstLCB, std::fabs(r.LCB - tr.LCB));
        worstKMT = std::max(worstKMT, std::fabs(r.KMT - tr.KMT));
        if (print)
            std::printf("ship d %.1f: V %.3f (trapezoid %.3f, %+.5f %%), LCB %.4f (%.4f), KMT %.4f (%.4f)\n", d,
                        r.volume, tr.volume, 100 * (r.volume / tr.volume - 1), r.LCB, tr.LCB, r.KMT, tr.KMT);
    }
    EXPECT_LT(worstV, 5e-3);
    if (print)
        std::printf("ship, >= 10 frames wet: worst V %.5f %%, LCB %.4f m, KMT %.4f m from the trapezoid\n",
                    100 * worstV, worstLCB, worstKMT);

}

// A frame changed after a calculation: the next gives what a fresh hull gives.
TEST(HydrostaticsRelisting, ChangedFrameGivesTheFreshFigures)
{
    fixtures::TempHull temp, fresh;
    Fill(temp.hull, {fixtures::MakeFrame(0, fixtures::BoxOffsets(-1, 1, 0, 2)),
                     fixtures::MakeFrame(10, fixtures::BoxOffsets(-1, 1, 0, 2))});
    EXPECT_NEAR(Solve(temp.hull, 1).volume, 20, 1e-12);
    core::SectionShape& f = temp.hull.EditAppendage(core::AppendageIndex{0}).EditFrame(core::FrameIndex{1});
    ASSERT_TRUE(f.SetX(core::OffsetIndex{1}, 3));
    ASSERT_TRUE(f.SetX(core::OffsetIndex{2}, 3));
    Fill(fresh.hull, {fixtures::MakeFrame(0, fixtures::BoxOffsets(-1, 1, 0, 2)),
                      fixtures::MakeFrame(10, fixtures::BoxOffsets(-1, 3, 0, 2))});
    for (double d : {0.5, 1.0, 1.5})
        ExpectColumns(Of(Solve(temp.hull, d)), Of(Solve(fresh.hull, d)), 1e-12, 1, "draught " + std::to_string(d));
}

// Every way a frame's offsets change, and frames trading places or taking another's
// offsets: a body calculated before the change gives what the same body changed alike and
// calculated only after gives.
TEST(HydrostaticsRelisting, EveryChangeOfAFrameGivesTheFreshFigures)
{
    using core::OffsetIndex;
    struct Case {
        const char* what;
        std::function<void(core::Appendage&)> change;
    } cases[] = {
        {"SetX", [](core::Appendage& a) { ASSERT_TRUE(a.EditFrame(core::FrameIndex{1}).SetX(OffsetIndex{1}, 3)); }},
        {"SetZ", [](core::Appendage& a) { ASSERT_TRUE(a.EditFrame(core::FrameIndex{1}).SetZ(OffsetIndex{0}, 0.5)); }},
        {"AddOffset", [](core::Appendage& a) { ASSERT_TRUE(a.EditFrame(core::FrameIndex{1}).AddOffset(-2, 1)); }},
        {"InsertOffset",
         [](core::Appendage& a) { ASSERT_TRUE(a.EditFrame(core::FrameIndex{1}).InsertOffset(OffsetIndex{1}, 0, -1)); }},
        {"DeleteOffset",
         [](core::Appendage& a) { ASSERT_TRUE(a.EditFrame(core::FrameIndex{1}).DeleteOffset(OffsetIndex{1})); }},
        {"ClearOffsets", [](core::Appendage& a) { ASSERT_TRUE(a.EditFrame(core::FrameIndex{1}).ClearOffsets()); }},
        {"Move", [](core::Appendage& a) { ASSERT_TRUE(a.EditFrame(core::FrameIndex{1}).Move(0.5, -0.25)); }},
        {"Scale", [](core::Appendage& a) { ASSERT_TRUE(a.EditFrame(core::FrameIndex{1}).Scale(2, 1.5)); }},
        {"Rotate", [](core::Appendage& a) { ASSERT_TRUE(a.EditFrame(core::FrameIndex{1}).Rotate(core::Degrees{20})); }},
        {"frames trade places",
         [](core::Appendage& a) {
             std::swap(core::ModelTestAccess::Frame(a, 1), core::ModelTestAccess::Frame(a, 2));
             (void)core::ModelTestAccess::Frame(a, 1).SetY(5);
             (void)core::ModelTestAccess::Frame(a, 2).SetY(10);
         }},
        {"a frame takes another's offsets",
         [](core::Appendage& a) {
             core::ModelTestAccess::Frame(a, 1) = core::ModelTestAccess::Frame(a, 2);
             (void)core::ModelTestAccess::Frame(a, 1).SetY(5);
         }},
    };
    const std::vector<core::Section> frames = {fixtures::MakeFrame(0, fixtures::BoxOffsets(-1, 1, 0, 2)),
                                               fixtures::MakeFrame(5, fixtures::BoxOffsets(-1, 1, 0, 2)),
                                               fixtures::MakeFrame(10, fixtures::BoxOffsets(-2, 2, 0, 3))};
    for (const Case& c : cases) {
        fixtures::TempHull temp, fresh;
        Fill(temp.hull, frames);
        Fill(fresh.hull, frames);
        (void)Solve(temp.hull, 1);  // matched before the change
        c.change(modeltest::Appendages(temp.hull)[0]);
        c.change(modeltest::Appendages(fresh.hull)[0]);
        for (double d : {0.5, 1.0, 1.5, 2.5})
            ExpectColumns(Of(Solve(temp.hull, d)), Of(Solve(fresh.hull, d)), 1e-12, 1,
                          std::string(c.what) + " draught " + std::to_string(d));
    }
}

// A heeled copy gives every column as the hull heeled in place.
TEST(HydrostaticsRelisting, HeeledCopyAsTheHullHeeledInPlace)
{
    for (int h = 0; h < 6; ++h) {
        Random rnd(static_cast<unsigned>(7000 + h));
        const std::vector<Body> bodies = rnd.Bodies();
        fixtures::TempHull kept, turned;
        bodyhull::Fill(kept.hull, bodies);
        bodyhull::Fill(turned.hull, bodies);
        const double heel = rnd.U(0, 90), size = SizeOf(bodies);
        ASSERT_TRUE(turned.hull.Rotate(core::Degrees{heel}));
        const auto copy = kept.hull.HeeledCopy(core::Degrees{heel});
        for (int c = 0; c < 3; ++c) {
            const double draught = rnd.U(-0.5, 3), trim = rnd.U(-2, 2);
            ExpectColumns(Of(Solve(*copy, draught, trim)), Of(Solve(turned.hull, draught, trim)), 1e-9, size,
                          "hull " + std::to_string(h) + " heel " + std::to_string(heel) + " draught " +
                              std::to_string(draught));
        }
    }
}

}  // namespace
