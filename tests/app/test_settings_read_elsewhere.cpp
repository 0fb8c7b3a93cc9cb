// The program's settings written by one run of the program and read by another process: the
// number fields (values typed with more decimals than their fields show are taken as shown),
// the recent lists (paths with blanks at their ends, quotes and "=") and the clipboard choice.
// A fixed sample runs in the suite; KORVELO_PROGRAM_SETTINGS_VALUES=n writes n settings files.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "AppFixture.h"
#include "base/StrUtils.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "widgets/edit/ExEdit.h"

namespace {

constexpr const char* kDirVar = "KORVELO_PROGRAM_SETTINGS_DIR";

std::string Describe(app::TPrefForm& p)
{
    std::string out = "zoom " + p.ZoomInFactorEdit->GetText() + " " + p.ZoomOutFactorEdit->GetText() + "\nsnap " +
                      p.XSnapEdit->GetText() + " " + p.ZSnapEdit->GetText() + "\nclipboard " +
                      std::to_string(p.GraphClipOptions->ItemIndex()) + "\n";
    for (int k = 0; k < app::kRecentCount; ++k)
        out += "[" + p.RecentFiles.Item(k) + "] [" + p.RecentDirs.Item(k) + "]\n";
    return out;
}

std::string RandomPath(std::mt19937& rng)
{
    static const char* const pieces[] = {"/tmp", "/a b", " ", "  ", "\"", "=", ";", "[x]", "/h\xe9", "'", ".hll", "#"};
    std::string s;
    for (std::size_t n = 1 + rng() % 5; n > 0; --n) s += pieces[rng() % std::size(pieces)];
    return s;
}

std::string Digits(std::mt19937& rng, double lo, double hi)
{
    // Up to five decimals: the field shows two or three.
    const double v = lo + (hi - lo) * std::uniform_real_distribution<double>(0, 1)(rng);
    return base::FormatFloat("0.00000", v);
}

std::string ReadAll(const std::string& f)
{
    std::ifstream in(f, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// Run as the child: each settings file of the folder read by the program started afresh.
TEST_F(AppTest, ProgramSettingsChildReadsAndDescribes)
{
    const char* dir = std::getenv(kDirVar);
    if (!dir) GTEST_SKIP() << "run by AppTest.ProgramSettingsAreReadBackByAnotherProcess";
    const int count = std::atoi(ReadAll(std::string(dir) + "/count").c_str());
    for (int i = 0; i < count; ++i) {
        Stop();
        std::filesystem::copy_file(std::string(dir) + "/" + std::to_string(i) + ".ini", SettingsFile(),
                                   std::filesystem::copy_options::overwrite_existing);
        Start();
        std::ofstream(std::string(dir) + "/" + std::to_string(i) + ".read", std::ios::binary) << Describe(*app::PrefForm);
    }
}

TEST_F(AppTest, ProgramSettingsAreReadBackByAnotherProcess)
{
    const char* env = std::getenv("KORVELO_PROGRAM_SETTINGS_VALUES");
    const int count = env ? std::atoi(env) : 8;
    const testsupport::TempDir out("program-settings");
    std::mt19937 rng(10102);
    std::vector<std::string> held;
    app::TPrefForm* p = app::PrefForm;
    for (int i = 0; i < count; ++i) {
        main->Preferences1->Click();
        p->ZoomInFactorEdit->SetText(Digits(rng, 0.005, 100.004));
        p->ZoomOutFactorEdit->SetText(Digits(rng, 0.005, 100.004));
        p->XSnapEdit->SetText(Digits(rng, 0.0005, 1000.0004));
        p->ZSnapEdit->SetText(i == 0 ? "0.0015" : Digits(rng, 0.0005, 1000.0004));
        p->GraphClipOptions->SetItemIndex(int(rng() % 3));
        for (int k = 0; k < app::kRecentCount; ++k) {
            p->RecentFiles.Set(k, i == 0 && k == 0 ? " /tmp/a.hll " : RandomPath(rng));
            p->RecentDirs.Set(k, RandomPath(rng) + "/");
        }
        p->OKButton->Click();
        ASSERT_TRUE(boxes.empty()) << boxes.front();
        held.push_back(Describe(*p));
        std::filesystem::copy_file(SettingsFile(), out.str() + "/" + std::to_string(i) + ".ini",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::ofstream(out.str() + "/count") << count;
    ASSERT_EQ(testsupport::RunTestInChild("AppTest.ProgramSettingsChildReadsAndDescribes", std::string(kDirVar) + "=" + out.str()), 0);
    int differ = 0;
    for (int i = 0; i < count; ++i) {
        const std::string read = ReadAll(out.str() + "/" + std::to_string(i) + ".read");
        if (read != held[std::size_t(i)] && ++differ <= 3) ADD_FAILURE() << "held\n" << held[std::size_t(i)] << "read\n" << read;
    }
    EXPECT_EQ(differ, 0);
    if (env) std::printf("%d program settings files read back by another process\n", count);
}
