// Picture export of the plot control: metafiles read by outside readers, the clipboard.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/Metafile.h"
#include "platform/TestRig.h"
#include "support/TestSupport.h"
#include "widgets/plot/PlotGraph.h"

using namespace plot;
using platform::RGB;

namespace {

// Builds the value from the highest byte down, so the bytes are read as little-endian: D7 CD C6 9A
// gives 0x9AC6CDD7. The cast to an unsigned byte keeps a negative char from spreading its sign
// over the upper bits. There is no bounds check, so at + 3 must lie inside the string.
std::uint32_t U32(const std::string& s, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | std::uint8_t(s[at + std::size_t(i)]);
    return v;
}

// A view like the body plan: axes with labels, grid, numbers and a red series.
std::unique_ptr<TPlotGraph> View()
{
    platform::EnsurePlatform();
    auto g = std::make_unique<TPlotGraph>(nullptr);
    g->SetBounds(0, 0, 320, 240);
    g->SetColorBg(platform::clWhite);
    g->SetColorGrid(platform::clSilver);
    g->SetColorXAxis(RGB(0, 0, 255));
    g->SetColorYAxis(RGB(0, 128, 0));
    g->SetAxisXLabel("Y");
    g->SetAxisYLabel("Z");
    // Every series point lies inside this rectangle (x from -6 to 7, y from -4 to 5), so no part
    // of the line falls outside the view.
    g->SetVisRect(Rect2D(-10, -8, 10, 8));
    g->Series().Add();
    TPoints& s = g->Series().GetSeries(0);
    // Red sits in the low byte, so this is the same colour as RGB(255, 0, 0), which the tests look
    // for as #ff0000, red or a red pixel.
    s.SetColor(0x000000FF);
    s.AddSimple(-6, -4);
    s.AddSimple(0, 5);
    s.AddSimple(7, -1);
    return g;
}

// The metafile takes the control's size before recording, 320 by 240 here. The canvas is local, so
// it is destroyed on return, before a caller saves or plays the metafile.
void Record(TPlotGraph& g, platform::TMetafile& mf)
{
    mf.SetWidth(g.Width());
    mf.SetHeight(g.Height());
    platform::TMetafileCanvas canvas(mf);
    g.Render(&canvas);
}

// Tests search the lowered text, so what they look for must be lower case too: the label "Y" is
// found as "y". The cast is needed because tolower is undefined for negative char values other
// than EOF.
std::string Lower(std::string s)
{
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

TEST(PlotGraphMetafile, EmfIsReadByAnOutsideReaderWithAxesAndSeries)
{
    auto g = View();
    platform::TMetafile mf;
    Record(*g, mf);
    REQUIRE_TOOL("emf2svg-conv", "emf2svg");
    testsupport::TempDir dir("plotctl");
    const std::string emf = dir.file("view.emf"), svg = dir.file("view.svg");
    mf.SaveToFile(emf);
    ASSERT_EQ(std::system(("emf2svg-conv -i '" + emf + "' -o '" + svg + "' >/dev/null 2>&1").c_str()), 0);
    const std::string out = Lower(testsupport::FileBytes(svg));
    EXPECT_NE(out.find("<svg"), std::string::npos);
    EXPECT_NE(out.find("stroke=\"#ff0000\""), std::string::npos) << "series";
    EXPECT_NE(out.find("stroke=\"#0000ff\""), std::string::npos) << "x-axis line";
    EXPECT_NE(out.find("stroke=\"#008000\""), std::string::npos) << "y-axis line";
    EXPECT_NE(out.find("stroke=\"#c0c0c0\""), std::string::npos) << "grid";
    // The label is matched together with the end of its CDATA section, so a stray y elsewhere in
    // the file cannot satisfy the check.
    EXPECT_NE(out.find("[y]]"), std::string::npos) << "axis label";
    EXPECT_NE(out.find("0.000"), std::string::npos) << "numbers";
    // No background: nothing filled but text.
    EXPECT_FALSE(std::regex_search(out, std::regex("<(path|rect|polygon)[^>]*fill=\"#"))) << "no background";
}

TEST(PlotGraphMetafile, PlaceableWmfIsReadByAnOutsideReader)
{
    auto g = View();
    platform::TMetafile mf;
    Record(*g, mf);
    // The switch comes after recording and before saving, so the same recorded drawing is written
    // in the other format.
    mf.SetEnhanced(false);
    REQUIRE_TOOL("wmf2svg", "libwmf-bin");
    testsupport::TempDir dir("plotctl");
    const std::string wmf = dir.file("view.wmf"), svg = dir.file("view.svg");
    mf.SaveToFile(wmf);
    EXPECT_EQ(U32(testsupport::FileBytes(wmf), 0), 0x9AC6CDD7u);
    ASSERT_EQ(std::system(("wmf2svg -o '" + svg + "' '" + wmf + "' >/dev/null 2>&1").c_str()), 0);
    const std::string out = Lower(testsupport::FileBytes(svg));
    EXPECT_NE(out.find("<svg width=\"320\" height=\"240\""), std::string::npos);
    EXPECT_NE(out.find("<polyline"), std::string::npos) << "series";
    EXPECT_NE(out.find("stroke:red"), std::string::npos) << "series colour";
    EXPECT_NE(out.find("stroke:blue"), std::string::npos) << "x-axis line";
    EXPECT_NE(out.find(">y</text>"), std::string::npos) << "axis label";
}

TEST(PlotGraphMetafile, MetafileHoldsNoBackgroundAndPlaysBackLikeTheScreen)
{
    auto g = View();
    // A background other than white lets the last two checks tell a painted background from the
    // white the playback bitmap is filled with.
    g->SetColorBg(RGB(200, 220, 240));
    platform::TMetafile mf;
    Record(*g, mf);
    g->Paint();
    platform::TBitmap played(g->Width(), g->Height());
    played.Canvas()->Brush().SetColor(platform::clWhite);
    played.Canvas()->FillRect(platform::Rect(0, 0, g->Width(), g->Height()));
    // The target rectangle has the recorded size, so playback is not scaled and pixels can be
    // compared one to one.
    mf.Draw(*played.Canvas(), platform::Rect(0, 0, g->Width(), g->Height()));
    // The series and the axes show in both, at the same pixels; the background only on screen.
    int red = 0, same = 0;
    for (int y = 0; y < g->Height(); ++y)
        for (int x = 0; x < g->Width(); ++x)
            if (g->Bitmap()->Canvas()->Pixel(x, y) == RGB(255, 0, 0)) {
                ++red;
                if (played.Canvas()->Pixel(x, y) == RGB(255, 0, 0)) ++same;
            }
    // Without this, a picture with no red at all would pass the next check as 0 equal to 0.
    EXPECT_GT(red, 50);
    EXPECT_EQ(same, red);
    // At x = -3 the series runs at y = 0.5, just off the axis, so the pixel shows the axis colour
    // and not the series.
    EXPECT_EQ(played.Canvas()->Pixel(g->WorldToPixelX(-3), g->WorldToPixelY(0)), RGB(0, 0, 255));
    EXPECT_EQ(g->Bitmap()->Canvas()->Pixel(g->WorldToPixelX(-3), g->WorldToPixelY(0)), RGB(0, 0, 255));
    EXPECT_EQ(played.Canvas()->Pixel(g->WorldToPixelX(-7), g->WorldToPixelY(6.5L)), platform::clWhite);
    EXPECT_EQ(g->Bitmap()->Canvas()->Pixel(g->WorldToPixelX(-7), g->WorldToPixelY(6.5L)), RGB(200, 220, 240));
}

TEST(PlotGraphMetafile, CopyToClipboardOffersTheEmfAndABitmap)
{
    auto g = View();
    g->CopyToClipboard();
    const std::string emf = platform::ClipboardData(platform::kEnhMetafileMime);
    // Stops the test on short data, since the reads below go up to offset 51 and back 20 bytes
    // from the end.
    ASSERT_GT(emf.size(), 108u);
    EXPECT_EQ(U32(emf, 0), 1u);             // EMR_HEADER
    EXPECT_EQ(U32(emf, 40), 0x464D4520u);   // " EMF"
    EXPECT_EQ(U32(emf, 48), emf.size());    // total bytes
    // The closing record is 20 bytes long, so its type field starts 20 bytes before the end.
    EXPECT_EQ(U32(emf, emf.size() - 20), 14u);  // EMR_EOF closes it
    platform::TBitmap bmp;
    ASSERT_TRUE(platform::ClipboardBitmap(bmp));
    EXPECT_EQ(bmp.Width(), 320);
    EXPECT_EQ(bmp.Height(), 240);
    EXPECT_EQ(bmp.Canvas()->Pixel(g->WorldToPixelX(-3), g->WorldToPixelY(0)), RGB(0, 0, 255));
}
