// Hull outlines as GF and FreeShip files lay them out: the volumes and centres they read
// to, against polygon integrations of the test's own; stable round trips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ForeignFixtures.h"
#include "support/ModelAccess.h"
#include "HullFixtures.h"
#include "core/Appendage.h"
#include "core/HydroData.h"
#include "core/Hullform.h"
#include "core/Section.h"

namespace {

using fixtures::MakeFrame;
using fixtures::Offsets;
using foreign::ReadBytes;

constexpr double kMetresPerFoot = 0.3048;

// The part of a closed polygon at or below z = level (Sutherland-Hodgman).
Offsets ClipBelow(const Offsets& polygon, double level) {
    Offsets out;
    const std::size_t n = polygon.size();
    for (std::size_t k = 0; k < n; ++k) {
        const auto [x0, z0] = polygon[k];
        const auto [x1, z1] = polygon[(k + 1) % n];
        if (z0 <= level) out.push_back({x0, z0});
        if ((z0 < level && z1 > level) || (z0 > level && z1 < level))
            out.push_back({x0 + (level - z0) * (x1 - x0) / (z1 - z0), level});
    }
    return out;
}

struct AreaAndCentre {
    double area = 0;
    double x = 0;  // centroid
};

// Shoelace area and centroid X of a closed polygon, whichever way it runs.
AreaAndCentre Integrate(const Offsets& polygon) {
    double twiceArea = 0, moment = 0;
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        const auto [x0, z0] = polygon[k];
        const auto [x1, z1] = polygon[(k + 1) % polygon.size()];
        const double cross = x0 * z1 - x1 * z0;
        twiceArea += cross;
        moment += (x0 + x1) * cross;
    }
    AreaAndCentre r;
    r.area = std::fabs(twiceArea) / 2;
    r.x = twiceArea == 0 ? 0 : moment / (3 * twiceArea);
    return r;
}

Offsets InMetres(const Offsets& feet) {
    Offsets metres;
    for (const auto& [x, z] : feet) metres.push_back({x * kMetresPerFoot, z * kMetresPerFoot});
    return metres;
}

// A GF file of one shape: the same section (in feet) at every Y of ys (feet).
std::string PrismFile(const std::string& shape, const std::vector<double>& ys, const Offsets& feet) {
    std::ostringstream out;
    out << "Prism\r\n*\r\n" << shape << "\r\n" << ys.size() << "\r\n";
    for (double y : ys) {
        out << y << "," << feet.size() << "\r\n";
        for (const auto& [x, z] : feet) out << x << "," << z << "\r\n";
    }
    out << "**\r\n" << shape << "\r\n0\r\n1.00\r\n0.00, 0.00, 0.00\r\n" << shape << "\r\n";
    return out.str();
}

const std::vector<double> kStations = {0, 20, 40, 60, 80, 100};  // feet

class GfLayoutTest : public foreign::ForeignFileTest {
protected:
    core::HydroData Hydrostatics(double draught) {
        core::HydroData data;
        EXPECT_TRUE(hull.GetHydroStatics(draught, 0, data, false));
        return data;
    }
};

// Half sections as files lay them: every layout of a prism reads to the volume of its
// whole section times its length, upright.
TEST_F(GfLayoutTest, HalfSectionsOfEveryLayoutGiveTheWholeSection) {
    struct Case {
        const char* what;
        Offsets half;   // as the file holds it, feet
        Offsets whole;  // the section it stands for, feet
    };
    const Offsets box = {{0, 0}, {16, 0}, {16, 13}, {-16, 13}, {-16, 0}};
    const Offsets chine = {{0, -2}, {9, 0}, {14, 5}, {15, 12}, {-15, 12}, {-14, 5}, {-9, 0}};
    const Case cases[] = {
        {"box ending on the centreline", {{0, 0}, {16, 0}, {16, 13}, {0, 13}}, box},
        {"box ending at the deck edge", {{0, 0}, {16, 0}, {16, 13}}, box},
        {"box from the deck edge down to the keel", {{16, 13}, {16, 0}, {0, 0}}, box},
        {"chine hull ending at the deck edge", {{0, -2}, {9, 0}, {14, 5}, {15, 12}}, chine},
        {"chine hull ending on the centreline", {{0, -2}, {9, 0}, {14, 5}, {15, 12}, {0, 12}}, chine},
    };
    const double draughts[] = {0.5, 1, 2, 3.5};  // metres
    const double length = (kStations.back() - kStations.front()) * kMetresPerFoot;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hull.Clear();
        mark = hull.log.Lines().size();
        ASSERT_TRUE(hull.ImportGfFile(Write("layout.gf", PrismFile("HULL", kStations, c.half)), true)) << NewLog().at(0);
        EXPECT_TRUE(NewLog().empty());
        for (double t : draughts) {
            SCOPED_TRACE(t);
            const AreaAndCentre section = Integrate(ClipBelow(InMetres(c.whole), t));
            const core::HydroData data = Hydrostatics(t);
            EXPECT_NEAR(data.volume, section.area * length, 1e-9 * section.area * length);
            EXPECT_NEAR(data.TCB, 0, 1e-9);
        }
    }
}

