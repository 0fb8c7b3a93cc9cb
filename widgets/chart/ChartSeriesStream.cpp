// The series' "Data" payload, random sample points and ordering by labels.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <random>

#include "base/Checked.h"
#include "base/DateTime.h"
#include "base/ScopeGuard.h"
#include "platform/Streaming.h"
#include "base/StringList.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartAxisPanel.h"
#include "widgets/chart/ChartConst.h"
#include "widgets/chart/ChartFont.h"
#include "widgets/chart/ChartFunctions.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartPointer.h"
#include "widgets/chart/ChartProcs.h"
#include "widgets/chart/ChartSeriesStream.h"

namespace chart {

// Turns a series' points into a compact byte payload and back, makes random sample points, sorts
// points by label, and ties the payload to the component stream. SeriesGuessContents picks the
// optional columns, WriteData writes them, and ReadData parses the whole payload into StoredPoint
// records before it replaces the points through AddXY. Sample points come from one shared
// generator. Data sources are read as names only; Loaded, which has to run after the read, looks
// them up and links them.
bool ChartRandomAtRunTime = false;
int clChartGallery1 = 0, clChartGallery2 = 3;

namespace {

constexpr int kMaxStoredLabel = 255;
// Eight 4-byte integers and two flag bytes, 8 * 4 + 2 = 34. It has to change together with
// WritePosition and ReadPosition, as ReadData sizes its records by it.
constexpr int kMarkPositionSize = 34;

// One generator with a fixed first seed, so a run that makes the same calls gets the same numbers.
std::mt19937& Generator()
{
    static std::mt19937 g(7774444u);
    return g;
}

// Appends numbers lowest byte first by shifting, so the payload does not depend on the byte order
// of the machine: 300 goes out as 44, 1, 0, 0.
class Writer {
public:
    explicit Writer(std::vector<unsigned char>& out) : out_(out) {}
    void Byte(unsigned v) { out_.push_back(static_cast<unsigned char>(v)); }
    void Int(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        for (int k = 0; k < 4; ++k) Byte((u >> (8 * k)) & 0xFF);
    }
    void Double(double d)
    {
        std::uint64_t u;
        std::memcpy(&u, &d, 8);
        for (int k = 0; k < 8; ++k) Byte(unsigned((u >> (8 * k)) & 0xFF));
    }

private:
    std::vector<unsigned char>& out_;
};

// Each read checks the bytes left before it moves pos_, so pos_ never passes the end and Left()
// cannot wrap round. A payload that is too short ends in ChartException.
class Reader {
public:
    explicit Reader(const std::vector<unsigned char>& in) : in_(in) {}
    std::size_t Left() const { return in_.size() - pos_; }
    unsigned Byte()
    {
        Need(1);
        return in_[pos_++];
    }
    std::int32_t Int()
    {
        Need(4);
        std::uint32_t u = 0;
        for (int k = 0; k < 4; ++k) u |= std::uint32_t(in_[pos_++]) << (8 * k);
        return static_cast<std::int32_t>(u);
    }
    double Double()
    {
        Need(8);
        std::uint64_t u = 0;
        for (int k = 0; k < 8; ++k) u |= std::uint64_t(in_[pos_++]) << (8 * k);
        double d;
        std::memcpy(&d, &u, 8);
        // NaN and infinities are refused, so none reaches the value lists from a payload.
        if (!std::isfinite(d)) Fail();
        return d;
    }
    std::string Text(unsigned n)
    {
        Need(n);
        std::string s(reinterpret_cast<const char*>(in_.data() + pos_), n);
        pos_ += n;
        return s;
    }
    [[noreturn]] static void Fail() { throw ChartException(ChartMsg_SeriesDataInvalid); }

private:
    void Need(std::size_t n) const
    {
        if (Left() < n) Fail();
    }
    const std::vector<unsigned char>& in_;
    std::size_t pos_ = 0;
};

// The field order is the format: ReadPosition has to take the same fields in the same order.
void WritePosition(Writer& w, const TSeriesMarkPosition& p)
{
    w.Int(p.ArrowStart.X);
    w.Int(p.ArrowStart.Y);
    w.Byte(p.ArrowStartFixed ? 1 : 0);
    w.Int(p.ArrowEnd.X);
    w.Int(p.ArrowEnd.Y);
    w.Byte(p.IsCustom ? 1 : 0);
    w.Int(p.BoxHeight);
    w.Int(p.BoxTopLeft.X);
    w.Int(p.BoxTopLeft.Y);
    w.Int(p.BoxWidth);
}

bool ReadBool(Reader& r)
{
    const unsigned b = r.Byte();
    if (b > 1) Reader::Fail();
    return b == 1;
}

TSeriesMarkPosition ReadPosition(Reader& r)
{
    TSeriesMarkPosition p;
    p.ArrowStart.X = r.Int();
    p.ArrowStart.Y = r.Int();
    p.ArrowStartFixed = ReadBool(r);
    p.ArrowEnd.X = r.Int();
    p.ArrowEnd.Y = r.Int();
    p.IsCustom = ReadBool(r);
    p.BoxHeight = r.Int();
    p.BoxTopLeft.X = r.Int();
    p.BoxTopLeft.Y = r.Int();
    p.BoxWidth = r.Int();
    return p;
}

// One parsed point, kept apart from the series until the payload has passed. Here a is the not
// mandatory value, b the mandatory one, and extra the values of the lists from index 2 on.
struct StoredPoint {
    double a = 0, b = 0;
    TColor color = clUseSeriesColor;
    std::string label;
    std::vector<double> extra;
    TSeriesMarkPosition position;
};

}  // namespace

// True when some not mandatory value differs from its index. Values 0, 1, 2 need no storing
// because ReadData puts the index back; 0, 1, 3 do.
bool HasNoMandatoryValues(TChartSeries& s)
{
    TChartValueList& l = s.NotMandatoryValues();
    for (int i = 0; i < s.Count(); ++i)
        if (l.Value(i) != i) return true;
    return false;
}

bool HasColors(TChartSeries& s)
{
    const TColor series = s.SeriesColor();
    for (int i = 0; i < s.Count(); ++i) {
        const TColor c = s.InternalColor(i);
        if (c != clUseSeriesColor && c != series) return true;
    }
    return false;
}

bool HasLabels(TChartSeries& s)
{
    for (int i = 0; i < s.Labels().Count(); ++i)
        if (!s.Labels().GetLabel(i).empty()) return true;
    return false;
}

// One set of flags holds for the whole payload: a single label or custom mark position adds its
// column to every record.
unsigned SeriesGuessContents(TChartSeries& s)
{
    unsigned flags = 0;
    if (s.StoresXValues && s.Count() > 0 && HasNoMandatoryValues(s)) flags |= dcNotMandatory;
    if (HasColors(s)) flags |= dcColors;
    if (HasLabels(s)) flags |= dcLabels;
    if (s.Marks().Positions.ExistCustom()) flags |= dcMarkPositions;
    return flags;
}

void TChartSeries::WriteData(std::vector<unsigned char>& out)
{
    const unsigned flags = SeriesGuessContents(*this);
    // A label the length byte cannot hold would shift every later point: refuse before writing.
    if (flags & dcLabels)
        for (int i = 0; i < Count(); ++i)
            if (int(GetXLabel(i).size()) > kMaxStoredLabel)
                throw ChartException(ChartFormat(ChartMsg_SeriesLabelTooLong, i, kMaxStoredLabel));
    // Built apart and appended at the end, so a throw while the records are made leaves out as it
    // was.
    std::vector<unsigned char> buf;
    Writer w(buf);
    // The payload is the flag byte, a 4-byte count, then one record per point. Three points with
    // no flags and no further lists take 1 + 4 + 3 * 8 = 29 bytes.
    w.Byte(flags);
    w.Int(Count());
    for (int i = 0; i < Count(); ++i) {
        if (flags & dcNotMandatory) w.Double(notMandatory_->Value(i));
        w.Double(mandatory_->Value(i));
        if (flags & dcColors) w.Int(std::int32_t(InternalColor(i)));
        if (flags & dcLabels) {
            const std::string l = GetXLabel(i);
            w.Byte(unsigned(l.size()));
            for (char ch : l) w.Byte(static_cast<unsigned char>(ch));
        }
        // The first two lists are the X and Y values, handled above. The others follow in list
        // order without names, so the reading series needs the same number of lists.
        for (int k = 2; k < lists_.Count(); ++k) w.Double(lists_[k]->Value(i));
        if (flags & dcMarkPositions) {
            const TSeriesMarkPosition* p = marks_->Positions.Get(i);
            WritePosition(w, p ? *p : TSeriesMarkPosition{});
        }
    }
    out.insert(out.end(), buf.begin(), buf.end());
}

void TChartSeries::ReadData(const std::vector<unsigned char>& in)
{
    // The whole payload is checked before the series changes.
    Reader r(in);
    const unsigned flags = r.Byte();
    if (flags & ~unsigned(dcNotMandatory | dcColors | dcLabels | dcMarkPositions)) Reader::Fail();
    const std::int32_t n = r.Int();
    const int extra = lists_.Count() - 2;
    // The fewest bytes a record can take, with an empty label; at least 8, so the division below
    // never divides by zero. With not mandatory values, labels and no further lists it is 8 + 8 +
    // 1 = 17, so 100 bytes left allow a count of 5 at most. That test keeps a damaged count from
    // allocating room for points that cannot be there.
    const std::size_t minRecord = 8 + ((flags & dcNotMandatory) ? 8 : 0) + ((flags & dcColors) ? 4 : 0) +
                                  ((flags & dcLabels) ? 1 : 0) + 8 * std::size_t(extra) +
                                  ((flags & dcMarkPositions) ? kMarkPositionSize : 0);
    if (n < 0 || std::size_t(n) > r.Left() / minRecord) Reader::Fail();
    std::vector<StoredPoint> pts(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        StoredPoint& p = pts[std::size_t(i)];
        p.a = (flags & dcNotMandatory) ? r.Double() : i;
        p.b = r.Double();
        if (flags & dcColors) p.color = TColor(r.Int());
        if (flags & dcLabels) p.label = r.Text(r.Byte());
        for (int k = 0; k < extra; ++k) p.extra.push_back(r.Double());
        if (flags & dcMarkPositions) p.position = ReadPosition(r);
    }
    // Bytes left over mean that payload and series disagree about the record size, for example by
    // a further value list.
    if (r.Left() != 0) Reader::Fail();

    Clear();
    // In a horizontal series the mandatory values are X, so a and b change places in the call to
    // AddXY.
    const bool horizontal = mandatory_ == xValues_;
    BeginUpdate();
    // The points come back in the order they were written, whatever order their lists ask of
    // points added later.
    std::vector<TChartListOrder> orders;
    for (int k = 0; k < lists_.Count(); ++k) {
        orders.push_back(lists_[k]->Order);
        lists_[k]->Order = loNone;
    }
    // Runs on every way out, so a throw from AddXY leaves neither the lists without their order
    // nor the update count raised.
    base::ScopeExit end([&] {
        for (int k = 0; k < int(orders.size()); ++k) lists_[k]->Order = orders[std::size_t(k)];
        EndUpdate();
    });
    for (const StoredPoint& p : pts) {
        // AddXY has no parameters for further lists, so their values have to be in PendingValue
        // before the call.
        for (int k = 0; k < extra; ++k) lists_[k + 2]->PendingValue = p.extra[std::size_t(k)];
        const int index = horizontal ? AddXY(p.b, p.a, p.label, p.color) : AddXY(p.a, p.b, p.label, p.color);
        if ((flags & dcMarkPositions) && index >= 0) marks_->Positions.Put(index, p.position);
    }
    OwnData = true;
}

// ---------------------------------------------------------------- sample values

int RandomValue(int limit) { return limit <= 0 ? 0 : int(Generator()() % unsigned(limit)); }

void TChartSeries::FillSampleValues(int n)
{
    // The checks on n come before Clear, so a refused n leaves the points alone. Zero asks for the
    // series' own number, 25 unless a series type overrides it.
    if (n < 0) throw ChartException(ChartMsg_FillSample);
    if (n == 0) n = NumSampleValues();
    base::CheckCount(n, MaxSampleValues);
    Clear();
    // The new seed is drawn from the generator itself, with no clock in it, so successive fills
    // move on through a sequence that a later run can repeat.
    Generator().seed(unsigned(RandomValue(7774444)));
    {
        BeginUpdate();
        struct End {
            TChartSeries* s;
            ~End() { s->EndUpdate(); }
        } end{this};
        AddSampleValues(n, false);
        CheckOrder();
    }
    // Sample points are not the series' own data, so HasDataToStore leaves them out unless
    // AlwaysStoreData is set.
    OwnData = false;
}

// Gives the start and step of x, and the first value and the range of y. With n = 25, no date
// values and no active series with points in the chart, x is 0, stepX is 24 / 24 = 1, rangeY is
// 1000 and y lies between 0 and 990.
void TChartSeries::RandomBounds(int n, double& x, double& stepX, double& y, double& rangeY)
{
    double minY = 0, maxY = 1000, minX = 0, maxX = n - 1.0;
    bool fromChart = false;
    if (parentChart_ && activeHorizAxis_ && activeVertAxis_)
        for (TChartSeries* s : parentChart_->SeriesList())
            if (s->Active() && s->Count() > 0) fromChart = true;
    if (fromChart) {
        minY = parentChart_->MinYValue(*activeVertAxis_);
        maxY = parentChart_->MaxYValue(*activeVertAxis_);
        // A flat range gets some width: 50 to 50 becomes 50 to 100, and 0 to 0 becomes 0 to 1000.
        if (minY == maxY) maxY = minY == 0 ? 1000 : 2 * minY;
        minX = parentChart_->MinXValue(*activeHorizAxis_);
        maxX = parentChart_->MaxXValue(*activeHorizAxis_);
        if (minX == maxX) maxX = minX == 0 ? n - 1.0 : 2 * minX;
        // In a horizontal series the values run along the horizontal axis, so the ranges change
        // places; from here x means the position of a point and y its value.
        if (!valuesVertical_) {
            std::swap(minX, minY);
            std::swap(maxX, maxY);
        }
    } else if (xValues_->DateTime()) {
        // Dates start at the whole part of the current time, and a range of n - 1 makes each step
        // 1.
        minX = std::floor(base::Now());
        maxX = minX + n - 1;
    }
    stepX = maxX - minX;
    if (n > 1) stepX /= n - 1;
    rangeY = std::clamp(maxY - minY, -2147483647.0, 2147483647.0);
    y = RandomValue(100) * rangeY * 0.01 + minY;
    x = minX;
}

// The limit covers the points already there: with 999990 of them, at most 10 more pass.
int TChartSeries::CheckSampleCount(int n) const { return base::CheckCount(n, std::max(0, MaxSampleValues - Count())); }

int TChartSeries::AddSampleValues(int n, bool onlyMandatory)
{
    CheckSampleCount(n);
    double x, stepX, y, rangeY;
    RandomBounds(n, x, stepX, y, rangeY);
    const double s = rangeY * 0.25;
    int last = -1;
    for (int i = 0; i < n; ++i) {
        // A random walk: with rangeY 1000, s is 250 and each step lies between -125 and 122.5. The
        // absolute value folds a walk that falls below zero back up, so no sample is negative.
        y = std::fabs(RandomValue(100) * s * 0.01 + y - s * 0.5);
        if (onlyMandatory) last = Add(y);
        else last = valuesVertical_ ? AddXY(x, y) : AddXY(y, x);
        x += stepX;
    }
    return last;
}

void TChartSeries::PrepareForGallery(bool enabled)
{
    FillSampleValues(4);
    marks_->SetVisible(false);
    marks_->Font().SetSize(7);
    marks_->Callout().SetLength(4);
    marks_->SetDrawEvery(2);
    SetColorEachPoint(false);
    if (!enabled) {
        SetSeriesColor(platform::clSilver);
    } else if (parentChart_) {
        // The first series of the chart takes one gallery colour and the others share the second;
        // an enabled series without a chart keeps its colour.
        const bool first = !parentChart_->SeriesList().empty() && parentChart_->SeriesList().front() == this;
        SetSeriesColor(parentChart_->GetDefaultColor(first ? clChartGallery1 : clChartGallery2));
    }
}

// ---------------------------------------------------------------- ordering

void TChartSeries::CheckOrder()
{
    if (mandatory_->Order != loNone) mandatory_->Sort();
    // A list with a value source keeps the values it has. The call comes after the sort, once the
    // order of the points is settled.
    if (notMandatory_->ValueSource().empty()) notMandatory_->FillSequence();
    Repaint();
}

// Compares by character code, so "10" comes before "9", and reduces the result to -1, 0 or 1
// before a descending sort turns its sign.
int TChartSeries::CompareLabelIndex(int a, int b)
{
    const int c = GetXLabel(a).compare(GetXLabel(b));
    const int r = c < 0 ? -1 : c > 0 ? 1 : 0;
    return LabelSortOrder == loDescending ? -r : r;
}

void TChartSeries::SortByLabels(TChartListOrder order)
{
    if (order == loNone) return;
    // CompareLabelIndex reads the direction from this member, so it has to be set before the sort
    // starts; it is cleared again afterwards.
    LabelSortOrder = order;
    ChartSort(
        0, Count() - 1,
        [this](int a, int b) { return CompareLabelIndex(a, b); },
        [this](int a, int b) { SwapValueIndex(a, b); });
    LabelSortOrder = loNone;
    notMandatory_->FillSequence();
    Repaint();
}

// ---------------------------------------------------------------- stream properties

TSeriesStreamProperties WriteSeriesProperties(TChartSeries& s)
{
    // A field left empty means nothing to store, and ReadSeriesProperties then leaves that setting
    // alone.
    TSeriesStreamProperties p;
    if (!s.Identifier.empty()) p.Identifier = s.Identifier;
    if (s.Style & 63u) p.Style = int(s.Style & 63u);
    if (s.DataSources().size() > 1) {
        p.DataSources.emplace();
        for (platform::TComponent* c : s.DataSources()) p.DataSources->push_back(c->Name());
    }
    if (TCustomAxisPanel* chart = s.ParentChart()) {
        auto indexOf = [chart](const TChartAxis* a) {
            for (int i = 0; i < chart->CustomAxes().Count(); ++i)
                if (chart->CustomAxes().Get(i) == a) return i;
            return -1;
        };
        // An axis that is not among this chart's custom axes is left out silently, whereas
        // DefineProperties refuses to write it.
        if (s.CustomHorizAxis() && indexOf(s.CustomHorizAxis()) >= 0) p.CustomHorizAxis = indexOf(s.CustomHorizAxis());
        if (s.CustomVertAxis() && indexOf(s.CustomVertAxis()) >= 0) p.CustomVertAxis = indexOf(s.CustomVertAxis());
    }
    if (s.HasDataToStore()) {
        p.Data.emplace();
        s.WriteData(*p.Data);
    }
    return p;
}

void ReadSeriesProperties(TChartSeries& s, const TSeriesStreamProperties& p)
{
    // The payload first: a damaged one is refused before anything else is taken.
    if (p.Data) s.ReadData(*p.Data);
    if (p.Identifier) s.Identifier = *p.Identifier;
    if (p.Style) s.Style = unsigned(*p.Style) & 63u;
    // The names are only parked here, as the sources may not have been read yet; Loaded looks them
    // up.
    if (p.DataSources) s.PendingSourceNames = std::make_unique<std::vector<std::string>>(*p.DataSources);
    TCustomAxisPanel* chart = s.ParentChart();
    // An index with no axis, or a series with no chart, gives nullptr, so the parent chart and its
    // custom axes have to be in place first.
    auto axis = [chart](int i) -> TChartAxis* {
        return chart && i >= 0 && i < chart->CustomAxes().Count() ? chart->CustomAxes().Get(i) : nullptr;
    };
    if (p.CustomHorizAxis) s.SetCustomHorizAxis(axis(*p.CustomHorizAxis));
    if (p.CustomVertAxis) s.SetCustomVertAxis(axis(*p.CustomVertAxis));
}

void TChartSeries::Loaded()
{
    TCustomChartSeries::Loaded();
    if (PendingSourceNames) {
        // The names are taken out before the checks, so a throw below does not leave them for a
        // later call.
        const std::vector<std::string> names = *PendingSourceNames;
        PendingSourceNames.reset();
        if (!names.empty()) {
            // A series fed by itself, directly or through others, would recalculate for ever.
            std::vector<platform::TComponent*> found;
            for (const std::string& n : names) {
                platform::TComponent* c = Owner() ? Owner()->FindComponent(n) : nullptr;
                if (!c) continue;
                if (c == this) throw ChartException(ChartFormat(ChartMsg_SeriesInvDataSource, n));
                if (FeedsInto(this, c)) throw ChartException(ChartMsg_CircularSeries);
                // What the chart would refuse as a source when set is refused when read too.
                if (ParentChart() && !ParentChart()->IsValidDataSource(this, c))
                    throw ChartException(ChartFormat(ChartMsg_SeriesInvDataSource, n));
                found.push_back(c);
            }
            // Reached only when every component found has passed the checks, so a refused one
            // leaves the old sources in place. Names that found nothing were skipped.
            ClearDataSources();
            for (platform::TComponent* c : found) InternalAddDataSource(c);
        }
    }
    CheckDataSource();
}

// Each entry carries its series as its object, because skipping hidden series makes the row
// numbers differ from the positions in list.
void FillSeriesItems(base::TStrings& strings, const std::vector<TChartSeries*>& list, bool useTitles)
{
    strings.BeginUpdate();
    for (TChartSeries* s : list)
        if (!s->EditorHidden) strings.AddObject(useTitles ? SeriesTitleOrName(*s) : s->Name(), s);
    strings.EndUpdate();
}

}  // namespace chart

