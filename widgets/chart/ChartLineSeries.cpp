// Line, area and point drawing of series; the line and horizontal line series.
#include "widgets/chart/ChartLineSeries.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartAxisPanel.h"
#include "widgets/chart/ChartBlend.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartPen.h"
#include "widgets/chart/ChartProcs.h"

namespace chart {

using namespace platform;

// The tagged constructor leaves TStreamDefaults::Keep to the class actually built. A derived class
// therefore calls Keep once, after changing its own settings, as TLineSeries and THorizLineSeries
// do.
TCustomSeries::TCustomSeries(TComponent* owner) : TCustomSeries(owner, TKeepInDerived{}) { TStreamDefaults::Keep(*this); }

TCustomSeries::TCustomSeries(TComponent* owner, TKeepInDerived) : TCustomLineSeries(owner, TKeepInDerived{})
{
    // One handler serves all the drawing parts below. It captures this, so the parts must not
    // outlive the series, which owns them through unique_ptr.
    auto change = [this](TObject* s) { CanvasChanged(s); };
    areaBrush_ = std::make_unique<TChartBrush>(change);
    areaLinesPen_ = std::make_unique<TChartPen>(change);
    outline_ = std::make_unique<TChartHiddenPen>(change);
    pointer_ = std::make_unique<TSeriesPointer>(this);
    pointer_->Brush().OnChange = change;
    shadow_ = std::make_unique<TChartShadow>(change);
    gradient_ = std::make_unique<TChartGradient>(change);
    KeepPointBeyondEdge = true;
}

TCustomSeries::~TCustomSeries() = default;

// A source of another kind skips the block, and just the base class copies what it can. Fields are
// written directly rather than through setters, so stacked_ changes here without being spread to
// the chart's other series as SetStacked would do.
void TCustomSeries::Assign(const TPersistent& source)
{
    if (auto* s = dynamic_cast<const TCustomSeries*>(&source)) {
        clickableLine_ = s->clickableLine_;
        areaBrush_->Assign(*s->areaBrush_);
        areaColor_ = s->areaColor_;
        areaLinesPen_->Assign(*s->areaLinesPen_);
        colorEachLine_ = s->colorEachLine_;
        dark3D_ = s->dark3D_;
        drawArea_ = s->drawArea_;
        connectPoints_ = s->connectPoints_;
        invertedStairs_ = s->invertedStairs_;
        lineHeight_ = s->lineHeight_;
        pointer_->Assign(*s->pointer_);
        stacked_ = s->stacked_;
        stairs_ = s->stairs_;
        outline_->Assign(*s->outline_);
        shadow_->Assign(*s->shadow_);
        transparency_ = s->transparency_;
        gradient_->Assign(*s->gradient_);
    }
    TChartSeries::Assign(source);
}

// The pointer holds its own parent, so it has to move with the series. ChartPointerDrawLegend
// finds its canvas through that parent and draws nothing without it.
void TCustomSeries::SetParentChart(TCustomAxisPanel* chart)
{
    TChartSeries::SetParentChart(chart);
    pointer_->SetParent(chart);
}

void TCustomSeries::Removed()
{
    TChartSeries::Removed();
    pointer_->SetParent(nullptr);
}

TBrushStyle TCustomSeries::GetLineBrush() { return Brush().Style(); }
TBrushStyle TCustomSeries::GetAreaBrush() const { return areaBrush_->Style(); }
void TCustomSeries::SetAreaBrushStyle(TBrushStyle s) { areaBrush_->SetStyle(s); }
void TCustomSeries::SetLineBrush(TBrushStyle s) { Brush().SetStyle(s); }

// Stacking is a property of the whole group: the TCustomSeries of one chart share the value, since
// PointOrigin adds them up together. The loop writes the field instead of calling the setter, so
// one Repaint follows the change.
void TCustomSeries::SetStacked(TCustomSeriesStack v)
{
    if (stacked_ == v) return;
    stacked_ = v;
    if (ParentChart())
        for (TChartSeries* s : ParentChart()->SeriesList())
            if (auto* c = dynamic_cast<TCustomSeries*>(s)) c->stacked_ = v;
    Repaint();
}

// Gives KeepKinSettings a test for related series, a reader and a writer of stacked_, and the base
// class's own function. The writer sets the field directly, because SetStacked would spread one
// series' value over the others.
std::function<void()> TCustomSeries::KeepBeyondSettings()
{
    return KeepKinSettings<TCustomSeries, TCustomSeriesStack>(
        *this, [](const TCustomSeries&, TChartSeries* s) { return dynamic_cast<TCustomSeries*>(s) != nullptr; },
        [](const TCustomSeries& c) { return c.stacked_; }, [](TCustomSeries& c, const TCustomSeriesStack& v) { c.stacked_ = v; },
        TCustomLineSeries::KeepBeyondSettings());
}

// In 3D the colour v goes to the brush, for filled faces, and the pen keeps its own colour. In 2D
// the brush is cleared and v goes to the pen, as the line itself is all that is drawn. Monochrome
// replaces v with white in both cases.
void TCustomSeries::LinePrepareCanvas(TCanvas3D& c, TColor v)
{
    if (c.GetMonochrome()) v = clWhite;
    if (ParentChart() && ParentChart()->View3D()) {
        if (Brush().HasImage() && Brush().Image()->Graphic()) {
            c.Brush().SetBitmap(Brush().Image()->Bitmap());
        } else {
            c.Brush().SetStyle(Brush().Style());
            c.Brush().SetColor(v);
        }
        c.AssignVisiblePen(LinePen());
    } else {
        c.Brush().SetStyle(bsClear);
        c.AssignVisiblePenColor(LinePen(), v);
    }
}

// A handler, when set, decides the style point by point. Drawing and hit testing both ask here, so
// a point drawn with a style from the handler is also clicked with it.
TSeriesPointerStyle TCustomSeries::DoGetPointerStyle(int i)
{
    return OnGetPointerStyle ? OnGetPointerStyle(this, i) : pointer_->Style();
}

void TCustomSeries::DrawPointer(int x, int y, TColor color, int i)
{
    if (!ParentChart()) return;
    pointer_->PrepareCanvas(*ParentChart()->ChartCanvas(), color);
    pointer_->Draw(x, y, color, DoGetPointerStyle(i));
}

// ---------------------------------------------------------------- stacking and origin

double TCustomSeries::PointOrigin(int i, bool sumAll)
{
    if (!ParentChart()) return 0;
    double r = 0;
    // The sign of this series' own value selects what is summed, so positive and negative values
    // stack apart. A zero counts with the positives.
    const double own = MandatoryValues().Value(i);
    for (TChartSeries* s : ParentChart()->SeriesList()) {
        // Without sumAll the sum stops at this series, giving the base it stands on, so the order
        // of the series list is the stacking order. With values 3, -2 and 4 at one index, the
        // third series gets 3, the second gets 0, and sumAll gives the third 7.
        if (!sumAll && s == this) break;
        // Inactive series, series of other kinds and those with too few points take no part. The
        // count test also guards the read at index i.
        if (!s->Active() || !dynamic_cast<TCustomSeries*>(s) || s->Count() <= i) continue;
        const double v = s->GetOriginValue(i);
        if (own >= 0 ? v > 0 : v < 0) r += v;
    }
    return r;
}

// Turns a value of this series into a pixel on top of the series before it. For cssStack the sum
// is used as it is, going no further than EndPixel. Otherwise it becomes a percentage of the
// total: 30 below, a value of 20 and a total of 80 give 50 * 100 / 80 = 62.5.
int TCustomSeries::CalcStackedPos(int i, double value)
{
    TChartAxis* axis = MandatoryAxis();
    if (!axis) return 0;
    const double t = PointOrigin(i, false) + value;
    if (stacked_ == cssStack) return std::min(axis->EndPixel, CalcPosValue(t));
    const double s = PointOrigin(i, true);
    // A zero total, as when the values at this index are all zero, would divide by zero, so the
    // point goes to the end of the axis.
    return s == 0 ? axis->EndPixel : CalcPosValue(t * 100 / s);
}

// The pixel where the area under point i starts. A stacked series passes the value 0 to
// CalcStackedPos, which yields the top of the series below. Otherwise it is the axis end with the
// low values: EndPixel for a vertical axis, StartPixel for a horizontal one, swapped when the axis
// is inverted.
int TCustomSeries::GetOriginPos(int i)
{
    if (stacked_ == cssStack || stacked_ == cssStack100) return CalcStackedPos(i, 0);
    if (ValuesVertical()) {
        TChartAxis* a = ActiveVertAxis();
        return a ? (a->Inverted() ? a->StartPixel : a->EndPixel) : 0;
    }
    TChartAxis* a = ActiveHorizAxis();
    return a ? (a->Inverted() ? a->EndPixel : a->StartPixel) : 0;
}

// Stacking moves points along the value axis alone. A horizontal series therefore stacks here and
// a vertical one in CalcYPos, while the other coordinate stays with the base class.
int TCustomSeries::CalcXPos(int i)
{
    if (!ValuesVertical() && (stacked_ == cssStack || stacked_ == cssStack100)) return CalcStackedPos(i, GetxValue(i));
    return TChartSeries::CalcXPos(i);
}

int TCustomSeries::CalcYPos(int i)
{
    if (ValuesVertical() && (stacked_ == cssStack || stacked_ == cssStack100)) return CalcStackedPos(i, GetyValue(i));
    return TChartSeries::CalcYPos(i);
}

// Widens the range of the value axis to hold the stacked sums. With 5 below and an own value of 7
// the maximum becomes at least 12. Percent stacking has the fixed range 0 to 100. PointOrigin
// walks the series list for each point, so the cost grows with points times series.
double TCustomSeries::StackedExtreme(bool max, double inherited)
{
    if (stacked_ == cssStack100) return max ? 100 : 0;
    if (stacked_ != cssStack) return inherited;
    double r = inherited;
    for (int i = 0; i < Count(); ++i) {
        const double v = PointOrigin(i, false) + MandatoryValues().Value(i);
        r = max ? std::max(r, v) : std::min(r, v);
    }
    return r;
}

// The four extremes share one rule: the direction that carries the values goes through
// StackedExtreme, the other returns the base result unchanged.
double TCustomSeries::MaxYValue()
{
    const double v = TChartSeries::MaxYValue();
    return ValuesVertical() ? StackedExtreme(true, v) : v;
}
double TCustomSeries::MinYValue()
{
    const double v = TChartSeries::MinYValue();
    return ValuesVertical() ? StackedExtreme(false, v) : v;
}
double TCustomSeries::MaxXValue()
{
    const double v = TChartSeries::MaxXValue();
    return ValuesVertical() ? v : StackedExtreme(true, v);
}
double TCustomSeries::MinXValue()
{
    const double v = TChartSeries::MinXValue();
    return ValuesVertical() ? v : StackedExtreme(false, v);
}

// Stacked series take the chart's LastZOrder as it stands, without the base class's step, so that
// they can share one depth and their bands lie on top of each other.
void TCustomSeries::CalcZOrder()
{
    if (stacked_ != cssNone && ParentChart()) {
        SetComputedZOrder(ParentChart()->LastZOrder);
        return;
    }
    TChartSeries::CalcZOrder();
}

// ---------------------------------------------------------------- margins and marks

int TCustomSeries::CalcMarkLength() { return Marks().CalloutLength() + Marks().CalloutDistance(); }

// Here a and b are left and right when horizontal is set, otherwise top and bottom. The callers
// pass sameSide as true when this pair lies along the value axis, which is where marks need room.
void TCustomSeries::InternalCalcMargin(bool sameSide, bool horizontal, int& a, int& b)
{
    if (horizontal) pointer_->CalcHorizMargins(a, b);
    else pointer_->CalcVerticalMargins(a, b);
    // Line and outline widths can enlarge the margins but never reduce them, and they count just
    // when the points are connected.
    if (connectPoints_) {
        if (stairs_) {
            a = std::max(a, LinePen().Width());
            b = std::max(b, LinePen().Width());
        }
        if (outline_->Visible()) {
            a = std::max(a, outline_->Width());
            b = std::max(b, outline_->Width());
        }
    }
    if (sameSide && Marks().Visible()) {
        const int l = CalcMarkLength();
        if (ValuesVertical()) a = std::max(b, l);
        else b = std::max(a, l);
    }
}

void TCustomSeries::CalcHorizMargins(int& left, int& right)
{
    TChartSeries::CalcHorizMargins(left, right);
    InternalCalcMargin(!ValuesVertical(), true, left, right);
}

void TCustomSeries::CalcVerticalMargins(int& top, int& bottom)
{
    TChartSeries::CalcVerticalMargins(top, bottom);
    InternalCalcMargin(ValuesVertical(), false, top, bottom);
    // A 3D line with a height of its own reaches below its points, so the bottom margin must be at
    // least that height. Areas are left out.
    if (lineHeight_ > 0 && !drawArea_ && ParentChart() && ParentChart()->View3D()) bottom = std::max(bottom, lineHeight_);
}

void TCustomSeries::DrawMark(int i, const std::string& text, TSeriesMarkPosition& p)
{
    Marks().ZPosition = StartZ;
    // Horizontal series skip this step, because THorizLineSeries::DrawMark has already moved the
    // box and arrow sideways before it calls here.
    if (ValuesVertical()) Marks().ApplyArrowLength(p);
    TChartSeries::DrawMark(i, text, p);
}

// ---------------------------------------------------------------- drawing

int TCustomSeries::EdgeY(int j, double v)
{
    // Finds the pixel height of the line from point j to point j + 1 at horizontal value v; point
    // j + 1 must exist. Between (0, 10) and (10, 30), v = 2.5 gives 10 + 2.5 * 20 / 10 = 15.
    const int i = j + 1;
    const double dx = GetxValue(i) - GetxValue(j);
    // Two points at the same horizontal value have no slope, so the first point's height stands in
    // for the division by zero.
    if (dx == 0) return CalcYPos(j);
    const double y0 = GetyValue(j), y1 = GetyValue(i);
    double y;
    // On a logarithmic axis a straight line on screen is linear in the logarithm: halfway from 10
    // to 1000 lies 100, not 505. Values of zero or less have no logarithm and use the linear form.
    TChartAxis* a = MandatoryAxis();
    if (a && a->Logarithmic() && y0 > 0 && y1 > 0)
        y = std::exp(std::log(y0) + (std::log(y1) - std::log(y0)) * (v - GetxValue(j)) / dx);
    else
        y = y0 + (v - GetxValue(j)) * (y1 - y0) / dx;
    return CalcYPosValue(y);
}

void TCustomSeries::DrawValue(int i)
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart) return;
    TCanvas3D& cv = *chart->ChartCanvas();
    const TColor c = GetValueColor(i);
    const int x = CalcXPos(i), y = CalcYPos(i);
    if (cv.Pen().Color() != clBlack) cv.Pen().SetColor(clBlack);
    if (cv.Brush().Color() != c) cv.Brush().SetColor(c);
    // A PrevColor of clNone means there is no point to connect from, either at the start of a pass
    // or after a point coloured clNone. Placing the previous point on this one makes DrawSegment
    // skip the segment, which leaves a gap in the line.
    if (PrevColor == clNone) {
        PrevX = x;
        PrevY = y;
    }
    OriginPixel = GetOriginPos(i);
    // The last point depends on the drawing direction. It needs its own pointer and, for a 3D
    // area, the closing side.
    const bool isLast = DrawValuesForward() ? i == LastShownIndex : i == FirstShownIndex;
    if (i == FirstDisplayedIndex()) {
        // A zero depth would divide by zero, so the slope falls back to 1.
        if (dark3D_) DarkSlope = chart->SeriesDepth == 0 ? 1 : std::fabs(double(chart->SeriesRise) / chart->SeriesDepth);
        // When a point exists before the visible range, the segment leading in from it is drawn
        // too. An area starts at that point's true position, while a line is cut at the chart's
        // edge.
        if (i == FirstShownIndex && i > 0) {
            if (drawArea_) {
                PrevX = CalcXPos(i - 1);
                PrevY = CalcYPos(i - 1);
                PrevOriginPixel = GetOriginPos(i - 1);
            } else {
                TChartAxis* h = ActiveHorizAxis();
                PrevX = h && h->Inverted() ? chart->ChartRect.Right : chart->ChartRect.Left;
                // For stairs the previous point's own height is taken. A sloping line needs the
                // height it has reached at the edge, so the edge pixel is turned back into an axis
                // value for EdgeY.
                PrevY = stairs_ || !h ? CalcYPos(i - 1) : EdgeY(i - 1, h->CalcPosPoint(PrevX));
            }
            // The previous point is outside the shown range, so its pointer is not drawn, and no
            // segment starts from a null point.
            if (!IsNull(i - 1)) DrawSegment(x, y, c, i, isLast, false);
        }
        // DrawSegment with pointers is not called for the first point. If it is also the last one,
        // this is the place where its pointer gets drawn.
        if (isLast && c != clNone && pointer_->Visible()) DrawPointer(x, y, c, i);
    } else {
        DrawSegment(x, y, c, i, isLast, true);
    }
    // The next call connects from these four values, so they change after the segment has been
    // drawn. PrevOriginPixel keeps the lower edge for the area's next band.
    PrevX = x;
    PrevY = y;
    PrevOriginPixel = OriginPixel;
    PrevColor = c;
}

