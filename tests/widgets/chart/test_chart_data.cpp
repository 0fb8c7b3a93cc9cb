// Series data streams, sample values, ordering, groups and calculated series.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>

#include "TestChart.h"
#include "base/Exception.h"
#include "base/StringList.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartConst.h"
#include "widgets/chart/ChartFunctions.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartSeriesGroups.h"
#include "widgets/chart/ChartSeriesStream.h"

using namespace chart;
using namespace platform;
using charttest::TestChart;
using Bytes = std::vector<unsigned char>;

namespace {

// Starts from an empty vector, so the offsets and sizes the tests check count from the first byte
// that WriteData puts out.
Bytes Write(TChartSeries& s)
{
    Bytes b;
    s.WriteData(b);
    return b;
}

// Adds the eight bytes of d in the machine's own byte order, so that hand-made payloads hold
// doubles in the same form in which PayloadLayout copies one back out with memcpy.
void AppendDouble(Bytes& b, double d)
{
    unsigned char raw[8];
    std::memcpy(raw, &d, 8);
    b.insert(b.end(), raw, raw + 8);
}

// Points, colours and labels of a series, for comparing.
struct Snapshot {
    // Copies rather than references, so a snapshot taken before a call still holds the old state
    // after it. Mark positions are not captured; a test that cares about them has to check them
    // separately.
    std::vector<double> x, y;
    std::vector<TColor> c;
    std::vector<std::string> l;
    explicit Snapshot(TChartSeries& s)
    {
        for (int i = 0; i < s.Count(); ++i) {
            x.push_back(s.XValues()[i]);
            y.push_back(s.YValues()[i]);
            c.push_back(s.InternalColor(i));
            l.push_back(s.GetXLabel(i));
        }
    }
    // Compares the vectors element by element and the doubles exactly, with no tolerance. A series
    // with a different number of points is unequal as well.
    bool operator==(const Snapshot&) const = default;
};

}  // namespace

TEST(ChartSeriesData, PayloadLayout)
{
    TLineSeries s;
    s.AddXY(0, 5);
    s.AddXY(1, 7);
    s.AddXY(2, 9);
    Bytes b = Write(s);
    // One flag byte, four count bytes and 8 bytes for each of 3 points make 29. The X values 0, 1,
    // 2 equal the point indexes, so only the Y values are stored.
    ASSERT_EQ(b.size(), 1u + 4 + 24);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[1], 3);
    // X becomes 0, 1, 3, which the indexes no longer reproduce. One such point makes every point
    // carry its X too, so the points take 3 * 16 = 48 bytes.
    s.SetXValue(2, 3);
    b = Write(s);
    ASSERT_EQ(b.size(), 1u + 4 + 48);
    EXPECT_EQ(b[0], dcNotMandatory);
    double x2;
    // Skips the 5 header bytes and two 16-byte points. The third point starts with its X, which
    // shows that X precedes Y in the stream.
    std::memcpy(&x2, b.data() + 5 + 32, 8);
    EXPECT_EQ(x2, 3);
    s.Clear();
    s.AddXY(0, 1, "abc");
    b = Write(s);
    // The last 4 bytes are the label: one length byte at offset 5 + 8 = 13, then the three
    // characters without a terminator.
    ASSERT_EQ(b.size(), 1u + 4 + 8 + 4);
    EXPECT_EQ(b[0], dcLabels);
    EXPECT_EQ(b[13], 3);
    EXPECT_EQ(std::string(b.begin() + 14, b.end()), "abc");
}

TEST(ChartSeriesData, RoundTripKeepsPointsColoursLabelsAndMarkPositions)
{
    TLineSeries a, b;
    // Only a is given a series colour. The snapshots below must match although b never gets that
    // colour from a setter here.
    a.SetSeriesColor(clBlue);
    for (int i = 0; i < 20000; ++i) a.AddXY(i, i * 0.5);
    // Only past the first 10,001 points and 101 labels: still stored.
    a.SetXValue(19999, 30000);
    a.SetValueColor(15000, clRed);
    a.SetXLabel(150, "late label");
    // The mark position sits on a single early point, so it must come back under index 3 and not
    // merely as the first entry of a list.
    TSeriesMarkPosition p;
    p.IsCustom = true;
    p.BoxTopLeft = {7, 9};
    p.BoxWidth = 11;
    a.Marks().Positions.Put(3, p);
    const Bytes data = Write(a);
    // The flag byte is compared as a whole: each optional part that is present sets its bit, and
    // no other bit may be set.
    EXPECT_EQ(data[0], dcNotMandatory | dcColors | dcLabels | dcMarkPositions);
    b.ReadData(data);
    EXPECT_TRUE(Snapshot(a) == Snapshot(b));
    ASSERT_NE(b.Marks().Positions.Get(3), nullptr);
    EXPECT_EQ(b.Marks().Positions.Get(3)->BoxWidth, 11);
    // Points that were read from a stream count as the series' own, unlike sample values, which
    // leave OwnData false.
    EXPECT_TRUE(b.OwnData);
}

