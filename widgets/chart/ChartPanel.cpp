// The chart panel. Map of the file:
// - the listeners (`TChartEventListeners`) and the zoom's pen, brush and settings;
// - `TCustomChartPanel`: store-and-repaint setters, the chart rectangle's layout, drawing
//   through the chart canvas, the mouse, the 3D view's options;
// - `TCustomChartPanelExtended`: the background, its gradient and the back image.
#include "widgets/chart/ChartPanel.h"

#include <algorithm>

#include "base/Exception.h"
#include "base/ScopeGuard.h"
#include "platform/graphics/GDI.h"
#include "widgets/chart/ChartCanvas3D.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartPen.h"

namespace chart {

using namespace platform;

// ---------------------------------------------------------------- palette

TColorArray ColorPalette;
// Process-wide switches. CanClip() reads the first two, WMEraseBkgnd() the third; PrintChartPanel
// decides whether FillPanelRect() and DrawPanelBevels() paint the panel's colour and bevels on
// paper.
bool ChartClipWhenPrinting = true, ChartClipWhenMetafiling = true, ChartEraseBack = false, PrintChartPanel = false;

namespace {
const TColorArray kDefaultPalette = {clRed,  clGreen,  clYellow, clBlue,   clWhite,   clGray,   clFuchsia,
                                     clTeal, clNavy,   clMaroon, clLime,   clOlive,   clPurple, clSilver,
                                     clAqua, clBlack,  clMoneyGreen, clSkyBlue, clCream, clMedGray};
// Fills ColorPalette during static initialisation. It must stay below ColorPalette and
// kDefaultPalette, since objects in one source file are constructed in the order they are written.
struct Start {
    Start() { SetDefaultColorPalette(); }
} start;
}  // namespace

TColor GetDefaultColor(int index)
{
    // ColorPalette is a global that other code can empty; without the refill the modulo below
    // would divide by zero.
    if (ColorPalette.empty()) SetDefaultColorPalette();
    const int n = int(ColorPalette.size());
    // Wraps in both directions, so more series than colours start over. With the 20 default
    // colours, 20 gives entry 0, and -1 gives (-1 + 20) % 20 = 19; the inner + n is needed because
    // % keeps the sign of a negative index.
    return ColorPalette[std::size_t(((index % n) + n) % n)];
}

void SetDefaultColorPalette() { ColorPalette = kDefaultPalette; }

void SetDefaultColorPalette(const TColorArray& colours)
{
    // One colour (or none) restores the defaults: an empty palette would leave series colourless.
    if (colours.size() <= 1) SetDefaultColorPalette();
    else ColorPalette = colours;
}

// ---------------------------------------------------------------- listeners and zoom

int TChartEventListeners::Add(IChartEventListener* l)
{
    // Adding a listener twice keeps one entry and returns its existing position, so it is not
    // called twice for one event.
    auto it = std::find(items_.begin(), items_.end(), l);
    if (it != items_.end()) return int(it - items_.begin());
    items_.push_back(l);
    return int(items_.size()) - 1;
}

// Returns the position the listener had, or -1 if it was not there. The entry is dropped without
// deleting the listener, and later entries move down by one.
int TChartEventListeners::Remove(IChartEventListener* l)
{
    auto it = std::find(items_.begin(), items_.end(), l);
    if (it == items_.end()) return -1;
    const int i = int(it - items_.begin());
    items_.erase(it);
    return i;
}

// Both corners start at the pressed point, so the rectangle is empty until X1 and Y1 move.
void TZoomPanning::Activate(int x, int y)
{
    X0 = X1 = x;
    Y0 = Y1 = y;
    Active = true;
}

// Orders each axis on its own: a drag from (80, 10) to (30, 60) becomes (30, 10) to (80, 60).
// Afterwards X0, Y0 is the top left corner and no longer tells where the drag began.
void TZoomPanning::Check()
{
    if (X1 < X0) std::swap(X0, X1);
    if (Y1 < Y0) std::swap(Y0, Y1);
}

TChartZoom::TChartZoom() = default;
TChartZoom::~TChartZoom() = default;

TChartZoomPen::TChartZoomPen() { SetColor(clWhite); }

TChartZoomBrush::TChartZoomBrush()
{
    SetColor(clWhite);
    SetStyle(bsClear);
}

// Asking for the brush creates it, which changes how the zoom rectangle is drawn; code that only
// needs to know whether there is one asks HasBrush(), as DrawZoomRectangle() does.
TChartZoomBrush* TChartZoom::Brush()
{
    if (!brush_) {
        brush_ = std::make_unique<TChartZoomBrush>();
        // Called while the brush still has its constructor's values, before the caller can change
        // any.
        TStreamDefaults::Keep(*brush_);
    }
    return brush_.get();
}

TChartZoomPen* TChartZoom::Pen()
{
    if (!pen_) {
        pen_ = std::make_unique<TChartZoomPen>();
        TStreamDefaults::Keep(*pen_);
    }
    return pen_.get();
}

void TChartZoom::Assign(const TPersistent& source)
{
    if (auto* z = dynamic_cast<const TChartZoom*>(&source)) Assign(*z);
    else TZoomPanning::Assign(source);
}

// Copies the settings only; the corners and Active stay as they are, so a drag under way is not
// carried over.
void TChartZoom::Assign(const TChartZoom& s)
{
    Allow = s.Allow;
    Animated = s.Animated;
    AnimatedSteps = s.AnimatedSteps;
    // Looks at the source's pointer instead of calling Brush(), so copying creates nothing there.
    // A source without a brush frees this one's, and the pen below follows the same rule.
    if (s.brush_) Brush()->Assign(*s.brush_);
    else brush_.reset();
    Direction = s.Direction;
    KeyShift = s.KeyShift;
    MouseButton = s.MouseButton;
    if (s.pen_) Pen()->Assign(*s.pen_);
    else pen_.reset();
}

// ---------------------------------------------------------------- TCustomChartPanel

TCustomChartPanel::TCustomChartPanel(TComponent* owner) : TCustomChartPanel(owner, TKeepInDerived{}) { TStreamDefaults::Keep(*this); }

// Does the whole setup but leaves out TStreamDefaults::Keep, which the one-argument constructor
// calls once this returns. A derived class that passes the tag can finish its own setup first.
TCustomChartPanel::TCustomChartPanel(TComponent* owner, TKeepInDerived) : TCustomPanelNoCaption(owner)
{
    SetBounds(Left(), Top(), 400, 250);
    SetColor(clBtnFace);
    ControlCanvas = Canvas();
    view3DOptions_ = std::make_unique<TView3DOptions>(this);
    canvas_ = std::make_unique<TChartCanvas3D>();
    canvas_->SetCanvas(ControlCanvas);
    shadow_ = std::make_unique<TChartShadow>([this](TObject* s) { CanvasChanged(s); });
    border_ = std::make_unique<TChartHiddenPen>([this](TObject* s) { CanvasChanged(s); });
    {
        // The handler is set aside while the end style changes, so this default does not reach
        // CanvasChanged() from a half-built panel.
        TNotifyEvent keep = std::move(border_->OnChange);
        border_->SetEndStyle(esFlat);
        border_->OnChange = std::move(keep);
    }
    SavedCursor = Cursor();
    // Comes last because Invalidate() dereferences canvas_ once this is true, and canvas_ does not
    // exist yet while SetBounds() and SetColor() run above.
    repaintEnabled_ = true;
}

// Set before the members are destroyed: the first flag stops BroadcastChartEvent() from reaching
// listeners, the second stops Invalidate() from using the canvas.
TCustomChartPanel::~TCustomChartPanel()
{
    destroying_ = true;
    repaintEnabled_ = false;
}

void TCustomChartPanel::SetBevelInner(TBevelCut v)
{
    if (StoreChanged(bevelInner_, v)) Invalidate();
}

void TCustomChartPanel::SetBevelOuter(TBevelCut v)
{
    if (StoreChanged(bevelOuter_, v)) Invalidate();
}

void TCustomChartPanel::SetBorderRound(int v)
{
    CheckSetting(v, BorderRoundRange);
    if (borderRound_ == v) return;
    borderRound_ = v;
    // While loading, the window region is put off until Loaded(), which applies it once if the
    // radius is above zero.
    if (!Loading) SetControlRounded();
    Invalidate();
}

void TCustomChartPanel::SetMarginUnits(TChartUnits u)
{
    if (StoreChanged(marginUnits_, u)) Invalidate();
}

// The new value is stored before the event goes out, so listeners that read View3D() see it.
// Setting the same value again sends nothing.
void TCustomChartPanel::SetView3D(bool v)
{
    if (view3D_ == v) return;
    SetBooleanProperty(view3D_, v);
    TChartView3DEvent e;
    BroadcastChartEvent(e);
}

bool TCustomChartPanel::BufferedDisplay() const { return canvas_->GetUseBuffer(); }
void TCustomChartPanel::SetBufferedDisplay(bool v) { canvas_->SetUseBuffer(v); }
bool TCustomChartPanel::Monochrome() const { return canvas_->GetMonochrome(); }
void TCustomChartPanel::SetMonochrome(bool v) { canvas_->SetMonochrome(v); }

// This helper and the four below take the field by reference, so that other setters can share one
// store-and-repaint step; an unchanged value causes no repaint.
void TCustomChartPanel::SetStringProperty(std::string& field, const std::string& v)
{
    if (StoreChanged(field, v)) Invalidate();
}
void TCustomChartPanel::SetDoubleProperty(double& field, double v)
{
    if (StoreChanged(field, v)) Invalidate();
}
void TCustomChartPanel::SetColorProperty(TColor& field, TColor v)
{
    if (StoreChanged(field, v)) Invalidate();
}
void TCustomChartPanel::SetBooleanProperty(bool& field, bool v)
{
    if (StoreChanged(field, v)) Invalidate();
}
void TCustomChartPanel::SetIntegerProperty(int& field, int v)
{
    if (StoreChanged(field, v)) Invalidate();
}

void TCustomChartPanel::Invalidate()
{
    if (!repaintEnabled_) return;
    // The canvas is told as well as the window, because Paint() first tries ReDrawBitmap() and
    // must not put back the picture from before the change.
    canvas_->Invalidate();
    TCustomControl::Invalidate();
}

void TCustomChartPanel::Paint()
{
    if (IsPrinting) return;
    // A see-through chart is drawn again over what is under it now.
    if (Color() != clNone && canvas_->ReDrawBitmap()) return;
    Draw();
}

void TCustomChartPanel::Draw() { Draw(ControlCanvas, GetRectangle()); }

TRect TCustomChartPanel::GetRectangle()
{
    // Without a parent there is no window to ask for a client area, so the set width and height
    // serve instead.
    if (Parent()) return ClientRect();
    return {0, 0, Width(), Height()};
}

// The order matters: InitWindow() decides the bounds to draw in, the frame and margins cut
// ChartRect out of them, ReCalcWidthHeight() repairs a degenerate result, and only then does
// InternalDraw() paint. ShowImage() is reached only if painting did not throw.
void TCustomChartPanel::Draw(TCanvas* userCanvas, const TRect& userRect)
{
    DrawBounds = canvas_->InitWindow(userCanvas, view3DOptions_.get(), Color(), view3D_, userRect);
    const int w = DrawBounds.Width(), h = DrawBounds.Height();
    // Adds up the frame's thickness on one side. Two bevels count bevelWidth_ twice, and a hidden
    // border counts nothing.
    int b = borderWidth_;
    if (bevelInner_ != bvNone) b += bevelWidth_;
    if (bevelOuter_ != bvNone) b += bevelWidth_;
    if (border_->Visible()) b += border_->Width();
    auto margin = [&](int i, int extent) { return marginUnits_ == muPixels ? margins_[i] : margins_[i] * extent / 100; };
    // Margins run left, top, right, bottom. With bounds of 400 by 250 from the origin, b = 2 and
    // percentage margins 3, 4, 3, 4, the sides lose 12 and 10 pixels, which gives (14, 12, 386,
    // 238).
    ChartRect = {DrawBounds.Left + b + margin(0, w), DrawBounds.Top + b + margin(1, h),
                 DrawBounds.Right - b - margin(2, w), DrawBounds.Bottom - b - margin(3, h)};
    ReCalcWidthHeight();
    {
        // The canvas goes back to the window and the half-drawn buffer is not shown.
        base::ScopeFail discard([this] {
            canvas_->Invalidate();
            canvas_->SetCanvas(ControlCanvas);
        });
        InternalDraw(DrawBounds);
    }
    canvas_->ShowImage(userCanvas, ControlCanvas, userRect);
}

void TCustomChartPanel::ReCalcWidthHeight()
{
    TRect& r = ChartRect;
    r.Left = std::max(r.Left, DrawBounds.Left);
    r.Top = std::max(r.Top, DrawBounds.Top);
    // Crossed edges leave one pixel: 300 and 100 become 300 and 301. Edges that meet get the
    // control's whole width instead: 200 and 200 in a 400 wide panel become 200 and 600. The
    // vertical edges below are treated alike.
    if (r.Left > r.Right) r.Right = r.Left + 1;
    else if (r.Left == r.Right) r.Right = r.Left + Width();
    if (r.Top > r.Bottom) r.Bottom = r.Top + 1;
    else if (r.Top == r.Bottom) r.Bottom = r.Top + Height();
    ChartRectWidth = r.Width();
    ChartRectHeight = r.Height();
    RectCenter(r, ChartRectCenterX, ChartRectCenterY);
}

bool TCustomChartPanel::CanClip()
{
    // A canvas that supports full rotation is never clipped here, whatever the switches say.
    if (canvas_->GetSupportsFullRotation()) return false;
    const bool meta = canvas_->Metafiling;
    // Plain screen drawing clips always. Printing and metafiling each follow their own switch, and
    // when both are under way one switch that is on is enough.
    return (!IsPrinting && !meta) || (IsPrinting && ChartClipWhenPrinting) || (meta && ChartClipWhenMetafiling);
}

void TCustomChartPanel::SetBrushCanvas(TColor color, TChartBrush& brush, TColor backColor)
{
    // A pattern in the background's own colour would be invisible, so it turns black, or white on
    // a black background.
    if (brush.Style() != bsSolid && color == backColor) color = backColor == clBlack ? clWhite : clBlack;
    canvas_->AssignBrushColor(brush, color, backColor);
}

// Takes ownership of the canvas and frees the old one; null is ignored and keeps the current
// canvas.
void TCustomChartPanel::SetInternalCanvas(TCanvas3D* canvas)
{
    if (!canvas) return;
    canvas->SetCanvas(ControlCanvas);
    if (canvas_) {
        // Repainting is off during the copy, since canvas_ is still the old canvas until reset()
        // below.
        const bool keep = repaintEnabled_;
        repaintEnabled_ = false;
        canvas->Assign(*canvas_);
        repaintEnabled_ = keep;
    }
    canvas_.reset(canvas);
    if (repaintEnabled_) Invalidate();
}

TChartEvent& TCustomChartPanel::BroadcastChartEvent(TChartEvent& event)
{
    if (destroying_) return event;
    event.Sender = this;
    const bool mouse = dynamic_cast<TChartMouseMessage*>(&event) != nullptr;
    // Count() is read again on each pass, so a listener added during the event receives it too.
    for (int i = 0; i < Listeners.Count(); ++i) {
        Listeners.Get(i)->ReceiveChartEvent(event);
        // Cancelling stops mouse messages only; other events go on to the remaining listeners even
        // if MouseCancelled is still set from earlier.
        if (mouse && MouseCancelled) break;
    }
    return event;
}

void TCustomChartPanel::BroadcastMouseEvent(TChartMouseEventKind kind, TMouseButton button, TShiftState shift, int x,
                                            int y)
{
    if (Listeners.Count() == 0) return;
    TChartMouseMessage m;
    m.Event = kind;
    m.Button = button;
    m.Shift = shift;
    m.X = x;
    m.Y = y;
    BroadcastChartEvent(m);
}

void TCustomChartPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Cleared before the inherited handler, so that a cancel made there or by a listener belongs
    // to this press.
    MouseCancelled = false;
    TCustomControl::MouseDown(button, shift, x, y);
    BroadcastMouseEvent(meDown, button, shift, x, y);
}

