// The chart legend.
// A map of this file, top to bottom:
// - The legend's symbol (TLegendSymbol): copying, width, drawing.
// - The legend's title (TLegendTitle): text, alignment, height and width, its box and text.
// - The legend (TCustomChartLegend): its first item's top, gradient, symbol pen, column
//   widths, copying, the published settings' setters, whether it is drawn and its style,
//   the series it lists (named before it is read), item texts and height.
// - Drawing: DrawLegend counts the items, lays their texts out, fits them in columns or
//   rows, places the legend beside the chart (shrinking the chart's rectangle), then draws
//   the title and each item with its symbol, check box and text.
// - Clicks: the item at a point, a press on an item's check box.
#include "widgets/chart/ChartLegend.h"

#include <algorithm>
#include <cmath>

#include "base/StrUtils.h"
#include "platform/graphics/GDI.h"
#include "widgets/chart/Chart.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartConst.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartHtml.h"
#include "widgets/chart/ChartPen.h"
#include "widgets/chart/ChartProcs.h"

namespace chart {

using namespace platform;

// Lays out and paints the legend and answers clicks on it. DrawLegend runs a fixed sequence:
// settle the effective style, count the items, measure with the legend's font, fit rows and
// columns, place the box, paint, and last take space from the chart. The steps pass results on
// through members such as ShapeBounds, LastItem, RowCount, ColumnCount and SymbolWidthPx, so their
// order matters, and Clicked reads the same members after a draw to find an item. The item texts
// live only within one DrawLegend call. Changes to the symbol's pen and gradient reach the
// legend's Repaint.
TLegendSymbol::TLegendSymbol(TCustomChartLegend* legend) : legend_(legend)
{
    auto change = [legend](TObject*) { legend->Repaint(); };
    gradient_ = std::make_unique<TChartGradient>(change);
    pen_ = std::make_unique<TChartPen>(change);
}

TLegendSymbol::~TLegendSymbol() = default;

void TLegendSymbol::Repaint() { legend_->Repaint(); }

// The pen and gradient are copied by content, so each symbol keeps its own objects and their
// change handlers. A source of another type is ignored.
void TLegendSymbol::Assign(const TPersistent& source)
{
    auto* other = dynamic_cast<const TLegendSymbol*>(&source);
    if (!other) return;
    continuous_ = other->continuous_;
    gradient_->Assign(*other->gradient_);
    pen_->Assign(*other->pen_);
    position_ = other->position_;
    squared_ = other->squared_;
    width_ = other->width_;
    widthUnits_ = other->widthUnits_;
    visible_ = other->visible_;
    Repaint();
}

// A squared symbol takes its width from the item height and ignores the units. Otherwise the width
// is in pixels or a percentage of w: 20 with w at 80 gives 16. The squared case reads the canvas
// font through CalcItemHeight, so the legend's font must be selected first.
int TLegendSymbol::CalcWidth(int w)
{
    if (!visible_) return 0;
    if (squared_) return legend_->CalcItemHeight() - 5;
    if (widthUnits_ == lcsPixels) return width_;
    return ChartRound(double(w) * width_ / 100);
}

void TLegendSymbol::Draw(TColor color, const TRect& r)
{
    if (!legend_->Parent()) return;
    TCanvas3D& c = *legend_->Parent()->ChartCanvas();
    c.AssignVisiblePen(*pen_);
    if (gradient_->Visible()) {
        // The item's colour becomes the gradient's end. The brush is cleared afterwards so that
        // the frame's rectangle does not paint over the gradient.
        gradient_->SetEndColor(color);
        gradient_->Draw(c, r, 0);
        c.Brush().SetStyle(bsClear);
    } else {
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(clWhite);
    }
    if (pen_->Visible()) c.Rectangle(r);
}

TLegendTitle::TLegendTitle(TCustomChartPanel* chart) : TChartShape(chart)
{
    TCustomChartPanel* p = parent_;
    // The parent is taken away while the default transparency is set, so the setter finds no chart
    // to act on during construction.
    parent_ = nullptr;
    DefaultTransparent = true;
    SetTransparent(true);
    parent_ = p;
    // The change handler is set aside while the default font style is applied and then put back;
    // the shadow's defaults below are set the same way.
    TNotifyEvent keep = std::move(Font().OnChange);
    Font().SetStyle(fsBold);
    Font().OnChange = std::move(keep);
    if (Shadow()) {
        TNotifyEvent k = std::move(Shadow()->OnChange);
        Shadow()->SetSize(2);
        Shadow()->SetColor(clSilver);
        Shadow()->OnChange = std::move(k);
    }
}

// A source that is not a legend title still passes its shape settings to the base class; only the
// lines and the alignment need the exact type.
void TLegendTitle::Assign(const TPersistent& source)
{
    if (auto* t = dynamic_cast<const TLegendTitle*>(&source)) {
        lines_ = t->lines_;
        textAlignment_ = t->textAlignment_;
    }
    TChartShape::Assign(source);
}

void TLegendTitle::SetText(const std::vector<std::string>& lines)
{
    lines_ = lines;
    Repaint();
}

void TLegendTitle::SetCaption(const std::string& text)
{
    lines_.clear();
    // An empty caption means no lines, not one blank line that would still take up height.
    if (!text.empty()) lines_.push_back(text);
    Repaint();
}

void TLegendTitle::SetTextAlignment(TAlignment v)
{
    if (StoreChanged(textAlignment_, v)) Repaint();
}

// Leaves the title's font selected on the canvas, so the caller must select its own again before
// measuring. Two lines of 15 give 30; with an opaque background and a visible pen of width 1 it is
// 30 + 2 + 2 = 34.
int TLegendTitle::CalcHeight()
{
    if (!parent_) return 0;
    TCanvas3D& c = *parent_->ChartCanvas();
    c.AssignFont(Font());
    int h = int(lines_.size()) * c.GetFontHeight();
    if (!Transparent()) {
        h += 2;
        if (Pen().Visible()) h += 2 * Pen().Width();
    }
    return h;
}

int TLegendTitle::TotalWidth()
{
    if (!parent_) return 0;
    TCanvas3D& c = *parent_->ChartCanvas();
    c.AssignFont(Font());
    int w = 0;
    if (TextFormat() == ttfHtml)
        w = HtmlTextExtent(c, JoinMarkupLines(lines_)).cx;
    else
        for (const std::string& l : lines_) w = std::max(w, c.TextWidth(l));
    // The width of one "W" is the side margin; DrawText puts half of it before the text.
    w += c.TextWidth("W");
    if (!Transparent()) {
        if (Pen().Visible()) w += 2 * Pen().Width();
        if (Shadow()) w += Shadow()->HorizSize();
    }
    return w;
}

// Insets the title by 2 pixels in the legend's box and keeps its shadow inside too. For a box from
// 100 to 200 with its top at 50 and a title height of 34, the bounds are 102, 52, 198, 86 before
// the shadow counts.
void TLegendTitle::CalcShapeBounds(const TRect& r)
{
    ShapeBounds = {r.Left + 2, r.Top + 2, r.Right - 2, r.Top + 2 + CalcHeight()};
    if (!Transparent() && Shadow()) {
        // A shadow to the right takes width off the right side. For one to the left the size is
        // negative, so subtracting it moves the left side inwards: -3 moves it by 3.
        if (Shadow()->HorizSize() > 0) ShapeBounds.Right -= Shadow()->HorizSize();
        else ShapeBounds.Left -= Shadow()->HorizSize();
        if (Shadow()->VertSize() < 0) OffsetRect(ShapeBounds, 0, -Shadow()->VertSize());
    }
}

void TLegendTitle::DrawText()
{
    if (!parent_) return;
    TCanvas3D& c = *parent_->ChartCanvas();
    c.AssignFont(Font());
    // The positions below are left edges, so any alignment set earlier on the canvas has to go.
    c.SetTextAlign(0);
    c.SetBackMode(cbmTransparent);
    const int w = c.TextWidth("W"), h = c.GetFontHeight();
    if (TextFormat() == ttfHtml) {
        // The whole text at once, through the markup renderer.
        c.TextOut(ShapeBounds.Left + w / 2, ShapeBounds.Top + 1, JoinMarkupLines(lines_), true);
        return;
    }
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const int lw = c.TextWidth(lines_[i]);
        const int x = textAlignment_ == taLeftJustify    ? ShapeBounds.Left + w / 2
                      : textAlignment_ == taRightJustify ? ShapeBounds.Right - lw - w / 2
                                                         : (ShapeBounds.Left + ShapeBounds.Right) / 2 - lw / 2;
        c.TextOut(x, ShapeBounds.Top + 1 + int(i) * h, lines_[i]);
    }
}

