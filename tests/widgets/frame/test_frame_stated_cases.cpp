// Stated cases: panel positions read from damaged settings, and the hard bump shade of tall
// captions.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "CaptionShot.h"
#include "FrameFixture.h"
#include "base/IniFile.h"
#include "platform/TestRig.h"
#include "support/TestSupport.h"
#include "widgets/frame/ExPanel.h"

using namespace platform;
using namespace frame;

namespace {

// PanelStated adds nothing to FrameFixture; it only gives the damaged-settings test a suite name
// of its own.
struct PanelStated : FrameFixture {};

}  // namespace

TEST_F(PanelStated, DamagedPositionValuesLoadAsTheDefaults)
{
    // The first four are whole numbers past a 32-bit int: two far out and two a single step beyond
    // its ends, 2147483647 and -2147483648. The last two fail as text, one with no digits and one
    // with a letter after them.
    const char* damaged[] = {"9999999999999", "-9999999999999", "2147483648", "-2147483649", "abc", "12x"};
    for (const char* key : {"Top", "Left", "Height", "Width", "FullHeight"})
        for (const char* value : damaged) {
            SCOPED_TRACE(std::string(key) + "=" + value);
            testsupport::TempDir dir("panel");
            const std::string file = dir.file("panels.ini");
            {
                // The inner block ends the stream's life, so the lines are on disk before
                // LoadPosition reads the file.
                std::ofstream f(file);
                f << "[Hydro]\n";
                for (const char* k : {"Top=40", "Left=30", "Height=90", "FullHeight=90", "Width=180", "Collaps=0"}) {
                    const std::string line = k;
                    const std::string name = line.substr(0, line.find('='));
                    // The whole name before the equals sign is compared, so damaging "Height"
                    // leaves the "FullHeight" line as it is.
                    f << (name == key ? name + "=" + value : line) << "\n";
                }
            }
            // Each starting value differs from the file's, so the checks can tell a kept value
            // from a loaded one.
            auto* p = Add<TExPanel>(5, 6, 100, 50);
            p->Loaded();
            p->Position().Location = clInifile;
            p->Position().Key = file;
            p->Position().Section = "Hydro";
            p->LoadPosition();
            const std::string k = key;
            EXPECT_EQ(p->Top(), k == "Top" ? 6 : 40);
            EXPECT_EQ(p->Left(), k == "Left" ? 5 : 30);
            EXPECT_EQ(p->Width(), k == "Width" ? 100 : 180);
            EXPECT_EQ(p->Height(), k == "Height" ? 50 : 90);
            // FullHeight is held to a range only. A value cut to 32 bits falls outside it:
            // 9999999999999 would become 1316134911, and its negative -1316134911.
            EXPECT_GE(p->FullHeight(), 0);
            EXPECT_LT(p->FullHeight(), 100000);
            delete p;
        }
}

namespace {

// The top 200 x 30 pixels of a 200-wide panel whose hard bump caption is `height` high.
std::unique_ptr<TBitmap> HardBumpTop(int height)
{
    return CaptionShot({200, 30, 200, height + 20}, stHardBump, {height});
}

}  // namespace

TEST(PanelStatedShade, HardBumpOfATallCaptionStartsAsAShorterOnes)
{
    EnsurePlatform();
    const auto base = HardBumpTop(10000);
    for (int h : {23000, 23200, 40000, 70000, 200000}) {
        const auto tall = HardBumpTop(h);
        int differ = 0;
        // Differing pixels are counted over all 6000, so a failure shows how far the shade is off.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 200; ++x) differ += base->Canvas()->Pixel(x, y) != tall->Canvas()->Pixel(x, y);
        EXPECT_EQ(differ, 0) << "caption " << h << " high";
    }
}
