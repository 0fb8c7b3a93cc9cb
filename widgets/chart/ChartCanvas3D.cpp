// The GDI chart canvas. A map of its parts, in order:
// - state: the DC's colours, modes and alignment, monochrome, the buffer switch, pixels;
// - buffer: InitWindow, ShowImage and the bitmap drawn into;
// - 2D drawing: lines, shapes, pictures, the donut;
// - text: TextOut with shadow, outline and gradient (DrawStyledText); what of a line can
//   show (SeeClipFrom, LineMissesClip, ShownRun); zoomed, turned and 3D text;
// - clipping: rectangles and the cube;
// - projection: the 3D trigonometry and perspective, 3D to 2D and back;
// - projected primitives: lines, rectangles, planes and polygons at a depth.
#include "widgets/chart/ChartCanvas3D.h"

#include <algorithm>
#include <cmath>

#include "platform/controls/Controls.h"
#include "platform/graphics/GDI.h"
#include "widgets/chart/ChartBlend.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartPen.h"
#include "widgets/chart/ChartProcs.h"

namespace chart {

using namespace platform;

// Draws chart elements with GDI on a platform canvas, turning 3D chart coordinates into pixels
// first. A frame starts in InitWindow, which takes scale and angles from the view options and
// picks the drawing target; Projection then sets the centre and perspective, and ShowImage copies
// the buffer out. Between InitWindow and ShowImage a buffered chart has canvas_ pointing at its
// bitmap, and that bitmap stays for ReDrawBitmap until dirty_ is set. The projected primitives
// convert their corners and end in the plain MoveTo, LineTo and Polygon, often through the shared
// FourPoints. Text goes through TextOut, which leaves out lines outside the clip box.
TChartCanvas3D::TChartCanvas3D() = default;
TChartCanvas3D::~TChartCanvas3D() = default;

// ---------------------------------------------------------------- state

HDC TChartCanvas3D::GetHandle() { return canvas_->Handle(); }
TColor TChartCanvas3D::GetBackColor() { return TColor(GetBkColor(GetHandle())); }
void TChartCanvas3D::SetBackColor(TColor c) { SetBkColor(GetHandle(), ColorToRGB(c)); }
TCanvasBackMode TChartCanvas3D::GetBackMode() { return TCanvasBackMode(GetBkMode(GetHandle())); }
void TChartCanvas3D::SetBackMode(TCanvasBackMode m)
{
    // The enum values 1 and 2 equal GDI's TRANSPARENT and OPAQUE, so the cast is enough; cbmNone
    // has no GDI mode and leaves the DC as it is.
    if (m == cbmTransparent || m == cbmOpaque) SetBkMode(GetHandle(), int(m));
}
// The platform:: prefix is needed: without it the name finds this member, not the GDI function.
unsigned TChartCanvas3D::GetTextAlign() { return platform::GetTextAlign(GetHandle()); }
void TChartCanvas3D::SetTextAlign(unsigned align) { platform::SetTextAlign(GetHandle(), align); }

void TChartCanvas3D::SetMonochrome(bool v)
{
    if (monochrome_ == v) return;
    monochrome_ = v;
    // The kept frame has the old colours, so ReDrawBitmap must refuse it until ShowImage has shown
    // a new one.
    dirty_ = true;
    if (options_) options_->Repaint();
}

void TChartCanvas3D::SetUseBuffer(bool v)
{
    if (buffered_ == v) return;
    buffered_ = v;
    if (!v && buffer_) {
        // canvas_ may still point into the bitmap, so it goes through DeleteBitmap, which detaches
        // it first.
        DeleteBitmap();
        dirty_ = true;
    } else if (v && buffer_) {
        SetCanvas(buffer_->Canvas());
    }
}

TColor TChartCanvas3D::GetPixel(int x, int y) { return canvas_->Pixel(x, y); }
// ColorToRGB turns a symbolic system colour into a plain RGB value before it is written.
void TChartCanvas3D::SetPixel(int x, int y, TColor c) { canvas_->SetPixel(x, y, TColor(ColorToRGB(c))); }

// ---------------------------------------------------------------- buffer

TRect TChartCanvas3D::InitWindow(TCanvas* dest, TView3DOptions* options, TColor color, bool is3D,
                                  const TRect& userRect)
{
    // bounds_ keeps the destination's coordinates even when drawing is buffered and the caller
    // gets a rectangle starting at 0, 0.
    bounds_ = userRect;
    options_ = options;
    if (options) fontZoom_ = options->FontZoom();
    is3D_ = is3D;
    // These defaults hold for a flat chart or one without options: no slanted depth and a scale of
    // 1.
    orthogonal_ = false;
    k_ = 1;
    if (is3D && options) {
        orthogonal_ = options->Orthogonal();
        if (orthogonal_) {
            double a = options->OrthoAngle();
            // An angle above 90 degrees sends depth to the left instead of the right. For 135, ox_
            // becomes -1 and the angle 45, so oy_ is 1 and each unit of depth moves a point one
            // left and one up.
            if (a > 90) {
                ox_ = -1;
                a = 180 - a;
            } else {
                ox_ = 1;
            }
            const double c = std::cos(a * ChartPiStep);
            // Near 90 degrees the cosine falls below 0.01 and the tangent grows without limit, so
            // the vertical step is set to 1 there.
            oy_ = c < 0.01 ? 1 : std::tan(a * ChartPiStep);
        }
        // Zoom is in per cent: 150 gives a scale of 1.5.
        k_ = options->Zoom() * 0.01;
        zoomText_ = options->ZoomText();
    }
    // Must follow the choice of orthogonal_ above, since CalcTrigValues returns at once for an
    // orthogonal view.
    if (is3D) CalcTrigValues();
    // Without a buffer the drawing goes straight to dest, in dest's own coordinates, so userRect
    // is returned unchanged.
    if (!buffered_) {
        SetCanvas(dest);
        return userRect;
    }
    // An inverted rectangle counts as empty, so the buffer never gets a negative size.
    const int w = std::max(0, userRect.Width()), h = std::max(0, userRect.Height());
    // The buffer holds what shows: the chart's rectangle within the destination's clip.
    shown_ = {0, 0, w, h};
    if (dest) {
        TRect clip;
        // An empty clip region leaves nothing to show; the zeroed box then ends in an empty
        // shown_.
        if (GetClipBox(dest->Handle(), &clip) == NULLREGION) clip = {};
        // Moves the clip box into the chart's own coordinates. With userRect from 100 to 500 and a
        // clip from 150 to 300, shown_ runs from 50 to 200.
        shown_ = {std::max(0, clip.Left - userRect.Left), std::max(0, clip.Top - userRect.Top),
                  std::min(w, clip.Right - userRect.Left), std::min(h, clip.Bottom - userRect.Top)};
        // A clip wholly beside the chart gives right below left or bottom below top, which SetSize
        // must not see.
        if (shown_.Right < shown_.Left || shown_.Bottom < shown_.Top) shown_ = {0, 0, 0, 0};
    }
    if (!buffer_) buffer_ = std::make_unique<TBitmap>();
    // The bitmap is only as large as the visible part, so a large chart in a small view costs
    // little memory.
    buffer_->SetSize(shown_.Width(), shown_.Height());
    // Detaches the canvas's change handlers, so drawing into the buffer notifies nobody through
    // them.
    buffer_->Canvas()->OnChange = nullptr;
    buffer_->Canvas()->OnChanging = nullptr;
    // Shifts the bitmap's origin so that elements can go on using whole-chart coordinates. With
    // shown_.Left at 50, chart column 50 lands in bitmap column 0.
    SetWindowOrgEx(buffer_->Canvas()->Handle(), shown_.Left, shown_.Top, nullptr);
    // A see-through chart starts from what lies under it, not from its last frame.
    if (color == clNone && dest && !IsRectEmpty(shown_))
        BitBlt(buffer_->Canvas()->Handle(), shown_.Left, shown_.Top, shown_.Width(), shown_.Height(), dest->Handle(),
               userRect.Left + shown_.Left, userRect.Top + shown_.Top, SRCCOPY);
    SetCanvas(buffer_->Canvas());
    return {0, 0, w, h};
}

void TChartCanvas3D::ShowImage(TCanvas* dest, TCanvas* defaultCanvas, const TRect& userRect)
{
    if (buffered_ && buffer_) {
        // Copied before the canvas is switched back. TransferBitmap adds the shown_ offset itself,
        // so the chart's own corner is passed here.
        TransferBitmap(userRect.Left, userRect.Top, dest);
        // From here on the bitmap matches the chart and ReDrawBitmap may use it.
        dirty_ = false;
    }
    // Also run without a buffer; the canvas set here is the one ReDrawBitmap later copies to.
    SetCanvas(defaultCanvas);
}

bool TChartCanvas3D::ReDrawBitmap()
{
    // False means the kept frame cannot serve and the chart has to be drawn anew.
    if (dirty_ || !buffer_ || !canvas_) return false;
    // The last frame serves only if it holds all that shows now.
    TRect clip;
    // The clip is compared in coordinates starting at the chart's corner, the same as shown_. If
    // part of the chart now uncovered lies outside shown_, the bitmap has no pixels for it. When
    // nothing of the chart shows, the test passes and the copy does no harm.
    if (GetClipBox(canvas_->Handle(), &clip) != NULLREGION &&
        IntersectRect(clip, clip, {0, 0, bounds_.Width(), bounds_.Height()}) &&
        (clip.Left < shown_.Left || clip.Top < shown_.Top || clip.Right > shown_.Right || clip.Bottom > shown_.Bottom))
        return false;
    TransferBitmap(0, 0, canvas_);
    return true;
}

void TChartCanvas3D::DeleteBitmap()
{
    // canvas_ points at a canvas owned by the bitmap, so it must be let go before the bitmap is
    // freed or it would dangle.
    if (buffer_ && canvas_ == buffer_->Canvas()) SetCanvas(nullptr);
    buffer_.reset();
}

void TChartCanvas3D::TransferBitmap(int x, int y, TCanvas* canvas)
{
    if (!buffer_ || !canvas) return;
    // The source starts at shown_, not 0, because the buffer's window origin was moved there; the
    // same offset puts the part in its place on the target.
    BitBlt(canvas->Handle(), x + shown_.Left, y + shown_.Top, buffer_->Width(), buffer_->Height(),
           buffer_->Canvas()->Handle(), shown_.Left, shown_.Top, SRCCOPY);
}

// ---------------------------------------------------------------- 2D drawing

void TChartCanvas3D::MoveTo(int x, int y) { canvas_->MoveTo(x, y); }
void TChartCanvas3D::LineTo(int x, int y) { canvas_->LineTo(x, y); }

void TChartCanvas3D::Line(int x0, int y0, int x1, int y1)
{
    // GDI's LineTo stops short of the end pixel and leaves the current position at the end point,
    // where a following LineTo goes on.
    MoveTo(x0, y0);
    LineTo(x1, y1);
}
void TChartCanvas3D::DoHorizLine(int x0, int x1, int y) { Line(x0, y, x1, y); }
void TChartCanvas3D::DoVertLine(int x, int y0, int y1) { Line(x, y0, x, y1); }

void TChartCanvas3D::Polyline(const TPoint* pts, int count)
{
    // Fewer than two points make no line, so an empty or single-point series draws nothing.
    if (count >= 2) canvas_->Polyline(pts, count);
}

void TChartCanvas3D::Polygon(const TPoint* pts, int count)
{
    if (count >= 2) canvas_->Polygon(pts, count);
}

void TChartCanvas3D::Rectangle(int x0, int y0, int x1, int y1) { canvas_->Rectangle(x0, y0, x1, y1); }
void TChartCanvas3D::RoundRect(int x1, int y1, int x2, int y2, int w, int h) { canvas_->RoundRect(x1, y1, x2, y2, w, h); }
void TChartCanvas3D::Ellipse(int x1, int y1, int x2, int y2) { canvas_->Ellipse(x1, y1, x2, y2); }
void TChartCanvas3D::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    canvas_->Arc(x1, y1, x2, y2, x3, y3, x4, y4);
}
void TChartCanvas3D::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    canvas_->Pie(x1, y1, x2, y2, x3, y3, x4, y4);
}
void TChartCanvas3D::FillRect(const TRect& r) { canvas_->FillRect(r); }

