#pragma once
// The chart legend: series or points of a series with colour symbols, optional check
// boxes that switch series on and off, placed beside, above or below the chart.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartSeries.h"
#include "widgets/chart/ChartTitles.h"
#include "widgets/chart/ChartStreamDefaults.h"

namespace chart {

class TCustomChart;

enum TLegendAlignment { laLeft, laRight, laTop, laBottom };
enum TCheckBoxesStyle { cbsCheck, cbsRadio };
enum TLegendStyle { lsAuto, lsSeries, lsValues, lsLastValues };
enum TLegendSymbolPosition { spLeft, spRight };
enum TLegendSymbolSize { lcsPercent, lcsPixels };

class TCustomChartLegend;

// Draws a legend symbol in place of the default one.
using TSymbolDrawEvent = std::function<void(platform::TObject* sender, TChartSeries* series, int valueIndex,
                                            const TRect& r)>;

// The legend's default gradient: silver to white, from right to left.
class TChartLegendGradient : public TChartGradient {
public:
    explicit TChartLegendGradient(platform::TNotifyEvent change = {});
};

// The texts of one legend item: its left and right columns.
using TLegendItemText = std::pair<std::string, std::string>;

// How the legend draws the colour symbol of each item. Every setter stores a changed value
// and repaints the legend's chart.
class TLegendSymbol : public platform::TPersistent, public TStreamDefaults {
public:
    explicit TLegendSymbol(TCustomChartLegend* legend);
    ~TLegendSymbol() override;
    TLegendSymbol(const TLegendSymbol&) = delete;
    TLegendSymbol& operator=(const TLegendSymbol&) = delete;

    bool Continuous() const { return continuous_; }
    void SetContinuous(bool v) { Store(continuous_, v); }
    bool DefaultPen() const { return defaultPen_; }
    void SetDefaultPen(bool v) { Store(defaultPen_, v); }
    TChartGradient& Gradient() { return *gradient_; }
    const TChartGradient& Gradient() const { return *gradient_; }
    TChartPen& Pen() { return *pen_; }
    const TChartPen& Pen() const { return *pen_; }
    TLegendSymbolPosition Position() const { return position_; }
    void SetPosition(TLegendSymbolPosition v) { Store(position_, v); }
    bool Squared() const { return squared_; }
    void SetSquared(bool v) { Store(squared_, v); }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { Store(visible_, v); }
    int Width() const { return width_; }
    static constexpr TSettingRange WidthRange{0, 10000};
    void SetWidth(int v) { CheckSetting(v, WidthRange), Store(width_, v); }
    TLegendSymbolSize WidthUnits() const { return widthUnits_; }
    void SetWidthUnits(TLegendSymbolSize v) { Store(widthUnits_, v); }
    TSymbolDrawEvent OnDraw;
    int CalcWidth(int w);
    void Draw(TColor color, const TRect& r);
    // From another symbol: its settings, not its drawing event; anything else changes nothing.
    void Assign(const platform::TPersistent& source) override;
    void GetPublished(platform::TPropertyList& L) override;

private:
    template <class T>
    void Store(T& field, T v)
    {
        if (field == v) return;
        field = v;
        Repaint();
    }
    void Repaint();
    TCustomChartLegend* legend_;
    bool continuous_ = false;
    bool defaultPen_ = true;
    TLegendSymbolPosition position_ = spLeft;
    bool squared_ = false;
    bool visible_ = true;
    int width_ = 20;
    TLegendSymbolSize widthUnits_ = lcsPercent;
    std::unique_ptr<TChartGradient> gradient_;
    std::unique_ptr<TChartPen> pen_;
};

// The title above the legend's items.
class TLegendTitle : public TChartShape {
public:
    explicit TLegendTitle(TCustomChartPanel* chart);
    void Assign(const platform::TPersistent& source) override;
    void GetPublished(platform::TPropertyList& L) override;
    const std::vector<std::string>& Text() const { return lines_; }
    void SetText(const std::vector<std::string>& lines);
    std::string Caption() const { return lines_.empty() ? std::string() : lines_.front(); }
    void SetCaption(const std::string& text);
    TAlignment TextAlignment() const { return textAlignment_; }
    void SetTextAlignment(TAlignment v);
    int CalcHeight();
    int TotalWidth();
    void CalcShapeBounds(const TRect& r);
    void DrawText();

private:
    std::vector<std::string> lines_;
    TAlignment textAlignment_ = taLeftJustify;
};

class TCustomChartLegend : public TChartCustomShapePosition {
public:
    explicit TCustomChartLegend(TCustomChart* chart);
    ~TCustomChartLegend() override;
    // Settings only: not the series it lists.
    void Assign(const platform::TPersistent& source) override;
    // Another chart (a series' own legend follows its series).
    void SetParent(TCustomChartPanel* p) override;

