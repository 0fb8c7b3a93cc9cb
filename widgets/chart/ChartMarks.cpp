// Series marks: texts, positions, drawing and overlap avoidance.
#include "widgets/chart/ChartMarks.h"

#include <algorithm>
#include <cmath>

#include "base/Checked.h"
#include "base/StrUtils.h"
#include "platform/graphics/GDI.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartAxisPanel.h"
#include "widgets/chart/ChartConst.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartHtml.h"
#include "widgets/chart/ChartPen.h"
#include "widgets/chart/ChartPointer.h"
#include "widgets/chart/ChartSeries.h"
#include "widgets/chart/ChartProcs.h"

namespace chart {

using namespace platform;

namespace {
// Cuts the text at each ChartLineSeparator and keeps empty lines in the middle. With S as the
// separator, "aSSb" gives "a", "" and "b", while "aS" gives just "a".
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == ChartLineSeparator) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // A trailing separator adds no empty last line, but an empty text still yields one empty line,
    // so callers can count on at least one element.
    if (!cur.empty() || out.empty()) out.push_back(cur);
    return out;
}
}  // namespace

// The first line passes at full length and later lines are cut to 255 bytes: a second line of 300
// bytes loses its last 45. A trailing separator disappears, because SplitLines reports no line
// after it.
std::string LimitMarkLines(const std::string& text)
{
    std::string out;
    bool first = true;
    for (const std::string& line : SplitLines(text)) {
        if (!first) out += ChartLineSeparator;
        out += first ? line : line.substr(0, 255);
        first = false;
    }
    return out;
}

// ---------------------------------------------------------------- positions and items

void TSeriesMarkPosition::Assign(const TSeriesMarkPosition& p)
{
    // Geometry only. IsCustom and ArrowStartFixed stay as they are in the target, which Put and
    // UsePosition depend on.
    ArrowStart = p.ArrowStart;
    ArrowEnd = p.ArrowEnd;
    BoxHeight = p.BoxHeight;
    BoxTopLeft = p.BoxTopLeft;
    BoxWidth = p.BoxWidth;
}

// Null means either an index outside the list or a gap that was never filled, so callers have to
// test the result.
TSeriesMarkPosition* TSeriesMarksPositions::Get(int i) const
{
    return i >= 0 && i < Count() ? items_[std::size_t(i)].get() : nullptr;
}

// Returns the position at i, growing the list when needed. With two entries, an accepted index of
// 5 makes six slots, of which 2 to 4 stay null. The objects sit behind unique_ptr, so a reference
// from here survives later growth, though not a Delete of that entry.
TSeriesMarkPosition& TSeriesMarksPositions::Ensure(int i)
{
    base::CheckIndex(i, SparseIndexLimit(Count(), series_));
    if (i >= Count()) items_.resize(std::size_t(i) + 1);
    auto& p = items_[std::size_t(i)];
    if (!p) p = std::make_unique<TSeriesMarkPosition>();
    return *p;
}

// The custom flag is what stops the next UsePosition from replacing these values with computed
// ones.
void TSeriesMarksPositions::Put(int i, const TSeriesMarkPosition& p)
{
    TSeriesMarkPosition& e = Ensure(i);
    e.IsCustom = true;
    e.Assign(p);
}

// The old geometry remains until the next UsePosition for this index overwrites it.
void TSeriesMarksPositions::Automatic(int i)
{
    if (auto* p = Get(i)) p->IsCustom = false;
}

bool TSeriesMarksPositions::ExistCustom() const
{
    return std::any_of(items_.begin(), items_.end(), [](const auto& p) { return p && p->IsCustom; });
}

// Later entries move down by one, as the indices of the points do when a point is removed. The
// list can be shorter than the series, so an index beyond it is simply ignored.
void TSeriesMarksPositions::Delete(int i)
{
    if (i >= 0 && i < Count()) items_.erase(items_.begin() + i);
}

void TSeriesMarksPositions::Delete(int start, int quantity)
{
    if (start < 0 || start >= Count() || quantity <= 0) return;
    // The count is trimmed to what is left: with five entries, start 3 and quantity 10, two are
    // erased.
    items_.erase(items_.begin() + start, items_.begin() + start + std::min(Count() - start, quantity));
}