namespace chart {

// ---------------------------------------------------------------- component stream

void TChartSeries::GetChildren(const std::function<void(platform::TComponent*)>& Proc, platform::TComponent*)
{
    if (function_ && function_->HasParent()) Proc(function_);
}

void TCustomChartSeries::DefineProperties(platform::TFiler* Filer)
{
    TCustomChartElement::DefineProperties(Filer);
    Filer->DefineProperty(
        "Identifier", [this](platform::TReader& r) { Identifier = r.ReadString(); },
        [this](platform::TWriter& w) { w.WriteString(Identifier); }, !Identifier.empty());
    Filer->DefineProperty(
        "Style", [this](platform::TReader& r) { Style = unsigned(r.ReadInteger()) & 63u; },
        [this](platform::TWriter& w) { w.WriteInteger(Style & 63u); }, (Style & 63u) != 0);
}

void TChartSeries::DefineProperties(platform::TFiler* Filer)
{
    TCustomChartSeries::DefineProperties(Filer);
    Filer->DefineProperty(
        "DataSources",
        [this](platform::TReader& r) {
            // Gathered apart, so a read that fails midway leaves PendingSourceNames as it was.
            auto names = std::make_unique<std::vector<std::string>>();
            r.ReadListBegin();
            while (!r.EndOfList()) names->push_back(r.ReadString());
            r.ReadListEnd();
            PendingSourceNames = std::move(names);
        },
        [this](platform::TWriter& w) {
            w.WriteListBegin();
            for (platform::TComponent* c : DataSources()) w.WriteString(NameThatFinds(Owner(), *c, "DataSources"));
            w.WriteListEnd();
        },
        DataSources().size() > 1);
    TCustomAxisPanel* chart = ParentChart();
    auto indexOf = [chart](const TChartAxis* a) {
        if (chart && a)
            for (int i = 0; i < chart->CustomAxes().Count(); ++i)
                if (chart->CustomAxes().Get(i) == a) return i;
        return -1;
    };
    // Nil stands for no custom axis. An index outside the chart's custom axes raises EReadError,
    // while ReadSeriesProperties takes it as none. The chart is looked up when the value is read,
    // not when the property is defined.
    auto axisAt = [this](platform::TReader& r) -> TChartAxis* {
        if (r.NextValue() == platform::vaNil) {
            r.ReadValue();
            return nullptr;  // none: the series on its chart's own axis
        }
        const int i = r.ReadInteger();
        TCustomAxisPanel* c = ParentChart();
        if (!c || i < 0 || i >= c->CustomAxes().Count()) throw platform::EReadError("Invalid property value");
        return c->CustomAxes().Get(i);
    };
    // An axis a stream cannot name (another chart's, or a built-in one) is refused, not dropped.
    auto writeIndex = [indexOf](platform::TWriter& w, const TChartAxis* a, const char* property) {
        if (!a) {
            w.WriteValue(platform::vaNil);
            return;
        }
        const int i = indexOf(a);
        if (i < 0)
            throw platform::EWriteError(std::string("Property ") + property +
                                        " cannot be written: the axis is no custom axis of the series' chart");
        w.WriteInteger(i);
    };
    Filer->DefineProperty(
        "CustomHorizAxis", [this, axisAt](platform::TReader& r) { SetCustomHorizAxis(axisAt(r)); },
        [this, writeIndex](platform::TWriter& w) { writeIndex(w, CustomHorizAxis(), "CustomHorizAxis"); },
        CustomHorizAxis() != nullptr);
    Filer->DefineProperty(
        "CustomVertAxis", [this, axisAt](platform::TReader& r) { SetCustomVertAxis(axisAt(r)); },
        [this, writeIndex](platform::TWriter& w) { writeIndex(w, CustomVertAxis(), "CustomVertAxis"); },
        CustomVertAxis() != nullptr);
    Filer->DefineBinaryProperty(
        "Data",
        [this](platform::TStream& s) {
            // Takes everything from the current position to the end, since ReadData wants the
            // payload whole and refuses left-over bytes. The max keeps a position past the end
            // from turning into a huge size.
            std::vector<unsigned char> bytes(std::size_t(std::max<std::int64_t>(0, s.Size() - s.Position())));
            if (!bytes.empty()) s.ReadBuffer(bytes.data(), std::int64_t(bytes.size()));
            // A refused payload, an empty one included, is raised again as the stream's own error
            // type with the same message, so code that reads streams needs to handle only
            // EReadError here.
            try {
                ReadData(bytes);
            } catch (const ChartException& e) {
                throw platform::EReadError(e.Message());
            }
        },
        [this](platform::TStream& s) {
            std::vector<unsigned char> bytes;
            WriteData(bytes);
            if (!bytes.empty()) s.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
        },
        HasDataToStore());
}

}  // namespace chart
