// Random bodies with one or two extreme frames among plain ones: a spike far above the deck, a
// flare far out at it, a point, five coincident offsets, a plate, a plate keel, a frame far
// narrower or wider than its neighbours, a frame off the centreline. Fixed samples;
// KORVELO_LONG_FRAME_RULE=1 runs ten times as many. Map of the file:
// - Bodies: the extreme frames, random bodies and hulls of them, their draughts.
// - The centre within the body: at every draught, trim and heel V and the inertias are not
//   negative and LCB, TCB lie within the body's extents, VCB between its lowest keel and the
//   highest waterline over it, capped by its highest top; two bodies, and each alone.
// - Waterplanes below 0 the long sample met (disabled, with their numbers).
// - Nudges: every offset nudged moves V, LCB, VCB, TCB and KMT in proportion to the nudge (a
//   plate laid flat: test_flat_frame_cases.cpp).
// - History: the same body reached by edits and back, turned and back, saved and opened, or
//   heeled by a copy gives the same columns to the bit.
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
#include "core/Appendage.h"
#include "core/Degrees.h"
#include "core/Extent.h"
#include "core/Hullform.h"
#include "core/HydroData.h"
#include "core/Section.h"

namespace {

using core::Degrees;
using core::HydroData;
using core::OffsetIndex;
using fixtures::Offsets;
using framehulls::Body;
using framehulls::Columns;
using framehulls::Frame;
using framehulls::kColumnNames;
using framehulls::kPi;
using framehulls::RandomHulls;

// ---------------------------------------------------------------------------------------
// Bodies

std::string Num(double v)
{
    char s[40];
    std::snprintf(s, sizeof s, "%.17g", v);
    return s;
}

enum class Extreme { Spike, Flare, Point, FiveCoincident, Plate, PlateKeel, Narrow, Wide, OffCentre, kCount };
const char* const kExtremeNames[] = {"spike",  "flare",  "point", "five coincident", "plate",
                                     "plate keel", "narrow", "wide", "off centre"};

double LogUniform(RandomHulls& r, double lo, double hi) { return std::pow(10.0, r.U(std::log10(lo), std::log10(hi))); }

bool CrossesItself(const Offsets& o) { return fixtures::MakeFrame(0, o).CrossesItself(); }

// The frame's lowest and highest Z and its least and greatest X.
struct Box {
    double k = 1e300, t = -1e300, x0 = 1e300, x1 = -1e300;
};
Box BoxOf(const Offsets& o)
{
    Box b;
    for (const auto& [x, z] : o) {
        b.k = std::min(b.k, z);
        b.t = std::max(b.t, z);
        b.x0 = std::min(b.x0, x);
        b.x1 = std::max(b.x1, x);
    }
    return b;
}

// The frame o made extreme of the kind.
Offsets MakeExtreme(Extreme kind, const Offsets& o, RandomHulls& r)
{
    const Box b = BoxOf(o);
    const double depth = b.t - b.k, cx = (b.x0 + b.x1) / 2, width = b.x1 - b.x0;
    Offsets out = o;
    // The first offset at the top: the starboard deck edge, or an apex.
    std::size_t m = 0;
    while (m < o.size() && o[m].second != b.t) ++m;
    switch (kind) {
    case Extreme::Spike: {
        const std::size_t n = (m + 1) % o.size();
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(m + 1),
                   {(o[m].first + o[n].first) / 2, b.t + LogUniform(r, 10, 1e4) * depth});
        return out;
    }
    case Extreme::Flare: {
        // The starboard deck edge carried far out, on either side.
        std::size_t e = 0;
        double top = -1e300;
        for (std::size_t k = 0; k < o.size(); ++k)
            if (o[k].first > cx && o[k].second > top) {
                top = o[k].second;
                e = k;
            }
        out[e].first = b.x1 + LogUniform(r, 10, 1e4) * depth;
        if (r.Chance(0.5))
            for (auto& p : out) p.first = 2 * cx - p.first;
        return out;
    }
    case Extreme::Point:
    case Extreme::FiveCoincident: {
        const double z = r.Chance(0.3) ? (r.Chance(0.5) ? b.k : b.t) : r.U(b.k, b.t);
        const double x = r.Chance(0.5) ? cx : r.U(b.x0, b.x1);
        return Offsets(kind == Extreme::Point ? 3 : 5, {x, z});
    }
    case Extreme::Plate:
        return {{cx, b.k}, {cx, (b.k + b.t) / 2}, {cx, b.t}};
    case Extreme::PlateKeel: {
        // A plate down to the keel under the frame's upper part.
        const double foot = b.k + r.U(0.2, 0.7) * depth;
        Offsets p = {{cx, b.k}, {cx, foot}};
        for (const auto& [x, z] : o) p.push_back({x, std::max(z, foot)});
        p.push_back({cx, foot});
        if (CrossesItself(p)) return {{cx, b.k}, {cx, foot}, {cx + width / 2, foot}, {cx + width / 2, b.t},
                                      {cx - width / 2, b.t}, {cx - width / 2, foot}, {cx, foot}};
        return p;
    }
    case Extreme::Narrow:
    case Extreme::Wide: {
        const double f = kind == Extreme::Narrow ? LogUniform(r, 1e-4, 1e-1) : LogUniform(r, 10, 1e3);
        for (auto& p : out) p.first = cx + (p.first - cx) * f;
        return out;
    }
    case Extreme::OffCentre: {
        const double dx = (r.Chance(0.5) ? 1 : -1) * (width / 2 + std::fabs(cx) + r.U(0, 5) * width);
        for (auto& p : out) p.first += dx;
        return out;
    }
    case Extreme::kCount:
        break;
    }
    return out;
}

