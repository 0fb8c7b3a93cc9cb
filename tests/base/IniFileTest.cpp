#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <cmath>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "FileSizeLimit.h"
#include "base/FileUtils.h"
#include "base/IniFile.h"
#include "base/StrUtils.h"
#include "support/TestSupport.h"
#include "base/StringList.h"

using namespace base;

namespace {

class IniTest : public ::testing::Test {
protected:
    testsupport::TempDir scratch_{"korvelo-ini"};
    std::string Contents() const {
        std::string s;
        ReadFile(file_, s);
        return s;
    }
    std::string dir_ = scratch_.str(), file_ = scratch_.file("Korvelo.INI");
};

}  // namespace

TEST_F(IniTest, MissingFileReadsAsEmpty) {
    TIniFile ini(file_);
    EXPECT_EQ(ini.ReadString("General", "Key", "def"), "def");
    EXPECT_EQ(ini.ReadInteger("General", "Key", 7), 7);
    EXPECT_TRUE(ini.ReadBool("General", "Key", true));
    EXPECT_EQ(ini.ReadFloat("General", "Key", 1.5), 1.5);
    EXPECT_FALSE(ini.SectionExists("General"));
    EXPECT_FALSE(FileExists(file_));
}

TEST_F(IniTest, ReadsTypedValuesWithDefaults) {
    ASSERT_TRUE(WriteFileAtomic(file_,
                                "; settings\r\n"
                                "[General]\r\n"
                                "MainFormLeft = 120\r\n"
                                "Name=  Boat one  \r\n"
                                "Empty=\r\n"
                                "Flag=1\r\n"
                                "Off=0\r\n"
                                "Two=2\r\n"
                                "Hex=0x1F\r\n"
                                "Bad=12a\r\n"
                                "Density=1.025\r\n"
                                "Comma=1,025\r\n"
                                "\r\n"
                                "[3D]\n"
                                "Zoom=1e-3\n"));
    TIniFile ini(file_);
    struct StringCase {
        const char* section;
        const char* key;
        const char* value;
    } strings[] = {
        {"General", "MainFormLeft", "120"},
        {"general", "mainformleft", "120"},
        {"General", "Name", "Boat one"},
        {"General", "Empty", ""},  // present but empty: not the default
        {"3d", "ZOOM", "1e-3"},
        {"General", "Missing", "def"},
        {"Nowhere", "Name", "def"},
    };
    for (const auto& c : strings) EXPECT_EQ(ini.ReadString(c.section, c.key, "def"), c.value) << c.key;
    EXPECT_EQ(ini.ReadInteger("General", "MainFormLeft", 0), 120);
    EXPECT_EQ(ini.ReadInteger("General", "Hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("General", "Bad", -1), -1);
    EXPECT_EQ(ini.ReadInteger("General", "Empty", 5), 5);
    // With bounds: a value outside them reads as the default, the ends themselves as read.
    EXPECT_EQ(ini.ReadInteger("General", "MainFormLeft", 0, 0, 120), 120);
    EXPECT_EQ(ini.ReadInteger("General", "MainFormLeft", 7, 121, 200), 7);
    EXPECT_EQ(ini.ReadInteger("General", "MainFormLeft", 7, -5, 119), 7);
    EXPECT_EQ(ini.ReadInteger("General", "Hex", 0, 31, 31), 31);
    EXPECT_EQ(ini.ReadInteger("General", "Bad", -1, 0, 10), -1);
    EXPECT_EQ(ini.ReadInteger("General", "Missing", 3, 0, 1), 3);
    EXPECT_TRUE(ini.ReadBool("General", "Flag", false));
    EXPECT_FALSE(ini.ReadBool("General", "Off", true));
    EXPECT_TRUE(ini.ReadBool("General", "Two", false));  // any nonzero integer
    EXPECT_TRUE(ini.ReadBool("General", "Bad", true));   // not a number: the default
    EXPECT_EQ(ini.ReadFloat("General", "Density", 0), 1.025);
    EXPECT_EQ(ini.ReadFloat("3D", "Zoom", 0), 0.001);
    {
        // Floats in the file always use '.', whatever the user's separator.
        char old = DecimalSeparator();
        SetDecimalSeparator(',');
        EXPECT_EQ(ini.ReadFloat("General", "Density", 0), 1.025);
        EXPECT_EQ(ini.ReadFloat("General", "Comma", 9), 9);
        SetDecimalSeparator(old);
    }
    EXPECT_TRUE(ini.SectionExists("3D"));
    EXPECT_TRUE(ini.ValueExists("General", "empty"));
    EXPECT_FALSE(ini.ValueExists("General", "settings"));
}

TEST_F(IniTest, IntegersOutOfRangeGiveTheDefaultInEitherBase) {
    ASSERT_TRUE(WriteFileAtomic(file_,
                                "[S]\n"
                                "MaxHex=0x7FFFFFFFFFFFFFFF\n"
                                "HexTop=0x8000000000000000\n"
                                "HexAll=0xFFFFFFFFFFFFFFFF\n"
                                "HexLong=0x10000000000000000\n"
                                "MaxDec=9223372036854775807\n"
                                "DecOver=9223372036854775808\n"));
    TIniFile ini(file_);
    const struct {
        const char* key;
        long long expected;
    } cases[] = {
        {"MaxHex", 9223372036854775807LL}, {"HexTop", -5}, {"HexAll", -5},
        {"HexLong", -5},                   {"MaxDec", 9223372036854775807LL}, {"DecOver", -5},
    };
    for (const auto& c : cases) EXPECT_EQ(ini.ReadInteger("S", c.key, -5), c.expected) << c.key;
}

TEST_F(IniTest, SectionListsInFileOrder) {
    ASSERT_TRUE(WriteFileAtomic(file_, "[B]\nx=1\ny=2\n[A]\n[C]\nz=3\n"));
    TIniFile ini(file_);
    TStringList l;
    l.Add("stale");
    ini.ReadSections(l);
    EXPECT_EQ(l.CommaText(), "B,A,C");
    ini.ReadSection("b", l);
    EXPECT_EQ(l.CommaText(), "x,y");
    ini.ReadSectionValues("B", l);
    EXPECT_EQ(l.CommaText(), "x=1,y=2");
    ini.ReadSection("none", l);
    EXPECT_EQ(l.Count(), 0);
}

TEST_F(IniTest, WritesSaveAtOnceAndKeepLayout) {
    ASSERT_TRUE(WriteFileAtomic(file_, "; comment\r\n[General]\r\nA=1\r\n\r\n[2D]\r\nB=2\r\n"));
    TIniFile ini(file_);
    EXPECT_TRUE(ini.WriteString("general", "a", "one"));
    EXPECT_TRUE(ini.WriteInteger("General", "C", -3));
    EXPECT_TRUE(ini.WriteBool("2D", "Grid", true));
    EXPECT_TRUE(ini.WriteBool("2D", "Axes", false));
    EXPECT_TRUE(ini.WriteFloat("Calculations", "Density", 1.025));
    EXPECT_EQ(Contents(),
              "; comment\r\n[General]\r\nA=one\r\nC=-3\r\n\r\n[2D]\r\nB=2\r\nGrid=1\r\nAxes=0\r\n"
              "[Calculations]\r\nDensity=1.025\r\n");
    // Another reader sees every write.
    TIniFile other(file_);
    EXPECT_EQ(other.ReadString("GENERAL", "A", ""), "one");
    EXPECT_EQ(other.ReadFloat("Calculations", "Density", 0), 1.025);
}

TEST_F(IniTest, FloatsRoundTripExactly) {
    TIniFile ini(file_);
    for (double v : {0.1 + 0.2, 1234567.0, 1e-7, -0.0, 1.7976931348623157e308, 4.9406564584124654e-324}) {
        ASSERT_TRUE(ini.WriteFloat("F", "v", v));
        TIniFile back(file_);
        double r = back.ReadFloat("F", "v", 99);
        EXPECT_EQ(FormatShortest(r), FormatShortest(v));
        EXPECT_EQ(std::signbit(r), std::signbit(v));
    }
    ASSERT_TRUE(ini.WriteFloat("F", "v", 1.025));
    EXPECT_EQ(Contents(), "[F]\r\nv=1.025\r\n");
}

TEST_F(IniTest, KeepsLineFeedFiles) {
    ASSERT_TRUE(WriteFileAtomic(file_, "[S]\nk=v\n"));
    TIniFile ini(file_);
    ASSERT_TRUE(ini.WriteString("S", "k2", "v2"));
    EXPECT_EQ(Contents(), "[S]\nk=v\nk2=v2\n");
}

TEST_F(IniTest, EraseAndDelete) {
    ASSERT_TRUE(WriteFileAtomic(file_, "[A]\nx=1\ny=2\n[B]\nz=3\n"));
    TIniFile ini(file_);
    EXPECT_TRUE(ini.DeleteKey("a", "X"));
    EXPECT_FALSE(ini.ValueExists("A", "x"));
    EXPECT_TRUE(ini.EraseSection("b"));
    EXPECT_FALSE(ini.SectionExists("B"));
    EXPECT_TRUE(ini.DeleteKey("none", "x"));  // nothing to delete is not a failure
    EXPECT_EQ(Contents(), "[A]\ny=2\n");
}

TEST_F(IniTest, LaterWritesKeepOtherWritersChanges) {
    TIniFile a(file_), b(file_);
    ASSERT_TRUE(a.WriteString("S", "fromA", "1"));
    ASSERT_TRUE(b.WriteString("S", "fromB", "2"));
    TIniFile c(file_);
    EXPECT_EQ(c.ReadString("S", "fromA", ""), "1");
    EXPECT_EQ(c.ReadString("S", "fromB", ""), "2");
}

TEST_F(IniTest, FailedWriteLeavesFileAndValuesUntouched) {
    // Tests run as root, so an unwritable place is made with a folder where the file should be.
    const std::string blocked = dir_ + "/blocked.ini";
    ASSERT_EQ(mkdir(blocked.c_str(), 0755), 0);
    TIniFile ini(blocked);
    EXPECT_FALSE(ini.WriteString("S", "k", "v"));
    EXPECT_EQ(ini.ReadString("S", "k", "none"), "none");
    EXPECT_TRUE(DirectoryExists(blocked));

    // A file whose folder has gone: the write fails and the old values stay readable.
    const std::string sub = dir_ + "/sub";
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    const std::string f = sub + "/x.ini";
    ASSERT_TRUE(WriteFileAtomic(f, "[S]\nk=old\n"));
    TIniFile gone(f);
    ASSERT_EQ(unlink(f.c_str()), 0);
    ASSERT_EQ(rmdir(sub.c_str()), 0);
    EXPECT_FALSE(gone.WriteString("S", "k", "new"));
    EXPECT_FALSE(gone.WriteInteger("S", "n", 1));
    EXPECT_EQ(gone.ReadString("S", "k", ""), "old");
    EXPECT_FALSE(gone.ValueExists("S", "n"));
    EXPECT_FALSE(FileExists(f));

    // A write that fails part-way leaves the old file and the values as they were.
    ASSERT_TRUE(WriteFileAtomic(file_, "[S]\r\nk=old\r\n"));
    TIniFile kept(file_);
    std::string why = "written";
    {
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.Active());
        if (const base::Result<> w = kept.WriteString("S", "k", std::string(500, 'n')); !w) why = w.Reason();
    }
    EXPECT_NE(why.find("File too large"), std::string::npos) << why;
    EXPECT_EQ(kept.ReadString("S", "k", ""), "old");
    EXPECT_EQ(Contents(), "[S]\r\nk=old\r\n");
    // A batch that cannot be saved says why too.
    ASSERT_EQ(chmod(file_.c_str(), 0444), 0);
    kept.BeginUpdate();
    EXPECT_TRUE(kept.WriteString("S", "k", "new"));
    const base::Result<> ended = kept.EndUpdate();
    EXPECT_FALSE(ended);
    EXPECT_NE(ended.Reason().find("read-only"), std::string::npos) << ended.Reason();
    EXPECT_EQ(Contents(), "[S]\r\nk=old\r\n");
}

TEST_F(IniTest, UnreadableFileIsNotReplaced) {
    // A folder where the file should be cannot be read and must not be overwritten.
    ASSERT_EQ(mkdir(file_.c_str(), 0755), 0);
    TIniFile ini(file_);
    const base::Result<> w = ini.WriteString("S", "k", "v");
    EXPECT_FALSE(w);
    EXPECT_NE(w.Reason().find("Cannot read"), std::string::npos) << w.Reason();
    EXPECT_TRUE(DirectoryExists(file_));
}

// A file that exists but cannot be read (a folder, one over the size cap, a FIFO) is
// neither replaced by a single write nor by a batch, and the reason says why.
TEST_F(IniTest, UnreadableFileRefusesBatchAndSingleWrites) {
    const std::string big = dir_ + "/big.ini", fifo = dir_ + "/fifo.ini", folder = dir_ + "/folder.ini";
    ASSERT_TRUE(WriteFileAtomic(big, "[S]\nk=old\n"));
    ASSERT_EQ(truncate(big.c_str(), 64ll << 20), 0);  // sparse, over the cap
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {big, "too large (67108864 bytes"},
        {fifo, "not a regular file"},
        {folder, "it is a folder"},
    };
    for (const auto& c : cases) {
        TIniFile ini(c.path);
        const base::Result<> w = ini.WriteString("T", "k", "v");
        EXPECT_FALSE(w) << c.path;
        EXPECT_NE(w.Reason().find(c.reason), std::string::npos) << w.Reason();
        ini.BeginUpdate();
        EXPECT_FALSE(ini.WriteString("T", "k", "v")) << c.path;
        const base::Result<> ended = ini.EndUpdate();
        EXPECT_FALSE(ended) << c.path;
        EXPECT_NE(ended.Reason().find("Cannot read"), std::string::npos) << ended.Reason();
        EXPECT_NE(ended.Reason().find(c.reason), std::string::npos) << ended.Reason();
    }
    struct stat st {};
    ASSERT_EQ(stat(big.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 64ll << 20);
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(DirectoryExists(folder));
    // A readable file takes the next batch again.
    TIniFile fine(file_);
    fine.BeginUpdate();
    EXPECT_TRUE(fine.WriteString("S", "k", "v"));
    EXPECT_TRUE(fine.EndUpdate());
    EXPECT_EQ(Contents(), "[S]\r\nk=v\r\n");
}

// UpdateFile saves the memory copy; over a file that could not be read that copy is empty,
// so it refuses, says why, and the file keeps every byte.
TEST_F(IniTest, UpdateFileRefusesAFileItCouldNotRead) {
    const std::string big = dir_ + "/big.ini", fifo = dir_ + "/fifo.ini", folder = dir_ + "/folder.ini";
    std::string text = "[S]\r\n";
    for (int i = 0; text.size() < (17u << 20) + 800000; ++i) text += "k" + std::to_string(i) + "=value\r\n";
    ASSERT_TRUE(WriteFileAtomic(big, text));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {big, "too large (" + std::to_string(text.size()) + " bytes, at most 16777216)"},
        {fifo, "not a regular file"},
        {folder, "it is a folder"},
    };
    for (const auto& c : cases) {
        TIniFile ini(c.path);
        const base::Result<> updated = ini.UpdateFile();
        EXPECT_FALSE(updated) << c.path;
        EXPECT_NE(updated.Reason().find("Cannot read \"" + c.path + "\""), std::string::npos) << updated.Reason();
        EXPECT_NE(updated.Reason().find(c.reason), std::string::npos) << updated.Reason();
    }
    std::string after;
    ASSERT_TRUE(ReadFile(big, after));
    EXPECT_TRUE(after == text) << after.size() << " bytes left of " << text.size();
    struct stat st {};
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(DirectoryExists(folder));

    // A file that could be read is saved as it was read; a missing one is made empty.
    ASSERT_TRUE(WriteFileAtomic(file_, "[S]\nk=v\n"));
    TIniFile fine(file_);
    EXPECT_TRUE(fine.UpdateFile());
    EXPECT_EQ(Contents(), "[S]\nk=v\n");
    const std::string fresh = dir_ + "/fresh.ini";
    TIniFile made(fresh);
    EXPECT_TRUE(made.UpdateFile());
    EXPECT_TRUE(FileExists(fresh));
}

