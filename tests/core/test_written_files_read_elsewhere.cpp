// Every model file the program writes against its reader: the hull file, the appendage file
// and the GF export, of random hulls (names holding the formats' markup words, blanks at
// their ends and line breaks; numbers up to the largest and down to the smallest, zeros of
// either sign, now and then one that is not finite), each written by this process and read by
// another. A write either is refused with its reason in the log, or reads back as written (the
// hull file's names as its words joined by single blanks, the appendage file's with line
// breaks as blanks). The CRD, OBJ and FreeShip exports, which the program does not read,
// refuse what their readers would (values that are not finite). A fixed sample runs in the
// suite; KORVELO_WRITTEN_FILES=n writes n random hulls.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "FileFixtures.h"
#include "HullFixtures.h"
#include "core/Appendage.h"
#include "core/ErrorLog.h"
#include "core/Hullform.h"
#include "core/ModelText.h"
#include "core/ProductInfo.h"
#include "support/ModelAccess.h"
#include "support/TestSupport.h"

using core::Appendage;
using core::Hullform;
using core::Section;
using fixtures::LinesSince;
using fixtures::MakeFrame;
using fixtures::ReadBytes;
using fixtures::ScopedTempDir;

namespace {

constexpr const char* kDirVar = "KORVELO_WRITTEN_FILES_DIR";
const char* const kNameEnds[] = {"</HULL_NAME>", "</APPENDAGE_NAME>", "</SECTION_NAME>"};

// The words of a text, split at blanks, tabs and line ends.
std::vector<std::string> Words(const std::string& s)
{
    std::vector<std::string> out;
    std::string w;
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!w.empty()) out.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty()) out.push_back(w);
    return out;
}

bool EndsAName(const std::string& name)
{
    for (const std::string& w : Words(name))
        for (const char* end : kNameEnds)
            if (w == end) return true;
    return false;
}

std::string JoinedWords(const std::string& s)
{
    std::string out;
    for (const std::string& w : Words(s)) out += (out.empty() ? "" : " ") + w;
    return out;
}

std::string RandomName(std::mt19937& rng)
{
    static const char* const pieces[] = {"Keel", "a", "F1", " ", "  ", "\t", "<HULL>", "<SECTION>", "</SECTION>",
                                         "<SECTION_NAME>", "APPENDAGE_NAME", "FRAME_NAME", "FRAME_Y",
                                         "***END_OF_FILE***", "***START_OF_ORDINATES***", "*", "**", "APP0",
                                         "\r\n", "\n", "\xe9", "1.5", "-", "<AP>"};
    std::string s;
    for (std::size_t n = rng() % 5; n > 0; --n) s += pieces[rng() % std::size(pieces)];
    if (rng() % 12 == 0) s += std::string(" ") + kNameEnds[rng() % 3] + (rng() % 2 ? " b" : "");
    return s;
}

double RandomNumber(std::mt19937& rng, bool spoil)
{
    static const double odd[] = {0.0, -0.0, DBL_MIN, -DBL_MIN, 5e-324, DBL_MAX, -DBL_MAX, 1.0 / 3, 0.1, 1e15, -1e-5};
    if (spoil && rng() % 400 == 0)
        return rng() % 2 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
    switch (rng() % 4) {
    case 0: return odd[rng() % std::size(odd)];
    case 1: return std::ldexp(double(int(rng() % 2000001) - 1000000), int(rng() % 200) - 100);
    default: return std::uniform_real_distribution<double>(-50, 50)(rng);
    }
}