// One body of 3 to 15 frames, one or two of them extreme; the kinds chosen are added to what.
Body MakeBody(RandomHulls& r, std::string& what)
{
    const bool symmetric = r.Chance(0.5);
    const int n = r.I(3, 15);
    Body body;
    double y = r.U(-8, 8), keel = r.U(-0.5, 0.5), top = keel + r.U(1, 3);
    for (int k = 0; k < n; ++k) {
        body.push_back({y, r.FrameOutline(keel, top, symmetric)});
        const double dy = r.Chance(0.08) ? 0 : r.U(0.3, 3);  // now and then two frames at one Y
        y += dy;
        if (!r.Chance(0.35)) keel += (r.Chance(0.5) ? 1 : -1) * r.U(0.1, 0.4) * std::max(dy, 0.5);
        if (!r.Chance(0.35) || top - keel < 0.6) top = keel + r.U(0.8, 3);
    }
    const int extremes = r.I(1, 2);
    for (int e = 0; e < extremes; ++e) {
        const std::size_t j = std::size_t(r.Chance(0.4) ? (r.Chance(0.5) ? 0 : n - 1) : r.I(0, n - 1));
        const Extreme kind = Extreme(r.I(0, int(Extreme::kCount) - 1));
        for (int attempt = 0; attempt < 8; ++attempt) {
            Offsets made = MakeExtreme(kind, body[j].offsets, r);
            if (CrossesItself(made)) continue;
            body[j].offsets = made;
            what += std::string(" ") + kExtremeNames[int(kind)] + "@" + std::to_string(j);
            break;
        }
    }
    // Now and then the whole body off the centreline.
    if (r.Chance(0.25)) {
        const double dx = r.U(-12, 12);
        for (Frame& f : body)
            for (auto& p : f.offsets) p.first += dx;
        what += " shifted";
    }
    return body;
}

// A hull of one or two such bodies, heeled by heel degrees, none of its frames crossing
// itself (a plate's edges, turned, may cross by round-off: such a hull is made again); its log
// kept in memory.
struct Made {
    std::unique_ptr<core::Hullform> hull;
    std::string what;
};
bool AnyCrossing(const std::vector<Body>& bodies)
{
    for (const Body& b : bodies)
        for (const Frame& f : b)
            if (CrossesItself(f.offsets)) return true;
    return false;
}
Made MakeHull(RandomHulls& r, int bodies, double heel)
{
    for (;;) {
        Made m{std::make_unique<core::Hullform>(std::string()), ""};
        std::vector<Body> b;
        for (int k = 0; k < bodies; ++k) {
            if (k) m.what += " |";
            b.push_back(MakeBody(r, m.what));
        }
        framehulls::Fill(*m.hull, b);
        if (heel != 0) {
            EXPECT_TRUE(m.hull->Rotate(Degrees{heel})) << heel;
        }
        m.what += " heel " + Num(heel);
        if (!AnyCrossing(framehulls::BodiesOf(*m.hull))) return m;
    }
}

// The extents of bodies as their offsets and Y give them.
core::Extents ExtentsOf(const std::vector<Body>& bodies)
{
    core::Extents e{-1e300, 1e300, -1e300, 1e300, -1e300, 1e300};
    for (const Body& b : bodies)
        for (const Frame& f : b) {
            e.minY = std::min(e.minY, f.y);
            e.maxY = std::max(e.maxY, f.y);
            for (const auto& [x, z] : f.offsets) {
                e.minX = std::min(e.minX, x);
                e.maxX = std::max(e.maxX, x);
                e.minZ = std::min(e.minZ, z);
                e.maxZ = std::max(e.maxZ, z);
            }
        }
    return e;
}

// The draughts that take the waterline at trim over every keel and top of the bodies: each
// frame's keel and top reached exactly and just either side, and random draughts between,
// from below the lowest keel to above the highest top.
std::vector<double> Draughts(const std::vector<Body>& bodies, double trim, RandomHulls& r, int randoms)
{
    const double t = std::tan(trim * kPi / 180);
    std::vector<double> marks;
    for (const Body& b : bodies)
        for (const Frame& f : b) {
            const Box x = BoxOf(f.offsets);
            for (double z : {x.k, x.t}) marks.push_back(z - f.y * t);
        }
    std::sort(marks.begin(), marks.end());
    std::vector<double> d;
    for (double m : marks) {
        const double s = std::max(1.0, std::fabs(m));
        for (double e : {0.0, -1e-9, 1e-9, 1e-4, -1e-4}) d.push_back(m + e * s);
    }
    const double lo = marks.front(), hi = marks.back(), span = hi - lo;
    for (int k = 0; k < randoms; ++k) {
        // Half of them in the body's lower reaches, where the plain frames are, the rest anywhere.
        const double top = r.Chance(0.5) ? marks[marks.size() / 2] : hi + 0.05 * span;
        d.push_back(r.U(lo - 0.01 * span, top));
    }
    return d;
}

// The volume's round-off scale and the tolerance of a centre at a volume v: the round-off of
// the moments, the products of the body's coordinates, over the volume.
struct Scale {
    double ly, xr, zr, reach;
    double Volume() const { return ly * xr * zr; }
    double Centre(double v) const { return 1e-11 * reach * std::max(1.0, Volume() / v); }
};
Scale ScaleOf(const core::Extents& e)
{
    const double reach = std::max({1.0, std::fabs(e.minX), std::fabs(e.maxX), std::fabs(e.minY), std::fabs(e.maxY),
                                   std::fabs(e.minZ), std::fabs(e.maxZ)});
    return {std::max(e.maxY - e.minY, 1e-3), std::max(e.maxX - e.minX, 1e-3), std::max(e.maxZ - e.minZ, 1e-3), reach};
}