TEST_F(IniTest, RefusesTextThatWouldNotReadBack) {
    TIniFile ini(file_);
    const struct {
        const char *section, *key, *value, *reason;
    } cases[] = {
        {"S", "k", "two\nlines", "the value has a line break"},
        {"S", "k", "cr\r", "the value has a line break"},
        {"S", "a=b", "v", "the key cannot be written"},
        {"S", "", "v", "the key cannot be written"},
        {"S]x", "k", "v", "the section name cannot be written"},
    };
    for (const auto& c : cases) {
        const base::Result<> w = ini.WriteString(c.section, c.key, c.value);
        EXPECT_FALSE(w) << c.value;
        EXPECT_NE(w.Reason().find(c.reason), std::string::npos) << c.value << ": " << w.Reason();
    }
    EXPECT_FALSE(FileExists(file_));
    EXPECT_TRUE(ini.WriteString("S", "k", "a=b;c"));
    TIniFile back(file_);
    EXPECT_EQ(back.ReadString("S", "k", ""), "a=b;c");
}

TEST_F(IniTest, BatchedWritesSaveOnce) {
    TIniFile ini(file_);
    ini.BeginUpdate();
    EXPECT_TRUE(ini.WriteInteger("S", "a", 1));
    EXPECT_TRUE(ini.WriteInteger("S", "b", 2));
    EXPECT_FALSE(FileExists(file_));
    EXPECT_EQ(ini.ReadInteger("S", "a", 0), 1);
    EXPECT_TRUE(ini.EndUpdate());
    EXPECT_EQ(Contents(), "[S]\r\na=1\r\nb=2\r\n");
    EXPECT_TRUE(ini.UpdateFile());
}