void TCustomChartPanel::MouseMove(TShiftState shift, int x, int y)
{
    MouseCancelled = false;
    TCustomControl::MouseMove(shift, x, y);
    // A move has no button of its own; mbLeft only fills the parameter, and shift carries the real
    // state.
    BroadcastMouseEvent(meMove, mbLeft, shift, x, y);
}

// Unlike a press or a move, a release does not clear MouseCancelled, so a cancel made earlier
// still stands when it is broadcast.
void TCustomChartPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseUp(button, shift, x, y);
    BroadcastMouseEvent(meUp, button, shift, x, y);
}

void TCustomChartPanel::DblClick()
{
    MouseCancelled = false;
    TCustomControl::DblClick();
    // A cancelled double click leaves by exception, so whatever the caller would do after this
    // call is skipped.
    if (MouseCancelled) throw base::EAbort("");
}

void TCustomChartPanel::Assign(const TPersistent& source)
{
    auto* p = dynamic_cast<const TCustomChartPanel*>(&source);
    if (!p) {
        TCustomControl::Assign(source);
        return;
    }
    // Several fields are written directly instead of through their setters, with one Invalidate()
    // at the end; view3D_ therefore changes without a TChartView3DEvent. Listeners are not copied.
    border_->Assign(*p->border_);
    borderRound_ = p->borderRound_;
    SetBufferedDisplay(p->BufferedDisplay());
    std::copy(std::begin(p->PrintMargins), std::end(p->PrintMargins), std::begin(PrintMargins));
    PrintProportional = p->PrintProportional;
    PrintDetail = p->PrintDetail;
    std::copy(std::begin(p->margins_), std::end(p->margins_), std::begin(margins_));
    marginUnits_ = p->marginUnits_;
    SetMonochrome(p->Monochrome());
    shadow_->Assign(*p->shadow_);
    view3D_ = p->view3D_;
    view3DOptions_->Assign(*p->view3DOptions_);
    SetColor(p->Color());
    Invalidate();
}

