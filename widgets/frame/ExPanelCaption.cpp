// The panel's caption bar: its settings, its drawing (plain, gradient, picture or one of
// the computed shades in a rectangular or rounded shape), its buttons and clicks.
#include <chrono>
#include <cstdint>
#include <cmath>
#include <functional>
#include <random>

#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"
#include "widgets/frame/ExPanel.h"

namespace frame {

using namespace platform;

// ---------------------------------------------------------------- settings

TPanelCaption::TPanelCaption()
    : font_(std::make_unique<TFont>()), closeMin_(std::make_unique<TBitmap>()), closeMax_(std::make_unique<TBitmap>()),
      min_(std::make_unique<TBitmap>()), max_(std::make_unique<TBitmap>()), background_(std::make_unique<TBitmap>())
{
    // The colour goes in before OnChange is connected, so building the caption raises no change
    // event.
    font_->SetColor(clHighlightText);
    font_->KeepAsDefault();
    // Code that edits the font in place bypasses SetFont, and this hook brings such edits to
    // Changed() too.
    font_->OnChange = [this](TObject*) { Changed(); };
}

TPanelCaption::~TPanelCaption() = default;

void TPanelCaption::Changed()
{
    if (OnChange) OnChange(this);
}

// ShadeStale() compares only area and size, so this event is how a new colour, shape, light, grain
// or shade type is announced. It fires before OnChange, so a listener that repaints there has
// already heard that the shade is out of date.
void TPanelCaption::ShadeChanged()
{
    if (OnShadeChange) OnShadeChange(this);
    Changed();
}

// Most values go through the setters, so listeners can be called several times during one Assign
// and may see a mix of old and new settings. The caption's own event handlers are not copied. A
// source of another type is passed to the base class.
void TPanelCaption::Assign(const TPersistent& source)
{
    auto* s = dynamic_cast<const TPanelCaption*>(&source);
    if (!s) return TPersistent::Assign(source);
    SetVisible(s->visible_);
    SetHeight(s->height_);
    font_->Assign(*s->font_);
    SetColor(s->color_);
    SetColorTo(s->colorTo_);
    SetCloseColor(s->closeColor_);
    SetCloseButton(s->closeButton_);
    SetCloseButtonColor(s->closeButtonColor_);
    SetMinMaxButton(s->minMaxButton_);
    SetMinMaxButtonColor(s->minMaxButtonColor_);
    // The pictures are copied into the bitmaps this caption owns, so the two captions share no
    // bitmap object.
    closeMin_->Assign(*s->closeMin_);
    closeMax_->Assign(*s->closeMax_);
    min_->Assign(*s->min_);
    max_->Assign(*s->max_);
    ButtonPosition = s->ButtonPosition;
    SetFlat(s->flat_);
    SetShape(s->shape_);
    SetShadeType(s->shadeType_);
    SetShadeLight(s->shadeLight_);
    SetShadeGrain(s->shadeGrain_);
    background_->Assign(*s->background_);
    SetIndent(s->indent_);
    SetTopIndent(s->topIndent_);
}

// There is no test for an unchanged value: setting the same visibility again still raises both
// events, OnChange first and OnStateChange after it.
void TPanelCaption::SetVisible(bool v)
{
    visible_ = v;
    Changed();
    if (OnStateChange) OnStateChange(this);
}

// These setters stop when the value is unchanged, so repeating a value raises no event. They call
// Changed() and not ShadeChanged(), which is enough even for the height, because ShadeStale()
// compares the height itself.
#define KORVELO_CHANGED_SETTER(Name, field, Type) \
    void TPanelCaption::Name(Type v)              \
    {                                             \
        if (field == v) return;                   \
        field = v;                                \
        Changed();                                \
    }
KORVELO_CHANGED_SETTER(SetHeight, height_, int)
KORVELO_CHANGED_SETTER(SetIndent, indent_, int)
KORVELO_CHANGED_SETTER(SetTopIndent, topIndent_, int)
KORVELO_CHANGED_SETTER(SetCloseButton, closeButton_, bool)
KORVELO_CHANGED_SETTER(SetMinMaxButton, minMaxButton_, bool)
KORVELO_CHANGED_SETTER(SetCloseButtonColor, closeButtonColor_, TColor)
KORVELO_CHANGED_SETTER(SetMinMaxButtonColor, minMaxButtonColor_, TColor)
KORVELO_CHANGED_SETTER(SetCloseColor, closeColor_, TColor)
#undef KORVELO_CHANGED_SETTER

void TPanelCaption::SetText(const std::string& v)
{
    text_ = v;
    Changed();
}
void TPanelCaption::SetFont(const TFont& f) { font_->Assign(f), Changed(); }
void TPanelCaption::SetColorTo(TColor c) { colorTo_ = c, Changed(); }
namespace {
// A null source means "no picture" and puts a fresh empty bitmap in place, so the member is never
// null and the drawing code can call Empty() without a check. That replaces the object, so a
// pointer kept to the old bitmap is then dead.
void CopyGlyph(std::unique_ptr<TBitmap>& to, TBitmap* from)
{
    if (from) to->Assign(*from);
    else to = std::make_unique<TBitmap>();
}
}  // namespace

void TPanelCaption::SetCloseMinGlyph(TBitmap* b) { CopyGlyph(closeMin_, b), Changed(); }
void TPanelCaption::SetCloseMaxGlyph(TBitmap* b) { CopyGlyph(closeMax_, b), Changed(); }
void TPanelCaption::SetMinGlyph(TBitmap* b) { CopyGlyph(min_, b); }
void TPanelCaption::SetMaxGlyph(TBitmap* b) { CopyGlyph(max_, b); }

// An equal colour is ignored here. The shade setters below have no such test and report a shade
// change even when given the value they already hold.
void TPanelCaption::SetColor(TColor c)
{
    if (c == color_) return;
    color_ = c;
    ShadeChanged();
}
void TPanelCaption::SetFlat(bool v) { flat_ = v, ShadeChanged(); }
void TPanelCaption::SetShape(TCaptionShape v) { shape_ = v, ShadeChanged(); }
void TPanelCaption::SetShadeType(TShadeType v) { shadeType_ = v, ShadeChanged(); }
void TPanelCaption::SetShadeGrain(int v) { shadeGrain_ = v, ShadeChanged(); }
void TPanelCaption::SetShadeLight(int v) { shadeLight_ = std::max(v, 200), ShadeChanged(); }
void TPanelCaption::SetBackground(TBitmap* b) { CopyGlyph(background_, b), ShadeChanged(); }

// ---------------------------------------------------------------- the bar

namespace {

// Transparency is switched on in a temporary copy, so the caption's stored glyph keeps its own
// settings.
void DrawTransparent(TCanvas* c, TBitmap* b, int x, int y)
{
    TBitmap copy;
    copy.Assign(*b);
    copy.SetTransparent(true);
    copy.SetTransparentMode(tmAuto);
    c->Draw(x, y, &copy);
}

bool HasBevel(TCustomPanel* p) { return p->BevelOuter() != bvNone || p->BevelInner() != bvNone; }

}  // namespace

// Gives one size for both buttons, which CaptionButtonsClick() uses for its hit areas. A glyph
// pair counts only when both of its pictures are set, and the min/max pair is tested last, so it
// wins over the close pair. Without a full pair the size is 12, the width CaptionBar() reserves
// for the drawn cross.
int TCustomExPanel::ButtonSize() const
{
    int size = 12;
    if (!caption_->CloseMinGlyph()->Empty() && !caption_->CloseMaxGlyph()->Empty()) size = caption_->CloseMinGlyph()->Width();
    if (!caption_->MinGlyph()->Empty() && !caption_->MaxGlyph()->Empty()) size = caption_->MaxGlyph()->Width();
    return size;
}

// Paints from back to front: bar, close button, min/max button, text. The rectangle r is narrowed
// once the close button is placed, so the next button lands beside it, and the order of these
// blocks fixes the layout.
void TCustomExPanel::CaptionBar(TCanvas* c)
{
    TPanelCaption& cap = *caption_;
    TRect r = ClientRect();
    const int bw = BorderWidth();
    // With a border shadow the bar keeps clear of the border, with 2 more pixels on the right. A
    // client width of 200 and a border of 1 give a bar from 1 to 197, before any bevel is taken
    // off.
    if (borderShadow_) r.Left = bw, r.Top = bw, r.Right -= bw + 2;
    if (HasBevel(this)) InflateRect(r, -BevelWidth(), -BevelWidth());
    const TColor barColor = collaps_ ? cap.CloseColor() : cap.Color();
    c->Brush().SetStyle(bsSolid);
    c->Brush().SetColor(barColor);
    c->Pen().SetColor(barColor);
    // The height is widened to long long first, so taking off the bevels cannot overflow an int.
    const TRect bar = Rect(r.Left, r.Top, r.Right, Indented(r.Top, (long long)cap.Height() - 2 * BevelWidth()));
    const TShadeType st = cap.ShadeType();
    if (st == stNormal || (st == stXPCaption && !DoVisualStyles())) {
        if (cap.ColorTo() == clNone) c->Rectangle(bar);
        else expanel::DrawGradient(c, cap.Color(), cap.ColorTo(), true, bar, 64);
    } else {
        DrawCaptionBkg(c, bar);
    }
    const bool left = cap.ButtonPosition == cbpLeft;
    if (cap.CloseButton()) {
        TBitmap* glyph = collaps_ ? cap.CloseMinGlyph() : cap.CloseMaxGlyph();
        // The close glyphs are used only as a pair. With just one of them set, the cross is drawn
        // in both states, so the button doesn't switch between a picture and a cross when the
        // panel collapses.
        if (!cap.CloseMinGlyph()->Empty() && !cap.CloseMaxGlyph()->Empty()) {
            DrawTransparent(c, glyph, left ? r.Left : r.Right - glyph->Width(), r.Top + 2);
            if (left) r.Left += glyph->Width();
            else r.Right -= glyph->Width();
        } else {
            c->Pen().SetColor(cap.CloseButtonColor());
            c->Pen().SetWidth(2);
            if (left) {
                c->MoveTo(r.Left + 4, r.Top + 4), c->LineTo(r.Left + 10, r.Top + 10);
                c->MoveTo(r.Left + 10, r.Top + 4), c->LineTo(r.Left + 4, r.Top + 10);
                r.Left += 12;
            } else {
                c->MoveTo(r.Right - 10, r.Top + 4), c->LineTo(r.Right - 4, r.Top + 10);
                c->MoveTo(r.Right - 4, r.Top + 4), c->LineTo(r.Right - 10, r.Top + 10);
                r.Right -= 12;
            }
            // The pen belongs to the canvas and outlives this block, so the width goes back to 1
            // before the triangle is drawn.
            c->Pen().SetWidth(1);
        }
    }
    if (cap.MinMaxButton()) {
        TBitmap* glyph = collaps_ ? cap.MaxGlyph() : cap.MinGlyph();
        // Only the glyph for the present state is needed here; without it a small triangle is
        // drawn, pointing up while the panel is open.
        if (!glyph->Empty()) {
            DrawTransparent(c, glyph, left ? r.Left : r.Right - glyph->Width(), r.Top + 2);
        } else {
            c->Pen().SetColor(cap.MinMaxButtonColor());
            c->Brush().SetColor(cap.MinMaxButtonColor());
            const int L = r.Left, Rt = r.Right, T = r.Top;
            TPoint pts[3];
            if (collaps_) {  // pointing down: the button expands
                if (left) pts[0] = Point(L + 4, T + 5), pts[1] = Point(L + 10, T + 5), pts[2] = Point(L + 7, T + 8);
                else pts[0] = Point(Rt - 10, T + 5), pts[1] = Point(Rt - 4, T + 5), pts[2] = Point(Rt - 7, T + 8);
            } else {
                if (left) pts[0] = Point(L + 4, T + 8), pts[1] = Point(L + 10, T + 8), pts[2] = Point(L + 7, T + 5);
                else pts[0] = Point(Rt - 10, T + 8), pts[1] = Point(Rt - 4, T + 8), pts[2] = Point(Rt - 7, T + 5);
            }
            c->Polygon(pts, 3);
        }
    }
    TRect text = Rect(r.Left, r.Top, r.Right, Indented(r.Top, cap.Height()));
    // The text gives up 20 pixels for each button shown, on top of what the close button already
    // took from r. With both buttons drawn on the right and r.Right at 200, the cross leaves 188
    // and the text ends at 148.
    const int extra = 20 * ((cap.CloseButton() ? 1 : 0) + (cap.MinMaxButton() ? 1 : 0));
    if (left) text.Left += extra;
    else text.Right -= extra;
    text.Left = Indented(text.Left, cap.Indent());
    text.Top = Indented(text.Top, cap.TopIndent());
    c->Font().Assign(cap.Font());
    DrawHTML(c, cap.Text(), text, 0, 0, captionHoverLink_, false, false, true, false, nullptr, nullptr, nullptr, nullptr,
             nullptr);
}

// Takes r by value and shrinks it as edges are drawn. The picture types return before SaveDC, so
// they have nothing to restore; the computed shades draw an edge, clip to the shape and then copy
// the cached picture.
void TCustomExPanel::DrawCaptionBkg(TCanvas* c, TRect r)
{
    TPanelCaption& cap = *caption_;
    const TShadeType st = cap.ShadeType();
    if (st == stXPCaption) return;  // no visual styles: nothing more
    if (st == stBitmap || st == stBitmapRStretch || st == stBitmapLStretch) {
        TBitmap* b = cap.Background();
        if (b->Empty()) return;
        const int bw = b->Width(), bh = b->Height();
        if (st == stBitmap) {
            c->StretchDraw(r, b);
        } else if (st == stBitmapRStretch) {
            c->Draw(r.Left, r.Top, b);
            // The picture's last 3 columns are stretched over the rest of the bar. A picture 40
            // wide has its columns 37 to 39 stretched from x = 40 to the right end.
            c->CopyRect(Rect(bw, r.Top, r.Right, r.Bottom), b->Canvas(), Rect(bw - 3, 0, bw, bh));
        } else {
            // Here the picture sits at the right and its first 2 columns fill the gap before it.
            // The lower limit of 0 covers a picture wider than the panel, which leaves no gap.
            const int x0 = std::max(0, Width() - bw);
            c->Draw(r.Left + x0, r.Top, b);
            c->CopyRect(Rect(0, r.Top, x0, r.Bottom), b->Canvas(), Rect(0, 0, 2, bh));
        }
        return;
    }
    HDC dc = c->Handle();
    // Everything up to the matching RestoreDC runs under a narrowed clip. Without the restore, the
    // buttons and text drawn afterwards would be cut to the shape as well.
    const int saved = SaveDC(dc);
    HRGN clip = nullptr;
    c->Brush().SetStyle(bsClear);
    // Draws the same rounded outline twice, each time clipped to one half: grey below, then white
    // above, for a raised look. With an odd height the halves share the middle row: for 21 rows
    // the lower half starts at row 10 and the upper one ends with row 10, so no gap is left.
    auto outlines = [&] {
        const int midTop = r.Top + (r.Bottom - r.Top) / 2, midBottom = r.Bottom - (r.Bottom - r.Top) / 2;
        for (int k = 0; k < 2; ++k) {
            const int s2 = SaveDC(dc);
            HRGN rr = CreateRoundRectRgn(r.Left, r.Top, r.Right, r.Bottom, 32, 32);
            HRGN half = k == 0 ? CreateRectRgn(r.Left, midTop, r.Right, r.Bottom) : CreateRectRgn(r.Left, r.Top, r.Right, midBottom);
            CombineRgn(rr, rr, half, RGN_AND);
            ExtSelectClipRgn(dc, rr, RGN_AND);
            c->Pen().SetColor(k == 0 ? TColor(0x808080) : clWhite);
            c->RoundRect(r.Left, r.Top, r.Right, r.Bottom, 32, 32);
            // This must come before the next pass: clips are combined with RGN_AND, so the second
            // half would otherwise be cut by the first.
            RestoreDC(c->Handle(), s2);
            DeleteObject(rr);
            DeleteObject(half);
        }
    };
    switch (cap.Shape()) {
    case csRectangle:
        if (!cap.Flat()) {
            c->Pen().SetColor(TColor(0x808080));
            c->MoveTo(r.Left, r.Bottom - 1), c->LineTo(r.Right - 1, r.Bottom - 1), c->LineTo(r.Right - 1, r.Top);
            c->Pen().SetColor(clWhite);
            c->LineTo(r.Left, r.Top), c->LineTo(r.Left, r.Bottom - 1);
            // The shrunken r keeps the shade off the edge lines just drawn, and it also moves the
            // point from which the shade is placed below.
            InflateRect(r, -1, -1);
        }
        clip = CreateRectRgnIndirect(r);
        break;
    case csRounded:
        outlines();
        c->Pen().SetColor(TColor(0x808080));
        c->MoveTo(r.Left + 16, r.Bottom - 1), c->LineTo(r.Right - 16, r.Bottom - 1);
        r.Top += 1;
        clip = CreateRoundRectRgn(r.Left, r.Top, r.Right, r.Bottom, 32, 32);
        break;
    case csSemiRounded: {
        outlines();
        c->Pen().SetColor(clWhite);
        c->MoveTo(r.Left + (r.Right - r.Left) / 2, r.Top), c->LineTo(r.Left, r.Top), c->LineTo(r.Left, r.Bottom - 1);
        c->Pen().SetColor(TColor(0x808080));
        c->LineTo(r.Right - 16, r.Bottom - 1);
        r.Left += 1, r.Top += 1;
        clip = CreateRoundRectRgn(r.Left, r.Top, r.Right, r.Bottom, 32, 32);
        // Joining a plain rectangle over the left half fills in the rounded corners there, so only
        // the right end stays round. It stops one row short of the bottom to leave the grey line
        // visible.
        HRGN square = CreateRectRgn(r.Left, r.Top, r.Right - (r.Right - r.Left) / 2, r.Bottom - 1);
        CombineRgn(clip, clip, square, RGN_OR);
        DeleteObject(square);
        break;
    }
    }
    ExtSelectClipRgn(dc, clip, RGN_AND);
    // ExtSelectClipRgn works on a copy of the region, so it can be deleted while the clip stays in
    // force.
    DeleteObject(clip);
    // The shade is computed again only when the shown part or the size has changed. The picture
    // holds just that part, hence the offset by shadeHeld_ when it is drawn.
    if (ShadeStale()) ShadeHeader();
    c->Draw(r.Left + shadeHeld_.Left, r.Top + shadeHeld_.Top, shade_.get());
    RestoreDC(c->Handle(), saved);
    c->Brush().SetStyle(bsSolid);
}

// The shade spans the panel's width and the caption's height; a few pixels more than shows
// of the panel cover the bar's offset within it.
TRect TCustomExPanel::ShadeShown() const
{
    TRect shown = ShownRect();
    InflateRect(shown, 4, 4);
    TRect held;
    // When nothing shows, the result is all zeros. ShadeHeader() then makes a 1 by 1 picture and
    // its loops have no column to visit. The minimum of 1 keeps a zero width or height from
    // emptying the rectangle.
    if (!IntersectRect(held, shown, {0, 0, std::max(1, Width()), std::max(1, caption_->Height())})) return {0, 0, 0, 0};
    return held;
}

bool TCustomExPanel::ShadeStale() const
{
    return shadeHeld_ != ShadeShown() || shadeFor_.X != Width() || shadeFor_.Y != caption_->Height();
}

void TCustomExPanel::ShadeHeader()
{
    TPanelCaption& cap = *caption_;
    const COLORREF base = ColorToRGB(cap.Color());
    const int cr = int(base & 255), cg = int((base >> 8) & 255), cb = int((base >> 16) & 255);
    const int L = cap.ShadeLight() & 255;
    // Only what shows is shaded: a panel far wider than its parent costs what shows of it.
    shadeHeld_ = ShadeShown();
    // Together with shadeHeld_ this is what ShadeStale() compares, so both must be set whenever
    // the picture is made.
    shadeFor_ = {Width(), cap.Height()};
    const TRect& in = shadeHeld_;
    shade_->SetSize(std::max(1, in.Width()), std::max(1, in.Height()));
    // The seed comes from the clock, so the noise and metal shades get a new pattern each time
    // they are computed.
    std::mt19937 rng(unsigned(std::chrono::steady_clock::now().time_since_epoch().count()));
    auto random = [&](int n) { return n > 0 ? int(rng() % unsigned(n)) : 0; };
    // Zero sizes are replaced because the formulas below divide by W and H.
    const int W = Width() == 0 ? 100 : Width(), H = cap.Height() == 0 ? 20 : cap.Height();
    // The columns and rows of the whole shade [0, W] x [0, H] that the picture holds.
    const int x0 = std::max(0, in.Left), x1 = std::min(W, in.Right - 1);
    const int y0 = std::max(0, in.Top), y1 = std::min(H, in.Bottom - 1);
    TCanvas* c = shade_->Canvas();
    // White is also an input: the diagonal and metal shades read the blue channel back, and an
    // unpainted pixel gives 255.
    c->Brush().SetColor(clWhite);
    c->FillRect(Rect(0, 0, shade_->Width(), shade_->Height()));
    // Scales the caption colour by i / 255, so 255 gives the colour itself and 0 gives black. A
    // channel of 200 at i = 128 becomes 100.
    auto colorOf = [&](int i) { return TColor(platform::RGB((cr * i / 255) & 255, (cg * i / 255) & 255, (cb * i / 255) & 255)); };
    // Takes coordinates of the whole shade and drops those outside the held part. The formulas can
    // thus ignore scrolling, and a metal streak may run past the edge.
    auto put = [&](int x, int y, int i) {
        if (x >= x0 && x <= x1 && y >= y0 && y <= y1) c->SetPixel(x - in.Left, y - in.Top, colorOf(i));
    };
    auto blue = [&](int x, int y) { return int((c->Pixel(x - in.Left, y - in.Top) >> 16) & 255); };
    // k * a / d in 64 bits: a caption as high or wide as an int holds keeps the small one's shade.
    auto part = [](std::int64_t k, std::int64_t a, std::int64_t d) { return int(k * a / d); };
    // Flat near the middle and steep at the ends: 64 gives 16, while 127 gives 125. The bump
    // shades get their broad even centre from this.
    auto cube = [](int a) { return a * a * a / 16384; };
    auto each = [&](const std::function<void(int, int)>& f) {
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y) f(x, y);
    };
    switch (cap.ShadeType()) {
    // With light 200 and grain 32 the subtracted part runs from 64 to 79, so the levels lie
    // between 121 and 136. A grain of 0 or less gives an even 136.
    case stNoise: each([&](int x, int y) { put(x, y, L - (random(cap.ShadeGrain()) + 128) / 2); }); break;
    case stDiagShade:
        each([&](int x, int y) {
            // Darkens from the top left to the bottom right. With light 200 on white, the first
            // pixel has t = -55 and level 227; near the far corner t is about 200 and the level
            // about 100.
            const int t = L - blue(x, y) + part(129, x, W) + part(129, y, H);
            put(x, y, L - t / 2);
        });
        break;
    case stHShade:
    case stHShadeInv:
        each([&](int xx, int y) {
            // The inverse type only mirrors the column. Unmirrored, the level rises from L - 123
            // at the left to L - 4 at the right.
            const int x = cap.ShadeType() == stHShadeInv ? W - xx : xx;
            put(xx, y, L - (part(std::int64_t(W) - x, 239, W) + 8) / 2);
        });
        break;
    case stVShade:
    case stVShadeInv:
        each([&](int x, int yy) {
            const int y = cap.ShadeType() == stVShadeInv ? H - yy : yy;
            // Dividing by 4 gives half the contrast of the horizontal shade: from L - 2 at the top
            // to L - 61 at the bottom.
            put(x, yy, L - (part(239, y, H) + 8) / 4);
        });
        break;
    case stHBump:
    case stVBump:
    case stHardBump:
        each([&](int x, int y) {
            // The horizontal bump counts from the right edge, the others from the top. So stHBump
            // goes from L - 124 at the left, through about L - 64 over the middle, to L - 5 at the
            // right.
            const int a = cap.ShadeType() == stHBump ? part(std::int64_t(W) - x, 255, W) - 127 : part(y, 255, H) - 127;
            const int v = cube(a) * (cap.ShadeType() == stHardBump ? 112 : 120) / 128 + 128;
            put(x, y, L - v / 2);
        });
        if (cap.ShadeType() == stHardBump) {
            // Wide enough for the squares: they pass 2^31 on captions some 23,000 pixels high,
            // and dy * dy * s passes 2^63 on the highest.
            const std::int64_t s = std::min(16, W / 6), q = std::int64_t(H) * H / 4;
            if (s > 0 && q > 0)
                each([&](int x, int y) {
                    const std::int64_t dy = std::int64_t(y) - H / 2, dx = x - W / 2;
                    // e is the distance from the centre at which a band begins, and it follows a
                    // parabola. For 120 by 20, s is 16 and q is 100: the middle row has e = 44, so
                    // columns below 16 and above 104 are recoloured, while the top row has e = 60
                    // and no band.
                    const std::int64_t e = std::int64_t(__int128(dy) * dy * s / q) + W / 2 - s;
                    if (dx > e) put(x, y, int(L - (part(std::int64_t(W) - x, 128, s) + 8) / 2));
                    else if (dx + e < 0) put(x, y, int(L - (247 - part(x, 128, s)) / 2));
                });
        }
        break;
    case stSoftBump:
        each([&](int x, int y) {
            const int a = part(y, 255, H) - 127, cc = part(std::int64_t(W) - x, 255, W) - 127;
            // The two curves add up, so corners can leave the range: at the bottom left the sum is
            // 256 and v would be 368, which is held to 247.
            const int v = std::clamp((cube(a) + cube(cc)) * 120 / 128 + 128, 8, 247);
            put(x, y, L - v / 2);
        });
        break;
    case stLMetal:
    case stRMetal: {
        const bool lm = cap.ShadeType() == stLMetal;
        for (int k = 0; k < 251; ++k) {
            // Each streak starts at a random point and grows diagonally both ways, shorter than
            // half the smaller side. The draws don't depend on which part is shown.
            const int sx = random(W), sy = random(H), n = random(std::min(W, H) / 2), I = L - random(40);
            for (int i = 0; i < n; ++i) {
                if (sx - i > 0 && sy + i < H) put(lm ? sx + i : sx - i, sy + i, I);
                if (sx + i < W && sy - i > 0) put(lm ? sx - i : sx + i, sy - i, I);
            }
        }
        each([&](int x, int y) {
            // Reads each pixel just before overwriting it, so the streaks carry through: less blue
            // than the white around them makes a larger t and a darker result.
            const int t = L - blue(x, y) + part(120, x, W) + part(120, y, H);
            put(x, y, L - t / 2);
        });
        break;
    }
    case stIRadial:
    case stORadial: {
        const int D = std::abs(W - H);
        if (D == 0) break;  // no radius to shade over: the plain colour stays
        // Each quarter mirrors the top left one.
        const int cx = W / 2, cy = H / 2;
        each([&](int px, int py) {
            const int x = px <= cx ? px : W - px, y = py <= cy ? py : H - py;
            const int d = int(std::nearbyint(std::hypot(x - cx, y - cy)));
            // The difference between width and height serves as the radius. For 200 by 20, D is
            // 180: at the middle of the left edge d is 100, so with light 200 stIRadial gives 89
            // and stORadial 111, the one brightest at the centre and the other darkest there.
            const double f = cap.ShadeType() == stIRadial ? (D - d) / double(D) : d / double(D);
            put(px, py, int(std::nearbyint(f * L)));
        });
        break;
    }
    default:
        c->Brush().SetColor(cap.Color());
        c->FillRect(Rect(0, 0, shade_->Width(), shade_->Height()));
        break;
    }
}

