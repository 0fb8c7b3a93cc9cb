// Frames of no area (a point, coincident offsets, a centreline plate, a plate keel) at either
// end of a body or between two frames, on the centreline and off it: every column beside the
// same frame thickened a few micrometres, and beside itself nudged. A deck or a corner lying in
// the waterline against the columns just below it (frames at one Y: test_frames_at_one_y.cpp); frames whose
// outlines cross themselves told. The centre of buoyancy of random bodies with thin frames as
// the draught rises. Random samples are fixed; KORVELO_LONG_FRAME_RULE=1 runs the long ones.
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
#include "core/Hullform.h"
#include "core/HydroData.h"
#include "core/LongitudinalCurve.h"
#include "core/Section.h"
#include "support/ModelAccess.h"

namespace {

using core::AppendageIndex;
using core::FrameIndex;
using core::HydroData;
using core::OffsetIndex;
using fixtures::Offsets;
using framehulls::Body;
using framehulls::kPi;

std::string Num(double v)
{
    char s[40];
    std::snprintf(s, sizeof s, "%.12g", v);
    return s;
}

std::string Example(const std::string& name) { return std::string(KORVELO_SOURCE_DIR) + "/examples/" + name; }

// Every figure of a result a table shows.
struct Column {
    const char* name;
    double HydroData::*field;
};
const Column kColumns[] = {
    {"V", &HydroData::volume},
    {"displacement", &HydroData::displacement},
    {"LCB", &HydroData::LCB},
    {"VCB", &HydroData::VCB},
    {"TCB", &HydroData::TCB},
    {"WPA", &HydroData::WPA},
    {"LCF", &HydroData::LCF},
    {"TCF", &HydroData::TCF},
    {"I_T", &HydroData::I_T},
    {"I_L", &HydroData::I_L},
    {"KMT", &HydroData::KMT},
    {"KML", &HydroData::KML},
    {"TPI", &HydroData::TPI},
    {"MCT 1cm", &HydroData::MCT1cm},
    {"WL min Y", &HydroData::waterlineMinY},
    {"WL max Y", &HydroData::waterlineMaxY},
    {"WL min X", &HydroData::waterlineMinX},
    {"WL max X", &HydroData::waterlineMaxX},
};

struct NamedFrame {
    double y;
    Offsets offsets;
    std::string name = "Frame";
};
using Frames = std::vector<NamedFrame>;

// A hull of one appendage of these frames kept in the order given (frames at one Y allowed),
// its draught marks 10 m apart so that MCT 1cm is read too.
struct Hull {
    fixtures::TempHull t;
    explicit Hull(const std::vector<Frames>& bodies, const std::string& name = "Body")
    {
        t.hull.fwdMarkY = 10;
        t.hull.aftMarkY = 0;
        for (const Frames& frames : bodies) {
            std::vector<core::Section> sections;
            for (const NamedFrame& f : frames) sections.push_back(fixtures::MakeFrame(f.y, f.offsets, f.name));
            core::Appendage a;
            a.name = name;
            a.density = 1.025;
            modeltest::SetFrames(a, sections);
            modeltest::Appendages(t.hull).push_back(a);
        }
    }
    HydroData At(double d, double trim, bool curves = false) const
    {
        HydroData r;
        EXPECT_TRUE(t.hull.GetHydroStatics(d, trim, r, curves)) << "draught " << Num(d) << " trim " << Num(trim);
        return r;
    }
};

Frames FramesOf(const Body& body)
{
    Frames out;
    for (const framehulls::Frame& f : body) out.push_back({f.y, f.offsets});
    return out;
}

// ---------------------------------------------------------------------------------------
// The degenerate frames and their thickened forms.

struct Thin {
    const char* what;
    Offsets degenerate;
    std::vector<std::pair<const char*, Offsets>> thickened;
    std::vector<double> heights;  // its keel, middle and top, where it meets the waterline
};

// The kinds about X cx, within the Z 0..2 of the boxes beside them. A deck line meets the
// waterline at 1 degree where the body is trimmed: a top raised 1e-6 would move the split there
// by 57e-6 (the geometry's), so offsets at deck height are thickened downward.
std::vector<Thin> ThinKinds(double cx)
{
    const double e = 1e-6;
    const Offsets square = fixtures::BoxOffsets(cx - e, cx + e, 1 - e, 1 + e);
    return {
        {"a point",
         {{cx, 1}},
         {{"a 2e-6 square", square}, {"a thin triangle", {{cx - e, 1 - e}, {cx + e, 1 - e}, {cx, 1 + e}}}},
         {1}},
        {"five coincident offsets", Offsets(5, {cx, 1}), {{"a 2e-6 square", square}}, {1}},
        {"five coincident offsets at deck height",
         Offsets(5, {cx, 2}),
         {{"a 2e-6 square under it", fixtures::BoxOffsets(cx - e, cx + e, 2 - 2 * e, 2)}},
         {2}},
        {"a plate from keel to deck",
         {{cx, 0}, {cx, 1}, {cx, 2}},
         {{"a box 2e-6 wide", fixtures::BoxOffsets(cx - e, cx + e, 0, 2)},
          {"a thin triangle", {{cx, 0}, {cx + e, 1}, {cx, 2}}},
          {"a triangle 1e-15 thin", {{cx, 0}, {cx + 1e-15, 1}, {cx, 2}}}},
         {0, 1, 2}},
        {"a short plate",
         {{cx, 0.5}, {cx, 1.5}},
         {{"a box 2e-6 wide", fixtures::BoxOffsets(cx - e, cx + e, 0.5, 1.5)}},
         {0.5, 1, 1.5}},
        {"a box on a plate keel",
         {{cx, 0}, {cx, 1}, {cx + 0.5, 1}, {cx + 0.5, 2}, {cx - 0.5, 2}, {cx - 0.5, 1}, {cx, 1}},
         {{"its keel a box 2e-6 wide",
           {{cx - e, 0},
            {cx + e, 0},
            {cx + e, 1},
            {cx + 0.5, 1},
            {cx + 0.5, 2},
            {cx - 0.5, 2},
            {cx - 0.5, 1},
            {cx - e, 1}}},
          {"its keel a thin triangle",
           {{cx, 0}, {cx + e, 1}, {cx + 0.5, 1}, {cx + 0.5, 2}, {cx - 0.5, 2}, {cx - 0.5, 1}, {cx, 1}}}},
         {0, 0.5, 1, 1.5, 2}},
    };
}

// The frame beside them: the 2 x 2 box, or a trapezoid off the centreline.
Offsets Companion(bool symmetric)
{
    if (symmetric) return fixtures::BoxOffsets(-1, 1, 0, 2);
    return {{-0.8, 0}, {1.2, 0}, {1.7, 2}, {-0.6, 2}};
}

enum class Where { Last, First, Between };
const char* const kWhereNames[] = {"last", "first", "between two"};

// The body with the thin frame where asked: Y 0 and 10, or 0, 10 and 20 with it at 10.
Frames Place(const Offsets& thin, Where where, bool symmetric)
{
    const Offsets c = Companion(symmetric);
    switch (where) {
    case Where::Last: return {{0, c}, {10, thin}};
    case Where::First: return {{0, thin}, {10, c}};
    case Where::Between: break;
    }
    return {{0, c}, {10, thin}, {20, c}};
}

// Draughts across the boxes, by their keel and deck, and where the waterline meets the thin
// frame's heights (at Y 0 or 10), and 1e-9 and 1e-6 by them.
std::vector<double> Draughts(const Thin& kind, Where where, double trim)
{
    std::vector<double> ds = {0.1, 0.3, 0.5, 0.75, 1.25, 1.6, 1.9, 2 - 1e-9, 2, 2.4};
    const double y = where == Where::First ? 0 : 10, tanT = std::tan(trim * kPi / 180);
    for (double z : kind.heights)
        for (double by : {0.0, 1e-9, -1e-9, 1e-6, -1e-6}) {
            const double d = z - y * tanT + by;
            if (d > 0.05) ds.push_back(d);
        }
    return ds;
}

// b's column within tol of a's, relative where the column is larger than 1.
bool Agree(double a, double b, double tol)
{
    return std::fabs(a - b) <= tol * std::max({1.0, std::fabs(a), std::fabs(b)});
}

struct Row {
    std::string what;
    Frames degenerate, thickened;
    double trim;
    std::vector<double> draughts;
};

std::vector<Row> ThinRows()
{
    std::vector<Row> rows;
    for (bool symmetric : {true, false})
        for (const Thin& kind : ThinKinds(symmetric ? 0 : 0.4))
            for (Where where : {Where::Last, Where::First, Where::Between})
                for (const auto& [how, thick] : kind.thickened)
                    for (double trim : {0.0, 1.0, -1.0})
                        rows.push_back({std::string(kind.what) + " " + kWhereNames[int(where)] +
                                            (symmetric ? "" : " off the centreline") + ", thickened to " + how +
                                            ", trim " + Num(trim),
                                        Place(kind.degenerate, where, symmetric), Place(thick, where, symmetric), trim,
                                        Draughts(kind, where, trim)});
    return rows;
}

// Every point of the wet body lies under the waterline, so its centre does: VCB at most the
// waterline's height at the LCB, where the volume is at least 1e-4 m3.
void ExpectVcbUnderTheWaterline(const HydroData& r, const std::string& what)
{
    if (!(r.volume >= 1e-4)) return;
    const double waterline = r.draught + r.LCB * std::tan(r.trim * kPi / 180);
    EXPECT_LE(r.VCB, waterline + 1e-12) << what << ", draught " << Num(r.draught) << ": VCB " << Num(r.VCB)
                                        << " above the waterline at the LCB, " << Num(waterline);
}

// What a column is: a centre of buoyancy or metacentre (a ratio over V), a centre of flotation
// (over the waterplane), an extent of the waterline, or a sum.
enum class Kind { Sum, OverV, OverWPA, Extent };
Kind KindOf(const Column& c)
{
    const auto f = c.field;
    if (f == &HydroData::LCB || f == &HydroData::VCB || f == &HydroData::TCB || f == &HydroData::KMT ||
        f == &HydroData::KML)
        return Kind::OverV;
    if (f == &HydroData::LCF || f == &HydroData::TCF) return Kind::OverWPA;
    if (f == &HydroData::waterlineMinY || f == &HydroData::waterlineMaxY || f == &HydroData::waterlineMinX ||
        f == &HydroData::waterlineMaxX)
        return Kind::Extent;
    return Kind::Sum;
}

// Each column of the two hulls within 1e-5 (relative above 1) at every draught of the row. The
// centres of buoyancy and the metacentres where both volumes are at least 1e-4 m3 (the
// centre of a body of which only the thin frame itself is wet has no value to agree on: 0 with
// no volume), the centres of flotation where both waterplanes are at least 1e-4 m2 (a
// waterplane of 1e-8 m2 by a split next to the thin frame has its centre at the frame's own
// waterline or at the split's, as its few micrometres weigh against the split's breadth). The
// waterline's extents are left out: a waterline counts for them above a breadth of 1e-6,
// which a frame 2e-6 wide has and a plate has not.
int CountDisagreements(const Row& row, std::string* first)
{
    const Hull a({row.degenerate}), b({row.thickened});
    int off = 0;
    for (double d : row.draughts) {
        const HydroData ra = a.At(d, row.trim), rb = b.At(d, row.trim);
        for (const HydroData* r : {&ra, &rb}) ExpectVcbUnderTheWaterline(*r, row.what);
        for (const Column& c : kColumns) {
            const Kind kind = KindOf(c);
            if (kind == Kind::Extent) continue;
            if (kind == Kind::OverV && std::min(ra.volume, rb.volume) < 1e-4) continue;
            if (kind == Kind::OverWPA && std::min(ra.WPA, rb.WPA) < 1e-4) continue;
            if (!Agree(ra.*c.field, rb.*c.field, 1e-5)) {
                if (off++ == 0 && first)
                    *first = std::string(c.name) + " " + Num(ra.*c.field) + " of no area, " + Num(rb.*c.field) +
                             " thickened, at draught " + Num(d);
            }
        }
    }
    return off;
}

}  // namespace

