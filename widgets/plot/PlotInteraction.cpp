// The plot control's mouse handling: rubber-band zoom, zoom out, pan, the value hint
// and the start of the zoom animation.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/StrUtils.h"
#include "platform/graphics/GDI.h"
#include "widgets/plot/ExprParser10.h"
#include "widgets/plot/LegendList.h"
#include "widgets/plot/PlotGraph.h"
#include "widgets/plot/PlotHint.h"
#include "widgets/plot/ZoomThread.h"

namespace plot {

using namespace platform;

namespace {

// Turns mouse input on the plot into changes of visRect_ or into a value hint. MouseDown picks the
// action and keeps it as bits in mouseActions_; MouseMove and MouseUp act on those bits and on
// moveCount_, which tells a click from a drag. Panning writes visRect_ directly, while band zoom
// and zoom out go through ApplyZoomTarget, which sets the rectangle at once or hands it to a
// TZoomThread. While the hint is up, WndProc diverts mouse messages to the capture window, whose
// handler is MyWndProc.
enum : unsigned { actZoomOut = 1, actPan = 2, actBand = 4, actHint = 8 };

// Extra modifiers are ignored, so Ctrl+Shift+left matches both maShift and maCtrl. An action
// outside the four cases matches no button.
bool Matches(TMouseAction action, TMouseButton button, TShiftState shift)
{
    switch (action) {
    case maRight: return button == mbRight;
    case maShift: return button == mbLeft && (shift & ssShift);
    case maCtrl: return button == mbLeft && (shift & ssCtrl);
    case maAlt: return button == mbLeft && (shift & ssAlt);
    default: return false;
    }
}

// Fixed-point text with 15 significant digits and 4 decimals; values beyond 15 integer
// digits take the exponent form.
std::string HintNumber(Extended v)
{
    if (!std::isfinite(v) || std::fabs(v) >= 1e15L) return base::FloatToStrG(double(v), 15);
    char buf[64];
    // Rounding to 15 significant digits comes first, so the four decimals show no digits beyond
    // them: 123456789012.34567 becomes 123456789012.346 and then ends in .3460.
    std::snprintf(buf, sizeof buf, "%.14Le", v);
    return base::FloatToStrFixed(double(std::strtold(buf, nullptr)), 4);
}

// The hidden window that holds the mouse while the value hint is up. It lies at the
// screen origin, so its message positions are screen positions.
class HintCaptureWindow : public TWinControl {
public:
    // It has no owner, so the graph must delete it: in WndProc once the hint ends, or in
    // ReleaseInteraction.
    explicit HintCaptureWindow(TPlotGraph* graph) : TWinControl(nullptr), graph_(graph) {}
    void WndProc(TMessage& m) override { graph_->MyWndProc(m); }

private:
    TPlotGraph* graph_;
};

}  // namespace

bool TPlotGraph::InPlot(int X, int Y) const
{
    return X >= plot_.Left && X < plot_.Right && Y >= plot_.Top && Y < plot_.Bottom;
}

TEGHintForm* TPlotGraph::HintForm()
{
    if (!hintForm_) hintForm_ = new TEGHintForm(this);
    return hintForm_;
}

void TPlotGraph::WndProc(TMessage& Message)
{
    // While the hint is up the capture window takes every mouse message.
    if (captureWindow_ && Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
        // Wheel messages already carry screen positions; the others are client-relative and are
        // converted to what the capture window expects.
        const TPoint p = Message.Msg == WM_MOUSEWHEEL ? Message.Pos() : ClientToScreen(Message.Pos());
        captureWindow_->Perform(Message.Msg, Message.WParam, PointToLParam(p));
        // MyWndProc only sets the flag, because the capture window's own WndProc is still on the
        // stack there. Deletion waits until Perform has returned.
        if (captureDone_) {
            delete captureWindow_;
            captureWindow_ = nullptr;
            captureDone_ = false;
        }
        return;
    }
    TGraphicControl::WndProc(Message);
}

void TPlotGraph::MyWndProc(TMessage& Message)
{
    if (Message.Msg == WM_MOUSEMOVE) {
        // Positions arrive in screen coordinates; subtracting the client origin gives the control
        // coordinates that InPlot and CalculateHint use.
        const TPoint o = ClientOrigin();
        lastPos_ = {Message.XPos() - o.X, Message.YPos() - o.Y};
        if (InPlot(lastPos_.X, lastPos_.Y)) {
            CalculateHint();
        } else {
            mouseActions_ = 0;
            HintForm()->Hide();
        }
    } else if (Message.Msg >= WM_LBUTTONDOWN && Message.Msg <= WM_MBUTTONDBLCLK) {
        // The range includes button releases, so letting go of the button that opened the hint
        // also ends it.
        mouseActions_ = 0;
        HintForm()->Hide();
        ReleaseCapture();
        captureDone_ = true;
    }
}

void TPlotGraph::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    // A second button pressed during an action is ignored, so the running action keeps its start
    // point.
    if (mouseActions_) return;
    if (DontZoom()) {
        SetDontZoom(false);
        return;
    }
    moveCount_ = 0;
    // No action starts while an animation is linked, since its frames keep setting the visible
    // rectangle.
    if (zoomThread_ || !InPlot(X, Y)) return;
    if (Matches(MouseFuncHint(), Button, Shift)) {
        mouseActions_ = actHint;
        lastPos_ = {X, Y};
        HintForm()->SetVisible(true);  // shown without taking the focus
        CalculateHint();
        if (!captureWindow_) captureWindow_ = new HintCaptureWindow(this);
        captureDone_ = false;
        return;
    }
    // Zoom out and pan may share a button, and then both bits are set. The third move drops zoom
    // out in favour of pan; a release before that zooms out.
    if (Matches(MouseZoom(), Button, Shift)) mouseActions_ |= actZoomOut;
    if (Matches(MousePan(), Button, Shift)) {
        mouseActions_ |= actPan;
        lastPos_ = {X, Y};
    }
    if (Button == mbLeft && mouseActions_ == 0 && MouseZoom() != maNone) {
        mouseActions_ = actBand;
        band_ = Rect(X, Y, X, Y);
    }
}