// Reading creates the item when it is missing, so code that only wants to look must ask Has(i)
// first, as MarkItem does.
TMarksItem* TMarksItems::Get(int i)
{
    // The accepted range is the larger of streamed_ and the sparse limit, so either one can admit
    // an index the other would refuse.
    base::CheckIndex(i, std::max(streamed_, SparseIndexLimit(Count(), marks_->Series())));
    if (i >= Count()) items_.resize(std::size_t(i) + 1);
    auto& item = items_[std::size_t(i)];
    if (!item) {
        item = std::make_unique<TMarksItem>(marks_->Parent());
        item->SetColor(clInfoBk);
        if (item->Shadow()) {
            // The change handler is taken out while the defaults are set and put back afterwards,
            // so that creating an item does not report a change.
            TNotifyEvent keep = std::move(item->Shadow()->OnChange);
            item->Shadow()->SetColor(clGray);
            item->Shadow()->SetSize(1);
            item->Shadow()->OnChange = std::move(keep);
        }
        // A stream holds what differs from a new item.
        TStreamDefaults::Keep(*item);
    }
    return item.get();
}

void TMarksItems::Clear()
{
    items_.clear();
    marks_->Repaint();
}

// Reaches only the items that exist now; an item made later takes its parent from marks_ in Get.
void TMarksItems::SetParent(TCustomChartPanel* p)
{
    for (auto& item : items_)
        if (item) item->SetParent(p);
}

// Shifts the later items down, so that text and format stay with their points after a deletion.
void TMarksItems::Delete(int i)
{
    if (i >= 0 && i < Count()) items_.erase(items_.begin() + i);
}

// ---------------------------------------------------------------- gradient and symbol

TSeriesMarksGradient::TSeriesMarksGradient(TNotifyEvent change) : TChartGradient()
{
    SetDirection(gdRightLeft);
    SetEndColor(clWhite);
    SetStartColor(clSilver);
    // Attached last, so the three setters above do not call this handler.
    OnChange = std::move(change);
}

TSeriesMarksSymbol::TSeriesMarksSymbol(TCustomChartPanel* parent) : TChartCustomShape(parent)
{
    // Overload chosen by this class: a size of one, with no colour set.
    InitShadow(*Shadow());
    TChartCustomShapeBrushPen::SetVisible(false);
    DefaultTransparent = false;
}

void TSeriesMarksSymbol::InitShadow(TChartShadow& s)
{
    // The handler is parked during the changes, so that setting up the shadow triggers no
    // notification. DefaultSize follows the size, so that the two agree in a new symbol.
    TNotifyEvent keep = std::move(s.OnChange);
    s.SetSize(1);
    s.DefaultSize = 1;
    s.OnChange = std::move(keep);
}

// ---------------------------------------------------------------- TSeriesMarks

TSeriesMarks::TSeriesMarks(TChartSeries* series) : TChartCustomShape(nullptr), series_(series)
{
    // The marks start without a parent panel, and drawing and measuring return early until
    // SetParent supplies one. The positions need the series for the index limit used in Ensure.
    InitShadow(*Shadow());
    SetColor(clInfoBk);
    TChartCustomShapeBrushPen::SetVisible(false);
    Positions.SetSeries(series);
}

TSeriesMarks::~TSeriesMarks() = default;

std::unique_ptr<TChartGradient> TSeriesMarks::GetGradientClass(TNotifyEvent change)
{
    return std::make_unique<TSeriesMarksGradient>(std::move(change));
}

// A getter: the length a callout would have, made by no reading (a callout made is written).
int TSeriesMarks::ArrowLength() { return StoredArrowLength(); }
int TSeriesMarks::StoredArrowLength() const { return callout_ ? callout_->Length() : TMarksCallout::NewLength; }
// Writing makes the callout if there is none yet, unlike the getter.
void TSeriesMarks::SetArrowLength(int v) { Callout().SetLength(v); }
void TSeriesMarks::SetArrowPen(const TChartPen& pen) { Callout().SetArrow(pen); }

