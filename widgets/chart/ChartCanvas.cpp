// The abstract chart canvas: shared state, the operations built from others, and the
// geometry and colour helpers.
#include "widgets/chart/ChartCanvas.h"
#include "widgets/chart/ChartHtml.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/Exception.h"
#include "base/Extent.h"
#include "platform/graphics/Bands.h"
#include "platform/graphics/GDI.h"
#include "widgets/chart/ChartBlend.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartPen.h"
#include "widgets/chart/ChartProcs.h"

namespace chart {

// Both ends of the range are accepted. Setters call this before storing, so the exception leaves
// the property as it was.
void CheckSetting(int v, TSettingRange r)
{
    if (v < r.lo || v > r.hi) throw base::ERangeError("Invalid property value");
}

using namespace platform;

// Radians per degree: multiply an angle in degrees by it before calling sin or cos.
double ChartPiStep = M_PI / 180.0;
const TRect ChartZeroRect{0, 0, 0, 0};
int DarkerColorQuantity = 128;
int DarkColorQuantity = 64;
int ChartDefaultConePercent = 0;
int ChartNumCylinderSides = 16;
int ChartFontAntiAlias = 4;
bool ChartCheckPenWidth = false;
bool IsWindowsNT = true;

TPoint ChartPoint(int x, int y) { return {x, y}; }
TRect ChartRectOf(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }
TPoint3D Point3D(int x, int y, int z) { return {x, y, z}; }

// All four edges count as inside, unlike GDI's half-open rectangles: 0, 0, 10, 10 contains the
// point 10, 10. A rectangle with Left greater than Right contains no point, so orient it first.
bool PointInRect(const TRect& r, int x, int y) { return x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom; }
bool PointInRect(const TRect& r, TPoint p) { return PointInRect(r, p.X, p.Y); }

TRect OrientRectangle(const TRect& r)
{
    TRect o = r;
    if (o.Right < o.Left) std::swap(o.Left, o.Right);
    if (o.Bottom < o.Top) std::swap(o.Top, o.Bottom);
    return o;
}

void RectSize(const TRect& r, int& width, int& height)
{
    width = r.Right - r.Left;
    height = r.Bottom - r.Top;
}

void RectCenter(const TRect& r, int& x, int& y)
{
    x = (r.Left + r.Right) / 2;
    y = (r.Top + r.Bottom) / 2;
}

// Right and Bottom are the outermost points themselves, not one past them. RectFromPolygon adds
// that one pixel to get a rectangle in the usual half-open form.
TRect PolygonBounds(const TPoint* pts, int count)
{
    if (count <= 0) return ChartZeroRect;
    TRect b{pts[0].X, pts[0].Y, pts[0].X, pts[0].Y};
    for (int i = 1; i < count; ++i) {
        b.Left = std::min(b.Left, pts[i].X);
        b.Top = std::min(b.Top, pts[i].Y);
        b.Right = std::max(b.Right, pts[i].X);
        b.Bottom = std::max(b.Bottom, pts[i].Y);
    }
    return b;
}

TRect RectFromPolygon(const TPoint* pts, int count)
{
    TRect b = PolygonBounds(pts, count);
    ++b.Right;
    ++b.Bottom;
    return b;
}

TRect RectFromTriangle(TPoint p0, TPoint p1, TPoint p2)
{
    const TPoint p[3] = {p0, p1, p2};
    return RectFromPolygon(p, 3);
}

// Tests the sign of the cross product at p1. With Y growing downwards, true means the three points
// run clockwise on screen: (0,0), (10,0), (10,10) gives -100. Points on one line give 0 and
// therefore false.
bool ChartCull(TPoint p0, TPoint p1, TPoint p2)
{
    // In 64 bits: a large chart's points give products past int.
    using L = long long;
    return (L(p0.X) - p1.X) * (L(p2.Y) - p1.Y) - (L(p2.X) - p1.X) * (L(p0.Y) - p1.Y) < 0;
}
bool ChartCull(const TPoint (&p)[3]) { return ChartCull(p[0], p[1], p[2]); }

// Takes the bytes as they are, with red lowest. Unlike ApplyDark and ApplyBright it does not
// resolve system colours, so pass a plain RGB value.
TRGBTriple RGBValue(TColor c)
{
    TRGBTriple t;
    t.Red = Byte(c & 0xFF);
    t.Green = Byte((c >> 8) & 0xFF);
    t.Blue = Byte((c >> 16) & 0xFF);
    return t;
}

TColor ApplyDark(TColor c, int amount)
{
    const COLORREF rgb = ColorToRGB(c);
    // Each channel stops at 0 on its own: with an amount of 64, 200 becomes 136 and 50 becomes 0.
    auto dark = [amount](int v) { return v > amount ? v - amount : 0; };
    return TColor(RGB(dark(GetRValue(rgb)), dark(GetGValue(rgb)), dark(GetBValue(rgb))));
}

TColor ApplyBright(TColor c, int amount)
{
    const COLORREF rgb = ColorToRGB(c);
    // The cap matters because the result is packed into a byte: 250 + 64 would otherwise wrap
    // round to a dark value.
    auto bright = [amount](int v) { return std::min(255, v + amount); };
    return TColor(RGB(bright(GetRValue(rgb)), bright(GetGValue(rgb)), bright(GetBValue(rgb))));
}

double ChartDistance(double x, double y) { return std::sqrt(x * x + y * y); }

// Steps back from the end of a line towards its start: from (0,0) to (10,0) with d = 3 gives
// (7,0). A d longer than the line ends up beyond the start.
TPoint PointAtDistance(TPoint from, TPoint to, int d)
{
    // Vertical lines need no trigonometry. Coinciding points also come here and give the point d
    // above.
    if (from.X == to.X) return {to.X, to.Y < from.Y ? to.Y + d : to.Y - d};
    const double a = std::atan2(double(to.Y - from.Y), double(to.X - from.X));
    return {to.X - ChartRound(d * std::cos(a)), to.Y - ChartRound(d * std::sin(a))};
}

void SwapDouble(double& a, double& b) { std::swap(a, b); }
void SwapInteger(int& a, int& b) { std::swap(a, b); }

// ---------------------------------------------------------------- TChartCanvas

void TChartCanvas::SetCanvas(TCanvas* c)
{
    // The font, pen and brush pointers refer into the given canvas and are not owned, so all four
    // change together. After a null canvas they are null as well, and methods such as ResetState
    // must not be called.
    canvas_ = c;
    font_ = c ? &c->Font() : nullptr;
    pen_ = c ? &c->Pen() : nullptr;
    brush_ = c ? &c->Brush() : nullptr;
}

void TChartCanvas::ResetState()
{
    pen_->SetColor(clBlack);
    pen_->SetWidth(1);
    pen_->SetStyle(psSolid);
    brush_->SetColor(clWhite);
    brush_->SetStyle(bsSolid);
    brush_->SetBitmap(nullptr);
    font_->SetColor(clBlack);
    font_->SetStyle(0);
    font_->SetName(GetDefaultFontName);
    font_->SetSize(GetDefaultFontSize);
    font_->SetEscapement(0);
    transparency_ = 0;
    // Forgetting the font also stops TextWidth and TextHeight from adding the shadow of the font
    // assigned last.
    assignedFont_ = nullptr;
    SetBackColor(clWhite);
    SetBackMode(cbmTransparent);
    SetTextAlign(0);
}

namespace {
// The geometric pen's style bits for a chart pen: its dashes and its end style.
DWORD GeometricStyle(const TChartPen& pen)
{
    // Indexed by the pen's EndStyle, so the order of the entries must follow that enumeration.
    static const DWORD kEnd[] = {PS_ENDCAP_ROUND | PS_JOIN_ROUND, PS_ENDCAP_SQUARE | PS_JOIN_BEVEL,
                                 PS_ENDCAP_FLAT | PS_JOIN_MITER};
    return PS_GEOMETRIC | DWORD(pen.Style()) | kEnd[pen.EndStyle()];
}
}  // namespace

// Without spacing, every other pixel is set. Otherwise the pattern is a dash of length 0 and a gap
// of space + 1, so a space of 2 repeats every 3 units.
HPEN ChartCreatePenSmallDots(TColor color, int space)
{
    LOGBRUSH lb;
    lb.lbColor = ColorToRGB(color);
    if (space <= 0) return ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, lb, 0, nullptr);
    const DWORD style[] = {0, DWORD(space + 1)};
    return ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 1, lb, 2, style);
}