void TChartCanvas3D::Draw(int x, int y, TGraphic* g)
{
    // A picture that is null or has no content is passed over.
    if (g && !g->Empty()) canvas_->Draw(x, y, g);
}

void TChartCanvas3D::StretchDraw(const TRect& r, TGraphic* g)
{
    if (g) canvas_->StretchDraw(r, g);
}

void TChartCanvas3D::PolygonFour() { Polygon(FourPoints.data(), 4); }

void TChartCanvas3D::Donut(int xc, int yc, int xr, int yr, double startAngle, double endAngle, double holePercent)
{
    // Radii of the hole: 50 per cent of an outer radius of 100 gives 50.
    const double ix = xr * holePercent * 0.01, iy = yr * holePercent * 0.01;
    auto at = [&](double rx, double ry, double a) {
        return TPoint{xc + ChartRound(rx * std::cos(a)), yc - ChartRound(ry * std::sin(a))};
    };
    // The path as points: the outer arc counter-clockwise, the inner one back.
    const int n = std::max(2, std::min(180, ChartRound(std::fabs(endAngle - startAngle) * 180 / M_PI / 2) + 2));
    // n is about one point per two degrees of sweep: a quarter turn gives 45 + 2 = 47 points, and
    // a full turn would give 182 but is held to 180. The lower limit of 2 keeps the divisor n - 1
    // from being zero.
    TPointArray pts;
    for (int i = 0; i < n; ++i) pts.push_back(at(xr, yr, startAngle + (endAngle - startAngle) * i / (n - 1)));
    const TPoint innerEnd = at(ix, iy, endAngle), innerStart = at(ix, iy, startAngle);
    pts.push_back(innerEnd);
    // With a hole of 0 per cent both inner ends are the centre, so one point is enough and the
    // shape closes as a pie slice.
    if (innerEnd != innerStart) {
        // Runs backwards from n - 2 to 1, because both ends of the inner arc are added on their
        // own. Going back keeps the outline from crossing itself.
        for (int i = n - 2; i > 0; --i) pts.push_back(at(ix, iy, startAngle + (endAngle - startAngle) * i / (n - 1)));
        pts.push_back(innerStart);
    }
    Polygon(pts);
}