TEST(ChartSeriesData, HorizontalSeriesTakesTheStoredValueAsX)
{
    THorizLineSeries s;
    // Flag byte 0, then the count 2 with its lowest byte first. With no flag set there is one
    // double per point. A horizontal series takes it as X and uses the point index as Y, so the
    // second point becomes (6, 1).
    Bytes b{0, 2, 0, 0, 0};
    AppendDouble(b, 4);
    AppendDouble(b, 6);
    s.ReadData(b);
    ASSERT_EQ(s.Count(), 2);
    EXPECT_EQ(s.XValues()[1], 6);
    EXPECT_EQ(s.YValues()[1], 1);
}

TEST(ChartSeriesData, LabelTooLongIsRefusedOnWriting)
{
    TLineSeries s;
    // The length is stored in one byte, so 255 characters is the longest label the format can
    // express and 256 is the first length that has to be refused.
    s.AddXY(0, 1, std::string(256, 'x'));
    // The byte 42 shows that a failed write neither clears the caller's vector nor leaves half a
    // payload in it.
    Bytes out{42};
    EXPECT_THROW(s.WriteData(out), ChartException);
    EXPECT_EQ(out, Bytes{42});
}

TEST(ChartSeriesData, BadStreamsAreRefusedAndChangeNothing)
{
    TLineSeries good;
    good.AddXY(0, 1, "a", clRed);
    // X = 2 at index 1 forces the X values into the stream. Together with the colour and the
    // labels, this gives a payload with several optional parts to damage.
    good.AddXY(2, 3, "bc");
    const Bytes ok = Write(good);
    struct Case {
        const char* what;
        Bytes data;
    };
    Bytes trailing = ok;
    trailing.push_back(0);
    Bytes bigCount = ok;
    // Together the two bytes turn the count into 0x7F0000FF, a positive number of over two billion
    // points, while the payload holds two. It must be refused by comparing it with the bytes that
    // are there.
    bigCount[1] = 0xFF;
    bigCount[4] = 0x7F;
    Bytes longLabel = ok;
    // Offset 25 is the header (5), X and Y (16) and the colour (4) of the first point, which is
    // where its label length stands.
    longLabel[5 + 16 + 4] = 200;  // the first label claims 200 bytes
    Bytes negative = ok;
    // Sets the top bit of the four-byte count, which makes it negative when read as a signed
    // number.
    negative[4] = 0x80;
    Bytes nan{0, 1, 0, 0, 0};
    AppendDouble(nan, std::nan(""));
    Bytes badBool{8, 1, 0, 0, 0};
    AppendDouble(badBool, 1);
    // With flag 8 a point carries a further 34-byte record after its value. Zero bytes fill it to
    // the right length, so the byte set next is the only thing wrong with it.
    badBool.resize(badBool.size() + 34, 0);
    badBool[5 + 8 + 8] = 2;  // ArrowStartFixed must be 0 or 1
    const Case cases[] = {
        {"empty", {}},
        {"truncated header", Bytes(ok.begin(), ok.begin() + 3)},
        {"truncated point", Bytes(ok.begin(), ok.end() - 1)},
        {"trailing bytes", trailing},
        {"count beyond the payload", bigCount},
        {"oversized label", longLabel},
        {"negative count", negative},
        {"unknown flag", Bytes{16, 0, 0, 0, 0}},
        {"flag 8 without records", Bytes{8, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"not a number", nan},
        {"bad flag byte in a position", badBool},
    };
    for (const Case& c : cases) {
        TLineSeries s;
        s.AddXY(5, 5, "keep");
        // The series already holds a labelled point, so a reader that clears or fills it before
        // the whole payload has been checked fails the comparison below.
        const Snapshot before(s);
        EXPECT_THROW(s.ReadData(c.data), ChartException) << c.what;
        EXPECT_TRUE(Snapshot(s) == before) << c.what;
    }
}

TEST(ChartSeriesData, FuzzedStreamsNeverCrash)
{
    TLineSeries src;
    for (int i = 0; i < 30; ++i) src.AddXY(i * 1.5, i, i % 3 ? "" : "lbl" + std::to_string(i), i % 4 ? clUseSeriesColor : clRed);
    const Bytes ok = Write(src);
    // The fixed seed repeats the same series of edits from run to run, so a failing round can be
    // reproduced.
    std::mt19937 g(12345);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes b = ok;
        const int edits = 1 + int(g() % 4);
        for (int e = 0; e < edits; ++e) {
            switch (g() % 3) {
            case 0: b[g() % b.size()] = static_cast<unsigned char>(g()); break;
            // The new size lies between 0 and the present one, so this edit only cuts the end off,
            // possibly down to nothing.
            case 1: b.resize(g() % (b.size() + 1)); break;
            default: b.insert(b.begin() + long(g() % (b.size() + 1)), static_cast<unsigned char>(g())); break;
            }
            // Stands outside the switch and so ends the edit loop. Another overwrite of an empty
            // vector would take a remainder by zero.
            if (b.empty()) break;
        }
        TLineSeries s;
        try {
            s.ReadData(b);
            ++accepted;
            // The payload stays under 700 bytes and a point takes at least 8, so fewer than 100
            // points can really be present. A larger count would mean that the count field was
            // believed without the bytes to back it.
            EXPECT_LE(s.Count(), 1000);
        } catch (const ChartException&) {
            // A refused stream must leave the new series empty, even when the damage lies behind
            // points that were readable.
            EXPECT_EQ(s.Count(), 0);
        }
    }
    // Without this the test would also pass if ReadData refused everything, and the accepting path
    // would go untested.
    EXPECT_GT(accepted, 0);
}