// A point, coincident offsets, a plate from keel to deck, a short plate and a box on a plate
// keel, as a body's last or first frame or between two, on the centreline beside a box and off
// it beside a trapezoid, level and trimmed 1 degree either way: every column of the body and of
// the same frame thickened (a 2e-6 square or thin triangle; a box 2e-6 wide or a thin triangle)
// within 1e-5 at every draught, where the waterline meets the frame's keel, middle and top
// among them.
TEST(DegenerateFrameCases, AFrameOfNoAreaAndItsThickenedFormGiveTheSameColumns)
{
    int rows = 0;
    for (const Row& row : ThinRows()) {
        std::string first;
        const int off = CountDisagreements(row, &first);
        EXPECT_EQ(off, 0) << row.what << ": " << first;
        ++rows;
    }
    EXPECT_GT(rows, 100);
}

// ---------------------------------------------------------------------------------------
// A deck, a deck's edge or a top corner lying in the waterline: every column the limit of
// those just below, the waterplane the deck's.

namespace {

constexpr double kNan = NAN;
using Expect = std::vector<std::pair<double HydroData::*, double>>;

struct DeckCase {
    const char* what;
    std::vector<Frames> bodies;
    double heel;     // degrees, the hull heeled first
    double trim;     // degrees
    double draught;  // NaN: the heeled hull's highest point
    Expect expect;   // by hand; a heeled top corner's TCF is added from its offsets
    bool cornerTcf = false;
};

const Offsets kBox = fixtures::BoxOffsets(-1, 1, 0, 2);
const Offsets kVee = {{0, 0}, {2, 2}, {-2, 2}};

std::vector<DeckCase> DeckCases()
{
    const double s = std::tan(kPi / 180), c = std::cos(kPi / 180);
    // A 2 x 2 box 10 long trimmed 1 degree with one end's deck in the waterline: the waterline
    // runs a = 2 - 10 s at the other end, V = 40 - 100 s, V VCB = (8 - a^3) / (3 s).
    const double a = 2 - 10 * s, v = 40 - 100 * s, vcb = (8 - a * a * a) / (3 * s) / v;
    const Expect trimmed = {{&HydroData::WPA, 20 / c},
                            {&HydroData::volume, v},
                            {&HydroData::VCB, vcb},
                            {&HydroData::LCF, 5},
                            {&HydroData::TCF, 0},
                            {&HydroData::I_T, 20.0 / 3 / c},
                            {&HydroData::I_L, 500.0 / 3 / (c * c * c)},
                            {&HydroData::KMT, 20.0 / 3 / c / v + vcb}};
    const Frames box = {{0, kBox}, {10, kBox}};
    return {
        {"2 x 2 box at draught 2",
         {box},
         0,
         0,
         2,
         {{&HydroData::WPA, 20},
          {&HydroData::TPI, 0.205},
          {&HydroData::volume, 40},
          {&HydroData::VCB, 1},
          {&HydroData::I_T, 20.0 / 3},
          {&HydroData::I_L, 500.0 / 3},
          {&HydroData::KMT, 7.0 / 6},
          {&HydroData::LCF, 5}}},
        {"V-prism at the draught of its top",
         {{{0, kVee}, {10, kVee}}},
         0,
         0,
         2,
         {{&HydroData::WPA, 40},
          {&HydroData::volume, 40},
          {&HydroData::VCB, 4.0 / 3},
          {&HydroData::I_T, 160.0 / 3},
          {&HydroData::I_L, 1000.0 / 3},
          {&HydroData::KMT, 4.0 / 3 + 4.0 / 3}}},
        {"box trimmed 1, its last deck in the waterline", {box}, 0, 1, a, trimmed},
        {"box trimmed -1, its first deck in the waterline", {box}, 0, -1, 2, trimmed},
        {"box of three frames trimmed 1, its last deck in the waterline",
         {{{0, kBox}, {5, kBox}, {10, kBox}}},
         0,
         1,
         a,
         trimmed},
        {"box heeled 20, its top corner in the waterline",
         {box},
         20,
         0,
         kNan,
         {{&HydroData::WPA, 0}, {&HydroData::LCF, 5}},
         true},
        {"box heeled 60, its top corner in the waterline",
         {box},
         60,
         0,
         kNan,
         {{&HydroData::WPA, 0}, {&HydroData::LCF, 5}},
         true},
        {"V-prism heeled 15, a top corner in the waterline",
         {{{0, kVee}, {10, kVee}}},
         15,
         0,
         kNan,
         {{&HydroData::WPA, 0}, {&HydroData::LCF, 5}},
         true},
    };
}

// Wholly under water but for a deck's edge or a plate's top: the waterplane shrinks to the
// edge at Y 10 as the draught rises to it, so its centre is there.
std::vector<DeckCase> EdgeCases()
{
    const double s = std::tan(kPi / 180);
    const Expect edge = {{&HydroData::WPA, 0}, {&HydroData::LCF, 10}, {&HydroData::TCF, 0}, {&HydroData::volume, 40}};
    return {
        {"box trimmed -1 under water but its last deck's edge", {{{0, kBox}, {10, kBox}}}, 0, -1, 2 + 10 * s, edge},
        {"box trimmed -1 under water beside a plate whose top is in the waterline",
         {{{0, kBox}, {10, {{0, 0}, {0, 1}, {0, 2}}}}},
         0,
         -1,
         2 + 10 * s,
         {{&HydroData::WPA, 0}, {&HydroData::LCF, 10}, {&HydroData::TCF, 0}}},
    };
}

// Every column at the deck within 1e-9 (relative above 1) of its limit from below: the columns
// 1e-9 under it carried on by their step from 2e-9 under. The extents count a waterline above
// 1e-6 and are left out.
void RunDeckCase(const DeckCase& c)
{
    SCOPED_TRACE(c.what);
    Hull plain(c.bodies);
    const auto heeled = plain.t.hull.HeeledCopy(core::Degrees{c.heel});
    ASSERT_TRUE(heeled);
    const double d = std::isnan(c.draught) ? heeled->GetMaxZ() : c.draught;
    auto solve = [&](double at) {
        HydroData r;
        EXPECT_TRUE(heeled->GetHydroStatics(at, c.trim, r, false));
        return r;
    };
    const HydroData on = solve(d), below = solve(d - 1e-9), further = solve(d - 2e-9);
    for (const Column& col : kColumns) {
        if (KindOf(col) == Kind::Extent) continue;
        const double limit = 2 * (below.*col.field) - further.*col.field;
        EXPECT_TRUE(std::isfinite(on.*col.field)) << col.name;
        EXPECT_LE(std::fabs(on.*col.field - limit), 1e-9 * std::max(1.0, std::fabs(limit)))
            << col.name << " at draught " << Num(d) << ": " << Num(on.*col.field) << ", from below " << Num(limit);
    }
    Expect expect = c.expect;
    if (c.cornerTcf) {
        // The waterplane at a corner is read a band (1 mm) inside the frame: its centre is the
        // middle of the frame's waterline 1 mm under the corner, not the corner's own X.
        const core::Section& f = heeled->At(AppendageIndex(0)).Frames()[0];
        const double top = *std::max_element(f.Zs().begin(), f.Zs().end());
        const auto crossings = framerule::CrossingsAt(fixtures::OffsetsOf(f), top - 1e-3);
        ASSERT_EQ(crossings.size(), 2u);
        expect.push_back({&HydroData::TCF, (crossings[0].first + crossings[1].first) / 2});
    }
    for (const auto& [field, want] : expect) {
        const char* name = "";
        for (const Column& col : kColumns)
            if (col.field == field) name = col.name;
        EXPECT_NEAR(on.*field, want, 1e-9 * std::max(1.0, std::fabs(want))) << name << " at draught " << Num(d);
    }
}

}  // namespace

