// Date-time steps, hit tests and text helpers of the chart engine.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "support/RefusedIniPlaces.h"
#include "support/TestSupport.h"
#include "widgets/chart/ChartProcs.h"

using namespace chart;
using platform::TPoint;

TEST(ChartDateSteps, NextStepIsTheFollowingTableEntry)
{
    struct Case {
        // A step between two entries moves up to the larger one, 1.5 to 2. Above the table 400
        // gives 365, and so does 1e-12, which is far below the smallest step.
        double step, next;
    } cases[] = {{1.5, 2}, {0.5, 1}, {400, 365}, {1e-12, 365}, {7, 15}, {182, 365}, {1.0 / 86400, 5.0 / 86400}};
    // Fractions of a day such as 5/86400 have no exact binary form, so the comparison allows a few
    // units in the last place.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(NextDateTimeStep(c.step), c.next) << c.step;
}

// More than a day a label takes the short date, a day or less the short time.
TEST(ChartDateSteps, DefaultFormatByStep)
{
    struct Case {
        // One day exactly still takes the time format, and 1.0000001 just beyond it takes the
        // date, which pins the boundary from both sides.
        double step;
        bool date;
    } cases[] = {{1.0 / 86400, false}, {1.0 / 24, false}, {0.5, false}, {1, false},
                 {1.0000001, true},    {2, true},         {365, true}};
    for (const Case& c : cases)
        EXPECT_EQ(DateTimeDefaultFormat(c.step), c.date ? base::ShortDateFormat() : base::ShortTimeFormat()) << c.step;
    // If the short and long time formats were the same text, the loop above could not tell which
    // of them was returned.
    EXPECT_NE(base::ShortTimeFormat(), base::LongTimeFormat());
}

TEST(ChartDateSteps, FindStepMatchesTheTable)
{
    EXPECT_EQ(FindDateTimeStep(7), dtOneWeek);
    // The search wants a table entry, not the nearest one: 8 lies next to 7 but has no entry and
    // gives dtNone.
    EXPECT_EQ(FindDateTimeStep(8), dtNone);
    EXPECT_EQ(FindDateTimeStep(365), dtOneYear);
    // 1/24 is a rounded binary fraction, and it still has to be recognised as the hour step.
    EXPECT_EQ(FindDateTimeStep(1.0 / 24), dtOneHour);
}

TEST(ChartDateSteps, RoundDate)
{
    const double t = base::EncodeDate(2004, 3, 20) + base::EncodeTime(14, 30, 0, 0);
    // Day 20 falls back to the 15th, and the time of day is dropped with it.
    EXPECT_DOUBLE_EQ(ChartRoundDate(t, dtHalfMonth), base::EncodeDate(2004, 3, 15));
    // An hour step does not round to the hour: 14:30 goes back to midnight of the same day.
    EXPECT_DOUBLE_EQ(ChartRoundDate(t, dtOneHour), base::EncodeDate(2004, 3, 20));
    EXPECT_DOUBLE_EQ(ChartRoundDate(t, dtOneYear), base::EncodeDate(2004, 1, 1));
    EXPECT_DOUBLE_EQ(ChartRoundDate(1.5, dtOneYear), 1.5);  // not after 1 January 1900
}