// Layout, drawing and hit testing all start from this value. The title's share must match what
// PlaceHeight adds, or the rows would run out of the box. It uses titleHeight_, which DrawLegend
// sets before the layout.
int TCustomChartLegend::FirstItemTop()
{
    int top = ShapeBounds.Top;
    if (TitleShown) {
        top += titleHeight_ + 2;
        if (!title_->Transparent() && title_->Shadow()) top += std::abs(title_->Shadow()->VertSize());
    }
    return top;
}

TCustomChartLegend::TCustomChartLegend(TCustomChart* chart) : TChartCustomShapePosition(chart), chart_(chart)
{
    title_ = std::make_unique<TLegendTitle>(chart);
    auto change = [this](TObject*) { Repaint(); };
    dividingLines_ = std::make_unique<TChartHiddenPen>(change);
    symbol_ = std::make_unique<TLegendSymbol>(this);
    Gradient();
}

TChartLegendGradient::TChartLegendGradient(TNotifyEvent change)
{
    SetDirection(gdRightLeft);
    SetEndColor(clWhite);
    SetStartColor(clSilver);
    // Set last, so the defaults above do not report changes.
    OnChange = std::move(change);
}

std::unique_ptr<TChartGradient> TCustomChartLegend::GetGradientClass(TNotifyEvent change)
{
    return std::make_unique<TChartLegendGradient>(std::move(change));
}