// The 2 x 2 box at draught 2 (WPA 20, KMT 7/6), the V-prism at its top (WPA 40), the box
// trimmed so that one end's deck lies in the waterline (the deck meets it along that edge), and
// heeled so that a top corner does (WPA 0, LCF 5, TCF the middle of the waterline a band
// under the corner): every column the limit from below.
TEST(DegenerateFrameCases, ADeckOrCornerInTheWaterlineGivesTheColumnsJustBelowIt)
{
    for (const DeckCase& c : DeckCases()) RunDeckCase(c);
}

// LCF 10 where only a deck's edge or a plate's top at Y 10 meets the waterline.
TEST(DegenerateFrameCases, AWaterplaneShrunkToAnEdgeKeepsItsCentre)
{
    for (const DeckCase& c : EdgeCases()) RunDeckCase(c);
}

// ---------------------------------------------------------------------------------------
// A frame whose outline crosses itself is told, naming it and its appendage, once while the
// same frames cross; its numbers are the winding rule's. Frames of no area, or with points
// repeated or on their edges, are not told.

namespace {

double TwiceSignedArea(const Offsets& o)
{
    double s = 0;
    for (std::size_t k = 0; k < o.size(); ++k) {
        const auto& [x0, z0] = o[k];
        const auto& [x1, z1] = o[(k + 1) % o.size()];
        s += x0 * z1 - x1 * z0;
    }
    return s;
}

Offsets Star()
{
    Offsets o;
    for (int k : {0, 2, 4, 1, 3}) {
        const double a = kPi / 2 + 2 * kPi * k / 5;
        o.push_back({2 * std::cos(a), 2 + 2 * std::sin(a)});
    }
    return o;
}

}  // namespace