// V and the inertias not negative and, where V is above round-off, LCB, TCB and VCB within the body.
// Returns the number of cases with a volume checked.
int ExpectWithinBody(const HydroData& r, const core::Extents& e, double d, double trim, const std::string& where)
{
    EXPECT_GE(r.volume, 0) << where;
    EXPECT_GE(r.I_T, 0) << where;
    EXPECT_GE(r.I_L, 0) << where;
    const Scale s = ScaleOf(e);
    if (!(r.volume > 1e-12 * s.Volume())) return 0;
    const double tol = s.Centre(r.volume), t = std::tan(trim * kPi / 180);
    const double wHigh = d + std::max(e.minY * t, e.maxY * t), zHigh = std::min(wHigh, e.maxZ);
    EXPECT_GE(r.LCB, e.minY - tol) << "LCB " << where << " V " << Num(r.volume);
    EXPECT_LE(r.LCB, e.maxY + tol) << "LCB " << where << " V " << Num(r.volume);
    EXPECT_GE(r.TCB, e.minX - tol) << "TCB " << where << " V " << Num(r.volume);
    EXPECT_LE(r.TCB, e.maxX + tol) << "TCB " << where << " V " << Num(r.volume);
    EXPECT_GE(r.VCB, e.minZ - tol) << "VCB under the keel " << Num(e.minZ) << ": " << where << " V " << Num(r.volume);
    EXPECT_LE(r.VCB, zHigh + tol) << "VCB over the waterline or top " << Num(zHigh) << ": " << where << " V "
                                  << Num(r.volume);
    return 1;
}

int Sample(int fixed) { return framehulls::LongRun() ? 10 * fixed : fixed; }

// ---------------------------------------------------------------------------------------
// The centre within the body

TEST(CentreBoundsCases, CentreOfBuoyancyLiesWithinBodiesOfExtremeFrames)
{
    RandomHulls r(1580);
    const int hulls = Sample(300);
    int checked = 0;
    for (int h = 0; h < hulls; ++h) {
        const double heel = r.Chance(0.5) ? 0 : r.Chance(0.2) ? (r.Chance(0.5) ? 90 : -90) : r.U(-60, 60);
        Made m = MakeHull(r, r.Chance(0.3) ? 2 : 1, heel);
        const std::vector<Body> bodies = framehulls::BodiesOf(*m.hull);
        for (const Body& b : bodies)
            for (const Frame& f : b) ASSERT_FALSE(CrossesItself(f.offsets)) << "hull " << h << m.what;
        const core::Extents hullExt = ExtentsOf(bodies);
        for (int trims = 0; trims < 3; ++trims) {
            const double trim = trims == 0 ? 0 : r.U(-5, 5);
            for (double d : Draughts(bodies, trim, r, 12)) {
                const std::string where = "hull " + std::to_string(h) + m.what + " draught " + Num(d) + " trim " + Num(trim);
                HydroData all;
                ASSERT_TRUE(m.hull->GetHydroStatics(d, trim, all, false)) << where;
                checked += ExpectWithinBody(all, hullExt, d, trim, where);
                // Each body alone, within its own extents.
                for (std::size_t k = 0; bodies.size() > 1 && k < bodies.size(); ++k) {
                    HydroData one;
                    ASSERT_TRUE(m.hull->Appendages()[k].GetHydroStatics(d, trim, one, false)) << where;
                    checked += ExpectWithinBody(one, ExtentsOf({bodies[k]}), d, trim, where + " body " + std::to_string(k));
                }
                if (testing::Test::HasFailure()) return;
            }
        }
    }
    EXPECT_GT(checked, hulls * 20);
}

// Bodies the sample above met whose waterplane came out below 0, where a frame's breadth is
// a width the waterline cuts and never negative; the centre of flotation then lay outside the
// body. Each now gives the rule's waterplane. Both at a frame that is a plate laid flat (its offsets a hair off one line) or a far
// flare's tip, where the waterline meets the keel line beside it.
// - A plate heeled 90 degrees (spike then plate at the last frame, heel 90, trim -2.8134800252163421,
//   draught -11.190972125738917): WPA -3.7892243433756554, LCF 47.998814021115756 (the body runs
//   from Y -6.68 to 15.60), I_T 69652003.97678721; the rule written again in FrameRule.h gives
//   WPA 15.752429176344657, LCF 6.5871095441985803, I_T 8.550451005727389 (V 37.4914 and VCB
//   -12.1276 agree).
// - A flare's tip 3.6e-7 under the waterline (plate keel and flare on one frame, heel -17.26,
//   draught -362.11096017713174, trim 0): V 0 and WPA -2.9817740099235768e-18 for 0.
struct NegativeWaterplane {
    const char* name;
    double draught, trim;
    Body body;
};