    TLegendAlignment Alignment() const { return alignment_; }
    void SetAlignment(TLegendAlignment v);
    bool CheckBoxes() const { return checkBoxes_; }
    void SetCheckBoxes(bool v);
    TCheckBoxesStyle CheckBoxesStyle() const { return checkBoxesStyle_; }
    void SetCheckBoxesStyle(TCheckBoxesStyle v);
    bool CurrentPage() const { return currentPage_; }
    void SetCurrentPage(bool v) { Store(currentPage_, v); }
    TChartHiddenPen& DividingLines() { return *dividingLines_; }
    int FirstValue() const { return firstValue_; }
    void SetFirstValue(int v);
    bool FontSeriesColor() const { return fontSeriesColor_; }
    void SetFontSeriesColor(bool v) { Store(fontSeriesColor_, v); }
    int HorizMargin() const { return horizMargin_; }
    static constexpr TSettingRange MarginRange{-100000, 100000};
    void SetHorizMargin(int v) { CheckSetting(v, MarginRange), Store(horizMargin_, v); }
    bool Inverted() const { return inverted_; }
    void SetInverted(bool v) { Store(inverted_, v); }
    void GetPublished(platform::TPropertyList& L) override;
    TLegendStyle LegendStyle() const { return legendStyle_; }
    void SetLegendStyle(TLegendStyle v);
    int MaxNumRows() const { return maxNumRows_; }
    static constexpr TSettingRange MaxNumRowsRange{0, 100000};
    void SetMaxNumRows(int v) { CheckSetting(v, MaxNumRowsRange), Store(maxNumRows_, v); }
    bool ResizeChart() const { return resizeChart_; }
    void SetResizeChart(bool v) { Store(resizeChart_, v); }
    // The series of a value legend (none: the chart's first active series); of this chart or
    // another, let go of when it is freed or leaves this chart.
    TChartSeries* Series() const { return series_; }
    void SetSeries(TChartSeries* s);
    // Series by its name, as streams hold it ("" for none), found among the chart's series
    // by FindSeriesByName. A name read before its series waits for ResolvePendingSeries; any
    // other unknown name is refused. Writing a series that name does not find again refuses.
    std::string SeriesName() const;
    void SetSeriesName(const std::string& name);
    std::string StreamedSeriesName() const;
    // The series the legend's owner built it with (none for a chart's legend): a stream holds
    // the series only where it is another.
    void KeepSeries() { keptSeries_ = series_; }
    bool SeriesStored() const { return series_ != keptSeries_; }
    void ResolvePendingSeries();
    TLegendSymbol& Symbol() { return *symbol_; }
    TLegendTitle& Title() { return *title_; }
    bool TitleShown = false;
    TLegendTextStyle TextStyle() const { return textStyle_; }
    void SetTextStyle(TLegendTextStyle v);
    int TopPos() const { return topPos_; }
    static constexpr TSettingRange TopPosRange{-100000, 100000};
    void SetTopPos(int v) { CheckSetting(v, TopPosRange), Store(topPos_, v); }
    int VertMargin() const { return vertMargin_; }
    void SetVertMargin(int v) { CheckSetting(v, MarginRange), Store(vertMargin_, v); }
    int VertSpacing() const { return vertSpacing_; }
    static constexpr TSettingRange VertSpacingRange{-10000, 10000};
    void SetVertSpacing(int v) { CheckSetting(v, VertSpacingRange), Store(vertSpacing_, v); }
    int SymbolWidthPx = 0;
    int LastItem = -1;
    int ItemCount = 0;
    TLegendStyle EffectiveStyle = lsAuto;
    int ColumnCount = 0, RowCount = 0;
    // Off: the two text columns keep the widths set in ColumnWidths. Both setters store a
    // changed value and repaint.
    bool AutoColumnWidths() const { return autoColumnWidths_; }
    void SetAutoColumnWidths(bool v) { Store(autoColumnWidths_, v); }
    int ColumnWidths(int column) const { return columnWidths_[column & 1]; }
    void SetColumnWidths(int column, int width);
    std::function<void(TCustomChartLegend*, int&)> OnLegendSizing;

