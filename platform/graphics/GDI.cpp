// Device contexts on QImage with the platform's pixel rules. A map of this file, top to bottom:
// - Device context: its surface and clip (SurfaceRect, EffectiveClip), logical and device
//   coordinates (ToDevice, ToLogical and their rectangles), Begin/BeginDevice for a painter,
//   Drawn; DeviceSpace, drawing in device pixels on a scaled DC.
// - Pixel rules: Rop2Mode, DashState (a one-pixel pen's dashes), VisibleBounds and ClipRange (Liang-Barsky),
//   LinePixels (the walk of one line, also of a line far off the surface), Mix, PlotPixels.
// - Drawing calls: MoveToEx, LineTo, Polyline; SolidRectangle (the fast path) and
//   BoxShapeToDraw before Rectangle, RoundRect and Ellipse; ArcGeometry, ArcShape for Arc, Pie
//   and Chord; Polygon, FillRect, DrawFocusRect, GetPixel/SetPixel, ExtFloodFill.
// - State: Exchange for the Set/Get pairs (background, text colour and alignment, ROP2);
//   mapping modes and extents (SetMapMode, FixedExtents, KeepIsotropic); LPtoDP/DPtoLP; origins.
// - Regions and clipping: Create*Rgn, CombineRgn, OffsetRgn, tests and boxes; SelectClipRgn,
//   ExtSelectClipRgn, IntersectClipRect, ExcludeClipRect, GetClipRgn, GetClipBox; SaveDC, RestoreDC.
// - Block transfers: Blt under BitBlt, StretchBlt and PatBlt (raster operations, mirroring).
// - Metrics: GetDeviceCaps, DrawEdge; FillSolid, FillPixels and MakeBrush for the other units.
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/graphics/Drawing.h"
#include "platform/Private.h"