// Created on first use, with its defaults recorded at once, so that a stream holds only later
// changes. Calling this just to look therefore leaves a symbol behind; use symbol_ to test for
// one.
TSeriesMarksSymbol& TSeriesMarks::Symbol()
{
    if (!symbol_) {
        symbol_ = std::make_unique<TSeriesMarksSymbol>(parent_);
        TStreamDefaults::Keep(*symbol_);
    }
    return *symbol_;
}

void TSeriesMarks::SetSymbol(const TSeriesMarksSymbol* s)
{
    if (!s) symbol_.reset();
    else Symbol().Assign(*s);
}

// Moves topLeft by the distance the projection moves the given point. If (100, 50) projects to
// (110, 42), a corner at (80, 30) becomes (90, 22). Nothing changes without a parent, in a 2D
// view, or when the canvas supports 3D text.
void TSeriesMarks::ConvertTo2D(TPoint point, TPoint& topLeft)
{
    if (!parent_ || !parent_->View3D()) return;
    TCanvas3D& c = *parent_->ChartCanvas();
    if (c.GetSupports3DText()) return;
    const TPoint p = c.Calculate3DPosition(point.X, point.Y, ZPosition);
    topLeft.X += p.X - point.X;
    topLeft.Y += p.Y - point.Y;
}

void TSeriesMarks::InitShadow(TChartShadow& s)
{
    // Same parking of the handler as for the symbol's shadow, but the colour and its default are
    // set as well.
    TNotifyEvent keep = std::move(s.OnChange);
    s.SetColor(clGray);
    s.SetSize(1);
    s.DefaultColor = clGray;
    s.DefaultSize = 1;
    s.OnChange = std::move(keep);
}

// Makes this object match the source, including what the source lacks: without a callout or symbol
// there, the one here is dropped.
void TSeriesMarks::Assign(const TPersistent& source)
{
    if (auto* m = dynamic_cast<const TSeriesMarks*>(&source)) {
        angle_ = m->angle_;
        if (m->callout_) Callout().Assign(*m->callout_);
        else callout_.reset();
        clip_ = m->clip_;
        drawEvery_ = m->drawEvery_;
        style_ = m->style_;
        multiLine_ = m->multiLine_;
        SetSymbol(m->symbol_.get());
        Items.Clear();
        // Items.Get is not const because it can create items. The Has test in the loop keeps the
        // cast from adding any to the source.
        auto& from = const_cast<TSeriesMarks*>(m)->Items;
        for (int i = 0; i < from.Count(); ++i)
            if (from.Has(i)) {
                TMarksItem* item = Items.Get(i);
                item->Assign(*from.Get(i));
                // The text and its flag are copied separately from the item's Assign. HasText
                // matters even for an empty text, since GetMarkText uses it to choose between the
                // item's text and the style.
                item->HasText = from.Get(i)->HasText;
                item->Text = from.Get(i)->Text;
            }
    }
    // Runs for other kinds of source too, so the shared shape settings can come from an object
    // that is not a TSeriesMarks.
    TChartCustomShape::Assign(source);
}

void TSeriesMarks::SetAngle(int v) { series_->SetIntegerProperty(angle_, v); }
void TSeriesMarks::SetClip(bool v) { series_->SetBooleanProperty(clip_, v); }
// Held at 1 or more because DrawMarks divides by it and Clicked steps by it; zero would break the
// division and keep the loop from advancing.
void TSeriesMarks::SetDrawEvery(int v) { series_->SetIntegerProperty(drawEvery_, std::max(1, v)); }
void TSeriesMarks::SetMultiline(bool v) { series_->SetBooleanProperty(multiLine_, v); }

void TSeriesMarks::SetStyle(TSeriesMarksStyle v)
{
    if (style_ == v) return;
    style_ = v;
    series_->Repaint();
}

// Made on first use and given the current parent before its defaults are recorded. Code that must
// not create one reads callout_ or uses CalloutLength and CalloutDistance.
TMarksCallout& TSeriesMarks::Callout()
{
    if (!callout_) {
        callout_ = std::make_unique<TMarksCallout>(series_);
        callout_->SetParent(parent_);
        TStreamDefaults::Keep(*callout_);
    }
    return *callout_;
}