TEST(ChartDateSteps, Increment)
{
    // Each row starts at y-m-d and expects ey-em-ed. Half months going down stop at the 15th and
    // the 1st, so 20 March gives 15 March, then 1 March, then 15 February. Three-month steps land
    // on the first of a month and may cross a year: 10 February 2004 down gives 1 November 2003. A
    // year step keeps day and month.
    struct Case {
        int y, m, d;
        bool up;
        TDateTimeStep step;
        int ey, em, ed;
    } cases[] = {
        {2004, 3, 20, false, dtHalfMonth, 2004, 3, 15}, {2004, 3, 15, false, dtHalfMonth, 2004, 3, 1},
        {2004, 3, 1, false, dtHalfMonth, 2004, 2, 15},  {2004, 3, 1, true, dtHalfMonth, 2004, 4, 15},
        {2004, 3, 20, true, dtHalfMonth, 2004, 3, 15},  {2004, 2, 10, false, dtThreeMonths, 2003, 11, 1},
        {2004, 11, 10, true, dtThreeMonths, 2005, 2, 1}, {2004, 5, 6, true, dtOneYear, 2005, 5, 6},
    };
    for (const Case& c : cases) {
        double v = base::EncodeDate(c.y, c.m, c.d);
        // The value is changed in place, so v is built anew for each row. The plain increment is 0
        // here because the calendar step decides the move.
        ChartDateTimeIncrement(true, c.up, v, 0, c.step);
        EXPECT_DOUBLE_EQ(v, base::EncodeDate(c.ey, c.em, c.ed)) << c.y << "-" << c.m << "-" << c.d;
    }
    double v = 10;
    // With the first argument false the calendar step is ignored and the plain increment counts:
    // 10 - 2.5 = 7.5.
    ChartDateTimeIncrement(false, false, v, 2.5, dtOneMonth);
    EXPECT_DOUBLE_EQ(v, 7.5);
}

TEST(ChartHitTests, PointInLine)
{
    // The segment runs from (0, 10) to (10, 10). Even with tolerance 0 a point one pixel off hits,
    // as (5, 11) and (11, 10) show. Two pixels off miss, and (5, 12) needs a tolerance of 1.
    struct Case {
        TPoint p;
        int tol;
        bool hit;
    } cases[] = {{{5, 10}, 0, true},  {{5, 11}, 0, true}, {{5, 12}, 0, false}, {{5, 12}, 1, true},
                 {{0, 10}, 0, true},  {{-2, 10}, 0, false}, {{12, 10}, 0, false}, {{11, 10}, 0, true}};
    for (const Case& c : cases) EXPECT_EQ(PointInLine(c.p, 0, 10, 10, 10, c.tol), c.hit) << c.p.X << "," << c.p.Y;
    // A segment whose ends coincide has no length to divide by; the point itself must still count
    // as a hit.
    EXPECT_TRUE(PointInLine({3, 3}, {3, 3}, {3, 3}));
    EXPECT_TRUE(PointInLine({5, 5}, {0, 0}, {10, 10}));
    EXPECT_FALSE(PointInLine({5, 8}, {0, 0}, {10, 10}));
}

TEST(ChartHitTests, PointInPolygonEdges)
{
    // The 3 passed with this square is the highest index, not the number of corners. Edges are
    // half open: points on the top and left edges are inside, those on the bottom and right edges
    // outside, so two squares side by side would not both claim a shared edge.
    const TPoint square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case {
        TPoint p;
        bool in;
    } cases[] = {{{5, 0}, true}, {{5, 10}, false}, {{5, 5}, true}, {{0, 5}, true}, {{10, 5}, false},
                 {{-1, 5}, false}, {{5, -1}, false}};
    for (const Case& c : cases) EXPECT_EQ(PointInPolygon(c.p, square, 3), c.in) << c.p.X << "," << c.p.Y;
    // A highest index of -1 stands for a polygon without points, which contains nothing, not even
    // a corner of the array passed along.
    EXPECT_FALSE(PointInPolygon({0, 0}, square, -1));
    EXPECT_TRUE(PointInTriangle({5, 5}, 0, 10, 10, 0));
    // The base lies at y = 10 and the tip at (5, 0). At y = 1 the triangle reaches from 4.5 to
    // 5.5, so x = 1 is outside, though it is within the bounding box.
    EXPECT_FALSE(PointInTriangle({1, 1}, 0, 10, 10, 0));
    EXPECT_TRUE(PointInHorizTriangle({2, 5}, 0, 10, 0, 10));
}

