// Frames at one Y in a body (a step between two boxes, a transom, a staircase, thousands of
// frames in pairs) count once: the volume is the strips' and the longitudinal curve encloses it
// with its centroid at the LCB, level and trimmed; a frame given twice changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "FrameHulls.h"
#include "HullFixtures.h"
#include "core/Hullform.h"
#include "core/HydroData.h"
#include "core/LongitudinalCurve.h"

namespace {

using core::HydroData;
using fixtures::Offsets;
using framehulls::Body;

std::string Num(double v)
{
    char s[40];
    std::snprintf(s, sizeof s, "%.17g", v);
    return s;
}

const Offsets kBox = fixtures::BoxOffsets(-1, 1, 0, 2);
const Offsets kBig = fixtures::BoxOffsets(-2, 2, -1, 3);

// Bodies of density 1.025 (the buoyancy curve 1.025 times the area curve).
struct Hull {
    core::Hullform hull{std::string()};
    explicit Hull(const std::vector<Body>& bodies)
    {
        hull.fwdMarkY = 10;
        hull.aftMarkY = 0;
        for (const Body& body : bodies) {
            std::vector<core::Section> frames;
            for (const framehulls::Frame& f : body) frames.push_back(fixtures::MakeFrame(f.y, f.offsets));
            core::Appendage a = fixtures::MakeAppendage(frames);
            a.density = 1.025;
            hull.AppendAppendage(a);
        }
    }
    HydroData At(double d, double trim) const
    {
        HydroData r;
        EXPECT_TRUE(hull.GetHydroStatics(d, trim, r, true)) << "draught " << Num(d) << " trim " << Num(trim);
        return r;
    }
};

// The area curve encloses the volume, its moment the volume at the LCB; the buoyancy curve
// 1.025 times the area.
void ExpectCurveEnclosesTheVolume(const HydroData& r, const std::string& at)
{
    const core::LongitudinalCurve& area = r.areaCurves.finalCurve;
    const double scale = std::max(1.0, r.volume);
    EXPECT_NEAR(area.GetTotalArea(), r.volume, 1e-9 * scale) << at;
    if (r.volume > 1e-6) {
        EXPECT_NEAR(fixtures::CurveMoment(area) / r.volume, r.LCB, 1e-8 * std::max(1.0, std::fabs(r.LCB))) << at;
    }
    EXPECT_NEAR(r.buoyancyCurves.finalCurve.GetTotalArea(), 1.025 * r.volume, 1.025e-9 * scale) << at;
}

struct Row {
    std::string what;
    Body frames;
    double volume, lcb;  // at draught 1, level; NaN: the sums of the strips, worked out below
};

// Boxes 2 deep between Y k and k + 1 (half-breadth h(k)), every inner Y holding the end of one
// and the start of the next: V and LCB the boxes' own at draught 1.
Row Staircase(const std::string& what, int boxes, double length, double (*half)(int))
{
    Row row{what, {}, 0, 0};
    double moment = 0;
    for (int k = 0; k < boxes; ++k) {
        const double h = half(k), y0 = k * length, y1 = (k + 1) * length;
        const Offsets o = fixtures::BoxOffsets(-h, h, 0, 2);
        row.frames.push_back({y0, o});
        row.frames.push_back({y1, o});
        row.volume += 2 * h * length;
        moment += 2 * h * length * (y0 + y1) / 2;
    }
    row.lcb = moment / row.volume;
    return row;
}

// Frames in pairs at 5,000 Y, the two of a pair unlike (the second 0.9 times as wide): the
// volume the strips' between them.
Row PairsOfUnlikeFrames()
{
    Row row{"10,000 frames in unlike pairs at 5,000 Y", {}, 0, 0};
    double moment = 0;
    for (int k = 0; k < 5000; ++k) {
        const double half = 1 + 0.5 * std::sin(k * 0.01);
        row.frames.push_back({double(k), fixtures::BoxOffsets(-half, half, 0, 2)});
        row.frames.push_back({double(k), fixtures::BoxOffsets(-half * 0.9, half * 0.9, 0, 2)});
    }
    // Each strip runs from the narrower frame at k to the wider one at k + 1, 1 m deep.
    for (int k = 0; k + 1 < 5000; ++k) {
        const double a = 2 * 0.9 * (1 + 0.5 * std::sin(k * 0.01)), b = 2 * (1 + 0.5 * std::sin((k + 1) * 0.01));
        row.volume += (a + b) / 2;
        moment += (a * (2.0 * k + (k + 1)) + b * (k + 2.0 * (k + 1))) / 6;
    }
    row.lcb = moment / row.volume;
    return row;
}

std::vector<Row> Rows()
{
    return {
        // 2 x 10 + 8 x 5 = 50 m3 (the 4 x 4 box 2 m deep at draught 1); LCB (10 x 2.5 + 40 x 7.5) / 50.
        {"2 x 2 box Y 0..5, 4 x 4 box Y 5..10", {{0, kBox}, {5, kBox}, {5, kBig}, {10, kBig}}, 50, 6.5},
        {"the step the other way", {{0, kBig}, {5, kBig}, {5, kBox}, {10, kBox}}, 50, 3.5},
        {"a transom: two frames at the first Y", {{0, kBox}, {0, kBig}, {10, kBig}}, 80, 5},
        {"two frames at the last Y", {{0, kBig}, {10, kBig}, {10, kBox}}, 80, 5},
        Staircase("a staircase of 1,000 boxes 1 m long", 1000, 1, [](int k) { return 1 + (k % 3) * 0.5; }),
        Staircase("10,000 frames in pairs, boxes 0.01 m long", 5000, 0.01, [](int k) { return 1 + (k % 3) * 0.5; }),
        PairsOfUnlikeFrames(),
    };
}

// Each row at draught 1: its volume and LCB, the curves enclosing them; level and trimmed
// either way at draughts that leave a small box dry or under water at one end, the curves
// enclosing the volume at the LCB.
TEST(FramesAtOneY, CountOnceInTheVolumeAndTheCurves)
{
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.what);
        const Hull h({row.frames});
        const HydroData r = h.At(1, 0);
        EXPECT_NEAR(r.volume, row.volume, 1e-9 * row.volume);
        EXPECT_NEAR(r.LCB, row.lcb, 1e-9 * std::max(1.0, row.lcb));
        EXPECT_NEAR(r.areaCurves.finalCurve.GetTotalArea(), row.volume, 1e-9 * row.volume);
        std::string note;
        EXPECT_NEAR(r.areaCurves.finalCurve.GetCentroid(note), row.lcb, 1e-6 * std::max(1.0, row.lcb));
        ExpectCurveEnclosesTheVolume(r, "draught 1");
        for (double trim : {1.0, -1.0})
            for (double d : {0.2, 1.0, 1.9, 2.5})
                ExpectCurveEnclosesTheVolume(h.At(d, trim), "draught " + Num(d) + " trim " + Num(trim));
    }
}