TEST(DegenerateFrameCases, AFrameThatCrossesItselfIsToldOnce)
{
    Offsets twiceRound = kBox;
    twiceRound.insert(twiceRound.end(), kBox.begin(), kBox.end());
    const struct {
        const char* what;
        Offsets frame;
        bool crosses;
    } cases[] = {
        {"a star", Star(), true},
        {"a bow-tie of equal lobes", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, true},
        {"a figure-8 of unequal lobes", {{0, 0}, {3, 3}, {3, 0}, {0, 1}}, true},
        {"a box listed twice round", twiceRound, true},
        {"a point", {{0, 1}}, false},
        {"five coincident offsets", Offsets(5, {0, 1}), false},
        {"a centreline plate", {{0, 0}, {0, 1}, {0, 2}}, false},
        {"a box on a plate keel", {{0, 0}, {0, 1}, {0.5, 1}, {0.5, 2}, {-0.5, 2}, {-0.5, 1}, {0, 1}}, false},
        {"a thin triangle", {{0, 0}, {1e-15, 1}, {0, 2}}, false},
        {"a box listed clockwise", {{-1, 0}, {-1, 2}, {1, 2}, {1, 0}}, false},
        {"a box with an offset repeated and one on an edge", {{-1, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 2}, {-1, 2}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Hull h({{{0, kBox, "Aft frame"}, {10, c.frame, "Odd frame"}}}, "Odd fin");
        const core::Hullform& hull = h.t.hull;
        const std::size_t before = hull.log.Lines().size();
        const auto r = hull.Hydrostatics(4, 0);
        ASSERT_TRUE(r.Ok()) << r.Reason();
        // Wholly under water: each frame's area by its winding, the strip their mean.
        const double v = 10 * (std::fabs(TwiceSignedArea(kBox)) + std::fabs(TwiceSignedArea(c.frame))) / 4;
        EXPECT_NEAR(r->volume, v, 1e-9 * v);
        const auto lines = fixtures::LinesSince(hull, before);
        const auto told = hull.TellCrossingFrames();
        if (c.crosses) {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].first, AppendageIndex(0));
            EXPECT_EQ(told[0].second, FrameIndex(1));
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].rfind("WARNING: ", 0), 0u) << lines[0];
            EXPECT_NE(lines[0].find("Odd frame"), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find("Odd fin"), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find("crosses itself"), std::string::npos) << lines[0];
        } else {
            EXPECT_TRUE(told.empty());
            for (const std::string& line : lines) ADD_FAILURE() << line;
        }
        // Told once while the same frames cross: another run writes nothing.
        const std::size_t after = hull.log.Lines().size();
        for (double d : {0.5, 1.5}) (void)hull.Hydrostatics(d, 0);
        for (const std::string& line : fixtures::LinesSince(hull, after)) ADD_FAILURE() << "again: " << line;
        // No inertia below zero, at any trim.
        for (double trim : {-60.0, 0.0, 60.0})
            for (double d : {0.5, 1.5, 2.5}) {
                const HydroData x = h.At(d, trim);
                EXPECT_GE(x.I_T, 0) << "draught " << d << " trim " << trim;
                EXPECT_GE(x.I_L, 0) << "draught " << d << " trim " << trim;
            }
    }
}

