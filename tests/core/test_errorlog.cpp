/*
 * Exercises a log that holds its lines in a list in memory and also writes them to a file as they
 * come, so several tests compare the two. A log built on a path writes a header block when
 * constructed and a closing block when destroyed, which is why tests that need the finished file
 * put the log in an inner scope. The calls that write report whether the file took the text, while
 * the list keeps it either way. Further tests cover where the file is placed, a file that fails
 * midway and one log writing through another. Two value tables check the Windows names and the
 * free-memory text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../base/FileSizeLimit.h"
#include "HullFixtures.h"
#include "base/SystemInfo.h"
#include "core/ErrorLog.h"
#include "support/TestSupport.h"

using core::ErrorLog;
using fixtures::ReadLines;
using fixtures::ScopedTempDir;

namespace {

// The parentheses matter: this is the constructor taking a count and a character, giving 66
// dashes. Braces would build a two-character string instead.
const std::string kSep(66, '-');

// Installs fixed screen and OpenGL answers for one test and removes them after.
class ErrorLogTest : public ::testing::Test {
protected:
    // The hooks must be in place before a log is constructed, because the header written by the
    // constructor already holds the screen resolution. The tests therefore build their logs in the
    // test body and not as members of the fixture.
    void SetUp() override {
        base::SetScreenSizeHook([](int& w, int& h) {
            w = 1280;
            h = 1024;
        });
        // The strings are, in order, vendor, renderer, version, extensions and GLU version;
        // OpenGLBlockHasEightLines expects them back under those labels.
        base::SetOpenGLInfoHook([] {
            return base::OpenGLStrings{"Vendor Co", "Soft Renderer", "1.1 Mesa", "GL_ARB_a GL_ARB_b", "1.3"};
        });
    }
    // The hooks outlive the fixture object, so leaving them set would carry this test's answers
    // into whichever test runs next.
    void TearDown() override {
        base::SetScreenSizeHook(nullptr);
        base::SetOpenGLInfoHook(nullptr);
    }
    ScopedTempDir dir_;
};

// Finds the first line that starts with prefix; rfind from position 0 can match nowhere but at the
// start of a line. When no line matches, the result is lines.size(), so callers compare with the
// size: unequal means the line is there, equal means it is absent.
std::size_t IndexOf(const std::vector<std::string>& lines, const std::string& prefix) {
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (lines[k].rfind(prefix, 0) == 0) return k;
    return lines.size();
}

}  // namespace

TEST_F(ErrorLogTest, HeaderLinesInOrder) {
    base::SystemInfo info;
    // The same query is made here so that the expected system lines come from the machine running
    // the test and not from fixed text.
    ASSERT_TRUE(base::QuerySystemInfo(info));
    ErrorLog log(dir_.File("Korvelo.log"));
    ASSERT_TRUE(log.IsUsable());
    const auto& l = log.Lines();
    // The checks below index up to l[13], so a wrong count has to stop the test here.
    ASSERT_EQ(l.size(), 14u);
    EXPECT_EQ(l[0], kSep);
    EXPECT_EQ(l[1], "Korvelo");
    EXPECT_EQ(l[2], "Logfile initialised.");
    EXPECT_EQ(l[3].rfind("Date and Time: ", 0), 0u);
    EXPECT_GT(l[3].size(), std::string("Date and Time: ").size());
    EXPECT_EQ(l[4], kSep);
    EXPECT_EQ(l[5], "Windows System Information.");
    // An empty name would be found in any line.
    ASSERT_FALSE(info.osName.empty());
    ASSERT_FALSE(info.osRelease.empty());
    EXPECT_NE(l[6].find(info.osName), std::string::npos);
    EXPECT_NE(l[6].find(info.osRelease), std::string::npos);
    // Just the low 16 bits of the build are printed. A raw value of 0x04000000 + 950, for example,
    // gives 950.
    EXPECT_EQ(l[7], "Build Number: " + std::to_string(info.buildNumber & 0xFFFFu));
    EXPECT_EQ(l[8], "UserName: " + info.userName);
    EXPECT_EQ(l[9], "ComputerName: " + info.computerName);
    EXPECT_EQ(l[10].rfind("Free Memory: ", 0), 0u);
    EXPECT_EQ(l[11].rfind("Memory Usage: ", 0), 0u);
    // The list holds the memory usage without a percent sign; the file's copy of that line has "
    // %" added, as FileMatchesListLineByLineWhileOpen checks.
    EXPECT_EQ(l[11].find('%'), std::string::npos);
    EXPECT_EQ(l[12], "Screen Resolution = 1280 by 1024");
    EXPECT_EQ(l[13], kSep);
    EXPECT_TRUE(std::filesystem::exists(dir_.File("Korvelo.log")));
}

// A log constructed without a path uses a relative name, so the current folder is switched to the
// temporary one first. Otherwise the test would write into the folder it was started from.
TEST_F(ErrorLogTest, TheProgramsLogIsKorveloLogInTheCurrentFolder) {
    const fixtures::ScopedCurrentDir here(dir_.path());
    {
        ErrorLog log;
        EXPECT_EQ(log.FilePath(), "Korvelo.log");
        // Log returns 1 when the line went into the file and 0 when just the list took it.
        EXPECT_EQ(log.Log("NOTE: here"), 1);
    }
    const auto file = ReadLines(dir_.File("Korvelo.log"));
    EXPECT_NE(IndexOf(file, "NOTE: here"), file.size());
}

TEST_F(ErrorLogTest, FileMatchesListLineByLineWhileOpen) {
    ErrorLog log(dir_.File("run.log"));
    EXPECT_EQ(log.Log("ERROR: something"), 1);
    EXPECT_EQ(log.Log(""), 1);
    EXPECT_EQ(log.Log(std::string("NOTE: done")), 1);
    // Read back before the log is closed: every line is already in the file.
    const auto file = ReadLines(dir_.File("run.log"));
    const auto& list = log.Lines();
    // Both containers are indexed with the same k below, so their sizes must agree before the loop
    // starts.
    ASSERT_EQ(file.size(), list.size());
    for (std::size_t k = 0; k < list.size(); ++k) {
        // The one permitted difference between file and list: the file's memory usage line ends in
        // " %".
        if (list[k].rfind("Memory Usage: ", 0) == 0)
            EXPECT_EQ(file[k], list[k] + " %");
        else
            EXPECT_EQ(file[k], list[k]) << k;
    }
    // Logging an empty string adds an entry of its own, so it sits just before the last line and
    // takes up one line in the file too.
    EXPECT_EQ(list[list.size() - 2], "");
    EXPECT_EQ(list.back(), "NOTE: done");
}

TEST_F(ErrorLogTest, FileIsTruncatedAndClosedWithClosingBlock) {
    const std::string path = dir_.File("Korvelo.log");
    {
        std::ofstream old(path);
        old << "line from an earlier run\n";
    }
    std::size_t listSize = 0;
    {
        ErrorLog log(path);
        log.Log("last words");
        // The count is taken while the log lives, because its list goes with it. The closing block
        // written by the destructor is therefore not in listSize.
        listSize = log.Lines().size();
    }
    const auto file = ReadLines(path);
    // The closing block adds four lines: separator, shutdown message, date and separator. With the
    // 14 header lines and "last words", listSize is 15 and the file has 19 lines; "last words" is
    // at index 14 and the block at 15 to 18.
    ASSERT_EQ(file.size(), listSize + 4);
    EXPECT_EQ(file[0], kSep);
    // An index equal to the size means not found: opening the log emptied the old file instead of
    // appending to it.
    EXPECT_EQ(IndexOf(file, "line from an earlier run"), file.size());
    EXPECT_EQ(file[listSize - 1], "last words");
    EXPECT_EQ(file[listSize], kSep);
    EXPECT_EQ(file[listSize + 1], "Destructor called, Application shutting down.");
    EXPECT_EQ(file[listSize + 2].rfind("Date and Time: ", 0), 0u);
    EXPECT_EQ(file[listSize + 3], kSep);
}

// A full disk (here a file size limit) ends the file's lines: that is said once, in the
// lines and to the program, and every line is still kept in memory.
TEST_F(ErrorLogTest, FileThatStopsTakingLinesIsReportedOnceAndLinesKept) {
    ErrorLog log(dir_.File("small.log"));
    ASSERT_TRUE(log.IsUsable());
    std::vector<std::string> notices;
    log.OnWriteFailed = [&](const std::string& n) { notices.push_back(n); };
    const std::size_t before = log.Lines().size();
    {
        FileSizeLimit limit(std::filesystem::file_size(dir_.File("small.log")) + 100);
        ASSERT_TRUE(limit.Active());
        for (int i = 0; i < 20; ++i) log.Log("line " + std::to_string(i) + std::string(40, '.'));
    }
    // The limit's scope has ended here, yet the log still counts as unusable: a failed write is
    // not forgotten when space returns.
    EXPECT_FALSE(log.IsUsable());
    ASSERT_EQ(notices.size(), 1u);
    // "File too large" is the system's own text for the error EFBIG, so the notice carries the
    // cause as well as the path.
    EXPECT_NE(notices[0].find("File too large"), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find(dir_.File("small.log")), std::string::npos) << notices[0];
    EXPECT_EQ(log.WriteError(), "File too large");
    int said = 0, kept = 0;
    for (std::size_t k = before; k < log.Lines().size(); ++k) {
        // Each comparison adds 0 or 1. The notice in the list must equal the text passed to
        // OnWriteFailed, and the 20 lines are counted apart from it because the notice stands
        // among them.
        said += log.Lines()[k] == notices[0];
        kept += log.Lines()[k].rfind("line ", 0) == 0;
    }
    EXPECT_EQ(said, 1);
    EXPECT_EQ(kept, 20);
    // A line logged after the failure still reaches the list and must not raise a second notice.
    log.Log("later");
    EXPECT_EQ(log.Lines().back(), "later");
    EXPECT_EQ(notices.size(), 1u);
}

// A log that passes its lines on writes them into the other log's file and list, in turn
// with that log's own, adds no header or closing block, and reports through that log.
TEST_F(ErrorLogTest, ALogIntoAnotherWritesThroughIt) {
    const std::string path = dir_.File("run.log");
    std::vector<std::string> notices;
    std::vector<std::string> own;
    std::size_t before = 0;
    {
        ErrorLog log(path);
        log.OnWriteFailed = [&](const std::string& n) { notices.push_back(n); };
        before = log.Lines().size();
        {
            // A log built with Into borrows the other log's file, so it must be destroyed before
            // that log; the inner scope sees to this. It keeps a list of its own holding just the
            // lines logged through it.
            ErrorLog into(ErrorLog::Into{log});
            EXPECT_EQ(into.FilePath(), path);
            EXPECT_TRUE(into.IsUsable());
            log.Log("NOTE: one");
            EXPECT_EQ(into.Log("ERROR: two"), 1);
            log.Log("NOTE: three");
            EXPECT_TRUE(into.WriteSeparator());
            // Copied out because the list ends with this scope, while the comparison comes after
            // both logs are gone.
            own = into.Lines();
        }
        // Checked after the inner log has been destroyed: exactly four new lines, so neither its
        // construction nor its destruction added a block.
        EXPECT_EQ(std::vector<std::string>(log.Lines().begin() + std::ptrdiff_t(before), log.Lines().end()),
                  (std::vector<std::string>{"NOTE: one", "ERROR: two", "NOTE: three", kSep}));
        log.Log("NOTE: after");
        const auto file = ReadLines(path);
        ASSERT_EQ(file.size(), before + 5);
        EXPECT_EQ(file[before + 1], "ERROR: two");
        EXPECT_EQ(file[before + 3], kSep);
        EXPECT_EQ(file.back(), "NOTE: after");
    }
    EXPECT_EQ(own, (std::vector<std::string>{"ERROR: two", kSep}));
    // Closed once, by the log that owns the file.
    const auto file = ReadLines(path);
    // Five lines were logged after the header and one closing block adds four, hence nine. The
    // block starts with its separator at before + 5, which puts the shutdown message at before +
    // 6. A second closing block would make the count thirteen.
    ASSERT_EQ(file.size(), before + 9);
    EXPECT_EQ(file[before + 6], "Destructor called, Application shutting down.");
    EXPECT_TRUE(notices.empty());

    // Without a file the lines still reach the other log's list.
    ErrorLog none(dir_.File("no/such/dir/x.log"));
    ErrorLog into(ErrorLog::Into{none});
    EXPECT_FALSE(into.IsUsable());
    EXPECT_EQ(into.FilePath(), "");
    // The result is that of the owning log's file: 0 because there is none, although the line
    // arrives in that log's list.
    EXPECT_EQ(into.Log("ERROR: kept"), 0);
    EXPECT_EQ(none.Lines().back(), "ERROR: kept");
}

// A full disk met through a log that passes its lines on is said once, by the log that
// owns the file.
TEST_F(ErrorLogTest, ALogIntoAnotherReportsItsFailingFileThroughIt) {
    ErrorLog log(dir_.File("small.log"));
    std::vector<std::string> notices;
    log.OnWriteFailed = [&](const std::string& n) { notices.push_back(n); };
    ErrorLog into(ErrorLog::Into{log});
    {
        FileSizeLimit limit(std::filesystem::file_size(dir_.File("small.log")) + 100);
        ASSERT_TRUE(limit.Active());
        // The lines go in through the second log, but the failure must reach the callback set on
        // the first, which owns the file.
        for (int i = 0; i < 20; ++i) into.Log("line " + std::to_string(i) + std::string(40, '.'));
    }
    EXPECT_FALSE(into.IsUsable());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(into.WriteError(), "File too large");
    // The last line is the twentieth one logged and not the notice, since the notice was added
    // when the write failed, well before the loop ended.
    EXPECT_EQ(log.Lines().back(), "line 19" + std::string(40, '.'));
}

TEST_F(ErrorLogTest, LinesEndWithLineFeed) {
    const std::string path = dir_.File("x.log");
    { ErrorLog log(path); }
    // Binary mode keeps the bytes as they are, so no translation of line ends can hide a carriage
    // return.
    std::ifstream in(path, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back(), '\n');
    // The file must end in the separator and a line feed, 67 bytes together. rfind gives where the
    // last such pair begins, which must be 67 bytes before the end.
    EXPECT_EQ(all.rfind(kSep + "\n"), all.size() - kSep.size() - 1);
}

TEST_F(ErrorLogTest, FixedBlocks) {
    ErrorLog log(dir_.File("blocks.log"));
    const std::size_t start = log.Lines().size();
    EXPECT_TRUE(log.WriteSeparator());
    EXPECT_EQ(log.Lines().back(), kSep);
    EXPECT_EQ(log.Lines().back().size(), 66u);
    EXPECT_EQ(ErrorLog::Separator(), kSep);
    EXPECT_TRUE(log.WriteDateTime());
    EXPECT_EQ(log.Lines().back().rfind("Date and Time: ", 0), 0u);
    EXPECT_TRUE(log.WriteMemoryInfo());
    const auto& l = log.Lines();
    // One separator, one date line and two memory lines: WriteMemoryInfo adds two entries, at
    // start + 2 and start + 3.
    ASSERT_EQ(l.size(), start + 4);
    EXPECT_EQ(l[start + 2].rfind("Free Memory: ", 0), 0u);
    EXPECT_EQ(l[start + 2].substr(l[start + 2].size() - 3), " KB");
    EXPECT_EQ(l[start + 3].rfind("Memory Usage: ", 0), 0u);
}

TEST_F(ErrorLogTest, OpenGLBlockHasEightLines) {
    ErrorLog log(dir_.File("gl.log"));
    // The header is already in the list, so the block is cut out from this position on.
    const std::size_t start = log.Lines().size();
    EXPECT_TRUE(log.WriteOpenGLInfo());
    const std::vector<std::string> block(log.Lines().begin() + static_cast<std::ptrdiff_t>(start),
                                         log.Lines().end());
    EXPECT_EQ(block, (std::vector<std::string>{kSep, "OpenGL & Display Driver Properties",
                                               "OpenGL vendor: Vendor Co", "OpenGL renderer: Soft Renderer",
                                               "OpenGL version: 1.1 Mesa",
                                               "OpenGL extensions: GL_ARB_a GL_ARB_b", "GLU version: 1.3", kSep}));
}

TEST_F(ErrorLogTest, OpenGLBlockWithoutContextLeavesTextsEmpty) {
    // Both hooks are removed before the log is built, as the header asks for the screen size.
    // Without answers the size is 0 by 0 and the OpenGL texts are empty, but the labels are still
    // written.
    base::SetOpenGLInfoHook(nullptr);
    base::SetScreenSizeHook(nullptr);
    ErrorLog log(dir_.File("nogl.log"));
    EXPECT_NE(IndexOf(log.Lines(), "Screen Resolution = 0 by 0"), log.Lines().size());
    EXPECT_TRUE(log.WriteOpenGLInfo());
    const auto& l = log.Lines();
    ASSERT_GE(l.size(), 8u);
    // Counted from the end of the eight-line block: the vendor is its third line, at size - 6, and
    // the GLU version its seventh, at size - 2.
    EXPECT_EQ(l[l.size() - 6], "OpenGL vendor: ");
    EXPECT_EQ(l[l.size() - 2], "GLU version: ");
}

// Without a file the lines still reach the list.
TEST_F(ErrorLogTest, UnopenableFileKeepsItsLinesInTheList) {
    ErrorLog log(dir_.File("no/such/dir/Korvelo.log"));
    EXPECT_FALSE(log.IsUsable());
    EXPECT_EQ(log.FilePath(), "");
    ASSERT_GE(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[1], "Korvelo");
    EXPECT_EQ(log.Log("ERROR: kept"), 0);
    EXPECT_EQ(log.Lines().back(), "ERROR: kept");
    EXPECT_EQ(log.Log(""), 0);
    EXPECT_EQ(log.Lines().back(), "");
    // The block writers return false without a file, yet their lines are added to the list; the
    // last separator checked below comes from the OpenGL block.
    EXPECT_FALSE(log.WriteSeparator());
    EXPECT_FALSE(log.WriteDateTime());
    EXPECT_FALSE(log.WriteOpenGLInfo());
    EXPECT_EQ(log.Lines().back(), kSep);
    // A missing parent folder of the given path is not created, in contrast to the folders of the
    // fallback place.
    EXPECT_FALSE(std::filesystem::exists(dir_.File("no")));
}

TEST_F(ErrorLogTest, UnopenableFileFallsBackToTheGivenPlace) {
    // Neither "config" nor "config/Korvelo" exists yet, so the log has to create the folders of
    // the fallback path before it can open the file.
    const std::string fallback = dir_.File("config/Korvelo/Korvelo.log");
    {
        ErrorLog log(dir_.File("no/such/dir/Korvelo.log"), fallback);
        EXPECT_TRUE(log.IsUsable());
        EXPECT_EQ(log.FilePath(), fallback);
        EXPECT_EQ(log.Log("NOTE: here"), 1);
    }
    const auto file = ReadLines(fallback);
    EXPECT_NE(IndexOf(file, "NOTE: here"), file.size());
}

// A log name that is a link, a FIFO or a device is not opened: the link's target keeps
// its content, a FIFO without a reader does not stop the start, and the log goes to the
// fallback place instead.
TEST_F(ErrorLogTest, LinkFifoOrDeviceIsNotOpened) {
    const std::string victim = dir_.File("victim.txt");
    {
        std::ofstream out(victim);
        out << "keep me\n";
    }
    const std::string link = dir_.File("link.log");
    ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
    const std::string fifo = dir_.File("fifo.log");
    // Opening a FIFO for writing in the ordinary blocking way waits until a reader appears, and
    // there is none here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string fallback = dir_.File("config/Korvelo.log");
    std::vector<std::string> paths{link, fifo};
    // A null device of its own, where this user may make one.
    const std::string node = dir_.File("null.log");
    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) paths.push_back(node);
    for (const std::string& path : paths) {
        {
            ErrorLog log(path, fallback);
            EXPECT_EQ(log.FilePath(), fallback) << path;
            EXPECT_TRUE(log.IsUsable()) << path;
        }
        // Removed after each round, so that the next path has to bring about a new fallback file
        // and cannot pass on an old one.
        std::filesystem::remove(fallback);
    }
    // One line with the old text shows that the link's target was neither emptied nor appended to.
    EXPECT_EQ(ReadLines(victim), std::vector<std::string>{"keep me"});
    struct stat st {};
    // lstat looks at the name itself and does not follow links, so this also shows that the FIFO
    // was not replaced by a regular file.
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// The program's log goes where the settings file goes when the current folder is
// read-only (refused by the mode bits, for root too); with neither place writable it has
// no file but keeps its lines.
TEST_F(ErrorLogTest, ReadOnlyCurrentDirectoryUsesTheUserConfigFolder) {
    // The settings folder needs a temporary folder of its own, because dir_ loses its write
    // permission below and nothing could be created inside it.
    fixtures::ScopedTempDir config;
    const fixtures::ScopedCurrentDir here(dir_.path());
    const testsupport::ScopedEnv env("XDG_CONFIG_HOME", config.path().string());
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const std::string fallback = config.File("Korvelo/Korvelo.log");
    {
        ErrorLog log;
        EXPECT_EQ(log.FilePath(), fallback);
        EXPECT_EQ(log.Log("x"), 1);
    }
    // The program's name is the header's second line. at() throws if the file is too short, where
    // [] would read out of bounds.
    EXPECT_EQ(ReadLines(fallback).at(1), "Korvelo");

    // The old file has to go, and before the folder becomes read-only. A folder's mode governs
    // creating and removing entries, so an existing file could still be opened for writing, and
    // afterwards it could no longer be removed.
    std::filesystem::remove(fallback);
    std::filesystem::permissions(config.File("Korvelo"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    {
        ErrorLog log;
        EXPECT_EQ(log.FilePath(), "");
        EXPECT_EQ(log.Log("ERROR: why"), 0);
        EXPECT_EQ(log.Lines().back(), "ERROR: why");
    }
    // Write permission is given back so that the entries of both temporary folders can be removed
    // again.
    std::filesystem::permissions(config.File("Korvelo"), std::filesystem::perms::owner_all);
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_all);
    EXPECT_FALSE(std::filesystem::exists(dir_.File("Korvelo.log")));
    EXPECT_FALSE(std::filesystem::exists(fallback));
}

// One row of the version table: the four numbers handed to WindowsVersionName and the name
// expected for them. In the rows below, platform 1 goes with 95, 98 and ME, 2 with the NT line and
// 3 with CE.
struct VersionCase {
    unsigned platform, major, minor, build;
    const char* name;
};

class WindowsVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(WindowsVersion, NameFromTable) {
    const VersionCase& c = GetParam();
    EXPECT_EQ(ErrorLog::WindowsVersionName(c.platform, c.major, c.minor, c.build), c.name)
        << c.platform << " " << c.major << "." << c.minor << " build " << c.build;
}

// The rows sit on both sides of the build limits. For version 4.0 on platform 1, 949 is unknown,
// 950 is Windows 95, 951 is SP1 and 1081 is OSR2; minor version 3 with build 1080 is SP1 as well.
// For 4.10, 1998 is Windows 98, 1999 to 2182 SP1 and 2183 SE.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowsVersion,
    ::testing::Values(VersionCase{1, 4, 0, 950, "Windows 95"}, VersionCase{1, 4, 0, 951, "Windows 95 SP1"},
                      VersionCase{1, 4, 3, 1080, "Windows 95 SP1"}, VersionCase{1, 4, 0, 1081, "Windows 95 OSR2"},
                      VersionCase{1, 4, 0, 949, "unknown Windows version"},
                      VersionCase{1, 4, 10, 1998, "Windows 98"}, VersionCase{1, 4, 10, 1999, "Windows 98 SP1"},
                      VersionCase{1, 4, 10, 2182, "Windows 98 SP1"}, VersionCase{1, 4, 10, 2183, "Windows 98 SE"},
                      VersionCase{1, 4, 10, 1997, "unknown Windows version"},
                      VersionCase{1, 4, 90, 3000, "Windows ME"}, VersionCase{1, 4, 50, 3000, "unknown Windows version"},
                      VersionCase{1, 5, 0, 950, "unknown Windows version"},
                      // Only the low 16 bits of the build count.
                      VersionCase{1, 4, 0, 0x04000000u + 950, "Windows 95"},
                      VersionCase{1, 4, 10, 0x0A0A0000u + 1998, "Windows 98"},
                      VersionCase{2, 3, 51, 1057, "Windows NT 3.51"}, VersionCase{2, 4, 0, 1381, "Windows NT 4"},
                      VersionCase{2, 5, 0, 2195, "Windows 2000"}, VersionCase{2, 5, 1, 2600, "Windows XP"},
                      VersionCase{2, 5, 2, 3790, "unknown Windows version"},
                      VersionCase{2, 6, 0, 6000, "unknown Windows version"},
                      VersionCase{3, 7, 99, 1, "Windows CE"}, VersionCase{0, 4, 0, 950, "unknown Windows version"}));

// The size is given in bytes, while the expected text is in whole KB.
struct MemoryCase {
    std::uint64_t bytes;
    const char* text;
};

class FreeMemory : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(FreeMemory, Text) { EXPECT_EQ(ErrorLog::FreeMemoryText(GetParam().bytes), GetParam().text); }

// Bytes are divided by 1024 and the rest dropped, so 1000 * 1024 - 1 is 999 KB and still below the
// limit. A single comma goes before the last three digits, whatever the size: 64 << 30 bytes are
// 67108864 KB, written "67108,864 KB". The last group keeps its zeros, as in "1,005 KB".
INSTANTIATE_TEST_SUITE_P(Table, FreeMemory,
                         ::testing::Values(MemoryCase{0, "< 1000 KB"}, MemoryCase{999 * 1024, "< 1000 KB"},
                                           MemoryCase{1000 * 1024 - 1, "< 1000 KB"},
                                           MemoryCase{1000 * 1024, "1,000 KB"}, MemoryCase{1005 * 1024, "1,005 KB"},
                                           MemoryCase{524288ull * 1024, "524,288 KB"},
                                           MemoryCase{1048050ull * 1024 + 1023, "1048,050 KB"},
                                           MemoryCase{64ull << 30, "67108,864 KB"}));