    void DrawLegend();
    bool ShouldDraw();
    bool HasCheckBoxes() const { return checkBoxes_ && EffectiveStyle != lsValues; }
    bool GetVertical() const { return alignment_ == laLeft || alignment_ == laRight; }
    // The legend rectangle of the last drawing.
    TRect GetRectLegend() const { return ShapeBounds; }
    // The chart's legend pen: none with the symbol's default pen, else the symbol's pen.
    void PrepareSymbolPen();
    void CalcLegendStyle();
    std::string FormattedLegend(int index);
    std::string FormattedValue(TChartSeries* s, int index);
    TChartSeries* GetLegendSeries();
    int CalcItemHeight();
    int FirstItemTop();
    int Clicked(int x, int y);
    bool DoMouseDown(int index);

protected:
    std::unique_ptr<TChartGradient> GetGradientClass(platform::TNotifyEvent change) override;

private:
    // Stores a changed setting and repaints.
    template <class T>
    void Store(T& field, T v)
    {
        if (StoreChanged(field, v)) Repaint();
    }
    // What one drawing works with: the frame's width, a space's width and an item's height.
    struct TLegendSizes {
        int frame = 0, space = 0, item = 0;
    };
    // The left edges of the check boxes (0 without them) and of the items.
    struct TLegendLeft {
        int boxes = 0, items = 0;
    };
    void CountItems();
    void ComputeTexts(int space);
    int ItemsThatFit(int p, int z, bool vertical, int frame) const;
    void LayoutColumn(const TLegendSizes& z);
    void LayoutRows(const TLegendSizes& z);
    void PlaceHeight(int itemHeight);
    TLegendLeft PlaceVertical(int frame);
    TLegendLeft PlaceHorizontal();
    void DrawTitle();
    void DrawItems(const TLegendLeft& left, const TLegendSizes& z);
    void DrawItem(int k, int i, int textX, int symbolX, int c, int h, int s);
    void DrawItemText(int i, int x, int y, int space);
    void ShrinkChartRect();
    bool Reading() const;
    TCustomChart* chart_;
    TChartSeries* series_ = nullptr;
    TChartSeries* keptSeries_ = nullptr;
    TChartReferences seriesWatch_{[this](const void* s) {
        if (s == keptSeries_) keptSeries_ = nullptr;
        if (s == series_) SetSeries(nullptr);
    }};
    std::string pendingSeries_;
    TLegendAlignment alignment_ = laRight;
    bool checkBoxes_ = false;
    TCheckBoxesStyle checkBoxesStyle_ = cbsCheck;
    std::unique_ptr<TChartHiddenPen> dividingLines_;
    int firstValue_ = 0;
    bool fontSeriesColor_ = false;
    int maxNumRows_ = 10;
    int topPos_ = 10;
    bool currentPage_ = true;
    int horizMargin_ = 0;
    bool inverted_ = false;
    bool resizeChart_ = true;
    int vertMargin_ = 0;
    int vertSpacing_ = 0;
    TLegendStyle legendStyle_ = lsAuto;
    std::unique_ptr<TLegendSymbol> symbol_;
    std::unique_ptr<TLegendTitle> title_;
    bool autoColumnWidths_ = true;
    int columnWidths_[2] = {0, 0};
    int titleHeight_ = 0;
    TLegendTextStyle textStyle_ = ltsLeftValue;
    std::vector<TLegendItemText> texts_;
    int textWidth_ = 0;
};

class TChartLegend : public TCustomChartLegend {
public:
    using TCustomChartLegend::TCustomChartLegend;
};

}  // namespace chart