namespace platform {

using namespace draw;

// ---------------------------------------------------------------- device context

QRect DeviceContext::SurfaceRect() const
{
    // Without an image the bounds kept for the recorder stand in. With neither the rectangle is
    // null, so EffectiveClip comes out empty and the drawing calls have nowhere to paint.
    if (!image || image->isNull()) return recorder ? recordBounds : QRect();
    QRect r = image->rect();
    // The bounds can only narrow the image's own rectangle. The result therefore lies within the
    // pixels, and the code that writes straight into them relies on that instead of testing each
    // address.
    if (deviceBounds.isValid()) r &= deviceBounds;
    return r;
}

// Brings the device-space state along after the point behind imageAt has changed. The shift is the
// old point minus the new one: from (10,10) to (4,10) it is (6,0), and the viewport origin, the
// clips and the bounds all move 6 to the right. Without a change the call costs one comparison.
void DeviceContext::Follow()
{
    if (!imageAt || *imageAt == imageAtSet) return;
    const QPoint d = imageAtSet - *imageAt;
    imageAtSet = *imageAt;
    auto move = [d](DCState& s) {
        s.viewportOrg += d;
        if (s.clip) s.clip->translate(d);
    };
    // States on the SaveDC stack hold device coordinates too. Left where they were, a later
    // RestoreDC would bring back an origin and a clip from before the move.
    move(*this);
    for (DCState& s : saved) move(s);
    if (deviceBounds.isValid()) deviceBounds.translate(d);
    if (systemClip) systemClip->translate(d);
}

// The visible area in device coordinates: the surface cut by the system clip and by the context's
// own clip. A missing clip sets no limit, whereas a clip that is present but empty hides
// everything.
QRegion DeviceContext::EffectiveClip() const
{
    QRegion r(SurfaceRect());
    if (systemClip) r &= *systemClip;
    if (clip) r &= *clip;
    return r;
}

namespace {
int MapCoord(int v, int org, int ext, int vOrg, int vExt)
{
    return vOrg + int(std::llround(double(v - org) * vExt / ext));
}
}  // namespace

QPoint DeviceContext::ToDevice(int x, int y) const
{
    if (!Scaled()) return QPoint(x, y) + Offset();
    return {MapCoord(x, windowOrg.x(), windowExt.x(), viewportOrg.x(), viewportExt.x()),
            MapCoord(y, windowOrg.y(), windowExt.y(), viewportOrg.y(), viewportExt.y())};
}

// The same mapping with window and viewport changing places. Rounding makes it no exact inverse:
// at 254 units to 96 pixels, 100 maps to pixel 38 and pixel 38 maps back to 101.
QPoint DeviceContext::ToLogical(int x, int y) const
{
    if (!Scaled()) return QPoint(x, y) - Offset();
    return {MapCoord(x, viewportOrg.x(), viewportExt.x(), windowOrg.x(), windowExt.x()),
            MapCoord(y, viewportOrg.y(), viewportExt.y(), windowOrg.y(), windowExt.y())};
}

// Maps both corners, the far one being exclusive, instead of scaling the width and height.
// Rectangles that share an edge in logical units then share it on the device as well, with no gap
// or overlap from rounding. On a mirrored axis the corners change places, which min and abs put
// right: 0 to 254 at a scale of -96/254 becomes top -96, height 96.
QRect DeviceContext::ToDeviceRect(const QRect& r) const
{
    if (!Scaled()) return r.translated(Offset());
    const QPoint a = ToDevice(r.x(), r.y()), b = ToDevice(r.x() + r.width(), r.y() + r.height());
    return QRect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
}

QRect DeviceContext::ToLogicalRect(const QRect& r) const
{
    if (!Scaled()) return r.translated(-Offset());
    const QPoint a = ToLogical(r.x(), r.y()), b = ToLogical(r.x() + r.width(), r.y() + r.height());
    return QRect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
}

// Starts a painter that works in device pixels. On false the painter hasn't been begun, because
// there is no image or nothing is visible; the callers then leave without drawing. After true, the
// caller ends the painter before it calls Drawn.
bool DeviceContext::BeginDevice(QPainter& p)
{
    if (!image || image->isNull()) return false;
    QRegion c = EffectiveClip();
    if (c.isEmpty()) return false;
    p.begin(image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The clip is in device coordinates and the painter reads it through its current transform, so
    // it has to be set here, before Begin adds translation and scale.
    p.setClipRegion(c);
    return true;
}

bool DeviceContext::Begin(QPainter& p)
{
    if (!BeginDevice(p)) return false;
    // Each painter transform applies before those already set, so a point first loses the window
    // origin, is then scaled and last gains the viewport origin. That is the formula of ToDevice,
    // without its rounding.
    if (Scaled()) {
        p.translate(viewportOrg);
        p.scale(ScaleX(), ScaleY());
        p.translate(-windowOrg);
    } else {
        p.translate(Offset());
    }
    return true;
}

void DeviceContext::Drawn(const QRect& deviceRect)
{
    // Under a scaling mapping the callers' device rectangles may be off: show it all.
    if (onDraw) onDraw(Scaled() ? SurfaceRect() : deviceRect & SurfaceRect());
}

namespace draw {

// For its lifetime, gives a scaled context a one-to-one mapping, so that a drawing function can
// call itself again with device coordinates. Map the coordinates before creating this object,
// since afterwards ToDevice no longer knows the old mapping. The repeated call ends because
// Scaled() no longer holds. On an unscaled context it does nothing.
DeviceSpace::DeviceSpace(DeviceContext& d) : dc(d), active(d.Scaled())
{
    if (!active) return;
    saved = d;
    sx = std::abs(d.ScaleX());
    sy = std::abs(d.ScaleY());
    d.mapMode = MM_TEXT;
    d.windowOrg = d.viewportOrg = QPoint();
    d.windowExt = d.viewportExt = QPoint(1, 1);
    // The width follows the mean of the two scales: a pen of 10 at 96/254 on both axes becomes 3.8
    // and so 4. It never drops below 1, and pens of width 1 or less are left alone so that they
    // stay thin at any scale.
    if (d.penWidth > 1) d.penWidth = std::max(1, int(std::lround(d.penWidth * (sx + sy) / 2)));
    // Text height goes by the vertical scale alone. A font carries its size either in pixels or in
    // points, so the one in use is scaled, with a minimum of 1.
    if (d.font.pixelSize() > 0) d.font.setPixelSize(std::max(1, int(std::lround(d.font.pixelSize() * sy))));
    else if (d.font.pointSizeF() > 0) d.font.setPointSizeF(std::max(1.0, d.font.pointSizeF() * sy));
    d.charExtra = int(std::lround(d.charExtra * sx));
}

DeviceSpace::~DeviceSpace()
{
    if (!active) return;
    // What the call changed besides the mapping (the clip, the path) stays.
    std::optional<QRegion> clip = dc.clip;
    static_cast<DCState&>(dc) = saved;
    dc.clip = clip;
}

// Turns a length in pixels back into logical units. It suits lengths but not positions, because
// the origins play no part and the scales were stored without their sign.
int DeviceSpace::LogicalX(int px) const { return int(std::lround(px / sx)); }
int DeviceSpace::LogicalY(int px) const { return int(std::lround(px / sy)); }

}  // namespace draw

// Translates a mix mode into a painter composition mode. Black and white have no mode of their
// own: they replace color and copy it, so call this before building a pen from color. skip is set
// for R2_NOP alone, and an unknown value counts as a plain copy.
QPainter::CompositionMode Rop2Mode(int rop2, QColor& color, bool& skip)
{
    skip = false;
    switch (rop2) {
    case R2_BLACK: color = Qt::black; return QPainter::CompositionMode_Source;
    case R2_WHITE: color = Qt::white; return QPainter::CompositionMode_Source;
    case R2_NOP: skip = true; return QPainter::CompositionMode_Source;
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
    case R2_MERGEPENNOT: return QPainter::RasterOp_SourceOrNotDestination;
    case R2_MASKPENNOT: return QPainter::RasterOp_SourceAndNotDestination;
    case R2_MERGENOTPEN: return QPainter::RasterOp_NotSourceOrDestination;
    case R2_MASKNOTPEN: return QPainter::RasterOp_NotSourceAndDestination;
    case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
    case R2_NOTMERGEPEN: return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
    case R2_NOTMASKPEN: return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
    default: return QPainter::CompositionMode_Source;
    }
}

namespace {

// Where a one-pixel pen is along its dashes, a pixel at a time.
struct DashState {
    std::vector<int> pattern;  // empty: solid
    long long period = 0, at = 0;
    explicit DashState(const DeviceContext& dc) : pattern(ThinDashes(dc))
    {
        for (int v : pattern) period += v;
        // Runs that add up to zero would make Next divide by zero, so such a pattern is treated as
        // solid.
        if (period == 0) pattern.clear();
    }
    bool Solid() const { return pattern.empty(); }
    // Tells whether the current pixel gets ink, then moves on by one. Even entries are dashes and
    // odd ones gaps: with {3,1} the answers are yes, yes, yes, no, and then it starts over.
    // Because at stays below period, the search ends within one pass over the pattern.
    bool Next()
    {
        if (pattern.empty()) return true;
        long long left = at;
        at = (at + 1) % period;
        for (std::size_t i = 0;; i = (i + 1) % pattern.size()) {
            if (left < pattern[i]) return i % 2 == 0;
            left -= pattern[i];
        }
    }
    // Moves the pattern on by n pixels.
    void Skip(long long n)
    {
        // Stands in for n calls of Next when LinePixels jumps over the start of a long line.
        if (!pattern.empty() && n > 0) at = (at + n) % period;
    }
};

// Logical rectangle outside of which no pixel of this device context can show.
QRect VisibleBounds(const DeviceContext& dc)
{
    // Undoing the offset alone is enough only without scaling. The callers deal with a scaled
    // context first, through DeviceSpace.
    return dc.EffectiveClip().boundingRect().translated(-dc.Offset());
}

// The parameter range [t0, t1] of the segment a-b that lies in r (Liang-Barsky);
// false when it misses r.
bool ClipRange(double ax, double ay, double bx, double by, const QRect& r, double& t0, double& t1)
{
    // Every edge of r limits the range: moving in across an edge raises t0, moving out lowers t1.
    // For a line from (-10,0) to (10,0) and x from 0 to 9, the left edge gives t0 = 10/20 = 0.5
    // and the right edge t1 = 19/20 = 0.95.
    const double dx = bx - ax, dy = by - ay;
    t0 = 0;
    t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - r.left(), r.right() - ax, ay - r.top(), r.bottom() - ay};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge, so it lies either wholly outside, and misses r,
        // or wholly inside, where the edge sets no limit.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

// Division that rounds down, where the built-in one rounds towards zero: -7 by 2 gives -4 here,
// not -3. LinePixels needs this because its numerators can be negative.
__int128 FloorDiv(__int128 a, __int128 b)
{
    __int128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Pixels of a line from a to b, the end point left out (logical coordinates); only
// those inside keep are collected. On a line far longer than keep the walk starts
// and stops near keep, at the exact state the full walk would have there, so a
// point millions of pixels away costs neither time nor memory.
void LinePixels(QPoint a, QPoint b, DashState& dash, QPolygon& out, const QRect& keep)
{
    const long long x0 = a.x(), y0 = a.y();
    // The subtraction is done in 64 bits, since the distance between two int coordinates can
    // exceed an int. dy is kept negative, so both deltas can simply be added to the error term.
    const long long dx = std::llabs(b.x() - x0), dy = -std::llabs(b.y() - y0);
    const long long sx = x0 < b.x() ? 1 : -1, sy = y0 < b.y() ? 1 : -1;
    const long long steps = std::max(dx, -dy);  // one major-axis step per pixel
    long long kBegin = 0, kEnd = steps;
    constexpr int kMargin = 4;
    const QRect wide = keep.adjusted(-kMargin, -kMargin, kMargin, kMargin);
    // Lines of ordinary length are walked whole, which costs little and needs no floating point.
    // For a keep of 800 by 600 the limit is 4 * (808 + 608) + 1024 = 6688 steps, and only longer
    // lines are cut.
    if (steps > 4LL * (wide.width() + wide.height()) + 1024) {
        double t0, t1;
        if (!ClipRange(double(x0), double(y0), double(b.x()), double(b.y()), wide, t0, t1)) return;
        // The two extra steps at each end, together with the margin around keep, make up for
        // rounding in the doubles and for pixels lying beside the ideal line. Walking too far
        // costs only time, since each pixel is still tested against keep below.
        kBegin = std::max(0LL, static_cast<long long>(std::floor(t0 * double(steps))) - 2);
        kEnd = std::min(steps, static_cast<long long>(std::ceil(t1 * double(steps))) + 2);
    }
    // Closed form of the walk's state after kBegin steps: the error term stays in a
    // window one major delta wide, which fixes how many minor steps were taken.
    const __int128 err0 = dx + dy;
    // The products below can multiply two factors near 2 to the 32nd, too much for 64 bits, hence
    // the 128-bit error term.
    long long x, y;
    __int128 err;
    if (dx >= -dy) {
        const __int128 c = err0 + __int128(kBegin) * dy;
        // m is the number of minor steps after kBegin major ones. Take dx = 10, dy = -4 and three
        // steps: err0 = 6, c = 6 - 12 = -6, m = floor((30 - 8 + 12) / 20) = 1 and the error is -6
        // + 10 = 4, just what the loop reaches after three rounds. dx is zero here only for a line
        // of no length, which takes no steps.
        const __int128 m = dx == 0 ? 0 : FloorDiv(3 * __int128(dx) + 2 * __int128(dy) - 2 * c, 2 * __int128(dx));
        x = x0 + kBegin * sx;
        y = y0 + static_cast<long long>(m) * sy;
        err = c + m * dx;
    } else {
        const __int128 c = err0 + __int128(kBegin) * dx;
        const __int128 d = -dy;
        // The steep case isn't a plain mirror image of the flat one, because the loop tests x with
        // >= and y with <= and so breaks ties differently. With dx = 4, dy = -10 and three steps,
        // c = -6 + 12 = 6, n = floor((12 + 10 - 8) / 20) + 1 = 1 and the error is 6 - 10 = -4, as
        // in the loop.
        const __int128 n = FloorDiv(2 * c + d - 2 * __int128(dx), 2 * d) + 1;
        x = x0 + static_cast<long long>(n) * sx;
        y = y0 + kBegin * sy;
        err = c + n * dy;
    }
    // The pattern counts from the true start of the line. Without this the dashes would shift
    // whenever the visible part changed.
    dash.Skip(kBegin);
    // Along the walk the error term stays within the two deltas, which plain 64-bit
    // arithmetic holds.
    long long e = static_cast<long long>(err);
    const qsizetype room = qsizetype(kEnd - kBegin);
    // Growing to at least twice the old capacity keeps copying down when many segments are added
    // to one list.
    if (out.capacity() - out.size() < room) out.reserve(std::max(out.size() + room, 2 * out.capacity()));
    // Written through a pointer into room made at once, then cut to what was kept: appending
    // pixel by pixel checks the list's sharing and room for each.
    const qsizetype start = out.size();
    out.resize(start + room);
    QPoint* const first = out.data() + start;
    QPoint* w = first;
    const bool solid = dash.Solid();
    const long long left = keep.left(), right = keep.right(), top = keep.top(), bottom = keep.bottom();
    for (long long k = kBegin; k < kEnd; ++k) {
        // The dash is asked before the bounds are tested, so that a pixel outside keep still uses
        // up its place in the pattern.
        if ((solid || dash.Next()) && x >= left && x <= right && y >= top && y <= bottom)
            *w++ = QPoint(int(x), int(y));
        // Both tests use the error from before the step, so one round can move along both axes and
        // make a diagonal step. Updating e2 between them would change the line's shape and no
        // longer match the closed form above.
        const long long e2 = 2 * e;
        if (e2 >= dy) { e += dy; x += sx; }
        if (e2 <= dx) { e += dx; y += sy; }
    }
    out.resize(start + (w - first));
}

// Combines pen p and destination d bit by bit, both passed in as 24-bit colours. Inverting also
// sets the bits above the colour, so the last line forces the top byte to FF in every case. For
// XOR, p = FF0000 and d = FFFF00 give 00FF00, and a second XOR with p brings d back.
std::uint32_t Mix(int rop2, std::uint32_t p, std::uint32_t d)
{
    std::uint32_t r;
    switch (rop2) {
    case R2_BLACK: r = 0; break;
    case R2_NOTMERGEPEN: r = ~(p | d); break;
    case R2_MASKNOTPEN: r = ~p & d; break;
    case R2_NOTCOPYPEN: r = ~p; break;
    case R2_MASKPENNOT: r = p & ~d; break;
    case R2_NOT: r = ~d; break;
    case R2_XORPEN: r = p ^ d; break;
    case R2_NOTMASKPEN: r = ~(p & d); break;
    case R2_MASKPEN: r = p & d; break;
    case R2_NOTXORPEN: r = ~(p ^ d); break;
    case R2_NOP: r = d; break;
    case R2_MERGENOTPEN: r = ~p | d; break;
    case R2_MERGEPENNOT: r = p | ~d; break;
    case R2_MERGEPEN: r = p | d; break;
    case R2_WHITE: r = 0xFFFFFF; break;
    default: r = p; break;
    }
    return r | 0xFF000000u;
}

// Plots logical pixels with the pen colour and mix mode; clip is the context's
// EffectiveClip, found once by the caller.
void PlotPixels(DeviceContext& dc, const QPolygon& pts, const QRegion& clip)
{
    if (pts.isEmpty()) return;
    // Mix works on whole 32-bit pixels, so only this format takes the direct way. Others go
    // through a painter further down.
    if (dc.image && dc.image->format() == QImage::Format_RGB32) {
        // Straight into the pixels: one call per line would otherwise cost a painter.
        if (clip.isEmpty()) return;
        const bool simple = clip.rectCount() == 1;
        const QRect box = clip.boundingRect();
        const QPoint off = dc.Offset();
        const std::uint32_t pen = ToQColor(dc.penColor).rgb() & 0xFFFFFF;
        const int rop = dc.rop2;
        uchar* bits = dc.image->bits();
        const qsizetype stride = dc.image->bytesPerLine();
        auto in = [](const QRect& r, const QPoint& d) {
            return d.x() >= r.left() && d.x() <= r.right() && d.y() >= r.top() && d.y() <= r.bottom();
        };
        // A line's pixels mostly fall in the clip rectangle of the pixel before.
        const QRect* hit = clip.begin();
        // The bounding box rejects most outside pixels at once. With several clip rectangles the
        // last one hit is tried next, and only then all of them in turn; the pointer stays valid
        // because clip doesn't change during the loop.
        auto inside = [&](const QPoint& d) {
            if (!in(box, d)) return false;
            if (simple || in(*hit, d)) return true;
            for (const QRect& r : clip)
                if (in(r, d)) {
                    hit = &r;
                    return true;
                }
            return false;
        };
        int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
        for (const QPoint& lp : pts) {
            const QPoint d = lp + off;
            if (!inside(d)) continue;
            // The address needs no check of its own: inside has accepted the point, and the clip
            // never reaches beyond the image.
            auto* px = reinterpret_cast<std::uint32_t*>(bits + d.y() * stride) + d.x();
            *px = Mix(rop, pen, *px & 0xFFFFFF);
            x0 = std::min(x0, d.x());
            y0 = std::min(y0, d.y());
            x1 = std::max(x1, d.x());
            y1 = std::max(y1, d.y());
        }
        // The corners keep their starting values when no pixel passed the clip, and then there is
        // nothing to report.
        if (x0 <= x1) dc.Drawn(QRect(QPoint(x0, y0), QPoint(x1, y1)));
        return;
    }
    QColor color = ToQColor(dc.penColor);
    bool skip;
    QPainter::CompositionMode mode = Rop2Mode(dc.rop2, color, skip);
    if (skip) return;
    QPainter p;
    if (!dc.Begin(p)) return;
    p.setCompositionMode(mode);
    // Width 0 makes a cosmetic pen, one device pixel wide whatever the painter's transform.
    p.setPen(QPen(color, 0));
    p.drawPoints(pts);
    p.end();
    dc.Drawn(pts.boundingRect().translated(dc.Offset()).adjusted(-1, -1, 1, 1));
}

void PlotPixels(DeviceContext& dc, const QPolygon& pts)
{
    if (!pts.isEmpty()) PlotPixels(dc, pts, dc.EffectiveClip());
}

}  // namespace

void draw::PlotPoints(DeviceContext& dc, const QPolygon& pts) { PlotPixels(dc, pts); }

// ---------------------------------------------------------------- drawing calls

namespace {
TPoint TP(QPoint p) { return {p.x(), p.y()}; }
}  // namespace

namespace draw {
std::vector<TPoint> DevicePoints(const DeviceContext& dc, const TPoint* pts, int count)
{
    std::vector<TPoint> out(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) out[std::size_t(i)] = TP(dc.ToDevice(pts[i].X, pts[i].Y));
    return out;
}
// The corners may come in either order, and either axis may be mirrored; the box comes back with
// its left and top first.
TRect DeviceBox(const DeviceContext& dc, int l, int t, int r, int b)
{
    Normalize(l, r);
    Normalize(t, b);
    return FromQRect(dc.ToDeviceRect(QRect(l, t, r - l, b - t)));
}
}  // namespace draw

bool MoveToEx(HDC dc, int x, int y, TPoint* old)
{
    if (!dc) return false;
    if (old) *old = {dc->penPos.x(), dc->penPos.y()};
    // An open path collects the point in logical units and nothing reaches the recorder. The pen
    // position moves in both cases, since LineTo starts from it.
    if (InPath(*dc)) {
        dc->penPos = QPoint(x, y);
        dc->path.moveTo(x, y);
        return true;
    }
    if (dc->recorder) dc->recorder->MoveTo(*dc, {x, y});
    dc->penPos = QPoint(x, y);
    return true;
}

// The order of the cases matters. A path takes logical points, so it comes before any mapping. A
// scaled context calls the function again in device pixels before the recorder is reached, so the
// line is recorded once, by the inner call. The pen position moves even when nothing is drawn.
bool LineTo(HDC dc, int x, int y)
{
    if (!dc) return false;
    QPoint a = dc->penPos, b(x, y);
    if (InPath(*dc)) {
        PathLine(*dc, a, b);
        dc->penPos = b;
        return true;
    }
    if (dc->Scaled()) {
        const QPoint da = dc->ToDevice(a.x(), a.y()), db = dc->ToDevice(x, y);
        {
            DeviceSpace ds(*dc);
            dc->penPos = da;
            LineTo(dc, db.x(), db.y());
        }
        // Set only after the DeviceSpace has ended: inside its scope penPos held device
        // coordinates, but from here on it must be logical again.
        dc->penPos = b;
        return true;
    }
    if (dc->recorder) dc->recorder->LineTo(*dc, TP(a), TP(b));
    dc->penPos = b;
    if (!HasPen(*dc)) return true;
    if (ThinPen(*dc)) {
        DashState dash(*dc);
        QPolygon pts;
        // LinePixels leaves out the end point, so a following LineTo from there doesn't plot the
        // joint twice. Under an inverting mix a second plot would wipe it out.
        LinePixels(a, b, dash, pts, VisibleBounds(*dc));
        PlotPixels(*dc, pts);
        return true;
    }
    QColor color = ToQColor(dc->penColor);
    bool skip;
    auto mode = Rop2Mode(dc->rop2, color, skip);
    QPainter p;
    if (!dc->Begin(p)) return true;
    p.setCompositionMode(mode);
    p.setPen(WidePen(*dc, color));
    p.drawLine(a, b);
    p.end();
    // The ink reaches beyond the line's own box, so the reported area grows by the full pen width
    // on every side.
    dc->Drawn(QRect(a, b).normalized().translated(dc->Offset()).adjusted(-dc->penWidth, -dc->penWidth,
                                                                          dc->penWidth, dc->penWidth));
    return true;
}

bool Polyline(HDC dc, const TPoint* pts, int count)
{
    if (!dc || !pts || count < 2) return false;
    if (InPath(*dc)) {
        PathPolygon(*dc, pts, count, false);
        return true;
    }
    if (dc->Scaled()) {
        const std::vector<TPoint> d = DevicePoints(*dc, pts, count);
        DeviceSpace ds(*dc);
        return Polyline(dc, d.data(), count);
    }
    if (dc->recorder) dc->recorder->Polyline(*dc, pts, count);
    if (!HasPen(*dc)) return true;
    if (ThinPen(*dc)) {
        DashState dash(*dc);
        QPolygon out;
        // The clip is found once: a view draws many short polylines.
        const QRegion clip = dc->EffectiveClip();
        if (clip.isEmpty()) return true;
        const QRect keep = clip.boundingRect().translated(-dc->Offset());
        // Room for every segment's walk at once: one allocation per polyline, not several.
        // A walk never takes more than its major-axis steps, nor, cut near keep, more than
        // about keep's perimeter.
        const long long most = 4LL * (std::max(0, keep.width()) + std::max(0, keep.height())) + 1100;
        long long room = 0;
        // The sum stops at the cap, so a polyline of very many segments doesn't reserve without
        // limit. For a keep of 800 by 600 the cap is 4 * 1400 + 1100 = 6700, just above the 6688
        // steps from which LinePixels starts to cut. It is only an estimate: LinePixels adds room
        // if more is needed.
        for (int i = 1; i < count && room < most; ++i)
            room += std::min(most, std::max(std::llabs((long long)pts[i].X - pts[i - 1].X),
                                            std::llabs((long long)pts[i].Y - pts[i - 1].Y)));
        out.reserve(qsizetype(std::min(room, most)));
        for (int i = 1; i < count; ++i)
            LinePixels(QPoint(pts[i - 1].X, pts[i - 1].Y), QPoint(pts[i].X, pts[i].Y), dash, out, keep);
        PlotPixels(*dc, out, clip);
        return true;
    }
    QPolygon poly;
    for (int i = 0; i < count; ++i) poly << QPoint(pts[i].X, pts[i].Y);
    QColor color = ToQColor(dc->penColor);
    bool skip;
    auto mode = Rop2Mode(dc->rop2, color, skip);
    QPainter p;
    if (!dc->Begin(p)) return true;
    p.setCompositionMode(mode);
    p.setPen(WidePen(*dc, color));
    // Drawn in one call so that the wide pen joins its segments at the corners; separate lines
    // would each get their own ends.
    p.drawPolyline(poly);
    p.end();
    dc->Drawn(poly.boundingRect().translated(dc->Offset()).adjusted(-dc->penWidth, -dc->penWidth, dc->penWidth,
                                                                     dc->penWidth));
    return true;
}

namespace {

// The common case of a solid one-pixel pen, a solid or no brush, the copy mix and a
// rectangular clip on a 32-bit surface, written straight into the pixels: the same
// pixels as the general path, without a painter per rectangle. False: not this case.
bool SolidRectangle(DeviceContext& dc, int l, int t, int r, int b)
{
    if (!dc.image || dc.image->format() != QImage::Format_RGB32 || dc.penStyle != psSolid || dc.rop2 != R2_COPYPEN)
        return false;
    const bool fill = dc.brushStyle == bsSolid;
    if ((!fill && dc.brushStyle != bsClear) || !dc.brushPattern.isNull()) return false;
    // An empty rectangle is left to the general path, which has its own rule for it.
    if (r - l < 1 || b - t < 1) return false;
    const QRegion clip = dc.EffectiveClip();
    // One clip rectangle or none will do. With none the box is empty, and the test on shown below
    // ends the call.
    if (clip.rectCount() > 1) return false;
    const QRect box = clip.boundingRect();
    const QPoint off = dc.Offset();
    const QRect outer = QRect(QPoint(l, t), QPoint(r - 1, b - 1)).translated(off);
    const QRect shown = outer & box;
    // True, because the case has been dealt with: none of the rectangle is visible, and the
    // general path would draw nothing either.
    if (shown.isEmpty()) return true;
    const std::uint32_t pen = ToQColor(dc.penColor).rgb(), brush = ToQColor(dc.brushColor).rgb();
    uchar* bits = dc.image->bits();
    const qsizetype stride = dc.image->bytesPerLine();
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(bits + y * stride);
        // Compared with the whole rectangle, not with the visible part, so that a rectangle cut
        // off by the clip gets no false border along the cut. Unclipped, one from 0,0 to 10,5 has
        // pen rows 0 and 4, and brush rows 1 to 3 with the pen at columns 0 and 9.
        const bool edgeRow = y == outer.top() || y == outer.bottom();
        if (edgeRow || fill) {
            const std::uint32_t c = edgeRow ? pen : brush;
            for (int x = shown.left(); x <= shown.right(); ++x) row[x] = c;
        }
        if (!edgeRow) {
            // Either side may lie outside the clip while the row itself is visible, so each is
            // tested before it is written.
            if (box.contains(outer.left(), y)) row[outer.left()] = pen;
            if (box.contains(outer.right(), y)) row[outer.right()] = pen;
        }
    }
    dc.Drawn(shown);
    return true;
}

enum class BoxShape { Rectangle, Ellipse };

// What a box shape does before it is drawn: in an open path it joins the path (when it
// has room inside its corners); on a scaled DC it is drawn again in device space; a
// recorder sees it; then its corners are put in order. False when that was all.
bool BoxShapeToDraw(HDC dc, BoxShape shape, int& l, int& t, int& r, int& b)
{
    HoldFar(l, t, r, b);
    const bool rect = shape == BoxShape::Rectangle;
    if (InPath(*dc)) {
        Normalize(l, r);
        Normalize(t, b);
        if (r - l > 1 && b - t > 1) {
            // Right and bottom are exclusive and the outline runs through the last pixel inside,
            // so a shape given as 0,0,10,10 joins the path as a box from 0,0 to 9,9.
            const QRectF box(l, t, r - l - 1, b - t - 1);
            if (rect) dc->path.addRect(box);
            else dc->path.addEllipse(box);
        }
        return false;
    }
    if (dc->Scaled()) {
        const TRect d = DeviceBox(*dc, l, t, r, b);
        DeviceSpace ds(*dc);
        if (rect) Rectangle(dc, d.Left, d.Top, d.Right, d.Bottom);
        else Ellipse(dc, d.Left, d.Top, d.Right, d.Bottom);
        return false;
    }
    // The recorder gets the corners in the order the caller gave them; they are sorted only
    // afterwards.
    if (dc->recorder) {
        if (rect) dc->recorder->Rectangle(*dc, {l, t, r, b});
        else dc->recorder->Ellipse(*dc, {l, t, r, b});
    }
    Normalize(l, r);
    Normalize(t, b);
    return true;
}

}  // namespace

bool Rectangle(HDC dc, int l, int t, int r, int b)
{
    if (!dc) return false;
    if (!BoxShapeToDraw(dc, BoxShape::Rectangle, l, t, r, b)) return true;
    if (!HasPen(*dc)) {
        // Without a pen the filled area is one pixel smaller each way.
        QRect fill(l, t, r - l - 1, b - t - 1);
        if (fill.isValid()) FillShape(*dc, fill, [&](QPainter& p) { p.drawRect(fill); }, true);
        return true;
    }
    if (ThinPen(*dc) && SolidRectangle(*dc, l, t, r, b)) return true;
    if (ThinPen(*dc)) {
        // The fill leaves out the border pixels. Were they filled as well, a mix such as XOR would
        // combine the pen with the brush instead of with what was there before.
        QRect inner(l + 1, t + 1, r - l - 2, b - t - 2);
        if (inner.isValid()) FillShape(*dc, inner, [&](QPainter& p) { p.drawRect(inner); }, true);
        if (r - l < 1 || b - t < 1) return true;
        DashState dash(*dc);
        QPolygon out;
        // The corners run once around and back to the first. Since each walk leaves out its end
        // point and the next begins on it, every corner is visited once.
        const QPoint c[5] = {{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}, {l, t}};
        const QRect keep = VisibleBounds(*dc);
        for (int i = 1; i < 5; ++i) LinePixels(c[i - 1], c[i], dash, out, keep);
        // In a rectangle of one pixel all the corners coincide and no walk takes a step, so its
        // pixel is added by hand. When the border lies outside the visible bounds, the added
        // corner does too and PlotPixels drops it.
        if (out.isEmpty()) out << QPoint(l, t);
        // A one-pixel-wide rectangle walks its pixels twice; plot each once.
        std::vector<QPoint> v(out.begin(), out.end());
        // unique removes only neighbours that are equal, hence the sort. A pixel plotted twice
        // under an inverting mix would get its old colour back.
        std::sort(v.begin(), v.end(), [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
        v.erase(std::unique(v.begin(), v.end()), v.end());
        PlotPixels(*dc, QPolygon(QList<QPoint>(v.begin(), v.end())));
        return true;
    }
    QRect box(l, t, r - l - 1, b - t - 1);
    QColor color = ToQColor(dc->penColor);
    bool skip;
    auto mode = Rop2Mode(dc->rop2, color, skip);
    FillShape(*dc, box, [&](QPainter& p) { p.drawRect(box); }, true);
    if (skip) return true;
    QPainter p;
    if (!dc->Begin(p)) return true;
    p.setCompositionMode(mode);
    QPen pen = WidePen(*dc, color);
    // Miter joins keep the corners of an ordinary wide pen square. A geometric pen keeps the join
    // that WidePen gave it.
    if (!dc->penGeometric) pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    p.end();
    dc->Drawn(box.translated(dc->Offset()).adjusted(-dc->penWidth, -dc->penWidth, dc->penWidth, dc->penWidth));
    return true;
}

bool Ellipse(HDC dc, int l, int t, int r, int b)
{
    if (!dc) return false;
    if (!BoxShapeToDraw(dc, BoxShape::Ellipse, l, t, r, b)) return true;
    QRect box(l, t, r - l - 1, b - t - 1);
    // With one pixel taken off each way, an ellipse less than two pixels wide or high has no box
    // left and isn't drawn, though a recorder has already seen it.
    if (!box.isValid()) return true;
    // The painter's own filling of a whole-pixel ellipse overshoots flat boxes and passes
    // over a clip rectangle; filled as a path it keeps to the box.
    FilledOutline(*dc, box, [&](QPainter& p) {
        if (p.pen().style() != Qt::NoPen) {
            p.drawEllipse(box);
            return;
        }
        QPainterPath path;
        path.addEllipse(QRectF(box));
        p.drawPath(path);
    });
    return true;
}

bool draw::ArcGeometry(TRect b, TPoint from, TPoint to, QRect& shape, int& angle16, int& span16)
{
    HoldFar(b.Left, b.Top, b.Right, b.Bottom);
    Normalize(b.Left, b.Right);
    Normalize(b.Top, b.Bottom);
    shape = QRect(b.Left, b.Top, b.Right - b.Left - 1, b.Bottom - b.Top - 1);
    if (!shape.isValid()) return false;
    // Dividing by the radii turns the ellipse into a circle before the angle is taken, and y is
    // negated because it grows downwards on the screen. For a box of 0,0,100,50 the centre is
    // (50,25); from (100,25) to (50,0) runs from 0 to 90 degrees, and the results are 0 and 1440,
    // in the sixteenths of a degree the painter expects.
    const double cx = (b.Left + b.Right) / 2.0, cy = (b.Top + b.Bottom) / 2.0;
    const double rx = std::max(1.0, (b.Right - b.Left) / 2.0), ry = std::max(1.0, (b.Bottom - b.Top) / 2.0);
    // Angles on the ellipse, counter-clockwise on the screen.
    auto angle = [&](TPoint p) { return std::atan2(-(p.Y - cy) / ry, (p.X - cx) / rx) * 180.0 / M_PI; };
    const double a0 = angle(from), a1 = angle(to);
    double span = a1 - a0;
    // The arc runs counter-clockwise from the first point to the second: from 90 to 0 degrees it
    // spans 270. Two points at the same angle give the whole ellipse rather than nothing.
    if (span <= 0) span += 360.0;
    angle16 = int(std::lround(a0 * 16));
    span16 = int(std::lround(span * 16));
    return true;
}

namespace {

// The one routine behind Arc, Pie and Chord, which pass kind 0, 1 and 2. The first four
// coordinates are the ellipse's box; the other two points fix only the directions in which the arc
// starts and ends, and needn't lie on the ellipse.
bool ArcShape(HDC dc, int kind, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (!dc) return false;
    if (InPath(*dc)) {
        QRect box;
        int start = 0, len = 0;
        if (!ArcGeometry({x1, y1, x2, y2}, {x3, y3}, {x4, y4}, box, start, len)) return true;
        QPainterPath& path = dc->path;
        const QRectF b(box);
        if (kind == 1) {
            // arcTo draws a line from the current point to the start of the arc. Starting at the
            // centre makes that line the first radius, and closing the subpath adds the second.
            path.moveTo(b.center());
            path.arcTo(b, start / 16.0, len / 16.0);
            path.closeSubpath();
        } else {
            // Moves to the start of the arc first, or arcTo would add a line from wherever the
            // path had ended.
            path.arcMoveTo(b, start / 16.0);
            path.arcTo(b, start / 16.0, len / 16.0);
            if (kind == 2) path.closeSubpath();
        }
        return true;
    }
    if (dc->Scaled()) {
        // Counter-clockwise in logical space is clockwise on the device when one axis is mirrored.
        const TRect d = DeviceBox(*dc, x1, y1, x2, y2);
        QPoint s = dc->ToDevice(x3, y3), e = dc->ToDevice(x4, y4);
        // Swapping the two end points restores the direction. With both axes mirrored the picture
        // is only turned by half a circle and keeps its direction, so nothing is swapped.
        if ((dc->ScaleX() < 0) != (dc->ScaleY() < 0)) std::swap(s, e);
        DeviceSpace ds(*dc);
        return ArcShape(dc, kind, d.Left, d.Top, d.Right, d.Bottom, s.x(), s.y(), e.x(), e.y());
    }
    if (dc->recorder) dc->recorder->ArcShape(*dc, kind, {x1, y1, x2, y2}, {x3, y3}, {x4, y4});
    QRect box;
    int start = 0, len = 0;
    if (!ArcGeometry({x1, y1, x2, y2}, {x3, y3}, {x4, y4}, box, start, len)) return true;
    // An open arc has no inside: it is drawn with the pen alone and the brush is left out.
    if (kind == 0) {
        if (!HasPen(*dc)) return true;
        QColor color = ToQColor(dc->penColor);
        bool skip;
        auto mode = Rop2Mode(dc->rop2, color, skip);
        if (skip) return true;
        QPainter p;
        if (!dc->Begin(p)) return true;
        p.setCompositionMode(mode);
        p.setPen(OutlinePen(*dc, color));
        p.setClipRect(InkLimit(*dc, box), Qt::IntersectClip);
        p.drawArc(box, start, len);
        p.end();
        dc->Drawn(box.translated(dc->Offset()).adjusted(-dc->penWidth, -dc->penWidth, dc->penWidth, dc->penWidth));
        return true;
    }
    FilledOutline(*dc, box, [&](QPainter& p) {
        if (kind == 1) p.drawPie(box, start, len);
        else p.drawChord(box, start, len);
    });
    return true;
}

}  // namespace

bool Arc(HDC dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return ArcShape(dc, 0, x1, y1, x2, y2, x3, y3, x4, y4);
}
bool Pie(HDC dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return ArcShape(dc, 1, x1, y1, x2, y2, x3, y3, x4, y4);
}
bool Chord(HDC dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return ArcShape(dc, 2, x1, y1, x2, y2, x3, y3, x4, y4);
}

bool Polygon(HDC dc, const TPoint* pts, int count)
{
    if (!dc || !pts || count < 2) return false;
    if (InPath(*dc)) {
        PathPolygon(*dc, pts, count, true);
        return true;
    }
    if (dc->Scaled()) {
        const std::vector<TPoint> d = DevicePoints(*dc, pts, count);
        DeviceSpace ds(*dc);
        return Polygon(dc, d.data(), count);
    }
    if (dc->recorder) dc->recorder->Polygon(*dc, pts, count);
    // Lives to the end of the function and so covers the call of Polyline below, which has a
    // recorder call of its own; the polygon was recorded as a whole just above.
    Mute mute(*dc);
    QPolygon poly;
    for (int i = 0; i < count; ++i) poly << QPoint(pts[i].X, pts[i].Y);
    QRect bounds = poly.boundingRect();
    const Qt::FillRule rule = dc->polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    FillShape(*dc, bounds, [&](QPainter& p) { p.drawPolygon(poly, rule); }, true);
    if (!HasPen(*dc)) return true;
    if (!ThinPen(*dc)) {
        // A wide pen joins the last side to the first.
        QColor color = ToQColor(dc->penColor);
        bool skip;
        auto mode = Rop2Mode(dc->rop2, color, skip);
        if (skip) return true;
        QPainter p;
        if (!dc->Begin(p)) return true;
        p.setCompositionMode(mode);
        p.setPen(WidePen(*dc, color));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(poly);
        p.end();
        dc->Drawn(bounds.translated(dc->Offset()).adjusted(-dc->penWidth, -dc->penWidth, dc->penWidth, dc->penWidth));
        return true;
    }
    std::vector<TPoint> closed(pts, pts + count);
    // Adding the first point again makes Polyline draw the closing side. Each segment leaves out
    // its end point, so every vertex is still plotted only once.
    closed.push_back(pts[0]);
    return Polyline(dc, closed.data(), int(closed.size()));
}

// Fills with the colour given and ignores the pen, the brush and the mix mode. The result is 0 for
// a missing context or an empty rectangle and 1 otherwise, even if the clip hides all of it.
int FillRect(HDC dc, const TRect& r, COLORREF color)
{
    if (!dc) return 0;
    if (dc->Scaled()) {
        // A mirrored axis makes a rectangle that is upside down in logical units a normal one.
        const TRect d = FromQRect(dc->ToDeviceRect(ToQRect(r)).normalized());
        // A thin logical rectangle can round away: at 96 pixels to 254 units, 0 to 1 maps to 0 to
        // 0.
        if (IsRectEmpty(d)) return 0;
        DeviceSpace ds(*dc);
        return FillRect(dc, d, color);
    }
    if (IsRectEmpty(r)) return 0;
    if (dc->recorder) dc->recorder->FillRect(*dc, r, color & 0xFFFFFF, false);
    // Negative means FillSolid can't handle this surface and the painter below must. Zero means
    // the clip hid everything, so nothing is reported; one means the pixels are written.
    if (const int filled = FillSolid(*dc, ToQRect(r), color); filled >= 0) {
        if (filled) dc->Drawn(ToQRect(r).translated(dc->Offset()));
        return 1;
    }
    QPainter p;
    if (!dc->Begin(p)) return 1;
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(ToQRect(r), ToQColor(color));
    p.end();
    dc->Drawn(ToQRect(r).translated(dc->Offset()));
    return 1;
}

bool DrawFocusRect(HDC dc, const TRect& r)
{
    if (!dc || IsRectEmpty(r)) return false;
    if (dc->Scaled()) {
        const TRect d = DeviceBox(*dc, r.Left, r.Top, r.Right, r.Bottom);
        DeviceSpace ds(*dc);
        return DrawFocusRect(dc, d);
    }
    if (dc->recorder) dc->recorder->FocusRect(*dc, r);
    // Every other pixel of the border is inverted, so a second call undoes the first.
    QPolygon pts;
    // The chequer is counted in device pixels, so it doesn't depend on the origin in force. With
    // an offset of (3,0) the logical point (1,0) lies at 4, which is even, and is plotted.
    const QPoint o = dc->Offset();
    auto add = [&](int x, int y) {
        if (((x + o.x() + y + o.y()) & 1) == 0) pts << QPoint(x, y);
    };
    for (int x = r.Left; x < r.Right; ++x) {
        add(x, r.Top);
        // In a rectangle one pixel high the bottom row is the top row. Adding it again would
        // invert each pixel twice and leave nothing to see.
        if (r.Bottom - 1 > r.Top) add(x, r.Bottom - 1);
    }
    // The rows above already hold the corners, so the sides start one pixel below the top and stop
    // one short of the bottom.
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
        add(r.Left, y);
        if (r.Right - 1 > r.Left) add(r.Right - 1, y);
    }
    int saved = dc->rop2;
    // PlotPixels takes its mix from the context, so R2_NOT is set only for this call and the
    // caller's mode put back after it.
    dc->rop2 = R2_NOT;
    PlotPixels(*dc, pts);
    dc->rop2 = saved;
    return true;
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    if (!dc || !dc->image) return CLR_INVALID;
    QPoint d = dc->ToDevice(x, y);
    // Reading is limited by the surface only, so a pixel hidden by the clip can still be read.
    // SetPixel tests the full clip.
    if (!dc->SurfaceRect().contains(d)) return CLR_INVALID;
    return FromQRgb(dc->image->pixel(d));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF c)
{
    // Recorded before the image is tested, so a context that only records still gets the pixel,
    // although the call then returns CLR_INVALID.
    if (dc && dc->recorder) dc->recorder->Pixel(*dc, {x, y}, c & 0xFFFFFF);
    if (!dc || !dc->image) return CLR_INVALID;
    QPoint d = dc->ToDevice(x, y);
    if (!dc->EffectiveClip().contains(d)) return CLR_INVALID;
    dc->image->setPixel(d, ToQColor(c).rgb());
    dc->Drawn(QRect(d, QSize(1, 1)));
    return c;
}

bool ExtFloodFill(HDC dc, int x, int y, COLORREF color, UINT type)
{
    if (!dc || !dc->image) return false;
    const QPoint start = dc->ToDevice(x, y);
    const QRegion clip = dc->EffectiveClip();
    if (!clip.contains(start)) return false;
    QImage& img = *dc->image;
    const QRgb key = ToQColor(color).rgb() & 0xFFFFFF;
    const QRgb fill = ToQColor(dc->brushColor).rgb();
    // With FLOODFILLSURFACE the area is made of pixels that have the given colour; with any other
    // type it is made of all pixels that don't, and the colour acts as a border. The top byte is
    // masked off so that only the colour counts.
    auto inside = [&](const QPoint& p) {
        const bool same = (img.pixel(p) & 0xFFFFFF) == key;
        return type == FLOODFILLSURFACE ? same : !same;
    };
    if (!inside(start)) return false;
    const QRect bounds = clip.boundingRect() & dc->SurfaceRect();
    // One flag for each pixel of the clip's box. The colours can't show where the fill has been:
    // up to a border a filled pixel usually still counts as inside, and without the flags it would
    // be pushed again and again.
    std::vector<bool> seen(std::size_t(bounds.width()) * std::size_t(bounds.height()), false);
    auto index = [&](const QPoint& p) { return std::size_t(p.y() - bounds.top()) * std::size_t(bounds.width()) + std::size_t(p.x() - bounds.left()); };
    std::vector<QPoint> stack{start};
    seen[index(start)] = true;
    QRect drawn;
    // The explicit stack keeps a large area from exhausting the call stack. Only the four direct
    // neighbours are followed, so the fill doesn't slip through a diagonal gap.
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        img.setPixel(p, fill);
        drawn |= QRect(p, QSize(1, 1));
        for (const QPoint n : {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)}) {
            if (!bounds.contains(n) || seen[index(n)]) continue;
            // Marked before it is tested, so that a pixel beside several filled ones is examined
            // and pushed once at most.
            seen[index(n)] = true;
            if (clip.contains(n) && inside(n)) stack.push_back(n);
        }
    }
    dc->Drawn(drawn);
    return true;
}

// ---------------------------------------------------------------- state

namespace {
// Sets one field of the DC's state and gives its old value; none without a DC.
template <class T>
T Exchange(HDC dc, T DCState::*field, std::type_identity_t<T> value, std::type_identity_t<T> none)
{
    // T is taken from the field alone, because type_identity_t keeps the other two arguments out
    // of the deduction. A plain 0 can therefore be passed for an unsigned field.
    if (!dc) return none;
    return std::exchange(dc->*field, value);
}
bool SetOrigin(HDC dc, QPoint DCState::*field, int x, int y, TPoint* old)
{
    if (!dc) return false;
    if (old) *old = {(dc->*field).x(), (dc->*field).y()};
    dc->*field = QPoint(x, y);
    return true;
}
bool GetOrigin(HDC dc, QPoint DCState::*field, TPoint* p)
{
    if (!dc || !p) return false;
    *p = {(dc->*field).x(), (dc->*field).y()};
    return true;
}
}  // namespace

int SetBkMode(HDC dc, int mode) { return Exchange(dc, &DCState::bkMode, mode, 0); }
int GetBkMode(HDC dc) { return dc ? dc->bkMode : 0; }
// Keeping the low 24 bits means that a stored colour can never equal CLR_INVALID, which is left
// free to report a missing context.
COLORREF SetBkColor(HDC dc, COLORREF c) { return Exchange(dc, &DCState::bkColor, c & 0xFFFFFF, CLR_INVALID); }
COLORREF GetBkColor(HDC dc) { return dc ? dc->bkColor : CLR_INVALID; }
COLORREF SetTextColor(HDC dc, COLORREF c) { return Exchange(dc, &DCState::textColor, c & 0xFFFFFF, CLR_INVALID); }
COLORREF GetTextColor(HDC dc) { return dc ? dc->textColor : CLR_INVALID; }
UINT SetTextAlign(HDC dc, UINT align) { return Exchange(dc, &DCState::textAlign, align, 0); }
UINT GetTextAlign(HDC dc) { return dc ? dc->textAlign : 0; }
int SetTextCharacterExtra(HDC dc, int extra) { return Exchange(dc, &DCState::charExtra, extra, 0); }
int SetROP2(HDC dc, int rop) { return Exchange(dc, &DCState::rop2, rop, 0); }
int GetROP2(HDC dc) { return dc ? dc->rop2 : 0; }

namespace {
// A metric or English mode's extents: `units` logical units per inch, y upwards.
void FixedExtents(DeviceContext& dc, int units)
{
    dc.windowExt = QPoint(units, units);
    // One inch of logical units covers one inch of pixels: with 254 units, x = 254 lands 96 pixels
    // to the right. The minus sign makes y grow upwards.
    dc.viewportExt = QPoint(GetDeviceCaps(&dc, LOGPIXELSX), -GetDeviceCaps(&dc, LOGPIXELSY));
}
// MM_ISOTROPIC: the viewport extent gives way so that a unit is as long on both axes.
void KeepIsotropic(DeviceContext& dc)
{
    // Shrinks the viewport extent on the axis with the larger scale and keeps its sign. With a
    // window of 100 by 100 and a viewport of 200 by 100 the scales are 2 and 1, so the viewport
    // becomes 100 by 100.
    if (dc.mapMode != MM_ISOTROPIC) return;
    const double sx = std::abs(dc.ScaleX()), sy = std::abs(dc.ScaleY());
    if (sx == sy) return;
    auto sign = [](int v) { return v < 0 ? -1 : 1; };
    if (sx < sy)
        dc.viewportExt.setY(sign(dc.viewportExt.y()) * int(std::lround(sx * std::abs(dc.windowExt.y()))));
    else
        dc.viewportExt.setX(sign(dc.viewportExt.x()) * int(std::lround(sy * std::abs(dc.windowExt.x()))));
    // Rounding can bring an extent down to 0, but ToLogical divides by it.
    if (dc.viewportExt.x() == 0) dc.viewportExt.setX(1);
    if (dc.viewportExt.y() == 0) dc.viewportExt.setY(1);
}
// In the fixed modes the call succeeds without changing anything, though the old extents are still
// reported. A zero extent is refused because the mapping divides by it. In isotropic mode setting
// the window extent can shrink the viewport extent, so set the window first and the viewport after
// it.
bool SetExtent(HDC dc, QPoint DCState::*field, int x, int y, TSize* old)
{
    if (!dc) return false;
    if (old) *old = {(dc->*field).x(), (dc->*field).y()};
    if (dc->mapMode != MM_ISOTROPIC && dc->mapMode != MM_ANISOTROPIC) return true;
    if (x == 0 || y == 0) return false;
    dc->*field = QPoint(x, y);
    KeepIsotropic(*dc);
    return true;
}
bool GetExtent(HDC dc, QPoint DCState::*field, TSize* s)
{
    if (!dc || !s) return false;
    *s = {(dc->*field).x(), (dc->*field).y()};
    return true;
}
}  // namespace

// Changes the mode and its extents but leaves both origins as they are. It returns the previous
// mode, or 0 for a missing context or a mode out of range, in which case nothing has changed.
int SetMapMode(HDC dc, int mode)
{
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
    const int old = dc->mapMode;
    dc->mapMode = mode;
    switch (mode) {
    case MM_TEXT: dc->windowExt = dc->viewportExt = QPoint(1, 1); break;
    case MM_LOMETRIC: FixedExtents(*dc, 254); break;
    case MM_HIMETRIC: FixedExtents(*dc, 2540); break;
    case MM_LOENGLISH: FixedExtents(*dc, 100); break;
    case MM_HIENGLISH: FixedExtents(*dc, 1000); break;
    case MM_TWIPS: FixedExtents(*dc, 1440); break;
    // Starts from the extents of the mode before and only evens them out, so call SetWindowExtEx
    // and SetViewportExtEx next to choose a scale.
    case MM_ISOTROPIC: KeepIsotropic(*dc); break;
    default: break;  // MM_ANISOTROPIC keeps the extents it finds
    }
    return old;
}
int GetMapMode(HDC dc) { return dc ? dc->mapMode : 0; }
bool SetWindowExtEx(HDC dc, int x, int y, TSize* old) { return SetExtent(dc, &DCState::windowExt, x, y, old); }
bool SetViewportExtEx(HDC dc, int x, int y, TSize* old) { return SetExtent(dc, &DCState::viewportExt, x, y, old); }
bool GetWindowExtEx(HDC dc, TSize* s) { return GetExtent(dc, &DCState::windowExt, s); }
bool GetViewportExtEx(HDC dc, TSize* s) { return GetExtent(dc, &DCState::viewportExt, s); }

namespace {
// Maps points in place through one of the DC's directions.
bool MapPoints(HDC dc, TPoint* pts, int count, QPoint (DeviceContext::*map)(int, int) const)
{
    // An empty list is accepted even with a null pointer; a negative count is refused.
    if (!dc || (!pts && count > 0) || count < 0) return false;
    for (int i = 0; i < count; ++i) {
        const QPoint q = (dc->*map)(pts[i].X, pts[i].Y);
        pts[i] = {q.x(), q.y()};
    }
    return true;
}
}  // namespace

bool LPtoDP(HDC dc, TPoint* pts, int count) { return MapPoints(dc, pts, count, &DeviceContext::ToDevice); }
bool DPtoLP(HDC dc, TPoint* pts, int count) { return MapPoints(dc, pts, count, &DeviceContext::ToLogical); }

bool SetWindowOrgEx(HDC dc, int x, int y, TPoint* old) { return SetOrigin(dc, &DCState::windowOrg, x, y, old); }
bool SetViewportOrgEx(HDC dc, int x, int y, TPoint* old) { return SetOrigin(dc, &DCState::viewportOrg, x, y, old); }
bool GetViewportOrgEx(HDC dc, TPoint* p) { return GetOrigin(dc, &DCState::viewportOrg, p); }
bool GetWindowOrgEx(HDC dc, TPoint* p) { return GetOrigin(dc, &DCState::windowOrg, p); }

// ---------------------------------------------------------------- regions and clipping

namespace {
int RegionType(const QRegion& r)
{
    if (r.isEmpty()) return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
}  // namespace

// The caller owns the new region and frees it with DeleteObject. The corners may come in either
// order, and equal ones give an empty region.
HRGN CreateRectRgn(int l, int t, int r, int b)
{
    Normalize(l, r);
    Normalize(t, b);
    return new RegionObject{QRegion(l, t, r - l, b - t)};
}
HRGN CreateRectRgnIndirect(const TRect& r) { return CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom); }
HRGN CreateEllipticRgn(int l, int t, int r, int b)
{
    Normalize(l, r);
    Normalize(t, b);
    return new RegionObject{QRegion(l, t, r - l, b - t, QRegion::Ellipse)};
}
HRGN CreatePolygonRgn(const TPoint* pts, int count, int fillMode)
{
    QPolygon poly;
    for (int i = 0; i < count; ++i) poly << QPoint(pts[i].X, pts[i].Y);
    return new RegionObject{QRegion(poly, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill)};
}
HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h)
{
    Normalize(l, r);
    Normalize(t, b);
    QPainterPath path;
    // w and h are the full width and height of the corner ellipse, while the path wants radii: a w
    // of 20 gives a radius of 10.
    path.addRoundedRect(QRectF(l, t, r - l, b - t), w / 2.0, h / 2.0);
    return new RegionObject{QRegion(path.toFillPolygon().toPolygon())};
}
bool DeleteObject(HRGN rgn)
{
    delete rgn;
    return rgn != nullptr;
}
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode)
{
    // The result is built in res and stored last, so dst may be one of the sources, and it keeps
    // its old content when the call fails. RGN_COPY is the one mode that works without b.
    if (!dst || !a) return ERROR;
    QRegion res;
    switch (mode) {
    case RGN_COPY: res = a->rgn; break;
    case RGN_AND: if (!b) return ERROR; res = a->rgn & b->rgn; break;
    case RGN_OR: if (!b) return ERROR; res = a->rgn | b->rgn; break;
    case RGN_XOR: if (!b) return ERROR; res = a->rgn ^ b->rgn; break;
    case RGN_DIFF: if (!b) return ERROR; res = a->rgn - b->rgn; break;
    default: return ERROR;
    }
    dst->rgn = res;
    return RegionType(res);
}
int OffsetRgn(HRGN rgn, int dx, int dy)
{
    if (!rgn) return ERROR;
    rgn->rgn.translate(dx, dy);
    return RegionType(rgn->rgn);
}
bool PtInRegion(HRGN rgn, int x, int y) { return rgn && rgn->rgn.contains(QPoint(x, y)); }
bool RectInRegion(HRGN rgn, const TRect& r) { return rgn && rgn->rgn.intersects(ToQRect(r)); }
int GetRgnBox(HRGN rgn, TRect* r)
{
    if (!rgn || !r) return ERROR;
    *r = rgn->rgn.isEmpty() ? TRect{} : FromQRect(rgn->rgn.boundingRect());
    return RegionType(rgn->rgn);
}
bool EqualRgn(HRGN a, HRGN b) { return a && b && a->rgn == b->rgn; }

