// Hydrostatics draught by draught through the places where a frame first meets the water or
// goes wholly under it, beside the finely sliced body of support/ExactBody.h: no column jumps by
// more than that body's own does there, and the centre of buoyancy never falls as the
// draught rises. Then the longitudinal curves of random hulls against their volume and LCB.
//
// The sweeps and the random hulls run a fixed sample; KORVELO_LONG_SWEEPS=1 in the
// environment runs wider sweeps over more trims and heels and ten times as many hulls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "HullFixtures.h"
#include "BodyHull.h"
#include "core/Degrees.h"
#include "core/HydroData.h"
#include "core/Hullform.h"
#include "support/ExactBody.h"

namespace {

using exactbody::Body;
using exactbody::F;
using exactbody::Figures;
using exactbody::Frame;
using exactbody::Outline;
using exactbody::Rect;

constexpr double kPi = 3.14159265358979323846;

bool LongRun()
{
    const char* v = std::getenv("KORVELO_LONG_SWEEPS");
    return v && *v && std::string(v) != "0";
}

struct Named {
    const char* what;
    std::vector<Body> bodies;
};

// A body of rectangles 3 m high, each frame's keel and half-breadth given by its Y.
Body Frames(int count, double length, double (*keel)(double), double (*half)(double))
{
    Body body;
    for (int k = 0; k < count; ++k) {
        const double y = length * k / (count - 1);
        body.push_back(F(y, Rect(-half(y), half(y), keel(y), 3)));
    }
    return body;
}

// The bodies of the sweeps: ends dry, wholly under water and narrower, a V beside a flat
// bottom, a pontoon with a skeg under it, three frames and eleven with cut-up ends, and
// twenty-one with a gradual stern cut-up narrowing aft.
const std::vector<Named>& SweepBodies()
{
    static const std::vector<Named> bodies = {
        {"11 frames, cut-up ends",
         {Frames(11, 10, [](double y) { return std::max(0.0, 0.6 * (std::fabs(y - 5) - 3)); },
                 [](double) { return 1.0; })}},
        {"21 frames, stern cut-up",
         {Frames(21, 20, [](double y) { return std::max(0.0, 0.15 * (6 - y)); },
                 [](double y) { return std::min(1.0, 0.6 + 0.04 * y); })}},
        {"dry end", {{F(0, Rect(-1, 1, 2, 4)), F(10, Rect(-1, 1, 0, 4))}}},
        {"submerged end", {{F(0, Rect(-1, 1, 0, 1)), F(10, Rect(-1, 1, 0, 3))}}},
        {"narrow dry end", {{F(0, Rect(-0.5, 0.5, 1, 3)), F(10, Rect(-1, 1, 0, 3))}}},
        {"V beside a flat bottom", {{F(0, {{0, 0.5}, {0, 0.5}, {1, 3}, {-1, 3}}), F(10, Rect(-1, 1, 0, 3))}}},
        {"pontoon and skeg",
         {{F(0, Rect(-3, 3, 0, 2)), F(12, Rect(-3, 3, 0, 2))},
          {F(2, Rect(-0.2, 0.2, -0.5, 0)), F(8, Rect(-0.2, 0.2, -0.5, 0))}}},
        {"cut-up ends",
         {{F(0, Rect(-1, 1, 1, 3)), F(5, Rect(-1.5, 1.5, 0, 3)), F(10, Rect(-1, 1, 0.6, 2.5))}}},
    };
    return bodies;
}

Figures Program(const core::Hullform& hull, double draught, double trim)
{
    core::HydroData r;
    EXPECT_TRUE(hull.GetHydroStatics(draught, trim, r, false));
    Figures f;
    f.volume = r.volume;
    f.LCB = r.LCB;
    f.VCB = r.VCB;
    f.TCB = r.TCB;
    f.WPA = r.WPA;
    f.LCF = r.LCF;
    f.TCF = r.TCF;
    f.IT = r.I_T;
    f.IL = r.I_L;
    f.KMT = r.KMT;
    f.KML = r.KML;
    return f;
}

struct Column {
    const char* name;
    double Figures::*field;
};
const Column kColumns[] = {{"V", &Figures::volume}, {"LCB", &Figures::LCB}, {"VCB", &Figures::VCB},
                           {"TCB", &Figures::TCB},  {"WPA", &Figures::WPA}, {"LCF", &Figures::LCF},
                           {"TCF", &Figures::TCF},  {"I_T", &Figures::IT},  {"I_L", &Figures::IL},
                           {"KMT", &Figures::KMT},  {"KML", &Figures::KML}};

// The draughts at which a frame's lowest or highest point meets the waterline.
std::vector<double> HandOvers(const std::vector<Body>& bodies, double trim)
{
    const double tanT = std::tan(trim * kPi / 180);
    std::vector<double> at;
    for (const Body& body : bodies)
        for (const Frame& f : body) {
            double lo = 1e300, hi = -1e300;
            for (const exactbody::Point& p : f.outline) {
                lo = std::min(lo, p.z);
                hi = std::max(hi, p.z);
            }
            at.push_back(lo - f.y * tanT);
            at.push_back(hi - f.y * tanT);
        }
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    return at;
}

}  // namespace