void TCustomSeries::DrawSegment(int x, int y, TColor c, int i, bool isLast, bool withPointers)
{
    TCustomAxisPanel& chart = *ParentChart();
    TCanvas3D& cv = *chart.ChartCanvas();
    const bool is3D = chart.View3D();
    // Skips segments with no length and those leading to a point coloured clNone. The pointer step
    // further down still runs, so the point before a gap keeps its pointer.
    if ((PrevX != x || PrevY != y) && c != clNone) {
        if (is3D && (drawArea_ || connectPoints_)) {
            cv.AssignVisiblePen(LinePen());
            const TColor f = colorEachLine_ || drawArea_ ? GetAreaBrushColor(c) : SeriesColor();
            cv.Brush().SetStyle(Brush().Style());
            cv.Brush().SetColor(f);
            // A step from (10, 50) to (30, 20) in a vertical series turns at (30, 50), and at (10,
            // 20) with inverted stairs. Horizontal series have the two corners the other way
            // round.
            if (stairs_) {
                // the riser of a vertical series and the tread of a horizontal one are darker
                const auto dark = [&](bool on) { cv.Brush().SetColor(dark3D_ && on ? ApplyDark(f, DarkColorQuantity) : f); };
                if (ValuesVertical() && !invertedStairs_) {
                    cv.RectangleY(PrevX, PrevY, x, StartZ, EndZ);
                    dark(true);
                    cv.RectangleZ(x, y, PrevY, StartZ, EndZ);
                } else if (ValuesVertical()) {
                    dark(true);
                    cv.RectangleZ(PrevX, PrevY, y, StartZ, EndZ);
                    dark(false);
                    cv.RectangleY(x, y, PrevX, StartZ, EndZ);
                } else if (!invertedStairs_) {
                    cv.RectangleZ(PrevX, PrevY, y, StartZ, EndZ);
                    dark(true);
                    cv.RectangleY(PrevX, y, x, StartZ, EndZ);
                } else {
                    dark(true);
                    cv.RectangleY(PrevX, PrevY, x, StartZ, EndZ);
                    dark(false);
                    cv.RectangleZ(x, PrevY, y, StartZ, EndZ);
                }
                cv.Brush().SetColor(f);
            } else {
                cv.Plane3D({PrevX, PrevY}, {x, y}, StartZ, EndZ);
            }
        }
        if (drawArea_) {
            const TColor b = GetAreaBrushColor(c);
            // FillSegment reads its background colour back from the canvas brush, so this must be
            // set before the call.
            cv.Brush().SetColor(b);
            // An area pen keeps its own colour just when it has one and is visible; otherwise the
            // point's colour is used.
            if (areaLinesPen_->Color() != clUseSeriesColor && areaLinesPen_->Visible()) cv.AssignVisiblePen(*areaLinesPen_);
            else cv.AssignVisiblePenColor(*areaLinesPen_, c);
            // The flat line is drawn here for series without an area. FillSegment draws the line
            // of an area itself, after the fill, which would otherwise cover it.
            FillSegment(x, y, isLast);
        } else if (!is3D && connectPoints_) {
            LinePrepareCanvas(cv, ColorEachPoint() && colorEachLine_ ? c : SeriesColor());
            if (stairs_) {
                if (invertedStairs_) cv.DoVertLine(PrevX, PrevY, y);
                else cv.DoHorizLine(PrevX, x, PrevY);
                cv.LineTo(x, y);
            } else {
                cv.Line(PrevX, PrevY, x, y);
            }
        }
    }
    // The previous point's pointer waits until the segment leaving it has been drawn, so the line
    // does not run over it. The last point has no later segment and gets its pointer at once.
    if (withPointers && pointer_->Visible()) {
        if (PrevColor != clNone) DrawPointer(PrevX, PrevY, PrevColor, i - 1);
        if (isLast && c != clNone) DrawPointer(x, y, c, i);
    }
}