int SelectClipRgn(HDC dc, HRGN rgn)
{
    if (!dc) return ERROR;
    // The region is copied, so the caller may change or delete it afterwards. It is taken in
    // device coordinates, without mapping; a null region removes the clip.
    if (rgn) dc->clip = rgn->rgn;
    else dc->clip.reset();
    if (dc->recorder) dc->recorder->ClipChanged(*dc);
    return RegionType(dc->EffectiveClip());
}

int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode)
{
    if (!dc) return ERROR;
    if (mode == RGN_COPY) return SelectClipRgn(dc, rgn);
    if (!rgn) return ERROR;
    // With no clip set, the combination starts from the whole surface. RGN_DIFF then leaves the
    // surface minus the region.
    QRegion cur = dc->clip ? *dc->clip : QRegion(dc->SurfaceRect());
    switch (mode) {
    case RGN_AND: cur &= rgn->rgn; break;
    case RGN_OR: cur |= rgn->rgn; break;
    case RGN_XOR: cur ^= rgn->rgn; break;
    case RGN_DIFF: cur -= rgn->rgn; break;
    default: return ERROR;
    }
    dc->clip = cur;
    if (dc->recorder) dc->recorder->ClipChanged(*dc);
    return RegionType(dc->EffectiveClip());
}