void TPlotGraph::MouseMove(TShiftState Shift, int X, int Y)
{
    ++moveCount_;
    // The first two moves are ignored as jitter, but lastPos_ still holds the press point, so the
    // third applies the whole distance so far.
    if ((mouseActions_ & actPan) && moveCount_ >= 3) {
        if (MousePan() == maRight && !(Shift & ssRight)) {
            mouseActions_ = 0;
        } else {
            mouseActions_ = actPan;
            // World units per pixel. With x from 0 to 8 over 400 pixels, dx is 0.02, and dragging
            // 50 pixels right moves the view to -1..7. Pixel rows grow downwards while world y
            // grows upwards, hence the opposite sign for y.
            const Extended dx = (visRect_.x2 - visRect_.x1) / (plot_.Right - plot_.Left);
            const Extended shiftX = (X - lastPos_.X) * dx;
            visRect_.x1 -= shiftX;
            visRect_.x2 -= shiftX;
            const Extended dy = (visRect_.y2 - visRect_.y1) / (plot_.Bottom - plot_.Top);
            const Extended shiftY = (Y - lastPos_.Y) * dy;
            visRect_.y1 += shiftY;
            visRect_.y2 += shiftY;
            dirty_ = true;
            lastPos_ = {X, Y};
            RaiseVisChange();
            Paint();
        }
    }
    if (mouseActions_ == actBand) {
        // The far edges are allowed here, although InPlot excludes them, so a band can reach the
        // full range.
        band_.Right = std::clamp(X, plot_.Left, plot_.Right);
        band_.Bottom = std::clamp(Y, plot_.Top, plot_.Bottom);
        ShowBand(true);
    }
    TGraphicControl::MouseMove(Shift, X, Y);
}

void TPlotGraph::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (mouseActions_ == actBand) {
        ShowBand(false);
        if (Button == mbLeft) GraphZoom();
    }
    // Three or more moves count as a drag and cancel the zoom out. Otherwise the range doubles
    // about its centre: 0..10 becomes -5..15.
    if ((mouseActions_ & actZoomOut) && moveCount_ < 3) {
        const Extended hw = (visRect_.x2 - visRect_.x1) / 2, hh = (visRect_.y2 - visRect_.y1) / 2;
        ApplyZoomTarget(Rect2D(visRect_.x1 - hw, visRect_.y1 - hh, visRect_.x2 + hw, visRect_.y2 + hh));
    }
    mouseActions_ = 0;
    TGraphicControl::MouseUp(Button, Shift, X, Y);
}

// The band is an overlay that Paint draws over the picture, so it comes and goes with
// the repaints of the control instead of being inverted on the screen.
void TPlotGraph::ShowBand(bool show)
{
    // The corners are ordered because a drag may go left or up; the added 1 takes in the last
    // pixel, as right and bottom are exclusive.
    const TRect r = Rect(std::min(band_.Left, band_.Right), std::min(band_.Top, band_.Bottom),
                         std::max(band_.Left, band_.Right) + 1, std::max(band_.Top, band_.Bottom) + 1);
    if (show == bandShown_ && (!show || r == bandDrawn_)) return;
    bandShown_ = show;
    bandDrawn_ = r;
    Invalidate();
}