void TCustomSeries::FillSegment(int x, int y, bool isLast)
{
    TCustomAxisPanel& chart = *ParentChart();
    TCanvas3D& cv = *chart.ChartCanvas();
    const TColor b = cv.Brush().Color();
    TColor k = areaBrush_->Color() == clUseSeriesColor ? SeriesColor() : areaBrush_->Color();
    // An image drawn in its own background colour would not show, so it becomes white.
    if (areaBrush_->HasImage() && k == b) k = clWhite;
    chart.SetBrushCanvas(b, *areaBrush_, k);
    const bool vertical = ValuesVertical();
    const bool is3D = chart.View3D();
    const bool fullRotation = cv.GetSupportsFullRotation();
    // the side that closes the band at the last point
    if (is3D && isLast) {
        if (vertical) cv.RectangleZ(x, y, OriginPixel, StartZ, EndZ);
        else cv.RectangleY(x, y, OriginPixel, StartZ, EndZ);
    }
    const int transparency = GetTransparency();
    TChartGradient& gradient = GetGradient();
    if (stairs_) {
        // Plain stairs fill up to the previous point's level, inverted ones up to the new point's.
        // The corners come unordered: PrevX 10, x 30, PrevY 50 and an origin of 100 give {10, 100,
        // 31, 50}, with the top below the bottom, hence OrientRectangle.
        const TRect r = OrientRectangle(
            vertical ? (invertedStairs_ ? TRect{PrevX, OriginPixel, x + 1, y} : TRect{PrevX, PrevOriginPixel, x + 1, PrevY})
                     : (invertedStairs_ ? TRect{OriginPixel, PrevY + 1, x + 1, y}
                                       : TRect{PrevOriginPixel, PrevY + 1, PrevX + 1, y}));
        // Blending has to begin before the first fill and end after the last. It works on screen
        // pixels, so a 3D rectangle is projected first. A null blend means an opaque fill.
        TChartBlend* blend = transparency > 0 ? cv.BeginBlending(is3D ? cv.RectFromRectZ(r, StartZ) : r, transparency)
                                              : nullptr;
        if (is3D) {
            cv.RectangleWithZ(r, StartZ);
            if (fullRotation) cv.RectangleWithZ(r, EndZ);
        } else if (gradient.Visible()) {
            gradient.Draw(cv, r, 0);
            if (cv.Pen().Style() != psClear) {
                // The frame is drawn over the finished gradient, and a filled brush would paint it
                // out.
                cv.Brush().SetStyle(bsClear);
                cv.Rectangle(r);
            }
        } else {
            cv.Rectangle(r);
        }
        if (blend) cv.EndBlending(blend);
        // The series line follows the edge of the step, with the same corner as the filled
        // rectangle, unless a visible area pen has already framed the step.
        if (LinePen().Visible() && !areaLinesPen_->Visible()) {
            cv.AssignVisiblePen(LinePen());
            if (vertical && !invertedStairs_) {
                cv.LineWithZ(PrevX, PrevY, x, PrevY, StartZ);
                cv.LineWithZ(x - 1, PrevY, x - 1, y, StartZ);
            } else if (vertical) {
                cv.LineWithZ(PrevX, y, x, y, StartZ);
                cv.LineWithZ(PrevX, PrevY, PrevX, y, StartZ);
            } else if (!invertedStairs_) {
                cv.LineWithZ(PrevX, PrevY, PrevX, y, StartZ);
                cv.LineWithZ(PrevX, y, x, y, StartZ);
            } else {
                cv.LineWithZ(x, PrevY, x, y, StartZ);
                cv.LineWithZ(PrevX, PrevY, x, PrevY, StartZ);
            }
        }
        return;
    }
    TPointArray p;
    // The corners run round the band in order: previous origin, previous point, this point, this
    // origin. Another order would make the outline cross itself.
    if (vertical) p = {{PrevX, PrevOriginPixel}, {PrevX, PrevY}, {x, y}, {x, OriginPixel}};
    else p = {{PrevOriginPixel, PrevY}, {PrevX, PrevY}, {x, y}, {OriginPixel, y}};
    const TFourPoints four{p[0], p[1], p[2], p[3]};
    TChartBlend* blend = nullptr;
    if (transparency > 0) {
        const TRect box = RectFromPolygon(p.data(), 4);
        blend = cv.BeginBlending(is3D ? cv.CalcRect3D(box, StartZ) : box, transparency);
    }
    if (is3D) {
        const int rotation = chart.View3DOptions().Rotation();
        // Between 90 and 270 degrees the chart is seen from behind, so the face at EndZ is the
        // near one.
        const int z = rotation > 90 && rotation < 270 ? EndZ : StartZ;
        if (gradient.Visible()) gradient.Draw(cv, four, z);
        else cv.PlaneWithZ(four, z);
    } else if (gradient.Visible()) {
        TPointArray q = p;
        cv.ClipPolygon(q.data(), 4);
        // The gradient covers the value range of the whole series and is clipped to this band.
        // Colours therefore match by value from one segment to the next instead of starting afresh
        // in each.
        const int pmax = CalcPosValue(MandatoryValues().MaxValue()), pmin = CalcPosValue(MandatoryValues().MinValue());
        gradient.Draw(cv, vertical ? TRect{PrevX, pmax, x, pmin} : TRect{pmin, PrevY, pmax, y}, 0);
        cv.UnClipRectangle();
        cv.Brush().SetStyle(bsClear);
        if (cv.Pen().Style() != psClear) {
            if (vertical) cv.DoVertLine(PrevX, PrevY, PrevOriginPixel);
            else cv.DoHorizLine(PrevOriginPixel, PrevX, PrevY);
        }
    } else {
        cv.Polygon(p);
    }
    if (blend) cv.EndBlending(blend);
    if (fullRotation) cv.PlaneWithZ(four, EndZ);
    // The line goes on last, over the fill and outside the blending, so it stays opaque.
    if (LinePen().Visible()) {
        cv.AssignVisiblePen(LinePen());
        cv.LineWithZ(PrevX, PrevY, x, y, StartZ);
    }
}