// ---------------------------------------------------------------------------------------
// Continuity: bodies with frames of no area, every offset nudged, move every column in
// proportion to the nudge; so does examples/wigley.hll, whose stem and stern are plates.

namespace {

// Every offset moved by eps in a random direction.
Frames Nudged(Frames frames, double eps, framehulls::RandomHulls& rnd)
{
    for (NamedFrame& f : frames)
        for (auto& [x, z] : f.offsets) {
            const double a = rnd.U(0, 2 * kPi);
            x += eps * std::cos(a);
            z += eps * std::sin(a);
        }
    return frames;
}

// The bound of a nudge: kNudgeGain x eps x the column (at least 1). The bodies are some 20 m
// long and 2 m deep; a keel or top moved by eps moves a split along a keel or deck line by at
// most eps x spacing / rise, 10 eps here (rises of 1 in 10, level lines not at the waterline),
// and a record's band weight by eps / 1 mm; an area by its girth times eps.
constexpr double kNudgeGain = 1e4;

// Level, the thin frame's keel or top line and the box's beside it (Z 0 or 2) lie within the
// nudge of the waterline: the geometry's own step (the deck between them, tilted by the nudge,
// is partly under water and partly not).
bool LevelLineInWaterline(const Thin& kind, double d, double trim, double eps)
{
    if (trim != 0) return false;
    return (kind.heights.back() == 2 && std::fabs(d - 2) <= 3 * eps) ||
           (kind.heights.front() == 0 && std::fabs(d) <= 3 * eps);
}

// A flat edge of some length (a box's bottom or deck, the bottom of the box on a plate keel)
// lies within the nudge of the waterline: tilted by it, the waterline crosses it anywhere.
bool FlatEdgeInWaterline(const Frames& body, double d, double trim, double eps)
{
    const double tanT = std::tan(trim * kPi / 180);
    for (const NamedFrame& f : body)
        for (std::size_t k = 0; k < f.offsets.size(); ++k) {
            const auto& [x0, z0] = f.offsets[k];
            const auto& [x1, z1] = f.offsets[(k + 1) % f.offsets.size()];
            if (z0 == z1 && x0 != x1 && std::fabs(d + f.y * tanT - z0) <= 3 * eps) return true;
        }
    return false;
}

}  // namespace