void TCustomChartLegend::PrepareSymbolPen()
{
    // The chart gets a plain pointer to the symbol's own pen, or null when that pen is still the
    // default one. DrawItem refreshes it before a series draws its symbol.
    if (chart_) chart_->LegendPen = symbol_->DefaultPen() ? nullptr : &symbol_->Pen();
}

TCustomChartLegend::~TCustomChartLegend() = default;

// There are two text columns, and other indices are ignored. While autoColumnWidths_ is on,
// ComputeTexts overwrites the widths at each draw.
void TCustomChartLegend::SetColumnWidths(int column, int width)
{
    if (column < 0 || column > 1) return;
    Store(columnWidths_[column], width);
}

// The pen, symbol and title are copied into this legend's own objects. The series it lists is not
// taken over.
void TCustomChartLegend::Assign(const TPersistent& source)
{
    if (auto* l = dynamic_cast<const TCustomChartLegend*>(&source)) {
        alignment_ = l->alignment_;
        checkBoxes_ = l->checkBoxes_;
        checkBoxesStyle_ = l->checkBoxesStyle_;
        currentPage_ = l->currentPage_;
        dividingLines_->Assign(*l->dividingLines_);
        firstValue_ = l->firstValue_;
        fontSeriesColor_ = l->fontSeriesColor_;
        horizMargin_ = l->horizMargin_;
        inverted_ = l->inverted_;
        legendStyle_ = l->legendStyle_;
        maxNumRows_ = l->maxNumRows_;
        resizeChart_ = l->resizeChart_;
        symbol_->Assign(*l->symbol_);
        textStyle_ = l->textStyle_;
        title_->Assign(*l->title_);
        topPos_ = l->topPos_;
        vertMargin_ = l->vertMargin_;
        vertSpacing_ = l->vertSpacing_;
    }
    TChartCustomShapePosition::Assign(source);
}

void TCustomChartLegend::SetParent(TCustomChartPanel* p)
{
    TChartCustomShapePosition::SetParent(p);
    // Null when the panel is not a TCustomChart, which is why so many methods test chart_ first.
    chart_ = dynamic_cast<TCustomChart*>(p);
    title_->SetParent(p);
}

void TCustomChartLegend::SetAlignment(TLegendAlignment v)
{
    if (alignment_ == v) return;
    alignment_ = v;
    Repaint();
}

void TCustomChartLegend::SetCheckBoxes(bool v)
{
    if (checkBoxes_ == v) return;
    checkBoxes_ = v;
    Repaint();
}

// The legend's chart or its series is being read from a stream.
bool TCustomChartLegend::Reading() const
{
    constexpr auto loading = platform::TComponent::csLoading;
    return (chart_ && (chart_->ComponentState() & loading)) || (series_ && (series_->ComponentState() & loading));
}

void TCustomChartLegend::SetCheckBoxesStyle(TCheckBoxesStyle v)
{
    if (checkBoxesStyle_ == v) return;
    checkBoxesStyle_ = v;
    // Read from a stream, each series brings back its own Active: none is switched off here.
    if (v == cbsRadio && chart_ && !Reading()) {
        // The first active series shown in the legend stays on and the later ones go off, so with
        // the second, third and fifth active only the second remains.
        bool first = true;
        for (TChartSeries* s : chart_->SeriesList()) {
            if (!s->ShowInLegend() || !s->Active()) continue;
            if (!first) s->SetActive(false);
            first = false;
        }
    }
    Repaint();
}

// The value lasts only while the chart is not split into pages: with a page size above 0,
// CountItems sets it anew at each draw.
void TCustomChartLegend::SetFirstValue(int v)
{
    // Only a negative index is refused; 0 brings the legend back to its first item.
    if (v < 0) throw LegendException(ChartMsg_LegendFirstValue);
    if (firstValue_ == v) return;
    firstValue_ = v;
    Repaint();
}

void TCustomChartLegend::SetLegendStyle(TLegendStyle v)
{
    if (legendStyle_ == v) return;
    legendStyle_ = v;
    // Brings EffectiveStyle up to date now, so code that asks for an item's text before the next
    // draw gets the new style.
    CalcLegendStyle();
    Repaint();
}

void TCustomChartLegend::SetTextStyle(TLegendTextStyle v)
{
    if (textStyle_ == v) return;
    textStyle_ = v;
    Repaint();
}

bool TCustomChartLegend::ShouldDraw()
{
    // With check boxes the legend stays even when no series is active, since a click on a box is
    // what can switch one back on.
    return chart_ && Visible() && (HasCheckBoxes() || chart_->CountActiveSeries() > 0);
}

// Resolves lsAuto so that the layout and drawing code need not know it. Check boxes belong to
// series and force lsSeries; otherwise none or one active series lists its values and two or more
// list their names.
void TCustomChartLegend::CalcLegendStyle()
{
    if (legendStyle_ != lsAuto) EffectiveStyle = legendStyle_;
    else if (checkBoxes_) EffectiveStyle = lsSeries;
    else EffectiveStyle = !chart_ || chart_->CountActiveSeries() < 2 ? lsValues : lsSeries;
}

// A name not yet matched to a series is still reported, so it is not lost when read back early.
std::string TCustomChartLegend::SeriesName() const { return series_ ? series_->Name() : pendingSeries_; }

