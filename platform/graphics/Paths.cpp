// Geometric pens and paths: the path bracket, stroking, filling, widening, clipping.
#include <QFontMetrics>
#include <QPainterPath>
#include <QPolygon>
#include <QTransform>

#include <algorithm>
#include <cmath>

#include "platform/graphics/Drawing.h"
#include "platform/Private.h"

namespace platform {

using namespace draw;

// ---------------------------------------------------------------- pens

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH& brush, DWORD styleCount, const DWORD* styles)
{
    // A request that breaks a rule returns null before anything is allocated, so a failed call
    // leaves nothing to free.
    const DWORD type = style & PS_TYPE_MASK, kind = style & PS_STYLE_MASK;
    if (type != PS_COSMETIC && type != PS_GEOMETRIC) return nullptr;
    if (kind > PS_ALTERNATE) return nullptr;
    if ((style & PS_ENDCAP_MASK) > PS_ENDCAP_FLAT || (style & PS_JOIN_MASK) > PS_JOIN_MITER) return nullptr;
    // A cosmetic pen must be one unit wide with a solid brush, so the null brush handled further
    // down can only come with a geometric pen.
    if (type == PS_COSMETIC && (width != 1 || brush.lbStyle != BS_SOLID)) return nullptr;
    if (kind == PS_ALTERNATE && type != PS_COSMETIC) return nullptr;
    // Only a user style brings lengths, 1 to 16 of them. Any other kind must pass a count of zero,
    // or the call fails.
    if (kind == PS_USERSTYLE) {
        if (styleCount < 1 || styleCount > 16 || !styles) return nullptr;
    } else if (styleCount != 0) {
        return nullptr;
    }
    if (width > 0x7FFF) return nullptr;
    auto* p = new PenObject;
    // A null brush makes the pen PS_NULL and keeps the type, cap and join bits of the request.
    p->style = brush.lbStyle == BS_NULL ? (style & ~PS_STYLE_MASK) | PS_NULL : style;
    // The range check above keeps the width within int. A geometric width of 0 becomes 1.
    p->width = std::max<int>(1, int(width));
    p->color = brush.lbColor & 0xFFFFFF;
    if (kind == PS_USERSTYLE) p->dashes.assign(styles, styles + styleCount);
    return p;
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    if (style < 0 || style > int(PS_INSIDEFRAME)) return nullptr;
    auto* p = new PenObject;
    // A pen wider than 1 is turned into a geometric one, so style 0 with width 5 is stored as
    // PS_GEOMETRIC, while widths of 1 and below, negative ones included, stay as given and are
    // stored as width 1.
    p->style = DWORD(style) | (width > 1 ? DWORD(PS_GEOMETRIC) : 0);
    p->width = std::max(1, width);
    p->color = color & 0xFFFFFF;
    return p;
}

bool DeleteObject(HPEN pen)
{
    delete pen;
    return pen != nullptr;
}