// The bodies of the first table, each offset nudged by 1e-12, 1e-9 and 1e-6 (a point made a
// speck, a plate a thin polygon that may cross itself), at the table's draughts, level and
// trimmed 1 degree either way: each column moves by at most 1e4 x nudge x the column (at least
// 1), the centres of buoyancy where the volume is at least 1e-4 m3 and of flotation where the
// waterplane is at least 1e-4 m2; not where a level keel or deck line or a flat edge lies
// within the nudge of the waterline.
TEST(DegenerateFrameCases, NudgedOffsetsOfBodiesWithFramesOfNoAreaMoveTheColumnsInProportion)
{
    framehulls::RandomHulls rnd(15858);
    double worst = 0;
    std::string where;
    int compared = 0;
    for (bool symmetric : {true, false})
        for (const Thin& kind : ThinKinds(symmetric ? 0 : 0.4))
            for (Where at : {Where::Last, Where::First, Where::Between}) {
                const Frames body = Place(kind.degenerate, at, symmetric);
                const Hull plain({body});
                for (double eps : {1e-12, 1e-9, 1e-6}) {
                    const Hull nudged({Nudged(body, eps, rnd)});
                    for (double trim : {0.0, 1.0, -1.0})
                        for (double d : Draughts(kind, at, trim)) {
                            if (LevelLineInWaterline(kind, d, trim, eps) || FlatEdgeInWaterline(body, d, trim, eps))
                                continue;
                            const HydroData a = plain.At(d, trim), b = nudged.At(d, trim);
                            for (const Column& c : kColumns) {
                                const Kind k = KindOf(c);
                                if (k == Kind::Extent) continue;
                                if (k == Kind::OverV && std::min(a.volume, b.volume) < 1e-4) continue;
                                if (k == Kind::OverWPA && std::min(a.WPA, b.WPA) < 1e-4) continue;
                                const double ratio =
                                    std::fabs(a.*c.field - b.*c.field) / (eps * std::max(1.0, std::fabs(a.*c.field)));
                                ++compared;
                                if (ratio > worst) {
                                    worst = ratio;
                                    where = std::string(kind.what) + " " + kWhereNames[int(at)] +
                                            (symmetric ? "" : " off the centreline") + ", nudge " + Num(eps) + ", " +
                                            c.name + " " + Num(a.*c.field) + " -> " + Num(b.*c.field) + " at draught " +
                                            Num(d) + " trim " + Num(trim);
                                }
                                EXPECT_LE(ratio, kNudgeGain)
                                    << std::string(kind.what) << " " << kWhereNames[int(at)]
                                    << (symmetric ? "" : " off the centreline") << ", nudge " << eps << ": " << c.name
                                    << " " << Num(a.*c.field) << " -> " << Num(b.*c.field) << " at draught " << Num(d)
                                    << " trim " << Num(trim);
                            }
                        }
                }
            }
    EXPECT_GT(compared, 10000);
    RecordProperty("largest change over nudge x column", std::to_string(worst) + " (" + where + ")");
}