void TCustomChartLegend::SetSeries(TChartSeries* s)
{
    // Cleared before the early return: a direct assignment, even of the same series, overrides a
    // name still waiting.
    pendingSeries_.clear();
    if (s == series_) return;
    // The old series must be released before series_ is overwritten, unless it is keptSeries_,
    // which stays watched.
    if (series_ != keptSeries_) seriesWatch_.Unwatch(series_);
    series_ = s;
    seriesWatch_.Watch(s);
    Repaint();
}

// While the chart is loading, a name may come before its series, so an unknown one is kept for
// ResolvePendingSeries. At other times an unknown name raises an error and the current series
// stays.
void TCustomChartLegend::SetSeriesName(const std::string& name)
{
    TChartSeries* found = chart_ ? FindSeriesByName(chart_->SeriesList(), name) : nullptr;
    if (!name.empty() && !found) {
        if (!chart_ || !(chart_->ComponentState() & platform::TComponent::csLoading))
            throw platform::EReadError("Invalid property value");
        // Must come before the name is stored, because SetSeries clears pendingSeries_.
        SetSeries(nullptr);
        pendingSeries_ = name;
        return;
    }
    SetSeries(found);
}

void TCustomChartLegend::ResolvePendingSeries()
{
    if (pendingSeries_.empty() || !chart_) return;
    // The copy outlives the clearing below. A name that still matches no series is dropped without
    // an error, and the legend goes on with no series of its own.
    const std::string name = pendingSeries_;
    pendingSeries_.clear();
    if (TChartSeries* s = FindSeriesByName(chart_->SeriesList(), name)) SetSeries(s);
}

std::string TCustomChartLegend::StreamedSeriesName() const
{
    if (!series_ || !chart_ || !BeingWritten(chart_)) return SeriesName();
    return NameThatFinds(chart_->SeriesList(), *series_, "Legend.Series");
}

TChartSeries* TCustomChartLegend::GetLegendSeries()
{
    // Without a series of its own the legend lists the chart's choice, which can be null, so
    // callers test the result.
    if (series_) return series_;
    return chart_ ? chart_->GetASeries() : nullptr;
}

std::string TCustomChartLegend::FormattedValue(TChartSeries* s, int index)
{
    // The index -1 also comes from lsLastValues with an empty series, where Count() - 1 is -1, and
    // gives an empty text.
    if (!s || index == -1) return {};
    std::string t = s->LegendString(index, textStyle_);
    // An item takes one row, so line breaks inside a label turn into spaces.
    std::replace(t.begin(), t.end(), ChartLineSeparator, ' ');
    return t;
}

std::string TCustomChartLegend::FormattedLegend(int index)
{
    if (!chart_) return {};
    switch (EffectiveStyle) {
    case lsValues: return chart_->FormattedValueLegend(GetLegendSeries(), index);
    case lsLastValues: {
        // With check boxes on, inactive series are listed too. The flag follows checkBoxes_ just
        // as the count in CountItems does, so index and series stay in step.
        TChartSeries* s = chart_->SeriesLegend(index, !checkBoxes_);
        return s ? FormattedValue(s, s->Count() - 1) : std::string();
    }
    default: return chart_->SeriesTitleLegend(index, !checkBoxes_);
    }
}

// Reads the font currently on the canvas, so callers select the legend's font first. With a font
// height of 13, check boxes, a spacing of 2 and a dividing line of 1 in a vertical legend, the
// result is 17 + 2 + 1 = 20.
int TCustomChartLegend::CalcItemHeight()
{
    int h = chart_ ? chart_->ChartCanvas()->GetFontHeight() : 0;
    if (HasCheckBoxes()) h = std::max(h, 17);
    h += vertSpacing_;
    if (GetVertical() && dividingLines_->Visible()) h += dividingLines_->Width();
    return h;
}

void TCustomChartLegend::DrawLegend()
{
    if (!chart_) return;
    // Comes first because the counting and the item texts depend on EffectiveStyle.
    CalcLegendStyle();
    TCanvas3D& c = *chart_->ChartCanvas();
    TLegendSizes z;
    z.frame = Pen().Visible() ? Pen().Width() : 0;
    // A bevel replaces the pen's width here; the two are not added.
    if (Bevel() != bvNone) z.frame = BevelWidth();
    CountItems();
    chart_->LegendColor = Color();
    c.AssignFont(Font());
    TitleShown = title_->Visible() && !title_->Text().empty();
    if (TitleShown) titleHeight_ = title_->CalcHeight();
    // Selected again because measuring the title left the title's font on the canvas.
    c.AssignFont(Font());
    z.space = c.TextWidth(" ");
    z.item = CalcItemHeight();
    if (GetVertical()) LayoutColumn(z);
    else LayoutRows(z);
    // Nothing fits or there is nothing to list. Leaving here draws no box and takes no space from
    // the chart.
    if (LastItem < firstValue_) {
        texts_.clear();
        return;
    }
    // The height comes after the layout because it needs RowCount.
    PlaceHeight(z.item);
    const TLegendLeft left = GetVertical() ? PlaceVertical(z.frame) : PlaceHorizontal();
    if (chart_->OnGetLegendRect) chart_->OnGetLegendRect(chart_, ShapeBounds);
    Draw();
    DrawTitle();
    DrawItems(left, z);
    // A legend at a custom position lies over the chart and takes no room from it.
    if (resizeChart_ && !CustomPosition()) ShrinkChartRect();
    chart_->ReCalcWidthHeight();
    texts_.clear();
}

