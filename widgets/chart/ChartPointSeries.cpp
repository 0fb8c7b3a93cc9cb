// Point, area and horizontal area series.
#include "widgets/chart/ChartPointSeries.h"

#include <algorithm>
#include <typeinfo>

#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartAxisPanel.h"
#include "widgets/chart/ChartConst.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartPen.h"
#include "widgets/chart/ChartPointer.h"

namespace chart {

using platform::TComponent;
using platform::TPersistent;

// ---------------------------------------------------------------- point series

TPointSeries::TPointSeries(TComponent* owner) : TCustomSeries(owner, TKeepInDerived{})
{
    // Runs before the defaults are kept, so visible symbols, no line and no area count as this
    // type's defaults. The base is built through its keep-in-derived constructor for the same
    // reason.
    SetFixed();
    Marks().Callout().SetLength(0);
    Marks().Callout().DefaultLength = 0;
    TStreamDefaults::Keep(*this);
}

// Shared by the constructor and Assign, so both leave a series of symbols alone: no connecting
// line, no filled area, and no line to click.
void TPointSeries::SetFixed()
{
    Pointer().SetVisible(true);
    SetDrawArea(false);
    SetConnectPoints(false);
    SetClickableLine(false);
}

void TPointSeries::Assign(const TPersistent& source)
{
    TCustomSeries::Assign(source);
    // Must follow the base copy: a source with a line, an area or hidden symbols would otherwise
    // bring those settings in.
    SetFixed();
}

void TPointSeries::SetColorEachPoint(bool v)
{
    TCustomSeries::SetColorEachPoint(v);
    // Sends the symbols back to the series colour, so a fixed symbol colour set earlier is
    // dropped. Turning the option off does not bring that colour back.
    if (v) Pointer().SetColor(clUseSeriesColor);
}

void TPointSeries::PrepareForGallery(bool enabled)
{
    TCustomSeries::PrepareForGallery(enabled);
    // A chart 49 wide gets size 4, one 50 wide gets 6, and so does a series without a chart.
    const int size = ParentChart() && ParentChart()->Width() < 50 ? 4 : 6;
    Pointer().SetSize(size);
    // The second series gets triangles to tell it from the first. The count is tested first, so
    // index 1 exists when it is read.
    if (ParentChart() && ParentChart()->SeriesCount() > 1 && ParentChart()->GetSeries(1) == this)
        Pointer().SetStyle(psTriangle);
}

// A name's position is the index SetSubGallery expects, so the two must change together. The six
// common names take 0 to 5 and the extra ones start at 6.
std::vector<std::string> TPointSeries::CreateSubGallery() const
{
    std::vector<std::string> names{ChartMsg_Normal, ChartMsg_Colors, ChartMsg_Marks,
                                   ChartMsg_Hollow, ChartMsg_NoBorder, ChartMsg_Gradient};
    if (CanDoExtra())
        names.insert(names.end(), {ChartMsg_Point2D, ChartMsg_Triangle, ChartMsg_Star, ChartMsg_Circle,
                                   ChartMsg_DownTri, ChartMsg_Cross, ChartMsg_Diamond});
    return names;
}

// Each index changes its own setting and resets nothing set by an earlier call. Index 0, the
// normal look, and unknown indexes change nothing.
void TPointSeries::SetSubGallery(int index)
{
    TSeriesPointer& p = Pointer();
    if (index >= 6 && !CanDoExtra()) return;
    switch (index) {
    case 1: SetColorEachPoint(true); break;
    case 2: Marks().SetVisible(true); break;
    case 3: p.Brush().SetStyle(platform::bsClear); break;
    case 4: p.Pen().SetVisible(false); break;
    case 5: p.Gradient().SetVisible(true); break;
    case 6: p.SetDraw3D(false); break;
    case 7: p.SetStyle(psTriangle); break;
    case 8: p.SetStyle(psStar); break;
    case 9:
        p.SetStyle(psCircle);
        p.SetSize(8);
        break;
    case 10: p.SetStyle(psDownTriangle); break;
    case 11: p.SetStyle(psCross); break;
    case 12: p.SetStyle(psDiamond); break;
    default: break;
    }
}

// ---------------------------------------------------------------- area series

TAreaSeries::TAreaSeries(TComponent* owner) : TAreaSeries(owner, TKeepInDerived{}) { TStreamDefaults::Keep(*this); }

// Leaves the defaults unkept, because a derived constructor still has settings to change. The
// public constructor delegates here and keeps them afterwards.
TAreaSeries::TAreaSeries(TComponent* owner, TKeepInDerived) : TCustomSeries(owner, TKeepInDerived{})
{
    SetDrawArea(true);
    FunctionResultAsPoint = false;
    // The qualified name calls the base class's setter directly, without virtual dispatch.
    Pointer().TChartCustomShapeBrushPen::SetVisible(false);
}

void TAreaSeries::Assign(const TPersistent& source)
{
    TCustomSeries::Assign(source);
    SetDrawArea(true);
    SetConnectPoints(true);
    auto* a = dynamic_cast<const TAreaSeries*>(&source);
    // Only another area series has an origin to copy. From any other source this series keeps its
    // own origin and hides the symbols the base copy may have shown.
    if (a) {
        useYOrigin_ = a->useYOrigin_;
        yOrigin_ = a->yOrigin_;
    } else {
        Pointer().TChartCustomShapeBrushPen::SetVisible(false);
    }
}

// Derived from the inherited stacking mode, with no field of its own to fall out of step. Modes
// other than the two stacked ones read as maNone.
TMultiArea TAreaSeries::MultiArea() const
{
    switch (Stacked()) {
    case cssStack: return maStacked;
    case cssStack100: return maStacked100;
    default: return maNone;
    }
}

void TAreaSeries::SetMultiArea(TMultiArea v)
{
    // Compares with the derived value, so a stacking mode that reads as maNone is left alone when
    // maNone is asked for.
    if (v == MultiArea()) return;
    SetStacked(v == maStacked ? cssStack : v == maStacked100 ? cssStack100 : cssNone);
}

int TAreaSeries::GetOriginPos(int i)
{
    // With a fixed origin every point gets the same base position, whatever its index.
    if (useYOrigin_) return CalcPosValue(yOrigin_);
    return TCustomSeries::GetOriginPos(i);
}

double TAreaSeries::MaxYValue()
{
    const double v = TCustomSeries::MaxYValue();
    // Widens the range so that it takes in the origin the fill starts from. Values 5 to 20 with
    // origin 30 give a maximum of 30; with origin 0 the maximum stays 20 and MinYValue gives 0.
    // Horizontal series do this in the X pair instead.
    return useYOrigin_ && ValuesVertical() ? std::max(v, yOrigin_) : v;
}

double TAreaSeries::MinYValue()
{
    const double v = TCustomSeries::MinYValue();
    return useYOrigin_ && ValuesVertical() ? std::min(v, yOrigin_) : v;
}

double TAreaSeries::MaxXValue()
{
    const double v = TCustomSeries::MaxXValue();
    return useYOrigin_ && !ValuesVertical() ? std::max(v, yOrigin_) : v;
}

double TAreaSeries::MinXValue()
{
    const double v = TCustomSeries::MinXValue();
    return useYOrigin_ && !ValuesVertical() ? std::min(v, yOrigin_) : v;
}

bool TAreaSeries::DrawSeriesForward(int i)
{
    // When stacked, the direction depends on the mandatory axis alone and is the same for all
    // points: backward if it is inverted, forward if it is not or there is no axis.
    if (MultiArea() != maNone) {
        TChartAxis* a = MandatoryAxis();
        return !(a && a->Inverted());
    }
    return TCustomSeries::DrawSeriesForward(i);
}

void TAreaSeries::PrepareLegendCanvas(int, TColor& backColor, platform::TBrushStyle& brushStyle)
{
    TCanvas3D* c = ParentChart() ? ParentChart()->ChartCanvas() : nullptr;
    // Without a canvas both reference arguments keep the caller's values.
    if (!c) return;
    backColor = GetAreaBrushColor(c->Brush().Color());
    c->AssignVisiblePen(AreaLinesPen());
    brushStyle = AreaChartBrush().Style();
}

void TAreaSeries::DrawLegendShape(int index, const TRect& r)
{
    TCanvas3D* c = ParentChart() ? ParentChart()->ChartCanvas() : nullptr;
    if (c && Gradient().Visible()) {
        Gradient().Draw(*c, r);
        return;
    }
    TCustomSeries::DrawLegendShape(index, r);
}

void TAreaSeries::PrepareForGallery(bool enabled)
{
    TCustomSeries::PrepareForGallery(enabled);
    Gradient().SetVisible(true);
    Gradient().SetEndColor(SeriesColor());
}

std::vector<std::string> TAreaSeries::CreateSubGallery() const
{
    // Same order as the cases in SetSubGallery, where index 0 again has no case.
    return {ChartMsg_Normal, ChartMsg_Stairs, ChartMsg_Marks, ChartMsg_Colors, ChartMsg_Hollow,
            ChartMsg_NoLines, ChartMsg_Stack, ChartMsg_Stack100, ChartMsg_Points, ChartMsg_Gradient};
}

void TAreaSeries::SetSubGallery(int index)
{
    switch (index) {
    case 1: SetStairs(true); break;
    case 2: Marks().SetVisible(true); break;
    case 3: SetColorEachPoint(true); break;
    case 4: AreaChartBrush().SetStyle(platform::bsClear); break;
    case 5: AreaLinesPen().SetVisible(false); break;
    case 6: SetMultiArea(maStacked); break;
    case 7: SetMultiArea(maStacked100); break;
    case 8: Pointer().SetVisible(true); break;
    case 9: Gradient().SetVisible(true); break;
    default: break;
    }
    Repaint();
}

// ---------------------------------------------------------------- horizontal area series

THorizAreaSeries::THorizAreaSeries(TComponent* owner) : TAreaSeries(owner, TKeepInDerived{})
{
    SetHorizontal();
    // The lists swap roles: Y now holds the ascending positions, and X holds the values, which
    // must stay in the order they were added.
    XValues().Order = loNone;
    YValues().Order = loAscending;
    Gradient().SetDirection(gdRightLeft);
    TStreamDefaults::Keep(*this);
}

// Moves the mark from above the point to its right. With length 10, distance 4, a 40 by 20 box at
// X 80 and the arrow ending at (100, 50), the box goes to (114, 40) and the arrow end to X 114,
// the middle of the box's left edge.
void THorizAreaSeries::DrawMark(int i, const std::string& text, TSeriesMarkPosition& p)
{
    const int l = Marks().CalloutLength() + Marks().CalloutDistance();
    const int w = p.BoxWidth, h = p.BoxHeight;
    p.BoxTopLeft.Y = p.ArrowEnd.Y - h / 2;
    p.BoxTopLeft.X += w / 2 + l;
    p.ArrowEnd.X += l;
    p.ArrowStart.X += Marks().CalloutDistance();
    TCustomSeries::DrawMark(i, text, p);
}

}  // namespace chart
