// Values with blanks at their ends, or quotes of their own, read back as written.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/IniFile.h"
#include "support/TestSupport.h"

using base::TIniFile;

namespace {

// GoogleTest builds a new fixture for each test, so the tests share no file. file_ is initialised
// from scratch_, so scratch_ has to stay declared first.
class IniValueEnds : public ::testing::Test {
protected:
    testsupport::TempDir scratch_{"korvelo-ini-ends"};
    std::string file_ = scratch_.file("ends.ini");
};

}  // namespace

TEST_F(IniValueEnds, AValueWrittenIsReadBackWholeByAnotherReader)
{
    // Blanks and quotes are mixed at both ends on purpose: a value such as "\" x \"" has quotes of
    // its own that must not be taken for quoting added by the writer.
    const std::string values[] = {
        " of ",      "  indented job", ": ",        "trailing  ", " ",        "\t tab ",
        "\"quoted\"", "\" x \"",       "\"",        "\"\"",       "a\"b",     "\"start",
        "end\"",     " \"both\" ",     "= x =",     "",           "plain",    "  \"  ",
    };
    for (const std::string& v : values) {
        SCOPED_TRACE("[" + v + "]");
        {
            // The inner block ends this writer's life before the check, which then reads through a
            // new object and not from this one's memory.
            TIniFile ini(file_);
            ASSERT_TRUE(ini.WriteString("S", "Key", v));
        }
        // The fallback "?" is not among the values, so a lost key cannot pass for the empty one.
        EXPECT_EQ(TIniFile(file_).ReadString("S", "Key", "?"), v);
        // Written again from what was read, the file holds the same value.
        {
            TIniFile ini(file_);
            ASSERT_TRUE(ini.WriteString("S", "Key", TIniFile(file_).ReadString("S", "Key", "?")));
        }
        EXPECT_EQ(TIniFile(file_).ReadString("S", "Key", "?"), v);
    }
}

TEST_F(IniValueEnds, AnUnquotedValueInAnOlderFileIsStillTrimmed)
{
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the reader opens it.
    std::ofstream(file_) << "[S]\nA=  x y  \nB=plain\nC=\t z\t\n";
    TIniFile ini(file_);
    EXPECT_EQ(ini.ReadString("S", "A", "?"), "x y");
    EXPECT_EQ(ini.ReadString("S", "B", "?"), "plain");
    EXPECT_EQ(ini.ReadString("S", "C", "?"), "z");
}

TEST_F(IniValueEnds, NumbersAndFlagsBesideQuotedTextsReadAsBefore)
{
    {
        TIniFile ini(file_);
        ASSERT_TRUE(ini.WriteString("S", "Text", " of "));
        ASSERT_TRUE(ini.WriteInteger("S", "N", -42));
        ASSERT_TRUE(ini.WriteBool("S", "B", true));
        ASSERT_TRUE(ini.WriteFloat("S", "F", 2.5));
    }
    TIniFile ini(file_);
    // Each numeric or flag fallback differs from what was written, so a missing key fails here.
    EXPECT_EQ(ini.ReadInteger("S", "N", 0), -42);
    EXPECT_TRUE(ini.ReadBool("S", "B", false));
    EXPECT_EQ(ini.ReadFloat("S", "F", 0), 2.5);
    EXPECT_EQ(ini.ReadString("S", "Text", "?"), " of ");
}
