// Parts that outlive their chart or never had one: each case runs in a process of its own, so
// that a crash is the failure of that case alone. And styled text that costs what shows.
#include <gtest/gtest.h>

#include <functional>

#include <memory>
#include <string>

#include "ChartOnHost.h"
#include "platform/Streaming.h"
#include "platform/graphics/GDI.h"
#include "platform/forms/Forms.h"
#include "widgets/chart/ChartAxis.h"
#include "widgets/chart/ChartBarSeries.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartLineSeries.h"
#include "widgets/chart/ChartMarks.h"
#include "widgets/chart/ChartPieSeries.h"
#include "widgets/chart/ChartPointSeries.h"
#include "widgets/chart/ChartTools.h"

using namespace chart;
using namespace platform;
using namespace charttest;

namespace {

// ---------------------------------------------------------------- the marks' stand-in callout

enum class TakenOut { RemoveAllSeries, ParentChartNone, RemoveSeries };

struct StandInCase {
    const char* kind;  // "line" or "area"
    TakenOut how;
};

// Named by its fields: the struct's padding is not printed (valgrind would see it unset).
void PrintTo(const StandInCase& k, std::ostream* os) { *os << k.kind << " taken out by way " << int(k.how); }

class MarksStandIn : public ::testing::TestWithParam<StandInCase> {};

// A series whose marks were drawn without a callout of their own (the stand-in draws the
// arrow), taken out of its chart, which is then freed: the stand-in lets go of the chart.
TEST_P(MarksStandIn, LetsGoOfAFreedChart)
{
    const StandInCase k = GetParam();
    ExpectPasses(
        [k]() -> std::string {
            std::unique_ptr<TChartSeries> series;
            {
                ChartOnHost host;
                TChartSeries* s = std::string(k.kind) == "line" ? static_cast<TChartSeries*>(new TLineSeries(nullptr))
                                                                 : new TAreaSeries(nullptr);
                series.reset(s);
                host.chart->AddSeries(s);
                for (int i = 0; i < 5; ++i) s->AddXY(i, 1 + i % 3);
                s->Marks().SetVisible(true);
                (void)PixelsOf(*host.chart);
                if (!s->Marks().StandInCallout()) return "drawing made no stand-in";
                if (s->Marks().StandInCallout()->Parent() != host.chart) return "the stand-in is not on the chart";
                switch (k.how) {
                case TakenOut::RemoveAllSeries: host.chart->RemoveAllSeries(); break;
                case TakenOut::ParentChartNone: s->SetParentChart(nullptr); break;
                case TakenOut::RemoveSeries: host.chart->RemoveSeries(s); break;
                }
                if (s->Marks().StandInCallout()->Parent()) return "the stand-in still names the chart it left";
            }
            // The chart is gone; the series and its parts go after it.
            series.reset();
            return "";
        },
        std::string(k.kind));
}

INSTANTIATE_TEST_SUITE_P(Cases, MarksStandIn,
                         ::testing::Values(StandInCase{"line", TakenOut::RemoveAllSeries},
                                           StandInCase{"line", TakenOut::ParentChartNone},
                                           StandInCase{"line", TakenOut::RemoveSeries},
                                           StandInCase{"area", TakenOut::RemoveAllSeries},
                                           StandInCase{"area", TakenOut::ParentChartNone}));

// Moved to another chart, the stand-in follows the series.
TEST(MarksStandIn, FollowsItsSeriesIntoAnotherChart)
{
    ChartOnHost a, b;
    auto* s = NewSeries<TLineSeries>(*a.chart, "Line");
    for (int i = 0; i < 5; ++i) s->AddXY(i, 1 + i % 3);
    s->Marks().SetVisible(true);
    (void)PixelsOf(*a.chart);
    ASSERT_NE(s->Marks().StandInCallout(), nullptr);
    s->SetParentChart(b.chart);
    EXPECT_EQ(s->Marks().StandInCallout()->Parent(), b.chart);
}

// ---------------------------------------------------------------- a legend with no chart

struct AloneCase {
    const char* what;
    std::function<void(TChartLegend&)> use;
};

std::vector<AloneCase> AloneCases()
{
    return {
        {"CheckBoxesStyle radio", [](TChartLegend& l) { l.SetCheckBoxesStyle(cbsRadio); }},
        {"CheckBoxesStyle check", [](TChartLegend& l) { l.SetCheckBoxesStyle(cbsCheck); }},
        {"CalcLegendStyle", [](TChartLegend& l) { l.CalcLegendStyle(); }},
        {"LegendStyle auto", [](TChartLegend& l) {
             l.SetLegendStyle(lsSeries);
             l.SetLegendStyle(lsAuto);
         }},
        {"FormattedLegend", [](TChartLegend& l) {
             for (TLegendStyle s : {lsSeries, lsValues, lsLastValues}) {
                 l.SetLegendStyle(s);
                 (void)l.FormattedLegend(0);
             }
         }},
        {"PrepareSymbolPen", [](TChartLegend& l) { l.PrepareSymbolPen(); }},
        {"ShouldDraw", [](TChartLegend& l) {
             l.SetVisible(true);
             if (l.ShouldDraw()) throw std::runtime_error("a legend without a chart would draw");
         }},
        {"DrawLegend", [](TChartLegend& l) {
             l.SetVisible(true);
             l.DrawLegend();
         }},
        {"Clicked and DoMouseDown", [](TChartLegend& l) {
             l.SetCheckBoxes(true);
             (void)l.Clicked(5, 5);
             (void)l.DoMouseDown(0);
         }},
        {"CalcItemHeight and the symbol's width", [](TChartLegend& l) {
             (void)l.CalcItemHeight();
             l.Symbol().SetSquared(true);
             (void)l.Symbol().CalcWidth(100);
         }},
        {"the title", [](TChartLegend& l) {
             l.Title().SetCaption("Title");
             (void)l.Title().CalcHeight();
             (void)l.Title().TotalWidth();
             l.Title().DrawText();
         }},
        {"GetLegendSeries", [](TChartLegend& l) { (void)l.GetLegendSeries(); }},
    };
}

// A pie's other slice made with no chart: its legend works, or does nothing, without one.
TEST(LegendWithoutChart, EveryUseWorksOrDoesNothing)
{
    for (const AloneCase& k : AloneCases()) {
        ExpectPasses(
            [&k]() -> std::string {
                EnsurePlatform();
                TPieSeries s(nullptr);
                for (int i = 0; i < 4; ++i) s.Add(1 + i);
                k.use(s.OtherSlice().Legend());
                return "";
            },
            std::string("pie other slice: ") + k.what);
        ExpectPasses(
            [&k]() -> std::string {
                EnsurePlatform();
                TChartLegend l(nullptr);
                k.use(l);
                return "";
            },
            std::string("legend of no chart: ") + k.what);
    }
}

// A pie written alone, with its other slice's legend, reads back alone.
TEST(LegendWithoutChart, APieWrittenAloneReadsBack)
{
    ExpectPasses(
        []() -> std::string {
            EnsurePlatform();
            RegisterClass("TPieSeries", [](TComponent* o) -> TComponent* { return new TPieSeries(o); });
            TPieSeries s(nullptr);
            s.SetName("Pie");
            s.OtherSlice().Legend().SetCheckBoxesStyle(cbsRadio);
            s.OtherSlice().Legend().SetVisible(true);
            TMemoryStream m;
            m.WriteComponent(&s);
            m.SetPosition(0);
            TPieSeries back(nullptr);
            m.ReadComponent(&back);
            if (!back.OtherSlice().HasLegend()) return "the legend did not travel";
            if (back.OtherSlice().Legend().CheckBoxesStyle() != cbsRadio) return "the legend's setting did not travel";
            TMemoryStream again;
            again.WriteComponent(&back);
            return "";
        },
        "a lone pie");
}

// ---------------------------------------------------------------- paint costs what shows

// The path elements a drawing of a chart whose title is a line of n characters in letters
// with a gradient outline closes.
std::uint64_t TitlePathWork(int n, bool gradientOutline)
{
    ChartOnHost host;
    TChartTitle& t = host.chart->Title();
    t.SetCaption(std::string(std::size_t(n), 'M'));
    t.Font().SetHeight(-20);
    if (gradientOutline) {
        t.Font().Gradient()->SetVisible(true);
        t.Font().Gradient()->SetOutline(true);
        t.Font().OutLine()->SetVisible(true);
        t.Font().OutLine()->SetWidth(2);
    }
    const std::uint64_t before = PathElementsClosed();
    (void)PixelsOf(*host.chart);
    return PathElementsClosed() - before;
}

TEST(StyledTextCost, ATitleWithAGradientOutlineCostsWhatShows)
{
    // About 30 letters of this size show across the chart.
    const std::uint64_t shown = TitlePathWork(100, true);
    ASSERT_GT(shown, 0u) << "the outlined letters went through no path";
    for (int n : {1000, 30000}) {
        const std::uint64_t work = TitlePathWork(n, true);
        EXPECT_LE(work, shown + shown / 4) << n << " letters";
    }
}

// The path elements a drawing of a chart whose title is n lines of letters with a gradient
// outline closes.
std::uint64_t TitleLinesPathWork(int n)
{
    ChartOnHost host;
    TChartTitle& t = host.chart->Title();
    t.SetText(std::vector<std::string>(std::size_t(n), "MMMM"));
    t.Font().SetHeight(-20);
    t.Font().Gradient()->SetVisible(true);
    t.Font().Gradient()->SetOutline(true);
    t.Font().OutLine()->SetVisible(true);
    const std::uint64_t before = PathElementsClosed();
    (void)PixelsOf(*host.chart);
    return PathElementsClosed() - before;
}

// Lines beyond the chart go through no path: a title of 30,000 lines costs what one of 100,
// taller than the chart already, does.
TEST(StyledTextCost, ATitleOfManyLinesCostsWhatShows)
{
    const std::uint64_t shown = TitleLinesPathWork(100);
    ASSERT_GT(shown, 0u) << "the outlined lines went through no path";
    for (int n : {1000, 30000}) {
        const std::uint64_t work = TitleLinesPathWork(n);
        EXPECT_LE(work, shown + shown / 4) << n << " lines";
    }
}

// Letters of 20 pixels with an outline and a gradient of one colour, whose span does not show.
void OutlinedInOneColour(TChartFont& f)
{
    f.SetHeight(-20);
    f.Gradient()->SetVisible(true);
    f.Gradient()->SetStartColor(clBlue);
    f.Gradient()->SetEndColor(clBlue);
    f.OutLine()->SetVisible(true);
}

// The letters kept are those that show: a line of 200 letters draws what a line of 64 (too
// short to be cut, still wider than the chart) draws, on the side it is aligned to. The
// gradient has one colour, so that its span, the whole line, does not show.
TEST(StyledTextCost, TheLettersKeptDrawAsTheWholeLine)
{
    for (chart::TAlignment a : {chart::taLeftJustify, chart::taCenter, chart::taRightJustify}) {
        auto draw = [a](int n) {
            ChartOnHost host;
            TChartTitle& t = host.chart->Title();
            std::string text;
            for (int i = 0; i < n; ++i) {
                const int k = a == chart::taRightJustify ? n - 1 - i : i;  // the same end, or the same start
                text += a == chart::taCenter ? 'M' : char('A' + k % 26);
            }
            t.SetCaption(text);
            t.SetAlignment(a);
            t.SetAdjustFrame(false);
            OutlinedInOneColour(t.Font());
            return PixelsOf(*host.chart);
        };
        EXPECT_EQ(draw(200), draw(64)) << "alignment " << int(a);
    }
}

// A left axis whose title is n letters turned by angle, outlined in one colour, on a chart
// with a series.
struct TurnedTitle {
    TurnedTitle(int n, int angle, char letter = 'M', bool onBottomAxis = false)
    {
        auto* s = new TLineSeries(host.chart);
        host.chart->AddSeries(s);
        for (int i = 0; i < 5; ++i) s->AddXY(i, i % 3);
        TChartAxisTitle& t = (onBottomAxis ? host.chart->BottomAxis() : host.chart->LeftAxis()).Title();
        std::string text;
        for (int i = 0; i < n; ++i) text += letter;
        t.SetCaption(text);
        t.SetAngle(angle);
        OutlinedInOneColour(t.Font());
    }
    ChartOnHost host;
};

// The path elements closed in drawing a turned title of n letters.
std::uint64_t TurnedTitlePathWork(int n, int angle, bool onBottomAxis = false)
{
    TurnedTitle t(n, angle, 'M', onBottomAxis);
    const std::uint64_t before = PathElementsClosed();
    (void)PixelsOf(*t.host.chart);
    return PathElementsClosed() - before;
}

TEST(StyledTextCost, ATurnedTitleCostsWhatShows)
{
    for (int angle : {90, 270, 45, 135, 30}) {
        ASSERT_GT(TurnedTitlePathWork(10, angle), 0u) << "angle " << angle << ": the turned letters went through no path";
        // Aslant, a title of 100 letters already pushes the axis' title beyond a chart this
        // size: none of it shows, and the longer ones may put nothing through a path either.
        const std::uint64_t shown = TurnedTitlePathWork(100, angle);
        if (angle == 90 || angle == 270) {
            ASSERT_GT(shown, 0u) << "angle " << angle;
        }
        for (int n : {1000, 30000}) {
            const std::uint64_t work = TurnedTitlePathWork(n, angle);
            EXPECT_LE(work, shown + shown / 4) << n << " letters at " << angle;
        }
    }
}

// On a chart wider than tall, a long title turned on end up the left axis puts no more
// letters through the path it widens than the same title straight along the bottom axis.
TEST(StyledTextCost, ATitleOnEndWidensNoMoreLettersThanAStraightOne)
{
    const std::uint64_t letter = TurnedTitlePathWork(1, 0, true);
    ASSERT_GT(letter, 0u);
    const std::uint64_t straight = TurnedTitlePathWork(30000, 0, true);
    EXPECT_GT(straight, 10 * letter) << "the straight line kept fewer letters than show";
    for (int angle : {90, 270}) {
        const std::uint64_t onEnd = TurnedTitlePathWork(30000, angle);
        EXPECT_LE(onEnd, straight + letter) << "angle " << angle;
    }
}

// Every text a chart writes in outlined letters with a gradient outline, each made n letters
// long: path elements closed per drawing.
struct StyledPlace {
    const char* what;
    std::function<void(TChart&, TLineSeries&, const std::string&)> make;
};

void StyleLetters(TChartFont& f)
{
    f.SetHeight(-20);
    f.Gradient()->SetVisible(true);
    f.Gradient()->SetOutline(true);
    f.OutLine()->SetVisible(true);
}

std::uint64_t StyledPlaceWork(const StyledPlace& place, int n)
{
    ChartOnHost host;
    auto* s = new TLineSeries(host.chart);
    host.chart->AddSeries(s);
    const std::string text(std::size_t(n), 'M');
    place.make(*host.chart, *s, text);
    const std::uint64_t before = PathElementsClosed();
    (void)PixelsOf(*host.chart);
    return PathElementsClosed() - before;
}

TEST(StyledTextCost, EveryPlaceALongStyledTextIsWrittenCostsWhatShows)
{
    auto points = [](TLineSeries& s, const std::string& label) {
        for (int i = 0; i < 3; ++i) s.AddXY(i, i % 2, i == 1 ? label : "");
    };
    auto axisTitle = [points](TChartAxis& (TChart::*axis)(), int angle) {
        return [points, axis, angle](TChart& c, TLineSeries& s, const std::string& t) {
            points(s, "");
            s.SetVertAxis(aBothVertAxis);
            TChartAxisTitle& title = (c.*axis)().Title();
            title.SetCaption(t);
            title.SetAngle(angle);
            StyleLetters(title.Font());
        };
    };
    auto marks = [points](int angle) {
        return [points, angle](TChart&, TLineSeries& s, const std::string& t) {
            points(s, t);
            s.Marks().SetVisible(true);
            s.Marks().SetAngle(angle);
            StyleLetters(s.Marks().Font());
        };
    };
    auto labels = [points](int angle) {
        return [points, angle](TChart& c, TLineSeries& s, const std::string& t) {
            points(s, t);
            c.BottomAxis().SetLabelStyle(talText);
            c.BottomAxis().SetLabelsAngle(angle);
            StyleLetters(c.BottomAxis().GetLabelsFont());
        };
    };
    const StyledPlace places[] = {
        {"title", [points](TChart& c, TLineSeries& s, const std::string& t) {
             points(s, "");
             c.Title().SetCaption(t);
             StyleLetters(c.Title().Font());
         }},
        {"foot", [points](TChart& c, TLineSeries& s, const std::string& t) {
             points(s, "");
             c.Foot().SetCaption(t);
             StyleLetters(c.Foot().Font());
         }},
        {"legend", [points](TChart& c, TLineSeries& s, const std::string& t) {
             points(s, "");
             s.SetTitle(t);
             c.Legend().SetVisible(true);
             StyleLetters(c.Legend().Font());
         }},
        {"left axis title", axisTitle(&TChart::LeftAxis, 90)},
        {"right axis title", axisTitle(&TChart::RightAxis, 270)},
        {"bottom axis title", axisTitle(&TChart::BottomAxis, 0)},
        {"bottom axis title on end", axisTitle(&TChart::BottomAxis, 90)},
        {"marks", marks(0)},
        {"marks on end", marks(90)},
        {"axis labels", labels(0)},
        {"axis labels on end", labels(90)},
    };
    for (const StyledPlace& place : places) {
        const std::uint64_t shown = StyledPlaceWork(place, 100);
        if (shown == 0) {
            ADD_FAILURE() << place.what << ": no letters went through a path";
            continue;
        }
        const std::uint64_t work = StyledPlaceWork(place, 30000);
        EXPECT_LE(work, shown + shown / 4) << place.what;
    }
}

// Turned a quarter, the letters kept draw what the whole line draws: a line of 200 letters
// as one of 64 (too short to be cut, still longer than the chart is high), centred on the
// axis, so both ends are cut.
TEST(StyledTextCost, TurnedLettersKeptDrawAsTheWholeLine)
{
    for (int angle : {90, 270}) {
        auto draw = [angle](int n) {
            TurnedTitle t(n, angle);
            return PixelsOf(*t.host.chart);
        };
        EXPECT_EQ(draw(200), draw(64)) << "angle " << angle;
    }
}


// ---------------------------------------------------------------- elements freed with their form

// Every chart element a user can make: each registered class that is one, and the plain base
// classes no stream names.
std::vector<std::pair<std::string, std::function<TCustomChartElement*(TComponent*)>>> Elements()
{
    std::vector<std::pair<std::string, std::function<TCustomChartElement*(TComponent*)>>> out = {
        {"TCustomChartElement", [](TComponent* o) { return new TCustomChartElement(o); }},
        {"TCustomChartSeries", [](TComponent* o) { return new TCustomChartSeries(o); }},
        {"TChartSeries", [](TComponent* o) { return new TChartSeries(o); }},
        {"TCustomLineSeries", [](TComponent* o) { return new TCustomLineSeries(o); }},
        {"TCustomSeries", [](TComponent* o) { return new TCustomSeries(o); }},
        {"TCustomBarSeries", [](TComponent* o) { return new TCustomBarSeries(o); }},
        {"TCircledSeries", [](TComponent* o) { return new TCircledSeries(o); }},
    };
    for (const std::string& cls : RegisteredClassNames()) {
        TForm form(nullptr);
        if (!dynamic_cast<TCustomChartElement*>(FindClass(cls)(&form))) continue;
        out.push_back({cls, [cls](TComponent* o) { return dynamic_cast<TCustomChartElement*>(FindClass(cls)(o)); }});
    }
    return out;
}

// Each element given a chart of its form, then the form freed: made before the chart or
// after it (the form frees the last made first), painted or not.
TEST(ElementsFreedWithTheirForm, NoneReachesAFreedChart)
{
    EnsurePlatform();
    int cases = 0;
    for (const auto& [name, make] : Elements())
        for (const bool elementFirst : {false, true})
            for (const bool painted : {false, true}) {
                ++cases;
                ExpectPasses(
                    [&, make = make]() -> std::string {
                        auto* form = new TForm(nullptr);
                        form->SetBounds(0, 0, 420, 330);
                        TCustomChartElement* e = elementFirst ? make(form) : nullptr;
                        auto* c = new TChart(form);
                        c->SetParent(form);
                        c->SetBounds(0, 0, 400, 300);
                        if (!e) e = make(form);
                        if (!e) return "not made";
                        e->SetParentChart(c);
                        if (e->ParentChart() != c) return "not given the chart";
                        e->Brush().SetColor(clRed);
                        e->Pen().SetColor(clBlue);
                        if (painted) (void)PixelsOf(*c);
                        form->Free();
                        return "";
                    },
                    name + (elementFirst ? ", made before its chart" : ", made after its chart") +
                        (painted ? ", painted" : ""));
            }
    EXPECT_GE(cases, 4 * 7);
}

// A plain element given a chart that goes first lets go of it, and so does a chart's element
// taken into another chart.
TEST(ElementsFreedWithTheirForm, AnElementLetsGoOfItsFreedChart)
{
    EnsurePlatform();
    TCustomChartElement e(nullptr);
    TCustomChartSeries s(nullptr);
    {
        TChart c;
        e.SetParentChart(&c);
        s.SetParentChart(&c);
    }
    EXPECT_EQ(e.ParentChart(), nullptr);
    EXPECT_EQ(s.ParentChart(), nullptr);
    e.Brush().SetColor(clRed);
    s.SetTitle("after");
    TChart a, b;
    e.SetParentChart(&a);
    e.SetParentChart(&b);
    e.SetParentChart(nullptr);
    e.SetParentChart(&a);
}

}  // namespace
