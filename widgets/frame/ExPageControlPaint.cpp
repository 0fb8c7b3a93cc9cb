// The page control's painting over the platform's tab drawing: the tab row, the page's
// frame and colour ring, every tab in the classic or the flat look on any side, the
// close buttons, and the gradient the tabs and sheets share.
// A map of this file, top to bottom:
// - Drawing helpers: lines, fills, a tab's picture; DrawGradient.
// - Paint and DrawAllTabs: the tabs erased, the tab row, the colour ring, the page's frame,
//   round edges and the line that joins the active tab to its page; each tab drawn
//   (DrawOneTab: its face, back picture and caption), the active tab's picture, the hover
//   outline.
// - Close buttons: their place on a tab, the glyph, the normal, hover and pressed buttons.
#include <algorithm>
#include "platform/graphics/Bands.h"
#include <cmath>

#include "platform/graphics/GDI.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImageList.h"
#include "widgets/frame/ExPageControl.h"

namespace frame {

using namespace platform;

namespace {

// Ties go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int Rnd(double v) { return int(std::nearbyint(v)); }

// As with GDI's LineTo, the end point itself is not drawn, so callers pass one past the last pixel
// they want. A line from y = H - 1 to y = -1 covers row 0 too.
void Line(TCanvas* c, int x1, int y1, int x2, int y2)
{
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
}

// Joins the points in order and leaves the shape open. The list must hold at least one point,
// because the first is read without a check.
void Lines(TCanvas* c, std::initializer_list<TPoint> pts)
{
    auto it = pts.begin();
    c->MoveTo(it->X, it->Y);
    for (++it; it != pts.end(); ++it) c->LineTo(it->X, it->Y);
}

// Leaves the brush solid and in this colour, so a caller that needs another brush afterwards has
// to set it again.
void Fill(TCanvas* c, const TRect& r, TColor color)
{
    c->Brush().SetStyle(bsSolid);
    c->Brush().SetColor(color);
    c->FillRect(r);
}

// A tab's picture beside its caption; the caption's origin moves past it.
void DrawTabImage(TCanvas* c, TImageList* images, int index, TTabPosition pos, int& x, int& y)
{
    // With no picture the origin stays where it is, so the caption takes the picture's place.
    if (!images || index < 0) return;
    switch (pos) {
    // Captions on the left side read upwards, so the picture sits above the origin and the caption
    // goes on from a smaller y. On the right side they read downwards and y grows instead.
    case tpLeft: images->Draw(c, x, y - 14, index, true), y -= images->Height(); break;
    case tpRight: images->Draw(c, x - 14, y, index, true), y += images->Height(); break;
    default: images->Draw(c, x - 2, y, index, true), x += images->Width(); break;
    }
}

// The dotted focus mark inside a tab's rectangle.
void DrawTabFocus(TCanvas* c, const TRect& r)
{
    // The clear brush keeps the rectangle from painting over the caption already drawn. Both
    // styles go back to solid at the end, but the pen stays black.
    c->Pen().SetColor(clBlack);
    c->Pen().SetStyle(psDot);
    c->Brush().SetStyle(bsClear);
    c->Rectangle(r.Left + 5, r.Top + 3, r.Right - 5, r.Bottom - 3);
    c->Pen().SetStyle(psSolid);
    c->Brush().SetStyle(bsSolid);
}

// A picture drawn in three pieces along its length, its middle columns (or rows) stretched,
// with the bottom-left pixel's colour left out.
void DrawTabPicture(TCanvas* c, TBitmap* b, int x, int y, int length, bool vertical)
{
    if (!b || b->Empty()) return;
    TBitmap piece;
    piece.SetTransparent(true);
    piece.SetTransparentMode(tmFixed);
    // The colour is read once from the whole picture and fixed. Each piece has a different
    // bottom-left pixel, so choosing it per piece could leave out a different colour in each.
    piece.SetTransparentColor(b->Canvas()->Pixel(0, b->Height() - 1));
    auto part = [&](int sx, int sy, int sw, int sh, const TRect& dest) {
        // Skips pieces with nothing to show, such as the middle one when the tab is no longer than
        // the picture.
        if (sw <= 0 || sh <= 0 || dest.Width() <= 0 || dest.Height() <= 0) return;
        piece.SetSize(sw, sh);
        piece.Canvas()->CopyRect(Rect(0, 0, sw, sh), b->Canvas(), Rect(sx, sy, sx + sw, sy + sh));
        c->StretchDraw(dest, &piece);
    };
    const int w = b->Width(), h = b->Height();
    if (!vertical) {
        // With a picture 20 wide and a length of 50, columns 0 to 9 go to x..x+10, columns 9 and
        // 10 are stretched over x+10..x+40, and columns 10 to 19 end at x+50. With a length of 16
        // the middle vanishes and the last ten columns are squeezed into six.
        const int half = w / 2;
        part(0, 0, half, h, Rect(x, y, x + half, y + h));
        part(half - 1, 0, 2, h, Rect(x + half, y, x + half + std::max(0, length - w), y + h));
        part(half, 0, w - half, h, Rect(x + half + std::max(0, length - w), y, x + length, y + h));
    } else {
        // The same split along the height: the two rows around the middle are stretched and both
        // ends keep their shape.
        const int half = h / 2;
        part(0, 0, w, half, Rect(x, y, x + w, y + half));
        part(0, half - 1, w, 2, Rect(x, y + half, x + w, y + half + std::max(0, length - h)));
        part(0, half, w, h - half, Rect(x, y + half + std::max(0, length - h), x + w, y + length));
    }
}

}  // namespace

// Paints bands whose colour moves from the first colour towards the second in equal steps per
// channel. The second colour itself is not reached: from red 0 to red 160 in 16 steps, each band
// adds 10 and the last one has 150.
void TExPageControl::DrawGradient(TCanvas* canvas, TColor from, TColor to, bool horizontal, TRect r, int steps)
{
    if (steps == 0) steps = 1;
    const COLORREF f = ColorToRGB(from), t = ColorToRGB(to);
    // A COLORREF holds red in its lowest byte, then green, then blue. The sum below puts the
    // channels back in the same places.
    const int fr = int(f & 255), fg = int((f >> 8) & 255), fb = int((f >> 16) & 255);
    const double dr = (int(t & 255) - fr) / double(steps), dg = (int((t >> 8) & 255) - fg) / double(steps),
                 db = (int((t >> 16) & 255) - fb) / double(steps);
    const double band = (horizontal ? r.Width() : r.Height()) / double(steps);
    ForEachShownBand(steps, [&](int i) { return std::nearbyint(i * band); }, [&](int i) {
        // Each channel is rounded on its own before it is scaled, so a fraction of one channel
        // cannot spill into the next.
        const int color = int(f) + Rnd(i * dr) + 256 * Rnd(i * dg) + 65536 * Rnd(i * db);
        canvas->Pen().SetColor(TColor(color));
        canvas->Pen().SetStyle(psSolid);
        canvas->Pen().SetWidth(1);
        canvas->Brush().SetStyle(bsSolid);
        canvas->Brush().SetColor(TColor(color));
        // The offset is held in 16 bits, so it is right only while it stays within 32767 pixels.
        const int offset = std::int16_t(Rnd(i * band));
        // The extra pixel closes gaps that rounding would leave between bands, but the last band
        // can pass the rectangle. A height of 20 in 16 steps gives bands of 1.25; the last starts
        // at 19, is 2 high and ends at 21. Callers shorten the rectangle to allow for this.
        const int size = Rnd(band) + 1;
        if (horizontal) canvas->Rectangle(r.Left + offset, r.Top, r.Left + offset + size, r.Bottom);
        else canvas->Rectangle(r.Left, r.Top + offset, r.Right, r.Top + offset + size);
    });
}

// The platform must paint first, because DrawAllTabs erases the platform's tabs and draws over its
// page edge.
void TExPageControl::Paint()
{
    TCustomTabControl::Paint();
    if (!tabBorder3D_) DrawAllTabs(Canvas());
}

// What the steps of the tab drawing share: the canvas, the size, the side, the extents of
// the tab row (bottom, top, right and left of the visible tabs), whether the page has a
// colour ring, and the join width J that the classic outline adds under inactive tabs.
struct TExPageControl::TabPaint {
    TCanvas* c;
    int W, H;
    TTabPosition pos;
    bool vertical;
    int activeIndex;
    int SB = 0, ST = 0, SR = 0, SL = 0;
    bool coloured = false;
    // Set after DrawJoinLine. When true, DrawTabFace works out J anew for each inactive tab.
    bool joinable = false;
    int J = 0;
};

// One tab as the steps pass it on: its rectangle, the rectangle as the fill leaves it
// (L, T, R, B) and the text origin.
struct TExPageControl::TabFace {
    TExTabSheet* page = nullptr;
    bool active = false;
    // Stays as TabRectEx gave it. The close button and the focus mark are placed from it, so the
    // fill's growth by a pixel does not move them.
    TRect tr;
    int L = 0, T = 0, R = 0, B = 0;
    int x = 0, y = 0;
};

// Runs the steps in an order they depend on: EraseTabs measures the row for all the others, the
// frame goes over the ring, the join line goes over the frame's edge, and the tabs then draw their
// own borders across that line.
void TExPageControl::DrawAllTabs(TCanvas* c)
{
    // The tabs are erased and drawn again on every paint, which would flicker if done straight on
    // the screen. Since this is set at each call, switching it off elsewhere lasts only until the
    // next one.
    DoubleBuffered = true;
    const TTabPosition pos = TabPosition();
    TabPaint p{c, Width(), Height(), pos, pos == tpLeft || pos == tpRight, GetActivePageIndex()};
    const TColor parentBrush = Parent() ? Parent()->Brush()->Color() : clBtnFace;
    c->Brush().SetColor(parentBrush);
    c->Brush().SetStyle(bsSolid);
    // Captions start from the control's own font, whatever the platform's painting left selected.
    c->Font().Assign(*Font());

    EraseTabs(p, parentBrush);
    DrawTabRow(p);
    // A page counts as coloured when it has a second colour or when its own colour differs from
    // the control's.
    p.coloured = activePage_ && (activePage_->colorTo_ != clNone || activePage_->Color() != Color());
    if (p.coloured) DrawColourRing(p);
    if (!tabSheet3D_) {
        DrawPageFrame(p);
        if (roundEdges_) DrawRoundEdges(p);
    }
    DrawJoinLine(p);
    p.joinable = !tabSheet3D_ && !tabSplitLine_;
    DrawTabs(p);
    // The outline comes last so that no neighbouring tab covers it. The upper bound keeps
    // TabRectEx from being asked for a page that does not exist.
    if (hoverTab_ >= 0 && hoverTab_ != p.activeIndex && TabHoverBorder != clNone && hoverTab_ < int(pages_.size()))
        DrawHoverOutline(p);
}

// Strip extents, and the platform's tabs erased.
void TExPageControl::EraseTabs(TabPaint& p, TColor parentBrush)
{
    TCanvas* c = p.c;
    const int W = p.W, H = p.H;
    const TTabPosition pos = p.pos;
    int SB = 0, ST = TabRectEx(0).Top, SR = 0, SL = W;
    // H is a neutral start for the minimum below, used when the first page has no rectangle to
    // begin from.
    if (pages_.empty() || TabRectEx(0).Width() == 0) ST = H;
    bool anyTab = false;
    for (int i = int(pages_.size()) - 1; i >= 0; --i) {
        if (!pages_[std::size_t(i)]->tabVisible_) continue;
        anyTab = true;
        TRect r = TabRectEx(i);
        SB = std::max(SB, r.Bottom);
        ST = std::min(ST, r.Top);
        SR = std::max(SR, r.Right);
        SL = std::min(SL, r.Left);
        // The extents above are taken from the true rectangle; only the erased area grows. It
        // gains 2 pixels on every side but the one facing the page, so a top tab at 10..60 is
        // erased over 8..62 and its bottom edge stays.
        r.Right += 2;
        switch (pos) {
        case tpTop: r.Left -= 2, r.Top -= 2; break;
        case tpBottom: r.Left -= 2, r.Bottom += 2; break;
        case tpLeft: r.Left -= 2, r.Top -= 2, r.Bottom += 2, r.Right -= 2; break;
        case tpRight: r.Top -= 2, r.Bottom += 2; break;
        }
        Fill(c, r, parentBrush);
    }
    // With no visible tab the row shrinks to 2 pixels at the control's edge, so the frame and ring
    // still get usable bounds. At a height of 200, SB is 2 and ST is 198.
    if (!anyTab) SB = 2, ST = H - 2, SR = 2, SL = W - 2;
    p.SB = SB, p.ST = ST, p.SR = SR, p.SL = SL;
}

// The end of a single row, and the row's background.
void TExPageControl::DrawTabRow(const TabPaint& p)
{
    TCanvas* c = p.c;
    const int W = p.W, H = p.H, SB = p.SB, ST = p.ST, SR = p.SR, SL = p.SL;
    const TTabPosition pos = p.pos;
    if (!MultiLine()) {
        if (pos == tpTop) {
            Fill(c, Rect(W - 35, 0, W, SB), Color());
            c->Pen().SetColor(TColor(0xFFFFFF));
            // Starts where the last tab ends if that lies within the final 35 pixels: at W = 300
            // and SR = 280 it runs from 280, not 265. It lies at SB, one row below the background
            // filled next, and so is not covered by it.
            Line(c, std::max(W - 35, SR), SB, W, SB);
        } else if (pos == tpBottom) {
            Fill(c, Rect(W - 35, ST, W, H), Color());
            c->Pen().SetColor(cl3DDkShadow);
            Line(c, std::max(W - 35, SR), ST - 1, W, ST - 1);
        }
    }
    // The background stops at the row's edge towards the page. The tabs are drawn on top of it
    // later.
    switch (pos) {
    case tpTop: Fill(c, Rect(0, 0, W, SB), tabBackGroundColor_); break;
    case tpBottom: Fill(c, Rect(0, ST, W, H), tabBackGroundColor_); break;
    case tpLeft: Fill(c, Rect(0, 0, SR, H - 1), tabBackGroundColor_); break;
    case tpRight: Fill(c, Rect(SL, 0, W, H - 1), tabBackGroundColor_); break;
    }
}

// A coloured page: a ring of four strips in the page's colours.
void TExPageControl::DrawColourRing(const TabPaint& p)
{
    // Needs an active page, which p.coloured guarantees. The four strips become a clip region, and
    // the colours are then painted over the whole control, so the strips on all sides show the
    // same band at the same height.
    TCanvas* c = p.c;
    const int W = p.W, H = p.H, SB = p.SB, ST = p.ST, SR = p.SR, SL = p.SL;
    const TTabPosition pos = p.pos;
    // In the flat look the strip beside the tabs starts right at the row's edge, where the frame
    // line later covers its first pixel. With tabSheet3D_ no such line is drawn, so the strip
    // starts one pixel further in.
    const int I = tabSheet3D_ ? 1 : 0;
    TRect ring[4];
    switch (pos) {
    case tpTop:
        ring[0] = Rect(1, SB + I, W - 1, SB + 4), ring[1] = Rect(1, H - 4, W - 1, H - 1);
        ring[2] = Rect(1, SB + I, 4, H - 1), ring[3] = Rect(W - 4, SB + I, W - 1, H - 1);
        break;
    case tpBottom:
        ring[0] = Rect(1, ST - 4, W - 1, ST - I), ring[1] = Rect(1, 1, W - 1, 4);
        ring[2] = Rect(1, 1, 4, ST - I), ring[3] = Rect(W - 4, 1, W - 1, ST - I);
        break;
    case tpLeft:
        ring[0] = Rect(SR + I, 1, SR + 4, H - 1), ring[1] = Rect(W - 4, 1, W - 1, H - 1);
        ring[2] = Rect(SR + I, 1, W - 1, 4), ring[3] = Rect(SR + I, H - 4, W - 1, H - 1);
        break;
    case tpRight:
        ring[0] = Rect(SL - 4, 1, SL - I, H - 2), ring[1] = Rect(1, 1, 4, H - 2);
        ring[2] = Rect(1, 1, SL - I, 4), ring[3] = Rect(1, H - 4, SL - I, H - 2);
        break;
    }
    HDC dc = c->Handle();
    // The clip must be undone before returning, or all later steps would draw only inside the
    // ring.
    const int saved = SaveDC(dc);
    HRGN rgn = CreateRectRgnIndirect(ring[0]);
    for (int k = 1; k < 4; ++k) {
        HRGN part = CreateRectRgnIndirect(ring[k]);
        CombineRgn(rgn, rgn, part, RGN_OR);
        DeleteObject(part);
    }
    // RGN_AND keeps any clipping already in force. The device context takes a copy of the region,
    // so the handle can be deleted straight away.
    ExtSelectClipRgn(dc, rgn, RGN_AND);
    DeleteObject(rgn);
    if (activePage_->colorTo_ == clNone) {
        c->Pen().SetColor(activePage_->Color());
        Fill(c, Rect(0, 0, W, H), activePage_->Color());
        c->Brush().SetColor(activePage_->Color());
        c->Rectangle(0, 0, W, H);
    } else {
        DrawGradient(c, activePage_->Color(), activePage_->colorTo_, false, Rect(0, 0, W, H), 16);
        // The gradient spans the full height, so below a top tab row it has already moved on from
        // the first colour. This strip is set back to that colour, which is also the one
        // DrawJoinLine uses there.
        const TRect topStrip = pos == tpTop ? Rect(1, SB + 1, W - 1, SB + 4) : Rect(1, 1, W - 1, 4);
        Fill(c, topStrip, activePage_->Color());
    }
    RestoreDC(c->Handle(), saved);
}

// The flat page frame.
void TExPageControl::DrawPageFrame(const TabPaint& p)
{
    TCanvas* c = p.c;
    const int W = p.W, H = p.H, SB = p.SB, ST = p.ST, SR = p.SR, SL = p.SL;
    const TTabPosition pos = p.pos;
    const bool coloured = p.coloured;
    c->Pen().SetStyle(psSolid);
    c->Pen().SetWidth(1);
    c->Pen().SetColor(tabSheetBorderColor_);
    // Switches the pen to the control's colour and tells whether the inner lines may be drawn. On
    // a coloured page they would run over the ring. The calls with true are made for the pen
    // alone.
    auto inner = [&](bool always) { c->Pen().SetColor(Color()); return always || !coloured; };
    switch (pos) {
    case tpTop:
        Line(c, 0, SB, 0, H), Line(c, 0, H - 1, W, H - 1), Line(c, W - 1, H - 2, W - 1, SB), Line(c, 0, SB, W, SB);
        if (inner(false)) Line(c, 1, H - 2, W - 1, H - 2), Line(c, W - 2, H - 2, W - 2, SB);
        break;
    case tpBottom:
        Line(c, 0, 0, 0, ST), Line(c, 0, ST - 1, W, ST - 1), Line(c, W - 1, ST - 1, W - 1, 0), Line(c, 0, 0, W, 0);
        if (inner(false)) Line(c, 1, ST - 2, W - 1, ST - 2), Line(c, W - 2, ST - 2, W - 2, 0);
        break;
    case tpLeft:
        // On this side the frame stands one pixel in from the right and bottom edges. The
        // outermost column and row are painted in the control's colour instead, outside the ring,
        // so this is done for coloured pages too.
        Line(c, SR, 0, SR, H), Line(c, SR, H - 2, W - 2, H - 2), Line(c, W - 2, H, W - 2, 0), Line(c, W - 2, 0, SR, 0);
        inner(true);
        Line(c, SR, H - 1, W - 1, H - 1), Line(c, W - 1, H - 1, W - 1, -1);
        break;
    case tpRight:
        Line(c, 0, 0, 0, H), Line(c, SL - 1, H, SL - 1, 0), Line(c, SL - 1, 0, 0, 0);
        inner(true);
        Line(c, 0, H - 1, SL, H - 1);
        if (!coloured) Line(c, SL - 2, H - 3, SL - 2, 0);
        break;
    }
}

// The two corners of the flat frame away from the tabs.
void TExPageControl::DrawRoundEdges(const TabPaint& p)
{
    TCanvas* c = p.c;
    const int W = p.W, H = p.H;
    const TColor border = tabSheetBorderColor_;
    // Wipes the square corner of the frame with the control's colour. It has to come before the
    // seg lines, which draw the rounded corner one pixel further in.
    auto bevel = [&](TPoint a, TPoint b, TPoint cpt, TColor col) {
        c->Pen().SetColor(col);
        Lines(c, {a, b, cpt});
    };
    auto seg = [&](int x1, int y1, int x2, int y2, TColor col) {
        c->Pen().SetColor(col);
        Line(c, x1, y1, x2, y2);
    };
    switch (p.pos) {
    case tpTop:
        // At H = 100 this clears rows 96 to 98 of column 0 and columns 0 to 3 of row 99. The
        // border then returns at column 1, rows 96 and 97, and at row 98, columns 2 and 3.
        bevel(Point(0, H - 4), Point(0, H - 1), Point(4, H - 1), Color());
        bevel(Point(W - 4, H - 1), Point(W - 1, H - 1), Point(W - 1, H - 5), Color());
        seg(1, H - 4, 1, H - 2, border), seg(2, H - 2, 4, H - 2, border);
        seg(W - 4, H - 2, W - 2, H - 2, border), seg(W - 2, H - 3, W - 2, H - 5, border);
        break;
    case tpBottom:
        bevel(Point(0, 3), Point(0, 0), Point(4, 0), Color());
        bevel(Point(W - 4, 0), Point(W - 1, 0), Point(W - 1, 4), Color());
        seg(1, 3, 1, 1, border), seg(2, 1, 4, 1, border);
        seg(W - 4, 1, W - 2, 1, border), seg(W - 2, 2, W - 2, 4, border);
        break;
    case tpLeft:
        // The corners are at W - 2 and H - 2 here, because DrawPageFrame sets the left-sided frame
        // one pixel in.
        bevel(Point(W - 5, 0), Point(W - 2, 0), Point(W - 2, 4), Color());
        bevel(Point(W - 2, H - 5), Point(W - 2, H - 2), Point(W - 6, H - 2), Color());
        seg(W - 3, 1, W - 3, 4, border), seg(W - 5, 1, W - 3, 1, border);
        seg(W - 3, H - 5, W - 3, H - 3, border), seg(W - 5, H - 3, W - 3, H - 3, border);
        break;
    case tpRight:
        bevel(Point(4, 0), Point(0, 0), Point(0, 4), Color());
        bevel(Point(0, H - 5), Point(0, H - 1), Point(4, H - 1), Color());
        seg(1, 1, 1, 4, border), seg(1, 1, 4, 1, border);
        seg(1, H - 5, 1, H - 2, border), seg(1, H - 2, 4, H - 2, border);
        break;
    }
}

// The join line under the tabs; sets J.
void TExPageControl::DrawJoinLine(TabPaint& p)
{
    TCanvas* c = p.c;
    const int SB = p.SB, ST = p.ST, SR = p.SR, SL = p.SL;
    const TTabPosition pos = p.pos;
    // Zero stays in force with a 3D sheet or a split line, so inactive tabs add nothing to their
    // outline and the page's edge remains whole.
    p.J = 0;
    if (tabSheet3D_ || tabSplitLine_ || pages_.empty()) return;
    p.J = 1;
    TColor join = Color();
    // Below the page the gradient has reached its second colour, so the line takes that one. On
    // the other sides it takes the page's first colour.
    if (p.coloured)
        join = (pos == tpBottom && activePage_->colorTo_ != clNone) ? activePage_->colorTo_ : activePage_->Color();
    c->Pen().SetColor(join);
    // Paints over the frame's border along the whole row of tabs. Inactive classic tabs draw the
    // border back with their J pixel, while the active tab's outline is open on this side, so only
    // that tab runs into the page.
    switch (pos) {
    case tpTop: Line(c, 2, SB, SR + tabOverlap_, SB); break;
    case tpBottom: Line(c, 2, ST - 1, SR + tabOverlap_, ST - 1); break;
    case tpLeft:
        Line(c, SR, 2, SR, SB + tabOverlap_ + ((tabStyle_ == tsClassic && !tabBackGround_->Empty()) ? 2 : 0));
        break;
    case tpRight: Line(c, SL - 1, SB + tabOverlap_ - 1, SL - 1, 2); break;
    }
}

// The tabs from the last to the first; the active tab with its own picture last of all.
void TExPageControl::DrawTabs(TabPaint& p)
{
    TBitmap scratch;
    TabFace last;
    bool lastPending = false;
    // Going backwards lets each tab lie over the one after it, which the pictures need because
    // they reach past the end of their tab.
    for (int i = int(pages_.size()) - 1; i >= 0; --i) {
        if (!pages_[std::size_t(i)]->tabVisible_) continue;
        if (DrawOneTab(p, i, scratch, last)) lastPending = true;
    }
    // Waits until the loop has ended, so the active picture covers its neighbours on both sides.
    // It also reuses scratch, which the other tabs no longer need.
    if (lastPending && activePage_) DrawActivePictureTab(p, last, scratch);
}

// One tab; true, with the tab kept in last, when it is the active tab whose picture comes last.
bool TExPageControl::DrawOneTab(TabPaint& p, int i, TBitmap& scratch, TabFace& last)
{
    TCanvas* c = p.c;
    const TTabPosition pos = p.pos;
    TabFace f;
    TExTabSheet* page = f.page = pages_[std::size_t(i)];
    const bool active = f.active = i == p.activeIndex;
    f.tr = TabRectEx(i);
    f.L = f.tr.Left, f.T = f.tr.Top, f.R = f.tr.Right, f.B = f.tr.Bottom;
    const int L = f.L, T = f.T, R = f.R, B = f.B;
    if (!tabBackGround_->Empty()) scratch.Assign(*tabBackGround_);
    TColor c1, c2;
    TGradientDirection dir;
    // The active colour wins over the hover colour, and the tab's own colours come last. An active
    // tab with ActiveColor set to clNone falls through to the other two.
    if (active && activeColor_ != clNone) c1 = activeColor_, c2 = activeColorTo_, dir = page->tabGradient_;
    else if (i == hoverTab_ && TabHoverColor != clNone) c1 = TabHoverColor, c2 = TabHoverColorTo, dir = page->HoverGradientDirection;
    else c1 = page->tabColor_, c2 = page->tabColorTo_, dir = page->tabGradient_;
    c->Brush().SetColor(c1);
    // Text origin.
    int& x = f.x;
    int& y = f.y;
    switch (pos) {
    case tpTop:
        // The close button takes 12 pixels starting 2 in, and the 14 moves the caption clear of
        // it. With L = 10 the button covers 12..24 and the caption starts at 28. The active tab's
        // caption also drops by lowerActive_.
        x = L + 4 + (page->showClose_ ? 14 : 0), y = T + 1 + (active ? lowerActive_ : 0);
        break;
    case tpBottom:
        x = L + 4 + (page->showClose_ ? 14 : 0);
        y = active ? T + lowerActive_ + 1 : T + (tabStyle_ == tsClassic ? 2 : 0);
        break;
    case tpLeft:
        // The caption reads upwards, so its origin is near the bottom of the tab. A close button
        // sits at that end and pushes it up by 13 more pixels.
        x = L + 1 + (active ? lowerActive_ : 0), y = page->showClose_ ? B - 17 : B - 4;
        break;
    case tpRight:
        // The rotated text has its top towards the right, so the origin is the tab's upper right
        // corner and lowering the active tab moves it left.
        x = R - 1 - (active ? lowerActive_ : 0), y = page->showClose_ ? T + 17 : T + 4;
        break;
    }
    if (tabBackGround_->Empty()) DrawTabFace(p, f, c1, c2, dir == gdHorizontal);
    else DrawTabBackPicture(p, f, scratch);
    // Margins.
    const TTabMargin& m = *tabMargin_;
    if (pos == tpLeft) {
        // The top margin is subtracted because the caption runs upwards from the bottom on this
        // side.
        x += m.LeftMargin(), y -= m.TopMargin();
        // CloseOrigin moves the left-sided close button down by the same overlap when there is an
        // active picture, so caption and button stay together.
        if (!tabBackGroundActive_->Empty()) y += tabOverlap_ + 3;
    } else {
        x += m.LeftMargin(), y += m.TopMargin();
    }
    // The active picture is used only when the ordinary tab picture is set too. The copy in last
    // already holds the text origin with its margins, so DrawActivePictureTab must not add them
    // again.
    if (active && !tabBackGroundActive_->Empty() && !tabBackGround_->Empty()) {
        last = f;
        return true;
    }
    DrawTabCaption(p, f);
    return false;
}

// A tab without a picture: fill and outline.
void TExPageControl::DrawTabFace(TabPaint& p, TabFace& f, TColor c1, TColor c2, bool horizontal)
{
    TCanvas* c = p.c;
    const int W = p.W, H = p.H, SB = p.SB, ST = p.ST, SR = p.SR, SL = p.SL;
    const TTabPosition pos = p.pos;
    const bool vertical = p.vertical, joinable = p.joinable, active = f.active;
    int& J = p.J;
    int &L = f.L, &T = f.T, &R = f.R, &B = f.B;
    const bool gradient = c2 != clNone;
    // Fill.
    c->Brush().SetStyle(bsSolid);
    // The fill grows one pixel on the side away from the page, and the changed bounds go back
    // through f to the outline. Gradient rectangles are a pixel shorter along their run, because
    // the last band of DrawGradient can reach that far past the end.
    switch (pos) {
    case tpTop:
        T -= 1;
        if (gradient) DrawGradient(c, c1, c2, horizontal, Rect(L, T, horizontal ? R - 1 : R, B - 1), 16);
        else c->FillRect(Rect(L, T, R, B));
        break;
    case tpBottom:
        B += 1;
        if (gradient) DrawGradient(c, c1, c2, horizontal, Rect(L, T, horizontal ? R - 1 : R, horizontal ? B : B - 1), 16);
        else c->FillRect(Rect(L, T, R, B));
        break;
    case tpLeft:
        L -= 1;
        if (gradient) DrawGradient(c, c1, c2, horizontal, Rect(L, T, R - 1, horizontal ? B : B - 1), 16);
        else c->FillRect(Rect(L, T, R, B));
        break;
    case tpRight:
        if (gradient) DrawGradient(c, c1, c2, horizontal, active ? Rect(L, T, R, B) : Rect(L, T, R, horizontal ? B : B - 1), 16);
        else c->FillRect(Rect(L, T, R, B));
        R += 1;
        break;
    }
    // Outline.
    c->Pen().SetColor(tabBorderColor_);
    // Without a clear brush the rectangles below would wipe out the fill just painted.
    c->Brush().SetStyle(bsClear);
    TExTabSheet* next = FindNextPage(f.page, true, true);
    const bool nextActive = next && next == activePage_;
    // A tab within 3 pixels of the row's far end counts as the last one: with SR = 200 a right
    // edge of 198 does, 197 does not. Such a tab keeps its separator even if the next page is
    // active.
    const bool atEnd = vertical ? B > SB - 3 : R > SR - 3;
    const bool separator = !(nextActive && !atEnd);
    if (!active && joinable) {
        // In a control with several rows only the tabs touching the page draw the joining border.
        // With SB = 48, a tab ending at 24 gets J = 0 and one ending at 48 gets J = 1.
        const bool touches = pos == tpTop ? B >= SB : pos == tpBottom ? T <= ST : pos == tpLeft ? R >= SR : L <= SL;
        J = touches ? 1 : 0;
    }
    if (tabStyle_ == tsDotNet) {
        if (active) {
            switch (pos) {
            // The active outline is left open towards the page. Inactive tabs in this look have no
            // outline, only the border line along the page and a separator two pixels wide.
            case tpTop: Lines(c, {Point(L, B), Point(L, T), Point(R, T), Point(R, B)}); break;
            case tpBottom: Lines(c, {Point(L, T - 1), Point(L, B), Point(R, B), Point(R, T - 1)}); break;
            case tpLeft: Lines(c, {Point(R, T), Point(L, T), Point(L, B), Point(R, B)}); break;
            case tpRight: Lines(c, {Point(L - 1, T), Point(R - 1, T), Point(R - 1, B), Point(L - 1, B)}); break;
            }
        } else {
            switch (pos) {
            case tpTop: Line(c, L, B, R, B); break;
            case tpBottom: Line(c, L, T - 1, R, T - 1); break;
            case tpLeft: Line(c, R, T, R, B); break;
            case tpRight: Line(c, L - 1, T, L - 1, B); break;
            }
            if (separator) {
                c->Pen().SetColor(activeColor_);
                if (vertical) Line(c, L + 2, B - 2, R - 2, B - 2), Line(c, L + 2, B - 3, R - 2, B - 3);
                else Line(c, R - 2, B - 3, R - 2, T + 2), Line(c, R - 3, B - 3, R - 3, T + 2);
            }
        }
    } else if (active) {
        switch (pos) {
        // An open line rather than a rectangle, so that no border separates the active tab from
        // its page.
        case tpTop: Lines(c, {Point(L, B - 1), Point(L, T), Point(R, T), Point(R, B)}); break;
        case tpBottom: Lines(c, {Point(L, T), Point(L, B), Point(R, B), Point(R, T - 1)}); break;
        case tpLeft: Lines(c, {Point(R - 1, T), Point(L, T), Point(L, B), Point(R, B)}); break;
        case tpRight: Lines(c, {Point(L, T), Point(R - 1, T), Point(R - 1, B), Point(L - 1, B)}); break;
        }
    } else {
        switch (pos) {
        // The right bound is excluded, so R + 1 draws the edge in column R, where an adjoining tab
        // starts, and the two share one line. Near the control's edge the edge stays in column R -
        // 1. J adds the row that replaces the border erased by DrawJoinLine.
        case tpTop: c->Rectangle(L, T, R > W - 5 ? R : R + 1, B + J); break;
        case tpBottom: c->Rectangle(L, T - J, R > W - 5 ? R : R + 1, B); break;
        case tpLeft: c->Rectangle(L, T, R + J, B > H - 5 ? B : B + 1); break;
        case tpRight: c->Rectangle(L - J, T, R, B > H - 5 ? B : B + 1); break;
        }
    }
    // Puts back the value DrawJoinLine set, so one tab's result does not carry over to the next.
    if (!active && joinable) J = 1;
}

// A tab drawn with the tabs' picture; the text origin moves to suit it.
void TExPageControl::DrawTabBackPicture(const TabPaint& p, TabFace& f, TBitmap& scratch)
{
    TCanvas* c = p.c;
    const bool vertical = p.vertical;
    const int L = f.L, T = f.T, R = f.R, B = f.B;
    int &x = f.x, &y = f.y;
    // The picture is longer than the tab so that it can overlap the next one. A tab 60 wide with
    // an overlap of 5 gets a length of 67; drawn from L - 1, it reaches 6 pixels past the tab's
    // right edge.
    const int len = (vertical ? B - T : R - L) + tabOverlap_ + (vertical ? 3 : 2);
    switch (p.pos) {
    case tpTop: DrawTabPicture(c, &scratch, L - 1, T - 2, len, false); break;
    case tpBottom: DrawTabPicture(c, &scratch, L - 2, T - 1, len, false), y += 3; break;
    case tpLeft: DrawTabPicture(c, &scratch, L, T, len, true), x -= 2, y -= 3; break;
    case tpRight: DrawTabPicture(c, &scratch, L - 1, T - 2, len, true), x -= TabHeight() / 3, y -= 3; break;
    }
}

// Close button, picture, caption and focus mark of one tab.
void TExPageControl::DrawTabCaption(const TabPaint& p, TabFace& f)
{
    TCanvas* c = p.c;
    const TTabPosition pos = p.pos;
    const bool vertical = p.vertical, active = f.active;
    TExTabSheet* page = f.page;
    const TRect& tr = f.tr;
    const int R = f.R, B = f.B;
    int &x = f.x, &y = f.y;
    std::unique_ptr<TFont> turned;
    // The rotation is set on a copy, so neither the shared active font nor the canvas font that
    // later tabs start from is turned.
    if (vertical) {
        turned = std::make_unique<TFont>();
        turned->Assign(active ? *activeFont_ : c->Font());
        // Escapement counts tenths of a degree counterclockwise: -2700 equals a quarter turn that
        // reads upwards, and -900 reads downwards.
        turned->SetEscapement(pos == tpLeft ? -2700 : -900);
    }
    if (page->showClose_) DrawCloseButton(tr, active);
    // Must come before the caption, because it moves x and y past the picture.
    DrawTabImage(c, exImages_, page->imageIndex_, pos, x, y);
    if ((active && pos == tpTop) || pos == tpBottom) c->Font().Assign(*activeFont_);
    else if (turned) c->Font().Assign(*turned);
    // A caption written directly in the active font keeps that font's colour; the others take the
    // page's text colour.
    if (!((active && pos == tpTop) || pos == tpBottom)) c->Font().SetColor(page->textColor_);
    // Set last so that the grey of a disabled tab overrides either colour.
    if (!page->tabEnable_) c->Font().SetColor(TColor(0x808080));
    c->Brush().SetStyle(bsClear);
    if (vertical) {
        c->TextOut(x, y, page->Caption());
    } else {
        // Margins can push the origin past the tab's edge, and the maximum keeps the rectangle
        // from turning inside out. DT_NOCLIP lets a long caption run on beyond it.
        TRect text = Rect(x, y, std::max(x, R), std::max(y, B));
        DrawText(c->Handle(), page->Caption(), -1, &text, DT_SINGLELINE | DT_NOCLIP);
    }
    c->Brush().SetStyle(bsSolid);
    if (active || turned) c->Font().Assign(*Font());
    if (ShowFocus && active && Focused()) DrawTabFocus(c, tr);
}

// The active tab with its own picture, drawn over its neighbours.
void TExPageControl::DrawActivePictureTab(const TabPaint& p, const TabFace& last, TBitmap& scratch)
{
    TCanvas* c = p.c;
    const TTabPosition pos = p.pos;
    const bool vertical = p.vertical;
    const TRect& lastRect = last.tr;
    TExTabSheet* page = activePage_;
    const int L = lastRect.Left, T = lastRect.Top;
    const int len = (vertical ? lastRect.Height() : lastRect.Width()) + tabOverlap_ + (vertical ? 3 : 2);
    scratch.Assign(*tabBackGroundActive_);
    // Any lowering of 1 or more moves the picture a fixed pixel or two towards the page; a larger
    // lowerActive_ moves only the caption and the close button further.
    const bool low = lowerActive_ >= 1;
    switch (pos) {
    case tpTop: DrawTabPicture(c, &scratch, L - 2, low ? T - 1 : T - 2, len, false); break;
    case tpBottom: DrawTabPicture(c, &scratch, L - 2, low ? T - 3 : T - 1, len, false); break;
    case tpLeft: DrawTabPicture(c, &scratch, low ? L + 1 : L, T, len, true); break;
    case tpRight: DrawTabPicture(c, &scratch, low ? L - 3 : L - 1, T - 2, len, true); break;
    }
    // Works on copies of the origin saved by DrawOneTab, which already includes the shifts made
    // for the ordinary tab picture.
    int x = last.x, y = last.y;
    if (page->showClose_) DrawCloseButton(lastRect, true);
    DrawTabImage(c, exImages_, page->imageIndex_, pos, x, y);
    c->Brush().SetStyle(bsClear);
    if (!vertical) {
        c->Font().Assign(*activeFont_);
        if (pos == tpBottom) y -= 2;
        TRect text = Rect(x, y, std::max(x, lastRect.Right), std::max(y, lastRect.Bottom));
        DrawText(c->Handle(), page->Caption(), -1, &text, DT_SINGLELINE | DT_NOCLIP);
    } else {
        c->Font().SetEscapement(pos == tpLeft ? -2700 : -900);
        c->Font().SetColor(page->textColor_);
        c->TextOut(x, y, page->Caption());
    }
    // Also clears the escapement and colour set on the canvas font above, so nothing drawn later
    // comes out turned.
    c->Font().Assign(*Font());
    c->Brush().SetStyle(bsSolid);
    if (ShowFocus && Focused()) {
        // The far edge comes in by the overlap the picture reaches over the next tab.
        TRect mark = lastRect;
        if (vertical) mark.Bottom -= tabOverlap_;
        else mark.Right -= tabOverlap_;
        DrawTabFocus(c, mark);
    }
}

// The outline of the tab under the mouse.
void TExPageControl::DrawHoverOutline(const TabPaint& p)
{
    TCanvas* c = p.c;
    const int W = p.W, H = p.H;
    // Asks for the rectangle afresh and then grows it to follow the outlines of DrawTabFace,
    // leaving it open towards the page.
    TRect r = TabRectEx(hoverTab_);
    int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    c->Pen().SetColor(TabHoverBorder);
    switch (p.pos) {
    case tpTop:
        T -= 1;
        // Near the control's right edge the line moves in by one so that it stays visible: at W =
        // 300 a tab ending at 300 gets its line in column 299.
        if (R > W - 5) R -= 1;
        Lines(c, {Point(L, B - 2), Point(L, T), Point(R, T), Point(R, B - 1)});
        break;
    case tpBottom:
        if (R > W - 5) R -= 1;
        Lines(c, {Point(L, T + 1), Point(L, B), Point(R, B), Point(R, T)});
        break;
    case tpLeft:
        L -= 1, T -= 2;
        if (B > H - 5) B -= 1;
        Lines(c, {Point(R - 1, T + 2), Point(L, T + 2), Point(L, B), Point(R, B)});
        break;
    case tpRight:
        L += 1;
        if (B > H - 5) B -= 1;
        Lines(c, {Point(L, T), Point(R, T), Point(R, B), Point(L - 1, B)});
        break;
    }
}

// ---------------------------------------------------------------- close buttons

namespace {

// Gives the top left corner of the 12 by 11 button. It applies the same margins and lowering as
// the caption in DrawOneTab, so a change to one needs the same change in the other.
TPoint CloseOrigin(TTabPosition pos, const TTabMargin& m, const TRect& r, int lower, int overlap, bool activePicture)
{
    switch (pos) {
    case tpLeft: {
        const int left = r.Left + m.LeftMargin() + lower;
        const int bottom = r.Bottom - m.TopMargin() + (activePicture ? overlap : 0);
        // The box is 11 high and keeps 2 pixels of space: with a bottom of 100 it covers 87..98.
        return Point(left + 2, bottom - 13);
    }
    case tpRight: return Point(r.Left + m.LeftMargin() - lower + 2 + 2, r.Top + m.TopMargin() + 2);
    default: return Point(r.Left + m.LeftMargin() + 2, r.Top + m.TopMargin() + lower + 2);
    }
}

void PaintBox(TCanvas* c, TPoint o, TColor fill, TColor outline, TColor cross)
{
    c->Brush().SetStyle(bsSolid);
    c->Brush().SetColor(fill);
    c->Pen().SetColor(outline);
    c->Pen().SetStyle(psSolid);
    // The 12 by 11 size matches the clip in DrawCloseGlyph and the room the caption leaves in
    // DrawOneTab.
    c->Rectangle(o.X, o.Y, o.X + 12, o.Y + 11);
    c->Pen().SetColor(cross);
    // Each stroke of the cross is two lines a pixel apart at their ends, which makes it look
    // thicker.
    Line(c, o.X + 3, o.Y + 7, o.X + 9, o.Y + 2);
    Line(c, o.X + 4, o.Y + 7, o.X + 8, o.Y + 2);
    Line(c, o.X + 3, o.Y + 3, o.X + 9, o.Y + 8);
    Line(c, o.X + 4, o.Y + 3, o.X + 8, o.Y + 8);
}

}  // namespace

void TExPageControl::DrawCloseGlyph(TPoint p)
{
    TCanvas* c = Canvas();
    HDC dc = c->Handle();
    const int saved = SaveDC(dc);
    // A glyph larger than the button is cut off at 12 by 11, and a smaller one is not stretched.
    IntersectClipRect(dc, p.X, p.Y, p.X + 12, p.Y + 11);
    TBitmap glyph;
    // Transparency is set on a copy, so the glyph the control holds keeps its own settings.
    glyph.Assign(*closeGlyph_);
    glyph.SetTransparent(true);
    glyph.SetTransparentMode(tmAuto);
    c->Draw(p.X, p.Y, &glyph);
    RestoreDC(c->Handle(), saved);
}

void TExPageControl::DrawCloseButton(TRect tabRect, bool active)
{
    // Only the active tab is lowered, so an inactive tab's button stays at its normal height.
    const TPoint o = CloseOrigin(TabPosition(), *tabMargin_, tabRect, active ? lowerActive_ : 0, tabOverlap_,
                                 !tabBackGroundActive_->Empty());
    if (!closeGlyph_->Empty()) DrawCloseGlyph(o);
    else PaintBox(Canvas(), o, clWhite, TColor(0x808080), clBlack);
}

// Applies the active tab's lowering without asking which tab it is, so the rectangle passed should
// be the active tab's. With a glyph set it looks the same as the normal button; otherwise the
// outline and cross swap colours.
void TExPageControl::DrawHoverCloseButton(TRect tabRect)
{
    const TPoint o = CloseOrigin(TabPosition(), *tabMargin_, tabRect, lowerActive_, tabOverlap_, !tabBackGroundActive_->Empty());
    if (!closeGlyph_->Empty()) DrawCloseGlyph(o);
    else PaintBox(Canvas(), o, clWhite, clBlack, TColor(0x808080));
}

// Placed as the hover button is, so the button does not jump when pressed; without a glyph only
// the fill and the cross change.
void TExPageControl::DrawDownCloseButton(TRect tabRect)
{
    const TPoint o = CloseOrigin(TabPosition(), *tabMargin_, tabRect, lowerActive_, tabOverlap_, !tabBackGroundActive_->Empty());
    if (!closeGlyph_->Empty()) DrawCloseGlyph(o);
    else PaintBox(Canvas(), o, TColor(0xC0C0C0), clBlack, clBlack);
}

}  // namespace frame
