// Panel positions with damaged values read by each loader: a panel's own (LoadPosition) and a
// group's for each of its panels (LoadPanelPositions). A place or size that is no number, past
// its type or past what the setters take (places within -1,000,000 .. 1,000,000, sizes within
// 0 .. 1,000,000) reads as its default, the value the panel has; "Collaps" is 0 or 1. Each row
// gives the section's lines and the panel afterwards, K where it keeps what it had.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>

#include "FrameFixture.h"
#include "support/TestSupport.h"
#include "widgets/frame/ExPanel.h"

using namespace platform;
using namespace frame;

namespace {

constexpr int K = INT_MIN;

struct PositionRow {
    const char* name;
    const char* lines;
    int left, top, width, height, fullHeight;
    bool collapsed;
};

// The panel is at 5, 6, 70 x 80 before it loads; a collapsed one is as high as its caption (20).
const PositionRow kRows[] = {
    {"AllAsWritten", "Top=30\nLeft=40\nWidth=90\nHeight=50\nFullHeight=50\nCollaps=0\n", 40, 30, 90, 50, 50, false},
    {"Collapsed", "Top=30\nLeft=40\nWidth=90\nHeight=20\nFullHeight=50\nCollaps=1\n", 40, 30, 90, 20, 50, true},
    {"ThePlacesEnds", "Top=-1000000\nLeft=1000000\n", 1000000, -1000000, K, K, K, false},
    {"TheSizesEnds", "Width=0\nHeight=1000000\n", K, K, 0, 1000000, 1000000, false},
    // The reproduction: a value past 32 bits.
    {"TopHuge", "Top=9999999999999\n", K, K, K, K, K, false},
    {"TopPastTheInteger", "Top=2147483648\n", K, K, K, K, K, false},
    {"TopBelowTheInteger", "Top=-2147483649\n", K, K, K, K, K, false},
    {"TopPastTheSetters", "Top=1000001\n", K, K, K, K, K, false},
    {"TopNoNumber", "Top=abc\n", K, K, K, K, K, false},
    {"LeftHuge", "Left=-9999999999999\n", K, K, K, K, K, false},
    {"LeftLargestInteger", "Left=2147483647\n", K, K, K, K, K, false},
    {"LeftFraction", "Left=1.5\n", K, K, K, K, K, false},
    {"WidthNegative", "Width=-1\n", K, K, K, K, K, false},
    {"WidthSmallestInteger", "Width=-2147483648\n", K, K, K, K, K, false},
    {"WidthPastTheSetters", "Width=1000001\n", K, K, K, K, K, false},
    {"WidthHex", "Width=0x7FFFFFFFFFFFFFFF\n", K, K, K, K, K, false},
    {"HeightHuge", "Height=9999999999999\n", K, K, K, K, K, false},
    {"HeightNegative", "Height=-5\n", K, K, K, K, K, false},
    {"HeightEmpty", "Height=\n", K, K, K, K, K, false},
    {"FullHeightHuge", "FullHeight=4294967297\n", K, K, K, K, K, false},
    {"FullHeightNegative", "FullHeight=-1000000\n", K, K, K, K, K, false},
    {"CollapsTwo", "Collaps=2\n", K, K, K, K, K, false},
    {"CollapsHuge", "Collaps=4294967297\n", K, K, K, K, K, false},
    {"CollapsNoNumber", "Collaps=yes\n", K, K, K, K, K, false},
    {"EverythingDamaged", "Top=x\nLeft=9e99\nWidth=-7\nHeight=2147483648\nFullHeight=-1\nCollaps=-1\n", K, K, K, K,
     K, false},
};

struct Expected {
    TRect bounds;
    int fullHeight;
    bool collapsed;
};

Expected ExpectedOf(const PositionRow& r, TCustomExPanel& before)
{
    const int left = r.left == K ? before.Left() : r.left;
    const int top = r.top == K ? before.Top() : r.top;
    const int width = r.width == K ? before.Width() : r.width;
    const int height = r.height == K ? before.Height() : r.height;
    const int full = r.fullHeight == K ? height : r.fullHeight;
    return {Rect(left, top, left + width, top + height), full, r.collapsed};
}

class PanelPositionCases : public FrameFixture, public ::testing::WithParamInterface<PositionRow> {};

TEST_P(PanelPositionCases, LoadPositionReadsDamagedValuesAsTheDefaults)
{
    const PositionRow& r = GetParam();
    testsupport::TempDir dir;
    std::ofstream(dir.file("panels.ini"), std::ios::binary) << "[Hydro]\n" << r.lines;
    auto* p = Add<TExPanel>(5, 6, 70, 80);
    p->Caption().SetHeight(20);
    const Expected want = ExpectedOf(r, *p);
    p->Position().Location = clInifile;
    p->Position().Key = dir.file("panels.ini");
    p->Position().Section = "Hydro";
    p->LoadPosition();
    EXPECT_EQ(p->BoundsRect(), want.bounds);
    EXPECT_EQ(p->FullHeight(), want.fullHeight);
    EXPECT_EQ(p->Collaps(), want.collapsed);
}

// A group reads each panel's section by the panel's name: a damaged value there reads as the
// panel reads a section that does not hold it.
TEST_P(PanelPositionCases, LoadPanelPositionsReadsDamagedValuesAsTheDefaults)
{
    const PositionRow& r = GetParam();
    testsupport::TempDir dir;
    auto load = [&](const std::string& lines) {
        std::ofstream(dir.file("group.ini"), std::ios::binary) << "[First]\n" << lines << "[Second]\nTop=3\n";
        auto* g = Add<TExPanelGroup>(0, 0, 300, 280);
        TCustomExPanel* a = g->AddPanel();
        a->SetName("First");
        g->AddPanel()->SetName("Second");
        g->Position().Location = clInifile;
        g->Position().Key = dir.file("group.ini");
        g->LoadPanelPositions();
        Expected out{a->BoundsRect(), a->FullHeight(), a->Collaps()};
        g->Free();
        return out;
    };
    const Expected got = load(r.lines);
    // The same lines less those the row damages.
    std::string kept;
    if (std::string(r.name) == "AllAsWritten" || std::string(r.name) == "Collapsed" ||
        std::string(r.name) == "ThePlacesEnds" || std::string(r.name) == "TheSizesEnds")
        kept = r.lines;
    const Expected want = load(kept);
    EXPECT_EQ(got.bounds, want.bounds);
    EXPECT_EQ(got.fullHeight, want.fullHeight);
    EXPECT_EQ(got.collapsed, want.collapsed);
}

INSTANTIATE_TEST_SUITE_P(Rows, PanelPositionCases, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<PositionRow>& i) { return std::string(i.param.name); });

}  // namespace