void ChartSetChartPen(TPen& target, const TChartPen& pen, TColor color, HDC dc)
{
    (void)dc;  // the pen's mode travels with the platform pen into the DC
    if (pen.SmallDots()) {
        target.SetHandle(ChartCreatePenSmallDots(color, pen.SmallSpace()));
        target.SetMode(pen.Mode());
        return;
    }
    target.Assign(pen);
    if (target.Color() != color) target.SetColor(color);
    // A thin pen is left as the platform pen describes it. Wider ones get a geometric pen below,
    // because an ordinary GDI pen cannot draw dashes wider than one pixel and has no choice of end
    // style.
    if (pen.Width() < 2) {
        if (ChartCheckPenWidth && pen.Style() != psSolid && pen.Width() == 1) target.SetWidth(0);
        return;
    }
    LOGBRUSH lb;
    lb.lbColor = ColorToRGB(color);
    target.SetHandle(ExtCreatePen(GeometricStyle(pen), DWORD(pen.Width()), lb, 0, nullptr));
    target.SetMode(pen.Mode());
}

void TChartCanvas::AssignVisiblePenColor(const TPen& pen, TColor color)
{
    if (GetMonochrome()) color = clBlack;
    if (auto* cp = dynamic_cast<const TChartPen*>(&pen)) {
        // Only the style is changed for a hidden pen; colour and width keep their former values.
        if (!cp->Visible()) {
            pen_->SetStyle(psClear);
            return;
        }
        if (IsWindowsNT && !GetSupportsFullRotation()) {
            const HPEN inForce = pen_->Handle();
            const bool geometric = pen.Width() >= 2;
            // Colour, width, style and mode do not reveal the end style or a small-dots pen still
            // selected, so the handle is compared too: a wide pen must carry the same geometric
            // bits, a thin one must have no custom handle.
            if (!cp->SmallDots() && pen_->Color() == color && pen_->Width() == pen.Width() &&
                pen_->Style() == pen.Style() && pen_->Mode() == pen.Mode() &&
                (geometric ? inForce && inForce->style == GeometricStyle(*cp) : !inForce))
                return;  // already the pen in force
            ChartSetChartPen(*pen_, *cp, color, GetHandle());
            return;
        }
    }
    pen_->Assign(pen);
    pen_->SetColor(color);
    if (ChartCheckPenWidth && pen.Style() != psSolid && pen.Width() == 1) pen_->SetWidth(0);
}