// A closed outline (its last point is its first) that never reaches the centreline is one
// of a pair, a skeg or a demihull each side: read with mirroring as itself and its mirror
// image, twice the volume with its centre on the centreline, without a word; read without
// mirroring as it stands. A frame wholly to port cannot be a starboard half: refused.
TEST_F(GfLayoutTest, ClosedOutlineOffTheCentrelineIsOneOfAPair) {
    const Offsets starboardSkeg = {{3, 0}, {5, 0}, {5, 4}, {3, 4}, {3, 0}};
    const Offsets portSkeg = {{-5, 0}, {-3, 0}, {-3, 4}, {-5, 4}};
    const Offsets half = {{0, 0}, {16, 0}, {16, 13}, {0, 13}};
    const Offsets whole = {{0, 0}, {16, 0}, {16, 13}, {-16, 13}, {-16, 0}};
    const std::string body = PrismFile("HULL", kStations, half);
    const double skegLength = 20 * kMetresPerFoot, hullLength = 100 * kMetresPerFoot;
    struct Case {
        const char* what;
        std::string text;
        bool mirror;
        bool withHull;
    };
    const Case cases[] = {
        {"skeg alone, mirrored", PrismFile("SKEG", {40, 60}, starboardSkeg), true, false},
        {"skeg alone, as it stands", PrismFile("SKEG", {40, 60}, starboardSkeg), false, false},
        {"skeg after a hull, mirrored",
         body + PrismFile("SKEG", {40, 60}, starboardSkeg).substr(7) +
             "***\r\nFULL-HULL/COMPLETE EXPORT\r\nSEA WATER\r\n1\r\n1.025\r\n0.00, 0.00, 0.00\r\n2\r\nHULL\r\n"
             "SKEG\r\n****\r\n",
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hull.Clear();
        mark = hull.log.Lines().size();
        const core::Result read = hull.ImportGfFile(Write("skeg.gf", c.text), c.mirror);
        ASSERT_TRUE(read) << read.Reason();
        EXPECT_TRUE(NewLog().empty());
        ASSERT_EQ(hull.Appendages().size(), c.withHull ? 2u : 1u);
        const core::Section& frame = hull.Appendages().back().Frames().at(0);
        const double skegs = c.mirror ? 2 : 1;
        EXPECT_EQ(frame.Xs().size(), std::size_t(skegs) * starboardSkeg.size());
        EXPECT_EQ(hull.Appendages().back().GetMinX(), c.mirror ? -5 * kMetresPerFoot : 3 * kMetresPerFoot);
        for (double t : {0.5, 1.0, 2.0}) {
            SCOPED_TRACE(t);
            const AreaAndCentre skeg = Integrate(ClipBelow(InMetres(starboardSkeg), t));
            const AreaAndCentre hullSection = Integrate(ClipBelow(InMetres(whole), t));
            const double skegVolume = skegs * skeg.area * skegLength;
            const double hullVolume = c.withHull ? hullSection.area * hullLength : 0;
            const core::HydroData data = Hydrostatics(t);
            EXPECT_NEAR(data.volume, skegVolume + hullVolume, 1e-9 * (skegVolume + hullVolume));
            EXPECT_NEAR(data.TCB, c.mirror ? 0 : skeg.x, 1e-9);
        }
    }

    // A frame wholly to port is refused under mirroring, and the hull is left as it was.
    hull.Clear();
    hull.name = "Old";
    mark = hull.log.Lines().size();
    const core::Result read = hull.ImportGfFile(Write("port.gf", PrismFile("SKEG", {40, 60}, portSkeg)), true);
    EXPECT_FALSE(read);
    EXPECT_NE(read.Reason().find("Frame 0 of shape \"SKEG\" lies wholly to port"), std::string::npos)
        << read.Reason();
    EXPECT_EQ(NewLog().size(), 1u);
    EXPECT_EQ(hull.name, "Old");
    EXPECT_TRUE(hull.Appendages().empty());
}

// A skegs file as another program writes it: its first line "TWOSKEGS", one shape of 61
// closed outlines at X 5.9 to 6.3 m, each a rounded skeg, running clockwise, with a shell
// line after its frames. It reads as the pair it means: twice the volume and waterplane of
// one outline, centred on the centreline, the waterplane's inertia that of two strips
// 6.1 m out; heeled 30 degrees, the lever of the two skegs, cut by the test itself.
TEST_F(GfLayoutTest, ASkegsFileReadsAsAPairOfSkegs) {
    // Feet: X 19.357 to 20.669 (5.9 to 6.3 m), Z -3 to 2, rounded at the bottom.
    const Offsets skeg = {{19.357, 2}, {20.669, 2}, {20.669, -2}, {20.4, -2.8}, {20.013, -3},
                          {19.626, -2.8}, {19.357, -2}, {19.357, 2}};
    std::ostringstream out;
    out << "TWOSKEGS\r\nL:30\r\nW:12.6\r\nP:M\r\n*\r\nSKEGS\r\n61\r\n";
    std::vector<double> ys;
    for (int k = 0; k < 61; ++k) ys.push_back(10 + k * 0.5);
    for (double y : ys) {
        out << y << "," << skeg.size() << "\r\n";
        for (const auto& [x, z] : skeg) out << x << "," << z << "\r\n";
    }
    out << "0.,0.,0.\r\n**\r\nSKEGS\r\n0\r\n1.00\r\n0.00, 0.00, 0.00\r\nSKEGS\r\n***\r\n";
    hull.Clear();
    mark = hull.log.Lines().size();
    ASSERT_TRUE(hull.ImportGfFile(Write("skegs.gf", out.str()), true));
    EXPECT_TRUE(NewLog().empty());
    EXPECT_EQ(hull.name, "TWOSKEGS");
    ASSERT_EQ(hull.Appendages().size(), 1u);
    const core::Appendage& a = hull.Appendages()[0];
    ASSERT_EQ(a.Frames().size(), 61u);
    EXPECT_NEAR(a.GetMinX(), -6.3, 1e-4);
    EXPECT_NEAR(a.GetMaxX(), 6.3, 1e-4);
    // Read by name into an appendage of its own, the same pair.
    core::Appendage byName;
    ASSERT_TRUE(byName.ReadGfShape(File("skegs.gf"), "SKEGS", true));
    ASSERT_EQ(byName.Frames().size(), 61u);
    EXPECT_EQ(byName.Frames()[30].Xs(), a.Frames()[30].Xs());
    EXPECT_EQ(byName.Frames()[30].Zs(), a.Frames()[30].Zs());
    const double length = 30 * kMetresPerFoot;
    const Offsets metres = InMetres(skeg);
    for (double t : {-0.85, -0.5, 0.0, 0.5}) {
        SCOPED_TRACE(t);
        const AreaAndCentre one = Integrate(ClipBelow(metres, t));
        const core::HydroData data = Hydrostatics(t);
        EXPECT_NEAR(data.volume, 2 * one.area * length, 1e-9 * one.area * length);
        EXPECT_NEAR(data.TCB, 0, 1e-9);
        if (t < -2 * kMetresPerFoot)
            continue;
        // Where the sides stand straight (Z above -2 ft), each skeg's waterline is 0.4 m wide.
        const double b = 1.312 * kMetresPerFoot, centre = (19.357 + 20.669) / 2 * kMetresPerFoot;
        EXPECT_NEAR(data.WPA, 2 * b * length, 1e-9 * b * length);
        EXPECT_NEAR(data.I_T, 2 * length * (b * b * b / 12 + b * centre * centre), 1e-6);
    }
    // Heeled: each skeg turned about the origin and cut by the test, the lever theirs together.
    const std::unique_ptr<core::Hullform> heeled = hull.HeeledCopy(core::Degrees{30});
    ASSERT_TRUE(heeled);
    const double c = std::cos(30 * 3.141592653589793 / 180), sn = std::sin(30 * 3.141592653589793 / 180);
    auto turned = [&](const Offsets& o) {
        Offsets r;
        for (const auto& [x, z] : o) r.push_back({x * c + z * sn, -x * sn + z * c});
        return r;
    };
    Offsets port;
    for (const auto& [x, z] : metres) port.push_back({-x, z});
    for (double t : {-3.5, -2.5, -1.0, 1.0, 3.5}) {
        SCOPED_TRACE(t);
        const AreaAndCentre s = Integrate(ClipBelow(turned(metres), t)), p = Integrate(ClipBelow(turned(port), t));
        core::HydroData data;
        ASSERT_TRUE(heeled->GetHydroStatics(t, 0, data, false));
        EXPECT_NEAR(data.volume, (s.area + p.area) * length, 1e-9 * (1 + data.volume));
        if (s.area + p.area > 0) {
            EXPECT_NEAR(data.TCB, (s.area * s.x + p.area * p.x) / (s.area + p.area), 1e-9);
        }
    }
}

// An open half that never reaches the centreline is still a half: mirrored, it closes
// across the centreline at its ends, as a flat keel's half-width does.
TEST_F(GfLayoutTest, OpenHalvesStartingOffTheCentrelineAreMirrored) {
    struct Case {
        const char* what;
        Offsets half;   // feet
        Offsets whole;  // feet
    };
    const Case cases[] = {
        {"flat keel's half-width to the deck edge", {{0.05, 0}, {16, 0}, {16, 13}},
         {{0.05, 0}, {16, 0}, {16, 13}, {-16, 13}, {-16, 0}, {-0.05, 0}}},
        {"flat keel to a deck off the centreline", {{1, 0}, {16, 0}, {16, 13}, {1, 13}},
         {{1, 0}, {16, 0}, {16, 13}, {-16, 13}, {-16, 0}, {-1, 0}}},
    };
    const double length = (kStations.back() - kStations.front()) * kMetresPerFoot;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hull.Clear();
        mark = hull.log.Lines().size();
        const core::Result read = hull.ImportGfFile(Write("open.gf", PrismFile("HULL", kStations, c.half)), true);
        ASSERT_TRUE(read) << read.Reason();
        EXPECT_TRUE(NewLog().empty());
        for (double t : {0.5, 2.0, 3.5}) {
            SCOPED_TRACE(t);
            const AreaAndCentre section = Integrate(ClipBelow(InMetres(c.whole), t));
            const core::HydroData data = Hydrostatics(t);
            EXPECT_NEAR(data.volume, section.area * length, 1e-9 * section.area * length);
            EXPECT_NEAR(data.TCB, 0, 1e-9);
        }
    }
    // The first at 2 m, by an integration of its own: 594.58 m3.
    hull.Clear();
    ASSERT_TRUE(hull.ImportGfFile(Write("open.gf", PrismFile("HULL", kStations, cases[0].half)), true));
    EXPECT_NEAR(Hydrostatics(2).volume, 594.58, 0.005);

    // One point, made up to three and mirrored: the header 10,1 and the point 1.5,-2.
    hull.Clear();
    ASSERT_TRUE(hull.ImportGfFile(Write("one.gf", "T\n* S 1 10,1 1.5,-2\n"), true));
    const core::Section& frame = hull.Appendages().at(0).Frames().at(0);
    EXPECT_EQ(frame.name, "3.048");
    EXPECT_DOUBLE_EQ(frame.GetY(), 3.048);
    ASSERT_EQ(frame.Xs().size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_DOUBLE_EQ(frame.Xs()[k], k < 3 ? 0.4572 : -0.4572) << k;
        EXPECT_DOUBLE_EQ(frame.Zs()[k], -0.6096) << k;
    }
}