// ---------------------------------------------------------------- text

TRect TChartCanvas3D::TextRectAt(int x, int y, const std::string& text)
{
    const int w = TextWidth(text);
    unsigned a = GetTextAlign();
    if (a >= 8) a -= 8;
    TRect r{x, y, x + w, y + TextHeight(text)};
    if (a == TA_RIGHT) {
        r.Left = x - w;
        r.Right = x;
    } else if (a == TA_CENTER) {
        r.Left = x - w / 2;
        r.Right = x + w / 2;
    }
    return r;
}

void TChartCanvas3D::DrawTextAt(int x, int y, const std::string& text)
{
    ExtTextOut(GetHandle(), x, y, 0, nullptr, text, -1);
}

void TChartCanvas3D::TextOut(int x, int y, const std::string& text)
{
    // Done before any colour, blending or path work, so a line out of view costs little.
    if (LineMissesClip(x, y, text)) return;
    HDC dc = GetHandle();
    TChartShadow* shadow = assignedFont_ && assignedFont_->HasShadow() ? assignedFont_->Shadow() : nullptr;
    if (shadow && (shadow->HorizSize() != 0 || shadow->VertSize() != 0)) {
        int sx = x, sy = y;
        // A negative shadow size moves the text, not the shadow, so the pair still starts at the
        // given point. With -3 the shadow stays at x and the text goes to x + 3; with 3 the text
        // stays and the shadow goes to x + 3.
        if (shadow->HorizSize() < 0) x -= shadow->HorizSize();
        else sx += shadow->HorizSize();
        if (shadow->VertSize() < 0) y -= shadow->VertSize();
        else sy += shadow->VertSize();
        TChartBlend* blend = nullptr;
        if (shadow->Transparency() > 0) blend = BeginBlending(TextRectAt(sx, sy, text), shadow->Transparency());
        // The handle is asked for again once blending has begun, and again after it ends, so
        // nothing here relies on it staying the same.
        dc = GetHandle();
        platform::SetTextColor(dc, ColorToRGB(shadow->Color()));
        DrawTextAt(sx, sy, text);
        if (blend) EndBlending(blend);
    }
    dc = GetHandle();
    // The shadow has changed the DC's text colour, so the font's colour is set after it.
    platform::SetTextColor(dc, ColorToRGB(font_->Color()));
    TChartFont* f = assignedFont_;
    const bool outline = f && f->HasOutLine() && f->OutLine()->Visible();
    const bool gradient = f && f->HasGradient() && f->Gradient()->Visible();
    // Outline and gradient need the letters as a path; plain text takes the shorter way below.
    if (outline || gradient) {
        DrawStyledText(x, y, text, outline, gradient);
        return;
    }
    DrawTextAt(x, y, text);
}

// Lines up to this long are measured whole; longer ones only as far as what shows.
constexpr std::size_t kShortLine = 64;