int IntersectClipRect(HDC dc, int l, int t, int r, int b)
{
    if (!dc) return ERROR;
    // Kept for the recorder, which gets the caller's own logical corners; the next lines may swap
    // them.
    const TRect given{l, t, r, b};
    Normalize(l, r);
    Normalize(t, b);
    // The rectangle is mapped now and kept in device pixels, so a later change of origin or
    // mapping mode doesn't move the clip.
    QRect dr = dc->ToDeviceRect(QRect(l, t, r - l, b - t));
    QRegion cur = dc->clip ? *dc->clip : QRegion(dc->SurfaceRect());
    dc->clip = cur & dr;
    if (dc->recorder) dc->recorder->ClipIntersected(*dc, given);
    return RegionType(dc->EffectiveClip());
}

int ExcludeClipRect(HDC dc, int l, int t, int r, int b)
{
    if (!dc) return ERROR;
    Normalize(l, r);
    Normalize(t, b);
    QRect dr = dc->ToDeviceRect(QRect(l, t, r - l, b - t));
    QRegion cur = dc->clip ? *dc->clip : QRegion(dc->SurfaceRect());
    dc->clip = cur - dr;
    if (dc->recorder) dc->recorder->ClipChanged(*dc);
    return RegionType(dc->EffectiveClip());
}