void TChartCanvas::AssignBrush(TChartBrush& brush, TColor color) { AssignBrushColor(brush, color, brush.Color()); }

// On a monochrome canvas every fill turns white, while pens and fonts turn black, so shapes stay
// distinguishable.
void TChartCanvas::AssignBrushColor(TChartBrush& brush, TColor color, TColor backColor)
{
    if (GetMonochrome()) color = clWhite;
    if (brush.HasImage() && brush.Image()->Graphic()) {
        brush_->SetStyle(bsClear);
        brush_->SetBitmap(brush.Pattern());
        // GDI paints a monochrome pattern with the text and background colours of the device
        // context, so both colours are set there and not on the brush.
        SetTextColor(GetHandle(), ColorToRGB(color));
        SetBackMode(cbmOpaque);
        SetBackColor(backColor);
        return;
    }
    // An image left from an earlier brush would otherwise keep covering the colour and style set
    // below.
    brush_->SetBitmap(nullptr);
    if (brush_->Color() != color) brush_->SetColor(color);
    if (brush_->Style() != brush.Style()) brush_->SetStyle(brush.Style());
    // With clNone the gaps of a hatched brush let the drawing underneath show through; any other
    // colour fills them.
    if (backColor == clNone) {
        SetBackMode(cbmTransparent);
    } else {
        SetBackMode(cbmOpaque);
        SetBackColor(backColor);
    }
}