// A hull of up to three appendages of up to four frames (distinct Y) of up to five offsets.
void RandomHull(std::mt19937& rng, Hullform& h)
{
    h.name = RandomName(rng);
    h.waterDensity = rng() % 50 == 0 ? -1.0 : std::uniform_real_distribution<double>(0.5, 2)(rng);
    h.ap = RandomNumber(rng, true);
    h.fp = RandomNumber(rng, true);
    h.fwdMarkY = RandomNumber(rng, true);
    auto& list = core::ModelTestAccess::Appendages(h);
    for (std::size_t a = rng() % 4; a > 0; --a) {
        Appendage app;
        app.name = RandomName(rng);
        app.ap = RandomNumber(rng, true);
        app.fp = RandomNumber(rng, true);
        app.density = RandomNumber(rng, true);
        app.colour = std::uint32_t(rng() & 0xFFFFFF);
        app.active = rng() % 2;
        std::vector<Section> frames;
        std::vector<double> ys;
        for (std::size_t f = rng() % 5; f > 0; --f) {
            double y = RandomNumber(rng, false);
            if (std::find(ys.begin(), ys.end(), y) != ys.end()) continue;
            ys.push_back(y);
            fixtures::Offsets offsets;
            for (std::size_t k = rng() % 6; k > 0; --k) offsets.push_back({RandomNumber(rng, false), RandomNumber(rng, false)});
            Section s = MakeFrame(y, offsets, RandomName(rng));
            if (rng() % 300 == 0 && !offsets.empty()) core::ModelTestAccess::X(s)[0] = std::nan("");
            frames.push_back(std::move(s));
        }
        std::sort(frames.begin(), frames.end(), [](const Section& x, const Section& y) { return x.GetY() < y.GetY(); });
        modeltest::SetFrames(app, std::move(frames));
        list.push_back(std::move(app));
    }
}

bool AllFinite(const Appendage& a, bool own)
{
    return core::CheckFinite(a, own).Ok();
}

bool NamesEnd(const Appendage& a)
{
    if (EndsAName(a.name)) return true;
    for (const Section& s : a.Frames())
        if (EndsAName(s.name)) return true;
    return false;
}

// The hull as the hull file holds it: each name its words joined by single blanks.
void Normalise(Hullform& h)
{
    h.name = JoinedWords(h.name);
    for (Appendage& a : core::ModelTestAccess::Appendages(h)) {
        a.name = JoinedWords(a.name);
        for (unsigned j = 0; j < a.Frames().size(); ++j) {
            Section& s = core::ModelTestAccess::Frame(a, j);
            s.name = JoinedWords(s.name);
        }
    }
}

std::string Describe(const Hullform& h)
{
    std::string out = h.name + "\n";
    for (const Appendage& a : h.Appendages()) out += std::to_string(a.Frames().size()) + " frames\n";
    return out;
}

// One file kind of a hull: whether the write was refused (its log line), else its path.
struct Written {
    bool refused = false;
    std::string why;
};

Written Write(Hullform& h, const std::string& path, int kind)
{
    const std::size_t before = h.log.Lines().size();
    bool ok = false;
    if (kind == 0) ok = h.SaveHullFile(path).Ok();
    if (kind == 1) ok = h.Appendages().empty() ? false : h.Appendages()[0].SaveAppFile(path, &h.log).Ok();
    if (kind == 2) ok = h.ExportGfFile(path).Ok();
    const std::vector<std::string> lines = LinesSince(h, before);
    return {!ok, lines.empty() ? std::string() : lines.back()};
}

const char* const kExt[] = {".hll", ".app", ".gf"};

}  // namespace

// Run as the child: reads each file of the folder and writes what it read, or why not.
TEST(WrittenFilesChild, ReadsAndWritesAgain)
{
    const char* dir = std::getenv(kDirVar);
    if (!dir) GTEST_SKIP() << "run by WrittenFilesReadElsewhere";
    const int count = std::atoi(ReadBytes(std::string(dir) + "/count").c_str());
    for (int i = 0; i < count; ++i) {
        const std::string base = std::string(dir) + "/" + std::to_string(i);
        for (int kind = 0; kind < 3; ++kind) {
            const std::string path = base + kExt[kind];
            if (!std::filesystem::exists(path)) continue;
            Hullform h(base + ".log");
            const std::size_t before = h.log.Lines().size();
            bool read = false;
            if (kind == 0) read = h.OpenHullFile(path).Ok();
            if (kind == 1) read = h.ImportAppFile(path).Ok();
            if (kind == 2) read = h.ImportGfFile(path, false).Ok();
            std::ofstream out(path + ".back", std::ios::binary);
            if (!read) {
                const std::vector<std::string> lines = LinesSince(h, before);
                out << "refused: " << (lines.empty() ? std::string() : lines.back());
                continue;
            }
            if (kind == 0) {
                (void)h.SaveHullFile(path + ".again");
                out << ReadBytes(path + ".again");
            } else if (kind == 1) {
                (void)h.Appendages().back().SaveAppFile(path + ".again");
                out << ReadBytes(path + ".again");
            } else {
                out << Describe(h);
            }
        }
    }
}

