/*
 * Lets vertical and horizontal bars share one layout by working in a position direction and a
 * value direction instead of X and Y. The common base class keeps the settings, the current
 * drawing's layout fields and the calculations. Each of the two concrete series only maps those
 * directions onto its axes: its CalcXPos, CalcYPos and minimum and maximum overrides forward to
 * BarEdge, ValueEnd and the Value and Position helpers. The layout fields are shared mutable state
 * of one drawing, so their values mean nothing between drawings.
 */
#pragma once
// Bars from an origin to each point's value: side by side, stacked, stacked to 100 %,
// one after the other or as a running total; vertical and horizontal.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartSeries.h"

namespace chart {

// A forward declaration is enough because this header only holds a unique_ptr to the type and
// returns a reference to it. The constructors and destructor of the owning class must therefore be
// defined where the type is complete.
class TChartHiddenPen;

class TBarSeriesGradient : public TChartGradient {
public:
    explicit TBarSeriesGradient(platform::TNotifyEvent change = {});
    void Assign(const platform::TPersistent& source) override;
    void GetPublished(platform::TPropertyList& L) override;
    bool Relative() const { return relative_; }
    void SetRelative(bool v) { Set(relative_, v); }

private:
    bool relative_ = false;
};

enum TMultiBar { mbNone, mbSide, mbStacked, mbStacked100, mbSideAll, mbSelfStack };
enum TBarStyle {
    bsRectangle, bsPyramid, bsInvPyramid, bsCilinder, bsEllipse, bsArrow, bsRectGradient, bsCone, bsBevel,
    bsSlantCube, bsDiamond, bsInvArrow, bsInvCone
};

class TCustomBarSeries;
// Lets a handler change the style of one bar.
using TGetBarStyleEvent = std::function<void(TCustomBarSeries* sender, int valueIndex, TBarStyle& barStyle)>;

class TCustomBarSeries : public TChartSeries {
public:
    explicit TCustomBarSeries(platform::TComponent* owner = nullptr);
    ~TCustomBarSeries() override;

protected:
    // For a derived class, which keeps the stream defaults itself once it is built.
    TCustomBarSeries(platform::TComponent* owner, TKeepInDerived);

public:
    void Assign(const platform::TPersistent& source) override;
    void SetParentChart(TCustomAxisPanel* chart) override;

    bool AutoBarSize() const { return autoBarSize_; }
    void SetAutoBarSize(bool v) { SetBooleanProperty(autoBarSize_, v); }
    bool AutoMarkPosition() const { return autoMarkPosition_; }
    void SetAutoMarkPosition(bool v) { SetBooleanProperty(autoMarkPosition_, v); }
    TBarStyle BarStyle() const { return barStyle_; }
    void SetBarStyle(TBarStyle v)
    {
        // Repaints only when StoreChanged reports a change, so setting the style already in use
        // costs no redraw.
        if (StoreChanged(barStyle_, v)) Repaint();
    }
    int BarWidthPercent() const { return barWidthPercent_; }
    // Both bounds are allowed values: 1 and 100 pass CheckSetting, while 0 and 101 throw
    // ERangeError.
    static constexpr TSettingRange BarWidthPercentRange{1, 100};
    // The comma operator fixes the order: the check runs first, so a refused value throws before
    // anything is stored and the old setting stays. The other setters with a range rely on the
    // same order.
    void SetBarWidthPercent(int v) { CheckSetting(v, BarWidthPercentRange), SetIntegerProperty(barWidthPercent_, v); }
    int BevelSize() const { return bevelSize_; }
    static constexpr TSettingRange BevelSizeRange{0, 1000};
    void SetBevelSize(int v) { CheckSetting(v, BevelSizeRange), SetIntegerProperty(bevelSize_, v); }
    int ConePercent() const { return conePercent_; }
    void SetConePercent(int v) { SetIntegerProperty(conePercent_, v); }
    bool Dark3D() const { return dark3D_; }
    void SetDark3D(bool v) { SetBooleanProperty(dark3D_, v); }
    int DepthPercent() const { return depthPercent_; }
    static constexpr TSettingRange DepthPercentRange{0, 100};
    void SetDepthPercent(int v) { CheckSetting(v, DepthPercentRange), SetIntegerProperty(depthPercent_, v); }
    int OffsetPercent() const { return offsetPercent_; }
    static constexpr TSettingRange OffsetPercentRange{-100, 100};
    void SetOffsetPercent(int v) { CheckSetting(v, OffsetPercentRange), SetIntegerProperty(offsetPercent_, v); }
    int StackGroup() const { return stackGroup_; }
    static constexpr TSettingRange StackGroupRange{0, 100000};
    void SetStackGroup(int v) { CheckSetting(v, StackGroupRange), SetIntegerProperty(stackGroup_, v); }
    bool UseYOrigin() const { return useYOrigin_; }
    void SetUseYOrigin(bool v) { SetBooleanProperty(useYOrigin_, v); }
    double YOrigin() const { return yOrigin_; }
    void SetYOrigin(double v) { SetDoubleProperty(yOrigin_, v); }
    // One field serves both orientations: TBarSeries reads it as CustomBarWidth and
    // THorizBarSeries as CustomBarHeight. It is a plain public member, so assigning it directly
    // runs no range check and triggers no redraw by itself.
    int CustomBarSize = 0;
    TBarSeriesGradient& Gradient() { return *gradient_; }
    TChartHiddenPen& TickLines() { return *tickLines_; }
    TChartBrush& BarBrush() { return Brush(); }
    TChartPen& BarPen() { return Pen(); }
    TChartTransparency Transparency = 0;
    TMultiBar MultiBar() const { return multiBar_; }
    void SetMultiBar(TMultiBar v);
    bool SideMargins() const { return sideMargins_; }
    void SetSideMargins(bool v);
    TGetBarStyleEvent OnGetBarStyle;
    std::string GetEditorClass() const override { return "TBarSeriesEditor"; }