void TCustomChartPanel::Loaded()
{
    TCustomControl::Loaded();
    // Taken again here because the constructor saved the cursor before a stream could set another.
    SavedCursor = Cursor();
    if (borderRound_ > 0) SetControlRounded();
}

// Border and shadow report their changes through the handlers given in the constructor, so these
// two setters ask for no repaint themselves.
void TCustomChartPanel::SetBorder(const TChartHiddenPen& pen) { border_->Assign(pen); }
void TCustomChartPanel::SetShadow(const TChartShadow& shadow) { shadow_->Assign(shadow); }
void TCustomChartPanel::SetView3DOptions(const TView3DOptions& options)
{
    view3DOptions_->Assign(options);
    Invalidate();
}

// The style is not stored: it is the border pen's visibility seen another way, and setting
// anything but bsSingle hides the border.
TFormBorderStyle TCustomChartPanel::BorderStyle() const { return border_->Visible() ? bsSingle : bsNone; }
void TCustomChartPanel::SetBorderStyle(TFormBorderStyle style) { border_->SetVisible(style == bsSingle); }

bool TCustomChartPanel::IsScreenHighColor()
{
    if (canvas_->GetSupportsFullRotation()) return true;
    HDC dc = canvas_->GetHandle();
    // Depth is bits per pixel times planes: a 16-bit display with one plane passes, an 8-bit one
    // gives 8 and fails.
    return GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES) >= 15;
}

