/*
 * Paints frames, keyed bitmaps, embossed pictures and text, arrows and check marks on the canvas
 * it is handed, and works out shades and font measures. The bitmap helpers share one pixel walk
 * that skips the key colour. Several helpers leave the pen or brush changed, so a caller sets its
 * own before it draws again.
 */
#include "widgets/flat/FlatUtils.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/controls/Controls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"
#include "widgets/flat/HslUtils.h"

namespace flat {

using namespace platform;

void Frame3DBorder(TCanvas* canvas, const TRect& rect, TColor topColor, TColor bottomColor, int width)
{
    // Frame3D shrinks the rectangle it is given as it draws, so it works on a copy.
    TRect r = rect;
    Frame3D(canvas, r, topColor, bottomColor, width);
}

namespace {

// A scan line pixel holds red in bits 16 to 23, while a COLORREF holds it in the low byte:
// 0x00FF0000 becomes 0x000000FF.
COLORREF PixelRGB(std::uint32_t p) { return RGB(int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)); }

// Calls put(x, y) for every pixel of bitmap that is not of colour key.
template <class Put>
void ForOpaquePixels(TBitmap* bitmap, COLORREF key, Put&& put)
{
    for (int row = 0; row < bitmap->Height(); ++row) {
        const std::uint32_t* src = bitmap->ScanLine(row);
        for (int col = 0; col < bitmap->Width(); ++col)
            if (PixelRGB(src[col]) != key) put(col, row, src[col]);
    }
}

}  // namespace

void DrawTransparentBmp(TCanvas* canvas, int x, int y, TBitmap* bitmap, TColor transparent)
{
    if (!bitmap || bitmap->Empty()) return;
    // The key is resolved from a system colour and cut to 24 bits, since PixelRGB yields nothing
    // above them and a stray high bit would prevent a match.
    ForOpaquePixels(bitmap, ColorToRGB(transparent) & 0xFFFFFF,
                    [&](int col, int row, std::uint32_t p) { canvas->SetPixel(x + col, y + row, TColor(PixelRGB(p))); });
}

void DrawParentImage(TControl* control, TCanvas* canvas)
{
    TWinControl* parent = control ? control->Parent() : nullptr;
    if (!parent) return;
    HDC dc = canvas->Handle();
    const int saved = SaveDC(dc);
    TPoint org;
    GetViewportOrgEx(dc, &org);
    // With the control at (30, 10) and the origin at (0, 0) the origin becomes (-30, -10), so the
    // parent's point (30, 10) lands on the control's corner.
    SetViewportOrgEx(dc, org.X - control->Left(), org.Y - control->Top(), nullptr);
    IntersectClipRect(dc, 0, 0, parent->ClientWidth(), parent->ClientHeight());
    parent->Perform(WM_ERASEBKGND, WPARAM(dc));
    parent->Perform(WM_PAINT, WPARAM(dc));
    RestoreDC(dc, saved);
    canvas->Refresh();
}

TBitmap* CreateDisabledBitmap(TBitmap* source, TColor maskColor, TColor backColor, TColor highlightColor,
                              TColor shadowColor, bool drawHighlight)
{
    // source must not be null. The unique_ptr frees the picture if drawing throws; release hands
    // it to the caller at the end.
    auto result = std::make_unique<TBitmap>(source->Width(), source->Height());
    const int w = source->Width(), h = source->Height();
    const COLORREF key = ColorToRGB(maskColor) & 0xFFFFFF;
    TCanvas* c = result->Canvas();
    c->Brush().SetColor(backColor);
    c->FillRect(Rect(0, 0, w, h));
    // Where the picture is not the mask colour, the brush paints: first the highlight one
    // pixel down and right, then the shadow in place.
    auto stamp = [&](int dx, int dy, TColor color) {
        const TColor rgb = TColor(ColorToRGB(color));
        ForOpaquePixels(source, key, [&](int col, int row, std::uint32_t) {
            if (col + dx < w && row + dy < h) c->SetPixel(col + dx, row + dy, rgb);
        });
    };
    if (drawHighlight) stamp(1, 1, highlightColor);
    // The shadow comes last, so it covers the highlight wherever the two overlap.
    stamp(0, 0, shadowColor);
    return result.release();
}