// A hull of several bodies, one of them a copy moved off the centreline and one a skeg,
// exported and read back through the import the program uses: the copy and the skeg are
// bodies off the centreline that are not mirrored, named before the export, and read back as
// pairs; the same bodies from then on, the same volumes as integrations of the test's own,
// and the same file cycle after cycle; the hull is not renamed between cycles, so each
// file's first line gains the export's words.
TEST_F(GfLayoutTest, AHullOfSeveralBodiesReadsBackFromItsOwnExport) {
    const Offsets box = {{-2, 0}, {2, 0}, {2, 1.5}, {-2, 1.5}};
    const Offsets moved = {{8, 0}, {12, 0}, {12, 1.5}, {8, 1.5}};
    const Offsets skeg = {{0.3, -0.4}, {0.3, 0.2}, {0.5, 0.2}, {0.5, -0.4}};  // clockwise
    core::Appendage main = fixtures::MakeAppendage({MakeFrame(0, box, "A"), MakeFrame(10, box, "B")}, "Main");
    core::Appendage copy = main;
    copy.name = "Copy";
    ASSERT_TRUE(copy.MoveX(10));
    core::Appendage fin = fixtures::MakeAppendage({MakeFrame(2, skeg, "S0"), MakeFrame(6, skeg, "S1")}, "Skeg");
    modeltest::Appendages(hull) = {main, copy, fin};
    hull.name = "Fleet";
    const struct Body {
        Offsets section;
        double length;
    } bodies[] = {{box, 10}, {moved, 10}, {skeg, 4}};
    const double draughts[] = {-0.1, 0.5, 1};
    // Lengths go through the file to six significant digits in feet.
    auto Close = [](double v) { return 2e-5 * (1 + std::fabs(v)); };
    EXPECT_TRUE(hull.Appendages()[0].GfFramesReadAsPairs().empty());
    EXPECT_EQ(hull.Appendages()[1].GfFramesReadAsPairs(), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(hull.Appendages()[2].GfFramesReadAsPairs(), (std::vector<std::size_t>{0, 1}));
    std::vector<core::HydroData> firstRead;

    std::string previousName = hull.name, firstBody;
    core::Hullform* from = &hull;
    std::vector<std::unique_ptr<fixtures::TempHull>> kept;
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        const std::string path = File("fleet" + std::to_string(cycle) + ".gf");
        const core::Result written = from->ExportGfFile(path);
        ASSERT_TRUE(written) << written.Reason();
        const std::string text = ReadBytes(path);
        const std::string firstLine = text.substr(0, text.find("\r\n"));
        EXPECT_EQ(firstLine, previousName + " exported from Korvelo");
        // From the second cycle on, the width line takes in the images read back.
        EXPECT_EQ(text.substr(firstLine.size(), 16), cycle == 0 ? "\r\nL:10\r\nW:14\r\nP:" : "\r\nL:10\r\nW:24\r\nP:");
        const std::string rest = text.substr(text.find("\r\nP:M"));
        if (cycle == 0) firstBody = rest;
        EXPECT_EQ(rest, firstBody);

        kept.push_back(std::make_unique<fixtures::TempHull>());
        core::Hullform& back = kept.back()->hull;
        back.Clear();
        const std::size_t before = back.log.Lines().size();
        const core::Result read = back.ImportGfFile(path, true);
        ASSERT_TRUE(read) << read.Reason();
        // The copy and the skeg are bodies off the centreline, which read back as pairs.
        EXPECT_EQ(back.log.Lines().size() - before, 0u);
        EXPECT_EQ(back.name, firstLine);
        ASSERT_EQ(back.Appendages().size(), 3u);
        for (std::size_t k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            const core::Appendage& a = back.Appendages()[k];
            EXPECT_EQ(a.name, "APP" + std::to_string(k));
            ASSERT_EQ(a.Frames().size(), 2u);
            // Six significant digits in feet.
            for (std::size_t f = 0; f < 2; ++f) EXPECT_NEAR(a.Frames()[f].GetY(), hull.Appendages()[k].Frames()[f].GetY(), 1e-5 * 6);
            EXPECT_TRUE(a.GfFramesReadAsPairs().empty());
            const double bodiesOf = k == 0 ? 1 : 2;
            for (double t : draughts) {
                const AreaAndCentre section = Integrate(ClipBelow(bodies[k].section, t));
                core::HydroData own;
                ASSERT_TRUE(a.GetHydroStatics(t, 0, own, false));
                const double volume = bodiesOf * section.area * bodies[k].length;
                EXPECT_NEAR(own.volume, volume, Close(volume)) << t;
                if (section.area > 0) {
                    EXPECT_NEAR(own.TCB, k == 0 ? section.x : 0, Close(section.x)) << t;
                }
            }
        }
        for (std::size_t k = 0; k < std::size(draughts); ++k) {
            core::HydroData read;
            ASSERT_TRUE(back.GetHydroStatics(draughts[k], 0, read, false));
            if (cycle == 0) {
                firstRead.push_back(read);
                continue;
            }
            const core::HydroData& first = firstRead[k];
            EXPECT_NEAR(read.volume, first.volume, Close(first.volume)) << draughts[k];
            EXPECT_NEAR(read.TCB, first.TCB, Close(first.TCB)) << draughts[k];
            EXPECT_NEAR(read.LCB, first.LCB, Close(first.LCB)) << draughts[k];
            EXPECT_NEAR(read.VCB, first.VCB, Close(first.VCB)) << draughts[k];
            EXPECT_NEAR(read.KMT, first.KMT, Close(first.KMT)) << draughts[k];
        }
        previousName = back.name;
        from = &back;
    }
}