// examples/wigley.hll: each offset of its stem (frame 0) and stern (frame 20), plates on the
// centreline, moved 1e-9 across either way, and their keel and top offsets up or down: VCB
// moves by less than 1e-6 and every column by less than 1e-5 (relative above 1), at draughts
// up to and past its deck (3.5 m), level and trimmed 1 degree either way.
TEST(DegenerateFrameCases, TheWigleyStemAndSternNudgedKeepTheirColumns)
{
    fixtures::TempHull plain;
    ASSERT_TRUE(plain.hull.OpenHullFile(Example("wigley.hll")).Ok());
    const core::Appendage& body = plain.hull.At(AppendageIndex(0));
    const FrameIndex ends[] = {FrameIndex(0), FrameIndex(static_cast<unsigned>(body.Frames().size() - 1))};
    const std::vector<double> draughts = {0.25, 0.5, 1, 1.5, 2, 2.5, 3, 3.5 - 1e-9, 3.5, 3.75};
    for (double trim : {0.0, 1.0, -1.0}) {
        std::vector<HydroData> want;
        for (double d : draughts)
            want.push_back([&] {
                HydroData r;
                EXPECT_TRUE(plain.hull.GetHydroStatics(d, trim, r, false));
                return r;
            }());
        for (FrameIndex f : ends) {
            const unsigned offsets = static_cast<unsigned>(body.At(f).Xs().size());
            for (unsigned o = 0; o < offsets; ++o)
                for (const auto& [dx, dz] : {std::pair{1e-9, 0.0}, {-1e-9, 0.0}, {0.0, 1e-9}, {0.0, -1e-9}}) {
                    const double z = body.At(f).GetZ(OffsetIndex(o));
                    if (dz != 0 && z != body.At(f).GetMinZ() && z != body.At(f).GetMaxZ()) continue;  // along the plate
                    fixtures::TempHull nudged;
                    ASSERT_TRUE(nudged.hull.OpenHullFile(Example("wigley.hll")).Ok());
                    core::SectionShape& frame = nudged.hull.EditAppendage(AppendageIndex(0)).EditFrame(f);
                    ASSERT_TRUE(frame.SetX(OffsetIndex(o), frame.GetX(OffsetIndex(o)) + dx));
                    ASSERT_TRUE(frame.SetZ(OffsetIndex(o), frame.GetZ(OffsetIndex(o)) + dz));
                    for (std::size_t i = 0; i < draughts.size(); ++i) {
                        HydroData got;
                        ASSERT_TRUE(nudged.hull.GetHydroStatics(draughts[i], trim, got, false));
                        const std::string at = "frame " + std::to_string(f.value) + " offset " + std::to_string(o) +
                                               " moved (" + Num(dx) + ", " + Num(dz) + "), draught " +
                                               Num(draughts[i]) + " trim " + Num(trim);
                        EXPECT_LT(std::fabs(got.VCB - want[i].VCB), 1e-6)
                            << at << ": VCB " << Num(want[i].VCB) << " -> " << Num(got.VCB);
                        for (const Column& c : kColumns) {
                            if (KindOf(c) == Kind::Extent) continue;
                            EXPECT_TRUE(Agree(want[i].*c.field, got.*c.field, 1e-5))
                                << at << ": " << c.name << " " << Num(want[i].*c.field) << " -> " << Num(got.*c.field);
                        }
                    }
                }
        }
    }
}

// ---------------------------------------------------------------------------------------
// The centre of buoyancy of random bodies with thin frames (points, plates, plate keels,
// and the same thickened 1e-6 as a rectangle, a triangle and a polygon with noise) as the
// draught rises at zero trim, upright: draughts in 1/400 of the depth and 1e-4 m through every
// keel and top, from where the hull holds 1 % of its volume.

namespace {

struct VcbWalk {
    double fall = 0;        // the largest fall from the highest VCB below, over the depth
    double above = -1e300;  // the largest VCB - draught
    std::string fallAt, aboveAt;
};

// The hulls from first, count of them; both at least the long run's when it is asked for.
VcbWalk WalkVcb(int first, int count)
{
    VcbWalk walk;
    for (int h = first; h < first + count; ++h) {
        framehulls::RandomHulls rnd(static_cast<unsigned>(25800 + h));
        const bool symmetric = h % 2 == 0;
        const std::vector<Body> plain = rnd.Bodies(symmetric);
        const auto thin = framehulls::ChooseThin(plain, rnd, symmetric);
        for (int shape = -1; shape < 3; ++shape) {
            const std::vector<Body> bodies =
                framehulls::WithThin(plain, thin, shape < 0 ? 0 : 1e-6, std::max(shape, 0), rnd);
            std::vector<Frames> frames;
            for (const Body& b : bodies) frames.push_back(FramesOf(b));
            const Hull hull(frames);
            double lo = 1e300, hi = -1e300;
            std::vector<double> ds;
            for (const Body& b : bodies)
                for (const framehulls::Frame& f : b) {
                    const auto [keel, top] = framehulls::KeelAndTop(f);
                    lo = std::min(lo, keel);
                    hi = std::max(hi, top);
                    for (double z : {keel, top})
                        for (int k = -10; k <= 10; ++k) ds.push_back(z + k * 1e-4);
                }
            const double depth = hi - lo;
            for (int k = 0; k <= 400; ++k) ds.push_back(lo + depth * k / 400);
            std::sort(ds.begin(), ds.end());
            const double full = hull.At(hi, 0).volume;
            double highest = -1e300, highestAt = 0;
            for (double d : ds) {
                if (d < lo || d > hi) continue;
                const HydroData r = hull.At(d, 0);
                if (!(r.volume >= 0.01 * full)) continue;
                const std::string name =
                    "hull " + std::to_string(h) + (shape < 0 ? " (no area)" : " (shape " + std::to_string(shape) + ")");
                if (r.VCB - d > walk.above) {
                    walk.above = r.VCB - d;
                    walk.aboveAt = name + ": VCB " + Num(r.VCB) + " at draught " + Num(d);
                }
                if (r.VCB > highest) {
                    highest = r.VCB;
                    highestAt = d;
                }
                if ((highest - r.VCB) / depth > walk.fall) {
                    walk.fall = (highest - r.VCB) / depth;
                    walk.fallAt = name + ": VCB " + Num(highest) + " at draught " + Num(highestAt) + ", " + Num(r.VCB) +
                                  " at " + Num(d);
                }
            }
        }
    }
    if (count > 1 && framehulls::LongRun())
        std::printf(
            "VCB with thin frames: largest fall %.3g of the depth (%s); largest VCB over the draught %.3g (%s)\n",
            walk.fall, walk.fallAt.c_str(), walk.above, walk.aboveAt.c_str());
    return walk;
}

}  // namespace