// The first item shown (by the chart's page with values) and how many items there are.
void TCustomChartLegend::CountItems()
{
    const int m = chart_->MaxPointsPerPage();
    // Page 3 with 10 points a page starts at item 20. For the other styles, and when the legend
    // does not follow the page, a paged chart starts at 0.
    if (EffectiveStyle == lsValues && currentPage_ && m > 0) firstValue_ = (chart_->Page() - 1) * m;
    else if (m > 0) firstValue_ = 0;
    if (EffectiveStyle == lsValues) {
        TChartSeries* s = GetLegendSeries();
        ItemCount = s && s->ShowInLegend() ? s->CountLegendItems() - firstValue_ : 0;
        // The last page may be short: 25 items from item 20 on leave 5, below the page size of 10.
        if (m > 0 && currentPage_) ItemCount = std::min(ItemCount, m);
    } else {
        int n = 0;
        for (TChartSeries* s : chart_->SeriesList())
            if (s->ShowInLegend() && (checkBoxes_ || s->Active())) ++n;
        ItemCount = n - firstValue_;
    }
    // A first item beyond the end would make the count negative.
    ItemCount = std::max(0, ItemCount);
}

// The texts of the items shown, split at the column separator, and the columns' widths.
void TCustomChartLegend::ComputeTexts(int space)
{
    TCanvas3D& c = *chart_->ChartCanvas();
    texts_.clear();
    // Entry 0 belongs to firstValue_, not to item 0; DrawItemText subtracts the same offset.
    for (int i = firstValue_; i <= LastItem; ++i) {
        std::string t = chart_->InternalFormattedLegend(*this, i);
        const std::size_t a = t.find(ChartColumnSeparator);
        if (a == std::string::npos) {
            texts_.push_back({t, {}});
        } else {
            // Only two columns are kept, and text after a second separator is dropped.
            std::string rest = t.substr(a + 1);
            const std::size_t b = rest.find(ChartColumnSeparator);
            texts_.push_back({t.substr(0, a), b == std::string::npos ? rest : rest.substr(0, b)});
        }
    }
    if (autoColumnWidths_) {
        columnWidths_[0] = columnWidths_[1] = 0;
        for (auto& t : texts_) {
            const bool markup = TextFormat() == ttfHtml;
            if (!t.first.empty()) columnWidths_[0] = std::max(columnWidths_[0], ChartTextWidth(c, t.first, markup));
            if (!t.second.empty()) columnWidths_[1] = std::max(columnWidths_[1], ChartTextWidth(c, t.second, markup));
        }
    }
    // One space follows each of the two columns in DrawItemText. With a space of 4 and columns of
    // 40 and 30 this gives 8 - 1 + 70 = 77.
    textWidth_ = 2 * space - 1 + columnWidths_[0] + columnWidths_[1];
}

// How many items of size z fit from p to the chart's bottom (vertical) or right edge.
int TCustomChartLegend::ItemsThatFit(int p, int z, bool vertical, int frame) const
{
    const TRect& cr = chart_->ChartRect;
    const int edge = vertical ? cr.Bottom : cr.Right;
    // The size test also guards the division below.
    if (edge <= p || z <= 0) return 0;
    const int extent = vertical ? chart_->ChartRectHeight + cr.Top : chart_->ChartRectWidth;
    // With a width of 400, a start of 8, a frame of 1 and items 95 wide, (400 - 8 - 2) / 95 gives
    // 4, or fewer if there are fewer items.
    return std::min((extent - p - 2 * frame) / z, ItemCount);
}

// Beside the chart: one column of the items that fit below the legend's top.
void TCustomChartLegend::LayoutColumn(const TLegendSizes& z)
{
    // The top has to be known before the rows are counted, since FirstItemTop starts from it. A
    // topPos_ of 10 in a drawing 300 high puts it 30 below the drawing's top.
    if (!CustomPosition())
        ShapeBounds.Top = chart_->DrawBounds.Top + ChartRound(topPos_ * chart_->DrawBounds.Height() / 100.0);
    ColumnCount = 1;
    RowCount = ItemsThatFit(FirstItemTop(), z.item, true, z.frame);
    // If no row fits, this is firstValue_ - 1, the sign by which DrawLegend stops.
    LastItem = firstValue_ + std::min(ItemCount, RowCount) - 1;
    ComputeTexts(z.space);
}