void TChartCanvas::AssignFont(TChartFont& font)
{
    font_->Assign(static_cast<const TFont&>(font));
    // Clears a rotation that earlier text may have left on the shared font.
    font_->SetEscapement(0);
    // The zoom starts from the chart font's own size, so repeated assignments do not compound:
    // size 10 at a zoom of 150 is 15 each time.
    if (fontZoom_ != 100) font_->SetSize(ChartRound(font.Size() * fontZoom_ * 0.01));
    if (GetMonochrome()) font_->SetColor(clBlack);
    HDC dc = GetHandle();
    // The extra spacing belongs to the device context and not to the font, so it has to be set
    // with each assignment.
    if (SetTextCharacterExtra(dc, font.InterCharSize()) != font.InterCharSize()) {
        // set above; the call returns the old spacing
    }
    // Only the address is kept, so the font must live until another one is assigned or ResetState
    // is called.
    assignedFont_ = &font;
    font.LastCanvas = this;
}

int TChartCanvas::TextWidth(const std::string& text)
{
    int w = canvas_->TextExtent(text).cx;
    // The shadow may fall to either side, hence the absolute value: text 50 wide with a shadow of
    // -3 measures 53.
    if (assignedFont_ && assignedFont_->HasShadow()) w += std::abs(assignedFont_->Shadow()->HorizSize());
    return w;
}

int TChartCanvas::TextHeight(const std::string& text)
{
    int h = canvas_->TextExtent(text).cy;
    if (assignedFont_ && assignedFont_->HasShadow()) h += std::abs(assignedFont_->Shadow()->VertSize());
    return h;
}

void TChartCanvas::InternalDark(TColor c, int amount)
{
    const TColor d = ApplyDark(c, amount);
    // For a hatched or clear brush the background is darkened and the brush colour stays; only a
    // solid fill changes its own colour.
    if (brush_->Style() != bsSolid) SetBackColor(d);
    else brush_->SetColor(d);
}

// Call it before drawing the translucent shape. The returned object belongs to the caller until it
// is handed to EndBlending, which deletes it; a blend that is never ended leaks its snapshot.
TChartBlend* TChartCanvas::BeginBlending(const TRect& r, TChartTransparency transparency)
{
    // Keeps the low seven bits, so values from 128 wrap instead of being capped: 130 becomes 2.
    transparency_ = transparency & 127;
    return new TChartBlend(*this, r, transparency_);
}

void TChartCanvas::EndBlending(TChartBlend* blend)
{
    if (!blend) return;
    // Takes ownership first, so the blend is freed even if mixing throws.
    std::unique_ptr<TChartBlend> owned(blend);
    owned->DoBlend(owned->Transparency());  // blends nest: each keeps its own
}

// Draws nested one-pixel rings and then shrinks r by the full width, so the caller gets back the
// area inside the frame: 0, 0, 100, 50 with width 2 becomes 2, 2, 98, 48.
void TChartCanvas::Frame3D(TRect& r, TColor topColor, TColor bottomColor, int width)
{
    pen_->SetWidth(1);
    pen_->SetStyle(psSolid);
    // The sides are subtracted in 64 bits because extreme coordinates could overflow an int.
    const int rings = FrameRings(width, 0LL + r.Right - r.Left, 0LL + r.Bottom - r.Top);
    for (int i = 0; i < rings; ++i) {
        const int left = r.Left + i, top = r.Top + i, right = r.Right - 1 - i, bottom = r.Bottom - 1 - i;
        pen_->SetColor(topColor);
        const TPoint topSide[3] = {{left, bottom}, {left, top}, {right, top}};
        Polyline(topSide, 3);
        pen_->SetColor(bottomColor);
        // GDI leaves out the last pixel of a polyline. The line therefore runs one pixel past the
        // left edge, so that the lower left corner is drawn as well.
        const TPoint bottomSide[3] = {{right, top}, {right, bottom}, {base::SumExtent(left, -1), bottom}};
        Polyline(bottomSide, 3);
    }
    if (width > 0) {
        r.Left = base::SumExtent(r.Left, width);
        r.Top = base::SumExtent(r.Top, width);
        r.Right = base::SumExtent(r.Right, -1LL * width);
        r.Bottom = base::SumExtent(r.Bottom, -1LL * width);
    }
}