TEST(WrittenFilesReadElsewhere, RandomHullsReadBackAsWrittenOrAreRefusedWithTheReason)
{
    const char* env = std::getenv("KORVELO_WRITTEN_FILES");
    const int count = env ? std::atoi(env) : 60;
    const testsupport::TempDir dir("written-files");
    std::mt19937 rng(177);
    std::vector<std::string> expected[3];
    int written[3] = {0, 0, 0}, refused[3] = {0, 0, 0};
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE("hull " + std::to_string(i));
        const std::string base = dir.str() + "/" + std::to_string(i);
        Hullform h(base + ".log");
        RandomHull(rng, h);
        bool finite = std::isfinite(h.ap) && std::isfinite(h.fp) && std::isfinite(h.fwdMarkY);
        bool namesEnd = EndsAName(h.name);
        for (const Appendage& a : h.Appendages()) {
            finite = finite && AllFinite(a, false);
            namesEnd = namesEnd || NamesEnd(a);
        }
        // The hull file.
        const Written hull = Write(h, base + ".hll", 0);
        const bool hullFits = finite && !namesEnd && h.waterDensity > 0;
        EXPECT_EQ(hull.refused, !hullFits) << hull.why;
        if (hull.refused) {
            EXPECT_EQ(hull.why.rfind("ERROR: Failure saving Hullform to " + base + ".hll. ", 0), 0u) << hull.why;
            std::filesystem::remove(base + ".hll");
        }
        Hullform normal(base + ".log2");
        {
            // The hull file of the same hull, its names as the reader joins them.
            const std::string text = ReadBytes(base + ".hll");
            normal.name = h.name;
            normal.waterDensity = h.waterDensity;
            normal.ap = h.ap;
            normal.fp = h.fp;
            normal.fwdMarkY = h.fwdMarkY;
            core::ModelTestAccess::Appendages(normal) = h.Appendages();
            Normalise(normal);
            expected[0].push_back(hull.refused ? "" : (normal.SaveHullFile(base + ".expected").Ok() ? ReadBytes(base + ".expected") : "?"));
        }
        // The appendage file of the first appendage.
        if (!h.Appendages().empty()) {
            const Appendage& a = h.Appendages()[0];
            const Written app = Write(h, base + ".app", 1);
            const bool appFits = AllFinite(a, true) && !NamesEnd(a);
            EXPECT_EQ(app.refused, !appFits) << app.why;
            if (app.refused) {
                EXPECT_EQ(app.why.rfind("ERROR: Failure saving Appendage file " + base + ".app. ", 0), 0u) << app.why;
            }
            expected[1].push_back(app.refused ? "" : ReadBytes(base + ".app"));
            ++(app.refused ? refused[1] : written[1]);
        } else {
            expected[1].push_back("");
        }
        // The GF export: its own limits refuse with their reasons too.
        const Written gf = Write(h, base + ".gf", 2);
        if (EndsAName(h.name)) {
            EXPECT_TRUE(gf.refused);
        }
        // The GF file holds the frames, not the perpendiculars or marks.
        bool framesFinite = true;
        for (const Appendage& a : h.Appendages()) framesFinite = framesFinite && AllFinite(a, false);
        if (!framesFinite) {
            EXPECT_TRUE(gf.refused);
        }
        if (gf.refused) {
            EXPECT_EQ(gf.why.rfind("ERROR: ", 0), 0u) << gf.why;
            expected[2].push_back("");
        } else {
            std::string want = core::OneLine(h.name) + " exported from " + core::kProductName + "\n";
            for (const Appendage& a : h.Appendages())
                want += std::to_string(a.Frames().size() - a.GfFramesAtATakenY().size()) + " frames\n";
            expected[2].push_back(want);
        }
        ++(hull.refused ? refused[0] : written[0]);
        ++(gf.refused ? refused[2] : written[2]);
    }
    std::ofstream(dir.str() + "/count") << count;
    ASSERT_EQ(testsupport::RunTestInChild("WrittenFilesChild.ReadsAndWritesAgain", std::string(kDirVar) + "=" + dir.str()), 0);
    int differ = 0;
    for (int i = 0; i < count; ++i)
        for (int kind = 0; kind < 3; ++kind) {
            const std::string path = dir.str() + "/" + std::to_string(i) + kExt[kind];
            if (expected[kind][std::size_t(i)].empty()) continue;
            const std::string back = ReadBytes(path + ".back");
            if (back != expected[kind][std::size_t(i)] && ++differ <= 5)
                ADD_FAILURE() << path << " read back as\n" << back << "\nnot\n" << expected[kind][std::size_t(i)];
        }
    EXPECT_EQ(differ, 0);
    // Both outcomes are exercised for each file.
    for (int kind = 0; kind < 3; ++kind) {
        EXPECT_GT(written[kind], count / 10) << kExt[kind];
        EXPECT_GT(refused[kind], 0) << kExt[kind];
    }
    if (env)
        std::printf("hull files %d written %d refused, appendage files %d/%d, GF %d/%d, read by another process\n",
                    written[0], refused[0], written[1], refused[1], written[2], refused[2]);
}

