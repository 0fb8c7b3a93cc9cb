// Settings files with damaged or unusual values read into a fresh editor: each row gives the
// lines of the file, whether loading stops with an error, and the values then held. The keys
// are handled in a fixed order (AutoIndent before BkColor and BlockColor, TabSize after):
// a value that is no colour stops the loading there, with what was read before it applied
// and nothing after it; numbers are stored as read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "MemoFixture.h"
#include "widgets/memo/Gutter.h"

namespace {

struct SettingsRow {
    const char* name;
    const char* lines;  // the entries of the section "Memo Settings"
    bool fails;         // loading stops with an error
    // The values afterwards; -1 where the value of a fresh editor is kept.
    bool autoIndent;
    long long bkColor;
    int tabSize;
    int gutterMargin;
    int gutterWidth;
    int hintDelay;
};

const SettingsRow kRows[] = {
    // The reproduction: a colour that is no colour.
    {"ColourNoName", "AutoIndent=0\nBkColor=bluish\nTabSize=3\n", true, false, -1, -1, -1, -1, -1},
    {"ColourEmpty", "AutoIndent=0\nBkColor=\nTabSize=3\n", true, false, -1, -1, -1, -1, -1},
    {"ColourBadHex", "AutoIndent=0\nBlockColor=$GG\nTabSize=3\n", true, false, -1, -1, -1, -1, -1},
    {"ColourName", "AutoIndent=0\nBkColor=clRed\nTabSize=3\n", false, false, 0x0000FF, 3, -1, -1, -1},
    {"ColourHex", "AutoIndent=0\nBkColor=$00FF0000\nTabSize=3\n", false, false, 0xFF0000, 3, -1, -1, -1},
    {"ColourDecimal", "AutoIndent=0\nBkColor=255\nTabSize=3\n", false, false, 255, 3, -1, -1, -1},
    // Numbers are taken as read, without the setters' limits.
    {"GutterMarginBelowTheSettersFloor", "GutterMargin=10\n", false, true, -1, -1, 10, -1, -1},
    {"GutterMarginAbove", "GutterMargin=60\n", false, true, -1, -1, 60, -1, -1},
    {"HintDelayZero", "AutoHintParameterDelay=0\n", false, true, -1, -1, -1, -1, 0},
    {"HintDelayHex", "AutoHintParameterDelay=$10\n", false, true, -1, -1, -1, -1, 16},
    {"GutterWidthHex", "GutterWidth=0x20\n", false, true, -1, -1, -1, 32, -1},
};

class DamagedSettingsCases : public memotest::MemoTest, public ::testing::WithParamInterface<SettingsRow> {};

TEST_P(DamagedSettingsCases, LoadingStopsOrStoresAsRead)
{
    const SettingsRow& r = GetParam();
    const std::string path = ::testing::TempDir() + "memo-settings-" + std::to_string(getpid()) + "-" + r.name + ".ini";
    {
        std::ofstream f(path, std::ios::binary);
        f << "[Memo Settings]\n" << r.lines;
    }
    const bool autoIndent0 = memo->AutoIndent;
    const long long bk0 = memo->BkColor();
    const int tab0 = memo->TabSize(), margin0 = memo->Gutter()->GutterMargin(),
              width0 = memo->Gutter()->GutterWidth(), delay0 = memo->AutoHintParameterDelay();
    ASSERT_TRUE(autoIndent0);
    bool threw = false;
    try {
        memo->LoadMemoSettingsFromFile(path);
    } catch (...) {
        threw = true;
    }
    std::remove(path.c_str());
    EXPECT_EQ(threw, r.fails);
    EXPECT_EQ(memo->AutoIndent, r.autoIndent);
    EXPECT_EQ((long long)memo->BkColor(), r.bkColor < 0 ? bk0 : r.bkColor);
    EXPECT_EQ(memo->TabSize(), r.tabSize < 0 ? tab0 : r.tabSize);
    EXPECT_EQ(memo->Gutter()->GutterMargin(), r.gutterMargin < 0 ? margin0 : r.gutterMargin);
    EXPECT_EQ(memo->Gutter()->GutterWidth(), r.gutterWidth < 0 ? width0 : r.gutterWidth);
    EXPECT_EQ(memo->AutoHintParameterDelay(), r.hintDelay < 0 ? delay0 : r.hintDelay);
}

INSTANTIATE_TEST_SUITE_P(Rows, DamagedSettingsCases, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<SettingsRow>& i) { return std::string(i.param.name); });

}  // namespace