int GetClipRgn(HDC dc, HRGN rgn)
{
    // -1 is a failure, 0 means no clip is set and rgn is left untouched, and 1 means rgn holds a
    // copy. Only the context's own clip is given, in device coordinates, without the system clip.
    if (!dc || !rgn) return -1;
    if (!dc->clip) return 0;
    rgn->rgn = *dc->clip;
    return 1;
}

// Gives the box of all that is visible, surface and system clip included, in logical units so that
// callers can compare it with what they are about to draw.
int GetClipBox(HDC dc, TRect* r)
{
    if (!dc || !r) return ERROR;
    QRegion c = dc->EffectiveClip();
    if (c.isEmpty()) {
        *r = {};
        return NULLREGION;
    }
    *r = FromQRect(dc->ToLogicalRect(c.boundingRect()));
    return RegionType(c);
}

// Pushes a copy of the state and returns the new depth, 1 for the first save, which RestoreDC
// accepts as its argument. 0 means failure.
int SaveDC(HDC dc)
{
    if (!dc) return 0;
    if (dc->recorder) dc->recorder->SaveDC(*dc);
    dc->saved.push_back(static_cast<DCState&>(*dc));
    return int(dc->saved.size());
}

bool RestoreDC(HDC dc, int saved)
{
    if (!dc) return false;
    int n = int(dc->saved.size());
    // A negative number counts back from the latest save and a positive one names a depth. With
    // three saved states -1 gives 3 and -2 gives 2, while 0 and anything beyond the stack are
    // refused below.
    int target = saved < 0 ? n + saved + 1 : saved;  // depth to restore
    if (target < 1 || target > n) return false;
    static_cast<DCState&>(*dc) = dc->saved[std::size_t(target - 1)];
    // Drops the restored state along with those saved after it: going back to depth 2 leaves one
    // entry.
    dc->saved.resize(std::size_t(target - 1));
    if (dc->recorder) dc->recorder->RestoreDC(*dc, saved);
    return true;
}

