// Chart export: bitmaps, metafiles, the clipboard and the print rectangle.
#include <cmath>
#include <fstream>
#include <sstream>

#include "base/Exception.h"
#include "base/FileUtils.h"
#include "platform/graphics/Metafile.h"
#include "platform/system/Clipboard.h"
#include "widgets/chart/ChartCanvas3D.h"
#include "widgets/chart/ChartPen.h"
#include "widgets/chart/ChartPanel.h"
#include "widgets/chart/ChartProcs.h"

namespace chart {

using namespace platform;

// Renders the chart panel off screen and hands the picture to a file, the clipboard or another
// graphic object. Bitmaps and metafiles alike are drawn by NonBufferDraw, which turns buffered
// display off for one drawing and puts the old setting back in a destructor, so a throw from Draw
// cannot leave it changed. Two methods work out the print rectangle from margins held as
// percentages of the page. ChartAntiAlias builds on the bitmap path and shrinks a double-size
// picture.
void TCustomChartPanel::NonBufferDraw(TCanvas* canvas, const TRect& r)
{
    const bool buffered = BufferedDisplay();
    SetBufferedDisplay(false);
    struct Restore {
        TCustomChartPanel& p;
        bool b;
        ~Restore() { p.SetBufferedDisplay(b); }
    } restore{*this, buffered};
    Draw(canvas, r);
}

void TCustomChartPanel::DrawToMetaCanvas(TCanvas* canvas, const TRect& r)
{
    // The flag is up only while NonBufferDraw records; the destructor lowers it even when drawing
    // throws.
    ChartCanvas()->Metafiling = true;
    struct Restore {
        TCustomChartPanel& p;
        ~Restore() { p.ChartCanvas()->Metafiling = false; }
    } restore{*this};
    NonBufferDraw(canvas, r);
}

std::unique_ptr<TBitmap> TCustomChartPanel::ChartCreateBitmap() { return ChartCreateBitmap(Color(), GetRectangle()); }

std::unique_ptr<TBitmap> TCustomChartPanel::ChartCreateBitmap(TColor backColor, const TRect& r)
{
    // An empty rectangle still gives a 1 by 1 bitmap.
    auto bmp = std::make_unique<TBitmap>(std::max(1, r.Width()), std::max(1, r.Height()));
    TCanvas& c = *bmp->Canvas();
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(backColor == clWhite ? clWhite : backColor);
    c.FillRect({0, 0, bmp->Width(), bmp->Height()});
    NonBufferDraw(&c, r);
    return bmp;
}

void TCustomChartPanel::SaveToBitmapFile(const std::string& fileName) { SaveToBitmapFile(fileName, GetRectangle()); }

namespace {
// Writes the bytes whole or not at all; a failure is an EInOutError with the file's name.
void WriteWhole(const std::string& fileName, const std::string& bytes)
{
    if (const auto written = base::WriteFileAtomic(fileName, bytes); !written)
        throw base::EInOutError("Cannot create file \"" + fileName + "\". " + written.Reason());
}
}  // namespace

void TCustomChartPanel::SaveToBitmapFile(const std::string& fileName, const TRect& r)
{
    // The picture is drawn and encoded in memory before WriteWhole runs, so a failure up to then
    // leaves an existing file untouched.
    auto bmp = ChartCreateBitmap(clWhite, r);
    std::ostringstream s;
    bmp->SaveToStream(s);
    WriteWhole(fileName, s.str());
}

void TCustomChartPanel::CopyToClipboardBitmap() { CopyToClipboardBitmap(GetRectangle()); }

void TCustomChartPanel::CopyToClipboardBitmap(const TRect& r)
{
    auto bmp = ChartCreateBitmap(clWhite, r);
    Clipboard()->Assign(*bmp);
}

void TCustomChartPanel::AssignTo(platform::TPersistent& dest) const
{
    // Creating the bitmap is not const, because drawing switches the buffered display setting for
    // a moment.
    auto* self = const_cast<TCustomChartPanel*>(this);
    if (auto* picture = dynamic_cast<TPicture*>(&dest)) {
        auto bmp = self->ChartCreateBitmap();
        picture->SetGraphic(bmp.get());  // a bitmap is copied
        return;
    }
    if (auto* graphic = dynamic_cast<TGraphic*>(&dest)) {
        auto bmp = self->ChartCreateBitmap();
        graphic->Assign(*bmp);
        return;
    }
    TCustomPanelNoCaption::AssignTo(dest);
}

std::unique_ptr<TMetafile> TCustomChartPanel::ChartCreateMetafile(bool enhanced, const TRect& r)
{
    auto mf = std::make_unique<TMetafile>(std::max(1, r.Width()), std::max(1, r.Height()));
    mf->SetEnhanced(enhanced);
    {
        // The inner scope destroys the canvas before the metafile is handed on, because a metafile
        // canvas delivers its recording when it is closed.
        TMetafileCanvas canvas(*mf);
        DrawToMetaCanvas(&canvas, r);
    }
    return mf;
}

void TCustomChartPanel::SaveToMetafile(const std::string& fileName) { SaveToMetafileRect(false, fileName, GetRectangle()); }
void TCustomChartPanel::SaveToMetafileEnh(const std::string& fileName) { SaveToMetafileRect(true, fileName, GetRectangle()); }

void TCustomChartPanel::SaveToMetafileRect(bool enhanced, const std::string& fileName, const TRect& r)
{
    auto mf = ChartCreateMetafile(enhanced, r);
    WriteWhole(fileName, enhanced ? mf->EmfData() : mf->WmfData());
}

void TCustomChartPanel::CopyToClipboardMetafile(bool enhanced) { CopyToClipboardMetafile(enhanced, GetRectangle()); }

void TCustomChartPanel::CopyToClipboardMetafile(bool enhanced, const TRect& r)
{
    auto mf = ChartCreateMetafile(enhanced, r);
    CopyMetafileToClipboard(*mf);
}

// Fixes 15 percent margins along the chart's longer side, leaving 70 percent of the page, and
// derives the other pair so that the print keeps the chart's shape. With a 2000 by 1400 page, a
// 400 by 200 chart and c = 1, the print is 1400 wide and 1400 * 0.5 = 700 high; the 700 left over
// is 50 percent of the page, so v is 25. The order in PrintMargins is left, top, right, bottom.
void TCustomChartPanel::CalcProportionalMargins(int pw, int ph, double c)
{
    const TRect r = GetRectangle();
    const int w = r.Width(), h = r.Height();
    auto m = [c](double a, double b, double x) {
        return ChartRound((b - (a - a * 30 * 0.01) * x * c) * 100 / b) / 2;
    };
    if (w > h) {
        const int v = m(pw, ph, double(h) / w);
        PrintMargins[0] = 15;
        PrintMargins[1] = v;
        PrintMargins[2] = 15;
        PrintMargins[3] = v;
    } else {
        // The guard covers a chart of zero size, which lands in this branch because w equals h.
        const int v = m(ph, pw, double(w) / std::max(1, h));
        PrintMargins[0] = v;
        PrintMargins[1] = 15;
        PrintMargins[2] = v;
        PrintMargins[3] = 15;
    }
}

TRect TCustomChartPanel::ChartPrintRect(int pw, int ph)
{
    // This overwrites PrintMargins, so margins set by hand last only while PrintProportional is
    // off.
    if (PrintProportional) CalcProportionalMargins(pw, ph);
    auto part = [](int margin, int size) { return ChartRound(double(margin) * size / 100); };
    return {part(PrintMargins[0], pw), part(PrintMargins[1], ph), pw - part(PrintMargins[2], pw),
            ph - part(PrintMargins[3], ph)};
}

// Smooths by drawing at twice the width and height and averaging each 2 by 2 block into one pixel.
// The font zoom is doubled to match, so text keeps its proportion to the chart.
std::unique_ptr<TBitmap> ChartAntiAlias(TCustomChartPanel& panel)
{
    const bool repaint = panel.RepaintEnabled();
    panel.SetRepaintEnabled(false);
    const int w = panel.Width(), h = panel.Height();
    const int zoom = panel.View3DOptions().FontZoom();
    panel.View3DOptions().SetFontZoom(zoom * 2);
    std::unique_ptr<TBitmap> big;
    {
        struct Restore {
            TCustomChartPanel& p;
            int zoom;
            bool repaint;
            // The zoom goes back while repainting is still off; only then does the repaint setting
            // return.
            ~Restore()
            {
                p.View3DOptions().SetFontZoom(zoom);
                p.SetRepaintEnabled(repaint);
            }
        } restore{panel, zoom, repaint};
        big = panel.ChartCreateBitmap(panel.Color(), {0, 0, 2 * w, 2 * h});
    }
    auto out = std::make_unique<TBitmap>(std::max(1, w), std::max(1, h));
    out->SetPixelFormat(pf24bit);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* r0 = big->ScanLine(2 * y);
        const std::uint32_t* r1 = big->ScanLine(2 * y + 1);
        std::uint32_t* o = out->ScanLine(y);
        for (int x = 0; x < w; ++x) {
            std::uint32_t px = 0xFF000000;
            for (int shift = 0; shift < 24; shift += 8) {
                // Sums one colour channel over the four source pixels. Values 10, 20, 30 and 41
                // give 101, stored as 25 because the division truncates.
                const unsigned sum = ((r0[2 * x] >> shift) & 255) + ((r0[2 * x + 1] >> shift) & 255) +
                                     ((r1[2 * x] >> shift) & 255) + ((r1[2 * x + 1] >> shift) & 255);
                px |= (sum / 4) << shift;
            }
            o[x] = px;
        }
    }
    return out;
}

}  // namespace chart
