// Settings that reach beyond a plain value (a back image's place, the series the legend shows,
// a font's character set, a list's order set after its points) and callouts that drawing must
// not make: each set alone on a chart,
// drawn and written, then read into a new chart by another process, which draws it and reads the
// setting back. Value and picture must be the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ChartOnHost.h"
#include "ChartSettings.h"
#include "support/PixelHash.h"
#include "support/TestSupport.h"
#include "widgets/chart/ChartLegend.h"
#include "widgets/chart/ChartPointer.h"

using namespace chart;
using namespace platform;
using namespace charttest;

namespace {

// When this environment variable is set, the process is the reading child, and its value is the
// directory of the streams.
const char* const kDirVar = "CHART_CARRIED_DIR";
// Must match the suite and test name of the TEST below, since the child is started by this name.
const char* const kTestName = "ChartCarriedSettings.ComeBackInAChartOfAnotherProcess";

// Chooses the chart that a case starts from.
enum Specimen { kLines, kHorizontal, kPie };

// The cases address series by position. On the kLines chart 0 is a line, 1 is "Point", 2 an area,
// 3 is "Bars" and the fifth and last is "Fast"; changing that order changes what the cases test.
void BuildSpecimen(TChart& c, Specimen k)
{
    if (k == kHorizontal) BuildHorizontalChart(c);
    else BuildChart(c, k == kPie);
    c.Title().SetCaption("Stability");
}

// The index is the current position in the list, so it shifts when an earlier series is removed or
// deleted.
TChartSeries& SeriesOf(TChart& c, int i) { return *c.SeriesList()[std::size_t(i)]; }

// A 40 x 40 picture: a red square with a blue band, so that its place shows.
void SetPicture(TChart& c)
{
    // The bitmap lives only until this function returns, while the chart is drawn later, so
    // nothing may hold on to its address.
    TBitmap bmp(40, 40);
    bmp.Canvas()->Brush().SetColor(clRed);
    bmp.Canvas()->FillRect({0, 0, 40, 40});
    bmp.Canvas()->Brush().SetColor(clBlue);
    // The band covers rows 10 to 19, off the middle, so a picture turned upside down would differ
    // too.
    bmp.Canvas()->FillRect({0, 10, 40, 20});
    c.GetBackImage().SetGraphic(&bmp);
}

std::string BackImagePlace(TChart& c)
{
    // The text for a chart without a picture is decided before GetBackImage is called. Otherwise
    // the width and height in the text show that the picture itself came back and not just its
    // place.
    if (!c.HasBackImage()) return "no picture";
    const TBackImage& b = c.GetBackImage();
    return std::to_string(b.Left()) + "," + std::to_string(b.Top()) + " mode " + std::to_string(int(b.Mode())) +
           (b.Inside() ? " inside" : "") + " size " + std::to_string(b.Width()) + "x" + std::to_string(b.Height());
}

// The picture drawn in mode m at left, top.
std::function<void(TChart&)> PicturePlaced(TChartBackImageMode m, int left, int top, bool inside = false)
{
    // Captured by value, because the function runs long after these parameters are gone.
    return [=](TChart& c) {
        SetPicture(c);
        c.SetBackImageMode(m);
        c.SetBackImageInside(inside);
        c.GetBackImage().SetLeft(left);
        c.GetBackImage().SetTop(top);
    };
}

std::string LegendSeries(TChart& c)
{
    // With no series chosen the name is empty, so the text starts with the space, as in " style
    // 2".
    return c.Legend().SeriesName() + " style " + std::to_string(int(c.Legend().LegendStyle()));
}

// The fonts of a chart's framed parts, axes and marks.
std::vector<TChartFont*> FontsOf(TChart& c)
{
    // The order and the number of fonts matter: the character set case joins one number per font
    // and expects seven zeros.
    return {&c.Title().Font(),          &c.Foot().Font(),         &c.LeftAxis().GetLabelsFont(),
            &c.LeftAxis().Title().Font(), &c.Legend().Font(),       &c.Legend().Title().Font(),
            &SeriesOf(c, 0).Marks().Font()};
}

// Marks shown on series i with its callout removed in code.
std::function<void(TChart&)> CalloutRemoved(int i)
{
    // The marks are made visible so that drawing really needs an arrow length and has a reason to
    // ask for a callout. SetCallout comes last, so nothing after it in the setup can make a new
    // one.
    return [i](TChart& c) {
        SeriesOf(c, i).Marks().SetVisible(true);
        SeriesOf(c, i).Marks().SetCallout(nullptr);
    };
}

std::function<std::string(TChart&)> CalloutOf(int i)
{
    // Uses HasCallout and StoredArrowLength because Callout() makes a callout on first use, and
    // the check would then spoil what it checks. Without a callout the length still reads 8.
    return [i](TChart& c) {
        TSeriesMarks& m = SeriesOf(c, i).Marks();
        return std::string(m.HasCallout() ? "callout" : "none") + ", arrow length " + std::to_string(m.StoredArrowLength());
    };
}

// One setting under test. The parent process runs change and value; the child runs value alone, on
// the chart it has read.
struct Case {
    std::string what;
    Specimen chart;
    std::function<void(TChart&)> change;      // on the chart as built
    // Must not change the chart: the parent calls it before and after writing.
    std::function<std::string(TChart&)> value;  // read after the chart is drawn
    std::string expected;
};

const std::vector<Case>& Cases()
{
    // Each process builds its own list, and a case is tied to its stream and picture only by its
    // index. Both must therefore build the same cases in the same order.
    static const std::vector<Case> cases = {
        {"a back image at a place of its own", kLines, PicturePlaced(pbmCustom, 120, 90), BackImagePlace,
         "120,90 mode 3 size 40x40"},
        {"a back image moved right only", kLines, PicturePlaced(pbmCustom, 120, 0), BackImagePlace,
         "120,0 mode 3 size 40x40"},
        {"a back image placed left of and above the chart", kLines, PicturePlaced(pbmCustom, -15, -7),
         BackImagePlace, "-15,-7 mode 3 size 40x40"},
        {"a back image placed far below the chart", kLines, PicturePlaced(pbmCustom, -15, 100000), BackImagePlace,
         "-15,100000 mode 3 size 40x40"},
        {"a back image inside the walls at a place of its own", kLines, PicturePlaced(pbmCustom, 120, 90, true),
         BackImagePlace, "120,90 mode 3 inside size 40x40"},
        {"a back image's place kept while it is centred", kLines, PicturePlaced(pbmCenter, 120, 90),
         BackImagePlace, "120,90 mode 2 size 40x40"},
        {"a back image's place kept while it is stretched", kLines,
         [](TChart& c) {
             // The mode is left at its default, stretched, and only the left edge is set, so the
             // top must come back as 0.
             SetPicture(c);
             c.GetBackImage().SetLeft(33);
         },
         BackImagePlace, "33,0 mode 0 size 40x40"},
        {"no back image", kLines, [](TChart&) {}, BackImagePlace, "no picture"},
        {"the legend showing the values of the second series", kLines,
         [](TChart& c) {
             c.Legend().SetLegendStyle(lsValues);
             c.Legend().SetSeries(&SeriesOf(c, 1));
         },
         LegendSeries, "Point style 2"},
        {"the legend showing the values of the last series", kLines,
         [](TChart& c) {
             c.Legend().SetLegendStyle(lsValues);
             // Chosen by name here, where the case before passes the series itself; both must be
             // written alike.
             c.Legend().SetSeriesName("Fast");
         },
         LegendSeries, "Fast style 2"},
        {"the legend's series with the last values of each", kLines,
         [](TChart& c) {
             c.Legend().SetLegendStyle(lsLastValues);
             c.Legend().SetSeries(&SeriesOf(c, 3));
         },
         LegendSeries, "Bars style 3"},
        {"the legend's series set, then none again", kLines,
         [](TChart& c) {
             c.Legend().SetLegendStyle(lsValues);
             c.Legend().SetSeries(&SeriesOf(c, 2));
             // An empty name is the way to choose no series. The style stays.
             c.Legend().SetSeriesName("");
         },
         LegendSeries, " style 2"},
        {"the legend's series freed before writing", kLines,
         [](TChart& c) {
             c.Legend().SetLegendStyle(lsValues);
             c.Legend().SetSeries(&SeriesOf(c, 1));
             // The series is deleted while both the chart and the legend refer to it, so its end
             // has to clear both references. The legend keeps its style but shows an empty name.
             delete &SeriesOf(c, 1);
         },
         LegendSeries, " style 2"},
        {"a series fed by another", kLines, [](TChart& c) { SeriesOf(c, 0).SetDataSource(&SeriesOf(c, 1)); },
         [](TChart& c) {
             // The text has the source's name first, when there is exactly one source, and then
             // the values the fed series took over. A link without the data, or data without the
             // link, would both show.
             std::string t = SeriesOf(c, 0).DataSources().size() == 1 ? SeriesOf(c, 0).DataSources().front()->Name() : "none";
             for (int i = 0; i < SeriesOf(c, 0).Count(); ++i) t += " " + std::to_string(int(SeriesOf(c, 0).YValues().Value(i)));
             return t;
         },
         "Point 1 6 5 4 3 2"},
        {"every font's character set", kLines,
         [](TChart& c) {
             // Marks have to be visible for their font to take part in the picture comparison.
             SeriesOf(c, 0).Marks().SetVisible(true);
             for (TChartFont* f : FontsOf(c)) f->SetCharset(0);
         },
         [](TChart& c) {
             std::string t;
             for (TChartFont* f : FontsOf(c)) t += std::to_string(f->Charset());
             return t;
         },
         "0000000"},
        {"the legend font's character set", kLines, [](TChart& c) { c.Legend().Font().SetCharset(2); },
         [](TChart& c) { return std::to_string(c.Legend().Font().Charset()); }, "2"},
        {"the title font's character set", kLines, [](TChart& c) { c.Title().Font().SetCharset(0); },
         [](TChart& c) { return std::to_string(c.Title().Font().Charset()); }, "0"},
        {"the axis labels' character set", kLines, [](TChart& c) { c.LeftAxis().GetLabelsFont().SetCharset(204); },
         [](TChart& c) { return std::to_string(c.LeftAxis().GetLabelsFont().Charset()); }, "204"},
        {"a mark's character set", kLines,
         [](TChart& c) {
             SeriesOf(c, 0).Marks().SetVisible(true);
             SeriesOf(c, 0).Marks().Font().SetCharset(255);
         },
         [](TChart& c) { return std::to_string(SeriesOf(c, 0).Marks().Font().Charset()); }, "255"},
        {"a point list ordered after its points were added", kLines,
         [](TChart& c) { SeriesOf(c, 1).YValues().Order = loAscending; },
         [](TChart& c) {
             // Order is set on a list that already has points and does not sort them: the values
             // stay 1 6 5 4 3 2. Reading must keep that sequence as well, though the stream says
             // ascending.
             std::string t = "order " + std::to_string(int(SeriesOf(c, 1).YValues().Order)) + ":";
             for (int i = 0; i < SeriesOf(c, 1).Count(); ++i) t += " " + std::to_string(int(SeriesOf(c, 1).YValues().Value(i)));
             return t;
         },
         "order 1: 1 6 5 4 3 2"},
        {"bars drawn without their callout", kLines, CalloutRemoved(3), CalloutOf(3), "none, arrow length 8"},
        {"horizontal bars drawn without their callout", kHorizontal, CalloutRemoved(1), CalloutOf(1),
         "none, arrow length 8"},
        {"a pie drawn without its callout", kPie, CalloutRemoved(0), CalloutOf(0), "none, arrow length 8"},
        {"points drawn without their callout", kLines, CalloutRemoved(1), CalloutOf(1), "none, arrow length 8"},
        {"a line's marks drawn, no callout made", kLines, CalloutRemoved(0), CalloutOf(0), "none, arrow length 8"},
        {"a horizontal line's marks drawn, no callout made", kHorizontal, CalloutRemoved(0), CalloutOf(0),
         "none, arrow length 8"},
        {"an area's marks drawn, no callout made", kLines, CalloutRemoved(2), CalloutOf(2), "none, arrow length 8"},
        {"bars drawn with a callout of their own", kLines,
         [](TChart& c) {
             // The counterpart of the cases above: a length set in code makes a callout, and that
             // one has to be carried over.
             SeriesOf(c, 3).Marks().SetVisible(true);
             SeriesOf(c, 3).Marks().SetArrowLength(30);
         },
         CalloutOf(3), "callout, arrow length 30"},
    };
    return cases;
}

// Each stream of dir read into a new chart, drawn, then its setting read: one line per case in
// dir/read and the picture in dir/<i>.read.
void ReadAll(const std::string& dir)
{
    ReadEachStream(dir, Cases().size(), [&dir](std::size_t i, TChart& c) {
        // Binary mode keeps the bytes of the dump unchanged for the parent's comparison. The chart
        // is drawn before the value is read, so a change made by drawing would show in the value.
        std::ofstream(dir + "/" + std::to_string(i) + ".read", std::ios::binary) << Dump(Drawn(c));
        TBitmap look(400, 300);
        c.Draw(look.Canvas(), {0, 0, 400, 300});
        testsupport::KeepPicture(look, "carried-" + std::to_string(i));
        return Cases()[i].value(c);
    });
}

}  // namespace