// The clip box seen from a line drawn at (x, y) by the font's escapement: the spans of its
// corners' distances along the line, in the direction it is written, and across it, down
// from the line. No letter outside these spans reaches into the box, however the line is
// turned.
struct TChartCanvas3D::ClipSeen {
    double c = 1, s = 0;  // the line's direction
    double alongLo = 0, alongHi = 0, acrossLo = 0, acrossHi = 0;
};

// False where the DC has no clip box to tell by.
bool TChartCanvas3D::SeeClipFrom(int x, int y, ClipSeen& seen)
{
    TRect box;
    // Callers take false as "cannot tell" and then draw the line whole.
    if (const int kind = GetClipBox(GetHandle(), &box); kind == ERROR || kind == NULLREGION) return false;
    // Escapement is in tenths of a degree, so 3600 is a full turn and leaves the line level.
    const int escapement = font_->Escapement() % 3600;
    const double a = escapement / 10.0 * ChartPiStep;
    // Level text gets exact values, so its distances are free of rounding noise.
    seen.c = escapement == 0 ? 1.0 : std::cos(a);
    seen.s = escapement == 0 ? 0.0 : std::sin(a);
    bool first = true;
    for (const int px : {box.Left, box.Right})
        for (const int py : {box.Top, box.Bottom}) {
            // Screen y grows downwards while the turn is counter-clockwise, hence the minus. For
            // text turned by 90 degrees c is 0 and s is 1, so a corner 50 pixels above the start
            // lies at 50 along the line.
            const double u = (px - x) * seen.c - (py - y) * seen.s;
            const double v = (px - x) * seen.s + (py - y) * seen.c;
            seen.alongLo = first ? u : std::min(seen.alongLo, u);
            seen.alongHi = first ? u : std::max(seen.alongHi, u);
            seen.acrossLo = first ? v : std::min(seen.acrossLo, v);
            seen.acrossHi = first ? v : std::max(seen.acrossHi, v);
            first = false;
        }
    return true;
}

// Where a line starts along itself from the point it is drawn at, by the DC's alignment;
// the line is measured only when the alignment needs it and width (>= 0) is not given.
int TChartCanvas3D::LineStart(const std::string& text, int width)
{
    // The mask keeps the horizontal alignment bits: TA_RIGHT is 2 and TA_CENTER is 6, so vertical
    // flags cannot disturb the comparison.
    const unsigned h = GetTextAlign() & 6;
    if (h != TA_RIGHT && h != TA_CENTER) return 0;
    const int w = width >= 0 ? width : TextWidth(text);
    // Negative because the line starts before its drawing point: a width of 41 gives -41 for right
    // alignment and -20 for centred text.
    return h == TA_RIGHT ? -w : -(w / 2);
}

// A line drawn at (x, y) with its shadow and outline lies wholly outside the clip box, so
// that drawing it can be left out: many lines cost what shows of them. Across the line a
// font's height either way holds it whatever its vertical alignment. Along it only a short
// line is measured: measuring a long one would cost its whole length.
bool TChartCanvas3D::LineMissesClip(int x, int y, const std::string& text)
{
    ClipSeen seen;
    // An empty text counts as not missing, so it goes on to the normal drawing.
    if (text.empty() || !SeeClipFrom(x, y, seen)) return false;
    TEXTMETRIC tm;
    GetTextMetrics(GetHandle(), tm);
    TChartFont* f = assignedFont_;
    // Allows for letters that reach past their measured width and for the outline's stroke. The
    // sum is 64-bit so that large sizes cannot overflow it.
    long long margin = tm.tmMaxCharWidth + 2LL * std::max(1, f && f->HasOutLine() ? f->OutLine()->Width() : 1);
    // The sign of the shadow size does not matter here, since either the text or the shadow moves
    // by that amount.
    if (f && f->HasShadow()) margin += std::abs((long long)f->Shadow()->HorizSize()) + std::abs((long long)f->Shadow()->VertSize());
    const double across = double(tm.tmHeight) + double(margin);
    // Tested first because it needs only the font's height, not the width of the text.
    if (seen.acrossHi < -across || seen.acrossLo > across) return true;
    if (text.size() > kShortLine) return false;
    const int width = TextWidth(text);
    const double start = LineStart(text, width);
    // With start 0, width 100 and margin 20, a box that begins at 130 along the line is missed,
    // since 100 is below 110; one that begins at 115 is not.
    return start + width < seen.alongLo - double(margin) || start > seen.alongHi + double(margin);
}

// The characters of a line drawn at (x, y), by the DC's alignment and the font's escapement,
// that reach into the clip box widened by margin on each side; (x, y) becomes where the part
// kept starts, aligned to its start. The whole line where the text is short or the DC has no
// clip box to tell by.
std::string TChartCanvas3D::ShownRun(int& x, int& y, const std::string& text, int margin)
{
    if (text.size() <= kShortLine) return text;
    ClipSeen seen;
    if (!SeeClipFrom(x, y, seen)) return text;
    // Width of the first n characters, measured as one piece so that it matches where the whole
    // line puts them.
    auto width = [&](std::size_t n) { return n == 0 ? 0 : TextWidth(text.substr(0, n)); };
    const double c = seen.c, s = seen.s, lo = seen.alongLo, hi = seen.alongHi;
    const int escapement = font_->Escapement() % 3600;
    const unsigned h = GetTextAlign() & 6;
    const int start = LineStart(text);
    // The first character whose end passes an edge: by halving, on measured widths.
    auto firstPast = [&](double edge) {
        // Prefix widths grow with their length, which is what makes halving work: 10000 characters
        // take about 14 measurements. If no character passes the edge, the result is the text's
        // size.
        std::size_t l = 0, r = text.size();
        while (l < r) {
            const std::size_t mid = l + (r - l) / 2;
            if (start + width(mid + 1) > edge) r = mid;
            else l = mid + 1;
        }
        return l;
    };
    const std::size_t from = firstPast(lo - margin);
    // One past the character that crosses the far edge, so that a letter cut by the edge is kept.
    // With 10 pixel letters from 0 and widened edges at 90 and 210, from is 9 and to is 22, which
    // keeps 13 letters.
    const std::size_t to = std::min(text.size(), firstPast(hi + margin) + 1);
    // A right-aligned or centred line goes on even when whole, because its point must move to the
    // line's start.
    if (from == 0 && to == text.size() && h == TA_LEFT) return text;
    const int u = start + width(from);
    if (escapement == 0) {
        x += u;
    } else {
        // The shift follows the turned line; y is reduced because a counter-clockwise turn goes up
        // the screen.
        x += ChartRound(u * c);
        y -= ChartRound(u * s);
    }
    // A line that ends before the box has both limits at the text's size and gives an empty
    // string.
    return text.substr(from, to > from ? to - from : 0);
}