// Above or below the chart: as many columns as fit across, in at most maxNumRows_ rows.
void TCustomChartLegend::LayoutRows(const TLegendSizes& z)
{
    TRect& r = ShapeBounds;
    const TRect& cr = chart_->ChartRect;
    // The first pass measures every item, as the column count depends on the widest text. The
    // texts are built again at the end for the items that fit.
    LastItem = firstValue_ + ItemCount - 1;
    ComputeTexts(z.space);
    SymbolWidthPx = symbol_->CalcWidth(textWidth_);
    if (!CustomPosition()) {
        if (alignment_ == laBottom) {
            // The gap leaves room for the chart's shadow and the legend's frame. The handler can
            // adjust it before the bottom edge is fixed.
            int g = chart_->Shadow().VertSize() + z.frame + 1;
            if (OnLegendSizing) OnLegendSizing(this, g);
            r.Bottom = cr.Bottom - g;
        } else {
            r.Top = cr.Top + z.frame + 1;
        }
    }
    ColumnCount = ItemsThatFit(8, SymbolWidthPx + textWidth_ + (HasCheckBoxes() ? 35 : 8), false, z.frame);
    // Rounds up: 7 items in 3 columns need 3 rows. With at most 2 rows, 6 places remain and
    // LastItem becomes firstValue_ + 5. No column means no row, which also avoids dividing by
    // zero.
    RowCount = ColumnCount < 1 ? 0 : std::min((ItemCount + ColumnCount - 1) / ColumnCount, maxNumRows_);
    LastItem = firstValue_ + std::min(ItemCount, ColumnCount * RowCount) - 1;
    ComputeTexts(z.space);
}

// The legend's height: its rows and the title with its shadow.
void TCustomChartLegend::PlaceHeight(int itemHeight)
{
    // Three rows of 20 give 62, and a title of 15 without a shadow adds 17, making 79.
    int a = itemHeight * RowCount + 2;
    if (TitleShown) {
        a += titleHeight_ + 2;
        if (!title_->Transparent() && title_->Shadow()) a += std::abs(title_->Shadow()->VertSize());
    }
    // Below the chart the bottom edge was fixed by LayoutRows, so the box grows upwards; elsewhere
    // the top is fixed.
    if (alignment_ == laBottom && !CustomPosition()) ShapeBounds.Top = ShapeBounds.Bottom - a;
    else ShapeBounds.Bottom = ShapeBounds.Top + a;
}

// Beside the chart: as wide as the widest text with its symbol (or the title), at the
// chart's left or right edge.
TCustomChartLegend::TLegendLeft TCustomChartLegend::PlaceVertical(int frame)
{
    TRect& r = ShapeBounds;
    const TRect& cr = chart_->ChartRect;
    const bool boxes = HasCheckBoxes();
    int w = textWidth_ + 10;
    // A percentage width refers to the text with its 10 pixels of margin: text 70 and a symbol of
    // 20 percent give 16, so the whole is 96 wide.
    SymbolWidthPx = symbol_->CalcWidth(textWidth_ + 10);
    w += SymbolWidthPx;
    if (OnLegendSizing) OnLegendSizing(this, w);
    // Applied after the handler, so a width it sets cannot cut off the title.
    if (TitleShown) w = std::max(w, title_->TotalWidth());
    if (CustomPosition() || alignment_ == laLeft) {
        if (!CustomPosition()) r.Left = cr.Left + frame + 1;
    } else {
        r.Right = cr.Right - (Shadow() ? Shadow()->HorizSize() : 0) - frame - 1;
        // The 15 pixels match the 4 and 11 added for the boxes below, so the right edge comes out
        // where it was set. With a right edge of 400 and w at 96, the box starts at 289, its items
        // at 304, and 304 + 96 is 400 again.
        r.Left = r.Right - w - (boxes ? 15 : 0);
    }
    TLegendLeft left{0, r.Left};
    if (boxes) {
        left.boxes = r.Left + 4;
        left.items = left.boxes + 11;
    }
    r.Right = left.items + w;
    return left;
}

// Above or below the chart: its columns' width, centred by topPos_ across the drawing.
TCustomChartLegend::TLegendLeft TCustomChartLegend::PlaceHorizontal()
{
    TRect& r = ShapeBounds;
    const bool boxes = HasCheckBoxes();
    int w = ColumnCount * (textWidth_ + SymbolWidthPx + 6) + 10;
    if (boxes) w += ColumnCount * 13 + 8;
    // Half the width, limited to the chart's. Using it on both sides makes an odd width one pixel
    // smaller.
    const int d = std::min(chart_->ChartRectWidth, w) / 2;
    if (!CustomPosition())
        r.Left = ChartRound(topPos_ * (chart_->DrawBounds.Width() - 2 * d) / 100.0) + chart_->ChartRectCenterX - d;
    r.Right = r.Left + 2 * d;
    TLegendLeft left{0, r.Left};
    if (boxes) {
        left.boxes = r.Left + 4;
        left.items = r.Left + 15;
    }
    return left;
}

void TCustomChartLegend::DrawTitle()
{
    if (!TitleShown) return;
    // The bounds come from the final legend box, so this must follow the placing and precede both
    // drawing calls. The text goes last, over the title's background.
    title_->CalcShapeBounds(ShapeBounds);
    title_->Draw();
    title_->DrawText();
}