namespace {

// Logical to device offset of the canvas's mapping.
TPoint DeviceOffset(HDC dc)
{
    // Clip regions are in device units and ignore the mapping, so callers shift their coordinates
    // by this first. A viewport origin of 20 and a window origin of 5 give 15. Scaling is not
    // considered.
    TPoint vo, wo;
    GetViewportOrgEx(dc, &vo);
    GetWindowOrgEx(dc, &wo);
    return {vo.X - wo.X, vo.Y - wo.Y};
}

// The clipping in force before is kept on the device context's saved states, so clips
// nest and canvases do not disturb each other.
void SelectKeptClip(TCanvas& canvas, HRGN rgn)
{
    HDC dc = canvas.Handle();
    // The state must be saved before the clip narrows, since UnClipCanvas returns to exactly this
    // point. Combining with AND means a nested clip can only shrink the visible area.
    SaveDC(dc);
    ExtSelectClipRgn(dc, rgn, RGN_AND);
    // GDI keeps its own copy of the region, so this function ends the handle's life; callers must
    // not use it again.
    DeleteObject(rgn);
}

}  // namespace

void TChartCanvas::ClipRectangle(const TRect& r, int cornerSize)
{
    const TPoint d = DeviceOffset(GetHandle());
    PushClip(CreateRoundRectRgn(r.Left + d.X, r.Top + d.Y, r.Right + d.X, r.Bottom + d.Y, cornerSize, cornerSize));
}

void TChartCanvas::ClipEllipse(const TRect& r, bool inverted)
{
    HDC dc = GetHandle();
    if (inverted) {
        // Left as given: combined with the current clip by exclusive or, not saved.
        HRGN rgn = CreateEllipticRgn(r.Left, r.Top, r.Right, r.Bottom);
        ExtSelectClipRgn(dc, rgn, RGN_XOR);
        DeleteObject(rgn);
        return;
    }
    const TPoint d = DeviceOffset(dc);
    PushClip(CreateEllipticRgn(r.Left + d.X, r.Top + d.Y, r.Right + d.X, r.Bottom + d.Y));
}

// The points are shifted in the caller's own array. Afterwards they are device coordinates, so
// pass a copy if the polygon is to be drawn or clipped again.
void TChartCanvas::ClipPolygon(TPoint* pts, int count)
{
    const TPoint d = DeviceOffset(GetHandle());
    for (int i = 0; i < count; ++i) {
        pts[i].X += d.X;
        pts[i].Y += d.Y;
    }
    PushClip(CreatePolygonRgn(pts, count, ALTERNATE));
}

// The variant for a bare platform canvas. It does not touch any clipDepth_, and each call needs
// one matching UnClipCanvas.
void ClipCanvas(TCanvas& canvas, const TRect& r)
{
    const TPoint d = DeviceOffset(canvas.Handle());
    SelectKeptClip(canvas, CreateRectRgn(r.Left + d.X, r.Top + d.Y, r.Right + d.X, r.Bottom + d.Y));
}

void UnClipCanvas(TCanvas& canvas)
{
    HDC dc = canvas.Handle();
    // Only the clip goes back; colours, modes and the pen position stay.
    const int bkMode = GetBkMode(dc);
    // RestoreDC brings back the whole saved state, so whatever should survive has to be read
    // before it.
    const COLORREF bkColor = GetBkColor(dc), textColor = platform::GetTextColor(dc);
    const UINT align = platform::GetTextAlign(dc);
    const int rop = GetROP2(dc);
    const TPoint pos = canvas.PenPos();
    // With no saved state left there is nothing to return to, so the clip is removed entirely.
    if (!RestoreDC(dc, -1)) {
        SelectClipRgn(dc, nullptr);
        return;
    }
    // Restoring also reselects the old GDI objects. The canvas is refreshed and its handle fetched
    // again before the remembered values are written, so they land on the context in use.
    canvas.Refresh();
    dc = canvas.Handle();
    SetBkMode(dc, bkMode);
    SetBkColor(dc, bkColor);
    platform::SetTextColor(dc, textColor);
    platform::SetTextAlign(dc, align);
    SetROP2(dc, rop);
    MoveToEx(dc, pos.X, pos.Y, nullptr);
}

void ClipEllipse(TChartCanvas& canvas, const TRect& r) { canvas.ClipEllipse(r); }
void ClipRoundRectangle(TChartCanvas& canvas, const TRect& r, int size) { canvas.ClipRectangle(r, size); }
void ClipPolygon(TChartCanvas& canvas, TPoint* pts, int count) { canvas.ClipPolygon(pts, count); }