// Outlined and gradient letters through a path of the glyphs, turned or not; on a
// metafile the path goes in as polygons. Only the letters that can show go into the path,
// so that a long line costs what shows.
void TChartCanvas3D::DrawStyledText(int x, int y, const std::string& text, bool outline, bool gradient)
{
    // assignedFont_ must not be null. TextOut comes here only with an outline or gradient, both of
    // which it found on that font.
    TChartFont& f = *assignedFont_;
    if (outline) AssignVisiblePen(*f.OutLine());
    else pen_->SetStyle(psClear);
    brush_->SetColor(font_->Color());
    brush_->SetStyle(bsSolid);
    // With an opaque background GDI adds the text's box to the path, and the box would be filled
    // instead of the letters.
    SetBackMode(cbmTransparent);
    // Measured on the whole text before the alignment changes, so the gradient spans the full line
    // and its colours do not shift with the clipping.
    TRect r = TextRectAt(x, y, text);
    int runX = x, runY = y;
    TEXTMETRIC tm;
    GetTextMetrics(GetHandle(), tm);
    const int margin = tm.tmMaxCharWidth + 2 * std::max(1, pen_->Width());
    const std::string run = ShownRun(runX, runY, text, margin);
    const unsigned align = GetTextAlign();
    // Puts the alignment back on each way out, including the early returns below.
    struct KeepAlign {
        TChartCanvas3D& c;
        unsigned align;
        ~KeepAlign() { c.SetTextAlign(align); }
    } keepAlign{*this, align};
    // The shortened run is placed by its start, so the horizontal bits are cleared and the
    // vertical ones kept. This has to come after ShownRun, which reads the original alignment.
    if (runX != x || runY != y || run.size() != text.size()) SetTextAlign(align & ~6u);
    // Kept as a function because turning the path into a region uses it up, and the outline then
    // needs it again.
    auto textPath = [&] {
        HDC dc = GetHandle();
        BeginPath(dc);
        DrawTextAt(runX, runY, run);
        EndPath(dc);
    };
    textPath();
    if (gradient) {
        HDC dc = GetHandle();
        // Replaces the letters' path by the area the pen would cover, so the gradient colours the
        // outline instead of the inside. The pen chosen above sets its width.
        if (f.Gradient()->Outline()) WidenPath(dc);
        HRGN letters = PathToRegion(dc);
        if (letters && font_->Escapement() % 3600 != 0) {
            // Turned letters: the gradient covers the box they turn into.
            TRect box;
            GetRgnBox(letters, &box);
            TPoint vo, wo;
            GetViewportOrgEx(dc, &vo);
            GetWindowOrgEx(dc, &wo);
            // The region is in device units and the gradient wants logical ones. In a buffer whose
            // window origin is 50, device column 10 becomes 10 - 0 + 50 = 60.
            r = {box.Left - vo.X + wo.X, box.Top - vo.Y + wo.Y, box.Right - vo.X + wo.X, box.Bottom - vo.Y + wo.Y};
        }
        // PushClip frees the region, so letters must not be used or deleted after this.
        PushClip(letters);
        f.Gradient()->Draw(*this, r, 0);
        UnClipRectangle();
        // The gradient has painted the outline itself, so there is nothing left to stroke.
        if (f.Gradient()->Outline()) return;
        if (outline) {
            // The pen is chosen again after the gradient's own drawing. The brush is cleared below
            // so that the final fill leaves the gradient visible inside the letters.
            AssignVisiblePen(*f.OutLine());
            textPath();
            brush_->SetStyle(bsClear);
        }
    }
    // Only the gradient was asked for, and it is already drawn.
    if (!outline) {
        AbortPath(GetHandle());
        return;
    }
    // A font colour of clNone means hollow letters: stroked but not filled.
    if (font_->Color() == clNone) StrokePath(GetHandle());
    else StrokeAndFillPath(GetHandle());
}

void TChartCanvas3D::ZoomedTextOut(int x, int y, const std::string& text, int escapement)
{
    // Both are put back at the end, as the font is shared with the elements drawn next.
    const int oldEsc = font_->Escapement(), oldHeight = font_->Height();
    font_->SetEscapement(escapement);
    if (zoomText_ && k_ != 1) {
        const int size = std::max(1, ChartRound(font_->Size() * k_));
        // A negative height asks GDI for the letter height without internal leading. Size 10 at a
        // scale of 1.5 gives 15, which at 96 pixels per inch is -20. The size is held to at least
        // 1 because a height of 0 would select a default size.
        font_->SetHeight(-(size * font_->PixelsPerInch() / 72));
    }
    const unsigned align = GetTextAlign();
    if (escapement % 3600 != 0 && align != 0) {
        // The alignment holds along the turned text: place its top-left corner here.
        TEXTMETRIC tm;
        GetTextMetrics(GetHandle(), tm);
        const int w = canvas_->TextWidth(text);
        const unsigned h = align & 6, v = align & 24;
        // u is the offset along the text and d the one across it, from the drawing point to the
        // text's top-left corner.
        const double u = h == TA_CENTER ? -w / 2.0 : h == TA_RIGHT ? -w : 0.0;
        const double d = v == TA_BOTTOM ? -tm.tmHeight : v == TA_BASELINE ? -tm.tmAscent : 0.0;
        const double a = escapement / 10.0 * ChartPiStep, c = std::cos(a), s = std::sin(a);
        SetTextAlign(0);
        // Turns that offset with the text. Right-aligned text 100 wide at 90 degrees has u = -100,
        // so it starts 100 pixels below y and reads up to it.
        TextOut(x + ChartRound(u * c + d * s), y + ChartRound(-u * s + d * c), text);
        SetTextAlign(align);
    } else {
        TextOut(x, y, text);
    }
    font_->SetEscapement(oldEsc);
    font_->SetHeight(oldHeight);
}