void TCustomChartLegend::DrawItems(const TLegendLeft& left, const TLegendSizes& z)
{
    chart_->ChartCanvas()->AssignFont(Font());
    const int x0 = left.items;
    // The symbol and text swap sides with the position setting. On the left the symbol starts 6 in
    // and the text 4 after its end; on the right the text starts 6 in.
    const int symbolX = symbol_->Position() == spLeft ? x0 + 6 : x0 + textWidth_ + 6;
    const int textX = symbol_->Position() == spLeft ? x0 + SymbolWidthPx + 10 : x0 + 6;
    const int shown = LastItem - firstValue_ + 1;
    for (int k = 0; k < shown; ++k) {
        // Slots run in painting order and only the item in each changes: with items 0 to 4
        // inverted, slot 0 shows item 4. Clicked must use the same mapping.
        const int i = inverted_ ? LastItem - k : firstValue_ + k;
        DrawItem(k, i, textX, symbolX, left.boxes, z.item, z.space);
    }
}

// The chart's rectangle gives the legend its side and a margin.
void TCustomChartLegend::ShrinkChartRect()
{
    const TRect& r = ShapeBounds;
    TRect& ch = chart_->ChartRect;
    switch (alignment_) {
    case laLeft: ch.Left = r.Right; break;
    case laRight: ch.Right = r.Left; break;
    case laTop: ch.Top = r.Bottom + chart_->Shadow().VertSize(); break;
    case laBottom: ch.Bottom = r.Top; break;
    }
    // The default gap is a percentage of what the legend left over, so the sizes are refreshed
    // before it is computed. DrawLegend refreshes them once more for the gap itself.
    chart_->ReCalcWidthHeight();
    // A margin of 0 selects the default: a remaining width of 300 gives a gap of 9.
    const int gap = GetVertical() ? (horizMargin_ ? horizMargin_ : 3 * chart_->ChartRectWidth / 100)
                               : (vertMargin_ ? vertMargin_ : 4 * chart_->ChartRectHeight / 100);
    switch (alignment_) {
    case laLeft: ch.Left += gap; break;
    case laRight: ch.Right -= gap; break;
    case laTop: ch.Top += gap; break;
    case laBottom: ch.Bottom -= gap; break;
    }
}

// The slot k decides the place and the item i the content; the two differ when the list is
// inverted or does not start at 0.
void TCustomChartLegend::DrawItem(int k, int i, int textX, int symbolX, int cx, int h, int s)
{
    if (k >= ItemCount) return;
    TCanvas3D& c = *chart_->ChartCanvas();
    c.Brush().SetColor(Color());
    c.Brush().SetStyle(bsClear);
    PrepareSymbolPen();
    int y = FirstItemTop() + 1, row = k, o = 0;
    const bool boxes = HasCheckBoxes();
    if (!GetVertical()) {
        // Slots fill a row before going on to the next. With 3 columns, slot 5 is row 1, column 2;
        // at 70 for text and 16 for the symbol without boxes, it is shifted by 2 * 92 = 184.
        row = k / ColumnCount;
        o = (k % ColumnCount) * (textWidth_ + SymbolWidthPx + 6 + (boxes ? 15 : 0));
    }
    textX += o;
    symbolX += o;
    y += row * h + vertSpacing_ / 2;
    // Runs before anything of this item is painted, so positions the handler changes apply to the
    // text and the symbol.
    if (chart_->OnGetLegendPos) chart_->OnGetLegendPos(chart_, i, textX, y, symbolX);
    TChartSeries* series = EffectiveStyle == lsValues ? GetLegendSeries() : chart_->SeriesLegend(i, !checkBoxes_);
    c.AssignFont(Font());
    if (fontSeriesColor_ && series) {
        c.Font().SetColor(EffectiveStyle == lsValues ? series->LegendItemColor(i) : series->SeriesColor());
    }
    DrawItemText(i, textX, boxes ? y + 1 : y, s);
    TRect sr{symbolX, y, symbolX + SymbolWidthPx, y + h + 1};
    // Separate symbols are trimmed at both ends, continuous ones only at the list's first top and
    // last bottom, so neighbours join. With y at 100, a height of 20 and a spacing of 2, a
    // separate symbol spans 102 to 116 and a continuous one in the middle 100 to 121.
    if (!symbol_->Continuous() || k == 0) sr.Top = y + 2;
    if (!symbol_->Continuous() || k == ItemCount - 1) sr.Bottom -= vertSpacing_ + 3;
    if (EffectiveStyle == lsValues) {
        if (series) series->DrawLegend(series->LegendToValueIndex(i), sr);
        else symbol_->Draw(clWhite, sr);
    } else if (series && (boxes || series->Active())) {
        if (boxes)
            ChartDrawCheckBox(cx + o, y - 1 + (h - vertSpacing_ - 11) / 2, *c.ReferenceCanvas(), series->Active(), Color(),
                              checkBoxesStyle_ == cbsCheck);
        // Here the item stands for the series as a whole, so -1 is passed instead of a value
        // index.
        if (SymbolWidthPx > 0) series->DrawLegend(-1, sr);
    }
    // Comes after the standard symbol, so a handler can paint over it.
    if (symbol_->OnDraw) symbol_->OnDraw(this, series, i, sr);
    // Lines separate items, so the first has none before it. In a vertical legend the line lies
    // half the spacing above the item.
    if (k > 0 && dividingLines_->Visible()) {
        c.AssignVisiblePen(*dividingLines_);
        c.SetBackMode(cbmTransparent);
        if (GetVertical()) c.DoHorizLine(ShapeBounds.Left, ShapeBounds.Right, y - vertSpacing_ / 2);
        else c.DoVertLine(ShapeBounds.Left + o + 2, ShapeBounds.Top, ShapeBounds.Bottom);
    }
}