// A body off the centreline keeps every frame where it was through its own export, a
// frame of one offset (what Add Frame gives a moved body) or two as well as an outline,
// each named as a frame that reads back as a pair: read back without mirroring, each point
// is one of the frame's own; with mirroring, one of the frame's own or its mirror image,
// and the frame holds both.
TEST_F(GfLayoutTest, FramesOfABodyOffTheCentrelineReadBackWhereTheyWereWithTheirImages) {
    const std::vector<Offsets> frames = {
        {{10, 0}},
        {{8, 0}, {12, 1}},
        {{8, 0}, {12, 0}, {10, 1}},
        {{8, 0}, {12, 0}, {12, 1.5}, {8, 1.5}},
        {{8, 0}, {12, 0}, {12, 1.5}, {8, 1.5}, {8, 0}},
    };
    std::vector<core::Section> made;
    for (std::size_t f = 0; f < frames.size(); ++f) made.push_back(MakeFrame(double(f), frames[f]));
    const core::Appendage body = fixtures::MakeAppendage(made, "Moved");
    const core::Appendage centre =
        fixtures::MakeAppendage({MakeFrame(0, {{0, 0}}), MakeFrame(1, {{-2, 0}, {2, 0}, {2, 1}, {-2, 1}})}, "Main");
    modeltest::Appendages(hull) = {centre, body};
    EXPECT_TRUE(centre.GfFramesReadAsPairs().empty());
    EXPECT_EQ(body.GfFramesReadAsPairs(), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    const std::string path = File("moved.gf");
    ASSERT_TRUE(hull.ExportGfFile(path));
    // The body's part holds a header per frame, with the Y in feet, and its points as they
    // stand, all to starboard in X 8 to 12 m (26.2467 to 39.3701 ft).
    {
        std::string text = ReadBytes(path);
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        const std::size_t part = text.find("*\nAPP1\n");
        ASSERT_NE(part, std::string::npos);
        std::istringstream in(text.substr(part));
        std::string line;
        std::getline(in, line);
        std::getline(in, line);
        std::getline(in, line);
        ASSERT_EQ(line, "5");
        for (std::size_t f = 0; f < frames.size(); ++f) {
            ASSERT_TRUE(std::getline(in, line));
            const std::size_t comma = line.find(',');
            EXPECT_NEAR(std::stod(line.substr(0, comma)), double(f) * 3.280839895013123, 1e-4) << line;
            const int m = std::stoi(line.substr(comma + 1));
            EXPECT_GE(m, 1);
            for (int k = 0; k < m; ++k) {
                ASSERT_TRUE(std::getline(in, line));
                const double x = std::stod(line.substr(0, line.find(',')));
                EXPECT_GE(x, 26.2467) << line;
                EXPECT_LE(x, 39.3701) << line;
            }
        }
        ASSERT_TRUE(std::getline(in, line));
        EXPECT_EQ(line, "**");
    }
    for (bool mirror : {true, false}) {
        SCOPED_TRACE(mirror);
        fixtures::TempHull t2;
        core::Hullform& back = t2.hull;
        back.Clear();
        ASSERT_TRUE(back.ImportGfFile(path, mirror));
        ASSERT_EQ(back.Appendages().size(), 2u);
        const core::Appendage& a = back.Appendages()[1];
        ASSERT_EQ(a.GetFrameCount(), frames.size());
        EXPECT_NEAR(a.GetMinX(), mirror ? -12 : 8, 1e-5);
        EXPECT_TRUE(a.GfFramesReadAsPairs().empty() || !mirror);
        for (std::size_t f = 0; f < frames.size(); ++f) {
            SCOPED_TRACE(f);
            const core::Section& s = a.Frames()[f];
            EXPECT_NEAR(s.GetY(), double(f), 1e-5 * (1 + double(f)));
            // Every point read is one of the frame's own, and every one of those is read.
            auto has = [](const core::Section& in, double x, double z) {
                for (unsigned k = 0; k < in.GetOffsetCount(); ++k)
                    if (std::fabs(in.GetX(core::OffsetIndex(k)) - x) < 1e-5 && std::fabs(in.GetZ(core::OffsetIndex(k)) - z) < 1e-5) return true;
                return false;
            };
            for (unsigned k = 0; k < s.GetOffsetCount(); ++k) {
                const double x = s.GetX(core::OffsetIndex(k)), z = s.GetZ(core::OffsetIndex(k));
                EXPECT_TRUE(has(made[f], x, z) || (mirror && has(made[f], -x, z))) << x << ", " << z;
            }
            for (const auto& [x, z] : frames[f]) {
                EXPECT_TRUE(has(s, x, z)) << x << ", " << z;
                if (mirror) {
                    EXPECT_TRUE(has(s, -x, z)) << -x << ", " << z;
                }
            }
        }
        // The body on the centreline reads back as its open half, mirrored.
        if (mirror) {
            EXPECT_NEAR(back.Appendages()[0].GetMinX(), -2, 1e-5);
        }
    }
}

// Export, import and export again give the same file, cycle after cycle, whatever the
// outline: a half ending at the deck edge, a keel run down the centreline, a doubled
// centreline point, a whole outline crossing the centreline.
TEST_F(GfLayoutTest, RoundTripsGiveTheSameFileAndKeepTheDensity) {
    core::Appendage a;
    a.name = "Body";
    a.AppendFrame(MakeFrame(0, {{0, 0}, {2, 0}, {2, 1}}, "Deck edge"));
    a.AppendFrame(MakeFrame(1, {{0, -1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}}, "Keel run"));
    a.AppendFrame(MakeFrame(2, {{0, 0}, {2, 0}, {2, 1}, {0, 1}, {-0.0, 1}, {-2, 1}, {-2, 0}, {-0.0, 0}}, "Doubled"));
    a.AppendFrame(MakeFrame(3, {{-0.9, 0}, {0.9, 0}, {1.2, 1}, {-1.2, 1}}, "Whole"));
    modeltest::Appendages(hull) = {a};
    hull.name = "Cycle";
    hull.waterDensity = 1.025;

    std::string first;
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        const std::string path = File("cycle.gf");
        ASSERT_TRUE(hull.ExportGfFile(path));
        const std::string written = ReadBytes(path);
        if (cycle == 0) first = written;
        EXPECT_EQ(written, first);
        fixtures::TempHull fresh;
        fresh.hull.Clear();
        ASSERT_TRUE(fresh.hull.ImportGfFile(path, true));
        EXPECT_DOUBLE_EQ(fresh.hull.waterDensity, 1.025);
        hull.Clear();
        hull.name = "Cycle";
        hull.waterDensity = fresh.hull.waterDensity;
        modeltest::Appendages(hull) = modeltest::Appendages(fresh.hull);
    }
}