QPen draw::WidePen(const DeviceContext& dc, QColor color)
{
    // Round caps and joins are what a pen without the geometric flag keeps. Only a geometric pen
    // replaces them with its own.
    QPen pen(color, dc.penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (dc.penGeometric) {
        pen.setCapStyle(dc.penCap == PS_ENDCAP_FLAT ? Qt::FlatCap
                        : dc.penCap == PS_ENDCAP_SQUARE ? Qt::SquareCap
                                                        : Qt::RoundCap);
        pen.setJoinStyle(dc.penJoin == PS_JOIN_BEVEL ? Qt::BevelJoin
                         : dc.penJoin == PS_JOIN_MITER ? Qt::MiterJoin
                                                       : Qt::RoundJoin);
        // Qt measures this limit in pen widths, and it matters only for the miter join.
        pen.setMiterLimit(10);
    }
    if (!dc.penDashes.empty()) {
        // Lengths in logical units; the host counts them in pen widths.
        QList<qreal> pattern;
        // A length of 12 with a pen 4 wide becomes 3 pen widths. The floor of 0.01 keeps a zero
        // length from becoming an empty entry, and the divisor is held at 1 or more.
        for (DWORD d : dc.penDashes) pattern << std::max(qreal(d), qreal(0.01)) / std::max(1, dc.penWidth);
        if (pattern.size() % 2) pattern << pattern.last();
        pen.setDashPattern(pattern);
        return pen;
    }
    switch (dc.penStyle) {
    case psDash: pen.setStyle(Qt::DashLine); break;
    case psDot: pen.setStyle(Qt::DotLine); break;
    case psDashDot: pen.setStyle(Qt::DashDotLine); break;
    case psDashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
    default: break;
    }
    return pen;
}

std::vector<int> draw::ThinDashes(const DeviceContext& dc)
{
    // The result alternates on and off lengths in pixels, beginning with on. An empty result means
    // a solid line, which DashedOutline and OutlinePen both test for. The alternate pen goes first
    // because it needs neither lengths nor a named style.
    if (dc.penAlternate) return {1, 1};
    if (dc.penDashes.empty()) {
        static const std::vector<int> solid, dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3};
        switch (dc.penStyle) {
        case psDash: return dash;
        case psDot: return dot;
        case psDashDot: return dashDot;
        case psDashDotDot: return dashDotDot;
        default: return solid;
        }
    }
    // A user style: a round or square end reaches half a pixel past each end of a dash.
    const int ends = dc.penGeometric && dc.penCap != PS_ENDCAP_FLAT ? 1 : 0;
    std::vector<long long> runs;
    // An odd count of lengths runs twice, once from an on run and once from an off run.
    const std::size_t count = dc.penDashes.size() * (dc.penDashes.size() % 2 ? 2 : 1);
    // Lengths 5, 3, 2 give on 5, off 3, on 2, off 5, on 3, off 2: the index wraps through the
    // lengths while its parity goes on alternating.
    for (std::size_t i = 0; i < count; ++i) {
        const long long v = dc.penDashes[i % dc.penDashes.size()];
        // With ends at 1, a dash of 4 and a gap of 3 become 5 and 2. A gap of 0 would fall to -1
        // and is held at 0, which the callers can take.
        runs.push_back(std::max(0LL, (i % 2 == 0) ? v + ends : v - ends));
    }
    long long on = 0, all = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        all += runs[i];
        if (i % 2 == 0) on += runs[i];
    }
    // No dash has any length, so nothing is to be drawn. One off pixel says so and keeps the
    // period above zero for the modulo in DashedOutline.
    if (on == 0) return {0, 1};
    // Without any gap the line is solid, and the empty result lets the callers take their plain
    // route.
    if (on == all) return {};
    std::vector<int> out;
    // The cap of 2^20 keeps each run within int, and also the int sum OutlinePen makes of them:
    // the 16 lengths ExtCreatePen accepts add up to 2^24 at most.
    for (long long v : runs) out.push_back(int(std::min<long long>(v, 1 << 20)));
    return out;
}

QPen draw::OutlinePen(const DeviceContext& dc, QColor color)
{
    if (!ThinPen(dc)) return WidePen(dc, color);
    // Width 0 is Qt's cosmetic pen, one pixel wide under any transform.
    QPen pen(color, 0);
    // The host takes runs that start with a dash and are never empty: empty runs go, runs
    // of one kind join, and a pattern that starts with a gap is turned round by an offset.
    std::vector<std::pair<int, bool>> runs;
    const std::vector<int> dashes = ThinDashes(dc);
    for (std::size_t i = 0; i < dashes.size(); ++i) {
        if (dashes[i] == 0) continue;
        const bool on = i % 2 == 0;
        if (!runs.empty() && runs.back().second == on) runs.back().first += dashes[i];
        else runs.emplace_back(dashes[i], on);
    }
    // ThinDashes gives at least one run above zero unless it returns an empty list, so no runs
    // here means a solid line.
    if (runs.empty()) return pen;
    // A single run has nothing to alternate with: all dash is the solid pen, all gap is no pen.
    if (runs.size() == 1) return runs[0].second ? pen : QPen(Qt::NoPen);
    int start = 0, period = 0;
    for (const auto& r : runs) period += r.first;
    // The pattern repeats, so a last run of the same kind as the first touches it and the two
    // become one. Runs of on 4, off 2, on 3 become on 7, off 2 with start 3, which leaves 4 of the
    // dash to draw first, as before.
    if (runs.front().second == runs.back().second) {
        start = runs.back().first;
        runs.front().first += start;
        runs.pop_back();
    }
    // The leading gap moves to the end and the offset makes up for it. Dashes 0, 2, 5, 3 arrive
    // here as off 5, on 5 with start 3. Start becomes 3 + 10 - 5 = 8 and the pattern on 5, off 5,
    // so drawing begins with the last 2 of the gap, then 5 on, then 3 off.
    if (!runs.front().second) {
        start += period - runs.front().first;
        runs.push_back(runs.front());
        runs.erase(runs.begin());
    }
    QList<qreal> pattern;
    for (const auto& r : runs) pattern << r.first;
    pen.setDashPattern(pattern);
    pen.setDashOffset(start % period);
    return pen;
}

