// The editor's settings written by one process and read by another: every number its setter
// or field takes (up to the ends of each range) and texts with blanks at their ends, quotes of
// their own and "=" read back as they were held. A fixed sample runs in the suite;
// KORVELO_MEMO_SETTINGS_VALUES=n writes n settings files of random values.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "MemoFixture.h"
#include "base/Exception.h"
#include "support/TestSupport.h"
#include "widgets/memo/AutoCompletion.h"
#include "widgets/memo/Gutter.h"
#include "widgets/memo/MemoLimits.h"
#include "widgets/memo/MemoMarkers.h"
#include "widgets/memo/MemoPrint.h"

using namespace memo;
using namespace platform;

namespace {

constexpr const char* kDirVar = "KORVELO_MEMO_SETTINGS_DIR";

// One setting: how to set it on an editor and how to read it back as text.
struct Setting {
    const char* name;
    std::function<void(TExCustomMemo&, const std::string&)> set;
    std::function<std::string(TExCustomMemo&)> get;
};

Setting Int(const char* name, std::function<void(TExCustomMemo&, int)> set, std::function<int(TExCustomMemo&)> get)
{
    return {name, [set](TExCustomMemo& m, const std::string& v) { set(m, std::stoi(v)); },
            [get](TExCustomMemo& m) { return std::to_string(get(m)); }};
}

Setting Text(const char* name, std::function<std::string&(TExCustomMemo&)> field)
{
    return {name, [field](TExCustomMemo& m, const std::string& v) { field(m) = v; },
            [field](TExCustomMemo& m) { return field(m); }};
}

const std::vector<Setting>& Settings()
{
    static const std::vector<Setting> all = {
        Int("GutterWidth", [](TExCustomMemo& m, int v) { m.Gutter()->SetGutterWidth(v); },
            [](TExCustomMemo& m) { return m.Gutter()->GutterWidth(); }),
        Int("GutterDigitCount", [](TExCustomMemo& m, int v) { m.Gutter()->SetDigitCount(v); },
            [](TExCustomMemo& m) { return m.Gutter()->DigitCount(); }),
        Int("LineNumberStart", [](TExCustomMemo& m, int v) { m.Gutter()->SetLineNumberStart(v); },
            [](TExCustomMemo& m) { return m.Gutter()->LineNumberStart(); }),
        Int("RightMargin", [](TExCustomMemo& m, int v) { m.SetRightMargin(v); }, [](TExCustomMemo& m) { return m.RightMargin(); }),
        Int("TabSize", [](TExCustomMemo& m, int v) { m.SetTabSize(v); }, [](TExCustomMemo& m) { return m.TabSize(); }),
        Int("PrintMarginLeft", [](TExCustomMemo& m, int v) { m.PrintOptions()->MarginLeft = v; },
            [](TExCustomMemo& m) { return m.PrintOptions()->MarginLeft; }),
        Int("PrintMarginRight", [](TExCustomMemo& m, int v) { m.PrintOptions()->MarginRight = v; },
            [](TExCustomMemo& m) { return m.PrintOptions()->MarginRight; }),
        Int("PrintMarginTop", [](TExCustomMemo& m, int v) { m.PrintOptions()->MarginTop = v; },
            [](TExCustomMemo& m) { return m.PrintOptions()->MarginTop; }),
        Int("PrintMarginBottom", [](TExCustomMemo& m, int v) { m.PrintOptions()->MarginBottom = v; },
            [](TExCustomMemo& m) { return m.PrintOptions()->MarginBottom; }),
        Int("AutoCompletionDelay", [](TExCustomMemo& m, int v) { m.AutoCompletion()->SetDelay(v); },
            [](TExCustomMemo& m) { return m.AutoCompletion()->Delay(); }),
        Int("AutoHintParameterDelay", [](TExCustomMemo& m, int v) { m.SetAutoHintParameterDelay(v); },
            [](TExCustomMemo& m) { return m.AutoHintParameterDelay(); }),
        Int("AutoCompletionWidth", [](TExCustomMemo& m, int v) { m.AutoCompletion()->Width = v; },
            [](TExCustomMemo& m) { return m.AutoCompletion()->Width; }),
        Int("DefaultMarkerImageIndex", [](TExCustomMemo& m, int v) { m.MarkerList()->SetDefaultMarkerImageIndex(v); },
            [](TExCustomMemo& m) { return m.MarkerList()->DefaultMarkerImageIndex(); }),
        Int("FontSize", [](TExCustomMemo& m, int v) { m.Font()->SetSize(v); }, [](TExCustomMemo& m) { return m.Font()->Size(); }),
        Int("GutterFontSize", [](TExCustomMemo& m, int v) { m.Gutter()->Font().SetSize(v); },
            [](TExCustomMemo& m) { return m.Gutter()->Font().Size(); }),
        Int("UndoLimit", [](TExCustomMemo& m, int v) { m.SetUndoLimit(v); }, [](TExCustomMemo& m) { return m.UndoLimit(); }),
        {"GutterNumberSuffix", [](TExCustomMemo& m, const std::string& v) { m.Gutter()->SetNumberSuffix(v); },
         [](TExCustomMemo& m) { return m.Gutter()->NumberSuffix(); }},
        Text("PrintJobName", [](TExCustomMemo& m) -> std::string& { return m.PrintOptions()->JobName; }),
        Text("PrintPagePrefix", [](TExCustomMemo& m) -> std::string& { return m.PrintOptions()->PagePrefix; }),
        Text("PrintTitle", [](TExCustomMemo& m) -> std::string& { return m.PrintOptions()->Title; }),
    };
    return all;
}

// The values held, one line each ("name=value" with the value's bytes escaped).
std::string Describe(TExCustomMemo& m)
{
    std::string out;
    for (const Setting& s : Settings()) {
        out += s.name;
        out += '=';
        for (unsigned char c : s.get(m)) {
            if (c < 0x20 || c >= 0x7F || c == '\\') {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02X", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
        out += '\n';
    }
    return out;
}

struct Values {
    std::vector<std::string> v;  // one per setting, in order
};

// The cases that lost their values: numbers the setters take beyond the reader's old limits,
// and texts with blanks at their ends.
Values CutBefore()
{
    return {{"2500", "25", "1500000000", "20000", "100", "-10", "7", "12000", "9", "120000", "90000", "2400", "-5", "500",
             "300", "77", ": ", "  indented job", " of ", "\"quoted\""}};
}

std::string RandomText(std::mt19937& rng)
{
    static const char* const pieces[] = {" ", "  ", "\t", "\"", "=", ";", "[x]", "a", "Page", "of", "\xe9", "'", "\\", "#"};
    std::string s;
    for (std::size_t n = rng() % 6; n > 0; --n) s += pieces[rng() % std::size(pieces)];
    return s;
}

int Within(std::mt19937& rng, long long lo, long long hi)
{
    // The ends and their neighbours come often.
    switch (rng() % 6) {
    case 0: return int(lo);
    case 1: return int(hi);
    case 2: return int(std::min(hi, lo + 1));
    default: return int(lo + (long long)(std::uniform_int_distribution<unsigned long long>(0, (unsigned long long)(hi - lo))(rng)));
    }
}

Values Random(std::mt19937& rng)
{
    const long long lo = INT_MIN, hi = INT_MAX;
    Values r;
    auto add = [&](long long a, long long b) { r.v.push_back(std::to_string(Within(rng, a, b))); };
    add(kGutterWidthRange.min, kGutterWidthRange.max);
    add(kDigitCountRange.min, kDigitCountRange.max);
    add(0, hi);  // the line number start: negative ones are refused
    add(kRightMarginRange.min, kRightMarginRange.max);
    add(kTabSizeRange.min, kTabSizeRange.max);
    for (int i = 0; i < 4; ++i) add(lo, hi);  // print margins
    add(lo, hi);  // completion delay
    add(1, hi);   // hint delay: 0 and below are refused
    add(lo, hi);  // completion width
    add(lo, hi);  // default marker image
    add(1, kFontPointsRange.max);
    add(1, kFontPointsRange.max);
    add(0, 1000000);  // undo limit
    for (int i = 0; i < 4; ++i) r.v.push_back(RandomText(rng));
    return r;
}

// Sets the values on a fresh editor, saves them and gives what it holds.
std::string WriteCase(TComponent* owner, const Values& values, const std::string& file)
{
    auto* m = new TExMemo(owner);
    m->SetBounds(0, 0, 300, 100);
    for (std::size_t i = 0; i < Settings().size(); ++i) Settings()[i].set(*m, values.v[i]);
    m->SaveMemoSettingsToFile(file);
    const std::string held = Describe(*m);
    delete m;
    return held;
}

std::string ReadAll(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// Run as the child: reads each settings file of the folder into a fresh editor and writes
// what it then holds.
TEST(MemoSettingsChild, ReadsAndDescribes)
{
    const char* dir = std::getenv(kDirVar);
    if (!dir) GTEST_SKIP() << "run by MemoSettingsReadElsewhere's cases";
    EnsurePlatform();
    TComponent owner(nullptr);
    const int count = std::atoi(ReadAll(std::string(dir) + "/count").c_str());
    for (int i = 0; i < count; ++i) {
        auto* m = new TExMemo(&owner);
        m->SetBounds(0, 0, 300, 100);
        const std::string base = std::string(dir) + "/" + std::to_string(i);
        m->LoadMemoSettingsFromFile(base + ".ini");
        std::ofstream(base + ".read", std::ios::binary) << Describe(*m);
        delete m;
    }
}

TEST(MemoSettingsReadElsewhere, WhatIsHeldIsReadBackByAnotherProcess)
{
    EnsurePlatform();
    const char* env = std::getenv("KORVELO_MEMO_SETTINGS_VALUES");
    const int randomCount = env ? std::atoi(env) : 60;
    const testsupport::TempDir dir("memo-settings-elsewhere");
    TComponent owner(nullptr);
    std::vector<Values> cases = {CutBefore()};
    std::mt19937 rng(8107);
    for (int i = 0; i < randomCount; ++i) cases.push_back(Random(rng));
    std::vector<std::string> held;
    for (std::size_t i = 0; i < cases.size(); ++i)
        held.push_back(WriteCase(&owner, cases[i], dir.str() + "/" + std::to_string(i) + ".ini"));
    std::ofstream(dir.str() + "/count") << cases.size();
    // The first case holds what was set.
    EXPECT_NE(held[0].find("GutterWidth=2500\n"), std::string::npos) << held[0];
    EXPECT_NE(held[0].find("GutterNumberSuffix=: \n"), std::string::npos) << held[0];
    EXPECT_NE(held[0].find("PrintJobName=  indented job\n"), std::string::npos) << held[0];
    ASSERT_EQ(testsupport::RunTestInChild("MemoSettingsChild.ReadsAndDescribes", std::string(kDirVar) + "=" + dir.str()), 0);
    int differ = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string read = ReadAll(dir.str() + "/" + std::to_string(i) + ".read");
        if (read != held[i] && ++differ <= 5) ADD_FAILURE() << "case " << i << " held:\n" << held[i] << "read:\n" << read;
    }
    EXPECT_EQ(differ, 0) << "of " << cases.size();
    if (env) std::printf("%zu settings files read back by another process\n", cases.size());
}