// Sample counts beyond what a series takes from samples are refused with the list error
// before anything changes; the refused counts end at once.
TEST(ChartSeriesData, SampleCountsAreBounded)
{
    TestChart chart;
    auto* s = new TLineSeries();
    chart.AddSeries(s);
    s->AddXY(0, 1);
    s->AddXY(1, 2);
    // The first value is just one over the limit. INT_MAX would overflow an int if the points
    // already held were added to it before the comparison.
    for (const int n : {TChartSeries::MaxSampleValues + 1, 100000000, INT_MAX}) {
        try {
            s->FillSampleValues(n);
            ADD_FAILURE() << n;
        } catch (const base::EListError& e) {
            EXPECT_EQ(std::string(e.what()), "List count out of bounds (" + std::to_string(n) + ")");
        }
        EXPECT_THROW(s->AddSampleValues(n), base::EListError) << n;
        EXPECT_EQ(s->Count(), 2) << n;
        EXPECT_EQ(s->YValues()[1], 2) << n;
    }
    // AddSampleValues counts the points already held.
    EXPECT_THROW(s->AddSampleValues(TChartSeries::MaxSampleValues - 1), base::EListError);
    // Two points plus three new ones make five; the result 4 is the index of the last one.
    EXPECT_EQ(s->AddSampleValues(3), 4);
    EXPECT_EQ(s->Count(), 5);
    // A list of series refuses for every series alike.
    TCustomSeriesList list(&chart);
    list.Add(s);
    EXPECT_THROW(list.FillSampleValues(INT_MAX), base::EListError);
    EXPECT_EQ(s->Count(), 5);
}

TEST(ChartSeriesData, SampleValuesSortingAndNames)
{
    TestChart chart;
    auto* s = new TLineSeries();
    chart.AddSeries(s);
    s->AddXY(0, 1);
    // A negative count is an error and keeps the existing point, whereas 0 asks for the default
    // number of samples, 25 for this series.
    EXPECT_THROW(s->FillSampleValues(-1), ChartException);
    EXPECT_EQ(s->Count(), 1);
    s->FillSampleValues(0);
    EXPECT_EQ(s->Count(), 25);
    for (int i = 0; i < 25; ++i) EXPECT_GE(s->YValues()[i], 0);
    EXPECT_FALSE(s->OwnData);

    s->Clear();
    s->AddXY(0, 1, "b");
    s->AddXY(1, 2, "a");
    s->AddXY(2, 3, "D");
    // Labels are ordered by character code, so the capital D comes before a and b. An order that
    // ignored case would put it last.
    s->SortByLabels(loAscending);
    EXPECT_EQ(s->GetXLabel(0), "D");
    EXPECT_EQ(s->GetXLabel(1), "a");
    EXPECT_EQ(s->GetXLabel(2), "b");
    EXPECT_EQ(s->YValues()[0], 3);
    // Label and Y move together, but X does not: "b" was added with X = 0 and now stands at index
    // 2 with X = 2. The X values stay in ascending order by position.
    EXPECT_EQ(s->XValues()[2], 2);

    chart.AddSeries(new TLineSeries());
    auto* third = chart.AddSeries(new TLineSeries());
    // This series was given neither a title nor a name, so the text comes from its place in the
    // chart, counted from 1.
    EXPECT_EQ(SeriesTitleOrName(*third), "Series3");
}

