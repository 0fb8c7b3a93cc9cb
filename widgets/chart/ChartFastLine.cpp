// Fast line series.
#include "widgets/chart/ChartFastLine.h"

#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartAxisPanel.h"
#include "widgets/chart/ChartBarSeries.h"
#include "widgets/chart/ChartConst.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartPen.h"
#include "widgets/chart/ChartPieSeries.h"
#include "widgets/chart/ChartPointSeries.h"
#include "widgets/chart/ChartProcs.h"
#include "widgets/chart/ChartRegistry.h"

namespace chart {

using platform::TComponent;
using platform::TPersistent;

// Draws a series as one connected line, keeping the last pixel reached in LastX and LastY.
// DrawAllValues seeds that position and calls DrawValue for the shown points in order; DrawValue
// draws from the stored position and moves it on. With AutoRepaint off, NotifyNewValue uses the
// same pair to add a single segment to the picture already there. SetPen and SetSeriesColor keep
// the pen and the series in one colour. The last function registers the standard series types.
TFastLineSeries::TFastLineSeries(TComponent* owner) : TCustomLineSeries(owner, TKeepInDerived{})
{
    FunctionResultAsPoint = false;
    KeepPointBeyondEdge = true;
    // Reading "SeriesColor" paints the line in it; "LinePen", read after it, keeps its own.
    LinePen().ColorOnReading = [this] { return SeriesColor(); };
    TStreamDefaults::Keep(*this);
}

// A source of another series type still passes its common settings through the base class; the
// fields here are copied only from a fast line.
void TFastLineSeries::Assign(const TPersistent& source)
{
    if (auto* f = dynamic_cast<const TFastLineSeries*>(&source)) {
        AutoRepaint = f->AutoRepaint;
        drawAll_ = f->drawAll_;
        fastPen_ = f->fastPen_;
        ignoreNulls_ = f->ignoreNulls_;
        invertedStairs_ = f->invertedStairs_;
        stairs_ = f->stairs_;
    }
    TCustomLineSeries::Assign(source);
}

void TFastLineSeries::SetPen(const TChartPen& pen)
{
    // The pen is copied first because the series colour is then read from it.
    LinePen().Assign(pen);
    SetSeriesColor(LinePen().Color());
}

void TFastLineSeries::SetSeriesColor(TColor c)
{
    TCustomLineSeries::SetSeriesColor(c);
    // Reads the colour back from the series instead of using c, so the pen takes what the base
    // class settled on.
    LinePen().SetColor(SeriesColor());
}

bool TFastLineSeries::Is3D() const { return ParentChart() && ParentChart()->View3D(); }

void TFastLineSeries::CalcPosition(int i, int& x, int& y)
{
    x = CalcXPosValue(GetxValue(i));
    y = CalcYPosValue(GetyValue(i));
}

// Needs a parent chart; the callers here check for one first. The clear brush and transparent
// background leave the gaps of a dashed pen unpainted.
void TFastLineSeries::PrepareCanvas()
{
    TCanvas3D& c = *ParentChart()->ChartCanvas();
    c.AssignVisiblePen(LinePen());
    c.Brush().SetStyle(platform::bsClear);
    c.SetBackMode(cbmTransparent);
}

void TFastLineSeries::PrepareLegendCanvas(int, TColor&, platform::TBrushStyle&)
{
    if (ParentChart()) PrepareCanvas();
}

void TFastLineSeries::DrawLegendShape(int, const TRect& r)
{
    if (ParentChart()) ParentChart()->ChartCanvas()->DoHorizLine(r.Left, r.Right, (r.Top + r.Bottom) / 2);
}

void TFastLineSeries::CalcHorizMargins(int& left, int& right)
{
    const int w = LinePen().Width();
    // Leaves room for about half the pen on each side: width 1 gives 1, width 5 gives 4 and width
    // 10 gives 6. The vertical margins use the same sum.
    left = right = w - (w - 2) / 2;
}

void TFastLineSeries::CalcVerticalMargins(int& top, int& bottom)
{
    const int w = LinePen().Width();
    top = bottom = w - (w - 2) / 2;
}

void TFastLineSeries::DrawMark(int i, const std::string& text, TSeriesMarkPosition& p)
{
    // The arrow length has to be in p before the base class draws from it.
    Marks().ApplyArrowLength(p);
    TCustomLineSeries::DrawMark(i, text, p);
}

void TFastLineSeries::DoMove(int x, int y)
{
    TCanvas3D& c = *ParentChart()->ChartCanvas();
    if (Is3D()) c.MoveTo3D(x, y, MiddleZ);
    else c.MoveTo(x, y);
}

void TFastLineSeries::DoLine(int x, int y)
{
    TCanvas3D& c = *ParentChart()->ChartCanvas();
    if (Is3D()) c.LineTo3D(x, y, MiddleZ);
    else c.LineTo(x, y);
}

void TFastLineSeries::DrawAllValues()
{
    if (!ParentChart() || FirstShownIndex < 0 || LastShownIndex < FirstShownIndex) return;
    PrepareCanvas();
    const int f = FirstShownIndex;
    // Starts from the point before the first shown one, so the line enters from beyond the edge.
    // With f = 5 the pen moves to point 4 and draws to 5; with f = 0 it just moves to point 0.
    CalcPosition(f > 0 ? f - 1 : f, LastX, LastY);
    DoMove(LastX, LastY);
    if (f > 0) DrawValue(f);
    for (int i = f + 1; i <= LastShownIndex; ++i) DrawValue(i);
}

void TFastLineSeries::DrawValue(int i)
{
    int x, y;
    CalcPosition(i, x, y);
    // With drawAll_ on, only a point on the very same pixel is skipped. With it off, any point in
    // the same pixel column is: after (100, 50), a point at (100, 80) is dropped and the next
    // segment still starts at (100, 50).
    if (x == LastX && (!drawAll_ || y == LastY)) return;
    // A null is a point coloured clNone. Unless nulls are ignored, the segment leading to it is
    // left out and the pen just moves there.
    if (ignoreNulls_ || GetValueColor(i) != platform::clNone) {
        // From (10, 50) to (20, 80) the corner is (20, 50), or (10, 80) when inverted.
        if (stairs_) {
            if (invertedStairs_) DoLine(LastX, y);
            else DoLine(x, LastY);
        }
        DoLine(x, y);
    } else {
        DoMove(x, y);
    }
    LastX = x;
    LastY = y;
}

void TFastLineSeries::NotifyNewValue(TChartSeries* sender, int index)
{
    if (AutoRepaint || !ParentChart()) {
        TCustomLineSeries::NotifyNewValue(sender, index);
        return;
    }
    if (OnAfterAdd) OnAfterAdd(sender, index);
    NotifyValue(veAdd, index);
    // Index 0 has no predecessor and seeds with itself, so DrawValue finds the same pixel and
    // draws nothing.
    CalcPosition(index > 0 ? index - 1 : 0, LastX, LastY);
    ParentChart()->ChartCanvas()->AssignVisiblePen(LinePen());
    DoMove(LastX, LastY);
    DrawValue(index);
}

int TFastLineSeries::Clicked(int x, int y)
{
    if (FirstShownIndex < 0 || LastShownIndex < 0) return -1;
    if (ParentChart()) ParentChart()->ChartCanvas()->Calculate2DPosition(x, y, MiddleZ);
    int px = 0, py = 0;
    for (int i = FirstShownIndex; i <= LastShownIndex; ++i) {
        const int cx = CalcXPos(i), cy = CalcYPos(i);
        if (cx == x && cy == y) return i;
        // A hit on a segment reports the point it starts from. The exact test above comes first,
        // so a click on point i itself returns i.
        if (i > FirstShownIndex && PointInLine({x, y}, px, py, cx, cy)) return i - 1;
        px = cx;
        py = cy;
    }
    return -1;
}

std::vector<std::string> TFastLineSeries::CreateSubGallery()
{
    return {ChartMsg_Normal, ChartMsg_Marks, ChartMsg_Dotted, ChartMsg_Stairs};
}

// The index follows the order of CreateSubGallery, so the two must change together. Index 0, the
// normal style, changes nothing.
void TFastLineSeries::SetSubGallery(int index)
{
    switch (index) {
    case 1: Marks().SetVisible(true); break;
    case 2: LinePen().SetSmallDots(true); break;
    case 3: SetStairs(true); break;
    default: break;
    }
}

void RegisterChartStandardSeries()
{
    const std::string* page = &ChartMsg_GalleryStandard;
    RegisterChartSeries(SeriesClass<TLineSeries>(), &ChartMsg_GalleryLine, page, 2);
    RegisterChartSeries(SeriesClass<TBarSeries>(), &ChartMsg_GalleryBar, page, 2);
    RegisterChartSeries(SeriesClass<THorizBarSeries>(), &ChartMsg_GalleryHorizBar, page, 2);
    RegisterChartSeries(SeriesClass<TAreaSeries>(), &ChartMsg_GalleryArea, page, 2);
    RegisterChartSeries(SeriesClass<TPointSeries>(), &ChartMsg_GalleryPoint, page, 2);
    RegisterChartSeries(SeriesClass<TPieSeries>(), &ChartMsg_GalleryPie, page, 1);
    RegisterChartSeries(SeriesClass<TFastLineSeries>(), &ChartMsg_GalleryFastLine, page, 2);
    RegisterChartSeries(SeriesClass<THorizLineSeries>(), &ChartMsg_GalleryHorizLine, page, 1);
    RegisterChartSeries(SeriesClass<THorizAreaSeries>(), &ChartMsg_GalleryHorizArea, page, 1);
}

}  // namespace chart