bool draw::DashedOutline(DeviceContext& dc, const QRect& bounds, const std::function<void(QPainter&)>& shape)
{
    const std::vector<int> dashes = ThinDashes(dc);
    // False means nothing was drawn and the caller has to draw the outline another way. That holds
    // for solid lines, scaled DCs and DCs without an image.
    if (dashes.empty() || dc.Scaled() || !dc.image) return false;
    long long period = 0;
    for (int v : dashes) period += v;
    // The solid outline's pixels, drawn apart the way the DC's painter would draw them.
    const QRect area = bounds.adjusted(-2, -2, 2, 2) & dc.EffectiveClip().boundingRect().translated(-dc.Offset());
    // The area is the bounds grown by 2 pixels and cut to the clip, in the coordinates the shape
    // draws in. If none of it is visible the outline counts as done, hence true.
    if (area.isEmpty()) return true;
    QImage mask(area.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter m(&mask);
        m.setRenderHint(QPainter::Antialiasing, false);
        // The shape draws in its usual coordinates, and this puts the area's corner at the mask's
        // pixel 0, 0. The same corner is added back when a point is collected.
        m.translate(-area.topLeft());
        m.setPen(QPen(Qt::black, 0));
        m.setBrush(Qt::NoBrush);
        shape(m);
    }
    const int w = area.width(), h = area.height();
    // One flag per pixel of the outline that has not been walked yet. The walk below clears them,
    // and it ends when none is set.
    std::vector<char> left(std::size_t(w) * std::size_t(h), 0);
    auto at = [&](int x, int y) -> char& { return left[std::size_t(y) * std::size_t(w) + std::size_t(x)]; };
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < w; ++x) at(x, y) = qAlpha(row[x]) != 0;
    }
    static const QPoint kSides[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    static const QPoint kCorners[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    // The range check has to come before the lookup, because neighbours of a pixel on the border
    // lie outside the array.
    auto isLeft = [&](QPoint p) { return p.x() >= 0 && p.y() >= 0 && p.x() < w && p.y() < h && at(p.x(), p.y()); };
    auto neighbours = [&](QPoint p) {
        int n = 0;
        for (const QPoint& d : kSides) n += isLeft(p + d);
        for (const QPoint& d : kCorners) n += isLeft(p + d);
        return n;
    };
    // Walked pixel by pixel: from an end of the curve (or its first pixel when closed), on
    // to a pixel beside before one across a corner, to the one with fewer ways on.
    QPolygon on;
    // The count runs on through all curves of the shape, so the pattern does not start afresh when
    // the walk jumps to another curve.
    long long step = 0;
    for (;;) {
        QPoint start(-1, -1);
        // A pixel has at most 8 neighbours, so 9 lets the first one found win. The scan stops
        // early at a pixel with 0 or 1 neighbours, which is an end of a curve. On a closed curve
        // it runs to the end and keeps the first pixel with the lowest count.
        int fewest = 9;
        for (int y = 0; y < h && fewest > 1; ++y)
            for (int x = 0; x < w && fewest > 1; ++x)
                if (at(x, y)) {
                    const int n = neighbours({x, y});
                    if (n < fewest) fewest = n, start = {x, y};
                }
        if (start.x() < 0) break;
        for (QPoint p = start;;) {
            // Clearing the pixel before looking further keeps the walk from turning back, and
            // ensures that both loops come to an end.
            at(p.x(), p.y()) = 0;
            // Finds the run this step falls in. For 9, 6, 3, 6 the period is 24, so step 40 is
            // position 16: less 9 is 7, less 6 is 1, which lies in the third run, a dash. The
            // position is below the sum of the runs, so the index stays within the list.
            long long pos = step++ % period;
            for (std::size_t i = 0;; ++i) {
                if (pos < dashes[i]) {
                    if (i % 2 == 0) on << p + area.topLeft();
                    break;
                }
                pos -= dashes[i];
            }
            QPoint next(-1, -1);
            // Corner pixels are looked at only when no side pixel is left, so the walk does not
            // cut across a step and leave a pixel behind. On a tie the earlier direction in the
            // table is kept.
            for (const QPoint* ways : {kSides, kCorners}) {
                int best = 9;
                for (int k = 0; k < 4; ++k) {
                    const QPoint q = p + ways[k];
                    if (!isLeft(q)) continue;
                    const int n = neighbours(q);
                    if (n < best) best = n, next = q;
                }
                if (next.x() >= 0) break;
            }
            // A dead end. The outer loop looks for another start among the pixels still left, for
            // instance on a branch or a second curve.
            if (next.x() < 0) break;
            p = next;
        }
    }
    PlotPoints(dc, on);
    return true;
}

// ---------------------------------------------------------------- collecting a path

bool draw::InPath(const DeviceContext& dc) { return dc.pathState == DCState::PathOpen; }

void draw::PathLine(DeviceContext& dc, QPointF from, QPointF to)
{
    QPainterPath& p = dc.path;
    // A line that starts where the last one ended continues the figure, so the two are joined when
    // stroked. Any other start begins a new figure. An empty path reports 0, 0 as its position,
    // hence the separate test.
    if (p.elementCount() == 0 || p.currentPosition() != from) p.moveTo(from);
    p.lineTo(to);
}

void draw::PathPolygon(DeviceContext& dc, const TPoint* pts, int count, bool close)
{
    // Fewer than two points make no line, and the path is left as it was, without a stray move.
    if (count < 2) return;
    dc.path.moveTo(pts[0].X, pts[0].Y);
    for (int i = 1; i < count; ++i) dc.path.lineTo(pts[i].X, pts[i].Y);
    if (close) dc.path.closeSubpath();
}

void draw::PathText(DeviceContext& dc, QPointF topLeft, const QString& text, const QFont& font, const int* dx)
{
    QFontMetricsF fm(font);
    QPainterPath glyphs;
    // With dx each character is placed alone and dx must hold one advance for each UTF-16 unit of
    // the text. Without it the font's own spacing applies.
    if (dx) {
        qreal x = 0;
        for (int i = 0; i < text.size(); ++i) {
            // addText takes the baseline, so going down by the ascent puts the top of the text at
            // 0, the point that is then moved to topLeft.
            glyphs.addText(QPointF(x, fm.ascent()), font, QString(text.at(i)));
            x += dx[i];
        }
    } else {
        glyphs.addText(QPointF(0, fm.ascent()), font, text);
    }
    QTransform t;
    t.translate(topLeft.x(), topLeft.y());
    // The escapement counts tenths of a degree counterclockwise, while Qt turns clockwise for
    // positive angles: 900 becomes -90 and the text runs upwards. As the translation was set
    // first, the turn is about topLeft.
    if (dc.escapement) t.rotate(-dc.escapement / 10.0);
    QPainterPath placed = t.map(glyphs);
    dc.path.addPath(placed);
    // Begins a new figure at the text's last point, so that a line added later does not extend the
    // outline of the last glyph.
    dc.path.moveTo(placed.currentPosition());
}

// ---------------------------------------------------------------- using a path

namespace {

Qt::FillRule FillRule(const DeviceContext& dc) { return dc.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill; }

// The path's figures as integer polygons, closed ones without their repeated first point.
struct Figures {
    std::vector<TPoint> pts;
    std::vector<int> counts;
    std::vector<bool> closed;
};

Figures Flatten(const QPainterPath& path)
{
    Figures f;
    // Qt hands out each figure with its curves already broken into straight pieces.
    for (const QPolygonF& poly : path.toSubpathPolygons()) {
        std::vector<TPoint> one;
        for (const QPointF& q : poly) {
            TPoint p{int(std::lround(q.x())), int(std::lround(q.y()))};
            // Points that fall together after rounding are kept once: x values of 3.2 and 3.4 on
            // the same row both give 3.
            if (one.empty() || !(one.back() == p)) one.push_back(p);
        }
        // A triangle 0,0 9,0 9,9 0,0 loses its last point and is marked closed. Users of the
        // result have to add the first point again where they need it.
        const bool closed = one.size() > 2 && one.front() == one.back();
        if (closed) one.pop_back();
        // A figure that shrank to a single point is dropped, so each count is at least 2.
        if (one.size() < 2) continue;
        f.pts.insert(f.pts.end(), one.begin(), one.end());
        f.counts.push_back(int(one.size()));
        f.closed.push_back(closed);
    }
    return f;
}

bool TakeClosedPath(DeviceContext& dc, QPainterPath& out)
{
    // Only a path finished with EndPath can be taken, and taking it empties the DC, so a path
    // serves one drawing or region call. The fill rule is the one in force now, not the one at
    // BeginPath.
    if (dc.pathState != DCState::PathClosed) return false;
    out = dc.path;
    out.setFillRule(FillRule(dc));
    dc.path = QPainterPath();
    dc.pathState = DCState::NoPath;
    return true;
}

void Fill(DeviceContext& dc, const QPainterPath& path)
{
    const QRect bounds = path.boundingRect().toAlignedRect();
    FillShape(dc, bounds, [&](QPainter& p) { p.drawPath(path); }, true);
}

void Stroke(DeviceContext& dc, const QPainterPath& path)
{
    Outline(dc, path.boundingRect().toAlignedRect(), [&](QPainter& p) { p.drawPath(path); }, dc.penWidth + 1);
}

// What a recording DC is told: the path as polygons drawn with the DC's state.
void RecordPath(DeviceContext& dc, const QPainterPath& path, bool fill, bool stroke)
{
    if (!dc.recorder) return;
    Figures f = Flatten(path);
    if (f.counts.empty()) return;
    if (fill) {
        const TPenStyle keepPen = dc.penStyle;
        // The recorder reads the pen from the DC, so a fill without a stroke clears the pen style
        // for the length of the call and then puts it back.
        if (!stroke) dc.penStyle = psClear;
        dc.recorder->PolyPolygon(dc, f.pts.data(), f.counts.data(), int(f.counts.size()));
        dc.penStyle = keepPen;
        return;
    }
    std::size_t at = 0;
    for (std::size_t i = 0; i < f.counts.size(); ++i) {
        // Each figure is sent as a line of its own. A closed one gets its first point again at the
        // end, since Flatten took it off.
        std::vector<TPoint> line(f.pts.begin() + long(at), f.pts.begin() + long(at + std::size_t(f.counts[i])));
        if (f.closed[i]) line.push_back(line.front());
        dc.recorder->Polyline(dc, line.data(), int(line.size()));
        at += std::size_t(f.counts[i]);
    }
}

QRegion PathRegion(const DeviceContext& dc, const QPainterPath& path)
{
    QRegion r;
    for (const QPolygonF& poly : path.toFillPolygons()) {
        QPolygon device;
        // Points go to device coordinates before the region is made, because the region is used as
        // a clip in device space.
        for (const QPointF& pt : poly) device << dc.ToDevice(int(std::lround(pt.x())), int(std::lround(pt.y())));
        // Qt puts figures with overlapping bounds into one polygon, so holes come from the fill
        // rule within it, and the exclusive or joins polygons that lie apart.
        r ^= QRegion(device, FillRule(dc));
    }
    return r;
}

}  // namespace

bool BeginPath(HDC dc)
{
    if (!dc) return false;
    // An earlier path, open or closed, is thrown away. From here until EndPath, PolyPolygon and
    // RoundRect add to the path and draw nothing.
    dc->path = QPainterPath();
    dc->pathState = DCState::PathOpen;
    return true;
}

namespace {
// Kept per thread and only ever added to, by EndPath, so a caller measures work by the difference
// of two readings.
thread_local std::uint64_t pathElements = 0;
}  // namespace

std::uint64_t PathElementsClosed() { return pathElements; }

bool EndPath(HDC dc)
{
    // Only an open path can be ended. A second EndPath fails and does not count the elements
    // again.
    if (!dc || dc->pathState != DCState::PathOpen) return false;
    dc->pathState = DCState::PathClosed;
    pathElements += std::uint64_t(dc->path.elementCount());
    return true;
}

bool AbortPath(HDC dc)
{
    // Works in any state, and succeeds even when there is no path.
    if (!dc) return false;
    dc->path = QPainterPath();
    dc->pathState = DCState::NoPath;
    return true;
}

bool CloseFigure(HDC dc)
{
    if (!dc || dc->pathState != DCState::PathOpen || dc->path.elementCount() == 0) return false;
    dc->path.closeSubpath();
    return true;
}

bool StrokePath(HDC dc)
{
    QPainterPath path;
    // The null test must come first, as TakeClosedPath needs a DC. On failure an open path stays
    // as it was.
    if (!dc || !TakeClosedPath(*dc, path)) return false;
    RecordPath(*dc, path, false, true);
    Mute mute(*dc);
    Stroke(*dc, path);
    return true;
}

bool FillPath(HDC dc)
{
    QPainterPath path;
    if (!dc || !TakeClosedPath(*dc, path)) return false;
    RecordPath(*dc, path, true, false);
    Mute mute(*dc);
    Fill(*dc, path);
    return true;
}

bool StrokeAndFillPath(HDC dc)
{
    QPainterPath path;
    if (!dc || !TakeClosedPath(*dc, path)) return false;
    // The recorder gets one call with both brush and pen, while on the surface the fill is drawn
    // first so that the stroke lies over its edge.
    RecordPath(*dc, path, true, true);
    Mute mute(*dc);
    Fill(*dc, path);
    // Every figure is closed before it is stroked.
    QPainterPath closed;
    for (const QPolygonF& poly : path.toSubpathPolygons()) closed.addPolygon(poly), closed.closeSubpath();
    Stroke(*dc, closed);
    return true;
}

namespace {

// The path as figures that do not overlap. Simplifying sweeps a line across the path at
// every height a point lies at, each sweep over every edge: a line of text shares its heights
// along its length, a turned one does not, and would cost the square of its letters. A path
// taller than wide is swept as its mirror image across the diagonal, which swaps the
// coordinates exactly, and mirrored back.
QPainterPath Simplified(const QPainterPath& path)
{
    const QRectF box = path.boundingRect();
    if (box.height() <= box.width()) return path.simplified();
    // This matrix turns 3, 8 into 8, 3 and is its own inverse, so applying it twice gives back the
    // original coordinates.
    const QTransform mirror(0, 1, 1, 0, 0, 0);
    return mirror.map(mirror.map(path).simplified());
}

}  // namespace

bool WidenPath(HDC dc)
{
    // Unlike the drawing calls, this replaces the path and leaves it closed, so it can still be
    // filled or made a clip afterwards.
    if (!dc || dc->pathState != DCState::PathClosed) return false;
    // Only the shape of the pen counts here, its caps, joins and dashes. The colour plays no part
    // in the outline.
    QPainterPathStroker stroker(WidePen(*dc, Qt::black));
    stroker.setWidth(std::max(1, dc->penWidth));
    dc->path = Simplified(stroker.createStroke(dc->path));
    return true;
}

bool FlattenPath(HDC dc)
{
    if (!dc || dc->pathState != DCState::PathClosed) return false;
    QPainterPath flat;
    // Each curve comes back as straight pieces, and the path stays closed and ready for use.
    for (const QPolygonF& poly : dc->path.toSubpathPolygons()) flat.addPolygon(poly);
    dc->path = flat;
    return true;
}

bool SelectClipPath(HDC dc, int mode)
{
    QPainterPath path;
    // The mode is checked before the path is taken, so a call with a bad mode does not use the
    // path up.
    if (!dc || mode < RGN_AND || mode > RGN_COPY || !TakeClosedPath(*dc, path)) return false;
    HRGN r = new RegionObject{PathRegion(*dc, path)};
    const int result = ExtSelectClipRgn(dc, r, mode);
    // The region was made for this call alone and is freed whether or not the selection worked.
    DeleteObject(r);
    return result != ERROR;
}

HRGN PathToRegion(HDC dc)
{
    QPainterPath path;
    if (!dc || !TakeClosedPath(*dc, path)) return nullptr;
    // The caller owns the new region and has to delete it.
    return new RegionObject{PathRegion(*dc, path)};
}

int GetPath(HDC dc, TPoint* pts, Byte* types, int count)
{
    if (!dc || dc->pathState != DCState::PathClosed) return -1;
    Figures f = Flatten(dc->path);
    const int n = int(f.pts.size());
    // A count of zero asks only for the number of points, and the buffers may then be null. The
    // path stays in the DC either way, so a second call can fetch them.
    if (count == 0) return n;
    // Too small a buffer fails as a whole, and nothing is written.
    if (count < n || !pts || !types) return -1;
    int at = 0;
    for (std::size_t i = 0; i < f.counts.size(); ++i)
        for (int k = 0; k < f.counts[i]; ++k, ++at) {
            pts[at] = f.pts[std::size_t(at)];
            // A closed triangle gives three points typed move, line, line with the close flag. The
            // starting point is not repeated.
            types[at] = k == 0 ? PT_MOVETO : PT_LINETO;
            if (k == f.counts[i] - 1 && f.closed[i]) types[at] |= PT_CLOSEFIGURE;
        }
    return n;
}

int SetPolyFillMode(HDC dc, int mode)
{
    // Zero stands for failure, which is distinct from both modes.
    if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
    const int old = dc->polyFillMode;
    dc->polyFillMode = mode;
    return old;
}

int GetPolyFillMode(HDC dc) { return dc ? dc->polyFillMode : 0; }

bool PolyPolygon(HDC dc, const TPoint* pts, const int* counts, int polygons)
{
    if (!dc || !pts || !counts || polygons < 1) return false;
    // All counts are checked before anything is drawn or added, so a bad one cannot leave half the
    // polygons behind.
    for (int i = 0; i < polygons; ++i)
        if (counts[i] < 2) return false;
    // The points are mapped once and the call repeats under DeviceSpace, which has to make
    // Scaled() false or this would never end. While a path is collected the points stay logical,
    // since PathRegion maps them when the path is used.
    if (dc->Scaled() && !InPath(*dc)) {
        int total = 0;
        for (int i = 0; i < polygons; ++i) total += counts[i];
        const std::vector<TPoint> d = DevicePoints(*dc, pts, total);
        DeviceSpace ds(*dc);
        return PolyPolygon(dc, d.data(), counts, polygons);
    }
    QPainterPath path;
    path.setFillRule(FillRule(*dc));
    const TPoint* p = pts;
    for (int i = 0; i < polygons; ++i) {
        if (InPath(*dc)) {
            PathPolygon(*dc, p, counts[i], true);
        } else {
            path.moveTo(p[0].X, p[0].Y);
            for (int k = 1; k < counts[i]; ++k) path.lineTo(p[k].X, p[k].Y);
            path.closeSubpath();
        }
        p += counts[i];
    }
    if (InPath(*dc)) return true;
    if (dc->recorder) dc->recorder->PolyPolygon(*dc, pts, counts, polygons);
    Mute mute(*dc);
    const QRect bounds = path.boundingRect().toAlignedRect();
    FilledOutline(*dc, bounds, [&](QPainter& q) { q.drawPath(path); }, false);
    return true;
}

bool RoundRect(HDC dc, int x1, int y1, int x2, int y2, int w, int h)
{
    if (!dc) return false;
    HoldFar(x1, y1, x2, y2);
    if (dc->Scaled() && !InPath(*dc)) {
        const TRect d = DeviceBox(*dc, x1, y1, x2, y2);
        // The corner sizes take the absolute scale, so a mirrored axis does not turn them
        // negative.
        const int dw = int(std::lround(std::abs(w * dc->ScaleX()))), dh = int(std::lround(std::abs(h * dc->ScaleY())));
        DeviceSpace ds(*dc);
        return RoundRect(dc, d.Left, d.Top, d.Right, d.Bottom, dw, dh);
    }
    Normalize(x1, x2);
    Normalize(y1, y2);
    // The right and bottom edges are left out. From x 10 to 20 the box is 9 wide, and a one-pixel
    // outline around it covers pixels 10 to 19. A side shorter than 2 makes the box invalid, and
    // no shape comes of it.
    QRect box(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
    if (InPath(*dc)) {
        if (box.isValid()) {
            // The call is given the full width and height of the corner ellipse, Qt wants radii:
            // 10 becomes 5.
            dc->path.addRoundedRect(QRectF(box), w / 2.0, h / 2.0);
        }
        return true;
    }
    if (dc->recorder) dc->recorder->RoundRect(*dc, {x1, y1, x2, y2}, w, h);
    if (box.isValid()) FilledOutline(*dc, box, [&](QPainter& p) { p.drawRoundedRect(box, w / 2.0, h / 2.0); });
    return true;
}

}  // namespace platform