TEST(ChartHitTests, PointInEllipseEdges)
{
    // The box gives the centre (10, 5) and the radii 10 and 5. The four outermost points belong to
    // the ellipse. The point (1, 1) is in the box but outside the curve: 0.81 + 0.64 = 1.45, which
    // is more than 1.
    struct Case {
        TPoint p;
        bool in;
    } cases[] = {{{10, 5}, true}, {{0, 5}, true}, {{20, 5}, true}, {{10, 0}, true}, {{10, 10}, true},
                 {{21, 5}, false}, {{10, 11}, false}, {{1, 1}, false}};
    for (const Case& c : cases) EXPECT_EQ(PointInEllipse(c.p, 0, 0, 20, 10), c.in) << c.p.X << "," << c.p.Y;
    // A radius of zero has to be turned away before it is used as a divisor.
    EXPECT_FALSE(PointInEllipse({0, 0}, 0, 0, 20, 0));  // no height
}

TEST(ChartHitTests, CrossingLinesAlsoForVerticalSegments)
{
    // Both are outputs and start without a value, so they are read here after a true result and
    // not after a false one.
    double x, y;
    EXPECT_TRUE(CrossingLines(0, 0, 10, 10, 0, 10, 10, 0, x, y));
    EXPECT_DOUBLE_EQ(x, 5);
    EXPECT_DOUBLE_EQ(y, 5);
    EXPECT_TRUE(CrossingLines(5, -5, 5, 5, 0, 0, 10, 0, x, y));  // first one vertical
    EXPECT_DOUBLE_EQ(x, 5);
    EXPECT_DOUBLE_EQ(y, 0);
    EXPECT_TRUE(CrossingLines(0, 2, 10, 2, 3, 0, 3, 9, x, y));  // second one vertical
    EXPECT_DOUBLE_EQ(x, 3);
    EXPECT_DOUBLE_EQ(y, 2);
    EXPECT_FALSE(CrossingLines(0, 0, 0, 10, 5, 0, 5, 10, x, y));  // both vertical, apart
    // The endless lines would meet at (20, 0), but the first segment stops at x = 10, so segments
    // are tested and not lines.
    EXPECT_FALSE(CrossingLines(0, 0, 10, 0, 20, -5, 20, 5, x, y));
}

TEST(ChartHelpers, FieldsAndReplaceChar)
{
    EXPECT_EQ(ChartNumFields("a;b;c"), 3);
    // Empty text has no fields at all, rather than one empty field.
    EXPECT_EQ(ChartNumFields(""), 0);
    EXPECT_EQ(ChartExtractField("a;b;c", 2), "b");
    // Fields count from 1. An index past the end gives the last field, while index 0 gives empty
    // text.
    EXPECT_EQ(ChartExtractField("a;b;c", 5), "c");
    EXPECT_EQ(ChartExtractField("a;b;c", 0), "");
    EXPECT_EQ(ChartExtractField("x|y", 2, "|"), "y");
    EXPECT_EQ(ChartFieldsSeparator, ";");
    EXPECT_EQ(ReplaceChar("a.b.c", '.', ','), "a,b,c");
    // Leaving out the replacement removes the character instead of swapping it.
    EXPECT_EQ(ReplaceChar("a.b.c", '.'), "abc");
    EXPECT_EQ(ReplaceChar("a.b.c", '.', '.'), "a.b.c");  // terminates
    EXPECT_EQ(ChartStr(-42), "-42");
}

TEST(ChartHelpers, SortWithCallbacks)
{
    std::vector<int> v = {5, 3, 9, 1, 1, 7, 2, 8, 6, 4, 0, 5};
    // The sort does not see the data: it gets the first and last index, both inclusive, and works
    // through the two callbacks. The sign of the difference gives the order, and the values are
    // small enough not to overflow. The doubled 1 and 5 cover equal elements.
    ChartSort(0, int(v.size()) - 1, [&](int a, int b) { return v[std::size_t(a)] - v[std::size_t(b)]; },
              [&](int a, int b) { std::swap(v[std::size_t(a)], v[std::size_t(b)]); });
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
}