// Draws the series in up to three passes from back to front: shadow, outline, then the series
// itself. Each pass resets PrevColor to clNone, as otherwise its first point would connect to the
// last point of the pass before.
void TCustomSeries::DrawAllValues()
{
    if (shadow_->Size() != 0 && ActiveHorizAxis() && ActiveVertAxis()) {
        const TColor keepColor = SeriesColor();
        const bool keepPointer = pointer_->Visible();
        TChartAxis& h = *ActiveHorizAxis();
        TChartAxis& v = *ActiveVertAxis();
        ChangeInternalColor(shadow_->Color());
        pointer_->TChartCustomShapeBrushPen::SetVisible(false);
        // Point positions come from the axes' pixel ranges, so moving both ends of each axis
        // shifts the whole shadow without touching the data. The same amounts are taken off after
        // the pass, or the series itself and others on these axes would be displaced.
        h.StartPixel += shadow_->HorizSize();
        h.EndPixel += shadow_->HorizSize();
        v.StartPixel += shadow_->VertSize();
        v.EndPixel += shadow_->VertSize();
        PrevColor = clNone;
        TChartSeries::DrawAllValues();
        h.StartPixel -= shadow_->HorizSize();
        h.EndPixel -= shadow_->HorizSize();
        v.StartPixel -= shadow_->VertSize();
        v.EndPixel -= shadow_->VertSize();
        pointer_->TChartCustomShapeBrushPen::SetVisible(keepPointer);
        ChangeInternalColor(keepColor);
    }
    if (outline_->Visible()) {
        TChartPen keep;
        keep.Assign(LinePen());
        const TColor keepColor = SeriesColor();
        // Puts the pen and colour back when this block ends, before the final pass, and also if
        // drawing throws.
        struct Restore {
            TCustomSeries& s;
            TChartPen& pen;
            TColor color;
            ~Restore()
            {
                s.LinePen().Assign(pen);
                // The series keeps its colour: a line pen of another colour must not take it over.
                s.ChangeInternalColor(color);
            }
        } restore{*this, keep, keepColor};
        // The change handler is set aside while the pen takes its temporary look and is returned
        // before the pass. The width leaves a rim on both sides of the line: a line of 2 and an
        // outline of 1 give 2 * 2 + 1 + 1 = 6.
        TNotifyEvent change = std::move(LinePen().OnChange);
        LinePen().Assign(*outline_);
        // A drawing width, beyond the range a pen's setting takes.
        LinePen().platform::TPen::SetWidth(2 * keep.Width() + outline_->Width() + 1);
        LinePen().OnChange = std::move(change);
        ChangeInternalColor(outline_->Color());
        PrevColor = clNone;
        TChartSeries::DrawAllValues();
    }
    PrevColor = clNone;
    TChartSeries::DrawAllValues();
}

