/*
 * Computes shades and rectangles and paints them on a canvas. The gradient functions all end in
 * DrawGradient, which asks Mix for the shade of each row or column: DrawGradientClipped first
 * works out the end colours of the visible piece, and DrawGradientEx first splits a band into
 * solid and fading parts. DrawFadeLine instead works pixel by pixel and blends with what the
 * canvas already shows, so the background must be painted before it. Pen and brush are left as
 * last set, so callers must set their own afterwards.
 */
#include "widgets/frame/ExMenuUtil.h"

#include <algorithm>

#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"

namespace frame {

using namespace platform;

EInvalidPropertyIndex::EInvalidPropertyIndex(int index)
    : base::Exception("Invalid property index " + std::to_string(index) + ".")
{
}

bool RectInRect(const TRect& r1, const TRect& r2)
{
    // Testing two opposite corners is enough, since both rectangles have sides parallel to the
    // axes.
    return PtInRect(r2, r1.TopLeft()) && PtInRect(r2, r1.BottomRight());
}

TPoint CenterPoint(const TRect& r) { return Point(r.Left + (r.Right - r.Left) / 2, r.Top + (r.Bottom - r.Top) / 2); }

// Right and bottom are computed first because they need the old left and top, which are
// overwritten last. From 10 to 30 with w = 8, Right becomes 48 / 2 = 24 and Left 16.
void CenterRect(TRect& r, int w, int h)
{
    r.Right = (r.Left + r.Right + w) / 2;
    r.Bottom = (r.Top + r.Bottom + h) / 2;
    r.Left = r.Right - w;
    r.Top = r.Bottom - h;
}

TRect BitmapRect(TBitmap* bitmap) { return bitmap ? Rect(0, 0, bitmap->Width(), bitmap->Height()) : NilRect; }

void ColorToRGBVal(TColor color, int& r, int& g, int& b)
{
    // ColorToRGB turns a system colour into its actual value first; splitting the raw number would
    // give meaningless channels.
    const COLORREF c = ColorToRGB(color);
    r = int(c & 255);
    g = int((c >> 8) & 255);
    b = int((c >> 16) & 255);
}

std::uint32_t ColorTo24bitScanLineElement(TColor color)
{
    int r, g, b;
    ColorToRGBVal(color, r, g, b);
    // Red and blue trade places compared with a TColor: 0x6FC0FF becomes 0xFFC06F.
    return std::uint32_t(b) | (std::uint32_t(g) << 8) | (std::uint32_t(r) << 16);
}

std::uint32_t ColorTo32bitScanLineElement(TColor color)
{
    const std::uint32_t c = std::uint32_t(color);
    // Works on the raw value, so the top byte is kept and a system colour is not resolved, unlike
    // in the 24-bit version.
    return (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF);
}

std::unique_ptr<TFont> CreateRotatedFont(const TFont& font, int angle)
{
    auto f = std::make_unique<TFont>();
    f->Assign(font);
    // Escapement counts tenths of a degree, so 90 degrees is passed as 900.
    f->SetEscapement(angle * 10);
    return f;
}

bool SupportsLayeredWindows() { return false; }

// Reports success for either request though nothing changes; whether layering exists at all is
// answered by SupportsLayeredWindows.
bool SetWindowLayered(HWND, bool) { return true; }

// ---------------------------------------------------------------- gradients

namespace {

void Line(TCanvas* canvas, int x1, int y1, int x2, int y2, TColor c)
{
    canvas->Pen().SetColor(c);
    canvas->Pen().SetWidth(1);
    canvas->Pen().SetStyle(psSolid);
    canvas->MoveTo(x1, y1);
    // LineTo leaves out its end point, so callers can pass the exclusive right or bottom edge of a
    // rectangle unchanged.
    canvas->LineTo(x2, y2);
}

void Fill(TCanvas* canvas, const TRect& r, TColor c)
{
    canvas->Brush().SetStyle(bsSolid);
    canvas->Brush().SetColor(c);
    canvas->FillRect(r);
}

TColor Mix(int r0, int g0, int b0, int dr, int dg, int db, int d, int n)
{
    // The product is formed in 64 bits so that a large extent cannot overflow it. From 0 to 255
    // over n = 4, steps 0 to 3 give 0, 63, 127 and 191; the end colour itself would be reached at
    // d = n.
    auto at = [&](int c0, int dc) { return int((c0 + 1LL * dc * d / n) & 255); };
    return TColor(platform::RGB(at(r0, dr), at(g0, dg), at(b0, db)));
}

}  // namespace

void DrawGradient(TCanvas* canvas, TRect r, TColor from, TColor to, TGradientDirection direction)
{
    if (to == clNone) to = from;
    const TColor f = TColor(ColorToRGB(from)), t = TColor(ColorToRGB(to));
    // Compared after resolving, so two different names for the same colour also take the quick
    // single fill.
    if (f == t) {
        Fill(canvas, r, f);
        return;
    }
    int r0, g0, b0, r1, g1, b1;
    ColorToRGBVal(f, r0, g0, b0);
    ColorToRGBVal(t, r1, g1, b1);
    const int dr = r1 - r0, dg = g1 - g0, db = b1 - b0;
    // Only the lines inside the canvas's clip change a pixel.
    const TRect clip = canvas->ClipRect();
    if (direction == gdVertical) {
        const int h = RectHeight(r);
        // The shade depends on the distance from r.Top and not from the clip, so a partial repaint
        // matches the rows around it. Testing h > 0 keeps Mix from dividing by zero.
        for (int y = std::max(r.Top, clip.Top); h > 0 && y < std::min(r.Bottom, clip.Bottom); ++y)
            Line(canvas, r.Left, y, r.Right, y, Mix(r0, g0, b0, dr, dg, db, y - r.Top, h));
    } else {
        const int w = RectWidth(r);
        for (int x = std::max(r.Left, clip.Left); w > 0 && x < std::min(r.Right, clip.Right); ++x)
            Line(canvas, x, r.Top, x, r.Bottom, Mix(r0, g0, b0, dr, dg, db, x - r.Left, w));
    }
}

void DrawGradientClipped(TCanvas* canvas, TRect r, TRect clip, TColor from, TColor to, TGradientDirection direction)
{
    TRect s;
    IntersectRect(s, r, clip);
    // Leaving early on an empty overlap also guarantees that the offsets passed to Mix below lie
    // between 0 and the full extent.
    if (RectWidth(s) <= 0 || RectHeight(s) <= 0) return;
    if (to == clNone) to = from;
    int r0, g0, b0, r1, g1, b1;
    ColorToRGBVal(from, r0, g0, b0);
    ColorToRGBVal(to, r1, g1, b1);
    const int dr = r1 - r0, dg = g1 - g0, db = b1 - b0;
    TColor a, b;
    if (direction == gdHorizontal) {
        const int w = std::max(1, RectWidth(r));
        // The piece gets the shades that the whole gradient has at its edges. If a channel runs
        // from 0 to 200 over 100 pixels and the clip covers 25 to 75, the piece runs from 50 to
        // 150.
        a = Mix(r0, g0, b0, dr, dg, db, s.Left - r.Left, w);
        b = Mix(r0, g0, b0, dr, dg, db, s.Right - r.Left, w);
    } else {
        const int h = std::max(1, RectHeight(r));
        a = Mix(r0, g0, b0, dr, dg, db, s.Top - r.Top, h);
        b = Mix(r0, g0, b0, dr, dg, db, s.Bottom - r.Top, h);
    }
    DrawGradient(canvas, s, a, b, direction);
}

void DrawFramedGradient(TCanvas* canvas, TRect r, TColor from, TColor to, TGradientDirection direction, TColor border,
                        bool fill)
{
    if (fill && from != clNone) DrawGradient(canvas, r, from, to, direction);
    // Drawn after the gradient because the frame lies inside r and would otherwise be painted
    // over.
    if (border != clNone) {
        canvas->Brush().SetStyle(bsSolid);
        canvas->Brush().SetColor(border);
        canvas->FrameRect(r);
    }
}

void DrawGradientEx(TCanvas* canvas, TRect r, TColor from, TColor to, TGradientDirection direction,
                    TGradientType type, int gw, int margin)
{
    if (to == clNone) to = from;
    if (direction == gdVertical) {
        r.Top += margin;
        r.Bottom -= margin;
        if (type == gtBoth) gw *= 2;
        const int t = r.Top, b = r.Bottom;
        if (RectHeight(r) <= gw) {
            // The band is no longer than the fade, so the fade takes all of it and no solid part
            // is filled. If the margins have used up the band, gw is now zero or less and nothing
            // is drawn.
            gw = RectHeight(r);
        } else {
            switch (type) {
            case gtLeft: Fill(canvas, Rect(r.Left, t, r.Right, b - gw), to); break;
            case gtRight: Fill(canvas, Rect(r.Left, t + gw, r.Right, b), to); break;
            case gtBoth: Fill(canvas, Rect(r.Left, t + gw / 2, r.Right, b - gw / 2), from); break;
            }
        }
        if (gw > 0) {
            switch (type) {
            // In a vertical band gtLeft fades at the bottom and gtRight at the top. The fade
            // always meets the solid part in that part's own colour, so no seam shows.
            case gtLeft: DrawGradient(canvas, Rect(r.Left, b - gw, r.Right, b), to, from, direction); break;
            case gtRight: DrawGradient(canvas, Rect(r.Left, t, r.Right, t + gw), from, to, direction); break;
            case gtBoth:
                DrawGradient(canvas, Rect(r.Left, t, r.Right, t + gw / 2), to, from, direction);
                DrawGradient(canvas, Rect(r.Left, b - gw / 2, r.Right, b), from, to, direction);
                break;
            }
        }
    } else {
        r.Left += margin;
        r.Right -= margin;
        const int l = r.Left, rr = r.Right;
        if (RectWidth(r) <= gw) {
            gw = RectWidth(r);
        } else {
            switch (type) {
            case gtLeft: Fill(canvas, Rect(l + gw, r.Top, rr, r.Bottom), to); break;
            case gtRight: Fill(canvas, Rect(l, r.Top, rr - gw, r.Bottom), to); break;
            // With gtBoth the solid middle takes the start colour and the outer ends fade to the
            // end colour; with a single fading end the solid part takes the end colour.
            case gtBoth: Fill(canvas, Rect(l + gw / 2, r.Top, rr - gw / 2, r.Bottom), from); break;
            }
        }
        if (gw > 0) {
            switch (type) {
            case gtLeft: DrawGradient(canvas, Rect(l, r.Top, l + gw, r.Bottom), from, to, direction); break;
            case gtRight: DrawGradient(canvas, Rect(rr - gw, r.Top, rr, r.Bottom), to, from, direction); break;
            case gtBoth:
                DrawGradient(canvas, Rect(l, r.Top, l + gw / 2, r.Bottom), to, from, direction);
                DrawGradient(canvas, Rect(rr - gw / 2, r.Top, rr, r.Bottom), from, to, direction);
                break;
            }
        }
    }
}

void DrawFadeLine(TCanvas* canvas, TRect r1, TRect r2, TColor color, int fadeWidth, bool gap)
{
    const int y = std::max(r2.Top, r1.Top);
    const int mid = r2.Left + RectWidth(r2) / 2;
    int cr, cg, cb;
    ColorToRGBVal(color, cr, cg, cb);
    auto plot = [&](int x) {
        TColor c = TColor(ColorToRGB(color));
        const int fromLeft = x - r2.Left, fromRight = r2.Right - x;
        // Near an end the colour is mixed with the pixel already there. With fadeWidth 10, a pixel
        // 5 from the left is half line and half background, and the leftmost one stays pure
        // background.
        if (fadeWidth > 0 && (fromLeft < fadeWidth || fromRight < fadeWidth)) {
            const int d = fromLeft < fadeWidth ? fromLeft : fromRight;
            int pr, pg, pb;
            ColorToRGBVal(canvas->Pixel(x, y), pr, pg, pb);
            c = TColor(platform::RGB(pr + (cr - pr) * d / fadeWidth, pg + (cg - pg) * d / fadeWidth,
                                     pb + (cb - pb) * d / fadeWidth));
        }
        canvas->SetPixel(x, y, c);
    };
    // With a gap, the line stops short of r1 and resumes at its right edge: for r2 from 0 to 100
    // and r1 from 40 to 60, pixels 0 to 38 and 60 to 99 are drawn. Without one, both halves meet
    // at mid and no pixel is blended twice.
    const int end1 = gap ? std::min(mid, r1.Left) - 1 : mid;
    const int start2 = gap ? std::max(mid, r1.Right) : mid;
    for (int x = r2.Left; x < end1; ++x) plot(x);
    for (int x = start2; x < r2.Right; ++x) plot(x);
}

}  // namespace frame