void TChartCanvas::PushClip(HRGN rgn)
{
    // A region that could not be created leaves both the clip and the depth count unchanged.
    if (!rgn) return;
    ++clipDepth_;
    SelectKeptClip(*canvas_, rgn);
}

// Replaces p by its convex hull with a Graham scan: sort around a corner point, then drop each
// point that does not turn the right way. Fewer than three points fail and stay as they are;
// exactly three are accepted unchanged.
bool TChartCanvas::ConvexHull(TPointArray& p)
{
    if (p.size() == 3) return true;
    if (p.size() < 3) return false;
    std::size_t pivot = 0;
    int minY = 10000000, maxX = -10000000;
    for (std::size_t i = 0; i < p.size(); ++i) {
        // The pivot is the topmost point, the rightmost of several. No other point lies above it,
        // so the cosine alone orders the rest.
        if (p[i].Y < minY || (p[i].Y == minY && p[i].X > maxX)) {
            minY = p[i].Y;
            maxX = p[i].X;
            pivot = i;
        }
    }
    const TPoint pv = p[pivot];
    p[pivot] = p.back();
    p.pop_back();
    std::vector<std::pair<float, TPoint>> keyed;
    for (const TPoint& q : p) {
        const float dx = float(pv.X - q.X), dy = float(pv.Y - q.Y);
        const float d = std::sqrt(dx * dx + dy * dy);
        // The key is the cosine of the direction, rising as the sweep goes from right to left. A
        // duplicate of the pivot has no direction and gets 0, which avoids dividing by zero.
        keyed.push_back({d == 0 ? 0.0f : dx / d, q});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = keyed[i].second;
    auto cross = [](TPoint a, TPoint b, TPoint c) { return (a.X - b.X) * (c.Y - b.Y) - (c.X - b.X) * (a.Y - b.Y); };
    int i = 1;
    while (i < int(p.size()) - 1) {
        // Points on a straight line are dropped too. After a removal the index steps back, because
        // the neighbour before may now fail; at index 0 there is none to compare, so it moves on.
        // For a square of side 10 with (6,3) inside, the test there gives 60 and the point goes.
        if (i == 0 || cross(p[std::size_t(i - 1)], p[std::size_t(i)], p[std::size_t(i + 1)]) < 0) {
            ++i;
        } else {
            p.erase(p.begin() + i);
            --i;
        }
    }
    p.push_back(pv);
    return true;
}

// ---------------------------------------------------------------- TCanvas3D

void TCanvas3D::FrontPlaneBegin()
{
    // Calls may nest: only the outermost one switches rotation off, and only the matching last
    // FrontPlaneEnd switches it on again.
    if (rotationDisabled_ == 0) DisableRotation();
    ++rotationDisabled_;
}

void TCanvas3D::FrontPlaneEnd()
{
    --rotationDisabled_;
    if (rotationDisabled_ == 0) EnableRotation();
}

TRect TCanvas3D::CalcRect3D(const TRect& r, int z)
{
    // Projects just two opposite corners, so the result describes the shape only while its sides
    // stay parallel to the screen. RectFromRectZ bounds all four corners.
    const TPoint a = Calculate3DPosition(r.Left, r.Top, z), b = Calculate3DPosition(r.Right, r.Bottom, z);
    return {a.X, a.Y, b.X, b.Y};
}

TFourPoints TCanvas3D::FourPointsFromRect(const TRect& r, int z)
{
    return {Calculate3DPosition(r.Left, r.Top, z), Calculate3DPosition(r.Right, r.Top, z),
            Calculate3DPosition(r.Right, r.Bottom, z), Calculate3DPosition(r.Left, r.Bottom, z)};
}

TRect TCanvas3D::RectFromRectZ(const TRect& r, int z)
{
    const TFourPoints p = FourPointsFromRect(r, z);
    return RectFromPolygon(p.data(), 4);
}

void TCanvas3D::RotatedEllipse(int left, int top, int right, int bottom, int z, double angle)
{
    const double xc = (left + right) * 0.5, yc = (top + bottom) * 0.5, rx = xc - left, ry = yc - top;
    // Positive angles turn counter-clockwise on screen: at 90 degrees the first point moves from
    // the bottom of the ellipse to its right.
    const double a = angle * ChartPiStep, ca = std::cos(a), sa = std::sin(a);
    TPoint pts[64];
    for (int i = 0; i < 63; ++i) {
        const double t = i * 2 * M_PI / 63, u = std::sin(t) * rx, v = std::cos(t) * ry;
        pts[i] = {ChartRound(ca * u + sa * v + xc), ChartRound(-sa * u + ca * v + yc)};
    }
    // Closes the outline and gives the last triangle of the fill its second corner.
    pts[63] = pts[0];
    if (Brush().Style() != bsClear) {
        const TPenStyle old = Pen().Style();
        // The fill is a fan of triangles from the centre; with the pen on, each would draw its
        // spokes. The outline follows separately, once the style is restored.
        Pen().SetStyle(psClear);
        const TPoint c{ChartRound(xc), ChartRound(yc)};
        for (int i = 0; i < 63; ++i) {
            const TPoint tri[3] = {c, pts[i], pts[i + 1]};
            PolygonWithZ(tri, 3, z);
        }
        Pen().SetStyle(old);
    }
    if (Pen().Style() != psClear) Polyline(pts, 64, z);
}

void TCanvas3D::StretchDraw(const TRect& r, TGraphic* g, int z)
{
    if (!g || g->Empty() || g->Width() <= 0 || g->Height() <= 0) return;
    // Keeps outlines off the cells below. The pen stays clear and the brush keeps the last pixel's
    // colour, so assign both before drawing anything else.
    Pen().SetStyle(psClear);
    TBitmap* bmp = dynamic_cast<TBitmap*>(g);
    std::unique_ptr<TBitmap> temp;
    // Pixels can only be read from a bitmap, so other graphics are first drawn into a temporary
    // one.
    if (!bmp) {
        temp = std::make_unique<TBitmap>(g->Width(), g->Height());
        temp->Canvas()->Draw(0, 0, g);
        bmp = temp.get();
    }
    const double sy = double(r.Bottom - r.Top) / bmp->Height(), sx = double(r.Right - r.Left) / bmp->Width();
    int y0 = r.Top;
    for (int y = 0; y < bmp->Height(); ++y) {
        // Each edge is computed from the start instead of adding rounded steps, and the next cell
        // begins where this one ends, so no gaps appear: 3 rows over 10 pixels end at 3, 7 and 10.
        const int y1 = ChartRound((y + 1) * sy) + r.Top;
        const std::uint32_t* row = bmp->ScanLine(y);
        int x0 = r.Left;
        for (int x = 0; x < bmp->Width(); ++x) {
            const int x1 = ChartRound((x + 1) * sx) + r.Left;
            const std::uint32_t px = row[x];
            Brush().SetColor(TColor(RGB(int((px >> 16) & 255), int((px >> 8) & 255), int(px & 255))));
            const TPoint q[4] = {Calculate3DPosition(x0, y0, z), Calculate3DPosition(x1, y0, z),
                                 Calculate3DPosition(x1, y1, z), Calculate3DPosition(x0, y1, z)};
            Polygon(q, 4);
            x0 = x1;
        }
        y0 = y1;
    }
}

void TCanvas3D::CalcPieAngles(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, double& startAngle,
                              double& endAngle)
{
    const int xc = x1 + (x2 - x1) / 2, yc = y1 + (y2 - y1) / 2;
    auto angle = [&](int x, int y) {
        // Y is negated because it grows downwards, so angles run counter-clockwise from three
        // o'clock and a point straight above the centre gives 90.
        double a = std::atan2(double(yc - y), double(x - xc));
        if (a < 0) a += 2 * M_PI;
        return a * 180.0 / M_PI;
    };
    startAngle = angle(x3, y3);
    endAngle = angle(x4, y4);
    // An arc ending at three o'clock would otherwise end below its start: 270 to 0 becomes 270 to
    // 361.
    if (endAngle == 0) endAngle = 361;
}

// Text is interpreted as markup only on request; otherwise the three-argument overload receives it
// unchanged, tags included.
void TChartCanvas::TextOut(int x, int y, const std::string& text, bool markup)
{
    if (markup)
        HtmlTextOut(*this, x, y, text);
    else
        TextOut(x, y, text);
}

}  // namespace chart