// ---------------------------------------------------------------- legend and clicks

void ChartPointerDrawLegend(TSeriesPointer& pointer, TColor color, const TRect& r, bool drawPen)
{
    auto* chart = dynamic_cast<TCustomAxisPanel*>(pointer.Parent());
    if (!chart) return;
    TCanvas3D& cv = *chart->ChartCanvas();
    pointer.PrepareCanvas(cv, color);
    // A legend symbol pen of its own replaces the pointer's.
    if (chart->LegendPen) {
        cv.AssignVisiblePen(*chart->LegendPen);
        drawPen = chart->LegendPen->Visible();
    }
    // Caps the pointer size so it fits the symbol, with more room left when a pen is drawn. In a
    // rectangle 30 wide the cap is 10 with a pen and 16 without; smaller pointers keep their size.
    const int h = drawPen ? r.Width() / 3 : r.Width() / 2 + 1, v = drawPen ? r.Height() / 3 : r.Height() / 2 + 1;
    pointer.DrawPointer(cv, false, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, std::min(pointer.HorizSize(), h),
                        std::min(pointer.VertSize(), v), color, pointer.Style());
}

void TCustomSeries::DrawLegendShape(int index, const TRect& r)
{
    if (!ParentChart()) return;
    TCanvas3D& cv = *ParentChart()->ChartCanvas();
    // An index of -1 stands for the series as a whole; any other index takes the colour of that
    // legend item.
    const TColor k = index == -1 ? SeriesColor() : LegendItemColor(index);
    auto lineSymbol = [&] {
        LinePrepareCanvas(cv, k);
        if (ParentChart()->View3D()) cv.Rectangle(r);
        else cv.DoHorizLine(r.Left, r.Right, (r.Top + r.Bottom) / 2);
    };
    // The line goes first so that the pointer lies over it. An area without pointers, or a series
    // with neither line nor pointers, gets the base class's symbol.
    if (pointer_->Visible()) {
        if (connectPoints_) lineSymbol();
        ChartPointerDrawLegend(*pointer_, k, r, GetLinePen().Visible());
    } else if (connectPoints_ && !drawArea_) {
        lineSymbol();
    } else {
        TChartSeries::DrawLegendShape(index, r);
    }
}