TEST(ChartCarriedSettings, ComeBackInAChartOfAnotherProcess)
{
    // The same test runs in both processes. The child only reads and returns here; without the
    // return it would write charts and start a child of its own, and so on without end.
    if (const char* dir = std::getenv(kDirVar)) {
        ReadAll(dir);
        return;
    }
    // Has to outlive the child, since the pictures are read from it at the very end of the test.
    testsupport::TempDir dir("chart-carried");
    const std::vector<Case>& cases = Cases();
    std::vector<std::string> pictures(cases.size());
    WriteEachChart(
        dir.str(), cases.size(),
        [&](std::size_t i, TChart& a) {
            BuildSpecimen(a, cases[i].chart);
            cases[i].change(a);
            // Drawn before the check below runs, so the picture and the value describe the same
            // chart.
            pictures[i] = Dump(Drawn(a));
        },
        [&](std::size_t i, TChart& a, bool written) {
            // Runs with written false and then true, to tell a setting that never took effect from
            // one that writing has altered.
            EXPECT_EQ(cases[i].value(a), cases[i].expected)
                << cases[i].what << (written ? ": writing changed the chart" : ": as set and drawn");
        });
    // If the child fails its files may be incomplete, so the comparisons below are not started.
    ASSERT_EQ(testsupport::RunTestInChild(kTestName, std::string(kDirVar) + "=" + dir.str()), 0);
    const std::vector<std::string> read = LinesRead(dir.str(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(read[i], cases[i].expected) << cases[i].what << ": read back";
        // Not one pixel may differ between the parent's picture and the one the child drew from
        // the stream.
        EXPECT_EQ(PixelsDiffering(pictures[i], FileText(dir.file(std::to_string(i) + ".read"))), 0)
            << cases[i].what << ": pixels differing";
    }
}

// The legend's series by name: one the chart does not hold is refused in code; a stream that
// names none the chart holds reads as none; a series that leaves the chart leaves the legend.
TEST(ChartCarriedSettings, TheLegendsSeriesIsOneOfTheChart)
{
    ChartOnHost h;
    TChart& c = *h.chart;
    BuildSpecimen(c, kLines);
    c.Legend().SetSeries(&SeriesOf(c, 1));
    // In code an unknown name throws and the earlier choice stays; further down, the same kind of
    // name in a stream is read as no series.
    EXPECT_THROW(c.Legend().SetSeriesName("Nowhere"), EReadError);
    EXPECT_EQ(c.Legend().Series(), &SeriesOf(c, 1)) << "a refused name changes nothing";

    TMemoryStream m;
    m.WriteComponent(&c);
    std::string data = m.DataString();
    // Strings in the stream start with a length byte, here 5 for "Point".
    const std::string named = std::string(1, char(5)) + "Point";
    const std::size_t at = data.find(std::string("\x0dLegend.Series\x07") + named);
    ASSERT_NE(at, std::string::npos) << "written as the series' name";
    // Skips 15 bytes: the length byte, the 13 characters of "Legend.Series" and the byte before
    // the value. "Gone!" also has five characters, so the rest of the stream stays in place.
    data.replace(at + 15, named.size(), std::string(1, char(5)) + "Gone!");
    TMemoryStream gone(data);
    FreshChart to;
    gone.ReadComponent(to.chart);
    EXPECT_EQ(to.chart->Legend().Series(), nullptr);
    EXPECT_EQ(to.chart->Legend().SeriesName(), "");

    // The pointer is kept because the series has no index once it is out of the chart.
    // RemoveSeries does not free it, so the test does.
    TChartSeries* point = &SeriesOf(c, 1);
    c.RemoveSeries(point);
    EXPECT_EQ(c.Legend().Series(), nullptr);
    delete point;
    // Draws once more after the delete, when a leftover pointer to the series would be used.
    PixelsOf(c);
}

// A character set outside 0..255 in a stream is refused like any value out of its range; a
// copied font takes the set with it.
TEST(ChartCarriedSettings, ACharacterSetIsOneByte)
{
    ChartOnHost h;
    TChart& c = *h.chart;
    BuildSpecimen(c, kLines);
    // 77 is 0x4d, which is the value searched for in the stream below.
    c.Title().Font().SetCharset(77);
    TChartFont copy;
    copy.Assign(c.Title().Font());
    EXPECT_EQ(copy.Charset(), 77);
    EXPECT_EQ(TChartFont().Charset(), 1);

    TMemoryStream m;
    m.WriteComponent(&c);
    std::string data = m.DataString();
    const std::size_t at = data.find("\x12Title.Font.Charset\x02\x4d");
    ASSERT_NE(at, std::string::npos);
    // Skips the length byte and the 18 characters of the name, then replaces a one-byte integer
    // with a 16-bit one, low byte first: 0x2c and 0x01 make 0x012c, which is 300.
    data.replace(at + 19, 2, std::string("\x03\x2c\x01", 3));  // 300
    TMemoryStream bad(data);
    FreshChart to;
    EXPECT_THROW(bad.ReadComponent(to.chart), EReadError);
}

// A stream that holds a character set for fonts of several parts reads it into each; a font at
// the default set writes none.
TEST(ChartCarriedSettings, StreamsHoldingACharacterSetRead)
{
    EnsurePlatform();
    // The stream's short string: one length byte, then the characters.
    auto shortStr = [](const std::string& t) { return std::string(1, char(t.size())) + t; };
    // The explicit length 3 is needed because the last byte is zero and would otherwise end the
    // string early. The value takes 16 bits because 204 does not fit a signed byte.
    const std::string set204("\x03\xcc\x00", 3);  // a 16-bit 204
    std::string props;
    for (const char* name : {"LeftAxis.Title.Font.Charset", "Legend.Font.Charset", "Title.Font.Charset"})
        props += shortStr(name) + set204;
    // A zero byte closes a list of properties or of children.
    const std::string end(1, '\0');
    // Built by hand in the order the reader expects: class, name and properties of the chart, then
    // the series as its child. Of the three closing zeros, the first ends the properties of B, the
    // second its children and the third the children of the chart.
    TMemoryStream m("TPF0" + shortStr("TChart") + shortStr("C") + props + end + shortStr("TBarSeries") + shortStr("B") +
                    shortStr("Marks.Font.Charset") + set204 + end + end + end);
    FreshChart to;
    m.ReadComponent(to.chart);
    // Stops here if the series was not read, as SeriesOf below would index an empty list.
    ASSERT_EQ(to.chart->SeriesCount(), 1);
    EXPECT_EQ(to.chart->LeftAxis().Title().Font().Charset(), 204);
    EXPECT_EQ(to.chart->Legend().Font().Charset(), 204);
    EXPECT_EQ(to.chart->Title().Font().Charset(), 204);
    EXPECT_EQ(SeriesOf(*to.chart, 0).Marks().Font().Charset(), 204);
    // The stream does not name the foot, so its font keeps the default set of 1.
    EXPECT_EQ(to.chart->Foot().Font().Charset(), 1);

    ChartOnHost h;
    BuildSpecimen(*h.chart, kLines);
    TMemoryStream built;
    built.WriteComponent(h.chart);
    // A default written needlessly would show up as the word Charset anywhere in the stream.
    EXPECT_EQ(built.DataString().find("Charset"), std::string::npos);
}

// The back image's place is written where it is not 0, 0, and copies with the picture.
TEST(ChartCarriedSettings, TheBackImagesPlaceIsWrittenWhereItIsNotAtZero)
{
    ChartOnHost h;
    TChart& c = *h.chart;
    BuildSpecimen(c, kLines);
    SetPicture(c);
    c.SetBackImageMode(pbmCustom);
    TMemoryStream at0;
    at0.WriteComponent(&c);
    EXPECT_EQ(at0.DataString().find("BackImage.Left"), std::string::npos);
    EXPECT_EQ(at0.DataString().find("BackImage.Top"), std::string::npos);
    // Only the top is moved, which shows that each coordinate is judged separately: Top is written
    // while Left, still 0, is not.
    c.GetBackImage().SetTop(90);
    TMemoryStream moved;
    moved.WriteComponent(&c);
    EXPECT_EQ(moved.DataString().find("BackImage.Left"), std::string::npos);
    EXPECT_NE(moved.DataString().find("BackImage.Top"), std::string::npos);

    c.GetBackImage().SetLeft(120);
    c.SetBackImageInside(true);
    TBackImage copy;
    copy.Assign(c.GetBackImage());
    EXPECT_EQ(copy.Left(), 120);
    EXPECT_EQ(copy.Top(), 90);
    EXPECT_EQ(copy.Mode(), pbmCustom);
    EXPECT_TRUE(copy.Inside());
    // The width shows that the picture was copied along with its settings.
    EXPECT_EQ(copy.Width(), 40);
}

// Marks of every series kind drawn without a callout: none is made, by drawing (twice), by
// asking which mark is clicked, or by writing; the marks sit and draw as with a callout made
// on first use (length 8, distance 0, its white arrow). Code reading the arrow length makes one.
TEST(ChartCarriedSettings, DrawingMakesNoCallout)
{
    // A series kind, with the function that adds a new one to a given chart.
    struct Kind {
        const char* name;
        std::function<TChartSeries*(TChart&)> make;
    };
    const std::vector<Kind> kinds = {
        {"bar", [](TChart& c) { return NewSeries<TBarSeries>(c, "S"); }},
        {"horizontal bar", [](TChart& c) { return NewSeries<THorizBarSeries>(c, "S"); }},
        {"pie", [](TChart& c) { return NewSeries<TPieSeries>(c, "S"); }},
        {"line", [](TChart& c) { return NewSeries<TLineSeries>(c, "S"); }},
        {"horizontal line", [](TChart& c) { return NewSeries<THorizLineSeries>(c, "S"); }},
        {"point", [](TChart& c) { return NewSeries<TPointSeries>(c, "S"); }},
        {"area", [](TChart& c) { return NewSeries<TAreaSeries>(c, "S"); }},
        {"horizontal area", [](TChart& c) { return NewSeries<THorizAreaSeries>(c, "S"); }},
        {"fast line", [](TChart& c) { return NewSeries<TFastLineSeries>(c, "S"); }},
    };
    for (const Kind& k : kinds) {
        // Two equal charts: the first must go through everything without a callout, while the
        // second gets one and serves as the picture to match.
        ChartOnHost without, made;
        TChartSeries* a = k.make(*without.chart);
        TChartSeries* b = k.make(*made.chart);
        for (TChartSeries* s : {a, b}) {
            // Gives 2.5, 5.5, 3.5, 6.5 and 4.5: all different and out of order, so the marks sit
            // at different heights.
            for (int i = 0; i < 5; ++i) s->Add(2 + (i * 3) % 5 + 0.5);
            s->Marks().SetVisible(true);
        }
        // Both callouts are removed in the same way, so the only difference left is the Callout()
        // call on the second chart.
        a->Marks().SetCallout(nullptr);
        b->Marks().SetCallout(nullptr);
        // This call is what makes the callout, with its default length; the comparison of pictures
        // below depends on it having run.
        EXPECT_EQ(b->Marks().Callout().Length(), 8) << k.name << ": made on first use";
        const auto first = PixelsOf(*without.chart);
        EXPECT_FALSE(a->Marks().HasCallout()) << k.name << ": first draw";
        EXPECT_EQ(PixelsOf(*without.chart), first) << k.name;
        EXPECT_FALSE(a->Marks().HasCallout()) << k.name << ": second draw";
        EXPECT_EQ(first, PixelsOf(*made.chart)) << k.name << ": placed as with a callout made on first use";
        // Clicks a grid of 100 points over the 400 x 300 picture, on the marks and on the series,
        // so both hit tests run on marks and on empty places.
        for (int x = 0; x < 400; x += 40)
            for (int y = 0; y < 300; y += 30) {
                a->Marks().Clicked(x, y);
                a->Clicked(x, y);
            }
        TMemoryStream m;
        m.WriteComponent(without.chart);
        EXPECT_FALSE(a->Marks().HasCallout()) << k.name << ": clicks or writing";
        // A getter changes nothing a stream holds: reading the length makes no callout either.
        EXPECT_EQ(a->Marks().ArrowLength(), 8) << k.name;
        EXPECT_FALSE(a->Marks().HasCallout()) << k.name << ": code reading the arrow length";
    }
}

// A series' chart is not written (the series is the chart's child) but a stream that names it
// reads, whatever chart it names; in code the name takes the series out of its chart and back.
TEST(ChartCarriedSettings, AStreamNamingTheSeriesChartReads)
{
    EnsurePlatform();
    auto shortStr = [](const std::string& t) { return std::string(1, char(t.size())) + t; };
    const std::string end(1, '\0');
    // "C" is the name of the chart in the stream and "Elsewhere" names nothing in it. Either way
    // the series must end up in the chart that holds it.
    for (const char* chart : {"C", "Elsewhere"}) {
        TMemoryStream m("TPF0" + shortStr("TChart") + shortStr("C") + end + shortStr("TBarSeries") + shortStr("B") +
                        shortStr("ParentChart") + "\x07" + shortStr(chart) + end + end + end);
        FreshChart to;
        m.ReadComponent(to.chart);
        ASSERT_EQ(to.chart->SeriesCount(), 1) << chart;
        EXPECT_EQ(SeriesOf(*to.chart, 0).ParentChart(), to.chart) << chart;
    }
    ChartOnHost h;
    TChart& c = *h.chart;
    BuildSpecimen(c, kLines);
    TMemoryStream written;
    written.WriteComponent(&c);
    EXPECT_EQ(written.DataString().find("ParentChart"), std::string::npos);
    // Kept as a pointer because the series has no index while it is out of the chart.
    TChartSeries* bars = &SeriesOf(c, 3);
    Entry e;
    // "#3" stands for the series at index 3. The entry found is used on, even after the series has
    // left the chart.
    ASSERT_TRUE(Find(c, "#3.ParentChart", e));
    EXPECT_EQ(e.info->GetStr(), "Chart1");
    // An empty name takes the series out without freeing it: the count falls from 5 to 4, and
    // naming the chart again puts the same object back.
    e.info->SetStr("");
    EXPECT_EQ(bars->ParentChart(), nullptr);
    EXPECT_EQ(c.SeriesCount(), 4);
    e.info->SetStr("Chart1");
    EXPECT_EQ(bars->ParentChart(), &c);
    EXPECT_EQ(c.SeriesCount(), 5);
    // Unlike in a stream, an unknown chart name is refused in code, and the series stays where it
    // was.
    EXPECT_THROW(e.info->SetStr("Nowhere"), EReadError);
    EXPECT_EQ(bars->ParentChart(), &c);
}