// Draughts in steps of 1 mm through every hand-over: no column jumps, and the VCB never
// falls. A jump is a step larger than twice the straight body's largest step beside it (give or take
// 0.1 % of the column) and than four times the program's own steps on either side of it:
// where the rule's figure runs at a rate of its own against the straight body's (heeled corners, the
// rule's waterplane) its steps are alike. The VCB falls no more than the straight body's. Hand-overs where the hull holds less than 2 % of
// its volume are left out (its metacentres grow without bound there), and so are the
// centres of flotation where the waterplane on either side of a step is less than 1 % of
// the one at half the body's height.
TEST(HydrostaticsSweeps, NoColumnJumpsThroughAHandOver)
{
    const bool longRun = LongRun();
    const std::vector<double> trims = longRun ? std::vector<double>{0, 0.5, -0.5, 1, -1, 3, -3}
                                              : std::vector<double>{0, 1, -1};
    const std::vector<double> heels = longRun ? std::vector<double>{0, 10, 20, 30, 45, 60, 80}
                                              : std::vector<double>{0, 10, 30, 60};
    const int half = longRun ? 200 : 12;  // steps either side of a hand-over
    const double step = 0.001;
    int sweeps = 0;
    for (const Named& named : SweepBodies()) {
        for (double heel : heels) {
            const std::vector<Body> bodies = exactbody::Heeled(named.bodies, heel);
            fixtures::TempHull temp;
            bodyhull::Fill(temp.hull, bodies);
            const double full = exactbody::Sliced(bodies, 1e3, 0, 2).volume;
            // The waterplane at half the body's height, for its size.
            const std::vector<double> heights = HandOvers(bodies, 0);
            const double plane = exactbody::Sliced(bodies, (heights.front() + heights.back()) / 2, 0, 2).WPA;
            const double depth = heights.back() - heights.front();
            for (double trim : trims) {
                for (double h : HandOvers(bodies, trim)) {
                    SCOPED_TRACE(::testing::Message() << named.what << ", heel " << heel << ", trim " << trim
                                                      << ", hand-over at " << h);
                    if (exactbody::Sliced(bodies, h, trim, 2).volume < 0.02 * full)
                        continue;
                    ++sweeps;
                    std::vector<Figures> got, sliced;
                    for (int k = -half; k <= half; ++k) {
                        const double d = h + k * step;
                        got.push_back(Program(temp.hull, d, trim));
                        sliced.push_back(exactbody::Sliced(bodies, d, trim, 2));
                    }
                    for (const Column& c : kColumns) {
                        const bool centre = c.field == &Figures::LCF || c.field == &Figures::TCF;
                        for (std::size_t i = 0; i + 1 < got.size(); ++i) {
                            // An empty waterplane has its centre at 0, and the centre of one
                            // that has all but vanished turns sharply.
                            if (centre && std::min(got[i].WPA, got[i + 1].WPA) < 0.01 * plane)
                                continue;
                            double own = 0;
                            for (std::size_t j = i == 0 ? 0 : i - 1; j <= std::min(i + 1, sliced.size() - 2); ++j)
                                own = std::max(own, std::fabs(sliced[j + 1].*c.field - sliced[j].*c.field));
                            auto stepAt = [&](std::size_t j) {
                                return j + 1 < got.size() ? std::fabs(got[j + 1].*c.field - got[j].*c.field) : 0.0;
                            };
                            const double jump = stepAt(i), beside = std::max(i > 0 ? stepAt(i - 1) : 0.0, stepAt(i + 1));
                            const double scale = std::max(1.0, std::fabs(got[i].*c.field));
                            EXPECT_LE(jump, std::max(2 * own + 1e-3 * scale, 4 * beside))
                                << c.name << " from " << got[i].*c.field << " to " << got[i + 1].*c.field
                                << " at draught " << h + (int(i) - half) * step << "; the straight body's step " << own;
                        }
                    }
                    // The VCB falls (from the highest it reached) by no more than the straight
                    // body's does and 1e-3 of the depth.
                    double top = -1e300, topSliced = -1e300;
                    for (std::size_t i = 0; i < got.size(); ++i) {
                        if (!(got[i].volume > 0)) continue;
                        top = std::max(top, got[i].VCB);
                        topSliced = std::max(topSliced, sliced[i].VCB);
                        EXPECT_LE(top - got[i].VCB, topSliced - sliced[i].VCB + 1e-3 * depth)
                            << "VCB falls at draught " << h + (int(i) - half) * step;
                    }
                }
            }
        }
    }
    EXPECT_GT(sweeps, 100);
    RecordProperty("sweeps", sweeps);
}