bool TCustomSeries::ClickedPointer(int i, int px, int py, int x, int y)
{
    PreparePointer(i);
    if (DoGetPointerStyle(i) == psNothing) return false;
    // Both comparisons are strict: with a horizontal size of 4, offsets from -3 to 3 hit and 4
    // misses.
    return std::abs(px - x) < pointer_->HorizSize() && std::abs(py - y) < pointer_->VertSize();
}

// Returns the index of the point hit, the starting point for a hit on a segment or area band, or
// -1. The first match in index order wins, and at each point the pointer is tested before the
// segment leading to it.
int TCustomSeries::Clicked(int x, int y)
{
    TCustomAxisPanel* chart = ParentChart();
    if (chart) chart->ChartCanvas()->Calculate2DPosition(x, y, StartZ);
    if (FirstShownIndex < 0 || LastShownIndex < 0) return -1;
    // Starts one point early so that the segment entering from outside the visible range can be
    // clicked as well.
    const int s = clickableLine_ ? std::max(0, FirstShownIndex - 1) : FirstShownIndex;
    int px = 0, py = 0;
    const TPoint p{x, y};
    for (int i = s; i <= LastShownIndex && i < Count(); ++i) {
        const int X = CalcXPos(i), Y = CalcYPos(i);
        if (pointer_->Visible() && ClickedPointer(i, X, Y, x, y)) {
            if (OnClickPointer) OnClickPointer(this, i, x, y);
            return i;
        }
        if (X == x && Y == y) return i;
        // The first point of the loop has no predecessor, so px and py hold no position yet.
        if (i > s && clickableLine_) {
            bool hit;
            if (chart && chart->View3D()) {
                // In 3D the line is a ribbon: the segment and its copy moved by SeriesDepth to the
                // right and SeriesRise upwards form the area tested.
                const TPoint q[4] = {{X, Y}, {X + chart->SeriesDepth, Y - chart->SeriesRise},
                                     {px + chart->SeriesDepth, py - chart->SeriesRise}, {px, py}};
                hit = PointInPolygon(p, q, 3);
            } else if (stairs_) {
                hit = invertedStairs_ ? PointInLine(p, px, py, px, Y) || PointInLine(p, px, Y, X, Y)
                                     : PointInLine(p, px, py, X, py) || PointInLine(p, X, py, X, Y);
            } else {
                hit = PointInLine(p, px, py, X, Y);
            }
            if (!hit && drawArea_) {
                const TPoint q[4] = {{px, py}, {X, Y}, {X, GetOriginPos(i)}, {px, GetOriginPos(i - 1)}};
                hit = PointInPolygon(p, q, 3);
            }
            if (hit) return i - 1;
        }
        px = X;
        py = Y;
    }
    return -1;
}