int TSeriesMarks::CalloutLength() const { return callout_ ? callout_->Length() : TMarksCallout::NewLength; }
int TSeriesMarks::CalloutDistance() const { return callout_ ? callout_->Distance() : 0; }

void TSeriesMarks::SetCallout(const TMarksCallout* c)
{
    if (!c) callout_.reset();
    else Callout().Assign(*c);
}

void TSeriesMarks::SetParent(TCustomChartPanel* p)
{
    TChartCustomShape::SetParent(p);
    if (callout_) callout_->SetParent(p);
    if (symbol_) symbol_->SetParent(p);
    if (standIn_) standIn_->SetParent(p);
    Items.SetParent(p);
}

void TSeriesMarks::ApplyArrowLength(TSeriesMarkPosition& p)
{
    TMarksCallout::ApplyArrowLength(p, CalloutLength(), CalloutDistance());
}

// A point without its own item is formatted by the marks themselves, so the result is never null
// and nothing is created. Changing the returned shape can therefore affect many points.
TChartCustomShape* TSeriesMarks::MarkItem(int i)
{
    if (Items.Has(i)) return Items.Get(i);
    return this;
}

void TSeriesMarks::Clear()
{
    Positions.Clear();
    // While LoadingCustom is set the items survive, so clearing the series does not lose them; the
    // positions go in either case.
    if (!Items.LoadingCustom) Items.Clear();
}

void TSeriesMarks::ResetPositions()
{
    for (int i = 0; i < Positions.Count(); ++i) Positions.Automatic(i);
    series_->Repaint();
}

// Works in both directions. For an automatic position the computed p is stored, where Clicked and
// AntiOverlap find it; for a custom one the stored geometry replaces p. A start marked as fixed by
// the caller is kept even then.
void TSeriesMarks::UsePosition(int i, TSeriesMarkPosition& p)
{
    TSeriesMarkPosition& stored = Positions.Ensure(i);
    if (!stored.IsCustom) {
        stored.Assign(p);
        return;
    }
    // Saved before Assign, which overwrites the start of the arrow.
    const TPoint start = p.ArrowStart;
    const bool fixed = p.ArrowStartFixed;
    p.Assign(stored);
    if (fixed) p.ArrowStart = start;
}

// The area a mark covers on screen: its box, grown by the visible pen and the shadow, then moved
// by the projection. Bounds from 10 to 60 with a pen of 1 and a horizontal shadow of 3 reach from
// 10 to 64; a shadow of -3 gives 7 to 61 instead.
TRect TSeriesMarks::ScreenRect(int index, const TSeriesMarkPosition& p)
{
    TRect r = p.Bounds();
    TChartCustomShape* m = MarkItem(index);
    if (m->Pen().Visible()) {
        r.Right += m->Pen().Width();
        r.Bottom += m->Pen().Width();
    }
    if (TChartShadow* s = m->Shadow()) {
        if (s->HorizSize() > 0) r.Right += s->HorizSize();
        else r.Left += s->HorizSize();
        if (s->VertSize() > 0) r.Bottom += s->VertSize();
        else r.Top += s->VertSize();
    }
    // Starts at the corner of r, so after the conversion its distance from that corner is the
    // shift to apply to the whole rectangle.
    TPoint moved{r.Left, r.Top};
    ConvertTo2D(p.ArrowEnd, moved);
    OffsetRect(r, moved.X - r.Left, moved.Y - r.Top);
    return r;
}

void TSeriesMarks::AntiOverlap(int first, int index, TSeriesMarkPosition& p)
{
    const TRect r = ScreenRect(index, p);
    // Only the positions held can overlap.
    for (int a = std::max(first, 0); a < std::min(index, Positions.Count()); ++a) {
        TSeriesMarkPosition* other = Positions.Get(a);
        if (!other) continue;
        const TRect ra = ScreenRect(a, *other);
        TRect cut;
        if (!IntersectRect(cut, r, ra)) continue;
        // The sign picks the direction. A mark from 40 to 60 against one from 50 to 70 gives 10
        // and moves up by 10; a mark from 60 to 80 against the same one gives -10 and moves down
        // by 10.
        const int d = r.Top < ra.Top ? r.Bottom - ra.Top : r.Top - ra.Bottom;
        p.BoxTopLeft.Y -= d;
        // The arrow's end travels with the box while its start stays at the point.
        p.ArrowEnd.Y -= d;
    }
}