// ---------------------------------------------------------------- block transfers

namespace {

QImage SourceImage(HDC src, int sx, int sy, int sw, int sh)
{
    // The copy is independent of the source surface, so a context can be copied onto itself with
    // overlapping rectangles. On a scaled source the picture has the size of the mapped rectangle.
    return src->image->copy(src->ToDeviceRect(QRect(sx, sy, sw, sh)));  // outside parts read black
}

bool NeedsSource(DWORD rop)
{
    return !(rop == PATCOPY || rop == PATINVERT || rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS);
}

// target and source are normal rectangles; the flips mirror the picture.
bool Blt(HDC dst, QRect target, HDC src, QRect source, DWORD rop, bool flipX = false, bool flipY = false)
{
    if (!dst) return false;
    if (dst->Scaled()) {
        // Pictures land on the mapped rectangle upright, never mirrored by the mapping.
        const QRect d = dst->ToDeviceRect(target);
        DeviceSpace ds(*dst);
        return Blt(dst, d, src, source, rop, flipX, flipY);
    }
    QPainter p;
    if (!NeedsSource(rop)) {
        if (dst->recorder) dst->recorder->Blt(*dst, FromQRect(target.normalized()), QImage(), rop);
        if (!dst->Begin(p)) return true;
        QColor brush = ToQColor(dst->brushColor);
        // The cases are the same five operations for which NeedsSource answers false, so another
        // one added there needs a case here as well.
        switch (rop) {
        case PATCOPY: p.setCompositionMode(QPainter::CompositionMode_Source); break;
        case PATINVERT: p.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
        case DSTINVERT: p.setCompositionMode(QPainter::RasterOp_NotDestination); break;
        case BLACKNESS: brush = Qt::black; p.setCompositionMode(QPainter::CompositionMode_Source); break;
        case WHITENESS: brush = Qt::white; p.setCompositionMode(QPainter::CompositionMode_Source); break;
        }
        p.fillRect(target.normalized(), brush);
        p.end();
        dst->Drawn(target.normalized().translated(dst->Offset()));
        return true;
    }
    if (!src || !src->image) return false;
    QImage img = SourceImage(src, source.x(), source.y(), source.width(), source.height());
    // Gives the brush mixing below and the recorder one known format to work with.
    if (img.format() != QImage::Format_RGB32) img = img.convertToFormat(QImage::Format_RGB32);
    if (flipX || flipY) img = img.mirrored(flipX, flipY);
    // Recorded after mirroring but before the brush is mixed in, since the operation code goes
    // along with the picture. A destination without an image is done after this.
    if (dst->recorder) dst->recorder->Blt(*dst, FromQRect(target), img, rop);
    if (!dst->image) return true;
    QPainter::CompositionMode mode = QPainter::CompositionMode_Source;
    switch (rop) {
    case SRCCOPY: break;
    case SRCPAINT: mode = QPainter::RasterOp_SourceOrDestination; break;
    case SRCAND: mode = QPainter::RasterOp_SourceAndDestination; break;
    case SRCINVERT: mode = QPainter::RasterOp_SourceXorDestination; break;
    case SRCERASE: mode = QPainter::RasterOp_SourceAndNotDestination; break;
    case NOTSRCCOPY: mode = QPainter::RasterOp_NotSource; break;
    case NOTSRCERASE: mode = QPainter::RasterOp_NotSourceAndNotDestination; break;
    case MERGEPAINT: mode = QPainter::RasterOp_NotSourceOrDestination; break;
    // The brush is mixed into the copied picture first, which is then copied plainly: source
    // FF00FF with brush FFFF00 leaves FF0000. The braces end the painter q before img itself is
    // drawn.
    case MERGECOPY: {  // source AND brush
        QPainter q(&img);
        q.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        q.fillRect(img.rect(), ToQColor(dst->brushColor));
        break;
    }
    case PATPAINT: {  // brush OR NOT source OR destination
        // The picture becomes NOT source, then OR brush; the final drawing adds OR destination.
        img.invertPixels();
        QPainter q(&img);
        q.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        q.fillRect(img.rect(), ToQColor(dst->brushColor));
        mode = QPainter::RasterOp_SourceOrDestination;
        break;
    }
    default: break;
    }
    if (!dst->Begin(p)) return true;
    p.setCompositionMode(mode);
    // Stretches the picture when its size differs from the target. Smoothing was turned off in
    // BeginDevice, so pixels are repeated or dropped, not blended.
    p.drawImage(target, img);
    p.end();
    dst->Drawn(target.translated(dst->Offset()));
    return true;
}

}  // namespace

