// Solid 3D shapes of the GDI chart canvas: faces turned towards the viewer, side faces
// shaded darker, nearest faces drawn last.
#include <algorithm>
#include <cmath>

#include "platform/graphics/GDI.h"
#include "widgets/chart/ChartCanvas3D.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartProcs.h"

namespace chart {

using namespace platform;

namespace {
// Signed, twice the area of the triangle with its corner at q. With Y growing downwards, (0,10),
// (10,10), (10,0) gives (-10)*(-10) - 0*0 = 100. Cube picks its three corners so that a positive
// result means the outside of the face is seen; zero is a face seen edge-on.
int Cross(TPoint p, TPoint q, TPoint r) { return (p.X - q.X) * (r.Y - q.Y) - (r.X - q.X) * (p.Y - q.Y); }
}  // namespace

// The colour that shading starts from: a solid brush's own colour, otherwise the background
// colour. Callers read it before the first InternalDark and derive each shade from that saved
// value, so shades don't add up from face to face.
TColor TChartCanvas3D::BaseColor() { return brush_->Style() == bsSolid ? brush_->Color() : GetBackColor(); }

void TChartCanvas3D::SetBaseColor(TColor c)
{
    // The same style test as in BaseColor, so a saved colour goes back where it was read from as
    // long as the brush style hasn't changed in between.
    if (brush_->Style() == bsSolid) brush_->SetColor(c);
    else SetBackColor(c);
}

// Projects the box face by face into FourPoints and paints those that pass the Cross test. A box
// is convex, so the faces seen from outside don't cover each other, and the front can come first
// while the brush still has its undarkened colour.
void TChartCanvas3D::Cube(int left, int right, int top, int bottom, int z0, int z1, bool darkSides)
{
    // A clear brush hides nothing behind it, so the side, top and bottom faces skip the facing
    // test and their outlines show through.
    const bool clear = brush_->Style() == bsClear;
    const TColor base = BaseColor();
    auto P = [&](int x, int y, int z) { return Calculate3DPosition(x, y, z); };
    FourPoints = {P(left, top, z0), P(right, top, z0), P(right, bottom, z0), P(left, bottom, z0)};
    if (clear || Cross(FourPoints[3], FourPoints[2], FourPoints[1]) > 0) {
        PolygonFour();
    } else {
        // If the z0 face is turned away or edge-on, the z1 face is the one to show. It needs no
        // test of its own, as the two are opposite sides of the same box.
        FourPoints = {P(left, top, z1), P(right, top, z1), P(right, bottom, z1), P(left, bottom, z1)};
        PolygonFour();
    }
    FourPoints = {P(right, top, z0), P(right, top, z1), P(right, bottom, z1), P(right, bottom, z0)};
    if (clear || Cross(FourPoints[3], FourPoints[2], FourPoints[1]) > 0) {
        if (darkSides) InternalDark(base, DarkerColorQuantity);
        PolygonFour();
    }
    FourPoints = {P(left, top, z0), P(left, top, z1), P(left, bottom, z1), P(left, bottom, z0)};
    // The left face lists its corners in the same order as the right one but is seen from the
    // other side, so the corner tested is 3, 0, 1 instead of 3, 2, 1. If z1 projects 5 to the left
    // of z0 on a face 10 high, the result is 0 - (-5)*10 = 50 and the face is drawn.
    if (clear || Cross(FourPoints[3], FourPoints[0], FourPoints[1]) > 0) {
        if (darkSides) InternalDark(base, DarkerColorQuantity);
        PolygonFour();
    }
    FourPoints = {P(left, top, z0), P(right, top, z0), P(right, top, z1), P(left, top, z1)};
    if (clear || Cross(FourPoints[0], FourPoints[1], FourPoints[2]) > 0) {
        if (darkSides) InternalDark(base, DarkColorQuantity);
        PolygonFour();
    }
    // The bottom faces the viewer exactly when the top does not (its corners run the
    // other way round): drawn over the front otherwise.
    FourPoints = {P(left, bottom, z0), P(left, bottom, z1), P(right, bottom, z1), P(right, bottom, z0)};
    if (clear || Cross(FourPoints[1], FourPoints[2], FourPoints[3]) > 0) {
        if (darkSides) InternalDark(base, DarkColorQuantity);
        PolygonFour();
    }
}

void TChartCanvas3D::Cylinder(bool vertical, int left, int top, int right, int bottom, int z0, int z1, bool darkSides)
{
    // A cylinder is a cone whose far end keeps 100 percent of the radius.
    InternalCylinder(vertical, left, top, right, bottom, z0, z1, darkSides, 100);
}

void TChartCanvas3D::Cone(bool vertical, int left, int top, int right, int bottom, int z0, int z1, bool darkSides,
                          int conePercent)
{
    InternalCylinder(vertical, left, top, right, bottom, z0, z1, darkSides, conePercent);
}

// Approximates the round body by s flat sides between two rings of projected points, drops the
// sides that ChartCull rejects, then closes one end. For a horizontal body "bottom" is the ring at
// left and "top" the ring at right.
void TChartCanvas3D::InternalCylinder(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                                      bool darkSides, int conePercent)
{
    const int s = std::max(3, ChartNumCylinderSides);
    // Zero stands for the default percentage, so it can't be used to ask for a sharp point.
    if (conePercent == 0) conePercent = ChartDefaultConePercent;
    const int zr = (z1 - z0) / 2, zm = (z0 + z1) / 2;
    const double step = 2 * M_PI / s;
    const TColor base = BaseColor();
    // The rings are filled from index 1 to s and slot 0 stays unused, which is why they hold s + 1
    // points and are passed on as data() + 1.
    std::vector<TPoint> bottomPts(static_cast<std::size_t>(s + 1)), topPts(static_cast<std::size_t>(s + 1));
    const int r = vertical ? (right - left) / 2 : (bottom - top) / 2;
    const int m = vertical ? (left + right) / 2 : (top + bottom) / 2;
    // The far ring shrinks in both directions: with r = 50 and conePercent = 40, tr is 20.
    const int tr = ChartRound(r * conePercent * 0.01), tzr = ChartRound(zr * conePercent * 0.01);
    for (int i = 1; i <= s; ++i) {
        // The offset of 4 or 5 steps turns the ring so that point 1, where the shading starts,
        // lies at a chosen angle. Changing it moves the dark part around the body.
        const double a = (i - (vertical ? 4 : 5)) * step, sn = std::sin(a), cs = std::cos(a);
        if (vertical) {
            bottomPts[std::size_t(i)] = Calculate3DPosition(m + ChartRound(sn * r), bottom, zm - ChartRound(cs * zr));
            topPts[std::size_t(i)] = Calculate3DPosition(m + ChartRound(sn * tr), top, zm - ChartRound(cs * tzr));
        } else {
            bottomPts[std::size_t(i)] = Calculate3DPosition(left, m + ChartRound(sn * r), zm - ChartRound(cs * zr));
            topPts[std::size_t(i)] = Calculate3DPosition(right, m + ChartRound(sn * tr), zm - ChartRound(cs * tzr));
        }
    }
    // Spreads about half of the 256 levels over the sides. With 16 sides the step is 8, so the
    // shade runs from 0 at i = 2 to 8 * 14 = 112 at i = 16.
    const int darkStep = 256 / (2 * s);
    for (int i = 2; i <= s; ++i) {
        const std::size_t a = std::size_t(i - 1), b = std::size_t(i);
        if (ChartCull(topPts[a], bottomPts[a], bottomPts[b])) continue;
        if (darkSides) InternalDark(base, (darkStep * (i - 2)) % 256);
        FourPoints = {topPts[a], bottomPts[a], bottomPts[b], topPts[b]};
        PolygonFour();
    }
    const std::size_t last = std::size_t(s);
    // The side from point s back to point 1 closes the ring, which the loop from 2 can't reach. It
    // sets no shade itself and takes the colour left by the last side drawn.
    if (!ChartCull(topPts[last], bottomPts[last], bottomPts[1])) {
        FourPoints = {topPts[last], bottomPts[last], bottomPts[1], topPts[1]};
        PolygonFour();
    }
    if (darkSides) InternalDark(base, DarkColorQuantity);
    if (vertical) {
        Polygon(topPts.data() + 1, s);
        return;
    }
    // Both ends lie in planes of constant x, so one small triangle at x = 0 tells which end faces
    // the viewer. Its size and place don't matter, just its turning sense.
    const bool front = !ChartCull(Calculate3DPosition(0, 0, 0), Calculate3DPosition(0, 10, 0),
                                  Calculate3DPosition(0, 10, 10));
    if (front) Polygon(topPts.data() + 1, s);
    else Polygon(bottomPts.data() + 1, s);
}

// Draws triangles from the base edges to the apex, then the base if it is seen. The apex is at
// top, or at right when lying down; the coordinates may be given in reverse, which turns the solid
// over.
void TChartCanvas3D::Pyramid(bool vertical, int left, int top, int right, int bottom, int z0, int z1, bool darkSides)
{
    const int zm = (z0 + z1) / 2;
    const TColor base = BaseColor();
    auto P = [&](int x, int y, int z) { return Calculate3DPosition(x, y, z); };
    auto tri = [&](TPoint a, TPoint b, TPoint c) {
        const TPoint p[3] = {a, b, c};
        Polygon(p, 3);
    };
    if (vertical) {
        const TPoint a = P((left + right) / 2, top, zm), l0 = P(left, bottom, z0), r0 = P(right, bottom, z0),
                     l1 = P(left, bottom, z1), r1 = P(right, bottom, z1);
        // Turning the pyramid upside down mirrors the turning sense of its faces, so the ChartCull
        // results are compared with up instead of being used as they come.
        const bool up = top < bottom;
        // With no height the sides have no area, and just the base may be drawn.
        if (top != bottom) {
            tri(l0, a, r0);
            if (ChartCull(l0, a, l1) != up) {
                if (darkSides) InternalDark(base, DarkerColorQuantity);
                tri(l0, a, l1);
            }
            if (ChartCull(r0, a, r1) == up) tri(r0, a, r1);
            if (up && ChartCull(a, l1, r1)) tri(a, l1, r1);
        }
        if (ChartCull(l0, r0, l1) == up) {
            if (darkSides) InternalDark(base, DarkColorQuantity);
            RectangleY(left, bottom, right, z0, z1);
        }
        return;
    }
    const TPoint a = P(right, (top + bottom) / 2, zm), t0 = P(left, top, z0), b0 = P(left, bottom, z0),
                 t1 = P(left, top, z1), b1 = P(left, bottom, z1);
    // Plays the part of up for the lying pyramid: false when the apex is to the left of the base.
    const bool toRight = left < right;
    if (left != right) {
        tri(t0, a, b0);
        if (ChartCull(t1, a, b1) != toRight) {
            if (darkSides) InternalDark(base, DarkColorQuantity);
            tri(t1, a, b1);
        }
        if (ChartCull(t0, a, t1) != toRight) tri(t0, a, t1);
        if (ChartCull(b1, a, b0) != toRight) tri(b1, a, b0);
    }
    if (ChartCull(t0, b0, t1) == toRight) {
        if (darkSides) InternalDark(base, DarkerColorQuantity);
        RectangleZ(left, top, bottom, z0, z1);
    }
}

// The base spans r and startZ to endZ at r.Bottom; the top at r.Top reaches tx and tz to either
// side of the centre, so both are half sizes. Faces are painted from far to near: the end
// underneath, back, left, front, right, then the end above.
void TChartCanvas3D::PyramidTrunc(const TRect& r, int startZ, int endZ, int tx, int tz)
{
    const int xm = (r.Left + r.Right) / 2, zm = (startZ + endZ) / 2;
    auto base = [&] { RectangleY(r.Left, r.Bottom, r.Right, startZ, endZ); };
    auto topFace = [&] {
        // With tx = 0 the sides meet in a ridge or a point, and there is no top face to fill.
        if (tx != 0) RectangleY(xm - tx, r.Top, xm + tx, zm - tz, zm + tz);
    };
    // Front or back face: top edge at depth topZ, base edge at depth baseZ.
    auto frontBack = [&](int topZ, int baseZ) {
        TFourPoints p = {TPoint{xm - tx, r.Top}, TPoint{xm + tx, r.Top}, TPoint{r.Right, r.Bottom},
                         TPoint{r.Left, r.Bottom}};
        // Three of the four corners are enough to find the turning sense; PlaneFour3D gets the
        // unprojected corners and the two depths.
        const TPoint p0 = Calculate3DPosition(p[1], topZ), p1 = Calculate3DPosition(p[2], baseZ),
                     p2 = Calculate3DPosition(p[3], baseZ);
        // Tells which way the face slopes, so that one test serves front and back. Upright, with
        // depths 0 to 100 and tz = 10, the back goes from 60 to 100 and gives true, the front from
        // 40 to 0 and gives false.
        const bool same = (topZ < baseZ && r.Top < r.Bottom) || (topZ > baseZ && r.Top > r.Bottom);
        if (ChartCull(p0, p1, p2) != same) PlaneFour3D(p, topZ, baseZ);
    };
    auto side = [&](int topX, int baseX) {
        const TPoint q1 = Calculate3DPosition(topX, r.Top, zm + tz), q2 = Calculate3DPosition(baseX, r.Bottom, endZ),
                     q3 = Calculate3DPosition(baseX, r.Bottom, startZ);
        const bool same = (topX < baseX && r.Top < r.Bottom) || (topX > baseX && r.Top > r.Bottom);
        if (ChartCull(q3, q2, q1) != same) {
            FourPoints = {Calculate3DPosition(topX, r.Top, zm - tz), q1, q2, q3};
            PolygonFour();
        }
    };
    // Which end is underneath depends on whether the solid stands upright; the other end is drawn
    // after the sides.
    if (r.Top < r.Bottom) base();
    else topFace();
    if (tx != 0 || startZ != endZ) {
        frontBack(zm + tz, endZ);
        side(xm - tx, r.Left);
        frontBack(zm - tz, startZ);
        side(xm + tx, r.Right);
    } else {
        // With no depth and no top width the faces fall into one plane, so a single one is enough.
        frontBack(zm + tz, endZ);
    }
    if (r.Top < r.Bottom) topFace();
    else base();
}

// Fills 64 points over 63 equal steps, so the last one comes round to the start and the points can
// be used as a closed line.
void TChartCanvas3D::GetCirclePoints(TPoint (&pts)[64], int x1, int y1, int x2, int y2, int z)
{
    const int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, hw = (x2 - x1) / 2, hh = (y2 - y1) / 2;
    pts[0] = Calculate3DPosition(cx, y2, z);
    for (int i = 1; i < 64; ++i) {
        const double t = i * 2 * M_PI / 63;
        pts[i] = Calculate3DPosition(cx, y2, z);  // 2D: the double form leaves the point
        Calc3DPoint(pts[i], cx + std::sin(t) * hw, cy + std::cos(t) * hh, z);
    }
}

void TChartCanvas3D::EllipseWithZ(int x1, int y1, int x2, int y2, int z)
{
    // In this view the ellipse keeps its axes upright, so projecting two opposite corners is
    // enough.
    if (orthogonal_) {
        const TPoint a = Calculate3DPosition(x1, y1, z), b = Calculate3DPosition(x2, y2, z);
        Ellipse(a.X, a.Y, b.X, b.Y);
        return;
    }
    if (!is3D_) {
        // GDI leaves out the right and bottom edges of the bounding box; the extra 1 brings x2 and
        // y2 inside.
        Ellipse(x1, y1, x2 + 1, y2 + 1);
        return;
    }
    TPoint pts[64];
    GetCirclePoints(pts, x1, y1, x2, y2, z);
    if (brush_->Style() != bsClear) {
        const TPenStyle old = pen_->Style();
        // The fill is a fan of 63 triangles around the centre. Without hiding the pen each would
        // be outlined and spokes would show; the rim is drawn afterwards with the pen style
        // restored.
        pen_->SetStyle(psClear);
        const TPoint c = Calculate3DPosition((x1 + x2) / 2, (y1 + y2) / 2, z);
        for (int i = 0; i < 63; ++i) {
            const TPoint t[3] = {c, pts[i], pts[i + 1]};
            Polygon(t, 3);
        }
        pen_->SetStyle(old);
    }
    if (pen_->Style() != psClear) Polyline(pts, 64);
}

// Drawn as a flat disc at depth z; the radius is rounded once so that both axes get the same size.
void TChartCanvas3D::Sphere(int x, int y, int z, double radius)
{
    const int r = ChartRound(radius);
    EllipseWithZ(x - r, y - r, x + r, y + r, z);
}

// Works in a frame turned along the arrow, where u runs from tail to tip and v across, and turns
// the finished points back before projecting them.
void TChartCanvas3D::Arrow(bool filled, TPoint from, TPoint to, int headWidth, int headLength, int z,
                           double shaftPercent)
{
    const double dx = to.X - from.X, dy = from.Y - to.Y, d = std::sqrt(dx * dx + dy * dy);
    // Tail and tip in one place give no direction, and dividing by d below would fail.
    if (d == 0) return;
    // The head is held to the length of the arrow: a headLength of 12 on an arrow 8 long becomes
    // 8, so the head can't start behind the tail.
    const double e = std::min(headLength, ChartRound(d)), sn = dy / d, cs = dx / d;
    auto back = [&](double u, double v) {
        return Calculate3DPosition(ChartRound(u * cs + v * sn), ChartRound(-u * sn + v * cs), z);
    };
    // The tip in the turned frame. From (0,0) to (30,-40), d = 50, cs = 0.6 and sn = 0.8, so h =
    // 18 + 32 = 50 and f = 24 - 24 = 0. With a head of 10 its base centre is back(40, 0) =
    // (24,-32).
    const double h = to.X * cs - to.Y * sn, f = to.X * sn + to.Y * cs;
    const TPoint b1 = back(h - e, f - headWidth / 2.0), b2 = back(h - e, f + headWidth / 2.0);
    const TPoint tip = Calculate3DPosition(to, z);
    if (!filled) {
        const TPoint start = Calculate3DPosition(from, z);
        Line(start.X, start.Y, tip.X, tip.Y);
        Line(tip.X, tip.Y, b2.X, b2.Y);
        Line(tip.X, tip.Y, b1.X, b1.Y);
        return;
    }
    // Half the shaft width: 0.005 is one hundredth for the percentage and one half for the side. A
    // head of 20 at 50 percent gives 5, a shaft 10 wide.
    const double s = headWidth * shaftPercent * 0.005, g = from.X * cs - from.Y * sn;
    const TPoint p[7] = {back(g, f + s), back(g, f - s), back(h - e, f - s), b1, tip, b2, back(h - e, f + s)};
    Polygon(p, 7);
}

// Paints in an order that lets later parts cover earlier ones: the donut's inner wall, the two cut
// faces, the z1 face, then the outer rim.
void TChartCanvas3D::Pie3D(int xc, int yc, int xr, int yr, int z0, int z1, double startAngle, double endAngle,
                           bool darkSides, bool drawSides, int donutPercent, TCustomChartGradient* gradient)
{
    // About one point for every two degrees, at most 96. A quarter gives 45 + 2 = 47 points and 46
    // steps; the added 2 keeps n - 1 above zero for an empty slice.
    const int n = std::min(94, ChartRound(std::fabs(endAngle - startAngle) * 180 / M_PI / 2)) + 2;
    const double step = (endAngle - startAngle) / (n - 1);
    const double ix = donutPercent * xr * 0.01, iy = donutPercent * yr * 0.01;
    auto proj = [&](double x, double y, int z) {
        TPoint p = Calculate3DPosition(ChartRound(x), ChartRound(y), z);
        Calc3DPoint(p, x, y, z);
        return p;
    };
    // Y is subtracted because the screen's Y grows downwards, so growing angles run
    // counterclockwise.
    auto outer = [&](double a, int z) { return proj(xc + xr * std::cos(a), yc - yr * std::sin(a), z); };
    auto hub = [&](double a, int z) {
        if (donutPercent <= 0) return proj(xc, yc, z);
        return proj(xc + ix * std::cos(a), ChartRound(yc - iy * std::sin(a)), z);
    };
    TPointArray front(static_cast<std::size_t>(n)), back(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        front[std::size_t(i)] = outer(startAngle + i * step, z1);
        // Stored in reverse: the point behind front[i] is back[n - 1 - i], which run relies on.
        back[std::size_t(n - 1 - i)] = outer(startAngle + i * step, z0);
    }
    const TColor base = BaseColor();
    if (donutPercent > 0) {
        TPointArray inner;
        // One closed band: the inner arc backwards at z1, then forwards at z0.
        for (int i = n - 1; i >= 0; --i) inner.push_back(hub(startAngle + i * step, z1));
        for (int i = 0; i < n; ++i) inner.push_back(hub(startAngle + i * step, z0));
        if (darkSides) InternalDark(base, 32);
        Polygon(inner);
    }
    if (drawSides) {
        auto face = [&](double a) {
            if (darkSides) InternalDark(base, 32);
            const TPoint q[4] = {hub(a, z1), outer(a, z1), outer(a, z0), hub(a, z0)};
            Polygon(q, 4);
        };
        // With growing angles, the end cut looks down the screen in the left half and the start
        // cut does so in the right half; a cut is drawn where that holds, judged by its outer
        // point.
        if (front.back().X < xo_) face(endAngle);
        if (front.front().X > xo_) face(startAngle);
    }
    // The inner wall and the cuts may have left a dark shade; the z1 face needs the plain colour.
    SetBaseColor(base);
    auto fillPoly = [&](TPointArray& poly) {
        if (!gradient) {
            Polygon(poly);
            return;
        }
        // A gradient fills a rectangle, so it is clipped to the polygon. It draws no outline, so
        // the polygon is drawn again with a clear brush if the pen shows.
        ClipPolygon(poly.data(), int(poly.size()));
        gradient->Draw(*this, RectFromPolygon(poly.data(), int(poly.size())));
        UnClipRectangle();
        if (pen_->Style() != psClear) {
            const TBrushStyle old = brush_->Style();
            brush_->SetStyle(bsClear);
            Polygon(poly);
            brush_->SetStyle(old);
        }
    };
    TPointArray top;
    top.push_back(hub(startAngle, z1));
    top.insert(top.end(), front.begin(), front.end());
    if (donutPercent > 0)
        for (int i = n - 1; i >= 0; --i) top.push_back(hub(startAngle + i * step, z1));
    fillPoly(top);
    // Takes 0-based indices, both included, and closes the strip by going back along the other
    // arc. The searches below count from 1, hence the "- 1" in the calls.
    auto run = [&](int from, int to) {
        TPointArray side(front.begin() + from, front.begin() + to + 1);
        for (int i = to; i >= from; --i) side.push_back(back[std::size_t(n - 1 - i)]);
        if (darkSides) InternalDark(base, 32);
        fillPoly(side);
    };
    // Runs of the outer side where the arc moves right (indices from 1 as the points go).
    auto x = [&](int k) { return front[std::size_t(k - 1)].X; };
    int start = 0;
    for (int k = 2; k <= n; ++k)
        if (x(k) > x(k - 1)) {
            start = k - 1;
            break;
        }
    // No step to the right means that no part of the outer rim is to be drawn.
    if (start == 0) return;
    int end = 0;
    for (int k = start + 1; k <= n; ++k)
        if (x(k) < x(k - 1)) {
            end = k - 1;
            break;
        }
    if (end == 0 && x(n) >= x(n - 1)) end = n;
    if (end != 0) run(start - 1, end - 1);
    // A long arc can rise, fall and rise again, which leaves a second strip at its end. For x = 3,
    // 5, 4, 2, 3, 6 the first run is points 1 to 2; d then walks back from 5 to 4 and the second
    // run is points 4 to 6.
    if (end != n && n >= 2 && x(n) > x(n - 1)) {
        int d = n - 1;
        while (d > 1 && x(d) > x(d - 1)) --d;
        if (d > 1) run(d - 1, n - 1);
    }
}

}  // namespace chart