namespace {

class TTextExport : public chart::TChartExportData {
public:
    // The save takes its content from here, so the fixed text is what the file must hold in the
    // end.
    std::string AsString() override { return "x\ty\n1\t2\n"; }
};

}  // namespace

TEST(ChartExportData, AFailedSaveNamesItsCause)
{
    testsupport::TempDir dir("chart-export");
    // Opening a FIFO for writing normally blocks until a reader comes, and there is none here. A
    // save that opened it before looking at its type could hang the test.
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* what;
        // The cause is a part of the expected message. The text for the missing folder is the
        // system's own wording for that error.
        std::string path, cause;
    } cases[] = {
        {"a folder", dir.str(), "it is a folder"},
        {"a FIFO", fifo, "it is not a regular file"},
        {"a missing folder", dir.file("none/data.txt"), "No such file or directory"},
        {"no name", "", "without a name"},
    };
    for (const Case& k : cases) {
        TTextExport e;
        const base::Result<> saved = e.SaveToFile(k.path);
        EXPECT_FALSE(saved) << k.what;
        EXPECT_NE(saved.Reason().find(k.cause), std::string::npos) << k.what << ": " << saved.Reason();
    }
    struct stat st {};
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    // A save that wrote elsewhere and renamed the result over the path would have turned the FIFO
    // into a regular file.
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is left as it was";
    TTextExport e;
    const std::string file = dir.file("data.txt");
    EXPECT_TRUE(e.SaveToFile(file));
    std::ifstream in(file, std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "x\ty\n1\t2\n");
}

TEST(ChartEditorOptions, ARefusedSaveIsReportedAndLeavesTheFileAsItWas)
{
    // The options file name is a global that other tests use too, so it is put back on the last
    // line. The checks up to there are EXPECTs; an ASSERT would return early and leave the changed
    // name behind.
    const std::string kept = ChartEditorOptionsFile;
    testsupport::RefusedIniPlaces refused;
    auto places = refused.Places();
    // This place can be written, and it is the key that is refused. Being last in the list, it
    // also serves the successful saves further down.
    places.push_back({"a name with a line break", refused.WritableFile("editor.ini"), "key cannot be written"});
    for (const auto& p : places) {
        ChartEditorOptionsFile = p.path;
        // An INI entry takes one line, so a name with a line break could not be read back as the
        // same key.
        const std::string name = p.cause == "key cannot be written" ? "Grid\nSize" : "GridSize";
        // The bytes are taken before both saves, so the boolean and the integer save are each held
        // against the same untouched content.
        const std::string before = testsupport::FileBytes(p.path);
        for (bool asBool : {true, false}) {
            const base::Result<> saved = asBool ? ChartSaveBoolOption(name, true) : ChartSaveIntegerOption(name, 7);
            EXPECT_FALSE(saved) << p.what;
            EXPECT_NE(saved.Reason().find(p.cause), std::string::npos) << p.what << ": " << saved.Reason();
            EXPECT_EQ(testsupport::FileBytes(p.path), before) << p.what;
        }
    }
    EXPECT_EQ(testsupport::FileBytes(places.back().path), testsupport::RefusedIniPlaces::kOldText);
    // A file that takes them reads them back.
    ChartEditorOptionsFile = places.back().path;
    EXPECT_TRUE(ChartSaveBoolOption("Flat", true));
    EXPECT_TRUE(ChartSaveIntegerOption("GridSize", 7));
    EXPECT_TRUE(ChartReadBoolOption("Flat", false));
    EXPECT_EQ(ChartReadIntegerOption("GridSize", 0), 7);
    // On a fresh profile the folder of the options file is made by the first save.
    testsupport::TempDir fresh;
    // Neither folder level exists yet in the new temporary folder, so the save has to make both.
    ChartEditorOptionsFile = fresh.file("config/Korvelo/ChartEditor.ini");
    EXPECT_TRUE(ChartSaveIntegerOption("GridSize", 9));
    EXPECT_EQ(ChartReadIntegerOption("GridSize", 0), 9);
    ChartEditorOptionsFile = kept;
}