void TChartCanvas3D::RotateLabel(int x, int y, const std::string& text, double angle)
{
    // Turned back into 0 .. 360 at once; an angle that is no number is drawn level.
    if (!std::isfinite(angle)) angle = 0;
    else if (angle > 360) angle = std::fmod(angle, 360.0) == 0 ? 360 : std::fmod(angle, 360.0);
    // Keeps the label from being filled behind its letters; the brush is still clear on return.
    brush_->SetStyle(bsClear);
    // The font takes tenths of a degree: an angle of 450 was brought back to 90 above and is
    // passed as 900.
    ZoomedTextOut(x, y, text, ChartRound(angle * 10));
}

void TChartCanvas3D::RotateLabel3D(int x, int y, int z, const std::string& text, double angle)
{
    const TPoint p = Calculate3DPosition(x, y, z);
    RotateLabel(p.X, p.Y, text, angle);
}

void TChartCanvas3D::TextOut3D(int x, int y, int z, const std::string& text)
{
    const TPoint p = Calculate3DPosition(x, y, z);
    if (!zoomText_ || k_ == 1) {
        TextOut(p.X, p.Y, text);
        return;
    }
    // The font's own escapement is passed on, so only the size changes with the zoom.
    ZoomedTextOut(p.X, p.Y, text, font_->Escapement());
}

// ---------------------------------------------------------------- clipping

void TChartCanvas3D::ClipRectangle(const TRect& r)
{
    ClipCanvas(*canvas_, r);
    // Counts the clips set through this canvas, so that UnClipRectangle can pair with them.
    ++clipDepth_;
}

void TChartCanvas3D::UnClipRectangle()
{
    // A call without a matching clip does nothing, since UnClipCanvas would otherwise remove
    // clipping this canvas did not set.
    if (clipDepth_ <= 0) return;
    --clipDepth_;
    UnClipCanvas(*canvas_);
}

void TChartCanvas3D::ClipCube(const TRect& r, int minZ, int maxZ)
{
    if (!is3D_) {
        // A flat chart has no depth to allow for, so the clip is the rectangle less one pixel at
        // the left, top and bottom.
        ClipRectangle({r.Left + 1, r.Top + 1, r.Right, r.Bottom - 1});
        return;
    }
    TPointArray p = {Calculate3DPosition(r.Left, r.Bottom, minZ), Calculate3DPosition(r.Left, r.Bottom, maxZ),
                     Calculate3DPosition(r.Left, r.Top, maxZ),    Calculate3DPosition(r.Right, r.Top, maxZ),
                     Calculate3DPosition(r.Right, r.Top, minZ),   Calculate3DPosition(r.Right, r.Bottom, minZ),
                     Calculate3DPosition(r.Left, r.Top, minZ),    Calculate3DPosition(r.Right, r.Bottom, maxZ)};
    // The projected corners come in no useful order and some fall inside the figure; the hull
    // leaves the outline. The size is read after this call because the hull may hold fewer points.
    ConvexHull(p);
    ClipPolygon(p.data(), int(p.size()));
}

// ---------------------------------------------------------------- projection

void TChartCanvas3D::CalcTrigValues()
{
    // An orthogonal view uses only ox_, oy_ and the scale.
    if (orthogonal_) return;
    double e = 0, r = 0, t = 0;
    if (options_) {
        e = -options_->Elevation();
        r = -options_->Rotation();
        t = options_->Tilt();
    }
    e *= ChartPiStep;
    r *= ChartPiStep;
    t *= ChartPiStep;
    // Perspective stays off until Projection runs, so Projection has to follow InitWindow in each
    // frame.
    hasPerspective_ = false;
    persp_ = 0;
    s1_ = std::sin((long double)e);
    c1_ = std::cos((long double)e);
    s2_ = std::sin((long double)r);
    c2_ = std::cos((long double)r);
    s3_ = std::sin((long double)t);
    c3_ = std::cos((long double)t);
    // Lets Calc3DPos skip the last turn when the tilt is zero.
    hasTilt_ = t != 0;
    a_ = double(c2_ * s3_);
    // b_ and xx_ are divisors in Calculate2DPosition. At a rotation of 90 degrees the cosine is
    // practically 0, so a small positive floor prevents division by zero.
    b_ = std::max(double(c2_ * c3_), 0.00001);
    xx_ = std::max(double(s1_ * s2_ * s3_ + c1_ * c3_), 0.00001);
    yx_ = double(c3_ * s1_ * s2_ - c1_ * s3_);
    xz_ = double(c1_ * s2_ * s3_ - c3_ * s1_);
    yz_ = double(c1_ * c3_ * s2_ + s1_ * s3_);
}