TEST(ChartSeriesData, GroupsReportAndSwitchTheirSeries)
{
    TestChart chart;
    auto* a = chart.AddSeries(new TLineSeries());
    auto* b = chart.AddSeries(new TLineSeries());
    TChartSeriesList list(&chart);
    EXPECT_TRUE(list.AllActive());
    TSeriesGroup& g = list.AddGroup("hull");
    // A group without series reports gaYes, since it holds no inactive one.
    EXPECT_EQ(g.GetActive(), gaYes);
    g.Add(a);
    g.Add(b);
    b->SetActive(false);
    EXPECT_EQ(g.GetActive(), gaSome);
    // gaSome describes a mixed state and cannot be applied to a series, so setting it leaves a
    // active.
    g.SetActive(gaSome);
    EXPECT_TRUE(a->Active());
    g.Hide();
    EXPECT_EQ(g.GetActive(), gaNo);
    g.Show();
    EXPECT_TRUE(a->Active() && b->Active());
    // Contains gives the index of the group that holds the series, so 0 is a hit and -1 means that
    // no group has it.
    EXPECT_EQ(list.Groups().Contains(b), 0);
    EXPECT_EQ(list.Groups().Contains(nullptr), -1);
}

// ---------------------------------------------------------------- calculated series

namespace {

// The values first..last (all for -1), and how many they are.
double Sum(TChartValueList& l, int first, int last, int& n)
{
    // A negative first selects the whole list and last is then ignored. For an empty list last
    // becomes -1, the loop does not run, and both the sum and n are 0.
    if (first < 0) first = 0, last = l.Count() - 1;
    double sum = 0;
    for (int i = first; i <= last; ++i) sum += l[i];
    n = last - first + 1;
    return sum;
}

// Serves as both the plain and the moving average: Calculate is the same for both, and the moving
// flag only decides which base class walks over the source and chooses the spans.
class TAverageFunction : public TChartMovingFunction {
public:
    using TChartMovingFunction::TChartMovingFunction;
    double Calculate(TChartSeries& s, int first, int last) override
    {
        int n = 0;
        const double sum = Sum(ValueList(s), first, last, n);
        return sum / n;
    }
    // Plain (non-moving) use: one value per period.
    bool moving = false;
    void DoCalculation(TChartSeries& source, TChartValueList& list) override
    {
        // The qualified calls pick the base version directly. The second one skips the immediate
        // base class, whose own version would otherwise make every average a moving one.
        if (moving) TChartMovingFunction::DoCalculation(source, list);
        else TChartFunction::DoCalculation(source, list);
    }
};

class TSumFunction : public TChartFunction {
public:
    using TChartFunction::TChartFunction;
    double Calculate(TChartSeries& s, int first, int last) override
    {
        int n = 0;
        return Sum(ValueList(s), first, last, n);
    }
    // Used when the series has several sources: it adds the Y values found at one index.
    // Components that are not series and series too short to have that index add nothing, so
    // sources of different lengths can be combined.
    double CalculateMany(const std::vector<platform::TComponent*>& sources, int index) override
    {
        double sum = 0;
        for (auto* c : sources)
            if (auto* s = dynamic_cast<TChartSeries*>(c); s && index < s->Count()) sum += s->YValues()[index];
        return sum;
    }
};

std::vector<std::pair<double, double>> Points(TChartSeries& s)
{
    std::vector<std::pair<double, double>> p;
    for (int i = 0; i < s.Count(); ++i) p.emplace_back(s.XValues()[i], s.YValues()[i]);
    return p;
}

}  // namespace

