/*
 * Declares the text boxes above and below a chart and the walls around its plotting area, all
 * built on the chart's common shape class. Titles take their place from the inherited ShapeBounds
 * rectangle, with a flag for a custom position, and hold their text as a vector of lines. The
 * walls share one base that adds a thickness and two flags, and TChartWalls owns one wall for each
 * of four sides. Settings pass between objects through Assign, so existing titles and walls keep
 * their identity.
 */
#pragma once
// Chart titles (top and foot) and the walls that frame the plotting area.
#include <memory>
#include <string>
#include <vector>

#include "widgets/chart/ChartShape.h"

namespace chart {

class TCustomChart;
class TChartAxis;

// The gap between a title and the chart rectangle.
extern int ChartTitleFootDistance;

// taCenter comes last and so has the value 2, not 1; keep the order wherever the numbers are used.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

class TChartCustomShapePosition : public TChartCustomShape {
public:
    using TChartCustomShape::TChartCustomShape;
    void Assign(const platform::TPersistent& source) override;
    bool CustomPosition() const { return customPosition_; }
    void SetCustomPosition(bool v);
    // A custom place in pixels; the box's size is added to it as it is drawn.
    static constexpr TSettingRange PositionRange{-100000, 100000};
    // Left and Top have no fields of their own, so whatever changes ShapeBounds also changes what
    // they return.
    int Left() const { return ShapeBounds.Left; }
    int Top() const { return ShapeBounds.Top; }
    void SetLeft(int v);
    void SetTop(int v);
    bool IsCustomStored() const { return customPosition_; }
    void GetPublished(platform::TPropertyList& L) override;

private:
    bool customPosition_ = false;
};

class TChartTitle : public TChartCustomShapePosition {
public:
    explicit TChartTitle(TCustomChartPanel* chart);
    void Assign(const platform::TPersistent& source) override;
    bool AdjustFrame() const { return adjustFrame_; }
    void SetAdjustFrame(bool v);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment v);
    const std::vector<std::string>& Text() const { return lines_; }
    void SetText(const std::vector<std::string>& lines);
    // Gives the first line only: a text of "Sales" and "North" reads as "Sales", and a title with
    // no lines as an empty string.
    std::string Caption() const { return lines_.empty() ? std::string() : lines_.front(); }
    void SetCaption(const std::string& text);
    // A plain public field, so assigning it runs no code and triggers no redraw by itself.
    bool AtTop = true;
    bool Clicked(int x, int y) const;
    TRect GetShapeBounds() const { return ShapeBounds; }
    void DrawTitle();
    void GetPublished(platform::TPropertyList& L) override;

private:
    bool adjustFrame_ = true;
    TAlignment alignment_ = taCenter;
    std::vector<std::string> lines_;
};

class TChartFootTitle : public TChartTitle {
public:
    explicit TChartFootTitle(TCustomChartPanel* chart);
};

class TCustomChartWall : public TChartCustomShape {
public:
    explicit TCustomChartWall(TCustomChart* chart);
    void Assign(const platform::TPersistent& source) override;
    bool AutoHide() const { return autoHide_; }
    void SetAutoHide(bool v);
    bool Dark3D() const { return dark3D_; }
    void SetDark3D(bool v);
    // The thickness in pixels; 0 and less draw a flat wall.
    static constexpr TSettingRange SizeRange{-10000, 10000};
    int Size() const { return size_; }
    void SetSize(int v);
    TColor DefaultColor = clUseSeriesColor;
    void InitColor(TColor c);
    bool ApplyDark3D();
    void GetPublished(platform::TPropertyList& L) override;
    bool HasGradient() { return HasGradient_(); }
    bool ShouldDraw();

protected:
    // A raw pointer that does not keep the chart alive, so the chart must outlast any use a wall
    // makes of it.
    TCustomChart* chart_;

private:
    bool HasGradient_();
    bool autoHide_ = false, dark3D_ = true;
    // Starts at 0, which by the rule for SizeRange means a flat wall.
    int size_ = 0;
};

// Serves both the bottom and the left wall and adds no state, so what sets those two apart must
// come from outside the class.
class TChartWall : public TCustomChartWall {
public:
    using TCustomChartWall::TCustomChartWall;
};

class TChartBackWall : public TCustomChartWall {
public:
    explicit TChartBackWall(TCustomChart* chart);
};

class TChartRightWall : public TCustomChartWall {
public:
    explicit TChartRightWall(TCustomChart* chart);
};

// The unique_ptr members make this class impossible to copy, so Assign is the way to carry
// settings across. The accessors dereference without a check, so all four walls must exist for as
// long as the object is in use.
class TChartWalls {
public:
    explicit TChartWalls(TCustomChart* chart);
    ~TChartWalls();
    void Assign(const TChartWalls& source);
    TChartBackWall& Back() { return *back_; }
    TChartWall& Bottom() { return *bottom_; }
    TChartWall& Left() { return *left_; }
    TChartRightWall& Right() { return *right_; }
    // Each copies the given wall's settings into the existing one.
    void SetBack(const TCustomChartWall& w) { back_->Assign(w); }
    // The parameter is the base type, so a wall of another kind can be the source, as in
    // SetBottom(walls.Back()).
    void SetBottom(const TCustomChartWall& w) { bottom_->Assign(w); }
    void SetLeft(const TCustomChartWall& w) { left_->Assign(w); }
    void SetRight(const TCustomChartWall& w) { right_->Assign(w); }
    void SetSize(int size);

private:
    std::unique_ptr<TChartBackWall> back_;
    std::unique_ptr<TChartWall> bottom_;
    std::unique_ptr<TChartWall> left_;
    std::unique_ptr<TChartRightWall> right_;
};

}  // namespace chart