void TChartCanvas3D::Projection(int maxDepth, const TRect&, const TRect& r)
{
    int x, y;
    RectCenter(r, x, y);
    // XCenter, YCenter and ZCenter are the pivot in chart coordinates: the middle of the rectangle
    // and of the depth, moved by RotationCenter.
    XCenter = ChartRound(x + RotationCenter.X);
    YCenter = ChartRound(y + RotationCenter.Y);
    ZCenter = ChartRound(maxDepth * 0.5 + RotationCenter.Z);
    // xo_ and yo_ are where the pivot lands on screen. The view offsets are added only here, so
    // they slide the picture without changing what it turns around.
    xo_ = XCenter;
    yo_ = YCenter;
    if (options_) {
        xo_ += options_->HorizOffset();
        yo_ += options_->VertOffset();
        CalcPerspective(r);
    }
}

void TChartCanvas3D::CalcPerspective(const TRect& r)
{
    hasPerspective_ = options_ && options_->Perspective() > 0;
    if (!hasPerspective_) return;
    const int w = r.Right - r.Left;
    // Dividing by the width makes the effect relative to the chart's size. A perspective of 15 at
    // scale 1 and width 400 gives 0.00025, so a point 400 deep is divided by 1.1 and drawn at
    // about 91 per cent. A width below 1 counts as 1.
    persp_ = options_->Perspective() * k_ / 150.0 / (w < 1 ? 1 : w);
}

void TChartCanvas3D::Calc3DPos(int& x, int& y, int z)
{
    // Tested before is3D_, so DisableRotation does not change an orthogonal view. With ox_, oy_
    // and the scale at 1, a depth of 10 moves a point 10 right and 10 up.
    if (orthogonal_) {
        const int nx = ChartRound((x - XCenter + z * ox_) * k_) + xo_;
        y = ChartRound((y - YCenter - z * oy_) * k_) + yo_;
        x = nx;
        return;
    }
    // A flat chart uses its coordinates as pixels, so x and y stay as given.
    if (!is3D_) return;
    const long double xp = x - XCenter, yp = y - YCenter, zp = z - ZCenter;
    // First the rotation about the vertical axis gives u and the depth w, then the elevation about
    // the horizontal axis gives v.
    const long double w = zp * c2_ - xp * s2_, u = xp * c2_ + zp * s2_, v = yp * c1_ - w * s1_;
    const long double q = PerspectiveScale(w, yp);
    if (hasTilt_) {
        // The tilt turns the picture in the screen plane, around the point that xo_ and yo_ then
        // place.
        x = ChartRound(double((c3_ * u - s3_ * v) * q)) + xo_;
        y = ChartRound(double((c3_ * v + s3_ * u) * q)) + yo_;
    } else {
        x = ChartRound(double(u * q)) + xo_;
        y = ChartRound(double(v * q)) + yo_;
    }
}

void TChartCanvas3D::Calc3DPoint(TPoint& p, double x, double y, int z)
{
    if (orthogonal_) {
        // The same projection as Calc3DPos, but from fractional coordinates that are rounded only
        // once, at the end.
        p = {ChartRound((x - XCenter + z * ox_) * k_) + xo_, ChartRound((y - YCenter - z * oy_) * k_) + yo_};
        return;
    }
    // p is left untouched on a flat chart, so the caller must have put a usable point in it.
    if (!is3D_) return;
    const long double xp = x - XCenter, yp = y - YCenter, zp = z - ZCenter;
    const long double w = zp * c2_ - xp * s2_, u = xp * c2_ + zp * s2_, v = yp * c1_ - w * s1_;
    const long double q = PerspectiveScale(w, yp);
    // No separate case for a zero tilt: the sine is then 0 and the cosine 1, which gives the same
    // result.
    p = {ChartRound(double((c3_ * u - s3_ * v) * q)) + xo_, ChartRound(double((c3_ * v + s3_ * u) * q)) + yo_};
}

long double TChartCanvas3D::PerspectiveScale(long double w, long double yp) const
{
    if (!hasPerspective_) return k_;
    // A point at or behind the eye (a narrow rectangle makes the perspective strong) is
    // drawn as if just in front of it, instead of at infinity or mirrored.
    constexpr long double kNearest = 0.01L;
    // The sum is the depth after both turns. The floor of 0.01 limits enlargement to 100 times the
    // normal scale.
    return k_ / std::max((c1_ * w + s1_ * yp) * persp_ + 1, kNearest);
}

TPoint TChartCanvas3D::Calculate3DPosition(int x, int y, int z)
{
    // The parameters are copies, so projecting them in place does not touch the caller's values.
    Calc3DPos(x, y, z);
    return {x, y};
}

TPointArray TChartCanvas3D::Calc3DPoints(const TPoint* pts, int count, int z)
{
    // A negative count gives an empty list instead of a huge size.
    TPointArray out(std::size_t(std::max(0, count)));
    for (int i = 0; i < count; ++i) out[std::size_t(i)] = Calculate3DPosition(pts[i].X, pts[i].Y, z);
    return out;
}

void TChartCanvas3D::Calculate2DPosition(int& x, int& y, int z)
{
    // At zero zoom all points fall together and there is no way back, so x and y stay as given.
    if (k_ == 0) return;
    const double m = 1 / k_;
    if (orthogonal_) {
        // Undoes the orthogonal case of Calc3DPos in reverse order: offset, scale, depth shift,
        // centre. The depth must be given, as a screen point alone does not fix it.
        x = ChartRound(m * (x - xo_) - z * ox_) + XCenter;
        y = ChartRound(m * (y - yo_) + z * oy_) + YCenter;
        return;
    }
    if (!is3D_) return;
    // Both formulas below use the screen position as passed in, so it is saved before x is
    // overwritten.
    const int x0 = x, y0 = y;
    const double zp = z - ZCenter;
    x = ChartRound((m * (x0 - xo_) - zp * xz_ - (y0 - YCenter) * a_) / xx_) + XCenter;
    y = ChartRound((m * (y0 - yo_) - zp * yz_ - (x0 - XCenter) * yx_) / b_) + YCenter;
}

