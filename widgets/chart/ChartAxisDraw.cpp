// Axis room, labels, title, ticks and grids.
#include <algorithm>
#include <climits>
#include "platform/graphics/Bands.h"
#include <cmath>

#include "platform/graphics/GDI.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartAxisPanel.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartProcs.h"

namespace chart {

using namespace platform;

namespace {
// Default label alignment by (horizontal, other side).
unsigned TableAlign(bool horizontal, bool otherSide)
{
    // The box code in DrawAxisLabel shows how these codes act: 2 puts the text left of x, 6
    // centres it on x, and 8 more lifts it above y. So 14 is centred and above, for a top axis.
    if (!horizontal) return otherSide ? 0 : 2;
    return otherSide ? 14 : 6;
}
}  // namespace

// Room from the axis line outward: the line's width plus one, then the major ticks. Minor ticks
// start beside the major ones, so they count only when longer than that sum. With a pen 1 wide,
// ticks of 4 and minor ticks of 2, the result is 6. It can be negative, since tick lengths may be.
int TChartAxis::SizeTickAxis()
{
    int r = (axisPen_->Visible() ? axisPen_->Width() + 1 : 0) + (ticks_->Visible() ? tickLength_ : 0);
    if (minorTicks_->Visible()) r = std::max(r, minorTickLength_);
    return r;
}

// Measures the room a text takes across the axis. A nonzero defaultSize wins without measuring.
// Empty text stands for the axis' own labels, so the widest one counts. The font stays assigned to
// the canvas afterwards.
int TChartAxis::InternalCalcSize(TChartFont& font, int angle, int defaultSize, const std::string& text)
{
    if (defaultSize != 0) return defaultSize;
    TCanvas3D& c = *chart_->ChartCanvas();
    c.AssignFont(font);
    // True when the text runs parallel to the axis, so its height is what uses up room; at other
    // angles, 45 included, the full text width is reserved.
    const bool alongThickness = horizontal_ ? (angle == 0 || angle == 180) : (angle == 90 || angle == 270);
    if (alongThickness) return c.GetFontHeight();
    if (text.empty()) return MaxLabelsWidth();
    return c.TextWidth(text);
}

// Alternating labels use two rows, so the room doubles; LabelDrawer moves every second label out
// by one row to fill it.
int TChartAxis::SizeLabels()
{
    const int s = InternalCalcSize(GetLabelsFont(), labelsAngle_, labelsSize_, "");
    return labelsAlternate_ ? 2 * s : s;
}

// Moves a position away from the chart: to smaller pixels for a top or left axis, to larger ones
// for a bottom or right axis.
int TChartAxis::InflateAxisPos(int value, int amount) const
{
    if ((horizontal_ && otherSide_) || (!horizontal_ && !otherSide_)) return value - amount;
    return value + amount;
}

void TChartAxis::CalcRect(TRect& r, bool inflate)
{
    DateTimeMode = IsDateTime();
    if (!inflate) {
        AxisLinePos = ApplyPosition(GetRectangleEdge(r), r);
        LabelsLinePos = InflateAxisPos(AxisLinePos, SizeTickAxis());
        TitleLinePos = InflateAxisPos(LabelsLinePos, SizeLabels());
        return;
    }
    // Takes n pixels off the side of r on which this axis lies.
    auto shrink = [&](int n) {
        if (horizontal_) {
            if (otherSide_) r.Top += n;
            else r.Bottom -= n;
        } else {
            if (otherSide_) r.Right -= n;
            else r.Left += n;
        }
    };
    // A depth axis title reserves no room: it is placed at the edge r has before the labels shrink
    // it.
    if (IsDepthAxis) {
        TitleLinePos = otherSide_ ? r.Right : r.Left;
    } else if (title_->Visible() && !title_->Caption().empty()) {
        shrink(InternalCalcSize(title_->Font(), title_->Angle(), titleSize_, title_->Caption()));
        TitleLinePos = GetRectangleEdge(r);
    }
    if (GetLabels()) {
        shrink(SizeLabels());
        LabelsLinePos = GetRectangleEdge(r);
    }
    // Negative tick lengths can make this sum negative; without the test below, shrink would then
    // enlarge r.
    const int n = chart_->CalcWallSize(*this) + SizeTickAxis();
    if (n > 0) shrink(n);
    TitleLinePos = ApplyPosition(TitleLinePos, r);
    LabelsLinePos = ApplyPosition(LabelsLinePos, r);
}

// The depth axis' vertical position, measured up from the chart's bottom on the other side and
// down from its top otherwise.
int TChartAxis::DepthAxisPos() const
{
    return otherSide_ ? chart_->ChartRect.Bottom - CalcZPos() : chart_->ChartRect.Top + CalcZPos();
}

// Labels come before the ticks and grids because drawing them fills TickPixels, which all the
// later steps read. Pass calcPosAxis false when AxisLinePos has been set by the caller, as
// CustomDrawStartEnd does.
void TChartAxis::Draw(bool calcPosAxis)
{
    DateTimeMode = IsDateTime();
    if (calcPosAxis) AxisLinePos = ApplyPosition(GetRectangleEdge(chart_->ChartRect), chart_->ChartRect);
    // LabelDrawer shifts a label while this is false, so with alternating labels the first one of
    // a horizontal axis stays in the near row and the first one of a vertical axis goes to the far
    // row.
    alternateRow_ = horizontal_;
    if (title_->Visible() && !title_->Caption().empty()) {
        if (IsDepthAxis) DrawTitle(TitleLinePos, DepthAxisPos());
        else if (horizontal_) DrawTitle(CenterPixel, TitleLinePos);
        else DrawTitle(TitleLinePos, CenterPixel);
    }
    // LabelDrawer appends to this list, so ticks left from an earlier drawing would be drawn
    // again.
    TickPixels.clear();
    // Custom items force the value style, whatever CalcLabelStyle would choose.
    DrawLabels(items_->Count() > 0 ? talValue : CalcLabelStyle());

    TCanvas3D& c = *chart_->ChartCanvas();
    c.Brush().SetStyle(bsClear);
    c.SetBackMode(cbmTransparent);
    const int w = chart_->CalcWallSize(*this);
    if (axisPen_->Visible()) {
        c.AssignVisiblePen(*axisPen_);
        // A depth axis runs along z, so here StartPixel and EndPixel are depths and not screen
        // positions.
        if (IsDepthAxis) {
            const int yd = otherSide_ ? chart_->CalcWallSize(chart_->BottomAxis()) + chart_->ChartRect.Bottom - DepthPixel
                                      : chart_->ChartRect.Top - DepthPixel;
            c.MoveTo3D(AxisLinePos, yd, StartPixel);
            c.LineTo3D(AxisLinePos, yd, EndPixel);
        } else if (horizontal_) {
            // The bottom line is lowered by its own wall and lengthened by the side walls so that
            // it follows their outer edge; the top line gets no wall offset.
            if (otherSide_)
                c.HorizLine3D(StartPixel, EndPixel, AxisLinePos, DepthPixel);
            else
                c.HorizLine3D(StartPixel - chart_->CalcWallSize(chart_->LeftAxis()),
                              EndPixel + chart_->CalcWallSize(chart_->RightAxis()), AxisLinePos + w, DepthPixel);
        } else {
            c.VertLine3D(otherSide_ ? AxisLinePos + w : AxisLinePos - w, StartPixel,
                         EndPixel + chart_->CalcWallSize(chart_->BottomAxis()), DepthPixel);
        }
    }
    if (ticks_->Visible()) {
        c.AssignVisiblePen(*ticks_);
        for (int p : TickPixels) DrawTick(p, 1, tickLength_, w);
    }
    // Called even without ticks, so that OnBeforeGrids still runs.
    DrawGrids(int(TickPixels.size()));
    if (ticksInner_->Visible()) {
        c.AssignVisiblePen(*ticksInner_);
        for (int p : TickPixels) DrawTick(p, -1, -tickInnerLength_, w);
    }
    // DrawMinor reads the last tick without a check on a logarithmic axis, so it must not be
    // called with an empty list.
    if (!TickPixels.empty()) {
        if (minorTicks_->Visible()) DrawMinor(false);
        if (minorGrid_->Visible()) DrawMinor(true);
    }
    c.SetBackMode(cbmOpaque);
}

// Draws one tick from b to b + ln pixels off the axis line; positive values point away from the
// chart, negative ones into it. For a left axis at 50 without a wall, b 1 and ln 4 give 49 to 45,
// while b -1 and ln -3 give 51 to 54. The wall size w moves the start outward, except on top and
// depth axes.
void TChartAxis::DrawTick(int p, int b, int ln, int w)
{
    TCanvas3D& c = *chart_->ChartCanvas();
    const bool is3D = chart_->View3D();
    if (IsDepthAxis) {
        const int s = otherSide_ ? 1 : -1;
        c.HorizLine3D(AxisLinePos + s * b, AxisLinePos + s * (b + ln), DepthAxisPos(), p);
    } else if (otherSide_) {
        if (horizontal_) c.VertLine3D(p, AxisLinePos - b, AxisLinePos - b - ln, DepthPixel);
        else c.HorizLine3D(AxisLinePos + w + b, AxisLinePos + w + b + ln, p, DepthPixel);
    } else {
        const int off = b + w;
        if (horizontal_) {
            if (is3D) c.VertLine3D(p, AxisLinePos + off, AxisLinePos + off + ln, DepthPixel);
            else c.DoVertLine(p, AxisLinePos + off, AxisLinePos + off + ln);
        } else {
            if (is3D) c.HorizLine3D(AxisLinePos - off, AxisLinePos - off - ln, p, DepthPixel);
            else c.DoHorizLine(AxisLinePos - off, AxisLinePos - off - ln, p);
        }
    }
}

void TChartAxis::DrawGrids(int numTicks)
{
    // Runs before the visibility test, so the handler is called for a hidden grid too and may
    // still change the grid's settings.
    if (OnBeforeGrids) OnBeforeGrids(this);
    if (!grid_->Visible()) return;
    TCanvas3D& c = *chart_->ChartCanvas();
    // Lines only at the ticks held.
    numTicks = int(std::min<std::size_t>(std::size_t(std::max(numTicks, 0)), TickPixels.size()));
    c.SetBackMode(cbmTransparent);
    c.Brush().SetStyle(bsClear);
    c.AssignVisiblePenColor(*grid_, grid_->Color() == clUseSeriesColor ? TColor(0x808080) : grid_->Color());
    // Centred lines stand halfway between neighbouring ticks, so n ticks give n - 1 lines: ticks
    // at 100 and 140 give one at 120, and a single tick gives none.
    if (grid_->Centered()) {
        for (int i = 1; i < numTicks; ++i)
            DrawGridLine(ChartRound((TickPixels[std::size_t(i)] + TickPixels[std::size_t(i - 1)]) * 0.5));
    } else {
        for (int i = 0; i < numTicks; ++i) DrawGridLine(TickPixels[std::size_t(i)]);
    }
}

void TChartAxis::DrawGridLine(int p)
{
    // Lines on either end pixel are left out. The test needs StartPixel below EndPixel; with the
    // two reversed no line passes.
    if (!(StartPixel < p && p < EndPixel)) return;
    TCanvas3D& c = *chart_->ChartCanvas();
    const TRect& r = chart_->ChartRect;
    // Here p is a depth: one line goes up the left side and one across the bottom, both at that
    // depth.
    if (IsDepthAxis) {
        c.VertLine3D(r.Left, r.Top, r.Bottom, p);
        c.HorizLine3D(r.Left, r.Right, r.Bottom, p);
    } else if (chart_->View3D()) {
        const int d = chart_->Depth3D;
        if (chart_->AxisBehind()) {
            if (!HideBackGrid) {
                if (horizontal_) c.VertLine3D(p, r.Top, r.Bottom, d);
                else c.HorizLine3D(r.Left, r.Right, p, d);
            }
            // The grid's ZPosition is a percentage of the depth at which the side line starts.
            // With a depth of 40 and a ZPosition of 25 it runs from 10 to 40; at 100 it has no
            // length and is skipped.
            const int z0 = ChartRound(d * grid_->ZPosition() * 0.01);
            if (!HideSideGrid && z0 != d) {
                if (horizontal_) c.ZLine3D(p, AxisLinePos, z0, d);
                else c.ZLine3D(AxisLinePos, p, z0, d);
            }
        } else {
            if (horizontal_) c.VertLine3D(p, r.Top, r.Bottom, 0);
            else c.HorizLine3D(r.Left, r.Right, p, 0);
        }
    } else if (horizontal_) {
        c.DoVertLine(p, r.Top + 1, r.Bottom);
    } else {
        c.DoHorizLine(r.Left + 1, r.Right, p);
    }
}

// Draws the minor ticks, or the minor grid when grid is set, at the same places. Both come from
// TickPixels, so the major ticks must be known first.
void TChartAxis::DrawMinor(bool grid)
{
    TCanvas3D& c = *chart_->ChartCanvas();
    c.SetBackMode(cbmTransparent);
    c.Brush().SetStyle(bsClear);
    c.AssignVisiblePen(grid ? static_cast<TChartPen&>(*minorGrid_) : static_cast<TChartPen&>(*minorTicks_));
    const int w = chart_->CalcWallSize(*this);
    auto mark = [&](int q) {
        if (!(StartPixel < q && q < EndPixel)) return;
        if (grid) DrawGridLine(q);
        else DrawTick(q, 1, minorTickLength_, w);
    };
    const int k = minorTickCount_;
    // k marks split a gap into k + 1 parts; 3 marks stand at a quarter, a half and three quarters.
    const double f = 1.0 / (k + 1.0);
    const std::vector<int>& t = TickPixels;
    // Marks j = 1 .. k at place(j), monotone in j: each pixel that takes a mark is marked once,
    // so the work follows the axis' pixels and not the count.
    constexpr long long before = LLONG_MIN, after = LLONG_MAX;
    auto marks = [&](auto place) {
        auto key = [&](long long j) {
            const long long q = place(j);
            // All places on or beyond an end of the axis share one key, so long runs of them need
            // not be told apart. What remains lies strictly between two int pixels, which makes
            // the cast to int below lossless.
            return q <= StartPixel ? before : q >= EndPixel ? after : q;
        };
        ForEachShown(1, k, key, [&](long long j) {
            const long long q = key(j);
            if (q != before && q != after) mark(int(q));
            return true;
        });
    };
    if (!logarithmic_) {
        // A single tick gives no spacing to divide.
        if (t.size() < 2) return;
        // The stretches before the first tick and after the last both use the first gap's spacing.
        // Ticks 100, 140 and 180 with 3 marks give 90, 80, 70 and 190, 200, 210, then 130, 120,
        // 110 and 170, 160, 150 between them. Descending ticks make the step negative and work the
        // same way.
        const double d0 = (t[1] - t[0]) * f;
        marks([&](long long j) { return t[0] - 0LL - ChartRound(j * d0); });
        marks([&](long long j) { return t.back() + 0LL + ChartRound(j * d0); });
        for (std::size_t i = 1; i < t.size(); ++i) {
            const double d = (t[i] - t[i - 1]) * f;
            marks([&](long long j) { return t[i] - 0LL - ChartRound(d * j); });
        }
        return;
    }
    // On a logarithmic axis the marks are even in value, not in pixels, so the ticks are turned
    // back into values. Each start opens a stretch up to itself times the base; one is added below
    // the last tick and one above the last start stored, to cover the axis' ends.
    std::vector<double> starts;
    auto addStart = [&](double v) {
        if (std::find(starts.begin(), starts.end(), v) == starts.end()) starts.push_back(v);
    };
    addStart(CalcPosPoint(t.back()) / logBase_);
    for (int p : t) addStart(CalcPosPoint(p));
    addStart(starts.back() * logBase_);
    for (double v : starts)
        marks([&](long long j) {
            // From 10 with base 10 and 3 marks, x is 32.5, 55 and 77.5.
            const double x = v + j * (v * logBase_ - v) * f;
            if (x > ScaleMaximum) return after;
            // Written as a negation so that a NaN is also dropped here. Values outside the scale
            // are sorted out before they are mapped to a pixel.
            if (!(x >= ScaleMinimum)) return before;
            // The 0LL makes this a long long like the other returns, which the lambda's deduced
            // type requires.
            return 0LL + ValueToPixel(x);
        });
}

void TChartAxis::DrawTitle(int x, int y)
{
    TCanvas3D& c = *chart_->ChartCanvas();
    // DrawAxisLabel measures with the font the canvas holds, so the title's font must be set
    // first.
    c.AssignFont(title_->Font());
    c.SetBackMode(cbmTransparent);
    if (IsDepthAxis) {
        c.SetTextAlign(DepthAxisAlign());
        c.TextOut3D(x, y, chart_->Depth3D / 2, title_->Caption());
        return;
    }
    // With exponents on, DrawAxisLabel would split a title at its first letter e and raise the
    // rest, so the setting is off for this call. Titles drawn this way also pass through
    // OnDrawLabel.
    const bool keep = labelsExponent_;
    labelsExponent_ = false;
    DrawAxisLabel(x, y, title_->Angle(), title_->Caption(), title_.get());
    labelsExponent_ = keep;
}

void TChartAxis::LabelDrawer(int p, const std::string& text, TChartCustomShape* shape)
{
    // Recorded before p is shifted for the text below, so the tick stays at the label's true
    // position.
    if (tickOnLabelsOnly_) TickPixels.push_back(p);
    TCanvas3D& c = *chart_->ChartCanvas();
    c.AssignFont(shape ? shape->Font() : GetLabelsFont());
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetStyle(bsClear);
    if (IsDepthAxis) {
        c.SetTextAlign(DepthAxisAlign());
        if (chart_->View3DOptions().Orthogonal() || chart_->View3DOptions().Rotation() == 360) p += c.GetFontHeight() / 2;
        const int x = otherSide_ ? LabelsLinePos : LabelsLinePos - c.TextWidth("W") / 2 - 2;
        c.TextOut3D(x, DepthAxisPos(), p, text);
        return;
    }
    int cr = LabelsLinePos;
    if (labelsAlternate_) {
        if (!alternateRow_) {
            if (horizontal_) cr = LabelsLinePos + (otherSide_ ? -c.GetFontHeight() : c.GetFontHeight());
            else cr = LabelsLinePos + (otherSide_ ? MaxLabelsWidth() : -MaxLabelsWidth());
        }
        // Flipped before the label is drawn, so a label that OnDrawLabel suppresses still takes
        // its turn in the rows.
        alternateRow_ = !alternateRow_;
    }
    if (horizontal_) DrawAxisLabel(p, cr, labelsAngle_, text, shape);
    else DrawAxisLabel(cr, p, labelsAngle_, text, shape);
}

// Draws a label of one or more lines at an anchor point. The angle picks the alignment and a first
// shift, the line count then places the whole block, and the box and lines follow. The anchor is
// kept one line step before the first line, because the drawing loop steps before it draws.
void TChartAxis::DrawAxisLabel(int x, int y, int angle, std::string text, TChartCustomShape* shape)
{
    TCanvas3D& c = *chart_->ChartCanvas();
    const int h = c.GetFontHeight(), h2 = h / 2;
    unsigned a = 0;
    switch (angle) {
    case 0:
    case 360:
        if (horizontal_ || labelsAlign_ == alDefault) {
            a = TableAlign(horizontal_, otherSide_);
        } else if (otherSide_) {
            // Opposite alignment anchors the text at the far side of the label room, running back
            // towards the axis.
            a = 2;
            x += SizeLabels();
        } else {
            a = 0;
            x -= SizeLabels();
        }
        if (!horizontal_) y -= h2;
        break;
    case 45:
        a = 0;
        if (horizontal_ && otherSide_) {
            const int w = c.TextWidth("Wj");
            x -= w;
            y -= w;
        } else {
            const int w = c.TextWidth(text);
            // Moves the anchor back along the diagonal by the text's length, so that the text ends
            // at the tick: a width of 100 shifts it about 71 pixels left and down.
            x -= ChartRound(w * std::sin(M_PI / 4));
            y += ChartRound(w * std::sin(M_PI / 4));
        }
        break;
    case 90:
        if (horizontal_) {
            a = TableAlign(false, otherSide_);
            x -= h2;
        } else {
            a = otherSide_ ? 6 : 14;
        }
        break;
    case 180:
        a = TableAlign(horizontal_, !otherSide_);
        if (!horizontal_) y += h2;
        break;
    case 270:
        if (horizontal_) {
            a = TableAlign(false, !otherSide_);
            x += h2;
        } else {
            a = otherSide_ ? 14 : 6;
        }
        break;
    default: a = 0;
    }
    // A separator at the end opens no further line: an empty text has 0 lines, "a" plus a
    // separator 1, and "a", separator, "b" 2.
    auto countLines = [](const std::string& t) {
        if (t.empty()) return 0;
        int n = int(std::count(t.begin(), t.end(), ChartLineSeparator));
        if (t.back() != ChartLineSeparator) ++n;
        return n;
    };
    int lines = countLines(text);
    // At 180 and 270 degrees the lines follow each other in the opposite direction, hence the
    // negative step.
    const int f = (angle == 180 || angle == 270) ? -h : h;
    const int m = ChartRound(double(f) * lines);
    if (horizontal_) {
        if (angle == 0) y -= otherSide_ ? m : f;
        else if (angle == 180) y -= otherSide_ ? f : m;
        else if (angle == 90 || angle == 270) x -= ChartRound(f * 0.5 * (lines + 1));
    } else {
        // Centres the block on the tick together with the earlier half-height shift. With height
        // 12 and two lines, y moves by 6 and 18 up, the first step brings 12 back, and the
        // 24-pixel block starts 12 above the tick.
        if (angle == 0 || angle == 180) y -= ChartRound(f * 0.5 * (lines + 1));
        else if (angle == 90) x -= otherSide_ ? f : m;
        else if (angle == 270) x -= otherSide_ ? m : f;
    }
    TChartCustomShape* box = shape ? shape : &items_->Format();
    if (!box->Transparent()) {
        const int g = c.TextWidth("W") >> 1;
        int mlines = 0;
        const int wt = chart_->MultiLineTextWidth(text, mlines);
        const int ht = h * mlines;
        TRect r;
        r.Left = x;
        // The first line is drawn one step past y, so the box starts there too.
        r.Top = y + f;
        unsigned aa = a;
        // The 8 in the code means the text stands above its anchor, so the box is raised by its
        // height before the horizontal part is examined.
        if (aa >= 8) {
            r.Top -= ht;
            aa -= 8;
        }
        r.Bottom = r.Top + ht;
        r.Right = r.Left + wt;
        if (aa == 2) {
            r.Right = r.Left;
            r.Left -= wt;
        } else if (aa == 6) {
            const int d = (r.Right - r.Left) / 2;
            r.Left -= d;
            r.Right -= d;
        }
        r.Left -= g;
        r.Right += g;
        if (DepthPixel != 0) r = c.CalcRect3D(r, DepthPixel);
        box->DrawRectRotated(r, labelsAngle_, DepthPixel);
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetStyle(bsClear);
        // The lines below are measured and drawn in the canvas font, so it is set again in case
        // drawing the box changed it.
        c.AssignFont(shape ? shape->Font() : GetLabelsFont());
    }
    c.SetTextAlign(a);
    int z = DepthPixel;
    bool drawLabel = true;
    // The handler may move the label, change its text or refuse it. Lines are counted again for
    // the new text, but the box is already drawn and the block's offset still follows the old
    // count.
    if (OnDrawLabel) {
        OnDrawLabel(this, x, y, z, text, drawLabel);
        if (drawLabel) lines = countLines(text);
    }
    if (drawLabel && lines > 0) {
        std::size_t start = 0;
        for (int k = 0; k < lines; ++k) {
            const std::size_t at = text.find(ChartLineSeparator, start);
            const std::string line = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
            start = at == std::string::npos ? text.size() : at + 1;
            if (angle == 0) {
                y += f;
                std::size_t e = std::string::npos;
                for (std::size_t i = 0; i < line.size(); ++i)
                    if (line[i] == 'E' || line[i] == 'e') {
                        e = i;
                        break;
                    }
                if (labelsExponent_ && e != std::string::npos) {
                    const std::string mantissa = line.substr(0, e), exponent = line.substr(e + 1);
                    const int kk = h - 1, size = c.Font().Size();
                    // An aligned text is built from its right end: the exponent goes first, and
                    // its width must be measured before the full font size returns, so that the
                    // mantissa fits to its left. "1.5E3" becomes 1.5 with a raised 3, at size 9
                    // for a font of 12.
                    if (c.GetTextAlign() != 0) {
                        c.Font().SetSize(size - size / 4);
                        c.TextOut3D(x, y - kk / 2 + 2, z, exponent);
                        const int we = c.TextWidth(exponent);
                        c.Font().SetSize(size);
                        c.TextOut3D(x - we - 1, y, z, mantissa);
                    } else {
                        c.TextOut3D(x, y, z, mantissa);
                        const int wm = c.TextWidth(mantissa);
                        c.Font().SetSize(size - size / 4);
                        c.TextOut3D(x + wm + 1, y - kk / 2 + 2, z, exponent);
                        c.Font().SetSize(size);
                    }
                } else {
                    c.TextOut3D(x, y, z, line);
                }
                continue;
            }
            if (angle == 180) y += f;
            else if (angle == 90 || angle == 270) x += f;
            c.RotateLabel3D(x, y, z, line, angle);
        }
    }
    c.SetTextAlign(0);
}

// The strip between the axis line and the labels line, widened by the click gap on the axis line's
// inner side. For a left axis at 50 with labels at 44 it spans 44 to 53.
TRect TChartAxis::AxisRect() const
{
    const int a0 = std::min(StartPixel, EndPixel), a1 = std::max(StartPixel, EndPixel);
    int c0 = std::min(LabelsLinePos, AxisLinePos), c1 = std::max(LabelsLinePos, AxisLinePos);
    if (AxisLinePos >= LabelsLinePos) c1 += ChartAxisClickGap;
    else c0 -= ChartAxisClickGap;
    return horizontal_ ? TRect{a0, c0, a1, c1} : TRect{c0, a0, c1, a1};
}

bool TChartAxis::Clicked(int x, int y)
{
    if (!chart_->IsAxisVisible(*this)) return false;
    TRect r = AxisRect();
    // In 3D the strip is projected at the depth where the axis stands: the back for the other
    // side, the front otherwise.
    if (chart_->View3D()) r = chart_->ChartCanvas()->CalcRect3D(r, otherSide_ ? chart_->Depth3D : 0);
    return PointInRect(r, x, y);
}

// Draws the axis at positions given by the caller. These positions stay in the axis afterwards;
// only the grid's visibility is put back.
void TChartAxis::CustomDrawStartEnd(int posLabels, int posTitle, int posAxis, bool gridVisible, int startPos,
                                    int endPos)
{
    LabelsLinePos = posLabels;
    TitleLinePos = posTitle;
    AxisLinePos = posAxis;
    StartPixel = startPos;
    EndPixel = endPos;
    RecalcSizeCenter();
    const bool keep = grid_->Visible();
    // The handler is taken off while the visibility is switched, so the temporary change is not
    // reported as a change of settings, and returns only after the old value is back.
    TNotifyEvent change = std::move(grid_->OnChange);
    grid_->SetVisible(gridVisible);
    Draw(false);
    grid_->SetVisible(keep);
    grid_->OnChange = std::move(change);
}

void TChartAxis::CustomDraw(int posLabels, int posTitle, int posAxis, bool gridVisible)
{
    InternalCalcPositions();
    CustomDrawStartEnd(posLabels, posTitle, posAxis, gridVisible, StartPixel, EndPixel);
}

// Draws with a temporary fixed scale. The fields are written directly and not through their
// setters, and Restore puts them back on leaving, even by an exception. StartPixel, EndPixel and
// the line positions are not restored.
void TChartAxis::CustomDrawMinMaxStartEnd(int posLabels, int posTitle, int posAxis, bool gridVisible, double aMin,
                                          double aMax, double aIncrement, int startPos, int endPos)
{
    const double oldMin = minimum_, oldMax = maximum_, oldInc = increment_;
    const bool oldAuto = automatic_, oldAutoMin = automaticMinimum_, oldAutoMax = automaticMaximum_;
    struct Restore {
        TChartAxis& a;
        double mn, mx, inc;
        bool au, amin, amax;
        ~Restore()
        {
            a.minimum_ = mn;
            a.maximum_ = mx;
            a.increment_ = inc;
            a.automatic_ = au;
            a.automaticMinimum_ = amin;
            a.automaticMaximum_ = amax;
            // The scale limits go back to the stored minimum and maximum, and the range must then
            // be recalculated, as it still describes the temporary scale.
            a.ScaleMinimum = mn;
            a.ScaleMaximum = mx;
            a.InternalCalcRange();
        }
    } restore{*this, oldMin, oldMax, oldInc, oldAuto, oldAutoMin, oldAutoMax};
    automatic_ = automaticMinimum_ = automaticMaximum_ = false;
    minimum_ = aMin;
    maximum_ = aMax;
    increment_ = aIncrement;
    ScaleMinimum = aMin;
    ScaleMaximum = aMax;
    CustomDrawStartEnd(posLabels, posTitle, posAxis, gridVisible, startPos, endPos);
}

void TChartAxis::CustomDrawMinMax(int posLabels, int posTitle, int posAxis, bool gridVisible, double aMin,
                                  double aMax, double aIncrement)
{
    // Uses the start and end pixels the axis holds now; unlike CustomDraw, it does not calculate
    // them first.
    CustomDrawMinMaxStartEnd(posLabels, posTitle, posAxis, gridVisible, aMin, aMax, aIncrement, StartPixel, EndPixel);
}

}  // namespace chart
