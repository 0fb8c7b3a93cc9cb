/*
 * Declares one canvas object that serves both the flat TChartCanvas interface and the depth-aware
 * TCanvas3D one. Flat calls take x and y, while their 3D counterparts add a z, or a z0 to z1
 * range, and the Calc3D helpers turn such positions into whole-pixel points. InitWindow receives
 * the target, view options and 3D choice, Projection receives the depth and rectangles, and
 * ShowImage receives the target again. The buffer, the projection values, the clip and the dirty
 * flag belong to the object, so a call can depend on what earlier calls left there.
 */
#pragma once
// The chart canvas on the platform's GDI: an off-screen buffer copied to the window in
// one transfer, text with shadows, the 2D primitives, clipping, the 3D projection,
// gradient fills and solid shapes.
#include <memory>

#include "widgets/chart/ChartCanvas.h"

namespace chart {

// Cannot be copied, because buffer_ is a unique_ptr; pass the canvas by reference or pointer.
class TChartCanvas3D : public TCanvas3D {
public:
    TChartCanvas3D();
    // Kept out of line, so the code that deletes the bitmap is generated where the body is
    // compiled and not in every user of this header.
    ~TChartCanvas3D() override;

    // TChartCanvas
    TColor GetBackColor() override;
    TCanvasBackMode GetBackMode() override;
    platform::HDC GetHandle() override;
    bool GetMonochrome() override { return monochrome_; }
    TColor GetPixel(int x, int y) override;
    // A constant answer that depends on neither the view options nor is3D_, so it stays the same
    // for the life of the canvas. GetSupports3DText works likewise.
    bool GetSupportsFullRotation() override { return false; }
    unsigned GetTextAlign() override;
    // Reports the setting, not whether a bitmap exists; test Bitmap() for that.
    bool GetUseBuffer() override { return buffered_; }
    void SetBackColor(TColor c) override;
    void SetBackMode(TCanvasBackMode m) override;
    void SetMonochrome(bool v) override;
    void SetPixel(int x, int y, TColor c) override;
    void SetTextAlign(unsigned align) override;
    void SetUseBuffer(bool v) override;
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Donut(int xc, int yc, int xr, int yr, double startAngle, double endAngle, double holePercent) override;
    void Draw(int x, int y, platform::TGraphic* g) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void FillRect(const TRect& r) override;
    void LineTo(int x, int y) override;
    void MoveTo(int x, int y) override;
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Rectangle(int x0, int y0, int x1, int y1) override;
    void RoundRect(int x1, int y1, int x2, int y2, int cornerW, int cornerH) override;
    void StretchDraw(const TRect& r, platform::TGraphic* g) override;
    // Declaring this override hides the base's other TextOut overloads, and the using line below
    // brings them back. Without it, calls with other argument lists would fail to compile or
    // convert to this one. The other using lines do the same for their names.
    void TextOut(int x, int y, const std::string& text) override;
    using TChartCanvas::TextOut;
    // Clips nest: after clipping to A and then B, one UnClipRectangle leaves A in force, so pair
    // each clip with its own release.
    void ClipRectangle(const TRect& r) override;
    using TChartCanvas::ClipRectangle;
    void DoHorizLine(int x0, int x1, int y) override;
    void DoVertLine(int x, int y0, int y1) override;
    void EraseBackground(const TRect& r) override { FillRect(r); }
    // Default arguments follow the static type of the caller's pointer, not the object. A call
    // through a base class uses the base's default for balance, so the two declarations must
    // agree.
    void GradientFill(const TRect& r, TColor startColor, TColor endColor, TGradientDirection direction,
                      int balance = 50) override;
    // Only raises the flag and draws nothing itself, so repeated calls cost no more than one.
    void Invalidate() override { dirty_ = true; }
    void Line(int x0, int y0, int x1, int y1) override;
    // The pointer carries no length, so count must not exceed the points really stored at pts.
    void Polyline(const TPoint* pts, int count) override;
    void Polygon(const TPoint* pts, int count) override;
    void RotateLabel(int x, int y, const std::string& text, double angle) override;
    // Takes back the latest clip of this canvas; nothing when none is in force.
    void UnClipRectangle() override;
    using TChartCanvas::Ellipse;
    using TChartCanvas::Line;
    using TChartCanvas::Polygon;
    using TCanvas3D::Polyline;
    using TCanvas3D::Rectangle;
    using TChartCanvas::RoundRect;
    using TCanvas3D::StretchDraw;