// Item i's two text columns from x at height y, each right-aligned in its column where
// the text style puts numbers there.
void TCustomChartLegend::DrawItemText(int i, int x, int y, int space)
{
    TCanvas3D& c = *chart_->ChartCanvas();
    // Valid only while DrawLegend runs, for items from firstValue_ to LastItem.
    const auto& t = texts_[std::size_t(i - firstValue_)];
    const TLegendTextStyle ts = textStyle_;
    const bool rightCol0 = EffectiveStyle != lsSeries &&
                           (ts == ltsLeftValue || ts == ltsLeftPercent || ts == ltsXValue || ts == ltsValue ||
                            ts == ltsPercent || ts == ltsXAndValue || ts == ltsXAndPercent);
    const bool rightCol1 = EffectiveStyle != lsSeries &&
                           (ts == ltsRightValue || ts == ltsRightPercent || ts == ltsXAndValue || ts == ltsXAndPercent);
    c.SetBackMode(cbmTransparent);
    const bool markup = TextFormat() == ttfHtml;
    // Moves x past the column and a space even when the text is empty, so the second column lines
    // up in every row.
    auto column = [&](const std::string& text, int width, bool right) {
        if (right) {
            x += width;
            if (text.empty()) {
            } else if (markup) {
                // The renderer writes left to right: a right-aligned text starts its width back.
                c.TextOut(x - HtmlTextExtent(c, text).cx, y, text, true);
            } else {
                // The point now means the text's right edge. It is set back at once because the
                // left-aligned texts rely on the default.
                c.SetTextAlign(TA_RIGHT);
                c.TextOut(x, y, text);
                c.SetTextAlign(0);
            }
        } else {
            if (!text.empty()) c.TextOut(x, y, text, markup);
            x += width;
        }
        x += space;
    };
    column(t.first, columnWidths_[0], rightCol0);
    column(t.second, columnWidths_[1], rightCol1);
}

// Works on the box and counts left by the last draw, and returns -1 where no item lies.
int TCustomChartLegend::Clicked(int x, int y)
{
    if (!chart_) return -1;
    TRect r = ShapeBounds;
    if (OnLegendSizing) {
        // Starts at 0, so a handler that leaves the value alone keeps the full width.
        int size = 0;
        OnLegendSizing(this, size);
        r.Right -= size;
    }
    if (x < r.Left || x > r.Right || y < r.Top || y > r.Bottom) return -1;
    // CalcItemHeight measures the canvas font, which other drawing may have changed since the
    // legend was painted.
    chart_->ChartCanvas()->AssignFont(Font());
    const int h = CalcItemHeight();
    int row = -1;
    for (int a = 0; a < RowCount; ++a) {
        const int top = FirstItemTop() + a * h + 1;
        // Both ends count, so neighbouring rows share a pixel and the upper one takes it: with the
        // first top at 50 and a height of 20, row 0 covers 51 to 71 and row 1 starts at 71.
        if (top <= y && y <= top + h) {
            row = a;
            break;
        }
    }
    // The slot under the point, counted as DrawItems paints them, gives its item.
    int slot = -1;
    if (GetVertical()) {
        slot = row;
    } else {
        if (ColumnCount <= 0) return -1;
        // The columns divide the box evenly. A shared border pixel goes to the right-hand column,
        // as the loop keeps the last match.
        const int q = (r.Right - r.Left) / ColumnCount;
        for (int j = 0; j < ColumnCount; ++j) {
            const int start = r.Left + j * q + 1;
            if (x < start || x > start + q) continue;
            slot = row < 0 ? -1 : row * ColumnCount + j;
        }
    }
    // The last row may be partly empty: with 5 items in 3 columns, row 1, column 2 is slot 5 and
    // holds no item.
    const int shown = std::min(LastItem - firstValue_ + 1, ItemCount);
    if (slot < 0 || slot >= shown) return -1;
    return inverted_ ? LastItem - slot : firstValue_ + slot;
}

bool TCustomChartLegend::DoMouseDown(int index)
{
    if (!chart_ || !HasCheckBoxes() || index == -1) return false;
    if (checkBoxesStyle_ == cbsRadio) {
        // The clicked series goes on and the others go off, so a click on the active one leaves it
        // on. Passing false counts inactive series too, matching the indices of a legend with
        // check boxes.
        for (int i = 0; i < chart_->SeriesCount(); ++i)
            if (TChartSeries* s = chart_->SeriesLegend(i, false)) s->SetActive(i == index);
    } else if (TChartSeries* s = chart_->SeriesLegend(index, false)) {
        s->SetActive(!s->Active());
    }
    return true;
}

}  // namespace chart