// A batch or a single write that leaves the file's bytes as they were does not write the
// file again (the whole file is replaced on a write, so its inode tells); one that changes a
// value does, and UpdateFile writes whatever the file holds.
TEST_F(IniTest, AWriteThatChangesNothingLeavesTheFileAlone) {
    auto inode = [&] {
        struct stat st {};
        return ::stat(file_.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    {
        TIniUpdate first(file_);
        first.WriteInteger("S", "a", 1);
        first.WriteString("S", "b", "two");
        ASSERT_TRUE(first.End());
    }
    const ino_t written = inode();
    ASSERT_NE(written, ino_t(0));
    // A file left alone keeps its inode; one written again gets a new one. The first
    // file's inode is held by a link so that it cannot be reused.
    const std::string held = file_ + ".held";
    ASSERT_EQ(::link(file_.c_str(), held.c_str()), 0);
    {
        TIniUpdate same(file_);
        same.WriteInteger("S", "a", 1);
        same.WriteString("S", "b", "two");
        ASSERT_TRUE(same.End());
    }
    TIniFile single(file_);
    EXPECT_TRUE(single.WriteInteger("S", "a", 1));
    EXPECT_EQ(inode(), written);
    EXPECT_EQ(Contents(), "[S]\r\na=1\r\nb=two\r\n");
    {
        TIniUpdate changed(file_);
        changed.WriteInteger("S", "a", 3);
        ASSERT_TRUE(changed.End());
    }
    EXPECT_NE(inode(), written);
    EXPECT_EQ(Contents(), "[S]\r\na=3\r\nb=two\r\n");
    const ino_t rewritten = inode();
    const std::string held2 = file_ + ".held2";
    ASSERT_EQ(::link(file_.c_str(), held2.c_str()), 0);
    TIniFile flushed(file_);
    EXPECT_TRUE(flushed.UpdateFile());
    EXPECT_NE(inode(), rewritten);
    EXPECT_EQ(Contents(), "[S]\r\na=3\r\nb=two\r\n");
}

// A batch keeps the first refused write's reason past later good writes and its end; the
// next batch starts without one.
TEST_F(IniTest, BatchKeepsItsFirstRefusal) {
    TIniFile ini(file_);
    ini.BeginUpdate();
    EXPECT_TRUE(ini.WriteString("S", "a", "1"));
    EXPECT_FALSE(ini.WriteString("S", "b", "two\nlines"));
    EXPECT_FALSE(ini.WriteString("S", "c=", "v"));
    EXPECT_TRUE(ini.WriteString("S", "d", "4"));
    EXPECT_TRUE(ini.EndUpdate());
    EXPECT_NE(ini.BatchRefusal().find("[S] b"), std::string::npos) << ini.BatchRefusal();
    EXPECT_NE(ini.BatchRefusal().find("the value has a line break"), std::string::npos) << ini.BatchRefusal();
    EXPECT_EQ(Contents(), "[S]\r\na=1\r\nd=4\r\n");
    ini.BeginUpdate();
    EXPECT_EQ(ini.BatchRefusal(), "");
    EXPECT_TRUE(ini.WriteString("S", "e", "5"));
    EXPECT_TRUE(ini.EndUpdate());
    EXPECT_EQ(ini.BatchRefusal(), "");
}

// An update saves what the file can hold and says what it refused; a batch saves nothing
// once one write is refused.
TEST_F(IniTest, AnUpdateKeepsTheRestAndABatchNone) {
    {
        TIniUpdate update(file_);
        update.WriteString("S", "a", "1");
        update.WriteString("S", "b", "two\nlines");
        update.WriteFloat("S", "c", 0.5);
        const base::Result<> ended = update.End();
        EXPECT_FALSE(ended);
        EXPECT_NE(ended.Reason().find("the value has a line break"), std::string::npos) << ended.Reason();
    }
    EXPECT_EQ(Contents(), "[S]\r\na=1\r\nc=0.5\r\n");
    TIniWriteBatch batch(file_);
    batch.WriteString("S", "d", "4");
    batch.WriteString("S", "e", "two\nlines");
    const base::Result<> committed = batch.Commit();
    EXPECT_FALSE(committed);
    EXPECT_NE(committed.Reason().find("the value has a line break"), std::string::npos) << committed.Reason();
    EXPECT_EQ(Contents(), "[S]\r\na=1\r\nc=0.5\r\n");
}

// ---- values with blanks at their ends, and quotes of their own

// A value that would lose blanks at its ends, or its own quotes, is written in double quotes
// and read without them; older files read as before.
TEST_F(IniTest, ValuesKeepBlanksAtTheirEndsAndTheirOwnQuotes) {
    const std::string values[] = {" of ", ": ", "  indented job", "trailing ", "\tTab", "\"quoted\"", "\"", "\"\"",
                                  "\" a \"", "\"half", "half\"", " ", "", "plain", "a \"b\" c", "x=\" y \""};
    {
        TIniFile ini(file_);
        for (std::size_t i = 0; i < std::size(values); ++i)
            ASSERT_TRUE(ini.WriteString("S", "k" + std::to_string(i), values[i])) << values[i];
    }
    TIniFile back(file_);
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(back.ReadString("S", "k" + std::to_string(i), "?"), values[i]) << i;
    // What the file holds: quotes only where a value needs them.
    const std::string text = Contents();
    EXPECT_NE(text.find("k0=\" of \""), std::string::npos) << text;
    EXPECT_NE(text.find("k13=plain"), std::string::npos) << text;
    EXPECT_NE(text.find("k5=\"\"quoted\"\""), std::string::npos) << text;
    // ReadSectionValues gives the values as read.
    TStringList lines;
    back.ReadSectionValues("S", lines);
    EXPECT_EQ(lines.Get(0), "k0= of ");
}

TEST_F(IniTest, OlderFilesReadAsBefore) {
    (void)WriteFileAtomic(file_, "[S]\nplain=  abc  \nquoted=\" abc \"\nempty=\nopen=\"abc\ninner=a \"b\" c\n");
    TIniFile ini(file_);
    EXPECT_EQ(ini.ReadString("S", "plain", "?"), "abc");
    EXPECT_EQ(ini.ReadString("S", "quoted", "?"), " abc ");
    EXPECT_EQ(ini.ReadString("S", "empty", "?"), "");
    EXPECT_EQ(ini.ReadString("S", "open", "?"), "\"abc");
    EXPECT_EQ(ini.ReadString("S", "inner", "?"), "a \"b\" c");
}

namespace {

constexpr const char* kIniDirVar = "KORVELO_INI_VALUES_DIR";

std::string RandomValue(std::mt19937& rng) {
    static const char* const pieces[] = {" ", "  ", "\t", "\"", "=", ";", "[", "]", "a", "of", "\xe9", "'", "\\", "#", "\x01"};
    std::string s;
    for (std::size_t n = rng() % 7; n > 0; --n) s += pieces[rng() % std::size(pieces)];
    return s;
}

}  // namespace

// Run as the child: reads the values of the file and writes them one a line, escaped.
TEST(IniValuesChild, ReadsAndWritesBack) {
    const char* dir = std::getenv(kIniDirVar);
    if (!dir) GTEST_SKIP() << "run by IniTest.RandomValuesReadBackInAnotherProcess";
    std::string count;
    ReadFile(std::string(dir) + "/count", count);
    const TIniFile ini(std::string(dir) + "/values.ini");
    std::string out;
    for (int i = 0; i < std::atoi(count.c_str()); ++i) {
        for (unsigned char c : ini.ReadString("Values", "v" + std::to_string(i), "<missing>")) out += std::to_string(c) + ",";
        out += "\n";
    }
    (void)WriteFileAtomic(std::string(dir) + "/read", out);
}

// Random values of blanks, tabs, quotes, "=", brackets and other bytes, written by this
// process and read by another: equal. KORVELO_INI_VALUES=n writes n values (400).
TEST_F(IniTest, RandomValuesReadBackInAnotherProcess) {
    const char* env = std::getenv("KORVELO_INI_VALUES");
    const int count = env ? std::atoi(env) : 400;
    std::mt19937 rng(114);
    std::string want;
    {
        TIniUpdate ini(dir_ + "/values.ini");
        for (int i = 0; i < count; ++i) {
            const std::string v = RandomValue(rng);
            ini.WriteString("Values", "v" + std::to_string(i), v);
            for (unsigned char c : v) want += std::to_string(c) + ",";
            want += "\n";
        }
        ASSERT_TRUE(ini.End());
    }
    (void)WriteFileAtomic(dir_ + "/count", std::to_string(count));
    ASSERT_EQ(testsupport::RunTestInChild("IniValuesChild.ReadsAndWritesBack", std::string(kIniDirVar) + "=" + dir_), 0);
    std::string got;
    ReadFile(dir_ + "/read", got);
    EXPECT_EQ(got, want);
    if (env) std::printf("%d values read back by another process\n", count);
}