    // TCanvas3D
    TColor GetPixel3D(int x, int y, int z) override;
    bool GetSupports3DText() override { return false; }
    void SetPixel3D(int x, int y, int z, TColor c) override;
    void Calculate2DPosition(int& x, int& y, int z) override;
    TPoint Calculate3DPosition(int x, int y, int z) override;
    using TCanvas3D::Calculate3DPosition;
    TRect InitWindow(platform::TCanvas* dest, TView3DOptions* options, TColor backColor, bool is3D,
                     const TRect& userRect) override;
    void Projection(int maxDepth, const TRect& bounds, const TRect& r) override;
    void ShowImage(platform::TCanvas* dest, platform::TCanvas* defaultCanvas, const TRect& userRect) override;
    bool ReDrawBitmap() override;
    void Arrow(bool filled, TPoint from, TPoint to, int headWidth, int headLength, int z,
               double shaftPercent) override;
    using TCanvas3D::Arrow;
    void ClipCube(const TRect& r, int minZ, int maxZ) override;
    void Cone(bool vertical, int left, int top, int right, int bottom, int z0, int z1, bool darkSides,
              int conePercent) override;
    void Cube(int left, int right, int top, int bottom, int z0, int z1, bool darkSides) override;
    using TCanvas3D::Cube;
    void Cylinder(bool vertical, int left, int top, int right, int bottom, int z0, int z1, bool darkSides) override;
    void DisableRotation() override;
    void EllipseWithZ(int x1, int y1, int x2, int y2, int z) override;
    void EnableRotation() override;
    void HorizLine3D(int left, int right, int y, int z) override;
    void VertLine3D(int x, int top, int bottom, int z) override;
    void ZLine3D(int x, int y, int z0, int z1) override;
    void LineWithZ(int x0, int y0, int x1, int y1, int z) override;
    using TCanvas3D::LineWithZ;
    void MoveTo3D(int x, int y, int z) override;
    void LineTo3D(int x, int y, int z) override;
    using TCanvas3D::LineTo3D;
    using TCanvas3D::MoveTo3D;
    void Pie3D(int xc, int yc, int xr, int yr, int z0, int z1, double startAngle, double endAngle, bool darkSides,
               bool drawSides, int donutPercent = 0, TCustomChartGradient* gradient = nullptr) override;
    void Plane3D(TPoint a, TPoint b, int z0, int z1) override;
    void PlaneWithZ(TPoint p1, TPoint p2, TPoint p3, TPoint p4, int z) override;
    using TCanvas3D::PlaneWithZ;
    // The points come by non-const reference, so a caller who needs the original corners
    // afterwards should keep a copy.
    void PlaneFour3D(TFourPoints& pts, int z0, int z1) override;
    void PolygonWithZ(const TPoint* pts, int count, int z) override;
    void Polyline(const TPoint* pts, int count, int z) override;
    void Pyramid(bool vertical, int left, int top, int right, int bottom, int z0, int z1, bool darkSides) override;
    void PyramidTrunc(const TRect& r, int startZ, int endZ, int truncX, int truncZ) override;
    void RectangleWithZ(const TRect& r, int z) override;
    void RectangleY(int left, int top, int right, int z0, int z1) override;
    void RectangleZ(int left, int top, int bottom, int z0, int z1) override;
    void RotateLabel3D(int x, int y, int z, const std::string& text, double angle) override;
    void Sphere(int x, int y, int z, double radius) override;
    void Surface3D(TChartCanvasSurfaceStyle, bool, int, int, const TChartCanvasCalcPoints&) override {}
    void TextOut3D(int x, int y, int z, const std::string& text) override;
    void Triangle3D(const TPoint3D (&p)[3], const TColor (&colors)[3]) override;
    void TriangleWithZ(TPoint p1, TPoint p2, TPoint p3, int z) override;