TEST(ChartCalculatedSeries, TableOfCases)
{
    using P = std::vector<std::pair<double, double>>;
    struct Case {
        const char* what;
        bool sum, moving, resultAsPoint;
        double period;
        TFunctionPeriodStyle style;
        TFunctionPeriodAlign align;
        std::vector<double> xs;
        P expected;
    };
    const std::vector<double> ten = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The jump from 13 to 21 leaves the range from 14 up to 21 without a point. Ranges of 7
    // therefore sum to 21 (0 to 6), 70 (7 to 13), 0 and 43 (21 + 22).
    const std::vector<double> days = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 21, 22};
    // Y equals X throughout, so results can be checked by hand. For threes, 0 + 1 + 2 = 3 stands
    // at X = 1 when centred, 0 when first and 2 when last; the leftover 9 forms no full group. The
    // moving average puts each mean at the last X of its window even with paCenter: 0, 1, 2 give 1
    // at X = 2.
    const Case cases[] = {
        {"average of all points", false, false, true, 0, psNumPoints, paCenter, ten, {{4.5, 4.5}}},
        {"sum of all points", true, false, true, 0, psNumPoints, paCenter, ten, {{4.5, 45}}},
        {"level line", false, false, false, 0, psNumPoints, paCenter, ten, {{0, 4.5}, {9, 4.5}}},
        {"sum per 3 points, last point dropped", true, false, true, 3, psNumPoints, paCenter, ten,
         {{1, 3}, {4, 12}, {7, 21}}},
        {"average per 3, first", false, false, true, 3, psNumPoints, paFirst, ten, {{0, 1}, {3, 4}, {6, 7}}},
        {"average per 3, last", false, false, true, 3, psNumPoints, paLast, ten, {{2, 1}, {5, 4}, {8, 7}}},
        {"period 2.5 rounds to 2", true, false, true, 2.5, psNumPoints, paFirst, {0, 1, 2, 3}, {{0, 1}, {2, 5}}},
        {"moving average of 3", false, true, true, 3, psNumPoints, paCenter, {0, 1, 2, 3, 4},
         {{2, 1}, {3, 2}, {4, 3}}},
        {"sum per 7-unit range, empty range gives 0", true, false, true, 7, psRange, paFirst, days,
         {{0, 21}, {7, 70}, {14, 0}, {21, 43}}},
    };
    for (const Case& c : cases) {
        TestChart chart;
        auto* src = chart.AddSeries(new TLineSeries());
        for (double x : c.xs) src->AddXY(x, x);
        auto* out = chart.AddSeries(new TLineSeries());
        out->FunctionResultAsPoint = c.resultAsPoint;
        TChartFunction* f;
        if (c.sum) f = new TSumFunction();
        else {
            auto* a = new TAverageFunction();
            a->moving = c.moving;
            f = a;
        }
        f->BeginUpdate();
        f->SetPeriodStyle(c.style);
        f->SetPeriodAlign(c.align);
        f->SetPeriod(c.period);
        f->SetParentSeries(out);
        f->EndUpdate();
        // The function is configured and attached before the source is set. Connecting the source
        // is then what fills out, as the points are compared with no further call.
        out->SetDataSource(src);
        EXPECT_EQ(Points(*out), c.expected) << c.what;
    }
}

TEST(ChartCalculatedSeries, PeriodsThatGiveNoPointsAreRefused)
{
    TestChart chart;
    auto* src = chart.AddSeries(new TLineSeries());
    for (int i = 0; i < 5; ++i) src->AddXY(i, i);
    auto* out = chart.AddSeries(new TLineSeries());
    auto* f = new TSumFunction();
    f->SetParentSeries(out);
    out->SetDataSource(src);
    EXPECT_THROW(f->SetPeriod(-1), ChartException);
    // A period in points is rounded to a whole number, and 0.4 would become 0 points per group.
    // The refused values leave the period at 0, which stands for all points.
    EXPECT_THROW(f->SetPeriod(0.4), ChartException);
    EXPECT_EQ(f->Period(), 0);
    f->SetPeriodStyle(psRange);
    f->SetPeriod(0.4);  // a range of 0.4 units is fine
    // The style is checked against the period already set: 0.4 suits a range but not a number of
    // points. Going back therefore needs a valid period first.
    EXPECT_THROW(f->SetPeriodStyle(psNumPoints), ChartException);
    EXPECT_EQ(f->PeriodStyle(), psRange);
    // The last point, at X = 4, opens the eleventh range, because 10 * 0.4 = 4.
    EXPECT_EQ(out->Count(), 11);  // ranges from 0 to 4.4
    f->SetPeriod(1e-300);  // millions of empty ranges: nothing instead of running out of memory
    EXPECT_EQ(out->Count(), 0);
}