TEST(CentreBoundsCases, WaterplaneIsNotNegativeBesideAFlatPlateOrAFlareTip)
{
    const NegativeWaterplane cases[] = {
        {"plate heeled 90 degrees", -11.190972125738917, -2.8134800252163421,
         {
             {-6.6773022070807428, {{0.4340125389681424, -11.005734578921214}, {0.43401253896814251, -12.851536745829279}, {0.59730925800018631, -13.358970698322256}, {0.74169804736984446, -13.863103602082846}, {0.94300413071874134, -14.265292832486576}, {1.4938118666601405, -14.958340724087952}, {1.6098070960650563, -15.159664492910922}, {2.1516197352997688, -15.986613310205705}, {2.7154056147222883, -15.63826853036006}, {3.9965709086201819, -11.928635662375246}, {2.7154056147222878, -8.2190027943904322}, {2.1516197352997684, -7.8706580145447873}, {1.6098070960650559, -8.6976068318395701}, {1.4938118666601401, -8.8989306006625402}, {0.94300413071874101, -9.591978492263916}, {0.74169804736984424, -9.9941677226676457}, {0.59730925800018619, -10.498300626428236}}},
             {-6.1345777770297669, {{0.3264456302022829, -11.928635662375246}, {1.3065762360778241, -12.082292233648452}, {1.4145278426983303, -12.028635662375246}, {1.9020224058128135, -12.028635662375246}, {2.2426101937472969, -12.756441759270116}, {2.5979393789433107, -13.644413111873156}, {2.8126767940460322, -14.261695134735518}, {2.8126767940460318, -9.5955761900149739}, {2.5979393789433103, -10.212858212877336}, {2.2426101937472969, -11.100829565480376}, {1.9020224058128135, -11.828635662375246}, {1.4145278426983303, -11.828635662375246}, {1.3065762360778241, -11.77497909110204}}},
             {-4.1900380053735944, {{0.04351147353864649, -11.928635662375246}, {0.17596636920804587, -12.028635662375246}, {0.32554663298154329, -12.218939218252263}, {0.78855680601228528, -12.028635662375246}, {1.131670471521913, -12.844549279139132}, {1.4253770084179018, -13.192534192119748}, {1.4253770084179016, -10.664737132630744}, {1.1316704715219128, -11.01272204561136}, {0.78855680601228528, -11.828635662375246}, {0.32554663298154329, -11.638332106498229}, {0.17596636920804584, -11.828635662375246}}},
             {-2.4777165330494926, {{-0.6059195549722004, -11.928635662375246}, {0.78479745286027869, -12.803903900860673}, {0.78479745286027858, -11.053367423889819}}},
             {-1.0563054024353524, {{-0.9065863051592673, -11.67802465234943}, {-0.90658630515926719, -12.179246672401062}, {-0.75334496541060758, -12.44134297417499}, {-0.6859673240647548, -12.351290562567069}, {-0.20841027196560338, -12.041636422343885}, {0.37120504182585268, -12.43847024998783}, {0.59962131597289436, -12.482337054099032}, {0.78479745286027869, -13.194431532010203}, {0.78479745286027858, -10.662839792740289}, {0.59962131597289425, -11.37493427065146}, {0.37120504182585262, -11.418801074762662}, {-0.20841027196560341, -11.815634902406607}, {-0.68596732406475491, -11.505980762183423}, {-0.75334496541060769, -11.415928350575502}}},
             {-0.27109122904754113, {{-1.0832533656172902, -11.699805263903006}, {-1.0832533656172902, -12.157466060847486}, {-0.94546900424437896, -12.367083515898559}, {-0.82280784699593357, -12.262372246670333}, {-0.68603975708373455, -12.679621705214835}, {-0.48585356404594715, -12.315757259048103}, {-0.41961627984677258, -12.158619152228241}, {-0.18834300063482046, -12.621502156296605}, {-0.12654026600335266, -12.653086775735995}, {-0.12654026600335275, -11.204184549014498}, {-0.18834300063482054, -11.235769168453887}, {-0.41961627984677258, -11.698652172522252}, {-0.48585356404594721, -11.541514065702389}, {-0.68603975708373466, -11.177649619535657}, {-0.82280784699593368, -11.594899078080159}, {-0.94546900424437907, -11.490187808851934}}},
             {0.47267517269328729, {{-0.82337490198727803, -11.523579051525706}, {-0.82337490198727792, -12.333692273224786}, {1.7026211745230702, -12.81876285871275}, {1.7026211745230699, -11.038508466037742}}},
             {2.2650991721499136, {{-0.14146194118359942, -11.216532956208519}, {-0.14146194118359934, -12.640738368541973}, {-0.01508099604595241, -12.443357541731272}, {1.7026211745230702, -12.732074353424558}, {2.274426366574021, -11.928635662375246}, {1.7026211745230699, -11.125196971325934}, {-0.015080996045952472, -11.41391378301922}}},
             {5.2594284395081532, {{-0.14146194118359939, -11.928635662375246}, {2.2411291799747168, -12.028635662375246}, {2.2411291799747168, -11.828635662375246}}},
             {8.085284350160574, {{-0.14146194118359939, -11.928635662375246}, {0.0075763761061816573, -12.028635662375246}, {1.106016735669731, -12.529755234816379}, {1.2936205831060152, -12.929401069791401}, {1.8941374908658246, -13.492013266382909}, {2.0179203183472225, -13.582267797622437}, {2.2898573164335132, -13.093687576438246}, {2.6660388462294256, -11.928635662375246}, {2.2898573164335128, -10.763583748312247}, {2.0179203183472221, -10.275003527128055}, {1.8941374908658244, -10.365258058367584}, {1.293620583106015, -10.927870254959091}, {1.106016735669731, -11.327516089934113}, {0.0075763761061816452, -11.828635662375246}}},
             {10.604433212430809, {{-0.14146194118359942, -11.227083129442411}, {-0.14146194118359934, -12.630188195308081}, {0.89162512393152515, -13.307121155768511}, {0.89162512393152504, -10.550150168981981}}},
             {12.78859750599287, {{-0.14146194118359939, -11.928635662375246}, {0.55934342547564342, -12.711657125801715}, {0.81144943450439733, -12.247392423925177}, {1.4002365571432063, -12.987757558648569}, {1.4002365571432061, -10.869513766101923}, {0.81144943450439722, -11.609878900825315}, {0.55934342547564331, -11.145614198948778}}},
             {15.599219579310118, {{0.92856782101563895, -11.928635662375246}, {919.81630045624661, -11.928635662375189}, {1838.7040330914776, -11.928635662375134}}},
         }},
        {"flare's tip just wet", -362.11096017713174, 0,
         {
             {-3.2079988009987561, {{-0.65802847611044535, -0.61655330352829241}, {-0.61975897720818285, -0.40274840994337535}, {-0.73564072641167888, -0.029888413034350747}, {-0.96633909796775819, 0.71240443891650429}, {-0.97594796702284936, 1.1792880534287788}, {-0.89547657268634773, 1.5485672974755542}, {-0.16122993475942554, 2.271753222851578}, {-2.3253977953825382, 1.5991480645133278}, {-0.91136709353724288, -0.13835387875014543}}},
             {-0.83310915849191591, {{-0.7966062802638606, -0.063125787054763682}, {0.059408496691536722, 0.50295792117967464}, {0.29631772486951252, 0.98012975648086909}, {0.71311559386855139, 1.3353556200023968}, {1.1093279796172411, 1.9866311564308425}, {1.3764685466014299, 2.7496569702228273}, {-1.65277527052068, 2.6927627272266625}, {-1.956752230164255, 1.7137200038142588}, {-1.3516195168830969, 1.0808536348800089}, {-1.2987915232749485, 0.56602623626590165}}},
             {-0.48205900144486769, {{-0.88590317654372897, -0.25394053945438666}, {-1.0316007452106444, 0.21485455016236188}, {-1.200990571887488, 0.16220961754606122}, {-2.1986688002949824, -0.14786037979482869}, {-2.3072853534088358, 0.76813400516625752}, {-1171.5622513108801, -362.11096053924268}, {-0.13370748915173869, 1.4436637134432437}, {-0.78836334091825111, 1.0178339847862274}, {-0.92354567250236841, 0.92124379960015568}, {-1.0316007452106444, 0.21485455016236188}}},
         }},
    };
    for (const NegativeWaterplane& c : cases) {
        for (const Frame& f : c.body) ASSERT_FALSE(CrossesItself(f.offsets)) << c.name;
        core::Hullform hull{std::string()};
        framehulls::Fill(hull, {c.body});
        HydroData r;
        ASSERT_TRUE(hull.GetHydroStatics(c.draught, c.trim, r, false));
        const core::Extents e = ExtentsOf({c.body});
        EXPECT_GE(r.WPA, 0) << c.name;
        EXPECT_GE(r.volume, 0) << c.name;
        HydroData one;
        ASSERT_TRUE(hull.Appendages()[0].GetHydroStatics(c.draught, c.trim, one, false));
        EXPECT_GE(one.WPA, 0) << c.name << ", the body alone";
        if (std::fabs(one.WPA) > 1e-9) {
            EXPECT_GE(one.LCF, e.minY) << c.name << ", the body alone";
            EXPECT_LE(one.LCF, e.maxY) << c.name << ", the body alone";
        }
        // The rule's own computation.
        const framerule::Figures want = framerule::Appendage(c.body, c.draught, c.trim);
        EXPECT_NEAR(one.WPA, want.WPA, 1e-9 * std::max(1.0, std::fabs(want.WPA))) << c.name;
        EXPECT_NEAR(one.volume, want.V, 1e-9 * std::max(1.0, std::fabs(want.V))) << c.name;
        if (want.WPA > 1e-9) {
            EXPECT_NEAR(one.LCF, want.LCF, 1e-9 * 100) << c.name;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Nudges

// How far a crossing moves per metre its edge moves up or down: the steepest run across per
// rise of the edges the cuts read at draught d and trim, within margin of their heights: the
// waterline at each frame, and the cuts a band over its keel and under its top (the band 1 mm,
// or half the frame's depth) where the frame is deeper than margin. A frame shallower than
// that, a plate laid flat, counts only where the waterline meets it.
double RunPerRise(const std::vector<Body>& bodies, double d, double trim, double margin)
{
    const double t = std::tan(trim * kPi / 180);
    double s = 1;
    for (const Body& b : bodies)
        for (const Frame& f : b) {
            const Box x = BoxOf(f.offsets);
            const double band = std::min(0.001, (x.t - x.k) / 2), w = d + f.y * t;
            std::vector<double> heights = {w};
            if (x.t - x.k > margin) heights.insert(heights.end(), {x.k + band, x.t - band, x.t - band / 2});
            for (std::size_t k = 0; k < f.offsets.size(); ++k) {
                const auto& [x0, z0] = f.offsets[k];
                const auto& [x1, z1] = f.offsets[(k + 1) % f.offsets.size()];
                if (z0 == z1) continue;
                for (double h : heights)
                    if (std::min(z0, z1) <= h + margin && h - margin <= std::max(z0, z1))
                        s = std::max(s, std::fabs(x1 - x0) / std::fabs(z1 - z0));
            }
        }
    return s;
}

// Every offset moved by up to delta in X and Z, every Y by up to delta where the frames stay in
// order (frames at one Y moved together); none of the frames made to cross itself.
bool Nudged(const std::vector<Body>& bodies, double delta, RandomHulls& r, std::vector<Body>& out)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        out = bodies;
        bool crossing = false;
        for (std::size_t i = 0; i < out.size(); ++i) {
            Body& b = out[i];
            for (std::size_t j = 0; j < b.size(); ++j) {
                for (auto& [x, z] : b[j].offsets) {
                    x += delta * r.U(-1, 1);
                    z += delta * r.U(-1, 1);
                }
                crossing = crossing || CrossesItself(b[j].offsets);
            }
            for (std::size_t j = 0; j < b.size(); ++j) {
                const bool sameAsLast = j > 0 && bodies[i][j - 1].y == bodies[i][j].y;
                const double moved = sameAsLast ? b[j - 1].y : b[j].y + delta * r.U(-1, 1);
                if ((j == 0 || moved >= b[j - 1].y) && (j + 1 == b.size() || moved < b[j + 1].y)) b[j].y = moved;
            }
        }
        if (!crossing) return true;
    }
    return false;
}

// Whether the waterline at draught d and trim lies within margin of a frame's keel or top.
bool NearHandOver(const std::vector<Body>& bodies, double d, double trim, double margin)
{
    const double t = std::tan(trim * kPi / 180);
    for (const Body& b : bodies)
        for (const Frame& f : b) {
            const Box x = BoxOf(f.offsets);
            const double w = d + f.y * t;
            if (std::fabs(w - x.k) < margin || std::fabs(w - x.t) < margin) return true;
        }
    return false;
}

// Hulls upright or heeled up to 60 degrees, nudged by 1e-12 to 1e-3 of their size.
void NudgeSample(unsigned seed, int hulls)
{
    RandomHulls r(seed);
    constexpr double G = 100;  // generous: the bounds below already take each sum at its largest
    int compared = 0;
    double worst[5] = {};  // the largest change over its bound, per column
    std::string worstAt[5];
    const char* const names[5] = {"V", "LCB", "VCB", "TCB", "KMT"};
    for (int h = 0; h < hulls; ++h) {
        const double heel = r.Chance(0.5) ? 0 : r.U(-60, 60);
        Made m = MakeHull(r, r.Chance(0.3) ? 2 : 1, heel);
        const std::vector<Body> bodies = framehulls::BodiesOf(*m.hull);
        const double size = framehulls::SizeOf(bodies);
        for (int nudges = 0; nudges < 3; ++nudges) {
            const double eps = LogUniform(r, 1e-12, 1e-3), delta = eps * size;
            std::vector<Body> moved;
            if (!Nudged(bodies, delta, r, moved)) continue;
            core::Hullform nudged{std::string()};
            framehulls::Fill(nudged, moved);
            const Scale s = ScaleOf(ExtentsOf(bodies));
            std::vector<double> ds;
            const double trim = r.Chance(0.3) ? 0 : r.U(-5, 5);
            for (double d : Draughts(bodies, trim, r, 10)) {
                // Beside the keels and tops too, as near as the nudge lets a waterline be.
                for (double e : {0.0, 1e3 * delta, -1e3 * delta}) ds.push_back(d + e);
            }
            for (double d : ds) {
                if (NearHandOver(bodies, d, trim, 100 * delta)) continue;
                const Columns a = framehulls::Solve(*m.hull, d, trim), b = framehulls::Solve(nudged, d, trim);
                const double v0 = std::min(a[framehulls::V], b[framehulls::V]);
                const double lambda = RunPerRise(bodies, d, trim, 100 * delta);
                // The volume a nudge can move: every side moved by delta, a crossing by delta
                // times the run per rise.
                const double R = s.ly * (s.xr + s.zr) * lambda * delta;
                const std::string where = "hull " + std::to_string(h) + m.what + " draught " + Num(d) + " trim " +
                                          Num(trim) + " nudge " + Num(delta);
                const double dv = std::fabs(a[framehulls::V] - b[framehulls::V]);
                const double boundV = G * R + 1e-12 * s.Volume();
                worst[0] = std::max(worst[0], dv / boundV);
                EXPECT_LE(dv, boundV) << "V " << Num(a[framehulls::V]) << " to " << Num(b[framehulls::V]) << ": " << where;
                if (!(v0 > 1e-9 * s.Volume())) continue;
                ++compared;
                const double round = s.Centre(v0);
                const double it = s.xr * s.xr * s.xr * s.ly;
                const struct {
                    int col, slot;
                    double bound;
                } centres[] = {
                    {framehulls::LCB, 1, G * R * s.ly / v0 + round},
                    {framehulls::VCB, 2, G * R * s.zr / v0 + round},
                    {framehulls::TCB, 3, G * R * s.xr / v0 + round},
                    {framehulls::KMT, 4,
                     G * (s.xr * s.xr * s.ly * lambda * delta / v0 + it * R / (v0 * v0) + R * s.zr / v0) +
                         1e-11 * (s.reach + it / v0) * std::max(1.0, s.Volume() / v0)},
                };
                for (const auto& c : centres) {
                    const double change = std::fabs(a[c.col] - b[c.col]);
                    if (change / c.bound > worst[c.slot]) {
                        worst[c.slot] = change / c.bound;
                        worstAt[c.slot] = Num(a[c.col]) + " to " + Num(b[c.col]) + " (V " + Num(v0) + "), " + where;
                    }
                    EXPECT_LE(change, c.bound) << kColumnNames[c.col] << " " << Num(a[c.col]) << " to " << Num(b[c.col])
                                               << " (V " << Num(a[framehulls::V]) << "): " << where;
                }
                if (testing::Test::HasFailure()) return;
            }
        }
    }
    EXPECT_GT(compared, hulls * 10);
    if (framehulls::LongRun())
        for (int k = 0; k < 5; ++k) std::printf("nudge: largest %s change over its bound %.3g: %s\n", names[k], worst[k], worstAt[k].c_str());
}

TEST(CentreBoundsCases, ColumnsMoveInProportionToANudgeOfEveryOffset) { NudgeSample(1581, Sample(120)); }

// A plate laid flat by a heel of 90 degrees is nudged out of its one height by any nudge: below
// it, the waterline its keel limit reads is then a cut through the nudges, not in proportion to
// them. Its cases, against its thickened forms, are in test_flat_frame_cases.cpp.

// ---------------------------------------------------------------------------------------
// History

// Every column of the hull at a few draughts and trims.
std::vector<Columns> ColumnsAt(const core::Hullform& hull, const std::vector<std::pair<double, double>>& at)
{
    std::vector<Columns> out;
    for (const auto& [d, trim] : at) out.push_back(framehulls::Solve(hull, d, trim));
    return out;
}

// Where two lists of bodies first differ, or "" when they hold the same bits.
std::string Difference(const std::vector<Body>& a, const std::vector<Body>& b)
{
    if (a.size() != b.size()) return "body count " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::string body = "body " + std::to_string(i);
        if (a[i].size() != b[i].size()) return body + " frame count";
        for (std::size_t j = 0; j < a[i].size(); ++j) {
            const std::string frame = body + " frame " + std::to_string(j);
            if (!framehulls::Same(a[i][j].y, b[i][j].y)) return frame + " Y " + Num(a[i][j].y) + " and " + Num(b[i][j].y);
            if (a[i][j].offsets.size() != b[i][j].offsets.size()) return frame + " offset count";
            for (std::size_t k = 0; k < a[i][j].offsets.size(); ++k) {
                const auto& [xa, za] = a[i][j].offsets[k];
                const auto& [xb, zb] = b[i][j].offsets[k];
                if (!framehulls::Same(xa, xb) || !framehulls::Same(za, zb))
                    return frame + " offset " + std::to_string(k) + " (" + Num(xa) + ", " + Num(za) + ") and (" + Num(xb) +
                           ", " + Num(zb) + ")";
            }
        }
    }
    return "";
}

