/*
 * Declares the line family of chart series: one broad class holds the settings and the drawing and
 * measuring overrides, and two thin subclasses adapt it. The chart drives a series through the
 * virtual methods of TChartSeries, so the overrides for positions, extremes, margins and drawing
 * are the entry points. The inline setters pass the field and the new value to a property helper
 * of the base class, and the settings with a limited range are checked before that. Drawing
 * carries the previous point and the origins from one point to the next in member fields, so the
 * order of points within a pass matters.
 */
#pragma once
// Series drawn as lines, areas and points with symbols, and the line and horizontal
// line series of the result graphs.
#include <functional>
#include <memory>

#include "widgets/chart/ChartPointer.h"
#include "widgets/chart/ChartSeries.h"

namespace chart {

class TChartShadow;
class TChartHiddenPen;
class TChartGradient;

class TCustomLineSeries : public TChartSeries {
public:
    using TChartSeries::TChartSeries;
    // The series' own pen.
    TChartPen& GetLinePen() { return Pen(); }
    TChartPen& LinePen() { return GetLinePen(); }
};

// Declared ahead so that the click event can name its sender's type before the class body appears.
class TCustomSeries;
using TSeriesClickPointerEvent = std::function<void(TCustomSeries* Sender, int ValueIndex, int X, int Y)>;
using TOnGetPointerStyle = std::function<TSeriesPointerStyle(TChartSeries* Sender, int ValueIndex)>;

enum TCustomSeriesStack { cssNone, cssOverlap, cssStack, cssStack100 };

// Owns its area brush, area pen, outline, pointer, shadow and gradient through unique_ptr. The
// accessors hand out references to these objects, so a caller must not delete them or keep them
// beyond the life of the series.
class TCustomSeries : public TCustomLineSeries {
public:
    explicit TCustomSeries(platform::TComponent* owner = nullptr);
    // Defined out of line because the unique_ptr members delete types that this header only
    // declares ahead; their full definitions are needed where the destructor body is compiled.
    ~TCustomSeries() override;

protected:
    // For a derived class, which keeps the stream defaults itself once it is built.
    TCustomSeries(platform::TComponent* owner, TKeepInDerived);

public:
    void Assign(const platform::TPersistent& source) override;
    void SetParentChart(TCustomAxisPanel* chart) override;
    // The symbol leaves the chart with the series.
    void Removed() override;
    std::string GetEditorClass() const override { return "TCustomSeriesEditor"; }
    void GetPublished(platform::TPropertyList& L) override;

    TChartBrush& AreaChartBrush() { return *areaBrush_; }
    // The style of AreaChartBrush.
    platform::TBrushStyle GetAreaBrush() const;
    void SetAreaBrushStyle(platform::TBrushStyle s);
    platform::TBrushStyle AreaBrush() const { return GetAreaBrush(); }
    TColor AreaColor() const { return areaColor_; }
    // Setting clUseSeriesColor gives the area back to the series: GetAreaBrushColor then returns
    // the colour it is passed.
    void SetAreaColor(TColor v) { SetColorProperty(areaColor_, v); }
    TChartPen& AreaLinesPen() { return *areaLinesPen_; }
    bool ClickableLine() const { return clickableLine_; }
    void SetClickableLine(bool v) { SetBooleanProperty(clickableLine_, v); }
    bool ColorEachLine() const { return colorEachLine_; }
    void SetColorEachLine(bool v) { SetBooleanProperty(colorEachLine_, v); }
    bool Dark3D() const { return dark3D_; }
    void SetDark3D(bool v) { SetBooleanProperty(dark3D_, v); }
    bool DrawArea() const { return drawArea_; }
    void SetDrawArea(bool v) { SetBooleanProperty(drawArea_, v); }
    bool ConnectPoints() const { return connectPoints_; }
    void SetConnectPoints(bool v) { SetBooleanProperty(connectPoints_, v); }
    bool InvertedStairs() const { return invertedStairs_; }
    void SetInvertedStairs(bool v) { SetBooleanProperty(invertedStairs_, v); }
    int LineHeight() const { return lineHeight_; }
    static constexpr TSettingRange LineHeightRange{-100000, 100000};
    // The comma operator runs the range check before the store, so the order of the two calls must
    // stay. Both ends of the range are given by LineHeightRange, and negative heights are within
    // it.
    void SetLineHeight(int v) { CheckSetting(v, LineHeightRange), SetIntegerProperty(lineHeight_, v); }
    TChartHiddenPen& OutLine() { return *outline_; }
    TSeriesPointer& Pointer() { return *pointer_; }
    const TSeriesPointer& Pointer() const { return *pointer_; }
    TChartShadow& Shadow() { return *shadow_; }
    TCustomSeriesStack Stacked() const { return stacked_; }
    void SetStacked(TCustomSeriesStack v);  // the chart's other such series take it too
    // A refused read gives the chart's other such series their Stacked back too.
    std::function<void()> KeepBeyondSettings() override;
    bool Stairs() const { return stairs_; }
    void SetStairs(bool v) { SetBooleanProperty(stairs_, v); }
    virtual TChartTransparency GetTransparency() const { return transparency_; }
    // Virtual together with its getter, so a derived series can keep the value elsewhere.
    // Transparency() goes through the virtual getter and follows such an override; code that reads
    // transparency_ directly would not.
    virtual void SetTransparency(TChartTransparency v)
    {
        CheckSetting(v, kTransparencyRange);
        SetIntegerProperty(transparency_, v);
    }
    TChartTransparency Transparency() const { return GetTransparency(); }
    virtual TChartGradient& GetGradient() { return *gradient_; }
    TChartGradient& Gradient() { return GetGradient(); }
    // The style of the series brush.
    platform::TBrushStyle GetLineBrush();
    void SetLineBrush(platform::TBrushStyle s);
    platform::TBrushStyle LineBrush() { return GetLineBrush(); }
    // Both events are plain public members, so assigning one runs no setter and notifies nobody.
    // An unset std::function throws when called, so test it before the call.
    TSeriesClickPointerEvent OnClickPointer;
    TOnGetPointerStyle OnGetPointerStyle;