// The cases that lost an appendage: a name the reader refuses is refused at the save, naming it.
TEST(NameWriters, RefuseANameTheirReaderRefuses)
{
    const ScopedTempDir dir;
    struct Case {
        const char* what;
        std::string appendage, frame, word;
    } cases[] = {
        {"appendage", "a </SECTION_NAME> b", "F1", "</SECTION_NAME>"},
        {"frame", "Keel", "</HULL_NAME>", "</HULL_NAME>"},
        {"frame after a line break", "Keel", "x\n</APPENDAGE_NAME>", "</APPENDAGE_NAME>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hullform h(dir.File("Korvelo.log"));
        Appendage a;
        a.name = c.appendage;
        a.InsertSection(MakeFrame(1, {{0, 0}, {1, 1}}, c.frame));
        const std::string bad = c.appendage == "Keel" ? c.frame : c.appendage;
        const std::string path = dir.File("a.app");
        const std::size_t before = h.log.Lines().size();
        EXPECT_FALSE(a.SaveAppFile(path, &h.log));
        EXPECT_EQ(LinesSince(h, before),
                  std::vector<std::string>{"ERROR: Failure saving Appendage file " + path + ". " +
                                           core::CheckName(bad).Reason()});
        EXPECT_NE(core::CheckName(bad).Reason().find(c.word), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(path));
        // The same hull's file and GF export refuse it too, for a hull named so.
        h.name = bad;
        core::ModelTestAccess::Appendages(h).push_back(a);
        EXPECT_FALSE(h.SaveHullFile(dir.File("h.hll")));
        EXPECT_FALSE(h.ExportGfFile(dir.File("h.gf")));
        EXPECT_EQ(h.log.Lines().back(),
                  "ERROR: Failure exporting GF file to " + dir.File("h.gf") + ". " + core::CheckName(bad).Reason());
        EXPECT_FALSE(std::filesystem::exists(dir.File("h.gf")));
    }
}

TEST(ForeignExports, RefuseValuesThatAreNotFinite)
{
    const ScopedTempDir dir;
    Hullform h(dir.File("Korvelo.log"));
    Appendage a;
    a.name = "Keel";
    a.InsertSection(MakeFrame(1, {{0, 0}, {1, 1}, {2, 0}}, "F1"));
    core::ModelTestAccess::Z(a.EditFrame(core::FrameIndex(0)))[1] = std::numeric_limits<double>::infinity();
    const std::string reason = "Offset 2 of section \"F1\" of appendage \"Keel\" is not a finite number";
    struct Case {
        const char* kind;
        std::function<core::Result(const std::string&)> write;
    } cases[] = {
        {"CRD", [&](const std::string& p) { return a.ExportFrameToCrd(p, core::FrameIndex(0), &h.log); }},
        {"OBJ", [&](const std::string& p) { return a.ExportObj(p, &h.log); }},
        {"FreeShip", [&](const std::string& p) { return a.ExportFreeShipText(p, &h.log); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string path = dir.File(std::string("x.") + c.kind);
        EXPECT_FALSE(c.write(path));
        EXPECT_EQ(h.log.Lines().back(), "ERROR: Failure exporting " + std::string(c.kind) + " file to " + path + ". " + reason);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}