    int AddBar(double value, const std::string& label, TColor color) { return Add(value, label, color); }
    TBarStyle GetBarStyle(int i);
    double PointOrigin(int i, bool sumAll);
    // The pixel a bar starts from; without a Y origin, the axis edge this orientation gives.
    int GetOriginPos(int i);
    int InternalGetOriginPos(int i, int defaultPixel);
    int ApplyBarOffset(int p) const;
    // The room both margins grow by: the bars of one slot, halved unless SideMargins.
    int BarMargin() const;

    // Layout of the current drawing.
    TRect BarRect;
    // Until a layout has filled these in, the counts and BarSize are 0 while SlotIndex is already
    // 1. Code that divides by one of the counts must allow for that zero.
    int SlotCount = 0, MaxBarPoints = 0, SlotIndex = 1, PointsBefore = 0, BarSize = 0;
    TColor BarColor = 0;

    void DoBeforeDrawChart() override;
    void CalcZOrder() override;
    void CalcDepthPositions() override;
    void CalcFirstLastVisibleIndex() override;
    void DrawValue(int i) override;
    // Declaring this overload hides every other Clicked of the base class, so the
    // using-declaration below is needed to keep them callable on a bar series.
    int Clicked(int x, int y) override;
    using TChartSeries::Clicked;
    void PrepareLegendCanvas(int index, TColor& backColor, platform::TBrushStyle& brushStyle) override;
    void DrawLegendShape(int index, const TRect& r) override;
    int NumSampleValues() override;
    void PrepareForGallery(bool enabled) override;
    static std::vector<std::string> CreateSubGallery(bool stack = true);
    void SetSubGallery(int index, bool stack = true);
    // Whether the type's sub-gallery offers the stacked kinds.
    virtual bool SubGalleryStack() const { return true; }
    // CreateSubGallery is static and cannot ask the object, so this member passes the virtual
    // answer in. A derived type that returns false from SubGalleryStack changes its list without
    // overriding anything else.
    std::vector<std::string> SubGallery() const { return CreateSubGallery(SubGalleryStack()); }
    void GetPublished(platform::TPropertyList& L) override;

protected:
    // The position and value directions, so one layout serves both orientations.
    int PosPixel(double v) const { return ValuesVertical() ? CalcXPosValue(v) : CalcYPosValue(v); }
    // The axis the bars are lined up along, not the one they are measured on: vertical values give
    // the horizontal axis. It must branch the same way as PosPixel, or pixels and axis would
    // belong to different directions.
    TChartAxis* PositionAxis() const { return ValuesVertical() ? ActiveHorizAxis() : ActiveVertAxis(); }
    int SeriesIndex() const;
    int BarEdge(int i);
    int ValueEnd(int i);
    // The caller passes in the inherited result because this class cannot know whether values run
    // along X or Y. The derived overrides obtain it with a qualified TChartSeries:: call, which
    // bypasses virtual dispatch; an unqualified call would come back to the override and recurse
    // without end.
    double ValueMax(double inherited);
    double ValueMin(double inherited);
    double PositionMax(double inherited);
    double PositionMin(double inherited);
    // Takes the two margins by reference and without naming a side, so the same code can serve
    // left and right or top and bottom.
    void InternalApplyBarMargin(int& a, int& b);
    int CalcMarkLength(int i);
    // The neutral default is no extra length; both concrete series replace it.
    virtual int InternalCalcMarkLength(int) { return 0; }
    virtual bool InternalClicked(int i, TPoint p);
    // The bar's shape between its two value edges, start < end.
    virtual void DrawBar(int i, int start, int end);
    virtual void DrawTickLine(int, TBarStyle) {}
    void SetPenBrushBar(TColor c);
    void BarRectangle(TColor c, int left, int top, int right, int bottom);
    TColor CalcGradientColor(int i);
    void BarGradient(int i, TRect r);
    void DrawBevel();
    void DrawTickLines(int start, int end, TBarStyle style);
    void SetOtherBars(bool copy);
    bool SameClass(const TChartSeries* s) const;
    TCanvas3D& Canvas() const;
    bool Is3D() const;

private:
    // The initialisers below are the defaults and bypass the setters, so nothing checks them. A
    // new default has to lie within the matching range by itself, as 70 does within 1 to 100 for
    // the bar width.
    bool autoBarSize_ = false;
    bool autoMarkPosition_ = true;
    TBarStyle barStyle_ = bsRectangle;
    int bevelSize_ = 1;
    int conePercent_ = 0;
    int depthPercent_ = 100;
    int offsetPercent_ = 0;
    int stackGroup_ = 0;
    // Together with the origin of 0 below, this makes plain bars start at value zero by default: 5
    // extends from 0 to 5 and -3 from 0 to -3.
    bool useYOrigin_ = true;
    double yOrigin_ = 0;
    int barWidthPercent_ = 70;
    bool dark3D_ = true;
    std::unique_ptr<TBarSeriesGradient> gradient_;
    std::unique_ptr<TChartHiddenPen> tickLines_;
    TMultiBar multiBar_ = mbSide;
    bool sideMargins_ = true;
};

// Vertical bars: X is the position direction and Y the value direction, so MaxYValue widens
// through ValueMax and MaxXValue through PositionMax.
class TBarSeries : public TCustomBarSeries {
public:
    explicit TBarSeries(platform::TComponent* owner = nullptr);
    int CalcXPos(int i) override { return BarEdge(i); }
    int CalcYPos(int i) override { return ValueEnd(i); }
    double MaxYValue() override { return ValueMax(TChartSeries::MaxYValue()); }
    double MinYValue() override { return ValueMin(TChartSeries::MinYValue()); }
    double MaxXValue() override { return PositionMax(TChartSeries::MaxXValue()); }
    double MinXValue() override { return PositionMin(TChartSeries::MinXValue()); }
    void CalcHorizMargins(int& left, int& right) override;
    void CalcVerticalMargins(int& top, int& bottom) override;
    bool DrawSeriesForward(int i) override;
    // Only the vertical series overrides this; THorizBarSeries keeps the inherited answer.
    bool MoreSameZOrder() override;
    void DrawMark(int i, const std::string& text, TSeriesMarkPosition& p) override;
    int CustomBarWidth() const { return CustomBarSize; }
    static constexpr TSettingRange BarSizeRange{0, 100000};
    void SetCustomBarWidth(int v);
    void GetPublished(platform::TPropertyList& L) override;

protected:
    int InternalCalcMarkLength(int i) override;
    void DrawTickLine(int t, TBarStyle style) override;
};

// The mirror image of TBarSeries with the roles swapped: BarEdge supplies Y and ValueEnd supplies
// X. A change to one class's mapping usually needs its counterpart here.
class THorizBarSeries : public TCustomBarSeries {
public:
    explicit THorizBarSeries(platform::TComponent* owner = nullptr);
    int CalcYPos(int i) override { return BarEdge(i); }
    int CalcXPos(int i) override { return ValueEnd(i); }
    double MaxXValue() override { return ValueMax(TChartSeries::MaxXValue()); }
    double MinXValue() override { return ValueMin(TChartSeries::MinXValue()); }
    double MaxYValue() override { return PositionMax(TChartSeries::MaxYValue()); }
    double MinYValue() override { return PositionMin(TChartSeries::MinYValue()); }
    void CalcHorizMargins(int& left, int& right) override;
    void CalcVerticalMargins(int& top, int& bottom) override;
    bool DrawSeriesForward(int i) override;
    void DrawMark(int i, const std::string& text, TSeriesMarkPosition& p) override;
    int CustomBarHeight() const { return CustomBarSize; }
    static constexpr TSettingRange BarSizeRange{0, 100000};
    void SetCustomBarHeight(int v);
    void GetPublished(platform::TPropertyList& L) override;

protected:
    int InternalCalcMarkLength(int i) override;
    void DrawTickLine(int t, TBarStyle style) override;
};

}  // namespace chart
