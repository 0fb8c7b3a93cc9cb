// Point symbols.
#include "widgets/chart/ChartPointer.h"

#include "base/Extent.h"
#include "widgets/chart/ChartAxisPanel.h"
#include "widgets/chart/ChartBlend.h"
#include "widgets/chart/ChartConst.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartPen.h"
#include "widgets/chart/ChartSeries.h"

namespace chart {

using namespace platform;

// Draws the symbol of a series point, and the callouts that join a label to its point. Draw hands
// the pointer's own sizes to DrawPointer, which paints with whatever pen and brush the canvas
// holds, so PrepareCanvas has to run first. TCallout::Draw follows that order itself: line or
// arrow first, then the symbol if there is no arrow head. TMarksCallout adds a length and moves a
// label's box and arrow by it. Depths come from the owning series and are 0 without one.
TSeriesPointer::TSeriesPointer(TChartSeries* series)
    : TChartCustomShapeBrushPen(series ? series->ParentChart() : nullptr), series_(series)
{
    gradient_ = std::make_unique<TChartGradient>([this](TObject* s) { CanvasChanged(s); });
}

// The header only forward-declares TChartGradient; unique_ptr needs the complete type where it
// deletes the object.
TSeriesPointer::~TSeriesPointer() = default;

// Fields are written directly, so they bring no repaint each. series_ is not copied: a pointer
// stays tied to its own series. The base Assign runs for any source, so one that is not a pointer
// can still pass on what the base knows.
void TSeriesPointer::Assign(const TPersistent& source)
{
    if (auto* p = dynamic_cast<const TSeriesPointer*>(&source)) {
        dark3D_ = p->dark3D_;
        draw3D_ = p->draw3D_;
        gradient_->Assign(*p->gradient_);
        horizSize_ = p->horizSize_;
        inflateMargins_ = p->inflateMargins_;
        style_ = p->style_;
        transparency_ = p->transparency_;
        vertSize_ = p->vertSize_;
    }
    TChartCustomShapeBrushPen::Assign(source);
}

void TSeriesPointer::SetHorizSize(int v)
{
    // Zero and negative sizes get their own message here, which leaves the range check the upper
    // end, 10000.
    if (v <= 0) throw ChartException(ChartMsg_CheckPointerSize);
    CheckSetting(v, SizeRange);
    Set(horizSize_, v);
}

void TSeriesPointer::SetVertSize(int v)
{
    if (v <= 0) throw ChartException(ChartMsg_CheckPointerSize);
    CheckSetting(v, SizeRange);
    Set(vertSize_, v);
}

TColor TSeriesPointer::GetColor() { return Brush().Color(); }
int TSeriesPointer::GetStartZ() const { return series_ ? series_->StartZ : 0; }
int TSeriesPointer::GetMiddleZ() const { return series_ ? series_->MiddleZ : 0; }
int TSeriesPointer::GetEndZ() const { return series_ ? series_->EndZ : 0; }
void TSeriesPointer::SetColor(TColor c) { Brush().SetColor(c); }

void TSeriesPointer::CalcHorizMargins(int& left, int& right)
{
    if (!Visible() || !inflateMargins_) return;
    // Margins only grow: a larger value already asked for by something else is kept.
    left = std::max(left, base::SumExtent(horizSize_, 1));
    right = std::max(right, base::SumExtent(horizSize_, 1));
}

void TSeriesPointer::CalcVerticalMargins(int& top, int& bottom)
{
    if (!Visible() || !inflateMargins_) return;
    top = std::max(top, base::SumExtent(vertSize_, 1));
    bottom = std::max(bottom, base::SumExtent(vertSize_, 1));
}

// clUseSeriesColor in the pen or brush is a marker, replaced here by the colour passed in.
void TSeriesPointer::PrepareCanvas(TCanvas3D& canvas, TColor color)
{
    if (Pen().Visible()) canvas.AssignVisiblePenColor(Pen(), Pen().Color() == clUseSeriesColor ? color : Pen().Color());
    else canvas.Pen().SetStyle(psClear);
    TColor c = Brush().Color();
    // A solid brush takes the series colour; a patterned one takes black, with the series colour
    // still passed as the last argument.
    if (c == clUseSeriesColor) c = Brush().Style() == bsSolid ? color : clBlack;
    canvas.AssignBrushColor(Brush(), c, color);
}

void TSeriesPointer::Draw(int x, int y, TColor color, TSeriesPointerStyle style)
{
    if (!parent_) return;
    auto* chart = dynamic_cast<TCustomAxisPanel*>(parent_);
    DrawPointer(*parent_->ChartCanvas(), chart && chart->View3D(), x, y, horizSize_, vertSize_, color, style);
}

// h and v are half sizes: x = 100 with h = 4 spans 96 to 104, 9 pixels, which is why rectangles
// pass right + 1.
void TSeriesPointer::DrawPointer(TCanvas3D& c, bool is3D, int x, int y, int h, int v, TColor color,
                                 TSeriesPointerStyle style)
{
    const int left = x - h, right = x + h, top = y - v, bottom = y + v;
    const int sz = GetStartZ(), mz = GetMiddleZ(), ez = GetEndZ();
    TChartBlend* blend = nullptr;
    // The blend opened here must be closed by EndBlending at the end, so no case below may return
    // early.
    if (transparency_ > 0) blend = c.BeginBlending(c.RectFromRectZ({left, top, right + 1, bottom + 1}, sz), transparency_);
    auto poly = [&](std::initializer_list<TPoint> pts) {
        TPointArray p(pts);
        if (is3D) c.PolygonWithZ(p.data(), int(p.size()), sz);
        else c.Polygon(p);
    };
    auto line = [&](int x0, int y0, int x1, int y1) {
        if (is3D) c.LineWithZ(x0, y0, x1, y1, sz);
        else c.Line(x0, y0, x1, y1);
    };
    switch (style) {
    case psRectangle:
        if (is3D && draw3D_) c.Cube(left, right, top, bottom, sz, ez, dark3D_);
        else if (is3D) c.RectangleWithZ({left, top, right + 1, bottom + 1}, sz);
        else c.Rectangle(left, top, right + 1, bottom + 1);
        break;
    case psCircle:
        if (is3D) c.EllipseWithZ(left, top, right, bottom, sz);
        else c.Ellipse(left, top, right, bottom);
        break;
    case psTriangle:
    case psDownTriangle: {
        // A negative vv turns the triangle over. With y = 50 and v = 4 the base is at 54 and the
        // apex at 46; for psDownTriangle the base is at 46 and the apex at 54.
        const int vv = style == psTriangle ? v : -v;
        if (is3D && draw3D_) c.Pyramid(true, left, y - vv, right, y + vv, sz, ez, dark3D_);
        else poly({{left, y + vv}, {right, y + vv}, {x, y - vv}});
        break;
    }
    case psCross:
        line(x, top, x, bottom + 1);
        line(left, y, right + 1, y);
        break;
    case psDiagCross:
        line(left, top, right + 1, bottom + 1);
        line(right, top, left - 1, bottom + 1);
        break;
    case psStar:
        line(x, top, x, bottom + 1);
        line(left, y, right + 1, y);
        line(left, top, right + 1, bottom + 1);
        line(right, top, left - 1, bottom + 1);
        break;
    case psDiamond: poly({{left, y}, {x, top}, {right, y}, {x, bottom}}); break;
    case psSmallDot:
        // The dot ignores both sizes, lies at the middle depth rather than the start depth, and
        // takes its colour from the canvas brush.
        if (is3D) c.SetPixel3D(x, y, mz, c.Brush().Color());
        else c.SetPixel(x, y, c.Brush().Color());
        break;
    case psNothing: break;
    case psLeftTriangle: poly({{left, y}, {right, bottom}, {right, top}}); break;
    case psRightTriangle: poly({{right, y}, {left, bottom}, {left, top}}); break;
    }
    // Only styles with an area get a gradient; it is painted over the shape already drawn.
    if (gradient_->Visible() && style != psNothing && style != psCross && style != psDiagCross && style != psStar &&
        style != psSmallDot) {
        const int w = Pen().Visible() ? Pen().Width() : 0;
        if (!FullGradient) {
            // OnChange is set aside while the end colour changes; otherwise painting would itself
            // report a change through CanvasChanged.
            TNotifyEvent keep = std::move(gradient_->OnChange);
            gradient_->SetEndColor(color);
            gradient_->OnChange = std::move(keep);
        }
        TRect r{left + w, top + w, right, bottom};
        if (is3D) r = c.CalcRect3D(r, sz);
        if (style == psCircle) c.ClipEllipse(r);
        else c.ClipRectangle(r);
        gradient_->Draw(c, r, 0);
        c.UnClipRectangle();
    }
    if (blend) c.EndBlending(blend);
}

// ---------------------------------------------------------------- callouts

bool ChartCheckMarkArrowColor = false;

TCallout::TCallout(TChartSeries* series) : TSeriesPointer(series)
{
    arrow_ = std::make_unique<TWhitePen>([this](TObject* s) { CanvasChanged(s); });
    FullGradient = true;
    // Change3D writes the field without the repaint that SetDraw3D would ask for.
    Change3D(false);
    Brush().SetColor(clBlack);
}

TCallout::~TCallout() = default;

void TCallout::SetArrow(const TChartPen& pen) { arrow_->Assign(pen); }

void TCallout::Assign(const TPersistent& source)
{
    if (auto* c = dynamic_cast<const TCallout*>(&source)) {
        distance_ = c->distance_;
        SetArrow(*c->arrow_);
        arrowHead_ = c->arrowHead_;
        arrowHeadSize_ = c->arrowHeadSize_;
    }
    TSeriesPointer::Assign(source);
}

void TCallout::SetArrowHead(TArrowHeadStyle v)
{
    if (StoreChanged(arrowHead_, v)) Repaint();
}
void TCallout::SetArrowHeadSize(int v)
{
    CheckSetting(v, ArrowHeadSizeRange);
    if (StoreChanged(arrowHeadSize_, v)) Repaint();
}
void TCallout::SetDistance(int v)
{
    CheckSetting(v, DistanceRange);
    if (StoreChanged(distance_, v)) Repaint();
}

// The arrow head or symbol sits at from; to is the other end of the line.
void TCallout::Draw(TColor color, TPoint from, TPoint to, int z)
{
    if (!parent_) return;
    TCanvas3D& c = *parent_->ChartCanvas();
    auto* chart = dynamic_cast<TCustomAxisPanel*>(parent_);
    const bool is3D = chart && chart->View3D();
    if (arrow_->Visible()) {
        c.Brush().SetStyle(bsClear);
        PrepareCanvas(c, GetColor());
        TColor pen = arrow_->Color();
        // An arrow in the point's or the chart's colour would not show, so it turns black, or
        // white on a black chart.
        if (ChartCheckMarkArrowColor && (pen == color || pen == parent_->Color()))
            pen = parent_->Color() == clBlack ? clWhite : clBlack;
        c.AssignVisiblePenColor(*arrow_, pen);
        if (arrowHead_ == ahNone) {
            if (is3D) c.LineWithZ(from, to, z);
            else c.Line(from, to);
        } else {
            c.Arrow(arrowHead_ == ahSolid, to, from, arrowHeadSize_, arrowHeadSize_, z);
        }
    }
    if (arrowHead_ == ahNone && Visible()) {
        // The canvas still holds the arrow's pen, so the pointer's pen and brush are set again.
        PrepareCanvas(c, GetColor());
        // The position is projected first and the symbol then drawn flat, so its size does not
        // change with depth.
        const TPoint p = is3D ? c.Calculate3DPosition(from, z) : from;
        DrawPointer(c, false, p.X, p.Y, HorizSize(), VertSize(), Brush().Color(), Style());
    }
}

TMarksCallout::TMarksCallout(TChartSeries* series) : TCallout(series)
{
    // This hides the symbol only; the arrow has its own Visible.
    TChartCustomShapeBrushPen::SetVisible(false);
    TNotifyEvent keep = std::move(Arrow().OnChange);
    Arrow().SetColor(clWhite);
    Arrow().OnChange = std::move(keep);
}

void TMarksCallout::Assign(const TPersistent& source)
{
    if (auto* m = dynamic_cast<const TMarksCallout*>(&source)) length_ = m->length_;
    TCallout::Assign(source);
}

void TMarksCallout::SetLength(int v)
{
    CheckSetting(v, LengthRange);
    // Without a series the value is simply stored, with no repaint.
    if (Series()) Series()->SetIntegerProperty(length_, v);
    else length_ = v;
}

void TMarksCallout::ApplyArrowLength(TSeriesMarkPosition& p, int length, int distance)
{
    // With length 8 and distance 2, the box and arrow end rise by 10 and the start by 2, leaving
    // an arrow of 8.
    const int d = length + distance;
    p.BoxTopLeft.Y -= d;
    p.ArrowEnd.Y -= d;
    p.ArrowStart.Y -= distance;
}

}  // namespace chart