void TPlotGraph::LineRect(int X1, int Y1, int X2, int Y2)
{
    const TRect r = Rect(std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2) + 1, std::max(Y1, Y2) + 1);
    // Drawing the band that shows removes it.
    bandShown_ = !(bandShown_ && r == bandDrawn_);
    bandDrawn_ = r;
    Invalidate();
}

void TPlotGraph::DrawBand()
{
    if (!bandShown_) return;
    TCanvas* c = Canvas();
    const TPenMode mode = c->Pen().Mode();
    const TColor color = c->Pen().Color();
    const TBrushStyle brush = c->Brush().Style();
    c->Pen().SetMode(pmXor);
    // XOR with white inverts the pixels below, so the outline stands out on light and dark parts
    // alike.
    c->Pen().SetColor(TColor(0x00FFFFFF));
    c->Pen().SetStyle(psSolid);
    c->Brush().SetStyle(bsClear);
    c->Rectangle(bandDrawn_);
    c->Pen().SetMode(mode);
    c->Pen().SetColor(color);
    c->Brush().SetStyle(brush);
}

void TPlotGraph::GraphZoom()
{
    const TRect2D v = visRect_;
    TRect2D target;
    // A band without width or height, such as a plain click, zooms to the middle half: 0..8
    // becomes 2..6.
    if (band_.Right == band_.Left || band_.Top == band_.Bottom) {
        const Extended qw = (v.x2 - v.x1) / 4, qh = (v.y2 - v.y1) / 4;
        target = Rect2D(v.x1 + qw, v.y1 + qh, v.x2 - qw, v.y2 - qh);
    } else {
        if (band_.Left > band_.Right) std::swap(band_.Left, band_.Right);
        if (band_.Top > band_.Bottom) std::swap(band_.Top, band_.Bottom);
        const Extended dx = (v.x2 - v.x1) / (plot_.Right - plot_.Left);
        const Extended dy = (v.y2 - v.y1) / (plot_.Bottom - plot_.Top);
        // The band's bottom edge gives the lower y. With y from 0 to 10 over rows 0..200, rows
        // 50..100 give 5..7.5.
        target = Rect2D(v.x1 + (band_.Left - plot_.Left) * dx, v.y1 + (plot_.Bottom - band_.Bottom) * dy,
                        v.x1 + (band_.Right - plot_.Left) * dx, v.y1 + (plot_.Bottom - band_.Top) * dy);
    }
    AdjustZoom(target);
    // Tested after AdjustZoom, on the target that would be applied: at least one axis must get
    // smaller, or nothing happens.
    if (v.x2 - v.x1 > target.x2 - target.x1 || v.y2 - v.y1 > target.y2 - target.y1) ApplyZoomTarget(target);
}

void TPlotGraph::ApplyZoomTarget(const TRect2D& Target)
{
    if (ZoomTime() > 0) {
        // Animations that have ended are freed when the next one starts; the one being
        // replaced may be running this very call from its frame, so it stays until then.
        for (int i = ComponentCount() - 1; i >= 0; --i)
            if (auto* z = dynamic_cast<TZoomThread*>(Components(i));
                z && z != zoomThread_ && (z->Finished() || z->Terminated()))
                delete z;
        // The old animation must stop first, or both would set the rectangle. The new one starts
        // from the current visRect_, wherever the old one got to.
        if (zoomThread_) zoomThread_->Terminate();
        zoomThread_ = new TZoomThread(this, visRect_, Target, ZoomTime(), LastRenderTime());
        return;
    }
    visRect_ = Target;
    dirty_ = true;
    RaiseVisChange();
    Paint();
}

