// Chart titles and walls.
#include "widgets/chart/ChartTitles.h"

#include <algorithm>

#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartBlend.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartHtml.h"
#include "widgets/chart/ChartPen.h"

namespace chart {

using namespace platform;

// Space between a title and the chart area; DrawTitle uses it below top titles and above foot
// titles.
int ChartTitleFootDistance = 5;

void TChartCustomShapePosition::Assign(const TPersistent& source)
{
    if (auto* s = dynamic_cast<const TChartCustomShapePosition*>(&source)) {
        customPosition_ = s->customPosition_;
        // A place is copied just where it was set by hand; otherwise DrawTitle works it out anew.
        // Right and Bottom aren't copied, as they follow from the text.
        if (customPosition_) {
            ShapeBounds.Left = s->ShapeBounds.Left;
            ShapeBounds.Top = s->ShapeBounds.Top;
        }
    }
    TChartCustomShape::Assign(source);
}

void TChartCustomShapePosition::SetCustomPosition(bool v)
{
    if (customPosition_ == v) return;
    customPosition_ = v;
    Repaint();
}

void TChartCustomShapePosition::SetLeft(int v)
{
    CheckSetting(v, PositionRange);
    // Set before the equality test, so giving the current value still fixes the title in its
    // place. SetTop works the same way.
    customPosition_ = true;
    if (ShapeBounds.Left == v) return;
    ShapeBounds.Left = v;
    Repaint();
}

void TChartCustomShapePosition::SetTop(int v)
{
    CheckSetting(v, PositionRange);
    customPosition_ = true;
    if (ShapeBounds.Top == v) return;
    ShapeBounds.Top = v;
    Repaint();
}

// ---------------------------------------------------------------- titles

TChartTitle::TChartTitle(TCustomChartPanel* chart) : TChartCustomShapePosition(chart)
{
    DefaultTransparent = true;
    TCustomChartPanel* p = parent_;
    // With parent_ empty, the setter can't reach the chart through it during construction. The
    // walls use the same steps.
    parent_ = nullptr;
    SetTransparent(true);
    parent_ = p;
    // The handler is moved out while the colour is set, so the change isn't reported, and then put
    // back.
    TNotifyEvent keep = std::move(Font().OnChange);
    Font().SetColor(clBlue);
    Font().OnChange = std::move(keep);
}

void TChartTitle::Assign(const TPersistent& source)
{
    if (auto* t = dynamic_cast<const TChartTitle*>(&source)) {
        adjustFrame_ = t->adjustFrame_;
        alignment_ = t->alignment_;
        lines_ = t->lines_;
    }
    TChartCustomShapePosition::Assign(source);
}

void TChartTitle::SetAdjustFrame(bool v)
{
    if (adjustFrame_ == v) return;
    adjustFrame_ = v;
    Repaint();
}

void TChartTitle::SetAlignment(TAlignment v)
{
    if (alignment_ == v) return;
    alignment_ = v;
    Repaint();
}

void TChartTitle::SetText(const std::vector<std::string>& lines)
{
    lines_ = lines;
    Repaint();
}

void TChartTitle::SetCaption(const std::string& text)
{
    lines_.clear();
    // An empty caption leaves no lines at all, and DrawTitle then draws nothing and takes no
    // space.
    if (!text.empty()) lines_.push_back(text);
    Repaint();
}

bool TChartTitle::Clicked(int x, int y) const
{
    // Tests the frame left by the last DrawTitle, its edges included.
    return Visible() && x >= ShapeBounds.Left && x <= ShapeBounds.Right && y >= ShapeBounds.Top && y <= ShapeBounds.Bottom;
}

// Sizes the frame from the text, draws it and the lines, then takes the used space from ChartRect.
// Titles drawn one after another therefore stack, and their order decides which lies outermost.
void TChartTitle::DrawTitle()
{
    if (!Visible() || lines_.empty() || !parent_) return;
    TCustomChartPanel& chart = *parent_;
    TCanvas3D& c = *chart.ChartCanvas();
    // The frame's thickness: the pen width if the pen shows in a colour of its own, otherwise 0; a
    // bevel replaces it with its own width.
    int f = Pen().Visible() && Pen().Color() != clUseSeriesColor ? Pen().Width() : 0;
    if (Bevel() != bvNone) f = BevelWidth();
    // A reference, so the frame worked out here is also what Clicked tests.
    TRect& r = ShapeBounds;
    if (!CustomPosition()) {
        r = chart.ChartRect;
        if (AtTop) r.Top += f;
    }
    c.AssignFont(Font());
    c.SetTextAlign(0);
    const int h = c.GetFontHeight(), n = int(lines_.size());
    // Top titles grow down from their upper edge and foot titles up from the lower one: two lines
    // of 16 ending at 200 start at 168. n counts the original lines even when markup joins them
    // into one text.
    if (AtTop || CustomPosition()) r.Bottom = r.Top + n * h;
    else r.Top = r.Bottom - n * h;
    if (!CustomPosition()) InflateRect(r, f, f);
    const int w = c.TextWidth("W");
    // With markup the lines are one text, measured and drawn by the markup renderer.
    const bool markup = TextFormat() == ttfHtml;
    const std::vector<std::string> shown =
        markup && !lines_.empty() ? std::vector<std::string>{JoinMarkupLines(lines_)} : lines_;
    // Each shown line measured once, for the frame and for its place.
    std::vector<int> widths;
    for (const std::string& l : shown) widths.push_back(ChartTextWidth(c, l, markup));
    if (adjustFrame_) {
        const int widest = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
        // One "W" of extra width, half of it kept free on either side of the text.
        const int t = w + f + widest;
        if (alignment_ == taLeftJustify) {
            r.Right = r.Left + t;
        } else if (alignment_ == taRightJustify) {
            r.Left = r.Right - t;
        } else {
            // A title placed by hand keeps its left edge as the starting point; otherwise the
            // frame is centred on the width of the chart area.
            if (CustomPosition()) r.Right = r.Left + t;
            const int cx = (r.Left + r.Right) / 2;
            r.Left = cx - t / 2;
            r.Right = cx + t / 2;
        }
    }
    Draw();
    // Set again so that the text doesn't depend on what drawing the frame left on the canvas.
    c.AssignFont(Font());
    c.SetBackMode(cbmTransparent);
    for (int i = 0; i < int(shown.size()); ++i) {
        const std::string& line = shown[std::size_t(i)];
        // Foot lines count upwards from the lower edge: with r.Bottom = 200, h = 16 and f = 2 the
        // first is at 182 and the next at 166.
        const int y = AtTop || CustomPosition() ? r.Top + i * h + f : r.Bottom - h - (i * h + f);
        const int lw = widths[std::size_t(i)];
        const int x = alignment_ == taLeftJustify ? r.Left + w / 2
                      : alignment_ == taRightJustify ? r.Right - lw - w / 2
                                                    : (r.Left + r.Right) / 2 - lw / 2;
        c.TextOut(x, y, line, markup);
    }
    // A title placed by hand lies over the chart and takes no space from it.
    if (!CustomPosition()) {
        int g = ChartTitleFootDistance + f;
        if (!Transparent() && Shadow()) g += Shadow()->VertSize();
        if (AtTop) chart.ChartRect.Top = r.Bottom + g;
        else chart.ChartRect.Bottom = r.Bottom - g - n * h;
        chart.ReCalcWidthHeight();
    }
}

TChartFootTitle::TChartFootTitle(TCustomChartPanel* chart) : TChartTitle(chart)
{
    AtTop = false;
    // The base constructor has already made the font blue; the foot's red italic replaces that,
    // again without a change report.
    TNotifyEvent keep = std::move(Font().OnChange);
    Font().SetColor(clRed);
    Font().SetStyle(fsItalic);
    Font().OnChange = std::move(keep);
}

// ---------------------------------------------------------------- walls

TCustomChartWall::TCustomChartWall(TCustomChart* chart) : TChartCustomShape(chart), chart_(chart)
{
    TCustomChartPanel* p = parent_;
    parent_ = nullptr;
    SetColor(clUseSeriesColor);
    parent_ = p;
}

void TCustomChartWall::Assign(const TPersistent& source)
{
    if (auto* w = dynamic_cast<const TCustomChartWall*>(&source)) {
        autoHide_ = w->autoHide_;
        dark3D_ = w->dark3D_;
        size_ = w->size_;
    }
    TChartCustomShape::Assign(source);
}

void TCustomChartWall::SetAutoHide(bool v) { chart_->SetBooleanProperty(autoHide_, v); }
void TCustomChartWall::SetDark3D(bool v) { chart_->SetBooleanProperty(dark3D_, v); }
void TCustomChartWall::SetSize(int v)
{
    CheckSetting(v, SizeRange);
    chart_->SetIntegerProperty(size_, v);
}

void TCustomChartWall::InitColor(TColor c)
{
    TCustomChartPanel* p = parent_;
    parent_ = nullptr;
    SetColor(c);
    parent_ = p;
    // Stored along with the colour itself, so a wall that hasn't been changed agrees with its
    // default.
    DefaultColor = c;
}

bool TCustomChartWall::ApplyDark3D()
{
    // Darkening needs a fill to work on: a clear brush or a non-empty bitmap rules it out whatever
    // the setting says.
    return Brush().Style() != bsClear && !(Brush().Bitmap() && !Brush().Bitmap()->Empty()) && dark3D_;
}

// HasGradient is asked first, so that Gradient() isn't called on a wall that has none.
bool TCustomChartWall::HasGradient_() { return TChartCustomShape::HasGradient() && Gradient().Visible(); }

bool TCustomChartWall::ShouldDraw() { return chart_->View3DWalls() && Visible() && !autoHide_; }

TChartBackWall::TChartBackWall(TCustomChart* chart) : TCustomChartWall(chart)
{
    InitColor(clSilver);
    DefaultTransparent = true;
    TCustomChartPanel* p = parent_;
    parent_ = nullptr;
    SetTransparent(true);
    parent_ = p;
}

TChartRightWall::TChartRightWall(TCustomChart* chart) : TCustomChartWall(chart)
{
    InitColor(clSilver);
    // The qualified call runs that class's version directly, so the right wall starts out hidden.
    TChartCustomShapeBrushPen::SetVisible(false);
}

TChartWalls::TChartWalls(TCustomChart* chart)
{
    back_ = std::make_unique<TChartBackWall>(chart);
    left_ = std::make_unique<TChartWall>(chart);
    left_->InitColor(0x80FFFF);
    bottom_ = std::make_unique<TChartWall>(chart);
    bottom_->InitColor(clWhite);
    right_ = std::make_unique<TChartRightWall>(chart);
}

TChartWalls::~TChartWalls() = default;

void TChartWalls::Assign(const TChartWalls& s)
{
    // Copies settings into the existing walls, so they stay tied to the chart they were made for.
    back_->Assign(*s.back_);
    bottom_->Assign(*s.bottom_);
    left_->Assign(*s.left_);
    right_->Assign(*s.right_);
}

void TChartWalls::SetSize(int size)
{
    left_->SetSize(size);
    right_->SetSize(size);
    back_->SetSize(size);
    bottom_->SetSize(size);
}

}  // namespace chart