bool BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop)
{
    // Negative sizes are refused here; only StretchBlt reads them as mirroring.
    if (w < 0 || h < 0) return false;
    return Blt(dst, QRect(x, y, w, h), src, QRect(sx, sy, w, h), rop);
}

bool StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop)
{
    if (w == 0 || h == 0 || sw == 0 || sh == 0) return false;
    // A negative extent runs the rectangle the other way from its corner: a mirror image.
    auto box = [](int a, int b, int c, int d) { return QRect(std::min(a, a + c), std::min(b, b + d), std::abs(c), std::abs(d)); };
    // A picture is mirrored only if exactly one of the two extents is negative, as two reversals
    // cancel out. An x of 100 with w = -50 covers 50 to 100.
    return Blt(dst, box(x, y, w, h), src, box(sx, sy, sw, sh), rop, (w < 0) != (sw < 0), (h < 0) != (sh < 0));
}

bool PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop)
{
    // A negative size extends to the left or upwards but needs no mirroring, as there is no
    // picture. With no source passed, Blt returns false for an operation that needs one.
    return Blt(dc, QRect(std::min(x, x + w), std::min(y, y + h), std::abs(w), std::abs(h)), nullptr, {}, rop);
}

// ---------------------------------------------------------------- metrics

int GetDeviceCaps(HDC dc, int index)
{
    switch (index) {
    case HORZRES: return dc && dc->image ? dc->image->width() : 0;
    case VERTRES: return dc && dc->image ? dc->image->height() : 0;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case LOGPIXELSX: case LOGPIXELSY: return 96;
    // Millimetres at the fixed 96 pixels per inch: 960 pixels give 254. The fixed answers above
    // need no context, but the size queries give 0 without an image.
    case HORZSIZE: return dc && dc->image ? int(std::lround(dc->image->width() * 25.4 / 96)) : 0;
    case VERTSIZE: return dc && dc->image ? int(std::lround(dc->image->height() * 25.4 / 96)) : 0;
    default: return 0;
    }
}