TEST_F(GfLayoutTest, TheDensityLineIsReadWhenItHoldsASpecificGravity) {
    struct Case {
        const char* what;
        const char* line;
        double density;
    };
    const Case cases[] = {
        {"sea water", "1.025", 1.025},
        {"fresh water", "1", 1.0},
        {"density times 1000 is no specific gravity", "1025", 1.0},
        {"text", "SALT", 1.0},
        {"two numbers", "1.025 2", 1.0},
        {"zero", "0", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hull.Clear();
        const std::string text = PrismFile("HULL", {0, 10}, {{0, 0}, {1, 0}, {1, 1}}) +
                                 "***\r\nFULL-HULL/COMPLETE EXPORT\r\nSEA WATER\r\n1\r\n" + c.line +
                                 "\r\n0.00, 0.00, 0.00\r\n1\r\nHULL\r\n****\r\n";
        ASSERT_TRUE(hull.ImportGfFile(Write("density.gf", text), true));
        EXPECT_DOUBLE_EQ(hull.waterDensity, c.density);
    }
}

TEST_F(GfLayoutTest, AHalfOfMoreThan255PointsIsRefusedWithItsReason) {
    core::Appendage a;
    a.name = "Fine";
    Offsets many;
    for (int k = 0; k < 256; ++k) many.push_back({k * 0.01, k * 0.01});
    a.AppendFrame(MakeFrame(0, many, "Dense"));
    modeltest::Appendages(hull) = {a};
    const std::string path = File("dense.gf");
    const core::Result written = hull.ExportGfFile(path);
    EXPECT_FALSE(written);
    EXPECT_EQ(written.Reason(),
              "Exporting Appendage: Fine, frame Dense has 256 points on its half, more than a GF frame can hold (255)");
    EXPECT_FALSE(std::filesystem::exists(path));
    many.pop_back();
    modeltest::Appendages(hull)[0].DeleteFrame(core::FrameIndex(0));
    modeltest::Appendages(hull)[0].InsertSection(MakeFrame(0, many, "Dense"));
    EXPECT_TRUE(hull.ExportGfFile(path));
}

// The FreeShip file read back by a parser of the test's own: each frame's half section,
// closed along the centreline, has half the area of the whole section.
TEST_F(GfLayoutTest, FreeShipHalfSectionsGiveTheSectionAreas) {
    core::Appendage a;
    a.name = "Flat";
    const std::vector<Offsets> wholes = {
        {{-0.9, 0}, {0.9, 0}, {1.2, 1}, {-1.2, 1}},
        {{0, 0}, {1, 0}, {1.5, 2}, {0, 2}, {-1.5, 2}, {-1, 0}, {-0.0, 0}},
        {{0.5, -0.5}, {1, 1}, {-1, 1}, {-0.5, -0.5}},
    };
    for (std::size_t k = 0; k < wholes.size(); ++k) a.AppendFrame(MakeFrame(double(k), wholes[k]));
    const std::string path = File("flat.txt");
    ASSERT_TRUE(a.ExportFreeShipText(path));

    std::istringstream in(ReadBytes(path));
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    std::vector<Offsets> halves(1);
    std::vector<double> ys;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "EOF") break;
        if (line.empty()) {
            halves.emplace_back();
            continue;
        }
        std::istringstream fields(line);
        double y = 0, x = 0, z = 0;
        ASSERT_TRUE(fields >> y >> x >> z) << line;
        EXPECT_GE(x, 0) << line;
        if (halves.back().empty()) ys.push_back(y);
        halves.back().push_back({x, z});
    }
    halves.pop_back();  // after the last frame's blank line
    ASSERT_EQ(halves.size(), wholes.size());
    for (std::size_t k = 0; k < wholes.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(ys[k], double(k));
        EXPECT_NEAR(2 * Integrate(halves[k]).area, Integrate(wholes[k]).area, 1e-5);
    }
}

}  // namespace