    // Added operations.
    void PolygonFour();
    void DeleteBitmap();
    void TransferBitmap(int x, int y, platform::TCanvas* canvas);

    // Lends the bitmap without giving up ownership: callers must not delete it, and the pointer
    // dangles once the buffer is replaced or freed. Null when there is no buffer.
    platform::TBitmap* Bitmap() const { return buffer_.get(); }
    // The part of the chart the buffer holds, in the chart's own coordinates.
    const TRect& Shown() const { return shown_; }
    bool Dirty() const { return dirty_; }
    bool Is3D() const override { return is3D_; }
    int XCenterOffset() const { return xo_; }
    int YCenterOffset() const { return yo_; }
    // Public and kept between calls, so a later write replaces the earlier corners.
    TFourPoints FourPoints;

    // Projection without rounding the inputs; writes nothing in 2D.
    void Calc3DPoint(TPoint& p, double x, double y, int z);
    void Calc3DPos(int& x, int& y, int z);
    // Overwrites the point with its projection, since its X and Y go by reference. Calling it
    // twice on one point would project an already projected position.
    void Calc3DTPoint(TPoint& p, int z) { Calc3DPos(p.X, p.Y, z); }
    // Leaves its argument alone and returns a new point, unlike Calc3DTPoint.
    TPoint Calc3DTPoint3D(const TPoint3D& p) { return Calculate3DPosition(p.X, p.Y, p.Z); }
    TPointArray Calc3DPoints(const TPoint* pts, int count, int z);

private:
    void CalcTrigValues();
    void CalcPerspective(const TRect& r);
    // Being const, it reads the perspective fields without changing them, so they must be set
    // before the call.
    long double PerspectiveScale(long double w, long double yp) const;
    void InternalCylinder(bool vertical, int left, int top, int right, int bottom, int z0, int z1, bool darkSides,
                          int conePercent);
    // The array reference fixes the size at 64; a shorter array or a bare pointer is rejected at
    // compile time.
    void GetCirclePoints(TPoint (&pts)[64], int x1, int y1, int x2, int y2, int z);
    TColor BaseColor();
    void SetBaseColor(TColor c);
    void ZoomedTextOut(int x, int y, const std::string& text, int escapement);
    void DrawTextAt(int x, int y, const std::string& text);
    void DrawStyledText(int x, int y, const std::string& text, bool outline, bool gradient);
    // x and y are references, so draw the returned text at their values after the call, not at the
    // ones passed in.
    std::string ShownRun(int& x, int& y, const std::string& text, int margin);
    // Declared without its members, which is enough for the reference parameter below and keeps
    // its layout out of this header.
    struct ClipSeen;
    bool SeeClipFrom(int x, int y, ClipSeen& seen);
    int LineStart(const std::string& text, int width = -1);
    bool LineMissesClip(int x, int y, const std::string& text);
    TRect TextRectAt(int x, int y, const std::string& text);

    std::unique_ptr<platform::TBitmap> buffer_;
    TRect shown_;
    platform::TCanvas* defaultTarget_ = nullptr;
    // A new canvas starts dirty, in colour, with buffering on and in 2D, unless the constructor
    // changes that.
    bool dirty_ = true, monochrome_ = false, buffered_ = true, is3D_ = false, wasIs3D_ = false;
    bool zoomText_ = true, hasPerspective_ = false, hasTilt_ = false;
    int xo_ = 0, yo_ = 0;
    double ox_ = 1, oy_ = 1, k_ = 1, persp_ = 0;
    // Held in long double, so expressions mixing these with the double fields are evaluated in
    // long double; storing a result in a double or int narrows it again.
    long double s1_ = 0, c1_ = 1, s2_ = 0, c2_ = 1, s3_ = 0, c3_ = 1;
    double a_ = 0, b_ = 1, xx_ = 1, yx_ = 0, xz_ = 0, yz_ = 0;
};

}  // namespace chart