double ScreenRatio(TCanvas3D& canvas)
{
    HDC dc = canvas.GetHandle();
    const int v = GetDeviceCaps(dc, VERTSIZE);
    // Physical width over height, so 320 mm by 200 mm gives 1.6. A device that reports no height
    // yields 0, which callers must not divide by.
    return v == 0 ? 0 : double(GetDeviceCaps(dc, HORZSIZE)) / v;
}

TPoint TCustomChartPanel::GetCursorPos()
{
    TPoint p;
    platform::GetCursorPos(p);
    return ScreenToClient(p);
}

void TCustomChartPanel::SetControlRounded()
{
    // SetWindowRgn() sends window position messages that can lead back here through Resize();
    // rounding_ breaks that loop.
    if (rounding_ || !Parent()) return;
    rounding_ = true;
    HRGN r = borderRound_ > 0 ? CreateRoundRectRgn(0, 0, Width(), Height(), borderRound_, borderRound_) : nullptr;
    // The system owns the region once it is set, so it is not deleted here. A null region makes
    // the window rectangular again.
    SetWindowRgn(Handle(), r, true);
    rounding_ = false;
}

void TCustomChartPanel::Resize()
{
    // The region has the fixed size it was created with, so each new size needs a new one.
    if (borderRound_ > 0 && !Loading) SetControlRounded();
    TCustomControl::Resize();
}