void ExpectSameColumns(const std::vector<Columns>& want, const std::vector<Columns>& got,
                       const std::vector<std::pair<double, double>>& at, const std::string& where)
{
    ASSERT_EQ(want.size(), got.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        for (int c = 0; c < framehulls::kColumnCount; ++c)
            EXPECT_TRUE(framehulls::Same(want[i][c], got[i][c]))
                << kColumnNames[c] << " " << Num(want[i][c]) << " became " << Num(got[i][c]) << " at draught "
                << Num(at[i].first) << " trim " << Num(at[i].second) << ": " << where;
}

TEST(CentreBoundsCases, TheSameBodyReachedByEditsAndBackGivesTheSameColumns)
{
    RandomHulls r(1582);
    const int hulls = Sample(40);
    fixtures::ScopedTempDir dir;
    for (int h = 0; h < hulls; ++h) {
        Made m = MakeHull(r, 2, r.Chance(0.5) ? 0 : r.U(-45, 45));
        // The heeled body as offsets of its own, so that turning back ends where it started.
        core::Hullform hull{std::string()};
        framehulls::Fill(hull, framehulls::BodiesOf(*m.hull));
        const std::vector<Body> start = framehulls::BodiesOf(hull);
        std::vector<std::pair<double, double>> at;
        for (int k = 0; k < 4; ++k) {
            const double trim = k == 0 ? 0 : r.U(-5, 5);
            const std::vector<double> ds = Draughts(start, trim, r, 4);
            for (int j = 0; j < 3; ++j) at.push_back({ds[std::size_t(r.I(0, int(ds.size()) - 1))], trim});
        }
        const std::vector<Columns> want = ColumnsAt(hull, at);
        const std::string name = "hull " + std::to_string(h) + m.what;
        // After each change brought back: the same offsets, and the same columns.
        auto expectBack = [&](const std::string& how) {
            EXPECT_EQ(Difference(start, framehulls::BodiesOf(hull)), "") << how << ": " << name;
            ExpectSameColumns(want, ColumnsAt(hull, at), at, how + ": " + name);
        };
        for (unsigned i = 0; i < hull.GetAppendageCount(); ++i) {
            const core::AppendageIndex ai(i);
            const unsigned frames = hull.At(ai).GetFrameCount();
            const core::FrameIndex j(unsigned(r.I(0, int(frames) - 1)));
            const unsigned offsets = hull.At(ai).GetOffsetCount(j);
            const OffsetIndex k(unsigned(r.I(0, int(offsets) - 1)));
            {
                core::SectionShape& f = hull.EditAppendage(ai).EditFrame(j);
                const double x = f.GetX(k), z = f.GetZ(k);
                ASSERT_TRUE(f.SetX(k, x + r.U(-3, 3)));
                ASSERT_TRUE(f.SetZ(k, z + r.U(-3, 3)));
                ColumnsAt(hull, at);
                ASSERT_TRUE(hull.EditAppendage(ai).EditFrame(j).SetX(k, x));
                ASSERT_TRUE(hull.EditAppendage(ai).EditFrame(j).SetZ(k, z));
                expectBack("an offset moved and back");
            }
            {
                const double x = hull.At(ai).At(j).GetX(k), z = hull.At(ai).At(j).GetZ(k);
                ASSERT_TRUE(hull.EditAppendage(ai).EditFrame(j).InsertOffset(k, x + 1, z - 1));
                ColumnsAt(hull, at);
                ASSERT_TRUE(hull.EditAppendage(ai).EditFrame(j).DeleteOffset(k));
                expectBack("an offset inserted and deleted");
            }
            // A frame moved past the body's end and back (a Y that another frame holds is
            // refused, so not a frame at one Y with another).
            const double y = hull.At(ai).At(j).GetY();
            if (!hull.At(ai).FrameAtY(y, j)) {
                const auto there = hull.EditAppendage(ai).MoveFrameToY(j, hull.At(ai).GetMaxY() + 7);
                ASSERT_TRUE(there.has_value());
                ColumnsAt(hull, at);
                ASSERT_EQ(hull.EditAppendage(ai).MoveFrameToY(*there, y), j);
                expectBack("a frame moved along and back");
            }
            {
                ASSERT_TRUE(hull.ScaleAppendage(ai, -1, 1, 1, false));
                ColumnsAt(hull, at);
                ASSERT_TRUE(hull.ScaleAppendage(ai, -1, 1, 1, false));
                expectBack("a body mirrored and back");
            }
        }
        {
            ASSERT_TRUE(hull.Scale(2, 4, 0.5));
            ColumnsAt(hull, at);
            ASSERT_TRUE(hull.Scale(0.5, 0.25, 2));
            expectBack("the hull scaled by powers of two and back");
        }
        {
            ASSERT_TRUE(hull.Scale(1, -1, 1));
            ColumnsAt(hull, at);
            ASSERT_TRUE(hull.Scale(1, -1, 1));
            expectBack("the hull turned end for end and back");
        }
        {
            const double a = r.U(-80, 80), b = r.U(-80, 80);
            ASSERT_TRUE(hull.Rotate(Degrees{a}));
            ColumnsAt(hull, at);
            ASSERT_TRUE(hull.Rotate(Degrees{b}));
            ASSERT_TRUE(hull.Rotate(Degrees{-a - b}));
            expectBack("the hull heeled " + Num(a) + " and " + Num(b) + " and back");
        }
        {
            const std::string path = dir.File("hull" + std::to_string(h) + ".hll");
            ASSERT_TRUE(hull.SaveHullFile(path));
            core::Hullform read{std::string()};
            ASSERT_TRUE(read.OpenHullFile(path));
            EXPECT_EQ(Difference(start, framehulls::BodiesOf(read)), "") << "saved and opened: " << name;
            ExpectSameColumns(want, ColumnsAt(read, at), at, "saved and opened: " + name);
        }
        {
            // Heeled by a copy or in place: the same body.
            const double a = r.U(-60, 60);
            const std::unique_ptr<core::Hullform> copy = hull.HeeledCopy(Degrees{a});
            ASSERT_TRUE(copy);
            ASSERT_TRUE(hull.Rotate(Degrees{a}));
            EXPECT_EQ(Difference(framehulls::BodiesOf(hull), framehulls::BodiesOf(*copy)), "") << "heeled " << a << ": " << name;
            ExpectSameColumns(ColumnsAt(hull, at), ColumnsAt(*copy, at), at, "heeled " + Num(a) + " by a copy: " + name);
            ASSERT_TRUE(hull.Rotate(Degrees{-a}));
            expectBack("the hull heeled " + Num(a) + " and back after a heeled copy");
        }
        {
            // With the longitudinal curves, or for the volume alone: the same figures.
            for (const auto& [d, trim] : at) {
                HydroData plain, curves, volume;
                ASSERT_TRUE(hull.GetHydroStatics(d, trim, plain, core::HydroScope::Figures));
                ASSERT_TRUE(hull.GetHydroStatics(d, trim, curves, core::HydroScope::Curves));
                ASSERT_TRUE(hull.GetHydroStatics(d, trim, volume, core::HydroScope::Volume));
                const Columns a = framehulls::Of(plain), b = framehulls::Of(curves);
                for (int c = 0; c < framehulls::kColumnCount; ++c)
                    EXPECT_TRUE(framehulls::Same(a[c], b[c])) << kColumnNames[c] << " with curves " << Num(b[c])
                                                              << " for " << Num(a[c]) << " at draught " << Num(d)
                                                              << " trim " << Num(trim) << ": " << name;
                EXPECT_TRUE(framehulls::Same(plain.volume, volume.volume)) << "volume alone at draught " << Num(d) << ": " << name;
                EXPECT_TRUE(framehulls::Same(plain.displacement, volume.displacement)) << "displacement alone: " << name;
            }
        }
        {
            // A run of heels into one reused copy: each as a fresh copy heeled so.
            core::Hullform into{std::string()};
            for (int k = 0; k < 3; ++k) {
                const double a = r.U(-90, 90);
                ASSERT_TRUE(hull.HeelInto(Degrees{a}, into));
                const std::unique_ptr<core::Hullform> fresh = hull.HeeledCopy(Degrees{a});
                EXPECT_EQ(Difference(framehulls::BodiesOf(*fresh), framehulls::BodiesOf(into)), "") << "heeled into " << a << ": " << name;
                ExpectSameColumns(ColumnsAt(*fresh, at), ColumnsAt(into, at), at, "heeled " + Num(a) + " into a copy: " + name);
            }
            expectBack("heeled copies made");
        }
        {
            // Moved, and one frame turned, by amounts that do not come back to the bit: the
            // columns of the offsets as they stand, built directly.
            ASSERT_TRUE(hull.Move(r.U(-3, 3), r.U(-3, 3), r.U(-3, 3)));
            const core::AppendageIndex ai(unsigned(r.I(0, int(hull.GetAppendageCount()) - 1)));
            const core::FrameIndex j(unsigned(r.I(0, int(hull.At(ai).GetFrameCount()) - 1)));
            const double a = r.U(-30, 30);
            ASSERT_TRUE(hull.RotateFrame(ai, j, Degrees{a}));
            ColumnsAt(hull, at);
            ASSERT_TRUE(hull.RotateFrame(ai, j, Degrees{-a}));
            const std::vector<Body> now = framehulls::BodiesOf(hull);
            if (!AnyCrossing(now)) {
                core::Hullform built{std::string()};
                framehulls::Fill(built, now);
                ExpectSameColumns(ColumnsAt(built, at), ColumnsAt(hull, at), at, "moved and a frame turned and back: " + name);
            }
        }
        if (testing::Test::HasFailure()) return;
    }
}

}  // namespace