TColor CalcAdvancedColor(TColor base, TColor old, int amount, TColorCalcType type)
{
    if (amount == 0) return old;
    int h, s, l;
    RGBtoHSLRange(TColor(ColorToRGB(base)), h, s, l);
    // Lightening stops at the top of the scale, so a lighter shade is never darker.
    const long long lit = l + 10LL + (type == darken ? -1LL * amount : 1LL * amount);
    // On a scale of 240, lightness 200 darkened by 40 gives 170 (200 + 10 - 40); lightened by 40
    // it would be 250 and stops at 240. The sum is long long so that a huge amount cannot overflow
    // before the clamp.
    l = int(std::clamp<long long>(lit, 0, std::max(0, HSLRange)));
    return HSLRangeToRGB(h, s, l);
}

void CalcButtonLayout(TCanvas* canvas, const TRect& client, TPoint offset, TButtonLayout layout, int spacing,
                      int margin, TBitmap* glyph, int glyphCount, const std::string& caption, TRect& textBounds,
                      TPoint& glyphPos)
{
    TButtonGlyph g;
    if (glyph && !glyph->Empty()) {
        g.SetGlyph(glyph);
        g.SetNumGlyphs(std::max(1, glyphCount));
    }
    g.CalcLayout(canvas, client, offset, caption, layout, margin, spacing, glyphPos, textBounds);
}

void DrawFlatText(TCanvas* canvas, TRect r, const std::string& text, UINT flags, bool enabled)
{
    canvas->Brush().SetStyle(bsClear);
    const TColor color = canvas->Font().Color();
    if (!enabled) {
        TRect light = r;
        OffsetRect(light, 1, 1);
        canvas->Font().SetColor(clBtnHighlight);
        DrawText(canvas->Handle(), text, -1, &light, flags);
        canvas->Font().SetColor(clBtnShadow);
    }
    DrawText(canvas->Handle(), text, -1, &r, flags);
    // The font gets its colour back, but the brush ends up solid whatever style it had before.
    canvas->Font().SetColor(color);
    canvas->Brush().SetStyle(bsSolid);
}

void DrawFlatArrow(TCanvas* c, int x, int y, bool up, bool usable, TColor color)
{
    auto draw = [&](int dx, int dy, TColor fill) {
        c->Pen().SetColor(fill);
        c->Brush().SetStyle(bsSolid);
        c->Brush().SetColor(fill);
        const int a = up ? y + 2 : y, b = up ? y : y + 2;
        const TPoint pts[] = {{x + 4 + dx, a + dy}, {x + 8 + dx, a + dy}, {x + 6 + dx, b + dy}};
        c->Polygon(pts, 3);
    };
    if (usable) {
        draw(0, 0, color);
    } else {
        draw(1, 1, clWhite);
        draw(0, 0, clGray);
    }
}

void DrawCheckMark(TCanvas* c, int x, int y, TColor color)
{
    // Three strokes run down from the left and three from the right to meet at the bottom. LineTo
    // leaves out its end point, so {2, 4, 6, 8} paints (2, 4) to (5, 7).
    static const int lines[6][4] = {{2, 4, 6, 8}, {2, 5, 5, 8}, {2, 6, 5, 9}, {8, 2, 4, 6}, {8, 3, 4, 7}, {8, 4, 5, 7}};
    c->Pen().SetColor(color);
    c->Pen().SetWidth(1);
    for (const auto& l : lines) {
        c->MoveTo(x + l[0], y + l[1]);
        c->LineTo(x + l[2], y + l[3]);
    }
}

Word Min(Word a, Word b) { return b < a ? b : a; }

void GetFontMetrics(TFont* font, TEXTMETRIC& tm)
{
    TBitmap scratch(1, 1);
    scratch.Canvas()->Font().Assign(*font);
    GetTextMetrics(scratch.Canvas()->Handle(), tm);
}

int GetFontHeight(TFont* font)
{
    TEXTMETRIC tm;
    GetFontMetrics(font, tm);
    // A height of 13 gives 14.625 and so 15; a half goes to the even number, 20 giving 22.5 and so
    // 22.
    return int(std::nearbyint(tm.tmHeight + tm.tmHeight / 8.0));
}

bool RectInRect(const TRect& r1, const TRect& r2)
{
    TRect dummy;
    // True for any overlap, not just for one rectangle lying inside the other.
    return IntersectRect(dummy, r1, r2);
}

}  // namespace flat
