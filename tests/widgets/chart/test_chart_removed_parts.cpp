// Parts that a series or a framed box makes as it is built (the marks' callout of bars, pies
// and points, the shadow of every framed box) and that code removes: written, read into a new
// chart by another process, they stay removed; streams that say nothing of them read as before.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ChartOnHost.h"
#include "ChartSettings.h"
#include "support/TestSupport.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartPointer.h"

using namespace chart;
using namespace platform;
using namespace charttest;

namespace {

const char* const kDirVar = "CHART_REMOVED_DIR";
const char* const kTestName = "ChartRemovedParts.StayRemovedInAChartOfAnotherProcess";

enum Specimen { kLines, kHorizontal, kPie };

// The lines chart: line, point, area, bar and fast line series, marks shown and a mark of its
// own on the line; the horizontal one: a horizontal line and bars; the pie chart: a pie.
void BuildSpecimen(TChart& c, Specimen k)
{
    if (k == kHorizontal) BuildHorizontalChart(c);
    else BuildChart(c, k == kPie);
    if (k == kLines) {
        c.SeriesList()[0]->Marks().SetVisible(true);
        c.SeriesList()[0]->Marks().Items.Get(1);
    }
    c.Title().SetCaption("Stability");
}

TSeriesMarks& MarksOf(TChart& c, int i) { return c.SeriesList()[std::size_t(i)]->Marks(); }

struct Case {
    std::string what;
    Specimen chart;
    std::function<void(TChart&)> change;   // on the chart as built
    std::function<bool(TChart&)> present;  // whether the part is there
    bool expected;                         // after the change, and so after reading
};

const std::vector<Case>& Cases()
{
    auto callout = [](int i) { return [i](TChart& c) { return MarksOf(c, i).HasCallout(); }; };
    auto noCallout = [](int i) { return [i](TChart& c) { MarksOf(c, i).SetCallout(nullptr); }; };
    static const std::vector<Case> cases = {
        {"a bar series' callout removed", kLines, noCallout(3), callout(3), false},
        {"a point series' callout removed", kLines, noCallout(1), callout(1), false},
        {"a horizontal bar series' callout removed", kHorizontal, noCallout(1), callout(1), false},
        {"a pie's callout removed", kPie, noCallout(0), callout(0), false},
        {"a bar series' callout kept", kLines, [](TChart&) {}, callout(3), true},
        {"a line series without a callout", kLines, [](TChart&) {}, callout(0), false},
        {"a line series' callout made in code", kLines, [](TChart& c) { MarksOf(c, 0).Callout().SetLength(12); },
         callout(0), true},
        {"a bar series' callout removed and made again", kLines,
         [](TChart& c) {
             MarksOf(c, 3).SetCallout(nullptr);
             MarksOf(c, 3).Callout();
         },
         callout(3), true},
        {"the title's shadow removed", kLines, [](TChart& c) { c.Title().SetShadow(nullptr); },
         [](TChart& c) { return c.Title().Shadow() != nullptr; }, false},
        {"the legend's shadow removed", kLines, [](TChart& c) { c.Legend().SetShadow(nullptr); },
         [](TChart& c) { return c.Legend().Shadow() != nullptr; }, false},
        {"the back wall's shadow removed", kLines, [](TChart& c) { c.BackWall().SetShadow(nullptr); },
         [](TChart& c) { return c.BackWall().Shadow() != nullptr; }, false},
        {"the bar marks' shadow removed", kLines, [](TChart& c) { MarksOf(c, 3).SetShadow(nullptr); },
         [](TChart& c) { return MarksOf(c, 3).Shadow() != nullptr; }, false},
        {"a mark item's shadow removed", kLines, [](TChart& c) { MarksOf(c, 0).Items.Get(1)->SetShadow(nullptr); },
         [](TChart& c) { return MarksOf(c, 0).Items.Has(1) && MarksOf(c, 0).Items.Get(1)->Shadow() != nullptr; },
         false},
        {"the marks symbol's shadow removed", kLines, [](TChart& c) { MarksOf(c, 0).Symbol().SetShadow(nullptr); },
         [](TChart& c) { return !MarksOf(c, 0).HasSymbol() || MarksOf(c, 0).Symbol().Shadow() != nullptr; }, false},
        {"the title's shadow kept", kLines, [](TChart&) {}, [](TChart& c) { return c.Title().Shadow() != nullptr; },
         true},
    };
    return cases;
}

std::uint64_t Hash(const std::vector<std::uint32_t>& px)
{
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint32_t x : px) {
        h ^= x;
        h *= 1099511628211ull;
    }
    return h;
}

// Each stream of dir read into a new chart: whether the part is there (looked at before the
// chart is drawn), then the picture's checksum, one line per case in dir/read.
void ReadAll(const std::string& dir)
{
    ReadEachStream(dir, Cases().size(), [](std::size_t i, TChart& c) {
        const bool present = Cases()[i].present(c);
        return std::to_string(present) + '\t' + std::to_string(Hash(Drawn(c)));
    });
}

// This test again in a process of its own, reading the streams of dir.
bool ReadInAnotherProcess(const std::string& dir)
{
    return testsupport::RunTestInChild(kTestName, std::string(kDirVar) + "=" + dir) == 0;
}