void TCustomChartPanel::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    if (Color() == clNone) params.ExStyle |= WS_EX_TRANSPARENT;
}

void TCustomChartPanel::CMMouseLeave(TMessage& m)
{
    SetCursor(SavedCursor);
    Panning.Active = false;
    TCustomControl::CMMouseLeave(m);
}

void TCustomChartPanel::WMEraseBkgnd(TWMEraseBkgnd& m)
{
    if (ChartEraseBack) TCustomControl::WMEraseBkgnd(m);
    // Tells Windows that the background is done even if nothing was erased, which avoids a flash
    // before the chart is painted.
    m.Result = 1;
}

void TCustomChartPanel::WMGetDlgCode(TWMGetDlgCode& m)
{
    TCustomControl::WMGetDlgCode(m);
    // Without this flag a dialog would use the arrow keys to move the focus. The inherited answer
    // is kept.
    m.Result |= DLGC_WANTARROWS;
}

void TCustomChartPanel::WndProc(TMessage& m)
{
    TCustomControl::WndProc(m);
    // A system colour such as clBtnFace can look different now although no property changed, so
    // the stored picture is out of date.
    if (m.Msg == CM_SYSCOLORCHANGE) Invalidate();
}

// ---------------------------------------------------------------- extended panel

void TBackImage::Assign(const TPersistent& source)
{
    // Placement comes only from another TBackImage; a plain picture replaces the image and keeps
    // the current mode and offsets.
    if (auto* b = dynamic_cast<const TBackImage*>(&source)) {
        inside_ = b->inside_;
        left_ = b->left_;
        mode_ = b->mode_;
        top_ = b->top_;
    }
    TPicture::Assign(source);
}