// Random bodies with every frame, or every other, given twice at its Y: every column as the
// body's own, and the curve encloses the volume, level and trimmed.
TEST(FramesAtOneY, AFrameGivenTwiceAtItsYChangesNothing)
{
    const int hulls = framehulls::LongRun() ? 400 : 20;
    for (int h = 0; h < hulls; ++h) {
        framehulls::RandomHulls rnd(static_cast<unsigned>(15800 + h));
        const std::vector<Body> once = rnd.Bodies(h % 2 == 0);
        std::vector<Body> twice;
        for (const Body& b : once) {
            Body doubled;
            for (std::size_t k = 0; k < b.size(); ++k) {
                doubled.push_back(b[k]);
                if (h % 4 < 2 || k % 2 == 0) doubled.push_back(b[k]);
            }
            twice.push_back(doubled);
        }
        const Hull a(once), b(twice);
        for (int k = 0; k < 6; ++k) {
            const double d = rnd.U(-1, 3.5), trim = k < 2 ? 0 : rnd.U(-3, 3);
            const std::string at = "hull " + std::to_string(h) + " draught " + Num(d) + " trim " + Num(trim);
            const HydroData ra = a.At(d, trim), rb = b.At(d, trim);
            const framehulls::Columns ca = framehulls::Of(ra), cb = framehulls::Of(rb);
            for (int c = 0; c < framehulls::kColumnCount; ++c)
                EXPECT_LE(std::fabs(ca[c] - cb[c]), 1e-12 * std::max({1.0, std::fabs(ca[c]), std::fabs(cb[c])}))
                    << at << ": " << framehulls::kColumnNames[c] << " " << Num(ca[c]) << " once, " << Num(cb[c])
                    << " twice";
            for (auto field : {&HydroData::waterlineMinY, &HydroData::waterlineMaxY, &HydroData::waterlineMinX,
                               &HydroData::waterlineMaxX, &HydroData::MCT1cm, &HydroData::TPI})
                EXPECT_LE(std::fabs(ra.*field - rb.*field), 1e-12 * std::max({1.0, std::fabs(ra.*field)})) << at;
            ExpectCurveEnclosesTheVolume(rb, at);
            EXPECT_NEAR(rb.areaCurves.finalCurve.GetTotalArea(), ra.areaCurves.finalCurve.GetTotalArea(),
                        1e-9 * std::max(1.0, ra.volume))
                << at;
        }
    }
}

}  // namespace