    // The passed colour c wins when points are coloured one by one or when no area colour is set.
    // For example, with ColorEachPoint off and an area colour of red, a blue c gives red; with
    // ColorEachPoint on, the same call gives blue.
    TColor GetAreaBrushColor(TColor c) const { return ColorEachPoint() || areaColor_ == clUseSeriesColor ? c : areaColor_; }
    void LinePrepareCanvas(TCanvas3D& canvas, TColor color);
    TSeriesPointerStyle DoGetPointerStyle(int i);
    void DrawPointer(int x, int y, TColor color, int i);
    double PointOrigin(int i, bool sumAll);
    int CalcStackedPos(int i, double value);
    virtual int GetOriginPos(int i);
    virtual int CalcMarkLength();
    virtual bool ClickedPointer(int i, int px, int py, int x, int y);
    // Empty hook that a derived series can override; the base behaviour changes nothing about the
    // pointer.
    virtual void PreparePointer(int) {}

    void CalcHorizMargins(int& left, int& right) override;
    void CalcVerticalMargins(int& top, int& bottom) override;
    void CalcZOrder() override;
    void DrawAllValues() override;
    void DrawValue(int i) override;
    void DrawLegendShape(int index, const TRect& r) override;
    void DrawMark(int i, const std::string& text, TSeriesMarkPosition& p) override;
    double MaxXValue() override;
    double MaxYValue() override;
    double MinXValue() override;
    double MinYValue() override;
    int CalcXPos(int i) override;
    int CalcYPos(int i) override;
    // Overriding one Clicked hides the other overloads of the base class, so the using declaration
    // after it makes them callable on this class again.
    int Clicked(int x, int y) override;
    using TChartSeries::Clicked;

private:
    TColor areaColor_ = clUseSeriesColor;
    bool clickableLine_ = true;
    bool colorEachLine_ = true;
    bool drawArea_ = false;
    bool connectPoints_ = false;
    bool invertedStairs_ = false;
    int lineHeight_ = 0;
    bool dark3D_ = true;
    bool stairs_ = false;
    void InternalCalcMargin(bool sameSide, bool horizontal, int& a, int& b);
    void DrawSegment(int x, int y, TColor c, int i, bool isLast, bool withPointers);
    void FillSegment(int x, int y, bool isLast);
    int EdgeY(int j, double v);
    double StackedExtreme(bool max, double inherited);
    std::unique_ptr<TChartBrush> areaBrush_;
    std::unique_ptr<TChartPen> areaLinesPen_;
    std::unique_ptr<TChartHiddenPen> outline_;
    std::unique_ptr<TSeriesPointer> pointer_;
    std::unique_ptr<TChartShadow> shadow_;
    std::unique_ptr<TChartGradient> gradient_;
    TCustomSeriesStack stacked_ = cssNone;
    TChartTransparency transparency_ = 0;
    // Drawing state of one pass: the previous point and the origins.
    int OriginPixel = 0, PrevOriginPixel = 0, PrevX = 0, PrevY = 0;
    TColor PrevColor = platform::clNone;
    double DarkSlope = 1;
};

// Draws a pointer as a legend symbol in the box r; with drawPen it takes at most a third of the box.
void ChartPointerDrawLegend(TSeriesPointer& pointer, TColor color, const TRect& r, bool drawPen);

// Adds no data of its own: the settings live in TCustomSeries, and this class overrides only
// copying, publishing and the legend canvas.
class TLineSeries : public TCustomSeries {
public:
    explicit TLineSeries(platform::TComponent* owner = nullptr);

protected:
    // For a derived class, which keeps the stream defaults itself once it is built.
    TLineSeries(platform::TComponent* owner, TKeepInDerived);

public:
    void Assign(const platform::TPersistent& source) override;
    void GetPublished(platform::TPropertyList& L) override;
    void PrepareLegendCanvas(int index, TColor& backColor, platform::TBrushStyle& brushStyle) override;
};

class THorizLineSeries : public TLineSeries {
public:
    explicit THorizLineSeries(platform::TComponent* owner = nullptr);
    // The room for marks is a width here, the widest text among the visible marks. MaxMarkWidth
    // builds and measures the text of each such point, so a call costs time in proportion to the
    // number of points.
    int CalcMarkLength() override { return MaxMarkWidth(); }
    void DrawMark(int i, const std::string& text, TSeriesMarkPosition& p) override;
};

}  // namespace chart
