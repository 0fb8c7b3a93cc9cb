// CRD, OBJ and FreeShip exports of one appendage.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ForeignFixtures.h"
#include "support/ModelAccess.h"
#include "HullFixtures.h"
#include "support/TestSupport.h"
#include "core/ModelText.h"
#include "core/Appendage.h"
#include "core/ErrorLog.h"
#include "core/Hullform.h"
#include "core/Section.h"

namespace {

using fixtures::MakeFrame;
using fixtures::ReadLines;
using foreign::DataPath;
using foreign::ReadBytes;

// F1 and F2 as three-offset frames, an empty frame between them, a two-offset frame
// after them, and offsets on both sides of the centreline, -0 included.
core::Appendage SmallKeel() {
    // The frames have indices 0 to 3, so index 4 is the first that does not exist; the refusal
    // tests rely on this. The golden files for OBJ and FreeShip are tied to these numbers, so
    // changing an offset or a name here means new golden files.
    core::Appendage a;
    a.name = "Keel";
    a.AppendFrame(MakeFrame(0, {{0, 0}, {0.5, -0.25}, {-0.5, -0.25}}, "F1"));
    a.AppendFrame(MakeFrame(0.5, {}, "Empty"));
    a.AppendFrame(MakeFrame(1, {{-0.0, 0}, {1.23456789, -1}, {-0.001, -1.5}}, "F2"));
    a.AppendFrame(MakeFrame(2, {{0, 0}, {0.125, 1000000}}, "Two points"));
    return a;
}

// Shares the hull's log with the writers that take a log argument. The tests set mark to the
// length of the log's list before a write, so that NewLog gives the lines added since then.
class ExportTest : public foreign::ForeignFileTest {
protected:
    core::ErrorLog& log = hull.log;
};

TEST_F(ExportTest, EachWriterMatchesItsGoldenFileByteForByte) {
    const core::Appendage keel = SmallKeel();
    core::Appendage crdBody;
    crdBody.AppendFrame(MakeFrame(7, {{0, 0}, {1.5, 0.25}, {2, 1}}));
    struct Case {
        const char* golden;
        core::Result written;
    };
    // The three files are written while this array is initialised, in the order of its rows; the
    // loop afterwards just compares results.
    const Case cases[] = {
        {"frame.crd", crdBody.ExportFrameToCrd(File("frame.crd"), core::FrameIndex(0), &log)},
        {"keel.obj", keel.ExportObj(File("keel.obj"), &log)},
        {"keel-freeship.txt", keel.ExportFreeShipText(File("keel-freeship.txt"), &log)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        EXPECT_TRUE(c.written) << c.written.Reason();
        const std::string golden = ReadBytes(DataPath(c.golden));
        // Without this check a missing golden file, read as empty, would agree with a writer that
        // produced an empty file.
        ASSERT_FALSE(golden.empty()) << "golden file missing";
        EXPECT_EQ(ReadBytes(File(c.golden)), golden);
    }
    // Successful exports leave the log as it was, even though they were given one.
    EXPECT_TRUE(NewLog().empty());
}

TEST_F(ExportTest, CrdFileOfTheExampleFrame) {
    core::Appendage a;
    a.AppendFrame(MakeFrame(3, {{0, 0}, {1.5, 0.25}, {2, 1}}));
    ASSERT_TRUE(a.ExportFrameToCrd(File("f.crd"), core::FrameIndex(0)));
    // The frame's position comes first on a line of its own, then one line for each offset pair.
    // There is no count and no frame name.
    EXPECT_EQ(ReadLines(File("f.crd")), (std::vector<std::string>{"3", "0 0", "1.5 0.25", "2 1"}));
}

TEST_F(ExportTest, CrdOfAFrameThatDoesNotExistWritesNothing) {
    core::Appendage a = SmallKeel();
    const std::string path = File("none.crd");
    // Without a log the refusal is known just from the result; the same call with a log adds
    // exactly one line.
    EXPECT_FALSE(a.ExportFrameToCrd(path, core::FrameIndex(4)));
    EXPECT_TRUE(NewLog().empty());
    EXPECT_FALSE(a.ExportFrameToCrd(path, core::FrameIndex(4), &log));
    const std::vector<std::string> lines = NewLog();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "ERROR: Failure exporting CRD file to " + path + ". Frame [4] of appendage Keel does not exist");
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The refusal names an appendage of megabytes by the start of its name, the same at both sizes.
TEST_F(ExportTest, CrdRefusalNamesAHugeAppendageByItsStart) {
    const std::string path = File("none.crd");
    // Lengthens the name by repeating " Keel" until it reaches the wanted size, then returns the
    // reason for the refusal. Both names start with the same text and differ in length alone.
    // Taking the last log line works whether or not an earlier refusal is still among the new
    // lines.
    auto refuse = [&](std::size_t length) {
        core::Appendage a = SmallKeel();
        while (a.name.size() < length) a.name += " Keel";
        const core::Result r = a.ExportFrameToCrd(path, core::FrameIndex(4), &log);
        EXPECT_FALSE(r);
        const std::vector<std::string> lines = NewLog();
        EXPECT_EQ(lines.empty() ? std::string() : lines.back(), "ERROR: Failure exporting CRD file to " + path +
                                                                     ". Frame [4] of appendage " + core::CutForLog(a.name) +
                                                                     " does not exist");
        return r.Reason();
    };
    // The names have about one and two million characters. Equal reasons mean that the shortened
    // name does not depend on the full length, and the limit of 1000 keeps the message small.
    const std::string small = refuse(std::size_t{1} << 20), large = refuse(std::size_t{2} << 20);
    EXPECT_EQ(large, small);
    EXPECT_LT(large.size(), 1000u);
}

TEST_F(ExportTest, ObjOfTheExampleKeel) {
    core::Appendage a;
    a.name = "Keel";
    a.AppendFrame(MakeFrame(0, {{0, 0}, {1, 0}, {1, 1}}, "F1"));
    a.AppendFrame(MakeFrame(1, {{0, 0}, {1, 0}, {1, 1}}, "F2"));
    ASSERT_TRUE(a.ExportObj(File("k.obj")));
    // A vertex is x, the frame's position and then the height after two spaces, so offset (1, 1)
    // of the frame at 0 becomes "v 1 0  1". OBJ numbers vertices from 1 through the whole file, so
    // F2's face uses 4 5 6 and does not start again at 1. Two empty lines follow each frame's
    // vertices, and face lines end in a space.
    const std::vector<std::string> expected = {
        "#Keel - generated in Korvelo", "#korvelo.org", "g Keel", "v 0 0  0", "v 1 0  0", "v 1 0  1", "", "",
        "v 0 1  0", "v 1 1  0", "v 1 1  1", "", "", "g Keel F1", "f 1 2 3 ", "g Keel F2", "f 4 5 6 "};
    EXPECT_EQ(ReadLines(File("k.obj")), expected);
}

TEST_F(ExportTest, EmptyAppendageGivesHeadersOnly) {
    core::Appendage a;
    a.name = "Nothing";
    ASSERT_TRUE(a.ExportObj(File("e.obj")));
    EXPECT_EQ(ReadLines(File("e.obj")),
              (std::vector<std::string>{"#Nothing - generated in Korvelo", "#korvelo.org", "g Nothing"}));
    ASSERT_TRUE(a.ExportFreeShipText(File("e.txt")));
    // Compared as bytes to fix the CR LF line ends, which the tests that compare split lines do
    // not show.
    EXPECT_EQ(ReadBytes(File("e.txt")), "0\r\nEOF\r\n");
}

TEST_F(ExportTest, FreeShipKeepsNegativeZeroAndCutsPortOffsetsAtTheCentreline) {
    core::Appendage a;
    a.AppendFrame(MakeFrame(4, {{-0.0, 1}, {-0.001, 2}, {0.5, 3}}));
    ASSERT_TRUE(a.ExportFreeShipText(File("f.txt")));
    // The -0 at the start is not below zero and stays, sign included. The segment from (-0.001, 2)
    // to (0.5, 3) crosses the centreline after 0.001 / 0.501 of its length, at a height of 2 +
    // 0.001996, written 2.002. The port point itself is replaced by that crossing.
    EXPECT_EQ(ReadLines(File("f.txt")),
              (std::vector<std::string>{"0", "4   -0   1", "4   0   2.002", "4   0.5   3", "", "EOF"}));
}

TEST_F(ExportTest, WritersThatCannotWriteLogOneLineAndLeaveNoFile) {
    const core::Appendage keel = SmallKeel();
    const std::string folder = File("folder");
    std::filesystem::create_directory(folder);
    const std::string missing = File("no/such/folder/out");
    // A plain function pointer is enough because the lambdas capture nothing. They give the three
    // writers one signature, with frame 0 filled in for CRD.
    struct Case {
        const char* kind;
        core::Result (*write)(const core::Appendage&, const std::string&, core::ErrorLog*);
    };
    const Case cases[] = {
        {"CRD", [](const core::Appendage& a, const std::string& p, core::ErrorLog* l) { return a.ExportFrameToCrd(p, core::FrameIndex(0), l); }},
        {"OBJ", [](const core::Appendage& a, const std::string& p, core::ErrorLog* l) { return a.ExportObj(p, l); }},
        {"FreeShip",
         [](const core::Appendage& a, const std::string& p, core::ErrorLog* l) { return a.ExportFreeShipText(p, l); }},
    };
    for (const Case& c : cases) {
        // Two ways to fail: the target is itself a folder, or its parent folder does not exist.
        for (const std::string& path : {folder, missing}) {
            SCOPED_TRACE(std::string(c.kind) + " " + path);
            mark = log.Lines().size();
            EXPECT_FALSE(c.write(keel, path, &log));
            const std::vector<std::string> lines = NewLog();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].rfind("ERROR: Failure exporting " + std::string(c.kind) + " file to " + path + ". ", 0), 0u)
                << lines[0];
            // The same failure without a log must still come back as false, with no log to write
            // to.
            EXPECT_FALSE(c.write(keel, path, nullptr));
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_FALSE(std::filesystem::exists(File("no")));
    // Nothing but the folder is left behind: no temporary files.
    std::size_t entries = 0;
    // The log's own file lies in the same folder and is left out of the count, so the one
    // remaining entry is the folder made above.
    for (const auto& e : std::filesystem::directory_iterator(t.dir.path()))
        if (e.path().filename() != "Korvelo.log") ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST_F(ExportTest, ExportReplacesAnOldFileWhole) {
    const std::string path = File("old.obj");
    // The old content is far longer than the new file. If it were overwritten without being cut
    // off, the surplus x characters would follow the new text and the byte comparison would fail.
    foreign::WriteBytes(path, std::string(10000, 'x'));
    ASSERT_TRUE(SmallKeel().ExportObj(path));
    EXPECT_EQ(ReadBytes(path), ReadBytes(DataPath("keel.obj")));
}

// The OBJ file read by the assimp command-line tool, without post-processing: one
// polygon per frame of three or more offsets, with that frame's vertices.
TEST_F(ExportTest, ObjIsAcceptedByARealReader) {
    REQUIRE_TOOL("assimp", "assimp-utils");
    struct Case {
        const char* what;
        core::Appendage body;
    };
    core::Appendage box = fixtures::MakeBoxAppendage(10, 2, 1.5, 6, 0, 0, "Box body");
    core::Appendage keel = SmallKeel();
    for (const Case& c : {Case{"keel with an empty and a two-point frame", keel}, Case{"box", box}}) {
        SCOPED_TRACE(c.what);
        unsigned faces = 0, vertices = 0;
        // Frames with fewer than three offsets form no polygon and are skipped in both counts. For
        // the keel that leaves F1 and F2: 2 faces and 6 vertices, without the two points of the
        // last frame.
        for (const core::Section& s : c.body.Frames()) {
            if (s.Xs().size() < 3) continue;
            ++faces;
            vertices += static_cast<unsigned>(s.Xs().size());
        }
        const std::string obj = File("check.obj");
        ASSERT_TRUE(c.body.ExportObj(obj));
        const std::string report = File("assimp.txt");
        // Error output goes into the report too, so that it appears in the failure message. The
        // single quotes keep a path with spaces in one piece.
        const int rc = std::system(("assimp info '" + obj + "' -r > '" + report + "' 2>&1").c_str());
        const std::string text = ReadBytes(report);
        ASSERT_EQ(rc, 0) << text;
        // The spaces match the tool's column layout. The line feed after the number is needed so
        // that an expected 2 does not match the start of 25.
        EXPECT_NE(text.find("Faces:              " + std::to_string(faces) + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("Vertices:           " + std::to_string(vertices) + "\n"), std::string::npos) << text;
        // Each polygon stands in a group of its own and is read as a separate mesh, so this number
        // equals the number of faces.
        EXPECT_NE(text.find("Meshes:             " + std::to_string(faces) + "\n"), std::string::npos) << text;
    }
}

}  // namespace

namespace {

// Every writer refuses a file its owner may not write (mode 0444), also when run as
// root: false, one ERROR line, the old file and its mode untouched.
TEST_F(ExportTest, EveryWriterRefusesAReadOnlyFileAndKeepsIt) {
    // Four of the writers below work on Appendages()[0], so the hull needs an appendage before the
    // cases run.
    modeltest::Appendages(hull).push_back(SmallKeel());
    // std::function lets writers of the hull and of its appendage share one call. The hull's own
    // writers take no log argument, while the appendage's are given the hull's log, so the lines
    // of both end up in the same list.
    struct Case {
        const char* name;
        const char* prefix;  // the ERROR line begins so, followed by the path
        std::function<core::Result(core::Hullform&, const std::string&)> write;
    };
    const Case cases[] = {
        {"hull.hll", "ERROR: Failure saving Hullform to ",
         [](core::Hullform& h, const std::string& p) { return h.SaveHullFile(p); }},
        {"keel.app", "ERROR: Failure saving Appendage file ",
         [](core::Hullform& h, const std::string& p) { return h.Appendages()[0].SaveAppFile(p, &h.log); }},
        {"hull.gf", "ERROR: Failure exporting GF file to ",
         [](core::Hullform& h, const std::string& p) { return h.ExportGfFile(p); }},
        {"keel.obj", "ERROR: Failure exporting OBJ file to ",
         [](core::Hullform& h, const std::string& p) { return h.Appendages()[0].ExportObj(p, &h.log); }},
        {"keel.crd", "ERROR: Failure exporting CRD file to ",
         [](core::Hullform& h, const std::string& p) { return h.Appendages()[0].ExportFrameToCrd(p, core::FrameIndex(0), &h.log); }},
        {"keel.txt", "ERROR: Failure exporting FreeShip file to ",
         [](core::Hullform& h, const std::string& p) { return h.Appendages()[0].ExportFreeShipText(p, &h.log); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.name, "old contents");
        std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
        // Set anew for each writer, so that the single line expected below belongs to this write.
        mark = log.Lines().size();
        EXPECT_FALSE(c.write(hull, path));
        const std::vector<std::string> lines = NewLog();
        ASSERT_EQ(lines.size(), 1u);
        // The reason follows the path after ". "; its wording is left open, since just the
        // beginning is compared.
        EXPECT_EQ(lines[0].rfind(c.prefix + path + ". ", 0), 0u) << lines[0];
        EXPECT_EQ(ReadBytes(path), "old contents");
        // The type of a file is not part of this comparison; the mask keeps the permission bits,
        // which must still be read-only for owner, group and others.
        EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                      std::filesystem::perms::others_read);
    }
}

}  // namespace