void TSeriesMarks::InternalDraw(int index, TColor color, const std::string& text, TSeriesMarkPosition& p)
{
    // Comes before the parent test, so the position is recorded even when nothing can be drawn.
    UsePosition(index, p);
    if (!parent_) return;
    TCanvas3D& c = *parent_->ChartCanvas();
    TChartCustomShape* m = MarkItem(index);
    TMarksCallout* callout = callout_.get();
    if (!callout) {
        // A separate callout with default settings, kept for later draws. Calling Callout() here
        // would create a real one, and drawing would then change what gets written to a stream.
        if (!standIn_) {
            standIn_ = std::make_unique<TMarksCallout>(nullptr);
            standIn_->SetParent(parent_);
        }
        callout = standIn_.get();
    }
    // Drawn before the box, so that the box covers the arrow where they meet.
    if (callout->Visible() || callout->Arrow().Visible()) callout->Draw(color, p.ArrowStart, p.ArrowEnd, ZPosition);
    if (m->Transparent()) {
        c.Brush().SetStyle(bsClear);
        c.SetBackMode(cbmTransparent);
    } else {
        c.AssignBrush(m->Brush(), m->Color());
    }
    c.AssignVisiblePen(m->Pen());
    // The box goes where the projection takes its point; the stored position stays 2D.
    TPoint topLeft = p.BoxTopLeft;
    ConvertTo2D(p.ArrowEnd, topLeft);
    const TRect box{topLeft.X, topLeft.Y, topLeft.X + p.BoxWidth, topLeft.Y + p.BoxHeight};
    // Brings the angle into 0 to 359. The % operator keeps the sign, so -90 stays -90 and becomes
    // 270 after the addition, while 450 becomes 90.
    const int angle = ((angle_ % 360) + 360) % 360;
    m->DrawRectRotated(box, angle, ZPosition + 1);
    c.AssignFont(m->Font());
    // symbol_ is used below without a null test, so SymbolDrawn may be true only when a symbol
    // exists.
    const bool symbol = SymbolDrawn();
    if (symbol) {
        const int h = c.GetFontHeight();
        symbol_->SetColor(color);
        symbol_->SetTransparent(false);
        // A square sized by the font: with a height of 16 it runs from 4 to 15 across and from 3
        // to 14 down, 11 pixels each way.
        symbol_->ShapeBounds = {topLeft.X + 4, topLeft.Y + 3, topLeft.X + h - 1, topLeft.Y + h - 2};
        symbol_->DrawRectRotated(symbol_->ShapeBounds, angle, ZPosition + 1);
        // Selected again because drawing the symbol may have changed the canvas state.
        c.AssignFont(m->Font());
    }
    // Without this the text background would be painted over the box just drawn.
    c.Brush().SetStyle(bsClear);
    c.SetBackMode(cbmTransparent);
    c.SetTextAlign(TA_CENTER | TA_TOP);
    TRect tr = box;
    tr.Left += 2;
    // The text is centred in what remains to the right of the symbol, so its centre moves by half
    // of this amount.
    if (symbol) tr.Left += symbol_->Width() + 4;
    DrawText(tr, text);
    // Zero is the GDI default of left and top alignment; later drawing would otherwise inherit the
    // centring.
    c.SetTextAlign(0);
}