void TChartCanvas3D::DisableRotation()
{
    // One saved value only, so the calls do not nest: a second DisableRotation before
    // EnableRotation would save false and the view would stay flat.
    wasIs3D_ = is3D_;
    is3D_ = false;
}

void TChartCanvas3D::EnableRotation() { is3D_ = wasIs3D_; }

// ---------------------------------------------------------------- projected primitives

void TChartCanvas3D::MoveTo3D(int x, int y, int z)
{
    const TPoint p = Calculate3DPosition(x, y, z);
    MoveTo(p.X, p.Y);
}

void TChartCanvas3D::LineTo3D(int x, int y, int z)
{
    const TPoint p = Calculate3DPosition(x, y, z);
    LineTo(p.X, p.Y);
}

void TChartCanvas3D::LineWithZ(int x0, int y0, int x1, int y1, int z)
{
    MoveTo3D(x0, y0, z);
    LineTo3D(x1, y1, z);
}

void TChartCanvas3D::HorizLine3D(int left, int right, int y, int z) { LineWithZ(left, y, right, y, z); }
void TChartCanvas3D::VertLine3D(int x, int top, int bottom, int z) { LineWithZ(x, top, x, bottom, z); }
void TChartCanvas3D::ZLine3D(int x, int y, int z0, int z1)
{
    // Both ends share x and y, so on a flat chart this line has no length.
    MoveTo3D(x, y, z0);
    LineTo3D(x, y, z1);
}

void TChartCanvas3D::RectangleWithZ(const TRect& r, int z)
{
    // FourPoints is shared by the plane methods, and each one fills it again; its contents last
    // only until the next such call.
    FourPoints = FourPointsFromRect(r, z);
    PolygonFour();
}

void TChartCanvas3D::RectangleY(int left, int top, int right, int z0, int z1)
{
    // The corners go round the edge, near side then back along the far side. Another order would
    // make the sides cross.
    FourPoints = {Calculate3DPosition(left, top, z0), Calculate3DPosition(right, top, z0),
                  Calculate3DPosition(right, top, z1), Calculate3DPosition(left, top, z1)};
    PolygonFour();
}

void TChartCanvas3D::RectangleZ(int left, int top, int bottom, int z0, int z1)
{
    FourPoints = {Calculate3DPosition(left, top, z0), Calculate3DPosition(left, top, z1),
                  Calculate3DPosition(left, bottom, z1), Calculate3DPosition(left, bottom, z0)};
    PolygonFour();
}

void TChartCanvas3D::Plane3D(TPoint a, TPoint b, int z0, int z1)
{
    // Sweeps the edge from a to b through the depth from z0 to z1.
    FourPoints = {Calculate3DPosition(a, z0), Calculate3DPosition(b, z0), Calculate3DPosition(b, z1),
                  Calculate3DPosition(a, z1)};
    PolygonFour();
}

void TChartCanvas3D::PlaneWithZ(TPoint p1, TPoint p2, TPoint p3, TPoint p4, int z)
{
    FourPoints = {Calculate3DPosition(p1, z), Calculate3DPosition(p2, z), Calculate3DPosition(p3, z),
                  Calculate3DPosition(p4, z)};
    PolygonFour();
}

void TChartCanvas3D::PlaneFour3D(TFourPoints& pts, int z0, int z1)
{
    // Copied first because Calc3DPoint writes nothing on a flat chart; the plane is then drawn at
    // its plain coordinates. The caller's points stay unprojected.
    FourPoints = pts;
    Calc3DPoint(FourPoints[0], pts[0].X, pts[0].Y, z0);
    Calc3DPoint(FourPoints[1], pts[1].X, pts[1].Y, z0);
    // The first two corners lie at z0 and the last two at z1, so the plane may slope in depth.
    Calc3DPoint(FourPoints[2], pts[2].X, pts[2].Y, z1);
    Calc3DPoint(FourPoints[3], pts[3].X, pts[3].Y, z1);
    PolygonFour();
}

void TChartCanvas3D::PolygonWithZ(const TPoint* pts, int count, int z) { Polygon(Calc3DPoints(pts, count, z)); }

void TChartCanvas3D::Polyline(const TPoint* pts, int count, int z)
{
    // Projects into a new list, so the caller's points can be used again at another depth.
    const TPointArray p = Calc3DPoints(pts, count, z);
    Polyline(p.data(), int(p.size()));
}

void TChartCanvas3D::TriangleWithZ(TPoint p1, TPoint p2, TPoint p3, int z)
{
    const TPoint p[3] = {Calculate3DPosition(p1, z), Calculate3DPosition(p2, z), Calculate3DPosition(p3, z)};
    Polygon(p, 3);
}

void TChartCanvas3D::Triangle3D(const TPoint3D (&p)[3], const TColor (&colors)[3])
{
    const TPoint q[3] = {Calculate3DPosition(p[0]), Calculate3DPosition(p[1]), Calculate3DPosition(p[2])};
    // The whole triangle takes the first corner's colour. A clear brush is left alone, so a wire
    // surface stays unfilled.
    if (brush_->Style() != bsClear) brush_->SetColor(colors[0]);
    Polygon(q, 3);
}

TColor TChartCanvas3D::GetPixel3D(int x, int y, int z)
{
    const TPoint p = Calculate3DPosition(x, y, z);
    return GetPixel(p.X, p.Y);
}

void TChartCanvas3D::SetPixel3D(int x, int y, int z, TColor c)
{
    const TPoint p = Calculate3DPosition(x, y, z);
    // A pen wider than one pixel marks the point with a line of no length, so that the mark has
    // the pen's width.
    if (pen_->Width() == 1) {
        SetPixel(p.X, p.Y, c);
    } else {
        MoveTo(p.X, p.Y);
        LineTo(p.X, p.Y);
    }
}

}  // namespace chart
