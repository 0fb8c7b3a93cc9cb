// A plot keeps a picture only of what shows of it; a picture saved is the whole plot, the
// same pixels however much of it shows, and the picture painted is that part of the whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "base/Exception.h"
#include "platform/TestRig.h"
#include "platform/forms/Forms.h"
#include "support/TestSupport.h"
#include "widgets/plot/PlotGraph.h"

using namespace plot;
using namespace platform;

namespace {

struct Look {
    const char* name;
    std::function<void(TPlotGraph&)> set;
};

void Points(TPlotGraph& g)
{
    g.Series().Add();
    TPoints& s = g.Series().GetSeries(g.Series().Count() - 1);
    s.SetColor(RGB(255, 0, 0));
    s.AddSimple(-6, -4);
    s.AddSimple(0, 5);
    s.AddSimple(7, -1);
}

const Look kLooks[] = {
    {"as made", [](TPlotGraph&) {}},
    {"gradient rows",
     [](TPlotGraph& g) {
         g.SetColorBg(RGB(250, 240, 200));
         g.SetColorBg2(RGB(20, 40, 160));
         g.SetBgStyle(bgsLineHoriz);
     }},
    {"gradient columns",
     [](TPlotGraph& g) {
         g.SetColorBg(RGB(10, 200, 30));
         g.SetColorBg2(RGB(240, 20, 160));
         g.SetBgStyle(bgsLineVert);
     }},
    {"series, borders, labels",
     [](TPlotGraph& g) {
         Points(g);
         g.SetBorderStyle(bstRaised);
         g.SetGraphBorder(bstSingle);
         g.SetGridStyle(gsXGrid);
         g.SetAxisXLabel("Y");
         g.SetAxisYLabel("Z");
     }},
    {"function over a gradient",
     [](TPlotGraph& g) {
         g.SetBgStyle(bgsLineHoriz);
         g.Series().Add();
         TPoints& s = g.Series().GetSeries(0);
         s.SetColor(RGB(0, 0, 255));
         s.SetFunc("X*X/4-3");
         g.SetQuadrant(egqFirst);
     }},
};

// A form of 300 x 200 that shows a plot from (-120, -90) on: only part of a large plot shows.
struct PartShown {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    PartShown() { form->SetBounds(0, 0, 300, 200); }
    void Show()
    {
        form->Show();
        Application->ProcessMessages();
        form->Repaint();
        Application->ProcessMessages();
    }
    ~PartShown() { form->Hide(); }
};

// Alone, or placed in `in` before it is set up (its setters paint at once).
std::unique_ptr<TPlotGraph> Made(const Look& look, int w, int h, PartShown* in = nullptr)
{
    auto g = std::make_unique<TPlotGraph>(nullptr);
    if (in) {
        g->SetParent(in->form.get());
        g->SetBounds(-120, -90, w, h);
    } else {
        g->SetBounds(0, 0, w, h);
    }
    g->SetVisRect(TRect2D{-10, -8, 10, 8});
    look.set(*g);
    if (in) in->Show();
    return g;
}

std::unique_ptr<TBitmap> Saved(TPlotGraph& g, const std::string& path)
{
    g.SaveAsBmp(path);
    auto b = std::make_unique<TBitmap>();
    b->LoadFromFile(path);
    return b;
}

int Differ(TBitmap& a, TBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) n += a.Canvas()->Pixel(x, y) != b.Canvas()->Pixel(x, y);
    return n;
}

TEST(PlotShown, ASavedPictureIsTheWholePlotHoweverMuchShows)
{
    EnsurePlatform();
    testsupport::TempDir dir("plotshown");
    const struct {
        int w, h;
    } sizes[] = {{640, 480}, {333, 251}};
    for (const Look& look : kLooks)
        for (const auto& s : sizes) {
            SCOPED_TRACE(std::string(look.name) + " " + std::to_string(s.w) + " x " + std::to_string(s.h));
            auto alone = Made(look, s.w, s.h);
            auto whole = Saved(*alone, dir.file("alone.bmp"));
            ASSERT_EQ(whole->Width(), s.w);
            ASSERT_EQ(whole->Height(), s.h);
            PartShown in;
            auto shown = Made(look, s.w, s.h, &in);
            ASSERT_NE(shown->Bitmap(), nullptr);
            const TRect part = shown->BitmapPart();
            EXPECT_EQ(part, (TRect{120, 90, std::min(s.w, 420), std::min(s.h, 290)}));
            EXPECT_EQ((long long)shown->Bitmap()->Width() * shown->Bitmap()->Height(),
                      (long long)part.Width() * part.Height());
            // The picture painted is that part of the whole.
            int differ = 0;
            for (int y = part.Top; y < part.Bottom; ++y)
                for (int x = part.Left; x < part.Right; ++x)
                    differ += shown->Bitmap()->Canvas()->Pixel(x, y) != whole->Canvas()->Pixel(x, y);
            EXPECT_EQ(differ, 0);
            auto saved = Saved(*shown, dir.file("shown.bmp"));
            EXPECT_EQ(Differ(*saved, *whole), 0);
            // Saving draws the whole apart: the picture painted stays the part.
            EXPECT_EQ(shown->BitmapPart(), part);
        }
}

// The largest size its setters take: the picture painted holds what shows; a whole picture
// that cannot be made is refused with a clear error, and no file is written.
TEST(PlotShown, TheLargestSizePaintsWhatShowsAndASaveThatCannotBeMadeIsRefused)
{
    EnsurePlatform();
    testsupport::TempDir dir("plotshown");
    const long long before = PicturePixelsMade();
    PartShown in;
    auto g = Made(kLooks[1], 1000000, 1000000, &in);
    ASSERT_NE(g->Bitmap(), nullptr);
    EXPECT_LE((long long)g->Bitmap()->Width() * g->Bitmap()->Height(), 300LL * 200);
    EXPECT_LE(PicturePixelsMade() - before, 10LL * 300 * 200);
    const std::string path = dir.file("large.bmp");
    try {
        g->SaveAsBmp(path);
        ADD_FAILURE() << "saved";
    } catch (const base::EOutOfMemory& e) {
        EXPECT_NE(std::string(e.what()).find("cannot be made"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    // The plot paints on.
    g->Invalidate();
    EXPECT_NO_THROW(g->Repaint());
}

}  // namespace