// HTML goes out in one call and ignores the angle. Plain text is drawn line by line, with the
// box's centre as the anchor. The caller has to set the font and the alignment first.
void TSeriesMarks::DrawText(const TRect& r, const std::string& text)
{
    if (!parent_) return;
    TCanvas3D& c = *parent_->ChartCanvas();
    int cx, cy;
    RectCenter(r, cx, cy);
    if (TextFormat() == ttfHtml) {
        c.TextOut(cx, r.Top, text, true);
        return;
    }
    const int h = c.GetFontHeight();
    const std::vector<std::string> lines = SplitLines(LimitMarkLines(text));
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (angle_ == 0) {
            int y = r.Top + int(k) * h;
            if (Pen().Visible()) y += Pen().Width();
            c.TextOut(cx, y, lines[k]);
        } else {
            // Here d is the line's offset from the centre, measured across the text, and sine and
            // cosine split it into x and y. At 90 degrees with a line height of 14, a centre of 50
            // and a bottom of 64, the first line gets -14 and the second 0, so the lines stand
            // side by side.
            const double a = angle_ * ChartPiStep, d = int(k) * h + cy - r.Bottom;
            const int x = cx + ChartRound(std::sin(a) * d) + (angle_ == 90 ? 1 : 0);
            c.RotateLabel(x, cy + ChartRound(std::cos(a) * d), lines[k], angle_);
        }
    }
}

// Measures with whatever font the canvas has selected. The text comes from GetMarkText, so an
// OnGetMarkText handler runs here as well as when drawing.
int TSeriesMarks::TextWidth(int index)
{
    if (!parent_) return 0;
    TCanvas3D& c = *parent_->ChartCanvas();
    const std::string text = series_->GetMarkText(index);
    if (TextFormat() == ttfHtml) return HtmlTextExtent(c, text).cx;
    int w = 0;
    for (const std::string& line : SplitLines(LimitMarkLines(text))) w = std::max(w, c.TextWidth(line));
    return w;
}

// Returns the index of the first mark whose box holds the point, or -1. The right and bottom edges
// do not count as inside.
int TSeriesMarks::Clicked(int x, int y)
{
    // Stored positions are 2D, so the mouse point is first brought back onto the plane of the
    // marks.
    if (parent_) parent_->ChartCanvas()->Calculate2DPosition(x, y, ZPosition);
    // Same step as in DrawMarks, so indices that it passes over are not tested.
    for (int i = 0; i < Positions.Count(); i += drawEvery_) {
        TSeriesMarkPosition* p = Positions.Get(i);
        if (!p) continue;
        const TRect b = p->Bounds();
        if (x >= b.Left && x < b.Right && y >= b.Top && y < b.Bottom) return i;
    }
    return -1;
}

// ---------------------------------------------------------------- series' marks

std::string TChartSeries::MarkPercent(int i, bool addTotal)
{
    const double total = mandatory_->TotalABS();
    // A zero total would mean dividing by zero, so it counts as 100 percent. Otherwise the sign of
    // the value is dropped: -50 with a total of 200 gives 25.
    const double p = total == 0 ? 100 : std::abs(GetMarkValue(i)) * 100 / total;
    const std::string text = base::FormatFloat(PercentFormat(), p);
    if (!addTotal) return text;
    const std::string totalText = base::FormatFloat(ValueFormat(), total);
    return ChartFormat(marks_->MultiLine() ? ChartMsg_DefaultPercentOf2 : ChartMsg_DefaultPercentOf, text.c_str(),
                       totalText.c_str());
}

// Builds the text in three steps: the item's own text if it has one, otherwise a text composed for
// the style, and finally the event. DrawMarks skips a mark whose text ends up empty.
std::string TChartSeries::GetMarkText(int i)
{
    std::string text;
    if (marks_->Items.Has(i) && marks_->Items.Get(i)->HasText) {
        text = marks_->Items.Get(i)->Text;
        // Removes one trailing line break, so "Total" followed by it gives "Total"; line breaks
        // inside the text stay.
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
    } else {
        const std::string sep = marks_->MultiLine() ? std::string(1, ChartLineSeparator) : std::string(" ");
        const std::string value = base::FormatFloat(ValueFormat(), GetMarkValue(i));
        // A point without a label shows its value in place of the label.
        const std::string label = GetXLabel(i).empty() ? value : GetXLabel(i);
        const double x = notMandatory_->Value(i);
        // The axis formats the value the way its own labels look; without an axis the value format
        // of the series is used.
        const std::string xText = activeHorizAxis_ ? activeHorizAxis_->LabelValue(x) : base::FormatFloat(ValueFormat(), x);
        switch (marks_->Style()) {
        case smsValue: text = value; break;
        case smsPercent: text = MarkPercent(i, false); break;
        case smsLabel: text = label; break;
        case smsLabelPercent: text = label + sep + MarkPercent(i, false); break;
        case smsLabelValue: text = label + sep + value; break;
        case smsLegend:
            text = parentChart_ ? parentChart_->FormattedValueLegend(this, i) : std::string();
            // On a single line the column separators of the legend text become spaces.
            if (!marks_->MultiLine()) std::replace(text.begin(), text.end(), ChartColumnSeparator, ' ');
            break;
        case smsPercentTotal: text = MarkPercent(i, true); break;
        case smsLabelPercentTotal: text = label + sep + MarkPercent(i, true); break;
        case smsXValue: text = xText; break;
        case smsXY: text = xText + sep + value; break;
        }
    }
    // Runs after both branches, so an item's own text passes through the handler too.
    if (OnGetMarkText) OnGetMarkText(this, i, text);
    return text;
}