std::string Short(const std::string& s) { return std::string(1, char(s.size())) + s; }

const std::string kEnd(1, '\0');
const char kNil = '\x0d';

}  // namespace

TEST(ChartRemovedParts, StayRemovedInAChartOfAnotherProcess)
{
    if (const char* dir = std::getenv(kDirVar)) {
        ReadAll(dir);
        return;
    }
    testsupport::TempDir dir("chart-removed");
    const std::vector<Case>& cases = Cases();
    std::vector<std::string> written(cases.size());
    WriteEachChart(
        dir.str(), cases.size(),
        [&](std::size_t i, TChart& a) {
            BuildSpecimen(a, cases[i].chart);
            cases[i].change(a);
        },
        [&](std::size_t i, TChart& a, bool afterWriting) {
            const Case& k = cases[i];
            EXPECT_EQ(k.present(a), k.expected) << k.what << (afterWriting ? ": writing changed the chart" : "");
            if (afterWriting) written[i] = std::to_string(k.expected) + '\t' + std::to_string(Hash(Drawn(a)));
        });
    ASSERT_TRUE(ReadInAnotherProcess(dir.str()));
    const std::vector<std::string> read = LinesRead(dir.str(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(read[i], written[i]) << cases[i].what << " (there, picture)";
}

// A removed part is written as nil under its own name; a part as built writes nothing.
TEST(ChartRemovedParts, ARemovedPartIsWrittenAsNil)
{
    ChartOnHost h;
    TChart& c = *h.chart;
    BuildSpecimen(c, kLines);
    TMemoryStream built;
    built.WriteComponent(&c);
    for (const char* name : {"Marks.Callout", "Title.Shadow", "Marks.Shadow"})
        EXPECT_EQ(built.DataString().find(Short(name) + kNil), std::string::npos) << name;
    MarksOf(c, 3).SetCallout(nullptr);
    c.Title().SetShadow(nullptr);
    TMemoryStream m;
    m.WriteComponent(&c);
    const std::string& data = m.DataString();
    const std::size_t bars = data.find(Short("TBarSeries") + Short("Bars"));
    ASSERT_NE(bars, std::string::npos);
    EXPECT_NE(data.find(Short("Marks.Callout") + kNil, bars), std::string::npos);
    EXPECT_EQ(data.find(Short("Marks.Callout") + kNil), data.find(Short("Marks.Callout") + kNil, bars))
        << "only the bars lost theirs";
    EXPECT_NE(data.find(Short("Title.Shadow") + kNil), std::string::npos);
}

// Streams written before removed parts were written: a bar series without a word of its
// callout, or with its length only, and a title without a word of its shadow, read as they
// always did.
TEST(ChartRemovedParts, OldStreamsReadAsBefore)
{
    EnsurePlatform();
    struct Old {
        const char* what;
        std::string seriesProps;
        bool callout;
        int length;
    } olds[] = {
        {"nothing of the callout", "", true, 20},
        {"the callout's length", Short("Marks.Callout.Length") + "\x02\x11", true, 17},
        {"the callout's length and arrow", Short("Marks.Callout.Length") + "\x02\x05" +
                                               Short("Marks.Callout.Arrow.Width") + "\x02\x03",
         true, 5},
        {"the old arrow length", Short("Marks.ArrowLength") + "\x02\x09", true, 9},
    };
    for (const Old& o : olds) {
        TMemoryStream m("TPF0" + Short("TChart") + Short("C") + kEnd + Short("TBarSeries") + Short("B") +
                        o.seriesProps + kEnd + kEnd + kEnd);
        FreshChart to;
        m.ReadComponent(to.chart);
        ASSERT_EQ(to.chart->SeriesCount(), 1) << o.what;
        TSeriesMarks& marks = MarksOf(*to.chart, 0);
        EXPECT_EQ(marks.HasCallout(), o.callout) << o.what;
        if (marks.HasCallout()) {
            EXPECT_EQ(marks.Callout().Length(), o.length) << o.what;
        }
        EXPECT_NE(to.chart->Title().Shadow(), nullptr) << o.what;
        EXPECT_NE(marks.Shadow(), nullptr) << o.what;
    }
    // A title whose shadow's settings are written keeps it with them.
    TMemoryStream m("TPF0" + Short("TChart") + Short("C") + Short("Title.Shadow.HorizSize") + "\x02\x05" + kEnd + kEnd);
    FreshChart to;
    m.ReadComponent(to.chart);
    ASSERT_NE(to.chart->Title().Shadow(), nullptr);
    EXPECT_EQ(to.chart->Title().Shadow()->HorizSize(), 5);
}

// Nil read where a part cannot be removed is refused, as any value of the wrong kind.
TEST(ChartRemovedParts, NilForAPartThatCannotBeRemovedIsRefused)
{
    EnsurePlatform();
    for (const char* name : {"Legend.Symbol", "Title.Font", "View3DOptions"}) {
        TMemoryStream m("TPF0" + Short("TChart") + Short("C") + Short(name) + kNil + kEnd + kEnd);
        FreshChart to;
        EXPECT_THROW(m.ReadComponent(to.chart), EReadError) << name;
    }
}