TCustomChartPanelExtended::TCustomChartPanelExtended(TComponent* owner) : TCustomChartPanel(owner) {}
TCustomChartPanelExtended::TCustomChartPanelExtended(TComponent* owner, TKeepInDerived k) : TCustomChartPanel(owner, k) {}
TCustomChartPanelExtended::~TCustomChartPanelExtended() = default;

void TCustomChartPanelExtended::Assign(const TPersistent& source)
{
    if (auto* p = dynamic_cast<const TCustomChartPanelExtended*>(&source)) {
        // The pointers are passed on as they are, so a source without a back image or gradient
        // removes this panel's. The base part runs last, and its Invalidate() covers these changes
        // too.
        SetBackImage(p->backImage_.get());
        SetGradient(p->gradient_.get());
        AllowPanning = p->AllowPanning;
        Zoom.Assign(p->Zoom);
    }
    TCustomChartPanel::Assign(source);
}

TChartGradient& TCustomChartPanelExtended::Gradient()
{
    if (!gradient_) {
        gradient_ = std::make_unique<TChartGradient>([this](TObject* s) { CanvasChanged(s); });
        TStreamDefaults::Keep(*gradient_);
    }
    return *gradient_;
}

void TCustomChartPanelExtended::SetGradient(const TChartGradient* g)
{
    if (g) Gradient().Assign(*g);
    else gradient_.reset();
}

TBackImage& TCustomChartPanelExtended::GetBackImage()
{
    if (!backImage_) {
        backImage_ = std::make_unique<TBackImage>();
        backImage_->OnChange = [this](TObject* s) { CanvasChanged(s); };
    }
    return *backImage_;
}

// Reading the back image creates an empty one, so the pointer alone does not prove that there is a
// picture to draw.
bool TCustomChartPanelExtended::HasBackImage() const { return backImage_ && backImage_->Graphic(); }

bool TCustomChartPanelExtended::GetBackImageInside() const { return backImage_ && backImage_->Inside(); }

bool TCustomChartPanelExtended::GetBackImageTransp() const
{
    return backImage_ && backImage_->Graphic() && backImage_->Graphic()->Transparent();
}

void TCustomChartPanelExtended::SetBackImageTransp(bool v)
{
    // With no picture loaded the value is dropped, not remembered for a later one.
    if (backImage_ && backImage_->Graphic()) backImage_->Graphic()->SetTransparent(v);
}

void TCustomChartPanelExtended::SetBackImage(const TBackImage* image)
{
    if (image) BackImage().Assign(*image);
    else backImage_.reset();
}