// Default drawing at the position computed by DrawMarks. An override can change p before the mark
// is drawn, as InternalDraw stores and uses what it receives.
void TChartSeries::DrawMark(int i, const std::string& text, TSeriesMarkPosition& p)
{
    marks_->InternalDraw(i, GetValueColor(i), text, p);
}

// Sizes and places a mark for each shown point, then leaves the drawing to DrawMark. Points are
// skipped when they are null, fall between the DrawEvery steps, have no text or are formatted as
// invisible.
void TChartSeries::DrawMarks()
{
    if (!parentChart_) return;
    TCanvas3D& c = *parentChart_->ChartCanvas();
    TSeriesMarkPosition p;
    // A negative first index means that no points are shown, and the loop does not start.
    for (int i = FirstShownIndex; i >= 0 && i <= LastShownIndex; ++i) {
        if (i % marks_->DrawEvery() != 0 || IsNull(i)) continue;
        const std::string t = GetMarkText(i);
        if (t.empty()) continue;
        TChartCustomShape* m = marks_->MarkItem(i);
        if (!m->Visible()) continue;
        // Has to come before the measuring below, which uses the selected font.
        c.AssignFont(m->Font());
        int lines = 0, w = 0, h = 0;
        if (marks_->TextFormat() == ttfHtml) {
            const platform::TSize e = HtmlTextExtent(c, t);
            w = e.cx;
            h = e.cy;
        } else {
            w = parentChart_->MultiLineTextWidth(t, lines);
            h = lines * c.GetFontHeight();
        }
        // One "W" of spare width keeps the text off the sides of the box.
        w += c.TextWidth("W");
        if (marks_->SymbolDrawn()) w += c.GetFontHeight() - 4;
        // The pen takes room on both sides. A text 40 wide and 14 high, with a "W" of 10 and a pen
        // of 1, needs 52 by 16; without a pen it needs 51 by 15.
        if (m->Pen().Visible()) {
            w += 2 * m->Pen().Width();
            h += 2 * m->Pen().Width();
        } else {
            ++w;
            ++h;
        }
        // Started afresh for each point, because flags such as ArrowStartFixed would otherwise
        // carry over from the mark before.
        p = TSeriesMarkPosition();
        p.BoxWidth = w;
        p.BoxHeight = h;
        p.ArrowEnd = {CalcXPos(i), CalcYPos(i)};
        p.ArrowStart = p.ArrowEnd;
        // Centres the box on the point and puts it above. For a point at (100, 80) and a box of 52
        // by 16, the corner is (74, 65).
        p.BoxTopLeft = {p.ArrowEnd.X - w / 2, p.ArrowEnd.Y - h + 1};
        DrawMark(i, t, p);
    }
}

// Covers the whole series and not just the shown points. The result is the bare text width,
// without the padding and pen that DrawMarks adds, and zero when no mark is visible.
int TChartSeries::MaxMarkWidth()
{
    int w = 0;
    for (int i = 0; i < Count(); ++i)
        if (marks_->MarkItem(i)->Visible()) w = std::max(w, marks_->TextWidth(i));
    return w;
}

}  // namespace chart