int SampleHulls() { return framehulls::LongRun() ? 400 : 12; }

// The centre of buoyancy stays under the waterline.
TEST(DegenerateFrameCases, VcbOfBodiesWithThinFramesStaysUnderTheWaterline)
{
    const VcbWalk walk = WalkVcb(0, SampleHulls());
    EXPECT_LE(walk.above, 1e-12) << walk.aboveAt;
}

// VCB falls by no more than 1e-3 of the depth as the draught rises.
TEST(DegenerateFrameCases, VcbOfBodiesWithThinFramesNeverFallsAsTheDraughtRises)
{
    const VcbWalk walk = WalkVcb(0, SampleHulls());
    EXPECT_LE(walk.fall, 1e-3) << walk.fallAt;
}

// The hull of the long run whose VCB fell most (1.76e-3 of the depth): its thin frames made thin
// triangles, a point beside a shallow frame whose top split runs as the point goes under.
TEST(DegenerateFrameCases, VcbOfTheLongRunsWorstHullNeverFalls)
{
    const VcbWalk walk = WalkVcb(26, 1);
    EXPECT_LE(walk.fall, 1e-3) << walk.fallAt;
}

// A frame far deeper or wider than its wet part (a spike up to 1232 m on a 4 m box, a flare out
// to 5255 m at the deck) carries a centre far from its wet centroid: the centres stay within the
// wet hull, the frame drawn either way across, trimmed either way, at draughts in and over it.
TEST(DegenerateFrameCases, AFrameFarDeeperOrWiderThanItsWetPartKeepsTheCentresInTheHull)
{
    struct Case {
        const char* what;
        Offsets odd;
    };
    const Case cases[] = {
        {"spike 1232 m", {{0, 0}, {5, 0}, {4.8768, 1232}, {0, 4}}},
        {"spike 100 m", {{0, 0}, {5, 0}, {4.8768, 100}, {0, 4}}},
        {"spike 1e4 m on the other side", {{0, 0}, {5, 0}, {5, 4}, {0.1, 1e4}}},
        {"flare to 5255 m", {{-5, 0}, {5, 0}, {5255, 4}, {-5, 4}}},
        {"flare to 500 m, low", {{-5, 0}, {5, 0}, {500, 0.5}, {5, 4}, {-5, 4}}},
    };
    for (const Case& c : cases) {
        for (const double side : {1.0, -1.0}) {
            Offsets odd = c.odd, box = fixtures::BoxOffsets(-5, 5, 0, 4);
            for (auto& p : odd) p.first *= side;
            Frames frames;
            for (int i = 0; i <= 10; ++i) frames.push_back({3.0 * i, i == 5 ? odd : box});
            const Hull hull({frames});
            const core::Extents e = hull.t.hull.GetExtents();
            for (const double trim : {-3.0, 0.0, 3.0}) {
                std::vector<double> draughts;
                for (const double t : {0.02, 0.1, 0.5, 0.9, 0.99, 1.01, 1.5}) draughts.push_back(t * 4);
                for (const double t : {0.1, 0.5, 0.9}) draughts.push_back(t * e.maxZ);
                for (const double d : draughts) {
                    const double tanT = std::tan(trim * kPi / 180);
                    const HydroData r = hull.At(d, trim);
                    if (!(r.volume > 1e-9)) continue;
                    const double top = std::min(e.maxZ, d + std::max(e.minY * tanT, e.maxY * tanT));
                    const std::string at = std::string(c.what) + (side < 0 ? " mirrored" : "") + ", trim " +
                                           Num(trim) + ", draught " + Num(d);
                    const double slack = 1e-9 * 1e4;
                    EXPECT_GE(r.LCB, e.minY - slack) << at;
                    EXPECT_LE(r.LCB, e.maxY + slack) << at;
                    EXPECT_GE(r.TCB, e.minX - slack) << at;
                    EXPECT_LE(r.TCB, e.maxX + slack) << at;
                    EXPECT_GE(r.VCB, e.minZ - slack) << at;
                    EXPECT_LE(r.VCB, top + slack) << at;
                }
            }
        }
    }
}
