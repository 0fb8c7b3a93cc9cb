// Framed shapes.
#include "widgets/chart/ChartShape.h"

#include <cmath>
#include <cstdint>

#include "platform/Streaming.h"
#include "platform/graphics/ColorNames.h"
#include "widgets/chart/ChartBlend.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartPen.h"
#include "widgets/chart/ChartProcs.h"

namespace chart {

using namespace platform;

// The pen is built here but the brush waits for the first Brush() call: GetBrushClass is virtual,
// and a call from this constructor could not reach a derived class's override.
TChartCustomShapeBrushPen::TChartCustomShapeBrushPen(TCustomChartPanel* parent) : parent_(parent)
{
    pen_ = std::make_unique<TChartPen>([this](TObject* s) { CanvasChanged(s); });
}

TChartCustomShapeBrushPen::~TChartCustomShapeBrushPen() = default;

TChartBrush& TChartCustomShapeBrushPen::Brush() const
{
    auto* self = const_cast<TChartCustomShapeBrushPen*>(this);
    if (!brush_) brush_ = GetBrushClass([self](TObject* s) { self->CanvasChanged(s); });
    return *brush_;
}

std::unique_ptr<TChartBrush> TChartCustomShapeBrushPen::GetBrushClass(TNotifyEvent change) const
{
    return std::make_unique<TChartBrush>(std::move(change));
}

// The parent is not copied, so the shape stays with its own panel. Calling Brush() on both sides
// makes a missing brush on either one.
void TChartCustomShapeBrushPen::Assign(const TPersistent& source)
{
    auto* s = dynamic_cast<const TChartCustomShapeBrushPen*>(&source);
    if (!s) {
        TPersistent::Assign(source);
        return;
    }
    Brush().Assign(s->Brush());
    pen_->Assign(*s->pen_);
    visible_ = s->visible_;
}

// The parent is handed the field itself to store into; a shape without a parent just keeps the
// value, as there is nothing to repaint. SetColor and SetTransparent work the same way.
void TChartCustomShapeBrushPen::SetVisible(bool v)
{
    if (parent_) parent_->SetBooleanProperty(visible_, v);
    else visible_ = v;
}

void TChartCustomShapeBrushPen::Repaint()
{
    if (parent_) parent_->Invalidate();
}

TChartCustomShape::TChartCustomShape(TCustomChartPanel* parent) : TChartCustomShapeBrushPen(parent)
{
    shadow_ = std::make_unique<TChartShadow>([this](TObject* s) { CanvasChanged(s); });
    // During construction this call runs the InitShadow of this class, not a derived override; a
    // class with other starting values must apply them in its own constructor.
    InitShadow(*shadow_);
    font_ = std::make_unique<TChartFont>([this](TObject* s) { CanvasChanged(s); });
}

TChartCustomShape::~TChartCustomShape() = default;

void TChartCustomShape::InitShadow(TChartShadow& s)
{
    // The handler is held aside while the starting values are set and is put back afterwards, so
    // that setting them does not ask for repaints.
    TNotifyEvent keep = std::move(s.OnChange);
    s.SetColor(clBlack);
    s.SetSize(3);
    s.DefaultColor = clBlack;
    s.DefaultSize = 3;
    s.OnChange = std::move(keep);
}

TColor TChartCustomShape::ShadowColor() const { return shadow_->Color(); }
void TChartCustomShape::SetShadowColor(TColor v) { shadow_->SetColor(v); }
int TChartCustomShape::ShadowSize() const { return shadow_->Size(); }
void TChartCustomShape::SetShadowSize(int v) { shadow_->SetSize(v); }

void TChartCustomShape::DefineProperties(TFiler* Filer)
{
    TChartCustomShapeBrushPen::DefineProperties(Filer);
    // Read only; a shape whose shadow was freed reads and drops them.
    Filer->DefineProperty(
        "ShadowColor",
        [this](TReader& r) {
            TColor c;
            // The colour may be stored as a name or as a number; a stored -1 becomes 0xFFFFFFFF.
            // The value is read even without a shadow, because the reader must move past it to
            // reach the next entry.
            if (r.NextValue() == vaIdent) {
                if (!IdentToColor(r.ReadIdent(), c)) throw EReadError("Invalid property value");
            } else {
                c = TColor(std::uint32_t(r.ReadInteger()));
            }
            if (shadow_) shadow_->SetColor(c);
        },
        nullptr, false);
    Filer->DefineProperty(
        "ShadowSize",
        [this](TReader& r) {
            const int v = r.ReadInteger();
            if (shadow_) shadow_->SetSize(v);
        },
        nullptr, false);
}

// The fields are stored directly, without their setters. A source that is only a
// TChartCustomShapeBrushPen skips this block and passes on just brush, pen and visibility.
// ShapeBounds and DefaultTransparent are not copied.
void TChartCustomShape::Assign(const TPersistent& source)
{
    if (auto* s = dynamic_cast<const TChartCustomShape*>(&source)) {
        bevel_ = s->bevel_;
        bevelWidth_ = s->bevelWidth_;
        color_ = s->color_;
        font_->Assign(*s->font_);
        // The raw pointer is passed because Gradient() would create one; a source without a
        // gradient thus removes the one here.
        SetGradient(s->gradient_.get());
        shapeStyle_ = s->shapeStyle_;
        SetShadow(s->shadow_.get());
        textFormat_ = s->textFormat_;
        transparent_ = s->transparent_;
        transparency_ = s->transparency_;
    }
    TChartCustomShapeBrushPen::Assign(source);
}

namespace {
template <class T>
void StoreAndRepaint(TChartCustomShape& s, T& field, T v)
{
    if (StoreChanged(field, v)) s.Repaint();
}
}  // namespace

void TChartCustomShape::SetBevel(TBevelCut v) { StoreAndRepaint(*this, bevel_, v); }
void TChartCustomShape::SetBevelWidth(int v)
{
    // The range is checked before the field is touched.
    CheckSetting(v, BevelWidthRange);
    StoreAndRepaint(*this, bevelWidth_, v);
}
void TChartCustomShape::SetShapeStyle(TChartObjectShapeStyle v) { StoreAndRepaint(*this, shapeStyle_, v); }
void TChartCustomShape::SetTextFormat(TTextFormat v) { StoreAndRepaint(*this, textFormat_, v); }
void TChartCustomShape::SetTransparency(TChartTransparency v)
{
    CheckSetting(v, kTransparencyRange);
    StoreAndRepaint(*this, transparency_, v);
}

void TChartCustomShape::SetColor(TColor v)
{
    if (parent_) parent_->SetColorProperty(color_, v);
    else color_ = v;
}

void TChartCustomShape::SetTransparent(bool v)
{
    if (parent_) parent_->SetBooleanProperty(transparent_, v);
    else transparent_ = v;
}

// Merely calling this creates the gradient and makes HasGradient() true, so test with
// HasGradient() when only asking.
TChartGradient& TChartCustomShape::Gradient()
{
    if (!gradient_) {
        gradient_ = GetGradientClass([this](TObject* s) { CanvasChanged(s); });
        TStreamDefaults::Keep(*gradient_);
    }
    return *gradient_;
}

std::unique_ptr<TChartGradient> TChartCustomShape::GetGradientClass(TNotifyEvent change)
{
    return std::make_unique<TChartGradient>(std::move(change));
}

// Null destroys the gradient, so references obtained from Gradient() end here; unlike a shadow, it
// cannot be restored.
void TChartCustomShape::SetGradient(const TChartGradient* g)
{
    if (g) Gradient().Assign(*g);
    else gradient_.reset();
}

void TChartCustomShape::SetShadow(const TChartShadow* s)
{
    if (!s) {
        // Without the test, a second removal in a row would overwrite the kept shadow with null
        // and leave RestoreShadow nothing to give back.
        if (shadow_) removedShadow_ = std::move(shadow_);
        return;
    }
    if (!shadow_) shadow_ = std::make_unique<TChartShadow>([this](TObject* o) { CanvasChanged(o); });
    shadow_->Assign(*s);
}

void TChartCustomShape::RestoreShadow()
{
    if (!shadow_ && removedShadow_) shadow_ = std::move(removedShadow_);
}

TFourPoints RectToFourPoints(const TRect& r, double angle)
{
    int xc, yc;
    RectCenter(r, xc, yc);
    const double a = angle * ChartPiStep, s = std::sin(a), c = std::cos(a);
    auto turn = [&](int x, int y) {
        return TPoint{ChartRound(x * c + y * s) + xc, ChartRound(-x * s + y * c) + yc};
    };
    // Corners are taken relative to the centre, turned, then moved back. For r = {40, 45, 60, 55}
    // with centre (50, 50), the top-left corner is (-10, -5); at 90 degrees it becomes (-5, 10),
    // which is (45, 60) on screen: a counterclockwise turn.
    const int l = r.Left - xc, rt = r.Right - xc, t = r.Top - yc, b = r.Bottom - yc;
    return {turn(l, t), turn(rt, t), turn(rt, b), turn(l, b)};
}

// Only an angle above 0 is drawn turned, and then as a plain polygon: shapeStyle_ and z play no
// part. Rounded corners appear only for an upright shape on a canvas without full rotation.
void TChartCustomShape::DrawShape(TCanvas3D& c, const TRect& r, int angle, int z)
{
    if (angle > 0) {
        const TFourPoints p = RectToFourPoints(r, angle);
        c.Polygon(p.data(), 4);
    } else if (c.GetSupportsFullRotation()) {
        c.RectangleWithZ(r, z);
    } else if (shapeStyle_ == fosRectangle) {
        c.Rectangle(r);
    } else {
        c.RoundRect(r.Left, r.Top, r.Right, r.Bottom, 16, 16);
    }
}

// Paints back to front: shadow, fill, outline, bevel, all inside one blend when the shape has
// transparency. A transparent shape draws nothing, not even its outline.
void TChartCustomShape::DrawRectRotated(const TRect& r, int angle, int z)
{
    if (transparent_ || !parent_) return;
    TCanvas3D& c = *parent_->ChartCanvas();
    TChartBlend* blend = nullptr;
    if (transparency_ > 0) {
        TRect b = r;
        // Turned corners can reach outside r, so the blend must cover their bounding box: a 20 by
        // 10 box turned by 90 degrees needs an area 10 wide and 20 high.
        if (angle != 0) {
            const TFourPoints p = RectToFourPoints(r, angle);
            b = PolygonBounds(p.data(), 4);
        }
        blend = c.BeginBlending(b, transparency_);
    }
    if (shadow_ && shadow_->Size() != 0 && Brush().Style() != bsClear) {
        if (angle == 0 && shapeStyle_ == fosRectangle) {
            c.FrontPlaneBegin();
            shadow_->Draw(c, r, z);
            c.FrontPlaneEnd();
        }
        if (transparency_ > 0) {
            int h = shadow_->HorizSize(), v = shadow_->VertSize();
            // A visible outline widens the offset: with shadow sizes of 3 and a pen width of 2,
            // the copy moves by 5, from {10, 10, 50, 30} to {15, 15, 55, 35}.
            if (std::max(h, v) > 0 && Pen().Visible()) {
                h += Pen().Width();
                v += Pen().Width();
            }
            c.Pen().SetStyle(psClear);
            c.Brush().SetStyle(bsSolid);
            c.Brush().SetColor(shadow_->Color());
            // This blend nests inside the outer one and must end before the shape itself is drawn,
            // so that the shadow's transparency covers the shadow alone.
            TChartBlend* second = nullptr;
            const TRect moved{r.Left + h, r.Top + v, r.Right + h, r.Bottom + v};
            if (shadow_->Transparency() > 0) second = c.BeginBlending(moved, shadow_->Transparency());
            DrawShape(c, moved, angle, z);
            if (second) c.EndBlending(second);
        }
    }
    if (gradient_ && gradient_->Visible()) {
        if (angle > 0) gradient_->Draw(c, RectToFourPoints(r, angle));
        else gradient_->Draw(c, r, shapeStyle_ == fosRoundRectangle ? 16 : 0);
        // The gradient has already filled the area; with a clear brush, DrawShape adds the outline
        // without painting over it. The 16 above matches the corner size DrawShape gives
        // RoundRect, so change them together.
        c.Brush().SetStyle(bsClear);
    } else {
        c.AssignBrush(Brush(), color_);
    }
    // Pen and brush are set again after the shadow, which may have left the canvas with a clear
    // pen and the shadow's colour.
    c.AssignVisiblePen(Pen());
    DrawShape(c, r, angle, z);
    if (angle == 0) {
        TRect copy = r;
        DrawBevel(c, bevel_, copy, bevelWidth_, 0);
    }
    // Ended last so that the bevel is blended too; blend stays null when transparency_ is 0.
    if (blend) c.EndBlending(blend);
}

}  // namespace chart