void TCustomChartPanelExtended::UndoZoom()
{
    // The handler runs while Zoomed is still true.
    if (OnUndoZoom) OnUndoZoom(this);
    Invalidate();
    Zoomed = false;
}

void TCustomChartPanelExtended::PanelPaint(const TRect& rect)
{
    TCanvas3D& c = *ChartCanvas();
    TRect r = rect;
    c.FrontPlaneBegin();
    if (Shadow().Size() > 0) {
        // The strip beside the shadow must look like what surrounds the panel, hence the parent's
        // colour. The panel then shrinks by the shadow's size, and everything below is painted
        // into the smaller rectangle.
        c.Brush().SetColor(Parent() ? Parent()->Color() : Color());
        c.Brush().SetStyle(bsSolid);
        c.EraseBackground(r);
        r.Right -= Shadow().HorizSize();
        r.Bottom -= Shadow().VertSize();
        Shadow().Draw(c, r);
    }
    FillPanelRect(r);
    if (HasBackImage() && !backImage_->Inside()) DrawBitmap(r, 0);
    DrawPanelBevels(r);
    c.FrontPlaneEnd();
}

void TCustomChartPanelExtended::FillPanelRect(const TRect& r)
{
    TCanvas3D& c = *ChartCanvas();
    c.FrontPlaneBegin();
    // A visible gradient wins over the plain colour and is drawn on paper as well; the plain
    // colour is printed only with PrintChartPanel. A clNone panel without a gradient is left
    // unpainted.
    if (gradient_ && gradient_->Visible()) {
        gradient_->Draw(c, r, 0);
    } else if ((!IsPrinting || PrintChartPanel) && Color() != clNone) {
        c.Brush().SetColor(Color());
        c.Brush().SetStyle(bsSolid);
        c.EraseBackground(r);
    }
    c.FrontPlaneEnd();
}

void TCustomChartPanelExtended::DrawBitmap(const TRect& rect, int z)
{
    if (!HasBackImage()) return;
    TCanvas3D& c = *ChartCanvas();
    TGraphic* g = backImage_->Graphic();
    TRect r = rect;
    const bool orthogonal = View3DOptions().Orthogonal();
    // At z = 0 the image lies flat on the panel. Deeper, the canvas projects it itself unless the
    // view is orthogonal; there toFront() moves the rectangle and the image is drawn flat.
    const bool threeD = z > 0 && View3D() && !orthogonal;
    auto toFront = [&] {
        if (z > 0 && orthogonal) {
            r = c.CalcRect3D(r, z);
            if (!View3D()) ++r.Top;
        }
    };
    // A stretched image fills the rectangle exactly, so it needs no clipping and returns early.
    if (backImage_->Mode() == pbmStretch) {
        if (threeD) {
            c.StretchDraw(r, g, z);
        } else {
            toFront();
            c.StretchDraw(r, g);
        }
        return;
    }
    const bool clip = CanClip();
    if (clip) {
        if (z == 0) c.ClipRectangle(r);
        else c.ClipCube(r, 0, Depth3D);
    }
    toFront();
    const int w = r.Width(), h = r.Height();
    if (backImage_->Mode() == pbmTile) {
        const int pw = g->Width(), ph = g->Height();
        // An empty picture would never advance the loops. Tiles keep their full size: 100 wide
        // tiles in 250 start at 0, 100 and 200, and clipping, where CanClip() allows it, cuts the
        // last at 250.
        if (pw > 0 && ph > 0)
            for (int y = 0; y < h; y += ph)
                for (int x = 0; x < w; x += pw) {
                    if (threeD) c.StretchDraw({r.Left + x, r.Top + y, r.Left + x + pw, r.Top + y + ph}, g, z);
                    else c.Draw(r.Left + x, r.Top + y, g);
                }
    } else {
        FillPanelRect(r);
        if (backImage_->Mode() == pbmCustom) {
            r.Left += backImage_->Left();
            r.Top += backImage_->Top();
            r.Right = r.Left + g->Width();
            r.Bottom = r.Top + g->Height();
        } else {
            // Centres the picture: 100 wide in 200 gives (100 - 200) / 2 = -50, so it spans 50 to
            // 150. A larger picture makes the term positive and grows past the rectangle on both
            // sides.
            InflateRect(r, (g->Width() - w) / 2, (g->Height() - h) / 2);
        }
        if (threeD) c.StretchDraw(r, g, z);
        else c.Draw(r.Left, r.Top, g);
    }
    if (clip) c.UnClipRectangle();
}