// ---------------------------------------------------------------- line series

TLineSeries::TLineSeries(TComponent* owner) : TLineSeries(owner, TKeepInDerived{}) { TStreamDefaults::Keep(*this); }

TLineSeries::TLineSeries(TComponent* owner, TKeepInDerived) : TCustomSeries(owner, TKeepInDerived{})
{
    SetConnectPoints(true);
    Pointer().TChartCustomShapeBrushPen::SetVisible(false);
}

// The base class copies the area, connection and pointer settings, so the corrections must follow
// it. Pointer visibility is kept from another line series but switched off for other sources; a
// line series is always connected and has no area.
void TLineSeries::Assign(const TPersistent& source)
{
    TCustomSeries::Assign(source);
    if (!dynamic_cast<const TLineSeries*>(&source)) Pointer().TChartCustomShapeBrushPen::SetVisible(false);
    SetDrawArea(false);
    SetConnectPoints(true);
}

void TLineSeries::PrepareLegendCanvas(int, TColor&, TBrushStyle& brushStyle)
{
    if (ParentChart()) ParentChart()->ChartCanvas()->AssignVisiblePen(LinePen());
    brushStyle = LineBrush();
}

// Points are ordered by their Y values here, with X left unsorted, because X carries the values.
// Keep comes last, after these settings are in place.
THorizLineSeries::THorizLineSeries(TComponent* owner) : TLineSeries(owner, TKeepInDerived{})
{
    SetHorizontal();
    LimitToVisibleRange = false;
    XValues().Order = loNone;
    YValues().Order = loAscending;
    TStreamDefaults::Keep(*this);
}

void THorizLineSeries::DrawMark(int i, const std::string& text, TSeriesMarkPosition& p)
{
    const int distance = Marks().CalloutDistance(), l = Marks().CalloutLength() + distance;
    const int w = p.BoxWidth, h = p.BoxHeight;
    // An origin to the right of the point means the bar of values runs leftwards, so the mark goes
    // on the left as well.
    const bool left = GetOriginPos(i) > p.ArrowStart.X;
    // With length 8, distance 2 and a box 40 wide, l is 10. On the right d is 10 and the box moves
    // by 10 + 20 = 30; on the left d is -50 and it moves by -30.
    const int d = left ? -l - w : l;
    p.BoxTopLeft.X += d + w / 2;
    p.BoxTopLeft.Y += h / 2;
    p.ArrowEnd.X += d;
    p.ArrowStart.X += left ? -distance : distance;
    TCustomSeries::DrawMark(i, text, p);
}

}  // namespace chart