// The pixel row of a series at column c, false where it has none. A point series sets
// verticalHit when the cursor lies on a vertical segment in that column.
bool TPlotGraph::SeriesRowAt(const TPoints& s, int c, Extended cursorY, int& row, bool& verticalHit)
{
    const TRect2D& v = visRect_;
    const Extended wx = v.x1 + (c - plot_.Left) * (v.x2 - v.x1) / (plot_.Right - plot_.Left);
    Extended y;
    if (!s.Func().empty()) {
        try {
            TExprParser& e = Evaluator();
            e.SetX(wx);
            e.SetExpression(s.FilteredFunc());
            y = e.CalcValue();
            if (e.CalcError()) return false;
        } catch (...) {
            return false;
        }
    } else {
        const int n = s.Count();
        if (n < 2) return false;
        // Finds the first point at or right of wx, which relies on the points being in ascending
        // x.
        int r = s.VisitPoints([&](const auto* pts, int) {
            int k = 0;
            while (k < n && pts[k].x < wx) ++k;
            return k;
        });
        // Keeps a left neighbour in range. With x at 0, 1, 2, wx 1.5 gives the segment 1..2; wx 5
        // gives index 3, clamped to 2, so the last segment is extended.
        r = std::clamp(r, 1, n - 1);
        const TPoint2D a = s.GetPoints(r - 1), b = s.GetPoints(r);
        const int pa = WorldToPixelX(a.x), pb = WorldToPixelX(b.x);
        // Both ends lie within one column of c and the cursor's y is between them. The row is then
        // only a placeholder, as verticalHit decides.
        if (pa + 1 >= c && c >= pb - 1 && cursorY >= std::min(a.y, b.y) && cursorY <= std::max(a.y, b.y)) {
            row = 0;
            verticalHit = true;
            return true;
        }
        y = a.y + (wx - a.x) * (b.y - a.y) / (b.x - a.x);
    }
    // A vertical segment away from the cursor has no row.
    if (!std::isfinite(y)) return false;
    row = RoundEven(plot_.Bottom - (y - v.y1) * (plot_.Bottom - plot_.Top) / (v.y2 - v.y1));
    return true;
}

void TPlotGraph::CalculateHint()
{
    int found = -1;
    const int X = lastPos_.X, Y = lastPos_.Y;
    Extended wx, wy;
    if (!GetGraphCoords(X, Y, wx, wy)) return;
    TEGHintForm* form = HintForm();
    form->XText.clear();
    if (OnXLabeling()) OnXLabeling()(this, wx, form->XText);
    else form->XText = HintNumber(wx);
    const TRect2D& v = visRect_;
    const Extended cursorY = v.y1 + (plot_.Bottom - Y) * (v.y2 - v.y1) / (plot_.Bottom - plot_.Top);
    form->YText.clear();
    if (OnYLabeling()) OnYLabeling()(this, cursorY, form->YText);
    else form->YText = HintNumber(cursorY);
    form->Found = false;
    TSeries& list = Series();
    for (int i = 0; i < list.Count() && found < 0; ++i) {
        const TPoints& s = list.GetSeries(i);
        if (!s.Visible()) continue;
        int prev = 0, cur = 0;
        bool hit = false;
        // Neighbouring columns are compared in pairs from X-2 to X+2, so a steep curve is hit
        // between its two rows as well. Rows 100 and 110 accept Y from 98 to 112. The first
        // matching visible series in list order wins.
        bool havePrev = SeriesRowAt(s, X - 2, cursorY, prev, hit);
        for (int c = X - 1; c <= X + 2; ++c) {
            hit = false;
            const bool haveCur = SeriesRowAt(s, c, cursorY, cur, hit);
            if (havePrev && haveCur &&
                (hit || (std::min(prev, cur) - 3 < Y && Y < std::max(prev, cur) + 3))) {
                form->SeriesColor = TColor(s.Color());
                form->HintCaption = s.Func().empty() ? s.Caption() : s.Func();
                form->Found = true;
                found = i;
                break;
            }
            havePrev = haveCur;
            prev = cur;
        }
    }
    // Render must come before Repaint, because Paint copies the picture that Render draws.
    form->Render();
    form->Repaint();
    const TPoint o = ClientOrigin();
    form->SetBounds(o.X + X, o.Y + Y + GetSystemMetrics(SM_CYCURSOR) + 5, form->Width(), form->Height());
    // Reported without a hit too, with found at -1.
    if (OnHintUpdate) OnHintUpdate(this, o.X, o.Y, found);
}

void TPlotGraph::UpdateLegend()
{
    if (legend_) legend_->UpdateList(-1);
}

// The first step of the destructor: the animation stops, the legend list forgets this
// control, the hint's capture window goes.
void TPlotGraph::ReleaseInteraction()
{
    // Counts down because each delete shortens the list. The animation's destructor writes
    // zoomThread_, so it must run while this control's members still exist.
    for (int i = ComponentCount() - 1; i >= 0; --i)
        if (auto* z = dynamic_cast<TZoomThread*>(Components(i))) {
            z->Terminate();
            delete z;
        }
    zoomThread_ = nullptr;
    // The legend may have moved on to another plot, whose link must stay.
    if (legend_ && legend_->plotGraph_ == this) {
        legend_->Refer(this, nullptr);
        legend_->plotGraph_ = nullptr;
    }
    legend_ = nullptr;
    delete captureWindow_;
    captureWindow_ = nullptr;
}

}  // namespace plot