// Random hulls of several bodies whose sections are rectangles of one width along each
// body, their keels and tops on straight lines: prisms, wedges, pontoons and skegs, piercing,
// wholly under water or dry at the draught. Each strip's area runs straight in Y between the
// places where the waterline meets a keel or top line, so the longitudinal curve, straight
// between its points, encloses the hull's volume with its centroid at the LCB; the volume
// and its centres are the straight body's. ("Long Cent", the curve's own centroid, puts each
// trapezoid's area at its middle: it meets the LCB where the areas are constant.)
TEST(HydrostaticsSweeps, LongitudinalCurveEnclosesTheVolumeAtTheLCB)
{
    const int hulls = LongRun() ? 2000 : 200;
    std::mt19937 random(119);
    std::uniform_real_distribution<double> unit(0, 1);
    int wet = 0;
    for (int h = 0; h < hulls; ++h) {
        std::vector<Body> bodies;
        const int count = 1 + int(unit(random) * 4);
        for (int b = 0; b < count; ++b) {
            const double y0 = 20 * unit(random), length = 1 + 15 * unit(random);
            const double width = 0.2 + 4 * unit(random), centre = 6 * unit(random) - 3;
            const double keel0 = 3 * unit(random) - 1, keel1 = 3 * unit(random) - 1;
            const double depth0 = 0.2 + 3 * unit(random), depth1 = 0.2 + 3 * unit(random);
            const int frames = 2 + int(unit(random) * 3);
            Body body;
            for (int k = 0; k < frames; ++k) {
                const double t = double(k) / (frames - 1);
                const double keel = keel0 + t * (keel1 - keel0), depth = depth0 + t * (depth1 - depth0);
                body.push_back(F(y0 + t * length, Rect(centre - width / 2, centre + width / 2, keel, keel + depth)));
            }
            bodies.push_back(body);
        }
        fixtures::TempHull temp;
        bodyhull::Fill(temp.hull, bodies);
        for (int k = 0; k < 4; ++k) {
            const double draught = 4 * unit(random) - 1, trim = 6 * unit(random) - 3;
            SCOPED_TRACE(::testing::Message() << "hull " << h << ", draught " << draught << ", trim " << trim);
            core::HydroData r;
            ASSERT_TRUE(temp.hull.GetHydroStatics(draught, trim, r, true));
            const Figures sliced = exactbody::Sliced(bodies, draught, trim, 2);
            EXPECT_NEAR(r.volume, sliced.volume, 1e-9 * std::max(1.0, sliced.volume));
            if (!(r.volume > 1e-6))
                continue;
            ++wet;
            EXPECT_NEAR(r.LCB, sliced.LCB, 1e-9 * std::max(1.0, std::fabs(sliced.LCB)));
            EXPECT_NEAR(r.VCB, sliced.VCB, 1e-9 * std::max(1.0, std::fabs(sliced.VCB)));
            EXPECT_NEAR(r.TCB, sliced.TCB, 1e-9 * std::max(1.0, std::fabs(sliced.TCB)));
            const core::LongitudinalCurve& area = r.areaCurves.finalCurve;
            EXPECT_NEAR(area.GetTotalArea(), r.volume, 1e-9 * std::max(1.0, r.volume));
            double moment = 0;
            for (std::size_t i = 0; i + 1 < area.Y.size(); ++i) {
                const double y0 = area.Y[i], y1 = area.Y[i + 1], v0 = area.value[i], v1 = area.value[i + 1];
                moment += (y1 - y0) / 6 * (y0 * (2 * v0 + v1) + y1 * (v0 + 2 * v1));
            }
            EXPECT_NEAR(moment / r.volume, r.LCB, 1e-8 * std::max(1.0, std::fabs(r.LCB)));
        }
    }
    EXPECT_GT(wet, hulls);
    RecordProperty("wet", wet);
}

// The pontoon of the report (Y 0 to 12, 6 m wide) with a skeg wholly under water beside it
// (X +-0.2, Z -0.5 to 0, Y 2 to 8), at draught 1: the skeg's curve closes at its ends, so
// "Total Area" and "Long Cent" are the volume and the LCB.
TEST(HydrostaticsSweeps, SkegUnderWaterClosesItsCurve)
{
    fixtures::TempHull temp;
    bodyhull::Fill(temp.hull, {{F(0, Rect(-3, 3, 0, 2)), F(12, Rect(-3, 3, 0, 2))},
                               {F(2, Rect(-0.2, 0.2, -0.5, 0)), F(8, Rect(-0.2, 0.2, -0.5, 0))}});
    core::HydroData r;
    ASSERT_TRUE(temp.hull.GetHydroStatics(1, 0, r, true));
    EXPECT_NEAR(r.volume, 73.2, 1e-9);
    EXPECT_NEAR(r.LCB, (72 * 6 + 1.2 * 5) / 73.2, 1e-9);
    std::string note;
    EXPECT_NEAR(r.areaCurves.finalCurve.GetTotalArea(), r.volume, 1e-9);
    EXPECT_NEAR(r.areaCurves.finalCurve.GetCentroid(note), r.LCB, 1e-9);
    std::string unused;
    EXPECT_EQ(r.areaCurves.curves[1].GetArea(2, unused), 0);
    EXPECT_EQ(r.areaCurves.curves[1].GetArea(8, unused), 0);
}