bool DrawEdge(HDC dc, TRect& r, UINT edge, UINT flags)
{
    if (!dc) return false;
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW),
                   dark = GetSysColor(COLOR_3DDKSHADOW), face = GetSysColor(COLOR_3DLIGHT);
    // Paints a one-pixel ring and then shrinks r by the sides that were asked for, so the next
    // ring falls just inside it. Bottom and right come last and take the corners they share with
    // the other two sides.
    auto frame = [&](COLORREF tl, COLORREF br) {
        if (flags & BF_TOP) FillRect(dc, {r.Left, r.Top, r.Right, r.Top + 1}, tl);
        if (flags & BF_LEFT) FillRect(dc, {r.Left, r.Top, r.Left + 1, r.Bottom}, tl);
        if (flags & BF_BOTTOM) FillRect(dc, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, br);
        if (flags & BF_RIGHT) FillRect(dc, {r.Right - 1, r.Top, r.Right, r.Bottom}, br);
        if (flags & BF_TOP) ++r.Top;
        if (flags & BF_LEFT) ++r.Left;
        if (flags & BF_BOTTOM) --r.Bottom;
        if (flags & BF_RIGHT) --r.Right;
    };
    TRect orig = r;
    // A raised bit wins over a sunken one if both are set. With both rings on all four sides, a
    // box of 0,0,20,20 ends as 2,2,18,18, and the middle is filled within that.
    if (edge & BDR_RAISEDOUTER) frame(face, dark);
    else if (edge & BDR_SUNKENOUTER) frame(shadow, light);
    if (edge & BDR_RAISEDINNER) frame(light, shadow);
    else if (edge & BDR_SUNKENINNER) frame(dark, face);
    if (flags & BF_MIDDLE) FillRect(dc, r, GetSysColor(COLOR_BTNFACE));
    // r is the caller's own rectangle and served as working space, so it is put back unless the
    // caller asked for the inner one.
    if (!(flags & BF_ADJUST)) r = orig;
    return true;
}

// Returns -1 when the surface doesn't suit and nothing was done, 0 when the clip hides everything
// and 1 when pixels were written. It shifts r by the offset only, so a scaled context must be
// mapped beforehand, and it leaves the call of Drawn to the caller.
int draw::FillSolid(DeviceContext& dc, const QRect& r, COLORREF color)
{
    const QImage::Format format = dc.image ? dc.image->format() : QImage::Format_Invalid;
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
         format != QImage::Format_ARGB32_Premultiplied) ||
        dc.image->devicePixelRatio() != 1)
        return -1;
    // Straight into the pixels, a clip rectangle at a time: edges and backgrounds are many
    // small fills, and a painter for each costs more than its pixels.
    const QRegion clip = dc.EffectiveClip() & r.translated(dc.Offset());
    if (clip.isEmpty()) return 0;
    // The colour is opaque, so the same 32-bit value is right for all three formats, premultiplied
    // or not.
    FillPixels(*dc.image, clip, ToQColor(color).rgb());
    return 1;
}

void FillPixels(QImage& img, const QRegion& area, QRgb pixel)
{
    // area must lie inside an image with four bytes per pixel, since nothing is checked here;
    // FillSolid passes a clipped region. bits() may first give a shared image its own copy of the
    // pixels, so it is called once, before any address is worked out.
    uchar* bits = img.bits();
    const qsizetype bpl = img.bytesPerLine();
    for (const QRect& r : area) {
        // The rectangle as an image over the same pixels: the toolkit fills it many pixels at a time.
        QImage part(bits + r.top() * bpl + r.left() * int(sizeof(QRgb)), r.width(), r.height(), bpl, img.format());
        part.fill(pixel);
    }
}

QBrush draw::MakeBrush(const DeviceContext& dc, QColor color)
{
    // A pattern takes precedence over the brush style, and color is then unused. The two colours
    // are read at each call, so a monochrome pattern follows later changes of text and background
    // colour.
    if (!dc.brushPattern.isNull() && dc.brushPatternMono) {
        // A monochrome pattern: white is the background colour, every other pixel the text colour.
        QImage two = dc.brushPattern.convertToFormat(QImage::Format_RGB32);
        const QRgb text = ToQColor(dc.textColor).rgb(), back = ToQColor(dc.bkColor).rgb();
        for (int y = 0; y < two.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(two.scanLine(y));
            for (int x = 0; x < two.width(); ++x) row[x] = (row[x] & 0xFFFFFF) == 0xFFFFFF ? back : text;
        }
        return QBrush(two);
    }
    if (!dc.brushPattern.isNull()) return QBrush(dc.brushPattern);
    switch (dc.brushStyle) {
    case bsHorizontal: return QBrush(color, Qt::HorPattern);
    case bsVertical: return QBrush(color, Qt::VerPattern);
    case bsFDiagonal: return QBrush(color, Qt::BDiagPattern);
    case bsBDiagonal: return QBrush(color, Qt::FDiagPattern);
    case bsCross: return QBrush(color, Qt::CrossPattern);
    case bsDiagCross: return QBrush(color, Qt::DiagCrossPattern);
    case bsClear: return Qt::NoBrush;
    default: return QBrush(color);
    }
}

}  // namespace platform