// A closed outline off the centreline, read from a real file, against a fresh hull of two
// bodies built apart: the outline and its mirror image, each an appendage of its own. Every
// column agrees at every draught, also where the waterline runs exactly through the
// outline's first point, its bottom or its top, wherever the outline starts.
TEST_F(GfLayoutTest, AClosedOutlineReadsAsTheTwoBodiesItStandsFor) {
    struct Case {
        const char* what;
        Offsets outline;  // feet, closed on its first point
    };
    const Case cases[] = {
        {"box from its top corner", {{4, 6}, {4, 0}, {8, 0}, {8, 6}, {4, 6}}},
        {"box from the middle of its inner side", {{4, 3}, {4, 0}, {8, 0}, {8, 6}, {4, 6}, {4, 3}}},
        {"box from its bottom, clockwise", {{6, 0}, {4, 0}, {4, 6}, {8, 6}, {8, 0}, {6, 0}}},
        {"round bottom from the outer side", {{9, 2}, {9, 5}, {5, 5}, {5, 2}, {6, 0.5}, {7, 0}, {8, 0.5}, {9, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hull.Clear();
        ASSERT_TRUE(hull.ImportGfFile(Write("pair.gf", PrismFile("PAIR", kStations, c.outline)), true));
        ASSERT_EQ(hull.Appendages().size(), 1u);

        fixtures::TempHull two;
        Offsets own = InMetres(c.outline), image;
        own.pop_back();
        for (const auto& [x, z] : own) image.push_back({-x, z});
        for (const Offsets& o : {own, image}) {
            std::vector<core::Section> frames;
            for (double y : kStations) frames.push_back(MakeFrame(y * kMetresPerFoot, o));
            core::Appendage a;
            modeltest::SetFrames(a, frames);
            modeltest::Appendages(two.hull).push_back(a);
        }
        std::vector<double> draughts;
        for (const auto& [x, z] : c.outline) draughts.push_back(z * kMetresPerFoot);
        for (double t = -0.2; t < 2.2; t += 0.15) draughts.push_back(t);
        for (double t : draughts) {
            SCOPED_TRACE(t);
            core::HydroData got, want;
            ASSERT_TRUE(hull.GetHydroStatics(t, 0, got, false));
            ASSERT_TRUE(two.hull.GetHydroStatics(t, 0, want, false));
            const double tol = 1e-9 * (1 + want.volume);
            EXPECT_NEAR(got.volume, want.volume, tol);
            EXPECT_NEAR(got.VCB, want.VCB, 1e-9);
            EXPECT_NEAR(got.TCB, 0, 1e-9);
            EXPECT_NEAR(got.WPA, want.WPA, 1e-9 * (1 + want.WPA));
            EXPECT_NEAR(got.LCF, want.LCF, 1e-9 * (1 + want.LCF));
            EXPECT_NEAR(got.TCF, 0, 1e-9);
            EXPECT_NEAR(got.I_T, want.I_T, 1e-9 * (1 + want.I_T));
            EXPECT_NEAR(got.I_L, want.I_L, 1e-7 * (1 + want.I_L));
            EXPECT_NEAR(got.KMT, want.KMT, 1e-9 * (1 + want.KMT));
        }
    }
}