void TCustomChartPanelExtended::DrawZoomRectangle()
{
    TCanvas3D& c = *ChartCanvas();
    // Resolves system colours to real RGB, which the arithmetic below needs.
    const TColor b = TColor(ColorToRGB(GetBackColor()));
    if (Zoom.HasBrush()) SetBrushCanvas(Zoom.Brush()->Color() ^ (0xFFFFFF - b), *Zoom.Brush(), b);
    else c.Brush().SetStyle(bsClear);
    {
        TNotifyEvent keep = std::move(Zoom.Pen()->OnChange);
        // Not-xor drawing restores the old pixels when the same rectangle is drawn again. The
        // handler is set aside so that setting the mode does not ask for a repaint in the middle
        // of drawing.
        Zoom.Pen()->SetMode(pmNotXor);
        Zoom.Pen()->OnChange = std::move(keep);
    }
    // The pen is mixed with the inverted background to show its own colour: white over C0C0C0
    // gives FFFFFF ^ 3F3F3F = C0C0C0, and not-xor of that with the background gives FFFFFF again.
    c.AssignVisiblePenColor(*Zoom.Pen(), Zoom.Pen()->Color() ^ (0xFFFFFF - b));
    if (!Zoom.HasBrush() || Zoom.Brush()->Style() == bsClear) c.SetBackMode(cbmTransparent);
    c.Rectangle(Zoom.X0, Zoom.Y0, Zoom.X1, Zoom.Y1);
}

void DrawBevel(TChartCanvas& canvas, TBevelCut bevel, TRect& r, int width, int round)
{
    if (bevel == bvNone) return;
    if (round > 0) {
        canvas.Pen().SetColor(bevel == bvLowered ? clBtnShadow : clBtnHighlight);
        canvas.RoundRect(r, round, round);
        InflateRect(r, -width, -width);
        return;
    }
    // Lowered puts the shadow colour first, raised puts it second, and any other visible bevel
    // gets the highlight on both sides.
    canvas.Frame3D(r, bevel == bvLowered ? clBtnShadow : clBtnHighlight,
                   bevel == bvRaised ? clBtnShadow : clBtnHighlight, width);
}

void TCustomChartPanelExtended::DrawPanelBevels(const TRect& rect)
{
    TCanvas3D& c = *ChartCanvas();
    TRect r = rect;
    c.FrontPlaneBegin();
    c.Brush().SetStyle(bsClear);
    if (Border().Visible()) {
        c.AssignVisiblePen(Border());
        int t;
        if (Border().SmallDots()) {
            t = 1;
        } else {
            // The pen straddles its path, so the path moves inwards to keep a thick border inside
            // the panel. For width 5, t = 4 and h = 2: each edge moves in by 2, t becomes 2, then
            // 3 for a square border, and the inner rectangle starts 2 + 3 = 5 pixels in.
            t = Border().Width() - 1;
            if (t > 0) {
                const int h = t / 2;
                r.Left += h + (t % 2);
                r.Top += h + (t % 2);
                r.Right -= h - (h % 2);
                r.Bottom -= h - (h % 2);
                t = h - (h % 2);
            }
        }
        if (BorderRound() < 1) {
            c.Rectangle(r);
            if (!Border().SmallDots()) ++t;
        } else {
            --r.Right;
            --r.Bottom;
            c.RoundRect(r, BorderRound(), BorderRound());
        }
        InflateRect(r, -t, -t);
    }
    if (!IsPrinting || PrintChartPanel) {
        // The border's pen may have left another style, width or mode on the canvas.
        c.Pen().SetStyle(psSolid);
        c.Pen().SetWidth(1);
        c.Pen().SetMode(pmCopy);
        DrawBevel(c, BevelOuter(), r, BevelWidth(), BorderRound());
        // This ring in the panel's own colour separates the two bevels, so it must come between
        // them.
        if (BorderWidth() > 0) c.Frame3D(r, Color(), Color(), BorderWidth());
        DrawBevel(c, BevelInner(), r, BevelWidth(), BorderRound());
    }
    c.FrontPlaneEnd();
}

}  // namespace chart