TEST(ChartCalculatedSeries, SourcesAreValidatedAndLinksFollowChanges)
{
    TestChart chart;
    auto* s1 = chart.AddSeries(new TLineSeries());
    auto* s2 = chart.AddSeries(new TLineSeries());
    auto* s3 = chart.AddSeries(new TLineSeries());
    s1->SetName("S1");
    TLineSeries lonely;
    // A series that is in no chart cannot take a source, even a valid one.
    EXPECT_THROW(lonely.SetDataSource(s1), ChartException);
    try {
        s1->SetDataSource(s1);
        FAIL();
    } catch (const ChartException& e) {
        EXPECT_EQ(std::string(e.what()), "No valid DataSource: S1");
    }
    s2->SetDataSource(s1);
    // A source that is already listed is not an error: the call returns -1 and the list keeps its
    // single entry.
    EXPECT_EQ(s2->AddDataSource(s1), -1);
    EXPECT_EQ(s2->DataSources().size(), 1u);
    s3->SetDataSource(s2);
    // s1 feeds s2 and s2 feeds s3, so s1 reading from s3 would close a loop through two links,
    // which a check of direct sources alone would miss.
    EXPECT_THROW(s1->AddDataSource(s3), ChartException);
    // Copies follow the source.
    s1->AddXY(1, 10);
    s1->AddXY(2, 20);
    EXPECT_EQ(s3->Count(), 2);
    s1->Delete(0);
    // The deletion in s1 has to pass through s2 to reach s3, so this covers a chain and not just
    // one link.
    EXPECT_EQ(s3->Count(), 1);
    s3->SetDataSource(nullptr);
    EXPECT_EQ(s3->Count(), 0);
    // Two sources summed per index.
    auto* sum = chart.AddSeries(new TLineSeries());
    auto* f = new TSumFunction();
    f->SetParentSeries(sum);
    sum->SetDataSource(s1);
    sum->AddDataSource(s2);
    // After the deletion s1 holds only (2, 20), and s2 is a copy of it, hence 20 + 20 at X = 2.
    EXPECT_EQ(Points(*sum), (std::vector<std::pair<double, double>>{{2, 40}}));
    // Deleting a source must take it out of the lists of the series that read from it; otherwise
    // they would keep a dangling pointer.
    delete s1;
    EXPECT_TRUE(s2->DataSources().empty());
}

// Naming the list a calculated series reads from its source computes the series again at
// once (a name the source has no list of reads its values, as none does).
TEST(ChartCalculatedSeries, ANewValueSourceComputesTheSeriesAgain)
{
    TestChart chart;
    auto* src = chart.AddSeries(new TLineSeries());
    src->AddXY(1, 10);
    src->AddXY(2, 20);
    auto* sum = chart.AddSeries(new TLineSeries());
    auto* f = new TSumFunction();
    f->SetParentSeries(sum);
    sum->SetDataSource(src);
    using PointList = std::vector<std::pair<double, double>>;
    const PointList computed = Points(*sum);
    ASSERT_EQ(computed, (PointList{{1.5, 30}}));
    // Clearing is the probe here: the series stays empty unless something computes it again, so
    // returning points prove a new calculation.
    sum->Clear();
    ASSERT_EQ(sum->Count(), 0);
    sum->MandatoryValues().SetValueSource("Weight");
    EXPECT_EQ(Points(*sum), computed);
    sum->Clear();
    sum->MandatoryValues().SetValueSource("Weight");  // the same name: nothing to do
    EXPECT_EQ(sum->Count(), 0);
    sum->MandatoryValues().SetValueSource("");
    EXPECT_EQ(Points(*sum), computed);
}

TEST(ChartSeriesData, AStreamThatFeedsASeriesItselfIsRefused)
{
    platform::TComponent owner;
    TestChart chart;
    auto* a = new TLineSeries(&owner);
    auto* b = new TLineSeries(&owner);
    auto* c = new TLineSeries(&owner);
    a->SetName("A");
    b->SetName("B");
    c->SetName("C");
    for (TLineSeries* s : {a, b, c}) chart.AddSeries(s);
    c->AddXY(0, 1);
    b->SetDataSource(a);  // a feeds b
    struct Case {
        const char* what;
        TLineSeries* series;
        std::vector<std::string> names;
    } cases[] = {
        {"the series itself", a, {"C", "A"}},
        {"a series it feeds", a, {"C", "B"}},
    };
    for (const Case& k : cases) {
        TSeriesStreamProperties p;
        p.DataSources = k.names;
        ReadSeriesProperties(*k.series, p);
        // ReadSeriesProperties only keeps the names; Loaded looks them up and connects them, so
        // the refusal is expected here. The waiting names are dropped even when it fails.
        EXPECT_THROW(k.series->Loaded(), ChartException) << k.what;
        EXPECT_TRUE(k.series->DataSources().empty()) << k.what;
        EXPECT_FALSE(k.series->PendingSourceNames) << k.what;
    }
    // A chain that only looks back is taken.
    TSeriesStreamProperties ok;
    ok.DataSources = std::vector<std::string>{"C", "A"};
    ReadSeriesProperties(*b, ok);
    b->Loaded();
    // The names replace the source b already had instead of being added to it, and they keep their
    // stored order.
    EXPECT_EQ(b->DataSources(), (std::vector<platform::TComponent*>{c, a}));
}

