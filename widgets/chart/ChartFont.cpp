// Shadows, gradients and chart fonts.
#include "widgets/chart/ChartFont.h"

#include "base/Extent.h"
#include <algorithm>
#include <cmath>

#include "base/StrUtils.h"
#include "widgets/chart/ChartConst.h"
#include "widgets/chart/ChartPen.h"
#include "widgets/chart/ChartProcs.h"

namespace chart {

using namespace platform;

// Implements the look of chart text and shapes: drop shadows, gradient fills and the font that can
// carry both. A shadow sets up the canvas, draws its shape and ends any blending, with the blend
// handle held in the shadow between those steps. The gradient overloads for polygons clip to the
// outline and pass its bounding rectangle to the rectangle version, which chooses between a
// radial, a two-part and a plain fill. A font creates its gradient, outline and shadow on first
// use and gives them its own change handler. These two globals supply the name and size of a new
// font.
std::string GetDefaultFontName;
int GetDefaultFontSize = 8;

namespace {

// The default chart font from the message table, once at start.
struct Start {
    // Runs during static initialisation. GetDefaultFontName must stay defined above the start
    // object: defined below it, the string would be constructed after this assignment.
    Start()
    {
        ChartSetConstants();
        GetDefaultFontSize = std::atoi(ChartMsg_DefaultFontSize.c_str());
        // atoi returns 0 for text that does not begin with a number, so such a message falls back
        // to 8.
        if (GetDefaultFontSize == 0) GetDefaultFontSize = 8;
        GetDefaultFontName = ChartMsg_DefaultFontName;
    }
} start;
}  // namespace

// ---------------------------------------------------------------- TChartShadow

TChartShadow::TChartShadow(TNotifyEvent change) : OnChange(std::move(change)) {}

// Copies the fields directly, without the setters, and leaves OnChange alone: the target keeps its
// own listener.
void TChartShadow::Assign(const TPersistent& source)
{
    if (auto* s = dynamic_cast<const TChartShadow*>(&source)) {
        color_ = s->color_;
        horizSize_ = s->horizSize_;
        smooth_ = s->smooth_;
        transparency_ = s->transparency_;
        vertSize_ = s->vertSize_;
        return;
    }
    TPersistent::Assign(source);
}

void TChartShadow::SetSize(int v)
{
    SetHorizSize(v);
    SetVertSize(v);
}

// Returns false when there is nothing to draw, and then no blending has begun, so the caller must
// stop there. After true, the caller must end with FinishBlending, or the blend stays open.
bool TChartShadow::PrepareCanvas(TCanvas3D& canvas, const TRect& r, int z)
{
    if (color_ == clNone || (horizSize_ == 0 && vertSize_ == 0)) return false;
    canvas.Brush().SetColor(color_);
    canvas.Brush().SetStyle(bsSolid);
    canvas.Pen().SetStyle(psClear);
    if (transparency_ > 0) {
        // The blended area is the rectangle moved by the shadow's offsets and projected to depth
        // z, not r itself.
        const TRect s{r.Left + horizSize_, r.Top + vertSize_, r.Right + horizSize_, r.Bottom + vertSize_};
        blend_ = canvas.BeginBlending(canvas.RectFromRectZ(s, z), transparency_);
    }
    return true;
}

void TChartShadow::FinishBlending(TCanvas3D& canvas)
{
    if (transparency_ > 0 && blend_) canvas.EndBlending(blend_);
    // Clearing the handle keeps a later call from ending the same blend twice.
    blend_ = nullptr;
}

void TChartShadow::Draw(TCanvas3D& canvas, const TRect& r, int z)
{
    if (!PrepareCanvas(canvas, r, z)) return;
    const int h = horizSize_, v = vertSize_;
    const bool is3D = canvas.Is3D();
    if (smooth_ && Size() >= 2) {
        // The smooth shadow is built from single lines that grow brighter away from the shape:
        // horizontal ones below it, then vertical ones on its right.
        const COLORREF rgb = ColorToRGB(color_);
        const double mean = (GetRValue(rgb) + GetGValue(rgb) + GetBValue(rgb)) / 3.0;
        canvas.Pen().SetStyle(psSolid);
        // Line i takes the colour brightened i - 1 times; in 2D only the lines inside the clip
        // change a pixel.
        const TRect clip = !is3D && canvas.ReferenceCanvas() ? canvas.ReferenceCanvas()->ClipRect() : TRect{};
        const bool clipped = !is3D && canvas.ReferenceCanvas();
        // The product is capped at 255, and zero or fewer steps give the plain shadow colour.
        auto brightened = [&](int step, long long times) {
            return times <= 0 ? color_ : ApplyBright(color_, int(std::min<long long>(255, step * times)));
        };
        if (v != 0) {
            const int step = ChartRound((255 - mean) / v) & 255;
            const long long first = clipped ? std::max(1LL, 1LL + clip.Top - r.Bottom) : 1;
            const long long last = clipped ? std::min<long long>(v, 0LL + clip.Bottom - r.Bottom) : v;
            for (long long i = first; i <= last; ++i) {
                canvas.Pen().SetColor(brightened(step, i - 1));
                // Each line ends one pixel further right than the one before, so the lower strip
                // has a slanted end that meets the right strip along a diagonal. With r.Right =
                // 100 and h = v = 4, the ends are 100, 101, 102 and 103.
                const int x1 = base::SumExtent(r.Right, h, -1LL * v, i - 1), y = base::SumExtent(r.Bottom, i - 1);
                if (is3D) canvas.HorizLine3D(base::SumExtent(r.Left, h), x1, y, z);
                else canvas.DoHorizLine(base::SumExtent(r.Left, h), x1, y);
            }
            // Sets the pen as if the loop had run through to v, so the colour left behind does not
            // depend on the clip.
            canvas.Pen().SetColor(brightened(step, std::max(0, v)));
        }
        if (h != 0) {
            const int step = ChartRound((255 - mean) / h) & 255;
            // The range is wider than for the horizontal lines because each pass also sets a pixel
            // one column to the left of its line.
            const long long first = clipped ? std::max(1LL, 0LL + clip.Left - r.Right) : 1;
            const long long last = clipped ? std::min<long long>(h, 2LL + clip.Right - r.Right) : h;
            for (long long i = first; i <= last; ++i) {
                canvas.Pen().SetColor(brightened(step, i - 1));
                const int x = base::SumExtent(r.Right, i - 1), y1 = base::SumExtent(r.Bottom, v, -1LL * h, i - 1);
                const int top = base::SumExtent(r.Top, v);
                // This is the end point of the previous vertical line, one pixel back in both
                // directions; a line drawn to a point normally leaves that point out.
                const int px = base::SumExtent(r.Right, i - 2), py = base::SumExtent(r.Bottom, v, -1LL * h, i - 2);
                if (is3D) {
                    canvas.VertLine3D(x, top, y1, z);
                    canvas.SetPixel3D(px, py, z, canvas.Pen().Color());
                } else {
                    canvas.DoVertLine(x, top, y1);
                    canvas.SetPixel(px, py, canvas.Pen().Color());
                }
            }
            canvas.Pen().SetColor(brightened(step, std::max(0, h)));
        }
    } else if (is3D) {
        // A solid shadow is an L of two strips, one along the bottom and one along the right side,
        // so the area behind the shape is not painted.
        canvas.Rectangle(r.Left + h, r.Bottom, r.Right + h, r.Bottom + v, z);
        canvas.Rectangle(r.Right, r.Top + v, r.Right + h, r.Bottom + v, z);
    } else {
        if (v != 0) {
            // A negative offset puts the strip above the shape. With r.Bottom = 100, v = 3 spans
            // 100 to 104; with r.Top = 20, v = -3 spans 21 to 17.
            const int y0 = v > 0 ? r.Bottom : r.Top + 1, y1 = v > 0 ? r.Bottom + 1 + v : r.Top + v;
            canvas.Rectangle(r.Left + h, y0, r.Right + h, y1);
        }
        if (h != 0) {
            const int x0 = h > 0 ? r.Right : r.Left + 1, x1 = h > 0 ? r.Right + 1 + h : r.Left + h;
            canvas.Rectangle(x0, r.Top + v, x1, r.Bottom + v + 1);
        }
    }
    FinishBlending(canvas);
}

void TChartShadow::DrawEllipse(TCanvas3D& canvas, const TRect& r, int z)
{
    if (!PrepareCanvas(canvas, r, z)) return;
    const TRect moved{r.Left + horizSize_, r.Top + vertSize_, r.Right + horizSize_, r.Bottom + vertSize_};
    if (smooth_) {
        const TRect e = canvas.CalcRect3D(moved, z);
        canvas.ClipEllipse(e);
        // The start colour is painted in the centre, so the shadow is dark inside and lighter
        // towards the rim. The gradient is local and has no listener, so its setters notify
        // nobody.
        TChartGradient g;
        g.SetEndColor(ApplyBright(color_, 32));
        g.SetStartColor(ApplyDark(color_, 128));
        g.DrawRadial(canvas, e);
        canvas.UnClipRectangle();
    } else {
        canvas.EllipseWithZ(moved.Left, moved.Top, moved.Right, moved.Bottom, z);
    }
    FinishBlending(canvas);
}

// ---------------------------------------------------------------- gradients

TCustomChartGradient::TCustomChartGradient(TNotifyEvent change) : OnChange(std::move(change)) {}

void TCustomChartGradient::Assign(const TPersistent& source)
{
    auto* g = dynamic_cast<const TCustomChartGradient*>(&source);
    if (!g) {
        TPersistent::Assign(source);
        return;
    }
    balance_ = g->balance_;
    direction_ = g->direction_;
    endColor_ = g->endColor_;
    midColor_ = g->midColor_;
    radialX_ = g->radialX_;
    radialY_ = g->radialY_;
    startColor_ = g->startColor_;
    visible_ = g->visible_;
    middle_ = g->middle_;
}

void TChartFontGradient::Assign(const TPersistent& source)
{
    // The base class copies the common fields; the outline follows only when the source is a font
    // gradient too.
    TChartGradient::Assign(source);
    if (auto* g = dynamic_cast<const TChartFontGradient*>(&source)) outline_ = g->outline_;
}

// clNone means no middle colour. It clears the flag but keeps midColor_, which UseMiddleColor can
// switch on again. Switching on changes flag and colour together and notifies once.
void TCustomChartGradient::SetMidColor(TColor v)
{
    if (middle_) {
        if (v == clNone) {
            middle_ = false;
            if (OnChange) OnChange(this);
        } else {
            Set(midColor_, v);
        }
    } else if (v != clNone) {
        middle_ = true;
        midColor_ = v;
        if (OnChange) OnChange(this);
    }
}

void TCustomChartGradient::UseMiddleColor()
{
    if (middle_) return;
    middle_ = true;
    if (OnChange) OnChange(this);
}

void TCustomChartGradient::Draw(TCanvas3D& canvas, const TRect& r, int roundSize)
{
    TColor start = startColor_, end = endColor_, mid = GetMidColor();
    if (canvas.GetMonochrome()) {
        // Each colour becomes the mean of its channels: 30, 60 and 90 give 60.
        auto gray = [](TColor c) {
            const COLORREF rgb = ColorToRGB(c);
            const int v = (GetRValue(rgb) + GetGValue(rgb) + GetBValue(rgb)) / 3;
            return TColor(RGB(v, v, v));
        };
        start = gray(start);
        end = gray(end);
        mid = gray(mid);
    }
    if (roundSize > 0) ClipRoundRectangle(canvas, r, roundSize);
    if (direction_ == gdRadial) {
        DrawRadial(canvas, r);
    } else if (middle_ && direction_ != gdDiagonalUp && direction_ != gdDiagonalDown) {
        // With a middle colour the area is filled in two halves, the arguments ordered so that mid
        // falls on the shared edge. Both halves use an even balance of 50, so balance_ has no
        // effect here. An odd size leaves the second half one pixel larger.
        const int cy = (r.Top + r.Bottom) / 2, cx = (r.Left + r.Right) / 2;
        const TRect topHalf{r.Left, r.Top, r.Right, cy}, bottomHalf{r.Left, cy, r.Right, r.Bottom};
        const TRect leftHalf{r.Left, r.Top, cx, r.Bottom}, rightHalf{cx, r.Top, r.Right, r.Bottom};
        switch (direction_) {
        case gdTopBottom:
            canvas.GradientFill(topHalf, mid, end, direction_, 50);
            canvas.GradientFill(bottomHalf, start, mid, direction_, 50);
            break;
        case gdBottomTop:
            canvas.GradientFill(topHalf, start, mid, direction_, 50);
            canvas.GradientFill(bottomHalf, mid, end, direction_, 50);
            break;
        case gdLeftRight:
            canvas.GradientFill(leftHalf, mid, end, direction_, 50);
            canvas.GradientFill(rightHalf, start, mid, direction_, 50);
            break;
        case gdRightLeft:
            canvas.GradientFill(leftHalf, start, mid, direction_, 50);
            canvas.GradientFill(rightHalf, mid, end, direction_, 50);
            break;
        default: canvas.GradientFill(r, start, end, direction_, 50); break;
        }
    } else {
        canvas.GradientFill(r, start, end, direction_, balance_);
    }
    if (roundSize > 0) canvas.UnClipRectangle();
}

void TCustomChartGradient::DrawRadial(TCanvas3D& canvas, const TRect& rect)
{
    // The corners are put in order first, because RadialFill draws nothing when neither side is
    // positive.
    const TRect r = OrientRectangle(rect);
    canvas.ClipRectangle(r);
    RadialFill(canvas, r);
    canvas.UnClipRectangle();
}

void TCustomChartGradient::RadialFill(TCanvas3D& canvas, const TRect& r)
{
    const int w = r.Width(), h = r.Height();
    // One ring per pixel of the longer side, at most 255. A 40 by 20 area gets 40 rings, growing
    // by 0.5 across and 0.25 down.
    int n = std::min(255, std::max(w, h));
    if (n <= 0) return;
    const double stepX = w * 0.5 / n, stepY = h * 0.5 / n;
    const int sr = startColor_ & 255, sg = (startColor_ >> 8) & 255, sb = (startColor_ >> 16) & 255;
    double dr = (endColor_ & 255) - sr, dg = ((endColor_ >> 8) & 255) - sg, db = ((endColor_ >> 16) & 255) - sb;
    // At balance 50 the differences become amounts per ring; otherwise they stay whole and are
    // scaled by f in the loop.
    if (balance_ == 50) {
        dr /= n;
        dg /= n;
        db /= n;
    }
    const TPenStyle oldPen = canvas.Pen().Style();
    const TColor oldBrush = canvas.Brush().Color();
    struct Restore {
        TCanvas3D& c;
        TPenStyle pen;
        TColor brush;
        ~Restore()
        {
            c.Brush().SetColor(brush);
            c.Pen().SetStyle(pen);
        }
    } restore{canvas, oldPen, oldBrush};
    canvas.Pen().SetStyle(psClear);
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(endColor_);
    // The ellipses do not reach the corners, so the whole area gets the end colour first.
    canvas.FillRect(r);
    if (w % 2 || h % 2) --n;
    const double cx = radialX_ + 1 + (r.Left + r.Right) * 0.5, cy = radialY_ + 1 + (r.Top + r.Bottom) * 0.5;
    // Runs from the largest ellipse to the smallest, each painted over the last. In the other
    // order the largest would cover the rest.
    for (int i = n; i >= 0; --i) {
        TColor c;
        if (balance_ == 50) {
            c = TColor(RGB((sr + ChartRound(i * dr)) & 255, (sg + ChartRound(i * dg)) & 255, (sb + ChartRound(i * db)) & 255));
        } else {
            // The exponent runs from 0.5 at balance 0 to 2 at balance 100, while f rises to 1 at
            // the rim. With exponent 2, halfway out f is 0.25, so the start colour reaches
            // further.
            const double f = std::pow(double(i + 1) / (n + 1), balance_ * 0.015 + 0.5);
            c = TColor((sr + ChartRound(f * dr)) + 256 * (sg + ChartRound(f * dg)) + 65536 * (sb + ChartRound(f * db)));
        }
        canvas.Brush().SetColor(c);
        canvas.Ellipse(ChartRound(cx - i * stepX), ChartRound(cy - i * stepY), ChartRound(cx + i * stepX), ChartRound(cy + i * stepY));
    }
}

void TCustomChartGradient::Draw(TCanvas3D& canvas, const TFourPoints& p)
{
    // A copy is needed because p is const and the clip call is given a writable pointer.
    TFourPoints q = p;
    canvas.ClipPolygon(q.data(), 4);
    Draw(canvas, RectFromPolygon(p.data(), 4), 0);
    canvas.UnClipRectangle();
}

void TCustomChartGradient::Draw(TCanvas3D& canvas, const TFourPoints& p, int z)
{
    TFourPoints q;
    // Projects the corners to screen positions, after which the flat version does the clipping and
    // filling.
    for (int i = 0; i < 4; ++i) q[std::size_t(i)] = canvas.Calculate3DPosition(p[std::size_t(i)], z);
    Draw(canvas, q);
}

void TCustomChartGradient::Draw(TCanvas3D& canvas, TPointArray& pts, int z, bool is3D)
{
    // Leaves before any clip is set, so nothing has to be undone.
    if (pts.empty()) return;
    TRect r;
    if (is3D) {
        TPointArray q;
        for (const TPoint& p : pts) q.push_back(canvas.Calculate3DPosition(p, z));
        canvas.ClipPolygon(q.data(), int(q.size()));
        r = canvas.CalcRect3D(RectFromPolygon(pts.data(), int(pts.size())), z);
    } else {
        r = RectFromPolygon(pts.data(), int(pts.size()));
        canvas.ClipPolygon(pts.data(), int(pts.size()));
    }
    Draw(canvas, r, 0);
    canvas.UnClipRectangle();
}

// ---------------------------------------------------------------- TChartFont

TChartFont::TChartFont(TNotifyEvent change) : change_(change)
{
    // The defaults are set before OnChange is assigned, so constructing a font notifies nobody.
    // change_ keeps a copy of the handler for the parts created later.
    SetColor(clBlack);
    SetName(GetDefaultFontName);
    SetSize(GetDefaultFontSize);
    OnChange = std::move(change);
}

TChartFont::~TChartFont() = default;

void TChartFont::Assign(const TPersistent& source)
{
    if (auto* f = dynamic_cast<const TChartFont*>(&source)) {
        charset_ = f->charset_;
        // After the copy the font has the same optional parts as the source: one the source lacks
        // is dropped, one it has is created if necessary and then filled.
        if (f->gradient_) Gradient()->Assign(*f->gradient_);
        else gradient_.reset();
        interCharSize_ = f->interCharSize_;
        if (f->outline_) OutLine()->Assign(*f->outline_);
        else outline_.reset();
        if (f->shadow_) Shadow()->Assign(*f->shadow_);
        else shadow_.reset();
    }
    TFont::Assign(source);
}

// Creates the gradient on the first call and does not return null. Asking for it therefore adds
// one to the font, so a test for its presence has to look at gradient_. The font owns the object,
// as it does the outline and shadow.
TChartFontGradient* TChartFont::GetGradient()
{
    if (!gradient_) {
        gradient_ = std::make_unique<TChartFontGradient>(change_);
        TStreamDefaults::Keep(*gradient_);
    }
    return gradient_.get();
}

TChartHiddenPen* TChartFont::GetOutLine()
{
    if (!outline_) {
        outline_ = std::make_unique<TChartHiddenPen>(change_);
        TStreamDefaults::Keep(*outline_);
    }
    return outline_.get();
}

TChartShadow* TChartFont::GetShadow()
{
    if (!shadow_) {
        shadow_ = std::make_unique<TChartShadow>(change_);
        TStreamDefaults::Keep(*shadow_);
    }
    return shadow_.get();
}

// Null removes the gradient and destroys the object, so a pointer fetched earlier must not be used
// afterwards. The outline and shadow setters work alike.
void TChartFont::SetGradient(const TChartFontGradient* g)
{
    if (g) Gradient()->Assign(*g);
    else gradient_.reset();
}

void TChartFont::SetOutLine(const TChartHiddenPen* p)
{
    if (p) OutLine()->Assign(*p);
    else outline_.reset();
}

void TChartFont::SetShadow(const TChartShadow* s)
{
    if (s) Shadow()->Assign(*s);
    else shadow_.reset();
}

void TChartFont::SetCharset(int v)
{
    // Setting the same value again does not notify, and the handler itself may be empty.
    if (charset_ == v) return;
    charset_ = v;
    if (change_) change_(this);
}

void TChartFont::SetInterCharSize(int v)
{
    if (interCharSize_ == v) return;
    interCharSize_ = v;
    if (change_) change_(this);
}

}  // namespace chart