// ---------------------------------------------------------------- clicks

bool TCustomExPanel::CaptionButtonsClick(int x, int y)
{
    // The result is true only when the panel has deleted itself, and the caller must then not
    // touch it again. The other paths return false, even when a button was hit.
    if (!caption_->Visible()) return false;
    TPanelCaption& cap = *caption_;
    TRect cr = ClientRect();
    int L = cr.Left, T = cr.Top, Rt = cr.Right;
    const int size = ButtonSize();
    const bool left = cap.ButtonPosition == cbpLeft;
    // Reads L and Rt by reference, so once they are moved past the close button the same call
    // gives the min/max button. With size 12 and a right edge of 200, the close area is 186 to 198
    // and the next one 174 to 186.
    auto buttonRect = [&] {
        return left ? Rect(L + 2, T + 2, L + size + 2, T + size + 2) : Rect(Rt - size - 2, T + 2, Rt - 2, T + size + 2);
    };
    const TPoint p = Point(x, y);
    if (cap.CloseButton() && PtInRect(buttonRect(), p)) {
        // The panel is hidden before OnClose runs, and deletion comes last because the steps
        // before it use members. An OnClose handler must not delete the panel itself, since
        // Synchronize() and FreeOnClose are still used after it.
        SetVisible(false);
        if (OnClose) OnClose(this);
        Synchronize();
        if (FreeOnClose) {
            delete this;
            return true;
        }
        return false;
    }
    if (cap.CloseButton()) {
        if (left) L += size;
        else Rt -= size;
    }
    const bool onMinMax = cap.MinMaxButton() && PtInRect(buttonRect(), p);
    // The toggle comes before OnCaptionClick, so that handler sees the new state. A click on this
    // button also counts as a caption click; one on the close button has already returned.
    if (onMinMax) SetCollaps(!collaps_);
    if (PtInRect(Rect(L, T, Rt - 2, Indented(T, cap.Height())), p) && OnCaptionClick) {
        // With CanMove a press away from the buttons and anchors drags the panel instead.
        TRect ar{};
        if (!CanMove || onMinMax || !IsAnchor(x, y, ar).empty()) OnCaptionClick(this);
    }
    return false;
}

void TCustomExPanel::DblClick()
{
    TCustomPanel::DblClick();
    const TRect cr = ClientRect();
    // The event carries no position, so the last recorded press stands in for it. Unlike the
    // single click, the tested area includes the close button.
    const TPoint p = lastDown_;
    if (caption_->Visible() && PtInRect(Rect(cr.Left, cr.Top, cr.Right - 2, Indented(cr.Top, caption_->Height())), p) &&
        OnCaptionDBlClick)
        OnCaptionDBlClick(this);
}

}  // namespace frame