TEST(ChartSeriesData, StreamPropertiesGoOutAndComeBack)
{
    platform::TComponent owner;
    TestChart chart;
    auto* a = new TLineSeries(&owner);
    auto* b = new TLineSeries(&owner);
    a->SetName("A");
    b->SetName("B");
    chart.AddSeries(a);
    chart.AddSeries(b);
    // A first axis that no series uses moves the wanted one to index 1, so a stored index of 0
    // would be noticed.
    chart.CustomAxes().Add();
    TChartAxis* custom = chart.CustomAxes().Add();
    auto* s = new TLineSeries(&owner);
    s->SetName("Sum");
    chart.AddSeries(s);
    s->Identifier = "id7";
    s->Style = tssDenyDelete | tssIsPersistent | 256;
    s->SetDataSource(a);
    s->AddDataSource(b);
    s->SetCustomVertAxis(custom);
    TSeriesStreamProperties p = WriteSeriesProperties(*s);
    // The two named styles together give 20. The bit 256 is not written out, and the copy below
    // ends up with 20 as well.
    EXPECT_EQ(*p.Style, 20);
    EXPECT_EQ(*p.DataSources, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(*p.CustomVertAxis, 1);
    EXPECT_FALSE(p.CustomHorizAxis);
    EXPECT_FALSE(p.Data);  // the points come from the sources
    // Read into a fresh chart: without the custom axis the index names nothing and the series
    // stays on its left axis; with the chart's axes there (they travel with the chart) it finds its axis.
    TestChart fresh;
    auto* lone = new TLineSeries(&owner);
    fresh.AddSeries(lone);
    ReadSeriesProperties(*lone, p);
    EXPECT_EQ(lone->CustomVertAxis(), nullptr);
    EXPECT_EQ(lone->VertAxis(), aLeftAxis);
    fresh.CustomAxes().Add();
    TChartAxis* freshCustom = fresh.CustomAxes().Add();
    auto* t = new TLineSeries(&owner);
    fresh.AddSeries(t);
    p.DataSources->push_back("Nobody");  // names that find nothing are skipped
    ReadSeriesProperties(*t, p);
    t->Loaded();
    EXPECT_EQ(t->Identifier, "id7");
    EXPECT_EQ(t->Style, 20u);
    EXPECT_EQ(t->DataSources(), (std::vector<platform::TComponent*>{a, b}));
    EXPECT_EQ(t->CustomVertAxis(), freshCustom);
    EXPECT_FALSE(t->PendingSourceNames);
    // Own points travel as "Data"; a damaged payload leaves the series as it was.
    auto* own = new TLineSeries(&owner);
    chart.AddSeries(own);
    own->AddXY(1, 2, "x");
    own->OwnData = true;
    p = WriteSeriesProperties(*own);
    ASSERT_TRUE(p.Data);
    p.Data->pop_back();
    // The other properties are still valid, so this changed identifier would show up in t if
    // anything were applied before the damaged points are refused.
    p.Identifier = "changed";
    EXPECT_THROW(ReadSeriesProperties(*t, p), ChartException);
    EXPECT_EQ(t->Identifier, "id7");
    base::TStringList items;
    a->SetTitle("first");
    b->EditorHidden = true;
    FillSeriesItems(items, chart.SeriesList());
    EXPECT_EQ(items.Count(), 3);  // a, Sum and own: b is hidden
    EXPECT_EQ(items[0], "first");
    // This series has no title, so its name is listed; the first entry shows that a title takes
    // precedence over the name.
    EXPECT_EQ(items[1], "Sum");
}

namespace {
// Records the sources the chart hears leaving a series.
class TNoticeChart : public TestChart {
public:
    // Notes the component before passing the call on, so the list keeps the order in which sources
    // leave a series.
    void RemovedDataSource(TChartSeries* series, platform::TComponent* c) override
    {
        removed.push_back(c);
        TestChart::RemovedDataSource(series, c);
    }
    std::vector<platform::TComponent*> removed;
};
// A source that is not itself a series, for checking how charts and series treat that second kind.
class TOnDemandSource : public TChartSeriesSource {
public:
    using TChartSeriesSource::TChartSeriesSource;
};
}  // namespace

TEST(ChartCalculatedSeries, TheSourceListReportsEveryEntryThatLeaves)
{
    TNoticeChart chart;
    auto* a = chart.AddSeries(new TLineSeries());
    auto* b = chart.AddSeries(new TLineSeries());
    auto* c = chart.AddSeries(new TLineSeries());
    auto* t = chart.AddSeries(new TLineSeries());
    a->AddXY(0, 1);
    // A reference to the series' own list, not a copy, so changes made through l act on t at once.
    TDataSourcesList& l = t->DataSources();
    EXPECT_EQ(l.Series(), t);
    EXPECT_EQ(l.Add(a), 0);
    EXPECT_EQ(l.Add(a), -1);  // validated through the series
    EXPECT_EQ(l.Add(b), 1);
    EXPECT_EQ(l.Add(c), 2);
    EXPECT_EQ(t->GetDataSource(), a);
    EXPECT_THROW(l.Add(t), ChartException);
    // Adding a source also enters the dependent series in the source's LinkedSeries. Both sides
    // have to be kept in step when an entry leaves.
    EXPECT_EQ(b->LinkedSeries, std::vector<TChartSeries*>{t});

    l.Remove(b);
    EXPECT_EQ(chart.removed, std::vector<platform::TComponent*>{b});
    EXPECT_TRUE(b->LinkedSeries.empty());
    EXPECT_EQ(l, (std::vector<platform::TComponent*>{a, c}));
    // Losing the first source drops the others, last first, and the copied points.
    chart.removed.clear();
    l.Delete(0);
    EXPECT_EQ(chart.removed, (std::vector<platform::TComponent*>{c, a}));
    EXPECT_TRUE(l.empty());
    EXPECT_TRUE(a->LinkedSeries.empty());
    EXPECT_TRUE(c->LinkedSeries.empty());
    EXPECT_EQ(t->Count(), 0);

    // The plain operations neither check nor report.
    chart.removed.clear();
    // The unchecked call even accepts t as its own source, which Add refused above. The entry is
    // cleared again at once, before anything could follow the loop.
    EXPECT_EQ(l.InheritedAdd(t), 0);
    l.InheritedClear();
    EXPECT_TRUE(chart.removed.empty());

    // Sources forget a dependant that lets go of all of them.
    t->SetDataSource(a);
    t->AddDataSource(b);
    // This clears only the back links held by the sources. The entries in t's own list stay, so
    // the list needs a separate clearing afterwards.
    t->RemoveAllLinkedSeries();
    EXPECT_TRUE(a->LinkedSeries.empty());
    EXPECT_TRUE(b->LinkedSeries.empty());
    l.InheritedClear();  // the series lets go of them too, as when it is destroyed
}

TEST(ChartCalculatedSeries, TheChartJudgesSourcesAndLoops)
{
    TestChart chart;
    auto* s1 = chart.AddSeries(new TLineSeries());
    auto* s2 = chart.AddSeries(new TLineSeries());
    auto* s3 = chart.AddSeries(new TLineSeries());
    TOnDemandSource src;
    platform::TComponent other;
    // Another series or a series source is accepted; the series itself, an ordinary component and
    // null are not. This looks at the kind of source only, and loops are a matter for
    // CheckOtherSeries.
    EXPECT_TRUE(chart.IsValidDataSource(s1, s2));
    EXPECT_FALSE(chart.IsValidDataSource(s1, s1));
    EXPECT_TRUE(chart.IsValidDataSource(s1, &src));
    EXPECT_FALSE(chart.IsValidDataSource(s1, &other));
    EXPECT_FALSE(chart.IsValidDataSource(s1, nullptr));
    s2->SetDataSource(s1);
    s3->SetDataSource(s2);
    EXPECT_NO_THROW(chart.CheckOtherSeries(s3, nullptr));
    // s3 already depends on s1 by way of s2, and a second path in the same direction makes no
    // loop. The reverse pair below does, since s3 leads back to s1.
    EXPECT_NO_THROW(chart.CheckOtherSeries(s3, s1));
    try {
        chart.CheckOtherSeries(s1, s3);
        FAIL();
    } catch (const ChartException& e) {
        EXPECT_EQ(std::string(e.what()), "Circular Series dependences are not allowed");
    }
    // A loading source taken off its series lets go of it.
    auto* fed = chart.AddSeries(new TLineSeries());
    fed->SetDataSource(&src);
    // The link has two ends: the source knows its series while the series lists the source.
    // Removing it must reset both.
    EXPECT_EQ(src.Series(), fed);
    fed->RemoveDataSource(&src);
    EXPECT_EQ(src.Series(), nullptr);
    EXPECT_EQ(fed->GetDataSource(), nullptr);
}
